// dxBarExtItems.cpp — the unit's start-up and the list-like kinds: MRU
// list, toolbars list, in-place sub-item. The edit-like and drawn kinds are
// in dxBarExtEdits.cpp and dxBarExtDrawn.cpp.
#include "bars/extitems/dxBarExtItems.h"

#include <algorithm>
#include <vector>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/Text.h"
#include "platform/win/Paint.h"

// ---------------------------------------------------------------------------
// Path shortening

AnsiString MinimizePathText(const AnsiString& S) {
  // Returning early here also skips taking a device context for nothing.
  if (S.empty()) return S;
  // The text is shortened in place: the buffer is sized to the text (and the
  // four characters the shortening may add), so no length overflows it.
  std::vector<char> Buffer(S.size() + 5, '\0');
  // The bytes behind the copy stay zero, so the buffer is a terminated string whether or not the
  // text gets shortened.
  std::copy(S.begin(), S.end(), Buffer.begin());
  TRect Box{0, 0, 300, 100};
  // The width is measured in the screen context's default font, not in the font of the bar that
  // shows the text.
  HDC DC = GetDC(nullptr);
  if (!DC) return S;
  // DT_CALCRECT keeps the call from painting on the screen, DT_MODIFYSTRING writes the ellipsis
  // back into the buffer, and DT_NOPREFIX keeps an ampersand in a file name an ordinary character.
  DrawTextA(DC, Buffer.data(), Integer(S.size()), &Box,
            DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  ReleaseDC(nullptr, DC);
  return AnsiString(Buffer.data());
}

// ---------------------------------------------------------------------------
// MRU list

void TdxBarMRUListItem::Published(TPublished<TdxBarMRUListItem>& P) {
  // The 5 repeats the initial value of FMaxItemCount in the class; change the two together.
  P.Property("MaxItemCount", &TdxBarMRUListItem::GetMaxItemCount, &TdxBarMRUListItem::SetMaxItemCount).Default(5);
  P.Property("RemoveItemOnClick", &TdxBarMRUListItem::GetRemoveItemOnClick,
             &TdxBarMRUListItem::SetRemoveItemOnClick)
      .Default(false);
}

TdxBarMRUListItem::TdxBarMRUListItem(TComponent* AOwner) : TdxBarListItem(AOwner) {}

void TdxBarMRUListItem::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMaxItemCount == Value) return;
  FMaxItemCount = Value;
  CheckMaxItemCount();
}

// Cuts from the end, so the entries at the top survive: with a bound of 3 and five entries, index
// 4 goes first, then index 3.
void TdxBarMRUListItem::CheckMaxItemCount() {
  if (FMaxItemCount == 0) return;
  while (Items()->GetCount() > FMaxItemCount) Items()->Delete(Items()->GetCount() - 1);
}

void TdxBarMRUListItem::RemoveItem(const AnsiString& S, TObject* AObject) {
  const Integer I = S.empty() ? Items()->IndexOfObject(AObject) : Items()->IndexOf(S);
  if (I >= 0) Items()->Delete(I);
}

// Only the shown text is shortened; the strings in Items keep the full path, which is what
// RemoveItem compares with.
AnsiString TdxBarMRUListItem::GetDisplayText(const AnsiString& S) const {
  return MinimizePathText(TdxBarListItem::GetDisplayText(S));
}

bool TdxBarMRUListItem::OwnLinkActive() const {
  for (Integer I = 0; I < GetLinkCount(); ++I)
    if (TdxBarItemControl* C = GetLink(I)->Control(); C && C->GetActive()) return true;
  return false;
}

void TdxBarMRUListItem::DoClick() {
  // A click on the list's own row (a toolbar's drop-down) is no entry.
  if (OwnLinkActive()) return;
  // The OnClick handler may free this item, so no member may be touched after the base call until
  // the guard has been asked.
  TcxObjectLinkGuard Alive(this);
  TdxBarListItem::DoClick();
  if (!Alive.Alive()) return;
  TdxBarManager* M = BarManager();
  if (!FRemoveItemOnClick || (M && M->IsCustomizing())) return;
  // The entry goes by its text: of two equal entries the first one goes.
  const Integer I = GetItemIndex();
  if (I >= 0 && I < Items()->GetCount()) RemoveItem(Items()->GetStrings(I), nullptr);
  // After the deletion the old index would name the entry that moved up: with A, B, C and a click
  // on B, index 1 would now mean C.
  SetItemIndex(-1);
}

// ---------------------------------------------------------------------------
// In-place sub-item

void TdxBarInPlaceSubItem::Published(TPublished<TdxBarInPlaceSubItem>& P) {
  P.Property("Expanded", &TdxBarInPlaceSubItem::GetExpanded, &TdxBarInPlaceSubItem::SetExpanded).Default(false);
  P.Property("KeepBeginGroupWhileExpanded", &TdxBarInPlaceSubItem::GetKeepBeginGroupWhileExpanded,
             &TdxBarInPlaceSubItem::SetKeepBeginGroupWhileExpanded);
  P.Property("OnAfterExpand", &TdxBarInPlaceSubItem::OnAfterExpand, &TdxBarInPlaceSubItem::OnAfterExpand);
  P.Property("OnBeforeCollapse", &TdxBarInPlaceSubItem::OnBeforeCollapse, &TdxBarInPlaceSubItem::OnBeforeCollapse);
}

// The order matters: the collapse handlers run while the entries are still unfolded, then the flag
// changes and the menus are laid out, and the expand handlers run last, when the new entries are
// in place.
void TdxBarInPlaceSubItem::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  TcxObjectLinkGuard Alive(this);
  if (!Value)
    for (Integer I = 0; I < GetLinkCount() && Alive.Alive(); ++I) DoBeforeCollapse(GetLink(I));
  if (!Alive.Alive()) return;
  FExpanded = Value;
  if (!ItemLoading()) {
    // Set after FExpanded has its new value, so UnfoldedEntriesPresent describes the old layout:
    // on expanding it is false and there is nothing to delete, on collapsing it is true and the
    // old entries go.
    FRebuilding = true;
    try {
      // Each menu that shows the item re-lays out once.
      std::vector<TCustomdxBarControl*> Done;
      for (Integer I = 0; I < GetLinkCount(); ++I) {
        TdxBarItemLinks* L = GetLink(I)->Links();
        auto* Menu = L ? dynamic_cast<TdxBarSubMenuControl*>(L->BarControl()) : nullptr;
        if (!Menu || !IsLiveBarControl(Menu) || std::find(Done.begin(), Done.end(), Menu) != Done.end()) continue;
        Done.push_back(Menu);
        Menu->Recalculate();
      }
    } catch (...) {
      // Left set, the flag would keep UnfoldedEntriesPresent inverted for later layouts.
      FRebuilding = false;
      throw;
    }
    FRebuilding = false;
  }
  if (Value)
    for (Integer I = 0; I < GetLinkCount() && Alive.Alive(); ++I) DoAfterExpand(GetLink(I));
}

void TdxBarInPlaceSubItem::AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData) {
  if (FExpanded) TdxBarContainerItem::AddListItems(Links, Index, Link, NeedData);
}

void TdxBarInPlaceSubItem::DeleteListItems(TdxBarItemLinks* Links, Integer Index) {
  // FExpanded alone would not do: during a collapse it is already false while the entries still
  // stand in the menu.
  if (UnfoldedEntriesPresent()) TdxBarContainerItem::DeleteListItems(Links, Index);
}

void TdxBarInPlaceSubItem::DoAfterExpand(TdxBarItemLink* Link) {
  if (OnAfterExpand) OnAfterExpand(this, Link);
  SetFollowingBeginGroup(Link, true);
}

void TdxBarInPlaceSubItem::DoBeforeCollapse(TdxBarItemLink* Link) {
  if (OnBeforeCollapse) OnBeforeCollapse(this, Link);
  SetFollowingBeginGroup(Link, false);
}

// Sets or clears the group start of the entry that follows the unfolded ones. Collapsing clears it
// whoever had set it.
void TdxBarInPlaceSubItem::SetFollowingBeginGroup(TdxBarItemLink* Link, bool Value) {
  if (!FKeepBeginGroupWhileExpanded || !Link) return;
  TdxBarItemLinks* L = Link->Links();
  if (!L || dynamic_cast<TdxBarControl*>(L->BarControl())) return;
  const Integer Own = Link->GetShownIndex();
  if (Own < 0) return;
  TdxBarManager* M = BarManager();
  // With the header at shown index 2 and three shown links, the unfolded entries take 3 to 5 and
  // the follower is 6; while designing it is simply 3. The sum fits only while the entries are
  // unfolded, hence the call before a collapse and after an expansion.
  const Integer Next = (M && M->IsDesigning()) ? Own + 1 : Own + ItemLinks()->GetShownCount() + 1;
  if (TdxBarItemLink* After = L->GetShownLink(Next)) After->SetBeginGroup(Value);
}
