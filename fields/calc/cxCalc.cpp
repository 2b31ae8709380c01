// cxCalc.cpp — the calculator's layout, engine, painting and input.
#include "fields/calc/cxCalc.h"

#include <cmath>

#include "controls/painters/cxLookAndFeelPainters.h"
#include "fields/base/cxEditConsts.h"
#include "platform/forms/Clipbrd.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace {

// LayoutButtons turns Row and Column into a rectangle and copies Text and Color into the live
// button. A negative Column defers the horizontal place to the code that lines up row 0.
struct TButtonInfo {
  const char* Text;
  TColor Color;
  int Row, Column;  // column -1: the wide buttons of row 0
};

// The index is the TcxCalcButtonKind value, so the order here must match the enum, and the digits
// must stay consecutive. The decimal button's text is empty because LayoutButtons fills in the
// locale's separator.
const TButtonInfo Infos[cxCalcButtonCount] = {
    {"Back", clMaroon, 0, -1}, {"CE", clMaroon, 0, -1}, {"C", clMaroon, 0, -1},
    {"MC", clRed, 1, 0},       {"MR", clRed, 2, 0},     {"MS", clRed, 3, 0},  {"M+", clRed, 4, 0},
    {"0", clBlue, 4, 1},       {"1", clBlue, 3, 1},     {"2", clBlue, 3, 2},  {"3", clBlue, 3, 3},
    {"4", clBlue, 2, 1},       {"5", clBlue, 2, 2},     {"6", clBlue, 2, 3},  {"7", clBlue, 1, 1},
    {"8", clBlue, 1, 2},       {"9", clBlue, 1, 3},     {"+/-", clBlue, 4, 2}, {"", clBlue, 4, 3},
    {"/", clRed, 1, 4},        {"*", clRed, 2, 4},      {"-", clRed, 3, 4},   {"+", clRed, 4, 4},
    {"sqrt", clNavy, 1, 5},    {"%", clNavy, 2, 5},     {"1/x", clNavy, 3, 5}, {"=", clRed, 4, 5},
};

// Percent and equal are left out: after them no operation waits for a second operand.
bool IsOperator(TcxCalcButtonKind K) { return K == cbkDiv || K == cbkMul || K == cbkSub || K == cbkAdd; }

}  // namespace

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  SetWidth(198);
  SetHeight(131);
  // csOpaque fits because Paint fills the whole client area itself before drawing the buttons.
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  SetWantedKeys((1u << wkAll) | (1u << wkArrows) | (1u << wkChars) | (1u << wkTab));
  LayoutButtons();
  ResetEngine();
}

TcxLookAndFeelPainterClass TcxCustomCalculator::GetCalcPainter() const { return TcxStandardLookAndFeelPainter::Instance(); }

void TcxCustomCalculator::HidePopup(TObject* Sender, Byte Reason) {
  if (OnHidePopup) OnHidePopup(Sender, Reason);
}

// Goes through FontModified, which recomputes the metrics and, except while loading, also turns
// ParentFont off.
void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  FontModified();
}

// ---- Metrics and layout ----

void TcxCustomCalculator::CalcSize(Integer AWidth, Integer AHeight) {
  Integer H;
  // Searches upward from 22 for the button height whose total (five rows, six gaps) comes closest
  // to the target. The total grows with each Try, so the first one that is no improvement ends the
  // search. For a target of 131, height 22 gives 128 (off by 3), 23 gives 133 (off by 2) and 24
  // gives 138 (off by 7), so H is 23. Small or negative targets keep 22.
  if (FAutoFontSize) {
    const Integer Target = std::min(AHeight, MulDiv(AWidth, 131, 198));
    Integer Best = std::abs(Target);
    H = 22;
    for (Integer Try = 22;; ++Try) {
      const Integer D = std::abs(5 * Try + 6 * MulDiv(Try, 3, 22) - Target);
      if (D >= Best) break;
      Best = D;
      H = Try;
    }
  } else {
    // With a fixed font the font decides the size, and the width and height passed in are ignored.
    H = 2 * GetCxCanvas()->MeasureFontHeight(GetFont());
  }
  // All other metrics scale from H by the proportions of a 22-pixel button: 28 wide, gap 3, font
  // size 8. The two gaps must stay equal, since LayoutButtons mixes them when it computes a
  // button's top and bottom.
  FButtonHeight = H;
  FButtonWidth = MulDiv(H, 28, 22);
  FHorzGap = FVertGap = MulDiv(H, 3, 22);
  FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(H, 8, 22);
  // Must agree with LayoutButtons: its last row ends at 5 * (H + gap) and its last column at 6 * W
  // + 7 * gap + 4, and one more gap closes each side.
  FCalcHeight = 5 * H + 6 * FVertGap;
  FCalcWidth = 6 * FButtonWidth + 8 * FHorzGap + 4;
  LayoutButtons();
}

void TcxCustomCalculator::LayoutButtons() {
  const Integer H = FButtonHeight, W = FButtonWidth, G = FHorzGap;
  // Sets the digit columns 4 pixels further from the memory column than an ordinary gap. With W 28
  // and G 3, column 0 covers 3 to 31 and column 1 begins at 41 rather than 34.
  const Integer DigitOffset = W + 2 * G + 4;
  auto Column = [&](int C) { return C == 0 ? G : DigitOffset + G + (C - 1) * (W + G); };
  for (int K = 0; K < cxCalcButtonCount; ++K) {
    TcxCalcButton& B = FButtons[size_t(K)];
    const TButtonInfo& I = Infos[K];
    const bool WasGrayed = B.Grayed;
    // Resets every field, including Down, so a button held during a re-layout loses its pressed
    // look. Only Grayed is carried over.
    B = {};
    B.Kind = TcxCalcButtonKind(K);
    B.Text = K == cbkDecimal ? AnsiString(1, FormatSettings().DecimalSeparator) : AnsiString(I.Text);
    B.FontColor = I.Color;
    B.Grayed = WasGrayed;
    const Integer Top = G + I.Row * (H + FVertGap), Bottom = (I.Row + 1) * (H + FVertGap);
    if (I.Column >= 0) B.BoundsRect = {Column(I.Column), Top, Column(I.Column) + W, Bottom};
    else B.BoundsRect = {0, Top, 0, Bottom};
  }
  // Row 0: C ends at the right edge of "=", CE one gap left of it, Back left of CE.
  Integer Right = FButtons[cbkEqual].BoundsRect.Right;
  // Placed from right to left, and only after the loop above, because the right edge of "=" must
  // be known first.
  for (TcxCalcButtonKind K : {cbkClear, cbkCancelEntry, cbkBack}) {
    FButtons[K].BoundsRect.Right = Right;
    FButtons[K].BoundsRect.Left = Right - FWideButtonWidth;
    Right -= FWideButtonWidth + G;
  }
  UpdateMemoryButtons();
}

// The memory and the pending operation survive a re-layout (a resize or a
// font change); only a new calculator starts from nothing.
void TcxCustomCalculator::ResetEngine() {
  // cbkEqual stands for "nothing pending". FAccumulator needs no reset, as it is read only while
  // an arithmetic operation is pending, and ButtonClick sets it together with that operation.
  FLastOperation = cbkEqual;
  FCalcState = cxcsNewNumber;
  FMemory = 0;
  UpdateMemoryButtons();
}

// Snaps the client area to a size the buttons fill exactly: with automatic font size, 198 by 131
// becomes 202 by 133. SetClientSize can lead back here, and FResizing keeps that nested call from
// computing the size again.
void TcxCustomCalculator::Resize() {
  if (!FResizing) {
    FResizing = true;
    CalcSize(ClientWidth(), ClientHeight());
    SetClientSize({FCalcWidth, FCalcHeight});
    FResizing = false;
  }
  TcxControl::Resize();
}

void TcxCustomCalculator::FontModified() {
  // A font set by the user or by code detaches the control from its parent's font; one read during
  // loading must not, or the stored ParentFont would be lost.
  if (!ComponentState().Contains(csLoading)) SetParentFont(false);
  TcxControl::FontModified();
  if (!FResizing) {
    FResizing = true;
    CalcSize(ClientWidth(), ClientHeight());
    FResizing = false;
  }
}

void TcxCustomCalculator::FocusModified() {
  TcxControl::FocusModified();
  // Only "=" looks different with the focus: Paint gives it the default state and the focus frame.
  InvalidateButton(cbkEqual);
}

void TcxCustomCalculator::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  if (GetCalcPainter()->HotTracksButtons() && GetEnabled() && FHotButton != cbkNone) {
    // Must come before the reset below, since InvalidateButton ignores cbkNone.
    InvalidateButton(FHotButton);
    FHotButton = cbkNone;
  }
}

void TcxCustomCalculator::Published(TPublished<TcxCustomCalculator>& P) {
  using C = TcxCustomCalculator;
  // The defaults of Color, ParentColor and TabStop repeat what the constructor sets; change them
  // together, or a value left out as default would load as something else.
  P.Property("AutoFontSize", &C::GetAutoFontSize, &C::SetAutoFontSize).Default(true);
  P.Property("BeepOnError", &C::BeepOnError, &C::BeepOnError).Default(true);
  P.Property("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle).Default(bsNone);
  P.Property("Color", &C::GetColor, &C::SetColor).Default(clBtnFace);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("Font", &C::GetFont, &C::SetFont).Stored(&C::IsFontStored);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(false);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("Precision", &C::Precision, &C::Precision).Default(15);
  P.Property("ShowFocusRect", &C::ShowFocusRect, &C::ShowFocusRect).Default(true);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  P.Property("OnButtonClick", &C::OnButtonClick, &C::OnButtonClick);
  P.Property("OnDisplayChange", &C::OnDisplayChange, &C::OnDisplayChange);
  P.Property("OnHidePopup", &C::OnHidePopup, &C::OnHidePopup);
  P.Property("OnResult", &C::OnResult, &C::OnResult);
}

// The border comes from the window style: a change makes the window anew.
void TcxCustomCalculator::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TcxCustomCalculator::SetEnabled(bool Value) {
  TcxControl::SetEnabled(Value);
  Invalidate();
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without CS_DBLCLKS a quick second click arrives as an ordinary button press, so fast clicks on
  // a digit each count.
  Params.WindowClass.style &= ~CS_DBLCLKS;
  // A popup gets neither border, whatever FBorderStyle says; otherwise bsSingle is drawn as a
  // sunken client edge instead of a thin line.
  if (FIsPopup) {
    Params.Style &= ~WS_BORDER;
  } else if (FBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind Kind) {
  // cbkNone is no button and must not reach the array. Before the window exists there is nothing
  // to repaint, which lets the constructor and layout code call this freely.
  if (Kind == cbkNone || !HandleAllocated()) return;
  const TRect R = FButtons[Kind].BoundsRect;
  InvalidateRect(Handle(), &R, FALSE);
}

// Must follow every change of FMemory: MC and MR are available only while the memory is not zero.
void TcxCustomCalculator::UpdateMemoryButtons() {
  const bool Empty = FMemory == 0;
  for (TcxCalcButtonKind K : {cbkMemClear, cbkMemRead}) {
    FButtons[K].Grayed = Empty;
    InvalidateButton(K);
  }
}

// ---- Painting ----

void TcxCustomCalculator::Paint() {
  if (!HandleAllocated()) return;
  TcxCanvas* C = GetCxCanvas();
  C->GetBrush()->SetColor(GetColor());
  C->FillArea(GetClientRect());
  C->AssignFont(GetFont());
  if (FAutoFontSize) {
    C->GetFont()->SetSize(FFontSize);
    C->GetFont()->SetStyle(FFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  }
  const TcxLookAndFeelPainterClass Painter = GetCalcPainter();
  for (const TcxCalcButton& B : FButtons) {
    if (!RectVisible(C->Canvas()->GetHandle(), &B.BoundsRect)) continue;
    TcxButtonState State;
    // The order is the priority: disabled wins over pressed, pressed over hot, hot over default.
    // The button held by the mouse is never hot, because FHotButton stands still while tracking
    // and the button would otherwise look hot after the pointer was dragged off it.
    if (B.Grayed || !GetEnabled()) State = cxbsDisabled;
    else if (B.Down) State = cxbsPressed;
    else if (B.Kind == FHotButton && B.Kind != FMousePressedButton) State = cxbsHot;
    else if (B.Kind == cbkEqual && HasFocus()) State = cxbsDefault;
    else State = cxbsNormal;
    // The painter draws only the button's face, with an empty caption; the text follows separately
    // so that it can have the button's own colour.
    Painter->DrawCaptionButton(C, B.BoundsRect, "", State, true, clDefault, clDefault);
    TRect TextRect = B.BoundsRect;
    if (State == cxbsPressed) {
      const int Shift = Painter->ButtonTextPressedShift();
      TextRect = {TextRect.Left + Shift, TextRect.Top + Shift, TextRect.Right + Shift, TextRect.Bottom + Shift};
    }
    C->GetFont()->SetColor(B.FontColor);
    C->GetBrush()->SetStyle(bsClear);
    C->DrawTextWithFlags(B.Text, TextRect, cxAlignHCenter | cxAlignVCenter | cxSingleLine | cxShowPrefix,
                         State != cxbsDisabled);
    if (ShowFocusRect && B.Kind == cbkEqual && HasFocus()) {
      const TRect& R = B.BoundsRect;
      C->DrawFocusFrame({R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3});
    }
  }
}

// ---- Display ----

AnsiString TcxCustomCalculator::EditorText() {
  AnsiString Text;
  GetEditorText(Text);
  return Text;
}

Extended TcxCustomCalculator::GetDisplayValue() {
  // The display holds the error text now, which is no number.
  if (FCalcState == cxcsError) return 0;
  AnsiString Text = Trim(EditorText());
  if (Text.empty()) Text = "0";
  const char Thousands = FormatSettings().ThousandSeparator;
  if (Thousands) Text.erase(std::remove(Text.begin(), Text.end(), Thousands), Text.end());
  return StrToExtended(Text);
}

void TcxCustomCalculator::SetDisplayValue(Extended Value) {
  // A result beyond the range would become a text the display cannot read
  // back, and every later key would fail on it: it is an error instead.
  if (!std::isfinite(Value)) return ShowError();
  // At least two significant digits, whatever Precision says. The digit limit in ButtonClick uses
  // the same minimum.
  const AnsiString Text = ExtendedToStr(Value, std::max<int>(2, Precision));
  if (Text == EditorText()) return;
  SetEditorText(Text);
  if (OnDisplayChange) OnDisplayChange(this);
}

void TcxCustomCalculator::StartEntry() {
  // Does nothing during an entry, so keys go on editing the same text. Otherwise the old result
  // gives way to "0", which the first digit replaces and a decimal point extends to "0.".
  if (FCalcState != cxcsNewNumber) return;
  FCalcState = cxcsEntering;
  SetEditorText("0");
}

void TcxCustomCalculator::Beep() {
  if (BeepOnError) MessageBeep(0);
}

void TcxCustomCalculator::ShowError() {
  // The state stays cxcsError until CE, C or a successful paste; ButtonClick answers other buttons
  // by showing the error again.
  FCalcState = cxcsError;
  SetEditorText(cxGetResourceString(cxSEditError));
  Beep();
}

// ---- Engine ----

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind B) {
  // The event comes first, so a handler still sees the display as it was before the button acts.
  if (OnButtonClick) OnButtonClick(this, B);
  if (B >= cbkNone) return;
  if (FCalcState == cxcsError && B != cbkCancelEntry && B != cbkClear) return ShowError();
  const char Point = FormatSettings().DecimalSeparator;
  switch (B) {
    case cbkDecimal: {
      StartEntry();
      const AnsiString Text = EditorText();
      if (Text.find(Point) == AnsiString::npos) SetEditorText(Text + Point);
      break;
    }
    case cbkBack: {
      StartEntry();
      AnsiString Text = EditorText();
      // The last remaining digit becomes "0", with or without a sign, so the text never ends up
      // empty or as a lone minus: "12" gives "1", "-5" gives "0".
      if (Text.size() <= 1 || (Text.size() == 2 && Text[0] == '-'))
        Text = "0";
      else
        Text.pop_back();
      SetEditorText(Text);
      break;
    }
    // CE and C do the same here: both leave an error, show 0 and drop the pending operation.
    case cbkCancelEntry: case cbkClear:
      FCalcState = cxcsNewNumber;
      SetDisplayValue(0);
      FLastOperation = cbkEqual;
      break;
    case cbkMemClear:
      FMemory = 0;
      UpdateMemoryButtons();
      break;
    case cbkMemRead:
      // Ends in the entering state, so the recalled number counts as an operand for the next
      // operator.
      FCalcState = cxcsNewNumber;
      StartEntry();
      SetDisplayValue(FMemory);
      break;
    case cbkMemStore:
      FCalcState = cxcsNewNumber;
      FMemory = GetDisplayValue();
      UpdateMemoryButtons();
      break;
    case cbkMemAdd:
      FCalcState = cxcsNewNumber;
      FMemory = GetDisplayValue() + FMemory;
      // A sum beyond the range empties the memory, since an infinite value could not be shown when
      // recalled.
      if (!std::isfinite(FMemory)) FMemory = 0;
      UpdateMemoryButtons();
      break;
    // The state stays as it is, so an entry can continue after the sign: 12, +/- and 3 give -123.
    case cbkSign: SetDisplayValue(-GetDisplayValue()); break;
    case cbkSqrt: case cbkReciprocal: {
      // With an operation pending the result is its second operand and must count as entered: 9 +
      // 16 sqrt = gives 9 + 4 = 13. With none pending, the next digit starts a new number.
      FCalcState = IsOperator(FLastOperation) ? cxcsEntering : cxcsNewNumber;
      const Extended V = GetDisplayValue();
      if (B == cbkSqrt ? V < 0 : V == 0)
        ShowError();
      else
        SetDisplayValue(B == cbkSqrt ? std::sqrt(V) : 1 / V);
      break;
    }
    case cbkDiv: case cbkMul: case cbkSub: case cbkAdd: case cbkPercent: case cbkEqual: {
      // Calculates strictly from left to right, and only if a number was entered since the last
      // operator: 2 + 3 * 4 = gives 20. A second operator in a row just replaces the first, so 2 +
      // * 3 = gives 6.
      if (FCalcState == cxcsEntering) {
        // Set before the calculation, because ShowError may change the state to cxcsError and that
        // has to last.
        FCalcState = cxcsNewNumber;
        Extended X = GetDisplayValue();
        // After * or / the percentage is a plain fraction; after + or - it is taken of the first
        // operand. So 200 + 10 % turns X into 20 and shows 220.
        if (B == cbkPercent) {
          if (FLastOperation == cbkDiv || FLastOperation == cbkMul) X = X / 100;
          else if (FLastOperation == cbkSub || FLastOperation == cbkAdd) X = FAccumulator * X / 100;
        }
        switch (FLastOperation) {
          case cbkDiv:
            if (X == 0) ShowError();
            else SetDisplayValue(FAccumulator / X);
            break;
          case cbkMul: SetDisplayValue(FAccumulator * X); break;
          case cbkSub: SetDisplayValue(FAccumulator - X); break;
          case cbkAdd: SetDisplayValue(FAccumulator + X); break;
          default: break;
        }
      }
      // The new operation waits with the displayed value as its first operand. Percent and equal
      // are stored too, but the switch above does nothing for them.
      FLastOperation = B;
      FAccumulator = GetDisplayValue();
      if ((B == cbkPercent || B == cbkEqual) && OnResult) OnResult(this);
      break;
    }
    default: {  // digits
      StartEntry();
      AnsiString Text = EditorText();
      if (Text == "0") Text.clear();
      // The limit counts characters, a decimal point included. A minus, and whatever stands before
      // it, comes on top: with Precision 15, "-" allows 16 characters.
      const size_t Minus = Text.find('-');
      const size_t Limit = size_t(std::max<int>(2, Precision)) + (Minus == AnsiString::npos ? 0 : Minus + 1);
      if (Text.size() < Limit)
        SetEditorText(Text + char('0' + (B - cbkNum0)));
      else {
        SetEditorText(Text.empty() ? AnsiString("0") : Text);
        Beep();
      }
      break;
    }
  }
}

void TcxCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(EditorText()); }

// A clipboard text that is no number leaves the display as it was.
void TcxCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  AnsiString Text = Clipboard()->GetAsText();
  const AnsiString& Currency = FormatSettings().CurrencyString;
  // An empty currency string must be skipped: it would be found at position 0 each time and the
  // loop would never end.
  if (!Currency.empty())
    for (size_t At; (At = Text.find(Currency)) != AnsiString::npos;) Text.erase(At, Currency.size());
  Extended V;
  if (!TryStrToExtended(Trim(Text), V) || !std::isfinite(V)) return;
  FCalcState = cxcsNewNumber;
  SetDisplayValue(V);
  // The pasted number counts as entered, so a pending operation uses it as its operand.
  if (FCalcState != cxcsError) FCalcState = cxcsEntering;
}

TcxCalcButtonKind TcxCustomCalculator::ButtonAt(Integer X, Integer Y) const {
  for (const TcxCalcButton& B : FButtons) {
    const TRect& R = B.BoundsRect;
    // Right and bottom edges are exclusive, and a point in a gap belongs to no button.
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return B.Kind;
  }
  return cbkNone;
}

// ---- Keyboard ----

void TcxCustomCalculator::PressKeyButton(TcxCalcButtonKind Kind) {
  // Key repeat ends here, so a held key clicks once. Kind must be a real button, which both
  // callers check.
  if (Kind == FKeyPressedButton) return;
  ReleaseKeyButton();
  FKeyPressedButton = Kind;
  FButtons[Kind].Down = true;
  InvalidateButton(Kind);
  // Paints the pressed look at once, before the click's work and its event handlers run.
  Update();
  // Backspace is left to KeyPress, which clicks it for each repeated character.
  if (Kind != cbkBack) ButtonClick(Kind);
}

void TcxCustomCalculator::ReleaseKeyButton() {
  if (FKeyPressedButton == cbkNone) return;
  FButtons[FKeyPressedButton].Down = false;
  InvalidateButton(FKeyPressedButton);
  FKeyPressedButton = cbkNone;
}

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool Ctrl = Shift.Contains(ssCtrl);
  TcxCalcButtonKind B = cbkNone;
  switch (Key) {
    case VK_RETURN: B = cbkEqual; break;
    case VK_ESCAPE: B = cbkClear; break;
    case VK_DELETE: B = cbkCancelEntry; break;
    case VK_F9: B = cbkSign; break;
    // Ctrl+C is left alone here because it reaches KeyPress as character 3, just as Ctrl+V arrives
    // as 22. A key handled in both methods would act twice.
    case 'C': if (!Ctrl) B = cbkClear; break;
    case 'L': if (Ctrl) B = cbkMemClear; break;
    case 'M': if (Ctrl) B = cbkMemStore; break;
    case 'P': if (Ctrl) B = cbkMemAdd; break;
    case 'R': B = Ctrl ? cbkMemRead : cbkReciprocal; break;
    default: break;
  }
  if (B != cbkNone) PressKeyButton(B);
}

void TcxCustomCalculator::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  TcxCalcButtonKind B = cbkNone;
  switch (Key) {
    case 8: B = cbkBack; break;
    case '.': case ',': B = cbkDecimal; break;
    case '+': B = cbkAdd; break;
    case '-': B = cbkSub; break;
    case '*': B = cbkMul; break;
    case '/': B = cbkDiv; break;
    case '%': B = cbkPercent; break;
    case '=': B = cbkEqual; break;
    case '@': B = cbkSqrt; break;
    case 22: PasteFromClipboard(); return;
    case 3: CopyToClipboard(); return;
    default:
      if (Key >= '0' && Key <= '9') B = TcxCalcButtonKind(cbkNum0 + (Key - '0'));
      break;
  }
  if (B != cbkNone) PressKeyButton(B);
  if (FKeyPressedButton == cbkBack) ButtonClick(cbkBack);  // a held Backspace repeats
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  // Any key's release lets the button up, not just the key that pressed it.
  ReleaseKeyButton();
}

// ---- Mouse ----

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A popup calculator leaves the focus where it is.
  if (!IsInDesignMode() && !FIsPopup && CanFocus()) SetFocus();
  const TcxCalcButtonKind B = ButtonAt(X, Y);
  if (Button == mbLeft && B != cbkNone && !FButtons[B].Grayed) {
    // The capture keeps moves and the release coming here even when the pointer leaves the window;
    // MouseUp gives it back.
    SetMouseCapture(true);
    FTracking = true;
    FMousePressedButton = B;
    FButtons[B].Down = true;
    InvalidateButton(B);
  }
  TcxControl::MouseDown(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButtonKind B = ButtonAt(X, Y);
  if (FTracking) {
    // While tracking, the button is down only with the pointer over it, so dragging off and
    // letting go cancels the click.
    const bool Over = B == FMousePressedButton;
    if (FButtons[FMousePressedButton].Down != Over) {
      FButtons[FMousePressedButton].Down = Over;
      InvalidateButton(FMousePressedButton);
    }
    return;
  }
  if (GetCalcPainter()->HotTracksButtons() && GetEnabled() && B != FHotButton) {
    // Grayed buttons may become FHotButton but need no repaint, as they are painted disabled
    // either way.
    if (FHotButton != cbkNone && !FButtons[FHotButton].Grayed) InvalidateButton(FHotButton);
    FHotButton = B;
    if (B != cbkNone && !FButtons[B].Grayed) InvalidateButton(B);
  }
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TcxCalcButtonKind Pressed = FMousePressedButton;
  // Read before the tracking code below clears Down.
  const bool WasDown = Pressed != cbkNone && FButtons[Pressed].Down;
  // Any mouse button's release ends the tracking, though only the left one clicks. State and
  // capture are given up before ButtonClick, so its event handlers do not run in the middle of a
  // press.
  if (FTracking) {
    FTracking = false;
    FButtons[Pressed].Down = false;
    InvalidateButton(Pressed);
    SetMouseCapture(false);
  }
  FMousePressedButton = cbkNone;
  if (Button == mbLeft && WasDown && ButtonAt(X, Y) == Pressed) ButtonClick(Pressed);
  TcxControl::MouseUp(Button, Shift, X, Y);
}
