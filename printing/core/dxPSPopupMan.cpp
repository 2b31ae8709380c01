/*
 * Routes right clicks and context-menu keys from two hooks to the popup menu of a registered
 * control. The hook functions pass a message to HandleRightButton or HandleContextKey, which find
 * the control; ShowControlPopup then picks the menu, and ShowPopup has a builder show it. A
 * claimed message is answered with 1 and does not reach its window. FControls decides which
 * controls take part, and the nexus takes out those being destroyed.
 */
#include "printing/core/dxPSPopupMan.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSUtl.h"

namespace {
// Climbs from the window to the nearest one that belongs to a control, since a control may contain
// windows the class library does not know. Gives nullptr for a null window or when no ancestor has
// a control.
TWinControl* ControlOfWindow(HWND Wnd) {
  for (HWND H = Wnd; H; H = GetParent(H))
    if (TWinControl* C = FindControl(H)) return C;
  return nullptr;
}

// Right and bottom edges are outside: a client area 80 wide holds X from 0 to 79.
bool ClientHolds(TControl* C, const TPoint& ScreenPt) {
  const TPoint P = C->ScreenToClient(ScreenPt);
  const TRect R = C->GetClientRect();
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Returns nullptr, and frees the object, when the class does not make a popup builder.
std::unique_ptr<TAbstractdxPSPopupMenuBuilder> MakeBuilder(TClass AClass) {
  std::unique_ptr<TObject> O(AClass->Create());
  auto* B = dynamic_cast<TAbstractdxPSPopupMenuBuilder*>(O.get());
  if (!B) return nullptr;
  O.release();
  return std::unique_ptr<TAbstractdxPSPopupMenuBuilder>(B);
}
}  // namespace

// --- the standard builder ---

TObject* TdxStandardPSPopupMenuBuilder::BuildPopup(TControl* AControl, TPopupMenu* APopupMenu) {
  // Lets the menu's handlers learn which control it was opened for.
  APopupMenu->PopupComponent = AControl;
  return APopupMenu;
}

// Nothing to free: BuildPopup handed back the caller's own menu.
void TdxStandardPSPopupMenuBuilder::FreePopup(TObject*&) {}

// The unchecked cast relies on AMenuObject being the result of this builder's BuildPopup.
void TdxStandardPSPopupMenuBuilder::InvokePopup(Integer X, Integer Y, TObject* AMenuObject, TControl*) {
  static_cast<TPopupMenu*>(AMenuObject)->Popup(X, Y);
}

// --- the controller ---

TdxPSPopupMenuController* PSPopupMenuController() { return TdxPSPopupMenuController::Instance(); }

// Constructor and destructor are defined here because the nexus class is still incomplete where
// the header declares the unique_ptr to it.
TdxPSPopupMenuController::TdxPSPopupMenuController(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}

TdxPSPopupMenuController::~TdxPSPopupMenuController() = default;

void TdxPSPopupMenuController::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  FBuilders = std::make_unique<TdxClassList>();
  FKbdHook = SetWindowsHookExA(WH_KEYBOARD, &KeyboardHook, nullptr, 0);
  FMouseHook = SetWindowsHookExA(WH_MOUSE, &MouseHook, nullptr, 0);
  FNexus = std::make_unique<TdxPSPopupMenuControllerNexus>(this);
}

// The hooks go first, so no message enters a half-dismantled controller. The controls must be
// unregistered while the nexus is alive, because UnregisterControl passes it to
// RemoveFreeNotification.
void TdxPSPopupMenuController::FinalizeInstance() {
  if (FMouseHook) UnhookWindowsHookEx(FMouseHook);
  if (FKbdHook) UnhookWindowsHookEx(FKbdHook);
  FMouseHook = FKbdHook = nullptr;
  FBuilders.reset();
  while (!FControls.empty()) UnregisterControl(FControls.back());
  FNexus.reset();
  TBasedxPSSingleton::FinalizeInstance();
}

void TdxPSPopupMenuController::RegisterBuilder(TClass ABuilderClass) {
  if (ABuilderClass) FBuilders->AddClass(ABuilderClass, true);
}

void TdxPSPopupMenuController::UnregisterBuilder(TClass ABuilderClass) { FBuilders->RemoveClass(ABuilderClass); }

TClass TdxPSPopupMenuController::CurrentBuilderClass() const {
  return FBuilders->Count() ? FBuilders->LastClass() : TdxStandardPSPopupMenuBuilder::StaticClass();
}

// A control is listed once however often it is registered, so a single UnregisterControl removes
// it.
void TdxPSPopupMenuController::RegisterControl(TControl* AControl) {
  if (!AControl || IsControlRegistered(AControl)) return;
  FControls.push_back(AControl);
  AControl->FreeNotification(FNexus.get());
}

void TdxPSPopupMenuController::UnregisterControl(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  FControls.erase(It);
  AControl->RemoveFreeNotification(FNexus.get());
}

bool TdxPSPopupMenuController::IsControlRegistered(TControl* AControl) const {
  return std::find(FControls.begin(), FControls.end(), AControl) != FControls.end();
}

void TdxPSPopupMenuControllerNexus::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The control is being destroyed: its dynamic type is no longer a control,
  // so it is found by address.
  for (TControl* C : FController->FControls)
    if (static_cast<TComponent*>(C) == AComponent) {
      // Erasing invalidates the loop's iterators, so the loop must be left at once.
      FController->UnregisterControl(C);
      return;
    }
}

void TdxPSPopupMenuController::ShowPopup(Integer X, Integer Y, TPopupMenu* APopupMenu, TControl* AControl) {
  if (!APopupMenu) return;
  // A control still holding the capture would keep receiving the mouse input the menu needs.
  if (AControl && AControl->GetMouseCapture()) AControl->SetMouseCapture(false);
  std::unique_ptr<TAbstractdxPSPopupMenuBuilder> Builder = MakeBuilder(CurrentBuilderClass());
  if (!Builder) return;
  // OnPopup handlers may change the items, so they must run before BuildPopup reads the menu.
  if (Builder->RequiresMenuBuild()) DoPopupMenuPopup(APopupMenu);
  TObject* MenuObject = Builder->BuildPopup(AControl, APopupMenu);
  if (!MenuObject) return;
  try {
    Builder->InvokePopup(X, Y, MenuObject, AControl);
  } catch (const Exception&) {
    if (Application) Application->HandleException(this);
  }
  // Also reached after a handled Exception, so the menu object is released in that case too.
  Builder->FreePopup(MenuObject);
}

void TdxPSPopupMenuController::ShowPopupAtCursor(TControl* AControl, TPopupMenu* APopupMenu) {
  TPoint P{};
  GetCursorPos(&P);
  ShowPopup(P.X, P.Y, APopupMenu, AControl);
}

bool TdxPSPopupMenuController::ShowControlPopup(TControl* AControl, TPoint APoint, bool AIsMouse) {
  // The control's menu, else the nearest parent's; that control is the reference.
  TControl* Reference = AControl;
  // The search stops at the first menu found. If that one has AutoPopup off, the request is
  // refused and menus further up are not tried.
  TPopupMenu* Menu = AControl->GetPopupMenu();
  while (!Menu && Reference->GetParent()) {
    Reference = Reference->GetParent();
    Menu = Reference->GetPopupMenu();
  }
  if (Menu && !Menu->AutoPopup) Menu = nullptr;
  if (Menu && AIsMouse && !ClientHolds(Reference, APoint)) Menu = nullptr;
  if (!Menu) return false;
  {
    // This builder only answers CanShowPopup and is gone at the end of the block; ShowPopup makes
    // its own.
    std::unique_ptr<TAbstractdxPSPopupMenuBuilder> Probe = MakeBuilder(CurrentBuilderClass());
    if (!Probe || !Probe->CanShowPopup(Menu)) return false;
  }
  // The point (-1, -1) tells the context handler that the request came from the keyboard. If the
  // handler deals with it, no menu is shown, yet the request counts as handled.
  const TPoint Client = AIsMouse ? AControl->ScreenToClient(APoint) : TPoint{-1, -1};
  if (DoControlContextPopup(AControl, Client)) return true;
  // Without a mouse position the menu opens at the top left corner of the control's client area.
  if (!AIsMouse) APoint = AControl->ClientToScreen({0, 0});
  ShowPopup(APoint.X, APoint.Y, Menu, AControl);
  return true;
}

bool TdxPSPopupMenuController::HandleContextKey(WPARAM Key, LPARAM KeyData) {
  // Key down only: the release of the same key is no second request.
  if (KeyData & (LPARAM(1) << 31)) return false;
  // Bit 29 of the key data is set while Alt is down, bit 31 when the key is released.
  const bool Alt = (KeyData & (LPARAM(1) << 29)) != 0;
  const bool ShiftF10 = Key == VK_F10 && GetKeyState(VK_SHIFT) < 0;
  if (!ShiftF10 && !(Key == VK_APPS && !Alt)) return false;
  HWND Focus = GetFocus();
  TWinControl* C = ControlOfWindow(Focus);
  if (!C || !IsControlRegistered(C)) return false;
  MSG M;
  // Takes out a context-menu message already waiting for the focused window, which would otherwise
  // ask for a menu a second time.
  PeekMessageA(&M, Focus, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE);
  ShowControlPopup(C, C->ClientToScreen({0, 0}), false);
  return true;
}

// Looks for the target in three steps: a visible registered child under the point, then the
// window's own control, then its registered parents. Children come first because a windowless
// child gets no mouse messages of its own; they arrive at its parent's window.
bool TdxPSPopupMenuController::HandleRightButton(UINT Msg, const TPoint& P, HWND Wnd) {
  TWinControl* W = ControlOfWindow(Wnd);
  if (!W) return false;
  TControl* Target = nullptr;
  for (Integer I = 0; I < W->ControlCount() && !Target; ++I) {
    TControl* Child = W->Controls(I);
    if (Child->GetVisible() && IsControlRegistered(Child) && ClientHolds(Child, P)) Target = Child;
  }
  if (!Target && !IsControlRegistered(W)) {
    for (TWinControl* Up = W->GetParent(); Up && !Target; Up = Up->GetParent())
      if (IsControlRegistered(Up) && ClientHolds(Up, P)) Target = Up;
  } else if (!Target) {
    Target = W;
  }
  if (!Target) return false;
  // The menu opens on release, but the press is claimed as well, so the window sees neither half
  // of the click.
  if (Msg == WM_RBUTTONUP) ShowControlPopup(Target, P, true);
  return true;
}

LRESULT TdxPSPopupMenuController::KeyboardHook(int Code, WPARAM W, LPARAM L) {
  // Read access only: a late hook call must not create the controller anew.
  TdxPSPopupMenuController* C = AccessInstance(dxPSAccessRead);
  const LRESULT Next = CallNextHookEx(C ? C->FKbdHook : nullptr, Code, W, L);
  // HC_ACTION excludes messages that were merely peeked at and left in the queue, which would
  // otherwise be handled twice.
  if (C && Code == HC_ACTION && C->HandleContextKey(W, L)) return 1;
  return Next;
}

LRESULT TdxPSPopupMenuController::MouseHook(int Code, WPARAM W, LPARAM L) {
  TdxPSPopupMenuController* C = AccessInstance(dxPSAccessRead);
  const LRESULT Next = CallNextHookEx(C ? C->FMouseHook : nullptr, Code, W, L);
  if (C && Code == HC_ACTION && (W == WM_RBUTTONDOWN || W == WM_RBUTTONUP)) {
    const auto* Info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(L);
    if (C->HandleRightButton(UINT(W), Info->pt, Info->hwnd)) return 1;
  }
  return Next;
}
