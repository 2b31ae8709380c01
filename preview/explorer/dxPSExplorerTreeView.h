// dxPSExplorerTreeView.h — the report explorer shown in a tree view: the
// tree container that maps explorer nodes to tree nodes (each tree node
// carries its explorer node as its data), and the explorer's own tree
// view, which renames in place, expands folders on demand, keeps the root
// open and draws the loaded report bold.
//
// Ownership: the container owns its tree view (made without an owner and
// parented to the host's panel) and frees it with itself. The state
// stream lives from SaveState to RestoreState.
#pragma once
#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/DragImageList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "printing/explorer/dxPSExplorer.h"

class TCustomdxPSExplorerTreeViewContainer;

// The edges of the tree that scroll it while something is dragged over
// them (30 pixels deep).
enum TdxPSTreeViewScrollZone : unsigned { tvszLeft = 1, tvszTop = 2, tvszRight = 4, tvszBottom = 8 };

class TdxPSExplorerTreeView : public TTreeView {
  SX_CLASS(TdxPSExplorerTreeView, TTreeView)
public:
  explicit TdxPSExplorerTreeView(TComponent* AOwner);
  TCustomdxPSExplorerTreeViewContainer* GetContainer() const { return FContainer; }
  void SetContainer(TCustomdxPSExplorerTreeViewContainer* Value) { FContainer = Value; }
  ~TdxPSExplorerTreeView() override;
  bool GetFlat() const { return FFlat; }
  // A flat tree draws a one-pixel shadow frame in its border.
  void SetFlat(bool Value);
  virtual bool CanDrag(TTreeNode* ANode);
  virtual void DrawFlatBorder();
  // The node's picture while it is dragged: its image and text on white,
  // as wide as both and as high as a row. The caller owns it.
  virtual TBitmap* CreateDragImage(TTreeNode* ANode);

  // The drag image list while a node is dragged (nil otherwise).
  TDragImageList* GetDragImages() override { return FDragImages && FDragImages->Count() > 0 ? FDragImages.get() : nullptr; }
  // The scroll zones (TdxPSTreeViewScrollZone bits) a client point lies in.
  unsigned ScrollZonesAt(TPoint P);
  TTimer* GetExpandTimer() const { return FExpandTimer; }
  TTimer* GetScrollTimer() const { return FScrollTimer; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  bool CanCollapse(TTreeNode* Node) override;
  bool CanExpand(TTreeNode* Node) override;
  bool CanEdit(TTreeNode* Node) override;
  void WndProc(TMessage& Message) override;
  // The node under the pointer is the drop target while dragging.
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;

private:
  void ExpandTimerFired(TObject* Sender);
  void ScrollTimerFired(TObject* Sender);
  void ShowDragImage(bool AVisible);
  void MoveDragImage(Integer X, Integer Y);
  void CustomDraw(TMessage& Message);
  void HintShow(TMessage& Message);

  TCustomdxPSExplorerTreeViewContainer* FContainer = nullptr;
  bool FFlat = false;
  std::unique_ptr<TDragImageList> FDragImages;
  bool FDragImageShown = false;
  TTreeNode* FDropTargetNode = nullptr;  // the collapsed folder that opens after a pause
  unsigned FScrollZones = 0;
  TTimer* FExpandTimer = nullptr;  // owned by the control
  TTimer* FScrollTimer = nullptr;  // owned by the control
};

class TCustomdxPSExplorerTreeViewContainer : public TCustomdxPSExplorerTreeContainer {
  SX_CLASS(TCustomdxPSExplorerTreeViewContainer, TCustomdxPSExplorerTreeContainer)
public:
  TCustomdxPSExplorerTreeViewContainer() = default;
  ~TCustomdxPSExplorerTreeViewContainer() override;

  void AddItem(TdxPSExplorerFolder* AParent, TCustomdxPSExplorerItem* AItem) override;
  void Clear() override;
  void DeleteItem(TCustomdxPSExplorerItem* AItem) override;
  void InvalidateItem(TCustomdxPSExplorerItem* AItem) override;
  void MoveItem(TCustomdxPSExplorerItem* AItem) override;
  void RefreshItem(TCustomdxPSExplorerItem* AItem) override;
  TdxPSExplorerFolder* GetCreationParent() override;
  TCustomdxPSExplorerItem* GetFocusedItem() override;
  bool GetIsEditing() override;
  bool GetIsFolderSelected() override;
  bool GetIsItemSelected() override;
  bool GetIsRootSelected() override;
  TdxPSExplorerFolder* GetSelectedFolder() override;
  TCustomdxPSExplorerItem* GetSelectedItem() override;
  AnsiString GetSelectedItemText() override;
  void SetFocusedItem(TCustomdxPSExplorerItem* AItem) override;
  void SetSelectedItem(TCustomdxPSExplorerItem* AItem) override;
  void SetSelectedItemText(const AnsiString& AText) override;
  void RestoreState() override;
  void SaveState() override;
  void InitializeTreeControl() override;
  TClass GetControlClass() override { return GetTreeViewClass(); }
  void BeginUpdate() override;
  void EndUpdate() override;
  // Immediate: the edit starts now; otherwise a request is posted to the
  // tree view. Either way the host updates its state.
  bool BeginEdit(bool AImmediate) override;
  void EndEdit(bool ACancel) override;
  void CollapseItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) override;
  void ExpandItem(TCustomdxPSExplorerItem* AItem, bool ARecursive) override;
  void MakeItemVisible(TCustomdxPSExplorerItem* AItem) override;
  TdxPSExplorerFolder* GetDropTarget(Integer X, Integer Y) override;
  TCustomdxPSExplorerItem* GetItemAt(Integer X, Integer Y) override;
  void SortItem(TCustomdxPSExplorerItem* AItem) override;

  virtual TTreeNode* AddNode(TTreeNode* AParent, TCustomdxPSExplorerItem* AItem);
  virtual bool CanDragNode(TTreeNode* ANode);
  virtual TClass GetTreeViewClass() { return TCustomTreeView::StaticClass(); }
  void SortNodes(TTreeNode* ANode);

  TCustomTreeView* GetTreeView() const;
  // The tree node of an explorer node (nil when it has none).
  TTreeNode* FindNode(TCustomdxPSExplorerItem* AItem) const;
  static TCustomdxPSExplorerItem* ItemOf(TTreeNode* ANode);

  // The tree view's events.
  void TreeViewChange(TObject* Sender, TTreeNode* Node);
  void TreeViewEdited(TObject* Sender, TTreeNode* Node, AnsiString& S);
  void TreeViewCancelEdit(TObject* Sender, TTreeNode* Node);
  void TreeViewKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TreeViewKeyPress(TObject* Sender, char& Key);
  void TreeViewDblClick(TObject* Sender);
  void TreeViewMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void TreeViewMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void TreeViewDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void TreeViewDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void TreeViewExpanding(TTreeNode* Node);

private:
  void UpdateBold(TTreeNode* ANode);
  void WriteNodeRecord(TStream* AStream, TTreeNode* ANode, bool AWithChildren);
  void ReadNodeRecord(TStream* AStream);
  TTreeNode* FFocusedNode = nullptr;
  std::unique_ptr<TMemoryStream> FStateStream;
};

class TdxPSExplorerTreeViewContainer : public TCustomdxPSExplorerTreeViewContainer {
  SX_CLASS(TdxPSExplorerTreeViewContainer, TCustomdxPSExplorerTreeViewContainer)
public:
  TdxPSExplorerTreeViewContainer() = default;
  TClass GetTreeViewClass() override { return TdxPSExplorerTreeView::StaticClass(); }
  void InitializeTreeControl() override;
};

// Start-up registers both containers (the second is the one made for a
// window); shut-down unregisters them in reverse.
void dxPSExplorerTreeViewInitialize();
void dxPSExplorerTreeViewFinalize();
