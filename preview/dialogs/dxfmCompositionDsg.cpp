/*
 * Runs two modal forms: one edits the list of links that make up a composition report, the other
 * picks further links of the same printer to add. In both, list rows carry a pointer in their data
 * and are rebuilt whole from the model by the shared helpers, with the selection carried over by
 * that pointer. The designer's commands change the composition's item collection directly and then
 * refill the list, so the collection, not the list, holds the order. Each command has a rule that
 * sets the state of its button and menu item. Columns have to exist before stored widths are
 * loaded and before rows are shown.
 */
#include "preview/dialogs/dxfmCompositionDsg.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSLinkReg.h"

using dxdlg::Make;

// The Add Items form reads this in its constructor and the designer in Initialize, so a value set
// later does not reach a form that is already open.
Integer CompositionDesignerHelpContext = 0;

namespace {
enum : unsigned {
  sdxDeleteItemsQuestion = 64157,  // "Do you want to delete next items: %s ?"
  sdxNoItemsInView = 64162,        // "There are no items in this view"
  sdxItemsPage = 64207,            // "&Items"
  sdxRename = 64376,               // "Rena&me"
  sdxAddItemsCaption = 64609,      // "Add Items to Composition"
  sdxNameColumn = 64610,           // "Name"
  sdxDescriptionColumn = 64611,    // "Description"
  sdxAvailableItems = 64612,       // "A&vailable Items"
  sdxHideIncludedItems = 64613,    // "Hide Already &Included Items"
  sdxAddEllipsis = 64614,          // "&Add..."
  sdxSelectAll = 64615,            // "&Select All"
  sdxDesignEllipsis = 64759,       // "D&esign..."
  sdxMoveUp = 64760,               // "Move &Up"
  sdxMoveDown = 64761,             // "Move Dow&n"
};

// The rows' links, kept by data, before the list is rebuilt.
std::vector<void*> SelectedData(TListView* AView) {
  std::vector<void*> R;
  GetListViewSelectedData(AView, R);
  return R;
}

// Rebuilds the columns at the given widths of the name and description
// columns, keeping the widths the user gave to as many leading columns as
// both sets have.
void RebuildColumns(TListView* AView, Integer ANameWidth, bool ADescription, Integer ADescriptionWidth) {
  // The old widths are read before Clear, which destroys the columns that hold them. On the first
  // call there are none, so the given widths stand.
  TListColumns* Cols = AView->GetColumns();
  std::vector<Integer> Widths;
  for (Integer I = 0; I < Cols->Count(); ++I) Widths.push_back(Cols->Items(I)->GetWidth());
  Cols->BeginUpdate();
  Cols->Clear();
  TListColumn* Name = Cols->Add();
  Name->SetCaption(dxPSLoadStr(sdxNameColumn));
  Name->SetWidth(ANameWidth);
  if (ADescription) {
    TListColumn* D = Cols->Add();
    D->SetCaption(dxPSLoadStr(sdxDescriptionColumn));
    D->SetWidth(ADescriptionWidth);
  }
  // Going from two columns of 200 and 80 to one restores just the 200. Going from one to two
  // restores the first and leaves the second at ADescriptionWidth.
  for (Integer I = 0; I < std::min<Integer>(Cols->Count(), Integer(Widths.size())); ++I)
    Cols->Items(I)->SetWidth(Widths[size_t(I)]);
  Cols->EndUpdate();
}

// A row: the caption, the object it stands for, the link's description.
struct TRow {
  AnsiString Caption;
  // Identifies the row when the selection is restored. The designer stores the composition item
  // here, the Add Items form the link itself.
  void* Data;
  AnsiString Description;
};

// An item without a link still gets a row, with blank texts but its data intact, so it can be
// selected, moved or deleted. A link that is given must have a report document, which is read
// without a test.
TRow LinkRow(TBasedxReportLink* ALink, void* AData) {
  if (!ALink) return {AnsiString(), AData, AnsiString()};
  return {ALink->GetCaption(), AData, ALink->GetReportDocument()->GetDescription()};
}

// Rebuilds the rows with the selection kept (by data). With no rows the
// view shows no headers; the first row is selected when nothing was.
void FillRows(TListView* AView, const std::vector<TRow>& ARows, const std::vector<void*>& ASelection) {
  // The caller has to collect ASelection before this call, since Clear discards the rows it is
  // read from.
  TListItems* Items = AView->GetItems();
  Items->BeginUpdate();
  try {
    Items->Clear();
    for (const TRow& R : ARows) {
      TListItem* It = Items->Add();
      It->SetCaption(R.Caption);
      It->SetData(R.Data);
      // The description is stored even when the list has no column for it, so the rows do not
      // depend on which columns were built.
      It->SubItems()->Add(R.Description);
    }
  } catch (...) {
    // BeginUpdate and EndUpdate must pair on the failing path too, or the list would stay frozen
    // after the exception.
    Items->EndUpdate();
    throw;
  }
  Items->EndUpdate();
  AView->SetViewStyle(Items->Count() == 0 ? vsList : vsReport);
  SelectListViewItemsByData(AView, ASelection);
  // Reached when nothing was selected before, or when none of the earlier selected objects is
  // still listed. An empty list has no row 0, hence the count test.
  if (AView->SelCount() == 0 && Items->Count() > 0) {
    Items->Item(0)->SetSelected(true);
    Items->Item(0)->SetFocused(true);
  }
}

// The page's accelerator (Alt+I for "&Items") takes the focus to its list.
bool FocusListByPageAccel(TMessage& Message, TTabSheet* APage, TListView* AList) {
  // WParam holds the typed character, which is matched against the accelerator in the page's
  // caption. A list that cannot take the focus, such as a disabled one, leaves the message to the
  // normal handling.
  if (Message.Msg != CM_DIALOGCHAR || !IsAccel(Word(Message.WParam), APage->GetCaption()) || !AList->CanFocus())
    return false;
  AList->SetFocus();
  // A nonzero result marks the character as handled, so the search for a matching control ends
  // here.
  Message.Result = 1;
  return true;
}

// The panel is a child of the list it is laid over and starts hidden. Its caption comes from
// LoadStrings and its place from the form's resize code.
TPanel* MakeNoItemsPanel(TComponent* AOwner, TWinControl* AParent) {
  auto* P = new TPanel(AOwner);
  P->SetName("pnlNoItems");
  P->SetParent(AParent);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetVisible(false);
  return P;
}
}  // namespace

// --- Add Items ---

TdxfmCompositionAddItems::TdxfmCompositionAddItems(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmCompositionAddItems");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Options.Include(psfoSizeGrip);
  SetPosition(poScreenCenter);
  SetWidth(337);
  SetHeight(300);
  GetConstraints()->SetMinWidth(337);
  GetConstraints()->SetMinHeight(250);
  // Read after the form has its size, because the positions below and the anchors' distances to
  // the edges are based on it.
  const Integer CW = ClientWidth(), CH = ClientHeight();

  // The pages end at CH - 64. The check box follows at CH - 58 and the buttons at CH - 31, which
  // is what the 70 pixels taken off the height make room for.
  pcItems = Make<TPageControl>(this, this, "pcItems", 6, 6, CW - 12, CH - 70);
  pcItems->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  tshItems = new TTabSheet(this);
  tshItems->SetName("tshItems");
  tshItems->SetPageControl(pcItems);
  pcItems->SetActivePage(tshItems);
  lvItems = Make<TListView>(this, tshItems, "lvItems", 4, 4, pcItems->GetWidth() - 16, pcItems->GetHeight() - 36);
  lvItems->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  lvItems->SetMultiSelect(true);
  lvItems->SetReadOnly(true);
  lvItems->SetRowSelect(true);
  // Keeps the chosen rows visible while the focus is on the check box or a button.
  lvItems->SetHideSelection(false);
  lvItems->SetViewStyle(vsReport);
  lvItems->OnDblClick = TNotifyEvent(this, &TdxfmCompositionAddItems::lvItemsDblClick);
  pnlNoItems = MakeNoItemsPanel(this, lvItems);
  PSPopupMenuController()->RegisterControl(lvItems);

  chbxHideIncludedItems = Make<TCheckBox>(this, this, "chbxHideIncludedItems", 8, CH - 58, CW - 16, 17);
  chbxHideIncludedItems->SetAnchors(TAnchors{akLeft, akRight, akBottom});
  chbxHideIncludedItems->OnClick = TNotifyEvent(this, &TdxfmCompositionAddItems::chbxHideIncludedItemsClick);

  btnOK = Make<TButton>(this, this, "btnOK", CW - 244, CH - 31, 75, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", CW - 164, CH - 31, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = Make<TButton>(this, this, "btnHelp", CW - 84, CH - 31, 75, 23);
  for (TButton* B : {btnOK, btnCancel, btnHelp}) B->SetAnchors(TAnchors{akRight, akBottom});
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, CompositionDesignerHelpContext);

  // Made now, so stored widths find their columns.
  BuildColumns();
  // Comes last because it sets captions on controls that must all have been made by then.
  LoadStrings();
}

TdxfmCompositionAddItems::~TdxfmCompositionAddItems() {
  // The access may yield null, and then there is no controller to unregister from. Otherwise the
  // list must be taken out before it is destroyed with the form, so that the controller keeps no
  // pointer to it.
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead)) C->UnregisterControl(lvItems);
}

void TdxfmCompositionAddItems::LoadStrings() {
  SetCaption(dxPSLoadStr(sdxAddItemsCaption));
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  tshItems->SetCaption(dxPSLoadStr(sdxAvailableItems));
  chbxHideIncludedItems->SetCaption(dxPSLoadStr(sdxHideIncludedItems));
  pnlNoItems->SetCaption(dxPSLoadStr(sdxNoItemsInView));
}

// Gives the name two thirds of the width left beside a scroll bar, and the description a third of
// that. With a client width of 300 and a scroll bar of 17, the name gets 281 * 2 / 3 = 187 and the
// description 62.
void TdxfmCompositionAddItems::BuildColumns() {
  const Integer W = (lvItems->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL) - 2) * 2 / 3;
  RebuildColumns(lvItems, W, FShowDescription, W / 3);
}

void TdxfmCompositionAddItems::LoadFromRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::LoadFromRegistry(AKey);
  LoadListViewColumnWidths(lvItems, AKey);
  TRegistry Reg;
  try {
    // With no key or no stored value the box keeps its present state. A registry error is
    // swallowed for the same end, as a lost preference must not stop the dialog from opening.
    if (Reg.OpenKeyReadOnly(AKey) && Reg.ValueExists("HideIncludedItems"))
      chbxHideIncludedItems->SetChecked(Reg.ReadBool("HideIncludedItems"));
  } catch (const ERegistryException&) {
  }
}

void TdxfmCompositionAddItems::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::SaveToRegistry(AKey);
  SaveListViewColumnWidths(lvItems, AKey);
  TRegistry Reg;
  try {
    // The second argument has the key created when it does not exist yet. A failed write is
    // ignored and costs just the remembered setting.
    if (Reg.OpenKey(AKey, true)) Reg.WriteBool("HideIncludedItems", chbxHideIncludedItems->GetChecked());
  } catch (const ERegistryException&) {
  }
}

// Asks the printer for its links afresh each time, with the check box deciding whether those
// already in the composition are left out. Without a record, a composition or a printer the list
// ends up empty and shows its message.
void TdxfmCompositionAddItems::RefreshList() {
  const std::vector<void*> Selection = SelectedData(lvItems);
  std::vector<TRow> Rows;
  TdxCompositionReportLink* C = FData ? FData->Composition : nullptr;
  if (C && C->GetComponentPrinter()) {
    auto Captions = std::make_unique<TStringList>();
    C->GetComponentPrinter()->GetPrinterLinkCaptions(C, Captions.get(), chbxHideIncludedItems->GetChecked());
    for (Integer I = 0; I < Captions->GetCount(); ++I) {
      // The captions come with their links as objects. An object of another class becomes null
      // here and gives a blank row with null data, which Execute passes over.
      auto* L = dynamic_cast<TBasedxReportLink*>(Captions->GetObjects(I));
      Rows.push_back(LinkRow(L, L));
    }
  }
  FillRows(lvItems, Rows, Selection);
  // An empty list is disabled, which Execute later uses to decide where the focus goes.
  lvItems->SetEnabled(lvItems->GetItems()->Count() > 0);
  // Called for its second effect: it shows or hides the message according to the new row count.
  FormResize(this);
}

void TdxfmCompositionAddItems::chbxHideIncludedItemsClick(TObject*) {
  // The box can change while no record is set, for example when its stored state is loaded. There
  // is nothing to list then, and Execute fills the list itself.
  if (FData) RefreshList();
}

void TdxfmCompositionAddItems::lvItemsDblClick(TObject*) {
  // A double click stands for OK when exactly one row is selected. With several selected, or none,
  // it does nothing.
  if (lvItems->SelCount() == 1) SetModalResult(mrOk);
}

void TdxfmCompositionAddItems::FormResize(TObject*) {
  // The empty list's message lies inside the list, below where a header
  // would be.
  const bool Empty = lvItems->GetItems()->Count() == 0;
  // Leaves 3 pixels on either side, so a client width of 300 gives a panel of 294. The width is
  // held at zero or more for a very narrow list.
  pnlNoItems->SetBounds(3, pnlNoItems->GetHeight() > 0 ? pnlNoItems->GetHeight() : 20,
                        std::max<Integer>(0, lvItems->ClientWidth() - 6), 20);
  pnlNoItems->SetVisible(Empty);
}

void TdxfmCompositionAddItems::WndProc(TMessage& Message) {
  if (!FocusListByPageAccel(Message, tshItems, lvItems)) TCustomdxPSForm::WndProc(Message);
}

void TdxfmCompositionAddItems::Resize() {
  TCustomdxPSForm::Resize();
  // Sizing the form in the constructor can bring a resize before the controls exist. The panel is
  // made after the list, so testing it covers both controls that FormResize uses.
  if (pnlNoItems) FormResize(this);
}

// The record and the description flag must be set first, as RefreshList reads the one and
// BuildColumns the other. The chosen links are appended to the caller's list in row order, and
// what it already held stays.
bool TdxfmCompositionAddItems::Execute(TdxCompositionAddItemsDlgData& AData) {
  FData = &AData;
  FShowDescription = (AData.Options & caoShowDescription) != 0;
  BuildColumns();
  RefreshList();
  SetActiveControl(lvItems->GetEnabled() ? static_cast<TWinControl*>(lvItems) : chbxHideIncludedItems);
  // OK with nothing selected counts as a cancel, so a true result means that at least one row was
  // chosen.
  const bool OK = ShowModal() == mrOk && lvItems->SelCount() > 0;
  if (OK)
    for (Integer I = 0; I < lvItems->GetItems()->Count(); ++I) {
      TListItem* It = lvItems->GetItems()->Item(I);
      if (It->GetSelected() && It->GetData()) AData.Links->push_back(static_cast<TBasedxReportLink*>(It->GetData()));
    }
  // The record belongs to the caller and is borrowed just for this call. Clearing the pointer
  // keeps a later click on the check box from using it.
  FData = nullptr;
  return OK;
}

bool ShowCompositionAddItemsDialog(TdxCompositionAddItemsDlgData& AData) {
  if (!AData.Composition || !AData.Links) return false;
  TdxfmCompositionAddItems* F = dxPSCreateForm<TdxfmCompositionAddItems>(nullptr);
  // Frees the form on every way out, including an exception from Execute.
  struct TFree {
    TdxfmCompositionAddItems* F;
    ~TFree() { dxPSFreeForm(F); }
  } Free{F};
  return F->Execute(AData);
}

// --- the designer ---

TdxfmCompositionDesignWindow::TdxfmCompositionDesignWindow(TComponent* AOwner)
    : TAbstractdxReportLinkDesignWindow(AOwner) {
  SetName("dxfmCompositionDesignWindow");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Options.Include(psfoSizeGrip);
  // Lets the form's KeyDown see keys before the focused list does, which Escape and Enter need in
  // order to close the window from there.
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetWidth(462);
  SetHeight(300);
  GetConstraints()->SetMinWidth(462);
  GetConstraints()->SetMinHeight(278);

  // The sizes here and for the controls below are placeholders. LayoutControls sets the real ones
  // at the end of the constructor.
  pcItems = Make<TPageControl>(this, this, "pcItems", 6, 6, 100, 100);
  tbsItems = new TTabSheet(this);
  tbsItems->SetName("tbsItems");
  tbsItems->SetPageControl(pcItems);
  pcItems->SetActivePage(tbsItems);
  tbsItems->OnResize = TNotifyEvent(this, &TdxfmCompositionDesignWindow::tbsItemsResize);
  lvItems = Make<TListView>(this, tbsItems, "lvItems", 4, 4, 100, 100);
  lvItems->SetMultiSelect(true);
  lvItems->SetRowSelect(true);
  lvItems->SetHideSelection(false);
  lvItems->SetViewStyle(vsReport);
  // The list starts a drag by itself when a row is pulled. The three drag handlers below turn it
  // into a move of the selected rows.
  lvItems->SetDragMode(dmAutomatic);
  lvItems->OnChange = TLVChangeEvent(this, &TdxfmCompositionDesignWindow::lvItemsChange);
  lvItems->OnEditing = TLVEditingEvent(this, &TdxfmCompositionDesignWindow::lvItemsEditing);
  lvItems->OnEdited = TLVEditedEvent(this, &TdxfmCompositionDesignWindow::lvItemsEdited);
  lvItems->OnStartDrag = TStartDragEvent(this, &TdxfmCompositionDesignWindow::lvItemsStartDrag);
  lvItems->OnDragOver = TDragOverEvent(this, &TdxfmCompositionDesignWindow::lvItemsDragOver);
  lvItems->OnDragDrop = TDragDropEvent(this, &TdxfmCompositionDesignWindow::lvItemsDragDrop);
  lvItems->OnDblClick = TNotifyEvent(this, &TdxfmCompositionDesignWindow::DesignerClick);
  pnlNoItems = MakeNoItemsPanel(this, lvItems);

  auto Button = [&](const char* AName, void (TdxfmCompositionDesignWindow::*AClick)(TObject*)) {
    auto* B = Make<TButton>(this, tbsItems, AName, 0, 0, 90, 23);
    if (AClick) B->OnClick = TNotifyEvent(this, AClick);
    return B;
  };
  btnAdd = Button("btnAdd", &TdxfmCompositionDesignWindow::AddClick);
  btnDelete = Button("btnDelete", &TdxfmCompositionDesignWindow::DeleteClick);
  btnDesign = Button("btnDesign", &TdxfmCompositionDesignWindow::DesignerClick);
  btnMoveUp = Button("btnMoveUp", &TdxfmCompositionDesignWindow::MoveUpClick);
  btnMoveDown = Button("btnMoveDown", &TdxfmCompositionDesignWindow::MoveDownClick);
  btnClose = Make<TButton>(this, this, "btnClose", 0, 0, 75, 23);
  btnClose->SetModalResult(mrOk);
  btnClose->SetDefault(true);
  btnHelp = Make<TButton>(this, this, "btnHelp", 0, 0, 75, 23);

  pmItems = new TPopupMenu(this);
  pmItems->SetName("pmItems");
  pmItems->OnPopup = TNotifyEvent(this, &TdxfmCompositionDesignWindow::pmItemsPopup);
  auto Item = [&](const char* AName, void (TdxfmCompositionDesignWindow::*AClick)(TObject*), TShortCut AShortCut) {
    auto* I = new TMenuItem(pmItems);
    I->SetName(AName);
    if (AClick) I->OnClick = TNotifyEvent(this, AClick);
    I->SetShortCut(AShortCut);
    pmItems->Items()->Add(I);
    return I;
  };
  auto Line = [&] {
    auto* I = new TMenuItem(pmItems);
    I->SetCaption("-");
    pmItems->Items()->Add(I);
  };
  // Ctrl+Enter runs the link's designer, while plain Enter is taken by KeyDown to close the
  // window.
  miDesign = Item("miDesign", &TdxfmCompositionDesignWindow::DesignerClick, ShortCut(VK_RETURN, TShiftState{ssCtrl}));
  miDesign->SetDefault(true);
  Line();
  miAdd = Item("miAdd", &TdxfmCompositionDesignWindow::AddClick, ShortCut(VK_INSERT, TShiftState{}));
  miDelete = Item("miDelete", &TdxfmCompositionDesignWindow::DeleteClick, ShortCut(VK_DELETE, TShiftState{}));
  miRename = Item("miRename", &TdxfmCompositionDesignWindow::RenameClick, ShortCut(VK_F2, TShiftState{}));
  Line();
  miSelectAll = Item("miSelectAll", &TdxfmCompositionDesignWindow::SelectAllClick, ShortCut('A', TShiftState{ssCtrl}));
  Line();
  miMoveUp = Item("miMoveUp", &TdxfmCompositionDesignWindow::MoveUpClick, ShortCut(VK_UP, TShiftState{ssCtrl}));
  miMoveDown = Item("miMoveDown", &TdxfmCompositionDesignWindow::MoveDownClick, ShortCut(VK_DOWN, TShiftState{ssCtrl}));
  ilItems = new TImageList(this, 16, 16);
  ilItems->SetName("ilItems");
  TBitmap Strip;
  // Magenta marks the transparent pixels of the strip. If the bitmap cannot be loaded the image
  // list stays empty and the window is built all the same.
  if (LoadPSBitmap(&Strip, "IDB_DXPSCOMPOSITION_ITEMS") && !Strip.Empty()) ilItems->AddMasked(&Strip, TColor(0xFF00FF));
  pmItems->SetImages(ilItems);
  Integer Image = 0;
  // The order of this list must match the order of the pictures in the strip: design takes 0, add
  // 1, and so on to move down at 5. Select All has no picture and is left out.
  for (TMenuItem* I : {miDesign, miAdd, miDelete, miRename, miMoveUp, miMoveDown}) I->SetImageIndex(Image++);
  lvItems->SetPopupMenu(pmItems);
  PSPopupMenuController()->RegisterControl(lvItems);
  // The list's own procedure is saved before it is replaced, because ListWndProc passes each
  // message on to it.
  FListProc = lvItems->WindowProc;
  lvItems->WindowProc = TWndMethod(this, &TdxfmCompositionDesignWindow::ListWndProc);

  // Must come before the columns, whose widths are worked out from the list's client width.
  LayoutControls();
  BuildColumns();
}

TdxfmCompositionDesignWindow::~TdxfmCompositionDesignWindow() {
  // The list is owned by the form and outlives this body, so its messages must stop going to a
  // method of a window that is being destroyed.
  lvItems->WindowProc = FListProc;
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead)) C->UnregisterControl(lvItems);
}

void TdxfmCompositionDesignWindow::LoadFromRegistry(const AnsiString& AKey) {
  TAbstractdxReportLinkDesignWindow::LoadFromRegistry(AKey);
  LoadListViewColumnWidths(lvItems, AKey);
}

void TdxfmCompositionDesignWindow::SaveToRegistry(const AnsiString& AKey) {
  TAbstractdxReportLinkDesignWindow::SaveToRegistry(AKey);
  SaveListViewColumnWidths(lvItems, AKey);
}

// Works up from the bottom edge. With a client height of 260 the buttons start at 231 and the
// pages are 219 high, ending 6 pixels above them. Close moves into the place of Help when Help is
// hidden, so this must run again whenever that visibility changes.
void TdxfmCompositionDesignWindow::LayoutControls() {
  const Integer CW = ClientWidth(), CH = ClientHeight();
  const Integer ButtonTop = CH - 6 - 23;
  btnHelp->SetBounds(CW - 10 - 75, ButtonTop, 75, 23);
  btnClose->SetBounds(btnHelp->GetVisible() ? btnHelp->GetLeft() - 6 - 75 : btnHelp->GetLeft(), ButtonTop, 75, 23);
  pcItems->SetBounds(6, 6, std::max<Integer>(0, CW - 12), std::max<Integer>(0, ButtonTop - 6 - 6));
  tbsItemsResize(tbsItems);
}

void TdxfmCompositionDesignWindow::tbsItemsResize(TObject*) {
  // The sheet can be resized while the constructor is still making controls. The Move Down button
  // is the last one made of those placed here, so its presence means the others exist.
  if (!tbsItems || !btnMoveDown) return;
  const Integer W = tbsItems->ClientWidth(), H = tbsItems->ClientHeight();
  // The buttons form a column 90 wide at the right edge and the list takes the rest. For a sheet
  // 440 wide they start at 344 and the list is 332 wide.
  const Integer Left = W - 6 - 90;
  lvItems->SetBounds(6, 6, std::max<Integer>(0, Left - 6 - 6), std::max<Integer>(0, H - 12));
  Integer Top = 6;
  for (TButton* B : {btnAdd, btnDelete}) {
    B->SetBounds(Left, Top, 90, 23);
    Top += 27;
  }
  // The extra steps set off three groups: Add and Delete at 6 and 33, Design at 68, Move Up and
  // Move Down at 103 and 130.
  Top += 8;
  btnDesign->SetBounds(Left, Top, 90, 23);
  Top += 35;
  for (TButton* B : {btnMoveUp, btnMoveDown}) {
    B->SetBounds(Left, Top, 90, 23);
    Top += 27;
  }
  pnlNoItems->SetBounds(3, 20, std::max<Integer>(0, lvItems->ClientWidth() - 6), 20);
}

void TdxfmCompositionDesignWindow::WndProc(TMessage& Message) {
  if (!FocusListByPageAccel(Message, tbsItems, lvItems)) TAbstractdxReportLinkDesignWindow::WndProc(Message);
}

void TdxfmCompositionDesignWindow::Resize() {
  // Help is the last control made of those the layout touches, so this test skips resizes that
  // come during construction.
  if (btnHelp) LayoutControls();
  TAbstractdxReportLinkDesignWindow::Resize();
}

// Without a composition, as in the constructor, both columns are made so that stored widths find a
// place for each. Once the link is known the description column follows its options. A client
// width of 320 with a scroll bar of 17 gives 199 for the name and 63 for the description.
void TdxfmCompositionDesignWindow::BuildColumns() {
  TdxCompositionReportLink* C = GetComposition();
  const bool Description = !C || C->GetDesignerOptions().Contains(coShowDescription);
  const Integer W = (lvItems->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL)) * 2 / 3 - 3;
  RebuildColumns(lvItems, W, Description, W / 3 - 3);
}

// Does what has to wait for the link: the columns follow its options and the rows its items. The
// layout comes after the Help button is shown or hidden, since the place of Close depends on it.
void TdxfmCompositionDesignWindow::Initialize() {
  TAbstractdxReportLinkDesignWindow::Initialize();
  const Integer Help = CompositionDesignerHelpContext;
  SetHelpContext(Help);
  btnHelp->SetVisible(Help != 0);
  if (Help != 0) {
    TBorderIcons Icons = GetBorderIcons();
    Icons.Include(biHelp);
    SetBorderIcons(Icons);
  }
  BuildColumns();
  RefreshList();
  LayoutControls();
  SetActiveControl(lvItems);
  UpdateControlsState();
}

void TdxfmCompositionDesignWindow::LoadStrings() {
  TAbstractdxReportLinkDesignWindow::LoadStrings();
  tbsItems->SetCaption(dxPSLoadStr(sdxItemsPage));
  pnlNoItems->SetCaption(dxPSLoadStr(sdxNoItemsInView));
  btnDesign->SetCaption(dxPSLoadStr(sdxDesignEllipsis));
  btnAdd->SetCaption(AddEndEllipsis(dxPSLoadStr(sdxBtnAdd)));
  btnDelete->SetCaption(dxPSLoadStr(sdxBtnDeleteEllipsis));
  btnMoveUp->SetCaption(dxPSLoadStr(sdxMoveUp));
  btnMoveDown->SetCaption(dxPSLoadStr(sdxMoveDown));
  btnClose->SetCaption(dxPSLoadStr(sdxBtnClose));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  miDesign->SetCaption(dxPSLoadStr(sdxDesignEllipsis));
  miAdd->SetCaption(dxPSLoadStr(sdxAddEllipsis));
  miDelete->SetCaption(dxPSLoadStr(sdxBtnDeleteEllipsis));
  miRename->SetCaption(dxPSLoadStr(sdxRename));
  miSelectAll->SetCaption(dxPSLoadStr(sdxSelectAll));
  miMoveUp->SetCaption(dxPSLoadStr(sdxMoveUp));
  miMoveDown->SetCaption(dxPSLoadStr(sdxMoveDown));
}

// The cast relies on RefreshList having stored a composition item in the row, so nothing else may
// be put into a row's data.
TdxCompositionLinkItem* TdxfmCompositionDesignWindow::ItemOf(TListItem* AItem) const {
  return AItem ? static_cast<TdxCompositionLinkItem*>(AItem->GetData()) : nullptr;
}

// Guards renaming as well as deleting. A null item is not editable.
bool TdxfmCompositionDesignWindow::IsItemEditable(TdxCompositionLinkItem* AItem) const {
  return AItem && (IsDesigning() || !AItem->GetBuiltIn());
}

// The indexes come in ascending order. The move and drag code count on that, taking the first as
// the topmost selected row.
std::vector<Integer> TdxfmCompositionDesignWindow::SelectedIndexes() const {
  std::vector<Integer> R;
  for (Integer I = 0; I < lvItems->GetItems()->Count(); ++I)
    if (lvItems->GetItems()->Item(I)->GetSelected()) R.push_back(I);
  return R;
}

void TdxfmCompositionDesignWindow::RefreshList() {
  TdxCompositionReportLink* C = GetComposition();
  std::vector<TRow> Rows;
  for (Integer I = 0; C && I < C->GetItems()->Count(); ++I) {
    TdxCompositionLinkItem* Item = C->GetItems()->Items(I);
    // The row's data is the item rather than its link, as the commands act on items and an item
    // may have no link.
    Rows.push_back(LinkRow(Item->GetReportLink(), Item));
  }
  {
    // Row changes while filling are not the user's.
    FUpdating = true;
    // Clears the flag even when filling throws. A flag left set would stop the buttons from
    // following the selection.
    struct TEnd {
      bool& F;
      ~TEnd() { F = false; }
    } End{FUpdating};
    // The selection is collected as an argument, thus before FillRows clears the rows.
    FillRows(lvItems, Rows, SelectedData(lvItems));
  }
  // One update after the fill replaces those that lvItemsChange held back while the flag was set.
  UpdateControlsState();
}

// Serves as the general permission to change the composition: deleting, moving and dropping rows
// ask it too.
bool TdxfmCompositionDesignWindow::CanAdd() const {
  TdxCompositionReportLink* C = GetComposition();
  return C && C->GetDesignerOptions().Contains(coCanEdit);
}

bool TdxfmCompositionDesignWindow::CanDelete() const {
  // While a caption is being edited the Delete key belongs to the text, so items cannot be deleted
  // then.
  if (lvItems->IsEditing() || !CanAdd() || lvItems->SelCount() == 0) return false;
  if (IsDesigning()) return true;
  // One item that is not built in is enough. In a mixed selection DeleteClick leaves the built-in
  // ones alone.
  for (Integer I : SelectedIndexes())
    if (!ItemOf(lvItems->GetItems()->Item(I))->GetBuiltIn()) return true;
  return false;
}

bool TdxfmCompositionDesignWindow::CanRename() const {
  return lvItems->SelCount() == 1 && IsItemEditable(ItemOf(lvItems->GetSelected()));
}

bool TdxfmCompositionDesignWindow::CanDesign() const {
  if (lvItems->SelCount() != 1) return false;
  TdxCompositionLinkItem* Item = ItemOf(lvItems->GetSelected());
  return Item && Item->GetReportLink() && Item->GetReportLink()->CanDesignReport();
}

// True when some selected row has an unselected one right above it. With rows 0 and 1 selected
// nothing can go up; with rows 0 and 2 selected, row 2 can.
bool TdxfmCompositionDesignWindow::CanMoveUp() const {
  if (!CanAdd()) return false;
  TListItems* Items = lvItems->GetItems();
  for (Integer I = 1; I < Items->Count(); ++I)
    if (Items->Item(I)->GetSelected() && !Items->Item(I - 1)->GetSelected()) return true;
  return false;
}

// The mirror of CanMoveUp: a selected row needs an unselected one right below it, so a block at
// the end of the list cannot go down.
bool TdxfmCompositionDesignWindow::CanMoveDown() const {
  if (!CanAdd()) return false;
  TListItems* Items = lvItems->GetItems();
  for (Integer I = 0; I + 1 < Items->Count(); ++I)
    if (Items->Item(I)->GetSelected() && !Items->Item(I + 1)->GetSelected()) return true;
  return false;
}

bool TdxfmCompositionDesignWindow::CanSelectAll() const {
  const Integer N = lvItems->GetItems()->Count();
  return N > 0 && lvItems->SelCount() < N;
}

void TdxfmCompositionDesignWindow::UpdateControlsState() {
  // This can be called before the constructor has made the buttons.
  if (!btnAdd) return;
  btnAdd->SetEnabled(CanAdd());
  btnDelete->SetEnabled(CanDelete());
  btnDesign->SetEnabled(CanDesign());
  btnMoveUp->SetEnabled(CanMoveUp());
  btnMoveDown->SetEnabled(CanMoveDown());
  pnlNoItems->SetVisible(lvItems->GetItems()->Count() == 0);
}

// Menu items get their state here and not in UpdateControlsState, which sets the buttons. A state
// may therefore be out of date between openings, so the add, delete, design and move handlers test
// their rule again.
void TdxfmCompositionDesignWindow::pmItemsPopup(TObject*) {
  miAdd->SetEnabled(CanAdd());
  miDelete->SetEnabled(CanDelete());
  miRename->SetEnabled(CanRename());
  miSelectAll->SetEnabled(CanSelectAll());
  miDesign->SetEnabled(CanDesign());
  miMoveUp->SetEnabled(CanMoveUp());
  miMoveDown->SetEnabled(CanMoveDown());
}

void TdxfmCompositionDesignWindow::lvItemsChange(TObject*, TListItem*, TItemChange Change) {
  // Only changes of a row's state, such as being selected, affect the rules.
  if (Change == ctState && !FUpdating) UpdateControlsState();
}

void TdxfmCompositionDesignWindow::AddClick(TObject*) {
  TdxCompositionReportLink* C = GetComposition();
  if (!C || !CanAdd()) return;
  std::vector<TBasedxReportLink*> Links;
  TdxCompositionAddItemsDlgData Data;
  Data.Composition = C;
  Data.Links = &Links;
  Data.Options = C->GetDesignerOptions().Contains(coShowDescription) ? caoShowDescription : 0;
  if (!ShowCompositionAddItemsDialog(Data)) return;
  SetModified(true);
  TdxCompositionLinkItems* Items = C->GetItems();
  // With several links the collection is held in one update, so its listeners react to the whole
  // batch instead of to each link.
  const bool Bracket = Links.size() > 1;
  if (Bracket) Items->BeginUpdate();
  try {
    for (TBasedxReportLink* L : Links)
      if (Items->CanContain(L)) Items->AddLink(L);
  } catch (...) {
    if (Bracket) Items->EndUpdate();
    throw;
  }
  if (Bracket) Items->EndUpdate();
  RefreshList();
}

// Collects the editable items and their quoted names first, then asks once for all of them, as in
// "A", "B". Refusing the question leaves the composition untouched.
void TdxfmCompositionDesignWindow::DeleteClick(TObject*) {
  if (!CanDelete()) return;
  AnsiString Names;
  // Pointers are kept rather than row numbers, since indexes shift as items go.
  std::vector<TdxCompositionLinkItem*> Doomed;
  for (Integer I : SelectedIndexes()) {
    TListItem* It = lvItems->GetItems()->Item(I);
    TdxCompositionLinkItem* Item = ItemOf(It);
    if (!IsItemEditable(Item)) continue;
    if (!Names.empty()) Names += ", ";
    Names += "\"" + It->GetCaption() + "\"";
    Doomed.push_back(Item);
  }
  if (Doomed.empty() || !MessageQuestion(Format(dxPSLoadStr(sdxDeleteItemsQuestion), {Names}))) return;
  TdxCompositionLinkItems* Items = GetComposition()->GetItems();
  const bool Bracket = lvItems->SelCount() > 1;
  if (Bracket) Items->BeginUpdate();
  try {
    // Destroying an item is what removes it from the composition; no separate call takes it out of
    // the collection.
    for (TdxCompositionLinkItem* Item : Doomed) delete Item;
  } catch (...) {
    if (Bracket) Items->EndUpdate();
    throw;
  }
  if (Bracket) Items->EndUpdate();
  RefreshList();
  SetModified(true);
}

void TdxfmCompositionDesignWindow::RenameClick(TObject*) {
  // This just opens the edit box. Whether the item may be renamed is decided in lvItemsEditing,
  // which the list calls before editing starts.
  if (lvItems->SelCount() == 1 && lvItems->GetSelected()) lvItems->GetSelected()->EditCaption();
}

void TdxfmCompositionDesignWindow::SelectAllClick(TObject*) {
  lvItems->SelectAll();
  UpdateControlsState();
}

// Shared by the button, the menu item and a double click on the list, so it has to check for a
// single designable link itself.
void TdxfmCompositionDesignWindow::DesignerClick(TObject*) {
  if (!CanDesign()) return;
  TBasedxReportLink* L = ItemOf(lvItems->GetSelected())->GetReportLink();
  if (L->RunDesigner())
    SetModified(true);
  else
    UpdateControlsState();
}

// The order of the moves matters, because each one shifts its neighbours. To move B and C up in A
// B C D, B goes first, giving B A C D and then B C A D. Moving C first would give A C B D, and
// moving B next would restore the old order. Going down, the last item goes first for the same
// reason.
void TdxfmCompositionDesignWindow::MoveSelection(Integer ADelta) {
  TdxCompositionReportLink* C = GetComposition();
  if (!C || ADelta == 0) return;
  std::vector<TdxCompositionLinkItem*> Moving;
  for (Integer I : SelectedIndexes()) Moving.push_back(ItemOf(lvItems->GetItems()->Item(I)));
  TdxCompositionLinkItems* Items = C->GetItems();
  // Moving does not change the number of items, so the upper limit Count - 1 holds for the whole
  // loop.
  const Integer Count = Items->Count();
  Items->BeginUpdate();
  try {
    if (ADelta < 1) {
      for (TdxCompositionLinkItem* Item : Moving) Item->SetIndex(std::max<Integer>(Item->Index() + ADelta, 0));
    } else {
      for (auto It = Moving.rbegin(); It != Moving.rend(); ++It)
        (*It)->SetIndex(std::min<Integer>((*It)->Index() + ADelta, Count - 1));
    }
  } catch (...) {
    Items->EndUpdate();
    throw;
  }
  Items->EndUpdate();
  RefreshList();
}

void TdxfmCompositionDesignWindow::MoveUpClick(TObject*) {
  if (CanMoveUp()) MoveSelection(-1);
}

void TdxfmCompositionDesignWindow::MoveDownClick(TObject*) {
  if (CanMoveDown()) MoveSelection(1);
}

void TdxfmCompositionDesignWindow::lvItemsEditing(TObject*, TListItem* Item, bool& AllowEdit) {
  AllowEdit = IsItemEditable(ItemOf(Item));
  // The edit box has its own menu; the list's comes back when it ends.
  if (AllowEdit) lvItems->SetPopupMenu(nullptr);
}

void TdxfmCompositionDesignWindow::lvItemsEdited(TObject*, TListItem* Item, AnsiString& S) {
  TdxCompositionLinkItem* CItem = ItemOf(Item);
  // The new text goes to the link's caption, as the item has none of its own here. An item without
  // a link takes no change.
  if (CItem && CItem->GetReportLink()) {
    CItem->GetReportLink()->SetCaption(S);
    SetModified(true);
  }
}

void TdxfmCompositionDesignWindow::ListWndProc(TMessage& Message) {
  // The original procedure runs first, so the edit has been dealt with before the menu returns.
  // The end-of-edit notification is sent for a cancelled edit too, which makes this the place to
  // restore the menu in both cases.
  FListProc(Message);
  if (Message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(Message.LParam)->code == LVN_ENDLABELEDITA) {
    lvItems->SetPopupMenu(pmItems);
    UpdateControlsState();
  }
}

// Forgets the target of an earlier drag, so that a drop cannot use it.
void TdxfmCompositionDesignWindow::lvItemsStartDrag(TObject*, TDragObject*&) { FDragTarget = -1; }

void TdxfmCompositionDesignWindow::lvItemsDragOver(TObject*, TObject* Source, Integer X, Integer Y, TDragState,
                                                   bool& Accept) {
  TListItem* Over = lvItems->GetItemAt(X, Y);
  // The row is remembered here and used by the drop, which ignores its own coordinates. Empty
  // space gives -1.
  FDragTarget = Over ? Over->Index() : -1;
  const std::vector<Integer> Selected = SelectedIndexes();
  // Dropping onto the topmost selected row is refused, as the distance to move would be zero.
  Accept = Source == lvItems && Over && CanAdd() && !Selected.empty() && FDragTarget != Selected.front();
}

void TdxfmCompositionDesignWindow::lvItemsDragDrop(TObject*, TObject* Source, Integer, Integer) {
  const std::vector<Integer> Selected = SelectedIndexes();
  if (Source != lvItems || FDragTarget < 0 || Selected.empty()) return;
  // The distance is measured from the topmost selected row and applied to all selected rows. With
  // rows 1 and 2 of seven dropped on row 4 it is 3, so they end up at 4 and 5.
  MoveSelection(FDragTarget - Selected.front());
  SetModified(true);
}

bool TdxfmCompositionDesignWindow::CloseQuery() {
  // A caption still being edited keeps the window open, so the edit has to end first.
  if (lvItems->IsEditing()) return false;
  return TAbstractdxReportLinkDesignWindow::CloseQuery();
}

void TdxfmCompositionDesignWindow::KeyDown(Word& Key, TShiftState Shift) {
  TAbstractdxReportLinkDesignWindow::KeyDown(Key, Shift);
  // During an edit Enter and Escape belong to the edit box. Keys with Shift, Ctrl or Alt are left
  // alone as well, which keeps Ctrl+Enter free for Design.
  if (lvItems->IsEditing() || Shift != TShiftState{}) return;
  if (Key == VK_ESCAPE || Key == VK_RETURN) {
    // Clearing the key keeps it from being handled further. Both keys close with OK, as changes
    // are made in the composition at once and there is nothing to cancel.
    Key = 0;
    SetModalResult(mrOk);
  }
}

// Has to run before a composition link can find this window as its designer.
void dxfmCompositionDsgInitialize() {
  RegisterReportLink(TdxCompositionReportLink::StaticClass(), nullptr,
                     TdxfmCompositionDesignWindow::StaticClass());
}

// Passes the same three arguments as the registration, so that it names the same entry.
void dxfmCompositionDsgFinalize() {
  UnregisterReportLink(TdxCompositionReportLink::StaticClass(), nullptr,
                       TdxfmCompositionDesignWindow::StaticClass());
}
