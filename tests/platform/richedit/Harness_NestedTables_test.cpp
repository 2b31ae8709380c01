// Tables nested one, two and three deep in Word's form (\itap, \nestcell,
// \nesttableprops … \nestrow, and the \nonesttables copy that a reader of
// nested tables skips), through the conversion harness on the input's own
// RTF to PDF: pdftotext's layout shows each row's cells side by side on one
// line, in their order, and a cell that holds a table shows its own
// paragraphs above and below that table's rows, as a word processor lays
// them out.
#include <gtest/gtest.h>

#include <filesystem>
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
