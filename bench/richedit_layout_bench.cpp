// Rich-edit layout and range formatting: laying out a megabyte of ordinary
// text, and formatting a 100-page document and one table row of many cells
// into one metafile per page as the export engines do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/richedit/RichFormatRange.h"
#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"

namespace {

// Paragraphs of prose in two formats until about Bytes characters.
TRichDocument Prose(std::size_t Bytes) {
  TRichDocument Doc;
  TRichCharFormat Body;
  Body.Face = u"Times New Roman";
  Body.Size = 24;
  TRichCharFormat Em = Body;
  Em.Italic = true;
  TRichParaFormat P;
  P.SpaceAfter = 120;
  const std::u16string Words =
      u"The quick brown fox jumps over the lazy dog while the committee reviews "
      u"its quarterly figures, and nobody notices the weather changing outside. ";
  std::size_t Total = 0;
  int N = 0;
  while (Total < Bytes) {
    for (int S = 0; S < 4; ++S) {
      Doc.AppendText(Words, Body);
      Doc.AppendText(u"emphasis ", Em);
      Total += Words.size() + 9;
    }
    Doc.EndParagraph(P, Body);
    ++N;
  }
  Doc.Finish(P, Body);
  return Doc;
}

// Lays out every page of Doc into a 96-dpi page of 575 x 775 px; answers
// how many pages it took.
int LayOutEveryPage(const TRichDocument& Doc) {
  TRichLayoutParams Params;
  Params.WidthTwips = 8625;
  TRichLayout L(Doc, Params);
  Integer Cp = 0;
  int Pages = 0;
  while (Cp < Doc.TextLength()) {
    Cp = L.Paginate(Cp, -1, 11625).CpEnd;
    ++Pages;
  }
  return Pages;
}

// Lays out every page of 1 MB of text.
void BM_LayoutOneMegabyte(benchmark::State& State) {
  const TRichDocument Doc = Prose(1 << 20);
  for (auto _ : State) State.counters["pages"] = LayOutEveryPage(Doc);
}
BENCHMARK(BM_LayoutOneMegabyte)->Unit(benchmark::kMillisecond);

// Paragraphs of Sinhala and Gujarati in Arial, a face without their
// letters, until about Bytes characters: every word is shaped and drawn in
// a face the text layer picks for it.
TRichDocument ShapedProse(std::size_t Bytes) {
  TRichDocument Doc;
  TRichCharFormat Body;
  Body.Face = u"Arial";
  Body.Size = 24;
  TRichParaFormat P;
  P.SpaceAfter = 120;
  const std::u16string Words[] = {
      u"\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF\u0DC0 \u0DAF\u0D9A\u0DD4\u0DAB\u0DD4 "
      u"\u0D86\u0DC3\u0DD2\u0DBA\u0DCF\u0DC0\u0DDA \u0DC0\u0DD9\u0DB1\u0DAD\u0DCA "
      u"\u0DB1\u0DB8\u0D9A\u0DCA \u0DBD\u0DB6\u0DCF \u0DAF\u0DD4\u0DB1\u0DCA\u0DB1\u0DDA. ",
      u"\u0A97\u0AC1\u0A9C\u0AB0\u0ABE\u0AA4 \u0AAA\u0AB6\u0ACD\u0A9A\u0ABF\u0AAE "
      u"\u0AAD\u0ABE\u0AB0\u0AA4\u0AAE\u0ABE\u0A82 \u0A85\u0AA5\u0AB5\u0ABE "
      u"\u0AB0\u0ABE\u0A9C\u0ACD\u0AAF \u0A9B\u0AC7. "};
  std::size_t Total = 0;
  for (int N = 0; Total < Bytes; ++N) {
    for (int S = 0; S < 8; ++S) {
      Doc.AppendText(Words[N % 2], Body);
      Total += Words[N % 2].size();
    }
    Doc.EndParagraph(P, Body);
  }
  Doc.Finish(P, Body);
  return Doc;
}

// Lays out every page of 256 KB of shaped text.
void BM_LayoutShapedScripts(benchmark::State& State) {
  const TRichDocument Doc = ShapedProse(1 << 18);
  for (auto _ : State) State.counters["pages"] = LayOutEveryPage(Doc);
}
BENCHMARK(BM_LayoutShapedScripts)->Unit(benchmark::kMillisecond);

// About 1 MB of RTF as a word processor writes ordinary text: font and
// colour tables, paragraphs with bold and italic runs.
std::string OrdinaryRtf(std::size_t Bytes) {
  std::string R =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}\n";
  while (R.size() < Bytes)
    R += "\\pard\\sa120\\f0\\fs24 The quick brown fox jumps over the lazy dog while the committee "
         "reviews its quarterly figures, {\\b and nobody} notices the {\\i weather changing} outside. "
         "Numbers like 1,234.56 and names like M\\'fcller keep the reader busy; {\\cf2\\f1 a red aside} "
         "ends the paragraph.\\par\n";
  return R + "}";
}

// Reads 1 MB of RTF and lays out every page of it.
void BM_LoadAndLayoutOneMegabyteRtf(benchmark::State& State) {
  const std::string Rtf = OrdinaryRtf(1 << 20);
  for (auto _ : State) {
    const TRichDocument Doc = RtfRead(Rtf);
    State.counters["pages"] = LayOutEveryPage(Doc);
  }
}
BENCHMARK(BM_LoadAndLayoutOneMegabyteRtf)->Unit(benchmark::kMillisecond);

// The export engine's loop: one metafile per page, rendered from the start
// position the previous page returned; answers the pages.
int FormatIntoMetafiles(const TRichDocument& Doc) {
  TRichFormatRange Fr;
  FORMATRANGE R;
  R.chrg = {0, -1};
  const TRect Rect{375, 375, 9000, 12000};
  LONG Start = 0;
  int Pages = 0;
  const LONG Last = Doc.TextLength() - 1;
  while (true) {
    HDC Dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    R.hdc = R.hdcTarget = Dc;
    R.rc = R.rcPage = Rect;
    R.chrg.cpMin = Start;
    const LONG Next = LONG(Fr.Format(Doc, u"Arial", true, &R));
    DeleteEnhMetaFile(CloseEnhMetaFile(Dc));
    ++Pages;
    if (Next >= Last || Next <= Start) break;
    Start = Next;
  }
  Fr.Format(Doc, u"Arial", false, nullptr);
  return Pages;
}

// 100 pages of prose.
void BM_FormatHundredPagesIntoMetafiles(benchmark::State& State) {
  const TRichDocument Doc = Prose(100 * 3300);
  for (auto _ : State) State.counters["pages"] = FormatIntoMetafiles(Doc);
}
BENCHMARK(BM_FormatHundredPagesIntoMetafiles)->Unit(benchmark::kMillisecond);

// One table row of N one-letter cells five twips wide: cells that pass the
// right edge wrap into bands, the row runs over pages, and each page's
// slice must find its cells without walking the row (time per doubling
// about 2).
void BM_FormatOneRowOfManyCells(benchmark::State& State) {
  const int N = int(State.range(0));
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\trowd";
  for (int J = 1; J <= N; ++J) Rtf += "\\cellx" + std::to_string(5 * J);
  Rtf += "\\pard\\intbl ";
  for (int J = 0; J < N; ++J) Rtf += "c\\cell ";
  const TRichDocument Doc = RtfRead(Rtf + "\\row\\pard\\par}");
  for (auto _ : State) State.counters["pages"] = FormatIntoMetafiles(Doc);
}
BENCHMARK(BM_FormatOneRowOfManyCells)->RangeMultiplier(2)->Range(16000, 256000)->Unit(benchmark::kMillisecond);

}  // namespace
