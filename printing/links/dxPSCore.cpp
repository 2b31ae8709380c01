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
