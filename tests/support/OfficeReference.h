// OfficeReference.h — the office suite's own conversion of a document, as
// the reference a test compares our output with. Starting the suite costs
// far more than converting a document, so one start converts every document
// a test program compares, and every test of that program (each runs in a
// process of its own) takes its file from the program's temporary folder.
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

namespace office_reference {

// Where Document's conversion to Format is kept: named by its bytes, so an
// edited document is converted anew and two documents of the same name in
// different folders do not meet.
inline std::filesystem::path KeptFile(const std::filesystem::path& Folder, const std::string& Document,
                                      const std::string& Format) {
  const std::string Bytes = ReadFile(Document);
  return Folder / (std::filesystem::path(Document).stem().string() + "-" +
                   std::to_string(std::hash<std::string>{}(Bytes)) + "." + Format);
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

}  // namespace office_reference

// The office suite's conversion of Document to Format ("pdf", "csv" ...,
// the file's extension as the suite names it), or "" when it could not make
// one. Batch lists every document the test program converts this way
// (their names differ): the first test to ask converts all of those not
// yet kept in one start of the suite, within Seconds; the suite's filter
// may follow the format after a colon (Filter, as --convert-to takes it).
inline std::string OfficeReference(const std::string& Document, const std::vector<std::string>& Batch,
                                   const std::string& Format, const std::string& Filter = "", int Seconds = 300) {
  namespace fs = std::filesystem;
  using namespace office_reference;
  const fs::path Folder = fs::temp_directory_path() / "office-references";
  std::error_code Ec;
  fs::create_directories(Folder, Ec);
  TFileLock Lock(Folder / ".lock");
  const fs::path Wanted = KeptFile(Folder, Document, Format);
  if (fs::exists(Wanted, Ec)) return Wanted.string();
  std::vector<std::string> All = Batch;
  if (std::find(All.begin(), All.end(), Document) == All.end()) All.push_back(Document);
  std::string Missing;
  for (const std::string& D : All)
    if (!fs::exists(KeptFile(Folder, D, Format), Ec)) Missing += " " + ShellQuote(D);
  const fs::path Out = Folder / ("converting-" + std::to_string(getpid()));
  fs::remove_all(Out, Ec);
  RunCommand("soffice --headless --norestore -env:UserInstallation=file://" + (Folder / "profile").string() +
                 " --convert-to " + ShellQuote(Filter.empty() ? Format : Format + ":" + Filter) + " --outdir " +
                 ShellQuote(Out.string()) + Missing + " >/dev/null 2>&1",
             nullptr, Seconds);
  // Each file moves into place whole, under its kept name.
  for (const std::string& D : All) {
    const fs::path Made = Out / (fs::path(D).stem().string() + "." + Format);
    if (fs::exists(Made, Ec)) fs::rename(Made, KeptFile(Folder, D, Format), Ec);
  }
  fs::remove_all(Out, Ec);
  return fs::exists(Wanted, Ec) ? Wanted.string() : "";
}

}  // namespace sxtest
