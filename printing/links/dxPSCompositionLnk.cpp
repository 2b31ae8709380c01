/*
 * Joins several report links of one printer into a single report with one run of page indexes. The
 * items name the links, and a change to them reaches the composition through the collection's
 * Update, which rebuilds the report or only lays out its pages again. Building lets each link
 * rebuild itself; the render info then paginates the links and records where the pages of each one
 * start. Painting, empty-page tests and index conversion go through that table, so it has to be
 * current before a composition page index is used.
 */
#include "printing/links/dxPSCompositionLnk.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "printing/core/dxPSRes.h"
#include "printing/device/dxPrnPg.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "printing/styles/dxPSStyles.h"

namespace {
constexpr unsigned sdxComposition = 64122;
constexpr unsigned sdxCompositionDesignerCaption = 64130;
// Every kind of page change (margins, scaling, orientation, ...).
constexpr Byte kAllPageKinds = 127;

// The composition's page changed in every respect: the layout follows.
void PageParamsChangedAll(TdxCompositionReportLink* C) {
  TdxPrinterPage* Page = C->GetRealPrinterPage();
  TdxPrintStyleManager* M = C->GetStyleManager();
  C->PageParamsChanged(Page, M ? M->GetCurrentStyle() : nullptr, kAllPageKinds);
}
}  // namespace

// --- TdxCompositionLinkItem ---

// Joins its collection only once whole: joining tells the collection,
// which reads the items.
TdxCompositionLinkItem::TdxCompositionLinkItem(TCollection* ACollection) : TCollectionItem(nullptr) {
  SetCollection(ACollection);
}

void TdxCompositionLinkItem::Published(TPublished<TdxCompositionLinkItem>& P) {
  using T = TdxCompositionLinkItem;
  P.Property("ReportLink", &T::GetReportLink, &T::SetReportLink);
}

void TdxCompositionLinkItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  // FBuiltIn is also passed as the has-data argument, so the flag is written only for built-in
  // items.
  Filer->DefineProperty(
      "BuiltInCompositionItem", [this](TReader* R) { FBuiltIn = R->ReadBoolean(); },
      [this](TWriter* W) { W->WriteBoolean(FBuiltIn); }, FBuiltIn);
}

// Null for an item in no collection or in one of another type, so the item's other methods test
// the result.
TdxCompositionLinkItems* TdxCompositionLinkItem::GetItems() const {
  return dynamic_cast<TdxCompositionLinkItems*>(Collection());
}

TdxCompositionReportLink* TdxCompositionLinkItem::GetComposition() const {
  TdxCompositionLinkItems* Items = GetItems();
  return Items ? Items->GetComposition() : nullptr;
}

// Stores a link only if the collection accepts it; null is accepted and clears the item. A refused
// link, an unchanged one or an item outside a composition's collection leaves everything as it
// was, without an error.
void TdxCompositionLinkItem::SetReportLink(TBasedxReportLink* Value) {
  if (Value == FReportLink) return;
  TdxCompositionLinkItems* Items = GetItems();
  if (!Items) return;
  if (Value && !Items->CanContain(Value)) return;
  TdxCompositionReportLink* C = Items->GetComposition();
  // A link the preview does not show yet takes the preview's place.
  if (FReportLink && C && C->IsPreviewing() && !Items->HasLink(Value))
    C->GetComponentPrinter()->DestroyPreviewWindow();
  FReportLink = Value;
  // Asks the link to announce its destruction to the composition, whose Notification then clears
  // the items holding it. Without this an item could keep a pointer to a freed link.
  if (Value && C) Value->FreeNotification(C);
  // A newly set link has to be built, so a skip requested by an earlier move must not carry over
  // into the Update that Changed leads to.
  Items->DontNeedRebuild = false;
  Changed(false);
}

void TdxCompositionLinkItem::SetIndex(Integer Value) {
  // Moving an item changes the page order but not the content of the links, so Update may skip the
  // rebuild. The flag is set first because the base call can lead to Update.
  if (TdxCompositionLinkItems* Items = GetItems()) Items->DontNeedRebuild = true;
  TCollectionItem::SetIndex(Value);
}

void TdxCompositionLinkItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxCompositionLinkItem*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  TBasedxReportLink* Link = S->FReportLink;
  // An inherited form's description names links of the form being read.
  TdxCompositionReportLink* C = GetComposition();
  TCustomdxComponentPrinter* P = C ? C->GetComponentPrinter() : nullptr;
  const bool Updating = C && (C->ComponentState().Contains(csUpdating) ||
                              (P && (P->ComponentState().Contains(csUpdating) ||
                                     (P->Owner() && P->Owner()->ComponentState().Contains(csUpdating)))));
  // Looks up the link of the same name in this composition's printer. The source may hold a link
  // of another form's printer, which CanContain would refuse.
  if (Updating && P && Link) Link = P->FindLinkByName(Link->GetName());
  SetReportLink(Link);
}

// --- TdxCompositionLinkItems ---

TdxCompositionLinkItems::TdxCompositionLinkItems(TdxCompositionReportLink* AComposition)
    : TCollection(TdxCompositionLinkItem::StaticClass()), FComposition(AComposition) {}

TPersistent* TdxCompositionLinkItems::GetOwner() { return FComposition; }

// Returns null and adds nothing when the link cannot join.
TdxCompositionLinkItem* TdxCompositionLinkItems::AddLink(TBasedxReportLink* ALink) {
  if (!CanContain(ALink)) return nullptr;
  // One change for the new item and its link.
  BeginUpdate();
  TdxCompositionLinkItem* Item = nullptr;
  try {
    Item = Add();
    Item->SetReportLink(ALink);
  } catch (...) {
    // The update lock has to be released on failure too, or the collection would stop reporting
    // its changes.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Item;
}

// A composition takes links of its own printer only, and no other composition, which rules out
// nesting and a composition that contains itself. The null tests come first because the later ones
// call through both pointers.
bool TdxCompositionLinkItems::CanContain(TBasedxReportLink* ALink) const {
  return ALink && FComposition && ALink->CanJoinComposition(FComposition) &&
         ALink->GetComponentPrinter() == FComposition->GetComponentPrinter() &&
         !dynamic_cast<TdxCompositionReportLink*>(ALink);
}

// Appends to AList without clearing it. There can be several matches, since CanContain does not
// look for duplicates.
void TdxCompositionLinkItems::GetItemsByLink(TBasedxReportLink* ALink,
                                             std::vector<TdxCompositionLinkItem*>& AList) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->GetReportLink() == ALink) AList.push_back(Items(I));
}

bool TdxCompositionLinkItems::HasLink(TBasedxReportLink* ALink) const {
  if (!ALink) return false;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->GetReportLink() == ALink) return true;
  return false;
}

// Searches backward from the item before AItem and passes over items without a link. With links at
// 0 and 3 and empty items at 1 and 2, the item at 3 gives the item at 0.
TdxCompositionLinkItem* TdxCompositionLinkItems::PrevItemWithLink(TdxCompositionLinkItem* AItem) const {
  if (!AItem || AItem->GetItems() != this) return nullptr;
  for (Integer I = AItem->Index() - 1; I >= 0; --I)
    if (Items(I)->GetReportLink()) return Items(I);
  return nullptr;
}

void TdxCompositionLinkItems::Update(TCollectionItem*) {
  TdxCompositionReportLink* C = FComposition;
  // A composition that is still loading may not have its items complete, and one being destroyed
  // needs no report, so neither is built or laid out.
  if (!C || C->IsDestroying() || C->ComponentState().Contains(csLoading) ||
      C->ComponentState().Contains(csDestroying))
    return;
  // A full rebuild needs at least one link with data. A mere move, or a composition without data,
  // only has its layout redone.
  if (!DontNeedRebuild && C->DataProviderPresent()) {
    C->RebuildReportWithPreview();
  } else {
    PageParamsChangedAll(C);
  }
  // The flag covers one change; the next one rebuilds unless it is set again.
  DontNeedRebuild = false;
}

// --- TdxPSReportCompositionDocument ---

AnsiString TdxPSReportCompositionDocument::GetDefaultDescription() const { return dxPSLoadStr(sdxComposition); }

// --- TdxPSCompositionReportRenderInfo ---

TdxPSCompositionReportRenderInfo::TdxPSCompositionReportRenderInfo(TBasedxReportLink* AReportLink)
    : TdxPSReportRenderInfo(AReportLink) {}

TdxCompositionReportLink* TdxPSCompositionReportRenderInfo::Composition() const {
  return dynamic_cast<TdxCompositionReportLink*>(FReportLink);
}

// RefreshFromCells appends to the three vectors, so they must be emptied before it runs again. The
// value -1 marks a count as not yet computed.
void TdxPSCompositionReportRenderInfo::Refresh() {
  FLinks.clear();
  FStarts.clear();
  FSpans.clear();
  FNonEmptyPageCount = FColCount = FRowCount = -1;
  TdxPSReportRenderInfo::Refresh();
}

// Each item link paginates itself; the composition only counts. A link
// that hides its empty pages shows (and maps local indexes over) its
// non-empty ones; any other link shows all of its pages.
void TdxPSCompositionReportRenderInfo::RefreshFromCells() {
  TdxCompositionReportLink* C = Composition();
  if (!C) return;
  TdxCompositionLinkItems* Items = C->GetItems();
  // A link held by two items goes in twice and so takes two ranges of pages.
  for (Integer I = 0; I < Items->Count(); ++I)
    if (TBasedxReportLink* L = Items->Items(I)->GetReportLink()) FLinks.push_back(L);
  Integer Start = 0;
  for (TBasedxReportLink* L : FLinks) {
    // The link's own layout has to be brought up to date before its pages are counted.
    L->RecalculatePageLayout();
    TdxPSReportRenderInfo* RI = L->GetRenderInfo();
    const Integer Span = RI->IsHidingEmptyPages() ? RI->GetNonEmptyPageCount() : RI->PageCount();
    // Spans of 3, 0 and 2 pages give the starts 0, 3 and 3, and FPageCount ends as 5.
    FStarts.push_back(Start);
    FSpans.push_back(Span);
    Start += Span;
  }
  FPageCount = Start;
}

Integer TdxPSCompositionReportRenderInfo::GetNonEmptyPageCount() {
  // The same count the page mapping uses, so that no page of the
  // composition falls outside every item.
  if (FNonEmptyPageCount < 0) {
    FNonEmptyPageCount = 0;
    for (Integer S : FSpans) FNonEmptyPageCount += S;
  }
  return FNonEmptyPageCount;
}

// The largest column count among the links, or 0 without links. It is computed on first use and
// kept until Refresh sets FColCount back to -1; GetPageRowCount does the same for rows.
Integer TdxPSCompositionReportRenderInfo::GetPageColCount() {
  if (FColCount < 0) {
    FColCount = 0;
    for (TBasedxReportLink* L : FLinks) FColCount = std::max(FColCount, L->GetRenderInfo()->GetPageColCount());
  }
  return FColCount;
}

Integer TdxPSCompositionReportRenderInfo::GetPageRowCount() {
  if (FRowCount < 0) {
    FRowCount = 0;
    for (TBasedxReportLink* L : FLinks) FRowCount = std::max(FRowCount, L->GetRenderInfo()->GetPageRowCount());
  }
  return FRowCount;
}

// Finds the link whose range holds AIndex, and the page's index within that link. With starts 0,
// 3, 3 and spans 3, 0, 2, index 4 gives the third link and local index 1, while the empty second
// range matches nothing. Outside every range it returns false with a null link and -1.
bool TdxPSCompositionReportRenderInfo::MapPageIndex(Integer AIndex, TBasedxReportLink*& ALink,
                                                    Integer& ALocalIndex) {
  ALink = nullptr;
  ALocalIndex = -1;
  if (AIndex < 0) return false;
  for (size_t I = 0; I < FLinks.size(); ++I)
    if (AIndex >= FStarts[I] && AIndex < FStarts[I] + FSpans[I]) {
      ALink = FLinks[I];
      ALocalIndex = AIndex - FStarts[I];
      return true;
    }
  return false;
}

// The result counts within the link found, without the pages of the links before it. An index
// outside the table comes back unchanged.
Integer TdxPSCompositionReportRenderInfo::VirtualToRealPageIndex(Integer APageIndex, bool) {
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  return MapPageIndex(APageIndex, L, Local) ? L->PageIndexToRenderPage(Local) : APageIndex;
}

Integer TdxPSCompositionReportRenderInfo::RealToVirtualPageIndex(Integer APageIndex) {
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  return MapPageIndex(APageIndex, L, Local) ? L->RenderPageToPageIndex(Local) : APageIndex;
}

// --- TdxPSCompositionReportRenderer ---

void TdxPSCompositionReportRenderer::RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                                                Integer AContinuousPageIndex, Integer AZoomFactor) {
  (void)AContinuousPageIndex;
  auto* RI = dynamic_cast<TdxPSCompositionReportRenderInfo*>(GetRenderInfo());
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  // A page index that belongs to no link paints nothing.
  if (!RI || !RI->MapPageIndex(APageIndex, L, Local)) return;
  auto* C = dynamic_cast<TdxCompositionReportLink*>(GetReportLink());
  // Without continuous page indexes, the total handed to the header and footer functions is that
  // of the link being painted, not of the whole composition.
  if (C && !C->GetContinuousPageIndexes() && HFFunctionFormatObject)
    HFFunctionFormatObject->TotalPages = L->GetPageCount();
  // Local is the page's index within the link, APageIndex its place in the composition.
  L->PaintPage(ACanvas, APageBounds, Local, APageIndex, AZoomFactor);
}

// --- TdxCompositionReportLink ---

TdxCompositionReportLink::TdxCompositionReportLink(TComponent* AOwner)
    : TBasedxReportLink(AOwner), FItems(std::make_unique<TdxCompositionLinkItems>(this)) {
  FReportDocument = std::make_unique<TdxPSReportCompositionDocument>(this);
  FReportDocument->OnChanged = TNotifyEvent(this, &TdxCompositionReportLink::DocumentChanged);
  // The backup is given no link and no OnChanged handler here, so it is not wired to
  // DocumentChanged.
  FBackupDocument = std::make_unique<TdxPSReportCompositionDocument>(nullptr);
  FReportDocument->SetDescription(dxPSLoadStr(sdxComposition));
}

TdxCompositionReportLink::~TdxCompositionReportLink() {
  // Set before anything is torn down, so that Notification can drop links without laying out the
  // pages again.
  FCompositionDestroying = true;
  // Out of the printer while whole: the links it held ask the printer's
  // current link whether it is a composition.
  SetComponentPrinter(nullptr);
  FItems.reset();
}

void TdxCompositionReportLink::BeforeDestruction() {
  // This runs ahead of the destructor, so the base work below already finds the flag set.
  FCompositionDestroying = true;
  TBasedxReportLink::BeforeDestruction();
}

void TdxCompositionReportLink::Published(TPublished<TdxCompositionReportLink>& P) {
  using T = TdxCompositionReportLink;
  // The defaults declared here repeat the values that RestoreDefaults sets. Keep them in step,
  // because a property at its declared default is left out of the stream.
  P.Property("ContinuousPageIndexes", &T::GetContinuousPageIndexes, &T::SetContinuousPageIndexes).Default(true);
  P.Property("DesignerOptions", &T::GetDesignerOptions, &T::SetDesignerOptions)
      .Default(TdxCompositionOptions{coCanEdit, coShowDescription});
  P.Property("Items", &T::GetItems, &T::SetItems);
  P.Property("OnAfterBuildReport", &T::OnAfterBuildReport, &T::OnAfterBuildReport);
  P.Property("OnBeforeBuildReport", &T::OnBeforeBuildReport, &T::OnBeforeBuildReport);
}

void TdxCompositionReportLink::Assign(TPersistent* Source) {
  // The two options are copied straight into the fields, and only from another composition. The
  // items are not copied here.
  if (auto* C = dynamic_cast<TdxCompositionReportLink*>(Source)) {
    FContinuousPageIndexes = C->FContinuousPageIndexes;
    FDesignerOptions = C->FDesignerOptions;
  }
  TBasedxReportLink::Assign(Source);
}

AnsiString TdxCompositionReportLink::GetDefaultDesignerCaption() { return dxPSLoadStr(sdxCompositionDesignerCaption); }

void TdxCompositionReportLink::GetItemCaptions(TStrings* AStrings, bool AOnlyWithLinks) {
  AStrings->BeginUpdate();
  try {
    for (Integer I = 0; I < FItems->Count(); ++I) {
      TdxCompositionLinkItem* Item = FItems->Items(I);
      TBasedxReportLink* L = Item->GetReportLink();
      if (!L && AOnlyWithLinks) continue;
      // The item travels as the list object, so a caller can get from a line back to its item even
      // when the caption is empty.
      AStrings->AddObject(L ? L->GetCaption() : AnsiString(), Item);
    }
  } catch (...) {
    AStrings->EndUpdate();
    throw;
  }
  AStrings->EndUpdate();
}

bool TdxCompositionReportLink::CanHideEmptyPages() {
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink(); L && L->CanHideEmptyPages()) return true;
  return false;
}

bool TdxCompositionReportLink::IsPageParamsChangeRelevant(Byte AKinds) {
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink(); L && L->IsPageParamsChangeRelevant(AKinds))
      return true;
  return false;
}

// One link with data is enough. Rebuild does nothing without it, and Update falls back to a new
// layout.
bool TdxCompositionReportLink::DataProviderPresent() {
  if (!FItems) return false;
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink(); L && L->DataProviderPresent()) return true;
  return false;
}

// Heights add up because the links follow one another, while GetReportWidth takes the widest.
// Links of 50 by 200 and 80 by 300 give a report 80 wide and 500 high.
Integer TdxCompositionReportLink::GetReportHeight() {
  Integer H = 0;
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink()) H += L->GetReportHeight();
  return H;
}

Integer TdxCompositionReportLink::GetReportWidth() {
  Integer W = 0;
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink()) W = std::max(W, L->GetReportWidth());
  return W;
}

TdxPSCompositionReportRenderInfo* TdxCompositionReportLink::CompositionRenderInfo() {
  return dynamic_cast<TdxPSCompositionReportRenderInfo*>(GetRenderInfo());
}

bool TdxCompositionReportLink::IsEmptyPage(Integer APageIndex) {
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  TdxPSCompositionReportRenderInfo* RI = CompositionRenderInfo();
  // A page that maps to no link counts as empty. The order matters: L is valid only after
  // MapPageIndex has returned true.
  return !RI || !RI->MapPageIndex(APageIndex, L, Local) || L->IsEmptyPage(Local);
}

Integer TdxCompositionReportLink::PageIndexToRenderPage(Integer APageIndex) {
  TdxPSCompositionReportRenderInfo* RI = CompositionRenderInfo();
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  if (!RI || !RI->MapPageIndex(APageIndex, L, Local)) return APageIndex;
  // The link converts its local index, and the page counts of the links before it are added. After
  // links of 3 and 2 pages, a local result of 1 becomes 6.
  Integer Before = 0;
  for (TBasedxReportLink* Prev : RI->Links()) {
    if (Prev == L) break;
    Before += Prev->GetPageCount();
  }
  return L->PageIndexToRenderPage(Local) + Before;
}

Integer TdxCompositionReportLink::RenderPageToPageIndex(Integer ARenderPage) {
  TdxPSCompositionReportRenderInfo* RI = CompositionRenderInfo();
  TBasedxReportLink* L = nullptr;
  Integer Local = -1;
  if (!RI || !RI->MapPageIndex(ARenderPage, L, Local)) return ARenderPage;
  Integer Before = 0;
  for (TBasedxReportLink* Prev : RI->Links()) {
    if (Prev == L) break;
    // Converting the last render page of an earlier link and adding 1 turns an index into a count:
    // if the last of 4 render pages maps to index 2, the link adds 3.
    Before += Prev->RenderPageToPageIndex(Prev->GetRenderInfo()->PageCount() - 1) + 1;
  }
  return L->RenderPageToPageIndex(Local) + Before;
}

TdxPSReportRenderInfo* TdxCompositionReportLink::CreateRenderInfo() {
  return new TdxPSCompositionReportRenderInfo(this);
}

TdxPSReportRenderer* TdxCompositionReportLink::CreateRenderer() { return new TdxPSCompositionReportRenderer(this); }

void TdxCompositionReportLink::RebuildReport() {
  // Puts the flag back on every way out, exceptions included. The old value is restored rather
  // than false, so a build started by RebuildReportForLink stays marked until that method ends.
  struct TBuilding {
    bool& Flag;
    bool Old;
    ~TBuilding() { Flag = Old; }
  } Building{FBuilding, FBuilding};
  FBuilding = true;
  // The cells stay empty: they only mark the composition as built.
  if (!FReportCells) FReportCells.reset(CreateReportCells());
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  const Integer Count = FItems->Count();
  bool Aborted = false;
  // The count is read again on each pass because the handlers and the links' own builds can run
  // code that removes items. The first count stays the base of the progress figure.
  for (Integer I = 0; I < Count && I < FItems->Count(); ++I) {
    TdxCompositionLinkItem* Item = FItems->Items(I);
    TBasedxReportLink* L = Item->GetReportLink();
    // FOnlyLink, set by RebuildReportForLink, limits the build to the items of that link; the
    // items passed over still advance the progress.
    if (L && L->DataProviderPresent() && (!FOnlyLink || L == FOnlyLink)) {
      if (OnBeforeBuildReport.Assigned()) OnBeforeBuildReport(this, Item);
      try {
        L->RebuildReportWithPreview();
      } catch (...) {
        // A failed build calls the after handler too, so that each before call gets its
        // counterpart.
        if (OnAfterBuildReport.Assigned()) OnAfterBuildReport(this, Item);
        throw;
      }
      if (OnAfterBuildReport.Assigned()) OnAfterBuildReport(this, Item);
    }
    if (P) {
      // Reports the share of items passed: the second of four gives (1 * 100 + 100) / 4 = 50.
      P->DoGenerateReportProgress(this, double(I * 100 + 100) / Count);
      if (P->AbortBuilding) {
        Aborted = true;
        break;
      }
    }
  }
  // After an abort the remaining links have not been rebuilt, so the composition is not laid out
  // from them.
  if (!Aborted) RecalculatePageLayout();
}

void TdxCompositionReportLink::Rebuild() {
  if (!DataProviderPresent()) return;
  TBasedxReportLink::Rebuild();
}

void TdxCompositionReportLink::RebuildReportForLink(TBasedxReportLink* ALink) {
  // Clears FOnlyLink even when the build throws; left set, it would make later rebuilds pass over
  // the other links.
  struct TRestore {
    TdxCompositionReportLink* C;
    bool Old;
    ~TRestore() {
      C->FOnlyLink = nullptr;
      C->FBuilding = Old;
    }
  } Restore{this, FBuilding};
  FBuilding = true;
  FOnlyLink = ALink;
  RebuildReportWithPreview();
}

void TdxCompositionReportLink::RestoreDefaults() {
  FContinuousPageIndexes = true;
  FReportDocument->SetDescription(dxPSLoadStr(sdxComposition));
  FIsDesignerCaptionAssigned = false;
  FDesignerOptions = TdxCompositionOptions{coCanEdit, coShowDescription};
  // The reset is passed on, so it changes the links themselves and not just the composition's
  // options.
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink()) L->DoRestoreDefaults();
}

void TdxCompositionReportLink::RestoreFromOriginal() {
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TBasedxReportLink* L = FItems->Items(I)->GetReportLink()) L->DoRestoreFromOriginal();
}

void TdxCompositionReportLink::HideEmptyPagesChanged() {
  // When no link can hide empty pages, the setting has no effect on the page ranges and the layout
  // is left alone.
  if (CanHideEmptyPages()) RecalculatePageLayout();
}
void TdxCompositionReportLink::ShowPageFooterChanged() { RecalculatePageLayout(); }
void TdxCompositionReportLink::ShowPageHeaderChanged() { RecalculatePageLayout(); }

void TdxCompositionReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TBasedxReportLink::Notification(AComponent, Operation);
  if (Operation != opRemove || !FItems) return;
  auto* L = dynamic_cast<TBasedxReportLink*>(AComponent);
  if (!L || !FItems->HasLink(L)) return;
  // The field is cleared directly because SetReportLink would report a change and could start a
  // rebuild while the link is being removed. The loop runs to the end since several items may hold
  // the same link.
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (FItems->Items(I)->FReportLink == L) FItems->Items(I)->FReportLink = nullptr;
  // The pages of the freed link go with it.
  if (FRenderInfo) FRenderInfo->Refresh();
  // A composition that is itself being destroyed, or is not active, needs no new layout.
  if (!FCompositionDestroying && !ComponentState().Contains(csDestroying) && GetActive()) RecalculatePageLayout();
}
