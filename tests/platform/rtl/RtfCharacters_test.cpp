/*
 * Tests the decisions an RTF reader makes about characters: which code page a font uses, which
 * character a number or a private-use code means, and where a group ends. A larger part covers
 * list tables, where a paragraph's override number leads to a list id, and that list's levels give
 * the font, number format and label text. Most tests are tables, with each row's reason put into
 * the trace so that a failure names the rule it breaks.
 */
#include "platform/rtl/RtfCharacters.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePages.h"

namespace {

TEST(RtfFontCodePage, TheFontsOwnPageThenItsCharsetThenTheDocuments) {
  struct {
    const char* Why;
    int Charset;
    UINT Cpg;
    UINT Want;
  } const Cases[] = {
      {"\\cpg over \\fcharset0 (LibreOffice's Cyrillic font)", 0, 1251, 1251},
      {"\\cpg alone", -1, 1253, 1253},
      {"an unreadable \\cpg leaves the charset to decide", 204, 99999, 1251},
      {"the charset", 238, 0, 1250},
      {"the symbol charset keeps its codes", 2, 0, CP_SYMBOL},
      {"a Mac charset", 80, 0, 936},
      {"DEFAULT_CHARSET is the document's", 1, 0, 1257},
      {"no charset is the document's", -1, 0, 1257},
      {"an unknown charset is the document's", 99, 0, 1257},
  };
  // A charset of -1 means that none was given, and a code page of 0 likewise. The document's page
  // is 1257, a value no row names itself, so seeing it in a result can just mean the fallback.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(RtfFontCodePage(C.Charset, C.Cpg, 1257), C.Want);
  }
}

TEST(RtfUnicodeCodePoint, ANegativeNumberIsACodeUnitAndOneAboveTheBasicPlaneItsCharacter) {
  // Negative numbers are 16-bit units written as signed: -3913 + 65536 = 61623, which is 0xF0B7.
  // Below -65536 and above 0x10FFFF the replacement character 0xFFFD is returned. A lone surrogate
  // such as 55357 passes unchanged, as its other half may follow in the next number.
  const struct {
    Int64 N;
    char32_t Want;
  } Cases[] = {
      {65, U'A'},          {-3913, 0xF0B7},     {-1, 0xFFFF},         {-65536, 0},
      {-65537, 0xFFFD},    {65535, 0xFFFF},     {128512, 0x1F600},    {0x10FFFF, 0x10FFFF},
      {0x110000, 0xFFFD},  {0x7FFFFFFF, 0xFFFD}, {-0x7FFFFFFF, 0xFFFD}, {55357, 0xD83D},
  };
  for (const auto& C : Cases) EXPECT_EQ(RtfUnicodeCodePoint(C.N), C.Want) << C.N;
}

TEST(RtfUnicodeCharacter, DecidesByTheRunsFace) {
  using K = TRtfUnicodeChar;
  // The flags are filled by position, so reordering the members of TRtfRunFace would change the
  // meaning of each of these faces without an error.
  const TRtfRunFace Text{}, SymbolRun{true, true, false, false}, SymbolFaceAsText{false, true, false, false},
      BulletAsSymbol{true, false, true, false}, BulletAsText{false, false, true, false},
      MissingListFace{false, false, false, true};
  // Codes from 0xF020 to 0xF0FF carry a font's byte code in their low half: 0xF0B7 is code 0xB7.
  // The kind tells whose code it is, the run's own face or Symbol's, or else that Char is already
  // a Unicode character. DocumentText marks a character to be drawn in the document's face instead
  // of the run's.
  struct {
    const char* Why;
    char16_t Unit;
    TRtfRunFace Run;
    K::TKind Kind;
    char16_t Char;
  } const Cases[] = {
      {"DEL's code is no character anywhere", 0xF07F, SymbolRun, K::Drop, 0},
      {"nor in a text face", 0xF07F, Text, K::Drop, 0},
      {"the symbol blank is a blank", 0xF020, Text, K::Blank, u' '},
      {"and in a symbol run", 0xF020, SymbolRun, K::Blank, u' '},
      {"a symbol run's code is its face's", 0xF0B7, SymbolRun, K::FaceCode, 0xB7},
      {"so in a symbol face marked as text", 0xF0FC, SymbolFaceAsText, K::FaceCode, 0xFC},
      {"and in any symbol-charset face", 0xF0B7, BulletAsSymbol, K::FaceCode, 0xB7},
      {"in a text face the code is Symbol's", 0xF0B7, Text, K::SymbolCode, 0xB7},
      {"the last code", 0xF0FF, Text, K::SymbolCode, 0xFF},
      {"below the codes the character is itself", 0xF01F, Text, K::Text, 0xF01F},
      {"a character in a symbol-charset run is text in the document's face", 0x2022, BulletAsSymbol,
       K::DocumentText, 0x2022},
      {"in Symbol too", 0x03B1, SymbolRun, K::DocumentText, 0x03B1},
      {"Latin-1 stays in the run", 0xE9, SymbolRun, K::Text, 0xE9},
      {"a surrogate is left to the reader's pairing", 0xD83D, SymbolRun, K::Text, 0xD83D},
      {"a symbol face marked as text draws Unicode itself", 0x2022, SymbolFaceAsText, K::Text, 0x2022},
      {"the bullet face's disc", 0xE008, BulletAsSymbol, K::DocumentText, 0x25CF},
      {"its circle", 0xE009, BulletAsText, K::DocumentText, 0x274D},
      {"its square", 0xE00B, BulletAsText, K::DocumentText, 0x2750},
      {"a private-use code it has no known bullet at", 0xE00A, BulletAsText, K::Text, 0xE00A},
      {"another face's private-use code is its own", 0xE008, Text, K::Text, 0xE008},
      // Word's bullet gallery, in a list face the font table lacks.
      {"Word's round bullet is Symbol's", 0xF0B7, MissingListFace, K::SymbolCode, 0xB7},
      {"its square is Wingdings'", 0xF0A7, MissingListFace, K::DocumentText, 0x25AA},
      {"its diamonds", 0xF076, MissingListFace, K::DocumentText, 0x2756},
      {"its arrow", 0xF0D8, MissingListFace, K::DocumentText, 0x27A2},
      {"its check mark", 0xF0FC, MissingListFace, K::DocumentText, 0x2713},
      {"another code is Symbol's", 0xF0A8, MissingListFace, K::SymbolCode, 0xA8},
      {"outside a list text the code is Symbol's", 0xF0A7, Text, K::SymbolCode, 0xA7},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRtfUnicodeChar Got = RtfUnicodeCharacter(C.Unit, C.Run);
    EXPECT_EQ(Got.Kind, C.Kind);
    // A dropped code has no character, so there is nothing to compare.
    if (C.Kind != K::Drop) {
      // Compared as int, so a failure prints the numbers.
      EXPECT_EQ(int(Got.Char), int(C.Char));
    }
  }
}

TEST(RtfFaceCharset, ASymbolFaceReadsItsBytesAsUnderCharsetTwoOrZero) {
  struct {
    const char* Why;
    const char* Name;
    // Each pair is a charset and a code page. A symbol face loses its code page, and a charset
    // that fits neither reading is replaced: 204 becomes 2 for Wingdings, while 128 becomes 0 for
    // OpenSymbol. Charsets 0, 2 and -1 stay as they are.
    TRtfFontCharset Given, Want;
  } const Cases[] = {
      {"LibreOffice's bullet face marked Japanese", "OpenSymbol", {128, 0}, {0, 0}},
      {"its code page too", "OpenSymbol", {128, 932}, {0, 0}},
      {"Wingdings marked Cyrillic reads its codes", "Wingdings", {204, 1251}, {2, 0}},
      {"a symbol charset stays", "Symbol", {2, 0}, {2, 0}},
      {"and the text charset", "Wingdings", {0, 0}, {0, 0}},
      {"no charset stays none", "opensymbol", {-1, 0}, {-1, 0}},
      {"a text face keeps its charset", "MS Mincho", {128, 0}, {128, 0}},
      {"and its code page", "Arial", {0, 1251}, {0, 1251}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRtfFontCharset Got = RtfFaceCharset(std::string_view(C.Name), C.Given);
    EXPECT_EQ(Got.Charset, C.Want.Charset);
    EXPECT_EQ(Got.Cpg, C.Want.Cpg);
  }
}

TEST(RtfDocumentCodePage, ReadsTheDocumentsCodePageWords) {
  EXPECT_EQ(RtfDocumentCodePage("ansicpg", 1251), 1251u);
  // Returns 0 for a page it does not know and for any word that is no code page word, so 0 means
  // that the word decided nothing.
  EXPECT_EQ(RtfDocumentCodePage("ansicpg", 99999), 0u);
  EXPECT_EQ(RtfDocumentCodePage("ansicpg", -5), 0u);
  EXPECT_EQ(RtfDocumentCodePage("pc", 0), 437u);
  EXPECT_EQ(RtfDocumentCodePage("pca", 0), 850u);
  EXPECT_EQ(RtfDocumentCodePage("b", 1), 0u);
}

TEST(RtfGroupEnd, FindsTheClosingBracePastEscapesAndBinaryData) {
  // Want is the offset just past the closing brace, with the scan starting inside the group. In
  // "a{b}c}d" the inner pair is skipped and the brace at 5 closes, giving 6. After \bin2 and its
  // space, two bytes are data, so the braces at 6 and 7 do not count and the one at 8 does. An
  // unclosed group gives the length of the text.
  struct {
    std::string Text;
    std::size_t Want;
  } const Cases[] = {
      {"a{b}c}d", 6},
      {"\\{\\}}x", 5},
      {"\\bin2 }}}x", 9},
      {"\\'7d}x", 5},
      {"never closes {", 14},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(RtfGroupEnd(C.Text, 0), C.Want);
  }
}

// The tables as LibreOffice writes them: two lists, one level each, in
// Wingdings (f1), and a third whose second level is in f2.
const char ListTable[] =
    "\\*\\listtable"
    "{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext \\'01\\u61607 ?;}{\\levelnumbers;}\\f1\\fi-360}"
    "\\listid10}"
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext \\'01\\u61692 ?;}{\\levelnumbers;}\\f1}"
    "\\listid20}"
    "{\\list{\\listlevel\\levelnfc0{\\leveltext\\f5 \\'02\\'00.;}}{\\listlevel\\levelnfc23\\f2}\\listid30}}";
// Leads from the number a paragraph uses to a list id: ls1 to 10, ls2 to 20 and ls3 to 30, while
// ls4 names an id the list table does not have. Like the list table, the text starts after the
// group's opening brace and ends with its closing one.
const char Overrides[] =
    "\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid20\\ls2}{\\listoverride\\listid30\\ls3}{\\listoverride\\listid99\\ls4}}";

TRtfListFaces Faces() {
  TRtfListFaces F;
  F.ReadListTable(ListTable);
  F.ReadOverrideTable(Overrides);
  return F;
}

TEST(TRtfListFaces, ReadsEachLevelsFaceThroughTheOverrides) {
  const TRtfListFaces F = Faces();
  // Override 1 leads to list 10, whose first level names f1.
  EXPECT_EQ(F.LevelFont(1, 0), 1);
  EXPECT_EQ(F.LevelFont(2, 0), 1);
  // A face in the level's text group is the number's, not the level's.
  EXPECT_EQ(F.LevelFont(3, 0), -1);
  EXPECT_EQ(F.LevelFont(3, 1), 2);
  // List 30 has just two levels, so asking for a third gives no font instead of an error.
  EXPECT_EQ(F.LevelFont(3, 2), -1);
  EXPECT_EQ(F.LevelFont(4, 0), -1);  // no such list
  EXPECT_EQ(F.LevelFont(7, 0), -1);  // no such override
}

TEST(TRtfListFaces, AListTextWithoutAFaceTakesItsParagraphsListLevels) {
  const TRtfListFaces F = Faces();
  struct {
    const char* Why;
    std::string After;  // what follows "{\listtext"
    // The font expected, or -1 where no list level decides. Without \ilvl the level is 0, so \ls1
    // gives f1, while \ls3 with \ilvl1 reaches the second level of list 30 and gives f2.
    int Want;
  } const Cases[] = {
      {"LibreOffice's", "\\pard\\plain \\u61607\\'3f\\tab}\\ls1\\li720\\fi-360 Square", 1},
      {"the level given", "\\u61607\\'3f\\tab}\\pard\\ls3\\ilvl1 Text", 2},
      {"words and groups before the list", "x\\tab}\\ltrpar{\\*\\pn\\pnlvlblt{\\pntxtb x}}\r\n\\s1\\ls2 Text", 1},
      {"the group names its face", "\\pard\\plain\\f3 \\'b7\\tab}\\ls1 Text", -1},
      {"the face in a nested group", "{\\f3 \\'b7}\\tab}\\ls1 Text", -1},
      {"the paragraph's text comes first", "x\\tab}Text\\ls1", -1},
      {"the paragraph ends first", "x\\tab}\\par\\ls1 Text", -1},
      {"no list", "x\\tab}\\li720 Text", -1},
      {"a level without a face", "x\\tab}\\ls3 Text", -1},
      {"the group never closes", "\\u61607 \\ls1", -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Text = "{\\listtext" + C.After;
    // Position 1 is just past the opening brace. The search has to leave the group and read on
    // into the paragraph, where \ls stands, but it stops at the paragraph's first text or its end.
    EXPECT_EQ(F.ListTextFont(Text, 1), C.Want);
  }
  // Without tables there is no list face, whatever follows.
  EXPECT_EQ(TRtfListFaces().ListTextFont("{\\listtext x}\\ls1 y", 1), -1);
}

TEST(TRtfListFaces, ReadsEachLevelsNumberingAndLabel) {
  TRtfListFaces F;
  F.ReadListTable(
      "{\\list{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\leveltemplateid9\\'04\\'00.\\'01);}"
      "{\\levelnumbers\\'01\\'03;}}"
      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f3}"
      "{\\listlevel{\\leveltext\\uc2\\'02\\u8226 ab-;}}"
      "{\\listlevel{\\leveltext\\'05ab;}}{\\listlevel}\\listid4}}");
  F.ReadOverrideTable("{\\listoverride\\listid4\\ls2}}");
  EXPECT_EQ(F.ListId(2), 4);
  // An unknown override has list id 0.
  EXPECT_EQ(F.ListId(3), 0);
  const TRtfListLevel* First = F.Level(2, 0);
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Format, 4);
  EXPECT_EQ(First->Start, 3);
  // Built from a list of characters, because a string literal would end at the leading zero, which
  // here is the first level's number.
  EXPECT_EQ(First->Text, (std::u16string{0, u'.', 1, u')'}));
  ASSERT_TRUE(F.Level(2, 1));
  EXPECT_EQ(F.Level(2, 1)->Text, u"\uF0B7") << "the fallback is dropped";
  EXPECT_EQ(F.Level(2, 1)->Font, 3);
  EXPECT_EQ(F.Level(2, 2)->Text, u"\u2022-") << "\\uc2's fallback";
  EXPECT_EQ(F.Level(2, 3)->Text, u"ab") << "a count past the text";
  EXPECT_FALSE(F.Level(2, 4)->TextGiven);
  // Null past the last of the five levels, whereas the level before it exists but has no text.
  EXPECT_FALSE(F.Level(2, 5));
  EXPECT_FALSE(F.Level(3, 0));
}

// A level's text holds at most what Word's levels hold, its characters and
// among them its numbers, however many its first character counts; what
// lies beyond is left out and the table reads on.
TEST(TRtfListFaces, ALevelsTextHoldsAtMostWhatWordsLevelsHold) {
  const auto Repeat = [](const std::string& S, std::size_t N) {
    std::string R;
    for (std::size_t I = 0; I < N; ++I) R += S;
    return R;
  };
  // Builds the RTF and the text expected from it side by side: each step adds a number and a dot,
  // such as \'03. for number 3. The remainder by 9 keeps the level numbers from 0 to 8.
  const auto Numbers = [](int N) {
    std::string Rtf;
    std::u16string Text;
    for (int I = 0; I < N; ++I) {
      Rtf += "\\'0" + std::to_string(I % 9) + ".";
      Text += {char16_t(I % 9), u'.'};
    }
    return std::pair{Rtf, Text};
  };
  const auto [Nine, NineText] = Numbers(9);
  const auto [Ten, TenText] = Numbers(10);
  const struct {
    const char* Why;
    std::string Text;
    std::u16string Want;
  } Cases[] = {
      {"65,535 numbers, counted by a \\u first character", "\\u65535 ?" + Repeat("\\'00", 65535),
       std::u16string(RtfLevelNumbersMost, u'\0')},
      {"65,535 numbers, counted by \\u-1", "\\u-1 ?" + Repeat("\\'00", 65535), std::u16string(RtfLevelNumbersMost, u'\0')},
      {"nine numbers", "\\'12" + Nine, NineText},
      {"ten numbers: the tenth left out, and what follows it", "\\'14" + Ten, TenText.substr(0, 18)},
      {"300 characters", "\\u300 ?" + Repeat("x", 300), std::u16string(RtfLevelTextMost, u'x')},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRtfListFaces F;
    // The second level is there to show that reading resumes at the right place after an overlong
    // text; its format and label would be wrong or missing if the rest of the first text leaked
    // into it.
    F.ReadListTable("{\\list{\\listlevel\\levelnfc1{\\leveltext" + C.Text + ";}{\\levelnumbers;}\\f2}"
                    "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid4}}");
    F.ReadOverrideTable("{\\listoverride\\listid4\\ls2}}");
    const TRtfListLevel* First = F.Level(2, 0);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->Text, C.Want);
    EXPECT_EQ(First->Format, 1);
    EXPECT_EQ(First->Font, 2);
    const TRtfListLevel* Second = F.Level(2, 1);
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->Format, 4);
    EXPECT_EQ(Second->Text, (std::u16string{1, u')'}));
  }
}

TEST(TRtfListFaces, MalformedTablesGiveNoFaces) {
  // Besides empty and unclosed text, this covers negative font and list numbers and a \bin that
  // claims more bytes than there are. Both readers get each text, and neither may run past its end
  // or leave a usable face behind.
  for (const char* Bad : {"", "}", "{\\list{\\listlevel\\f-3}\\listid-1}}", "{\\list{\\listlevel\\f1", "\\bin999999 {"}) {
    SCOPED_TRACE(Bad);
    TRtfListFaces F;
    F.ReadListTable(Bad);
    F.ReadOverrideTable(Bad);
    EXPECT_EQ(F.LevelFont(0, 0), -1);
    EXPECT_EQ(F.LevelFont(-1, 0), -1);
  }
}

}  // namespace
