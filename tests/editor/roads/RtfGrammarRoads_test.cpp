// What a page shows of RTF's groups, on every road to a PDF: the editor's
// (imported, exported as RTF, drawn by the rich edit), the main window's
// (the editor's plain lines), the rich edit's own reading (--input-rtf),
// and the editor's save as RTF read back on the editor's road. Which word
// names a destination and whether its text shows, what "\*" does, the
// "\uc" fallback, what a form field's data says its empty result shows:
// each road takes them from the one grammar, so each shows the same. Each
// PDF is read back by pdftotext, its blanks squeezed out. Skipped where
// pdftotext is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "support/GoldenPictures.h"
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

struct TCase {
  std::string Rtf;
  std::string Want;  // squeezed
  std::string Why;
};

const std::string Head = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 ";

// The destinations Word and the others write whose text no page shows, each
// in the form its writer gives it, with text inside.
const struct {
  const char* Word;
  const char* Own;  // the group as written, its text included
} SkippedDestinations[] = {
    {"stylesheet", "{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}"},
    {"generator", "{\\*\\generator Writer 3.1;}"},
    {"info", "{\\info{\\title Title}{\\author Author}{\\company Company}}"},
    {"company", "{\\*\\company Company}"},
    {"header", "{\\header Page header\\par}"},
    {"footer", "{\\footer Page footer\\par}"},
    {"footnote", "{\\footnote Note text}"},
    {"annotation", "{\\*\\annotation Comment text}"},
    {"atnauthor", "{\\*\\atnauthor Author}"},
    {"bkmkstart", "{\\*\\bkmkstart MarkName}"},
    {"xe", "{\\xe {\\v Entry}}"},
    {"tc", "{\\tc Contents entry}"},
    {"pict", "{\\*\\shppict{\\pict\\pngblip\\picw1\\pich1 0a0b0c}}"},
    {"objdata", "{\\*\\objdata 0105000002000000}"},
    {"docvar", "{\\*\\docvar {VarName}{VarValue}}"},
    {"mmathPr", "{\\*\\mmathPr\\mmathFont34 Cambria}"},
    {"protusertbl", "{\\*\\protusertbl Everyone}"},
    {"fchars", "{\\*\\fchars !),.:;?]\\}}"},
    {"lchars", "{\\*\\lchars ([\\{}"},
    {"wgrffmtfilter", "{\\*\\wgrffmtfilter 2450}"},
    {"template", "{\\*\\template C:\\\\Normal.dotm}"},
    {"ftnsep", "{\\*\\ftnsep Separator}"},
    {"aftnsep", "{\\*\\aftnsep Separator}"},
    {"mhtmltag", "{\\*\\mhtmltag4 <b class=x>}"},
    {"htmltag", "{\\*\\htmltag84 <p>}"},
    {"themedata", "{\\*\\themedata 504b0304}"},
    {"datastore", "{\\*\\datastore 0105000002}"},
    {"rsidtbl", "{\\*\\rsidtbl \\rsid123 Stray}"},
    {"list", "{\\list{\\listname L1;}\\listid1}"},
    {"nonesttables", "{\\nonesttables Fallback\\par}"},
};

// Text inside a skipped destination's group, in each form a writer may give
// the group: its own, its word without "\*", after a blank, after a line
// end, after a stray "*" (text), in a field's result.
TCase DestinationForms(const char* Word, const char* Own) {
  const std::string W = std::string("\\") + Word;
  const std::string Inside = " Hidden words";
  TCase C;
  C.Why = std::string("\\") + Word + " in each form";
  C.Rtf = Head + "1a" + Own + "1b\\par 2a{" + W + Inside + "}2b\\par 3a{ " + W + Inside + "}3b\\par 4a{\r\n" + W +
          Inside + "}4b\\par 5a{*" + W + Inside + "}5b\\par " +
          "6a{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt Link{" + W + Inside + "}}}6b\\par}";
  C.Want = "1a1b2a2b3a3b4a4b5a*5b6aLink6b";
  return C;
}

std::vector<TCase> Cases() {
  std::vector<TCase> All;
  for (const auto& D : SkippedDestinations) All.push_back(DestinationForms(D.Word, D.Own));
  // Destinations whose text shows, each where a skipped one stands around it.
  All.push_back({Head + "a{\\field{\\*\\fldinst SYMBOL 183}{\\fldrslt Result}}b{ \\field{\\*\\fldinst X}{\\fldrslt R2}}c\\par}",
                 "aResultbR2c", "a field's result, the field's word after a blank too"});
  All.push_back({Head + "a{\\object\\objemb{\\*\\objclass Eq}{\\*\\objdata 0105}{\\result Shown}}b\\par}", "aShownb",
                 "an object's result"});
  All.push_back({Head + "a{\\upr{Ansi}{\\*\\ud{Uni}}}b{\\upr{\\b Ansi2}{\\*\\ud{\\b Uni2}}}c\\par}", "aUnibUni2c",
                 "\\upr's Unicode part"});
  All.push_back({Head + "a{\r\n\\*\\cs15 styled}b{\\b\\*\\cs15 bold}c{\\*\\ul under}d\\par}", "astyledbboldcunderd",
                 "a starred word that names no destination is read"});
  All.push_back({Head + "a{\\*\\unknownword gone}b{\\b \\*\\unknownword gone}c\\par}", "abc",
                 "a starred unknown word skips its group, wherever it stands"});
  All.push_back({Head + "Before\\par*After\\par One {\\b*Bold} two{\\i\\*\\unknownword gone} three\\par}",
                 "Before*AfterOne*Boldtwothree", "a star after a word is text; only \\* is the star that marks"});
  All.push_back({Head + "Colon\\:mark, bar\\|mark, tilde\\~mark\\par}", "Colonmark,barmark,tildemark",
                 "\\: and \\| show no text"});
  All.push_back({Head + "a\\u123456789012 ?b\\u-99999 ?c\\u128512 ?d{\\uc0 \\u128515}e\\par}",
                 "a\uFFFDb\uFFFDc\U0001F600d\U0001F603e",
                 "a \\u past 32 bits or below -65536 is no character; one above 65535 is that character"});
  // The fallback of "\u": each text byte, "\'hh", control word or symbol,
  // and "\bin" with its data, counts one; a brace ends it.
  const struct {
    const char* Uc;
    const char* After;
    const char* Want;
  } Fallbacks[] = {
      {"\\uc0", "?B", "A\u00E9?B"},          {"\\uc1", "?B", "A\u00E9B"},
      {"\\uc2", "??B", "A\u00E9B"},          {"\\uc0", "\\'e9B", "A\u00E9\u00E9B"},
      {"\\uc1", "\\'e9B", "A\u00E9B"},       {"\\uc2", "\\'e9\\'e9B", "A\u00E9B"},
      {"\\uc0", "\\bullet B", "A\u00E9\u2022B"}, {"\\uc1", "\\bullet B", "A\u00E9B"},
      {"\\uc2", "\\bullet\\bullet B", "A\u00E9B"}, {"\\uc2", "\\~?B", "A\u00E9B"},
      {"\\uc1", "{B}C", "A\u00E9BC"},        {"\\uc2", "?{B}C", "A\u00E9BC"},
      {"\\uc0", "\\bin1 xB", "A\u00E9B"},    {"\\uc1", "\\bin1 xB", "A\u00E9B"},
      {"\\uc2", "\\bin2 }{?B", "A\u00E9B"},  {"\\uc1", "\\par B", "A\u00E9B"},
  };
  for (const auto& F : Fallbacks)
    All.push_back({Head + F.Uc + " A\\u233" + F.After + "\\par}", F.Want,
                   std::string(F.Uc) + " before " + F.After});
  All.push_back({Head + "\\uc1 a\\u55357 \\u56835 ?b\\u55357?\\u56835?c{\\uc2 d\\u-10179 \\u-8701 ??e}\\par}",
                 "a\U0001F603b\U0001F603cd\U0001F603e", "a surrogate pair, with and without its fallback"});
  // The small files of each fault, as they were met.
  const struct {
    const char* File;
    const char* Want;
  } Files[] = {
      {"dest-after-blank.rtf", "Helloworld"},
      {"dest-after-stray-star.rtf", "*Helloworld"},
      {"header-footnote-after-blank.rtf", "Bodytext"},
      {"newline-before-star.rtf", "Beforestyledwordsafter"},
      {"destinations-without-star.rtf", "BeforeAfter"},
      {"nonesttables.rtf", "StartOuterInnerAInnerBEnd"},
      {"object-result.rtf", "BeforeShownresultAfter"},
      {"upr-ud.rtf", "BeforeUnicodetextAfter"},
      {"uc-skip-counts-words.rtf", "A\u2022ItemB\u00E9cdC\u00E9xyz"},
      {"emoji-two-u-no-fallback.rtf", "Smile\U0001F603done"},
      {"list-group-outside-table.rtf", "Text"},
      {"word-form-fields.rtf", "Agree\u2612Refuse\u2610Name:TypedColour:Two"},
  };
  for (const auto& F : Files) {
    std::ifstream In(sxtest::FixtureFile(std::string("rtf/grammar/") + F.File), std::ios::binary);
    All.push_back({std::string(std::istreambuf_iterator<char>(In), {}), F.Want, F.File});
  }
  // A check box's form data, in its instruction, says what its empty
  // result shows: its state, from its result when that is 0 or 1, else
  // from its default.
  const auto Box = [](const std::string& Data, const std::string& Result = "") {
    return "{\\field{\\*\\fldinst { FORMCHECKBOX }{\\*\\formfield{\\fftype1" + Data + "{\\*\\ffname Box}}}}{\\fldrslt " +
           Result + "}}";
  };
  All.push_back({Head + Box("\\ffres25\\ffdefres0") + " a " + Box("\\ffres25\\ffdefres1") + " b " +
                     Box("\\ffres1\\ffdefres0") + " c " + Box("\\ffres0\\ffdefres1") + " d " + Box("") + " e\\par}",
                 "\u2610a\u2612b\u2612c\u2610d\u2610e",
                 "check boxes clear, checked by default, checked and cleared by their result, with neither"});
  All.push_back({Head + Box("\\ffres1", "Yes") + " a " + Box("\\ffres0", "\\u9746?") + " b\\par}", "Yesa\u2612b",
                 "a check box's result that holds something keeps it"});
  return All;
}

class RtfGrammarRoads : public ::testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(HarnessEngineFormat("pdf"));
    fs::create_directories(Data());
  }
  std::string Data() const { return (Work.Path() / "data").string() + "/"; }
  // The squeezed text of In's PDF on the road.
  std::string PageText(const fs::path& In, THarnessInput Road) {
    const fs::path Out = Work.Path() / "out.pdf";
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Data(), In.string(), Road, "pdf", HarnessEngineFormat("pdf"), Out.string());
    std::string Text;
    for (const std::string& F : Files) {
      Text += RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(F) + " - 2>/dev/null", nullptr, 60);
      fs::remove(F);
    }
    return Squeezed(Text);
  }
  sxtest::TScratchDir Work{"rtf-grammar-roads"};
  TEditorLibrary EditorLibrary;
  TForm Form{nullptr};
};

}  // namespace

TEST_F(RtfGrammarRoads, EveryRoadReadsTheGroupsAlike) {
  const struct {
    const char* Name;
    THarnessInput Input;
  } Roads[] = {{"the editor's", hiEditor}, {"the main window's", hiMainWindow}, {"the rich edit's own", hiInputRtf}};
  for (const TCase& C : Cases()) {
    SCOPED_TRACE(C.Why);
    const fs::path In = Work.Path() / "in.rtf";
    std::ofstream(In, std::ios::binary) << C.Rtf;
    for (const auto& R : Roads) {
      SCOPED_TRACE(R.Name);
      EXPECT_EQ(PageText(In, R.Input), C.Want) << C.Rtf;
    }
    // The editor's save, read back.
    const fs::path Saved = Work.Path() / "saved.rtf";
    const std::vector<std::string> Files = ConvertDocument(&Form, Data(), In.string(), hiEditor, "rtf", nullptr, Saved.string());
    ASSERT_EQ(Files.size(), 1u);
    SCOPED_TRACE("saved as RTF and read back");
    EXPECT_EQ(PageText(Files[0], hiEditor), C.Want);
  }
}
