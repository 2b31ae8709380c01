/*
 * Keeps the process's notification icons in one shared list and turns Shell_NotifyIconA calls into
 * edits of it, which are then reported to the current tray host. Events run the other way:
 * TrayIconNotify posts the icon's callback message to its window. A single tip window is armed by
 * hovering and shown by a timer, and a headless host logs what it is told and can play clicks.
 * Sweeping out icons of dead windows erases list entries, so iterators have to be taken after the
 * sweep.
 */
#include "platform/win/Tray.h"
#include "platform/win/TrayTip.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/win/Display.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {
std::unique_ptr<TTrayHost>& CurrentHost() {
  static std::unique_ptr<TTrayHost> H;
  return H;
}

std::vector<TTrayIcon>& Icons() { return WinState().TrayIcons; }

// An icon is identified by window and id together, so two windows may use the same id. The
// iterator points into the shared list and is stale after an add or an erase.
std::vector<TTrayIcon>::iterator FindIcon(HWND Wnd, UINT Id) {
  auto& L = Icons();
  return std::find_if(L.begin(), L.end(), [&](const TTrayIcon& I) { return I.Wnd == Wnd && I.Id == Id; });
}

// A window that died leaves its icons behind until the next call looks.
void DropDeadIcons() {
  auto& L = Icons();
  for (auto It = L.begin(); It != L.end();) {
    if (IsWindow(It->Wnd)) {
      ++It;
      continue;
    }
    // Copied first, because the host is told only after the entry has left the list.
    const TTrayIcon Gone = *It;
    It = L.erase(It);
    TrayHost().IconRemoved(Gone);
  }
}

// The one tip window of the process and the icon it is for.
struct TTipState {
  HWND Wnd = nullptr;
  // Null while no tip is pending or shown, as HideTip leaves it.
  HWND IconWnd = nullptr;
  UINT IconId = 0;
  TPoint At;
};
TTipState& Tip() {
  static TTipState S;
  return S;
}
// Declared early because NIM_DELETE needs it before the tip code below defines it.
void HideTip();

// Reads at most Size - 1 characters, so a buffer without a terminator is cut, not overrun: a
// 64-byte tip gives up to 63 characters.
AnsiString Bounded(const char* Text, std::size_t Size) { return AnsiString(Text, strnlen(Text, Size - 1)); }

// Copies the fields that the record's flags name; Balloon tells whether it
// asked for a balloon.
void Apply(TTrayIcon& I, const NOTIFYICONDATAA& D, bool& Balloon) {
  if (D.uFlags & NIF_MESSAGE) I.CallbackMessage = D.uCallbackMessage;
  if (D.uFlags & NIF_ICON) I.Icon = D.hIcon;
  // An older, shorter record has room for only 64 bytes of tip; reading the full field would run
  // past what the caller declared in cbSize.
  if (D.uFlags & NIF_TIP) I.Tip = Bounded(D.szTip, D.cbSize < NOTIFYICONDATAA_V2_SIZE ? 64 : sizeof D.szTip);
  // The state counts only where the mask names it, so a caller can send NIF_STATE without touching
  // visibility.
  if ((D.uFlags & NIF_STATE) && D.cbSize >= NOTIFYICONDATAA_V2_SIZE && (D.dwStateMask & NIS_HIDDEN))
    I.Hidden = (D.dwState & NIS_HIDDEN) != 0;
  if ((D.uFlags & NIF_INFO) && D.cbSize >= NOTIFYICONDATAA_V2_SIZE) {
    I.BalloonTitle = Bounded(D.szInfoTitle, sizeof D.szInfoTitle);
    I.BalloonText = Bounded(D.szInfo, sizeof D.szInfo);
    I.BalloonFlags = D.dwInfoFlags;
    Balloon = true;
  }
}
}  // namespace

TTrayHost& TrayHost() {
  auto& H = CurrentHost();
  // Made on first use, and again if SetTrayHost was given null, so callers can rely on a host
  // being there.
  if (!H) H = std::make_unique<THeadlessTray>();
  return *H;
}

void SetTrayHost(std::unique_ptr<TTrayHost> Host) { CurrentHost() = std::move(Host); }

bool TrayIconsShow() { return TrayHost().Present(); }

std::vector<TTrayIcon> TrayIcons() {
  // The caller gets a copy of the list, which later changes don't reach.
  DropDeadIcons();
  return Icons();
}

BOOL Shell_NotifyIconA(DWORD Message, NOTIFYICONDATAA* D) {
  if (!D || D->cbSize < NOTIFYICONDATAA_V1_SIZE || !IsWindow(D->hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TTrayHost& Host = TrayHost();
  if (!Host.Available()) {
    SetLastError(ERROR_TIMEOUT);  // as when no task bar answers
    return FALSE;
  }
  // Must come before FindIcon, since its erasing would invalidate the iterator. It also lets an
  // entry left by a dead window go before the lookup.
  DropDeadIcons();
  auto& L = Icons();
  auto It = FindIcon(D->hWnd, D->uID);
  bool Balloon = false;
  switch (Message) {
    case NIM_ADD: {
      // A second add of the same window and id changes nothing; the caller has to use NIM_MODIFY.
      if (It != L.end()) return FALSE;
      TTrayIcon I;
      I.Wnd = D->hWnd;
      I.Id = D->uID;
      Apply(I, *D, Balloon);
      L.push_back(I);
      Host.IconAdded(I);
      if (Balloon) Host.BalloonRequested(I);
      return TRUE;
    }
    case NIM_MODIFY:
      if (It == L.end()) return FALSE;
      Apply(*It, *D, Balloon);
      Host.IconChanged(*It);
      if (Balloon) Host.BalloonRequested(*It);
      return TRUE;
    case NIM_DELETE: {
      if (It == L.end()) return FALSE;
      // The copy outlives the erase and serves both the tip check and the host.
      const TTrayIcon Gone = *It;
      L.erase(It);
      if (Tip().IconWnd == Gone.Wnd && Tip().IconId == Gone.Id) HideTip();
      Host.IconRemoved(Gone);
      return TRUE;
    }
    // Moves no focus; it only answers whether the icon exists.
    case NIM_SETFOCUS: return It != L.end();
    case NIM_SETVERSION: {
      const UINT V = D->uTimeoutOrVersion;
      // Version 0 is accepted too and returns the icon to the old message layout.
      if (It == L.end() || (V != 0 && V != NOTIFYICON_VERSION && V != NOTIFYICON_VERSION_4)) return FALSE;
      It->Version = V;
      Host.IconChanged(*It);
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

bool TrayIconNotify(HWND Wnd, UINT Id, UINT Event, TPoint Screen) {
  DropDeadIcons();
  auto It = FindIcon(Wnd, Id);
  // An icon without a callback message can't report events, so the caller gets false.
  if (It == Icons().end() || !It->CallbackMessage) return false;
  // Version 4 packs the position into wParam, and the event and id into lParam. WM_LBUTTONDOWN
  // (0x0201) at 100, 200 for id 5 gives 0x00C80064 and 0x00050201, so only the low 16 bits of the
  // id survive. Older versions carry the whole id and no position.
  if (It->Version == NOTIFYICON_VERSION_4)
    return PostMessageA(Wnd, It->CallbackMessage, MAKEWPARAM(Screen.X, Screen.Y), MAKELPARAM(int(Event), int(Id)));
  return PostMessageA(Wnd, It->CallbackMessage, WPARAM(Id), LPARAM(Event));
}

// ---- the tip of hosts that show none ------------------------------------------

namespace {
constexpr UINT_PTR TipTimer = 1;
constexpr UINT TipDelay = 500;  // ms the pointer rests before the tip shows
constexpr int TipPad = 3;


HFONT TipFont() { return HFONT(GetStockObject(DEFAULT_GUI_FONT)); }

// Sizes the tip window to its text and places it below the pointer, above
// it when the screen ends there, kept on the pointer's monitor.
void PlaceTip(HWND W, AnsiString Text, TPoint At) {
  HDC Dc = GetDC(W);
  // Measured with the font that WM_PAINT uses, or the text wouldn't fit its window. The old font
  // goes back in before the DC is released.
  HGDIOBJ Old = SelectObject(Dc, TipFont());
  TRect R{0, 0, 0, 0};
  DrawTextA(Dc, Text.data(), int(Text.size()), &R, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(Dc, Old);
  ReleaseDC(W, Dc);
  // The extra 2 is the one-pixel frame on both sides: text of 80 by 13 needs a window of 88 by 21.
  const int Width = R.Width() + 2 * TipPad + 2, Height = R.Height() + 2 * TipPad + 2;
  MONITORINFO M{};
  M.cbSize = sizeof M;
  GetMonitorInfoA(MonitorFromPoint(At, MONITOR_DEFAULTTONEAREST), &M);
  const TRect& Area = M.rcMonitor;
  int X = At.X, Y = At.Y + 20;
  // With the monitor ending at 600, a height of 21 and the pointer at 590, 610 + 21 is too low, so
  // the tip moves up to 590 - 4 - 21 = 565.
  if (Y + Height > Area.Bottom) Y = At.Y - 4 - Height;
  // The left edge is applied last, so a tip wider than the monitor keeps its beginning visible.
  X = std::max<int>(Area.Left, std::min<int>(X, Area.Right - Width));
  Y = std::max<int>(Area.Top, Y);
  SetWindowPos(W, HWND_TOPMOST, X, Y, Width, Height, SWP_NOACTIVATE);
}

LRESULT TipProc(HWND W, UINT Msg, WPARAM Wp, LPARAM Lp) {
  switch (Msg) {
    case WM_TIMER: {
      if (Wp != TipTimer) break;
      // Timers repeat until killed; this makes the delay fire once.
      KillTimer(W, TipTimer);
      TTipState& S = Tip();
      // Looked up again because the icon may have been deleted or lost its text during the delay.
      // The text shown is therefore the current one.
      auto It = FindIcon(S.IconWnd, S.IconId);
      if (It == Icons().end() || It->Tip.empty()) return 0;
      SetWindowTextA(W, It->Tip.c_str());
      PlaceTip(W, It->Tip, S.At);
      ShowWindow(W, SW_SHOWNOACTIVATE);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT Ps;
      HDC Dc = BeginPaint(W, &Ps);
      TRect R;
      GetClientRect(W, &R);
      FillRect(Dc, &R, GetSysColorBrush(COLOR_INFOBK));
      FrameRect(Dc, &R, GetSysColorBrush(COLOR_INFOTEXT));
      AnsiString Text = WindowTextOf(W);
      HGDIOBJ Old = SelectObject(Dc, TipFont());
      SetBkMode(Dc, TRANSPARENT);
      SetTextColor(Dc, GetSysColor(COLOR_INFOTEXT));
      // The inset of frame plus padding mirrors the size computed in PlaceTip; change both
      // together.
      TRect T{R.Left + 1 + TipPad, R.Top + 1 + TipPad, R.Right - 1 - TipPad, R.Bottom - 1 - TipPad};
      DrawTextA(Dc, Text.data(), int(Text.size()), &T, DT_NOPREFIX | DT_SINGLELINE);
      SelectObject(Dc, Old);
      EndPaint(W, &Ps);
      return 0;
    }
    // Keeps a click on the tip from taking activation away from the program's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCDESTROY:
      // Forgets the handle, so the next TipWindow call creates a new window.
      if (Tip().Wnd == W) Tip() = {};
      break;
    default: break;
  }
  return DefWindowProcA(W, Msg, Wp, Lp);
}

HWND TipWindow() {
  TTipState& S = Tip();
  if (S.Wnd && IsWindow(S.Wnd)) return S.Wnd;
  static const char* const Class = "SxTrayTip";
  WNDCLASSA Existing;
  // The class outlives a destroyed tip window, so it is registered only if it isn't known yet.
  if (!GetClassInfoA(nullptr, Class, &Existing)) {
    WNDCLASSA C;
    C.lpfnWndProc = &TipProc;
    C.lpszClassName = Class;
    // No background brush, because WM_PAINT fills the whole client area itself.
    C.hbrBackground = nullptr;
    RegisterClassA(&C);
  }
  S.Wnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, Class, "", WS_POPUP, 0, 0, 1, 1,
                          nullptr, nullptr, nullptr, nullptr);
  return S.Wnd;
}

void HideTip() {
  TTipState& S = Tip();
  if (!S.Wnd || !IsWindow(S.Wnd)) return;
  // Also cancels a tip that is still waiting out its delay.
  KillTimer(S.Wnd, TipTimer);
  ShowWindow(S.Wnd, SW_HIDE);
  S.IconWnd = nullptr;
}
}  // namespace

void TrayIconHover(HWND Wnd, UINT Id, bool Over, TPoint Screen) {
  // Each call starts over: moving within the icon hides the tip and restarts the 500 ms, and
  // leaving it stops here.
  HideTip();
  if (!Over || FindIcon(Wnd, Id) == Icons().end()) return;
  HWND W = TipWindow();
  if (!W) return;
  TTipState& S = Tip();
  S.IconWnd = Wnd;
  S.IconId = Id;
  S.At = Screen;
  SetTimer(W, TipTimer, TipDelay, nullptr);
}

HWND TrayTipWindow() {
  const TTipState& S = Tip();
  return S.Wnd && IsWindow(S.Wnd) && IsWindowVisible(S.Wnd) ? S.Wnd : nullptr;
}

void TrayRecreated() {
  // The hosts get no IconRemoved for these entries. By Win32 convention, programs that handle
  // TaskbarCreated add their icons again.
  Icons().clear();
  const UINT Msg = RegisterWindowMessageA("TaskbarCreated");
  for (HWND H : WinTopLevels()) PostMessageA(H, Msg, 0, 0);
}

// ---- the host of a display with its own tray ---------------------------------

bool TDisplayTrayHost::Present() const { return Display().TrayPresent(); }
void TDisplayTrayHost::IconAdded(const TTrayIcon& I) { Display().TrayIcon(TTrayAction::Add, I); }
void TDisplayTrayHost::IconChanged(const TTrayIcon& I) { Display().TrayIcon(TTrayAction::Modify, I); }
void TDisplayTrayHost::IconRemoved(const TTrayIcon& I) { Display().TrayIcon(TTrayAction::Delete, I); }

// ---- the headless host ------------------------------------------------------

std::string THeadlessTray::Describe(const char* What, const TTrayIcon& I) const {
  // An icon with id 5, callback message 1025 and the tip Mail gives: add 5 msg=1025 icon
  // tip="Mail". Hidden state and version are appended only when set.
  std::string S = std::string(What) + " " + std::to_string(I.Id);
  if (I.CallbackMessage) S += " msg=" + std::to_string(I.CallbackMessage);
  S += I.Icon ? " icon" : " noicon";
  S += " tip=\"" + I.Tip + "\"";
  if (I.Hidden) S += " hidden";
  if (I.Version) S += " v" + std::to_string(I.Version);
  return S;
}

void THeadlessTray::IconAdded(const TTrayIcon& I) { FLog.push_back(Describe("add", I)); }
void THeadlessTray::IconChanged(const TTrayIcon& I) { FLog.push_back(Describe("modify", I)); }
void THeadlessTray::IconRemoved(const TTrayIcon& I) { FLog.push_back("delete " + std::to_string(I.Id)); }
void THeadlessTray::BalloonRequested(const TTrayIcon& I) {
  FLog.push_back("balloon " + std::to_string(I.Id) + " \"" + I.BalloonTitle + "\" \"" + I.BalloonText + "\"");
  // A balloon with empty text is logged but not announced to the window as shown.
  if (!I.BalloonText.empty()) TrayIconNotify(I.Wnd, I.Id, NIN_BALLOONSHOW);
}

std::vector<std::string> THeadlessTray::TakeLog() {
  std::vector<std::string> L;
  // Swapping empties the log, so an entry is handed out once.
  L.swap(FLog);
  return L;
}

namespace {
// Posts the events in order and stops at the first failure; those already posted stay in the
// queue.
bool Send(HWND Wnd, UINT Id, std::initializer_list<UINT> Events) {
  TPoint P;
  GetCursorPos(&P);
  for (UINT E : Events)
    if (!TrayIconNotify(Wnd, Id, E, P)) return false;
  return true;
}

UINT VersionOf(HWND Wnd, UINT Id) {
  auto It = FindIcon(Wnd, Id);
  // An icon that isn't there counts as version 0, and the Send that follows then reports the
  // failure.
  return It == Icons().end() ? 0 : It->Version;
}
}  // namespace

bool THeadlessTray::Click(HWND Wnd, UINT Id) {
  // From NOTIFYICON_VERSION on, the window also gets NIN_SELECT after the raw mouse messages;
  // RightClick adds WM_CONTEXTMENU in the same way.
  if (VersionOf(Wnd, Id) >= NOTIFYICON_VERSION) return Send(Wnd, Id, {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT});
  return Send(Wnd, Id, {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

bool THeadlessTray::DoubleClick(HWND Wnd, UINT Id) {
  // The second press arrives as WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN, as with a
  // Windows double click.
  return Send(Wnd, Id, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
}

bool THeadlessTray::RightClick(HWND Wnd, UINT Id) {
  if (VersionOf(Wnd, Id) >= NOTIFYICON_VERSION) return Send(Wnd, Id, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU});
  return Send(Wnd, Id, {WM_RBUTTONDOWN, WM_RBUTTONUP});
}

bool THeadlessTray::ClickBalloon(HWND Wnd, UINT Id) { return Send(Wnd, Id, {NIN_BALLOONUSERCLICK}); }
bool THeadlessTray::BalloonTimeout(HWND Wnd, UINT Id) { return Send(Wnd, Id, {NIN_BALLOONTIMEOUT}); }

THeadlessTray& HeadlessTray() {
  auto* H = dynamic_cast<THeadlessTray*>(&TrayHost());
  // Any other host is replaced and destroyed here. The returned reference holds only until the
  // next SetTrayHost.
  if (!H) {
    SetTrayHost(std::make_unique<THeadlessTray>());
    H = static_cast<THeadlessTray*>(&TrayHost());
  }
  return *H;
}
