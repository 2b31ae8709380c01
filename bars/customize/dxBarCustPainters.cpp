// dxBarCustPainters.cpp — how the customizing form's commands list draws
// its rows in each style: a button row with its glyph column, caption and
// drop-down part or sub-menu arrow, an edit row with its caption and box.
#include <algorithm>
#include "bars/customize/dxBarCustForm.h"
#include "bars/drawing/dxBarDrawing.h"
#include "bars/items/dxBarItem.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarManager.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"

namespace {

// Drops each & and keeps the character after it, so "&File" gives "File" and "A && B" gives "A &
// B". A single & at the very end stays, since nothing follows it. Captions must pass through here
// because Text draws with DT_NOPREFIX, which would show the marks.
AnsiString WithoutAccelMarks(const AnsiString& S) {
  AnsiString R;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&' && I + 1 < S.size()) ++I;
    R += S[I];
  }
  return R;
}

bool HasGlyph(TdxBarItem* Item) { return Item->GetGlyph() && !Item->GetGlyph()->Empty(); }
bool HasImage(TdxBarItem* Item) { return HasGlyph(Item) || Item->IsImageIndexValid(); }

// The picture's size: the glyph's, else the item's image list's.
TSize ImageSize(TdxBarItem* Item) {
  if (HasGlyph(Item)) return {Item->GetGlyph()->GetWidth(), Item->GetGlyph()->GetHeight()};
  // Reached when there is no usable glyph, and the image list is used without a test, so call
  // ImageSize only after HasImage has returned true.
  return {Item->GetImages()->GetWidth(), Item->GetImages()->GetHeight()};
}

void Fill(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

void Text(TCanvas* C, TRect R, const AnsiString& S, TColor Color) {
  C->Font()->SetColor(Color);
  // Transparent mode keeps the background that the caller filled first. DT_NOCLIP below lets a
  // long caption run past R, so whatever lies to its right has to be painted later.
  SetBkMode(C->GetHandle(), TRANSPARENT);
  AnsiString T = S;
  DrawTextA(C->GetHandle(), T.data(), int(T.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
}

const int Office11Selected = 41, Office11MenuBack = 32, Office11MenuText = 52, Office11Column1 = 3,
          Office11Column2 = 4;

}  // namespace

TColor TdxBarCustomizingFormPainter::GetBkColor(bool Selected) const { return Selected ? clHighlight : clBtnFace; }
TColor TdxBarCustomizingFormPainter::GetTextColor(bool Selected) const {
  return Selected ? clHighlightText : clBtnText;
}

// Draws a filled triangle pointing right, 3 pixels wide and 6 high, with its top left corner at X,
// Y. The colour normally comes from the canvas font, so callers set the font colour first.
void TdxBarCustomizingFormPainter::DrawSubMenuArrow(TCanvas* C, Integer X, Integer Y, bool Selected) const {
  const TColor Color = Selected && IsBtnFaceWhite() ? clWhite : C->Font()->GetColor();
  C->Pen()->SetColor(Color);
  C->Brush()->SetColor(Color);
  const TPoint P[3] = {{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  C->Polygon(P);
}

// Paints the picture part at the left of the row and returns how far from R.Left the caption part
// starts: 23 pixels of column plus 1. A selected row with a picture keeps the plain background
// here and gets a raised edge instead, while one without a picture is highlighted.
Integer TdxBarCustomizingFormPainter::GlyphColumn(TCanvas* C, TdxBarItem* Item, TRect R, bool Selected) const {
  TRect Col{R.Left, R.Top, R.Left + 23, R.Bottom};
  const bool Image = HasImage(Item);
  Fill(C, Col, GetBkColor(Selected && !Image));
  if (Image) {
    if (Selected) dxDrawEdge(C->GetHandle(), Col, BDR_RAISEDINNER, BF_RECT);
    TBitmap* G = Item->GetGlyph();
    const TSize Size = ImageSize(Item);
    const Integer W = Size.cx, H = Size.cy;
    // Only the left and top are worked out here; the call below adds W and H. A 16 by 16 picture
    // in a row 20 high lands at 3, 2, from (23 - 16) / 2 and (20 - 16) / 2.
    const TRect GR{Col.Left + (23 - W) / 2, Col.Top + (R.Bottom - R.Top - H) / 2, 0, 0};
    DrawItemGlyph(C->GetHandle(), C->Brush()->GetHandle(), Col, {GR.Left, GR.Top, GR.Left + W, GR.Top + H}, G,
                  Item->GetImages(), Item->GetImageIndex(), true, false, false, Selected, false, false, false, false, clNone,
                  clNone);
  }
  return 24;
}

// Paints from left to right, with each step relying on the one before: the glyph column gives the
// caption's start, the caption may overrun, and the drop-down part or arrow then goes over it.
void TdxBarCustomizingFormPainter::DrawButtonItem(TCanvas* C, TdxBarItem* Item, TRect R, bool Selected) const {
  const Integer Indent = GlyphColumn(C, Item, R, Selected);
  auto* Button = dynamic_cast<TdxBarButton*>(Item);
  const bool DropDown = Button && Button->GetButtonStyle() == bsDropDown;
  TRect T{R.Left + Indent, R.Top, R.Right - (DropDown ? 13 : 0), R.Bottom};
  // Filled before the 2 pixel indent is added, so the padding left of the caption gets the
  // background too.
  Fill(C, T, GetBkColor(Selected));
  T.Left += 2;
  AnsiString Caption = WithoutAccelMarks(Item->GetCaption());
  auto* Container = dynamic_cast<TCustomdxBarContainerItem*>(Item);
  // Containers other than TdxBarContainerItem show their caption in parentheses and get no
  // sub-menu arrow, even if they are sub-items as well.
  const bool Replaces = Container && !dynamic_cast<TdxBarContainerItem*>(Item);
  if (Replaces) Caption = "(" + Caption + ")";
  Text(C, T, Caption, GetTextColor(Selected));
  if (DropDown) {
    TRect D{R.Right - 13, R.Top, R.Right, R.Bottom};
    if (Selected) {
      dxDrawEdge(C->GetHandle(), D, BDR_RAISEDINNER, BF_RECT);
      // Shrinking by the edge's one pixel keeps the fill below from wiping it out. The other
      // branch moves only the left side, as its edge is only there.
      InflateRect(&D, -1, -1);
    } else {
      dxDrawEdge(C->GetHandle(), {D.Left - 1, D.Top, D.Right, D.Bottom}, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_LEFT);
      D.Left += 1;
    }
    // This part keeps the unselected colours even in a selected row, so the arrow takes the
    // unselected text colour as well.
    Fill(C, D, GetBkColor(false));
    C->Font()->SetColor(GetTextColor(false));
    // Both branches put the arrow at R.Right - 8: D.Left is R.Right - 12 either way, and widths of
    // 11 and 12 both give an offset of 4.
    DrawSubMenuArrow(C, D.Left + (D.Right - D.Left - 3) / 2, R.Top + 7, false);
  } else if (dynamic_cast<TCustomdxBarSubItem*>(Item) && !Replaces) {
    C->Font()->SetColor(GetTextColor(Selected));
    DrawSubMenuArrow(C, R.Right - 9, R.Top + 7, false);
  }
  // Comes last so that no fill covers the frame.
  if (Selected) FrameSelectedRow(C, R);
}

// Splits the row into a caption cell, a gap of 4 pixels and the edit box. Only the caption cell
// takes the selected colour. The std::min calls stop the cell and gap at R.Right, so a long
// caption leaves the box with no width.
void TdxBarCustomizingFormPainter::DrawEditItem(TCanvas* C, TdxBarItem* Item, TRect R, bool Selected) const {
  const AnsiString Caption = WithoutAccelMarks(Item->GetCaption());
  C->Font()->SetColor(GetTextColor(Selected));
  // With a text 40 wide and an indent of 6, this gives 40 + 3 + 12 - 4 = 51.
  const Integer W = C->TextWidth(Caption) + 3 + CaptionIndent() * 2 - 4;
  TRect Cell{R.Left, R.Top, std::min<Integer>(R.Left + W, R.Right), R.Bottom};
  Fill(C, Cell, GetBkColor(Selected));
  Text(C, {Cell.Left + CaptionIndent(), Cell.Top, Cell.Right, Cell.Bottom}, Caption, GetTextColor(Selected));
  TRect Gap{Cell.Right, R.Top, std::min<Integer>(Cell.Right + 4, R.Right), R.Bottom};
  Fill(C, Gap, GetBkColor(false));
  TRect Box{Gap.Right, R.Top, R.Right, R.Bottom};
  Fill(C, Box, GetBkColor(false));
  // The whole height was filled first, so the 2 pixels cut off at top and bottom keep the
  // background colour.
  InflateRect(&Box, 0, -2);
  if (Selected) dxDrawEdge(C->GetHandle(), Box, BDR_SUNKENOUTER, BF_RECT);
  TRect Inner = Box;
  InflateRect(&Inner, -2, -2);
  const bool Combo = dynamic_cast<TCustomdxBarCombo*>(Item) != nullptr;
  // Takes 12 pixels off the window-coloured area for the arrow button, which is placed there
  // below.
  if (Combo) Inner.Right -= 12;
  Fill(C, Inner, clWindow);
  if (Combo) {
    TRect B{Inner.Right, Inner.Top, Inner.Right + 12, Inner.Bottom};
    Fill(C, B, GetBkColor(false));
    if (Selected) dxDrawEdge(C->GetHandle(), B, BDR_RAISEDINNER, BF_RECT);
    TRect A = B;
    InflateRect(&A, 2, 2);
    DrawArrowInRect(C->GetHandle(), A, true, true, false, false);
  }
}

// Draws nothing, so a focus rectangle appears only for painters with a version of their own.
void TdxBarCustomizingFormPainter::DrawFocusRect(TCanvas*, TdxBarItem*, TRect) const {}

void TdxBarCustomizingFormStandardPainter::DrawFocusRect(TCanvas* C, TdxBarItem*, TRect R) const {
  InflateRect(&R, -2, -2);
  C->DrawFocusRect(R);
}

void TdxBarCustomizingFormXPPainter::DrawFocusRect(TCanvas* C, TdxBarItem* Item, TRect R) const {
  // Skips the picture part, so 24 must match what GlyphColumn returns for this style. Edit rows
  // and rows without a picture get the rectangle around the full row.
  if (!dynamic_cast<TdxBarEdit*>(Item) && HasImage(Item)) R.Left += 24;
  C->DrawFocusRect(R);
}

TColor TdxBarCustomizingFormFlatPainter::GetBkColor(bool Selected) const {
  return Selected ? GetBarNearestColor(BlendSystemColors(-2, 30, 72)) : clWindow;
}
TColor TdxBarCustomizingFormFlatPainter::GetTextColor(bool Selected) const {
  return Selected && IsBtnFaceWhite() ? clBtnFace : clBtnText;
}

// The column is a square as wide as the row is high, and the caption part starts 8 pixels after
// it: a row 20 high returns 28.
Integer TdxBarCustomizingFormFlatPainter::GlyphColumn(TCanvas* C, TdxBarItem* Item, TRect R, bool Selected) const {
  const Integer Side = R.Bottom - R.Top;
  TRect Col{R.Left, R.Top, R.Left + Side, R.Bottom};
  Fill(C, Col, Selected ? GetBkColor(true) : clBtnFace);
  if (HasImage(Item)) {
    TBitmap* G = Item->GetGlyph();
    const TSize Size = ImageSize(Item);
    const Integer W = Size.cx, H = Size.cy;
    // One pixel larger than the picture on each side: 16 pixels in a side of 20 run from 1 to 19.
    const TRect GR{Col.Left + (Side - W) / 2 - 1, Col.Top + (Side - H) / 2 - 1, Col.Left + (Side - W) / 2 + W + 1,
                   Col.Top + (Side - H) / 2 + H + 1};
    DrawItemGlyph(C->GetHandle(), C->Brush()->GetHandle(), Col, GR, G, Item->GetImages(), Item->GetImageIndex(), true, false,
                  true, Selected, false, false, Selected, false, clNone, clNone);
  }
  return Side + 10 - 2;
}

void TdxBarCustomizingFormFlatPainter::FrameSelectedRow(TCanvas* C, TRect R) const {
  DrawHighlightFrame(C->GetHandle(), R);
}

TColor TdxBarCustomizingFormOffice11Painter::GetBkColor(bool Selected) const {
  return Office11Slot(Selected ? Office11Selected : Office11MenuBack);
}
TColor TdxBarCustomizingFormOffice11Painter::GetTextColor(bool Selected) const {
  return Selected && IsBtnFaceWhite() ? clBtnFace : Office11Slot(Office11MenuText);
}

Integer TdxBarCustomizingFormOffice11Painter::GlyphColumn(TCanvas* C, TdxBarItem* Item, TRect R,
                                                          bool Selected) const {
  const Integer Side = R.Bottom - R.Top;
  TRect Col{R.Left, R.Top, R.Left + Side, R.Bottom};
  if (Selected) Fill(C, Col, GetBkColor(true));
  else FillTwoStageGradientRect(C->GetHandle(), Col, Office11Slot(Office11Column1), Office11Slot(Office11Column2), true);
  if (HasImage(Item)) {
    TBitmap* G = Item->GetGlyph();
    const TSize Size = ImageSize(Item);
    const Integer W = Size.cx, H = Size.cy;
    // Centred at the picture's exact size, without the extra pixel the flat painter adds: 16 in 20
    // runs from 2 to 18.
    const TRect GR{Col.Left + (Side - W) / 2, Col.Top + (Side - H) / 2, Col.Left + (Side - W) / 2 + W,
                   Col.Top + (Side - H) / 2 + H};
    DrawItemGlyph(C->GetHandle(), nullptr, Col, GR, G, Item->GetImages(), Item->GetImageIndex(), true, false, false, Selected,
                  false, false, false, true, clNone, clNone);
  }
  return Side + 8;
}

void TdxBarCustomizingFormOffice11Painter::FrameSelectedRow(TCanvas* C, TRect R) const {
  FrameOffice11Rect(C->GetHandle(), R);
}

// Returns a shared painter that lives until the program ends, so callers must not delete it. The
// painters are const and serve all managers. A null manager, or a style not listed, gets the
// standard one.
const TdxBarCustomizingFormPainter& dxBarCustomizingFormPainter(TdxBarManager* AManager) {
  static const TdxBarCustomizingFormStandardPainter Standard;
  static const TdxBarCustomizingFormFlatPainter Flat;
  static const TdxBarCustomizingFormOffice11Painter Office11;
  static const TdxBarCustomizingFormXPPainter XP;
  switch (AManager ? AManager->GetEffectiveStyle() : bmsStandard) {
    case bmsFlat: return Flat;
    case bmsOffice11: return Office11;
    case bmsXP: return XP;
    default: return Standard;
  }
}
