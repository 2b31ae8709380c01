/*
 * Exercises two INI stores on real files in a temporary folder: one writes each change through to
 * the file, the other keeps changes in memory until UpdateFile. Reading rules that both share run
 * in a loop over the pair, while differences, such as when a write lands, which lines survive it
 * and how a failure surfaces, are checked per store. The fixture gives each test a fresh folder;
 * Put fills the file before a store is opened, and Content returns its exact bytes. The
 * failed-write test manages its own folder, because its write has to run as another user.
 */
#include "platform/rtl/IniFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

class IniFixture : public testing::Test {
protected:
  void SetUp() override {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_ini_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given and returns that same buffer, so Tmpl
    // must be writable and FDir takes a copy.
    FDir = ::mkdtemp(Tmpl.data());
    FName = FDir + "/Options.ini";
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
  // statement, so a store opened next sees the whole text.
  void Put(const std::string& Text) { std::ofstream(FName, std::ios::binary) << Text; }
  std::string Content() const { return sxtest::ReadFile(FName); }
  std::string FDir, FName;
};

// The profile rules hold for both stores.
std::vector<std::unique_ptr<TCustomIniFile>> BothStores(const std::string& Name) {
  std::vector<std::unique_ptr<TCustomIniFile>> R;
  R.push_back(std::make_unique<TIniFile>(Name));
  R.push_back(std::make_unique<TMemIniFile>(Name));
  return R;
}

// Copies the list into a vector that gtest can compare as a whole and print on a mismatch.
std::vector<std::string> Lines(const TStrings& S) {
  std::vector<std::string> R;
  for (Integer I = 0; I < S.GetCount(); ++I) R.push_back(S[I]);
  return R;
}

// The header without its closing bracket does not end [General]: "Empty" stands after it and is
// still read from that section. "start minimized=0" is therefore a repeated key and loses to the
// first one. The last section ends its lines with LF alone.
const char* const SampleIni =
    "stray=before any section\r\n"
    "; a comment\r\n"
    "[General]\r\n"
    "  Start Minimized = 1  \r\n"
    "PDF Page Width=0x258\r\n"
    "Hex=$10\r\n"
    "Bool2=2\r\n"
    "BoolWord=true\r\n"
    "garbage line without equals\r\n"
    "[broken header\r\n"
    "start minimized=0\r\n"
    "Empty=\r\n"
    "\r\n"
    "[general]\r\n"
    "Second=section ignored\r\n"
    "[HotKeys]\n"
    "ConvertToPDF=F9\n";

}  // namespace

TEST_F(IniFixture, ProfileRulesHoldForBothStores) {
  Put(SampleIni);
  for (const auto& Ini : BothStores(FName)) {
    SCOPED_TRACE(dynamic_cast<TIniFile*>(Ini.get()) ? "TIniFile" : "TMemIniFile");
    struct TCase { const char* Section; const char* Key; const char* Want; const char* Why; };
    const TCase Cases[] = {
        {"GENERAL", "start minimized", "1", "case-insensitive, trimmed, first key wins"},
        {"General", "Empty", "", "present but empty is not the default"},
        {"General", "Second", "dflt", "a repeated section is not read"},
        {"General", "garbage line without equals", "dflt", "malformed line skipped"},
        {"General", "stray", "dflt", "lines before any section belong nowhere"},
        {"Nowhere", "x", "dflt", "missing section"},
        {"hotkeys", "CONVERTTOPDF", "F9", "LF-only lines"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Ini->ReadString(C.Section, C.Key, "dflt"), C.Want) << C.Why;

    struct TIntCase { const char* Key; Integer Want; };
    // 0x258 is 2*256 + 5*16 + 8 = 600, and $10 is 16. The word "true" is no integer, so the
    // default comes back; -7 is a value that the sample does not contain.
    const TIntCase Ints[] = {{"PDF Page Width", 600}, {"Hex", 16}, {"Start Minimized", 1},
                             {"BoolWord", -7}, {"Missing", -7}};
    for (const auto& C : Ints) EXPECT_EQ(Ini->ReadInteger("General", C.Key, -7), C.Want) << C.Key;

    struct TBoolCase { const char* Key; bool Default; bool Want; };
    // The number 2 counts as true, but the word "true" is not a number and yields the default,
    // which is why BoolWord is asked with both defaults.
    const TBoolCase Bools[] = {{"Start Minimized", false, true}, {"Bool2", false, true},
                               {"BoolWord", false, false}, {"BoolWord", true, true},
                               {"Empty", true, true}, {"Missing", true, true}};
    for (const auto& C : Bools) EXPECT_EQ(Ini->ReadBool("General", C.Key, C.Default), C.Want) << C.Key;

    EXPECT_EQ(Ini->ReadFloat("General", "Hex", 1.5), 1.5);  // "$10" is no float
    EXPECT_EQ(Ini->ReadFloat("General", "Start Minimized", 1.5), 1.0);
    // The key is present, so ReadString returns its empty text, but that is no number and the
    // default applies.
    EXPECT_EQ(Ini->ReadFloat("General", "Empty", 1.5), 1.5);

    EXPECT_TRUE(Ini->SectionExists("general"));
    EXPECT_FALSE(Ini->SectionExists("Nowhere"));
    EXPECT_TRUE(Ini->ValueExists("General", "HEX"));
    EXPECT_FALSE(Ini->ValueExists("General", "Second"));
  }
}

TEST_F(IniFixture, SectionListingsFollowFileOrder) {
  Put("[A]\r\nx=1\r\ny = 2\r\n[B]\r\n[a]\r\nz=3\r\n");
  for (const auto& Ini : BothStores(FName)) {
    TStringList L;
    // A leftover entry, to show that a listing replaces the list's content instead of adding to
    // it.
    L.Add("stale");
    Ini->ReadSection("a", &L);
    EXPECT_EQ(Lines(L), (std::vector<std::string>{"x", "y"}));
    Ini->ReadSectionValues("A", &L);
    // "y = 2" is listed without its spaces, and z is left out because it belongs to the repeated
    // [a].
    EXPECT_EQ(Lines(L), (std::vector<std::string>{"x=1", "y=2"}));
    Ini->ReadSections(&L);
    // The count is tested first so that a short list fails the comparison instead of being indexed
    // past its end.
    EXPECT_EQ(L.GetCount() >= 2 ? L[1] : "", "B");
    EXPECT_FALSE(Ini->SectionExists("B"));  // a header without keys does not count
  }
}

TEST_F(IniFixture, IniFileWritesThroughAndKeepsOtherLines) {
  Put("; settings\r\n[General]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n");
  TIniFile Ini(FName);
  // The key also takes the spelling of the call: A=1 becomes a=10.
  Ini.WriteString("general", "a", "10");    // replaces the line in place
  Ini.WriteInteger("General", "New", 5);    // after the section's last key
  Ini.WriteBool("Third", "Flag", true);     // new section at the end
  Ini.WriteFloat("Third", "Zoom", 1.25);
  EXPECT_EQ(Ini.ReadFloat("Third", "Zoom", 0), 1.25);
  Ini.DeleteKey("Third", "Zoom");
  // New stands directly after a=10, ahead of the blank line that closes [General]. The comment and
  // the blank line are kept.
  EXPECT_EQ(Content(),
            "; settings\r\n[General]\r\na=10\r\nNew=5\r\n\r\n[Other]\r\nB=2\r\n[Third]\r\nFlag=1\r\n");
  Ini.DeleteKey("OTHER", "b");
  Ini.EraseSection("general");
  // Deleting its only key leaves the bare [Other] header, whereas erasing [General] took the
  // header, the keys and the blank line after them.
  EXPECT_EQ(Content(), "; settings\r\n[Other]\r\n[Third]\r\nFlag=1\r\n");
  // Another reader sees each write at once.
  EXPECT_TRUE(TIniFile(FName).ReadBool("Third", "Flag", false));
}

TEST_F(IniFixture, IniFileReadsQuotedValuesWithoutTheirQuotes) {
  // Quotes come off only as a pair. C has no closing quote, and the lone quote in D cannot serve
  // as both ends, so these two values keep theirs.
  Put("[S]\r\nA=\"quoted value\"\r\nB='x'\r\nC=\"half\r\nD=\"\r\n");
  TIniFile Ini(FName);
  EXPECT_EQ(Ini.ReadString("S", "A", ""), "quoted value");
  EXPECT_EQ(Ini.ReadString("S", "B", ""), "x");
  EXPECT_EQ(Ini.ReadString("S", "C", ""), "\"half");
  EXPECT_EQ(Ini.ReadString("S", "D", ""), "\"");
}

TEST_F(IniFixture, MemIniFileWritesOnlyOnUpdateFile) {
  Put("; dropped comment\r\n[B]\r\nk = v\r\nbad\r\n[A]\r\nx=1\r\n");
  TMemIniFile Ini(FName);
  Ini.WriteString("a", "X", "2");
  Ini.WriteString("C", "y", "3");
  EXPECT_EQ(TIniFile(FName).ReadString("A", "x", ""), "1");  // not yet on disk
  Ini.UpdateFile();
  // The file is rebuilt from what the store holds: the comment and the malformed line are gone, "k
  // = v" has lost its spaces, x has taken the spelling of the write, and a blank line follows each
  // section.
  EXPECT_EQ(Content(), "[B]\r\nk=v\r\n\r\n[A]\r\nX=2\r\n\r\n[C]\r\ny=3\r\n\r\n");
  Ini.EraseSection("b");
  Ini.DeleteKey("C", "Y");
  TStringList L;
  Ini.GetStrings(&L);
  // [B] disappears as a whole, while [C] loses its only key and keeps its header.
  EXPECT_EQ(Lines(L), (std::vector<std::string>{"[A]", "X=2", "", "[C]", ""}));
}

TEST_F(IniFixture, MissingFileReadsDefaultsAndUnwritableFileRaises) {
  const std::string Missing = FDir + "/none.ini";
  for (const auto& Ini : BothStores(Missing)) {
    EXPECT_EQ(Ini->ReadInteger("General", "Default Export Format", 0), 0);
    EXPECT_FALSE(Ini->SectionExists("General"));
  }
  EXPECT_FALSE(std::filesystem::exists(Missing));  // reading creates nothing

  // The folder does not exist, so no file can be created in it. The write-through store fails at
  // the write itself, the memory store only at UpdateFile and with another exception type.
  const std::string NoDir = FDir + "/nodir/x.ini";
  TIniFile Ini(NoDir);
  try {
    Ini.WriteString("S", "K", "V");
    ADD_FAILURE();
  } catch (const EIniFileException& E) {
    EXPECT_EQ(E.Message(), "Unable to write to " + NoDir);
  }
  TMemIniFile Mem(NoDir);
  Mem.WriteString("S", "K", "V");
  EXPECT_THROW(Mem.UpdateFile(), EFCreateError);
}

// Root writes anywhere, so as root the write is tried as another user.
TEST(TIniFile, AFailedWriteLeavesTheOldFileWhole) {
  sxtest::TOtherUserScratch User("ini-readonly");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  sxtest::TScratchDir Dir("ini", User.Path());
  const std::string Name = Dir / "Options.ini";
  std::ofstream(Name, std::ios::binary) << "[S]\r\nK=old\r\n";
  // Ownership is handed over before the mode changes. With 0500 the new owner can still enter and
  // list the folder but cannot create entries in it.
  ASSERT_TRUE(User.GiveAway(Dir.Path()) && User.GiveAway(Name));
  ::chmod(Dir.Path().c_str(), 0500);  // no new files in the folder
  // The lambda reports through its text: empty means the expected exception arrived, anything else
  // says what happened instead.
  EXPECT_EQ(User.Run([&]() -> std::string {
    // A file in a read-only folder is written in place through a temporary
    // in TMPDIR: with none there either, the write cannot be made at all,
    // whatever TMPDIR the tests were started with.
    ::setenv("TMPDIR", Dir.Path().c_str(), 1);
    try {
      TIniFile Ini(Name);
      Ini.WriteString("S", "K", "new");
      return "written into a read-only folder";
    } catch (const EIniFileException&) {
      return "";
    }
  }),
            "");
  ::chmod(Dir.Path().c_str(), 0700);
  // A store that truncated the file before the new text was secured would leave it empty or
  // partial here.
  EXPECT_EQ(sxtest::ReadFile(Name), "[S]\r\nK=old\r\n");
}
