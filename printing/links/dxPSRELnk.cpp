/*
 * Paginates and draws a rich edit's text by letting the control lay out its own lines through
 * EM_FORMATRANGE. The render info has the control measure page after page and keeps a character
 * range and text rectangle for each; the renderer sends that range back to draw it. Measuring and
 * drawing must name the same layout device, the one TLayoutTarget picks, or lines break
 * differently. When a page takes less text than measured, PageEndsAt hands the rest to the next
 * page. Page geometry rests in screen pixels and is converted to device pixels only while a page
 * renders.
 */
#include "printing/links/dxPSRELnk.h"

#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Modules.h"
#include "platform/win/Paint.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSPrVw.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace {


// Works from tenths of a millimetre, 254 to the inch, to twips, 1440 to the inch. A width of 2100
// gives 2100 * 1440 / 254 = 11905.5, which MulDiv rounds to 11906.
TRect LoMetricToTwips(const TRect& R) {
  return {MulDiv(R.Left, 1440, 254), MulDiv(R.Top, 1440, 254), MulDiv(R.Right, 1440, 254),
          MulDiv(R.Bottom, 1440, 254)};
}

// The same conversion to pixels at a given resolution: 2100 at 96 per inch gives 793.7, rounded to
// 794.
TRect LoMetricToUnits(const TRect& R, Integer Ppi) {
  return {MulDiv(R.Left, Ppi, 254), MulDiv(R.Top, Ppi, 254), MulDiv(R.Right, Ppi, 254), MulDiv(R.Bottom, Ppi, 254)};
}

// The device the rich edit lays its lines out for: the printer that prints,
// so that every page holds on paper exactly what pagination gave it and the
// preview shows the printer's lines. Without a printer, the screen.
class TLayoutTarget {
public:
  TLayoutTarget() {
    // The printer's handle is only borrowed, so FOwned stays false for it and the destructor
    // leaves it alone.
    if (IsPrinterAvailable(false)) FDC = PrintDevice()->GetHandle();
    // Also reached when a printer is available but yields no handle, so DC() falls back to the
    // screen in both cases.
    if (!FDC) {
      FDC = GetDC(nullptr);
      FOwned = true;
    }
  }
  ~TLayoutTarget() {
    if (FOwned) ReleaseDC(nullptr, FDC);
  }
  // A copy would release the same screen context a second time.
  TLayoutTarget(const TLayoutTarget&) = delete;
  TLayoutTarget& operator=(const TLayoutTarget&) = delete;
  HDC DC() const { return FDC; }
  TPoint Dpi() const { return {GetDeviceCaps(FDC, LOGPIXELSX), GetDeviceCaps(FDC, LOGPIXELSY)}; }

private:
  HDC FDC = nullptr;
  bool FOwned = false;
};

}  // namespace

// --- rich edit versions ---

bool CheckRichEditVersion(Integer AVersion) {
  // Keeps Windows from showing its own error box while the library is probed.
  const UINT Old = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  // A destructor puts the old error mode back, so both return paths below restore it.
  struct TRestore {
    UINT Mode;
    ~TRestore() { SetErrorMode(Mode); }
  } Restore{Old};
  HMODULE M = LoadLibraryA(AVersion < 2 ? "RICHED32.DLL" : "RICHED20.DLL");
  // Values under 32 are the old error codes of LoadLibrary; null, the Win32 failure result, falls
  // among them.
  if (reinterpret_cast<std::uintptr_t>(M) < 32) return false;
  // The load was only a probe, so its reference is given back at once.
  FreeLibrary(M);
  return true;
}

// --- TdxPSREPageRenderInfo ---

void TdxPSREPageRenderInfo::CalculateBounds() {
  PageRect = RenderInfo->GetReportLink()->GetRealPrinterPage()->GetPrintableRectPixels();
}

// Needs the bounds first, because the content origin is their top left corner.
void TdxPSREPageRenderInfo::Calculate() {
  CalculateBounds();
  ContentOrigin = {PageRect.Left, PageRect.Top};
}

bool TdxPSREPageRenderInfo::HasTitle() { return RenderInfo->HasTitleOnPage(PageIndex); }

// Lowers the top of the text by the title's height, converted from screen pixels to the twips of
// TextRect: a title of 48 pixels at 96 per inch takes 720 twips. TextRect must hold the full
// printable area before the call, since the height is added to what is there.
void TdxPSREPageRenderInfo::AdjustForTitle() {
  if (!HasTitle()) return;
  auto* R = static_cast<TdxPSREReportLinkRenderInfo*>(RenderInfo);
  TextRect.Top += MulDiv(R->GetReportTitleHeight(), 1440, R->GetUnitsPerInch());
  // A title taller than the area leaves an empty rectangle, not an inverted one.
  if (TextRect.Top > TextRect.Bottom) TextRect.Top = TextRect.Bottom;
}

// --- TdxPSREReportLinkRenderInfo ---

TAbstractdxRichEditReportLink* TdxPSREReportLinkRenderInfo::RELink() const {
  return static_cast<TAbstractdxRichEditReportLink*>(FReportLink);
}

Integer TdxPSREReportLinkRenderInfo::GetUnitsPerInch() { return ScreenPixelsPerInch(); }

Integer TdxPSREReportLinkRenderInfo::UnitsToPixels(Integer AValue) { return MulDiv(AValue, GetUnitsPerInch(), 254); }

// FPages owns the page through a unique_ptr, so the returned pointer survives growth of the vector
// but not the removal of that page.
TdxPSPageRenderInfo* TdxPSREReportLinkRenderInfo::AddPageRenderInfo(Integer AIndex) {
  FPages.push_back(std::make_unique<TdxPSREPageRenderInfo>(this, AIndex));
  return FPages.back().get();
}

void TdxPSREReportLinkRenderInfo::Refresh() {
  TdxPSReportRenderInfo::Refresh();
  FFormatRange = FORMATRANGE{};
  FFirstChar = FLastChar = 0;
  FPageRectTwips = FPaintRectTwips = TRect{};
  FStoppedShort = false;
  // A zero resolution marks the report as not measured yet; MeasuredForLayoutTarget tests for it.
  FMeasuredDpi = {};
}

// Compares resolutions, not printers: a change of printer at equal dpi does not count as a change.
// A report not yet measured answers true, so AdjustToPrintDevice leaves it alone.
bool TdxPSREReportLinkRenderInfo::MeasuredForLayoutTarget() {
  return FMeasuredDpi == TPoint{} || FMeasuredDpi == TLayoutTarget().Dpi();
}

// Takes over the text a last page could not hold, from AStartChar to the end of the printed range.
// It gets the whole printable area with no room for a title, since only page 0 can carry one.
void TdxPSREReportLinkRenderInfo::AppendPage(LONG AStartChar) {
  auto* Page = static_cast<TdxPSREPageRenderInfo*>(AddPageRenderInfo(PageCount()));
  Page->StartChar = AStartChar;
  Page->EndChar = FLastChar;
  Page->TextRect = FPaintRectTwips;
  Page->Calculate();
  FPageCount = Integer(FPages.size());
}

// Builds a fresh range from what pagination stored for the page, so the shared FFormatRange stays
// untouched. The caller owns both contexts and must keep them alive while the range is in use.
FORMATRANGE TdxPSREReportLinkRenderInfo::PageFormatRange(Integer APageIndex, HDC ADC, HDC ATargetDC) {
  TdxPSREPageRenderInfo* Page = REPages(APageIndex);
  FORMATRANGE Fr{};
  Fr.hdc = ADC;
  Fr.hdcTarget = ATargetDC;
  Fr.rc = Page->TextRect;
  Fr.rcPage = FPageRectTwips;
  Fr.chrg.cpMin = Page->StartChar;
  Fr.chrg.cpMax = Page->EndChar;
  return Fr;
}

bool TdxPSREReportLinkRenderInfo::HasTitleOnPage(Integer APageIndex) {
  // One column of pages: the first page is the only top page.
  return APageIndex == 0 && GetReportTitleHeight() > 0;
}

// The title is measured as every report's: in the printable width it is
// drawn in, in screen pixels (this render info's units), at most half the
// printable height so that the first page keeps room for text.
Integer TdxPSREReportLinkRenderInfo::CalculateTitleHeight() {
  if (FReportLink->GetReportTitle()->GetMode() == tmNone) return 0;
  return TdxPSReportRenderInfo::GetReportTitleHeight();
}

// Works the page geometry out in screen pixels, then paginates. A title, header or footer that is
// not shown gets an empty rectangle. A page of 2100 by 2970 tenths of a millimetre becomes 794 by
// 1123 pixels at 96 per inch.
void TdxPSREReportLinkRenderInfo::RefreshFromCells() {
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  const Integer Ppi = GetUnitsPerInch();
  const TPoint Lo = Page->GetRealPageSizeLoMetric();
  FPageSize = {MulDiv(Lo.X, Ppi, 254), MulDiv(Lo.Y, Ppi, 254)};
  const TRect Printable = LoMetricToUnits(Page->GetPrintableRectLoMetric(), Ppi);
  const Integer TitleHeight = CalculateTitleHeight();
  FTitleRect = TitleHeight > 0 ? TRect{Printable.Left, Printable.Top, Printable.Right, Printable.Top + TitleHeight}
                               : TRect{};
  FHeaderRect = FReportLink->GetShowPageHeader() ? LoMetricToUnits(Page->GetHeaderRectLoMetric(), Ppi) : TRect{};
  FFooterRect = FReportLink->GetShowPageFooter() ? LoMetricToUnits(Page->GetFooterRectLoMetric(), Ppi) : TRect{};
  // What the page rendering draws the header, footer and title in.
  TdxPSReportRenderInfo::TitleRect = FTitleRect;
  // ConvertUnits scales these copies to the device and back, while FHeaderRect and FFooterRect
  // keep the screen pixel values.
  PageHeaderRect = FHeaderRect;
  PageFooterRect = FFooterRect;
  CalculatePageInfos();
}

// Sets up the range that CalculatePages then moves from page to page. Both contexts belong to
// CalculatePageInfos and must outlive the pagination.
void TdxPSREReportLinkRenderInfo::PrepareFormatRange(HWND AHandle, HDC AScreenDC, HDC ATargetDC) {
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  const TPoint Size = Page->GetRealPageSizeLoMetric();
  FPageRectTwips = {0, 0, MulDiv(Size.X, 1440, 254), MulDiv(Size.Y, 1440, 254)};
  FPaintRectTwips = LoMetricToTwips(Page->GetPrintableRectLoMetric());
  LONG Start = 0, Length = 0;
  RELink()->GetSelectionRange(Start, Length);
  // A length of zero means no selection is to be printed, either because the option is off or
  // because nothing is selected; the whole text is taken then.
  FSelectionOnly = Length > 0;
  if (FSelectionOnly) {
    FFirstChar = Start;
    FLastChar = Start + Length;
  } else {
    RELink()->SetWholeTextRange(FFirstChar, FLastChar);
  }
  FFormatRange = FORMATRANGE{};
  FFormatRange.hdc = AScreenDC;
  FFormatRange.hdcTarget = ATargetDC;
  // Remembered so that MeasuredForLayoutTarget can later tell whether the printer's resolution has
  // changed.
  FMeasuredDpi = {GetDeviceCaps(ATargetDC, LOGPIXELSX), GetDeviceCaps(ATargetDC, LOGPIXELSY)};
  FFormatRange.rc = FPaintRectTwips;
  FFormatRange.rcPage = FPageRectTwips;
  // An end of -1 tells the control to go on to the end of its text.
  FFormatRange.chrg.cpMax = FSelectionOnly ? FLastChar : -1;
  // A null range makes the control drop the layout data it cached for an earlier device; without
  // this, old measurements could be reused.
  SendMessageA(AHandle, EM_FORMATRANGE, 0, 0);
}

// Each page starts where the last one ended. A page that takes no
// character (its rectangle cannot hold one line, or the control answers
// nothing new) ends pagination: the pages so far are kept and the rest of
// the text is left out rather than looping for ever.
void TdxPSREReportLinkRenderInfo::CalculatePages(HWND AHandle) {
  FStoppedShort = false;
  for (Integer Index = 0;; ++Index) {
    auto* Page = static_cast<TdxPSREPageRenderInfo*>(AddPageRenderInfo(Index));
    // For a text of 2500 characters where page 0 ends at 1200, page 1 starts at 1200; an answer of
    // 2501 for it is cut to 2500 and ends the loop.
    Page->StartChar = Index == 0 ? FFirstChar : REPages(Index - 1)->EndChar;
    FFormatRange.chrg.cpMin = Page->StartChar;
    // Both rectangles are set anew each round, so nothing the control writes into the range
    // carries over to the next page.
    FFormatRange.rcPage = FPageRectTwips;
    Page->TextRect = FPaintRectTwips;
    Page->AdjustForTitle();
    FFormatRange.rc = Page->TextRect;
    // A first parameter of 0 measures without drawing. The answer is the position after the last
    // character that fitted, which is where the next page starts.
    const LRESULT R = SendMessageA(AHandle, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&FFormatRange));
    if (R == -1) {
      Page->EndChar = -1;
      break;
    }
    Page->EndChar = LONG(std::min<LRESULT>(R, FLastChar));
    // Tested before the check for no progress, so a page that reaches the end of the text is never
    // dropped.
    if (Page->EndChar >= FLastChar) break;
    if (Page->EndChar <= Page->StartChar) {
      // Nothing fitted: this page is empty of text; drop it and stop.
      FPages.pop_back();
      FStoppedShort = true;
      break;
    }
  }
}

// Rebuilds the page list from nothing. Without a control handle, or with no text to print, the
// report ends up with no pages.
void TdxPSREReportLinkRenderInfo::CalculatePageInfos() {
  FPages.clear();
  FPageCount = 0;
  const HWND H = RELink()->GetRichEditHandle();
  if (!H) return;
  // Lives until the method returns, because FFormatRange borrows its handle throughout pagination.
  const TLayoutTarget Target;
  const HDC DC = GetDC(nullptr);
  try {
    PrepareFormatRange(H, DC, Target.DC());
    if (FLastChar > 0 && FLastChar > FFirstChar) CalculatePages(H);
  } catch (...) {
    // The control's cache is cleared on the failing path too, before the screen context it was
    // measured with is released.
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    ReleaseDC(nullptr, DC);
    throw;
  }
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  ReleaseDC(nullptr, DC);
  // The screen context is gone and the target goes on return, so the stored range must not keep
  // their handles.
  FFormatRange.hdc = FFormatRange.hdcTarget = nullptr;
  FPageCount = Integer(FPages.size());
  for (auto& P : FPages) P->Calculate();
}

// --- TdxPSREReportRenderer ---

Integer TdxPSREReportRenderer::GetUnitsPerInch() {
  // On a printer the units are the device's own pixels; elsewhere, and when drawing alone, the
  // base class decides.
  if (FDC && !FDrawingAlone && GetDeviceCaps(FDC, TECHNOLOGY) == DT_RASPRINTER)
    return std::max(GetDeviceCaps(FDC, LOGPIXELSX), 1);
  return TdxPSReportRenderer::GetUnitsPerInch();
}

// Scales the page geometry from screen to device pixels, or back when ATo is false. At 600 per
// inch a width of 794 becomes 4963, and 794 again on the way back. Only the current page's origin
// is converted, so FRealPageIndex must be the same in both calls.
void TdxPSREReportRenderer::ConvertUnits(bool ATo) {
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(GetRenderInfo());
  const Integer Units = std::max(Info->GetUnitsPerInch(), 1);
  const Integer Nom = ATo ? FConvertedPpi : Units, Denom = ATo ? Units : FConvertedPpi;
  auto P = [&](TPoint& V) { V = {MulDiv(V.X, Nom, Denom), MulDiv(V.Y, Nom, Denom)}; };
  auto R = [&](TRect& V) {
    V = {MulDiv(V.Left, Nom, Denom), MulDiv(V.Top, Nom, Denom), MulDiv(V.Right, Nom, Denom),
         MulDiv(V.Bottom, Nom, Denom)};
  };
  P(Info->PageSizeRef());
  R(Info->PageHeaderRect);
  R(Info->PageFooterRect);
  R(Info->TdxPSReportRenderInfo::TitleRect);
  if (FRealPageIndex >= 0 && FRealPageIndex < Info->PageCount()) P(Info->Pages(FRealPageIndex)->ContentOrigin);
}

void TdxPSREReportRenderer::PrepareRenderPage() {
  FConvertedPpi = std::max(GetDeviceCaps(FDC, LOGPIXELSX), 1);
  static_cast<TAbstractdxRichEditReportLink*>(GetReportLink())->SetRenderUnitsPerInch(FConvertedPpi);
  // Done before the base class prepares the page, so that it already finds device units in the
  // render info.
  ConvertUnits(true);
  try {
    TdxPSReportRenderer::PrepareRenderPage();
  } catch (...) {
    // The page is not drawn: the render info keeps its own units.
    ConvertUnits(false);
    // Zero means nothing is converted, which keeps a later EndRender from converting back a second
    // time.
    FConvertedPpi = 0;
    throw;
  }
}

// The base class finishes first, while the geometry is still in device units.
void TdxPSREReportRenderer::EndRender() {
  TdxPSReportRenderer::EndRender();
  if (FConvertedPpi) ConvertUnits(false);
  FConvertedPpi = 0;
}

// The rich edit draws its twips at the device's own resolution whatever the
// context's mapping: on a preview page drawn at another zoom the text would
// keep its full size. There the page is recorded at full size and played
// into the page's mapping, which scales it with the paper.
bool TdxPSREReportRenderer::IsZoomed(HDC DC) {
  if (IsPrinterDC(DC)) return false;
  // Maps a distance of 1000 logical units to the device. Subtracting the first point removes any
  // shift of the origin, and one pixel of rounding is allowed: at half size the result is 500, so
  // the page counts as zoomed.
  TPoint P[2] = {{0, 0}, {1000, 1000}};
  if (!LPtoDP(DC, P, 2)) return false;
  return std::abs(P[1].X - P[0].X - 1000) > 1 || std::abs(P[1].Y - P[0].Y - 1000) > 1;
}

LRESULT TdxPSREReportRenderer::FormatZoomed(HWND AHandle, FORMATRANGE& ARange) {
  const HDC DC = ARange.hdc;
  // The whole sheet in the page's logical units (screen pixels at full size).
  TSize Ext{};
  GetWindowExtEx(DC, &Ext);
  const Integer Ppi = std::max(FConvertedPpi, 1);
  // Metafile frames are in hundredths of a millimetre, 2540 to the inch: a sheet 794 units wide at
  // 96 per inch gives 21008.
  const TRect Frame{0, 0, MulDiv(Ext.cx, 2540, Ppi), MulDiv(Ext.cy, 2540, Ppi)};
  const HDC Rec = CreateEnhMetaFileA(nullptr, nullptr, &Frame, nullptr);
  // If no recording can be made, the text is drawn directly, without the scaling.
  if (!Rec) return SendMessageA(AHandle, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&ARange));
  // Only the drawing context is swapped; the target device stays, so lines break as they did when
  // measured.
  FORMATRANGE Fr = ARange;
  Fr.hdc = Rec;
  LRESULT R = 0;
  try {
    R = SendMessageA(AHandle, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&Fr));
  } catch (...) {
    DeleteEnhMetaFile(CloseEnhMetaFile(Rec));
    throw;
  }
  // Closing the recording yields the metafile, which has to be deleted separately after it is
  // played.
  const HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
  const TRect Sheet{0, 0, Ext.cx, Ext.cy};
  if (Mf) {
    PlayEnhMetaFile(DC, Mf, &Sheet);
    DeleteEnhMetaFile(Mf);
  }
  return R;
}

// Draws the stored character range of the current page, clipped to the printable area. The
// control's answer is then checked against the stored end, and text left over goes to PageEndsAt.
void TdxPSREReportRenderer::RenderPageContent() {
  auto* Link = static_cast<TAbstractdxRichEditReportLink*>(GetReportLink());
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(Link->GetRenderInfo());
  const HWND H = Link->GetRichEditHandle();
  if (!H || FRealPageIndex < 0 || FRealPageIndex >= Info->PageCount()) return;
  const HDC DC = FDC;
  const Integer APageIndex = FRealPageIndex;
  TdxPSREPageRenderInfo* Page = Info->REPages(APageIndex);
  const TLayoutTarget Target;
  FORMATRANGE Fr = Info->PageFormatRange(APageIndex, DC, Target.DC());
  // The page's printable area, from screen pixels to the device's.
  const Integer Units = std::max(Info->GetUnitsPerInch(), 1), Ppi = FConvertedPpi ? FConvertedPpi : Units;
  // ConvertUnits does not touch PageRect, so it is still in screen pixels and is scaled here.
  const TRect& C = Page->PageRect;
  HRGN Restore = SaveAndIntersectClipRect(DC, {MulDiv(C.Left, Ppi, Units), MulDiv(C.Top, Ppi, Units),
                                               MulDiv(C.Right, Ppi, Units), MulDiv(C.Bottom, Ppi, Units)});
  // Clears what the control cached for another device or page before drawing starts; the same is
  // done afterwards on both paths.
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  LRESULT R = 0;
  try {
    // A first parameter of 1 makes the control draw as well as measure.
    R = IsZoomed(DC) ? FormatZoomed(H, Fr) : SendMessageA(H, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&Fr));
  } catch (...) {
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    RestoreClipRgn(DC, Restore);
    throw;
  }
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  RestoreClipRgn(DC, Restore);
  // The page was measured for another device than the one laying it out
  // now (the printer changed since): no character may be left out.
  if (R > Page->StartChar && R < Page->EndChar)
    Link->PageEndsAt(APageIndex, LONG(R), GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER);
}

// --- TAbstractdxRichEditReportLink ---

void TAbstractdxRichEditReportLink::ConstructReport(TdxReportCells*) {}

// No cells: the build is the rich edit's own pagination, measured in
// screen pixels.
void TAbstractdxRichEditReportLink::RebuildReport() {
  if (!DataProviderPresent()) RaiseNoDataSource();
  if (!FReportCells) FReportCells.reset(CreateReportCells());
  ConstructReport(FReportCells.get());
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  if (P) P->DoGenerateReportProgress(this, 0);
  // An abort asked for during the first progress report stops the build before any page is laid
  // out.
  if (P && P->AbortBuilding) return;
  dxPSSetUnitsPerInch(GetRenderInfo()->GetUnitsPerInch());
  RecalculatePageLayout();
  if (P) P->DoGenerateReportProgress(this, 100);
}

// Pages are laid out for the printer; another printer chosen since (its
// own resolution) breaks the lines elsewhere, so they are measured again
// before it prints, and an open preview shows the new pages.
void TAbstractdxRichEditReportLink::AdjustToPrintDevice() {
  // An inactive link, or one not built yet, has no pages to correct.
  if (!GetActive() || !FReportCells) return;
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(GetRenderInfo());
  if (Info->MeasuredForLayoutTarget()) return;
  RecalculatePageLayout();
  if (IsPreviewing()) {
    TBasedxPreviewWindow* W = GetComponentPrinter()->GetPreviewWindow();
    W->SetPageCount(GetPageCount());
    W->InvalidatePages();
  }
}

// Measures the existing pages again on the layout device and shortens those that no longer hold
// their text. Unlike AdjustToPrintDevice it never fills a page further: text only moves towards
// the end.
void TAbstractdxRichEditReportLink::FitPagesToPrintDevice() {
  if (!GetActive() || !FReportCells) return;
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(GetRenderInfo());
  const HWND H = GetRichEditHandle();
  if (!H) return;
  const TLayoutTarget Target;
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  try {
    // A page added behind the last is measured in its turn.
    for (Integer I = 0; I < Info->PageCount(); ++I) {
      // The layout device serves for measuring too, where pagination measured on the screen
      // context.
      FORMATRANGE Fr = Info->PageFormatRange(I, Target.DC(), Target.DC());
      const LRESULT R = SendMessageA(H, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&Fr));
      TdxPSREPageRenderInfo* Page = Info->REPages(I);
      // An answer at or past the end means the page holds all its text; one at or before the start
      // means no progress, and the page is left as it is.
      if (R > Page->StartChar && R < Page->EndChar) PageEndsAt(I, LONG(R), true);
    }
  } catch (...) {
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    throw;
  }
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
}

// Cuts a page short and lets the next one start there. If page 0 ran from 0 to 1200 and now ends
// at 1150, page 1 starts at 1150 and keeps its own end, which is checked when its turn comes.
// After the last page a new one is appended.
void TAbstractdxRichEditReportLink::PageEndsAt(Integer APageIndex, LONG AEnd, bool ARepaintNext) {
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(GetRenderInfo());
  Info->REPages(APageIndex)->EndChar = AEnd;
  // Must be worked out before AppendPage, which changes the page count.
  const bool Last = APageIndex + 1 >= Info->PageCount();
  if (Last)
    Info->AppendPage(AEnd);
  else
    Info->REPages(APageIndex + 1)->StartChar = AEnd;
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  if (P && P->IsPreviewShown()) {
    TBasedxPreviewWindow* W = P->GetPreviewWindow();
    if (Last) W->SetPageCount(Info->PageCount());
    // Drawing on a device other than a printer passes false, so painting one preview page does not
    // trigger a repaint of the next.
    if (ARepaintNext) W->InvalidatePage(APageIndex + 1);
  }
}

void TAbstractdxRichEditReportLink::RestoreDefaults() {
  TBasedxReportLink::RestoreDefaults();
  FOnlySelected = false;
}

void TAbstractdxRichEditReportLink::DrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                                         Integer APageIndex, TRect& ARect, bool& ADefaultDrawText,
                                                         bool& ADefaultDrawBackground) {
  DrawPageHeaderFooterAt(APageObject, ACanvas, APageIndex, ARect, FRenderUnitsPerInch, ADefaultDrawText,
                         ADefaultDrawBackground);
}

// Ignores the units passed in and uses the resolution of the current rendering, as the header and
// footer do.
void TAbstractdxRichEditReportLink::DrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer,
                                                    TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY,
                                                    TColor& AColor, TFont* AFont, bool& ADone) {
  TBasedxReportLink::DrawReportTitle(ACanvas, ARect, FRenderUnitsPerInch, ATextAlignX, ATextAlignY, AColor, AFont,
                                     ADone);
}

void TAbstractdxRichEditReportLink::SetRichEditVersion(Integer Value) {
  if (Value < 1 || Value > 2 || Value == FRichEditVersion) return;
  // If the library cannot be loaded, the old version stays and the link is not marked as modified.
  if (!CheckRichEditVersion(Value)) return;
  FRichEditVersion = Value;
  SetModified(true);
}

void TAbstractdxRichEditReportLink::SetOnlySelected(bool Value) {
  if (FOnlySelected == Value) return;
  FOnlySelected = Value;
  SetModified(true);
}

bool TAbstractdxRichEditReportLink::HasRichEditText() {
  const HWND H = GetRichEditHandle();
  return H && SendMessageA(H, WM_GETTEXTLENGTH, 0, 0) > 0;
}

// Yields a start and a length, not an end: a selection from 10 to 25 gives 10 and 15. A length of
// zero tells PrepareFormatRange to print the whole text.
void TAbstractdxRichEditReportLink::GetSelectionRange(LONG& AStart, LONG& ALength) {
  AStart = ALength = 0;
  const HWND H = GetRichEditHandle();
  if (!H || !FOnlySelected || !HasRichEditText()) return;
  CHARRANGE R{};
  SendMessageA(H, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&R));
  AStart = R.cpMin;
  ALength = R.cpMax - R.cpMin;
}

void TAbstractdxRichEditReportLink::SetWholeTextRange(LONG& AFirst, LONG& ALast) {
  AFirst = 0;
  ALast = 0;
  const HWND H = GetRichEditHandle();
  if (!H) return;
  if (FRichEditVersion < 2) {
    ALast = LONG(SendMessageA(H, WM_GETTEXTLENGTH, 0, 0));
  } else {
    // The zeroed request asks for the default count, in which a paragraph mark is one character,
    // as in the control's own positions. WM_GETTEXTLENGTH may count it as two, so two lines of two
    // letters could give 6 instead of 5.
    GETTEXTLENGTHEX G{};
    ALast = LONG(SendMessageA(H, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&G), 0));
  }
}

// --- TCustomdxRichEditReportLink ---

HWND TCustomdxRichEditReportLink::GetRichEditHandle() {
  // A missing control, or an object that is not a windowed control, gives null, which the callers
  // test for before sending messages.
  auto* C = dynamic_cast<TWinControl*>(GetRichEdit());
  if (!C) return nullptr;
  // Creates the window if it does not exist yet, so asking for the handle can have that side
  // effect.
  C->HandleNeeded();
  return C->Handle();
}

// --- start-up ---

void dxPSRELnkInitialize() {
  // The platform's rich edit answers both library names.
  RegisterLibraryModule("RICHED32.DLL", {});
  RegisterLibraryModule("RICHED20.DLL", {});
  RegisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
}

// Must name the same link class and control class as the registration at start-up.
void dxPSRELnkFinalize() {
  UnregisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
}
