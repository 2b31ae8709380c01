#!/bin/sh
# Peak memory of one conversion against the size of its input, on every
# road: an RTF document of SIZES megabytes (default 10) of prose-like
# paragraphs, imported into the editor as the program does, converted to
# HTML (exporter, tidier, output editor), RTF and each engine format
# (through "print.rtf" and the hidden rich edit); and the same document
# straight into the rich edit (--input-rtf) to PDF. Prints, per road and
# size, the seconds taken, the peak resident set of the conversion's
# processes (the harness, or the tidier it waits for when that is larger)
# and its ratio to the input size, then the harness's own peak and ratio,
# and the number of files the road wrote (the picture and SVG roads write
# one per page: about 270 a megabyte).
#   bench/peak_memory.sh BUILD_DIR [SIZES...]
# ROADS="html pdf" measures only those roads. BEFORE=other/convert-harness
# measures that harness too, road by road beside this one, in the same run.
# INPUT=text gives the same lines as a plain-text document instead (CR LF
# after each), which the editor imports as plain text. INPUT=fonts gives a
# document of about 3 MB whose font table names 100,000 fonts (charsets 0
# and 7 in turn) and whose text uses 5,000 of them (SIZES is then only a
# label, a word as well as a number): peak memory must follow the fonts the
# text uses, not the table; FONTS=N gives a table of N fonts instead (about
# 33 bytes each), to see the peak grow with the table. INPUT=charset gives a document of about 1.3 MB
# (SIZES again only a label) whose words switch between Western, Cyrillic
# and Greek fonts of one face: its HTML page is some 3.5 times the input,
# the largest page per input byte the export walk writes, so the HTML
# tidier's peak is measured at its worst. INPUT=charset-line gives the same
# words as one paragraph: a page that is a single line of 4.4 MB.
# Each road also converts a document of one letter first: "base MB" is that
# run's peak (what the process needs whatever the input), and "net" the
# ratio of what the input adds to it (peak - base) to the input size.
set -eu
BUILD=${1:-build-release}
shift || true
SIZES=${*:-10}
HARNESS="$BUILD/tests/tools/convert-harness"
[ -x "$HARNESS" ] || { echo "no $HARNESS: build first" >&2; exit 1; }
[ -z "${BEFORE:-}" ] || [ -x "$BEFORE" ] || { echo "no $BEFORE" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf '%-12s %-6s %4s %8s %9s %6s %9s %6s %6s %8s %5s\n' road build MB seconds "peak MB" ratio "own MB" ratio files \
  "base MB" net
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 x\\par}' >"$WORK/base.rtf"
for MB in $SIZES; do
  # Lines of prose-like words, 70 bytes and a paragraph mark each.
  IN="$WORK/in.rtf"
  [ "${INPUT:-rtf}" = text ] && IN="$WORK/in.txt"
  python3 - "$IN" "$MB" "${INPUT:-rtf}" <<'PY'
import os, sys
name, label, kind = sys.argv[1], sys.argv[2], sys.argv[3]
line = "The quick brown fox jumps over the lazy dog near the riverbank at dawn"
if kind == "fonts":
    with open(name, "w", newline="") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl")
        fonts = int(os.environ.get("FONTS", "100000"))
        for i in range(fonts):
            f.write("{\\f%d\\fnil\\fcharset%d F%d;}" % (i, 0 if i % 2 == 0 else 7, i))
        f.write("}\\f0\\fs20 ")
        for p in range(100):
            for j in range(50):
                i = (p * 50 + j) * 19 % fonts
                f.write("{\\f%d w%d} " % (i, i))
            f.write("\\par\r\n")
        f.write("}")
    sys.exit()
if kind in ("charset", "charset-line"):
    with open(name, "w", newline="") as f:
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}"
                "{\\f2\\fcharset161 Arial;}}\\f0\\fs20 ")
        i = 0
        while f.tell() < 1300000:
            f.write("\\f0 word \\f1 \\'e2\\'ee\\'f0 \\f2 \\'e1\\'e5 ")
            i += 1
            if i % 8 == 0 and kind == "charset": f.write("\\par\r\n")
        f.write("\\par}")
    sys.exit()
mb = int(label)
if kind == "text":
    n = mb * 1024 * 1024 // (len(line) + 2)
    with open(name, "w", newline="") as f:
        for i in range(n): f.write(line + "\r\n")
    sys.exit()
n = mb * 1024 * 1024 // (len(line) + 6)
with open(name, "w", newline="") as f:
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
    for i in range(n): f.write(line + "\\par\r\n")
    f.write("}")
PY
  SIZE=$(stat -c %s "$IN")
  for ROAD in ${ROADS:-html rtf pdf svg png jpg bmp xls wk1 wb1 pdf-richedit}; do
    OPT=""; FMT=$ROAD
    [ "$ROAD" = pdf-richedit ] && { OPT="--input-rtf"; FMT=pdf; }
    for RUN in ${BEFORE:+before:$BEFORE} "after:$HARNESS"; do
      LABEL=${RUN%%:*}; EXE=${RUN#*:}
      [ -n "${BEFORE:-}" ] || LABEL=-
      rm -rf "$WORK/out"
      mkdir "$WORK/out"
      BASE=-1
      /usr/bin/time -f "%M" -o "$WORK/time" timeout 600 "$EXE" $OPT "$WORK/base.rtf" "$FMT" "$WORK/out/out.$FMT" \
        >/dev/null 2>&1 && BASE=$(tail -n 1 "$WORK/time")
      rm -f "$WORK/own"
      rm -rf "$WORK/out"
      mkdir "$WORK/out"
      SX_HARNESS_PEAK_FILE="$WORK/own" /usr/bin/time -f "%e %M" -o "$WORK/time" timeout 1800 "$EXE" $OPT \
        "$IN" "$FMT" "$WORK/out/out.$FMT" >/dev/null 2>"$WORK/err" ||
        { echo "$ROAD $LABEL $MB MB failed: $(cat "$WORK/err")" >&2; continue; }
      read -r SECS KB <"$WORK/time"
      OWN=$(cat "$WORK/own" 2>/dev/null || echo -1)
      FILES=$(find "$WORK/out" -type f | wc -l)
      awk -v r="$ROAD" -v b="$LABEL" -v mb="$MB" -v s="$SECS" -v kb="$KB" -v own="$OWN" -v size="$SIZE" \
        -v files="$FILES" -v base="$BASE" \
        'BEGIN { printf "%-12s %-6s %4s %8s %9.1f %6.1f %9.1f %6.1f %6d %8.1f %5.1f\n", r, b, mb, s, kb / 1024, kb * 1024 / size,
                 own / 1024, own * 1024 / size, files, base / 1024, (kb - base) * 1024 / size }'
      rm -rf "$WORK/out"
    done
  done
done
