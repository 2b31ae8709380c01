#include "platform/rtl/FileUtils.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SaveTargets.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class TTempDir {
public:
  TTempDir() {
    AnsiString T = GetTempPath() + "sxfileutils.XXXXXX";
    if (::mkdtemp(T.data())) FPath = T + PathDelim;
  }
  ~TTempDir() {
    if (!FPath.empty()) sxtest::RunStatus("rm -rf '" + FPath + "'");
  }
  const AnsiString& Path() const { return FPath; }
  std::vector<AnsiString> Entries() const {
    std::vector<AnsiString> R;
    if (DIR* D = ::opendir(FPath.c_str())) {
      while (dirent* E = ::readdir(D))
        if (AnsiString(E->d_name) != "." && AnsiString(E->d_name) != "..") R.push_back(E->d_name);
      ::closedir(D);
    }
    return R;
  }

private:
  AnsiString FPath;
};

using sxtest::ReadFile;

void WriteAll(const AnsiString& Name, const AnsiString& Bytes) {
  std::ofstream F(Name, std::ios::binary);
  F << Bytes;
}

TEST(ExtractFilePath, SplitsNamesAtTheLastSeparator) {
  struct {
    const char *Name, *Path, *Dir, *File, *Ext;
  } const Cases[] = {
      {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
      {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
      {"/c", "/", "/", "c", ""},
      {"/a.d/c", "/a.d/", "/a.d", "c", ""},
      {"/a/b/", "/a/b/", "/a/b", "", ""},
      {"a//b", "a//", "a//", "b", ""},
      {".bashrc", "", "", ".bashrc", ".bashrc"},
      {"dir\\file.rtf", "", "", "dir\\file.rtf", ".rtf"},  // a backslash is an ordinary character
      {"", "", "", "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir);
    EXPECT_EQ(ExtractFileName(C.Name), C.File);
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
  }
}

TEST(ChangeFileExt, ReplacesOnlyTheLastExtensionOfTheNamePart) {
  struct {
    const char *Name, *Ext, *Want;
  } const Cases[] = {
      {"a.rtf", ".html", "a.html"},       {"a", ".html", "a.html"},         {"a.b.rtf", "", "a.b"},
      {"/x.d/a", ".rtf", "/x.d/a.rtf"},   {"a.", ".txt", "a.txt"},          {"", ".txt", ".txt"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ChangeFileExt(C.Name, C.Ext), C.Want);
  }
}

TEST(IncludeTrailingPathDelimiter, AddsOrRemovesOneSeparator) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "");
}

TEST(ExpandFileName, ResolvesDotsAgainstTheCurrentFolder) {
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("/../.."), "/");
  EXPECT_EQ(ExpandFileName("/a/b/.."), "/a");
  EXPECT_EQ(ExpandFileName("x/y"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y");
  EXPECT_EQ(ExpandFileName(""), "");
}

TEST(PathMatchSpec, MatchesSemicolonListsIgnoringCase) {
  TAnsiCodePageOverride Cp(1252);
  struct {
    const char *Name, *Spec;
    bool Want;
  } const Cases[] = {
      {"report.rtf", "*.rtf;*.doc;", true},
      {"REPORT.DOC", "*.rtf;*.doc;", true},
      {"/home/u/a.Rtf", "*.rtf;*.doc;", true},
      {"report.rtf.bak", "*.rtf;*.doc;", false},
      {"report.txt", "*.rtf;*.doc;", false},
      {"a.rtf", ";; *.rtf", true},  // empty entries and leading blanks are skipped
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"README", "*.*", true},
      {"\xC9T\xC9.RTF", "\xE9t\xE9.*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
      {"x", "", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Name << " / " << C.Spec);
    EXPECT_EQ(PathMatchSpec(C.Name, C.Spec), C.Want);
  }
}

TEST(ForceDirectories, CreatesEveryMissingLevel) {
  TTempDir T;
  ASSERT_FALSE(T.Path().empty());
  const AnsiString Deep = T.Path() + "a/b/c/";
  EXPECT_TRUE(ForceDirectories(Deep));
  EXPECT_TRUE(DirectoryExists(Deep));
  EXPECT_TRUE(ForceDirectories(Deep));  // already there
  EXPECT_FALSE(FileExists(Deep));
  WriteAll(T.Path() + "f", "x");
  EXPECT_FALSE(ForceDirectories(T.Path() + "f/g"));  // a file in the way
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  EXPECT_FALSE(RemoveDir(T.Path() + "a"));  // not empty
  EXPECT_TRUE(RemoveDir(T.Path() + "a/b/c"));
}

TEST(RenameFile, RefusesToReplaceAnExistingFile) {
  TTempDir T;
  const AnsiString A = T.Path() + "a", B = T.Path() + "b", C = T.Path() + "c";
  WriteAll(A, "1");
  WriteAll(B, "2");
  EXPECT_FALSE(RenameFile(A, B));
  EXPECT_EQ(ReadFile(B), "2");
  EXPECT_TRUE(RenameFile(A, C));
  EXPECT_FALSE(FileExists(A));
  EXPECT_EQ(ReadFile(C), "1");
  EXPECT_TRUE(DeleteFile(C));
  EXPECT_FALSE(DeleteFile(C));
  EXPECT_FALSE(DeleteFile(T.Path()));  // folders are not files
}

TEST(FileAge, PacksTheModificationTimeAsADosDate) {
  TTempDir T;
  const AnsiString F = T.Path() + "f";
  EXPECT_EQ(FileAge(F), -1);
  EXPECT_EQ(FileSizeByName(F), -1);
  WriteAll(F, "hello");
  EXPECT_EQ(FileSizeByName(F), 5);
  const Integer Age = FileAge(F);
  ASSERT_NE(Age, -1);
  const int Year = 1980 + ((static_cast<Cardinal>(Age) >> 25) & 0x7F);
  const int Month = (Age >> 21) & 0xF;
  EXPECT_GE(Year, 2020);
  EXPECT_GE(Month, 1);
  EXPECT_LE(Month, 12);
  EXPECT_EQ(FileAge(T.Path()), -1);
}

TEST(SaveFileAtomically, ReplacesTheContentAndKeepsPermissions) {
  TTempDir T;
  const AnsiString F = T.Path() + "settings.ini";
  SaveFileAtomically(F, "first");
  EXPECT_EQ(ReadFile(F), "first");
  ASSERT_EQ(::chmod(F.c_str(), 0640), 0);
  SaveFileAtomically(F, std::string("sec\0ond", 7));
  EXPECT_EQ(ReadFile(F), std::string("sec\0ond", 7));
  struct stat St;
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  EXPECT_EQ(T.Entries(), std::vector<AnsiString>{"settings.ini"});  // no temporary left behind
}

TEST(SaveFileAtomically, LeavesTheOriginalAndNoTemporaryWhenItFails) {
  TTempDir T;
  // The target is a folder: the temporary is made, then must be cleaned up.
  const AnsiString Folder = T.Path() + "target";
  ASSERT_TRUE(CreateDir(Folder));
  WriteAll(Folder + "/keep", "kept");
  try {
    SaveFileAtomically(Folder, "data");
    FAIL();
  } catch (const EFCreateError& E) {
    EXPECT_NE(E.Message().find("Cannot create file \"" + Folder + "\"."), AnsiString::npos) << E.Message();
  }
  EXPECT_EQ(T.Entries(), std::vector<AnsiString>{"target"});
  EXPECT_EQ(ReadFile(Folder + "/keep"), "kept");
  // The folder does not exist: nothing to create the temporary in.
  EXPECT_THROW(SaveFileAtomically(T.Path() + "missing/x.ini", "data"), EFCreateError);
  EXPECT_THROW(SaveFileAtomically("", "data"), EFCreateError);
}

// The folder is not the user's to write in, so no temporary file can be
// made beside the file: a file the user may write is written in place, one
// they may not is left as it was. Root writes anywhere, so as root the
// save is tried as another user (whose temporary folder is their own).
TEST(SaveFileAtomically, WritesInPlaceWhenTheFolderIsReadOnly) {
  sxtest::TOtherUserScratch User("fileutils-readonly");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Spool("spool", User.Path());
  ASSERT_TRUE(User.GiveAway(Spool.Path()));
  sxtest::TScratchDir T("readonly", User.Path());
  const AnsiString Mine = T / "settings.ini", Theirs = T / "locked.ini";
  for (const AnsiString& F : {Mine, Theirs}) WriteAll(F, "the original text, longer than the new one");
  ASSERT_EQ(::chmod(Mine.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(Theirs.c_str(), 0444), 0);
  ASSERT_TRUE(User.GiveAway(Mine));
  ASSERT_EQ(::chmod(T.Path().c_str(), 0555), 0);
  EXPECT_EQ(User.Run([&]() -> std::string {
    if (User.Switches()) ::setenv("TMPDIR", Spool.Path().c_str(), 1);
    std::string Wrong;
    try {
      SaveFileAtomically(Mine, "new");
    } catch (const EFCreateError& E) {
      Wrong += "its own file refused: " + E.Message() + "; ";
    }
    try {
      SaveFileAtomically(Theirs, "new");
      Wrong += "another's file written; ";
    } catch (const EFOpenError& E) {
      if (E.Message() != "Cannot open file \"" + Theirs + "\". Access is denied") Wrong += E.Message();
    }
    return Wrong;
  }),
            "");
  ::chmod(T.Path().c_str(), 0755);
  EXPECT_EQ(ReadFile(Mine), "new");
  EXPECT_EQ(ReadFile(Theirs), "the original text, longer than the new one");
  struct stat St;
  ASSERT_EQ(::stat(Mine.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(T.Path()), {}), 2) << "no temporary left";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Spool.Path()), {}), 0) << "no temporary left";
}

// A rename needs only the folder's permission: an old file the user may
// not write is refused all the same, by its name or through a link, and
// also when it became read-only while the new text was written; its bytes,
// its mode and the link stay, and nothing of the new file is left. A file
// the user may write, and a new one, are written as ever. Root may open
// any file for writing, so as root the saves run as another user.
TEST(TAtomicFileStream, RefusesAnOldFileTheUserMayNotWrite) {
  sxtest::TOtherUserScratch User("fileutils-notwritable");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir T("notwritable", User.Path());
  ASSERT_TRUE(User.GiveAway(T.Path()));
  const std::string Old = "the old text, longer than the new one";
  enum class TWhen { Opened, Committed };
  struct TCase {
    const char* Name;    // what the save is given
    const char* Target;  // the file it writes, or would
    mode_t Mode;         // 0: no file yet
    bool Theirs;         // the file is another's (root's), not the user's
    TWhen When;          // given its mode before the stream opens, or before Commit
    bool Refused;
    const char* Why;
  };
  const TCase Cases[] = {
      {"own.html", "own.html", 0444, false, TWhen::Opened, true, "the user's own read-only file"},
      {"link.html", "linked.html", 0444, false, TWhen::Opened, true, "a link to a read-only file"},
      {"hop.rtf", "far.rtf", 0400, false, TWhen::Opened, true, "a link to a link to one"},
      {"root.pdf", "root.pdf", 0644, true, TWhen::Opened, true, "another's file in the user's folder"},
      {"late.xls", "late.xls", 0444, false, TWhen::Committed, true, "made read-only while written"},
      {"mine.wk1", "mine.wk1", 0640, false, TWhen::Opened, false, "the user's own writable file"},
      {"open.svg", "open.svg", 0666, true, TWhen::Opened, false, "another's file anyone may write"},
      {"way.png", "way-target.png", 0600, false, TWhen::Opened, false, "a link to a writable file"},
      {"new.jpg", "new.jpg", 0, false, TWhen::Opened, false, "a new file"},
  };
  const auto Applies = [&](const TCase& C) { return !C.Theirs || User.Switches(); };  // only root can leave another's file
  for (const TCase& C : Cases) {
    if (!Applies(C) || C.Mode == 0) continue;
    WriteAll(T / C.Target, Old);
    if (!C.Theirs) {
      ASSERT_TRUE(User.GiveAway(T / C.Target));
    }
    if (C.When == TWhen::Opened) {
      ASSERT_EQ(::chmod((T / C.Target).c_str(), C.Mode), 0);
    }
  }
  ASSERT_EQ(::symlink("linked.html", (T / "link.html").c_str()), 0);
  ASSERT_EQ(::symlink((T / "far.rtf").c_str(), (T / "mid.rtf").c_str()), 0);
  ASSERT_EQ(::symlink("mid.rtf", (T / "hop.rtf").c_str()), 0);
  ASSERT_EQ(::symlink("way-target.png", (T / "way.png").c_str()), 0);

  EXPECT_EQ(User.Run([&]() -> std::string {
    std::string Wrong;
    for (const TCase& C : Cases) {
      if (!Applies(C)) continue;
      const AnsiString Name = T / C.Name;
      try {
        TAtomicFileStream S(Name);
        S.WriteBuffer("new", 3);
        if (C.When == TWhen::Committed) ::chmod((T / C.Target).c_str(), C.Mode);
        S.Commit();
        if (C.Refused) Wrong += std::string(C.Why) + ": written; ";
      } catch (const EFOpenError& E) {
        if (!C.Refused || E.Message() != "Cannot open file \"" + Name + "\". Access is denied")
          Wrong += std::string(C.Why) + ": " + E.Message() + "; ";
      } catch (const Exception& E) {
        Wrong += std::string(C.Why) + ": " + E.Message() + "; ";
      }
    }
    return Wrong;
  }),
            "");
  for (const TCase& C : Cases) {
    if (!Applies(C)) continue;
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(ReadFile(T / C.Target), C.Refused ? Old : "new");
    struct stat St;
    ASSERT_EQ(::stat((T / C.Target).c_str(), &St), 0);
    if (C.Mode) {
      EXPECT_EQ(St.st_mode & 07777, C.Mode);
    }
    const bool StaysTheirs = C.Theirs && C.Refused;
    EXPECT_EQ(St.st_uid, User.Switches() && !StaysTheirs ? User.User().Uid : ::getuid());
  }
  for (const char* L : {"link.html", "mid.rtf", "hop.rtf", "way.png"}) {
    struct stat St;
    ASSERT_EQ(::lstat((T / L).c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode)) << L << " is a link still";
  }
  for (const auto& E : std::filesystem::directory_iterator(T.Path()))
    EXPECT_NE(E.path().extension(), ".part") << "a temporary is left: " << E.path();
}

// As root, whom permissions do not bind, a read-only file is written over,
// as root may open it for writing.
TEST(TAtomicFileStream, RootWritesOverAReadOnlyFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root";
  TTempDir T;
  const AnsiString F = T.Path() + "locked.html";
  WriteAll(F, "old");
  ASSERT_EQ(::chmod(F.c_str(), 0444), 0);
  SaveFileAtomically(F, "new");
  EXPECT_EQ(ReadFile(F), "new");
  struct stat St;
  ASSERT_EQ(::stat(F.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0444u);
}

// A symbolic link under the name (to a link, to a file elsewhere, or to no
// file yet): the file it points to gets the new text, the links stay. A
// file of several names is written in place, so every name reads the new
// text; a write given up leaves it as it was.
TEST(TAtomicFileStream, WritesTheFileALinkPointsToAndKeepsEveryName) {
  TTempDir T;
  ASSERT_TRUE(CreateDir(T.Path() + "pages"));
  const AnsiString Target = T.Path() + "pages/target.html";
  WriteAll(Target, "old target");
  ASSERT_EQ(::symlink("pages/target.html", (T.Path() + "hop.html").c_str()), 0);
  ASSERT_EQ(::symlink("hop.html", (T.Path() + "out.html").c_str()), 0);
  ASSERT_EQ(::symlink((T.Path() + "pages/new.html").c_str(), (T.Path() + "dangling.html").c_str()), 0);
  SaveFileAtomically(T.Path() + "out.html", "new text");
  SaveFileAtomically(T.Path() + "dangling.html", "made");
  EXPECT_EQ(ReadFile(Target), "new text");
  EXPECT_EQ(ReadFile(T.Path() + "pages/new.html"), "made");
  for (const char* Link : {"out.html", "hop.html", "dangling.html"}) {
    struct stat St;
    ASSERT_EQ(::lstat((T.Path() + Link).c_str(), &St), 0);
    EXPECT_TRUE(S_ISLNK(St.st_mode)) << Link << " is a link still";
  }
  std::vector<AnsiString> Pages;
  for (const auto& E : std::filesystem::directory_iterator((T.Path() + "pages").c_str()))
    Pages.push_back(E.path().filename().string());
  std::sort(Pages.begin(), Pages.end());
  EXPECT_EQ(Pages, (std::vector<AnsiString>{"new.html", "target.html"})) << "no temporary left";

  const AnsiString Other = T.Path() + "other.html";
  ASSERT_EQ(::link(Target.c_str(), Other.c_str()), 0);
  {
    TAtomicFileStream S(T.Path() + "out.html");
    EXPECT_TRUE(CommitsInPlace(S));
    S.WriteBuffer("given up", 8);
  }
  EXPECT_EQ(ReadFile(Other), "new text");
  SaveFileAtomically(Other, "both");
  EXPECT_EQ(ReadFile(Target), "both");
  EXPECT_EQ(ReadFile(Other), "both");
  for (const auto& Name : {T.Path() + "out.html", Other}) {
    TAtomicFileStream S(Name);
    S.WriteBuffer("page", 4);
    S.CloseForCommit();
    S.Commit(TSaveMode::Deferred);
  }
  EXPECT_EQ(ReadFile(Other), "page") << "closed early, then written in";
  struct stat St;
  ASSERT_EQ(::stat(Target.c_str(), &St), 0);
  EXPECT_EQ(St.st_nlink, 2u);

  ASSERT_EQ(::symlink("loop.html", (T.Path() + "loop.html").c_str()), 0);
  EXPECT_THROW(SaveFileAtomically(T.Path() + "loop.html", "x"), EFCreateError);
}

// The streaming form: until Commit the old file stands; a writer that
// gives up, or fails, leaves nothing of the new file behind.
TEST(TAtomicFileStream, ReplacesOnlyOnCommitAndLeavesNoTemporary) {
  TTempDir T;
  const AnsiString F = T.Path() + "out.html";
  SaveFileAtomically(F, "old");
  {
    TAtomicFileStream S(F);
    S.WriteBuffer("new, unfinished", 15);
    EXPECT_EQ(sxtest::ReadFile(F), "old");
  }  // given up
  EXPECT_EQ(sxtest::ReadFile(F), "old");
  EXPECT_EQ(T.Entries(), std::vector<AnsiString>{"out.html"});
  {
    TAtomicFileStream S(F);
    S.WriteBuffer("new", 3);
    S.Commit();
  }
  EXPECT_EQ(sxtest::ReadFile(F), "new");
  EXPECT_EQ(T.Entries(), std::vector<AnsiString>{"out.html"});
}

TEST(TAtomicFileStream, ClosedForCommitHoldsNoHandleAndStillCommitsOrDiscards) {
  TTempDir T;
  struct TCase {
    const char* Why;
    TSaveMode Mode;
    bool Commit;
    std::vector<AnsiString> Left;
    const char* Text;
  } Cases[] = {
      {"committed later without a flush", TSaveMode::Deferred, true, {"a.svg"}, "page"},
      {"committed later with a flush", TSaveMode::Durable, true, {"a.svg"}, "page"},
      {"given up: nothing is left", TSaveMode::Deferred, false, {}, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const AnsiString F = T.Path() + "a.svg";
    DeleteFile(F);
    {
      TAtomicFileStream S(F);
      S.WriteBuffer("page", 4);
      const int Handle = S.Handle();
      S.CloseForCommit();
      EXPECT_EQ(::fcntl(Handle, F_GETFD), -1) << "the handle is closed";
      EXPECT_THROW(S.WriteBuffer("more", 4), EWriteError);
      EXPECT_FALSE(FileExists(F));
      if (C.Commit) S.Commit(C.Mode);
    }
    EXPECT_EQ(T.Entries(), C.Left);
    if (C.Text) {
      EXPECT_EQ(sxtest::ReadFile(F), C.Text);
    }
  }
}

// A writer ended by a signal leaves its hidden temporary file; the next
// writer of the same name removes it. A live writer's file is left alone.
TEST(TAtomicFileStream, RemovesWhatAnEndedWriterLeftBehind) {
  TTempDir T;
  const pid_t Child = ::fork();
  if (Child == 0) {
    TAtomicFileStream S(T.Path() + "doc.pdf");
    S.WriteBuffer("half", 4);
    ::raise(SIGKILL);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  const AnsiString Stale = "." "doc.pdf." + std::to_string(Child) + ".part";
  ASSERT_EQ(T.Entries(), std::vector<AnsiString>{Stale});
  const AnsiString Live = ".doc.pdf." + std::to_string(::getppid()) + ".part";
  SaveFileAtomically(T.Path() + Live, "");
  SaveFileAtomically(T.Path() + "doc.pdf", "whole");
  std::vector<AnsiString> Left = T.Entries();
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<AnsiString>{Live, "doc.pdf"}));
}

// A write that the system refuses names the file and the reason.
TEST(TAtomicFileStream, AFailedWriteNamesTheFileAndTheReason) {
  TTempDir T;
  const AnsiString F = T.Path() + "big.rtf";
  // A file size limit stands in for a full disk.
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit L{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &L);
    const std::string Big(10000, 'x');
    try {
      TAtomicFileStream S(F);
      S.WriteBuffer(Big.data(), Integer(Big.size()));
      S.Commit();
    } catch (const EWriteError& E) {
      const bool Named = E.Message().find("Stream write error") == 0 && E.Message().find(F) != AnsiString::npos &&
                         E.Message().find("too large") != AnsiString::npos;
      ::_exit(Named ? 0 : 2);
    }
    ::_exit(1);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_TRUE(T.Entries().empty());
}

TEST(GetTempFileNameA, CreatesAUniqueEmptyFileWithThePrefix) {
  TTempDir T;
  char A[MAX_PATH], B[MAX_PATH];
  const UINT NA = GetTempFileNameA(T.Path().c_str(), "print.rtf", 0, A);
  const UINT NB = GetTempFileNameA(T.Path().c_str(), "print.rtf", 0, B);
  ASSERT_NE(NA, 0u);
  ASSERT_NE(NB, 0u);
  EXPECT_STRNE(A, B);
  EXPECT_EQ(ExtractFileName(A).substr(0, 3), "pri");
  EXPECT_EQ(ExtractFileExt(A), ".tmp");
  EXPECT_EQ(ExtractFilePath(A), T.Path());
  EXPECT_TRUE(FileExists(A));
  EXPECT_EQ(FileSizeByName(A), 0);
  // A given number names a file without creating it.
  char C[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA(T.Path().c_str(), "ab", 0x1A2B, C), 0x1A2Bu);
  EXPECT_EQ(AnsiString(C), T.Path() + "ab1A2B.tmp");
  EXPECT_FALSE(FileExists(C));
  EXPECT_EQ(CreateTempFileName(T.Path() + "missing", "x"), "");
}

TEST(ExeName, NamesTheRunningTestProgram) {
  const AnsiString Exe = ExeName();
  ASSERT_FALSE(Exe.empty());
  EXPECT_EQ(Exe[0], PathDelim);
  EXPECT_TRUE(FileExists(Exe));
  EXPECT_EQ(ExeDir(), ExtractFilePath(Exe));
  EXPECT_EQ(ExeDir().back(), PathDelim);
}

}  // namespace
