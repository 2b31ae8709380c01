/*
 * Changes system colours in a fixed order: table entries, then the brushes made from them, then
 * the broadcast.
 */
#include "platform/win/SysColors.h"

#include "platform/gdi/SysColorBrushes.h"
#include "platform/rtl/SysColorTable.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"

BOOL SetSysColors(int Elements, const int* Indices, const COLORREF* Values) {
  if (Elements < 0 || (Elements > 0 && (!Indices || !Values))) return FALSE;
  // Checks the whole list before the first write; index 25 is refused too.
  for (int i = 0; i < Elements; ++i)
    if (Indices[i] < 0 || Indices[i] >= COLOR_ENDCOLORS || Indices[i] == 25) return FALSE;
  for (int i = 0; i < Elements; ++i) SetSysColorEntry(Indices[i], Values[i]);
  GdiSysColorsChanged();
  SendMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}
