#!/bin/sh
# Time and peak memory against the size of the input, by doubling: for each
# family of inputs, documents of N, 2N, 4N ... units are converted on a road
# to a format, and the CPU seconds and peak resident set of each run are
# printed with their growth from the size before. A conversion whose time
# grows in proportion to its input shows about 2 per doubling; 4 is a
# square. The families are the shapes that once grew faster than their
# input (TABs, table rows, words switching charset, pictures in a folder,
# a paragraph of words each in another look, one unbroken Arabic word, one
# table row of many narrow cells, short lines alternating Hebrew and Latin
# to PNG) beside plain prose and plain lines of text to PNG for comparison.
# jpeg_claims holds N one-inch JPEG pictures of 232 bytes whose headers
# each claim 8192 x 8192 pixels: its time and peak follow the pictures'
# size on the page (twenty within 1 GB and a few seconds), not the 256 MB
# each claims. jpeg_progressive holds N such claims of a progressive JPEG,
# whose decoding holds its coefficients at full size (192 MB each): a page
# decodes such pictures up to 512 MiB together, so time and peak stay those
# of the first two however many follow on the page. rle_claims holds N
# one-inch WMF pictures of 144 bytes, each a STRETCHDIB of an RLE8 bitmap
# claiming 1,048,576 x 16 pixels whose rows end at once (34 bytes of bits):
# each is decoded at its box's 300 x 16 pixels, so time and peak follow
# the pictures on the page, not the 16 million pixels each claims.
#   bench/doubling_sweep.sh BUILD_DIR [FAMILY...]
# FAMILIES: prose tabs_in_line tab_each_line rows bidi_words pictures
# styled_runs long_word row_cells jpeg_claims jpeg_progressive rle_claims
# text_lines mixed_lines.
# styled_runs goes through the editor's import to RTF by default;
# FORMAT=html takes the HTML road, FORMAT=pdf the batch's, and ROAD=rich
# FORMAT=pdf the rich edit reading the file itself.
# STEPS=5 sizes (default 4); ROAD=batch or rich (the rich-edit road, RTF
# families only) and FORMAT=pdf instead of each family's own; BEFORE=other/
# convert-harness measures that harness too, size by size.
set -eu
BUILD=${1:-build-release}
shift || true
FAMILIES=${*:-prose tabs_in_line tab_each_line rows bidi_words pictures styled_runs long_word row_cells jpeg_claims jpeg_progressive rle_claims text_lines mixed_lines}
HARNESS="$BUILD/tests/tools/convert-harness"
[ -x "$HARNESS" ] || { echo "no $HARNESS: build first" >&2; exit 1; }
STEPS=${STEPS:-4}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# make FAMILY N FILE: writes the input; prints "base-size format extension"
make() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys, zlib, struct
fam, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
head = r"{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}"
def rtf(body): return (head + body + "}").encode("latin-1")
def png(w, h):
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    row = b"\0" + bytes((x * 7) & 255 for x in range(3 * w))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(row * h)) + chunk(b"IEND", b"")
words = ["alpha", "beta", "gamma", "delta", "epsilon"]
if fam == "prose": data = rtf(" ".join(words[i % 5] for i in range(n)) + r"\par ")
elif fam == "tabs_in_line": data = rtf(r"a\tab " * n + r"\par ")
elif fam == "tab_each_line": data = rtf(r"x\tab\par " * n)
elif fam == "rows": data = rtf(r"\trowd\cellx2000\cellx4000\cellx6000 a\cell b\cell c\cell\row " * n + r"\pard\par ")
elif fam == "bidi_words":
    data = (" ".join("\u05e9\u05dc\u05d5\u05dd" if i % 2 else words[i % 5] for i in range(n)) + "\n").encode()
elif fam == "pictures":
    p = r"{\pict\pngblip\picw8\pich8\picwgoal120\pichgoal120 " + png(8, 8).hex() + "}"
    data = rtf((p + " ") * n + r"\par ")
elif fam in ("jpeg_claims", "jpeg_progressive"):
    # Progressive: a first scan of the DC coefficients alone, luma sampled
    # 2 x 2 as a camera's.
    prog = fam == "jpeg_progressive"
    claim = ("ffd8ffe000104a46494600010100000100010000ffdb004300" + "01" * 64 +
             ("ffc20011082000200003012200021100031100" if prog else
              "ffc00011082000200003011100021100031100") +
             "ffc40014000001" + "00" * 15 + "ffc40014100001" + "00" * 15 +
             ("ffda000c030100020003000000" if prog else "ffda000c03010002000300003f") + "00" +
             "00" * 64 + "ffd9")
    p = r"{\pict\jpegblip\picw100\pich100\picwgoal1440\pichgoal1440 " + claim + "}"
    data = rtf((p + " ") * n + r"\par ")
elif fam == "rle_claims":
    w, h = 1 << 20, 16
    bits = b"\0\0" * h + b"\0\1"
    dib = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(bits), 0, 0, 2, 0) + \
        struct.pack("<II", 0xE08020, 0x0000FF) + bits
    def rec(f, d): return struct.pack("<IH", (6 + len(d)) // 2, f) + d
    blit = struct.pack("<IH8H", 0x00CC0020, 0, h, 16, 0, 0, 200, 200, 0, 0)
    recs = rec(0x020C, struct.pack("<HH", 200, 200)) + rec(0x0F43, blit + dib) + rec(0, b"")
    words = (18 + len(recs)) // 2
    wmf = struct.pack("<HHHIHIH", 1, 9, 0x300, words, 0, words, 0) + recs
    p = r"{\pict\wmetafile8\picw2000\pich2000\picwgoal1440\pichgoal1440 " + wmf.hex() + "}"
    data = rtf((p + " ") * n + r"\par ")
elif fam == "styled_runs":
    # One paragraph, word i in font i % 64 at one of nine sizes: no two
    # neighbours alike, more looks than the editor's style table holds.
    faces = ["Arial", "Times New Roman", "Courier New", "Tahoma"]
    table = "".join(r"{\f%d\fswiss %s %d;}" % (f, faces[f % 4], f) for f in range(64))
    body = "".join(r"{\f%d\fs%d w%dw }" % (i % 64, 16 + 2 * (i // 64 % 9), i) for i in range(n))
    data = (r"{\rtf1\ansi\deff0{\fonttbl" + table + r"}\pard " + body + r"\par }").encode("latin-1")
elif fam == "long_word":
    # Letters that join on both sides: one shaping over the whole word.
    letters = [0x0628, 0x062A, 0x0633, 0x0645, 0x0646]
    word = "".join(r"\u%d?" % letters[i % 5] for i in range(n))
    data = (r"{\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset178 Arial;}}\pard\rtlpar\f0 {\rtlch " + word +
            r"}\par }").encode("latin-1")
elif fam == "row_cells":
    # One row of one-letter cells five twips wide: it wraps into bands and
    # runs over pages on the rich-edit road.
    data = rtf(r"\trowd" + "".join(r"\cellx%d" % (5 * (j + 1)) for j in range(n)) + r"\pard\intbl " +
               r"c\cell " * n + r"\row\pard\par ")
elif fam == "text_lines":
    # Lines of six to fourteen words drawn from a few: pages of plain text.
    import random
    r = random.Random(1)
    vocab = "the quick brown fox jumps over lazy dog and then runs away from farmer who keeps sheep".split()
    data = "".join(" ".join(r.choice(vocab) for _ in range(r.randint(6, 14))).capitalize() + ".\n"
                   for _ in range(n)).encode("latin-1")
elif fam == "mixed_lines":
    # Short lines, every other one opening with a Hebrew word.
    data = rtf(r"\f0\fs20 " + "".join(
        (r"\u1513?\u1500?\u1493?\u1501? %d\par " if i % 2 else r"hello %d\par ") % i for i in range(n)))
else: sys.exit("unknown family " + fam)
open(out, "wb").write(data)
PY
}

base() {
  case $1 in
    prose) echo "20000 pdf rtf batch" ;; tabs_in_line) echo "4000 rtf rtf batch" ;;
    tab_each_line) echo "10000 rtf rtf batch" ;; rows) echo "2000 pdf rtf batch" ;;
    bidi_words) echo "4000 svg txt batch" ;; pictures) echo "1600 svg rtf rich" ;;
    styled_runs) echo "1250 rtf rtf batch" ;; long_word) echo "4000 pdf rtf batch" ;;
    row_cells) echo "32000 pdf rtf rich" ;; jpeg_claims|jpeg_progressive|rle_claims) echo "5 pdf rtf rich" ;;
    text_lines) echo "2000 png txt batch" ;; mixed_lines) echo "10000 png rtf batch" ;;
    *) echo "unknown family $1" >&2; exit 2 ;;
  esac
}

# run HARNESS IN FORMAT: prints "cpu-seconds peak-MB"
run() {
  OUT="$WORK/out.$(date +%s%N)"
  mkdir -p "$OUT"
  OPT=""; [ "$R" = rich ] && OPT=--input-rtf
  /usr/bin/time -f "%U %S %M" -o "$WORK/time" timeout 600 "$1" $OPT "$2" "$3" "$OUT/out.$3" >/dev/null 2>&1 || true
  rm -rf "$OUT"
  awk '{ printf "%.2f %d", $1 + $2, $3 / 1024 }' "$WORK/time"
}

printf "%-14s %-5s %-5s %9s %9s %6s %7s" family road fmt size cpu-s growth peak-MB
[ -n "${BEFORE:-}" ] && printf " %9s %6s" before-s growth
echo
for F in $FAMILIES; do
  set -- $(base "$F")
  N=$1; FMT=${FORMAT:-$2}; EXT=$3; R=${ROAD:-$4}
  PREV=""; PREVB=""
  I=0
  while [ $I -lt "$STEPS" ]; do
    IN="$WORK/$F.$N.$EXT"
    make "$F" "$N" "$IN"
    set -- $(run "$HARNESS" "$IN" "$FMT")
    T=$1; M=$2
    G=$( [ -n "$PREV" ] && awk -v a="$PREV" -v b="$T" 'BEGIN { printf "%.1f", b / (a > 0.01 ? a : 0.01) }' || echo -)
    printf "%-14s %-5s %-5s %9d %9s %6s %7s" "$F" "$R" "$FMT" "$N" "$T" "$G" "$M"
    if [ -n "${BEFORE:-}" ]; then
      set -- $(run "$BEFORE" "$IN" "$FMT")
      GB=$( [ -n "$PREVB" ] && awk -v a="$PREVB" -v b="$1" 'BEGIN { printf "%.1f", b / (a > 0.01 ? a : 0.01) }' || echo -)
      printf " %9s %6s" "$1" "$GB"
      PREVB=$1
    fi
    echo
    rm -f "$IN"
    PREV=$T; N=$((N * 2)); I=$((I + 1))
  done
done
