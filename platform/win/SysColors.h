// SysColors.h — changing system colours while the program runs.
#pragma once
#include "platform/win/WinTypes.h"

// Sets Elements entries of the system colour table (Indices[i] gets
// Values[i]), updates the system colour brushes and sends WM_SYSCOLORCHANGE
// to every top-level window. FALSE, with nothing changed, when an index is
// not in the table or the arrays are missing.
BOOL SetSysColors(int Elements, const int* Indices, const COLORREF* Values);
