// BarsTempFolder.h — the private folder a bar test keeps its settings in,
// made inside its program's test-tmp/ folder of the build tree.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bartest {

// The program's temporary folder: the build runs every test program with
// TMPDIR at build/test-tmp/PROGRAM; a program started by hand finds the same
// folder from where it lies (build/tests/PROGRAM).
inline std::filesystem::path TestTmpFolder() {
  if (const char* T = ::getenv("TMPDIR"); T && *T) return T;
  std::error_code Ec;
  const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
  if (Ec) return std::filesystem::temp_directory_path();
  const auto Folder = Exe.parent_path().parent_path() / "test-tmp" / Exe.filename();
  std::filesystem::create_directories(Folder, Ec);
  return Ec ? std::filesystem::temp_directory_path() : Folder;
}

// A new empty folder named Prefix plus a unique tail in TestTmpFolder; the
// test fails when it cannot be made.
inline std::string MakeTestFolder(const std::string& Prefix) {
  std::string Tmpl = (TestTmpFolder() / (Prefix + "XXXXXX")).string();
  if (!::mkdtemp(Tmpl.data())) {
    ADD_FAILURE() << "cannot make a folder like " << Tmpl;
    return {};
  }
  return Tmpl;
}

}  // namespace bartest
