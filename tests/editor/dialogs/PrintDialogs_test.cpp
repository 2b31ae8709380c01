// The editor's print options form and its printing status box: the options
// the boxes show and give back, the caption that follows the selection box,
// the printer set-up, and the button row without Help.
#include <gtest/gtest.h>

#include <memory>

#include "DialogsTestSupport.h"
#include "editor/controls/DCMemo.h"
#include "editor/dialogs/PrintDialogs.h"
#include "editor/text/EditorDialogs.h"
#include "editor/text/SearchUi.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"

namespace {

// These tests make the print options form and the printing status box by class name, after SetUp
// has registered them. The options form is loaded through Flags before it is shown and read
// through Flags after ShowModal returns. While it is modal, Drive runs the test's steps in turn,
// and the last step has to click a button that closes the form. The remaining tests check texts
// and positions without showing the forms, or let a memo create them and record what its
// OnCreateDialog event receives.
class PrintDialogs : public TEditorDialogsTest {
protected:
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    RegisterPrintDialogs();
  }
  // The cast gives null when the form made is not a TMemoPrintForm, so each caller asserts the
  // result before using it.
  static std::unique_ptr<TMemoPrintForm> MakeForm() {
    return std::unique_ptr<TMemoPrintForm>(dynamic_cast<TMemoPrintForm*>(CreateEditorDialog(MemoPrintFormClass)));
  }
};

TEST_F(PrintDialogs, OptionsFormShowsAndGivesBackItsFlags) {
  // In is put into Flags before the form is shown, SelectBlock says whether the selection box is
  // clicked, and Out and Caption are what must follow. In the fourth row poPrintSel goes in but
  // only poWrapLines comes back, since the box was never clicked.
  struct {
    TDCPrintOptions In;
    bool SelectBlock;
    TDCPrintOptions Out;
    const char* Caption;
  } Cases[] = {
      {{poWrapLines, poShowProgress}, false, {poWrapLines, poShowProgress}, "Print"},
      {{}, false, {}, "Print"},
      {{poInColor, poPrintHeader, poLineNumbers, poPrintSyntax}, false,
       {poInColor, poPrintHeader, poLineNumbers, poPrintSyntax}, "Print"},
      // The selection box is the form's own: it is not taken from Flags.
      {{poPrintSel, poWrapLines}, false, {poWrapLines}, "Print"},
      {{poShowProgress}, true, {poShowProgress, poPrintSel}, "Print Selection"},
  };
  for (const auto& C : Cases) {
    auto F = MakeForm();
    ASSERT_TRUE(F);
    F->Flags = C.In;
    TModalResult R = mrNone;
    // ShowModal does not return until the form closes, so the form is checked from inside the
    // steps. The first compares the boxes with In and may click the selection box; the second
    // reads the caption that click leaves and ends the modal loop with OK.
    Drive([&] { R = F->ShowModal(); }, {[&](TForm*) {
                                          EXPECT_EQ(F->WrapLinesCheck->GetChecked(), C.In.Contains(poWrapLines));
                                          EXPECT_EQ(F->ShowPrintProgress->GetChecked(), C.In.Contains(poShowProgress));
                                          EXPECT_EQ(F->UseColorCheck->GetChecked(), C.In.Contains(poInColor));
                                          // Holds for every row, the one with poPrintSel in In
                                          // included.
                                          EXPECT_FALSE(F->PrintSelCheck->GetChecked());
                                          if (C.SelectBlock) Click(F->PrintSelCheck);
                                        },
                                        [&](TForm*) {
                                          EXPECT_EQ(F->GetCaption(), C.Caption);
                                          Click(F->OkBut);
                                        }});
    EXPECT_EQ(R, mrOk);
    // Flags is compared only after OK has closed the form; the Cancel test below shows that a
    // clicked box alone does not change it.
    EXPECT_EQ(F->Flags, C.Out);
  }
}

TEST_F(PrintDialogs, CancelKeepsTheFlagsAndSetupOpensThePrinterDialog) {
  auto F = MakeForm();
  ASSERT_TRUE(F);
  F->Flags = {poWrapLines};
  // The answer for the printer dialog is queued before the form is shown, because Setup opens that
  // dialog in the middle of a step. Cancelling it must leave the print form open for the next
  // step.
  TDialogScript Script;
  Script.Then(mrCancel);
  TModalResult R = mrNone;
  Drive([&] { R = F->ShowModal(); }, {[&](TForm*) {
                                        // Clicking this box gives Cancel something to discard:
                                        // without a pending change, unchanged Flags would prove
                                        // nothing.
                                        Click(F->HeaderCheck);
                                        Click(F->SetupBut);
                                      },
                                      [&](TForm*) { Click(F->CancelBut); }});
  EXPECT_EQ(R, mrCancel);
  EXPECT_EQ(F->Flags, TDCPrintOptions{poWrapLines});
  // Exactly one dialog was asked for, so it came from the Setup click.
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Kind, "TPrinterSetupDialog");
}

TEST_F(PrintDialogs, TextsAndButtonRow) {
  auto F = MakeForm();
  ASSERT_TRUE(F);
  EXPECT_EQ(F->GetCaption(), "Print");
  EXPECT_EQ(F->ClientWidth(), 425);
  EXPECT_EQ(F->ClientHeight(), 249);
  EXPECT_EQ(F->gbxPrintDestination->GetCaption(), "File To Print:");
  EXPECT_EQ(F->HeaderCheck->GetCaption(), "Header/page &number");
  EXPECT_EQ(F->SetupBut->GetCaption(), "Se&tup...");
  // Help hidden: Setup, OK and Cancel each move one place right.
  EXPECT_FALSE(F->HelpBut->GetVisible());
  // The three buttons stand 80 pixels apart, at 184, 264 and 344; the last place is the one Help
  // would otherwise take.
  EXPECT_EQ(F->SetupBut->GetLeft(), 184);
  EXPECT_EQ(F->OkBut->GetLeft(), 264);
  EXPECT_EQ(F->CancelBut->GetLeft(), 344);

  std::unique_ptr<TForm> P(CreateEditorDialog(MemoPrintProgressClass));
  // Progress is only a typed view of the form; P keeps the ownership and frees it.
  auto* Progress = dynamic_cast<TMemoPrintProgress*>(P.get());
  ASSERT_NE(Progress, nullptr);
  EXPECT_EQ(Progress->GetCaption(), "Printing Status");
  EXPECT_EQ(Progress->lblPrinter->GetCaption(), "Searching printers ...");
  EXPECT_EQ(Progress->lblProgress->GetCaption(), "Printing pages:    calculation ...");
  EXPECT_EQ(Progress->btnCancel->GetCaption(), "Cancel");
  EXPECT_EQ(Progress->ProgressBar->GetMax(), 100);
  EXPECT_EQ(Progress->ClientWidth(), 353);
}

// The editor makes both forms by class name, owned by the application, and
// shows each to OnCreateDialog first; a form registered under the class
// name takes the library's place.
TEST_F(PrintDialogs, TheEditorMakesThePrintFormsByClassNameAndTellsOnCreateDialog) {
  // Keeps each call's sender and dialog in order, so the test can tell which form was announced
  // first and by whom.
  struct TSeen : TObject {
    std::vector<std::pair<TObject*, TCustomForm*>> Calls;
    void Created(TObject* Sender, TCustomForm* Dialog) { Calls.push_back({Sender, Dialog}); }
  } Seen;
  TDCMemo Memo(nullptr);
  Memo.OnCreateDialog = TMemoDialogEvent(&Seen, &TSeen::Created);
  // The forms have Application as owner, but the unique_ptr frees them at the end of the test.
  std::unique_ptr<TForm> Options(Memo.CreatePrintDialog());
  std::unique_ptr<TForm> Progress(Memo.CreatePrintProgress());
  EXPECT_NE(dynamic_cast<TMemoPrintForm*>(Options.get()), nullptr);
  EXPECT_NE(dynamic_cast<TMemoPrintProgress*>(Progress.get()), nullptr);
  EXPECT_EQ(Options->Owner(), Application);
  ASSERT_EQ(Seen.Calls.size(), 2u);
  // The sender must be the memo itself, and the dialog the very object the call returned, options
  // form first.
  EXPECT_EQ(Seen.Calls[0], (std::pair<TObject*, TCustomForm*>{&Memo, Options.get()}));
  EXPECT_EQ(Seen.Calls[1], (std::pair<TObject*, TCustomForm*>{&Memo, Progress.get()}));

  // Registering under the same class name replaces the earlier entry, and the memo's next
  // CreatePrintDialog must use it. The form is a plain TForm, so the failing cast below proves the
  // replacement.
  RegisterEditorDialog(MemoPrintFormClass, [](TComponent* Owner) -> TForm* { return new TForm(Owner); });
  std::unique_ptr<TForm> Replaced(Memo.CreatePrintDialog());
  ASSERT_NE(Replaced, nullptr);
  EXPECT_EQ(dynamic_cast<TMemoPrintForm*>(Replaced.get()), nullptr) << "the program's own form";
  // Puts the library's forms back under their class names, so the plain form does not stay
  // registered after this test.
  RegisterPrintDialogs();
}

}  // namespace
