// The rich-edit link on a 200-page document: pagination with EM_FORMATRANGE
// (a rebuild of the link), and the whole document printed through the File
// Printer to a PDF. Pages per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PrintingBenchSupport.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/win/Win.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSRELnk.h"

namespace {

// Both benchmarks share this fixture. The form is created first because it is the owner of the
// rich edit and the printer component, so the plain pointers below are not deleted one by one.
struct TBench {
  TBench() {
    Form = std::make_unique<TForm>(nullptr);
    Rich = new TRichEdit(Form.get());
    Rich->SetParent(Form.get());
    Rich->SetVisible(false);
    AnsiString T;
    // 200 * 73 is 14 600 lines, which make 200 pages if 73 lines fit on one. The benchmarks take
    // the real number from GetPageCount.
    for (int I = 0; I < 200 * 73; ++I) T += "A line of the benchmark's document, number " + std::to_string(I) + "\r\n";
    Rich->GetLines()->SetText(T);
    Printer = new TdxComponentPrinter(Form.get());
    Link = Printer->AddLink(Rich);
    Printer->Options.Exclude(cpoAutoRebuildBeforePrint);
  }
  ~TBench() { Form.reset(); }
  bench::TPrintingSystem System;  // first made, last gone
  std::unique_ptr<TForm> Form;
  TRichEdit* Rich = nullptr;
  TdxComponentPrinter* Printer = nullptr;
  TBasedxReportLink* Link = nullptr;
};

TBench& Bench() {
  // Built on the first call and then kept, so the cost of filling the document stays out of both
  // timed loops.
  static TBench B;
  return B;
}

void Paginate(benchmark::State& State) {
  TBench& B = Bench();
  for (auto _ : State) {
    B.Link->RebuildReportWithPreview();
    benchmark::DoNotOptimize(B.Link->GetPageCount());
  }
  State.counters["pages"] = B.Link->GetPageCount();
  State.SetItemsProcessed(int64_t(State.iterations()) * B.Link->GetPageCount());
}
BENCHMARK(Paginate)->Unit(benchmark::kMillisecond);

void PrintToFilePrinter(benchmark::State& State) {
  TBench& B = Bench();
  // Built once ahead of the timing, so that the page count used for the print range is there even
  // when this benchmark runs alone.
  B.Link->RebuildReportWithPreview();
  IsPrinterAvailable(true);
  const auto Pdf = std::filesystem::temp_directory_path() / "richlink_print_bench.pdf";
  for (auto _ : State) {
    PrintDevice()->FileName = Pdf.string();
    // The range covers the whole report: 200 pages give "1-200".
    B.Printer->PrintPages("1-" + std::to_string(B.Link->GetPageCount()), 0, 1, false);
  }
  State.counters["pages"] = B.Link->GetPageCount();
  State.SetItemsProcessed(int64_t(State.iterations()) * B.Link->GetPageCount());
  std::filesystem::remove(Pdf);
}
BENCHMARK(PrintToFilePrinter)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
