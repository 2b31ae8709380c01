#include "fields/text/cxTextEditView.h"

#include <algorithm>
#include "controls/base/cxGraphics.h"
#include "fields/base/cxEdit.h"
#include "fields/text/cxEditTextUtils.h"
#include "fields/text/cxTextEdit.h"
#include "platform/gdi/Rects.h"

void TcxCustomTextEditViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                               const TcxEditSizeProperties&, TSize& ASize) {
  TPoint M;
  GetTextMargins(M);
  ACanvas->AssignFont(Style->GetVisibleFont());
  const AnsiString Text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue);
  // Not in place, the text gets one more pixel of width.
  ASize = {ACanvas->TextWidth(Text) + M.X + (IsInplace ? 0 : 1), ACanvas->TextHeight("Zg") + M.Y};
}

void TcxCustomTextEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                bool AIsMouseEvent) {
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  if (!V) return;
  TRect E;
  GetButtonsExtent(E);
  V->TextRect = V->ClientRect;
  V->TextRect.Left += E.Left;
  V->TextRect.Top += E.Top;
  V->TextRect.Right -= E.Right;
  V->TextRect.Bottom -= E.Bottom;
  auto* TP = dynamic_cast<TcxCustomTextEditProperties*>(Properties);
  const int EditingStyle = TP ? TP->GetEditingStyle() : 0;
  const TAlignment Horz = TP ? TP->GetAlignment()->GetHorz() : taLeftJustify;
  // Styles 2 and 3 draw a list-like text: one pixel down when top-aligned
  // and one more on the side the text keeps to.
  if (!IsInplace && (EditingStyle == 2 || EditingStyle == 3)) {
    if (!TP || TP->GetAlignment()->GetVert() == 0) V->TextRect.Top += 1;
    if (Horz == taRightJustify) V->TextRect.Right -= 1; else V->TextRect.Left += 1;
  }
  if (!IsInplace) {
    // Measured on the screen: the editor's own canvas may have no window yet.
    TcxScreenCanvas Screen;
    Screen.AssignFont(Style->GetVisibleFont());
    const int H = Screen.TextHeight("Zg");
    if (V->TextRect.Bottom - V->TextRect.Top < H)
      V->TextRect.Bottom = std::min(V->TextRect.Top + H, V->ClientRect.Bottom);
  }
  V->Highlighted = false;
  V->MaxLineCount = MaxLineCount;
  V->WrapAllowed = (PaintOptions & 2) && (Properties->GetSupportedOperations() & 2);
  TPoint M;
  GetTextMargins(M);
  V->WrapWidthExtra = E.Left + E.Right - M.X - InplaceExtents.Left - InplaceExtents.Right +
                      (Horz == taRightJustify ? 1 : 0);
  V->SetSelectionColors(SelStart, SelLength, SelTextColor, SelBkColor, Style->GetColor());
}

void TcxCustomTextEditViewInfo::SetSelectionColors(int ASelStart, int ASelLength, TColor ATextColor, TColor ABkColor,
                                                   TColor AStyleColor) {
  SelStart = ASelStart;
  SelLength = ASelLength;
  const auto Inverted = [](TColor C) { return TColor(ColorToRGB(C) ^ 0xFFFFFF); };
  if (ABkColor != clDefault) {
    SelBkColor = ABkColor;
    SelTextColor = ATextColor != clDefault ? ATextColor : Inverted(ABkColor);
  } else if (ATextColor != clDefault) {
    SelTextColor = ATextColor;
    SelBkColor = Inverted(ATextColor);
  } else if (AStyleColor == clHighlight) {
    // Highlight on highlight would hide the selection.
    SelBkColor = TColor(0x000000);
    SelTextColor = TColor(0xFFFFFF);
  } else {
    SelBkColor = clHighlight;
    SelTextColor = clHighlightText;
  }
}

DWORD TcxCustomTextEditViewInfo::ComputeTextFlags(TcxCanvas* ACanvas) {
  DWORD F = tlfClampLeft | tlfClampTop | tlfSingleLine;
  F |= Alignment == taRightJustify ? DWORD(tlfRight) : Alignment == taCenter ? DWORD(tlfHCenter) : DWORD(0);
  F |= VertAlignment == 1 ? DWORD(tlfBottom) : VertAlignment == 2 ? DWORD(tlfVCenter) : DWORD(0);
  if (!WrapAllowed || Text.empty()) return F;
  if (Font) ACanvas->AssignFont(Font);
  const int W = TextRect.Right - TextRect.Left + WrapWidthExtra;
  if (W <= 0) return F;
  TRect R{0, 0, W, 0x3FFFFFFF};
  const DWORD Trial = (F & ~DWORD(tlfSingleLine)) | tlfWordWrap | tlfWholeRows | tlfReturnRowCount | tlfCalcRect;
  const Integer Rows = DrawCanvasLayoutText(ACanvas->Canvas(), Text, R, Trial);
  if (Rows <= 1) return F;
  F = (F & ~DWORD(tlfSingleLine)) | tlfWordWrap | tlfWholeRows;
  // Rows higher than the editor start at the top.
  if (Rows * ACanvas->TextHeight("Zg") > TextRect.Bottom - TextRect.Top) F &= ~DWORD(tlfVertMask);
  return F;
}

void TcxCustomTextEditViewInfo::MoveBy(int DX, int DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  TextRect.Left += DX;
  TextRect.Right += DX;
  TextRect.Top += DY;
  TextRect.Bottom += DY;
}

void TcxCustomTextEditViewInfo::DrawContents(TcxCanvas* ACanvas) {
  TcxCustomEditViewInfo::DrawContents(ACanvas);
  if (!InnerEditShown) DrawText(ACanvas);
}

namespace {
int TextFlags(TAlignment A, Byte V) {
  int F = cxSingleLine;
  F |= A == taRightJustify ? cxAlignRight : A == taCenter ? cxAlignHCenter : cxAlignLeft;
  F |= V == 1 ? cxAlignBottom : V == 2 ? cxAlignVCenter : cxAlignTop;
  return F;
}
}  // namespace

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) {
  if (Text.empty()) return;
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->GetFont()->SetColor(TextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  TRect R = TextRect;
  // The inner EDIT keeps a pixel on the right; the painted text matches it.
  if (Alignment == taRightJustify) R.Right -= 1;
  const DWORD F = ComputeTextFlags(ACanvas);
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->GetFont()->SetColor(Highlighted ? clHighlightText : TextColor);
  const int Size = int(Text.size());
  const bool HasSelection = SelLength > 0 && SelStart >= 0 && SelStart < Size;
  if (!(F & tlfWordWrap) && !HasSelection && !Highlighted && MaxLineCount == 0) {
    ACanvas->DrawTextWithFlags(Text, R, TextFlags(Alignment, VertAlignment), Enabled);
    return;
  }
  // Wrapped rows and a highlighted selection go through the row layout.
  DrawCanvasLayoutText(ACanvas->Canvas(), Text, R, F, HasSelection ? SelStart : 0,
                       HasSelection ? std::min(SelLength, Size - SelStart) : 0, SelBkColor, SelTextColor,
                       MaxLineCount);
}

bool TcxCustomTextEditViewInfo::NeedsHint(TcxCanvas* ACanvas, TPoint P, TRect& AHintRect, AnsiString& AText) {
  if (!PtInRect(&TextRect, P) || Text.empty()) return false;
  if (Font) ACanvas->AssignFont(Font);
  const int W = ACanvas->TextWidth(Text);
  if (W <= TextRect.Right - TextRect.Left) return false;
  AHintRect = TextRect;
  AText = Text;
  return true;
}
