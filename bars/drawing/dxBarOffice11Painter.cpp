// dxBarOffice11Painter.cpp — the Office 2003 look. Every colour is read from
// the Office 2003 colour scheme at drawing time (it changes with the system
// colours and the theme); the scheme's shared brushes are used while a
// manager or status bar holds the scheme locked, else brushes of the same
// colours kept here.
#include <algorithm>
#include <map>
#include "bars/drawing/dxBarDrawing.h"
#include "bars/drawing/dxBarPainters.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"

namespace {

// The scheme's colour variables by their slots.
enum : int {
  scDock1 = 1, scDock2 = 2, scColumn1 = 3, scColumn2 = 4,
  // The state-dependent slots come in runs of three, picked by adding the mark state to the base:
  // scMark1 + 2 is slot 7, and slot 8 already belongs to scMark2. Callers therefore clamp the
  // state to 0..2 before adding it, otherwise they would read a colour of the next run.
  scMark1 = 5,          // + state (0 normal, 1 hot, 2 pressed)
  scMark2 = 8,          // + state
  scToolbarShadow = 11, scToolbarCorner = 12,
  scMarkCorner = 13,    // + state
  scMarkShadow = 16,    // + state
  scGripDark = 19, scGripLight = 20, scSeparatorDark = 21, scSeparatorLight = 22,
  scMarkArrow = 23, scMarkArrowShadow = 24, scFloatingBorder = 25, scFloatingInner = 26,
  scCaptionText = 29, scCaptionMark = 30, scMenuBack = 32, scMenuFrame = 39,
  scSelected = 41, scHighlightFrame = 42, scHot1 = 43, scHot2 = 44, scDown1 = 45, scDown2 = 46,
  scComboButton = 47, scChecked = 48, scPressed = 49, scDetachBar = 50, scMenuText = 52, scDisabledText = 53,
};

TColor S(int Slot) {
  // Before any manager or status bar computed the scheme its slots are 0.
  if (Office11Slot(scDock1) == TColor(0)) ReloadOffice11Scheme();
  // Read after the possible reload, so even the first colour asked for is a computed one. The
  // value may change with the system colours, so callers ask again at each drawing instead of
  // keeping it.
  return Office11Slot(Slot);
}

// The scheme's brush N (that paints Slot) while locked, else one of ours.
HBRUSH SchemeBrush(int N, int Slot) {
  // N of 0 means that no shared brush is wanted and goes straight to the brushes kept here. A null
  // result from Office11Brush also falls through to them.
  if (N > 0)
    if (HBRUSH B = Office11Brush(N)) return B;
  // Keyed by slot, so all callers that name the same slot share one brush. The map owns these
  // brushes: callers must not delete them.
  static std::map<int, std::pair<COLORREF, HBRUSH>> Own;
  // Resolved to RGB before the comparison, so a slot holding a system colour index is noticed when
  // the colour behind the index changes, though the index itself stays the same.
  const COLORREF C = ColorToRGB(S(Slot));
  auto& E = Own[Slot];
  // Covers both the first use of a slot and a changed colour. The old brush is deleted here, so a
  // handle returned earlier must not be held across a colour change.
  if (!E.second || E.first != C) {
    if (E.second) DeleteObject(E.second);
    E = {C, CreateSolidBrush(C)};
  }
  return E.second;
}

// Returns a shrunken copy and does not clamp: a rectangle 1 pixel wide deflated by 1 ends with
// Right one less than Left. Callers that may meet small rectangles have to test for that
// themselves.
TRect Deflated(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

bool VerticalBar(const TdxBarPaintWindow& W) { return W.DockingStyle() == dsLeft || W.DockingStyle() == dsRight; }

// The halfway colour, used for the single pixels that soften the rounded corners of toolbars and
// marks.
TColor Mix(TColor A, TColor B) { return MixColors(A, B, 50); }

void Px(HDC DC, int X, int Y, TColor C) { SetPixel(DC, X, Y, ColorToRGB(C)); }

// The colour FillTwoStageGradientRect paints at Position of R.
TColor TwoStageColorAt(const TRect& R, int Position, TColor C1, TColor C2, bool Horizontal) {
  const int Extent = Horizontal ? R.Width() : R.Height();
  if (Extent <= 0) return C1;
  // Positions outside R take the colour index of the nearest end. With R.Left = 10 and a width of
  // 20, Position 35 gives 25 and is clamped to 19, the last pixel.
  const int I = std::clamp(Position - (Horizontal ? R.Left : R.Top), 0, Extent - 1);
  HDC Mem = CreateCompatibleDC(nullptr);
  HBITMAP Bmp = CreateCompatibleBitmap(Mem, 1, Extent);
  HGDIOBJ Old = SelectObject(Mem, Bmp);
  FillTwoStageGradientRect(Mem, {0, 0, 1, Extent}, C1, C2, false);
  const COLORREF Result = GetPixel(Mem, 0, I);
  // The bitmap has to be deselected before DeleteObject, since GDI does not delete a bitmap that
  // is still selected into a device context.
  SelectObject(Mem, Old);
  DeleteObject(Bmp);
  DeleteDC(Mem);
  return TColor(Result);
}

// The dock gradient's ends for a dock site of the given side.
void DockColors(TdxBarDockingStyle Side, TColor& C1, TColor& C2) {
  // Dock sites at the left and right get two equal ends, which turns their gradient into one flat
  // colour: the left site takes the start of the horizontal gradient and the right site its end.
  // The other sites run from scDock1 to scDock2.
  C1 = S(scDock1);
  C2 = S(scDock2);
  if (Side == dsLeft) C2 = C1;
  if (Side == dsRight) C1 = C2;
}

// The toolbar gradient's rectangle (window coordinates): the whole window,
// less one pixel at each end across the bar for a toolbar window.
TRect BarRect(const TdxBarPaintWindow& W) {
  TRect R = W.WindowRect();
  // The pixel left out on each side is where DrawDockedBarBorder shows the dock site and draws the
  // shadow line. A horizontal toolbar window 26 high thus has its gradient in rows 1 to 24. Menus
  // and the quick customization window keep the full rectangle.
  if (W.PaintType() != ptMenu && !W.IsQuickCustomization()) {
    if (VerticalBar(W))
      R = Deflated(R, 1, 0);
    else
      R = Deflated(R, 0, 1);
  }
  return R;
}

}  // namespace

TdxBarItemControlPainterClass TdxBarItemControlOffice11Painter::Instance() {
  // Created on the first call and shared by all windows; the pointer stays valid until the program
  // ends and is not the caller's to delete.
  static const TdxBarItemControlOffice11Painter P;
  return &P;
}

// -- the operations this style adds -----------------------------------------

void TdxBarItemControlOffice11Painter::DrawGripDots(const TdxBarPaintWindow&, HDC DC, const TRect& R,
                                                    bool Vertical) const {
  DrawOffice11GripDots(DC, R, Vertical);
}

// The tests go from the special to the general, so their order matters: the quick customization
// window is flat, then comes the merely hot button, then the pressed or down one with and without
// the selection.
void TdxBarItemControlOffice11Painter::FillButtonGradient(const TdxBarPaintWindow& W, HDC DC, const TRect& R,
                                                          bool Pressed, bool Down, bool Selected) const {
  // The gradient runs across the bar: top to bottom on a horizontal bar, left to right on a
  // vertical one.
  const bool Horz = W.PaintType() == ptVert || VerticalBar(W);
  if (W.IsQuickCustomization()) {
    FillRectWithColor(DC, R, Down || Pressed ? S(scComboButton) : S(scHot1));
  } else if (!Down && !Pressed) {
    FillGradientRect(DC, R, S(scHot1), S(scHot2), Horz);
  } else if (Selected) {
    // The two down colours are swapped here, so a down button under the selection looks different
    // from one that is only down.
    FillGradientRect(DC, R, S(scDown2), S(scDown1), Horz);
  } else if (ColorToRGB(S(scDown1)) == ColorToRGB(S(scDown2))) {
    // Equal ends would give a plain fill of scDown1 anyway; in that case the checked colour is
    // used instead. The comparison is made on resolved RGB values, as two different TColor values
    // can mean the same colour.
    FillRectWithColor(DC, R, S(scChecked));
  } else {
    FillGradientRect(DC, R, S(scDown1), S(scDown2), Horz);
  }
}

// -- switches, colours and brushes -------------------------------------------

bool TdxBarItemControlOffice11Painter::KeepButtonTextColor() const { return !IsOffice11SchemeThemed(); }
TColor TdxBarItemControlOffice11Painter::GetDateNavigatorColor() const { return S(scDock1); }

// This brush and the next two name the same slot, so bars, submenus and quick controls share one
// background brush whether or not the scheme is locked.
HBRUSH TdxBarItemControlOffice11Painter::GetBarBrush() const { return SchemeBrush(5, scMenuBack); }
HBRUSH TdxBarItemControlOffice11Painter::GetSubMenuBrush() const { return SchemeBrush(5, scMenuBack); }
HBRUSH TdxBarItemControlOffice11Painter::GetQuickControlBrush() const { return SchemeBrush(5, scMenuBack); }
HBRUSH TdxBarItemControlOffice11Painter::GetBarBackgroundBrush(const TdxBarPaintSettings&) const {
  return SchemeBrush(8, scComboButton);
}
HBRUSH TdxBarItemControlOffice11Painter::GetCheckedBrush() const { return SchemeBrush(9, scChecked); }
HBRUSH TdxBarItemControlOffice11Painter::GetPressedBrush() const { return SchemeBrush(10, scPressed); }
HBRUSH TdxBarItemControlOffice11Painter::GetHotBrush() const { return SchemeBrush(7, scSelected); }
HBRUSH TdxBarItemControlOffice11Painter::GetBorderBrush(const TdxBarItemPaint&, TdxBarStaticBorderStyle) const {
  return SchemeBrush(11, scMenuFrame);
}
HBRUSH TdxBarItemControlOffice11Painter::GetSubMenuSeparatorBrush(const TdxBarPaintWindow&) const {
  return SchemeBrush(3, scSeparatorDark);
}
// The base slot without a state added, that is, the mark shadow of the normal state.
HBRUSH TdxBarItemControlOffice11Painter::GetInPlaceSubItemBrush() const { return SchemeBrush(16, scMarkShadow); }
TColor TdxBarItemControlOffice11Painter::GetFadedImageColor(const TdxBarPaintSettings&) const { return S(scMark1); }
TColor TdxBarItemControlOffice11Painter::GetBarCaptionColor(const TdxBarPaintWindow&, bool) const {
  return S(scFloatingBorder);
}
TColor TdxBarItemControlOffice11Painter::GetBarCaptionTextColor(const TdxBarPaintWindow&) const {
  return S(scCaptionText);
}
// States 1 and 2, hot and pressed, share the highlighted colour; any other value is drawn like the
// caption text.
TColor TdxBarItemControlOffice11Painter::GetBarCaptionMarkColor(const TdxBarPaintWindow&, int State) const {
  return State == 1 || State == 2 ? S(scCaptionMark) : S(scCaptionText);
}

void TdxBarItemControlOffice11Painter::GetEditColors(const TdxBarItemPaint& C, TColor& TextColor,
                                                     TColor& BackColor) const {
  // Only the text colour comes from the scheme. The background uses system colours, so an enabled
  // edit has the ordinary window background.
  TextColor = C.Enabled ? S(scMenuText) : S(scDisabledText);
  BackColor = C.Enabled ? clWindow : clBtnFace;
}

void TdxBarItemControlOffice11Painter::GetTextColors(const TdxBarItemPaint&, bool Enabled, bool Selected,
                                                     bool KeepColor, TColor& OffsetColor, TColor& MainColor) const {
  // Disabled comes first, so a selected but disabled item keeps the disabled colour. KeepColor
  // suppresses only the selection colour, never the disabled one.
  if (!Enabled)
    MainColor = S(scDisabledText);
  else if (Selected && !KeepColor)
    MainColor = IsBtnFaceWhite() ? TColor(0xFFFFFF) : S(scCaptionText);
  else
    MainColor = S(scMenuText);
  // Both colours are equal, so text drawn a second time at an offset does not get a contrasting
  // edge in this style.
  OffsetColor = MainColor;
}

// Supplies the arrow's colour and the brush behind it as a pair. Both put the disabled state first
// and then look at the selection; Pressed matters only while the item is selected.
void TdxBarItemControlOffice11Painter::GetArrowParams(const TdxBarItemPaint& C, int& Color, HBRUSH& Brush,
                                                      bool Pressed, bool, bool Selected) const {
  const TdxBarPaintWindow& W = *C.Window;
  TColor A;
  if (!C.Enabled)
    A = S(scDisabledText);
  else if (Selected && IsBtnFaceWhite())
    A = TColor(0xFFFFFF);
  else if (Selected && Pressed && !IsOffice11SchemeThemed())
    A = clHighlightText;
  else
    A = S(scMenuText);
  // Handed out as a resolved RGB value because some of the choices above can be system colour
  // indexes, such as clHighlightText. DrawDownTriangle turns the number back into a TColor.
  Color = int(ColorToRGB(A));
  if (!C.Enabled)
    Brush = GetSysColorBrush(COLOR_BTNFACE);
  else if (!Selected)
    Brush = W.CurrentBrush();
  else
    Brush = Pressed ? W.PressedBrush() : W.HotBrush();
}

void TdxBarItemControlOffice11Painter::GetComboArrowParams(const TdxBarItemPaint& C, int& Color, HBRUSH& Brush,
                                                           bool Pressed, bool Down, bool Selected) const {
  // The arrow colour is kept as computed here; only the brush is replaced below, and only for an
  // enabled control.
  GetArrowParams(C, Color, Brush, Pressed, Down, Selected);
  if (!C.Enabled) return;
  // Selection outranks the press: a selected combo gets the hot brush even while its button is
  // down, unlike in GetArrowParams. The pressed brush is left for a button held down without the
  // selection.
  if (Selected)
    Brush = C.Window->HotBrush();
  else if (C.ButtonPressed)
    Brush = C.Window->PressedBrush();
}

HBRUSH TdxBarItemControlOffice11Painter::GetButtonBrush(const TdxBarItemPaint& C, bool Pressed, bool Down,
                                                        bool Selected, bool NoImage) const {
  // Flat decides on the brush first; a single result is then exchanged, recognised by comparing
  // the handles.
  const HBRUSH B = TdxBarItemControlFlatPainter::GetButtonBrush(C, Pressed, Down, Selected, NoImage);
  // Flat's glyph-column brush: here the column is the window's gradient.
  if (B == StyleBrush(C.Window->Settings(), 2) && C.Window->PaintType() == ptMenu && !Selected && !Down)
    return C.Window->CurrentBrush();
  return B;
}

// -- dock sites and toolbars ---------------------------------------------------

void TdxBarItemControlOffice11Painter::DrawDockControlBackground(const TdxBarPaintWindow& W, HDC DC, TColor,
                                                                 HBRUSH, const TRect& R, TPoint) const {
  TColor C1, C2;
  DockColors(W.DockingStyle(), C1, C2);
  TRect Site = W.ClientRect();
  // A window without a client rectangle is treated as if the part to be painted were the whole
  // site.
  if (Site.IsEmpty()) Site = R;
  TBitmap* Cache = W.BackgroundCache();
  if (!Cache) {
    // The gradient is laid out over the whole site and only clipped to R. Filling R alone would
    // restart the gradient in each repainted part and leave visible seams. The guard takes the
    // clip off again.
    TSaveDcGuard State(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    FillGradientRect(DC, Site, C1, C2, true);
    return;
  }
  // The gradient is rendered once per size and colour change; the dock site
  // empties its cache then.
  if (Cache->Empty()) {
    // The bitmap has its origin at the site's top left corner, so the gradient is drawn from 0,0
    // and not from the site's own position.
    Cache->SetSize(Site.Width(), Site.Height());
    FillGradientRect(Cache->Canvas()->GetHandle(), {0, 0, Site.Width(), Site.Height()}, C1, C2, true);
  }
  // Copies the piece that belongs under R. With Site.Left = 10 and R.Left = 50 the copy starts at
  // bitmap column 40.
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Cache->Canvas()->GetHandle(), R.Left - Site.Left, R.Top - Site.Top,
         SRCCOPY);
}

void TdxBarItemControlOffice11Painter::DrawDockedBarBitmapBackground(const TdxBarPaintWindow& W, HDC DC,
                                                                     const TRect& R) const {
  // The main menu bar and borderless bars have no toolbar gradient, and a background bitmap takes
  // precedence over it. The base painter handles these.
  if (W.IsMainMenu() || W.BorderNone() || W.HasBackgroundBitmap()) {
    TdxBarItemControlPainter::DrawDockedBarBitmapBackground(W, DC, R);
    return;
  }
  // The gradient belongs to the window: shift it so that client and frame
  // continue into each other.
  TRect G = BarRect(W);
  const TPoint O = W.ClientOrigin();
  // Moves the rectangle from window to client coordinates. A gradient spanning 1 to 25 with a
  // ClientOrigin of 2 is drawn from -1 to 23, so its first rows fall outside the client area,
  // under the frame.
  OffsetRect(&G, -O.X, -O.Y);
  TSaveDcGuard State(DC);
  // G is always filled as a whole and R only limits what is touched, so a partial repaint produces
  // the same colours as a full one.
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  FillTwoStageGradientRect(DC, G, S(scColumn1), S(scColumn2), VerticalBar(W));
}

void TdxBarItemControlOffice11Painter::DrawBarBitmapBackground(const TdxBarPaintWindow& W, HDC DC,
                                                               const TRect& R) const {
  if (W.IsQuickCustomization() || W.HasBackgroundBitmap()) {
    TdxBarItemControlFlatPainter::DrawBarBitmapBackground(W, DC, R);
    return;
  }
  TSaveDcGuard State(DC);
  // As for docked bars, the clip limits the painting while the gradient still spans the whole
  // client rectangle, from top to bottom.
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  FillGradientRect(DC, W.ClientRect(), S(scColumn1), S(scColumn2), false);
}

void TdxBarItemControlOffice11Painter::DrawQuickControlBorder(const TdxBarPaintWindow& W, HDC DC, const TRect&,
                                                              const TRect&) const {
  // Only the strip shared with the owner is painted here. The rings around a quick customization
  // window come from DrawFloatingBarBorder.
  const TRect J = W.OwnerJointRect();
  if (!J.IsEmpty()) FillRectWithColor(DC, J, S(scMenuBack));
}

// The themed branch names the base class explicitly but calls it on the XP painter's instance. The
// base body runs, and the virtual methods it calls are answered by the XP painter instead of this
// one.
void TdxBarItemControlOffice11Painter::DrawBarSizeGrip(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                       const TRect& R) const {
  // With visual styles the grip and its measures are the themed ones.
  if (W.ThemesAvailable())
    TdxBarItemControlXPPainter::Instance()->TdxBarItemControlPainter::DrawBarSizeGrip(W, DC, Brush, R);
  else
    TdxBarItemControlFlatPainter::DrawBarSizeGrip(W, DC, Brush, R);
}

// Uses the same construction as DrawBarSizeGrip: the base body on the XP instance, so that the
// virtual calls inside it get the themed answers.
void TdxBarItemControlOffice11Painter::DrawStatusBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                           const TRect& R) const {
  if (W.ThemesAvailable())
    TdxBarItemControlXPPainter::Instance()->TdxBarItemControlPainter::DrawStatusBarBorder(W, DC, Brush, R);
  else
    TdxBarItemControlFlatPainter::DrawStatusBarBorder(W, DC, Brush, R);
}

// Here the XP painter's method is called without naming a base class, so the XP painter's own
// choice of implementation applies.
void TdxBarItemControlOffice11Painter::DrawStatusBarBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                               TColor Color, const TRect& R) const {
  if (W.ThemesAvailable())
    TdxBarItemControlXPPainter::Instance()->DrawStatusBarBackground(W, DC, Brush, Color, R);
  else
    TdxBarItemControlFlatPainter::DrawStatusBarBackground(W, DC, Brush, Color, R);
}

void TdxBarItemControlOffice11Painter::GetBarBorders(const TdxBarPaintWindow& W, bool Docked, TRect& R) const {
  if (W.IsMainMenu()) {
    // The rectangle holds four border widths, not a position. A main menu bar has borders only
    // across its length, 2 pixels each, the same strips that DrawDockedBarBorder paints for it.
    R = VerticalBar(W) ? TRect{2, 0, 2, 0} : TRect{0, 2, 0, 2};
    return;
  }
  TdxBarItemControlFlatPainter::GetBarBorders(W, Docked, R);
}

void TdxBarItemControlOffice11Painter::GetDockedBarBorderOffsets(const TdxBarPaintWindow& W, TRect& R) const {
  GetBarBorders(W, true, R);
}

// Paints the frame from outside to inside and hands back in R what is left for the interior. The
// whole area is filled first and single pixels and strips are then laid over it, so the steps
// cannot be reordered freely.
void TdxBarItemControlOffice11Painter::DrawDockedBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH,
                                                           TRect& R) const {
  const bool Vert = VerticalBar(W);
  // Calls the base class by name on purpose: the override in this class would paint the toolbar
  // gradient where the dock site has to show through. Empty rectangles are skipped.
  auto Dock = [&](const TRect& X) {
    if (!X.IsEmpty()) TdxBarItemControlPainter::DrawDockedBarBitmapBackground(W, DC, X);
  };
  // A main menu bar gets just two strips of dock background along its long sides. It leaves here,
  // so it has neither corners, shadow nor grip, and R shrinks only across the bar.
  if (W.IsMainMenu()) {
    if (Vert) {
      Dock({R.Left, R.Top, R.Left + 2, R.Bottom});
      Dock({R.Right - 2, R.Top, R.Right, R.Bottom});
      R = Deflated(R, 2, 0);
    } else {
      Dock({R.Left, R.Top, R.Right, R.Top + 2});
      Dock({R.Left, R.Bottom - 2, R.Right, R.Bottom});
      R = Deflated(R, 0, 2);
    }
    return;
  }
  // A borderless bar skips the whole picture but still has R reduced by 2 on each side below, and
  // can still show its grip.
  if (!W.BorderNone()) {
    // The picture of a horizontal toolbar in (along, across) coordinates;
    // a vertical one is the same picture transposed, except its leading end.
    const int L = Vert ? R.Top : R.Left, T = Vert ? R.Left : R.Top;
    const int Rt = Vert ? R.Bottom : R.Right, B = Vert ? R.Right : R.Bottom;
    // A is the position along the bar and C the one across it. The point (5, 1) becomes x = 5, y =
    // 1 on a horizontal bar and x = 1, y = 5 on a vertical one.
    auto Map = [&](int A, int C) { return Vert ? TPoint{C, A} : TPoint{A, C}; };
    auto Rect = [&](int A1, int C1, int A2, int C2) {
      return Vert ? TRect{C1, A1, C2, A2} : TRect{A1, C1, A2, C2};
    };
    // Takes bar coordinates, so the corner pixels below are written once for both directions.
    auto Pixel = [&](int A, int C, TColor Color) {
      const TPoint P = Map(A, C);
      Px(DC, P.X, P.Y, Color);
    };
    auto DockPx = [&](int A, int C) { Dock(Rect(A, C, A + 1, C + 1)); };
    // The dock gradient at window x, and the toolbar gradient at v across.
    TColor D1, D2;
    DockColors(W.DockingStyle(), D1, D2);
    TRect Site = W.DockSiteRect();
    // Without a dock site rectangle the window's own rectangle stands for the span of the dock
    // gradient.
    if (Site.IsEmpty()) Site = W.WindowRect();
    auto D = [&](int A) {
      // Adding DockedRect().Left turns a window position into a place within the dock site. A
      // vertical bar needs no lookup, because DockColors gives the left and right sites a single
      // colour.
      return Vert ? D1 : GradientColorAt(Site, W.DockedRect().Left + A, D1, D2, true);
    };
    const TRect BarR = BarRect(W);
    auto Tg = [&](int V) { return TwoStageColorAt(BarR, V, S(scColumn1), S(scColumn2), Vert); };
    // Keeps the slot sums below within their runs of three, whatever MarkState returns.
    const int State = std::clamp(W.MarkState(), 0, 2);
    const TColor Cc = S(scToolbarCorner), Sh = S(scToolbarShadow);
    const TColor M1 = S(scMark1 + State), M2 = S(scMark2 + State), Mc = S(scMarkCorner + State);
    const bool Mark = W.ShowMark();

    // The base coat covers all of R, including the gaps and corners, so it must come before
    // everything that follows.
    DrawDockedBarBitmapBackground(W, DC, R);
    // Leading gap.
    Dock(Rect(L, T, L + 2, B));
    Dock(Rect(L + 2, T, Rt, T + 1));
    // The body of the toolbar starts here, 2 pixels along and 1 across. For a horizontal R of 0,0
    // to 200,26 that is the pixel (2, 1); the worked numbers below use this size.
    const int L1 = L + 2, T1 = T + 1;
    // Leading end: a 2-pixel radius at the bottom of a horizontal bar, one
    // pixel at the right of a vertical one.
    if (!Vert) {
      // With the bottom at 26, the pixels (2, 24) and (3, 25) show the dock site and (3, 23) takes
      // the corner colour. The half-mixed pixels (2, 23) and (3, 24) lie between them and smooth
      // the curve.
      DockPx(L1, B - 2);
      DockPx(L1 + 1, B - 1);
      Pixel(L1 + 1, B - 3, Cc);
      Pixel(L1, B - 3, Mix(D(L1), Cc));
      Pixel(L1 + 1, B - 2, Mix(D(L1), Cc));
    } else {
      // The smaller radius needs no extra dock pixels: the one at the body's corner, set at the
      // end, is enough.
      Pixel(L1 + 1, B - 2, Cc);
      Pixel(L1, B - 2, Mix(D(L1), Cc));
      Pixel(L1 + 1, B - 1, Mix(D(L1), Cc));
    }
    Pixel(L1, T1 + 1, Mix(D(L1), Tg(Vert ? L1 : T1 + 1)));
    Pixel(L1 + 1, T1, Mix(D(L1), Tg(Vert ? L1 : T1 + 1)));
    // Top and far end.
    if (Mark) {
      // The mark takes up the last 12 pixels, here columns 188 to 199. Its corner pixels are set
      // one by one and are left out of the region filled below, so the gradient does not cover
      // them.
      Pixel(Rt - 12, T1, Mc);
      Pixel(Rt - 2, T1 + 1, Mc);
      Pixel(Rt - 13, T1, Mix(Mc, Tg(T1 + 1)));
      Pixel(Rt - 2, T1, Mix(Mc, D(Rt)));
      Pixel(Rt - 1, T1 + 1, Mix(Mc, D(Rt)));
      {
        // The clip must end with this block. The two pixels set right after it, here (199, 24) and
        // (198, 25), lie outside the region and would not appear under it.
        TSaveDcGuard Clip(DC);
        // CombineRgn needs an existing region as its destination, so the union starts from an
        // empty one.
        HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
        auto Add = [&](const TRect& X) {
          HRGN P = CreateRectRgn(X.Left, X.Top, X.Right, X.Bottom);
          CombineRgn(Rgn, Rgn, P, RGN_OR);
          // The union holds its own copy of the area, so each part can be deleted at once.
          DeleteObject(P);
        };
        // The four strips cover only the frame's share of the mark: its top row, the far side and
        // the two bottom rows. The inside belongs to the client area and is painted by
        // DrawBarMarkBackground.
        Add(Rect(Rt - 11, T1, Rt - 2, T1 + 1));
        Add(Rect(Rt - 2, T1 + 2, Rt, B - 2));
        Add(Rect(Rt - 12, B - 1, Rt - 2, B));
        Add(Rect(Rt - 11, B - 2, Rt - 1, B - 1));
        // RGN_AND narrows the clip already in force instead of replacing it. GDI works on a copy
        // of the region, which is why it can be deleted before the fill.
        ExtSelectClipRgn(DC, Rgn, RGN_AND);
        DeleteObject(Rgn);
        // One fill over the mark's full rectangle, so that all the strips show parts of a single
        // gradient instead of each having its own.
        FillTwoStageGradientRect(DC, Rect(Rt - 12, T1, Rt, B), M1, M2, Vert);
      }
      Pixel(Rt - 1, B - 2, Mix(M2, D(Rt)));
      Pixel(Rt - 2, B - 1, Mix(M2, D(Rt)));
    } else {
      Pixel(Rt - 2, T1, Mix(D(Rt), Tg(T1 + 1)));
      Pixel(Rt - 1, T1 + 1, Mix(D(Rt), Tg(T1 + 1)));
    }
    // Bottom: the shadow line.
    const int ShadowEnd = Mark ? Rt - 13 : Rt - 2;
    // Starts after the rounded leading end and stops before the mark or the far corner. In a
    // 200-pixel bar it covers columns 4 to 186 with a mark and 4 to 197 without.
    const TRect Shadow = Rect(L1 + 2, B - 1, ShadowEnd, B);
    // A very short bar leaves no room between the two ends, and the line is then dropped.
    if (!Shadow.IsEmpty()) FillRectWithColor(DC, Shadow, Sh);
    // Joins the shadow line to the mark: the corner colour sits in the inner angle, and two pixels
    // mixed from it and the mark's end colour lead over to the mark.
    if (Mark) {
      Pixel(Rt - 13, B - 1, Mix(M2, Cc));
      Pixel(Rt - 12, B - 2, Mix(M2, Cc));
      Pixel(Rt - 13, B - 2, Cc);
    } else {
      Pixel(Rt - 2, B - 1, Mix(Cc, D(Rt)));
      Pixel(Rt - 1, B - 2, Mix(Cc, D(Rt)));
      Pixel(Rt - 2, B - 2, Cc);
    }
    // The body's corners show the dock site.
    DockPx(L1, T1);
    DockPx(Rt - 1, T1);
    DockPx(L1, B - 1);
    DockPx(Rt - 1, B - 1);
  }
  // The caller gets the interior without the 2-pixel border, and the grip below is placed relative
  // to it.
  R = Deflated(R, 2, 2);
  if (!W.ShowGrip()) return;
  // The grip lies at the leading end, O pixels in and GW wide, and stays 3 pixels clear of both
  // long sides.
  const int O = GetGripOffset(), GW = GetGripBarWidth();
  if (!Vert)
    DrawGripDots(W, DC, {R.Left + O, R.Top + 3, R.Left + O + GW, R.Bottom - 3}, true);
  else
    DrawGripDots(W, DC, {R.Left + 3, R.Top + O, R.Right - 3, R.Top + O + GW}, false);
}

void TdxBarItemControlOffice11Painter::DrawToolbarSeparator(const TdxBarPaintWindow& W, HDC DC, bool Vertical,
                                                            HBRUSH Brush, const TRect& Rect) const {
  // The lines below cover only a small part of Rect, so the background has to be painted first.
  W.PaintBackground(DC, Rect, Brush);
  const int O = GetToolbarSeparatorOffset();
  if (!Vertical) {
    const TRect R{Rect.Left + O, Rect.Top, Rect.Right - O, Rect.Bottom};
    // The light line is one pixel right of and one below the dark one, which makes the separator
    // look engraved. In a Rect 22 high the dark line covers rows 3 to 17 and the light one rows 4
    // to 18.
    FillRectWithColor(DC, {R.Left, R.Top + 3, R.Left + 1, R.Bottom - 4}, S(scSeparatorDark));
    FillRectWithColor(DC, {R.Left + 1, R.Top + 4, R.Left + 2, R.Bottom - 3}, S(scSeparatorLight));
  } else {
    const TRect R{Rect.Left, Rect.Top + O, Rect.Right, Rect.Bottom - O};
    // The same pair transposed: on a vertical bar the lines lie flat, with the light one below and
    // one pixel to the right.
    FillRectWithColor(DC, {R.Left + 3, R.Top, R.Right - 4, R.Top + 1}, S(scSeparatorDark));
    FillRectWithColor(DC, {R.Left + 4, R.Top + 1, R.Right - 3, R.Top + 2}, S(scSeparatorLight));
  }
}

void TdxBarItemControlOffice11Painter::DrawBarMarkBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                             const TRect& R) const {
  if (W.Floating()) {
    TdxBarItemControlFlatPainter::DrawBarMarkBackground(W, DC, Brush, R);
    return;
  }
  const bool Vert = VerticalBar(W);
  const int State = std::clamp(W.MarkState(), 0, 2);
  TRect M = R;
  // Only a docked toolbar with a frame has the shaped mark that continues into the frame. On
  // borderless bars and the main menu the mark simply fills R.
  if (!W.BorderNone() && !W.IsMainMenu()) {
    const TColor Mc = S(scMarkCorner + State);
    TRect G = BarRect(W);
    OffsetRect(&G, -W.ClientOrigin().X, -W.ClientOrigin().Y);
    if (!Vert) {
      W.PaintBackground(DC, {R.Left, R.Top, R.Left + 2, R.Bottom}, Brush);
      // The gradient reaches 2 pixels beyond R on both sides, into the height of the frame. For R
      // from 0 to 22 it runs from -2 to 24, so the mark's end colours do not fall on the edge of
      // the client area.
      M = {R.Left + 2, R.Top - 2, R.Right, R.Bottom + 2};
      Px(DC, R.Left + 1, R.Top, Mix(Mc, TwoStageColorAt(G, R.Top + 2, S(scColumn1), S(scColumn2), false)));
    } else {
      W.PaintBackground(DC, {R.Left, R.Top, R.Right, R.Top + 2}, Brush);
      M = {R.Left - 2, R.Top + 2, R.Right + 2, R.Bottom};
      Px(DC, R.Left, R.Top + 1, Mix(Mc, TwoStageColorAt(G, R.Left + 2, S(scColumn1), S(scColumn2), true)));
    }
  }
  FillTwoStageGradientRect(DC, M, S(scMark1 + State), S(scMark2 + State), Vert);
}

void TdxBarItemControlOffice11Painter::DrawBarMarkSigns(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  if (W.Floating()) {
    TdxBarItemControlFlatPainter::DrawBarMarkSigns(W, DC, R);
    return;
  }
  const bool Vert = VerticalBar(W);
  // Insets for bars whose mark does not extend into a frame: F along the bar and G across it. With
  // a frame both are 0 and the signs sit closer to the edges of R.
  const int F = W.BorderNone() || W.IsMainMenu() ? 2 : 0, G = F ? 1 : 0;
  // Draws each sign twice, first in the shadow colour one pixel right and down, then in the arrow
  // colour on top. In the reverse order the shadow would cover part of the sign.
  auto Twice = [&](auto Draw) {
    Draw(1, S(scMarkArrowShadow));
    Draw(0, S(scMarkArrow));
  };
  if (!Vert) {
    // With R.Right = 12 and no inset, X is 6: the sign covers columns 6 to 10 and its shadow
    // reaches column 11, the last one of R.
    const int X = R.Right - F - 6, Y = R.Bottom - G - 8;
    Twice([&](int D, TColor C) {
      FillRectWithColor(DC, {X + D, Y + D, X + D + 5, Y + D + 1}, C);
      // A downward triangle under the short line: 5 pixels wide at row 3, with its tip at row 5.
      const TPoint P[3] = {{X + D, Y + D + 3}, {X + D + 4, Y + D + 3}, {X + D + 2, Y + D + 5}};
      dxPolygon(DC, P, 3, C);
    });
  } else {
    const int X = R.Right - G - 8, Y = R.Bottom - F - 6;
    Twice([&](int D, TColor C) {
      FillRectWithColor(DC, {X + D, Y + D, X + D + 1, Y + D + 5}, C);
      const TPoint P[3] = {{X + D + 3, Y + D}, {X + D + 3, Y + D + 4}, {X + D + 5, Y + D + 2}};
      dxPolygon(DC, P, 3, C);
    });
  }
  // The two small chevrons appear only when some items do not fit on the bar.
  if (!W.HasHiddenItems()) return;
  for (int i = 0; i < 2; ++i) {
    if (!Vert) {
      // The chevrons are 4 pixels apart. For R.Right = 12 without an inset they start at columns 5
      // and 9 and point to the right.
      const int X = R.Right - F - 7 + 4 * i, Y = R.Top - G + 3;
      Twice([&](int D, TColor C) {
        const TPoint P[3] = {{X + D, Y + D}, {X + D + 1, Y + D + 1}, {X + D, Y + D + 2}};
        dxPolygon(DC, P, 3, C);
      });
    } else {
      const int X = R.Left - F + 3, Y = R.Bottom - G - 7 + 4 * i;
      Twice([&](int D, TColor C) {
        const TPoint P[3] = {{X + D, Y + D}, {X + D + 1, Y + D + 1}, {X + D + 2, Y + D}};
        dxPolygon(DC, P, 3, C);
      });
    }
  }
}

TRect TdxBarItemControlOffice11Painter::GetBarMarkHitRect(const TdxBarPaintWindow& W) const {
  TRect R = GetBarMarkRect(W);
  // Where the mark does not continue into a frame, the painted rectangle is also the one that
  // reacts to the mouse.
  if (W.Floating() || W.BorderNone() || W.IsMainMenu()) return R;
  if (VerticalBar(W))
    return {R.Left - 1, R.Top, R.Right + 1, R.Bottom + 2};
  // Adds part of the surrounding frame, as the mark is drawn there too: 2 pixels at the far end
  // and 1 on each long side. A mark at 180,0 to 192,22 reacts within 180,-1 to 194,23.
  return {R.Left, R.Top - 1, R.Right + 2, R.Bottom + 1};
}

// -- floating toolbars -----------------------------------------------------------

void TdxBarItemControlOffice11Painter::DrawFloatingBarBorder(const TdxBarPaintWindow& W, HDC DC, TRect& R) const {
  // Each call draws one ring and moves R inward, so successive calls nest and R ends up as the
  // interior the caller goes on with.
  auto Ring = [&](TColor C) {
    FrameRectWithColor(DC, R, C);
    R = Deflated(R, 1, 1);
  };
  if (W.IsQuickCustomization()) {
    Ring(S(scMenuFrame));
    // The frame line counts as the first ring, so the loop starts at 1. A border width of 3 gives
    // one line and two rings in the background colour.
    for (int i = 1; i < GetFloatingBorderWidth(); ++i) {
      FrameRect(DC, &R, GetQuickControlBrush());
      R = Deflated(R, 1, 1);
    }
    return;
  }
  Ring(S(scFloatingBorder));
  Ring(S(scFloatingBorder));
  // Kept because Ring shrinks R, while the corner pixels below need the rectangle of the third
  // ring itself.
  const TRect Third = R;
  Ring(S(scFloatingInner));
  // The inner ring's four corners go back to the border colour, which makes the inside of the
  // frame look rounded. This has to follow the ring, which would overwrite them.
  Px(DC, Third.Left, Third.Top, S(scFloatingBorder));
  Px(DC, Third.Right - 1, Third.Top, S(scFloatingBorder));
  Px(DC, Third.Left, Third.Bottom - 1, S(scFloatingBorder));
  Px(DC, Third.Right - 1, Third.Bottom - 1, S(scFloatingBorder));
}

// The brush passed in is ignored. The caption is filled with the start colour of the toolbar
// gradient, and the 0 makes SchemeBrush use a brush kept here.
void TdxBarItemControlOffice11Painter::DrawFloatingBarCaption(const TdxBarPaintWindow& W, HDC DC, HBRUSH, bool Active,
                                                              TRect R) const {
  // The caption's own metrics are the Flat style's (this style keeps them).
  TdxBarItemControlFlatPainter::DrawFloatingBarCaption(W, DC, SchemeBrush(0, scColumn1), Active, R);
}

void TdxBarItemControlOffice11Painter::DrawCloseButtonBackground(const TdxBarPaintWindow& W, HDC DC, int State,
                                                                 const TRect& R) const {
  // The idle button blends into the caption. The active flag passed on has no effect, since
  // GetBarCaptionColor ignores it in this style.
  if (State == 0) {
    FillRectWithColor(DC, R, GetBarCaptionColor(W, true));
    return;
  }
  FrameOffice11Rect(DC, R);
  FillRectWithColor(DC, Deflated(R, 1, 1), State == 1 ? S(scHot1) : S(scHot2));
}

// -- item controls -----------------------------------------------------------------

void TdxBarItemControlOffice11Painter::DrawSelectionFrame(HDC DC, const TRect& R) const { FrameOffice11Rect(DC, R); }

void TdxBarItemControlOffice11Painter::DrawGlyphBorder(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                       bool Selected, bool NoImage, const TRect& R, bool BorderFits,
                                                       HBRUSH Brush) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Menu = W.PaintType() == ptMenu;
  // A selected menu row without an image has no separate glyph cell, so the highlight simply runs
  // through it without a frame.
  if (Menu && Selected && NoImage && !Down) {
    FillRect(DC, &R, Brush);
    return;
  }
  // A button whose drop-down is open takes the gradient of the menu's glyph column, so the two
  // look like one piece. Other active buttons outside menus get the button gradient, and
  // everything else the plain background.
  if (Down && C.DropDownOwner)
    FillGradientRect(DC, R, S(scColumn1), S(scColumn2), W.PaintType() == ptVert);
  else if (!Menu && (Pressed || Selected || Down))
    FillButtonGradient(W, DC, R, Pressed, Down, Selected);
  else
    DrawBackground(C, DC, Pressed || Selected || Down, Brush, R);
  // An open joint comes first, because that frame has to stay open towards the drop-down. Next is
  // the highlight frame, and the menu frame colour is left for a button that is down but neither
  // selected nor DownProperty. In a menu the selection alone brings no frame.
  if (Down || (Selected && !Menu)) {
    if (Down && !C.DropDownJoint.IsEmpty())
      DrawDropDownOwnerFrame(W, DC, R, C.DropDownJoint);
    else if (Selected || (Down && C.DownProperty))
      FrameOffice11Rect(DC, R);
    else
      FrameRectWithColor(DC, R, S(scMenuFrame));
  } else if (BorderFits) {
    DrawBackgroundFrame(C, DC, Pressed || Selected || Down, Brush, R);
  }
}

void TdxBarItemControlOffice11Painter::DrawGlyphImage(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                      bool Selected, bool BorderFits, HBRUSH Brush, TRect R,
                                                      const TRect& GlyphRect) const {
  // With BorderFits the outermost pixel belongs to the frame drawn by DrawGlyphBorder, so the
  // image's background must not cover it.
  if (BorderFits) R = Deflated(R, 1, 1);
  const TdxBarPaintSettings& St = C.Window->Settings();
  DrawItemGlyph(DC, Brush, R, GlyphRect, C.Glyph, C.Images, C.ImageIndex, C.GlyphEnabled(), false, false, Selected, Down,
                Pressed, false, true, GetFadedImageColor(St), St.ImageListBkColor);
}

void TdxBarItemControlOffice11Painter::DrawDropDownArrow(HDC DC, const TRect& R, bool Down, bool Enabled,
                                                         bool Selected) const {
  DrawOffice11ArrowInRect(DC, R, Down, Enabled, Selected);
}

void TdxBarItemControlOffice11Painter::DrawSizedArrow(HDC DC, const TRect& R, bool Down, int Size, bool Selected,
                                                      bool Enabled) const {
  DrawOffice11Arrow(DC, R, Down, Size, Selected, Enabled);
}

void TdxBarItemControlOffice11Painter::DrawDownTriangle(HDC DC, int Color, int W, int Top, int Left) const {
  // The triangle is W / 2 + 1 rows high. W = 5 at Left 10, Top 4 gives the corners (10, 4), (14,
  // 4) and (12, 6). W should be odd: with an even width the tip is off centre.
  const TPoint P[3] = {{Left, Top}, {Left + W - 1, Top}, {Left + W / 2, Top + W / 2}};
  dxPolygon(DC, P, 3, TColor(Color));
}

void TdxBarItemControlOffice11Painter::DrawMenuItem(const TdxBarItemPaint& C, HDC DC, bool Down, bool ShowGlyph,
                                                    bool Selected, const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  if (Selected)
    FrameOffice11Rect(DC, R);
  else
    DrawMenuRowRing(C, DC, R, false, W.CurrentBrush(), W.CurrentBrush());
  // The same brush is passed on for both parts of the row, so the highlight covers the glyph
  // column and the caption evenly.
  const HBRUSH Brush = Selected ? W.HotBrush() : W.CurrentBrush();
  DrawMenuRowContent(C, DC, Down, ShowGlyph, Selected, R, Selected, Brush, Brush);
}

void TdxBarItemControlOffice11Painter::DrawButtonArrowPart(const TdxBarItemPaint& C, HDC DC, bool MenuWindowExists,
                                                           bool DropDownEnabled, bool Dropped, bool Pressed,
                                                           bool Selected, int, HBRUSH Brush, const TRect& Part) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Menu = W.PaintType() == ptMenu;
  const TRect R = ArrowPartFrameRect(W, Part);
  // While the menu of a toolbar button is open, frame and fill are left as already painted, and
  // only the arrow is added.
  if (!(!Menu && Dropped && MenuWindowExists)) {
    // The selection gets the full frame. An unselected menu row shows only a thin dividing line,
    // one pixel short at top and bottom; on a toolbar the frame is painted in the background,
    // which erases an earlier highlight.
    if (Selected)
      DrawSelectionFrame(DC, R);
    else if (Menu)
      FillRectWithColor(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, S(scSeparatorDark));
    else
      DrawBackgroundFrame(C, DC, false, W.CurrentBrush(), R);
    const TRect In = Deflated(R, 1, 1);
    // An open drop-down is passed on as pressed, so both states have the same gradient.
    if (!Menu && (Dropped || Pressed || Selected))
      FillButtonGradient(W, DC, In, Pressed || Dropped, false, Selected);
    else
      DrawBackground(C, DC, Dropped || Pressed || Selected, Brush, In);
  }
  DrawArrowPartArrow(C, DC, DropDownEnabled, Dropped, Selected, Part);
}

void TdxBarItemControlOffice11Painter::DrawComboButton(TdxBarItemPaint& C, HDC DC, bool Selected, bool,
                                                       const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const TRect B{R.Right - W.ComboButtonWidth(), R.Top, R.Right, R.Bottom};
  // The rectangle is stored in the item while drawing, which is why C is not const here. It is
  // only as current as the last painting.
  C.ComboButtonRect = B;
  int Color;
  HBRUSH Brush;
  GetComboArrowParams(C, Color, Brush, C.ButtonPressed, false, Selected);
  TRect In = Deflated(B, 1, 1);
  if (Selected) {
    // The frame reaches one pixel to the left of the button, into the column next to it.
    FrameOffice11Rect(DC, {B.Left - 1, B.Top, B.Right, B.Bottom});
    FillButtonGradient(W, DC, In, C.ButtonPressed, false, true);
  } else {
    const HBRUSH Frame = C.Enabled ? GetSysColorBrush(COLOR_WINDOW) : Brush;
    FrameRect(DC, &B, Frame);
    // The column that the selected frame uses has to be repainted here, otherwise its left line
    // would remain after the selection is gone.
    const TRect Column{B.Left - 1, R.Top, B.Left, R.Bottom};
    FillRect(DC, &Column, Frame);
    if (W.PaintType() == ptMenu && C.Enabled)
      FillRectWithColor(DC, In, S(scComboButton));
    else
      DrawBackground(C, DC, !C.Enabled, Brush, In);
    // The background is already painted at this point, so the shift moves only the arrow, by one
    // pixel right and down.
    if (C.ButtonPressed) OffsetRect(&In, 1, 1);
  }
  // The arrow is about half as wide as the button's interior, made odd so that its tip is centred.
  // An interior width of 11 gives 6 and then 7; a width of 10 gives 5 directly.
  int D = (In.Width() + 1) / 2;
  if (D % 2 == 0) ++D;
  if (D < 1) return;
  // Centres the triangle by its real height, D / 2 + 1. For an interior of 100,1 to 111,19 and D =
  // 7 the height is 4, which puts the arrow at Top 8 and Left 102.
  DrawDownTriangle(DC, Color, D, (In.Top + In.Bottom - (D / 2 + 1)) / 2, (In.Left + In.Right - D) / 2);
}

void TdxBarItemControlOffice11Painter::DrawSmallButton(const TdxBarItemPaint& C, HDC DC, int State, bool,
                                                       const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const TRect In = Deflated(R, 1, 1);
  // A positive state is tested before Enabled and so decides the look by itself: 2 is pressed, and
  // any other positive value is drawn as hot.
  if (State > 0) {
    DrawSelectionFrame(DC, R);
    FillRect(DC, &In, State == 2 ? W.PressedBrush() : W.HotBrush());
  } else if (C.Enabled) {
    FrameRect(DC, &R, W.CurrentBrush());
    FillRectWithColor(DC, In, S(scComboButton));
  } else {
    FrameRectWithColor(DC, R, S(scDisabledText));
    FillRectWithColor(DC, In, clBtnFace);
  }
}

void TdxBarItemControlOffice11Painter::DrawEditBorder(const TdxBarItemPaint& C, HDC DC, bool Selected,
                                                      TRect& R) const {
  if (Selected)
    FrameOffice11Rect(DC, R);
  else if (!C.Enabled)
    FrameRectWithColor(DC, R, S(scDisabledText));
  else if (C.Window->PaintType() == ptMenu)
    FrameRectWithColor(DC, R, S(scComboButton));
  else
    DrawBackgroundFrame(C, DC, false, C.Window->CurrentBrush(), R);
  // One pixel is taken off in every case, also when the frame is only background, so the edit's
  // contents do not move when the selection changes.
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlOffice11Painter::DrawQuickCustItemFrame(const TdxBarItemPaint& C, HDC DC, const TRect& R,
                                                              bool Selected) const {
  if (!Selected) return;
  FrameOffice11Rect(DC, R);
  // The check mark's cell is a square as wide as the row is high. For a row 20 high at Left 0 the
  // strip covers columns 20 and 21, filling the gap between the cell and the caption with the
  // highlight.
  const int Check = R.Left + R.Height();
  const TRect Strip{Check, R.Top + 1, Check + 2, R.Bottom - 1};
  FillRect(DC, &Strip, C.Window->HotBrush());
}

void TdxBarItemControlOffice11Painter::DrawDropDownListBorder(HDC DC, const TRect& R) const {
  FrameRectWithColor(DC, R, S(scMenuFrame));
  FrameRectWithColor(DC, Deflated(R, 1, 1), S(scMenuBack));
}

// -- menus ------------------------------------------------------------------------

void TdxBarItemControlOffice11Painter::DrawSubMenuBitmapBackground(const TdxBarPaintWindow& W, HDC DC,
                                                                   const TRect& R) const {
  if (W.HasBackgroundBitmap()) {
    TdxBarItemControlFlatPainter::DrawSubMenuBitmapBackground(W, DC, R);
    return;
  }
  TSaveDcGuard State(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // The glyph column is measured from the window's left edge, not from R, so that a partial
  // repaint hits the same place in the gradient. The clip keeps the fill inside R.
  const int Column = W.CaptionLeft();
  FillTwoStageGradientRect(DC, {0, R.Top, Column, R.Bottom}, S(scColumn1), S(scColumn2), true);
  // With a column of 24, an R starting at 100 is filled from 100 and one starting at 0 is filled
  // from 24. An R lying wholly within the column leaves nothing to fill.
  const TRect Rest{std::max(R.Left, Column), R.Top, R.Right, R.Bottom};
  if (!Rest.IsEmpty()) FillRect(DC, &Rest, W.CurrentBrush());
}

void TdxBarItemControlOffice11Painter::DrawSubMenuClientBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH,
                                                               TRect R) const {
  // With a background bitmap or a side bar the glyph column does not touch the left edge in the
  // usual way, so all four sides get the plain menu colour.
  if (W.HasBackgroundBitmap() || W.BarSize() > 0) {
    FrameRectWithColor(DC, R, S(scMenuBack));
    return;
  }
  FillRectWithColor(DC, {R.Left, R.Top, R.Right, R.Top + 1}, S(scMenuBack));
  FillRectWithColor(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, S(scMenuBack));
  FillRectWithColor(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, S(scMenuBack));
  // The left line takes the start colour of the column's gradient, so the column seems to reach
  // the menu's border. It leaves out the two corners, which belong to the top and bottom lines.
  FillRectWithColor(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, S(scColumn1));
}

void TdxBarItemControlOffice11Painter::DrawSubMenuBorder(const TdxBarPaintWindow& W, HDC DC, TRect R) const {
  FrameRectWithColor(DC, R, S(scMenuFrame));
  const TRect J = W.OwnerJointRect();
  // Painted over the finished frame, this opens the border where the menu meets its owner.
  if (!J.IsEmpty()) FillRectWithColor(DC, J, S(scMenuBack));
  if (!W.DetachBar()) return;
  TRect F = Deflated(R, 1, 1);
  // The 5 extra pixels are the frame's two lines, the 2 rows above the bar and the 1 below it. For
  // a base height of 7 and F.Top = 1, F ends at 13 and the bar itself gets rows 4 to 10, exactly
  // 7.
  F.Bottom = F.Top + W.DetachBarBaseHeight() + 5;
  FrameRectWithColor(DC, F, S(scMenuBack));
  const TRect In{F.Left + 1, F.Top + 1, F.Right - 1, F.Bottom - 1};
  FillRectWithColor(DC, {In.Left, In.Top, In.Right, In.Top + 2}, S(scMenuBack));
  FillRectWithColor(DC, {In.Left, In.Bottom - 1, In.Right, In.Bottom}, S(scMenuBack));
  DrawSubMenuDetachBar(W, DC, {In.Left, In.Top + 2, In.Right, In.Bottom - 1});
}

void TdxBarItemControlOffice11Painter::DrawSubMenuDetachBar(const TdxBarPaintWindow& W, HDC DC,
                                                            const TRect& R) const {
  const bool Hot = W.DetachBarHot();
  if (Hot) {
    FrameOffice11Rect(DC, R);
    FillRectWithColor(DC, Deflated(R, 1, 1), S(scSelected));
  } else {
    FillRectWithColor(DC, R, S(scDetachBar));
  }
  // Leaves about a quarter free on each side, so the dots fill the middle half. A width of 100
  // gives 25 in both states; a width of 98 gives 24 when hot and 25 otherwise.
  const int DX = Hot ? R.Width() / 4 : (R.Width() + 2) / 4;
  DrawGripDots(W, DC, Deflated(R, DX, Hot ? 1 : 2), false);
}

// -- drop-down joints ------------------------------------------------------------

void TdxBarItemControlOffice11Painter::FrameDropDownOwner(const TdxBarPaintWindow&, HDC DC, const TRect& R) const {
  FrameRectWithColor(DC, R, S(scMenuFrame));
}

void TdxBarItemControlOffice11Painter::FillDropDownOwnerGap(const TdxBarPaintWindow&, HDC DC, const TRect& OwnerR,
                                                            const TRect& Joint) const {
  // The strip takes the end of the owner's gradient that it touches.
  const bool Across = Joint.Width() >= Joint.Height();
  // Compares the joint with the middle of the owner. For an owner from 0 to 22, a joint at 21 lies
  // beyond 11 and takes the end colour, while one at 0 takes the start colour.
  const bool FarEnd = Across ? Joint.Top >= (OwnerR.Top + OwnerR.Bottom) / 2
                             : Joint.Left >= (OwnerR.Left + OwnerR.Right) / 2;
  FillRectWithColor(DC, Joint, FarEnd ? S(scColumn2) : S(scColumn1));
}

// -- window-dependent answers -------------------------------------------------

bool TdxBarItemControlOffice11Painter::BarWindowHasShadow(const TdxBarPaintWindow& W) const {
  // Toolbars, docked or floating, cast none; menus do.
  if (W.PaintType() != ptMenu && !W.IsQuickCustomization()) return false;
  // For menus and the quick customization window the Flat style has the final say.
  return TdxBarItemControlFlatPainter::BarWindowHasShadow(W);
}

int TdxBarItemControlOffice11Painter::CalcEditCaptionWidthIn(const TdxBarPaintWindow& W, HDC DC,
                                                             const AnsiString& Caption) const {
  const int Width = CalcEditCaptionWidth(DC, Caption);
  // In a menu the caption begins after the glyph column, so the column and one more pixel are
  // added. With a caption 60 wide and a column of 24 the result is 85.
  return W.PaintType() == ptMenu ? Width + W.CaptionLeft() + 1 : Width;
}

int TdxBarItemControlOffice11Painter::GetProgressBarIndentOf(const TdxBarItemPaint& C) const {
  // An item with an image gets no indent here, not even in a menu; without one, the bar in a menu
  // starts where the captions do.
  if (C.HasImage()) return 0;
  return C.Window->PaintType() == ptMenu ? C.Window->CaptionLeft() : 0;
}
