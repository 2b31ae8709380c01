// LibreOffice's own letter and fax templates, saved by it as RTF, on the
// batch's road (the input editor's import and export) and the rich edit's
// own (--input-rtf) to PDF: every word LibreOffice's text of the template
// has is on the page, the placeholders of its MACROBUTTON fields and the
// text of its frames among them. Skipped without LibreOffice Writer or
// pdftotext.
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

TEST(OfficeTemplateRoads, EveryWordOfTheTemplateIsOnTheBatchAndRichEditPages) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const auto& Templates = sxtest::OfficeTemplates();
  if (Templates.empty()) GTEST_SKIP() << "LibreOffice Writer or its templates are not installed";
  const THarnessFormat* Pdf = HarnessEngineFormat("pdf");
  ASSERT_TRUE(Pdf);
  sxtest::TScratchDir Work("office-template-roads");
  std::filesystem::create_directories(Work.Path() / "data");
  TEditorLibrary EditorLibrary;
  TForm Form(nullptr);
  for (const sxtest::TOfficeTemplate& T : Templates) {
    SCOPED_TRACE(T.Name);
    for (const THarnessInput Road : {hiEditor, hiInputRtf}) {
      SCOPED_TRACE(Road == hiEditor ? "batch road" : "rich edit's own road");
      const std::vector<std::string> Files =
          ConvertDocument(&Form, Work / "data/", T.Rtf, Road, "pdf", Pdf, Work / (T.Name + ".pdf"));
      ASSERT_FALSE(Files.empty());
      const std::string Page =
          sxtest::RunCommand("pdftotext -enc UTF-8 " + sxtest::ShellQuote(Files.front()) + " - 2>/dev/null");
      EXPECT_EQ(sxtest::MissingOfficeWords(T.Text, Page), "") << Page;
    }
  }
}

}  // namespace
