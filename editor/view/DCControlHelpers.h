// DCControlHelpers.h — the library's small services for its controls and
// dialogs: font measures on the screen, scroll-bar helpers on a window,
// the border a control's window gets, and form helpers. Nothing here keeps
// state; every DC taken is given back.
#pragma once
#include "platform/forms/Forms.h"
#include "platform/gdi/FontTypes.h"

class TFont;

// Each selects Font into the screen's device context and restores it.
Integer GetFontHeight(TFont* Font);        // height of "Wg"
Integer GetFontXHeight(TFont* Font);       // height of "x"
Integer GetFontAveCharWidth(TFont* Font);  // the metrics' average character width
TEXTMETRICA GetFontMetrics(TFont* Font);
// The metrics' pitch bit says fixed pitch (the bit is set for a variable one).
bool IsFixedPitchFont(TFont* Font);

// Scroll bars of a window (Bar: SB_HORZ, SB_VERT or SB_CTL).
// The thumb's position while it is dragged.
Integer GetScrollTrackPos(HWND Wnd, int Bar);
// Sets the position, with redraw, only when it differs.
void SetScrollPosIfChanged(HWND Wnd, int Bar, Integer Pos);
// Range and page in one call, with redraw.
void SetScrollRangePage(HWND Wnd, int Bar, Integer Min, Integer Max, Integer Page);

// bsSingle gives the sunken client edge with the 3-D look (this system has
// new-style controls), a plain border without it; other styles change
// nothing.
void UpdateBorderStyle(TWinControl::TCreateParams& Params, TBorderStyle BorderStyle, bool Ctl3D);

// A form of FormClass (a class that is no form class gives a plain form),
// with no owner; a class with a form description reads it. The caller owns it.
TCustomForm* CreateFormOfClass(TClass FormClass);
// The first of the screen's forms that is of FormClass or descends from
// it, front first; nil when none.
TCustomForm* FindScreenForm(TClass FormClass);
// A control's parent form when it has one; else the first form up the
// chain of owners; nil when none.
TCustomForm* GetOwnerForm(TComponent* Component);
