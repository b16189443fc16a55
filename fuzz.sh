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
library() {
  printf '\xff\xfe'
  printf '%s\n' '[MacroLibrary]' 'MacroKeyIndex=2' \
    'Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;' \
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
  [MousePictureFile]="$seeds/data/mouse-picture.txt"
)
for target in TextFile ConfigFile ProfileFile LibraryFile LanguageFile SelectionFile \
  DeviceReports ReportDescriptor BmpFile MousePictureFile; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  if [[ $target == LibraryFile ]]; then
    library >"$corpus/seed-library"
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
