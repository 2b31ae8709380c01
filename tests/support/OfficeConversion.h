// OfficeConversion.h — the office suite's conversion of a file: its own page
// of a document a test compares ours with, or its reading of a file we
// wrote. Starting the suite costs far more than converting a file, so one
// start converts every file a test names, and every test of the program
// (each runs in a process of its own) takes what was converted from the
// program's temporary folder: the office suite runs there one at a time,
// with one profile.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace sxtest {

namespace office_conversion {

// Where Document's conversion to Format with Filter is kept: named by its
// bytes and the filter, so an edited document is converted anew and two
// documents of the same name in different folders do not meet.
inline std::filesystem::path KeptFile(const std::filesystem::path& Folder, const std::string& Document,
                                      const std::string& Format, const std::string& Filter) {
  const std::string Key = ReadFile(Document) + '\0' + Filter;
  return Folder / (std::filesystem::path(Document).stem().string() + "-" +
                   std::to_string(std::hash<std::string>{}(Key)) + "." + Format);
}

// Holds an exclusive lock on a file for its lifetime: one process converts
// while the others wait for its files.
class TFileLock {
public:
  explicit TFileLock(const std::filesystem::path& File) : FFd(open(File.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (FFd >= 0) flock(FFd, LOCK_EX);
  }
  ~TFileLock() {
    if (FFd >= 0) close(FFd);
  }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

private:
  int FFd;
};

}  // namespace office_conversion

// The office suite's conversion of Document to Format ("pdf", "csv" ...,
// the file's extension as the suite names it), or "" when it could not make
// one. Batch lists the files to convert with it (their names differ): the
// first test to ask converts all of those not yet kept in one start of the
// suite, within Seconds. Filter names the suite's filter and its options
// where the format alone does not (as --convert-to takes them after a
// colon).
inline std::string OfficeConversion(const std::string& Document, const std::vector<std::string>& Batch,
                                   const std::string& Format, const std::string& Filter = "", int Seconds = 300) {
  namespace fs = std::filesystem;
  using namespace office_conversion;
  const fs::path Folder = fs::temp_directory_path() / "office-conversions";
  std::error_code Ec;
  fs::create_directories(Folder, Ec);
  TFileLock Lock(Folder / ".lock");
  const fs::path Wanted = KeptFile(Folder, Document, Format, Filter);
  if (fs::exists(Wanted, Ec)) return Wanted.string();
  std::vector<std::string> All = Batch;
  if (std::find(All.begin(), All.end(), Document) == All.end()) All.push_back(Document);
  std::string Missing;
  for (const std::string& D : All)
    if (!fs::exists(KeptFile(Folder, D, Format, Filter), Ec)) Missing += " " + ShellQuote(D);
  const fs::path Out = Folder / ("converting-" + std::to_string(getpid()));
  fs::remove_all(Out, Ec);
  RunCommand("soffice --headless --norestore -env:UserInstallation=file://" + (Folder / "profile").string() +
                 " --convert-to " + ShellQuote(Filter.empty() ? Format : Format + ":" + Filter) + " --outdir " +
                 ShellQuote(Out.string()) + Missing + " >/dev/null 2>&1",
             nullptr, Seconds);
  // Each file moves into place whole, under its kept name.
  for (const std::string& D : All) {
    const fs::path Made = Out / (fs::path(D).stem().string() + "." + Format);
    if (fs::exists(Made, Ec)) fs::rename(Made, KeptFile(Folder, D, Format, Filter), Ec);
  }
  fs::remove_all(Out, Ec);
  return fs::exists(Wanted, Ec) ? Wanted.string() : "";
}

}  // namespace sxtest
