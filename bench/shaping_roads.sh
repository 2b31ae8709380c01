#!/bin/sh
# What shaping costs a conversion: a long Latin document and a long Arabic
# one through the PDF and PNG roads of the conversion harness, for two
# builds in the same run (e.g. the code before shaping and after), each
# road run RUNS times, the builds taking turns; prints the median seconds.
#   bench/shaping_roads.sh BASE_BUILD NEW_BUILD [RUNS] [PARAGRAPHS]
set -e
BASE=${1:?build folder of the code to compare with}
NEW=${2:?build folder of the code measured}
RUNS=${3:-5}
PARAS=${4:-400}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" "$PARAS" <<'EOF'
import sys
work, paras = sys.argv[1], int(sys.argv[2])
def rtf(body_para, font):
    head = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 %s;}}\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs22 " % font)
    return head + "".join(body_para(i) for i in range(paras)) + "}"
def esc(s):
    return "".join(c if ord(c) < 128 else "\\u%d?" % (ord(c) if ord(c) < 32768 else ord(c) - 65536) for c in s)
latin = ("The quick brown fox jumps over the lazy dog, {\\b bold words} and {\\i italic ones}; "
         "caf\\'e9, na\\'efve, numbers 1234 and a longer clause to fill the line.")
arabic = esc("\u0627\u0644\u0644\u063a\u0629 \u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u0645\u0646 \u0623\u0643\u062b\u0631 "
             "\u0627\u0644\u0644\u063a\u0627\u062a \u062a\u062d\u062f\u062b\u0627\u064b \u0641\u064a \u0627\u0644\u0639\u0627\u0644\u0645\u060c "
             "\u0648\u0647\u064a \u0644\u063a\u0629 \u0631\u0633\u0645\u064a\u0629 \u0641\u064a \u0643\u062b\u064a\u0631 \u0645\u0646 "
             "\u0627\u0644\u062f\u0648\u0644 \u0648\u0644\u0647\u0627 \u062a\u0627\u0631\u064a\u062e \u0637\u0648\u064a\u0644.")
open(work + "/latin.rtf", "w").write(rtf(lambda i: "\\pard " + latin + " %d\\par\n" % i, "Times New Roman"))
open(work + "/arabic.rtf", "w").write(rtf(lambda i: "\\pard\\rtlpar {\\rtlch " + arabic + "} %d\\par\n" % i, "Times New Roman"))
EOF

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

once() {  # BUILD DOC FORMAT -> seconds of one run
  rm -rf "$WORK/out"; mkdir -p "$WORK/out"
  S=$(date +%s.%N)
  timeout 600 "$1/tests/tools/convert-harness" "$WORK/$2.rtf" "$3" "$WORK/out/doc.$3" >/dev/null 2>&1 || echo "failed: $1 $2 $3" >&2
  E=$(date +%s.%N)
  echo "$E - $S" | bc
}

printf '%-8s %-4s %10s %10s %8s\n' doc road base new change
for DOC in latin arabic; do
  for FMT in pdf png; do
    # The two builds take turns, so a busy machine weighs on both alike.
    : >"$WORK/base.t"; : >"$WORK/new.t"
    for R in $(seq "$RUNS"); do
      once "$BASE" "$DOC" "$FMT" >>"$WORK/base.t"
      once "$NEW" "$DOC" "$FMT" >>"$WORK/new.t"
    done
    B=$(median <"$WORK/base.t")
    N=$(median <"$WORK/new.t")
    printf '%-8s %-4s %10.3f %10.3f %7.1f%%\n' "$DOC" "$FMT" "$B" "$N" "$(echo "($N - $B) * 100 / $B" | bc -l)"
  done
done
