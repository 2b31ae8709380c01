// cxTextEditView.h — how a text editor is measured and painted without its
// inner window: the view data measures the display text in one row, the
// view info draws that text aligned in the text rectangle while the inner
// EDIT is not shown (an unfocused editor that is not left-aligned) and
// tells whether a hint is needed because the text is cut.
#pragma once
#include <functional>
#include <memory>
#include "fields/base/cxEditView.h"
#include "fields/text/cxEditTextUtils.h"

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // The display text of a value, measured as MeasureEditText does (a
  // single-line editor in one row, whatever width it has).
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // The edit value's display text (for a view info without the editor's
  // own text, a cell painted by the data binding), then the selection.
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                              TcxCustomEditViewInfo* AViewInfo) override;
  // The base, and one pixel more width for a native combo-box look.
  void GetEditConstantPartSize(TcxCustomEditViewInfo* AViewInfo, TRect& ARect) const override;
  // The editor exists and shows its inner EDIT.
  virtual bool IsInnerEditShown() const;
  virtual int GetMaxLineCount() const { return MaxLineCount; }
  // Drawn as a native combo box (the combo kinds).
  virtual bool GetTextAlignmentOverride() const { return false; }
  // The layout flags of the properties' alignment, clamped, single line.
  virtual DWORD GetDrawTextFlags() const;
  // The text as the view shows a value: the provider's text when it formats
  // the value, else the properties' display value; the password and case
  // transform applies in both cases (also when the conversion raises).
  virtual void EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const;
  // The characters AText (the display text of AEditValue) stands for, when
  // some are missing from the ANSI code page; else empty.
  WideString DisplayWideText(const Variant& AEditValue, const AnsiString& AText) const;
  // The binding's provider turns the value into text (from the properties).
  bool FormatsByProvider = false;
  // What a host (a grid cell, a printed cell) may set before computing: a
  // selection to highlight and its two colours (clDefault: not assigned)
  // and the rows to draw at most; the paint options are the base's.
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clDefault, SelBkColor = clDefault;
  int MaxLineCount = 0;
};

// A kind's own view data, with what its base kind's view data was made
// with: the provider formatting, the empty display and buttons only.
template <class TViewData>
std::unique_ptr<TcxCustomEditViewData> CreateTextViewDataLike(const TcxCustomEditViewData& ABase,
                                                              TcxCustomEditProperties* AProperties,
                                                              TcxCustomEditStyle* AStyle, bool AIsInplace) {
  auto D = std::make_unique<TViewData>(AProperties, AStyle, AIsInplace);
  const auto& T = static_cast<const TcxCustomTextEditViewData&>(ABase);
  D->FormatsByProvider = T.FormatsByProvider;
  D->EmptyDisplay = T.EmptyDisplay;
  D->ButtonsOnly = T.ButtonsOnly;
  return D;
}

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
public:
  // Background and buttons; not in place a frame in the background colour
  // around the client rectangle; the text (or the custom drawing) while the
  // inner edit is hidden, with a focus rectangle when focused.
  void DrawContents(TcxCanvas* ACanvas) override;
  // Paints the text part: the display text aligned in TextRect.
  virtual void DrawText(TcxCanvas* ACanvas);
  // A hint over P when the text, laid out in TextRect, is cut or a row
  // runs past the visible part of it (AVisibleArea, when not empty, in the
  // control's coordinates); AMultiRow: the hint wraps its rows.
  bool NeedsHint(TcxCanvas* ACanvas, TPoint P, const TRect& AVisibleArea, TRect& AHintRect, bool& AMultiRow,
                 AnsiString& AText);
  bool NeedsHint(TcxCanvas* ACanvas, TPoint P, TRect& AHintRect, AnsiString& AText) {
    bool MultiRow = false;
    return NeedsHint(ACanvas, P, TRect{}, AHintRect, MultiRow, AText);
  }
  void MoveBy(int DX, int DY) override;
  // The highlight of the selection from the host's colours (clDefault:
  // not assigned) and the style's colour.
  void SetSelectionColors(int ASelStart, int ASelLength, TColor ATextColor, TColor ABkColor, TColor AStyleColor);
  // The layout flags of the alignment; with wrapping allowed, a text that
  // does not fit one row of the text rectangle is word-wrapped, from the
  // top when its rows are higher than the rectangle.
  DWORD ComputeTextFlags(TcxCanvas* ACanvas);
  AnsiString Text;
  // Text's characters when it stands for some the ANSI code page lacks
  // (each '?' there), else empty: drawn in their place.
  WideString WideText;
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
  int EditingStyle = 0;
  bool PopupOpen = false;
  bool NativeComboLook = false;
  // A kind's own text painting instead of DrawText, while UseCustomDrawText.
  std::function<void(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo)> CustomDrawText;
  bool UseCustomDrawText = false;
  // The rows DrawText laid out, kept until the text, its rectangle, the
  // flags or the selection change; moved with the view info.
  TcxTextOutData TextOut;
  DWORD TextOutFlags = 0;
};

// The size a text needs in an editor of AViewData: with a width in the
// size properties (not negative) the text wraps into it (ARowCount rows
// when above 0), else one row (AFlags single line) or the widest of its
// rows; AAddMargins adds the view data's horizontal text margin.
void MeasureEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData, const AnsiString& AText,
                     TSize& ASize, const TcxEditSizeProperties& ASizeProperties, int ARowCount, DWORD AFlags,
                     bool AAddMargins);
