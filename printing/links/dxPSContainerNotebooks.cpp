// dxPSContainerNotebooks.cpp — producers of the paged containers, frames,
// static text and controls printed through another link.
#include "printing/links/dxPSContainerNotebooks.h"

#include <map>
#include <memory>

#include "platform/forms/TabNotebooks.h"
#include "platform/gdi/Rects.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"

// --- iterators ---

TControl* TdxPSNotebookIterator::GetControl(Integer AIndex) {
  // The iterator shows only the notebook's current page, as index 0. Other indices, or a control
  // that is not a paged notebook, give null.
  auto* N = dynamic_cast<TCustomPagedNotebook*>(FControl);
  return N && AIndex == 0 ? N->PageObject(N->GetPageIndex()) : nullptr;
}

// Counts 1 only when the current page object exists, so a loop bounded by this count gets a
// non-null page from GetControl(0). An empty notebook gives 0.
Integer TdxPSNotebookIterator::GetControlCount() {
  auto* N = dynamic_cast<TCustomPagedNotebook*>(FControl);
  return N && N->PageCount() > 0 && N->PageObject(N->GetPageIndex()) ? 1 : 0;
}

// --- paged containers ---

namespace {
// Both notebook producers use this test to accept the current page alone. AChild is checked for
// null first, because a null page object would otherwise compare equal to a null child.
bool IsCurrentPage(TControl* AControl, TControl* AChild) {
  auto* N = dynamic_cast<TCustomPagedNotebook*>(AControl);
  return N && AChild && AChild == N->PageObject(N->GetPageIndex());
}
}  // namespace

bool TdxPSNotebookProducer::CanProcessChild(TControl* AChild) { return IsCurrentPage(Control(), AChild); }

bool TdxPSTabbedNotebookProducer::CanProcessChild(TControl* AChild) { return IsCurrentPage(Control(), AChild); }

// --- static text ---

void TdxPSCustomStaticTextProducer::InitializeItem(TdxReportVisualItem* AItem) {
  // The base runs first so that the border, sides and alignment chosen below are the last ones
  // written.
  TdxPSContainerWinControlProducer::InitializeItem(AItem);
  auto* T = static_cast<TCustomStaticText*>(Control());
  switch (T->GetBorderStyle()) {
    case sbsSingle:
      AItem->BorderClass = TdxPSCellUltraFlatBorder::StaticClass();
      AItem->CellSides = 15;
      break;
    case sbsSunken:
      AItem->BorderClass = TdxPSCellSunkenSoftBorder::StaticClass();
      AItem->CellSides = 15;
      break;
    default:
      AItem->BorderClass = TdxPSCellNullBorder::StaticClass();
      AItem->CellSides = 0;
  }
  AItem->SetFormatBit(dxFormatHidePrefix, true);
  // Alignment goes only to string cells; another kind of item still gets its border from the
  // switch above.
  if (auto* S = dynamic_cast<TdxReportCellString*>(AItem)) {
    switch (T->GetAlignment()) {
      case taRightJustify: S->SetTextAlignX(taRight); break;
      case taCenter: S->SetTextAlignX(taCenterX); break;
      default: S->SetTextAlignX(taLeft);
    }
  }
}

// --- importing another report's cells ---

namespace {
// State of a single import. Indices and look-and-feel pointers in the source report mean nothing
// in the target, so each is translated here, and the maps hold only for this pair of cells
// objects.
struct TImport {
  TdxReportCells* SourceCells;
  TdxReportCells* TargetCells;
  TBasedxReportLink* TargetLink;
  HDC DC;
  std::map<Integer, Integer> Fonts;
  std::map<TdxPSReportGroupLookAndFeel*, TdxPSReportGroupLookAndFeel*> LookAndFeels;

  Integer Font(Integer AIndex) {
    // A negative index names no font and passes through unchanged.
    if (AIndex < 0) return AIndex;
    if (auto It = Fonts.find(AIndex); It != Fonts.end()) return It->second;
    TFont* F = SourceCells ? SourceCells->GetFontByIndex(AIndex) : nullptr;
    TdxPSReportFontPool* Pool = TargetCells ? TargetCells->GetFontPool() : nullptr;
    // A font the source cannot name is the target's first (the link's own).
    const Integer Result = F && Pool ? Pool->Add(F) : 0;
    // The fallback 0 is remembered as well as a real result. If source font 3 enters the target
    // pool as 7, each later item using 3 gets 7 without another Add.
    Fonts[AIndex] = Result;
    return Result;
  }

  Integer Bitmap(Integer AIndex) {
    // The result is -1, no bitmap, when the item has none or when the source cells, the target
    // link or its pool is absent.
    if (AIndex < 0 || !SourceCells || !TargetLink || !TargetLink->GetBackgroundBitmapPool()) return -1;
    TBitmap* B = SourceCells->GetBackgroundBitmapByIndex(AIndex);
    return B ? TargetLink->GetBackgroundBitmapPool()->AddCopy(B) : -1;
  }

  // Creates one target look-and-feel per distinct source object, so groups that shared one in the
  // source still share one after the import. A failed creation is cached as null and not tried
  // again.
  TdxPSReportGroupLookAndFeel* LookAndFeel(TdxPSReportGroupLookAndFeel* A) {
    if (!A || !TargetCells) return nullptr;
    if (auto It = LookAndFeels.find(A); It != LookAndFeels.end()) return It->second;
    TdxPSReportGroupLookAndFeel* L = TargetCells->CreateGroupLookAndFeel(A->ClassType(), false);
    if (L) {
      L->Assign(A);
      // The indices are read from the source A and set after Assign, so the translated values
      // stand whatever Assign wrote. Prepare follows, once the fonts are final.
      L->SetFontIndex(Font(A->FontIndex));
      L->SetCaptionFontIndex(Font(A->CaptionFontIndex));
      if (DC) L->Prepare(DC);
    }
    LookAndFeels[A] = L;
    return L;
  }

  // Walks a source item and its clone in step, rewriting the clone's references. Indices are read
  // from the source, never from the clone, so no value is translated twice.
  void Item(TdxReportItem* ASource, TdxReportItem* ATarget) {
    auto* S = dynamic_cast<TdxReportVisualItem*>(ASource);
    auto* T = dynamic_cast<TdxReportVisualItem*>(ATarget);
    if (!S || !T) return;
    T->SetFontIndex(Font(S->FontIndex));
    T->SetBackgroundBitmapIndex(Bitmap(S->BackgroundBitmapIndex));
    if (auto* SG = dynamic_cast<TdxReportGroup*>(S))
      if (auto* TG = dynamic_cast<TdxReportGroup*>(T)) TG->LookAndFeel = LookAndFeel(SG->LookAndFeel);
    // An item that is not a cell is a leaf and needs no descent.
    TdxReportCell* SC = S->AsCell();
    TdxReportCell* TC = T->AsCell();
    if (!SC || !TC) return;
    // The copy keeps the source's order of cells and data items.
    for (Integer I = 0; I < SC->CellCount() && I < TC->CellCount(); ++I) Item(SC->Cells(I), TC->Cells(I));
    for (Integer I = 0; I < SC->DataItemCount() && I < TC->DataItemCount(); ++I)
      Item(SC->DataItems(I), TC->DataItems(I));
  }
};
}  // namespace

// Works in two passes: first all children of the source are cloned into the target, then each
// clone is paired with its original to translate fonts, bitmaps and look-and-feels. The target
// also takes the source root's bounds. Does nothing if either cell is null.
void dxPSImportReportCell(TdxReportCell* ASource, TdxReportCells* ASourceCells, TdxReportCell* ATarget,
                          TdxReportCells* ATargetCells, TBasedxReportLink* ATargetLink, HDC ADC) {
  if (!ASource || !ATarget) return;
  const TRect R = ASource->BoundsRect;
  for (Integer I = 0; I < ASource->CellCount(); ++I) ASource->Cells(I)->Clone(ATarget);
  for (Integer I = 0; I < ASource->DataItemCount(); ++I) ASource->DataItems(I)->Clone(ATarget);
  ATarget->BoundsRect = R;
  TImport Import{ASourceCells, ATargetCells, ATargetLink, ADC, {}, {}};
  // Only the copied children: the target keeps its own font and colour.
  const Integer FirstCell = ATarget->CellCount() - ASource->CellCount();
  const Integer FirstItem = ATarget->DataItemCount() - ASource->DataItemCount();
  // Clones sit after whatever the target already held. With 2 cells there before and 3 cloned, the
  // count is 5 and FirstCell is 5 - 3 = 2, so source cell 0 pairs with target cell 2.
  for (Integer I = 0; I < ASource->CellCount(); ++I) Import.Item(ASource->Cells(I), ATarget->Cells(FirstCell + I));
  for (Integer I = 0; I < ASource->DataItemCount(); ++I)
    Import.Item(ASource->DataItems(I), ATarget->DataItems(FirstItem + I));
}

// --- the native-printable producer ---

namespace {
// Returns a reference to the pointer so that callers can create, compare and reset the printer
// through one place.
TdxComponentPrinter*& HiddenPrinter() {
  static TdxComponentPrinter* P = nullptr;
  return P;
}
}  // namespace

// Created on first use with no owner; dxUnregisterContainerNotebookProducers deletes it. A call
// after that creates a new one.
TCustomdxComponentPrinter* dxPSHiddenComponentPrinter() {
  if (!HiddenPrinter()) HiddenPrinter() = new TdxComponentPrinter(nullptr);
  return HiddenPrinter();
}

void TdxPSNativePrintableControlProducer::InitializeHost(TdxReportCell* AHost) {
  TdxPSCustomContainerItemProducer::InitializeHost(AHost);
  // Clipping is off only when both directions may expand. AdjustItemBounds reads this flag to
  // decide whether the host is resized to the item.
  AHost->SetClipChildren(!(DefaultExpandHeight() && DefaultExpandWidth()));
}

// Height and width come from the definition's ReportDimension, not from the control; a definition
// of another type measures 0.
Integer TdxPSNativePrintableControlProducer::MeasureItemHeight(TdxReportVisualItem*) {
  auto* D = dynamic_cast<TdxPSNativePrintableControlDefinition*>(Definition());
  return D ? D->ReportDimension.Y : 0;
}

Integer TdxPSNativePrintableControlProducer::MeasureItemWidth(TdxReportVisualItem*) {
  auto* D = dynamic_cast<TdxPSNativePrintableControlDefinition*>(Definition());
  return D ? D->ReportDimension.X : 0;
}

// Prepares a link to build inside this one, lending the hidden printer only if it has none. The
// psBefore call comes last, when printer, aggregating link and component are all set.
// DeinitializeReportLink must follow.
void TdxPSNativePrintableControlProducer::InitializeReportLink(TBasedxReportLink* ALink) {
  if (!ALink->GetComponentPrinter()) ALink->SetComponentPrinter(dxPSHiddenComponentPrinter());
  ALink->SetAggregatingLink(FReportLink);
  if (ALink->GetComponent() != Control()) ALink->SetComponent(Control());
  FReportLink->DoInitializeReportLink(ALink, psBefore);
}

void TdxPSNativePrintableControlProducer::DeinitializeReportLink(TBasedxReportLink* ALink) {
  // Takes back only the lent printer; a link with its own keeps it. HiddenPrinter() is tested
  // directly because dxPSHiddenComponentPrinter() would create one just to compare.
  if (HiddenPrinter() && ALink->GetComponentPrinter() == HiddenPrinter()) ALink->SetComponentPrinter(nullptr);
  ALink->SetAggregatingLink(nullptr);
  FReportLink->DoInitializeReportLink(ALink, psAfter);
}

// Builds the control's own report through a link and copies its cells into this item. It prefers
// the link already assigned to the control, else makes a temporary one from the class registered
// for the control's type.
void TdxPSNativePrintableControlProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSCustomContainerItemProducer::InitializeItem(AItem);
  TBasedxReportLink* L = FReportLink->GetComponentReportLink(Control());
  // A link that cannot be taken in (the container link itself, another
  // container, one that holds this link) would be rebuilt for the wrong
  // component or in the wrong units: one is made for the build instead.
  if (L && (L == FReportLink || !L->CanBeAggregated())) L = nullptr;
  std::unique_ptr<TBasedxReportLink> Made;
  if (!L) {
    if (TClass K = FindReportLinkClass(Control()->ClassType())) {
      std::unique_ptr<TComponent> C(CreateComponent(K, nullptr));
      // C owns the new component until the cast succeeds, so one that is not a report link is
      // destroyed here. Ownership then moves to Made, which frees the link on return.
      if (auto* Link = dynamic_cast<TBasedxReportLink*>(C.get())) {
        C.release();
        Made.reset(Link);
        L = Link;
      }
    }
  }
  if (L) {
    InitializeReportLink(L);
    // The link goes back to its printer and its own report however the
    // build ends.
    struct TDeinit {
      // Deinit is declared after Made and in an inner scope, so its destructor runs while a
      // temporary link still exists.
      TdxPSNativePrintableControlProducer* P;
      TBasedxReportLink* L;
      ~TDeinit() { P->DeinitializeReportLink(L); }
    } Deinit{this, L};
    // A stored report is kept in report units, not the screen pixels the
    // container builds in: only a report built from the control is taken.
    if (L->GetAggregatingLink() == FReportLink && L->GetDataSource() == 0 && L->DataProviderPresent()) {
      // Only a link made here is restored; an existing one is rebuilt with the settings it already
      // has.
      if (Made) L->RestoreFromOriginal();
      L->RebuildReport();
      TdxReportCell* Root = L->GetReportCells() ? L->GetReportCells()->GetCells() : nullptr;
      if (TdxReportCell* Target = AItem->AsCell(); Root && Target)
        dxPSImportReportCell(Root, L->GetReportCells(), Target, FReportLink->GetBuildingCells(), FReportLink,
                             FReportLink->GetScreenDC());
      // The definition reads the link after the rebuild and before Deinit detaches it.
      if (auto* D = dynamic_cast<TdxPSNativePrintableControlDefinition*>(Definition())) D->GetData(L);
    } else
      AItem->CellSides = 0;
  } else
    AItem->CellSides = 0;
  // Runs on every path, so the item gets its final flags and bounds even when no link was found or
  // no report was built.
  InitializeNativeItem(AItem);
}

void TdxPSNativePrintableControlProducer::InitializeNativeItem(TdxReportVisualItem* AItem) {
  AItem->SetExcludeFromClipRgn(true);
  AItem->Transparent = true;
  AItem->CellSides = 0;
  AdjustItemBounds(AItem);
}

// The steps build on one another: grow for the border, extend for the shadow, shift a graphic
// control into its parent, then fit to the host.
void TdxPSNativePrintableControlProducer::AdjustItemBounds(TdxReportVisualItem* AItem) {
  TRect R = AItem->BoundsRect;
  // A border up to 1 thick adds nothing. With thickness 3, Grow is 2 and (0, 0, 100, 50) becomes
  // (-2, -2, 102, 52); a shadow of 4 then moves right and bottom to 106 and 56.
  const Integer Grow = std::max<Integer>(AItem->GetBorderThickness(0) - 1, 0);
  InflateRect(&R, Grow, Grow);
  if (AItem->ShowShadow) {
    R.Right += AItem->GetShadowDepth();
    R.Bottom += AItem->GetShadowDepth();
  }
  if (!dynamic_cast<TWinControl*>(Control())) {
    // A graphic control's item lies in its parent's host.
    Integer SX = 0, SY = 0;
    // The scroll offset stays 0 when there is no parent, when the control is the container itself
    // or when the parent has no producer.
    if (TWinControl* P = Control()->GetParent(); P && Control() != FReportLink->GetContainer())
      if (TdxPSCustomProducer* PP = FReportLink->GetProducer(P, P == FReportLink->GetContainer())) {
        SX = PP->ScrollPositionX();
        SY = PP->ScrollPositionY();
      }
    OffsetRect(&R, Control()->GetLeft() + SX, Control()->GetTop() + SY);
  }
  // Stored before the host check, so an item outside a native host keeps the adjusted bounds when
  // the method returns early.
  AItem->BoundsRect = R;
  TdxReportCell* Host = AItem->GetParent();
  if (!Host || !dynamic_cast<TdxReportNativePrintableControlHost*>(Host)) return;
  TdxPSCustomContainerItemDefinition* D = Definition();
  TdxCustomContainerReportLinkOptionsItemPlace* O = D ? D->OptionsPlace.get() : nullptr;
  R = AItem->BoundsRect;
  const TRect H = Host->BoundsRect;
  // Without a resizing option for that direction, the item is stretched to the host but never
  // shrunk: 120 wide in a host of 200 becomes 200, while 250 stays 250.
  if (!(O && O->HasHorzResizing()) && R.Width() < H.Width()) R.Right = R.Left + H.Width();
  if (!(O && O->HasVertResizing()) && R.Height() < H.Height()) R.Bottom = R.Top + H.Height();
  AItem->BoundsRect = R;
  // An unclipped host keeps its top left corner and takes the item's final size, so this must
  // follow the stretching.
  if (!Host->GetClipChildren()) Host->SetBounds(H.Left, H.Top, R.Width(), R.Height());
}

// --- registration ---

void dxRegisterContainerNotebookProducers() {
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  F->Register(TdxPSTabControlProducer::StaticClass(), TTabControl::StaticClass());
  F->Register(TdxPSNotebookPageProducer::StaticClass(), TPage::StaticClass());
  F->Register(TdxPSNotebookProducer::StaticClass(), TNotebook::StaticClass());
  F->Register(TdxPSTabbedNotebookPageProducer::StaticClass(), TTabPage::StaticClass());
  F->Register(TdxPSTabbedNotebookProducer::StaticClass(), TTabbedNotebook::StaticClass());
  F->Register(TdxPSCustomFrameProducer::StaticClass(), TCustomFrame::StaticClass());
  F->Register(TdxPSCustomStaticTextProducer::StaticClass(), TCustomStaticText::StaticClass());
  // The native producer goes into a separate factory, registered for TControl itself rather than
  // for one kind of control.
  PSNativePrintableControlProducerFactory()->Register(TdxPSNativePrintableControlProducer::StaticClass(),
                                                      TControl::StaticClass());
}

void dxUnregisterContainerNotebookProducers() {
  // Producers are removed in exactly the reverse of their registration order.
  PSNativePrintableControlProducerFactory()->Unregister(TdxPSNativePrintableControlProducer::StaticClass());
  TdxPSContainerItemProducerFactory* F = PSContainerItemProducerFactory();
  for (TClass K : {TdxPSCustomStaticTextProducer::StaticClass(), TdxPSCustomFrameProducer::StaticClass(),
                   TdxPSTabbedNotebookProducer::StaticClass(), TdxPSTabbedNotebookPageProducer::StaticClass(),
                   TdxPSNotebookProducer::StaticClass(), TdxPSNotebookPageProducer::StaticClass(),
                   TdxPSTabControlProducer::StaticClass()})
    F->Unregister(K);
  delete HiddenPrinter();
  // Cleared after the delete so that DeinitializeReportLink and dxPSHiddenComponentPrinter do not
  // see a dangling pointer.
  HiddenPrinter() = nullptr;
}
