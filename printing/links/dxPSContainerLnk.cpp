// dxPSContainerLnk.cpp — the container report link, its options, hosts,
// definitions, iterators and builders.
#include "printing/links/dxPSContainerLnk.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Panels.h"
#include "platform/forms/TabNotebooks.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/win/Paint.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSContainerDesignWnd.h"
#include "printing/links/dxPSContainerNotebooks.h"
#include "printing/links/dxPSContainerPickers.h"
#include "printing/links/dxPSContainerProducers.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSReportLookAndFeels.h"

// --- options ---

void TdxCustomContainerReportLinkOptions::Changed() {
  // Options made without a link, such as the item place options a definition creates for itself,
  // change silently: there is nothing to mark as modified.
  if (FReportLink) FReportLink->LinkModified(this);
}

// Expands to an Assign that copies the listed fields directly and then calls Changed, so the link
// is notified once per assignment however many fields are copied. The cast also accepts
// descendants of Class. A source of another kind goes to the base Assign without touching the
// fields. A field added to an options class is copied only if it is also added to the list below.
#define SX_OPTIONS_ASSIGN(Class, ...)                     \
  void Class::Assign(TPersistent* Source) {               \
    if (auto* S = dynamic_cast<Class*>(Source)) {         \
      __VA_ARGS__                                         \
      Changed();                                          \
      return;                                             \
    }                                                     \
    TdxCustomContainerReportLinkOptions::Assign(Source);  \
  }

SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsBehavior, FConsumeExistingLinks = S->FConsumeExistingLinks;)
SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsDesignerTabs,
                  FAutoHideReportLinksIfEmpty = S->FAutoHideReportLinksIfEmpty;
                  FControls = S->FControls; FReportLinks = S->FReportLinks;)
SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsPagination, FControlDetails = S->FControlDetails;
                  FControls = S->FControls;)
SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsRefinements, FRootBorders = S->FRootBorders;)
SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsTransparent, FContainers = S->FContainers;
                  FControls = S->FControls; FGraphics = S->FGraphics; FRoot = S->FRoot;)
SX_OPTIONS_ASSIGN(TdxCustomContainerReportLinkOptionsItemPlace, FExpandHeight = S->FExpandHeight;
                  FExpandWidth = S->FExpandWidth; FShrinkHeight = S->FShrinkHeight;
                  FShrinkWidth = S->FShrinkWidth;)
#undef SX_OPTIONS_ASSIGN

void TdxCustomContainerReportLinkOptionsBehavior::Published(
    TPublished<TdxCustomContainerReportLinkOptionsBehavior>& P) {
  using T = TdxCustomContainerReportLinkOptionsBehavior;
  P.Property("ConsumeExistingLinks", &T::GetConsumeExistingLinks, &T::SetConsumeExistingLinks).Default(true);
}

void TdxCustomContainerReportLinkOptionsDesignerTabs::Published(
    TPublished<TdxCustomContainerReportLinkOptionsDesignerTabs>& P) {
  using T = TdxCustomContainerReportLinkOptionsDesignerTabs;
  P.Property("AutoHideReportLinksIfEmpty", &T::GetAutoHideReportLinksIfEmpty, &T::SetAutoHideReportLinksIfEmpty)
      .Default(true);
  P.Property("Controls", &T::GetControls, &T::SetControls).Default(true);
  P.Property("ReportLinks", &T::GetReportLinks, &T::SetReportLinks).Default(true);
}

void TdxCustomContainerReportLinkOptionsPagination::Published(
    TPublished<TdxCustomContainerReportLinkOptionsPagination>& P) {
  using T = TdxCustomContainerReportLinkOptionsPagination;
  P.Property("ControlDetails", &T::GetControlDetails, &T::SetControlDetails).Default(true);
  P.Property("Controls", &T::GetControls, &T::SetControls).Default(true);
}

void TdxCustomContainerReportLinkOptionsRefinements::Published(
    TPublished<TdxCustomContainerReportLinkOptionsRefinements>& P) {
  using T = TdxCustomContainerReportLinkOptionsRefinements;
  P.Property("RootBorders", &T::GetRootBorders, &T::SetRootBorders).Default(false);
}

void TdxCustomContainerReportLinkOptionsTransparent::Published(
    TPublished<TdxCustomContainerReportLinkOptionsTransparent>& P) {
  using T = TdxCustomContainerReportLinkOptionsTransparent;
  P.Property("Containers", &T::GetContainers, &T::SetContainers).Default(true);
  P.Property("Controls", &T::GetControls, &T::SetControls).Default(true);
  P.Property("Graphics", &T::GetGraphics, &T::SetGraphics).Default(false);
  P.Property("Root", &T::GetRoot, &T::SetRoot).Default(true);
}

void TdxCustomContainerReportLinkOptionsItemPlace::Published(
    TPublished<TdxCustomContainerReportLinkOptionsItemPlace>& P) {
  using T = TdxCustomContainerReportLinkOptionsItemPlace;
  P.Property("ExpandHeight", &T::GetExpandHeight, &T::SetExpandHeight).Default(false);
  P.Property("ExpandWidth", &T::GetExpandWidth, &T::SetExpandWidth).Default(false);
  P.Property("ShrinkHeight", &T::GetShrinkHeight, &T::SetShrinkHeight).Default(false);
  P.Property("ShrinkWidth", &T::GetShrinkWidth, &T::SetShrinkWidth).Default(false);
}

// Packs the four flags into one integer, one bit each. ExpandWidth and ShrinkHeight together give
// 2 | 4 = 6. WriteData stores this number, so giving a flag another bit would change the meaning
// of data already written.
Integer TdxCustomContainerReportLinkOptionsItemPlace::GetData() const {
  return (FExpandHeight ? 1 : 0) | (FExpandWidth ? 2 : 0) | (FShrinkHeight ? 4 : 0) | (FShrinkWidth ? 8 : 0);
}

// The reverse of GetData: 6 sets ExpandWidth and ShrinkHeight and clears the other two. Bits above
// the lowest four are ignored. The fields are set directly and Changed runs once at the end, even
// when the value is the same as before.
void TdxCustomContainerReportLinkOptionsItemPlace::SetData(Integer AValue) {
  FExpandHeight = (AValue & 1) != 0;
  FExpandWidth = (AValue & 2) != 0;
  FShrinkHeight = (AValue & 4) != 0;
  FShrinkWidth = (AValue & 8) != 0;
  Changed();
}

void TdxCustomContainerReportLinkOptionsItemPlace::ReadData(TStream* AStream) {
  // The stored form is exactly four bytes, the same fixed-width integer that WriteData writes.
  // Both sides have to keep this size or whatever follows in the stream is read from the wrong
  // place.
  std::int32_t V = 0;
  AStream->ReadBuffer(&V, sizeof V);
  SetData(V);
}

void TdxCustomContainerReportLinkOptionsItemPlace::WriteData(TStream* AStream) {
  const std::int32_t V = GetData();
  AStream->WriteBuffer(&V, sizeof V);
}

// --- hosts ---

TdxReportVisualItem* TdxReportWinControlHost::GetControlItem() {
  // The control item is recognised by a nonzero Data, which the builder's CreateItem sets. Data
  // items are searched before cells and the first match wins, so the result depends on the order
  // of the items. Returns null for a host whose own item has not been made yet.
  for (Integer I = 0; I < DataItemCount(); ++I)
    if (auto* D = dynamic_cast<TAbstractdxReportCellData*>(DataItems(I)); D && D->Data != 0) return D;
  for (Integer I = 0; I < CellCount(); ++I)
    if (Cells(I)->Data != 0) return Cells(I);
  return nullptr;
}

// Resizes the control item together with the host, so the picture of the control fills its host.
// The item keeps its own left and top and takes just the new width and height: a host set to 200
// by 100 gives an item at (0, 0) the same 200 by 100.
void TdxReportWinControlHost::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TdxReportCell::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (TdxReportVisualItem* C = GetControlItem()) {
    const TRect R = C->BoundsRect;
    C->SetBounds(R.Left, R.Top, AWidth, AHeight);
  }
}

// The lowest bottom edge among the visible cells and data items, plus 2. Bottoms of 30 and 40 give
// 42. A host with nothing visible, or whose contents end at 0, gives 0 without the extra 2.
Integer TdxReportWinControlHost::GetContentHeight(HDC) {
  Integer Result = 0;
  for (Integer I = 0; I < CellCount(); ++I)
    if (Cells(I)->GetVisible()) Result = std::max(Result, Cells(I)->BoundsRect.Bottom);
  for (Integer I = 0; I < DataItemCount(); ++I)
    if (auto* D = dynamic_cast<TdxReportVisualItem*>(DataItems(I)); D && D->GetVisible())
      Result = std::max(Result, D->BoundsRect.Bottom);
  return Result ? Result + 2 : 0;
}

// The same measure over right edges. A control item that is a cell is left out here, so with such
// an item at 200 and another visible cell ending at 120 the result is 122. Data items are counted
// whether or not they are the control item.
Integer TdxReportWinControlHost::GetContentWidth(HDC) {
  Integer Result = 0;
  TdxReportVisualItem* ControlItem = GetControlItem();
  for (Integer I = 0; I < DataItemCount(); ++I)
    if (auto* D = dynamic_cast<TdxReportVisualItem*>(DataItems(I)); D && D->GetVisible())
      Result = std::max(Result, D->BoundsRect.Right);
  for (Integer I = 0; I < CellCount(); ++I)
    if (Cells(I) != ControlItem && Cells(I)->GetVisible()) Result = std::max(Result, Cells(I)->BoundsRect.Right);
  return Result ? Result + 2 : 0;
}

// --- definitions ---

TdxPSCustomContainerItemDefinition::~TdxPSCustomContainerItemDefinition() = default;

// Ties an item to the component it prints. The placement options come from the class the link
// names, so a descendant link can supply its own. If there is no link, or the object made is not
// of the expected kind, it is deleted and plain options take its place. OptionsPlace is therefore
// set whenever Create returns.
void TdxPSCustomContainerItemDefinition::Create(TdxCustomContainerReportLink* ALink, TdxReportVisualItem* AItem,
                                                TComponent* AComponent) {
  ReportLink = ALink;
  ReportItem = AItem;
  Component = AComponent;
  TObject* O = ALink ? ALink->GetOptionsItemPlaceClass()->Create() : nullptr;
  auto* Options = dynamic_cast<TdxCustomContainerReportLinkOptionsItemPlace*>(O);
  if (!Options) {
    delete O;
    Options = new TdxCustomContainerReportLinkOptionsItemPlace();
  }
  OptionsPlace.reset(Options);
}

// Null for a definition without a link, so callers test it before reading an option.
TdxCustomContainerReportLinkOptionsPagination* TdxPSCustomContainerItemDefinition::OptionsPagination() {
  return ReportLink ? ReportLink->GetOptionsPagination() : nullptr;
}

// Offers the item's left and right edges as places to break a page. An item starting at absolute X
// 100 with a width of 50 adds 100 and 150. Nothing is added while the Controls pagination option
// is off. The absolute origin is needed because BoundsRect is relative to the parent cell.
void TdxPSContainerControlDefinition::AddDelimitersHorz(TIntegers& AList) {
  if (!OptionsPagination() || !OptionsPagination()->GetControls() || !ReportItem) return;
  const TPoint O = ReportItem->GetAbsoluteOrigin();
  AList.push_back(O.X);
  AList.push_back(O.X + ReportItem->BoundsRect.Width());
}

// The vertical counterpart: the top and bottom edges of the item, under the same option.
void TdxPSContainerControlDefinition::AddDelimitersVert(TIntegers& AList) {
  if (!OptionsPagination() || !OptionsPagination()->GetControls() || !ReportItem) return;
  const TPoint O = ReportItem->GetAbsoluteOrigin();
  AList.push_back(O.Y);
  AList.push_back(O.Y + ReportItem->BoundsRect.Height());
}

// Build puts a container's own item inside its host, so a size change is aimed at the parent. When
// that parent is a TdxReportWinControlHost, its SetBounds passes the new size on to the item. An
// item without a parent is resized itself.
TdxReportVisualItem* TdxPSContainerWinControlDefinition::SizeChangeReportItem() {
  return ReportItem && ReportItem->GetParent() ? ReportItem->GetParent() : ReportItem;
}

// Adds the breaks inside the control to its outer edges. The two parts depend on separate options:
// Controls governs the edges, ControlDetails the inner positions collected by GetData.
void TdxPSNativePrintableControlDefinition::AddDelimitersHorz(TIntegers& AList) {
  TdxPSContainerControlDefinition::AddDelimitersHorz(AList);
  if (OptionsPagination() && OptionsPagination()->GetControlDetails())
    AList.insert(AList.end(), DelimitersHorz.begin(), DelimitersHorz.end());
}

void TdxPSNativePrintableControlDefinition::AddDelimitersVert(TIntegers& AList) {
  TdxPSContainerControlDefinition::AddDelimitersVert(AList);
  if (OptionsPagination() && OptionsPagination()->GetControlDetails())
    AList.insert(AList.end(), DelimitersVert.begin(), DelimitersVert.end());
}

// Takes the size and the inner break positions from the link that prints this control. Both lists
// are emptied first, so a repeated call does not pile up positions, and a null link leaves them
// empty.
void TdxPSNativePrintableControlDefinition::GetData(TBasedxReportLink* ALink) {
  DelimitersHorz.clear();
  DelimitersVert.clear();
  if (!ALink) return;
  ReportDimension = {ALink->GetReportWidth(), ALink->GetReportHeight()};
  // The link's break candidates are relative to the control, while the delimiters must be relative
  // to the outermost container. Offset sums Left and Top from the control up to, but not
  // including, that container. A control at Left 10 in a panel at Left 30 has an offset of 40, so
  // a candidate at 25 becomes 65.
  TPoint Offset{};
  auto* C = dynamic_cast<TControl*>(Component);
  TWinControl* Root = ReportLink ? ReportLink->RootContainer() : nullptr;
  for (TControl* P = C; P && P != Root; P = P->GetParent()) {
    Offset.X += P->GetLeft();
    Offset.Y += P->GetTop();
  }
  // A link without render info contributes no inner breaks; the dimensions above are still kept.
  if (TdxPSReportRenderInfo* Info = ALink->GetRenderInfo()) {
    for (Integer V : Info->HorzCandidates) DelimitersHorz.push_back(V + Offset.X);
    for (Integer V : Info->VertCandidates) DelimitersVert.push_back(V + Offset.Y);
  }
}

// --- iterators ---

TControl* TdxPSWinControlIterator::GetControl(Integer AIndex) {
  // Out-of-range positions give null instead of failing, which lets the counter stand one step
  // before the first or after the last child.
  return FControl && AIndex >= 0 && AIndex < FControl->ControlCount() ? FControl->Controls(AIndex) : nullptr;
}

Integer TdxPSWinControlIterator::GetControlCount() { return FControl ? FControl->ControlCount() : 0; }

TControl* TdxPSWinControlIterator::Next() {
  // Next and Prev move the counter first and read afterwards. A forward pass therefore has to
  // start before the first child and a backward pass beyond the last one, which is why Build calls
  // GoBeforeBOF or GoBeyondEOF before its loops. Starting on a child would skip it.
  if (IsEOF()) return nullptr;
  return GetControl(++FCounter);
}

TControl* TdxPSWinControlIterator::Prev() {
  if (IsBOF()) return nullptr;
  return GetControl(--FCounter);
}

// A page control shows one page at a time, so the iterator presents the active page as the single
// child at index 0 and the other pages are not visited. With no active page it gives null.
TControl* TdxPSPageControlIterator::GetControl(Integer AIndex) {
  auto* P = dynamic_cast<TPageControl*>(FControl);
  return P && AIndex == 0 ? P->GetActivePage() : nullptr;
}

// Must agree with GetControl: the count is 1 only when there is an active page to return, however
// many pages the control has.
Integer TdxPSPageControlIterator::GetControlCount() {
  auto* P = dynamic_cast<TPageControl*>(FControl);
  return P && P->PageCount() > 0 && P->GetActivePage() ? 1 : 0;
}

// --- builder ---

TdxPSContainerBuilder::~TdxPSContainerBuilder() {
  // Hands the current place back to the parent builder, so the next sibling gets the right parent.
  // The test keeps a builder that is no longer current from overwriting the one that is.
  if (ReportLink && ReportLink->GetCurrentBuilder() == this) ReportLink->SetCurrentBuilder(ParentBuilder);
}

// The builder becomes current at once, because CreateNestedBuilder passes the link's current
// builder as the parent of each builder made while this one works. ALink must not be null.
void TdxPSContainerBuilder::Create(TdxCustomContainerReportLink* ALink, TWinControl* AContainer,
                                   TdxReportCell* AParentHost, TdxPSContainerBuilder* AParentBuilder) {
  ReportLink = ALink;
  Container = AContainer;
  ParentHost = AParentHost;
  ParentBuilder = AParentBuilder;
  ReportLink->SetCurrentBuilder(this);
}

// An explicit host wins, then the parent builder's host, and last the root cell of the report. The
// last step reads the link's building cells, which are set only while ConstructReport runs.
TdxReportCell* TdxPSContainerBuilder::GetParentHost() {
  if (ParentHost) return ParentHost;
  if (ParentBuilder) return ParentBuilder->Host;
  return ReportLink->GetBuildingCells()->GetCells();
}

// The container's producer chooses the host class. If no producer is found, a plain report cell is
// asked for. When the item made turns out not to be a cell, it is deleted and a
// TdxReportWinControlHost is used, so Host is set before InitializeHost and the children need it.
TdxReportCell* TdxPSContainerBuilder::CreateHost() {
  auto* P = dynamic_cast<TdxPSCustomContainerItemProducer*>(ReportLink->GetProducer(Container));
  TdxReportItem* Item = dxCreateReportItem(P ? P->HostClass() : TdxReportCell::StaticClass(), GetParentHost());
  Host = Item ? Item->AsCell() : nullptr;
  if (!Host) {
    delete Item;
    Host = new TdxReportWinControlHost(GetParentHost());
  }
  InitializeHost();
  return Host;
}

void TdxPSContainerBuilder::InitializeHost() {
  if (auto* P = dynamic_cast<TdxPSCustomContainerItemProducer*>(ReportLink->GetProducer(Container)))
    P->InitializeHost(Host);
}

// True as soon as one child is both accepted by the container's producer and due to be printed.
// Controls without a window, empty containers and producers that do not describe a container give
// false, and Build then makes the container's own item alone.
bool TdxPSContainerBuilder::HasAvailableChildren(TControl* AContainer) {
  auto* W = dynamic_cast<TWinControl*>(AContainer);
  if (!W || W->ControlCount() == 0) return false;
  TdxPSCustomProducer* P = ReportLink->GetProducer(W);
  if (!P || !P->IsContainer()) return false;
  for (Integer I = 0; I < W->ControlCount(); ++I) {
    TControl* C = W->Controls(I);
    // The producer is asked for again for each child. GetProducer may bind a cached producer to
    // another component, and IsComponentProcessed runs a user handler that could cause this, so a
    // pointer kept from before the loop might by now describe another control.
    if (ReportLink->GetProducer(W)->CanProcessChild(C) && ReportLink->IsComponentProcessed(C)) return true;
  }
  return false;
}

// Runs the user's handlers for the current control. CreateItem must have made the definition
// beforehand, because the placement options passed to the second handler live in it; without a
// definition that handler is not called.
void TdxPSContainerBuilder::InitializeItem(TdxReportVisualItem* AItem) {
  ReportLink->DoInitializeItem(AItem, CurrentControl);
  if (TdxPSCustomContainerItemDefinition* D = ReportLink->FindDefinition(CurrentControl))
    ReportLink->DoInitializeItemOptionsPlace(AItem, CurrentControl, D->OptionsPlace.get());
}

// Makes the item of one control in AParent, or in this builder's host when AParent is null.
// Returns null if the control has no producer of the container item kind. If the item class does
// not yield a visual item, the object is deleted and a plain cell data item is used.
TdxReportVisualItem* TdxPSContainerBuilder::CreateItem(TControl* AControl, TdxReportCell* AParent) {
  if (!AParent) AParent = Host;
  TControl* Saved = CurrentControl;
  CurrentControl = AControl;
  // Restores CurrentControl on every way out, including the early return below and an exception
  // from a handler.
  struct TRestore {
    TdxPSContainerBuilder* B;
    TControl* C;
    ~TRestore() { B->CurrentControl = C; }
  } Restore{this, Saved};
  auto* P = dynamic_cast<TdxPSCustomContainerItemProducer*>(ReportLink->GetProducer(AControl));
  if (!P) return nullptr;
  TdxReportItem* Made = dxCreateReportItem(P->ItemClass(), AParent);
  auto* Item = dynamic_cast<TdxReportVisualItem*>(Made);
  if (!Item) {
    delete Made;
    Item = new TAbstractdxReportCellData(AParent);
  }
  // Data marks an item made for a component (the hosts find their control
  // item by it).
  Item->Data = 1;
  // The order matters. The definition comes first because InitializeItem looks it up; the producer
  // is then bound to the control and fills the item; the user's handlers run last, so what they
  // set is not overwritten by the producer.
  ReportLink->CreateItemDefinition(AControl, Item);
  ReportLink->GetProducer(AControl)->Initialize(AControl);
  P->InitializeItem(Item);
  InitializeItem(Item);
  return Item;
}

// Nested builders stay silent, so the percentage follows the direct children of the outermost
// container: 3 of 8 reports 37.5. A total of zero is ignored, which also avoids the division.
void TdxPSContainerBuilder::Progress(Integer ADone, Integer ATotal) {
  if (ParentBuilder || ATotal <= 0) return;
  ReportLink->ReportProgress(100.0 * std::clamp(ADone, 0, ATotal) / ATotal);
}

// Builds a container in three steps: its host, then its children, then its own item. Children
// without a window become items in this host, while windowed ones get a nested builder and so a
// host of their own. The host is returned even after an abort, so callers must check IsAborted
// before using the result as a complete report.
TdxReportCell* TdxPSContainerBuilder::Build() {
  CreateHost();
  if (HasAvailableChildren(Container)) {
    auto* P = dynamic_cast<TdxPSCustomContainerItemProducer*>(ReportLink->GetProducer(Container));
    std::unique_ptr<TdxPSWinControlIterator> It = P ? P->CreateIterator() : nullptr;
    if (It) {
      // Progress counts the children of both passes against the child count,
      // so it never leaves 0..100.
      const Integer Total = It->GetControlCount();
      Integer Done = 0;
      // Asks for the container's producer again on each call, since creating a child's item or
      // nested builder may have bound the shared producer to that child.
      auto Accepted = [&](TControl* C) {
        return C && ReportLink->GetProducer(Container)->CanProcessChild(C) && ReportLink->IsComponentProcessed(C);
      };
      // First pass: controls without a window, from last to first. Windowed children are passed
      // over here and are counted in the second pass.
      It->GoBeyondEOF();
      while (!It->IsBOF() && !ReportLink->IsAborted()) {
        TControl* C = It->Prev();
        if (C && !dynamic_cast<TWinControl*>(C)) {
          if (Accepted(C)) CreateItem(C);
          Progress(++Done, Total);
        }
      }
      if (!ReportLink->IsAborted()) {
        // Second pass: windowed children, from first to last. Each nested builder finishes its
        // whole subtree before the next sibling begins, and the abort flag is tested between
        // siblings.
        It->GoBeforeBOF();
        while (!It->IsEOF() && !ReportLink->IsAborted()) {
          auto* W = dynamic_cast<TWinControl*>(It->Next());
          if (!W) continue;
          if (Accepted(W)) ReportLink->CreateNestedBuilder(W, Host);
          Progress(++Done, Total);
        }
      }
      if (!ParentBuilder && !ReportLink->IsAborted()) ReportLink->ReportProgress(100);
    }
  }
  // After an abort the container's own item is not made; ConstructReport checks the flag and does
  // not position the unfinished cells.
  if (ReportLink->IsAborted()) return Host;
  // The container's item is made after its children but must come before them. The children's
  // items carry the Data mark too, and GetControlItem takes the first marked one, so at index 0
  // the container's item is the first among its siblings in that list.
  if (TdxReportVisualItem* Own = CreateItem(Container, Host)) Own->SetIndex(0);
  return Host;
}

// --- factories ---

TdxPSContainerBuilderFactory* PSContainerBuilderFactory() { return TdxPSContainerBuilderFactory::Instance(); }
TdxPSContainerItemProducerFactory* PSContainerItemProducerFactory() {
  return TdxPSContainerItemProducerFactory::Instance();
}
TdxPSNativePrintableControlProducerFactory* PSNativePrintableControlProducerFactory() {
  return TdxPSNativePrintableControlProducerFactory::Instance();
}
TdxPSProducerHelperFactory* PSProducerHelperFactory() { return TdxPSProducerHelperFactory::Instance(); }

// Looks for a helper paired with exactly this producer class; a helper for an ancestor does not
// count. If several are paired with the class, the one with the lowest index wins.
TClass TdxPSProducerHelperFactory::HelperFor(TClass AProducerClass) const {
  for (int I = 0; I < Count(); ++I)
    if (PairClassOf(Items(I)) == AProducerClass) return Items(I);
  return nullptr;
}

// Chooses the class that produces AComponent, or null for a null component. The order is: native
// printable producer, then the producer registered for the component's class, then a helper that
// replaces it.
TClass TdxPSContainerItemProducerFactory::ProducerClass(TdxCustomContainerReportLink* ALink, TComponent* AComponent,
                                                        bool AIsRoot) {
  if (!AComponent) return nullptr;
  const bool IsContainer = AIsRoot || (ALink && AComponent == ALink->GetContainer());
  // The link's own container is not given to a native producer, even when its class has one. The
  // link that prints the container would otherwise hand the whole job to another link. A native
  // producer also needs a link class that can be aggregated; without one the control falls back to
  // its ordinary producer.
  if (!IsContainer) {
    TClass Native = PSNativePrintableControlProducerFactory()->PairByClass(AComponent->ClassType());
    if (Native && dxHasAggregatableLinkClass(AComponent->ClassType())) return Native;
  }
  TClass Result = PairByClass(AComponent->ClassType());
  if (TClass Helper = PSProducerHelperFactory()->HelperFor(Result)) Result = Helper;
  return Result;
}

// --- design trees ---

void dxFreeNodeObjects(TTreeNodes* ANodes) {
  // The tree nodes hold plain pointers and do not free them, so this has to run before the nodes
  // are cleared; LoadTree does so. The pointers are reset afterwards, which makes a second call
  // harmless.
  if (!ANodes) return;
  for (Integer I = 0; I < ANodes->Count(); ++I) {
    TTreeNode* N = ANodes->Item(I);
    delete static_cast<TdxNodeObject*>(N->GetData());
    N->SetData(nullptr);
  }
}

TdxNodeObject* dxNodeObject(TTreeNode* ANode) { return ANode ? static_cast<TdxNodeObject*>(ANode->GetData()) : nullptr; }

// Prepares a caption for a tree node. Single ampersands, which mark shortcut letters, are dropped
// and a doubled one becomes one: "&Save && Exit" turns into "Save & Exit".
AnsiString dxDesignNodeCaption(const AnsiString& ACaption) {
  AnsiString S = ACaption;
  // A caption of 256 characters or more is cut to 252 plus three dots, 255 in all. The cut comes
  // before the ampersands are handled, so the final text can be shorter still.
  if (S.size() >= 256) S = S.substr(0, 252) + "...";
  AnsiString Result;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&') {
      if (I + 1 < S.size() && S[I + 1] == '&') {
        Result += '&';
        ++I;
      }
      continue;
    }
    Result += S[I];
  }
  return Result;
}

// --- the link ---

TdxCustomContainerReportLink::TdxCustomContainerReportLink(TComponent* AOwner)
    : TBasedxReportLink(AOwner),
      FAggregatedLinks(std::make_unique<TStringList>()),
      FExcludedComponents(std::make_unique<TStringList>()),
      FHiddenComponents(std::make_unique<TStringList>()),
      FFontWork(std::make_unique<TFont>()),
      FProducerCache(std::make_unique<TdxCustomCache>()) {
  CreateOptions();
  // The items keep their fonts' sizes in points, also when the report is
  // loaded from a stored one: the renderer scales them to its units.
  if (GetFontPool()) GetFontPool()->Locked = true;
}

TdxCustomContainerReportLink::~TdxCustomContainerReportLink() {
  // The options hold a pointer back to this link and the definitions refer to it too, so both are
  // released while the link's own members still exist.
  DestroyOptions();
  FDefinitions.clear();
  FProducerCache.reset();
}

void TdxCustomContainerReportLink::Published(TPublished<TdxCustomContainerReportLink>& P) {
  using T = TdxCustomContainerReportLink;
  P.Property("OptionsBehavior", &T::GetOptionsBehavior, &T::SetOptionsBehavior);
  P.Property("OptionsDesignerTabs", &T::GetOptionsDesignerTabs, &T::SetOptionsDesignerTabs);
  P.Property("OptionsPagination", &T::GetOptionsPagination, &T::SetOptionsPagination);
  P.Property("OptionsRefinements", &T::GetOptionsRefinements, &T::SetOptionsRefinements);
  P.Property("OptionsTransparent", &T::GetOptionsTransparent, &T::SetOptionsTransparent);
  P.Property("ScaleFonts", &T::GetScaleFonts, &T::SetScaleFonts).Default(true);
  P.Property("SupportedCustomDraw", &T::GetSupportedCustomDraw, &T::SetSupportedCustomDraw).Default(false);
  // This event is written through a setter because a new handler can change the printed result.
  // The events below are bound straight to their fields, so assigning them does not mark the link
  // as modified.
  P.Property("OnCustomDrawItem", &T::OnCustomDrawItem, &T::SetOnCustomDrawItem);
  P.Property("OnGetComponentCaption", &T::OnGetComponentCaption, &T::OnGetComponentCaption);
  P.Property("OnGetComponentReportLink", &T::OnGetComponentReportLink, &T::OnGetComponentReportLink);
  P.Property("OnInitializeItem", &T::OnInitializeItem, &T::OnInitializeItem);
  P.Property("OnInitializeItemOptionsPlace", &T::OnInitializeItemOptionsPlace, &T::OnInitializeItemOptionsPlace);
  P.Property("OnInitializeReportLink", &T::OnInitializeReportLink, &T::OnInitializeReportLink);
  P.Property("OnIsComponentProcessed", &T::OnIsComponentProcessed, &T::OnIsComponentProcessed);
}

void TdxCustomContainerReportLink::CreateOptions() {
  FOptionsBehavior = std::make_unique<TdxCustomContainerReportLinkOptionsBehavior>(this);
  FOptionsDesignerTabs = std::make_unique<TdxCustomContainerReportLinkOptionsDesignerTabs>(this);
  FOptionsPagination = std::make_unique<TdxCustomContainerReportLinkOptionsPagination>(this);
  FOptionsRefinements = std::make_unique<TdxCustomContainerReportLinkOptionsRefinements>(this);
  FOptionsTransparent = std::make_unique<TdxCustomContainerReportLinkOptionsTransparent>(this);
}

void TdxCustomContainerReportLink::DestroyOptions() {
  FOptionsBehavior.reset();
  FOptionsDesignerTabs.reset();
  FOptionsPagination.reset();
  FOptionsRefinements.reset();
  FOptionsTransparent.reset();
}

TClass TdxCustomContainerReportLink::GetOptionsItemPlaceClass() {
  return TdxCustomContainerReportLinkOptionsItemPlace::StaticClass();
}

void TdxCustomContainerReportLink::Assign(TPersistent* Source) {
  if (auto* L = dynamic_cast<TdxCustomContainerReportLink*>(Source)) {
    FAggregatedLinks->Assign(L->FAggregatedLinks.get());
    FExcludedComponents->Assign(L->FExcludedComponents.get());
    FHiddenComponents->Assign(L->FHiddenComponents.get());
    // Copying a list copies names and pointers, not the notifications registered by the source
    // link. This link has to register itself with each component, or its lists would keep pointers
    // to components that have been freed.
    for (TStringList* List : {FAggregatedLinks.get(), FExcludedComponents.get(), FHiddenComponents.get()})
      for (Integer I = 0; I < List->GetCount(); ++I)
        if (auto* C = dynamic_cast<TComponent*>(List->GetObjects(I))) C->FreeNotification(this);
    FOptionsBehavior->Assign(L->FOptionsBehavior.get());
    FOptionsDesignerTabs->Assign(L->FOptionsDesignerTabs.get());
    FOptionsPagination->Assign(L->FOptionsPagination.get());
    FOptionsRefinements->Assign(L->FOptionsRefinements.get());
    FOptionsTransparent->Assign(L->FOptionsTransparent.get());
    FSupportedCustomDraw = L->FSupportedCustomDraw;
  }
  TBasedxReportLink::Assign(Source);
}

void TdxCustomContainerReportLink::SetScaleFonts(bool V) {
  if (FScaleFonts == V) return;
  FScaleFonts = V;
  LinkModified(this);
}

void TdxCustomContainerReportLink::SetSupportedCustomDraw(bool V) {
  if (FSupportedCustomDraw == V) return;
  FSupportedCustomDraw = V;
  LinkModified(this);
}

void TdxCustomContainerReportLink::SetOnCustomDrawItem(TdxContainerCustomDrawItemEvent Value) {
  if (OnCustomDrawItem == Value) return;
  OnCustomDrawItem = Value;
  // A handler matters to the output only while custom drawing is switched on, as
  // IsSupportedCustomDraw refuses items otherwise, so with the option off the link is not marked
  // as modified.
  if (FSupportedCustomDraw) LinkModified(this);
}

void TdxCustomContainerReportLink::RestoreDefaults() {
  TBasedxReportLink::RestoreDefaults();
  // The five option groups are created together and released together, so testing one of them is
  // enough for all.
  if (FOptionsBehavior) {
    FOptionsBehavior->RestoreDefaults();
    FOptionsDesignerTabs->RestoreDefaults();
    FOptionsPagination->RestoreDefaults();
    FOptionsRefinements->RestoreDefaults();
    FOptionsTransparent->RestoreDefaults();
  }
  FSupportedCustomDraw = false;
}

TWinControl* TdxCustomContainerReportLink::GetContainer() const { return dynamic_cast<TWinControl*>(GetComponent()); }

TWinControl* TdxCustomContainerReportLink::RootContainer() const {
  // Climbs from link to link while the aggregating link is itself a container link. If A is
  // aggregated by B and B by C, all three return C's container. An aggregating link of another
  // kind ends the climb. Native controls use the result as the common origin of their break
  // positions.
  const TdxCustomContainerReportLink* L = this;
  while (auto* Outer = dynamic_cast<const TdxCustomContainerReportLink*>(L->GetAggregatingLink())) L = Outer;
  return L->GetContainer();
}

void TdxCustomContainerReportLink::SetComponent(TComponent* Value) {
  if (Value == GetComponent()) return;
  // A form description sets the component after the lists it names (the
  // reference is fixed up last): those lists belong to it.
  if (!ComponentState().Contains(csLoading)) {
    // The entries were accepted because they belong to the old container, so they are dropped
    // before the new one is set. Clearing the first list also releases the links aggregated by
    // this one.
    ClearList(FAggregatedLinks.get());
    ClearList(FExcludedComponents.get());
    ClearList(FHiddenComponents.get());
  }
  TBasedxReportLink::SetComponent(Value);
}

// --- lists ---

bool TdxCustomContainerReportLink::CanAddToList(TComponent* AComponent) const {
  // Decides whether a component may be hidden or excluded. A control has to lie inside the
  // container; a component that is not a control must have the same owner as the container. The
  // container itself is refused, so it cannot be left out of its own report. Without a container
  // nothing is accepted.
  TWinControl* C = GetContainer();
  if (!AComponent || !C || AComponent == C) return false;
  if (auto* Ctl = dynamic_cast<TControl*>(AComponent)) return C->ContainsControl(Ctl);
  return AComponent->Owner() == C->Owner();
}

// Entries are compared by object, so adding one twice changes nothing and does not mark the link
// as modified. The name is stored beside the object because DefineProperties writes names.
// FreeNotification lets Notification remove the entry when the component is freed.
void TdxCustomContainerReportLink::AddToList(TStringList* AList, TComponent* AComponent) {
  if (AList->IndexOfObject(AComponent) >= 0) return;
  AList->AddObject(AComponent->GetName(), AComponent);
  AComponent->FreeNotification(this);
  LinkModified(this);
}

// Removing a component that is not listed is a no-op and leaves the link unmodified.
void TdxCustomContainerReportLink::RemoveFromList(TStringList* AList, TComponent* AComponent) {
  const Integer I = AList->IndexOfObject(AComponent);
  if (I < 0) return;
  AList->Delete(I);
  LinkModified(this);
}

void TdxCustomContainerReportLink::ClearList(TStringList* AList) {
  // Aggregated links point back to this link, so each is released before the list is emptied. The
  // test on GetAggregatingLink leaves alone a link that by now belongs to another one. ClearList
  // itself does not mark the link as modified; DisaggregateAllLinks does so after calling it.
  if (AList == FAggregatedLinks.get())
    for (Integer I = 0; I < AList->GetCount(); ++I)
      if (auto* L = dynamic_cast<TBasedxReportLink*>(AList->GetObjects(I)); L && L->GetAggregatingLink() == this)
        L->SetAggregatingLink(nullptr);
  AList->Clear();
}

void TdxCustomContainerReportLink::HideComponent(TComponent* AComponent) {
  if (CanAddToList(AComponent)) AddToList(FHiddenComponents.get(), AComponent);
}
void TdxCustomContainerReportLink::ExcludeComponent(TComponent* AComponent) {
  if (CanAddToList(AComponent)) AddToList(FExcludedComponents.get(), AComponent);
}
void TdxCustomContainerReportLink::UnhideComponent(TComponent* AComponent) {
  RemoveFromList(FHiddenComponents.get(), AComponent);
}
void TdxCustomContainerReportLink::UnexcludeComponent(TComponent* AComponent) {
  RemoveFromList(FExcludedComponents.get(), AComponent);
}
bool TdxCustomContainerReportLink::IsComponentHidden(TComponent* AComponent) const {
  return AComponent && FHiddenComponents->IndexOfObject(AComponent) >= 0;
}
bool TdxCustomContainerReportLink::IsComponentExcluded(TComponent* AComponent) const {
  return AComponent && FExcludedComponents->IndexOfObject(AComponent) >= 0;
}
void TdxCustomContainerReportLink::UnhideAllComponents() {
  FHiddenComponents->Clear();
  LinkModified(this);
}
void TdxCustomContainerReportLink::UnexcludeAllComponents() {
  FExcludedComponents->Clear();
  LinkModified(this);
}

namespace {
// Kept as names and looked up in the class registry, so a class that is not registered in the
// running program is simply passed over.
const char* const StandardUnprintable[] = {"TScrollBar", "TSplitter", "TControlBar",
                                           "TToolBar", "TCoolBar", "TPageScroller"};

// Visits the direct children of the container, not controls nested deeper. A control that descends
// from two of the listed classes is visited twice, which is harmless to the callers here because
// adding or removing an entry again does nothing. The action must not add or remove child
// controls, as the loop goes by index.
template <class F>
void ForEachStandardControl(TWinControl* C, F&& Do) {
  if (!C) return;
  for (const char* Name : StandardUnprintable) {
    TClass K = GetClass(Name);
    if (!K) continue;
    for (Integer I = 0; I < C->ControlCount(); ++I)
      if (C->Controls(I)->InheritsFrom(K)) Do(C->Controls(I));
  }
}
}  // namespace

void TdxCustomContainerReportLink::HideStandardControls() {
  ForEachStandardControl(GetContainer(), [&](TControl* C) { HideComponent(C); });
}

void TdxCustomContainerReportLink::UnhideStandardControls() {
  ForEachStandardControl(GetContainer(), [&](TControl* C) { UnhideComponent(C); });
}

void TdxCustomContainerReportLink::AggregateLink(TBasedxReportLink* ALink) {
  // Refuses null, the link itself, a link that reports it cannot be aggregated, and one that is
  // already listed. A refusal leaves the link unmodified.
  if (!ALink || ALink == this || !ALink->CanBeAggregated() || IsLinkAggregated(ALink)) return;
  AddToList(FAggregatedLinks.get(), ALink);
}

void TdxCustomContainerReportLink::DisaggregateLink(TBasedxReportLink* ALink) {
  if (ALink && ALink->GetAggregatingLink() == this) ALink->SetAggregatingLink(nullptr);
  RemoveFromList(FAggregatedLinks.get(), ALink);
}

void TdxCustomContainerReportLink::DisaggregateAllLinks() {
  ClearList(FAggregatedLinks.get());
  LinkModified(this);
}

bool TdxCustomContainerReportLink::IsLinkAggregated(TBasedxReportLink* ALink) const {
  return ALink && FAggregatedLinks->IndexOfObject(ALink) >= 0;
}

// An aggregated link is consistent when its component is a control inside this link's container. A
// link whose component was cleared, is not a control or was moved to another parent counts as
// inconsistent, as does every aggregated link while this one has no container.
bool TdxCustomContainerReportLink::IsLinkAggregatedConsistently(TBasedxReportLink* ALink) const {
  if (!IsLinkAggregated(ALink)) return false;
  auto* C = dynamic_cast<TControl*>(ALink->GetComponent());
  return C && GetContainer() && GetContainer()->ContainsControl(C);
}

bool TdxCustomContainerReportLink::HasInconsistentlyAggregatedLinks() const {
  for (Integer I = 0; I < AggregatedLinkCount(); ++I)
    if (!IsLinkAggregatedConsistently(AggregatedLinks(I))) return true;
  return false;
}

void TdxCustomContainerReportLink::DisaggregateInconsistentLinks() {
  // Runs from the end because DisaggregateLink deletes the entry, which shifts the later ones
  // down; going forward would skip the link after each one removed.
  for (Integer I = AggregatedLinkCount() - 1; I >= 0; --I)
    if (!IsLinkAggregatedConsistently(AggregatedLinks(I))) DisaggregateLink(AggregatedLinks(I));
}

TBasedxReportLink* TdxCustomContainerReportLink::AggregatedLinks(Integer Index) const {
  // Gives null when the entry holds no report link, for example a name read from a stream that
  // Loaded has not resolved yet. Index must be in range.
  return dynamic_cast<TBasedxReportLink*>(FAggregatedLinks->GetObjects(Index));
}

TBasedxReportLink* TdxCustomContainerReportLink::FindAggregatedLinkByComponent(TComponent* AComponent) const {
  for (Integer I = 0; I < AggregatedLinkCount(); ++I)
    if (AggregatedLinks(I) && AggregatedLinks(I)->GetComponent() == AComponent) return AggregatedLinks(I);
  return nullptr;
}

// Decides whether a component is printed. A control must be visible with a positive width and
// height, so one of 0 by 20 is skipped; hidden and excluded components are skipped too. The
// handler runs last with that answer and can turn it either way. It is also called for a null
// component.
bool TdxCustomContainerReportLink::IsComponentProcessed(TComponent* AComponent) {
  bool Result = AComponent != nullptr;
  if (auto* C = dynamic_cast<TControl*>(AComponent))
    Result = C->GetVisible() && C->GetWidth() > 0 && C->GetHeight() > 0;
  Result = Result && !IsComponentHidden(AComponent) && !IsComponentExcluded(AComponent);
  if (OnIsComponentProcessed.Assigned()) OnIsComponentProcessed(this, AComponent, Result);
  return Result;
}

// The aggregated link for the component is the default, and the handler may replace it, supply one
// where none was found, or clear it.
TBasedxReportLink* TdxCustomContainerReportLink::GetComponentReportLink(TComponent* AComponent) {
  TBasedxReportLink* Result = FindAggregatedLinkByComponent(AComponent);
  if (OnGetComponentReportLink.Assigned()) OnGetComponentReportLink(this, AComponent, Result);
  return Result;
}

// Drops a component that is being freed from the lists. The aggregated links are left as they are
// while this link is itself being destroyed.
void TdxCustomContainerReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TBasedxReportLink::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (const Integer I = FHiddenComponents->IndexOfObject(AComponent); I >= 0) FHiddenComponents->Delete(I);
  if (const Integer I = FExcludedComponents->IndexOfObject(AComponent); I >= 0) FExcludedComponents->Delete(I);
  if (!ComponentState().Contains(csDestroying))
    if (const Integer I = FAggregatedLinks->IndexOfObject(AComponent); I >= 0) FAggregatedLinks->Delete(I);
  // The definition stays because its report item still exists, but it loses its component. Code
  // that walks the definitions therefore has to expect a null Component, as GetImageLists does.
  for (auto& D : FDefinitions)
    if (D->Component == AComponent) D->Component = nullptr;
}

// Streams the three lists as plain text of component names. Pointers cannot be stored, and the
// named components may not exist yet while the form is being read, so reading fills in the names
// alone and Loaded finds the objects later.
void TdxCustomContainerReportLink::DefineProperties(TFiler* Filer) {
  TBasedxReportLink::DefineProperties(Filer);
  auto Define = [&](const char* Name, TStringList* List) {
    Filer->DefineBinaryProperty(
        Name,
        [List](TStream* S) {
          // The text has no length in front of it: everything from the current position to the end
          // of the stream belongs to the list. An empty remainder yields an empty list.
          const Integer N = Integer(S->GetSize() - S->GetPosition());
          AnsiString Text(size_t(std::max(N, 0)), '\0');
          if (N > 0) S->ReadBuffer(Text.data(), N);
          List->SetText(Text);
        },
        [List](TStream* S) {
          TStringList Names;
          for (Integer I = 0; I < List->GetCount(); ++I) Names.Add(List->GetStrings(I));
          const AnsiString Text = Names.GetText();
          if (!Text.empty()) S->WriteBuffer(Text.data(), Integer(Text.size()));
        },
        true);
  };
  Define("HiddenComponents", FHiddenComponents.get());
  Define("ExcludedComponents", FExcludedComponents.get());
  Define("AggregatedReportLinks", FAggregatedLinks.get());
}

// Turns names read from a stream into components of the link's owner. A name that is not found is
// dropped, so after this step each entry has an object. The loop runs backwards because entries
// are deleted on the way. Without an owner the list ends up empty.
void TdxCustomContainerReportLink::ResolveNames(TStringList* AList) {
  TComponent* Owner = this->Owner();
  for (Integer I = AList->GetCount() - 1; I >= 0; --I) {
    TComponent* C = Owner ? Owner->FindComponent(AList->GetStrings(I)) : nullptr;
    if (!C) {
      AList->Delete(I);
      continue;
    }
    AList->SetObjects(I, C);
    C->FreeNotification(this);
  }
}

void TdxCustomContainerReportLink::Loaded() {
  // The names are resolved only after loading has finished, because components later in the form
  // description do not exist before that.
  TBasedxReportLink::Loaded();
  ResolveNames(FHiddenComponents.get());
  ResolveNames(FExcludedComponents.get());
  ResolveNames(FAggregatedLinks.get());
}

// --- events ---

void TdxCustomContainerReportLink::DoGetComponentCaption(TComponent* AComponent, AnsiString& ACaption) {
  if (OnGetComponentCaption.Assigned()) OnGetComponentCaption(this, AComponent, ACaption);
}
void TdxCustomContainerReportLink::DoInitializeItem(TdxReportVisualItem* AItem, TComponent* AComponent) {
  if (OnInitializeItem.Assigned()) OnInitializeItem(this, AItem, AComponent);
}
void TdxCustomContainerReportLink::DoInitializeItemOptionsPlace(
    TdxReportVisualItem* AItem, TComponent* AComponent, TdxCustomContainerReportLinkOptionsItemPlace* AOptions) {
  if (OnInitializeItemOptionsPlace.Assigned()) OnInitializeItemOptionsPlace(this, AItem, AComponent, AOptions);
}
void TdxCustomContainerReportLink::DoInitializeReportLink(TBasedxReportLink* ALink,
                                                          TdxPSReportLinkProcessingStage AStage) {
  if (OnInitializeReportLink.Assigned()) OnInitializeReportLink(this, ALink, AStage);
}
bool TdxCustomContainerReportLink::DoCustomDrawItem(TCanvas* ACanvas, TAbstractdxReportCellData* AItem,
                                                    TComponent* AComponent) {
  // Without a handler the answer is false, meaning the item has not been drawn and the normal
  // drawing goes ahead.
  bool Done = false;
  if (OnCustomDrawItem.Assigned()) OnCustomDrawItem(this, ACanvas, AItem, AComponent, Done);
  return Done;
}

// --- custom drawing, image lists ---

namespace {
TdxPSCustomContainerItemDefinition* DefinitionOfItem(const TdxCustomContainerReportLink* L, TdxReportItem* AItem) {
  for (Integer I = 0; I < L->DefinitionCount(); ++I)
    if (L->Definitions(I)->ReportItem == AItem) return L->Definitions(I);
  return nullptr;
}
}  // namespace

bool TdxCustomContainerReportLink::IsSupportedCustomDraw(TAbstractdxReportCellData* AItem) {
  // Custom drawing is offered only for items made for a component. Hosts have no definition, so
  // they are drawn as usual.
  return FSupportedCustomDraw && AItem && DefinitionOfItem(this, AItem) != nullptr;
}

void TdxCustomContainerReportLink::CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas, const TRect&,
                                                  const TRect&, bool& ADone) {
  // The handler can receive a null component if the control was freed after the build, since the
  // definition outlives it.
  TdxPSCustomContainerItemDefinition* D = DefinitionOfItem(this, AItem);
  ADone = DoCustomDrawItem(ACanvas, AItem, D ? D->Component : nullptr);
}

void TdxCustomContainerReportLink::GetImageLists(TdxPSGetImageListProc AProc, void* AData) {
  // Goes through the definitions of the last build and lets each component's producer report its
  // image lists. Before a build there are none, and items whose component has been freed are
  // skipped.
  for (auto& D : FDefinitions)
    if (D->Component)
      if (TdxPSCustomProducer* P = GetProducer(D->Component)) P->GetImageLists(AProc, AData);
}

// --- building ---

bool TdxCustomContainerReportLink::IsAborted() const {
  // A link without a component printer cannot be aborted, and its progress goes nowhere.
  return GetComponentPrinter() && GetComponentPrinter()->AbortBuilding;
}

void TdxCustomContainerReportLink::ReportProgress(double APercent) {
  if (GetComponentPrinter()) GetComponentPrinter()->DoGenerateReportProgress(this, APercent);
}

// Returns a producer bound to AComponent, reusing a cached one of exactly the right class where
// possible. The result may be shared: if panel A contains panel B and their producer is reentrant,
// asking for B rebinds the object that served A. Callers must ask again for A instead of keeping
// the pointer across work on B. Null means that no producer class fits.
TdxPSCustomProducer* TdxCustomContainerReportLink::GetProducer(TComponent* AComponent, bool AIsRoot) {
  TClass K = PSContainerItemProducerFactory()->ProducerClass(this, AComponent, AIsRoot);
  if (!K) return nullptr;
  TdxPSCustomProducer* Found = nullptr;
  for (Integer I = 0; I < FProducerCache->Count(); ++I) {
    auto* P = dynamic_cast<TdxPSCustomProducer*>(FProducerCache->Items(I));
    if (!P || P->ClassType() != K) continue;
    // A producer that is not reentrant stays with the component it is working on, so a different
    // component needs another instance. The same component may have it again.
    if (!P->Reentrant() && P->ProducingObject() && P->ProducingObject() != AComponent) continue;
    Found = P;
    break;
  }
  if (!Found) {
    TObject* O = K->Create();
    Found = dynamic_cast<TdxPSCustomProducer*>(O);
    if (!Found) {
      delete O;
      return nullptr;
    }
    FProducerCache->Add(Found);
  }
  // Runs for cached producers as well as new ones, since this call is what ties the producer to
  // AComponent.
  Found->Create(this, AComponent);
  return Found;
}

// Builds one windowed control and its children into AParentHost. The builder exists just for this
// call: Create makes it current, and its destructor puts the previous one back. For the root
// container there is no current builder, so it gets a null parent, which also makes it the one
// that reports progress.
TdxReportCell* TdxCustomContainerReportLink::CreateNestedBuilder(TWinControl* AControl, TdxReportCell* AParentHost) {
  TClass K = PSContainerBuilderFactory()->BuilderClass(AControl->ClassType());
  TObject* O = K ? K->Create() : nullptr;
  std::unique_ptr<TdxPSContainerBuilder> B(dynamic_cast<TdxPSContainerBuilder*>(O));
  if (!B) {
    delete O;
    B = std::make_unique<TdxPSContainerBuilder>();
  }
  B->Create(this, AControl, AParentHost, FCurrentBuilder);
  return B->Build();
}

// Records which item prints which component. The producer names the definition class; a missing
// producer or an unsuitable class leads to the plain definition. The link owns the definition, and
// the pointer returned stays valid as more are added because each is a separate object.
TdxPSCustomContainerItemDefinition* TdxCustomContainerReportLink::CreateItemDefinition(TComponent* AComponent,
                                                                                       TdxReportVisualItem* AItem) {
  TdxPSCustomProducer* P = GetProducer(AComponent);
  TClass K = P ? P->DefinitionClass() : TdxPSCustomContainerItemDefinition::StaticClass();
  TObject* O = K->Create();
  std::unique_ptr<TdxPSCustomContainerItemDefinition> D(dynamic_cast<TdxPSCustomContainerItemDefinition*>(O));
  if (!D) {
    delete O;
    D = std::make_unique<TdxPSCustomContainerItemDefinition>();
  }
  D->Create(this, AItem, AComponent);
  // A control freed after the build leaves its definition without it.
  if (AComponent) AComponent->FreeNotification(this);
  // The producer's placement defaults go in first, so that the handler called later from
  // InitializeItem sees them and can change them.
  if (P) P->InitializeOptionsPlace(D->OptionsPlace.get());
  FDefinitions.push_back(std::move(D));
  return FDefinitions.back().get();
}

TdxPSCustomContainerItemDefinition* TdxCustomContainerReportLink::FindDefinition(TComponent* AComponent) const {
  // A null component must not be searched for: definitions whose component was freed hold null and
  // would match.
  if (!AComponent) return nullptr;
  for (auto& D : FDefinitions)
    if (D->Component == AComponent) return D.get();
  return nullptr;
}

// Has to be called before an item is deleted, otherwise its definition would keep a dangling
// pointer that GetDelimiters reads later.
void TdxCustomContainerReportLink::RemoveDefinitionOf(TdxReportVisualItem* AItem) {
  std::erase_if(FDefinitions, [&](const auto& D) { return D->ReportItem == AItem; });
}

Integer TdxCustomContainerReportLink::AddItemFont(TFont* AFont, bool ATrueTypeOnly, TColor AColor,
                                                  TFontStyles AStyle) {
  // Works on a private copy, so the control's own font is not changed. Colour and style are set
  // after Assign because it would overwrite them. When TrueType is required and the font is not of
  // that kind, just the name is replaced with that of the link's font; the size stays.
  FFontWork->Assign(AFont);
  if (ATrueTypeOnly && !IsTrueTypeFont(AFont)) FFontWork->SetName(GetFont()->GetName());
  FFontWork->SetColor(AColor);
  FFontWork->SetStyle(AStyle);
  return AddFontToPool(FFontWork.get());
}

// Gives group boxes in the report the container's font and colour. The colour is resolved to plain
// RGB because a system colour constant would depend on the settings of the machine that shows the
// report.
void TdxCustomContainerReportLink::InitializeGroupLookAndFeel() {
  TdxReportCells* Cells = FBuildingCells;
  if (!Cells) return;
  TdxPSReportGroupLookAndFeel* LF =
      Cells->CreateGroupLookAndFeel(TdxPSReportGroupStandardLookAndFeel::StaticClass(), true);
  if (!LF) return;
  Cells->LookAndFeel = LF;
  if (TWinControl* C = GetContainer()) {
    const Integer F = AddFontToPool(C->GetFont());
    LF->SetFontIndex(F);
    LF->SetCaptionFontIndex(F);
    LF->SetColor(TColor(ColorToRGB(C->GetColor())));
  }
}

void TdxCustomContainerReportLink::BeforeConstruct() {
  // The definitions of the previous build point to its items, so they go before anything new is
  // made. The screen DC taken here is released by AfterConstruct; the two calls have to stay
  // paired.
  FDefinitions.clear();
  FScreenDC = ::GetDC(nullptr);
  InitializeGroupLookAndFeel();
}

void TdxCustomContainerReportLink::AfterConstruct() {
  if (!IsAborted()) {
    // Oversized items are dropped first, and their definitions with them, so that GetDelimiters
    // does not offer breaks at the edges of items that are gone. After an abort both steps are
    // skipped, but the DC is still released.
    DropOversizedItems();
    GetDelimiters();
  }
  if (FScreenDC) ::ReleaseDC(nullptr, FScreenDC);
  FScreenDC = nullptr;
}

// Builds the whole report into ACells. The stages are preparation, the nested builders, the
// placement of items, and the clean-up in AfterConstruct. Without a container or cells it does
// nothing beyond the base class's work.
void TdxCustomContainerReportLink::ConstructReport(TdxReportCells* ACells) {
  TBasedxReportLink::ConstructReport(ACells);
  TWinControl* C = GetContainer();
  if (!C || !ACells) return;
  FBuildingCells = ACells;
  // Runs the final stage on every exit: normal, aborted or by exception. On the normal path it
  // comes after the items have been placed, so delimiters are taken from final positions. The
  // building cells are cleared after AfterConstruct because DropOversizedItems still needs them.
  struct TAfter {
    TdxCustomContainerReportLink* L;
    ~TAfter() {
      L->AfterConstruct();
      L->FBuildingCells = nullptr;
      L->FCurrentBuilder = nullptr;
    }
  } After{this};
  BeforeConstruct();
  TdxReportCell* Root = CreateNestedBuilder(C, ACells->GetCells());
  if (IsAborted() || !Root) return;
  AdjustItemsPlace();
  // The root host may carry the container's position on its form. It is moved to the origin with
  // its size kept, and the report's root cell gets the same size: bounds of (20, 30, 220, 130)
  // become (0, 0, 200, 100).
  const TRect R = Root->BoundsRect;
  Root->SetBounds(0, 0, R.Width(), R.Height());
  ACells->GetCells()->BoundsRect = {0, 0, R.Width(), R.Height()};
}

// Lets each producer reposition its item once all items exist. Children go first so that a
// container is handled after their places are settled.
void TdxCustomContainerReportLink::AdjustItemsPlace() {
  TWinControl* C = GetContainer();
  if (!C) return;
  // Depth first: a windowed control's children before the control.
  std::function<void(TWinControl*)> Walk = [&](TWinControl* W) {
    for (Integer I = 0; I < W->ControlCount(); ++I) {
      TControl* Child = W->Controls(I);
      if (auto* CW = dynamic_cast<TWinControl*>(Child)) Walk(CW);
      // Controls without a definition were not printed, so they have no item to move and no
      // producer is fetched for them.
      if (FindDefinition(Child))
        if (TdxPSCustomProducer* P = GetProducer(Child)) P->Reposition();
    }
  };
  Walk(C);
  if (FindDefinition(C))
    if (TdxPSCustomProducer* P = GetProducer(C)) P->Reposition();
}

// Rebuilds both lists from the definitions. The positions are still in screen pixels here;
// ConvertCoords changes them to report units.
void TdxCustomContainerReportLink::GetDelimiters() {
  FDelimitersHorz.clear();
  FDelimitersVert.clear();
  for (auto& D : FDefinitions) {
    D->AddDelimitersHorz(FDelimitersHorz);
    D->AddDelimitersVert(FDelimitersVert);
  }
}

// Scales the break positions along with the rest of the report. With 96 pixels per inch and, say,
// 4800 units per inch, a break at 48 moves to 2400. The lists are changed in place, so one build
// must be converted only once.
void TdxCustomContainerReportLink::ConvertCoords() {
  TBasedxReportLink::ConvertCoords();
  const Integer Num = dxPSGetUnitsPerInch(), Den = ScreenPixelsPerInch();
  if (Den <= 0) return;
  for (Integer& V : FDelimitersHorz) V = MulDiv(V, Num, Den);
  for (Integer& V : FDelimitersVert) V = MulDiv(V, Num, Den);
}

// Appends the link's breaks to those of the base class. They are neither sorted nor freed of
// duplicates here, and two adjoining controls can both add their shared edge.
void TdxCustomContainerReportLink::GetBreakCandidates(TdxReportCells* ACells, TIntegers& AHorzList,
                                                      TIntegers& AVertList) {
  TBasedxReportLink::GetBreakCandidates(ACells, AHorzList, AVertList);
  AHorzList.insert(AHorzList.end(), FDelimitersHorz.begin(), FDelimitersHorz.end());
  AVertList.insert(AVertList.end(), FDelimitersVert.begin(), FDelimitersVert.end());
}

void TdxCustomContainerReportLink::DropOversizedItems() {
  // Windows 9x drawing takes 16-bit coordinates, so items taller than 32767 are removed there.
  // Other systems keep every item.
  if (!IsWin9x || !FBuildingCells) return;
  std::function<void(TdxReportCell*)> Walk = [&](TdxReportCell* Cell) {
    // Oversized cells first: their children move up into Cell, keeping
    // their place on the page, and are looked at again with Cell's own.
    for (bool Moved = true; Moved;) {
      Moved = false;
      for (Integer I = Cell->CellCount() - 1; I >= 0 && !Moved; --I) {
        TdxReportCell* Child = Cell->Cells(I);
        if (Child->BoundsRect.Height() <= 32767) continue;
        // The bounds of the children are relative to the cell that is about to go, so its origin
        // has to be added to them. A child at (5, 7) in a cell at (10, 100) ends up at (15, 107)
        // in the outer cell.
        const TPoint O{Child->BoundsRect.Left, Child->BoundsRect.Top};
        // Takes the first child each time because SetParent removes it from this cell. Moving the
        // children out also saves them from being deleted with it.
        while (Child->CellCount() > 0) {
          TdxReportCell* G = Child->Cells(0);
          G->SetParent(Cell);
          OffsetRect(&G->BoundsRect, O.X, O.Y);
        }
        while (Child->DataItemCount() > 0) {
          TdxReportItem* G = Child->DataItems(0);
          G->SetParent(Cell);
          if (auto* V = dynamic_cast<TdxReportVisualItem*>(G)) OffsetRect(&V->BoundsRect, O.X, O.Y);
        }
        RemoveDefinitionOf(Child);
        delete Child;
        // Ends the inner loop, whose index no longer fits the changed list, and starts the scan
        // again. The cells that moved up may be too tall themselves. Each round deletes one cell,
        // so the repetition ends.
        Moved = true;
      }
    }
    for (Integer I = Cell->DataItemCount() - 1; I >= 0; --I) {
      auto* D = dynamic_cast<TdxReportVisualItem*>(Cell->DataItems(I));
      // A data item has no children to rescue, so an oversized one is simply deleted, its
      // definition first.
      if (D && D->BoundsRect.Height() > 32767) {
        RemoveDefinitionOf(D);
        delete D;
      }
    }
    for (Integer I = 0; I < Cell->CellCount(); ++I) Walk(Cell->Cells(I));
  };
  Walk(FBuildingCells->GetCells());
}

// --- design trees ---

TdxNodeObject* TdxCustomContainerReportLink::CreateNodeObject(TComponent* AComponent, bool AChecked) {
  // The caption comes from the producer, or is the component's name if there is none, and the
  // handler may then change it. The full text stays in the node object, while the tree shows the
  // version shortened by dxDesignNodeCaption. The object belongs to its tree node and is freed by
  // dxFreeNodeObjects.
  auto* N = new TdxNodeObject();
  TdxPSCustomProducer* P = GetProducer(AComponent, AComponent == GetContainer());
  AnsiString Caption = P ? P->GetCaption() : AComponent->GetName();
  DoGetComponentCaption(AComponent, Caption);
  N->Caption = Caption;
  N->Component = AComponent;
  N->State = AChecked ? 1 : 0;
  return N;
}

bool TdxCustomContainerReportLink::IsComponentEditable(TComponent* AComponent) {
  // The container is what the link prints, so its node cannot be unchecked by the user.
  return AComponent != GetContainer();
}

void TdxCustomContainerReportLink::LoadTree(TTreeNodes* ANodes, bool AHiddenTree) {
  // The node objects are freed while the nodes still hold their pointers; Clear alone would leak
  // them.
  dxFreeNodeObjects(ANodes);
  ANodes->Clear();
  TWinControl* C = GetContainer();
  if (!C) return;
  std::function<void(TControl*, TTreeNode*)> Add = [&](TControl* Ctl, TTreeNode* Parent) {
    // A check mark means that the component takes part, so it is the opposite of being listed as
    // hidden or excluded. States start as 1 or 0; dxContainerTreeLoad adds the grayed ones
    // afterwards.
    const bool Checked = AHiddenTree ? !IsComponentHidden(Ctl) : !IsComponentExcluded(Ctl);
    TdxNodeObject* Obj = CreateNodeObject(Ctl, Checked);
    TTreeNode* Node = ANodes->AddChildObject(Parent, dxDesignNodeCaption(Obj->Caption), Obj);
    auto* W = dynamic_cast<TWinControl*>(Ctl);
    if (!W) return;
    for (Integer I = 0; I < W->ControlCount(); ++I) {
      TControl* Child = W->Controls(I);
      // Fetched anew for each child, because adding the previous child and its subtree may have
      // bound the shared producer to another control.
      TdxPSCustomProducer* P = GetProducer(W, W == C);
      if (!P || !P->CanProcessChild(Child)) continue;
      // A hidden control disappears from the controls tree with everything inside it. The hidden
      // controls' tree still lists it, since that is where it can be checked again.
      if (!AHiddenTree && IsComponentHidden(Child)) continue;
      Add(Child, Node);
    }
  };
  ANodes->BeginUpdate();
  try {
    Add(C, nullptr);
  } catch (...) {
    ANodes->EndUpdate();
    throw;
  }
  ANodes->EndUpdate();
}

void TdxCustomContainerReportLink::LoadControlsTree(TTreeNodes* ANodes) { LoadTree(ANodes, false); }
void TdxCustomContainerReportLink::LoadHiddenControlsTree(TTreeNodes* ANodes) { LoadTree(ANodes, true); }

// --- the design trees' check rules ---

namespace {
// A node's state also hides or excludes its component (checked undoes it;
// grayed leaves the link alone).
void SetNodeState(TdxCustomContainerReportLink* L, TTreeNode* N, Integer AState, bool AHidden) {
  // State 1 is checked, 0 unchecked and 2 grayed. For the container's node the link does not
  // change on 0, because CanAddToList refuses the container.
  TdxNodeObject* O = dxNodeObject(N);
  if (!O) return;
  O->State = AState;
  if (AState == 2 || !O->Component) return;
  if (AHidden)
    AState ? L->UnhideComponent(O->Component) : L->HideComponent(O->Component);
  else
    AState ? L->UnexcludeComponent(O->Component) : L->ExcludeComponent(O->Component);
}

// Visits a node before its own children. The action may change states but must not add or remove
// nodes.
template <class F>
void ForEachDescendant(TTreeNode* N, F&& Do) {
  for (TTreeNode* C = N->GetFirstChild(); C; C = C->GetNextSibling()) {
    Do(C);
    ForEachDescendant(C, Do);
  }
}

bool HasDescendantNotChecked(TTreeNode* N) {
  bool Found = false;
  ForEachDescendant(N, [&](TTreeNode* C) {
    // A grayed descendant counts as not checked, the same as an unchecked one.
    if (TdxNodeObject* O = dxNodeObject(C); O && O->State != 1) Found = true;
  });
  return Found;
}

// Walks from the parent to the root. A checked or unchecked ancestor turns gray when some
// descendant is not checked, and a gray one turns checked when all are. With three children
// checked, unchecking one grays the parent and checking it again restores the mark. An unchecked
// ancestor whose descendants are all checked stays unchecked.
void ReevaluateAncestors(TdxCustomContainerReportLink* L, TTreeNode* N, bool AHidden) {
  for (TTreeNode* P = N->GetParent(); P; P = P->GetParent()) {
    TdxNodeObject* O = dxNodeObject(P);
    if (!O) continue;
    const bool NotAllChecked = HasDescendantNotChecked(P);
    if (O->State != 2 && NotAllChecked)
      SetNodeState(L, P, 2, AHidden);
    else if (O->State == 2 && !NotAllChecked)
      SetNodeState(L, P, 1, AHidden);
  }
}
}  // namespace

void dxContainerTreeLoad(TdxCustomContainerReportLink* ALink, TTreeNodes* ANodes, bool AHiddenTree) {
  if (AHiddenTree)
    ALink->LoadHiddenControlsTree(ANodes);
  else
    ALink->LoadControlsTree(ANodes);
  // Children before parents: the last node first.
  for (Integer I = ANodes->Count() - 1; I >= 0; --I) {
    TTreeNode* N = ANodes->Item(I);
    // Only a checked node is grayed here. A node that is itself hidden or excluded keeps 0
    // whatever lies below it, so the tree shows what the link holds. The state is set directly and
    // the link is not changed by loading.
    if (TdxNodeObject* O = dxNodeObject(N); O && O->State == 1 && HasDescendantNotChecked(N)) O->State = 2;
  }
  if (ANodes->Count() > 0) ANodes->Item(0)->SetExpanded(true);
}

// Gives ANode's descendants the new state, and ANode too if AIncludeNode is set, then brings the
// ancestors in line. The link's lists follow node by node through SetNodeState.
void dxContainerTreeApply(TdxCustomContainerReportLink* ALink, TTreeNode* ANode, Integer AState, bool AHiddenTree,
                          bool AIncludeNode) {
  if (!ANode) return;
  if (AIncludeNode) SetNodeState(ALink, ANode, AState, AHiddenTree);
  ForEachDescendant(ANode, [&](TTreeNode* C) {
    TdxNodeObject* O = dxNodeObject(C);
    const bool Editable = O && O->Component && ALink->IsComponentEditable(O->Component);
    // Checking applies to every descendant. Otherwise an editable one becomes unchecked and one
    // that cannot be edited becomes gray, which leaves its entry in the link as it was.
    SetNodeState(ALink, C, AState == 1 ? 1 : Editable ? 0 : 2, AHiddenTree);
  });
  ReevaluateAncestors(ALink, ANode, AHiddenTree);
}

// Only a checked node becomes unchecked; an unchecked or gray one becomes checked, so a click on a
// gray node checks its whole subtree. False means that the node may not change or has no
// component, and then nothing was touched.
bool dxContainerTreeToggle(TdxCustomContainerReportLink* ALink, TTreeNode* ANode, bool AHiddenTree) {
  TdxNodeObject* O = dxNodeObject(ANode);
  if (!O || !O->Component || !ALink->IsComponentEditable(O->Component)) return false;
  dxContainerTreeApply(ALink, ANode, O->State == 1 ? 0 : 1, AHiddenTree, true);
  return true;
}

// --- start-up ---

namespace {
// The classes that can be the root of a container link, ended by null because the callers loop
// without a count. Registration and unregistration read the same table, which keeps them matched.
// The table is local to the function, so it is filled on first use and not during static
// initialisation.
TClass const* ContainerClasses() {
  static TClass Classes[] = {TPanel::StaticClass(),       TScrollBox::StaticClass(),
                             TTabSheet::StaticClass(),    TPageControl::StaticClass(),
                             TCustomForm::StaticClass(),
                             TTabControl::StaticClass(),  TTabPage::StaticClass(),
                             TTabbedNotebook::StaticClass(), TPage::StaticClass(),
                             TNotebook::StaticClass(),    TCustomFrame::StaticClass(),
                             nullptr};
  return Classes;
}
}  // namespace

void dxRegisterContainerProducers();
void dxUnregisterContainerProducers();

// Registers builders, producers and item classes before the links that use them. The item classes
// have to be known by the time a stored report is read, since its items are created from their
// registered classes.
void dxPSContainerLnkInitialize() {
  PSContainerBuilderFactory()->RegisterItem<TdxPSContainerBuilder>();
  dxRegisterContainerProducers();
  dxRegisterContainerNotebookProducers();
  dxRegisterContainerPickerProducers();
  // The plain item of containers and controls without a kind of their own
  // is stored in reports like every item.
  dxRegisterReportItem<TAbstractdxReportCellData>();
  dxRegisterReportItem<TdxReportWinControlHost>();
  dxRegisterReportItem<TdxReportNativePrintableControlHost>();
  for (TClass const* K = ContainerClasses(); *K; ++K)
    RegisterReportLink(TdxContainerReportLink::StaticClass(), *K, dxContainerDesignWindowClass());
}

// Undoes the registrations in the opposite order: the links go first, so none is offered once its
// producers and builder have been removed. Anything added to the start-up routine needs its
// counterpart here.
void dxPSContainerLnkFinalize() {
  for (TClass const* K = ContainerClasses(); *K; ++K)
    UnregisterReportLink(TdxContainerReportLink::StaticClass(), *K, dxContainerDesignWindowClass());
  dxUnregisterReportItemClass(TdxReportNativePrintableControlHost::StaticClass());
  dxUnregisterReportItemClass(TdxReportWinControlHost::StaticClass());
  dxUnregisterReportItemClass(TAbstractdxReportCellData::StaticClass());
  dxUnregisterContainerPickerProducers();
  dxUnregisterContainerNotebookProducers();
  dxUnregisterContainerProducers();
  PSContainerBuilderFactory()->Unregister(TdxPSContainerBuilder::StaticClass());
}
