/*
 * Keeps a layered window's opacity settings in its TWindow record and reads them back. New values
 * are stored before the display is told, so a display that asks for them from WindowChanged gets
 * the current ones.
 */
#include "platform/win/LayeredWindows.h"

#include "platform/win/Display.h"
#include "platform/win/WinState_p.h"

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!(W->ExStyle & WS_EX_LAYERED) || W->Parent || (Flags & ~(LWA_COLORKEY | LWA_ALPHA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  W->LayeredFlags = Flags;
  W->LayeredAlpha = Alpha;
  W->LayeredKey = Key;
  Display().WindowChanged(Wnd);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Zero flags count as never set, so this also fails after a Set call with Flags 0.
  if (!(W->ExStyle & WS_EX_LAYERED) || !W->LayeredFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Key) *Key = W->LayeredKey;
  if (Alpha) *Alpha = W->LayeredAlpha;
  if (Flags) *Flags = W->LayeredFlags;
  return TRUE;
}
