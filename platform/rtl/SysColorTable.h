// SysColorTable.h — changing the system colour table that GetSysColor reads.
// Programs go through the window layer's SetSysColors, which also updates the
// system colour brushes and tells the top-level windows.
#pragma once
#include "platform/rtl/Colors.h"

// Sets one entry; false for an index the table does not hold.
bool SetSysColorEntry(int Index, DWORD Rgb);
