// Table rows as wide as a word processor's page or wider, through the
// conversion harness to PDF on each road a document takes (the editor's,
// the main window's and the input's own RTF): pdftotext reads a row's cells
// on one line, whatever the document's paper and orientation, and no
// word's box lies over another's (a cell's wrapped lines never run into the
// next row's). A row of exact height shows nothing past its
// bottom on the page's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// A document on the given paper: a paragraph, a row of two cells Width
// twips wide as a word processor writes it (the row pulled left by its
// gap), a row of the same width whose cells wrap many lines, and a
// paragraph after the table.
std::string WideRowDocument(const std::string& Paper, int Width) {
  const std::string Row = "\\trowd\\trgaph108\\trleft-108\\cellx" + std::to_string(Width / 2) + "\\cellx" +
                          std::to_string(Width) + " ";
  std::string Long;
  for (int I = 0; I < 40; ++I) Long += " word" + std::to_string(I);
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}" + Paper + "\\f0\\fs24 Before the table.\\par " +
         Row + "\\pard\\intbl Westcell\\cell \\pard\\intbl Eastcell\\cell \\row " + Row + "\\pard\\intbl Many" +
         Long + "\\cell \\pard\\intbl More" + Long + "\\cell \\row \\pard After the table.\\par }";
}

bool Overlap(const sxtest::TPdfWord& A, const sxtest::TPdfWord& B) {
  const double Across = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const double Down = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return Across > 0.5 && Down > 0.5;
}

// Whether a line of pdftotext's layout of Pdf holds both words, First
// before Second.
bool OnOneLine(const std::string& Pdf, const std::string& First, const std::string& Second) {
  const std::string Layout = sxtest::PdfLayoutText(Pdf);
  std::istringstream Lines(Layout);
  for (std::string L; std::getline(Lines, L);) {
    const auto A = L.find(First);
    if (A != std::string::npos && L.find(Second, A + First.size()) != std::string::npos) return true;
  }
  ADD_FAILURE() << First << " and " << Second << " are not on one line:\n" << Layout;
  return false;
}

// The words of the PDF's first page, as pdftotext places them.
std::vector<sxtest::TPdfWord> FirstPageWords(const std::string& Pdf) {
  std::vector<sxtest::TPdfWord> Words;
  for (const auto& Line : sxtest::PdfWordLines(Pdf)) Words.insert(Words.end(), Line.begin(), Line.end());
  return Words;
}

void ExpectNoWordOverAnother(const std::vector<sxtest::TPdfWord>& Words) {
  for (std::size_t A = 0; A < Words.size(); ++A)
    for (std::size_t B = A + 1; B < Words.size(); ++B)
      EXPECT_FALSE(Overlap(Words[A], Words[B])) << Words[A].Text << " lies over " << Words[B].Text;
}

}  // namespace

TEST(RichEditWideRowRoads, RowsAsWideAsThePageOrWiderKeepTheirCellsSideBySide) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("widerows");
  const struct {
    const char* Name;
    std::string Paper;
  } Papers[] = {
      {"Letter", "\\paperw12240\\paperh15840\\margl1440\\margr1440"},
      {"A4", "\\paperw11906\\paperh16838\\margl1417\\margr1417"},
      {"landscape Letter", "\\landscape\\paperw15840\\paperh12240\\margl1440\\margr1440"},
  };
  for (const auto& P : Papers)
    for (const int Width : {9104, 9360, 12000})
      for (const auto& [RoadName, Road] : sxtest::HarnessRoads) {
        const std::string Name = std::string(P.Name) + " " + std::to_string(Width) + " " + RoadName;
        SCOPED_TRACE(Name);
        const std::string In = Dir / (Name + ".rtf"), Out = Dir / (Name + ".pdf");
        std::ofstream(In, std::ios::binary) << WideRowDocument(P.Paper, Width);
        const auto R = sxtest::RunConvertHarness(In, "pdf", Out, Road, 120);
        ASSERT_EQ(R.Status, 0) << R.Error;
        EXPECT_TRUE(OnOneLine(Out, "Westcell", "Eastcell"));
        const std::vector<sxtest::TPdfWord> Words = FirstPageWords(Out);
        // Every word of the document, the wrapped cells' included.
        EXPECT_EQ(Words.size(), 90u);
        ExpectNoWordOverAnother(Words);
      }
}

// A Word safety data sheet: a two-column table of 9,500 twips on A4 with
// margins of 2 cm, its headings in the first column and their text in the
// second, on every road.
TEST(RichEditWideRowRoads, AWordTableWiderThanTheRectangleKeepsItsHeadingsBesideTheirText) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  sxtest::TScratchDir Dir("safetysheet");
  const std::string In = (fs::path(SX_CORPUS_DIR) / "rtf" / "gen_rtfpipe_issue33_tables_wmf.rtf").string();
  for (const auto& [RoadName, Road] : sxtest::HarnessRoads) {
    SCOPED_TRACE(RoadName);
    const std::string Out = Dir / (std::string(RoadName) + ".pdf");
    const auto R = sxtest::RunConvertHarness(In, "pdf", Out, Road, 120);
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_TRUE(OnOneLine(Out, "SÆRLIGE", "kemikaliehygiejne."));
    EXPECT_TRUE(OnOneLine(Out, "Indånding", "Personen"));
    EXPECT_TRUE(OnOneLine(Out, "SIKKERHEDSUDVALGETS", "[[[WiPlaceHolderLabelId1]]]"));
    ExpectNoWordOverAnother(FirstPageWords(Out));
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
