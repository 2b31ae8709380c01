/*
 * Implements what controls share: bounds, text, values taken from the parent, mouse events and
 * clicks in TControl; child lists, alignment, tab order, focus and reflected notifications in
 * TWinControl. A setter stores its value and then announces it through Perform, which runs
 * WindowProc, WndProc and Dispatch and ends in DefaultHandler when nobody handles the message. A
 * new size passes CheckNewSize in SetBounds and then asks the parent to align, which may set the
 * bounds of its children in turn. FParent and the parent's lists change together in InsertControl
 * and RemoveControl. While a form loads, layout is put off until Loaded.
 */
#include "platform/forms/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ActnList.h"
#include "platform/forms/ControlActionLink.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/IdentMaps.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

#include <cstring>

namespace {

// Color, Font and ShowHint can come from the parent. Turning the Parent…
// flag on asks the parent for its value at once, except while the control is
// read from a form description, where Loaded does it.
void SetParentFlag(TControl& C, bool& Flag, bool Value, UINT Msg) {
  if (Flag == Value) return;
  Flag = Value;
  // Flag is stored first because the handlers behind Msg return at once while it is false; turning
  // it off therefore copies nothing.
  if (C.GetParent() && !C.ComponentState().Contains(csReading)) C.Perform(Msg);
}

// Setting the value itself ends taking it from the parent; the change is
// announced only when the value really changes.
template <class T>
void SetOwnValue(TControl& C, T& Field, bool& FromParent, const T& Value, UINT Msg) {
  // Cleared even when the value is equal: setting the colour a control already inherits still ends
  // the inheritance.
  FromParent = false;
  if (Field == Value) return;
  Field = Value;
  C.Perform(Msg);
}
// Both directions of the conversion read this one table, so an entry added here gets its name and
// its number together.
constexpr TIdentMapEntry CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},       {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},     {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},   {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},       {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

// Each coordinate keeps its low 16 bits: (-1, 5) becomes 0x0005FFFF, and GET_X_LPARAM reads -1
// back. Points outside the signed 16-bit range do not survive.
LPARAM PackPoint(Integer X, Integer Y) {
  return LPARAM(std::uint32_t(std::uint16_t(X)) | (std::uint32_t(std::uint16_t(Y)) << 16));
}

template <class L, class T>
void EraseValue(L& List, T* Value) {
  List.erase(std::remove(List.begin(), List.end(), Value), List.end());
}
}  // namespace

bool CursorToIdent(Integer Cursor, AnsiString& Ident) { return IntToIdent(Cursor, Ident, CursorNames); }

bool IdentToCursor(const AnsiString& Ident, Integer& Cursor) { return IdentToInt(Ident, Cursor, CursorNames); }

const TTypeInfo* SxTypeInfo(TCursor*) {
  static const TTypeInfo Info = NamedIntegerTypeInfo("TCursor", &IdentToCursor, &CursorToIdent);
  return &Info;
}

// The anchors that go with an alignment. SetAlign installs them, and AlignControls compares
// against them to see whether the control was given others.
TAnchors AnchorAlign(TAlign Align) {
  switch (Align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // Messages enter through this replaceable member; Perform falls back to WndProc when it is
  // unassigned.
  WindowProc = TWndMethod(this, &TControl::WndProc);
  // From here on a change to the font counts as the control's own and ends ParentFont.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSizeConstraints*>(Source)) {
    FMaxHeight = S->FMaxHeight;
    FMaxWidth = S->FMaxWidth;
    FMinHeight = S->FMinHeight;
    FMinWidth = S->FMinWidth;
    // The fields are copied directly, so the setters' mutual correction cannot disturb a
    // half-copied set and the control is told once.
    Change();
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (FMaxHeight == Value) return;
  FMaxHeight = Value;
  // A new maximum pulls the minimum down with it: minimum 50, maximum set to 30, minimum becomes
  // 30. Zero means no limit and pulls nothing.
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (FMaxWidth == Value) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}

void TSizeConstraints::SetMinHeight(Integer Value) {
  if (FMinHeight == Value) return;
  FMinHeight = Value;
  // The reverse case: maximum 40, minimum set to 60, maximum becomes 60. A maximum of 0 stays
  // unlimited.
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

void TSizeConstraints::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

void TControl::ConstraintsChanged(TObject*) { AdjustSize(); }

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  // Asking for the present bounds is not idle: CheckNewSize applies the constraints and AutoSize
  // again, and a changed result is then stored.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool Result = true;
  if (OnCanResize.Assigned()) OnCanResize(this, NewWidth, NewHeight, Result);
  return Result;
}

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
  if (OnConstrainedResize.Assigned()) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstrainedResize(Integer& NewWidth, Integer& NewHeight) {
  Integer MinW = FConstraints->GetMinWidth(), MinH = FConstraints->GetMinHeight();
  Integer MaxW = FConstraints->GetMaxWidth(), MaxH = FConstraints->GetMaxHeight();
  // The handler edits these local limits, not the stored constraints.
  ConstrainedResize(MinW, MinH, MaxW, MaxH);
  // The maximum is tested first and the minimum only otherwise. If a handler leaves maximum 30 and
  // minimum 50, a width of 40 becomes 30 while 20 becomes 50.
  if (MaxW > 0 && NewWidth > MaxW) NewWidth = MaxW;
  else if (MinW > 0 && NewWidth < MinW) NewWidth = MinW;
  if (MaxH > 0 && NewHeight > MaxH) NewHeight = MaxH;
  else if (MinH > 0 && NewHeight < MinH) NewHeight = MinH;
}

bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight) {
  // Works on copies, so a refusal leaves the caller's width and height as they were.
  Integer W = NewWidth, H = NewHeight;
  if (!CanResize(W, H)) return false;
  DoConstrainedResize(W, H);
  // A client-aligned control is left out because its size comes from the room its parent has left.
  if (FAutoSize && !ComponentState().Contains(csLoading) && FAlign != alClient) {
    Integer W2 = W, H2 = H;
    if (CanAutoSize(W2, H2)) {
      // The automatic size has to respect the limits too; if CanAutoSize says no, the size limited
      // above stands.
      DoConstrainedResize(W2, H2);
      W = W2;
      H = H2;
    }
  }
  NewWidth = W;
  NewHeight = H;
  return true;
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  // Records that the font was set while loading, so ChangeScale knows to scale it.
  FScalingFlags.Include(sfFont);
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) { SetParentFlag(*this, FParentFont, Value, CM_PARENTFONTCHANGED); }

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont) return;
  if (Message.WParam != 0) FFont->Assign(reinterpret_cast<TFont*>(Message.LParam));
  else if (FParent) FFont->Assign(FParent->FFont.get());
  // Assign fires FontChanged, which clears the flag as if the user had set the font; it is put
  // back here.
  FParentFont = true;
}

void ForgetCaptureControl(TControl* Control);
void ForgetDragControl(TControl* Control);

TControl::~TControl() {
  Destroying();
  // The capture and drag code hold plain pointers to controls, so both must let go before the
  // object is gone.
  ForgetCaptureControl(this);
  ForgetDragControl(this);
  if (FParent) FParent->RemoveControl(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  // The link points at the action being destroyed, so the control drops the action now.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction()) SetAction(nullptr);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The notification follows the field: the old menu is unsubscribed, and the new one reports its
  // destruction to Notification.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* W = dynamic_cast<TWinControl*>(Value)) SetParent(W);
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Walks up from the new parent. Putting a panel into one of its own descendants would close the
  // parent chain into a ring, and loops that climb FParent would not end.
  for (TWinControl* P = AParent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // May change both sizes. The comparison below sees the corrected ones, so a request limited back
  // to the present size has no effect.
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Marks the old rectangle; the second call below marks the new one, so both places are
  // repainted.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Must precede RequestAlign: the aligner places anchored controls from these rules, and with the
  // old ones it would undo the move.
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TControl::Resize() {
  if (OnResize.Assigned()) OnResize(this);
}

TRect TControl::GetClientRect() const { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(TSize Value) {
  const TRect Client = GetClientRect();
  // Keeps the frame: at width 200 with a client width of 192, asking for 300 gives 308.
  SetBounds(FLeft, FTop, FWidth - Client.Right + Value.cx, FHeight - Client.Bottom + Value.cy);
}

TPoint TControl::ClientOrigin() const {
  // ClientToScreen and ScreenToClient build on this, so they also throw for a control without a
  // parent.
  if (!FParent) throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
  TPoint P = FParent->ClientOrigin();
  return {P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  const TPoint O = ClientOrigin();
  return {P.X + O.X, P.Y + O.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint O = ClientOrigin();
  return {P.X - O.X, P.Y - O.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign Old = FAlign;
  FAlign = Value;
  // Replaces anchors set earlier; a form that wants others must set them after Align.
  FAnchors = AnchorAlign(Value);
  if (!ComponentState().Contains(csLoading) && Old != alNone && Value != alNone && Old != alClient &&
      Value != alClient && Old != alCustom && Value != alCustom) {
    // Turning a bar from horizontal to vertical keeps its thickness.
    const bool WasHorizontal = Old == alTop || Old == alBottom;
    const bool IsHorizontal = Value == alTop || Value == alBottom;
    // A top bar 300 wide and 20 high becomes a left bar 20 wide and 300 high.
    if (WasHorizontal != IsHorizontal) SetBounds(FLeft, FTop, FHeight, FWidth);
  }
  AdjustSize();
  // Needed besides AdjustSize, since SetBounds returns early when the bounds stay the same.
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  // While the aligner itself moves the control the rules must stand still, so that later resizes
  // are still computed from the same reference.
  if (FAnchorMove || ComponentState().Contains(csLoading)) return;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    // A zero size switches the anchor arithmetic in AlignControls off; a left-top control simply
    // stays where it is.
    FOriginalParentSize = {0, 0};
    return;
  }
  // X holds the width when both sides are anchored, the left edge when only the right one is, and
  // the centre when neither is. Y works the same way for the height.
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  if (FParent) FOriginalParentSize = FParent->GetClientRect().BottomRight();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, WPARAM(Value));
  // Alignment skips hidden controls, so the neighbours close the gap or make room.
  RequestAlign();
  SendDockNotification(CM_VISIBLECHANGED, WPARAM(Value), 0);
}

void TControl::Show() {
  if (FParent) FParent->Show();
  SetVisible(true);
  BringToFront();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) { SetOwnValue(*this, FColor, FParentColor, Value, CM_COLORCHANGED); }

void TControl::SetParentColor(bool Value) { SetParentFlag(*this, FParentColor, Value, CM_PARENTCOLORCHANGED); }

AnsiString TControl::GetText() const { return GetTextInternal(); }

void TControl::SetText(const AnsiString& Value) {
  // The same bytes over Unicode text still replace its characters.
  if (GetTextInternal() == Value && GetWideTextInternal() == AnsiToWide(Value)) return;
  SetTextInternal(Value);
  Perform(CM_TEXTCHANGED);
  SendDockNotification(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TControl::SetWideText(const WideString& Value) {
  // The conversion can lose characters, so both forms are compared before the change is judged
  // empty.
  const AnsiString Ansi = WideToAnsi(Value);
  if (GetWideTextInternal() == Value && GetTextInternal() == Ansi) return;
  SetWideTextInternal(Value);
  Perform(CM_TEXTCHANGED);
  SendDockNotification(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Ansi.c_str()));
}

WideString TControl::GetWideTextInternal() const {
  // The wide copy counts only while it still converts to FText. WMSetText, for one, changes FText
  // alone, and the stale copy is then ignored.
  if (!FWideText.empty() && WideToAnsi(FWideText) == FText) return FWideText;
  return AnsiToWide(FText);
}

void TControl::SetWideTextInternal(const WideString& Value) {
  FText = WideToAnsi(Value);
  FWideText = Value;
}

void TControl::SetShowHint(bool Value) { SetOwnValue(*this, FShowHint, FParentShowHint, Value, CM_SHOWHINTCHANGED); }

void TControl::SetParentShowHint(bool Value) {
  SetParentFlag(*this, FParentShowHint, Value, CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  SetOwnValue(*this, FBiDiMode, FParentBiDiMode, Value, CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  SetParentFlag(*this, FParentBiDiMode, Value, CM_PARENTBIDIMODECHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

// Delivers the message directly, without the Windows queue, so it also reaches controls that have
// no window, and the answer is ready on return.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage M;
  M.Msg = Msg;
  M.WParam = WParam;
  M.LParam = LParam;
  if (WindowProc.Assigned()) WindowProc(M);
  else WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        // The double-click number lies 2 above the press number for these three buttons: 0x0206
        // (right double) becomes 0x0204 (right down).
        case WM_MBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
        default: break;
      }
    }
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic) {
      // The press starts a drag (pending until the mouse leaves the
      // threshold square) instead of reaching the control.
      BeginDrag(false, -1);
      return;
    }
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState.Include(csLButtonDown);
    else if (Message.Msg == WM_LBUTTONUP) FControlState.Exclude(csLButtonDown);
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: WMGetText(Message); break;
    // Counts bytes of the ANSI text, without the terminating zero.
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); break;
    case WM_SETTEXT: WMSetText(Message); break;
    case WM_LBUTTONDOWN: DoMouseButton(Message, mbLeft, true, false); break;
    case WM_LBUTTONDBLCLK: DoMouseButton(Message, mbLeft, true, true); break;
    case WM_LBUTTONUP: DoMouseButton(Message, mbLeft, false, false); break;
    case WM_RBUTTONDOWN: DoMouseButton(Message, mbRight, true, false); break;
    case WM_RBUTTONDBLCLK: DoMouseButton(Message, mbRight, true, true); break;
    case WM_RBUTTONUP: DoMouseButton(Message, mbRight, false, false); break;
    case WM_MBUTTONDOWN: DoMouseButton(Message, mbMiddle, true, false); break;
    case WM_MBUTTONDBLCLK: DoMouseButton(Message, mbMiddle, true, true); break;
    case WM_MBUTTONUP: DoMouseButton(Message, mbMiddle, false, false); break;
    case WM_MOUSEMOVE:
      DefaultHandler(Message);
      if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(Word(Message.WParam)), GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      break;
    case WM_CANCELMODE:
      DefaultHandler(Message);
      if (GetMouseCapture()) SetMouseCapture(false);
      break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    // A new colour or font shows at once, whatever the kind of control.
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    case CM_DRAG: CMDrag(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    default: DefaultHandler(Message);
  }
}

// The end of the chain for a control without a window: the message keeps the Result it came with.
void TControl::DefaultHandler(TMessage&) {}

void TControl::WMGetText(TMessage& Message) {
  // wParam is the buffer size with the terminating zero; the copy is cut to fit.
  char* Buffer = reinterpret_cast<char*>(Message.LParam);
  if (!Buffer || Message.WParam == 0) {
    Message.Result = 0;
    return;
  }
  // A 5-byte text in a buffer of 4 gives 3 bytes and the zero, and the answer is 3.
  const size_t N = std::min(FText.size(), size_t(Message.WParam) - 1);
  std::memcpy(Buffer, FText.data(), N);
  Buffer[N] = '\0';
  Message.Result = LRESULT(N);
}

void TControl::WMSetText(TMessage& Message) {
  const char* Text = reinterpret_cast<const char*>(Message.LParam);
  FText = Text ? AnsiString(Text) : AnsiString();
  Message.Result = 1;
}

TShiftState KeysToShiftState(Word Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S.Include(ssShift);
  if (Keys & MK_CONTROL) S.Include(ssCtrl);
  if (Keys & MK_LBUTTON) S.Include(ssLeft);
  if (Keys & MK_RBUTTON) S.Include(ssRight);
  if (Keys & MK_MBUTTON) S.Include(ssMiddle);
  // The key flags of a mouse message do not include Alt, so the keyboard state is asked; a
  // negative value means the key is down.
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  // Bit 29 of a key message's lParam is set while Alt is held.
  if (KeyData & 0x20000000) S.Include(ssAlt);
  return S;
}

void TControl::DoMouseButton(TMessage& Message, TMouseButton Button, bool Down, bool Double) {
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // Default handling comes first, so the events below see its effects.
  DefaultHandler(Message);
  if (Down) {
    // With the mouse captured, the release reaches the control even when it happens outside its
    // bounds.
    if (Button == mbLeft && FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) {
      // The second press of a double click does not set csClicked, so its release raises no
      // further Click.
      if (Double) DblClick();
      else FControlState.Include(csClicked);
    }
    if (!FControlStyle.Contains(csNoStdEvents)) {
      TShiftState S = KeysToShiftState(Word(Message.WParam));
      if (Double) S.Include(ssDouble);
      MouseDown(Button, S, P.X, P.Y);
    }
    return;
  }
  if (Button == mbLeft) {
    // Released before Click runs, so a handler that opens a window finds the mouse free.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
      // Cleared whether or not the click counts; a release outside the client area just drops the
      // press.
      FControlState.Exclude(csClicked);
      if (GetClientRect().Contains(P)) Click();
    }
  }
  if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(Button, KeysToShiftState(Word(Message.WParam)), P.X, P.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown.Assigned()) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove.Assigned()) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp.Assigned()) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::CMVisibleChanged(TMessage&) { Invalidate(); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  // Without a colour in the message and without a parent, the control's own colour is used, which
  // changes nothing.
  const TColor C = Message.WParam != 0 ? TColor(Integer(Message.LParam)) : (FParent ? FParent->FColor : FColor);
  SetColor(C);
  // SetColor treats the value as the control's own and clears the flag, so it is restored here.
  // The hint and BiDi handlers below do the same.
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->FBiDiMode);
  FParentBiDiMode = true;
}

void TControl::Invalidate() {
  // A graphic control is a rectangle of its parent's window.
  if (FParent && FParent->HandleAllocated() && FVisible) {
    const TRect R = BoundsRect();
    // An opaque control paints its whole rectangle, so the background is not erased first, which
    // avoids flicker.
    InvalidateRect(FParent->FHandle, &R, !FControlStyle.Contains(csOpaque));
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}
void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  // The end of a list is the top. Graphic and windowed children have separate lists of different
  // types, so a control moves only among its own kind.
  auto Move = [&](auto& List, auto* Self) {
    auto It = std::find(List.begin(), List.end(), Self);
    if (It == List.end()) return;
    List.erase(It);
    if (TopMost) List.push_back(Self);
    else List.insert(List.begin(), Self);
  };
  if (auto* W = dynamic_cast<TWinControl*>(this)) Move(FParent->FWinControls, W);
  else Move(FParent->FControls, this);
  Invalidate();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

bool TControl::UpdateAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->UpdateTarget(this);
  return true;
}

void TControl::Click() {
  // A handler of the control's own (not the action's) runs instead of the
  // action; otherwise the action runs.
  TBasicAction* A = GetAction();
  // An OnClick equal to the action's OnExecute came with the action, so the click goes through the
  // link; a different handler is called directly.
  if (OnClick.Assigned() && (!A || OnClick != A->OnExecute)) OnClick(this);
  else if (FActionLink && A) FActionLink->Execute(this);
  else if (OnClick.Assigned()) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick.Assigned()) OnDblClick(this);
}

void TControl::ChangeScale(Integer M, Integer D) {
  if (M != D) {
    // While loading, only the properties recorded as read are scaled; the rest hold defaults that
    // are already right. Later the whole control scales.
    const TScalingFlags Flags = ComponentState().Contains(csLoading)
                                    ? FScalingFlags
                                    : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
    const Integer X = Flags.Contains(sfLeft) ? MulDiv(FLeft, M, D) : FLeft;
    const Integer Y = Flags.Contains(sfTop) ? MulDiv(FTop, M, D) : FTop;
    // Right and bottom edges scale as edges, so neighbours stay flush.
    Integer W = FWidth, H = FHeight;
    // At 3/2, left 7 and width 5 give edges 11 and 18, so the width is 7 and a neighbour at 12
    // also lands on 18. Scaling the width alone would give 8 and overlap it by one.
    if (Flags.Contains(sfWidth) && !FControlStyle.Contains(csFixedWidth))
      W = Flags.Contains(sfLeft) ? MulDiv(FLeft + FWidth, M, D) - X : MulDiv(FWidth, M, D);
    if (Flags.Contains(sfHeight) && !FControlStyle.Contains(csFixedHeight))
      H = Flags.Contains(sfTop) ? MulDiv(FTop + FHeight, M, D) - Y : MulDiv(FHeight, M, D);
    SetBounds(X, Y, W, H);
    // A font taken from the parent is left alone, since it follows the parent's own scaling.
    if (!FParentFont && Flags.Contains(sfFont)) FFont->SetSize(MulDiv(FFont->GetSize(), M, D));
  }
  FScalingFlags = {};
}

void TControl::ScaleBy(Integer M, Integer D) {
  TWinControl* P = FParent;
  // Keeps the parent from realigning in the middle of the scaling; the request is remembered and
  // served by EnableAlign.
  if (P) P->DisableAlign();
  try {
    ChangeScale(M, D);
  } catch (...) {
    if (P) P->EnableAlign();
    throw;
  }
  if (P) P->EnableAlign();
}

void TControl::ReadState(TReader* Reader) {
  // While this is set, SetTabOrder just stores its number, because the siblings it refers to may
  // not exist yet.
  FControlState.Include(csReadingState);
  try {
    // The parent is set before the properties are read, so they are applied to a control already
    // in its place.
    if (auto* P = dynamic_cast<TWinControl*>(Reader->Parent())) SetParent(P);
    inherited::ReadState(Reader);
  } catch (...) {
    FControlState.Exclude(csReadingState);
    throw;
  }
  FControlState.Exclude(csReadingState);
  // InsertControl and SetParentFlag skip these requests during reading, so a control that still
  // follows its parent fetches the values now.
  if (FParent) {
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    Perform(CM_PARENTSHOWHINTCHANGED);
    Perform(CM_PARENTBIDIMODECHANGED);
  }
}

void TControl::Loaded() {
  inherited::Loaded();
  // Scaling flags were collected while reading; what was read is final.
  FScalingFlags = {sfLeft, sfTop, sfWidth, sfHeight, sfFont};
  // Until now the call returned early because of csLoading; the final bounds become the reference
  // for anchoring.
  UpdateAnchorRules();
  FScalingFlags = {};
  RequestAlign();
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

void TWinControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  DestroyHandle();
}

TWinControl::~TWinControl() {
  Destroying();
  // Leave the parent (tab list, focus) before the window goes, while this
  // is still a TWinControl so that the right list lets go.
  if (FParent) FParent->RemoveControl(this);
  DestroyHandle();
  // Children the owner did not free go with their parent.
  while (!FControls.empty() || !FWinControls.empty()) {
    // The last child is looked up afresh in every round because RemoveControl shrinks the lists.
    TControl* C = !FControls.empty() ? FControls.back() : static_cast<TControl*>(FWinControls.back());
    RemoveControl(C);
    // A child with an owner is only detached; its owner frees it, and deleting it here would free
    // it twice.
    if (C->Owner() == nullptr) delete C;
  }
}

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // Graphic children come first: with 3 of them, index 3 is the first windowed child.
  if (size_t(Index) < FControls.size()) return FControls[size_t(Index)];
  return FWinControls[size_t(Index) - FControls.size()];
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  // Sent before the lists change, while CM_CONTROLCHANGE at the end follows the finished
  // insertion.
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 1);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(W);
    FTabList.push_back(W);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  // A control still being read asks for the inherited values at the end of its ReadState instead.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    AControl->Perform(CM_PARENTBIDIMODECHANGED);
    AControl->UpdateAnchorRules();
  }
  AlignControl(AControl);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    if (FHandle && !W->ComponentState().Contains(csReading)) W->UpdateControlState();
  } else {
    AControl->Invalidate();
  }
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 0);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    // The focus moves away while the control is still in the tab list and has its parent;
    // otherwise form or screen would keep pointing into a detached branch.
    if (TCustomForm* Form = GetParentForm(this))
      if (Form->GetActiveControl() && W->ContainsControl(Form->GetActiveControl())) Form->DefocusControl(W, true);
    if (Screen && Screen->ActiveControl() && W->ContainsControl(Screen->ActiveControl()))
      Screen->SetActiveControl(nullptr);
  }
  // Must run while FParent is set, because the area to repaint belongs to the parent's window.
  AControl->Invalidate();
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    EraseValue(FWinControls, W);
    EraseValue(FTabList, W);
  } else {
    EraseValue(FControls, AControl);
  }
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) W->DestroyHandle();
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 0);
  // A parent being destroyed empties its lists without laying out the children that remain.
  if (!ComponentState().Contains(csDestroying)) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Starts at Control itself, so a control contains itself; null is contained in nothing.
  for (const TControl* C = Control; C; C = C->FParent)
    if (C == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto Hit = [&](TControl* C) {
    if (!C->FVisible || !(C->FEnabled || AllowDisabled)) return false;
    if (!C->BoundsRect().Contains(Pos)) return false;
    // The rectangle is only the first test. The control is asked with the point in its own
    // coordinates and can answer 0 to let the search go on below it.
    return C->Perform(CM_HITTEST, 0, PackPoint(Pos.X - C->FLeft, Pos.Y - C->FTop)) != 0;
  };
  // Later in the list is higher in z-order; windowed children sit above
  // graphic ones.
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
      if (Hit(*It)) return *It;
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (Hit(*It)) return *It;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    // The children share one record, and the first nonzero Result ends the round, so a handled key
    // does not reach the others.
    Controls(i)->WindowProc.Assigned() ? Controls(i)->WindowProc(Message) : Controls(i)->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage M;
  M.Msg = Msg;
  Broadcast(M);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !FControlState.Contains(csDestroyingHandle)) {
    // The window reports back through WM_SIZE/WM_MOVE (UpdateBounds).
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FLeft = ALeft;
    FTop = ATop;
    // Compared with the fields as they stand after the window's own size reports, not as they were
    // before SetWindowPos.
    const bool Resized = AWidth != FWidth || AHeight != FHeight;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    RequestAlign();
    if (Resized) Realign();
    return;
  }
  // Taken before the inherited call, which overwrites the fields it compares.
  const bool Resized = AWidth != FWidth || AHeight != FHeight;
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Resized) Realign();
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Calls nest by counting; one call too many leaves the count at 0 instead of going negative.
  if (FAlignLevel > 0) --FAlignLevel;
  // Requests that came while alignment was off are served by one Realign when the last level is
  // lifted.
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  // Moving a child asks this control to align again; the raised level turns those requests into a
  // flag instead of a recursion.
  DisableAlign();
  try {
    TRect R = GetClientRect();
    AlignControls(AControl, R);
  } catch (...) {
    FControlState.Exclude(csAlignmentNeeded);
    --FAlignLevel;
    throw;
  }
  // Drops the requests caused by the children's own moves. The level is then lowered directly,
  // because EnableAlign could start another round.
  FControlState.Exclude(csAlignmentNeeded);
  --FAlignLevel;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  // The full client size without the margins of AdjustClientRect, matching what UpdateAnchorRules
  // recorded.
  const TPoint ParentSize = GetClientRect().BottomRight();

  // Whether control C, with alignment A, goes before I in the alignment order.
  // The control being moved wins ties, so dragging it past a neighbour swaps them.
  auto InsertBefore = [&](TControl* C1, TControl* C2, TAlign A) {
    // Orders controls from the edge inwards: top bars by their upper edge, bottom bars by their
    // lower edge starting from the lowest.
    switch (A) {
      case alTop: return C1->FTop < C2->FTop;
      case alBottom: return C1->FTop + C1->FHeight >= C2->FTop + C2->FHeight;
      case alLeft: return C1->FLeft < C2->FLeft;
      case alRight: return C1->FLeft + C1->FWidth >= C2->FLeft + C2->FWidth;
      default: return false;
    }
  };

  auto DoPosition = [&](TControl* Control, TAlign A) {
    if (A == alNone || Control->FAnchors != AnchorAlign(A)) {
      const TPoint Orig = Control->FOriginalParentSize;
      // Zero means that no reference was recorded, as for plain left-top anchors, and the control
      // keeps its bounds.
      if (Orig.X != 0 && Orig.Y != 0) {
        Integer L = Control->FLeft, T = Control->FTop, W = Control->FWidth, H = Control->FHeight;
        const TAnchors An = Control->FAnchors;
        const TPoint Rules = Control->FAnchorRules;
        // The parent grows from 400 to 500. Anchored on both sides with a recorded width of 100,
        // the control becomes 500 - (400 - 100) = 200 wide; anchored right only with left 300, it
        // moves to 400.
        if (An.Contains(akRight)) {
          if (An.Contains(akLeft)) W = ParentSize.X - (Orig.X - Rules.X);
          else L = ParentSize.X - (Orig.X - Rules.X);
        } else if (!An.Contains(akLeft)) {
          // Without either anchor the centre keeps its proportion: centre 100 in a parent of 400,
          // now 800 wide, goes to 200, so a width of 50 starts at 175.
          L = MulDiv(Rules.X, ParentSize.X, Orig.X) - W / 2;
        }
        if (An.Contains(akBottom)) {
          if (An.Contains(akTop)) H = ParentSize.Y - (Orig.Y - Rules.Y);
          else T = ParentSize.Y - (Orig.Y - Rules.Y);
        } else if (!An.Contains(akTop)) {
          T = MulDiv(Rules.Y, ParentSize.Y, Orig.Y) - H / 2;
        }
        // Stops SetBounds from recording these computed bounds as a new reference, which would
        // pile up rounding errors.
        Control->FAnchorMove = true;
        try {
          Control->SetBounds(L, T, W, H);
        } catch (...) {
          Control->FAnchorMove = false;
          throw;
        }
        Control->FAnchorMove = false;
      }
      // Controls aligned to an edge or the client area go on: their own anchors may have set the
      // thickness, and the alignment now sets the place.
      if (A == alNone || A == alCustom) return;
    }
    Integer W = Rect.Right - Rect.Left;
    // Left and right bars keep their own width, and so does a control for which no room is left;
    // the others take the remaining width.
    if (W < 0 || A == alLeft || A == alRight) W = Control->FWidth;
    Integer H = Rect.Bottom - Rect.Top;
    if (H < 0 || A == alTop || A == alBottom) H = Control->FHeight;
    Integer L = Rect.Left, T = Rect.Top;
    // Each bar takes its strip off the remaining rectangle: two top bars of 20 land at 0 and 20,
    // and the rest starts at 40.
    switch (A) {
      case alTop: Rect.Top += H; break;
      case alBottom: Rect.Bottom -= H; T = Rect.Bottom; break;
      case alLeft: Rect.Left += W; break;
      case alRight: Rect.Right -= W; L = Rect.Right; break;
      default: break;
    }
    Control->FAnchorMove = true;
    try {
      Control->SetBounds(L, T, W, H);
    } catch (...) {
      Control->FAnchorMove = false;
      throw;
    }
    Control->FAnchorMove = false;
    // A control that refused the size (fixed width, constraints) gives the
    // difference back to the remaining rectangle.
    if (Control->FWidth != W || Control->FHeight != H) {
      // If a top bar was expected to be 20 high but took 30, Rect.Top moves by another 10.
      switch (A) {
        case alTop: Rect.Top -= H - Control->FHeight; break;
        case alBottom: Rect.Bottom += H - Control->FHeight; break;
        case alLeft: Rect.Left -= W - Control->FWidth; break;
        case alRight: Rect.Right += W - Control->FWidth; break;
        default: break;
      }
    }
  };

  auto DoAlign = [&](TAlign A) {
    TControlList List;
    // Listed first, so a moved control is compared as the one already in place; a hidden one or
    // one that has left this parent stays out.
    if (AControl && AControl->FAlign == A && AControl->FVisible && AControl->FParent == this) List.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* C = Controls(i);
      if (C->FAlign != A || !C->FVisible || C == AControl) continue;
      // Only the four edge alignments have an order; the others keep the
      // list's, without a walk along thousands of unaligned controls each.
      const bool Ordered = A == alTop || A == alBottom || A == alLeft || A == alRight;
      size_t J = Ordered ? 0 : List.size();
      while (J < List.size() && !InsertBefore(C, List[J], A)) ++J;
      List.insert(List.begin() + J, C);
    }
    for (TControl* C : List) DoPosition(C, A);
  };

  // Top and bottom bars get the full width, left and right share the height between them, and
  // client controls take the remainder, all of them the same rectangle.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) DoAlign(A);
  ControlsAligned();
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  // Children scale before this control does; alignment waits until both are done, so no layout
  // mixes old and new sizes.
  DisableAlign();
  try {
    for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
    inherited::ChangeScale(M, D);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

Integer TWinControl::GetTabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : Integer(It - L.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  // Kept for FixupTabList, which applies the numbers once the siblings are there.
  if (FControlState.Contains(csReadingState)) FTabOrder = Value;
  else UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(Integer Value) {
  if (!FParent) return;
  auto& L = FParent->FTabList;
  const Integer Cur = GetTabOrder();
  if (Cur < 0) return;
  const Integer Count = Integer(L.size());
  // A negative or too large position means the last one: with 4 controls, 9 becomes 3.
  if (Value < 0 || Value >= Count) Value = Count - 1;
  if (Value == Cur) return;
  // Value is the final position: moving A from 0 to 2 in A B C D gives B C A D.
  L.erase(L.begin() + Cur);
  L.insert(L.begin() + Value, this);
}

void TWinControl::FixupTabList() {
  const size_t Count = FWinControls.size();
  std::vector<TWinControl*> Ordered(Count, nullptr);
  // Sorts the controls by their stored number. Numbers out of range are ignored, and of two equal
  // numbers the later control keeps the slot.
  for (TWinControl* W : FWinControls)
    if (W->FTabOrder >= 0 && size_t(W->FTabOrder) < Count) Ordered[size_t(W->FTabOrder)] = W;
  // Going upwards, each move fills a position that later moves do not disturb when the numbers are
  // complete.
  for (size_t i = 0; i < Count; ++i)
    if (Ordered[i]) Ordered[i]->UpdateTabOrder(Integer(i));
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::SetParentBackground(bool Value) {
  if (GetParentBackground() == Value) return;
  if (Value) FControlStyle.Include(csParentBackground);
  else FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

// While the flag is set the answer comes from the nearest ancestor that does not follow its own
// parent.
bool TWinControl::GetCtl3D() const { return FParentCtl3D && FParent ? FParent->GetCtl3D() : FCtl3D; }

void TWinControl::SetCtl3D(bool Value) {
  // The effective value is remembered because it may have come from the parent; only a visible
  // change is announced.
  const bool Was = GetCtl3D();
  FCtl3D = Value;
  FParentCtl3D = false;
  if (Was == Value) return;
  Perform(CM_CTL3DCHANGED);
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  const bool Was = GetCtl3D();
  FParentCtl3D = Value;
  // Ceasing to follow the parent freezes the look the control has now as its own.
  if (!Value) FCtl3D = Was;
  if (GetCtl3D() == Was) return;
  Perform(CM_CTL3DCHANGED);
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::GetTabOrderList(TWinControlList& List) const {
  // Depth first: a container comes directly before its own children, and that is the order Tab
  // walks through.
  for (TWinControl* W : FTabList) {
    List.push_back(W);
    W->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  TWinControlList List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  const Integer Count = Integer(List.size());
  auto Found = std::find(List.begin(), List.end(), CurControl);
  // For an unknown or null control the search starts one step outside: forward from the last entry
  // to index 0, backward from 0 to the last.
  Integer Start = Found == List.end() ? (GoForward ? Count - 1 : 0) : Integer(Found - List.begin());
  Integer I = Start;
  do {
    if (GoForward) {
      if (++I == Count) I = 0;
    } else {
      if (I == 0) I = Count;
      --I;
    }
    TWinControl* C = List[size_t(I)];
    // The start itself is tested last, after a full round, so the result can be CurControl again.
    if (C->CanFocus() && (!CheckTabStop || C->FTabStop) && (!CheckParent || C->FParent == this)) return C;
  } while (I != Start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the tab stop test the search stays among direct children; with it, nested controls
  // count too.
  if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) Next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* Form = GetParentForm(this);
  if (!Form) return;
  TWinControl* C = FindNextControl(nullptr, true, true, false);
  // When no tab stop can take the focus, any control that can is good enough.
  if (!C) C = FindNextControl(nullptr, true, false, false);
  if (C) C->SetFocus();
}

bool TWinControl::CanFocus() const {
  const TCustomForm* Form = GetParentForm(this);
  if (!Form || ComponentState().Contains(csDestroying)) return false;
  // Each ancestor below the form must be visible and enabled as well; the form's own state is not
  // tested.
  for (const TControl* C = this; C && C != Form; C = C->FParent)
    if (!(C->FVisible && C->GetEnabled())) return false;
  return true;
}

void TWinControl::SetFocus() {
  // Without a form, ValidParentForm is called for its exception, so the failure is not silent.
  if (TCustomForm* Form = GetParentForm(this)) Form->FocusControl(this);
  else ValidParentForm(this);
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::Loaded() {
  inherited::Loaded();
  FixupTabList();
  Realign();
  UpdateControlState();
}

void TWinControl::ReadState(TReader* Reader) {
  // Children arrive one at a time while reading; without this each arrival could trigger a layout.
  DisableAlign();
  try {
    inherited::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  // By now the children are in the tab list, so their stored tab orders can be applied.
  FixupTabList();
}

// Children owned by something other than Root are left out. Graphic ones come first, in the order
// SetChildOrder counts.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TControl* C : FControls)
    if (C->Owner() == Root) Proc(C);
  for (TWinControl* C : FWinControls)
    if (C->Owner() == Root) Proc(C);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* W = dynamic_cast<TWinControl*>(Child)) {
    auto It = std::find(FWinControls.begin(), FWinControls.end(), W);
    if (It == FWinControls.end()) return;
    FWinControls.erase(It);
    // Order counts over both lists: with 3 graphic children, 4 means index 1 among the windowed
    // ones. Values outside are moved to the nearest end.
    Order = std::clamp<Integer>(Order - Integer(FControls.size()), 0, Integer(FWinControls.size()));
    FWinControls.insert(FWinControls.begin() + Order, W);
  } else if (auto* C = dynamic_cast<TControl*>(Child)) {
    auto It = std::find(FControls.begin(), FControls.end(), C);
    if (It == FControls.end()) return;
    FControls.erase(It);
    Order = std::clamp<Integer>(Order, 0, Integer(FControls.size()));
    FControls.insert(FControls.begin() + Order, C);
  }
}

namespace {
TWinControl* ItemOwnerChild(HWND Parent, const TMessage& Message) {
  if (!Message.LParam) return nullptr;
  switch (Message.Msg) {
    case WM_DELETEITEM: return FindControl(reinterpret_cast<const DELETEITEMSTRUCT*>(Message.LParam)->hwndItem);
    case WM_COMPAREITEM: return FindControl(reinterpret_cast<const COMPAREITEMSTRUCT*>(Message.LParam)->hwndItem);
    case WM_MEASUREITEM: {
      const UINT Id = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam)->CtlID;
      // An id of 0 identifies no child window, so the message goes to the default handling.
      return Parent && Id ? FindControl(GetDlgItem(Parent, int(Id))) : nullptr;
    }
    default: return nullptr;
  }
}
}  // namespace

void DockSiteMessage(TWinControl* Site, TMessage& Message);

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DOCKCLIENT:
    case CM_UNDOCKCLIENT: DockSiteMessage(this, Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_UNICHAR: WMUniChar(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
      // Once a window exists it holds the text; before that the text lives in the control's
      // fields.
      if (FHandle) DefaultHandler(Message);
      else inherited::Dispatch(Message);
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); break;
    case CN_CHAR: CNChar(Message); break;
    case CN_SYSCHAR: CNSysChar(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    // These travel down the tree child by child until one answers with a nonzero result.
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED: Broadcast(Message); break;
    // Only top-level windows hear of new system colours; every control
    // under them that keeps colour-derived pens, brushes or schemes hears
    // it from its parent.
    case WM_SYSCOLORCHANGE:
      Perform(CM_SYSCOLORCHANGE, 0, 0);
      DefaultHandler(Message);
      break;
    case CM_SYSCOLORCHANGE: Broadcast(Message); break;
    // For a menu item hwndItem holds a menu handle, not a window, so the lookup is skipped.
    case WM_DRAWITEM:
      // An owner-drawn child draws itself (CN_DRAWITEM).
      if (auto* Di = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam); Di && Di->CtlType != ODT_MENU)
        if (TWinControl* Child = FindControl(Di->hwndItem); Child && Child != this) {
          Message.Result = Child->Perform(CN_DRAWITEM, Message.WParam, Message.LParam);
          break;
        }
      DefaultHandler(Message);
      break;
    // The Child != this tests here and below keep a control from reflecting a message to itself.
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A child control's notification goes back to it as CN_*.
      if (TWinControl* Child = FindControl(reinterpret_cast<HWND>(Message.LParam)); Child && Child != this)
        Message.Result = Child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      else
        DefaultHandler(Message);
      break;
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
      // An owner-drawn child measures, forgets and orders its items itself
      // (CN_*). MEASUREITEMSTRUCT names the child by its id only.
      if (TWinControl* Child = ItemOwnerChild(FHandle, Message); Child && Child != this)
        Message.Result = Child->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
      else
        DefaultHandler(Message);
      break;
    // lParam points to an NMHDR, whose first field is the sender's window handle, so it can be
    // read as a pointer to HWND.
    case WM_NOTIFY:
      // A common control's notification names its window in the header.
      if (TWinControl* Child = Message.LParam ? FindControl(*reinterpret_cast<HWND*>(Message.LParam)) : nullptr;
          Child && Child != this)
        Message.Result = Child->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
      else
        DefaultHandler(Message);
      break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  // The focus leaves the hidden branch before the window state is updated.
  if (!FVisible && FParent)
    if (TCustomForm* Form = GetParentForm(this))
      if (Form->GetActiveControl() && ContainsControl(Form->GetActiveControl())) Form->DefocusControl(this, false);
  UpdateControlState();
  inherited::CMVisibleChanged(Message);
}

void TWinControl::DoEnter() {
  if (OnEnter.Assigned()) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit.Assigned()) OnExit(this);
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // A disabled control cannot keep the focus: it moves on to the next one.
  if (!FEnabled && FParent) {
    if (TCustomForm* Form = GetParentForm(this))
      if (Form->GetActiveControl() && ContainsControl(Form->GetActiveControl())) Form->DefocusControl(this, false);
  }
  // Done after the focus has moved, since a disabled window gets no keyboard input.
  if (FHandle) EnableWindow(FHandle, FEnabled);
  inherited::CMEnabledChanged(Message);
}

void TWinControl::CMColorChanged(TMessage&) {
  Invalidate();
  // Sent with wParam 0, so children that follow the colour read it from this control; the font,
  // hint and BiDi notices below work alike.
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMBiDiModeChanged(TMessage&) { NotifyControls(CM_PARENTBIDIMODECHANGED); }

void TWinControl::CMFontChanged(TMessage&) {
  // The last argument 0 tells the window not to redraw; Invalidate does that.
  if (FHandle) SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->GetHandle()), 0);
  Invalidate();
  NotifyControls(CM_PARENTFONTCHANGED);
}

// ---------------------------------------------------------------------------

TCustomForm* GetParentForm(const TControl* Control) {
  // The topmost ancestor counts: a form without a parent is its own answer, and a chain that ends
  // in something other than a form gives null.
  if (!Control) return nullptr;
  const TControl* C = Control;
  while (C->GetParent()) C = C->GetParent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

TCustomForm* ValidParentForm(const TControl* Control) {
  TCustomForm* F = GetParentForm(Control);
  // Control must not be null here, because the message reads its name.
  if (!F) throw EInvalidOperation("Control '" + Control->GetName() + "' has no parent window");
  return F;
}
