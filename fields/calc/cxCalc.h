// cxCalc.h — a pocket calculator of 27 look-and-feel buttons with a
// four-function engine, a memory register, percent, square root,
// reciprocal and sign change. The control has no display of its own: the
// engine reads and writes its number as text through GetEditorText and
// SetEditorText, which the calc edit's popup binds to the editor's text.
// Buttons answer the mouse and the keyboard; their size and font follow the
// control's size.
#pragma once
#include <array>

#include "controls/base/cxControls.h"
#include "platform/rtl/Format.h"

// The order is part of the contract, because FButtons is indexed by these values: cbkBack is 0,
// the digits run without a gap from cbkNum0 at 7 to cbkNum9 at 16, and cbkEqual is 26. cbkNone is
// 27, one past the last real button, and must stay last.
enum TcxCalcButtonKind : Byte {
  cbkBack, cbkCancelEntry, cbkClear, cbkMemClear, cbkMemRead, cbkMemStore, cbkMemAdd, cbkNum0, cbkNum1, cbkNum2,
  cbkNum3, cbkNum4, cbkNum5, cbkNum6, cbkNum7, cbkNum8, cbkNum9, cbkSign, cbkDecimal, cbkDiv, cbkMul, cbkSub, cbkAdd,
  cbkSqrt, cbkPercent, cbkReciprocal, cbkEqual, cbkNone
};
// Has to equal the value of cbkNone. A kind inserted before cbkNone needs this raised by one, or
// the last kind would have no element in FButtons.
constexpr int cxCalcButtonCount = 27;

struct TcxCalcButton {
  TcxCalcButtonKind Kind = cbkNone;
  AnsiString Text;  // at most 4 characters
  TColor FontColor = clBlack;
  TRect BoundsRect;
  bool Down = false;
  bool Grayed = false;
};

enum TcxCalcState : Byte { cxcsNewNumber, cxcsEntering, cxcsError };

using TcxButtonClickEvent = TEvent<void(TObject* Sender, TcxCalcButtonKind& Button)>;
using TcxHidePopupEvent = TEvent<void(TObject* Sender, Byte Reason)>;

// The engine's state is split in two: FAccumulator, FLastOperation, FCalcState and FMemory live
// here, while the number on display lives behind the text hooks. Code that changes the text from
// outside therefore leaves a pending operation as it was, and ResetEngine is what clears that
// side.
class TcxCustomCalculator : public TcxControl {
  SX_CLASS(TcxCustomCalculator, TcxControl)
public:
  explicit TcxCustomCalculator(TComponent* AOwner);
  static void Published(TPublished<TcxCustomCalculator>& P);

  void ButtonClick(TcxCalcButtonKind Kind);
  void CopyToClipboard();
  void PasteFromClipboard();
  Extended GetDisplayValue();
  void SetDisplayValue(Extended Value);
  TcxCalcButtonKind ButtonAt(Integer X, Integer Y) const;
  // Kind must name a real button. There is no range check, and cbkNone, which HotButton can
  // return, would index one past the end.
  const TcxCalcButton& Button(TcxCalcButtonKind Kind) const { return FButtons[Kind]; }

  bool GetAutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  bool BeepOnError = true;
  bool ShowFocusRect = true;
  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // A plain field, so a write here neither repaints nor notifies. The calc edit refreshes it in
  // PropertiesChanged with a value from 0 to 15.
  Byte Precision = 15;
  Extended Memory() const { return FMemory; }
  Extended Accumulator() const { return FAccumulator; }
  TcxCalcButtonKind LastOperation() const { return FLastOperation; }
  TcxCalcState CalcState() const { return FCalcState; }
  TcxCalcButtonKind HotButton() const { return FHotButton; }
  Integer ButtonHeight() const { return FButtonHeight; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer WideButtonWidth() const { return FWideButtonWidth; }
  Integer HorzGap() const { return FHorzGap; }
  Integer FontSize() const { return FFontSize; }

  TNotifyEvent OnDisplayChange;
  // The kind travels by reference, so a change made by a handler reaches the code that raised the
  // event.
  TcxButtonClickEvent OnButtonClick;
  TNotifyEvent OnResult;
  // The calc edit hooks this in InitializeEdit and turns it into a deferred close with the same
  // reason.
  TcxHidePopupEvent OnHidePopup;

protected:
  virtual TcxLookAndFeelPainterClass GetCalcPainter() const;
  // Override this together with SetEditorText: the defaults return empty text and drop what is
  // written, so without both a result has nowhere to stay.
  virtual void GetEditorText(AnsiString& Text) { Text.clear(); }
  virtual void SetEditorText(const AnsiString&) {}
  virtual void HidePopup(TObject* Sender, Byte Reason);

  void SetEnabled(bool Value) override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  void FontModified() override;
  void FocusModified() override;
  void NotifyMouseLeave(TControl* AControl) override;

  // TcxPopupCalculator sets this in its constructor, after the base constructor has run, so code
  // in the base constructor still sees false.
  bool FIsPopup = false;
  // A new number starts, no operation pending, the memory empty.
  void ResetEngine();

private:
  void CalcSize(Integer AWidth, Integer AHeight);
  void LayoutButtons();
  void InvalidateButton(TcxCalcButtonKind Kind);
  void UpdateMemoryButtons();
  void StartEntry();
  void ShowError();
  void Beep();
  AnsiString EditorText();
  void PressKeyButton(TcxCalcButtonKind Kind);
  void ReleaseKeyButton();

  bool FAutoFontSize = true;
  TFormBorderStyle FBorderStyle = bsNone;
  Integer FFontSize = 8;
  Integer FButtonWidth = 28;
  Integer FButtonHeight = 22;
  Integer FWideButtonWidth = 47;
  Integer FHorzGap = 3;
  Integer FVertGap = 3;
  Integer FCalcWidth = 198;
  Integer FCalcHeight = 131;
  Extended FMemory = 0;
  // cbkEqual doubles as the mark for no pending operation, which is why it is the starting value
  // and not cbkNone.
  TcxCalcButtonKind FLastOperation = cbkEqual;
  Extended FAccumulator = 0;
  TcxCalcState FCalcState = cxcsNewNumber;
  std::array<TcxCalcButton, cxCalcButtonCount> FButtons;
  TcxCalcButtonKind FHotButton = cbkNone;
  // Mouse and keyboard presses are tracked apart, each with cbkNone for no button, so ending one
  // need not disturb the other.
  TcxCalcButtonKind FMousePressedButton = cbkNone;
  TcxCalcButtonKind FKeyPressedButton = cbkNone;
  bool FTracking = false;
  bool FResizing = false;
};
