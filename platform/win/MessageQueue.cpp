/*
 * Carries messages from senders to window procedures over one shared window state. Sends call the
 * procedure directly, while posts append to a list guarded by PostLock. PeekMessageA looks through
 * posted messages, the quit flag, input, paint, timers and hover, in that order, and GetMessageA
 * repeats it with waits between. A loop then calls TranslateMessage, which puts typed characters
 * at the front of the posted list, and DispatchMessageA, which runs the procedure. Translating
 * must come before the next fetch, or the characters fall behind later messages.
 */
#include "platform/win/MessageQueue.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"
#include "platform/win/Display.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WinState_p.h"

namespace {
const HWND ThreadOnly = HandleFromInt<HWND>(-1);

// A null filter takes everything and ThreadOnly takes just messages without a window; any other
// filter covers the window and what IsChild counts as inside it.
bool MatchesWindow(HWND Filter, HWND H) {
  if (!Filter) return true;
  if (Filter == ThreadOnly) return H == nullptr;
  return H == Filter || IsChild(Filter, H);
}

// Quit and paint messages are made up at retrieval rather than queued, so they get their time and
// cursor position here.
void Stamp(MSG& M) {
  M.time = GetTickCount();
  GetCursorPos(&M.pt);
}

std::map<AnsiString, UINT>& RegisteredMessages() { return WinState().RegisteredMessages; }
std::map<UINT, AnsiString>& RegisteredNames() { return WinState().RegisteredNames; }

int SendDepth = 0;
}  // namespace

// Both ends count. With Min 0x200 and Max 0x100, messages 0x100 and 0x300 pass and 0x150 does not.
bool WinRangeIncludes(UINT Min, UINT Max, UINT Msg) {
  if (Min == 0 && Max == 0) return true;
  if (Min <= Max) return Msg >= Min && Msg <= Max;
  // Windows treats an inverted range as "outside (Max, Min)".
  return Msg >= Min || Msg <= Max;
}

// The first thread to call this becomes the GUI thread. PeekMessageA calls it just for that
// effect, and PostThreadMessageA accepts no other id.
DWORD MessageQueueThreadId() {
  DWORD& Gui = WinState().GuiThread;
  if (!Gui) Gui = GetCurrentThreadId();
  return Gui;
}

LRESULT WinSend(HWND H, UINT Msg, WPARAM W, LPARAM L) {
  TWindowRef Ref = WinLookup(H);
  if (!Ref || Ref->Destroyed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (HookInstalled(WH_CALLWNDPROC)) {
    CWPSTRUCT C;
    C.hwnd = H;
    C.message = Msg;
    C.wParam = W;
    C.lParam = L;
    // The hook gets a copy: changes it makes to C do not reach the procedure, which is called with
    // the original arguments.
    HookCall(WH_CALLWNDPROC, HC_ACTION, 1, LPARAM(&C));
    // The hook may have destroyed the window, so the handle is tested again before its procedure
    // runs.
    if (!IsWindow(H)) return 0;
  }
  ++SendDepth;
  struct TDepth {
    ~TDepth() { --SendDepth; }
  } Guard;
  LRESULT R = CallWindowProcA(Ref->Proc, H, Msg, W, L);
  if (HookInstalled(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT C;
    C.lResult = R;
    C.hwnd = H;
    C.message = Msg;
    C.wParam = W;
    C.lParam = L;
    HookCall(WH_CALLWNDPROCRET, HC_ACTION, 1, LPARAM(&C));
  }
  return R;
}

LRESULT SendMessageA(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Wnd == HWND_BROADCAST) {
    for (HWND H : WinTopLevels()) WinSend(H, Msg, W, L);
    return 0;
  }
  return WinSend(Wnd, Msg, W, L);
}

// The procedure has already run when this returns; TRUE says only that the handle was accepted,
// not what the window answered.
BOOL SendNotifyMessageA(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Wnd != HWND_BROADCAST && !IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SendMessageA(Wnd, Msg, W, L);
  return TRUE;
}

// A null window makes a thread message, and a broadcast queues one copy for each top-level window.
// Time and cursor position are taken now, so GetMessageTime and GetMessagePos later tell of the
// posting, not the fetch.
BOOL PostMessageA(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& St = WinState();
  std::vector<HWND> Targets;
  if (Wnd == HWND_BROADCAST) Targets = WinTopLevels();
  else Targets.push_back(Wnd);
  if (Wnd && Wnd != HWND_BROADCAST && !IsWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> Lock(St.PostLock);
    for (HWND H : Targets) {
      MSG M;
      M.hwnd = H;
      M.message = Msg;
      M.wParam = W;
      M.lParam = L;
      M.time = GetTickCount();
      M.pt = St.CursorPos;
      St.Posted.push_back(M);
    }
    // Counts posting calls, so that PeekMessageA can tell whether something was posted while it
    // was fetching input.
    ++St.PostSerial;
  }
  Display().Wake();
  return TRUE;
}

// The message is queued with a null window, which DispatchMessageA ignores, so the message loop
// has to handle it itself.
BOOL PostThreadMessageA(DWORD ThreadId, UINT Msg, WPARAM W, LPARAM L) {
  if (ThreadId != MessageQueueThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostMessageA(nullptr, Msg, W, L);
}

// Quit is a flag, not a queue entry: matching posted messages are delivered before it, and a
// second call merely replaces the exit code.
void PostQuitMessage(int ExitCode) {
  auto& St = WinState();
  St.QuitPosted = true;
  St.QuitCode = ExitCode;
}

BOOL PeekMessageA(MSG* Out, HWND Filter, UINT Min, UINT Max, UINT Flags) {
  auto& St = WinState();
  if (!Out) return FALSE;
  if (Filter && Filter != ThreadOnly && !IsWindow(Filter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MessageQueueThreadId();
  Display().PollEvents();
  bool Remove = Flags & PM_REMOVE;
  // The high word of Flags picks the sources, and zero means all. Flags of 0x00200001 is QS_PAINT
  // with PM_REMOVE: posted messages, input and timers are then passed over.
  UINT Types = Flags >> 16;
  if (!Types) Types = QS_ALLINPUT;
  MSG M;
  bool Found = false;
  const bool PostedTypes = Types & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_HOTKEY);
  while (true) {
    if (PostedTypes) {
      // The lock covers the scan alone. InputRetrieve below can run hooks that post, and
      // PostMessageA takes this same non-recursive mutex, so holding it longer would deadlock.
      std::lock_guard<std::mutex> Lock(St.PostLock);
      for (auto It = St.Posted.begin(); It != St.Posted.end(); ++It) {
        if (!MatchesWindow(Filter, It->hwnd) || !WinRangeIncludes(Min, Max, It->message)) continue;
        M = *It;
        if (Remove) St.Posted.erase(It);
        Found = true;
        break;
      }
    }
    // The message range applies to WM_QUIT but the window filter does not, so a loop filtered on
    // one window still sees it.
    if (!Found && St.QuitPosted && WinRangeIncludes(Min, Max, WM_QUIT) &&
        (Types & QS_POSTMESSAGE)) {
      M = MSG();
      M.message = WM_QUIT;
      M.wParam = WPARAM(St.QuitCode);
      Stamp(M);
      if (Remove) St.QuitPosted = false;
      Found = true;
    }
    if (Found || !(Types & QS_INPUT)) break;
    // A hook that ate input may have posted (a shortcut's command): that
    // message comes before the input behind the eaten one.
    const std::uint64_t Serial = St.PostSerial;
    Found = InputRetrieve(M, Filter, Min, Max, Remove);
    if (Found || !PostedTypes || St.PostSerial == Serial) break;
  }
  // Remove plays no part here: a paint message comes back on each call until PaintFind stops
  // naming the window, which is why paint ranks below posted messages and input.
  if (!Found && (Types & QS_PAINT) && WinRangeIncludes(Min, Max, WM_PAINT)) {
    if (HWND P = PaintFind(Filter == ThreadOnly ? nullptr : Filter); P && Filter != ThreadOnly) {
      M = MSG();
      M.hwnd = P;
      M.message = WM_PAINT;
      Stamp(M);
      Found = true;
    }
  }
  if (!Found && (Types & QS_TIMER)) Found = TimerRetrieve(M, Filter, Min, Max, Remove);
  if (!Found && (Types & QS_TIMER)) Found = HoverRetrieve(M, Filter, Min, Max, Remove);
  if (!Found) return FALSE;
  // The hook gets a pointer to M before it is copied out, so its changes reach the caller and, on
  // removal, LastMsg.
  if (HookInstalled(WH_GETMESSAGE))
    HookCall(WH_GETMESSAGE, HC_ACTION, Remove ? PM_REMOVE : PM_NOREMOVE, LPARAM(&M));
  if (Remove) St.LastMsg = M;
  *Out = M;
  return TRUE;
}

BOOL GetMessageA(MSG* Out, HWND Filter, UINT Min, UINT Max) {
  if (!Out) return -1;
  while (true) {
    // Tested on every round, since the filter window can vanish during the wait; PeekMessageA
    // would then fail each time and the loop would never end. The -1 is nonzero, so callers must
    // not treat the result as a plain boolean.
    if (Filter && Filter != ThreadOnly && !IsWindow(Filter)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    if (PeekMessageA(Out, Filter, Min, Max, PM_REMOVE)) return Out->message == WM_QUIT ? FALSE : TRUE;
    WaitMessage();
  }
}

// The wait is bounded by the next timer and may end with no message to fetch, so callers have to
// look again, as GetMessageA does.
BOOL WaitMessage() {
  Display().WaitForEvents(TimerMsUntilNext());
  return TRUE;
}

namespace {
// The character of a key-down on the US layout, or 0.
int CharOfKey(WORD Vk, const BYTE* State) {
  WORD Ch = 0;
  // ToAscii answers 1 for exactly one character; no character, a dead key or two characters all
  // count as none.
  return ToAscii(Vk, 0, State, &Ch, 0) == 1 ? Ch : 0;
}

// Puts the characters a key typed first in the queue, in their order.
void PostFirst(const std::vector<MSG>& Chars) {
  auto& St = WinState();
  std::lock_guard<std::mutex> Lock(St.PostLock);
  // Pushed in reverse because each push goes to the front: for "ab", b goes in first, then a lands
  // before it.
  for (auto It = Chars.rbegin(); It != Chars.rend(); ++It) St.Posted.push_front(*It);
}
}  // namespace

BOOL TranslateMessage(const MSG* Msg) {
  if (!Msg) return FALSE;
  UINT M = Msg->message;
  if (M != WM_KEYDOWN && M != WM_SYSKEYDOWN && M != WM_KEYUP && M != WM_SYSKEYUP) return FALSE;
  if (M == WM_KEYUP || M == WM_SYSKEYUP) return TRUE;
  auto& St = WinState();
  // The recorded text is used only for the very key-down it came with, matched by window, message,
  // key and time. If that text is empty nothing is typed, and the US layout below is not tried.
  if (St.KeyText.Set && St.KeyText.Msg.hwnd == Msg->hwnd && St.KeyText.Msg.message == M &&
      St.KeyText.Msg.wParam == Msg->wParam && St.KeyText.Msg.time == Msg->time) {
    // A real keyboard told what the key typed: its characters, first one
    // first.
    St.KeyText.Set = false;
    if (IsWindowUnicode(Msg->hwnd)) {
      // A Unicode window is typed the characters themselves.
      std::vector<MSG> Chars;
      // One message per UTF-16 unit: U+1F600 arrives as 0xD83D, then 0xDE00.
      for (char16_t U : St.KeyText.Text) {
        MSG C = *Msg;
        C.message = M == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        C.wParam = WPARAM(U);
        Chars.push_back(C);
      }
      PostFirst(Chars);
      return TRUE;
    }
    // An ANSI window is typed the code page's bytes of each character; a
    // character the code page lacks comes whole as WM_UNICHAR (its code
    // point), so that a control able to keep it does. A character the code
    // page writes in two bytes comes as one WM_IME_CHAR (lead byte high),
    // which the window's default procedure turns into its two WM_CHAR.
    const UINT CharMsg = M == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    const WideString& T = St.KeyText.Text;
    std::vector<MSG> Chars;
    for (size_t I = 0; I < T.size(); ++I) {
      size_t Len = 1;
      const char32_t Code = CodePointAt(T, I, &Len);
      bool Lost = false;
      const AnsiString A = WideToAnsi(std::u16string_view(T).substr(I, Len), CP_ACP, &Lost);
      // With Alt down there is no WM_UNICHAR: whatever bytes the conversion gave go out as
      // WM_SYSCHAR.
      if (Lost && M == WM_KEYDOWN) {
        MSG C = *Msg;
        C.message = WM_UNICHAR;
        C.wParam = WPARAM(Code);
        Chars.push_back(C);
        I += Len - 1;
        continue;
      }
      I += Len - 1;
      for (size_t J = 0; J < A.size(); ++J) {
        MSG C = *Msg;
        const BYTE B = static_cast<BYTE>(A[J]);
        // In code page 932, the bytes 0x82 0xA0 become one WM_IME_CHAR with wParam 0x82A0, and the
        // extra step of J skips the trail byte. A WM_SYSKEYDOWN sends the two bytes separately.
        if (M == WM_KEYDOWN && J + 1 < A.size() && IsDBCSLeadByte(B)) {
          C.message = WM_IME_CHAR;
          C.wParam = WPARAM((B << 8) | static_cast<BYTE>(A[J + 1]));
          ++J;
        } else {
          C.message = CharMsg;
          C.wParam = WPARAM(B);
        }
        Chars.push_back(C);
      }
    }
    PostFirst(Chars);
    return TRUE;
  }
  BYTE State[256];
  GetKeyboardState(State);
  int Ch = CharOfKey(WORD(Msg->wParam), State);
  if (!Ch) return TRUE;
  MSG C = *Msg;
  C.message = M == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  C.wParam = WPARAM(Ch);
  {
    std::lock_guard<std::mutex> Lock(St.PostLock);
    St.Posted.push_front(C);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* Msg) {
  if (!Msg) return 0;
  // Handled before the null-window test below, because a timer with a callback need not have a
  // window.
  if (Msg->message == WM_TIMER && Msg->lParam) {
    // Only a live timer's callback runs: a killed one is not called.
    auto& St = WinState();
    TIMERPROC Proc = reinterpret_cast<TIMERPROC>(Msg->lParam);
    bool Live = std::any_of(St.Timers.begin(), St.Timers.end(), [&](const TTimer& T) {
      return T.Wnd == Msg->hwnd && T.Id == Msg->wParam && T.Proc == Proc;
    });
    if (!Live) return 0;
    Proc(Msg->hwnd, WM_TIMER, Msg->wParam, GetTickCount());
    return 0;
  }
  if (!Msg->hwnd) return 0;
  TWindowRef W = WinLookup(Msg->hwnd);
  if (!W || W->Destroyed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (Msg->message == WM_TIMER) {
    auto& St = WinState();
    // A WM_TIMER already fetched can outlive its timer, so it is dropped unless the window still
    // has a timer with that id.
    bool Live = std::any_of(St.Timers.begin(), St.Timers.end(), [&](const TTimer& T) {
      return T.Wnd == Msg->hwnd && T.Id == Msg->wParam;
    });
    if (!Live) return 0;
  }
  // The procedure is called directly rather than through WinSend, so the WH_CALLWNDPROC hooks do
  // not see dispatched messages.
  return CallWindowProcA(W->Proc, Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

DWORD GetQueueStatus(UINT Flags) {
  auto& St = WinState();
  UINT Has = 0;
  {
    std::lock_guard<std::mutex> Lock(St.PostLock);
    if (!St.Posted.empty() || St.QuitPosted) Has |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  // Input that is neither a key nor a move is reported as a mouse button.
  for (auto& E : St.Input)
    Has |= (E.Kind == TRawInput::KeyDown || E.Kind == TRawInput::KeyUp) ? QS_KEY
           : E.Kind == TRawInput::Move                                   ? QS_MOUSEMOVE
                                                                         : QS_MOUSEBUTTON;
  if (PaintFind(nullptr)) Has |= QS_PAINT;
  if (TimerMsUntilNext() == 0) Has |= QS_TIMER;
  Has &= Flags;
  // Both words carry the same bits: a waiting key asked for with QS_KEY (0x0001) gives 0x00010001.
  return (Has << 16) | Has;
}

BOOL InSendMessage() { return FALSE; }

DWORD GetMessagePos() {
  const MSG& M = WinState().LastMsg;
  // Each coordinate is cut to 16 bits, so readers must sign-extend: an X of -5 is stored as
  // 0xFFFB.
  return MAKELONG(M.pt.X, M.pt.Y);
}

LONG GetMessageTime() { return LONG(WinState().LastMsg.time); }

UINT RegisterWindowMessageA(const char* Name) {
  if (!Name || !*Name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& M = RegisteredMessages();
  // Names match without regard to case. The first gets 0xC000, the next 0xC001, and a repeated
  // name gets its earlier number, while RegisteredNames keeps the first spelling.
  AnsiString Key = AnsiUpperCase(Name);
  auto It = M.find(Key);
  if (It != M.end()) return It->second;
  UINT N = 0xC000 + UINT(M.size());
  M.emplace(Key, N);
  RegisteredNames().emplace(N, Name);
  return N;
}

// TRUE means the hook took the message and the caller should not process it further.
BOOL CallMsgFilterA(MSG* Msg, int Code) {
  if (!Msg || !HookInstalled(WH_MSGFILTER)) return FALSE;
  return HookCall(WH_MSGFILTER, Code, 0, LPARAM(Msg)) ? TRUE : FALSE;
}

// Registered message names and the GUI thread are left alone, so numbers handed out earlier stay
// valid.
void MessageQueueReset() {
  auto& St = WinState();
  {
    std::lock_guard<std::mutex> Lock(St.PostLock);
    St.Posted.clear();
  }
  St.QuitPosted = false;
  St.QuitCode = 0;
  St.Input.clear();
  St.Timers.clear();
  St.Hooks.clear();
  St.LastMsg = MSG();
}

int ProcessPendingMessages() {
  int N = 0;
  MSG M;
  while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
    if (M.message == WM_QUIT) {
      // The quit was removed by the fetch, so it is posted again for the outer loop to end on; it
      // is not counted in N.
      PostQuitMessage(int(M.wParam));
      break;
    }
    TranslateMessage(&M);
    DispatchMessageA(&M);
    ++N;
  }
  return N;
}

AnsiString RegisteredMessageName(UINT Msg) {
  auto It = RegisteredNames().find(Msg);
  return It == RegisteredNames().end() ? AnsiString() : It->second;
}
