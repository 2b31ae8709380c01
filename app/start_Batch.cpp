// The batch page: the batch list (Add File(s), Delete File(s), Edit
// Selected Item, the drop and drag into it) and the project commands.
#include "app/start.h"

#include <filesystem>
#include <vector>

#include "app/dragdrop/DragDropFile.h"
#include "platform/ole/DragDrop.h"

#include "platform/forms/Application.h"
#include "platform/forms/ListCtrls.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Guards.h"
#include "platform/shell/ShellApi.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/win/Win.h"
#include "editor/controls/DCMemo.h"

namespace {
const char* const BatchSpec = "*.rtf;*.doc;";

// Set while Add File(s) hands over the files the user chose: one the list
// does not take by its name (chosen under "All Files") is named too. A
// drop brings whatever a folder holds, of which the list takes the
// documents.
bool NamingOtherFiles = false;

// Names in another case are other files here: "Report.rtf" and
// "report.rtf" are two documents, and both go into the batch. Two spellings
// of one file ("docs/./a.rtf") are one entry.
bool SameFile(const AnsiString& A, const AnsiString& B) {
  if (A == B) return true;
  std::error_code Error;
  return std::filesystem::equivalent(A.c_str(), B.c_str(), Error);
}
}  // namespace

void TMainForm::AddFilesToList(TStringList* List) { AddFilesFromList(List); }

void TMainForm::AddFilesFromList(TStringList* List) {
  if (!List || List->GetCount() == 0) return;
  TStrings* Items = ListBox->GetItems();
  // A Word document or a picture under a document's name would convert to
  // garbage, and a file of another name is no batch document: each stays
  // out of the list, and the user hears which and why. A folder, an entry
  // already listed or an empty line is no file chosen for the list.
  TLeftOutFiles LeftOut;
  {
    TUpdateGuard<TStrings> Update(*Items);
    for (Integer I = 0; I < List->GetCount(); ++I) {
      const AnsiString Name = Trim(List->GetStrings(I));
      // A folder whose name looks like a document is no document.
      if (Name.empty() || DirectoryExists(Name)) continue;
      if (!PathMatchSpec(Name, BatchSpec)) {
        if (NamingOtherFiles && FileExists(Name)) LeftOut.OtherNames.push_back(Name);
        continue;
      }
      bool Listed = false;
      for (Integer J = 0; J < Items->GetCount() && !Listed; ++J) Listed = SameFile(Items->GetStrings(J), Name);
      if (Listed) continue;
      const TDocumentVerdict Verdict = FileExists(Name) ? JudgeListedDocument(Name) : TDocumentVerdict::Text;
      if (Verdict == TDocumentVerdict::NotAFile) LeftOut.NotFiles.push_back(Name);
      else if (!IsDocument(Verdict)) LeftOut.NoDocuments.push_back(Name);
      else Items->Add(Name);
    }
  }
  FProjectModified = true;
  ListBox->Invalidate();
  ShowLeftOutFiles(LeftOut, false);
}

// The batch list takes files dropped from other programs (the drag-and-drop
// family and its browser host neighbour declare the same error class, so
// this unit alone sees the drop target).
TClass DropFileTargetClass() { return TDropFileTarget::StaticClass(); }

void TMainForm::PublishedBatchSide(TPublished<TMainForm>& P) {
  P.Property("DropFileTarget", &TMainForm::DropFileTarget, &TMainForm::DropFileTarget).Stored(false);
  P.Method("ShellListViewAddFolder", &TMainForm::ShellListViewAddFolder);
  P.Method("ListBoxDragOver", &TMainForm::ListBoxDragOver);
  P.Method("ListBoxDragDrop", &TMainForm::ListBoxDragDrop);
  P.Method("ListBoxDrawItem", &TMainForm::ListBoxDrawItem);
}

void TMainForm::ShellListViewAddFolder(TObject*, TShellFolder* AFolder, bool& CanAdd) {
  CanAdd = AFolder && PathMatchSpec(AFolder->PathName(), BatchSpec);
}

void TMainForm::ListBoxDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
  Accept = dynamic_cast<TShellListView*>(Source) != nullptr;
}

void TMainForm::ListBoxDragDrop(TObject*, TObject* Source, Integer, Integer) {
  auto* View = dynamic_cast<TShellListView*>(Source);
  if (!View) return;
  TStringList Names;
  Names.SetSorted(true);
  Names.SetCaseSensitive(true);
  Names.SetDuplicates(dupIgnore);
  for (const AnsiString& Path : View->SelectedPaths()) {
    const AnsiString Name = Trim(Path);
    if (!Name.empty()) Names.Add(Name);
  }
  if (Names.GetCount() > 0) AddFilesToList(&Names);
}

void TMainForm::ListBoxDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
  TCanvas* C = ListBox->Canvas();
  C->FillRect(Rect);
  if (Index < 0 || Index >= ListBox->GetItems()->GetCount()) return;
  // UTF-8 names show in every script; other bytes as the code page reads them.
  const AnsiString Name = ListBox->GetItems()->GetStrings(Index);
  const WideString Chars = FileNameToWideText(Name);
  C->RequiredState({csHandleValid, csFontValid, csBrushValid});
  TextOutW(C->GetHandle(), Rect.Left + 2, Rect.Top, Chars.c_str(), int(Chars.size()));
}

void TMainForm::DropFileTargetDrop(TObject*, TShiftState, TPoint, Integer&) {
  // The names live only while the drop is delivered.
  if (DropFileTarget) AddFilesToList(DropFileTarget->Files());
}

void TMainForm::AddFileClick(TObject*) {
  AnsiString Names;
  if (!OpenDlg("", "", Names, true)) return;
  TStringList List;
  List.SetText(Names);
  NamingOtherFiles = true;
  try {
    AddFilesFromList(&List);
  } catch (...) {
    NamingOtherFiles = false;
    throw;
  }
  NamingOtherFiles = false;
}

void TMainForm::DeleteFileBtnClick(TObject*) {
  if (ListBox->SelCount() <= 0) return;
  if (Application->MessageBox("Are you sure to delete the selected items ?", "Are you sure ?",
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  ListBox->DeleteSelected();
  FProjectModified = true;
}

void TMainForm::EditSelectedItemClick(TObject*) {
  if (ListBox->SelCount() <= 0) return;
  const Integer I = ListBox->GetItemIndex();
  if (I < 0) return;
  const AnsiString Name = Trim(ListBox->GetItems()->GetStrings(I));
  if (!Name.empty() && FileExists(Name))
    ShellExecuteA(Handle(), "Open", Name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainForm::NewProjectClick(TObject*) {
  if (FProjectModified) {
    const int Answer = Application->MessageBox("This project has been modified, would you like to save changes?",
                                               "Save Project?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (Answer == IDCANCEL) return;
    if (Answer == IDYES) SaveProjectClick(this);
  }
  ListBox->GetItems()->Clear();
  DCMemo->SetText("");
  DCMemo->SetModified(false);
  DCMemo1->SetText("");
  DCMemo1->SetModified(false);
  SetCaption(AnsiString(AppTitle) + " - [Untitled]");
  FProjectFileName = "";
  FProjectModified = false;
}

void TMainForm::SaveProjectClick(TObject*) {}
