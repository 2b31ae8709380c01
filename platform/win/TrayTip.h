// TrayTip.h — the icon's tip for notification areas that show none of
// their own (X11 trays): the host reports the pointer, this layer shows
// the tip of the icon under it (Tray.h keeps the icons).
#pragma once
#include "platform/win/WinTypes.h"

// The pointer came to rest on the icon (Wnd, Id) at the screen point
// (Over), or left it or pressed a button there (not Over). The icon's tip
// shows beside the pointer after the hover delay, in a small window of its
// own whose text is the tip, and goes when the pointer leaves, a button is
// pressed or the icon goes.
void TrayIconHover(HWND Wnd, UINT Id, bool Over, TPoint Screen = {});
// The tip window while a tip shows; null otherwise.
HWND TrayTipWindow();
