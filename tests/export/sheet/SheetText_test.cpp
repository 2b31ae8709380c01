// The character sets of the sheet formats: the workbook's code page, WK1's
// LMBCS and WB1's Latin-1, and the count of what none of them carried.
#include <gtest/gtest.h>
#include "export/sheet/SheetText.h"
#include "platform/rtl/CodePages.h"

TEST(SheetCodePage, TheFirstCodePageThatCarriesEveryCharacterOrTheMost) {
  TAnsiCodePageOverride System(1252);
  struct {
    const char* Name;
    std::u16string Text;
    UINT Want;
  } Cases[] = {
      {"plain ASCII", u"Total 12", 1252},
      {"Latin-1 and the Windows quotes", u"caf\u00e9 10\u2018000 \u20ac", 1252},
      {"Polish", u"\u0141\u00f3d\u017a", 1250},
      {"Russian", u"\u041f\u0440\u0438\u0432\u0435\u0442", 1251},
      {"Greek", u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", 1253},
      {"Turkish", u"\u0130stanbul \u015fehir", 1254},
      {"Hebrew", u"\u05e9\u05dc\u05d5\u05dd", 1255},
      {"Thai", u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", 874},
      {"Japanese kana", u"\u3072\u3089\u304c\u306a", 932},
      {"Chinese (simplified)", u"\u4e2d\u6587\u6d4b\u8bd5\u8fd9\u4e2a", 936},
      {"Korean", u"\ud55c\uad6d\uc5b4", 949},
      // No page carries it all: the one that keeps the most (the double-byte
      // pages hold Greek and Cyrillic, but no Hebrew).
      {"Russian with a Hebrew letter", u"\u041f\u0440\u0438 \u05e9", 1251},
      {"Japanese with an accent", u"\u3072\u3089\u304c \u00e4", 932},
      {"beyond the basic plane", u"a \U0001F600", 1252},
      {"Chinese with an emoji", u"\u4e2d\u6587\u6d4b\u8bd5 \U0001F600", 936},
      // A symbol font's codes choose nothing, though some pages map them.
      {"private use", u"\uf7a0\uf0b7", 1252},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSheetCodePageChooser Chooser;
    Chooser.AddText(u"Header");
    Chooser.AddText(C.Text);
    EXPECT_EQ(Chooser.Choose(), C.Want);
  }
}

TEST(SheetCodePage, TheSystemPageFirstThenTheFontsCharset) {
  // A system page that carries the text keeps it.
  {
    TAnsiCodePageOverride System(1251);
    TSheetCodePageChooser Chooser;
    Chooser.AddText(u"caf\u00e9");
    EXPECT_EQ(Chooser.Choose(), 1250u);   // 1251 has no é, the first listed page has
    Chooser.Clear();
    Chooser.AddText(u"\u041f\u0440\u0438");
    EXPECT_EQ(Chooser.Choose(), 1251u);
    Chooser.Clear();
    EXPECT_EQ(Chooser.Choose(), 1251u);   // nothing noted: the system's
  }
  // Characters Chinese and Japanese share go to the page the font names.
  TAnsiCodePageOverride System(1252);
  TSheetCodePageChooser Chooser;
  Chooser.AddText(u"\u4e2d\u6587");
  EXPECT_EQ(Chooser.Choose(), 932u);
  Chooser.AddCharset(CHINESEBIG5_CHARSET);
  EXPECT_EQ(Chooser.Choose(), 950u);
  Chooser.AddCharset(ANSI_CHARSET);
  EXPECT_EQ(Chooser.Choose(), 950u);
}

TEST(SheetText, EncodingsCountWhatTheyReplace) {
  struct {
    const char* Name;
    std::u16string Text;
    std::string Xls1251, Lotus, Quattro;
    Integer XlsLost, LotusLost, QuattroLost;
  } Cases[] = {
      {"ASCII", u"Total 12", "Total 12", "Total 12", "Total 12", 0, 0, 0},
      {"Latin-1", u"caf\u00e9", "caf?", "caf\x82", "caf\xe9", 1, 0, 0},
      {"Windows quote", u"10\u2018000", "10\x91" "000", "10\x14\x20\x18" "000", "10?000", 0, 0, 1},
      {"Cyrillic", u"\u041f\u044f", "\xcf\xff", std::string("\x14\x04\x1f\x14\x04\x4f", 6), "??", 0, 0, 2},
      {"a code with a zero byte", u"\u4e00", "?", std::string("\x14\x4e\x00", 3), "?", 1, 0, 1},
      {"beyond the basic plane", u"a\U0001F600b", "a?b", "a?b", "a?b", 1, 1, 1},
      {"a symbol font's bullet", u"\uf0b7 x", "? x", "? x", "? x", 1, 1, 1},
      {"a tab", u"a\tb", "a\tb", "a\tb", "a\tb", 0, 0, 0},
      // RTF's "\\_": a hyphen where the format lacks the non-breaking one.
      {"a non-breaking hyphen", u"well\u2011known", "well-known", "well\x14\x20\x11known", "well-known", 0, 0, 0},
      // Unseen, and LMBCS's group bytes in WK1: left out there.
      {"another control character", u"a\x01" u"b", "a\x01" "b", "ab", "a\x01" "b", 0, 0, 0},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Integer Xls = 0, Lotus = 0, Quattro = 0;
    EXPECT_EQ(EncodeCounting(C.Text, 1251, Xls), C.Xls1251);
    EXPECT_EQ(EncodeLotusLabel(C.Text, 1000, Lotus), C.Lotus);
    EXPECT_EQ(EncodeQuattroLabel(C.Text, 1000, Quattro), C.Quattro);
    EXPECT_EQ(Xls, C.XlsLost);
    EXPECT_EQ(Lotus, C.LotusLost);
    EXPECT_EQ(Quattro, C.QuattroLost);
  }
}

// Code page 1258 holds Vietnamese as base letters and combining marks: a
// precomposed letter it lacks is written so, and a Vietnamese sheet gets
// that code page; a page without the marks still replaces the letter.
TEST(SheetText, VietnameseIsDecomposedIntoCodePage1258) {
  const std::u16string Text = u"Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u \u0111\u01B0\u1EDDng";
  Integer Lost = 0;
  EXPECT_EQ(EncodeCounting(Text, 1258, Lost), "Ti\xEA\xECng Vi\xEA\xF2t c\xF3 d\xE2\xECu \xF0\xFD\xF5\xCCng");
  EXPECT_EQ(Lost, 0);
  EXPECT_EQ(AnsiToWide(EncodeCounting(Text, 1258, Lost), 1258),
            u"Ti\u00EA\u0301ng Vi\u00EA\u0323t c\u00F3 d\u00E2\u0301u \u0111\u01B0\u01A1\u0300ng");
  EXPECT_EQ(EncodeCountingWithin(Text, 1258, 6, Lost), "Ti\xEA\xECng");
  EXPECT_EQ(Lost, 18);  // the 18 characters cut off
  Lost = 0;
  EXPECT_EQ(EncodeCounting(u"Ti\u1EBFng", 1252, Lost), "Ti?ng");
  EXPECT_EQ(Lost, 1);
  TSheetCodePageChooser Chooser;
  Chooser.AddText(Text);
  EXPECT_EQ(Chooser.Choose(), 1258u);
}

// A label longer than its format holds keeps whole characters, and each
// character cut off is counted once, with those replaced before the cut.
TEST(SheetText, CutsFallBetweenWholeCharactersAndAreCounted) {
  enum TFormat { Xls936, Xls1252, Lotus, Quattro };
  struct {
    const char* Name;
    TFormat Format;
    std::u16string Text;
    std::size_t Max;
    std::string Want;
    Integer Lost;
    Integer Replaced = 0;  // of those, written as "?" (the rest were cut off)
  } Cases[] = {
      {"double-byte text that fits", Xls936, u"a\u4e2d\u6587", 5, "a\xd6\xd0\xce\xc4", 0},
      {"a cut before a lead byte, never after it", Xls936, u"a\u4e2d\u6587", 4, "a\xd6\xd0", 1},
      {"a cut on the boundary", Xls936, u"\u4e2d\u6587", 2, "\xd6\xd0", 1},
      {"single bytes", Xls1252, u"abcdef", 4, "abcd", 2},
      {"a replaced character kept", Xls1252, u"\u05e9bcd", 3, "?bc", 2, 1},
      {"a replaced character cut off, counted once", Xls1252, u"abc\u05e9d", 3, "abc", 2},
      {"a pair of surrogates is one character", Xls1252, u"a\U0001F600b", 2, "a?", 2, 1},
      {"WK1: a group character does not fit", Lotus, u"ab\u041f\u041f", 4, "ab", 2},
      {"WK1: one fits", Lotus, u"ab\u041f\u041f", 5, std::string("ab\x14\x04\x1f", 5), 1},
      {"WK1: a replaced character cut off, counted once", Lotus, u"abc\uf0b7", 3, "abc", 1},
      {"WB1: single bytes", Quattro, u"abcdef", 4, "abcd", 2},
      {"WB1: a replaced character kept", Quattro, u"ab\u041fcd", 3, "ab?", 3, 1},
      {"WB1: exactly full", Quattro, u"abc", 3, "abc", 0},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Counted together, and apart.
    for (const bool Apart : {false, true}) {
      Integer Lost = 0, Cut = 0;
      Integer* const CutTo = Apart ? &Cut : nullptr;
      AnsiString Got;
      switch (C.Format) {
        case Xls936: Got = EncodeCountingWithin(C.Text, 936, C.Max, Lost, CutTo); break;
        case Xls1252: Got = EncodeCountingWithin(C.Text, 1252, C.Max, Lost, CutTo); break;
        case Lotus: Got = EncodeLotusLabel(C.Text, C.Max, Lost, CutTo); break;
        case Quattro: Got = EncodeQuattroLabel(C.Text, C.Max, Lost, CutTo); break;
      }
      EXPECT_EQ(Got, C.Want);
      EXPECT_EQ(Lost + Cut, C.Lost);
      if (Apart) {
        EXPECT_EQ(Lost, C.Replaced);
      }
    }
  }
}

TEST(SheetText, TheWarningSaysHowManyAndWhere) {
  EXPECT_EQ(UncarriedCharsWarning(0, "WK1"), "");
  EXPECT_EQ(UncarriedCharsWarning(1, "WB1"), "1 character could not be carried into WB1 and was replaced with \"?\".");
  EXPECT_EQ(UncarriedCharsWarning(3, "XLS"), "3 characters could not be carried into XLS and were replaced with \"?\".");
  // A cell holds so much: what went past it was cut off, not replaced.
  EXPECT_EQ(UncarriedCharsWarning(0, 0, "XLS"), "");
  EXPECT_EQ(UncarriedCharsWarning(0, 1, "XLS"), "1 character did not fit into its XLS cell and was cut off.");
  EXPECT_EQ(UncarriedCharsWarning(0, 45, "XLS"), "45 characters did not fit into their XLS cells and were cut off.");
  EXPECT_EQ(UncarriedCharsWarning(2, 45, "WK1"),
            "2 characters could not be carried into WK1 and were replaced with \"?\". "
            "45 characters did not fit into their WK1 cells and were cut off.");
}
