// What a page shows of a footnote's mark and of a MACROBUTTON whose display
// text is a field of its own, on every road: the batch's HTML and RTF (the
// input editor's import and export), and the engines' SVG and PDF from the
// editor and from the rich edit's own reading (--input-rtf). LibreOffice
// shows the mark "1" before the word it notes, and the nested field's
// result as the button's text; each output is read by an outside reader
// (xmllint for HTML and SVG, pdftotext, LibreOffice for the RTF when it is
// installed). Skipped where a reader is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/base/EdLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/CodePages.h"
#include "support/OfficeConversion.h"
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


// The text an outside reader finds in an output file, by its extension;
// "" when the reader is missing (the caller skips that road).
std::string ReadBack(const fs::path& File) {
  const std::string Ext = File.extension().string();
  if (Ext == ".html") {
    if (!fs::exists("/usr/bin/xmllint")) return "";
    return RunCommand("xmllint --html --xpath 'string(/html/body)' " + ShellQuote(File.string()) + " 2>/dev/null");
  }
  if (Ext == ".svg") {
    if (!fs::exists("/usr/bin/xmllint")) return "";
    return RunCommand("xmllint --xpath 'string(/*)' " + ShellQuote(File.string()) + " 2>/dev/null");
  }
  if (Ext == ".pdf") {
    if (!fs::exists("/usr/bin/pdftotext")) return "";
    return RunCommand("pdftotext -enc UTF-8 " + ShellQuote(File.string()) + " - 2>/dev/null");
  }
  if (Ext == ".rtf") {
    if (!sxtest::HaveOfficeModule("libswlo.so")) return "";
    const std::string Txt = sxtest::OfficeConversion(File.string(), {}, "txt", "Text (encoded):UTF8");
    return Txt.empty() ? "" : sxtest::ReadFile(Txt);
  }
  return "";
}

struct TRoad {
  const char* Name;
  THarnessInput Input;
  const char* Format;  // "html", "rtf" or an engine format
};
const TRoad Roads[] = {
    {"HTML", hiEditor, "html"},          {"RTF", hiEditor, "rtf"},
    {"SVG", hiEditor, "svg"},            {"SVG, the rich edit's own", hiInputRtf, "svg"},
    {"PDF", hiEditor, "pdf"},            {"PDF, the rich edit's own", hiInputRtf, "pdf"},
};

class NoteAndFieldRoads : public ::testing::Test {
protected:
  // Each road's text of In, read back, or "" where its reader is missing.
  void ExpectOnEveryRoad(const std::string& In, const std::string& Stem, const std::string& Want) {
    // The data folder as the program ships it: the HTML road runs the
    // system's tidier from there, with the shipped configuration.
    const fs::path Data = Work.Path() / "data";
    fs::create_directories(Data);
    const bool Tidy = fs::exists("/usr/bin/tidy");
    if (Tidy && !fs::exists(Data / "tidy")) {
      fs::create_symlink("/usr/bin/tidy", Data / "tidy");
      fs::copy_file(fs::path(SX_SOURCE_DIR) / "data" / "tdy_config.txt", Data / "tdy_config.txt");
    }
    TEditorLibrary EditorLibrary;
    TForm Form(nullptr);
    Integer Read = 0;
    for (const TRoad& R : Roads) {
      SCOPED_TRACE(R.Name);
      const THarnessFormat* Engine = HarnessEngineFormat(R.Format);
      const bool Batch = std::string(R.Format) == "html" || std::string(R.Format) == "rtf";
      ASSERT_TRUE(Batch || Engine);
      if (std::string(R.Format) == "html" && !Tidy) continue;
      const fs::path Out =
          Work.Path() / (Stem + "-" + std::to_string(&R - Roads) + "." + R.Format);
      const std::vector<std::string> Files =
          ConvertDocument(&Form, Data.string() + "/", In, R.Input, R.Format, Engine, Out.string());
      ASSERT_FALSE(Files.empty());
      std::string Text;
      for (const std::string& F : Files) Text += ReadBack(F);
      if (Text.empty()) continue;
      ++Read;
      EXPECT_NE(Squeezed(Text).find(Squeezed(Want)), std::string::npos) << Text;
    }
    if (Read == 0) GTEST_SKIP() << "no outside reader is installed";
  }
  sxtest::TScratchDir Work{"note-and-field-roads"};
};

}  // namespace

TEST_F(NoteAndFieldRoads, AFootnotesMarkStandsBeforeTheWordItNotes) {
  const fs::path Doc = fs::path(SX_CORPUS_DIR) / "rtf" / "word_rtfjs_sample.rtf";
  if (!fs::exists(Doc)) GTEST_SKIP() << "no corpus";
  ExpectOnEveryRoad(Doc.string(), "footnote", "This para has a 1footnote.");
}

TEST_F(NoteAndFieldRoads, AMacroButtonShowsTheResultOfTheFieldItsDisplayTextIs) {
  const fs::path Doc = Work.Path() / "nested-button.rtf";
  std::ofstream(Doc) << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
                        "Dear {\\field{\\*\\fldinst MACROBUTTON NoMacro "
                        "{\\field{\\*\\fldinst MERGEFIELD Name}{\\fldrslt Recipient}}}}, welcome.\\par}";
  ExpectOnEveryRoad(Doc.string(), "button", "Dear Recipient, welcome.");
}
