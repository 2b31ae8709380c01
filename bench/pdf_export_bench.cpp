// PDF export: a 100-page document rendered through the PDF engine with the
// application's settings (pixels, rectangle 25, 25, 600, 800), reported as
// pages per second; with fonts referenced, with subset embedding, and with
// CJK words that a fallback face carries; and a document whose words each
// name a font this system lacks (a long font table), by the number of names;
// and pages of one short line each, where what a page costs besides its
// drawing (its streams' compression set up and torn down) shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PdfBenchSupport.h"

namespace {

// Prose in two faces, long enough for about Pages pages; with Cjk, every
// paragraph also carries words the faces lack, written in a fallback face.
TRichDocument Document(int Pages, bool Cjk = false) {
  TRichDocument Doc;
  TRichCharFormat Body;
  Body.Face = u"Times New Roman";
  Body.Size = 24;
  Body.Charset = 0;
  TRichCharFormat Head = Body;
  Head.Face = u"Arial";
  Head.Bold = true;
  TRichParaFormat P;
  const std::u16string Words =
      u"The quick brown fox jumps over the lazy dog while the committee reviews "
      u"its quarterly figures, and nobody notices the weather changing outside. ";
  for (int Para = 0; Para < Pages * 9; ++Para) {
    if (Para % 9 == 0) {
      Doc.AppendText(u"Section heading", Head);
      Doc.EndParagraph(P, Head);
    }
    Doc.AppendText(Words + (Cjk ? u"\u4E2D\u6587\u6587\u672C " : u"") + Words + Words, Body);
    Doc.EndParagraph(P, Body);
  }
  Doc.Finish(P, Body);
  return Doc;
}

void Export(benchmark::State& State, TgtTTFontEmbedding Embed, bool Cjk = false) {
  const TRichDocument Doc = Document(100, Cjk);
  const std::string Base = (std::filesystem::temp_directory_path() / "sx_pdf_bench").string();
  int Pages = 0;
  for (auto _ : State) Pages = ExportRichPdf(Doc, Base, Embed);
  State.counters["pages"] = Pages;
  State.counters["pages_per_second"] =
      benchmark::Counter(double(Pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  std::remove((Base + ".pdf").c_str());
}

// Names words, each in a font of its own name that no face here has (the
// font layer draws them all with one stand-in face), every other one on
// the composite path (a Cyrillic charset); fifty words a paragraph.
TRichDocument ManyNames(int Names) {
  TRichDocument Doc;
  TRichParaFormat P;
  TRichCharFormat F;
  F.Size = 20;
  for (int I = 0; I < Names; ++I) {
    const std::u16string N(u"Qz Absent " + std::u16string(std::to_string(I).begin(), std::to_string(I).end()));
    F.Face = N;
    F.Charset = I % 2 ? 204 : 0;
    Doc.AppendText(u"w" + N.substr(10) + u" ", F);
    if (I % 50 == 49) Doc.EndParagraph(P, F);
  }
  Doc.Finish(P, F);
  return Doc;
}

void BM_PdfExportFontNames(benchmark::State& State) {
  const TRichDocument Doc = ManyNames(int(State.range(0)));
  const std::string Base = (std::filesystem::temp_directory_path() / "sx_pdf_names_bench").string();
  for (auto _ : State) ExportRichPdf(Doc, Base);
  State.counters["pdf_bytes"] = double(std::filesystem::file_size(Base + ".pdf"));
  std::remove((Base + ".pdf").c_str());
}

// Pages of one line each: a paragraph per page, each after a page break.
TRichDocument ShortPages(int Pages) {
  TRichDocument Doc;
  TRichCharFormat F;
  F.Face = u"Arial";
  F.Size = 20;
  TRichParaFormat P;
  for (int I = 0; I < Pages; ++I) {
    P.PageBreakBefore = I > 0;
    Doc.AppendText(u"Page " + std::u16string(std::to_string(I).begin(), std::to_string(I).end()), F);
    Doc.EndParagraph(P, F);
  }
  Doc.Finish(P, F);
  return Doc;
}

void BM_PdfExportShortPages(benchmark::State& State) {
  const TRichDocument Doc = ShortPages(int(State.range(0)));
  const std::string Base = (std::filesystem::temp_directory_path() / "sx_pdf_short_bench").string();
  int Pages = 0;
  for (auto _ : State) Pages = ExportRichPdf(Doc, Base);
  State.counters["pages"] = Pages;
  State.counters["pages_per_second"] =
      benchmark::Counter(double(Pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  std::remove((Base + ".pdf").c_str());
}

void BM_PdfExport100Pages(benchmark::State& State) { Export(State, etfNone); }
void BM_PdfExport100PagesSubsetFonts(benchmark::State& State) { Export(State, etfSubset); }
void BM_PdfExport100PagesCjkFallback(benchmark::State& State) { Export(State, etfSubset, /*Cjk=*/true); }

}  // namespace

BENCHMARK(BM_PdfExport100Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExport100PagesSubsetFonts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExport100PagesCjkFallback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExportFontNames)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfExportShortPages)->Arg(1000)->Unit(benchmark::kMillisecond);
