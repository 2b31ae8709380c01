// Help.h — WM_HELP's description of what help is asked for, and the help
// commands a program passes to its help system.
#pragma once
#include "platform/win/WinTypes.h"

struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = 0;
  int iCtrlId = 0;
  HANDLE hItemHandle = nullptr;
  DWORD_PTR dwContextId = 0;
  TPoint MousePos;
};
constexpr int HELPINFO_WINDOW = 1;
constexpr int HELPINFO_MENUITEM = 2;
constexpr UINT HELP_CONTEXTPOPUP = 8;
constexpr UINT HELP_SETPOPUP_POS = 13;
