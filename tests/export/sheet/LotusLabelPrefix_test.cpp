// A WK1 label starts with the apostrophe that marks it left-aligned, before
// every text, also one that itself starts with a character a reader would
// otherwise take for the alignment (' " ^ \).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "SheetSupport.h"

namespace {
using TLotus = TTestSheetEngine<TgtLotusEngine>;

// The bodies of a WK1 file's LABEL records, in file order.
std::vector<std::string> LabelBodies(const std::string& Bytes) {
  std::vector<std::string> Labels;
  for (std::size_t At = 0; At + 4 <= Bytes.size();) {
    const unsigned Id = Byte(Bytes[At]) | Byte(Bytes[At + 1]) << 8;
    const std::size_t Length = Byte(Bytes[At + 2]) | Byte(Bytes[At + 3]) << 8;
    if (Id == 0x000F) Labels.push_back(Bytes.substr(At + 4, Length));
    At += 4 + Length;
  }
  return Labels;
}

const char* const Texts[] = {"left", "'quoted", "\"right", "^centre", "\\repeat", " blank first"};

std::string WriteLabels(const std::string& Base) {
  TLotus E;
  E.SetFileName(Base);
  E.BeginDoc();
  for (int Row = 0; Row < int(std::size(Texts)); ++Row) E.CellText(Row, 0, AnsiToWide(Texts[Row]), 0, fkText);
  E.EndDoc();
  return Base + ".WK1";
}
}  // namespace

TEST(TgtLotusEngine, EveryLabelStartsWithTheLeftAlignmentPrefix) {
  const std::string File = WriteLabels(SheetTempBase("label_prefix"));
  const std::vector<std::string> Labels = LabelBodies(sxtest::ReadFile(File));
  ASSERT_EQ(Labels.size(), std::size(Texts));
  for (std::size_t I = 0; I < Labels.size(); ++I) {
    SCOPED_TRACE(Texts[I]);
    // Format byte, column, row, then the prefix, the text and its end.
    ASSERT_GT(Labels[I].size(), 5u);
    EXPECT_EQ(Labels[I].substr(5), "'" + std::string(Texts[I]) + std::string(1, '\0'));
  }
  // A reader takes the prefix off and keeps the text as it was.
  if (!sxtest::RunCommand("command -v ssconvert").empty()) {
    const std::string Csv = File + ".csv";
    int Status = -1;
    const std::string Out = sxtest::RunCommand(
        "ssconvert -T Gnumeric_stf:stf_csv " + sxtest::ShellQuote(File) + " " + sxtest::ShellQuote(Csv) + " 2>&1",
        &Status);
    EXPECT_EQ(Status, 0) << Out;
    std::string Want;
    for (const char* T : Texts) {
      std::string Cell = T;
      // CSV quotes a cell with a quote or a blank in it, doubling its quotes.
      if (Cell.find_first_of("\" ") != std::string::npos) {
        std::string Q = "\"";
        for (char C : Cell) Q += C == '"' ? std::string("\"\"") : std::string(1, C);
        Cell = Q + "\"";
      }
      Want += Cell + "\n";
    }
    EXPECT_EQ(sxtest::ReadFile(Csv), Want);
    std::remove(Csv.c_str());
  }
  std::remove(File.c_str());
}
