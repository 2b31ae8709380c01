/*
 * Checks how a memo source loads and saves plain text files, with and without backups, and how the
 * line reader below it sizes its strings. The fixture gives each test a scratch directory of its
 * own and removes it with all it holds. Tests write raw bytes, load or save through the source,
 * and compare bytes or lines, where a bar separates lines. Backup tests also count the directory's
 * entries, so that a leftover temporary file shows up.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <fstream>
#include <sstream>
#include <vector>

#include "MemoTestUtil.h"
#include "editor/exchange/PlainText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class MemoFiles : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the name must be in a writable buffer.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_memofiles_XXXXXX").string();
    FDir = ::mkdtemp(Tmpl.data());
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::string Path(const char* Name) const { return FDir + "/" + Name; }
  static std::string Read(const std::string& P) { return sxtest::ReadFile(P); }
  static void Write(const std::string& P, const std::string& Bytes) {
    // Binary mode matters because the tests choose their CR, LF and NUL bytes exactly.
    std::ofstream F(P, std::ios::binary);
    F << Bytes;
  }
  std::string FDir;
};

TEST_F(MemoFiles, SavedLineEndsFollowOutFormat) {
  struct TCase { TOutFormatType Format; bool ExcludeReadOnly; const char* Want; };
  // The Windows format puts breaks between lines and none after the last; Unix and Mac end the
  // last line too. When read-only lines are excluded, the Windows format also ends with a break.
  const TCase Cases[] = {
      {ofWindows, false, "one\r\ntwo\r\n\tthree"},
      {ofUnix, false, "one\ntwo\n\tthree\n"},
      {ofMac, false, "one\rtwo\r\tthree\r"},
      {ofWindows, true, "one\r\n\tthree\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    TMemoSource S(nullptr);
    S.SetOptions(S.GetOptions() + TStringsOptions{soUseTabCharacter});
    if (C.ExcludeReadOnly) S.SetOptions(S.GetOptions() + TStringsOptions{soExcludeReadOnlyLines});
    SetText(S, "one|two|\tthree");
    S.GetLineItem(1)->Flags |= C.ExcludeReadOnly ? lfReadOnlyLine : 0;
    S.SetOutFormat(C.Format);
    S.SaveToFile(Path("out.txt"));
    EXPECT_EQ(Read(Path("out.txt")), C.Want);
  }
}

TEST_F(MemoFiles, LoadingSplitsAtEveryLineEndAndDropsNul) {
  struct TCase { std::string Bytes; const char* Want; Integer Count; };
  // A final break ends its line and does not open another, so "a\r\n" is one line, and an empty
  // file has none. The NUL row gives its length, 8, because a plain literal would stop at the NUL.
  const TCase Cases[] = {
      {"a\r\nb\nc\rd", "a|b|c|d", 4},
      {"a\r\n", "a", 1},
      {"a\n\nb", "a||b", 3},
      {std::string("ab\0cd\nef", 8), "abcd|ef", 2},
      {"caf\xE9\xFF\x80x", "caf\xE9\xFF\x80x", 1},
      {"", "", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    Write(Path("in.txt"), C.Bytes);
    TMemoSource S(nullptr);
    S.OpenFile(Path("in.txt"));
    EXPECT_EQ(Text(S), C.Want);
    EXPECT_EQ(S.GetLineCount(), C.Count);
  }
}

// A file is split as it is read, a block of 64 KiB at a time: line ends,
// NULs and unfinished lines at a block's edge give the lines that splitting
// the whole decoded text gives.
TEST_F(MemoFiles, LongFilesSplitAtBlockEdgesAsTheWholeText) {
  // One byte short of a block of 65536, so the byte after Fill is the last of the first block and
  // the one after that opens the second.
  const std::string Fill(65535, 'x');
  struct TCase { std::string Bytes; const char* Why; };
  const TCase Cases[] = {
      {Fill + "\r\nnext", "CR ends one block, LF starts the next"},
      {Fill + std::string("\r\0\0\nnext", 8), "NULs between CR and LF at the edge"},
      {Fill + "\r", "CR alone at the end"},
      {Fill + std::string("\n\0\0", 3), "only NULs after the last break"},
      {std::string(65536, '\0') + "a", "a block of NULs before a line"},
      {std::string(200000, 'y') + "\nz\r\r\n", "a line longer than three blocks, empty line"},
      {Fill + "\n" + Fill + std::string(70000, '\0') + "tail", "a line broken by a run of NULs"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    Write(Path("in.txt"), C.Bytes);
    TMemoSource Loaded(nullptr), Whole(nullptr);
    Loaded.SetKeepBlanks(true);
    Whole.SetKeepBlanks(true);
    Loaded.LoadFromFile(Path("in.txt"));
    // The reference result: the whole text is decoded and split in one go, with no block edges
    // involved.
    Whole.GetLines()->SetText(DecodePlainText(C.Bytes));
    EXPECT_EQ(Loaded.GetLineCount(), Whole.GetLineCount());
    // Comparing inside EXPECT_TRUE keeps a failure from printing texts of this size.
    EXPECT_TRUE(Text(Loaded) == Text(Whole));
  }
}

TEST_F(MemoFiles, LongTextIsSavedAsItsLinesJoined) {
  TMemoSource S(nullptr);
  std::string Want;
  for (int I = 0; I < 3000; ++I) {
    const std::string Line = "line " + std::to_string(I) + std::string(40, '.');
    S.GetLines()->Add(Line);
    // The break goes in front of each line but the first, since the Windows format writes none
    // after the last.
    Want += (I ? "\r\n" : "") + Line;
  }
  S.SaveToFile(Path("out.txt"));
  EXPECT_TRUE(Read(Path("out.txt")) == Want);
  S.SetOutFormat(ofUnix);
  S.SaveToFile(Path("out.txt"));
  std::string Unix = Want;
  // Dropping the CR of each pair turns the expected text into the Unix form, which also needs a
  // break at its end.
  for (size_t At; (At = Unix.find("\r\n")) != std::string::npos;) Unix.erase(At, 1);
  EXPECT_TRUE(Read(Path("out.txt")) == Unix + "\n");
}

TEST_F(MemoFiles, LoadingResetsCaretUndoAndModified) {
  Write(Path("in.txt"), "x  \r\n\ty");
  TMemoSource S(nullptr);
  // Gives the source a caret, an undo step, a modified flag and a selection, so that the load has
  // something to reset.
  SetText(S, "old|text");
  S.SetCaret(2, 1);
  S.InsertText("!");
  S.SetSelection(stStreamSel, 0, 0, 1, 1);
  TRecordingEditor E(nullptr);
  E.Attach(S);
  S.LoadFromFile(Path("in.txt"));
  EXPECT_EQ(Text(S), "x|        y") << "blanks trimmed, TABs become SpacesInTab spaces";
  EXPECT_EQ(S.GetCaretPoint(), TPoint(0, 0));
  EXPECT_FALSE(S.HasSelection());
  EXPECT_FALSE(S.CanUndo());
  EXPECT_FALSE(S.GetModified());
  ASSERT_FALSE(E.Notices.empty());
  EXPECT_EQ(E.Notices.front().Code, MemoCode::LoadFromStream);
  // Asks that all bits of this mask are set; further bits in State are allowed.
  EXPECT_TRUE((E.Notices.front().State & 1405u) == 1405u);
}

// A loaded file's lines stay as they are for a while (the HTML road's page
// stays for the whole conversion): nothing is held for lines to come, and
// no line keeps room that reading or trimming it left over.
TEST_F(MemoFiles, LoadedLinesKeepNoSpareRoom) {
  std::string Bytes;
  for (int I = 0; I < 700; ++I) {
    Bytes += std::string(std::size_t(16 + I % 14), char('a' + I % 26));  // lengths a string grows past
    Bytes += I % 3 ? "\r\n" : "   \t \r\n";                             // trailing blanks trimmed
    if (I % 100 == 0) Bytes += "\tlead\ttabs\n";
  }
  // A last line with no break after it, longer than two blocks of the reader.
  Bytes += std::string(150000, 'z');
  Write(Path("in.txt"), Bytes);
  TMemoSource S(nullptr);
  S.LoadFromFile(Path("in.txt"));
  TMemoSource Whole(nullptr);
  Whole.GetLines()->SetText(Bytes);
  ASSERT_EQ(S.GetLineCount(), Whole.GetLineCount());
  EXPECT_TRUE(Text(S) == Text(Whole));
  EXPECT_EQ(S.GetStrings()->GetCapacity(), S.GetLineCount());
  EXPECT_EQ(Whole.GetStrings()->GetCapacity(), Whole.GetLineCount()) << "the lines' text setter loads whole too";
  for (Integer I = 0; I < S.GetLineCount(); ++I) {
    const AnsiString& T = S.GetLineText(I);
    // A string this short sits in the room every string object has built in, so its capacity
    // cannot shrink to its size. The check is for longer strings.
    if (T.size() > AnsiString().capacity()) {
      ASSERT_EQ(T.capacity(), T.size()) << "line " << I;
    }
  }
}

TEST_F(MemoFiles, KeepBlanksKeepsTrailingBlanks) {
  Write(Path("in.txt"), "x  \r\ny");
  TMemoSource S(nullptr);
  S.SetKeepBlanks(true);
  S.LoadFromFile(Path("in.txt"));
  EXPECT_EQ(Text(S), "x  |y");
}

TEST_F(MemoFiles, MissingFileRaisesAndLeavesTheText) {
  TMemoSource S(nullptr);
  SetText(S, "keep");
  // The file has to be opened before the old lines are dropped, or a failed load would lose them.
  EXPECT_THROW(S.LoadFromFile(Path("missing.txt")), Exception);
  EXPECT_EQ(Text(S), "keep");
}

TEST_F(MemoFiles, BackupKeepsThePreviousVersion) {
  const std::string File = Path("doc.html");
  Write(File, "old contents");
  TMemoSource S(nullptr);
  S.SetOptions(S.GetOptions() + TStringsOptions{soCreateBackups});
  SetText(S, "new|text");
  S.SaveToFileWithBackup(File);
  EXPECT_EQ(Read(File), "new\r\ntext");
  EXPECT_EQ(Read(Path("doc.~ht")), "old contents");
  S.GetLines()->SetStrings(0, "newer");
  S.SaveToFileWithBackup(File);
  // The second save moves the result of the first into the backup, so "old contents" is gone by
  // now.
  EXPECT_EQ(Read(Path("doc.~ht")), "new\r\ntext") << "an older backup is replaced";
  size_t Files = 0;
  for (auto& E : fs::directory_iterator(FDir)) (void)E, ++Files;
  EXPECT_EQ(Files, 2u) << "no temporary file left";
}

// Where the backup cannot be a second name of the old file (here: on
// another file system), it is a copy of it, and the save goes on.
TEST_F(MemoFiles, BackupOnAnotherFileSystemIsACopy) {
  struct stat Here {}, There {};
  // A hard link cannot cross file systems, so differing device numbers are what this test needs.
  // The order counts: st_dev is compared after both stat calls have succeeded.
  if (::stat(FDir.c_str(), &Here) != 0 || ::stat("/dev/shm", &There) != 0 || Here.st_dev == There.st_dev)
    GTEST_SKIP() << "no second file system to put the backup on";
  char Tmpl[] = "/dev/shm/sx_memobackup_XXXXXX";
  ASSERT_NE(::mkdtemp(Tmpl), nullptr);
  const std::string Other = Tmpl;
  struct THook : TObject {
    std::string Name;
    // Sends the backup to the other file system in place of the default name beside the file.
    void GetName(TObject*, const AnsiString&, AnsiString& Back) { Back = Name; }
  } Hook;
  Hook.Name = Other + "/doc.~ht";
  const std::string File = Path("doc.html");
  std::string Old(200000, 'o');
  // A different letter every 97 bytes makes a copy with lost, repeated or swapped parts differ
  // from the original.
  for (size_t I = 0; I < Old.size(); I += 97) Old[I] = char('a' + I % 26);
  Write(File, Old);
  TMemoSource S(nullptr);
  S.SetOptions(S.GetOptions() + TStringsOptions{soCreateBackups});
  S.OnGetBackupName = TGetBackpNameEvent(&Hook, &THook::GetName);
  SetText(S, "new|text");
  S.SaveToFileWithBackup(File);
  EXPECT_EQ(Read(File), "new\r\ntext");
  EXPECT_EQ(Read(Hook.Name), Old);
  // TearDown removes FDir alone, so this directory is removed here.
  fs::remove_all(Other);
}

TEST_F(MemoFiles, BackupNames) {
  struct TCase { const char* File; const char* Want; };
  // The backup's extension is a tilde and at most the first two characters of the old one: "html"
  // gives "~ht" and "c" gives "~c". With no extension just the tilde follows the dot.
  const TCase Cases[] = {{"/d/readme", "/d/readme.~"}, {"/d/a.html", "/d/a.~ht"}, {"/d/a.c", "/d/a.~c"}, {"/d/a.pas", "/d/a.~pa"}};
  TMemoSource S(nullptr);
  for (const auto& C : Cases) {
    AnsiString B;
    S.GetBackupName(C.File, B);
    EXPECT_EQ(B, C.Want);
  }
}

TEST_F(MemoFiles, FailedBackupStepLeavesTheOriginalInPlace) {
  const std::string File = Path("doc.txt");
  Write(File, "original");
  fs::create_directory(Path("doc.~tx"));  // a backup name that cannot be deleted as a file
  // A directory with a file in it can be removed neither as a file nor as an empty directory, so
  // clearing the old backup has to fail.
  Write(Path("doc.~tx") + "/inside", "x");
  TMemoSource S(nullptr);
  S.SetOptions(S.GetOptions() + TStringsOptions{soCreateBackups});
  SetText(S, "new");
  EXPECT_THROW(S.SaveToFileWithBackup(File), Exception);
  EXPECT_EQ(Read(File), "original");
  size_t Files = 0;
  for (auto& E : fs::directory_iterator(FDir)) (void)E, ++Files;
  // The two entries are doc.txt and the directory that blocks the backup.
  EXPECT_EQ(Files, 2u) << "the temporary file is gone";
}

// A save over a file the user may not write is refused before anything
// moves: with backups on, the older backup stays and the old file gets no
// second name. Root may write any file, so as root the saves run as
// another user.
TEST_F(MemoFiles, SavingOverAReadOnlyFileKeepsItAndItsBackup) {
  sxtest::TOtherUserScratch User("memofiles-readonly");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Dir("memofiles-readonly", User.Path());
  // The other user owns the directory and could replace a file in it by renaming, whatever the
  // file's mode. The refusal therefore has to come from a look at the file itself.
  ASSERT_TRUE(User.GiveAway(Dir.Path()));
  for (const bool Backups : {false, true}) {
    SCOPED_TRACE(Backups ? "with backups" : "without backups");
    const std::string File = Dir / "doc.html", Backup = Dir / "doc.~ht";
    Write(File, "old contents");
    Write(Backup, "older contents");
    ASSERT_TRUE(User.GiveAway(File) && User.GiveAway(Backup));
    // Comes after the contents are written, and leaves no write permission for anyone.
    ASSERT_EQ(::chmod(File.c_str(), 0444), 0);
    // The save's outcome comes back as a string: empty for the expected refusal, "written" if the
    // save went through, otherwise the message that differed.
    EXPECT_EQ(User.Run([&]() -> std::string {
      TMemoSource S(nullptr);
      if (Backups) S.SetOptions(S.GetOptions() + TStringsOptions{soCreateBackups});
      SetText(S, "new|text");
      try {
        S.SaveToFileWithBackup(File);
        return "written";
      } catch (const EFOpenError& E) {
        return E.Message() == "Cannot open file \"" + File + "\". Access is denied" ? "" : E.Message();
      }
    }),
              "");
    EXPECT_EQ(Read(File), "old contents");
    EXPECT_EQ(Read(Backup), "older contents");
    struct stat St {};
    ASSERT_EQ(::stat(File.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0444u);
    // A backup made as a hard link would have raised the link count to 2.
    EXPECT_EQ(St.st_nlink, 1u) << "no second name";
    size_t Files = 0;
    for (auto& E : fs::directory_iterator(Dir.Path())) (void)E, ++Files;
    EXPECT_EQ(Files, 2u) << "no temporary file left";
    // Clears both names, so that the second round starts from new files and not from a read-only
    // one.
    fs::remove(File);
    fs::remove(Backup);
  }
}

TEST_F(MemoFiles, WithoutBackupsSavesInPlace) {
  const std::string File = Path("plain.txt");
  Write(File, "old");
  TMemoSource S(nullptr);
  SetText(S, "new");
  S.SaveToFileWithBackup(File);
  EXPECT_EQ(Read(File), "new");
  EXPECT_FALSE(fs::exists(Path("plain.~tx")));
}

}  // namespace

namespace {

// A line that runs over the reader's blocks is measured before it is read:
// it comes in a string of exactly its own size, never in the room doubling
// growth leaves (up to twice the line, which a long line would then cost).
TEST(TPlainTextLines, LongLinesComeInExactlyTheirRoom) {
  const std::string Long(200000, 'y');
  struct TCase { std::string Bytes; std::vector<std::string> Want; const char* Why; };
  // In the second row 65000 letters and 536 NULs fill the first block; the line is 65000 + 70000 =
  // 135000 long, the NULs left out. In the fourth row "short", its break and 65530 letters make
  // exactly 65536 bytes, so the CR opens the next block.
  const TCase Cases[] = {
      {Long + "\r\nz", {Long, "z"}, "three blocks, then CR LF"},
      {std::string(65000, 'a') + std::string(3000, '\0') + std::string(70000, 'b') + "\n",
       {std::string(65000, 'a') + std::string(70000, 'b')}, "NULs at a block's edge are not counted"},
      {std::string(65536, 'c'), {std::string(65536, 'c')}, "a last line that fills the block, no break"},
      {"short\n" + std::string(65530, 'd') + "\rx", {"short", std::string(65530, 'd'), "x"}, "ends with the block"},
      {"\x80\xFF" + Long, {"\x80\xFF" + Long}, "bytes above 127"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStringStream Stream(C.Bytes);
    TPlainTextLines Lines(&Stream);
    // One string takes all the lines in turn, so an earlier line's room must not show in a later
    // long one.
    AnsiString Line;
    std::vector<std::string> Got;
    while (Lines.Next(Line)) {
      Got.push_back(Line);
      // The long lines here have at least 65530 characters; short ones are not held to an exact
      // fit. Line itself is measured, because the copy in Got has a capacity of its own.
      if (Line.size() > 60000) {
        EXPECT_EQ(Line.capacity(), Line.size()) << "line " << Got.size();
      }
    }
    EXPECT_TRUE(Got == C.Want);
  }
}

}  // namespace
