// The keyboard: X key codes into virtual keys and scan codes, the typed
// text through the input method (dead keys and compose sequences), the
// lock keys' state.
#include <bitset>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/HeldKeys.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinState_p.h"
#include "platform/win/x11/X11Private_p.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace {
struct TKeyMap {
  KeySym Sym;
  WORD Vk;
};

// Keys whose virtual key follows their symbol (the unshifted one, so that
// a layout's letters land on their own virtual keys).
const TKeyMap SymKeys[] = {
    {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},  {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},  {XK_Escape, VK_ESCAPE},    {XK_space, VK_SPACE},       {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},        {XK_End, VK_END},          {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},            {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},         {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},    {XK_Pause, VK_PAUSE},      {XK_Print, VK_SNAPSHOT},    {XK_Menu, VK_APPS},
    {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Meta_L, VK_MENU},      {XK_Super_L, VK_LWIN},     {XK_Super_R, VK_RWIN},      {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK}, {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_0, VK_NUMPAD0},     {XK_KP_1, VK_NUMPAD1},     {XK_KP_2, VK_NUMPAD2},      {XK_KP_3, VK_NUMPAD3},
    {XK_KP_4, VK_NUMPAD4},     {XK_KP_5, VK_NUMPAD5},     {XK_KP_6, VK_NUMPAD6},      {XK_KP_7, VK_NUMPAD7},
    {XK_KP_8, VK_NUMPAD8},     {XK_KP_9, VK_NUMPAD9},     {XK_KP_Insert, VK_INSERT},  {XK_KP_End, VK_END},
    {XK_KP_Down, VK_DOWN},     {XK_KP_Next, VK_NEXT},     {XK_KP_Left, VK_LEFT},      {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Right, VK_RIGHT},   {XK_KP_Home, VK_HOME},     {XK_KP_Up, VK_UP},          {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Delete, VK_DELETE}, {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},   {XK_comma, VK_OEM_COMMA},   {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},     {XK_grave, VK_OEM_3},       {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},  {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7}, {XK_less, VK_OEM_102},
};

// Where the symbol says nothing (another script's letters), the key's place
// on the US layout: evdev codes 1..58 (key code - 8).
const BYTE PlaceKeys[] = {
    0,       VK_ESCAPE, '1',       '2',        '3',          '4',       '5',       '6',      '7',       '8',
    '9',     '0',       VK_OEM_MINUS, VK_OEM_PLUS, VK_BACK,  VK_TAB,    'Q',       'W',      'E',       'R',
    'T',     'Y',       'U',       'I',        'O',          'P',       VK_OEM_4,  VK_OEM_6, VK_RETURN, VK_CONTROL,
    'A',     'S',       'D',       'F',        'G',          'H',       'J',       'K',      'L',       VK_OEM_1,
    VK_OEM_7, VK_OEM_3, VK_SHIFT,  VK_OEM_5,   'Z',          'X',       'C',       'V',      'B',       'N',
    'M',     VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2, VK_SHIFT, VK_MULTIPLY, VK_MENU, VK_SPACE, VK_CAPITAL,
};

// Set-1 scan code (low byte) and the extended flag (0x100) of an evdev code.
UINT ScanOfEvdev(unsigned Code) {
  if (Code >= 1 && Code <= 88 && Code != 84) return Code;
  switch (Code) {
    case 96: return 0x11C;   // keypad Enter
    case 97: return 0x11D;   // right Ctrl
    case 98: return 0x135;   // keypad /
    case 100: return 0x138;  // right Alt
    case 102: return 0x147;
    case 103: return 0x148;
    case 104: return 0x149;
    case 105: return 0x14B;
    case 106: return 0x14D;
    case 107: return 0x14F;
    case 108: return 0x150;
    case 109: return 0x151;
    case 110: return 0x152;
    case 111: return 0x153;
    case 125: return 0x15B;
    case 126: return 0x15C;
    case 127: return 0x15D;
    default: return 0;
  }
}

WORD VkOfSym(KeySym S) {
  if (S >= XK_a && S <= XK_z) return WORD('A' + (S - XK_a));
  if (S >= XK_A && S <= XK_Z) return WORD('A' + (S - XK_A));
  if (S >= XK_0 && S <= XK_9) return WORD('0' + (S - XK_0));
  if (S >= XK_F1 && S <= XK_F24) return WORD(VK_F1 + (S - XK_F1));
  for (auto& K : SymKeys)
    if (K.Sym == S) return K.Vk;
  return 0;
}

KeySym SymOfVk(UINT Vk) {
  if (Vk >= 'A' && Vk <= 'Z') return XK_a + (Vk - 'A');
  if (Vk >= '0' && Vk <= '9') return XK_0 + (Vk - '0');
  if (Vk >= VK_F1 && Vk <= VK_F24) return XK_F1 + (Vk - VK_F1);
  if (Vk == VK_LSHIFT || Vk == VK_RSHIFT) Vk = VK_SHIFT;
  if (Vk == VK_LCONTROL || Vk == VK_RCONTROL) Vk = VK_CONTROL;
  if (Vk == VK_LMENU || Vk == VK_RMENU) Vk = VK_MENU;
  for (auto& K : SymKeys)
    if (K.Vk == Vk) return K.Sym;
  return NoSymbol;
}

void SetToggle(BYTE* S, int Vk, bool On) {
  if (On) S[Vk] |= 0x01;
  else S[Vk] &= ~0x01;
}
}  // namespace

namespace {
// The virtual key of a key whose plain and shifted symbols are these.
WORD VirtualKeyOf(unsigned Key, KeySym Plain, KeySym Shifted) {
  if (WORD Vk = VkOfSym(Plain)) return Vk;
  // The keypad's digits sit on level 1 when Num Lock is on.
  if (WORD Vk = VkOfSym(Shifted); Vk >= VK_NUMPAD0 && Vk <= VK_DIVIDE) return Vk;
  unsigned Code = Key - 8;
  if (Code < sizeof PlaceKeys) return PlaceKeys[Code];
  return 0;
}

// A key event's virtual key, from the symbols the key had when it was sent.
WORD VirtualKeyAtEvent(const TX11Display::TImpl& D, unsigned Key) {
  return VirtualKeyOf(Key, D.KeyMap.Sym(Key, 0), D.KeyMap.Sym(Key, 1));
}

// The character of a symbol, as UTF-16 (nothing for a symbol without one).
void AppendSymbolText(WideString& Out, KeySym Sym) {
  const std::uint32_t U = xkb_keysym_to_utf32(std::uint32_t(Sym));
  if (!U || U >= 0x110000) return;
  AppendCodePoint(Out, char32_t(U));
}

// A key with no place on the keyboard that another program gave a
// character for a moment (on-screen keyboards, typing tools): its
// character as the key had it when the event was sent. Empty for any other
// key. Such a key goes round the input method, which would read it with
// the server's present map and composes nothing with it.
WideString SpareKeyCharacter(const TX11Display::TImpl& D, const XKeyEvent& E) {
  WideString Text;
  if (E.keycode == 0 || VirtualKeyAtEvent(D, E.keycode)) return Text;
  KeySym Sym = D.KeyMap.Sym(E.keycode, 0);
  if (E.state & ShiftMask)
    if (KeySym Shifted = D.KeyMap.Sym(E.keycode, 1); Shifted != NoSymbol) Sym = Shifted;
  AppendSymbolText(Text, Sym);
  return Text;
}
}  // namespace

WORD X11VirtualKey(XDisplay* Dpy, unsigned Key) {
  return VirtualKeyOf(Key, XkbKeycodeToKeysym(Dpy, KeyCode(Key), 0, 0), XkbKeycodeToKeysym(Dpy, KeyCode(Key), 0, 1));
}

unsigned X11KeyCodeOf(XDisplay* Dpy, UINT Vk) {
  KeySym S = SymOfVk(Vk);
  return S == NoSymbol ? 0 : XKeysymToKeycode(Dpy, S);
}

AnsiString X11KeyName(XDisplay* Dpy, UINT Vk) {
  // Only the main block's character keys take their name from the layout;
  // the keypad and the keys that type nothing keep the layer's names, so
  // no two keys share one.
  const bool Character = (Vk >= '0' && Vk <= '9') || (Vk >= 'A' && Vk <= 'Z') ||
                         (Vk >= VK_OEM_1 && Vk <= VK_OEM_3) || (Vk >= VK_OEM_4 && Vk <= VK_OEM_8) ||
                         Vk == VK_OEM_102;
  if (!Character) return {};
  // The key that gives the virtual key through its own symbol; one placed
  // there by its position only when no key does (X11VirtualKey's order).
  int Min = 0, Max = 0;
  XDisplayKeycodes(Dpy, &Min, &Max);
  unsigned Own = 0, Placed = 0;
  for (int K = Min; K <= Max && !Own; ++K) {
    if (X11VirtualKey(Dpy, unsigned(K)) != Vk) continue;
    if (VkOfSym(XkbKeycodeToKeysym(Dpy, KeyCode(K), 0, 0)) == Vk) Own = unsigned(K);
    else if (!Placed) Placed = unsigned(K);
  }
  const unsigned Key = Own ? Own : Placed;
  if (!Key) return {};
  // The symbol of the group in use: a second layout switched on shows its
  // own characters.
  XkbStateRec St;
  const int Group = XkbGetState(Dpy, XkbUseCoreKbd, &St) == Success ? St.group : 0;
  KeySym Sym = XkbKeycodeToKeysym(Dpy, KeyCode(Key), Group, 0);
  if (Sym == NoSymbol) Sym = XkbKeycodeToKeysym(Dpy, KeyCode(Key), 0, 0);
  const std::uint32_t U = xkb_keysym_to_utf32(xkb_keysym_to_upper(xkb_keysym_t(Sym)));
  // A dead key or a key without a character has no name of its own here.
  if (U <= 0x20 || (U >= 0x7F && U < 0xA0) || U >= 0x10000) return {};
  bool Lost = false;
  const AnsiString Name = WideToAnsi(std::u16string(1, char16_t(U)), CP_ACP, &Lost);
  return Lost ? AnsiString() : Name;
}

AnsiString TX11Display::KeyName(UINT Vk) { return X11KeyName(F->Dpy, Vk); }

void X11KeyboardOpen(TX11Display::TImpl& D) {
  // Held keys repeat as presses alone, as on Windows (repeat count, the
  // previous-state bit), not as release-press pairs.
  Bool Supported = False;
  XkbSetDetectableAutoRepeat(D.Dpy, True, &Supported);
  // Which modifier bits Num Lock and the modifier keys set.
  D.ModifierBits.clear();
  if (XModifierKeymap* M = XGetModifierMapping(D.Dpy)) {
    KeyCode Num = XKeysymToKeycode(D.Dpy, XK_Num_Lock);
    for (int Mod = 0; Mod < 8; ++Mod)
      for (int K = 0; K < M->max_keypermod; ++K) {
        const KeyCode Code = M->modifiermap[Mod * M->max_keypermod + K];
        if (!Code) continue;
        if (Code == Num) D.NumLockMask = 1u << Mod;
        const WORD Vk = X11VirtualKey(D.Dpy, Code);
        if (Vk == VK_SHIFT || Vk == VK_CONTROL || Vk == VK_MENU || Vk == VK_LWIN || Vk == VK_RWIN)
          D.ModifierBits[Vk] |= 1u << Mod;
      }
    XFreeModifiermap(M);
  }
  XkbStateRec S;
  if (XkbGetState(D.Dpy, XkbUseCoreKbd, &S) == Success) X11SyncLockKeys(D, S.locked_mods);
}

void X11SyncLockKeys(TX11Display::TImpl& D, unsigned State) {
  auto& St = WinState();
  bool Caps = State & LockMask, Num = D.NumLockMask && (State & D.NumLockMask);
  for (BYTE* S : {St.KeyState, St.AsyncState}) {
    SetToggle(S, VK_CAPITAL, Caps);
    SetToggle(S, VK_NUMLOCK, Num);
  }
  unsigned Leds = 0;
  if (XkbGetIndicatorState(D.Dpy, XkbUseCoreKbd, &Leds) == Success) {
    // Scroll Lock has no modifier; its light tells its state.
    Atom ScrollAtom = D.A("Scroll Lock");
    int Index = -1;
    Bool On = False;
    if (XkbGetNamedIndicator(D.Dpy, ScrollAtom, &Index, &On, nullptr, nullptr)) {
      SetToggle(St.KeyState, VK_SCROLL, On);
      SetToggle(St.AsyncState, VK_SCROLL, On);
    }
  }
}

void X11ReleaseModifiersNotHeld(TX11Display::TImpl& D, const char* Keys) {
  // The keys held when the event was sent, not now: the server's present
  // keyboard may be ahead of the events still to read (the taken chord's
  // release, a modifier pressed again).
  std::bitset<256> Held;
  for (unsigned Code = 8; Code < 256; ++Code)
    if (static_cast<unsigned char>(Keys[Code / 8]) & (1u << (Code % 8)))
      if (WORD Vk = X11VirtualKey(D.Dpy, Code)) Held.set(Vk & 0xFF);
  ReleaseModifiersNotHeld(Held);
  D.TakenKeys &= Held;
}

namespace {
// Takes a modifier out of Held, with its left and right keys.
void NotHeld(std::bitset<256>& Held, WORD Modifier) {
  const int Twins = Modifier == VK_SHIFT ? 0xA0 : Modifier == VK_CONTROL ? 0xA2 : Modifier == VK_MENU ? 0xA4 : 0;
  for (int K : {int(Modifier), Twins, Twins + 1})
    if (K) Held.reset(std::size_t(K));
}

// The modifiers of a key event are the ones its state says were held when
// it was pressed: one the key states still hold went up where the program
// could not see it (the window manager took it with its chord). The
// event's own key, when a modifier, is left to the event.
void ReleaseModifiersUpAtKey(TX11Display::TImpl& D, const XKeyEvent& E, WORD Vk) {
  std::bitset<256> Held;
  Held.set();
  for (const auto& [Modifier, Bits] : D.ModifierBits)
    if (Modifier != Vk && !(E.state & Bits)) NotHeld(Held, Modifier);
  ReleaseModifiersNotHeld(Held);
  D.TakenKeys &= Held;
}
}  // namespace

void X11KeyboardTaken(TX11Display::TImpl& D) {
  const auto& St = WinState();
  for (int Vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
    if (St.AsyncState[Vk] & 0x80) D.TakenKeys.set(std::size_t(Vk));
}

namespace {
// The keyboard's media and browser keys: the application commands they
// give (the command in the high word of lParam, the keyboard as device).
struct TAppCommandKey {
  KeySym Sym;
  WORD Command;
};
const TAppCommandKey AppCommandKeys[] = {
    {XF86XK_Back, 1},  {XF86XK_Forward, 2}, {XF86XK_Refresh, 3}, {XF86XK_Stop, 4},  {XF86XK_Search, 5},
    {XF86XK_Favorites, 6}, {XF86XK_HomePage, 7}, {XF86XK_Open, 30}, {XF86XK_Close, 31}, {XF86XK_Save, 32},
};

// The focused window hears the command; a child that does not handle it
// passes it on to its parent.
bool SendAppCommand(XKeyEvent& E) {
  const KeySym Sym = XLookupKeysym(&E, 0);
  for (const TAppCommandKey& K : AppCommandKeys)
    if (K.Sym == Sym) {
      if (HWND F = GetFocus()) PostMessageA(F, WM_APPCOMMAND, WPARAM(F), LPARAM(DWORD(K.Command) << 16));
      return true;
    }
  return false;
}
}  // namespace

namespace {

void ServerStarted(XDisplay* Dpy, XPointer Client, XPointer);

// The windows' input contexts go (the input method is about to close, or
// has closed: Gone, Xlib freed them with it).
void DropInputContexts(TX11Display::TImpl& D, bool Gone) {
  for (auto& [H, X] : D.Wins) {
    if (X.Ic && !Gone) XDestroyIC(X.Ic);
    X.Ic = nullptr;
    X.IcStyle = 0;
  }
}

void StopAwaiting(TX11Display::TImpl& D) {
  if (!D.ImAwaited) return;
  D.ImAwaited = false;
  XUnregisterIMInstantiateCallback(D.Dpy, nullptr, nullptr, nullptr, ServerStarted, reinterpret_cast<XPointer>(&D));
}

// The server ended (or its connection broke): Xlib has freed the input
// method and its contexts. The next key opens what there is then, and a
// server that comes back is taken as it comes.
void ServerEnded(XIM, XPointer Client, XPointer) {
  auto& D = *reinterpret_cast<TX11Display::TImpl*>(Client);
  DropInputContexts(D, /*Gone=*/true);
  D.Im = nullptr;
  D.ImOpened = false;
}

void WatchServer(TX11Display::TImpl& D) {
  XIMCallback Ended{reinterpret_cast<XPointer>(&D), reinterpret_cast<XIMProc>(&ServerEnded)};
  XSetIMValues(D.Im, XNDestroyCallback, &Ended, nullptr);
}

// The input method named by XMODIFIERS, or null when its server is not there.
XIM OpenNamedInputMethod(XDisplay* Dpy) {
  XSetLocaleModifiers("");
  return XOpenIM(Dpy, nullptr, nullptr, nullptr);
}

// A server announced itself: it takes over from the compose table, and
// the focused window gets a context on it at once. The wait stays: Xlib
// calls again once a server that ended is back (the wait cannot end from
// inside its own call).
void ServerStarted(XDisplay* Dpy, XPointer Client, XPointer) {
  auto& D = *reinterpret_cast<TX11Display::TImpl*>(Client);
  XIM Im = OpenNamedInputMethod(Dpy);
  if (!Im) return;  // another server, not ours
  DropInputContexts(D, /*Gone=*/false);
  if (D.Im) XCloseIM(D.Im);
  D.Im = Im;
  D.ImOpened = true;
  WatchServer(D);
  if (D.XFocus) {
    auto W = D.Wins.find(D.XFocus);
    if (W != D.Wins.end() && W->second.Id) {
      W->second.Ic = X11CreateInputContext(D, W->second);
      if (W->second.Ic) XSetICFocus(W->second.Ic);
    }
  }
}

void OpenInputMethod(TX11Display::TImpl& D) {
  if (D.ImOpened) return;
  D.ImOpened = true;
  if (!XSupportsLocale()) return;
  D.Im = OpenNamedInputMethod(D.Dpy);
  if (D.Im) {
    WatchServer(D);
    return;
  }
  // No input method server: Xlib's own compose table still does dead keys,
  // until one starts. The wait reads the modifiers as they are when it
  // begins, so it begins before they change.
  if (!D.ImAwaited) {
    const bool Awaiting = XRegisterIMInstantiateCallback(D.Dpy, nullptr, nullptr, nullptr, ServerStarted,
                                                         reinterpret_cast<XPointer>(&D));
    if (D.Im) return;  // it came meanwhile, and the callback took it
    D.ImAwaited = Awaiting;
  }
  XSetLocaleModifiers("@im=none");
  D.Im = XOpenIM(D.Dpy, nullptr, nullptr, nullptr);
  XSetLocaleModifiers("");
}

}  // namespace

namespace {
// The styles we can serve, best first: the input method draws its
// composition at the caret (over the spot), or in a window of its own
// (root); the last types only what it commits.
const XIMStyle WantedStyles[] = {XIMPreeditPosition | XIMStatusNothing, XIMPreeditNothing | XIMStatusNothing,
                                 XIMPreeditNone | XIMStatusNone};

XIMStyle ChooseStyle(XIM Im) {
  XIMStyles* Offered = nullptr;
  if (XGetIMValues(Im, XNQueryInputStyle, &Offered, nullptr) || !Offered) return XIMPreeditNothing | XIMStatusNothing;
  XIMStyle Best = 0;
  for (XIMStyle Want : WantedStyles) {
    for (unsigned short I = 0; I < Offered->count_styles && !Best; ++I)
      if (Offered->supported_styles[I] == Want) Best = Want;
    if (Best) break;
  }
  XFree(Offered);
  return Best ? Best : XIMPreeditNothing | XIMStatusNothing;
}

// The font set an over-the-spot composition is drawn with (the input
// method asks for one); null when the server has no fonts for it.
XFontSet SpotFontSet(TX11Display::TImpl& D) {
  if (!D.ImFontSetTried) {
    D.ImFontSetTried = true;
    char** Missing = nullptr;
    int MissingCount = 0;
    char* Default = nullptr;
    D.ImFontSet = XCreateFontSet(D.Dpy, "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,-*-*-*-*-*--*-*-*-*-*-*-*-*,*",
                                 &Missing, &MissingCount, &Default);
    if (Missing) XFreeStringList(Missing);
  }
  return D.ImFontSet;
}
}  // namespace

XIC X11CreateInputContext(TX11Display::TImpl& D, TXWin& X) {
  if (!D.Im || !X.Id) return nullptr;
  XIMStyle Style = ChooseStyle(D.Im);
  XIC Ic = nullptr;
  if (Style & XIMPreeditPosition) {
    XFontSet Fonts = SpotFontSet(D);
    XPoint Spot{short(X.Spot.X), short(X.Spot.Y)};
    if (Fonts) {
      XVaNestedList Preedit = XVaCreateNestedList(0, XNSpotLocation, &Spot, XNFontSet, Fonts, nullptr);
      Ic = XCreateIC(D.Im, XNInputStyle, Style, XNClientWindow, X.Id, XNFocusWindow, X.Id, XNPreeditAttributes,
                     Preedit, nullptr);
      XFree(Preedit);
    }
    if (!Ic) Style = XIMPreeditNothing | XIMStatusNothing;
  }
  if (!Ic) Ic = XCreateIC(D.Im, XNInputStyle, Style, XNClientWindow, X.Id, XNFocusWindow, X.Id, nullptr);
  if (!Ic) return nullptr;
  X.IcStyle = Style;
  // The events the input method must see on the window.
  unsigned long Mask = 0;
  if (!XGetICValues(Ic, XNFilterEvents, &Mask, nullptr) && Mask) {
    XWindowAttributes A;
    if (XGetWindowAttributes(D.Dpy, X.Id, &A)) XSelectInput(D.Dpy, X.Id, A.your_event_mask | long(Mask));
  }
  return Ic;
}

void X11InputContextOf(TX11Display::TImpl& D, TXWin& X) {
  OpenInputMethod(D);
  if (X.Ic || !D.Im) return;
  X.Ic = X11CreateInputContext(D, X);
  // Its window has the keyboard: the key being handled went to it.
  if (X.Ic) XSetICFocus(X.Ic);
}

void X11CloseInputMethod(TX11Display::TImpl& D) {
  StopAwaiting(D);
  DropInputContexts(D, /*Gone=*/false);
  if (D.Im) XCloseIM(D.Im);
  D.Im = nullptr;
}

void X11MoveSpot(TX11Display::TImpl& D, TXWin& X, TPoint Spot) {
  if (X.Spot == Spot) return;
  X.Spot = Spot;
  if (!X.Ic || !(X.IcStyle & XIMPreeditPosition)) return;
  XPoint P{short(Spot.X), short(Spot.Y)};
  XVaNestedList Preedit = XVaCreateNestedList(0, XNSpotLocation, &P, nullptr);
  XSetICValues(X.Ic, XNPreeditAttributes, Preedit, nullptr);
  XFree(Preedit);
  (void)D;
}

void X11KeyboardMappingChanged(TX11Display::TImpl& D, XMappingEvent& E) {
  // Xlib's copy of the key map (what the lookups read) follows the server's:
  // a new layout, or a key code another program gave a symbol for a moment.
  XRefreshKeyboardMapping(&E);
  // With the keyboard extension the same change comes as its own notice,
  // with the symbols of that moment: the server's map asked now would give
  // keys still waiting to be read the symbols of a later one.
  if (E.request == MappingKeyboard && D.KeyMap.EventBase() < 0) D.KeyMap.Reload();
  if (E.request == MappingModifier) X11KeyboardOpen(D);
}

void X11KeyboardExtensionEvent(TX11Display::TImpl& D, XkbEvent& E) {
  D.KeyMap.Changed(E);
  if (E.any.xkb_type == XkbNewKeyboardNotify) {
    // Xlib tells a new keyboard as a core notice only to clients that do
    // not ask for it: its own copy follows as that notice would have it.
    XMappingEvent Core{};
    Core.type = MappingNotify;
    Core.display = D.Dpy;
    Core.request = MappingKeyboard;
    Core.first_keycode = E.new_kbd.min_key_code;
    Core.count = E.new_kbd.max_key_code - E.new_kbd.min_key_code + 1;
    XRefreshKeyboardMapping(&Core);
    return;
  }
  if (E.any.xkb_type != XkbMapNotify) return;
  // Xlib's own copy (the layout's keys, the input method) follows the
  // server's, as a MappingNotify would have it.
  XkbRefreshKeyboardMapping(&E.map);
  if (E.map.changed & XkbModifierMapMask) X11KeyboardOpen(D);
}

void X11KeyEvent(TX11Display::TImpl& D, XKeyEvent& E) {
  bool Down = E.type == KeyPress;
  if (E.keycode != 0) ReleaseModifiersUpAtKey(D, E, VirtualKeyAtEvent(D, E.keycode));
  if (WideString Spare = SpareKeyCharacter(D, E); !Spare.empty()) {
    QueueKeyEvent(VK_PACKET, Down, 0, Down ? &Spare : nullptr);
    return;
  }
  if (E.keycode != 0 && XLookupKeysym(&E, 0) != NoSymbol) {
    if (Down && SendAppCommand(E)) return;
    if (!Down) {
      const KeySym Sym = XLookupKeysym(&E, 0);
      for (const TAppCommandKey& K : AppCommandKeys)
        if (K.Sym == Sym) return;
    }
  }
  TXWin* W = D.WinOf(E.window);
  if (W) X11InputContextOf(D, *W);
  XEvent Copy;
  Copy.xkey = E;
  // The input method sees every key first; what it keeps is part of a
  // composition (a dead key, a compose sequence).
  if (XFilterEvent(&Copy, W ? W->Id : None)) return;
  WideString Text;
  bool HasText = false;
  if (Down) {
    char Buf[64];
    KeySym Sym = NoSymbol;
    int N = 0;
    Status St = 0;
    if (W && W->Ic) {
      N = Xutf8LookupString(W->Ic, &E, Buf, sizeof Buf - 1, &Sym, &St);
      if (St == XBufferOverflow) N = 0;
      if (St == XLookupNone || St == XLookupKeySym) N = 0;
    } else {
      N = XLookupString(&E, Buf, sizeof Buf - 1, &Sym, nullptr);
      // XLookupString answers Latin-1; anything else comes from the symbol.
      WideString L;
      for (int I = 0; I < N; ++I) L.push_back(char16_t(static_cast<unsigned char>(Buf[I])));
      if (N == 0 && Sym != NoSymbol) AppendSymbolText(L, Sym);
      UTF8String U8 = UTF8Encode(L);
      N = int(std::min<std::size_t>(U8.size(), sizeof Buf - 1));
      std::memcpy(Buf, U8.data(), std::size_t(N));
    }
    Buf[N] = 0;
    Text = UTF8Decode(UTF8String(Buf, std::size_t(N)));
    // Delete gives DEL in X; on the program's side it types nothing.
    if (Text == u"\x7f") Text.clear();
    HasText = true;
  }
  if (E.keycode == 0) {
    // Text from the input method without a key of its own.
    if (Text.empty()) return;
    QueueKeyEvent(VK_PACKET, true, 0, &Text);
    QueueKeyEvent(VK_PACKET, false, 0, nullptr);
    return;
  }
  WORD Vk = VirtualKeyAtEvent(D, E.keycode);
  if (!Vk) {
    // A key code with no place on the keyboard, given a character for a
    // moment (on-screen keyboards, typing tools): the character alone.
    if (Down && Text.empty()) return;
    QueueKeyEvent(VK_PACKET, Down, 0, Down ? &Text : nullptr);
    return;
  }
  if (D.TakenKeys.test(Vk & 0xFF)) {
    D.TakenKeys.reset(Vk & 0xFF);
    // The release of a modifier whose chord another program took: on
    // Windows the program would have seen the chord's key, so the release
    // must not read as a lone Alt (which opens the menu bar).
    if (!Down) {
      std::bitset<256> Held;
      Held.set();
      NotHeld(Held, Vk);
      ReleaseModifiersNotHeld(Held);
      return;
    }
  }
  QueueKeyEvent(Vk, Down, ScanOfEvdev(E.keycode - 8), HasText ? &Text : nullptr);
}
