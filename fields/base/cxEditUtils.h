// cxEditUtils.h — the editor drawing utilities' start-up state: which
// colour the editors give hot-tracked text.
#pragma once
#include "controls/base/cxGraphics.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Colors.h"

// COLOR_HOTLIGHT where the system has it (Windows 98 and ME, NT version 5),
// else blue.
TColor GetHotTrackTextColor();

void cxEditUtilsInitialization();
void cxEditUtilsFinalization();

// Paints what lies behind AControl into ARect of ACanvas (the control's
// client coordinates): its parent, then each visible windowed sibling
// below the control that meets the area, each through WM_ERASEBKGND and
// WM_PAINT with the canvas's device context.
void DrawControlParentBackground(TControl* AControl, TcxCanvas* ACanvas, const TRect& ARect);
