// cxTextEditView.h — how a text editor is measured and painted without its
// inner window: the view data measures the display text in one row, the
// view info draws that text aligned in the text rectangle while the inner
// EDIT is not shown (an unfocused editor that is not left-aligned) and
// tells whether a hint is needed because the text is cut.
#pragma once
#include "fields/base/cxEditView.h"

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
};

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
public:
  void DrawContents(TcxCanvas* ACanvas) override;
  // Paints the text part: the display text aligned in TextRect.
  virtual void DrawText(TcxCanvas* ACanvas);
  // A hint over P when the text does not fit its rectangle.
  bool NeedsHint(TcxCanvas* ACanvas, TPoint P, TRect& AHintRect, AnsiString& AText);
  void MoveBy(int DX, int DY) override;
  AnsiString Text;
  TRect TextRect;
  TAlignment Alignment = taLeftJustify;
  Byte VertAlignment = 0;  // top, bottom, centre
  bool InnerEditShown = true;
};
