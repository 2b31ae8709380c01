/*
 * Places bar items on bars and menus through links, each holding its own overrides of caption,
 * glyph, paint style and width, and decides which links appear. RebuildLists filters the
 * collection in three stages: available links (the item can show), visible links (the link is not
 * hidden) and shown links (the recent-use rule lets them through). FRecentOrder and the use counts
 * feed the last stage; clicks, loading and resets change them. Changes that affect what appears
 * must be followed by RebuildLists, because the index getters, separators, shortcuts and
 * accelerators all read the lists it leaves.
 */
#include "bars/model/dxBarItemLinks.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/MulDiv.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

// The narrowest width a user may give an edit placement.
constexpr Integer dxBarMinUserWidth = 20;

// ---------------------------------------------------------------------------
// TdxBarItemLink

void TdxBarItemLink::Published(TPublished<TdxBarItemLink>& P) {
  P.Property("BeginGroup", &TdxBarItemLink::GetStoredBeginGroup, &TdxBarItemLink::SetBeginGroup).Default(false);
  P.Property("Item", &TdxBarItemLink::GetItem, &TdxBarItemLink::SetItem);
  P.Property("MostRecentlyUsed", &TdxBarItemLink::GetMostRecentlyUsed, &TdxBarItemLink::SetMostRecentlyUsed)
      .Default(true);
  P.Property("UserCaption", &TdxBarItemLink::GetUserCaption, &TdxBarItemLink::SetUserCaption);
  P.Property("UserDefine", &TdxBarItemLink::GetUserDefine, &TdxBarItemLink::SetUserDefineRaw)
      .Default(TdxBarUserDefines{});
  P.Property("UserGlyph", &TdxBarItemLink::GetUserGlyph, &TdxBarItemLink::SetUserGlyph);
  P.Property("UserPaintStyle", &TdxBarItemLink::GetUserPaintStyle, &TdxBarItemLink::SetUserPaintStyle)
      .Default(psStandard);
  P.Property("UserWidth", &TdxBarItemLink::GetUserWidth, &TdxBarItemLink::SetUserWidth).Default(0);
  P.Property("Visible", &TdxBarItemLink::GetVisible, &TdxBarItemLink::SetVisible).Default(true);
}

// The base constructor has already put the link into the collection, where Notify marked it as
// FConstructing. Clearing that mark here lets RebuildLists treat it as a real link from now on.
TdxBarItemLink::TdxBarItemLink(TCollection* ACollection) : TCollectionItem(ACollection) {
  FUserGlyph = std::make_unique<TBitmap>();
  TdxBarManager* M = GetBarManager();
  FUseCount = M ? M->InitialUseCount() : 0;
  if (TdxBarItemLinks* L = Links()) {
    L->FRecentOrder.push_back(this);
    if (L->FConstructing == static_cast<TCollectionItem*>(this)) L->FConstructing = nullptr;
  }
  if (M && !M->IsLoading() && M->OnItemLinkAdd) M->OnItemLinkAdd(M, this);
}

// The delete event fires while the item and the collection can still be reached. After that the
// item forgets the link, and siblings that name it as their FOwnerLink are cleared so that
// MarkRecentlyUsed never follows a dead pointer.
TdxBarItemLink::~TdxBarItemLink() {
  DestroyControl();
  TdxBarManager* M = GetBarManager();
  if (M && !M->IsDestroying() && M->OnItemLinkDelete) M->OnItemLinkDelete(M, this);
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  if (TdxBarItemLinks* L = Links()) {
    for (Integer I = 0; I < L->Count(); ++I)
      if (L->Items(I) != L->FConstructing)
        if (TdxBarItemLink* E = L->GetItem(I); E && E->FOwnerLink == this) E->FOwnerLink = nullptr;
    std::erase(L->FRecentOrder, this);
    std::erase(L->FAvailable, this);
    std::erase(L->FVisibleList, this);
    std::erase(L->FShown, this);
  }
}

TdxBarItemLinks* TdxBarItemLink::Links() const { return static_cast<TdxBarItemLinks*>(Collection()); }

TdxBarManager* TdxBarItemLink::GetBarManager() const {
  TdxBarItemLinks* L = Links();
  return L ? L->BarManager() : nullptr;
}

// The old item is released before the new one is checked, so a refused item leaves the link empty
// and raises an exception. AddItem relies on that exception to delete the link it has just made.
void TdxBarItemLink::SetItem(TdxBarItem* Value) {
  if (FItem == Value) return;
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  TdxBarItemLinks* L = Links();
  if (Value) {
    if (!TCustomdxBarSubItem::CanContainItem(L ? L->OwnerSubItem() : nullptr, Value)) {
      Changed();
      throw Exception(dxBarStr(dxSBAR_RECURSIVESUBITEMS));
    }
    FItem = Value;
    FItem->AddLink(this);
    if (L) {
      L->RebuildLists();
      // Outside a bar and outside loading, a new item starts with fresh usage. Links on a bar keep
      // the count and position they have.
      if (!L->OwnerBar() && !(GetBarManager() && GetBarManager()->IsLoading()) && !L->IsLoading()) ResetUsage();
    }
  } else if (L) {
    L->RebuildLists();
  }
  if (L) L->NotifyOwnerContainer();
  Changed();
}

// Tells whether a separator stands before the link as now shown, which can differ from the stored
// flag. The first shown link has none, and a link that is not shown answers with its own flag.
bool TdxBarItemLink::GetBeginGroup() const {
  TdxBarItemLinks* L = Links();
  if (!L) return FBeginGroup;
  Integer P = GetShownIndex();
  if (P == 0) return false;
  if (P < 0) return FBeginGroup;
  if (FBeginGroup) return true;
  // Separators of hidden links pass to the next shown one.
  TdxBarItemLink* Prev = L->GetShownLink(P - 1);
  // With A, B and C available, B hidden and starting a group, the shown links are A and C. The
  // loop covers index 1 only, finds B's flag and gives C the separator.
  Integer From = Prev->GetAvailableIndex(), To = GetAvailableIndex();
  for (Integer I = From + 1; I < To; ++I)
    if (L->GetAvailableLink(I)->FBeginGroup) return true;
  return false;
}

void TdxBarItemLink::SetBeginGroup(bool Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  Changed();
}

void TdxBarItemLink::SetVisible(bool Value) {
  TdxBarItemLinks* L = Links();
  TdxBarManager* M = GetBarManager();
  // During loading the value is only parked in FPendingVisible. ApplyLoadedUsage or the
  // collection's Assign applies it later, since showing or hiding a link also reorders the
  // recent-use data.
  if ((M && M->IsLoading()) || (L && L->IsLoading())) {
    FPendingVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // A link made visible goes to the front of the recent order without counting as a use, and a
  // hidden one goes to the end. A designing manager shows every link that has an item, so nothing
  // is reordered there.
  if (L && !(M && M->IsDesigning())) {
    L->RebuildLists();
    if (Value) MarkRecentlyUsed(false);
    else MoveToRecentEnd();
  }
  Changed();
}

// Removing a flag also discards the value behind it, so adding the flag again later does not bring
// back an old override.
void TdxBarItemLink::SetUserDefine(TdxBarUserDefines Value) {
  if (FUserDefine == Value) return;
  FUserDefine = Value;
  if (!Value.Contains(udCaption)) FUserCaption.clear();
  if (!Value.Contains(udGlyph)) FUserGlyph->Assign(nullptr);
  if (!Value.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (!Value.Contains(udWidth)) FUserWidth = 0;
  Changed();
}

void TdxBarItemLink::SetUserCaption(const AnsiString& Value) {
  if (FUserDefine.Contains(udCaption) && FUserCaption == Value) return;
  // Writing the caption the item already gives creates no override, so the link goes on following
  // later changes of the item's caption.
  if (!FUserDefine.Contains(udCaption) && GetCaption() == Value) return;
  FUserCaption = Value;
  FUserDefine.Include(udCaption);
  Changed();
}

void TdxBarItemLink::SetUserGlyph(TBitmap* Value) {
  FUserGlyph->Assign(Value);
  FUserDefine.Include(udGlyph);
  Changed();
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value) {
  if (Value < psStandard || Value > psCaptionGlyph) return;
  if (GetPaintStyle() == Value && FUserDefine.Contains(udPaintStyle)) return;
  FUserPaintStyle = Value;
  FUserDefine.Include(udPaintStyle);
  Changed();
}

void TdxBarItemLink::SetUserWidth(Integer Value) {
  // A width of 5 is stored as 20, and so is 0. The override is removed through SetUserDefine, not
  // by setting a zero width here.
  if (Value < dxBarMinUserWidth) Value = dxBarMinUserWidth;
  if (GetWidth() == Value && FUserDefine.Contains(udWidth)) return;
  FUserWidth = Value;
  FUserDefine.Include(udWidth);
  Changed();
}

// A link without an item falls back to its own caption even when udCaption is not set; the glyph
// and paint style getters do the same.
AnsiString TdxBarItemLink::GetCaption() const {
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->GetCaption();
}

TBitmap* TdxBarItemLink::GetGlyph() const {
  return FUserDefine.Contains(udGlyph) || !FItem ? FUserGlyph.get() : FItem->GetGlyph();
}

TdxBarPaintStyle TdxBarItemLink::GetPaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  if (auto* B = dynamic_cast<TdxBarButton*>(FItem)) return B->GetPaintStyle();
  return psStandard;
}

Integer TdxBarItemLink::GetWidth() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  if (auto* E = dynamic_cast<TdxBarEdit*>(FItem)) return E->GetWidth();
  return 0;
}

namespace {
// Returns -1 for a link that is not in the list. The search is linear, so an index is valid only
// until the next RebuildLists.
Integer IndexIn(const std::vector<TdxBarItemLink*>& L, const TdxBarItemLink* Link) {
  auto It = std::find(L.begin(), L.end(), Link);
  return It == L.end() ? -1 : Integer(It - L.begin());
}
}  // namespace

Integer TdxBarItemLink::GetAvailableIndex() const { return Links() ? IndexIn(Links()->FAvailable, this) : -1; }
Integer TdxBarItemLink::GetVisibleIndex() const { return Links() ? IndexIn(Links()->FVisibleList, this) : -1; }
Integer TdxBarItemLink::GetShownIndex() const { return Links() ? IndexIn(Links()->FShown, this) : -1; }
Integer TdxBarItemLink::RecentIndex() const { return Links() ? IndexIn(Links()->FRecentOrder, this) : -1; }

bool TdxBarItemLink::IsVisibleNow() const { return FItem && FItem->IsActuallyVisible() && FVisible; }

bool TdxBarItemLink::ContainsItem(TdxBarItem* AItem) const {
  if (!FItem) return false;
  if (FItem == AItem) return true;
  auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(FItem);
  return Sub && Sub->ContainsItem(AItem);
}

// Moves the link to the front of the recent order and, with ACount, raises its use count, which
// stops at INT_MAX. Showing a link or resetting its usage passes false, so only the order changes.
void TdxBarItemLink::MarkRecentlyUsed(bool ACount) {
  TdxBarItemLinks* L = Links();
  if (!L || !IsVisibleNow()) return;
  if (L->KeepsUsage()) {
    L->MoveInRecentOrder(this, 0);
    if (ACount && FUseCount < INT_MAX) ++FUseCount;
    L->RebuildLists();
  }
  // The use propagates to the link whose control opened this menu (a
  // sub-item's title or the button a drop-down menu belongs to).
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(L->BarControl()))
    if (TdxBarItemControl* Owner = Menu->OwnerControl())
      if (TdxBarItemLink* Up = Owner->ItemLink(); Up && Up != this && Up->Links() != L) Up->MarkRecentlyUsed(ACount);
  // A generated entry's use is the use of the container it stands for.
  if (FOwnerLink && FOwnerLink != this && FOwnerLink->Links() == L && L->KeepsUsage()) {
    L->MoveInRecentOrder(FOwnerLink, 0);
    if (ACount && FOwnerLink->FUseCount < INT_MAX) ++FOwnerLink->FUseCount;
  }
}

// A replaced link drops out of all three lists except while designing, where it stays so that it
// can still be edited.
void TdxBarItemLink::SetReplaced(bool Value) {
  if (FReplaced == Value) return;
  FReplaced = Value;
  if (TdxBarItemLinks* L = Links()) L->RebuildLists();
}

void TdxBarItemLink::MoveToRecentIndex(Integer APosition) {
  if (TdxBarItemLinks* L = Links()) L->MoveInRecentOrder(this, APosition);
}

void TdxBarItemLink::MoveToRecentEnd() {
  // MoveInRecentOrder takes the link out before inserting it, so the last position is one less
  // than the count. With three links that is 2, behind the two that remain.
  if (TdxBarItemLinks* L = Links()) L->MoveInRecentOrder(this, L->RecentCount() - 1);
}

// A link flagged as most recently used restarts with the manager's initial count at the front; any
// other restarts with 0 at the end. MarkRecentlyUsed does nothing for a link that is not visible,
// which then keeps its place.
void TdxBarItemLink::ResetUsage() {
  TdxBarManager* M = GetBarManager();
  if (FMostRecentlyUsed) {
    FUseCount = M ? M->InitialUseCount() : 0;
    MarkRecentlyUsed(false);
  } else {
    FUseCount = 0;
    MoveToRecentEnd();
  }
}

void TdxBarItemLink::Changed() {
  TdxBarManager* M = GetBarManager();
  if (!M) return;
  if (Links() && Links()->BarControl() && M->IsCustomizing()) M->DesignerModified();
  if (!M->IsLoading() && M->OnItemLinkChange) M->OnItemLinkChange(M, this);
}

void TdxBarItemLink::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxBarItemLink*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  FRepresentedLink = S->FRepresentedLink;
  FUserCaption = S->FUserCaption;
  FUserGlyph->Assign(S->FUserGlyph.get());
  FUserPaintStyle = S->FUserPaintStyle;
  FUserWidth = S->FUserWidth;
  TdxBarItem* Item = S->FItem;
  TdxBarManager* M = GetBarManager();
  // Between two managers, while the target is updating, the item is looked up by name so that the
  // link refers to the target form's own item and not to the one in the source.
  if (Item && M && M != S->GetBarManager() && M->ComponentState().Contains(csUpdating))
    Item = M->FindItemByName(Item->GetName());
  SetItem(Item);
  // The override values above were copied straight into the fields, because their setters would
  // switch on flags. Copying the set here gives exactly the source's overrides.
  FUserDefine = S->FUserDefine;
  // Takes the separator as the source shows it. One passed on by a hidden link thus becomes the
  // copy's own flag.
  FBeginGroup = S->GetBeginGroup();
  SetVisible(S->FVisible);
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* ABarManager, TObject* AOwner)
    : TCollection(TdxBarItemLink::StaticClass()), FBarManager(ABarManager), FOwner(AOwner) {}

TdxBarItemLinks::~TdxBarItemLinks() {
  // The window goes first, while the links it shows still exist.
  DestroyBarControl();
  // The links' destructors read the lists; clear them first.
  FAvailable.clear();
  FVisibleList.clear();
  FShown.clear();
  Clear();
}

TdxBar* TdxBarItemLinks::OwnerBar() const { return dynamic_cast<TdxBar*>(FOwner); }
TCustomdxBarSubItem* TdxBarItemLinks::OwnerSubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(FOwner); }

TdxBarItemLink* TdxBarItemLinks::GetItem(Integer Index) const {
  return Index >= 0 && Index < Count() ? static_cast<TdxBarItemLink*>(Items(Index)) : nullptr;
}

TdxBarItemLink* TdxBarItemLinks::Add() { return static_cast<TdxBarItemLink*>(TCollection::Add()); }

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* AItem) {
  TdxBarItemLink* L = Add();
  try {
    L->SetItem(AItem);
  } catch (...) {
    // SetItem refuses an item that would make a sub-item contain itself. The new link is deleted
    // so that no empty entry stays in the collection.
    delete L;
    throw;
  }
  return L;
}

TdxBarItemLink* TdxBarItemLinks::GetAvailableLink(Integer Index) const {
  return Index >= 0 && Index < GetAvailableCount() ? FAvailable[std::size_t(Index)] : nullptr;
}
TdxBarItemLink* TdxBarItemLinks::GetVisibleLink(Integer Index) const {
  return Index >= 0 && Index < GetVisibleCount() ? FVisibleList[std::size_t(Index)] : nullptr;
}
TdxBarItemLink* TdxBarItemLinks::GetShownLink(Integer Index) const {
  return Index >= 0 && Index < GetShownCount() ? FShown[std::size_t(Index)] : nullptr;
}
TdxBarItemLink* TdxBarItemLinks::RecentLink(Integer Index) const {
  return Index >= 0 && Index < RecentCount() ? FRecentOrder[std::size_t(Index)] : nullptr;
}

// Recomputes the three lists from the collection; FRecentOrder is only read. While designing,
// every link with an item passes all stages.
void TdxBarItemLinks::RebuildLists() {
  // The window that shows the links re-lays out once the change is over.
  if (FBarControl) FBarControl->RecalculateLater();
  FAvailable.clear();
  FVisibleList.clear();
  FShown.clear();
  bool Designing = FBarManager && FBarManager->IsDesigning();
  for (Integer I = 0; I < Count(); ++I) {
    // A link still in its base constructor is not a link yet: not even a
    // cast to one is allowed.
    if (Items(I) == FConstructing) continue;
    TdxBarItemLink* L = GetItem(I);
    if (!L->FItem || !(Designing || L->FItem->IsActuallyVisible())) continue;
    if (L->FReplaced && !Designing) continue;
    FAvailable.push_back(L);
    if (!(Designing || L->FVisible)) continue;
    FVisibleList.push_back(L);
    if (Designing || FRecentItemCount == -1) FShown.push_back(L);
  }
  // A recent count of -1 has already filled FShown in the loop above, while 0 leaves it empty.
  // Only a positive count goes on to pick links by recent use.
  if (Designing || FRecentItemCount < 1) return;
  // Picks the most recent visible links, then restores their collection order. With A, B, C and D
  // visible, the recent order D, B, A, C and a count of 2, D and B are picked and shown as B, D.
  // This needs the finished FVisibleList, hence the second pass.
  for (TdxBarItemLink* L : FRecentOrder) {
    if (Integer(FShown.size()) >= FRecentItemCount) break;
    if (L->GetVisibleIndex() >= 0) FShown.push_back(L);
  }
  std::sort(FShown.begin(), FShown.end(),
            [](TdxBarItemLink* A, TdxBarItemLink* B) { return A->GetVisibleIndex() < B->GetVisibleIndex(); });
}

bool TdxBarItemLinks::KeepsUsage() const {
  if (!FBarManager || !FBarManager->IsNonStandardStyle()) return false;
  // An open sub-menu keeps usage as the bar or popup menu its chain of
  // open menus starts from.
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(FBarControl); Menu && !Menu->PopupMenu())
    if (TCustomdxBarControl* Parent = Menu->ParentBar();
        Parent && IsLiveBarControl(Parent) && Parent->ItemLinks() && Parent->ItemLinks() != this)
      return Parent->ItemLinks()->KeepsUsage();
  return FKeepsUsage;
}

// Remembers one earlier value for RestoreRecentItemCount, so a second call before restoring
// overwrites it. Links that keep no usage get -1, which shows them all.
void TdxBarItemLinks::SetRecentItemCount(Integer Value) {
  FPrevRecentItemCount = FRecentItemCount;
  FRecentItemCount = KeepsUsage() ? Value : -1;
  RebuildLists();
}

void TdxBarItemLinks::RestoreRecentItemCount() {
  FRecentItemCount = FPrevRecentItemCount;
  RebuildLists();
}

// Computes how many leading positions of the recent order deserve to be shown; -1 means no limit.
// The result is only returned, and SetRecentItemCount has to put it into force.
Integer TdxBarItemLinks::GetRecentItemCount() const {
  if (!KeepsUsage()) return -1;
  Integer Min = INT_MAX, Max = 0;
  for (TdxBarItemLink* L : FVisibleList) {
    Min = std::min(Min, L->FUseCount);
    Max = std::max(Max, L->FUseCount);
  }
  // Without visible links Min is still INT_MAX, so the method must leave before the threshold is
  // worked out.
  if (FVisibleList.empty()) return -1;
  Integer P = FBarManager->GetMostRecentItemsPercents();
  Integer Threshold = Min + MulDiv(Max - Min, 100 - P, 100);
  Integer N = GetVisibleCount(), Result = 0;
  // Searches from the least recent end for the last link that reaches the threshold; everything
  // before it counts too. With counts 10, 1, 4, 0 in recent order and 80 percent, the threshold is
  // 0 + 10 * 20 / 100 = 2. The count 4 at index 2 reaches it, so the result is 3 and includes the
  // link used once.
  for (Integer I = std::min(N, RecentCount()) - 1; I >= 0; --I) {
    TdxBarItemLink* L = FRecentOrder[std::size_t(I)];
    if (L->FUseCount >= Threshold) {
      Result = I + 1;
      break;
    }
  }
  return Result == N ? -1 : Result;
}

// The position is meant for the order without the link, and is bounded to it. Moving A to 5 in A,
// B, C gives B, C, A. The lists are not rebuilt here; that is left to the callers.
void TdxBarItemLinks::MoveInRecentOrder(TdxBarItemLink* ALink, Integer APosition) {
  auto It = std::find(FRecentOrder.begin(), FRecentOrder.end(), ALink);
  if (It == FRecentOrder.end()) return;
  FRecentOrder.erase(It);
  APosition = std::clamp<Integer>(APosition, 0, Integer(FRecentOrder.size()));
  FRecentOrder.insert(FRecentOrder.begin() + APosition, ALink);
}

void TdxBarItemLinks::ApplyLoadedUsage(bool AApplyPendingVisible) {
  RebuildLists();
  // Goes backwards because each recently used link is put at the front. For visible links A, B and
  // C that keep usage, C, B and A are moved in turn, and the order ends as A, B, C.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (GetItem(I)->FItem) GetItem(I)->ResetUsage();
  if (AApplyPendingVisible)
    for (Integer I = Count() - 1; I >= 0; --I) GetItem(I)->SetVisible(GetItem(I)->FPendingVisible);
  // Each position takes the links that were stored at it; a stored index is
  // a number from a file, so it is bounded by the links there are.
  for (Integer Pos = 0; Pos < Count(); ++Pos)
    for (Integer I = 0; I < Count(); ++I) {
      // Positions are filled from 0 upwards, so a later insertion never shifts one already
      // settled. If B was stored at 0 and C at 1, the result is B, C and then the rest.
      TdxBarItemLink* L = GetItem(I);
      if (L->FLoadedRecentIndex != Pos) continue;
      L->FUseCount = L->FLoadedUseCount;
      MoveInRecentOrder(L, Pos);
      L->FLoadedRecentIndex = -1;
    }
  // A stored index outside the collection, such as 7 among three links, matched no position above.
  // It is dropped so that a later call does not apply it.
  for (Integer I = 0; I < Count(); ++I) GetItem(I)->FLoadedRecentIndex = -1;
  RebuildLists();
}

void TdxBarItemLinks::EndLoading() {
  // Loading must be over before the stored state is applied, as SetVisible would otherwise only
  // park the values again.
  FLoading = false;
  ApplyLoadedUsage(true);
}

// Moves links that are not visible behind the visible ones and keeps the order within both groups.
// The leading positions GetRecentItemCount examines then belong to visible links.
void TdxBarItemLinks::CompactRecentOrder() {
  std::stable_partition(FRecentOrder.begin(), FRecentOrder.end(),
                        [](TdxBarItemLink* L) { return L->GetVisibleIndex() >= 0; });
}

// Pairs the links by position, not by item, and stops at the shorter collection. Only the
// most-recently-used flag is copied; counts and order are worked out again from it, and the links'
// visibility is left alone.
void TdxBarItemLinks::CopyUsageFrom(TdxBarItemLinks* ASource) {
  for (Integer I = 0; I < Count() && I < ASource->Count(); ++I)
    GetItem(I)->FMostRecentlyUsed = ASource->GetItem(I)->FMostRecentlyUsed;
  ApplyLoadedUsage(false);
  CompactRecentOrder();
}

bool TdxBarItemLinks::ContainsItem(TdxBarItem* AItem) const {
  for (Integer I = 0; I < Count(); ++I)
    if (GetItem(I)->ContainsItem(AItem)) return true;
  return false;
}

void TdxBarItemLinks::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxBarItemLinks*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  FAssigning = true;
  try {
    BeginUpdate();
    Clear();
    for (Integer I = 0; I < S->Count(); ++I) Add()->Assign(S->GetItem(I));
    EndUpdate();
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
  // Applies the visibility parked in each link, now that FAssigning is off.
  for (Integer I = 0; I < Count(); ++I) GetItem(I)->SetVisible(GetItem(I)->FPendingVisible);
}

void TdxBarItemLinks::Update(TCollectionItem*) {
  if (FBarManager && FOwner && dynamic_cast<TdxBar*>(FOwner)) FBarManager->DesignerModified();
  RebuildLists();
  NotifyOwnerContainer();
}

void TdxBarItemLinks::NotifyOwnerContainer() {
  if (auto* Container = dynamic_cast<TCustomdxBarContainerItem*>(OwnerSubItem())) Container->ItemLinksChanged();
}

// The field is cleared before the window is deleted, so a RebuildLists reached from the window's
// destructor finds no window to lay out.
void TdxBarItemLinks::DestroyBarControl() {
  TCustomdxBarControl* W = FBarControl;
  FBarControl = nullptr;
  delete W;
}

// Looks through the available links, so a link hidden by its own Visible or by the recent-use rule
// still answers its shortcut. The first item that can be clicked takes the key and ends the
// search.
bool TdxBarItemLinks::FindShortCut(TShortCut AShortCut) {
  if (AShortCut == 0) return false;
  // Drop-down menus may drop each other down: each collection is searched
  // once per key.
  static std::vector<const TdxBarItemLinks*> Searching;
  if (std::find(Searching.begin(), Searching.end(), this) != Searching.end()) return false;
  Searching.push_back(this);
  // Searching holds the collections on the current search path. The destructor takes this one off
  // at every exit, and nested searches have removed theirs by then.
  struct TPop {
    ~TPop() { Searching.pop_back(); }
  } Pop;
  // An action may enable or disable its item just now.
  for (Integer I = 0; I < GetAvailableCount(); ++I)
    if (TdxBarItem* It = GetAvailableLink(I)->GetItem(); It && It->GetAction()) It->UpdateAction();
  for (Integer I = 0; I < GetAvailableCount(); ++I) {
    TdxBarItemLink* L = GetAvailableLink(I);
    TdxBarItem* It = L->GetItem();
    // A disabled item is passed over together with its menu, so shortcuts inside a disabled
    // sub-item do not work.
    if (!It || !It->GetEnabled()) continue;
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(It)) {
      if (Sub->ItemLinks() && Sub->ItemLinks()->FindShortCut(AShortCut)) return true;
      continue;
    }
    if (It->GetShortCut() == AShortCut && It->CanClick()) {
      dxBarClickShortCutItem(It, L);
      return true;
    }
    // A split button's menu is part of the button: its shortcuts work too.
    if (auto* B = dynamic_cast<TdxBarButton*>(It); B && B->GetButtonStyle() == bsDropDown)
      if (TdxBarPopupMenu* Menu = B->GetDropDownMenu())
        if (Menu->ItemLinks() && Menu->ItemLinks()->FindShortCut(AShortCut)) return true;
  }
  return false;
}

// The character after the last single '&' ("&&" is an ampersand of the
// text), upper-cased; 0 without one.
namespace {
char RawAcceleratorOf(const AnsiString& S) {
  char Found = 0;
  for (std::size_t I = 0; I + 1 < S.size(); ++I)
    if (S[I] == '&') {
      if (S[I + 1] != '&') Found = S[I + 1];
      // Steps over the character after the mark, so the second half of "&&" cannot start a mark
      // itself. "&Save && E&xit" yields first S, then nothing for the pair, and finally x.
      ++I;
    }
  return Found;
}
}  // namespace

char dxBarAcceleratorOf(const AnsiString& S) {
  return char(std::toupper(static_cast<unsigned char>(RawAcceleratorOf(S))));
}

// For the caption "&Save" the key s matches with or without Shift, while "&1" needs 1 without
// Shift.
bool dxBarMatchesAccelerator(const AnsiString& Caption, char Key, bool Shift) {
  const char Raw = RawAcceleratorOf(Caption);
  if (!Raw) return false;
  const auto U = static_cast<unsigned char>(Raw);
  // An upper-case letter answers with or without Shift; a digit only
  // without; anything else to the key (and Shift) that types it.
  if (std::isupper(U)) return std::toupper(static_cast<unsigned char>(Key)) == Raw;
  if (std::isdigit(U)) return Key == Raw && !Shift;
  const SHORT V = VkKeyScanA(char(std::tolower(U)));
  if (V == -1) return false;
  // The low byte of V is the virtual key, 0x100 stands for Shift, and 0x200 and 0x400 for Ctrl and
  // Alt. For "E&xit" the key is X without Shift; a character that needs Ctrl or Alt to be typed
  // never matches.
  return std::toupper(static_cast<unsigned char>(Key)) == (V & 0xFF) && ((V & 0x100) != 0) == Shift && !(V & 0x600);
}

namespace {
// A link answers to an accelerator only when its item lets the key choose
// it (enabled, and on a toolbar only where its caption shows).
bool TakesAccelerator(const TdxBarItemLink* L, char Key) {
  return Key && dxBarAcceleratorOf(L->GetCaption()) == Key && L->GetItem() && L->GetItem()->CanSelectByKey(L);
}
}  // namespace

// Searches onwards from the link after Start and wraps round, trying Start itself last. With four
// links and Start at index 1 the order is 2, 3, 0, 1; without Start it begins at 0. A visible
// toolbar offers only its shown links, anything else all visible ones, including those hidden by
// the recent-use rule.
TdxBarItemLink* TdxBarItemLinks::FindAccelerator(char Key, bool Shift, const TdxBarItemLink* Start) const {
  auto Matches = [&](TdxBarItemLink* L) {
    return dxBarMatchesAccelerator(L->GetCaption(), Key, Shift) && L->GetItem() && L->GetItem()->CanSelectByKey(L);
  };
  auto* Toolbar = dynamic_cast<TdxBarControl*>(FBarControl);
  if (Toolbar && IsLiveBarControl(Toolbar) && Toolbar->HandleAllocated() && IsWindowVisible(Toolbar->Handle())) {
    const Integer N = GetShownCount();
    const Integer From = Start ? Start->GetShownIndex() : -1;
    for (Integer K = 1; K <= N; ++K) {
      // A link whose control the next layout makes is taken as selectable.
      TdxBarItemLink* L = GetShownLink(((From + K) % N + N) % N);
      if ((!L->Control() || L->Control()->CanSelect()) && Matches(L)) return L;
    }
    return nullptr;
  }
  const Integer N = GetVisibleCount();
  const Integer From = Start ? Start->GetVisibleIndex() : -1;
  for (Integer K = 1; K <= N; ++K) {
    TdxBarItemLink* L = GetVisibleLink(((From + K) % N + N) % N);
    if (Matches(L)) return L;
  }
  return nullptr;
}

bool TdxBarItemLinks::IsHiddenByRecentRule(const TdxBarItemLink* L) {
  return L && L->GetVisibleIndex() >= 0 && L->GetShownIndex() < 0;
}

// Gives the next shown link with the same accelerator, wrapping round, or this link when there is
// no other. A caller can compare the result with the link to learn whether the key is ambiguous.
// Case and Shift play no part here.
TdxBarItemLink* TdxBarItemLink::NextWithSameAccelerator() const {
  TdxBarItemLinks* L = Links();
  char Key = dxBarAcceleratorOf(GetCaption());
  Integer From = GetShownIndex();
  if (!L || !Key || From < 0) return const_cast<TdxBarItemLink*>(this);
  for (Integer K = 1; K < L->GetShownCount(); ++K) {
    TdxBarItemLink* Other = L->GetShownLink((From + K) % L->GetShownCount());
    if (TakesAccelerator(Other, Key)) return Other;
  }
  return const_cast<TdxBarItemLink*>(this);
}

void TdxBarItemLink::DestroyControl() {
  TdxBarItemControl* C = FControl;
  // Cleared before the delete, so code run by the control's destructor no longer finds it through
  // the link.
  FControl = nullptr;
  delete C;
}

void TdxBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // The collection hears of a new link from the link's base constructor,
  // before the link's own fields exist.
  if (Action == cnAdded) FConstructing = Item;
  // The three lists lose the item before it leaves the collection, so none of them keeps a pointer
  // to a freed link. FRecentOrder is not touched here; the link's own destructor removes it from
  // there.
  if (Action == cnExtracting || Action == cnDeleting) {
    // Compared as collection items: the link may be half destroyed.
    auto Same = [Item](TdxBarItemLink* L) { return static_cast<TCollectionItem*>(L) == Item; };
    std::erase_if(FAvailable, Same);
    std::erase_if(FVisibleList, Same);
    std::erase_if(FShown, Same);
  }
}
