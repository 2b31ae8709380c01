#include "platform/rtl/TempFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"

TTempFileStream::TTempFileStream() : THandleStream(-1) {
  const AnsiString Dir = GetTempPath();
  // Unnamed from the start where the file system allows it; otherwise a
  // fresh name removed at once, so nothing is left behind after a crash.
  FHandle = ::open(Dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (FHandle < 0) {
    std::string Pattern = Dir + "sx_spill_XXXXXX";
    FHandle = ::mkostemp(Pattern.data(), O_CLOEXEC);
    if (FHandle >= 0) ::unlink(Pattern.c_str());
  }
  if (FHandle < 0)
    throw EFCreateError("Cannot create file \"" + Dir + "\". " + std::strerror(errno));
}

TTempFileStream::~TTempFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}
