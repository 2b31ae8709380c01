// ComputerName.h — the machine's and the user's names, as the system calls
// give them. Size is in/out: on entry the buffer's size in characters; on
// success the computer name's length without the terminator, and for the
// user name its length with it. Too small a buffer fails with
// ERROR_BUFFER_OVERFLOW (computer name) or ERROR_INSUFFICIENT_BUFFER (user
// name) and Size set to what is needed.
#pragma once
#include "platform/win/WinTypes.h"

// The longest computer name (a host name is cut there).
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;

// The host name, at most 15 characters.
BOOL GetComputerNameA(char* Buffer, DWORD* Size);
// The login name: $USER, else the password database's entry of the user.
BOOL GetUserNameA(char* Buffer, DWORD* Size);
