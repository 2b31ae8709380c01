// What characters a run holds, decided by its face and code page, on the
// three roads to a page: the batch's (the input editor's import and
// export), the main window's (its plain lines) and the rich edit's own
// reading (--input-rtf). Each PDF is read back by pdftotext and compared
// with LibreOffice's text of the same file (soffice --cat), a symbol face's
// codes taken as the characters they stand for, as Word draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "support/ScratchDir.h"
#include "support/SqueezedText.h"
#include "support/TestFiles.h"
#include "tools/HarnessFormats.h"
#include "tools/HarnessRoads.h"

namespace {

namespace fs = std::filesystem;
using sxtest::RunCommand;
using sxtest::ShellQuote;
using sxtest::Squeezed;


const std::string Fonts =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Wingdings;}"
    "{\\f2\\froman\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset0 OpenSymbol;}{\\f4\\fnil\\fcharset2 Wingdings 2;}"
    "{\\f5\\fnil\\fcharset2 Wingdings 3;}{\\f6\\fnil\\fcharset2 Webdings;}{\\f7\\fcharset0\\cpg1251 Cyr;}"
    "{\\f8\\fcharset204 Cyr2;}{\\f9\\fcharset0 Latin;}{\\f10\\fnil\\fcharset2 OpenSymbol;}"
    "{\\f11\\fnil\\fcharset0 Wingdings;}{\\f12\\fnil\\fcharset128 OpenSymbol;}{\\f13\\fnil\\fcharset128 Wingdings;}}";

// Two lists in Wingdings, as LibreOffice writes a Word document's bullets:
// the face is the list level's, not the "\listtext"'s.
const std::string Lists =
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0"
    "{\\leveltext \\'01\\u61607 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1}"
    "{\\list\\listtemplateid2{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0"
    "{\\leveltext \\'01\\u61692 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid2}"
    "{\\list\\listtemplateid3{\\listlevel\\levelnfc23{\\leveltext \\'01\\u61656 ?;}{\\levelnumbers;}\\f1}\\listid3}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}{\\listoverride\\listid3\\ls3}}";

struct TCase {
  const char* Why;
  std::string Body;  // after the font table
  const char* Want;  // LibreOffice's text, blanks and line ends left out
};

const TCase Cases[] = {
    // A list level's face.
    {"Wingdings list bullets in the level's face",
     Lists + "\\pard\\plain{\\listtext\\pard\\plain \\u61607\\'3f\\tab}\\ls1\\li720\\fi-360 Square bullet\\par"
             "\\pard\\plain{\\listtext\\pard\\plain \\u61692\\'3f\\tab}\\ls2\\li720\\fi-360 Check bullet\\par"
             "\\pard\\plain{\\listtext\\pard\\plain \\u61656\\'3f\\tab}\\ls3\\li720\\fi-360 Arrow bullet\\par}",
     "\u25AASquarebullet\u2713Checkbullet\u27A2Arrowbullet"},
    {"a list text naming its face keeps it",
     Lists + "\\pard\\plain{\\listtext\\pard\\plain\\f2 \\'b7\\tab}\\ls1\\li720 Named\\par}", "\u2022Named"},
    {"a list's code outside any list is Symbol's", "{\\listtext\\pard\\plain \\u61623\\'3f\\tab}Loose\\par}",
     "\u2022Loose"},
    // LibreOffice's own bullet face holds text of its code page.
    {"OpenSymbol's dash", "\\f3 \\'96 x\\f0  first\\par}", "\u2013xfirst"},
    // A symbol face reads its bytes as under \fcharset0 whatever charset it
    // is given: LibreOffice writes its bullet face with \fcharset128.
    {"OpenSymbol's dash marked Japanese", "\\f12 \\'96 x\\f0  first\\par}", "\u2013xfirst"},
    {"and in a list text", "{\\listtext\\pard\\plain\\f12 \\'96\\tab}Item\\par}", "\u2013Item"},
    {"Wingdings marked Japanese", "A {\\f13 \\'fc\\'a7} B\\par}", "A\u2713\u25AAB"},
    // A font's code page.
    {"\\cpg over \\fcharset0", "\\f7 \\'c8\\'ec\\'ff\\par}", "\u0418\u043C\u044F"},
    {"\\fcharset204", "\\f8 \\'c8\\'ec\\'ff\\par}", "\u0418\u043C\u044F"},
    {"\\fcharset0", "\\f9 \\'c8\\'ec\\'ff\\par}", "\u00C8\u00EC\u00FF"},
    // Symbol faces: a code as a byte, as \u and in the symbol area.
    {"Symbol's codes", "A {\\f2 \\'61\\'62} {\\f2 \\u61537\\'3f} {\\u61538\\'3f} B\\par}", "A\u03B1\u03B2\u03B1\u03B2B"},
    {"Wingdings' codes", "A {\\f1 \\'fc} {\\f1 \\u-3844\\'3f} {\\f1 \\'a7} B\\par}", "A\u2713\u2713\u25AAB"},
    {"Wingdings 2, 3 and Webdings", "A {\\f4 \\'50} {\\f5 \\'21} {\\f6 \\'61} B\\par}", "A\u2713\u2B60\u2714B"},
    {"a DEL byte in symbol runs", "C {\\f2 \\'61\\'7f\\'62} D {\\f1 \\'61\\'7f\\'62} E\\par}",
     "C\u03B1\u03B2D\u264B\u264CE"},
    {"Wingdings 2, 3 and Webdings codes as \\u",
     "A {\\f4 \\u61520\\'3f} {\\f5 \\u61473\\'3f} {\\f6 \\u61537\\'3f} B\\par}", "A\u2713\u2B60\u2714B"},
    {"the DEL code as \\u, in a symbol run and outside",
     "C {\\f2 \\u61537\\'3f\\u61567\\'3f\\u61538\\'3f} D {\\u61567\\'3f} E\\par}", "C\u03B1\u03B2DE"},
    {"a symbol blank as \\u, in a symbol run and outside", "A{\\u61472\\'3f}B {\\f2 \\'61\\u61472\\'3f\\'62} C\\par}",
     "AB\u03B1\u03B2C"},
    {"a symbol face marked as text still draws its codes", "A {\\f11 \\u61692\\'3f} {\\f11 \\u61607\\'3f} B\\par}",
     "A\u2713\u25AAB"},
    // LibreOffice's text keeps what a symbol-charset face cannot draw
    // as the characters they are; its page shows them.
    {"characters in symbol-charset runs",
     "A {\\f2 \\u945\\'3f} B {\\f2 \\u8226\\'3f} C {\\f10 \\u8226\\'3f} D {\\f10 \\u10003\\'3f} E {\\f10 \\u945\\'3f} F\\par}",
     "A\u03B1B\u2022C\u2022D\u2713E\u03B1F"},
    // The bullets LibreOffice writes for a disc, circle and square list
    // (its HTML list types) are private-use codes its bullet face draws.
    {"LibreOffice's list-type bullets in its bullet face",
     "A {\\f10 \\u57352\\'3f} {\\f10 \\u57353\\'3f} {\\f10 \\u57355\\'3f} B {\\f3 \\u57352\\'3f} {\\f3 \\u57353\\'3f} "
     "{\\f3 \\u57355\\'3f} C\\par}",
     "A\u25CF\u274D\u2750B\u25CF\u274D\u2750C"},
};

const struct {
  const char* Name;
  THarnessInput Input;
} Roads[] = {{"the editor's", hiEditor}, {"the main window's", hiMainWindow}, {"the rich edit's own", hiInputRtf}};

class RtfCharacterRoads : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
    fs::create_directories(Data());
  }
  fs::path Data() const { return Work.Path() / "data"; }

  // In's page on a road as pdftotext reads it, its layout kept.
  std::string PageText(const fs::path& In, THarnessInput Input) {
    const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
    EXPECT_TRUE(Pdf);
    if (!Pdf) return {};
    const fs::path Out = Work.Path() / "out.pdf";
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Data().string() + "/", In.string(), Input, "pdf", Pdf, Out.string());
    EXPECT_FALSE(Files.empty());
    std::string Text;
    for (const std::string& F : Files) {
      Text += RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(F) + " - 2>/dev/null");
      fs::remove(F);
    }
    return Text;
  }

  // In as the editor saves it as RTF.
  fs::path SavedAsRtf(const fs::path& In) {
    const fs::path Out = Work.Path() / ("saved-" + In.filename().string());
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Data().string() + "/", In.string(), hiEditor, "rtf", nullptr, Out.string());
    EXPECT_EQ(Files.size(), 1u);
    return Files.empty() ? Out : fs::path(Files.front());
  }

  sxtest::TScratchDir Work{"rtf-character-roads"};
  TEditorLibrary EditorLibrary;
  TForm Form{nullptr};
};

}  // namespace

TEST_F(RtfCharacterRoads, EveryRoadShowsWhatLibreOfficeReads) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    const fs::path In = Work.Path() / "in.rtf";
    std::ofstream(In, std::ios::binary) << Fonts << C.Body;
    for (const auto& R : Roads) {
      SCOPED_TRACE(R.Name);
      const std::string Text = PageText(In, R.Input);
      EXPECT_EQ(Squeezed(Text), C.Want) << Text;
    }
  }
}

// List texts as Word and LibreOffice show them, and as the editor saves
// them: what is read back from the saved RTF is what the original shows.
TEST_F(RtfCharacterRoads, ListTextsReadAndSavedAsTheOriginalShowsThem) {
  // Rows whose second cell holds a nested list item: three with a bullet,
  // and a thousand whose list text is a TAB alone.
  const auto Table = [&](const char* Name, int Count, const char* ListText) {
    std::string Rows;
    for (int Row = 0; Row < Count; ++Row)
      Rows += std::string("\\trowd\\cellx2000\\cellx6000\\pard\\intbl A\\cell {\\listtext") + ListText +
              "}\\pard\\intbl\\ls1\\ilvl2 B\\cell\\row\n";
    const fs::path In = Work.Path() / Name;
    std::ofstream(In, std::ios::binary) << Fonts
                                        << "{\\*\\listtable{\\list{\\listlevel\\f2}{\\listlevel\\f2}{\\listlevel\\f2}"
                                           "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n"
                                        << Rows << "\\pard After\\par}";
    return In;
  };
  const fs::path TableIn = Table("list-table.rtf", 3, "\\pard\\plain\\f2 \\'b7\\tab");
  const fs::path TabTableIn = Table("list-tab-table.rtf", 1000, "\\tab");
  std::string TabRows;
  for (int Row = 0; Row < 1000; ++Row) TabRows += "AB";
  // LibreOffice's bullet face marked Japanese, its dash a list text.
  const fs::path DashIn = Work.Path() / "list-dash.rtf";
  std::ofstream(DashIn, std::ios::binary) << Fonts << "{\\listtext\\pard\\plain\\f12 \\'96\\tab}Item\\par}";
  const struct {
    const char* Why;
    fs::path In;
    std::string Want;  // Word's and LibreOffice's text, blanks and line ends left out
    int Rows = 0;      // a table's rows, each on its line and every line alike
  } Documents[] = {
      {"Word's bullets in list faces the font table lacks",
       fs::path(SX_SOURCE_DIR) / "tests/fixtures/rtf/list-bullet-face-missing.rtf",
       "Word'sbullets,thelistfacesmissingfromthefonttable:\u2022Roundbullet\u25AASquarebullet\u2713Checkbullet"
       "\u27A2Arrowbullet"},
      {"list items in a table's second cells", TableIn, "A\u2022BA\u2022BA\u2022BAfter", 3},
      {"list texts of a TAB alone in a table's second cells", TabTableIn, TabRows + "After", 1000},
      {"OpenSymbol's dash marked Japanese", DashIn, "\u2013Item"},
  };
  for (const auto& C : Documents) {
    SCOPED_TRACE(C.Why);
    const fs::path Saved = SavedAsRtf(C.In);
    for (const auto& R : Roads) {
      SCOPED_TRACE(R.Name);
      for (const fs::path& In : {C.In, Saved}) {
        SCOPED_TRACE(In.filename().string());
        const std::string Text = PageText(In, R.Input);
        EXPECT_EQ(Squeezed(Text), C.Want) << Text;
        if (C.Rows == 0) continue;
        // A row's list item opens with its level's blanks, the same in
        // every row: on each page the rows' lines are one line again and
        // again (pdftotext lays out each page by itself).
        std::istringstream Lines(Text);
        std::vector<std::set<std::string>> PageRows(1);
        int RowCount = 0;
        for (std::string Line; std::getline(Lines, Line);) {
          if (!Line.empty() && Line.front() == '\f') {
            Line.erase(0, 1);
            PageRows.emplace_back();
          }
          if (Line.find('B') == std::string::npos) continue;
          PageRows.back().insert(Line);
          ++RowCount;
        }
        EXPECT_EQ(RowCount, C.Rows);
        for (const std::set<std::string>& Rows : PageRows)
          EXPECT_LE(Rows.size(), 1u) << "[" << *Rows.begin() << "]\n[" << *Rows.rbegin() << "]";
      }
    }
  }
}

// A list paragraph without its "\\listtext" is numbered from its list
// level, on the rich edit's own road, as LibreOffice numbers it (its
// "soffice --cat" text): decimal, letters and roman numbers counted on
// across a list's paragraphs and restarted under a shallower level, a
// bullet level, a label holding two levels' numbers; a list text given is
// shown once; the older "\\pn" numbering beside them.
TEST_F(RtfCharacterRoads, ListParagraphsAreNumberedFromTheListTable) {
  const std::string Doc =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
      "{\\f1\\froman\\fcharset2 Symbol;}}\n"
      "{\\*\\listtable{\\list\\listtemplateid1"
      "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}"
      "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1\\fi-360\\li2160}"
      "\\listid1}"
      "{\\list\\listtemplateid2"
      "{\\listlevel\\levelnfc2\\levelstartat3{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}"
      "\\fi-360\\li1440}\\listid2}}\n"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
      "\\pard\\plain\\f0\\fs24 Start\\par\n"
      "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 First\\par\n"
      "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 Second\\par\n"
      "\\pard\\plain\\ls1\\ilvl1\\fi-360\\li1440\\f0\\fs24 Nested\\par\n"
      "\\pard\\plain\\ls1\\ilvl1\\fi-360\\li1440\\f0\\fs24 Nested two\\par\n"
      "\\pard\\plain\\ls1\\ilvl2\\fi-360\\li2160\\f0\\fs24 Deep bullet\\par\n"
      "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 Third\\par\n"
      "\\pard\\plain\\ls1\\ilvl1\\fi-360\\li1440\\f0\\fs24 Restarted\\par\n"
      "{\\listtext\\pard\\plain\\f0\\fs24 4.\\tab}\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 Given text\\par\n"
      "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 Fifth\\par\n"
      "\\pard\\plain\\ls2\\ilvl0\\fi-360\\li720\\f0\\fs24 Roman\\par\n"
      "\\pard\\plain\\ls2\\ilvl1\\fi-360\\li1440\\f0\\fs24 Legal\\par\n"
      "\\pard\\plain\\f0\\fs24{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 Old style\\par\n"
      "\\pard\\plain\\f0\\fs24 End\\par}";
  const fs::path In = Work.Path() / "numbered.rtf";
  std::ofstream(In, std::ios::binary) << Doc;
  const std::string Text = PageText(In, hiInputRtf);
  EXPECT_EQ(Squeezed(Text),
            "Start1.First2.Seconda)Nestedb)Nestedtwo\u2022Deepbullet3.Thirda)Restarted4.Giventext5.Fifth(iii)Roman"
            "iii.1.Legal1.OldstyleEnd")
      << Text;
}
