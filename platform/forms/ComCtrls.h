// ComCtrls.h — the class library's common controls: TTreeView over the
// tree-view window class, TListView over the list-view window class, and
// TPageControl with its TTabSheet pages (drawn by the library itself).
//
// Ownership. A TTreeNode belongs to its TTreeNodes: it is made when an item
// is added and freed when the window reports the item deleted, so a node
// pointer is valid until its item goes. A TListItem belongs to its
// TListItems the same way. When the window is recreated the items are
// saved and rebuilt; the node and item objects are rebuilt with them.
#pragma once
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/TabStrip.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Strings.h"
#include "platform/win/CommCtrl.h"

// Wraps the Win32 tree view, list view, up-down and progress bar in component classes, and adds a
// page control that draws its own tabs. For trees and lists, the window holds the order and the
// shape, while node and item objects cache text, image index and a data pointer, so a change has
// to reach both sides. Window messages come in through WndProc and Dispatch, and the virtual hooks
// and events let a program react or refuse. The page control has no window items behind it: its
// tab strip is worked out from the list of sheets when asked for.
class TCustomTreeView;
class TTreeNodes;
class TCustomListView;
class TListItems;

SX_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
SX_ENUM(TSortType, stNone, stData, stText, stBoth)
SX_ENUM(TItemChange, ctText, ctImage, ctState)
// Not TSearchDirection: the editor's search options own that name.
SX_ENUM(TItemSearchDirection, sdLeft, sdRight, sdAbove, sdBelow, sdAll)
SX_ENUM(TItemState, isNone, isCut, isDropHilited, isFocused, isSelected, isActivating)
using TItemStates = TSet<TItemState>;

// ---------------------------------------------------------------------------
// Tree view

class TTreeNode : public TPersistent {
  SX_CLASS(TTreeNode, TPersistent)
public:
  // FItemId starts null, so a new node is not yet tied to a window item. It has no public setter,
  // which leaves linking the two to this class and its friends.
  explicit TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

  TTreeNodes* Owner() const { return FOwner; }
  // Defined out of line because TTreeNodes is only forward-declared at this point, so its Owner
  // cannot be called here.
  TCustomTreeView* TreeView() const;
  HTREEITEM ItemId() const { return FItemId; }
  // Answers from the cached FText without asking the window. The result is a reference into the
  // node: copy it if it must outlive the node or a later SetText.
  const AnsiString& GetText() const { return FText; }
  void SetText(const AnsiString& Value);
  void* GetData() const { return FData; }
  // Stores the bare pointer. The node declares no destructor and knows no type for the data, so
  // whoever set it must free what it points to.
  void SetData(void* Value) { FData = Value; }
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer GetSelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  // A button shows even before children exist (expanding on demand).
  bool GetHasChildren() const;
  void SetHasChildren(bool Value);
  bool GetExpanded() const;
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool GetSelected() const;
  void SetSelected(bool Value);
  bool GetDropTarget() const;
  void SetDropTarget(bool Value);

  // No field holds a node's relatives, so the parent, child and sibling getters depend on the
  // window's items. Relative yields an item handle, and TTreeNodes::GetNode is what maps a handle
  // back to its node.
  TTreeNode* GetParent() const;
  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // Depth first, over collapsed nodes too.
  TTreeNode* GetNext() const;
  Integer Count() const;
  TTreeNode* Item(Integer Index) const;
  Integer Index() const;
  Integer Level() const;
  bool IsVisible() const;

  void Delete();
  void DeleteChildren();
  void MakeVisible();
  bool AlphaSort(bool Recurse = false);
  // SortProc is a Win32 tree-view compare callback: it gets the lParam values of two items plus
  // Data, and returns a negative number, zero or a positive number for before, equal or after.
  bool CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse = false);
  TRect DisplayRect(bool TextOnly) const;
  // Starts editing the label in place; false when the view (ReadOnly) or
  // OnEditing refused.
  bool EditText();
  // Ends a running edit of the view: Cancel drops the typed text.
  void EndEdit(bool Cancel);
  void Assign(TPersistent* Source) override;

private:
  // Both friends can write FItemId and the cached fields directly, past the setters. When the
  // meaning of a field changes, check TTreeNodes and TCustomTreeView as well as this class.
  friend class TTreeNodes;
  friend class TCustomTreeView;
  HWND Wnd() const;
  HTREEITEM Relative(WPARAM Code) const;
  UINT State() const;

  TTreeNodes* FOwner;
  HTREEITEM FItemId = nullptr;
  AnsiString FText;
  void* FData = nullptr;
  // Tree nodes start at image 0, unlike TListItem, which starts at -1. A node given no index
  // therefore refers to the first picture of the view's image list.
  Integer FImageIndex = 0;
  Integer FSelectedIndex = 0;
};

// Owns the node objects but keeps no order of its own: FNodes is a hash set, so depth-first
// positions and parentage have to come from the window's items.
class TTreeNodes : public TPersistent {
  SX_CLASS(TTreeNodes, TPersistent)
public:
  explicit TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}
  ~TTreeNodes() override;

  TCustomTreeView* Owner() const { return FOwner; }
  Integer Count() const;
  // The node at Index in depth-first order.
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstNode() const;
  // The node of an item of the window, or nil.
  TTreeNode* GetNode(HTREEITEM ItemId) const;

  // The same as AddObject with a null data pointer, just as AddChild is AddChildObject with one.
  // Changes to how nodes are added belong in the two Object versions.
  TTreeNode* Add(TTreeNode* Sibling, const AnsiString& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const AnsiString& S);
  TTreeNode* AddChild(TTreeNode* Parent, const AnsiString& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const AnsiString& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const AnsiString& S);
  // Before Sibling (at the end of the top level when nil).
  TTreeNode* Insert(TTreeNode* Sibling, const AnsiString& S);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  // Copies the nodes (texts, images, data, shape) of another TTreeNodes.
  void Assign(TPersistent* Source) override;

private:
  friend class TCustomTreeView;
  friend class TTreeNode;
  HWND Wnd() const;
  // Works with raw item handles instead of nodes. That type also covers the Win32 markers
  // TVI_ROOT, TVI_FIRST and TVI_LAST, so one routine can serve top-level, first and last
  // placement.
  TTreeNode* InsertItem(HTREEITEM Parent, HTREEITEM After, const AnsiString& S, void* Ptr);
  void Forget(TTreeNode* Node);

  TCustomTreeView* FOwner;
  // The set holds plain pointers, so destroying or clearing it frees no node. A node must leave
  // the set when it is deleted, or a later sweep over the set would free it twice. The iteration
  // order is unspecified and says nothing about the order in the tree.
  std::unordered_set<TTreeNode*> FNodes;  // owned
  // Kept as a count, not a flag, so that BeginUpdate and EndUpdate pairs can nest; each
  // BeginUpdate needs its own EndUpdate.
  Integer FUpdateCount = 0;
};

using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVCompareEvent = TEvent<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data, Integer& Compare)>;
using TTVEditingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEvent<void(TObject* Sender, TTreeNode* Node, AnsiString& S)>;

class TCustomTreeView : public TWinControl {
  SX_CLASS(TCustomTreeView, TWinControl)
public:
  explicit TCustomTreeView(TComponent* AOwner);
  // Must be defined where TSavedNode is complete, because destroying FSaved destroys a vector of
  // them. Defaulting it in this header would not compile; the same goes for the constructor, which
  // may have to destroy the members if it throws.
  ~TCustomTreeView() override;

  TTreeNodes* GetItems() const { return FTreeNodes.get(); }
  // Copies the nodes of Value into the view's own TTreeNodes. The caller keeps ownership of Value,
  // and pointers to its nodes do not become pointers to nodes of this view.
  void SetItems(TTreeNodes* Value) { FTreeNodes->Assign(Value); }
  TTreeNode* GetSelected() const;
  void SetSelected(TTreeNode* Value);
  TTreeNode* GetTopItem() const;
  TTreeNode* GetDropTarget() const;
  void SetDropTarget(TTreeNode* Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool GetShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { SetStyleFlag(FShowButtons, Value); }
  bool GetShowLines() const { return FShowLines; }
  void SetShowLines(bool Value) { SetStyleFlag(FShowLines, Value); }
  bool GetShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value) { SetStyleFlag(FShowRoot, Value); }
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetStyleFlag(FHideSelection, Value); }
  bool GetRowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { SetStyleFlag(FRowSelect, Value); }
  // Without ReadOnly the labels can be edited in place.
  bool GetReadOnly() const { return FReadOnly; }
  // Windows states this the other way round: the tree-view style TVS_EDITLABELS permits editing,
  // so ReadOnly corresponds to that bit being absent. HideSelection is inverted likewise, as
  // TVS_SHOWSELALWAYS keeps the selection visible.
  void SetReadOnly(bool Value) { SetStyleFlag(FReadOnly, Value); }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  Integer GetIndent() const;
  void SetIndent(Integer Value);
  TSortType GetSortType() const { return FSortType; }
  void SetSortType(TSortType Value);

  TTreeNode* GetNodeAt(Integer X, Integer Y);
  void FullExpand();
  void FullCollapse();
  // Recurse defaults to true here but to false in TTreeNode::AlphaSort. A call without arguments
  // thus covers the whole tree on the view, but not the deeper levels on a node.
  bool AlphaSort(bool Recurse = true);
  bool CustomSort(PFNTVCOMPARE SortProc, LPARAM Data, bool Recurse = true);
  // A label edit is running.
  bool IsEditing() const;

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  // The changed and expanded event types are aliases of one signature, so they are the same type
  // to the compiler. A handler for one fits the other, and functions cannot be overloaded on the
  // two.
  TTVExpandedEvent OnDeletion;
  TTVCompareEvent OnCompare;
  // Asked before a label edit starts; may refuse it.
  TTVEditingEvent OnEditing;
  // An accepted edit's text, which the handler may change; the node takes it.
  TTVEditedEvent OnEdited;
  // An edit ended by Esc (or cancelled by the program).
  TTVChangedEvent OnCancelEdit;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Runs in a window recreation before CreateWnd, so the items have to be put into FSaved here
  // while the window can still be asked about them.
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  virtual bool CanEdit(TTreeNode* Node);
  // S is passed by reference, so a text altered here or in the OnEdited handler is what the caller
  // goes on with.
  virtual void Edit(TTreeNode* Node, AnsiString& S);
  virtual void Change(TTreeNode* Node);
  // The Can methods give their answer as a result, while the event handlers behind them get a bool
  // by reference. A descendant can override the method to decide without an event handler being
  // assigned.
  virtual bool CanChange(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Expanded(TTreeNode* Node);
  virtual void Collapsed(TTreeNode* Node);
  virtual void Delete(TTreeNode* Node);

  TTreeNode* FDragNode = nullptr;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  // Windows sends a common control's WM_NOTIFY to the parent window, not to the control itself, so
  // this handler depends on the parent passing the message back.
  void CNNotify(TMessage& Message);
  // Flag is the caller's own field, passed by reference. The inline setters do nothing but call
  // this, so both the storing of Value and the effect on the window have to happen here.
  void SetStyleFlag(bool& Flag, bool Value);
  void ImageListChange(TObject* Sender);
  // Static because a Win32 compare callback receives no object pointer; whatever it needs must
  // arrive through its three LPARAM arguments.
  static int DefaultSort(LPARAM A, LPARAM B, LPARAM Data);

  std::unique_ptr<TTreeNodes> FTreeNodes;
  // Not owned, in contrast to the unique_ptr members around it. The pointer has to be cleared when
  // the image list goes away, or the view would keep using a dead object.
  TCustomImageList* FImages = nullptr;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FHideSelection = true;
  bool FRowSelect = false, FReadOnly = false;
  TBorderStyle FBorderStyle = bsSingle;
  Integer FIndent = 19;
  TSortType FSortType = stNone;
  // Saved while the window is being remade.
  struct TSavedNode;
  std::unique_ptr<std::vector<TSavedNode>> FSaved;
  bool FInternalDrag = false;
};

// Adds no state or behaviour to TCustomTreeView, just the table of published properties. A
// descendant that wants a different set of properties can start from TCustomTreeView instead.
class TTreeView : public TCustomTreeView {
  SX_CLASS(TTreeView, TCustomTreeView)
public:
  using TCustomTreeView::TCustomTreeView;
  static void Published(TPublished<TTreeView>& P);
};

// ---------------------------------------------------------------------------
// List view

class TListItem : public TPersistent {
  SX_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The strings belong to the item and die with it: callers may change them but must not free the
  // object or keep the pointer after the item is deleted.
  TStrings* SubItems() const { return FSubItems.get(); }
  void* GetData() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // The item's place in the list (a search: O(count)).
  Integer Index() const;
  // Selection, focus and drop highlight have no fields here, unlike the caption and image index.
  // They go through GetState and SetState with the Win32 LVIS flag, so there is no cached copy to
  // keep in step.
  bool GetSelected() const { return GetState(LVIS_SELECTED); }
  void SetSelected(bool Value) { SetState(LVIS_SELECTED, Value); }
  bool GetFocused() const { return GetState(LVIS_FOCUSED); }
  void SetFocused(bool Value) { SetState(LVIS_FOCUSED, Value); }
  bool GetDropTarget() const { return GetState(LVIS_DROPHILITED); }
  void SetDropTarget(bool Value) { SetState(LVIS_DROPHILITED, Value); }
  void Delete();
  void MakeVisible(bool PartialOK);
  TRect DisplayRect(int Code) const;
  // Starts editing the caption in place; false when the view (ReadOnly)
  // or OnEditing refused.
  bool EditCaption();
  // Ends a running edit of the view, dropping the typed text.
  void CancelEdit();
  void Assign(TPersistent* Source) override;

private:
  friend class TListItems;
  friend class TCustomListView;
  bool GetState(UINT Flag) const;
  void SetState(UINT Flag, bool Value);
  // Takes a Sender like a notify handler, because SubItems hands out the string list itself: a
  // caller edits it directly and no setter of TListItem sees the change.
  void SubItemsChanged(TObject* Sender);

  TListItems* FOwner;
  AnsiString FCaption;
  std::unique_ptr<TStringList> FSubItems;
  void* FData = nullptr;
  Integer FImageIndex = -1;
  // Mutable so that const lookups such as Index can refresh it; it starts at -1, which is no valid
  // place. It is a hint, not the truth: inserting an item ahead of number 5 makes it number 6
  // while the hint still says 5. Check it against the list before relying on it.
  mutable Integer FIndexHint = -1;
};

class TListItems : public TPersistent {
  SX_CLASS(TListItems, TPersistent)
public:
  explicit TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}
  ~TListItems() override;
  TCustomListView* Owner() const { return FOwner; }
  Integer Count() const;
  TListItem* Item(Integer Index) const;
  TListItem* Add();
  // Takes no text, so the caller fills in the caption and subitems on the returned item. Items
  // from Index on move up by one place.
  TListItem* Insert(Integer Index);
  // Later items move down by one: after Delete(2), the former item 3 is item 2. A loop that
  // deletes several items by index should therefore run from the last to the first.
  void Delete(Integer Index);
  void Clear();
  Integer IndexOf(const TListItem* Value) const;
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TCustomListView;
  friend class TListItem;
  HWND Wnd() const;
  TCustomListView* FOwner;
  // Plain pointers, as in TTreeNodes::FNodes: the set does not free the items, and its iteration
  // order is not the order of the list. An item's place comes from the window.
  std::unordered_set<TListItem*> FItems;  // owned
  Integer FUpdateCount = 0;
};

class TListColumn : public TCollectionItem {
  SX_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
  // The defaults named here match the initial values of FAlignment and FWidth below. Change them
  // together, or the declared default no longer describes a fresh column.
  static void Published(TPublished<TListColumn>& P) {
    P.Property("Alignment", &TListColumn::GetAlignment, &TListColumn::SetAlignment).Default(taLeftJustify);
    P.Property("Caption", &TListColumn::GetCaption, &TListColumn::SetCaption);
    P.Property("Width", &TListColumn::GetWidth, &TListColumn::SetWidth).Default(50);
  }
  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The width can change without a call to SetWidth, since the user can drag a header divider in
  // the window. Use this getter and not FWidth when the width on screen matters.
  Integer GetWidth() const;
  void SetWidth(Integer Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // A column captioned "Size" is listed as "Size"; one with an empty caption falls back to the
  // inherited name, so it can still be told apart from a blank entry.
  AnsiString GetDisplayName() override { return FCaption.empty() ? inherited::GetDisplayName() : FCaption; }

private:
  AnsiString FCaption;
  Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns : public TOwnedCollection {
  SX_CLASS(TListColumns, TOwnedCollection)
public:
  explicit TListColumns(TCustomListView* AOwner);
  // The cast is unchecked, here and in Items. Both rely on the collection creating TListColumn
  // objects and no other kind of item.
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return FOwner; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  // Keeps the owner under its exact type, so that Owner can return a TCustomListView without a
  // cast.
  TCustomListView* FOwner;
};

using TLVChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVColumnClickEvent = TEvent<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent = TEvent<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
using TLVDeletedEvent = TEvent<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVEditingEvent = TEvent<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEvent<void(TObject* Sender, TListItem* Item, AnsiString& S)>;

class TCustomListView : public TWinControl {
  SX_CLASS(TCustomListView, TWinControl)
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListItems* GetItems() const { return FListItems.get(); }
  TListColumns* GetColumns() const { return FColumns.get(); }
  // Copies the columns into the view's own collection; the view does not take over Value.
  void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
  TViewStyle GetViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { SetStyleFlag(FMultiSelect, Value); }
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetStyleFlag(FHideSelection, Value); }
  bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value) { SetStyleFlag(FShowColumnHeaders, Value); }
  bool GetColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value) { SetStyleFlag(FColumnClick, Value); }
  // Without ReadOnly the captions can be edited in place.
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { SetStyleFlag(FReadOnly, Value); }
  bool GetRowSelect() const { return FRowSelect; }
  // Row selection and grid lines are extended list-view styles in Windows, which are set by a
  // message and not through the ordinary window style. That is why these two setters do not use
  // SetStyleFlag as their neighbours do.
  void SetRowSelect(bool Value);
  bool GetGridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TSortType GetSortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TCustomImageList* GetLargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* GetSmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);

  // The first selected item, or nil; setting selects that one alone.
  TListItem* GetSelected() const;
  void SetSelected(TListItem* Value);
  TListItem* GetItemFocused() const;
  void SetItemFocused(TListItem* Value);
  Integer SelCount() const;
  void SelectAll();
  void ClearSelection();
  TListItem* GetNextItem(TListItem* StartItem, TItemSearchDirection Direction, TItemStates States) const;
  TListItem* GetItemAt(Integer X, Integer Y);
  TListItem* FindCaption(Integer StartIndex, const AnsiString& Value, bool Partial, bool Inclusive, bool Wrap);
  TListItem* FindData(Integer StartIndex, void* Value, bool Inclusive, bool Wrap);
  bool AlphaSort();
  bool CustomSort(PFNLVCOMPARE SortProc, LPARAM Data);
  void Scroll(Integer DX, Integer DY);
  // A caption edit is running.
  bool IsEditing() const;

  TLVChangeEvent OnChange;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVDeletedEvent OnDeletion;
  TLVSelectItemEvent OnSelectItem;
  // Asked before a caption edit starts; may refuse it.
  TLVEditingEvent OnEditing;
  // An accepted edit's text, which the handler may change; the item takes it.
  TLVEditedEvent OnEdited;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  virtual bool CanEdit(TListItem* Item);
  virtual void Edit(TListItem* Item, AnsiString& S);

private:
  friend class TListItems;
  friend class TListItem;
  friend class TListColumns;
  void CNNotify(TMessage& Message);
  void SetStyleFlag(bool& Flag, bool Value);
  void UpdateColumns();
  void UpdateExStyle();
  void ImageListChange(TObject* Sender);
  // Turns a window's item index into the item object. The parameter is a plain int because that is
  // how Win32 list-view messages and notifications give an index.
  TListItem* ItemOf(int Index) const;
  static int DefaultSort(LPARAM A, LPARAM B, LPARAM Data);

  std::unique_ptr<TListItems> FListItems;
  std::unique_ptr<TListColumns> FColumns;
  TViewStyle FViewStyle = vsIcon;
  bool FMultiSelect = false, FHideSelection = true, FShowColumnHeaders = true, FColumnClick = true;
  bool FReadOnly = false, FRowSelect = false, FGridLines = false;
  TBorderStyle FBorderStyle = bsSingle;
  TSortType FSortType = stNone;
  // Windows draws from the large list in icon view and from the small list in the other three
  // styles. An item has a single image index for both, so the two lists need matching pictures at
  // the same positions.
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  struct TSavedItem;
  // TSavedItem is only declared here, so the constructor and destructor of the view must be
  // defined where it is complete, as with TCustomTreeView.
  std::unique_ptr<std::vector<TSavedItem>> FSaved;
  bool FInternalDrag = false;
};

class TListView : public TCustomListView {
  SX_CLASS(TListView, TCustomListView)
public:
  using TCustomListView::TCustomListView;
  static void Published(TPublished<TListView>& P);
};

// ---------------------------------------------------------------------------
// Page control

class TPageControl;

class TTabSheet : public TWinControl {
  SX_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  static void Published(TPublished<TTabSheet>& P);

  TPageControl* GetPageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  void SetParent(TWinControl* AParent) override;
  // The position among all pages (shown or not).
  Integer GetPageIndex() const;
  void SetPageIndex(Integer Value);
  // Among the pages whose tab shows; -1 when hidden.
  Integer TabIndex() const;
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool GetHighlighted() const { return false; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  void Dispatch(TMessage& Message) override;

private:
  friend class TPageControl;
  // A back pointer without ownership, null while the sheet belongs to no page control. It has to
  // change together with the FPages list of the page control.
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  Integer FImageIndex = -1;
};

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

SX_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
SX_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

class TPageControl : public TTabStripControl<TCustomControl> {
  SX_CLASS(TPageControl, TTabStripControl<TCustomControl>)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  static void Published(TPublished<TPageControl>& P);

  // Counts hidden pages too, so it can exceed TabCount. Use it as the bound for Pages, and
  // TabCount as the bound for tab indexes.
  Integer PageCount() const { return Integer(FPages.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* GetActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  Integer GetActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  // The active page's tab among the shown tabs; setting asks OnChanging.
  Integer GetTabIndex() const;
  void SetTabIndex(Integer Value);
  Integer TabCount() const;
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves to the next (or previous) shown tab as a user would: OnChanging
  // may refuse, OnChange follows.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  // The rectangle of a shown tab, in client coordinates.
  TRect TabRect(Integer Index) { return Strip().TabRect(StripTabs(), Index); }
  // The area the pages fill.
  TRect DisplayRect() const { return StripDisplayRect(); }
  // The result counts shown tabs, because StripTabs leaves out hidden sheets. Do not pass it to
  // Pages: with the second of three pages hidden, tab 1 is page 2.
  Integer IndexOfTabAt(Integer X, Integer Y) { return Strip().IndexOfTabAt(StripTabs(), X, Y); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool GetMultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { FMultiLine = Value; }
  TTabPosition GetTabPosition() const { return tpTop; }
  void SetTabPosition(TTabPosition) {}
  TTabStyle GetStyle() const { return tsTabs; }
  void SetStyle(TTabStyle) {}

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  virtual bool CanChange();
  virtual void Change();
  void AdjustClientRect(TRect& Rect) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // FActivePageName is text because the sheets do not exist yet when it is read. Matching it to a
  // page has to wait until the form's children are there, which is what Loaded signals.
  void Loaded() override;
  void ShowControl(TControl* AControl);
  // The shown tabs: the sheets whose TabVisible is on.
  std::vector<TTabStripItem> StripTabs() const override;
  Integer StripTabIndex() const override { return GetTabIndex(); }
  TCustomImageList* StripImages() const override { return FImages; }
  bool SelectTab(Integer Index) override;
  // Both Left/Right and Ctrl+Tab go round past the ends.
  void StepTab(Integer Delta) override { SelectNextPage(Delta > 0); }
  bool CycleTab(Integer Delta) override;
  void StripResized() override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void ChangeActivePage(TTabSheet* Page);
  // Repainting is enough, as the control stores no separate list of tabs: StripTabs builds a new
  // one from the pages at each call.
  void UpdateTabs() { Invalidate(); }
  // Changes to Page as the user would: true when it took place.
  bool UserSelect(TTabSheet* Page);

  // The order of this vector is the page order, hidden pages included. It holds plain pointers and
  // frees no sheet, so a sheet must be taken out before it is destroyed, and FActivePage must not
  // be left pointing at a removed one.
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FMultiLine = false;
  AnsiString FActivePageName;  // read before the pages exist
};

// ---------------------------------------------------------------------------
// Up-down and progress bar

SX_ENUM(TUDAlignButton, udLeft, udRight)
SX_ENUM(TUDOrientation, udHorizontal, udVertical)
SX_ENUM(TUDBtnType, btNext, btPrev)
using TUDClickEvent = TEvent<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

// Arrows that step Position between Min and Max; with an Associate (its
// buddy) the arrows sit beside it and write the position into its text.
class TUpDown : public TWinControl {
  SX_CLASS(TUpDown, TWinControl)
public:
  explicit TUpDown(TComponent* AOwner);
  static void Published(TPublished<TUpDown>& P);

  TWinControl* GetAssociate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  SmallInt GetMin() const { return FMin; }
  void SetMin(SmallInt Value);
  SmallInt GetMax() const { return FMax; }
  void SetMax(SmallInt Value);
  // Clicks on the arrows move the position in the window without calling SetPosition, so FPosition
  // can be behind. Read the position through this getter.
  SmallInt GetPosition() const;
  void SetPosition(SmallInt Value);
  Integer GetIncrement() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = Value; }
  TUDOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton GetAlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  bool GetWrap() const { return FWrap; }
  void SetWrap(bool Value);
  bool GetThousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool GetArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Not owned: the associate is another control with its own lifetime, so this pointer must be
  // reset when that control is destroyed.
  TWinControl* FAssociate = nullptr;
  SmallInt FMin = 0, FMax = 100, FPosition = 0;
  // Wider than the SmallInt limits and position, so position plus step can leave their range:
  // 32000 + 1000 is 33000, above 32767. Work out and limit such a sum as an Integer before
  // narrowing it.
  Integer FIncrement = 1;
  TUDOrientation FOrientation = udVertical;
  TUDAlignButton FAlignButton = udRight;
  bool FWrap = false, FThousands = true, FArrowKeys = true;
};

class TProgressBar : public TWinControl {
  SX_CLASS(TProgressBar, TWinControl)
public:
  explicit TProgressBar(TComponent* AOwner);
  static void Published(TPublished<TProgressBar>& P);
  Integer GetMin() const { return FMin; }
  void SetMin(Integer Value);
  Integer GetMax() const { return FMax; }
  void SetMax(Integer Value);
  Integer GetPosition() const;
  void SetPosition(Integer Value);
  Integer GetStep() const { return FStep; }
  void SetStep(Integer Value);
  bool GetSmooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  // Moves by FStep, while StepBy takes its own distance. With the initial values (0 to 100, step
  // 10), ten calls go from empty to full.
  void StepIt();
  void StepBy(Integer Delta);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  Integer FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  bool FSmooth = false;
};

// Registers the classes of this unit (and the panels and buttons) for form
// descriptions; RegisterFormsClasses calls it.
void RegisterComCtrlsClasses();
