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
  // What a host (a grid cell, a printed cell) may set before computing: a
  // selection to highlight and its two colours (clDefault: not assigned),
  // the rows to draw at most, and paint options (2: a single-line text may
  // wrap onto rows when it does not fit).
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clDefault, SelBkColor = clDefault;
  int MaxLineCount = 0;
  Byte PaintOptions = 0;
};

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
public:
  void DrawContents(TcxCanvas* ACanvas) override;
  // Paints the text part: the display text aligned in TextRect.
  virtual void DrawText(TcxCanvas* ACanvas);
  // A hint over P when the text does not fit its rectangle.
  bool NeedsHint(TcxCanvas* ACanvas, TPoint P, TRect& AHintRect, AnsiString& AText);
  void MoveBy(int DX, int DY) override;
  // The highlight of the selection from the host's colours (clDefault:
  // not assigned) and the style's colour.
  void SetSelectionColors(int ASelStart, int ASelLength, TColor ATextColor, TColor ABkColor, TColor AStyleColor);
  // The layout flags of the alignment; with wrapping allowed, a text that
  // does not fit one row of the text rectangle is word-wrapped, from the
  // top when its rows are higher than the rectangle.
  DWORD ComputeTextFlags(TcxCanvas* ACanvas);
  AnsiString Text;
  TRect TextRect;
  bool WrapAllowed = false;   // the view data's paint options and the kind allow wrapping
  int WrapWidthExtra = 0;     // added to TextRect's width for the trial layout
  bool Highlighted = false;   // the whole editor in selection colours
  int MaxLineCount = 0;
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clHighlightText, SelBkColor = clHighlight;
  TAlignment Alignment = taLeftJustify;
  Byte VertAlignment = 0;  // top, bottom, centre
  bool InnerEditShown = true;
};
