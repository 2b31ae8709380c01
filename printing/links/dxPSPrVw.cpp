#include "printing/links/dxPSPrVw.h"

#include "printing/core/dxPSRes.h"
#include "printing/links/dxPSCore.h"

// Stored reports are read by their own format; until it is built no file
// counts as one, so nothing dropped is loaded.
static bool IsValidStoredReportFile(const AnsiString&) { return false; }

void TBasedxPreviewWindow::BeforeDestruction() {
  if (TCustomdxComponentPrinter* P = FPrinterToTell) {
    FPrinterToTell = nullptr;
    P->PreviewWindowDestroying(this);
  }
  TCustomdxPSForm::BeforeDestruction();
}

TBasedxReportLink* TBasedxPreviewWindow::GetReportLink() {
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  return P ? P->GetCurrentLink() : nullptr;
}

void TBasedxPreviewWindow::PaintPage(TObject*, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex) {
  if (TCustomdxComponentPrinter* P = GetComponentPrinter()) P->PaintPage(ACanvas, APageIndex, ARect, ARect);
}

void TBasedxPreviewWindow::PaintThumbnailPage(TObject*, TCanvas* ACanvas, const TRect& ARect, Integer APageIndex) {
  if (TCustomdxComponentPrinter* P = GetComponentPrinter()) P->PaintThumbnailPage(ACanvas, APageIndex, ARect, ARect);
}

// Only a link that keeps stored reports takes a dropped file, and only a
// file that is a stored report.
bool TBasedxPreviewWindow::CanLoadDroppedFile() {
  TBasedxReportLink* L = GetReportLink();
  return L && L->SupportsStorage() && HasDroppedFileName() && IsValidStoredReportFile(FDroppedFileName);
}

void TBasedxPreviewWindow::LoadDroppedFile() {
  TBasedxReportLink* L = GetReportLink();
  if (!L || !CanLoadDroppedFile()) return;
  L->LoadDataFromFile(FDroppedFileName);
  UpdateControls();
}

void TBasedxPreviewWindow::RebuildReport() {
  if (TBasedxReportLink* L = GetReportLink()) L->RebuildReportWithPreview();
}

void TBasedxPreviewWindow::UpdateControls() {
  if (GetComponentPrinter()) SetCaption(dxPSLoadStr(sdxPrintPreview));
  UpdateExplorerContextCommands();
}
