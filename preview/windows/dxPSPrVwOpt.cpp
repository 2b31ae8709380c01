/*
 * Runs a modal dialog in which the user edits the margin, unit and zoom options of a page preview.
 * ShowPreviewOptionsDialog creates the form and calls Execute, which fills the controls from the
 * caller's record, shows the form and, on OK after a change, writes the controls back. FChanged
 * remembers that a control was touched, while FLoading keeps the filling itself from counting as a
 * touch.
 */
#include "preview/windows/dxPSPrVwOpt.h"

#include "platform/rtl/AnsiStrings.h"
#include "platform/win/SysMetrics.h"
#include "preview/controls/dxExtCtrls.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// Read in the constructor, so a new value reaches only the dialogs created after it is set.
Integer dxPreviewOptionsHelpContext = 0;

// The units list gets its change handler before LoadStrings fills it. Should FormChanged run that
// early, nothing is lost: Load clears FChanged before the dialog opens.
TdxfmOptions::TdxfmOptions(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmOptions");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  SetClientWidth(330);
  SetClientHeight(338);
  SetHelpContext(dxPreviewOptionsHelpContext);

  PageControl = dxdlg::Make<TPageControl>(this, this, "PageControl1", 6, 6, 318, 294);
  tshGeneral = new TTabSheet(this);
  tshGeneral->SetName("tshGeneral");
  tshGeneral->SetPageControl(PageControl);
  PageControl->SetActivePage(tshGeneral);

  gbxShow = dxdlg::Make<TGroupBox>(this, tshGeneral, "gbxShow", 6, 4, 298, 80);
  chbxShowMargins = dxdlg::Make<TCheckBox>(this, gbxShow, "chbxShowMargins", 10, 18, 280, 17);
  chbxShowMarginsHints = dxdlg::Make<TCheckBox>(this, gbxShow, "chbxShowMarginsHints", 10, 37, 280, 17);
  chbxShowMarginsHintsWhileDragging =
      dxdlg::Make<TCheckBox>(this, gbxShow, "chbxShowMarginsHintsWhileDragging", 10, 56, 280, 17);
  gbxMeasurementUnits = dxdlg::Make<TGroupBox>(this, tshGeneral, "gbxMeasurementUnits", 6, 88, 298, 48);
  lblMeasurementUnits = dxdlg::Make<TLabel>(this, gbxMeasurementUnits, "lblMeasurementUnits", 10, 20, 120, 13);
  cbxMeasurementUnits = dxdlg::Make<TComboBox>(this, gbxMeasurementUnits, "cbxMeasurementUnits", 140, 16, 148, 21);
  cbxMeasurementUnits->SetStyle(csDropDownList);
  gbxMarginsColor = dxdlg::Make<TGroupBox>(this, tshGeneral, "gbxMarginsColor", 6, 140, 298, 48);
  lblMarginsColor = dxdlg::Make<TLabel>(this, gbxMarginsColor, "lblMarginsColor", 10, 20, 120, 13);
  gbxZoomOpt = dxdlg::Make<TGroupBox>(this, tshGeneral, "gbxZoomOpt", 6, 192, 298, 68);
  chbxZoomOnRoll = dxdlg::Make<TCheckBox>(this, gbxZoomOpt, "chbxZoomOnRoll", 10, 18, 280, 17);
  lblZoomStep = dxdlg::Make<TLabel>(this, gbxZoomOpt, "lblZoomStep", 10, 42, 120, 13);
  btnOk = dxdlg::Make<TButton>(this, this, "btnOk", 87, 308, 75, 23);
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnCancel = dxdlg::Make<TButton>(this, this, "btnCancel", 168, 308, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = dxdlg::Make<TButton>(this, this, "btnHelp", 249, 308, 75, 23);

  for (TCheckBox* C : {chbxShowMargins, chbxShowMarginsHints, chbxShowMarginsHintsWhileDragging, chbxZoomOnRoll})
    C->OnClick = TNotifyEvent(this, &TdxfmOptions::FormChanged);
  cbxMeasurementUnits->OnChange = TNotifyEvent(this, &TdxfmOptions::FormChanged);
  lblMeasurementUnits->OnClick = TNotifyEvent(this, &TdxfmOptions::lblMeasurementUnitsClick);
  lblMarginsColor->OnClick = TNotifyEvent(this, &TdxfmOptions::lblMarginsColorClick);
  lblZoomStep->OnClick = TNotifyEvent(this, &TdxfmOptions::lblZoomStepClick);

  ccbxMarginColor = dxdlg::Make<TdxPSColorCombo>(this, gbxMarginsColor, "ccbxMarginColor", 140, 16, 148, 22);
  ccbxMarginColor->SetShowColorName(true);
  ccbxMarginColor->SetColorTypes(TdxColorTypes{ctPure});
  ccbxMarginColor->SetShowAutoColor(true);
  ccbxMarginColor->SetAutoColor(clWindowText);
  ccbxMarginColor->SetShowCustomColor(false);
  ccbxMarginColor->OnChange = TNotifyEvent(this, &TdxfmOptions::FormChanged);
  lblMarginsColor->SetFocusControl(ccbxMarginColor);

  seZoomStep = dxdlg::Make<TdxPSSpinEdit>(this, gbxZoomOpt, "seZoomStep", 140, 38, 70, 21);
  seZoomStep->SetMaxValue(20);
  seZoomStep->SetMinValue(1);
  // The default is the value the edit holds once its range of 1 to 20 is in place; the step shown
  // to the user comes later, from the record.
  seZoomStep->SetDefaultValue(seZoomStep->GetValue());
  seZoomStep->SetLegendText("%");
  seZoomStep->OnChange = TNotifyEvent(this, &TdxfmOptions::FormChanged);
  lblZoomStep->SetFocusControl(seZoomStep);
  // Must stay last: it writes to controls made throughout the constructor and tests none of them
  // for null.
  LoadStrings();
}

void TdxfmOptions::LoadStrings() {
  SetCaption(dxPSLoadStr(prvw::sdxOptionsCaption));
  gbxShow->SetCaption(dxPSLoadStr(prvw::sdxShowGroup));
  tshGeneral->SetCaption(RemoveAccelChars(dxPSLoadStr(prvw::sdxGeneralSheet)));
  lblMeasurementUnits->SetCaption(dxPSLoadStr(prvw::sdxMeasurementUnits));
  TStrings* Items = cbxMeasurementUnits->GetItems();
  Items->BeginUpdate();
  Items->Clear();
  // The order of these three entries is the meaning of MeasurementUnits, because Load uses the
  // byte as the list index and Save stores the index as the byte. Reordering them would change the
  // unit that is saved.
  Items->Add(dxPSLoadStr(prvw::sdxUnitsDefault));
  Items->Add(dxPSLoadStr(prvw::sdxUnitsInches));
  Items->Add(dxPSLoadStr(prvw::sdxUnitsMillimeters));
  Items->EndUpdate();
  chbxShowMargins->SetCaption(dxPSLoadStr(prvw::sdxShowMargins));
  chbxShowMarginsHints->SetCaption(dxPSLoadStr(prvw::sdxShowMarginsHints));
  chbxShowMarginsHintsWhileDragging->SetCaption(dxPSLoadStr(prvw::sdxShowMarginsHintsWhileDragging));
  lblMarginsColor->SetCaption(dxPSLoadStr(prvw::sdxMarginsColor));
  gbxZoomOpt->SetCaption(dxPSLoadStr(prvw::sdxZoomParameters));
  chbxZoomOnRoll->SetCaption(dxPSLoadStr(prvw::sdxZoomOnRoll));
  lblZoomStep->SetCaption(dxPSLoadStr(prvw::sdxZoomStep));
  btnOk->SetCaption(dxPSLoadStr(prvw::sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(prvw::sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(prvw::sdxBtnHelp));
}

void TdxfmOptions::Load(const TdxPreviewOptionsDlgData& D) {
  FChanged = false;
  // Set before the first control is written, so that change events raised by the filling return
  // early from FormChanged.
  FLoading = true;
  chbxShowMargins->SetChecked(D.ShowMargins);
  chbxShowMarginsHints->SetChecked(D.ShowMarginHints);
  chbxShowMarginsHintsWhileDragging->SetChecked(D.ShowMarginHintWhileDragging);
  chbxZoomOnRoll->SetChecked(D.ZoomOnMouseRoll);
  // Values 0 to 2 are their own index, so 1 selects inches. A larger one, such as 0xFF, gives -1:
  // no entry is selected and Save skips the units.
  cbxMeasurementUnits->SetItemIndex(D.MeasurementUnits <= 2 ? Integer(D.MeasurementUnits) : -1);
  ccbxMarginColor->SetColorValue(D.MarginColor);
  seZoomStep->SetAsInteger(D.ZoomStep);
  dxdlg::PlaceHelpButton(this, btnOk, btnCancel, btnHelp, GetHelpContext());
  FLoading = false;
}

void TdxfmOptions::Save(TdxPreviewOptionsDlgData& D) {
  // No entry chosen: the units stay as they were.
  const Integer U = cbxMeasurementUnits->GetItemIndex();
  if (U >= 0 && U <= 2) D.MeasurementUnits = Byte(U);
  D.MarginColor = ccbxMarginColor->GetColorValue();
  D.ZoomStep = seZoomStep->GetAsInteger();
  D.ShowMargins = chbxShowMargins->GetChecked();
  D.ShowMarginHints = chbxShowMarginsHints->GetChecked();
  D.ShowMarginHintWhileDragging = chbxShowMarginsHintsWhileDragging->GetChecked();
  // Read even when the box is disabled, so without a mouse wheel the value that Load put there
  // goes back unchanged.
  D.ZoomOnMouseRoll = chbxZoomOnRoll->GetChecked();
}

// Changes the enabled state alone; the check mark stays as it is.
void TdxfmOptions::UpdateZoomOnRoll() { chbxZoomOnRoll->SetEnabled(GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0); }

bool TdxfmOptions::Execute(TdxPreviewOptionsDlgData& AData) {
  Load(AData);
  UpdateZoomOnRoll();
  // OK without a reported change counts as no result, and the record stays untouched. A value
  // changed and then set back still counts as changed, since FChanged is cleared only by Load.
  const bool Ok = ShowModal() == mrOk && FChanged;
  if (Ok) Save(AData);
  return Ok;
}

void TdxfmOptions::FormChanged(TObject*) {
  if (FLoading) return;
  FChanged = true;
  // Asks for the wheel again, so a mouse plugged in while the dialog is open is noticed at the
  // next change.
  UpdateZoomOnRoll();
}

void TdxfmOptions::lblMeasurementUnitsClick(TObject*) {
  if (!cbxMeasurementUnits->CanFocus()) return;
  cbxMeasurementUnits->SetFocus();
  cbxMeasurementUnits->SetDroppedDown(true);
}

void TdxfmOptions::lblMarginsColorClick(TObject*) {
  if (!ccbxMarginColor->CanFocus()) return;
  ccbxMarginColor->SetFocus();
  ccbxMarginColor->SetDroppedDown(true);
}

void TdxfmOptions::lblZoomStepClick(TObject*) {
  if (seZoomStep->CanFocus()) seZoomStep->SetFocus();
}

bool ShowPreviewOptionsDialog(TdxPreviewOptionsDlgData& AData) {
  // The form is created without an owner, so this pointer is what frees it, also when Execute
  // throws.
  std::unique_ptr<TdxfmOptions> F(dxPSCreateForm<TdxfmOptions>(nullptr));
  return F->Execute(AData);
}
