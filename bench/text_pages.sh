#!/bin/sh
# CPU milliseconds per page of plain Latin text to PNG on the editor's road
# (the input imported by the editor, its intermediate RTF read by the rich
# edit) and on the rich-edit road (--input-rtf: the rich edit reads the text
# itself), with BMP beside them for what drawing a page costs without its
# compression. Each conversion runs on one processor (CORE, default 0), so
# that the deflate threads' time is counted as it is spent.
#   bench/text_pages.sh BUILD_DIR [LINES]      (LINES default 8000)
# BEFORE=other/convert-harness measures that harness too, road by road.
set -eu
BUILD=${1:-build-release}
LINES=${2:-8000}
HARNESS="$BUILD/tests/tools/convert-harness"
[ -x "$HARNESS" ] || { echo "no $HARNESS: build first" >&2; exit 1; }
CORE=${CORE:-0}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$LINES" "$WORK/text.txt" <<'PY'
import random, sys
n, out = int(sys.argv[1]), sys.argv[2]
r = random.Random(1)
vocab = ("the quick brown fox jumps over lazy dog and then runs away from farmer who keeps his sheep "
         "in a field near river while children play").split()
with open(out, "w") as f:
    for _ in range(n):
        f.write(" ".join(r.choice(vocab) for _ in range(r.randint(6, 14))).capitalize() + ".\n")
PY

# run HARNESS ROAD FORMAT: prints "pages cpu-seconds"
run() {
  OUT="$WORK/out"
  rm -rf "$OUT"
  mkdir -p "$OUT"
  OPT=""; [ "$2" = rich ] && OPT=--input-rtf
  taskset -c "$CORE" /usr/bin/time -f "%U %S" -o "$WORK/time" timeout 900 "$1" $OPT "$WORK/text.txt" "$3" \
    "$OUT/page.$3" >"$WORK/files" 2>/dev/null || true
  awk -v p="$(wc -l <"$WORK/files")" '{ printf "%d %.2f", p, $1 + $2 }' "$WORK/time"
}

printf "%-7s %-4s %6s %8s %8s" road fmt pages cpu-s ms/page
[ -n "${BEFORE:-}" ] && printf " %9s %8s" before-s ms/page
echo
for ROAD in editor rich; do
  for FMT in png bmp; do
    set -- $(run "$HARNESS" "$ROAD" "$FMT")
    printf "%-7s %-4s %6d %8s %8.1f" "$ROAD" "$FMT" "$1" "$2" "$(echo "$2 * 1000 / $1" | bc -l)"
    if [ -n "${BEFORE:-}" ]; then
      set -- $(run "$BEFORE" "$ROAD" "$FMT")
      printf " %9s %8.1f" "$2" "$(echo "$2 * 1000 / $1" | bc -l)"
    fi
    echo
  done
done
