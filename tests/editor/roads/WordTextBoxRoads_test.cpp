// Word's text boxes (a shape whose result repeats the box for older
// readers, as a drawing object or as paragraphs of text), a shape whose
// result alone holds text, and a SYMBOL field Word left with an empty
// result, on the batch's road (the input editor's import and export) and
// the rich edit's own (--input-rtf) to PDF: the page has every word
// LibreOffice's page of the same document has, and none more often, so the
// box's words come once and a result's own words not at all. Skipped
// without LibreOffice Writer or pdftotext.
// Boxes nested in boxes far deeper than anyone writes give the same words on
// both roads, the rich edit's depth of them, and the batch takes no longer
// over them than over any file of their size.
// Text a shape's group holds outside its parts (before or after its
// instructions, in them between properties, in a group's shapes), and
// shapes or groups of them nested past the rich edit's group depth: both
// roads show the words LibreOffice shows, none lost past a depth.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "support/OfficeTemplates.h"
#include "support/ScratchDir.h"
#include "tools/HarnessFormats.h"
#include "tools/HarnessRoads.h"

namespace {

// A document of tests/fixtures/rtf, words LibreOffice's page of it shows
// (of the boxes, of the field) and words it does not (a result's own).
struct TShapeDocument {
  const char* Name;
  std::vector<const char*> Shown, Unshown;
};
const TShapeDocument ShapeDocuments[] = {
    {"word_text_boxes", {"Sidebar", "northern", "café"}, {}},
    {"word_shape_results", {"Margin", "western", "unchanged"}, {"revised", "Obsolete"}},
};

TEST(WordTextBoxRoads, TheBoxWordsAreOnTheBatchAndRichEditPagesOnce) {
  const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
  ASSERT_TRUE(Pdf);
  sxtest::TScratchDir Work("word-text-box-roads");
  std::filesystem::create_directories(Work.Path() / "data");
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  for (const TShapeDocument& Doc : ShapeDocuments) {
    SCOPED_TRACE(Doc.Name);
    const std::string Rtf = SX_SOURCE_DIR "/tests/fixtures/rtf/" + std::string(Doc.Name) + ".rtf";
    const std::string Office = sxtest::OfficePageText(Rtf);
    if (Office.empty()) GTEST_SKIP() << "LibreOffice Writer or pdftotext is not installed";
    for (const char* Word : Doc.Shown) ASSERT_NE(Office.find(Word), std::string::npos) << Office;
    for (const char* Word : Doc.Unshown) ASSERT_EQ(Office.find(Word), std::string::npos) << Office;
    for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
      SCOPED_TRACE(Road == hiEditor ? "batch road" : "rich edit's own road");
      const std::vector<std::string> Files =
          ConvertDocument(&Form, Work / "data/", Rtf, Road, "pdf", Pdf, Work / (std::string(Doc.Name) + ".pdf"));
      ASSERT_FALSE(Files.empty());
      const std::string Page =
          sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Files.front()) + " - 2>/dev/null");
      EXPECT_EQ(sxtest::MissingOfficeWords(Office, Page), "") << Page;
      EXPECT_EQ(sxtest::MissingOfficeWords(Page, Office), "") << "words LibreOffice does not show:\n" << Page;
    }
  }
}

// Levels shapes, each holding a box "w<level>" and the next level: nested
// directly, or each level a group whose instructions hold a shape with the
// box. Sized, as LibreOffice shows no text of a box without a size.
std::string NestedShapes(int Levels, bool InGroups) {
  const std::string Inst = "{\\*\\shpinst\\shpleft0\\shptop0\\shpright4000\\shpbottom3000{\\sp{\\sn shapeType}{\\sv 202}}";
  std::string Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}Anchor ";
  for (int K = 1; K <= Levels; ++K) {
    const std::string Box = "{\\shptxt w" + std::to_string(K) + "}";
    Rtf += InGroups ? "{\\shpgrp" + Inst + "{\\shp" + Inst + Box + "}}" : "{\\shp" + Inst + Box;
  }
  for (int K = 1; K <= Levels; ++K) Rtf += "}}";
  return Rtf + "\\par}";
}

TEST(WordTextBoxRoads, ShapeTextOutsideItsPartsAndShapesNestedPastTheDepthShowOnBothRoads) {
  const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
  ASSERT_TRUE(Pdf);
  sxtest::TScratchDir Work("shape-text-roads");
  std::filesystem::create_directories(Work.Path() / "data");
  // 300 levels open 600 groups, past the rich edit's depth of them.
  struct TCase {
    std::string Name, Generated;  // a fixture of tests/fixtures/rtf when nothing is generated
    std::vector<const char*> Shown;
  };
  const TCase Cases[] = {
      {"shape_stray_text", "", {"opening", "closing", "remark", "trailing"}},
      {"shape_instruction_text", "", {"instruction"}},
      {"shape_group_stray_text", "", {"member", "group", "shape"}},
      {"nested_shapes", NestedShapes(300, false), {"w1", "w300"}},
      {"nested_shape_groups", NestedShapes(300, true), {"w1", "w300"}},
  };
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::filesystem::path Rtf = SX_SOURCE_DIR "/tests/fixtures/rtf/" + Case.Name + ".rtf";
    if (!Case.Generated.empty()) {
      Rtf = Work / (Case.Name + ".rtf");
      std::ofstream(Rtf, std::ios::binary) << Case.Generated;
    }
    const std::string Office = sxtest::OfficePageText(Rtf);
    if (Office.empty()) GTEST_SKIP() << "LibreOffice Writer or pdftotext is not installed";
    for (const char* Word : Case.Shown) ASSERT_NE(Office.find(Word), std::string::npos) << Office;
    for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
      SCOPED_TRACE(Road == hiEditor ? "batch road" : "rich edit's own road");
      const std::vector<std::string> Files =
          ConvertDocument(&Form, Work / "data/", Rtf.string(), Road, "pdf", Pdf, Work / (Case.Name + ".pdf"));
      ASSERT_FALSE(Files.empty());
      const std::string Page =
          sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Files.front()) + " - 2>/dev/null");
      EXPECT_EQ(sxtest::MissingOfficeWords(Office, Page), "") << Page;
      EXPECT_EQ(sxtest::MissingOfficeWords(Page, Office), "") << "words LibreOffice does not show:\n" << Page;
    }
  }
}

TEST(WordTextBoxRoads, BoxesNestedThousandsDeepGiveTheRichEditsWordsOnBothRoads) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
  ASSERT_TRUE(Pdf);
  // Each level's box holds "a<level>", the next level's shape and "b<level>".
  const int Depth = 3000;
  std::string Box;
  for (int K = Depth; K >= 1; --K)
    Box = "{\\shp{\\*\\shpinst{\\shptxt a" + std::to_string(K) + " " + Box + " b" + std::to_string(K) + "\\par}}}";
  sxtest::TScratchDir Work("nested-text-box-roads");
  std::filesystem::create_directories(Work.Path() / "data");
  const std::filesystem::path Rtf = Work / "nested.rtf";
  std::ofstream(Rtf, std::ios::binary) << "{\\rtf1 Anchor" << Box << "\\par After}";
  std::vector<std::string> Want = {"Anchor"};
  for (int K = 1; K <= 16; ++K) {
    Want.push_back("a" + std::to_string(K));
    Want.push_back("b" + std::to_string(K));
  }
  Want.push_back("After");
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
    SCOPED_TRACE(Road == hiEditor ? "batch road" : "rich edit's own road");
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Work / "data/", Rtf.string(), Road, "pdf", Pdf, Work / "nested.pdf");
    ASSERT_FALSE(Files.empty());
    std::istringstream Page(
        sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Files.front()) + " - 2>/dev/null"));
    std::vector<std::string> Words;
    for (std::string W; Page >> W;) Words.push_back(W);
    EXPECT_EQ(Words, Want);
  }
}

}  // namespace
