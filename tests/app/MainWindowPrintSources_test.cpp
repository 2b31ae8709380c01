// Printing from the main window as its command line and its output editor
// drive it: which document reaches the preview and the print job.
#include "MainWindowPrintingFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PreviewDouble.h"
#include "editor/controls/DCMemo.h"
#include "platform/richedit/RichEdit.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/styles/StylesTestSupport.h"
#include "support/FormInput.h"
#include "support/PrintDialogSteps.h"

namespace fs = std::filesystem;

namespace {

using sxtest::DrivePrinting;
using sxtest::MainWindowTest;
using sxtest::RunCommand;
using sxtest::TPreviewDouble;

class PrintSourcesTest : public sxtest::MainWindowPrintingTest {
protected:
  TWinControl* Input() const { return Main->DCMemo; }
  std::string PrintRtf() const { return Dir.Data("Printer/print.rtf"); }
};

// The command line's actions after the window is up: "Print" (in any case)
// previews the document it loaded, whichever control had the focus, since
// the loaded file is the input editor's; "Indent" does nothing; any other
// action converts; an "IDE" token or an empty document stops first.
TEST_F(PrintSourcesTest, TheCommandLineActionsPreviewTheLoadedDocumentOrConvertIt) {
  enum TFocus { fcInput, fcOutput, fcNone };
  struct TCase {
    const char* Token;
    const char* Action;
    const char* Text;
    TFocus Focus;
    int Previews;
    bool Converts;
    const char* Why;
  };
  const TCase Cases[] = {
      {"x", "Print", "A short note", fcInput, 1, false, "the input editor focused"},
      {"x", "print", "A short note", fcOutput, 1, false, "the output editor focused: still the loaded file"},
      {"x", " PRINT ", "A short note", fcNone, 1, false, "no editor focused: still the loaded file"},
      {"x", "Indent", "A short note", fcInput, 0, false, "Indent does nothing"},
      {"x", "Convert", "A short note", fcInput, 0, true, "any other action converts"},
      {"x", "", "A short note", fcInput, 0, true, "so does no action"},
      {"IDE", "Print", "A short note", fcInput, 0, false, "the IDE token stops"},
      {"x", "Print", "", fcInput, 0, false, "an empty document stops"},
  };
  const bool Tidy = !sxtest::SystemTidy().empty();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    if (C.Converts && !Tidy) continue;
    const std::string Doc = Out / "note.txt";
    { std::ofstream(Doc, std::ios::trunc) << C.Text; }
    Main->SetInputText("");
    Main->DCMemo1->SetText("output left from before");
    fs::remove(Dir.Data("tdy.html"));
    if (C.Focus == fcInput) Input()->SetFocus();
    else if (C.Focus == fcOutput) Main->DCMemo1->SetFocus();
    else ::SetFocus(Main->Handle());
    HeadlessDisplay().ProcessMessages();
    TPreviewDouble::Use();
    std::string Previewed;
    TPreviewDouble::OnModal = [&](TPreviewDouble*) { Previewed = Main->RichEdit->GetLines()->GetText(); };
    Main->HandleCommandLine(C.Token, C.Action, Doc);
    EXPECT_EQ(TPreviewDouble::Shown, C.Previews);
    if (C.Previews) {
      EXPECT_NE(Previewed.find("A short note"), std::string::npos) << Previewed;
      EXPECT_EQ(Previewed.find("output left"), std::string::npos) << Previewed;
    }
    EXPECT_EQ(fs::exists(Dir.Data("tdy.html")), C.Converts);
    EXPECT_FALSE(fs::exists(PrintRtf()));
  }
}

// With the focus in the output editor the tidied HTML, in the output
// editor's own colours, is what the preview shows and what the printer
// prints; the input document goes to neither.
TEST_F(PrintSourcesTest, TheOutputEditorPrintsItsTidiedHtmlInItsColours) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  Main->SetInputText("Quarterly\r\nfigures");
  Click("ConvertToHTML");
  const std::string Html = Main->DCMemo1->GetText();
  ASSERT_NE(Html.find("<body"), std::string::npos) << Html;
  // What the output editor exports is what must reach the printer.
  const std::string Expected = Out / "expected.rtf";
  Main->DCMemo1->ExportToRtfFile(Expected);
  const std::string Rtf = sxtest::ReadFile(Expected);
  const auto Table = Rtf.find("{\\colortbl");
  ASSERT_NE(Table, std::string::npos) << Rtf;
  const std::string Colours = Rtf.substr(Table, Rtf.find('}', Table) - Table);
  EXPECT_GE(std::count(Colours.begin(), Colours.end(), ';'), 3) << "the scheme's colours: " << Colours;

  Main->DCMemo1->SetFocus();
  ASSERT_TRUE(Main->DCMemo1->Focused());
  std::string Sent, Previewed;
  TPreviewDouble::OnModal = [&](TPreviewDouble*) {
    Sent = sxtest::ReadFile(PrintRtf());
    Previewed = Main->RichEdit->GetLines()->GetText();
  };
  Click("PrintPreview");
  ASSERT_EQ(TPreviewDouble::Shown, 1);
  EXPECT_EQ(Sent, Rtf) << "the output editor's export, colours and all";
  EXPECT_NE(Previewed.find("<body"), std::string::npos) << Previewed;

  // Printed to a file through the print dialog: the HTML's text, drawn in
  // more than black.
  const std::string Pdf = Out / "output.prn";
  Main->DCMemo1->SetFocus();
  DrivePrinting([&] { Click("Print"); }, sxtest::PrintToFileSteps(Pdf));
  ASSERT_TRUE(fs::exists(Pdf));
  const std::string Text = RunCommand("pdftotext " + sxtest::ShellQuote(Pdf) + " -");
  EXPECT_NE(Text.find("<body"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Quarterly"), std::string::npos) << Text;
  const std::string Plain = Out / "output-plain.pdf";
  RunCommand("qpdf --qdf --object-streams=disable " + sxtest::ShellQuote(Pdf) + " " + sxtest::ShellQuote(Plain));
  const std::string Content = sxtest::ReadFile(Plain);
  bool Coloured = false;
  for (std::size_t At = Content.find(" rg"); At != std::string::npos && !Coloured; At = Content.find(" rg", At + 1)) {
    const std::size_t Line = Content.rfind('\n', At) + 1;
    const std::string Fill = Content.substr(Line, At - Line);
    Coloured = Fill != "0 0 0" && Fill != "1 1 1";
  }
  EXPECT_TRUE(Coloured) << "the HTML scheme's colours reach the print job";
  EXPECT_FALSE(fs::exists(PrintRtf()));
}

}  // namespace
