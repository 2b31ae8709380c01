// dxBarWindows.cpp — bar windows: the base that shows one link collection
// (selection, the chain of windows in menu mode, mouse and keyboard
// routing), toolbars docked or floating, and sub-menus.
#include "bars/windows/dxBarWindows.h"

#include <algorithm>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarCustomizingHooks.h"
#include "controls/base/cxClasses.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/model/dxBarUnitServices.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "bars/windows/dxBarDropDownList.h"
#include "platform/win/SysMetrics.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/CodePages.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/win/Help.h"
#include "platform/win/Timers.h"
#include <random>
#include "bars/drawing/dxBarDrawing.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

// ---------------------------------------------------------------------------
// Live windows and the chain of windows in menu mode

namespace {
std::vector<TCustomdxBarControl*>& LiveBars() {
  static std::vector<TCustomdxBarControl*> List;
  return List;
}
TCustomdxBarControl* GActiveHead = nullptr;
bool GFullMenus = false;

TPoint PointOf(const TMessage& M) { return {short(M.LParamLo()), short(M.LParamHi())}; }

// The toolbar whose mark has its menu open.
TdxBarControl* GMarkMenuOwner = nullptr;

// The quick-customization window may be handling a message of its own when
// its mark is left: it hides now and is freed once that is over.
void FreeQuickControl(TCustomdxBarControl* Q) {
  if (Q->HandleAllocated()) ShowWindow(Q->Handle(), SW_HIDE);
  Q->SetVisible(false);
  dxBarFreeLater(Q);
}
}  // namespace

bool IsLiveBarControl(const TCustomdxBarControl* ABar) {
  if (!ABar) return false;
  const auto& L = LiveBars();
  return std::find(L.begin(), L.end(), ABar) != L.end();
}

TCustomdxBarControl* GetActiveBarControl() { return GActiveHead; }
bool dxBarFullMenus() { return GFullMenus; }

TFont* dxBarWindowFont(const TCustomdxBarControl* AWindow, TdxBarManager* AManager) {
  return AWindow ? AWindow->BarFont() : dxBarMenuFont(AManager);
}

bool dxBarIsOpenBarWindow(HWND Wnd) {
  if (HWND List = dxBarOpenDropDownWindow(); List && (List == Wnd || IsChild(List, Wnd))) return true;
  for (TCustomdxBarControl* B = GActiveHead; B; B = B->ParentBar())
    if (B->HandleAllocated() && (B->Handle() == Wnd || IsChild(B->Handle(), Wnd))) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TCustomdxBarControl

TCustomdxBarControl::TCustomdxBarControl(TdxBarManager* AManager)
    : TCustomControl(AManager), FBarManager(AManager), FPaint(std::make_unique<TdxBarWindowPaint>(this)) {
  LiveBars().push_back(this);
  TControlStyle S = ControlStyle();
  S.Exclude(csCaptureMouse);
  SetControlStyle(S);
  UpdateControlStyle();
  SetColor(clBtnFace);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
}

TCustomdxBarControl::~TCustomdxBarControl() {
  Destroying();
  if (FActive) TCustomdxBarControl::SetActive(false);
  if (GActiveHead == this) GActiveHead = nullptr;
  for (TCustomdxBarControl* B : LiveBars()) {
    if (B->FPrevActive == this) B->FPrevActive = FPrevActive;
    if (B->FChildBar == this) B->FChildBar = nullptr;
    if (B->FParentBar == this) B->FParentBar = nullptr;
    if (B->FOwnerBar == this) B->FOwnerBar = nullptr;
  }
  dxBarHintBarDestroyed(this);
  std::erase(LiveBars(), this);
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  DestroyControls();
  FSelectedControl = nullptr;
  // Last, so that a guard taken while the window was going reports it gone.
  ClearObjectLinks(this);
}

void TCustomdxBarControl::SetItemLinks(TdxBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  if (FItemLinks) {
    DestroyControls();
    if (FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  }
  FItemLinks = Value;
  if (FItemLinks) {
    FItemLinks->DestroyBarControl();
    FItemLinks->SetBarControl(this);
    FItemLinks->RebuildLists();
  }
}

TdxBarItemControlPainterClass TCustomdxBarControl::GetPainter() const {
  return dxBarPainterOf(FBarManager);
}

const TdxBarPaintWindow& TCustomdxBarControl::PaintWindow() const { return *FPaint; }

bool TCustomdxBarControl::IsCustomizing() const { return FBarManager && FBarManager->IsCustomizing(); }

bool TCustomdxBarControl::EndsMenuModeOnRelease(TdxBarItemControl* AControl, TdxBarItemControl* APressed) const {
  if (!FActive || IsCustomizing() || !dynamic_cast<const TdxBarControl*>(this)) return false;
  if (AControl->GetEnabled() || AControl == FSelectedControl || !AControl->CanSelectOrClick()) return false;
  const bool ButtonHeld = APressed && APressed == FSelectedControl && dynamic_cast<TdxBarButtonControl*>(APressed);
  return !ButtonHeld;
}

Integer TCustomdxBarControl::ButtonWidth() const { return FBarManager ? FBarManager->ButtonWidth() : 23; }
Integer TCustomdxBarControl::ButtonHeight() const { return FBarManager ? FBarManager->ButtonHeight() : 22; }

void TCustomdxBarControl::CreateControls() {
  if (!FItemLinks) return;
  // Controls of links no longer shown go; every shown link gets one.
  for (Integer I = 0; I < FItemLinks->Count(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetItem(I);
    if (L && L->Control() && L->GetShownIndex() < 0) {
      if (FSelectedControl == L->Control()) FSelectedControl = nullptr;
      if (FPressedControl == L->Control()) FPressedControl = nullptr;
      L->DestroyControl();
    }
  }
  for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    if (!L->Control()) L->SetControl(dxBarCreateItemControl(L));
  }
}

void TCustomdxBarControl::DestroyControls() {
  if (!FItemLinks) return;
  const bool Was = FLocked;
  FLocked = true;
  for (Integer I = 0; I < FItemLinks->Count(); ++I)
    if (TdxBarItemLink* L = FItemLinks->GetItem(I)) {
      if (L->Control() == FSelectedControl) FSelectedControl = nullptr;
      if (L->Control() == FPressedControl) FPressedControl = nullptr;
      L->DestroyControl();
    }
  FLocked = Was;
}

void TCustomdxBarControl::ForgetControl(TdxBarItemControl* AControl) {
  if (FSelectedControl == AControl) FSelectedControl = nullptr;
  if (FPressedControl == AControl) FPressedControl = nullptr;
}

void TCustomdxBarControl::CalcDrawingConsts() {
  TSize S = Canvas()->TextExtent("0");
  FTextSize = S.cy + 6;
  FIndent = std::max<Integer>(4, FTextSize / 5);
  // Edit fields show their text in the measuring font.
  Integer Cell = S.cy;
  Integer ZeroWidth = S.cx;
  const HDC DC = GetDC(nullptr);
  const HGDIOBJ Old = FontHandle() ? SelectObject(DC, FontHandle()) : nullptr;
  if (FontHandle()) {
    TSize C{};
    if (GetTextExtentPoint32A(DC, "0", 1, &C) && C.cy > 0) {
      Cell = C.cy;
      ZeroWidth = C.cx;
    }
  }
  // The look decides how much an edit field adds round its text, and how
  // wide the drop-down button is for this font.
  FEditHeight = std::max(1, GetPainter()->CalcEditHeight(PaintWindow(), DC, int(Cell)));
  FComboButtonWidth = std::max(1, GetPainter()->CalcComboButtonWidth(PaintWindow(), DC, int(ZeroWidth)));
  if (Old) SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
}

void TCustomdxBarControl::UpdateControlStyle() {
  // The Standard style knows no double clicks: two quick presses are two
  // presses, so a second one on an open title closes its menu.
  TControlStyle S = ControlStyle();
  if ((FBarManager && FBarManager->IsNonStandardStyle()) || IsCustomizing())
    S.Include(csDoubleClicks);
  else
    S.Exclude(csDoubleClicks);
  SetControlStyle(S);
}

void TCustomdxBarControl::StyleChanged() {
  UpdateControlStyle();
  if (HandleAllocated() && !ComponentState().Contains(csDestroying)) CalcDrawingConsts();
  RecalculateLater();
}

TFont* TCustomdxBarControl::BarFont() const { return dxBarMenuFont(FBarManager); }

HFONT TCustomdxBarControl::FontHandle() const { return FBarManager ? FBarManager->BarFontHandle() : nullptr; }

void TCustomdxBarControl::BarFontChanged() {
  if (ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  Canvas()->SetFont(BarFont());
  CalcDrawingConsts();
  RecalculateLater();
  Invalidate();
}

void TCustomdxBarControl::CreateWnd() {
  TCustomControl::CreateWnd();
  Canvas()->SetFont(BarFont());
  CalcDrawingConsts();
}

void TCustomdxBarControl::CreateWindowHandle(const TCreateParams& Params) {
  TCustomControl::CreateWindowHandle(Params);
  CreateControls();
}

void TCustomdxBarControl::DestroyWindowHandle() {
  if (HandleAllocated() && FItemLinks)
    for (Integer I = 0; I < FItemLinks->Count(); ++I)
      if (TdxBarItemLink* L = FItemLinks->GetItem(I))
        if (L->Control()) L->Control()->BarWindowDestroying();
  if (FTrackingLeave) FTrackingLeave = false;
  TCustomControl::DestroyWindowHandle();
}

TCustomizingSelectionKeeper::TCustomizingSelectionKeeper(TCustomdxBarControl* AWindow) : FWindow(AWindow) {
  const TdxBarCustomizingHooks& H = dxBarCustomizingHooks();
  if (!AWindow || !AWindow->IsCustomizing() || !H.Selection) return;
  if (TdxBarItemControl* C = H.Selection(); C && C->Parent() == AWindow) FLink = C->ItemLink();
}

TCustomizingSelectionKeeper::~TCustomizingSelectionKeeper() {
  if (!FLink || !IsLiveBarControl(FWindow) || !FWindow->IsCustomizing()) return;
  // The link may have gone with the layout.
  TdxBarItemLinks* Links = FWindow->ItemLinks();
  bool Found = false;
  for (Integer I = 0; Links && I < Links->Count() && !Found; ++I) Found = Links->GetItem(I) == FLink;
  if (!Found) return;
  const TdxBarCustomizingHooks& H = dxBarCustomizingHooks();
  TdxBarItemControl* C = FLink->Control();
  if (!C || C->Parent() != FWindow || !H.Selection || !H.SetSelection || H.Selection() == C) return;
  FWindow->SetSelectedControl(C);
  H.SetSelection(C);
  if (IsLiveBarControl(FWindow) && FWindow->HasControl(C)) FWindow->DrawItem(C);
}

void TCustomdxBarControl::Recalculate() {
  if (ComponentState().Contains(csDestroying)) return;
  TCustomizingSelectionKeeper Keep(this);
  CreateControls();
  CalcLayout();
  if (HandleAllocated()) Invalidate();
}

void TCustomdxBarControl::RecalculateLater() {
  if (ComponentState().Contains(csDestroying) || FRecalcPosted) return;
  if (!HandleAllocated()) return;
  FRecalcPosted = true;
  PostMessageA(Handle(), WM_DXBAR_RECALCULATE, 0, 0);
}

TCustomdxBarControl* TCustomdxBarControl::RootBar() {
  TCustomdxBarControl* B = this;
  while (B->FParentBar) B = B->FParentBar;
  return B;
}

bool TCustomdxBarControl::IsParentOf(TCustomdxBarControl* ABar) const {
  for (TCustomdxBarControl* B = ABar ? ABar->FParentBar : nullptr; B; B = B->FParentBar)
    if (B == this) return true;
  return false;
}

TdxBarItemControl* TCustomdxBarControl::GetControlAtPos(TPoint P) const {
  if (!FItemLinks) return nullptr;
  for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    if (L->Control() && PtInRect(&L->GetItemRect(), P)) return L->Control();
  }
  return nullptr;
}

TdxBarItemControl* TCustomdxBarControl::UsableControlAt(TPoint P) const {
  TdxBarItemControl* C = GetControlAtPos(P);
  return C && C->GetEnabled() && C->CanSelectOrClick() ? C : nullptr;
}

bool TCustomdxBarControl::HasControl(TdxBarItemControl* AControl) const {
  if (!AControl || !FItemLinks) return false;
  for (Integer I = 0; I < FItemLinks->Count(); ++I)
    if (FItemLinks->GetItem(I) && FItemLinks->GetItem(I)->Control() == AControl) return true;
  return false;
}

TRect TCustomdxBarControl::GetLinkRect(TdxBarItemControl* AControl) const {
  if (!AControl || !AControl->ItemLink()) return {};
  return AControl->ItemLink()->GetItemRect();
}

TRect TCustomdxBarControl::GetScreenLinkRect(TdxBarItemControl* AControl) {
  TRect R = GetLinkRect(AControl);
  TPoint A = ClientToScreen({R.Left, R.Top}), B = ClientToScreen({R.Right, R.Bottom});
  return {A.X, A.Y, B.X, B.Y};
}

bool TCustomdxBarControl::SendKeyToSelected(WORD Key) {
  TdxBarItemControl* C = FSelectedControl;
  if (!C || !C->GetEnabled() || !C->WantsKey(Key)) return false;
  C->KeyDown(Key);
  return true;
}

TdxBarItemControl* TCustomdxBarControl::NextSelectable(TdxBarItemControl* AFrom, bool Forward) const {
  if (!FItemLinks || FItemLinks->GetShownCount() == 0) return nullptr;
  const Integer N = FItemLinks->GetShownCount();
  Integer Start = AFrom && AFrom->ItemLink() ? AFrom->ItemLink()->GetShownIndex() : (Forward ? -1 : N);
  for (Integer K = 1; K <= N; ++K) {
    Integer I = ((Start + (Forward ? K : -K)) % N + N) % N;
    TdxBarItemControl* C = FItemLinks->GetShownLink(I)->Control();
    if (C && C->CanSelect()) return C;
  }
  return nullptr;
}

TdxBarItemControl* TCustomdxBarControl::FirstSelectable() const { return NextSelectable(nullptr, true); }

void TCustomdxBarControl::DrawItem(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || FLocked || !AControl) return;
  TRect R = GetLinkRect(AControl);
  InvalidateRect(Handle(), &R, FALSE);
}

void TCustomdxBarControl::FillItemBackground(const TRect& R) {
  FPaint->PaintBackground(Canvas()->GetHandle(), R, FPaint->CurrentBrush());
}

void TCustomdxBarControl::Paint() {
  if (FLocked) return;
  if (PaintAnimationStep()) return;
  const HDC DC = Canvas()->GetHandle();
  // Everything is drawn straight on the DC with the bar font selected: the
  // font the controls were measured with.
  TSaveDcGuard State(DC);
  if (HFONT F = FPaint->Font()) SelectObject(DC, F);
  FillItemBackground(GetClientRect());
  PaintFrame();
  if (!FItemLinks) return;
  for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    if (!L->Control() || IsRectEmpty(&L->GetItemRect())) continue;
    DrawControl(L->Control(), L->GetItemRect());
  }
}

void TCustomdxBarControl::DrawControl(TdxBarItemControl* AControl, const TRect& R) {
  AControl->Draw(Canvas(), R, PaintType());
}

void TdxBarSubMenuControl::DrawControl(TdxBarItemControl* AControl, const TRect& R) {
  // Entries shown only because the menu is expanded lie on the lighter
  // recent brush, unless the look draws them itself.
  FOnRecentBrush = AControl->ItemLink() && IsNotRecent(AControl->ItemLink()) &&
                   !GetPainter()->SubMenuOwnNotRecentDrawing();
  try {
    TCustomdxBarControl::DrawControl(AControl, R);
  } catch (...) {
    FOnRecentBrush = false;
    throw;
  }
  FOnRecentBrush = false;
}

HBRUSH TdxBarSubMenuControl::RecentBrush() {
  if (!FRecentBrush) {
    const COLORREF Face = ColorToRGB(clBtnFace);
    auto Up = [](int V) { return std::min(V + 20, 255); };
    FRecentBrush.Reset(CreateSolidBrush(RGB(Up(GetRValue(Face)), Up(GetGValue(Face)), Up(GetBValue(Face)))));
  }
  return FRecentBrush.Get();
}

void TCustomdxBarControl::SetActive(bool Value) {
  dxBarUpdateHint(FBarManager, false, "");
  if (FActive == Value) return;
  if (Value) {
    // Menu mode starts with collapsed menus (full ones while customizing).
    if (!GActiveHead) GFullMenus = IsCustomizing();
    FPrevActive = GActiveHead;
    GActiveHead = this;
    FActive = true;
    // Actions enable, check or rename their items before the window is used.
    if (!IsCustomizing() && FItemLinks)
      for (Integer I = 0; I < FItemLinks->Count(); ++I)
        if (TdxBarItem* It = FItemLinks->GetItem(I)->GetItem(); It && It->GetAction()) It->UpdateAction();
  } else {
    if (IsCustomizing()) FSelectedControl = nullptr;
    else SelectControl(nullptr);
    FActive = false;
    if (GActiveHead == this) {
      GActiveHead = FPrevActive;
      if (GActiveHead && (!IsLiveBarControl(GActiveHead) || !GActiveHead->FActive)) GActiveHead = nullptr;
    }
    FPrevActive = nullptr;
  }
}

void TCustomdxBarControl::SetSelectedControl(TdxBarItemControl* AControl) {
  if (FSelectedControl == AControl) return;
  TdxBarItemControl* Old = FSelectedControl;
  FSelectedControl = AControl;
  SelectionChanged(Old);
  GetCursorPos(&FLastCursorPos);
  if (!AControl && GetCursor() != crDefault) SetCursor(crDefault);
  if (AControl && !FActive)
    if (auto Moved = dxBarCustomizingHooks().BarWindowSelected) Moved(this);
  if (AControl) dxBarSetHintBar(this);
  dxBarUpdateHint(FBarManager, AControl != nullptr, "");
  AnsiString H;
  if (AControl && (AControl->GetEnabled() || (FBarManager && FBarManager->GetShowHintForDisabledItems()))) {
    H = AControl->GetHint();
    std::size_t Bar = H.find('|');
    if (Bar != AnsiString::npos) H = H.substr(Bar + 1);
  }
  SetHint(H);
  // Status bars follow the selection of a context menu.
  if (TCustomdxBarControl* Root = RootBar(); Root && Root->IsPopup() && Application) Application->SetHint(H);
}

void TCustomdxBarControl::SelectionChanged(TdxBarItemControl* OldControl) {
  if (OldControl && HasControl(OldControl)) DrawItem(OldControl);
  if (FSelectedControl) DrawItem(FSelectedControl);
}

void TCustomdxBarControl::SelectControl(TdxBarItemControl* AControl) {
  if (FSelectedControl == AControl) return;
  if (TdxBarItemControl* Old = FSelectedControl) {
    if (Old->GetActive()) {
      Old->Deactivate(true);
      if (!IsLiveBarControl(this)) return;
    }
  }
  if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(AControl)) Sub->AnimateNextDropDown = false;
  if (AControl) AControl->SetSelectedByMouse(false);
  SetSelectedControl(AControl);
}

void TCustomdxBarControl::HotTrackControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || FSelectedControl == AControl) return;
  if (auto* W = dynamic_cast<TdxBarWinControl*>(FSelectedControl); W && W->Editing()) return;
  if (FSelectedControl && FSelectedControl->GetActive() && !dynamic_cast<TdxBarSubItemControl*>(FSelectedControl)) {
    FSelectedControl->Deactivate(false);
    if (!IsLiveBarControl(this)) return;
  }
  TdxBarItemControl* Old = FSelectedControl;
  if (AControl) AControl->SetSelectedByMouse(true);
  SetSelectedControl(AControl);
  if (!IsLiveBarControl(this)) return;
  if (Old && Old->GetActive() && dynamic_cast<TdxBarSubItemControl*>(Old) && HasControl(Old)) {
    Old->Deactivate(false);
    if (!IsLiveBarControl(this)) return;
  }
  if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(AControl)) {
    Sub->AnimateNextDropDown = true;
    Sub->Activate(false);
  }
}

void TCustomdxBarControl::UpdateEditCursor(TPoint ClientPt) {
  if (IsCustomizing()) return;
  TCursor Wanted = crDefault;
  if (!GActiveHead || GActiveHead == this) {
    auto* W = dynamic_cast<TdxBarWinControl*>(GetControlAtPos(ClientPt));
    // While one field takes the typing, the others do not offer a caret.
    auto* Typing = dynamic_cast<TdxBarWinControl*>(FSelectedControl);
    const bool OtherTyping = Typing && Typing != W && Typing->Editing();
    if (W && !OtherTyping) {
      const TRect R = W->EditRect();
      if (PtInRect(&R, ClientPt)) Wanted = crIBeam;
    }
  }
  if (GetCursor() != Wanted) SetCursor(Wanted);
}

void TCustomdxBarControl::HideAll() {
  TCustomdxBarControl* Parent = FParentBar;
  SetActive(false);
  if (IsLiveBarControl(this) && IsLiveBarControl(Parent)) Parent->HideAll();
}

void TCustomdxBarControl::MouseLeft() {
  FTrackingLeave = false;
  FLastCursorPos = {-1, -1};
  // An entry whose menu is open keeps its selection: the pointer left for
  // that menu.
  if (FSelectedControl && FSelectedControl->GetSubMenuControl()) return;
  if (!FActive) HotTrackControl(nullptr);
  else if (IsPopup() && FSelectedControl && !FSelectedControl->HasSubMenu()) HotTrackControl(nullptr);
}

void TCustomdxBarControl::LButtonDblClk(TPoint ClientPt, WPARAM Keys) {
  TdxBarItemControl* C = GetControlAtPos(ClientPt);
  if (!C) return;
  if (C == FSelectedControl && C->PassesDblClickToBar()) {
    ItemDblClick(C);
    return;
  }
  // Otherwise the double click is a second press: an edit item starts
  // typing again, a button clicks again at the release. That holds also
  // for a control the first click left unselected, so no click is lost.
  if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONDOWN, Keys, MAKELPARAM(ClientPt.X, ClientPt.Y));
}

void TCustomdxBarControl::ItemDblClick(TdxBarItemControl* Control) {
  // There is no form designer to hand a designed item to.
  if (FBarManager && FBarManager->IsDesigning()) return;
  if (!Control->HasSubMenu()) {
    Control->DblClick();
    return;
  }
  if (TdxBarSubMenuControl* Menu = Control->GetSubMenuControl(); Menu && Menu->IsMarkVisible()) Menu->SetMarkState(2);
}

void TCustomdxBarControl::KeyDownMsg(WORD Key) {
  if (Key == VK_F1) {
    // Help in menu mode: the form hears it and asks the open menus.
    if (TCustomForm* F = FBarManager ? FBarManager->OwnerForm() : nullptr; F && F->HandleAllocated()) {
      HELPINFO Info;
      Info.iContextType = HELPINFO_WINDOW;
      Info.hItemHandle = HandleAllocated() ? HANDLE(Handle()) : nullptr;
      GetCursorPos(&Info.MousePos);
      SendMessageA(F->Handle(), WM_HELP, 0, LPARAM(&Info));
    }
    return;
  }
  if (SendKeyToSelected(Key)) return;
  // A menu moves with Up and Down; a toolbar with Left and Right (a
  // vertical one gets its keys turned to that).
  const bool InMenu = dynamic_cast<const TdxBarSubMenuControl*>(this) != nullptr;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      if (InMenu) SelectControl(NextSelectable(FSelectedControl, Key == VK_DOWN));
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (!InMenu) SelectControl(NextSelectable(FSelectedControl, Key == VK_RIGHT));
      return;
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0) {
        SelectNextBar(GetKeyState(VK_SHIFT) >= 0);
        return;
      }
      SelectByTab(GetKeyState(VK_SHIFT) >= 0);
      return;
    case VK_MENU:
      HideAll();
      return;
    case VK_F10:
      if (FBarManager && FBarManager->GetUseF10ForMenu()) HideAll();
      return;
    case VK_HOME:
      SelectControl(NextSelectable(nullptr, true));
      return;
    case VK_END:
      SelectControl(NextSelectable(nullptr, false));
      return;
    case VK_RETURN:
      if (FSelectedControl) FSelectedControl->Click(false);
      return;
    default:
      break;
  }
  // An accelerator: a unique one acts at once, shared ones only select.
  char Ch = 0;
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) Ch = char(Key);
  if (!Ch || !FItemLinks) return;
  const bool Shift = GetKeyState(VK_SHIFT) < 0;
  // Repeated presses of a shared accelerator walk through its entries.
  TdxBarItemLink* From = FSelectedControl ? FSelectedControl->ItemLink() : nullptr;
  TdxBarItemLink* Found = FItemLinks->FindAccelerator(Ch, Shift, From);
  if (!Found || !Found->GetItem() || !Found->GetItem()->GetEnabled()) return;
  // Whether another entry shares the letter, and whether the walk met an
  // entry that the collapsed menu hides.
  bool Duplicate = false, Hidden = false;
  TdxBarItemLink* L = Found;
  for (Integer Steps = FItemLinks->Count(); Steps >= 0; --Steps) {
    TdxBarItemLink* Next = FItemLinks->FindAccelerator(Ch, Shift, L);
    if (!Next) break;
    Hidden = TdxBarItemLinks::IsHiddenByRecentRule(Next);
    if (Next == Found) break;
    Duplicate = true;
    if (Hidden) break;
    L = Next;
  }
  // A hidden entry has no control to select or run until the menu shows
  // it, so a hidden entry found here always expands the menu.
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(this);
  if (Menu && Hidden && FBarManager && FBarManager->GetEffectiveStyle() != bmsStandard) {
    const bool Closes = Found->Control() && Found->Control()->ClosesMenusOnClick();
    if (Duplicate || !Closes || TdxBarItemLinks::IsHiddenByRecentRule(Found)) {
      Menu->SetMarkState(2);
      if (!IsLiveBarControl(this) || Menu->Closed()) return;
    }
  }
  TdxBarItemControl* C = Found->Control();
  if (!C || !C->CanSelect()) return;
  SelectControl(C);
  if (!Duplicate && IsLiveBarControl(this) && HasControl(C)) Perform(WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomdxBarControl::SelectByTab(bool Forward) {
  SelectControl(NextSelectable(FSelectedControl, Forward));
  if (IsLiveBarControl(this))
    if (auto* W = dynamic_cast<TdxBarWinControl*>(FSelectedControl)) W->Click(false);
}

void TCustomdxBarControl::SelectNextBar(bool Forward) {
  auto* Root = dynamic_cast<TdxBarControl*>(RootBar());
  if (!Root || !Root->Bar() || !FBarManager) return;
  TdxBars* Bars = FBarManager->Bars();
  const Integer N = Bars->Count(), From = Root->Bar()->Index();
  for (Integer K = 1; K < N; ++K) {
    TdxBar* B = Bars->GetItem(((From + (Forward ? K : -K)) % N + N) % N);
    auto* W = dynamic_cast<TdxBarControl*>(B->ItemLinks()->BarControl());
    if (!B->GetVisible() || !W || !W->HandleAllocated() || !IsWindowVisible(W->Handle())) continue;
    TdxBarItemControl* First = W->NextSelectable(nullptr, true);
    if (!First) continue;
    // The open menus and the old toolbar leave menu mode first.
    if (TCustomdxBarControl* Active = GetActiveBarControl()) Active->HideAll();
    if (IsLiveBarControl(W) && W->HasControl(First)) W->EnterMenuMode(First);
    return;
  }
}

namespace {
TdxBarCustomizeMouseHook GCustomizeMouseHook = nullptr;
}  // namespace

void dxBarSetCustomizeMouseHook(TdxBarCustomizeMouseHook AHook) { GCustomizeMouseHook = AHook; }

void TCustomdxBarControl::WndProc(TMessage& Message) {
  // Without double clicks the second press of one is a press.
  if (Message.Msg == WM_LBUTTONDBLCLK && !ControlStyle().Contains(csDoubleClicks)) Message.Msg = WM_LBUTTONDOWN;
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDOWN) &&
      GCustomizeMouseHook &&
      GCustomizeMouseHook(this, Message.Msg, PointOf(Message)))
    return;
  // While customizing, the hook may show its own cursor over the client area.
  if (Message.Msg == WM_SETCURSOR && short(Message.LParamLo()) == HTCLIENT && GCustomizeMouseHook && FBarManager &&
      FBarManager->IsCustomizing() && HandleAllocated() && GetCapture() != Handle()) {
    TPoint P;
    GetCursorPos(&P);
    if (GCustomizeMouseHook(this, WM_SETCURSOR, ScreenToClient(P))) {
      Message.Result = 1;
      return;
    }
  }
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_DXBAR_RECALCULATE:
      FRecalcPosted = false;
      Recalculate();
      return;
    case WM_DXBAR_STOPEDITING: {
      auto* C = reinterpret_cast<TdxBarItemControl*>(Message.WParam);
      auto* W = HasControl(C) ? dynamic_cast<TdxBarWinControl*>(C) : nullptr;
      if (!W) return;
      if (Message.LParam == seTabNext || Message.LParam == seTabPrev) {
        // Tab takes the text and moves on, the bar staying in menu mode.
        W->StopEditingAndStay();
        if (IsLiveBarControl(this) && HasControl(W)) SelectByTab(Message.LParam == seTabNext);
        return;
      }
      if (Message.LParam == seEscapeDrop || Message.LParam == seEscapeAccept) {
        // Escape ends the typing only: the field stays selected, the bar
        // in menu mode.
        W->StopEditingAndStay(Message.LParam == seEscapeAccept);
        if (IsLiveBarControl(this) && HasControl(W) && FSelectedControl != W) SetSelectedControl(W);
        return;
      }
      W->StopEditing(Message.LParam != seDrop);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDownMsg(WORD(Message.WParam));
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return;
    case WM_LBUTTONDOWN: {
      if (FIgnoreMouseClick) {
        FIgnoreMouseClick = false;
        return;
      }
      const TPoint P = PointOf(Message);
      TdxBarItemControl* C = UsableControlAt(P);
      if (!C) {
        EmptyAreaMouseDown(P);
        return;
      }
      if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(C)) Sub->AnimateNextDropDown = true;
      if (FSelectedControl != C) {
        if (FActive || IsPopup()) SelectControl(C);
        else SetSelectedControl(C);
        if (!IsLiveBarControl(this)) return;
      }
      C->SetSelectedByMouse(true);
      TcxObjectLinkGuard Alive(C);
      C->BeforeClick(true);
      // A press that opened a drop-down menu is not held: its release must
      // leave the menu open.
      if (!Alive.Alive() || !IsLiveBarControl(this) || !HasControl(C) || IsPopup() || !C->TracksMouseDown()) return;
      FPressedControl = C;
      SetCapture(Handle());
      DrawItem(C);
      return;
    }
    case WM_LBUTTONUP: {
      if (FIgnoreMouseClick) {
        FIgnoreMouseClick = false;
        return;
      }
      const TPoint P = PointOf(Message);
      TdxBarItemControl* Pressed = FPressedControl;
      FPressedControl = nullptr;
      if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
      if (!IsLiveBarControl(this)) return;
      TdxBarItemControl* C = GetControlAtPos(P);
      if (Pressed && HasControl(Pressed)) DrawItem(Pressed);
      if (C && C == FSelectedControl && C->GetEnabled() && C->IsClickable() && (IsPopup() || C == Pressed))
        C->PerformClick(true);
      else if (C && EndsMenuModeOnRelease(C, Pressed))
        HideAll();
      // A held press ends menu mode with its release, wherever it lands.
      if (Pressed && IsLiveBarControl(this) && FActive) HideAll();
      return;
    }
    case WM_LBUTTONDBLCLK:
      LButtonDblClk(PointOf(Message), Message.WParam);
      return;
    case WM_MOUSEMOVE: {
      TPoint Screen;
      GetCursorPos(&Screen);
      if (Screen == FLastCursorPos || FLocked) return;
      FLastCursorPos = Screen;
      if (!FTrackingLeave && HandleAllocated()) {
        TRACKMOUSEEVENT T{};
        T.cbSize = sizeof(T);
        T.dwFlags = TME_LEAVE;
        T.hwndTrack = Handle();
        TrackMouseEvent(&T);
        FTrackingLeave = true;
      }
      if (FPressedControl) {
        DrawItem(FPressedControl);
        return;
      }
      UpdateEditCursor(PointOf(Message));
      TdxBarItemControl* C = GetControlAtPos(PointOf(Message));
      if (C && !C->CanSelect()) C = nullptr;
      // Inside a menu an open sub-menu's entry keeps its selection while the
      // pointer is on no entry.
      if (!C && IsPopup() && FChildBar) return;
      HotTrackControl(C);
      return;
    }
    case WM_MOUSELEAVE:
      MouseLeft();
      return;
    case WM_CAPTURECHANGED:
      if (FPressedControl) {
        TdxBarItemControl* C = FPressedControl;
        FPressedControl = nullptr;
        if (HasControl(C)) DrawItem(C);
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TdxBarControl

TdxBarControl::TdxBarControl(TdxBarManager* AManager, TdxBar* ABar) : TCustomdxBarControl(AManager), FBar(ABar) {
  SetItemLinks(ABar->ItemLinks());
}

TdxBarControl::~TdxBarControl() {
  Destroying();
  FShadow.reset();
  // An open quick-customization window goes with its toolbar; it checks
  // that the toolbar lives before calling back into it.
  if (TCustomdxBarControl* Q = std::exchange(FQuickControl, nullptr); Q && IsLiveBarControl(Q)) {
    if (Q->GetActive()) Q->HideAll();
    if (IsLiveBarControl(Q)) FreeQuickControl(Q);
  }
  // A later toolbar at this address must not pass for the mark's owner.
  if (GMarkMenuOwner == this) GMarkMenuOwner = nullptr;
  if (FActive) HideAll();
  if (FBarManager && FBarManager->MenuModeBar() == this) FBarManager->SetMenuModeBar(nullptr);
  if (FDockControl) FDockControl->UndockBar(this, !FBarManager->IsDestroying());
  FDockControl = nullptr;
}

void TdxBarControl::CaptionChanged() {
  if (FBar->GetWideCaption() == AnsiToWide(FBar->GetCaption()))
    SetText(FBar->GetCaption());
  else
    SetWideText(FBar->GetWideCaption());
  if (HandleAllocated()) Invalidate();
}

bool TdxBarControl::IsRotated() const { return IsVertical() && FBar && FBar->GetRotateWhenVertical(); }

bool TdxBarControl::IsLastVisibleLink(TdxBarItemControl* AControl) const {
  return FItemLinks && AControl && FItemLinks->GetShownCount() > 0 &&
         FItemLinks->GetShownLink(FItemLinks->GetShownCount() - 1) == AControl->ItemLink();
}

void TdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.ExStyle = 0;
  if (FDockingStyle != dsNone) Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  else Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.Caption = FBar->GetCaption();
}

void TdxBarControl::CreateWindowHandle(const TCreateParams& Params) {
  TCustomdxBarControl::CreateWindowHandle(Params);
  // The window's text was made from the ANSI caption.
  if (FBar && FBar->GetWideCaption() != AnsiToWide(FBar->GetCaption())) SetWideText(FBar->GetWideCaption());
  ApplyAlphaBlend();
}

void TdxBarControl::ApplyAlphaBlend() {
  if (!HandleAllocated() || !FBar) return;
  SetBarWindowAlpha(Handle(), FDockingStyle == dsNone ? FBar->GetAlphaBlendValue() : 255);
}

TRect dxBarFloatingFrame(TdxBarItemControlPainterClass P, bool WithCaption) {
  // A look that keeps the system's frame gets the system's frame thickness.
  const Integer BW = P->UseSystemFrame() ? GetSystemMetrics(SM_CXFRAME) : P->GetFloatingBorderWidth();
  const Integer BH = P->UseSystemFrame() ? GetSystemMetrics(SM_CYFRAME) : P->GetFloatingBorderHeight();
  if (!WithCaption) return {BW, BH, BW, BH};
  const Integer Side = P->GetFloatingBarSideIndent();
  return {BW + Side, BH + P->GetFloatingCaptionHeight() + P->GetFloatingBarTopIndent(), BW + Side,
          BH + P->GetFloatingBarBottomIndent()};
}

Integer TdxBarControl::GripAreaWidth() const {
  // A bar that cannot dock anywhere has nothing to be moved by.
  const TdxBarDockingStyles Docked{dsLeft, dsTop, dsRight, dsBottom};
  const bool CanDock = (FBar->GetNotDocking() * Docked) != Docked &&
                       !(FBarManager && (FBarManager->GetNotDocking() * Docked) == Docked);
  return CanDock ? GetPainter()->GetGripAreaWidth() : GetPainter()->GetDockedBarIndent();
}

TRect TdxBarControl::FrameExtents(TdxBarDockingStyle AStyle) const {
  if (AStyle == dsNone) return dxBarFloatingFrame(GetPainter(), FHasFloatingCaption);
  if (FBar->GetBorderStyle() == bbsNone) {
    if (!FBar->CanHaveSizeGrip() || AStyle != dsBottom) return {};
    TSize Grip{};
    if (ShowsSizeGrip()) GetPainter()->GetSizeGripSize(Grip);
    return {0, GetPainter()->GetStatusBarBorderHeight(), Grip.cx, 0};
  }
  // The look's borders for the window's style (a size measured for
  // another style sets that style first), and the grip area in front of
  // the items.
  TRect B;
  GetPainter()->GetBarBorders(PaintWindow(), true, B);
  const Integer Grip = GripAreaWidth();
  if (AStyle == dsLeft || AStyle == dsRight) B.Top += Grip;
  else B.Left += Grip;
  return B;
}

bool TdxBarControl::ShowsSizeGrip() const {
  if (FDockingStyle != dsBottom || !FBar->CanHaveSizeGrip() || !FBar->GetSizeGrip()) return false;
  TCustomForm* Form = FBarManager ? FBarManager->OwnerForm() : nullptr;
  if (!Form || Form->GetWindowState() == wsMaximized) return false;
  // Each window's bottom edge lies on its parent's client bottom, up to the form.
  const TControl* C = this;
  for (TWinControl* P = C->GetParent(); P; C = P, P = P->GetParent()) {
    if (C->GetTop() + C->GetHeight() != P->ClientHeight()) return false;
    if (P == Form) return true;
  }
  return false;
}

TRect TdxBarControl::SizeGripRect() const {
  if (FDockingStyle == dsNone || FBar->GetBorderStyle() != bbsNone || !ShowsSizeGrip()) return {};
  TSize Grip{};
  GetPainter()->GetSizeGripSize(Grip);
  const TRect F = FrameExtents(FDockingStyle);
  return {GetWidth() - Grip.cx, F.Top, GetWidth(), GetHeight()};
}

TRect TdxBarControl::ItemsRect() const {
  const TRect F = FrameExtents(FDockingStyle);
  return {F.Left, F.Top, GetWidth() - F.Right, GetHeight() - F.Bottom};
}

TRect TdxBarControl::GetDragGripRect() const {
  if (FDockingStyle == dsNone) {
    // The caption band up to the close button.
    TRect R = CaptionRect();
    R.Left = 0;
    R.Top = 0;
    if (FBar->CanClose()) R.Right = CloseButtonSquare().Left;
    return R;
  }
  // A borderless docked bar has no grip to move it by.
  if (FBar->GetBorderStyle() == bbsNone) return {};
  // Everything in front of the items across the whole bar.
  const TRect F = FrameExtents(FDockingStyle);
  if (IsVertical()) return {0, 0, GetWidth(), F.Top};
  return {0, 0, F.Left, GetHeight()};
}

TRect TdxBarControl::CaptionRect() const {
  const TRect F = dxBarFloatingFrame(GetPainter(), false);
  return {F.Left, F.Top, GetWidth() - F.Right, F.Top + GetPainter()->GetSmallCaptionHeight()};
}

TRect TdxBarControl::CloseButtonSquare() const {
  const TRect C = CaptionRect();
  return {C.Right - C.Height(), C.Top, C.Right, C.Bottom};
}

TRect TdxBarControl::CloseButtonRect() const {
  return GetPainter()->CloseButtonBox(CloseButtonSquare());
}

namespace {
// The extent of one control along and across a line of the bar.
void ControlExtent(TdxBarItemControl* C, bool Vertical, Integer& Along, Integer& Across) {
  Integer W = C->GetLayoutWidth(), H = C->GetLayoutHeight();
  Along = Vertical ? H : W;
  Across = Vertical ? W : H;
}

// One shown link as the line breaking sees it.
struct TLineItem {
  Integer Along, Across;
  bool Group;  // the link begins a group
};

// Where a wrapping bar starts new lines (true: the item starts one), for
// lines Limit long and separators S wide. A group that does not fit on the
// rest of a line moves to the next line whole; a group longer than a line
// is split, and after a split the next group starts a line of its own.
std::vector<bool> GroupLineBreaks(const std::vector<TLineItem>& Items, Integer Limit, Integer S) {
  std::vector<bool> Breaks(Items.size(), false);
  Integer Len = 0;
  bool Empty = true;
  // The last group start on the current line and the line length before it.
  std::size_t GroupStart = 0;
  bool HasGroupStart = false;
  Integer SavedLen = 0;
  bool Retry = false, AtBoundary = true;
  for (std::size_t I = 0; I < Items.size();) {
    const TLineItem& It = Items[I];
    Integer Sep = 0;
    if (It.Group && !Empty) {
      Sep = S;
      GroupStart = I;
      HasGroupStart = true;
      SavedLen = Len;
    }
    const bool Break = (!Empty && Len + Sep + It.Along > Limit) || Retry || (Sep > 0 && !AtBoundary);
    if (!Break) {
      Breaks[I] = false;
      Len += Sep + It.Along;
      Empty = false;
      ++I;
      continue;
    }
    Breaks[I] = true;
    if (!HasGroupStart) AtBoundary = false;
    else if (Retry) {
      HasGroupStart = false;
      Retry = false;
      AtBoundary = true;
    } else {
      // Back to where the group began: it goes to the next line whole.
      I = GroupStart;
      Len = SavedLen;
      Retry = true;
      continue;
    }
    Len = It.Along;
    Empty = false;
    ++I;
  }
  return Breaks;
}
}  // namespace

Integer TdxBarControl::GetBeginGroupSize() const { return GetPainter()->GetToolbarSeparatorSize(); }

Integer TdxBarControl::LayoutLinks(Integer AAlong, bool AApply) {
  if (!FItemLinks) return 0;
  const bool Vertical = IsVertical();
  const bool Wraps = FBar->GetMultiLine() || FDockingStyle == dsNone;
  const Integer S = GetBeginGroupSize();
  const TRect Items = AApply ? ItemsRect() : TRect{};
  std::vector<TdxBarItemLink*> Links;
  std::vector<TLineItem> Measured;
  for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    TdxBarItemControl* C = L->Control();
    if (!C) continue;
    TLineItem It{};
    ControlExtent(C, Vertical, It.Along, It.Across);
    It.Group = L->GetBeginGroup();
    Links.push_back(L);
    Measured.push_back(It);
  }
  const std::vector<bool> Breaks = Wraps ? GroupLineBreaks(Measured, AAlong, S) : std::vector<bool>(Links.size());
  struct Placed {
    Integer Line, Pos, Along, Across;
    bool GapBefore;  // a separator between it and the item before it on its line
  };
  std::vector<Placed> List;
  // Per line: its thickness, and the separator band before it (a line that
  // a group starts lies a separator further on than the line before ends).
  std::vector<Integer> LineAcross{0}, LineBand{0};
  Integer Pos = 0, Line = 0;
  for (std::size_t K = 0; K < Links.size(); ++K) {
    const TLineItem& It = Measured[K];
    Integer Gap = (Pos > 0 && It.Group) ? S : 0;
    if (K > 0 && Breaks[K]) {
      ++Line;
      LineAcross.push_back(0);
      LineBand.push_back(It.Group ? S : 0);
      Pos = 0;
      Gap = 0;
    }
    List.push_back({Line, Pos + Gap, It.Along, It.Across, Gap > 0});
    LineAcross[std::size_t(Line)] = std::max(LineAcross[std::size_t(Line)], It.Across);
    Pos += Gap + It.Along;
  }
  Integer Total = 0;
  for (std::size_t K = 0; K < LineAcross.size(); ++K) {
    LineAcross[K] = std::max<Integer>(LineAcross[K], ButtonHeight());
    Total += LineBand[K] + LineAcross[K];
  }
  // The main menu's caption buttons end the last line of a wrapping bar
  // when they still fit on it, else they take a line of their own.
  const Integer ButtonsAlong = CaptionButtonsAlong();
  const bool ButtonsOwnLine = ButtonsAlong > 0 && Wraps && !Links.empty() && Pos + ButtonsAlong > AAlong;
  if (ButtonsOwnLine) Total += CaptionButtonsAcross();
  if (AApply) {
    std::vector<Integer> LineStart(LineAcross.size(), 0);
    // A bar made thicker than its items by a taller neighbour in its row
    // keeps them centred across.
    const Integer Room = Vertical ? Items.Width() : Items.Height();
    if (Room > Total) LineStart[0] = (Room - Total) / 2;
    for (std::size_t K = 1; K < LineAcross.size(); ++K)
      LineStart[K] = LineStart[K - 1] + LineAcross[K - 1] + LineBand[K];
    // The line may be shorter than the window: the mark takes its end.
    const Integer End = std::min(Vertical ? Items.Bottom : Items.Right, (Vertical ? Items.Top : Items.Left) + AAlong);
    const Integer CrossBase = Vertical ? Items.Left : Items.Top, AlongBase = Vertical ? Items.Top : Items.Left;
    // A strip from Along0 to Along1 along the bar and from Across0 to
    // Across1 across it. A wrapping vertical bar fills its columns from
    // the right edge towards the left.
    const bool FromRight = Vertical && Wraps;
    auto Strip = [&](Integer Along0, Integer Along1, Integer Across0, Integer Across1) {
      if (FromRight) return TRect{Items.Right - Across1, Along0, Items.Right - Across0, Along1};
      return Vertical ? TRect{CrossBase + Across0, Along0, CrossBase + Across1, Along1}
                      : TRect{Along0, CrossBase + Across0, Along1, CrossBase + Across1};
    };
    if (!Wraps) FCaptionBand = Items;
    else {
      const Integer Last = LineStart.back() + LineAcross.back();
      const TRect Band = ButtonsOwnLine ? Strip(AlongBase, End, Last, Last + CaptionButtonsAcross())
                                        : Strip(AlongBase, End, LineStart.back(), Last);
      FCaptionBand = Vertical ? TRect{Band.Left, Items.Top, Band.Right, Items.Bottom}
                              : TRect{Items.Left, Band.Top, Items.Right, Band.Bottom};
    }
    FSeparators.clear();
    bool Truncated = false;
    for (std::size_t K = 0; K < List.size(); ++K) {
      const Placed& P = List[K];
      TdxBarItemLink* L = Links[K];
      const Integer Start = LineStart[std::size_t(P.Line)], Across = LineAcross[std::size_t(P.Line)];
      // A control narrower than its line is centred across it.
      const Integer Off = Start + (Across - P.Across) / 2;
      TRect R = Strip(AlongBase + P.Pos, AlongBase + P.Pos + P.Along, Off, Off + P.Across);
      // Only the bar's last visible link honours its Align: it moves to the
      // middle or the end of the rest of its line, or stretches to the end.
      if (const TdxBarItemAlign A = L->Control() ? L->Control()->GetAlign() : iaLeft; A != iaLeft) {
        Integer& First = Vertical ? R.Top : R.Left;
        Integer& Last = Vertical ? R.Bottom : R.Right;
        const Integer Free = End - Last;
        if (A == iaClient) Last = std::max(Last, End);
        else if (Free > 0) {
          const Integer Shift = A == iaCenter ? Free / 2 : Free;
          First += Shift;
          Last += Shift;
        }
      }
      // What does not fit on a bar that does not wrap is not shown.
      if ((Vertical ? R.Bottom > End : R.Right > End) && !Wraps) {
        R = {};
        Truncated = true;
      }
      if (!R.IsEmpty() && P.GapBefore)
        FSeparators.push_back({Strip(AlongBase + P.Pos - S, AlongBase + P.Pos, Start, Start + Across), Vertical});
      else if (!R.IsEmpty() && P.Pos == 0 && LineBand[std::size_t(P.Line)] > 0)
        FSeparators.push_back({Strip(AlongBase, End, Start - S, Start), !Vertical});
      if (!EqualRect(&R, &L->GetItemRect())) {
        L->SetItemRect(R);
        if (L->Control()) L->Control()->BoundsChanged();
      }
    }
    FTruncated = Truncated;
  }
  return Total;
}

Integer TdxBarControl::FrameAlong() const {
  const TRect F = FrameExtents(FDockingStyle);
  return IsVertical() ? F.Top + F.Bottom : F.Left + F.Right;
}

Integer TdxBarControl::FrameAcross() const {
  const TRect F = FrameExtents(FDockingStyle);
  return IsVertical() ? F.Left + F.Right : F.Top + F.Bottom;
}

Integer TdxBarControl::GetMaxAlong() {
  const TMeasuring Measuring(FMeasuring);
  // Measured with every visible link, whatever a narrow bar shows now.
  const bool Limited = FRecentLimited && FItemLinks;
  if (Limited) WithoutPostedLayout([&] { FItemLinks->SetRecentItemCount(-1); });
  CreateControls();
  Integer Frame = FrameAlong();
  Integer Sum = 0;
  bool First = true;
  if (FItemLinks)
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
      TdxBarItemLink* L = FItemLinks->GetShownLink(I);
      if (!L->Control()) continue;
      Integer A, X;
      ControlExtent(L->Control(), IsVertical(), A, X);
      Sum += A + (!First && L->GetBeginGroup() ? GetBeginGroupSize() : 0);
      First = false;
    }
  if (Limited) WithoutPostedLayout([&] { FItemLinks->RestoreRecentItemCount(); });
  return Frame + std::max<Integer>(Sum, ButtonWidth()) + CaptionButtonsAlong() + (ReservesMark() ? MarkSize : 0);
}

Integer TdxBarControl::GetMinAlong() {
  const TMeasuring Measuring(FMeasuring);
  CreateControls();
  Integer Frame = FrameAlong();
  Integer First = ButtonWidth();
  if (FItemLinks && FItemLinks->GetShownCount() > 0 && FItemLinks->GetShownLink(0)->Control()) {
    Integer X;
    ControlExtent(FItemLinks->GetShownLink(0)->Control(), IsVertical(), First, X);
  }
  // A one-line bar keeps its caption buttons beside the first item; a
  // wrapping one may put them on a line of their own.
  const bool Wraps = FBar->GetMultiLine() || FDockingStyle == dsNone;
  return Frame + (Wraps ? std::max(First, CaptionButtonsAlong()) : First + CaptionButtonsAlong());
}

Integer TdxBarControl::CalcSizeAcross(Integer AAlong) {
  const TMeasuring Measuring(FMeasuring);
  CreateControls();
  return FrameAcross() + LayoutLinks(AAlong - FrameAlong(), false);
}

TSize TdxBarControl::GetBarSize(TdxBarDockingStyle AStyle) {
  TdxBarDockingStyle Saved = FDockingStyle;
  FDockingStyle = AStyle;
  TSize S;
  Integer Along = GetMaxAlong();
  if (AStyle == dsNone && FBar->GetFloatClientWidth() > 0)
    Along = std::min(Along, std::max(GetMinAlong(), FBar->GetFloatClientWidth() + FrameAlong()));
  Integer Across = CalcSizeAcross(Along);
  S = IsVertical() ? TSize{Across, Along} : TSize{Along, Across};
  FDockingStyle = Saved;
  return S;
}

template <class F>
void TdxBarControl::WithoutPostedLayout(F&& Fn) {
  struct TKeepPosted {
    bool& Flag;
    bool Was;
    ~TKeepPosted() { Flag = Was; }
  } Keep{FRecalcPosted, FRecalcPosted};
  FRecalcPosted = true;
  Fn();
}

bool TdxBarControl::FitRecentLinks(Integer ARoom) {
  const TMeasuring Measuring(FMeasuring);
  if (!FItemLinks) return false;
  const bool Applies = FDockingStyle != dsNone && !FBar->GetMultiLine() && FItemLinks->KeepsUsage() &&
                       !FBarManager->IsDesigning() && !IsCustomizing();
  if (!Applies) {
    if (FRecentLimited) WithoutPostedLayout([&] { FItemLinks->SetRecentItemCount(-1); });
    FRecentLimited = false;
    CreateControls();
    return false;
  }
  const bool Vertical = IsVertical();
  const Integer Sep = GetBeginGroupSize();
  std::vector<std::pair<TdxBarItemLink*, Integer>> Lengths;
  auto LengthOf = [&](TdxBarItemLink* L) {
    for (const auto& P : Lengths)
      if (P.first == L) return P.second;
    return Integer(0);
  };
  // The length the shown links take on one line.
  auto Needed = [&] {
    Integer Sum = 0;
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
      TdxBarItemLink* L = FItemLinks->GetShownLink(I);
      Sum += LengthOf(L) + (I > 0 && L->GetBeginGroup() ? Sep : 0);
    }
    return Sum;
  };
  bool Limited = false;
  WithoutPostedLayout([&] {
    FItemLinks->SetRecentItemCount(-1);
    CreateControls();
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
      TdxBarItemLink* L = FItemLinks->GetShownLink(I);
      Integer Along = 0, Across = 0;
      if (L->Control()) ControlExtent(L->Control(), Vertical, Along, Across);
      Lengths.emplace_back(L, Along);
    }
    if (Needed() <= ARoom - (ReservesMark() ? MarkSize : 0)) return;
    // The mark shows the links left out.
    const Integer Room = ARoom - (FBar->GetShowMark() ? MarkSize : 0);
    const Integer Visible = FItemLinks->GetVisibleCount();
    Integer Best = 1;
    for (Integer K = 1; K < Visible; ++K) {
      FItemLinks->SetRecentItemCount(K);
      if (Needed() > Room) break;
      Best = K;
    }
    FItemLinks->SetRecentItemCount(Best);
    Limited = true;
  });
  FRecentLimited = Limited;
  CreateControls();
  return Limited;
}

void TdxBarControl::CalcLayout() {
  Integer Along = IsVertical() ? GetHeight() : GetWidth();
  const bool Limited = !FMeasuring && FitRecentLinks(Along - FrameAlong());
  // Hidden items leave room for the mark that shows them.
  if (FDockingStyle != dsNone && IsMarkVisible()) {
    const TRect M = MarkRect();
    Along -= IsVertical() ? M.Height() : M.Width();
  }
  // A one-line bar ends its line with the caption buttons.
  if (!FBar->GetMultiLine() && FDockingStyle != dsNone) Along -= CaptionButtonsAlong();
  LayoutLinks(Along - FrameAlong(), true);
  if (Limited && FItemLinks) {
    // The links left out have no place on the bar: the bar counts as squeezed.
    FTruncated = true;
    for (Integer I = 0; I < FItemLinks->GetVisibleCount(); ++I)
      if (TdxBarItemLink* L = FItemLinks->GetVisibleLink(I); L->GetShownIndex() < 0 && !IsRectEmpty(&L->GetItemRect()))
        L->SetItemRect({});
  }
}


bool TdxBarControl::ReservesMark() const {
  // The mark also stands for quick customizing where the look has one for
  // every toolbar.
  return FDockingStyle != dsNone && FBar->GetShowMark() && GetPainter()->HasBarMark() &&
         FBar->GetAllowQuickCustomizing() && dxBarCustomizingHooks().ShowQuickCustomization;
}

bool TdxBarControl::IsMarkVisible() const {
  if (!FBar->GetShowMark() || MarkRect().IsEmpty()) return false;
  // A floating bar wraps its items: its caption's mark is for quick customizing.
  if (FDockingStyle == dsNone)
    return GetPainter()->HasBarMark() && FBar->GetAllowQuickCustomizing() &&
           dxBarCustomizingHooks().ShowQuickCustomization;
  return FTruncated || FRecentLimited || ReservesMark();
}

void TdxBarControl::SetMarkState(Integer State) {
  if (IsCustomizing() || State == FMarkState) return;
  if (HandleAllocated()) KillTimer(Handle(), MarkTimer);
  if (State == 2) {
    ShowHiddenItems();
    return;
  }
  if (FMarkState == 2) {
    // Its menu closes with the mark. The quick-customization window calls
    // back here while it closes: the mark has left the pressed state by then.
    TcxObjectLinkGuard Alive(this);
    FMarkState = State;
    if (TCustomdxBarControl* A = GetActiveBarControl(); A && A->BarManager() == FBarManager) A->HideAll();
    if (!Alive.Alive()) return;
    if (GMarkMenuOwner == this) GMarkMenuOwner = nullptr;
    if (TCustomdxBarControl* Q = std::exchange(FQuickControl, nullptr); Q && IsLiveBarControl(Q)) FreeQuickControl(Q);
  }
  FMarkState = State;
  if (State == 1) {
    if (FDockingStyle == dsNone && HandleAllocated()) SetTimer(Handle(), MarkTimer, 50, nullptr);
    dxBarUpdateHint(FBarManager, true, TranslateLoadedString(dxBarStr(dxSBAR_MOREBUTTONS)));
  } else if (!FSelectedControl) {
    dxBarUpdateHint(FBarManager, false, "");
  }
  if (HandleAllocated()) Invalidate();
}

// The mark is hot while the cursor is on it and nothing is in menu mode.
void TdxBarControl::TrackMarkHot(TPoint ClientPt) {
  if (FMarkState == 2 || IsCustomizing() || !GetPainter()->HasBarMark() || !IsMarkVisible()) return;
  if (GetActiveBarControl()) return;
  const TRect Hit = GetPainter()->GetBarMarkHitRect(PaintWindow());
  SetMarkState(PtInRect(&Hit, ClientPt) ? 1 : 0);
}

TRect TdxBarControl::MarkRect() const { return GetPainter()->GetBarMarkRect(PaintWindow()); }

void TdxBarControl::ShowHiddenItems() {
  if (FMarkState == 2 || !IsMarkVisible() || !FItemLinks) return;
  if (auto Quick = dxBarCustomizingHooks().ShowQuickCustomization) {
    // The quick-customization window: the items that found no room, then
    // the buttons to show or hide.
    FMarkState = 2;
    GMarkMenuOwner = this;
    Invalidate();
    const TRect M = MarkRect();
    const TPoint A = ClientToScreen({M.Left, M.Top}), B = ClientToScreen({M.Right, M.Bottom});
    TcxObjectLinkGuard Alive(this);
    PlayMenuSound(msMenuPopup);
    TCustomdxBarControl* Q = Quick(this, {A.X, A.Y, B.X, B.Y});
    if (!Alive.Alive()) return;
    if (Q && IsLiveBarControl(Q) && FMarkState == 2) FQuickControl = Q;
    else HiddenItemsClosed(nullptr);
    return;
  }
  // The links of the last showing go only now: a click in that menu may
  // still have been running when it closed.
  FHiddenLinks = std::make_unique<TdxBarItemLinks>(FBarManager, this);
  FHiddenLinks->SetKeepsUsage(false);
  // Links with no room, and those a narrow bar leaves out for the most
  // recently used ones.
  for (Integer I = 0; I < FItemLinks->GetVisibleCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetVisibleLink(I);
    if (L->GetShownIndex() >= 0 && !IsRectEmpty(&L->GetItemRect())) continue;
    TdxBarItemLink* Copy = FHiddenLinks->Add();
    Copy->Assign(L);
    Copy->SetItem(L->GetItem());
  }
  FMarkState = 2;
  GMarkMenuOwner = this;
  Invalidate();
  const TRect M = MarkRect();
  const TPoint P = ClientToScreen(IsVertical() ? TPoint{M.Right, M.Top} : TPoint{M.Left, M.Bottom});
  auto* W = new TdxBarSubMenuControl(FBarManager);
  W->SetItemLinks(FHiddenLinks.get());
  W->SetBounds(P.X, P.Y, W->GetWidth(), W->GetHeight());
  W->OwnerWidth = IsVertical() ? M.Width() : 0;
  W->OwnerHeight = IsVertical() ? 0 : M.Height();
  W->OnCloseUp = TNotifyEvent(this, &TdxBarControl::HiddenItemsClosed);
  W->Show();
}

namespace {
struct TPendingBar {
  TdxBarManager* Manager;
  TdxBar* Bar;
};
std::vector<TPendingBar>& PendingBars() {
  static std::vector<TPendingBar> L;
  return L;
}

bool IsLiveManagerBar(TdxBarManager* M, TdxBar* B) {
  bool Live = false;
  for (Integer I = 0; I < BarManagers().Count() && !Live; ++I) Live = BarManagers().Get(I) == M;
  if (!Live || M->IsDestroying()) return false;
  for (Integer I = 0; I < M->Bars()->Count(); ++I)
    if (M->Bars()->GetItem(I) == B) return true;
  return false;
}
}  // namespace

void dxBarAddPendingBar(TdxBar* ABar) {
  if (!ABar || dxBarIsPendingBar(ABar)) return;
  PendingBars().push_back({ABar->GetBarManager(), ABar});
  dxBarShowPendingBarsLater();
}

bool dxBarIsPendingBar(TdxBar* ABar) {
  for (const TPendingBar& P : PendingBars())
    if (P.Bar == ABar) return true;
  return false;
}

void dxBarShowPendingBars(TdxBarManager* AManager, TdxDockControl* ADock) {
  auto& L = PendingBars();
  for (std::size_t K = L.size(); K-- > 0;) {
    if (K >= L.size()) continue;
    const TPendingBar P = L[K];
    if (!IsLiveManagerBar(P.Manager, P.Bar)) {
      L.erase(L.begin() + std::ptrdiff_t(K));
      continue;
    }
    if (P.Manager != AManager) continue;
    auto* W = dynamic_cast<TdxBarControl*>(P.Bar->ItemLinks()->BarControl());
    TdxDockControl* Site = W ? W->DockControl() : nullptr;
    if (ADock ? Site != ADock : (Site && !Site->HandleAllocated())) continue;
    L.erase(L.begin() + std::ptrdiff_t(K));
    if (!W || !P.Bar->GetVisible()) continue;
    if (!Site) {
      // A floating window is owned by the form's new window.
      if (TCustomForm* F = AManager->OwnerForm(); F && F->HandleAllocated()) W->SetParentWindow(F->Handle());
      W->ShowFloatingWindow();
    } else {
      W->HandleNeeded();
      Site->UpdateDock();
    }
  }
}

TdxBarControl* dxBarMarkMenuOwner() {
  return GMarkMenuOwner && IsLiveBarControl(GMarkMenuOwner) ? GMarkMenuOwner : nullptr;
}

void TdxBarControl::HiddenItemsClosed(TObject*) {
  if (GMarkMenuOwner == this) GMarkMenuOwner = nullptr;
  FMarkState = 0;
  if (HandleAllocated()) Invalidate();
}

TFont* TdxBarControl::BarFont() const {
  if (FBar && FBar->GetUseOwnFont()) return FBar->GetFont();
  return TCustomdxBarControl::BarFont();
}

HFONT TdxBarControl::FontHandle() const {
  if (FBar && FBar->GetUseOwnFont() && FBar->FontHandle()) return FBar->FontHandle();
  return TCustomdxBarControl::FontHandle();
}

void TdxBarControl::Recalculate() {
  if (ComponentState().Contains(csDestroying)) return;
  TCustomizingSelectionKeeper Keep(this);
  CreateControls();
  if (FDockControl) FDockControl->UpdateDock();
  else if (FDockingStyle == dsNone) {
    TSize S = GetBarSize(dsNone);
    if (S.cx != GetWidth() || S.cy != GetHeight()) SetBounds(GetLeft(), GetTop(), S.cx, S.cy);
  }
  CalcLayout();
  if (HandleAllocated()) Invalidate();
}

void TdxBarControl::PaintFrame() {
  const HDC DC = Canvas()->GetHandle();
  TdxBarItemControlPainterClass P = GetPainter();
  const TdxBarPaintWindow& W = PaintWindow();
  const HBRUSH Brush = W.CurrentBrush();
  TRect R = GetClientRect();
  if (FDockingStyle == dsNone) {
    TRect Border = R;
    P->DrawFloatingBarBorder(W, DC, Border);
    if (FHasFloatingCaption) {
      const TRect Cap = CaptionRect();
      const bool Active = W.FormActive();
      dxFillRectColor(DC, Cap, P->GetBarCaptionColor(W, Active));
      P->DrawFloatingBarCaption(W, DC, Brush, Active, Cap);
    }
  } else if (FBar->GetBorderStyle() == bbsSingle) {
    P->DrawDockedBarBorder(W, DC, Brush, R);
  } else if (FBar->CanHaveSizeGrip()) {
    // A status-bar-like bar: a border strip along its top, the grip at the
    // bottom right.
    const TRect F = FrameExtents(FDockingStyle);
    if (F.Top > 0) P->DrawStatusBarBorder(W, DC, Brush, {R.Left, R.Top, R.Right, R.Top + F.Top});
    const TRect Grip = SizeGripRect();
    if (!Grip.IsEmpty()) P->DrawBarSizeGrip(W, DC, Brush, Grip);
  }
  if (FDockingStyle != dsNone && IsMarkVisible()) P->DrawBarMark(W, DC, Brush, MarkRect());
  PaintCaptionButtons();
  PaintSeparators();
}

void TdxBarControl::CalcDrawingConsts() {
  TCustomdxBarControl::CalcDrawingConsts();
  FCaptionButtonWidth = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  FCaptionButtonHeight = GetSystemMetrics(SM_CYMENUSIZE) - 4;
}

bool TdxBarControl::HasCaptionButtons() const {
  return FBar->GetIsMainMenu() && FBarManager && FBarManager->GetShowCloseButton();
}

Integer TdxBarControl::CaptionButtonsAlong() const {
  if (!HasCaptionButtons()) return 0;
  return IsVertical() ? FCaptionButtonHeight : FCaptionButtonWidth;
}

Integer TdxBarControl::CaptionButtonsAcross() const {
  if (!HasCaptionButtons()) return 0;
  return IsVertical() ? FCaptionButtonWidth : FCaptionButtonHeight;
}

TRect TdxBarControl::CaptionButtonRect() const {
  if (!HasCaptionButtons()) return {};
  const bool Vertical = IsVertical();
  // The button ends the line, before the mark of a docked bar.
  Integer End = Vertical ? FCaptionBand.Bottom : FCaptionBand.Right;
  if (FDockingStyle != dsNone && IsMarkVisible()) {
    const TRect M = MarkRect();
    End -= Vertical ? M.Height() : M.Width();
  }
  const Integer Along = CaptionButtonsAlong(), Across = CaptionButtonsAcross();
  // Across it is centred in its band: the items' area of a one-line bar,
  // the last line (or a line of its own) of a wrapping one.
  if (Vertical) {
    const Integer X = (FCaptionBand.Left + FCaptionBand.Right - Across) / 2;
    return {X, End - Along, X + Across, End};
  }
  const Integer Y = (FCaptionBand.Top + FCaptionBand.Bottom - Across) / 2;
  return {End - Along, Y, End, Y + Across};
}

Integer TdxBarControl::CaptionButtonState() const {
  if (FCaptionHeld) return FCaptionUnderMouse ? 2 : 0;
  return FCaptionHot ? 1 : 0;
}

void TdxBarControl::PaintCaptionButtons() {
  if (!HasCaptionButtons()) return;
  const TRect R = CaptionButtonRect();
  if (R.IsEmpty()) return;
  const bool Hot = FCaptionHeld ? FCaptionUnderMouse : FCaptionHot;
  GetPainter()->DrawMDIButton(PaintWindow(), mdibClose, true, R, Canvas()->GetHandle(), Hot, FCaptionHeld);
}

void TdxBarControl::SetCaptionHot(bool Value) {
  if (FCaptionHot == Value) return;
  FCaptionHot = Value;
  const TRect R = CaptionButtonRect();
  if (HandleAllocated()) InvalidateRect(Handle(), &R, FALSE);
}

bool TdxBarControl::CaptionButtonMouseDown(TPoint ClientPt) {
  if (IsCustomizing() || !HasCaptionButtons()) return false;
  const TRect R = CaptionButtonRect();
  if (!PtInRect(&R, ClientPt)) return false;
  // Menu mode ends before the button is held.
  if (FActive) HideAll();
  if (!IsLiveBarControl(this)) return true;
  FCaptionHeld = FCaptionUnderMouse = FCaptionHot = true;
  dxBarCaptionButtonFlag() = true;
  SetCapture(Handle());
  InvalidateRect(Handle(), &R, FALSE);
  return true;
}

void TdxBarControl::SetCloseButtonState(Integer State) {
  if (FCloseButtonState == State) return;
  FCloseButtonState = State;
  if (!HandleAllocated()) return;
  const TRect R = CloseButtonSquare();
  InvalidateRect(Handle(), &R, FALSE);
  UpdateWindow(Handle());
}

void TdxBarControl::TrackCloseButtonHot(TPoint ClientPt) {
  if (FDockingStyle != dsNone || !FHasFloatingCaption || !FBar->CanClose()) return;
  if (!GetPainter()->HotTrackFloatingCloseButton() || GetActiveBarControl()) return;
  const TRect X = CloseButtonSquare();
  SetCloseButtonState(PtInRect(&X, ClientPt) ? 1 : 0);
}

bool TdxBarControl::TrackCloseButton() {
  // Pressed while the pointer is on it, hot off it, until the release. The
  // hold ends without closing when the button loses the mouse (the capture
  // taken, a cancel-mode), the window goes or the program quits.
  const TRect X = CloseButtonSquare();
  dxBarCaptionButtonFlag() = true;
  SetCloseButtonState(2);
  const HWND Wnd = Handle();
  SetCapture(Wnd);
  bool Released = false, Inside = false;
  MSG Msg;
  auto Holding = [&] { return IsLiveBarControl(this) && dxBarCaptionButtonFlag() && GetCapture() == Wnd; };
  auto CursorInside = [&] {
    TPoint P;
    GetCursorPos(&P);
    P = ScreenToClient(P);
    return bool(PtInRect(&X, P));
  };
  while (!Released && dxBarNextLoopMessage(Msg, Holding)) {
    if (Msg.message == WM_LBUTTONUP) {
      Inside = CursorInside();
      Released = true;
      continue;
    }
    if (Msg.message == WM_MOUSEMOVE && Msg.hwnd == Wnd) {
      SetCloseButtonState(CursorInside() ? 2 : 1);
      continue;
    }
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  dxBarCaptionButtonFlag() = false;
  if (!IsLiveBarControl(this)) return false;
  if (GetCapture() == Wnd) ReleaseCapture();
  SetCloseButtonState(0);
  return Released && Inside;
}

void TdxBarControl::CloseFromCaption() {
  HideAll();
  if (!IsLiveBarControl(this)) return;
  if (TakesFormActivation()) {
    ActivateOwnerForm();
    if (!IsLiveBarControl(this)) return;
  }
  if (!TrackCloseButton()) return;
  TdxBar* B = FBar;
  TdxBarManager* M = FBarManager;
  if (!B->CanClose()) return;
  B->SetVisible(false);
  M->DesignerModified();
  if (M->OnBarClose) M->OnBarClose(M, B);
}

void TdxBarControl::PaintSeparators() {
  const HDC DC = Canvas()->GetHandle();
  const TdxBarPaintWindow& W = PaintWindow();
  const HBRUSH Brush = W.CurrentBrush();
  // Group separators in the gaps and bands the layout left for them.
  for (const TSeparator& Sep : FSeparators) GetPainter()->DrawToolbarSeparator(W, DC, Sep.Horizontal, Brush, Sep.R);
}


void TdxBarControl::EmptyAreaMouseDown(TPoint ClientPt) {
  if (IsMarkVisible() && !IsCustomizing()) {
    const TRect M = GetPainter()->GetBarMarkHitRect(PaintWindow());
    if (PtInRect(&M, ClientPt)) {
      ShowHiddenItems();
      return;
    }
  }
  if (FDockingStyle == dsNone && FHasFloatingCaption && FBar->CanClose()) {
    TRect X = CloseButtonSquare();
    if (PtInRect(&X, ClientPt)) {
      CloseFromCaption();
      return;
    }
  }
  if (!InMoveZone(ClientPt)) return;
  FPressOffset = ClientPt;
  HideAll();
  if (IsLiveBarControl(this)) dxBarDragBarControl(this);
}

bool TdxBarControl::InMoveZone(TPoint ClientPt) const {
  if (!HandleAllocated()) return false;
  const TRect Client = GetClientRect();
  if (!PtInRect(&Client, ClientPt)) return false;
  if (IsCustomizing() ? GetControlAtPos(ClientPt) != nullptr : UsableControlAt(ClientPt) != nullptr) return false;
  if (HasCaptionButtons()) {
    const TRect Caption = CaptionButtonRect();
    if (PtInRect(&Caption, ClientPt)) return false;
  }
  if (IsMarkVisible()) {
    const TRect Mark = GetPainter()->GetBarMarkHitRect(PaintWindow());
    if (PtInRect(&Mark, ClientPt)) return false;
  }
  if (FDockingStyle == dsNone && FHasFloatingCaption && FBar->CanClose()) {
    const TRect Close = CloseButtonSquare();
    if (PtInRect(&Close, ClientPt)) return false;
  }
  const TRect Grip = SizeGripRect();
  return !PtInRect(&Grip, ClientPt);
}


void TdxBarControl::LButtonDblClk(TPoint ClientPt, WPARAM Keys) {
  // A quick second press on a close button is a press like the first.
  if (CaptionButtonMouseDown(ClientPt)) return;
  if (FDockingStyle == dsNone) {
    TRect X = CloseButtonSquare();
    if (PtInRect(&X, ClientPt)) {
      EmptyAreaMouseDown(ClientPt);
      return;
    }
  }
  if (FBarManager->IsDesigning() || !InMoveZone(ClientPt)) {
    TCustomdxBarControl::LButtonDblClk(ClientPt, Keys);
    return;
  }
  // Floating bars dock, docked bars float.
  TdxBar* B = FBar;
  TdxBarManager* M = FBarManager;
  if (FDockingStyle != dsNone) {
    if (!M->CanDock(B, dsNone, nullptr)) return;
    TPoint Screen = ClientToScreen({0, 0});
    FDockControl->UndockBar(this, true);
    ChangeDocking(dsNone, nullptr);
    TSize S = GetBarSize(dsNone);
    SetBounds(Screen.X, Screen.Y, S.cx, S.cy);
  } else {
    TdxBarDockingStyle Style = B->GetDockedDockingStyle();
    if (Style == dsNone) Style = dsTop;
    TdxDockControl* Site = B->GetDockedDockControl();
    if (!Site) Site = dxBarBuiltInDockControl(M, Style);
    if (!M->CanDock(B, Site->DockingStyle(), Site)) return;
    const bool FirstTime = B->GetRow() == 0 && B->GetDockedLeft() == 0 && B->GetDockedTop() == 0;
    SetVisible(false);
    ChangeDocking(Site->DockingStyle(), Site);
    if (FirstTime) {
      B->SetOneOnRow(true);
      B->SetRow(Site->RowCount());
    }
    Site->DockBar(this, {}, true, true);
  }
  SetVisible(true);
  StoreBarPosition();
  M->DoBarDockingStyleChange(B);
}

void TdxBarControl::ChangeDocking(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  if (FDockingStyle == AStyle && FDockControl == ADockControl && (HandleAllocated() || AStyle == dsNone)) return;
  TCustomizingSelectionKeeper Keep(this);
  const bool WasVisible = GetVisible();
  SetVisible(false);
  DestroyControls();
  if (HandleAllocated()) {
    FDroppingHandle = true;
    DestroyHandle();
    FDroppingHandle = false;
  }
  FDockingStyle = AStyle;
  FDockControl = ADockControl;
  if (ADockControl) {
    SetParentWindow(nullptr);
    SetParent(ADockControl);
  } else {
    SetParent(nullptr);
    if (TCustomForm* F = FBarManager->OwnerForm()) SetParentWindow(F->Handle());
  }
  CreateControls();
  if (WasVisible) SetVisible(true);
  if (AStyle == dsNone && GetVisible()) ShowFloatingWindow();
}

void TdxBarControl::ShowFloatingWindow() {
  // A floating bar has no parent control to show it: its window is made
  // and shown here, without taking the activation from the form.
  if (FDockingStyle != dsNone || !GetVisible()) return;
  HandleNeeded();
  if (!IsWindowVisible(Handle()))
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void TdxBarControl::StoreBarPosition() {
  if (!FBar->GetVisible() || FDragging || FBarManager->IsDestroying() || FBarManager->IsLoading()) return;
  // The bar learns where its window is; it must not move the window back.
  struct TFollow {
    TdxBar* B;
    bool Was;
    ~TFollow() { B->SetFollowingWindow(Was); }
  } Follow{FBar, FBar->FollowingWindow()};
  FBar->SetFollowingWindow(true);
  if (FDockingStyle == dsNone) {
    FBar->SetDockingStyle(dsNone);
    FBar->SetFloatLeft(GetLeft());
    FBar->SetFloatTop(GetTop());
    const TRect F = FrameExtents(dsNone);
    FBar->SetFloatClientWidth(GetWidth() - F.Left - F.Right);
    FBar->SetFloatClientHeight(GetHeight() - F.Top - F.Bottom);
    return;
  }
  if (!FDockControl) return;
  if (auto* Placed = dynamic_cast<TdxBarDockControl*>(FDockControl)) FBar->SetDockControl(Placed);
  else {
    FBar->SetDockControl(nullptr);
    FBar->SetDockingStyle(FDockingStyle);
  }
  FBar->SetDockedDockingStyle(FDockingStyle);
  FBar->SetDockedDockControl(dynamic_cast<TdxBarDockControl*>(FDockControl));
  FBar->SetRow(FDockControl->RowIndexOf(this));
  if (TdxDockCol* Col = FDockControl->FindCol(this)) FBar->SetOneOnRow(Col->Row()->ColCount() == 1);
  FBar->SetDockedLeft(GetLeft());
  FBar->SetDockedTop(GetTop());
}

Integer TdxBarControl::SizingHitTest(TPoint ScreenPt) const {
  if (FDockingStyle != dsNone || !HandleAllocated() || IsCustomizing()) return HTNOWHERE;
  const TPoint P = ScreenToClient(ScreenPt);
  const Integer W = GetWidth(), H = GetHeight();
  if (P.X < 0 || P.Y < 0 || P.X >= W || P.Y >= H) return HTNOWHERE;
  // The close button keeps its corner.
  const TRect Close = CloseButtonSquare();
  if (PtInRect(&Close, P)) return HTNOWHERE;
  // The look's border; corners count as the top or bottom edge within the
  // border's height.
  const TRect B = dxBarFloatingFrame(GetPainter(), false);
  if (P.Y < B.Top) return HTTOP;
  if (P.Y >= H - B.Bottom) return HTBOTTOM;
  if (P.X < B.Left) return HTLEFT;
  if (P.X >= W - B.Right) return HTRIGHT;
  return HTNOWHERE;
}

void TdxBarControl::AdjustSizingRect(Integer Edge, TRect& R) {
  const Integer MinAlong = GetMinAlong(), MaxAlong = GetMaxAlong();
  if (Edge == WMSZ_LEFT || Edge == WMSZ_RIGHT) {
    const Integer Width = std::clamp(R.Width(), MinAlong, std::max(MinAlong, MaxAlong));
    if (Edge == WMSZ_LEFT) R.Left = R.Right - Width;
    else R.Right = R.Left + Width;
    R.Bottom = R.Top + CalcSizeAcross(Width);
  } else if (Edge == WMSZ_TOP || Edge == WMSZ_BOTTOM) {
    // The narrowest width whose lines fit the new height; none fits: all
    // items on one line.
    Integer Width = std::max(MinAlong, MaxAlong);
    for (Integer A = MinAlong; A < Width; ++A)
      if (CalcSizeAcross(A) <= R.Height()) {
        Width = A;
        break;
      }
    const Integer Height = CalcSizeAcross(Width);
    R.Right = R.Left + Width;
    if (Edge == WMSZ_TOP) R.Top = R.Bottom - Height;
    else R.Bottom = R.Top + Height;
  } else {
    R = BoundsRect();
  }
  // The caption stays within reach.
  if (R.Top < -15) OffsetRect(&R, 0, -15 - R.Top);
}

void TdxBarControl::EnterMenuMode(TdxBarItemControl* AControl) {
  if (TdxBarControl* Other = FBarManager->MenuModeBar(); Other && Other != this) Other->HideAll();
  if (TCustomForm* F = FBarManager->OwnerForm(); F && F->HandleAllocated()) F->Perform(CM_CANCELMODE);
  FSavedFocus = GetFocus();
  if (!AControl) AControl = FirstSelectable();
  FBarManager->SetMenuModeBar(this);
  FMenuMode = true;
  TCustomdxBarControl::SetActive(true);
  SelectControl(AControl);
}

void TdxBarControl::ExitMenuMode() {
  if (!FMenuMode) return;
  FMenuMode = false;
  if (FBarManager->MenuModeBar() == this) FBarManager->SetMenuModeBar(nullptr);
  HWND Focus = FSavedFocus;
  FSavedFocus = nullptr;
  if (Focus && IsWindow(Focus) && IsWindowVisible(Focus) && GetFocus() != Focus) ::SetFocus(Focus);
}

void TdxBarControl::SetActive(bool Value) {
  if (!Value) {
    if (FSelectedControl && FSelectedControl->GetActive() && !dynamic_cast<TdxBarSubItemControl*>(FSelectedControl))
      FSelectedControl->Deactivate(true);
    FMenusOpenOnSelect = false;
  }
  TCustomdxBarControl::SetActive(Value);
  if (!Value && IsLiveBarControl(this)) {
    ExitMenuMode();
    if (HandleAllocated()) Invalidate();
  }
}

void TdxBarControl::SelectControl(TdxBarItemControl* AControl) {
  TdxBarItemControl* Old = FSelectedControl;
  TCustomdxBarControl::SelectControl(AControl);
  if (!IsLiveBarControl(this) || !FActive || IsCustomizing()) return;
  if (AControl && AControl != Old && FSelectedControl == AControl && !AControl->GetActive()) {
    // A title opens its menu only once menus follow the selection (after
    // Down, Enter, a click or a mnemonic); Alt alone just selects it.
    if (dynamic_cast<TdxBarSubItemControl*>(AControl)) {
      if (FMenusOpenOnSelect) AControl->BeforeClick(false);
    } else AControl->Activate(true);
  }
}

void TdxBarControl::MouseLeft() {
  if (FActive) return;
  TCustomdxBarControl::MouseLeft();
  if (!IsLiveBarControl(this)) return;
  SetCloseButtonState(0);
  if (!FCaptionHeld) SetCaptionHot(false);
  if (FMarkState == 1 && FDockingStyle != dsNone) SetMarkState(0);
}

void TdxBarControl::KeyDownMsg(WORD Key) {
  if (!FActive) return;
  // A vertical bar turns the arrows with it: Up and Down move along it as
  // Left and Right do on a horizontal bar, Left and Right act across it
  // (open a menu) as Up and Down do there.
  if (IsVertical()) {
    switch (Key) {
      case VK_LEFT: Key = VK_UP; break;
      case VK_UP: Key = VK_LEFT; break;
      case VK_RIGHT: Key = VK_DOWN; break;
      case VK_DOWN: Key = VK_RIGHT; break;
      default: break;
    }
  }
  if (SendKeyToSelected(Key)) return;
  TdxBarItemControl* C = FSelectedControl;
  switch (Key) {
    case VK_ESCAPE:
      HideAll();
      return;
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
      if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(C); Sub && Sub->GetEnabled()) {
        FMenusOpenOnSelect = true;
        Sub->Click(false);
        return;
      }
      if (Key == VK_RETURN && C) C->Click(false);
      return;
    default:
      break;
  }
  if (((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) && FItemLinks)
    if (TdxBarItemLink* L = FItemLinks->FindAccelerator(char(Key), GetKeyState(VK_SHIFT) < 0,
                                                         FSelectedControl ? FSelectedControl->ItemLink() : nullptr))
      if (dynamic_cast<TdxBarSubItemControl*>(L->Control())) FMenusOpenOnSelect = true;
  TCustomdxBarControl::KeyDownMsg(Key);
}

bool TdxBarControl::TakesFormActivation() const {
  return FDockingStyle == dsNone && !IsQuickCustomization() && FBarManager &&
         !FBarManager->GetHideFloatingBarsWhenInactive();
}

void TdxBarControl::ActivateOwnerForm() {
  TCustomForm* F = FBarManager->OwnerForm();
  if (!F || !F->HandleAllocated()) return;
  const HWND Wnd = F->Handle();
  if (GetActiveWindow() != Wnd && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) SetActiveWindow(Wnd);
}

void TdxBarControl::KeepOnAMonitor(TRect& R) {
  if (MonitorFromRect(&R, MONITOR_DEFAULTTONULL)) return;
  TPoint Cursor;
  GetCursorPos(&Cursor);
  TRect Work;
  GetMonitorWorkArea(Cursor, Work);
  TPoint To = R.TopLeft();
  if (R.Right <= Work.Left) To.X = Work.Left;
  else if (R.Left >= Work.Right) To.X = Work.Right - R.Width();
  if (R.Bottom <= Work.Top) To.Y = Work.Top;
  else if (R.Top >= Work.Bottom) To.Y = Work.Bottom - R.Height();
  OffsetRect(&R, To.X - R.Left, To.Y - R.Top);
}

void TdxBarControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TRect R = Bounds(ALeft, ATop, AWidth, AHeight);
  if (FDockingStyle == dsNone && HandleAllocated()) KeepOnAMonitor(R);
  TCustomdxBarControl::SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TdxBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      // A clicked floating bar comes in front of the other windows without
      // taking the activation from its form.
      if (FDockingStyle == dsNone && !FActive && HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case WM_WINDOWPOSCHANGING:
      // A floating bar moved or sized off every monitor comes back just
      // inside the work area nearest the pointer.
      if (FDockingStyle == dsNone && Message.LParam) {
        auto& Pos = *reinterpret_cast<WINDOWPOS*>(Message.LParam);
        TRect R = Bounds(Pos.x, Pos.y, Pos.cx, Pos.cy);
        if (!(Pos.flags & SWP_NOMOVE) || !(Pos.flags & SWP_NOSIZE)) KeepOnAMonitor(R);
        if (R.TopLeft() != TPoint{Pos.x, Pos.y}) {
          Pos.x = R.Left;
          Pos.y = R.Top;
          Pos.flags &= ~UINT(SWP_NOMOVE);
        }
      }
      break;
    case WM_LBUTTONDOWN: {
      // A press on a floating bar is a press on its form: the form becomes
      // the active window.
      if (!FIgnoreMouseClick && TakesFormActivation()) {
        ActivateOwnerForm();
        if (!IsLiveBarControl(this)) return;
      }
      const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
      if (!FIgnoreMouseClick && CaptionButtonMouseDown(P)) return;
      TdxBarItemControl* C = GetControlAtPos(P);
      // A press on a menu title opens menu mode with menus that follow the mouse.
      if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(C); Sub && Sub->GetEnabled() && !IsCustomizing()) {
        if (!FActive) EnterMenuMode(nullptr);
        if (!IsLiveBarControl(this)) return;
        if (FSelectedControl != C) SetSelectedControl(C);
        FMenusOpenOnSelect = true;
        Sub->AnimateNextDropDown = true;
        Sub->SetSelectedByMouse(true);
        Sub->BeforeClick(true);
        return;
      }
      if (FActive) {
        // A press on nothing usable ends menu mode; a held press on a button
        // ends it with its release, an edit's with its typing.
        TdxBarItemControl* Usable = IsCustomizing() ? nullptr : UsableControlAt(P);
        if (IsCustomizing() ? C && !dynamic_cast<TdxBarSubItemControl*>(C) : !Usable || !Usable->TracksMouseDown())
          HideAll();
        else if (Usable && Usable != FSelectedControl) FMenusOpenOnSelect = false;
        if (!IsLiveBarControl(this)) return;
      }
      break;
    }
    case WM_SIZE:
      if (ComponentState().Contains(csDestroying)) return;
      TCustomdxBarControl::WndProc(Message);
      CalcLayout();
      return;
    case WM_DESTROY: {
      if (HandleAllocated()) KillTimer(Handle(), MarkTimer);
      // Taken down with its form's or dock site's window while its bar
      // stays visible: shown again once that window is back.
      TCustomForm* F = FBarManager ? FBarManager->OwnerForm() : nullptr;
      if (!FDroppingHandle && !FDragging && !ComponentState().Contains(csDestroying) && FBar->GetVisible() &&
          !FBarManager->IsDestroying() && F && !F->ComponentState().Contains(csDestroying))
        dxBarAddPendingBar(FBar);
      break;
    }
    case WM_MOUSEMOVE: {
      const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
      const TRect Caption = CaptionButtonRect();
      if (FCaptionHeld) {
        // Held down: only whether the pointer is on it counts.
        if (const bool Under = PtInRect(&Caption, P); Under != FCaptionUnderMouse) {
          FCaptionUnderMouse = Under;
          InvalidateRect(Handle(), &Caption, FALSE);
        }
        return;
      }
      if (!GetActiveBarControl()) SetCaptionHot(PtInRect(&Caption, P));
      TrackMarkHot(P);
      if (!IsLiveBarControl(this)) return;
      TrackCloseButtonHot(P);
      break;
    }
    case WM_LBUTTONUP:
      if (FCaptionHeld) {
        // Released on the button it was pressed on: the close button's click.
        const bool Click = FCaptionUnderMouse;
        FCaptionHeld = FCaptionUnderMouse = false;
        dxBarCaptionButtonFlag() = false;
        const TPoint P{short(Message.LParamLo()), short(Message.LParamHi())};
        const TRect Caption = CaptionButtonRect();
        FCaptionHot = PtInRect(&Caption, P);
        if (GetCapture() == Handle()) ReleaseCapture();
        InvalidateRect(Handle(), &Caption, FALSE);
        if (TdxBarManager* M = FBarManager; Click && M->OnCloseButtonClick) M->OnCloseButtonClick(M);
        return;
      }
      break;
    case WM_TIMER:
      if (Message.WParam == MarkTimer) {
        // The floating mark stays hot only while the cursor is on it.
        TPoint P;
        GetCursorPos(&P);
        const TRect Hit = GetPainter()->GetBarMarkHitRect(PaintWindow());
        if (!IsWindowVisible(Handle()) || !PtInRect(&Hit, ScreenToClient(P))) {
          KillTimer(Handle(), MarkTimer);
          if (FMarkState == 1) SetMarkState(0);
        }
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // The close button lost the mouse (another window took it, or a
      // cancel-mode released it): the keyboard is free again and the
      // button's loop ends without closing.
      dxBarCaptionButtonFlag() = false;
      if (FCaptionHeld) {
        FCaptionHeld = FCaptionUnderMouse = FCaptionHot = false;
        const TRect Caption = CaptionButtonRect();
        InvalidateRect(Handle(), &Caption, FALSE);
      }
      break;
    case WM_WINDOWPOSCHANGED:
      TCustomdxBarControl::WndProc(Message);
      if (FDockingStyle == dsNone && !ComponentState().Contains(csDestroying)) StoreBarPosition();
      UpdateShadow();
      return;
    case WM_NCHITTEST: {
      const TPoint ScreenPt{short(Message.LParamLo()), short(Message.LParamHi())};
      if (Integer Hit = SizingHitTest(ScreenPt); Hit != HTNOWHERE) {
        Message.Result = Hit;
        return;
      }
      // A look that keeps the system's close button answers for it as the
      // system does; the others take the press in the window.
      if (HandleAllocated() && FDockingStyle == dsNone && FHasFloatingCaption && FBar->CanClose() &&
          GetPainter()->UseSystemCloseButton()) {
        const TRect X = CloseButtonSquare();
        if (const TPoint P = ScreenToClient(ScreenPt); PtInRect(&X, P)) {
          Message.Result = HTCLOSE;
          return;
        }
      }
      if (HandleAllocated() && !IsCustomizing()) {
        const TRect Grip = SizeGripRect();
        const TPoint P = ScreenToClient(ScreenPt);
        if (PtInRect(&Grip, P)) {
          Message.Result = HTBOTTOMRIGHT;
          return;
        }
      }
      break;
    }
    case WM_NCLBUTTONDBLCLK:
      // A quick second press on the close button is a press like the first.
      if (Integer(Message.WParam) != HTCLOSE) break;
      [[fallthrough]];
    case WM_NCLBUTTONDOWN: {
      const Integer Hit = Integer(Message.WParam);
      if (Hit == HTCLOSE && FDockingStyle == dsNone) {
        CloseFromCaption();
        return;
      }
      if (Hit == HTBOTTOMRIGHT && FDockingStyle != dsNone) {
        // The size grip sizes the form, as the form's own corner would.
        HideAll();
        if (!IsLiveBarControl(this)) return;
        if (TCustomForm* F = FBarManager->OwnerForm(); F && F->HandleAllocated())
          SendMessageA(F->Handle(), WM_NCLBUTTONDOWN, WPARAM(HTBOTTOMRIGHT), Message.LParam);
        return;
      }
      if (FDockingStyle != dsNone || Hit < HTLEFT || Hit > HTBOTTOM) break;
      HideAll();
      if (!IsLiveBarControl(this)) return;
      // The platform's sizing loop drags the edge; WM_SIZING shapes it.
      DefWindowProcA(Handle(), WM_SYSCOMMAND, WPARAM(SC_SIZE + UINT(Hit - HTLEFT + 1)), Message.LParam);
      return;
    }
    case WM_SIZING:
      if (FDockingStyle == dsNone && Message.LParam)
        AdjustSizingRect(Integer(Message.WParam), *reinterpret_cast<TRect*>(Message.LParam));
      Message.Result = 1;
      return;
    case WM_GETMINMAXINFO:
      if (auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam)) {
        Info->ptMinTrackSize = {10, 10};
        Info->ptMaxTrackSize = Info->ptMaxSize = Info->ptMaxPosition = {30000, 30000};
      }
      Message.Result = 0;
      return;
    case WM_SETCURSOR: {
      const Integer Hit = short(Message.LParamLo());
      if (Hit == HTLEFT || Hit == HTRIGHT || Hit == HTTOP || Hit == HTBOTTOM || Hit == HTBOTTOMRIGHT) {
        ::SetCursor(Screen->Cursors(Hit == HTBOTTOMRIGHT                 ? crSizeNWSE
                                    : Hit == HTLEFT || Hit == HTRIGHT ? crSizeWE
                                                                      : crSizeNS));
        Message.Result = 1;
        return;
      }
      TPoint P;
      GetCursorPos(&P);
      P = ScreenToClient(P);
      TRect G = GetDragGripRect();
      if (!FDragging && FBar->IsMovable() && PtInRect(&G, P) && !(FDockingStyle == dsNone && P.X >= G.Right)) {
        ::SetCursor(Screen->Cursors(crSizeAll));
        Message.Result = 1;
        return;
      }
      break;
    }
    default:
      break;
  }
  TCustomdxBarControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TdxBarSubMenuControl

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarManager* AManager) : TCustomdxBarControl(AManager) {}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  Destroying();
  // A menu freed without closing (its popup menu goes) still tells the
  // entry it dropped from, which would otherwise think it open.
  if (!FClosed && FOwnerControl && IsLiveBarControl(FParentBar) && FParentBar->HasControl(FOwnerControl))
    std::exchange(FOwnerControl, nullptr)->MenuClosed();
  if (FActive) SetActive(false);
  TCustomdxBarControl::DestroyControls();
  CollapseContainers();
}

void TdxBarSubMenuControl::ExpandContainers() {
  if (!FItemLinks || FExpanding || IsCustomizing() || !FContainerLinks.empty()) return;
  FExpanding = true;
  // Adding the entries changes the links: the layout that follows covers it.
  const bool Posted = FRecalcPosted;
  FRecalcPosted = true;
  std::vector<TCustomdxBarContainerItem*> Seen;
  try {
    // The entries of one container may hold another: the walk meets them.
    for (Integer I = 0; I < FItemLinks->Count(); ++I) {
      TdxBarItemLink* L = FItemLinks->GetItem(I);
      auto* C = dynamic_cast<TCustomdxBarContainerItem*>(L->GetItem());
      if (!C || L->Replaced() || L->GetVisibleIndex() < 0) continue;
      const bool First = std::find(Seen.begin(), Seen.end(), C) == Seen.end();
      if (First) Seen.push_back(C);
      FContainerLinks.push_back(L);
      C->AddListItems(FItemLinks, I + 1, L, First);
      if (C->ReplacesOwnLink()) L->SetReplaced(true);
    }
  } catch (...) {
    FRecalcPosted = Posted;
    FExpanding = false;
    throw;
  }
  FRecalcPosted = Posted;
  FExpanding = false;
}

void TdxBarSubMenuControl::CollapseContainers() {
  if (FContainerLinks.empty() || !FItemLinks) {
    FContainerLinks.clear();
    return;
  }
  FExpanding = true;
  const bool Posted = FRecalcPosted;
  FRecalcPosted = true;
  std::vector<TdxBarItemLink*> Links;
  Links.swap(FContainerLinks);
  std::vector<TCustomdxBarContainerItem*> Containers;
  for (auto It = Links.rbegin(); It != Links.rend(); ++It) {
    // A link freed while the menu was open (its item went) has no entries left to remove.
    Integer Index = -1;
    for (Integer I = 0; I < FItemLinks->Count() && Index < 0; ++I)
      if (FItemLinks->GetItem(I) == *It) Index = I;
    if (Index < 0) continue;
    auto* C = dynamic_cast<TCustomdxBarContainerItem*>((*It)->GetItem());
    if (!C) continue;
    C->DeleteListItems(FItemLinks, Index + 1);
    (*It)->SetReplaced(false);
    if (std::find(Containers.begin(), Containers.end(), C) == Containers.end()) Containers.push_back(C);
  }
  // Entries whose container went while the menu was open go with the menu.
  for (Integer I = FItemLinks->Count() - 1; I >= 0; --I)
    if (TdxBarItemLink* L = FItemLinks->GetItem(I); L && L->Generated() && !L->OwnerLink()) FItemLinks->Delete(I);
  for (TCustomdxBarContainerItem* C : Containers) C->SetNeedsClear();
  FRecalcPosted = Posted;
  FExpanding = false;
}

void TdxBarSubMenuControl::CreateControls() {
  ExpandContainers();
  TCustomdxBarControl::CreateControls();
}

void TdxBarSubMenuControl::DestroyControls() {
  TCustomdxBarControl::DestroyControls();
  CollapseContainers();
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style = CS_DBLCLKS | CS_SAVEBITS;
}

namespace {
// The gap a group leaves in a menu: the painter's separator.
Integer MenuSeparatorHeight(const TCustomdxBarControl* W) { return W->GetPainter()->GetSubMenuSeparatorSize(); }
}  // namespace

TSize TdxBarSubMenuControl::CalcSize() {
  Integer W = 0, H = 0;
  if (FItemLinks)
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) {
      TdxBarItemLink* L = FItemLinks->GetShownLink(I);
      if (!L->Control()) continue;
      if (I > 0 && L->GetBeginGroup()) H += MenuSeparatorHeight(this);
      H += BlockStartRoom(L);
      W = std::max(W, L->Control()->GetWidth());
      H += L->Control()->GetHeight();
    }
  W = std::max<Integer>(W, 60);
  H = std::max<Integer>(H, IsMarkVisible() && H == 0 ? 0 : FTextSize);
  // The expand button of a collapsed menu takes a row's height below the items.
  if (IsMarkVisible()) H += FTextSize;
  return {W + 2 * FrameSize + GetSideBarWidth(), H + 2 * FrameSize + GetDetachBarHeight()};
}

TdxBarPopupMenu* TdxBarSubMenuControl::PopupMenu() const {
  return FItemLinks ? dynamic_cast<TdxBarPopupMenu*>(FItemLinks->OwnerObject()) : nullptr;
}

bool TdxBarSubMenuControl::AcceptsRightButton() const {
  if (OwnerWidth <= 0 && OwnerHeight <= 0) return true;
  auto* ParentMenu = dynamic_cast<const TdxBarSubMenuControl*>(FParentBar);
  return ParentMenu && IsLiveBarControl(ParentMenu) && ParentMenu->AcceptsRightButton();
}

TCustomdxBarSubItem* TdxBarSubMenuControl::SubItem() const {
  return FItemLinks ? dynamic_cast<TCustomdxBarSubItem*>(FItemLinks->OwnerObject()) : nullptr;
}

Integer TdxBarSubMenuControl::GetSideBarWidth() const {
  if (TdxBarPopupMenu* P = PopupMenu()) return P->GetBarSize();
  if (TCustomdxBarSubItem* S = SubItem()) return S->GetBarSize();
  return 0;
}

void TdxBarSubMenuControl::CalcLayout() {
  FUpArrow = FDownArrow = {};
  FMoreBelow = false;
  if (!FItemLinks) return;
  const Integer N = FItemLinks->GetShownCount();
  FTopIndex = std::clamp<Integer>(FTopIndex, 0, std::max<Integer>(N - 1, 0));
  FDownIndex = N;
  const Integer Left = FrameSize + GetSideBarWidth(), Right = GetWidth() - FrameSize,
                Limit = GetHeight() - FrameSize - (IsMarkVisible() ? FTextSize : 0);
  auto Place = [](TdxBarItemLink* L, const TRect& R) {
    if (EqualRect(&R, &L->GetItemRect())) return;
    L->SetItemRect(R);
    if (L->Control()) L->Control()->BoundsChanged();
  };
  Integer Y = FrameSize + GetDetachBarHeight(), Last = -1;
  for (Integer I = 0; I < N; ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    if (!L->Control() || I < FTopIndex || FMoreBelow) {
      Place(L, {});
      continue;
    }
    // No gap above the first slot, nor above the one below the up arrow.
    if (I > FTopIndex && L->GetBeginGroup() && !(FTopIndex > 0 && I == FTopIndex + 1)) Y += MenuSeparatorHeight(this);
    Y += BlockStartRoom(L);
    const TRect R{Left, Y, Right, Y + L->Control()->GetHeight()};
    if (R.Bottom > Limit && Last >= 0) {
      FMoreBelow = true;
      Place(L, {});
      continue;
    }
    Place(L, R);
    Y = R.Bottom;
    Last = I;
  }
  // The arrows take the slots of the links they stand for.
  if (FTopIndex > 0) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(FTopIndex);
    FUpArrow = L->GetItemRect();
    Place(L, {});
  }
  if (FMoreBelow && Last > FTopIndex) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(Last);
    FDownArrow = L->GetItemRect();
    FDownArrow.Bottom = Limit;
    FDownIndex = Last;
    Place(L, {});
  }
}

void TdxBarSubMenuControl::SetTopIndex(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (Value == FTopIndex || (Value > FTopIndex && !FMoreBelow)) return;
  FTopIndex = Value;
  CalcLayout();
  if (HandleAllocated()) Invalidate();
}

void TdxBarSubMenuControl::SelectionChanged(TdxBarItemControl* OldControl) {
  // The selected link is scrolled into the slots between the arrows.
  if (FSelectedControl && FSelectedControl->ItemLink() && (FTopIndex > 0 || FMoreBelow)) {
    const Integer I = FSelectedControl->ItemLink()->GetShownIndex();
    const Integer Old = FTopIndex;
    if (I >= 0 && FTopIndex > 0 && I <= FTopIndex) {
      FTopIndex = std::max<Integer>(I - 1, 0);
      CalcLayout();
    }
    while (I >= 0 && FMoreBelow && I >= FDownIndex) {
      ++FTopIndex;
      CalcLayout();
    }
    if (FTopIndex != Old && HandleAllocated()) Invalidate();
  }
  // Resting on an entry of a collapsed menu makes its expand button hot.
  if (FMarkState == 0) {
    StopExpandTimer();
    if (FActive && IsMarkVisible() && !IsExpanded() && FBarManager->GetShowFullMenusAfterDelay())
      StartExpandTimer(ExpandDelay, false);
  }
  TCustomdxBarControl::SelectionChanged(OldControl);
}

void TdxBarSubMenuControl::StopScrollTimer() {
  if (!FScrollDir) return;
  FScrollDir = 0;
  if (HandleAllocated()) KillTimer(Handle(), ScrollTimer);
  FLastCursorPos = {-1, -1};
}

void TdxBarSubMenuControl::MouseMoveScroll(TPoint P) {
  const bool Up = FTopIndex > 0 && PtInRect(&FUpArrow, P);
  const bool Down = FMoreBelow && PtInRect(&FDownArrow, P);
  if (!Up && !Down) {
    StopScrollTimer();
    return;
  }
  if (FScrollDir) return;
  if (FSelectedControl) SelectControl(nullptr);
  if (!IsLiveBarControl(this) || !HandleAllocated()) return;
  FScrollDir = Up ? -1 : 1;
  SetTimer(Handle(), ScrollTimer, ScrollInterval, nullptr);
}

void TdxBarSubMenuControl::Recalculate() {
  if (FClosed || FExpanding || ComponentState().Contains(csDestroying)) return;
  TCustomizingSelectionKeeper Keep(this);
  FinishAnimation();
  // Containers expand again: their entries may have changed (an unfolded
  // block opened or closed, new strings).
  if (!FContainerLinks.empty() && !IsCustomizing()) {
    CollapseContainers();
    ExpandContainers();
  }
  CreateControls();
  ApplyRecentItemCount();
  CreateControls();
  TSize S = CalcSize();
  S.cy = FitHeight(GetTop(), S.cy);
  if (S.cx != GetWidth() || S.cy != GetHeight()) {
    SetBounds(GetLeft(), GetTop(), S.cx, S.cy);
    if (FShadow) UpdateShadow();
  }
  CalcLayout();
  // A scrolled menu that now has room for more scrolls back.
  while (FTopIndex > 0) {
    --FTopIndex;
    CalcLayout();
    if (FMoreBelow) {
      ++FTopIndex;
      CalcLayout();
      break;
    }
  }
  if (HandleAllocated()) Invalidate();
}

namespace {
TRect MenuWorkArea(TPoint P) {
  if (!Screen) return {0, 0, 1024, 768};
  const HMONITOR Mon = MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST);
  MONITORINFO Info{};
  Info.cbSize = sizeof(Info);
  if (Mon && GetMonitorInfoA(Mon, &Info)) return Info.rcWork;
  return Screen->WorkAreaRect();
}
}  // namespace

Integer TdxBarSubMenuControl::FitHeight(Integer Top, Integer H) const {
  const TRect Work = MenuWorkArea({GetLeft(), Top});
  return Top < Work.Bottom ? std::min(H, Work.Bottom - Top) : H;
}

void TdxBarSubMenuControl::CalcPlacement(TSize S, Integer& X, Integer& Y, Integer& H) const {
  const TRect Work = MenuWorkArea({X, Y});
  const Integer W = S.cx;
  H = S.cy;
  // Beside its owner the menu flips only when the other side has more room.
  if (X + W > Work.Right) {
    if (OwnerWidth <= 0) X = Work.Right - W;
    else if (Work.Right - X < X - OwnerWidth - Work.Left) X = X - OwnerWidth - W;
  }
  if (X < Work.Left && OwnerWidth <= 0) X = Work.Left;
  if (X + W > Work.Right) X = Work.Right - W;
  if (X < Work.Left) X = Work.Left;
  bool FlippedAboveOwner = false;
  if (Y + H > Work.Bottom) {
    if (OwnerHeight > 0) {
      if (Work.Bottom - Y < Y - OwnerHeight - Work.Top) {
        Y = Y - OwnerHeight - H;
        FlippedAboveOwner = true;
      } else H = Work.Bottom - Y;  // cut: the menu scrolls
    } else if (OwnerWidth > 0 || Y - H < Work.Top) Y = Work.Bottom - H;
    else Y -= H;
  }
  if (Y < Work.Top) {
    if (FlippedAboveOwner) H -= Work.Top - Y;
    Y = Work.Top;
    if (Y + H > Work.Bottom) H = Work.Bottom - Y;
  }
  H = std::max<Integer>(H, 1);
}

void TdxBarSubMenuControl::Show() {
  if (FClosed) return;
  TCustomForm* F = FBarManager ? FBarManager->OwnerForm() : nullptr;
  if (F && !GetParentWindow()) SetParentWindow(F->Handle());
  HandleNeeded();
  FFirstLeft = GetLeft();
  FFirstTop = GetTop();
  // Active before its links are counted: a menu that starts menu mode
  // starts it collapsed.
  SetActive(true);
  PlaceAndShow(true);
  if (!IsLiveBarControl(this) || FClosed) return;
  PlayMenuSound(msMenuPopup);
  if (!FActivatedOnce) {
    FActivatedOnce = true;
    if (IsMarkVisible() && FBarManager->GetShowFullMenusAfterDelay()) StartExpandTimer(ExpandDelay, true);
  }
  if (OnPopup) OnPopup(this);
  if (TCustomdxBarSubItem* S = SubItem(); S && IsLiveBarControl(this) && !FClosed) S->DoPopup();
}

void TdxBarSubMenuControl::PlaceAndShow(bool AllowAnimation) {
  CreateControls();
  ApplyRecentItemCount();
  CreateControls();
  TSize S = CalcSize();
  // Kept on the work area: a menu that would leave it opens on the other
  // side of the item it drops from when there is more room there, or is
  // pushed back inside; one taller than the room left is cut and scrolls.
  Integer X = FFirstLeft, Y = FFirstTop, H = S.cy;
  CalcPlacement(S, X, Y, H);
  const bool FlippedLeft = X < FFirstLeft, FlippedUp = Y < FFirstTop;
  FTopIndex = 0;
  SetBounds(X, Y, S.cx, H);
  CalcLayout();
  const TdxBarMenuAnimations Kind = AnimationKindToUse();
  Animate = AllowAnimation && Animate && (Kind == maUnfold || Kind == maSlide) && FItemLinks &&
            FItemLinks->GetShownCount() > 0 && !IsCustomizing();
  if (!Animate || !StartAnimation(Kind, FlippedLeft, FlippedUp)) {
    // A fade needs the system's blending, which this display lacks: the
    // menu shows at once.
    Animate = false;
    SetVisible(true);
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  if (!Animating()) UpdateShadow();
  Invalidate();
}

// --- collapsed menus ---------------------------------------------------------

TFont* TdxBarSubMenuControl::BarFont() const {
  if (TdxBarPopupMenu* P = PopupMenu(); P && P->GetUseOwnFont()) return P->GetFont();
  return TCustomdxBarControl::BarFont();
}

HFONT TdxBarSubMenuControl::FontHandle() const {
  if (TdxBarPopupMenu* P = PopupMenu(); P && P->GetUseOwnFont() && P->FontHandle()) return P->FontHandle();
  return TCustomdxBarControl::FontHandle();
}

void TdxBarSubMenuControl::CalcDrawingConsts() {
  TCustomdxBarControl::CalcDrawingConsts();
  int Glyph = 0, Arrow = 0, Mark = FMarkSize;
  GetPainter()->CalcSubMenuMetrics(int(FTextSize), int(Canvas()->TextHeight("0")), Glyph, Mark, Arrow);
  FMarkSize = Mark;
  FArrowPartWidth = Arrow;
  // Half a line high, an odd number of pixels.
  const Integer Half = Canvas()->TextHeight("Qq") / 2;
  FDetachBarSize = Half % 2 == 0 ? Half + 1 : Half;
}

// --- tearing off -------------------------------------------------------------

bool TdxBarSubMenuControl::IsDetachable() const {
  TCustomdxBarSubItem* S = SubItem();
  return S && S->GetDetachable() && !IsCustomizing();
}

bool TdxBarSubMenuControl::CanDetach() const {
  TCustomdxBarSubItem* S = SubItem();
  TdxBar* B = S ? S->DetachingBarObject() : nullptr;
  if (!IsDetachable() || !B) return false;
  // Not onto the toolbar the menu itself drops from.
  TCustomdxBarControl* Root = const_cast<TdxBarSubMenuControl*>(this)->RootBar();
  return !Root || B->ItemLinks()->BarControl() != Root;
}

Integer TdxBarSubMenuControl::GetDetachBarHeight() const {
  return IsDetachable() ? GetPainter()->GetSubMenuDetachBarHeight(PaintWindow()) : 0;
}

TRect TdxBarSubMenuControl::GetDetachBarRect() const {
  if (!IsDetachable()) return {};
  TRect R{0, 0, GetWidth(), GetHeight()};
  GetPainter()->AdjustSubMenuDetachBarRect(R);
  R.Bottom = R.Top + FDetachBarSize;
  return R;
}

void TdxBarSubMenuControl::SetDetachBarHot(bool Value) {
  if (FDetachBarHot == Value || IsCustomizing() || (HandleAllocated() && GetCapture() == Handle())) return;
  FDetachBarHot = Value;
  if (HandleAllocated()) {
    const TRect R = GetDetachBarRect();
    InvalidateRect(Handle(), &R, FALSE);
  }
  if (Value) {
    ::SetCursor(Screen->Cursors(crSizeAll));
    dxBarUpdateHint(FBarManager, true, TranslateLoadedString(dxBarStr(dxSBAR_DRAGTOMAKEMENUFLOAT)));
  } else if (!FSelectedControl) {
    dxBarUpdateHint(FBarManager, false, "");
  }
}

void TdxBarSubMenuControl::DetachLoop() {
  TCustomdxBarSubItem* S = SubItem();
  if (!S) return;
  TcxObjectLinkGuard Alive(this);
  TcxObjectLinkGuard ItemAlive(S);
  S->DoDetaching();
  if (!Alive.Alive() || FClosed || !ItemAlive.Alive() || !CanDetach()) return;
  // The menu closes on the way: everything the loop needs is kept here.
  TdxBar* Bar = S->DetachingBarObject();
  TdxBarManager* M = FBarManager;
  TdxBarItemControl* Owner = FOwnerControl;
  TCustomdxBarControl* Parent = FParentBar;
  TRect Zone = GetDetachBarRect();
  {
    const TPoint A = ClientToScreen({Zone.Left, Zone.Top}), B = ClientToScreen({Zone.Right, Zone.Bottom});
    Zone = {A.X - 15, A.Y - 15, B.X + 15, B.Y + 15};
  }
  const HWND Capture = dxBarCaptureWindow();
  if (!Capture) return;
  // The keyboard hook leaves the keys to this loop while the flag is up.
  struct TDetaching {
    TdxBarManager* M;
    explicit TDetaching(TdxBarManager* AManager) : M(AManager) { M->SetDetachingSubMenu(true); }
    ~TDetaching() {
      if (BarManagers().Contains(M)) M->SetDetachingSubMenu(false);
    }
  } Detaching(M);
  SetCapture(Capture);
  auto OwnerLive = [&] { return Owner && IsLiveBarControl(Parent) && Parent->HasControl(Owner); };
  auto Reopen = [&] {
    if (OwnerLive()) Owner->Activate(true);
  };
  bool Detached = false, Dropped = false, Done = false;
  // The torn-off bar hangs from the pointer by the middle of its caption.
  const Integer CaptionHalf = GetPainter()->GetFloatingCaptionHeight() / 2;
  MSG Msg;
  auto Running = [&] { return !Done && GetCapture() == Capture; };
  while (dxBarNextLoopMessage(Msg, Running)) {
    switch (Msg.message) {
      case WM_MOUSEMOVE: {
        TPoint P;
        GetCursorPos(&P);
        const bool Inside = PtInRect(&Zone, P);
        if (!Detached) {
          if (Inside) break;
          Detached = true;
          if (OwnerLive()) Owner->Deactivate(true);
          else if (Alive.Alive()) CloseAndFree();
          if (Bar->GetDockingStyle() != dsNone) {
            Bar->SetVisible(false);
            Bar->SetDockingStyle(dsNone);
          }
          if (!Bar->GetVisible()) {
            Bar->SetFloatLeft(P.X - 100);
            Bar->SetFloatTop(P.Y - CaptionHalf);
            Bar->SetVisible(true);
          }
        } else if (Inside) {
          Bar->SetVisible(false);
          Reopen();
          Done = true;
        } else if (auto* W = dynamic_cast<TdxBarControl*>(Bar->ItemLinks()->BarControl())) {
          W->SetBounds(P.X - W->GetWidth() / 2, P.Y - CaptionHalf, W->GetWidth(), W->GetHeight());
        }
        break;
      }
      case WM_LBUTTONUP:
        Dropped = true;
        Done = true;
        break;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        if (Msg.wParam == VK_ESCAPE) {
          if (Detached) Bar->SetVisible(false);
          Reopen();
          Done = true;
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        break;
      default:
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
        break;
    }
  }
  if (GetCapture() == Capture) ReleaseCapture();
  if (!Detached) return;
  if (Dropped) {
    // Torn off: menu mode ends with the bar floating where it was dropped.
    if (auto* W = dynamic_cast<TdxBarControl*>(Bar->ItemLinks()->BarControl())) W->StoreBarPosition();
    if (TCustomdxBarControl* A = GetActiveBarControl(); A && A->BarManager() == M) A->HideAll();
  } else if (Bar->GetVisible() && !Done) {
    Bar->SetVisible(false);
  }
}

void TdxBarSubMenuControl::ApplyRecentItemCount() {
  FRecentLinks.clear();
  FHasRecentRule = false;
  if (!FItemLinks) return;
  // Counting changes the shown links; the layout that follows covers it.
  struct TKeepPosted {
    bool& Flag;
    bool Was;
    ~TKeepPosted() { Flag = Was; }
  } Keep{FRecalcPosted, FRecalcPosted};
  FRecalcPosted = true;
  if (!FBarManager || !FBarManager->ShowRecentItemsFirstNow() || IsCustomizing()) {
    FItemLinks->SetRecentItemCount(-1);
    return;
  }
  const Integer N = FItemLinks->GetRecentItemCount();
  if (N >= 0) {
    // What the collapsed menu shows, kept to mark the rest once expanded.
    FItemLinks->SetRecentItemCount(N);
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I) FRecentLinks.push_back(FItemLinks->GetShownLink(I));
    FHasRecentRule = true;
  }
  if (dxBarFullMenus() || N < 0) FItemLinks->SetRecentItemCount(-1);
}

bool TdxBarSubMenuControl::IsExpanded() const {
  return FBarManager && FBarManager->ShowRecentItemsFirstNow() && dxBarFullMenus();
}

bool TdxBarSubMenuControl::IsMarkVisible() const {
  return FItemLinks && FBarManager && FBarManager->ShowRecentItemsFirstNow() && !IsCustomizing() &&
         FItemLinks->GetShownCount() < FItemLinks->GetVisibleCount();
}

bool TdxBarSubMenuControl::IsNotRecent(const TdxBarItemLink* L) const {
  return FHasRecentRule && IsExpanded() && std::find(FRecentLinks.begin(), FRecentLinks.end(), L) == FRecentLinks.end();
}

bool TdxBarSubMenuControl::StartsRecencyBlock(const TdxBarItemLink* L) const {
  if (!FHasRecentRule || !IsExpanded() || !FItemLinks) return false;
  const Integer I = L->GetShownIndex();
  return I > 0 && IsNotRecent(FItemLinks->GetShownLink(I - 1)) != IsNotRecent(L);
}

Integer TdxBarSubMenuControl::BlockStartRoom(const TdxBarItemLink* L) const {
  // The line a look draws above a block of other recency gets a pixel row
  // of its own.
  return StartsRecencyBlock(L) && GetPainter()->SubMenuSeparatorOverlaps() ? 1 : 0;
}

TRect TdxBarSubMenuControl::GetExpandButtonRect() const {
  const Integer Indent = GetPainter()->GetSubMenuExpandButtonIndent();
  const Integer Bottom = GetHeight() - FrameSize + 1 - Indent;
  return {FrameSize + GetSideBarWidth() + Indent - 1, Bottom - FMarkSize, GetWidth() - FrameSize + 1 - Indent, Bottom};
}

void TdxBarSubMenuControl::StartExpandTimer(UINT Elapse, bool Expand) {
  StopExpandTimer();
  if (!HandleAllocated()) return;
  FExpandTimerId = Expand ? ExpandTimer : ExpandHotTimer;
  SetTimer(Handle(), FExpandTimerId, Elapse, nullptr);
}

void TdxBarSubMenuControl::StopExpandTimer() {
  if (!FExpandTimerId) return;
  if (HandleAllocated()) KillTimer(Handle(), FExpandTimerId);
  FExpandTimerId = 0;
}

void TdxBarSubMenuControl::SetMarkState(Integer State) {
  if (IsCustomizing() || !FBarManager || !FBarManager->ShowRecentItemsFirstNow()) return;
  if (auto* W = dynamic_cast<TdxBarWinControl*>(FSelectedControl); State == 1 && W && W->Editing()) State = 0;
  if (State == FMarkState) return;
  if (State == 2) {
    FMarkState = 0;
    ExpandMenu();
    return;
  }
  FMarkState = State;
  if (HandleAllocated()) {
    const TRect R = GetExpandButtonRect();
    InvalidateRect(Handle(), &R, FALSE);
  }
  if (FBarManager->GetShowFullMenusAfterDelay()) {
    StopExpandTimer();
    TPoint P;
    GetCursorPos(&P);
    const TRect R = GetExpandButtonRect();
    if (State == 1 && HandleAllocated() && PtInRect(&R, ScreenToClient(P))) StartExpandTimer(ExpandHotDelay, true);
  } else if (State == 1) {
    dxBarUpdateHint(FBarManager, true, TranslateLoadedString(dxBarStr(dxSBAR_EXPAND)));
  } else {
    dxBarUpdateHint(FBarManager, false, "");
  }
}

void TdxBarSubMenuControl::ExpandMenu() {
  if (!IsMarkVisible() || FClosed) return;
  StopExpandTimer();
  GFullMenus = true;
  FMarkState = 0;
  // The same window shows every link now, from where it first opened.
  TdxBarItemLink* Selected = FSelectedControl ? FSelectedControl->ItemLink() : nullptr;
  if (FChildBar && IsLiveBarControl(FChildBar)) {
    if (auto* Child = dynamic_cast<TdxBarSubMenuControl*>(FChildBar)) Child->CloseAndFree();
  }
  if (!IsLiveBarControl(this)) return;
  SelectControl(nullptr);
  Animate = true;
  PlaceAndShow(true);
  if (Selected && Selected->Control() && HasControl(Selected->Control())) SetSelectedControl(Selected->Control());
}

void TdxBarSubMenuControl::MouseLeft() {
  SetDetachBarHot(false);
  if (FMarkState == 1) SetMarkState(0);
  TCustomdxBarControl::MouseLeft();
}


TdxBarMenuAnimations TdxBarSubMenuControl::AnimationKindToUse() const {
  // The setting of the toolbar the chain started from, else the menu's own.
  TdxBarManager* M = FBarManager;
  for (TCustomdxBarControl* B = FParentBar; B; B = B->ParentBar())
    if (auto* T = dynamic_cast<TdxBarControl*>(B)) M = T->BarManager();
  TdxBarMenuAnimations Kind = M ? M->GetMenuAnimations() : maNone;
  if (Kind == maRandom) {
    static std::minstd_rand Draw(std::random_device{}());
    const unsigned N = unsigned(Draw() % 100);
    Kind = N < 33 ? maUnfold : N < 66 ? maSlide : maFade;
  }
  return Kind;
}

TRect TdxBarSubMenuControl::AnimationRect(Integer AStep) const {
  const Integer W = FAnimFinal.Width(), H = FAnimFinal.Height();
  Integer Width, Height;
  if (FAnimKind == maSlide) {
    Width = W;
    Height = AStep * FAnimSize;
  } else if (FAnimD < 0) {
    Height = AStep * FAnimSize;
    Width = AStep * FAnimSize - FAnimD;
  } else {
    Width = AStep * FAnimSize;
    Height = FAnimD + AStep * FAnimSize;
  }
  Width = std::min(Width, W);
  Height = std::min(Height, H);
  // The anchored edges stay where the whole menu has them.
  const Integer L = FAnimRight ? FAnimFinal.Right - Width : FAnimFinal.Left;
  const Integer T = FAnimBottom ? FAnimFinal.Bottom - Height : FAnimFinal.Top;
  return {L, T, L + Width, T + Height};
}

bool TdxBarSubMenuControl::StartAnimation(TdxBarMenuAnimations AKind, bool AnchorRight, bool AnchorBottom) {
  const Integer W = GetWidth(), H = GetHeight();
  FAnimD = AKind == maUnfold ? H - W : 0;
  FAnimSize = AKind == maSlide ? 17 : 8;
  const Integer Total = AKind == maSlide ? H : FAnimD <= 0 ? H : W;
  FAnimSteps = Total / FAnimSize;
  if (FAnimSteps < 1 || W <= 0 || H <= 0) return false;
  // The whole menu is painted once; the growing window shows its part.
  FAnimImage = std::make_unique<TBitmap>();
  FAnimImage->SetSize(W, H);
  Canvas()->Lock();
  Canvas()->SetHandle(FAnimImage->Canvas()->GetHandle());
  try {
    Paint();
  } catch (...) {
    Canvas()->SetHandle(nullptr);
    Canvas()->Unlock();
    FAnimImage.reset();
    return false;
  }
  Canvas()->SetHandle(nullptr);
  Canvas()->Unlock();
  FAnimFinal = BoundsRect();
  FAnimKind = AKind;
  FAnimRight = AnchorRight;
  FAnimBottom = AnchorBottom;
  FAnimStep = 1;
  const TRect R = AnimationRect(FAnimStep);
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  SetVisible(true);
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetTimer(Handle(), AnimationTimer, 10, nullptr);
  return true;
}

void TdxBarSubMenuControl::AnimationStep() {
  if (!Animating()) return;
  if (++FAnimStep > FAnimSteps) {
    FinishAnimation();
    return;
  }
  const TRect R = AnimationRect(FAnimStep);
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  Invalidate();
}

void TdxBarSubMenuControl::FinishAnimation() {
  if (!Animating()) return;
  if (HandleAllocated()) KillTimer(Handle(), AnimationTimer);
  FAnimKind = maNone;
  Animate = false;
  FAnimImage.reset();
  if (FClosed) return;
  SetBounds(FAnimFinal.Left, FAnimFinal.Top, FAnimFinal.Width(), FAnimFinal.Height());
  CalcLayout();
  Invalidate();
  UpdateShadow();
}

void TdxBarSubMenuControl::RefreshShadow() {
  if (FShadow) FShadow->Refresh();
}

void dxBarRefreshShadows(TdxBarManager* AManager) {
  const std::vector<TCustomdxBarControl*> Bars = LiveBars();
  for (TCustomdxBarControl* B : Bars) {
    if (B->BarManager() != AManager) continue;
    if (auto* S = dynamic_cast<TdxBarSubMenuControl*>(B)) S->RefreshShadow();
    else if (auto* T = dynamic_cast<TdxBarControl*>(B)) T->UpdateShadow();
  }
}

void TdxBarControl::UpdateShadow() {
  const bool Casts = FDockingStyle == dsNone && HandleAllocated() && IsWindowVisible(Handle()) &&
                     !ComponentState().Contains(csDestroying) && GetPainter()->BarWindowHasShadow(PaintWindow());
  if (!Casts) {
    FShadow.reset();
    return;
  }
  TRect R;
  GetWindowRect(Handle(), &R);
  if (!FShadow) FShadow = std::make_unique<TdxBarShadow>(this);
  FShadow->SetOwnerBounds({}, R);
  FShadow->SetVisible(true);
}

void TdxBarSubMenuControl::UpdateShadow() {
  if (FClosed || !GetPainter()->BarWindowHasShadow(PaintWindow()) || !HandleAllocated()) {
    FShadow.reset();
    return;
  }
  TRect R2;
  GetWindowRect(Handle(), &R2);
  // The item the menu dropped from shares the outline only where it adjoins.
  TRect R1 = FOwnerRect;
  const bool Adjoins = !IsRectEmpty(&R1) && (R1.Bottom == R2.Top || R1.Top == R2.Bottom || R1.Right == R2.Left ||
                                             R1.Left == R2.Right);
  if (!Adjoins) R1 = {};
  if (!FShadow) FShadow = std::make_unique<TdxBarShadow>(this);
  FShadow->SetOwnerBounds(R1, R2);
  FShadow->SetVisible(true);
}

void TdxBarSubMenuControl::CloseAndFree() {
  if (FClosed) return;
  FClosed = true;
  TCustomdxBarSubItem* SubOwnerItem = SubItem();
  TcxObjectLinkGuard SubOwnerAlive(SubOwnerItem);
  if (FActive) TCustomdxBarControl::SetActive(false);
  if (FChildBar && IsLiveBarControl(FChildBar))
    if (auto* Child = dynamic_cast<TdxBarSubMenuControl*>(FChildBar)) Child->CloseAndFree();
  if (FParentBar && FParentBar->ChildBar() == this) FParentBar->SetChildBar(nullptr);
  if (FOwnerControl && IsLiveBarControl(FParentBar) && FParentBar->HasControl(FOwnerControl)) {
    TdxBarItemControl* Owner = FOwnerControl;
    FOwnerControl = nullptr;
    Owner->MenuClosed();
  }
  StopScrollTimer();
  StopExpandTimer();
  FinishAnimation();
  FShadow.reset();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  SetVisible(false);
  DestroyControls();
  if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = nullptr;
  FOwnerControl = nullptr;
  TNotifyEvent CloseUp = OnCloseUp;
  OnCloseUp = nullptr;
  dxBarFreeLater(this);
  if (CloseUp) CloseUp(this);
  if (SubOwnerItem && SubOwnerAlive.Alive()) SubOwnerItem->DoCloseUp();
}

void TdxBarSubMenuControl::HideAll() {
  TCustomdxBarControl* Parent = FParentBar;
  CloseAndFree();
  if (IsLiveBarControl(Parent)) Parent->HideAll();
}

void TdxBarSubMenuControl::PaintFrame() {
  const HDC DC = Canvas()->GetHandle();
  TdxBarItemControlPainterClass P = GetPainter();
  const TdxBarPaintWindow& W = PaintWindow();
  const TRect R = GetClientRect();
  P->DrawSubMenuBorder(W, DC, R);
  P->DrawSubMenuClientBorder(W, DC, W.CurrentBrush(), {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
  if (!FItemLinks) return;
  for (Integer I = FTopIndex + 1; I < FItemLinks->GetShownCount(); ++I) {
    TdxBarItemLink* L = FItemLinks->GetShownLink(I);
    if (!L->GetBeginGroup() || !L->Control() || IsRectEmpty(&L->GetItemRect())) continue;
    if (FTopIndex > 0 && I == FTopIndex + 1) continue;
    TdxBarItemPaint C;
    L->Control()->FillPaint(C);
    P->DrawSubMenuSeparator(W, C, false, L->GetItemRect(), DC);
  }
  // The side bar is the program's to paint.
  if (const Integer Side = GetSideBarWidth()) {
    const TRect Bar{FrameSize, FrameSize, FrameSize + Side, R.Bottom - FrameSize};
    if (TdxBarPopupMenu* Menu = PopupMenu(); Menu && Menu->OnPaintBar) {
      TSaveDcGuard State(DC);
      Menu->OnPaintBar(Menu, Canvas(), Bar);
    } else if (TCustomdxBarSubItem* S = SubItem()) {
      TSaveDcGuard State(DC);
      S->DoPaintBar(Canvas(), Bar);
    }
  }
  if (IsDetachable()) P->DrawSubMenuDetachBar(W, DC, GetDetachBarRect());
  if (IsMarkVisible()) {
    // The painter's expand button, below the last row.
    Integer Last = FrameSize;
    for (Integer I = 0; I < FItemLinks->GetShownCount(); ++I)
      if (TdxBarItemLink* L = FItemLinks->GetShownLink(I); !IsRectEmpty(&L->GetItemRect()))
        Last = std::max<Integer>(Last, L->GetItemRect().Bottom);
    const Integer Left = FrameSize + GetSideBarWidth(), Right = GetWidth() - FrameSize;
    P->DrawSubMenuExtras(W, DC, {}, {Left, Last, Right, Last}, false, false, false, false);
  }
  if (FTopIndex > 0 && !IsRectEmpty(&FUpArrow)) P->DrawSubMenuScrollArrow(W, DC, true, FUpArrow);
  if (FMoreBelow && !IsRectEmpty(&FDownArrow)) P->DrawSubMenuScrollArrow(W, DC, false, FDownArrow);
}

void TdxBarSubMenuControl::KeyDownMsg(WORD Key) {
  // Ctrl+Down, and Down or Tab from the last entry, expand a collapsed
  // menu first; the plain key then moves on in the expanded menu.
  if (IsMarkVisible() && (Key == VK_DOWN || Key == VK_TAB) && GetKeyState(VK_SHIFT) >= 0) {
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    const Integer N = FItemLinks->GetShownCount();
    const bool OnLast = FSelectedControl && N > 0 && FSelectedControl->ItemLink() == FItemLinks->GetShownLink(N - 1);
    if ((Ctrl && Key == VK_DOWN) || (!Ctrl && OnLast)) {
      ExpandMenu();
      if (Ctrl || !IsLiveBarControl(this) || FClosed) return;
    }
  }
  TCustomdxBarControl* Parent = FParentBar;
  // Back to the entry the menu opened from: a sub-item, or a split button
  // whose drop-down this is; the rest of the chain stays open.
  auto CloseThis = [&] {
    TdxBarItemControl* Owner = FOwnerControl;
    const bool Closes = Owner && (dynamic_cast<TdxBarSubItemControl*>(Owner) || Owner->GetSubMenuControl() == this);
    if (Closes && IsLiveBarControl(Parent) && Parent->HasControl(Owner)) Owner->Deactivate(true);
    else HideAll();
  };
  auto* ParentToolbar = dynamic_cast<TdxBarControl*>(Parent);
  switch (Key) {
    case VK_ESCAPE:
      if (ParentToolbar) {
        // Back to the title: the toolbar stays in menu mode without menus.
        ParentToolbar->SetMenusOpenOnSelect(false);
        CloseThis();
      } else if (Parent) CloseThis();
      else HideAll();
      return;
    case VK_LEFT:
      if (SendKeyToSelected(Key)) return;
      if (ParentToolbar && !ParentToolbar->IsVertical()) {
        ParentToolbar->SelectControl(ParentToolbar->NextSelectable(ParentToolbar->SelectedControl(), false));
        return;
      }
      // Nothing lies left of a vertical toolbar's title: Left goes back to
      // it as Escape does.
      if (ParentToolbar) KeyDownMsg(VK_ESCAPE);
      else if (Parent) CloseThis();
      return;
    case VK_RIGHT: {
      if (SendKeyToSelected(Key)) return;
      // From a plain entry the main menu moves on to its next title.
      TCustomdxBarControl* Root = RootBar();
      auto* RootToolbar = dynamic_cast<TdxBarControl*>(Root);
      if (RootToolbar && !RootToolbar->IsVertical() && RootToolbar->GetActive())
        RootToolbar->SelectControl(RootToolbar->NextSelectable(RootToolbar->SelectedControl(), true));
      return;
    }
    default:
      TCustomdxBarControl::KeyDownMsg(Key);
  }
}

bool TdxBarSubMenuControl::PaintAnimationStep() {
  if (!Animating() || !FAnimImage) return false;
  // Vertically the picture moves with the growing edge; horizontally it
  // is uncovered from the anchored edge.
  const Integer W = GetWidth(), H = GetHeight();
  const Integer SX = FAnimRight ? FAnimFinal.Width() - W : 0;
  const Integer SY = FAnimBottom ? 0 : FAnimFinal.Height() - H;
  BitBlt(Canvas()->GetHandle(), 0, 0, W, H, FAnimImage->Canvas()->GetHandle(), SX, SY, SRCCOPY);
  return true;
}

void TdxBarSubMenuControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == AnimationTimer) {
        AnimationStep();
        return;
      }
      if (Message.WParam == ExpandTimer || Message.WParam == ExpandHotTimer) {
        const bool Expand = Message.WParam == ExpandTimer;
        StopExpandTimer();
        if (Expand) SetMarkState(2);
        else if (!FChildBar) SetMarkState(1);
        return;
      }
      if (Message.WParam == ScrollTimer) {
        TPoint P;
        GetCursorPos(&P);
        P = ScreenToClient(P);
        const Integer Dir = FScrollDir;
        const TRect& Arrow = Dir < 0 ? FUpArrow : FDownArrow;
        if (Dir && PtInRect(&Arrow, P) && (Dir < 0 ? CanScrollUp() : CanScrollDown())) {
          SetTopIndex(FTopIndex + Dir);
          // The arrow left once the end is reached.
          if (!(Dir < 0 ? CanScrollUp() : CanScrollDown())) StopScrollTimer();
        } else {
          StopScrollTimer();
        }
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      const Integer Steps = -short(HIWORD(Message.WParam)) / WHEEL_DELTA;
      for (Integer K = 0; K < std::abs(Steps); ++K) SetTopIndex(FTopIndex + (Steps < 0 ? -1 : 1));
      Message.Result = 0;
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
      // Input to a menu that is still opening finishes the opening first.
      FinishAnimation();
      break;
    default:
      break;
  }
  if (FClosed) {
    if (Message.Msg == WM_PAINT) {
      TCustomControl::WndProc(Message);
      return;
    }
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) return;
  }
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The arrows scroll by hovering; a press there does nothing.
      if (FScrollDir || PtInRect(&FUpArrow, PointOf(Message)) || PtInRect(&FDownArrow, PointOf(Message))) return;
      if (IsDetachable()) {
        const TRect R = GetDetachBarRect();
        const TPoint P = PointOf(Message);
        if (PtInRect(&R, P)) {
          DetachLoop();
          return;
        }
      }
      if (IsMarkVisible()) {
        const TRect R = GetExpandButtonRect();
        const TPoint P = PointOf(Message);
        if (PtInRect(&R, P)) {
          // A hot button expands; a press elsewhere first makes it hot.
          if (FMarkState != 0) ExpandMenu();
          else {
            SelectControl(nullptr);
            if (IsLiveBarControl(this)) SetMarkState(1);
          }
          return;
        }
      }
      break;
    case WM_MOUSEMOVE:
      if (IsDetachable()) {
        const TRect R = GetDetachBarRect();
        const TPoint P = PointOf(Message);
        SetDetachBarHot(PtInRect(&R, P));
        if (!IsLiveBarControl(this) || FClosed) return;
      }
      if (IsMarkVisible()) {
        const TRect R = GetExpandButtonRect();
        const TPoint P = PointOf(Message);
        if (PtInRect(&R, P) != (FMarkState != 0)) SetMarkState(PtInRect(&R, P) ? 1 : 0);
        if (!IsLiveBarControl(this) || FClosed) return;
      }
      MouseMoveScroll(PointOf(Message));
      if (FScrollDir || !IsLiveBarControl(this)) return;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const bool Down = Message.Msg == WM_RBUTTONDOWN;
      const WPARAM W = Message.WParam;
      const LPARAM L = Message.LParam;
      TCustomdxBarControl::WndProc(Message);
      if (IsLiveBarControl(this) && !FClosed && !IsCustomizing() && AcceptsRightButton())
        Perform(Down ? WM_LBUTTONDOWN : WM_LBUTTONUP, W, L);
      return;
    }
    default:
      break;
  }
  TCustomdxBarControl::WndProc(Message);
}
