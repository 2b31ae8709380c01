// cxEditUtils.h — the editor drawing utilities' start-up state: which
// colour the editors give hot-tracked text.
#pragma once
#include "platform/rtl/Colors.h"

// COLOR_HOTLIGHT where the system has it (Windows 98 and ME, NT version 5),
// else blue.
TColor GetHotTrackTextColor();

void cxEditUtilsInitialization();
void cxEditUtilsFinalization();
