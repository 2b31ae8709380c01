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
// A link's request is its dialog's record less the help context, which the
// dialogs take from their global: the dialog runs on a copy and the request
// takes the copy back on OK.
template <class TRequest, class TDlgData, bool (*Show)(TDlgData&)>
bool ThroughDialog(TRequest& AData) {
  TDlgData D;
  static_cast<TRequest&>(D) = AData;
  if (!Show(D)) return false;
  AData = D;
  return true;
}

constexpr auto LinkDateTimeFormats =
    &ThroughDialog<TdxPSDateTimeFormatsRequest, TdxDateTimeFormatsDlgData, &ShowDateTimeFormatsDialog>;
constexpr auto LinkPageNumberFormat =
    &ThroughDialog<TdxPSPageNumberFormatRequest, TdxPageNumberFormatDlgData, &ShowPageNumberFormatDialog>;
}  // namespace

void dxPSDialogsInitialize() {
  RegisterPageSetupDialogProc(&dxExecutePageSetupDialog);
  dxPSSetPrintDialog(&ShowPrintDialog);
  RegisterDefinePrintStylesDialogProc(&dxShowDefinePrintStylesDialog);
  dxPSSetDateTimeFormatsDialog(LinkDateTimeFormats);
  dxPSSetPageNumberFormatDialog(LinkPageNumberFormat);
  dxPSSetReportTitleDialog(&ShowReportTitleDialog);
}

void dxPSDialogsFinalize() {
  RegisterPageSetupDialogProc(nullptr);
  RegisterDefinePrintStylesDialogProc(nullptr);
  if (dxPSGetPrintDialog() == &ShowPrintDialog) dxPSSetPrintDialog(nullptr);
  // Someone else's registration made since start-up stays.
  if (auto* P = dxPSSetDateTimeFormatsDialog(nullptr); P != LinkDateTimeFormats) dxPSSetDateTimeFormatsDialog(P);
  if (auto* P = dxPSSetPageNumberFormatDialog(nullptr); P != LinkPageNumberFormat) dxPSSetPageNumberFormatDialog(P);
  if (auto* P = dxPSSetReportTitleDialog(nullptr); P != &ShowReportTitleDialog) dxPSSetReportTitleDialog(P);
}
