// LayeredWindows.h — the opacity of a top-level window (WS_EX_LAYERED).
// The window keeps what was set; a display that can show it (X11 through
// the compositor's _NET_WM_WINDOW_OPACITY) reads it back with
// GetLayeredWindowAttributes when the window changes. The headless display
// shows every window opaque.
#pragma once
#include "platform/win/WinTypes.h"

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Fails with ERROR_INVALID_PARAMETER for a window without WS_EX_LAYERED, a
// child window or unknown flags. Only LWA_ALPHA is shown; a colour key is
// kept and answered but not drawn.
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags);
// Fails for a window that is not layered or whose attributes were never set.
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags);
