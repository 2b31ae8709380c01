/*
 * Moves a dialog's already placed controls: the button row closes up when there is no help
 * context, and a line is fitted beside its label.
 */
#include "preview/dialogs/dxPSDlgUtl.h"

namespace dxdlg {

void PlaceHelpButton(TForm* AForm, TButton* AOK, TButton* ACancel, TButton* AHelp, Integer AHelpContext) {
  AForm->SetHelpContext(AHelpContext);
  if (AHelpContext != 0) {
    AHelp->SetVisible(true);
    TBorderIcons Icons = AForm->GetBorderIcons();
    Icons.Include(biHelp);
    AForm->SetBorderIcons(Icons);
    return;
  }
  AHelp->SetVisible(false);
  AOK->SetLeft(ACancel->GetLeft());
  ACancel->SetLeft(AHelp->GetLeft());
}

void PlaceBevelAfterLabel(TControl* ABevel, TControl* ALabel) {
  const Integer Right = ABevel->GetLeft() + ABevel->GetWidth();
  const Integer Left = ALabel->GetLeft() + ALabel->GetWidth() + 10;
  // A label that reaches past the line's right edge gives width 0, not a negative one.
  ABevel->SetBounds(Left, ABevel->GetTop(), std::max<Integer>(0, Right - Left), ABevel->GetHeight());
}

}  // namespace dxdlg
