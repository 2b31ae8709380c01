// Printing 100 pages of text to the File Printer: recording each page as a
// metafile and turning the job into a PDF file (cairo, embedded faces).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Text.h"
#include "platform/win/Spooler.h"

// Times whole print jobs, from creating the device context to EndDoc, with the spooler switched to
// the File Printer for the run. Each iteration prints the same 6,000 lines to one file named after
// the process id, and the file and the spooler setting are put back in order after the loop.
static void BM_FilePrinterHundredTextPages(benchmark::State& State) {
  const TSpoolerSources Old = SetSpoolerSources(spFilePrinter);
  const std::string Out = "/tmp/sx-printer-bench-" + std::to_string(getpid()) + ".pdf";
  LOGFONTA Lf{};
  // 10 x 600 / 72 is 83.3; the minus sign asks for character height rather than cell height.
  Lf.lfHeight = -83;   // 10 points at 600 dpi
  std::snprintf(Lf.lfFaceName, sizeof(Lf.lfFaceName), "Times New Roman");
  for (auto _ : State) {
    TUniqueDc Dc(CreateDCA(nullptr, FilePrinterName, nullptr, nullptr));
    TUniqueGdiObject<HFONT> Font(CreateFontIndirectA(&Lf));
    // Locals are destroyed in reverse order: the old font is selected back before Font is deleted,
    // and the context goes last.
    TSelectObjectGuard Sel(Dc.Get(), Font.Get());
    DOCINFOA Doc;
    Doc.lpszDocName = "Benchmark";
    Doc.lpszOutput = Out.c_str();
    StartDocA(Dc.Get(), &Doc);
    for (int Page = 0; Page < 100; ++Page) {
      StartPage(Dc.Get());
      for (int Line = 0; Line < 60; ++Line) {
        const std::string T = "Page " + std::to_string(Page + 1) + ", line " + std::to_string(Line + 1) +
                              ": the quick brown fox jumps over the lazy dog.";
        // Lines run from 300 down to 300 + 59 x 100 = 6200 device units.
        TextOutA(Dc.Get(), 300, 300 + Line * 100, T.c_str(), int(T.size()));
      }
      EndPage(Dc.Get());
    }
    if (EndDoc(Dc.Get()) <= 0) State.SkipWithError("EndDoc failed");
  }
  std::remove(Out.c_str());
  SetSpoolerSources(Old);
}
BENCHMARK(BM_FilePrinterHundredTextPages)->Unit(benchmark::kMillisecond);
