/*
 * Lets the user choose how page numbers are written and where they start, in a modal dialog built
 * around a spin edit that shows its number as decimal, letters or roman numerals.
 * ShowPageNumberFormatDialog fills the form through Initialize, runs it and, on OK, has Store copy
 * the choice back if something changed. FUpdating is raised while code writes to the controls, so
 * their events are not taken for user input. The start number is read when the edit is left, so
 * the exit handler has to run before Store.
 */
#include "preview/dialogs/dxfmPNFmt.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/Application.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Format.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// Read while the form is constructed, so a new value reaches only dialogs created afterwards.
Integer PageNumberFormatDialogHelpContext = 0;

// --- TdxPSValueEdit ---

TdxPSValueEdit::TdxPSValueEdit(TComponent* AOwner) : TdxPSSpinEdit(AOwner) {
  // The default is clamped into the bounds as it is set: with no maximum
  // yet, 1 would become 0.
  SetCheckBounds(false);
  SetMinValue(1);
  SetDefaultValue(1);
  SetCheckBounds(true);
}

void TdxPSValueEdit::Published(TPublished<TdxPSValueEdit>& P) {
  // After the value: switching the style rewrites the value read in it.
  P.Property("IntValueType", &TdxPSValueEdit::GetIntValueType, &TdxPSValueEdit::SetIntValueType)
      .Default(ivtDecimal);
}

// The number is read in the old style before the field changes and written in the new one after
// it; the other way round, roman "iv" would be parsed as letters instead of 4. Choosing the
// current style again leaves the text as it is.
void TdxPSValueEdit::SetIntValueType(TdxIntValueType Value) {
  if (Value == FIntValueType) return;
  const Extended V = std::nearbyint(double(GetValue()));
  FIntValueType = Value;
  SetValue(V);
}

// Filters typing by style, so the text stays readable to the matching converter in GetValue.
// Letter case counts: a capital style refuses small letters and the other way round.
bool TdxPSValueEdit::IsValidChar(char Key) const {
  if (GetValueType() == svtFloat) return TdxPSSpinEdit::IsValidChar(Key);
  // Control characters (Backspace, Ctrl+V ...) pass in every style, so a
  // typed number can be corrected.
  if (static_cast<unsigned char>(Key) < ' ') return TdxPSSpinEdit::IsValidChar(Key);
  switch (FIntValueType) {
    case ivtDecimal:
      // The minus sign is refused here, before the base class is asked.
      return Key != '-' && TdxPSSpinEdit::IsValidChar(Key);
    case ivtLiteral:
      return Key >= 'a' && Key <= 'z';
    case ivtCapitalLiteral:
      return Key >= 'A' && Key <= 'Z';
    case ivtRoman:
      return Key != 0 && AnsiString("cdilmxv").find(Key) != AnsiString::npos;
    case ivtCapitalRoman:
      return Key != 0 && AnsiString("CDILMXV").find(Key) != AnsiString::npos;
  }
  return false;
}

// In the letter and roman styles the text is the only store of the number, so each read parses it
// again. A read never throws for bad text there: it falls back to the default value.
Extended TdxPSValueEdit::GetValue() const {
  if (GetValueType() == svtFloat) return TdxPSSpinEdit::GetValue();
  if (FIntValueType == ivtDecimal) {
    // A number typed past the bounds reads as the bound.
    const Extended V = TdxPSSpinEdit::GetValue();
    // std::clamp needs its lower bound not to exceed its upper one, hence the inner max. With
    // bounds 1 and 10000, 20000 reads as 10000; with a minimum of 1 and a maximum of 0, both
    // limits become 1.
    return GetCheckBounds() ? std::clamp(V, GetMinValue(), std::max(GetMinValue(), GetMaxValue())) : V;
  }
  try {
    const AnsiString S = Trim(GetTextWithoutLegend());
    // An empty edit counts as 1 in these styles, without regard to the bounds or the default
    // value.
    if (S.empty()) return 1;
    Extended V = 0;
    switch (FIntValueType) {
      case ivtLiteral:
      case ivtCapitalLiteral:
        V = LettersToInt(S, FIntValueType == ivtCapitalLiteral);
        break;
      default:
        V = RomanToInt(S, FIntValueType == ivtCapitalRoman);
        break;
    }
    if (GetCheckBounds()) V = std::clamp(V, GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
    return V;
  } catch (...) {
    return std::nearbyint(double(GetDefaultValue()));
  }
}

// Float and decimal values go to the base class. For the other styles the value is first brought
// into the bounds, then rounded to a whole number and written as text, which GetValue can parse
// back.
void TdxPSValueEdit::SetValue(Extended Value) {
  if (GetValueType() == svtFloat || FIntValueType == ivtDecimal) {
    TdxPSSpinEdit::SetValue(Value);
    return;
  }
  if (GetCheckBounds()) Value = std::clamp(Value, GetMinValue(), std::max(GetMinValue(), GetMaxValue()));
  const Integer N = Integer(std::nearbyint(double(Value)));
  switch (FIntValueType) {
    case ivtLiteral:
    case ivtCapitalLiteral:
      SetText(IntToLetters(N, FIntValueType == ivtCapitalLiteral));
      break;
    default:
      SetText(IntToRoman(N, FIntValueType == ivtCapitalRoman));
      break;
  }
}

// --- the dialog ---

TdxfmPageNumberFormat::TdxfmPageNumberFormat(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmPageNumberFormat");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(176);

  cbxPageNumberingFormat = dxdlg::Make<TComboBox>(this, this, "cbxPageNumberingFormat", 104, 8, 188, 21);
  cbxPageNumberingFormat->SetStyle(csDropDownList);
  cbxPageNumberingFormat->OnChange = TNotifyEvent(this, &TdxfmPageNumberFormat::cbxPageNumberingFormatChange);
  lblPageNumberFormat = dxdlg::Make<TLabel>(this, this, "lblPageNumberFormat", 8, 12, 90, 13);
  lblPageNumberFormat->SetAutoSize(true);
  lblPageNumberFormat->SetFocusControl(cbxPageNumberingFormat);
  lblPageNumberFormat->OnClick = TNotifyEvent(this, &TdxfmPageNumberFormat::lblPageNumberFormatClick);
  lblPageNumbering = dxdlg::Make<TLabel>(this, this, "lblPageNumbering", 8, 42, 80, 13);
  lblPageNumbering->SetAutoSize(true);
  bvlPageNumbering = dxdlg::Make<TBevel>(this, this, "bvlPageNumbering", 90, 49, 202, 2);
  bvlPageNumbering->SetShape(bsTopLine);
  rbtnContinueFromPrevSection = dxdlg::Make<TRadioButton>(this, this, "rbtnContinueFromPrevSection", 16, 62, 276, 17);
  rbtnContinueFromPrevSection->OnClick =
      TNotifyEvent(this, &TdxfmPageNumberFormat::rbtnContinueFromPrevSectionClick);
  rbtnStartAt = dxdlg::Make<TRadioButton>(this, this, "rbtnStartAt", 16, 88, 88, 17);
  rbtnStartAt->OnClick = TNotifyEvent(this, &TdxfmPageNumberFormat::rbtnStartAtClick);
  // The hidden bevel only marks the place of the number edit, which takes over its bounds below.
  bvlStartAtHolder = dxdlg::Make<TBevel>(this, this, "bvlStartAtHolder", 104, 86, 96, 21);
  bvlStartAtHolder->SetVisible(false);

  sePageIndex = new TdxPSValueEdit(this);
  sePageIndex->SetName("sePageIndex");
  sePageIndex->SetParent(this);
  sePageIndex->SetBoundsRect(bvlStartAtHolder->BoundsRect());
  sePageIndex->SetTabOrder(rbtnStartAt->GetTabOrder() + 1);
  sePageIndex->SetValueType(svtInteger);
  sePageIndex->SetMinValue(1);
  sePageIndex->SetMaxValue(10000);
  // The value is set after the bounds, which it must fit, and before OnChange is connected, so
  // PageIndexChange does not see it as typing.
  sePageIndex->SetValue(1);
  sePageIndex->OnChange = TNotifyEvent(this, &TdxfmPageNumberFormat::PageIndexChange);
  sePageIndex->OnExit = TNotifyEvent(this, &TdxfmPageNumberFormat::PageIndexExit);

  btnDefault = dxdlg::Make<TButton>(this, this, "btnDefault", 8, 145, 80, 23);
  btnDefault->OnClick = TNotifyEvent(this, &TdxfmPageNumberFormat::btnDefaultClick);
  btnOK = dxdlg::Make<TButton>(this, this, "btnOK", 48, 145, 80, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = dxdlg::Make<TButton>(this, this, "btnCancel", 130, 145, 80, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = dxdlg::Make<TButton>(this, this, "btnHelp", 212, 145, 80, 23);
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, PageNumberFormatDialogHelpContext);

  SetCaption(dxPSLoadStr(sdxPageNumberFormatCaption));
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnDefault->SetCaption(dxPSLoadStr(sdxBtnDefault));
  lblPageNumberFormat->SetCaption(dxPSLoadStr(sdxNumberFormat));
  lblPageNumbering->SetCaption(dxPSLoadStr(sdxPageNumbering));
  // Has to follow the captions: the label sizes itself to its text, and the line is placed by the
  // label.
  dxdlg::PlaceBevelAfterLabel(bvlPageNumbering, lblPageNumbering);
  rbtnContinueFromPrevSection->SetCaption(dxPSLoadStr(sdxContinueFromPrevSection));
  rbtnStartAt->SetCaption(dxPSLoadStr(sdxStartAt));
}

// Copies the request into the fields and then into the controls. The format's number serves three
// times, as the enum value, the list index and the edit's TdxIntValueType, so all three must keep
// the same order.
void TdxfmPageNumberFormat::Initialize(const TdxPageNumberFormatDlgData& AData) {
  FContinuousAllowed = AData.ContinuousAllowed;
  FContinue = AData.ContinueFromPrevious;
  FFormats.Assign(AData.PageNumberFormats);
  FFormat = AData.PageNumberFormat;
  FStartIndex = AData.StartIndex;
  btnDefault->SetVisible(AData.DefaultButtonVisible);
  // Zero leaves the help context the form already has.
  if (AData.HelpContext != 0) SetHelpContext(AData.HelpContext);

  FUpdating = true;
  cbxPageNumberingFormat->GetItems()->Assign(&FFormats);
  cbxPageNumberingFormat->SetItemIndex(Integer(FFormat));
  rbtnContinueFromPrevSection->SetEnabled(FContinuousAllowed);
  rbtnContinueFromPrevSection->SetChecked(FContinue);
  rbtnStartAt->SetChecked(!FContinue);
  sePageIndex->SetIntValueType(TdxIntValueType(FFormat));
  // The edit is empty only when continuing is both allowed and chosen; otherwise it shows the
  // start number.
  if (FContinuousAllowed && FContinue) sePageIndex->SetText("");
  else sePageIndex->SetValue(FStartIndex);
  FUpdating = false;
  FModified = false;
}

// AData stays untouched when nothing changed. After a change all four fields are written together,
// including those the user left alone.
bool TdxfmPageNumberFormat::Store(TdxPageNumberFormatDlgData& AData) const {
  if (!FModified) return false;
  AData.PageNumberFormat = FFormat;
  AData.ContinueFromPrevious = FContinue;
  AData.StartIndex = FStartIndex;
  AData.SetAsDefault = FSetAsDefault;
  return true;
}

// Switches between continuing and starting at a number, with the radios and the edit following.
// The early return matters: a second click on the chosen "start at" radio must not replace a typed
// number by 1.
void TdxfmPageNumberFormat::SetContinue(bool Value) {
  if (Value == FContinue) return;
  // The former state is put back at the end rather than false, so a caller that has already raised
  // the flag stays guarded.
  const bool Was = FUpdating;
  FUpdating = true;
  FContinue = Value;
  rbtnContinueFromPrevSection->SetChecked(Value);
  rbtnStartAt->SetChecked(!Value);
  if (Value) sePageIndex->SetText("");
  else sePageIndex->SetValue(1);
  FUpdating = Was;
}

void TdxfmPageNumberFormat::cbxPageNumberingFormatChange(TObject*) {
  if (FUpdating) return;
  const Integer Index = cbxPageNumberingFormat->GetItemIndex();
  // No selection gives -1, and an index past the last format has no enum value to be cast to.
  if (Index < 0 || Index > Integer(pnfUpperRoman)) return;
  // Redrawing the number is no typing: continuing stays chosen, the edit empty.
  FUpdating = true;
  sePageIndex->SetIntValueType(TdxIntValueType(Index));
  // The style switch above may have written a number into the empty edit: empty text reads as 1 in
  // the letter and roman styles.
  if (FContinue) sePageIndex->SetText("");
  FUpdating = false;
  FFormat = TdxPageNumberFormat(Index);
  FModified = true;
}

void TdxfmPageNumberFormat::rbtnStartAtClick(TObject*) {
  if (FUpdating) return;
  SetContinue(false);
  // Focus goes to the edit so the number can be typed at once; leaving it later runs
  // PageIndexExit, which takes the number over.
  if (sePageIndex->CanFocus()) sePageIndex->SetFocus();
  FModified = true;
}

void TdxfmPageNumberFormat::rbtnContinueFromPrevSectionClick(TObject*) {
  if (FUpdating) return;
  SetContinue(true);
  FModified = true;
}

// Typing a number while continuing is chosen means starting at that number, so the choice switches
// over. The number itself is not read yet, as it may be half typed.
void TdxfmPageNumberFormat::PageIndexChange(TObject*) {
  if (FUpdating) return;
  if (!rbtnStartAt->GetChecked()) {
    // Checking the radio runs its click, which would write 1 over what
    // is being typed: only the flag and the radios change here.
    FUpdating = true;
    FContinue = false;
    rbtnStartAt->SetChecked(true);
    rbtnContinueFromPrevSection->SetChecked(false);
    FUpdating = false;
  }
  FModified = true;
}

// Takes the number into FStartIndex. An empty edit while continuing holds no number, so the
// earlier start index is kept.
void TdxfmPageNumberFormat::PageIndexExit(TObject*) {
  if (sePageIndex->GetTextWithoutLegend().empty() && FContinue) return;
  FStartIndex = Integer(std::nearbyint(double(sePageIndex->GetValue())));
}

// Only notes the wish, after a confirming question; Store passes it on in SetAsDefault, so Cancel
// still drops it. FModified is needed because Store would otherwise return false and lose the
// flag.
void TdxfmPageNumberFormat::btnDefaultClick(TObject*) {
  const Integer Index = cbxPageNumberingFormat->GetItemIndex();
  if (Index < 0) return;
  const AnsiString Question =
      Format(dxPSLoadStr(sdxPageNumberingSetAsDefaultQuestion), {cbxPageNumberingFormat->GetItems()->GetStrings(Index)});
  if (MessageQuestion(Question)) {
    FSetAsDefault = true;
    FModified = true;
  }
}

void TdxfmPageNumberFormat::lblPageNumberFormatClick(TObject*) {
  if (!cbxPageNumberingFormat->CanFocus()) return;
  cbxPageNumberingFormat->SetFocus();
  cbxPageNumberingFormat->SetDroppedDown(true);
}

// Returns true only when OK was pressed and something changed; Cancel, an unchanged dialog and a
// missing format list all give false. The form has no owner, so it is freed here on the normal
// path and on an exception.
bool ShowPageNumberFormatDialog(TdxPageNumberFormatDlgData& AData) {
  if (!AData.PageNumberFormats) return false;
  auto* Form = dxPSCreateForm<TdxfmPageNumberFormat>(nullptr);
  bool Result = false;
  try {
    Form->Initialize(AData);
    if (Form->ShowModal() == mrOk) {
      // A number typed and confirmed with Enter counts without leaving the edit.
      if (Form->GetActiveControl() == Form->sePageIndex) Form->sePageIndex->OnExit(Form->sePageIndex);
      // Must come after the exit handler above, which brings FStartIndex up to date.
      Result = Form->Store(AData);
    }
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
