/*
 * Answers questions about the screen, the sizes of window parts, user settings and monitors.
 * Screen and work area come from the display object at each call, while part sizes and most
 * settings are constants of a classic 96 dpi look, so the work area is the one setting that can be
 * changed here. GetSystemMetrics combines both sources for full-screen and maximized sizes. The
 * monitor functions turn positions in the display's monitor list into handles and back, and share
 * one fallback for points and rectangles that lie on no monitor.
 */
#include "platform/win/SysMetrics.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>

#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {
// The classic look at 96 pixels per inch.
int Classic(int Index) {
  switch (Index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 15;
    case SM_CYSMCAPTION: return 16;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_ARRANGE: return 8;  // ARW_HIDE
    // An unknown index and a feature that is absent both give 0, so a caller cannot tell them
    // apart.
    default: return 0;
  }
}

// Bit 0 of SM_NETWORK: some interface other than the loopback is up.
int NetworkPresent() {
  ifaddrs* List = nullptr;
  // A failed query counts as no network.
  if (getifaddrs(&List) != 0) return 0;
  int Present = 0;
  for (ifaddrs* A = List; A; A = A->ifa_next)
    if ((A->ifa_flags & IFF_UP) && !(A->ifa_flags & IFF_LOOPBACK)) Present = 1;
  // The list is allocated by getifaddrs and must be released with its own function.
  freeifaddrs(List);
  return Present;
}

void DefaultFont(LOGFONTA& F, int Height, int Weight) {
  // Clearing the record first also ends the face name, since the copy below fills at most all but
  // the last byte.
  F = LOGFONTA();
  // A negative height asks for character height without internal leading: -11 is about 8 points at
  // 96 dpi (8 * 96 / 72 = 10.67).
  F.lfHeight = Height;
  F.lfWeight = Weight;
  F.lfCharSet = 0;  // ANSI_CHARSET
  std::strncpy(F.lfFaceName, "Tahoma", sizeof F.lfFaceName - 1);
}
}  // namespace

TRect GetScreenRect() { return Display().ScreenRect(); }
TRect GetWorkAreaRect() { return Display().WorkArea(); }

int GetSystemMetrics(int Index) {
  TRect S = GetScreenRect();
  TRect W = GetWorkAreaRect();
  switch (Index) {
    case SM_NETWORK: return NetworkPresent();
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return S.Width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return S.Height();
    case SM_XVIRTUALSCREEN: return S.Left;
    case SM_YVIRTUALSCREEN: return S.Top;
    case SM_CXFULLSCREEN: return W.Width();
    // The client height of a maximized window with a caption: a work area 600 high leaves 581.
    case SM_CYFULLSCREEN: return W.Height() - Classic(SM_CYCAPTION);
    // A maximized window pushes its sizing frame past the edges on both sides, so a work area 1024
    // wide gives 1032.
    case SM_CXMAXIMIZED: return W.Width() + 2 * Classic(SM_CXFRAME);
    case SM_CYMAXIMIZED: return W.Height() + 2 * Classic(SM_CYFRAME);
    case SM_CXMAXTRACK: return S.Width() + 2 * Classic(SM_CXFRAME) + 4;
    case SM_CYMAXTRACK: return S.Height() + 2 * Classic(SM_CYFRAME) + 4;
    default: return Classic(Index);
  }
}

BOOL SystemParametersInfoA(UINT Action, UINT Param, void* Data, UINT WinIni) {
  auto NeedData = [&] { return Data != nullptr; };
  switch (Action) {
    case SPI_GETWORKAREA:
      if (!NeedData()) return FALSE;
      *static_cast<TRect*>(Data) = GetWorkAreaRect();
      return TRUE;
    case SPI_SETWORKAREA: {
      // Null Data resets the work area to the whole screen.
      TRect R = Data ? *static_cast<TRect*>(Data) : GetScreenRect();
      Display().SetWorkArea(R);
      // Windows hear of the new work area only if the caller asks for it with this flag.
      if (WinIni & SPIF_SENDWININICHANGE) SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* M = static_cast<NONCLIENTMETRICSA*>(Data);
      // The caller must fill in cbSize beforehand; a smaller record is refused because the code
      // below writes fields through to the end.
      if (!M || M->cbSize < sizeof(NONCLIENTMETRICSA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      M->iBorderWidth = 1;
      M->iScrollWidth = M->iScrollHeight = 16;
      M->iCaptionWidth = M->iCaptionHeight = 18;
      M->iSmCaptionWidth = 12;
      M->iSmCaptionHeight = 15;
      M->iMenuWidth = M->iMenuHeight = 18;
      // Captions use weight 700 (bold), the other fonts 400 (normal).
      DefaultFont(M->lfCaptionFont, -11, 700);
      DefaultFont(M->lfSmCaptionFont, -11, 700);
      DefaultFont(M->lfMenuFont, -11, 400);
      DefaultFont(M->lfStatusFont, -11, 400);
      DefaultFont(M->lfMessageFont, -11, 400);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!NeedData()) return FALSE;
      DefaultFont(*static_cast<LOGFONTA*>(Data), -11, 400);
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!NeedData()) return FALSE;
      *static_cast<UINT*>(Data) = 3;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
      if (!NeedData()) return FALSE;
      *static_cast<UINT*>(Data) = 400;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (!NeedData()) return FALSE;
      *static_cast<UINT*>(Data) = 4;
      return TRUE;
    case SPI_GETKEYBOARDDELAY:
      if (!NeedData()) return FALSE;
      *static_cast<int*>(Data) = 1;
      return TRUE;
    case SPI_GETKEYBOARDSPEED:
      if (!NeedData()) return FALSE;
      *static_cast<DWORD*>(Data) = 31;
      return TRUE;
    case SPI_GETBORDER:
      if (!NeedData()) return FALSE;
      *static_cast<int*>(Data) = 1;
      return TRUE;
    // Effects the classic look keeps off; full-window drag on.
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETUIEFFECTS:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETSCREENREADER:
    case SPI_GETKEYBOARDPREF:
    case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETBEEP:
      // One answer serves the whole group: TRUE for full-window dragging and the beep, FALSE for
      // the others.
      if (!NeedData()) return FALSE;
      *static_cast<BOOL*>(Data) = Action == SPI_GETDRAGFULLWINDOWS || Action == SPI_GETBEEP;
      return TRUE;
    default:
      (void)Param;
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

namespace {
// Monitor handles are 0x10001 + their index in the display's list (the
// primary first).
constexpr std::intptr_t FirstMonitor = 0x10001;
// The offset keeps the primary monitor, index 0, from looking like a null handle; index 1 becomes
// 0x10002.
HMONITOR MonitorHandle(std::size_t I) { return HandleFromInt<HMONITOR>(FirstMonitor + std::intptr_t(I)); }

// Shared area in pixels, 0 when the rectangles are apart or merely touch. Both sides are tested on
// their own, as two negative lengths would multiply to a positive area.
long Overlap(const TRect& A, const TRect& B) {
  long W = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  long H = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return W > 0 && H > 0 ? W * H : 0;
}

// Squared distance from P to the nearest pixel of R, 0 inside; comparing needs no square root.
// Right and Bottom lie outside the rectangle, hence the + 1: with Right at 100 the last pixel is
// 99, so X = 100 is 1 away.
long DistanceSq(const TRect& R, TPoint P) {
  long Dx = P.X < R.Left ? R.Left - P.X : P.X >= R.Right ? P.X - R.Right + 1 : 0;
  long Dy = P.Y < R.Top ? R.Top - P.Y : P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0;
  return Dx * Dx + Dy * Dy;
}

// Chooses a monitor when nothing was hit. Flags other than the null and primary ones mean the
// nearest, and on a tie the earlier monitor in the list stays.
HMONITOR Fallback(const std::vector<TMonitorArea>& M, TPoint P, DWORD Flags) {
  if (Flags == MONITOR_DEFAULTTONULL || M.empty()) return nullptr;
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  std::size_t Best = 0;
  for (std::size_t I = 1; I < M.size(); ++I)
    if (DistanceSq(M[I].Monitor, P) < DistanceSq(M[Best].Monitor, P)) Best = I;
  return MonitorHandle(Best);
}
}  // namespace

HMONITOR MonitorFromPoint(TPoint P, DWORD Flags) {
  auto M = Display().Monitors();
  for (std::size_t I = 0; I < M.size(); ++I)
    if (M[I].Monitor.Contains(P)) return MonitorHandle(I);
  return Fallback(M, P, Flags);
}

HMONITOR MonitorFromRect(const TRect* R, DWORD Flags) {
  if (!R) return nullptr;
  auto M = Display().Monitors();
  long Best = 0;
  HMONITOR Found = nullptr;
  // The largest overlap wins; equal areas keep the earlier monitor because the comparison is
  // strict.
  for (std::size_t I = 0; I < M.size(); ++I)
    if (long A = Overlap(M[I].Monitor, *R); A > Best) {
      Best = A;
      Found = MonitorHandle(I);
    }
  if (Found) return Found;
  // The centre stands for the whole rectangle. An empty rectangle overlaps nothing even when it
  // lies on a monitor, but its centre is at distance 0 from that one, so the nearest search still
  // finds it.
  return Fallback(M, {(R->Left + R->Right) / 2, (R->Top + R->Bottom) / 2}, Flags);
}

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  TRect R;
  // With no window rectangle there is no position to measure from, so even the nearest flag gives
  // the primary.
  if (!GetWindowRect(Wnd, &R)) return Flags != MONITOR_DEFAULTTONULL ? MonitorHandle(0) : nullptr;
  return MonitorFromRect(&R, Flags);
}

BOOL GetMonitorInfoA(HMONITOR H, MONITORINFO* Info) {
  auto M = Display().Monitors();
  // Undoes MonitorHandle: 0x10002 gives index 1, and a null handle gives a negative index that the
  // next check refuses.
  std::intptr_t I = reinterpret_cast<std::intptr_t>(H) - FirstMonitor;
  // The list is read anew, so a handle whose index is now past its end fails. cbSize must be set
  // by the caller.
  if (I < 0 || std::size_t(I) >= M.size() || !Info || Info->cbSize < sizeof(MONITORINFO)) return FALSE;
  Info->rcMonitor = M[std::size_t(I)].Monitor;
  Info->rcWork = M[std::size_t(I)].Work;
  Info->dwFlags = I == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
