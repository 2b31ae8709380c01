// The stored-report open and save dialogs on their own form: the preview
// panel beside the file list shows a stored report's picture, and says
// what else was selected (something that is no report, or nothing) without
// reading anything but regular files; the save dialog asks before it
// replaces a file; old-style dialogs have no panel.
#include <sys/stat.h>

#include <functional>

#include "platform/forms/FileDialogForm.h"
#include "platform/forms/FileListView.h"
#include "platform/rtl/Streams.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/controls/dxfmPicPrv.h"
#include "preview/dialogs/dxPSExtDlgs.h"
#include "tests/preview/PreviewGoldens.h"
#include "tests/printing/explorer/ExplorerTestSupport.h"
#include "tests/printing/styles/StylesTestSupport.h"

using namespace exptest;
namespace fs = std::filesystem;

namespace {

// Each test starts on a virtual clock and with the dialogs' remembered folders dropped, so it sees
// the folder it passes to SetInitialDir and not one left by an earlier test.
class ReportDialogTest : public ExplorerTest {
protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    UseVirtualClock();
    TOpenDialog::ForgetFolders();
  }
  void TearDown() override {
    // The handler goes first, so nothing it captured from a test body can be called while the
    // clock and the base fixture are taken down.
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    ExplorerTest::TearDown();
  }
  // Returns null after recording a failure, because ASSERT cannot be used in a function that
  // returns a value. The steps therefore check the result with their own ASSERT_NE before they use
  // it.
  static TFileDialogForm* FormOf(TForm* F) {
    auto* D = dynamic_cast<TFileDialogForm*>(F);
    EXPECT_NE(D, nullptr);
    return D;
  }
  // Selects the entry of that name in the form's list, as a click does.
  static void Pick(TFileDialogForm* F, const std::string& Name) {
    // ASSERT_GE leaves Pick alone, so when a name is missing the calling step goes on with the old
    // selection.
    const Integer I = F->Model().IndexOf(Name);
    ASSERT_GE(I, 0) << Name << " is not listed";
    F->FileList->SelectOnly(I);
  }
};

}  // namespace

TEST_F(ReportDialogTest, ThePanelShowsAReportsPictureOrSaysWhatWasSelected) {
  SaveReport("report.rps");
  WriteFile(*Dir / "x.rps", "just some text, no report at all");
  // The first 40 bytes of a real report: it starts as a report does but ends too early, unlike
  // x.rps, which is wrong from the first byte.
  WriteFile(*Dir / "short.rps", ReadFile(*Dir / "report.rps").substr(0, 40));
  // A directory whose name passes the *.rps filter.
  fs::create_directories(*Dir / "y.rps");
  // No one opens the writing end of this pipe, so a plain blocking open for reading would hang the
  // test instead of failing it.
  ASSERT_EQ(::mkfifo((*Dir / "pipe.rps").c_str(), 0600), 0);
  // A link to a device that never ends.
  fs::create_symlink("/dev/zero", *Dir / "zero.rps");
  TdxPSOpenReportDialog Dialog(nullptr);
  EXPECT_EQ(Dialog.GetTitle(), "Load Report");
  EXPECT_EQ(Dialog.GetFilter(), "Report Files (*.rps)|*.rps");
  EXPECT_EQ(Dialog.GetDefaultExt(), "rps");
  Dialog.SetInitialDir(Dir->Path().string());
  TDialogScript Script;
  Script.ThenShowForm();
  struct TCase {
    const char* Name;
    const char* Hint;  // empty: the picture shows
  };
  // The good report stands between bad files, so the panel has to go from hint to picture and back
  // to the hint. A picture or document left over from report.rps would show up at short.rps.
  const TCase Cases[] = {
      {"x.rps", "(File is not a ReportDocument or Corrupted)"},
      {"report.rps", ""},
      {"short.rps", "(File is not a ReportDocument or Corrupted)"},
      {"y.rps", "(File is not a ReportDocument or Corrupted)"},
      {"pipe.rps", "(File is not a ReportDocument or Corrupted)"},
      {"zero.rps", "(File is not a ReportDocument or Corrupted)"},
  };
  // Starts as the opposite of what is expected at the end, so the last check passes only if
  // Execute really returned false.
  bool Result = true;
  // Execute does not return until the form is closed, so the checks run as a step while the dialog
  // is open, and the step must close it itself.
  stylestest::Drive([&] { Result = Dialog.Execute(); },
                    {[&](TForm* F) {
                       TFileDialogForm* D = FormOf(F);
                       ASSERT_NE(D, nullptr);
                       EXPECT_EQ(D->Extension(), Dialog.pnlPicture);
                       EXPECT_TRUE(Dialog.pnlPicture->GetVisible());
                       EXPECT_EQ(Dialog.lblPreview->GetCaption(), "Preview:");
                       // Nothing selected yet.
                       EXPECT_EQ(Dialog.sbxPreview->GetHintText(), "(None)");
                       for (const TCase& C : Cases) {
                         SCOPED_TRACE(C.Name);
                         Pick(D, C.Name);
                         EXPECT_EQ(Dialog.sbxPreview->GetHintText(), C.Hint);
                         // The first character of the hint tells the cases apart. For report.rps
                         // it is the terminating zero, so the button must be enabled and a
                         // document present; for x.rps it is '(', so both must be missing.
                         EXPECT_EQ(Dialog.btnPreview->GetEnabled(), *C.Hint == 0);
                         EXPECT_EQ(Dialog.GetReportDocument() != nullptr, *C.Hint == 0);
                       }
                       // The loop ended on zero.rps, so the report is picked again to have its
                       // picture on the screen that is compared.
                       Pick(D, "report.rps");
                       D->Repaint();
                       TRect Area;
                       GetWindowRect(D->Handle(), &Area);
                       pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "open_report_dialog.png",
                                                         {{10, 40},
                                                          {Area.Width() - 130, 170},
                                                          {Area.Width() - 130, 230},
                                                          {Area.Width() - 22, 200}});
                       // A name typed that does not exist.
                       D->FileList->SelectOnly(-1);
                       D->NameEdit->SetText("missing.rps");
                       // Called directly, so the check does not depend on whether setting the
                       // edit's text from code reports a change.
                       Dialog.DoSelectionChange();
                       EXPECT_EQ(Dialog.sbxPreview->GetHintText(), "(None)");
                       D->CancelButton->Click();
                     }});
  EXPECT_FALSE(Result);
}

// Writer is a local of the test, so the file stays open for the dialog's whole run. It denies
// nothing to others itself, yet the panel is expected to give the corrupted hint and not to raise
// an error out of the dialog.
TEST_F(ReportDialogTest, AReportLockedForWritingReadsAsCorruptedAndTheDialogGoesOn) {
  const std::string Path = SaveReport("busy.rps");
  SaveReport("free.rps");
  // Another part of the program holds it open for writing.
  TFileStream Writer(Path, fmOpenReadWrite | fmShareDenyNone);
  TdxPSOpenReportDialog Dialog(nullptr);
  Dialog.SetInitialDir(Dir->Path().string());
  TDialogScript Script;
  Script.ThenShowForm();
  bool Result = false;
  stylestest::Drive([&] { Result = Dialog.Execute(); },
                    {[&](TForm* F) {
                       TFileDialogForm* D = FormOf(F);
                       ASSERT_NE(D, nullptr);
                       Pick(D, "busy.rps");
                       EXPECT_EQ(Dialog.sbxPreview->GetHintText(), "(File is not a ReportDocument or Corrupted)");
                       // The failed read before this must leave nothing behind that stops the next
                       // report from loading.
                       Pick(D, "free.rps");
                       EXPECT_NE(Dialog.GetReportDocument(), nullptr);
                       D->OkButton->Click();
                     }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(Dialog.GetFileName(), (*Dir / "free.rps"));
}

TEST_F(ReportDialogTest, TheSaveDialogAsksBeforeReplacingAFile) {
  SaveReport("old.rps");
  TdxPSSaveReportDialog Dialog(nullptr);
  EXPECT_EQ(Dialog.GetTitle(), "Save Report As");
  EXPECT_TRUE(Dialog.GetOptions().Contains(ofOverwritePrompt));
  Dialog.SetInitialDir(Dir->Path().string());
  // The script answers in the order the questions come: file, prompt, file. Answering No must lead
  // back to the file question, or the third answer would never be used and the name would not be
  // new.rps.
  TDialogScript Script;
  // The answer names the old file; the prompt is answered No, then the
  // second answer names a new one.
  Script.ThenFile((*Dir / "old.rps")).Then(mrNo).ThenFile((*Dir / "new.rps"));
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_EQ(Dialog.GetFileName(), (*Dir / "new.rps"));
  // Entry 0 is the first file question and entry 1 the prompt. ASSERT stops the test before it
  // indexes past the end of a shorter list.
  ASSERT_GE(Script.Asked().size(), 2u);
  EXPECT_EQ(Script.Asked()[1].Kind, "MessageDlg");
}

TEST_F(ReportDialogTest, AnOldStyleDialogHasNoPanel) {
  TdxPSOpenReportDialog Dialog(nullptr);
  // O is a copy, so the added option reaches the dialog only through SetOptions below.
  TOpenOptions O = Dialog.GetOptions();
  O.Include(ofOldStyleDialog);
  Dialog.SetOptions(O);
  Dialog.SetInitialDir(Dir->Path().string());
  TDialogScript Script;
  Script.ThenShowForm();
  stylestest::Drive([&] { Dialog.Execute(); }, {[&](TForm* F) {
                      TFileDialogForm* D = FormOf(F);
                      ASSERT_NE(D, nullptr);
                      EXPECT_EQ(D->Extension(), nullptr);
                      // The panel still exists as a member of the dialog; it just must not have
                      // been placed on the form.
                      EXPECT_NE(Dialog.pnlPicture->GetParent(), D);
                      D->CancelButton->Click();
                    }});
}

TEST_F(ReportDialogTest, ThePreviewButtonShowsTheReportsPictureLarger) {
  SaveReport("report.rps");
  TdxPSOpenReportDialog Dialog(nullptr);
  Dialog.SetInitialDir(Dir->Path().string());
  TDialogScript Script;
  Script.ThenShowForm();
  // The three steps follow the modal forms as they change: the file dialog, the picture preview
  // over it, then the file dialog again.
  stylestest::Drive([&] { Dialog.Execute(); },
                    {[&](TForm* F) {
                       TFileDialogForm* D = FormOf(F);
                       ASSERT_NE(D, nullptr);
                       Pick(D, "report.rps");
                       ASSERT_TRUE(Dialog.btnPreview->GetEnabled());
                       Dialog.btnPreview->Click();
                     },
                     [&](TForm* F) {
                       EXPECT_NE(dynamic_cast<TdxfmPicturePreview*>(F), nullptr);
                       // Ends the preview's modal run, which brings the file dialog back to the
                       // front for the last step.
                       F->SetModalResult(mrCancel);
                     },
                     [&](TForm* F) {
                       TFileDialogForm* D = FormOf(F);
                       ASSERT_NE(D, nullptr);
                       D->CancelButton->Click();
                     }},
                    stylestest::TModalPick::Oldest);
}
