#include "app/public_unit.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ProgramArgs.h"

namespace {
AnsiString& AppDirOverride() {
  static AnsiString Dir;
  return Dir;
}
}  // namespace

AnsiString AppDir() {
  const AnsiString& Over = AppDirOverride();
  return Over.empty() ? ExeDir() : Over;
}

void SetAppDir(const AnsiString& Dir) { AppDirOverride() = Dir.empty() ? AnsiString() : IncludeTrailingPathDelimiter(Dir); }

AnsiString DataDir() { return AppDir() + "data" + PathDelim; }

namespace {
// A data folder the program may write into: an existing one we can write,
// or a missing one whose parent we can write (the program makes it).
bool MayWriteDataDir() {
  const AnsiString Data = ExcludeTrailingPathDelimiter(DataDir());
  if (DirectoryExists(Data)) return ::access(Data.c_str(), W_OK | X_OK) == 0;
  return ::access(ExcludeTrailingPathDelimiter(AppDir()).c_str(), W_OK | X_OK) == 0;
}

AnsiString UserConfigDir() {
  AnsiString Base;
  if (const char* X = std::getenv("XDG_CONFIG_HOME"); X && *X == '/') {
    Base = X;
  } else {
    const char* Home = std::getenv("HOME");
    Base = AnsiString(Home && *Home ? Home : ".") + "/.config";
  }
  return IncludeTrailingPathDelimiter(Base) + "sourcelux" + PathDelim;
}
}  // namespace

AnsiString WorkDir() { return MayWriteDataDir() ? DataDir() : UserConfigDir(); }

AnsiString SettingsFileToRead(const AnsiString& Name) {
  const AnsiString Own = WorkDir() + Name;
  if (FileExists(Own)) return Own;
  return DataDir() + Name;
}

AnsiString SettingsFileToWrite(const AnsiString& Name) {
  const AnsiString Own = WorkDir() + Name;
  const AnsiString Dir = ExtractFileDir(Own);
  if (!Dir.empty() && !ForceDirectories(Dir)) throw EFCreateError("Cannot create file \"" + Own + "\"");
  const AnsiString Default = DataDir() + Name;
  if (Own != Default && !FileExists(Own) && FileExists(Default)) {
    std::error_code Ec;
    std::filesystem::copy_file(Default.c_str(), Own.c_str(), Ec);
    // The copy is the user's to change: a read-only mode of the install's
    // file does not come along, or no save could write it.
    if (!Ec) std::filesystem::permissions(Own.c_str(), std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::add, Ec);
    // Without the copy the user's file simply starts empty.
  }
  return Own;
}

bool IsRunningUnderDebugger() { return IsDebuggerPresent() != FALSE; }

AnsiString ReadDefaultConfig() {
  AnsiString Result;
  const AnsiString Name = SettingsFileToRead("Options.ini");
  if (FileExists(Name)) {
    TIniFile Ini(Name);
    if (Ini.SectionExists("General")) Result = Ini.ReadString("General", "Default Config", "");
  }
  return Result.empty() ? AnsiString("standard") : Result;
}
