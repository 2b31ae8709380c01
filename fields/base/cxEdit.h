// cxEdit.h — the editor base unit's shared state: the wheel-scrolling
// cursor, the process's default style controller and the sorted registry
// of editor properties classes that each editor unit fills at start-up.
#pragma once
#include "controls/base/cxClasses.h"
#include "platform/forms/Controls.h"

class TcxStyleController;

// The screen cursor the editors show while the wheel scrolls them.
constexpr TCursor crcxEditMouseWheel = TCursor(4101);

// Sorted by display name (the text up to the first "|"), case-insensitive.
// Made on first use; freed by the unit's finalization.
TcxRegisteredClasses& EditPropertiesRegistry();
// The default edit style controller, between start-up and finalization.
TcxStyleController* GetDefaultEditStyleController();

void cxEditInitialization();
void cxEditFinalization();
