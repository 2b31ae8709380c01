/*
 * Converts hot keys between number and text, and registers them with the window system for a
 * component that reports each press. The conversions share one lazily filled state, holding the
 * local modifier names and the US English layout, which a window system reset or HotKeyUnitEnd
 * clears. Text is turned into a key by generating the name of one virtual key after another until
 * one matches. The manager pairs each registration with a global atom, whose number is the id
 * callers get, and rebuilds the value from WM_HOTKEY before firing its event.
 */
#include "app/desktop/HotKeyManager.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/Atoms.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/KeyboardLayouts.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

// The extern declaration in the header gives this constant external linkage; without it a const
// pointer would be private to this source.
const char* const HotKeyNotAvailableText = "Not available on this keyboard";

namespace {
// All four bits lie above the key byte, so adding them never carries into one another: Ctrl
// (0x4000) with F5 (0x74) is 0x4074.
constexpr Cardinal ShiftBit = 0x2000, CtrlBit = 0x4000, AltBit = 0x8000, WinBit = 0x10000;

// ---- the unit's state -------------------------------------------------------

struct THotKeyUnit {
  bool Started = false;
  AnsiString Shift, Ctrl, Alt, Win;
  HKL English = nullptr;
  // True only if the English layout was absent before StartUnit loaded it, so that ending does not
  // unload a layout the user has installed.
  bool UnloadEnglish = false;
};

THotKeyUnit& Unit() {
  static THotKeyUnit U;
  return U;
}

// Page Up to Down and Insert, Delete sit on the extended keys.
bool IsExtendedKey(UINT Key) { return (Key >= 33 && Key <= 40) || Key == 45 || Key == 46; }

AnsiString NameFromParam(LONG Param) {
  char Buf[256];
  // The call returns 0 when there is no name, which gives an empty string.
  const int N = GetKeyNameTextA(Param, Buf, sizeof Buf);
  return AnsiString(Buf, std::size_t(std::max(N, 0)));
}

// The key's name in the active layout (Localized) or in US English.
AnsiString KeyName(UINT Key, bool Localized) {
  // Bit 24 marks an extended key. Home (36) shares its scan code 0x47 with the 7 of the numeric
  // pad, and without this bit the pad key's name would come back.
  const LONG Ext = IsExtendedKey(Key) ? 0x1000000 : 0;
  if (Localized) {
    // GetKeyNameText expects the scan code from bit 16 up, as in a key message: Home gives
    // 0x470000, with the extended bit 0x1470000. Zero means the layout has no such key.
    const LONG Param = LONG(MapVirtualKeyA(Key, 0) << 16) | Ext;
    return Param ? NameFromParam(Param) : AnsiString();
  }
  const HKL English = Unit().English;
  const HKL Current = GetKeyboardLayout(0);
  // Without an English layout the current one stands in, so the name may then be a local one.
  if (!English || English == Current) {
    const LONG Param = LONG(MapVirtualKeyExA(Key, 0, English ? English : Current) << 16) | Ext;
    return Param ? NameFromParam(Param) : AnsiString();
  }
  const LONG Param = LONG(MapVirtualKeyExA(Key, 0, English) << 16) | Ext;
  if (!Param) return {};
  // Key names come from the active layout only: borrow the English one
  // and give the user's back at once.
  ActivateKeyboardLayout(English, 0);
  AnsiString Name = NameFromParam(Param);
  ActivateKeyboardLayout(Current, 0);
  return Name;
}

void ForgetUnit() { Unit() = THotKeyUnit(); }

void StartUnit() {
  THotKeyUnit& U = Unit();
  if (U.Started) return;
  U.Started = true;
  // The reset of the window system renews the layouts: the unit starts
  // again on the next conversion.
  AddWindowSystemResetHook(&ForgetUnit);
  U.Shift = KeyName(16, true);
  U.Ctrl = KeyName(17, true);
  U.Alt = KeyName(18, true);
  // Windows gives no local name for its key here, so its capitals follow those of Alt: "ALT" leads
  // to "WIN", "Alt" to "Win". An empty Alt name also counts as all capitals.
  const bool AllCapitals = std::all_of(U.Alt.begin(), U.Alt.end(), [](char C) { return C >= 'A' && C <= 'Z'; });
  U.Win = AllCapitals ? "WIN" : "Win";
  HKL Installed[100];
  // The list has to be taken before the load below; afterwards English would be found in it every
  // time and never be marked for unloading.
  const int Count = GetKeyboardLayoutList(100, Installed);
  U.English = LoadKeyboardLayoutA("00000409", KLF_NOTELLSHELL);
  U.UnloadEnglish = U.English && std::find(Installed, Installed + std::max(Count, 0), U.English) == Installed + std::max(Count, 0);
}

// Splits at "+": blanks before a part are skipped, empty parts dropped, and
// a quoted part (either quote) may hold "+".
std::vector<AnsiString> SplitHotKeyText(const AnsiString& Text) {
  std::vector<AnsiString> Parts;
  std::size_t I = 0;
  const std::size_t N = Text.size();
  while (I < N) {
    while (I < N && Text[I] == ' ') ++I;
    const std::size_t Head = I;
    // Holds the quote character that is open, or 0. The other kind of quote is then ordinary text,
    // and an unclosed quote runs to the end. The quotes stay in the part.
    char Quote = 0;
    while (I < N && (Quote || Text[I] != '+')) {
      if (Text[I] == '\'' || Text[I] == '"') {
        if (Quote == Text[I]) Quote = 0;
        else if (!Quote) Quote = Text[I];
      }
      ++I;
    }
    // "Ctrl++A" gives "Ctrl" and "A". Blanks after a part are kept, so the caller trims.
    if (I > Head) Parts.push_back(Text.substr(Head, I - Head));
    ++I;  // the "+"
  }
  return Parts;
}
}  // namespace

// ---- conversions ------------------------------------------------------------

Cardinal HotKeyOf(Word Modifiers, Word Key) {
  // The key is added whole; every caller passes a virtual key (8 to 255).
  Cardinal Result = Key;
  // Adding works as a bitwise or only while the key is below 0x2000: MOD_ALT and MOD_SHIFT with F1
  // (0x70) give 0xA070.
  if (Modifiers & MOD_ALT) Result += AltBit;
  if (Modifiers & MOD_CONTROL) Result += CtrlBit;
  if (Modifiers & MOD_SHIFT) Result += ShiftBit;
  if (Modifiers & MOD_WIN) Result += WinBit;
  return Result;
}

void SeparateHotKey(Cardinal HotKey, Word& Modifiers, Word& Key) {
  // Takes the low byte only; bits other than the key and the four modifiers are dropped.
  Key = Word(HotKey & 0xFF);
  Modifiers = 0;
  if (HotKey & WinBit) Modifiers |= MOD_WIN;
  if (HotKey & AltBit) Modifiers |= MOD_ALT;
  if (HotKey & CtrlBit) Modifiers |= MOD_CONTROL;
  if (HotKey & ShiftBit) Modifiers |= MOD_SHIFT;
}

AnsiString HotKeyToText(Cardinal HotKey, bool Localized) {
  StartUnit();
  const THotKeyUnit& U = Unit();
  AnsiString Prefix;
  auto Add = [&](Cardinal Bit, const AnsiString& Local, const char* English) {
    if (HotKey & Bit) Prefix += (Localized ? Local : AnsiString(English)) + "+";
  };
  Add(CtrlBit, U.Ctrl, "Ctrl");
  Add(ShiftBit, U.Shift, "Shift");
  Add(AltBit, U.Alt, "Alt");
  Add(WinBit, U.Win, "Win");
  return Prefix + KeyName(HotKey & 0xFF, Localized);
}

Cardinal TextToHotKey(const AnsiString& Text, bool Localized) {
  StartUnit();
  const THotKeyUnit& U = Unit();
  const std::vector<AnsiString> Parts = SplitHotKeyText(Text);
  if (Parts.empty()) return 0;
  Word Modifiers = 0;
  for (std::size_t I = 0; I + 1 < Parts.size(); ++I) {
    const AnsiString P = Trim(Parts[I]);
    // Both the English and the local name are accepted, whatever Localized says; that flag matters
    // only for the key's name.
    auto Is = [&](const char* English, const AnsiString& Local) { return SameText(P, English) || SameText(P, Local); };
    if (Is("Shift", U.Shift)) Modifiers |= MOD_SHIFT;
    else if (Is("Ctrl", U.Ctrl)) Modifiers |= MOD_CONTROL;
    else if (Is("Alt", U.Alt)) Modifiers |= MOD_ALT;
    else if (Is("Win", U.Win)) Modifiers |= MOD_WIN;
    else {
      Modifiers = 0;
      break;
    }
  }
  // Every recognized word sets a bit, so no bits with more than one part means that an unknown
  // word stopped the loop.
  if (Modifiers == 0 && Parts.size() > 1) return 0;
  const AnsiString Last = Trim(Parts.back());
  UINT Key = 0;
  auto LookUp = [&](const AnsiString& Name) -> UINT {
    // K stays below the modifier bits, so the text is the bare key name. When several keys share a
    // name, the lowest code wins.
    for (UINT K = 8; K <= 255; ++K)
      if (SameText(HotKeyToText(K, Localized), Name)) return K;
    return 0;
  };
  if (Last.size() == 1) {
    const char C = UpperCase(Last)[0];
    // For digits and capital letters the virtual key equals the ASCII code ("a" becomes 65), so
    // only other characters need the search.
    Key = (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') ? UINT(C) : LookUp(AnsiString(1, C));
  } else {
    // The search also passes codes 16 to 18, which bear such names; without this test a lone
    // "Ctrl" would be taken for key 17.
    for (const AnsiString& M : {AnsiString("Ctrl"), AnsiString("Alt"), AnsiString("Shift"), AnsiString("Win"), U.Ctrl,
                                U.Alt, U.Shift, U.Win})
      if (Last == M) return 0;  // a modifier is no key
    Key = LookUp(Last);
  }
  return Key ? HotKeyOf(Modifiers, Word(Key)) : 0;
}

AnsiString HotKeyDisplayText(const AnsiString& Text, bool Localized) {
  // The conversion serves as a test only; a valid text comes back as it was written.
  return TextToHotKey(Text, Localized) ? Text : AnsiString(HotKeyNotAvailableText);
}

void HotKeyUnitEnd() {
  THotKeyUnit& U = Unit();
  if (U.Started && U.UnloadEnglish && U.English) UnloadKeyboardLayout(U.English);
  ForgetUnit();
}

// ---- the manager ------------------------------------------------------------

THotKeyManager::THotKeyManager(TComponent* AOwner) : TComponent(AOwner) {
  FHandle = AllocateHWnd(TWndMethod(this, &THotKeyManager::WndProc));
}

THotKeyManager::~THotKeyManager() {
  // Must come before the window goes, because unregistering needs its handle.
  ClearHotKeys();
  DeallocateHWnd(FHandle);
}

Word THotKeyManager::AddHotKey(Cardinal HotKey) {
  Word Modifiers = 0, Key = 0;
  SeparateHotKey(HotKey, Modifiers, Key);
  // A value without a key (a text that named no key of the layout gives 0)
  // is no hot key: registering it would claim every press of its modifiers.
  if (Key == 0) return 0;
  // The name holds the value in decimal: Ctrl+F5, 0x4074, becomes "HotKeyManagerHotKey16500".
  const AnsiString Name = "HotKeyManagerHotKey" + std::to_string(HotKey);
  const ATOM Atom = GlobalAddAtomA(Name.c_str());
  if (!Atom) return 0;
  if (!RegisterHotKey(FHandle, Atom, Modifiers, Key)) {
    // Global atoms are counted, so each successful add needs exactly one delete, here on refusal
    // or later on removal.
    GlobalDeleteAtom(Atom);
    return 0;
  }
  FHotKeys.push_back({HotKey, Atom});
  return Atom;
}

Word THotKeyManager::ChangeHotKey(Word Index, Cardinal NewHotKey) {
  const bool Known = std::any_of(FHotKeys.begin(), FHotKeys.end(), [&](const THotKeyEntry& E) { return E.Atom == Index; });
  if (!Known) return 0;
  // The old key goes first, so changing a hot key to its own value is not refused because of its
  // own registration.
  RemoveHotKey(Index);
  return AddHotKey(NewHotKey);
}

bool THotKeyManager::RemoveHotKey(Word Index) {
  auto It = std::find_if(FHotKeys.begin(), FHotKeys.end(), [&](const THotKeyEntry& E) { return E.Atom == Index; });
  if (It == FHotKeys.end()) return false;
  // The result is kept for the caller, but the atom and the entry are dropped even if the window
  // system reports failure.
  const bool Ok = UnregisterHotKey(FHandle, It->Atom) != FALSE;
  GlobalDeleteAtom(It->Atom);
  FHotKeys.erase(It);
  return Ok;
}

void THotKeyManager::ClearHotKeys() {
  while (!FHotKeys.empty()) {
    const THotKeyEntry E = FHotKeys.back();
    UnregisterHotKey(FHandle, E.Atom);
    GlobalDeleteAtom(E.Atom);
    FHotKeys.pop_back();
  }
}

void THotKeyManager::WndProc(TMessage& Message) {
  if (Message.Msg == WM_HOTKEY && OnHotKeyPressed.Assigned()) {
    const Word Flags = LOWORD(Message.LParam);
    // The message carries the key in the high word and the MOD_ flags in the low one: 0x00740002
    // is rebuilt as 0x4074, the form stored in FHotKeys.
    Cardinal HotKey = HIWORD(Message.LParam);
    if (Flags & MOD_SHIFT) HotKey += ShiftBit;
    if (Flags & MOD_CONTROL) HotKey += CtrlBit;
    if (Flags & MOD_ALT) HotKey += AltBit;
    if (Flags & MOD_WIN) HotKey += WinBit;
    // Only values in the list reach the event.
    const bool Ours = std::any_of(FHotKeys.begin(), FHotKeys.end(), [&](const THotKeyEntry& E) { return E.HotKey == HotKey; });
    if (Ours) {
      try {
        OnHotKeyPressed(HotKey, Word(LOWORD(Message.WParam)));
      } catch (const Exception&) {
        // With an application object the error is handled there and the message completes; without
        // one it goes on to the caller.
        if (!Application) throw;
        Application->HandleException(this);
      }
    }
  }
  Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}
