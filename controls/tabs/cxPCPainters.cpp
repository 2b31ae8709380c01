/*
 * Keeps the list of painter classes from which a tab control's style is chosen, and measures, lays
 * out, draws and hit-tests the tabs, navigator buttons and page frame for the four classic styles.
 * A control's layout goes through CalculateTabsArea, which records the button rectangles that
 * drawing, hit-testing and repainting read later, so it has to run before them. Painting goes from
 * the background to the navigator buttons, the tabs and then the page; each finished piece is cut
 * out of the clip region, so whatever is drawn first stays on top. The image and caption
 * rectangles are held in one pair of fields shared by all tabs and are worked out anew for each
 * tab just before use. The base painter supplies the algorithms, and the styles override sizes,
 * offsets and outlines, with the Tabs style also able to draw through the visual style.
 */
#include "controls/tabs/cxPCPainters.h"

#include <algorithm>
#include <string>
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/UxTheme.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Returns the pointer by reference so that callers can create and delete the list through it; null
// means that nothing is registered. As a local static it is usable even when registration runs
// from another unit's static initialiser.
std::vector<TcxPCPainterClass>*& Registry() {
  static std::vector<TcxPCPainterClass>* R = nullptr;
  return R;
}

// Text is measured on a private bitmap, so a control without a window can
// lay out.
TcxCanvas* MeasureCanvas() {
  // Created on first use and not deleted, so the static canvas below stays valid for as long as
  // the program runs.
  static TBitmap* B = [] {
    auto* X = new TBitmap;
    X->SetSize(1, 1);
    return X;
  }();
  // One canvas serves all controls and keeps the last font put on it, so a caller has to set its
  // font before it measures.
  static TcxCanvas C(B->Canvas());
  return &C;
}

bool Horizontal(TcxTabPosition P) { return P == tpTop || P == tpBottom; }

}  // namespace

// ===========================================================================
// The factory

void TcxPCPaintersFactory::RegisterTabPainterClass(TcxPCPainterClass AClass) {
  // The list is created by the first registration; Exists() turns true from here on.
  if (!Registry()) Registry() = new std::vector<TcxPCPainterClass>;
  auto& R = *Registry();
  // A class already in the list keeps its place, which matters because the look-and-feel search
  // prefers later entries and the default style is the first one.
  if (std::find(R.begin(), R.end(), AClass) == R.end()) R.push_back(AClass);
}

// Takes a class out and keeps the order of the others; a class that was not registered changes
// nothing.
void TcxPCPaintersFactory::UnregisterTabPainterClass(TcxPCPainterClass AClass) {
  if (!Registry()) return;
  auto& R = *Registry();
  R.erase(std::remove(R.begin(), R.end(), AClass), R.end());
  // The empty list is freed and the pointer cleared, so that Exists() answers false again and a
  // later registration starts afresh.
  if (R.empty()) {
    delete Registry();
    Registry() = nullptr;
  }
}

bool TcxPCPaintersFactory::Exists() { return Registry() != nullptr; }
int TcxPCPaintersFactory::Count() { return Registry() ? int(Registry()->size()) : 0; }

// Finds a class by style number, or returns null for an unknown one. GetPainterInstance throws on
// null, so test the result before passing it on.
TcxPCPainterClass TcxPCPaintersFactory::GetPainterClass(TcxPCStyleID AStyle) {
  if (!Registry()) return nullptr;
  for (TcxPCPainterClass C : *Registry())
    if (C->StyleID == AStyle) return C;
  return nullptr;
}

// Maps the look and feel's style code to a tab style by testing one bit of each class's mask. Code
// 3 tests 1 << 3 = 8; the Tabs style's mask is 2 + 8 = 10, so it matches. The result is -1 when no
// class claims the code, when nothing is registered or when there is no look and feel.
TcxPCStyleID TcxPCPaintersFactory::GetStyleForLookAndFeel(TcxLookAndFeel* ALookAndFeel) {
  if (!Registry() || !ALookAndFeel) return -1;
  TcxLookAndFeelPainterClass P = ALookAndFeel->GetPainterForThemeClass(totTab);
  // Code 1 stands in when the look and feel gives no painter. The code is used as a shift count
  // for a 32-bit mask, so it has to stay within 0 to 31.
  const int Code = P ? P->GetStyleCode() : 1;
  auto& R = *Registry();
  // Searched from the end, so a class registered later takes a style code over from an earlier
  // one.
  for (auto It = R.rbegin(); It != R.rend(); ++It)
    if ((*It)->DefaultForStyleCodes & (1u << Code)) return (*It)->StyleID;
  return -1;
}

// The style to use when nothing more specific was found: with native style on, the latest class
// marked as a native fallback, otherwise the class registered first. Unlike the look-and-feel
// search it throws on an empty registry instead of returning -1.
TcxPCStyleID TcxPCPaintersFactory::GetDefaultStyleID(TcxLookAndFeel* ALookAndFeel) {
  if (!Registry() || Registry()->empty())
    throw Exception("TcxPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  auto& R = *Registry();
  const bool Native = ALookAndFeel && ALookAndFeel->GetNativeStyle();
  for (auto It = R.rbegin(); It != R.rend(); ++It)
    if ((*It)->FallbackWhenNative && Native) return (*It)->StyleID;
  return R.front()->StyleID;
}

// Builds a painter through the class's Create function; the caller owns the result, and the
// painter works on the control passed in.
std::unique_ptr<TcxPCCustomPainter> TcxPCPaintersFactory::GetPainterInstance(TcxPCPainterClass AClass,
                                                                             TcxCustomTabControl* AControl) {
  if (!AClass) throw Exception("TcxPCPaintersFactory.GetPainterInstance: PCPainterClass is nil");
  return AClass->Create(AControl);
}

// ===========================================================================
// TcxPCCustomPainter

TRect TcxPCCustomPainter::RotateMargins(const TRect& M) const {
  // Turns margins written for a strip above the page to the real tab position. {2, 2, 2, 0}, with
  // its 0 towards the page, becomes {2, 0, 2, 2} for tabs at the bottom, {2, 2, 0, 2} at the left
  // and {0, 2, 2, 2} at the right, so the 0 faces the page each time.
  switch (FControl->GetTabPosition()) {
    case tpBottom: return {M.Right, M.Bottom, M.Left, M.Top};
    case tpLeft: return {M.Top, M.Right, M.Bottom, M.Left};
    case tpRight: return {M.Bottom, M.Left, M.Top, M.Right};
    default: return M;
  }
}

bool TcxPCCustomPainter::HasFrame() { return FControl->GetShowFrame(); }

// Gives the distance from each edge of the control to the page frame, that is, the room the tab
// rows take. Styles override it to overlap the frame with the tabs or to add a gap, and both
// GetFrameRect and GetDisplayRectOffsets pick the change up.
void TcxPCCustomPainter::GetFrameRectOffsets(TRect& Margins) {
  Margins = {0, 0, 0, 0};
  // Without visible rows the margins stay zero and the frame covers the whole control.
  if (FControl->GetHideTabs() || FControl->RowCount() == 0) return;
  const TRect& Near = FControl->NearGroupRect();
  const TRect& Far = FControl->FarGroupRect();
  const int W = FControl->GetWidth(), H = FControl->GetHeight();
  int TabSide = 0, Opposite = 0;
  // Rows before SplitRow lie at the near edge (top or left), the others at the far edge. With
  // height 200, Near.Bottom 22 and Far.Top 180, tabs at the top give TabSide 22 and Opposite 20;
  // tabs at the bottom give 20 and 22, which RotateMargins turns back, so the margins are {0, 22,
  // 0, 20} both times.
  const bool NearHolds = FControl->SplitRow() > 0, FarHolds = FControl->SplitRow() < FControl->RowCount();
  switch (FControl->GetTabPosition()) {
    case tpTop:
      TabSide = NearHolds ? Near.Bottom : 0;
      Opposite = FarHolds ? H - Far.Top : 0;
      break;
    case tpBottom:
      TabSide = FarHolds ? H - Far.Top : 0;
      Opposite = NearHolds ? Near.Bottom : 0;
      break;
    case tpLeft:
      TabSide = NearHolds ? Near.Right : 0;
      Opposite = FarHolds ? W - Far.Left : 0;
      break;
    case tpRight:
      TabSide = FarHolds ? W - Far.Left : 0;
      Opposite = NearHolds ? Near.Right : 0;
      break;
  }
  // Written for a strip above the page, then turned.
  Margins = RotateMargins({0, TabSide, 0, Opposite});
}

// The page lies inside the frame line, so the frame's width is added on all four sides, on top of
// whatever a style's own GetFrameRectOffsets returned.
void TcxPCCustomPainter::GetDisplayRectOffsets(TRect& Margins) {
  GetFrameRectOffsets(Margins);
  if (HasFrame()) {
    const int F = GetFrameWidth();
    Margins = {Margins.Left + F, Margins.Top + F, Margins.Right + F, Margins.Bottom + F};
  }
}

namespace {
// Takes margins off a W by H area. When they overlap, the rectangle collapses to zero size instead
// of turning inside out: width 10 with margins 8 and 6 gives Left 8 and Right 4, and Right is then
// raised to 8.
TRect Deflated(int W, int H, const TRect& M) {
  TRect R{M.Left, M.Top, W - M.Right, H - M.Bottom};
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}
}  // namespace

TRect TcxPCCustomPainter::GetDisplayRect() {
  TRect M;
  GetDisplayRectOffsets(M);
  return Deflated(FControl->GetWidth(), FControl->GetHeight(), M);
}

// The outer edge of the frame line, whereas GetDisplayRect is the page area within it; the two are
// equal when there is no frame.
TRect TcxPCCustomPainter::GetFrameRect() {
  TRect M;
  GetFrameRectOffsets(M);
  return Deflated(FControl->GetWidth(), FControl->GetHeight(), M);
}

// Nothing is requested while the control has no window, so the repaint methods may be called at
// that stage too.
void TcxPCCustomPainter::InvalidateArea(const TRect& R) {
  if (FControl->HandleAllocated()) FControl->InvalidateArea(R, false);
}

// V counts visible tabs. An index out of range, such as -1 for no current tab, is ignored.
void TcxPCCustomPainter::InvalidateTab(int V) {
  if (V >= 0 && V < FControl->VisibleTabs()->Count()) InvalidateArea(FControl->VisibleTabs()->GetTab(V)->DisplayRect());
}

// Draws joined lines with their last pixel included. LineTo stops short of its end point, so a
// one-pixel step from the last point paints it; the outlines below rely on this for their corners.
// A list of one point paints just that pixel, and an empty list nothing.
void TcxPCCustomPainter::DrawPolylineWithEnd(TcxCanvas* ACanvas, TColor AColor, const std::vector<TPoint>& P) {
  if (P.empty()) return;
  ACanvas->GetPen()->SetColor(AColor);
  ACanvas->MoveTo(P[0].X, P[0].Y);
  for (size_t I = 1; I < P.size(); ++I) ACanvas->LineTo(P[I].X, P[I].Y);
  const TPoint& E = P.back();
  ACanvas->MoveTo(E.X, E.Y);
  ACanvas->LineTo(E.X + 1, E.Y + 1);
}

// Measures each visible tab with its own prepared font and keeps the tallest, so that all tabs can
// share one height. The sample has a capital and a descender and so spans the full line.
int TcxPCCustomPainter::GetMaxTextHeight() {
  TcxCanvas* C = MeasureCanvas();
  int H = 0;
  TcxVisibleTabList* VT = FControl->VisibleTabs();
  for (int V = 0; V < VT->Count(); ++V) {
    FControl->PrepareTabFont(VT->GetTab(V), C);
    H = std::max(H, C->TextHeight("Zg"));
  }
  // With no tabs the control's own font gives the height, so a strip without tabs does not measure
  // as zero.
  if (VT->Count() == 0) {
    C->GetFont()->Assign(FControl->GetFont());
    H = C->TextHeight("Zg");
  }
  return H;
}

// Reports {0, 0} for a missing list as well as for one with no extent, so callers test only the
// size.
TSize TcxPCCustomPainter::GetImageSize() const {
  TCustomImageList* I = FControl->GetImages();
  if (!I || I->GetWidth() <= 0 || I->GetHeight() <= 0) return {0, 0};
  return {I->GetWidth(), I->GetHeight()};
}

// V is a visible index and has to be valid; the image is looked up by the tab's own Index. A
// negative image index means that this tab has no image even though the control has a list.
bool TcxPCCustomPainter::HasImage(int V) const {
  return GetImageSize().cx > 0 && FControl->GetTabImageIndex(FControl->VisibleTabs()->GetTab(V)->Index()) >= 0;
}

bool TcxPCCustomPainter::IsOwnerDrawn() const { return FControl->GetOwnerDraw() && FControl->OnDrawTab.Assigned(); }

// Calls the handler without checking that there is one, so IsOwnerDrawn has to be tested first.
// DefaultDraw starts true; true is returned only when the handler cleared it, and DrawTab then
// leaves out its own drawing.
bool TcxPCCustomPainter::DoOwnerDraw(int V) {
  bool DefaultDraw = true;
  FControl->OnDrawTab(FControl, FControl->VisibleTabs()->GetTab(V), DefaultDraw);
  return !DefaultDraw;
}

// Uses the active page's colour while one of the visible tabs is current and the page is a
// control; otherwise the tab control's own colour fills the page area.
TColor TcxPCCustomPainter::GetPageColor() {
  const int V = FControl->CurrentVisibleIndex();
  if (V >= 0) {
    if (auto* Page = dynamic_cast<TControl*>(FControl->GetActivePageControl())) return Page->GetColor();
  }
  return FControl->GetColor();
}

// Highlighting wins over the hot state when a tab has both.
TColor TcxPCCustomPainter::GetTabTextColor(int V) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  if (T->GetHighlighted()) return clHighlightText;
  if (T->IsHot()) return clHotLight;
  return clBtnText;
}

// The order decides what shows where pieces overlap: buttons and tabs cut themselves out of the
// clip region, so the page frame drawn last cannot paint over them. With the tabs hidden only the
// page is drawn.
void TcxPCCustomPainter::PaintContent(TcxCanvas* ACanvas) {
  if (!FControl->GetHideTabs()) {
    DrawNavigatorButtons(ACanvas);
    DrawTabs(ACanvas);
  }
  DrawPageArea(ACanvas);
}

void TcxPCCustomPainter::PaintPageArea(TcxCanvas* ACanvas) { ACanvas->FillRect(GetDisplayRect(), GetPageColor()); }

void TcxPCCustomPainter::DrawPageArea(TcxCanvas* ACanvas) {
  if (HasFrame()) DrawFrame(ACanvas);
  PaintPageArea(ACanvas);
  ACanvas->ExcludeClipRect(GetFrameRect());
}

// Works out where a tab's image and caption go, leaves the results in LastImageRect and
// LastTextRect and hands the caption back. The tab's font has to be on the canvas already. All
// sums are made along and across the text; Place turns them into control coordinates at the end,
// so one calculation serves level and vertical captions.
void TcxPCCustomPainter::CalculateTabImageAndTextRects(TcxCanvas* ACanvas, int V, AnsiString& Caption) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  const TRect B = T->Bounds();
  const bool Vertical = FControl->IsVerticalText();
  // W0 is the tab's extent along the text and H the extent across it, so for vertical text width
  // and height change places.
  const int W0 = Vertical ? B.Height() : B.Width();
  const int H = Vertical ? B.Width() : B.Height();
  const TSize Img = GetImageSize();
  const bool Image = HasImage(V);
  Caption = T->GetCaption();
  // The room the image takes along the text: its width, the border on both sides and, only when a
  // caption follows, the distance to it. Leaving the distance out for a bare image keeps that
  // image centred.
  int ImagePart = Image ? Img.cx + 2 * FControl->GetImageBorder() + (Caption.empty() ? 0 : GetImageTextDistance()) : 0;
  TPoint Insets;
  // Natively the insets of tabs whose content runs against the page's
  // direction change ends.
  const int Kind = T->DrawKind();
  const bool SwapInsets = IsNativePainting() && (Kind == 2 || Kind == 9 || Kind == 12);
  // Tabs that act as buttons: one with an image and bottom-to-top text
  // moves a pixel towards its end, a raised one back.
  const bool Buttons = PainterClass()->TabsActAsButtons;
  const bool Raised = IsTabRaised(V);
  // Insets.X is the space before the content and Insets.Y the space after it. The swap and the
  // one-pixel moves leave their sum unchanged, so they shift the content without altering the room
  // for it. This runs again for the other insets when the caption is cut.
  auto AdjustInsets = [&] {
    if (SwapInsets) std::swap(Insets.X, Insets.Y);
    if (!Buttons) return;
    if (Image && FControl->TextDirection() == 1) ++Insets.X, --Insets.Y;
    if (Raised) --Insets.X, ++Insets.Y;
  };
  GetTabContentOffsets(V, Insets);
  AdjustInsets();
  int W = W0 - Insets.X - Insets.Y;
  TRect Calc{0, 0, 0, 0};
  if (!Caption.empty()) ACanvas->MeasureTextRect(Caption, Calc, cxSingleLine | cxShowPrefix);
  // True when image and caption together do not fit. With W0 60 and insets of 2 and 2, W is 56: a
  // caption of 50 fits without an image, one of 70 is cut.
  const bool Cut = W - ImagePart < Calc.Width();
  // A cut tab may use different insets, so the room is worked out again before the caption is
  // shortened. Room can be negative from here on when the image alone is too wide.
  if (Cut) {
    GetTabContentOffsetsWhenCut(V, Insets);
    AdjustInsets();
    W = W0 - Insets.X - Insets.Y;
  }
  int TextW = Calc.Width(), TextH = Calc.Height();
  if (Cut && !Caption.empty()) {
    // Shortened with an ellipsis on a copy with room for it; what is left
    // is shown only when it fits and is more than the accelerator's mark.
    const int Room = W - ImagePart;
    // At least one pixel wide, so that the call gets a proper rectangle; a room of zero or less is
    // rejected after it anyway.
    TRect Fit{0, 0, std::max(Room, 1), H};
    std::string Copy = Caption;
    // The shortened text is written back into the buffer and may end up longer than the caption by
    // the ellipsis, hence the spare characters. The call is still given the caption's own length.
    Copy.append(5, '\0');
    DrawTextA(ACanvas->GetDC(), Copy.data(), int(Caption.size()), &Fit,
              DT_CALCRECT | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    // The shortened text may come back with its accelerator's mark or
    // without it (prefix processing drops the mark): both mean nothing of
    // the caption but the accelerator would be left.
    const AnsiString Shortened(Copy.c_str());
    // Only a single leading ampersand marks an accelerator here; a doubled one is a literal
    // ampersand and counts as text.
    const bool Accelerator = Caption.size() > 1 && Caption[0] == '&' && Caption[1] != '&';
    TextW = Fit.Width();
    TextH = Fit.Height();
    // A zero width makes LastTextRect empty, and that is how the drawing code learns to leave the
    // caption out.
    if (Room <= 0 || Fit.Width() > Room || Shortened == "&..." || (Accelerator && Shortened == "...")) TextW = 0;
  }
  // A caption taller than the tab is dropped as a whole, again through an empty rectangle.
  if (TextH > H) TextH = 0;
  int Pos = Insets.X;
  // Centres image and caption as one block: W 56, a caption of 50 and an inset of 2 give 2 + 6 / 2
  // = 5. A cut block starts at the inset, and so does one with an image on a rotated tab, whose
  // caption is centred separately further down.
  if (!Cut && !(Image && FControl->GetRotate())) Pos += (W - (ImagePart + TextW)) / 2;
  TRect ImageOffsets, TextOffsets;
  GetTabImageOffsets(V, ImageOffsets);
  GetTabTextOffsets(V, TextOffsets);
  // The centring offsets across the tab: a button style's raised tab (or a
  // flat one with top-to-bottom text) shifts them by a pixel; other styles
  // centre turned tabs plainly; styles that mirror their offsets exchange
  // them where the tab's top faces away from its outer edge.
  const bool TopToBottom = !IsNativePainting() && FControl->TextDirection() == 2;
  const bool Mirror = PainterClass()->MirrorsContentOffsets && (Kind == 5 || Kind == 7 || Kind == 10);
  // Goes through pointers so that the corrections change the image's and the caption's offsets in
  // place.
  for (TRect* M : {&ImageOffsets, &TextOffsets}) {
    if (Buttons) {
      if (Raised != TopToBottom) ++M->Top, --M->Bottom;
    } else if (FControl->GetRotate()) {
      M->Top = M->Bottom = 0;
    }
    if (Mirror) std::swap(M->Top, M->Bottom);
  }
  // Along / across in text coordinates, mapped to the tab afterwards.
  auto Place = [&](int Along, int Len, int Across, int Thick) -> TRect {
    // With B = {0, 0, 20, 80}, Along 5, Len 30, Across 3 and Thick 13, bottom-to-top text gets {3,
    // 45, 16, 75}, counted up from the bottom edge. Top-to-bottom text gets {4, 5, 17, 35},
    // counted down from the top with its across direction running from the right.
    if (!Vertical) return {B.Left + Along, B.Top + Across, B.Left + Along + Len, B.Top + Across + Thick};
    if (FControl->TextDirection() == 1)  // bottom-to-top: along runs upwards
      return {B.Left + Across, B.Bottom - Along - Len, B.Left + Across + Thick, B.Bottom - Along};
    return {B.Right - Across - Thick, B.Top + Along, B.Right - Across, B.Top + Along + Len};
  };
  // The fields still hold the previous tab's result, so the image is cleared first; a tab without
  // one must not inherit it.
  LastImageRect = {0, 0, 0, 0};
  if (Image) {
    // The offsets shift the centred image by half their difference. With H 20, offsets 1 and 3 and
    // an image 16 high, the top is (20 + 1 - 3 - 16) / 2 = 1 instead of the plain 2.
    const int Top = (H + ImageOffsets.Top - ImageOffsets.Bottom - Img.cy) / 2;
    LastImageRect = Place(Pos + FControl->GetImageBorder(), Img.cx, Top, Img.cy);
    Pos += ImagePart;
  }
  // On a rotated tab the image stays at the start and the caption is centred in what remains
  // between it and the end inset.
  if (Image && FControl->GetRotate() && !Cut) Pos += (W0 - Insets.Y - Pos - TextW) / 2;
  const int Top = (H + TextOffsets.Top - TextOffsets.Bottom - TextH) / 2;
  LastTextRect = Place(Pos, TextW, Top, TextH);
  // The last step, where a style may still move the finished rectangles; the Tabs style does so
  // when painting natively.
  AdjustTabImageAndTextRects(V);
}

// Runs the same calculation without painting, on the measuring canvas, so that the rectangles can
// be had before the control has a window. They are valid only until another tab is laid out.
void TcxPCCustomPainter::LayOutTabContent(int V) {
  TcxCanvas* C = MeasureCanvas();
  FControl->PrepareTabFont(FControl->VisibleTabs()->GetTab(V), C);
  AnsiString Caption;
  CalculateTabImageAndTextRects(C, V, Caption);
}

void TcxPCCustomPainter::FillTabContentBackground(TcxCanvas* ACanvas, const TRect& R, int V) {
  ACanvas->FillRect(R, GetTabColor(V));
}

// Draws image and caption and then cuts them out of the clip region, so the tab's frame and fill
// have to be drawn after this call. The layout is repeated here because the rectangles may still
// belong to another tab.
void TcxPCCustomPainter::DrawTabImageAndText(TcxCanvas* ACanvas, int V) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  FControl->PrepareTabFont(T, ACanvas);
  AnsiString Caption;
  CalculateTabImageAndTextRects(ACanvas, V, Caption);
  const bool Enabled = T->RealEnabled();
  if (HasImage(V) && !LastImageRect.IsEmpty()) {
    // The image's bitmap gets this tab's background from the painter, as
    // the caption's does (a theme part or a gradient behind a masked image).
    struct TPreparer : TObject {
      TcxPCCustomPainter* Painter = nullptr;
      int Tab = 0;
      void Prepare(TBitmap* B, const TRect& R) {
        TcxCanvas C(B->Canvas());
        Painter->PrepareTabBitmap(&C, R, Tab);
      }
    } Preparer;
    Preparer.Painter = this;
    Preparer.Tab = V;
    TcxPCImageList* Images = FControl->ImageList();
    // The event points at an object on this stack frame while the image list lives on, so it has
    // to be cleared on every way out.
    Images->OnPrepareBitmap = TcxPCPrepareBitmapEvent(&Preparer, &TPreparer::Prepare);
    // The handler is detached on an exception too, before the exception goes on to the caller.
    try {
      Images->Draw(ACanvas->Canvas(), LastImageRect.Left, LastImageRect.Top, FControl->GetTabImageIndex(T->Index()),
                   Enabled, GetTabColor(V));
    } catch (...) {
      Images->OnPrepareBitmap = nullptr;
      throw;
    }
    Images->OnPrepareBitmap = nullptr;
  }
  if (!Caption.empty() && !LastTextRect.IsEmpty()) {
    // A clear brush and transparent text mode keep the caption from painting a box of its own over
    // the tab's background.
    ACanvas->GetBrush()->SetStyle(bsClear);
    SetBkMode(ACanvas->GetDC(), TRANSPARENT);
    if (!FControl->IsVerticalText()) {
      // One pixel more for the embossed copy of a disabled caption.
      TRect R = LastTextRect;
      ++R.Right;
      ++R.Bottom;
      FillTabContentBackground(ACanvas, R, V);
      ACanvas->GetBrush()->SetStyle(bsClear);
      // False means that the style did not draw the caption, for instance because the tab is
      // disabled; the ordinary text drawing then takes over and shows the disabled look.
      if (!DrawNativeTabCaption(ACanvas, Caption, R, V))
        ACanvas->DrawTextWithFlags(Caption, R, cxSingleLine | cxShowPrefix | cxShowEndEllipsis | cxAlignLeft, Enabled);
    } else {
      // Vertical captions go through a bitmap drawn level and turned, kept
      // with the tab until its next layout or repaint request.
      TRect R = LastTextRect;
      ++R.Right;
      ++R.Bottom;
      // Turning the text is done only when no cached bitmap is present. Anything that changes the
      // caption's look has to reset TextCache, or the old picture is shown again.
      if (!T->TextCache) {
        auto Bmp = std::make_unique<TBitmap>();
        Bmp->SetPixelFormat(pf32bit);
        // Width and height are exchanged because the text is drawn level first: a caption area 14
        // wide and 60 high needs a bitmap of 60 by 14, which turning makes 14 by 60.
        Bmp->SetSize(R.Height(), R.Width());
        TcxCanvas BC(Bmp->Canvas());
        BC.FillRect({0, 0, R.Height(), R.Width()}, GetTabColor(V));
        // The plain tab colour goes down first and the style's own background over it, as both
        // have to lie beneath the text before it is turned.
        PrepareTabBitmap(&BC, {0, 0, R.Height(), R.Width()}, V);
        BC.GetFont()->Assign(ACanvas->GetFont());
        BC.GetBrush()->SetStyle(bsClear);
        SetBkMode(BC.GetDC(), TRANSPARENT);
        BC.DrawTextWithFlags(Caption, {0, 0, R.Height(), R.Width()}, cxSingleLine | cxShowPrefix | cxShowEndEllipsis,
                             Enabled);
        // Mode 1 brings the bitmap's top to the left, as bottom-to-top text needs; mode 2 brings
        // it to the right.
        TcxCanvas::TurnBitmap(Bmp.get(), FControl->TextDirection() == 1 ? 1 : 2, false);
        // Stored only once it is complete, so an exception during the drawing leaves no
        // half-finished cache behind.
        T->TextCache = std::move(Bmp);
      }
      ACanvas->Draw(R.Left, R.Top, T->TextCache.get());
    }
    ACanvas->GetBrush()->SetStyle(bsSolid);
  }
  // The frame and background drawn next leave the content alone.
  if (!LastTextRect.IsEmpty())
    ACanvas->ExcludeClipRect({LastTextRect.Left, LastTextRect.Top, LastTextRect.Right + 1, LastTextRect.Bottom + 1});
  if (!LastImageRect.IsEmpty()) ACanvas->ExcludeClipRect(LastImageRect);
}

// ===========================================================================
// TcxPCStandardPainter

int TcxPCStandardPainter::GetTabMinHeight() { return Kind() == 0 ? 18 : 20; }

// Height needed by the taller of text and image. A text height of 13 gives 21; an image 16 high
// with border 1 gives 16 + 2 + 6 = 24. Kind 0 then takes off 3, or 2 when rotated, leaving 21 in
// the second case.
int TcxPCStandardPainter::GetTabContentHeight() {
  int H = GetMaxTextHeight() + 8;
  const TSize I = GetImageSize();
  if (I.cy > 0) H = std::max(H, I.cy + 2 * FControl->GetImageBorder() + 6);
  if (Kind() == 0) H -= FControl->GetRotate() ? 2 : 3;
  return H;
}

// The control's TabHeight acts only as a lower limit: it can make tabs higher than the content
// needs but not lower.
int TcxPCStandardPainter::CalculateTabNormalHeight() {
  int H = std::max(GetTabContentHeight(), GetTabMinHeight());
  return std::max<int>(H, FControl->GetTabHeight());
}

// An image 16 wide with border 1 needs 12 + 24 = 36, so the floor of 42 holds; one 32 wide needs
// 12 + 40 = 52 and raises the minimum.
int TcxPCStandardPainter::GetTabMinWidth() {
  const TSize I = GetImageSize();
  const int ImagePart = I.cx > 0 ? I.cx + 2 * FControl->GetImageBorder() + 6 : 0;
  return std::max(42, 12 + ImagePart);
}

// A TabWidth set on the control is taken as it is, even below the minimum. Otherwise the width is
// 12 plus the caption plus the image room, and at least the minimum.
int TcxPCStandardPainter::CalculateTabNormalWidth(TcxTab* ATab) {
  if (FControl->GetTabWidth() > 0) return FControl->GetTabWidth();
  TcxCanvas* C = MeasureCanvas();
  FControl->PrepareTabFont(ATab, C);
  int W = 12;
  if (!ATab->GetCaption().empty()) {
    TRect R{0, 0, 0, 0};
    C->MeasureTextRect(ATab->GetCaption(), R, cxSingleLine | cxShowPrefix);
    W += R.Width();
  }
  // Judged by the image list and not by this tab's own image, so tabs without an image reserve the
  // room as well.
  const TSize I = GetImageSize();
  if (I.cx > 0) W += I.cx + 2 * FControl->GetImageBorder() + 6;
  return std::max(GetTabMinWidth(), W);
}

// X is the gap between tabs in a row and Y the one between rows, which CalculateTabsArea passes on
// as RowSpacing. The 10 pixels of kind 2 leave space for the separators that the flat buttons draw
// between them.
TPoint TcxPCStandardPainter::GetTabsSpacing() {
  switch (Kind()) {
    case 1: return {3, 3};
    case 2: return {10, 3};
    default: return {0, 0};
  }
}

// Gives the insets before (X) and after (Y) the content along the text. The layout starts from
// these and turns to GetTabContentOffsetsWhenCut only if the caption does not fit in what they
// leave.
void TcxPCStandardPainter::GetTabContentOffsets(int V, TPoint& Pair) {
  const bool Raised = IsTabRaised(V);
  switch (Kind()) {
    case 1: Pair = HasImage(V) ? TPoint{2, 3} : TPoint{3, 3}; break;
    case 2: Pair = {2, 3}; break;
    default:
      Pair = Raised ? (FControl->GetRotate() ? TPoint{3, 4} : TPoint{4, 4}) : TPoint{2, 2};
      if (FControl->RowCount() > 0) {
        const int K = FControl->VisibleTabs()->GetTab(V)->DrawKind();
        if (K == 3 || K == 6 || K == 11) std::swap(Pair.X, Pair.Y);
      }
  }
}

void TcxPCStandardPainter::GetTabContentOffsetsWhenCut(int V, TPoint& Pair) {
  const bool Raised = IsTabRaised(V);
  switch (Kind()) {
    case 1: Pair = {3, 3}; break;
    case 2: Pair = Raised ? TPoint{3, 2} : TPoint{2, 2}; break;
    default: Pair = Raised ? TPoint{4, 4} : TPoint{2, 2};
  }
}

// Only Top and Bottom enter the layout, as half their difference: {1, 3} moves a raised tab's
// image up by one pixel, and {-1, 1} does the same on a button.
void TcxPCStandardPainter::GetTabImageOffsets(int V, TRect& M) {
  M = Kind() == 0 ? TRect{0, 1, 0, IsTabRaised(V) ? 3 : 0} : TRect{0, -1, 0, 1};
}

void TcxPCStandardPainter::GetTabTextOffsets(int V, TRect& M) {
  M = Kind() == 0 ? TRect{0, 1, 0, IsTabRaised(V) ? 2 : -1} : TRect{0, 0, 0, 1};
}

// Tells whether a tab is drawn in its marked state. For the button kinds that is the pushed-in
// look, and kind 2 leaves out the focused tab, which gets a thin outline instead. For kind 0 it is
// simply the current tab.
bool TcxPCStandardPainter::IsTabRaised(int V) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  switch (Kind()) {
    case 1: return T->IsFocused() || T->IsPressed() || T->GetSelected() || T->IsCurrent();
    case 2: return !T->IsFocused() && (T->IsPressed() || T->GetSelected() || T->IsCurrent());
    default: return T->IsCurrent();
  }
}

// The highlight colour is used only for an enabled tab; a highlighted but disabled one falls
// through to the ordinary colours.
TColor TcxPCStandardPainter::GetTabColor(int V) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  if (T->GetHighlighted() && T->RealEnabled()) return clHighlight;
  if (Kind() != 0 && T->IsCurrent()) return clBtnHighlight;
  return clBtnFace;
}

TColor TcxPCStandardPainter::GetBackgroundColor() { return FControl->GetColor(); }

// This is the length along the strip, so on a side strip it becomes the button's height in
// CalculateTabsArea.
int TcxPCStandardPainter::GetNavigatorButtonWidth(TcxPCNavigatorButton B) {
  if (B == nbGoDialog) return Horizontal(FControl->GetTabPosition()) ? 12 : 13;
  return 20;
}

// Orders the wanted buttons from left to right or from top to bottom. The close button always gets
// the control's outer end and the go-dialog button the end next to the tabs, which is why the two
// change places with the navigator's position.
std::vector<TcxPCNavigatorButton> TcxPCStandardPainter::GetNavigatorButtonsQueue(TcxPCNavigatorButtons Buttons) const {
  const TcxPCNavigatorPosition NP = FControl->GetNavigatorPosition();
  const bool AtStart = Horizontal(FControl->GetTabPosition()) ? (NP == npLeftTop || NP == npLeftBottom)
                                                              : (NP == npLeftTop || NP == npRightTop);
  std::vector<TcxPCNavigatorButton> Order =
      AtStart ? std::vector<TcxPCNavigatorButton>{nbClose, nbTopLeft, nbBottomRight, nbGoDialog}
              : std::vector<TcxPCNavigatorButton>{nbGoDialog, nbTopLeft, nbBottomRight, nbClose};
  std::vector<TcxPCNavigatorButton> Q;
  for (TcxPCNavigatorButton B : Order)
    if (Buttons.Contains(B)) Q.push_back(B);
  return Q;
}

// Splits the strip between navigator and tabs: fills Area with what the rows may use and stores
// the rectangle of each button asked for. For width 300 with tabs at the top and margins {2, 2, 2,
// 0}, a 20-pixel close button at the right takes 280 to 300 and the row runs from 2 to 280, a
// Length of 278.
void TcxPCStandardPainter::CalculateTabsArea(TcxPCNavigatorButtons Buttons, TcxPCTabsArea& Area) {
  TRect M;
  GetControlMargins(M);
  M = RotateMargins(M);
  const int W = FControl->GetWidth(), H = FControl->GetHeight();
  // The rectangle keeps the margins (the current tab of some styles grows
  // into them); the row itself starts and ends inside them.
  TRect R{0, 0, W, H};
  const auto Q = GetNavigatorButtonsQueue(Buttons);
  int NavLength = 0;
  // The interval counts only between buttons, so one button adds none and three add two.
  for (size_t I = 0; I < Q.size(); ++I) NavLength += GetNavigatorButtonWidth(Q[I]) + (I ? GetNavigatorButtonsInterval() : 0);
  const TcxPCNavigatorPosition NP = FControl->GetNavigatorPosition();
  const TcxTabPosition TP = FControl->GetTabPosition();
  const bool Hor = Horizontal(TP);
  const bool NavAtEnd = Hor ? (NP == npRightTop || NP == npRightBottom) : (NP == npLeftBottom || NP == npRightBottom);
  const int BH = GetNavigatorButtonHeight();
  // The navigator area, at the control's edge on the strip's side.
  TRect Nav;
  if (Hor) {
    const int Left = NavAtEnd ? W - NavLength : 0;
    const int Top = TP == tpTop ? 0 : H - BH;
    Nav = {Left, Top, Left + NavLength, Top + BH};
    if (NavLength > 0) {
      if (NavAtEnd)
        R.Right = std::min(R.Right, Nav.Left);
      else
        R.Left = std::max(R.Left, Nav.Right);
    }
  } else {
    const int Top = NavAtEnd ? H - NavLength : 0;
    const int Left = TP == tpLeft ? 0 : W - BH;
    Nav = {Left, Top, Left + BH, Top + NavLength};
    if (NavLength > 0) {
      if (NavAtEnd)
        R.Bottom = std::min(R.Bottom, Nav.Top);
      else
        R.Top = std::max(R.Top, Nav.Bottom);
    }
  }
  // A navigator longer than the control would turn the rectangle inside out; it collapses to zero
  // length instead.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  TRect Inner{R.Left + M.Left, R.Top + M.Top, R.Right - M.Right, R.Bottom - M.Bottom};
  if (NavLength > 0) {
    // The navigator's side of the row has no margin of its own.
    if (Hor && NavAtEnd) Inner.Right = R.Right;
    if (Hor && !NavAtEnd) Inner.Left = R.Left;
    if (!Hor && NavAtEnd) Inner.Bottom = R.Bottom;
    if (!Hor && !NavAtEnd) Inner.Top = R.Top;
  }
  // The margins may be larger than what is left, so the inner rectangle is held at zero or more as
  // well and Length cannot become negative.
  if (Inner.Right < Inner.Left) Inner.Right = Inner.Left;
  if (Inner.Bottom < Inner.Top) Inner.Bottom = Inner.Top;
  Area.Rect = R;
  Area.NearOffset = Area.FarOffset = 0;
  Area.RowSpacing = GetTabsSpacing().Y;
  Area.Length = Hor ? Inner.Width() : Inner.Height();
  Area.Start = {Inner.Left, Inner.Top};
  Area.End = {Inner.Right, Inner.Bottom};
  // Built anew on each call, so rectangles from an earlier layout do not survive for buttons no
  // longer asked for.
  FButtonRects.clear();
  int P = Hor ? Nav.Left : Nav.Top;
  for (TcxPCNavigatorButton B : Q) {
    const int Len = GetNavigatorButtonWidth(B);
    FButtonRects.push_back({B, Hor ? TRect{P, Nav.Top, P + Len, Nav.Bottom} : TRect{Nav.Left, P, Nav.Right, P + Len}});
    P += Len + GetNavigatorButtonsInterval();
  }
}

// A button that the last layout did not include yields an empty rectangle, so callers need no
// separate check for its presence.
TRect TcxPCStandardPainter::NavigatorButtonRect(TcxPCNavigatorButton B) const {
  for (auto& [X, R] : FButtonRects)
    if (X == B) return R;
  return {0, 0, 0, 0};
}

// A button has to be in the last layout and also among those the control shows now, as the two
// sets can differ. Button is left untouched when false is returned.
bool TcxPCStandardPainter::GetNavigatorButtonAt(int X, int Y, TcxPCNavigatorButton& Button) {
  if (FControl->GetHideTabs()) return false;
  for (auto& [B, R] : FButtonRects)
    if (FControl->ShownButtons().Contains(B) && R.Contains({X, Y})) {
      Button = B;
      return true;
    }
  return false;
}

// Empty while the button is not shown. TcxPCGoDialog::Popup opens its menu at the left bottom
// corner of this rectangle.
TRect TcxPCStandardPainter::GetGoDialogButtonBounds() {
  return FControl->ShownButtons().Contains(nbGoDialog) ? NavigatorButtonRect(nbGoDialog) : TRect{0, 0, 0, 0};
}

void TcxPCStandardPainter::Paint(TcxCanvas* ACanvas) {
  ACanvas->FillRect({0, 0, FControl->GetWidth(), FControl->GetHeight()}, GetBackgroundColor());
  PaintContent(ACanvas);
}

// Draws one tab within its own clip area and then closes that area to later drawing. A tab drawn
// earlier therefore covers a later one where the two overlap.
void TcxPCStandardPainter::DrawTab(TcxCanvas* ACanvas, int V) {
  TcxTab* T = FControl->VisibleTabs()->GetTab(V);
  const TRect R = T->DisplayRect();
  if (R.IsEmpty()) return;
  // Only the current tab reaches into the page frame; the others stop at
  // its line, which stays the frame's.
  TRect Clip = R;
  if (!T->IsCurrent()) {
    const TRect F = GetFrameRect();
    // Side tells where the tab lies relative to the page: 0 above, 1 below, 2 left, 3 right. Each
    // case trims the edge that meets the frame.
    switch (T->Side()) {
      case 0: Clip.Bottom = std::min(Clip.Bottom, F.Top); break;
      case 1: Clip.Top = std::max(Clip.Top, F.Bottom); break;
      case 2: Clip.Right = std::min(Clip.Right, F.Left); break;
      default: Clip.Left = std::max(Clip.Left, F.Right); break;
    }
    if (Clip.IsEmpty()) return;
  }
  const int Saved = SaveDC(ACanvas->GetDC());
  ACanvas->IntersectClipRect(Clip);
  // A handler that did the drawing replaces background, content and frame together; otherwise the
  // native background comes first, then the content and then the frame around it.
  if (!(IsOwnerDrawn() && DoOwnerDraw(V))) {
    if (IsNativePainting()) DrawNativeTabBackground(ACanvas, V);
    DrawTabImageAndText(ACanvas, V);
    DrawTabFrame(ACanvas, V);
  }
  // Brings back the clip region from before this tab, dropping the cut-outs made for its content;
  // only then is the whole tab excluded. The other way round the exclusion would be lost.
  RestoreDC(ACanvas->GetDC(), Saved);
  ACanvas->ExcludeClipRect(Clip);
}

void TcxPCStandardPainter::DrawTabs(TcxCanvas* ACanvas) {
  TcxCustomTabControl* C = FControl;
  const int N = C->VisibleTabs()->Count();
  // A multi-line control draws all its tabs; a single-line one only the range scrolled into view,
  // with a negative start taken as 0.
  const int From = C->GetMultiLine() ? 0 : std::max(0, C->FirstShown());
  const int To = C->GetMultiLine() ? N - 1 : C->LastShown();
  // The current tab first, so that it stays above its neighbours.
  const int Cur = C->CurrentVisibleIndex();
  // Being first puts it on top because DrawTab then shuts its area to the neighbours. It is left
  // out when scrolled out of the range.
  if (Cur >= From && Cur <= To) DrawTab(ACanvas, Cur);
  for (int V = From; V <= To && V < N; ++V)
    if (V != Cur) DrawTab(ACanvas, V);
}

// Clips each button to its rectangle and excludes it afterwards, like DrawTab, so that tabs
// reaching under the navigator do not paint over it.
void TcxPCStandardPainter::DrawNavigatorButtons(TcxCanvas* ACanvas) {
  for (auto& [B, R] : FButtonRects) {
    if (!FControl->ShownButtons().Contains(B) || R.IsEmpty()) continue;
    const int Saved = SaveDC(ACanvas->GetDC());
    ACanvas->IntersectClipRect(R);
    DrawNavigatorButton(ACanvas, B, R);
    RestoreDC(ACanvas->GetDC(), Saved);
    ACanvas->ExcludeClipRect(R);
  }
}

// Two nested one-pixel edges that flip when pressed, a face fill inside them and the glyph on top.
// The glyph is centred on the full rectangle, not on the inner one.
void TcxPCStandardPainter::DrawNavigatorButton(TcxCanvas* ACanvas, TcxPCNavigatorButton B, const TRect& R) {
  const int State = FControl->ButtonState(B);
  ACanvas->Draw3DEdgeRing(R, State == nbsPressed, true);
  TRect Inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  ACanvas->Draw3DEdgeRing(Inner, State == nbsPressed, false);
  Inner = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  ACanvas->FillRect(Inner, clBtnFace);
  DrawGlyph(ACanvas, B, R);
}

// Draws the cross or the arrow from lines and a polygon, in one colour per pass, so the disabled
// look can be made from two shifted passes.
void TcxPCStandardPainter::DrawGlyph(TcxCanvas* ACanvas, TcxPCNavigatorButton B, const TRect& R) {
  const int State = FControl->ButtonState(B);
  const bool Hor = Horizontal(FControl->GetTabPosition());
  const bool Pressed = State == nbsPressed;
  auto Draw = [&](int Dx, int Dy, TColor Color) {
    ACanvas->GetPen()->SetColor(Color);
    ACanvas->SetBrushColor(Color);
    if (B == nbClose) {
      // The cross fills a box of 9 by 9 pixels, centred: in a button 20 wide it starts at 5. Each
      // diagonal is made of three lines side by side to look bold.
      const int X = R.Left + (R.Width() - 9) / 2 + Dx, Y = R.Top + (R.Height() - 9) / 2 + Dy;
      for (auto& L : std::vector<std::pair<TPoint, TPoint>>{{{X + 1, Y}, {X + 8, Y + 7}},
                                                            {{X, Y}, {X + 8, Y + 8}},
                                                            {{X, Y + 1}, {X + 7, Y + 8}},
                                                            {{X, Y + 7}, {X + 7, Y}},
                                                            {{X, Y + 8}, {X + 8, Y}},
                                                            {{X + 1, Y + 8}, {X + 8, Y + 1}}})
        DrawPolylineWithEnd(ACanvas, Color, {L.first, L.second});
      return;
    }
    // A is the arrow's depth in pixels and S the factor that scales the unit triangle to it.
    const int A = B == nbGoDialog ? 4 : 5;
    const int S = A - 1;
    // The unit triangle's points for each direction.
    int Dir;  // 0 up, 1 down, 2 left, 3 right
    // The scroll arrows follow the strip: left and right on a horizontal one, up and down on a
    // vertical one. The go-dialog arrow points down in both.
    if (B == nbGoDialog)
      Dir = 1;
    else if (B == nbTopLeft)
      Dir = Hor ? 2 : 0;
    else
      Dir = Hor ? 3 : 1;
    static const TPoint Unit[4][3] = {{{0, 1}, {1, 0}, {2, 1}}, {{0, 0}, {2, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 2}},
                                      {{0, 0}, {1, 1}, {0, 2}}};
    // The base is 2 * A - 1 pixels long. For the go dialog, A 4 and S 3 stretch the unit points 0
    // to 2 over 0 to 6, a box 7 wide and 4 deep; the scroll arrows are 9 by 5.
    const int BoxW = (Dir < 2) ? 2 * A - 1 : A, BoxH = (Dir < 2) ? A : 2 * A - 1;
    // A pressed scroll arrow moves one pixel right and down with its button. The go-dialog arrow
    // moves only down and sits a pixel lower to begin with.
    const int X = R.Left + (R.Width() - BoxW) / 2 + Dx + (Pressed && B != nbGoDialog ? 1 : 0);
    const int Y = R.Top + (R.Height() - BoxH) / 2 + Dy + (B == nbGoDialog ? 1 : 0) + (Pressed ? 1 : 0);
    const TPoint* U = Unit[Dir];
    ACanvas->Polygon({TPoint{X + U[0].X * S, Y + U[0].Y * S}, TPoint{X + U[1].X * S, Y + U[1].Y * S},
                      TPoint{X + U[2].X * S, Y + U[2].Y * S}});
  };
  // The embossed look: a light copy one pixel right and down goes first, and the shadow-coloured
  // glyph covers most of it.
  if (State == nbsDisabled) {
    Draw(1, 1, clBtnHighlight);
    Draw(0, 0, clBtnShadow);
  } else {
    Draw(0, 0, State == nbsHot ? clHotLight : clBtnText);
  }
}

// Two one-pixel frames, one inside the other. A style that draws another number of lines has to
// override GetFrameWidth to match, as the Flat style does, or the page would overlap the frame or
// leave a gap.
void TcxPCStandardPainter::DrawFrameBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawTwoColorFrame(R, clBtnHighlight, cl3DDkShadow);
  ACanvas->DrawTwoColorFrame({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, cl3DLight, clBtnShadow);
}

// A frame area squeezed too small is widened to hold both borders, so that opposite lines do not
// cross; with a frame width of 1 that is at least 2 by 2 pixels.
void TcxPCStandardPainter::DrawFrame(TcxCanvas* ACanvas) {
  TRect R = GetFrameRect();
  const int Min = 2 * GetFrameWidth();
  if (R.Width() < Min) R.Right = R.Left + Min;
  if (R.Height() < Min) R.Bottom = R.Top + Min;
  DrawFrameBorder(ACanvas, R);
}

// A button that is not laid out gives an empty rectangle. The state passed in is not needed, since
// drawing asks the control for it.
void TcxPCStandardPainter::RepaintNavigatorButton(TcxPCNavigatorButton B, int) {
  InvalidateArea(NavigatorButtonRect(B));
}

void TcxPCStandardPainter::RepaintTab(int V, TcxTabChangeKind) { InvalidateTab(V); }

// ===========================================================================
// The classic styles

namespace {

// The Tabs style in two forms. Nearly every drawing method asks IsNativePainting first and hands
// over to the standard painter when it is false; a new override has to keep both forms in mind.
// The Flat style derives from it.
class TcxPCTabsPainter : public TcxPCStandardPainter {
public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo Info;
  TcxPCPainterClass PainterClass() const override { return &Info; }
  bool HasFrame() override { return true; }

  // Edge changes for the current tab, which stands out from its row: above the page, 2 pixels
  // further left, up and right and 1 towards the page. The 2-pixel control margins leave room for
  // this at the control's border.
  void GetTabBoundsAdjustment(int V, TRect& O) override {
    O = {0, 0, 0, 0};
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    if (!T->IsCurrent()) return;
    switch (T->Side()) {
      case 0: O = {-2, -2, 2, 1}; break;
      case 1: O = {-2, -1, 2, 2}; break;
      case 2: O = {-2, -2, 1, 2}; break;
      default: O = {-1, -2, 2, 2}; break;
    }
  }

  void GetFrameRectOffsets(TRect& M) override {
    TcxPCStandardPainter::GetFrameRectOffsets(M);
    if (FControl->GetHideTabs() || FControl->RowCount() == 0) return;
    // The frame line at the tab side lies under the tabs' last line.
    switch (FControl->GetTabPosition()) {
      // Moves the frame one pixel under the tabs, but not past the control's edge.
      case tpTop: M.Top = std::max(0, M.Top - 1); break;
      case tpBottom: M.Bottom = std::max(0, M.Bottom - 1); break;
      case tpLeft: M.Left = std::max(0, M.Left - 1); break;
      case tpRight: M.Right = std::max(0, M.Right - 1); break;
    }
  }

  // Native: the look and feel asks for it and the visual style's "TAB"
  // class opens.
  bool IsNativePainting() override {
    // The destroying state is tested first, so the look and feel is no longer asked once the
    // control is being taken down.
    return !FControl->IsDestroying() && FControl->GetLookAndFeel() && FControl->GetLookAndFeel()->GetNativeStyle() &&
           IsNativeThemeAvailable(true, totTab);
  }

  // The theme's tab item part by the tab's place in its row: left edge 2,
  // middle 1, right edge 3; the current tab's 6, 5, 7.
  int TabThemePart(int V) {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const int N = FControl->VisibleTabs()->Count();
    // A neighbour in another row counts as no neighbour, so each row of a multi-line control has
    // its own first and last tab.
    const bool First = V == 0 || FControl->VisibleTabs()->GetTab(V - 1)->Row != T->Row;
    const bool Last = V == N - 1 || FControl->VisibleTabs()->GetTab(V + 1)->Row != T->Row;
    // In a multi-line control the last tab of a row counts as the right edge only with
    // RaggedRight. A lone tab that is not current is both first and last; First is tested first,
    // so it gets 2.
    const bool RightEdge = Last && (!FControl->GetMultiLine() || FControl->GetRaggedRight()) && !T->IsCurrent();
    const int Base = First ? 2 : RightEdge ? 3 : 1;
    return T->IsCurrent() ? Base + 4 : Base;
  }
  // Normal 1, hot 2, selected 3, disabled 4, focused 5.
  int TabThemeState(int V) {
    // The first match wins: disabled, then current, then hot. The current tab thus shows no hot
    // state, and a disabled one no selection.
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    if (!T->RealEnabled()) return 4;
    if (T->IsCurrent()) return T->IsFocused() ? 5 : 3;
    return T->IsHot() ? 2 : 1;
  }

  // Natively the background is the parent's themed one when the control
  // shows its parent's background (the control's colour when the parent
  // draws none).
  void Paint(TcxCanvas* C) override {
    if (!IsNativePainting()) {
      TcxPCStandardPainter::Paint(C);
      return;
    }
    const TRect R{0, 0, FControl->GetWidth(), FControl->GetHeight()};
    // The parent is asked only when the control wants its background, with a null window when none
    // exists yet. Any result but S_OK leads to the plain fill below.
    const bool Parent = FControl->GetParentBackground() &&
                        DrawThemeParentBackground(FControl->HandleAllocated() ? FControl->Handle() : nullptr,
                                                  C->GetDC(), &R) == S_OK;
    if (!Parent) C->FillRect(R, GetBackgroundColor());
    PaintContent(C);
  }

  // A highlighted tab's caption takes the style's text colour of its part,
  // or the control's font colour where the style has none.
  TColor GetTabTextColor(int V) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    if (!IsNativePainting() || !T->GetHighlighted()) return TcxPCStandardPainter::GetTabTextColor(V);
    constexpr int TMT_TEXTCOLOR = 3803;
    COLORREF Color = 0;
    // Part and state match those the tab is drawn with, so the colour suits the background it
    // lands on.
    if (GetThemeColor(GetThemeHandle(totTab), TabThemePart(V), TabThemeState(V), TMT_TEXTCOLOR, &Color) == S_OK)
      return TColor(Color);
    return FControl->GetFont()->GetColor();
  }

protected:
  // Written for a strip above the page; CalculateTabsArea turns them with RotateMargins. The 0 is
  // the side facing the page.
  void GetControlMargins(TRect& M) override { M = {2, 2, 2, 0}; }

  // Native navigator buttons: the spin class's arrows, the window class's
  // small close button, 17 pixels square (the go-dialog button as wide as
  // the style's drop-down arrow when it says).
  int GetNavigatorButtonHeight() override {
    return IsNativePainting() ? 17 : TcxPCStandardPainter::GetNavigatorButtonHeight();
  }
  int GetNavigatorButtonWidth(TcxPCNavigatorButton B) override {
    if (!IsNativePainting()) return TcxPCStandardPainter::GetNavigatorButtonWidth(B);
    TSize S{0, 0};
    if (B == nbGoDialog && GetThemePartSize(GetThemeHandle(totSpin), nullptr, 2, 1, nullptr, TS_TRUE, &S) == S_OK &&
        S.cx > 0)
      return S.cx;
    return 17;
  }
  void DrawNavigatorButton(TcxCanvas* C, TcxPCNavigatorButton B, const TRect& R) override {
    if (!IsNativePainting()) {
      TcxPCStandardPainter::DrawNavigatorButton(C, B, R);
      return;
    }
    // Indexed by the control's button state, and the clamp keeps an unexpected value inside the
    // table. The order differs from the control's, so pressed (1) maps to 3 and hot (2) to 2.
    static const int States[] = {1, 3, 2, 4};  // normal, pressed, hot, disabled
    const int State = States[std::clamp(FControl->ButtonState(B), 0, 3)];
    if (B == nbClose) {
      DrawThemeBackground(GetThemeHandle(totWindow), C->GetDC(), 19, State, &R, nullptr);
      return;
    }
    const bool Hor = Horizontal(FControl->GetTabPosition());
    // Up 1, down 2, right 3, left 4.
    const int Part = B == nbGoDialog ? 2 : B == nbTopLeft ? (Hor ? 4 : 1) : (Hor ? 3 : 2);
    DrawThemeBackground(GetThemeHandle(totSpin), C->GetDC(), Part, State, &R, nullptr);
  }

  // Natively the current tab's content sits a pixel lower where the tab
  // hangs below the page or its text runs across a side strip.
  void AdjustTabImageAndTextRects(int V) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const int Kind = T->DrawKind();
    if (!IsNativePainting() || !T->IsCurrent() || (Kind != 5 && Kind != 7 && Kind != 10)) return;
    // An empty rectangle stands for nothing to draw and is left as it is.
    if (!LastImageRect.IsEmpty()) OffsetRect(&LastImageRect, 0, 1);
    if (!LastTextRect.IsEmpty()) OffsetRect(&LastTextRect, 0, 1);
  }

  bool DrawNativeTabCaption(TcxCanvas* C, const AnsiString& Caption, const TRect& R, int V) override {
    // Disabled captions are refused, so that the caller draws them itself with its disabled look.
    if (!IsNativePainting() || !FControl->VisibleTabs()->GetTab(V)->RealEnabled()) return false;
    const WideString W = AnsiToWide(Caption);
    // The style draws with the font and colour selected in the context.
    C->Canvas()->RequiredState({csHandleValid, csFontValid, csBrushValid});
    return DrawThemeText(GetThemeHandle(totTab), C->GetDC(), TabThemePart(V), TabThemeState(V), W.c_str(), -1,
                         DT_SINGLELINE | DT_END_ELLIPSIS, 0, &R) == S_OK;
  }

  void DrawNativeTabBackground(TcxCanvas* C, int V) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const TRect B = T->Bounds();
    // The part is drawn upright and turned to the tab's side.
    const bool Across = T->Side() >= 2;
    TBitmap Bmp;
    Bmp.SetPixelFormat(pf32bit);
    // Sized for the upright part, so on the left and right sides width and height change places: a
    // tab 20 wide and 80 high needs a bitmap of 80 by 20 before turning.
    Bmp.SetSize(Across ? B.Height() : B.Width(), Across ? B.Width() : B.Height());
    TcxCanvas BC(Bmp.Canvas());
    // Filled with the control's colour first, which then shows wherever the theme part leaves
    // pixels unpainted.
    BC.FillRect({0, 0, Bmp.GetWidth(), Bmp.GetHeight()}, FControl->GetColor());
    const TRect Part{0, 0, Bmp.GetWidth(), Bmp.GetHeight()};
    DrawThemeBackground(GetThemeHandle(totTab), BC.GetDC(), TabThemePart(V), TabThemeState(V), &Part, nullptr);
    switch (T->Side()) {
      case 1: TcxCanvas::TurnBitmap(&Bmp, 0, true); break;   // flipped: its top edge meets the page
      case 2: TcxCanvas::TurnBitmap(&Bmp, 1, false); break;  // its top to the left
      case 3: TcxCanvas::TurnBitmap(&Bmp, 2, false); break;  // its top to the right
      default: break;
    }
    C->Draw(B.Left, B.Top, &Bmp);
  }

  // Puts the tab's theme part into a bitmap for an image or a turned caption; R is in the bitmap's
  // own coordinates. In the classic look the bitmap is left as it came.
  void PrepareTabBitmap(TcxCanvas* C, const TRect& R, int V) override {
    if (IsNativePainting()) DrawThemeBackground(GetThemeHandle(totTab), C->GetDC(), TabThemePart(V), TabThemeState(V), &R, nullptr);
  }

  void FillTabContentBackground(TcxCanvas* C, const TRect& R, int V) override {
    // The theme's part is under the content already.
    if (!IsNativePainting()) TcxPCStandardPainter::FillTabContentBackground(C, R, V);
  }

  void DrawFrame(TcxCanvas* C) override {
    if (!IsNativePainting()) {
      TcxPCStandardPainter::DrawFrame(C);
      return;
    }
    const TRect F = GetFrameRect();
    DrawThemeBackground(GetThemeHandle(totTab), C->GetDC(), 9, 1, &F, nullptr);
  }

  void PaintPageArea(TcxCanvas* C) override {
    // Natively the theme part that DrawFrame has just painted also serves as the page's
    // background, and a fill here would cover it.
    if (!IsNativePainting()) TcxPCStandardPainter::PaintPageArea(C);
  }

  void DrawTabFrame(TcxCanvas* C, int V) override {
    // DrawNativeTabBackground has already drawn the outline as part of the theme's picture.
    if (IsNativePainting()) return;
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const TRect B = T->Bounds();
    const int L = B.Left, Tp = B.Top, R = B.Right, Bt = B.Bottom;
    C->FillRect({L + 2, Tp + 2, R - 2, Bt - 2}, GetTabColor(V));
    const int Side = T->Side();
    // A tab that is not current first gets the control's colour on the two lines next to the page.
    // The fill after it covers their middle again, so only the two pixels at each end keep that
    // colour.
    if (!T->IsCurrent()) {
      const TColor Face = FControl->GetColor();
      switch (Side) {
        case 0: C->FillRect({L, Bt - 2, R, Bt}, Face); break;
        case 1: C->FillRect({L, Tp, R, Tp + 2}, Face); break;
        case 2: C->FillRect({R - 2, Tp, R, Bt}, Face); break;
        default: C->FillRect({L, Tp, L + 2, Bt}, Face); break;
      }
    }
    // The rest of the inner ring.
    switch (Side) {
      case 0: C->FillRect({L + 2, Tp + 2, R - 2, Bt}, GetTabColor(V)); break;
      case 1: C->FillRect({L + 2, Tp, R - 2, Bt - 2}, GetTabColor(V)); break;
      case 2: C->FillRect({L + 2, Tp + 2, R, Bt - 2}, GetTabColor(V)); break;
      default: C->FillRect({L, Tp + 2, R - 2, Bt - 2}, GetTabColor(V)); break;
    }
    auto P = [&](TColor Col, std::vector<TPoint> Pts) { DrawPolylineWithEnd(C, Col, Pts); };
    // Light falls from the top left: the left and top edges are bright, the right and bottom ones
    // dark, and the side facing the page stays open. For bounds {0, 0, 50, 20} above the page the
    // bright line runs (0,19), (0,2), (2,0), (47,0) and the dark one (49,19), (49,2), (48,1).
    switch (Side) {
      case 0:
        P(clBtnHighlight, {{L, Bt - 1}, {L, Tp + 2}, {L + 2, Tp}, {R - 3, Tp}});
        P(cl3DLight, {{L + 1, Bt - 1}, {L + 1, Tp + 2}, {L + 2, Tp + 1}, {R - 3, Tp + 1}});
        P(cl3DDkShadow, {{R - 1, Bt - 1}, {R - 1, Tp + 2}, {R - 2, Tp + 1}});
        P(clBtnShadow, {{R - 2, Bt - 1}, {R - 2, Tp + 2}});
        break;
      case 1:
        P(clBtnHighlight, {{L, Tp}, {L, Bt - 3}, {L + 1, Bt - 2}});
        P(cl3DLight, {{L + 1, Tp}, {L + 1, Bt - 3}});
        P(cl3DDkShadow, {{L + 2, Bt - 1}, {R - 3, Bt - 1}, {R - 1, Bt - 3}, {R - 1, Tp}});
        P(clBtnShadow, {{L + 2, Bt - 2}, {R - 3, Bt - 2}, {R - 2, Bt - 3}, {R - 2, Tp}});
        break;
      case 2:
        P(clBtnHighlight, {{L, Bt - 3}, {L, Tp + 2}, {L + 2, Tp}, {R - 1, Tp}});
        P(cl3DLight, {{L + 1, Bt - 3}, {L + 1, Tp + 2}, {L + 2, Tp + 1}, {R - 1, Tp + 1}});
        P(cl3DDkShadow, {{L + 2, Bt - 2}, {L + 3, Bt - 1}, {R - 1, Bt - 1}});
        P(clBtnShadow, {{L + 1, Bt - 2}, {L + 2, Bt - 1}, {L + 3, Bt - 2}, {R - 1, Bt - 2}});
        break;
      default:
        P(clBtnHighlight, {{L, Tp}, {R - 3, Tp}, {R - 2, Tp + 1}});
        P(cl3DLight, {{L, Tp + 1}, {R - 3, Tp + 1}});
        P(cl3DDkShadow, {{L, Bt - 1}, {R - 3, Bt - 1}, {R - 1, Bt - 3}, {R - 1, Tp + 2}});
        P(clBtnShadow, {{L, Bt - 2}, {R - 3, Bt - 2}, {R - 2, Bt - 3}, {R - 2, Tp + 2}});
        break;
    }
    // The outer corners show the background.
    const TColor Corner = clBtnFace;
    // Three pixels outside each slanted corner are repainted, since the slant leaves them outside
    // the tab. Only corners away from the page are treated: the two top ones for a tab above it,
    // the two left ones for a tab at its left.
    if (Side == 0 || Side == 2)
      for (TPoint X : {TPoint{L, Tp + 1}, TPoint{L, Tp}, TPoint{L + 1, Tp}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 1 || Side == 2)
      for (TPoint X : {TPoint{L, Bt - 2}, TPoint{L, Bt - 1}, TPoint{L + 1, Bt - 1}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 0 || Side == 3)
      for (TPoint X : {TPoint{R - 2, Tp}, TPoint{R - 1, Tp}, TPoint{R - 1, Tp + 1}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 1 || Side == 3)
      for (TPoint X : {TPoint{R - 2, Bt - 1}, TPoint{R - 1, Bt - 1}, TPoint{R - 1, Bt - 2}})
        C->SetPixel(X.X, X.Y, Corner);
  }

  void RepaintTab(int V, TcxTabChangeKind Kind) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    // A tab that has just stopped being current shrinks, so its own rectangle no longer covers the
    // pixels it had grown into over its neighbours. The whole group of rows on its side is
    // repainted instead.
    if (Kind == tckCurrent && !T->IsCurrent())
      InvalidateArea(T->DisplayRow < FControl->SplitRow() ? FControl->NearGroupRect() : FControl->FarGroupRect());
    else
      InvalidateTab(V);
  }
};

// Flat: the Tabs style drawn with single-line outlines.
class TcxPCFlatPainter : public TcxPCTabsPainter {
public:
  using TcxPCTabsPainter::TcxPCTabsPainter;
  static const TcxPCPainterClassInfo Info;
  TcxPCPainterClass PainterClass() const override { return &Info; }
  // Goes with DrawFrameBorder below, which draws a single line.
  int GetFrameWidth() override { return 1; }

protected:
  // Taken from the standard painter and not from the Tabs style, so the native button size does
  // not apply here. The 2 pixels less match a border of one line instead of two on each side.
  int GetNavigatorButtonHeight() override { return TcxPCStandardPainter::GetNavigatorButtonHeight() - 2; }
  int GetNavigatorButtonWidth(TcxPCNavigatorButton B) override {
    return TcxPCStandardPainter::GetNavigatorButtonWidth(B) - 2;
  }
  void DrawFrameBorder(TcxCanvas* ACanvas, const TRect& R) override {
    ACanvas->DrawTwoColorFrame(R, clBtnHighlight, clBtnShadow);
  }
  void DrawNavigatorButton(TcxCanvas* ACanvas, TcxPCNavigatorButton B, const TRect& R) override {
    const bool Pressed = FControl->ButtonState(B) == nbsPressed;
    ACanvas->FillRect({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, clBtnFace);
    ACanvas->DrawTwoColorFrame(R, Pressed ? clBtnShadow : clBtnHighlight, Pressed ? clBtnHighlight : clBtnShadow);
    DrawGlyph(ACanvas, B, R);
  }

  void DrawTabFrame(TcxCanvas* C, int V) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const TRect B = T->Bounds();
    const int L = B.Left, Tp = B.Top, R = B.Right, Bt = B.Bottom;
    const TColor TabColor = GetTabColor(V);
    C->FillRect({L + 2, Tp + 2, R - 2, Bt - 2}, TabColor);
    const int Side = T->Side();
    switch (Side) {
      case 0: C->FillRect({L + 2, Tp + 2, R - 2, Bt}, TabColor); break;
      case 1: C->FillRect({L + 2, Tp, R - 2, Bt - 2}, TabColor); break;
      case 2: C->FillRect({L + 2, Tp + 2, R, Bt - 2}, TabColor); break;
      default: C->FillRect({L, Tp + 2, R - 2, Bt - 2}, TabColor); break;
    }
    // The inner line is derived from the tab's own colour, so it also suits a highlighted tab.
    const TColor Inner = cxPCAdjustBrightness(TabColor, 85);
    auto P = [&](TColor Col, std::vector<TPoint> Pts) { DrawPolylineWithEnd(C, Col, Pts); };
    // The same slanted shape as in the Tabs style, with single outer lines. Below and to the right
    // of the page a face-coloured line runs inside the shadow, over the edge of the fill.
    switch (Side) {
      case 0:
        P(clBtnHighlight, {{L, Bt - 1}, {L, Tp + 2}, {L + 2, Tp}, {R - 3, Tp}, {R - 2, Tp + 1}});
        P(clBtnShadow, {{R - 1, Tp + 2}, {R - 1, Bt - 1}});
        P(Inner, {{L + 1, Bt - 1}, {L + 1, Tp + 2}, {L + 2, Tp + 1}, {R - 3, Tp + 1}, {R - 2, Tp + 2}, {R - 2, Bt - 1}});
        break;
      case 1:
        P(clBtnHighlight, {{L, Tp}, {L, Bt - 3}, {L + 1, Bt - 2}});
        P(clBtnShadow, {{L + 2, Bt - 1}, {R - 3, Bt - 1}, {R - 1, Bt - 3}, {R - 1, Tp}});
        P(Inner, {{L + 1, Tp}, {L + 1, Bt - 3}});
        P(clBtnFace, {{L + 2, Bt - 2}, {R - 3, Bt - 2}, {R - 2, Bt - 3}, {R - 2, Tp}});
        break;
      case 2:
        P(clBtnShadow, {{R - 1, Bt - 1}, {L + 2, Bt - 1}});
        P(clBtnHighlight, {{L + 1, Bt - 2}, {L, Bt - 3}, {L, Tp + 2}, {L + 2, Tp}, {R - 1, Tp}});
        P(Inner, {{R - 1, Bt - 2}, {L + 2, Bt - 2}, {L + 1, Bt - 3}, {L + 1, Tp + 2}, {L + 2, Tp + 1}, {R - 1, Tp + 1}});
        break;
      default:
        P(clBtnHighlight, {{L, Tp}, {R - 3, Tp}, {R - 2, Tp + 1}});
        P(clBtnShadow, {{R - 1, Tp + 2}, {R - 1, Bt - 3}, {R - 3, Bt - 1}, {L, Bt - 1}});
        P(Inner, {{L, Tp + 1}, {R - 3, Tp + 1}});
        P(clBtnFace, {{R - 2, Tp + 2}, {R - 2, Bt - 3}, {R - 3, Bt - 2}, {L, Bt - 2}});
        break;
    }
    // The outer corners show the control's colour.
    const TColor Corner = FControl->GetColor();
    if (Side == 0 || Side == 2)
      for (TPoint X : {TPoint{L, Tp + 1}, TPoint{L, Tp}, TPoint{L + 1, Tp}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 1 || Side == 2)
      for (TPoint X : {TPoint{L, Bt - 2}, TPoint{L, Bt - 1}, TPoint{L + 1, Bt - 1}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 0 || Side == 3)
      for (TPoint X : {TPoint{R - 2, Tp}, TPoint{R - 1, Tp}, TPoint{R - 1, Tp + 1}}) C->SetPixel(X.X, X.Y, Corner);
    if (Side == 1 || Side == 3)
      for (TPoint X : {TPoint{R - 2, Bt - 1}, TPoint{R - 1, Bt - 1}, TPoint{R - 1, Bt - 2}})
        C->SetPixel(X.X, X.Y, Corner);
  }
};

// What the two button styles have in common: a gap between strip and page. Each derived style
// supplies its class record and its own way to draw a button.
class TcxPCButtonedPainter : public TcxPCStandardPainter {
public:
  using TcxPCStandardPainter::TcxPCStandardPainter;

  void GetFrameRectOffsets(TRect& M) override {
    TcxPCStandardPainter::GetFrameRectOffsets(M);
    // With no buttons to set apart the page keeps the whole area and no gap is added.
    if (FControl->GetHideTabs() || FControl->RowCount() == 0) return;
    // A 2-pixel gap between the buttons and the page.
    switch (FControl->GetTabPosition()) {
      case tpTop: M.Top += 2; break;
      case tpBottom: M.Bottom += 2; break;
      case tpLeft: M.Left += 2; break;
      case tpRight: M.Right += 2; break;
    }
  }
};

class TcxPCButtonsPainter : public TcxPCButtonedPainter {
public:
  using TcxPCButtonedPainter::TcxPCButtonedPainter;
  static const TcxPCPainterClassInfo Info;
  TcxPCPainterClass PainterClass() const override { return &Info; }

protected:
  void DrawTabFrame(TcxCanvas* C, int V) override {
    const TRect B = FControl->VisibleTabs()->GetTab(V)->Bounds();
    // What IsTabRaised reports is shown here as a button pushed in, with both edge rings inverted.
    const bool Sunken = IsTabRaised(V);
    C->FillRect({B.Left + 2, B.Top + 2, B.Right - 2, B.Bottom - 2}, GetTabColor(V));
    C->Draw3DEdgeRing(B, Sunken, true);
    C->Draw3DEdgeRing({B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1}, Sunken, false);
  }
};

class TcxPCFlatButtonsPainter : public TcxPCButtonedPainter {
public:
  using TcxPCButtonedPainter::TcxPCButtonedPainter;
  static const TcxPCPainterClassInfo Info;
  TcxPCPainterClass PainterClass() const override { return &Info; }

  // Draws the separators and then the buttons through the inherited method. A separator stands
  // between two neighbours only, so there is none after the last shown button.
  void DrawTabs(TcxCanvas* ACanvas) override {
    // The etched separators sit in the middle of the gap between buttons.
    TcxCustomTabControl* C = FControl;
    const int N = C->VisibleTabs()->Count();
    const int From = C->GetMultiLine() ? 0 : std::max(0, C->FirstShown());
    const int To = C->GetMultiLine() ? N - 1 : C->LastShown();
    const bool Hor = !C->IsVerticalText() || C->GetRotate() ? Horizontal(C->GetTabPosition())
                                                             : Horizontal(C->GetTabPosition());
    for (int V = From; V < To && V + 1 < N; ++V) {
      TcxTab* A = C->VisibleTabs()->GetTab(V);
      TcxTab* B = C->VisibleTabs()->GetTab(V + 1);
      // The last button of one row and the first of the next have no common gap.
      if (A->Row != B->Row) continue;
      const TRect RA = A->Bounds(), RB = B->Bounds();
      if (Hor) {
        // Finds the middle of the gap whichever button comes first on screen. Buttons at 0 to 50
        // and 60 to 110 give (50 + 60) / 2 - 1 = 54, so the dark line is at 54, the light one at
        // 55, and four pixels stay free on either side.
        const int X = (std::min(RA.Right, RB.Right) + std::max(RA.Left, RB.Left)) / 2 - 1;
        ACanvas->FillRect({X, RA.Top + 2, X + 1, RA.Bottom - 2}, clBtnShadow);
        ACanvas->FillRect({X + 1, RA.Top + 2, X + 2, RA.Bottom - 2}, clBtnHighlight);
      } else {
        const int Y = (std::min(RA.Bottom, RB.Bottom) + std::max(RA.Top, RB.Top)) / 2 - 1;
        ACanvas->FillRect({RA.Left + 2, Y, RA.Right - 2, Y + 1}, clBtnShadow);
        ACanvas->FillRect({RA.Left + 2, Y + 1, RA.Right - 2, Y + 2}, clBtnHighlight);
      }
    }
    TcxPCButtonedPainter::DrawTabs(ACanvas);
  }

protected:
  void DrawTabFrame(TcxCanvas* C, int V) override {
    TcxTab* T = FControl->VisibleTabs()->GetTab(V);
    const TRect B = T->Bounds();
    // The whole bounds are filled, edges included, because a button at rest gets no border to
    // cover them.
    C->FillRect(B, GetTabColor(V));
    // Marked buttons look pushed in, hot or focused ones get a thin raised outline and all others
    // stay flat.
    if (IsTabRaised(V)) {
      C->Draw3DEdgeRing(B, true, true);
      C->Draw3DEdgeRing({B.Left + 1, B.Top + 1, B.Right - 1, B.Bottom - 1}, true, false);
    } else if (T->IsHot() || T->IsFocused()) {
      C->DrawTwoColorFrame(B, clBtnHighlight, clBtnShadow);
    }
  }
};

const TcxPCPainterClassInfo TcxPCTabsPainter::Info = [] {
  TcxPCPainterClassInfo I;
  I.StyleID = 1;
  I.StyleName = "Tabs";
  // Claims style codes 1 and 3. Code 1 is also the one GetStyleForLookAndFeel assumes when the
  // look and feel has no painter.
  I.DefaultForStyleCodes = (1u << 1) | (1u << 3);
  // Makes this the style GetDefaultStyleID returns under native style, unless a class registered
  // later carries the mark too.
  I.FallbackWhenNative = true;
  I.Create = &MakePainter<TcxPCTabsPainter>;
  return I;
}();

const TcxPCPainterClassInfo TcxPCButtonsPainter::Info = [] {
  TcxPCPainterClassInfo I;
  I.StyleID = 2;
  I.StyleName = "Buttons";
  I.ButtonStyleKind = 1;
  I.AllowsMultiSelect = true;
  // Switches on the one-pixel insets and offsets for pushed-in buttons in
  // CalculateTabImageAndTextRects, while the exchange of top and bottom offsets is turned off
  // below.
  I.TabsActAsButtons = true;
  I.MirrorsContentOffsets = false;
  I.Create = &MakePainter<TcxPCButtonsPainter>;
  return I;
}();

const TcxPCPainterClassInfo TcxPCFlatButtonsPainter::Info = [] {
  TcxPCPainterClassInfo I;
  I.StyleID = 3;
  I.StyleName = "FlatButtons";
  I.ButtonStyleKind = 2;
  I.AllowsMultiSelect = true;
  I.TabsActAsButtons = true;
  I.MirrorsContentOffsets = false;
  I.Create = &MakePainter<TcxPCFlatButtonsPainter>;
  return I;
}();

const TcxPCPainterClassInfo TcxPCFlatPainter::Info = [] {
  TcxPCPainterClassInfo I;
  I.StyleID = 7;
  I.StyleName = "Flat";
  // Style code 0 leads to this class unless a class registered later claims it as well.
  I.DefaultForStyleCodes = 1u << 0;
  I.Create = &MakePainter<TcxPCFlatPainter>;
  return I;
}();

}  // namespace

// The address of the static record identifies the class: registering twice is detected, and
// unregistering works, by comparing these pointers.
TcxPCPainterClass cxPCTabsPainterClass() { return &TcxPCTabsPainter::Info; }
TcxPCPainterClass cxPCButtonsPainterClass() { return &TcxPCButtonsPainter::Info; }
TcxPCPainterClass cxPCFlatButtonsPainterClass() { return &TcxPCFlatButtonsPainter::Info; }
TcxPCPainterClass cxPCFlatPainterClass() { return &TcxPCFlatPainter::Info; }

// The order counts. Starting from an empty registry, Tabs becomes the first entry and so the
// general default, while a later class wins when several claim the same style code. A second call
// adds nothing, since registered classes are skipped.
void RegisterStandardTabPainters() {
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCTabsPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCButtonsPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCFlatButtonsPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCExtraFlatPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCUltraFlatPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCFlatPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCOffice11PainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCSlantedPainterClass());
  TcxPCPaintersFactory::RegisterTabPainterClass(cxPCOneNotePainterClass());
}
