/*
 * Cuts a link's sheet of report cells into a grid of pages and works out for each page its slice
 * of the sheet, its place on the paper and the cells it draws. Calculate drops the old result,
 * then RefreshFromCells measures title and bands, chooses the breaks, counts the pages and builds
 * them, each step reading fields the earlier ones filled. The break candidates must be in place
 * before that, from PrepareBreakCandidates or ReadData. Sheet lengths are unscaled and the
 * printable area is paper size, so lengths are multiplied by scale / 100 towards paper and by 100
 * / scale back.
 */
#include "printing/report/dxPSRenderInfo.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/win/Paint.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSReportCells.h"

namespace {

// B - A, held to the int range: stored break candidates may lie anywhere.
Integer Distance(Integer A, Integer B) { return Integer(std::clamp<Int64>(Int64(B) - A, INT32_MIN, INT32_MAX)); }

// No sheet is cut into more page columns or rows than this: a printable
// area of a few units at a large scale would otherwise make billions.
constexpr size_t MaxBreaks = 1000000;
constexpr Integer MaxPages = 1000000;
// Cells listed on pages, all pages together: a few huge cells over a sheet
// of a million pages would otherwise take for ever.
constexpr size_t MaxCellPlacements = 64 * 1000000;

Integer Height(const TRect& R) { return R.Bottom - R.Top; }
Integer Width(const TRect& R) { return R.Right - R.Left; }
bool RectIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
bool Intersects(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
         std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

// Sorted ascending, no duplicates, nothing past ALimit; nothing before the
// sheet either (a negative position would overflow the distances).
void Normalize(TIntegers& A, Integer ALimit) {
  // Sorting comes first because unique and both bound searches need sorted input. With a limit of
  // 500, {700, 300, -5, 300, 0} ends as {0, 300}.
  std::sort(A.begin(), A.end());
  A.erase(std::unique(A.begin(), A.end()), A.end());
  A.erase(std::upper_bound(A.begin(), A.end(), ALimit), A.end());
  A.erase(A.begin(), std::lower_bound(A.begin(), A.end(), 0));
}

// AStart + AStep, never past the sheet's end.
Integer Advance(Integer AStart, Integer AStep, Integer AEnd) {
  // The sum is taken in 64 bits so that it cannot overflow. From 900 a step of 400 on a sheet of
  // 1000 gives 1000; a start of 1200, already past that end, stays at 1200 instead of moving back.
  return Integer(std::min<Int64>(Int64(AStart) + AStep, std::max(AStart, AEnd)));
}

[[noreturn]] void NoRoom(const char* AWhat) {
  throw EdxPSPaginationError(AnsiString("The page has no room for the report: its printable ") + AWhat +
                             " is zero or less.");
}

}  // namespace

// A nil link also gives nil, so callers may pass their link unchecked and fall back to the
// defaults on nil.
IdxPSReportRenderLink* dxPSRenderLink(TBasedxReportLink* ALink) {
  return dynamic_cast<IdxPSReportRenderLink*>(ALink);
}

// --- TdxPSPageRenderInfo ---

TdxPSPageRenderInfo::TdxPSPageRenderInfo(TdxPSReportRenderInfo* ARenderInfo, Integer APageIndex)
    : PageIndex(APageIndex), RenderInfo(ARenderInfo) {}

// Pages are numbered along each row, then down: with 3 columns, page 7 is column 1 of row 2. The
// minimum of 1 keeps the division valid when there are no columns.
Integer TdxPSPageRenderInfo::ColIndex() const {
  const Integer C = std::max<Integer>(1, RenderInfo->GetPageColCount());
  return PageIndex % C;
}

Integer TdxPSPageRenderInfo::RowIndex() const {
  const Integer C = std::max<Integer>(1, RenderInfo->GetPageColCount());
  return PageIndex / C;
}

// Needs the breaks, bands and title of the render info. The extended rectangle adds both band
// heights whether or not this page shows them, then is cut to what the paper holds.
void TdxPSPageRenderInfo::CalculateBounds() {
  PageRect = RenderInfo->GetPageRect(ColIndex(), RowIndex());
  ExtendedPageRect = PageRect;
  ExtendedPageRect.Bottom += Height(RenderInfo->HeaderBandRect) + Height(RenderInfo->FooterBandRect);
  const Integer S = RenderInfo->ScaleFactor();
  // The paper height in sheet units: 1000 printable units at 50% hold 2000 units of the sheet.
  Integer MaxHeight = MulDiv(RenderInfo->GetPrintableSizeInUnits().Y, 100, S);
  if (HasTitle()) MaxHeight -= Height(RenderInfo->TitleRect);
  if (Height(ExtendedPageRect) > MaxHeight) ExtendedPageRect.Bottom = ExtendedPageRect.Top + std::max(0, MaxHeight);
}

// Must follow CalculateBounds, as centring measures ExtendedPageRect. Origins are in sheet units
// from the paper's corner, margins included.
void TdxPSPageRenderInfo::CalculateContentOrigin() {
  TdxPSReportRenderInfo* R = RenderInfo;
  TdxPrinterPage* Page = R->GetReportLink()->GetRealPrinterPage();
  const TRect Margins = Page ? Page->GetMarginsLoMetric() : TRect{};
  Integer X = R->UnitsToPixels(Margins.Left), Y = R->UnitsToPixels(Margins.Top);
  const bool Title = HasTitle();
  if (Title) {
    TitleOrigin = {X, Y};
    Y += Height(R->TitleRect);
  }
  const Integer S = R->ScaleFactor();
  const TPoint Printable = R->GetPrintableSizeInUnits();
  if (Page && Page->CenterOnPageH) {
    const Integer W = MulDiv(Width(ExtendedPageRect), S, 100);
    // Half the free paper width, turned back into sheet units: 1000 printable, 600 used at 50%
    // leaves 200 a side, which is 400 on the sheet.
    if (W < Printable.X) X += MulDiv((Printable.X - W) / 2, 100, S);
  }
  if (Page && Page->CenterOnPageV) {
    const Integer H = MulDiv(Height(ExtendedPageRect), S, 100);
    // Y has already moved below the title, so the title's height must leave the room as well, or
    // the content would be centred too low.
    const Integer Room = Printable.Y - (Title ? MulDiv(Height(R->TitleRect), S, 100) : 0);
    if (H < Room) Y += MulDiv((Room - H) / 2, 100, S);
  }
  ContentOrigin = {X, Y};
}

// A cell without height is placed by its top alone, both page edges included, so one lying on a
// row break belongs to the pages on either side. IndexCellsOnPages applies the same rule and the
// two must stay in step.
bool TdxPSPageRenderInfo::IsCellOnPage(Integer AIndex) {
  const TRect& B = RenderInfo->GetReportCells()->GetCells()->Cells(AIndex)->BoundsRect;
  if (B.Bottom == B.Top) return B.Top >= PageRect.Top && B.Top <= PageRect.Bottom;
  return Intersects(B, PageRect);
}

// Also settles IsEmpty without a scan. A page listing only cells without height still counts as
// empty, because those never set AIntersecting.
void TdxPSPageRenderInfo::SetCellsOnPage(std::vector<Integer> ACells, bool AIntersecting) {
  FCellsOnPage = std::move(ACells);
  FIndexed = true;
  FIsEmpty = AIntersecting ? 0 : 1;
}

// Rebuilds the list on each call, so it costs more than a getter; CellRuns reads the runs already
// made.
Integer TdxPSPageRenderInfo::GetCellRunCount() {
  CalculateCellRuns();
  return Integer(FCellRuns.size());
}

// Uses the list from SetCellsOnPage when there is one, else tests the cells one by one. Cells {3,
// 4, 5, 9} give the run 3..5, and then 9..9 if several runs are allowed and cell 6 ends above the
// page's bottom.
void TdxPSPageRenderInfo::CalculateCellRuns() {
  FCellRuns.clear();
  TdxReportCells* Cells = RenderInfo->GetReportCells();
  if (!Cells) return;
  TdxReportCell* Root = Cells->GetCells();
  const Integer N = Root->CellCount();
  // Without this only the first run is kept, so cells after a gap are not listed.
  const bool Several = RenderInfo->CanHideEmptyPages();
  if (FIndexed) {
    const std::vector<Integer>& On = FCellsOnPage;
    for (size_t K = 0; K < On.size(); ++K) {
      const Integer Start = On[K];
      while (K + 1 < On.size() && On[K + 1] == On[K] + 1) ++K;
      const Integer End = On[K];
      FCellRuns.push_back({Start, End});
      if (!Several) break;
      // The cell after the run is not on this page. Once such a cell reaches the page's bottom or
      // beyond, the search for further runs ends.
      if (!(End + 1 < N && Root->Cells(End + 1)->BoundsRect.Bottom < PageRect.Bottom)) break;
    }
    return;
  }
  Integer I = 0;
  while (I < N) {
    while (I < N && !IsCellOnPage(I)) ++I;
    if (I >= N) break;
    const Integer Start = I;
    while (I + 1 < N && IsCellOnPage(I + 1)) ++I;
    FCellRuns.push_back({Start, I});
    if (!Several) break;
    // The cell that ended the run: the first one after it, or the last.
    const Integer Ender = I + 1 < N ? I + 1 : I;
    if (!(I + 1 < N && Root->Cells(Ender)->BoundsRect.Bottom < PageRect.Bottom)) break;
    ++I;
  }
}

void TdxPSPageRenderInfo::CalculateOverlayIndexes() {
  FOverlays.clear();
  TdxReportCells* Cells = RenderInfo->GetReportCells();
  if (!Cells) return;
  for (Integer O = 0; O < Cells->OverlayCount(); ++O) {
    TdxReportCell* Overlay = Cells->Overlays(O);
    // One entry per overlay, even when none of its cells is on the page, so that a position in
    // FOverlays is the overlay's own number.
    TdxPageOverlayIndexes& L = FOverlays.emplace_back();
    for (Integer K = 0; K < Overlay->CellCount(); ++K)
      if (Intersects(Overlay->Cells(K)->BoundsRect, PageRect)) L.push_back(K);
  }
}

// The answer is kept after the first call. A report without cells counts as empty, and the scan
// stops at the first cell that overlaps the page.
bool TdxPSPageRenderInfo::IsEmpty() {
  if (FIsEmpty < 0) {
    FIsEmpty = 1;
    if (TdxReportCells* Cells = RenderInfo->GetReportCells()) {
      TdxReportCell* Root = Cells->GetCells();
      for (Integer I = 0; I < Root->CellCount(); ++I)
        if (Intersects(Root->Cells(I)->BoundsRect, PageRect)) {
          FIsEmpty = 0;
          break;
        }
    }
  }
  return FIsEmpty != 0;
}

// The bounds come first: the origin, the runs and the overlays are all worked out from PageRect or
// ExtendedPageRect.
void TdxPSPageRenderInfo::Calculate() {
  CalculateBounds();
  CalculateContentOrigin();
  GetCellRunCount();  // sizes and fills the run list
  CalculateOverlayIndexes();
}

bool TdxPSPageRenderInfo::HasContent() { return !RectIsEmpty(PageRect); }

// When the bands do not fit, only the bottom row of pages keeps the footer: of 12 pages in 3
// columns, pages 9 to 11.
bool TdxPSPageRenderInfo::HasFooterBand() {
  const Integer Cols = std::max<Integer>(1, RenderInfo->GetPageColCount());
  return !RectIsEmpty(RenderInfo->FooterBandRect) &&
         (RenderInfo->BandsFit || PageIndex >= RenderInfo->PageCount() - Cols);
}

// The counterpart for the header: when the bands do not fit, only the top row keeps it.
bool TdxPSPageRenderInfo::HasHeaderBand() {
  return !RectIsEmpty(RenderInfo->HeaderBandRect) && (RenderInfo->BandsFit || RowIndex() == 0);
}

bool TdxPSPageRenderInfo::HasTitle() { return RenderInfo->HasTitleOnPage(PageIndex); }

// --- TdxPSReportRenderInfo ---

TdxPSReportRenderInfo::TdxPSReportRenderInfo(TBasedxReportLink* AReportLink)
    : FReportLink(AReportLink), FTitleFont(std::make_unique<TFont>()) {}

// Defined here, where TFont is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
TdxPSReportRenderInfo::~TdxPSReportRenderInfo() = default;

TdxReportCells* TdxPSReportRenderInfo::GetReportCells() const {
  return FReportLink ? FReportLink->GetReportCells() : nullptr;
}

// At least 1, because the conversions here divide by it.
Integer TdxPSReportRenderInfo::ScaleFactor() {
  return FReportLink ? std::max<Integer>(1, FReportLink->GetRealScaleFactor()) : 100;
}

// Shrinking to the page width switches this off. Besides the empty page count it decides whether a
// page may hold more than one run of cells.
bool TdxPSReportRenderInfo::CanHideEmptyPages() {
  if (!FReportLink || !FReportLink->CanHideEmptyPages()) return false;
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  return !(L && L->GetShrinkToPageWidth());
}

bool TdxPSReportRenderInfo::IsHidingEmptyPages() {
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  return L && L->GetHideEmptyPages();
}

// Replaces all three candidate lists. Hard breaks are normalized on their own too, as
// CalculatePageBreaks looks them up by binary search.
void TdxPSReportRenderInfo::PrepareBreakCandidates() {
  HorzCandidates.clear();
  VertCandidates.clear();
  HardVertBreaks.clear();
  TdxReportCells* Cells = GetReportCells();
  if (!Cells) return;
  const Integer W = Cells->GetWidth(), H = Cells->GetHeight();
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  if (!L || L->GetUseHorzDelimiters() || L->GetUseVertDelimiters()) {
    FReportLink->GetBreakCandidates(Cells, HorzCandidates, VertCandidates);
    if (L && FReportLink->UsesHardBreaks()) {
      L->GetHardBreaks(HardVertBreaks);
      Normalize(HardVertBreaks, H);
      // A hard break is a place a row may end as well.
      VertCandidates.insert(VertCandidates.end(), HardVertBreaks.begin(), HardVertBreaks.end());
    }
  }
  // The sheet's edges are candidates even when the link was not asked for others, so the searches
  // have a start and an end. They are appended out of order, which the Normalize calls put right.
  HorzCandidates.push_back(0);
  HorzCandidates.push_back(W);
  VertCandidates.push_back(0);
  VertCandidates.push_back(H);
  Normalize(HorzCandidates, W);
  Normalize(VertCandidates, H);
}

void TdxPSReportRenderInfo::Calculate() {
  if (IsLocked()) return;
  Lock();
  // Unlocks on every way out, exceptions included; a lock left behind would turn each later
  // Calculate into a no-op.
  struct TUnlock {
    TdxPSReportRenderInfo* R;
    ~TUnlock() { R->Unlock(); }
  } Unlocker{this};
  Refresh();
  try {
    RefreshFromCells();
  } catch (...) {
    Refresh();  // no half-made pages
    throw;
  }
}

// Leaves the candidates alone, as they are input. The rectangles must be cleared because later
// steps set them only under conditions: without a title, for instance, TitleRect is not written
// again.
void TdxPSReportRenderInfo::Refresh() {
  FPages.clear();
  HorzBreaks.clear();
  VertBreaks.clear();
  BandsFit = true;
  FEmptyPageCount = -1;
  FPageCount = 0;
  FooterBandRect = HeaderBandRect = PageFooterRect = PageHeaderRect = TitleRect = TRect{};
}

// The order matters: title and band heights decide the room in a row, the room decides the breaks,
// the breaks decide the page count, and the page objects read all of it.
void TdxPSReportRenderInfo::RefreshFromCells() {
  if (TdxReportCells* Cells = GetReportCells()) {
    // Copied before the title is measured, since GetReportTitleHeight falls back on this font when
    // the title has none of its own.
    if (TFont* F = Cells->GetCells()->GetFont()) FTitleFont->Assign(F);
    BackgroundColor = Cells->GetCells()->Color;
  }
  CalculateTitleHeight();
  CalculatePageHeaderAndFooterHeights();
  CalculatePageBreaks();
  CreatePages();
  CalculateHeaderFooterRects();
  CalculatePageInfos();
}

TPoint TdxPSReportRenderInfo::GetPageSizeInUnits() {
  TdxPrinterPage* P = FReportLink ? FReportLink->GetRealPrinterPage() : nullptr;
  if (!P) return {};
  const TPoint S = P->GetRealPageSizeLoMetric();
  const Integer U = GetUnitsPerInch();
  // An inch is 254 tenths of a millimetre: a width of 2100 at 96 units per inch becomes 794 units.
  return {MulDiv(S.X, U, 254), MulDiv(S.Y, U, 254)};
}

TPoint TdxPSReportRenderInfo::GetPrintableSizeInUnits() {
  TdxPrinterPage* P = FReportLink ? FReportLink->GetRealPrinterPage() : nullptr;
  if (!P) return {};
  const TRect R = P->GetPrintableRectLoMetric();
  const Integer U = GetUnitsPerInch();
  return {MulDiv(R.Right - R.Left, U, 254), MulDiv(R.Bottom - R.Top, U, 254)};
}

Integer TdxPSReportRenderInfo::GetUnitsPerInch() { return dxPSGetUnitsPerInch(); }
// The value is not kept in this object but behind dxPSSetUnitsPerInch, which is not told which
// report is asking; pages already calculated are not updated.
void TdxPSReportRenderInfo::SetUnitsPerInch(Integer Value) { dxPSSetUnitsPerInch(Value); }
TPoint TdxPSReportRenderInfo::GetScaleRatio() { return {100, ScaleFactor()}; }

Integer TdxPSReportRenderInfo::UnitsToPixels(Integer AValue) {
  // Both conversions share one MulDiv, so rounding happens once. At 96 units per inch and 50%, 254
  // tenths give 192 sheet units, which print as 96.
  return MulDiv(AValue, GetUnitsPerInch() * 100, ScaleFactor() * 254);
}

// The result is in screen pixels, at paper size; CalculateTitleHeight turns it into sheet units.
Integer TdxPSReportRenderInfo::GetReportTitleHeight() {
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  const TdxPSReportTitleInfo T = L ? L->GetReportTitleInfo() : TdxPSReportTitleInfo{};
  TdxPrinterPage* Page = FReportLink ? FReportLink->GetRealPrinterPage() : nullptr;
  Integer H = 0;
  if (!T.Text.empty() && Page) {
    TFont Font;
    Font.Assign(T.Font ? T.Font : FTitleFont.get());
    if (T.AdjustOnReportScale) Font.SetHeight(MulDiv(Font.GetHeight(), ScaleFactor(), 100));
    HDC DC = ::GetDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Font.GetHandle());
    TRect R = Page->GetPrintableRectPixels();
    // Moved to the origin, keeping the printable width, because DT_CALCRECT wraps the text at that
    // width and writes the height back into R.
    R = {0, 0, R.Right - R.Left, R.Bottom - R.Top};
    AnsiString Text = T.Text;
    ::DrawTextA(DC, Text.data(), Integer(Text.size()), &R, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL);
    // The old font goes back first, since a GDI font must not be deleted while a device context
    // has it selected.
    SelectObject(DC, Old);
    ::ReleaseDC(nullptr, DC);
    H = R.Bottom - R.Top + 4;
  }
  FReportLink->MeasureReportTitle(H);
  const TRect P = Page ? Page->GetPrintableRectPixels() : TRect{};
  // The title gets at most half the printable height: 500 of 1000 pixels. Without a printer page
  // the limit, and so the result, is 0.
  return std::clamp<Integer>(H, 0, std::max<Integer>(0, (P.Bottom - P.Top) / 2));
}

Integer TdxPSReportRenderInfo::CalculateTitleHeight() {
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  if (!L || L->GetReportTitleInfo().Mode == tmNone) return 0;
  const Integer S = ScaleFactor();
  // From screen pixels to sheet units, with the scale taken out: 48 pixels on a 96 dpi screen, at
  // 96 units per inch and 50%, become 96.
  const Integer H = MulDiv(GetReportTitleHeight(), GetUnitsPerInch() * 100, S * ScreenPixelsPerInch());
  TitleRect = {0, 0, MulDiv(GetPrintableSizeInUnits().X, 100, S), H};
  return H;
}

void TdxPSReportRenderInfo::CalculatePageHeaderAndFooterHeights() {
  TdxReportCells* Cells = GetReportCells();
  if (!Cells) return;
  // A report from storage takes both bands from its cells, whatever the link's band switches say.
  const bool Stored = FReportLink->IsDataSourceStorage();
  if (FReportLink->GetUseFooterBand() || Stored) FooterBandRect = Cells->FooterCellBounds();
  if (FReportLink->GetUseHeaderBand() || Stored) HeaderBandRect = Cells->HeaderCellBounds();
}

bool TdxPSReportRenderInfo::HasTitleOnPage(Integer APageIndex) {
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  switch (L ? L->GetReportTitleInfo().Mode : tmNone) {
    case tmOnFirstPage: return APageIndex == 0;
    // The first GetPageColCount pages are the top row.
    case tmOnEveryTopPage: return APageIndex < std::max<Integer>(1, GetPageColCount());
    default: return false;
  }
}

// The paper height left for cells in a page row. With 1000 printable, title 400, header 300 and
// footer 400, the top row drops the footer and keeps 300. The top row may come out at zero or
// less, which CalculatePageBreaks handles.
Integer TdxPSReportRenderInfo::GetPageRowContentHeight(Integer ARow) {
  const Integer S = ScaleFactor();
  const Integer A = GetPrintableSizeInUnits().Y;
  Integer Hb = MulDiv(Height(HeaderBandRect), S, 100);
  Integer Fb = MulDiv(Height(FooterBandRect), S, 100);
  // Only the top row shows the title (in both title modes), so only the
  // top row makes room for it; a row is not a page number.
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  const TdxReportTitleMode Mode = L ? L->GetReportTitleInfo().Mode : tmNone;
  const Integer T = Mode != tmNone && ARow == 0 ? MulDiv(Height(TitleRect), S, 100) : 0;
  // A side effect pages rely on: row 0 alone decides BandsFit, and HasHeaderBand and HasFooterBand
  // read it later.
  if (ARow == 0) BandsFit = A > Hb + Fb + T;
  if (A < Hb + Fb + T) {
    // The footer gives way first; the header follows only below the top row and only if title and
    // header still do not fit.
    Fb = 0;
    if (A < T + Hb && ARow > 0) Hb = 0;
  }
  return A - T - Hb - Fb;
}

Integer TdxPSReportRenderInfo::GetPageContentWidth() { return GetPrintableSizeInUnits().X; }

// Each column or row ends at the last candidate that still fits. With 1000 units of room at 100%
// and candidates {0, 400, 900, 1300, 1800}, the first ends at 900 and the rest fits, giving breaks
// {0, 900, 1800}.
void TdxPSReportRenderInfo::CalculatePageBreaks() {
  TdxReportCells* Cells = GetReportCells();
  if (!Cells) return;
  const Integer S = ScaleFactor();
  const Integer SheetW = Cells->GetWidth(), SheetH = Cells->GetHeight();
  if (GetPrintableSizeInUnits().Y <= 0) NoRoom("height");

  // Columns.
  const Integer W = GetPageContentWidth();
  if (W <= 0) NoRoom("width");
  const Integer Step = std::max<Integer>(1, MulDiv(W, 100, S));  // never stand still
  HorzBreaks = {0};
  const TIntegers& HC = HorzCandidates;
  size_t I = 0;
  while (HorzBreaks.size() < MaxBreaks) {
    const Integer Start = HorzBreaks.back();
    while (I < HC.size() && MulDiv(Distance(Start, HC[I]), S, 100) <= W) ++I;
    // No candidate lies beyond the room, so this column is the last one and is closed after the
    // loop.
    if (I >= HC.size()) break;
    // The last candidate that fits; none fits (stored candidates out of
    // order) cuts a page's width on.
    Integer P = Start;
    if (I > 0) P = HC[--I];
    // Reached when the next candidate is more than a page away. Without the forced cut the break
    // would repeat and the loop would run to its limit.
    if (P <= Start) P = Advance(Start, Step, SheetW);
    HorzBreaks.push_back(P);
  }
  if (HorzBreaks.size() >= MaxBreaks) throw EdxPSPaginationError("The report is too wide to cut into pages.");
  if (HorzBreaks.back() != SheetW) HorzBreaks.push_back(SheetW);
  // Only the starting 0 is left when the sheet has no width, which means no columns at all.
  if (HorzBreaks.size() == 1) HorzBreaks.clear();

  // Rows.
  VertBreaks = {0};
  const TIntegers& VC = VertCandidates;
  const bool StopAtHard = [&] {
    IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
    return L && L->GetBreakAtFirstHardBreak();
  }();
  size_t K = 0;
  for (Integer Row = 0; VertBreaks.size() < MaxBreaks; ++Row) {
    const Integer H = GetPageRowContentHeight(Row);
    if (H <= 0) {
      // Only the top row carries the title; a later row without room has
      // the same bands as every row after it and would never end.
      if (Row > 0) NoRoom("height");
      // A second 0 makes an empty top row that holds only title and bands; the cells start in row
      // 1, which has no title to make room for.
      VertBreaks.push_back(0);
      continue;
    }
    const Integer Start = VertBreaks.back();
    ptrdiff_t Hard = -1;
    while (K < VC.size() && MulDiv(Distance(Start, VC[K]), S, 100) <= H) {
      // Hard ends as the last hard break that fits, or the first with StopAtHard. With room for
      // 1000, candidates {0, 300, 600, 900, 1200} and hard breaks at 300 and 600, the row ends at
      // 600, or at 300. The row's own start is excluded, or the row would be empty.
      if (VC[K] > Start && std::binary_search(HardVertBreaks.begin(), HardVertBreaks.end(), VC[K])) {
        Hard = ptrdiff_t(K);
        if (StopAtHard) break;
      }
      ++K;
    }
    if (K >= VC.size()) break;
    Integer P = Start;  // no candidate fits: a page's height on
    if (Hard >= 0) P = VC[K = size_t(Hard)];
    else if (K > 0) P = VC[--K];
    if (P <= Start) P = Advance(Start, std::max<Integer>(1, MulDiv(H, 100, S)), SheetH);
    VertBreaks.push_back(P);
    if (Hard >= 0) ++K;
  }
  if (VertBreaks.size() >= MaxBreaks) throw EdxPSPaginationError("The report is too long to cut into pages.");
  if (VertBreaks.back() != SheetH) VertBreaks.push_back(SheetH);
  if (VertBreaks.size() == 1) VertBreaks.clear();
  // Multiplied in 64 bits because each list may be close to a million long. Passing this check
  // keeps the plain product in CreatePages in range.
  if (Int64(GetPageColCount()) * GetPageRowCount() > MaxPages)
    throw EdxPSPaginationError("The report has too many pages.");
}

// A report without columns still gets one when it has both header and footer cells, so its bands
// can be printed.
Integer TdxPSReportRenderInfo::GetPageColCount() {
  const Integer N = std::max<Integer>(0, Integer(HorzBreaks.size()) - 1);
  if (N == 0) {
    TdxReportCells* C = GetReportCells();
    if (C && C->HeaderCellCount() > 0 && C->FooterCellCount() > 0) return 1;
  }
  return N;
}

Integer TdxPSReportRenderInfo::GetPageRowCount() {
  const Integer N = std::max<Integer>(0, Integer(VertBreaks.size()) - 1);
  if (N == 0) {
    TdxReportCells* C = GetReportCells();
    if (C && C->HeaderCellCount() > 0 && C->FooterCellCount() > 0) return 1;
  }
  return N;
}

void TdxPSReportRenderInfo::CreatePages() { FPageCount = GetPageColCount() * GetPageRowCount(); }

TRect TdxPSReportRenderInfo::GetPageRect(Integer AColumn, Integer ARow) {
  // A missing break reads as 0, so a page that exists only for its bands gets an empty rectangle.
  auto At = [](const TIntegers& L, Integer I) { return I >= 0 && size_t(I) < L.size() ? L[size_t(I)] : 0; };
  return {At(HorzBreaks, AColumn), At(VertBreaks, ARow), At(HorzBreaks, AColumn + 1), At(VertBreaks, ARow + 1)};
}

void TdxPSReportRenderInfo::CalculateHeaderFooterRects() {
  TdxPrinterPage* P = FReportLink ? FReportLink->GetRealPrinterPage() : nullptr;
  if (!P) return;
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  auto Convert = [&](const TRect& R) {
    return TRect{UnitsToPixels(R.Left), UnitsToPixels(R.Top), UnitsToPixels(R.Right), UnitsToPixels(R.Bottom)};
  };
  if (!L || L->GetShowPageFooter()) PageFooterRect = Convert(P->GetFooterRectLoMetric());
  if (!L || L->GetShowPageHeader()) PageHeaderRect = Convert(P->GetHeaderRectLoMetric());
}

// Three passes on purpose: the index needs all pages to exist, and each page's Calculate needs the
// cells the index hands it.
void TdxPSReportRenderInfo::CalculatePageInfos() {
  FPages.clear();
  FPages.reserve(size_t(FPageCount));
  for (Integer I = 0; I < FPageCount; ++I) AddPageRenderInfo(I);
  IndexCellsOnPages();
  for (auto& P : FPages) P->Calculate();
}

void TdxPSReportRenderInfo::IndexCellsOnPages() {
  TdxReportCells* Cells = GetReportCells();
  const Integer Cols = GetPageColCount(), Rows = GetPageRowCount();
  const TIntegers &H = HorzBreaks, &V = VertBreaks;
  // A page made only for bands has no breaks to search. Its list is then not set, and the page
  // falls back to scanning the cells itself.
  if (!Cells || FPages.empty() || Integer(H.size()) != Cols + 1 || Integer(V.size()) != Rows + 1) return;
  std::vector<std::vector<Integer>> On(FPages.size());
  std::vector<char> Hit(FPages.size(), 0);
  size_t Placed = 0;
  auto Add = [&](Integer R, Integer C, Integer I, bool AIntersecting) {
    const size_t P = size_t(R) * size_t(Cols) + size_t(C);
    if (++Placed > MaxCellPlacements) throw EdxPSPaginationError("The report has too many cells on its pages.");
    On[P].push_back(I);
    if (AIntersecting) Hit[P] = 1;
  };
  // Page ranges: the first K whose end (A[K + 1]) passes X, the last K whose
  // start (A[K]) is before (or, AInclusive, at) X.
  auto FirstEndingAfter = [](const TIntegers& A, Integer X, bool AInclusive) {
    auto It = AInclusive ? std::lower_bound(A.begin() + 1, A.end(), X) : std::upper_bound(A.begin() + 1, A.end(), X);
    return Integer(It - (A.begin() + 1));
  };
  // The counterpart, without the last break, as no page starts there. A cell without height at 900
  // is looked up inclusively both ways and lands in rows 0 and 1.
  auto LastStartingBefore = [](const TIntegers& A, Integer X, bool AInclusive) {
    auto It = AInclusive ? std::upper_bound(A.begin(), A.end() - 1, X) : std::lower_bound(A.begin(), A.end() - 1, X);
    return Integer(It - A.begin()) - 1;
  };
  TdxReportCell* Root = Cells->GetCells();
  // Going through the cells in order leaves each page's list ascending, which CalculateCellRuns
  // needs to join neighbours into runs.
  for (Integer I = 0; I < Root->CellCount(); ++I) {
    const TRect& B = Root->Cells(I)->BoundsRect;
    if (B.Top == B.Bottom) {
      // Placed by its top alone, in every column.
      const Integer R0 = FirstEndingAfter(V, B.Top, true), R1 = LastStartingBefore(V, B.Top, true);
      for (Integer R = R0; R <= R1; ++R)
        for (Integer C = 0; C < Cols; ++C) Add(R, C, I, false);
      continue;
    }
    if (B.Left >= B.Right || B.Top > B.Bottom) continue;
    const Integer C0 = FirstEndingAfter(H, B.Left, false), C1 = LastStartingBefore(H, B.Right, false);
    const Integer R0 = FirstEndingAfter(V, B.Top, false), R1 = LastStartingBefore(V, B.Bottom, false);
    for (Integer R = R0; R <= R1; ++R) {
      // An empty row, such as the one under a title that fills the page, shows no cell; skipping
      // it agrees with Intersects.
      if (V[size_t(R)] >= V[size_t(R) + 1]) continue;
      for (Integer C = C0; C <= C1; ++C)
        if (H[size_t(C)] < H[size_t(C) + 1]) Add(R, C, I, true);
    }
  }
  for (size_t P = 0; P < FPages.size(); ++P) FPages[P]->SetCellsOnPage(std::move(On[P]), Hit[P] != 0);
}

TClass TdxPSReportRenderInfo::GetPageRenderInfoClass() { return TdxPSPageRenderInfo::StaticClass(); }

TdxPSPageRenderInfo* TdxPSReportRenderInfo::AddPageRenderInfo(Integer AIndex) {
  FPages.push_back(std::make_unique<TdxPSPageRenderInfo>(this, AIndex));
  return FPages.back().get();
}

// Counted on first request and kept until Refresh sets it back to -1. It stays 0 when empty pages
// may not be hidden, which makes both index conversions return their argument.
Integer TdxPSReportRenderInfo::GetEmptyPageCount() {
  if (FEmptyPageCount < 0) {
    FEmptyPageCount = 0;
    if (CanHideEmptyPages())
      for (auto& P : FPages)
        if (P->IsEmpty()) ++FEmptyPageCount;
  }
  return FEmptyPageCount;
}

Integer TdxPSReportRenderInfo::GetNonEmptyPageCount() { return FPageCount - GetEmptyPageCount(); }

// With pages 1 and 3 of five empty, visible page 1 is real page 2 and visible page 2 is real page
// 4. An index past the last visible page gives the last real page. AAlways converts even when the
// link is not hiding empty pages.
Integer TdxPSReportRenderInfo::VirtualToRealPageIndex(Integer APageIndex, bool AAlways) {
  if (GetEmptyPageCount() == 0 || (!AAlways && !IsHidingEmptyPages())) return APageIndex;
  Integer Left = APageIndex;
  for (Integer I = 0; I < Integer(FPages.size()); ++I)
    if (!FPages[size_t(I)]->IsEmpty() && Left-- == 0) return I;
  return Integer(FPages.size()) - 1;
}

// Subtracts the empty pages up to and including the given one: with pages 1 and 3 empty, real page
// 4 becomes 2. An empty page gets the number of the visible page before it, so 3 becomes 1.
Integer TdxPSReportRenderInfo::RealToVirtualPageIndex(Integer APageIndex) {
  if (GetEmptyPageCount() == 0 || !IsHidingEmptyPages()) return APageIndex;
  Integer Empty = 0;
  for (Integer I = 0; I <= APageIndex && I < Integer(FPages.size()); ++I)
    if (FPages[size_t(I)]->IsEmpty()) ++Empty;
  return APageIndex - Empty;
}

TPoint TdxPSReportRenderInfo::GetPageIndexes(Integer APage) {
  const Integer Real = VirtualToRealPageIndex(APage, false);
  return {Real, RealToVirtualPageIndex(Real)};
}

bool TdxPSReportRenderInfo::IsPageVisible(Integer APageIndex) {
  if (APageIndex < 0 || APageIndex >= Integer(FPages.size())) return false;
  return !(CanHideEmptyPages() && IsHidingEmptyPages() && FPages[size_t(APageIndex)]->IsEmpty());
}

Integer TdxPSReportRenderInfo::GetPageOverlayCount() { return 0; }

// Both lists are read before either is stored, so a failed read leaves the old candidates whole.
// Breaks and pages are not in the stream; Calculate makes them again.
void TdxPSReportRenderInfo::ReadData(TdxPSDataReader* AReader) {
  TIntegers H = dxReadIntegers(AReader);
  TIntegers V = dxReadIntegers(AReader);
  HorzCandidates = std::move(H);
  VertCandidates = std::move(V);
}

// The order, horizontal then vertical, must match ReadData.
void TdxPSReportRenderInfo::WriteData(TdxPSDataWriter* AWriter) {
  dxWriteIntegers(AWriter, HorzCandidates);
  dxWriteIntegers(AWriter, VertCandidates);
}
