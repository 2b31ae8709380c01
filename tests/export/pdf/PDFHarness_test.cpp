// Real documents from several producers through the conversion harness, as
// a user converts them: qpdf checks the file, pdftotext its text, pdffonts
// its fonts and pdfinfo with pdftotext's word boxes its pages.
#include <map>
#include <regex>

#include "PdfTestSupport.h"
#include "export/HarnessRun.h"
#include "export/svg/SvgTextLines.h"
#include "platform/rtl/CodePages.h"
#include "support/HtmlPageText.h"
#include "support/SymbolFacesDocument.h"

using namespace pdftest;

namespace {
std::u32string ToCodePoints(const std::string& Utf8) {
  const WideString W = UTF8Decode(Utf8);
  std::u32string Out;
  for (std::size_t I = 0; I < W.size(); ++I) {
    char32_t C = W[I];
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < W.size() && W[I + 1] >= 0xDC00 && W[I + 1] < 0xE000)
      C = 0x10000 + ((C - 0xD800) << 10) + (W[++I] - 0xDC00);
    Out += C;
  }
  return Out;
}

bool Blank(char32_t C) {
  return C <= 0x20 || C == 0xA0 || (C >= 0x2000 && C <= 0x200A) || C == 0x2028 || C == 0x2029 || C == 0x202F ||
         C == 0x205F || C == 0x3000;
}
bool Wide(char32_t C) { return C >= 0x2E80 && C != 0x3000; }
bool Hyphen(char32_t C) { return C == u'-' || C == 0x2010 || C == 0x2011; }

// The same reading of both sides: every kind of blank is one blank, and the
// breaks that pdftotext cannot tell from a word gap are no gap at all: after
// a hyphen inside a word, and between two CJK characters (lines wrap there).
std::string Normalised(const std::string& Utf8) {
  std::u32string Out;
  bool Gap = false;
  for (char32_t C : ToCodePoints(Utf8)) {
    if (C == 0xAD || C == 0x200B || C == 0xFEFF) continue;   // draw nothing
    if (Blank(C)) {
      Gap = !Out.empty();
      continue;
    }
    const char32_t Prev = Out.empty() ? 0 : Out.back();
    const bool Joined = (Hyphen(Prev) && Out.size() >= 2 && !Blank(Out[Out.size() - 2])) || (Wide(Prev) && Wide(C));
    if (Gap && !Joined) Out += U' ';
    Gap = false;
    Out += C;
  }
  WideString W;
  for (char32_t C : Out) {
    if (C >= 0x10000) {
      W += char16_t(0xD800 + ((C - 0x10000) >> 10));
      W += char16_t(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else W += char16_t(C);
  }
  return UTF8Encode(W);
}

struct TProducerCase {
  const char* File;
  const char* Producer;
  bool Fallback;   // text the document's faces lack: the CJK face joins the fonts
};
void PrintTo(const TProducerCase& C, std::ostream* Os) { *Os << C.File; }

const TProducerCase ProducerCases[] = {
    {"word_striprtf_example_text.rtf", "Word 2007, pictures and fields", false},
    {"word_striprtf_issue_11_cp936.rtf", "Word, Simplified Chinese", true},
    {"word_rtfpipe_parsertest7_cp932.rtf", "Word, Japanese", true},
    {"word_rtfparserkit_cp874_thai.rtf", "Word 2003, Thai", false},
    {"word_striprtf_ansicpg1250.rtf", "Word, Central European", false},
    {"word_striprtf_speiseplan.rtf", "Word, German tables over two pages", false},
    {"wordmac_rtfpipe_color.rtf", "Word for Mac, Mac code page", false},
    {"wordpad_bazel_license.rtf", "WordPad, Tahoma", false},
    {"richedit_rtfparserkit_cp949_korean.rtf", "RichEdit, Korean", false},
    {"richedit_striprtf_bytes_cp1251.rtf", "RichEdit, Russian over pages", false},
    {"textedit_lynkeos_fr_changelog.rtf", "TextEdit, French over nine pages", false},
    {"abiword_striprtf_french.rtf", "AbiWord", false},
    {"libreoffice_striprtf_unicode.rtf", "LibreOffice, several scripts", true},
    {"openoffice_rtfpipe_special_char.rtf", "OpenOffice special characters", false},
    {"googledocs_rtfpipe_list.rtf", "Google Docs export", false},
    {"report_rtfpipe_issue35.rtf", "reporting tool, cell shading", false},
    {"gen_rtfpipe_issue23_cjk.rtf", "generated, GB2312 font", true},
    {"aft_aft2rtf_doc.rtf", "aft, code font over two pages", false},
    {"txtextcontrol_striprtf_tx_rtf32.rtf", "TX Text Control", false},
};

// pdffonts rows: name, type, embedded, subset, ToUnicode.
struct TFontRow {
  std::string Name, Type, Emb, Sub, Uni;
};
std::vector<TFontRow> FontTable(const std::string& File) {
  std::istringstream S(Run("pdffonts '" + File + "'"));
  std::vector<TFontRow> Rows;
  std::string Line;
  for (int I = 0; std::getline(S, Line); ++I) {
    std::istringstream L(Line);
    std::vector<std::string> T;
    for (std::string W; L >> W;) T.push_back(W);
    if (I < 2 || T.size() < 7) continue;
    const std::size_t N = T.size();
    std::string Type = T[1];
    for (std::size_t K = 2; K + 6 < N; ++K) Type += " " + T[K];
    Rows.push_back({T[0], Type, T[N - 5], T[N - 4], T[N - 3]});
  }
  return Rows;
}

class ConvertHarnessPdf : public ::testing::TestWithParam<TProducerCase> {};
}  // namespace

TEST_P(ConvertHarnessPdf, CorpusDocumentReadsBackWithItsTextFontsAndPages) {
#ifndef SX_CORPUS_DIR
  GTEST_SKIP() << "no corpus";
#else
  const TProducerCase& C = GetParam();
  const std::string In = std::string(SX_CORPUS_DIR) + "/rtf/" + C.File;
  if (!std::filesystem::exists(In)) GTEST_SKIP() << "corpus absent";
  SCOPED_TRACE(C.Producer);
  TTempDir Dir;
  // The input's own RTF: the whole document, other code pages included.
  const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), sxtest::THarnessInput::InputRtf);
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  const std::string File = R.Files[0];
  std::string Report;
  EXPECT_TRUE(QpdfAccepts(File, &Report)) << Report;

  // The harness keeps the engine's settings: the document's simple fonts are
  // not embedded, but for faces this system lacks, whose face drawn is;
  // composite ones (for text beyond ANSI, with a Unicode map) and a face
  // chosen for what the document's faces lack are, TrueType outlines as a
  // subset, OpenType CFF ones whole.
  bool HasFallback = false;
  for (const TFontRow& F : FontTable(File)) {
    SCOPED_TRACE(F.Name);
    const bool Cid = F.Type == "CID TrueType" || F.Type == "CID Type 0C (OT)";
    EXPECT_TRUE(Cid || F.Type == "TrueType" || F.Type == "Type 1" || F.Type == "Type 1C (OT)") << F.Type;
    if (Cid) {
      EXPECT_EQ(F.Uni, "yes");
      EXPECT_EQ(F.Emb, "yes");
    }
    EXPECT_EQ(F.Name.find('?'), std::string::npos);
    if (F.Emb == "yes") {
      const bool Subset = F.Type == "CID TrueType" || F.Type == "TrueType";
      EXPECT_EQ(F.Sub, Subset ? "yes" : "no");
      EXPECT_EQ(F.Name.rfind("WYOIAS+", 0) == 0, Subset);
    } else {
      EXPECT_EQ(F.Sub, "no");
    }
    HasFallback = HasFallback || F.Name == "WYOIAS+WenQuanYiMicroHei";
  }
  EXPECT_EQ(HasFallback, C.Fallback);

  // Pages: A4 in whole pixels; every word lies on its page, so none was
  // written past the end of one instead of onto the next.
  const int Pages = std::atoi(InfoValue(File, "Pages").c_str());
  EXPECT_GE(Pages, 1);
  EXPECT_EQ(InfoValue(File, "Page size").substr(0, 17), "595.274 x 841.889");
  const std::string Boxes = pdftest::Run("pdftotext -q -bbox '" + File + "' -");
  int BoxPages = 0, Outside = 0;
  for (std::size_t At = Boxes.find("<page "); At != std::string::npos; At = Boxes.find("<page ", At + 1)) ++BoxPages;
  for (std::size_t At = Boxes.find("yMax=\""); At != std::string::npos; At = Boxes.find("yMax=\"", At + 1))
    if (std::atof(Boxes.c_str() + At + 6) > 841.889) ++Outside;
  EXPECT_EQ(BoxPages, Pages);
  EXPECT_EQ(Outside, 0);

  // The text, in document order (raw: as the content streams hold it).
  WideString Text = RtfRead(ReadFile(In)).PlainText();
  std::erase(Text, u'\xFFFC');   // pictures stand in the text as object characters
  const std::string Got = Normalised(PdfToText(File, "-raw")), Want = Normalised(UTF8Encode(Text));
  const std::size_t At = std::size_t(std::mismatch(Got.begin(), Got.end(), Want.begin(), Want.end()).first - Got.begin());
  const std::size_t From = At < 40 ? 0 : At - 40;
  EXPECT_TRUE(Got == Want) << "read back: ..." << Got.substr(From, 100) << "\ndocument:  ..." << Want.substr(From, 100);
#endif
}

INSTANTIATE_TEST_SUITE_P(Producers, ConvertHarnessPdf, ::testing::ValuesIn(ProducerCases),
                         [](const ::testing::TestParamInfo<TProducerCase>& I) {
                           std::string N = I.param.File;
                           N = N.substr(0, N.find('.'));
                           for (char& Ch : N)
                             if (!std::isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
                           return N;
                         });

// Bullets and Greek in the Symbol font, as WordPad writes a list: the
// standard Symbol font draws them through its own encoding, so a reader
// sees the bullet and the letters, not the text glyphs of the same codes;
// and the letters whose glyph names also name signs (Delta, mu, Omega) read
// as the letters, as on every other road, not as the increment, micro and
// ohm signs; and a code whose character the face standing in for Symbol
// lacks (0xBD, the arrow extender) is drawn and read as that character,
// not as the text code page's one-half sign.
TEST(ConvertHarnessPdfSymbol, SymbolFontTextReadsBackAsItsSymbols) {
  TTempDir Dir;
  const std::string In = Dir.File("list.rtf");
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\f0\\fs24 "
         "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 First item\\par "
         "\\pard Greek {\\f1 abg} end {\\f1 DmW} signs {\\f1 \\'BD} bar\\par}";
  const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), sxtest::THarnessInput::InputRtf);
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  const std::string Text = PdfToText(R.Files[0]);
  EXPECT_NE(Text.find("\u2022"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\u03B1\u03B2\u03B3"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\u0394\u03BC\u03A9"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\u23D0"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("\u00BD"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("\u00B7"), std::string::npos) << Text;
  for (const TFontRow& F : FontTable(R.Files[0])) {
    if (F.Name == "Symbol") {
      EXPECT_EQ(F.Type, "Type 1");
    }
  }
}

// Symbol fonts this system lacks, as Word writes them: a SYMBOL field in
// Wingdings (the smiley), list bullets in Symbol (the dot) and Wingdings
// (the square "\xA7" and the check mark "\xFC"), and a run of Wingdings.
// On every road the page draws the characters they stand for and the PDF
// and SVG text reads them back: no box's code, no "?". The HTML page (the
// editor's road) gives a browser the characters too, in the text's face.
TEST(ConvertHarnessSymbolFaces, CodesOfSymbolFacesTheSystemLacksReadAsTheirCharacters) {
  if (sxtest::RunCommand("fc-list : family 2>/dev/null", nullptr, 30).find("Wingdings") != std::string::npos)
    GTEST_SKIP() << "Wingdings is installed: its codes are drawn as themselves";
  TTempDir Dir;
  const std::string In = Dir.File("symbols.rtf");
  std::ofstream(In, std::ios::binary) << sxtest::SymbolFacesDocument();
  const std::pair<sxtest::THarnessInput, const char*> Roads[] = {{sxtest::THarnessInput::Editor, "batch road"},
                                                                 {sxtest::THarnessInput::MainWindow, "main window"},
                                                                 {sxtest::THarnessInput::InputRtf, "rich edit road"}};
  // An SVG page holds each run in an element of its own, a PDF's text reads
  // as lines.
  auto ExpectSymbols = [](const std::string& Text, bool Lines) {
    if (Lines) {
      EXPECT_NE(Text.find("Field (\u263A) and run (\u263A) end"), std::string::npos) << Text;
    }
    for (const char* Symbol : sxtest::SymbolFacesCharacters) EXPECT_NE(Text.find(Symbol), std::string::npos) << Text;
    EXPECT_EQ(Text.find('?'), std::string::npos) << Text;
    // U+F020-U+F0FF: a code read as a private character.
    for (const char* Area : {"\xEF\x80", "\xEF\x81", "\xEF\x82", "\xEF\x83"})
      EXPECT_EQ(Text.find(Area), std::string::npos) << "a code in the symbol area: " << Text;
  };
  {
    SCOPED_TRACE("html");
    const auto Html = sxtest::RunConvertHarness(In, "html", Dir.File("page"), sxtest::THarnessInput::Editor);
    ASSERT_EQ(Html.Status, 0) << Html.Error;
    ASSERT_EQ(Html.Files.size(), 1u);
    // The tidier wraps lines where it likes: blanks as one.
    ExpectSymbols(std::regex_replace(sxtest::HtmlPageText(Html.Files[0]), std::regex("\\s+"), " "), true);
    // No face a browser lacks is named for them.
    const std::string Page = ReadFile(Html.Files[0]);
    for (const char* Face : {"Wingdings", "Symbol"}) EXPECT_EQ(Page.find(Face), std::string::npos) << Page;
  }
  for (const auto& [Road, Name] : Roads) {
    SCOPED_TRACE(Name);
    const auto Pdf = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), Road);
    ASSERT_EQ(Pdf.Status, 0) << Pdf.Error;
    ASSERT_EQ(Pdf.Files.size(), 1u);
    ExpectSymbols(PdfToText(Pdf.Files[0]), true);
    const auto Svg = sxtest::RunConvertHarness(In, "svg", Dir.File("page"), Road);
    ASSERT_EQ(Svg.Status, 0) << Svg.Error;
    ASSERT_FALSE(Svg.Files.empty());
    ExpectSymbols(svgtest::SvgTextLines(Svg.Files[0]), false);
  }
}

// Text in faces this system lacks (Tahoma, the main window's editor face,
// and MS Sans Serif): the font layer draws them with a stand-in of other
// widths, and a reader given their names would draw a stand-in of its own
// over those widths ("T imes New R oman"). Both roads carry the face drawn,
// as a subset under its own name; the words read back whole, and the main
// window's page spaces them as the batch road's.
TEST(ConvertHarnessPdfFonts, FacesTheSystemLacksAreCarriedAsTheFaceDrawn) {
  const std::string Installed = sxtest::RunCommand("fc-list : family 2>/dev/null", nullptr, 30);
  for (const char* Face : {"Tahoma", "MS Sans Serif"})
    if (Installed.find(Face) != std::string::npos) GTEST_SKIP() << Face << " is installed";
  TTempDir Dir;
  const std::string In = Dir.File("faces.rtf");
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1\\fswiss MS Sans Serif;}}\\f0\\fs16 "
         "Times New Roman Inspector haszn\\'e1lni\\par {\\f1 MS Sans-Serif Inspector words}\\par}";
  const std::vector<std::string> Words = {"Times", "New",        "Roman",     "Inspector", "haszn\u00E1lni",
                                          "MS",    "Sans-Serif", "Inspector", "words"};
  std::vector<std::vector<std::vector<sxtest::TPdfWord>>> Pages;
  for (const auto Road : {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow}) {
    SCOPED_TRACE(Road == sxtest::THarnessInput::Editor ? "batch road" : "main window");
    const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File(Road == sxtest::THarnessInput::Editor ? "batch" : "main"), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::vector<TFontRow> Fonts = FontTable(R.Files[0]);
    ASSERT_FALSE(Fonts.empty());
    for (const TFontRow& F : Fonts) {
      SCOPED_TRACE(F.Name);
      EXPECT_EQ(F.Emb, "yes");
      EXPECT_EQ(F.Sub, "yes");
      const std::string Name = F.Name.substr(F.Name.find('+') + 1);
      EXPECT_TRUE(Name.rfind("Tahoma", 0) != 0 && Name.rfind("MSSansSerif", 0) != 0) << "named after the missing face";
    }
    sxtest::ExpectSameWords(sxtest::SpacedWords(PdfToText(R.Files[0])), Words);
    Pages.push_back(sxtest::PdfWordLines(R.Files[0]));
  }
  ASSERT_EQ(Pages[0].size(), Pages[1].size());
  for (std::size_t L = 0; L < Pages[0].size(); ++L) {
    ASSERT_EQ(Pages[0][L].size(), Pages[1][L].size()) << "line " << L;
    for (std::size_t W = 1; W < Pages[0][L].size(); ++W) {
      const double Batch = Pages[0][L][W].Left - Pages[0][L][W - 1].Right;
      const double Main = Pages[1][L][W].Left - Pages[1][L][W - 1].Right;
      EXPECT_NEAR(Main, Batch, 0.5) << "before " << Pages[0][L][W].Text;
    }
  }
}

// A font table of names this system lacks, two a charset (ANSI on the
// simple path, Cyrillic, Greek and Central European on the composite one),
// on both roads to the PDF engine: the names the font layer draws with one
// stand-in face are one font resource a charset, and every resource of
// that face embeds one program holding all their glyphs. Every word reads
// back, and both roads draw the same page.
TEST(ConvertHarnessPdfFonts, NamesOfOneStandInFaceShareItsResourceAndProgram) {
  TTempDir Dir;
  const std::string In = Dir.File("names.rtf");
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Qz Absent One;}{\\f1\\fnil\\fcharset0 Qz Absent Two;}"
         "{\\f2\\fnil\\fcharset204 Qz Absent Three;}{\\f3\\fnil\\fcharset204 Qz Absent Four;}"
         "{\\f4\\fnil\\fcharset161 Qz Absent Five;}{\\f5\\fnil\\fcharset161 Qz Absent Six;}"
         "{\\f6\\fnil\\fcharset238 Qz Absent Seven;}{\\f7\\fnil\\fcharset238 Qz Absent Eight;}}\\f0\\fs24 "
         "alpha {\\f1 beta} {\\f2 \\u1078?\\u1080?\\u1079?\\u1085?\\u1100?} {\\f3 \\u1084?\\u1080?\\u1088?} "
         "{\\f4 \\u955?\\u972?\\u947?\\u959?\\u962?} {\\f5 \\u966?\\u969?\\u962?} "
         "{\\f6 \\u380?\\u243?\\u322?w} {\\f7 \\u347?wiat\\u322?o}\\par}";
  std::vector<std::string> Pages;
  for (const auto Road : {sxtest::THarnessInput::InputRtf, sxtest::THarnessInput::Editor}) {
    SCOPED_TRACE(Road == sxtest::THarnessInput::InputRtf ? "rich-edit road" : "batch road");
    const std::string Out = Dir.File(Road == sxtest::THarnessInput::InputRtf ? "richedit" : "batch");
    const auto R = sxtest::RunConvertHarness(In, "pdf", Out, Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::string File = R.Files[0];
    std::string Report;
    EXPECT_TRUE(QpdfAccepts(File, &Report)) << Report;
    const auto Fonts = FontTable(File);
    EXPECT_EQ(Fonts.size(), 4u) << pdftest::Run("pdffonts '" + File + "'");
    std::set<std::string> Faces;
    for (const TFontRow& F : Fonts) {
      SCOPED_TRACE(F.Name);
      if (F.Type != "CID TrueType") continue;
      EXPECT_EQ(F.Emb, "yes");
      EXPECT_EQ(F.Uni, "yes");
      Faces.insert(F.Name);
    }
    EXPECT_EQ(EmbeddedPrograms(File), Faces.size());
    EXPECT_EQ(Words(PdfToText(File)),
              "alpha beta \u0436\u0438\u0437\u043D\u044C \u043C\u0438\u0440 "
              "\u03BB\u03CC\u03B3\u03BF\u03C2 \u03C6\u03C9\u03C2 \u017C\u00F3\u0142w \u015Bwiat\u0142o");
    pdftest::Run("pdftoppm -r 40 -png -singlefile '" + File + "' '" + Out + "'");
    Pages.push_back(ReadFile(Out + ".png"));
    EXPECT_FALSE(Pages.back().empty());
  }
  EXPECT_TRUE(Pages[0] == Pages[1]) << "the two roads draw the page differently";
}

// Names of one stand-in face in mixed order, the same name regular and bold,
// simple (ANSI) and composite (Cyrillic) runs taking turns: each kind gets
// its own resource once, whichever name asks first, and every word is
// measured with its own kind's widths (the same word as wide in every name
// of a kind, bold wider than regular) and reads back.
TEST(ConvertHarnessPdfFonts, NamesInMixedOrderKeepTheirOwnStyleAndCharset) {
  TTempDir Dir;
  const std::string In = Dir.File("mixed.rtf");
  const std::string Cyr = "\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?";
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Qz Absent One;}{\\f1\\fnil\\fcharset204 Qz Absent Two;}"
         "{\\f2\\fnil\\fcharset0 Qz Absent Three;}{\\f3\\fnil\\fcharset204 Qz Absent Four;}}\\f0\\fs24 "
      << "{\\f2 Maximum} {\\f1 " << Cyr << "} {\\f0\\b Maximum} {\\f3 " << Cyr << "} {\\f0 Maximum} {\\f2\\b Maximum} "
      << "{\\f1\\b " << Cyr << "} {\\f3\\b " << Cyr << "} {\\f1 " << Cyr << "} {\\f2 Maximum}\\par}";
  // Bold or not, word by word.
  const std::vector<bool> Bold = {false, false, true, false, false, true, true, true, false, false};
  for (const auto Road : {sxtest::THarnessInput::InputRtf, sxtest::THarnessInput::Editor}) {
    SCOPED_TRACE(Road == sxtest::THarnessInput::InputRtf ? "rich-edit road" : "batch road");
    const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    const std::string File = R.Files[0];
    const std::string Listing = pdftest::Run("pdffonts '" + File + "'");
    const auto Fonts = FontTable(File);
    EXPECT_EQ(Fonts.size(), 4u) << Listing;
    EXPECT_EQ(std::count_if(Fonts.begin(), Fonts.end(), [](const TFontRow& F) { return F.Type == "CID TrueType"; }), 2)
        << Listing;
    // Word boxes in reading order: the text, and the width each was drawn with.
    const std::string Boxes = PdfToText(File, "-bbox");
    const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<std::string> Texts;
    std::vector<double> Widths;
    for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It) {
      Texts.push_back((*It)[3]);
      Widths.push_back(std::stod((*It)[2]) - std::stod((*It)[1]));
    }
    const std::string Privet = "\u041F\u0440\u0438\u0432\u0435\u0442";
    const std::vector<std::string> Want = {"Maximum", Privet, "Maximum", Privet, "Maximum",
                                           "Maximum", Privet, Privet,    Privet, "Maximum"};
    ASSERT_EQ(Texts, Want) << Boxes;
    // Per word, the width of the first word of its text and weight.
    std::map<std::pair<std::string, bool>, double> First;
    for (std::size_t I = 0; I < Want.size(); ++I) {
      SCOPED_TRACE("word " + std::to_string(I));
      const double W = First.emplace(std::make_pair(Want[I], bool(Bold[I])), Widths[I]).first->second;
      EXPECT_NEAR(Widths[I], W, 0.01);
    }
    for (const std::string& T : {std::string("Maximum"), Privet}) {
      const double Regular = First[std::make_pair(T, false)], Heavy = First[std::make_pair(T, true)];
      EXPECT_GT(Heavy, Regular + 0.5) << T << ": bold drawn as wide as regular";
    }
  }
}

// A Courier and an Arial run inside a line of Times text: each run's text
// starts at its own position, and all of them on the line's one baseline,
// however the faces' metrics differ (the content stream's Td operators).
TEST(ConvertHarnessPdfBaseline, RunsOfDifferentFacesShareTheirLinesBaseline) {
  TTempDir Dir;
  const std::string In = Dir.File("faces.rtf");
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier New;}"
         "{\\f2\\fswiss Arial;}}\\f0\\fs24 Hello world {\\f1 code here} and more {\\f2 sans text} end.\\par "
         "Second {\\f1\\fs36 bigger code} line.\\par}";
  const auto R = sxtest::RunConvertHarness(In, "pdf", Dir.File("out"), sxtest::THarnessInput::InputRtf);
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files.size(), 1u);
  const std::string Plain = Dir.File("plain.pdf");
  pdftest::Run("qpdf --qdf --object-streams=disable '" + R.Files[0] + "' '" + Plain + "'");
  std::istringstream Stream(ReadFile(Plain));
  std::vector<std::string> Ys;
  for (std::string L; std::getline(Stream, L);) {
    double X = 0, Y = 0;
    char Op[3] = {};
    if (std::sscanf(L.c_str(), "%lf %lf %2s", &X, &Y, Op) == 3 && std::string(Op) == "Td") Ys.push_back(std::to_string(Y));
  }
  ASSERT_EQ(Ys.size(), 8u) << "one text position per run";
  for (std::size_t I = 1; I < 5; ++I) EXPECT_EQ(Ys[I], Ys[0]) << "run " << I << " of the first line";
  for (std::size_t I = 6; I < 8; ++I) EXPECT_EQ(Ys[I], Ys[5]) << "run " << I - 5 << " of the second line";
  EXPECT_NE(Ys[0], Ys[5]);
}

namespace {
// The boxes of the red, the blue and the green text of a page, as PIL finds
// them: "left top right bottom" each.
const char* const TextBoxes = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
for want in (0, 2, 1):
    mask = Image.new('L', im.size)
    mask.putdata([255 if p[want] > 100 and all(p[k] < 100 for k in range(3) if k != want) else 0 for p in im.getdata()])
    print(*(mask.getbbox() or (0, 0, 0, 0)))
)PY";
}  // namespace

// Cells of upward (red), downward (blue) and plain (green) text: the PDF page
// at 96 dpi has each text where the PNG page draws it, the turned ones too
// (their baseline lies one ascent across the line from the item's corner,
// along the text's own down direction).
TEST(ConvertHarnessPdfBaseline, TurnedTextLandsWhereThePngPageDrawsIt) {
  if (sxtest::RunStatus("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "PIL missing";
  TTempDir Dir;
  const std::string In = Dir.File("turned.rtf");
  std::ofstream(In, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
         "\\red0\\green160\\blue0;}\\f0\\fs24 \\trowd\\cltxbtlr\\cellx1500\\cltxtbrl\\cellx3000\\cellx6000 "
         "\\pard\\intbl\\cf1 Upwards text\\cell \\pard\\intbl\\cf2 Downwards text\\cell \\pard\\intbl\\cf3 Plain\\cell "
         "\\row \\pard\\cf0 After\\par }";
  std::ofstream(Dir.File("boxes.py")) << TextBoxes;
  std::vector<std::array<int, 12>> Boxes;
  for (const char* Format : {"png", "pdf"}) {
    SCOPED_TRACE(Format);
    const auto R = sxtest::RunConvertHarness(In, Format, Dir.File(std::string("out.") + Format),
                                             sxtest::THarnessInput::InputRtf);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    std::string Page = R.Files[0];
    if (std::string(Format) == "pdf") {
      ASSERT_EQ(sxtest::RunStatus("/usr/bin/pdftoppm -r 96 -png -singlefile " + sxtest::HarnessQuote(Page) + " " +
                                  sxtest::HarnessQuote(Dir.File("page"))),
                0);
      Page = Dir.File("page.png");
    }
    std::istringstream Out(sxtest::RunCommand("/usr/bin/python3 " + sxtest::HarnessQuote(Dir.File("boxes.py")) + " " +
                                              sxtest::HarnessQuote(Page)));
    std::array<int, 12> B{};
    for (int& V : B) Out >> V;
    EXPECT_GT(B[3] - B[1], 50) << "the upward text runs up the page";
    EXPECT_GT(B[7] - B[5], 50) << "the downward text runs down the page";
    Boxes.push_back(B);
  }
  ASSERT_EQ(Boxes.size(), 2u);
  const char* const Edges[] = {"left", "top", "right", "bottom"};
  const char* const Texts[] = {"upward", "downward", "plain"};
  for (int I = 0; I < 12; ++I) EXPECT_NEAR(Boxes[1][I], Boxes[0][I], 2) << Texts[I / 4] << " text, " << Edges[I % 4];
}
