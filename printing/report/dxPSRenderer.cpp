/*
 * Draws one page of a paginated report on a canvas. RenderPage is the entry: it maps the requested
 * visible page to its real one, stores the canvas, device context and page data in fields, and
 * sets up a mapping from report units to the page rectangle. Background, header, footer, title and
 * cells are then drawn in that order, the cells in one pass or two, and the saved mapping comes
 * back at the end. The drawing methods read those fields instead of taking parameters, so they
 * need the set-up done first. They place things by moving the window origin and put it back
 * afterwards.
 */
#include "printing/report/dxPSRenderer.h"

#include <algorithm>
#include <climits>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBkGnd.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSTextOut.h"

// The page rendering; the drawing services are in dxPSRendererDrawing.cpp.

namespace {

// An inverted rectangle counts as empty too, as does one with zero width or height.
bool RectIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Saves the clip region and gives it back at the end of the scope.
class TClipKeeper {
public:
  // GetClipRgn copies into a region that must already exist, hence the empty one made first. It
  // returns 1 only when the context has a clip region.
  explicit TClipKeeper(HDC DC) : FDC(DC), FRgn(CreateRectRgn(0, 0, 0, 0)) { FHad = GetClipRgn(DC, FRgn) == 1; }
  ~TClipKeeper() {
    // Selecting null removes clipping altogether, which is the right state to return to when there
    // was no region at the start. SelectClipRgn works on a copy, so the region can be deleted
    // straight after.
    SelectClipRgn(FDC, FHad ? FRgn : nullptr);
    DeleteObject(FRgn);
  }
  // A copy would delete the same region a second time.
  TClipKeeper(const TClipKeeper&) = delete;
  TClipKeeper& operator=(const TClipKeeper&) = delete;

private:
  HDC FDC;
  HRGN FRgn;
  bool FHad = false;
};

// The lines of a title's text (CR LF, LF or CR end a line).
std::vector<AnsiString> SplitLines(const AnsiString& AText) {
  // An empty line in the middle is kept, but a line end at the very end adds none: "a", CR LF, CR
  // LF, "b", CR LF gives "a", "" and "b". Empty text gives no lines.
  std::vector<AnsiString> L;
  AnsiString Cur;
  for (size_t I = 0; I < AText.size(); ++I) {
    const char C = AText[I];
    if (C == '\r' || C == '\n') {
      L.push_back(Cur);
      Cur.clear();
      if (C == '\r' && I + 1 < AText.size() && AText[I + 1] == '\n') ++I;
    } else {
      Cur += C;
    }
  }
  if (!Cur.empty()) L.push_back(Cur);
  return L;
}

// A null list gives an empty string. The CR LF put between lines is what SplitLines later takes
// apart.
AnsiString JoinTitle(TStrings* ALines) {
  AnsiString S;
  for (Integer I = 0; ALines && I < ALines->GetCount(); ++I) {
    if (I) S += "\r\n";
    S += (*ALines)[I];
  }
  return S;
}

}  // namespace

// The result is null without a link. RenderPage checks this once, and the page methods it calls
// then use the pointer unchecked.
TdxPSReportRenderInfo* TdxPSReportRenderer::GetRenderInfo() const {
  return FReportLink ? FReportLink->GetRenderInfo() : nullptr;
}

Integer TdxPSReportRenderer::GetUnitsPerInch() {
  if (FDrawingAlone && FDC) return GetDeviceCaps(FDC, LOGPIXELSY) * FPixelSize;
  if (TdxPSReportRenderInfo* RI = GetRenderInfo()) return RI->GetUnitsPerInch();
  return dxPSGetUnitsPerInch();
}

void TdxPSReportRenderer::UpdateBackgroundColor() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  // ColorToRGB turns a system colour into its actual RGB value; without a render info the
  // background is white.
  FBackgroundColor = TColor(ColorToRGB(RI ? RI->BackgroundColor : clWhite));
}

void TdxPSReportRenderer::SetWindowExtents() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  const TPoint P = RI->GetPageSizeInUnits();
  const Integer S = RI->ScaleFactor();
  // Extents are kept at 1 or more because a zero extent cannot define a mapping.
  SetWindowExtEx(FDC, std::max<Integer>(1, P.X), std::max<Integer>(1, P.Y), nullptr);
  // The scale is applied by growing or shrinking the window: at scale 50 a window 1000 units wide
  // becomes 2000, so each unit covers half as many pixels and the page holds twice as many units.
  ScaleWindowExtEx(FDC, 100, S, 100, S, nullptr);
}

void TdxPSReportRenderer::SetViewportExtents() {
  SetViewportExtEx(FDC, std::max<Integer>(1, FPageBounds.Right - FPageBounds.Left),
                   std::max<Integer>(1, FPageBounds.Bottom - FPageBounds.Top), nullptr);
  SetViewportOrgEx(FDC, FPageBounds.Left, FPageBounds.Top, nullptr);
}

void TdxPSReportRenderer::PrepareCanvasUnits() {
  // The mode has to be set first, since the fixed mapping modes ignore calls that set extents.
  SetMapMode(FDC, MM_ANISOTROPIC);
  SetWindowOrgEx(FDC, 0, 0, nullptr);
  SetWindowExtents();
  SetViewportExtents();
}

void TdxPSReportRenderer::SaveMapMode() {
  // A nonzero saved mode also serves as the mark that there is something to restore.
  FSavedMapMode = GetMapMode(FDC);
  GetWindowExtEx(FDC, &FSavedWindowExt);
  GetWindowOrgEx(FDC, &FSavedWindowOrg);
  GetViewportExtEx(FDC, &FSavedViewportExt);
  GetViewportOrgEx(FDC, &FSavedViewportOrg);
}

void TdxPSReportRenderer::RestoreMapMode() {
  // With nothing saved this does nothing, so a second call after a restore is harmless.
  if (!FDC || !FSavedMapMode) return;
  SetMapMode(FDC, FSavedMapMode);
  // Only these two modes have extents that can be set. The window extent goes before the viewport
  // extent because MM_ISOTROPIC adjusts the viewport to fit the window.
  if (FSavedMapMode == MM_ANISOTROPIC || FSavedMapMode == MM_ISOTROPIC) {
    SetWindowExtEx(FDC, FSavedWindowExt.cx, FSavedWindowExt.cy, nullptr);
    SetViewportExtEx(FDC, FSavedViewportExt.cx, FSavedViewportExt.cy, nullptr);
  }
  SetWindowOrgEx(FDC, FSavedWindowOrg.X, FSavedWindowOrg.Y, nullptr);
  SetViewportOrgEx(FDC, FSavedViewportOrg.X, FSavedViewportOrg.Y, nullptr);
  FSavedMapMode = 0;
}

void TdxPSReportRenderer::PrepareRenderPage() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  // EndRender releases this lock, so each call here needs one there.
  RI->Lock();
  // The caller's mapping must be saved before PrepareCanvasUnits replaces it.
  SaveMapMode();
  PrepareCanvasUnits();
  PrepareLineThickness();
  // Fonts: pooled fonts of s points become s points of the sheet, which is
  // drawn at the link's scale; a link that keeps its fonts at their size
  // on paper gets them larger on the sheet by the inverse of the scale.
  Integer U = GetUnitsPerInch();
  const Integer S = RI->ScaleFactor();
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  // At scale 50 the units per inch double, so a pooled font is made twice as tall and the halving
  // by the page mapping brings it back to its point size.
  if (L && !L->GetScaleFonts() && S != 100) U = MulDiv(U, 100, S);
  if (TdxReportCells* Cells = FReportLink->GetReportCells())
    if (TdxPSReportFontPool* Pool = Cells->GetFontPool()) Pool->Scale(U);
  // Read afresh because U may have been enlarged above; the glyph fonts shrink and grow with the
  // sheet. A negative height asks for character height without internal leading: 10 points at 720
  // units per inch gives -100.
  const Integer U1 = GetUnitsPerInch();
  FMarlettFont10->SetHeight(-MulDiv(10, U1, 72));
  FMarlettFont8->SetHeight(-MulDiv(8, U1, 72));
  FSymbolFont7->SetHeight(-MulDiv(7, U1, 72));
  UpdateBackgroundColor();
  FPainting = true;
}

void TdxPSReportRenderer::FinalizeRenderPage() { EndRender(); }

void TdxPSReportRenderer::EndRender() {
  FPainting = false;
  FRenderStage = 0;
  ResetLineThickness();
  // Needs FDC, which is why RenderPage clears that field only after EndRender.
  RestoreMapMode();
  if (TdxPSReportRenderInfo* RI = GetRenderInfo()) RI->Unlock();
}

void TdxPSReportRenderer::RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                                     Integer AContinuousPageIndex, Integer AZoomFactor) {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  if (!RI || !ACanvas || !FReportLink->GetReportCells()) return;
  // X is the real page index, used to look up the page's data; Y is the index used for numbering
  // and for the custom-draw handler.
  const TPoint Indexes = RI->GetPageIndexes(APageIndex);
  const Integer Real = Indexes.X;
  if (!RI->IsPageVisible(Real)) return;
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  Integer N = L && L->GetCompositionNumbersContinuously() ? AContinuousPageIndex : Indexes.Y;
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  if (Page && Page->PageOrder == poDownThenOver) {
    const Integer Cols = std::max<Integer>(1, RI->GetPageColCount());
    const Integer Rows = std::max<Integer>(1, RI->GetPageRowCount());
    // Turns an index counted across the rows into one counted down the columns. With 3 columns and
    // 2 rows, index 1 (first row, second column) becomes 0 + 1 * 2 = 2 and shows as page 3. The
    // header and footer get the converted index as well.
    N = N / Cols + (N % Cols) * Rows;
  }
  FPageNumber = N + 1;

  FCanvas = ACanvas;
  FDC = ACanvas->GetHandle();
  FIsPrinter = IsPrinterDC(FDC);
  FPixelsPerInch = GetDeviceCaps(FDC, LOGPIXELSX);
  FPageBounds = APageBounds;
  FZoomFactor = AZoomFactor;
  FRealPageIndex = Real;
  // Must be off before PrepareRenderPage, or GetUnitsPerInch would answer with the device's
  // resolution instead of the render info's units.
  FDrawingAlone = false;

  PrepareRenderPage();
  try {
    RenderPageBackground(Real);
    DrawPageHeader(N);
    DrawPageFooter(N);
    // The page that reserved room for the title draws it (the visible
    // number differs from the real page once empty pages are hidden).
    if (!RectIsEmpty(RI->TitleRect) && RI->Pages(Real)->HasTitle()) RenderPageTitle();
    // In two passes all the content is walked twice, so whatever a cell draws in stage 2 lies over
    // everything drawn in stage 1. Each cell receives the stage and decides what to draw in it.
    if (FReportLink->GetRenderInTwoPasses()) {
      FRenderStage = 1;
      RenderPageContent();
      FRenderStage = 2;
      RenderPageContent();
    } else {
      FRenderStage = 3;
      RenderPageContent();
    }
  } catch (...) {
    // The canvas is borrowed, so its mapping is restored and the pointers are dropped before the
    // exception goes on.
    EndRender();
    FCanvas = nullptr;
    FDC = nullptr;
    throw;
  }
  EndRender();
  // Runs after EndRender, so the handler finds the caller's own mapping, in which FPageBounds is
  // expressed. FCanvas and FDC are still set at this point.
  CustomDrawPage(ACanvas, Indexes.Y);
  FCanvas = nullptr;
  FDC = nullptr;
}

void TdxPSReportRenderer::CustomDrawPage(TCanvas* ACanvas, Integer APageIndex) {
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  if (L && L->CanCustomDrawPage()) FReportLink->CustomDrawPage(ACanvas, FPageBounds, APageIndex);
}

void TdxPSReportRenderer::RenderPageBackground(Integer) {
  // The preview paints its own paper.
  if (!FIsPrinter) return;
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  if (!Page || !Page->GetBackground()) return;
  TSize Ext{};
  GetWindowExtEx(FDC, &Ext);  // the whole paper in sheet units
  const TRect R{0, 0, Ext.cx, Ext.cy};
  TdxPageBackground* B = Page->GetBackground();
  // A centred or proportional picture may leave part of the paper uncovered, so white is laid down
  // first.
  if (B->GetMode() == bmNone ||
      (B->GetMode() == bmPicture && (B->GetPictureMode() == ppmCenter || B->GetPictureMode() == ppmProportional)))
    ::FillRect(FDC, &R, HBRUSH(GetStockObject(WHITE_BRUSH)));
  B->PaintEx(FCanvas, R, GetUnitsPerInch(), ScreenPixelsPerInch());
}

void TdxPSReportRenderer::DrawPageHeader(Integer APageIndex) {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  if (!Page || RectIsEmpty(RI->PageHeaderRect)) return;
  // On screen a header wholly outside the clip region is skipped before any fonts are made; a
  // printer always gets it.
  if (!FIsPrinter && !RectVisible(FDC, &RI->PageHeaderRect)) return;
  RenderPageHeaderOrFooterContent(Page->GetPageHeader(), APageIndex, RI->PageHeaderRect, true);
}

void TdxPSReportRenderer::DrawPageFooter(Integer APageIndex) {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  if (!Page || RectIsEmpty(RI->PageFooterRect)) return;
  if (!FIsPrinter && !RectVisible(FDC, &RI->PageFooterRect)) return;
  RenderPageHeaderOrFooterContent(Page->GetPageFooter(), APageIndex, RI->PageFooterRect, false);
}

void TdxPSReportRenderer::RenderPageHeaderOrFooterContent(TCustomdxPageObject* AObject, Integer APageIndex,
                                                          const TRect& ARect, bool AHeader) {
  if (!AObject) return;
  const Integer S = GetRenderInfo()->ScaleFactor();
  // A copy: sizing the object's own font would announce a page change.
  TFont Font;
  Font.Assign(AObject->GetFont());
  // Dividing by the scale keeps the header at its point size on paper. At 720 units per inch and
  // scale 50, a 10-point font becomes 10 * 1440 / 72 = 200 units, which the mapping halves to 100,
  // or 10 points.
  Font.SetHeight(-MulDiv(Font.GetSize(), MulDiv(GetUnitsPerInch(), 100, S), 72));
  // Besides limiting output to the rectangle, this undoes the areas DrawHeaderFooterTitles cuts
  // out of the clip region for each line.
  TClipKeeper Clip(FDC);
  const int OldBk = SetBkMode(FDC, TRANSPARENT);
  IntersectClipRect(FDC, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  HGDIOBJ OldFont = SelectObject(FDC, Font.GetHandle());
  const COLORREF OldColor = SetTextColor(FDC, ColorToRGB(Font.GetColor()));
  bool DrawBackground = true, DrawText = true;
  TRect R = ARect;
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  // The link gives its printer's handler the first say and then its own
  // (both in report units per inch).
  if (L && L->HasCustomDrawPageHeaderFooter(AHeader))
    FReportLink->DrawPageHeaderFooter(AObject, FCanvas, APageIndex, R, DrawText, DrawBackground);
  // 7 selects all three titles and 0 none, which leaves just the background.
  if (DrawBackground || DrawText) DrawHeaderFooterTitles(AObject, APageIndex, DrawBackground, DrawText ? 7 : 0, R);
  SetTextColor(FDC, OldColor);
  // The local font must be out of the context before it is destroyed at the end of this method.
  SelectObject(FDC, OldFont);
  SetBkMode(FDC, OldBk);
}

void TdxPSReportRenderer::DrawHeaderFooterTitles(TCustomdxPageObject* AObject, Integer APageIndex,
                                                 bool ADrawBackground, Integer AParts, const TRect& ARect) {
  if (ADrawBackground && AObject->GetBackground() && AObject->GetBackground()->GetMode() != bmNone)
    AObject->GetBackground()->PaintEx(FCanvas, ARect, GetUnitsPerInch(), ScreenPixelsPerInch());
  if (!AParts) return;
  TSize Hg{};
  // Measures the font selected in FDC, so the caller must select the title font first.
  GetTextExtentPoint32A(FDC, "Hg", 2, &Hg);
  const Integer LineHeight = std::max<Integer>(1, Hg.cy);
  TdxPrinterPage* Page = AObject->GetPage();
  // Even page numbers (odd indexes) swap the left and right titles.
  const bool Swap = Page && Page->ReverseTitlesOnEvenPages && (APageIndex % 2) != 0;
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  const Integer W = ARect.Right - ARect.Left, H = ARect.Bottom - ARect.Top;
  for (Integer Part = 0; Part < 3; ++Part) {
    if (!(AParts & (1 << Part))) continue;
    Integer Source = Part;
    // 2 - Part exchanges 0 and 2. Text and vertical alignment come from Source, while the
    // horizontal place below still follows Part.
    if (Swap && Part != 1) Source = 2 - Part;
    TStrings* Title = Source == 0 ? AObject->GetLeftTitle()
                      : Source == 1 ? AObject->GetCenterTitle()
                                    : AObject->GetRightTitle();
    AnsiString Text = JoinTitle(Title);
    // Done before splitting, so line ends in the processed text also start new lines.
    if (L) Text = L->ProcessHeaderFooterText(Text, FPageNumber);
    const std::vector<AnsiString> Lines = SplitLines(Text);
    if (Lines.empty()) continue;
    const Integer Block = LineHeight * Integer(Lines.size());
    Integer Y = ARect.Top;
    switch (AObject->GetTextAlignY(Source)) {
      case taTop: break;
      case taCenterY: Y = ARect.Top + (H - Block) / 2; break;
      default: Y = ARect.Bottom - Block; break;
    }
    // A block taller than the rectangle starts at its top, so the last lines are clipped and not
    // the first.
    Y = std::max(Y, ARect.Top);
    for (const AnsiString& Line : Lines) {
      if (!Line.empty()) {
        TSize Ext{};
        GetTextExtentPoint32A(FDC, Line.c_str(), Integer(Line.size()), &Ext);
        Integer X = ARect.Left;
        // A line as wide as the rectangle or wider stays at the left edge, so its beginning
        // remains readable.
        if (Ext.cx < W) {
          if (Part == 1) X = ARect.Left + (W - Ext.cx) / 2;
          else if (Part == 2) X = ARect.Right - Ext.cx;
        }
        TRect R{X, Y, X + Ext.cx, Y + LineHeight};
        if (RectVisible(FDC, &R)) {
          AnsiString Copy = Line;
          ::DrawTextA(FDC, Copy.data(), Integer(Copy.size()), &R,
                      DT_EDITCONTROL | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
          // Takes the drawn line out of the clip region so that later titles cannot print over it.
          // Where titles overlap, the left one wins over the centre, and the centre over the
          // right.
          ExcludeClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom);
        }
      }
      Y += LineHeight;
    }
  }
}

void TdxPSReportRenderer::RenderPageTitle() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  if (!L) return;
  const TPoint O = RI->Pages(FRealPageIndex)->TitleOrigin;
  TPoint Old{};
  // Moving the window origin by -O shifts the output by +O. The visibility test must come after
  // this, as it uses the shifted coordinates.
  OffsetWindowOrgEx(FDC, -O.X, -O.Y, &Old);
  if (RectVisible(FDC, &RI->TitleRect)) DrawTextRect(FDC, RI->TitleRect, L->GetReportTitleInfo().Text);
  SetWindowOrgEx(FDC, Old.X, Old.Y, nullptr);
}

void TdxPSReportRenderer::DrawTextRect(HDC DC, const TRect& ARect, const AnsiString& AText) {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  IdxPSReportRenderLink* L = dxPSRenderLink(FReportLink);
  TdxPSReportTitleInfo T = L ? L->GetReportTitleInfo() : TdxPSReportTitleInfo{};
  const Integer S = RI->ScaleFactor();
  TFont Font;
  Font.Assign(T.Font ? T.Font : RI->GetTitleFont());
  Integer U = GetUnitsPerInch();
  // A title that does not follow the report scale is enlarged by its inverse, as header fonts are.
  if (!T.AdjustOnReportScale) U = MulDiv(U, 100, S);
  Font.SetHeight(-MulDiv(Font.GetSize(), U, 72));
  TClipKeeper Clip(DC);
  IntersectClipRect(DC, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  TRect R = ARect;
  bool Done = false;
  if (L && L->HasCustomDrawReportTitle()) {
    FCanvas->SetFont(&Font);
    FCanvas->Brush()->SetColor(T.Color);
    FReportLink->DrawReportTitle(FCanvas, R, dxPSGetUnitsPerInch(), T.TextAlignX, T.TextAlignY, T.Color, &Font,
                                 Done);
  }
  // The handler has drawn the title itself, so fill and text are both skipped; Clip still restores
  // the region.
  if (Done) return;
  if (!T.Transparent) FillRect(DC, R, T.Color);
  // The horizontal alignment sits in the low four bits and the vertical one in the bits from 4 up.
  const UINT Flags = UINT(T.TextAlignX) | (UINT(T.TextAlignY) << 4) | dxTF_WordBreak | dxTF_ProcessAccel |
                     dxTF_LeftClamp | dxTF_TopClamp | dxTF_ExpandTabs | dxTF_Greeking | dxTF_InnerGap |
                     dxTF_CharBreak;
  const int OldBk = SetBkMode(DC, TRANSPARENT);
  dxDrawTextInRect(DC, AText, R, 1.0, Font.GetColor(), 0, 0, 0, &Font, Flags);
  SetBkMode(DC, OldBk);
}

void TdxPSReportRenderer::DrawItem(TdxReportCell* AItem, const TPoint& AOffset, const TRect& AClipRect) {
  if (!AItem || !AItem->GetVisible()) return;
  // A stored cell may claim any place: one whose origin the window origin
  // cannot take (its sum or negation out of the int range) is on no page.
  const Int64 X = Int64(AItem->BoundsRect.Left) + AOffset.X, Y = Int64(AItem->BoundsRect.Top) + AOffset.Y;
  if (X <= INT_MIN || X > INT_MAX || Y <= INT_MIN || Y > INT_MAX) return;
  const TPoint At{Integer(X), Integer(Y)};
  TPoint Old{};
  const bool Moved = At.X != 0 || At.Y != 0;
  // Puts the item's top left corner at logical 0, 0. An item at 500 with an offset of -400 lands
  // at 100. AClipRect is passed on unshifted.
  if (Moved) OffsetWindowOrgEx(FDC, -At.X, -At.Y, &Old);
  try {
    AItem->DrawItself(FDC, AClipRect, FRenderStage);
  } catch (...) {
    if (Moved) SetWindowOrgEx(FDC, Old.X, Old.Y, nullptr);
    throw;
  }
  if (Moved) SetWindowOrgEx(FDC, Old.X, Old.Y, nullptr);
}

void TdxPSReportRenderer::RenderPageContent() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  TdxReportCells* Cells = FReportLink->GetReportCells();
  TdxPSPageRenderInfo* Page = RI->Pages(FRealPageIndex);
  const Integer T = FLineThickness;
  const TRect& PR = Page->PageRect;
  TPoint OldOrg{};
  // Content starts one line thickness in from its origin, leaving room for lines drawn at the left
  // and top edges; the clip rectangle below starts at -T to include them.
  OffsetWindowOrgEx(FDC, -(Page->ContentOrigin.X + T), -(Page->ContentOrigin.Y + T), &OldOrg);
  TClipKeeper Clip(FDC);
  const TRect& E = Page->ExtendedPageRect;
  IntersectClipRect(FDC, -T, -T, E.Right - E.Left, E.Bottom - E.Top);
  const int OldBk = SetBkMode(FDC, TRANSPARENT);
  TFont* ReportFont = Cells->GetCells()->GetFont();
  HGDIOBJ OldFont = ReportFont ? SelectObject(FDC, ReportFont->GetHandle()) : nullptr;
  const COLORREF OldColor = SetTextColor(FDC, ColorToRGB(ReportFont ? ReportFont->GetColor() : clBlack));

  if (Page->HasHeaderBand()) {
    TdxReportCell* Band = Cells->HeaderCell();
    const TRect& BR = RI->HeaderBandRect;
    const TPoint Offset{BR.Left - PR.Left, 0};
    for (Integer I = 0; I < Band->CellCount(); ++I) DrawItem(Band->Cells(I), Offset, BR);
    const Integer BH = BR.Bottom - BR.Top;
    // Keeps the cells from drawing over the header band. It has to precede the origin shift,
    // because the rectangle is given in the band's coordinates.
    ExcludeClipRect(FDC, -T, -T, E.Right - E.Left, BH);
    OffsetWindowOrgEx(FDC, 0, -BH, nullptr);
  }
  if (Page->HasContent()) {
    TdxReportCell* Root = Cells->GetCells();
    // Cell bounds count from the start of the report, so the page's own corner is subtracted: with
    // PR.Top at 1000, a cell at 1200 is drawn at 200.
    const TPoint Offset{-PR.Left, -PR.Top};
    Integer LastBottom = -1;
    for (const TdxContinuedIndexPair& Run : Page->CellRuns())
      for (Integer I = Run.StartIndex; I <= Run.EndIndex && I < Root->CellCount(); ++I) {
        DrawItem(Root->Cells(I), Offset, PR);
        // Taken from the last cell in the runs, even if DrawItem skipped it as invisible.
        LastBottom = Root->Cells(I)->BoundsRect.Bottom;
      }
    // Comes after the cells so that overlays lie on top, and before the origin moves down to the
    // footer.
    RenderOverlays();
    // In the last page row the footer band follows the last cell drawn.
    const bool LastRow = Page->RowIndex() >= RI->GetPageRowCount() - 1;
    // With PR.Top at 1000 and the last cell ending at 1300, the footer starts at 300 in the last
    // row; other rows place it at the full page height. If no cell was listed it starts at 0.
    const Integer FooterTop = LastRow ? (LastBottom < 0 ? 0 : LastBottom - PR.Top) : PR.Bottom - PR.Top;
    OffsetWindowOrgEx(FDC, 0, -FooterTop, nullptr);
  }
  if (Page->HasFooterBand()) {
    TdxReportCell* Band = Cells->FooterCell();
    const TRect& BR = RI->FooterBandRect;
    const TPoint Offset{BR.Left - PR.Left, 0};
    for (Integer I = 0; I < Band->CellCount(); ++I) DrawItem(Band->Cells(I), Offset, BR);
  }
  SetBkMode(FDC, OldBk);
  SetTextColor(FDC, OldColor);
  if (OldFont) SelectObject(FDC, OldFont);
  // OldOrg dates from before the first shift, so this one call undoes the header and footer shifts
  // too.
  SetWindowOrgEx(FDC, OldOrg.X, OldOrg.Y, nullptr);
}

void TdxPSReportRenderer::RenderOverlays() {
  TdxPSReportRenderInfo* RI = GetRenderInfo();
  TdxReportCells* Cells = FReportLink->GetReportCells();
  TdxPSPageRenderInfo* Page = RI->Pages(FRealPageIndex);
  const TRect& PR = Page->PageRect;
  const auto& Lists = Page->OverlayIndexes();
  // Stops at the shorter of the two counts, so an overlay without an index list is not drawn. The
  // window origin must still be at the top of the content, as RenderPageContent leaves it.
  for (Integer O = 0; O < Cells->OverlayCount() && O < Integer(Lists.size()); ++O) {
    TdxReportCell* Overlay = Cells->Overlays(O);
    for (Integer I : Lists[size_t(O)])
      if (I < Overlay->CellCount()) DrawItem(Overlay->Cells(I), {-PR.Left, -PR.Top}, PR);
  }
}
