/*
 * Asks the user about bad margins and returns one of the offered answers. Run first passes the
 * question to an installed dialog answerer, and shows the form only when that asks for it or when
 * none is installed. The form is a stock message box whose buttons are found by their English
 * captions and then renamed.
 */
#include "preview/dialogs/dxPSFixDlg.h"

#include <memory>

#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {
const char* const WarningCaption = "Warning";

std::vector<Integer> Results(bool AThreeButtons) {
  return AThreeButtons ? std::vector<Integer>{mrYes, mrNo, mrCancel} : std::vector<Integer>{mrYes, mrIgnore};
}

// The button whose caption, without its ampersands, is ACaption.
TButton* FindButton(TForm* F, const char* ACaption) {
  for (Integer I = 0; I < F->ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(F->Components(I)); B && RemoveAccelChars(B->GetCaption()) == ACaption)
      return B;
  return nullptr;
}

Integer Run(const AnsiString& AText, bool AThreeButtons) {
  TDialogRequest R;
  R.Kind = "MessageDlg";
  R.Caption = WarningCaption;
  R.Text = AText;
  R.Answers = Results(AThreeButtons);
  if (DialogAnswerer()) {
    const TDialogAnswer A = RunDialog(R);
    if (!A.ShowForm) return A.Result;
  } else if (dynamic_cast<THeadlessDisplay*>(&Display())) {
    // With no answerer on a headless display nobody could close a modal form, so this throws.
    throw EDialogNotAnswered(R);
  }
  std::unique_ptr<TForm> F(CreateFixMessageForm(AText, AThreeButtons));
  const TModalResult Result = F->ShowModal();
  for (Integer A : R.Answers)
    if (A == Result) return Result;
  // Any other result, such as closing the box, counts as the answer that repairs nothing.
  return AThreeButtons ? mrCancel : mrIgnore;
}
}  // namespace

TForm* CreateFixMessageForm(const AnsiString& AText, bool AThreeButtons) {
  TForm* F = CreateMessageForm(WarningCaption, AText, IDI_EXCLAMATION, Results(AThreeButtons), 0);
  TButton* Yes = FindButton(F, "Yes");
  if (!Yes) return F;
  Yes->SetCaption(dxPSLoadStr(sdxBtnFix));
  if (!AThreeButtons) return F;
  // No and Cancel must be found before their own captions change below.
  TButton* No = FindButton(F, "No");
  TButton* Cancel = FindButton(F, "Cancel");
  const Integer W = Yes->GetWidth();
  F->SetClientWidth(F->ClientWidth() + W * 3 / 2);
  for (TButton* B : {Yes, No, Cancel}) {
    if (!B) continue;
    // A 75-pixel button becomes 112 wide; No moves right by 37 and Cancel by 75, so the widened
    // buttons do not overlap.
    const Integer Old = B->GetWidth();
    B->SetWidth(Old * 3 / 2);
    if (B == No) B->SetLeft(B->GetLeft() + Old / 2);
    if (B == Cancel) B->SetLeft(B->GetLeft() + Old);
  }
  if (No) No->SetCaption(dxPSLoadStr(sdxBtnRestoreOriginal));
  if (Cancel) Cancel->SetCaption(dxPSLoadStr(sdxBtnClose));
  return F;
}

Integer FixMessageDialog(const AnsiString& AText) { return Run(AText, true); }
Integer FixIgnoreMessageDialog(const AnsiString& AText) { return Run(AText, false); }
