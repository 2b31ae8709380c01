#include "bars/customize/dxBarQuickControl.h"

#include <algorithm>
#include "bars/customize/dxBarCustomizing.h"
#include "bars/drawing/dxBarPainters.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "controls/base/cxControlHelpers.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Canvas.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {

TdxBarQuickControl* GActiveQuickControl = nullptr;
UINT_PTR GQuickControlTimer = 0;
// The bar window whose selection started the close check.
TCustomdxBarControl* GSelectingWindow = nullptr;
// The entry of the last opening.
TdxBarQuickSubItem* GAddRemove = nullptr;

bool IsLiveBar(TdxBarManager* M, TdxBar* B) {
  for (Integer I = 0; I < M->Bars()->Count(); ++I)
    if (M->Bars()->GetItem(I) == B) return true;
  return false;
}

// The entry of the last opening; it clears this when it goes (with its
// form, or with the next opening).
TdxBarQuickSubItem* LiveAddRemove() { return GAddRemove; }

void StopQuickControlTimer() {
  if (GQuickControlTimer) KillTimer(nullptr, GQuickControlTimer);
  GQuickControlTimer = 0;
}

void QuickControlTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  StopQuickControlTimer();
  // A failure here leaves the window open: the check is only a convenience.
  try {
    TdxBarQuickControl* Q = GActiveQuickControl;
    TCustomdxBarControl* W = GSelectingWindow;
    GSelectingWindow = nullptr;
    if (!Q || !Q->GetVisible() || !IsLiveBarControl(W) || !W->SelectedControl()) return;
    if (W == Q || W->RootBar() == Q) return;
    if (TdxBarControl* T = Q->OwnerToolbar(); T && T->QuickControl() == Q) T->SetMarkState(0);
  } catch (...) {
  }
}

TRect MarkScreenRect(TdxBarControl* T) {
  const TRect M = T->MarkRect();
  const TPoint A = T->ClientToScreen({M.Left, M.Top}), B = T->ClientToScreen({M.Right, M.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

}  // namespace

TdxBarQuickSubItem::~TdxBarQuickSubItem() {
  if (GAddRemove == this) GAddRemove = nullptr;
}

TdxBarQuickControl* dxBarActiveQuickControl() { return GActiveQuickControl; }
bool dxBarQuickControlTimerRunning() { return GQuickControlTimer != 0; }

void dxBarQuickControlBarWindowSelected(TCustomdxBarControl* AWindow) {
  TdxBarQuickControl* Q = GActiveQuickControl;
  if (!Q || !Q->GetVisible() || AWindow == Q || AWindow->RootBar() == Q) return;
  GSelectingWindow = AWindow;
  TdxBarQuickControl::StartCloseTimer();
}

TCustomdxBarSubItem* dxBarQuickAddRemoveItem() { return LiveAddRemove(); }

// ---------------------------------------------------------------------------
// TdxBarQuickControl

TdxBar* TdxBarQuickControl::AddHostBar(TdxBarManager* AManager, TdxBarControl* ABarControl) {
  dxBarFreeUnusedTempItems();
  TdxBar* Host = AManager->Bars()->Add();
  Host->SetAllowQuickCustomizing(false);
  Host->SetHidden(true);
  // The window has no caption and so no close button: the host bar cannot close.
  Host->SetAllowClose(false);
  // The buttons show in the toolbar's font.
  TdxBar* Own = ABarControl->Bar();
  if (Own->GetUseOwnFont()) Host->SetFont(Own->GetFont());
  else Host->SetUseOwnFont(false);
  return Host;
}

TdxBarQuickControl::TdxBarQuickControl(TdxBarManager* AManager, TdxBarControl* ABarControl)
    : TdxBarControl(AManager, AddHostBar(AManager, ABarControl)), FBarControl(ABarControl) {
  FHostBar = Bar();
  GActiveQuickControl = this;
  // Owned by the form's window, as a floating toolbar is; set before the
  // window is made, since a new owner makes the window anew.
  if (TCustomForm* F = AManager->OwnerForm(); F && F->HandleAllocated()) SetParentWindow(F->Handle());
  SetOwnerRect(MarkScreenRect(ABarControl), ABarControl);
  TdxBar* Own = ABarControl->Bar();
  // The previous opening's entry goes with its window.
  delete LiveAddRemove();
  GAddRemove = new TdxBarQuickSubItem(AManager->OwnerForm());
  FAddRemoveItem = GAddRemove;
  FAddRemoveItem->SetCaption(dxBarStr(64954));
  FAddRemoveItem->SetEnabled(Own->GetAllowQuickCustomizing());
  if (Own->GetAllowQuickCustomizing()) FillAddRemoveMenu();
  AddOverflowLinks();
  FHostBar->ItemLinks()->AddItem(FAddRemoveItem)->SetBeginGroup(true);
}

TdxBarQuickControl::~TdxBarQuickControl() {
  Destroying();
  StopQuickControlTimer();
  if (GActiveQuickControl == this) GActiveQuickControl = nullptr;
  if (GSelectingWindow == this) GSelectingWindow = nullptr;
  if (GetActive()) TdxBarControl::SetActive(false);
  // Freed by the host bar's links (the manager goes): the host bar is
  // already going. Freed on its own: the window lets go of the links and
  // frees the host bar.
  const bool FreedByLinks = !FItemLinks || FItemLinks->BarControl() != this;
  if (!FreedByLinks) {
    DestroyControls();
    FItemLinks->SetBarControl(nullptr);
    FItemLinks = nullptr;
    TdxBar* Host = std::exchange(FHostBar, nullptr);
    if (FBarManager && BarManagers().Contains(FBarManager) && !FBarManager->IsDestroying() &&
        IsLiveBar(FBarManager, Host))
      delete Host;
    if (FAddRemoveItem && FAddRemoveItem == LiveAddRemove() && !FBarManager->IsDestroying()) delete FAddRemoveItem;
  }
  FAddRemoveItem = nullptr;
  FQuickCustItem = nullptr;
}

TdxBarControl* TdxBarQuickControl::OwnerToolbar() const {
  return IsLiveBarControl(FBarControl) ? FBarControl : nullptr;
}

void TdxBarQuickControl::AddOverflowLinks() {
  TdxBarItemLinks* Own = FBarControl->Bar()->ItemLinks();
  TdxBarItemLinks* Links = FHostBar->ItemLinks();
  // The links the toolbar has no room for; a click on a copy counts as a
  // use of the toolbar's link.
  for (Integer I = 0; I < Own->GetVisibleCount(); ++I) {
    TdxBarItemLink* L = Own->GetVisibleLink(I);
    const TRect R = L->GetItemRect();
    if (L->GetShownIndex() >= 0 && !(L->Control() && (R.Right <= R.Left || R.Bottom <= R.Top))) continue;
    TdxBarItemLink* Copy = Links->Add();
    Copy->Assign(L);
    Copy->SetOwnerLink(L);
  }
}

void TdxBarQuickControl::FillAddRemoveMenu() {
  TdxBarManager* M = FBarManager;
  TdxBar* Bar = FBarControl->Bar();
  TdxBarItemLinks* Rows = FAddRemoveItem->ItemLinks();
  Rows->Clear();
  // One item for every row; each row's link stands for a toolbar link.
  FQuickCustItem = new TdxBarQuickCustItem;
  dxBarAddTempItem(FQuickCustItem);
  FQuickCustItem->SetToolbar(M, Bar);
  TdxBarItemLinks* Own = Bar->ItemLinks();
  for (Integer I = 0; I < Own->GetAvailableCount(); ++I) {
    TdxBarItemLink* L = Own->GetAvailableLink(I);
    if (L->Control() && L->GetItem() && L->GetItem()->BarManager() != M) continue;  // another manager's
    Rows->AddItem(FQuickCustItem)->SetRepresentedLink(L);
  }
  const bool Reset = M->CanReset() && Bar->CanReset();
  if (Reset) {
    auto* B = new TdxBarQuickCustExtButton;
    dxBarAddTempItem(B);
    B->SetCaption(dxBarStr(64956));
    B->OnRun = [M, Bar] {
      if (BarManagers().Contains(M) && IsLiveBar(M, Bar)) dxBarResetBarWithConfirmation(Bar);
    };
    Rows->AddItem(B)->SetBeginGroup(true);
  }
  if (M->GetCanCustomize()) {
    auto* C = new TdxBarQuickCustExtButton;
    dxBarAddTempItem(C);
    C->SetCaption(dxBarStr(dxSBAR_CUSTOMIZE));
    C->SetTag(1000);
    C->SetEnabled(dxBarCustomizingManager() == nullptr);
    C->OnRun = [M] {
      if (BarManagers().Contains(M)) dxBarSetCustomizing(M, true);
    };
    Rows->AddItem(C)->SetBeginGroup(!Reset);
  }
}

TRect TdxBarQuickControl::FrameExtents(TdxBarDockingStyle) const {
  const Integer B = GetPainter()->GetFloatingBorderWidth();
  return {B, B, B, B};
}

void TdxBarQuickControl::ShowAt(const TRect& AMarkScreenRect) {
  TdxBarControl* T = OwnerToolbar();
  if (!T) return;
  const TRect& Mark = AMarkScreenRect;
  SetOwnerRect(Mark, T);
  const TSize S = GetBarSize(dsNone);
  const bool Vertical = T->IsVertical();
  TPoint P;
  if (Vertical) P = {Mark.Right, Mark.Top};
  else if (T->DockingStyle() != dsNone || !GetPainter()->QuickControlAlignLeft()) P = {Mark.Right - S.cx, Mark.Bottom};
  else P = {Mark.Left, Mark.Bottom};
  TRect Work;
  GetMonitorWorkArea(P, Work);
  if (Vertical) {
    if (P.X + S.cx > Work.Right) P.X = Mark.Left - S.cx;
    P.Y = std::max(P.Y, Work.Top);
    if (P.Y + S.cy > Work.Bottom) P.Y = Work.Bottom - S.cy;
  } else {
    P.X = std::max(Work.Left, std::min(P.X, Work.Right - S.cx));
    // No room below: the window opens above the mark.
    if (P.Y + S.cy > Work.Bottom) P.Y = Mark.Top - S.cy;
  }
  SetBounds(P.X, P.Y, S.cx, S.cy);
  SetVisible(true);
  HandleNeeded();
  SetWindowPos(Handle(), HWND_TOPMOST, P.X, P.Y, S.cx, S.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  CalcLayout();
  Invalidate();
  FShown = true;
  SetActive(true);
}

void TdxBarQuickControl::StartCloseTimer() {
  if (!GQuickControlTimer) GQuickControlTimer = SetTimer(nullptr, 0, CloseDelay, &QuickControlTimerProc);
}

void TdxBarQuickControl::ReleaseMark() {
  TdxBarControl* T = OwnerToolbar();
  if (T && T->QuickControl() == this) {
    // The toolbar frees this window as its mark leaves the pressed state
    // (it may be doing so already).
    if (T->MarkState() == 2) T->SetMarkState(0);
    return;
  }
  // No toolbar holds it any more: it goes by itself.
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  SetVisible(false);
  dxBarFreeLater(this);
}

void TdxBarQuickControl::HideAll() {
  const bool WasActive = GetActive();
  TdxBarControl::HideAll();
  if (IsLiveBarControl(this) && WasActive) ReleaseMark();
}

void TdxBarQuickControl::LButtonDblClk(TPoint ClientPt, WPARAM Keys) {
  // A second press on a button is a press, never a docking of the host bar.
  TCustomdxBarControl::LButtonDblClk(ClientPt, Keys);
}

void TdxBarQuickControl::PaintFrame() {
  const HDC DC = Canvas()->GetHandle();
  const TdxBarPaintWindow& W = PaintWindow();
  TRect R = GetClientRect();
  GetPainter()->DrawFloatingBarBorder(W, DC, R);
  const TRect F = FrameExtents(dsNone), C = GetClientRect();
  GetPainter()->DrawQuickControlBorder(W, DC, R, {C.Left + F.Left, C.Top + F.Top, C.Right - F.Right, C.Bottom - F.Bottom});
  PaintSeparators();
}

void TdxBarQuickControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      // Neither moved nor sized through its frame.
      TdxBarControl::WndProc(Message);
      if (Message.Result != HTCLIENT) Message.Result = HTBORDER;
      return;
    case WM_RBUTTONDOWN:
      // No toolbars popup, no customizing popup.
      Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_LBUTTONDOWN:
    case WM_SETCURSOR:
      // Pressed as a menu is: the click runs on the release and closes the
      // window; no grip, no menu mode of a toolbar.
      TCustomdxBarControl::WndProc(Message);
      return;
    case WM_WINDOWPOSCHANGED: {
      TCustomdxBarControl::WndProc(Message);
      const auto* Pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if (Pos && (Pos->flags & SWP_HIDEWINDOW) && !ComponentState().Contains(csDestroying)) ReleaseMark();
      return;
    }
    default:
      break;
  }
  TdxBarControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The toolbar's side

TdxBarQuickControl* dxBarBuildQuickCustomization(TdxBarControl* AToolbar) {
  // At most one: a window only built goes at once, a shown one closes
  // through its toolbar's mark and goes once its messages are over.
  if (TdxBarQuickControl* Old = std::exchange(GActiveQuickControl, nullptr); Old && IsLiveBarControl(Old)) {
    if (Old->GetActive()) Old->HideAll();
    if (IsLiveBarControl(Old)) {
      if (!Old->Shown()) {
        delete Old;
      } else {
        if (Old->HandleAllocated()) ShowWindow(Old->Handle(), SW_HIDE);
        Old->SetVisible(false);
        dxBarFreeLater(Old);
      }
    }
  }
  return new TdxBarQuickControl(AToolbar->BarManager(), AToolbar);
}

TCustomdxBarControl* dxBarShowQuickCustomization(TdxBarControl* AToolbar, const TRect& AMarkScreenRect) {
  TdxBarQuickControl* Q = dxBarBuildQuickCustomization(AToolbar);
  TcxObjectLinkGuard Alive(Q);
  Q->ShowAt(AMarkScreenRect);
  return Alive.Alive() && IsLiveBarControl(Q) && Q->GetVisible() ? Q : nullptr;
}

void dxBarRegisterQuickControlItems() {
  if (dxBarFindItemClass(TdxBarQuickSubItem::StaticClass())) return;
  dxBarRegisterItem(TdxBarQuickSubItem::StaticClass(), TdxBarSubItemControl::StaticClass(),
                    /*ShowInCustomizing=*/false);
}
