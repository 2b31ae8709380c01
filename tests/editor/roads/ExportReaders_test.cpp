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
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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

namespace {

// An editor line of a list item: the blanks of its level, a bullet, then a
// TAB or the blanks the import made of it (the TAB key's, which may be one
// blank where it lines up with the line above), then the item.
struct TListItem {
  char16_t Bullet;
  WideString Text;
};

// The editor's lines as its export walk hands them over, a new paragraph
// (where the direction turns) a line of its own too.
class TLineRecorder : public TLetterRecorder {
public:
  using TLetterRecorder::TLetterRecorder;
  void NewParagraph(bool) override { Text += u"\n"; }
};

std::vector<TListItem> EditorListItems(TDCMemo& Memo) {
  TStringStream S;
  TLineRecorder R(&S);
  Memo.WriteToExporter(&R, false);
  std::vector<TListItem> Items;
  for (std::size_t From = 0; From < R.Text.size();) {
    const std::size_t End = std::min(R.Text.find(u'\n', From), R.Text.size());
    const WideString Line = R.Text.substr(From, End - From);
    From = End + 1;
    const std::size_t B = Line.find_first_not_of(u" \t");
    if (B == WideString::npos || B + 2 >= Line.size()) continue;
    const bool Number = Line[B] >= u'0' && Line[B] <= u'9';
    if (!Number && (Line[B + 1] == u'\t' || Line[B + 1] == u' ') && Line[B + 2] != u' ')
      Items.push_back({Line[B], Line.substr(B + 1)});
    else if (Line[B + 1] == u'\t' || (Line[B + 1] == u' ' && Line[B + 2] == u' '))
      Items.push_back({Line[B], Line.substr(B + 1)});
  }
  return Items;
}

// A fixture imported into the editor and saved by it as RTF to Saved: the
// editor's list items.
std::vector<TListItem> ImportedListSaved(TForm& Form, const char* Fixture, const std::string& Saved) {
  TDCMemo Memo(nullptr);
  Memo.SetParent(&Form);
  ConfigureInputEditor(Memo);
  Memo.ImportFromFile(SX_SOURCE_DIR "/tests/fixtures/rtf/" + std::string(Fixture));
  std::vector<TListItem> Items = EditorListItems(Memo);
  Memo.ExportToRtfFile(Saved);
  return Items;
}

// Blanks and tabs as one blank, none at either end, without the marks
// that show nothing. LibreOffice's text gives a row of blanks as blanks
// and narrow spaces by turns.
WideString Collapsed(const WideString& S) {
  WideString R;
  for (const char16_t C : S) {
    if ((C >= 0x200B && C <= 0x200F) || C == 0xFEFF) continue;
    const bool Blank = C == u' ' || C == u'\t' || C == 0xA0 || (C >= 0x2000 && C <= 0x200A);
    if (Blank && (R.empty() || R.back() == u' ')) continue;
    R += Blank ? u' ' : C;
  }
  while (!R.empty() && R.back() == u' ') R.pop_back();
  return R;
}

// A word of a PDF's first page as pdftotext places it, in points.
struct TPageWord {
  double Left, Top, Right;
  WideString Text;
  bool SameLine(const TPageWord& W) const { return std::abs(W.Top - Top) < 3; }
};

struct TPageWords {
  double Width = 0;
  std::vector<TPageWord> Words;  // in pdftotext's reading order
};

TPageWords PageWords(const std::string& Pdf) {
  const std::string Boxes =
      RunCommand("pdftotext -bbox -f 1 -l 1 " + ShellQuote(Pdf) + " - 2>/dev/null", nullptr, 60);
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  const std::regex Page(R"re(<page width="([0-9.]+)")re");
  TPageWords P;
  if (std::smatch M; std::regex_search(Boxes, M, Page)) P.Width = std::stod(M[1].str());
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It)
    P.Words.push_back({std::stod((*It)[1].str()), std::stod((*It)[2].str()), std::stod((*It)[3].str()),
                       UTF8Decode((*It)[4].str())});
  return P;
}

// Where each list bullet of a page stands against the other words of its
// line: 'L' left of all of them, 'R' otherwise; top to bottom.
std::string PageBulletSides(const std::string& Pdf, const WideString& Bullets) {
  std::vector<TPageWord> All = PageWords(Pdf).Words;
  std::stable_sort(All.begin(), All.end(), [](const TPageWord& A, const TPageWord& B) { return A.Top < B.Top; });
  std::string Sides;
  for (const TPageWord& B : All) {
    if (B.Text.size() != 1 || Bullets.find(B.Text[0]) == WideString::npos) continue;
    bool Left = true;
    for (const TPageWord& W : All)
      if (&W != &B && W.SameLine(B) && W.Left <= B.Left) Left = false;
    Sides += Left ? 'L' : 'R';
  }
  return Sides;
}

bool HasRightToLeftLetters(const WideString& S) {
  return std::any_of(S.begin(), S.end(), [](char16_t C) { return C >= 0x0590 && C <= 0x08FF; });
}

}  // namespace

// Bulleted lists as LibreOffice, AbiWord and Word write them (nested, and
// right to left in Arabic and Hebrew), as the editor writes them back.
// LibreOffice reads each item's bullet as the character the editor holds,
// on the item's line before its text, with nothing in the symbol area
// (where it puts a symbol font's bytes: U+F020, a blank, draws a box, and
// is a left-to-right letter that turns a right-to-left item round); its
// page puts the bullets on the side the original's page does.
TEST_F(TExportReaders, BulletedListsReadInLibreOfficeWithTheirBulletsOnTheirSide) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  struct TCase {
    const char* Fixture;
    const char* Sides;  // of the bullets on LibreOffice's page of the original
  };
  const TCase Cases[] = {
      {"libreoffice_bullets.rtf", "LL"},
      {"nested_list_libreoffice.rtf", "LLLLL"},
      {"rtl_nested_list_libreoffice.rtf", "RRRRRRR"},
      {"rtl_arabic_libreoffice.rtf", "RR"},
      {"rtl_hebrew_libreoffice.rtf", "RR"},
      {"ltr_hebrew_list_abiword.rtf", "LLL"},
      {"nested_list_word.rtf", "LLLLLRRRRRRRR"},
  };
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  std::map<std::string, std::vector<TListItem>> Items;
  std::vector<std::string> Saved;
  for (const TCase& C : Cases) {
    Saved.push_back((Work / C.Fixture).string());
    Items[C.Fixture] = ImportedListSaved(Form, C.Fixture, Saved.back());
  }
  const bool HavePdfText = std::filesystem::exists("/usr/bin/pdftotext");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Fixture);
    const std::string Ours = (Work / C.Fixture).string();
    const std::string Txt = sxtest::OfficeConversion(Ours, Saved, "txt", "Text (encoded):UTF8");
    ASSERT_FALSE(Txt.empty()) << "LibreOffice did not convert the document";
    const WideString Text = UTF8Decode(ReadFile(Txt));
    for (const char16_t C16 : Text)
      EXPECT_FALSE(C16 >= 0xF000 && C16 <= 0xF0FF) << "a code in the symbol area: " << ReadFile(Txt);
    std::vector<WideString> Lines(1);
    for (const char16_t C16 : Text) {
      if (C16 == u'\n' || C16 == u'\r' || C16 == 0x2028) Lines.emplace_back();
      else Lines.back() += C16;
    }
    const std::vector<TListItem>& Want = Items[C.Fixture];
    ASSERT_EQ(Want.size(), std::strlen(C.Sides)) << "the editor's list items";
    WideString Bullets;
    for (const TListItem& I : Want) {
      const WideString Line = Collapsed(WideString(1, I.Bullet) + u" " + I.Text);
      EXPECT_NE(std::find_if(Lines.begin(), Lines.end(), [&](const WideString& L) { return Collapsed(L) == Line; }),
                Lines.end())
          << "no line " << UTF8Encode(Line) << " in " << ReadFile(Txt);
      if (Bullets.find(I.Bullet) == WideString::npos) Bullets += I.Bullet;
    }
    if (!HavePdfText) continue;
    const std::string Pdf = sxtest::OfficeConversion(Ours, Saved, "pdf");
    ASSERT_FALSE(Pdf.empty()) << "LibreOffice made no PDF";
    EXPECT_EQ(PageBulletSides(Pdf, Bullets), C.Sides);
  }
}

// Nested bulleted lists (LibreOffice's and Word's, left to right and right
// to left) as the editor writes them back. LibreOffice's page puts each
// deeper level's bullet further in: further right in a left-to-right list,
// further left in a right-to-left one. Right-to-left paragraphs stand at
// the right margin, as the editor shows them (and as Word's page of its own
// list does); left-to-right ones keep the left margin.
TEST_F(TExportReaders, NestedListsKeepTheirLevelsOnLibreOfficesPage) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  struct TCase {
    const char* Fixture;
    const char* Levels;  // of the bullets, top to bottom, as the original's page shows them
  };
  const TCase Cases[] = {
      {"nested_list_libreoffice.rtf", "00110"},
      {"rtl_nested_list_libreoffice.rtf", "0010001"},
      {"nested_list_word.rtf", "0121001200120"},
  };
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  std::map<std::string, WideString> Bullets;
  std::vector<std::string> Saved;
  for (const TCase& C : Cases) {
    Saved.push_back((Work / C.Fixture).string());
    for (const TListItem& I : ImportedListSaved(Form, C.Fixture, Saved.back()))
      if (Bullets[C.Fixture].find(I.Bullet) == WideString::npos) Bullets[C.Fixture] += I.Bullet;
  }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Fixture);
    const std::string Ours = (Work / C.Fixture).string();
    // The page's margins are the original's, which the editor keeps.
    std::smatch M;
    const std::string Rtf = ReadFile(Ours);
    const std::regex Left(R"(\\margl([0-9]+))"), Right(R"(\\margr([0-9]+))");
    ASSERT_TRUE(std::regex_search(Rtf, M, Left)) << "no left margin";
    const double LeftMargin = std::stod(M[1].str()) / 20;
    ASSERT_TRUE(std::regex_search(Rtf, M, Right)) << "no right margin";
    const double RightMargin = std::stod(M[1].str()) / 20;
    const std::string Pdf = sxtest::OfficeConversion(Ours, Saved, "pdf");
    ASSERT_FALSE(Pdf.empty()) << "LibreOffice made no PDF";
    const TPageWords Page = PageWords(Pdf);
    ASSERT_GT(Page.Width, 0) << "no page";

    std::vector<TPageWord> Marks;
    for (const TPageWord& W : Page.Words)
      if (W.Text.size() == 1 && Bullets[C.Fixture].find(W.Text[0]) != WideString::npos) Marks.push_back(W);
    std::sort(Marks.begin(), Marks.end(), [](const TPageWord& A, const TPageWord& B) { return A.Top < B.Top; });
    ASSERT_EQ(Marks.size(), std::strlen(C.Levels)) << "the bullets on the page";
    // Each level's bullets stand together, a deeper level's further in.
    std::map<std::pair<bool, int>, double> LevelX;  // by direction and level: the bullet's outer edge
    for (std::size_t I = 0; I < Marks.size(); ++I) {
      const TPageWord& B = Marks[I];
      const bool Rtl = std::any_of(Page.Words.begin(), Page.Words.end(),
                                   [&](const TPageWord& W) { return W.SameLine(B) && HasRightToLeftLetters(W.Text); });
      const int Level = C.Levels[I] - '0';
      const double X = Rtl ? B.Right : B.Left;
      SCOPED_TRACE("bullet " + std::to_string(I) + (Rtl ? " right to left" : " left to right") + ", level " +
                   std::to_string(Level));
      const auto It = LevelX.emplace(std::pair{Rtl, Level}, X).first;
      EXPECT_NEAR(X, It->second, 2) << "not where its level's first bullet is";
      if (Level == 0) {
        EXPECT_NEAR(X, Rtl ? Page.Width - RightMargin : LeftMargin, 3) << "not at the margin";
      }
    }
    for (const auto& [Key, X] : LevelX) {
      const auto Deeper = LevelX.find({Key.first, Key.second + 1});
      if (Deeper == LevelX.end()) continue;
      SCOPED_TRACE("level " + std::to_string(Key.second + 1));
      if (Key.first) {
        EXPECT_LT(Deeper->second, X - 5) << "a right-to-left level not further left";
      } else {
        EXPECT_GT(Deeper->second, X + 5) << "a left-to-right level not further right";
      }
    }
    // A line outside the lists: right to left at the right margin, left to
    // right at the left.
    for (const TPageWord& W : Page.Words) {
      if (std::any_of(Marks.begin(), Marks.end(), [&](const TPageWord& B) { return B.SameLine(W); })) continue;
      double LineLeft = W.Left, LineRight = W.Right;
      bool Rtl = false;
      for (const TPageWord& V : Page.Words)
        if (V.SameLine(W)) {
          LineLeft = std::min(LineLeft, V.Left);
          LineRight = std::max(LineRight, V.Right);
          Rtl = Rtl || HasRightToLeftLetters(V.Text);
        }
      if (Rtl) {
        EXPECT_NEAR(LineRight, Page.Width - RightMargin, 3) << UTF8Encode(W.Text) << "'s line";
      } else {
        EXPECT_NEAR(LineLeft, LeftMargin, 3) << UTF8Encode(W.Text) << "'s line";
      }
    }
  }
}
