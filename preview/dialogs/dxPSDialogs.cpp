#include "preview/dialogs/dxPSDialogs.h"

#include "preview/dialogs/dxPSDefineStylesDlg.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSStyles.h"

void dxPSDialogsInitialize() {
  RegisterPageSetupDialogProc(&dxExecutePageSetupDialog);
  dxPSSetPrintDialog(&ShowPrintDialog);
  RegisterDefinePrintStylesDialogProc(&dxShowDefinePrintStylesDialog);
}

void dxPSDialogsFinalize() {
  RegisterPageSetupDialogProc(nullptr);
  RegisterDefinePrintStylesDialogProc(nullptr);
  if (dxPSGetPrintDialog() == &ShowPrintDialog) dxPSSetPrintDialog(nullptr);
}
