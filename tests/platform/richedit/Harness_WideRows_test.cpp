// Table rows as wide as a word processor's page or wider, through the
// conversion harness on the input's own RTF road to PDF: the document is
// laid out on its page's text width (the engine's page when it names
// none), as LibreOffice lays it out. pdftotext reads a row's cells on one
// line, whatever the document's paper and orientation, a cell's text that
// fits its cell on the page unwrapped, a paragraph's lines broken where
// the page's width breaks them, and no word's box lies over another's (a
// cell's wrapped lines never run into the next row's). A row of exact
// height shows nothing past its bottom on the page's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/HarnessRun.h"
#include "export/image/RasterSupport.h"
#include "support/PdfReadBack.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Liberation Mono at 10 points: every character 120 twips wide, so a
// width holds an exact count of characters; its lines at least 15 points
// apart.
constexpr int MonoTwips = 120;
const std::string Mono = "\\sl300\\f1\\fs20 ";

// Text of Chars characters: Name and filler words.
std::string CellText(const std::string& Name, int Chars) {
  std::string T = Name;
  for (int I = 0; T.size() + 5 <= std::size_t(Chars); ++I) T += " fil" + std::to_string(I % 10);
  return T;
}

// The words of a paragraph whose breaks differ on every paper below, each
// line's end a character or more from its page's edge.
std::vector<std::string> ParagraphWords() {
  std::vector<std::string> Words;
  const std::string Lengths = "144124354040632411534643356115164350";
  for (std::size_t I = 0; I < Lengths.size(); ++I)
    Words.push_back("w" + std::to_string(I) + std::string(std::size_t(Lengths[I] - '0'), 'x'));
  return Words;
}

// The first word of each line when Words are filled into lines of Chars
// characters of a fixed pitch.
std::vector<std::string> FirstWordsOfLines(const std::vector<std::string>& Words, int Chars) {
  std::vector<std::string> First;
  int Used = 0;
  for (const std::string& W : Words) {
    const int Len = int(W.size());
    if (First.empty() || Used + 1 + Len > Chars) {
      First.push_back(W);
      Used = Len;
    } else {
      Used += 1 + Len;
    }
  }
  return First;
}

struct TWideRowDocument {
  std::string Rtf;
  std::string West, East;   // the first row's cells' text
  std::size_t Words = 0;    // every word the page shows
};

// A document on the given paper: a paragraph, a row of two cells Width
// twips wide as a word processor writes it (the row pulled left by its
// gap) whose text fills each cell but for a character, a row of the same
// width whose cells wrap many lines, a paragraph after the table and a
// paragraph of fixed-pitch words. Fixed-pitch lines keep a little room
// around them: the boxes pdftotext gives that face's words reach past its
// lines' own height (the more so drawn smaller, its size rounded up).
TWideRowDocument WideRowDocument(const std::string& Paper, int Width) {
  const std::string Row = "\\trowd\\trgaph108\\trleft-108\\cellx" + std::to_string(Width / 2) + "\\cellx" +
                          std::to_string(Width) + " ";
  std::string Long;
  for (int I = 0; I < 40; ++I) Long += " word" + std::to_string(I);
  const int CellChars = (Width / 2 - 2 * 108) / MonoTwips;
  TWideRowDocument D;
  D.West = CellText("Westcell", CellChars - 1);
  D.East = CellText("Eastcell", CellChars - 1);
  std::string Paragraph;
  for (const std::string& W : ParagraphWords()) Paragraph += (Paragraph.empty() ? "" : " ") + W;
  D.Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Liberation Mono;}}" +
          Paper + "\\sa120\\f0\\fs24 Before the table.\\par " + Row + "\\pard\\intbl " + Mono + D.West + "\\cell \\pard\\intbl " +
          Mono + D.East + "\\cell \\row " + Row + "\\pard\\intbl\\f0\\fs24 Many" + Long +
          "\\cell \\pard\\intbl More" + Long + "\\cell \\row \\pard\\sa120 After the table.\\par \\pard " + Mono + Paragraph +
          "\\par }";
  auto Count = [](const std::string& Text) {
    std::istringstream In(Text);
    return std::size_t(std::distance(std::istream_iterator<std::string>(In), std::istream_iterator<std::string>()));
  };
  D.Words = Count("Before the table. Many" + Long + " More" + Long + " After the table. " + D.West + " " + D.East +
                  " " + Paragraph);
  return D;
}

bool Overlap(const sxtest::TPdfWord& A, const sxtest::TPdfWord& B) {
  const double Across = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const double Down = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return Across > 0.5 && Down > 0.5;
}

std::string Joined(const std::vector<sxtest::TPdfWord>& Line) {
  std::string S;
  for (const auto& W : Line) S += (S.empty() ? "" : " ") + W.Text;
  return S;
}

}  // namespace

TEST(RichEditWideRowRoads, RowsAsWideAsThePageOrWiderKeepTheirCellsSideBySide) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("widerows");
  // The engine's text rectangle: 575 pixels.
  constexpr int EngineTwips = 8625;
  const struct {
    const char* Name;
    std::string Paper;
    int TextTwips;   // the page's text width; 0 for none
  } Papers[] = {
      {"Letter", "\\paperw12240\\paperh15840\\margl1440\\margr1440", 9360},
      {"A4", "\\paperw11906\\paperh16838\\margl1134\\margr1134", 9638},
      {"landscape Letter", "\\landscape\\paperw15840\\paperh12240\\margl1440\\margr1440", 12960},
      {"no paper", "", 0},
  };
  const std::vector<std::string> ParagraphWordList = ParagraphWords();
  for (const auto& P : Papers) {
    std::set<int> Widths = {9104, 9360, 12000};
    if (P.TextTwips) Widths.insert(P.TextTwips);
    for (const int Width : Widths) {
      const std::string Name = std::string(P.Name) + " " + std::to_string(Width);
      SCOPED_TRACE(Name);
      const std::string In = Dir / (Name + ".rtf"), Out = Dir / (Name + ".pdf");
      const TWideRowDocument Doc = WideRowDocument(P.Paper, Width);
      std::ofstream(In, std::ios::binary) << Doc.Rtf;
      const auto R = sxtest::RunConvertHarness(In, "pdf", Out, sxtest::THarnessInput::InputRtf, 120);
      ASSERT_EQ(R.Status, 0) << R.Error;
      const auto Lines = sxtest::PdfWordLines(Out);
      std::string Page;
      bool OneLine = false, WholeCells = false;
      std::vector<std::string> FirstWords;
      for (const auto& Line : Lines) {
        const std::string L = Joined(Line);
        Page += L + "\n";
        OneLine = OneLine || (L.find("Westcell") != std::string::npos && L.find("Eastcell") != std::string::npos);
        WholeCells = WholeCells || (L.find(Doc.West) != std::string::npos && L.find(Doc.East) != std::string::npos);
        if (std::find(ParagraphWordList.begin(), ParagraphWordList.end(), Line.front().Text) != ParagraphWordList.end())
          FirstWords.push_back(Line.front().Text);
      }
      EXPECT_TRUE(OneLine) << "the row's cells are not on one line:\n" << Page;
      // A row as wide as the page's text: each cell's text, a character
      // short of its cell, stays on one line.
      if (Width == P.TextTwips) EXPECT_TRUE(WholeCells) << "a cell's text wraps:\n" << Page;
      const int Chars = (P.TextTwips ? P.TextTwips : EngineTwips) / MonoTwips;
      EXPECT_EQ(FirstWords, FirstWordsOfLines(ParagraphWordList, Chars)) << Page;
      std::vector<sxtest::TPdfWord> Words;
      for (const auto& Line : Lines) Words.insert(Words.end(), Line.begin(), Line.end());
      // Every word of the document, the wrapped cells' included.
      EXPECT_EQ(Words.size(), Doc.Words);
      for (std::size_t A = 0; A < Words.size(); ++A)
        for (std::size_t B = A + 1; B < Words.size(); ++B)
          EXPECT_FALSE(Overlap(Words[A], Words[B])) << Words[A].Text << " lies over " << Words[B].Text;
    }
  }
}

TEST(RichEditWideRowRoads, ARowOfExactHeightShowsNothingPastItsBottom) {
  if (!raster::HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
  sxtest::TScratchDir Dir("exactrow");
  // The row is 300 twips high from the text rectangle's top (25 pixels);
  // its cells' second lines start inside it and would pass its bottom.
  auto Document = [](const std::string& Words) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 \\trowd\\trrh-300\\cellx3000\\cellx6000 "
           "\\pard\\intbl " + Words + "\\cell \\pard\\intbl " + Words + "\\cell \\row \\pard After the table\\par }";
  };
  const std::string Spill = Dir / "spill.rtf", Fits = Dir / "fits.rtf";
  std::ofstream(Spill, std::ios::binary) << Document("one two three four five six seven eight nine ten eleven");
  std::ofstream(Fits, std::ios::binary) << Document("one two");
  std::vector<std::string> Pages;
  for (const std::string& In : {Spill, Fits}) {
    const auto R = sxtest::RunConvertHarness(In, "png", In + ".png", sxtest::THarnessInput::InputRtf, 120);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    Pages.push_back(R.Files.front());
  }
  // Below the row (25 + 20 pixels at 96 dpi) the pages are the same: the
  // paragraph after the table, and nothing of the lines cut.
  const std::string Differ = raster::Py(
      "a = Image.open(sys.argv[1]).convert('L')\n"
      "b = Image.open(sys.argv[2]).convert('L')\n"
      "print(sum(1 for y in range(46, a.height) for x in range(a.width) if a.getpixel((x, y)) != b.getpixel((x, y))))",
      Pages[0], Pages[1]);
  EXPECT_EQ(Differ, "0") << "pixels below the row differ from a row whose lines fit";
}
