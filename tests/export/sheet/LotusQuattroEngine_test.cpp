/*
 * Writes small WK1 and WB1 files with the Lotus and Quattro Pro engines and compares what
 * sheet_reader.py prints for them. Export takes an engine from BeginDoc to EndDoc around the
 * test's drawing callback, then reads the finished file back. Preferences, units and margins are
 * set before that call; counters and the warning are read from the same engine after it. The
 * palette test writes no file.
 */
#include <gtest/gtest.h>
#include "SheetSupport.h"
#include "platform/rtl/Colors.h"

namespace {
template <class TEngine>
std::string Export(TEngine& E, const std::string& Name, const std::string& Kind,
                   const std::function<void(TEngine&)>& Draw) {
  const std::string Base = SheetTempBase(Name);
  E.SetFileName(Base);
  E.BeginDoc();
  // Drawing waits for the open document because Col and Row scale by its grid units.
  Draw(E);
  E.EndDoc();
  const std::string File = Base + "." + E.GetFileExtension();
  // A failing reader raises no test failure here: its output comes back starting with "EXIT",
  // which callers must look for.
  const std::string Out = RunSheetReader(Kind, File);
  std::remove(File.c_str());
  return Out;
}
using TLotus = TTestSheetEngine<TgtLotusEngine>;
using TQuattro = TTestSheetEngine<TgtQuattroProEngine>;
}  // namespace

TEST(TgtLotusEngine, CellsCarryTheirFormatBytes) {
  TLotus E;
  E.GetPreferences()->SetAutoFormatCells(true);
  const std::string Out = Export<TLotus>(E, "lotus", "wk1", [](TLotus& E) {
    E.TextOut(E.Col(0), E.Row(0), u"12.345");
    E.TextOut(E.Col(1), E.Row(0), u"1000");
    E.TextOut(E.Col(2), E.Row(0), u"$7");
    E.TextOut(E.Col(3), E.Row(0), u"text");
  });
  EXPECT_EQ(Out, "MARGINS 0 0 800 0 0\n"
                 "0 0 N 12.345 fmt=83\n0 1 N 1000.0 fmt=80\n0 2 N 7.0 fmt=A0\n0 3 L text fmt=F5\n");
}

TEST(TgtLotusEngine, LabelsRowsAndColumnsStayInsideTheFormat) {
  TLotus E;
  const std::string Out = Export<TLotus>(E, "lotus_bounds", "wk1", [](TLotus& E) {
    E.TextOut(0, 0, WideString(300, u'y'));
    // CellText takes the row before the column, while TextOut takes x before y. Row 9000 comes
    // back as row 2, right after rows 0 and 1, and column 400 as 255.
    E.CellText(9000, 400, u"far", 4, fkText);
    E.CellText(1, 0, u"oops", 4, fkDecimal);
  });
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
  // A long label stays whole: the readers take it.
  EXPECT_NE(Out.find("0 0 L " + std::string(300, 'y') + " fmt=F5"), std::string::npos) << Out;
  // A row past the last is not written over it: the rows between close up.
  EXPECT_NE(Out.find("2 255 L far"), std::string::npos) << Out;
  EXPECT_NE(Out.find("1 0 L oops fmt=F5"), std::string::npos) << Out;
}

TEST(TgtLotusEngine, MeasurementUnitIsTheCallersAfterADocument) {
  TLotus E;
  // The test engine starts in pixels, so the unit is changed first to make the margin of 1 an
  // inch; the file then shows it as 96.
  E.SetMeasurementUnit(muInches);
  E.GetPage()->SetLeftMargin(1);
  const std::string Out = Export<TLotus>(E, "lotus_unit", "wk1", [](TLotus& E) { E.TextOut(0, 0, u"x"); });
  EXPECT_EQ(E.GetMeasurementUnit(), muInches);
  EXPECT_NE(Out.find("MARGINS 96 "), std::string::npos) << Out;
}

TEST(TgtQuattroProEngine, CellsStylesFontsAndPalette) {
  TQuattro E;
  E.GetPreferences()->SetAutoFormatCells(true);
  const std::string Out = Export<TQuattro>(E, "qpro", "wb1", [](TQuattro& E) {
    E.TextOut(E.Col(0), E.Row(0), u"Name");
    E.TextOut(E.Col(1), E.Row(0), u"42");
    E.TextOut(E.Col(0), E.Row(1), WideString(300, u'z'));
  });
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
  // The default style is position 0 (attribute 8); the cells' styles follow.
  EXPECT_NE(Out.find("STYLE fmt=2 align=1"), std::string::npos) << Out;
  EXPECT_NE(Out.find("0 1 N 42.0 attr="), std::string::npos) << Out;
  EXPECT_NE(Out.find("1 0 L " + std::string(250, 'z') + " attr="), std::string::npos) << Out;
  // What the cut left out is told.
  EXPECT_EQ(E.GetUncarriedChars(), 50);
  // Of 300 letters 250 are kept. The 50 cut off are also part of the uncarried total, so equal
  // counts mean none was replaced.
  EXPECT_EQ(E.GetCutChars(), 50);
  EXPECT_EQ(E.GetConversionWarning(), "50 characters did not fit into their WB1 cells and were cut off.");
  EXPECT_NE(Out.find("PALETTE ffffff"), std::string::npos) << Out;
  EXPECT_NE(Out.find("FONT "), std::string::npos) << Out;
}

TEST(TgtQuattroProEngine, ExtraColoursTakeTheNearestOfSixteen) {
  TQuattro E;
  E.CreateSheetLists();
  // Sixteen greys take indexes 0 to 15 in the order asked, which leaves no free entry for the
  // seventeenth colour below.
  for (int I = 0; I < 16; ++I) EXPECT_EQ(E.GetPaletteIndex(TColor(0x101010 * I)), I);
  EXPECT_EQ(E.GetPaletteIndex(TColor(0x202021)), 2);   // nearest to 0x202020
}

// A notebook's column is one byte: cells beyond it are pinned to the last
// column rather than wrapped onto column 44; a number that fails to convert
// is a label.
TEST(TgtQuattroProEngine, CellsStayInsideTheNotebook) {
  TQuattro E;
  const std::string Out = Export<TQuattro>(E, "qpro_bounds", "wb1", [](TQuattro& E) {
    E.CellText(2, 300, u"wide", 4, fkText);
    E.CellText(70000, 1, u"deep", 4, fkText);
    E.CellText(1, 0, u"oops", 4, fkDecimal);
  });
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
  EXPECT_NE(Out.find("\n2 255 L wide attr="), std::string::npos) << Out;
  // Row 70000 is pinned to 65535, unlike WK1, where rows close up. The leading line break keeps a
  // longer row number from matching by its last digits.
  EXPECT_NE(Out.find("\n65535 1 L deep attr="), std::string::npos) << Out;
  EXPECT_NE(Out.find("\n1 0 L oops attr="), std::string::npos) << Out;
}
