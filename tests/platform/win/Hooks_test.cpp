/*
 * Checks keyboard, mouse, get-message and call-window hooks: the order in which a chain runs, and
 * how a hook swallows, rewrites or posts messages. Hook procedures are plain functions without a
 * context argument, so they share namespace-level logs and handles with their tests. A test clears
 * its log, stores the hook handle, queues input and pumps, then compares what the hook saw with
 * what the windows received. Each test removes its hooks at the end so that they don't run in
 * later ones.
 */
#include "platform/win/Hooks.h"

#include "platform/rtl/VirtualKeys.h"
#include "WinTestSupport.h"

namespace {
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;
class THooks : public TWinTest {
protected:
  // A window with the keyboard focus, for the keys a test types.
  HWND FocusedPopup() {
    HWND H = Make(Popup, Bounds(0, 0, 50, 50));
    SetFocus(H);
    // Delivers what creation and focusing left in the queue before the test types its keys.
    Pump();
    return H;
  }
};

struct THookLog {
  std::vector<std::pair<int, WPARAM>> Calls;  // code, key or message
  HHOOK Hook = nullptr;
};
THookLog KeyLog;

// Logs the call before deciding, so a swallowed X is still recorded. The result 1 stops the key;
// anything else goes on to the next hook.
LRESULT CALLBACK_KeySwallowsX(int Code, WPARAM W, LPARAM L) {
  KeyLog.Calls.push_back({Code, W});
  // Bit 31 is clear for a press and set for a release, so the release of X passes through.
  bool KeyDown = !(L & (1u << 31));
  if (Code == HC_ACTION && W == 'X' && KeyDown) return 1;
  return CallNextHookEx(KeyLog.Hook, Code, W, L);
}
}  // namespace

// A modal loop runs inside a message handler; the keyboard hook swallows
// one key there while the others arrive.
TEST_F(THooks, KeyboardHookSwallowsAKeyInsideANestedLoop) {
  HWND Main = Make(Popup, Bounds(0, 0, 100, 100));
  HWND Dialog = Make(Popup, Bounds(20, 20, 50, 50), Main);
  KeyLog = {};
  KeyLog.Hook = SetWindowsHookExA(WH_KEYBOARD, CALLBACK_KeySwallowsX, nullptr, GetCurrentThreadId());
  ASSERT_NE(KeyLog.Hook, nullptr);
  bool Done = false;
  On(Dialog, [&](HWND, UINT M, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    // The character is lower case because Y is typed without Shift.
    if (M == WM_CHAR && W == 'y') Done = true;
    return std::nullopt;
  });
  On(Main, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_USER) return std::nullopt;
    SetFocus(Dialog);
    MSG Msg;
    // Done is tested first, so the loop stops after the 'y' without waiting for more input. The
    // release of Y is left to the outer Pump and still goes to the dialog, which has the focus.
    while (!Done && GetMessageA(&Msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&Msg);
      DispatchMessageA(&Msg);
    }
    return 1;
  });
  Screen().KeyPress('X');
  Screen().KeyPress('Y');
  // The posted message is read ahead of the keys queued before it, so both presses are read inside
  // the nested loop, after the focus has moved to the dialog.
  PostMessageA(Main, WM_USER, 0, 0);
  Pump();
  EXPECT_TRUE(Done);
  std::vector<WPARAM> Keys;
  for (auto& E : Logged(Dialog, WM_KEYDOWN)) Keys.push_back(E.W);
  EXPECT_EQ(Keys, std::vector<WPARAM>{'Y'});
  EXPECT_EQ(Logged(Dialog, WM_KEYUP).size(), 2u);  // only the key-down was swallowed
  EXPECT_EQ(Logged(Main, WM_KEYUP).size(), 0u);
  EXPECT_NE(std::find(KeyLog.Calls.begin(), KeyLog.Calls.end(), std::make_pair(int(HC_ACTION), WPARAM('X'))),
            KeyLog.Calls.end());
  EXPECT_TRUE(UnhookWindowsHookEx(KeyLog.Hook));
  // The handle is no longer valid after the first removal.
  EXPECT_FALSE(UnhookWindowsHookEx(KeyLog.Hook));
}

namespace {
std::vector<std::string> ChainLog;
HHOOK First, Second;
LRESULT Older(int Code, WPARAM W, LPARAM L) {
  ChainLog.push_back("older");
  return CallNextHookEx(First, Code, W, L);
}
LRESULT Newer(int Code, WPARAM W, LPARAM L) {
  ChainLog.push_back("newer");
  // The call below still passes the removed handle on, and the older hook must be reached all the
  // same.
  UnhookWindowsHookEx(Second);  // removing itself while running
  auto* M = reinterpret_cast<MSG*>(L);
  if (M->message == WM_USER) M->message = WM_USER + 5;  // rewrite
  return CallNextHookEx(Second, Code, W, L);
}
}  // namespace

TEST_F(THooks, GetMessageHookRunsNewestFirstAndMayRewrite) {
  HWND H = Make(Popup, Bounds(0, 0, 10, 10));
  // Empties the queue so that the WM_USER posted below is what PeekMessageA finds.
  Pump();
  ChainLog.clear();
  First = SetWindowsHookExA(WH_GETMESSAGE, Older, nullptr, 0);
  Second = SetWindowsHookExA(WH_GETMESSAGE, Newer, nullptr, 0);
  PostMessageA(H, WM_USER, 0, 0);
  MSG M;
  ASSERT_TRUE(PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE));
  // The hook changes the message in place, before PeekMessageA hands it to the caller.
  EXPECT_EQ(M.message, UINT(WM_USER + 5));
  EXPECT_EQ(ChainLog, (std::vector<std::string>{"newer", "older"}));
  ChainLog.clear();
  PostMessageA(H, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE));
  // The newer hook removed itself during the first message, so the second one meets only the older
  // hook.
  EXPECT_EQ(ChainLog, std::vector<std::string>{"older"});
  UnhookWindowsHookEx(First);
}

namespace {
std::vector<UINT> Sent;
HHOOK CallHook, MouseHook;
LRESULT CallWnd(int Code, WPARAM W, LPARAM L) {
  Sent.push_back(reinterpret_cast<CWPSTRUCT*>(L)->message);
  return CallNextHookEx(CallHook, Code, W, L);
}
std::vector<std::pair<UINT, UINT>> MouseSeen;  // message, hit code
LRESULT Mouse(int Code, WPARAM W, LPARAM L) {
  auto* Mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(L);
  if (Code == HC_ACTION) MouseSeen.push_back({UINT(W), Mh->wHitTestCode});
  // Recorded above and then swallowed: the right button-down never reaches the window, while its
  // button-up does.
  if (Code == HC_ACTION && W == WM_RBUTTONDOWN) return 1;
  return CallNextHookEx(MouseHook, Code, W, L);
}
}  // namespace

TEST_F(THooks, CallWndProcSeesSentMessagesAndMouseHookMaySwallow) {
  HWND H = Make(Popup, Bounds(0, 0, 50, 50));
  Pump();
  // Creating the window sends messages of its own, so the logs are cleared just before the hooks
  // go in.
  Sent.clear();
  MouseSeen.clear();
  CallHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWnd, nullptr, 0);
  MouseHook = SetWindowsHookExA(WH_MOUSE, Mouse, nullptr, 0);
  SendMessageA(H, WM_USER, 0, 0);
  PostMessageA(H, WM_USER + 1, 0, 0);  // posted: no call-window hook
  Screen().Click(10, 10, TInputButton::Right);
  Pump();
  EXPECT_NE(std::find(Sent.begin(), Sent.end(), UINT(WM_USER)), Sent.end());
  EXPECT_EQ(std::find(Sent.begin(), Sent.end(), UINT(WM_USER + 1)), Sent.end());
  EXPECT_TRUE(Logged(H, WM_RBUTTONDOWN).empty());
  EXPECT_EQ(Logged(H, WM_RBUTTONUP).size(), 1u);
  EXPECT_NE(std::find(MouseSeen.begin(), MouseSeen.end(), std::make_pair(UINT(WM_RBUTTONDOWN), UINT(HTCLIENT))),
            MouseSeen.end());
  UnhookWindowsHookEx(CallHook);
  UnhookWindowsHookEx(MouseHook);
}

namespace {
struct TRunningSeen {
  bool Keyboard = false, Mouse = false;
};
std::vector<TRunningSeen> RunningInKeyHook;
HHOOK RunningKeyHook;
LRESULT RecordsRunning(int Code, WPARAM W, LPARAM L) {
  // Asks about both kinds, so that a keyboard hook being reported as a mouse hook would show up
  // too.
  RunningInKeyHook.push_back({HookRunning(WH_KEYBOARD), HookRunning(WH_MOUSE)});
  return CallNextHookEx(RunningKeyHook, Code, W, L);
}
}  // namespace

// Code a hook runs can tell it is inside the hook (and of which kind); the
// message handlers of the key the hook let through are not.
TEST_F(THooks, HookRunningHoldsOnlyWhileTheChainRuns) {
  HWND H = FocusedPopup();
  RunningInKeyHook.clear();
  std::vector<bool> RunningInHandler;
  On(H, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_KEYDOWN) RunningInHandler.push_back(HookRunning(WH_KEYBOARD));
    return std::nullopt;
  });
  RunningKeyHook = SetWindowsHookExA(WH_KEYBOARD, RecordsRunning, nullptr, 0);
  // A hook that is installed but not being called does not count as running.
  EXPECT_FALSE(HookRunning(WH_KEYBOARD));
  Screen().KeyPress('A');
  Pump();
  // Without this check the loop below would pass even if the hook had never run.
  ASSERT_FALSE(RunningInKeyHook.empty());
  for (const TRunningSeen& S : RunningInKeyHook) {
    EXPECT_TRUE(S.Keyboard);
    EXPECT_FALSE(S.Mouse);
  }
  // One element, false: the handler saw a single key-down, and by then the hook chain had
  // finished.
  EXPECT_EQ(RunningInHandler, std::vector<bool>{false});
  EXPECT_FALSE(HookRunning(WH_KEYBOARD));
  UnhookWindowsHookEx(RunningKeyHook);
}

namespace {
HHOOK PostingKeyHook;
HWND PostTo;
LRESULT EatsAAndPosts(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && W == 'A') {
    // Both halves of the A key are eaten, but the message is posted for the press alone, so one
    // WM_USER arrives.
    if (!(L & (1u << 31))) PostMessageA(PostTo, WM_USER, 0, 0);
    return 1;
  }
  return CallNextHookEx(PostingKeyHook, Code, W, L);
}
}  // namespace

// What a keyboard hook posts while it eats a key is read before the keys
// behind the eaten one, within the same pump.
TEST_F(THooks, AMessageAHookPostsComesBeforeTheKeysBehindTheKeyItAte) {
  HWND H = FocusedPopup();
  // The hook posts to this window, so it has to be set before any key is read.
  PostTo = H;
  std::vector<UINT> Seen;
  On(H, [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_USER || M == WM_KEYDOWN) Seen.push_back(M);
    return std::nullopt;
  });
  PostingKeyHook = SetWindowsHookExA(WH_KEYBOARD, EatsAAndPosts, nullptr, 0);
  Screen().KeyPress('A');
  Screen().KeyPress('B');
  Pump();
  // B was queued before the hook posted anything, and WM_USER still comes first. The single
  // WM_KEYDOWN is B's, since A's was eaten.
  EXPECT_EQ(Seen, (std::vector<UINT>{WM_USER, WM_KEYDOWN}));
  UnhookWindowsHookEx(PostingKeyHook);
}
