// dxBarXPPainter.cpp — the visual-style look. Parts and states are the
// published visual-style numbers; sizes fall back to the base values when a
// theme handle is missing (the manager only chooses this style while visual
// styles are available, so that is a transient state).
#include <algorithm>
#include <map>
#include "bars/drawing/dxBarDrawing.h"
#include "bars/drawing/dxBarDropDown.h"
#include "bars/drawing/dxBarPainters.h"
#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/rtl/MulDiv.h"

namespace {

// Theme parts and states.
enum : int {
  // Part numbers only mean something together with the theme class they are drawn from: TP_BUTTON,
  // RP_GRIPPER, CP_DROPDOWNBUTTON and PP_BAR are all 1. Each must be passed with its own
  // TdxThemedObjectType.
  TP_BUTTON = 1, TP_SPLITBUTTON = 3, TP_SPLITBUTTONDROPDOWN = 4, TP_SEPARATOR = 5, TP_SEPARATORVERT = 6,
  // These states are used for toolbar parts. The combo, spin, edit and window-button code below
  // passes its own literal state numbers instead.
  TS_NORMAL = 1, TS_HOT = 2, TS_PRESSED = 3, TS_DISABLED = 4, TS_CHECKED = 5,
  RP_GRIPPER = 1, RP_GRIPPERVERT = 2,
  CP_DROPDOWNBUTTON = 1, EP_EDITTEXT = 1, SPNP_UP = 1, SPNP_DOWN = 2,
  PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4, SP_GRIPPER = 3,
  WP_SMALLCLOSEBUTTON = 19, WP_MDIMINBUTTON = 16, WP_MDICLOSEBUTTON = 20, WP_MDIRESTOREBUTTON = 22,
  TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803,
};

// Nothing stops the result from reversing: a rectangle 3 wide deflated by 2 gets Left 2 and Right
// 1.
TRect Deflated(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

// Draws nothing for an empty rectangle or a missing theme handle, so whatever the caller painted
// first stays visible. That is why most callers lay down a background before calling this.
void Part(TdxThemedObjectType Class, HDC DC, int PartId, int State, const TRect& R) {
  if (R.IsEmpty()) return;
  if (HTHEME T = GetThemeHandle(Class)) DrawThemeBackground(T, DC, PartId, State, &R, nullptr);
}

// Returns {0, 0} both without a theme and when the query fails, which lets the metric methods test
// for a positive size and otherwise use their fallback. Kind picks which size is asked for; the
// toolbar separator asks for TS_MIN instead of the default.
TSize PartSize(TdxThemedObjectType Class, int PartId, int State, THEMESIZE Kind = TS_TRUE) {
  TSize S{0, 0};
  if (HTHEME T = GetThemeHandle(Class))
    if (GetThemePartSize(T, nullptr, PartId, State, nullptr, Kind, &S) != S_OK) S = {0, 0};
  return S;
}

// The part's content rectangle inside Bounding; false without a theme.
bool ContentRect(TdxThemedObjectType Class, HDC DC, int PartId, int State, const TRect& Bounding, TRect& Content) {
  // A failed theme call also gives false. Callers must then ignore Content and use their own
  // substitute, such as a fixed margin or the whole bounding rectangle.
  HTHEME T = GetThemeHandle(Class);
  if (!T) return false;
  return GetThemeBackgroundContentRect(T, DC, PartId, State, &Bounding, &Content) == S_OK;
}

// Color is written only on success. Callers load it with their fallback first and may ignore the
// result, as ThemedToolbarFillColor does with clBtnFace.
bool ThemeColor(TdxThemedObjectType Class, int PartId, int State, int Prop, TColor& Color) {
  HTHEME T = GetThemeHandle(Class);
  COLORREF C = 0;
  if (!T || GetThemeColor(T, PartId, State, Prop, &C) != S_OK) return false;
  Color = TColor(C);
  return true;
}

// Measures with the font currently selected into DC, so the caller must select the right one
// first. Size starts at zero, so an empty string or a failed call gives 0.
int TextWidth(HDC DC, const AnsiString& S) {
  TSize Size{};
  GetTextExtentPoint32A(DC, S.c_str(), int(S.size()), &Size);
  return Size.cx;
}

// Any style other than left or right, floating included, counts as horizontal.
bool VerticalBar(const TdxBarPaintWindow& W) { return W.DockingStyle() == dsLeft || W.DockingStyle() == dsRight; }

// Disabled wins over read-only: an item that is both gets 4, not 6.
int EditThemeState(const TdxBarItemPaint& C) { return !C.Enabled ? 4 : C.ReadOnly ? 6 : 1; }

// The cast holds only while the flat painter's Instance() returns an object of that class. Methods
// that look the same in both styles forward through here, so a change in the flat painter also
// changes this style.
const TdxBarItemControlFlatPainter* Flat() {
  return static_cast<const TdxBarItemControlFlatPainter*>(TdxBarItemControlFlatPainter::Instance());
}

}  // namespace

// One shared const object, built on the first call and handed to every caller. Item and window
// data arrive as arguments, so no per-bar state may be kept in the painter.
TdxBarItemControlPainterClass TdxBarItemControlXPPainter::Instance() {
  static const TdxBarItemControlXPPainter P;
  return &P;
}

// Part 0 and state 0 ask for the class as a whole rather than one part. clBtnFace stays in C when
// the theme gives no fill colour.
TColor TdxBarItemControlXPPainter::ThemedToolbarFillColor() {
  TColor C = clBtnFace;
  ThemeColor(totToolBar, 0, 0, TMT_FILLCOLOR, C);
  return C;
}

// Keeps one brush for the whole process and rebuilds it only when the resolved colour changes. The
// painter owns it: callers must not delete it, nor keep the handle across a colour change, because
// the old brush is deleted here.
HBRUSH TdxBarItemControlXPPainter::ThemedToolbarBrush() {
  static std::pair<COLORREF, HBRUSH> Own{0, nullptr};
  // Compares the resolved RGB rather than the TColor. With the clBtnFace fallback the TColor stays
  // the same when the system colours change, and the brush would otherwise go stale.
  const COLORREF C = ColorToRGB(ThemedToolbarFillColor());
  if (!Own.second || Own.first != C) {
    if (Own.second) DeleteObject(Own.second);
    Own = {C, CreateSolidBrush(C)};
  }
  return Own.second;
}

// -- metrics --------------------------------------------------------------------

int TdxBarItemControlXPPainter::GetGripBarWidth() const {
  // A missing theme or failed query gives width 0, which selects the base painter's width. The
  // combo button, close button and size grip below use the same pattern.
  const int W = PartSize(totRebar, RP_GRIPPER, 1).cx;
  return W > 0 ? W : TdxBarItemControlPainter::GetGripBarWidth();
}

int TdxBarItemControlXPPainter::CalcComboButtonWidth(const TdxBarPaintWindow& W, HDC DC, int ZeroWidth) const {
  const int B = PartSize(totComboBox, CP_DROPDOWNBUTTON, 1).cx;
  return B > 0 ? B : TdxBarItemControlPainter::CalcComboButtonWidth(W, DC, ZeroWidth);
}

int TdxBarItemControlXPPainter::GetEditHeightExtra() const {
  TRect C;
  if (!ContentRect(totEdit, nullptr, EP_EDITTEXT, 1, {0, 0, 100, 100}, C)) return 6;
  return 100 - C.Width() + 5;
}

int TdxBarItemControlXPPainter::GetToolbarSeparatorSize() const {
  // Asks for the minimum size, unlike the other metrics, which take the default kind. 6 pixels
  // stand in when the theme gives none.
  const int W = PartSize(totToolBar, TP_SEPARATOR, 1, TS_MIN).cx;
  return W > 0 ? W : 6;
}

void TdxBarItemControlXPPainter::GetCloseButtonSize(TSize& Size) const {
  Size = PartSize(totWindow, WP_SMALLCLOSEBUTTON, 1);
  if (Size.cx <= 0) TdxBarItemControlPainter::GetCloseButtonSize(Size);
}

void TdxBarItemControlXPPainter::GetSizeGripSize(TSize& Size) const {
  Size = PartSize(totStatus, SP_GRIPPER, 0);
  if (Size.cx <= 0) TdxBarItemControlPainter::GetSizeGripSize(Size);
}

int TdxBarItemControlXPPainter::GetSubMenuSeparatorSize() const {
  // Takes the height of TP_SEPARATORVERT, the same part that DrawSubMenuSeparator draws. That
  // method also reserves exactly this many pixels above the item, so part and size must change
  // together.
  const int H = PartSize(totToolBar, TP_SEPARATORVERT, 1).cy;
  return H > 0 ? H : 6;
}

// Finds the vertical margins by placing the part around a 100 by 100 probe: a content height of 94
// means 6 extra pixels. The split button is measured, and 6 is also the result without a theme.
int TdxBarItemControlXPPainter::GetButtonHeightExtra() const {
  TRect C;
  if (!ContentRect(totToolBar, nullptr, TP_SPLITBUTTON, 1, {0, 0, 100, 100}, C)) return 6;
  return 100 - C.Height();
}

int TdxBarItemControlXPPainter::CalcEditCaptionWidth(HDC DC, const AnsiString& Caption) const {
  // The 11 pixels are added even to an empty caption, so text 40 wide gives 51.
  return TextWidth(DC, Caption) + 11;
}

int TdxBarItemControlXPPainter::GetProgressBarSize() const {
  const int Chunk = PartSize(totProgress, PP_CHUNK, 0).cy;
  TRect C;
  const TRect B{0, 0, 100, 100};
  const int Margins = ContentRect(totProgress, nullptr, PP_BAR, 0, B, C) ? B.Width() - C.Width() : 0;
  return Chunk > 0 ? Chunk + Margins : TdxBarItemControlPainter::GetProgressBarSize();
}

int TdxBarItemControlXPPainter::GetDropDownNCHeight() const {
  // The strip must hold both the close button and the size grip, so the taller need wins: heights
  // of 13 and 15 give max(17, 16) = 17.
  return std::max(GetThemedSmallCloseButtonSize().cy + 4, GetThemedSizeGripSize().cy + 1);
}

unsigned TdxBarItemControlXPPainter::GetEditWindowStyle() const { return Flat()->GetEditWindowStyle(); }
void TdxBarItemControlXPPainter::InitEditWindow(const TdxBarItemPaint& C, HWND Edit) const {
  Flat()->InitEditWindow(C, Edit);
}
void TdxBarItemControlXPPainter::SelectEditText(const TdxBarItemPaint& C, HWND Edit, bool Changed) const {
  Flat()->SelectEditText(C, Edit, Changed);
}
void TdxBarItemControlXPPainter::GetSubMenuItemsRect(const TdxBarPaintWindow& W, bool Unlimited, TRect& R,
                                                     int& TopBound, int& BottomBound) const {
  Flat()->GetSubMenuItemsRect(W, Unlimited, R, TopBound, BottomBound);
}
void TdxBarItemControlXPPainter::CalcSubMenuSize(const TdxBarPaintWindow& W, int RowsWidth, int RowsHeight,
                                                 TSize& Size) const {
  Flat()->CalcSubMenuSize(W, RowsWidth, RowsHeight, Size);
}
TRect TdxBarItemControlXPPainter::GetBarMarkRect(const TdxBarPaintWindow& W) const { return Flat()->GetBarMarkRect(W); }
int TdxBarItemControlXPPainter::CalcFloatingCaptionTextLeft(const TdxBarPaintWindow& W) const {
  return Flat()->CalcFloatingCaptionTextLeft(W);
}

// -- colours and brushes ------------------------------------------------------

HBRUSH TdxBarItemControlXPPainter::GetBarBrush() const { return ThemedToolbarBrush(); }
// Shares its handle with GetBarBrush, and the ownership rule of ThemedToolbarBrush applies to
// both.
HBRUSH TdxBarItemControlXPPainter::GetToolbarBrush() const { return ThemedToolbarBrush(); }
// Menus use the system menu colour, not the themed toolbar fill. System colour brushes belong to
// the system and must not be deleted.
HBRUSH TdxBarItemControlXPPainter::GetSubMenuBrush() const { return GetSysColorBrush(COLOR_MENU); }
void TdxBarItemControlXPPainter::GetSubMenuItemBrush(const TdxBarPaintWindow&, HBRUSH& Brush) const {
  Brush = GetSysColorBrush(COLOR_MENU);
}

HBRUSH TdxBarItemControlXPPainter::GetButtonBrush(const TdxBarItemPaint& C, bool, bool Down, bool Selected,
                                                  bool NoImage) const {
  const TdxBarPaintWindow& W = *C.Window;
  // Only a selected menu item with no image that is not down gets the hot brush. In that same case
  // DrawGlyphBorder skips the theme part and fills with the brush it was given, so the two
  // conditions have to stay in step.
  if (Selected && W.PaintType() == ptMenu && NoImage && !Down) return W.HotBrush();
  return W.CurrentBrush();
}

TColor TdxBarItemControlXPPainter::GetFadedImageColor(const TdxBarPaintSettings&) const {
  // Mixes from the themed fill rather than plain clBtnFace, so faded images follow the toolbar's
  // theme colour.
  return MixColors(ThemedToolbarFillColor(), clBtnShadow, 70);
}

TColor TdxBarItemControlXPPainter::GetProgressColor() const {
  // The base colour is loaded first and survives if the theme has no chunk colour.
  TColor C = TdxBarItemControlPainter::GetProgressColor();
  ThemeColor(totProgress, PP_CHUNK, 0, TMT_FILLCOLOR, C);
  return C;
}

void TdxBarItemControlXPPainter::FillFloatingCaption(const TdxBarPaintWindow& W, HDC DC, HBRUSH, bool,
                                                     const TRect& R) const {
  // Ignores the brush passed in: the fill depends only on whether the form is active.
  FillRect(DC, &R, GetSysColorBrush(W.FormActive() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// -- items ----------------------------------------------------------------------

void TdxBarItemControlXPPainter::DrawGlyphBorder(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                 bool Selected, bool NoImage, const TRect& R, bool,
                                                 HBRUSH Brush) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Menu = W.PaintType() == ptMenu;
  // Only one case reaches the plain fill at the end: a menu item that is selected or not recent,
  // has no image and is not down. Everything else, including every toolbar item, gets the
  // background and then a theme part or the main-menu highlight.
  if (!Menu || !(Selected || C.NotRecent) || !NoImage || Down) {
    W.PaintBackground(DC, R, W.CurrentBrush());
    if (W.IsMainMenu() && !Menu && (Pressed || Selected || Down)) {
      // The classic menu-bar highlight of an open or hot main-menu entry.
      FillRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT));
      return;
    }
    // Order decides when flags overlap: disabled beats pressed, pressed beats down, and down beats
    // selected. A checked button under the mouse therefore shows TS_CHECKED, not TS_HOT.
    int State = TS_NORMAL;
    if (!C.Enabled)
      State = TS_DISABLED;
    else if (Pressed)
      State = TS_PRESSED;
    else if (Down)
      State = TS_CHECKED;
    else if (Selected)
      State = TS_HOT;
    Part(totToolBar, DC, C.HasDropDownPart ? TP_SPLITBUTTON : TP_BUTTON, State, R);
    return;
  }
  FillRect(DC, &R, Brush);
}

void TdxBarItemControlXPPainter::DrawGlyphImage(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                bool Selected, bool BorderFits, HBRUSH Brush, TRect R,
                                                const TRect& GlyphRect) const {
  // Takes one pixel off each side so that the image fill leaves the border already drawn there. R
  // is a copy and GlyphRect is not shrunk, so the glyph's position does not change.
  if (BorderFits) R = Deflated(R, 1, 1);
  const TdxBarPaintSettings& S = C.Window->Settings();
  DrawItemGlyph(DC, Brush, R, GlyphRect, C.Glyph, C.Images, C.ImageIndex, C.GlyphEnabled(), false, true, Selected, Down,
                Pressed, false, true, GetFadedImageColor(S), S.ImageListBkColor);
}

void TdxBarItemControlXPPainter::DrawCheckMark(const TdxBarItemPaint& C, HDC DC, int X, int Y, int Scale) const {
  Flat()->DrawCheckMark(C, DC, X, Y, Scale);
}

void TdxBarItemControlXPPainter::DrawMenuItem(const TdxBarItemPaint& C, HDC DC, bool Down, bool ShowGlyph,
                                              bool Selected, const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The row is split into a square as wide as the row is high, a one-pixel strip and the text. For
  // a row of 100 by 20 at the origin that is 0 to 20, 20 to 21 and 21 to 100, with the caption
  // starting at 23.
  const TRect Square{R.Left, R.Top, R.Left + R.Height(), R.Bottom};
  const bool ImageShown = ShowGlyph && C.HasImage();
  DrawControlGlyph(C, DC, false, Down, Selected, ImageShown, Square);
  const bool Fill = Selected || C.NotRecent;
  const TRect Strip{Square.Right, R.Top, Square.Right + 1, R.Bottom};
  // The strip turns hot only when the glyph square is neither down nor showing an image. Beside a
  // themed glyph cell it keeps the normal brush and works as a gap before the highlighted text.
  DrawBackground(C, DC, Fill, Selected && !Down && !ImageShown ? W.HotBrush() : W.CurrentBrush(), Strip);
  TRect Text{Strip.Right, R.Top, R.Right, R.Bottom};
  DrawBackground(C, DC, Fill, Selected ? W.HotBrush() : W.CurrentBrush(), Text);
  Text.Left += 2;
  DrawItemText(C, DC, C.Enabled, Selected, false, false, false, DT_LEFT, Text, C.Caption);
}

void TdxBarItemControlXPPainter::DrawLoweredBorder(HDC DC, TRect& R) const {
  TdxBarItemControlStandardPainter::Instance()->DrawLoweredBorder(DC, R);
}

void TdxBarItemControlXPPainter::DrawButtonArrowPart(const TdxBarItemPaint& C, HDC DC, bool, bool DropDownEnabled,
                                                     bool Dropped, bool Pressed, bool Selected, int, HBRUSH Brush,
                                                     const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The background goes first because theme parts may be partly transparent.
  DrawBackground(C, DC, C.NotRecent, Brush, R);
  const bool Enabled = C.Enabled && DropDownEnabled;
  int State = TS_DISABLED;
  // An open drop-down keeps the pressed look even after the mouse button is released. A disabled
  // item or a disabled drop-down overrides every other state.
  if (Enabled) State = Pressed || Dropped ? TS_PRESSED : Selected ? TS_HOT : TS_NORMAL;
  // In a menu the part is a plain button, so the arrow is drawn separately. Elsewhere the
  // split-button drop-down part is used and no arrow is added.
  if (W.PaintType() == ptMenu) {
    Part(totToolBar, DC, TP_BUTTON, State, R);
    DrawSizedArrow(DC, R, false, W.ArrowSize(), Dropped, Enabled);
  } else {
    Part(totToolBar, DC, TP_SPLITBUTTONDROPDOWN, State, R);
  }
}

void TdxBarItemControlXPPainter::OffsetButtonCaption(const TdxBarItemPaint&, bool Down, bool Pressed,
                                                     TRect& R) const {
  // A button that stays down keeps its caption shifted as well, while OffsetPressedRect reacts to
  // pressing only.
  if (Pressed || Down) OffsetRect(&R, 1, 1);
}

void TdxBarItemControlXPPainter::OffsetPressedRect(bool Pressed, TRect& R) const {
  if (Pressed) OffsetRect(&R, 1, 1);
}

void TdxBarItemControlXPPainter::DrawComboButton(TdxBarItemPaint& C, HDC DC, bool Selected, bool,
                                                 const TRect& R) const {
  const TRect B{R.Right - C.Window->ComboButtonWidth(), R.Top, R.Right, R.Bottom};
  // Painting also records where the button is, which is why C is not const here. The rectangle is
  // stored even when no theme part can be drawn.
  C.ComboButtonRect = B;
  // Disabled wins, then pressed or dropped down, then hot. An open list keeps the button pressed.
  const int State = !C.Enabled ? 4 : (C.ButtonPressed || C.DroppedDown) ? 3 : Selected ? 2 : 1;
  Part(totComboBox, DC, CP_DROPDOWNBUTTON, State, B);
}

void TdxBarItemControlXPPainter::DrawEditBorder(const TdxBarItemPaint& C, HDC DC, bool Selected, TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const int State = EditThemeState(C);
  TRect Content;
  // Without a theme the border is taken as one pixel on each side.
  if (!ContentRect(totEdit, DC, EP_EDITTEXT, State, R, Content)) Content = Deflated(R, 1, 1);
  {
    // The content area is cut out of the clip so that painting the border cannot touch the text
    // inside. The inner block limits the guard, and with it the clip, to this drawing.
    TSaveDcGuard Clip(DC);
    ExcludeClipRect(DC, Content.Left, Content.Top, Content.Right, Content.Bottom);
    // An enabled, unselected edit outside a menu gets only the bar background in its border area,
    // so its themed frame appears when it is selected.
    if (Selected || !C.Enabled || W.PaintType() == ptMenu)
      Part(totEdit, DC, EP_EDITTEXT, State, R);
    else
      DrawBackground(C, DC, C.NotRecent, W.CurrentBrush(), R);
  }
  // Hands the inner area back to the caller, which must use the changed R for the edit's contents.
  R = Content;
}

void TdxBarItemControlXPPainter::DrawEditValue(const TdxBarItemPaint& C, TCanvas* Canvas,
                                               const TdxBarEditTextDraw& DrawText, const TRect& R) const {
  const int State = EditThemeState(C);
  TColor Fill = clWindow, TextColor = State == 4 ? clGrayText : clWindowText;
  // Only the disabled state takes its fill from the theme. A read-only edit keeps clWindow, though
  // its text colour is still looked up with state 6.
  if (State == 4) ThemeColor(totEdit, EP_EDITTEXT, State, TMT_FILLCOLOR, Fill);
  ThemeColor(totEdit, EP_EDITTEXT, State, TMT_TEXTCOLOR, TextColor);
  DrawEditValueIn(*C.Window, Canvas, TextColor, Fill, DrawText, R);
}

void TdxBarItemControlXPPainter::DrawComboText(HDC DC, HBRUSH Brush, bool InEdit, const WideString& Text,
                                               const TRect& R) const {
  TdxBarItemControlFlatPainter::Instance()->DrawComboText(DC, Brush, InEdit, Text, R);
}
void TdxBarItemControlXPPainter::DrawSpinButton(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Hot,
                                                int Direction, int, int, const TRect& R) const {
  DrawBackground(C, DC, false, C.Window->CurrentBrush(), R);
  const int State = !C.Enabled ? 4 : Pressed ? 3 : Hot ? 2 : 1;
  // Direction 1 is up and any other value draws the down button.
  Part(totSpin, DC, Direction == 1 ? SPNP_UP : SPNP_DOWN, State, R);
}

void TdxBarItemControlXPPainter::DrawProgressBar(const TdxBarItemPaint& C, HDC DC, int Min, int Max, int Position,
                                                 bool Solid, TColor Color, const TRect& R) const {
  if (R.IsEmpty()) return;
  const bool Vertical = C.Window->PaintType() == ptVert;
  const int BarPart = Vertical ? PP_BARVERT : PP_BAR, ChunkPart = Vertical ? PP_CHUNKVERT : PP_CHUNK;
  // A partly transparent bar part would leave old pixels showing through, so the window background
  // is painted first in that case only.
  if (HTHEME T = GetThemeHandle(totProgress))
    if (IsThemeBackgroundPartiallyTransparent(T, BarPart, 0)) C.Window->PaintBackground(DC, R, nullptr);
  Part(totProgress, DC, BarPart, 0, R);
  TRect Content;
  if (!ContentRect(totProgress, DC, BarPart, 0, R, Content)) Content = R;
  const int Length = Vertical ? Content.Height() : Content.Width();
  // An empty or reversed range shows the empty bar (no division by zero).
  int Filled = 0;
  // Position is clamped before scaling, so values outside the range give an empty or a full bar.
  // With Length 200, Min 0, Max 50 and Position 10 the filled part is 200 * 10 / 50 = 40. The Max
  // > Min test also keeps std::clamp's bounds in order, which it requires.
  if (Max > Min) Filled = MulDiv(Length, std::clamp(Position, Min, Max) - Min, Max - Min);
  if (Filled <= 0) return;
  if (Vertical)
    Content.Bottom = Content.Top + Filled;
  else
    Content.Right = Content.Left + Filled;
  // Color matters only for a solid bar; otherwise the theme's chunk part decides the look.
  if (Solid)
    dxFillRectColor(DC, Content, Color);
  else
    Part(totProgress, DC, ChunkPart, 0, Content);
}

void TdxBarItemControlXPPainter::DrawPushButton(HDC DC, bool Pressed, const AnsiString& Caption, TRect R) const {
  dxFillRectSys(DC, R, COLOR_WINDOW);
  // The unpressed button is drawn hot rather than normal, without regard to the mouse.
  Part(totToolBar, DC, TP_BUTTON, Pressed ? TS_PRESSED : TS_HOT, R);
  // R is a copy, so the one-pixel shift moves only the caption: the button face is already drawn
  // and the caller's rectangle is untouched.
  if (Pressed) OffsetRect(&R, 1, 1);
  TSaveDcGuard Saved(DC);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(clBtnText));
  std::string Copy = Caption;
  DrawTextA(DC, Copy.data(), int(Copy.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void TdxBarItemControlXPPainter::DrawColorComboCustomButton(const TdxBarItemPaint& C, HDC DC, bool Pressed,
                                                            bool Selected, TRect& Inner, const TRect& R) const {
  DrawBackgroundFrame(C, DC, false, C.Window->CurrentBrush(), R);
  // Inner is an output: the area within the one-pixel frame. The pressed shift below works on the
  // copy In, so the caller gets the unshifted area.
  Inner = Deflated(R, 1, 1);
  C.Window->PaintBackground(DC, Inner, C.Window->CurrentBrush());
  Part(totToolBar, DC, TP_BUTTON, !C.Enabled ? TS_DISABLED : Pressed ? TS_PRESSED : Selected ? TS_HOT : TS_NORMAL,
       Inner);
  TRect In = Inner;
  OffsetPressedRect(Pressed, In);
  // The width is cut into seven columns, gap and dot in turn, with the dots in columns 1, 3 and 5.
  // A width of 21 gives W = 3 and dots at 3 to 6, 9 to 12 and 15 to 18. Below 7 pixels W is 0 and
  // no dots are drawn.
  const int W = In.Width() / 7;
  if (W <= 0) return;
  for (int i = 0; i < 3; ++i) {
    const TRect Dot{In.Left + (2 * i + 1) * W, In.Bottom - 3 * W, In.Left + (2 * i + 2) * W, In.Bottom - 2 * W};
    if (C.Enabled)
      dxFillRectSys(DC, Dot, COLOR_BTNTEXT);
    else
      DrawDisabledDot(DC, Dot);
  }
}

void TdxBarItemControlXPPainter::DrawDropDownListBorder(HDC DC, const TRect& R) const {
  Flat()->DrawDropDownListBorder(DC, R);
}

// -- bars -----------------------------------------------------------------------

void TdxBarItemControlXPPainter::DrawBarMarkSigns(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  Flat()->DrawBarMarkSigns(W, DC, R);
}

void TdxBarItemControlXPPainter::DrawToolbarSeparator(const TdxBarPaintWindow& W, HDC DC, bool Vertical,
                                                      HBRUSH Brush, const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  Part(totToolBar, DC, Vertical ? TP_SEPARATORVERT : TP_SEPARATOR, 1, R);
}

void TdxBarItemControlXPPainter::DrawCloseButton(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // Clamps the window's state to 0 to 2 and adds 1, because theme states start at 1: 0, 1 and 2
  // become normal, hot and pressed.
  Part(totWindow, DC, WP_SMALLCLOSEBUTTON, std::clamp(W.CloseButtonState(), 0, 2) + 1, R);
}

void TdxBarItemControlXPPainter::DrawDockedBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                     TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  // R is changed for the caller too, even when there is no grip. The grip is placed inside the
  // deflated area, but its width is not taken off R.
  R = Deflated(R, 2, 2);
  if (!W.ShowGrip()) return;
  const int O = GetGripOffset(), GW = GetGripBarWidth();
  // The grip's offset and width run along the bar: from the left on a horizontal bar, from the top
  // on a vertical one.
  if (!VerticalBar(W))
    Part(totRebar, DC, RP_GRIPPER, 1, {R.Left + O, R.Top, R.Left + O + GW, R.Bottom});
  else
    Part(totRebar, DC, RP_GRIPPERVERT, 1, {R.Left, R.Top + O, R.Right, R.Top + O + GW});
}

namespace {

// The etched lines between a dock site's rows: a highlight line at each row's
// start and a shadow line at its end, across the row. Nothing before the
// first row of a top or left site, nothing after the last row of a top,
// bottom or right site; rows of borderless bars get none. Site coordinates
// are offset by Origin on DC.
void DrawDockRowLines(const TdxBarPaintWindow& W, HDC DC, TPoint Origin) {
  const std::vector<TdxBarPaintWindow::TDockRow> Rows = W.DockRows();
  const TdxBarDockingStyle Side = W.DockingStyle();
  const bool Horizontal = Side == dsTop || Side == dsBottom;
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    if (Rows[I].BorderNone) continue;
    // Works on a copy, so the offset is applied once to each row.
    TRect R = Rows[I].R;
    OffsetRect(&R, Origin.X, Origin.Y);
    // First and last go by position in the full list, so a borderless row at either end still
    // counts and its neighbour keeps its line on that side.
    const bool First = I == 0, Last = I + 1 == Rows.size();
    // In a top site with two rows, row 0 gets only its shadow line and row 1 only its highlight
    // line, which together form one groove where the rows meet. In a left site the last row keeps
    // its shadow line as well.
    if (!(First && (Side == dsTop || Side == dsLeft))) {
      if (Horizontal) dxLine(DC, R.Left, R.Top, R.Right, R.Top, clBtnHighlight);
      else dxLine(DC, R.Left, R.Top, R.Left, R.Bottom, clBtnHighlight);
    }
    if (!(Last && Side != dsLeft)) {
      if (Horizontal) dxLine(DC, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1, clBtnShadow);
      else dxLine(DC, R.Right - 1, R.Top, R.Right - 1, R.Bottom, clBtnShadow);
    }
  }
}

}  // namespace

// Paints the piece R of a dock site so that it lines up with the rest. The theme image and row
// lines are always laid out over the whole site, and R only selects what is copied or clipped, so
// separately painted pieces join without seams.
void TdxBarItemControlXPPainter::DrawDockControlBackground(const TdxBarPaintWindow& W, HDC DC, TColor, HBRUSH,
                                                           const TRect& R, TPoint) const {
  TRect Site = W.ClientRect();
  if (Site.IsEmpty()) Site = R;
  TBitmap* Cache = W.BackgroundCache();
  if (!Cache) {
    // With no cache the full site is drawn on each call, with the clip limiting the output to R.
    TSaveDcGuard Clip(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    Part(totRebar, DC, 0, 1, Site);
    DrawDockRowLines(W, DC, {Site.Left, Site.Top});
    return;
  }
  // The cache is filled only while empty and is not compared with the current size, rows or theme.
  // Whoever owns it must empty it when any of these change, or the old picture keeps being copied.
  if (Cache->Empty()) {
    Cache->SetSize(Site.Width(), Site.Height());
    Part(totRebar, Cache->Canvas()->GetHandle(), 0, 1, {0, 0, Site.Width(), Site.Height()});
    DrawDockRowLines(W, Cache->Canvas()->GetHandle(), {0, 0});
  }
  // The cache starts at the site's corner, so R is converted to site coordinates: with Site.Left
  // 10 and R.Left 30 the copy starts at column 20.
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Cache->Canvas()->GetHandle(), R.Left - Site.Left, R.Top - Site.Top,
         SRCCOPY);
}

void TdxBarItemControlXPPainter::DrawStatusBarBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH, TColor,
                                                         const TRect& R) const {
  const TRect Bar = W.WindowRect();
  TBitmap* Cache = W.BackgroundCache();
  // As for dock sites, the whole bar is drawn under a clip so that the theme image is sized to the
  // bar, not to R. R replaces the bar only when the window rectangle is empty.
  if (!Cache) {
    TSaveDcGuard Clip(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    Part(totStatus, DC, 0, 0, Bar.IsEmpty() ? R : Bar);
    return;
  }
  if (Cache->Empty()) {
    Cache->SetSize(Bar.Width(), Bar.Height());
    Part(totStatus, Cache->Canvas()->GetHandle(), 0, 0, {0, 0, Bar.Width(), Bar.Height()});
  }
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), Cache->Canvas()->GetHandle(), R.Left, R.Top, SRCCOPY);
}

void TdxBarItemControlXPPainter::DrawSizeGrip(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                              const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  Part(totStatus, DC, SP_GRIPPER, 0, R);
}

void TdxBarItemControlXPPainter::DrawBarMarkBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                       const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  TRect M = R;
  // A borderless bar has its mark narrowed by 2 pixels on each side across the bar: left and right
  // on a vertical bar, top and bottom on a horizontal one.
  if (W.BorderNone()) M = VerticalBar(W) ? Deflated(M, 2, 0) : Deflated(M, 0, 2);
  Part(totToolBar, DC, TP_BUTTON, std::clamp(W.MarkState(), 0, 2) + 1, M);
}

void TdxBarItemControlXPPainter::DrawMDIButton(const TdxBarPaintWindow& W, TdxBarMDIButton Button, bool Enabled,
                                               const TRect& R, HDC DC, bool Hot, bool Pressed) const {
  W.PaintBackground(DC, R, W.CurrentBrush());
  // Any value other than minimize or restore draws the close button.
  const int PartId = Button == mdibMinimize  ? WP_MDIMINBUTTON
                     : Button == mdibRestore ? WP_MDIRESTOREBUTTON
                                             : WP_MDICLOSEBUTTON;
  // The pressed look needs the mouse over the button: pressed without hot falls back to state 1.
  const int State = !Enabled ? 4 : Hot && Pressed ? 3 : Hot ? 2 : 1;
  Part(totWindow, DC, PartId, State, R);
}

// -- menus ---------------------------------------------------------------------

void TdxBarItemControlXPPainter::DrawSubMenuSeparator(const TdxBarPaintWindow& W, TdxBarItemPaint& C, bool,
                                                      const TRect& R, HDC DC) const {
  // The separator lies above R, not inside it: with R.Top 50 and a size of 6 it covers 44 to 50.
  // The caller must have left that room. The rectangle is also stored in C for later use.
  const TRect S{R.Left, R.Top - GetSubMenuSeparatorSize(), R.Right, R.Top};
  C.SeparatorRect = S;
  DrawBackground(C, DC, C.NotRecent && !C.BlockStart, W.CurrentBrush(), S);
  Part(totToolBar, DC, TP_SEPARATORVERT, 1, S);
}

void TdxBarItemControlXPPainter::DrawSubMenuBorder(const TdxBarPaintWindow& W, HDC DC, TRect R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!W.DetachBar()) return;
  TRect Ring = Deflated(R, 1, 1);
  // The ring surrounds the detach bar just inside the menu border. With a detach height of 8 and
  // R.Top 0 it runs from 1 to 10, and the bar itself is drawn from 2 to 9.
  Ring.Bottom = Ring.Top + GetSubMenuDetachBarHeight(W) + 1;
  FrameRect(DC, &Ring, GetSubMenuBrush());
  // The qualified call runs the base version directly, bypassing any override.
  TdxBarItemControlPainter::DrawSubMenuDetachBar(W, DC, Deflated(Ring, 1, 1));
}

void TdxBarItemControlXPPainter::DrawSubMenuClientBorder(const TdxBarPaintWindow&, HDC DC, HBRUSH, TRect R) const {
  // Frames the client area in the menu's own colour, so the border blends into the menu
  // background. The brush argument is ignored.
  FrameRect(DC, &R, GetSubMenuBrush());
}
