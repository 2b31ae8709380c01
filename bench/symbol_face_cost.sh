#!/usr/bin/env bash
# What a symbol face costs a PDF conversion: the harness, one process per
# document, on a one-line document and on the same line with a Symbol
# bullet and a Wingdings check mark (a PDF font resource each, whose widths
# are measured, and the search for faces drawing the codes they lack).
# Prints the median milliseconds of each document and their difference,
# the fixed cost the symbol faces add to every document using them.
#
#   bench/symbol_face_cost.sh [BUILD_DIR] [RUNS]
#
# BASELINE=PATH names another build's convert-harness (the one before a
# change): it runs in the same loop, interleaved, so a before and after
# come from one run. ROAD=--main-window measures the program's own road
# instead of the rich edit one (--input-rtf). CALLGRIND=1 counts the
# instructions of each run under valgrind instead of timing it: the same
# on a busy machine, so one run (RUNS=1) gives the figure.
set -uo pipefail
BUILD=${1:-build-optimized}
RUNS=${2:-21}
ROAD=${ROAD:---input-rtf}
HARNESS=$BUILD/tests/tools/convert-harness
[ -x "$HARNESS" ] || { echo "no $HARNESS: build first" >&2; exit 1; }
BASELINE=${BASELINE:-}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

printf '%s' '{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs24 A line of plain text.\par}' >"$WORK/plain.rtf"
printf '%s' '{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset2 Symbol;}{\f2\fnil\fcharset2 Wingdings;}}' \
  '\f0\fs24 {\f1\'"'"'B7} A line of plain text {\f2\'"'"'FC}.\par}' >"$WORK/symbol.rtf"

# One run; prints its milliseconds (or instructions).
run() {
  local h=$1 doc=$2 s e
  if [ -n "${CALLGRIND:-}" ]; then
    timeout 600 valgrind --tool=callgrind --callgrind-out-file=/dev/null "$h" "$ROAD" "$WORK/$doc.rtf" pdf \
      "$WORK/out.pdf" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,
    rm -f "$WORK/out.pdf"
    return
  fi
  s=$EPOCHREALTIME
  timeout 120 "$h" "$ROAD" "$WORK/$doc.rtf" pdf "$WORK/out.pdf" >/dev/null 2>&1
  e=$EPOCHREALTIME
  rm -f "$WORK/out.pdf"
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.2f\n", (e - s) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

builds=(new)
[ -n "$BASELINE" ] && builds+=(base)
for ((r = 0; r < RUNS; r++)); do
  for b in "${builds[@]}"; do
    h=$HARNESS
    [ "$b" = base ] && h=$BASELINE
    for doc in plain symbol; do run "$h" "$doc" >>"$WORK/$b-$doc.ms"; done
  done
done
unit=ms fmt=%.2f
[ -n "${CALLGRIND:-}" ] && unit=Ir fmt=%d
printf '%-6s %12s %12s %12s\n' build "plain_$unit" "symbol_$unit" symbol_cost
for b in "${builds[@]}"; do
  p=$(median <"$WORK/$b-plain.ms")
  s=$(median <"$WORK/$b-symbol.ms")
  printf '%-6s %12s %12s %12s\n' "$b" "$p" "$s" "$(awk -v p="$p" -v s="$s" -v f="$fmt" 'BEGIN { printf f, s - p }')"
done
