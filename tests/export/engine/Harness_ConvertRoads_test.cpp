// The conversion harness's roads end to end: what it writes is read back by
// the rich-edit control and by outside readers (xmllint, Python's HTML
// parser, pdftotext) and compared word for word with the input, as the
// rich-edit control reads it directly or as the editor imported it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include "export/HarnessRun.h"
#include "editor/controls/DCMemo.h"
#include "editor/text/MemoSource.h"
#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/rtl/CodePages.h"
#include "platform/richedit/RichEdit.h"
#include "support/HtmlPageText.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

const char* const Python = "/usr/bin/python3";


using sxtest::ReadFile;
using sxtest::RunCommand;

// Words separated by blanks, tabs and line ends: the text without its layout
// (the editor turns TABs into blanks and paragraph ends into line breaks).
std::vector<std::string> Words(const std::string& Text) {
  std::vector<std::string> W;
  std::istringstream S(Text);
  for (std::string X; S >> X;) W.push_back(X);
  return W;
}

std::vector<std::string> RichEditWords(const fs::path& File) {
  TRichEdit Edit(nullptr);
  Edit.GetLines()->LoadFromFile(File.string());
  return Words(Edit.GetLines()->GetText());
}

class THarnessRoads : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("sx_roads_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Write(const std::string& Name, const std::string& Bytes) {
    const fs::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Bytes;
    return P;
  }
  fs::path Dir;
};

struct TInput {
  const char* Name;
  const char* Bytes;
  const char* Why;
};

// Formatting, a TAB, characters of the upper code page, markup characters.
const TInput Inputs[] = {
    {"styled.rtf",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
     "\\f0\\fs24 Hello \\b bold\\b0  and \\cf1 red\\cf0\\par \\f1 Second\\tab tabbed\\par caf\\'e9 <tag> & "
     "\\'93more\\'94\\par}",
     "an RTF document"},
    {"notes.txt", "one\r\ntwo\tthree\r\ncaf\xE9 & <b>not bold</b>\r\n", "plain text"},
};

}  // namespace

TEST_F(THarnessRoads, RtfOutputReadsBackWithTheInputsText) {
  for (const TInput& I : Inputs) {
    SCOPED_TRACE(I.Why);
    const fs::path In = Write(I.Name, I.Bytes), Out = Dir / (std::string(I.Name) + ".out.rtf");
    const auto R = sxtest::RunConvertHarness(In.string(), "rtf", Out.string());
    ASSERT_EQ(R.Status, 0) << R.Error;
    EXPECT_EQ(R.Files, std::vector<std::string>{Out.string()});
    EXPECT_EQ(ReadFile(Out).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(RichEditWords(Out), RichEditWords(In));
  }
}

TEST_F(THarnessRoads, HtmlOutputIsTidiedWellFormedAndKeepsTheText) {
  if (!fs::exists(Python) || !fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "python3 or xmllint missing";
  for (const TInput& I : Inputs) {
    SCOPED_TRACE(I.Why);
    const fs::path In = Write(I.Name, I.Bytes);
    // No extension: Save Output adds ".html".
    const fs::path Out = Dir / (fs::path(I.Name).stem().string() + "_page");
    const auto R = sxtest::RunConvertHarness(In.string(), "html", Out.string());
    ASSERT_EQ(R.Status, 0) << R.Error;
    const fs::path Page = Out.string() + ".html";
    ASSERT_EQ(R.Files, std::vector<std::string>{Page.string()});
    const std::string Html = ReadFile(Page);
    // The tidier's hand: a declared code page and indented markup.
    EXPECT_NE(Html.find("<meta charset=\"windows-1252\">"), std::string::npos) << Html;
    EXPECT_NE(Html.find("\n  <title>"), std::string::npos) << Html;
    int Status = -1;
    const std::string Lint = RunCommand("/usr/bin/xmllint --html --noout " + sxtest::HarnessQuote(Page.string()) + " 2>&1", &Status);
    EXPECT_EQ(Status, 0) << Lint;
    EXPECT_EQ(Lint, "");
    EXPECT_EQ(Words(sxtest::HtmlPageText(Page.string(), "cp1252")), RichEditWords(In));
  }
}

TEST_F(THarnessRoads, PlainTextTakesTheEngineRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const TInput& Plain = Inputs[1];
  const fs::path In = Write(Plain.Name, Plain.Bytes), Out = Dir / "notes.pdf";
  const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string());
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_EQ(R.Files, std::vector<std::string>{Out.string()});
  // pdftotext writes UTF-8: the one non-ASCII word is compared as such.
  std::vector<std::string> Want = RichEditWords(In);
  for (std::string& W : Want)
    if (W == "caf\xE9") W = "caf\xC3\xA9";
  EXPECT_EQ(Words(RunCommand("/usr/bin/pdftotext -enc UTF-8 " + sxtest::HarnessQuote(Out.string()) + " -")), Want);
}

// The main window's road (--main-window) gives the engines the plain lines
// of the batch road's text: the same letters in any script, mixed in one
// line too, without the imported formatting (no bold font in the PDF).
TEST_F(THarnessRoads, TheMainWindowRoadCarriesTheBatchRoadsLetters) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const std::string Rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}\\f0 "
      "{\\b \\'cf\\'ee\\'eb\\'f2\\'e0\\'e2\\'e0} \\u913?\\u952?\\u942?\\u957?\\u945? "
      "\\u26481?\\u20140? caf\\u233?\\par}";
  const fs::path In = Write("mixed.rtf", Rtf);
  std::vector<std::string> Read[2];
  for (const auto Road : {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow}) {
    const fs::path Out = Dir / (Road == sxtest::THarnessInput::Editor ? "batch.pdf" : "single.pdf");
    const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::string Q = sxtest::HarnessQuote(Out.string());
    Read[Road == sxtest::THarnessInput::MainWindow] = Words(RunCommand("/usr/bin/pdftotext -enc UTF-8 " + Q + " -"));
    EXPECT_EQ(RunCommand("/usr/bin/pdffonts " + Q).find("Bold") == std::string::npos,
              Road == sxtest::THarnessInput::MainWindow);
  }
  EXPECT_EQ(Read[1], (std::vector<std::string>{"Полтава", "Αθήνα", "東京", "café"}));
  EXPECT_EQ(Read[1], Read[0]);
}

// The main window's road draws the plain lines in the hidden rich edit's own
// face and size (Tahoma 8, as a text file loaded into it), not in the input
// editor's Courier New 10: the pages look and break as the rich edit lays
// out. The size shows in the distance from line to line, in points.
TEST_F(THarnessRoads, TheMainWindowRoadDrawsInTheRichEditsFont) {
  if (!fs::exists("/usr/bin/pdffonts") || !fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  const fs::path In = Write("plain.txt", "Plain lines\r\nof a text file\r\n");
  const fs::path Out = Dir / "plain.pdf";
  const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), sxtest::THarnessInput::MainWindow);
  ASSERT_EQ(R.Status, 0) << R.Error;
  const std::string Fonts = RunCommand("/usr/bin/pdffonts " + sxtest::HarnessQuote(Out.string()));
  EXPECT_EQ(Fonts.find("Courier"), std::string::npos) << Fonts;
  // This system has no Tahoma: the face drawn for it goes into the file,
  // so that every reader draws the widths the page was laid out with.
  EXPECT_NE(Fonts.find(" yes yes "), std::string::npos) << Fonts;
  const std::string Boxes = RunCommand("/usr/bin/pdftotext -bbox " + sxtest::HarnessQuote(Out.string()) + " -");
  std::vector<double> Tops;   // each line's top, once
  const std::regex Top(R"re(yMin="([0-9.]+)")re");
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Top); It != std::sregex_iterator(); ++It) {
    const double Y = std::stod((*It)[1].str());
    if (Tops.empty() || Y > Tops.back() + 1) Tops.push_back(Y);
  }
  ASSERT_GE(Tops.size(), 2u) << Boxes;
  // An 8-point line is about 9 points apart from the next; 10 points take 11.
  EXPECT_GT(Tops[1] - Tops[0], 8.0);
  EXPECT_LT(Tops[1] - Tops[0], 10.2) << "the rich edit's 8 points, not the editor's 10";
}

// What a road's output reads as, its words joined by blanks: the page's
// text (HTML), the rich edit's (RTF) or pdftotext's (PDF).
std::string ReadOutput(const fs::path& File) {
  const std::string Ext = File.extension().string();
  std::vector<std::string> W;
  if (Ext == ".rtf") W = RichEditWords(File);
  else if (Ext == ".html") W = Words(sxtest::HtmlPageText(File.string(), "cp1252"));
  else W = Words(RunCommand("/usr/bin/pdftotext -enc UTF-8 " + sxtest::HarnessQuote(File.string()) + " -"));
  std::string Text;
  for (const std::string& X : W) Text += (Text.empty() ? "" : " ") + X;
  return Text;
}

// A stray NUL byte ends nothing: wherever it sits, the text after it
// reaches every format on the batch road and on the rich edit's own.
TEST_F(THarnessRoads, TextAfterAStrayNulByteIsKept) {
  if (!fs::exists("/usr/bin/pdftotext") || !fs::exists(Python)) GTEST_SKIP() << "pdftotext or python3 missing";
  const std::string Head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ", Nul(1, '\0');
  struct TCase {
    const char* Why;
    std::string Body;
  };
  const TCase Cases[] = {
      {"after a control word", "\\pard\\plain" + Nul + " First line\\par Second line\\par}"},
      {"inside text", "First li" + Nul + "ne\\par Second line\\par}"},
      {"inside a group", "{\\b First" + Nul + " line}\\par Second line\\par}"},
      {"between paragraphs", "First line\\par" + Nul + "\\pard Second line\\par}"},
      {"after \\pard\\plain, before a line break", "\\pard\\plain" + Nul + "\n\\f0 First line\\par Second line\\par}"},
      {"in an ignorable destination", "{\\*\\generator Writer" + Nul + ";}First line\\par Second line\\par}"},
      {"among a \\u's fallback bytes", "First \\u8226" + Nul + "? line\\par Second line\\par}"},
  };
  struct TRoad {
    const char* Format;
    sxtest::THarnessInput Input;
  };
  const TRoad Roads[] = {{"html", sxtest::THarnessInput::Editor},
                         {"rtf", sxtest::THarnessInput::Editor},
                         {"pdf", sxtest::THarnessInput::Editor},
                         {"pdf", sxtest::THarnessInput::InputRtf},
                         {"pdf", sxtest::THarnessInput::MainWindow}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const fs::path In = Write("nul.rtf", Head + C.Body);
    for (const TRoad& Road : Roads) {
      SCOPED_TRACE(std::string(Road.Format) + sxtest::HarnessInputFlag(Road.Input));
      const fs::path Out = Dir / (std::string("out.") + Road.Format);
      const auto R = sxtest::RunConvertHarness(In.string(), Road.Format, Out.string(), Road.Input);
      ASSERT_EQ(R.Status, 0) << R.Error;
      const std::string Text = ReadOutput(Out);
      EXPECT_NE(Text.find("First"), std::string::npos) << Text;
      EXPECT_NE(Text.find("Second line"), std::string::npos) << Text;
      // Nor does a NUL stand for a \u's fallback: the "?" after it is one.
      EXPECT_EQ(Text.find('?'), std::string::npos) << Text;
      fs::remove(Out);
    }
  }
}

// A list's bullet in a symbol-charset font, as three writers give it:
// Word as Symbol's own code (\'b7), LibreOffice as "\u8226" in OpenSymbol (a
// Unicode font its table marks as a symbol charset), and "\u8226" in Symbol
// itself. Every road draws the bullet, never the glyph the character's low
// byte has as a symbol code (a double quote, Symbol's "for all").
TEST_F(THarnessRoads, SymbolCharsetBulletsAreBulletsOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const std::string Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                           "{\\f1\\fnil\\fcharset2 Symbol;}}\\pard\\fi-360\\li720 ";
  const struct {
    const char* Why;
    fs::path In;
  } Cases[] = {
      {"Word: Symbol's code", Write("word.rtf", Head + "{\\f1\\'b7\\tab}Apples\\par{\\f1\\'b7\\tab}Pears\\par}")},
      {"LibreOffice: \\u8226 in OpenSymbol", fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/libreoffice_bullets.rtf"},
      {"\\u8226 in Symbol",
       Write("symbol.rtf", Head + "{\\f1\\fcharset2 \\u8226?}\\tab Apples\\par{\\f1 \\u8226?\\tab}Pears\\par}")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::InputRtf, sxtest::THarnessInput::MainWindow}) {
      SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
      const fs::path Out = Dir / "bullets.pdf";
      const auto R = sxtest::RunConvertHarness(C.In.string(), "pdf", Out.string(), Road);
      ASSERT_EQ(R.Status, 0) << R.Error;
      // As laid out: a bullet in Symbol sits on its line, whatever order the
      // page's text runs come in.
      std::string Text;
      for (const std::string& W :
           Words(RunCommand("/usr/bin/pdftotext -layout -enc UTF-8 " + sxtest::HarnessQuote(Out.string()) + " -")))
        Text += (Text.empty() ? "" : " ") + W;
      EXPECT_NE(Text.find("\u2022 Apples"), std::string::npos) << Text;
      EXPECT_NE(Text.find("\u2022 Pears"), std::string::npos) << Text;
      EXPECT_EQ(Text.find('"'), std::string::npos) << Text;
      EXPECT_EQ(Text.find("\u2200"), std::string::npos) << Text;
      fs::remove(Out);
    }
  }
}

// Whether every font of an RTF file is in the ANSI code page (charsets 0 and
// 1): only then does the text read back as ANSI show each character.
bool AllFontsAnsi(const std::string& Rtf) {
  const std::string Key = "\\fcharset";
  for (size_t P = Rtf.find(Key); P != std::string::npos; P = Rtf.find(Key, P + 1)) {
    const int Charset = std::atoi(Rtf.c_str() + P + Key.size());
    if (Charset != 0 && Charset != 1) return false;
  }
  return true;
}

// What the editor imported, the RTF it writes gives back to the rich edit:
// the import's own losses (headers, pictures) are the importer's business,
// not the road's. Documents with fonts of other code pages (or symbols) are
// left out: their characters read back as ANSI become "?".
TEST_F(THarnessRoads, CorpusDocumentsReadBackWithTheEditorsText) {
  const fs::path Corpus = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::is_directory(Corpus)) GTEST_SKIP() << "corpus absent";
  int Seen = 0;
  for (const auto& Entry : fs::directory_iterator(Corpus)) {
    if (Entry.path().extension() != ".rtf") continue;
    SCOPED_TRACE(Entry.path().filename().string());
    const fs::path Out = Dir / (Entry.path().stem().string() + ".out.rtf");
    const auto R = sxtest::RunConvertHarness(Entry.path().string(), "rtf", Out.string());
    if (R.Status == 1 && R.Error.find("has no text") != std::string::npos) continue;
    ASSERT_EQ(R.Status, 0) << R.Error;
    if (!AllFontsAnsi(ReadFile(Out))) continue;
    TDCMemo Editor(nullptr);
    Editor.ImportFromFile(Entry.path().string());
    // The editor's characters as ANSI text, as the rich edit's text reads
    // back: a character of a run in another code page becomes "?" there too.
    WideString Chars;
    for (Integer I = 0; I < Editor.GetSource()->GetStrings()->GetCount(); ++I)
      Chars += (I ? u"\r\n" : u"") + Editor.LineUnicode(I);
    EXPECT_EQ(RichEditWords(Out), Words(WideToAnsi(Chars)));
    ++Seen;
  }
  EXPECT_GT(Seen, 0);
}

namespace {
// Words of a text, sorted; the rich edit's text shows a picture as "?",
// which parts words as the picture does on a page.
std::vector<std::string> SortedWords(std::string Text) {
  std::replace(Text.begin(), Text.end(), '?', ' ');
  std::vector<std::string> Out;
  for (std::string& W : Words(Text))
    if (std::any_of(W.begin(), W.end(), [](unsigned char C) { return std::isalnum(C); })) Out.push_back(std::move(W));
  std::sort(Out.begin(), Out.end());
  return Out;
}

// For each page file: its format, size, and whether it holds dark ink.
const char* const PageScript = R"PY(
import sys
from PIL import Image
for f in sys.argv[1:]:
    im = Image.open(f); im.verify()
    im = Image.open(f); im.load()
    ink = im.convert('L').point(lambda v: 255 if v < 128 else 0).getbbox() is not None
    print(im.format, im.size[0], im.size[1], ink)
)PY";

// The text of every cell of every sheet, as xlrd reads the workbook.
const char* const SheetScript = R"PY(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for sh in book.sheets():
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            v = sh.cell_value(r, c)
            if isinstance(v, str) and v.strip(): print(v)
)PY";
}  // namespace

// The rich-edit road's fixtures (each a fault of that road once) in every
// engine format, each file judged by its own outside reader: the PDF by
// qpdf and pdftotext (the rich edit's words, as many pages as it has), the
// pages by PIL (format, A4 at 96 dpi, ink; as many as the PDF's), SVG by
// xmllint and rsvg-convert, the workbook by xlrd (the words in its cells).
TEST_F(THarnessRoads, RichEditFixturesReadBackInEveryFormatsReader) {
  for (const char* Tool : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/xmllint",
                           "/usr/bin/rsvg-convert"})
    if (!fs::exists(Tool)) GTEST_SKIP() << Tool << " missing";
  if (sxtest::RunStatus(std::string(Python) + " -c 'import PIL, xlrd' 2>/dev/null") != 0) GTEST_SKIP() << "PIL or xlrd missing";
  const fs::path PageCheck = Write("pages.py", PageScript), SheetCheck = Write("sheet.py", SheetScript);
  struct TFixture {
    const char* File;
    const char* SheetLoses;   // words the workbook is known to lose, or ""
  } const Fixtures[] = {
      {"richedit_tall_row.rtf", ""},
      {"richedit_sections.rtf", ""},
      {"richedit_exact_line.rtf", ""},
      {"richedit_wide_cells.rtf", ""},
      {"richedit_shape_pictures.rtf", ""},
      {"richedit_turned_cells.rtf", ""},
      {"richedit_turned_pictures.rtf", ""},
      {"richedit_wmf_goal.rtf", ""},
      {"richedit_wmf_stretchblt.rtf", ""},
  };
  const fs::path Folder = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf";
  for (const TFixture& F : Fixtures) {
    SCOPED_TRACE(F.File);
    const fs::path In = Folder / F.File;
    std::string Text;
    for (const std::string& W : RichEditWords(In)) Text += W + " ";
    const std::vector<std::string> Want = SortedWords(Text);
    ASSERT_FALSE(Want.empty());
    const std::string Stem = fs::path(F.File).stem().string();
    auto Convert = [&](const std::string& Format) {
      const fs::path Out = Dir / (Stem + "_" + Format);
      fs::create_directories(Out);
      const auto R = sxtest::RunConvertHarness(In.string(), Format, (Out / ("out." + Format)).string(),
                                               sxtest::THarnessInput::InputRtf);
      EXPECT_EQ(R.Status, 0) << Format << ": " << R.Error;
      std::vector<std::string> Pages;   // the files of the format itself
      for (const std::string& File : R.Files)
        if (fs::path(File).extension() == "." + Format) Pages.push_back(File);
      return Pages;
    };
    auto Quoted = [](const std::vector<std::string>& Files) {
      std::string Q;
      for (const std::string& File : Files) Q.append(1, ' ').append(sxtest::HarnessQuote(File));
      return Q;
    };

    const std::vector<std::string> Pdf = Convert("pdf");
    ASSERT_EQ(Pdf.size(), 1u);
    const std::string P = sxtest::HarnessQuote(Pdf[0]);
    int Status = -1;
    const std::string Check = RunCommand("/usr/bin/qpdf --check " + P + " 2>&1", &Status);
    EXPECT_EQ(Status, 0) << Check;
    EXPECT_EQ(SortedWords(RunCommand("/usr/bin/pdftotext -enc UTF-8 " + P + " -")), Want);
    const std::string Info = RunCommand("/usr/bin/pdfinfo " + P);
    const std::size_t At = Info.find("Pages:");
    ASSERT_NE(At, std::string::npos) << Info;
    const std::size_t PageCount = std::size_t(std::atoi(Info.c_str() + At + 6));

    // The three picture formats' pages, read by one run of PIL.
    std::vector<std::string> Pictures, Lines;
    for (const char* Raster : {"png", "jpg", "bmp"}) {
      SCOPED_TRACE(Raster);
      const std::vector<std::string> Pages = Convert(Raster);
      EXPECT_EQ(Pages.size(), PageCount);
      const std::string Format = std::string(Raster) == "jpg" ? "JPEG" : Raster == std::string("png") ? "PNG" : "BMP";
      Pictures.insert(Pictures.end(), Pages.begin(), Pages.end());
      Lines.insert(Lines.end(), Pages.size(), Format + " 794 1123 True");
    }
    std::istringstream Out(RunCommand(std::string(Python) + " " + sxtest::HarnessQuote(PageCheck.string()) +
                                      Quoted(Pictures) + " 2>&1"));
    std::size_t Read = 0;
    for (std::string Line; std::getline(Out, Line); ++Read)
      EXPECT_EQ(Line, Read < Lines.size() ? Lines[Read] : "") << (Read < Pictures.size() ? Pictures[Read] : "");
    EXPECT_EQ(Read, Pictures.size());

    const std::vector<std::string> Svg = Convert("svg");
    EXPECT_EQ(Svg.size(), PageCount);
    for (const std::string& Page : Svg) {
      const std::string Lint = RunCommand("/usr/bin/xmllint --noout " + sxtest::HarnessQuote(Page) + " 2>&1", &Status);
      EXPECT_EQ(Status, 0) << Lint;
      const std::string Render = RunCommand("/usr/bin/rsvg-convert -o " + sxtest::HarnessQuote(Page + ".png") + " " +
                                            sxtest::HarnessQuote(Page) + " 2>&1", &Status);
      EXPECT_EQ(Status, 0) << Render;
    }

    const std::vector<std::string> Xls = Convert("xls");
    ASSERT_EQ(Xls.size(), 1u);
    std::vector<std::string> Cells = SortedWords(
        RunCommand(std::string(Python) + " " + sxtest::HarnessQuote(SheetCheck.string()) + Quoted(Xls) + " 2>&1", &Status));
    EXPECT_EQ(Status, 0);
    std::vector<std::string> Kept = Want;
    for (const std::string& Lost : SortedWords(F.SheetLoses)) {
      const auto It = std::find(Kept.begin(), Kept.end(), Lost);
      if (It != Kept.end()) Kept.erase(It);
    }
    EXPECT_EQ(Cells, Kept);
  }
}

// LibreOffice writes a control word and a line end before almost every
// run; the line end is layout, so on the editor road its documents keep a
// line per paragraph: the page has no more line breaks than the source has
// words that end a line (\par, \line, \row, \sect, \page).
TEST_F(THarnessRoads, LibreOfficeDocumentsKeepALinePerParagraphOnTheEditorRoad) {
  const fs::path Corpus = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::is_directory(Corpus)) GTEST_SKIP() << "corpus absent";
  const std::regex Break(R"(\\(par|line|row|sect|page)(?![a-zA-Z]))"), Br("<br\\b");
  int Seen = 0;
  for (const auto& Entry : fs::directory_iterator(Corpus)) {
    const std::string Name = Entry.path().filename().string();
    if (Name.rfind("libreoffice_", 0) != 0 || Entry.path().extension() != ".rtf") continue;
    SCOPED_TRACE(Name);
    const std::string Source = ReadFile(Entry.path());
    const fs::path Out = Dir / (Entry.path().stem().string() + ".html");
    const auto R = sxtest::RunConvertHarness(Entry.path().string(), "html", Out.string());
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::string Html = ReadFile(Out);
    const auto Count = [](const std::string& Text, const std::regex& E) {
      return std::distance(std::sregex_iterator(Text.begin(), Text.end(), E), std::sregex_iterator());
    };
    EXPECT_LE(Count(Html, Br), Count(Source, Break));
    ++Seen;
  }
  EXPECT_GT(Seen, 0);
}

struct TInkRow {
  int Y, Left, Right;
};

// The left and right edges of the ink of each row of a page that has ink,
// top to bottom.
std::vector<TInkRow> InkRows(const fs::path& Bmp) {
  const std::vector<unsigned char> Bytes = sxtest::ReadFileBytes(Bmp);
  const TDib Dib = ReadBmp(Bytes.data(), Bytes.size());
  const std::vector<std::uint32_t> Px = DibToBgra32(Dib);
  std::vector<TInkRow> Rows;
  for (int Y = 0; Y < Dib.Height(); ++Y) {
    int L = Dib.Width(), R = -1;
    for (int X = 0; X < Dib.Width(); ++X)
      if ((Px[std::size_t(Y) * std::size_t(Dib.Width()) + std::size_t(X)] & 0xFFFFFF) != 0xFFFFFF) {
        L = std::min(L, X);
        R = X + 1;
      }
    if (R >= 0) Rows.push_back({Y, L, R});
  }
  return Rows;
}

// The ink rows of the first page Road draws of the document In as a bitmap
// (Out), into Rows; the bitmaps are removed.
void RoadInkRows(const std::string& In, const fs::path& Out, sxtest::THarnessInput Road, std::vector<TInkRow>& Rows) {
  const auto R = sxtest::RunConvertHarness(In, "bmp", Out.string(), Road);
  ASSERT_EQ(R.Status, 0) << R.Error;
  ASSERT_FALSE(R.Files.empty());
  Rows = InkRows(R.Files.front());
  for (const auto& F : R.Files) fs::remove(F);
}

// The ink's edges over rows [From, To) of Rows.
std::pair<int, int> InkOf(const std::vector<TInkRow>& Rows, std::size_t From, std::size_t To) {
  std::pair<int, int> E{1 << 30, -1};
  for (std::size_t K = From; K < To && K < Rows.size(); ++K)
    E = {std::min(E.first, Rows[K].Left), std::max(E.second, Rows[K].Right)};
  return E;
}

// The ink's edges over the page's first Height pixel rows of text, from its
// topmost ink down: the top of the first line, whatever its size.
std::pair<int, int> InkOfTop(const std::vector<TInkRow>& Rows, int Height) {
  std::size_t To = 0;
  while (To < Rows.size() && Rows[To].Y < Rows.front().Y + Height) ++To;
  return InkOf(Rows, 0, To);
}

// A right-to-left document as LibreOffice writes it reaches the page right
// aligned on every road: the rich edit reading it, and the editor's two
// roads, which carry its paragraphs' direction in the RTF they write. Its
// last paragraph is English, left to right, at the left margin. The text
// rectangle runs from 25 to 600 pixels.
TEST_F(THarnessRoads, RightToLeftParagraphsStandAtTheRightMarginOnEveryRoad) {
  for (const char* Doc : {"rtl_hebrew_libreoffice.rtf", "rtl_arabic_libreoffice.rtf"}) {
    const fs::path In = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf" / Doc;
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
      SCOPED_TRACE(std::string(Doc) + sxtest::HarnessInputFlag(Road));
      std::vector<TInkRow> Rows;
      ASSERT_NO_FATAL_FAILURE(RoadInkRows(In.string(), Dir / "page.bmp", Road, Rows));
      ASSERT_GE(Rows.size(), 20u);
      // The heading's top (the roads set it in different sizes: 6 rows stay
      // within its line), and the English line's last rows, down from its x-height.
      const auto Heading = InkOfTop(Rows, 6), English = InkOf(Rows, Rows.size() - 8, Rows.size());
      EXPECT_GE(Heading.second, 585) << "the heading ends at the right margin";
      EXPECT_GT(Heading.first, 300) << "and is short";
      EXPECT_LE(English.first, 30) << "the English paragraph starts at the left margin";
      EXPECT_LT(English.second, 500);
    }
  }
}

struct TExactPhrases {
  const char* Doc;
  std::vector<std::string> Phrases;
};

// pdftotext's reading of a page's lines, without the embedding marks
// (U+202A to U+202E) it wraps around each run: the characters and spaces
// of each line in the order a reader meets them.
std::vector<std::string> PdfLines(const fs::path& Pdf) {
  const std::string Text = RunCommand("/usr/bin/pdftotext -l 1 -enc UTF-8 " + sxtest::HarnessQuote(Pdf.string()) + " -");
  std::vector<std::string> Lines{""};
  for (std::size_t K = 0; K < Text.size(); ++K) {
    if (Text.compare(K, 2, "\xE2\x80") == 0 && K + 2 < Text.size() && Text[K + 2] >= '\xAA' && Text[K + 2] <= '\xAE') {
      K += 2;
    } else if (Text[K] == '\n') {
      Lines.emplace_back();
    } else {
      Lines.back() += Text[K];
    }
  }
  return Lines;
}

// Phrases of each right-to-left fixture read back from the PDF's text layer
// exactly, on every road: a heading with a number, a sentence's end with its
// full stop, a comma, a lam-alef ligature (which must give both its letters)
// and a zero-width non-joiner. Shaping a line in the wrong direction moves
// its spaces and stops, and a ligature mapped to its first letter drops the
// alef: either changes these phrases, though every word of the page stays.
TEST_F(THarnessRoads, RightToLeftLinesReadBackExactlyFromThePdfOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const TExactPhrases Cases[] = {
      {"rtl_arabic_libreoffice.rtf", {"المادة 1", "وقد وهبوا عقلا", "بروح الإخاء.", "العامة للأمم المتحدة الإعلان في"}},
      {"rtl_hebrew_libreoffice.rtf", {"סעיף 1", "ברוח של אחווה.", "של האו\"ם אימצה את ההכרזה"}},
      {"rtl_persian_libreoffice.rtf",
       {"ماده ۱", "برادری رفتار کنند.", "جنس ،زبان ،مذهب", "بهره\u200cمند گردد.", "سازمان ملل متحد این اعلامیه"}},
      {"rtl_urdu_libreoffice.rtf", {"دفعہ ۱", "کا سلوک کرنا چاہیے۔", "رنگ ،جنس ،زبان", "میں منظور کیا۔"}},
  };
  for (const TExactPhrases& C : Cases) {
    const fs::path In = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf" / C.Doc;
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
      SCOPED_TRACE(std::string(C.Doc) + sxtest::HarnessInputFlag(Road));
      const fs::path Out = Dir / "page.pdf";
      const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
      ASSERT_EQ(R.Status, 0) << R.Error;
      const std::vector<std::string> Lines = PdfLines(Out);
      for (const std::string& Phrase : C.Phrases) {
        const bool Found = std::any_of(Lines.begin(), Lines.end(),
                                       [&](const std::string& L) { return L.find(Phrase) != std::string::npos; });
        std::string Page;
        for (const std::string& L : Lines) Page += L + "\n";
        EXPECT_TRUE(Found) << "no line reads \"" << Phrase << "\" in\n" << Page;
      }
      fs::remove(Out);
    }
  }
}

// Arabic words (alef lam ain, beh yeh teh) as RTF escapes.
const std::string ArabicA = R"(\u1575?\u1604?\u1593?)", ArabicB = R"(\u1576?\u1610?\u1578?)";

// A right-to-left paragraph that says \ql: the editor holds no alignment
// and shows it at the right, where the roads through the editor put it;
// the rich edit reading the document itself puts it at the left, as
// LibreOffice's page of it does. The English paragraph after it stays at
// the left.
TEST_F(THarnessRoads, ALeftAlignedRightToLeftParagraphStandsWhereItsReaderShowsIt) {
  const fs::path In = Write("ql.rtf", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 \pard\plain\rtlpar\ql\f0\fs24 )" +
                                          ArabicA + " " + ArabicB + R"(\par\pard\plain\ltrpar\ql\f0\fs24 English\par})");
  for (const auto Road :
       {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    std::vector<TInkRow> Rows;
    ASSERT_NO_FATAL_FAILURE(RoadInkRows(In.string(), Dir / "page.bmp", Road, Rows));
    ASSERT_GE(Rows.size(), 4u);
    const auto Arabic = InkOfTop(Rows, 4), English = InkOf(Rows, Rows.size() - 4, Rows.size());
    if (Road == sxtest::THarnessInput::InputRtf) {
      EXPECT_LE(Arabic.first, 30) << "the Arabic line starts at the left margin";
      EXPECT_LT(Arabic.second, 300);
    } else {
      EXPECT_GE(Arabic.second, 585) << "the Arabic line ends at the right margin";
      EXPECT_GT(Arabic.first, 300);
    }
    EXPECT_LE(English.first, 30) << "the English line starts at the left margin";
  }
}

struct TWordBox {
  double Left, Top;
  std::string Text;
};

// The words of a PDF's first page with their left edges and tops, in points.
std::vector<TWordBox> WordBoxes(const fs::path& Pdf) {
  const std::string Boxes = RunCommand("/usr/bin/pdftotext -l 1 -bbox " + sxtest::HarnessQuote(Pdf.string()) + " -");
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<TWordBox> Out;
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It)
    Out.push_back({std::stod((*It)[1].str()), std::stod((*It)[2].str()), (*It)[3].str()});
  return Out;
}

// Pandoc's list items and AbiWord's row numbers in left-to-right paragraphs
// that mix Arabic with an English word: on every road the bullet and the
// number are the leftmost word of their line, though the batch road's RTF
// joins the paragraphs into the lines of one.
TEST_F(THarnessRoads, ListMarksAndRowNumbersStayAtTheStartOfMixedLinesOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const std::string Mixed = ArabicA + " " + ArabicB + " TRUE " + ArabicA;
  const std::string Doc = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 )"
                          R"({\pard\ql\sa180 )" + ArabicB + " " + ArabicA + R"(\par})"
                          R"({\pard\ql\li360\fi-360 \bullet\tx360\tab )" + Mixed + R"(\par})"
                          R"({\pard\ql\li360\fi-360 \bullet\tx360\tab )" + Mixed + R"(\par})"
                          R"({\pard\ql 7 )" + Mixed + R"(\par}})";
  const fs::path In = Write("list.rtf", Doc);
  for (const auto Road :
       {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const fs::path Out = Dir / "list.pdf";
    const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::vector<TWordBox> Words = WordBoxes(Out);
    int Marks = 0;
    for (const TWordBox& Mark : Words) {
      if (Mark.Text != "\u2022" && Mark.Text != "7") continue;
      ++Marks;
      for (const TWordBox& W : Words) {
        if (std::abs(W.Top - Mark.Top) < 2 && &W != &Mark) {
          EXPECT_LT(Mark.Left, W.Left) << Mark.Text << " before " << W.Text;
        }
      }
    }
    EXPECT_EQ(Marks, 3) << "two bullets and a number, each a word of its own";
    fs::remove(Out);
  }
}

struct TWordSpan {
  double Left, Right, Top;
  std::string Text;
};

// Every word of a PDF with its box, in points, page after page.
std::vector<TWordSpan> WordSpans(const fs::path& Pdf) {
  const std::string Boxes = RunCommand("/usr/bin/pdftotext -bbox " + sxtest::HarnessQuote(Pdf.string()) + " -");
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<TWordSpan> Out;
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It)
    Out.push_back({std::stod((*It)[1].str()), std::stod((*It)[3].str()), std::stod((*It)[2].str()), (*It)[4].str()});
  return Out;
}

// Scripts whose words the text layer shapes and draws in a face of its
// choosing (the documents' faces lack them), in paragraphs that fill their
// lines: on every road each word ends inside the column, which ends at 450
// points (600 pixels); a Latin line reaches 450.3 with its last glyph's
// overhang. A line measured otherwise than it is drawn passes it.
TEST_F(THarnessRoads, LinesOfShapedScriptsStayInsideTheColumnOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  for (const char* Doc : {"ltr_sinhala_pandoc.rtf", "ltr_sinhala_libreoffice.rtf", "ltr_gujarati_pandoc.rtf",
                          "ltr_gujarati_libreoffice.rtf", "ltr_malayalam_pandoc.rtf", "ltr_hindi_libreoffice.rtf"}) {
    const fs::path In = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf" / Doc;
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
      SCOPED_TRACE(std::string(Doc) + sxtest::HarnessInputFlag(Road));
      const fs::path Out = Dir / "page.pdf";
      const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
      ASSERT_EQ(R.Status, 0) << R.Error;
      const std::vector<TWordSpan> Words = WordSpans(Out);
      ASSERT_GE(Words.size(), 4u);
      for (const TWordSpan& W : Words) EXPECT_LE(W.Right, 450.5) << W.Text;
      fs::remove(Out);
    }
  }
}

// pandoc's Arabic document: in a left-to-right list item and in a table row,
// "إذا كان TRUE، فإن كبس …". The comma follows the English word on every
// road, as the bidirectional algorithm puts a neutral between a
// left-to-right and a right-to-left word in a left-to-right paragraph; the
// editor's roads write it in an Arabic run of its own code page, after the
// English word's run.
TEST_F(THarnessRoads, AnArabicCommaAfterAnEnglishWordStaysBesideItOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const fs::path In = fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/ltr_arabic_comma_pandoc.rtf";
  for (const auto Road :
       {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const fs::path Out = Dir / "comma.pdf";
    const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    const std::vector<TWordSpan> Words = WordSpans(Out);
    int Beside = 0, True = 0;
    for (const TWordSpan& W : Words) {
      if (W.Text.rfind("TRUE", 0) != 0) continue;
      ++True;
      // pdftotext reads the comma into the word when it touches it.
      if (W.Text == "TRUE\u060C") {
        ++Beside;
        continue;
      }
      for (const TWordSpan& C : Words)
        if (C.Text == "\u060C" && std::abs(C.Top - W.Top) < 4 && std::abs(C.Left - W.Right) < 2) ++Beside;
    }
    EXPECT_EQ(True, 2) << "the list item and the row";
    EXPECT_EQ(Beside, 2) << "each comma right after TRUE";
    fs::remove(Out);
  }
}

struct TDirectionCase {
  const char* Body;
  const char* Sides;  // 'R' or 'L', the side each of Alpha, Beta, Gamma stands at
  const char* Why;
};

// A paragraph runs in the direction in force at its end, whatever was said
// in a group closed before it or before a line break inside it: on every
// road its words stand at that direction's start side.
TEST_F(THarnessRoads, AParagraphsDirectionComesFromItsOwnWordsOnEveryRoad) {
  if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const TDirectionCase Cases[] = {
      {R"({\rtlpar Alpha\par}Beta\par)", "RL", "a group's direction ends with it"},
      {R"(\rtlpar Alpha\par\pard Beta\par)", "RL", "\\pard starts left to right"},
      {R"(Alpha\line\rtlpar Beta\par)", "RR", "a direction word after a line break"},
      {R"(\rtlpar Alpha\line\pard Beta\par)", "LL", "\\pard after a line break"},
      {R"({\rtlpar Alpha\line}Beta\par)", "LL", "a group closed before the paragraph's end"},
      {R"(\rtlpar Alpha\par{\pard Beta\line}Gamma\par)", "RRR", "the paragraph around a group keeps its direction"},
  };
  const char* const Names[] = {"Alpha", "Beta", "Gamma"};
  for (const TDirectionCase& C : Cases) {
    const fs::path In = Write("dir.rtf", std::string(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 )") + C.Body + "}");
    for (const auto Road :
         {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow, sxtest::THarnessInput::InputRtf}) {
      SCOPED_TRACE(std::string(C.Why) + sxtest::HarnessInputFlag(Road) + C.Body);
      const fs::path Out = Dir / "dir.pdf";
      const auto R = sxtest::RunConvertHarness(In.string(), "pdf", Out.string(), Road);
      ASSERT_EQ(R.Status, 0) << R.Error;
      std::string Sides;
      for (std::size_t K = 0; K < std::strlen(C.Sides); ++K)
        for (const TWordBox& W : WordBoxes(Out))
          if (W.Text == Names[K]) Sides += W.Left > 300 ? 'R' : W.Left < 60 ? 'L' : '?';
      EXPECT_EQ(Sides, C.Sides);
      fs::remove(Out);
    }
  }
}

TEST_F(THarnessRoads, BadCallsAnswerWithAStatusAndOneLine) {
  constexpr auto Editor = sxtest::THarnessInput::Editor, InputRtf = sxtest::THarnessInput::InputRtf,
                 MainWindow = sxtest::THarnessInput::MainWindow;
  struct TCase { const char* Input; const char* Format; sxtest::THarnessInput Road; int Status; const char* Why; };
  const TCase Cases[] = {
      {"", "html", Editor, 1, "an empty document converts nothing"},
      {"", "rtf", Editor, 1, "an empty document converts nothing"},
      {"", "png", Editor, 1, "an empty document converts nothing"},
      {"", "png", InputRtf, 1, "an empty document converts nothing, also as its own RTF"},
      {"", "pdf", MainWindow, 1, "an empty document converts nothing, also on the main window's road"},
      {"{\\rtf1 }", "rtf", Editor, 1, "an RTF document without text converts nothing"},
      {"text", "doc", Editor, 3, "an unknown format"},
      {"text", "html", InputRtf, 2, "the input's own RTF is for the engine formats only"},
      {nullptr, "rtf", Editor, 1, "a missing input"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const fs::path In = C.Input ? Write("in.rtf", C.Input) : Dir / "missing.rtf";
    const fs::path Out = Dir / "out";
    const auto R = sxtest::RunConvertHarness(In.string(), C.Format, Out.string(), C.Road);
    EXPECT_EQ(R.Status, C.Status) << R.Error;
    EXPECT_TRUE(R.Files.empty());
    EXPECT_EQ(std::count(R.Error.begin(), R.Error.end(), '\n'), 1) << R.Error;
    EXPECT_FALSE(fs::exists(Out));
  }
}

// An input that is no regular file is refused by name and kind before
// anything opens it: a named pipe without a writer held the open for ever,
// one with a writer was said to hold no text.
TEST_F(THarnessRoads, InputsThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  const fs::path Pipe = Dir / "pipe.rtf", Fed = Dir / "fed.rtf", Folder = Dir / "folder.rtf";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Fed.c_str(), 0600), 0);
  fs::create_directories(Folder);
  const int Writer = ::open(Fed.c_str(), O_RDWR);
  ASSERT_GE(Writer, 0);
  ASSERT_EQ(::write(Writer, "some text\r\n", 11), 11);
  struct TCase { fs::path In; const char* Kind; };
  const TCase Cases[] = {{Pipe, "a named pipe"}, {Fed, "a named pipe"}, {Folder, "a folder"}};
  for (const TCase& C : Cases) {
    for (const char* Format : {"html", "rtf", "pdf"}) {
      SCOPED_TRACE(C.In.string() + " to " + Format);
      const fs::path Out = Dir / (std::string("out.") + Format);
      const auto R = sxtest::RunConvertHarness(C.In.string(), Format, Out.string(), sxtest::THarnessInput::Editor, 60);
      EXPECT_EQ(R.Status, 1) << R.Error;
      EXPECT_EQ(R.Error, "convert-harness: the input " + C.In.string() + " is " + C.Kind +
                             ", not a regular file: nothing converted\n");
      EXPECT_FALSE(fs::exists(Out));
    }
  }
  ::close(Writer);
}

// A full disk at the output: the HTML road fails (status 1) and leaves no
// file, neither its start nor a temporary one. The output's folder is a
// small file system of its own in a mount namespace of the run.
TEST_F(THarnessRoads, AFailedHtmlWriteLeavesNoFile) {
  if (sxtest::RunStatus("unshare -rm true 2>/dev/null", 30) != 0) GTEST_SKIP() << "no mount namespace";
  std::string Text;
  for (int I = 0; I < 3000; ++I) Text += "Line " + std::to_string(I) + " of a document too long for the disk.\r\n";
  const fs::path In = Write("long.txt", Text);
  const fs::path Small = Dir / "small";
  fs::create_directories(Small);
  const fs::path Out = Small / "out.html";
  // The folder is listed from inside, where the small disk is mounted.
  const std::string Script = "mount -t tmpfs -o size=16k none " + sxtest::HarnessQuote(Small.string()) + " && " +
                             sxtest::HarnessQuote(SX_CONVERT_HARNESS) + " " + sxtest::HarnessQuote(In.string()) +
                             " html " + sxtest::HarnessQuote(Out.string()) + " >/dev/null 2>" +
                             sxtest::HarnessQuote((Dir / "err").string()) + "; echo status $?; ls -A " +
                             sxtest::HarnessQuote(Small.string());
  const std::string Listing = sxtest::RunCommand("unshare -rm sh -c " + sxtest::HarnessQuote(Script), nullptr, 300);
  EXPECT_EQ(Listing, "status 1\n") << ReadFile(Dir / "err");
  EXPECT_NE(ReadFile(Dir / "err").find("out.html"), std::string::npos) << ReadFile(Dir / "err");
}

// Save Output to a name that is a symbolic link writes the page into the
// file the link points to; the link stays a link.
TEST_F(THarnessRoads, HtmlThroughALinkWritesItsTarget) {
  const fs::path In = Write("in.txt", "linked words\r\n");
  const fs::path Target = Write("target.html", "old text"), Out = Dir / "out.html";
  fs::create_symlink("target.html", Out);
  const auto R = sxtest::RunConvertHarness(In.string(), "html", Out.string());
  ASSERT_EQ(R.Status, 0) << R.Error;
  EXPECT_TRUE(fs::is_symlink(Out));
  EXPECT_NE(ReadFile(Target).find("linked&nbsp;words"), std::string::npos) << ReadFile(Target);
}

// Every run works in a folder of its own under TMPDIR and removes it, on
// success and on failure.
TEST_F(THarnessRoads, RunsLeaveNoTemporaryFilesBehind) {
  const fs::path Tmp = Dir / "tmp";
  fs::create_directories(Tmp);
  const char* Old = std::getenv("TMPDIR");
  const std::string Saved = Old ? Old : "";
  setenv("TMPDIR", Tmp.c_str(), 1);
  const fs::path In = Write("in.txt", "some text\r\n"), Empty = Write("empty.txt", "");
  const int Html = sxtest::RunConvertHarness(In.string(), "html", (Dir / "o.html").string()).Status;
  const int Bmp = sxtest::RunConvertHarness(In.string(), "bmp", (Dir / "o.bmp").string()).Status;
  const int Failed = sxtest::RunConvertHarness(Empty.string(), "pdf", (Dir / "o.pdf").string()).Status;
  if (Old) setenv("TMPDIR", Saved.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_EQ(Html, 0);
  EXPECT_EQ(Bmp, 0);
  EXPECT_EQ(Failed, 1);
  EXPECT_TRUE(fs::is_empty(Tmp));
}

TEST_F(THarnessRoads, WithoutATidierHtmlIsNotAvailable) {
  const fs::path In = Write("in.txt", "some text\r\n");
  const char* Old = std::getenv("PATH");
  const std::string Saved = Old ? Old : "";
  setenv("PATH", (Dir / "nothing-here").c_str(), 1);
  const auto R = sxtest::RunConvertHarness(In.string(), "html", (Dir / "o.html").string());
  setenv("PATH", Saved.c_str(), 1);
  EXPECT_EQ(R.Status, 3) << R.Error;
  EXPECT_NE(R.Error.find("tidy"), std::string::npos) << R.Error;
  EXPECT_FALSE(fs::exists(Dir / "o.html"));
}
