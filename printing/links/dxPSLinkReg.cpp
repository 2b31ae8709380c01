#include "printing/links/dxPSLinkReg.h"

#include <map>

#include "platform/forms/Screen.h"
#include "platform/rtl/ClassRegistry.h"

namespace {
// Newest first.
std::unique_ptr<std::vector<std::unique_ptr<TdxReportLinkRegItem>>> GLinks;
std::unique_ptr<TdxClassList> GPreviewClasses;
std::map<TClass, TdxSupportsStorageVersion> GStorageVersionFuncs;

bool Matches(const TdxReportLinkRegItem& R, TClass L, TClass C, TClass D) {
  return R.LinkClass == L && (!R.ComponentClass || R.ComponentClass == C) &&
         (!R.DesignerClass || R.DesignerClass == D);
}

bool SupportsVersion(TClass AClass, Integer AVersion) {
  auto It = GStorageVersionFuncs.find(AClass);
  return It == GStorageVersionFuncs.end() || It->second(AVersion);
}

// From the earliest registration to the newest.
TClass VersionedClass(const TdxCustomClassFactory& F, Integer AVersion) {
  for (int I = F.Count() - 1; I >= 0; --I)
    if (SupportsVersion(F.Items(I), AVersion)) return F.Items(I);
  return nullptr;
}
}  // namespace

TdxReportLinkRegItem::TdxReportLinkRegItem(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass)
    : LinkClass(ALinkClass), ComponentClass(AComponentClass), DesignerClass(ADesignerClass) {
  if (!GetClass(LinkClass->ClassName())) RegisterClass(LinkClass);
}

TdxReportLinkRegItem::~TdxReportLinkRegItem() {
  // Another registration of the same link class keeps it streamable.
  if (GLinks)
    for (const auto& R : *GLinks)
      if (R.get() != this && R->LinkClass == LinkClass) return;
  if (GetClass(LinkClass->ClassName()) == LinkClass) UnRegisterClass(LinkClass);
}

void RegisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass) {
  if (!ALinkClass) return;
  if (!GLinks) GLinks = std::make_unique<std::vector<std::unique_ptr<TdxReportLinkRegItem>>>();
  for (const auto& R : *GLinks)
    if (Matches(*R, ALinkClass, AComponentClass, ADesignerClass)) return;
  GLinks->insert(GLinks->begin(), std::make_unique<TdxReportLinkRegItem>(ALinkClass, AComponentClass, ADesignerClass));
}

void UnregisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass) {
  if (!GLinks) return;
  for (auto It = GLinks->begin(); It != GLinks->end(); ++It)
    if (Matches(**It, ALinkClass, AComponentClass, ADesignerClass)) {
      // Out of the list before it is freed, so its destructor sees the rest.
      std::unique_ptr<TdxReportLinkRegItem> Item = std::move(*It);
      GLinks->erase(It);
      return;
    }
}

void UnregisterAllReportLinks() {
  if (!GLinks) return;
  while (!GLinks->empty()) {
    std::unique_ptr<TdxReportLinkRegItem> Item = std::move(GLinks->back());
    GLinks->pop_back();
  }
  GLinks.reset();
}

int ReportLinkRegCount() { return GLinks ? int(GLinks->size()) : 0; }

TdxReportLinkRegItem* ReportLinkRegItems(int Index) { return (*GLinks)[size_t(Index)].get(); }

TClass FindReportLinkClass(TClass AComponentClass) {
  if (!AComponentClass || !GLinks) return nullptr;
  TClass Result = nullptr;
  for (const auto& R : *GLinks) {
    if (!R->ComponentClass || !AComponentClass->InheritsFrom(R->ComponentClass)) continue;
    Result = R->LinkClass;
    if (R->ComponentClass == AComponentClass) break;
  }
  return Result;
}

TClass FindReportLinkClassOfComponent(TComponent* AComponent) {
  return AComponent ? FindReportLinkClass(AComponent->ClassType()) : nullptr;
}

TClass FindDesignerClass(TClass ALinkClass) {
  if (!GLinks) return nullptr;
  for (const auto& R : *GLinks)
    if (R->LinkClass == ALinkClass) return R->DesignerClass;
  return nullptr;
}

TClass FindDesignerClassOfComponentClass(TClass AComponentClass) {
  return FindDesignerClass(FindReportLinkClass(AComponentClass));
}

bool IsSupportedComponentClass(TClass AComponentClass) { return FindReportLinkClass(AComponentClass) != nullptr; }

bool IsSupportedComponent(TComponent* AComponent) { return FindReportLinkClassOfComponent(AComponent) != nullptr; }

// --- preview windows ---

void RegisterPreviewWindowClass(TClass AClass) {
  if (!AClass) return;
  if (!GPreviewClasses) GPreviewClasses = std::make_unique<TdxClassList>();
  GPreviewClasses->AddClass(AClass, true);
}

void UnregisterPreviewWindowClass(TClass AClass) {
  if (!GPreviewClasses) return;
  if (AClass) GPreviewClasses->RemoveClass(AClass);
  else if (GPreviewClasses->Count() > 0) GPreviewClasses->Delete(GPreviewClasses->Count() - 1);
  if (GPreviewClasses->Count() == 0) GPreviewClasses.reset();
}

void UnregisterAllPreviewWindowClasses() { GPreviewClasses.reset(); }

TClass CurrentPreviewWindowClass() { return GPreviewClasses ? GPreviewClasses->LastClass() : nullptr; }

int PreviewWindowClassCount() { return GPreviewClasses ? GPreviewClasses->Count() : 0; }

// --- factories ---

TdxPSExplorerTreeContainerFactory* PSExplorerTreeContainerFactory() {
  return TdxPSExplorerTreeContainerFactory::Instance();
}
TdxPSExplorerTreeBuilderFactory* PSExplorerTreeBuilderFactory() { return TdxPSExplorerTreeBuilderFactory::Instance(); }
TdxPSReaderFactory* PSReaderFactory() { return TdxPSReaderFactory::Instance(); }
TdxPSWriterFactory* PSWriterFactory() { return TdxPSWriterFactory::Instance(); }

void dxSetSupportsStorageVersion(TClass AClass, TdxSupportsStorageVersion AFunc) {
  if (AFunc) GStorageVersionFuncs[AClass] = AFunc;
  else GStorageVersionFuncs.erase(AClass);
}

TClass TdxPSReaderFactory::ReaderClasses(Integer AVersion) const { return VersionedClass(*this, AVersion); }
TClass TdxPSWriterFactory::WriterClasses(Integer AVersion) const { return VersionedClass(*this, AVersion); }

TClass CurrentDataReaderClass() { return PSReaderFactory()->ReaderClasses(dxPSStorageVersion); }
TClass CurrentDataWriterClass() { return PSWriterFactory()->WriterClasses(dxPSStorageVersion); }

// --- hourglass ---

namespace {
int GHourglassCount = 0;
TCursor GSavedCursor = crDefault;
}  // namespace

void ShowHourglass() {
  if (GHourglassCount++ == 0 && Screen) {
    GSavedCursor = Screen->GetCursor();
    Screen->SetCursor(crHourGlass);
  }
}

void HideHourglass() {
  if (GHourglassCount == 0) return;
  if (--GHourglassCount == 0 && Screen) Screen->SetCursor(GSavedCursor);
}
