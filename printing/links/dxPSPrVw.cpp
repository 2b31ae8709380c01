#include "printing/links/dxPSPrVw.h"

#include "printing/links/dxPSCore.h"

void TBasedxPreviewWindow::BeforeDestruction() {
  if (TCustomdxComponentPrinter* P = FPrinterToTell) {
    FPrinterToTell = nullptr;
    P->PreviewWindowDestroying(this);
  }
  TCustomdxPSForm::BeforeDestruction();
}

// FIXME: the preview options issue builds these with the component printer.
void TBasedxPreviewWindow::PaintPage(TObject*, TCanvas*, const TRect&, Integer) {
  SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::PaintPage");
}
void TBasedxPreviewWindow::PaintThumbnailPage(TObject*, TCanvas*, const TRect&, Integer) {
  SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::PaintThumbnailPage");
}
bool TBasedxPreviewWindow::CanLoadDroppedFile() { SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::CanLoadDroppedFile"); }
void TBasedxPreviewWindow::LoadDroppedFile() { SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::LoadDroppedFile"); }
void TBasedxPreviewWindow::RebuildReport() { SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::RebuildReport"); }
void TBasedxPreviewWindow::UpdateControls() { SX_NOT_IMPLEMENTED("TBasedxPreviewWindow::UpdateControls"); }
