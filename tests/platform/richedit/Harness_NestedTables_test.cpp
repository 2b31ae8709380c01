// Tables nested one, two and three deep in Word's form (\itap, \nestcell,
// \nesttableprops … \nestrow, and the \nonesttables copy that a reader of
// nested tables skips), through the conversion harness on the input's own
// RTF to PDF: pdftotext's layout shows each row's cells side by side on one
// line, in their order, and a cell that holds a table shows its own
// paragraphs above and below that table's rows, as a word processor lays
// them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/HarnessRun.h"
#include "support/PdfReadBack.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The page's lines without the blank ones, each cut into the cells it shows
// side by side: pieces of text apart by two blanks or more.
std::vector<std::vector<std::string>> CellLines(const std::string& Layout) {
  std::vector<std::vector<std::string>> Lines;
  std::istringstream In(Layout);
  for (std::string L; std::getline(In, L);) {
    std::vector<std::string> Cells;
    std::size_t At = L.find_first_not_of(" \f");
    while (At != std::string::npos) {
      std::size_t End = L.find("  ", At);
      if (End == std::string::npos) End = L.size();
      Cells.push_back(L.substr(At, End - At));
      At = L.find_first_not_of(" ", End);
    }
    if (!Cells.empty()) Lines.push_back(Cells);
  }
  return Lines;
}

// The words of each page as pdftotext places them (-bbox), in points from
// the page's top left.
std::vector<std::vector<sxtest::TPdfWord>> PageWords(const std::string& Pdf) {
  const std::string Boxes = sxtest::RunCommand("pdftotext -bbox " + sxtest::ShellQuote(Pdf) + " - 2>/dev/null", nullptr, 60);
  static const std::regex Word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<std::vector<sxtest::TPdfWord>> Pages;
  std::size_t At = 0;
  while ((At = Boxes.find("<page ", At)) != std::string::npos) {
    const std::size_t End = std::min(Boxes.find("</page>", At), Boxes.size());
    Pages.emplace_back();
    for (std::sregex_iterator It(Boxes.begin() + At, Boxes.begin() + End, Word), Last; It != Last; ++It)
      Pages.back().push_back({std::stod((*It)[1].str()), std::stod((*It)[3].str()), std::stod((*It)[2].str()),
                              std::stod((*It)[4].str()), (*It)[5].str()});
    At = End;
  }
  return Pages;
}

// Page Page (from 1) of a PDF in grey at 72 pixels per inch, a pixel a
// point: its width, height and bytes, row by row; empty when it cannot be
// rendered.
struct TGreyPage {
  int Width = 0, Height = 0;
  std::string Pixels;
  bool Dark(int X, int Y) const {
    return X >= 0 && Y >= 0 && X < Width && Y < Height && (unsigned char)Pixels[std::size_t(Y) * Width + X] < 128;
  }
};
TGreyPage GreyPage(const std::string& Pdf, int Page) {
  const std::string N = std::to_string(Page);
  const std::string Pgm = sxtest::RunCommand(
      "pdftoppm -gray -r 72 -f " + N + " -l " + N + " " + sxtest::ShellQuote(Pdf) + " 2>/dev/null", nullptr, 60);
  std::istringstream In(Pgm);
  std::string Magic;
  int Max = 0;
  TGreyPage G;
  In >> Magic >> G.Width >> G.Height >> Max;
  if (Magic != "P5" || !In || G.Width <= 0 || G.Height <= 0) return {};
  In.get();
  G.Pixels = Pgm.substr(std::size_t(In.tellg()));
  if (G.Pixels.size() < std::size_t(G.Width) * G.Height) return {};
  return G;
}

}  // namespace

TEST(RichEditNestedTableRoads, EachRowsCellsStandSideBySideAtEveryDepth) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("nestedtables");
  const std::string In = (fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/richedit_nested_tables.rtf").string();
  const std::string Out = Dir / "nested.pdf";
  const auto R = sxtest::RunConvertHarness(In, "pdf", Out, sxtest::THarnessInput::InputRtf, 120);
  ASSERT_EQ(R.Status, 0) << R.Error;
  const std::vector<std::vector<std::string>> Want = {
      {"One level:"},
      {"Alpha", "Beta", "Gamma"},
      {"Two levels:"},
      {"Outer before", "Outer right"},
      {"Inner one", "Inner two"},
      {"Inner three", "Inner four"},
      {"Outer after"},
      {"Three levels:"},
      {"Level one before", "Outer side"},
      {"Level two before", "Second cell"},
      {"Deep A", "Deep B"},
      {"Deep C", "Deep D"},
      {"Level two after"},
      {"Third cell", "Fourth cell"},
      {"Level one after"},
      {"After the tables."},
  };
  const std::string Layout = sxtest::PdfLayoutText(Out);
  EXPECT_EQ(CellLines(Layout), Want) << Layout;
}

// An outer row taller than a page whose cell holds a table nested two or
// three deep, through the input's own RTF to PDF: the page that cuts it
// shows the nested rows only as far as its text goes, with no empty rows
// under the last one it holds, and every nested cell's text is on a page
// once.
TEST(RichEditNestedTableRoads, ANestedTableCutByThePageEndsWithItsTextThere) {
  if (!fs::exists("/usr/bin/pdftotext") || !fs::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "poppler missing";
  sxtest::TScratchDir Dir("nestedcut");
  const std::string In = (fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/richedit_nested_rows_cut.rtf").string();
  const std::string Out = Dir / "cut.pdf";
  const auto R = sxtest::RunConvertHarness(In, "pdf", Out, sxtest::THarnessInput::InputRtf, 120);
  ASSERT_EQ(R.Status, 0) << R.Error;
  const auto Pages = PageWords(Out);
  std::map<std::string, int> Cells;   // "Inner 7 left" and the like, and how often
  int Cuts = 0;
  for (std::size_t P = 0; P < Pages.size(); ++P) {
    const auto& Words = Pages[P];
    // The page's nested cells: their text's columns and lowest point, and
    // whether the table's last row is on this page.
    double Left = 1e9, Right = 0, Bottom = 0, Tall = 0;
    bool Last = false;
    for (std::size_t W = 0; W + 2 < Words.size(); ++W) {
      if (Words[W].Text != "Inner" && Words[W].Text != "Deep") continue;
      if (Words[W + 2].Text != "left" && Words[W + 2].Text != "right") continue;
      ++Cells[Words[W].Text + " " + Words[W + 1].Text + " " + Words[W + 2].Text];
      Left = std::min(Left, Words[W].Left);
      Right = std::max(Right, Words[W + 2].Right);
      Bottom = std::max(Bottom, Words[W].Bottom);
      Tall = std::max(Tall, Words[W].Bottom - Words[W].Top);
      Last = Last || Words[W + 1].Text == "50";
    }
    if (Right == 0 || Last) continue;
    SCOPED_TRACE("page " + std::to_string(P + 1));
    ++Cuts;
    // Two lines' height under the last nested text: the empty rows the
    // cut once left there would cross it, the outer row's foot lies lower.
    const TGreyPage G = GreyPage(Out, int(P) + 1);
    ASSERT_GT(G.Width, 0) << "page not rendered";
    int Dark = 0;
    for (int Y = int(Bottom) + 3; Y < int(Bottom + 2 * Tall); ++Y)
      for (int X = int(Left); X <= int(Right); ++X) Dark += G.Dark(X, Y);
    EXPECT_EQ(Dark, 0) << "drawn under the last nested row at " << Bottom << " pt";
  }
  EXPECT_EQ(Cuts, 2) << "a cut nested table of two and of three levels";
  for (const char* Prefix : {"Inner", "Deep"})
    for (int N = 1; N <= 50; ++N)
      for (const char* Side : {"left", "right"}) {
        const std::string Cell = std::string(Prefix) + " " + std::to_string(N) + " " + Side;
        EXPECT_EQ(Cells[Cell], 1) << Cell;
      }
}
