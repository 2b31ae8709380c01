// Sound.h — PlaySound. The program runs where no sound device may be; a
// machine without one finds no sound for an alias and, told not to fall
// back to the default sound (SND_NODEFAULT), plays nothing and answers
// FALSE. A sound backend (or a test) can take the requests over.
#pragma once
#include <functional>
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/WinTypes.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;
constexpr DWORD SND_PURGE = 0x0040;

// A null name stops what plays (TRUE). Otherwise the backend's answer;
// without one nothing is found: FALSE.
BOOL PlaySoundA(const char* Sound, HMODULE Module, DWORD Flags);
inline BOOL PlaySound(const char* S, HMODULE M, DWORD F) { return PlaySoundA(S, M, F); }

// The backend: gets the name (an alias, a file name) and the flags.
using TSoundBackend = std::function<BOOL(const AnsiString& Sound, DWORD Flags)>;
// Replaces the backend (empty: none); answers the one it replaced.
TSoundBackend SetSoundBackend(TSoundBackend Backend);
