#include "printing/links/dxPSCore.h"

#include <algorithm>

#include "printing/device/dxPrnPg.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/styles/dxPSStyles.h"

// --- TBasedxReportLink ---

TBasedxReportLink::TBasedxReportLink(TComponent* AOwner) : TComponent(AOwner) {}

TBasedxReportLink::~TBasedxReportLink() {
  SetComponentPrinter(nullptr);
  SetComponent(nullptr);
}

void TBasedxReportLink::SetComponent(TComponent* Value) {
  if (FComponent == Value) return;
  if (FComponent) FComponent->RemoveFreeNotification(this);
  FComponent = Value;
  if (FComponent) FComponent->FreeNotification(this);
}

void TBasedxReportLink::SetComponentPrinter(TCustomdxComponentPrinter* Value) {
  if (FComponentPrinter == Value) return;
  if (FComponentPrinter) FComponentPrinter->RemoveLink(this);
  if (Value) Value->InsertLink(this);
}

void TBasedxReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FComponent) FComponent = nullptr;
}

bool TBasedxReportLink::SupportsComponentClass(TClass ALinkClass, TClass AClass) {
  return AClass && FindReportLinkClass(AClass) == ALinkClass;
}

bool TBasedxReportLink::SupportsComponent(TClass ALinkClass, TComponent* AComponent) {
  return AComponent && SupportsComponentClass(ALinkClass, AComponent->ClassType());
}

// FIXME: the report link issue builds every body below.
void TBasedxReportLink::PaintPage(TCanvas*, const TRect&, Integer, Integer, Integer) {
  SX_NOT_IMPLEMENTED("TBasedxReportLink::PaintPage");
}
TdxPSReportRenderInfo* TBasedxReportLink::CreateRenderInfo() { SX_NOT_IMPLEMENTED("TBasedxReportLink::CreateRenderInfo"); }
TClass TBasedxReportLink::GetRenderInfoClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetRenderInfoClass"); }
TdxPSReportRenderer* TBasedxReportLink::CreateRenderer() { SX_NOT_IMPLEMENTED("TBasedxReportLink::CreateRenderer"); }
TClass TBasedxReportLink::GetRendererClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetRendererClass"); }
void TBasedxReportLink::InitializeDefaultFont(TFont*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::InitializeDefaultFont"); }
void TBasedxReportLink::UpdateHFDateTime() { SX_NOT_IMPLEMENTED("TBasedxReportLink::UpdateHFDateTime"); }
TdxReportCells* TBasedxReportLink::CreateReportCells() { SX_NOT_IMPLEMENTED("TBasedxReportLink::CreateReportCells"); }
TClass TBasedxReportLink::GetReportCellsClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetReportCellsClass"); }
Integer TBasedxReportLink::GetRealScaleFactor() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetRealScaleFactor"); }
Integer TBasedxReportLink::GetReportHeight() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetReportHeight"); }
Integer TBasedxReportLink::GetReportWidth() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetReportWidth"); }
void TBasedxReportLink::SetActive(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetActive"); }
void TBasedxReportLink::SetModified(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetModified"); }
void TBasedxReportLink::ConstructReport(TdxReportCells*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ConstructReport"); }
void TBasedxReportLink::ConvertCoords() { SX_NOT_IMPLEMENTED("TBasedxReportLink::ConvertCoords"); }
void TBasedxReportLink::RebuildReport() { SX_NOT_IMPLEMENTED("TBasedxReportLink::RebuildReport"); }
void TBasedxReportLink::ClearReport() { SX_NOT_IMPLEMENTED("TBasedxReportLink::ClearReport"); }
Integer TBasedxReportLink::GetPageCount() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetPageCount"); }
Integer TBasedxReportLink::GetVisiblePageCount() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetVisiblePageCount"); }
void TBasedxReportLink::Rebuild() { SX_NOT_IMPLEMENTED("TBasedxReportLink::Rebuild"); }
void TBasedxReportLink::RestoreDefaults() { SX_NOT_IMPLEMENTED("TBasedxReportLink::RestoreDefaults"); }
void TBasedxReportLink::RestoreFromOriginal() { SX_NOT_IMPLEMENTED("TBasedxReportLink::RestoreFromOriginal"); }
void TBasedxReportLink::GetBreakCandidates(TdxReportCells*, TIntegers&, TIntegers&) {
  SX_NOT_IMPLEMENTED("TBasedxReportLink::GetBreakCandidates");
}
void TBasedxReportLink::PageParamsChanged(TdxPrinterPage*, TBasedxPrintStyle*, Byte) {
  SX_NOT_IMPLEMENTED("TBasedxReportLink::PageParamsChanged");
}
void TBasedxReportLink::RebuildReportWithPreview() { SX_NOT_IMPLEMENTED("TBasedxReportLink::RebuildReportWithPreview"); }
bool TBasedxReportLink::PageSetup() { SX_NOT_IMPLEMENTED("TBasedxReportLink::PageSetup"); }
TClass TBasedxReportLink::GetReportDocumentClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetReportDocumentClass"); }
TClass TBasedxReportLink::GetDataReaderClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDataReaderClass"); }
TClass TBasedxReportLink::GetDataWriterClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDataWriterClass"); }
void TBasedxReportLink::ReadStoredReport(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadStoredReport"); }
void TBasedxReportLink::WriteStoredReport(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteStoredReport"); }
TdxPSDataStorageInfo* TBasedxReportLink::CreateStorageInfo() { SX_NOT_IMPLEMENTED("TBasedxReportLink::CreateStorageInfo"); }
void TBasedxReportLink::ReadReportData(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadReportData"); }
TdxPSDataStorageOffsetTable* TBasedxReportLink::ReadOffsetTable(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadOffsetTable"); }
void TBasedxReportLink::ReadDocument(TdxPSDataReader*, TdxPSReportDocument*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadDocument"); }
TdxPSDataStorageInfo* TBasedxReportLink::ReadStorageInfo(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadStorageInfo"); }
void TBasedxReportLink::ReadTitle(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ReadTitle"); }
void TBasedxReportLink::WriteReportData(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteReportData"); }
void TBasedxReportLink::WriteOffsetTable(TdxPSDataWriter*, TdxPSDataStorageOffsetTable*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteOffsetTable"); }
void TBasedxReportLink::WriteDocument(TdxPSDataWriter*, TdxPSReportDocument*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteDocument"); }
void TBasedxReportLink::WriteStorageInfo(TdxPSDataWriter*, TdxPSDataStorageInfo*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteStorageInfo"); }
void TBasedxReportLink::WriteTitle(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::WriteTitle"); }
bool TBasedxReportLink::IsFontStored() { SX_NOT_IMPLEMENTED("TBasedxReportLink::IsFontStored"); }
void TBasedxReportLink::SetColor(TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetColor"); }
void TBasedxReportLink::SetFont(TFont*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetFont"); }
void TBasedxReportLink::SetUseFooterBand(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetUseFooterBand"); }
void TBasedxReportLink::SetUseHeaderBand(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetUseHeaderBand"); }
void TBasedxReportLink::SetChangedFlag(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SetChangedFlag"); }
void TBasedxReportLink::LinkModified(TObject*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::LinkModified"); }
void TBasedxReportLink::NotifyPrinterDesignReport(bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::NotifyPrinterDesignReport"); }
void TBasedxReportLink::NotifyPrinterBeforeDesign() { SX_NOT_IMPLEMENTED("TBasedxReportLink::NotifyPrinterBeforeDesign"); }
void TBasedxReportLink::StyleAfterPrinting() { SX_NOT_IMPLEMENTED("TBasedxReportLink::StyleAfterPrinting"); }
void TBasedxReportLink::StyleBeforePrinting() { SX_NOT_IMPLEMENTED("TBasedxReportLink::StyleBeforePrinting"); }
Integer TBasedxReportLink::GetFitToPageWidthScale() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetFitToPageWidthScale"); }
AnsiString TBasedxReportLink::GetNoDataSourceText() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetNoDataSourceText"); }
void TBasedxReportLink::CustomDrawItem(TAbstractdxReportCellData*, TCanvas*, const TRect&, const TRect&, bool&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::CustomDrawItem"); }
TClass TBasedxReportLink::GetDesignerClass() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDesignerClass"); }
void TBasedxReportLink::DoDesignerApplied(TObject*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DoDesignerApplied"); }
void TBasedxReportLink::NotifyPrinterChanged() { SX_NOT_IMPLEMENTED("TBasedxReportLink::NotifyPrinterChanged"); }
void TBasedxReportLink::FreeExternalStream() { SX_NOT_IMPLEMENTED("TBasedxReportLink::FreeExternalStream"); }
Integer TBasedxReportLink::GetCellRowHeight(TdxReportCell*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetCellRowHeight"); }
bool TBasedxReportLink::IsCustomDrawnItem(TAbstractdxReportCellData*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::IsCustomDrawnItem"); }
void TBasedxReportLink::HideEmptyPagesChanged() { SX_NOT_IMPLEMENTED("TBasedxReportLink::HideEmptyPagesChanged"); }
void TBasedxReportLink::ShowPageFooterChanged() { SX_NOT_IMPLEMENTED("TBasedxReportLink::ShowPageFooterChanged"); }
void TBasedxReportLink::ShowPageHeaderChanged() { SX_NOT_IMPLEMENTED("TBasedxReportLink::ShowPageHeaderChanged"); }
void TBasedxReportLink::RaiseNoDataSource() { SX_NOT_IMPLEMENTED("TBasedxReportLink::RaiseNoDataSource"); }
void TBasedxReportLink::ConvertWin9xCoords(TdxReportCells*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::ConvertWin9xCoords"); }
void TBasedxReportLink::CustomDrawPage(TCanvas*, const TRect&, Integer) { SX_NOT_IMPLEMENTED("TBasedxReportLink::CustomDrawPage"); }
void TBasedxReportLink::DrawPageHeaderFooter(TCustomdxPageObject*, TCanvas*, Integer, TRect&, bool&, bool&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawPageHeaderFooter"); }
void TBasedxReportLink::CustomDrawPageHeaderFooter(TCustomdxPageObject*, TCanvas*, Integer, TRect&, Integer, bool&, bool&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::CustomDrawPageHeaderFooter"); }
void TBasedxReportLink::CustomDrawReportTitle(TCanvas*, TRect&, Integer, TdxTextAlignX&, TdxTextAlignY&, TColor&, TFont*, bool&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::CustomDrawReportTitle"); }
void TBasedxReportLink::DrawReportTitle(TCanvas*, TRect&, Integer, TdxTextAlignX&, TdxTextAlignY&, TColor&, TFont*, bool&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawReportTitle"); }
void TBasedxReportLink::MeasureReportTitle(Integer&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::MeasureReportTitle"); }
bool TBasedxReportLink::FilterStyle(TBasedxPrintStyle*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FilterStyle"); }
Integer TBasedxReportLink::GetDefaultDateFormat() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultDateFormat"); }
TdxPageNumberFormat TBasedxReportLink::GetDefaultPageNumberFormat() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultPageNumberFormat"); }
Integer TBasedxReportLink::GetDefaultTimeFormat() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultTimeFormat"); }
AnsiString TBasedxReportLink::GetDefaultDesignerCaption() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultDesignerCaption"); }
TFont* TBasedxReportLink::GetDefaultFont() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultFont"); }
void TBasedxReportLink::DoRestoreDefaults() { SX_NOT_IMPLEMENTED("TBasedxReportLink::DoRestoreDefaults"); }
void TBasedxReportLink::DoRestoreFromOriginal() { SX_NOT_IMPLEMENTED("TBasedxReportLink::DoRestoreFromOriginal"); }
bool TBasedxReportLink::DataProviderPresent() { SX_NOT_IMPLEMENTED("TBasedxReportLink::DataProviderPresent"); }
void TBasedxReportLink::GetPageCounts(Integer&, Integer&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetPageCounts"); }
bool TBasedxReportLink::IsEmptyPage(Integer) { SX_NOT_IMPLEMENTED("TBasedxReportLink::IsEmptyPage"); }
bool TBasedxReportLink::IsReportEmpty() { SX_NOT_IMPLEMENTED("TBasedxReportLink::IsReportEmpty"); }
bool TBasedxReportLink::CanSaveReportData() { SX_NOT_IMPLEMENTED("TBasedxReportLink::CanSaveReportData"); }
AnsiString TBasedxReportLink::GetDefaultStorageName() { SX_NOT_IMPLEMENTED("TBasedxReportLink::GetDefaultStorageName"); }
void TBasedxReportLink::LoadDataFromFile(const AnsiString&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::LoadDataFromFile"); }
void TBasedxReportLink::LoadDataFromStream(TStream*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::LoadDataFromStream"); }
void TBasedxReportLink::SaveDataToFile(const AnsiString&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SaveDataToFile"); }
void TBasedxReportLink::SaveDataToStream(TStream*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::SaveDataToStream"); }
void TBasedxReportLink::DrawCheckBox(TCanvas*, const TRect&, bool, bool, bool, bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawCheckBox"); }
void TBasedxReportLink::DrawCheckBoxEx(TCanvas*, const TRect&, TColor, Integer, Integer, bool, bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawCheckBoxEx"); }
void TBasedxReportLink::DrawEdge(TCanvas*, const TRect&, UINT, UINT) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawEdge"); }
void TBasedxReportLink::DrawEllipse(TCanvas*, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawEllipse"); }
void TBasedxReportLink::DrawExpandButton(TCanvas*, const TRect&, bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawExpandButton"); }
void TBasedxReportLink::DrawGraphic(TCanvas*, const TRect&, TGraphic*) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawGraphic"); }
void TBasedxReportLink::DrawGraphicEx(TCanvas*, const TRect&, TGraphic*, bool) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawGraphicEx"); }
void TBasedxReportLink::DrawRectangle(TCanvas*, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawRectangle"); }
void TBasedxReportLink::DrawRoundRect(TCanvas*, const TRect&, Integer, Integer, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawRoundRect"); }
void TBasedxReportLink::DrawSortMark(TCanvas*, const TRect&, bool, Integer) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawSortMark"); }
void TBasedxReportLink::DrawText(TCanvas*, const TRect&, const AnsiString&) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawText"); }
void TBasedxReportLink::DrawTextEx(TCanvas*, const TRect&, const AnsiString&, UINT) { SX_NOT_IMPLEMENTED("TBasedxReportLink::DrawTextEx"); }
void TBasedxReportLink::FillEllipse(TCanvas*, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillEllipse"); }
void TBasedxReportLink::FillEllipseEx(TCanvas*, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillEllipseEx"); }
void TBasedxReportLink::FillRectEx(TCanvas*, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillRectEx"); }
void TBasedxReportLink::FillRoundRect(TCanvas*, const TRect&, Integer, Integer, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillRoundRect"); }
void TBasedxReportLink::FillRoundRectEx(TCanvas*, const TRect&, Integer, Integer, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillRoundRectEx"); }
void TBasedxReportLink::FillRgnEx(TCanvas*, HRGN, TColor, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FillRgnEx"); }
void TBasedxReportLink::FrameRoundRect(TCanvas*, const TRect&, Integer, Integer, TColor) { SX_NOT_IMPLEMENTED("TBasedxReportLink::FrameRoundRect"); }
Integer TBasedxReportLink::PageIndexToRenderPage(Integer) { SX_NOT_IMPLEMENTED("TBasedxReportLink::PageIndexToRenderPage"); }
Integer TBasedxReportLink::RenderPageToPageIndex(Integer) { SX_NOT_IMPLEMENTED("TBasedxReportLink::RenderPageToPageIndex"); }

// --- TCustomdxComponentPrinter ---

TCustomdxComponentPrinter::TCustomdxComponentPrinter(TComponent* AOwner) : TComponent(AOwner) {}

TCustomdxComponentPrinter::~TCustomdxComponentPrinter() {
  // The links outlive the printer (their owner frees them); they only leave it.
  while (!FLinks.empty()) RemoveLink(FLinks.back());
}

void TCustomdxComponentPrinter::InsertLink(TBasedxReportLink* ALink) {
  if (!ALink || IndexOfLink(ALink) >= 0) return;
  FLinks.push_back(ALink);
  ALink->FComponentPrinter = this;
  FreeNotification(ALink);
  if (!FCurrentLink) FCurrentLink = ALink;
}

void TCustomdxComponentPrinter::RemoveLink(TBasedxReportLink* ALink) {
  auto It = std::find(FLinks.begin(), FLinks.end(), ALink);
  if (It == FLinks.end()) return;
  FLinks.erase(It);
  ALink->FComponentPrinter = nullptr;
  RemoveFreeNotification(ALink);
  if (FCurrentLink == ALink) FCurrentLink = FLinks.empty() ? nullptr : FLinks.front();
  DoDeleteReportLink(ALink);
}

void TCustomdxComponentPrinter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    for (TBasedxReportLink* L : FLinks)
      if (L == AComponent) {
        RemoveLink(L);
        break;
      }
}

Integer TCustomdxComponentPrinter::IndexOfLink(TBasedxReportLink* ALink) const {
  auto It = std::find(FLinks.begin(), FLinks.end(), ALink);
  return It == FLinks.end() ? -1 : Integer(It - FLinks.begin());
}

TBasedxReportLink* TCustomdxComponentPrinter::Links(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= LinkCount()) throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
  return FLinks[size_t(AIndex)];
}

TBasedxReportLink* TCustomdxComponentPrinter::FindLinkByComponent(TComponent* AComponent, bool ACreateIfNotFound) {
  for (TBasedxReportLink* L : FLinks)
    if (L->GetComponent() == AComponent) return L;
  return ACreateIfNotFound ? AddLink(AComponent) : nullptr;
}

TBasedxReportLink* TCustomdxComponentPrinter::FindLinkByName(const AnsiString& AName) {
  for (TBasedxReportLink* L : FLinks)
    if (L->GetName() == AName) return L;
  return nullptr;
}

bool TCustomdxComponentPrinter::DoGetSupportedComponents(TStrings* AComponents) {
  if (!OnGetSupportedComponents.Assigned()) return false;
  OnGetSupportedComponents(this, AComponents);
  return true;
}

bool TCustomdxComponentPrinter::DoFilterComponent(TComponent*& AComponent, AnsiString& ACaption,
                                                  AnsiString& ADescription) {
  bool Accept = true;
  if (OnFilterComponent.Assigned()) OnFilterComponent(this, AComponent, ACaption, ADescription, Accept);
  return Accept;
}

void TCustomdxComponentPrinter::DoAddReportLink(TBasedxReportLink* ALink) {
  if (OnAddReportLink.Assigned()) OnAddReportLink(this, ALink);
}

void TCustomdxComponentPrinter::DoDeleteReportLink(TBasedxReportLink* ALink) {
  if (OnDeleteReportLink.Assigned()) OnDeleteReportLink(this, ALink);
}

void TCustomdxComponentPrinter::DoChangeCurrentLink() {
  if (OnChangeCurrentLink.Assigned()) OnChangeCurrentLink(this);
}

// FIXME: the component printer issue builds every body below.
TBasedxReportLink* TCustomdxComponentPrinter::AddLink(TComponent* AComponent) { return AddLinkEx(AComponent, Owner()); }
TBasedxReportLink* TCustomdxComponentPrinter::AddLinkEx(TComponent* AComponent, TComponent* AOwner) {
  return CreateLink(nullptr, AComponent, AOwner);
}
TBasedxReportLink* TCustomdxComponentPrinter::CreateLink(TClass, TComponent*, TComponent*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::CreateLink");
}
void TCustomdxComponentPrinter::DeleteLink(Integer) { SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::DeleteLink"); }
void TCustomdxComponentPrinter::DeleteAllLinks() { SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::DeleteAllLinks"); }
void TCustomdxComponentPrinter::SetCurrentLink(TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::SetCurrentLink");
}
void TCustomdxComponentPrinter::RebuildReport(TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::RebuildReport");
}
void TCustomdxComponentPrinter::Preview(bool, TBasedxReportLink*) { SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::Preview"); }
bool TCustomdxComponentPrinter::PageSetup(TBasedxReportLink*) { SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::PageSetup"); }
void TCustomdxComponentPrinter::Print(bool, void*, TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::Print");
}
void TCustomdxComponentPrinter::PaintPage(TCanvas*, Integer, const TRect&, const TRect&, TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::PaintPage");
}
void TCustomdxComponentPrinter::PaintThumbnailPage(TCanvas*, Integer, const TRect&, const TRect&, TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::PaintThumbnailPage");
}
TBasedxReportLink* TCustomdxComponentPrinter::GetLinkOrCurrent(TBasedxReportLink*) {
  SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::GetLinkOrCurrent");
}
bool TCustomdxComponentPrinter::IsPreviewShown() const { SX_NOT_IMPLEMENTED("TCustomdxComponentPrinter::IsPreviewShown"); }
