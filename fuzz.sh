#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")"
seconds="${1:-60}"

scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARLO_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# Seeds: the files a fresh start writes, plus a small macro library.
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
build-fuzz/bin/varloctl --data-dir "$seeds/data" init >/dev/null
# A library of a folder and a macro; the selection line (stage 1: the macro, as an .mkf names it)
# from the first argument.
library() {
  printf '\xff\xfe'
  printf '%s\n' '[MacroLibrary]' 'MacroKeyIndex=2' \
    "Select Locaton:stage=${1:--1};stage0Index=0;stage1Index=0;stage2Index=0;" \
    '++++++++MacroItemName=Work' \
    'MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;' \
    'MacroItemIsFolder=1' 'MacroItemFolderIsOpen=1' \
    '	++++++++MacroItemName=Copy' \
    '	MacroItemLocation:stage=1;stage0Index=0;stage1Index=0;stage2Index=0;' \
    '	MacroItemIsFolder=0' '	MacroItemFolderIsOpen=0' '	MacroKeyIndex=1' \
    '	MacroKeyLoopType=2' '	MacroKeyLoopNum=1' '	MacroActionNum=2' \
    '	MacroCommandActionNum=2' \
    "	AllAction=A2000000A2800000$(printf '0%.0s' $(seq 2672))" | iconv -f UTF-8 -t UTF-16LE
}
declare -A seed=(
  [TextFile]="$seeds/data/config/Lan_VN.txt"
  [ConfigFile]="$seeds/data/config/config.ini"
  [ProfileFile]="$seeds/data/config/default0.psf"
  [LanguageFile]="$seeds/data/config/Lan_EN.txt"
  [SelectionFile]="$seeds/data/config/LanSetting.ini"
)
for target in TextFile ConfigFile ProfileFile LibraryFile LanguageFile SelectionFile \
  DeviceReports ReportDescriptor BmpFile SocketFrames VarloConf AutostartEntry MacroImport \
  ProcEntries WindowProperties Arguments; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  if [[ $target == LibraryFile ]]; then
    library >"$corpus/seed-library"
  elif [[ $target == MacroImport ]]; then
    library 1 >"$corpus/seed.mkf"
    library >"$corpus/seed.mbf"
  elif [[ $target == SocketFrames ]]; then
    # Pieces of a request, each after its length: the working folder, two arguments, the end.
    printf '\x0eW4\n/tmpA4\ninit\x03G0\n' >"$corpus/seed-request"
  elif [[ $target == VarloConf ]]; then
    printf '%s\n' 'Autostart=1' 'LowBatteryPercent=20' 'LowBatteryWarned=1' 'FollowPrograms=0' \
      >"$corpus/seed-varlo.conf"
  elif [[ $target == AutostartEntry ]]; then
    printf '/opt/My Tools/varlo' >"$corpus/seed-program"
  elif [[ $target == ProcEntries ]]; then
    # The exe link's target, then the command line: Wine running a Windows program.
    printf '/usr/bin/wine64-preloader\0wine64\0C:\\Games\\game.exe\0-windowed\0' \
      >"$corpus/seed-wine"
  elif [[ $target == WindowProperties ]]; then
    # Format 32, type CARDINAL, pid 12345.
    printf '\x20\x06\x00\x00\x00\x39\x30\x00\x00' >"$corpus/seed-pid"
  elif [[ $target == Arguments ]]; then
    printf 'profile\0list' >"$corpus/seed-list"
    printf -- '--simulate\0set\0power=3\0button.2=10,04,00:Middle' >"$corpus/seed-set"
    printf 'macro\0import\0m.mkf' >"$corpus/seed-import"
  elif [[ $target == DeviceReports ]]; then
    printf '\x05\x06\x00\x02\x03' >"$corpus/seed-push"
    printf '\x0c\x01\x20\x00\x01\x00\x1a\x00\x00\x00\x00\x00\x00\x00\x00\x35\x00\x00\x0a\x00' \
      >"$corpus/seed-status"
  elif [[ $target == BmpFile ]]; then
    # A 2x2 24-bit picture, bottom-up, its rows padded to four bytes.
    printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00' >"$corpus/seed.bmp"
    printf '\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00' >>"$corpus/seed.bmp"
    printf '\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00' >>"$corpus/seed.bmp"
    printf '\x00\x00\x00\x00\x00\x00\x00\x00' >>"$corpus/seed.bmp"
    printf '\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00' >>"$corpus/seed.bmp"
  elif [[ $target == ReportDescriptor ]]; then
    printf '\x06\x00\xff\x09\x02\xa1\x01\x85\x0c\x75\x08\x95\x20\xb1\x02\xc0' >"$corpus/seed"
  else
    cp "${seed[$target]}" "$corpus/seed-$(basename "${seed[$target]}")"
  fi
  echo "fuzz_$target: ${seconds}s"
  "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=0 \
    "$corpus" 2>"build-fuzz/fuzz_$target.log" || { tail -40 "build-fuzz/fuzz_$target.log"; exit 1; }
  grep -E '^Done' "build-fuzz/fuzz_$target.log" || true
done
