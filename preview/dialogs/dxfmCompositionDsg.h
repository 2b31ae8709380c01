// dxfmCompositionDsg.h — the composition link's designer ("Composition
// Editor"): the links of a composition in a list, with adding links of the
// same component printer (the Add Items dialog), deleting, renaming in
// place, reordering (buttons, keys, dragging rows) and each link's own
// designer; and the Add Items dialog, which lists the printer's links that
// may join the composition.
//
// Ownership: the link's RunDesigner makes and frees the designer; the
// designer borrows the composition. The Add Items dialog is made and freed
// by ShowCompositionAddItemsDialog; the caller owns the list it fills.
#pragma once
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImageList.h"
#include "printing/core/dxPSForm.h"
#include "printing/links/dxPSCompositionLnk.h"
#include "printing/links/dxPSLinkDesignWnd.h"

// The help context both forms start with (0: no Help button).
extern Integer CompositionDesignerHelpContext;

struct TdxCompositionAddItemsDlgData {
  TdxCompositionReportLink* Composition = nullptr;  // required
  std::vector<TBasedxReportLink*>* Links = nullptr;  // required, receives the chosen links
  Byte Options = 0;                                  // bit 0: the Description column
};

constexpr Byte caoShowDescription = 0x01;

class TdxfmCompositionAddItems : public TCustomdxPSForm {
  SX_CLASS(TdxfmCompositionAddItems, TCustomdxPSForm)
public:
  explicit TdxfmCompositionAddItems(TComponent* AOwner);
  ~TdxfmCompositionAddItems() override;

  // Shows the dialog for the record; true with OK and a selection.
  bool Execute(TdxCompositionAddItemsDlgData& AData);
  // The rows of the printer's links that may join (refilled on a toggle).
  void RefreshList();

  TPageControl* pcItems = nullptr;
  TTabSheet* tshItems = nullptr;
  TListView* lvItems = nullptr;
  TPanel* pnlNoItems = nullptr;
  TCheckBox* chbxHideIncludedItems = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

  void chbxHideIncludedItemsClick(TObject* Sender);
  void lvItemsDblClick(TObject* Sender);
  void FormResize(TObject* Sender);

protected:
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;
  void Resize() override;
  void WndProc(TMessage& Message) override;

private:
  void BuildColumns();
  void LoadStrings();
  TdxCompositionAddItemsDlgData* FData = nullptr;
  bool FShowDescription = false;
};

// False at once without a composition or a list.
bool ShowCompositionAddItemsDialog(TdxCompositionAddItemsDlgData& AData);

class TdxfmCompositionDesignWindow : public TAbstractdxReportLinkDesignWindow {
  SX_CLASS(TdxfmCompositionDesignWindow, TAbstractdxReportLinkDesignWindow)
public:
  explicit TdxfmCompositionDesignWindow(TComponent* AOwner);
  ~TdxfmCompositionDesignWindow() override;

  void Initialize() override;
  void LoadStrings() override;
  void UpdateControlsState() override;
  bool CanApply() override { return false; }

  TdxCompositionReportLink* GetComposition() const {
    return dynamic_cast<TdxCompositionReportLink*>(GetReportLink());
  }
  // The composition's items in list order, refilled with the selection kept.
  void RefreshList();

  // The rules the buttons and the menu follow.
  bool CanAdd() const;
  bool CanDelete() const;
  bool CanRename() const;
  bool CanDesign() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  bool CanSelectAll() const;
  // Moves the selected items by ADelta rows (negative: up).
  void MoveSelection(Integer ADelta);

  TPageControl* pcItems = nullptr;
  TTabSheet* tbsItems = nullptr;
  TListView* lvItems = nullptr;
  TPanel* pnlNoItems = nullptr;
  TButton *btnAdd = nullptr, *btnDelete = nullptr, *btnDesign = nullptr, *btnMoveUp = nullptr,
          *btnMoveDown = nullptr, *btnClose = nullptr, *btnHelp = nullptr;
  TPopupMenu* pmItems = nullptr;
  // The menu's pictures: design, add, delete, rename, move up, move down.
  TImageList* ilItems = nullptr;
  TMenuItem *miAdd = nullptr, *miDelete = nullptr, *miRename = nullptr, *miSelectAll = nullptr, *miDesign = nullptr,
            *miMoveUp = nullptr, *miMoveDown = nullptr;

  void AddClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void RenameClick(TObject* Sender);
  void SelectAllClick(TObject* Sender);
  void DesignerClick(TObject* Sender);
  void MoveUpClick(TObject* Sender);
  void MoveDownClick(TObject* Sender);
  void pmItemsPopup(TObject* Sender);
  void lvItemsChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void lvItemsEditing(TObject* Sender, TListItem* Item, bool& AllowEdit);
  void lvItemsEdited(TObject* Sender, TListItem* Item, AnsiString& S);
  void lvItemsStartDrag(TObject* Sender, TDragObject*& DragObject);
  void lvItemsDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void lvItemsDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void tbsItemsResize(TObject* Sender);

  bool CloseQuery() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void Resize() override;
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;

private:
  TdxCompositionLinkItem* ItemOf(TListItem* AItem) const;
  // Deletable: designing, or the item was not made while designing.
  bool IsItemEditable(TdxCompositionLinkItem* AItem) const;
  std::vector<Integer> SelectedIndexes() const;
  void BuildColumns();
  void LayoutControls();
  // Watches the list's messages for the end of a caption edit.
  void ListWndProc(TMessage& Message);

  TWndMethod FListProc;
  bool FUpdating = false;
  Integer FDragTarget = -1;
};

// Start-up: the composition link is registered with this designer.
void dxfmCompositionDsgInitialize();
void dxfmCompositionDsgFinalize();
