/*
 * Implements small form controls: a spin edit with one or two arrow pairs, a colour combo, a
 * scrolling picture box with a menu, a sliding warning pane and a panel with drawn edges. In the
 * spin edit, arrows, keys and wheel meet in Spin, and the text itself is the store of the value.
 * The combo keeps its colours in the item objects and rebuilds the list with each window, carrying
 * the selection across. The pane renders sign and text into a bitmap that a timer slides in or
 * out. Several setters recreate the window, because styles, frame or list are made with it.
 */
#include "preview/controls/dxExtCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/MulDiv.h"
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
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Colors.h"
#include "platform/win/ComboBoxControl.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/FileDialogs.h"
#include "platform/gdi/Regions.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Paint.h"

// ---------------------------------------------------------------------------
// The button pair

TdxUpDown::TdxUpDown(TComponent* AOwner) : TUpDown(AOwner) {
  // The control gives a direction and holds no value of its own: with the range -1..1 and the
  // position at 0 there is one step free either way, and Step returns the position to 0 after each
  // press.
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
}

void TdxUpDown::Step(TUDBtnType B) {
  if (OnClick) OnClick(this, B);
  SetPosition(0);
}

// Entry point for the reflected scroll messages and, by a direct call, for the mouse wheel of the
// spin edit. FInScroll drops calls that arrive while a click handler or the position reset is
// still running, so one press cannot count twice.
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

// A band of three or so pixels around the middle: for a height of 20, Half is 10 and Y may be 9,
// 10 or 11. Presses there start a drag, and the cursor changes over the same band.
bool TdxUpDown::InMiddleBand(Integer Y) const {
  const Integer Half = GetHeight() / 2;
  return Y > Half - 2 && Y < Half + 2;
}

void TdxUpDown::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The position travels in 16 bits and has to be read as signed: -1 arrives as 65535, which
      // without the cast would pass the Pos >= 0 test and step the wrong way.
      Scroll(LOWORD(Message.WParam), SmallInt(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second press starts a drag as well
      const Integer Y = GET_Y_LPARAM(Message.LParam);
      if (InMiddleBand(Y)) {
        // The line between the arrows: a drag spins instead of a press.
        FDragging = true;
        FLastY = Y;
        // Capture keeps the mouse moves coming after the pointer has left the narrow control. If
        // the capture is lost for some other reason, WM_CAPTURECHANGED ends the drag.
        SetCapture(Handle());
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (FDragging) {
        const Integer Y = GET_Y_LPARAM(Message.LParam);
        // Pixels of travel needed for one step. At msMedium, with FLastY at 12, a move to 16 does
        // nothing and a move to 17 steps once and makes 17 the new start. A single message gives
        // one step at most, however far the mouse jumped.
        const Integer Need = FSens == msLow ? 10 : FSens == msMedium ? 5 : 1;
        if (std::abs(Y - FLastY) >= Need) {
          // Y grows downwards, so moving down lowers the value.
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
        // Releasing sends WM_CAPTURECHANGED to this window, and that case restores the arrow
        // cursor.
        ReleaseCapture();
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
      if (FDragging && Message.WParam == VK_ESCAPE) {
        // Escape ends the drag but does not take back the steps already reported through OnClick.
        FDragging = false;
        ReleaseCapture();
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Passes the message on with this control as LParam. The spin edit tells by the non-zero
      // LParam that the mouse crossed the border of a button and not its own.
      if (GetParent()) GetParent()->Perform(Message.Msg, 0, LPARAM(this));
      break;
    case WM_CAPTURECHANGED:
      FDragging = false;
      ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      break;
    case WM_SETCURSOR:
      // The message carries no coordinates, so the cursor position is asked for. The result 1
      // tells Windows that the cursor is set; otherwise default handling would put the usual one
      // back.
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

// The drag properties and the drag and dock events the edit and the combo
// publish with the class library's usual ones.
#define SX_PUBLISH_DRAG_KIND(T)                                                                        \
  P.Property("DragCursor", &T::GetDragCursor, &T::SetDragCursor).Default(crDrag);                      \
  P.Property("DragKind", &T::GetDragKind, &T::SetDragKind).Default(dkDrag);                            \
  P.Property("DragMode", &T::GetDragMode, &T::SetDragMode).Default(dmManual)
#define SX_PUBLISH_DRAG_DOCK_EVENTS(T)                                                                 \
  P.Property("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop);                                            \
  P.Property("OnDragOver", &T::OnDragOver, &T::OnDragOver);                                            \
  P.Property("OnEndDock", &T::OnEndDock, &T::OnEndDock);                                               \
  P.Property("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag);                                               \
  P.Property("OnStartDock", &T::OnStartDock, &T::OnStartDock);                                         \
  P.Property("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag)

// ---------------------------------------------------------------------------
// The spin edit

TdxPSSpinEdit::TdxPSSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // The widths come first and RebuildButtons last, because the pairs are created with these widths
  // and laid out in the bounds set in between.
  FIncrButtonWidth = FPageIncrButtonWidth = DefaultButtonWidth();
  SetText("0");
  SetBounds(GetLeft(), GetTop(), 65, 22);
  SetTabStop(true);
  RebuildButtons();
}

TdxPSSpinEdit::~TdxPSSpinEdit() = default;

void TdxPSSpinEdit::Published(TPublished<TdxPSSpinEdit>& P) {
  using T = TdxPSSpinEdit;
  P.Property("Alignment", &T::GetAlignment, &T::SetAlignment).Default(taLeftJustify);
  P.Property("Anchors", &T::GetAnchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("ArrowKeys", &T::GetArrowKeys, &T::SetArrowKeys).Default(true);
  P.Property("AutoSelect", &T::GetAutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("AutoSize", &T::GetAutoSize, &T::SetAutoSize).Default(true);
  P.Property("CheckBounds", &T::GetCheckBounds, &T::SetCheckBounds).Default(true);
  P.Property("Color", &T::GetColor, &T::SetColor).Default(clWindow);
  P.Property("Decimal", &T::GetDecimal, &T::SetDecimal).Default(2);
  P.Property("DefaultValue", &T::GetDefaultValue, &T::SetDefaultValue);
  SX_PUBLISH_DRAG_KIND(T);
  P.Property("EditorEnabled", &T::GetEditorEnabled, &T::SetEditorEnabled).Default(true);
  P.Property("Enabled", &T::GetEnabled, &T::SetEnabled).Default(true);
  P.Property("Flat", &T::GetFlat, &T::SetFlat).Default(false);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("IncrButtonWidth", &T::GetIncrButtonWidth, &T::SetIncrButtonWidth)
      .Stored(&T::IsIncrButtonWidthStored)
      .NoDefault();
  P.Property("Increment", &T::GetIncrement, &T::SetIncrement).Stored(&T::IsIncrementStored);
  P.Property("LegendText", &T::GetLegendText, &T::SetLegendText);
  P.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Default(0);
  // The bounds are published before Value, so a stored number is clamped to the limits stored with
  // it.
  P.Property("MaxValue", &T::GetMaxValue, &T::SetMaxValue);
  P.Property("MinValue", &T::GetMinValue, &T::SetMinValue);
  P.Property("PageIncrement", &T::GetPageIncrement, &T::SetPageIncrement).Stored(&T::IsPageIncrementStored);
  P.Property("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
  P.Property("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(true);
  P.Property("ParentShowHint", &T::GetParentShowHint, &T::SetParentShowHint).Default(true);
  SX_PUBLISH_POPUP_HINT(T);
  P.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Default(false);
  P.Property("ScrollMouseSens", &T::GetScrollMouseSens, &T::SetScrollMouseSens).Default(msMedium);
  P.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder).Default(-1);
  P.Property("TabStop", &T::GetTabStop, &T::SetTabStop).Default(true);
  // The page pair first, then its width: the width is kept only while the
  // pair exists.
  P.Property("UsePageIncr", &T::GetUsePageIncr, &T::SetUsePageIncr).Default(false);
  P.Property("PageIncrButtonWidth", &T::GetPageIncrButtonWidth, &T::SetPageIncrButtonWidth)
      .Stored(&T::IsPageIncrButtonWidthStored)
      .NoDefault();
  // The kind and the decimals before the value: an integer edit would
  // round a stored fraction.
  P.Property("ValueType", &T::GetValueType, &T::SetValueType).Default(svtInteger);
  P.Property("Value", &T::GetValue, &T::SetValue);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
  P.Property("OnButtonClick", &T::OnButtonClick, &T::OnButtonClick);
  P.Property("OnChange", &T::OnChange, &T::OnChange);
  P.Property("OnClick", &T::OnClick, &T::OnClick);
  P.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  SX_PUBLISH_KEY_EVENTS(T);
  SX_PUBLISH_MOUSE_EVENTS(T);
  SX_PUBLISH_DRAG_DOCK_EVENTS(T);
}

// Hides the arrow pairs from whoever walks the children, such as the streaming of a form. The edit
// creates them itself, so stored copies would come back as a second set on loading.
void TdxPSSpinEdit::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TCustomEdit::GetChildren(
      [&](TComponent* C) {
        if (C != FLineButtons && C != FPageButtons) Proc(C);
      },
      Root);
}

// The width of a system scroll bar, but not below 9, the same floor that the two width setters
// apply.
Integer TdxPSSpinEdit::DefaultButtonWidth() const { return std::max(GetSystemMetrics(SM_CXVSCROLL), 9); }

// The legend as it stands behind the number. A space is put in front unless the text already
// starts with one, so "mm" becomes " mm"; an empty legend stays empty.
AnsiString TdxPSSpinEdit::ShownLegend() const {
  if (FLegendText.empty() || FLegendText[0] == ' ') return FLegendText;
  return " " + FLegendText;
}

// Cuts the text at the first place where the whole shown legend occurs: "12 mm" gives "12". If the
// user has damaged the legend, as in "12 m", nothing is cut and GetValue then fails to parse the
// text.
AnsiString TdxPSSpinEdit::GetTextWithoutLegend() const {
  const AnsiString T = const_cast<TdxPSSpinEdit*>(this)->GetText();
  const AnsiString L = ShownLegend();
  if (!L.empty()) {
    const auto P = T.find(L);
    if (P != AnsiString::npos) return T.substr(0, P);
  }
  return T;
}

// There is no cached number: each call parses the text. Empty or unreadable text gives the default
// value, cut to a whole number in an integer edit, so a default of 2.7 counts as 2. A fraction
// such as "2.5" is also unreadable for an integer edit.
Extended TdxPSSpinEdit::GetValue() const {
  const AnsiString S = Trim(GetTextWithoutLegend());
  if (FValueType == svtFloat) return StrToFloatDef(S, double(FDefaultValue));
  Integer V = 0;
  if (TryStrToInt(S, V)) return V;
  return std::trunc(FDefaultValue);
}

// Equal bounds get no special meaning: with checking on, a minimum and maximum of 0 hold the value
// at 0. To have no limits, CheckBounds must be off.
Extended TdxPSSpinEdit::Clamp(Extended V) const {
  if (!FCheckBounds) return V;
  if (V < FMinValue) return FMinValue;
  if (V > FMaxValue) return FMaxValue;
  return V;
}

// Clamps, formats and appends the legend: 3.14159 with two decimals and the legend "mm" becomes
// "3.14 mm". For integers nearbyint follows the current rounding mode, by default halves to even,
// so 2.5 gives 2 and 3.5 gives 4.
void TdxPSSpinEdit::SetValue(Extended Value) {
  Value = Clamp(Value);
  AnsiString S = FValueType == svtFloat ? FloatToStrF(double(Value), ffFixed, 15, FDecimal)
                                        : IntToStr(Int64(std::nearbyint(double(Value))));
  SetText(S + ShownLegend());
}

void TdxPSSpinEdit::SetMinValue(Extended Value) {
  FMinValue = Value;
  // Reading the value and writing it back applies the new limit to the shown number at once. As a
  // side effect, text that cannot be parsed is replaced by the default value. The next three
  // setters work alike.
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
  // Clamped to the bounds in force at this moment. The shown text is left alone, since the default
  // counts only when that text cannot be parsed.
  Value = Clamp(Value);
  if (Value != FDefaultValue) FDefaultValue = Value;
}

void TdxPSSpinEdit::SetLegendText(const AnsiString& Value) {
  if (Value == FLegendText) return;
  // Must be read while the old legend is still set. With "12 mm" on show and the legend already
  // changed to "in", the old one would not be found, the parse would fail and the number would
  // turn into the default.
  const Extended V = GetValue();
  FLegendText = Value;
  SetValue(V);
}

void TdxPSSpinEdit::SetValueType(TdxSpinValueType Value) {
  if (Value == FValueType) return;
  // Read under the old type: once the edit counts as integer, the text "2.5" no longer parses and
  // the default value would take its place.
  const Extended V = GetValue();
  FValueType = Value;
  if (Value == svtInteger) {
    // An integer edit needs whole steps. An increment of 0.25 rounds to 0, which would make the
    // arrows do nothing, so 0 is raised to 1.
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

// Throws both pairs away and makes them anew, the page pair only when it is in use. The pointers
// are cleared first, so code that runs while the new controls are being set up finds null and not
// a deleted object. The edit owns the new pairs.
void TdxPSSpinEdit::RebuildButtons() {
  delete FLineButtons;
  delete FPageButtons;
  FLineButtons = FPageButtons = nullptr;
  auto Make = [&](void (TdxPSSpinEdit::*Click)(TObject*, TUDBtnType)) {
    auto* B = new TdxUpDown(this);
    // The handler passed in also tells which pair is being made, and so which of the two widths
    // applies.
    B->SetWidth(Click == &TdxPSSpinEdit::PageClick ? FPageIncrButtonWidth : FIncrButtonWidth);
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

void TdxPSSpinEdit::SetIncrButtonWidth(Integer Value) {
  // The floor is applied before the comparison, so asking for 3 while the width is 9 changes
  // nothing.
  Value = std::max(Value, 9);
  if (Value == FIncrButtonWidth) return;
  FIncrButtonWidth = Value;
  if (FLineButtons) FLineButtons->SetWidth(Value);
  UpdateButtons();
}

void TdxPSSpinEdit::SetPageIncrButtonWidth(Integer Value) {
  Value = std::max(Value, 9);
  if (Value == FPageIncrButtonWidth) return;
  FPageIncrButtonWidth = Value;
  if (FPageButtons) FPageButtons->SetWidth(Value);
  UpdateButtons();
}

void TdxPSSpinEdit::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TdxPSSpinEdit::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Alignment is a window style chosen in CreateParams, so an existing window has to be made
  // again. Without a window the next creation picks up the field.
  if (HandleAllocated()) RecreateWnd();
}

// Decides whether the flat border is drawn sunken. Design time and own focus settle it at once;
// otherwise the mouse must be over the edit and the form must be the active window, so edits on a
// background form do not light up as the mouse passes.
bool TdxPSSpinEdit::IsHot() const {
  if (ComponentState().Contains(csDesigning)) return true;
  if (HandleAllocated() && GetFocus() == const_cast<TdxPSSpinEdit*>(this)->Handle()) return true;
  if (!FMouseOver) return false;
  TCustomForm* F = GetParentForm(this);
  if (!F || !F->HandleAllocated() || GetActiveWindow() != F->Handle()) return false;
  // Another spin edit keeps the look of the focused one to itself.
  TWinControl* Focused = FindControl(GetFocus());
  return !(Focused && Focused != this && dynamic_cast<TdxPSSpinEdit*>(Focused));
}

void TdxPSSpinEdit::DrawFlatBorder() {
  if (!FFlat || !HandleAllocated()) return;
  HDC DC = GetWindowDC(Handle());
  TRect R;
  GetWindowRect(Handle(), &R);
  // GetWindowRect answers in screen coordinates, while the window DC has its origin at the corner
  // of the window, so only width and height are kept. Two rings of one pixel follow, the second
  // one inset by 1.
  R = {0, 0, R.Width(), R.Height()};
  if (!GetEnabled()) {
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  } else {
    if (IsHot())
      DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
    else
      FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(Handle(), DC);
}

void TdxPSSpinEdit::UpdateButtons() {
  // The pairs stand at the trailing edge: the right one, or the left one
  // under right-to-left reading (which this platform's locales never ask for).
  const bool Mirrored = IsRightToLeft();
  // Edge walks inwards from the trailing side. With a client width of 100 and two pairs of 16, the
  // line pair takes 84..100 and the page pair 68..84.
  Integer Edge = Mirrored ? 0 : ClientWidth();
  for (TdxUpDown* Pair : {FLineButtons, FPageButtons}) {
    if (!Pair) continue;
    const Integer W = Pair->GetWidth();
    Pair->SetBounds(Mirrored ? Edge : Edge - W, 0, W, ClientHeight());
    Edge += Mirrored ? W : -W;
  }
  if (HandleAllocated()) {
    // Keeps the text clear of the arrows: in the same example it ends at 100 - 32 - 2 = 66. Edit
    // controls honour EM_SETRECTNP only in multiline form, which is why CreateParams asks for
    // ES_MULTILINE.
    TRect R = Mirrored ? TRect{ButtonsWidth() + 1, 0, ClientWidth() - 1, ClientHeight() + 1}
                       : TRect{0, 0, ClientWidth() - ButtonsWidth() - 2, ClientHeight() + 1};
    SendMessageA(Handle(), EM_SETRECTNP, 0, LPARAM(&R));
  }
}

// Translates the press into the matching arrow key, so buttons and keyboard share Spin. The empty
// shift state means that holding Ctrl during a press does not turn it into a page step.
void TdxPSSpinEdit::LineClick(TObject*, TUDBtnType Button) {
  if (GetTabStop() && CanFocus()) SetFocus();
  Spin(Button == btNext ? VK_UP : VK_DOWN, {});
}

void TdxPSSpinEdit::PageClick(TObject*, TUDBtnType Button) {
  if (GetTabStop() && CanFocus()) SetFocus();
  Spin(Button == btNext ? VK_PRIOR : VK_NEXT, {});
}

// One step for a key or a button. While FSpinning is set, Change is silent, so the text updates
// made by SetValue and by an OnButtonClick handler are reported together by a single Change at the
// end.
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
      // Ctrl with an arrow key counts as a page step, so page steps work from the keyboard even
      // when the page buttons are not shown.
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
  // At a limit the text stays as it was: spinning up at the maximum still raises OnButtonClick,
  // but the edit is not marked as modified and no Change follows.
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
  // Control characters pass, so that editing shortcuts keep working, but Backspace is refused when
  // the editor is disabled because it would alter the text.
  if (Key < ' ') return FEditorEnabled || Key != VK_BACK;
  // Characters of the legend may be typed, so that a deleted one can be restored. For "mm" these
  // are the letter m and the space that ShownLegend puts in front.
  if (ShownLegend().find(Key) != AnsiString::npos) return true;
  return FValueType == svtFloat && Key == FormatSettings().DecimalSeparator;
}

void TdxPSSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited call comes first, so the tests below see the key as it left that call. Setting
  // Key to 0 afterwards keeps the edit from also moving the caret.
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
    // Return and Escape pass even when typing is refused, because they are passed on to the form
    // further down.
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
    // A multiline edit would keep these two keys for itself. Sending them to the form as dialog
    // keys lets its default and cancel buttons respond.
    if (TCustomForm* F = GetParentForm(this)) F->Perform(CM_DIALOGKEY, Key, 0);
    // Without this the multiline edit would insert a line break into the number.
    if (Key == VK_RETURN) Key = 0;
  }
}

void TdxPSSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Multiline is needed for the text rectangle that UpdateButtons sets, and clipping children
  // keeps the edit from painting over its arrow pairs. The inherited alignment bits are cleared
  // next; left needs no bit of its own, as ES_LEFT is zero.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  Params.Style &= ~DWORD(ES_CENTER | ES_RIGHT);
  // Left and right trade places under right-to-left reading.
  TAlignment Alignment = FAlignment;
  if (IsRightToLeft() && Alignment != taCenter)
    Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  if (Alignment == taRightJustify)
    Params.Style |= ES_RIGHT;
  else if (Alignment == taCenter)
    Params.Style |= ES_CENTER;
}

void TdxPSSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The text rectangle belongs to the window and is lost with it, so it is set again for each new
  // one.
  UpdateButtons();
}

void TdxPSSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUT:
    case WM_PASTE:
      // Cut and paste reach the edit as messages and do not pass through KeyPress, so the ban on
      // editing has to be repeated here.
      if (!FEditorEnabled || GetReadOnly()) return;
      break;
    case WM_CONTEXTMENU:
      // A right click on a spin button without a menu of its own ends here
      // rather than opening the form's menu.
      if (!HandleAllocated() || HWND(Message.WParam) != Handle()) return;
      break;
    case CM_EXIT:
      TCustomEdit::WndProc(Message);
      // A typed value is clamped and formatted when the edit is left.
      SetValue(GetValue());
      return;
    case WM_MOUSEWHEEL: {
      TCustomEdit::WndProc(Message);
      const short Delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      // Ctrl picks the page pair if there is one, otherwise the line pair turns. The step goes
      // through the button's Scroll and OnClick into Spin, one step for a message whatever the
      // size of the delta.
      TdxUpDown* B = GetKeyState(VK_CONTROL) < 0 && FPageButtons ? FPageButtons : FLineButtons;
      if (B) B->Scroll(Delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      Message.Result = 1;
      return;
    }
    case CM_ENABLEDCHANGED:
      if (FLineButtons) FLineButtons->SetEnabled(GetEnabled());
      if (FPageButtons) FPageButtons->SetEnabled(GetEnabled());
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      // The buttons pass theirs on: over them the mouse is still over the
      // edit, and leaving them may leave the edit.
      TPoint C{};
      GetCursorPos(&C);
      TRect W{};
      if (HandleAllocated()) GetWindowRect(Handle(), &W);
      // Entering the edit itself counts as over. In the other cases the cursor position decides:
      // moving from the text onto an arrow is a leave for the edit, but the cursor is still inside
      // its window and the border stays hot.
      FMouseOver = (Message.Msg == CM_MOUSEENTER && Message.LParam == 0) || W.Contains(C);
      // A message passed on by a button concerns the edit's border only, so it ends here and the
      // inherited handling does not take it for the edit's own.
      if (Message.LParam != 0) {
        DrawFlatBorder();
        return;
      }
      break;
    }
    default: break;
  }
  // The inherited handling runs first: it may draw a border of its own, and DrawFlatBorder has to
  // paint over it.
  TCustomEdit::WndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE: UpdateButtons(); break;
    case WM_NCPAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
    case CM_ENABLEDCHANGED: DrawFlatBorder(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The colour combo

namespace {
// Name is the number of a string resource that FillList loads for the item text; Color goes into
// the item's object slot.
struct TNamedColor {
  unsigned Name;
  TColor Color;
};
const TNamedColor PureColors[20] = {
    {64164, TColor(0x000000)}, {64240, TColor(0x008080)}, {64241, TColor(0x808000)}, {64166, TColor(0x008000)},
    {64242, TColor(0xC0DCC0)}, {64243, TColor(0x00FF00)}, {64244, TColor(0x800000)}, {64245, TColor(0xFF0000)},
    {64246, TColor(0xFFFF00)}, {64247, TColor(0xF0CAA6)}, {64248, TColor(0x808080)}, {64249, TColor(0xA4A0A0)},
    {64250, TColor(0xC0C0C0)}, {64251, TColor(0x000080)}, {64252, TColor(0x800080)}, {64253, TColor(0xFF00FF)},
    {64254, TColor(0x0000FF)}, {64255, TColor(0xF0FBFF)}, {64256, TColor(0x00FFFF)}, {64257, TColor(0xFFFFFF)}};
// The system colours 0..24 in order; 0 means a text without an entry of
// the printing range's own ("InfoBk").
const unsigned SystemColorNames[25] = {64127, 64258, 64259, 64260, 64261, 64262, 64263, 64264, 64265,
                                       64266, 64267, 64268, 64269, 64270, 64271, 64272, 64273, 64274,
                                       64275, 64276, 64277, 64278, 64279, 64280, 0};
// The object slot of a list item carries the colour itself and is no pointer, so it must not be
// dereferenced or freed. Going through an unsigned 32-bit value avoids sign extension on 64-bit
// builds, and AsColor reverses the steps.
TObject* AsObject(TColor C) { return reinterpret_cast<TObject*>(std::intptr_t(std::uint32_t(C))); }
TColor AsColor(TObject* O) { return TColor(std::int32_t(std::uint32_t(reinterpret_cast<std::intptr_t>(O)))); }
// A non-zero top byte marks a system colour whose index is in the low byte: 0xFF000005 asks
// GetSysColor for colour 5. Other values are taken as plain RGB.
COLORREF Resolved(TColor C) {
  const std::uint32_t V = std::uint32_t(C);
  if (V & 0xFF000000u) return GetSysColor(int(V & 0xFF));
  return COLORREF(V);
}
}  // namespace

TdxPSColorCombo::TdxPSColorCombo(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csOwnerDrawFixed);
  UpdateItemHeight();
}

void TdxPSColorCombo::Published(TPublished<TdxPSColorCombo>& P) {
  using T = TdxPSColorCombo;
  P.Property("Anchors", &T::GetAnchors, &T::SetAnchors).Default(TAnchors{akLeft, akTop});
  // What the list holds before which colour is chosen from it.
  P.Property("AutoColor", &T::GetAutoColor, &T::SetAutoColor).Default(clWindowText);
  P.Property("AutoColorText", &T::GetAutoColorText, &T::SetAutoColorText).Stored(&T::IsAutoColorTextStored);
  P.Property("ColorTypes", &T::GetColorTypes, &T::SetColorTypes).Default(TdxColorTypes{ctPure, ctSystem});
  P.Property("CustomColorText", &T::GetCustomColorText, &T::SetCustomColorText).Stored(&T::IsCustomColorTextStored);
  P.Property("ShowAutoColor", &T::GetShowAutoColor, &T::SetShowAutoColor).Default(false);
  P.Property("ShowCustomColor", &T::GetShowCustomColor, &T::SetShowCustomColor).Default(true);
  P.Property("ColorValue", &T::GetColorValue, &T::SetColorValue).Default(0);
  P.Property("Color", &T::GetColor, &T::SetColor).Default(clWindow);
  SX_PUBLISH_DRAG_KIND(T);
  P.Property("DropDownCount", &T::GetDropDownCount, &T::SetDropDownCountAssigned).Default(8);
  P.Property("Enabled", &T::GetEnabled, &T::SetEnabled).Default(true);
  P.Property("EndEllipsis", &T::GetEndEllipsis, &T::SetEndEllipsis).Default(false);
  P.Property("Font", &T::GetFont, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
  P.Property("ParentFont", &T::GetParentFont, &T::SetParentFont).Default(true);
  P.Property("ParentShowHint", &T::GetParentShowHint, &T::SetParentShowHint).Default(true);
  SX_PUBLISH_POPUP_HINT(T);
  P.Property("ShowColorName", &T::GetShowColorName, &T::SetShowColorName).Default(true);
  P.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder).Default(-1);
  P.Property("TabStop", &T::GetTabStop, &T::SetTabStop).Default(true);
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
  P.Property("OnChange", &T::OnChange, &T::OnChange);
  P.Property("OnClick", &T::OnClick, &T::OnClick);
  P.Property("OnDropDown", &T::OnDropDown, &T::OnDropDown);
  P.Property("OnGetColorName", &T::OnGetColorName, &T::OnGetColorName);
  P.Property("OnGetSelectColorProc", &T::OnGetSelectColorProc, &T::OnGetSelectColorProc);
  SX_PUBLISH_KEY_EVENTS(T);
  SX_PUBLISH_DRAG_DOCK_EVENTS(T);
}

void TdxPSColorCombo::DefineProperties(TFiler* Filer) {
  TCustomComboBox::DefineProperties(Filer);
  // Assigned empty texts are not written as strings: these say they were.
  Filer->DefineProperty(
      "IsAutoColorTextAssigned",
      [this](TReader* R) {
        // The empty text differs from the default caption, so the setter takes it and marks it as
        // assigned. Without this entry a text cleared on purpose would come back as the default
        // after loading.
        if (R->ReadBoolean()) SetAutoColorText("");
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FAutoTextAssigned && FAutoColorText.empty());
  Filer->DefineProperty(
      "IsCustomColorTextAssigned",
      [this](TReader* R) {
        if (R->ReadBoolean()) SetCustomColorText("");
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FCustomTextAssigned && FCustomColorText.empty());
}

void TdxPSColorCombo::UpdateItemHeight() {
  // One and a half times the font height, at least 10. Font heights may be negative, hence the
  // absolute value: -12 gives -18 and then 18.
  SetItemHeight(std::max(std::abs(MulDiv(GetFont()->GetHeight(), 15, 10)), 10));
}

AnsiString TdxPSColorCombo::GetDefaultAutoColorText() const { return dxPSLoadStr(64125); }
AnsiString TdxPSColorCombo::GetDefaultCustomColorText() const { return dxPSLoadStr(64126); }
AnsiString TdxPSColorCombo::GetAutoColorText() const {
  // Goes by the flag and not by emptiness, so that an empty text can be a deliberate choice.
  return FAutoTextAssigned ? FAutoColorText : GetDefaultAutoColorText();
}
AnsiString TdxPSColorCombo::GetCustomColorText() const {
  return FCustomTextAssigned ? FCustomColorText : GetDefaultCustomColorText();
}

// The order is relied on elsewhere: the automatic entry is at index 0 and the custom one is last.
// With the published defaults there are 20 pure and 25 system colours and the custom entry, 46 in
// all, with the custom one at index 45. That entry holds CustomColorMarker until a colour is
// picked.
void TdxPSColorCombo::FillList() {
  TStrings* L = GetItems();
  L->BeginUpdate();
  L->Clear();
  if (FShowAutoColor) L->AddObject(GetAutoColorText(), AsObject(FAutoColor));
  if (FColorTypes.Contains(ctPure))
    for (const TNamedColor& N : PureColors) L->AddObject(dxPSLoadStr(N.Name), AsObject(N.Color));
  if (FColorTypes.Contains(ctSystem))
    for (int I = 0; I < 25; ++I)
      L->AddObject(SystemColorNames[I] ? dxPSLoadStr(SystemColorNames[I]) : AnsiString("InfoBk"),
                   AsObject(TColor(std::int32_t(0xFF000000u | unsigned(I)))));
  if (FShowCustomColor) L->AddObject(GetCustomColorText(), AsObject(CustomColorMarker));
  L->EndUpdate();
  if (L->GetCount() > 0) SetItemIndex(0);
}

void TdxPSColorCombo::CreateWnd() {
  TCustomComboBox::CreateWnd();
  FillList();
  if (FHasSaved) {
    // FillList has just selected the first entry, so the colour kept in FSavedColor has to be
    // selected again.
    FHasSaved = false;
    // A colour assigned before the list existed is looked for as it was
    // given; one that survives a new window by its RGB value.
    const Integer I = FSavedAssigned ? -1 : IndexOfColor(FSavedColor);
    FSavedAssigned = false;
    // If the colour is not in the fresh list, SetColorValue puts it into the custom entry. That is
    // how a picked colour survives a new window, as FillList has reset the entry to the marker.
    if (I >= 0)
      SetItemIndex(I);
    else
      SetColorValue(FSavedColor);
  }
}

void TdxPSColorCombo::DestroyWnd() {
  // Read before the inherited call, while window and list still exist. The setters that call
  // RecreateWnd depend on this to keep the selection.
  FSavedColor = GetColorValue();
  FHasSaved = true;
  FSavedAssigned = false;
  TCustomComboBox::DestroyWnd();
}

TColor TdxPSColorCombo::ItemColor(Integer Index) { return AsColor(GetItems()->GetObjects(Index)); }

bool TdxPSColorCombo::IsCustomIndex(Integer Index) {
  return FShowCustomColor && Index == GetItems()->GetCount() - 1;
}

TColor TdxPSColorCombo::GetColorValue() {
  // Set before the window filled the list: the colour it will select.
  if (FHasSaved && !HandleAllocated()) return FSavedColor;
  const Integer I = GetItemIndex();
  // Nothing selected: the default colour rather than item -1.
  if (I < 0 || I >= GetItems()->GetCount()) return TColor(0);
  return ItemColor(I);
}

void TdxPSColorCombo::SetColorValue(TColor Value) {
  if (!HandleAllocated()) {
    // The list is filled with the window: the colour waits for it.
    FSavedColor = Value;
    FHasSaved = true;
    FSavedAssigned = true;
    return;
  }
  TStrings* L = GetItems();
  // Compares the stored values and not what they look like: a system colour and a pure one that
  // show the same RGB remain different entries. The first match wins, so an automatic entry with
  // the same value is preferred.
  for (Integer I = 0; I < L->GetCount(); ++I)
    if (ItemColor(I) == Value) {
      SetItemIndex(I);
      return;
    }
  // An unknown colour replaces the one held by the custom entry. When that entry is not shown the
  // call changes nothing.
  if (FShowCustomColor && L->GetCount() > 0) {
    L->SetObjects(L->GetCount() - 1, AsObject(Value));
    SetItemIndex(L->GetCount() - 1);
    Invalidate();
  }
}

// Finds the first entry that looks the same on screen, with system colours resolved to RGB, or
// returns -1. The marker is left out, because it stands for no chosen colour and its bits would
// still resolve to something.
Integer TdxPSColorCombo::IndexOfColor(TColor AColor) {
  const COLORREF Want = Resolved(AColor);
  for (Integer I = 0; I < GetItems()->GetCount(); ++I) {
    const TColor C = ItemColor(I);
    if (C != CustomColorMarker && Resolved(C) == Want) return I;
  }
  return -1;
}

AnsiString TdxPSColorCombo::GetColorName(Integer Index) {
  AnsiString S = GetItems()->GetStrings(Index);
  if (OnGetColorName) {
    const TdxColorKind K = IsAutoIndex(Index) ? ckAuto : IsCustomIndex(Index) ? ckCustom : ckNormal;
    // The handler gets S to change, so it can replace the list text; without a handler the text is
    // returned as it is.
    OnGetColorName(this, Index, ItemColor(Index), K, S);
  }
  return S;
}

TdxSelectColorProc TdxPSColorCombo::GetSelectColorProc() {
  TdxSelectColorProc Proc;
  if (OnGetSelectColorProc) OnGetSelectColorProc(this, Proc);
  // A missing handler, or one that leaves Proc empty, falls back to the shared colour dialog. A
  // false result means cancelled and leaves the colour untouched.
  if (!Proc)
    Proc = [](TColor& C) {
      TdxPSColorDialog* D = PSColorDialog();
      D->SetColor(C);
      if (!D->Execute()) return false;
      C = D->GetColor();
      return true;
    };
  return Proc;
}

void TdxPSColorCombo::SelectCustomColor() {
  TStrings* L = GetItems();
  if (L->GetCount() == 0) return;
  const Integer Custom = L->GetCount() - 1;
  TColor C = ItemColor(Custom);
  TdxSelectColorProc Proc = GetSelectColorProc();
  if (!Proc) return;
  // The marker is not a colour to start from, so the first choice begins with black; later ones
  // begin with the colour picked last.
  TColor Start = C == CustomColorMarker ? clBlack : C;
  if (!Proc(Start)) {
    // After a cancel the entry that holds the stored custom colour is selected, so the combo stays
    // on a valid item.
    SetColorValue(ItemColor(Custom));
    return;
  }
  // A picked colour that the list already has selects that entry and leaves the custom one as it
  // was. Only a new colour is written into the custom entry.
  for (Integer I = 0; I < L->GetCount(); ++I)
    if (ItemColor(I) == Start) {
      if (I != GetItemIndex()) SetItemIndex(I);
      return;
    }
  L->SetObjects(Custom, AsObject(Start));
  Invalidate();
}

void TdxPSColorCombo::Click() {
  // The test for >= 0 matters for an empty list: there the index and GetCount() - 1 are both -1
  // and would count as the custom entry.
  if (FShowCustomColor && GetItemIndex() == GetItems()->GetCount() - 1 && GetItemIndex() >= 0) SelectCustomColor();
  TCustomComboBox::Click();
}

void TdxPSColorCombo::KeyDown(Word& Key, TShiftState Shift) {
  TCustomComboBox::KeyDown(Key, Shift);
  // With the list closed, arrow keys can reach the custom entry without a close-up and so without
  // Click. Return then opens the colour choice, also to change a colour picked before.
  if (Key == VK_RETURN && !GetDroppedDown() && FShowCustomColor && GetItemIndex() >= 0 &&
      GetItemIndex() == GetItems()->GetCount() - 1)
    Click();
}

void TdxPSColorCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_FONTCHANGED) {
    // The inherited handling goes first; the item height is then computed from the font now in
    // force.
    TCustomComboBox::Dispatch(Message);
    UpdateItemHeight();
    return;
  }
  if (Message.Msg == CN_COMMAND) {
    switch (SHORT(HIWORD(Message.WParam))) {
      case CBN_SELCHANGE:
        // Handled without the inherited call: the change is reported at once, while Click, which
        // may open the colour dialog, waits for CBN_CLOSEUP. Passing over the custom entry
        // therefore does not open the dialog.
        SetText(GetItemIndex() >= 0 ? GetItems()->GetStrings(GetItemIndex()) : AnsiString());
        Change();
        return;
      case CBN_DROPDOWN:
        FOpened = true;
        // Until a count has been assigned, the list opens tall enough for its entries.
        if (!FDropDownCountAssigned) SetDropDownCount(GetItems()->GetCount());
        break;
      case CBN_CLOSEUP:
        TCustomComboBox::Dispatch(Message);
        // FOpened is set on opening and cleared by CBN_SELENDCANCEL, which comes before the
        // close-up. A list left with Escape therefore closes without a Click.
        if (FOpened) {
          FOpened = false;
          Click();
        }
        return;
      case CBN_SELENDCANCEL: FOpened = false; break;
      default: break;
    }
  }
  TCustomComboBox::Dispatch(Message);
}

// Published in place of the plain setter so that an explicit count, even one equal to the default,
// switches off the automatic height.
void TdxPSColorCombo::SetDropDownCountAssigned(Integer Value) {
  FDropDownCountAssigned = true;
  SetDropDownCount(Value);
}

void TdxPSColorCombo::DrawItem(Integer Index, TRect R, TOwnerDrawState State) {
  TCanvas* C = Canvas();
  HDC DC = C->GetHandle();
  C->FillRect(R);
  R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const bool Auto = IsAutoIndex(Index), Custom = IsCustomIndex(Index);
  // The automatic and the custom entry show their text even when colour names are off, as the
  // colour alone would not tell what they are.
  const bool Names = FShowColorName || Auto || Custom;
  TRect Box = R, Text = R;
  if (Names) {
    // The colour box takes 22 pixels and the text starts 6 further on: with R.Left at 2, the box
    // spans 2..24 and the text begins at 30. Without a name the box fills the row.
    Box.Right = Box.Left + 22;
    Text.Left = Box.Right + 6;
  }
  const TColor ItemC = ItemColor(Index);
  const TColor OldBrush = C->Brush()->GetColor();
  const TBrushStyle OldStyle = C->Brush()->GetStyle();
  C->Pen()->SetColor(clBtnShadow);
  if (Auto)
    C->Brush()->SetColor(FAutoColor);
  else if (Custom && ItemC == CustomColorMarker)
    C->Brush()->SetStyle(bsClear);
  else
    C->Brush()->SetColor(ItemC);
  C->Rectangle(Box.Left, Box.Top, Box.Right, Box.Bottom);
  C->Brush()->SetColor(OldBrush);
  C->Brush()->SetStyle(OldStyle);
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  if (!GetEnabled()) C->Font()->SetColor(clInactiveCaptionText);
  if (Names) {
    AnsiString S = GetColorName(Index);
    // Asking for the handle again lets the canvas select its current font, whose colour may have
    // changed just above, before GDI is called directly.
    C->GetHandle();
    DrawTextA(DC, S.data(), Integer(S.size()), &Text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (FEndEllipsis ? DT_END_ELLIPSIS : 0u));
  }
  // A line of two pixels sets the automatic entry apart. Item 0 paints its own last pixel row and
  // item 1 its first, hence the offsets that undo the inset of 2. The closed part of the combo is
  // left without it.
  if (FShowAutoColor && !State.Contains(odComboBoxEdit)) {
    HBRUSH B = GetSysColorBrush(COLOR_WINDOWTEXT);
    if (Index == 0) {
      const TRect L{R.Left - 2, R.Bottom + 1, R.Right + 2, R.Bottom + 2};
      FillRect(DC, &L, B);
    } else if (Index == 1) {
      const TRect L{R.Left - 2, R.Top - 2, R.Right + 2, R.Top - 1};
      FillRect(DC, &L, B);
    }
  }
  SetBkMode(DC, OldMode);
}

void TdxPSColorCombo::SetAutoColor(TColor Value) {
  if (Value == FAutoColor) return;
  FAutoColor = Value;
  // The colour sits in item 0 and can be replaced in place; a change of the text or of the set of
  // entries needs a new window and list.
  if (FShowAutoColor && GetItems()->GetCount() > 0) GetItems()->SetObjects(0, AsObject(Value));
  if (FShowAutoColor && GetItemIndex() == 0) Invalidate();
}
void TdxPSColorCombo::SetShowAutoColor(bool Value) {
  if (Value == FShowAutoColor) return;
  FShowAutoColor = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TdxPSColorCombo::SetShowCustomColor(bool Value) {
  if (Value == FShowCustomColor) return;
  FShowCustomColor = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TdxPSColorCombo::SetColorTypes(TdxColorTypes Value) {
  // An empty set would leave the list without named colours, so it is taken as ctPure. This
  // happens before the comparison, so clearing a set that is already ctPure changes nothing.
  if (Value.Empty()) Value = TdxColorTypes{ctPure};
  if (Value == FColorTypes) return;
  FColorTypes = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TdxPSColorCombo::SetShowColorName(bool Value) {
  if (Value == FShowColorName) return;
  FShowColorName = Value;
  Invalidate();
}
void TdxPSColorCombo::SetEndEllipsis(bool Value) {
  if (Value == FEndEllipsis) return;
  FEndEllipsis = Value;
  Invalidate();
}
void TdxPSColorCombo::SetAutoColorText(const AnsiString& Value) {
  // Assigning the text that is already shown does not set the flag, so an unassigned text goes on
  // following the resource.
  if (Value == GetAutoColorText()) return;
  FAutoColorText = Value;
  FAutoTextAssigned = true;
  if (FShowAutoColor && HandleAllocated()) RecreateWnd();
}
void TdxPSColorCombo::SetCustomColorText(const AnsiString& Value) {
  if (Value == GetCustomColorText()) return;
  FCustomColorText = Value;
  FCustomTextAssigned = true;
  if (FShowCustomColor && HandleAllocated()) RecreateWnd();
}

// ---------------------------------------------------------------------------
// The picture scroll box

void TdxPSImageScrollBox::Published(TPublished<TdxPSImageScrollBox>& P) {
  using T = TdxPSImageScrollBox;
  SX_PUBLISH_CONTROL_BASICS(T);
  P.Property("Center", &T::GetCenter, &T::SetCenter).Default(true);
  SX_PUBLISH_COLOR(T).Default(clBtnFace);
  P.Property("Ctl3D", &T::GetCtl3D, &T::SetCtl3D).Stored(&T::IsCtl3DStored);
  P.Property("HintText", &T::GetHintText, &T::SetHintText);
  P.Property("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
  P.Property("ParentCtl3D", &T::GetParentCtl3D, &T::SetParentCtl3D).Default(true);
  P.Property("Picture", &T::GetPicture, &T::SetPicture);
  SX_PUBLISH_TAB(T, false);
  P.Property("OnResize", &T::OnResize, &T::OnResize);
  SX_PUBLISH_KEY_EVENTS(T);
}

TdxPSImageScrollBox::TdxPSImageScrollBox(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  // A change of the picture resets the scroll position and the bars through this event.
  FPicture->OnChange = TNotifyEvent(this, &TdxPSImageScrollBox::PictureChanged);
  GetFont()->SetStyle(TFontStyles{fsBold});
  SetParentFont(false);
  SetBounds(GetLeft(), GetTop(), 185, 41);
  FImages = new TImageList(this);
  LoadImages();
  CreateMenu();
  // The printing system's menus may take another form (the bar-based
  // preview window's): the controller shows this one too.
  PSPopupMenuController()->RegisterControl(this);
}

void TdxPSImageScrollBox::LoadImages() {
  // The order matters: CreateMenu refers to these images as 0, 1 and 2. The bottom left pixel of
  // each bitmap gives its transparent colour.
  for (const char* Name : {"IDB_DXPSPREVIEW", "IDB_DXPSCOPY", "IDB_DXPSSAVE"}) {
    TBitmap B;
    if (LoadPSBitmap(&B, Name) && !B.Empty())
      FImages->AddMasked(&B, B.Canvas()->GetPixel(0, B.GetHeight() - 1));
  }
}

void TdxPSImageScrollBox::CreateMenu() {
  FMenu = new TPopupMenu(this);
  FMenu->SetImages(FImages);
  auto Add = [&](const AnsiString& Caption, TShortCut Key, void (TdxPSImageScrollBox::*Click)(TObject*),
                 Integer Image) {
    auto* I = new TMenuItem(FMenu);
    I->SetCaption(Caption);
    if (Key) I->SetShortCut(Key);
    if (Click) I->OnClick = TNotifyEvent(this, Click);
    I->SetImageIndex(Image);
    FMenu->Items()->Add(I);
    return I;
  };
  // MenuPopup relies on this layout: commands at the even positions 0, 2 and 4, with separators at
  // 1 and 3. A new item has to keep the pattern or change both methods.
  Add(dxPSLoadStr(64281) + "...", 0, &TdxPSImageScrollBox::PreviewClick, 0);
  Add("-", 0, nullptr, -1);
  Add(dxPSLoadStr(64282), ShortCut('C', TShiftState{ssCtrl}), &TdxPSImageScrollBox::CopyClick, 1);
  Add("-", 0, nullptr, -1);
  Add(dxPSLoadStr(64283), ShortCut('S', TShiftState{ssCtrl}), &TdxPSImageScrollBox::SaveClick, 2);
  FMenu->OnPopup = TNotifyEvent(this, &TdxPSImageScrollBox::MenuPopup);
  SetPopupMenu(FMenu);
}

void TdxPSImageScrollBox::MenuPopup(TObject*) {
  const bool Has = HasPicture();
  const TdxPSImageScrollBoxMenuItem Kinds[3] = {psmiPreview, psmiCopy, psmiSave};
  TMenuItem* Items = FMenu->Items();
  for (int K = 0; K < 3; ++K) {
    // Kinds[K] belongs to item K * 2. If psmiCopy is not in the set, item 2 and the separator at 3
    // are both hidden. Commands that remain are disabled while there is no picture.
    TMenuItem* I = Items->Items(K * 2);
    I->SetVisible(FMenuItems.Contains(Kinds[K]));
    I->SetEnabled(Has);
    // Each separator follows the item above it.
    if (K < 2) Items->Items(K * 2 + 1)->SetVisible(I->GetVisible());
  }
}

TdxPSImageScrollBox::~TdxPSImageScrollBox() {
  // Undoes the registration made in the constructor, so the controller does not keep a pointer to
  // a destroyed control. A null answer means there is nothing to unregister from.
  if (TdxPSPopupMenuController* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead))
    C->UnregisterControl(this);
}

// A graphic object without content counts as no picture, so the hint text is shown for it.
bool TdxPSImageScrollBox::HasPicture() const {
  return FPicture->GetGraphic() && !FPicture->GetGraphic()->Empty();
}

void TdxPSImageScrollBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both bars are part of the style; UpdateScrollBars hides the ones not needed. The redraw styles
  // repaint the whole client on resizing, which a centred picture needs because it moves.
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.WindowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TdxPSImageScrollBox::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (HasPicture()) Invalidate();
}

void TdxPSImageScrollBox::SetHintText(const AnsiString& Value) {
  if (Value == FHintText) return;
  FHintText = Value;
  if (!HasPicture()) Invalidate();
}

void TdxPSImageScrollBox::PictureChanged(TObject*) {
  // The old offset may lie outside the new picture, so the view returns to the top left before the
  // bars are set.
  FPos = {};
  UpdateScrollBars();
  Invalidate();
}

void TdxPSImageScrollBox::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const bool Has = HasPicture();
  const Integer PW = Has ? FPicture->Width() : 0, PH = Has ? FPicture->Height() : 0;
  // Judged by the client without the bars: a picture that fits it needs
  // none, and one bar may make the other needed.
  const DWORD Style = DWORD(GetWindowLongA(Handle(), GWL_STYLE));
  const Integer BarW = GetSystemMetrics(SM_CXVSCROLL), BarH = GetSystemMetrics(SM_CYHSCROLL);
  // The client size leaves out the bars now showing, so their width is added back. The decision
  // then does not depend on the present state and gives the same answer when a bar appears and
  // WM_SIZE calls this again.
  const Integer FullW = ClientWidth() + ((Style & WS_VSCROLL) ? BarW : 0);
  const Integer FullH = ClientHeight() + ((Style & WS_HSCROLL) ? BarH : 0);
  bool H = PW > FullW, V = PH > FullH;
  // One bar takes room from the other direction. A 190 by 120 picture in a 200 by 100 view with
  // bars of 17 needs the vertical one, since 120 > 100; that leaves 183 of width, so the
  // horizontal one is needed too.
  if (H && !V) V = PH > FullH - BarH;
  if (V && !H) H = PW > FullW - BarW;
  SCROLLINFO SI{};
  SI.cbSize = sizeof SI;
  SI.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // A page larger than the range hides the bar.
  SI.nMax = std::max(PW - 1, 0);
  SI.nPage = UINT(H ? std::max(FullW - (V ? BarW : 0), 1) : SI.nMax + 2);
  SI.nPos = H ? FPos.X : 0;
  SetScrollInfo(Handle(), SB_HORZ, &SI, TRUE);
  SI.nMax = std::max(PH - 1, 0);
  SI.nPage = UINT(V ? std::max(FullH - (H ? BarH : 0), 1) : SI.nMax + 2);
  SI.nPos = V ? FPos.Y : 0;
  SetScrollInfo(Handle(), SB_VERT, &SI, TRUE);
}

// Limits the offset to what the view cannot show: a picture 250 wide in a client of 200 allows
// 0..50, a smaller one only 0. FPos is stored before UpdateScrollBars, which places the thumbs by
// it.
void TdxPSImageScrollBox::ScrollTo(TPoint P) {
  const Integer MaxX = std::max(FPicture->Width() - ClientWidth(), 0);
  const Integer MaxY = std::max(FPicture->Height() - ClientHeight(), 0);
  P = {std::clamp(P.X, 0, MaxX), std::clamp(P.Y, 0, MaxY)};
  if (P == FPos) return;
  FPos = P;
  UpdateScrollBars();
  Invalidate();
}

// Each axis is decided alone: where the picture is larger it is shifted by the scroll offset,
// otherwise centred or placed at 0. A picture 101 wide in a client of 200 starts at 99 / 2 = 49.
TPoint TdxPSImageScrollBox::PictureOrigin() const {
  const Integer W = FPicture->Width(), H = FPicture->Height();
  const Integer CW = ClientWidth(), CH = ClientHeight();
  const Integer X = W > CW ? -FPos.X : FCenter ? (CW - W) / 2 : 0;
  const Integer Y = H > CH ? -FPos.Y : FCenter ? (CH - H) / 2 : 0;
  return {X, Y};
}

void TdxPSImageScrollBox::DrawBackground(HDC DC) {
  const TPoint O = PictureOrigin();
  const Integer W = FPicture->Width(), H = FPicture->Height();
  const Integer CW = ClientWidth(), CH = ClientHeight();
  // The areas left, right, above and below the picture. The rest is not filled first, which avoids
  // flicker; for a scrolled picture the left strip has a negative right edge and is skipped as
  // empty.
  const TRect Strips[4] = {{0, 0, O.X, CH},
                           {O.X + W - 1, 0, CW, CH},
                           {O.X, 0, O.X + W, O.Y},
                           {O.X, O.Y + H, O.X + W, CH}};
  HBRUSH B = CreateSolidBrush(ColorToRGB(GetColor()));
  for (const TRect& R : Strips)
    if (!R.IsEmpty() && RectVisible(DC, &R)) FillRect(DC, &R, B);
  DeleteObject(B);
}

void TdxPSImageScrollBox::DrawPicture(HDC) {
  const TPoint O = PictureOrigin();
  // The canvas is clipped to what needs painting: a picture far larger than
  // the view costs only its visible part.
  Canvas()->Draw(O.X, O.Y, FPicture->GetGraphic());
}

void TdxPSImageScrollBox::DrawNoPicture(HDC DC) {
  const TRect C = GetClientRect();
  FillRect(DC, &C, GetSysColorBrush(COLOR_BTNFACE));
  if (FHintText.empty()) return;
  Canvas()->SetFont(GetFont());
  Canvas()->GetHandle();
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(clBtnText));
  AnsiString T = FHintText;
  TRect M = C;
  // Measured first and then centred by hand, because DrawText ignores DT_VCENTER for text of
  // several lines. A text of 120 by 26 in a client of 200 by 100 goes to 40, 37.
  DrawTextA(DC, T.data(), Integer(T.size()), &M, DT_CALCRECT | DT_WORDBREAK);
  TRect R{(C.Width() - M.Width()) / 2, (C.Height() - M.Height()) / 2, 0, 0};
  R.Right = R.Left + M.Width();
  R.Bottom = R.Top + M.Height();
  DrawTextA(DC, T.data(), Integer(T.size()), &R, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

void TdxPSImageScrollBox::PaintControl(HDC DC) {
  // Cleared at each paint, so a picture that failed once is tried again and a replaced one starts
  // fresh.
  FPaintFailed = false;
  try {
    if (HasPicture()) {
      DrawBackground(DC);
      DrawPicture(DC);
    } else
      DrawNoPicture(DC);
  } catch (const std::exception&) {
    // A picture from a stored report or a user file that cannot draw
    // itself: the hint text instead.
    FPaintFailed = true;
    DrawNoPicture(DC);
  }
}

void TdxPSImageScrollBox::Paint() { PaintControl(Canvas()->GetHandle()); }

void TdxPSImageScrollBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased without doing it, since PaintControl covers the whole
    // client itself.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const bool V = Message.Msg == WM_VSCROLL;
      TPoint P = FPos;
      // A reference to one coordinate of the copy, so the same switch serves both directions and
      // the other axis keeps its value.
      Integer& C = V ? P.Y : P.X;
      const Integer Page = V ? ClientHeight() : ClientWidth();
      switch (LOWORD(Message.WParam)) {
        case SB_LINEUP: C -= 16; break;
        case SB_LINEDOWN: C += 16; break;
        case SB_PAGEUP: C -= Page; break;
        case SB_PAGEDOWN: C += Page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO SI{};
          SI.cbSize = sizeof SI;
          // The message holds the thumb position in 16 bits only, so the full 32-bit position is
          // asked for; large pictures would otherwise jump back.
          SI.fMask = SIF_TRACKPOS;
          GetScrollInfo(Handle(), V ? SB_VERT : SB_HORZ, &SI);
          C = SI.nTrackPos;
          break;
        }
        default: break;
      }
      // The new position may be out of range here; ScrollTo limits it and skips the repaint if
      // nothing moved.
      ScrollTo(P);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL: {
      const short D = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      const DWORD Style = DWORD(GetWindowLongA(Handle(), GWL_STYLE));
      // The wheel drives the vertical bar if it is showing, otherwise the horizontal one, one line
      // of 16 pixels for a message.
      if (Style & WS_VSCROLL)
        Perform(WM_VSCROLL, D > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      else if (Style & WS_HSCROLL)
        Perform(WM_HSCROLL, D > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      Message.Result = 1;
      return;
    }
    case WM_MOUSEACTIVATE:
      if (CanFocus()) SetFocus();
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_SIZE || Message.Msg == WM_CREATE) UpdateScrollBars();
}

void TdxPSImageScrollBox::CopyToClipboard() {
  if (HasPicture()) Clipboard()->Assign(FPicture->GetGraphic());
}

void TdxPSImageScrollBox::SaveToFile(const AnsiString& FileName) {
  if (HasPicture()) FPicture->SaveToFile(FileName);
}

bool TdxPSImageScrollBox::Save() {
  if (!HasPicture()) return false;
  TSavePictureDialog D(nullptr);
  // The class of the graphic decides extension and filter, because SaveToFile writes the picture
  // in its present format and does not convert it. False means no picture or a cancelled dialog.
  const TGraphicClass C = FPicture->GetGraphic()->ClassType();
  D.SetDefaultExt(GraphicExtension(C));
  D.SetFilter(GraphicFilter(C));
  D.SetOptions(D.GetOptions() + TOpenOptions{ofOverwritePrompt});
  if (!D.Execute()) return false;
  SaveToFile(D.GetFileName());
  return true;
}

// ---------------------------------------------------------------------------
// The bitmap animator and the warning pane

void TdxPSBitmapAnimator::Published(TPublished<TdxPSBitmapAnimator>& P) {
  using T = TdxPSBitmapAnimator;
  SX_PUBLISH_CONTROL_BASICS(T);
  P.Property("AnimationSpeed", &T::GetAnimationSpeed, &T::SetAnimationSpeed).Default(10);
  P.Property("AnimationStepCount", &T::GetAnimationStepCount, &T::SetAnimationStepCount).Default(10);
  P.Property("Bitmap", &T::GetBitmap, &T::SetBitmap);
  P.Property("State", &T::GetState, &T::SetState).Default(false);
}

TdxPSBitmapAnimator::TdxPSBitmapAnimator(TComponent* AOwner)
    : TGraphicControl(AOwner), FBitmap(std::make_unique<TBitmap>()), FTimer(std::make_unique<TTimer>(nullptr)) {
  // The timer has no owner component and is held by the unique_ptr alone. It stays off until
  // Animate starts it.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(TNotifyEvent(this, &TdxPSBitmapAnimator::Tick));
}

TdxPSBitmapAnimator::~TdxPSBitmapAnimator() = default;

void TdxPSBitmapAnimator::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  // Cropped or extended to the size of the control, not scaled, so that BitmapTop can work with
  // the control's height.
  FBitmap->SetSize(GetWidth(), GetHeight());
  Invalidate();
}

void TdxPSBitmapAnimator::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FBitmap) FBitmap->SetSize(GetWidth(), GetHeight());
}

void TdxPSBitmapAnimator::SetState(bool Value) {
  if (Value == FState) return;
  FState = Value;
  StateChanged();
}

void TdxPSBitmapAnimator::StateChanged() {
  if (!FBitmap->Empty()) Animate();
  else Invalidate();
}

// Starts the slide from step 1, also when the state flips during a running one. With the defaults
// of 10 and 10, ticks raise FStep to 10 and the tenth tick sets it to 0 and stops the timer.
void TdxPSBitmapAnimator::Animate() {
  FStep = 1;
  Invalidate();
  FTimer->SetInterval(Cardinal(FAnimationSpeed));
  FTimer->SetEnabled(true);
}

void TdxPSBitmapAnimator::Tick(TObject*) {
  if (++FStep > FAnimationStepCount) {
    FStep = 0;
    FTimer->SetEnabled(false);
  }
  Invalidate();
}

// Gives the upper edge of the bitmap for the current step; at rest it is 0 when shown and the full
// height, out of sight, when hidden. Step is rounded up so the end is reached in time: for a
// height of 41 and 10 steps it is 5, and showing runs 36, 31 and so on to 0 at step 9. The step
// count is a divisor and must not be 0.
Integer TdxPSBitmapAnimator::BitmapTop() const {
  const Integer H = GetHeight();
  const Integer Step = (H + FAnimationStepCount - 1) / FAnimationStepCount;
  if (FStep == 0) return FState ? 0 : H;
  return FState ? std::max(H - FStep * Step, 0) : std::min(FStep * Step, H);
}

void TdxPSBitmapAnimator::Paint() {
  if (FBitmap->Empty()) return;
  const Integer Top = BitmapTop();
  if (Top >= GetHeight()) return;
  Canvas()->Draw(0, Top, FBitmap.get());
  if (FBitmap->GetWidth() < GetWidth()) {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect({FBitmap->GetWidth(), 0, GetWidth(), GetHeight()});
  }
}

void TdxPSWarningPane::Published(TPublished<TdxPSWarningPane>& P) {
  using T = TdxPSWarningPane;
  P.Property("Hint", &T::GetHint, &T::SetHint);
}

TdxPSWarningPane::TdxPSWarningPane(TComponent* AOwner) : TdxPSBitmapAnimator(AOwner) {
  GetFont()->SetName("Tahoma");
  GetFont()->SetColor(clInfoText);
  SetParentFont(false);
}

void TdxPSWarningPane::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TdxPSBitmapAnimator::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The inherited call has just resized the bitmap, and the place and wrapping of the text depend
  // on its size, so the content is drawn again.
  if (GetBitmap() && !FHintText.empty()) RenderBitmap();
}

void TdxPSWarningPane::SetHint(const AnsiString& Value) {
  if (Value == FHintText) return;
  FHintText = Value;
  RenderBitmap();
  if (GetState()) Invalidate();
}

void TdxPSWarningPane::SetStateAndHint(bool AState, const AnsiString& AHint) {
  if (AState == GetState()) {
    SetHint(AHint);
    return;
  }
  // A new text is rendered before the state changes, so the pane slides in with it. When the pane
  // is about to hide, AHint is ignored and the old text slides out.
  if (AState) SetHint(AHint);
  SetState(AState);
}

void TdxPSWarningPane::StateChanged() {
  TdxPSBitmapAnimator::StateChanged();
  // Runs on a change in either direction, so the sound comes on hiding as well as on showing.
  MessageBeep(0);
}

namespace {
TBitmap* WarningSign() {
  static std::unique_ptr<TBitmap> Sign;
  // Remembers the attempt and not its success: a bitmap that fails to load is not tried again, and
  // callers get null. The sign is shared by the panes and belongs to this function.
  static bool Tried = false;
  if (!Tried) {
    Tried = true;
    Sign = std::make_unique<TBitmap>();
    if (!LoadPSBitmap(Sign.get(), "IDB_DXPSWARNINGSIGN"))
      Sign.reset();
    else
      Sign->SetTransparent(true);
  }
  return Sign.get();
}
}  // namespace

void TdxPSWarningPane::RenderBitmap() {
  TBitmap* B = GetBitmap();
  if (B->GetWidth() <= 0 || B->GetHeight() <= 0) return;
  TCanvas* C = B->Canvas();
  C->Pen()->SetColor(clBtnShadow);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clInfoBk);
  C->Rectangle(0, 0, B->GetWidth(), B->GetHeight());
  TRect R{1, 1, B->GetWidth() - 1, B->GetHeight() - 1};
  Integer SignRight = R.Left + 2;
  if (TBitmap* S = WarningSign()) {
    C->Draw(R.Left + 2, R.Top + (R.Height() - S->GetHeight()) / 2, S);
    // The text starts 8 pixels after the sign: a sign 16 wide lies at 3..19 and the text begins at
    // 27. Without a sign SignRight stays 3 and the text begins at 11.
    SignRight = R.Left + 2 + S->GetWidth();
  }
  DrawHintText({SignRight + 6 + 2, R.Top + 2, R.Right - 2, R.Bottom - 2});
}

void TdxPSWarningPane::DrawHintText(TRect R) {
  TCanvas* C = GetBitmap()->Canvas();
  C->SetFont(GetFont());
  C->Brush()->SetStyle(bsClear);
  HDC DC = C->GetHandle();
  AnsiString T = FHintText;
  // The text is measured in the font just selected. If it fits, it is drawn as one vertically
  // centred line; otherwise it wraps from the top, as DT_VCENTER works for single lines only.
  FWrapped = C->TextWidth(T) > R.Width();
  DrawTextA(DC, T.data(), Integer(T.size()), &R,
            FWrapped ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE | DT_VCENTER));
}

// ---------------------------------------------------------------------------
// The paint panel

void TdxPSPaintPanel::Published(TPublished<TdxPSPaintPanel>& P) {
  using T = TdxPSPaintPanel;
  SX_PUBLISH_CONTROL_BASICS(T);
  SX_PUBLISH_COLOR(T).Default(clBtnFace);
  P.Property("Ctl3D", &T::GetCtl3D, &T::SetCtl3D).Stored(&T::IsCtl3DStored);
  P.Property("DoubleBuffered", &T::GetDoubleBuffered, &T::SetDoubleBuffered).Default(true);
  P.Property("DragKind", &T::GetDragKind, &T::SetDragKind).Default(dkDrag);
  P.Property("EdgeBorders", &T::GetEdgeBorders, &T::SetEdgeBorders)
      .Default(TdxEdgeBorders{ebLeft, ebTop, ebRight, ebBottom});
  P.Property("EdgeInner", &T::GetEdgeInner, &T::SetEdgeInner).Default(esRaised);
  P.Property("EdgeOuter", &T::GetEdgeOuter, &T::SetEdgeOuter).Default(esSunken);
  P.Property("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
  P.Property("ParentCtl3D", &T::GetParentCtl3D, &T::SetParentCtl3D).Default(true);
  SX_PUBLISH_TAB(T, false);
  P.Property("OnEndDock", &T::OnEndDock, &T::OnEndDock);
  P.Property("OnMouseEnter", &T::OnMouseEnter, &T::OnMouseEnter);
  P.Property("OnMouseLeave", &T::OnMouseLeave, &T::OnMouseLeave);
  P.Property("OnPaint", &T::OnPaint, &T::OnPaint);
  P.Property("OnResize", &T::OnResize, &T::OnResize);
  P.Property("OnStartDock", &T::OnStartDock, &T::OnStartDock);
  SX_PUBLISH_KEY_EVENTS(T);
}

TdxPSPaintPanel::TdxPSPaintPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetDoubleBuffered(true);
  SetBounds(GetLeft(), GetTop(), 185, 41);
}

// Width of the frame on each chosen side: 1 in the flat look, otherwise one pixel for each of the
// two edges in use, so 0 to 2. WM_NCCALCSIZE reserves exactly this, and the edges drawn in
// WM_NCPAINT have to fit into it.
Integer TdxPSPaintPanel::BorderWidth() const {
  if (!GetCtl3D()) return 1;
  return (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
}

void TdxPSPaintPanel::SetEdgeBorders(TdxEdgeBorders Value) {
  if (Value == FEdgeBorders) return;
  FEdgeBorders = Value;
  // Any border at all moves the client edge of the sides that change.
  if (HandleAllocated() && BorderWidth() > 0) RecreateWnd();
}
void TdxPSPaintPanel::SetEdgeInner(TdxEdgeStyle Value) {
  if (Value == FEdgeInner) return;
  FEdgeInner = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TdxPSPaintPanel::SetEdgeOuter(TdxEdgeStyle Value) {
  if (Value == FEdgeOuter) return;
  FEdgeOuter = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TdxPSPaintPanel::Paint() {
  if (OnPaint) OnPaint(this);
}

void TdxPSPaintPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      TCustomControl::WndProc(Message);
      // The cast holds for both forms of the message: LParam points either to a rectangle or to a
      // structure that begins with one. The inherited handling has already set it, and the frame
      // is taken off the chosen sides.
      auto* R = reinterpret_cast<TRect*>(Message.LParam);
      const Integer B = BorderWidth();
      if (R) {
        if (FEdgeBorders.Contains(ebLeft)) R->Left += B;
        if (FEdgeBorders.Contains(ebTop)) R->Top += B;
        if (FEdgeBorders.Contains(ebRight)) R->Right -= B;
        if (FEdgeBorders.Contains(ebBottom)) R->Bottom -= B;
      }
      return;
    }
    case WM_NCPAINT: {
      TCustomControl::WndProc(Message);
      // The client area excludes the frame, so the edges are drawn through the window DC, with the
      // window's corner as origin. BF_MONO gives the one-pixel flat line that BorderWidth counts
      // on.
      HDC DC = GetWindowDC(Handle());
      TRect R{0, 0, GetWidth(), GetHeight()};
      UINT Edge = 0;
      if (FEdgeInner == esRaised) Edge |= BDR_RAISEDINNER;
      if (FEdgeInner == esSunken) Edge |= BDR_SUNKENINNER;
      if (FEdgeOuter == esRaised) Edge |= BDR_RAISEDOUTER;
      if (FEdgeOuter == esSunken) Edge |= BDR_SUNKENOUTER;
      UINT Flags = 0;
      if (FEdgeBorders.Contains(ebLeft)) Flags |= BF_LEFT;
      if (FEdgeBorders.Contains(ebTop)) Flags |= BF_TOP;
      if (FEdgeBorders.Contains(ebRight)) Flags |= BF_RIGHT;
      if (FEdgeBorders.Contains(ebBottom)) Flags |= BF_BOTTOM;
      if (!GetCtl3D()) Flags |= BF_MONO;
      DrawEdge(DC, &R, Edge, Flags);
      ReleaseDC(Handle(), DC);
      return;
    }
    case WM_SETTEXT: Message.Result = 1; return;  // the panel shows no caption
    case CM_CTL3DCHANGED:
    case CM_PARENTCTL3DCHANGED:
      // The look decides how wide the edges are.
      TCustomControl::WndProc(Message);
      // With ParentCtl3D off, a change of the parent's look does not affect this panel and the
      // window can stay.
      if (Message.Msg == CM_PARENTCTL3DCHANGED && !GetParentCtl3D()) return;
      if (!FEdgeBorders.Empty() && HandleAllocated()) RecreateWnd();
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
