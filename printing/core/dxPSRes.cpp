/*
 * Passes each text request straight to the control foundation's lookup.
 */
#include "printing/core/dxPSRes.h"

#include "controls/base/cxClasses.h"

AnsiString dxPSLoadStr(unsigned Id) { return LoadTranslatedResString(Id); }
