// Documents through the conversion harness into xls, wk1 and wb1, the way
// the program converts them, read back by the outside readers: xlrd and
// olefile for the workbook, the record readers and gnumeric for WK1 and
// WB1, and LibreOffice where it is installed.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include "SheetSupport.h"
#include "export/HarnessRun.h"
#include "platform/rtl/CodePages.h"
#include "support/TestFiles.h"
#include "support/OfficeConversion.h"
#include "support/SymbolFacesDocument.h"

namespace {
struct TCell {
  std::string Text;
  std::string Font;   // xls only: "name,size,bBold,iItalic"
};
using TCells = std::map<std::pair<int, int>, TCell>;

// The labels a reader printed ("row col L text…"), by cell; Tail is what
// follows the text on the reader's line ("" when the text ends it).
TCells ParseCells(const std::string& Out, const std::string& Tail) {
  TCells Cells;
  std::istringstream Lines(Out);
  for (std::string L; std::getline(Lines, L);) {
    std::istringstream Head(L);
    int Row, Col;
    std::string Kind;
    if (!(Head >> Row >> Col >> Kind) || Kind != "L") continue;
    const std::size_t Start = L.find(" L ") + 3, End = L.rfind(Tail);
    if (End == std::string::npos || End < Start) continue;
    TCell C;
    // The workbook trims its labels (of every character up to the blank),
    // WK1 and WB1 keep them as drawn.
    C.Text = L.substr(Start, End - Start);
    auto Blank = [](char Ch) { return Byte(Ch) <= ' '; };
    C.Text.erase(C.Text.begin(), std::find_if_not(C.Text.begin(), C.Text.end(), Blank));
    C.Text.erase(std::find_if_not(C.Text.rbegin(), C.Text.rend(), Blank).base(), C.Text.end());
    if (C.Text.empty()) continue;
    if (Tail == "|font=") C.Font = L.substr(End + Tail.size(), L.find("|fmt=") - End - Tail.size());
    Cells[{Row, Col}] = C;
  }
  return Cells;
}

struct TConverted {
  std::string File;
  std::string Read;    // the reader's output
  std::string Error;   // the harness's stderr: what the format could not carry
};

TConverted Convert(const std::string& In, const std::string& Format, const std::string& Kind) {
  const std::string Out = SheetTempBase("harness_" + Format);
  // The input's own RTF: tables reach the grid as the rich edit lays them out.
  const sxtest::THarnessResult R = sxtest::RunConvertHarness(In, Format, Out, sxtest::THarnessInput::InputRtf);
  EXPECT_EQ(R.Status, 0) << R.Error;
  if (R.Files.size() != 1) {
    ADD_FAILURE() << Format << ": " << R.Files.size() << " output files\n" << R.Error;
    return {};
  }
  TConverted C{R.Files[0], RunSheetReader(Kind, R.Files[0]), R.Error};
  EXPECT_EQ(C.Read.find("EXIT"), std::string::npos) << C.Read.substr(0, 400);
  return C;
}

std::string CorpusFile(const char* Name) { return std::string(SX_CORPUS_DIR) + "/rtf/" + Name; }
bool HaveCorpus() { return FileExists(CorpusFile("pages_striprtf_table_sample.rtf")); }

// A cell whose text starts with Prefix, or nullptr.
const TCell* FindCell(const TCells& Cells, const std::string& Prefix, std::pair<int, int>* At = nullptr) {
  for (auto& [Pos, C] : Cells)
    if (C.Text.rfind(Prefix, 0) == 0) {
      if (At) *At = Pos;
      return &C;
    }
  return nullptr;
}

std::string WriteTempRtf(const std::string& Name, const std::string& Rtf) {
  const std::string File = SheetTempBase(Name) + ".rtf";
  std::ofstream(File, std::ios::binary) << Rtf;
  return File;
}

struct TDocument {
  const char* File;
  const char* Producer;
  const char* Text;   // the start of a cell's text
  const char* Font;   // its font in the workbook, as the document sets it
};
const TDocument Documents[] = {
    {"pages_striprtf_table_sample.rtf", "Pages", "Header A", "HelveticaNeue,10,b0,i0"},
    {"textedit_lynkeos_en_license.rtf", "TextEdit", "Legal notice:", "Helvetica-Bold,12,b1,i0"},
    {"word_pandoc_formatting.rtf", "Word", "italics", "Helvetica,12,b0,i1"},
    {"phprtflite_rtfpipe_chess_tournament.rtf", "PHPRtfLite", "TOTAL", "Times new Roman,11,b0,i0"},
    {"richedit_rtfpipe_old3_from_web.rtf", "WordPad", "Composed by", "Arial,8,b1,i0"},
    {"googledocs_rtfpipe_list.rtf", "Google Docs", "Bullet 2", "Arial,11,b0,i0"},
    {"libreoffice_striprtf_calcium_score.rtf", "LibreOffice", "Calcium-Score", "Arial,12,b1,i0"},
    {"abiword_striprtf_french.rtf", "AbiWord", "a 10'000", "Times New Roman,12,b0,i0"},
};

// A text as code points, to compare characters rather than bytes.
std::u32string CodePoints(const std::string& Utf8) {
  const WideString W = UTF8Decode(Utf8);
  std::u32string Out;
  for (std::size_t I = 0; I < W.size(); ++I) {
    if (W[I] >= 0xD800 && W[I] <= 0xDBFF && I + 1 < W.size()) {
      Out += char32_t(0x10000 + ((W[I] - 0xD800) << 10) + (W[I + 1] - 0xDC00));
      ++I;
    } else {
      Out += char32_t(W[I]);
    }
  }
  return Out;
}

// The count the harness's warning for Format gives, 0 without one.
int WarnedCount(const std::string& Error, const std::string& Format) {
  const std::string Into = " could not be carried into " + Format + " ";
  const std::size_t At = Error.find(Into);
  if (At == std::string::npos) return 0;
  const std::size_t Start = Error.rfind("convert-harness: ", At);
  return Start == std::string::npos ? -1 : std::stoi(Error.substr(Start + 17));
}

// Compares a cell of one format with the same cell of another: equal, but
// where Got has "?" for a character Want has, and cut where Got's format
// cuts (Got shorter and at least Cut characters long); both are counted in
// Replaced, as the format's warning counts them.
void CompareCell(const std::u32string& Want, const std::u32string& Got, std::size_t Cut, int& Replaced,
                 const std::string& Where) {
  const std::size_t N = std::min(Want.size(), Got.size());
  if (Got.size() != Want.size() && !(Got.size() < Want.size() && Got.size() >= Cut))
    ADD_FAILURE() << Where << ": " << Got.size() << " characters for " << Want.size();
  if (Got.size() < Want.size()) Replaced += int(Want.size() - Got.size());
  for (std::size_t I = 0; I < N; ++I) {
    if (Got[I] == Want[I]) continue;
    // A format without the non-breaking hyphen carries it as a hyphen.
    if (Got[I] == U'-' && Want[I] == U'\u2011') continue;
    // A Japanese workbook carries the minus sign (a Symbol-font code's
    // character) as its code page's full-width minus.
    if (Got[I] == U'\uFF0D' && Want[I] == U'\u2212') continue;
    if (Got[I] == U'?') ++Replaced;
    else {
      ADD_FAILURE() << Where << ": character " << I << " is U+" << std::hex << unsigned(Got[I]) << " for U+"
                    << unsigned(Want[I]);
      return;
    }
  }
}

// Symbol-face codes (a Wingdings SYMBOL field and run, Symbol and Wingdings
// list bullets) reach the cells as the characters they stand for, in every
// format, as the page draws them: the Symbol bullet is "•" where the
// format's code page has it, never the code's byte "·"; every code is its
// character or "?" where the code page lacks it (counted in the format's
// warning), never the code's letter ("J", "§", "ü").
TEST(HarnessSheets, SymbolFaceCodesReachTheCellsAsTheirCharacters) {
  if (sxtest::RunCommand("fc-list : family 2>/dev/null", nullptr, 30).find("Wingdings") != std::string::npos)
    GTEST_SKIP() << "Wingdings is installed: its codes are drawn as themselves";
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  const std::string Doc = WriteTempRtf("symbols", sxtest::SymbolFacesDocument());
  const struct {
    const char* Format;
    const char* Reader;
    const char* Tail;
    const char* Name;  // as the warning names it
    bool HasBullet;    // the format's code page has "•"
  } Formats[] = {{"xls", "xls", "|font=", "XLS", true}, {"wk1", "gnumeric", "", "WK1", true},
                 {"wb1", "gnumeric", "", "WB1", false}};
  for (const auto& F : Formats) {
    SCOPED_TRACE(F.Format);
    const TConverted C = Convert(Doc, F.Format, F.Reader);
    std::remove(C.File.c_str());
    std::string Text;
    for (const auto& [Pos, Cell] : ParseCells(C.Read, F.Tail)) Text += Cell.Text + "\n";
    EXPECT_NE(Text.find("Dot item"), std::string::npos) << Text;
    if (F.HasBullet) {
      EXPECT_NE(Text.find("\u2022"), std::string::npos) << Text;
    }
    for (const char* Code : {"\u00B7", "\u00A7", "\u00FC", "(J)"}) EXPECT_EQ(Text.find(Code), std::string::npos) << Text;
    // Five codes: the smiley twice, the three bullets.
    int Replaced = 0, Found = 0;
    for (const char32_t Ch : CodePoints(Text)) Replaced += Ch == U'?';
    for (const char* Ch : sxtest::SymbolFacesCharacters)
      for (std::size_t At = Text.find(Ch); At != std::string::npos; At = Text.find(Ch, At + 1)) ++Found;
    EXPECT_EQ(Found + Replaced, 5) << Text;
    EXPECT_EQ(WarnedCount(C.Error, F.Name), Replaced) << C.Error;
  }
}

class SheetCorpus : public testing::TestWithParam<std::string> {};

std::vector<std::string> CorpusDocuments() {
  std::vector<std::string> Names;
  std::error_code Ec;
  for (auto& E : std::filesystem::directory_iterator(std::string(SX_CORPUS_DIR) + "/rtf", Ec))
    if (E.path().extension() == ".rtf") Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  if (Names.empty()) Names.push_back("");   // no corpus: one test that skips
  return Names;
}
}  // namespace

// Every corpus document in the three formats, the notebook and the WK1 file
// read by gnumeric: each cell holds the text the workbook holds, but for the
// characters a format replaced with "?", which are exactly as many as its
// warning says; the workbook's own replacements show as "?" where WK1 has
// the character, and are as many as its warning says.
TEST_P(SheetCorpus, EveryCellKeepsItsTextOrIsCounted) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus absent";
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  const std::string Doc = CorpusFile(GetParam().c_str());
  const TConverted Xls = Convert(Doc, "xls", "xls");
  const TConverted Wk1 = Convert(Doc, "wk1", "gnumeric");
  const TConverted Wb1 = Convert(Doc, "wb1", "gnumeric");
  for (const TConverted* C : {&Xls, &Wk1, &Wb1}) std::remove(C->File.c_str());
  const TCells X = ParseCells(Xls.Read, "|font="), L = ParseCells(Wk1.Read, ""), Q = ParseCells(Wb1.Read, "");
  EXPECT_EQ(L.size(), X.size());
  EXPECT_EQ(Q.size(), X.size());
  int InXls = 0, InWk1 = 0, InWb1 = 0;
  for (auto& [Pos, C] : X) {
    const std::string Where = std::to_string(Pos.first) + "," + std::to_string(Pos.second) + " " + C.Text;
    auto InL = L.find(Pos);
    auto InQ = Q.find(Pos);
    if (InL == L.end() || InQ == Q.end()) {
      ADD_FAILURE() << "a format lacks " << Where;
      continue;
    }
    const std::u32string XText = CodePoints(C.Text), LText = CodePoints(InL->second.Text);
    // The workbook cuts a label at 255 bytes; WK1 keeps it whole.
    CompareCell(LText, XText, 127, InXls, "xls " + Where);
    // What went in: the WK1 text, or the workbook's where WK1 replaced.
    std::u32string Text = LText;
    for (std::size_t I = 0; I < std::min(Text.size(), XText.size()); ++I)
      if (Text[I] == U'?') Text[I] = XText[I];
    CompareCell(Text, LText, Text.size(), InWk1, "wk1 " + Where);
    CompareCell(Text, CodePoints(InQ->second.Text), 250, InWb1, "wb1 " + Where);
  }
  // A character no format carries (past the basic plane, private use) is
  // "?" in all three, unseen by the comparison: WK1's warning tells how
  // many, and the others count them too.
  const int Unseen = WarnedCount(Wk1.Error, "WK1") - InWk1;
  EXPECT_GE(Unseen, 0) << Wk1.Error;
  EXPECT_EQ(InXls + Unseen, WarnedCount(Xls.Error, "XLS")) << Xls.Error;
  EXPECT_EQ(InWb1 + Unseen, WarnedCount(Wb1.Error, "WB1")) << Wb1.Error;
}

INSTANTIATE_TEST_SUITE_P(Documents, SheetCorpus, testing::ValuesIn(CorpusDocuments()),
                         [](const testing::TestParamInfo<std::string>& I) {
                           std::string Name = I.param.empty() ? "none" : I.param.substr(0, I.param.rfind('.'));
                           for (char& Ch : Name)
                             if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
                           return Name;
                         });

// The three writers share one grid: every label of the workbook stands in
// the same cell of the WK1 and WB1 files with the same text (cut to what
// each format holds), and no file has a label the workbook lacks.
TEST(SheetHarness, CorpusDocumentsGiveTheSameCellsInEveryFormat) {
  if (!HaveCorpus()) GTEST_SKIP() << "corpus absent";
  for (const TDocument& D : Documents) {
    SCOPED_TRACE(std::string(D.Producer) + ": " + D.File);
    const TConverted Xls = Convert(CorpusFile(D.File), "xls", "xls");
    const TConverted Wk1 = Convert(CorpusFile(D.File), "wk1", "wk1");
    const TConverted Wb1 = Convert(CorpusFile(D.File), "wb1", "wb1");
    const TCells X = ParseCells(Xls.Read, "|font="), L = ParseCells(Wk1.Read, " fmt="),
                 Q = ParseCells(Wb1.Read, " attr=");
    ASSERT_FALSE(X.empty()) << Xls.Read.substr(0, 400);

    // The program leaves AutoFormatCells off: every cell is a label in the
    // General format.
    auto Count = [&](const std::string& S) {
      std::size_t N = 0;
      for (auto P = Xls.Read.find(S); P != std::string::npos; P = Xls.Read.find(S, P + 1)) ++N;
      return N;
    };
    EXPECT_EQ(Count("|fmt=General\n"), Count("|fmt="));
    std::istringstream Lines(Xls.Read);
    for (std::string L; std::getline(Lines, L);) {
      std::istringstream Head(L);
      std::string Row, Col, Kind;
      if (Head >> Row >> Col >> Kind && Row != "SHEET") {
        EXPECT_EQ(Kind, "L") << L;
      }
    }

    const TCell* Probe = FindCell(X, D.Text);
    ASSERT_NE(Probe, nullptr) << D.Text << "\n" << Xls.Read.substr(0, 600);
    EXPECT_EQ(Probe->Font, D.Font);

    EXPECT_EQ(L.size(), X.size());
    EXPECT_EQ(Q.size(), X.size());
    for (auto& [Pos, C] : X) {
      const std::string Where = std::to_string(Pos.first) + "," + std::to_string(Pos.second) + " " + C.Text;
      auto InL = L.find(Pos);
      auto InQ = Q.find(Pos);
      if (InL == L.end()) {
        ADD_FAILURE() << "wk1 lacks " << Where;
      } else {
        // Whole in WK1, where the workbook may have cut it, or carried a
        // character its one code page lacks as "?" (a Symbol-font code's
        // Greek letter in a Latin workbook), or a Japanese workbook's minus
        // as its full-width one.
        const std::u32string Book = CodePoints(C.Text), Lotus = CodePoints(InL->second.Text);
        bool Begins = Book.size() <= Lotus.size();
        for (std::size_t I = 0; Begins && I < Book.size(); ++I)
          Begins = Book[I] == Lotus[I] || Book[I] == U'?' || (Book[I] == U'\uFF0D' && Lotus[I] == U'\u2212');
        EXPECT_TRUE(Begins) << Where << "\n" << InL->second.Text;
      }
      if (InQ == Q.end()) {
        ADD_FAILURE() << "wb1 lacks " << Where;
      } else {
        int Replaced = 0;   // Latin-1 only: counted by the corpus test
        CompareCell(CodePoints(C.Text), CodePoints(InQ->second.Text), 250, Replaced, "wb1 " + Where);
      }
    }

    // The workbook's container passes olefile's checks.
    const std::string Ole = RunSheetReader("ole", Xls.File);
    EXPECT_EQ(Ole.find("EXIT"), std::string::npos) << Ole;
    EXPECT_NE(Ole.find("STREAM Book "), std::string::npos) << Ole;
    EXPECT_NE(Ole.find("BOOKHEAD 09080800"), std::string::npos) << Ole;
    for (const TConverted* C : {&Xls, &Wk1, &Wb1}) std::remove(C->File.c_str());
  }
}

// A table's rows become sheet rows and its columns keep left-to-right order;
// a cell's column holds the cells below it.
TEST(SheetHarness, TableCellsKeepTheirRowsAndColumns) {
  if (!HaveCorpus()) GTEST_SKIP() << "corpus absent";
  const TConverted Xls = Convert(CorpusFile("pages_striprtf_table_sample.rtf"), "xls", "xls");
  std::remove(Xls.File.c_str());
  const TCells X = ParseCells(Xls.Read, "|font=");
  std::pair<int, int> H[3], A[3];
  const char* Heads[3] = {"Header A", "Header B", "Header C"};
  const char* Below[3] = {"A1", "A2", "A3"};
  for (int I = 0; I < 3; ++I) {
    ASSERT_NE(FindCell(X, Heads[I], &H[I]), nullptr) << Heads[I] << "\n" << Xls.Read;
    ASSERT_NE(FindCell(X, Below[I], &A[I]), nullptr) << Below[I] << "\n" << Xls.Read;
  }
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(H[I].first, H[0].first) << Heads[I];
    EXPECT_EQ(A[I].first, H[0].first + 1 + I) << Below[I];
    EXPECT_EQ(A[I].second, H[0].second) << Below[I];
  }
  EXPECT_LT(H[0].second, H[1].second);
  EXPECT_LT(H[1].second, H[2].second);
  // B1 and C1 stand under their headings.
  std::pair<int, int> B1, C1;
  ASSERT_NE(FindCell(X, "B1", &B1), nullptr);
  ASSERT_NE(FindCell(X, "C1", &C1), nullptr);
  EXPECT_EQ(B1, std::make_pair(A[0].first, H[1].second));
  EXPECT_EQ(C1, std::make_pair(A[0].first, H[2].second));
}

// A document of several pages goes down one worksheet, its pages one after
// the other, and the workbook stream outgrows the container's small-stream
// size.
TEST(SheetHarness, LongDocumentContinuesDownTheSheet) {
  if (!HaveCorpus()) GTEST_SKIP() << "corpus absent";
  const TConverted Xls = Convert(CorpusFile("textedit_lynkeos_en_license.rtf"), "xls", "xls");
  const std::string Ole = RunSheetReader("ole", Xls.File);
  std::remove(Xls.File.c_str());
  const TCells X = ParseCells(Xls.Read, "|font=");
  ASSERT_FALSE(X.empty());
  // 800 - 25 pixels of text per page, at most 16 pixels a row: the last
  // label lies well past the first page.
  EXPECT_GT(X.rbegin()->first.first, 2 * 800 / 16) << Xls.Read.substr(0, 200);
  std::size_t Book = 0;
  std::istringstream Lines(Ole);
  for (std::string L; std::getline(Lines, L);)
    if (L.rfind("STREAM Book ", 0) == 0) Book = std::stoul(L.substr(12));
  EXPECT_GT(Book, 4096u) << Ole;
}

// A document of one word a line, "line1" to "lineN".
std::string NumberedLines(int N) {
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  for (int I = 1; I <= N; ++I) Rtf += "line" + std::to_string(I) + "\\par\n";
  return Rtf + "}\n";
}

// A WK1 sheet has 8192 rows and no second sheet. A document longer than
// that keeps its lines from the top, one after the other in their order,
// each on a row of its own (the rows between pages are given up first);
// the lines past the last row are left out, never written over the last
// one, and the warning says how many. A document that fits says nothing.
TEST(SheetHarness, ALotusSheetKeepsTheLinesItHoldsAndCountsTheRest) {
  if (sxtest::RunCommand("command -v ssconvert").empty()) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  for (const int Lines : {9000, 3000}) {
    SCOPED_TRACE(Lines);
    const std::string Rtf = WriteTempRtf("lines" + std::to_string(Lines), NumberedLines(Lines));
    const TConverted Wk1 = Convert(Rtf, "wk1", "gnumeric");
    std::remove(Rtf.c_str());
    std::remove(Wk1.File.c_str());
    const TCells L = ParseCells(Wk1.Read, "");
    int Next = 1, LastRow = -1;
    for (const auto& [Pos, Cell] : L) {
      ASSERT_EQ(Cell.Text, "line" + std::to_string(Next)) << "row " << Pos.first;
      ASSERT_GT(Pos.first, LastRow);
      LastRow = Pos.first;
      ++Next;
    }
    const int Kept = Next - 1;
    if (Lines == 3000) {
      EXPECT_EQ(Kept, Lines);
      EXPECT_EQ(Wk1.Error, "");
      continue;
    }
    EXPECT_LE(LastRow, 8191);
    // The lines stand on every row from the first.
    EXPECT_EQ(Kept, 8192);
    EXPECT_EQ(Wk1.Error, "convert-harness: " + std::to_string(Lines - Kept) +
                             " lines did not fit on the WK1 sheet and were left out.\n");
  }
}

// Fonts reach the sheets at the size the document gives them: a ten-point
// Arial run is 200 twips in the workbook and 10 points in the notebook, and
// a size between whole points keeps its whole part.
TEST(SheetHarness, RunsKeepTheirPointSizeInTheSheetFonts) {
  const std::string Rtf = WriteTempRtf(
      "sizes", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
               "\\pard\\f0\\fs20 Arial ten\\par"
               "\\pard\\f0\\fs20\\b Arial ten bold\\par"
               "\\pard\\plain\\f1\\fs17 Times eight and a half\\par"
               "\\pard\\plain\\f1\\fs36\\i Times eighteen italic\\par}");
  const TConverted Xls = Convert(Rtf, "xls", "xls");
  const TConverted Wb1 = Convert(Rtf, "wb1", "wb1");
  std::remove(Rtf.c_str());
  std::remove(Xls.File.c_str());
  std::remove(Wb1.File.c_str());
  const TCells X = ParseCells(Xls.Read, "|font=");
  struct {
    const char* Text;
    const char* Font;
  } Want[] = {
      {"Arial ten", "Arial,10,b0,i0"},
      {"Arial ten bold", "Arial,10,b1,i0"},
      {"Times eight and a half", "Times New Roman,8,b0,i0"},
      {"Times eighteen italic", "Times New Roman,18,b0,i1"},
  };
  for (auto& W : Want) {
    SCOPED_TRACE(W.Text);
    const TCell* C = nullptr;
    for (auto& [Pos, Cell] : X)
      if (Cell.Text == W.Text) C = &Cell;
    ASSERT_NE(C, nullptr) << Xls.Read;
    EXPECT_EQ(C->Font, W.Font);
  }
  // The notebook's font records: its default font, then the runs' fonts.
  EXPECT_NE(Wb1.Read.find("FONT Arial 10 0\n"), std::string::npos) << Wb1.Read;
  EXPECT_NE(Wb1.Read.find("FONT Arial 10 1\n"), std::string::npos) << Wb1.Read;
  EXPECT_NE(Wb1.Read.find("FONT Times New Roman 8 0\n"), std::string::npos) << Wb1.Read;
  EXPECT_NE(Wb1.Read.find("FONT Times New Roman 18 2\n"), std::string::npos) << Wb1.Read;
}

// Where LibreOffice is installed, it opens the WK1 and WB1 files and its
// CSV shows the document's text.
TEST(SheetHarness, LibreOfficeOpensTheLotusAndQuattroFiles) {
  if (!sxtest::HaveOfficeModule("libsclo.so")) GTEST_SKIP() << "LibreOffice Calc is not installed";
  const std::string Rtf = WriteTempRtf(
      "soffice", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Quarterly report\\par"
                 "\\trowd\\cellx2000\\cellx4000\\intbl Region\\cell Sales\\cell\\row"
                 "\\trowd\\cellx2000\\cellx4000\\intbl North\\cell 1200\\cell\\row\\pard Done\\par}");
  // Both files first: one start of the office suite reads them both.
  std::vector<std::string> Files;
  for (const char* Format : {"wk1", "wb1"}) {
    SCOPED_TRACE(Format);
    const TConverted C = Convert(Rtf, Format, Format);
    // Handed a missing file, the office suite waits for ever.
    ASSERT_FALSE(C.File.empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(C.File)) << C.File;
    Files.push_back(C.File);
  }
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    const std::string Read = sxtest::OfficeConversion(File, Files, "csv");
    EXPECT_NE(Read, "") << "the office suite read " << File;
    const std::string Csv = sxtest::ReadFile(Read);
    for (const char* Text : {"Quarterly report", "Region", "Sales", "North", "1200", "Done"})
      EXPECT_NE(Csv.find(Text), std::string::npos) << Text << "\n" << Csv;
    std::remove(File.c_str());
  }
  std::remove(Rtf.c_str());
}
