/*
 * Runs a modal dialog in which the user picks a date format and a time format from two lists of
 * samples. ShowDateTimeFormatsDialog checks the caller's record and Initialize copies it into the
 * form's own fields. The click handlers then copy each control's state into those fields and mark
 * the form modified. Store writes the fields back only after OK, so a cancelled dialog leaves the
 * record as it was.
 */
#include "preview/dialogs/dxfmDTFmt.h"

#include "platform/forms/Application.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/dxPSHFFunctions.h"

Integer DateTimeFormatsDialogHelpContext = 0;

TdxfmDateTimeFormats::TdxfmDateTimeFormats(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmDateTimeFormats");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(404);
  SetClientHeight(250);

  lbxDateFormats = dxdlg::Make<TListBox>(this, this, "lbxDateFormats", 8, 24, 214, 158);
  lbxDateFormats->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::lbxDateFormatsClick);
  lbxDateFormats->OnDblClick = TNotifyEvent(this, &TdxfmDateTimeFormats::lbxDTFormatsDblClick);
  lblAvailableDateFormats = dxdlg::Make<TLabel>(this, this, "lblAvailableDateFormats", 8, 8, 214, 13);
  lblAvailableDateFormats->SetFocusControl(lbxDateFormats);
  lblAvailableDateFormats->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::lblAvailableDateFormatsClick);
  lbxTimeFormats = dxdlg::Make<TListBox>(this, this, "lbxTimeFormats", 230, 24, 166, 158);
  lbxTimeFormats->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::TimeFormatsChanged);
  lbxTimeFormats->OnDblClick = TNotifyEvent(this, &TdxfmDateTimeFormats::lbxDTFormatsDblClick);
  lblAvailableTimeFormats = dxdlg::Make<TLabel>(this, this, "lblAvailableTimeFormats", 230, 8, 166, 13);
  lblAvailableTimeFormats->SetFocusControl(lbxTimeFormats);
  lblAvailableTimeFormats->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::lblAvailableDateFormatsClick);
  chbxAutoUpdate = dxdlg::Make<TCheckBox>(this, this, "chbxAutoUpdate", 8, 190, 214, 17);
  chbxAutoUpdate->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::chbxAutoUpdateClick);

  btnDefault = dxdlg::Make<TButton>(this, this, "btnDefault", 8, 219, 80, 23);
  btnDefault->OnClick = TNotifyEvent(this, &TdxfmDateTimeFormats::btnDefaultClick);
  btnOK = dxdlg::Make<TButton>(this, this, "btnOK", 152, 219, 80, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = dxdlg::Make<TButton>(this, this, "btnCancel", 234, 219, 80, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = dxdlg::Make<TButton>(this, this, "btnHelp", 316, 219, 80, 23);
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, DateTimeFormatsDialogHelpContext);

  SetCaption(dxPSLoadStr(sdxDateTimeFormatsCaption));
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnDefault->SetCaption(dxPSLoadStr(sdxBtnDefault));
  lblAvailableDateFormats->SetCaption(dxPSLoadStr(sdxAvailableDateFormats));
  lblAvailableTimeFormats->SetCaption(dxPSLoadStr(sdxAvailableTimeFormats));
  chbxAutoUpdate->SetCaption(dxPSLoadStr(sdxUpdateAutomatically));
}

// Does not check the indexes itself: ShowDateTimeFormatsDialog has already refused any outside the
// lists.
void TdxfmDateTimeFormats::Initialize(const TdxDateTimeFormatsDlgData& AData) {
  FDateFormats.Assign(AData.DateFormats);
  FTimeFormats.Assign(AData.TimeFormats);
  FDateIndex = AData.DateFormatIndex;
  FTimeIndex = AData.TimeFormatIndex;
  FAutoUpdate = AData.AutoUpdate;
  btnDefault->SetVisible(AData.DefaultButtonVisible);
  if (AData.HelpContext != 0) SetHelpContext(AData.HelpContext);

  // While this is set the click handlers return at once, so filling the controls is not taken for
  // a user's choice.
  FUpdating = true;
  // One moment serves both lists, so the date and time samples belong together even if the clock
  // ticks while they are made.
  const TDateTime Moment = Now();
  TStringList Samples;
  FillDateSamples(&FDateFormats, &Samples, Moment);
  lbxDateFormats->GetItems()->Assign(&Samples);
  if (lbxDateFormats->GetItems()->GetCount() > 0) lbxDateFormats->SetItemIndex(FDateIndex);
  // The same list is used again, so the date samples must go before the time samples are made.
  Samples.Clear();
  FillTimeSamples(&FTimeFormats, &Samples, Moment);
  lbxTimeFormats->GetItems()->Assign(&Samples);
  if (lbxTimeFormats->GetItems()->GetCount() > 0) lbxTimeFormats->SetItemIndex(FTimeIndex);
  chbxAutoUpdate->SetChecked(FAutoUpdate);
  FUpdating = false;
  UpdateDefaultButton();
  // Cleared last, so that OK on an untouched dialog makes Store return false.
  FModified = false;
}

// Reads the fields, not the controls. When nothing was modified AData is left wholly untouched,
// even after OK.
bool TdxfmDateTimeFormats::Store(TdxDateTimeFormatsDlgData& AData) const {
  if (!FModified) return false;
  AData.DateFormatIndex = FDateIndex;
  AData.TimeFormatIndex = FTimeIndex;
  AData.AutoUpdate = FAutoUpdate;
  AData.SetAsDefault = FSetAsDefault;
  return true;
}

void TdxfmDateTimeFormats::UpdateDefaultButton() {
  // An item index of -1 means no row is selected: date row 2 with time row -1 keeps the button
  // disabled.
  btnDefault->SetEnabled(lbxDateFormats->GetItemIndex() >= 0 && lbxTimeFormats->GetItemIndex() >= 0);
}

void TdxfmDateTimeFormats::Changed() {
  FModified = true;
  UpdateDefaultButton();
}

void TdxfmDateTimeFormats::lbxDateFormatsClick(TObject*) {
  if (FUpdating) return;
  FDateIndex = lbxDateFormats->GetItemIndex();
  Changed();
}

void TdxfmDateTimeFormats::TimeFormatsChanged(TObject*) {
  if (FUpdating) return;
  FTimeIndex = lbxTimeFormats->GetItemIndex();
  Changed();
}

void TdxfmDateTimeFormats::chbxAutoUpdateClick(TObject*) {
  if (FUpdating) return;
  FAutoUpdate = chbxAutoUpdate->GetChecked();
  Changed();
}

// Only records the wish. It reaches the caller through Store after OK, so Cancel drops it too.
void TdxfmDateTimeFormats::btnDefaultClick(TObject*) {
  try {
    const Integer D = lbxDateFormats->GetItemIndex(), T = lbxTimeFormats->GetItemIndex();
    // D and T index the item lists below, so -1 must not get past here.
    if (D < 0 || T < 0) return;
    // The question shows the samples as listed, not the format strings behind them.
    const AnsiString Question = Format(dxPSLoadStr(sdxDateTimeSetAsDefaultQuestion),
                                       {lbxDateFormats->GetItems()->GetStrings(D),
                                        lbxTimeFormats->GetItems()->GetStrings(T)});
    if (MessageQuestion(Question)) {
      FSetAsDefault = true;
      FModified = true;
    }
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// Serves both labels: the label's own focus control decides which list gets the focus.
void TdxfmDateTimeFormats::lblAvailableDateFormatsClick(TObject* Sender) {
  auto* L = dynamic_cast<TCustomLabel*>(Sender);
  if (L && L->GetFocusControl() && L->GetFocusControl()->CanFocus()) L->GetFocusControl()->SetFocus();
}

// Ends the dialog as the OK button does, from either list.
void TdxfmDateTimeFormats::lbxDTFormatsDblClick(TObject*) { SetModalResult(mrOk); }

// Each index must lie inside its list: three formats allow 0 to 2, and an empty list allows none.
// A false result means AData was not changed.
bool ShowDateTimeFormatsDialog(TdxDateTimeFormatsDlgData& AData) {
  if (!AData.DateFormats || !AData.TimeFormats) return false;
  if (AData.DateFormatIndex < 0 || AData.DateFormatIndex >= AData.DateFormats->GetCount()) return false;
  if (AData.TimeFormatIndex < 0 || AData.TimeFormatIndex >= AData.TimeFormats->GetCount()) return false;
  // The form has no owner, so it must be freed on the normal path and before an exception is
  // passed on.
  auto* Form = dxPSCreateForm<TdxfmDateTimeFormats>(nullptr);
  bool Result = false;
  try {
    Form->Initialize(AData);
    if (Form->ShowModal() == mrOk) Result = Form->Store(AData);
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
