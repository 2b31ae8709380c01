#include "preview/controls/dxExtCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursors.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

// ---------------------------------------------------------------------------
// The button pair

TdxUpDown::TdxUpDown(TComponent* AOwner) : TUpDown(AOwner) {
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
}

void TdxUpDown::Step(TUDBtnType B) {
  if (OnClick) OnClick(this, B);
  SetPosition(0);
}

void TdxUpDown::Scroll(int Code, int Pos) {
  if (FInScroll) return;
  FInScroll = true;
  switch (Code) {
    case SB_LINEUP: Step(btNext); break;
    case SB_LINEDOWN: Step(btPrev); break;
    case SB_THUMBPOSITION: Step(Pos >= 0 ? btNext : btPrev); break;
    default: break;
  }
  FInScroll = false;
}

bool TdxUpDown::InMiddleBand(Integer Y) const {
  const Integer Half = GetHeight() / 2;
  return Y > Half - 2 && Y < Half + 2;
}

void TdxUpDown::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      Scroll(LOWORD(Message.WParam), SmallInt(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN: {
      const Integer Y = GET_Y_LPARAM(Message.LParam);
      if (InMiddleBand(Y)) {
        // The line between the arrows: a drag spins instead of a press.
        FDragging = true;
        FLastY = Y;
        SetCapture(Handle());
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (FDragging) {
        const Integer Y = GET_Y_LPARAM(Message.LParam);
        const Integer Need = FSens == msLow ? 10 : FSens == msMedium ? 5 : 1;
        if (std::abs(Y - FLastY) >= Need) {
          Step(Y > FLastY ? btPrev : btNext);
          FLastY = Y;
        }
        Message.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FDragging) {
        FDragging = false;
        ReleaseCapture();
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
      if (FDragging && Message.WParam == VK_ESCAPE) {
        FDragging = false;
        ReleaseCapture();
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      FDragging = false;
      ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      break;
    case WM_SETCURSOR:
      if (!FDragging && LOWORD(Message.LParam) == HTCLIENT) {
        TPoint P;
        GetCursorPos(&P);
        P = ScreenToClient(P);
        ::SetCursor(InMiddleBand(P.Y) ? LoadCursorA(nullptr, IDC_SIZENS) : LoadCursorA(nullptr, IDC_ARROW));
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TUpDown::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The spin edit

TdxPSSpinEdit::TdxPSSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetText("0");
  SetBounds(GetLeft(), GetTop(), 65, 22);
  SetTabStop(true);
  RebuildButtons();
}

TdxPSSpinEdit::~TdxPSSpinEdit() = default;

AnsiString TdxPSSpinEdit::ShownLegend() const {
  if (FLegendText.empty() || FLegendText[0] == ' ') return FLegendText;
  return " " + FLegendText;
}

AnsiString TdxPSSpinEdit::GetTextWithoutLegend() const {
  const AnsiString T = const_cast<TdxPSSpinEdit*>(this)->GetText();
  const AnsiString L = ShownLegend();
  if (!L.empty()) {
    const auto P = T.find(L);
    if (P != AnsiString::npos) return T.substr(0, P);
  }
  return T;
}

Extended TdxPSSpinEdit::GetValue() const {
  const AnsiString S = Trim(GetTextWithoutLegend());
  if (FValueType == svtFloat) return StrToFloatDef(S, double(FDefaultValue));
  Integer V = 0;
  if (TryStrToInt(S, V)) return V;
  return std::trunc(FDefaultValue);
}

Extended TdxPSSpinEdit::Clamp(Extended V) const {
  if (!FCheckBounds) return V;
  if (V < FMinValue) return FMinValue;
  if (V > FMaxValue) return FMaxValue;
  return V;
}

void TdxPSSpinEdit::SetValue(Extended Value) {
  Value = Clamp(Value);
  AnsiString S = FValueType == svtFloat ? FloatToStrF(double(Value), ffFixed, 15, FDecimal)
                                        : IntToStr(Int64(std::nearbyint(double(Value))));
  SetText(S + ShownLegend());
}

void TdxPSSpinEdit::SetMinValue(Extended Value) {
  FMinValue = Value;
  SetValue(GetValue());
}
void TdxPSSpinEdit::SetMaxValue(Extended Value) {
  FMaxValue = Value;
  SetValue(GetValue());
}
void TdxPSSpinEdit::SetCheckBounds(bool Value) {
  FCheckBounds = Value;
  SetValue(GetValue());
}
void TdxPSSpinEdit::SetDecimal(Byte Value) {
  FDecimal = Value;
  SetValue(GetValue());
}
void TdxPSSpinEdit::SetDefaultValue(Extended Value) {
  Value = Clamp(Value);
  if (Value != FDefaultValue) FDefaultValue = Value;
}

void TdxPSSpinEdit::SetLegendText(const AnsiString& Value) {
  if (Value == FLegendText) return;
  const Extended V = GetValue();
  FLegendText = Value;
  SetValue(V);
}

void TdxPSSpinEdit::SetValueType(TdxSpinValueType Value) {
  if (Value == FValueType) return;
  const Extended V = GetValue();
  FValueType = Value;
  if (Value == svtInteger) {
    FIncrement = std::nearbyint(double(FIncrement));
    if (FIncrement == 0) FIncrement = 1;
    FPageIncrement = std::nearbyint(double(FPageIncrement));
    if (FPageIncrement == 0) FPageIncrement = 1;
  }
  SetValue(V);
}

void TdxPSSpinEdit::SetUsePageIncr(bool Value) {
  if (Value == FUsePageIncr) return;
  FUsePageIncr = Value;
  RebuildButtons();
}

void TdxPSSpinEdit::SetScrollMouseSens(TdxScrollMouseSensetivity Value) {
  FSens = Value;
  if (FLineButtons) FLineButtons->SetScrollMouseSens(Value);
  if (FPageButtons) FPageButtons->SetScrollMouseSens(Value);
}

Integer TdxPSSpinEdit::ButtonsWidth() const {
  Integer W = 0;
  if (FLineButtons && FLineButtons->GetVisible()) W += FLineButtons->GetWidth();
  if (FPageButtons && FPageButtons->GetVisible()) W += FPageButtons->GetWidth();
  return W;
}

void TdxPSSpinEdit::RebuildButtons() {
  delete FLineButtons;
  delete FPageButtons;
  FLineButtons = FPageButtons = nullptr;
  const Integer BW = std::max(GetSystemMetrics(SM_CXVSCROLL), 9);
  auto Make = [&](void (TdxPSSpinEdit::*Click)(TObject*, TUDBtnType)) {
    auto* B = new TdxUpDown(this);
    B->SetWidth(BW);
    B->SetParent(this);
    B->SetScrollMouseSens(FSens);
    B->SetPopupMenu(GetPopupMenu());
    B->OnClick = TUDClickEvent(this, Click);
    return B;
  };
  if (FUsePageIncr) FPageButtons = Make(&TdxPSSpinEdit::PageClick);
  FLineButtons = Make(&TdxPSSpinEdit::LineClick);
  UpdateButtons();
}

void TdxPSSpinEdit::UpdateButtons() {
  Integer Right = ClientWidth();
  if (FLineButtons) {
    FLineButtons->SetBounds(Right - FLineButtons->GetWidth(), 0, FLineButtons->GetWidth(), ClientHeight());
    Right -= FLineButtons->GetWidth();
  }
  if (FPageButtons) FPageButtons->SetBounds(Right - FPageButtons->GetWidth(), 0, FPageButtons->GetWidth(), ClientHeight());
  if (HandleAllocated()) {
    TRect R{0, 0, ClientWidth() - ButtonsWidth() - 2, ClientHeight() + 1};
    SendMessageA(Handle(), EM_SETRECTNP, 0, LPARAM(&R));
  }
}

void TdxPSSpinEdit::LineClick(TObject*, TUDBtnType Button) {
  if (GetTabStop() && CanFocus()) SetFocus();
  Spin(Button == btNext ? VK_UP : VK_DOWN, {});
}

void TdxPSSpinEdit::PageClick(TObject*, TUDBtnType Button) {
  if (GetTabStop() && CanFocus()) SetFocus();
  Spin(Button == btNext ? VK_PRIOR : VK_NEXT, {});
}

void TdxPSSpinEdit::Spin(Word Key, TShiftState Shift) {
  if (GetReadOnly()) {
    MessageBeep(0);
    return;
  }
  FSpinning = true;
  const AnsiString Before = GetText();
  const bool Ctrl = Shift.Contains(ssCtrl);
  const Extended V = GetValue();
  TdxButtonType BT = btLine;
  TUDBtnType B = btNext;
  bool Known = true;
  switch (Key) {
    case VK_PRIOR: SetValue(V + FPageIncrement); BT = btPage; break;
    case VK_NEXT: SetValue(V - FPageIncrement); BT = btPage; B = btPrev; break;
    case VK_UP:
      if (Ctrl) {
        SetValue(V + FPageIncrement);
        BT = btPage;
      } else
        SetValue(V + FIncrement);
      break;
    case VK_DOWN:
      B = btPrev;
      if (Ctrl) {
        SetValue(V - FPageIncrement);
        BT = btPage;
      } else
        SetValue(V - FIncrement);
      break;
    default: Known = false; break;
  }
  if (Known && OnButtonClick) OnButtonClick(this, BT, B);
  FSpinning = false;
  if (CompareText(GetText(), Before) != 0) {
    SetModified(true);
    Change();
  }
}

void TdxPSSpinEdit::Change() {
  if (!FSpinning) TCustomEdit::Change();
}

bool TdxPSSpinEdit::IsValidChar(char Key) const {
  if (Key == '+' || Key == '-' || (Key >= '0' && Key <= '9')) return true;
  if (Key < ' ') return FEditorEnabled || Key != VK_BACK;
  if (ShownLegend().find(Key) != AnsiString::npos) return true;
  return FValueType == svtFloat && Key == FormatSettings().DecimalSeparator;
}

void TdxPSSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (FArrowKeys && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN)) {
    Spin(Key, Shift);
    Key = 0;
  } else if (Shift.Contains(ssCtrl) && Key == VK_END) {
    SetValue(FMaxValue);
    Key = 0;
  } else if (Shift.Contains(ssCtrl) && Key == VK_HOME) {
    SetValue(FMinValue);
    Key = 0;
  } else if (Key == VK_DELETE && !FEditorEnabled) {
    MessageBeep(0);
    Key = 0;
  }
}

void TdxPSSpinEdit::KeyPress(char& Key) {
  if (!FEditorEnabled || !IsValidChar(Key)) {
    if (Key != VK_RETURN && Key != VK_ESCAPE) {
      MessageBeep(0);
      Key = 0;
      return;
    }
  }
  TCustomEdit::KeyPress(Key);
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    if (Key == VK_RETURN) {
      if (GetAutoSelect()) SelectAll();
      SetValue(GetValue());
    }
    if (TCustomForm* F = GetParentForm(this)) F->Perform(CM_DIALOGKEY, Key, 0);
    if (Key == VK_RETURN) Key = 0;
  }
}

void TdxPSSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TdxPSSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateButtons();
}

void TdxPSSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
      if (!FEditorEnabled || GetReadOnly()) return;
      break;
    case CM_EXIT:
      TCustomEdit::WndProc(Message);
      // A typed value is clamped and formatted when the edit is left.
      SetValue(GetValue());
      return;
    case WM_MOUSEWHEEL: {
      TCustomEdit::WndProc(Message);
      const short Delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      TdxUpDown* B = GetKeyState(VK_CONTROL) < 0 && FPageButtons ? FPageButtons : FLineButtons;
      if (B) B->Scroll(Delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      Message.Result = 1;
      return;
    }
    case CM_ENABLEDCHANGED:
      if (FLineButtons) FLineButtons->SetEnabled(GetEnabled());
      if (FPageButtons) FPageButtons->SetEnabled(GetEnabled());
      break;
    default: break;
  }
  TCustomEdit::WndProc(Message);
  if (Message.Msg == WM_SIZE) UpdateButtons();
}
