/*
 * Turns raw mouse and keyboard events into window messages and keeps the focus, activation,
 * capture, caret and key state that decide where they go. The Queue functions update the async key
 * state at once and append raw events; InputRetrieve later finds the target, runs the hooks and,
 * when it removes an event, brings the thread's key state up to it. All of this state lives in
 * WinState. Messages are sent in the middle of the work, and their handlers may destroy windows,
 * move the focus or queue input, so handles and queue positions are checked again afterwards.
 */
#include "platform/win/Input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Display.h"
#include "platform/win/Hooks.h"
#include "platform/win/HeldKeys.h"
#include "platform/win/HotKeys.h"
#include "platform/win/KeyboardLayouts.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {

bool Down(const BYTE* S, int Vk) { return S[Vk & 0xFF] & 0x80; }

// Key state of one key and its left/right twins move together.
void SetKey(BYTE* S, int Vk, bool IsDown, bool Toggle) {
  // The toggle bit flips only on the change from up to down, so auto-repeat can't switch Caps Lock
  // back. From 0x00 a press gives 0x81, a repeat leaves 0x81, the release gives 0x01 and the next
  // press 0x80.
  auto One = [&](int K) {
    if (IsDown) {
      if (Toggle && !(S[K] & 0x80)) S[K] ^= 0x01;
      S[K] |= 0x80;
    } else {
      S[K] &= ~0x80;
    }
  };
  One(Vk);
  switch (Vk) {
    // A plain code also moves the left key, and a left or right code also moves the plain one, so
    // KeysFrom can test the plain codes alone.
    case VK_SHIFT: One(0xA0); break;
    case VK_CONTROL: One(0xA2); break;
    case VK_MENU: One(0xA4); break;
    case 0xA0: case 0xA1: One(VK_SHIFT); break;
    case 0xA2: case 0xA3: One(VK_CONTROL); break;
    case 0xA4: case 0xA5: One(VK_MENU); break;
    default: break;
  }
}

WPARAM KeysFrom(const BYTE* S) {
  WPARAM K = 0;
  if (Down(S, VK_LBUTTON)) K |= MK_LBUTTON;
  if (Down(S, VK_RBUTTON)) K |= MK_RBUTTON;
  if (Down(S, VK_MBUTTON)) K |= MK_MBUTTON;
  if (Down(S, VK_SHIFT)) K |= MK_SHIFT;
  if (Down(S, VK_CONTROL)) K |= MK_CONTROL;
  return K;
}

const int ButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// Shift, Ctrl, Alt (each with its left and right keys) and the Windows keys.
const int ModifierKeys[] = {VK_SHIFT, 0xA0, 0xA1, VK_CONTROL, 0xA2, 0xA3, VK_MENU, 0xA4, 0xA5, VK_LWIN, VK_RWIN};

// The modifier keys down in S, a bit per entry of ModifierKeys.
WORD ModifiersHeld(const BYTE* S) {
  // The bit number is the index in ModifierKeys, and its 11 entries fit a WORD. A left Ctrl press
  // sets VK_CONTROL (entry 3) and 0xA2 (entry 4), which gives 0x18.
  WORD M = 0;
  for (std::size_t I = 0; I < std::size(ModifierKeys); ++I)
    if (Down(S, ModifierKeys[I])) M |= WORD(1u << I);
  return M;
}

// Vk's bit in ModifiersHeld; 0 for a key that is no modifier.
WORD ModifierBit(int Vk) {
  for (std::size_t I = 0; I < std::size(ModifierKeys); ++I)
    if (ModifierKeys[I] == (Vk & 0xFF)) return WORD(1u << I);
  return 0;
}

// Set-1 scan codes of the keys a test types; 0 for the rest.
UINT ScanOf(UINT Vk) {
  // CookKey comes here only for events that bring no scan code. The arrow and Home group shares
  // its codes with the numeric pad, so those keys also need the extended flag from Extended.
  static const struct { BYTE Vk, Scan; } Map[] = {
      {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
      {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {0xBD, 0x0C},
      {0xBB, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12},
      {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18},
      {'P', 0x19}, {0xDB, 0x1A}, {0xDD, 0x1B}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D},
      {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23},
      {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {0xBA, 0x27}, {0xDE, 0x28}, {0xC0, 0x29},
      {VK_SHIFT, 0x2A}, {0xDC, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},
      {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {0xBC, 0x33}, {0xBE, 0x34}, {0xBF, 0x35},
      {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {0x70, 0x3B}, {0x71, 0x3C},
      {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42},
      {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58}, {VK_HOME, 0x47}, {VK_UP, 0x48},
      {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F}, {VK_DOWN, 0x50},
      {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_APPS, 0x5D},
  };
  for (auto& E : Map)
    if (E.Vk == Vk) return E.Scan;
  return 0;
}

bool Extended(UINT Vk) {
  switch (Vk) {
    case VK_HOME: case VK_UP: case VK_PRIOR: case VK_LEFT: case VK_RIGHT: case VK_END:
    case VK_DOWN: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
      return true;
    default: return false;
  }
}

bool InShape(const TWindow& W, TPoint Pt) {
  TRect R = WinScreenRect(W);
  if (!R.Contains(Pt)) return false;
  // The region is relative to the window's top left corner, so the screen point is shifted before
  // the test.
  if (W.WindowRgn) return PtInRegion(W.WindowRgn, Pt.X - R.Left, Pt.Y - R.Top);
  return true;
}

// Mouse target: the top-level window under Pt, then its deepest visible,
// enabled child; HTTRANSPARENT passes to the next candidate. A disabled
// top-level window takes the message with HTERROR and no WM_NCHITTEST.
bool HitTarget(TPoint Pt, HWND& Target, int& Hit) {
  // The candidates are gathered before any message is sent: a WM_NCHITTEST handler may create or
  // destroy windows, which would upset a walk over Children.
  std::vector<HWND> Cands;
  std::function<void(HWND)> Collect = [&](HWND H) {
    TWindow* W = WinPtr(H);
    if (!W) return;
    for (HWND C : W->Children) {
      TWindow* CW = WinPtr(C);
      if (!CW || !(CW->Style & WS_VISIBLE) || !InShape(*CW, Pt)) continue;
      if (CW->Style & WS_DISABLED) {
        if (!(CW->Style & WS_CHILD)) {
          Cands.push_back(C);
          return;
        }
        // A disabled child is skipped with its whole subtree, so the mouse falls to a sibling
        // behind it or to the parent.
        continue;
      }
      // Children count only inside the parent's client area; over the border the window itself is
      // the candidate. Recursing before the push puts the deepest window first in the list.
      if (WinScreenClient(*CW).Contains(Pt)) Collect(C);
      Cands.push_back(C);
      if (!(CW->Style & WS_CHILD)) return;  // only the topmost top-level window
    }
  };
  Collect(GetDesktopWindow());
  for (HWND H : Cands) {
    TWindow* W = WinPtr(H);
    if (!W) continue;
    if (W->Style & WS_DISABLED) {
      Target = H;
      Hit = HTERROR;
      return true;
    }
    LRESULT R = WinSend(H, WM_NCHITTEST, 0, MAKELPARAM(Pt.X, Pt.Y));
    // The handler may have destroyed the window it was asked about, and the next candidate is
    // tried then.
    if (!IsWindow(H)) continue;
    if (R == HTTRANSPARENT) continue;
    Target = H;
    Hit = int(R);
    return true;
  }
  return false;
}

void CheckLeave(HWND Target, int Hit) {
  auto& St = WinState();
  if (!St.TrackLeave) return;
  bool NonClient = St.TrackFlags & TME_NONCLIENT;
  // Tracking lasts while the pointer stays in the requested area of the same window. With client
  // tracking, a move onto the window's own caption (HTCAPTION) already ends it.
  bool Stay = Target == St.TrackLeave && (NonClient ? Hit != HTCLIENT : Hit == HTCLIENT);
  if (Stay) return;
  HWND H = St.TrackLeave;
  // Cleared before the post because a request yields one leave message; the window has to ask
  // again for another.
  St.TrackLeave = nullptr;
  St.TrackFlags = 0;
  if (IsWindow(H)) PostMessageA(H, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

UINT HoverParam(UINT Action) {
  UINT V = 0;
  SystemParametersInfoA(Action, 0, &V, 0);
  return V;
}

// The hover rectangle: the system's hover size centred on the point.
TRect HoverRectAt(TPoint Pt) {
  // The right edge is the left edge plus the full width, so an odd size loses no pixel: width 5 at
  // X = 10 gives 8 to 13.
  int W = int(HoverParam(SPI_GETMOUSEHOVERWIDTH)), H = int(HoverParam(SPI_GETMOUSEHOVERHEIGHT));
  return TRect{Pt.X - W / 2, Pt.Y - H / 2, Pt.X - W / 2 + W, Pt.Y - H / 2 + H};
}

// A mouse event ends hover tracking when it lands elsewhere (another window
// or the other area) and restarts the wait when it leaves the hover
// rectangle, so the message comes only after the pointer has rested.
void CheckHover(HWND Target, int Hit, const TRawInput& E) {
  auto& H = WinState().Hover;
  if (!H.Wnd) return;
  // HTERROR counts as the client area here, since a disabled window's mouse messages keep their
  // client form.
  bool Stay = Target == H.Wnd && (H.NonClient ? Hit != HTCLIENT : Hit == HTCLIENT || Hit == HTERROR);
  if (!Stay) {
    H = {};
    return;
  }
  if (!H.Rect.Contains(E.Pt)) {
    // The new rectangle is centred on this point, and the wait runs from the event's time rather
    // than from the moment it is read.
    H.Rect = HoverRectAt(E.Pt);
    H.Due = E.Time + H.Time;
  }
}

// Turns a raw mouse event into its message (target, hit code, double
// clicks). False when nothing of the application is under the point.
bool CookMouse(TRawInput& E) {
  auto& St = WinState();
  HWND Target = nullptr;
  int Hit = HTCLIENT;
  // The wheel goes to the focus window, or to the active one without a focus, wherever the pointer
  // is. It skips hit testing and the leave and hover checks, and its position stays in screen
  // coordinates.
  if (E.Kind == TRawInput::Wheel) {
    Target = St.Focus && IsWindow(St.Focus) ? St.Focus : St.Active;
    if (!IsWindow(Target)) return false;
    E.Msg.hwnd = Target;
    E.Msg.message = WM_MOUSEWHEEL;
    E.Msg.wParam = MAKEWPARAM(int(E.Keys), E.Delta);
    E.Msg.lParam = MAKELPARAM(E.Pt.X, E.Pt.Y);
    E.Hit = HTCLIENT;
    return true;
  }
  // Under capture there is no hit test and Hit stays HTCLIENT, so the window gets client messages
  // even for points outside it, with coordinates that may be negative.
  if (St.Capture && IsWindow(St.Capture)) {
    Target = St.Capture;
  } else if (!HitTarget(E.Pt, Target, Hit)) {
    CheckLeave(nullptr, HTNOWHERE);
    CheckHover(nullptr, HTNOWHERE, E);
    return false;
  }
  CheckLeave(Target, Hit);
  CheckHover(Target, Hit, E);
  St.LastMouseWnd = Target;
  // A disabled window's messages keep their client form (HTERROR says why).
  bool Client = Hit == HTCLIENT || Hit == HTERROR;
  UINT Msg;
  if (E.Kind == TRawInput::Move) {
    Msg = Client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    // A button's down, up and double-click messages are consecutive numbers, three to a button.
    // Button 1 in the client area gives 0x0201 + 3 = 0x0204, WM_RBUTTONDOWN; its release is 0x0205
    // and its double click 0x0206.
    UINT Base = (Client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN) + UINT(E.Button) * 3;
    if (E.Kind == TRawInput::Up) {
      Msg = Base + 1;
    } else {
      Msg = Base;
      TWindow* W = WinPtr(Target);
      // Client double clicks need CS_DBLCLKS in the window class, but those in the non-client area
      // do not.
      bool Allowed = !Client || (W && W->Class && (W->Class->Style & CS_DBLCLKS));
      auto& C = St.Click;
      // The second press must hit the same window with the same button and area, in time and close
      // by: a system size of 4 allows 2 pixels either way. The unsigned time difference stays
      // right when the tick count wraps.
      if (Allowed && C.Valid && C.Wnd == Target && C.Msg == Base &&
          DWORD(E.Time - C.Time) <= GetDoubleClickTime() &&
          std::abs(E.Pt.X - C.Pt.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
          std::abs(E.Pt.Y - C.Pt.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        Msg = Base + 2;
        // The pair is used up, so three quick presses read as down, double click, down.
        C.Valid = false;
      } else {
        C = {Target, Base, E.Pt, E.Time, true};
      }
    }
  }
  E.Msg.hwnd = Target;
  E.Msg.message = Msg;
  E.Hit = Hit;
  // Client messages carry the held buttons and client coordinates, non-client ones the hit code
  // and screen coordinates.
  if (Client) {
    TPoint P = E.Pt;
    ScreenToClient(Target, &P);
    E.Msg.wParam = E.Keys;
    E.Msg.lParam = MAKELPARAM(P.X, P.Y);
  } else {
    E.Msg.wParam = WPARAM(std::intptr_t(Hit));
    E.Msg.lParam = MAKELPARAM(E.Pt.X, E.Pt.Y);
  }
  return true;
}

bool CookKey(TRawInput& E) {
  auto& St = WinState();
  HWND Target = St.Focus && IsWindow(St.Focus) ? St.Focus : nullptr;
  bool NoFocus = !Target;
  // Without a focus window the active window gets the key, but in its system form (NoFocus below).
  // With neither, the event is discarded.
  if (!Target) Target = St.Active && IsWindow(St.Active) ? St.Active : nullptr;
  if (!Target) return false;
  bool Alt = E.Alt, Ctrl = E.Ctrl;
  // Ctrl with Alt is left out because many keyboard layouts use that pair as AltGr to type
  // characters.
  bool Sys = (Alt && !Ctrl) || E.Vk == 0x79 /*F10*/ || NoFocus;
  bool Up = E.Kind == TRawInput::KeyUp;
  E.Msg.hwnd = Target;
  E.Msg.message = Up ? (Sys ? WM_SYSKEYUP : WM_KEYUP) : (Sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
  E.Msg.wParam = E.Vk;
  // Read from the thread's state, not the async one: the async state already includes this press
  // and would make a first press look like a repeat.
  bool WasDown = Down(St.KeyState, E.Vk);
  // A scan code passed in holds the extended flag in bit 8: 0x148 means code 0x48 with the flag
  // set.
  UINT Scan = E.Scan ? (E.Scan & 0xFF) : ScanOf(E.Vk);
  bool Ext = E.Scan ? (E.Scan & 0x100) != 0 : Extended(E.Vk);
  // Repeat count 1, scan code from bit 16, extended flag in bit 24, Alt in 29, previous state in
  // 30 and release in 31. Scan 0x148 pressed without Alt gives 0x01480001, and its release
  // 0xC1480001.
  DWORD Data = 1 | (Scan << 16) | (Ext ? 1u << 24 : 0) |
               (Alt && !Ctrl ? 1u << 29 : 0) | ((Up || WasDown) ? 1u << 30 : 0) | (Up ? 1u << 31 : 0);
  // Passing through a signed 32-bit value keeps a release negative where LPARAM is 64 bits wide.
  E.Msg.lParam = LPARAM(std::int32_t(Data));
  return true;
}

bool IsKey(const TRawInput& E) { return E.Kind == TRawInput::KeyDown || E.Kind == TRawInput::KeyUp; }

// A raw mouse event has no message number until it is cooked, so the range is tested against this
// list first and against the real number afterwards.
bool RangeHasMouse(UINT Min, UINT Max) {
  for (UINT M : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_LBUTTONDBLCLK),
                 UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP), UINT(WM_MBUTTONDOWN), UINT(WM_MBUTTONUP),
                 UINT(WM_MOUSEWHEEL), UINT(WM_NCMOUSEMOVE), UINT(WM_NCLBUTTONDOWN), UINT(WM_NCLBUTTONUP)})
    if (WinRangeIncludes(Min, Max, M)) return true;
  return false;
}
}  // namespace

// --- retrieval ---------------------------------------------------------------------------

bool InputPending() { return !WinState().Input.empty(); }

// Walks the queue from the oldest event, cooks raw ones on the way and returns the first that
// passes the window and range filters. With Remove false the returned event stays queued, but one
// that a hook or an activation eats is dropped either way.
bool InputRetrieve(MSG& Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  auto& St = WinState();
  const HWND ThreadOnly = HandleFromInt<HWND>(-1);
  // A filter of -1 asks for messages that belong to no window, and input always has a target
  // window.
  if (Filter == ThreadOnly) return false;
  bool WantKeys = WinRangeIncludes(Min, Max, WM_KEYDOWN) || WinRangeIncludes(Min, Max, WM_KEYUP) ||
                  WinRangeIncludes(Min, Max, WM_SYSKEYDOWN) || WinRangeIncludes(Min, Max, WM_SYSKEYUP);
  bool WantMouse = RangeHasMouse(Min, Max);
  std::size_t I = 0;
  while (I < St.Input.size()) {
    if (IsKey(St.Input[I]) ? !WantKeys : !WantMouse) {
      ++I;
      continue;
    }
    // The cooked result is stored, so an event is not cooked again after a peek. CookMouse records
    // presses in Click; a second pass would find the press itself there and turn it into a double
    // click.
    if (!St.Input[I].Processed) {
      TRawInput Copy = St.Input[I];
      bool Ok = IsKey(Copy) ? CookKey(Copy) : CookMouse(Copy);
      // Cooking may send messages, which may queue input: find it again.
      if (I >= St.Input.size()) return false;
      if (!Ok) {
        St.Input.erase(St.Input.begin() + std::ptrdiff_t(I));
        continue;
      }
      Copy.Processed = true;
      St.Input[I] = Copy;
    }
    TRawInput E = St.Input[I];
    if (!IsWindow(E.Msg.hwnd) || !(Filter == nullptr || E.Msg.hwnd == Filter || IsChild(Filter, E.Msg.hwnd)) ||
        !WinRangeIncludes(Min, Max, E.Msg.message)) {
      // Events for a dead window can never be delivered and go; those that merely fail the filter
      // stay for a later call.
      if (!IsWindow(E.Msg.hwnd)) {
        St.Input.erase(St.Input.begin() + std::ptrdiff_t(I));
        continue;
      }
      ++I;
      continue;
    }
    auto Drop = [&] {
      // The event may have moved while messages were sent: erase by identity.
      for (std::size_t J = 0; J < St.Input.size(); ++J)
        if (St.Input[J].Time == E.Time && St.Input[J].Kind == E.Kind && St.Input[J].Pt == E.Pt &&
            St.Input[J].Vk == E.Vk && St.Input[J].Msg.message == E.Msg.message) {
          St.Input.erase(St.Input.begin() + std::ptrdiff_t(J));
          return;
        }
    };
    if (Remove) {
      // The thread's key state follows what the thread has read: the
      // modifiers that went up unseen after the last press read go up now.
      for (int Vk = 0; Vk < 256; ++Vk)
        if (St.UpAtNextRead.test(std::size_t(Vk))) St.KeyState[Vk] &= ~0x80;
      // Set after the loop above has used the old value: the modifiers released after this event
      // stay down while it is handled and go up when the next one is removed.
      St.UpAtNextRead = E.UpAfter;
      // Lets GetAsyncKeyState answer with the modifiers of this key while later input waits; a
      // mouse event clears it.
      St.ReadKeyModifiers = IsKey(E) ? std::optional<WORD>(E.Modifiers) : std::nullopt;
      if (IsKey(E)) SetKey(St.KeyState, E.Vk, E.Kind == TRawInput::KeyDown, true);
      // Filled in for a key without text too, so nothing remains from the key before it.
      if (IsKey(E)) {
        St.KeyText.Set = E.HasText;
        St.KeyText.Msg = E.Msg;
        St.KeyText.Msg.time = E.Time;
        St.KeyText.Text = E.Text;
      }
      if (E.Kind == TRawInput::Down || E.Kind == TRawInput::Up)
        SetKey(St.KeyState, ButtonVk[E.Button], E.Kind == TRawInput::Down, true);
      // Goes back to the event's own point, so GetCursorPos matches the message being handled even
      // if later moves are already queued.
      St.CursorPos = E.Pt;
      // Taken off the queue before hooks and handlers run, so a message loop inside one of them
      // can't fetch the same event again.
      Drop();
    }
    int Code = Remove ? HC_ACTION : HC_NOREMOVE;
    const std::uint64_t PostSerial = St.PostSerial;
    if (IsKey(E)) {
      if (HookInstalled(WH_KEYBOARD) && HookCall(WH_KEYBOARD, Code, E.Msg.wParam, E.Msg.lParam)) {
        if (!Remove) Drop();
        // What the hook posted comes before the input behind the key it ate.
        if (St.PostSerial != PostSerial) return false;
        // The hook may have run code that changed the queue, so the old index means nothing and
        // the search starts over.
        I = 0;
        continue;
      }
    } else {
      if (HookInstalled(WH_MOUSE)) {
        // The extended form, as the system gives it: a wheel's delta in
        // the high word of mouseData.
        MOUSEHOOKSTRUCTEX Mh;
        Mh.pt = E.Pt;
        Mh.hwnd = E.Msg.hwnd;
        Mh.wHitTestCode = UINT(E.Hit);
        // A delta of -120 is 0xFF88 in the high word of wParam and becomes 0xFF880000 here.
        if (E.Kind == TRawInput::Wheel) Mh.mouseData = DWORD(HIWORD(E.Msg.wParam)) << 16;
        if (HookCall(WH_MOUSE, Code, E.Msg.message, LPARAM(&Mh))) {
          if (!Remove) Drop();
          if (St.PostSerial != PostSerial) return false;
          I = 0;
          continue;
        }
      }
      if (!IsWindow(E.Msg.hwnd)) {
        if (!Remove) Drop();
        I = 0;
        continue;
      }
      bool Eat = false;
      // Activation and WM_SETCURSOR go out once for an event, however often it is peeked. The
      // queued entry is marked before the sends so that a nested retrieval doesn't repeat them.
      // Wheel events and those for the capture window skip this step.
      if (E.Kind != TRawInput::Wheel && !E.Announced && !(St.Capture && E.Msg.hwnd == St.Capture)) {
        for (auto& Q : St.Input)
          if (Q.Time == E.Time && Q.Kind == E.Kind && Q.Pt == E.Pt && Q.Msg.message == E.Msg.message)
            Q.Announced = true;
        UINT MouseMsg = E.Msg.message;
        if (E.Kind == TRawInput::Down && E.Hit != HTERROR) {
          HWND Top = WinTopLevelOf(E.Msg.hwnd);
          if (Top != St.Active) {
            // Asked only when the click lands in a top-level window that isn't active. An answer
            // of 0 activates as MA_ACTIVATE does, and the two EAT answers make the click itself
            // disappear.
            LRESULT R = WinSend(E.Msg.hwnd, WM_MOUSEACTIVATE, WPARAM(Top), MAKELPARAM(E.Hit, MouseMsg));
            if ((R == MA_ACTIVATE || R == MA_ACTIVATEANDEAT || R == 0) && IsWindow(Top)) WinActivate(Top, WA_CLICKACTIVE);
            Eat = R == MA_ACTIVATEANDEAT || R == MA_NOACTIVATEANDEAT;
            E.Eaten = Eat;
          }
        }
        if (IsWindow(E.Msg.hwnd))
          WinSend(E.Msg.hwnd, WM_SETCURSOR, WPARAM(E.Msg.hwnd), MAKELPARAM(E.Hit, MouseMsg));
      }
      // A click on a disabled window ends here: the window has had WM_SETCURSOR with HTERROR, but
      // the mouse message is not returned.
      if (E.Hit == HTERROR || Eat || E.Eaten || !IsWindow(E.Msg.hwnd)) {
        if (!Remove) Drop();
        I = 0;
        continue;
      }
    }
    Out = E.Msg;
    Out.time = E.Time;
    Out.pt = E.Pt;
    return true;
  }
  return false;
}

// --- feeding ----------------------------------------------------------------------------------

void QueueMouseMove(TPoint Screen) {
  auto& St = WinState();
  if (Screen == St.CursorPos) return;  // no movement, no message
  St.CursorPos = Screen;
  // Consecutive moves collapse into the latest, as Windows does.
  if (!St.Input.empty() && St.Input.back().Kind == TRawInput::Move && !St.Input.back().Processed) {
    // Only a raw move may be rewritten, as a processed one already has its target and message. The
    // display is not woken again, since the queue was not empty.
    St.Input.back().Pt = Screen;
    St.Input.back().Time = GetTickCount();
    St.Input.back().Keys = KeysFrom(St.AsyncState);
    return;
  }
  TRawInput E;
  E.Kind = TRawInput::Move;
  E.Pt = Screen;
  E.Time = GetTickCount();
  E.Keys = KeysFrom(St.AsyncState);
  St.Input.push_back(E);
  Display().Wake();
}

void QueueMouseButton(TInputButton Button, bool IsDown, TPoint Screen) {
  auto& St = WinState();
  St.CursorPos = Screen;
  int B = int(Button);
  // Updated before Keys is taken, so a left press carries MK_LBUTTON and its release does not.
  SetKey(St.AsyncState, ButtonVk[B], IsDown, true);
  TRawInput E;
  E.Kind = IsDown ? TRawInput::Down : TRawInput::Up;
  E.Button = B;
  E.Pt = Screen;
  E.Time = GetTickCount();
  E.Keys = KeysFrom(St.AsyncState);
  St.Input.push_back(E);
  Display().Wake();
}

void QueueMouseWheel(int Delta, TPoint Screen) {
  auto& St = WinState();
  St.CursorPos = Screen;
  TRawInput E;
  E.Kind = TRawInput::Wheel;
  E.Delta = Delta;
  E.Pt = Screen;
  E.Time = GetTickCount();
  E.Keys = KeysFrom(St.AsyncState);
  St.Input.push_back(E);
  Display().Wake();
}

// Scan code 0 makes CookKey take the code and the extended flag from its own tables.
void QueueKey(WORD Vk, bool IsDown) { QueueKeyEvent(Vk, IsDown, 0, nullptr); }

void QueueKeyEvent(WORD Vk, bool IsDown, UINT Scan, const WideString* Text) {
  auto& St = WinState();
  TRawInput E;
  E.Kind = IsDown ? TRawInput::KeyDown : TRawInput::KeyUp;
  E.Vk = Vk;
  E.Scan = Scan;
  if (Text) {
    E.HasText = true;
    E.Text = *Text;
  }
  E.Time = GetTickCount();
  E.Pt = St.CursorPos;
  // The async state follows the keyboard at once, ahead of the thread's state, and comes first so
  // that Modifiers, Alt and Ctrl below include this key.
  SetKey(St.AsyncState, Vk, IsDown, true);
  // In the async state bit 0 means pressed since the last call, so a press sets it whatever the
  // toggle in SetKey left there.
  if (IsDown) St.AsyncState[Vk] |= 0x01;
  E.Modifiers = ModifiersHeld(St.AsyncState);
  // When Alt itself goes up the state no longer shows it down; the extra tests keep its release a
  // WM_SYSKEYUP.
  E.Alt = Down(St.AsyncState, VK_MENU) || Vk == VK_MENU || Vk == 0xA4 || Vk == 0xA5;
  E.Ctrl = Down(St.AsyncState, VK_CONTROL);
  if (IsDown) {
    // Ctrl and Shift together give 0x0002 | 0x0004 = 0x0006; either Windows key gives MOD_WIN.
    UINT Mods = (Down(St.AsyncState, VK_MENU) ? MOD_ALT : 0) | (Down(St.AsyncState, VK_CONTROL) ? MOD_CONTROL : 0) |
                (Down(St.AsyncState, VK_SHIFT) ? MOD_SHIFT : 0) |
                (Down(St.AsyncState, VK_LWIN) || Down(St.AsyncState, VK_RWIN) ? MOD_WIN : 0);
    // The async state has already changed by now, so a held modifier stays right. Only the
    // key-down is taken: the release is queued as usual.
    if (DeliverHotKey(Mods, Vk)) return;  // taken by the system, never seen by the focus window
  }
  St.Input.push_back(E);
  Display().Wake();
}

// Lets go of modifiers that Held doesn't list, without queueing any key messages for them.
void ReleaseModifiersNotHeld(const std::bitset<256>& Held) {
  auto& St = WinState();
  // A key and its left and right twins go up together, and only when none
  // of them is held.
  const std::initializer_list<int> Groups[] = {
      {VK_SHIFT, 0xA0, 0xA1}, {VK_CONTROL, 0xA2, 0xA3}, {VK_MENU, 0xA4, 0xA5}, {VK_LWIN}, {VK_RWIN}};
  for (const auto& Group : Groups) {
    if (std::any_of(Group.begin(), Group.end(), [&](int Vk) { return Held.test(std::size_t(Vk)); })) continue;
    // Up already: its release is queued, and the thread reads it in turn.
    if (std::none_of(Group.begin(), Group.end(), [&](int Vk) { return Down(St.AsyncState, Vk); })) continue;
    for (int Vk : Group) St.AsyncState[Vk] &= ~0x80;
    // The input still unread came while it was held (a busy program reads
    // late; its press may be among it): the thread's key state lets go
    // once that input is read, as if the release came after it.
    if (St.Input.empty()) {
      // With nothing left to read, the thread's state can follow at once.
      for (int Vk : Group) St.KeyState[Vk] &= ~0x80;
    } else {
      for (int Vk : Group) St.Input.back().UpAfter.set(std::size_t(Vk));
    }
  }
}

void QueueMouseLeave() {
  auto& St = WinState();
  // Without this a later TrackMouseEvent might take the pointer to be still over the window; now
  // it posts the leave message at once.
  St.LastMouseWnd = nullptr;
  St.Hover = {};
  if (!St.TrackLeave) return;
  HWND H = St.TrackLeave;
  bool NonClient = St.TrackFlags & TME_NONCLIENT;
  St.TrackLeave = nullptr;
  St.TrackFlags = 0;
  if (IsWindow(H)) PostMessageA(H, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// --- activation and focus -----------------------------------------------------------------------

void WinActivate(HWND H, int How) {
  auto& St = WinState();
  // A child stands for its top-level window, since only those are activated.
  H = WinTopLevelOf(H);
  if (!IsWindow(H) || H == GetDesktopWindow()) return;
  HWND Old = St.Active;
  if (Old == H) return;
  if (IsWindow(Old)) {
    WinSend(Old, WM_NCACTIVATE, FALSE, 0);
    // The old window hears of its loss while St.Active still names it, and is told which window
    // comes next.
    if (IsWindow(Old)) WinSend(Old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(Old)), LPARAM(H));
  }
  // Set before the messages below, so their handlers already see H as the active window.
  St.Active = H;
  if (!St.AppActive) {
    St.AppActive = true;
    for (HWND T : WinTopLevels())
      if (IsWindow(T)) WinSend(T, WM_ACTIVATEAPP, TRUE, 0);
  }
  // A handler may have destroyed H or activated another window. That nested call has sent its own
  // messages, so this one stops; the same test follows the later steps.
  if (!IsWindow(H) || St.Active != H) return;
  // SWP_NOACTIVATE is needed because raising the window would otherwise ask for the activation
  // again.
  SetWindowPos(H, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!IsWindow(H) || St.Active != H) return;
  WinSend(H, WM_NCACTIVATE, TRUE, 0);
  if (!IsWindow(H) || St.Active != H) return;
  WinSend(H, WM_ACTIVATE, MAKEWPARAM(How, IsIconic(H)), LPARAM(IsWindow(Old) ? Old : nullptr));
}

void WinActivateNext(HWND Leaving) {
  auto& St = WinState();
  TWindow* L = WinPtr(Leaving);
  HWND Next = nullptr;
  // Ruled out are the leaving window and what lies below it, and windows that are being destroyed,
  // hidden, disabled, message-only or marked WS_EX_NOACTIVATE.
  auto Usable = [&](HWND H) {
    TWindow* W = WinPtr(H);
    return W && H != Leaving && !W->Destroying && (W->Style & WS_VISIBLE) &&
           !(W->Style & WS_DISABLED) && !W->MessageOnly && !WinIsDescendant(Leaving, H) &&
           !(W->ExStyle & WS_EX_NOACTIVATE);
  };
  // The owner comes first, so closing a dialog leads back to the window that opened it, even a
  // tool window. The search after it passes over tool windows.
  if (L && L->Owner && Usable(L->Owner)) Next = L->Owner;
  if (!Next)
    for (HWND H : WinTopLevels())
      if (Usable(H) && !(WinPtr(H)->ExStyle & WS_EX_TOOLWINDOW)) {
        Next = H;
        break;
      }
  if (Next) {
    WinActivate(Next, WA_ACTIVE);
    return;
  }
  // Nothing left: the application loses the activation.
  HWND Old = St.Active;
  // Cleared before the messages go out, so GetActiveWindow returns null in their handlers.
  St.Active = nullptr;
  if (IsWindow(Old)) {
    WinSend(Old, WM_NCACTIVATE, FALSE, 0);
    if (IsWindow(Old)) WinSend(Old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  if (St.Focus) SetFocus(nullptr);
  if (St.AppActive) {
    St.AppActive = false;
    for (HWND T : WinTopLevels())
      if (IsWindow(T)) WinSend(T, WM_ACTIVATEAPP, FALSE, 0);
  }
}

// Unlike WinActivateNext this looks for no successor: the activation leaves the application as a
// whole. The focus goes last, after WM_ACTIVATEAPP has been sent.
void DeactivateApplication() {
  auto& St = WinState();
  HWND Old = St.Active;
  St.Active = nullptr;
  if (IsWindow(Old)) {
    WinSend(Old, WM_NCACTIVATE, FALSE, 0);
    if (IsWindow(Old)) WinSend(Old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  if (St.AppActive) {
    St.AppActive = false;
    for (HWND T : WinTopLevels())
      if (IsWindow(T)) WinSend(T, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (St.Focus) SetFocus(nullptr);
}

HWND SetActiveWindow(HWND Wnd) {
  auto& St = WinState();
  HWND Old = St.Active;
  if (!Wnd) {
    // Null doesn't leave the application inactive if another window is usable: the activation
    // moves on to that one.
    if (Old) WinActivateNext(Old);
    return Old;
  }
  if (!IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  WinActivate(Wnd, WA_ACTIVE);
  return Old;
}

HWND GetActiveWindow() {
  auto& St = WinState();
  return IsWindow(St.Active) ? St.Active : nullptr;
}

BOOL SetForegroundWindow(HWND Wnd) {
  if (!IsWindow(Wnd)) return FALSE;
  WinActivate(Wnd, WA_ACTIVE);
  // The display is asked only if the window outlived the handlers that its activation ran.
  if (IsWindow(Wnd)) Display().ForegroundRequested(Wnd);
  return TRUE;
}

// Only this application's windows are known here, so while another program is in front the answer
// is the active window or null.
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND Wnd) {
  auto& St = WinState();
  HWND Old = IsWindow(St.Focus) ? St.Focus : nullptr;
  if (Wnd && !IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (Wnd == Old) return Old;
  if (Wnd) {
    // A window that is disabled, or sits inside one that is, takes no
    // focus: its top-level window could not take the activation.
    for (TWindow* W = WinPtr(Wnd); W; W = (W->Style & WS_CHILD) ? WinPtr(W->Parent) : nullptr)
      if (W->Style & WS_DISABLED) return nullptr;
    // The focus has to lie in the active window, so the top-level window is activated first.
    HWND Top = WinTopLevelOf(Wnd);
    if (St.Active != Top) {
      WinActivate(Top, WA_ACTIVE);
      if (!IsWindow(Wnd)) return nullptr;
      // Activation handlers often set the focus themselves. Reading it again sends WM_KILLFOCUS to
      // the window that has it now, or nothing at all if Wnd got it already.
      Old = IsWindow(St.Focus) ? St.Focus : nullptr;
      if (Old == Wnd) return Old;
    }
  }
  // Stored before WM_KILLFOCUS: if that handler moves the focus elsewhere, the test after it
  // notices and WM_SETFOCUS isn't sent to a window that has lost it.
  St.Focus = Wnd;
  if (Old) WinSend(Old, WM_KILLFOCUS, WPARAM(Wnd), 0);
  if (St.Focus != Wnd || !Wnd) return Old;
  if (IsWindow(Wnd)) WinSend(Wnd, WM_SETFOCUS, WPARAM(IsWindow(Old) ? Old : nullptr), 0);
  return Old;
}

HWND GetFocus() {
  auto& St = WinState();
  return IsWindow(St.Focus) ? St.Focus : nullptr;
}

HWND SetCapture(HWND Wnd) {
  auto& St = WinState();
  HWND Old = IsWindow(St.Capture) ? St.Capture : nullptr;
  if (Wnd && !IsWindow(Wnd)) return Old;
  // Changed before the old owner is told, so its WM_CAPTURECHANGED handler sees the new state.
  // Capturing again for the same window tells nobody.
  St.Capture = Wnd;
  if (Old != Wnd) Display().CaptureChanged(Wnd);
  if (Old && Old != Wnd) WinSend(Old, WM_CAPTURECHANGED, 0, LPARAM(Wnd));
  return Old;
}

BOOL ReleaseCapture() {
  auto& St = WinState();
  HWND Old = IsWindow(St.Capture) ? St.Capture : nullptr;
  // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture itself finds no owner
  // and doesn't set off another message.
  St.Capture = nullptr;
  if (Old) Display().CaptureChanged(nullptr);
  if (Old) WinSend(Old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto& St = WinState();
  return IsWindow(St.Capture) ? St.Capture : nullptr;
}

BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  TWindowRef W = WinLookup(Wnd);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool WasDisabled = W->Style & WS_DISABLED;
  // The result tells whether the window was disabled before, not whether the call worked. Asking
  // for the state it already has sends no messages.
  if (bool(Enable) == !WasDisabled) return WasDisabled ? TRUE : FALSE;
  if (!Enable) {
    // Sent while the window is still enabled, so that it can end a capture, menu or drag first.
    WinSend(Wnd, WM_CANCELMODE, 0, 0);
    if (!IsWindow(Wnd)) return FALSE;
    W->Style |= WS_DISABLED;
    // Has to follow the style change, or a WM_KILLFOCUS handler could give the focus straight
    // back.
    if (GetFocus() == Wnd) SetFocus(nullptr);
  } else {
    W->Style &= ~WS_DISABLED;
  }
  if (IsWindow(Wnd)) WinSend(Wnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return WasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND Wnd) {
  TWindow* W = WinPtr(Wnd);
  return W && !(W->Style & WS_DISABLED) ? TRUE : FALSE;
}

// --- keyboard and mouse state ----------------------------------------------------------------------

SHORT GetKeyState(int Vk) {
  BYTE S = WinState().KeyState[Vk & 0xFF];
  // 0xFF80 makes the result negative while the key is down, so both a sign test and a test of 0x80
  // work. A held Caps Lock that is switched on (0x81) gives 0xFF81.
  return SHORT(((S & 0x80) ? 0xFF80 : 0) | (S & 0x01));
}

SHORT GetAsyncKeyState(int Vk) {
  auto& St = WinState();
  // Taken by reference, because reading the key clears its low bit below.
  BYTE& S = St.AsyncState[Vk & 0xFF];
  bool IsDown = S & 0x80;
  // Handling a key read late, with input that came after it still waiting:
  // a modifier is as it was when that key came, not as the later input
  // left it.
  if (const WORD Bit = ModifierBit(Vk); Bit && St.ReadKeyModifiers && !St.Input.empty())
    IsDown = *St.ReadKeyModifiers & Bit;
  SHORT R = SHORT((IsDown ? 0x8000 : 0) | (S & 0x01));
  S &= ~0x01;   // "pressed since the last call" is read once
  return R;
}

BOOL GetKeyboardState(BYTE* State) {
  if (!State) return FALSE;
  std::memcpy(State, WinState().KeyState, 256);
  return TRUE;
}

// Replaces the thread's key state only; GetAsyncKeyState goes on answering from the async one.
BOOL SetKeyboardState(const BYTE* State) {
  if (!State) return FALSE;
  std::memcpy(WinState().KeyState, State, 256);
  return TRUE;
}

BOOL GetCursorPos(TPoint* P) {
  if (!P) return FALSE;
  *P = WinState().CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  TRect S = GetScreenRect();
  // Right and Bottom lie just outside the screen: with a width of 1920 the largest X is 1919.
  TPoint P{std::clamp(X, S.Left, S.Right - 1), std::clamp(Y, S.Top, S.Bottom - 1)};
  // Goes through the queue like a real movement, so the window under the new point gets its mouse
  // messages.
  QueueMouseMove(P);
  return TRUE;
}

// Hover messages are never queued; one is made here when the wait is over. A call whose filter or
// range doesn't fit leaves the request in place for a later one.
bool HoverRetrieve(MSG& M, HWND Filter, UINT Min, UINT Max, bool Remove) {
  auto& St = WinState();
  auto& H = St.Hover;
  if (!H.Wnd) return false;
  if (!IsWindow(H.Wnd)) {
    H = {};
    return false;
  }
  UINT Msg = H.NonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
  if (!WinRangeIncludes(Min, Max, Msg)) return false;
  if (Filter == HandleFromInt<HWND>(-1) || (Filter && Filter != H.Wnd && !IsChild(Filter, H.Wnd))) return false;
  DWORD Now = GetTickCount();
  // The signed difference stays right when the tick count wraps: Due 5 and Now 0xFFFFFFFB give
  // -10, so there is still time to wait.
  if (std::int32_t(Now - H.Due) < 0) return false;
  M = MSG();
  M.hwnd = H.Wnd;
  M.message = Msg;
  if (H.NonClient) {
    // The hit code isn't kept with the request, so it is asked for again at the present position.
    HWND Under = nullptr;
    int Hit = HTNOWHERE;
    HitTarget(St.CursorPos, Under, Hit);
    M.wParam = WPARAM(std::intptr_t(Hit));
    M.lParam = MAKELPARAM(St.CursorPos.X, St.CursorPos.Y);
  } else {
    TPoint P = St.CursorPos;
    ScreenToClient(H.Wnd, &P);
    M.wParam = KeysFrom(St.KeyState);
    M.lParam = MAKELPARAM(P.X, P.Y);
  }
  M.time = Now;
  M.pt = St.CursorPos;
  if (Remove) H = {};   // one message per request; the window asks again
  return true;
}

int HoverMsUntilDue() {
  const auto& H = WinState().Hover;
  // -1 means that nothing is tracked, which a caller must keep apart from 0, a hover message due
  // now.
  if (!H.Wnd) return -1;
  std::int32_t Left = std::int32_t(H.Due - GetTickCount());
  return Left < 0 ? 0 : int(Left);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* T) {
  auto& St = WinState();
  if (!T || T->cbSize < sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (T->dwFlags & TME_QUERY) {
    // What this thread tracks: the leave window, else the hover window.
    DWORD Flags = 0;
    HWND Wnd = nullptr;
    if (St.TrackLeave) {
      Flags = St.TrackFlags | TME_LEAVE;
      Wnd = St.TrackLeave;
    }
    T->dwHoverTime = 0;
    // One structure can name one window, so the hover request is left out when leave tracking
    // belongs to a different window.
    if (St.Hover.Wnd && (!Wnd || Wnd == St.Hover.Wnd)) {
      Flags |= TME_HOVER | (St.Hover.NonClient ? TME_NONCLIENT : 0);
      Wnd = St.Hover.Wnd;
      T->dwHoverTime = St.Hover.Time;
    }
    T->dwFlags = Flags;
    T->hwndTrack = Wnd;
    return TRUE;
  }
  if (!IsWindow(T->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool NonClient = T->dwFlags & TME_NONCLIENT;
  if (T->dwFlags & TME_CANCEL) {
    // A window can cancel only its own request; for any other the call changes nothing and still
    // returns TRUE.
    if ((T->dwFlags & TME_LEAVE) && St.TrackLeave == T->hwndTrack) {
      St.TrackLeave = nullptr;
      St.TrackFlags = 0;
    }
    if ((T->dwFlags & TME_HOVER) && St.Hover.Wnd == T->hwndTrack) St.Hover = {};
    return TRUE;
  }
  // Is the pointer over the window's requested area now?
  bool Over = St.LastMouseWnd == T->hwndTrack;
  // The window of the last mouse event is a cheap first test that saves sending WM_NCHITTEST. The
  // full hit test then makes sure that the pointer is still there and in the right area.
  if (Over) {
    HWND Under = nullptr;
    int Hit = HTNOWHERE;
    Over = HitTarget(St.CursorPos, Under, Hit) && Under == T->hwndTrack &&
           (NonClient ? Hit != HTCLIENT : Hit == HTCLIENT);
    // A window with the capture gets client messages whatever lies on top of it, so its client
    // rectangle decides instead of the hit test.
    if (GetCapture() == T->hwndTrack) {
      TWindow* W = WinPtr(T->hwndTrack);
      Over = W && WinScreenClient(*W).Contains(St.CursorPos);
    }
  }
  if (T->dwFlags & TME_LEAVE) {
    if (!Over) {
      // Not over the window (area) now: the leave message comes at once.
      PostMessageA(T->hwndTrack, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    } else {
      St.TrackLeave = T->hwndTrack;
      St.TrackFlags = T->dwFlags & TME_NONCLIENT;
    }
  }
  // A hover request made while the pointer is elsewhere is dropped without a message or an error.
  if ((T->dwFlags & TME_HOVER) && Over) {
    auto& H = St.Hover;
    DWORD Time = T->dwHoverTime == HOVER_DEFAULT ? HoverParam(SPI_GETMOUSEHOVERTIME) : T->dwHoverTime;
    // A window that asks again while the pointer rests keeps its rectangle;
    // only the wait starts over.
    if (H.Wnd != T->hwndTrack || H.NonClient != NonClient) H.Rect = HoverRectAt(St.CursorPos);
    H.Wnd = T->hwndTrack;
    H.NonClient = NonClient;
    H.Time = Time;
    H.Due = GetTickCount() + Time;
  }
  return TRUE;
}

UINT GetDoubleClickTime() { return WinState().DoubleClickTime; }
BOOL SetDoubleClickTime(UINT Ms) {
  // 0 asks for the default, 500 ms.
  WinState().DoubleClickTime = Ms ? Ms : 500;
  return TRUE;
}

void MessageBeep(UINT Type) { Display().Beep(Type); }

// --- caret ----------------------------------------------------------------------------------------

namespace {
// Draws by inverting, so a second call at the same place and size takes the caret away again.
// Calls therefore have to pair up, and Pos, Width, Height and Bitmap must not change while the
// caret is drawn.
void CaretInvert() {
  auto& C = WinState().Caret;
  if (!IsWindow(C.Wnd)) return;
  HDC Dc = GetDC(C.Wnd);
  if (!Dc) return;
  TRect R = Bounds(C.Pos.X, C.Pos.Y, C.Width, C.Height);
  // The value 1 is no real bitmap but Windows' way to ask for a grey caret, so it mustn't be
  // selected into a DC; it is drawn as a plain inverted block.
  if (C.Bitmap && C.Bitmap != reinterpret_cast<HBITMAP>(1)) {
    HDC Mem = CreateCompatibleDC(Dc);
    HGDIOBJ Old = SelectObject(Mem, C.Bitmap);
    constexpr DWORD SrcInvert = 0x00660046;
    if (TDC* D = GdiLookupDC(Dc)) D->BitBlt(R.Left, R.Top, R.Width(), R.Height(), Mem, 0, 0, SrcInvert);
    SelectObject(Mem, Old);
    DeleteDC(Mem);
  } else {
    InvertRect(Dc, &R);
  }
  ReleaseDC(C.Wnd, Dc);
}
bool CaretShown() {
  auto& C = WinState().Caret;
  return C.Wnd && C.HideCount == 0;
}
}  // namespace

BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, int Width, int Height) {
  if (!IsWindow(Wnd)) return FALSE;
  // There is a single caret, so the old one is erased and forgotten first, whichever window had
  // it.
  DestroyCaret();
  auto& C = WinState().Caret;
  C.Wnd = Wnd;
  C.Bitmap = Bitmap;
  if (Bitmap && Bitmap != reinterpret_cast<HBITMAP>(1)) {
    BITMAP Bm{};
    if (GetObjectA(Bitmap, sizeof Bm, &Bm)) {
      // A real bitmap's own size wins over the one passed in. A size still 0 after that becomes
      // the system's border width or height.
      Width = Bm.bmWidth;
      Height = Bm.bmHeight;
    }
  }
  C.Width = Width ? Width : GetSystemMetrics(SM_CXBORDER);
  C.Height = Height ? Height : GetSystemMetrics(SM_CYBORDER);
  C.Pos = {};
  // A new caret starts hidden, and the first ShowCaret brings the count to 0 and draws it.
  C.HideCount = 1;
  Display().CaretMoved(C.Wnd, C.Pos, C.Height);
  return TRUE;
}

BOOL DestroyCaret() {
  auto& C = WinState().Caret;
  if (!C.Wnd) return FALSE;
  // Has to come before the reset, which forgets where the caret was drawn.
  if (CaretShown()) CaretInvert();
  C = TCaret();
  return TRUE;
}

BOOL ShowCaret(HWND Wnd) {
  auto& C = WinState().Caret;
  // Refusing a caret that is already shown keeps the count from falling below 0.
  if (!C.Wnd || (Wnd && Wnd != C.Wnd) || C.HideCount == 0) return FALSE;
  if (--C.HideCount == 0) CaretInvert();
  return TRUE;
}

BOOL HideCaret(HWND Wnd) {
  auto& C = WinState().Caret;
  if (!C.Wnd || (Wnd && Wnd != C.Wnd)) return FALSE;
  // Hiding nests: after two calls it takes two ShowCaret calls to bring the caret back, and only
  // the step away from 0 erases it.
  if (C.HideCount++ == 0) CaretInvert();
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  auto& C = WinState().Caret;
  if (!C.Wnd) return FALSE;
  bool Shown = CaretShown();
  // Erased at the old position before Pos changes, then drawn at the new one.
  if (Shown) CaretInvert();
  C.Pos = {X, Y};
  if (Shown) CaretInvert();
  Display().CaretMoved(C.Wnd, C.Pos, C.Height);
  return TRUE;
}

BOOL GetCaretPos(TPoint* P) {
  if (!P) return FALSE;
  *P = WinState().Caret.Pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return WinState().CaretBlinkTime; }
BOOL SetCaretBlinkTime(UINT Ms) {
  WinState().CaretBlinkTime = Ms;
  return TRUE;
}

// --- keyboard layout -------------------------------------------------------------------------------

// The active layout answers (KeyboardLayouts.cpp holds the layouts).
int ToAscii(UINT Vk, UINT Scan, const BYTE* S, WORD* Out, UINT Flags) {
  return ToAsciiEx(Vk, Scan, S, Out, Flags, GetKeyboardLayout(0));
}

UINT MapVirtualKeyA(UINT Code, UINT Type) { return MapVirtualKeyExA(Code, Type, GetKeyboardLayout(0)); }

SHORT VkKeyScanA(char Ch) { return VkKeyScanExA(Ch, GetKeyboardLayout(0)); }

// Forgets all input state without sending a message, so no window hears that it lost the focus,
// activation or capture.
void InputReset() {
  auto& St = WinState();
  St.Focus = St.Active = St.Capture = nullptr;
  St.AppActive = false;
  std::memset(St.KeyState, 0, sizeof St.KeyState);
  std::memset(St.AsyncState, 0, sizeof St.AsyncState);
  St.UpAtNextRead.reset();
  St.ReadKeyModifiers.reset();
  St.CursorPos = {};
  St.Caret = TCaret();
  St.Click = TClickTracker();
  St.TrackLeave = nullptr;
  St.TrackFlags = 0;
  St.Hover = {};
  St.LastMouseWnd = nullptr;
  St.Input.clear();
}

void WinOnDestroyed(HWND H) {
  auto& St = WinState();
  {
    // Only the posted messages are touched under PostLock; the lists after this block are changed
    // without it.
    std::lock_guard<std::mutex> Lock(St.PostLock);
    St.Posted.erase(std::remove_if(St.Posted.begin(), St.Posted.end(), [&](const MSG& M) { return M.hwnd == H; }),
                    St.Posted.end());
  }
  St.Timers.erase(std::remove_if(St.Timers.begin(), St.Timers.end(), [&](const TTimer& T) { return T.Wnd == H; }),
                  St.Timers.end());
  // A raw event has no target yet and stays, to be cooked for whatever window is under the pointer
  // or has the focus by then.
  St.Input.erase(std::remove_if(St.Input.begin(), St.Input.end(),
                                [&](const TRawInput& E) { return E.Processed && E.Msg.hwnd == H; }),
                 St.Input.end());
  // The handles are cleared quietly: the window is gone, so it gets no WM_KILLFOCUS or
  // WM_CAPTURECHANGED.
  if (St.Focus == H) St.Focus = nullptr;
  if (St.Active == H) St.Active = nullptr;
  if (St.Capture == H) St.Capture = nullptr;
  if (St.Caret.Wnd == H) St.Caret = TCaret();
  if (St.TrackLeave == H) St.TrackLeave = nullptr;
  if (St.Hover.Wnd == H) St.Hover = {};
  if (St.Click.Wnd == H) St.Click = TClickTracker();
  if (St.LastMouseWnd == H) St.LastMouseWnd = nullptr;
}
