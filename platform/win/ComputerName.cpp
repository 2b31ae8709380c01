/*
 * Finds the host name and the login name and returns each through a caller's buffer. Both
 * functions build a string first and leave the size check, the copy and the last error to CopyOut,
 * whose arguments carry the differences between the two calls.
 */
#include "platform/win/ComputerName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
BOOL CopyOut(const std::string& Name, char* Buffer, DWORD* Size, bool CountTerminator, DWORD TooSmall) {
  if (!Size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The name "alice" needs 6: a buffer of 5 fails with Size set to 6, and success reports 6 or 5
  // depending on CountTerminator.
  const DWORD Need = DWORD(Name.size()) + 1;
  if (!Buffer || *Size < Need) {
    *Size = Need;
    SetLastError(TooSmall);
    return FALSE;
  }
  std::memcpy(Buffer, Name.c_str(), Need);
  *Size = CountTerminator ? Need : Need - 1;
  return TRUE;
}
}  // namespace

BOOL GetComputerNameA(char* Buffer, DWORD* Size) {
  char Host[256] = {};
  // The byte held back stays zero, so Host is terminated even when the name fills it.
  if (gethostname(Host, sizeof(Host) - 1) != 0) Host[0] = 0;
  std::string Name(Host);
  // A fully qualified host name keeps its first label, as the short name.
  if (const size_t Dot = Name.find('.'); Dot != std::string::npos) Name.resize(Dot);
  if (Name.size() > MAX_COMPUTERNAME_LENGTH) Name.resize(MAX_COMPUTERNAME_LENGTH);
  return CopyOut(Name, Buffer, Size, false, ERROR_BUFFER_OVERFLOW);
}

BOOL GetUserNameA(char* Buffer, DWORD* Size) {
  std::string Name;
  if (const char* User = std::getenv("USER"); User && *User) {
    Name = User;
  } else {
    long Max = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> Buf(Max > 0 ? size_t(Max) : 16384);
    passwd Entry{};
    passwd* Found = nullptr;
    if (getpwuid_r(geteuid(), &Entry, Buf.data(), Buf.size(), &Found) == 0 && Found) Name = Found->pw_name;
  }
  return CopyOut(Name, Buffer, Size, true, ERROR_INSUFFICIENT_BUFFER);
}
