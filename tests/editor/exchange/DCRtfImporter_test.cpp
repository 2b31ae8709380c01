#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImportRecorder.h"
#include "platform/richedit/FieldInstruction.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/PassingBytes.h"
#include "editor/exchange/UnicodeRuns.h"
#include "support/TestFiles.h"

namespace {

using TRuns = std::vector<std::string>;

TRuns RunsOf(const std::string& Rtf) { return TImportRecorder::Run(Rtf)->Runs; }
std::string TextOf(const std::string& Rtf) { return TImportRecorder::Run(Rtf)->Text; }

const char* const TwoFonts =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Times New Roman;}}"
    "\\f0\\fs20 Hello\\par\\f1\\b World}";

// Imports Rtf as the editor hands over a file, in pages given back as the
// reader passes them; the runs go to Into. The positions the reader told.
std::vector<size_t> ImportPassing(const std::string& Rtf, TImportRecorder& Into) {
  TPassingBytes Bytes(Rtf.size());
  std::memcpy(Bytes.Data(), Rtf.data(), Rtf.size());
  std::vector<size_t> Told;
  TDCRtfImporter Imp;
  Imp.OnAddText = TImportTextEvent(&Into, &TImportRecorder::OnRun);
  Imp.ImportPassing(Bytes.View(), [&](size_t Position) {
    Told.push_back(Position);
    Bytes.Release(Position);
  });
  return Told;
}

}  // namespace

TEST(TDCRtfImporter, FontTableRunsComeWithFaceCharsetSizeAndStyle) {
  // The pending charset is reset after the first name, so the second font is charset 0.
  EXPECT_EQ(RunsOf(TwoFonts), (TRuns{"Hello|Arial|0|10||0|-1", "<CRLF>|Arial|0|10||0|-1",
                                     "World|Times New Roman|0|10|b|0|-1"}));
}

TEST(TDCRtfImporter, DocumentWithoutFontTableStillImportsItsText) {
  EXPECT_EQ(TextOf("{\\rtf1\\ansi\\deff0\\f0\\fs20 Hello\\par\\f1\\b World}"), "Hello\r\nWorld");
}

struct TTextCase {
  const char* Rtf;
  const char* Want;
  const char* Why;
};

// Each case's RTF, as the body of a document, gives the text wanted.
template <std::size_t N>
void ExpectTexts(const TTextCase (&Cases)[N]) {
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(TextOf(std::string("{\\rtf1 ") + C.Rtf + "}"), C.Want) << C.Rtf;
  }
}

TEST(TDCRtfImporter, TextComesOutAsTheDocumentMeansIt) {
  const TTextCase Cases[] = {
      {"{\\rtf1{\\*\\generator Writer 1.0;}{\\stylesheet{\\s0 Normal;}}T}", "T", "starred and style-sheet groups are dropped"},
      {"{\\rtf1{\\s1 Styled}{\\pnlvlblt B}{\\pntext A}}", "StyledBA", "paragraph-style and list groups are text (no substring match)"},
      {"{\\rtf1{\\info{\\title T}{\\author A}{\\operator O}}x}", "x", "title, author and operator are dropped"},
      {"{\\rtf1{\\pict\\wmetafile8 0102}{\\object{\\*\\objdata 0102}{\\result r}}y}", "ry",
       "pictures and objects' data are dropped; an object's result shows"},
      {"{\\rtf1{\\pict\\bin3 }{}}z}", "z", "binary picture data with braces is stepped over"},
      {"{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}", "escaped backslash and braces are literal"},
      {"{\\rtf1 a\\~b\\-c}", "a bc", "non-breaking space is a blank; the optional hyphen shows nothing"},
      {"{\\rtf1 a\\tab b\\cell c\\row d\\line e}", "a\tb\tc\r\nd\r\ne", "tabs, cells, rows and line breaks"},
      {"{\\rtf1 \\lquote q\\rquote\\endash}", "\x91q\x92\x96", "quotes and dash as the \\u forms give them"},
      {"{\\rtf1 \\ldblquote q\\rdblquote\\emdash x\\LDBLQUOTE}", "\x93q\x94\x97x\x93", "double quotes and em dash"},
      {"{\\rtf1 well\\_known}", "well\u2011known", "the non-breaking hyphen keeps the word after it"},
      {"{\\rtf1 Na\\_Cl and H\\_2\\_O}", "Na\u2011" "Cl and H\u2011" "2\u2011" "O",
       "non-breaking hyphens between letters and digits"},
      {"{\\rtf1 \\bullet  item}", "\x95 item", "a bullet"},
      {"{\\rtf1 a\\emspace b\\enspace c\\qmspace d}", "a b c d", "spaces of other widths keep the words apart"},
      {"{\\rtf1 a\\page b\\sect c\\column d\\softline e}", "a\r\nb\r\nc\r\nd\r\ne",
       "page, section, column and soft line breaks end the line"},
      {"{\\rtf1 hy\\-phen}", "hyphen", "an optional hyphen between letters"},
      {"{\\rtf1 \\b\n x}", " x", "at a line start the blank after a word is text"},
      {"{\\rtf1 year 2024 and 3.5 m}", "year 2024 and 3.5 m", "numbers in text are text"},
      {"{\\rtf1 a\\u8212\\'97 b}", "a\x97 b", "\\u with its hex fallback"},
      {"{\\rtf1 \\u8364?100}", "\x80" "100", "\\u drops one fallback character, not the rest of the run"},
      {"{\\rtf1 10\\u8216\\'91000 b}", "10\x91" "000 b", "digits after a \\u's hex fallback are text"},
      {"{\\rtf1 \\u-3913?x}", "\xb7x", "negative \\u is the code unit above 32767 (a symbol font's)"},
      {"{\\rtf1 \\u x}", "x", "\\u without a number leaves the text"},
      {"{\\rtf1 \\'e9x\\'e8}", "\xe9x\xe8", "hex escapes and the letter between them"},
      {"{\\rtf1 one\\\n two}", "one\r\n two", "a backslash at a line end is a paragraph mark"},
      {"{\\rtf1 \\unknownword123 text\\ansicpg-5 more}", "textmore", "unlisted words drop their parameters and delimiter"},
      {"{\\rtf1 a{\\v hidden}b\\v c\\v0 d\\v e\\plain f}", "abdf", "hidden text stays out; \\v0 and \\plain end it"},
      {"}}}{\\rtf1 a{{b}", "ab", "unbalanced braces are tolerated"},
      {"}}}{\\rtf1 a}}}{{{b", "a", "the document ends where its group closes"},
      {"{\\rtf1 a{\\b b}}} c\\par d}", "ab", "a stray brace inside the document closes it early: the rest is not shown"},
      {"{\\rtf1 end\\'", "end", "a hex escape cut by the end of text"},
      {"{\\rtf1 a\\'00b}", "ab", "a NUL byte is not text"},
      {"{\\rtf1 end\\", "end", "a lone backslash at the end"},
      {"{\\rtf1 We use {\\loch\r\nzlib}}", "We use zlib", "a line end after a control word is layout, not a break"},
      {"{\\rtf1 one\\b0{\\*\\bkmkstart x} two{\\*\\bkmkend x} three}", "one two three",
       "the blank after a skipped group is text"},
      {"{\\rtf1 \\uc2\\u8364\\'41\\'42c\\u8364 xyz}", "\x80" "c\x80" "z", "\\uc2 skips two fallback characters"},
      {"{\\rtf1 {\\uc0\\u8364 a}\\u8364 bc}", "\x80" "a\x80" "c", "\\uc holds for its group only"},
      {"{\\rtf1 {\\header H}{\\footerr F}b{\\footnote N}{\\annotation A}{\\info{\\doccomm C}}c}", "bc",
       "page furniture, notes and document information are not body text"},
      {"{\\rtf1 a{\\super\\chftn{\\footnote{\\super\\chftn} N}} b{\\super\\chftn}{\\footnote M}c}", "a1 b2c",
       "a footnote's mark shows its number, its note does not show"},
      {"{\\rtf1 {\\field{\\fldinst HYPERLINK x}{\\fldrslt link}} {\\field{\\*\\fldinst{ HYPERLINK y}}{\\fldrslt{\\ul two}}}}",
       "link two", "a field keeps its result, never its instruction"},
      {"{\\rtf1 a\\nestcell b}", "a\tb", "a nested table's cells are separated"},
      {"{\\rtf1 a\\cell{\\*\\nesttableprops\\trowd\\cellx100 b\\nestcell\\nestrow}c}", "a\tb\t\r\nc",
       "text a writer put in a nested row's definition is kept, and the nested row ends its line"},
      {"{\\rtf1 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}{\\nonesttables\\par}c\\cell\\row}",
       "a\tb\t\r\nc\t\r\n", "a nested row ends once: its fallback for readers without nested tables is skipped"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(TextOf(C.Rtf), C.Want);
  }
}

TEST(TDCRtfImporter, StarredWordsEscapedLineEndsAndPageNumbersReadAsTheRichEditReadsThem) {
  const TTextCase Cases[] = {
      {"before {\\i\\*\\cs7 lost text} after", "before lost text after",
       "a star before a known word that names no destination, after the group's start"},
      {"a{\\*\\cs7 b}c{\\*\\ul d}e", "abcde", "the same at the group's start"},
      {"a{\\*\\foo b}c{\\b\\*\\foo d}e", "ace", "an unknown word skips its group, at and after the start"},
      {"a{\\b\\*\\bkmkstart m}c", "ac", "a destination without text after the group's start"},
      {"a{\\b{\\*\\foo x} y\\*\\foo z}c", "a yc", "the group a star skips ends where it closes"},
      {"a\\*\\foo b}c", "a", "the document's own group skipped ends the document"},
      {"foo\\'0dbar\\'0abaz", "foo\r\nbar\r\nbaz", "an escaped CR and LF each break the line"},
      {"one\\'0d\\'0atwo", "one\r\n\r\ntwo", "CR LF together is two breaks, an empty line between"},
      {"one\\'0a\\'0dtwo\\'0D\\'0Athree", "one\r\n\r\ntwo\r\n\r\nthree", "LF CR is two too; the digits in either case"},
      {"x\\'e9\\'0d\\'e8y", "x\xe9\r\n\xe8y", "bytes around the break stay text"},
      {"a\\u8212\\'0db", "a\x97" "b", "a \\u's fallback is skipped, not a break"},
      {"Page : \\chpgn", "Page : 1", "the page number on the first page"},
      {"Page \\chpgn\\page Page \\chpgn", "Page 1\r\nPage 2", "one more after a page break"},
      {"optional\\-hyphen end\\-", "optionalhyphen end", "optional hyphens mid-line and at the end"},
  };
  ExpectTexts(Cases);
}

TEST(TDCRtfImporter, TwoHexEscapesAroundALetterGiveThreeRunsInTheCurrentFont) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\'e9x\\'e8}"),
            (TRuns{"\xe9|Arial|1|12||0|-1", "x|Arial|1|12||0|-1", "\xe8|Arial|1|12||0|-1"}));
}

TEST(TDCRtfImporter, BoldOffWithParameterDropsTheDelimiterBlank) {
  EXPECT_EQ(RunsOf("{\\rtf1\\b bold\\b0  plain}"), (TRuns{"bold|MS Sans Serif|1|12|b|0|-1", " plain|MS Sans Serif|1|12||0|-1"}));
}

TEST(TDCRtfImporter, GroupsInheritAndRestoreTheFormat) {
  EXPECT_EQ(RunsOf("{\\rtf1\\fs20{plain\\b bold\\i\\ul\\strike all}after}"),
            (TRuns{"plain|MS Sans Serif|1|10||0|-1", "bold|MS Sans Serif|1|10|b|0|-1", "all|MS Sans Serif|1|10|bius|0|-1", "after|MS Sans Serif|1|10||0|-1"}));
}

TEST(TDCRtfImporter, PlainResetsToTheDefaultFontAndTwelvePoints) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Sym;}{\\f1 Other;}}\\f1\\fs40\\b\\ulnone a\\plain b}"),
            (TRuns{"a|Other|0|20|b|0|-1", "b|Sym|2|12||0|-1"}));
}

TEST(TDCRtfImporter, ColourTableGivesTextAndHighlightColours) {
  const char* Rtf =
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\green255;}"
      "\\highlight0 a\\cf1 b\\cf2\\highlight1 c\\cf9\\highlight9 d}";
  // Entry 2 has only a green part: the red of entry 1 does not leak into it.
  EXPECT_EQ(RunsOf(Rtf), (TRuns{"a|MS Sans Serif|1|12||0|-1", "b|MS Sans Serif|1|12||255|-1", "c|MS Sans Serif|1|12||65280|255",
                               "d|MS Sans Serif|1|12||65280|-1"}));
}

// A size is the number after "\fs"; a bare "\fs" is the default 12 points
// and the text after it stays.
TEST(TDCRtfImporter, ABareSizeIsTwelvePointsAndKeepsTheTextAfterIt) {
  EXPECT_EQ(TextOf("{\\rtf1 alpha \\fs beta \\fs30 gamma \\fs delta\\par}"), "alpha beta gamma delta\r\n");
  EXPECT_EQ(RunsOf("{\\rtf1\\fs40 a\\fs x y\\fs-8 z\\fs{w}\\fs 30\\par}"),
            (TRuns{"a|MS Sans Serif|1|20||0|-1", "x y|MS Sans Serif|1|12||0|-1", "z|MS Sans Serif|1|12||0|-1",
                   "w|MS Sans Serif|1|12||0|-1", "30|MS Sans Serif|1|12||0|-1", "<CRLF>|MS Sans Serif|1|12||0|-1"}));
}

TEST(TDCRtfImporter, MalformedParametersDoNotStopTheImport) {
  const char* Rtf =
      "{\\rtf1{\\fonttbl{\\f x;}{\\f1 F1;}}{\\colortbl;\\red x\\green0\\blue0;}"
      "\\f y\\highlight z\\cf q\\pnf r text\\f1 more}";
  const auto R = TImportRecorder::Run(Rtf);
  EXPECT_NE(R->Text.find("text"), std::string::npos);
  EXPECT_EQ(R->Runs.back(), "more|F1|0|12||0|-1");
}

TEST(TDCRtfImporter, HugeFontNumberTakesOneEntry) {
  TDCRtfImporter Owner;
  const AnsiString Rtf = "{\\rtf1{\\fonttbl{\\f2000000000 Big;}{\\f1 Small;}}\\f2000000000 x}";
  TRtfImporter Imp(Rtf, &Owner);
  Imp.Execute();
  ASSERT_TRUE(Imp.FontTable().Find(2000000000));
  EXPECT_EQ(Imp.FontTable().Find(2000000000)->Name, "Big");
  EXPECT_FALSE(Imp.FontTable().Find(0));
  EXPECT_EQ(RunsOf(Rtf.c_str()).front(), "x|Big|1|12||0|-1");
}

TEST(TDCRtfImporter, DeepNestingIsBounded) {
  const std::string Deep = "{\\rtf1" + std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "y}";
  const auto R = TImportRecorder::Run(Deep);
  EXPECT_EQ(R->Runs, (TRuns{"x|MS Sans Serif|1|12|b|0|-1", "y|MS Sans Serif|1|12||0|-1"}));
}

TEST(TDCRtfImporter, CanImportNeedsFiveBytesOfTheRtfSignature) {
  struct TCase { std::string Bytes; bool Want; };
  const TCase Cases[] = {{"{\\rtf", true}, {"{\\rtf1\\ansi x}", true}, {"{\\rt", false},
                         {"{\\RTF1 x}", false}, {"", false}, {"plain text", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bytes);
    TStringStream S(C.Bytes);
    S.Seek(Int64(2), soBeginning);
    S.Seek(Int64(0), soBeginning);
    TDCRtfImporter Imp;
    EXPECT_EQ(Imp.CanImport(&S), C.Want);
    EXPECT_EQ(S.GetPosition(), 0);
  }
}

// A word's code is its place in the table: every word is found as its own
// code, whatever its case.
TEST(TDCRtfImporter, EveryListedWordIsFoundAsItsOwnCode) {
  for (Integer Code = 0; Code < rwCount; ++Code) {
    std::string Word = RtfWordText(Code);
    SCOPED_TRACE(Word);
    EXPECT_EQ(TDCRtfParser::WordCode(Word), Code);
    std::transform(Word.begin(), Word.end(), Word.begin(), [](char C) { return char(std::toupper(C)); });
    EXPECT_EQ(TDCRtfParser::WordCode(Word), Code);
  }
}

// The words of a text that hold a double quote or a dash, the curly quotes
// and long dashes of the rich edit's reading written as the importer writes
// them; every other character outside ASCII parts words.
std::vector<std::string> QuotedWords(const std::u16string& Text) {
  std::vector<std::string> R;
  std::string W;
  auto End = [&] {
    if (W.find_first_of("\"-") != std::string::npos) R.push_back(W);
    W.clear();
  };
  for (char16_t C : Text) {
    if (C == 0x201C || C == 0x201D) C = u'"';
    if (C == 0x2013 || C == 0x2014) C = u'-';
    if (C > u' ' && C < 0x7F) W += char(C);
    else End();
  }
  End();
  return R;
}

// A real document's double quotes arrive where the rich edit reads them.
TEST(TDCRtfImporter, CurlyDoubleQuotesOfARealDocumentArrive) {
  const std::filesystem::path F = std::filesystem::path(SX_CORPUS_DIR) / "rtf" / "word_rtfpipe_issue46_hu.rtf";
  if (!std::filesystem::exists(F)) GTEST_SKIP() << "no RTF corpus";
  const std::string Rtf = sxtest::ReadFile(F);
  const TRichDocument Doc = RtfRead(Rtf);
  std::u16string Want;
  for (const TRichParagraph& P : Doc.Paragraphs()) {
    P.Text.AppendTo(Want, 0, P.Text.size());
    Want += u' ';
  }
  const std::string Got = TextOf(Rtf);
  const std::u16string GotWide = AnsiToWide(Got, 1252);
  const std::vector<std::string> WantWords = QuotedWords(Want), GotWords = QuotedWords(GotWide);
  ASSERT_FALSE(WantWords.empty());
  EXPECT_EQ(GotWords, WantWords);
}

// Real documents from several writers.
TEST(TDCRtfImporter, CorpusDocumentsImportWithTheirText) {
  const std::filesystem::path Dir = std::filesystem::path(SX_CORPUS_DIR) / "rtf";
  if (!std::filesystem::exists(Dir)) GTEST_SKIP() << "no RTF corpus";
  struct TCase { const char* File; const char* Want; };
  const TCase Cases[] = {
      {"textedit_vtk_instructions.rtf", "SimpleCocoaVTK 4.1\r\n2020-04-03\r\nby: Sean McBride"},
      {"word_striprtf_example_text.rtf", "Text here with hyperlink\r\n\r\nAnother font\r\nAnother text size"},
      {"wordpad_bazel_license.rtf", "Copyright 2019 The Bazel Authors. All rights reserved."},
      {"word_pandoc_formatting.rtf", "bold\r\nitalics\r\nbold and italics\r\nunderlined\r\nstrikeout"},
      {"wordpad_rtfjs_colors.rtf", "Normal Line 2\r\nColored Line\r\nHighlighted Line"},
      {"abiword_striprtf_french.rtf", "a 10'000  b."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    ASSERT_TRUE(std::filesystem::exists(Dir / C.File)) << C.File;
    EXPECT_NE(TextOf(sxtest::ReadFile(Dir / C.File)).find(C.Want), std::string::npos);
  }
  // Every document of the corpus imports without an exception.
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    if (E.path().extension() != ".rtf") continue;
    SCOPED_TRACE(E.path().filename().string());
    EXPECT_NO_THROW(TextOf(sxtest::ReadFile(E.path())));
  }
}

TEST(TDCRtfImporter, FormattingOfARealDocumentSurvives) {
  const std::filesystem::path F = std::filesystem::path(SX_CORPUS_DIR) / "rtf" / "word_pandoc_formatting.rtf";
  if (!std::filesystem::exists(F)) GTEST_SKIP() << "no RTF corpus";
  const auto R = TImportRecorder::Run(sxtest::ReadFile(F));
  auto StyleOf = [&](const std::string& Text) -> std::string {
    for (const auto& Run : R->Runs)
      if (Run.rfind(Text + "|", 0) == 0) return Run.substr(0, Run.rfind('|'));
    return "";
  };
  EXPECT_NE(StyleOf("bold").find("|b|"), std::string::npos) << StyleOf("bold");
  EXPECT_NE(StyleOf("italics").find("|i|"), std::string::npos) << StyleOf("italics");
  EXPECT_NE(StyleOf("underlined").find("|u|"), std::string::npos) << StyleOf("underlined");
}

TEST(TDCRtfImporter, NulBytesAreDroppedAndTheRestArrives) {
  static const char Rtf[] = "{\\rtf1 one\0two\\par\0{\\b three}}";
  EXPECT_EQ(TextOf(std::string(Rtf, sizeof Rtf - 1)), "onetwo\r\nthree");
}

// Text in another code page keeps its bytes and the charset that reads them.
TEST(TDCRtfImporter, TextInAnotherCodePageKeepsItsCharset) {
  struct TCase {
    const char* Rtf;
    TRuns Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Times;}{\\f1\\fcharset0 Arial;}}\\f0\\'d3\\f1\\'e9}",
       {"\xd3|Times|204|12||0|-1", "\xe9|Arial|0|12||0|-1"}, "a font without a charset is in the document's code page"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Times;}}\\f0\\u1059\\'3f\\u233?}",
       {"\xd3|Times|204|12||0|-1", "\xe9|Times|1|12||0|-1"},
       "\\u goes into the font's code page, or the editor's one when the font's lacks it"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset134 Song;}}\\f0\\u27979\\'3f}", {"\xb2\xe2|Song|134|12||0|-1"},
       "a double-byte code page"},
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 Serif;}}\\f0 a\\u1059?\\u27979?}",
       {"a|Serif|0|12||0|-1", "\xd3|Serif|204|12||0|-1", "\xb2\xe2|Serif|134|12||0|-1"},
       "a character neither code page has goes in one that has it"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(RunsOf(C.Rtf), C.Want);
  }
}

// A font's code page, whatever charset it gives, and the Mac and PC
// documents' code pages, read their bytes as those pages' characters.
TEST(TDCRtfImporter, CodePagesOfFontsAndDocumentsReadTheirCharacters) {
  struct TCase {
    const char* Rtf;
    const char16_t* Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"{\\rtf1{\\fonttbl{\\f1\\cpg1251 Arial;}}\\f1 \\'c8\\'ec\\'ff}", u"\u0418\u043C\u044F", "a font's \\cpg"},
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset0\\cpg1251 Arial;}}\\f1 \\'c8}", u"\u0418",
       "\\cpg comes before \\fcharset, as LibreOffice writes a Cyrillic font"},
      {"{\\rtf1{\\fonttbl{\\f0\\cpg850 Courier;}}\\f0 \\'82t\\'82}", u"\u00E9t\u00E9", "a page no charset stands for"},
      {"{\\rtf1\\mac{\\fonttbl{\\f0 Times;}}\\f0 \\'8e\\'9a\\'a5}", u"\u00E9\u00F6\u2022", "\\mac"},
      {"{\\rtf1\\mac\\ansicpg10000 \\'8e a}", u"\u00E9 a", "\\mac text in no font"},
      {"{\\rtf1\\pc{\\fonttbl{\\f0 Courier;}}\\f0 \\'82\\'e1\\'c4}", u"\u00E9\u00DF\u2500", "\\pc"},
      {"{\\rtf1\\pca{\\fonttbl{\\f0 Courier;}{\\f1\\fcharset0 Arial;}}\\f0 \\'82\\'d5\\f1 \\'e9}",
       u"\u00E9\u0131\u00E9", "\\pca, and a font with its own charset"},
      {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 \\'e9\\'80}", u"\u00E9\u20AC", "the editor's own page"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    WideString Text;
    struct TUnicode : TObject {
      WideString* Into;
      void OnRun(TObject*, const AnsiString& S, TFont* F, Integer) { AppendRunAsUnicode(*Into, S, Byte(F->GetCharset())); }
    } Sink;
    Sink.Into = &Text;
    TDCRtfImporter Imp;
    Imp.OnAddText = TImportTextEvent(&Sink, &TUnicode::OnRun);
    Imp.Import(C.Rtf);
    EXPECT_EQ(UTF8Encode(Text), UTF8Encode(WideString(C.Want))) << C.Rtf;
  }
}

// The editor hands a long file to the importer in pages that go back to the
// system behind the reader: the runs are those of the whole text, and the
// reader is told its progress in steps, never ahead of where it reads.
TEST(TDCRtfImporter, TextGivenBackAsItIsPassedImportsAsTheWholeText) {
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs20 ";
  for (int I = 0; I < 100000; ++I)
    Rtf += (I % 5 ? "plain line " : "{\\b\\f1 bold line} ") + std::to_string(I) + "\\par\r\n";
  Rtf += "the end}";
  ASSERT_GT(Rtf.size(), 2u * 1024 * 1024);
  const auto Whole = TImportRecorder::Run(Rtf);

  TImportRecorder Passing;
  const std::vector<size_t> Told = ImportPassing(Rtf, Passing);
  EXPECT_TRUE(Passing.Runs == Whole->Runs);
  EXPECT_NE(Whole->Text.find("the end"), std::string::npos);
  ASSERT_GE(Told.size(), 2u);
  EXPECT_TRUE(std::is_sorted(Told.begin(), Told.end()));
  EXPECT_LT(Told.back(), Rtf.size());
}

// A long font table is passed and given back as it is read, not only the
// text after it; and every font of it still names its runs.
TEST(TDCRtfImporter, ALongFontTableIsGivenBackAsItIsReadAndKeepsEveryFont) {
  constexpr int Count = 100000;
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl";
  for (int I = 0; I < Count; ++I)
    Rtf += "{\\f" + std::to_string(I) + "\\fnil\\fcharset" + (I % 2 ? "238" : "0") + " F" + std::to_string(I) + ";}";
  Rtf += "}";
  const size_t TableEnd = Rtf.size();
  ASSERT_GT(TableEnd, 2u * 1024 * 1024);
  Rtf += "\\f99999 a\\f4 b\\f100000 c}";

  TImportRecorder Passing;
  const std::vector<size_t> Told = ImportPassing(Rtf, Passing);
  ASSERT_FALSE(Told.empty());
  EXPECT_LT(Told.front(), TableEnd / 2) << "told only once the table was read";
  EXPECT_EQ(Passing.Runs, (TRuns{"a|F99999|238|12||0|-1", "b|F4|0|12||0|-1", "c|F4|0|12||0|-1"}));
}

// Font names CJK writers give in hex escapes keep their bytes and charset,
// and the text in that font is read in its code page.
TEST(TDCRtfImporter, FontNamesInHexEscapesKeepTheFontAndItsCharset) {
  const char* Rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times;}"
      "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9{\\*\\falt MS Mincho};}"
      "{\\f2\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
      "\\f1 \\'83\\'6f\\'81\\'5b\\f2 \\'d6\\'d0\\f0  x}";
  EXPECT_EQ(RunsOf(Rtf), (TRuns{"\x83\x6f\x81\x5b|\x82\x6c\x82\x72 \x96\xbe\x92\xa9|128|12||0|-1",
                                "\xd6\xd0|\xcb\xce\xcc\xe5|134|12||0|-1", " x|Times|0|12||0|-1"}));
}

// Word writes a symbol font's characters as \u in the private area with the
// font's byte as the fallback: the byte stays, in a symbol run.
TEST(TDCRtfImporter, SymbolFontUnicodeKeepsTheFontsByte) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}\\f0 a{\\f3 \\u-4021\\'4b}b}"),
            (TRuns{"a|Arial|1|12||0|-1", "K|Symbol|2|12||0|-1", "b|Arial|1|12||0|-1"}));
}

// A list's bullet as some writers put it in \listtext: the Symbol code
// point in the text's own face, which has no glyph for it. It is Symbol's
// bullet; a symbol blank is a blank in any face.
TEST(TDCRtfImporter, SymbolCodePointsOutsideASymbolFontAreSymbols) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f7 DejaVu Sans;}}"
                   "{\\listtext\\pard\\plain\\f7 \\u61623\\'3f\\tab}\\f0 item x\\u-4064\\'3f5}"),
            (TRuns{"\xb7|Symbol|2|12||0|-1", "<TAB>|DejaVu Sans|0|12||0|-1", "item x|Arial|1|12||0|-1",
                   " |Arial|1|12||0|-1", "5|Arial|1|12||0|-1"}));
  // A symbol face the table gives no symbol charset keeps its own codes.
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset0 Wingdings;}}\\f2 \\u61607?}"),
            (TRuns{"\xa7|Wingdings|2|12||0|-1"}));
}

// A list's bullet in a symbol-charset font, as three writers give it. Word's
// Symbol code stays Symbol's; a Unicode bullet, which a symbol font would
// draw as the symbol its low byte codes ("for all" in Symbol), is text in
// the document's face, in Symbol itself as in LibreOffice's OpenSymbol.
TEST(TDCRtfImporter, SymbolCharsetBulletsKeepTheBullet) {
  const std::string Head = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                           "{\\f2\\fnil\\fcharset2 OpenSymbol;}}\\f0 ";
  const struct {
    const char* Why;
    std::string Body;
    TRuns Want;
  } Cases[] = {
      {"Word: Symbol's code", "{\\f1\\'b7}x}", {"\xb7|Symbol|2|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"LibreOffice: \\u8226 in OpenSymbol", "{\\listtext\\pard\\plain\\f2 \\u8226\\'95}x}",
       {"\x95|Arial|1|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"\\u8226 in Symbol", "{\\f1\\fcharset2 \\u8226?}x}", {"\x95|Arial|1|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"a character Symbol lacks", "{\\f1 \\u8364?}x}", {"\x80|Arial|1|12||0|-1", "x|Arial|1|12||0|-1"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(RunsOf(Head + C.Body), C.Want);
  }
}

// A list item of a nested level opens with four blanks a level before its
// bullet, wherever its writer puts the level; a first-level item, and a
// paragraph after a list's, come in as they are.
TEST(TDCRtfImporter, ANestedListItemIsIndentedByItsLevel) {
  const TTextCase Cases[] = {
      {"\\ls1\\ilvl1{\\listtext\\pard\\plain o\\tab}x", "    o\tx", "Word: \\ilvl before the list text"},
      {"{\\listtext\\pard\\plain o\\tab}\\ilvl2\\ls1 x", "        o\tx", "LibreOffice: \\ilvl after it"},
      {"{\\listtext o\\tab}\\pard{\\*\\pnseclvl1\\pnlvl9}\\ls1\\ilvl1 x", "    o\tx",
       "past \\pard and a group among the paragraph's words"},
      {"{\\pntext o\\tab}{\\*\\pn\\pnlvl3{\\pntxtb o}}x", "        o\tx", "the older form's \\pnlvlN"},
      {"{\\pntext o\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb o}}x", "o\tx", "a plain bulleted list of that form"},
      {"\\ls1\\ilvl0{\\listtext o\\tab}x", "o\tx", "the first level"},
      {"{\\listtext o\\tab}x", "o\tx", "no level named"},
      {"\\ilvl20{\\listtext o}x", "                                ox", "nine levels at most"},
      {"\\ls1\\ilvl1{\\listtext a}b\\par\\pard{\\listtext c}d", "    ab\r\ncd", "\\pard forgets the level"},
      {"{\\listtext a}\\ilvl1 b\\par\\ilvl3 c", "    ab\r\nc", "words after the paragraph's end are the next's"},
      {"{\\listtext a}\\ilvl1 b\\par{\\listtext c}\\ilvl0 d", "    ab\r\ncd", "an item's own words after its list text"},
      {"{\\f0{\\listtext a.\\tab}}\\pard\\ls3\\ilvl1 {b}", "    a.\tb", "Word's: past the braces of a run around it"},
      {"{\\listtext a}\\pard\\ls3 {b}\\par\\pard\\ls3\\ilvl5 {c}", "ab\r\nc", "a group of text ends the item's words"},
      {"\\ilvl1{\\listtext\\pard a}b\\par{\\listtext\\pard c}d", "    ab\r\n    cd",
       "no \\pard but the list texts' own: the level goes on"},
  };
  ExpectTexts(Cases);
}

// What a run holds, by its face and code page, as the rich edit reads it
// too: a font's own code page, a list text in its list level's face,
// LibreOffice's bullet face and a DEL byte among symbol codes.
TEST(TDCRtfImporter, ARunsCharactersFollowItsFaceAndCodePage) {
  const std::string Fonts =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}{\\f2\\fcharset2 Symbol;}"
      "{\\f3\\fnil\\fcharset0 OpenSymbol;}{\\f4\\fcharset0\\cpg1251 Cyr;}{\\f5\\fcharset0\\cpg850 Dos;}}"
      "{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'01\\u61607 ?;}{\\levelnumbers;}\\f1}"
      "{\\listlevel{\\leveltext \\'01\\u61692 ?;}\\f1}\\listid7}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls3}}";
  const struct {
    const char* Why;
    std::string Body;
    TRuns Want;
  } Cases[] = {
      {"a list text without a face is in its list level's", "{\\listtext\\pard\\plain \\u61607\\'3f\\tab}\\ls3\\f0 x}",
       {"\xa7|Wingdings|2|12||0|-1", "<TAB>|Wingdings|2|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"the level its paragraph names (its blanks in the text's face)",
       "{\\listtext\\pard\\plain \\u61692\\'3f}\\pard\\ls3\\ilvl1\\f0 x}",
       {"    |Arial|1|12||0|-1", "\xfc|Wingdings|2|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"a list text naming its face keeps it", "{\\listtext\\pard\\plain\\f2 \\'b7}\\ls3\\f0 x}",
       {"\xb7|Symbol|2|12||0|-1", "x|Arial|1|12||0|-1"}},
      {"LibreOffice's bullet face holds text, shown in the document's face", "\\f3 \\'96 x\\f0  first}",
       {"\x96|Arial|0|12||0|-1", " x|Arial|0|12||0|-1", " first|Arial|1|12||0|-1"}},
      {"a font's \\cpg over its charset", "\\f4 \\'c8\\'ec\\'ff}", {"\xc8\xec\xff|Cyr|204|12||0|-1"}},
      {"a \\cpg no charset stands for", "\\f5 \\'82}", {"\xe9|Dos|0|12||0|-1"}},
      {"a DEL among symbol codes is no character", "\\f0 C{\\f2 \\'61\\'7f\\'62\\u61567?}D}",
       {"C|Arial|1|12||0|-1", "ab|Symbol|2|12||0|-1", "D|Arial|1|12||0|-1"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(RunsOf(Fonts + C.Body), C.Want);
  }
}

// A level whose text counts 65,535 numbers: the list table reads on past
// it, so a list text takes its level's face, and the paragraphs are whole.
TEST(TDCRtfImporter, AListLevelOfCountlessNumbersLeavesTheTableAndTextWhole) {
  std::string Numbers;
  for (int I = 0; I < 65535; ++I) Numbers += "\\'00";
  const std::string Rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}"
                          "{\\*\\listtable{\\list{\\listlevel\\levelnfc1{\\leveltext\\u65535 ?" +
                          Numbers + ";}{\\levelnumbers;}\\f1}\\listid7}}"
                          "{\\*\\listoverridetable{\\listoverride\\listid7\\ls3}}"
                          "{\\listtext\\pard\\plain \\u61607\\'3f\\tab}\\ls3\\f0 first\\par"
                          "\\pard\\ls3 second\\par\\pard after}";
  EXPECT_EQ(RunsOf(Rtf), (TRuns{"\xa7|Wingdings|2|12||0|-1", "<TAB>|Wingdings|2|12||0|-1", "first|Arial|1|12||0|-1",
                                "<CRLF>|Arial|1|12||0|-1", "second|Arial|1|12||0|-1", "<CRLF>|Arial|1|12||0|-1",
                                "after|Arial|1|12||0|-1"}));
}

// An old-style bullet in a symbol font, in a document whose text never
// names a font: the text after it is the default font's, not symbol codes.
TEST(TDCRtfImporter, TextAfterASymbolRunTakesTheDefaultCharsetAgain) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset2 Symbol;}}"
                   "{\\pntext\\f1\\'b7\\tab}text}"),
            (TRuns{"\xb7|Symbol|2|12||0|-1", "<TAB>|Symbol|2|12||0|-1", "text|Arial|204|12||0|-1"}));
  // With no font table, text is in the document's code page.
  EXPECT_EQ(RunsOf("{\\rtf1\\ansi\\ansicpg1251 \\'cf}"), (TRuns{"\xcf|MS Sans Serif|204|12||0|-1"}));
}

// Characters beyond the basic plane come as two \u, a surrogate pair; no
// ANSI code page has them, nor some scripts' letters: they stay, as UTF-8
// runs of their own charset.
TEST(TDCRtfImporter, CharactersNoCodePageHasStayAsUtf8Runs) {
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\u55357?\\u56489?b\\u1253?\\u55357?c}"),
            (TRuns{"a|Arial|1|12||0|-1", "\xf0\x9f\x92\xa9|Arial|253|12||0|-1", "b|Arial|1|12||0|-1",
                   "\xd3\xa5|Arial|253|12||0|-1", "\xef\xbf\xbd|Arial|253|12||0|-1", "c|Arial|1|12||0|-1"}));
}

// A paragraph runs in the direction in force at its end: a group gives the
// direction back as it found it, \pard sets it back to left to right, and a
// line break inside the paragraph decides nothing. Each letter is one line,
// the last the one the closing \par leaves.
TEST(TDCRtfImporter, EveryLineOfAParagraphTakesTheDirectionAtItsEnd) {
  const TTextCase Cases[] = {
      {"{\\rtlpar a\\par}b\\par", "RLL", "a group's direction ends with it"},
      {"\\rtlpar a\\par\\pard b\\par", "RLL", "\\pard starts left to right"},
      {"a\\line\\rtlpar b\\par\\pard", "RRL", "a direction word after a line break"},
      {"\\rtlpar a\\line\\pard b\\par", "LLL", "\\pard after a line break"},
      {"{\\rtlpar a\\line}b\\par", "LLL", "a group closed before the paragraph's end"},
      {"\\rtlpar a\\par{\\pard b\\line}c\\par", "RRRR", "the paragraph around a group keeps its direction"},
      {"\\rtlpar a\\page b\\column c\\ltrpar\\par", "LLLL", "page and column breaks are inside the paragraph"},
      {"a\\line\\rtlpar b", "RR", "the last paragraph, with no end mark"},
  };
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + C.Rtf + "}";
    EXPECT_EQ(TImportRecorder::Run(Rtf)->Directions, C.Want) << C.Rtf;
  }
}

TEST(TDCRtfImporter, AFieldWithoutAResultShowsAMacroButtonsDisplayText) {
  const TTextCase Cases[] = {
      {"Dear {\\field{\\*\\fldinst MACROBUTTON  None Recipient's name}},\\par", "Dear Recipient's name,\r\n",
       "the words after the macro's name, as the template's placeholder"},
      {"{\\field{\\*\\fldinst MACROBUTTON None Shown}{\\fldrslt Result}}", "Result", "a result is what the field shows"},
      {"{\\field{\\fldinst macrobutton NoMacro {\\'e9t\\'e9 }}}", "\xe9t\xe9",
       "any case, a word without the star, the text in a group of its own"},
      {"a{\\field{\\*\\fldinst DOCVARIABLE Company}}b{\\field{\\*\\fldinst MACROBUTTON}}c", "abc",
       "another field, or a button without a name or text, shows nothing"},
      {"{\\field{\\*\\fldinst MACROBUTTON None Outer {\\field{\\*\\fldinst MACROBUTTON None Inner}}}}", "Outer Inner",
       "a field inside the instruction shows there what it shows"},
      {"A:{\\field{\\*\\fldinst MACROBUTTON None {\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt Merged}}}}:B",
       "A:Merged:B", "a display text that is a field shows that field's result"},
      {"A:{\\field{\\*\\fldinst MACROBUTTON None {\\field{\\*\\fldinst MERGEFIELD Name}}}}:B", "A::B",
       "a nested field that shows nothing"},
      {"{\\field{\\*\\fldinst MACROBUTTON None {\\field{\\*\\fldinst MACROBUTTON None "
       "{\\field{\\*\\fldinst QUOTE x}{\\fldrslt {\\b Deep}}}}}}}",
       "Deep", "fields nested in a nested field's instruction"},
      {"{\\field{\\*\\fldinst MACROBUTTON None {\\field{\\*\\fldinst MERGEFIELD a}{\\fldrslt "
       "{\\field{\\*\\fldinst MERGEFIELD b}{\\fldrslt X}}}}}}",
       "X", "a field in the result of a field in the instruction shows there"},
      {"{\\field{\\*\\fldinst MACROBUTTON None Cut", "Cut", "a truncated field"},
  };
  ExpectTexts(Cases);
  // The display text keeps the look it was read in.
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b{\\field{\\*\\fldinst MACROBUTTON X Name}}}}"),
            (TRuns{"Name|Arial|1|10|b|0|-1"}));
}

// A DATE or TIME field written without a result shows the moment it is
// read, in its picture and in its instruction's look; a result stays.
TEST(TDCRtfImporter, ADateOrTimeFieldWithoutAResultShowsTheMoment) {
  const std::string Year = std::to_string(FieldClockNow().tm_year + 1900);
  const std::string Shown = "A" + Year + "-B";
  const TTextCase Cases[] = {
      {"A{\\field{\\*\\fldinst DATE \\\\@ \"yyyy'-'\"}}B", Shown.c_str(), "the year now, quoted text as it is"},
      {"{\\field{\\*\\fldinst DATE}{\\fldrslt 1/2/2003}}", "1/2/2003", "a result is what shows"},
  };
  ExpectTexts(Cases);
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b{\\field{\\*\\fldinst DATE \\\\@ \"yyyy\"}}}}"),
            (TRuns{Year + "|Arial|1|10|b|0|-1"}));
}

TEST(TDCRtfImporter, WordsTextBoxesAndDrawingObjectsShowTheirTextOnce) {
  const TTextCase Cases[] = {
      {"Before {\\shp{\\*\\shpinst\\shpleft0\\shplid1026{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard Box words\\par}}"
       "{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dptxbx\\dptxlrtb{\\dptxbxtext\\pard Box words\\par}\\dpx0\\dpy0}}} after\\par Next",
       "Before  after\r\nBox words\r\nNext", "Word's text box: after the anchoring paragraph, once"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt}}\\par", "A\r\nBox\r\n", "an empty result"},
      {"A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\shptxt Frame\\par}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Frame\\par}}}}\\par",
       "A\r\n", "a picture frame shows its picture, not its box"},
      {"A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt In a rectangle\\par}}}\\par", "A\r\nIn a rectangle\r\n",
       "another shape's text shows"},
      {"A{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext Old box\\par}\\dpx0\\dpy0} b\\par C", "A b\r\nOld box\r\nC",
       "an older writer's drawing object outside a shape"},
      {"A{\\do\\dptxbx{\\dptxbxtext Unstarred\\par}}\\par", "A\r\nUnstarred\r\n", "a drawing object without the star"},
      {"A{\\*\\do\\dpgroup{\\*\\do\\dptxbx{\\dptxbxtext One\\par}}{\\*\\do\\dprect}{\\*\\do\\dptxbx{\\dptxbxtext Two\\par}}\\dpendgroup}\\par",
       "A\r\nOne\r\nTwo\r\n", "a group of drawing objects, in order"},
      {"A{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\shptxt One\\par}}}{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 75}}{\\shptxt Frame\\par}}}"
       "{\\shp{\\*\\shpinst{\\shptxt Two\\par}}}}{\\shprslt{\\*\\do\\dpgroup{\\*\\do\\dptxbx{\\dptxbxtext One\\par}}\\dpendgroup}}}\\par",
       "A\r\nOne\r\nTwo\r\n", "a group of shapes: each shape's box but the picture frame's"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Outer{\\shp{\\*\\shpinst{\\shptxt Inner\\par}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Inner\\par}}}} end\\par}}"
       "{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Outer end\\par}}}}\\par",
       "A\r\nOuter end\r\nInner\r\n", "a Word box in a Word box follows the outer box's paragraph"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Cut\\par}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Cu", "A\r\nCut\r\n",
       "truncated in the result"},
      {"A{\\*\\do\\dptxbx{\\dptxbxtext Cut", "A\r\nCut\r\n", "truncated in a drawing object's box"},
      {"A{\\*\\do{\\*\\do{\\*\\do{\\*\\do\\dptxbx{\\dptxbxtext{{{Deep}}}\\par}}}}}\\par", "A\r\nDeep\r\n",
       "nested drawing objects"},
      {"A{\\*\\do\\dptxbx{\\dptxbxtext Outer{\\*\\do\\dptxbx{\\dptxbxtext Inner\\par}} end\\par}}\\par",
       "A\r\nOuter end\r\nInner\r\n", "a drawing object in a drawing object's box follows the box's paragraph"},
  };
  ExpectTexts(Cases);
  // Stray closing braces in a box end the document there.
  EXPECT_EQ(TextOf("{\\rtf1 A{\\*\\do\\dptxbx{\\dptxbxtext x}}}}}\\par B\\par}"), "A\r\nx\r\n");
}

TEST(TDCRtfImporter, AFieldWithAnEmptyResultShowsWhatItsInstructionNames) {
  const TTextCase Cases[] = {
      {"a{\\field{\\*\\fldinst SYMBOL 169}}b{\\field{\\*\\fldinst symbol 0x41 \\\\s 10}}", "a\xa9" "bA",
       "a byte of the code page, decimal or hexadecimal"},
      {"a{\\field{\\*\\fldinst SYMBOL}}{\\field{\\*\\fldinst SYMBOL 0}}{\\field{\\*\\fldinst SYMBOL 99999999}}b", "ab",
       "no character named: nothing"},
      {"{\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt B}}", "B", "a result is what shows"},
      {"{\\field{\\*\\fldinst MACROBUTTON None Shown words}{\\fldrslt {\\b }}}", "Shown words", "a MACROBUTTON's empty result"},
      {"{\\field{\\*\\fldinst SYMBOL 66 \\\\f \"Symb", "B", "a truncated field"},
  };
  ExpectTexts(Cases);
  // Word's SYMBOL field, its result left empty: the symbol face's code in
  // that face and size; a Unicode character in a run of a charset that has it.
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst SYMBOL 74 \\\\f \"Wingdings\" \\\\s 12}{\\fldrslt\\fs20}}}"),
            (TRuns{"J|Wingdings|2|12||0|-1"}));
  EXPECT_EQ(RunsOf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst SYMBOL 937 \\\\u}}}"),
            (TRuns{"\xd9|Arial|161|12||0|-1"}));
}

// A shape's result is for readers that do not read shapes: what it holds
// never shows, as on LibreOffice's page, so no text shows twice and none
// that the shape's page lacks.
TEST(TDCRtfImporter, AShapesResultIsNeverRead) {
  const TTextCase Cases[] = {
      {"A{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt\\pard Result\\par}} b\\par C", "A b\r\nC",
       "a result in paragraphs, the shape without a box"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt\\par\\pard\\plain Other\\par}} b\\par C", "A b\r\nBox\r\nC",
       "a box and a result that says something else: the box"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt Copy{\\shp{\\*\\shpinst{\\shptxt Inner\\par}}}"
       "{\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt F}}\\par}} b\\par",
       "A b\r\nBox\r\n", "shapes and fields in a result"},
      {"A{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\shptxt One\\par}}}}{\\shprslt Group copy\\par}} b\\par",
       "A b\r\nOne\r\n", "a group of shapes"},
      {"A{\\shp{\\shprslt Old\\par}} b\\par", "A b\r\n", "a shape without instructions"},
      {"A{\\shprslt Bare\\par} b{\\*\\shprslt Starred\\par} c\\par", "A b c\r\n", "a result outside a shape"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt Cu", "A\r\nBox\r\n", "truncated in a result of text"},
  };
  ExpectTexts(Cases);
}

TEST(TDCRtfImporter, ATextBoxFollowsTheParagraphOfItsShape) {
  const TTextCase Cases[] = {
      {"Anchor {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt Box {\\b text}\\par Two\\par}}} after\\par Next",
       "Anchor  after\r\nBox text\r\nTwo\r\nNext", "in reading order after the anchoring paragraph"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext Box\\par}}}}\\par", "A\r\nBox\r\n",
       "Word's result repeats the box as a drawing object for older readers: the box shows once"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Box\\par}}{\\shprslt Old form\\par}}\\par", "A\r\nBox\r\n",
       "a result in text is a copy for older readers too: the box shows once"},
      {"A{\\field{\\*\\fldinst SHAPE}{\\fldrslt{\\shp{\\*\\shpinst{\\shptxt here\\par}}}}}\\par B", "A\r\nhere\r\nB",
       "a shape in a field's result, as LibreOffice writes its text frames"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Outer{\\shp{\\*\\shpinst{\\shptxt Inner\\par}}} end\\par}}}\\par",
       "A\r\nOuter end\r\nInner\r\n", "a box in a box follows the box's paragraph"},
      {"A{\\shp{\\*\\shpinst{\\shptxt One\\par}}}{\\shp{\\*\\shpinst{\\shptxt Two{\\shp{\\*\\shpinst{\\shptxt Three}}}\\par}}}\\par",
       "A\r\nOne\r\nTwo\r\nThree\r\n", "boxes of one paragraph in order; a box's own boxes stay with it"},
      {"A{\\shp{\\*\\shpinst{\\shptxt}}}{\\shp{\\*\\shpinst{\\shptxt Cut\\par}}}\\par", "A\r\nCut\r\n",
       "an empty box adds nothing"},
      {"A{\\shp{\\*\\shpinst{\\shptxt no end}}}\\par B", "A\r\nno end\r\nB", "a box's last paragraph ends with the box"},
      {"A{\\shp{\\*\\shpinst{\\shptxt Cut", "A\r\nCut\r\n", "a truncated box"},
      {"A{\\shp{\\*\\shpinst{\\shptxt B}}} C", "A C\r\nB\r\n", "the last paragraph anchors a box too"},
  };
  ExpectTexts(Cases);
  // A right-to-left box inside a left-to-right paragraph: each keeps its side.
  EXPECT_EQ(TImportRecorder::Run("{\\rtf1 a{\\shp{\\*\\shpinst{\\shptxt\\rtlpar b\\par}}} c\\par d}")->Directions, "LRL");
}

namespace {

// A text's words: what lies between blanks and line ends.
template <typename TChar>
std::vector<std::string> WordsOf(const std::basic_string<TChar>& Text) {
  std::vector<std::string> Words(1);
  for (const TChar C : Text) {
    if (C == ' ' || C == '\r' || C == '\n' || C == '\t') {
      if (!Words.back().empty()) Words.emplace_back();
    } else {
      Words.back() += char(C);
    }
  }
  if (Words.back().empty()) Words.pop_back();
  return Words;
}

std::vector<std::string> RichEditWordsOf(const std::string& Rtf) {
  std::u16string Text;
  const TRichDocument Doc = RtfRead(Rtf);
  for (const TRichParagraph& P : Doc.Paragraphs()) {
    P.Text.AppendTo(Text, 0, P.Text.size());
    Text += u' ';
  }
  return WordsOf(Text);
}

// A paragraph anchoring a box that holds "a<level>", the next level's box
// and "b<level>", Depth levels deep; Box gives a level its group around
// the inner text.
std::string NestedBoxDocument(int Depth, std::string (*Box)(const std::string& Inner)) {
  std::string Inner;
  for (int K = Depth; K >= 1; --K)
    Inner = Box("a" + std::to_string(K) + " " + Inner + " b" + std::to_string(K) + "\\par");
  return "{\\rtf1 Anchor" + Inner + "\\par After}";
}

}  // namespace

// Boxes nested in boxes: both readers show the same words in the same order,
// the boxes down to the sixteenth level, and a hostile depth costs no more
// than its bytes (3000 levels is about 100 KB).
TEST(TDCRtfImporter, NestedTextBoxesShowTheRichEditsWordsToItsDepth) {
  struct TForm {
    const char* Name;
    std::string (*Box)(const std::string& Inner);
  };
  const TForm Forms[] = {
      {"a shape's box", [](const std::string& In) { return "{\\shp{\\*\\shpinst{\\shptxt " + In + "}}}"; }},
      {"a drawing object's box", [](const std::string& In) { return "{\\*\\do\\dptxbx{\\dptxbxtext " + In + "}}"; }},
      {"a box in a group of shapes",
       [](const std::string& In) { return "{\\shpgrp{\\*\\shpinst{\\shp{\\*\\shpinst{\\shptxt " + In + "}}}}}"; }},
  };
  for (const TForm& F : Forms)
    for (const int Depth : {1, 2, 15, 16, 17, 100, 3000}) {
      SCOPED_TRACE(std::string(F.Name) + ", " + std::to_string(Depth) + " deep");
      const std::string Rtf = NestedBoxDocument(Depth, F.Box);
      std::vector<std::string> Want = {"Anchor"};
      for (int K = 1; K <= std::min(Depth, 16); ++K) {
        Want.push_back("a" + std::to_string(K));
        Want.push_back("b" + std::to_string(K));
      }
      Want.push_back("After");
      EXPECT_EQ(WordsOf(TextOf(Rtf)), Want);
      EXPECT_EQ(RichEditWordsOf(Rtf), Want);
    }
}
