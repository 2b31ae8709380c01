// Word's text boxes (a shape whose result repeats the box as a drawing
// object for older readers) and a SYMBOL field Word left with an empty
// result, on the batch's road (the input editor's import and export) and
// the rich edit's own (--input-rtf) to PDF: the page has every word
// LibreOffice's page of the same document has, and none more often, so the
// box's words come once. Skipped without LibreOffice Writer or pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "support/OfficeTemplates.h"
#include "support/ScratchDir.h"
#include "tools/HarnessFormats.h"
#include "tools/HarnessRoads.h"

namespace {

TEST(WordTextBoxRoads, TheBoxWordsAreOnTheBatchAndRichEditPagesOnce) {
  const std::string Rtf = SX_SOURCE_DIR "/tests/fixtures/rtf/word_text_boxes.rtf";
  const std::string Office = sxtest::OfficePageText(Rtf);
  if (Office.empty()) GTEST_SKIP() << "LibreOffice Writer or pdftotext is not installed";
  // What LibreOffice shows of the box and of the field.
  for (const char* Word : {"Sidebar", "northern", "café"}) ASSERT_NE(Office.find(Word), std::string::npos) << Office;
  const THarnessFormat* Pdf = nullptr;
  for (const auto& F : HarnessEngineFormats())
    if (F.Name == "pdf") Pdf = &F;
  ASSERT_TRUE(Pdf);
  sxtest::TScratchDir Work("word-text-box-roads");
  std::filesystem::create_directories(Work.Path() / "data");
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
    SCOPED_TRACE(Road == hiEditor ? "batch road" : "rich edit's own road");
    const std::vector<std::string> Files =
        ConvertDocument(&Form, Work / "data/", Rtf, Road, "pdf", Pdf, Work / "word_text_boxes.pdf");
    ASSERT_FALSE(Files.empty());
    const std::string Page =
        sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Files.front()) + " - 2>/dev/null");
    EXPECT_EQ(sxtest::MissingOfficeWords(Office, Page), "") << Page;
    EXPECT_EQ(sxtest::MissingOfficeWords(Page, Office), "") << "words LibreOffice does not show:\n" << Page;
  }
}

}  // namespace
