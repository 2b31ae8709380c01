#include "printing/styles/dxPSAutoText.h"

Integer AutoTextDialogHelpContext = 0;

// FIXME: the function tool bar and the AutoText dialog.
void BuildHFFunctionToolBar(TToolBar*, TImageList*, bool, TNotifyEvent, TNotifyEvent, TStrings*, TStrings*, bool) {
  SX_NOT_IMPLEMENTED("BuildHFFunctionToolBar");
}
bool ShowAutoHFTextEntriesDlg(TStrings* AEntries) {
  if (!AEntries) return false;
  SX_NOT_IMPLEMENTED("ShowAutoHFTextEntriesDlg");
}
