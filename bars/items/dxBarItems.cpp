/*
 * Implements the concrete items: buttons with group logic, sub-items that own a list of links,
 * containers that generate entries into the lists showing them, and edits and combos that hold a
 * text. Containers work in pairs of calls: AddListItems inserts entries tagged with an owner link,
 * and DeleteListItems removes them by that tag. Text items keep an ANSI text with its wide
 * characters, and their changes meet in StoreText, which fires OnChange. A combo drops down by
 * running OnDropDown, sizing its window, placing it and then showing it. In list combos the index
 * and the text are kept in step from both sides.
 */
#include "bars/items/dxBarItems.h"

#include <algorithm>

#include "bars/drawing/dxBarPainters.h"
#include "bars/items/dxBarComboStrings.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarDropDownList.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "platform/rtl/Strings.h"

// ---------------------------------------------------------------------------
// Button

void TdxBarButton::Published(TPublished<TdxBarButton>& P) {
  P.Property("AllowAllUp", &TdxBarButton::GetAllowAllUp, &TdxBarButton::SetAllowAllUp).Default(false);
  // ButtonStyle comes before GroupIndex and Down, because SetGroupIndex forces 0 and SetDown
  // refuses true on a button that is not bsChecked.
  P.Property("ButtonStyle", &TdxBarButton::GetButtonStyle, &TdxBarButton::SetButtonStyle).Default(bsDefault);
  P.Property("CloseSubMenuOnClick", &TdxBarButton::GetCloseSubMenuOnClick, &TdxBarButton::SetCloseSubMenuOnClick)
      .Default(true);
  P.Property("DropDownEnabled", &TdxBarButton::GetDropDownEnabled, &TdxBarButton::SetDropDownEnabled).Default(true);
  P.Property("GroupIndex", &TdxBarButton::GetGroupIndex, &TdxBarButton::SetGroupIndex).Default(0);
  P.Property("Down", &TdxBarButton::GetDown, &TdxBarButton::SetDown)
      .Default(false)
      .Stored(&TdxBarButton::IsDownStored);
  P.Property("DropDownMenu", &TdxBarButton::GetDropDownMenu, &TdxBarButton::SetDropDownMenu);
  P.Property("Glyph", &TdxBarButton::GetGlyph, &TdxBarButton::SetGlyph);
  P.Property("ImageIndex", &TdxBarButton::GetImageIndex, &TdxBarButton::SetImageIndex).Default(-1)
      .Stored(&TdxBarItem::IsImageIndexStored);
  P.Property("Lowered", &TdxBarButton::GetLowered, &TdxBarButton::SetLowered).Default(false);
  P.Property("PaintStyle", &TdxBarButton::GetPaintStyle, &TdxBarButton::SetPaintStyle).Default(psStandard);
  P.Property("ShortCut", &TdxBarButton::GetShortCut, &TdxBarButton::SetShortCut).Default(0)
      .Stored(&TdxBarItem::IsShortCutStored);
  P.Property("UnclickAfterDoing", &TdxBarButton::FUnclickAfterDoing, &TdxBarButton::FUnclickAfterDoing)
      .Default(true);
  P.Property("OnClick", &TdxBarButton::OnClick, &TdxBarButton::OnClick)
      .Stored(&TdxBarItem::IsOnClickStored);
}

TdxBarButton::TdxBarButton(TComponent* AOwner) : TdxBarItem(AOwner) {}

bool TdxBarButton::IsDownStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsCheckedLinked); }

void TdxBarButton::SetDropDownEnabled(bool Value) {
  if (FDropDownEnabled == Value) return;
  FDropDownEnabled = Value;
  RepaintControls();
}

void TdxBarButton::SetLowered(bool Value) {
  if (FLowered == Value) return;
  FLowered = Value;
  RelayoutBars();
}

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value) {
  if (Value < bsDefault || Value > bsDropDown || FButtonStyle == Value) return;
  FButtonStyle = Value;
  // Runs after the style has changed, so a button leaving bsChecked is released without the group
  // rule that would keep the last pressed button down.
  SetDown(false);
  RelayoutBars();
}

// Gathers the other checked buttons with the same group index. A group spans the whole manager,
// not one bar, and without a manager it is empty. The button itself is not in the list.
std::vector<TdxBarButton*> TdxBarButton::GroupMembers() const {
  std::vector<TdxBarButton*> L;
  if (TdxBarManager* M = BarManager())
    for (Integer I = 0; I < M->GetItemCount(); ++I)
      if (auto* B = dynamic_cast<TdxBarButton*>(M->GetItem(I));
          B && B != this && B->FButtonStyle == bsChecked && B->FGroupIndex == FGroupIndex)
        L.push_back(B);
  return L;
}

// Only a bsChecked button can go down. In a group, pressing one button releases the one that was
// down, and releasing the last one is refused unless FAllowAllUp is set.
void TdxBarButton::SetDown(bool Value) {
  if (FDown == Value || (Value && FButtonStyle != bsChecked)) return;
  TdxBarButton* Released = nullptr;
  if (!ItemLoading() && FButtonStyle == bsChecked && FGroupIndex != 0) {
    bool OtherDown = false;
    for (TdxBarButton* B : GroupMembers())
      if (B->FDown) {
        OtherDown = true;
        if (!Released) Released = B;
      }
    // The last pressed button of a group that may not be all up stays down.
    if (!Value && !FAllowAllUp && !OtherDown) return;
    // Letting a button up releases no other.
    if (!Value) Released = nullptr;
  }
  FDown = Value;
  // A form description may bring several members of a group down.
  if (ItemLoading()) return;
  RepaintControls();
  // Comes after this button's own FDown is set. With A down and B pressed, A's SetDown(false)
  // finds B down and so may go up; in the opposite order A would be the last pressed button and
  // would refuse.
  if (Released) Released->SetDown(false);
}

void TdxBarButton::SetGroupIndex(Integer Value) {
  // Only a checked button belongs to a group.
  if (FButtonStyle != bsChecked) Value = 0;
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // The button normally enters its new group up. If it is down, no other member is, and it may not
  // be all up, SetDown leaves it down.
  if (!ItemLoading()) SetDown(false);
}

// The members' fields are written directly, because the setter would walk the whole group again
// for each of them. Group 0 means no group, so nothing is shared there.
void TdxBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // A group shares one value.
  if (FGroupIndex != 0)
    if (TdxBarManager* M = BarManager())
      for (Integer I = 0; I < M->GetItemCount(); ++I)
        if (auto* B = dynamic_cast<TdxBarButton*>(M->GetItem(I)); B && B->FGroupIndex == FGroupIndex)
          B->FAllowAllUp = Value;
}

// A menu given or taken while a bar shows the button lays that bar out
// again, as a style change does: nothing shown depends on when the menu
// came.
void TdxBarButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The free notification moves along with the pointer, so that Notification hears of the present
  // menu's end and clears FDropDownMenu.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
  RelayoutBars();
}

void TdxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FDropDownMenu) {
    FDropDownMenu = nullptr;
    RelayoutBars();
  }
}

void TdxBarButton::SetPaintStyle(TdxBarPaintStyle Value) {
  if (Value < psStandard || Value > psCaptionGlyph || FPaintStyle == Value) return;
  FPaintStyle = Value;
  RelayoutBars();
}

// Down is toggled before the click is passed on, so the handlers see the new state. SetDown may
// refuse, as for the last pressed button of a group; the click still runs then.
void TdxBarButton::Click() {
  if (FButtonStyle == bsChecked && GetEnabled()) SetDown(!FDown);
  TdxBarItem::Click();
}

// ---------------------------------------------------------------------------
// Sub-items

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* AOwner) : TdxBarItem(AOwner) {
  // ManagerChanged uses FItemLinks without a test, so the list must exist before the manager can
  // next change.
  FItemLinks = std::make_unique<TdxBarItemLinks>(BarManager(), this);
}

// Frees the item's own links while the base item is still whole.
TCustomdxBarSubItem::~TCustomdxBarSubItem() { FItemLinks.reset(); }

void TCustomdxBarSubItem::Published(TPublished<TCustomdxBarSubItem>& P) {
  P.Property("BarSize", &TCustomdxBarSubItem::GetBarSize, &TCustomdxBarSubItem::SetBarSize).Default(0);
  P.Property("Detachable", &TCustomdxBarSubItem::GetDetachable, &TCustomdxBarSubItem::SetDetachable).Default(false);
  P.Property("DetachingBar", &TCustomdxBarSubItem::GetDetachingBar, &TCustomdxBarSubItem::SetDetachingBar)
      .Default(-1);
  P.Property("Glyph", &TCustomdxBarSubItem::GetGlyph, &TCustomdxBarSubItem::SetGlyph);
  P.Property("ImageIndex", &TCustomdxBarSubItem::GetImageIndex, &TCustomdxBarSubItem::SetImageIndex).Default(-1)
      .Stored(&TdxBarItem::IsImageIndexStored);
  P.Property("ShowCaption", &TCustomdxBarSubItem::GetShowCaption, &TCustomdxBarSubItem::SetShowCaption)
      .Default(true);
  P.Property("OnClick", &TCustomdxBarSubItem::OnClick, &TCustomdxBarSubItem::OnClick)
      .Stored(&TdxBarItem::IsOnClickStored);
  P.Property("OnDetaching", &TCustomdxBarSubItem::OnDetaching, &TCustomdxBarSubItem::OnDetaching);
  P.Property("OnPaintBar", &TCustomdxBarSubItem::OnPaintBar, &TCustomdxBarSubItem::OnPaintBar);
}

void TdxBarSubItem::Published(TPublished<TdxBarSubItem>& P) {
  P.Property("AllowCustomizing", &TdxBarSubItem::GetAllowCustomizing, &TdxBarSubItem::SetAllowCustomizing)
      .Default(true);
  P.Property("ItemLinks", &TdxBarSubItem::GetItemLinksProp, &TdxBarSubItem::SetItemLinksProp);
  P.Property("OnCloseUp", &TdxBarSubItem::OnCloseUp, &TdxBarSubItem::OnCloseUp);
  P.Property("OnPopup", &TdxBarSubItem::OnPopup, &TdxBarSubItem::OnPopup);
}

void TCustomdxBarSubItem::SetBarSize(Integer Value) {
  // Negative sizes become 0, the default.
  Value = std::max<Integer>(Value, 0);
  if (FBarSize == Value) return;
  FBarSize = Value;
  RelayoutBars();
}

void TCustomdxBarSubItem::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  RelayoutBars();
}

// Until it is resolved, the index read from the form is reported as it came. Afterwards the bar is
// held by pointer and its index is read on demand, so moving bars about does not make the item
// point to another one.
Integer TCustomdxBarSubItem::GetDetachingBar() const {
  if (FPendingDetachingBar >= 0) return FPendingDetachingBar;
  return FDetachingBar ? FDetachingBar->Index() : -1;
}

void TCustomdxBarSubItem::SetDetachingBar(Integer Value) {
  // A form description may name a bar its manager reads later.
  if (ItemLoading() || !BarManager()) {
    // Anything below -1 becomes -1, which stands for no bar.
    FPendingDetachingBar = std::max<Integer>(Value, -1);
    return;
  }
  ResolveDetachingBar(Value);
}

// Turns the index into a bar pointer and clears the pending value; an index outside the manager's
// bars, or a missing manager, means no bar.
void TCustomdxBarSubItem::ResolveDetachingBar(Integer Value) {
  FPendingDetachingBar = -1;
  TdxBars* Bars = BarManager() ? BarManager()->Bars() : nullptr;
  FDetachingBar = Bars && Value >= 0 && Value < Bars->Count() ? Bars->GetItem(Value) : nullptr;
}

void TCustomdxBarSubItem::Loaded() {
  TdxBarItem::Loaded();
  // The manager's bars are read by now.
  if (FPendingDetachingBar >= 0) ResolveDetachingBar(FPendingDetachingBar);
}

void TCustomdxBarSubItem::SetItemLinksProp(TdxBarItemLinks* Value) {
  // Copies the links into the item's own list, which is never replaced. Null and the list itself
  // are ignored.
  if (Value && Value != FItemLinks.get()) FItemLinks->Assign(Value);
}

void TCustomdxBarSubItem::ManagerChanged() { FItemLinks->SetBarManager(BarManager()); }

bool TCustomdxBarSubItem::ContainsItem(TdxBarItem* AItem) const { return FItemLinks->ContainsItem(AItem); }

// Keeps menus from nesting in a circle. A sub-item may not go into itself or into a sub-item it
// already contains, and a button may not go into a sub-item that its own drop-down menu contains.
bool TCustomdxBarSubItem::CanContainItem(const TCustomdxBarSubItem* Owner, TdxBarItem* Item) {
  // A list without an owning sub-item cannot close a circle, so it takes anything.
  if (!Owner || !Item) return true;
  auto* Self = const_cast<TCustomdxBarSubItem*>(Owner);
  if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(Item)) return Sub != Owner && !Sub->ContainsItem(Self);
  if (auto* B = dynamic_cast<TdxBarButton*>(Item))
    if (TdxBarPopupMenu* P = B->GetDropDownMenu(); P && P->ItemLinks()) return !P->ItemLinks()->ContainsItem(Self);
  return true;
}

// ---------------------------------------------------------------------------
// Container items

void TCustomdxBarContainerItem::Published(TPublished<TCustomdxBarContainerItem>& P) {
  P.Property("OnGetData", &TCustomdxBarContainerItem::OnGetData, &TCustomdxBarContainerItem::OnGetData);
}

void TCustomdxBarContainerItem::AddListItems(TdxBarItemLinks*, Integer, TdxBarItemLink*, bool NeedData) {
  // The old entries go before OnGetData is asked, so that the handler's new strings lead to new
  // entries.
  if (FNeedsClear) ClearItemList();
  if (!NeedData || !OnGetData) return;
  // While this is set, changes made by the handler do not run VisibleChanged. It is reset on an
  // exception too; otherwise later changes would stay unnoticed.
  FInGetData = true;
  try {
    OnGetData(this);
  } catch (...) {
    FInGetData = false;
    throw;
  }
  FInGetData = false;
}

void TCustomdxBarContainerItem::ItemLinksChanged() {
  // The manager applies visibility once loading is over; a refill by
  // OnGetData is shown by the menu that asked for it.
  if (FInGetData || ItemLoading()) return;
  VisibleChanged();
}

// Makes one generated entry for AItem and ties it to Owner, which is how DeleteEntries finds it
// again.
TdxBarItemLink* TCustomdxBarContainerItem::InsertEntry(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Owner,
                                                       TdxBarItem* AItem) {
  TdxBarItemLink* L = Links->Add();
  L->SetOwnerLink(Owner);
  // Add puts the link at the end, and it is then moved into place. In a list of three, Index 1
  // gives position 1 of four, while Index 9 is cut to 3, the last position.
  L->SetIndex(std::min<Integer>(Index, Links->Count() - 1));
  L->SetItem(AItem);
  if (Owner) {
    // The entry takes the owner's use count and the place after it in the recent order, so it is
    // treated as being as recent as the link it stands for.
    L->SetUseCount(Owner->UseCount());
    const Integer R = Owner->RecentIndex();
    if (R >= 0) L->MoveToRecentIndex(R + 1);
  }
  return L;
}

void TCustomdxBarContainerItem::DeleteEntries(TdxBarItemLinks* Links, Integer Index) {
  // The entries follow the link they were generated for; counting them
  // again from Items could miss or overshoot when the strings changed.
  // At the start of a list the entries were generated for a link shown
  // elsewhere (a toolbar's, whose menu holds them).
  TdxBarItemLink* Owner = nullptr;
  // Deletes at the same Index until a link with another owner comes up. With the owner at 2 and
  // its entries at 3 to 5, Index 3 is deleted three times while the list closes up behind it.
  if (Index > 0) Owner = Links->GetItem(Index - 1);
  else if (Links->Count() > 0) Owner = Links->GetItem(0)->OwnerLink();
  while (Owner && Index < Links->Count() && Links->GetItem(Index)->OwnerLink() == Owner) Links->Delete(Index);
}

void TdxBarContainerItem::Published(TPublished<TdxBarContainerItem>& P) {
  P.Property("ItemLinks", &TdxBarContainerItem::GetItemLinksProp, &TdxBarContainerItem::SetItemLinksProp);
}

void TdxBarContainerItem::AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData) {
  TCustomdxBarContainerItem::AddListItems(Links, Index, Link, NeedData);
  // In its own list the container's links are already present and need no copies.
  if (Links == ItemLinks()) return;
  // A snapshot: adding to Links must not move what is being copied.
  std::vector<TdxBarItemLink*> Own;
  for (Integer I = 0; I < ItemLinks()->GetVisibleCount(); ++I) Own.push_back(ItemLinks()->GetVisibleLink(I));
  for (std::size_t I = 0; I < Own.size(); ++I) {
    TdxBarItemLink* L = InsertEntry(Links, Index + Integer(I), Link, Own[I]->GetItem());
    L->Assign(Own[I]);
    // Set again after Assign, so that whatever was copied from the source link, the entry belongs
    // to Link and DeleteEntries can find it.
    L->SetOwnerLink(Link);
    if (I == 0 && ReplacesOwnLink()) L->SetBeginGroup(true);
  }
}

// The counterpart of AddListItems: the container's own list got no copies, so nothing is deleted
// from it.
void TdxBarContainerItem::DeleteListItems(TdxBarItemLinks* Links, Integer Index) {
  if (Links != ItemLinks()) DeleteEntries(Links, Index);
}

// The links' available list holds those whose item is actually visible
// (and never a link still being made).
bool TdxBarContainerItem::HasVisibleItems() const { return ItemLinks()->GetAvailableCount() > 0; }

// A container whose items are all hidden has nothing to show and so disappears itself outside
// customizing.
bool TdxBarContainerItem::HasContent() const { return TCustomdxBarContainerItem::HasContent() || HasVisibleItems(); }

// ---------------------------------------------------------------------------
// List item

void TdxBarListItem::Published(TPublished<TdxBarListItem>& P) {
  // DataIndex is ItemIndex counted without separators: ItemIndex alone is
  // written, so loading never depends on which of the two comes first.
  P.Property("DataIndex", &TdxBarListItem::GetDataIndex, &TdxBarListItem::SetDataIndex).Stored(false);
  P.Property("ItemIndex", &TdxBarListItem::GetItemIndex, &TdxBarListItem::SetItemIndex).Default(-1);
  P.Property("Items", &TdxBarListItem::GetItems, &TdxBarListItem::SetItems);
  P.Property("ShowCheck", &TdxBarListItem::GetShowCheck, &TdxBarListItem::SetShowCheck).Default(false);
  P.Property("ShowNumbers", &TdxBarListItem::GetShowNumbers, &TdxBarListItem::SetShowNumbers).Default(true);
}

TStrings* TdxBarListItem::GetItems() const { return FItems.get(); }
void TdxBarListItem::SetItems(TStrings* Value) { FItems->Assign(Value); }

TdxBarListItem::TdxBarListItem(TComponent* AOwner)
    : TCustomdxBarContainerItem(AOwner), FItems(std::make_unique<TStringList>()) {
  // Changing the strings in place is enough for the item to appear or vanish; no call to SetItems
  // is needed.
  FItems->OnChange = TNotifyEvent(this, &TdxBarListItem::ItemsChanged);
}

// Strings coming or going may make the item appear or vanish where it is
// placed; a refill by OnGetData is shown by the menu that asked for it.
void TdxBarListItem::ItemsChanged(TObject*) {
  if (!InGetData() && !ItemLoading()) VisibleChanged();
}

TdxBarListItem::~TdxBarListItem() {
  // The hooks are cut first, here and on each button below, so that nothing calls back into an
  // item that is being taken apart.
  FItems->OnChange = nullptr;
  while (!FButtons.empty()) {
    TdxBarButton* B = FButtons.back();
    FButtons.pop_back();
    B->OnDestroy = nullptr;
    delete B;
  }
}

// Builds the accelerator from the entry's number: 0 to 8 give "&1 " to "&9 ", 9 gives "&A ", 34
// gives "&Z ", and 35 starts again with "&A ".
AnsiString TdxBarListItem::EntryCaption(Integer N, const AnsiString& S) const {
  AnsiString Caption;
  if (FShowNumbers) {
    Caption = "&";
    Caption += N < 9 ? char('1' + N) : char('A' + (N - 9) % 26);
    Caption += ' ';
  }
  return Caption + GetDisplayText(S);
}

void TdxBarListItem::AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData) {
  TCustomdxBarContainerItem::AddListItems(Links, Index, Link, NeedData);
  const bool Generate = FButtons.empty();
  Integer N = 0;
  bool Group = false;
  TCustomForm* Form = BarManager() ? BarManager()->OwnerForm() : nullptr;
  for (Integer I = 0; I < FItems->GetCount(); ++I) {
    const AnsiString S = FItems->GetStrings(I);
    if (IsSeparator(S)) {
      Group = true;
      continue;
    }
    if (Generate) {
      auto* B = new TdxBarButton(Form);
      B->OnDestroy = TNotifyEvent(this, &TdxBarListItem::ButtonDestroyed);
      FButtons.push_back(B);
      // The action comes first because assigning it overwrites caption, handler and enabled state,
      // which are then set to the entry's own values below.
      if (GetAction()) B->SetAction(GetAction());
      if (FShowCheck && I == FItemIndex) {
        // The style must come before Down, as SetDown refuses true for any style but bsChecked.
        B->SetButtonStyle(bsChecked);
        B->SetDown(true);
      }
      B->SetCaption(EntryCaption(N, S));
      // The tag holds the string's index with separators counted, which is what ItemIndex expects
      // in EntryClick.
      B->SetTag(I);
      B->OnClick = TNotifyEvent(this, &TdxBarListItem::EntryClick);
      B->SetEnabled(GetEnabled());
    }
    if (std::size_t(N) >= FButtons.size()) break;  // a string added since the buttons were made
    TdxBarItemLink* L = InsertEntry(Links, Index + N, Link, FButtons[std::size_t(N)]);
    // The first entry starts a group, and so does the first one after a separator. Several
    // separators in a row make a single division.
    L->SetBeginGroup(N == 0 || Group);
    Group = false;
    ++N;
  }
}

void TdxBarListItem::DeleteListItems(TdxBarItemLinks* Links, Integer Index) { DeleteEntries(Links, Index); }

void TdxBarListItem::ClearItemList() {
  // The buttons are freed only when the first of them has no link left, that is, when no list
  // shows it any more. The next AddListItems then makes new ones from the present strings.
  if (!FButtons.empty() && FButtons.front()->GetLinkCount() == 0)
    while (!FButtons.empty()) {
      TdxBarButton* B = FButtons.back();
      FButtons.pop_back();
      B->OnDestroy = nullptr;
      delete B;
    }
  TCustomdxBarContainerItem::ClearItemList();
}

bool TdxBarListItem::HasContent() const { return TCustomdxBarContainerItem::HasContent() || FItems->GetCount() > 0; }

// Told from the item base's destructor: the sender is no button any more,
// so it is compared as the object it still is.
void TdxBarListItem::ButtonDestroyed(TObject* Sender) {
  std::erase_if(FButtons, [Sender](TdxBarButton* B) { return static_cast<TObject*>(B) == Sender; });
}

void TdxBarListItem::EntryClick(TObject* Sender) {
  auto* B = dynamic_cast<TdxBarButton*>(Sender);
  if (!B) return;
  // ItemIndex is set before the click runs, so the handler can read from it which entry was
  // chosen.
  SetItemIndex(B->GetTag());
  DoClick();
}

bool TdxBarListItem::OwnLinkActive() const {
  for (Integer I = 0; I < GetLinkCount(); ++I)
    if (TdxBarItemControl* C = GetLink(I)->Control(); C && C->GetActive()) return true;
  return false;
}

void TdxBarListItem::DoClick() {
  // While one of the item's own links has an active control, the click stops here: neither the
  // manager nor OnClick hears of it.
  if (OwnLinkActive()) return;
  TCustomdxBarContainerItem::DoClick();
}

// Stored without a range check, as SetDataIndex may pass Count; GetDataIndex does the checking.
void TdxBarListItem::SetItemIndex(Integer Value) { FItemIndex = Value; }

// Counts the strings that are not separators up to ItemIndex. With a string, a separator and a
// string, ItemIndex 2 gives DataIndex 1, and ItemIndex 1, the separator, gives 0, the string
// before it.
Integer TdxBarListItem::GetDataIndex() const {
  // ItemIndex equal to Count designates no string: it must not be read.
  if (FItemIndex < 0 || FItemIndex >= FItems->GetCount()) return -1;
  Integer N = 0;
  for (Integer I = 0; I <= FItemIndex; ++I)
    if (!IsSeparator(FItems->GetStrings(I))) ++N;
  return N - 1;
}

// The reverse of GetDataIndex: with a string, a separator and a string, the value 1 gives
// ItemIndex 2. A value past the last string leaves ItemIndex at Count, which designates no string.
void TdxBarListItem::SetDataIndex(Integer Value) {
  if (FItems->GetCount() == 0) {
    SetItemIndex(-1);
    return;
  }
  Integer Counter = -1, I = 0;
  for (; I < FItems->GetCount(); ++I) {
    if (!IsSeparator(FItems->GetStrings(I))) ++Counter;
    if (Counter == Value) break;
  }
  SetItemIndex(I);
}

// ---------------------------------------------------------------------------
// Window items

void TdxBarWindowItem::Published(TPublished<TdxBarWindowItem>& P) {
  P.Property("Text", &TdxBarWindowItem::GetText, &TdxBarWindowItem::SetText);
  P.Property("OnChange", &TdxBarWindowItem::OnChange, &TdxBarWindowItem::OnChange);
  P.Property("OnCurChange", &TdxBarWindowItem::OnCurChange, &TdxBarWindowItem::OnCurChange);
  P.Property("OnEnter", &TdxBarWindowItem::OnEnter, &TdxBarWindowItem::OnEnter);
  P.Property("OnExit", &TdxBarWindowItem::OnExit, &TdxBarWindowItem::OnExit);
  P.Property("OnKeyDown", &TdxBarWindowItem::OnKeyDown, &TdxBarWindowItem::OnKeyDown);
  P.Property("OnKeyPress", &TdxBarWindowItem::OnKeyPress, &TdxBarWindowItem::OnKeyPress);
  P.Property("OnKeyUp", &TdxBarWindowItem::OnKeyUp, &TdxBarWindowItem::OnKeyUp);
}

// While the item is being edited the answer is what stands in the edit window, which Text may not
// hold yet; otherwise it is Text.
AnsiString TdxBarWindowItem::GetCurText() const {
  if (TdxBarWinControl* C = dxBarEditingControl(this)) return C->GetText();
  return FText;
}

void TdxBarWindowItem::SetCurText(const AnsiString& Value) {
  // During editing the text goes into the edit window instead of through SetText.
  if (TdxBarWinControl* C = dxBarEditingControl(this)) C->EditWindow()->SetText(Value);
  else SetText(Value);
}

WideString TdxBarWindowItem::GetCurWideText() const {
  if (TdxBarWinControl* C = dxBarEditingControl(this)) return C->GetWideText();
  return GetWideText();
}

void TdxBarWindowItem::SetCurWideText(const WideString& Value) {
  if (TdxBarWinControl* C = dxBarEditingControl(this)) C->EditWindow()->SetWideText(Value);
  else SetWideText(Value);
}

void TdxBarWindowItem::CurChange() {
  if (OnCurChange) OnCurChange(this);
}
void TdxBarWindowItem::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TdxBarWindowItem::DoExit() {
  if (OnExit) OnExit(this);
}
void TdxBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TdxBarWindowItem::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TdxBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// The stored characters count only while they still convert to FText; otherwise the text is
// derived from the ANSI value.
WideString TdxBarWindowItem::GetWideText() const {
  if (!FWideText.empty() && WideToAnsi(FWideText) == FText) return FWideText;
  return AnsiToWide(FText);
}

// SetText carries only ANSI, so SetWideText leaves the characters in FIncomingChars for it. They
// are used only if they convert to exactly this Value, so a different text set meanwhile does not
// pick them up.
WideString TdxBarWindowItem::IncomingWideText(const AnsiString& Value) const {
  if (FIncomingChars && WideToAnsi(*FIncomingChars) == Value) return *FIncomingChars;
  // ANSI text equal to Text changes nothing, whatever characters Text has.
  if (Value == FText) return GetWideText();
  return AnsiToWide(Value);
}

void TdxBarWindowItem::SetText(const AnsiString& Value) { StoreText(Value, IncomingWideText(Value)); }

// Goes through SetText, so that the handling of a derived class, such as the combo's index search,
// applies to wide text as well. FIncomingChars points at the caller's string and is therefore put
// back on every way out, exceptions included.
void TdxBarWindowItem::SetWideText(const WideString& Value) {
  const WideString* Was = FIncomingChars;
  FIncomingChars = &Value;
  try {
    SetText(WideToAnsi(Value));
  } catch (...) {
    FIncomingChars = Was;
    throw;
  }
  FIncomingChars = Was;
}

void TdxBarWindowItem::StoreText(const AnsiString& Value, const WideString& Chars) {
  // The handlers below may set a text of their own, ANSI or not.
  FIncomingChars = nullptr;
  // Nothing is painted and OnChange does not fire when both the ANSI text and the characters are
  // the same. Two texts that differ only in characters the code page lacks do count as a change.
  if (FText == Value && GetWideText() == Chars) return;
  FText = Value;
  FWideText = Chars;
  // The first repaint precedes OnChange, and the second takes in whatever the handler changed.
  RepaintControls();
  Change();
  RepaintControls();
}

// Takes the first link that has an edit control and, if VisibleBarsOnly is set, whose bar window
// exists and is visible. When no link qualifies, nothing happens.
void TdxBarWindowItem::SetFocus(bool VisibleBarsOnly) {
  for (Integer I = 0; I < GetLinkCount(); ++I) {
    TdxBarItemLink* L = GetLink(I);
    auto* C = dynamic_cast<TdxBarWinControl*>(L->Control());
    TCustomdxBarControl* Window = C ? L->Links()->BarControl() : nullptr;
    if (!Window || (VisibleBarsOnly && !(Window->HandleAllocated() && IsWindowVisible(Window->Handle())))) continue;
    // Only a toolbar can hold the keyboard for an edit; a menu that shows
    // the item is no place to start typing from outside.
    auto* Bar = dynamic_cast<TdxBarControl*>(Window);
    if (!Bar) throw EInvalidCast("Invalid class typecast");
    Bar->EnterMenuMode(C);
    C->Click(false);
    return;
  }
}

void TdxBarWindowItem::Change() {
  // OnChange stays silent while the form is being read.
  if (!ItemLoading() && OnChange) OnChange(this);
}

void TdxBarEdit::Published(TPublished<TdxBarEdit>& P) {
  P.Property("Glyph", &TdxBarEdit::GetGlyph, &TdxBarEdit::SetGlyph);
  P.Property("ImageIndex", &TdxBarEdit::GetImageIndex, &TdxBarEdit::SetImageIndex).Default(-1)
      .Stored(&TdxBarItem::IsImageIndexStored);
  P.Property("MaxLength", &TdxBarEdit::GetMaxLength, &TdxBarEdit::SetMaxLength).Default(0);
  P.Property("ReadOnly", &TdxBarEdit::GetReadOnly, &TdxBarEdit::SetReadOnly).Default(false);
  P.Property("ShowCaption", &TdxBarEdit::GetShowCaption, &TdxBarEdit::SetShowCaption).Default(false);
  P.Property("Width", &TdxBarEdit::GetWidth, &TdxBarEdit::SetWidth).Default(100);
  P.Property("OnClick", &TdxBarEdit::OnClick, &TdxBarEdit::OnClick)
      .Stored(&TdxBarItem::IsOnClickStored);
}

void TdxBarEdit::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  if (!ItemLoading()) RelayoutBars();
}

bool TdxBarEdit::CanSelectByKey(const TdxBarItemLink* ALink) const {
  if (!TdxBarWindowItem::CanSelectByKey(ALink)) return false;
  // A link outside a bar, as in a menu, passes without regard to ShowCaption; on a bar the
  // accelerator counts only if the caption is shown.
  return !(ALink && ALink->Links() && ALink->Links()->OwnerBar()) || FShowCaption;
}

bool TdxBarButton::CanSelectByKey(const TdxBarItemLink* ALink) const {
  if (!TdxBarItem::CanSelectByKey(ALink)) return false;
  // The paint style matters only on a bar; elsewhere an enabled button can be chosen.
  if (!ALink || !ALink->Links() || !ALink->Links()->OwnerBar()) return true;
  const TdxBarPaintStyle PS = ALink->GetPaintStyle();
  if (PS == psCaption || PS == psCaptionGlyph) return true;
  // A standard button without a picture shows its caption instead: its
  // control knows whether the picture is there to show.
  if (PS != psStandard) return false;
  if (auto* C = dynamic_cast<TdxBarButtonControl*>(ALink->Control())) return C->ShowsToolbarCaption();
  // With no control to ask, the answer comes from the data: the caption is shown if there is
  // neither a filled glyph nor a valid image index.
  TBitmap* G = ALink->GetGlyph();
  return !(G && !G->Empty()) && !IsImageIndexValid();
}

void TdxBarEdit::DrawEditText(TCanvas* Canvas, TdxBarItemLink* Link, const TRect& R) {
  TdxBarWinControl* E = dxBarEditingControl(this);
  // Only the link being edited shows the text as typed; the item's other links go on showing the
  // stored text.
  const WideString Text = E && E->ItemLink() == Link ? E->GetWideText() : GetWideText();
  // The painter works on the raw device context, so the canvas must have its font and brush
  // selected into it first.
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  dxBarPainterOf(BarManager())->DrawEditText(Canvas->GetHandle(), Canvas->Brush()->GetHandle(), Text, R);
}

void TdxBarEdit::SetWidth(Integer Value) {
  // The width never goes below 20, whatever is asked for.
  if (Value < 20) Value = 20;
  if (FWidth == Value) return;
  FWidth = Value;
  RelayoutBars();
}

// ---------------------------------------------------------------------------
// Combos with a drop-down window

void TCustomdxBarCombo::Published(TPublished<TCustomdxBarCombo>& P) {
  P.Property("ShowEditor", &TCustomdxBarCombo::GetShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(true);
  P.Property("OnDropDown", &TCustomdxBarCombo::OnDropDown, &TCustomdxBarCombo::OnDropDown);
  P.Property("OnCloseUp", &TCustomdxBarCombo::OnCloseUp, &TCustomdxBarCombo::OnCloseUp);
  P.Property("OnGetDropDownWindow", &TCustomdxBarCombo::OnGetDropDownWindow, &TCustomdxBarCombo::OnGetDropDownWindow);
  P.Property("OnCheckKeyForDropDownWindow", &TCustomdxBarCombo::OnCheckKeyForDropDownWindow,
             &TCustomdxBarCombo::OnCheckKeyForDropDownWindow);
}

void TCustomdxBarCombo::SetShowEditor(bool Value) {
  if (FShowEditor == Value) return;
  FShowEditor = Value;
  RepaintControls();
}

// Only the event supplies a window at this level; without a handler the result is null and
// DropDownAt shows nothing.
HWND TCustomdxBarCombo::GetDropDownWindow() {
  HWND W = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, W);
  return W;
}

// By default the drop-down window gets every key but Tab, Enter and Escape. The handler is asked
// last and can overrule either answer.
bool TCustomdxBarCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  bool Accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, Accept);
  return Accept;
}

// True only while the link that dropped the window still has a combo control and that control
// reports itself open.
bool TCustomdxBarCombo::IsDroppedDown() const {
  auto* C = FDropLink ? dynamic_cast<TCustomdxBarComboControl*>(FDropLink->Control()) : nullptr;
  return C && C->DroppedDown();
}

// Takes X and Y as the point where the window should open and moves it to fit the work area.
// Beside is set for a link in a popup or a vertical bar, where the window opens to the side;
// otherwise it opens below the link.
void TCustomdxBarCombo::AdjustDropDownPosition(Integer& X, Integer& Y, Integer W, Integer H) const {
  Integer LW = 0, LH = 0;
  bool Beside = false;
  if (FDropLink && FDropLink->Control()) {
    const TRect R = FDropLink->GetItemRect();
    LW = R.Width();
    LH = R.Height();
    if (TCustomdxBarControl* B = FDropLink->Links()->BarControl()) Beside = B->IsPopup() || B->IsVertical();
  }
  TRect A = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1024, 768};
  // Uses the work area of the monitor nearest to the point; the screen's own area remains as the
  // fallback.
  if (HMONITOR Mon = MonitorFromPoint({X, Y}, MONITOR_DEFAULTTONEAREST)) {
    MONITORINFO Info{};
    Info.cbSize = sizeof(Info);
    if (GetMonitorInfoA(Mon, &Info)) A = Info.rcWork;
  }
  if (Beside) {
    // Flips to the other side only if there is more room there. With the right edge at 1000, the
    // left at 0, X = 950, W = 200 and LW = 100, there are 50 pixels on the right and 850 on the
    // left, so X becomes 650.
    if (X + W > A.Right && A.Right - X < X - LW - A.Left) X = X - W - LW;
    if (Y + H > A.Bottom) Y = A.Bottom - H;
  } else {
    if (X + W > A.Right) X = A.Right - W;
    // The same test upwards. With the bottom at 1000, the top at 0, Y = 900, H = 200 and LH = 22,
    // there are 100 pixels below and 878 above, so Y becomes 678.
    if (Y + H > A.Bottom && A.Bottom - Y < Y - LH - A.Top) Y = Y - LH - H;
  }
  // Done last, so a window larger than the work area still shows its top left corner.
  X = std::max<Integer>(X, A.Left);
  Y = std::max<Integer>(Y, A.Top);
}

void TCustomdxBarCombo::DropDownAt(Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  if (OnDropDown) OnDropDown(this);
  // OnDropDown may destroy the item, and no member may be touched after that.
  if (!Alive.Alive()) return;
  HWND W = GetDropDownWindow();
  if (!W) return;
  // The window must have its final size before it is measured below, because the placement depends
  // on it.
  InitDropDownWindow();
  TRect R;
  GetWindowRect(W, &R);
  AdjustDropDownPosition(X, Y, R.Width(), R.Height());
  // The window is moved while still hidden and shown by the next call, so it does not appear in
  // its old place first. Neither call activates it, so the activation stays where it was.
  SetWindowPos(W, nullptr, X, Y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  SetWindowPos(W, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  dxBarSetOpenDropDownWindow(W);
  AfterDropDown();
}

void TCustomdxBarCombo::CloseDropDown() {
  if (HWND W = GetDropDownWindow()) {
    if (GetCapture() == W) ReleaseCapture();
    ShowWindow(W, SW_HIDE);
    // The record is cleared only if it names this window; another one may have been opened
    // meanwhile.
    if (dxBarOpenDropDownWindow() == W) dxBarSetOpenDropDownWindow(nullptr);
  }
  // Cleared before OnCloseUp, so a handler that asks IsDroppedDown gets false.
  FDropLink = nullptr;
  if (OnCloseUp) OnCloseUp(this);
}

// ---------------------------------------------------------------------------
// List combo

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner)
    : TCustomdxBarCombo(AOwner), FItems(std::make_unique<TdxBarComboStrings>()) {
  FItems->OnChange = TNotifyEvent(this, &TdxBarCustomCombo::ItemsChanged);
  FList = new TdxBarDropDownListBox(this);
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  FItems->OnChange = nullptr;
  delete FList;
  FList = nullptr;
}

void TdxBarCustomCombo::Published(TPublished<TdxBarCustomCombo>& P) {
  P.Property("DropDownCount", &TdxBarCustomCombo::GetDropDownCount, &TdxBarCustomCombo::SetDropDownCount).Default(8);
  P.Property("DropDownWidth", &TdxBarCustomCombo::GetDropDownWidth, &TdxBarCustomCombo::SetDropDownWidth).Default(0);
  P.Property("OnDrawItem", &TdxBarCustomCombo::OnDrawItem, &TdxBarCustomCombo::OnDrawItem);
  P.Property("OnMeasureItem", &TdxBarCustomCombo::OnMeasureItem, &TdxBarCustomCombo::OnMeasureItem);
}

TStringList* TdxBarCustomCombo::Items() const { return FItems.get(); }

Integer TdxBarCustomCombo::AddWideItem(const WideString& S) { return FItems->AddWide(S); }

void TdxBarCustomCombo::InsertWideItem(Integer Index, const WideString& S) { FItems->InsertWide(Index, S); }

WideString TdxBarCustomCombo::GetWideItem(Integer Index) const { return FItems->GetWide(Index); }

// The canvas lent by DrawEditText while it draws, otherwise the list's own. This lets the same
// measuring and drawing code serve both places.
TCanvas* TdxBarCustomCombo::GetItemCanvas() const { return FItemCanvas ? FItemCanvas : FList->Canvas(); }

void TdxBarCustomCombo::MeasureItem(Integer Index, Integer& Height) {
  if (FItemHeight > 0) Height = FItemHeight;
  else {
    TCanvas* C = GetItemCanvas();
    if (BarManager()) C->SetFont(dxBarMenuFont(BarManager()));
    // A capital and a letter with a descender, so the height is that of a full text line. It is
    // used only when no fixed ItemHeight is set, and OnMeasureItem may still change the result.
    Height = C->TextHeight("Qq");
  }
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TdxBarCustomCombo::MeasureItemWidth(Integer Index, Integer& Width) {
  TCanvas* C = GetItemCanvas();
  if (BarManager()) C->SetFont(dxBarMenuFont(BarManager()));
  // An index outside the strings measures the item's present text instead.
  const WideString S = Index >= 0 && Index < FItems->GetCount() ? FItems->GetWide(Index) : GetWideText();
  C->RequiredState({csHandleValid, csFontValid});
  TSize Size{};
  GetTextExtentPoint32W(C->GetHandle(), S.c_str(), int(S.size()), &Size);
  Width = Size.cx + 2;
}

void TdxBarCustomCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  // A handler takes over the whole drawing of the row, background and focus frame included.
  if (OnDrawItem) {
    OnDrawItem(this, Index, R, State);
    return;
  }
  TCanvas* C = GetItemCanvas();
  // In the edit area the edit's own colours stay.
  if (!FDrawingInEdit) {
    const bool Selected = State.Contains(odSelected);
    C->Brush()->SetColor(Selected ? clHighlight : clWindow);
    C->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  }
  // A negative index draws the item's own text, which need not be among the strings; an index past
  // the end draws an empty row.
  const WideString S = Index < 0 ? GetWideText() : Index < FItems->GetCount() ? FItems->GetWide(Index) : WideString();
  // The look fills the row and writes the entry, on the canvas's tools.
  C->RequiredState({csHandleValid, csFontValid, csBrushValid});
  const HDC DC = C->GetHandle();
  // The text must not paint its own background over the row; the previous mode is put back
  // afterwards.
  const int Mode = SetBkMode(DC, TRANSPARENT);
  dxBarPainterOf(BarManager())->DrawComboText(DC, C->Brush()->GetHandle(), FDrawingInEdit, S, R);
  SetBkMode(DC, Mode);
  if (State.Contains(odFocused)) C->DrawFocusRect(R);
}

void TdxBarCustomCombo::DrawEditText(TCanvas* Canvas, TdxBarItemLink* Link, const TRect& R) {
  auto* Control = Link ? dynamic_cast<TdxBarComboControl*>(Link->Control()) : nullptr;
  // The control being edited may already stand on another entry than the item, so its own index is
  // used for as long as it edits.
  const Integer Index = Control && Control->Editing() ? Control->CurrentIndex() : FItemIndex;
  TCanvas* const Lent = FItemCanvas;
  FItemCanvas = Canvas;
  FDrawingInEdit = true;
  // Runs after an exception too. Otherwise the next row of the list would be drawn on a canvas
  // that was only lent, and without the list's colours.
  const auto Restore = [&] {
    FItemCanvas = Lent;
    FDrawingInEdit = false;
  };
  try {
    DrawItem(Index, R, {});
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// With no fixed width the list is made to cover the edit part and then widened to its longest
// entry. For a link of 120 with a caption part of 30 and a scroll bar of 17, W is 120 - 4 - 30 -
// 17 = 69; if no entry is wider, the result is 69 + 4 + 17 = 90, the width of the edit part.
Integer TdxBarCustomCombo::CalcDropDownWidth() {
  const bool Scrolls = FItems->GetCount() > FDropDownCount;
  const Integer Bar = GetSystemMetrics(SM_CXVSCROLL);
  Integer W = FDropDownWidth;
  if (W < 1) {
    if (TdxBarItemLink* L = DropLink()) {
      W = L->GetItemRect().Width() - 4;
      if (auto* E = dynamic_cast<TdxBarEditControl*>(L->Control())) W -= E->CaptionPartWidth();
    }
    if (Scrolls) W -= Bar;
    for (Integer I = 0; I < FItems->GetCount(); ++I) {
      Integer IW = 0;
      MeasureItemWidth(I, IW);
      W = std::max(W, IW);
    }
  }
  return W + 4 + (Scrolls ? Bar : 0);
}

void TdxBarCustomCombo::InitDropDownWindow() {
  FList->GetItems()->Assign(FItems.get());
  const Integer W = CalcDropDownWidth();
  // Four pixels for the list's frame, whatever the look draws there.
  Integer H = 4;
  // Only the rows that can be seen count. With 20 strings of 16 pixels and a DropDownCount of 8,
  // the height is 4 + 128 = 132.
  for (Integer I = 0; I < std::min(FItems->GetCount(), FDropDownCount); ++I) {
    Integer IH = 0;
    MeasureItem(I, IH);
    H += IH;
  }
  SetWindowPos(FList->Handle(), nullptr, 0, 0, W, H, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

HWND TdxBarCustomCombo::GetDropDownWindow() {
  if (OnGetDropDownWindow) return TCustomdxBarCombo::GetDropDownWindow();
  // Answers null while the list has no handle, so merely asking does not create the window.
  // DropDownAt therefore makes the handle before it calls the base.
  return FList->HandleAllocated() ? FList->Handle() : nullptr;
}

void TdxBarCustomCombo::DropDownAt(Integer X, Integer Y) {
  // The list belongs to the window that shows the link: it draws the rows.
  TdxBarItemLink* L = DropLink();
  TCustomdxBarControl* B = L ? L->Links()->BarControl() : nullptr;
  // The old window is released first, so that the handle made below takes the new parent and font.
  FList->ReleaseWindow();
  if (B && B->HandleAllocated()) FList->SetParentWindow(B->Handle());
  // Rows in the font of the bar that shows the link (its own, or the
  // manager's).
  if (B)
    FList->GetFont()->Assign(B->BarFont());
  else if (BarManager())
    FList->GetFont()->Assign(dxBarMenuFont(BarManager()));
  FList->HandleNeeded();
  TCustomdxBarCombo::DropDownAt(X, Y);
  // The list has just been filled, so the control now brings it in line with the text in the edit.
  if (auto* C = L ? dynamic_cast<TdxBarComboControl*>(L->Control()) : nullptr) C->SyncWithText();
}

void TdxBarCustomCombo::AfterDropDown() {
  // GetAsyncKeyState reads the physical buttons, so with swapped buttons the main one is the
  // right.
  const bool Held = GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
  FList->SetTrackingPress(Held);
  // If the button that opened the list is still down, the list takes the capture, so the same
  // press can go on over its rows.
  if (Held && FList->HandleAllocated()) SetCapture(FList->Handle());
}

void TdxBarCustomCombo::CloseDropDown() {
  TCustomdxBarCombo::CloseDropDown();
  // Released only after the base has hidden the window, since the base needs the handle to find
  // it.
  FList->ReleaseWindow();
}

// The list gets only the plain arrow and page keys, which move through its rows; with a modifier
// held, or for any other key, the answer is false.
bool TdxBarCustomCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  if (!Shift.Empty()) return false;
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
}

Integer TdxBarCustomCombo::FindItem(const AnsiString& T) const { return FindWideItem(AnsiToWide(T)); }

// Finds the entry that shares the longest beginning with T, ignoring case; the first one wins a
// tie. Among "Arial", "Courier" and "Courier New", both "cour" and "Couz" give 1, the former on
// four characters and the latter on three. Without a common first character, or for an empty T,
// the result is -1.
Integer TdxBarCustomCombo::FindWideItem(const WideString& T) const {
  if (T.empty()) return -1;
  const WideString U = WideUpperCase(T);
  Integer Best = -1;
  std::size_t Matched = 0;
  for (Integer I = 0; I < FItems->GetCount(); ++I) {
    const WideString S = WideUpperCase(FItems->GetWide(I));
    std::size_t K = 0;
    while (K < S.size() && K < U.size() && S[K] == U[K]) ++K;
    if (K > Matched) {
      Matched = K;
      Best = I;
      // The whole of T has matched, and no later entry can do better.
      if (K == U.size()) return I;
    }
  }
  return Best;
}

Integer TdxBarCustomCombo::GetCurItemIndex() const {
  if (TdxBarItemLink* L = DropLink())
    if (auto* C = dynamic_cast<TdxBarComboControl*>(L->Control()); C && C->Editing()) return C->CurrentIndex();
  return FItemIndex;
}

void TdxBarCustomCombo::SyncList(const WideString& Typed, Integer& CurIndex) {
  // An index whose entry already reads as typed is kept, so among equal entries the selection does
  // not jump to the first.
  if (CurIndex < 0 || CurIndex >= FItems->GetCount() || FItems->GetWide(CurIndex) != Typed)
    CurIndex = FindWideItem(Typed);
  if (!IsDroppedDown() || !FList->HandleAllocated()) return;
  // A row is selected only when the entry equals the typed text apart from case. A partial match
  // is just scrolled to the top, without being selected.
  if (CurIndex >= 0 && WideCompareText(FItems->GetWide(CurIndex), Typed) == 0) FList->SetItemIndex(CurIndex);
  else {
    FList->SetItemIndex(-1);
    if (CurIndex >= 0) FList->SetTopIndex(CurIndex);
  }
}

// An index outside the strings becomes -1, which also empties the text. FItemIndex is set before
// the text, so an OnChange handler sees the two in agreement.
void TdxBarCustomCombo::SetItemIndex(Integer Value) {
  if (Value < 0 || Value >= FItems->GetCount()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  const AnsiString NewText = Value < 0 ? AnsiString() : FItems->GetStrings(Value);
  const WideString NewChars = Value < 0 ? WideString() : FItems->GetWide(Value);
  if (NewText != GetText() || NewChars != GetWideText()) {
    // Calls StoreText and not SetText, which would search for the index again: after a change to
    // -1 it could settle on an empty entry.
    StoreText(NewText, NewChars);
  } else {
    // OnChange fires on every index change, also when the text stays.
    RepaintControls();
    Change();
    RepaintControls();
  }
}

// Works out the index before the text is stored, so OnChange finds both in step. An entry that
// already reads as the text keeps its index, even if an equal one stands earlier; a text that is
// in no entry gives -1.
void TdxBarCustomCombo::SetText(const AnsiString& Value) {
  const WideString Chars = IncomingWideText(Value);
  if (!(FItemIndex >= 0 && FItemIndex < FItems->GetCount() && FItems->GetStrings(FItemIndex) == Value &&
        FItems->GetWide(FItemIndex) == Chars))
    FItemIndex = IndexOfText(Chars);
  TdxBarWindowItem::SetText(Value);
}

// By characters: an entry that only reads as the text in ANSI holds others.
Integer TdxBarCustomCombo::IndexOfText(const WideString& Chars) const {
  return FItems->IndexOfWide(Chars);
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves the entries, so the index is looked up again by the text, which stays the same.
  SetItemIndex(IndexOfText(GetWideText()));
}

void TdxBarCustomCombo::ItemsChanged(TObject*) {
  // When strings were removed and the index now lies past the end, both index and text are
  // cleared. Otherwise the index stays as it is.
  if (FItemIndex >= FItems->GetCount()) SetItemIndex(-1);
  else RepaintControls();
}

void TdxBarCombo::Published(TPublished<TdxBarCombo>& P) {
  P.Property("ItemHeight", &TdxBarCombo::GetItemHeight, &TdxBarCombo::SetItemHeight).Default(0);
  P.Property("Items", &TdxBarCombo::GetItemsProp, &TdxBarCombo::SetItemsProp);
  P.Property("Sorted", &TdxBarCombo::GetSorted, &TdxBarCombo::SetSorted).Default(false);
  // Listed after Items and Sorted, because SetItemIndex turns an index without a string into -1
  // and sorting moves the entries.
  P.Property("ItemIndex", &TdxBarCombo::GetItemIndex, &TdxBarCombo::SetItemIndex).Default(-1);
}

TStrings* TdxBarCombo::GetItemsProp() const { return Items(); }
void TdxBarCombo::SetItemsProp(TStrings* Value) {
  // Copies the strings into the combo's own list, whose change hook must stay in place; null is
  // ignored.
  if (Value) Items()->Assign(Value);
}
