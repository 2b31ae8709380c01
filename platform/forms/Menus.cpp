/*
 * Builds and runs Windows menus from a tree of items. Each item mirrors its own state into one
 * entry of its parent's HMENU, which is filled when first asked for; from then on property changes
 * go through UpdateEntry, InsertEntry or RemoveEntry, and these do nothing while the parent has no
 * HMENU or the item is hidden. Window messages enter at HandleMenuMessage, which finds the item by
 * command or sub-menu handle and then clicks, measures, draws or selects it. Popup menus share one
 * hidden message window and a list of the menus being shown. The command pool behind the
 * WM_COMMAND ids is shared by the whole program.
 */
#include "platform/forms/Menus.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

namespace {
// Commands are 16-bit (WM_COMMAND's low word) and unique in the program;
// 0 means none.
class TCommandPool {
public:
  // The search resumes after the number handed out last, so a freed one is not reused at once. The
  // modulus is 65535, so FNext runs 1..65535 and skips 0: from 0 it gives 1, and from 65535 it
  // gives 65535 % 65535 + 1 = 1.
  Word Take() {
    for (std::size_t N = 0; N < FUsed.size(); ++N) {
      FNext = FNext % (FUsed.size() - 1) + 1;
      if (!FUsed[FNext]) {
        FUsed[FNext] = true;
        return Word(FNext);
      }
    }
    throw EMenuError("Too many menu items");
  }
  void Give(Word C) {
    if (C) FUsed[C] = false;
  }

private:
  std::vector<bool> FUsed = std::vector<bool>(0x10000, false);
  std::size_t FNext = 0;
};
TCommandPool& Commands() {
  static TCommandPool P;
  return P;
}

void MenuIndexError() { throw EMenuError("Menu index out of range"); }

// Ties an item to its action: the action's state shows on the item.
class TMenuItemActionLink : public TActionLink {
public:
  // The item owns this link through FActionLink, so the plain FItem pointer stays valid as long as
  // the link exists.
  explicit TMenuItemActionLink(TMenuItem* Item) : TActionLink(Item), FItem(Item) {}
  void SetCaption(const AnsiString& V) override { FItem->SetCaption(V); }
  void SetChecked(bool V) override { FItem->SetChecked(V); }
  void SetEnabled(bool V) override { FItem->SetEnabled(V); }
  void SetHint(const AnsiString& V) override { FItem->SetHint(V); }
  void SetImageIndex(Integer V) override { FItem->SetImageIndex(V); }
  void SetShortCut(TShortCut V) override { FItem->SetShortCut(V); }
  void SetVisible(bool V) override { FItem->SetVisible(V); }

private:
  TMenuItem* FItem;
};

// The popup menus being shown, innermost last; the popup list window hands
// their messages to them.
std::vector<TPopupMenu*>& ShownPopups() {
  static std::vector<TPopupMenu*> L;
  return L;
}

class TPopupList : public TObject {
public:
  HWND Window() {
    // The window is made on first use, and made again if it has been destroyed in the meantime.
    if (!FWnd || !IsWindow(FWnd)) FWnd = AllocateHWnd(TWndMethod(this, &TPopupList::WndProc));
    return FWnd;
  }
  void WndProc(TMessage& Message) {
    // A copy, because a handler run below may show or free a popup menu, and changing the vector
    // would invalidate its iterators. The innermost menu is asked first.
    auto Shown = ShownPopups();
    for (auto It = Shown.rbegin(); It != Shown.rend(); ++It)
      if ((*It)->HandleMenuMessage(Message)) return;
    Message.Result = DefWindowProcA(FWnd, Message.Msg, Message.WParam, Message.LParam);
  }

private:
  HWND FWnd = nullptr;
};
TPopupList& PopupList() {
  static TPopupList L;
  return L;
}
}  // namespace

// Turns "Save && &Exit" into "Save & Exit". A lone "&" at the end is dropped too.
AnsiString StripHotkey(const AnsiString& Text) {
  AnsiString R;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '&') {
      if (I + 1 < Text.size() && Text[I + 1] == '&') {
        R += '&';
        ++I;
      }
      continue;
    }
    R += Text[I];
  }
  return R;
}

HWND PopupListWindow() { return PopupList().Window(); }

namespace {
// Whether Key is the character after the caption's lone "&".
bool MnemonicMatches(Word Key, const AnsiString& Caption) {
  // Only the first lone "&" counts. For "R&&D &Plan" the pair is skipped and "P" decides, in
  // either case. The bound I + 1 < size() also copes with an empty caption and a trailing "&".
  for (std::size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != '&') continue;
    if (Caption[I + 1] == '&') {
      ++I;
      continue;
    }
    const auto Shown = static_cast<unsigned char>(Caption[I + 1]);
    return std::toupper(Shown) == std::toupper(static_cast<unsigned char>(Key & 0xFF));
  }
  return false;
}
}  // namespace

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(Commands().Take()) {}

// Each child's destructor calls Remove on this item, which shrinks FItems and so ends the loop.
TMenuItem::~TMenuItem() {
  Destroying();
  while (!FItems.empty()) delete FItems.back();
  // Leaving the parent takes the entry out of the parent's HMENU before this item's own HMENU is
  // destroyed. The command number goes back last, when no entry carries it any more.
  if (FParent) FParent->Remove(this);
  FActionLink.reset();
  if (FHandle) DestroyMenu(FHandle);
  Commands().Give(FCommand);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) MenuIndexError();
  return FItems[std::size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) throw EMenuError("Menu item is nil");
  // Moving an item therefore takes two steps: unhook it from the old parent, then insert it.
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) MenuIndexError();
  // The walk up starts at this item, so it catches both an item added to itself and the topmost
  // item of this tree, which has no parent and so passes the test above.
  for (TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EMenuError("Menu item cannot contain itself");
  FItems.insert(FItems.begin() + Index, Item);
  // InsertEntry reads the parent's HMENU through FParent and finds its slot by searching the
  // parent's list, so both must be set first.
  Item->FParent = this;
  Item->InsertEntry();
  // The first item turns this one into a sub-menu on its parent's menu.
  if (FItems.size() == 1) UpdateEntry();
  MenuChanged();
}

void TMenuItem::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) MenuIndexError();
  TMenuItem* Item = FItems[std::size_t(Index)];
  // The entry goes while the item is still in the list with its parent set, since VisibleIndex
  // needs both to find the slot.
  Item->RemoveEntry();
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
  // With its last child gone, the item's entry turns from a sub-menu back into a plain command.
  if (FItems.empty()) UpdateEntry();
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
  Integer I = IndexOf(Item);
  if (I < 0) throw EMenuError("Menu item not found");
  Delete(I);
}

// The loop ends because each deleted item unhooks itself from FItems in its destructor.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : Integer(It - FItems.begin());
}

// Looks only at the direct children, not deeper, and returns the first match. Both captions are
// stripped and lowered, so "&open" finds "Open".
TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
  AnsiString Want = StripHotkey(ACaption);
  auto Lower = [](AnsiString S) {
    for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
    return S;
  };
  Want = Lower(Want);
  for (TMenuItem* I : FItems)
    if (Lower(StripHotkey(I->FCaption)) == Want) return I;
  return nullptr;
}

Integer TMenuItem::GetMenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* P = FParent;
  Integer Old = GetMenuIndex();
  // Value is the final position, counted with the item already taken out. With three items, moving
  // the first to 9 clamps to 2; Delete leaves two items, and Insert at 2 appends.
  Value = std::clamp(Value, 0, P->Count() - 1);
  if (Value == Old) return;
  P->Delete(Old);
  P->Insert(Value, this);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* I = this;
  while (I->FParent) I = I->FParent;
  return I->FMenu;
}

// Hidden items have no entry, so list index and HMENU slot differ: in A, hidden B, C, item C has
// index 2 but slot 1. The item must have a parent.
Integer TMenuItem::VisibleIndex() const {
  Integer N = 0;
  for (TMenuItem* I : FParent->FItems) {
    if (I == this) return N;
    if (I->FVisible) ++N;
  }
  return N;
}

bool TMenuItem::IsOwnerDraw() const {
  TMenu* M = GetParentMenu();
  // Titles on a menu bar are always the system's to draw.
  if (M && M->IsBar() && FParent && !FParent->FParent) return false;
  if (OnDrawItem.Assigned() || HasBitmap()) return true;
  // Images show only when the menu draws its items itself.
  return M && (M->GetOwnerDraw() || M->GetImages());
}

// Info.dwTypeData points into Text, so the caller must keep Text alive and unchanged until the
// system call that takes Info has returned.
void TMenuItem::FillInfo(MENUITEMINFOA& Info, AnsiString& Text) {
  Info = MENUITEMINFOA();
  Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  Info.fType = IsLine() ? MFT_SEPARATOR : MFT_STRING;
  if (FRadioItem) Info.fType |= MFT_RADIOCHECK;
  if (IsOwnerDraw()) Info.fType |= MFT_OWNERDRAW;
  Info.fState = (FChecked ? MFS_CHECKED : 0) | (FEnabled ? 0 : MFS_GRAYED) | (FDefault ? MFS_DEFAULT : 0);
  Info.wID = FCommand;
  // Handle() builds the sub-menu if needed, and filling that one comes back here for its items.
  // Inserting one entry can thus build the whole branch below it.
  Info.hSubMenu = FItems.empty() ? nullptr : Handle();
  Info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  Text = FCaption;
  // True for titles directly on a menu bar, which get no shortcut text.
  bool OnBar = FParent && !FParent->FParent && FParent->FMenu && FParent->FMenu->IsBar();
  if (FShortCut && !OnBar) {
    AnsiString S = ShortCutToText(FShortCut);
    // The tab puts the shortcut in the menu's right-hand column, as in "Open\tCtrl+O".
    if (!S.empty()) Text += "\t" + S;
  }
  Info.dwTypeData = Text.data();
}

void TMenuItem::InsertEntry() {
  // Without a parent HMENU nothing is lost: Handle() later inserts every visible item through
  // RebuildHandle.
  if (!FParent || !FParent->FHandle || !FVisible) return;
  MENUITEMINFOA Info;
  AnsiString Text;
  FillInfo(Info, Text);
  InsertMenuItemA(FParent->FHandle, UINT(VisibleIndex()), TRUE, &Info);
}

void TMenuItem::RemoveEntry() {
  if (!FParent || !FParent->FHandle || !FVisible) return;
  // RemoveMenu, unlike DeleteMenu, leaves an attached sub-menu alive. That HMENU belongs to the
  // item, which may be inserted again.
  RemoveMenu(FParent->FHandle, UINT(VisibleIndex()), MF_BYPOSITION);
}

void TMenuItem::UpdateEntry() {
  if (!FParent || !FParent->FHandle || !FVisible) return;
  MENUITEMINFOA Info;
  AnsiString Text;
  FillInfo(Info, Text);
  SetMenuItemInfoA(FParent->FHandle, UINT(VisibleIndex()), TRUE, &Info);
}

void TMenuItem::RebuildHandle() {
  if (!FHandle) return;
  // Slot 0 is removed each time because the remaining entries move down. The items are then
  // inserted in list order, so each one's VisibleIndex equals the number of entries already there.
  for (int N = GetMenuItemCount(FHandle); N > 0; --N) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  for (TMenuItem* I : FItems) I->InsertEntry();
}

HMENU TMenuItem::Handle() {
  if (!FHandle) {
    // FMenu is set only on a menu's root item, so only the root of a main menu becomes a bar.
    // FHandle must be assigned before RebuildHandle, which returns at once while it is null.
    FHandle = (FMenu && FMenu->IsBar()) ? CreateMenu() : CreatePopupMenu();
    RebuildHandle();
  }
  return FHandle;
}

void TMenuItem::MenuChanged() {
  // A tree that hangs under no menu has nobody to tell.
  if (TMenu* M = GetParentMenu()) M->MenuChanged();
}

void TMenuItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  UpdateEntry();
  MenuChanged();
}

// Acts only for a radio item. The siblings get SetChecked(false), which does not call back here,
// so there is no recursion.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent || !FRadioItem) return;
  for (TMenuItem* I : FParent->FItems)
    if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex && I->FChecked) I->SetChecked(false);
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value) TurnSiblingsOff();
  UpdateEntry();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateEntry();
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  if (Value) {
    // The flag is set before InsertEntry and, when hiding, cleared after RemoveEntry: both return
    // early for an item that is not visible.
    FVisible = true;
    InsertEntry();
  } else {
    RemoveEntry();
    FVisible = false;
  }
  MenuChanged();
}

void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // At most one sibling stays the default: the others are cleared before this one is set.
  if (Value && FParent)
    for (TMenuItem* I : FParent->FItems)
      if (I != this && I->FDefault) I->SetDefault(false);
  FDefault = Value;
  UpdateEntry();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  // An item that is already checked when it becomes a radio item takes over its group at once.
  if (FChecked) TurnSiblingsOff();
  UpdateEntry();
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A checked radio item moved into another group unchecks that group's former choice. The entry
  // does not hold the group, so it needs no update.
  if (FChecked) TurnSiblingsOff();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  UpdateEntry();
}

void TMenuItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  UpdateEntry();
}

// Reading the property creates an empty bitmap, which is why HasBitmap tests Empty() as well as
// the pointer.
TBitmap* TMenuItem::GetBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  if (!Value) {
    FBitmap.reset();
  } else {
    GetBitmap()->Assign(Value);
  }
  // Having a bitmap or not decides whether the entry is owner-drawn, so the entry's type has to be
  // set again.
  UpdateEntry();
}

TBasicAction* TMenuItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

// Clearing the action drops the link but leaves the item with the caption, state and other values
// it has.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuItemActionLink>(this);
  FActionLink->SetAction(Value);
  // Asks to be told when the action is freed; Notification then drops the link before it can point
  // to a dead object.
  Value->FreeNotification(this);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The comparison matters after a change of action: an earlier action may still send its notice,
  // and that must not drop the present link.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction()) FActionLink.reset();
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// With an action linked, the action runs first and OnClick is called only if Execute returns
// false; AutoCheck is then ignored. Without one, the check mark changes before OnClick, so the
// handler sees the new state.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck && !FActionLink) SetChecked(!FChecked);
  if (OnClick.Assigned() && !FActionLink) {
    OnClick(this);
  } else if (FActionLink) {
    if (!FActionLink->Execute(this) && OnClick.Assigned()) OnClick(this);
  }
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  if (OnMeasureItem.Assigned()) {
    OnMeasureItem(this, ACanvas, Width, Height);
    return;
  }
  if (IsLine()) {
    // A separator asks for no width, leaving that to the other items, and takes half a menu row in
    // height.
    Width = 0;
    Height = GetSystemMetrics(SM_CYMENU) / 2;
    return;
  }
  TMenu* M = GetParentMenu();
  TCustomImageList* Images = M ? M->GetImages() : nullptr;
  // DrawItem computes the glyph column the same way; the two must stay equal or captions get cut
  // off. With a 15-pixel check mark and 16-pixel images it is max(21, 22) = 22.
  int Column = GetSystemMetrics(SM_CXMENUCHECK) + 6;
  if (Images) Column = std::max(Column, Images->GetWidth() + 6);
  // Example: column 22, caption 60 and margin 16 make 98. A shortcut 40 wide adds 16 + 40, giving
  // 154.
  Width = Column + ACanvas->TextWidth(StripHotkey(FCaption)) + 16;
  if (FShortCut) Width += 16 + ACanvas->TextWidth(ShortCutToText(FShortCut));
  Height = std::max<Integer>(ACanvas->TextHeight("Qg") + 4, GetSystemMetrics(SM_CYMENUCHECK) + 2);
  if (Images) Height = std::max(Height, Images->GetHeight() + 4);
  if (HasBitmap()) Height = std::max(Height, FBitmap->GetHeight() + 4);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  if (OnDrawItem.Assigned()) {
    OnDrawItem(this, ACanvas, ARect, Selected);
    return;
  }
  // As the system draws an item: the selection bar, a glyph (image, bitmap
  // or check mark) in the check column, the caption with its mnemonic, the
  // shortcut right-aligned, bold for the default item, embossed when
  // disabled.
  HDC Dc = ACanvas->GetHandle();
  FillRect(Dc, &ARect, GetSysColorBrush(Selected && !IsLine() ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (IsLine()) {
    // A strip two pixels high around the middle: a row from 0 to 10 gives 4 to 6.
    TRect L{ARect.Left, (ARect.Top + ARect.Bottom) / 2 - 1, ARect.Right, (ARect.Top + ARect.Bottom) / 2 + 1};
    DrawEdge(Dc, &L, EDGE_ETCHED, BF_TOP);
    return;
  }
  TMenu* M = GetParentMenu();
  TCustomImageList* Images = M ? M->GetImages() : nullptr;
  int Column = GetSystemMetrics(SM_CXMENUCHECK) + 6;
  if (Images) Column = std::max(Column, Images->GetWidth() + 6);
  TRect Glyph{ARect.Left, ARect.Top, ARect.Left + Column, ARect.Bottom};
  COLORREF Ink = GetSysColor(!FEnabled ? COLOR_GRAYTEXT : Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  bool HasImage = (Images && FImageIndex >= 0 && FImageIndex < Images->Count()) || HasBitmap();
  if (HasImage) {
    // The picture takes the place of the check mark, so a sunken frame shows the checked state
    // instead.
    if (FChecked) {
      TRect Frame{Glyph.Left + 1, Glyph.Top + 1, Glyph.Right - 1, Glyph.Bottom - 1};
      DrawEdge(Dc, &Frame, BDR_SUNKENOUTER, BF_RECT);
    }
    // A valid index into the menu's image list wins over the item's own bitmap.
    if (Images && FImageIndex >= 0 && FImageIndex < Images->Count()) {
      Images->Draw(ACanvas, Glyph.Left + (Glyph.Width() - Images->GetWidth()) / 2,
                   Glyph.Top + (Glyph.Height() - Images->GetHeight()) / 2, FImageIndex, FEnabled);
    } else {
      ACanvas->Draw(Glyph.Left + (Glyph.Width() - FBitmap->GetWidth()) / 2,
                    Glyph.Top + (Glyph.Height() - FBitmap->GetHeight()) / 2, FBitmap.get());
    }
  } else if (FChecked) {
    DrawMenuCheckMark(Dc, Glyph, FRadioItem, Ink);
  }
  HFONT Bold = nullptr;
  if (FDefault) {
    LOGFONTA Lf;
    GetObjectA(ACanvas->Font()->GetHandle(), sizeof Lf, &Lf);
    Lf.lfWeight = 700;
    Bold = CreateFontIndirectA(&Lf);
  }
  HGDIOBJ OldFont = SelectObject(Dc, Bold ? HGDIOBJ(Bold) : HGDIOBJ(ACanvas->Font()->GetHandle()));
  int OldMode = SetBkMode(Dc, TRANSPARENT);
  // Leaves what MeasureItem planned for. At a width of 154 with column 22, 116 pixels remain:
  // caption 60, gap 16, shortcut 40.
  TRect T{ARect.Left + Column, ARect.Top, ARect.Right - 16, ARect.Bottom};
  AnsiString Caption = FCaption, Short = FShortCut ? ShortCutToText(FShortCut) : AnsiString();
  auto Text = [&](COLORREF C, int D) {
    SetTextColor(Dc, C);
    TRect R{T.Left + D, T.Top + D, T.Right + D, T.Bottom + D};
    DrawTextA(Dc, Caption.data(), int(Caption.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // DT_NOPREFIX keeps an "&" in the shortcut text literal, while in the caption it marks the
    // mnemonic.
    if (!Short.empty()) DrawTextA(Dc, Short.data(), int(Short.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  };
  // The embossed look comes from a light copy one pixel down and right, with the gray text drawn
  // over it. On the selection bar the light copy is left out.
  if (!FEnabled && !Selected) Text(GetSysColor(COLOR_3DHILIGHT), 1);
  Text(Ink, 0);
  SetBkMode(Dc, OldMode);
  // The old font goes back first, because a GDI font must not be deleted while it is selected into
  // a device context.
  SelectObject(Dc, OldFont);
  if (Bold) DeleteObject(Bold);
}

TComponent* TMenuItem::GetParentComponent() {
  // Top-level items name the menu as their parent, which keeps the internal root item out of the
  // streamed description.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Insert refuses an item that still has a parent, so the old one is left first. If Value is
  // neither a menu nor an item, the item ends up without a parent.
  if (FParent) FParent->Remove(this);
  if (auto* M = dynamic_cast<TMenu*>(Value)) M->Items()->Add(this);
  else if (auto* I = dynamic_cast<TMenuItem*>(Value)) I->Add(this);
}

void TMenuItem::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  TComponent* P = Reader->Parent();
  // An item already under P is left alone; setting the parent again would move it to the end of
  // the list.
  if (P && P != GetParentComponent() && (dynamic_cast<TMenu*>(P) || dynamic_cast<TMenuItem*>(P)))
    SetParentComponent(P);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Only items owned by Root are reported, so items made with another owner or none are not passed
  // on.
  for (TMenuItem* I : FItems)
    if (I->Owner() == Root) Proc(I);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* I = dynamic_cast<TMenuItem*>(Child); I && I->FParent == this) I->SetMenuIndex(Order);
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  FItems = new TMenuItem(this);
  // This back pointer marks the root; GetParentMenu climbs to the topmost item and reads it there.
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  Destroying();
  // Frees the items still in the tree, whoever owns them. They report changes on the way, but the
  // derived part of the menu is already gone, so the empty TMenu::MenuChanged runs and no bar is
  // redrawn.
  delete FItems;
  FItems = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // Images decide whether entries are owner-drawn, so existing entries are set again. The explicit
  // stack visits the whole tree without recursion.
  if (FItems->FHandle) {
    std::vector<TMenuItem*> Stack{FItems};
    while (!Stack.empty()) {
      TMenuItem* I = Stack.back();
      Stack.pop_back();
      I->UpdateEntry();
      Stack.insert(Stack.end(), I->FItems.begin(), I->FItems.end());
    }
  }
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  std::vector<TMenuItem*> Stack{FItems};
  while (!Stack.empty()) {
    TMenuItem* I = Stack.back();
    Stack.pop_back();
    I->UpdateEntry();
    Stack.insert(Stack.end(), I->FItems.begin(), I->FItems.end());
  }
  MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FSelected) FSelected = nullptr;
}

// Searches depth first in menu order: children are pushed in reverse, so A (with A1, A2) and B are
// visited as A, A1, A2, B, and the first match wins. The root itself is not searched, so callers
// compare its handle separately.
TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const {
  // 0 means no shortcut and would match the first item without one.
  if (Kind == fkShortCut && Value == 0) return nullptr;
  std::vector<TMenuItem*> Stack(FItems->FItems.rbegin(), FItems->FItems.rend());
  while (!Stack.empty()) {
    TMenuItem* I = Stack.back();
    Stack.pop_back();
    switch (Kind) {
      case fkCommand:
        if (I->FCommand == Value) return I;
        break;
      case fkHandle:
        if (I->FHandle && reinterpret_cast<UINT_PTR>(I->FHandle) == Value) return I;
        break;
      case fkShortCut:
        if (I->FShortCut == Value) return I;
        break;
    }
    Stack.insert(Stack.end(), I->FItems.rbegin(), I->FItems.rend());
  }
  return nullptr;
}

// True means the item was found, even if it is disabled and the click did nothing.
bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* I = FindItem(ACommand, fkCommand);
  if (!I) return false;
  I->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU AMenu) {
  if (FItems->FHandle == AMenu) {
    // Copies of the lists are walked here and below, since refreshing an action may run code that
    // adds or frees items.
    for (TMenuItem* I : std::vector<TMenuItem*>(FItems->FItems)) I->InitiateAction();
    return true;
  }
  TMenuItem* Item = FindItem(reinterpret_cast<UINT_PTR>(AMenu), fkHandle);
  if (!Item) return false;
  Item->InitiateAction();
  // The click comes before the children's list is copied, so items that the handler adds are
  // refreshed too.
  Item->Click();
  for (TMenuItem* I : std::vector<TMenuItem*>(Item->FItems)) I->InitiateAction();
  return true;
}

bool TMenu::IsShortCut(TShortCut AShortCut) {
  TMenuItem* Item = FindItem(AShortCut, fkShortCut);
  if (!Item) return false;
  // The parents are told first, as if their sub-menus opened: their
  // OnClick may enable or disable the item.
  std::vector<TMenuItem*> Chain;
  // Outermost parent first, without the root: for File > Recent > item the chain is File, Recent.
  for (TMenuItem* P = Item->FParent; P && P->FParent; P = P->FParent) Chain.insert(Chain.begin(), P);
  for (TMenuItem* P : Chain) {
    P->InitiateAction();
    // OnClick is called directly, not through Click, so a parent's AutoCheck and action do not run
    // just because a shortcut was pressed.
    if (P->OnClick.Assigned()) P->OnClick(P);
  }
  Item->InitiateAction();
  // Tested only now, after the handlers above have had their chance to change it. False lets the
  // caller try the key elsewhere.
  if (!Item->FEnabled) return false;
  Item->Click();
  return true;
}

bool TMenu::IsShortCut(TMessage& Message) {
  Word Key = Word(Message.WParam);
  // A modifier pressed on its own is no shortcut.
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  return IsShortCut(ShortCut(Key, KeyDataToShiftState(Message.LParam)));
}

bool TMenu::HandleMenuMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
      if (!DispatchPopup(HMENU(Message.WParam))) return false;
      Message.Result = 0;
      return true;
    case WM_COMMAND:
      // A nonzero LParam means that a control sent the command. The high word is 0 for a menu and
      // 1 for an accelerator; higher values are control notifications.
      if (Message.LParam != 0 || HIWORD(Message.WParam) > 1) return false;
      if (!DispatchCommand(LOWORD(Message.WParam))) return false;
      Message.Result = 0;
      return true;
    case WM_MENUSELECT: {
      UINT Flags = HIWORD(Message.WParam);
      HMENU Menu = HMENU(Message.LParam);
      TMenuItem* Item = nullptr;
      // This pair says that the menu has closed. Returning false lets the message travel on, so
      // other shown menus clear their selection as well.
      if (Flags == 0xFFFF && !Menu) {
        FSelected = nullptr;
        return false;
      }
      // For an entry that opens a sub-menu the low word is its position, not a command, so the
      // item is found through the sub-menu's handle.
      if (Flags & MF_POPUP) {
        if (HMENU Sub = GetSubMenu(Menu, LOWORD(Message.WParam))) Item = FindItem(reinterpret_cast<UINT_PTR>(Sub), fkHandle);
      } else {
        Item = FindItem(LOWORD(Message.WParam), fkCommand);
      }
      if (!Item) return false;
      FSelected = Item;
      if (Application) Application->SetHint(Item->GetHint());
      Message.Result = 0;
      return true;
    }
    case WM_MENUCHAR: {
      // Items this menu draws itself have no text the system could match,
      // so their mnemonics are looked up in the captions here.
      HMENU Menu = HMENU(Message.LParam);
      TMenuItem* Parent = FItems->FHandle == Menu ? FItems : FindItem(reinterpret_cast<UINT_PTR>(Menu), fkHandle);
      if (!Parent) return false;
      const Word Key = Word(static_cast<unsigned char>(LOWORD(Message.WParam)));
      std::vector<int> Hits;
      int Pos = 0, Current = -1;
      for (TMenuItem* I : Parent->FItems) {
        // Hidden items are not counted, because the answer must be a position in the HMENU.
        if (!I->FVisible) continue;
        if (I == FSelected) Current = Pos;
        if (!I->IsLine() && MnemonicMatches(Key, I->FCaption)) Hits.push_back(Pos);
        ++Pos;
      }
      if (Hits.empty()) return false;
      if (Hits.size() == 1) {
        Message.Result = MAKELRESULT(Hits[0], MNC_EXECUTE);
      } else {
        // Several items share it: the next one after the selection is selected.
        auto Next = std::upper_bound(Hits.begin(), Hits.end(), Current);
        // With hits at 1 and 4, selection 1 leads to 4, selection 4 wraps round to 1, and no
        // selection (-1) leads to 1.
        Message.Result = MAKELRESULT(Next == Hits.end() ? Hits[0] : *Next, MNC_SELECT);
      }
      return true;
    }
    case WM_MEASUREITEM: {
      auto* M = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      if (!M || M->CtlType != ODT_MENU) return false;
      TMenuItem* Item = FindItem(M->itemID, fkCommand);
      if (!Item) return false;
      // This message brings no device context, so the screen's serves for measuring text. The
      // inner block ends the canvas's life before the context is released.
      HDC Dc = GetDC(nullptr);
      {
        TCanvas C;
        C.SetHandle(Dc);
        C.SetFont(Screen->MenuFont());
        Integer W = Integer(M->itemWidth), H = Integer(M->itemHeight);
        Item->MeasureItem(&C, W, H);
        // A negative size from a handler would become a huge unsigned number, so it is raised to
        // 0.
        M->itemWidth = UINT(std::max(0, W));
        M->itemHeight = UINT(std::max(0, H));
        C.SetHandle(nullptr);
      }
      ReleaseDC(nullptr, Dc);
      Message.Result = 1;
      return true;
    }
    case WM_DRAWITEM: {
      auto* D = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (!D || D->CtlType != ODT_MENU) return false;
      TMenuItem* Item = FindItem(D->itemID, fkCommand);
      if (!Item) return false;
      // The context belongs to the system, so whatever a draw handler changes in it is undone by
      // RestoreDC.
      int Saved = SaveDC(D->hDC);
      {
        TCanvas C;
        C.SetHandle(D->hDC);
        C.SetFont(Screen->MenuFont());
        Item->DrawItem(&C, D->rcItem, (D->itemState & ODS_SELECTED) != 0);
        C.SetHandle(nullptr);
      }
      RestoreDC(D->hDC, Saved);
      Message.Result = 1;
      return true;
    }
    default: return false;
  }
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::SetChildOrder(TComponent* Child, Integer Order) { FItems->SetChildOrder(Child, Order); }

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Leaving the list stops messages to this menu and tells a Popup call still in progress that the
// menu is gone.
TPopupMenu::~TPopupMenu() { std::erase(ShownPopups(), this); }

HWND TPopupMenu::WindowHandle() const { return PopupListWindow(); }

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup.Assigned()) OnPopup(Sender);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  PopupPoint = {X, Y};
  // Comes before the handle and the actions are used, so that OnPopup can still add or change
  // items.
  DoPopup(this);
  // Count is read again on each round, since an action's update may change the list.
  for (Integer I = 0; I < Items()->Count(); ++I) Items()->Items(I)->InitiateAction();
  // Indexed by TPopupAlignment, so the order must stay left, right, center.
  static const UINT Align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  // TPM_RETURNCMD makes the tracking call return the chosen command instead of sending WM_COMMAND,
  // so the click happens below, after the menu has closed.
  UINT Flags = TPM_RETURNCMD | Align[Alignment] | (TrackButton == tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON);
  HWND Wnd = PopupListWindow();
  HMENU H = Handle();
  // The list is static and outlives the menu, so this reference can still be used after tracking
  // even if the menu itself was freed.
  auto& Shown = ShownPopups();
  Shown.push_back(this);
  UINT Command = 0;
  try {
    Command = UINT(TrackPopupMenuEx(H, Flags, X, Y, Wnd, nullptr));
  } catch (...) {
    std::erase(Shown, this);
    throw;
  }
  // A handler may have freed the menu while it showed.
  auto It = std::find(Shown.begin(), Shown.end(), this);
  // From here on no member may be touched if the menu is gone; the search compared only the
  // pointer's value.
  if (It == Shown.end()) return;
  // Taken off the list before the click, so the handler may free this menu or show it again.
  // Command 0 means that nothing was chosen.
  Shown.erase(It);
  if (Command) DispatchCommand(Word(Command));
}

// ---------------------------------------------------------------------------
// TMainMenu

HWND TMainMenu::WindowHandle() const { return FForm && FForm->HandleAllocated() ? FForm->Handle() : nullptr; }

void TMainMenu::MenuChanged() {
  // Windows does not repaint a visible menu bar by itself when its menu changes. Before the form
  // has a window there is nothing to redraw.
  if (HWND W = WindowHandle()) DrawMenuBar(W);
}

// ---------------------------------------------------------------------------

TMenuItem* NewItem(const AnsiString& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   const TNotifyEvent& AOnClick, Integer AHelpContext, const AnsiString& AName) {
  // Made without an owner: the caller must free it until it is inserted, after which the parent
  // item does. With no parent yet, the setters touch no HMENU.
  auto* I = new TMenuItem(nullptr);
  I->SetName(AName);
  I->SetCaption(ACaption);
  I->SetShortCut(AShortCut);
  I->SetChecked(AChecked);
  I->SetEnabled(AEnabled);
  I->OnClick = AOnClick;
  I->HelpContext = AHelpContext;
  return I;
}

TMenuItem* NewLine() {
  auto* I = new TMenuItem(nullptr);
  // IsLine recognizes a separator by exactly this caption.
  I->SetCaption("-");
  return I;
}

void RegisterMenusClasses() {
  RegisterClasses({TMenuItem::StaticClass(), TPopupMenu::StaticClass(), TMainMenu::StaticClass()});
}
