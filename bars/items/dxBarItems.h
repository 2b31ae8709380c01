// dxBarItems.h — the item kinds of the bar library: buttons, sub-menu items,
// container and list items (which generate entries into the menu that shows
// them), and the window items (edit and combo) whose controls host an edit
// window while the user types.
//
// A sub-item owns the item links of its menu. A list item owns the buttons
// it generates while a menu shows it. A window item keeps the committed
// value (Text, ItemIndex); its controls edit and commit into it.
#pragma once
#include <memory>
#include <vector>
#include "bars/items/dxBarItem.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListCtrls.h"

class TStringList;
class TStrings;
class TdxBarComboStrings;

class TdxBarButton : public TdxBarItem {
  SX_CLASS(TdxBarButton, TdxBarItem)
public:
  explicit TdxBarButton(TComponent* AOwner);
  static void Published(TPublished<TdxBarButton>& P);

  TdxBarButtonStyle GetButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TdxBarButtonStyle Value);
  bool GetDown() const { return FDown; }
  // Only a checked button goes down. Pressing one checked button of a group
  // (any non-zero GroupIndex) releases the others; the last one pressed of
  // a group with AllowAllUp false stays down.
  void SetDown(bool Value);
  // Kept only for a checked button (0 otherwise).
  Integer GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  // Shared by every button of the group.
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  TdxBarPaintStyle GetPaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxBarPaintStyle Value);
  TdxBarPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
  // Not owned: the button forgets the menu when the menu is freed.
  void SetDropDownMenu(TdxBarPopupMenu* Value);
  // A shortcut toggles a checked button here; a click through its control
  // toggles in the control, so each click toggles once.
  void Click() override;
  // On a toolbar only a link that shows its caption has an accelerator.
  bool CanSelectByKey(const TdxBarItemLink* ALink) const override;
  // The customizing popup offers its links the paint-style choices.
  virtual bool CanChangePaintStyle() const { return true; }
  // Down is written only when no action supplies it as Checked.
  bool IsDownStored() const;
  // In a menu: whether a click closes the menus (a toolbar always does).
  bool GetCloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
  // Without it the arrow part of a drop-down button opens nothing.
  bool GetDropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool Value);
  // A sunken frame around the button, which grows by it.
  bool GetLowered() const { return FLowered; }
  void SetLowered(bool Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The other checked buttons of the manager with this GroupIndex.
  std::vector<TdxBarButton*> GroupMembers() const;
  bool FCloseSubMenuOnClick = true;
  bool FDropDownEnabled = true;
  bool FLowered = false;
  bool FAllowAllUp = false;
  TdxBarButtonStyle FButtonStyle = bsDefault;
  bool FDown = false;
  TdxBarPopupMenu* FDropDownMenu = nullptr;
  Integer FGroupIndex = 0;
  TdxBarPaintStyle FPaintStyle = psStandard;
};

class TCustomdxBarSubItem : public TdxBarItem {
  SX_CLASS(TCustomdxBarSubItem, TdxBarItem)
public:
  explicit TCustomdxBarSubItem(TComponent* AOwner);
  ~TCustomdxBarSubItem() override;
  static void Published(TPublished<TCustomdxBarSubItem>& P);
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  // Published accessors of ItemLinks (assigning copies the links), for the
  // kinds that publish it.
  TdxBarItemLinks* GetItemLinksProp() const { return FItemLinks.get(); }
  void SetItemLinksProp(TdxBarItemLinks* Value);
  bool CanClick() const override { return false; }
  bool ContainsItem(TdxBarItem* AItem) const;
  // May Item be placed into the menu of Owner: not when that would make a
  // menu contain itself (Owner is Item, or Item's menus reach Owner, or the
  // drop-down menu of the button Item does).
  static bool CanContainItem(const TCustomdxBarSubItem* Owner, TdxBarItem* Item);
  // Width of the side bar its menu reserves and paints through OnPaintBar
  // (never below 0).
  Integer GetBarSize() const { return FBarSize; }
  void SetBarSize(Integer Value);
  // The menu offers a strip to tear it off as the DetachingBar toolbar.
  bool GetDetachable() const { return FDetachable; }
  void SetDetachable(bool Value) { FDetachable = Value; }
  // The bar that stands for the torn-off menu, by index (-1: none; an
  // index out of range is -1).
  Integer GetDetachingBar() const;
  void SetDetachingBar(Integer Value);
  TdxBar* DetachingBarObject() const { return FDetachingBar; }
  void BarRemoved(TdxBar* ABar) {
    if (FDetachingBar == ABar) FDetachingBar = nullptr;
  }
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  virtual bool CanCustomizeItems() const { return true; }
  // Called by the menu window.
  virtual void DoPaintBar(TCanvas* ACanvas, const TRect& R) {
    if (OnPaintBar) OnPaintBar(this, ACanvas, R);
  }
  virtual void DoPopup() {
    if (OnPopup) OnPopup(this);
  }
  virtual void DoCloseUp() {
    if (OnCloseUp) OnCloseUp(this);
  }
  virtual void DoDetaching() {
    if (OnDetaching) OnDetaching(this);
  }
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDetaching;
  TNotifyEvent OnPopup;
  TdxBarPaintSubMenuBarEvent OnPaintBar;

  void Loaded() override;

protected:
  void ManagerChanged() override;

private:
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  Integer FPendingDetachingBar = -1;
  void ResolveDetachingBar(Integer Value);
  Integer FBarSize = 0;
  bool FDetachable = false;
  bool FShowCaption = true;
  TdxBar* FDetachingBar = nullptr;
};

class TdxBarSubItem : public TCustomdxBarSubItem {
  SX_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
  explicit TdxBarSubItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  static void Published(TPublished<TdxBarSubItem>& P);
  // May the user change its entries while customizing.
  bool GetAllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool CanCustomizeItems() const override { return !InternalUse; }
  // Set on the sub-items the customization popups build for themselves.
  bool InternalUse = false;

private:
  bool FAllowCustomizing = true;
};

// A sub-item whose entries are generated when a menu shows it, in place of
// its own link.
class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
  SX_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
  explicit TCustomdxBarContainerItem(TComponent* AOwner) : TCustomdxBarSubItem(AOwner) {}
  static void Published(TPublished<TCustomdxBarContainerItem>& P);
  // A menu that shows the item calls these: the generated entries go into
  // Links from Index on, for the container's own Link (NeedData: the first
  // expansion of the item in that menu, when OnGetData may refill it), and
  // come out again from Index when the menu closes.
  virtual void AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData);
  virtual void DeleteListItems(TdxBarItemLinks*, Integer) {}
  virtual void ClearItemList() { FNeedsClear = false; }
  // In a menu the entries stand in place of the item's own link.
  virtual bool ReplacesOwnLink() const { return true; }
  // A menu that expanded the item closed: the next expansion starts afresh.
  void SetNeedsClear() { FNeedsClear = true; }
  bool InGetData() const { return FInGetData; }
  bool HasContent() const override { return static_cast<bool>(OnGetData); }
  // Its own links changed: whether it has something to show may have too.
  virtual void ItemLinksChanged();
  TNotifyEvent OnGetData;

protected:
  // Adds a link to AItem at Index of Links as an entry of Owner: it takes
  // Owner's use count and stands next to it in the recent order.
  static TdxBarItemLink* InsertEntry(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Owner, TdxBarItem* AItem);
  // Frees the entries that follow their owner link at Index - 1.
  static void DeleteEntries(TdxBarItemLinks* Links, Integer Index);

private:
  bool FInGetData = false;
  bool FNeedsClear = false;
};

// Its own links, copied into the menu that shows it.
class TdxBarContainerItem : public TCustomdxBarContainerItem {
  SX_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarContainerItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {}
  static void Published(TPublished<TdxBarContainerItem>& P);
  void AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData) override;
  void DeleteListItems(TdxBarItemLinks* Links, Integer Index) override;
  bool HasContent() const override;
  virtual bool HasVisibleItems() const;
};

// One generated entry per string of Items; a string "-" is a separator.
class TdxBarListItem : public TCustomdxBarContainerItem {
  SX_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
  explicit TdxBarListItem(TComponent* AOwner);
  ~TdxBarListItem() override;
  static void Published(TPublished<TdxBarListItem>& P);

  TStringList* Items() const { return FItems.get(); }
  TStrings* GetItems() const;
  void SetItems(TStrings* Value);
  Integer GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  // The index among the non-separator strings; -1 when ItemIndex designates
  // no string (also when it lies just past the end).
  Integer GetDataIndex() const;
  void SetDataIndex(Integer Value);
  bool GetShowCheck() const { return FShowCheck; }
  void SetShowCheck(bool Value) { FShowCheck = Value; }
  bool GetShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool Value) { FShowNumbers = Value; }
  static bool IsSeparator(const AnsiString& S) { return S == "-"; }
  // The text an entry shows for its string S (kinds of list shorten it).
  virtual AnsiString GetDisplayText(const AnsiString& S) const { return S; }
  // The caption of the N-th entry (from 0) for the string S.
  AnsiString EntryCaption(Integer N, const AnsiString& S) const;

  void AddListItems(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool NeedData) override;
  void DeleteListItems(TdxBarItemLinks* Links, Integer Index) override;
  void ClearItemList() override;
  bool HasContent() const override;
  // Choosing an entry; opening the list's own menu from a toolbar is none.
  void DoClick() override;
  // The buttons generated for the entries, while some menu shows them.
  Integer GeneratedCount() const { return Integer(FButtons.size()); }

private:
  void EntryClick(TObject* Sender);
  void ButtonDestroyed(TObject* Sender);
  void ItemsChanged(TObject* Sender);
  bool OwnLinkActive() const;
  std::unique_ptr<TStringList> FItems;
  std::vector<TdxBarButton*> FButtons;
  Integer FItemIndex = -1;
  bool FShowCheck = false;
  bool FShowNumbers = true;
};

// An item whose control hosts an edit window.
class TdxBarWindowItem : public TdxBarItem {
  SX_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  explicit TdxBarWindowItem(TComponent* AOwner) : TdxBarItem(AOwner) {}
  static void Published(TPublished<TdxBarWindowItem>& P);
  bool CanClick() const override { return false; }
  // Text is ANSI for callers and the stored form; the characters typed or
  // set in any script stay beside it (GetWideText), where Text has '?' for
  // what the ANSI code page lacks.
  const AnsiString& GetText() const { return FText; }
  // Nothing happens when Value is Text already; else the characters become
  // Value's.
  virtual void SetText(const AnsiString& Value);
  WideString GetWideText() const;
  // Text becomes Value's ANSI form through SetText (the kinds that adjust
  // to a new text see it there), keeping Value's characters.
  void SetWideText(const WideString& Value);
  // Starts editing in the first link whose control is shown (and, with
  // VisibleBarsOnly, whose bar window is visible): its toolbar takes the
  // keyboard with that control. EInvalidCast when that link is in a menu,
  // which cannot hold the keyboard for an edit.
  virtual void SetFocus(bool VisibleBarsOnly = false);
  // The text being typed (the editing link's edit window), else Text.
  AnsiString GetCurText() const;
  // While a link edits only its edit window takes the text (Text follows
  // when it is committed); otherwise Text.
  void SetCurText(const AnsiString& Value);
  // The same two in characters of any script.
  WideString GetCurWideText() const;
  void SetCurWideText(const WideString& Value);
  // The editing control's notifications: typed text changed, the edit
  // window got or lost the focus, its keys (a key set to 0 goes no further).
  virtual void CurChange();
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  TNotifyEvent OnChange, OnCurChange, OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

protected:
  void Change();
  // The characters of a Value being set through SetText: those SetWideText
  // hands on when Value is their ANSI form, else Text's own when Value is
  // Text, else Value read in the ANSI code page. For the kinds' SetText
  // before they pass Value on.
  WideString IncomingWideText(const AnsiString& Value) const;
  // Stores Value and its characters, then repaints and fires OnChange when
  // either changed; no kind's SetText runs.
  void StoreText(const AnsiString& Value, const WideString& Chars);

private:
  AnsiString FText;
  // Valid while its ANSI form is FText.
  WideString FWideText;
  // Set by SetWideText for the SetText it calls.
  const WideString* FIncomingChars = nullptr;
};

class TCanvas;

class TdxBarEdit : public TdxBarWindowItem {
  SX_CLASS(TdxBarEdit, TdxBarWindowItem)
public:
  explicit TdxBarEdit(TComponent* AOwner) : TdxBarWindowItem(AOwner) {}
  static void Published(TPublished<TdxBarEdit>& P);
  Integer GetWidth() const { return FWidth; }
  void SetWidth(Integer Value);  // never below 20
  Integer GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value) { FMaxLength = Value < 0 ? 0 : Value; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // Whether a toolbar shows the caption before the box (a menu always does).
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // On a toolbar only an edit that shows its caption has an accelerator.
  bool CanSelectByKey(const TdxBarItemLink* ALink) const override;
  // The value Link's control shows while it has no edit window, on the
  // canvas the painter has prepared: the look writes the text (the typed
  // one when Link is the one editing).
  virtual void DrawEditText(TCanvas* Canvas, TdxBarItemLink* Link, const TRect& R);

private:
  Integer FMaxLength = 0;
  bool FReadOnly = false;
  bool FShowCaption = false;
  Integer FWidth = 100;
};

class TCustomdxBarCombo;
using TdxBarGetDropDownWindowEvent = TEvent<void(TCustomdxBarCombo* Sender, HWND& Window)>;
using TdxBarCheckKeyForDropDownWindowEvent =
    TEvent<void(TCustomdxBarCombo* Sender, Word Key, TShiftState Shift, bool& AcceptKey)>;

// An edit with a drop-down window: the control drops it down (its button,
// F4, Alt+Down) at a screen point below the box, or right of it in a menu.
class TCustomdxBarCombo : public TdxBarEdit {
  SX_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  explicit TCustomdxBarCombo(TComponent* AOwner) : TdxBarEdit(AOwner) {}
  static void Published(TPublished<TCustomdxBarCombo>& P);
  // Fires OnDropDown, then shows GetDropDownWindow (when there is one) at
  // the point, moved to stay on the work area.
  virtual void DropDownAt(Integer X, Integer Y);
  // Hides the drop-down window and fires OnCloseUp.
  virtual void CloseDropDown();
  // The drop-down window: the one OnGetDropDownWindow gives (nil without).
  virtual HWND GetDropDownWindow();
  // Whether a key typed while the window is down goes to that window.
  virtual bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift);
  // The active link's control has its drop-down open.
  bool IsDroppedDown() const;
  // The link whose control drops the window down (nil while closed).
  TdxBarItemLink* DropLink() const { return FDropLink; }
  void SetDropLink(TdxBarItemLink* Value) { FDropLink = Value; }
  bool GetShowEditor() const { return FShowEditor; }
  void SetShowEditor(bool Value);
  TNotifyEvent OnDropDown, OnCloseUp;
  TdxBarGetDropDownWindowEvent OnGetDropDownWindow;
  TdxBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;

protected:
  virtual void InitDropDownWindow() {}
  virtual void AfterDropDown() {}
  // Keeps a window of size W x H at (X, Y) on the work area beside the
  // active link (LW x LH): below it, or right of it in a menu or a
  // vertical toolbar, flipped to the side with more room.
  void AdjustDropDownPosition(Integer& X, Integer& Y, Integer W, Integer H) const;

private:
  bool FShowEditor = true;
  TdxBarItemLink* FDropLink = nullptr;
};

class TdxBarCustomCombo;
class TdxBarDropDownListBox;
using TdxBarDrawItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TdxBarMeasureItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, Integer& AHeight)>;

// A combo whose drop-down window is a list of its strings.
class TdxBarCustomCombo : public TCustomdxBarCombo {
  SX_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* AOwner);
  ~TdxBarCustomCombo() override;
  static void Published(TPublished<TdxBarCustomCombo>& P);
  TStringList* Items() const;
  // Entries in any script (typed text kept as a history, names of other
  // scripts): added or inserted with their characters, which the list
  // shows and the text takes when one is chosen; Items reads their ANSI
  // form.
  Integer AddWideItem(const WideString& S);
  void InsertWideItem(Integer Index, const WideString& S);
  // The entry's characters (its ANSI form read as such when it was added
  // through Items).
  WideString GetWideItem(Integer Index) const;
  Integer GetItemIndex() const { return FItemIndex; }
  // Out-of-range values become -1; OnChange fires on every index change.
  void SetItemIndex(Integer Value);
  void SetText(const AnsiString& Value) override;
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  Integer GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value < 1 ? 1 : Value; }
  // 0: as wide as the box (or the widest string).
  Integer GetDropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value < 0 ? 0 : Value; }
  // 0: the font's height.
  Integer GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value < 0 ? 0 : Value; }
  // The first string with the longest common prefix with T (ignoring
  // case); -1 for an empty T or when none starts alike. Entries compare by
  // their characters.
  Integer FindItem(const AnsiString& T) const;
  Integer FindWideItem(const WideString& T) const;
  // The index the user is at: the editing control's, else ItemIndex.
  Integer GetCurItemIndex() const;
  // The list window (created with the item, shown while dropped down).
  TdxBarDropDownListBox* ListWindow() const { return FList; }

  void DropDownAt(Integer X, Integer Y) override;
  void CloseDropDown() override;
  HWND GetDropDownWindow() override;
  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  // A row of the list (Index -1: the text without an entry): OnDrawItem,
  // else the text on the row's colours.
  virtual void DrawItem(Integer Index, const TRect& R, TOwnerDrawState State);
  // The edit area shows the link's current entry drawn as a row would be
  // (OnDrawItem included), on Canvas's colours.
  void DrawEditText(TCanvas* Canvas, TdxBarItemLink* Link, const TRect& R) override;
  // True while DrawItem draws the entry into an edit area.
  bool DrawingInEdit() const { return FDrawingInEdit; }
  virtual void MeasureItem(Integer Index, Integer& Height);
  virtual void MeasureItemWidth(Integer Index, Integer& Width);
  // The canvas a row is drawn on: the list's, or the one another list
  // showing the rows has lent (nil gives the list's back).
  TCanvas* GetItemCanvas() const;
  void SetItemCanvas(TCanvas* ACanvas) { FItemCanvas = ACanvas; }
  virtual Integer CalcDropDownWidth();
  // A row chosen in the list: ItemIndex takes it.
  virtual void ChooseItem(Integer Index) { SetItemIndex(Index); }
  // The list follows the typed text: the entry it names is highlighted.
  void SyncList(const WideString& Typed, Integer& CurIndex);
  TdxBarDrawItemEvent OnDrawItem;
  TdxBarMeasureItemEvent OnMeasureItem;

protected:
  void InitDropDownWindow() override;
  void AfterDropDown() override;

private:
  void ItemsChanged(TObject* Sender);
  // The entry holding the characters Chars (ignoring case), or -1.
  Integer IndexOfText(const WideString& Chars) const;
  Integer FDropDownCount = 8;
  Integer FDropDownWidth = 0;
  Integer FItemHeight = 0;
  std::unique_ptr<TdxBarComboStrings> FItems;
  Integer FItemIndex = -1;
  bool FSorted = false;
  TdxBarDropDownListBox* FList = nullptr;  // owned
  TCanvas* FItemCanvas = nullptr;
  bool FDrawingInEdit = false;
};

class TdxBarCombo : public TdxBarCustomCombo {
  SX_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  explicit TdxBarCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {}
  static void Published(TPublished<TdxBarCombo>& P);
  TStrings* GetItemsProp() const;
  void SetItemsProp(TStrings* Value);
};
