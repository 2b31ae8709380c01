/*
 * Wraps the system's hot-key control so that its combination can be read and set as a TShortCut.
 * Without a window the fields hold the state. CreateWnd pushes them into the new control with
 * SendRules and SendHotKey, and from then on GetHotKey asks the control itself. Typing comes back
 * through Dispatch as a change notification, which refreshes FHotKey and FExtended before OnChange
 * runs. ControlModifiers and ShortCutOf translate between the two modifier layouts.
 */
#include "platform/forms/HotKey.h"

#include <algorithm>

#include "platform/forms/ControlProps_p.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {
WNDPROC HotKeyClassProc() {
  // Registers the common control classes; the lookup below can only find a class that is
  // registered.
  InitCommonControls();
  WNDCLASSA C;
  if (!GetClassInfoA(nullptr, HOTKEY_CLASS, &C)) throw EOutOfResources("Error creating window");
  return C.lpfnWndProc;
}

constexpr WORD EnChange = 0x0300;   // EN_CHANGE
// Key in the low byte, modifiers in the high byte: 'A' (0x41) with HOTKEYF_ALT (0x04) packs to
// 0x0441.
constexpr WPARAM Pack(Byte Key, Byte Mods) { return WPARAM(Key) | (WPARAM(Mods) << 8); }

// HOTKEYF_ bits of a shortcut's shift part and back.
BYTE ControlModifiers(TShortCut S, bool Ext) {
  // A TShortCut has no bit for the extended-key flag, so it travels separately as Ext and is
  // merged in here.
  return BYTE(((S & scShift) ? HOTKEYF_SHIFT : 0) | ((S & scCtrl) ? HOTKEYF_CONTROL : 0) |
              ((S & scAlt) ? HOTKEYF_ALT : 0) | (Ext ? HOTKEYF_EXT : 0));
}
TShortCut ShortCutOf(WORD Value) {
  // Undoes Pack: 0x0441 gives key 0x41 with scAlt. HOTKEYF_EXT is dropped, so callers that need it
  // test the high byte themselves.
  const BYTE M = BYTE(Value >> 8);
  return TShortCut((Value & 0xFF) | ((M & HOTKEYF_SHIFT) ? scShift : 0) | ((M & HOTKEYF_CONTROL) ? scCtrl : 0) |
                   ((M & HOTKEYF_ALT) ? scAlt : 0));
}
}  // namespace

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(FLeft, FTop, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
}

void THotKey::Published(TPublished<THotKey>& P) {
  P.Property("Anchors", &THotKey::GetAnchors, &THotKey::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSize", &THotKey::GetAutoSize, &THotKey::SetAutoSize).Default(true);
  SX_PUBLISH_BIDI(THotKey);
  P.Property("Enabled", &THotKey::GetEnabled, &THotKey::SetEnabled).Default(true);
  P.Property("Hint", &THotKey::GetHint, &THotKey::SetHint);
  // This default and those of InvalidKeys and Modifiers repeat the field initialisers in the
  // class; change both together.
  P.Property("HotKey", &THotKey::GetHotKey, &THotKey::SetHotKey).Default(TShortCut(scAlt | 'A'));
  P.Property("InvalidKeys", &THotKey::GetInvalidKeys, &THotKey::SetInvalidKeys)
      .Default(THKInvalidKeys{hcNone, hcShift});
  P.Property("Modifiers", &THotKey::GetModifiers, &THotKey::SetModifiers).Default(THKModifiers{hkAlt});
  SX_PUBLISH_PARENT_BIDI(THotKey);
  P.Property("ParentShowHint", &THotKey::GetParentShowHint, &THotKey::SetParentShowHint).Default(true);
  P.Property("ShowHint", &THotKey::GetShowHint, &THotKey::SetShowHint).Stored(&THotKey::IsShowHintStored);
  P.Property("TabOrder", &THotKey::GetTabOrder, &THotKey::SetTabOrder).Default(-1);
  P.Property("TabStop", &THotKey::GetTabStop, &THotKey::SetTabStop).Default(true);
  P.Property("Visible", &THotKey::GetVisible, &THotKey::SetVisible).Default(true);
  P.Property("OnChange", &THotKey::OnChange, &THotKey::OnChange);
  P.Property("OnEnter", &THotKey::OnEnter, &THotKey::OnEnter);
  P.Property("OnExit", &THotKey::OnExit, &THotKey::OnExit);
}

void THotKey::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::CreateWnd() {
  // Looked up before the window is made, so a failure throws with no window left behind.
  WNDPROC Proc = HotKeyClassProc();
  inherited::CreateWnd();
  FDefWndProc = Proc;
  // A new control knows neither rules nor combination, so both are sent from the fields each time
  // a window is made.
  SendRules();
  SendHotKey();
}

TShortCut THotKey::GetHotKey() const {
  if (!HandleAllocated()) return FHotKey;
  return ShortCutOf(WORD(SendMessageA(FHandle, HKM_GETHOTKEY, 0, 0)));
}

void THotKey::SetHotKey(TShortCut Value) {
  FHotKey = Value;
  // The extended flag comes from Modifiers, so hkExt has to be set before the shortcut for it to
  // count.
  FExtended = FModifiers.Contains(hkExt);
  SendHotKey();
}

void THotKey::SetModifiers(THKModifiers Value) {
  FModifiers = Value;
  SendRules();
}

void THotKey::SetInvalidKeys(THKInvalidKeys Value) {
  FInvalidKeys = Value;
  SendRules();
}

void THotKey::SendHotKey() {
  if (HandleAllocated())
    SendMessageA(FHandle, HKM_SETHOTKEY, Pack(Byte(FHotKey & 0xFF), ControlModifiers(FHotKey, FExtended)), 0);
}

void THotKey::SendRules() {
  if (!HandleAllocated()) return;
  // Indexed by THKInvalidKey, so the entries must stay in that enum's order. The initial set
  // {hcNone, hcShift} gives HKCOMB_NONE | HKCOMB_S, which is 1 | 2 = 3.
  static const WORD Flags[] = {HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_A, HKCOMB_SC, HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
  WORD Invalid = 0;
  for (THKInvalidKey K : FInvalidKeys) Invalid |= Flags[K];
  const BYTE Stand = BYTE((FModifiers.Contains(hkShift) ? HOTKEYF_SHIFT : 0) |
                          (FModifiers.Contains(hkCtrl) ? HOTKEYF_CONTROL : 0) |
                          (FModifiers.Contains(hkAlt) ? HOTKEYF_ALT : 0) | (FModifiers.Contains(hkExt) ? HOTKEYF_EXT : 0));
  SendMessageA(FHandle, HKM_SETRULES, Invalid, MAKELPARAM(Stand, 0));
}

AnsiString THotKey::GetTextInternal() const {
  if (!HandleAllocated()) return inherited::GetTextInternal();
  char Buf[256];
  const int N = GetWindowTextA(FHandle, Buf, sizeof Buf);
  // The clamp keeps a negative count from turning into a huge size.
  return AnsiString(Buf, std::size_t(std::max(N, 0)));
}

void THotKey::SetTextInternal(const AnsiString& Value) {
  if (!HandleAllocated()) return inherited::SetTextInternal(Value);
  if (!SetWindowTextA(FHandle, Value.c_str())) return;
  // The control decides what the text means, so the fields are read back from it. If setting the
  // text fails they stay as they were.
  const WORD V = WORD(SendMessageA(FHandle, HKM_GETHOTKEY, 0, 0));
  FHotKey = ShortCutOf(V);
  FExtended = (V >> 8) & HOTKEYF_EXT;
}

void THotKey::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == EnChange) {
    const WORD V = WORD(SendMessageA(FHandle, HKM_GETHOTKEY, 0, 0));
    // Updated before OnChange, so a handler sees the new combination and a later window starts
    // from it.
    FHotKey = ShortCutOf(V);
    FExtended = (V >> 8) & HOTKEYF_EXT;
    if (OnChange) OnChange(this);
    return;
  }
  inherited::Dispatch(Message);
}

void RegisterHotKeyClasses() { RegisterClasses({THotKey::StaticClass()}); }
