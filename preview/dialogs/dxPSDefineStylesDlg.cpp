/*
 * Runs a modal dialog over the list of a style manager's print styles. The list box holds borrowed
 * style pointers as item objects, so the handlers read the selection from there and pass the
 * chosen style to page setup, cloning or deletion. Changes to the manager's list come back through
 * a subscriber, which rebuilds the list and then the captions and enabled states that depend on
 * the selection. Preview or Print chosen in page setup also ends this dialog, and the flags tell
 * the caller which it was. The manager must be set before the dialog is executed and is detached
 * before the form is freed.
 */
#include "preview/dialogs/dxPSDefineStylesDlg.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

Integer DefinePrintStylesDialogHelpContext = 0;

namespace {
using dxdlg::Make;

enum : unsigned {
  // This text goes through Format with the style's caption as its only argument; the other texts
  // here are loaded and used as they are.
  sdxDeleteStyleQuestion = 64591,
  sdxClearStyles = 64592,
  sdxDeleteAllStylesQuestion = 64593,
  sdxPrintStylesLabel = 64594,
  sdxBtnNew = 64771,
  sdxBtnEdit = 64772,
  sdxBtnReset = 64773,
  sdxBtnCopy = 64777,
};
}  // namespace

TdxfmDefinePrintStyles::TdxfmDefinePrintStyles(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmDefinePrintStyles");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Options.Include(psfoSizeGrip);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(260);
  GetConstraints()->SetMinWidth(290);
  GetConstraints()->SetMinHeight(220);

  lblPrintStyles = Make<TLabel>(this, this, "lblPrintStyles", 8, 8, 100, 13);
  lbxPrintStyles = Make<TListBox>(this, this, "lbxPrintStyles", 8, 24, 252, 228);
  lbxPrintStyles->SetStyle(lbOwnerDrawFixed);
  lbxPrintStyles->SetItemHeight(34);
  lbxPrintStyles->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  lbxPrintStyles->OnDrawItem = TDrawItemEvent(this, &TdxfmDefinePrintStyles::StyleDrawItem);
  lbxPrintStyles->OnClick = TNotifyEvent(this, &TdxfmDefinePrintStyles::SelectionChanged);
  lbxPrintStyles->OnDblClick = TNotifyEvent(this, &TdxfmDefinePrintStyles::EditClick);
  lblPrintStyles->SetFocusControl(lbxPrintStyles);
  // Buttons share one column: left 268 plus width 84 ends at 352, which leaves an 8 pixel margin
  // in the 360 wide client area. The list ends at 260, 8 pixels before the column. A null handler
  // leaves the click to the button's own behaviour, as with Close and its modal result.
  auto Button = [&](const char* AName, Integer ATop, void (TdxfmDefinePrintStyles::*AClick)(TObject*)) {
    auto* B = Make<TButton>(this, this, AName, 268, ATop, 84, 23);
    B->SetAnchors(TAnchors{akTop, akRight});
    if (AClick) B->OnClick = TNotifyEvent(this, AClick);
    return B;
  };
  btnEdit = Button("btnEdit", 24, &TdxfmDefinePrintStyles::EditClick);
  btnCopy = Button("btnCopy", 52, &TdxfmDefinePrintStyles::CopyClick);
  btnReset = Button("btnReset", 80, &TdxfmDefinePrintStyles::ResetClick);
  btnClose = Button("btnClose", 200, nullptr);
  btnClose->SetAnchors(TAnchors{akRight, akBottom});
  // Close is the cancel button yet carries mrOk, so leaving with Escape counts as OK too: edits
  // made to the styles are already applied and there is nothing to take back.
  btnClose->SetCancel(true);
  btnClose->SetModalResult(mrOk);
  btnHelp = Button("btnHelp", 228, nullptr);
  btnHelp->SetAnchors(TAnchors{akRight, akBottom});

  pmPrintStyles = new TPopupMenu(this);
  pmPrintStyles->OnPopup = TNotifyEvent(this, &TdxfmDefinePrintStyles::PopupShowing);
  auto Item = [&](void (TdxfmDefinePrintStyles::*AClick)(TObject*)) {
    auto* I = new TMenuItem(pmPrintStyles);
    if (AClick) I->OnClick = TNotifyEvent(this, AClick);
    pmPrintStyles->Items()->Add(I);
    return I;
  };
  miEdit = Item(&TdxfmDefinePrintStyles::EditClick);
  miEdit->SetDefault(true);
  miEdit->SetShortCut(ShortCut(VK_RETURN, TShiftState{ssCtrl}));
  miCopy = Item(&TdxfmDefinePrintStyles::CopyClick);
  miCopy->SetShortCut(ShortCut(VK_INSERT, TShiftState{}));
  miReset = Item(&TdxfmDefinePrintStyles::ResetClick);
  miLine = Item(nullptr);
  miLine->SetCaption("-");
  miClear = Item(&TdxfmDefinePrintStyles::ClearClick);
  lbxPrintStyles->SetPopupMenu(pmPrintStyles);
  PSPopupMenuController()->RegisterControl(lbxPrintStyles);
  // The old window procedure is kept because ListWndProc handles just the erase message itself and
  // forwards the rest to it; the destructor puts it back.
  FListProc = lbxPrintStyles->WindowProc;
  lbxPrintStyles->WindowProc = TWndMethod(this, &TdxfmDefinePrintStyles::ListWndProc);

  // These four captions are kept in fields because the Reset and Copy buttons and their menu items
  // switch between them as the selection and the list change.
  FDeleteCaption = dxPSLoadStr(sdxBtnDeleteEllipsis);
  FResetCaption = dxPSLoadStr(sdxBtnReset);
  FNewCaption = dxPSLoadStr(sdxBtnNew);
  FCopyCaption = dxPSLoadStr(sdxBtnCopy);
  SetCaption(dxPSLoadStr(sdxDefinePrintStylesTitle));
  lblPrintStyles->SetCaption(dxPSLoadStr(sdxPrintStylesLabel));
  btnEdit->SetCaption(dxPSLoadStr(sdxBtnEdit));
  btnCopy->SetCaption(FCopyCaption);
  btnClose->SetCaption(dxPSLoadStr(sdxBtnClose));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  miEdit->SetCaption(dxPSLoadStr(sdxBtnEdit));
  miCopy->SetCaption(FCopyCaption);
  miClear->SetCaption(dxPSLoadStr(sdxClearStyles));

  FSubscriber = std::make_unique<TdxStyleListChangedSubscriber>(
      std::initializer_list<TClass>{TdxSMStyleListChangedEvent::StaticClass()});
  FSubscriber->OnStyleListChanged = TNotifyEvent(this, &TdxfmDefinePrintStyles::StyleListChanged);
}

// The subscriber goes first, so no list change can reach the form while it is being taken apart.
// The list must also stop calling ListWndProc before the form's members are gone.
TdxfmDefinePrintStyles::~TdxfmDefinePrintStyles() {
  FSubscriber.reset();
  lbxPrintStyles->WindowProc = FListProc;
  // The class style belongs to the window class and not to this one list, so the value saved in
  // Execute has to be written back.
  if (FListClassStyleSet && lbxPrintStyles->HandleAllocated())
    SetClassLongPtrA(lbxPrintStyles->Handle(), GCL_STYLE, LONG_PTR(FListClassStyle));
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead)) C->UnregisterControl(lbxPrintStyles);
}

// Null only detaches the manager and leaves caption and help context alone. Otherwise a help
// context of the manager that is not zero wins over the global default.
void TdxfmDefinePrintStyles::SetStyleManager(TdxPrintStyleManager* AManager) {
  FManager = AManager;
  if (!FManager) return;
  SetCaption(FManager->GetTitle());
  Integer Help = DefinePrintStylesDialogHelpContext;
  if (FManager->GetHelpContext() != 0) Help = FManager->GetHelpContext();
  SetHelpContext(Help);
}

// Returns null when nothing is selected or the item's object is not a print style. The pointer
// stays owned elsewhere.
TBasedxPrintStyle* TdxfmDefinePrintStyles::SelectedStyle() const {
  const Integer I = lbxPrintStyles->GetItemIndex();
  if (I < 0 || I >= lbxPrintStyles->GetItems()->GetCount()) return nullptr;
  return dynamic_cast<TBasedxPrintStyle*>(lbxPrintStyles->GetItems()->GetObjects(I));
}

void TdxfmDefinePrintStyles::RefreshList() {
  if (!FManager) return;
  // The selection has to be read before Clear empties the list. It is kept as a pointer, not an
  // index, so the same style is found again when others were added or removed before it: a style
  // at 2 is reselected at 1 once the style at 0 is gone.
  TBasedxPrintStyle* Remembered = SelectedStyle();
  if (!Remembered) Remembered = FManager->GetCurrentStyle();
  TStrings* Items = lbxPrintStyles->GetItems();
  Items->BeginUpdate();
  Items->Clear();
  for (Integer I = 0; I < FManager->Count(); ++I) Items->AddObject(FManager->Styles(I)->GetStyleCaption(), FManager->Styles(I));
  Items->EndUpdate();
  Integer Index = Remembered ? Items->IndexOfObject(Remembered) : -1;
  // A remembered style that is no longer listed gives -1, and the manager's current style is
  // selected instead.
  if (Index < 0) Index = FManager->GetCurrentStyleIndex();
  lbxPrintStyles->SetItemIndex(Index);
  // Called directly so that captions, shortcut and enabled states match the index just set by
  // code.
  SelectionChanged(lbxPrintStyles);
}

void TdxfmDefinePrintStyles::StyleListChanged(TObject* Sender) {
  // Events from other style managers are ignored, as are those that arrive after the manager was
  // detached.
  if (FManager && Sender == FManager) RefreshList();
}

void TdxfmDefinePrintStyles::SelectionChanged(TObject*) {
  TBasedxPrintStyle* S = SelectedStyle();
  // One button serves two actions: a built-in style can only be reset, another one can be deleted.
  // With no selection it reads as Delete, and RefreshButtons disables it.
  const bool Reset = S && S->GetBuiltIn();
  btnReset->SetCaption(Reset ? FResetCaption : FDeleteCaption);
  miReset->SetCaption(btnReset->GetCaption());
  // The Delete key works only while the command really deletes; 0 removes the shortcut, so the key
  // cannot reset a built-in style.
  miReset->SetShortCut(Reset ? 0 : ShortCut(VK_DELETE, TShiftState{}));
  RefreshButtons();
}

void TdxfmDefinePrintStyles::RefreshButtons() {
  const bool Selected = SelectedStyle() != nullptr;
  btnEdit->SetEnabled(Selected);
  btnReset->SetEnabled(Selected);
  // With an empty list there is nothing to copy, so the command reads as New; CopyClick then
  // passes index -1 to CloneStyle.
  const bool Empty = lbxPrintStyles->GetItems()->GetCount() == 0;
  btnCopy->SetCaption(Empty ? FNewCaption : FCopyCaption);
  miCopy->SetCaption(btnCopy->GetCaption());
}

void TdxfmDefinePrintStyles::PopupShowing(TObject*) {
  const bool Selected = SelectedStyle() != nullptr;
  miEdit->SetEnabled(Selected);
  miReset->SetEnabled(Selected);
  // The Clear item's state is set only here, as the menu opens.
  miClear->SetEnabled(FManager && FManager->HasNonBuiltInStyles());
  RefreshButtons();
}

bool TdxfmDefinePrintStyles::Execute() {
  RefreshList();
  dxdlg::PlaceHelpButton(this, btnClose, btnClose, btnHelp, GetHelpContext());
  // Without a help context Close takes the place of the Help button at the bottom of the column.
  if (GetHelpContext() == 0) btnClose->SetTop(btnHelp->GetTop());
  SetActiveControl(lbxPrintStyles);
  RefreshButtons();
  // A list made wider repaints whole: the area below the items moves.
  if (!FListClassStyleSet) {
    FListClassStyle = GetClassLongPtrA(lbxPrintStyles->Handle(), GCL_STYLE);
    SetClassLongPtrA(lbxPrintStyles->Handle(), GCL_STYLE, LONG_PTR(FListClassStyle | CS_HREDRAW));
    FListClassStyleSet = true;
  }
  const TModalResult R = ShowModal();
  // The selected style becomes the manager's current one however the dialog was closed; the modal
  // result decides only the return value.
  if (FManager && SelectedStyle()) FManager->SetCurrentStyleIndex(lbxPrintStyles->GetItemIndex());
  return R == mrOk;
}

void TdxfmDefinePrintStyles::EditClick(TObject*) {
  TBasedxPrintStyle* S = SelectedStyle();
  if (!S) return;
  bool Preview = false, Print = false;
  if (ExecutePageSetupDialog(S, 0, true, true, Preview, Print)) RefreshList();
  // Preview and Print are checked apart from the OK result, since either one must close this
  // dialog for the caller to act on it.
  if (Preview || Print) {
    FPreviewBtnClicked = Preview;
    FPrintBtnClicked = Print;
    SetModalResult(mrOk);
  }
}

// Clones the selected style, or asks for a new one with index -1, and keeps it only if page setup
// returns true. EndCloneStyle closes each successful CloneStyle, on the exception path too, and
// comes before the clone is deleted.
void TdxfmDefinePrintStyles::CopyClick(TObject*) {
  if (!FManager) return;
  TBasedxPrintStyle* Source = SelectedStyle();
  const Integer Index = Source ? FManager->IndexOfStyle(Source) : -1;
  TBasedxPrintStyle* Style = FManager->CloneStyle(Index);
  if (!Style) return;
  bool Preview = false, Print = false, Result = false;
  try {
    Result = ExecutePageSetupDialog(Style, 0, true, true, Preview, Print);
  } catch (...) {
    FManager->EndCloneStyle(Style);
    delete Style;
    throw;
  }
  if (Result || Preview || Print) {
    // The clone may already be listed, because a change event rebuilds the list; the lookup
    // prevents a second entry.
    const Integer I = lbxPrintStyles->GetItems()->IndexOfObject(Style);
    if (I < 0) lbxPrintStyles->GetItems()->AddObject(Style->GetStyleCaption(), Style);
    lbxPrintStyles->SetItemIndex(lbxPrintStyles->GetItems()->IndexOfObject(Style));
  }
  FManager->EndCloneStyle(Style);
  // A rejected clone leaves the list before it is deleted, so no item keeps a dangling pointer.
  // This also covers Preview or Print without OK, where the item was added just above.
  if (!Result) {
    const Integer I = lbxPrintStyles->GetItems()->IndexOfObject(Style);
    if (I >= 0) lbxPrintStyles->GetItems()->Delete(I);
    delete Style;
  }
  if (Preview || Print) {
    FPreviewBtnClicked = Preview;
    FPrintBtnClicked = Print;
    SetModalResult(mrOk);
  } else {
    // The rebuild keeps an accepted clone selected, as it was made the current item above.
    RefreshList();
  }
}

bool TdxfmDefinePrintStyles::Ask(const AnsiString& AText) {
  MessageBeep(MB_ICONEXCLAMATION);
  return Application->MessageBox(AText, Application->GetTitle(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void TdxfmDefinePrintStyles::ResetClick(TObject*) {
  TBasedxPrintStyle* S = SelectedStyle();
  if (!S) return;
  // Resetting a built-in style happens without a question; only deletion asks first.
  if (S->GetBuiltIn()) {
    S->RestoreDefaults();
    lbxPrintStyles->Invalidate();
  } else if (Ask(Format(dxPSLoadStr(sdxDeleteStyleQuestion), {S->GetStyleCaption()}))) {
    delete S;
    RefreshList();
  }
  RefreshButtons();
}

void TdxfmDefinePrintStyles::ClearClick(TObject*) {
  if (!FManager || !FManager->HasNonBuiltInStyles()) return;
  if (Ask(dxPSLoadStr(sdxDeleteAllStylesQuestion))) {
    FManager->DeleteNonBuiltInStyles();
    RefreshList();
  }
}

void TdxfmDefinePrintStyles::StyleDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  // Windows can ask an empty owner-drawn list to draw item -1 for the focus, which must not reach
  // the item lookup.
  if (Index < 0 || Index >= lbxPrintStyles->GetItems()->GetCount()) return;
  auto* S = dynamic_cast<TBasedxPrintStyle*>(lbxPrintStyles->GetItems()->GetObjects(Index));
  DrawPrintStyleItem(lbxPrintStyles->Canvas(), Rect, S, State.Contains(odSelected), false, true);
  // The last item also paints the area under it, which no other item covers.
  if (Index == lbxPrintStyles->GetItems()->GetCount() - 1) FillBelowItems(lbxPrintStyles->Canvas()->GetHandle());
}

// Fills from the bottom of the last item to the bottom of the client area. With three items of 34
// pixels, unscrolled, in a client area 224 high, that is 102 to 224; an empty list is filled
// whole, and a list whose items reach the bottom is left alone.
void TdxfmDefinePrintStyles::FillBelowItems(HDC DC) {
  if (!DC || !lbxPrintStyles->HandleAllocated()) return;
  TRect R = lbxPrintStyles->GetClientRect();
  if (const Integer N = lbxPrintStyles->GetItems()->GetCount(); N > 0)
    R.Top = std::max(R.Top, lbxPrintStyles->ItemRect(N - 1).Bottom);
  if (R.Top >= R.Bottom) return;
  HBRUSH B = CreateSolidBrush(ColorToRGB(clWindow));
  FillRect(DC, &R, B);
  DeleteObject(B);
}

void TdxfmDefinePrintStyles::ListWndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    FillBelowItems(HDC(Message.WParam));
    // A nonzero result tells Windows that the background is done, so it does not erase the items.
    Message.Result = 1;
    return;
  }
  if (FListProc.Assigned()) FListProc(Message);
}

void TdxfmDefinePrintStyles::Resize() {
  TCustomdxPSForm::Resize();
  Invalidate();
}

bool ShowDefinePrintStylesDialog(TdxDefinePrintStylesDlgData& AData) {
  // Cleared before the manager check, so a call without a manager still returns defined flags.
  AData.PreviewBtnClicked = AData.PrintBtnClicked = false;
  if (!AData.StyleManager) return false;
  auto* Form = dxPSCreateForm<TdxfmDefinePrintStyles>(nullptr);
  bool Result = false;
  try {
    Form->SetStyleManager(AData.StyleManager);
    // Must follow SetStyleManager, which sets the manager's own title; an empty title keeps that
    // one.
    if (!AData.Title.empty()) Form->SetCaption(AData.Title);
    Result = Form->Execute();
    Form->SetStyleManager(nullptr);
    AData.PreviewBtnClicked = Form->PreviewBtnClicked();
    AData.PrintBtnClicked = Form->PrintBtnClicked();
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}

// Unpacks the record for callers that use separate arguments. Both flags are written even when the
// result is false.
bool dxShowDefinePrintStylesDialog(TdxPrintStyleManager* AManager, const AnsiString& ATitle,
                                   bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  TdxDefinePrintStylesDlgData D;
  D.StyleManager = AManager;
  D.Title = ATitle;
  const bool Result = ShowDefinePrintStylesDialog(D);
  APreviewBtnClicked = D.PreviewBtnClicked;
  APrintBtnClicked = D.PrintBtnClicked;
  return Result;
}
