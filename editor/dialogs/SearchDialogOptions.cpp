// SearchDialogOptions.cpp — the find and replace dialogs' copy of the search
// options: filled when a dialog is made, shown in its controls, and written
// back only when the user confirms.
#include "editor/controls/HistoryEditor.h"
#include "editor/dialogs/SearchDialogs.h"
#include "editor/text/Search.h"

// Assign copies the values, so edits in the dialog stay in FOptions until PublishOptions.
TSearchDialogBase::TSearchDialogBase(TComponent* AOwner)
    : TForm(AOwner), FOptions(std::make_unique<TSearchOptions>()) {
  FOptions->Assign(GetSearchOptions());
}

// Defined where TSearchOptions is complete, as unique_ptr needs to delete it.
TSearchDialogBase::~TSearchDialogBase() = default;

void TSearchDialogBase::LoadOptions() {
  const TSearchOptions& O = *FOptions;
  SearText->SetChars(O.FindChars());
  CaseSens->SetChecked(O.CaseSensitive);
  WholeWord->SetChecked(O.WholeWordsOnly);
  RegExpr->SetChecked(O.RegularExpr);
  if (O.Direction == sdBackward) dirBackward->SetChecked(true);
  else dirForward->SetChecked(true);
  // Item 1 stands for the selected text and item 0 for the global scope; StoreOptions uses the
  // same numbering, so reordering the items changes both.
  ScopeGroup->SetItemIndex(O.Scope == ssSelectedText ? 1 : 0);
  OriginGroup->SetItemIndex(O.Origin == soEntireScope ? 1 : 0);
}

void TSearchDialogBase::StoreOptions() {
  TSearchOptions& O = *FOptions;
  O.SetFindChars(SearText->Chars());
  O.CaseSensitive = CaseSens->GetChecked();
  O.WholeWordsOnly = WholeWord->GetChecked();
  O.RegularExpr = RegExpr->GetChecked();
  O.Direction = dirBackward->GetChecked() ? sdBackward : sdForward;
  // With no item selected (index -1) the scope becomes ssGlobal, and the origin below likewise
  // soFromCursor.
  O.Scope = ScopeGroup->GetItemIndex() == 1 ? ssSelectedText : ssGlobal;
  O.Origin = OriginGroup->GetItemIndex() == 1 ? soEntireScope : soFromCursor;
}

void TSearchDialogBase::PublishOptions() { GetSearchOptions()->Assign(FOptions.get()); }

void TReplDialog::LoadReplaceOptions() {
  ReplText->SetChars(FOptions->ReplaceChars());
  PromptRepl->SetChecked(FOptions->PromptOnReplace);
}

// Publishing comes last so that the shared options receive the search and replace values together.
// ReplaceAll comes from the caller, not from a control.
void TReplDialog::ApplyOptions(bool ReplaceAll) {
  StoreOptions();
  FOptions->SetReplaceChars(ReplText->Chars());
  FOptions->PromptOnReplace = PromptRepl->GetChecked();
  FOptions->ReplaceAll = ReplaceAll;
  PublishOptions();
}
