// dxBarUnitServices.h — small services the whole bar library leans on: the
// menu sounds and the font handles bar windows measure and edit with.
#pragma once
#include "platform/gdi/GdiTypes.h"

class TFont;

// The system sound of a menu opening ("MenuPopup") or of a menu command
// ("MenuCommand"), played without waiting; nothing where there is none.
enum TdxBarMenuSound { msMenuPopup, msMenuCommand };
void PlayMenuSound(TdxBarMenuSound Sound);

// Rebuilds Handle from Font (the old handle, when there is one, is deleted
// first). Scaled: the height is the icon-title font's, at least 11 pixels;
// else a plain copy of Font.
void CreateBarFont(TFont* Font, HFONT& Handle, bool Scaled);
