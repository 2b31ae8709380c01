// Report pagination and page rendering: a sheet of 100 000 cells (one
// column, a hundred rows of cells a page) cut into 1 000 pages, and those
// pages drawn by the renderer on a 96-dpi screen bitmap. Pages per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "preview/dxPSStartup.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportDataItems.h"

namespace {

// Measures pagination and drawing separately on one shared report. TBenchLink stands in for a real
// report link: it fills the cell tree itself, supplies the break positions and switches off title,
// header and footer. Link() builds it once for both benchmarks, so creating the cells stays out of
// the timed loops. Each benchmark prepares break candidates and then calculates pages before using
// the page count.
constexpr Integer Cells = 100000;
constexpr Integer CellHeight = 120;  // report units; 100 cells fill a 2.5-inch printable height

class TBenchLink : public TBasedxReportLink {
public:
  TBenchLink() : TBasedxReportLink(nullptr) {
    FReportCells = std::make_unique<TdxReportCells>(this);
    FReportCells->SetFontPool(&Fonts);
    FReportCells->SetBackgroundBitmapPool(&Bitmaps);
    TFont F;
    F.SetName("Arial");
    F.SetSize(4);
    Fonts.Add(&F);
    FRenderInfo = std::make_unique<TdxPSReportRenderInfo>(this);
    FRenderer = std::make_unique<TdxPSReportRenderer>(this);
    Page = std::make_unique<TdxPrinterPage>();
    Page->SetMeasurementUnits(muMillimeters);
    // Sizes are in thousandths of a millimetre: 4 x 3 inches with quarter-inch margins leaves 3.5
    // x 2.5 inches, which at 4800 units an inch is 16800 x 12000, the width of the cells and the
    // height of 100 rows.
    Page->SetPageSize({101600, 76200});
    Page->SetMargins({6350, 6350, 6350, 6350});
    FPrinterPage = Page.get();
    TdxReportCell* Root = FReportCells->GetCells();
    for (Integer I = 0; I < Cells; ++I) {
      auto* C = new TdxReportCell(Root);
      C->BoundsRect = {0, I * CellHeight, 16800, (I + 1) * CellHeight};
      C->CellSides = csBottom;
      auto* S = new TdxReportCellString(C);
      S->BoundsRect = {100, 0, 8000, CellHeight};
      S->SetText("Cell " + std::to_string(I));
      S->CellSides = 0;
    }
    Root->BoundsRect = {0, 0, 16800, Cells * CellHeight};
  }
  // The base class would destroy these objects only after this class's members, so they are
  // released here while the font pool, bitmap pool and page they were given still exist.
  ~TBenchLink() override {
    FRenderer.reset();
    FRenderInfo.reset();
    FReportCells.reset();
  }
  Integer GetRealScaleFactor() override { return 100; }
  void GetBreakCandidates(TdxReportCells*, TIntegers&, TIntegers& AVert) override {
    // Offers the top of every row as a cut, so pages can end between rows: row 100 at 12000 starts
    // the second page.
    for (Integer I = 0; I < Cells; ++I) AVert.push_back(I * CellHeight);
  }
  void MeasureReportTitle(Integer&) override {}
  bool GetUseFooterBand() override { return false; }
  bool GetUseHeaderBand() override { return false; }

  std::unique_ptr<TdxPrinterPage> Page;
  TdxPSReportFontPool Fonts;
  TdxPSBackgroundBitmapPool Bitmaps;
};

TBenchLink& Link() {
  // A static initialiser runs dxPSStartup exactly once, and before L is constructed on the first
  // call.
  static bool Started = (dxPSStartup(), true);
  (void)Started;
  static TBenchLink L;
  return L;
}

void BM_Paginate(benchmark::State& State) {
  TBenchLink& L = Link();
  for (auto _ : State) {
    L.GetRenderInfo()->PrepareBreakCandidates();
    L.GetRenderInfo()->Calculate();
    benchmark::DoNotOptimize(L.GetRenderInfo()->PageCount());
  }
  State.counters["pages"] = L.GetRenderInfo()->PageCount();
  State.SetItemsProcessed(State.iterations() * L.GetRenderInfo()->PageCount());
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMillisecond);

void BM_RenderAllPages(benchmark::State& State) {
  TBenchLink& L = Link();
  // Paginates for itself, since a filter may run this benchmark without BM_Paginate.
  L.GetRenderInfo()->PrepareBreakCandidates();
  L.GetRenderInfo()->Calculate();
  TBitmap Page;
  Page.SetPixelFormat(pf32bit);
  // The 4 x 3 inch page at 96 dpi; every page is drawn over the last on this one bitmap.
  Page.SetSize(384, 288);
  const Integer N = L.GetRenderInfo()->PageCount();
  for (auto _ : State)
    for (Integer I = 0; I < N; ++I) L.GetRenderer()->RenderPage(Page.Canvas(), {0, 0, 384, 288}, I, I, 100);
  State.counters["pages"] = N;
  State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_RenderAllPages)->Unit(benchmark::kMillisecond);

}  // namespace
