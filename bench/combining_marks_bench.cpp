// PDF export of one letter under a run of combining marks (U+0301), from 100
// to 10,000 marks in one cluster: the time per mark should stay flat as the
// cluster grows. Reported as marks per second. Arial's face sets the marks
// without attaching them; Courier New's attaches each mark to its letter
// through the font's mark positioning, which the shaper finds by looking
// back past the marks before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PdfBenchSupport.h"

namespace {

TRichDocument MarkedLetter(int Marks, const char16_t* Face) {
  TRichDocument Doc;
  TRichCharFormat F;
  F.Face = Face;
  F.Size = 20;
  F.Charset = 0;
  TRichParaFormat P;
  Doc.AppendText(u"a" + std::u16string(std::size_t(Marks), u'\u0301'), F);
  Doc.Finish(P, F);
  return Doc;
}

void PdfOfMarkedLetter(benchmark::State& State, const char16_t* Face) {
  const TRichDocument Doc = MarkedLetter(int(State.range(0)), Face);
  const std::string Base = (std::filesystem::temp_directory_path() / "sx_marks_bench").string();
  for (auto _ : State) ExportRichPdf(Doc, Base);
  State.counters["marks_per_second"] =
      benchmark::Counter(double(State.range(0)) * double(State.iterations()), benchmark::Counter::kIsRate);
  std::remove((Base + ".pdf").c_str());
}

void BM_PdfCombiningMarks(benchmark::State& State) { PdfOfMarkedLetter(State, u"Arial"); }
void BM_PdfAttachedMarks(benchmark::State& State) { PdfOfMarkedLetter(State, u"Courier New"); }

}  // namespace

// Doublings up to 3,200 show how the time grows; 10,000 is the long case.
BENCHMARK(BM_PdfCombiningMarks)
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfAttachedMarks)
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Arg(10000)
    ->Unit(benchmark::kMillisecond);
