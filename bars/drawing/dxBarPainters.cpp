// dxBarPainters.cpp — the base painter's drawing and the Standard and
// Enhanced styles.
#include "bars/drawing/dxBarPainters.h"

#include <algorithm>
#include "bars/drawing/dxBarDrawing.h"
#include "bars/drawing/dxBarDropDown.h"
#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/CodePages.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/EditControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

namespace {

// The clip-region save of one drawing step, put back when the step ends.
class TClipSaver {
public:
  // PushClipRegion writes both out-values from the constructor body, after the member initialisers
  // have run. The destructor hands the same pair back, so clip changes made while the object
  // lives, such as ExcludeClipRect, end with its scope. Where two savers nest, C++ destroys them
  // in reverse order, which puts the outer region back last.
  explicit TClipSaver(HDC DC) : FDc(DC) { PushClipRegion(DC, FRegion, FExisted); }
  ~TClipSaver() { PopClipRegion(FDc, FRegion, FExisted); }
  // A copy would hold the same saved region and pop it a second time, so copying is ruled out.
  TClipSaver(const TClipSaver&) = delete;
  TClipSaver& operator=(const TClipSaver&) = delete;

private:
  HDC FDc;
  HRGN FRegion = nullptr;
  bool FExisted = false;
};

// Moves each edge inwards; the result is not held to a minimum size. {0,0,10,8} by 1,1 gives
// {1,1,9,7}, but a rectangle one pixel wide comes out with Right below Left, so code that fills
// the result depends on IsEmpty checks or on GDI drawing nothing.
TRect Deflated(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

// Measures with the font selected in DC at the time of the call. An ampersand counts as a letter
// here, which is why callers that size a caption with a hot key run it through StripAccelChars
// first.
int TextWidth(HDC DC, const AnsiString& S) {
  TSize Size;
  GetTextExtentPoint32A(DC, S.c_str(), int(S.size()), &Size);
  return Size.cx;
}

// An empty string is measured as "0", so the result is the line height of the font and not zero.
int TextHeight(HDC DC, const AnsiString& S) {
  TSize Size;
  GetTextExtentPoint32A(DC, S.empty() ? "0" : S.c_str(), S.empty() ? 1 : int(S.size()), &Size);
  return Size.cy;
}

// DrawTextA takes a writable buffer and a writable rectangle, so the text is copied and R comes by
// value. The caller's string and rectangle stay as they were.
void DrawTextIn(HDC DC, const AnsiString& S, TRect R, UINT Flags) {
  std::string Copy = S;
  DrawTextA(DC, Copy.data(), int(Copy.size()), &R, Flags);
}

void DrawTextIn(HDC DC, const WideString& S, TRect R, UINT Flags) {
  WideString Copy = S;
  DrawTextW(DC, Copy.data(), int(Copy.size()), &R, Flags);
}

// One settings object is built on the first call and lives until the program ends, so the
// reference stays valid for every window that falls back on it.
const TdxBarPaintSettings& DefaultSettings() {
  static const TdxBarPaintSettings S;
  return S;
}

// Selects the window's bar font for a scope when it has one.
class TFontScope {
public:
  TFontScope(HDC DC, HFONT Font) : FGuard(DC, Font) {}

private:
  TSelectObjectGuard FGuard;
};

}  // namespace

// -- TdxBarPaintWindow defaults ---------------------------------------------

HBRUSH TdxBarPaintWindow::CurrentBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
// These defaults return system colour brushes, which Windows owns. No caller may delete them.
HBRUSH TdxBarPaintWindow::HotBrush() const { return GetSysColorBrush(COLOR_HIGHLIGHT); }
HBRUSH TdxBarPaintWindow::PressedBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
// A null Fallback means the window's current brush, so a caller without a brush of its own can
// pass null.
void TdxBarPaintWindow::PaintBackground(HDC DC, const TRect& R, HBRUSH Fallback) const {
  FillRect(DC, &R, Fallback ? Fallback : CurrentBrush());
}
const TdxBarPaintSettings& TdxBarPaintWindow::Settings() const { return DefaultSettings(); }

// A non-empty glyph of the item's own is enough. Otherwise the index has to lie inside the list:
// with five images 0 to 4 count as an image, while -1 or 5 make the item one without an image.
bool TdxBarItemPaint::HasImage() const {
  return (Glyph && !Glyph->Empty()) || (Images && ImageIndex >= 0 && ImageIndex < Images->Count());
}

// -- the painter instances --------------------------------------------------

TdxBarItemControlPainterClass TdxBarItemControlPainter::Instance() {
  // The instance is built on the first call and shared by all users, so painters must keep no
  // state between drawings. What a drawing needs comes in through the item, the window and the DC.
  // The caller does not own the pointer.
  static const TdxBarItemControlPainter P;
  return &P;
}
TdxBarItemControlPainterClass TdxBarItemControlStandardPainter::Instance() {
  static const TdxBarItemControlStandardPainter P;
  return &P;
}
TdxBarItemControlPainterClass TdxBarItemControlEnhancedPainter::Instance() {
  static const TdxBarItemControlEnhancedPainter P;
  return &P;
}

// Maps a style to its shared painter. The XP look needs themes and falls back to Enhanced when
// they are not available; a style value without a case of its own ends at Enhanced too.
TdxBarItemControlPainterClass dxBarPainterOfStyle(TdxBarManagerStyle Style, bool ThemesAvailable) {
  switch (Style) {
    case bmsStandard:
      return TdxBarItemControlStandardPainter::Instance();
    case bmsFlat:
      return TdxBarItemControlFlatPainter::Instance();
    case bmsOffice11:
      return TdxBarItemControlOffice11Painter::Instance();
    case bmsXP:
      return ThemesAvailable ? TdxBarItemControlXPPainter::Instance() : TdxBarItemControlEnhancedPainter::Instance();
    default:
      return TdxBarItemControlEnhancedPainter::Instance();
  }
}

// -- menu rows and split buttons of the flat styles -------------------------

TdxBarItemControlPainter::TMenuRowLayout TdxBarItemControlPainter::MenuRowLayout(const TRect& R) {
  // Splits a row inside its one-pixel ring. For R = {0,0,100,20} the inside is {1,1,99,19}, the
  // glyph square {1,1,19,19}, the strip {19,1,21,19} and the text {21,1,99,19}. Split is 0 + 20 +
  // 1 = 21, the right edge of the strip, so the two colours of the ring meet exactly where strip
  // and text meet. Change the strip's width and Split has to change with it.
  TMenuRowLayout L;
  const TRect In = Deflated(R, 1, 1);
  L.Square = {In.Left, In.Top, In.Left + In.Height(), In.Bottom};
  L.Strip = {L.Square.Right, In.Top, L.Square.Right + 2, In.Bottom};
  L.Text = {L.Strip.Right, In.Top, In.Right, In.Bottom};
  L.Split = R.Left + R.Height() + 1;
  return L;
}

// Draws just the outermost pixel ring of the row. The inside is clipped away first, so the two
// plain rectangle fills, left and right of Split, touch nothing that DrawMenuRowContent paints.
// The clip is saved and put back by hand here, so an early return added between the two calls
// would leave the DC clipped.
void TdxBarItemControlPainter::DrawMenuRowRing(const TdxBarItemPaint& C, HDC DC, const TRect& R, bool Fill,
                                               HBRUSH ColumnBrush, HBRUSH RestBrush) const {
  HRGN Saved;
  bool Existed;
  PushClipRegion(DC, Saved, Existed);
  ExcludeClipRect(DC, R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  const int Split = MenuRowLayout(R).Split;
  DrawBackground(C, DC, Fill, ColumnBrush, {R.Left, R.Top, Split, R.Bottom});
  DrawBackground(C, DC, Fill, RestBrush, {Split, R.Top, R.Right, R.Bottom});
  PopClipRegion(DC, Saved, Existed);
}

// Fills the inside of the row from left to right: glyph square, strip, text. The ring round it is
// the work of DrawMenuRowRing, and both use MenuRowLayout so that they agree on the borders.
void TdxBarItemControlPainter::DrawMenuRowContent(const TdxBarItemPaint& C, HDC DC, bool Down, bool ShowGlyph,
                                                  bool Selected, const TRect& R, bool Fill, HBRUSH StripBrush,
                                                  HBRUSH TextBrush) const {
  const TMenuRowLayout L = MenuRowLayout(R);
  DrawControlGlyph(C, DC, false, Down, Selected, ShowGlyph && C.HasImage(), L.Square);
  DrawBackground(C, DC, Fill, StripBrush, L.Strip);
  TRect Text = L.Text;
  DrawBackground(C, DC, Fill, TextBrush, Text);
  // The background went over the whole text part before this, so the eight pixels of indent are
  // already painted when the caption moves right.
  Text.Left += 8;
  // The selected text colour is asked for just when IsBtnFaceWhite is false; otherwise a selected
  // row keeps the normal colour.
  DrawItemText(C, DC, C.Enabled, Selected && !IsBtnFaceWhite(), false, false, false, DT_LEFT, Text, C.Caption);
}

// Outside menus the frame reaches one pixel further left, so it covers the column next to the
// arrow part: a part from 20 to 31 is framed from 19 to 31. In a menu the part is framed as it is.
TRect TdxBarItemControlPainter::ArrowPartFrameRect(const TdxBarPaintWindow& W, const TRect& Part) {
  TRect R = Part;
  if (W.PaintType() != ptMenu) R.Left -= 1;
  return R;
}

// A menu row gets a sideways arrow of the window's size, a bar button a downward one fitted to the
// part. Mind the argument order: DrawSizedArrow takes Selected before Enabled, DrawDropDownArrow
// takes Enabled before Selected. Dropped counts as selected in a menu but cancels the selected
// look on a bar.
void TdxBarItemControlPainter::DrawArrowPartArrow(const TdxBarItemPaint& C, HDC DC, bool DropDownEnabled,
                                                  bool Dropped, bool Selected, const TRect& Part) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Enabled = C.Enabled && DropDownEnabled;
  if (W.PaintType() == ptMenu)
    DrawSizedArrow(DC, Part, false, W.ArrowSize(), Dropped || (Selected && IsBtnFaceWhite()), Enabled);
  else
    DrawDropDownArrow(DC, Part, true, Enabled, Selected && !Dropped && IsBtnFaceWhite());
}

// -- backgrounds ------------------------------------------------------------

void TdxBarItemControlPainter::DrawBackground(const TdxBarItemPaint& C, HDC DC, bool Selected, HBRUSH Brush,
                                              const TRect& R) const {
  // Selected here means "fill flat with Brush"; callers often pass a wider condition such as
  // Selected or NotRecent. Without it the window paints its own background, with Brush as the
  // fallback, so that whatever the window shows behind its items carries on under this one.
  if (R.IsEmpty()) return;
  if (Selected)
    FillRect(DC, &R, Brush);
  else
    C.Window->PaintBackground(DC, R, Brush);
}

void TdxBarItemControlPainter::DrawBackgroundFrame(const TdxBarItemPaint& C, HDC DC, bool Selected, HBRUSH Brush,
                                                   const TRect& R) const {
  // Paints a ring one pixel wide. FrameRect can do that for a flat brush, but the window's
  // background is painted by the rectangle, so in that case the inside is clipped away and the
  // whole of R is painted.
  if (R.IsEmpty()) return;
  if (Selected) {
    FrameRect(DC, &R, Brush);
    return;
  }
  TClipSaver Clip(DC);
  ExcludeClipRect(DC, R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  DrawBackground(C, DC, false, Brush, R);
}

void TdxBarItemControlPainter::DrawDisabledDot(HDC DC, const TRect& R) const { dxFillRectSys(DC, R, COLOR_BTNSHADOW); }

// -- glyphs -----------------------------------------------------------------

void TdxBarItemControlPainter::DrawGlyphNoImage(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                bool Selected, bool BorderFits, HBRUSH Brush, TRect R) const {
  // When the border fits, its pixel ring is left to DrawGlyphBorder and this method keeps to the
  // inside. The caller works out BorderFits once, so glyph and border agree on who paints the
  // ring.
  if (BorderFits) R = Deflated(R, 1, 1);
  // A style with its own background has had this area painted by DrawGlyphBorder, which
  // DrawGlyphAndBorder calls first in that case. Filling here would cover it.
  if (!IsOwnBackground()) DrawBackground(C, DC, Pressed || Down || Selected || C.NotRecent, Brush, R);
  // An item without an image shows that it is down by a check mark, in menus only. The mark's box
  // is 9 by 7 pixels, doubled to 18 by 14 from font size 16 up. In a square from 0 to 20 the small
  // one starts at x (20 - 9) / 2 = 5 and y (20 - 7) / 2 = 6.
  if (Down && C.Window->PaintType() == ptMenu) {
    const int Scale = C.Window->FontSize() < 16 ? 1 : 2;
    const int BW = 9 * Scale, BH = 7 * Scale;
    DrawCheckMark(C, DC, (R.Left + R.Right - BW) / 2, (R.Top + R.Bottom - BH) / 2, Scale);
  }
}

void TdxBarItemControlPainter::DrawGlyphImage(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down, bool Selected,
                                              bool BorderFits, HBRUSH Brush, TRect R, const TRect& GlyphRect) const {
  if (BorderFits) R = Deflated(R, 1, 1);
  const TdxBarPaintWindow& W = *C.Window;
  const TdxBarPaintSettings& S = W.Settings();
  bool Copy = false;
  // For a window with a background of its own the area is painted here first, and Copy tells
  // DrawItemGlyph so. KeepBarBackground stops the flat fill even for a pressed, down or selected
  // item. A NotRecent item skips this step and leaves the background to DrawItemGlyph and Brush.
  if (!C.NotRecent && W.HasOwnBackground()) {
    DrawBackground(C, DC, (Pressed || Down || Selected) && !KeepBarBackground(), Brush, R);
    Copy = true;
  }
  TCustomImageList* Images = C.Images;
  DrawItemGlyph(DC, Brush, R, GlyphRect, C.Glyph, Images, C.ImageIndex, C.GlyphEnabled(), false, false, Selected, Down,
                Pressed, false, Copy, GetFadedImageColor(S), S.ImageListBkColor);
}

void TdxBarItemControlPainter::DrawControlGlyph(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                bool Selected, bool ShowImage, const TRect& Box) const {
  // The plain case: the border encloses the same box in which the image is centred.
  DrawControlGlyph(C, DC, Pressed, Down, Selected, ShowImage, Box, Box);
}

void TdxBarItemControlPainter::DrawControlGlyph(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                bool Selected, bool ShowImage, const TRect& Area,
                                                const TRect& GlyphBox) const {
  const TdxBarPaintWindow& W = *C.Window;
  const TdxBarPaintSettings& S = W.Settings();
  const TRect& B = GlyphBox;
  const bool HasImage = ShowImage && C.HasImage();
  // Without an image the size stays at ImageSize, which gives an empty cell the same measure as
  // one with a standard image.
  int GW = S.ImageSize, GH = S.ImageSize;
  if (HasImage) {
    // The item's own glyph outranks the image list, in the same order in which HasImage looks at
    // them.
    if (C.Glyph && !C.Glyph->Empty()) {
      GW = C.Glyph->GetWidth();
      GH = C.Glyph->GetHeight();
    } else if (C.Images) {
      GW = C.Images->GetWidth();
      GH = C.Images->GetHeight();
    }
    if (W.PaintType() == ptMenu && S.StretchGlyphs && S.ImageSize > 0) {
      // A menu scales its glyphs with its rows: an image of the manager's
      // image size becomes the menu's glyph reference size.
      GW = MulDiv(GW, W.GlyphReferenceSize(), S.ImageSize);
      // With an ImageSize of 16 and a reference size of 19, a 32 by 16 image becomes 38 by 19, so
      // the proportions hold. The test for ImageSize above zero keeps the divisor from being zero.
      GH = MulDiv(GH, W.GlyphReferenceSize(), S.ImageSize);
    } else if (W.PaintType() != ptMenu && S.LargeIcons) {
      // On a bar with large icons the size comes from the large image list when that is in use,
      // even if the item draws a glyph of its own. Otherwise the normal size is doubled.
      if (S.UseLargeImagesForLargeIcons && S.LargeImages) {
        GW = S.LargeImages->GetWidth();
        GH = S.LargeImages->GetHeight();
      } else {
        GW *= 2;
        GH *= 2;
      }
    }
  }
  // Centres the image in GlyphBox: 16 by 16 in a box of 23 by 22 starts at 3,3. An image larger
  // than the box gets a negative offset and sticks out on both sides.
  TRect G{B.Left + (B.Width() - GW) / 2, B.Top + (B.Height() - GH) / 2, 0, 0};
  G.Right = G.Left + GW;
  G.Bottom = G.Top + GH;
  // The offsets for down and pressed add up and move the image by the same amount to the right and
  // downwards. The pressed offset is told about Down, so a style can avoid moving a button twice.
  int Shift = 0;
  if (Down) Shift += GetDownGlyphOffset(C);
  if (Pressed) Shift += GetPressedGlyphOffset(C, Down);
  OffsetRect(&G, Shift, Shift);
  // The border goes round Area while the image sits in GlyphBox. DrawSubItem relies on this: its
  // frame spans the whole item and its image just the cell at the start.
  DrawGlyphAndBorder(C, DC, Pressed, Down, Selected, !HasImage, Area, G);
}

void TdxBarItemControlPainter::DrawGlyphAndBorder(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                  bool Selected, bool NoImage, const TRect& R,
                                                  const TRect& GlyphRect) const {
  // The brush is picked once and shared by border and inside, so the two cannot differ in colour.
  const HBRUSH Brush = GetButtonBrush(C, Pressed, Down, Selected, NoImage);
  const int GW = NoImage ? C.Window->Settings().ImageSize : GlyphRect.Width();
  const int GH = NoImage ? C.Window->Settings().ImageSize : GlyphRect.Height();
  // A border needs one free pixel on each side, so an image of 16 needs a box of at least 18 by
  // 18. If it does not fit, the inside is painted up to the edge of R instead.
  const bool Fits = R.Width() >= GW + 2 && R.Height() >= GH + 2;
  // A style with its own background paints border and fill first and the glyph on top of them. For
  // the others the glyph part fills the inside, and the border follows last. Swapping the two
  // orders would let one step cover the other.
  if (IsOwnBackground()) DrawGlyphBorder(C, DC, Pressed, Down, Selected, NoImage, R, Fits, Brush);
  if (NoImage)
    DrawGlyphNoImage(C, DC, Pressed, Down, Selected, Fits, Brush, R);
  else
    DrawGlyphImage(C, DC, Pressed, Down, Selected, Fits, Brush, R, GlyphRect);
  if (!IsOwnBackground()) DrawGlyphBorder(C, DC, Pressed, Down, Selected, NoImage, R, Fits, Brush);
}

TColor TdxBarItemControlPainter::GetFadedImageColor(const TdxBarPaintSettings& S) const {
  // clNone stands for "no fading" when the setting is off.
  return S.MakeDisabledImagesFaded ? MixColors(clBtnShadow, clWhite, 70) : clNone;
}

// -- arrows -----------------------------------------------------------------

void TdxBarItemControlPainter::DrawDropDownArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected) const {
  DrawArrowInRect(DC, R, Down, Enabled, Selected, false);
}

void TdxBarItemControlPainter::DrawSizedArrow(HDC DC, const TRect& R, bool Down, int Size, bool Selected,
                                              bool Enabled) const {
  DrawArrow(DC, R, Down, Size, Selected, Enabled, false);
}

// Top comes before Left in the parameters. W should be odd: W = 7 at 0,0 gives the points (0,0),
// (6,0) and (3,3), a symmetrical arrow W / 2 + 1 = 4 rows high. With W = 6 the tip would sit off
// the middle.
void TdxBarItemControlPainter::DrawDownTriangle(HDC DC, int ColorIndex, int W, int Top, int Left) const {
  const TPoint P[3] = {{Left, Top}, {Left + W - 1, Top}, {Left + W / 2, Top + W / 2}};
  dxPolygon(DC, P, 3, SystemColor(ColorIndex));
}

// The base look ignores the state flags. The brush belongs to the window, so the caller must not
// delete it.
void TdxBarItemControlPainter::GetArrowParams(const TdxBarItemPaint& C, int& ColorIndex, HBRUSH& Brush, bool, bool,
                                              bool) const {
  ColorIndex = COLOR_BTNTEXT;
  Brush = C.Window->CurrentBrush();
}

void TdxBarItemControlPainter::DrawSubMenuScrollArrow(const TdxBarPaintWindow& W, HDC DC, bool Up,
                                                      const TRect& R) const {
  // S is the arrow's height and B, one less, both its half width and the distance from base to
  // tip. For a row height of 20 that is S = 5 and B = 4. The up arrow then has its base at y = 7 +
  // 5 - 1 = 11 and its tip at 7. It is placed from the top of the client area, not from R; the
  // down arrow uses R only when an expand button follows below.
  const int H = W.ItemHeight(), S = H / 3 - 1, B = H / 3 - 2;
  const TRect Client = W.ClientRect();
  const int X = (Client.Width() - W.BarSize()) / 2;
  int Y;
  if (Up)
    Y = (H - S) / 2 + S - 1;
  else if (W.ExpandButtonVisible())
    Y = R.Bottom - (H - S) / 2 - S;
  else
    Y = Client.Height() - (H - S) / 2 - S;
  const TPoint P[3] = {{X - B, Y}, {X + B, Y}, {X, Up ? Y - B : Y + B}};
  dxPolygon(DC, P, 3, clBtnText);
  // The arrow is drawn before its background. This second polygon is a little larger, because a
  // region leaves out its right and bottom edges, and it is taken out of the clip so that the fill
  // that follows goes round the arrow. The caller has to save the clip before and put it back
  // after, as DrawSubMenuExtras does.
  TPoint Q[3];
  if (Up)
    Q[0] = {X - B - 1, Y + 1}, Q[1] = {X + B + 2, Y + 1}, Q[2] = {X, Y - B - 1};
  else
    Q[0] = P[0], Q[1] = {X + B + 1, Y}, Q[2] = {X, Y + B + 1};
  TUniqueGdiObject<HRGN> Rgn(CreatePolygonRgn(Q, 3, WINDING));
  ExtSelectClipRgn(DC, Rgn.Get(), RGN_DIFF);
}

void TdxBarItemControlPainter::DrawSubMenuExpandArrows(const TdxBarPaintWindow& W, HDC DC, bool Selected,
                                                       const TRect& R) const {
  // Draws two chevrons, one above the other, as N parallel strokes. The second half of the strokes
  // is pushed down by a further N / 2: for N = 4 they start at Y0, Y0 + 1, Y0 + 4 and Y0 + 5. An
  // even N gives both chevrons the same thickness, which CalcSubMenuMetrics sees to. If no arrow
  // fits in the button height, nothing is drawn.
  const int BH = W.ExpandButtonHeight();
  const int N = CalcExpandArrowSize(BH);
  if (N <= 0) return;
  const int X0 = (R.Left + R.Right - N - 1) / 2, Y0 = R.Top + (BH - 2 * N) / 2;
  const TColor Pen = Selected && IsBtnFaceWhite() ? clBtnFace : clBtnText;
  for (int i = 0; i < N; ++i) {
    const int Y = i < N / 2 ? Y0 + i : Y0 + i + N / 2;
    // The right arm runs one step further than the left one, since a GDI polyline does not draw
    // its last pixel.
    const TPoint P[3] = {{X0, Y}, {X0 + N / 2, Y + N / 2}, {X0 + N + 1, Y - 1}};
    dxPolyline(DC, P, 3, Pen);
  }
}

void TdxBarItemControlPainter::DrawFloatingBarMarkArrow(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // Centres an arrow 7 pixels wide and 4 high. In a rectangle 13 by 16 it starts at 3,6, and the
  // tip is at 6,9.
  const int X = (R.Left + R.Right - 7) / 2, Y = (R.Top + R.Bottom - 4) / 2;
  const TPoint P[3] = {{X, Y}, {X + 6, Y}, {X + 3, Y + 3}};
  dxPolygon(DC, P, 3, GetBarCaptionMarkColor(W, W.MarkState()));
}

void TdxBarItemControlPainter::DrawBarMarkSigns(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // Two chevrons four pixels apart say that items are hidden; without hidden items nothing is
  // drawn. The last argument is a position along the bar: an x for the horizontal case, a y
  // counted up from the bottom for the others.
  if (!W.HasHiddenItems()) return;
  if (W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom || W.DockingStyle() == dsNone) {
    DrawBarMarkChevron(W, DC, R, R.Left + 2);
    DrawBarMarkChevron(W, DC, R, R.Left + 6);
  } else {
    DrawBarMarkChevron(W, DC, R, R.Bottom - 9);
    DrawBarMarkChevron(W, DC, R, R.Bottom - 5);
  }
}

// -- text -------------------------------------------------------------------

void TdxBarItemControlPainter::GetTextColors(const TdxBarItemPaint&, bool Enabled, bool Selected, bool KeepColor,
                                             TColor& OffsetColor, TColor& MainColor) const {
  // The two results also steer how DrawItemText works. Equal colours mean one pass; different ones
  // mean an embossed look, with OffsetColor drawn one pixel down and to the right. Only a disabled
  // item that is neither selected nor told to keep its colour gets the embossed form.
  if (Enabled) {
    MainColor = Selected && !KeepColor ? clHighlightText : clBtnText;
    OffsetColor = MainColor;
  } else if (Selected || KeepColor) {
    MainColor = OffsetColor = clGrayText;
  } else {
    OffsetColor = clBtnHighlight;
    MainColor = clBtnShadow;
  }
}

void TdxBarItemControlPainter::DrawItemText(const TdxBarItemPaint& C, HDC DC, bool Enabled, bool Selected,
                                            bool KeepColor, bool Rotated, bool Clip, int Alignment, const TRect& R,
                                            const AnsiString& Caption) const {
  // Draws a caption either level through DrawText or running downwards through TextOut. The
  // rotated branch needs a font in the DC that is already turned, since it only works out
  // positions. Clip region and text colour are put back at the end.
  TColor Offset, Main;
  GetTextColors(C, Enabled, Selected, KeepSelectedTextColor() || KeepColor, Offset, Main);
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF OldColor = GetTextColor(DC);
  TClipSaver Saver(DC);
  if (!Rotated) {
    // Without Clip the text may run past R, so a caption that is too long is not cut off here.
    const UINT Flags = DT_SINGLELINE | DT_VCENTER | UINT(Alignment) | (Clip ? 0 : DT_NOCLIP);
    // The control's own caption in its characters, where its ANSI form lost some.
    const bool Chars = !C.WideCaption.empty() && Caption == C.Caption;
    const auto Draw = [&](const TRect& At) {
      if (Chars) DrawTextIn(DC, C.WideCaption, At, Flags);
      else DrawTextIn(DC, Caption, At, Flags);
    };
    // The offset copy goes first, so that the main colour lies on top where the two overlap.
    if (Offset != Main) {
      SetTextColor(DC, ColorToRGB(Offset));
      TRect O = R;
      OffsetRect(&O, 1, 1);
      Draw(O);
    }
    SetTextColor(DC, ColorToRGB(Main));
    Draw(R);
  } else {
    // TextOut knows no rectangle, so the limits DrawText would have kept are set on the DC
    // instead.
    if (Clip) IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    // The hot key is the last single ampersand; "&&" is a literal one.
    AnsiString Text;
    // "Sa&ve && E&xit" becomes "Save & Exit". HotKey is first 2, the v, and then 8, the x, as the
    // later mark wins. It is an index into Text, not into Caption. A lone ampersand at the very
    // end is dropped and marks nothing; without any mark HotKey stays -1 and no underline is
    // drawn.
    int HotKey = -1;
    for (size_t i = 0; i < Caption.size(); ++i) {
      if (Caption[i] == '&') {
        if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
          Text += '&';
          ++i;
          continue;
        }
        if (i + 1 < Caption.size()) HotKey = int(Text.size());
        continue;
      }
      Text += Caption[i];
    }
    const int TW = TextWidth(DC, Text), TH = TextHeight(DC, Text);
    // The text runs downwards, so the alignment works along the height of R. DT_LEFT means the
    // top, and a text longer than R is high gets a negative start when centred.
    int Along = 0;
    if (Alignment == DT_CENTER)
      Along = (R.Height() - TW) / 2;
    else if (Alignment == DT_RIGHT)
      Along = R.Height() - TW;
    // Text turned to run downwards extends to the left of its origin, so X is its right side. With
    // R 20 wide and a text height of 13, X is R.Left + 16 and the text covers R.Left + 3 to R.Left
    // + 16, the middle of R.
    const int X = R.Left + (R.Width() + TH) / 2, Y = R.Top + Along;
    auto Draw = [&](int DX, TColor Color) {
      SetTextColor(DC, ColorToRGB(Color));
      TextOutA(DC, X + DX, Y + DX, Text.c_str(), int(Text.size()));
      if (HotKey >= 0 && HotKey < int(Text.size())) {
        // The widths of the text before and through the hot key letter give the two ends of the
        // underline, which TextOut does not draw by itself.
        const int From = TextWidth(DC, Text.substr(0, HotKey));
        const int To = TextWidth(DC, Text.substr(0, HotKey + 1));
        // The rotated text runs downwards with its baseline on the left.
        dxLine(DC, X + DX - TH + 1, Y + DX + From, X + DX - TH + 1, Y + DX + To, Color);
      }
    };
    if (Offset != Main) Draw(1, Offset);
    Draw(0, Main);
  }
  SetTextColor(DC, OldColor);
  // The DC is left opaque even if it came in transparent, so a caller that goes on drawing
  // transparent text has to set the mode again.
  SetBkMode(DC, OldMode == TRANSPARENT ? OPAQUE : OldMode);
}

void TdxBarItemControlPainter::DrawPushButtonText(HDC DC, const AnsiString& Caption, bool Pressed,
                                                  const TRect& R) const {
  // The caption moves by a pixel when pressed, while the fill and the clip keep to R, so the face
  // stays covered and the moved text cannot run over the button's edge. Only the clip is put back:
  // text colour, background colour and the opaque mode stay set on the DC.
  TRect T = R;
  if (Pressed) OffsetRect(&T, 1, 1);
  TClipSaver Clip(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  // Opaque over the whole face, not only behind the letters.
  dxFillRectSys(DC, R, COLOR_BTNFACE);
  SetTextColor(DC, ColorToRGB(clBtnText));
  SetBkColor(DC, ColorToRGB(clBtnFace));
  SetBkMode(DC, OPAQUE);
  DrawTextIn(DC, Caption, T, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void TdxBarItemControlPainter::GetEditColors(const TdxBarItemPaint& C, TColor& TextColor, TColor& BackColor) const {
  if (C.Enabled) {
    TextColor = clWindowText;
    BackColor = clWindow;
  } else {
    TextColor = clGrayText;
    // The window has a brush but no colour to offer, so the colour is read out of the brush, which
    // works for a solid one. LB is zeroed first, so a handle that yields no data gives colour 0
    // and not a random value.
    LOGBRUSH LB{};
    GetObjectA(C.Window->CurrentBrush(), sizeof(LB), &LB);
    BackColor = TColor(LB.lbColor);
  }
}

// -- borders ----------------------------------------------------------------

void TdxBarItemControlPainter::DrawStaticBorder(HDC DC, TdxBarStaticBorderStyle Style, int Width, TRect& R) const {
  // Draws the frame and shrinks R to what is left for the content. An etched border with a Width
  // of 2 turns {0,0,50,20} into {2,2,48,18}. The bump style ignores Width: it is two edges of one
  // pixel each and so takes two on every side. Without a border R stays as it is.
  switch (Style) {
    case sbsLowered:
      dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
      R = Deflated(R, Width, Width);
      break;
    case sbsRaised:
      dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
      R = Deflated(R, Width, Width);
      break;
    case sbsEtched:
      dxDrawEdge(DC, R, EDGE_ETCHED, BF_RECT);
      R = Deflated(R, Width, Width);
      break;
    case sbsBump:
      dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
      R = Deflated(R, 1, 1);
      dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
      R = Deflated(R, 1, 1);
      break;
    case sbsNone:
      break;
  }
}

// -- metrics ----------------------------------------------------------------

int TdxBarItemControlPainter::GetFloatingBorderWidth() const { return GetSystemMetrics(SM_CXFRAME); }
int TdxBarItemControlPainter::GetFloatingBorderHeight() const { return GetSystemMetrics(SM_CYFRAME); }
int TdxBarItemControlPainter::GetSmallCaptionHeight() const { return GetSystemMetrics(SM_CYSMCAPTION); }
void TdxBarItemControlPainter::GetSizeGripSize(TSize& Size) const {
  Size.cx = GetSystemMetrics(SM_CXHSCROLL);
  Size.cy = GetSystemMetrics(SM_CYHSCROLL);
}

int TdxBarItemControlPainter::GetButtonArrowWidth(const TdxBarPaintSettings& S) const {
  // Doubles first and then rounds up to an odd number, so the arrow has a middle column: 11 stays
  // 11, and with large icons it becomes 22 and then 23.
  int W = S.ButtonArrowWidth;
  if (S.LargeIcons) W *= 2;
  if (W % 2 == 0) ++W;
  return W;
}

HBRUSH TdxBarItemControlPainter::GetBarBackgroundBrush(const TdxBarPaintSettings& S) const {
  return S.BarBrush ? S.BarBrush : GetSysColorBrush(COLOR_BTNFACE);
}
HBRUSH TdxBarItemControlPainter::GetBarBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TdxBarItemControlPainter::GetCheckedBrush() const { return CheckeredBrush(); }
HBRUSH TdxBarItemControlPainter::GetPressedBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TdxBarItemControlPainter::GetHotBrush() const { return GetSysColorBrush(COLOR_HIGHLIGHT); }
// The result is an index dressed up as a handle, so it can neither be selected into a DC nor
// deleted.
HBRUSH TdxBarItemControlPainter::GetSubMenuBrush() const {
  // FillRect takes a system colour index + 1 in place of a brush.
  return reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
}
HBRUSH TdxBarItemControlPainter::GetInPlaceSubItemBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }

unsigned TdxBarItemControlPainter::GetEditWindowStyle() const { return ES_AUTOHSCROLL; }

void TdxBarItemControlPainter::SelectEditText(const TdxBarItemPaint&, HWND Edit, bool) const {
  // A selection from 0 to -1 covers the whole text of an edit control. Without an edit window
  // there is nothing to do.
  if (Edit) SendMessageA(Edit, EM_SETSEL, 0, -1);
}

// -- bar backgrounds --------------------------------------------------------

void TdxBarItemControlPainter::DrawDockControlBackground(const TdxBarPaintWindow&, HDC DC, TColor Color, HBRUSH Brush,
                                                         const TRect& R, TPoint) const {
  FillBarBackground(DC, R, R, Brush, Color, nullptr);
}

void TdxBarItemControlPainter::DrawDockedBarBitmapBackground(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // The window supplies the dock's background for this place, so a docked bar blends in with its
  // dock; the bar brush is handed on for use as the fallback.
  W.PaintDockBackground(DC, R, GetBarBackgroundBrush(W.Settings()));
}

void TdxBarItemControlPainter::DrawBarBitmapBackground(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // The window tiles a bar picture itself; without one its brush fills.
  FillBarBackground(DC, R, R, W.CurrentBrush(), clBtnFace, nullptr);
}

void TdxBarItemControlPainter::DrawSubMenuBitmapBackground(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  W.PaintBackground(DC, R, GetBarBrush());
}

void TdxBarItemControlPainter::DrawQuickControlBorder(const TdxBarPaintWindow& W, HDC DC, const TRect& Outer,
                                                      const TRect& Inner) const {
  // Paints just the band between the two rectangles. Inner is clipped away first, so a control
  // living there is not painted over.
  if (Outer == Inner || Outer.IsEmpty()) return;
  TClipSaver Clip(DC);
  ExcludeClipRect(DC, Inner.Left, Inner.Top, Inner.Right, Inner.Bottom);
  FillRect(DC, &Outer, GetBarBackgroundBrush(W.Settings()));
}

void TdxBarItemControlPainter::DrawStatusBarBackground(const TdxBarPaintWindow&, HDC DC, HBRUSH Brush, TColor Color,
                                                       const TRect& R) const {
  FillBarBackground(DC, R, R, Brush, Color, nullptr);
}

void TdxBarItemControlPainter::DrawStatusBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                   const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
}

void TdxBarItemControlPainter::DrawSizeGrip(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush, const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  DrawTransparentSizeGrip(DC, R);
}

void TdxBarItemControlPainter::DrawBarSizeGrip(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush, const TRect& R) const {
  // The grip cell in the bottom right corner is left out of the background and then painted whole
  // by DrawSizeGrip, so no pixel is painted twice.
  TSize S;
  GetSizeGripSize(S);
  const TRect Cell{R.Right - S.cx, R.Bottom - S.cy, R.Right, R.Bottom};
  {
    // The inner block ends the clip before the grip is drawn. Without it the cell would still be
    // excluded and the grip would not show.
    TClipSaver Clip(DC);
    ExcludeClipRect(DC, Cell.Left, Cell.Top, Cell.Right, Cell.Bottom);
    W.PaintBackground(DC, R, Brush);
  }
  DrawSizeGrip(W, DC, Brush, Cell);
}

void TdxBarItemControlPainter::DrawToolbarSeparator(const TdxBarPaintWindow& W, HDC DC, bool Vertical, HBRUSH Brush,
                                                    const TRect& R) const {
  // On a vertical bar the separator is a level line, on a horizontal one an upright line. It is
  // two pixels thick and starts at the same offset from the leading edge of R, with the background
  // painted all round it first.
  W.PaintBackground(DC, R, Brush);
  const int O = GetToolbarSeparatorOffset();
  if (Vertical)
    dxDrawEdge(DC, {R.Left, R.Top + O, R.Right, R.Top + O + 2}, EDGE_ETCHED, BF_TOP);
  else
    dxDrawEdge(DC, {R.Left + O, R.Top, R.Left + O + 2, R.Bottom}, EDGE_ETCHED, BF_LEFT);
}

// -- floating bars ----------------------------------------------------------

void TdxBarItemControlPainter::FillFloatingCaption(const TdxBarPaintWindow&, HDC DC, HBRUSH Brush, bool,
                                                   const TRect& R) const {
  FillRect(DC, &R, Brush);
}

void TdxBarItemControlPainter::DrawCloseButtonBackground(const TdxBarPaintWindow& W, HDC DC, int State,
                                                         const TRect& R) const {
  // State 0 is the idle button, which takes the active caption colour and no frame. State 1 takes
  // the hot brush; any other value takes the pressed one.
  if (State == 0) {
    dxFillRectColor(DC, R, GetBarCaptionColor(W, true));
    return;
  }
  DrawHighlightFrame(DC, R);
  const TRect In = Deflated(R, 1, 1);
  FillRect(DC, &In, State == 1 ? W.HotBrush() : W.PressedBrush());
}

TRect TdxBarItemControlPainter::CloseButtonBox(const TRect& Square) const {
  TSize Size{};
  GetCloseButtonSize(Size);
  // Centres the box in the square: a size of 13 in a square of 17 starts 2 pixels in and ends at
  // 15.
  const int X = Square.Left + (Square.Width() - Size.cx) / 2, Y = Square.Top + (Square.Height() - Size.cy) / 2;
  return {X, Y, X + Size.cx, Y + Size.cy};
}

void TdxBarItemControlPainter::DrawFloatingBarCaption(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush, bool Active,
                                                      TRect R) const {
  // The row of pixels just below R is painted too, so the caller has to leave one row free there.
  const TRect Below{R.Left, R.Bottom, R.Right, R.Bottom + 1};
  FillRect(DC, &Below, Brush);
  const bool Filled = FloatingCaptionHasBackground();
  if (Filled) FillFloatingCaption(W, DC, Brush, Active, R);
  if (W.CanClose()) {
    // The button square is as wide as a small caption is high. R loses that width before the text
    // rectangle is taken from it, so the caption cannot run under the button.
    const int S = GetSmallCaptionHeight();
    const TRect Square{R.Right - S, R.Top, R.Right, R.Top + S};
    R.Right -= S;
    // The square round a smaller box keeps the caption's colour.
    if (FloatingCaptionHasBackground()) FillFloatingCaption(W, DC, Brush, Active, Square);
    else dxFillRectColor(DC, Square, GetBarCaptionColor(W, Active));
    DrawCloseButton(W, DC, CloseButtonBox(Square));
  }
  TRect T = R;
  // The text starts to the right of the mark when there is one, otherwise 2 pixels in. The clip
  // set next also holds for the mark drawn at the end, so the mark has to lie inside the caption
  // without its button.
  T.Left = W.ShowMark() ? CalcFloatingCaptionTextLeft(W) : R.Left + 2;
  TClipSaver Clip(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  SetTextColor(DC, ColorToRGB(GetBarCaptionTextColor(W)));
  SetBkColor(DC, ColorToRGB(GetBarCaptionColor(W, Active)));
  // With a filled caption the text must let the fill show through. Otherwise it brings the caption
  // colour along as its own background.
  SetBkMode(DC, Filled ? TRANSPARENT : OPAQUE);
  const WideString Chars = W.WideCaption();
  // The wide caption is used just when it holds more than the ANSI one, that is when converting
  // the ANSI form does not give the same characters.
  if (Chars.empty() || Chars == AnsiToWide(W.Caption()))
    DrawTextIn(DC, W.Caption(), T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  else
    DrawTextIn(DC, Chars, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (W.ShowMark()) DrawFloatingBarMark(W, DC, W.CaptionMarkRect());
}

// -- sub-items --------------------------------------------------------------

int TdxBarItemControlPainter::CalcSubItemIndent(const TdxBarPaintWindow& W) const {
  // A font height can be negative, as in a LOGFONT that asks for a character height, so the sign
  // is dropped: -13 gives an indent of 6.
  return std::abs(W.FontHeight()) / 2;
}

int TdxBarItemControlPainter::CalcSubItemHeight(const TdxBarItemPaint& C) const {
  const TdxBarPaintWindow& W = *C.Window;
  if (W.PaintType() == ptMenu) return W.ItemHeight();
  // On a bar the taller of image cell and text row decides. An item with neither image nor visible
  // caption still gets a button cell, and a rotated bar swaps the button's width and height.
  int H = 0;
  if (C.HasImage() || !C.ShowCaption) H = W.Rotated() ? W.Settings().ButtonWidth : W.Settings().ButtonHeight;
  if (C.ShowCaption) H = std::max(H, W.ItemHeight());
  return H;
}

int TdxBarItemControlPainter::CalcSubItemWidth(const TdxBarItemPaint& C, HDC DC) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The accelerator marks are not drawn as letters, so they must not add to the width.
  const int CW = TextWidth(DC, StripAccelChars(C.Caption));
  // A menu row holds a glyph square and an arrow square beside its text: a caption of 50 in rows
  // of 20 needs 50 + 40 + 3 = 93. On a bar the same caption with a button cell of 23 takes 23 + 50
  // + 4 = 77, plus 10 for the arrow. Items of the main menu have no arrow and leave that part out.
  // DrawSubItem has to use the room the same way.
  if (W.PaintType() == ptMenu) return CW + 2 * W.ItemHeight() + 3;
  int Width = C.ShowCaption ? CW : 0;
  if (C.HasImage() || !C.ShowCaption) {
    Width += W.Rotated() ? W.Settings().ButtonHeight : W.Settings().ButtonWidth;
    if (C.ShowCaption) Width += 4;
  } else {
    Width += 2 * CalcSubItemIndent(W);
  }
  if (!W.IsMainMenu()) Width += W.ItemHeight() / 2;
  return Width;
}

TRect TdxBarItemControlPainter::SubItemGlyphCell(const TdxBarPaintWindow& W, bool Cell, const TRect& R) const {
  const bool Vertical = W.PaintType() == ptVert;
  // Returns the start of the item, measured along the bar. With Cell it is a whole button cell;
  // without, it is just the indent before the text, one of the two that CalcSubItemWidth has
  // counted in.
  const int Along = Cell ? (Vertical ? W.Settings().ButtonHeight : W.Settings().ButtonWidth) : CalcSubItemIndent(W);
  TRect Box = R;
  if (Vertical)
    Box.Bottom = Box.Top + Along;
  else
    Box.Right = Box.Left + Along;
  return Box;
}

void TdxBarItemControlPainter::DrawSubItem(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Selected,
                                           const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // In a menu the item is an ordinary row with a sideways arrow over its right end. On a bar it is
  // a frame round everything, a cell at the start, the caption after it and, outside the main
  // menu, a small arrow at the end.
  const int T = W.ItemHeight(), H = W.FontHeight();
  if (W.PaintType() == ptMenu) {
    DrawMenuItem(C, DC, false, true, Selected, R);
    TRect A = R;
    // The arrow's area starts ArrowSize pixels inside the last square of the row: with rows of 20
    // and an arrow of 4 it is 16 pixels wide.
    A.Left = R.Right - T + W.ArrowSize();
    DrawSizedArrow(DC, A, false, W.ArrowSize(), Selected, C.Enabled);
    return;
  }
  const bool Vertical = W.PaintType() == ptVert;
  const bool Cell = C.HasImage() || !C.ShowCaption;
  const TRect Box = SubItemGlyphCell(W, Cell, R);
  DrawControlGlyph(C, DC, Pressed, false, Selected, Cell, R, Box);
  TRect Text = R;
  if (Vertical)
    Text.Top = Box.Bottom;
  else
    Text.Left = Box.Right;
  // The caption moves along with a pressed frame, unless the style holds its content still.
  if (Pressed && !NoPressedOffset()) OffsetRect(&Text, 1, 1);
  if (C.ShowCaption)
    DrawItemText(C, DC, C.Enabled, false, KeepButtonTextColor(), Vertical && W.Rotated(), false, DT_LEFT, Text,
                 C.Caption);
  if (!W.IsMainMenu()) {
    TRect A = R;
    if (Vertical) {
      // Strip at the end of the item in which the arrow is placed. A negative font height makes it
      // wider: with -13 and an item height of 20 it is 6 + 10 = 16 pixels. The arrow is one size
      // smaller than in menus, pointing sideways on a vertical bar and down on a horizontal one.
      A.Top = R.Bottom + H / 2 - T / 2;
      DrawSizedArrow(DC, A, false, W.ArrowSize() - 1, false, C.Enabled);
    } else {
      A.Left = R.Right + H / 2 - T / 2;
      DrawSizedArrow(DC, A, true, W.ArrowSize() - 1, false, C.Enabled);
    }
  }
}

// -- sub-menus --------------------------------------------------------------

void TdxBarItemControlPainter::CalcSubMenuMetrics(int ItemHeight, int ZeroTextHeight, int& GlyphReferenceSize,
                                                  int& ExpandButtonHeight, int& ArrowPartWidth) const {
  // The division comes first, so the result moves in steps of three: heights 20 to 23 all give 16,
  // and 24 gives 19.
  GlyphReferenceSize = ItemHeight / 4 * 3 + 1;
  ExpandButtonHeight = ZeroTextHeight + 1;
  // DrawSubMenuExpandArrows splits N into two equal halves, so an odd N is lowered to the even
  // number below it and the height follows: N = 5 gives 2 * 4 + 6 = 14.
  const int N = CalcExpandArrowSize(ExpandButtonHeight);
  if (N % 2 != 0) ExpandButtonHeight = 2 * (N - 1) + 6;
  ArrowPartWidth = 19;
}

void TdxBarItemControlPainter::GetSubMenuItemsRect(const TdxBarPaintWindow& W, bool Unlimited, TRect& R, int& TopBound,
                                                   int& BottomBound) const {
  const TRect Client = W.ClientRect();
  // The rows lie inside a border two pixels wide. With a detach bar they start at 0, because
  // DrawSubMenuClientBorder then puts its two upper lines above the client area.
  R = {W.BarSize() + 2, W.DetachBar() ? 0 : 2, Client.Width() - 2, Client.Height() - 2};
  if (Unlimited) {
    TopBound = 0;
    BottomBound = 0x7FFFFFFF;
  } else {
    TopBound = R.Top;
    // When the expand button shows, the last item height at the bottom belongs to it. A client
    // height of 300 with rows of 20 ends the rows at 300 - 2 - 20 = 278. In the unlimited case the
    // bound is the largest int, so no row is ever cut off.
    BottomBound = Client.Height() - 2 - (W.ExpandButtonVisible() ? W.ItemHeight() : 0);
  }
}

void TdxBarItemControlPainter::CalcSubMenuSize(const TdxBarPaintWindow& W, int RowsWidth, int RowsHeight,
                                               TSize& Size) const {
  // An empty menu is 100 wide, without side bar or border added. Rows of 150 by 200 without side
  // bar, expand button or detach bar give 156 by 204.
  Size.cx = RowsWidth == 0 ? 100 : RowsWidth + W.BarSize() + 6;
  Size.cy = RowsHeight;
  // A menu with next to no rows gets the height of one item, so that there is something to see.
  // The expand button needs the same height, and it is added once even if both reasons hold.
  if (RowsHeight < 3 || W.ExpandButtonVisible()) Size.cy += W.ItemHeight();
  Size.cy += 4;
  if (W.DetachBar()) Size.cy += GetSubMenuDetachBarHeight(W);
}

void TdxBarItemControlPainter::DrawSubMenuBorder(const TdxBarPaintWindow& W, HDC DC, TRect R) const {
  // The outer line is button face at the left and top and a raised edge at the right and bottom.
  // With a detach bar two more rings follow, each one pixel further in, and the bar itself begins
  // three pixels inside R.
  dxFillRectSys(DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, COLOR_BTNFACE);
  dxFillRectSys(DC, {R.Left, R.Top, R.Right, R.Top + 1}, COLOR_BTNFACE);
  dxDrawEdge(DC, R, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (W.DetachBar()) {
    TRect In = Deflated(R, 1, 1);
    dxDrawEdge(DC, In, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
    In = Deflated(In, 1, 1);
    FrameRect(DC, &In, GetSysColorBrush(COLOR_BTNFACE));
    In = Deflated(In, 1, 1);
    TRect Bar{In.Left, In.Top, In.Right, In.Top + GetSubMenuDetachBarHeight(W)};
    DrawSubMenuDetachBar(W, DC, Bar);
  }
}

void TdxBarItemControlPainter::DrawSubMenuClientBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                       TRect R) const {
  // The edge and the frame below it take one pixel each. Moving the top up by two puts both above
  // the rows, which start at 0 when there is a detach bar.
  if (W.DetachBar()) R.Top -= 2;
  dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
  R = Deflated(R, 1, 1);
  FrameRect(DC, &R, Brush);
}

void TdxBarItemControlPainter::DrawSubMenuDetachBar(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  dxFillRectColor(DC, R, W.DetachBarHot() ? clActiveCaption : clInactiveCaption);
}

void TdxBarItemControlPainter::DrawSubMenuSeparator(const TdxBarPaintWindow& W, TdxBarItemPaint& C, bool NoStrip,
                                                    const TRect& R, HDC DC) const {
  // The separator lies directly above its row, not inside it. The first row of a NotRecent block
  // gets one more pixel and the bar brush; a NotRecent row within a block widens the strip
  // sideways to cover the margins as well.
  const int Size = GetSubMenuSeparatorSize();
  TRect S{R.Left, R.Top - Size, R.Right, R.Top};
  HBRUSH Brush;
  const bool BlockNotRecent = C.BlockStart && C.NotRecent;
  if (BlockNotRecent) {
    S.Top -= 1;
    Brush = GetBarBrush();
  } else {
    Brush = W.CurrentBrush();
    if (C.NotRecent) {
      if (NoStrip) S.Left -= 1;
      S.Right += 2;
    }
  }
  // DrawSubMenuNotRecentMargins reads this rectangle to place its line above the separator, so the
  // separator has to be drawn before the margins.
  C.SeparatorRect = S;
  const bool Fill = C.NotRecent && !C.BlockStart;
  const int I = GetSubMenuSeparatorIndent();
  // Four strips and the middle cover S without overlapping. With a height of 10 the bands of 4 at
  // the top and bottom leave two pixels, just enough for the etched line.
  DrawBackground(C, DC, Fill, Brush, {S.Left, S.Top, S.Right, S.Top + 4});
  DrawBackground(C, DC, Fill, Brush, {S.Left, S.Bottom - 4, S.Right, S.Bottom});
  DrawBackground(C, DC, Fill, Brush, {S.Left, S.Top + 4, S.Left + I, S.Bottom - 4});
  DrawBackground(C, DC, Fill, Brush, {S.Right - I, S.Top + 4, S.Right, S.Bottom - 4});
  const TRect Line{S.Left + I, S.Top + 4, S.Right - I, S.Bottom - 4};
  DrawBackground(C, DC, Fill, Brush, Line);
  dxDrawEdge(DC, Line, EDGE_ETCHED, BF_TOP);
}

void TdxBarItemControlPainter::DrawSubMenuExtras(const TdxBarPaintWindow& W, HDC DC, const TRect& FirstRow,
                                                 const TRect& LastRow, bool FirstHidden, bool MoreBelow,
                                                 bool LastBlockStart, bool LastNotRecent) const {
  TdxBarItemPaint C;
  C.Window = &W;
  const HBRUSH Brush = GetSubMenuBrush();
  // Background of the parts between and below the rows, which belong to no item.
  auto Back = [&](const TRect& R) { W.PaintBackground(DC, R, GetBarBrush()); };
  (void)Brush;
  // The scroll arrow takes its shape out of the clip, so the background can be painted after it
  // without covering it. Painting the background first would make the arrow flicker.
  if (FirstHidden) {
    HRGN Saved;
    bool Existed;
    PushClipRegion(DC, Saved, Existed);
    DrawSubMenuScrollArrow(W, DC, true, FirstRow);
    Back(FirstRow);
    PopClipRegion(DC, Saved, Existed);
  }
  TRect R = LastRow;
  HRGN Saved = nullptr;
  bool Existed = false;
  // This clip stays in force until the space below the last row is filled further down. The down
  // arrow is placed from the bottom of the client area and may reach into that space.
  if (MoreBelow) {
    PushClipRegion(DC, Saved, Existed);
    DrawSubMenuScrollArrow(W, DC, false, R);
    // The line marking the start of a block is one pixel wider than the row on each side. R then
    // starts one pixel lower, so that the background does not paint over it.
    if (LastBlockStart) {
      const TRect Line{R.Left - 1, R.Top, R.Right + 1, R.Top + 1};
      FillRect(DC, &Line, GetSysColorBrush(LastNotRecent ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
      R.Top += 1;
    }
    Back(R);
  }
  const TRect Client = W.ClientRect();
  // End of the space the rows may use. What lies between the last row and this line has been
  // painted by no item and is filled here.
  const int Bottom = Client.Height() - GetSubMenuBottomIndent() - (W.ExpandButtonVisible() ? W.ItemHeight() : 0);
  if (Bottom > LastRow.Bottom) Back({LastRow.Left, LastRow.Bottom, LastRow.Right, Bottom});
  if (MoreBelow) PopClipRegion(DC, Saved, Existed);
  if (W.ExpandButtonVisible()) {
    const TRect Cell{LastRow.Left, Bottom, LastRow.Right, Bottom + W.ItemHeight()};
    const int BH = W.ExpandButtonHeight();
    // The button sits at the bottom of a cell one item high and can be lower than the cell. The
    // gap above it gets plain background.
    const TRect Button{Cell.Left, Cell.Bottom - BH, Cell.Right, Cell.Bottom};
    Back({Cell.Left, Cell.Top, Cell.Right, Button.Top});
    // State 1 gives the button a raised edge; in the other states just the arrows show on the
    // background.
    if (W.ExpandButtonState() == 1) {
      dxDrawEdge(DC, Button, BDR_RAISEDINNER, BF_RECT);
      const TRect In = Deflated(Button, 1, 1);
      FillRect(DC, &In, W.CurrentBrush());
    } else {
      Back(Button);
    }
    DrawSubMenuExpandArrows(W, DC, false, Button);
  }
}

// -- edits and combos -------------------------------------------------------

void TdxBarItemControlPainter::DrawEditText(HDC DC, HBRUSH Brush, const WideString& Text, TRect R) const {
  // The fill covers the full rectangle before R is narrowed, so the two pixels beside the text are
  // painted too. AdjustEditTextRect then lets the style move the text.
  FillRect(DC, &R, Brush);
  R = Deflated(R, 2, 0);
  AdjustEditTextRect(R);
  const int Mode = SetBkMode(DC, TRANSPARENT);
  DrawTextIn(DC, Text, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(DC, Mode);
}

void TdxBarItemControlPainter::DrawComboText(HDC DC, HBRUSH Brush, bool /*InEdit*/, const WideString& Text,
                                             const TRect& R) const {
  FillRect(DC, &R, Brush);
  TextOutW(DC, R.Left + 2, R.Top, Text.c_str(), int(Text.size()));
}

int TdxBarItemControlPainter::CalcEditCaptionWidth(HDC DC, const AnsiString& Caption) const {
  // The six pixels are the 2 after the text and the gap of 4 that DrawEditCaption adds. That
  // method measures the caption without its accelerator marks, so the two agree when the caption
  // passed here has none.
  return TextWidth(DC, Caption) + 6;
}

void TdxBarItemControlPainter::DrawEditBorder(const TdxBarItemPaint& C, HDC DC, bool Selected, TRect& R) const {
  // Draws two rings, one inside the other, and leaves R two pixels smaller on every side for the
  // edit itself. The outer ring is sunken when selected. The inner one takes the highlight colour
  // when the item is disabled.
  const HBRUSH Current = C.Window->CurrentBrush();
  if (Selected)
    dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
  else
    DrawBackgroundFrame(C, DC, C.NotRecent, Current, R);
  R = Deflated(R, 1, 1);
  const HBRUSH Inner = C.Enabled ? Current : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  DrawBackgroundFrame(C, DC, Selected || C.NotRecent || !C.Enabled, Inner, R);
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlPainter::DrawEditCaption(const TdxBarItemPaint& C, HDC DC, bool Selected, TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const AnsiString Text = StripAccelChars(C.Caption);
  // Moves R.Left past what is drawn: a caption 40 wide at 10 fills 10 to 52, the gap follows to
  // 56, and the edit starts there. The highlight for a selected item is used in menus only, and it
  // stops before the gap.
  const TRect Cell{R.Left, R.Top, R.Left + TextWidth(DC, Text) + 2, R.Bottom};
  const bool Menu = W.PaintType() == ptMenu;
  const bool Fill = Menu && (Selected || C.NotRecent);
  DrawBackground(C, DC, Fill, Menu && Selected ? W.HotBrush() : W.CurrentBrush(), Cell);
  DrawItemText(C, DC, C.Enabled, Menu && Selected, false, false, false, DT_LEFT, Cell, C.Caption);
  const TRect Gap{Cell.Right, R.Top, Cell.Right + 4, R.Bottom};
  DrawBackground(C, DC, Menu && C.NotRecent, W.CurrentBrush(), Gap);
  R.Left = Gap.Right;
}

void TdxBarItemControlPainter::DrawEditValue(const TdxBarItemPaint& C, TCanvas* Canvas,
                                             const TdxBarEditTextDraw& DrawText, const TRect& R) const {
  // Picks the colours from the item's state and leaves the drawing to DrawEditValueIn.
  TColor TC, BC;
  GetEditColors(C, TC, BC);
  DrawEditValueIn(*C.Window, Canvas, TC, BC, DrawText, R);
}

void TdxBarItemControlPainter::DrawEditValueIn(const TdxBarPaintWindow& W, TCanvas* Canvas, TColor TextColor,
                                               TColor BackColor, const TdxBarEditTextDraw& DrawText,
                                               const TRect& R) const {
  const HDC DC = Canvas->GetHandle();
  // The guard is created first and so ends last: the canvas gets its own font and brush back, and
  // after that the DC gets its former state.
  TSaveDcGuard State(DC);
  SetTextColor(DC, ColorToRGB(TextColor));
  SetBkColor(DC, ColorToRGB(BackColor));
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  TFont Font;
  Font.Assign(Canvas->Font());
  const TColor Brush = Canvas->Brush()->GetColor();
  LOGFONTA LF{};
  // The canvas is given a fresh copy of the window's font, so the window's own handle is never
  // handed over to it.
  if (HFONT F = W.Font(); F && GetObjectA(F, sizeof LF, &LF)) Canvas->Font()->SetHandle(CreateFontIndirectA(&LF));
  Canvas->Font()->SetColor(TextColor);
  Canvas->Brush()->SetColor(BackColor);
  const auto Restore = [&] {
    Canvas->Font()->Assign(&Font);
    Canvas->Brush()->SetColor(Brush);
    // The DC gets its own selection back below; the canvas selects anew.
    Canvas->Refresh();
  };
  // DrawText is foreign code and may throw. The canvas has to be put back in that case too,
  // because it outlives this call.
  try {
    DrawText(Canvas, R);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}
// -- extra items ------------------------------------------------------------

void TdxBarItemControlPainter::DrawColorComboCustomButton(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Selected,
                                                          TRect& Inner, const TRect& R) const {
  // Two rings of background, then the button, then three dots. Inner goes back to the caller as
  // the button's rectangle without the pressed shift, which is applied to a copy.
  const HBRUSH Brush = C.Window->CurrentBrush();
  DrawBackgroundFrame(C, DC, false, Brush, R);
  Inner = Deflated(R, 1, 1);
  DrawBackgroundFrame(C, DC, false, Brush, Inner);
  Inner = Deflated(Inner, 1, 1);
  DrawSmallButton(C, DC, Pressed ? 2 : (Selected ? 1 : 0), true, Inner);
  TRect In = Inner;
  OffsetPressedRect(Pressed, In);
  // The width is cut into seven parts, with dots in the second, fourth and sixth. A width of 14
  // gives dots at 2 to 4, 6 to 8 and 10 to 12. Below seven pixels no dot fits, and nothing more is
  // drawn.
  const int W = In.Width() / 7;
  if (W <= 0) return;
  for (int i = 0; i < 3; ++i) {
    const TRect Dot{In.Left + (2 * i + 1) * W, In.Bottom - 2 * W, In.Left + (2 * i + 2) * W, In.Bottom - W};
    if (C.Enabled)
      dxFillRectSys(DC, Dot, Selected && IsBtnFaceWhite() ? COLOR_BTNFACE : COLOR_BTNTEXT);
    else
      DrawDisabledDot(DC, Dot);
  }
}

void TdxBarItemControlPainter::DrawPushButton(HDC DC, bool Pressed, const AnsiString& Caption, TRect R) const {
  if (Pressed) {
    DrawFrameControl(DC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  } else {
    // The raised edge is laid down line by line: the outer ring has text colour at the right and
    // bottom and face colour at the left and top, the inner one shadow and highlight. The order
    // matters at the corners, and the last fill resets the pixel at the upper right of the inner
    // ring to face colour.
    dxFillRectSys(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, COLOR_BTNTEXT);
    dxFillRectSys(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, COLOR_BTNTEXT);
    dxFillRectSys(DC, {R.Left, R.Top, R.Left + 1, R.Bottom - 1}, COLOR_BTNFACE);
    dxFillRectSys(DC, {R.Left, R.Top, R.Right - 1, R.Top + 1}, COLOR_BTNFACE);
    dxFillRectSys(DC, {R.Right - 2, R.Top + 1, R.Right - 1, R.Bottom - 1}, COLOR_BTNSHADOW);
    dxFillRectSys(DC, {R.Left + 1, R.Bottom - 2, R.Right - 1, R.Bottom - 1}, COLOR_BTNSHADOW);
    dxFillRectSys(DC, {R.Left + 1, R.Top + 1, R.Left + 2, R.Bottom - 2}, COLOR_BTNHIGHLIGHT);
    dxFillRectSys(DC, {R.Left + 1, R.Top + 1, R.Right - 2, R.Top + 2}, COLOR_BTNHIGHLIGHT);
    dxFillRectSys(DC, {R.Right - 2, R.Top + 1, R.Right - 1, R.Top + 2}, COLOR_BTNFACE);
  }
  R = Deflated(R, 2, 2);
  DrawPushButtonText(DC, Caption, Pressed, R);
}

void TdxBarItemControlPainter::DrawSpinButton(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Hot, int Direction,
                                              int Size, int Offset, const TRect& R) const {
  DrawSmallButton(C, DC, Pressed ? 2 : (Hot ? 1 : 0), true, R);
  // The arrow is 2 * Size - 1 wide and Size high: with Size 3 it is 5 pixels wide and starts at 3
  // in a button of 11. A press moves it one pixel each way. Direction 1 points up, any other value
  // down.
  const int X = (R.Left + R.Right - (2 * Size - 1)) / 2 + (Pressed ? 1 : 0);
  const int Y = R.Top + Offset + (Pressed ? 1 : 0);
  auto Tri = [&](int D, TColor Color) {
    TPoint P[3];
    if (Direction == 1)
      P[0] = {X + D, Y + D + Size - 1}, P[1] = {X + D + 2 * Size - 2, Y + D + Size - 1},
      P[2] = {X + D + Size - 1, Y + D};
    else
      P[0] = {X + D, Y + D}, P[1] = {X + D + 2 * Size - 2, Y + D}, P[2] = {X + D + Size - 1, Y + D + Size - 1};
    dxPolygon(DC, P, 3, Color);
  };
  if (C.Enabled) {
    Tri(0, clBtnText);
  } else {
    // Highlight one pixel down and to the right, then shadow on top, gives the embossed look of a
    // disabled arrow.
    Tri(1, clBtnHighlight);
    Tri(0, clBtnShadow);
  }
}

void TdxBarItemControlPainter::DrawSpinEditBorder(const TdxBarItemPaint& C, HDC DC, TRect& R) const {
  // Only the left and right columns are painted and taken off R; top and bottom stay as they are.
  C.Window->PaintBackground(DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, C.Window->CurrentBrush());
  C.Window->PaintBackground(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, C.Window->CurrentBrush());
  R.Left += 1;
  R.Right -= 1;
}

void TdxBarItemControlPainter::DrawProgressBar(const TdxBarItemPaint& C, HDC DC, int Min, int Max, int Position,
                                               bool Solid, TColor Color, const TRect& R) const {
  if (R.IsEmpty()) return;
  const bool Vertical = C.Window->PaintType() == ptVert;
  // Everything below is worked out along one axis, and Part turns a from-to pair back into a
  // rectangle. A vertical bar fills from the top down.
  const int Length = Vertical ? R.Height() : R.Width();
  const int Start = Vertical ? R.Top : R.Left;
  // An empty range (Max not above Min) shows an empty bar rather than
  // dividing by zero; a position outside the range is held to it.
  int Filled = 0;
  if (Max > Min) Filled = MulDiv(Length, std::clamp(Position, Min, Max) - Min, Max - Min);
  const int End = Start + Filled;
  auto Part = [&](int From, int To) {
    return Vertical ? TRect{R.Left, From, R.Right, To} : TRect{From, R.Top, To, R.Bottom};
  };
  if (Solid) {
    if (Filled > 0) dxFillRectColor(DC, Part(Start, End), Color);
  } else {
    const int Across = Vertical ? R.Width() : R.Height();
    // Blocks are two thirds as long as the bar is thick: 15 gives 10. The minimum of one pixel
    // keeps the loop moving on a very thin bar.
    const int Block = std::max(MulDiv(Across, 2, 3), 1);
    TUniqueGdiObject<HBRUSH> B(CreateSolidBrush(ColorToRGB(Color)));
    // Blocks and gaps of two pixels alternate, both cut off at End. A filled length of 25 with
    // blocks of 10 gives 0 to 10, 12 to 22 and a last piece from 24 to 25. Gaps are painted as
    // well, so nothing of an earlier position is left over.
    for (int P = Start; P < End;) {
      const int BlockEnd = std::min(P + Block, End);
      const TRect Blk = Part(P, BlockEnd);
      FillRect(DC, &Blk, B.Get());
      P = BlockEnd;
      const int GapEnd = std::min(P + 2, End);
      if (GapEnd > P) DrawBackground(C, DC, false, C.Window->CurrentBrush(), Part(P, GapEnd));
      P = GapEnd;
    }
  }
  const int Stop = Vertical ? R.Bottom : R.Right;
  if (End < Stop) DrawBackground(C, DC, false, C.Window->CurrentBrush(), Part(End, Stop));
}

void TdxBarItemControlPainter::DrawInPlaceSubItem(const TdxBarItemPaint& C, HDC DC, const TRect& R, bool Expanded,
                                                  bool Selected) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The last row of pixels is a line in the bar's colour that parts the header from what follows;
  // the header itself is one pixel lower.
  const TRect Bottom{R.Left, R.Bottom - 1, R.Right, R.Bottom};
  FillRect(DC, &Bottom, GetBarBackgroundBrush(W.Settings()));
  const TRect Header{R.Left, R.Top, R.Right, R.Bottom - 1};
  FillRect(DC, &Header, Selected ? W.HotBrush() : GetInPlaceSubItemBrush());
  TRect T = Header;
  T.Left += 5;
  DrawItemText(C, DC, C.Enabled, Selected, false, false, false, DT_LEFT, T, C.Caption);
  if (C.Enabled) {
    TRect A = Header;
    // A closed item has a sideways arrow in the same place as a sub-item in a menu, an open one a
    // downward arrow centred in the whole last square. A disabled item shows no arrow.
    A.Left = R.Right - W.ItemHeight() + (Expanded ? 0 : W.ArrowSize());
    DrawSizedArrow(DC, A, Expanded, W.ArrowSize(), Selected, true);
  }
}

// -- Standard ---------------------------------------------------------------

void TdxBarItemControlStandardPainter::DrawGlyphBorder(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                       bool Selected, bool NoImage, const TRect& R, bool BorderFits,
                                                       HBRUSH Brush) const {
  // A selected menu item without an image is shown by the highlight colour, so it gets no raised
  // edge. Otherwise a down or pressed item is sunken and a merely selected one raised. When no
  // edge is drawn the ring is filled with background, unless the border did not fit and the inside
  // has already covered it.
  const bool MenuNoImage = C.Window->PaintType() == ptMenu && NoImage;
  if (Down || (Selected && !MenuNoImage)) {
    dxDrawEdge(DC, R, Down || Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (BorderFits) {
    DrawBackgroundFrame(C, DC, Pressed || Down || Selected || C.NotRecent, Brush, R);
  }
}

void TdxBarItemControlStandardPainter::DrawCheckMark(const TdxBarItemPaint& C, HDC DC, int X, int Y, int S) const {
  // Strokes the check mark once, r pixels down. Several strokes below one another make up its
  // thickness.
  auto Row = [&](int r, TColor Color) {
    const TPoint P[3] = {{X + S, Y + r + 2 * S}, {X + 3 * S, Y + r + 4 * S}, {X + 8 * S, Y + r - S}};
    dxPolyline(DC, P, 3, Color);
  };
  if (C.Enabled) {
    // The mark is black with white edges, or the other way round when the button face itself is
    // black.
    const TColor Main = GetSysColor(COLOR_BTNFACE) == 0 ? clWhite : clBlack;
    const TColor Other = Main == clBlack ? clWhite : clBlack;
    for (int r = 0; r < S; ++r) Row(r, clSilver);
    for (int r = S; r < 3 * S; ++r) Row(r, Main);
    for (int r = 3 * S; r < 4 * S; ++r) Row(r, Other);
    dxLine(DC, X + S - 1, Y + 2 * S + 1, X + S - 1, Y + 6 * S - 1, Other);
    dxLine(DC, X + 8 * S, Y - S + 2, X + 8 * S, Y + 3 * S, Other);
  } else {
    // A disabled mark is made of shadow strokes, with highlight lines along the lower side.
    for (int r = 1; r <= 2 * S; ++r) Row(r, clBtnShadow);
    for (int i = 0; i < S; ++i) {
      dxLine(DC, X + 3 * S + 1, Y + 7 * S - 1 - i, X + 9 * S, Y + S - i, clBtnHighlight);
      dxLine(DC, X + 4 * S, Y + 7 * S - i, X + 9 * S, Y + 2 * S - i, clBtnHighlight);
    }
  }
}

void TdxBarItemControlStandardPainter::DrawDisabledDot(HDC DC, const TRect& R) const {
  // The highlight copy goes first, so the dot itself covers it where they overlap.
  TRect H = R;
  OffsetRect(&H, 1, 1);
  dxFillRectSys(DC, H, COLOR_BTNHIGHLIGHT);
  dxFillRectSys(DC, R, COLOR_BTNSHADOW);
}

void TdxBarItemControlStandardPainter::DrawMenuItem(const TdxBarItemPaint& C, HDC DC, bool Down, bool ShowGlyph,
                                                    bool Selected, const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // A row of 20 from 0 to 100 has its glyph square to 20, one column at 20 and the rest from 21,
  // with the text starting at 23.
  const TRect Square{R.Left, R.Top, R.Left + R.Height(), R.Bottom};
  const bool ImageShown = ShowGlyph && C.HasImage();
  DrawControlGlyph(C, DC, false, Down, Selected, ImageShown, Square);
  const TRect Column{Square.Right, R.Top, Square.Right + 1, R.Bottom};
  const bool Fill = Selected || C.NotRecent;
  // The column joins the highlight just when the square to its left has it too. GetButtonBrush
  // gives the hot brush under the same conditions, so the highlight runs through without a seam.
  // Beside an image or a check mark the column stays in the background colour.
  DrawBackground(C, DC, Fill, Selected && !ImageShown && !Down ? W.HotBrush() : W.CurrentBrush(), Column);
  TRect Rest{Column.Right, R.Top, R.Right, R.Bottom};
  DrawBackground(C, DC, Fill, Selected ? W.HotBrush() : W.CurrentBrush(), Rest);
  Rest.Left += 2;
  DrawItemText(C, DC, C.Enabled, Selected, false, false, false, DT_LEFT, Rest, C.Caption);
}

void TdxBarItemControlStandardPainter::DrawLoweredBorder(HDC DC, TRect& R) const {
  dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlStandardPainter::DrawSmallButton(const TdxBarItemPaint& C, HDC DC, int State, bool Raised,
                                                       const TRect& R) const {
  // State 2 is pressed and sunken. States 0 and 1 look the same here, so hovering makes no
  // difference in this style.
  const HBRUSH Bar = GetBarBackgroundBrush(C.Window->Settings());
  if (Raised)
    dxDrawEdge(DC, R, State == 2 ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else
    FrameRect(DC, &R, Bar);
  const TRect In = Deflated(R, 1, 1);
  FillRect(DC, &In, Bar);
}

HBRUSH TdxBarItemControlStandardPainter::GetButtonBrush(const TdxBarItemPaint& C, bool, bool Down, bool Selected,
                                                        bool NoImage) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The order of the tests counts: a down item gets the pressed or the checkered brush before
  // selection is looked at. A disabled item that is down fails both tests and ends at the current
  // brush.
  if (Down && C.Enabled) return Selected ? W.PressedBrush() : GetCheckedBrush();
  if (Selected && W.PaintType() == ptMenu && NoImage && !Down) return W.HotBrush();
  return W.CurrentBrush();
}

void TdxBarItemControlStandardPainter::DrawButtonArrowPart(const TdxBarItemPaint& C, HDC DC, bool, bool DropDownEnabled,
                                                           bool Dropped, bool Pressed, bool Selected, int, HBRUSH Brush,
                                                           const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // A NotRecent item is filled flat in any case; the states fill only where the style does not
  // keep the bar's background.
  const bool Fill = C.NotRecent || (!KeepBarBackground() && (Dropped || Pressed || Selected));
  DrawBackground(C, DC, Fill, Brush, R);
  const bool Menu = W.PaintType() == ptMenu;
  if (Selected)
    dxDrawEdge(DC, R, Dropped ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else if (Menu)
    dxDrawEdge(DC, {R.Left - 1, R.Top, R.Left + 1, R.Bottom}, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
  const bool Enabled = C.Enabled && DropDownEnabled;
  TRect A = R;
  if (Menu) {
    if (Dropped) OffsetRect(&A, 1, 1);
    DrawSizedArrow(DC, A, false, W.ArrowSize(), Selected, Enabled);
  } else {
    // On a bar the arrow moves with the press only if the part is wider than 9 pixels, as a
    // narrower one has no room for it.
    if (Dropped && R.Width() > 9) OffsetRect(&A, 1, 1);
    DrawDropDownArrow(DC, A, true, Enabled, false);
  }
}

void TdxBarItemControlStandardPainter::OffsetButtonCaption(const TdxBarItemPaint&, bool Down, bool Pressed,
                                                           TRect& R) const {
  // An item both down and pressed moves its caption by two pixels, one for each state.
  const int D = (Down ? 1 : 0) + (Pressed ? 1 : 0);
  OffsetRect(&R, D, D);
}

void TdxBarItemControlStandardPainter::OffsetPressedRect(bool Pressed, TRect& R) const {
  if (Pressed) OffsetRect(&R, 1, 1);
}

void TdxBarItemControlStandardPainter::DrawComboButton(TdxBarItemPaint& C, HDC DC, bool, bool Hot,
                                                       const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The width the window cached from this look for its font.
  const TRect B{R.Right - W.ComboButtonWidth(), R.Top, R.Right, R.Bottom};
  // The rectangle is stored in the item, which is why C is not const here. It does not include the
  // column at its left, painted below as a border to the edit.
  C.ComboButtonRect = B;
  int ColorIndex;
  HBRUSH Face;
  GetComboArrowParams(C, ColorIndex, Face, false, false, Hot);
  const HBRUSH Bar = GetBarBackgroundBrush(W.Settings());
  const TRect Column{B.Left - 1, R.Top, B.Left, R.Bottom};
  if (Hot && C.Enabled) {
    dxDrawEdge(DC, B, C.DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    FillRect(DC, &Column, Bar);
  } else {
    const HBRUSH Frame = C.Enabled ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : Bar;
    FrameRect(DC, &B, Frame);
    FillRect(DC, &Column, Frame);
  }
  TRect In = Deflated(B, 1, 1);
  FillRect(DC, &In, Face);
  // The face is filled before the shift, so the arrow moves while the button stays in place.
  if (C.DroppedDown) OffsetRect(&In, 1, 1);
  // Half the button's width, made odd for DrawDownTriangle: 13 gives 6 and then 5, with a height
  // of 3. A button only one pixel wide gives less than 1, and no arrow is drawn.
  int D = B.Width() / 2;
  if (D % 2 == 0) --D;
  if (D < 1) return;
  const int Left = (In.Left + In.Right - D) / 2, Top = (In.Top + In.Bottom - (D / 2 + 1)) / 2;
  if (C.Enabled) {
    DrawDownTriangle(DC, ColorIndex, D, Top, Left);
  } else {
    DrawDownTriangle(DC, COLOR_BTNHIGHLIGHT, D, Top + 1, Left + 1);
    DrawDownTriangle(DC, COLOR_BTNSHADOW, D, Top, Left);
  }
}

void TdxBarItemControlStandardPainter::DrawDropDownListBorder(HDC DC, const TRect& R) const {
  dxDrawEdge(DC, R, EDGE_RAISED, BF_RECT);
}

void TdxBarItemControlStandardPainter::DrawSubMenuNotRecentMargins(const TdxBarPaintWindow& W, const TdxBarItemPaint& C,
                                                                   bool NoStrip, int VisibleIndex, bool LastShown,
                                                                   const TRect& R, HDC DC) const {
  // With S = 0 the strips at the left get no width and Fill skips them, so one set of rectangles
  // serves both cases.
  const int S = NoStrip ? 1 : 0;
  if (C.BlockStart) {
    // The line goes above the separator if a recent row has one, otherwise directly above the row.
    // It is a shadow line where the NotRecent block begins and a highlight line where it ends.
    const int Y = !C.NotRecent && !C.SeparatorRect.IsEmpty() ? C.SeparatorRect.Top - 1 : R.Top - 1;
    const TRect Line{R.Left - S, Y, R.Right + 1, Y + 1};
    dxFillRectSys(DC, Line, C.NotRecent ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  }
  if (!C.NotRecent) return;
  const HBRUSH B = W.CurrentBrush();
  auto Fill = [&](const TRect& X) {
    if (!X.IsEmpty()) FillRect(DC, &X, B);
  };
  // The first row also fills the line above itself. With a detach bar there is no such line,
  // because the rows start at 0.
  if (VisibleIndex == 0 && !W.DetachBar()) {
    Fill({R.Left - S, R.Top - 1, R.Right + 2, R.Top});
    SetPixel(DC, R.Right + 1, R.Top - 2, ColorToRGB(clBtnHighlight));
  }
  Fill({R.Left - S, R.Top, R.Left, R.Bottom});
  Fill({R.Right, R.Top, R.Right + 2, R.Bottom});
  // The last row carries the fill on to the bottom of the client area, so no stripe of another
  // colour remains below it.
  if (LastShown) {
    Fill({R.Left - S, R.Bottom, R.Right + 2, W.ClientRect().Bottom});
    if (S == 1) SetPixel(DC, R.Left - 2, W.ClientRect().Height() - 1, ColorToRGB(clBtnHighlight));
  }
}

void TdxBarItemControlStandardPainter::InitEditWindow(const TdxBarItemPaint&, HWND Edit) const {
  // The low word is the left margin and the high word the right one, two pixels each.
  if (Edit) SendMessageA(Edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 2));
}

namespace {

// dsNone counts as horizontal, so a bar that is not docked is laid out from left to right.
bool Horizontal(const TdxBarPaintWindow& W) {
  return W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom || W.DockingStyle() == dsNone;
}

// A raised grip bar filled with button face, then left out of later fills.
void GripBar(HDC DC, const TRect& G, bool Horz, bool Corner) {
  dxDrawEdge(DC, G, BDR_RAISEDINNER, BF_RECT);
  if (Corner) {
    if (Horz)
      SetPixel(DC, G.Left, G.Bottom - 1, ColorToRGB(clBtnHighlight));
    else
      SetPixel(DC, G.Right - 1, G.Top, ColorToRGB(clBtnHighlight));
  }
  const TRect In = Deflated(G, 1, 1);
  dxFillRectSys(DC, In, COLOR_BTNFACE);
  // The grip stays out of the clip after this returns. The background is painted later over the
  // same bar and would otherwise cover it, so whoever starts the border drawing has to restore the
  // clip.
  ExcludeClipRect(DC, G.Left, G.Top, G.Right, G.Bottom);
}

}  // namespace

void TdxBarItemControlStandardPainter::DrawDockedBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH, TRect& R) const {
  // The edge is one pixel wide, but R shrinks by two and so leaves a free ring between edge and
  // content. R is not moved past the grips; they are kept by the clip alone.
  dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
  R = Deflated(R, 2, 2);
  if (!W.ShowGrip()) return;
  const bool Horz = Horizontal(W);
  const int GW = GetGripBarWidth(), O = GetGripOffset();
  // Two grip bars side by side across the bar's thickness. With an offset of 0 and a width of 3
  // they cover 0 to 3 and 3 to 6.
  for (int i = 0; i < 2; ++i) {
    TRect G = Horz ? TRect{R.Left + O + i * GW, R.Top, R.Left + O + (i + 1) * GW, R.Bottom}
                   : TRect{R.Left, R.Top + O + i * GW, R.Right, R.Top + O + (i + 1) * GW};
    GripBar(DC, G, Horz, true);
  }
}

void TdxBarItemControlStandardPainter::DrawFloatingBarBorder(const TdxBarPaintWindow&, HDC DC, TRect& R) const {
  // A raised edge of two pixels and two rings of button face take four pixels off R on every side.
  dxDrawEdge(DC, R, EDGE_RAISED, BF_RECT);
  R = Deflated(R, 2, 2);
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  R = Deflated(R, 1, 1);
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlStandardPainter::DrawCloseButton(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  TUniqueGdiObject<HBRUSH> B(CreateSolidBrush(ColorToRGB(GetBarCaptionColor(W, true))));
  FrameRect(DC, &R, B.Get());
  TRect In = Deflated(R, 1, 1);
  DrawFrameControl(DC, &In, DFC_CAPTION, DFCS_CAPTIONCLOSE | (W.CloseButtonState() == 2 ? UINT(DFCS_PUSHED) : 0u));
}

void TdxBarItemControlStandardPainter::DrawMDIButton(const TdxBarPaintWindow& W, TdxBarMDIButton Button, bool Enabled,
                                                     const TRect& R, HDC DC, bool Hot, bool Pressed) const {
  UINT Kind = Button == mdibMinimize  ? DFCS_CAPTIONMIN
              : Button == mdibRestore ? DFCS_CAPTIONRESTORE
                                      : DFCS_CAPTIONCLOSE;
  if (!Enabled) Kind |= DFCS_INACTIVE;
  // The pushed look needs the pointer over the button as well, so it goes away when the pointer
  // leaves a button that is still held down.
  if (Hot && Pressed) Kind |= DFCS_PUSHED;
  TRect B = R;
  if (Button == mdibClose && W.Settings().FlatCloseButton) {
    TClipSaver Clip(DC);
    const TRect In = Deflated(R, 1, 1);
    IntersectClipRect(DC, In.Left, In.Top, In.Right, In.Bottom);
    DrawFrameControl(DC, &B, DFC_CAPTION, Kind | DFCS_FLAT);
    dxDrawEdge(DC, R, Hot && Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    return;
  }
  DrawFrameControl(DC, &B, DFC_CAPTION, Kind);
}

void TdxBarItemControlStandardPainter::DrawBarMarkChevron(const TdxBarPaintWindow& W, HDC DC, const TRect&,
                                                          int P) const {
  if (W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom) {
    dxLine(DC, P - 1, 1, P + 2, 4, clBtnHighlight);
    dxLine(DC, P + 3, 4, P - 1, 8, clBtnHighlight);
    const TPoint Pts[4] = {{P, 1}, {P + 2, 3}, {P + 2, 4}, {P - 1, 7}};
    dxPolyline(DC, Pts, 4, clBtnShadow);
  } else {
    // Here P is a y, and x is counted from the right edge of the client area: with a width of 26
    // the sign starts at 18.
    const int Q = W.ClientRect().Width() - 8;
    dxLine(DC, Q, P, Q + 4, P + 4, clBtnShadow);
    dxLine(DC, Q + 4, P + 1, Q + 6, P - 1, clBtnShadow);
    const TPoint Pts[4] = {{Q + 1, P}, {Q + 3, P + 2}, {Q + 4, P + 2}, {Q + 7, P - 1}};
    dxPolyline(DC, Pts, 4, clBtnHighlight);
  }
}

void TdxBarItemControlStandardPainter::DrawBarMarkBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                             const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
}

TRect TdxBarItemControlStandardPainter::GetBarMarkRect(const TdxBarPaintWindow& W) const {
  // The mark sits in the corner at the end of the bar, 9 by 11 pixels on a vertical bar and 11 by
  // 9 on a horizontal one. In the remaining case it lies in the caption, 13 pixels wide.
  const TRect C = W.ClientRect();
  switch (W.DockingStyle()) {
    case dsLeft:
    case dsRight:
      return {C.Right - 9, C.Bottom - 11, C.Right, C.Bottom};
    case dsTop:
    case dsBottom:
      return {C.Right - 11, C.Top, C.Right, C.Top + 9};
    default: {
      const TRect M = W.CaptionMarkRect();
      return {M.Left, M.Top, M.Left + 13, M.Bottom};
    }
  }
}

// -- Enhanced ---------------------------------------------------------------

void TdxBarItemControlEnhancedPainter::DrawDockedBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH, TRect& R) const {
  dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
  R = Deflated(R, 2, 2);
  if (!W.ShowGrip()) return;
  const bool Horz = Horizontal(W);
  const int GW = GetGripBarWidth(), O = GetGripOffset();
  // This style has a single grip, one pixel shorter at both ends, and leaves the corner pixel as
  // the edge draws it.
  const TRect G = Horz ? TRect{R.Left + O, R.Top + 1, R.Left + O + GW, R.Bottom - 1}
                       : TRect{R.Left + 1, R.Top + O, R.Right - 1, R.Top + O + GW};
  GripBar(DC, G, Horz, false);
}

TRect TdxBarItemControlEnhancedPainter::GetBarMarkRect(const TdxBarPaintWindow& W) const {
  // Unlike the Standard corner box, the mark takes the full thickness of a docked bar. Other cases
  // are left to the inherited rectangle.
  const TRect C = W.ClientRect();
  switch (W.DockingStyle()) {
    case dsLeft:
    case dsRight:
      return {C.Left, C.Bottom - 11, C.Right, C.Bottom};
    case dsTop:
    case dsBottom:
      return {C.Right - 11, C.Top, C.Right, C.Bottom};
    default:
      return TdxBarItemControlStandardPainter::GetBarMarkRect(W);
  }
}

void TdxBarItemControlEnhancedPainter::DrawBarMarkBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                             const TRect& R) const {
  // State 1 raises the mark and state 2 sinks it. Otherwise the ring is painted in Brush, which
  // also wipes an edge left by an earlier state. The inside is background in all cases.
  switch (W.MarkState()) {
    case 1:
      dxDrawEdge(DC, R, BDR_RAISEDINNER, BF_RECT);
      break;
    case 2:
      dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
      break;
    default:
      FrameRect(DC, &R, Brush);
      break;
  }
  W.PaintBackground(DC, Deflated(R, 1, 1), Brush);
}

void TdxBarItemControlEnhancedPainter::DrawBarMarkSigns(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  const TColor Color = SystemColor(GetBarMarkArrowColorIndex());
  if (W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom) {
    // For a mark 11 wide and 24 high the arrow has its base at y = 17, from x = 3 to 7, and its
    // tip at 5,19. A small mark has it one pixel lower.
    const int A = R.Left + 3, B = R.Bottom - 7 + (IsSmallBarMark(W, R) ? 1 : 0);
    const TPoint P[3] = {{A, B}, {A + 4, B}, {A + 2, B + 2}};
    dxPolygon(DC, P, 3, Color);
  } else {
    const int A = R.Left + 5, B = R.Top + 3;
    const TPoint P[3] = {{A, B}, {A, B + 4}, {A - 2, B + 2}};
    dxPolygon(DC, P, 3, Color);
  }
  // The arrow is drawn in any case; the inherited method adds the chevrons only when items are
  // hidden, and calls this style's DrawBarMarkChevron for them.
  TdxBarItemControlPainter::DrawBarMarkSigns(W, DC, R);
}

void TdxBarItemControlEnhancedPainter::DrawBarMarkChevron(const TdxBarPaintWindow& W, HDC DC, const TRect& R,
                                                          int P) const {
  if (W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom) {
    // Each chevron is drawn as two lines one pixel apart, which makes it two pixels thick.
    const int T = IsSmallBarMark(W, R) ? 3 : 4;
    const TPoint A[3] = {{P, T}, {P + 2, T + 2}, {P - 1, T + 5}};
    const TPoint B[3] = {{P + 1, T}, {P + 3, T + 2}, {P, T + 5}};
    dxPolyline(DC, A, 3, clBtnText);
    dxPolyline(DC, B, 3, clBtnText);
  } else {
    const int Q = W.ClientRect().Width() - 8;
    const TPoint A[3] = {{Q, P}, {Q + 2, P + 2}, {Q + 5, P - 1}};
    const TPoint B[3] = {{Q, P + 1}, {Q + 2, P + 3}, {Q + 5, P}};
    dxPolyline(DC, A, 3, clBtnText);
    dxPolyline(DC, B, 3, clBtnText);
  }
}

// -- drop-down windows (frame helpers are in dxBarDropDown) ------------------

int TdxBarItemControlPainter::GetDropDownNCHeight() const { return PopupGripBandHeight(); }

void TdxBarItemControlPainter::CalcDropDownNCSize(HWND DropDown, TRect& R, bool WithGrip, HWND Combo,
                                                  int& Corner) const {
  // One pixel goes to the border on each side. Corner is 3 until the positions of both windows are
  // known, so without a grip or without a combo the caller still gets a valid value.
  R = Deflated(R, 1, 1);
  Corner = 3;
  if (!WithGrip || !Combo) return;
  TRect Owner, Popup;
  GetWindowRect(Combo, &Owner);
  GetWindowRect(DropDown, &Popup);
  // Corners 0 and 1 put the grip band at the top, the others at the bottom. The window has to be
  // in its place by now, since the corner follows from comparing the two screen rectangles.
  Corner = PopupGripCorner(Owner, Popup);
  if (Corner == 0 || Corner == 1)
    R.Top += GetDropDownNCHeight();
  else
    R.Bottom -= GetDropDownNCHeight();
}

void TdxBarItemControlPainter::DrawDropDownNC(HWND DropDown, HDC DC, TRect R, bool WithGrip, int Corner) const {
  // With a window the drawing goes through the overload the styles replace, and the two button
  // rectangles it reports are not needed here. Without one, a plain frame on the given DC is all
  // that can be drawn.
  if (DropDown) {
    TRect Close, Grip;
    DrawDropDownNC(DropDown, WithGrip, false, false, Close, Grip, Corner);
    return;
  }
  FrameRect(DC, &R, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void TdxBarItemControlPainter::DrawDropDownNC(HWND DropDown, bool WithGrip, bool StateA, bool StateB,
                                              TRect& CloseButtonRect, TRect& GripRect, int Corner) const {
  // The mask keeps Corner within 0 to 3 before the cast, whatever the caller hands in.
  DrawPopupNonClient(DropDown, WithGrip, false, StateA, StateB, CloseButtonRect, GripRect,
                     TdxPopupCorner(Corner & 3));
}

void TdxBarItemControlFlatPainter::DrawDropDownNC(HWND DropDown, bool WithGrip, bool StateA, bool StateB,
                                                  TRect& CloseButtonRect, TRect& GripRect, int Corner) const {
  // The same drawing as the base, with the third argument set to true for the flat look.
  DrawPopupNonClient(DropDown, WithGrip, true, StateA, StateB, CloseButtonRect, GripRect,
                     TdxPopupCorner(Corner & 3));
}

void TdxBarItemControlXPPainter::DrawDropDownNC(HWND DropDown, bool WithGrip, bool StateA, bool StateB,
                                                TRect& CloseButtonRect, TRect& GripRect, int Corner) const {
  // The themed version is told the height of the grip band, which must be the one
  // CalcDropDownNCSize took off the client area.
  DrawThemedPopupNonClient(DropDown, WithGrip, StateA, StateB, CloseButtonRect, GripRect, TdxPopupCorner(Corner & 3),
                           GetDropDownNCHeight());
}

// -- the styles of their own units, until they draw their own way -----------

