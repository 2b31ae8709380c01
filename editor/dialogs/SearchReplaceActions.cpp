// SearchReplaceActions.cpp — what the combined Find and Replace window does
// to the current source: find, replace (one or all) and go to a line or a
// bookmark, each reported in the window's information line.
#include "editor/base/EdConsts.h"
#include "editor/controls/HistoryEditor.h"
#include "editor/dialogs/SearchDialogs.h"
#include "editor/text/MemoSource.h"
#include "editor/text/Search.h"
#include "platform/forms/ListCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/AnsiStrings.h"

using namespace EdConsts;

// Defined in SearchReplaceForm.cpp, which keeps the pointer private to that file.
void SetLiveSearchReplaceForm(TFrmSearRepl* Form);

TFrmSearRepl::TFrmSearRepl(TComponent* AOwner)
    : TCustomSearchReplaceForm(AOwner), FOptions(std::make_unique<TSearchOptions>()) {
  // The options must be in place before InitializeForm, because FormCreate calls LoadOptions,
  // which dereferences FOptions.
  FOptions->Assign(GetSearchOptions());
  SetLiveSearchReplaceForm(this);
  InitializeForm();
}

TFrmSearRepl::~TFrmSearRepl() {
  // The comparison keeps an older window from clearing the pointer when a newer one has already
  // taken its place.
  if (SearchReplaceForm() == this) SetLiveSearchReplaceForm(nullptr);
}

// Runs as the OnDestroy event. The destructor repeats the check, which then finds nothing left to
// clear.
void TFrmSearRepl::FormDestroy(TObject*) {
  if (SearchReplaceForm() == this) SetLiveSearchReplaceForm(nullptr);
  FGlyph.reset();
  FOptions.reset();
}

void TFrmSearRepl::LoadOptions() {
  const TSearchOptions& O = *FOptions;
  // Find and Replace have separate search fields, and both start with the same text.
  SearText->SetChars(O.FindChars());
  SearText1->SetChars(O.FindChars());
  CaseSens->SetChecked(O.CaseSensitive);
  WholeWord->SetChecked(O.WholeWordsOnly);
  RegExpr->SetChecked(O.RegularExpr);
  if (O.Direction == sdBackward) dirBackward->SetChecked(true);
  else dirForward->SetChecked(true);
  if (O.Scope == ssSelectedText) ScopeSelected->SetChecked(true);
  else ScopeGlobal->SetChecked(true);
}

void TFrmSearRepl::ApplyOptions() {
  // FormDestroy releases the copy, so a late call has nothing to publish.
  if (!FOptions) return;
  TSearchOptions& O = *FOptions;
  // SearText serves the Go To page too, since just page 1 selects SearText1.
  O.SetFindChars(ReplacePageActive() ? SearText1->Chars() : SearText->Chars());
  O.SetReplaceChars(ReplText->Chars());
  O.CaseSensitive = CaseSens->GetChecked();
  O.WholeWordsOnly = WholeWord->GetChecked();
  O.RegularExpr = RegExpr->GetChecked();
  O.Direction = dirBackward->GetChecked() ? sdBackward : sdForward;
  O.Scope = ScopeSelected->GetChecked() ? ssSelectedText : ssGlobal;
  // This window has no controls for origin or prompting, so both are fixed.
  O.Origin = soFromCursor;
  O.PromptOnReplace = false;
  GetSearchOptions()->Assign(FOptions.get());
}

void TFrmSearRepl::ShowNotFound() {
  // A label shows "&&" as "&": the text as typed, in its characters.
  SetInfo(WithShownChars(LoadResText(SSearchNotFound), GetSearchOptions()->FindChars()));
}

void TFrmSearRepl::FindBtnClick(TObject*) {
  TCustomMemoSource* Source = CurrentSearchSource();
  if (!Source) return;
  ApplyOptions();
  TSearchOptions* O = GetSearchOptions();
  // Set on the global options after ApplyOptions, so that its Assign cannot undo them.
  O->FirstSearch = true;
  O->InReplace = false;
  O->ShowNotFound = true;
  Integer Len = 0;
  if (Source->SearchText(Len)) SetInfo(AnsiString());
  else ShowNotFound();
}

void TFrmSearRepl::ReplBtnClick(TObject* Sender) {
  TCustomMemoSource* Source = CurrentSearchSource();
  if (!Source) return;
  const bool All = Sender == ReplAllBtn;
  // Goes into the copy before ApplyOptions, which passes the copy on.
  FOptions->ReplaceAll = All;
  ApplyOptions();
  TSearchOptions* O = GetSearchOptions();
  O->FirstSearch = true;
  O->InReplace = true;
  O->ShowNotFound = true;
  const bool Found = Source->ReplaceRun();
  // A single replace is judged by the result of the run, Replace All by its count: 3 reports three
  // replacements, 0 reports not found.
  if ((!All && !Found) || (All && Source->GetReplacedCount() == 0)) ShowNotFound();
  else if (All) SetInfo(Format(LoadResText(SReplacementsMade), {Source->GetReplacedCount()}));
  else SetInfo(AnsiString());
}

void TFrmSearRepl::GoToBtnClick(TObject*) {
  TCustomMemoSource* Source = CurrentSearchSource();
  if (!Source) return;
  const Integer N = StrToInt(LineEd->GetText());
  // Index 1 is the bookmark entry; anything else, including no selection, means a line.
  if (GotoBox->GetItemIndex() != 1) {
    // Typed lines count from 1, the source's from 0: 10 becomes 9.
    Source->SetCaretLine(N - 1);
    SetInfo(AnsiString());
    return;
  }
  TPoint P;
  if (Source->GetBookmark(N, P)) {
    Source->GotoBookmark(N);
    SetInfo(AnsiString());
  } else {
    SetInfo(Format(LoadResText(SBookmarkNotFound), {N}));
  }
}
