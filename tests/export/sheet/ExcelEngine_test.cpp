/*
 * Writes workbooks with the Excel engine and checks what a separate reader program finds in them.
 * Most tests draw through a helper that opens and closes the document, runs the reader on the file
 * and returns its report as text, with a SHEET line per worksheet and a line per cell. The
 * remaining tests use other reader modes, walk the file's records themselves, or ask the engine
 * for palette indexes without writing a file.
 */
#include <gtest/gtest.h>
#include <sstream>
#include "SheetSupport.h"
#include "export/sheet/SheetText.h"
#include "platform/rtl/CodePages.h"

namespace {
using TExcel = TTestSheetEngine<TgtExcelEngine>;

// The engine gets the name without an extension, and the file is expected at Base + ".xls". The
// document is opened in here, so callers set their preferences on E beforehand.
std::string Export(TExcel& E, const std::string& Name, const std::function<void(TExcel&)>& Draw) {
  const std::string Base = SheetTempBase(Name);
  E.SetFileName(Base);
  E.BeginDoc();
  Draw(E);
  E.EndDoc();
  const std::string Out = RunSheetReader("xls", Base + ".xls");
  // Has to follow the reader's run. Defining SX_KEEP, even as an empty value, leaves the file on
  // disk for inspection.
  if (!std::getenv("SX_KEEP")) std::remove((Base + ".xls").c_str());
  return Out;
}

struct TNamer : TObject {
  AnsiString Fixed;
  // Gives each sheet the same name, so a second sheet asks for a repeat.
  void Name(TObject*, AnsiString& SheetName, Integer) { SheetName = Fixed; }
};
}  // namespace

TEST(TgtExcelEngine, CellsOpenInXlrdWithTextNumbersFontsAndFormats) {
  TExcel E;
  E.GetPreferences()->SetAutoFormatCells(true);
  const std::string Out = Export(E, "cells", [](TExcel& E) {
    E.TextOut(E.Col(0), E.Row(0), u"Name");
    E.TextOut(E.Col(2), E.Row(0), u"1234");
    E.GetFont()->SetStyle(TFontStyles{fsBold});
    E.TextOut(E.Col(0), E.Row(1), u"Total");
    E.GetFont()->SetStyle(TFontStyles{});
    E.TextOut(E.Col(2), E.Row(1), u"1,234.50");
    E.TextOut(E.Col(0), E.Row(2), u"1234-");
    E.TextOut(E.Col(2), E.Row(2), u"(12)");
    E.TextOut(E.Col(0), E.Row(3), u"$5.25");
    E.TextOut(E.Col(2), E.Row(3), u"10:30");
  });
  const std::string F = E.GetFont()->GetName() + "," + std::to_string(E.GetFont()->GetSize());
  // The SHEET line gives name, rows and columns, and the empty column 1 counts too. A trailing
  // minus and parentheses both make a number negative, while 10:30 gets a time format but stays a
  // label.
  EXPECT_EQ(Out, "SHEET Sheet1 4 3\n"
                 "0 0 L Name|font=" + F + ",b0,i0|fmt=General\n"
                 "0 2 N 1234.0|font=" + F + ",b0,i0|fmt=0\n"
                 "1 0 L Total|font=" + F + ",b1,i0|fmt=General\n"
                 "1 2 N 1234.5|font=" + F + ",b0,i0|fmt=0.00\n"
                 "2 0 N -1234.0|font=" + F + ",b0,i0|fmt=0\n"
                 "2 2 N -12.0|font=" + F + ",b0,i0|fmt=0\n"
                 "3 0 N 5.25|font=" + F + ",b0,i0|fmt=$#,##0_);($#,##0)\n"
                 "3 2 L 10:30|font=" + F + ",b0,i0|fmt=h:mm:ss AM/PM\n")
      << Out;
}

TEST(TgtExcelEngine, PagesPerWorksheetStartsSheetsWithRowsFromZero) {
  TExcel E;
  E.GetPreferences()->SetPagesPerWorksheet(2);
  const std::string Out = Export(E, "pages", [](TExcel& E) {
    for (int P = 1; P <= 5; ++P) {
      if (P > 1) E.NewPage();
      E.TextOut(0, 0, u"page " + AnsiToWide(std::to_string(P)));
    }
  });
  // The first row of a sheet's second page, so Sheet1 has Second + 1 rows. Page 4 is the second
  // page of Sheet2 and must land in the same row, which shows that the rows count from zero again
  // on a new sheet.
  const Integer Second = Integer(std::nearbyint(800.0 / E.GetDefaultRowHeight())) + 1;
  const std::string S = std::to_string(Second);
  EXPECT_EQ(Out.substr(0, Out.find('|')), "SHEET Sheet1 " + std::to_string(Second + 1) + " 1\n0 0 L page 1");
  EXPECT_NE(Out.find("SHEET Sheet2"), std::string::npos);
  EXPECT_NE(Out.find("SHEET Sheet3 1 1\n0 0 L page 5"), std::string::npos) << Out;
  EXPECT_NE(Out.find(S + " 0 L page 4"), std::string::npos) << Out;
}

TEST(TgtExcelEngine, SheetNamesAreValidAndUnique) {
  // An empty name falls back to the default, and a/b:c*? loses the characters a sheet name may not
  // hold. In the last case the second sheet cannot repeat Sheet2, and its default name would be
  // Sheet2 as well, so a number in brackets is added.
  struct {
    const char* Given;
    const char* Want1;
    const char* Want2;
  } Cases[] = {
      {"Report", "Report", "Sheet2"},           // the second would repeat the first
      {"a/b:c*?", "abc", "Sheet2"},
      {"", "Sheet1", "Sheet2"},
      {"Sheet2", "Sheet2", "Sheet2 (2)"},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Given);
    TExcel E;
    TNamer Namer;
    Namer.Fixed = C.Given;
    E.OnNeedSheetName = TgtOnNeedSheetName(&Namer, &TNamer::Name);
    E.GetPreferences()->SetPagesPerWorksheet(1);
    const std::string Out = Export(E, "names", [](TExcel& E) {
      E.TextOut(0, 0, u"x");
      E.NewPage();
      E.TextOut(0, 0, u"y");
    });
    EXPECT_NE(Out.find(std::string("SHEET ") + C.Want1 + " "), std::string::npos) << Out;
    EXPECT_NE(Out.find(std::string("SHEET ") + C.Want2 + " "), std::string::npos) << Out;
  }
}

TEST(TgtExcelEngine, BadNumbersStayLabels) {
  TExcel E;
  // The caller declares the cell an integer, but its text does not convert, so it is written as a
  // label with the text intact.
  const std::string Out = Export(E, "labels", [](TExcel& E) { E.CellText(1, 0, u"not a number", 4, fkInteger); });
  EXPECT_NE(Out.find("1 0 L not a number|"), std::string::npos) << Out;
}

// A label holds 255 bytes: a longer one keeps the whole characters that
// fit, xlrd reads it, and each character cut off is counted in the warning.
TEST(TgtExcelEngine, LongLabelsKeepWholeCharactersAndCountTheCut) {
  // These 127 characters of two bytes take 254 of the 255 bytes. The byte left over cannot hold
  // another Chinese character, but with a one-byte letter in front the label is exactly full.
  const std::u16string Chinese(127, u'\u4e2d');
  struct {
    const char* Name;
    std::u16string Text, Kept;
    // Counted in characters, not bytes.
    Integer Lost;
  } Cases[] = {
      {"Latin", std::u16string(300, u'x'), std::u16string(255, u'x'), 45},
      {"double-byte, one byte past a whole character", Chinese + u"\u4e2d", Chinese, 1},
      {"double-byte, ending on the limit", u"a" + Chinese, u"a" + Chinese, 0},
      {"double-byte, one character past the limit", u"a" + Chinese + u"\u6587\u6587", u"a" + Chinese, 2},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TExcel E;
    E.GetFont()->SetCharset(GB2312_CHARSET);
    const std::string Out = Export(E, "long", [&](TExcel& E) { E.TextOut(0, 0, C.Text); });
    EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out.substr(0, 300);
    EXPECT_NE(Out.find("0 0 L " + UTF8Encode(C.Kept) + "|"), std::string::npos) << Out.substr(0, 300);
    EXPECT_EQ(E.GetUncarriedChars(), C.Lost);
    EXPECT_EQ(E.GetCutChars(), C.Lost);
    EXPECT_EQ(E.GetConversionWarning(), UncarriedCharsWarning(0, C.Lost, "XLS"));
  }
}

// Where several code pages carry a text, the font's character set chooses
// among them; readers decode a label by its font's set, so every FONT
// record names the set of the page chosen, whatever the font said.
TEST(TgtExcelEngine, TheFontsCharsetChoosesTheCodePageAndEveryFontNamesIt) {
  // Fixes the system code page, so the choice does not vary with the machine.
  TAnsiCodePageOverride System(1252);
  struct {
    // The font's set decides only if its code page carries the whole text. Page 1252 of
    // ANSI_CHARSET lacks the a with ogonek, so 1250 is taken; page 1251 of RUSSIAN_CHARSET lacks
    // the e with acute, so 1252 is.
    Byte Charset;
    std::u16string Text;
    UINT CodePage;
    Byte Written;
  } Cases[] = {
      {BALTIC_CHARSET, u"\u0105\u017e", 1257, BALTIC_CHARSET},
      {ANSI_CHARSET, u"\u0105\u017e", 1250, EASTEUROPE_CHARSET},
      {CHINESEBIG5_CHARSET, u"\u4e2d\u6587", 950, CHINESEBIG5_CHARSET},
      {GB2312_CHARSET, u"\u4e2d\u6587", 936, GB2312_CHARSET},
      {SHIFTJIS_CHARSET, u"\u4e2d\u6587", 932, SHIFTJIS_CHARSET},
      {RUSSIAN_CHARSET, u"caf\u00e9", 1252, ANSI_CHARSET},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(UTF8Encode(C.Text) + " in charset " + std::to_string(C.Charset));
    TExcel E;
    const std::string Base = SheetTempBase("charset");
    E.SetFileName(Base);
    E.BeginDoc();
    // Drawn before the charset changes, so its font does not get the case's set, yet it must be
    // written with the set of the page chosen.
    E.TextOut(E.Col(0), E.Row(0), u"Heading");
    E.GetFont()->SetCharset(C.Charset);
    E.TextOut(E.Col(0), E.Row(1), C.Text);
    E.EndDoc();
    const std::string Out = RunSheetReader("xlsfonts", Base + ".xls");
    std::remove((Base + ".xls").c_str());
    std::istringstream Lines(Out);
    std::string Word;
    UINT CodePage = 0;
    Lines >> Word >> CodePage >> Word;
    EXPECT_EQ(CodePage, C.CodePage) << Out;
    int Fonts = 0;
    // Reads until no further number follows; the count checked afterwards keeps an empty list from
    // passing.
    for (int Charset; Lines >> Charset; ++Fonts) EXPECT_EQ(Charset, C.Written) << Out;
    EXPECT_GE(Fonts, 5) << Out;   // the four defaults, and the cells' own
  }
}

TEST(TgtExcelEngine, RowsPastTheSheetContinueOnANewSheet) {
  TExcel E;
  E.GetPage()->SetHeight(20000);   // each page more than half a sheet
  const std::string Out = Export(E, "overflow", [](TExcel& E) {
    E.TextOut(0, 0, u"first");
    E.NewPage();
    E.TextOut(0, 0, u"second");
    // Row 30000 and column 300 lie outside the sheet, and the cell is kept at the last row and
    // column, 16383 and 255 counted from 0.
    E.CellText(30000, 300, u"clamped", 4, fkText);
  });
  EXPECT_NE(Out.find("SHEET Sheet1"), std::string::npos) << Out;
  EXPECT_NE(Out.find("SHEET Sheet2"), std::string::npos) << Out;
  EXPECT_NE(Out.find("16383 255 L clamped"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
}

TEST(TgtExcelEngine, ManyColoursStillGiveAValidPalette) {
  TExcel E;
  const std::string Out = Export(E, "colours", [](TExcel& E) {
    for (int I = 0; I < 80; ++I) {
      // Gives 80 different colours, more than the 56 the palette holds.
      E.GetFont()->SetColor(TColor(0x010101 * I + 7));
      E.TextOut(E.Col(I % 4), E.Row(I / 4), u"c");
    }
  });
  EXPECT_EQ(Out.find("EXIT"), std::string::npos) << Out;
  // The last cell drawn, I = 79: row 79 / 4 = 19, column 79 % 4 = 3.
  EXPECT_NE(Out.find("19 3 L c"), std::string::npos) << Out;
}

TEST(TgtExcelEngine, ColoursPastTheFiftySixTakeTheNearestEntry) {
  struct {
    bool UseDefaultPalette;
    TColor Extra;
    Integer Want;
  } Cases[] = {
      {false, TColor(0x0B0A0A), 3},      // grey ramp 4 apart: 0C0C0C is nearest
      {false, TColor(0xFFFFFF), 55},     // past the ramp's end: its last entry
      {true, TColor(0x0000FE), 2},       // the built-in table: next to red
      {true, TColor(0x313131), 55},      // next to 333333
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    TExcel E;
    E.GetPreferences()->SetUseDefaultPalette(C.UseDefaultPalette);
    E.CreateSheetLists();
    // The built-in table is full as it stands; the engine's own palette must first be filled, with
    // greys from 000000 up to DCDCDC. The extra 0B0A0A is then 1, 2 and 2 away from 0C0C0C, closer
    // than to 080808.
    if (!C.UseDefaultPalette) {
      for (Integer I = 0; I < gtExcelPaletteSize; ++I) {
        ASSERT_EQ(E.GetPaletteIndex(TColor(0x040404 * I)), I);
      }
    }
    const Integer Got = E.GetPaletteIndex(C.Extra);
    EXPECT_EQ(Got, C.Want);
    EXPECT_EQ(E.GetPaletteIndex(C.Extra), Got);
  }
}

TEST(TgtExcelEngine, PaletteHoldsTheColoursTheCellsUse) {
  TExcel E;
  const std::string Base = SheetTempBase("palette");
  E.SetFileName(Base);
  E.BeginDoc();
  E.GetFont()->SetColor(clRed);
  E.TextOut(E.Col(0), E.Row(0), u"red");
  E.GetFont()->SetColor(clBlue);
  E.TextOut(E.Col(0), E.Row(1), u"blue");
  E.EndDoc();
  const std::string File = sxtest::ReadFile(Base + ".xls");
  EXPECT_EQ(RunSheetReader("xls", Base + ".xls").find("EXIT"), std::string::npos);
  std::remove((Base + ".xls").c_str());
  // The workbook stream starts at the first sector; walk its records.
  std::vector<std::array<unsigned char, 3>> Colours;
  // A record is a two-byte id and a two-byte length followed by its data, so the next one starts 4
  // + Len further on. The bound makes sure both numbers can be read.
  for (std::size_t At = 512; At + 4 <= File.size();) {
    // Low byte first. The casts to unsigned char keep a byte above 127 from being sign-extended.
    const auto U16 = [&](std::size_t P) { return unsigned((unsigned char)File[P]) | unsigned((unsigned char)File[P + 1]) << 8; };
    const unsigned Id = U16(At), Len = U16(At + 2);
    if (Id == 0x0092) {
      const unsigned N = U16(At + 4);
      // The data is a two-byte count and four bytes a colour, of which the first three are kept:
      // two colours make 10 bytes. A length that disagrees with the count ends the test before the
      // loop relies on it.
      ASSERT_EQ(Len, N * 4 + 2);
      for (unsigned I = 0; I < N; ++I)
        Colours.push_back({(unsigned char)File[At + 6 + 4 * I], (unsigned char)File[At + 7 + 4 * I],
                           (unsigned char)File[At + 8 + 4 * I]});
      break;
    }
    At += 4 + Len;
  }
  const std::array<unsigned char, 3> Red{255, 0, 0}, Blue{0, 0, 255};
  // Only a few colours are in use, so the record must not carry a full table of 56.
  EXPECT_LT(Colours.size(), 8u);
  EXPECT_NE(std::find(Colours.begin(), Colours.end(), Red), Colours.end());
  EXPECT_NE(std::find(Colours.begin(), Colours.end(), Blue), Colours.end());
}

// A FONT record's colour index points into the palette past the eight
// fixed entries: a reader finds each cell's own text colour.
TEST(TgtExcelEngine, FontColourIndexNamesTheTextsColour) {
  for (const bool DefaultPalette : {false, true}) {
    SCOPED_TRACE(DefaultPalette ? "default palette" : "own palette");
    TExcel E;
    E.GetPreferences()->SetUseDefaultPalette(DefaultPalette);
    const std::string Base = SheetTempBase("fontcolour");
    E.SetFileName(Base);
    E.BeginDoc();
    // TColor keeps red in its low byte, so clRed is 0x0000FF, while the reader's report puts red
    // first, as FF0000.
    const std::pair<const char16_t*, TColor> Texts[] = {
        {u"red", clRed}, {u"blue", clBlue}, {u"green", TColor(0x008000)}, {u"black", clBlack}};
    Integer Row = 0;
    for (const auto& [Text, Colour] : Texts) {
      E.GetFont()->SetColor(Colour);
      E.TextOut(E.Col(0), E.Row(Row++), Text);
    }
    E.EndDoc();
    const std::string Out = RunSheetReader("xlscolours", Base + ".xls");
    if (!std::getenv("SX_KEEP")) std::remove((Base + ".xls").c_str());
    EXPECT_EQ(Out, "red FF0000\nblue 0000FF\ngreen 008000\nblack 000000\n");
  }
}
