// ReportCellsFuzz.cpp — the fuzz entry for the cell section of a stored
// report: the bytes are read as a report container (look-and-feels, the
// cell tree with every item class, header, footer, overlays, settings).
// Whatever the bytes, the read ends in bounded time with the tree whole or
// a read error and an empty root; a tree that was read writes out and
// reads back to the same bytes. A tree that was read is then cut into pages
// (a fixed page; a sheet with no room is refused with a pagination error)
// and its first and last pages are drawn on a small bitmap. The replay test beside this file calls
// ReportCellsFuzzOne; the libFuzzer target builds this file with
// SX_REPORT_CELLS_FUZZER, which adds the libFuzzer entry point.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/Streams.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSShapes.h"

namespace {
// The classes a stored report names, as the printing system's start-up
// registers them (the shapes without their registry).
void RegisterOnce() {
  static const bool Done = [] {
    dxRegisterCellBorderClasses();
    dxRegisterReportGroupLookAndFeels();
    dxRegisterReportItemClasses();
    dxRegisterReportDataItemClasses();
    dxRegisterReportButtonClasses();
    dxRegisterReportItem<TdxReportCellEllipse>();
    dxRegisterReportItem<TdxReportCellCircle>();
    dxRegisterReportItem<TdxReportCellRectangle>();
    dxRegisterReportItem<TdxReportCellSquare>();
    dxRegisterReportItem<TdxReportCellRoundRect>();
    dxRegisterReportItem<TdxReportCellRoundSquare>();
    return true;
  }();
  (void)Done;
}

std::string Written(TdxReportCells& A) {
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    A.WriteData(&W);
  }
  return std::string(static_cast<const char*>(S.Memory()), std::size_t(S.GetSize()));
}

void ReadInto(TdxReportCells& A, const void* Data, std::size_t Size) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Integer(Size));
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  A.ReadData(&R);
}

// A link that owns what pagination and the renderer read: the container,
// a one-font pool, its page (the locale's default paper).
class TFuzzLink : public TBasedxReportLink {
public:
  TFuzzLink() : TBasedxReportLink(nullptr) {
    FReportCells = std::make_unique<TdxReportCells>(this);
    TFont F;
    F.SetName("Arial");
    F.SetSize(8);
    Fonts.Add(&F);
    Fonts.Locked = true;
    FReportCells->SetFontPool(&Fonts);
    FReportCells->SetBackgroundBitmapPool(&Bitmaps);
    FRenderInfo = std::make_unique<TdxPSReportRenderInfo>(this);
    FRenderer = std::make_unique<TdxPSReportRenderer>(this);
    FPrinterPage = &Page;
  }
  ~TFuzzLink() override {
    FRenderer.reset();
    FRenderInfo.reset();
    FReportCells.reset();
  }
  Integer GetRealScaleFactor() override { return 100; }
  void GetBreakCandidates(TdxReportCells*, TIntegers&, TIntegers&) override {}
  void MeasureReportTitle(Integer&) override {}
  bool IsCustomDrawnItem(TAbstractdxReportCellData*) override { return false; }
  bool GetUseFooterBand() override { return true; }
  bool GetUseHeaderBand() override { return true; }

  TdxPSReportFontPool Fonts;
  TdxPSBackgroundBitmapPool Bitmaps;
  TdxPrinterPage Page;
};

void PaginateAndDraw(const void* Data, std::size_t Size) {
  TFuzzLink L;
  ReadInto(*L.GetReportCells(), Data, Size);
  TdxPSReportRenderInfo* RI = L.GetRenderInfo();
  RI->PrepareBreakCandidates();
  try {
    RI->Calculate();
  } catch (const EdxPSPaginationError&) {
    if (RI->PageCount()) std::abort();  // refused, but pages stayed
    return;
  }
  if (RI->IsLocked()) std::abort();
  if (!RI->PageCount()) return;
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(64, 48);
  for (Integer I : {0, RI->PageCount() - 1}) L.GetRenderer()->RenderPage(B.Canvas(), {0, 0, 64, 48}, I, I, 100);
  if (RI->IsLocked() || L.GetRenderer()->IsPainting()) std::abort();
}
}  // namespace

// 1 when the bytes were read as a report, 0 when they were refused.
int ReportCellsFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  RegisterOnce();
  TdxReportCells A(nullptr);
  try {
    ReadInto(A, Data, Size);
  } catch (const EReadError&) {
    if (A.GetCells()->CellCount() || A.GetCells()->DataItemCount() || A.HasHeaderCell() || A.OverlayCount())
      std::abort();  // refused, but half a tree stayed
    return 0;
  } catch (const EInvalidGraphic&) {
    if (A.GetCells()->CellCount() || A.GetCells()->DataItemCount()) std::abort();
    return 0;
  }
  const std::string Once = Written(A);
  TdxReportCells B(nullptr);
  ReadInto(B, Once.data(), Once.size());
  if (Written(B) != Once) std::abort();
  PaginateAndDraw(Data, Size);
  return 1;
}

#ifdef SX_REPORT_CELLS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ReportCellsFuzzOne(Data, Size);
  return 0;
}
#endif
