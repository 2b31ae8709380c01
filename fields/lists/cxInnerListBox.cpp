/*
 * A list box that works inside a container control and shows two scroll bar controls of its own
 * over the system ones. Messages enter through WndProc, where the container may take them as
 * shortcuts; Dispatch then handles some itself and re-reads the system bars after messages that
 * can change range, position or size. Keys, mouse and drag events are handed to the container
 * through TcxContainerAccess. Handlers may destroy the list or the container, so many paths hold a
 * TcxObjectLinkGuard and ask ContainerAlive before going on. The derived class is an owner-drawn
 * list tied to an edit: it measures and draws wide text, can select under the mouse and reports
 * selection changes.
 */
#include "fields/lists/cxInnerListBox.h"

#include <algorithm>
#include "fields/lists/cxContainerAccess.h"
#include "fields/text/cxTextEdit.h"
#include "platform/win/OwnerDraw.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/CodePages.h"
#include "platform/forms/Mouse.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  // Made before the bars, because each bar's look and feel takes this one as its master.
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  for (TcxScrollBar** Bar : {&FHScrollBar, &FVScrollBar}) {
    *Bar = new TcxScrollBar(this);
    (*Bar)->FreeNotification(this);
    (*Bar)->SetKind(Bar == &FHScrollBar ? sbHorizontal : sbVertical);
    (*Bar)->SetSmallChange(1);
    (*Bar)->SetVisible(false);
    (*Bar)->GetLookAndFeel()->SetMaster(FLookAndFeel.get());
  }
  FHScrollBar->OnScroll = TScrollEvent(this, &TcxCustomInnerListBox::HScroll);
  FVScrollBar->OnScroll = TScrollEvent(this, &TcxCustomInnerListBox::VScroll);
  SetBorderStyle(bsNone);
  TControlStyle CS = ControlStyle();
  CS.Include(csDoubleClicks);
  CS.Exclude(csOpaque);
  SetControlStyle(CS);
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The weak links its handlers and its lookup data take learn that it is gone.
  ClearObjectLinks(this);
  // FLookAndFeel is the master of both bars, and a bar that has a parent is not deleted below, so
  // the link is cut before the master goes.
  for (TcxScrollBar* Bar : {FHScrollBar, FVScrollBar})
    if (Bar) Bar->GetLookAndFeel()->SetMaster(nullptr);
  // A bar without a parent is not among the owner's parented children.
  for (TcxScrollBar** Bar : {&FHScrollBar, &FVScrollBar}) {
    if (*Bar && !(*Bar)->GetParent()) {
      // The field is emptied before the delete, so the list never holds a pointer to a bar that is
      // being destroyed.
      TcxScrollBar* B = *Bar;
      *Bar = nullptr;
      delete B;
    }
  }
}

// A bar can be freed by others, for instance along with its parent. The field then becomes nil,
// which is why the bars are tested before use throughout.
void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

// The bar's scroll request is replayed on the list as WM_HSCROLL. Pos is then read back, so the
// bar ends up where the list really went, not where it was asked to go.
void TcxCustomInnerListBox::HScroll(TObject*, TScrollCode Code, Integer& Pos) {
  if (!HandleAllocated() || !FHScrollBar || !FHScrollBar->HandleAllocated()) return;
  CallWindowProcA(SystemProc(), Handle(), WM_HSCROLL, MAKEWPARAM(WORD(Code), WORD(Pos)),
                  LPARAM(FHScrollBar->Handle()));
  Pos = GetScrollPos(Handle(), SB_HORZ);
}

void TcxCustomInnerListBox::VScroll(TObject*, TScrollCode Code, Integer& Pos) {
  if (!HandleAllocated()) return;
  // For a line step Pos already is the wanted top item, so it is set directly. The other codes go
  // through WM_VSCROLL like the horizontal bar's.
  if (Code == scLineUp || Code == scLineDown) {
    SetTopIndex(Pos);
    return;
  }
  if (!FVScrollBar || !FVScrollBar->HandleAllocated()) return;
  CallWindowProcA(SystemProc(), Handle(), WM_VSCROLL, MAKEWPARAM(WORD(Code), WORD(Pos)),
                  LPARAM(FVScrollBar->Handle()));
  Pos = GetScrollPos(Handle(), SB_VERT);
}

// Makes one bar mirror the system bar it covers: visibility, enabled state, place, then range and
// position. A list without a parent has nowhere to put the bar, so the bar is hidden.
void TcxCustomInnerListBox::UpdateBar(TcxScrollBar* Bar, LONG Object, int Kind) {
  if (!Bar) return;
  SCROLLBARINFO I;
  const bool Shown = GetParent() && GetScrollBarInfo(Handle(), Object, &I) &&
                     !(I.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
  if (!Shown) {
    Bar->SetVisible(false);
    return;
  }
  Bar->SetEnabled(!(I.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && GetParent()->GetEnabled());
  const TPoint TL = GetParent()->ScreenToClient({I.rcScrollBar.Left, I.rcScrollBar.Top});
  const int W = I.rcScrollBar.Right - I.rcScrollBar.Left, H = I.rcScrollBar.Bottom - I.rcScrollBar.Top;
  // System bar coordinates are turned into the parent's. A bar that starts left of or above the
  // parent's client area, or is larger than the list itself, is hidden rather than shown out of
  // place.
  if (TL.X < 0 || TL.Y < 0 || W > GetWidth() || H > GetHeight()) {
    Bar->SetBounds(0, 0, 0, 0);
    Bar->SetVisible(false);
    return;
  }
  Bar->SetBounds(TL.X, TL.Y, W, H);
  // Changing the parent can send messages back to this list. While the lock is above zero
  // UpdateScrollBars returns at once, so the bar is not updated again halfway through.
  ++FBarLock;
  Bar->SetParent(GetParent());
  --FBarLock;
  Bar->BringToFront();
  Bar->SetVisible(true);
  SCROLLINFO S;
  S.cbSize = sizeof(S);
  S.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  if (GetScrollInfo(Handle(), Kind, &S)) {
    // The page is kept no larger than the maximum: with nMax 4 and nPage 10 the bar gets a page of
    // 4.
    const int Page = std::min<int>(int(S.nPage), S.nMax);
    Bar->ApplyRange(S.nMin, S.nMax, S.nPos, Page, true);
  }
}

void TcxCustomInnerListBox::UpdateScrollBars() {
  if (ComponentState().Contains(csDestroying) || FBarLock > 0 || !HandleAllocated()) return;
  // While this is set, a WM_NCCALCSIZE caused by the update does not start another one (see
  // Dispatch).
  FUpdatingBars = true;
  UpdateBar(FHScrollBar, OBJID_HSCROLL, SB_HORZ);
  UpdateBar(FVScrollBar, OBJID_VSCROLL, SB_VERT);
  FUpdatingBars = false;
}

// The square where the two bars meet, measured from the list window's top-left corner; empty
// unless both bars show. With the window at screen (100, 200), the vertical bar's left at 283, the
// horizontal bar's top at 383 and both bars 17 thick, it is (183, 183, 200, 200).
TRect TcxCustomInnerListBox::GetScrollBarCornerRect() {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->GetVisible() || !FVScrollBar->GetVisible() ||
      !HandleAllocated() || !GetParent())
    return TRect{};
  TRect W;
  GetWindowRect(Handle(), &W);
  const TPoint P = GetParent()->ClientToScreen({FVScrollBar->GetLeft(), FHScrollBar->GetTop()});
  const int L = P.X - W.Left, T = P.Y - W.Top;
  return {L, T, L + FVScrollBar->GetWidth(), T + FHScrollBar->GetHeight()};
}

void TcxCustomInnerListBox::PaintCorner() {
  const TRect R = GetScrollBarCornerRect();
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  // The corner lies outside the client area, so a window DC is needed; its origin is the one
  // GetScrollBarCornerRect measures from.
  HDC DC = GetWindowDC(Handle());
  HBRUSH B = CreateSolidBrush(ColorToRGB(clBtnFace));
  FillRect(DC, &R, B);
  DeleteObject(B);
  ReleaseDC(Handle(), DC);
}

void TcxCustomInnerListBox::Dispatch(TMessage& Message) {
  const UINT M = Message.Msg;
  if (M == WM_NCPAINT) {
    TListBox::Dispatch(Message);
    PaintCorner();
    return;
  }
  if (M == WM_GETDLGCODE) {
    TListBox::Dispatch(Message);
    if (FContainer) {
      Message.Result |= DLGC_WANTCHARS;
      // GetKeyState is negative while the key is down, so the arrows are asked for only when Ctrl
      // is not held.
      if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTARROWS;
    }
    return;
  }
  if (M == WM_LBUTTONDOWN && LeftButtonDownDrags(Message)) return;
  if (M == CN_DRAWITEM && Message.LParam && !DrawsItemsItself()) {
    // The item is drawn as the list draws it, without the focus rectangle.
    DRAWITEMSTRUCT Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
    Item.itemState |= ODS_NOFOCUSRECT;
    TMessage Copy = Message;
    Copy.LParam = LPARAM(&Item);
    TListBox::Dispatch(Copy);
    Message.Result = Copy.Result;
    return;
  }
  if (M == CM_MOUSEENTER || M == CM_MOUSELEAVE) {
    TcxObjectLinkGuard Alive(this);
    TListBox::Dispatch(Message);
    if (!Alive.Alive()) return;
    // A zero LParam means the mouse entered or left the list itself; otherwise it carries the
    // control concerned.
    TControl* C = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
    if (M == CM_MOUSEENTER)
      MouseEnterHook(C);
    else
      MouseLeaveHook(C);
    return;
  }
  if (M == WM_MOUSEWHEEL) {
    TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    TShiftState Shift;
    if (LOWORD(Message.WParam) & MK_SHIFT) Shift.Include(ssShift);
    if (LOWORD(Message.WParam) & MK_CONTROL) Shift.Include(ssCtrl);
    TcxObjectLinkGuard Alive(this);
    // The delta is a signed 16-bit value: $FF88 is -120, a turn towards the user. An unhandled
    // turn goes on to the inherited dispatch below, after which the bars are updated too.
    if (DoMouseWheel(Shift, short(HIWORD(Message.WParam)), P)) {
      if (Alive.Alive()) UpdateScrollBars();
      Message.Result = 0;
      return;
    }
    if (!Alive.Alive()) return;
  }
  if ((M == WM_SETFOCUS || M == WM_KILLFOCUS) && FContainer) {
    TcxObjectLinkGuard Alive(this);
    TListBox::Dispatch(Message);
    // On WM_SETFOCUS WParam is the window that lost the focus. When that is the container, focus
    // only moved inward, so it is not told of a change.
    const bool FromContainer =
        M == WM_SETFOCUS && FContainer->HandleAllocated() && HWND(Message.WParam) == FContainer->Handle();
    if (Alive.Alive() && ContainerAlive() && !FromContainer) (FContainer->*TcxContainerAccess::FocusModifiedFn)();
    return;
  }
  TListBox::Dispatch(Message);
  switch (M) {
    case WM_SETREDRAW:
      // Turning redraw off changes nothing to show; turning it on again brings the bars up to date
      // after the changes made meanwhile.
      if (Message.WParam == 0) break;
      [[fallthrough]];
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
      UpdateScrollBars();
      if (M == WM_WINDOWPOSCHANGED) PaintCorner();
      break;
    case WM_NCCALCSIZE:
      if (!FUpdatingBars) UpdateScrollBars();
      break;
    default: break;
  }
}

// The list's own popup menu wins; without one the request goes to the container, at the same point
// in its coordinates.
void TcxCustomInnerListBox::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (GetPopupMenu() || !ContainerAlive()) {
    TListBox::DoContextPopup(MousePos, Handled);
    return;
  }
  // A keyboard request (-1, -1) stays one.
  if (MousePos.X != -1 || MousePos.Y != -1)
    MousePos = FContainer->ScreenToClient(ClientToScreen(MousePos));
  (FContainer->*TcxContainerAccess::DoContextPopupFn)(MousePos, Handled);
}

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  if (ContainerAlive() && FContainer->HandleInnerShortCut(Message)) return;
  TListBox::WndProc(Message);
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& Message) {
  // As the container's inner control its window hook asks first already.
  const bool Keys = Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST;
  // Key messages are left out here; the container gets keys through KeyDown, KeyPress and KeyUp.
  if (!Keys && ContainerAlive() && FContainer->InnerControl() != this && FContainer->HandleInnerControlMessage(Message))
    return;
  TListBox::DefaultHandler(Message);
}

void TcxCustomInnerListBox::MouseLeaveHook(TControl*) {
  if (ContainerAlive()) FContainer->RefreshStateAtCursor(true);
}

// False also while the list itself is being destroyed, so late messages no longer reach the
// container. It reads the container, so it cannot replace a link guard once a handler may have
// freed it.
bool TcxCustomInnerListBox::ContainerAlive() const {
  return FContainer && !FContainer->IsBeingDestroyed() && !ComponentState().Contains(csDestroying);
}

// Each stage can swallow the key by setting it to 0. Tab goes first; the container still sees
// Enter, but OnKeyPress and the search do not.
void TcxCustomInnerListBox::KeyPress(char& Key) {
  if (Key == char(VK_TAB)) Key = 0;
  if (Key != 0 && ContainerAlive()) (FContainer->*TcxContainerAccess::KeyPressFn)(Key);
  if (Key == char(VK_RETURN)) Key = 0;
  if (Key != 0 && OnKeyPress.Assigned()) OnKeyPress(this, Key);
  if (Key != 0) DoAutoComplete(Key);
}

void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (ContainerAlive()) (FContainer->*TcxContainerAccess::KeyDownFn)(Key, Shift);
  if (Key != 0) TListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (ContainerAlive()) (FContainer->*TcxContainerAccess::KeyUpFn)(Key, Shift);
  if (Key != 0) TListBox::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TListBox::MouseDown(Button, Shift, X, Y);
  if (!Alive.Alive() || !ContainerAlive()) return;
  TcxContainer* C = FContainer;
  // The handler may free the container and this list with it, so the pointer is kept in a local
  // and the flag is reset only if the container still lives.
  TcxObjectLinkGuard ContainerAliveGuard(C);
  C->*TcxContainerAccess::InnerMouseDown = true;
  (C->*TcxContainerAccess::MouseDownFn)(Button, Shift, X + GetLeft(), Y + GetTop());
  if (ContainerAliveGuard.Alive()) C->*TcxContainerAccess::InnerMouseDown = false;
}

// Adding the list's position turns its coordinates into its parent's: a point at X 5 in a list
// placed at 2 is reported as 7.
void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TListBox::MouseMove(Shift, X, Y);
  if (Alive.Alive() && ContainerAlive())
    (FContainer->*TcxContainerAccess::MouseMoveFn)(Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TListBox::MouseUp(Button, Shift, X, Y);
  if (Alive.Alive() && ContainerAlive())
    (FContainer->*TcxContainerAccess::MouseUpFn)(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (ContainerAlive())
    (FContainer->*TcxContainerAccess::DragOverFn)(Source, X + GetLeft(), Y + GetTop(), State, Accept);
  else
    TListBox::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (ContainerAlive())
    (FContainer->*TcxContainerAccess::DragDropFn)(Source, X + GetLeft(), Y + GetTop());
  else
    TListBox::DragDrop(Source, X, Y);
}

void TcxCustomInnerListBox::Click() {
  TcxObjectLinkGuard Alive(this);
  TListBox::Click();
  if (!Alive.Alive()) return;
  // A click or a key can scroll the list, so the bar is set to the new top item.
  if (FVScrollBar && HandleAllocated()) FVScrollBar->SetPosition(GetTopIndex());
  if (ContainerAlive()) (FContainer->*TcxContainerAccess::ClickFn)();
}

void TcxCustomInnerListBox::DblClick() {
  TcxObjectLinkGuard Alive(this);
  TListBox::DblClick();
  if (Alive.Alive() && ContainerAlive()) (FContainer->*TcxContainerAccess::DblClickFn)();
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  return ContainerAlive() && FContainer->DoMouseWheel(Shift, AWheelDelta, AMousePos);
}

// Starts the container's drag from a press on the list when the container drags automatically.
// True means the press has been dealt with, so Dispatch must not pass it on.
bool TcxCustomInnerListBox::LeftButtonDownDrags(TMessage& Message) {
  if (!ContainerAlive() || FContainer->GetDragMode() != dmAutomatic ||
      FContainer->ComponentState().Contains(csDesigning))
    return false;
  TcxContainer* C = FContainer;
  TcxObjectLinkGuard ContainerGuard(C);
  TcxObjectLinkGuard Alive(this);
  const TDragMode Saved = GetDragMode();
  // Manual for the length of the press, so that the list does not begin a drag of its own besides
  // the container's.
  SetDragMode(dmManual);
  const bool Shift = (Message.WParam & MK_SHIFT) != 0, Ctrl = (Message.WParam & MK_CONTROL) != 0;
  const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  const Integer Item = ItemAtPos(P, true);
  // Pressing on a selection of several items drags them as they are.
  if (GetMultiSelect() && !(Shift && !Ctrl) && Item >= 0 && GetSelected(Item)) {
    C->BeginDrag(false, -1);
  } else {
    TListBox::Dispatch(Message);
    if (Alive.Alive() && ContainerGuard.Alive() && !(GetMultiSelect() && (Ctrl || Shift))) C->BeginDrag(false, -1);
  }
  if (Alive.Alive()) SetDragMode(Saved);
  return true;
}

// Search as you type: keys gather in FSearchText and the first item starting with it is selected.
// A pause of AutoCompleteDelay starts anew: with a delay of 500, keys at 1000 and 1400 ms add up,
// one at 1900 begins a new text.
void TcxCustomInnerListBox::DoAutoComplete(char& Key) {
  if (!AutoComplete) return;
  const DWORD Now = GetTickCount();
  if (Now - FLastKeyTime >= AutoCompleteDelay) FSearchText.clear();
  FLastKeyTime = Now;
  if (Key == 8) {
    if (!FSearchText.empty()) {
      // A double-byte character goes as a whole.
      size_t I = 0, Last = 0;
      // Walks from the start, since a trail byte cannot be told from a single one by itself. For
      // "a" and a two-byte character Last goes 0, then 1, and erasing from 1 leaves "a".
      while (I < FSearchText.size()) {
        Last = I;
        I += IsDBCSLeadByte(BYTE(FSearchText[I])) && I + 1 < FSearchText.size() ? 2 : 1;
      }
      FSearchText.erase(Last);
    }
  } else if (IsDBCSLeadByte(BYTE(Key))) {
    MSG Msg;
    // The second byte arrives as its own WM_CHAR. It is taken off the queue here, or it would come
    // back as a separate key.
    if (HandleAllocated() && PeekMessageA(&Msg, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
      FSearchText += Key;
      FSearchText += char(Msg.wParam);
    }
    Key = 0;
  } else {
    FSearchText += Key;
  }
  if (FSearchText.empty()) {
    SetItemIndex(0);
    Click();
  } else if (HandleAllocated()) {
    // -1 searches from the top. When nothing matches, the selection stays and so does the text,
    // until a pause or Backspace shortens it.
    const LRESULT Found = SendMessageA(Handle(), LB_FINDSTRING, WPARAM(-1), LPARAM(FSearchText.c_str()));
    if (Found != LB_ERR) {
      if (GetMultiSelect()) {
        // A found item replaces the whole selection: all are cleared, then the range from Found to
        // Found is selected.
        SendMessageA(Handle(), LB_SELITEMRANGE, FALSE, MAKELPARAM(0, 0xFFFF));
        SendMessageA(Handle(), LB_SELITEMRANGE, TRUE, MAKELPARAM(WORD(Found), WORD(Found)));
      }
      SetItemIndex(Integer(Found));
      Click();
    }
  }
  if (Key != 8 && Key != char(VK_RETURN) && Key != char(VK_ESCAPE)) Key = 0;
}

void TcxCustomInnerListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TListBox::DrawItem(Index, Rect, State);
}

// ---------------------------------------------------------------------------
// TcxCustomEditListBox

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  // This style makes the system ask for heights through MeasureItem and leave the painting to
  // DrawItem.
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

TcxCustomEditListBox::~TcxCustomEditListBox() = default;

// The guard outlives the edit, so a destroyed edit reads as nil here instead of a stale pointer.
// Use this rather than FEdit.
TcxCustomEdit* TcxCustomEditListBox::GetEdit() const { return FEditAlive && FEditAlive->Alive() ? FEdit : nullptr; }

void TcxCustomEditListBox::SetEdit(TcxCustomEdit* AEdit) {
  FEdit = AEdit;
  FEditAlive = AEdit ? std::make_unique<TcxObjectLinkGuard>(AEdit) : nullptr;
}

// When true, Dispatch passes the draw request on unchanged; otherwise, also without an edit or
// with one that is not a text edit, it suppresses the focus rectangle.
bool TcxCustomEditListBox::DrawsItemsItself() const {
  auto* E = dynamic_cast<TcxCustomTextEdit*>(GetEdit());
  if (!E) return false;
  const int Style = E->ActiveTextProperties()->GetEditingStyle();
  return Style == 2 || Style == 3;
}

int TcxCustomEditListBox::GetItemHeight() {
  Canvas()->Font()->Assign(GetFont());
  return Canvas()->TextHeight("Wg");
}

// Measures the same wide text that DrawItem paints, in the list's font. The 2 pixels DrawItem
// indents by are not included.
int TcxCustomEditListBox::GetItemWidth(int AIndex) {
  Canvas()->Font()->Assign(GetFont());
  const WideString T = GetItemWideText(AIndex);
  TSize Size{0, 0};
  Canvas()->RequiredState({csHandleValid, csFontValid});
  GetTextExtentPoint32W(Canvas()->GetHandle(), T.data(), int(T.size()), &Size);
  return Size.cx;
}

WideString TcxCustomEditListBox::GetItemWideText(int AIndex) { return AnsiToWide(GetItemText(AIndex)); }

AnsiString TcxCustomEditListBox::GetItemText(int AIndex) {
  return AIndex >= 0 && AIndex < GetItems()->GetCount() ? (*GetItems())[AIndex] : AnsiString();
}

void TcxCustomEditListBox::MeasureItem(Integer, Integer& Height) { Height = GetItemHeight(); }

void TcxCustomEditListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (DoDrawItem(Index, Rect, State)) return;
  TCanvas* C = Canvas();
  // The background is filled before the index is checked, so a request without a valid item still
  // leaves a clean row.
  C->FillRect(Rect);
  if (Index < 0 || Index >= GetItems()->GetCount()) return;
  TRect R = Rect;
  R.Left += 2;
  WideString T = GetItemWideText(Index);
  C->RequiredState({csHandleValid, csFontValid});
  ::DrawTextW(C->GetHandle(), T.data(), int(T.size()), &R,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TcxCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  // Hot tracking pauses while the mouse is captured. Only a move onto another item selects, so the
  // event does not fire for every pixel; below the last item ItemAtPos gives -1 and the selection
  // stays.
  if (GetMouseCapture() || !HotTrack) return;
  const Integer I = ItemAtPos({X, Y}, true);
  if (I >= 0 && I != GetItemIndex()) SelectItem(I);
}

// Does not go through Click, so the container gets no click for an item merely pointed at.
void TcxCustomEditListBox::SelectItem(int AIndex) {
  SetItemIndex(AIndex);
  SelectionChanged();
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  SelectionChanged();
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  if (TcxCustomInnerListBox::DoMouseWheel(Shift, AWheelDelta, AMousePos)) return true;
  if (!HandleAllocated() || AWheelDelta == 0) return false;
  const WPARAM Code = AWheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
  TcxObjectLinkGuard Alive(this);
  // The container had the first chance. Only the delta's sign counts here, and a setting of 0 or
  // less still scrolls one line. Sent as messages, the steps pass through Dispatch, which updates
  // the bars.
  for (int I = 0; I < std::max(1, Mouse->WheelScrollLines) && Alive.Alive(); ++I)
    SendMessageA(Handle(), WM_VSCROLL, Code, 0);
  return true;
}

void TcxCustomEditListBox::SelectionChanged() {
  UpdateScrollBars();
  // Comes last because the handler may destroy the list; nothing here touches it afterwards.
  if (OnListSelectionChanged.Assigned()) OnListSelectionChanged(this);
}
