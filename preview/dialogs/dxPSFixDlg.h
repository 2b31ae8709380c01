// dxPSFixDlg.h — the warning boxes of the page setup's margin checks: the
// class library's warning dialog with Yes, No and Cancel renamed "&Fix",
// "Restore &Original" and "Close" and widened by half (the two-button
// variant has Yes and Ignore and renames only Yes). They return the modal
// result: Yes 6, No 7, Cancel 2, Ignore 5.
#pragma once
#include "platform/forms/Forms.h"

// The box as shown (the caller owns it): Yes, No and Cancel, or with
// AThreeButtons false Yes and Ignore.
TForm* CreateFixMessageForm(const AnsiString& AText, bool AThreeButtons);
Integer FixMessageDialog(const AnsiString& AText);
Integer FixIgnoreMessageDialog(const AnsiString& AText);
