#!/usr/bin/env bash
# Side by side, one process per document, in one run: our conversion roads
# (the conversion harness, as the program converts) and the peers where
# they are installed, on the same documents:
#   ours-html   the HTML road (exporter, tidier, output editor, Save Output)
#   unrtf+tidy  unrtf --html, then tidy in place with the program's own
#               configuration (data/tdy_config.txt): the same two steps
#   ours-pdf, ours-svg, ours-png, ours-xls   the engine roads
#   abiword-pdf, lo-pdf   AbiWord and LibreOffice writing PDF
# Each tool runs RUNS times per document, interleaved; a document's time is
# its median. Prints the median milliseconds per document of each tool,
# then each road's ratio to its peers: the median over the documents of the
# per-document ratios (the machine may be shared; medians keep a busy
# moment out). Last, a one-page document on the HTML road beside the pair.
#
#   bench/peers.sh [BUILD_DIR] [CORPUS_RTF_DIR] [RUNS] [DOCUMENTS...]
#
# BASELINE=PATH names another build's convert-harness (the one before a
# change): its roads run in the same loop as base-html, base-pdf ..., so a
# before and after come from one run. UNRTF, TIDY, ABIWORD and SOFFICE name
# the peers' programs when they are not on the PATH; set empty, a peer is
# left out (LibreOffice takes seconds a document). Peers are installed for
# measuring only (Debian's unrtf, tidy, abiword, libreoffice-writer-nogui);
# neither the build nor the tests use them.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build-release}
CORPUS=${2:-$ROOT/../shared/corpus/rtf}
RUNS=${3:-5}
shift 3 2>/dev/null || shift $# 
DOCS=("$@")
# Thirteen documents of the corpus's kinds, from a few hundred bytes to
# half a megabyte: WordPad, Word, LibreOffice, generated, tables, pictures,
# other code pages.
[ ${#DOCS[@]} -eq 0 ] && DOCS=(wordpad_rtfjs_pile_of_poo.rtf wordpad_rtfparserkit_negative_unicode.rtf
  itext_rtfparserkit_issue6.rtf gen_rtfpipe_issue34_cp1251.rtf aft_aft2rtf_doc.rtf report_rtfpipe_issue35.rtf
  richedit_striprtf_bytes_cp1251.rtf libreoffice_rtfparser_sample_100kB.rtf word_rtfparserkit_text_conversion.rtf
  gen_rtfpipe_issue33_tables_wmf.rtf word_rtfpipe_issue46_hu.rtf wordpad_bazel_license.rtf word_rtfjs_sample.rtf)
HARNESS=$BUILD/tests/tools/convert-harness
[ -x "$HARNESS" ] || { echo "no $HARNESS: build first" >&2; exit 1; }
# Every tool runs in a scratch folder of the run (below), so names given
# relative to the caller's folder are made absolute first.
HARNESS=$(realpath "$HARNESS")
CORPUS=$(realpath "$CORPUS")
CONFIG=$ROOT/data/tdy_config.txt
UNRTF=${UNRTF-$(command -v unrtf || true)}
TIDY=${TIDY-$(command -v tidy || true)}
ABIWORD=${ABIWORD-$(command -v abiword || true)}
SOFFICE=${SOFFICE-$(command -v soffice || true)}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# unrtf writes a document's pictures (pict*.wmf) into the folder it runs in:
# every tool runs in this one, emptied after each run, never the caller's.
mkdir "$WORK/run"
cd "$WORK/run" || exit 1
# LibreOffice's profile, made once before measuring.
LOPROFILE="-env:UserInstallation=file://$WORK/lo-profile"

# One run of a tool on a document; prints its milliseconds.
run_tool() {
  local tool=$1 f=$2 s e
  s=$EPOCHREALTIME
  case $tool in
    ours-*) timeout 300 "$HARNESS" "$f" "${tool#ours-}" "$WORK/o.${tool#ours-}" >/dev/null 2>&1 ;;
    base-*) timeout 300 "$BASELINE" "$f" "${tool#base-}" "$WORK/o.${tool#base-}" >/dev/null 2>&1 ;;
    unrtf+tidy)
      timeout 300 "$UNRTF" --html "$f" >"$WORK/p.html" 2>/dev/null
      timeout 300 "$TIDY" -config "$CONFIG" -f "$WORK/err.txt" -im "$WORK/p.html" >/dev/null 2>&1 ;;
    abiword-pdf) timeout 300 "$ABIWORD" --to=pdf -o "$WORK/a.pdf" "$f" >/dev/null 2>&1 ;;
    lo-pdf) timeout 300 "$SOFFICE" "$LOPROFILE" --headless --convert-to pdf --outdir "$WORK/lo" "$f" >/dev/null 2>&1 ;;
  esac
  e=$EPOCHREALTIME
  rm -rf "$WORK"/o.* "$WORK"/o-* "$WORK"/o_* "$WORK/lo" "$WORK/a.pdf" "$WORK"/run/* "$WORK"/run/.[!.]*
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tools=(ours-html ours-pdf ours-svg ours-png ours-xls)
BASELINE=${BASELINE:-}
[ -n "$BASELINE" ] && BASELINE=$(realpath "$BASELINE")
[ -n "$BASELINE" ] && tools+=(base-html base-pdf base-svg base-png base-xls)
[ -n "$UNRTF" ] && [ -n "$TIDY" ] && tools+=(unrtf+tidy)
[ -n "$ABIWORD" ] && tools+=(abiword-pdf)
[ -n "$SOFFICE" ] && tools+=(lo-pdf)
[ -n "$SOFFICE" ] && run_tool lo-pdf "$CORPUS/${DOCS[0]}" >/dev/null

# Per tool, the documents' medians, one a line, in document order.
for d in "${DOCS[@]}"; do
  f=$CORPUS/$d
  [ -f "$f" ] || { echo "skipped $d: not found" >&2; continue; }
  echo "$d" >>"$WORK/docs"
  for t in "${tools[@]}"; do run_tool "$t" "$f" >/dev/null; done  # the file cache
  for _ in $(seq 1 "$RUNS"); do
    for t in "${tools[@]}"; do run_tool "$t" "$f" >>"$WORK/$t.$d"; done
  done
  for t in "${tools[@]}"; do median <"$WORK/$t.$d" >>"$WORK/$t.med"; done
done
[ -s "$WORK/docs" ] || { echo "no documents" >&2; exit 1; }

echo "$(wc -l <"$WORK/docs") documents, $RUNS runs each, medians"
printf '%-12s %10s %10s\n' tool "ms/doc" "median ms"
for t in "${tools[@]}"; do
  printf '%-12s %10s %10s\n' "$t" "$(awk '{ s += $1 } END { printf "%.1f", s / NR }' "$WORK/$t.med")" "$(median <"$WORK/$t.med")"
done
ratio() {  # median over documents of ours/peer
  paste "$WORK/$1.med" "$WORK/$2.med" | awk '$2 > 0 { print $1 / $2 }' | median | awk -v a="$1" -v b="$2" '{ printf "%s / %s = %.2f\n", a, b, $1 }'
}
roads=(ours)
[ -n "$BASELINE" ] && roads+=(base)
for r in "${roads[@]}"; do
  [ -f "$WORK/unrtf+tidy.med" ] && ratio $r-html unrtf+tidy
  for p in abiword-pdf lo-pdf; do
    [ -f "$WORK/$p.med" ] || continue
    for t in pdf svg png xls html; do ratio "$r-$t" "$p"; done
  done
done

# One page of text on the HTML road beside the pair.
if [ -f "$WORK/unrtf+tidy.med" ]; then
  {
    printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}{\\f2 Courier New;}}\\f0\\fs24 '
    for I in $(seq 1 30); do
      printf 'Paragraph %s of a page: {\\b bold}, {\\i italic}, {\\f1 sans} and {\\f2 mono} words on one line.\\par ' "$I"
    done
    printf '}'
  } >"$WORK/page.rtf"
  ptools=("${roads[@]/%/-html}" unrtf+tidy)
  for t in "${ptools[@]}"; do run_tool "$t" "$WORK/page.rtf" >/dev/null; done
  for _ in $(seq 1 $((RUNS * 3))); do
    for t in "${ptools[@]}"; do run_tool "$t" "$WORK/page.rtf" >>"$WORK/page.$t"; done
  done
  b=$(median <"$WORK/page.unrtf+tidy")
  for r in "${roads[@]}"; do
    a=$(median <"$WORK/page.$r-html")
    awk -v r="$r" -v a="$a" -v b="$b" 'BEGIN { printf "one page: %s-html %.1f ms, unrtf+tidy %.1f ms, ratio %.2f\n", r, a, b, a / b }'
  done
fi
