// dxPSDialogs.h — the printing dialogs' start and end: the print styles'
// page setup and Define Print Styles entry points and the component
// printer's print dialog, and a link's date/time, page number and title
// dialogs are made to reach the dialogs of this folder, and let go again at
// shutdown.
#pragma once

void dxPSDialogsInitialize();
void dxPSDialogsFinalize();
