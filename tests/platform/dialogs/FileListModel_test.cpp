// The file dialogs' model of a folder: what is listed and in what order,
// the filter texts, the places and the reading of typed paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utime.h>

#include "support/ScopedEnv.h"
#include "platform/forms/FileListModel.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"

namespace {
// Reads the entries by index in the model's current order, so comparing the result checks
// filtering and sorting together.
std::vector<std::string> Names(const TFileListModel& M) {
  std::vector<std::string> R;
  for (Integer i = 0; i < M.Count(); ++i) R.push_back(M.Entry(i).Name);
  return R;
}

void Write(const std::string& Path, size_t Size, time_t MTime) {
  // The temporary stream is closed at the end of this statement, so the bytes are written before
  // utime runs. With the stream still open, a later flush would replace the chosen time.
  std::ofstream(Path, std::ios::binary) << std::string(Size, 'x');
  utimbuf T{MTime, MTime};
  utime(Path.c_str(), &T);
}

using sxtest::TEnvVar;
}  // namespace

TEST(TFileListModel, ListsFoldersFirstHidesDotNamesAndFiltersFilesOnly) {
  sxtest::TScratchDir D("model");
  std::filesystem::create_directories(D.Path() / "Zeta");
  std::filesystem::create_directories(D.Path() / "alpha.rtf.d");
  std::filesystem::create_directories(D.Path() / ".config");
  for (const char* N : {"b.RTF", "a.rtf", "notes.txt", ".hidden.rtf", "C.doc"}) Write(D / N, 1, 1000);
  TFileListModel M;
  AnsiString Error;
  ASSERT_TRUE(M.Load(D.Path().string(), Error)) << Error;
  EXPECT_EQ(M.Folder(), D.Path().string() + "/");
  // The total is taken before hiding: three folders and five files make 8, though .config and
  // .hidden.rtf are missing from the six names below.
  EXPECT_EQ(M.TotalCount(), 8);
  EXPECT_EQ(Names(M), (std::vector<std::string>{"alpha.rtf.d", "Zeta", "a.rtf", "b.RTF", "C.doc", "notes.txt"}))
      << "folders first, names without regard to case, dot names hidden";
  // No second Load follows; the mask and the hidden switch act on the list already read.
  M.SetMask("*.rtf;*.doc");
  EXPECT_EQ(Names(M), (std::vector<std::string>{"alpha.rtf.d", "Zeta", "a.rtf", "b.RTF", "C.doc"}))
      << "the mask picks files (any case); folders stay to be opened";
  // The mask set above still holds: .hidden.rtf appears because it matches, notes.txt stays out,
  // and .config needs no match because it is a folder.
  M.SetShowHidden(true);
  EXPECT_EQ(Names(M), (std::vector<std::string>{".config", "alpha.rtf.d", "Zeta", ".hidden.rtf", "a.rtf", "b.RTF",
                                                "C.doc"}));
  // The index counts visible rows, folders included: three folders, then .hidden.rtf at 3, a.rtf
  // at 4 and b.RTF at 5.
  EXPECT_EQ(M.IndexOf("b.RTF"), 5);
  EXPECT_EQ(M.IndexOf("b.rtf"), -1) << "a name is found by its exact bytes";
}

TEST(TFileListModel, SortsByEachColumnBothWaysKeepingFoldersFirst) {
  sxtest::TScratchDir D("sort");
  std::filesystem::create_directories(D.Path() / "dir");
  // Sizes and times run in opposite directions, the smallest file being the newest, so sorting by
  // size cannot pass for sorting by time.
  Write(D / "small-new", 10, 3000);
  Write(D / "big-old", 900, 1000);
  Write(D / "mid-mid", 100, 2000);
  TFileListModel M;
  AnsiString Error;
  ASSERT_TRUE(M.Load(D.Path().string(), Error));
  struct TCase {
    TFileSortColumn Column;
    bool Ascending;
    std::vector<std::string> Want;
  };
  const TCase Cases[] = {
      {TFileSortColumn::Name, true, {"dir", "big-old", "mid-mid", "small-new"}},
      {TFileSortColumn::Name, false, {"dir", "small-new", "mid-mid", "big-old"}},
      {TFileSortColumn::Size, true, {"dir", "small-new", "mid-mid", "big-old"}},
      {TFileSortColumn::Size, false, {"dir", "big-old", "mid-mid", "small-new"}},
      {TFileSortColumn::Modified, true, {"dir", "big-old", "mid-mid", "small-new"}},
      {TFileSortColumn::Modified, false, {"dir", "small-new", "mid-mid", "big-old"}},
  };
  for (const TCase& C : Cases) {
    // Column and direction fold into one number, the direction being the lowest bit, so a failure
    // tells which case it came from.
    SCOPED_TRACE(int(C.Column) * 2 + C.Ascending);
    M.SetSort(C.Column, C.Ascending);
    EXPECT_EQ(Names(M), C.Want);
  }
  // Relies on the last case of the loop, Modified descending: row 0 is the folder and row 1 is
  // small-new with its 10 bytes.
  EXPECT_EQ(M.Entry(1).Size, 10);
  EXPECT_EQ(M.Entry(0).Size, 0) << "a folder has no size";
}

TEST(TFileListModel, AFolderThatCannotBeReadIsReportedAndTheOldListStays) {
  // Root reads any folder whatever its mode, so as root another user tries
  // the locked one.
  sxtest::TOtherUserScratch User("unreadable");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir D("unreadable", User.Path());
  Write(D / "kept.rtf", 1, 1000);
  const std::string File = D / "kept.rtf";
  TFileListModel M;
  AnsiString Error;
  // Loaded before "locked" is created, so the list holds kept.rtf alone. If "locked" turned up
  // later, a failed load would have touched the list.
  ASSERT_TRUE(M.Load(D.Path().string(), Error));
  std::filesystem::create_directories(D.Path() / "locked");
  chmod((D / "locked").c_str(), 0);
  // What is wrong after a failed load of Path ("" when nothing is).
  auto Refused = [&](const std::string& Path) -> std::string {
    // Cleared first, so that a message left by the previous path cannot satisfy the search for
    // this one.
    Error.clear();
    if (M.Load(Path, Error)) return Path + " loaded";
    if (Error.find(Path) == AnsiString::npos) return "the error does not name " + Path + ": " + Error;
    if (Names(M) != std::vector<std::string>{"kept.rtf"}) return "the old list went";
    if (M.Folder() != D.Path().string() + "/") return "the folder changed to " + M.Folder();
    return "";
  };
  // Three different failures: a path that does not exist, one that is a regular file, and a folder
  // whose mode denies reading.
  for (const std::string& Path : {D / "missing", File, D / "locked"}) {
    SCOPED_TRACE(Path);
    EXPECT_EQ(User.Run([&] { return Refused(Path); }), "");
  }
  // Gives the folder its permissions back while D still exists; a recursive removal without root
  // rights has to be able to open it.
  chmod((D / "locked").c_str(), 0755);
}

TEST(TFileListModel, ListsEveryEntryOfALargeFolderAndNamesInAnyScript) {
  sxtest::TScratchDir D("large");
  // Makes f0.rtf to f49999.rtf; with the two names below that gives the 50002 entries expected.
  for (int i = 0; i < 50000; ++i) std::ofstream(D / std::string(1, 'f').append(std::to_string(i)).append(".rtf"));
  // UTF-8 names the ANSI code page cannot hold, and bytes that are not
  // UTF-8 at all: listed with their exact bytes.
  const std::string Cyrillic = "\xD0\x96\xD1\x83\xD0\xBA.rtf";
  // 0xFF and 0xFE occur nowhere in valid UTF-8. The dot ends the last hex escape, which would
  // otherwise take in any hex digits after it.
  const std::string Broken = "bad\xFF\xFE.rtf";
  std::ofstream(D / Cyrillic);
  std::ofstream(D / Broken);
  TFileListModel M;
  AnsiString Error;
  ASSERT_TRUE(M.Load(D.Path().string(), Error));
  EXPECT_EQ(M.Count(), 50002);
  EXPECT_GE(M.IndexOf(Cyrillic), 0);
  EXPECT_GE(M.IndexOf(Broken), 0);
  EXPECT_EQ(M.Entry(0).Name, "bad\xFF\xFE.rtf");
  // No other number here starts with 0, so f0.rtf leads the f names whether digits are compared as
  // text or by value.
  EXPECT_EQ(M.Entry(1).Name, "f0.rtf");
  EXPECT_EQ(M.Entry(M.Count() - 1).Name, Cyrillic) << "bytes above ASCII sort last";
}

TEST(FileDialogText, FilterListsPairDescriptionsWithMasks) {
  struct TCase {
    const char* Filter;
    std::vector<std::pair<std::string, std::string>> Want;
  };
  // Texts alternate between description and mask at each bar. A mask keeps its case and its
  // trailing semicolon, a description without a mask gets "*", and the empty pair before "Text"
  // and the bar after its mask add nothing.
  const TCase Cases[] = {
      {"RTF Files (*.rtf;*.doc;)|*.rtf;*.doc;|All Files (*.*)|*.*",
       {{"RTF Files (*.rtf;*.doc;)", "*.rtf;*.doc;"}, {"All Files (*.*)", "*.*"}}},
      {"Color scheme (*.rgb)|*.RGB", {{"Color scheme (*.rgb)", "*.RGB"}}},
      {"Only a description", {{"Only a description", "*"}}},
      {"", {}},
      {"||Text|*.txt|", {{"Text", "*.txt"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Filter);
    std::vector<std::pair<std::string, std::string>> Got;
    for (const TFileFilter& F : ParseFileFilter(C.Filter)) Got.push_back({F.Description, F.Mask});
    EXPECT_EQ(Got, C.Want);
  }
}

TEST(FileDialogText, TypedPathsAreReadAsAFileChooserReadsThem) {
  // Fixes the home folder for this test, so the expected paths do not depend on who runs it.
  TEnvVar Home("HOME", "/home/tester");
  struct TCase {
    const char* Typed;
    const char* Want;
  };
  // Relative text is joined to the folder and then folded: "../out/c.rtf" becomes
  // /work/in/../out/c.rtf and so /work/out/c.rtf. Climbing past the root stops at "/", a trailing
  // slash survives, "~other" is an ordinary name, and empty text stays empty instead of becoming
  // the folder.
  const TCase Cases[] = {
      {"~", "/home/tester"},
      {"~/", "/home/tester/"},
      {"~/docs/a.rtf", "/home/tester/docs/a.rtf"},
      {"b.rtf", "/work/in/b.rtf"},
      {"../out/c.rtf", "/work/out/c.rtf"},
      {"./sub/", "/work/in/sub/"},
      {"/etc/../tmp/./x", "/tmp/x"},
      {"../../../..", "/"},
      {"~other/x", "/work/in/~other/x"},
      {"", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    EXPECT_EQ(ExpandTypedPath(C.Typed, "/work/in/"), C.Want);
  }
}

TEST(FileDialogText, SeveralQuotedNamesSplitAndAPlainNameStaysWhole) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Want;
  };
  // Only quotes separate names: without them a space belongs to the name. A missing closing quote
  // ends at the end of the text, and an empty pair of quotes yields no name.
  const TCase Cases[] = {
      {"\"a.rtf\" \"b c.rtf\"", {"a.rtf", "b c.rtf"}},
      {"my file.rtf", {"my file.rtf"}},
      {"\"only.rtf\"", {"only.rtf"}},
      {"\"open.rtf", {"open.rtf"}},
      {"\"\" \"x\"", {"x"}},
      {"", {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::vector<AnsiString> Got = SplitTypedNames(C.Text);
    EXPECT_EQ(std::vector<std::string>(Got.begin(), Got.end()), C.Want);
  }
}

TEST(FilePlaces, HomeDesktopRootAndMountedVolumes) {
  sxtest::TScratchDir D("places");
  std::filesystem::create_directories(D.Path() / "home" / "Schreibtisch");
  std::filesystem::create_directories(D.Path() / "config");
  // The desktop folder has a name other than "Desktop", so its path can only come from this file,
  // with $HOME replaced; the caption stays "Desktop".
  std::ofstream(D / "config/user-dirs.dirs") << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  // Mount tables write a space as the octal escape \040, which has to be decoded for both caption
  // and path. The proc and tmpfs lines must give no place.
  std::ofstream(D / "mounts") << "proc /proc proc rw 0 0\n"
                                 "/dev/sdb1 /media/tester/USB\\040STICK vfat rw 0 0\n"
                                 "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
                                 "tmpfs /run/user/0 tmpfs rw 0 0\n";
  // Both variables are needed: HOME gives the first place and the value of $HOME, XDG_CONFIG_HOME
  // leads to user-dirs.dirs.
  TEnvVar Home("HOME", D / "home");
  TEnvVar Config("XDG_CONFIG_HOME", D / "config");
  std::vector<std::pair<std::string, std::string>> Got;
  for (const TFilePlace& P : FilePlaces(D / "mounts")) Got.push_back({P.Caption, P.Path});
  // The order is part of the check: fixed places first, then volumes in table order, captioned by
  // the last part of their mount point.
  const std::vector<std::pair<std::string, std::string>> Want = {
      {"Home", D / "home/"},
      {"Desktop", D / "home/Schreibtisch/"},
      {"File System", "/"},
      {"USB STICK", "/media/tester/USB STICK/"},
      {"backup", "/mnt/backup/"},
  };
  EXPECT_EQ(Got, Want);
}
