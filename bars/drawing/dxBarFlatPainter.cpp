// dxBarFlatPainter.cpp — the flat style.
#include <algorithm>
#include "bars/drawing/dxBarDrawing.h"
#include "bars/drawing/dxBarPainters.h"
#include "controls/base/cxControlHelpers.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/EditControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"

namespace {

TRect Deflated(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

bool HighContrast() { return IsBtnFaceBlack() || IsBlackFaceColoredText(); }

// A floating bar (dsNone) counts as horizontal, so it shares the layout of top and bottom docking.
bool Horizontal(const TdxBarPaintWindow& W) {
  return W.DockingStyle() == dsTop || W.DockingStyle() == dsBottom || W.DockingStyle() == dsNone;
}

}  // namespace

TdxBarItemControlPainterClass TdxBarItemControlFlatPainter::Instance() {
  static const TdxBarItemControlFlatPainter P;
  return &P;
}

// Brushes set in the window's settings win, and the default set is the fallback. Both use the same
// slot numbers: here 1 draws frames and 2 the menu's glyph column, so a changed slot affects
// several methods at once.
HBRUSH TdxBarItemControlFlatPainter::StyleBrush(const TdxBarPaintSettings& S, int N) {
  return (S.StyleBrushes ? *S.StyleBrushes : dxBarDefaultStyleBrushes()).Brush(N);
}

// -- the operations this style adds -----------------------------------------

void TdxBarItemControlFlatPainter::DrawSelectionFrame(HDC DC, const TRect& R) const {
  // In the high-contrast colour schemes the frame is a plain one in the highlight text colour. The
  // methods below mark hot, selected and checked parts through this method, so they follow the
  // same choice.
  if (HighContrast())
    FrameRectWithColor(DC, R, clHighlightText);
  else
    DrawHighlightFrame(DC, R);
}

HBRUSH TdxBarItemControlFlatPainter::GetBorderBrush(const TdxBarItemPaint&, TdxBarStaticBorderStyle) const {
  return GetSysColorBrush(COLOR_BTNSHADOW);
}

void TdxBarItemControlFlatPainter::DrawDroppedBarMark(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // The empty joint skips the gap handling, so the mark gets a closed frame. The interior is
  // filled afterwards, one pixel inside it.
  DrawDropDownOwnerFrame(W, DC, R, {});
  const TRect In = Deflated(R, 1, 1);
  FillRect(DC, &In, GetBarBackgroundBrush(W.Settings()));
}

void TdxBarItemControlFlatPainter::DrawDropDownOwnerFrame(const TdxBarPaintWindow& W, HDC DC, const TRect& R,
                                                          const TRect& Joint) const {
  HRGN Saved;
  bool Existed;
  PushClipRegion(DC, Saved, Existed);
  if (!Joint.IsEmpty()) {
    // The gap is filled first and then taken out of the clip, so the frame drawn next stays open
    // where the owner meets its drop-down. In the reverse order the fill would be clipped away.
    // PopClipRegion must follow on the same DC, or later drawing would still miss the joint.
    FillDropDownOwnerGap(W, DC, R, Joint);
    ExcludeClipRect(DC, Joint.Left, Joint.Top, Joint.Right, Joint.Bottom);
  }
  FrameDropDownOwner(W, DC, R);
  PopClipRegion(DC, Saved, Existed);
}

void TdxBarItemControlFlatPainter::FrameDropDownOwner(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, StyleBrush(W.Settings(), 1));
}

void TdxBarItemControlFlatPainter::FillDropDownOwnerGap(const TdxBarPaintWindow& W, HDC DC, const TRect&,
                                                        const TRect& Joint) const {
  FillRect(DC, &Joint, GetBarBackgroundBrush(W.Settings()));
}

HBRUSH TdxBarItemControlFlatPainter::GetSubMenuSeparatorBrush(const TdxBarPaintWindow&) const {
  return GetSysColorBrush(COLOR_BTNFACE);
}

// -- brushes and colours ----------------------------------------------------

HBRUSH TdxBarItemControlFlatPainter::GetBarBrush() const { return dxBarDefaultStyleBrushes().Brush(2); }
// These getters receive no settings and so read the default set directly. Code that has a window
// and must respect its own brushes goes through StyleBrush or the window's brush methods instead.
HBRUSH TdxBarItemControlFlatPainter::GetCheckedBrush() const { return dxBarDefaultStyleBrushes().Brush(3); }
HBRUSH TdxBarItemControlFlatPainter::GetPressedBrush() const { return dxBarDefaultStyleBrushes().Brush(4); }

void TdxBarItemControlFlatPainter::DrawComboText(HDC DC, HBRUSH Brush, bool InEdit, const WideString& Text,
                                                 const TRect& R) const {
  FillRect(DC, &R, Brush);
  // Text shown in an edit sits two pixels in and two down, the same inset InitEditWindow gives the
  // real edit, so the two line up. TextOutW does not clip to R; a long text runs on past its right
  // edge.
  TextOutW(DC, R.Left + 2, R.Top + (InEdit ? 2 : 0), Text.c_str(), int(Text.size()));
}
HBRUSH TdxBarItemControlFlatPainter::GetHotBrush() const { return dxBarDefaultStyleBrushes().Brush(5); }
HBRUSH TdxBarItemControlFlatPainter::GetQuickControlBrush() const { return GetSysColorBrush(COLOR_WINDOW); }
HBRUSH TdxBarItemControlFlatPainter::GetSubMenuBrush() const { return GetSysColorBrush(COLOR_WINDOW); }
void TdxBarItemControlFlatPainter::GetSubMenuItemBrush(const TdxBarPaintWindow&, HBRUSH& Brush) const {
  Brush = GetSubMenuBrush();
}

TColor TdxBarItemControlFlatPainter::GetBarCaptionColor(const TdxBarPaintWindow& W, bool) const {
  // The flag is dropped and false passed on, so the flat caption has the same colour whatever the
  // caller asks for.
  return TdxBarItemControlPainter::GetBarCaptionColor(W, false);
}

TColor TdxBarItemControlFlatPainter::GetBarCaptionMarkColor(const TdxBarPaintWindow& W, int State) const {
  return State == 1 || State == 2 ? clBtnText : TdxBarItemControlPainter::GetBarCaptionMarkColor(W, State);
}

HBRUSH TdxBarItemControlFlatPainter::GetButtonBrush(const TdxBarItemPaint& C, bool Pressed, bool Down, bool Selected,
                                                    bool NoImage) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The order decides the face: selection wins over the checked state, and both win over the menu
  // and bar defaults. A checked button under the mouse therefore shows the pressed brush, not the
  // checked one.
  if (Selected) return Pressed || Down ? W.PressedBrush() : W.HotBrush();
  if (Down) return GetCheckedBrush();
  if (W.PaintType() == ptMenu && !NoImage) return StyleBrush(W.Settings(), 2);
  if (W.PaintType() == ptMenu) return StyleBrush(W.Settings(), 2);
  return W.CurrentBrush();
}

// -- items ------------------------------------------------------------------

void TdxBarItemControlFlatPainter::DrawGlyphBorder(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                   bool Selected, bool, const TRect& R, bool BorderFits,
                                                   HBRUSH Brush) const {
  // A checked glyph gets the selection frame in menus too, but a merely selected one does not,
  // because DrawMenuItem already frames the whole row. Otherwise a background ring is drawn,
  // provided the border fits.
  if (Down || (Selected && C.Window->PaintType() != ptMenu))
    DrawSelectionFrame(DC, R);
  else if (BorderFits)
    DrawBackgroundFrame(C, DC, Down || Selected || Pressed || C.NotRecent, Brush, R);
}

void TdxBarItemControlFlatPainter::DrawGlyphImage(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Down,
                                                  bool Selected, bool BorderFits, HBRUSH Brush, TRect R,
                                                  const TRect& GlyphRect) const {
  // When the border fits, the outer pixel ring belongs to DrawGlyphBorder, so the image part stays
  // inside it.
  if (BorderFits) R = Deflated(R, 1, 1);
  const TdxBarPaintWindow& W = *C.Window;
  bool Copy = false;
  // A window with its own background has that painted under the glyph first, and Copy is then
  // passed on as true. Not-recent items skip this and leave the background to DrawItemGlyph and
  // Brush.
  if (!C.NotRecent && W.HasOwnBackground()) {
    DrawBackground(C, DC, Pressed || Down || Selected, Brush, R);
    Copy = true;
  }
  DrawItemGlyph(DC, Brush, R, GlyphRect, C.Glyph, C.Images, C.ImageIndex, C.GlyphEnabled(), false, true, Selected, Down,
                Pressed, true, Copy, GetFadedImageColor(W.Settings()), W.Settings().ImageListBkColor);
}

void TdxBarItemControlFlatPainter::DrawCheckMark(const TdxBarItemPaint& C, HDC DC, int X, int Y, int S) const {
  TColor Pen;
  if (C.Enabled)
    Pen = IsBtnFaceWhite() || IsBlackFaceColoredText() ? clWhite : clBlack;
  else
    Pen = clBtnShadow;
  // Each pass draws the same tick one row lower, so the stroke is 2 * S pixels thick. For S = 1
  // the points are (X+1, Y+2), (X+3, Y+4) and (X+8, Y-1): two pixels down to the right, then five
  // up, both at 45 degrees.
  for (int K = 0; K < 2 * S; ++K) {
    const TPoint P[3] = {{X + S, Y + 2 * S + K}, {X + 3 * S, Y + 4 * S + K}, {X + 8 * S, Y - S + K}};
    dxPolyline(DC, P, 3, Pen);
  }
}

void TdxBarItemControlFlatPainter::DrawMenuItem(const TdxBarItemPaint& C, HDC DC, bool Down, bool ShowGlyph,
                                                bool Selected, const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const HBRUSH Column = StyleBrush(W.Settings(), 2);
  if (Selected)
    DrawSelectionFrame(DC, R);
  else
    DrawMenuRowRing(C, DC, R, C.NotRecent, Column, W.CurrentBrush());
  // A selected row uses the hot brush for both the glyph column and the rest, so it reads as one
  // bar. An unselected row keeps the column brush on the left and the window's current brush
  // beside it.
  DrawMenuRowContent(C, DC, Down, ShowGlyph, Selected, R, Selected || C.NotRecent, Selected ? W.HotBrush() : Column,
                     Selected ? W.HotBrush() : W.CurrentBrush());
}

void TdxBarItemControlFlatPainter::DrawButtonArrowPart(const TdxBarItemPaint& C, HDC DC, bool MenuWindowExists,
                                                       bool DropDownEnabled, bool Dropped, bool Pressed,
                                                       bool Selected, int, HBRUSH Brush, const TRect& Part) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Menu = W.PaintType() == ptMenu;
  const TRect R = ArrowPartFrameRect(W, Part);
  // On a toolbar, a dropped button whose menu window exists gets neither frame nor face here; just
  // the arrow is drawn, and what is already on the DC stays visible.
  if (!(!Menu && Dropped && MenuWindowExists)) {
    if (Selected)
      DrawSelectionFrame(DC, R);
    else if (Menu)
      dxFillRectSys(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, COLOR_BTNSHADOW);
    else
      FrameRect(DC, &R, W.CurrentBrush());
    // The face stays one pixel inside R, so it does not cover the frame or, in a menu, the
    // dividing line at R's left edge.
    DrawBackground(C, DC, Dropped || Pressed || Selected || C.NotRecent, Brush, Deflated(R, 1, 1));
  }
  DrawArrowPartArrow(C, DC, DropDownEnabled, Dropped, Selected, Part);
}

void TdxBarItemControlFlatPainter::DrawLoweredBorder(HDC DC, TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlFlatPainter::DrawToolbarSeparator(const TdxBarPaintWindow& W, HDC DC, bool Vertical,
                                                        HBRUSH Brush, const TRect& R) const {
  W.PaintBackground(DC, R, Brush);
  // Vertical refers to the bar, not the line: a vertical bar gets a horizontal line. The line is
  // one pixel thick and lies O pixels into the rectangle, over the background painted just before.
  const int O = GetToolbarSeparatorOffset();
  if (Vertical)
    dxFillRectSys(DC, {R.Left, R.Top + O, R.Right, R.Top + O + 1}, COLOR_BTNSHADOW);
  else
    dxFillRectSys(DC, {R.Left + O, R.Top, R.Left + O + 1, R.Bottom}, COLOR_BTNSHADOW);
}

void TdxBarItemControlFlatPainter::DrawSubMenuSeparator(const TdxBarPaintWindow& W, TdxBarItemPaint& C, bool,
                                                        const TRect& R, HDC DC) const {
  // The separator lies directly above the row R, outside it. With R.Top = 40 and a size of 3 it
  // covers rows 37 to 39 and its line is at (37 + 40) / 2 = 38. The rectangle is also stored in C,
  // which is why C is not const.
  const TRect S{R.Left, R.Top - GetSubMenuSeparatorSize(), R.Right, R.Top};
  C.SeparatorRect = S;
  const int Column = GetControlIndent(C);
  const bool Own = SubMenuOwnNotRecentDrawing();
  // Within a block of not-recent items the separator is shaded like the rows around it. At the
  // start of a block it is not, and the part right of the column takes the plain menu brush. A
  // style that draws not-recent rows itself gets neither treatment.
  const bool Selected = !Own && C.NotRecent && !C.BlockStart;
  const HBRUSH Rest = !Own && C.NotRecent && C.BlockStart ? GetSubMenuBrush() : W.CurrentBrush();
  DrawBackground(C, DC, Selected, StyleBrush(W.Settings(), 2), {S.Left, S.Top, S.Left + Column, S.Bottom});
  DrawBackground(C, DC, Selected, Rest, {S.Left + Column, S.Top, S.Right, S.Bottom});
  const int Y = (S.Top + S.Bottom) / 2;
  // The line starts after the glyph column plus an indent, so the column runs through unbroken,
  // and it ends one pixel beyond the row's right edge.
  const TRect Line{S.Left + Column + GetSubMenuSeparatorIndent(), Y, R.Right + 1, Y + 1};
  FillRect(DC, &Line, GetSubMenuSeparatorBrush(W));
}

// -- toolbars ---------------------------------------------------------------

TRect TdxBarItemControlFlatPainter::GetBarMarkRect(const TdxBarPaintWindow& W) const {
  const TRect C = W.ClientRect();
  switch (W.DockingStyle()) {
    case dsLeft:
    case dsRight: return {C.Left, C.Bottom - 11, C.Right, C.Bottom};
    case dsTop:
    case dsBottom: return {C.Right - 11, C.Top, C.Right, C.Bottom};
    default: {
      const TRect M = W.CaptionMarkRect();
      // On a floating bar the mark is a square at the right end of the caption, moved left to make
      // room for a close button. With M from 0 to 100, height 14 and a small caption height of 15,
      // Left goes from 86 to 70. It is not allowed to go left of M.Left, which matters on very
      // narrow bars.
      const int Side = M.Height();
      int Left = M.Right - Side;
      if (W.CanClose()) Left -= GetSmallCaptionHeight() + 1;
      Left = std::max(Left, M.Left);
      return {Left, M.Top, Left + Side, M.Top + Side};
    }
  }
}

void TdxBarItemControlFlatPainter::DrawBarMarkBackground(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                         const TRect& R) const {
  // State 2 is the dropped mark, framed like a drop-down's owner, and state 1 the hot one. Other
  // states show the bar's background through PaintBackground, so a bar with its own background
  // shows no patch there.
  switch (W.MarkState()) {
    case 2: DrawDroppedBarMark(W, DC, R); break;
    case 1: {
      DrawSelectionFrame(DC, R);
      const TRect In = Deflated(R, 1, 1);
      FillRect(DC, &In, W.HotBrush());
      break;
    }
    default:
      FrameRect(DC, &R, Brush);
      W.PaintBackground(DC, Deflated(R, 1, 1), Brush);
      break;
  }
}

void TdxBarItemControlFlatPainter::DrawBarMarkSigns(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // The signs are the enhanced style's; its shared instance is called directly, so a change there
  // shows in this style too.
  TdxBarItemControlEnhancedPainter::Instance()->DrawBarMarkSigns(W, DC, R);
}

void TdxBarItemControlFlatPainter::DrawBarMarkChevron(const TdxBarPaintWindow& W, HDC DC, const TRect& R,
                                                      int P) const {
  TdxBarItemControlEnhancedPainter::Instance()->DrawBarMarkChevron(W, DC, R, P);
}

void TdxBarItemControlFlatPainter::DrawDockedBarBorder(const TdxBarPaintWindow& W, HDC DC, HBRUSH Brush,
                                                       TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  R = Deflated(R, 1, 1);
  const COLORREF Face = ColorToRGB(clBtnFace);
  // Of the second ring just the four corner pixels are painted, which makes the bar's outline look
  // slightly rounded. The rest of that ring keeps what was there before.
  SetPixel(DC, R.Left, R.Top, Face);
  SetPixel(DC, R.Right - 1, R.Top, Face);
  SetPixel(DC, R.Left, R.Bottom - 1, Face);
  SetPixel(DC, R.Right - 1, R.Bottom - 1, Face);
  // R comes back two pixels smaller on each side. The grip drawn below does not reduce it further,
  // so the caller has to allow for the grip itself.
  R = Deflated(R, 1, 1);
  if (!W.ShowGrip()) return;
  const int O = GetGripOffset(), GW = GetGripBarWidth();
  if (Horizontal(W)) {
    const TRect G{R.Left + O, R.Top + 3, R.Left + O + GW, R.Bottom - 3};
    // The grip is a stack of one-pixel lines, with the first and every second one in shadow
    // colour. A grip from row 5 to 10 has shadow in rows 5, 7 and 9 and Brush in 6 and 8. Painting
    // the gaps too means no old pixels show through.
    for (int Y = G.Top; Y < G.Bottom; ++Y) {
      const TRect Line{G.Left, Y, G.Right, Y + 1};
      if ((Y - G.Top) % 2 == 0)
        dxFillRectSys(DC, Line, COLOR_BTNSHADOW);
      else
        FillRect(DC, &Line, Brush);
    }
  } else {
    const TRect G{R.Left + 3, R.Top + O, R.Right - 3, R.Top + O + GW};
    for (int X = G.Left; X < G.Right; ++X) {
      const TRect Line{X, G.Top, X + 1, G.Bottom};
      if ((X - G.Left) % 2 == 0)
        dxFillRectSys(DC, Line, COLOR_BTNSHADOW);
      else
        FillRect(DC, &Line, Brush);
    }
  }
}

// -- sub-items --------------------------------------------------------------

int TdxBarItemControlFlatPainter::CalcSubItemIndent(const TdxBarPaintWindow& W) const {
  return W.IsMainMenu() ? 8 : TdxBarItemControlPainter::CalcSubItemIndent(W);
}

int TdxBarItemControlFlatPainter::CalcSubItemHeight(const TdxBarItemPaint& C) const {
  return TdxBarItemControlPainter::CalcSubItemHeight(C) + (C.Window->PaintType() == ptMenu ? 2 : 0);
}

int TdxBarItemControlFlatPainter::CalcSubItemWidth(const TdxBarItemPaint& C, HDC DC) const {
  return TdxBarItemControlPainter::CalcSubItemWidth(C, DC) + (C.Window->PaintType() == ptMenu ? 9 : 0);
}

void TdxBarItemControlFlatPainter::DrawSubItem(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Selected,
                                               const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const int TextSize = W.ItemHeight();
  if (W.PaintType() == ptMenu) {
    DrawMenuItem(C, DC, false, true, Selected, R);
    TRect A = R;
    // The arrow's area is ItemHeight - ArrowSize wide and ends at the row's right edge. With
    // R.Right = 200, an item height of 20 and an arrow size of 4 it starts at 184.
    A.Left = R.Right + W.ArrowSize() - TextSize;
    DrawSizedArrow(DC, A, false, W.ArrowSize(), Selected && IsBtnFaceWhite(), C.Enabled);
    return;
  }
  const bool Vertical = W.PaintType() == ptVert;
  // An item with neither image nor visible caption still gets a glyph cell, so there is something
  // to see and click.
  const bool Cell = C.HasImage() || !C.ShowCaption;
  const TRect Box = SubItemGlyphCell(W, Cell, R);
  DrawControlGlyph(C, DC, Pressed, false, Selected, Cell, R, Box);
  TRect Text = R;
  if (Vertical)
    Text.Top = Box.Bottom;
  else
    Text.Left = Box.Right;
  // A flat pressed face keeps its caption in place.
  if (C.ShowCaption)
    DrawItemText(C, DC, C.Enabled, Selected && !IsBtnFaceWhite(), KeepButtonTextColor(), Vertical && W.Rotated(),
                 false, DT_LEFT, Text, C.Caption);
  // Items of the main menu bar carry no arrow, so drawing ends with the caption. For the others
  // the arrow's area is placed from the font height, at the bottom on vertical bars and at the
  // right elsewhere.
  if (W.IsMainMenu()) return;
  TRect A = R;
  const bool Look = IsBtnFaceWhite() && Selected && !Pressed;
  if (Vertical) {
    A.Top = R.Bottom + W.FontHeight() / 2 - TextSize / 2;
    DrawSizedArrow(DC, A, false, W.ArrowSize() - 1, Look, C.Enabled);
  } else {
    A.Left = R.Right + W.FontHeight() / 2 - TextSize / 2;
    DrawSizedArrow(DC, A, true, W.ArrowSize() - 1, Look, C.Enabled);
  }
}

// -- edits, combos and small parts ------------------------------------------

int TdxBarItemControlFlatPainter::CalcEditCaptionWidth(HDC DC, const AnsiString& Caption) const {
  TSize Size{};
  GetTextExtentPoint32A(DC, Caption.c_str(), int(Caption.size()), &Size);
  // The 11 pixels are the caption's side margins. DrawEditCaption aligns the text right and stops
  // 5 pixels before the cell's end, which leaves 6 on the left: a 40-pixel text gets a 51-pixel
  // cell. Change both numbers together.
  return Size.cx + 11;
}

unsigned TdxBarItemControlFlatPainter::GetEditWindowStyle() const {
  // InitEditWindow depends on this style, since an edit control accepts a formatting rectangle
  // only when it is multi-line.
  return TdxBarItemControlPainter::GetEditWindowStyle() | ES_MULTILINE;
}

void TdxBarItemControlFlatPainter::InitEditWindow(const TdxBarItemPaint&, HWND Edit) const {
  if (!Edit) return;
  TRect R;
  GetClientRect(Edit, &R);
  R = Deflated(R, 2, 2);
  // The message takes a pointer to a local rectangle, which works because SendMessageA returns
  // after the edit has read it. EM_SETRECTNP sets the rectangle without repainting the edit.
  SendMessageA(Edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
}

void TdxBarItemControlFlatPainter::SelectEditText(const TdxBarItemPaint& C, HWND Edit, bool Changed) const {
  // A multi-line edit does not report the change of a selected text by
  // itself; the control listens for it.
  if (Edit && Changed) SendMessageA(Edit, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(Edit));
  // The notification above is sent synchronously, so the change has been handled before the base
  // method does its work. An unchanged text sends nothing.
  TdxBarItemControlPainter::SelectEditText(C, Edit, Changed);
}

int TdxBarItemControlFlatPainter::CalcFloatingCaptionTextLeft(const TdxBarPaintWindow& W) const {
  return TdxBarItemControlPainter::CalcFloatingCaptionTextLeft(W) + 2;
}

void TdxBarItemControlFlatPainter::GetArrowParams(const TdxBarItemPaint& C, int& ColorIndex, HBRUSH& Brush,
                                                  bool Pressed, bool, bool Selected) const {
  const TdxBarPaintWindow& W = *C.Window;
  ColorIndex = COLOR_BTNTEXT;
  // Pressed has no effect unless the item is also selected. On a white button face even the hot
  // state uses the pressed brush with highlight text.
  if (!Selected) {
    Brush = W.CurrentBrush();
  } else if (Pressed || IsBtnFaceWhite()) {
    Brush = W.PressedBrush();
    ColorIndex = COLOR_HIGHLIGHTTEXT;
  } else {
    Brush = W.HotBrush();
  }
}

void TdxBarItemControlFlatPainter::GetComboArrowParams(const TdxBarItemPaint& C, int& ColorIndex, HBRUSH& Brush,
                                                       bool Pressed, bool Down, bool Selected) const {
  GetArrowParams(C, ColorIndex, Brush, Pressed, Down, Selected);
  if (C.Window->PaintType() == ptMenu && !Selected) Brush = C.Window->CurrentBrush();
  // This comes last so that a disabled combo shows a grey arrow even where GetArrowParams chose
  // the highlight text colour.
  if (!C.Enabled) ColorIndex = COLOR_BTNSHADOW;
}

void TdxBarItemControlFlatPainter::DrawComboButton(TdxBarItemPaint& C, HDC DC, bool Selected, bool,
                                                   const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const TRect B{R.Right - W.ComboButtonWidth(), R.Top, R.Right, R.Bottom};
  // The rectangle is stored in C for use after painting, so it is set on every call, whatever
  // state is drawn.
  C.ComboButtonRect = B;
  int ColorIndex;
  HBRUSH Brush;
  GetComboArrowParams(C, ColorIndex, Brush, C.ButtonPressed, false, Selected);
  TRect In = Deflated(B, 1, 1);
  if (Selected) {
    // The frame starts one pixel left of the button and so covers the column that the unselected
    // branch paints separately. Both branches repaint that column, so no trace of the other state
    // remains.
    DrawSelectionFrame(DC, {B.Left - 1, B.Top, B.Right, B.Bottom});
    FillRect(DC, &In, Brush);
  } else {
    const HBRUSH Frame = C.Enabled ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : W.CurrentBrush();
    FrameRect(DC, &B, Frame);
    const TRect Column{B.Left - 1, R.Top, B.Left, R.Bottom};
    FillRect(DC, &Column, Frame);
    FillRect(DC, &In, Brush);
    // The face is already filled here, so the shift moves just the triangle and gives the pressed
    // look.
    if (C.ButtonPressed) OffsetRect(&In, 1, 1);
  }
  // An odd width gives the triangle a centred one-pixel tip. A button 12 wide gives 6, raised to
  // 7, and the height D / 2 + 1 is then 4 rows.
  int D = B.Width() / 2;
  if (D % 2 == 0) ++D;
  DrawDownTriangle(DC, ColorIndex, D, (In.Top + In.Bottom - (D / 2 + 1)) / 2, (In.Left + In.Right - D) / 2);
}

void TdxBarItemControlFlatPainter::DrawSmallButton(const TdxBarItemPaint& C, HDC DC, int State, bool,
                                                   const TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const TRect In = Deflated(R, 1, 1);
  // State 2 is pressed and 1 hot, as DrawSpinButton passes them. Both have the same frame and
  // differ in the fill.
  if (State > 0) {
    DrawSelectionFrame(DC, R);
    FillRect(DC, &In, State == 2 ? W.PressedBrush() : W.HotBrush());
  } else {
    FrameRect(DC, &R, W.CurrentBrush());
    FillRect(DC, &In, W.CurrentBrush());
  }
}

void TdxBarItemControlFlatPainter::DrawStaticBorder(HDC DC, TdxBarStaticBorderStyle Style, int Width,
                                                    TRect& R) const {
  if (Style == sbsNone) return;
  const HBRUSH B = GetBorderBrush({}, Style);
  // Each pass draws one ring and shrinks R, so the caller gets back the free interior. Width 2
  // turns {0, 0, 50, 20} into {2, 2, 48, 18}. The loop stops early once R is empty, and the style
  // sbsNone leaves R untouched.
  for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
    FrameRect(DC, &R, B);
    R = Deflated(R, 1, 1);
  }
}

void TdxBarItemControlFlatPainter::DrawEditBorder(const TdxBarItemPaint& C, HDC DC, bool Selected, TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  if (Selected)
    DrawSelectionFrame(DC, R);
  else if (W.PaintType() == ptMenu)
    FrameRect(DC, &R, W.CurrentBrush());
  else if (C.Enabled)
    DrawBackgroundFrame(C, DC, false, W.CurrentBrush(), R);
  else
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  // R shrinks by one pixel in every case, including those where the frame blends into the
  // background, so the edit does not move when its state changes.
  R = Deflated(R, 1, 1);
}

void TdxBarItemControlFlatPainter::DrawEditCaption(const TdxBarItemPaint& C, HDC DC, bool Selected, TRect& R) const {
  const TdxBarPaintWindow& W = *C.Window;
  const bool Menu = W.PaintType() == ptMenu;
  // A style that draws not-recent rows itself (Office 2003) leaves the
  // caption of such a row unfilled.
  const bool NotRecentFill = C.NotRecent && !SubMenuOwnNotRecentDrawing();
  // The width is measured without the accelerator marks, which take no room on screen, while the
  // text drawn below keeps them.
  TRect Cell{R.Left, R.Top, R.Left + CalcEditCaptionWidth(DC, StripAccelChars(C.Caption)), R.Bottom};
  TRect Back = Cell;
  if (Menu && Selected) {
    // A selected menu caption is one pixel wider, and R.Left follows Cell.Right, so the edit part
    // begins one pixel later as well. The fill then stays inside the selection frame.
    Cell.Right += 1;
    DrawSelectionFrame(DC, Cell);
    Back = Deflated(Cell, 1, 1);
  }
  DrawBackground(C, DC, Menu && (Selected || NotRecentFill), Menu && Selected ? W.HotBrush() : W.CurrentBrush(), Back);
  TRect Text = Cell;
  Text.Right -= 5;
  DrawItemText(C, DC, C.Enabled, Menu && Selected && !IsBtnFaceWhite(), false, false, false, DT_RIGHT, Text,
               C.Caption);
  R.Left = Cell.Right;
}

void TdxBarItemControlFlatPainter::DrawDropDownListBorder(HDC DC, const TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  const TRect In = Deflated(R, 1, 1);
  FrameRect(DC, &In, GetSysColorBrush(COLOR_WINDOW));
}

void TdxBarItemControlFlatPainter::DrawPushButton(HDC DC, bool Pressed, const AnsiString& Caption, TRect R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  R = Deflated(R, 1, 1);
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  R = Deflated(R, 1, 1);
  // The two rings look the same in both states; Pressed is passed to the text alone.
  DrawPushButtonText(DC, Caption, Pressed, R);
}

void TdxBarItemControlFlatPainter::DrawSpinButton(const TdxBarItemPaint& C, HDC DC, bool Pressed, bool Hot,
                                                  int Direction, int Size, int Offset, const TRect& R) const {
  DrawSmallButton(C, DC, Pressed ? 2 : (Hot ? 1 : 0), true, R);
  TColor Color = clBtnText;
  if (!C.Enabled)
    Color = clBtnShadow;
  else if (Hot && IsBtnFaceWhite())
    Color = clBtnFace;
  // The arrow stays in place when pressed: the face shows the state.
  const int X = (R.Left + R.Right - (2 * Size - 1)) / 2, Y = R.Top + Offset;
  // The base is 2 * Size - 1 pixels wide and the height is Size, so the sides run at 45 degrees.
  // Size 3 gives a base from X to X + 4 with its tip at X + 2. Direction 1 points up; other values
  // point down.
  TPoint P[3];
  if (Direction == 1)
    P[0] = {X, Y + Size - 1}, P[1] = {X + 2 * Size - 2, Y + Size - 1}, P[2] = {X + Size - 1, Y};
  else
    P[0] = {X, Y}, P[1] = {X + 2 * Size - 2, Y}, P[2] = {X + Size - 1, Y + Size - 1};
  dxPolygon(DC, P, 3, Color);
}

void TdxBarItemControlFlatPainter::DrawInPlaceSubItem(const TdxBarItemPaint& C, HDC DC, const TRect& R,
                                                      bool Expanded, bool Selected) const {
  const TdxBarPaintWindow& W = *C.Window;
  // The last pixel row is a gap in the window's brush that separates this header from what
  // follows. The frame, fill, text and arrow use the header above it.
  const TRect Bottom{R.Left, R.Bottom - 1, R.Right, R.Bottom};
  FillRect(DC, &Bottom, W.CurrentBrush());
  const TRect Header{R.Left, R.Top, R.Right, R.Bottom - 1};
  const TRect In = Deflated(Header, 1, 1);
  if (Selected) {
    DrawSelectionFrame(DC, Header);
    FillRect(DC, &In, W.HotBrush());
  } else {
    FillRect(DC, &Header, GetInPlaceSubItemBrush());
  }
  TRect T = Header;
  T.Left += 5;
  DrawItemText(C, DC, C.Enabled, Selected && !IsBtnFaceWhite(), false, false, false, DT_LEFT, T, C.Caption);
  if (!C.Enabled) return;
  TRect A = Header;
  // The arrow's area is one item height wide when expanded and narrower by the arrow size when
  // collapsed. With an item height of 20 and an arrow size of 4 it starts 20 or 16 pixels before
  // the right edge.
  A.Left = Header.Right - W.ItemHeight() + (Expanded ? 0 : W.ArrowSize());
  DrawSizedArrow(DC, A, Expanded, W.ArrowSize(), Selected, true);
}

// -- floating bars and caption buttons --------------------------------------

void TdxBarItemControlFlatPainter::DrawFloatingBarBorder(const TdxBarPaintWindow& W, HDC DC, TRect& R) const {
  FrameRect(DC, &R, StyleBrush(W.Settings(), 1));
  R = Deflated(R, 1, 1);
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  R = Deflated(R, 1, 1);
  // Counting starts at 2 because two rings are already drawn: a border width of 4 adds two more. R
  // returns as the area inside the border. A width below 2 still gets the first two rings.
  for (int i = 2; i < GetFloatingBorderWidth() && !R.IsEmpty(); ++i) {
    FrameRect(DC, &R, W.CurrentBrush());
    R = Deflated(R, 1, 1);
  }
}

void TdxBarItemControlFlatPainter::DrawCloseButton(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  const int State = W.CloseButtonState();
  DrawCloseButtonBackground(W, DC, State, R);
  TRect X = Deflated(R, 3, 4);
  // An odd width loses its last column, so 9 becomes 8. With less than two pixels left there is
  // just the background.
  if (X.Width() % 2 != 0) X.Right -= 1;
  const int N = X.Width();
  if (N < 2) return;
  const int H = N - 1;
  const TColor Pen = GetBarCaptionMarkColor(W, State);
  // Each diagonal is drawn twice, the second time one pixel to the right, which makes the strokes
  // two pixels wide. H is one less than N to leave room for that shift.
  for (int i = 0; i < 2; ++i) {
    dxLine(DC, X.Left + i, X.Top, X.Left + i + H, X.Top + H, Pen);
    dxLine(DC, X.Left + i, X.Top + H - 1, X.Left + i + H, X.Top - 1, Pen);
  }
}

void TdxBarItemControlFlatPainter::DrawFloatingBarMark(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  // GetBarMarkRect leaves one pixel between the mark and the close button. That column belongs to
  // neither, so it gets the caption colour here.
  if (W.CanClose()) dxFillRectColor(DC, {R.Right, R.Top, R.Right + 1, R.Bottom}, GetBarCaptionColor(W, false));
  if (W.MarkState() == 2)
    DrawDroppedBarMark(W, DC, R);
  else
    DrawCloseButtonBackground(W, DC, W.MarkState(), R);
  DrawFloatingBarMarkArrow(W, DC, R);
}

void TdxBarItemControlFlatPainter::DrawMDIButton(const TdxBarPaintWindow& W, TdxBarMDIButton Button, bool Enabled,
                                                 const TRect& R, HDC DC, bool Hot, bool Pressed) const {
  // Pressed without hot means the button is held while the mouse is elsewhere, and it shows the
  // checked brush. The plain face goes through PaintBackground so that a bar's own background
  // shows.
  if (Hot && Pressed)
    FillRect(DC, &R, W.PressedBrush());
  else if (Pressed)
    FillRect(DC, &R, GetCheckedBrush());
  else if (Hot)
    FillRect(DC, &R, W.HotBrush());
  else
    W.PaintBackground(DC, R, W.CurrentBrush());
  // The system's caption glyph, its own border cut off, laid over the face.
  const TRect In = Deflated(R, 1, 1);
  if (In.Width() > 0 && In.Height() > 0) {
    TBitmap Glyph;
    Glyph.SetPixelFormat(pf32bit);
    Glyph.SetSize(In.Width(), In.Height());
    // The rectangle is one pixel larger than the bitmap on every side, so the system glyph's
    // border falls outside and is lost. An 18 by 16 bitmap gets a 20 by 18 glyph.
    TRect G{-1, -1, In.Width() + 1, In.Height() + 1};
    UINT Kind = Button == mdibMinimize ? DFCS_CAPTIONMIN : Button == mdibRestore ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONCLOSE;
    Kind |= DFCS_FLAT | (Enabled ? 0u : UINT(DFCS_INACTIVE));
    DrawFrameControl(Glyph.Canvas()->GetHandle(), &G, DFC_CAPTION, Kind);
    DrawItemGlyph(DC, W.CurrentBrush(), In, In, &Glyph, nullptr, -1, true, false, false, false, false, false, false,
                  true, clNone, clNone);
  }
  // The frame is drawn last, over the outer pixel ring the glyph left free.
  if (Hot || Pressed) DrawSelectionFrame(DC, R);
}

void TdxBarItemControlFlatPainter::DrawQuickCustItemFrame(const TdxBarItemPaint& C, HDC DC, const TRect& R,
                                                          bool Selected) const {
  if (!Selected) return;
  DrawSelectionFrame(DC, R);
  // The check area is a square as wide as the row is high. In a row from 0 to 20 the two-pixel
  // strip covers columns 20 and 21 and leaves the frame's top and bottom lines alone.
  const int Check = R.Left + R.Height();
  const TRect Strip{Check, R.Top + 1, Check + 2, R.Bottom - 1};
  FillRect(DC, &Strip, C.Window->HotBrush());
}

// -- menus --------------------------------------------------------------------

void TdxBarItemControlFlatPainter::CalcSubMenuMetrics(int ItemHeight, int ZeroTextHeight, int& GlyphReferenceSize,
                                                      int& ExpandButtonHeight, int& ArrowPartWidth) const {
  // The division comes first and rounds down, which fixes the size in steps of three: an item
  // height of 22 gives 23 / 4 = 5, then 5 * 3 + 1 = 16.
  GlyphReferenceSize = (ItemHeight + 1) / 4 * 3 + 1;
  const int S = CalcExpandArrowSize(ZeroTextHeight - 1);
  // An odd arrow size S sets the button's height, so S = 5 gives 14. An even one falls back to the
  // text height plus one.
  ExpandButtonHeight = S % 2 != 0 ? 2 * S + 4 : ZeroTextHeight + 1;
  ArrowPartWidth = 20;
}

void TdxBarItemControlFlatPainter::GetSubMenuItemsRect(const TdxBarPaintWindow& W, bool Unlimited, TRect& R,
                                                       int& TopBound, int& BottomBound) const {
  const TRect Client = W.ClientRect();
  R = {W.BarSize() + 1, 1, Client.Width() - 1, Client.Height() - 1};
  // Unlimited lifts the vertical bounds so that rows can be measured beyond the window. Otherwise
  // the rows end above the border and, if shown, above one item height kept for the expand button.
  // DrawSubMenuExtras computes the same lower limit, so both must change together.
  if (Unlimited) {
    TopBound = 0;
    BottomBound = 0x7FFFFFFF;
  } else {
    TopBound = 1;
    BottomBound = Client.Height() - 1 - (W.ExpandButtonVisible() ? W.ItemHeight() : 0);
  }
}

void TdxBarItemControlFlatPainter::CalcSubMenuSize(const TdxBarPaintWindow& W, int RowsWidth, int RowsHeight,
                                                   TSize& Size) const {
  Size.cx = RowsWidth == 0 ? 100 : RowsWidth + W.BarSize() + 4;
  Size.cy = RowsHeight;
  // A menu with practically no rows still gets the height of one item, and an expand button needs
  // the same room; when both apply it is added once. With RowsHeight 0 and an item height of 20
  // the result is 23, before any detach bar.
  if (RowsHeight < 3 || W.ExpandButtonVisible()) Size.cy += W.ItemHeight();
  Size.cy += 3;
  if (W.DetachBar()) Size.cy += GetSubMenuDetachBarHeight(W);
}

void TdxBarItemControlFlatPainter::DrawSubMenuBorder(const TdxBarPaintWindow& W, HDC DC, TRect R) const {
  FrameRect(DC, &R, StyleBrush(W.Settings(), 1));
  // The segment where the menu touches its owner stays open.
  const TRect J = W.OwnerJointRect();
  // The joint is painted over the finished frame, so it has to come after FrameRect. An empty
  // joint leaves the frame closed.
  if (!J.IsEmpty()) FillRect(DC, &J, GetBarBackgroundBrush(W.Settings()));
  if (!W.DetachBar()) return;
  const TRect In = Deflated(R, 1, 1);
  const TRect Area{In.Left, In.Top, In.Right, In.Top + GetSubMenuDetachBarHeight(W)};
  // The detach bar gets a one-pixel margin in window colour at the top and both sides. There is
  // none at the bottom, where the bar meets the rows.
  dxFillRectSys(DC, {Area.Left, Area.Top, Area.Right, Area.Top + 1}, COLOR_WINDOW);
  dxFillRectSys(DC, {Area.Left, Area.Top, Area.Left + 1, Area.Bottom}, COLOR_WINDOW);
  dxFillRectSys(DC, {Area.Right - 1, Area.Top, Area.Right, Area.Bottom}, COLOR_WINDOW);
  DrawSubMenuDetachBar(W, DC, {Area.Left + 1, Area.Top + 1, Area.Right - 1, Area.Bottom});
}

void TdxBarItemControlFlatPainter::DrawSubMenuClientBorder(const TdxBarPaintWindow&, HDC DC, HBRUSH Brush,
                                                           TRect R) const {
  FrameRect(DC, &R, GetSubMenuBrush());
  // The left column is repainted in Brush to carry on the glyph column, without its top and bottom
  // pixels. At a height of 2 or less nothing would lie between them.
  if (R.Height() > 2) {
    const TRect Left{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1};
    FillRect(DC, &Left, Brush);
  }
}

void TdxBarItemControlFlatPainter::DrawSubMenuDetachBar(const TdxBarPaintWindow& W, HDC DC, const TRect& R) const {
  const bool Hot = W.DetachBarHot();
  if (Hot) {
    DrawSelectionFrame(DC, R);
    const TRect In = Deflated(R, 1, 1);
    FillRect(DC, &In, W.HotBrush());
  } else {
    FillRect(DC, &R, StyleBrush(W.Settings(), 2));
  }
  // The handle is a set of 33-pixel dashes on every second row, centred across the bar. A bar from
  // 0 to 133 starts them at 50, and rows 0 to 7 hold dashes at 1, 3 and 5.
  const int Left = (R.Left + R.Right - 33) / 2;
  for (int Y = R.Top + 1; Y < R.Bottom - 1; Y += 2)
    dxFillRectSys(DC, {Left, Y, Left + 33, Y + 1}, Hot ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
}

void TdxBarItemControlFlatPainter::DrawSubMenuExtras(const TdxBarPaintWindow& W, HDC DC, const TRect& FirstRow,
                                                     const TRect& LastRow, bool FirstHidden, bool MoreBelow, bool,
                                                     bool) const {
  const HBRUSH Back = GetSubMenuBrush();
  auto Fill = [&](const TRect& X) {
    if (!X.IsEmpty()) FillRect(DC, &X, Back);
  };
  if (FirstHidden) {
    HRGN Saved;
    bool Existed;
    PushClipRegion(DC, Saved, Existed);
    DrawSubMenuScrollArrow(W, DC, true, FirstRow);
    // The row is filled after its arrow, so the arrow survives only where DrawSubMenuScrollArrow
    // has taken it out of the clip. Popping the clip region ends that exclusion before the next
    // part is drawn.
    Fill(FirstRow);
    PopClipRegion(DC, Saved, Existed);
  }
  const TRect Client = W.ClientRect();
  const int Bottom = Client.Height() - 1 - (W.ExpandButtonVisible() ? W.ItemHeight() : 0);
  {
    HRGN Saved = nullptr;
    bool Existed = false;
    if (MoreBelow) {
      PushClipRegion(DC, Saved, Existed);
      DrawSubMenuScrollArrow(W, DC, false, LastRow);
      Fill(LastRow);
    }
    // The space between the last row and the lower limit is filled while the arrow's clip still
    // holds. If the rows reach the limit, the rectangle is empty and Fill skips it.
    Fill({LastRow.Left, LastRow.Bottom, LastRow.Right, Bottom});
    if (MoreBelow) PopClipRegion(DC, Saved, Existed);
  }
  if (!W.ExpandButtonVisible()) return;
  const int BH = W.ExpandButtonHeight();
  const TRect Button{LastRow.Left, Client.Height() - 1 - BH, LastRow.Right, Client.Height() - 1};
  // The button's height can differ from the item height kept free for it, so the fill starts at
  // the higher of the two edges. With a client height of 200, an item height of 20 and a button of
  // 14 these are 179 and 185, and filling from 179 leaves no gap.
  Fill({LastRow.Left - 1, std::min(Bottom, Button.Top), LastRow.Right, Button.Bottom});
  const bool Hot = W.ExpandButtonState() == 1;
  if (Hot) {
    DrawSelectionFrame(DC, Button);
    const TRect In = Deflated(Button, 1, 1);
    FillRect(DC, &In, W.HotBrush());
  }
  DrawSubMenuExpandArrows(W, DC, Hot, Button);
}

// -- window-dependent answers -------------------------------------------------

bool TdxBarItemControlFlatPainter::BarWindowHasShadow(const TdxBarPaintWindow& W) const {
  // Menus, the quick-customization popup and floating toolbars: every
  // window that is not docked.
  return W.PaintType() == ptMenu || W.IsQuickCustomization() || W.Floating();
}

HBRUSH TdxBarItemControlFlatPainter::GetToolbarBrushOf(const TdxBarPaintWindow& W) const {
  // The main menu and bars that can have a size grip use the system's button face. Other bars take
  // the default set's brush, even if the window's settings hold their own.
  return W.IsMainMenu() || W.CanHaveSizeGrip() ? GetSysColorBrush(COLOR_BTNFACE) : GetBarBrush();
}
