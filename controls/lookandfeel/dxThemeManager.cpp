/*
 * Hands out cached visual-style handles, at most one per theme class, and tells registered
 * listeners when the theme changes. A request first checks a remembered answer to whether themes
 * are active, then opens the class if its cache entry is empty. NotifyThemeChanged, called
 * directly or through the hidden window, closes the handles, asks the system again and only then
 * calls the notificators, so a handle must not be kept across a theme change.
 */
#include "controls/lookandfeel/dxThemeManager.h"

#include <algorithm>
#include <array>
#include <vector>
#include "platform/rtl/CodePages.h"
#include "platform/win/Modules.h"
#include "platform/win/Window.h"

namespace {

// Indexed by TdxThemedObjectType, so the order must match the enum.
const char16_t* const ClassNames[dxThemeClassCount] = {
    u"Button", u"Clock",   u"ComboBox",   u"Edit",      u"ExplorerBar", u"Header",   u"ListView", u"Menu",
    u"Page",   u"Progress", u"Rebar",     u"ScrollBar", u"Spin",        u"StartPanel", u"Status", u"Tab",
    u"TaskBand", u"TaskBar", u"ToolBar",  u"ToolTip",   u"TrackBar",    u"TrayNotify", u"TreeView", u"Window"};

struct TThemeData {
  HTHEME Handle = nullptr;
  WideString ClassList;
};

struct TThemeState {
  bool ActiveKnown = false;
  bool Active = false;
  std::array<TThemeData, dxThemeClassCount> Cache;
  std::vector<TdxThemeChangedNotificator*> Notificators;
  HWND Receiver = nullptr;
};
TThemeState& State() {
  static TThemeState S;
  return S;
}

// Asks the system once; after that only NotifyThemeChanged refreshes the answer.
bool ThemesActive() {
  TThemeState& S = State();
  if (!S.ActiveKnown) {
    S.Active = IsThemeActive() != FALSE;
    S.ActiveKnown = true;
  }
  return S.Active;
}

WideString UpperAnsi(const WideString& W) {
  WideString R = W;
  for (auto& C : R)
    if (C >= u'a' && C <= u'z') C = char16_t(C - 32);
  return R;
}

class TReceiver : public TObject {
public:
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_THEMECHANGED) {
      NotifyThemeChanged();
      Message.Result = 0;
    } else
      Message.Result = DefWindowProcA(State().Receiver, Message.Msg, Message.WParam, Message.LParam);
  }
};

}  // namespace

bool IsUxThemeLoaded() { return true; }

bool AreThemesAvailable(TdxThemeClasses AThemeClasses) {
  // GetThemeHandle calls back here with mask 0, which skips the loop below, so the recursion ends
  // after one level. A nonzero mask opens the classes it names until one fails: 8 is bit 3,
  // totEdit.
  if (!ThemesActive() || !IsUxThemeLoaded()) return false;
  for (int i = 0; i < dxThemeClassCount; ++i)
    if ((AThemeClasses & (1u << i)) && !GetThemeHandle(TdxThemedObjectType(i))) return false;
  return true;
}

bool IsThemeClassAvailable(TdxThemedObjectType AThemeClass) {
  return ThemesActive() && IsUxThemeLoaded() && GetThemeHandle(AThemeClass) != nullptr;
}

HTHEME GetThemeHandle(TdxThemedObjectType AThemeClass, const WCHAR* AClassList) {
  if (AThemeClass < 0 || AThemeClass >= dxThemeClassCount || !AreThemesAvailable(0)) return nullptr;
  TThemeData& D = State().Cache[std::size_t(AThemeClass)];
  if (D.Handle) {
    // Without a class list, whatever is open will do, even if it was opened with another list.
    if (!AClassList || UpperAnsi(AClassList) == UpperAnsi(D.ClassList)) return D.Handle;
    CloseThemeClass(AThemeClass);
  }
  // The remembered list survives CloseAllThemeClasses, so a class reopens after a theme change
  // with the list it had.
  WideString List = AClassList ? WideString(AClassList) : !D.ClassList.empty() ? D.ClassList : WideString(ClassNames[AThemeClass]);
  D.Handle = OpenThemeData(nullptr, List.c_str());
  // A failed open forgets the list, and the next request tries again.
  D.ClassList = D.Handle ? List : WideString();
  return D.Handle;
}

HRESULT CloseThemeClass(TdxThemedObjectType AThemeClass) {
  if (!AreThemesAvailable(0)) return S_FALSE;
  TThemeData& D = State().Cache[std::size_t(AThemeClass)];
  if (!D.Handle) return 0;
  const HRESULT R = CloseThemeData(D.Handle);
  D.Handle = nullptr;
  D.ClassList.clear();
  return R;
}

// Does not ask whether themes are active, since handles must also go after themes were switched
// off.
void CloseAllThemeClasses() {
  for (TThemeData& D : State().Cache)
    if (D.Handle) {
      CloseThemeData(D.Handle);
      D.Handle = nullptr;
    }
}

bool IsStandardXPThemeFile() {
  if (!AreThemesAvailable(0)) return false;
  WCHAR File[1024] = {};
  if (GetCurrentThemeName(File, 1024, nullptr, 0, nullptr, 0) != S_OK) return false;
  WideString F = UpperAnsi(File);
  const std::size_t Sep = F.find_last_of(u"\\/");
  if (Sep != WideString::npos) F = F.substr(Sep + 1);
  return F == u"LUNA.MSSTYLES" || F == u"ROYALE.MSSTYLES";
}

void NotifyThemeChanged() {
  TThemeState& S = State();
  CloseAllThemeClasses();
  S.Active = IsThemeActive() != FALSE;
  S.ActiveKnown = true;
  // A notificator may free itself or another one in its handler.
  const std::vector<TdxThemeChangedNotificator*> Copy = S.Notificators;
  // Each pointer is looked up in the live list before use, because the destructor removes it
  // there; listeners added during the round wait for the next change.
  for (TdxThemeChangedNotificator* N : Copy)
    if (std::find(S.Notificators.begin(), S.Notificators.end(), N) != S.Notificators.end() &&
        N->OnThemeChanged.Assigned())
      N->OnThemeChanged();
}

HWND ThemeChangedReceiverWindow() {
  static TReceiver Receiver;
  TThemeState& S = State();
  if (!S.Receiver || !IsWindow(S.Receiver)) S.Receiver = AllocateHWnd(TWndMethod(&Receiver, &TReceiver::WndProc));
  return S.Receiver;
}

TdxThemeChangedNotificator::TdxThemeChangedNotificator() { State().Notificators.push_back(this); }

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  auto& L = State().Notificators;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

bool IsNativeThemeAvailable(bool ANativeStyle, TdxThemedObjectType AThemeClass) {
  return ANativeStyle && GetThemeHandle(AThemeClass) != nullptr;
}

bool IsWinXPOrNewer() {
  static const bool XP = [] {
    OSVERSIONINFOA V{};
    V.dwOSVersionInfoSize = sizeof V;
    // XP is NT 5.1: 5.0 fails, 5.1 and 6.0 pass, and a failed version call counts as older.
    return GetVersionExA(&V) && V.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (V.dwMajorVersion > 5 || (V.dwMajorVersion == 5 && V.dwMinorVersion >= 1));
  }();
  return XP;
}
