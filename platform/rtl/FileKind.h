// FileKind.h — what a file name stands for, told without opening it. A
// reader that takes names from the user asks first: open(2) on a named
// pipe that no program writes waits for a writer, and a folder, a device
// or a socket holds no document.
#pragma once
#include "platform/rtl/Types.h"

enum class TFileKind { Missing, Regular, Directory, NamedPipe, Device, Socket };

// Links are followed: a link to a document is a regular file.
TFileKind FileKindOf(const AnsiString& FileName);
// "a folder", "a named pipe", "a device", "a socket"; "a file" for a
// regular one and "nothing" for a missing one.
AnsiString FileKindName(TFileKind Kind);
