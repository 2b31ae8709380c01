#include "printing/links/dxPSPrVw.h"

#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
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

// --- TdxPreviewOptions ---

TBasedxPreviewWindow* TdxPreviewOptions::OpenPreview() const {
  return FPrinter && FPrinter->IsPreviewShown() ? FPrinter->GetPreviewWindow() : nullptr;
}

void TdxPreviewOptions::SetEnableOptions(TdxPreviewEnableOptions Value) {
  if (FEnableOptions == Value) return;
  FEnableOptions = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetEnableOptions(Value);
}

void TdxPreviewOptions::SetVisibleOptions(TdxPreviewVisibleOptions Value) {
  if (FVisibleOptions == Value) return;
  FVisibleOptions = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetVisibleOptions(Value);
}

AnsiString TdxPreviewOptions::GetCaption() const {
  return FIsCaptionAssigned ? FCaption : dxPSLoadStr(sdxPrintPreview);
}

void TdxPreviewOptions::SetCaption(const AnsiString& Value) {
  if (Value == GetCaption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetCaption(Value);
}

TRect TdxPreviewOptions::GetBoundsRect() const { return FIsBoundsAssigned ? FBounds : GetDesktopWorkArea(); }

void TdxPreviewOptions::SetBoundsRect(const TRect& Value) {
  TRect R = Value;
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  if (FIsBoundsAssigned && R == FBounds) return;
  FBounds = R;
  FIsBoundsAssigned = true;
}

void TdxPreviewOptions::SetLeft(Integer Value) {
  TRect R = GetBoundsRect();
  R.Left = Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetTop(Integer Value) {
  TRect R = GetBoundsRect();
  R.Top = Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetWidth(Integer Value) {
  TRect R = GetBoundsRect();
  R.Right = R.Left + Value;
  SetBoundsRect(R);
}
void TdxPreviewOptions::SetHeight(Integer Value) {
  TRect R = GetBoundsRect();
  R.Bottom = R.Top + Value;
  SetBoundsRect(R);
}

void TdxPreviewOptions::SetShowExplorer(bool Value) {
  if (FShowExplorer == Value) return;
  FShowExplorer = Value;
  if (TBasedxPreviewWindow* W = OpenPreview()) W->SetShowExplorer(Value);
}

void TdxPreviewOptions::RestoreOptionDefaults() {
  const TdxPreviewOptions D;
  FEnableOptions = D.FEnableOptions;
  FVisibleOptions = D.FVisibleOptions;
  SavePosition = SaveZoomPosition = true;
  WindowState = wsNormal;
  FIsCaptionAssigned = FIsBoundsAssigned = false;
}
