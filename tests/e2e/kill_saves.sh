#!/usr/bin/env bash
# Kills saving varloctl commands with SIGKILL at random moments, then checks that every file still
# reads (no torn file, no repair needed), that no macro was lost, and that the next start leaves
# no temporary file behind.
#   kill_saves.sh VARLOCTL [RUNS]
set -euo pipefail
varloctl="$1"
runs="${2:-200}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
macros=300

fail() { echo "run $run: $*"; exit 1; }

"$varloctl" --data-dir "$data" init >/dev/null

# A library of $macros macros with steps, written as the program writes it (UTF-16LE, LF).
{
  printf '\xff\xfe'
  {
    printf '%s\n' '[MacroLibrary]' "MacroKeyIndex=$((macros + 1))" \
      'Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;'
    steps="A2000000030000320A280000$(printf '0%.0s' $(seq 2664))"
    for ((i = 0; i < macros; i++)); do
      s0=$((i / 60)) s1=$((i % 60))
      if ((s1 == 0)); then
        printf '%s\n' "++++++++MacroItemName=Folder$s0" \
          "MacroItemLocation:stage=0;stage0Index=$s0;stage1Index=0;stage2Index=0;" \
          'MacroItemIsFolder=1' 'MacroItemFolderIsOpen=0'
      fi
    done
    for ((i = 0; i < macros; i++)); do
      s0=$((i / 60)) s1=$((i % 60))
      printf '\t%s\n' "++++++++MacroItemName=Macro$i" \
        "MacroItemLocation:stage=1;stage0Index=$s0;stage1Index=$s1;stage2Index=0;" \
        'MacroItemIsFolder=0' 'MacroItemFolderIsOpen=0' "MacroKeyIndex=$((i + 1))" \
        'MacroKeyLoopType=2' 'MacroKeyLoopNum=1' 'MacroActionNum=3' 'MacroCommandActionNum=2' \
        "AllAction=$steps"
    done
  } | iconv -f UTF-8 -t UTF-16LE
} >"$data/config/MacroLibraryFile.mlf"
expected_items=$((macros + (macros + 59) / 60))
"$varloctl" --data-dir "$data" profile export 1 "$work/exported.psf" >/dev/null

count_items() { grep -o '"name"' <<<"$1" | wc -l; }

# Kill moments spread over the length of a whole run of a saving command, measured here: a
# sanitizer build or a busy machine runs it several times slower than a plain one.
microseconds() { local t=${EPOCHREALTIME/./}; echo $((10#$t)); }
start=$(microseconds)
"$varloctl" --data-dir "$data" macro save >/dev/null
span=$(($(microseconds) - start))
((span < 30000)) && span=30000
echo "a save takes ${span} µs here"
killed=0 torn=0
for ((run = 1; run <= runs; run++)); do
  case $((RANDOM % 4)) in
    0) cmd=(--simulate set "rate=$((125 << (RANDOM % 4)))" "dpi.color.0=$(printf '%06X' $((RANDOM * 512)))") ;;
    1) cmd=(macro save) ;;
    2) cmd=(profile import 2 "$work/exported.psf") ;;
    3) cmd=(profile active $((RANDOM % 5))) ;;
  esac
  "$varloctl" --data-dir "$data" "${cmd[@]}" >/dev/null 2>&1 &
  pid=$!
  if ((RANDOM % 3 == 0)); then
    # The moment a temporary appears: a kill in the middle of writing, whatever share of the
    # run the writes take (a sanitizer build loads several times slower but writes as fast).
    while kill -0 "$pid" 2>/dev/null; do
      if compgen -G "$data/config/*.tmp-*" >/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
        break
      fi
    done
  else
    delay=$(((RANDOM * 32768 + RANDOM) % span))
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -9 "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" 2>/dev/null || status=$?
  ((status == 137)) && killed=$((killed + 1))
  if compgen -G "$data/config/*.tmp-*" >/dev/null; then torn=$((torn + 1)); fi

  err="$work/err"
  listing=$("$varloctl" --data-dir "$data" --json macro list 2>"$err") || fail "macro list failed: $(cat "$err")"
  [[ -s $err ]] && fail "${cmd[*]}: the next start had to repair: $(cat "$err")"
  items=$(count_items "$listing")
  ((items == expected_items)) || fail "${cmd[*]}: $items items instead of $expected_items"
  if compgen -G "$data/config/*.bad*" >/dev/null; then fail "${cmd[*]}: a file was kept as damaged"; fi
  if compgen -G "$data/config/*.tmp-*" >/dev/null; then fail "${cmd[*]}: a stale temporary is left"; fi
done
echo "$runs runs, $killed killed, $torn of them in the middle of writing a file:"
echo "no torn file, no lost macro, no stale temporary"
((torn > 0)) || { echo "no kill hit a save; the test proved nothing"; exit 1; }
