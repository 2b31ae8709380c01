#include "fields/text/cxTextEditView.h"

#include <algorithm>
#include "controls/base/cxGraphics.h"
#include "fields/base/cxEdit.h"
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
  ACanvas->DrawTextWithFlags(Text, R, TextFlags(Alignment, VertAlignment), Enabled);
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
