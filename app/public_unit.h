// public_unit.h — the program's folder and the small lookups every unit of
// the program shares: where the data folder is, whether a debugger is
// attached, and the default code-formatting configuration.
#pragma once
#include "platform/rtl/Types.h"

// The running executable's folder with a trailing separator. Tests (and a
// program started from the build tree) may place the program elsewhere with
// SetAppDir; '' restores the executable's folder.
AnsiString AppDir();
void SetAppDir(const AnsiString& Dir);

// AppDir + "data" + separator: the files the program ships (schemes, the
// tidier and its configuration, default settings). Read-only for a program
// installed by another user.
AnsiString DataDir();

// The folder the program writes to (settings, layout, the tidier's page and
// report, the intermediate "Printer" folder), with a trailing separator:
// DataDir when the program may write there (a portable copy), else the
// user's own "$XDG_CONFIG_HOME/sourcelux/" (~/.config when unset).
AnsiString WorkDir();

// A settings file of the working folder by name ("Options.ini"). For
// reading: the user's copy when there is one, else the data folder's
// default. For writing: always the working folder's, which starts as a
// copy of the default (so keys the program does not write stay) and whose
// folder is made; raises EFCreateError when it cannot be.
AnsiString SettingsFileToRead(const AnsiString& Name);
AnsiString SettingsFileToWrite(const AnsiString& Name);

// True while a debugger is attached; shows the developer-only parts.
bool IsRunningUnderDebugger();

// "Default Config" of "Options.ini" (section "General"); "standard" when
// the file, the section or the value is missing or empty.
AnsiString ReadDefaultConfig();
