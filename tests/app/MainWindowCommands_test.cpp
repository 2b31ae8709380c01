// The main window's commands as the user meets them: the questions and
// notices they ask (text, title, icon and buttons as they stand), the edit
// commands acting on the editor that has the focus (the output editor only
// copied, selected and searched), the focus toggle on both pages, and the
// batch list's Delete File(s) and New Project.
#include "MainWindowFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AppSettings.h"
#include "controls/tabs/cxPC.h"
#include "editor/controls/DCMemo.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {
using sxtest::MainWindowTest;

class MainWindowCommandsTest : public MainWindowTest {
protected:
  void Pump() { HeadlessDisplay().ProcessMessages(); }
  void ShowBatchPage() {
    Main->cxPageControl->SetActivePageNo(1);
    Main->cxPageControlChange(nullptr);
    Pump();
  }
  void ListFiles(std::initializer_list<const char*> Names) {
    TStringList List;
    for (const char* N : Names) {
      std::ofstream(Out / N) << "{\\rtf1 x}";
      List.Add(AnsiString(Out / N));
    }
    Main->AddFilesFromList(&List);
  }
  static const char* ReadOnlyText() {
    return "The Output Panel's editor is read-only.\r\n\r\nThe RTF Lumivex is not an IDE/Editor.\r\n\r\nAfter "
           "indenting your code (or converting it to html), you should save it and then open it in your favorite "
           "IDE/editor.";
  }
};

// Every question and notice of the window (Recent Projects' in the tests
// of the window's parts).
TEST_F(MainWindowCommandsTest, QuestionsAndNoticesStandAsWritten) {
  CreateMainWindow();
  struct TCase {
    const char* What;
    std::function<void()> Run;
    int Answer;
    std::string Text;
    const char* Caption;
    UINT Style;
  };
  const TCase Cases[] = {
      {"Paste From Clipboard over text", [&] { Main->SetInputText("typed"); Main->PasteFromClipBoardClick(nullptr); },
       IDNO, "Would you like to clear the editor content before?", "Clear Content?",
       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
      {"Close File of a modified document", [&] { Main->SetInputText("typed"); Main->CloseThisFileClick(nullptr); },
       IDNO, "This file has been modified, would you like to save it before?", "Save this file?",
       MB_YESNOCANCEL | MB_ICONQUESTION},
      {"Delete File(s)", [&] { ListFiles({"a.rtf"}); Main->ListBox->SelectAll(); Main->DeleteFileBtnClick(nullptr); },
       IDNO, "Are you sure to delete the selected items ?", "Are you sure ?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
      {"New Project of a modified list", [&] { Main->NewProjectClick(nullptr); }, IDCANCEL,
       "This project has been modified, would you like to save changes?", "Save Project?",
       MB_YESNOCANCEL | MB_ICONQUESTION},
      {"Clear History", [&] { Main->ClearHistoryClick(nullptr); }, IDNO, "Are you sure to clear history ?",
       "Are you sure ?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
      {"Undo in the output editor", [&] { Main->DCMemo1->SetFocus(); Main->UndoClick(nullptr); }, IDOK, ReadOnlyText(),
       "Output is read-only!", MB_OK | MB_ICONINFORMATION},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TDialogScript Script;
    Script.Then(C.Answer);
    C.Run();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text, C.Text);
    EXPECT_EQ(Script.Asked()[0].Caption, C.Caption);
    EXPECT_EQ(Script.Asked()[0].Style, C.Style);
  }
  // The About box: the title line, a blank line and one more.
  TDialogScript Script;
  Script.Then(IDOK);
  Main->AboutBtnClick(nullptr);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Caption, "About");
  EXPECT_EQ(Script.Asked()[0].Style, UINT(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(Script.Asked()[0].Text.rfind("Sourcelux v1.0.0\r\n\r\n", 0), 0u) << Script.Asked()[0].Text;
}

// The output editor is only copied from, selected and searched: the other
// edit commands show the notice and change nothing.
TEST_F(MainWindowCommandsTest, OutputEditorIsCopiedFromButNotChanged) {
  CreateMainWindow();
  Main->DCMemo1->SetText("output words");
  Main->DCMemo1->SetFocus();
  Pump();

  Main->SelectAllClick(nullptr);
  Clipboard()->SetAsText("before");
  Main->CopyBtnClick(nullptr);
  EXPECT_EQ(Clipboard()->GetAsText(), "output words");
  using THandler = void (TMainForm::*)(TObject*);
  for (THandler H : {&TMainForm::UndoClick, &TMainForm::RedoClick, &TMainForm::CutClick, &TMainForm::PasteClick,
                     &TMainForm::DeleteClick, &TMainForm::ReplaceClick, &TMainForm::ClearClick}) {
    TDialogScript Script;
    Script.Then(IDOK);
    (Main->*H)(nullptr);
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Caption, "Output is read-only!");
  }
  EXPECT_EQ(Main->DCMemo1->GetText(), "output words");
}

// In the input editor the commands edit the text: cut, paste, delete,
// undo and redo.
TEST_F(MainWindowCommandsTest, InputEditorCommandsEditTheText) {
  CreateMainWindow();
  Main->DCMemo->SetFocus();
  Pump();
  Main->DCMemo->SetText("hello world");
  TDialogScript Script;  // nothing may be asked
  Main->SelectAllClick(nullptr);
  Main->CutClick(nullptr);
  EXPECT_EQ(Clipboard()->GetAsText(), "hello world");
  EXPECT_TRUE(Main->InputEmpty());
  Main->PasteClick(nullptr);
  Main->PasteClick(nullptr);
  EXPECT_EQ(Main->DCMemo->GetText(), "hello worldhello world");
  Main->SelectAllClick(nullptr);
  Main->DeleteClick(nullptr);
  EXPECT_TRUE(Main->InputEmpty());
  Main->UndoClick(nullptr);
  EXPECT_EQ(Main->DCMemo->GetText(), "hello worldhello world");
  Main->RedoClick(nullptr);
  EXPECT_TRUE(Main->InputEmpty());
  EXPECT_TRUE(Script.Asked().empty());
}

// Select All and Toogle Focus on the batch page: the batch list selects
// every entry, the shell tree view nothing; the focus goes round tree,
// list view, batch list.
TEST_F(MainWindowCommandsTest, SelectAllAndToogleFocusOnBothPages) {
  CreateMainWindow();
  Main->DCMemo->SetFocus();
  Main->ToogleFocusClick(nullptr);
  EXPECT_TRUE(Main->DCMemo1->Focused());
  Main->ToogleFocusClick(nullptr);
  EXPECT_TRUE(Main->DCMemo->Focused());

  ShowBatchPage();
  ListFiles({"a.rtf", "b.rtf", "c.doc"});
  Main->ShellTreeView->SetFocus();
  Main->SelectAllClick(nullptr);
  EXPECT_EQ(Main->ListBox->SelCount(), 0);
  const TWinControl* Round[] = {Main->ShellListView, Main->ListBox, Main->ShellTreeView, Main->ShellListView};
  for (const TWinControl* Next : Round) {
    Main->ToogleFocusClick(nullptr);
    EXPECT_TRUE(Next->Focused());
  }
  Main->ListBox->SetFocus();
  Main->SelectAllClick(nullptr);
  EXPECT_EQ(Main->ListBox->SelCount(), 3);
}

// Delete File(s) asks only with a selection and removes only after Yes;
// New Project's Cancel keeps everything and its No empties the list and
// both editors, keeping the current file's name.
TEST_F(MainWindowCommandsTest, DeleteFilesAndNewProject) {
  CreateMainWindow();
  ShowBatchPage();
  ListFiles({"a.rtf", "b.rtf", "c.rtf"});
  {
    TDialogScript Script;
    Main->DeleteFileBtnClick(nullptr);
    EXPECT_TRUE(Script.Asked().empty()) << "nothing selected, nothing asked";
  }
  Main->ListBox->SetSelected(1, true);
  struct TStep { int Answer; Integer Left; };
  for (const TStep& S : {TStep{IDNO, 3}, TStep{IDYES, 2}}) {
    TDialogScript Script;
    Script.Then(S.Answer);
    Main->DeleteFileBtnClick(nullptr);
    EXPECT_EQ(Main->ListBox->GetItems()->GetCount(), S.Left);
  }
  EXPECT_EQ(Main->ListBox->GetItems()->GetStrings(1), Out / "c.rtf");
  EXPECT_TRUE(std::filesystem::exists(Out / "b.rtf")) << "the file itself stays";

  const std::string Doc = Out / "a.rtf";
  Main->LoadDocument(Doc);
  Main->DCMemo1->SetText("output");
  {
    TDialogScript Script;
    Script.Then(IDCANCEL);
    Main->NewProjectClick(nullptr);
  }
  EXPECT_EQ(Main->ListBox->GetItems()->GetCount(), 2);
  EXPECT_FALSE(Main->InputEmpty());
  EXPECT_TRUE(Main->FProjectModified);
  {
    TDialogScript Script;
    Script.Then(IDNO);
    Main->NewProjectClick(nullptr);
  }
  EXPECT_EQ(Main->ListBox->GetItems()->GetCount(), 0);
  EXPECT_TRUE(Main->InputEmpty());
  EXPECT_TRUE(Main->DCMemo1->IsTextEmpty());
  EXPECT_FALSE(Main->DCMemo->GetModified());
  EXPECT_FALSE(Main->FProjectModified);
  EXPECT_EQ(Main->GetCaption(), "Sourcelux v1.0.0 - [Untitled]");
  EXPECT_EQ(Main->FCurrentFile, Doc);
  TDialogScript Script;
  Main->NewProjectClick(nullptr);
  EXPECT_TRUE(Script.Asked().empty()) << "an unchanged project asks nothing";
}

}  // namespace

// A convert shortcut the user gave an item in "HotKeys.ini" works like the
// item: with the document's editor focused, the key asks where to save and
// converts.
TEST_F(MainWindowCommandsTest, AUserConvertShortCutConvertsFromTheEditor) {
  TStringList Texts;
  Texts.Add("ConvertToPDF=Ctrl+F11");
  WriteConvertShortCutTexts(Texts);
  CreateMainWindow();
  Main->LoadDocument(SX_SOURCE_DIR "/data/sample.rtf");
  Main->DCMemo->SetFocus();
  Pump();
  const std::string Pdf = Out / "short.pdf";
  TDialogScript Script;
  Script.ThenFile(Pdf);
  HeadlessDisplay().KeyDown(VK_CONTROL);
  HeadlessDisplay().KeyPress(VK_F11);
  HeadlessDisplay().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Script.Pending(), 0u) << "the save dialog was not asked";
  EXPECT_TRUE(std::filesystem::exists(Pdf));
}
