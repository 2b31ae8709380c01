// The editor's RTF of every corpus document, as a user's own RTF becomes
// when the editor rewrites it, read by the hidden rich edit and by
// LibreOffice: both keep the letters the editor holds. The rich edit reads
// them exactly; LibreOffice, which shows more of a document than the
// editor holds (list numbers and the like), has at least them. LibreOffice
// is optional: without it only the rich edit reads.
#include <cstring>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "EditorLetters.h"
#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RtfReader.h"
#include "support/OfficeConversion.h"
#include "support/TestFiles.h"
#include "tools/HarnessEditor.h"

namespace {

namespace fs = std::filesystem;
using sxtest::ReadFile;
using sxtest::RunCommand;
using sxtest::ShellQuote;

// Letters as counts: blanks, line ends and characters that are layout
// rather than text (the editor's TAB, the rich edit's cell and line marks)
// do not count.
std::map<char16_t, int> LetterCounts(const WideString& W) {
  std::map<char16_t, int> M;
  for (const char16_t C : W)
    if (C > 0x20 && C != 0xA0 && C != 0xAD && C != 0xFFFC && C != 0xFEFF && !(C >= 0x2000 && C <= 0x200F)) ++M[C];
  return M;
}

std::string Missing(const std::map<char16_t, int>& Want, const std::map<char16_t, int>& Got) {
  std::string R;
  for (const auto& [C, N] : Want) {
    const auto It = Got.find(C);
    const int Lack = N - (It == Got.end() ? 0 : It->second);
    if (Lack > 0) R += UTF8Encode(WideString(1, C)) + "x" + std::to_string(Lack) + " ";
  }
  return R;
}

class TExportReaders : public ::testing::Test {
protected:
  void SetUp() override {
    Work = fs::temp_directory_path() / ("sx_export_readers_" + std::to_string(getpid()));
    fs::remove_all(Work);
    fs::create_directories(Work);
  }
  void TearDown() override { fs::remove_all(Work); }
  fs::path Work;
};

}  // namespace

TEST_F(TExportReaders, EveryCorpusDocumentsExportKeepsTheEditorsLetters) {
  const fs::path Dir = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::is_directory(Dir)) GTEST_SKIP() << "no corpus";
  std::vector<fs::path> Docs;
  for (const auto& E : fs::directory_iterator(Dir))
    if (E.path().extension() == ".rtf") Docs.push_back(E.path());
  std::sort(Docs.begin(), Docs.end());

  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  std::map<std::string, std::map<char16_t, int>> Held;
  std::string Exported;
  for (const fs::path& Doc : Docs) {
    SCOPED_TRACE(Doc.filename().string());
    TDCMemo Memo(nullptr);
    Memo.SetParent(&Form);
    ConfigureInputEditor(Memo);
    Memo.ImportFromFile(Doc.string());
    const auto Letters = LetterCounts(TLetterRecorder::Of(Memo));
    const fs::path Rtf = Work / (Doc.stem().string() + ".rtf");
    Memo.ExportToRtfFile(Rtf.string());
    // The rich edit reads exactly the editor's letters.
    const auto Read = LetterCounts(LoadRichText(ReadFile(Rtf), false).PlainText());
    EXPECT_EQ(Missing(Letters, Read), "") << "the rich edit lacks them";
    EXPECT_EQ(Missing(Read, Letters), "") << "the rich edit adds them";
    Held[Doc.stem().string()] = Letters;
    Exported += " " + ShellQuote(Rtf.string());
  }

  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  // All documents in one run, with a profile of its own.
  const fs::path Out = Work / "txt";
  int Status = -1;
  RunCommand("cd " + ShellQuote(Work.string()) + " && HOME=" + ShellQuote(Work.string()) +
                 " /usr/bin/soffice -env:UserInstallation=file://" + (Work / "profile").string() +
                 " --headless --norestore --convert-to 'txt:Text (encoded):UTF8' --outdir " +
                 ShellQuote(Out.string()) + Exported + " >/dev/null 2>&1",
             &Status, 900);
  ASSERT_EQ(Status, 0) << "LibreOffice did not convert the documents";
  for (const auto& [Name, Letters] : Held) {
    SCOPED_TRACE(Name);
    const fs::path Txt = Out / (Name + ".txt");
    ASSERT_TRUE(fs::exists(Txt)) << "LibreOffice wrote no text";
    const auto Read = LetterCounts(UTF8Decode(ReadFile(Txt)));
    EXPECT_EQ(Missing(Letters, Read), "") << "LibreOffice lacks them";
  }
}

// A Word list as the editor writes it back (the main window's Save): each
// bullet in its symbol font (Symbol's dot, Wingdings' square and check
// mark), a tab after it. LibreOffice reads the bullets as their characters
// and draws no blank as a box: no code of the symbol area, where it puts a
// symbol font's bytes (U+F0B7 draws nothing, U+F020 a box).
TEST_F(TExportReaders, BulletsOfAWordListReadAsTheirCharactersInLibreOffice) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  const fs::path In = Work / "list.rtf", Out = Work / "saved.rtf";
  auto Item = [](const char* Font, const char* Code, const char* Text) {
    return std::string("{\\pntext\\") + Font + "\\'" + Code + "\\tab}{\\*\\pn\\pnlvlblt\\pn" + Font +
           "\\pnindent0{\\pntxtb\\'" + Code + "}}\\fi-360\\li720 " + Text + "\\par\\pard ";
  };
  std::ofstream(In, std::ios::binary) << ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
                                 "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 Wingdings;}}\\f0\\fs24 " +
                                     Item("f1", "B7", "Dot item") + Item("f2", "A7", "Square item") +
                                     Item("f2", "FC", "Check item") + "}");
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  TDCMemo Memo(nullptr);
  Memo.SetParent(&Form);
  ConfigureInputEditor(Memo);
  Memo.ImportFromFile(In.string());
  Memo.ExportToRtfFile(Out.string());
  const std::string Txt = sxtest::OfficeConversion(Out.string(), {}, "txt", "Text (encoded):UTF8");
  ASSERT_FALSE(Txt.empty()) << "LibreOffice did not convert the document";
  const std::string Text = ReadFile(Txt);
  // Each bullet on its item's line, before it (the reader lays out the
  // list's tab in its own way).
  for (const auto& [Bullet, Item] : {std::pair{"\u2022", "Dot item"}, {"\u25AA", "Square item"}, {"\u2713", "Check item"}}) {
    const std::size_t B = Text.find(Bullet), I = Text.find(Item);
    ASSERT_NE(B, std::string::npos) << Bullet << " missing: " << Text;
    ASSERT_NE(I, std::string::npos) << Text;
    const std::size_t From = B + std::strlen(Bullet);
    ASSERT_LE(From, I) << Text;
    EXPECT_EQ(Text.substr(From, I - From).find('\n'), std::string::npos) << "not on its item's line: " << Text;
  }
  for (const char* Area : {"\xEF\x80", "\xEF\x81", "\xEF\x82", "\xEF\x83"})
    EXPECT_EQ(Text.find(Area), std::string::npos) << "a code in the symbol area: " << Text;
}
