// ScratchDir.h — a private scratch folder for a test, removed afterwards
// with everything in it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace sxtest {

// A fresh folder under the temporary folder (or under Under, when given),
// removed with everything in it.
class TScratchDir {
public:
  explicit TScratchDir(const std::string& Tag, const std::filesystem::path& Under = {}) {
    static int Serial = 0;
    FPath = (Under.empty() ? std::filesystem::temp_directory_path() : Under) /
            ("sx-" + Tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++Serial));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TScratchDir() {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  const std::filesystem::path& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
  std::filesystem::path FPath;
};

// A scratch folder on another file system than the temporary folder's
// (memory's, where the system has one), for what must work across file
// systems; nullopt where there is no such file system to write in.
inline std::optional<TScratchDir> ScratchDirOnAnotherFileSystem(const std::string& Tag) {
  const char* const Memory = "/dev/shm";
  struct stat Tmp, Other;
  if (::stat(std::filesystem::temp_directory_path().c_str(), &Tmp) != 0 || ::stat(Memory, &Other) != 0 ||
      Tmp.st_dev == Other.st_dev || ::access(Memory, W_OK) != 0)
    return std::nullopt;
  return std::optional<TScratchDir>(std::in_place, Tag, Memory);
}

// A scratch folder for the whole test program (a store that process-wide
// state points at), made on first use and removed when the program ends.
inline const std::filesystem::path& ProgramScratchDir(const std::string& Tag) {
  static TScratchDir Dir(Tag);
  return Dir.Path();
}

}  // namespace sxtest
