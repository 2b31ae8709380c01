// PDF export of one letter under a run of combining marks (U+0301), from 100
// to 10,000 marks in one cluster: the time per mark should stay flat as the
// cluster grows. Reported as marks per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "export/pdf/PdfEngine.h"
#include "platform/richedit/RichDocument.h"

namespace {

TRichDocument MarkedLetter(int Marks) {
  TRichDocument Doc;
  TRichCharFormat F;
  F.Face = u"Arial";
  F.Size = 20;
  F.Charset = 0;
  TRichParaFormat P;
  Doc.AppendText(u"a" + std::u16string(std::size_t(Marks), u'\u0301'), F);
  Doc.Finish(P, F);
  return Doc;
}

void BM_PdfCombiningMarks(benchmark::State& State) {
  const TRichDocument Doc = MarkedLetter(int(State.range(0)));
  const std::string Base = (std::filesystem::temp_directory_path() / "sx_marks_bench").string();
  for (auto _ : State) {
    TgtPDFEngine E;
    E.SetMeasurementUnit(muPixels);
    E.GetPreferences()->SetShowSetupDialog(false);
    E.GetPreferences()->SetOpenAfterCreate(false);
    E.SetFileName(Base);
    TgtRichDocumentTarget Target(Doc);
    E.BeginDoc();
    E.RenderRichEdit(Target, 0, 25, 25, 600, 800);
    E.EndDoc();
  }
  State.counters["marks_per_second"] =
      benchmark::Counter(double(State.range(0)) * double(State.iterations()), benchmark::Counter::kIsRate);
  std::remove((Base + ".pdf").c_str());
}

}  // namespace

// Doublings up to 3,200 show how the time grows; 10,000 is the long case.
BENCHMARK(BM_PdfCombiningMarks)
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)->Arg(10000)
    ->Unit(benchmark::kMillisecond);
