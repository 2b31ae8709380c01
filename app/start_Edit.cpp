// The edit commands of the Edit menu, the Edit Toolbar and the editors'
// popup: each acts on the editor that has the focus; the output editor is
// read-only and only searched, selected and copied from.
#include "app/start.h"

#include "app/Lbox.h"
#include "app/Wait.h"
#include "app/public_unit.h"
#include "editor/dialogs/EnvOptions.h"
#include "editor/dialogs/OptionControls.h"
#include "editor/dialogs/SearchDialogs.h"
#include "editor/syntax/SyntaxParser.h"
#include "platform/richedit/RichEdit.h"
#include "platform/shell/ShlObj.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Guards.h"
#include "editor/controls/DCMemo.h"
#include "editor/options/MemoEnvOptions.h"
#include "platform/forms/Application.h"
#include "platform/forms/ListCtrls.h"
#include "controls/tabs/cxPC.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/win/Win.h"

// Sends each command to the control that holds the keyboard focus, testing the focus afresh on
// every click instead of remembering a current editor. Commands that leave the text alone go
// through FocusedMemo, whose null result means neither editor has the focus; those that change
// text act on DCMemo and answer for DCMemo1 with ReadOnlyNotice. With the focus elsewhere they
// mostly do nothing. The last part prepares the editors: it registers their classes, publishes the
// form's component fields, loads the output's syntax scheme and replaces the input text.
TCustomDCMemo* TMainForm::FocusedMemo() const {
  if (DCMemo->Focused()) return DCMemo;
  if (DCMemo1->Focused()) return DCMemo1;
  return nullptr;
}

void TMainForm::ReadOnlyNotice() {
  Application->MessageBox(
      "The Output Panel's editor is read-only.\r\n\r\nThe RTF Lumivex is not an IDE/Editor.\r\n\r\nAfter indenting "
      "your code (or converting it to html), you should save it and then open it in your favorite IDE/editor.",
      "Output is read-only!", MB_OK | MB_ICONINFORMATION);
}

void TMainForm::UndoClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->GetSource()->Undo();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

void TMainForm::RedoClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->GetSource()->Redo();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

void TMainForm::CutClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->CutToClipboard();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

void TMainForm::CopyBtnClick(TObject*) {
  if (TCustomDCMemo* M = FocusedMemo()) M->CopyToClipboard();
}

void TMainForm::PasteClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->PasteFromClipboard();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

void TMainForm::DeleteClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->GetSource()->DeleteSelection();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

// Select All also serves the batch page, where no editor has the focus: the file list or the
// folder view takes the command instead.
void TMainForm::SelectAllClick(TObject*) {
  if (TCustomDCMemo* M = FocusedMemo()) M->GetSource()->SelectAll();
  else if (ListBox->Focused()) ListBox->SelectAll();
  else if (ShellListView->Focused()) ShellListView->SelectAll();
}

void TMainForm::FindClick(TObject*) {
  if (TCustomDCMemo* M = FocusedMemo()) M->GetSource()->ShowFindDialog();
}

void TMainForm::FindNextClick(TObject*) {
  if (TCustomDCMemo* M = FocusedMemo()) M->GetSource()->FindNext();
}

void TMainForm::ReplaceClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->GetSource()->ShowReplaceDialog();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

void TMainForm::ClearClick(TObject*) {
  if (DCMemo->Focused()) DCMemo->GetSource()->ClearSelection();
  else if (DCMemo1->Focused()) ReadOnlyNotice();
}

// Each branch must stay an "else": SetFocus moves the focus at once, so a following plain test
// would find it on the new control and pass it on again, from the tree past the list view to the
// list box in one key press.
void TMainForm::ToogleFocusClick(TObject*) {
  if (cxPageControl->GetActivePageNo() != 0) {
    if (ShellTreeView->Focused()) ShellListView->SetFocus();
    else if (ShellListView->Focused()) ListBox->SetFocus();
    else if (ListBox->Focused()) ShellTreeView->SetFocus();
    return;
  }
  if (DCMemo->Focused()) DCMemo1->SetFocus();
  else if (DCMemo1->Focused()) DCMemo->SetFocus();
}

// The editor library's options dialog, on its last page.
void TMainForm::EditorOptionsClick(TObject*) {
  // The page choice travels in a global, as the call takes no argument, so it has to be set first.
  EnvOptionsShowLastPage = true;
  ShowEnvironmentOptions();
}

// --- the editor side of start-up and of the global hot keys

bool TMainForm::InputFocused() const { return DCMemo && DCMemo->Focused(); }
bool TMainForm::InputEmpty() const { return DCMemo->IsTextEmpty(); }

void TMainForm::SetInputText(const AnsiString& Text) {
  DCMemo->SetText(Text);
  // Marks the text as unsaved work, so that OfferToSaveInput asks before it is closed or replaced.
  DCMemo->SetModified(true);
}

// Asks nothing and does not go through CloseThisFile: FCurrentFile, the caption and the output
// pane stay as they were. A caller that must keep unsaved work has to offer to save it first.
void TMainForm::ReplaceInputWithClipboard() {
  DCMemo->SetText("");
  DCMemo->PasteFromClipboard();
}

void TMainForm::LoadOutputScheme() {
  // Imported text keeps its own look instead of a syntax colouring.
  DCMemo->SetSyntaxParser(nullptr);
  // Held until the method ends, so the scheme, the options and the reset fall within one update.
  TUpdateGuard Update(*SyntaxParser1);
  SyntaxParser1->GetSyntaxScheme()->LoadFromFile(DataDir() + "html.sch");
  SyntaxParser1->SetUseGlobalOptions(true);
  SyntaxParser1->Reset();
}

// Has to run before the form description is read, since components are created from it by class
// name.
void RegisterEditorSideClasses() {
  RegisterRichEditClasses();
  RegisterShellLibraryModule();
  RegisterShellClasses();
  RegisterSearchDialogs();
  RegisterOptionControls();
  RegisterEnvironmentDialog();
  RegisterClasses({TDCMemo::StaticClass(), TSyntaxParser::StaticClass(), TWaitDlg::StaticClass(),
                   TMyListBox::StaticClass()});
}

// Ties the component names in the form description to the fields that receive them; a renamed
// component needs the same name here. Stored(false) keeps these references from being written out
// with the form.
void TMainForm::PublishedEditorSide(TPublished<TMainForm>& P) {
  using F = TMainForm;
  P.Property("DCMemo", &F::DCMemo, &F::DCMemo).Stored(false);
  P.Property("DCMemo1", &F::DCMemo1, &F::DCMemo1).Stored(false);
  P.Property("SyntaxParser", &F::SyntaxParser, &F::SyntaxParser).Stored(false);
  P.Property("SyntaxParser1", &F::SyntaxParser1, &F::SyntaxParser1).Stored(false);
  P.Property("RichEdit", &F::RichEdit, &F::RichEdit).Stored(false);
  P.Property("ShellTreeView", &F::ShellTreeView, &F::ShellTreeView).Stored(false);
  P.Property("ShellListView", &F::ShellListView, &F::ShellListView).Stored(false);
}
