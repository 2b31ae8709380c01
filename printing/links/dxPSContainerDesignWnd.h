// dxPSContainerDesignWnd.h — the container link's designer: a standard
// link design window with four pages. Options sets the transparency and
// pagination options; Aggregated Designers chooses which other links of the
// component printer print their controls inside the container; Controls
// checks the controls that print (an unchecked one is excluded); Hidden
// Controls (only in a form designer) checks the controls that the link
// sees at all (an unchecked one is hidden). A tree node shows its state as
// a check-box picture: checked, unchecked, or grayed when some descendant
// is not checked. A click on the picture or Space changes it, the
// descendants follow and the ancestors are re-evaluated.
//
// Ownership: the window owns its controls, the check-state pictures, the
// popup menu and the node objects of both trees (freed with the window).
// It borrows the link (the base window's).
#pragma once
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "printing/links/dxPSLinkDesignWnd.h"

class TdxCustomContainerReportLink;
class TdxfmCustomContainerDesignWindow;
class TBasedxReportLink;

// A design tree: its nodes' check states as state pictures, nodes that
// cannot change drawn bold in gray, and the clicks and keys that change a
// node handed to the window.
class TdxContainerDesignTreeView : public TTreeView {
  SX_CLASS(TdxContainerDesignTreeView, TTreeView)
public:
  explicit TdxContainerDesignTreeView(TComponent* AOwner);
  ~TdxContainerDesignTreeView() override;
  // Every node's state picture from its node object's state.
  void UpdateStateImages();
  void SetStateImages(TCustomImageList* AImages);
  TdxfmCustomContainerDesignWindow* Window = nullptr;  // the owner

protected:
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  LRESULT CustomDraw(NMTVCUSTOMDRAW& Cd);
  TCustomImageList* FStateImages = nullptr;  // the window's
  HFONT FBoldFont = nullptr;
};

class TdxfmCustomContainerDesignWindow : public TStandarddxReportLinkDesignWindow {
  SX_CLASS(TdxfmCustomContainerDesignWindow, TStandarddxReportLinkDesignWindow)
public:
  explicit TdxfmCustomContainerDesignWindow(TComponent* AOwner);
  ~TdxfmCustomContainerDesignWindow() override;
  void BeforeDestruction() override;

  void LoadStrings() override;
  void LoadData() override;
  void UpdateControlsState() override;

  // Virtual operations introduced, in slot order.
  // The controls page's tree while that page is active, else the hidden
  // controls' tree.
  virtual TTreeView* ActiveTreeView();
  virtual void LoadControlsTree();
  virtual void LoadHiddenControlsTree();
  // The node's component cannot be changed (the container itself).
  virtual bool IsNodeReadOnly(TTreeNode* ANode);
  virtual void SetOptionsPagination(Integer AIndex, bool AValue);
  virtual void SetOptionsSize(Integer AIndex, bool AValue);
  virtual void SetOptionsTransparent(Integer AIndex, bool AValue);

  TdxCustomContainerReportLink* ContainerLink() const;
  // A click on ANode's state picture or Space on it: False (nothing
  // changes) for a node that cannot change.
  bool ChangeNodeState(TTreeView* ATree, TTreeNode* ANode);
  // The commands of the buttons and the popup menu.
  void CheckAll();
  void CheckAllChildren(bool AChecked);
  void ExpandAll();
  void CheckStandardControls(bool AChecked);
  void AddLinks();
  void RemoveLinks();
  void DesignLink();
  void RemoveInconsistentLinks();
  // The popup menu's items enabled for the active tree and its selection.
  void UpdatePopupItems();
  // The lists refilled from the link, each keeping a selected item.
  void RefreshLinkLists();
  // Places the link lists and their buttons for the page's size.
  void LayoutLinksPage();
  bool IsTreeChanged() const { return FTreeChanged; }
  TTreeView* TreeOf(bool AHidden) const { return AHidden ? tvHiddenControls : tvControls; }
  // The selected links of a list.
  std::vector<TBasedxReportLink*> SelectedLinks(TListBox* AList) const;

  TPageControl* PageControl1 = nullptr;
  TTabSheet* tshOptions = nullptr;
  TTabSheet* tshReportLinks = nullptr;
  TTabSheet* tshControls = nullptr;
  TTabSheet* tshHiddenControls = nullptr;

  TLabel* lblTransparents = nullptr;
  TBevel* bvlTransparents = nullptr;
  TImage* imgTransparents = nullptr;
  TCheckBox* chbxTransparentRoot = nullptr;
  TCheckBox* chbxTransparentControls = nullptr;
  TCheckBox* chbxTransparentContainers = nullptr;
  TCheckBox* chbxTransparentGraphics = nullptr;
  TCheckBox* chbxTransparentGroups = nullptr;
  TCheckBox* chbxTransparentItems = nullptr;
  TLabel* lblPagination = nullptr;
  TBevel* bvlPagination = nullptr;
  TImage* imgPagination = nullptr;
  TCheckBox* chbxPaginateByControlDetails = nullptr;
  TCheckBox* chbxPaginateByControls = nullptr;
  TCheckBox* chbxPaginateByGroups = nullptr;
  TCheckBox* chbxPaginateByItems = nullptr;
  TLabel* lblSize = nullptr;
  TBevel* bvlSize = nullptr;
  TImage* imgSize = nullptr;
  TCheckBox* chbxAutoWidth = nullptr;

  TPanel* pnlAvailableLinksSite = nullptr;
  TLabel* lblAvailableLinks = nullptr;
  TListBox* lbxAvailableLinks = nullptr;
  TPanel* pnlMoveButtonsSite = nullptr;
  TSpeedButton* sbtnAdd = nullptr;
  TSpeedButton* sbtnRemove = nullptr;
  TPanel* pnlAggregatedLinksSite = nullptr;
  TLabel* lblAggregatedLinks = nullptr;
  TListBox* lbxAggregatedLinks = nullptr;
  TButton* btnLinksDesign = nullptr;
  TButton* btnLinksRemoveInconsistents = nullptr;

  TdxContainerDesignTreeView* tvControls = nullptr;
  TButton* btnControlsCheckAll = nullptr;
  TButton* btnControlsExpandAll = nullptr;
  TdxContainerDesignTreeView* tvHiddenControls = nullptr;
  TButton* btnHiddenControlsCheckAll = nullptr;
  TButton* btnHiddenControlsExpandAll = nullptr;

  TImageList* ilControls = nullptr;
  TImageList* ilControlsPopup = nullptr;
  TPopupMenu* pmControls = nullptr;
  TMenuItem* miControlsCheckAll = nullptr;
  TMenuItem* miControlsCheckStandardControls = nullptr;
  TMenuItem* miControlsUncheckStandardControls = nullptr;
  TMenuItem* miControlsCheckAllChildren = nullptr;
  TMenuItem* miControlsUncheckAllChildren = nullptr;
  TMenuItem* miControlsExpandAll = nullptr;

protected:
  void Resize() override;

private:
  friend class TdxContainerDesignTreeView;
  void FreeNodeObjects();
  void CreateOptionsPage();
  void CreateLinksPage();
  void CreateControlsPages();
  void CreatePopupMenu();
  void LoadTree(bool AHidden);
  bool IsHiddenTree(TTreeView* ATree) const { return ATree == tvHiddenControls; }
  void TreeChanged();
  void TreeRightButtonUp(TdxContainerDesignTreeView* ATree, Integer X, Integer Y);

  void OptionClick(TObject* Sender);
  void PageChanging(TObject* Sender, bool& AllowChange);
  void PageChange(TObject* Sender);
  void CheckAllClick(TObject* Sender);
  void ExpandAllClick(TObject* Sender);
  void CheckAllChildrenClick(TObject* Sender);
  void UncheckAllChildrenClick(TObject* Sender);
  void CheckStandardClick(TObject* Sender);
  void UncheckStandardClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void AddClick(TObject* Sender);
  void RemoveClick(TObject* Sender);
  void DesignClick(TObject* Sender);
  void RemoveInconsistentsClick(TObject* Sender);
  void ListClick(TObject* Sender);
  void AvailableDblClick(TObject* Sender);
  void AggregatedDblClick(TObject* Sender);
  void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ListMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ListDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void ListDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void DrawLinkItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void LinksPageResize(TObject* Sender);

  TTabSheet* FLastPage = nullptr;
  bool FTreeChanged = false;
  bool FLoading = false;
  TListBox* FPressedList = nullptr;  // a press that may become a drag
  TPoint FPressPoint;  // the controls are being filled from the link
};

// The container link's designer class, for the link registry.
TClass dxContainerDesignWindowClass();
