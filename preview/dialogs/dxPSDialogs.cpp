#include "preview/dialogs/dxPSDialogs.h"

#include "preview/dialogs/dxPSDefineStylesDlg.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "preview/dialogs/dxfmDTFmt.h"
#include "preview/dialogs/dxfmPNFmt.h"
#include "preview/dialogs/dxfmTTl.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSStyles.h"

namespace {
// The link's requests carry what the dialogs' own records hold, less the
// help context, which the dialogs take from their global.
bool LinkDateTimeFormats(TdxPSDateTimeFormatsRequest& AData) {
  TdxDateTimeFormatsDlgData D;
  D.DateFormats = AData.DateFormats;
  D.TimeFormats = AData.TimeFormats;
  D.DateFormatIndex = AData.DateFormatIndex;
  D.TimeFormatIndex = AData.TimeFormatIndex;
  D.AutoUpdate = AData.AutoUpdate;
  D.DefaultButtonVisible = AData.DefaultButtonVisible;
  D.SetAsDefault = AData.SetAsDefault;
  if (!ShowDateTimeFormatsDialog(D)) return false;
  AData.DateFormatIndex = D.DateFormatIndex;
  AData.TimeFormatIndex = D.TimeFormatIndex;
  AData.AutoUpdate = D.AutoUpdate;
  AData.SetAsDefault = D.SetAsDefault;
  return true;
}

bool LinkPageNumberFormat(TdxPSPageNumberFormatRequest& AData) {
  TdxPageNumberFormatDlgData D;
  D.PageNumberFormats = AData.PageNumberFormats;
  D.PageNumberFormat = AData.PageNumberFormat;
  D.ContinuousAllowed = AData.ContinuousAllowed;
  D.ContinueFromPrevious = AData.ContinueFromPrevious;
  D.StartIndex = AData.StartIndex;
  D.DefaultButtonVisible = AData.DefaultButtonVisible;
  D.SetAsDefault = AData.SetAsDefault;
  if (!ShowPageNumberFormatDialog(D)) return false;
  AData.PageNumberFormat = D.PageNumberFormat;
  AData.ContinueFromPrevious = D.ContinueFromPrevious;
  AData.StartIndex = D.StartIndex;
  AData.SetAsDefault = D.SetAsDefault;
  return true;
}
}  // namespace

void dxPSDialogsInitialize() {
  RegisterPageSetupDialogProc(&dxExecutePageSetupDialog);
  dxPSSetPrintDialog(&ShowPrintDialog);
  RegisterDefinePrintStylesDialogProc(&dxShowDefinePrintStylesDialog);
  dxPSSetDateTimeFormatsDialog(&LinkDateTimeFormats);
  dxPSSetPageNumberFormatDialog(&LinkPageNumberFormat);
  dxPSSetReportTitleDialog(&ShowReportTitleDialog);
}

void dxPSDialogsFinalize() {
  RegisterPageSetupDialogProc(nullptr);
  RegisterDefinePrintStylesDialogProc(nullptr);
  if (dxPSGetPrintDialog() == &ShowPrintDialog) dxPSSetPrintDialog(nullptr);
  // Someone else's registration made since start-up stays.
  if (auto* P = dxPSSetDateTimeFormatsDialog(nullptr); P != &LinkDateTimeFormats) dxPSSetDateTimeFormatsDialog(P);
  if (auto* P = dxPSSetPageNumberFormatDialog(nullptr); P != &LinkPageNumberFormat) dxPSSetPageNumberFormatDialog(P);
  if (auto* P = dxPSSetReportTitleDialog(nullptr); P != &ShowReportTitleDialog) dxPSSetReportTitleDialog(P);
}
