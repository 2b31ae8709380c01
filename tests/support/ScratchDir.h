// ScratchDir.h — a private scratch folder for a test, removed afterwards
// with everything in it.
#pragma once
#include <unistd.h>

#include <filesystem>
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

// A scratch folder for the whole test program (a store that process-wide
// state points at), made on first use and removed when the program ends.
inline const std::filesystem::path& ProgramScratchDir(const std::string& Tag) {
  static TScratchDir Dir(Tag);
  return Dir.Path();
}

}  // namespace sxtest
