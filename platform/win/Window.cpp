/*
 * Implements a Win32-style window manager over one shared TWinState: class registration, the
 * handle table, creation and destruction, Z-order, placement, text, lookup and hit testing. An
 * HWND packs a table slot and a generation, so a handle kept past its window's end stops
 * resolving. Child vectors list the topmost sibling first, and a top-level window has a null
 * Parent and sits in the desktop's vector. Moving, sizing, showing, hiding and restacking go
 * through PositionWindow, reached from SetWindowPos or a deferred batch. A handler run by WinSend
 * may destroy the window it serves, so code here holds a TWindowRef and asks IsWindow again before
 * going on. ResetWindowSystem tears the windows down first and swaps the state last.
 */
#include "platform/win/Window.h"
#include "platform/win/Spooler_p.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <sys/syscall.h>

#include "platform/gdi/GdiObjectTable.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Display.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/StdControls_p.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinState_p.h"

namespace {
// One value per thread, kept outside TWinState, so replacing the state leaves it as it was.
thread_local DWORD LastError = 0;

// The low 20 bits of a handle hold the slot number plus one and the 12 bits above hold the
// generation. The plus one keeps zero out of the slot field, so a null handle never matches a
// slot.
constexpr std::uint32_t SlotBits = 20;
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;

// Cuts the handle to 32 bits. Callers that look a window up also test the full pointer value,
// since a wider one could otherwise alias a live handle.
std::uint32_t HandleValue(HWND H) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(H)); }

// Upper-casing makes class and property names compare without regard to case; a null name becomes
// the empty key.
AnsiString ClassKey(const char* Name) { return AnsiUpperCase(Name ? Name : ""); }

// A pointer value up to 0xFFFF is an atom carried in the pointer argument and must not be read as
// text. Null passes this test too, so callers deal with null first.
bool IsAtomName(const char* Name) { return reinterpret_cast<std::uintptr_t>(Name) <= 0xFFFF; }
// Atom 5 gives the key "#5", which is also what the string "#5" gives through ClassKey, so both
// name the same property.
AnsiString AtomKey(const char* Name) {
  return AnsiString(1, '#').append(std::to_string(reinterpret_cast<std::uintptr_t>(Name)));
}

// Searches only what is registered at this moment, by atom or by name. RegisterClassExA and
// UnregisterClassA use it because, unlike FindClass, it never sets off registration of the system
// classes.
std::shared_ptr<TWndClass> FindClassIn(const char* Name) {
  auto& St = WinState();
  if (!Name) return nullptr;
  if (IsAtomName(Name)) {
    ATOM A = ATOM(reinterpret_cast<std::uintptr_t>(Name));
    for (auto& C : St.Classes)
      if (C->Atom == A) return C;
    return nullptr;
  }
  AnsiString Key = ClassKey(Name);
  for (auto& C : St.Classes)
    if (ClassKey(C->Name.c_str()) == Key) return C;
  return nullptr;
}

// Registers the system classes on the first name that is not found, then searches once more. Later
// misses return at the flag without trying again.
std::shared_ptr<TWndClass> FindClass(const char* Name) {
  if (auto C = FindClassIn(Name)) return C;
  auto& St = WinState();
  if (St.SystemClassesRegistered) return nullptr;
  // Set before the registration call, so a failed lookup made while the classes are being
  // registered returns instead of starting it a second time.
  St.SystemClassesRegistered = true;
  RegisterSystemControlClasses();
  return FindClassIn(Name);
}

// Children vector of the parent (the desktop's for top-level windows).
std::vector<HWND>* SiblingList(const TWindow& W) {
  // Message-only windows belong to no list, so Z-order changes, sibling walks and top-level
  // enumeration pass them by.
  if (W.MessageOnly) return nullptr;
  TWindow* P = WinPtr(W.Parent ? W.Parent : WinState().Desktop);
  return P ? &P->Children : nullptr;
}

// Must run while W.Parent still names the old parent and that parent is still in the table,
// because the list is found through it.
void Unlink(TWindow& W) {
  if (auto* L = SiblingList(W)) L->erase(std::remove(L->begin(), L->end(), W.Handle), L->end());
}

bool IsTopmost(HWND H) {
  TWindow* W = WinPtr(H);
  return W && (W->ExStyle & WS_EX_TOPMOST);
}

// Inserts W into its sibling list after InsertAfter (HWND_TOP/BOTTOM/TOPMOST/
// NOTOPMOST or a sibling), keeping topmost top-level windows first.
void InsertZ(TWindow& W, HWND InsertAfter) {
  auto* L = SiblingList(W);
  if (!L) return;
  // The window leaves the list before a position is worked out, so the indexes below count only
  // its siblings and a repeated insert never leaves it listed twice.
  L->erase(std::remove(L->begin(), L->end(), W.Handle), L->end());
  bool TopLevel = !W.Parent;
  if (TopLevel) {
    // Asking for a place among the topmost windows, or outside them, also changes the style bit;
    // HWND_TOP and a plain sibling leave the bit alone. Child windows keep their bit in all cases.
    if (InsertAfter == HWND_TOPMOST) W.ExStyle |= WS_EX_TOPMOST;
    else if (InsertAfter == HWND_NOTOPMOST || InsertAfter == HWND_BOTTOM) W.ExStyle &= ~WS_EX_TOPMOST;
  }
  bool Top = TopLevel && (W.ExStyle & WS_EX_TOPMOST);
  // Band: topmost windows occupy [0, FirstNormal).
  auto FirstNormal = [&] {
    std::size_t I = 0;
    if (TopLevel)
      while (I < L->size() && IsTopmost((*L)[I])) ++I;
    return I;
  };
  std::size_t Pos;
  if (InsertAfter == HWND_BOTTOM) {
    Pos = L->size();
  } else if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST) {
    Pos = Top ? 0 : FirstNormal();
  } else if (InsertAfter == HWND_NOTOPMOST) {
    Pos = FirstNormal();
  } else {
    auto It = std::find(L->begin(), L->end(), InsertAfter);
    // An InsertAfter that is not in this list, the window itself included, falls back to the top
    // of the window's own band.
    Pos = It == L->end() ? (Top ? 0 : FirstNormal()) : std::size_t(It - L->begin()) + 1;
    std::size_t Band = FirstNormal();
    // Clamps the place to the band. With [T1, T2, N1], a normal window asked to go after T1 gets
    // 1, raised to 2, and lands as [T1, T2, W, N1]; a topmost one asked to go after N1 gets 3,
    // lowered to 2.
    if (Top) Pos = std::min(Pos, Band);
    else Pos = std::max(Pos, Band);
  }
  L->insert(L->begin() + std::ptrdiff_t(std::min(Pos, L->size())), W.Handle);
}

// Owned windows stay above their owner: moves each of Owner's owned popups
// (keeping their order) to just above it, recursively.
void LiftOwned(HWND Owner) {
  // Child windows own nothing here: CreateWindowExA turns a given owner into its top-level window,
  // so a window with a Parent ends the walk.
  TWindow* O = WinPtr(Owner);
  if (!O || O->Parent) return;
  auto* L = SiblingList(*O);
  if (!L) return;
  // Collected first because the loop below rearranges the same list it would otherwise be walking.
  std::vector<HWND> Owned;
  for (HWND H : *L)
    if (TWindow* W = WinPtr(H); W && W->Owner == Owner) Owned.push_back(H);
  for (auto It = Owned.begin(); It != Owned.end(); ++It) {
    TWindow* W = WinPtr(*It);
    auto OwnerIt = std::find(L->begin(), L->end(), Owner);
    auto SelfIt = std::find(L->begin(), L->end(), *It);
    if (SelfIt < OwnerIt) continue;  // already above
    L->erase(SelfIt);
    // Erasing shifts the elements, so the owner is looked up again. Inserting directly before it
    // keeps the order: [O, A, B] becomes [A, O, B] and then [A, B, O].
    OwnerIt = std::find(L->begin(), L->end(), Owner);
    (void)W;
    L->insert(OwnerIt, *It);
  }
  // The windows just lifted may own others, which must in turn end up above them.
  for (HWND H : Owned) LiftOwned(H);
}

// Sends WM_PARENTNOTIFY to the parent, then to its parent, and so on. The climb ends at a window
// that is not a child, has no parent, is gone, or carries WS_EX_NOPARENTNOTIFY. LPARAM stays the
// handle of the window it began with.
void NotifyParents(HWND H, WPARAM W) {
  TWindow* Child = WinPtr(H);
  if (!Child) return;
  HWND Cur = H;
  while (true) {
    // Looked up anew in each round, because the handler just called may have destroyed this
    // ancestor.
    TWindow* C = WinPtr(Cur);
    if (!C || !(C->Style & WS_CHILD) || (C->ExStyle & WS_EX_NOPARENTNOTIFY) || !C->Parent) break;
    HWND P = C->Parent;
    WinSend(P, WM_PARENTNOTIFY, W, LPARAM(reinterpret_cast<std::intptr_t>(H)));
    Cur = P;
  }
}

TRect DefaultTopLevelRect(int X, int Y, int Cx, int Cy) {
  TRect Work = GetWorkAreaRect();
  // CW_USEDEFAULT in X replaces Y as well, and in Cx it replaces Cy. Placements cascade in eight
  // steps of 26 pixels: with the counter at 2, Step is 52 and the window starts 78 pixels in from
  // the work area's corner, and at 8 the cascade begins again.
  if (X == CW_USEDEFAULT) {
    int Step = (WinState().DefaultPlacements++ % 8) * 26;
    X = Work.Left + 26 + Step;
    Y = Work.Top + 26 + Step;
  }
  if (Cx == CW_USEDEFAULT) {
    Cx = Work.Width() * 3 / 4;
    Cy = Work.Height() * 3 / 4;
  }
  return Bounds(X, Y, Cx, Cy);
}

// Fills in default limits, lets the window change them through WM_GETMINMAXINFO, then fits the
// size of R to the track limits. The top left corner stays put and the maximised size and position
// are not used here.
void ApplyMinMax(HWND H, TRect& R) {
  MINMAXINFO Mmi;
  TRect Work = GetWorkAreaRect();
  Mmi.ptMaxSize = {Work.Width() + 2 * GetSystemMetrics(SM_CXFRAME),
                   Work.Height() + 2 * GetSystemMetrics(SM_CYFRAME)};
  Mmi.ptMaxPosition = {-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};
  Mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  Mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  WinSend(H, WM_GETMINMAXINFO, 0, LPARAM(&Mmi));
  // A window may answer with a maximum below its minimum. Taking the larger of the two as the
  // upper bound keeps std::clamp's requirement that low is not above high, and lets the minimum
  // win.
  int W = std::clamp(R.Width(), Mmi.ptMinTrackSize.X, std::max(Mmi.ptMinTrackSize.X, Mmi.ptMaxTrackSize.X));
  int Hh = std::clamp(R.Height(), Mmi.ptMinTrackSize.Y, std::max(Mmi.ptMinTrackSize.Y, Mmi.ptMaxTrackSize.Y));
  R.Right = R.Left + W;
  R.Bottom = R.Top + Hh;
}

void DestroyTree(HWND H);
}  // namespace

DWORD GetLastError() { return LastError; }
void SetLastError(DWORD Code) { LastError = Code; }

// --- state and handle table ----------------------------------------------------------

namespace {
// Never destroyed: it outlives the static destructors of its callers.
TWinState*& CurrentState() {
  static TWinState* St = [] {
    // Printer DCs can be made from the first window call on.
    InstallSpoolerDriverMaker();
    return new TWinState;
  }();
  return St;
}
}  // namespace

TWinState& WinState() { return *CurrentState(); }

// Replaces the state with a new one, carrying over what must outlive a reset. Registered classes
// and the SystemClassesRegistered flag are not carried, nor are open placement batches. A
// TWinState reference taken before this call dangles after it.
void WinStateRenew() {
  TWinState*& Slot = CurrentState();
  TWinState& Old = *Slot;
  auto* New = new TWinState;
  // The table moves with its generations, so handles from before the reset stay dead instead of
  // matching windows made later, and the desktop keeps its handle.
  New->Slots = std::move(Old.Slots);
  New->Generations = std::move(Old.Generations);
  New->FreeSlots = std::move(Old.FreeSlots);
  New->NextAtom = Old.NextAtom;
  New->Desktop = Old.Desktop;
  // Timer and hook numbers keep counting, so a stale id never names a new one.
  New->NextThreadTimerId = Old.NextThreadTimerId;
  New->NextHook = Old.NextHook;
  New->NextDeferredPositions = Old.NextDeferredPositions;
  New->LiveDCs = std::move(Old.LiveDCs);
  New->RegisteredMessages = std::move(Old.RegisteredMessages);
  New->RegisteredNames = std::move(Old.RegisteredNames);
  New->GuiThread = Old.GuiThread;
  New->Themes = std::move(Old.Themes);
  New->LibraryModules = std::move(Old.LibraryModules);
  New->Resources = std::move(Old.Resources);
  // The old state is destroyed while the slot still points at it, so code run by its members'
  // destructors finds a state through WinState.
  delete Slot;
  Slot = New;
}

// Stores the window and writes its new handle into it. A freed slot is reused before the table
// grows, the last freed first. Returns null when the 20-bit slot field is used up.
HWND WinAddWindow(TWindowRef W) {
  auto& St = WinState();
  std::size_t Slot;
  if (!St.FreeSlots.empty()) {
    Slot = St.FreeSlots.back();
    St.FreeSlots.pop_back();
  } else {
    Slot = St.Slots.size();
    if (Slot >= SlotMask) return nullptr;
    St.Slots.emplace_back();
    St.Generations.push_back(0);
  }
  std::uint32_t& Gen = St.Generations[Slot];
  // Runs from 1 to 0xFFF and then back to 1, so the value fits the 12 bits above the slot and is
  // never 0 for a handle that was given out.
  Gen = (Gen % 0xFFF) + 1;
  // The first slot with generation 1 gives 0x00100001. Removing that window moves the generation
  // to 2 and reuse moves it to 3, so the next handle from the same slot is 0x00300001.
  HWND H = reinterpret_cast<HWND>(std::uintptr_t((Gen << SlotBits) | std::uint32_t(Slot + 1)));
  W->Handle = H;
  St.Slots[Slot] = std::move(W);
  return H;
}

// Returns a shared reference, which keeps the TWindow object in memory even when a handler
// destroys the window. Use it where messages are sent and the object is needed afterwards.
TWindowRef WinLookup(HWND H) {
  auto& St = WinState();
  std::uint32_t V = HandleValue(H);
  // On a 64-bit build this also turns away the HWND_TOPMOST kind of marker, whose pointer value is
  // far above 32 bits.
  if (reinterpret_cast<std::uintptr_t>(H) > 0xFFFFFFFFu || V == 0) return nullptr;
  std::size_t Slot = (V & SlotMask);
  if (Slot == 0 || Slot > St.Slots.size()) return nullptr;
  --Slot;
  // Both tests matter: the generation rejects a handle from an earlier use of the slot, and the
  // null test rejects a slot that is empty.
  if (St.Generations[Slot] != (V >> SlotBits) || !St.Slots[Slot]) return nullptr;
  return St.Slots[Slot];
}

// The same lookup as WinLookup but with a raw pointer, which holds only until the window is
// removed. After a WinSend the pointer must be fetched again or IsWindow asked.
TWindow* WinPtr(HWND H) {
  auto& St = WinState();
  std::uint32_t V = HandleValue(H);
  if (reinterpret_cast<std::uintptr_t>(H) > 0xFFFFFFFFu || V == 0) return nullptr;
  std::size_t Slot = (V & SlotMask);
  if (Slot == 0 || Slot > St.Slots.size()) return nullptr;
  --Slot;
  if (St.Generations[Slot] != (V >> SlotBits)) return nullptr;
  return St.Slots[Slot].get();
}

void WinRemoveHandle(HWND H) {
  auto& St = WinState();
  std::uint32_t V = HandleValue(H);
  std::size_t Slot = (V & SlotMask);
  if (Slot == 0 || Slot > St.Slots.size()) return;
  --Slot;
  if (St.Generations[Slot] != (V >> SlotBits)) return;
  // Drops only the table's reference; a caller that still holds a TWindowRef can go on reading the
  // object.
  St.Slots[Slot].reset();
  St.Generations[Slot] = (St.Generations[Slot] % 0xFFF) + 1;  // the old handle is dead now
  St.FreeSlots.push_back(Slot);
}

// A snapshot that includes children, message-only windows and the desktop. Windows may die while a
// caller goes through it, so handles taken from it need another check.
std::vector<HWND> WinAllWindows() {
  std::vector<HWND> R;
  for (auto& W : WinState().Slots)
    if (W && !W->Destroyed) R.push_back(W->Handle);
  return R;
}

// Returns a copy in Z-order, topmost first, so callers can run callbacks or destroy windows while
// walking it.
std::vector<HWND> WinTopLevels() {
  TWindow* D = WinPtr(GetDesktopWindow());
  return D ? D->Children : std::vector<HWND>{};
}

// Rect is stored in the parent's client coordinates and Client relative to the window's own
// corner, so the origins add up along the parents. A top-level window at 100 with a 4 pixel frame
// and a frameless child at 10 gives the child a client origin of 114.
TPoint WinClientOrigin(const TWindow& W) {
  TPoint P{W.Rect.Left + W.Client.Left, W.Rect.Top + W.Client.Top};
  if (W.Parent)
    if (TWindow* Par = WinPtr(W.Parent)) {
      TPoint O = WinClientOrigin(*Par);
      P.X += O.X;
      P.Y += O.Y;
    }
  return P;
}

// Only the parent's client origin is added. The window's own Client offset stays out, because this
// is the outer rectangle with the frame.
TRect WinScreenRect(const TWindow& W) {
  TRect R = W.Rect;
  if (W.Parent)
    if (TWindow* Par = WinPtr(W.Parent)) {
      TPoint O = WinClientOrigin(*Par);
      R = {R.Left + O.X, R.Top + O.Y, R.Right + O.X, R.Bottom + O.Y};
    }
  return R;
}

TRect WinScreenClient(const TWindow& W) {
  TPoint O = WinClientOrigin(W);
  return Bounds(O.X, O.Y, W.Client.Width(), W.Client.Height());
}

// Climbs until a window has no Parent. The result is null when the handle, or a parent on the way
// up, no longer resolves.
HWND WinTopLevelOf(HWND H) {
  TWindow* W = WinPtr(H);
  while (W && W->Parent) {
    H = W->Parent;
    W = WinPtr(H);
  }
  return W ? H : nullptr;
}

// A window counts as visible only if it and its ancestors up to the top level have WS_VISIBLE. A
// message-only window or a broken parent chain gives false.
bool WinIsVisibleDeep(HWND H) {
  for (TWindow* W = WinPtr(H); W; W = W->Parent ? WinPtr(W->Parent) : nullptr) {
    if (!(W->Style & WS_VISIBLE) || W->MessageOnly) return false;
    if (!W->Parent) return true;
  }
  return false;
}

// A live window counts as its own descendant. SetParent relies on this to refuse a window as its
// own parent, and the capture and focus tests rely on it to cover the window itself.
bool WinIsDescendant(HWND Ancestor, HWND H) {
  for (TWindow* W = WinPtr(H); W; W = WinPtr(W->Parent)) {
    if (H == Ancestor) return true;
    H = W->Parent;
    if (!H) break;
  }
  return false;
}

// Made on first use and kept across resets. It has no Class, which is why the class queries test
// for one, and it is in no sibling list; its Children vector is the list of top-level windows.
HWND GetDesktopWindow() {
  auto& St = WinState();
  if (TWindow* D = WinPtr(St.Desktop)) return D->Handle;
  auto D = std::make_shared<TWindow>();
  D->Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  D->Rect = GetScreenRect();
  D->Client = Bounds(0, 0, D->Rect.Width(), D->Rect.Height());
  D->Proc = DefWindowProcA;
  St.Desktop = WinAddWindow(D);
  return St.Desktop;
}

// The address of a static byte serves as a module handle that is non-null and the same for each
// call; the name is not looked at.
HINSTANCE GetModuleHandleA(const char*) {
  static char Module;
  return reinterpret_cast<HINSTANCE>(&Module);
}

// Windows are not tracked by thread: a handle that resolves reports the message queue's thread and
// this process.
DWORD GetWindowThreadProcessId(HWND Wnd, DWORD* ProcessId) {
  if (!WinPtr(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (ProcessId) *ProcessId = DWORD(::getpid());
  return MessageQueueThreadId();
}

// --- classes ---------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* C) {
  if (!C || !C->lpszClassName || !C->lpfnWndProc || C->cbClsExtra < 0 || C->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClassIn(C->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto& St = WinState();
  auto K = std::make_shared<TWndClass>();
  K->Atom = St.NextAtom++;
  K->Name = C->lpszClassName;
  K->Style = C->style;
  K->Proc = C->lpfnWndProc;
  K->WndExtra = C->cbWndExtra;
  K->Instance = C->hInstance;
  K->Icon = C->hIcon;
  K->IconSm = C->hIconSm;
  K->Cursor = C->hCursor;
  K->Background = C->hbrBackground;
  // A menu given as a small integer instead of a string is not copied, since reading it as text
  // would follow an invalid pointer.
  if (C->lpszMenuName && !IsAtomName(C->lpszMenuName)) K->MenuName = C->lpszMenuName;
  K->ClassExtra.assign(std::size_t(C->cbClsExtra), 0);
  St.Classes.push_back(K);
  return K->Atom;
}

ATOM RegisterClassA(const WNDCLASSA* C) {
  if (!C) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA E;
  E.style = C->style;
  E.lpfnWndProc = C->lpfnWndProc;
  E.cbClsExtra = C->cbClsExtra;
  E.cbWndExtra = C->cbWndExtra;
  E.hInstance = C->hInstance;
  E.hIcon = C->hIcon;
  E.hCursor = C->hCursor;
  E.hbrBackground = C->hbrBackground;
  E.lpszMenuName = C->lpszMenuName;
  E.lpszClassName = C->lpszClassName;
  return RegisterClassExA(&E);
}

// Refuses while windows of the class exist. The count goes up in CreateWindowExA and comes down in
// FreeTree, so both sides must keep it paired.
BOOL UnregisterClassA(const char* Name, HINSTANCE) {
  auto K = FindClassIn(Name);
  if (!K) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (K->Windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& L = WinState().Classes;
  L.erase(std::remove(L.begin(), L.end(), K), L.end());
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, const char* Name, WNDCLASSEXA* Out) {
  auto K = FindClass(Name);
  if (!K || !Out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Out->style = K->Style;
  Out->lpfnWndProc = K->Proc;
  Out->cbClsExtra = int(K->ClassExtra.size());
  Out->cbWndExtra = K->WndExtra;
  Out->hInstance = K->Instance;
  Out->hIcon = K->Icon;
  Out->hIconSm = K->IconSm;
  Out->hCursor = K->Cursor;
  Out->hbrBackground = K->Background;
  // The name pointers point into the class record itself, so they hold only as long as the class
  // stays registered.
  Out->lpszMenuName = K->MenuName.empty() ? nullptr : K->MenuName.c_str();
  Out->lpszClassName = K->Name.c_str();
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE I, const char* Name, WNDCLASSA* Out) {
  WNDCLASSEXA E;
  if (!Out || !GetClassInfoExA(I, Name, &E)) return FALSE;
  Out->style = E.style;
  Out->lpfnWndProc = E.lpfnWndProc;
  Out->cbClsExtra = E.cbClsExtra;
  Out->cbWndExtra = E.cbWndExtra;
  Out->hInstance = E.hInstance;
  Out->hIcon = E.hIcon;
  Out->hCursor = E.hCursor;
  Out->hbrBackground = E.hbrBackground;
  Out->lpszMenuName = E.lpszMenuName;
  Out->lpszClassName = E.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND Wnd, char* Buffer, int MaxCount) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !W->Class || !Buffer || MaxCount <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Room is kept for the terminator and the return value leaves it out: "Button" into a buffer of
  // 5 stores "Butt" and returns 4.
  int N = std::min<int>(int(W->Class->Name.size()), MaxCount - 1);
  std::memcpy(Buffer, W->Class->Name.data(), std::size_t(N));
  Buffer[N] = 0;
  return N;
}

ULONG_PTR GetClassLongPtrA(HWND Wnd, int Index) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !W->Class) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  TWndClass& K = *W->Class;
  switch (Index) {
    case GCL_HBRBACKGROUND: return ULONG_PTR(K.Background);
    case GCL_HCURSOR: return ULONG_PTR(K.Cursor);
    case GCL_HICON: return ULONG_PTR(K.Icon);
    case GCL_HICONSM: return ULONG_PTR(K.IconSm);
    case GCL_HMODULE: return ULONG_PTR(K.Instance);
    case GCL_CBWNDEXTRA: return ULONG_PTR(K.WndExtra);
    case GCL_CBCLSEXTRA: return ULONG_PTR(K.ClassExtra.size());
    case GCL_WNDPROC: return ULONG_PTR(K.Proc);
    case GCL_STYLE: return K.Style;
    case GCW_ATOM: return K.Atom;
    default:
      // An Index from 0 up is a byte offset into the class's extra bytes, and the whole value must
      // fit. With 16 extra bytes and 8-byte values, 8 is the last offset accepted. memcpy copes
      // with offsets that are not aligned.
      if (Index >= 0 && std::size_t(Index) + sizeof(LONG_PTR) <= K.ClassExtra.size()) {
        ULONG_PTR V;
        std::memcpy(&V, K.ClassExtra.data() + Index, sizeof V);
        return V;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND Wnd, int Index, LONG_PTR Value) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !W->Class) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before the change, as the previous value is the result. The fields belong to the class
  // record, which its windows share.
  ULONG_PTR Old = GetClassLongPtrA(Wnd, Index);
  TWndClass& K = *W->Class;
  switch (Index) {
    case GCL_HBRBACKGROUND: K.Background = reinterpret_cast<HBRUSH>(Value); break;
    case GCL_HCURSOR: K.Cursor = reinterpret_cast<HCURSOR>(Value); break;
    case GCL_HICON: K.Icon = reinterpret_cast<HICON>(Value); break;
    case GCL_HICONSM: K.IconSm = reinterpret_cast<HICON>(Value); break;
    // Touches only windows created from now on, because CreateWindowExA copies the class procedure
    // into each window.
    case GCL_WNDPROC: K.Proc = reinterpret_cast<WNDPROC>(Value); break;
    case GCL_STYLE: K.Style = UINT(Value); break;
    default:
      if (Index >= 0 && std::size_t(Index) + sizeof(LONG_PTR) <= K.ClassExtra.size()) {
        std::memcpy(K.ClassExtra.data() + Index, &Value, sizeof Value);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return Old;
}

// --- creation ---------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style,
                     int X, int Y, int Width, int Height, HWND Parent, HMENU Menu,
                     HINSTANCE Instance, void* Param) {
  // Creation runs in stages: check the arguments, fill the TWindow, enter it in the table and the
  // Z-order, then send WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE, and show it
  // last. The handle is live from WinAddWindow on, so a handler may use or destroy the window
  // before this function returns.
  auto K = FindClass(ClassName);
  if (!K) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // HWND_MESSAGE is a marker and not a window, so it is swapped for null before the parent is
  // looked up.
  bool MessageOnly = Parent == HWND_MESSAGE;
  if (MessageOnly) Parent = nullptr;
  if (Parent && !WinPtr(Parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool Child = (Style & WS_CHILD) && !MessageOnly;
  if (Child && !Parent) {
    SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }
  // The desktop has to exist before InsertZ below: a top-level window is linked into the desktop's
  // list, and without a desktop it would be left out of the Z-order.
  GetDesktopWindow();

  auto W = std::make_shared<TWindow>();
  W->Class = K;
  W->Proc = K->Proc;
  W->Instance = Instance;
  W->MessageOnly = MessageOnly;
  W->Extra.assign(std::size_t(K->WndExtra), 0);
  if (Child) {
    W->Parent = Parent;
    // For a child the Menu argument carries the control identifier that GetDlgItem searches for.
    W->Id = LONG_PTR(reinterpret_cast<std::intptr_t>(Menu));
  } else {
    // The given parent may itself be a child. The owner is its top-level window, because LiftOwned
    // orders only windows in the desktop's list.
    W->Owner = Parent ? WinTopLevelOf(Parent) : nullptr;
    W->Id = LONG_PTR(reinterpret_cast<std::intptr_t>(Menu));
    Style |= WS_CLIPSIBLINGS;
    // A window that is neither child nor popup is an overlapped one and gets a caption, whatever
    // the caller asked for.
    if (!(Style & WS_POPUP)) Style |= WS_CAPTION;
  }
  if ((Style & WS_THICKFRAME) || (Style & WS_DLGFRAME) || (ExStyle & WS_EX_DLGMODALFRAME))
    if (!Child || (ExStyle & WS_EX_DLGMODALFRAME)) ExStyle |= WS_EX_WINDOWEDGE;
  // The visible, maximised and minimised bits are held back until the end. Handlers during
  // creation thus see a hidden window in its normal state, and ShowWindow can still save the
  // normal rectangle before it maximises or minimises.
  DWORD InitialVisible = Style & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  W->Style = Style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  W->ExStyle = ExStyle;

  TRect R;
  // Only an overlapped window gets the cascading default place and size. Elsewhere CW_USEDEFAULT
  // counts as 0 and negative sizes are raised to 0.
  if (!Child && !(Style & WS_POPUP) && !MessageOnly)
    R = DefaultTopLevelRect(X, Y, Width, Height);
  else
    R = Bounds(X == CW_USEDEFAULT ? 0 : X, Y == CW_USEDEFAULT ? 0 : Y,
               Width == CW_USEDEFAULT ? 0 : std::max(0, Width),
               Height == CW_USEDEFAULT ? 0 : std::max(0, Height));
  if (R.Width() < 0) R.Right = R.Left;
  if (R.Height() < 0) R.Bottom = R.Top;
  W->Rect = R;
  W->NormalRect = R;
  HWND H = WinAddWindow(W);
  if (!H) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ++K->Windows;
  // A new child goes below its siblings, so sibling order (GW_HWNDNEXT, tab
  // order of dialogs, radio groups) is creation order; a new top-level window
  // comes up on top of the others.
  InsertZ(*W, Child ? HWND_BOTTOM : (ExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
  // The owner may have other owned windows below it in the order; this brings those above it
  // again.
  if (!Child && W->Owner) LiftOwned(W->Owner);

  CREATESTRUCTA Cs;
  Cs.lpCreateParams = Param;
  Cs.hInstance = Instance;
  Cs.hMenu = Menu;
  Cs.hwndParent = Parent;
  // The handlers get the resolved numbers, never CW_USEDEFAULT. The size is updated further down
  // if the minimum and maximum limits change it; the position is not, since ApplyMinMax keeps the
  // corner.
  Cs.x = R.Left;
  Cs.y = R.Top;
  Cs.cx = R.Width();
  Cs.cy = R.Height();
  // Carries the requested style, with the held-back bits, so a handler can tell how the window is
  // going to be shown.
  Cs.style = LONG(Style);
  Cs.lpszName = WindowName;
  Cs.lpszClass = ClassName;
  Cs.dwExStyle = ExStyle;

  // Undoes a refused creation through the normal destruction path, unless the handler has already
  // destroyed the window itself.
  auto Fail = [&] {
    if (IsWindow(H)) DestroyWindow(H);
    return static_cast<HWND>(nullptr);
  };
  // Only windows with a caption or a sizing border are held to the track limits, and they get
  // WM_GETMINMAXINFO before WM_NCCREATE.
  if (!Child && ((Style & WS_THICKFRAME) || (Style & WS_CAPTION) == WS_CAPTION)) {
    TRect Adj = W->Rect;
    ApplyMinMax(H, Adj);
    if (!IsWindow(H)) return nullptr;
    W->Rect = Adj;
    Cs.cx = Adj.Width();
    Cs.cy = Adj.Height();
  }
  if (!WinSend(H, WM_NCCREATE, 0, LPARAM(&Cs))) return Fail();
  if (!IsWindow(H)) return nullptr;
  TRect Calc = W->Rect;
  WinSend(H, WM_NCCALCSIZE, FALSE, LPARAM(&Calc));
  if (!IsWindow(H)) return nullptr;
  // The answer comes back in the coordinates of Rect and is stored relative to the window's
  // corner. For a window at (100,100)-(500,400), an answer of (104,127)-(496,396) is kept as
  // (4,27)-(396,296).
  W->Client = {Calc.Left - W->Rect.Left, Calc.Top - W->Rect.Top, Calc.Right - W->Rect.Left,
               Calc.Bottom - W->Rect.Top};
  // A window smaller than its frame would give a negative client size; it becomes an empty one
  // instead.
  if (W->Client.Right < W->Client.Left) W->Client.Right = W->Client.Left;
  if (W->Client.Bottom < W->Client.Top) W->Client.Bottom = W->Client.Top;
  if (WinSend(H, WM_CREATE, 0, LPARAM(&Cs)) == -1) return Fail();
  if (!IsWindow(H)) return nullptr;
  WinSend(H, WM_SIZE, SIZE_RESTORED, MAKELPARAM(W->Client.Width(), W->Client.Height()));
  if (!IsWindow(H)) return nullptr;
  {
    TPoint P{W->Rect.Left + W->Client.Left, W->Rect.Top + W->Client.Top};
    WinSend(H, WM_MOVE, 0, MAKELPARAM(P.X, P.Y));
  }
  if (!IsWindow(H)) return nullptr;
  if (Child) NotifyParents(H, MAKEWPARAM(WM_CREATE, int(W->Id)));
  if (!IsWindow(H)) return nullptr;
  if (InitialVisible & WS_VISIBLE) {
    int Cmd = (InitialVisible & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
              : (InitialVisible & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                               : SW_SHOW;
    ShowWindow(H, Cmd);
  } else if (InitialVisible & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // A window created hidden only remembers that it is maximised or minimised; it keeps its
    // normal rectangle.
    W->Style |= InitialVisible & (WS_MAXIMIZE | WS_MINIMIZE);
  }
  if (!IsWindow(H)) return nullptr;
  return H;
}

BOOL IsWindow(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  // Destroyed is set in FreeTree shortly before the handle is removed. In between, WinPtr still
  // resolves the handle while this function already says no.
  return W && !W->Destroyed ? TRUE : FALSE;
}

namespace {
// Sends WM_DESTROY from the top down, the parent before its children, while the whole tree is
// still in the table.
void SendDestroy(HWND H) {
  TWindowRef W = WinLookup(H);
  if (!W) return;
  WinSend(H, WM_DESTROY, 0, 0);
  // Copied because the handlers may destroy or reparent children while the loop runs.
  std::vector<HWND> Kids = W->Children;
  for (HWND C : Kids)
    if (TWindow* CW = WinPtr(C); CW && !CW->Destroyed) {
      // Marks the child as on its way out, so a DestroyWindow call on it from a handler returns at
      // once instead of tearing it down twice.
      CW->Destroying = true;
      SendDestroy(C);
    }
}

// Frees from the bottom up: children get WM_NCDESTROY and leave the table before their parent
// does. The list is copied because each child removes itself from W->Children through Unlink.
void FreeTree(HWND H) {
  TWindowRef W = WinLookup(H);
  if (!W || W->Destroyed) return;
  std::vector<HWND> Kids = W->Children;
  for (HWND C : Kids) FreeTree(C);
  WinSend(H, WM_NCDESTROY, 0, 0);
  // Set after WM_NCDESTROY, so the handler still finds a valid window, and before WinOnDestroyed,
  // so code run from there sees IsWindow fail.
  W->Destroyed = true;
  WinOnDestroyed(H);
  Unlink(*W);
  if (W->Class) --W->Class->Windows;
  if (W->WindowRgn) DeleteObject(W->WindowRgn);
  W->WindowRgn = nullptr;
  SurfaceFree(*W);
  // Comes last, since the clean-up steps above work on a window whose handle still resolves.
  WinRemoveHandle(H);
}

void DestroyTree(HWND H) {
  TWindowRef W = WinLookup(H);
  // Guards against re-entry: a handler that destroys the window again during its own destruction
  // ends here.
  if (!W || W->Destroying) return;
  W->Destroying = true;
  // Owned windows go first.
  if (!W->Parent) {
    for (HWND O : WinAllWindows())
      if (TWindow* OW = WinPtr(O); OW && OW->Owner == H && !OW->Destroying) DestroyWindow(O);
  }
  if (!IsWindow(H)) return;
  // The window is hidden while it is still whole, so the parent repaints the area and focus or
  // activation moves elsewhere before WM_DESTROY goes out.
  if (W->Style & WS_VISIBLE)
    SetWindowPos(H, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (GetActiveWindow() == H ? 0u : UINT(SWP_NOACTIVATE)));
  if (!IsWindow(H)) return;
  if (W->Style & WS_CHILD) NotifyParents(H, MAKEWPARAM(WM_DESTROY, int(W->Id)));
  if (!IsWindow(H)) return;
  // Capture is given up if the window or one of its descendants holds it, so mouse input is not
  // left tied to a dead handle.
  if (HWND C = GetCapture(); C && WinIsDescendant(H, C)) ReleaseCapture();
  if (!IsWindow(H)) return;
  SendDestroy(H);
  FreeTree(H);
}
}  // namespace

BOOL DestroyWindow(HWND Wnd) {
  TWindowRef W = WinLookup(Wnd);
  if (!W || W->Destroyed || Wnd == WinState().Desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Destruction that is already under way counts as success, so handlers may call this freely
  // during teardown.
  if (W->Destroying) return TRUE;
  DestroyTree(Wnd);
  return TRUE;
}

// --- relations -----------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (W->Style & WS_CHILD) return W->Parent;
  if (W->Style & WS_POPUP) return W->Owner;
  return nullptr;
}

HWND SetParent(HWND Child, HWND NewParent) {
  TWindowRef W = WinLookup(Child);
  // Refusing a new parent inside the window's own tree keeps the parent chain free of loops.
  // WinClientOrigin and the other climbing functions would never end on one.
  if (!W || (NewParent && !WinPtr(NewParent)) || WinIsDescendant(Child, NewParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND Old = W->Parent ? W->Parent : GetDesktopWindow();
  bool WasVisible = W->Style & WS_VISIBLE;
  // Hidden under the old parent first, so that parent repaints the uncovered area.
  if (WasVisible)
    SetWindowPos(Child, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindow(Child)) return nullptr;
  TRect Screen = WinScreenRect(*W);
  // Done before W->Parent changes, because the sibling list is found through that field.
  Unlink(*W);
  if (!W->Parent) SurfaceFree(*W);
  // The desktop as parent is stored as null, the form that marks a top-level window everywhere
  // here. The style bits are not changed, so a caller that turns a child into a top-level window
  // or back has to set them itself.
  W->Parent = NewParent == GetDesktopWindow() ? nullptr : NewParent;
  // The window keeps its position relative to the new parent's client area,
  // as the numbers it had, like Windows.
  (void)Screen;
  InsertZ(*W, HWND_TOP);
  if (WasVisible) ShowWindow(Child, SW_SHOWNA);
  // A former top-level window reports the desktop, so null means only failure.
  return Old;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
  TWindow* W = WinPtr(Wnd);
  if (!W || Wnd == WinState().Desktop) return nullptr;
  switch (Flags) {
    case GA_PARENT: return W->Parent ? W->Parent : GetDesktopWindow();
    case GA_ROOT: return WinTopLevelOf(Wnd);
    // Goes to the top-level window first and then up the chain of owners to one that has none.
    case GA_ROOTOWNER: {
      HWND H = WinTopLevelOf(Wnd);
      while (TWindow* T = WinPtr(H)) {
        if (!T->Owner) break;
        H = T->Owner;
      }
      return H;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (Cmd == GW_CHILD) return W->Children.empty() ? nullptr : W->Children.front();
  if (Cmd == GW_OWNER) return W->Parent ? nullptr : W->Owner;
  if (Cmd == GW_ENABLEDPOPUP) {
    // Takes the first visible, enabled window in Z-order that is owned directly by Wnd; windows
    // owned through another popup are not considered.
    for (HWND H : WinTopLevels())
      if (TWindow* P = WinPtr(H); P && P->Owner == Wnd && (P->Style & WS_VISIBLE) &&
                                  !(P->Style & WS_DISABLED))
        return H;
    return nullptr;
  }
  auto* L = SiblingList(*W);
  if (!L || L->empty()) return nullptr;
  auto It = std::find(L->begin(), L->end(), Wnd);
  switch (Cmd) {
    case GW_HWNDFIRST: return L->front();
    case GW_HWNDLAST: return L->back();
    // Next means further down in the Z-order. The test for the end also covers the desktop, which
    // looks into its own list of top-level windows without being in it.
    case GW_HWNDNEXT: return It == L->end() || It + 1 == L->end() ? nullptr : *(It + 1);
    case GW_HWNDPREV: return It == L->end() || It == L->begin() ? nullptr : *(It - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND Wnd) { return GetWindow(Wnd ? Wnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND Wnd, UINT Cmd) { return GetWindow(Wnd, Cmd); }

BOOL IsChild(HWND Parent, HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  // Stops at the first window without WS_CHILD, so a popup is never reported as a child.
  while (W && (W->Style & WS_CHILD) && W->Parent) {
    if (W->Parent == Parent) return TRUE;
    W = WinPtr(W->Parent);
  }
  return FALSE;
}

HWND GetLastActivePopup(HWND Wnd) {
  if (!WinPtr(Wnd)) return nullptr;
  HWND A = GetActiveWindow();
  // Only the window that is active now is considered, and only if Wnd owns it directly; otherwise
  // Wnd itself is the answer.
  if (TWindow* AW = WinPtr(A); AW && AW->Owner == Wnd) return A;
  return Wnd;
}

namespace {
// Visits a window before its children. L has to be a copy, since the callback may create or
// destroy windows. A FALSE from the callback is passed up through the recursion and ends the whole
// walk.
BOOL EnumList(const std::vector<HWND>& L, WNDENUMPROC Proc, LPARAM Param, bool Deep) {
  for (HWND H : L) {
    if (!IsWindow(H)) continue;
    if (!Proc(H, Param)) return FALSE;
    if (Deep)
      if (TWindow* W = WinPtr(H))
        if (!EnumList(std::vector<HWND>(W->Children), Proc, Param, true)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC Proc, LPARAM Param) {
  if (!Proc) return FALSE;
  EnumList(WinTopLevels(), Proc, Param, false);
  return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC Proc, LPARAM Param) { return EnumWindows(Proc, Param); }

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM Param) {
  TWindow* W = WinPtr(Parent ? Parent : GetDesktopWindow());
  if (!W || !Proc) return FALSE;
  EnumList(std::vector<HWND>(W->Children), Proc, Param, true);
  return TRUE;
}

HWND FindWindowExA(HWND Parent, HWND ChildAfter, const char* ClassName, const char* WindowName) {
  TWindow* P = WinPtr(Parent ? Parent : GetDesktopWindow());
  if (!P) return nullptr;
  // With a ChildAfter the search skips up to and including that window. If it is not a direct
  // child of the parent, nothing is found.
  bool Started = ChildAfter == nullptr;
  for (HWND H : P->Children) {
    if (!Started) {
      Started = H == ChildAfter;
      continue;
    }
    TWindow* W = WinPtr(H);
    if (!W) continue;
    if (ClassName) {
      auto K = FindClass(ClassName);
      // Compares class records and not names, so an atom and a name in any case find the same
      // windows.
      if (K != W->Class) continue;
    }
    if (WindowName && W->Text != WindowName) continue;
    return H;
  }
  return nullptr;
}

HWND FindWindowA(const char* ClassName, const char* WindowName) {
  return FindWindowExA(nullptr, nullptr, ClassName, WindowName);
}

HWND GetDlgItem(HWND Dlg, int Id) {
  TWindow* P = WinPtr(Dlg);
  if (!P) return nullptr;
  for (HWND H : P->Children)
    if (TWindow* W = WinPtr(H); W && W->Id == Id) return H;
  return nullptr;
}

int GetDlgCtrlID(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W && (W->Style & WS_CHILD) ? int(W->Id) : 0;
}

// --- data ------------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND Wnd, int Index) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Index) {
    case GWL_WNDPROC: return LONG_PTR(W->Proc);
    case GWL_HINSTANCE: return LONG_PTR(W->Instance);
    // A child reports its parent and a top-level window its owner, which matches the two meanings
    // of this index.
    case GWL_HWNDPARENT: return LONG_PTR(W->Parent ? W->Parent : W->Owner);
    case GWL_ID: return W->Id;
    // The style is widened as a signed 32-bit number, so WS_POPUP, the top bit, comes back
    // negative. Callers should mask it and not compare sizes.
    case GWL_STYLE: return LONG_PTR(std::int32_t(W->Style));
    case GWL_EXSTYLE: return LONG_PTR(W->ExStyle);
    case GWL_USERDATA: return W->UserData;
    default: break;
  }
  if (Index >= 0 && std::size_t(Index) + sizeof(LONG_PTR) <= W->Extra.size()) {
    LONG_PTR V;
    std::memcpy(&V, W->Extra.data() + Index, sizeof V);
    return V;
  }
  // A slot too close to the end for a full pointer is read as 32 bits and sign-extended. With 12
  // extra bytes and 8-byte pointers, offset 0 reads eight bytes and offset 8 reads four.
  if (Index >= 0 && std::size_t(Index) + 4 <= W->Extra.size()) {
    std::int32_t V;
    std::memcpy(&V, W->Extra.data() + Index, sizeof V);
    return V;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND Wnd, int Index, LONG_PTR Value) {
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR Old = GetWindowLongPtrA(Wnd, Index);
  switch (Index) {
    case GWL_WNDPROC: W->Proc = reinterpret_cast<WNDPROC>(Value); return Old;
    case GWL_HINSTANCE: W->Instance = reinterpret_cast<HINSTANCE>(Value); return Old;
    case GWL_HWNDPARENT:
      // Only the owner of a top-level window can be changed this way. For a child the call changes
      // nothing and returns the old value; SetParent is the way to move it.
      if (!W->Parent) {
        W->Owner = reinterpret_cast<HWND>(Value);
        if (W->Owner) LiftOwned(W->Owner);
      }
      return Old;
    case GWL_ID: W->Id = Value; return Old;
    case GWL_USERDATA: W->UserData = Value; return Old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT Ss;
      Ss.styleOld = Index == GWL_STYLE ? W->Style : W->ExStyle;
      Ss.styleNew = DWORD(Value);
      WinSend(Wnd, WM_STYLECHANGING, WPARAM(Index), LPARAM(&Ss));
      if (!IsWindow(Wnd)) return 0;
      // The value is taken from Ss, because the handler of WM_STYLECHANGING may have altered it.
      // The client area is not recalculated here; a change to the frame takes effect with a
      // SetWindowPos call that passes SWP_FRAMECHANGED.
      if (Index == GWL_STYLE) W->Style = Ss.styleNew;
      else W->ExStyle = Ss.styleNew;
      // A window that stops being layered forgets its opacity.
      if (Index == GWL_EXSTYLE && !(W->ExStyle & WS_EX_LAYERED) && W->LayeredFlags) {
        W->LayeredFlags = 0;
        if (!W->Parent) Display().WindowChanged(Wnd);
      }
      WinSend(Wnd, WM_STYLECHANGED, WPARAM(Index), LPARAM(&Ss));
      return LONG_PTR(std::int32_t(Ss.styleOld));
    }
    default: break;
  }
  if (Index >= 0 && std::size_t(Index) + sizeof(LONG_PTR) <= W->Extra.size()) {
    std::memcpy(W->Extra.data() + Index, &Value, sizeof Value);
    return Old;
  }
  if (Index >= 0 && std::size_t(Index) + 4 <= W->Extra.size()) {
    std::int32_t V = std::int32_t(Value);
    std::memcpy(W->Extra.data() + Index, &V, sizeof V);
    return Old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

BOOL SetPropA(HWND Wnd, const char* Name, HANDLE Data) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !Name) return FALSE;
  // Names are stored without regard to case, and an existing entry is replaced. The handle stays
  // the caller's; nothing here frees it when the window goes.
  W->Props[IsAtomName(Name) ? AtomKey(Name) : ClassKey(Name)] = Data;
  return TRUE;
}

HANDLE GetPropA(HWND Wnd, const char* Name) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !Name) return nullptr;
  auto It = W->Props.find(IsAtomName(Name) ? AtomKey(Name) : ClassKey(Name));
  return It == W->Props.end() ? nullptr : It->second;
}

HANDLE RemovePropA(HWND Wnd, const char* Name) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !Name) return nullptr;
  auto It = W->Props.find(IsAtomName(Name) ? AtomKey(Name) : ClassKey(Name));
  if (It == W->Props.end()) return nullptr;
  HANDLE D = It->second;
  W->Props.erase(It);
  return D;
}

LRESULT CallWindowProcA(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (!Proc) return 0;
  return Proc(Wnd, Msg, W, L);
}

// --- text ----------------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND Wnd, const char* Text) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Drops the wide text of an earlier SetWindowTextW, so the new text is the only one left to
  // read.
  W->UnicodeText.clear();
  return WinSend(Wnd, WM_SETTEXT, 0, LPARAM(Text ? Text : "")) ? TRUE : FALSE;
}

BOOL SetWindowTextW(HWND Wnd, const char16_t* Text) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const WideString Wide = Text ? WideString(Text) : WideString();
  const AnsiString Ansi = WideToAnsi(Wide);
  // Set before the message, so that the procedure that takes the text (a
  // Unicode edit, the caption's painting) already finds its characters.
  W->UnicodeText = Wide;
  return WinSend(Wnd, WM_SETTEXT, 0, LPARAM(Ansi.c_str())) ? TRUE : FALSE;
}

// The wide text counts only while converting it gives the current Text. If something else has set
// Text since, the copy is out of date and null is returned. The pointer leads into the window and
// must not be kept past a text change.
const WideString* WinValidUnicodeText(const TWindow& W) {
  if (W.UnicodeText.empty() || WideToAnsi(W.UnicodeText) != W.Text) return nullptr;
  return &W.UnicodeText;
}

WideString WinUnicodeText(const TWindow& W) {
  const WideString* U = WinValidUnicodeText(W);
  return U ? *U : AnsiToWide(W.Text);
}

BOOL IsWindowUnicode(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W && W->Unicode ? TRUE : FALSE;
}

WideString WindowWideTextOf(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W ? WinUnicodeText(*W) : WideString();
}

int GetWindowTextW(HWND Wnd, char16_t* Buffer, int MaxCount) {
  if (!Buffer || MaxCount <= 0) return 0;
  Buffer[0] = 0;
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Through the message first, so that a window that answers WM_GETTEXT
  // itself is read as it says.
  const int Len = GetWindowTextLengthA(Wnd);
  AnsiString Ansi(std::size_t(Len) + 1, '\0');
  Ansi.resize(std::size_t(GetWindowTextA(Wnd, Ansi.data(), Len + 1)));
  TWindow* W = WinPtr(Wnd);
  // The wide original is used only if the window answered with its stored text. A window that
  // answers with something of its own has that answer converted instead.
  const WideString* U = W && Ansi == W->Text ? WinValidUnicodeText(*W) : nullptr;
  const WideString Text = U ? *U : AnsiToWide(Ansi);
  // MaxCount counts the terminator, so at most MaxCount - 1 characters are copied.
  const std::size_t N = std::min<std::size_t>(Text.size(), std::size_t(MaxCount - 1));
  std::copy_n(Text.data(), N, Buffer);
  Buffer[N] = 0;
  return int(N);
}

int GetWindowTextLengthW(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const int Ansi = GetWindowTextLengthA(Wnd);
  // Fetched again because handling the length message may have destroyed the window.
  W = WinPtr(Wnd);
  if (const WideString* U = W && std::size_t(Ansi) == W->Text.size() ? WinValidUnicodeText(*W) : nullptr)
    return int(U->size());
  // An upper bound, as Windows allows: no more characters than bytes.
  return Ansi;
}

int GetWindowTextA(HWND Wnd, char* Buffer, int MaxCount) {
  if (!Buffer || MaxCount <= 0) return 0;
  // The buffer holds an empty string from the start, so it is readable even if the handle is bad
  // or the window writes nothing.
  Buffer[0] = 0;
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return int(WinSend(Wnd, WM_GETTEXT, WPARAM(MaxCount), LPARAM(Buffer)));
}

int GetWindowTextLengthA(HWND Wnd) {
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return int(WinSend(Wnd, WM_GETTEXTLENGTH, 0, 0));
}

AnsiString WindowTextOf(HWND Wnd) {
  // Reads the stored text without sending a message, so a window that answers WM_GETTEXT in its
  // own way is not asked.
  TWindow* W = WinPtr(Wnd);
  return W ? W->Text : AnsiString();
}

// --- placement ----------------------------------------------------------------------------------

BOOL GetWindowRect(HWND Wnd, TRect* R) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *R = WinScreenRect(*W);
  return TRUE;
}

BOOL GetClientRect(HWND Wnd, TRect* R) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !R) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *R = {0, 0, W->Client.Width(), W->Client.Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND Wnd, TPoint* P) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !P) return FALSE;
  TPoint O = WinClientOrigin(*W);
  P->X += O.X;
  P->Y += O.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND Wnd, TPoint* P) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !P) return FALSE;
  TPoint O = WinClientOrigin(*W);
  P->X -= O.X;
  P->Y -= O.Y;
  return TRUE;
}

int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count) {
  // A null window stands for the screen, whose origin is zero. Mapping from a client origin of
  // (110,130) to one of (100,100) adds 10 and 30 to each point.
  TPoint A, B;
  if (From) {
    TWindow* W = WinPtr(From);
    if (!W) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    A = WinClientOrigin(*W);
  }
  if (To) {
    TWindow* W = WinPtr(To);
    if (!W) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    B = WinClientOrigin(*W);
  }
  int Dx = A.X - B.X, Dy = A.Y - B.Y;
  for (UINT I = 0; Points && I < Count; ++I) {
    Points[I].X += Dx;
    Points[I].Y += Dy;
  }
  // An offset of zero also returns 0, so the last error is cleared on success to let callers tell
  // that apart from a bad handle.
  SetLastError(0);
  return int(MAKELONG(Dx, Dy));
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint) {
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0u : UINT(SWP_NOREDRAW)));
}

namespace {
// SetWindowPos's work. With ParentDamage the part of the parent that a
// child's move uncovers is added there instead of being invalidated at
// once, so a batch of moves repaints its parent once.
BOOL PositionWindow(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags,
                    std::vector<TRect>* ParentDamage) {
  TWindowRef W = WinLookup(Wnd);
  if (!W || Wnd == WinState().Desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool TopLevel = !W->Parent;
  if (!TopLevel) Flags |= SWP_NOACTIVATE;
  // A show request for a visible window, or a hide request for a hidden one, is dropped, so
  // Showing and Hiding below mean a real change.
  if (W->Style & WS_VISIBLE) Flags &= ~SWP_SHOWWINDOW;
  else Flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS Wp;
  Wp.hwnd = Wnd;
  Wp.hwndInsertAfter = InsertAfter;
  // The fields hold real numbers even where the caller left the move or size out, so the handler
  // of WM_WINDOWPOSCHANGING sees the rectangle that will result.
  Wp.x = (Flags & SWP_NOMOVE) ? W->Rect.Left : X;
  Wp.y = (Flags & SWP_NOMOVE) ? W->Rect.Top : Y;
  Wp.cx = (Flags & SWP_NOSIZE) ? W->Rect.Width() : std::max(0, Cx);
  Wp.cy = (Flags & SWP_NOSIZE) ? W->Rect.Height() : std::max(0, Cy);
  Wp.flags = Flags;
  if (!(Flags & SWP_NOSENDCHANGING)) {
    WinSend(Wnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&Wp));
    if (!IsWindow(Wnd)) return FALSE;
  }
  // The handler may have changed flags, place and size, so its values are used from here on and
  // the sizes are bounded again.
  Flags = Wp.flags;
  Wp.cx = std::max(0, Wp.cx);
  Wp.cy = std::max(0, Wp.cy);
  TRect OldRect = W->Rect;
  TRect OldScreen = WinScreenRect(*W);
  TRect NewRect = Bounds(Wp.x, Wp.y, Wp.cx, Wp.cy);
  bool Moved = NewRect.TopLeft() != OldRect.TopLeft();
  bool Sized = NewRect.Width() != OldRect.Width() || NewRect.Height() != OldRect.Height();
  // Marks what stayed the same, so the receiver of WM_WINDOWPOSCHANGED can tell it from what
  // changed.
  if (!Moved) Flags |= SWP_NOMOVE;
  if (!Sized) Flags |= SWP_NOSIZE;
  bool Showing = Flags & SWP_SHOWWINDOW;
  bool Hiding = Flags & SWP_HIDEWINDOW;

  bool ZChanged = false;
  if (!(Flags & SWP_NOZORDER)) {
    auto* L = SiblingList(*W);
    DWORD OldEx = W->ExStyle;
    if (TopLevel) {
      // Lifting owned windows may move others as well.
      std::vector<HWND> Before = L ? *L : std::vector<HWND>{};
      InsertZ(*W, Wp.hwndInsertAfter);
      if (!(Flags & SWP_NOOWNERZORDER)) LiftOwned(Wnd);
      ZChanged = (L && Before != *L) || OldEx != W->ExStyle;
    } else {
      // Only this window moves in the list: the order changed exactly when
      // its place did. No copy of a list of thousands of siblings.
      auto Place = [&] { return L ? std::find(L->begin(), L->end(), Wnd) - L->begin() : 0; };
      const auto Before = Place();
      InsertZ(*W, Wp.hwndInsertAfter);
      ZChanged = Place() != Before || OldEx != W->ExStyle;
    }
  }

  if (Sized || (Flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS P;
    // On the way in these are the new window, old window and old client rectangles; on the way out
    // the first is the new client area. All are in the parent's client coordinates, as Rect is.
    P.rgrc[0] = NewRect;
    P.rgrc[1] = OldRect;
    P.rgrc[2] = {OldRect.Left + W->Client.Left, OldRect.Top + W->Client.Top,
                 OldRect.Left + W->Client.Right, OldRect.Top + W->Client.Bottom};
    P.lppos = &Wp;
    // Stored before the message, so a handler that asks for the window's rectangle gets the new
    // size.
    W->Rect = NewRect;
    WinSend(Wnd, WM_NCCALCSIZE, TRUE, LPARAM(&P));
    if (!IsWindow(Wnd)) return FALSE;
    TRect C = P.rgrc[0];
    W->Client = {C.Left - NewRect.Left, C.Top - NewRect.Top,
                 std::max(C.Left, C.Right) - NewRect.Left, std::max(C.Top, C.Bottom) - NewRect.Top};
  }
  W->Rect = NewRect;
  if (Showing) W->Style |= WS_VISIBLE;
  if (Hiding) W->Style &= ~WS_VISIBLE;
  // Only a visible top-level window gets a surface here. FreeTree releases it, and so does
  // SetParent when the window leaves the top level.
  if (TopLevel && (W->Style & WS_VISIBLE)) SurfaceEnsure(*W);

  bool Changed = Moved || Sized || ZChanged || Showing || Hiding || (Flags & SWP_FRAMECHANGED);
  if (Changed && !(Flags & SWP_NOREDRAW)) {
    if (W->Style & WS_VISIBLE) {
      // Moving or restacking alone invalidates only child windows. A top-level window that keeps
      // its size is left to the Display call below.
      if (Showing || Sized || (Flags & SWP_FRAMECHANGED) || (!TopLevel && (Moved || ZChanged)))
        RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    if (!TopLevel && (Hiding || Moved || Sized) && W->Parent) {
      // Uncovered parts of the parent repaint; in parent client coordinates.
      TRect Old = OldRect;
      // The old rectangle is already in the parent's client coordinates, so it can be used as the
      // damaged area as it is. A hidden child that moves uncovers nothing.
      if (WinIsVisibleDeep(W->Parent) && (Hiding || (W->Style & WS_VISIBLE))) {
        if (ParentDamage)
          ParentDamage->push_back(Old);
        else
          RedrawWindow(W->Parent, &Old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
    }
  }
  (void)OldScreen;
  if (TopLevel) Display().WindowChanged(Wnd);

  if (Hiding) {
    // A hidden child must not keep the focus, so it goes to the parent; a hidden top-level window
    // that was active hands activation on.
    HWND Focus = GetFocus();
    if (Focus && WinIsDescendant(Wnd, Focus) && !TopLevel) SetFocus(W->Parent);
    if (TopLevel && GetActiveWindow() == Wnd) WinActivateNext(Wnd);
  }
  if (Changed) {
    Wp.flags = Flags;
    WinSend(Wnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&Wp));
    // The window was placed before its handler destroyed it, so the call still counts as done.
    if (!IsWindow(Wnd)) return TRUE;
  }
  // Activation comes last, when position, order and visibility are settled. Child windows never
  // get here, as SWP_NOACTIVATE was set for them at the start.
  if (TopLevel && !(Flags & SWP_NOACTIVATE) && (W->Style & WS_VISIBLE) && !W->MessageOnly &&
      !(W->ExStyle & WS_EX_NOACTIVATE))
    WinActivate(Wnd, WA_ACTIVE);
  return TRUE;
}
}  // namespace

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  return PositionWindow(Wnd, InsertAfter, X, Y, Cx, Cy, Flags, nullptr);
}

// --- batched placement ------------------------------------------------------------------------------

namespace {
// A batch lives in the window state, so a reset frees what a caller left open.
TDeferredPositions* FindBatch(HDWP Dwp) {
  auto& Batches = WinState().DeferredPositions;
  auto It = Batches.find(reinterpret_cast<std::uintptr_t>(Dwp));
  return It == Batches.end() ? nullptr : &It->second;
}

void FreeBatch(HDWP Dwp) { WinState().DeferredPositions.erase(reinterpret_cast<std::uintptr_t>(Dwp)); }
}  // namespace

HDWP BeginDeferWindowPos(int NumWindows) {
  if (NumWindows < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& St = WinState();
  const std::uintptr_t Key = St.NextDeferredPositions++;
  // The count is only a hint for reserving memory, held to 65536 so a huge value does not claim it
  // all at once. The batch can still grow past it.
  St.DeferredPositions[Key].Entries.reserve(std::size_t(std::min(NumWindows, 1 << 16)));
  return reinterpret_cast<HDWP>(Key);
}

HDWP DeferWindowPos(HDWP Dwp, HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  TDeferredPositions* B = FindBatch(Dwp);
  if (!B) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  TWindow* W = WinPtr(Wnd);
  // Every window of a batch has the same parent; a failure ends the batch,
  // and the caller must not end it again.
  if (!W || W->Destroyed || Wnd == WinState().Desktop) {
    FreeBatch(Dwp);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The first window sets the parent of the batch. EndDeferWindowPos repaints one parent, so a
  // window with another one cannot join.
  if (!B->Entries.empty() && B->Parent != W->Parent) {
    FreeBatch(Dwp);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  B->Parent = W->Parent;
  // A second request for the same window updates the first: what it does
  // not leave alone replaces what the first asked for.
  auto Found = B->Index.find(Wnd);
  if (Found == B->Index.end()) {
    B->Index.emplace(Wnd, B->Entries.size());
    B->Entries.push_back({Wnd, InsertAfter, X, Y, Cx, Cy, Flags});
    return Dwp;
  }
  // A first call that moves to (10,20) with SWP_NOSIZE and a second that sizes to 100 by 50 with
  // SWP_NOMOVE leave one entry with both and neither flag.
  WINDOWPOS& E = B->Entries[Found->second];
  if (!(Flags & SWP_NOZORDER)) {
    E.hwndInsertAfter = InsertAfter;
    E.flags &= ~UINT(SWP_NOZORDER);
  }
  if (!(Flags & SWP_NOMOVE)) {
    E.x = X;
    E.y = Y;
    E.flags &= ~UINT(SWP_NOMOVE);
  }
  if (!(Flags & SWP_NOSIZE)) {
    E.cx = Cx;
    E.cy = Cy;
    E.flags &= ~UINT(SWP_NOSIZE);
  }
  // These bits always come from the latest call, while the place, size and order of an earlier
  // call stay unless the new one sets them.
  constexpr UINT Carried = SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED | SWP_NOREDRAW;
  E.flags = (E.flags & ~Carried) | (Flags & Carried);
  if (!(Flags & SWP_NOACTIVATE)) E.flags &= ~UINT(SWP_NOACTIVATE);
  return Dwp;
}

BOOL EndDeferWindowPos(HDWP Dwp) {
  TDeferredPositions* B = FindBatch(Dwp);
  if (!B) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The batch leaves the table first: a window procedure that starts or
  // ends batches of its own while these moves run cannot touch this one.
  TDeferredPositions Batch = std::move(*B);
  FreeBatch(Dwp);
  std::vector<TRect> Damage;
  for (const WINDOWPOS& E : Batch.Entries)
    if (IsWindow(E.hwnd)) PositionWindow(E.hwnd, E.hwndInsertAfter, E.x, E.y, E.cx, E.cy, E.flags, &Damage);
  // What the moved windows uncovered in their parent, repainted once.
  if (!Damage.empty() && Batch.Parent && WinIsVisibleDeep(Batch.Parent)) {
    HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
    // Writes the union of the uncovered rectangles straight into the region object. The region
    // belongs to this function and is deleted after the repaint.
    if (auto* O = GdiLookupAs<TRegionObject>(Rgn)) O->Data = TRegionData::Union(std::move(Damage));
    RedrawWindow(Batch.Parent, nullptr, Rgn, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    DeleteObject(Rgn);
  }
  return TRUE;
}

BOOL BringWindowToTop(HWND Wnd) {
  return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns the command into style bits, a rectangle and SetWindowPos flags, with one SetWindowPos
// call at the end. The result says whether the window was visible before, not whether the call
// worked.
BOOL ShowWindow(HWND Wnd, int Cmd) {
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool WasVisible = W->Style & WS_VISIBLE;
  bool Child = W->Parent != nullptr;
  UINT Swp = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  WPARAM SizeType = SIZE_RESTORED;
  bool Activate = false;
  switch (Cmd) {
    case SW_HIDE:
      if (!WasVisible) return FALSE;
      WinSend(Wnd, WM_SHOWWINDOW, FALSE, 0);
      if (!IsWindow(Wnd)) return TRUE;
      SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, Swp | SWP_HIDEWINDOW | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      // The rectangle is saved only from the normal state. Going from maximised to minimised must
      // not overwrite it with the maximised size, or restoring would bring back the wrong one.
      if (!(W->Style & (WS_MINIMIZE | WS_MAXIMIZE))) W->NormalRect = W->Rect;
      W->Style = (W->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      SizeType = SIZE_MINIMIZED;
      // The move and size flags are lifted so the rectangle chosen below applies, and
      // SWP_FRAMECHANGED has the client area worked out again even if the size is unchanged.
      Swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
      Swp |= SWP_FRAMECHANGED;
      Activate = Cmd == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      if (!(W->Style & (WS_MINIMIZE | WS_MAXIMIZE))) W->NormalRect = W->Rect;
      W->Style = (W->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      SizeType = SIZE_MAXIMIZED;
      Swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
      Swp |= SWP_FRAMECHANGED;
      Activate = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      // A window already in its normal state keeps its place; only a minimised or maximised one
      // goes back to NormalRect.
      if (W->Style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        W->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        Swp &= ~(SWP_NOMOVE | SWP_NOSIZE);
        Swp |= SWP_FRAMECHANGED;
      }
      Activate = true;
      break;
    case SW_SHOW: Activate = true; break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  if (!WasVisible) {
    WinSend(Wnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(Wnd)) return FALSE;
    Swp |= SWP_SHOWWINDOW;
  }
  // Showing with activation also raises the window, because HWND_TOP below then counts. Without
  // activation, and for children, the order stays as it is.
  if (!Activate || Child) Swp |= SWP_NOACTIVATE;
  else Swp &= ~SWP_NOZORDER;
  TRect R = W->Rect;
  if (SizeType == SIZE_MAXIMIZED) {
    TRect Work = GetWorkAreaRect();
    R = Work;
    if (!Child) {
      int Fx = W->Rect.Width() - W->Client.Width(), Fy = W->Rect.Height() - W->Client.Height();
      (void)Fx;
      (void)Fy;
      MINMAXINFO Mmi;
      // The frame is pushed outside the work area. With a 4 pixel frame and a 1024 by 740 area at
      // the origin, the window starts at (-4,-4) and measures 1032 by 748, unless it answers the
      // message with other values.
      Mmi.ptMaxSize = {Work.Width() + 2 * GetSystemMetrics(SM_CXFRAME),
                       Work.Height() + 2 * GetSystemMetrics(SM_CYFRAME)};
      Mmi.ptMaxPosition = {Work.Left - GetSystemMetrics(SM_CXFRAME),
                           Work.Top - GetSystemMetrics(SM_CYFRAME)};
      Mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      Mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      WinSend(Wnd, WM_GETMINMAXINFO, 0, LPARAM(&Mmi));
      if (!IsWindow(Wnd)) return FALSE;
      R = Bounds(Mmi.ptMaxPosition.X, Mmi.ptMaxPosition.Y, Mmi.ptMaxSize.X, Mmi.ptMaxSize.Y);
    } else if (TWindow* P = WinPtr(W->Parent)) {
      // A maximised child fills its parent's client area, frame included.
      R = {0, 0, P->Client.Width(), P->Client.Height()};
    }
  } else if (SizeType == SIZE_MINIMIZED) {
    // A minimised window is parked far off the screen. NormalRect keeps the place it returns to.
    R = Bounds(-32000, -32000, GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED));
  } else if (!(Swp & SWP_NOSIZE)) {
    R = W->NormalRect;
  }
  SetWindowPos(Wnd, HWND_TOP, R.Left, R.Top, R.Width(), R.Height(), Swp);
  return WasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND Wnd) { return WinIsVisibleDeep(Wnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W && (W->Style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W && (W->Style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND Wnd, WINDOWPLACEMENT* P) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !P) return FALSE;
  P->flags = 0;
  P->showCmd = !(W->Style & WS_VISIBLE)    ? SW_HIDE
               : (W->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
               : (W->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  P->ptMinPosition = {-1, -1};
  P->ptMaxPosition = {-1, -1};
  // While the window is minimised or maximised Rect holds that state's rectangle, so the saved
  // normal one is reported instead.
  P->rcNormalPosition = (W->Style & (WS_MINIMIZE | WS_MAXIMIZE)) ? W->NormalRect : W->Rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND Wnd, const WINDOWPLACEMENT* P) {
  TWindowRef W = WinLookup(Wnd);
  if (!W || !P) return FALSE;
  // Stored even when the window is minimised or maximised now, so a later restore, including one
  // asked for by showCmd below, goes to the new rectangle.
  W->NormalRect = P->rcNormalPosition;
  if (!(W->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    const TRect& R = P->rcNormalPosition;
    SetWindowPos(Wnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(Wnd, int(P->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(TRect* R, DWORD Style, BOOL Menu, DWORD ExStyle) {
  if (!R) return FALSE;
  // Measures the frame on a throwaway window of 1000 by 1000 that never enters the table. A client
  // area of (4,27)-(996,996) moves the left edge out by 4, the top by 27, and the right and bottom
  // by 4 each.
  TWindow Probe;
  Probe.Style = Style;
  Probe.ExStyle = ExStyle;
  // A non-zero Id stands for a menu here, as it does for a top-level window made by
  // CreateWindowExA.
  Probe.Id = Menu ? 1 : 0;
  TRect Outer = Bounds(0, 0, 1000, 1000);
  TRect C = NcClientFromWindow(Probe, Outer);
  // The scroll bars are not part of the adjustment, as on Windows.
  if (Style & WS_VSCROLL) C.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (Style & WS_HSCROLL) C.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  R->Left -= C.Left - Outer.Left;
  R->Top -= C.Top - Outer.Top;
  R->Right += Outer.Right - C.Right;
  R->Bottom += Outer.Bottom - C.Bottom;
  return TRUE;
}

BOOL AdjustWindowRect(TRect* R, DWORD Style, BOOL Menu) { return AdjustWindowRectEx(R, Style, Menu, 0); }

// --- regions -----------------------------------------------------------------------------------

int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw) {
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The window takes over the region: it is deleted when another replaces it or when the window is
  // freed, so the caller must not delete it. Passing the same handle again keeps it, and null
  // removes the shape.
  if (W->WindowRgn && W->WindowRgn != Rgn) DeleteObject(W->WindowRgn);
  W->WindowRgn = Rgn;
  if (!W->Parent) Display().WindowChanged(Wnd);
  if (Redraw && (W->Style & WS_VISIBLE))
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return 1;
}

int GetWindowRgn(HWND Wnd, HRGN Rgn) {
  TWindow* W = WinPtr(Wnd);
  if (!W || !W->WindowRgn || !Rgn) return ERROR;
  // Copies into the caller's region, so the window's own handle is never handed out.
  return CombineRgn(Rgn, W->WindowRgn, nullptr, RGN_COPY);
}

// --- hit testing ------------------------------------------------------------------------------

namespace {
bool InWindowShape(const TWindow& W, TPoint Screen) {
  TRect R = WinScreenRect(W);
  if (!R.Contains(Screen)) return false;
  // The region is relative to the window's corner. For a window at (100,50) the screen point
  // (110,60) is tested as (10,10).
  if (W.WindowRgn) return PtInRegion(W.WindowRgn, Screen.X - R.Left, Screen.Y - R.Top);
  return true;
}
}  // namespace

HWND WindowFromPoint(TPoint Pt) {
  // Top-level first, then down through enabled, visible children; a window
  // answering HTTRANSPARENT passes the point to the next one below it.
  std::vector<HWND> Candidates;
  // Gathers the windows under the point first and asks them later, so a hit-test handler that
  // changes the tree does not disturb this walk.
  std::function<void(HWND)> Collect = [&](HWND H) {
    TWindow* W = WinPtr(H);
    if (!W) return;
    for (HWND C : W->Children) {
      TWindow* CW = WinPtr(C);
      if (!CW || !(CW->Style & WS_VISIBLE) || !InWindowShape(*CW, Pt)) continue;
      // A disabled child is passed over together with its own children, so the point falls to what
      // lies behind it, in the end its parent.
      if ((CW->Style & WS_DISABLED) && (CW->Style & WS_CHILD)) continue;
      // The children are collected before the window itself, so the deepest comes first. With A
      // holding B, both in front of C, the order is B, A, C. Children are looked at only when the
      // point is in the client area, since they are clipped to it.
      if (WinScreenClient(*CW).Contains(Pt)) Collect(C);
      Candidates.push_back(C);
    }
  };
  Collect(GetDesktopWindow());
  for (HWND H : Candidates) {
    if (!IsWindow(H)) continue;
    TWindow* W = WinPtr(H);
    // A disabled window that is not a child still takes the point, without being asked, so the
    // click does not reach the windows below it.
    if (W->Style & WS_DISABLED) return H;
    LRESULT Hit = WinSend(H, WM_NCHITTEST, 0, MAKELPARAM(Pt.X, Pt.Y));
    if (Hit != HTTRANSPARENT) return H;
  }
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND Parent, TPoint Pt, UINT Flags) {
  TWindow* P = WinPtr(Parent);
  if (!P) return nullptr;
  // Pt is in the parent's client coordinates. Outside the client area the answer is null; inside
  // it with no matching child the answer is the parent itself.
  if (!TRect(0, 0, P->Client.Width(), P->Client.Height()).Contains(Pt)) return nullptr;
  for (HWND C : P->Children) {
    TWindow* W = WinPtr(C);
    if (!W) continue;
    if ((Flags & CWP_SKIPINVISIBLE) && !(W->Style & WS_VISIBLE)) continue;
    if ((Flags & CWP_SKIPDISABLED) && (W->Style & WS_DISABLED)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (W->ExStyle & WS_EX_TRANSPARENT)) continue;
    // Only direct children are tested, topmost first and by their rectangle; a window region plays
    // no part.
    if (W->Rect.Contains(Pt)) return C;
  }
  return Parent;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint Pt) { return ChildWindowFromPointEx(Parent, Pt, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND Parent, TPoint Pt) {
  return ChildWindowFromPointEx(Parent, Pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// --- reset -----------------------------------------------------------------------------------------

namespace {
// Outlives every reset: the layers above register once.
std::vector<void (*)()>& ResetHooks() {
  static std::vector<void (*)()> Hooks;
  return Hooks;
}
}  // namespace

void AddWindowSystemResetHook(void (*Hook)()) {
  auto& Hooks = ResetHooks();
  // A null or already listed hook is ignored, so a layer may register more than once and still be
  // called once per reset.
  if (Hook && std::find(Hooks.begin(), Hooks.end(), Hook) == Hooks.end()) Hooks.push_back(Hook);
}

void ResetWindowSystem() {
  // The hooks run first, while the windows and the state they may want to look at still exist.
  for (auto* Hook : ResetHooks()) Hook();
  auto& St = WinState();
  // Destroying a top-level window takes its children and owned windows along. Handles from the
  // copied list that died that way are simply refused.
  for (HWND H : WinTopLevels()) DestroyWindow(H);
  // Catches what is in no top-level list, such as message-only windows. The desktop is left, since
  // its handle carries over to the new state.
  for (HWND H : WinAllWindows())
    if (H != St.Desktop) DestroyWindow(H);
  ClipboardReset();  // frees the data it holds
  HotKeysReset();    // gives up the desktop's grabs
  // Must be the last step: the destruction above works on the old state, and the reference St is
  // invalid once this returns.
  WinStateRenew();
}
