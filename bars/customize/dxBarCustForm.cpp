/*
 * Opens, fills and closes the window in which a user customizes a bar manager's toolbars, commands
 * and options, and the small caption window that shows one sub-menu for editing. A single form is
 * held in GForm: dxBarShowCustomizingForm disables the managers' owner forms, builds the form and
 * shows it, and closing goes either through that function or through the form's own destructor.
 * The two list boxes keep raw bar and item pointers on their rows and look them up in the manager
 * before using them. The form's controls write straight to the manager, while free functions take
 * word of changes and refresh the open form. The sub-menu editor follows the owner of its links
 * and frees itself when that owner goes.
 */
#include "bars/customize/dxBarCustForm.h"

#include <algorithm>
#include <vector>
#include "bars/customize/dxBarCustomizing.h"
#include "bars/items/dxBarItem.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Application.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Mouse.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/AnsiStrings.h"
#include "controls/base/cxClasses.h"
#include "controls/base/cxControlHelpers.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/win/Hooks.h"
#include "platform/win/Paint.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// The open form or null. Closing code sets it to null before deleting the form, which is how the
// destructor knows that the closing work is already being done.
TdxBarCustomizingForm* GForm = nullptr;
// True only while the form's destructor runs, so that dxBarShowCustomizingForm does not delete the
// form a second time.
bool GFormDestroying = false;
// Holds just the windows that were enabled before the form opened. A form that was disabled for
// another reason is not listed and stays disabled afterwards.
std::vector<HWND> GDisabledForms;
HHOOK GMouseHook = nullptr;

// The bar window under a screen point inside a window, nil when none.
TCustomdxBarControl* BarWindowIn(HWND Wnd, TPoint ScreenPt) {
  // ChildWindowFromPointEx looks one level down, so the loop repeats it with the point converted
  // for each window until no deeper child is found. The bound of 64 keeps the descent finite.
  HWND H = Wnd;
  for (int Depth = 0; Depth < 64; ++Depth) {
    TPoint P = ScreenPt;
    ScreenToClient(H, &P);
    HWND C = ChildWindowFromPointEx(H, P, CWP_SKIPINVISIBLE);
    if (!C || C == H) break;
    H = C;
  }
  // Climbs from the deepest window to the nearest bar control. One that is no longer live ends the
  // search with null instead of letting a parent answer for it.
  for (; H; H = GetParent(H))
    if (auto* W = dynamic_cast<TCustomdxBarControl*>(FindControl(H))) return IsLiveBarControl(W) ? W : nullptr;
  return nullptr;
}

// The owner forms wait while the form is open, but the bars on them are
// what the user customizes: mouse input over a bar window of a disabled
// form goes to that bar window.
LRESULT CustomizingMouseHook(int Code, WPARAM W, LPARAM L) {
  // Other codes, such as HC_NOREMOVE for a message that was only peeked at, pass through.
  // Otherwise the same click would be delivered once for the peek and again for the removal.
  if (Code == HC_ACTION && GForm) {
    auto* H = reinterpret_cast<MOUSEHOOKSTRUCT*>(L);
    const UINT Msg = UINT(W);
    const bool Redirected = Msg == WM_MOUSEMOVE || Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONUP ||
                            Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDOWN || Msg == WM_RBUTTONUP;
    // While a window of this thread has the mouse capture, for instance during a drag, the input
    // belongs to that window and is left alone.
    if (Redirected && H->hwnd && !IsWindowEnabled(H->hwnd) && GetCapture() == nullptr)
      if (TCustomdxBarControl* Bar = BarWindowIn(H->hwnd, H->pt); Bar && Bar->HandleAllocated()) {
        TPoint P = H->pt;
        // The hook gets screen coordinates, but a mouse message carries client coordinates of the
        // window that receives it.
        ScreenToClient(Bar->Handle(), &P);
        // Only Ctrl and Shift are rebuilt here. The button bits of the message stay clear, so the
        // message number alone tells which button is meant.
        WPARAM Keys = 0;
        if (GetKeyState(VK_CONTROL) < 0) Keys |= MK_CONTROL;
        if (GetKeyState(VK_SHIFT) < 0) Keys |= MK_SHIFT;
        // At once, in order: a press may start a drag whose own loop
        // takes the input that follows.
        SendMessageA(Bar->Handle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
        // A nonzero result drops the original message, so it is not handled again after the bar
        // window has had it.
        return 1;
      }
  }
  return CallNextHookEx(GMouseHook, Code, W, L);
}

// A caption as read, without accelerator marks.
AnsiString WithoutAccelMarks(const AnsiString& S) {
  // A mark is skipped and the character after it copied as it is: "&Close" gives "Close", "Cut &&
  // Paste" gives "Cut & Paste", and a lone "&" at the very end stays.
  AnsiString R;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&' && I + 1 < S.size()) ++I;
    R += S[I];
  }
  return R;
}

// A customizing popup (an item's Reset, Delete, Name... menu) is on screen.
bool CustomizingPopupOpen() {
  TdxBarPopupMenu* P = dxBarCustomizingPopup();
  TdxBarSubMenuControl* W = P ? P->GetBarControl() : nullptr;
  return W && IsLiveBarControl(W) && W->HandleAllocated() && IsWindowVisible(W->Handle());
}

TdxBarCustomizingForm* MakeForm(TdxBarManager* AManager) { return new TdxBarCustomizingForm(AManager); }
// Never null: dxBarSetCustomizingFormMaker puts MakeForm back when it is given null, so
// dxBarShowCustomizingForm calls it unchecked.
TdxBarCustomizingFormMaker GMaker = &MakeForm;

// Disables the owner form of every manager (remembering which were
// enabled), or enables the remembered ones again.
void SetBarManagerFormsEnabled(bool Enable) {
  if (Enable) {
    if (GMouseHook) UnhookWindowsHookEx(GMouseHook);
    GMouseHook = nullptr;
    // The list is swapped out first because EnableWindow sends messages at once. Code reached from
    // them that comes back here finds an empty list and not one that is being walked.
    std::vector<HWND> List;
    List.swap(GDisabledForms);
    // A remembered window may have been destroyed while the form was open, so each handle is
    // tested before use.
    for (HWND W : List)
      if (IsWindow(W)) EnableWindow(W, TRUE);
    return;
  }
  // When two managers share one owner form, the second finds it already disabled and skips it, so
  // the window is listed once.
  for (Integer I = 0; I < BarManagers().Count(); ++I) {
    TCustomForm* F = BarManagers().Get(I)->OwnerForm();
    if (!F || !F->HandleAllocated() || !IsWindowEnabled(F->Handle())) continue;
    EnableWindow(F->Handle(), FALSE);
    GDisabledForms.push_back(F->Handle());
  }
  if (!GMouseHook) GMouseHook = SetWindowsHookExA(WH_MOUSE, CustomizingMouseHook, nullptr, 0);
}

template <class T>
T* Make(TWinControl* Parent, Integer L, Integer T0, Integer W, Integer H) {
  // The parent is also the owner, so it frees the control and callers keep plain pointers without
  // deleting them.
  auto* C = new T(Parent);
  C->SetParent(Parent);
  C->SetBounds(L, T0, W, H);
  return C;
}

TLabel* MakeLabel(TWinControl* Parent, Integer L, Integer T, const AnsiString& Caption) {
  // No size is given: the label takes its width from its caption, and SetUpAnimations and
  // BuildOptionsPage read that width to place what stands beside it.
  auto* C = new TLabel(Parent);
  C->SetParent(Parent);
  C->SetLeft(L);
  C->SetTop(T);
  C->SetCaption(Caption);
  return C;
}

TCheckBox* MakeCheck(TWinControl* Parent, Integer L, Integer T, const AnsiString& Caption) {
  auto* C = Make<TCheckBox>(Parent, L, T, 300, 17);
  C->SetCaption(Caption);
  return C;
}

// The width and height of a text in a font.
TSize MeasureText(TFont* AFont, const AnsiString& S) {
  // A one-pixel bitmap supplies the canvas, so text can be measured in the form's constructor
  // without a window of its own.
  TBitmap B;
  B.SetWidth(1);
  B.SetHeight(1);
  B.Canvas()->Font()->Assign(AFont);
  return B.Canvas()->TextExtent(S);
}

}  // namespace

TdxBarCustomizingForm* dxBarCustomizingForm() { return GForm; }

void dxBarSetCustomizingFormMaker(TdxBarCustomizingFormMaker AMaker) { GMaker = AMaker ? AMaker : &MakeForm; }

void dxBarShowCustomizingForm(TdxBarManager* AManager, bool Value) {
  if (Value) {
    // A second request is ignored, even for another manager: the open form stays with the manager
    // it was made for.
    if (GForm) return;
    // Set before the event and the form, so that code run by either already finds this manager as
    // the one being customized.
    dxBarSetCustomizingManager(AManager);
    if (AManager->OnShowCustomizingForm) AManager->OnShowCustomizingForm(AManager);
    SetBarManagerFormsEnabled(false);
    try {
      // GForm is filled only when the constructor has finished. If the maker throws, it is still
      // null and the delete in the handler does nothing.
      GForm = GMaker(AManager);
      GForm->Show();
    } catch (...) {
      // A form that fails to open must not leave the program's forms
      // disabled, nor the manager in a customizing mode nobody can end.
      TdxBarCustomizingForm* F = GForm;
      GForm = nullptr;
      SetBarManagerFormsEnabled(true);
      delete F;
      // The customizing manager is cleared before dxBarSetCustomizing runs. Should that call come
      // back here with Value false, it stops at the manager check, and the hide event fires only
      // once, below.
      dxBarSetCustomizingManager(nullptr);
      dxBarSetCustomizing(AManager, false);
      if (AManager->OnHideCustomizingForm) AManager->OnHideCustomizingForm(AManager);
      throw;
    }
    return;
  }
  // Only the manager being customized can close the form. Since the next line clears that manager,
  // a nested call for the same one also stops here.
  if (dxBarCustomizingManager() != AManager) return;
  dxBarSetCustomizingManager(nullptr);
  if (!GFormDestroying) {
    // The owner forms are enabled before the form is destroyed. Windows does not activate a
    // disabled window, so in the other order the focus could go to another program.
    SetBarManagerFormsEnabled(true);
    TdxBarCustomizingForm* F = GForm;
    // Cleared before the delete, so the destructor sees that GForm is not itself and does not try
    // to end customizing again.
    GForm = nullptr;
    delete F;
  }
  dxBarSetSelectedItem(nullptr);
  // The sub-menu editor never outlives customizing.
  delete dxBarSubMenuEditor();
  if (AManager->OnHideCustomizingForm && !AManager->IsDestroying()) AManager->OnHideCustomizingForm(AManager);
}

void dxBarCustomizingManagerDestroying(TdxBarManager* AManager) {
  // Must run while the manager can still be used, because closing the form reads its event and its
  // destroying state. The flag is dropped directly and the form closed after it.
  if (dxBarCustomizingManager() != AManager) return;
  AManager->SetIsCustomizing(false);
  dxBarShowCustomizingForm(AManager, false);
}

// This function and the ones after it do nothing while no form is open, so callers need not test
// for one.
void dxBarCustomizingFormBarChanged(TdxBar* ABar) {
  if (GForm) GForm->BarChanged(ABar);
}
void dxBarCustomizingFormBarRemoved(TdxBar* ABar) {
  if (GForm) GForm->BarRemoved(ABar);
}
void dxBarCustomizingFormOptionsChanged() {
  if (GForm) GForm->UpdateOptions();
}
void dxBarCustomizingFormHelpButtonChanged(TdxBarManager* AManager) {
  if (GForm && GForm->BarManager() == AManager) GForm->UpdateHelpButton();
}

// ---------------------------------------------------------------------------
// The toolbars list

namespace dxBarCustForm {

// Each row keeps a caption as its text and the bar's pointer as its object. The owner-draw style
// makes the list call DrawItem, which adds the check box.
TCheckListBox::TCheckListBox(TComponent* AOwner) : TListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

TdxBar* TCheckListBox::BarAt(Integer Index) {
  if (Index < 0 || Index >= GetItems()->GetCount()) return nullptr;
  auto* B = static_cast<TdxBar*>(GetItems()->GetObjects(Index));
  // The row's bar only while the manager still has it.
  if (!FBarManager) return nullptr;
  // Only addresses are compared, so a row whose bar has been deleted is recognised without reading
  // the dead object.
  for (Integer I = 0; I < FBarManager->Bars()->Count(); ++I)
    if (FBarManager->Bars()->GetItem(I) == B) return B;
  return nullptr;
}

// Mouse, keyboard and double click all end here. An index of -1 or a row whose bar is gone is
// ignored, and a bar that may not be closed beeps and keeps its state, even when it is hidden.
void TCheckListBox::ToggleBar(Integer Index) {
  TdxBar* B = BarAt(Index);
  if (!B) return;
  if (!B->CanClose()) {
    MessageBeep(0);
    return;
  }
  B->SetVisible(!B->GetVisible());
  InvalidateCheck(Index);
  FBarManager->DesignerModified();
}

void TCheckListBox::InvalidateCheck(Integer Index) {
  if (Index < 0 || !HandleAllocated()) return;
  TRect R = ItemRect(Index);
  // Only the check column is repainted. Its width comes from the last DrawItem, and UpdateWindow
  // paints it at once instead of waiting for the queue.
  R.Right = R.Left + FCheckWidth;
  InvalidateRect(Handle(), &R, TRUE);
  UpdateWindow(Handle());
}

void TCheckListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // The check column is as wide as the row is high. The value is kept because InvalidateCheck,
  // MouseDown and WndProc use the same edge to tell the box from the caption.
  FCheckWidth = Rect.Bottom - Rect.Top;
  TRect Box = Rect;
  Box.Right = Rect.Left + FCheckWidth;
  Rect.Left += FCheckWidth;
  TdxBar* Bar = BarAt(Index);
  const WideString Chars = Bar ? Bar->GetWideCaption() : WideString();
  // The row text went through the code page, where a character it lacks is replaced, often by a
  // question mark. Widening such a text back does not give the caption, and the bar's wide caption
  // is drawn instead.
  if (Bar && Chars != AnsiToWide(GetItems()->GetStrings(Index))) {
    // A caption in a script the code page lacks: its characters.
    Canvas()->FillRect(Rect);
    // TextOutW goes around the canvas, so the canvas must first select its font and brush into the
    // device context.
    Canvas()->RequiredState({csHandleValid, csFontValid, csBrushValid});
    TextOutW(Canvas()->GetHandle(), Rect.Left + 2, Rect.Top, Chars.c_str(), int(Chars.size()));
  } else {
    TListBox::DrawItem(Index, Rect, State);
  }
  // The check column keeps the list's own colour.
  Canvas()->Brush()->SetColor(GetColor());
  Canvas()->FillRect(Box);
  // The box is square and centred with a pixel to spare on each side: a row 15 high gives a side
  // of 13, starting one pixel in and one pixel down.
  const Integer Side = std::min(FCheckWidth - 2, Box.Bottom - Box.Top - 2);
  TRect Check{Box.Left + 1, Box.Top + (Box.Bottom - Box.Top - Side) / 2, Box.Left + 1 + Side, 0};
  Check.Bottom = Check.Top + Side;
  UINT S = DFCS_BUTTONCHECK;
  // A row without a live bar gets an empty box. Grey marks a bar that ToggleBar would refuse to
  // change.
  if (TdxBar* B = BarAt(Index)) {
    if (B->GetVisible()) S |= DFCS_CHECKED;
    if (!B->CanClose()) S |= DFCS_INACTIVE;
  }
  DrawFrameControl(Canvas()->GetHandle(), &Check, DFC_BUTTON, S);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  // With true as its second argument ItemAtPos gives -1 below the last row, so a click on empty
  // space toggles nothing.
  const Integer Row = ItemAtPos({X, Y}, true);
  if (Row < 0 || GetItems()->GetCount() == 0) return;
  // A press beside the caption only selects the row, which the base class has already done. The
  // caption toggles on a double click, in WndProc.
  if (X - ItemRect(Row).Left < FCheckWidth) ToggleBar(Row);
}

void TCheckListBox::KeyPress(char& Key) {
  TListBox::KeyPress(Key);
  if (Key == ' ') ToggleBar(GetItemIndex());
}

void TCheckListBox::WndProc(TMessage& Message) {
  // Two quick clicks on a check box are two clicks, not a double click.
  if (Message.Msg == WM_LBUTTONDBLCLK && short(Message.LParamLo()) < FCheckWidth) Message.Msg = WM_LBUTTONDOWN;
  // Read before the base call, which may change the message. A double click on a check box was
  // turned into a press above and toggles in MouseDown, so each click toggles in one place only.
  const bool DblClk = Message.Msg == WM_LBUTTONDBLCLK;
  const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
  TListBox::WndProc(Message);
  if (DblClk) ToggleBar(ItemAtPos(P, true));
}

// ---------------------------------------------------------------------------
// The commands list

TCommandsListBox::TCommandsListBox(TComponent* AOwner, TdxBarManager* AManager)
    : TListBox(AOwner), FBarManager(AManager) {
  // The variable style makes the list ask MeasureItem for each row's height, and it answers 22 for
  // every one.
  SetStyle(lbOwnerDrawVariable);
}

TdxBarItem* TCommandsListBox::ItemAt(Integer Index) {
  if (Index < 0 || Index >= GetItems()->GetCount()) return nullptr;
  auto* I = static_cast<TdxBarItem*>(GetItems()->GetObjects(Index));
  // As in BarAt, the stored pointer is only compared with the manager's items until it is found,
  // so a deleted item gives null.
  for (Integer K = 0; K < FBarManager->GetItemCount(); ++K)
    if (FBarManager->GetItem(K) == I) return I;
  return nullptr;
}

void TCommandsListBox::MeasureItem(Integer, Integer& Height) { Height = 22; }

void TCommandsListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TdxBarItem* Item = ItemAt(Index);
  if (!Item) return;
  const TdxBarCustomizingFormPainter& P = dxBarCustomizingFormPainter(FBarManager);
  const bool Selected = State.Contains(odSelected);
  // The painters set their own colours. Brush and pen get these back before the focus rectangle is
  // drawn.
  const TColor Brush = Canvas()->Brush()->GetColor(), Pen = Canvas()->Pen()->GetColor();
  if (dynamic_cast<TdxBarEdit*>(Item)) P.DrawEditItem(Canvas(), Item, Rect, Selected);
  else P.DrawButtonItem(Canvas(), Item, Rect, Selected);
  if (Index == GetItems()->GetCount() - 1 && Rect.Bottom < ClientHeight()) {
    // The last row's colour fills the list below the rows.
    Canvas()->Brush()->SetColor(P.GetBkColor(false));
    Canvas()->FillRect({Rect.Left, Rect.Bottom, Rect.Right, ClientHeight()});
  }
  Canvas()->Brush()->SetColor(Brush);
  Canvas()->Pen()->SetColor(Pen);
  if (State.Contains(odFocused)) P.DrawFocusRect(Canvas(), Item, Rect);
}

void TCommandsListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  const Integer Row = ItemAtPos({X, Y}, true);
  // A list box selects by itself only with the left button, so the right button does it by hand.
  // Below the last row Row is -1, which clears the selection, and Click then empties the
  // description.
  if (Button == mbRight) {
    if (CanFocus()) SetFocus();
    SetItemIndex(Row);
    Click();
    return;
  }
  if (Button != mbLeft || GetItemIndex() < 0 || GetItems()->GetCount() == 0) return;
  Click();
  TdxBarItem* Item = ItemAt(GetItemIndex());
  if (!Item || !HandleAllocated()) return;
  // The screen point is taken before the wait for a drag and handed on, so the drag starts from
  // where the button went down.
  const TPoint S = ClientToScreen({X, Y});
  if (!dxBarDragDetect(Handle(), S)) return;
  // Messages may be handled while dxBarDragDetect waits, so the row is looked up again. The drag
  // starts only if the same item is still selected and still belongs to the manager.
  if (ItemAt(GetItemIndex()) == Item) dxBarDragItemOrLink(FBarManager, Item, nullptr, &S);
}

void TCommandsListBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Rows paint their own background; only the room below them is filled.
    const Integer Count = GetItems()->GetCount();
    TRect R = GetClientRect();
    // Three unscrolled rows of 22 pixels make the fill start at 66. If the last row reaches past
    // the bottom, the rectangle is empty and nothing is filled.
    if (Count > 0) R.Top = std::max<Integer>(R.Top, ItemRect(Count - 1).Bottom);
    if (R.Top < R.Bottom) {
      Canvas()->Brush()->SetColor(GetColor());
      Canvas()->FillRect(R);
    }
    // Tells Windows that the background is done, so the rows are not wiped before they are
    // painted, which would flicker.
    Message.Result = 1;
    return;
  }
  TListBox::WndProc(Message);
  if (Message.Msg == WM_MOUSEACTIVATE && HandleAllocated()) {
    // The click that activates the form picks its row before the focus
    // arrives, so taking the focus does not pick the top row first.
    TPoint P;
    GetCursorPos(&P);
    if (const Integer Row = ItemAtPos(ScreenToClient(P), true); Row >= 0) SetItemIndex(Row);
  }
  // Focus that arrives with no row selected, as by the Tab key, picks the first one. Click is
  // called by hand because setting the index in code raises no click.
  if (Message.Msg == WM_SETFOCUS && GetItemIndex() < 0 && GetItems()->GetCount() > 0) {
    SetItemIndex(0);
    Click();
  }
}

}  // namespace dxBarCustForm

using dxBarCustForm::TCheckListBox;
using dxBarCustForm::TCommandsListBox;

// ---------------------------------------------------------------------------
// The form

TdxBarCustomizingForm::TdxBarCustomizingForm(TdxBarManager* AManager) : TForm(nullptr), FBarManager(AManager) {
  SetCaption(dxBarStr(dxSBAR_CUSTOMIZINGFORM));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(Forms::poScreenCenter);
  SetClientWidth(366);
  SetClientHeight(310);
  // Lets the form's KeyDown see Escape before the focused control does.
  SetKeyPreview(true);
  // The font comes first, because the widths and row heights below are measured in it. Only name
  // and charset are taken from the manager; the size stays the form's own.
  GetFont()->SetName(AManager->Font()->GetName());
  GetFont()->SetCharset(AManager->Font()->GetCharset());

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(36);
  Panel1->SetBevelOuter(bvNone);
  BHelp = Make<TBitBtn>(Panel1, 6, 8, 24, 23);
  BHelp->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::BHelpClick);
  BClose = Make<TButton>(Panel1, 285, 8, 75, 23);
  BClose->SetCaption(dxBarStr(64948));
  BClose->SetCancel(true);
  BClose->SetDefault(true);
  BClose->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CloseClick);
  {
    // The button fits its caption and stays at the right.
    const Integer W = MeasureText(GetFont(), WithoutAccelMarks(BClose->GetCaption())).cx + 49;
    // The right edge stays 6 pixels from the client edge: a caption 30 wide gives a button of 79
    // at left 281, which ends at 360 of 366.
    BClose->SetBounds(366 - 6 - W, 8, W, 23);
  }

  // The height of 266 makes the pages, which start at 8, end at 274, just where the 36 pixel
  // bottom panel begins.
  PageControl = Make<TPageControl>(this, 6, 8, 354, 310 - 36 - 8);
  PageControl->OnChange = TNotifyEvent(this, &TdxBarCustomizingForm::PageControlChange);
  auto Sheet = [this](unsigned Text) {
    auto* S = new TTabSheet(this);
    S->SetPageControl(PageControl);
    S->SetCaption(dxBarStr(Text));
    return S;
  };
  TabSheet1 = Sheet(dxSBAR_TABSHEET1);
  TabSheet2 = Sheet(dxSBAR_TABSHEET2);
  TabSheet3 = Sheet(dxSBAR_TABSHEET3);
  // The order matters: BuildOptionsPage also adjusts the section line and title made by
  // BuildCommandsPage, and the refresh calls below need the controls of all three pages.
  BuildToolbarsPage();
  BuildCommandsPage();
  BuildOptionsPage();
  PageControl->SetActivePage(TabSheet1);
  RefreshLists();
  UpdateLookAndFeel();
  UpdateOptions();
  UpdateHelpButton();
}

void TdxBarCustomizingForm::BuildToolbarsPage() {
  LabelToobars = MakeLabel(TabSheet1, 4, 4, dxBarStr(64975));
  FBarsList = Make<TCheckListBox>(TabSheet1, 4, 20, 227, 213);
  // BarAt gives null for every row until the list has its manager, so this must be set before
  // anything is looked up.
  FBarsList->FBarManager = FBarManager;
  FBarsList->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::UpdateBarButtons);
  FBarsList->SetItemHeight(MeasureText(GetFont(), "0").cy + 2);
  LabelToobars->SetFocusControl(FBarsList);
  auto Button = [this](Integer Top, unsigned Text, void (TdxBarCustomizingForm::*Handler)(TObject*)) {
    auto* B = Make<TButton>(TabSheet1, 239, Top, 104, 22);
    B->SetCaption(dxBarStr(Text));
    B->OnClick = TNotifyEvent(this, Handler);
    return B;
  };
  BBarNew = Button(21, 64944, &TdxBarCustomizingForm::BBarNewClick);
  BBarRename = Button(50, 64945, &TdxBarCustomizingForm::BBarRenameClick);
  BBarDelete = Button(79, 64946, &TdxBarCustomizingForm::BBarDeleteClick);
  BBarReset = Button(108, 64947, &TdxBarCustomizingForm::BBarResetClick);
  // Whether the button is there depends on the manager and is settled here once. Whether it can be
  // pressed depends on the selected bar and is settled in UpdateBarButtons.
  BBarReset->SetVisible(FBarManager->CanReset());
}

void TdxBarCustomizingForm::BuildCommandsPage() {
  LabelCategories = MakeLabel(TabSheet2, 6, 8, dxBarStr(64950));
  LabelCommands = MakeLabel(TabSheet2, 148, 8, dxBarStr(64951));
  LCategories = Make<TListBox>(TabSheet2, 6, 24, 135, 147);
  LCategories->SetItemHeight(13);
  LCategories->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::LCategoriesClick);
  LabelCategories->SetFocusControl(LCategories);
  // Made by hand since its constructor also takes the manager, which Make cannot pass. The form
  // owns it and the sheet only shows it.
  FCommandsList = new TCommandsListBox(this, FBarManager);
  FCommandsList->SetParent(TabSheet2);
  FCommandsList->SetBounds(148, 24, 194, 147);
  FCommandsList->SetColor(clBtnFace);
  FCommandsList->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::LCommandsClick);
  LabelCommands->SetFocusControl(FCommandsList);
  LabelDescription = MakeLabel(TabSheet2, 6, 178, dxBarStr(dxSBAR_DESCRIPTION));
  // Placed from the left margin for now; BuildOptionsPage moves its start to the end of the
  // LabelDescription title.
  Bevel1 = Make<TBevel>(TabSheet2, 6, 184, 337, 5);
  Bevel1->SetShape(bsTopLine);
  DescriptionLabel = MakeLabel(TabSheet2, 6, 194, "");
  // With automatic sizing off and word wrap on, a long description breaks inside the fixed area
  // and does not stretch the label across the page.
  DescriptionLabel->SetAutoSize(false);
  DescriptionLabel->SetWordWrap(true);
  DescriptionLabel->SetBounds(6, 194, 335, 40);
}

void TdxBarCustomizingForm::SetUpAnimations(TLabel* ALabel, TComboBox* ACombo) {
  ALabel->SetCaption(dxBarStr(64912));
  ACombo->SetStyle(csDropDownList);
  // The combo moves right only when a long caption needs the room: a label at 24 with a text 120
  // wide pushes it from 134 to 154.
  if (ACombo->GetLeft() < ALabel->GetLeft() + ALabel->GetWidth() + 10)
    ACombo->SetLeft(ALabel->GetLeft() + ALabel->GetWidth() + 10);
  Integer Widest = 0;
  // The order of these texts must match the values of TdxBarMenuAnimations, because row index and
  // value are turned into each other by a plain cast.
  for (unsigned Id = 64913; Id <= 64917; ++Id) {
    ACombo->GetItems()->Add(dxBarStr(Id));
    Widest = std::max(Widest, MeasureText(GetFont(), dxBarStr(Id)).cx);
  }
  ACombo->SetWidth(Widest + 54);
  ACombo->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::ComboBoxMenuAnimationsClick);
  // One handler serves both events and can run twice for a single choice, so it must bear being
  // repeated.
  ACombo->OnChange = ACombo->OnClick;
}

void TdxBarCustomizingForm::BuildOptionsPage() {
  // Both panels fill the same sheet and hold twin controls for the shared options. UpdateOptions
  // shows one of them, by the manager's style, and sets both.
  StandardOptionsPanel = Make<TPanel>(TabSheet3, 0, 0, 346, 240);
  StandardOptionsPanel->SetAlign(alClient);
  StandardOptionsPanel->SetBevelOuter(bvNone);
  EnhancedOptionsPanel = Make<TPanel>(TabSheet3, 0, 0, 346, 240);
  EnhancedOptionsPanel->SetAlign(alClient);
  EnhancedOptionsPanel->SetBevelOuter(bvNone);

  TPanel* S = StandardOptionsPanel;
  CBLargeIcons = MakeCheck(S, 24, 38, dxBarStr(64941));
  CBHint1 = MakeCheck(S, 24, 63, dxBarStr(64942));
  CBHint2 = MakeCheck(S, 24, 85, dxBarStr(64943));
  LabelMenuAnimations = MakeLabel(S, 24, 152, "");
  ComboBoxMenuAnimations = Make<TComboBox>(S, 134, 148, 93, 21);
  SetUpAnimations(LabelMenuAnimations, ComboBoxMenuAnimations);

  TPanel* E = EnhancedOptionsPanel;
  Label3 = MakeLabel(E, 12, 12, dxBarStr(64936));
  Bevel3 = Make<TBevel>(E, 12, 18, 317, 5);
  CBMenusShowRecentItemsFirst = MakeCheck(E, 20, 32, dxBarStr(64937));
  CBShowFullMenusAfterDelay = MakeCheck(E, 36, 52, dxBarStr(64938));
  BResetUsageData = Make<TButton>(E, 20, 76, 119, 22);
  BResetUsageData->SetCaption(dxBarStr(64939));
  {
    BResetUsageData->SetWidth(MeasureText(GetFont(), WithoutAccelMarks(BResetUsageData->GetCaption())).cx + 17);
  }
  Label2 = MakeLabel(E, 12, 116, dxBarStr(64940));
  Bevel2 = Make<TBevel>(E, 12, 122, 317, 5);
  CBLargeIconsEx = MakeCheck(E, 20, 132, dxBarStr(64941));
  CBHint1Ex = MakeCheck(E, 20, 152, dxBarStr(64942));
  CBHint2Ex = MakeCheck(E, 36, 172, dxBarStr(64943));
  Label1 = MakeLabel(E, 20, 200, "");
  ComboBoxMenuAnimationsEx = Make<TComboBox>(E, 132, 196, 93, 21);
  SetUpAnimations(Label1, ComboBoxMenuAnimationsEx);

  // Each section line starts right after its title.
  for (auto [B, L] : {std::pair{Bevel1, LabelDescription}, std::pair{Bevel3, Label3}, std::pair{Bevel2, Label2}}) {
    B->SetShape(bsTopLine);
    // The right end stays where it was: a line at 12 with width 317 ends at 329, so after a title
    // that ends at 112 it keeps a width of 217. A title longer than the line leaves width zero.
    const Integer Right = B->GetLeft() + B->GetWidth();
    const Integer Left = L->GetLeft() + L->GetWidth();
    B->SetBounds(Left, B->GetTop(), std::max<Integer>(Right - Left, 0), B->GetHeight());
  }

  CBLargeIcons->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CBLargeIconsClick);
  CBLargeIconsEx->OnClick = CBLargeIcons->OnClick;
  CBHint1->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CBHint1Click);
  // This box has its own handler because it also enables or disables the box below it. Its twin on
  // the standard panel has no such dependent box.
  CBHint1Ex->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CBHint1ExClick);
  CBHint2->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CBHint2Click);
  CBHint2Ex->OnClick = CBHint2->OnClick;
  CBMenusShowRecentItemsFirst->OnClick =
      TNotifyEvent(this, &TdxBarCustomizingForm::CBMenusShowRecentItemsFirstClick);
  CBShowFullMenusAfterDelay->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::CBShowFullMenusAfterDelayClick);
  BResetUsageData->OnClick = TNotifyEvent(this, &TdxBarCustomizingForm::BResetUsageDataClick);
}

TdxBarCustomizingForm::~TdxBarCustomizingForm() {
  // Freed by its owner road or closed by the user: either way customizing
  // mode ends, without freeing this form a second time.
  GFormDestroying = true;
  // GForm still points here when the form frees itself after Close. The closing work is then done
  // by this block, and GFormDestroying stops dxBarShowCustomizingForm from deleting the form
  // again.
  if (GForm == this) {
    SetBarManagerFormsEnabled(true);
    if (dxBarCustomizingManager() == FBarManager) dxBarSetCustomizing(FBarManager, false);
    GForm = nullptr;
  }
  GFormDestroying = false;
  // From here on a TcxObjectLinkGuard on this form reports it as gone, which WMActivate relies on
  // after calls that may free the form.
  ClearObjectLinks(this);
}

void TdxBarCustomizingForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The styles are assigned, not added, so those chosen by the base class are dropped. The base
  // call therefore has to come first.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_SAVEBITS | CS_OWNDC;
  // Owned by the customized form: above it, without a task bar button of
  // its own, and gone with its window.
  if (TCustomForm* F = FBarManager->OwnerForm(); F && F->HandleAllocated()) Params.WndParent = F->Handle();
}

void TdxBarCustomizingForm::WndProc(TMessage& Message) {
  // WMActivate and WMDestroy pass the message to the base class themselves, so they must return
  // here without a second base call.
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_DESTROY: WMDestroy(Message); return;
    case WM_MOUSEWHEEL:
      if (MouseWheelHandler(Message)) return;
      TForm::WndProc(Message);
      return;
    default: TForm::WndProc(Message);
  }
}

void TdxBarCustomizingForm::WMActivate(TMessage& Message) {
  // Both the base handling and the message sent to the owner form can run code that frees this
  // form. The guard is asked after each of them, before any member is touched.
  TcxObjectLinkGuard Alive(this);
  TForm::WndProc(Message);
  if (!Alive.Alive() || GFormDestroying || ComponentState().Contains(csDestroying)) return;
  // The owner form waits, disabled, while this form stands for it: the
  // owner and its manager (its floating bars) take this form's activation
  // as their own, named as coming from the other window. An activation
  // named as coming from the owner came from there and goes no further.
  const HWND Other = HWND(Message.LParam);
  if (TCustomForm* F = FBarManager->OwnerForm(); F && F->HandleAllocated() && Other != F->Handle()) {
    SendMessageA(F->Handle(), WM_ACTIVATE, Message.WParam, LPARAM(Other));
    if (!Alive.Alive() || ComponentState().Contains(csDestroying)) return;
  }
  // Back from elsewhere: what changed meanwhile shows on the page, unless a
  // customizing popup of this form's bars is what took the activation.
  if (LOWORD(Message.WParam) != WA_INACTIVE && !CustomizingPopupOpen()) PageControlChange(this);
}

void TdxBarCustomizingForm::WMDestroy(TMessage& Message) {
  TForm::WndProc(Message);
  // The window went while the form lives (its owner's window took it with
  // it): customizing ends, and the closing road frees this form. Nothing
  // here touches the form after that.
  if (GFormDestroying || GForm != this || ComponentState().Contains(csDestroying)) return;
  if (dxBarCustomizingManager() == FBarManager) dxBarSetCustomizing(FBarManager, false);
}

bool TdxBarCustomizingForm::MouseWheelHandler(TMessage& Message) {
  // The wheel reaches the focused control (and from it this form): a list
  // under the pointer scrolls instead, unless a list has the focus.
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  auto* List = dynamic_cast<TCustomListBox*>(FindVCLWindow(P));
  // False hands the message to the usual handling, which lets a focused list scroll itself.
  if (!List || !List->HandleAllocated() || dynamic_cast<TCustomListBox*>(GetActiveControl())) return false;
  TRect R;
  GetWindowRect(List->Handle(), &R);
  if (!PtInRect(&R, P)) return false;
  // The wheel delta is signed and sits in the high word, so it is read as a short: 0xFF88 is -120
  // and scrolls down. Only its sign counts, not its size.
  const WPARAM Code = short(HIWORD(Message.WParam)) > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (Integer I = 0; I < Mouse->WheelScrollLines; ++I) SendMessageA(List->Handle(), WM_VSCROLL, Code, 0);
  Message.Result = 1;
  return true;
}

void TdxBarCustomizingForm::FollowOwnerVisibility(bool AOwnerShown) {
  if (!HandleAllocated()) return;
  // Only the window is shown or hidden. Customizing goes on, and the form keeps its lists and
  // selection.
  ShowWindow(Handle(), AOwnerShown ? SW_SHOW : SW_HIDE);
}

void dxBarCustomizingFollowOwner(TdxBarManager* AManager, bool AShown) {
  if (GForm && GForm->BarManager() == AManager) GForm->FollowOwnerVisibility(AShown);
  dxBarSubMenuEditorFollowOwner(AManager, AShown);
}

void TdxBarCustomizingForm::RefreshLists() {
  FBarsList->GetItems()->BeginUpdate();
  FBarsList->GetItems()->Clear();
  Integer FirstVisible = -1;
  for (Integer I = 0; I < FBarManager->Bars()->Count(); ++I)
    if (TdxBar* B = FBarManager->Bars()->GetItem(I); !B->GetHidden()) {
      // The row AddObject returns is kept instead of I, since hidden bars get no row: if bar 0 is
      // hidden, bar 1 stands in row 0. With no visible bar, nothing gets selected.
      const Integer Row = FBarsList->GetItems()->AddObject(B->GetCaption(), B);
      if (FirstVisible < 0 && B->GetVisible()) FirstVisible = Row;
    }
  FBarsList->GetItems()->EndUpdate();
  FBarsList->SetItemIndex(FirstVisible);
  LCategories->GetItems()->BeginUpdate();
  LCategories->GetItems()->Clear();
  // Hidden categories are left out, so a row number is not a category index: with the second of
  // three hidden, row 1 is category 2. RefreshCommands translates it back.
  for (Integer I = 0; I < FBarManager->Categories()->GetCount(); ++I)
    if (FBarManager->GetCategoryVisible(I)) LCategories->GetItems()->Add(FBarManager->Categories()->GetStrings(I));
  LCategories->GetItems()->EndUpdate();
  if (LCategories->GetItems()->GetCount()) LCategories->SetItemIndex(0);
  // Setting a list's index in code raises no click, so what depends on the two selections is
  // refreshed by hand.
  RefreshCommands();
  UpdateBarButtons();
}

void TdxBarCustomizingForm::RefreshCommands() {
  FCommandsList->GetItems()->BeginUpdate();
  FCommandsList->GetItems()->Clear();
  // With no category selected, the commands list simply stays empty.
  if (const Integer Row = LCategories->GetItemIndex(); Row >= 0) {
    const Integer Category = dxBarVisibleCategoryToIndex(FBarManager, Row);
    std::vector<TdxBarItem*> Items;
    if (Category >= 0) FBarManager->GetVisibleItemsByCategory(Category, Items);
    for (TdxBarItem* I : Items)
      if (!I->IsHiddenInCommandList()) FCommandsList->GetItems()->AddObject(WithoutAccelMarks(I->GetCaption()), I);
  }
  FCommandsList->GetItems()->EndUpdate();
  // Refilling the list drops its selection, so the old description no longer belongs to anything.
  DescriptionLabel->SetCaption("");
}

void TdxBarCustomizingForm::LCategoriesClick(TObject*) { RefreshCommands(); }

void TdxBarCustomizingForm::LCommandsClick(TObject*) {
  dxBarSetSelectedItem(nullptr);
  TdxBarItem* Item = FCommandsList->ItemAt(FCommandsList->GetItemIndex());
  DescriptionLabel->SetCaption(Item ? Item->GetDescription() : AnsiString());
  // Painted at once, because the press that caused the click can go straight on into waiting for a
  // drag, ahead of a queued paint.
  DescriptionLabel->Repaint();
}

TdxBar* TdxBarCustomizingForm::SelectedBar() { return FBarsList->BarAt(FBarsList->GetItemIndex()); }

void TdxBarCustomizingForm::UpdateBarButtons(TObject*) {
  // With no row selected, or with a bar the manager no longer has, this is null and all three
  // buttons are disabled.
  TdxBar* B = SelectedBar();
  // Only bars made here (not read from the form description) take a new
  // name or go away.
  BBarRename->SetEnabled(B && !B->GetLoadedFromForm());
  BBarDelete->SetEnabled(B && !B->GetLoadedFromForm() && B->CanClose());
  BBarReset->SetEnabled(B && B->CanReset());
}

// Updates a row that exists and adds none: a bar without a row is ignored. When only the
// visibility changed, the text is left alone and just the check box is redrawn.
void TdxBarCustomizingForm::BarChanged(TdxBar* ABar) {
  for (Integer I = 0; I < FBarsList->GetItems()->GetCount(); ++I)
    if (FBarsList->GetItems()->GetObjects(I) == ABar) {
      if (FBarsList->GetItems()->GetStrings(I) != ABar->GetCaption())
        FBarsList->GetItems()->SetStrings(I, ABar->GetCaption());
      UpdateBarButtons();
      FBarsList->InvalidateCheck(I);
      return;
    }
}

// Compares the pointer without reading the bar, so it works for a bar that is being destroyed. If
// BBarDeleteClick has already removed the row, nothing is found.
void TdxBarCustomizingForm::BarRemoved(TdxBar* ABar) {
  for (Integer I = 0; I < FBarsList->GetItems()->GetCount(); ++I)
    if (FBarsList->GetItems()->GetObjects(I) == ABar) {
      FBarsList->GetItems()->Delete(I);
      UpdateBarButtons();
      return;
    }
}

int dxBarMessageBoxNaming(unsigned AId, const AnsiString& AName, const WideString& AChars, UINT AFlags) {
  // Zero is none of the button results, so a caller that tests for IDOK takes it as a refusal.
  if (!Application) return 0;
  // The narrow box is used when the narrow name says the same as the wide one. Otherwise the wide
  // box shows the characters the code page lacks.
  if (AChars == AnsiToWide(AName))
    return Application->MessageBox(Format(dxBarStr(AId), {AName}), Application->GetTitle(), AFlags);
  return Application->MessageBox(FormatWide(dxBarStr(AId), {AChars}), Application->GetTitle(), AFlags);
}

void TdxBarCustomizingForm::BBarNewClick(TObject*) {
  AnsiString Name;
  // Proposes the first free number: with 1 and 2 taken it offers 3. The search ends because the
  // manager has a finite number of bars.
  for (Integer N = 1;; ++N) {
    Name = dxBarStr(64959) + IntToStr(N);
    if (!FBarManager->FindBarByName(Name)) break;
  }
  WideString Chars = AnsiToWide(Name);
  // Nothing has been created up to here, so cancelling the name leaves the manager as it was.
  if (!dxBarShowBarNameEditor(Chars, 0, 0, nullptr, FBarManager)) return;
  TdxBar* B = FBarManager->Bars()->Add();
  B->SetWideCaption(Chars);
  // It floats beside the form, on the form's monitor.
  TRect Work;
  GetMonitorWorkArea({GetLeft(), GetTop()}, Work);
  // A form at 300 puts the bar at 250. A form at 30, on a work area starting at 0, would give -20,
  // so the bar goes to the right of the form.
  Integer L = GetLeft() - 50;
  if (L < Work.Left) L = GetLeft() + GetWidth() + 10;
  Integer T = GetTop();
  if (T < Work.Top) T = Work.Top + 10;
  // The position is set while the bar is not yet shown here, so it first appears in its final
  // place.
  B->SetFloatLeft(L);
  B->SetFloatTop(T);
  B->SetDockingStyle(dsNone);
  B->SetVisible(true);
  // BarChanged only touches rows that exist, so the new bar's row has to be added here.
  const Integer Row = FBarsList->GetItems()->AddObject(B->GetCaption(), B);
  FBarsList->SetItemIndex(Row);
  UpdateBarButtons();
}

void TdxBarCustomizingForm::BBarRenameClick(TObject*) {
  TdxBar* B = SelectedBar();
  if (!B) return;
  WideString Name = B->GetWideCaption();
  if (!dxBarShowBarNameEditor(Name, 0, 1, B, FBarManager)) return;
  const Integer Row = FBarsList->GetItemIndex();
  FBarsList->GetItems()->SetStrings(Row, WideToAnsi(Name));
  B->SetWideCaption(Name);
  // Replacing the row's text may lose the selection, so the renamed bar is selected again.
  FBarsList->SetItemIndex(Row);
}

void TdxBarCustomizingForm::BBarDeleteClick(TObject*) {
  const Integer Row = FBarsList->GetItemIndex();
  TdxBar* B = SelectedBar();
  if (!B) return;
  if (dxBarMessageBoxNaming(dxSBAR_WANTTODELETETOOLBAR, FBarsList->GetItems()->GetStrings(Row), B->GetWideCaption(),
                            MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return;
  // The row goes before the bar does, so the list never holds a pointer to a deleted bar.
  FBarsList->GetItems()->Delete(Row);
  const Integer Count = FBarsList->GetItems()->GetCount();
  // The selection moves to the row that took this place, or to the new last one: deleting row 4 of
  // five leaves four rows and selects row 3.
  if (Count > 0) FBarsList->SetItemIndex(std::min(Row, Count - 1));
  // Moving the bar to the end first gives the other bars their final indexes before the delete
  // runs.
  B->SetIndex(FBarManager->Bars()->Count() - 1);
  // Looks at the newly selected bar, not the one about to be deleted.
  UpdateBarButtons();
  delete B;
  FBarManager->DesignerModified();
}

void TdxBarCustomizingForm::BBarResetClick(TObject*) {
  if (TdxBar* B = SelectedBar()) dxBarResetBarWithConfirmation(B);
  UpdateBarButtons();
  // A reset can change more than one row shows, so the whole list is repainted.
  FBarsList->Invalidate();
}

void TdxBarCustomizingForm::BResetUsageDataClick(TObject*) { dxBarResetUsageDataWithConfirmation(FBarManager); }

void TdxBarCustomizingForm::UpdateLookAndFeel() {
  // This is also the colour that the list's WM_ERASEBKGND handling uses for the room below the
  // rows.
  FCommandsList->SetColor(FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
  FCommandsList->Invalidate();
}

void TdxBarCustomizingForm::UpdateOptions() {
  // Setting a box can reach the manager and come back here.
  const bool Was = FUpdatingOptions;
  // The earlier value is restored at the end, not false, so a nested call leaves the flag set for
  // the outer one. Check box handlers do not test it: they write back the value just read from the
  // manager, which changes nothing.
  FUpdatingOptions = true;
  const bool Standard = FBarManager->GetEffectiveStyle() == bmsStandard;
  StandardOptionsPanel->SetVisible(Standard);
  EnhancedOptionsPanel->SetVisible(!Standard);
  CBMenusShowRecentItemsFirst->SetChecked(FBarManager->GetMenusShowRecentItemsFirst());
  CBShowFullMenusAfterDelay->SetChecked(FBarManager->GetShowFullMenusAfterDelay());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->GetChecked());
  CBLargeIcons->SetChecked(FBarManager->GetLargeIcons());
  CBLargeIconsEx->SetChecked(FBarManager->GetLargeIcons());
  CBHint1->SetChecked(FBarManager->GetShowHint());
  CBHint1Ex->SetChecked(FBarManager->GetShowHint());
  CBHint2->SetChecked(FBarManager->GetShowShortCutInHint());
  CBHint2Ex->SetChecked(FBarManager->GetShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->GetChecked());
  ComboBoxMenuAnimations->SetItemIndex(Integer(FBarManager->GetMenuAnimations()));
  ComboBoxMenuAnimationsEx->SetItemIndex(Integer(FBarManager->GetMenuAnimations()));
  FUpdatingOptions = Was;
}

void TdxBarCustomizingForm::CBMenusShowRecentItemsFirstClick(TObject*) {
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->GetChecked());
  FBarManager->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->GetChecked());
}
void TdxBarCustomizingForm::CBShowFullMenusAfterDelayClick(TObject*) {
  FBarManager->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->GetChecked());
}
void TdxBarCustomizingForm::CBLargeIconsClick(TObject* Sender) {
  // The twin boxes of both panels share this handler, so the state is read from the sender and not
  // from a fixed box.
  if (auto* C = dynamic_cast<TCheckBox*>(Sender)) FBarManager->SetLargeIcons(C->GetChecked());
}
void TdxBarCustomizingForm::CBHint1Click(TObject* Sender) {
  if (auto* C = dynamic_cast<TCheckBox*>(Sender)) FBarManager->SetShowHint(C->GetChecked());
}
void TdxBarCustomizingForm::CBHint1ExClick(TObject* Sender) {
  CBHint2Ex->SetEnabled(CBHint1Ex->GetChecked());
  CBHint1Click(Sender);
}
void TdxBarCustomizingForm::CBHint2Click(TObject* Sender) {
  if (auto* C = dynamic_cast<TCheckBox*>(Sender)) FBarManager->SetShowShortCutInHint(C->GetChecked());
}
void TdxBarCustomizingForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  // Without this test, filling the combos in UpdateOptions would count as a choice made by the
  // user.
  if (FUpdatingOptions) return;
  auto* C = dynamic_cast<TComboBox*>(Sender);
  // Refuses -1, which means no selection, and rows past the last animation, since the index is
  // cast to the enumeration below.
  if (!C || C->GetItemIndex() < 0 || C->GetItemIndex() > Integer(maFade)) return;
  FBarManager->SetMenuAnimations(TdxBarMenuAnimations(C->GetItemIndex()));
  // Brings the twin combo on the other panel into line with the new value.
  UpdateOptions();
}

void TdxBarCustomizingForm::PageControlChange(TObject*) {
  if (PageControl->GetActivePage() == TabSheet1) UpdateBarButtons();
}

void TdxBarCustomizingForm::UpdateHelpButton() {
  BHelp->SetGlyph(FBarManager->GetHelpButtonGlyph());
  BHelp->SetVisible(FBarManager->GetShowHelpButton());
}

void TdxBarCustomizingForm::BHelpClick(TObject*) {
  if (FBarManager->IsDesigning()) return;
  // The event and the help topic do not exclude each other: with both set, the handler runs first
  // and the topic opens after it.
  if (FBarManager->OnHelpButtonClick) FBarManager->OnHelpButtonClick(FBarManager);
  if (FBarManager->GetHelpContext() != 0 && Application) Application->HelpContext(FBarManager->GetHelpContext());
}

void TdxBarCustomizingForm::CloseClick(TObject*) { Close(); }

void TdxBarCustomizingForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  // The form is freed after closing instead of being hidden, and its destructor then ends
  // customizing and enables the owner forms.
  Action = caFree;
}

void TdxBarCustomizingForm::KeyDown(Word& Key, TShiftState Shift) {
  // Escape anywhere on the form is its Close button.
  if (Key == VK_ESCAPE) {
    // Cleared so that nothing further along handles the same key press again.
    Key = 0;
    Close();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// The sub-menu editor

namespace {
// There is one editor at most. Its destructor clears this, so code that has let messages run must
// read it again.
TdxBarSubMenuEditor* GSubMenuEditor = nullptr;

// Dispatches the mouse messages already queued (no translation).
void DispatchMouseMessages() {
  MSG Msg;
  while (PeekMessageA(&Msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    // PeekMessage returns WM_QUIT whatever the message filter says. It is posted again so that the
    // program's main loop still gets it and ends.
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(int(Msg.wParam));
      return;
    }
    DispatchMessageA(&Msg);
  }
}

}  // namespace

bool dxBarCanDropIntoLinks(TdxBarItemLinks* ALinks, TdxBarItem* AItem) {
  // Without a links list there is nothing to contradict, so any item is accepted. Otherwise the
  // sub-item that owns the links decides, which keeps a menu from containing itself.
  return !ALinks || TCustomdxBarSubItem::CanContainItem(ALinks->OwnerSubItem(), AItem);
}

TdxBarSubMenuEditor* dxBarSubMenuEditor() { return GSubMenuEditor; }

TdxBarSubMenuEditor::TdxBarSubMenuEditor(TdxBarItemLinks* ALinks) : TForm(nullptr), FItemLinks(ALinks) {
  SetTag(100);
  SetCaption(dxBarStr(64968));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetBounds(2, 105, 196, 0);
  SetClientWidth(196);
  SetClientHeight(0);
  OnActivate = TNotifyEvent(this, &TdxBarSubMenuEditor::FormActivate);
  // Watched so that Notification can free the editor when the owner is destroyed. An owner that is
  // not a component gives null and is not watched.
  FLinksOwner = ALinks ? dynamic_cast<TComponent*>(ALinks->OwnerObject()) : nullptr;
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

TdxBarSubMenuEditor::~TdxBarSubMenuEditor() {
  // Comes first, since Menu finds the window through FItemLinks, which must still be valid here.
  CloseMenu();
  if (GSubMenuEditor == this) GSubMenuEditor = nullptr;
  ClearObjectLinks(this);
}

void TdxBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  // Owned by the customized manager's form: above it, and gone with it.
  if (TdxBarManager* M = FItemLinks ? FItemLinks->BarManager() : nullptr)
    if (TCustomForm* F = M->OwnerForm(); F && F->HandleAllocated()) Params.WndParent = F->Handle();
}

void TdxBarSubMenuEditor::SetItemLinks(TdxBarItemLinks* ALinks) {
  if (ALinks == FItemLinks) return;
  // The old menu is closed while FItemLinks still leads to it. The new menu is not opened here;
  // dxBarShowSubMenuEditor does that.
  CloseMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FItemLinks = ALinks;
  FLinksOwner = nullptr;
  if (!ALinks) {
    // Null links mean the editor has no purpose left and frees itself, so a caller passing null
    // must not touch it afterwards.
    delete this;
    return;
  }
  FLinksOwner = dynamic_cast<TComponent*>(ALinks->OwnerObject());
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

void TdxBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || !FLinksOwner || AComponent != FLinksOwner) return;
  // The owner is going: its links (and their menu window) go with it.
  FItemLinks = nullptr;
  // Cleared together with FItemLinks before the delete, so that CloseMenu in the destructor does
  // not reach into the owner that is going.
  FLinksOwner = nullptr;
  delete this;
}

TdxBarSubMenuControl* TdxBarSubMenuEditor::Menu() const {
  // Looked up afresh each time instead of being stored, because the menu can close on its own.
  // Links without a window, and a window that is closed or no longer live, give null.
  auto* W = FItemLinks ? dynamic_cast<TdxBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
  return W && IsLiveBarControl(W) && !W->Closed() ? W : nullptr;
}

void TdxBarSubMenuEditor::OpenMenu() {
  TdxBarManager* M = FItemLinks ? FItemLinks->BarManager() : nullptr;
  // Returning when the menu is already open lets activation, a click on the caption and
  // dxBarShowSubMenuEditor all call this without opening a second one.
  if (!M || !HandleAllocated() || Menu()) return;
  // An item dragged over the editor of a menu it cannot go into (it would
  // contain itself) opens nothing.
  if (dxBarIsDraggingItem() && !dxBarCanDropIntoLinks(FItemLinks, dxBarDraggedItem())) return;
  TRect R;
  GetWindowRect(Handle(), &R);
  auto* W = new TdxBarSubMenuControl(M);
  W->SetItemLinks(FItemLinks);
  // The menu hangs directly under the caption window, with its left edge in line.
  W->SetBounds(R.Left, R.Bottom, W->GetWidth(), W->GetHeight());
  W->OwnerHeight = R.Height();
  try {
    W->Show();
  } catch (...) {
    W->CloseAndFree();
    throw;
  }
  // The caption bar is as wide as its menu.
  if (TdxBarSubMenuControl* Open = Menu(); Open && Open->GetWidth() > 0) {
    // Remembered because WM_GETMINMAXINFO still needs a width to hold the window to after the menu
    // has closed.
    FMenuWidth = Open->GetWidth();
    SetWidth(FMenuWidth);
  }
}

void TdxBarSubMenuEditor::CloseMenu() {
  if (TdxBarSubMenuControl* W = Menu()) W->CloseAndFree();
}

void TdxBarSubMenuEditor::FormActivate(TObject*) { OpenMenu(); }

void TdxBarSubMenuEditor::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  Action = caFree;
}

void TdxBarSubMenuEditor::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETMINMAXINFO: {
      TForm::WndProc(Message);
      // As wide as the menu, as high as the caption: no resizing.
      if (TdxBarSubMenuControl* W = Menu()) FMenuWidth = W->GetWidth();
      // Until a menu has been shown there is no width to keep to, and the system's own limits
      // stand.
      if (FMenuWidth <= 0 || !HandleAllocated()) return;
      auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // One size for both the smallest and the largest leaves nothing to drag, while moving the
      // window still works.
      const TPoint Size{FMenuWidth, GetHeight()};
      Info->ptMaxSize = Size;
      Info->ptMinTrackSize = Size;
      Info->ptMaxTrackSize = Size;
      return;
    }
    case WM_NCLBUTTONDOWN: {
      // The close box can free the editor inside the base call, so the guard is asked before
      // anything else is touched.
      TcxObjectLinkGuard Alive(this);
      // The system's own handling first: a release on the close box closes
      // the editor.
      TForm::WndProc(Message);
      if (!Alive.Alive()) return;
      if (Message.WParam == HTCLOSE) CloseMenu();
      else if (HandleAllocated()) {
        // A press elsewhere on the frame brings back a menu that has closed in the meantime, even
        // if the editor was active all along.
        SetActiveWindow(Handle());
        OpenMenu();
      }
      return;
    }
    default:
      break;
  }
  TForm::WndProc(Message);
  // The menu follows its caption bar.
  if (Message.Msg == WM_MOVE && HandleAllocated())
    if (TdxBarSubMenuControl* W = Menu(); W && W->HandleAllocated()) {
      TRect R;
      GetWindowRect(Handle(), &R);
      SetWindowPos(W->Handle(), nullptr, R.Left, R.Bottom, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
}

void dxBarSubMenuEditorFollowOwner(TdxBarManager* AManager, bool AShown) {
  TdxBarSubMenuEditor* E = GSubMenuEditor;
  if (!E || !E->ItemLinks() || E->ItemLinks()->BarManager() != AManager || !E->HandleAllocated()) return;
  // Shown without being activated, so FormActivate does not run and the menu closed on hiding
  // stays closed until the editor is activated or clicked.
  if (AShown) ShowWindow(E->Handle(), SW_SHOWNA);
  else {
    E->CloseMenu();
    ShowWindow(E->Handle(), SW_HIDE);
  }
}

void dxBarShowSubMenuEditor(TdxBarItemLinks* ALinks) {
  TdxBarManager* M = ALinks ? ALinks->BarManager() : nullptr;
  if (!M) return;
  dxBarSetCustomizing(M, true);
  // Entering the customizing mode may not succeed, so the state is checked before any editor is
  // made.
  if (!M->IsCustomizing()) return;
  if (TdxBarCustomizingForm* F = dxBarCustomizingForm()) F->PageControl->SetActivePage(F->TabSheet2);
  if (!GSubMenuEditor) {
    GSubMenuEditor = new TdxBarSubMenuEditor(ALinks);
    // The frame is its window's: measured once the window exists.
    GSubMenuEditor->HandleNeeded();
    // Now that the window has its real frame, a client height of zero leaves just the caption and
    // borders.
    GSubMenuEditor->SetClientHeight(0);
  } else {
    GSubMenuEditor->SetItemLinks(ALinks);
  }
  DispatchMouseMessages();
  // A message just dispatched may have closed and freed the editor, in which case its destructor
  // has cleared this pointer.
  if (!GSubMenuEditor) return;
  GSubMenuEditor->Show();
  // Showing the window usually opens the menu through activation already. This call covers an
  // editor that was active before, and does nothing if the menu is open.
  GSubMenuEditor->OpenMenu();
}
