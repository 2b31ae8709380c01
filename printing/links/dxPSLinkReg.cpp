/*
 * Keeps the process-wide lists that answer which class prints a component, edits a link, opens as
 * preview or reads and writes a stored report. Registrations fill the lists on demand, and a
 * lookup with no list or no match gives null. Link registrations are held newest first, and that
 * order decides which one wins a search. Readers and writers are picked by storage version from
 * their factories. The hourglass counter and the explorer's image list are shared state of the
 * same kind, set up at first use.
 */
#include "printing/links/dxPSLinkReg.h"

#include <map>

#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/IconApi.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/shell/ShellIcons.h"
#include "printing/core/dxPSUtl.h"
#include "platform/rtl/ClassRegistry.h"

namespace {
// Newest first. Freed only by UnregisterAllReportLinks, never by the exit-time destructors: an item's
// destructor asks the class registry, and the registry and the class records may already be gone by then.
std::vector<std::unique_ptr<TdxReportLinkRegItem>>* GLinks = nullptr;
std::unique_ptr<TdxClassList> GPreviewClasses;
std::map<TClass, TdxSupportsStorageVersion> GStorageVersionFuncs;

// A null component or designer class in the registration matches whatever is asked for. The
// reverse does not hold: a null argument matches only a registration whose own field is null.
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
  // Index 0 is the newest, so with three classes the order asked is 2, 1, 0. A newer class is
  // reached only when all older ones refuse the version.
  for (int I = F.Count() - 1; I >= 0; --I)
    if (SupportsVersion(F.Items(I), AVersion)) return F.Items(I);
  return nullptr;
}
}  // namespace

TdxReportLinkRegItem::TdxReportLinkRegItem(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass)
    : LinkClass(ALinkClass), ComponentClass(AComponentClass), DesignerClass(ADesignerClass) {
  // A class already registered under this name is left in place.
  if (!GetClass(LinkClass->ClassName())) RegisterClass(LinkClass);
}

TdxReportLinkRegItem::~TdxReportLinkRegItem() {
  // Another registration of the same link class keeps it streamable.
  if (GLinks)
    for (const auto& R : *GLinks)
      if (R.get() != this && R->LinkClass == LinkClass) return;
  // The name may belong to a different class, so the registry's answer is compared with this link
  // class before anything is removed.
  if (GetClass(LinkClass->ClassName()) == LinkClass) UnRegisterClass(LinkClass);
}

void RegisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass) {
  if (!ALinkClass) return;
  if (!GLinks) GLinks = new std::vector<std::unique_ptr<TdxReportLinkRegItem>>();
  for (const auto& R : *GLinks)
    if (Matches(*R, ALinkClass, AComponentClass, ADesignerClass)) return;
  // Inserting at the front keeps the list newest first, which FindDesignerClass and
  // FindReportLinkClass depend on.
  GLinks->insert(GLinks->begin(), std::make_unique<TdxReportLinkRegItem>(ALinkClass, AComponentClass, ADesignerClass));
}

void UnregisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass) {
  if (!GLinks) return;
  // Removes the first match, which is the newest one. The erase invalidates the iterator, so the
  // loop must end there.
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
  // GLinks has to stay set until the list is empty, because each item's destructor scans it. Every
  // item is popped before it is freed, so the last one holding a link class is the one that
  // unregisters it.
  while (!GLinks->empty()) {
    std::unique_ptr<TdxReportLinkRegItem> Item = std::move(GLinks->back());
    GLinks->pop_back();
  }
  delete GLinks;
  GLinks = nullptr;
}

int ReportLinkRegCount() { return GLinks ? int(GLinks->size()) : 0; }

// There is no range check: the registry must exist and Index must lie between 0 and
// ReportLinkRegCount() - 1.
TdxReportLinkRegItem* ReportLinkRegItems(int Index) { return (*GLinks)[size_t(Index)].get(); }

TClass FindReportLinkClass(TClass AComponentClass) {
  if (!AComponentClass || !GLinks) return nullptr;
  TClass Result = nullptr;
  for (const auto& R : *GLinks) {
    if (!R->ComponentClass || !AComponentClass->InheritsFrom(R->ComponentClass)) continue;
    // A hit on an ancestor is provisional and a later hit replaces it; an exact match ends the
    // search. Without an exact match the oldest fitting registration therefore decides, not the
    // nearest ancestor.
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
  // The newest registration of the link class answers, even when its designer is null.
  for (const auto& R : *GLinks)
    if (R->LinkClass == ALinkClass) return R->DesignerClass;
  return nullptr;
}

TClass FindDesignerClassOfComponentClass(TClass AComponentClass) {
  // An unsupported component gives a null link class, which matches no registration since
  // RegisterReportLink refuses null, so the result is null too.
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

// A null AFunc removes the class's answer, after which it counts as supporting every version
// again.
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
  // The old count is tested, so in show, show, hide, hide the cursor is saved once, by the first
  // call, and restored by the fourth.
  if (GHourglassCount++ == 0 && Screen) {
    GSavedCursor = Screen->GetCursor();
    Screen->SetCursor(crHourGlass);
  }
}

void HideHourglass() {
  // Without this check an extra hide would take the count to -1, and the next show would not see 0
  // and would leave the cursor alone.
  if (GHourglassCount == 0) return;
  if (--GHourglassCount == 0 && Screen) Screen->SetCursor(GSavedCursor);
}

// --- the explorer's images ---

namespace {
std::unique_ptr<TCustomImageList> GExplorerImages;
TdxPSExplorerImageIndexes GExplorerImageIndexes;

Integer AddShellFolderIcon(TCustomImageList* AList, UINT AExtraFlags) {
  SHFILEINFOA Info{};
  // SHGFI_USEFILEATTRIBUTES makes the shell answer for the directory attribute alone, so no real
  // folder is looked up.
  if (!SHGetFileInfoA("", FILE_ATTRIBUTE_DIRECTORY, &Info, sizeof(Info),
                      SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES | AExtraFlags) ||
      !Info.hIcon)
    return -1;
  const Integer Index = ImageList_AddIcon(AList->GetHandle(), Info.hIcon);
  // The image list keeps its own copy, and the icon from SHGetFileInfo belongs to the caller, who
  // must destroy it.
  DestroyIcon(Info.hIcon);
  return Index;
}

Integer AddPSBitmap(TCustomImageList* AList, const char* AName) {
  TBitmap B;
  if (!LoadPSBitmap(&B, AName)) return -1;
  // Fuchsia pixels become transparent. The list copies the image, so the local bitmap may go.
  return AList->AddMasked(&B, clFuchsia);
}
}  // namespace

TCustomImageList* PSExplorerImages() {
  if (!GExplorerImages) {
    // The size of the shell's small images, without their images.
    TCustomImageList* Shell = ShellSmallImages();
    const Integer W = Shell ? Shell->GetWidth() : 16, H = Shell ? Shell->GetHeight() : 16;
    // The list is built locally and published last, so an exception on the way leaves no
    // half-filled list and the next call starts again. An image that merely fails to load gets
    // index -1 and is not retried while the list lives.
    auto L = std::make_unique<TCustomImageList>(nullptr, W, H);
    GExplorerImageIndexes.Folder = AddShellFolderIcon(L.get(), 0);
    GExplorerImageIndexes.OpenFolder = AddShellFolderIcon(L.get(), SHGFI_OPENICON);
    GExplorerImageIndexes.Item = AddPSBitmap(L.get(), "IDB_DXPSEXPLORERITEM_SMALL");
    GExplorerImageIndexes.InvalidItem = AddPSBitmap(L.get(), "IDB_DXPSEXPLORERITEM_INVALID");
    GExplorerImages = std::move(L);
  }
  return GExplorerImages.get();
}

const TdxPSExplorerImageIndexes& PSExplorerImageIndexes() {
  // Called for its side effect: the indexes are filled in while the list is built.
  PSExplorerImages();
  return GExplorerImageIndexes;
}

void FreePSExplorerImages() {
  GExplorerImages.reset();
  // The indexes return to -1, since the old ones mean nothing without the list; the next use
  // rebuilds both.
  GExplorerImageIndexes = {};
}
