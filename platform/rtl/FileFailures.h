// FileFailures.h — why a file call failed, in the words a user reads after
// "Cannot open file "<name>". " or "Cannot create file "<name>". ": the
// Windows system message for the error (without its final period, as the
// class library trims it). The file streams and the atomic save share it,
// so that a refused file reads the same whichever way it was written.
#pragma once
#include "platform/rtl/Types.h"

// Err is the system's error number; FileName tells a missing file from a
// missing folder.
AnsiString FileFailureReason(int Err, const AnsiString& FileName);
