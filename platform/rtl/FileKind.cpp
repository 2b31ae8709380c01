/*
 * Reads a name's kind from the mode bits of a single stat call, and turns a kind into a short
 * English phrase.
 */
#include "platform/rtl/FileKind.h"

#include <sys/stat.h>

TFileKind FileKindOf(const AnsiString& FileName) {
  struct stat St{};
  // Any stat failure gives Missing, so a dangling link or a path through an unsearchable folder
  // does too.
  if (FileName.empty() || ::stat(FileName.c_str(), &St) != 0) return TFileKind::Missing;
  if (S_ISREG(St.st_mode)) return TFileKind::Regular;
  if (S_ISDIR(St.st_mode)) return TFileKind::Directory;
  if (S_ISFIFO(St.st_mode)) return TFileKind::NamedPipe;
  if (S_ISSOCK(St.st_mode)) return TFileKind::Socket;
  return TFileKind::Device;  // character and block devices
}

AnsiString FileKindName(TFileKind Kind) {
  switch (Kind) {
    case TFileKind::Missing: return "nothing";
    case TFileKind::Regular: return "a file";
    case TFileKind::Directory: return "a folder";
    case TFileKind::NamedPipe: return "a named pipe";
    case TFileKind::Device: return "a device";
    case TFileKind::Socket: return "a socket";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "a file";
}
