/*
 * Checks the window calls against the behaviour programs expect of Windows: order of creation and
 * destruction, dead handles, z-order and hit testing, position changes, subclassing, properties,
 * class registration and deferred moves. Each test makes windows, drives them through the API and
 * compares the messages the fixture recorded, the state read back or the pixels painted. Where
 * creation messages would get in the way, the log is cleared after the windows are made.
 */
#include "platform/win/Window.h"

#include "platform/gdi/Gdi.h"
#include "WinTestSupport.h"

namespace {
using TWindow_ = TWinTest;
// Without border or caption the client area is as large as the window, so a child's screen
// position is simply its parent's corner plus its own.
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;
}  // namespace

TEST_F(TWindow_, CreationSendsTheStandardSequence) {
  HWND H = Make(WS_OVERLAPPEDWINDOW, Bounds(10, 10, 300, 200));
  // No filter here: one extra message during creation fails the test. The style lacks WS_VISIBLE,
  // so nothing about showing, activating or painting belongs in the list.
  EXPECT_EQ(Msgs(H), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                        WM_SIZE, WM_MOVE}));
  TRect W, C;
  GetWindowRect(H, &W);
  GetClientRect(H, &C);
  EXPECT_EQ(W, Bounds(10, 10, 300, 200));
  // Thick frame 4 on every side, a 19-pixel caption.
  EXPECT_EQ(C, TRect(0, 0, 292, 173));
  TPoint P{0, 0};
  ClientToScreen(H, &P);
  // 10 + 4 of frame across, 10 + 4 + 19 of caption down. The same sizes leave 300 - 8 = 292 by 200
  // - 8 - 19 = 173 for the client area above.
  EXPECT_EQ(P, TPoint(14, 33));
}

TEST_F(TWindow_, CreateFailsWhenWmCreateAnswersMinusOne) {
  HWND Seen = nullptr;
  // The handler is keyed by window, which does not exist yet: use the log.
  auto Old = Handlers();
  HWND H = nullptr;
  WNDCLASSEXA C;
  C.lpszClassName = "SxRefuse";
  // Captures nothing, so it converts to a WNDPROC. It writes to the fixture's static log because
  // CreateWindowExA returns null here and the log is then the only source of the handle.
  C.lpfnWndProc = [](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    TWinTest::Log().push_back({W, M, Wp, Lp});
    return M == WM_CREATE ? -1 : DefWindowProcA(W, M, Wp, Lp);
  };
  ASSERT_TRUE(RegisterClassExA(&C));
  H = CreateWindowExA(0, "SxRefuse", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(H, nullptr);
  ASSERT_FALSE(Log().empty());
  Seen = Log().front().Wnd;
  // A refused window is still taken down in full: it gets WM_DESTROY and WM_NCDESTROY, and its
  // handle is dead by the time the create call returns.
  EXPECT_FALSE(IsWindow(Seen));
  EXPECT_EQ(Msgs(Seen, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

// WM_DESTROY goes down the tree and WM_NCDESTROY comes back up, so a parent handling WM_DESTROY
// still finds its children alive, and its own WM_NCDESTROY arrives after theirs.
TEST_F(TWindow_, DestroyOrdersDestroyParentFirstAndNcDestroyChildFirst) {
  HWND P = Make(Popup, Bounds(0, 0, 100, 100));
  HWND C = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), P);
  ClearLog();
  EXPECT_TRUE(DestroyWindow(P));
  std::vector<std::pair<HWND, UINT>> Seq;
  for (auto& E : Log())
    if (E.Msg == WM_DESTROY || E.Msg == WM_NCDESTROY) Seq.push_back({E.Wnd, E.Msg});
  EXPECT_EQ(Seq, (std::vector<std::pair<HWND, UINT>>{
                     {P, WM_DESTROY}, {C, WM_DESTROY}, {C, WM_NCDESTROY}, {P, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(P));
  EXPECT_FALSE(IsWindow(C));
}

TEST_F(TWindow_, DeadHandlesFailLikeTheRealCalls) {
  HWND H = Make(Popup, Bounds(0, 0, 10, 10));
  PostMessageA(H, WM_USER, 1, 2);
  DestroyWindow(H);
  // Zero is also a valid answer to a message, so the error code has to tell the failure apart;
  // clearing it first proves that the send below set it.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(H, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(H));
  EXPECT_FALSE(PostMessageA(H, WM_USER, 0, 0));
  TRect R;
  EXPECT_FALSE(GetWindowRect(H, &R));
  // The message posted before the window died is gone with it.
  MSG M;
  EXPECT_FALSE(PeekMessageA(&M, nullptr, WM_USER, WM_USER, PM_REMOVE));
  // A new window does not inherit the old handle.
  HWND N = Make(Popup, Bounds(0, 0, 10, 10));
  EXPECT_NE(N, H);
}

TEST_F(TWindow_, WindowDestroyedInsideItsOwnHandlerStaysSafe) {
  HWND Owner = Make(Popup, Bounds(0, 0, 100, 100));
  HWND H = Make(Popup, Bounds(10, 10, 50, 50), Owner);
  HWND Child = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), H);
  bool AfterReturn = false;
  On(H, [&](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_USER) {
      // Sends WM_DESTROY through this same handler before it returns, so the WM_DESTROY branch
      // below runs nested inside this one.
      DestroyWindow(W);
      // Still inside the handler: the handle is dead, calls fail cleanly.
      AfterReturn = !IsWindow(W) && !IsWindow(Child) && SendMessageA(W, WM_USER + 1, 0, 0) == 0;
      return 7;
    }
    if (M == WM_DESTROY) DestroyWindow(W);  // destroying again from WM_DESTROY is harmless
    return std::nullopt;
  });
  // Focus and capture sit on the child, not on H, so destroying H has to release what its
  // descendants hold as well.
  SetFocus(Child);
  SetCapture(Child);
  // The handler's 7 must reach the sender although the window was destroyed before the handler
  // returned.
  EXPECT_EQ(SendMessageA(H, WM_USER, 0, 0), 7);
  EXPECT_TRUE(AfterReturn);
  // The activation and with it the focus fall back to the owner.
  EXPECT_EQ(GetActiveWindow(), Owner);
  EXPECT_EQ(GetFocus(), Owner);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(IsWindow(Owner));
  // The nested DestroyWindow calls must not start a second teardown: WM_NCDESTROY comes exactly
  // once.
  EXPECT_EQ(Logged(H, WM_NCDESTROY).size(), 1u);
}

TEST_F(TWindow_, DestroyingAnOwnerDestroysItsOwnedPopupsFirst) {
  HWND Owner = Make(Popup, Bounds(0, 0, 100, 100));
  HWND Owned = Make(Popup, Bounds(10, 10, 50, 50), Owner);
  // For a popup the Parent argument of Make becomes its owner, not its parent.
  EXPECT_EQ(GetWindow(Owned, GW_OWNER), Owner);
  ClearLog();
  DestroyWindow(Owner);
  auto D = Msgs(nullptr, {WM_DESTROY});
  ASSERT_EQ(Log().size() > 0, true);
  // Msgs returns message numbers without their windows, so the order of the handles is taken from
  // the log itself.
  std::vector<HWND> Order;
  for (auto& E : Log())
    if (E.Msg == WM_DESTROY) Order.push_back(E.Wnd);
  EXPECT_EQ(Order, (std::vector<HWND>{Owned, Owner}));
}

// Three overlapping popups: the last shown is on top unless a topmost one
// or an owner relation says otherwise.
TEST_F(TWindow_, ZOrderAndHitTestingPickTheRightOverlappingPopup) {
  // The squares cover 0 to 99 (A), 50 to 149 (B) and 25 to 124 (C) on both axes. So (60, 60) lies
  // in all three, (120, 60) in B and C, and (130, 140) in B alone.
  HWND A = Make(Popup, Bounds(0, 0, 100, 100));
  HWND B = Make(Popup, Bounds(50, 50, 100, 100));
  HWND C = Make(Popup, Bounds(25, 25, 100, 100), nullptr, WS_EX_TOPMOST);
  struct TCase { TPoint P; HWND Want; const char* Why; };
  auto Check = [&](std::initializer_list<TCase> Cases) {
    for (auto& K : Cases) {
      SCOPED_TRACE(K.Why);
      EXPECT_EQ(WindowFromPoint(K.P), K.Want);
    }
  };
  Check({{{10, 10}, A, "only A"},
         {{60, 60}, C, "topmost C over B and A"},
         {{130, 140}, B, "B alone below C's reach"},
         {{120, 60}, C, "C's right part"},
         {{200, 200}, nullptr, "desktop"}});
  // Raising works only among windows of the same kind: A passes B but stays below the topmost C.
  // (20, 20) lies outside C, which starts at 25.
  BringWindowToTop(A);
  Check({{{30, 30}, C, "topmost stays above a raised normal window"},
         {{20, 20}, A, "A only under itself"}});
  // Losing the topmost state leaves C above the other normal windows, so A has to be raised once
  // more to cover it.
  SetWindowPos(C, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BringWindowToTop(A);
  Check({{{60, 60}, A, "A raised over C once C is no longer topmost"}});
  // An owned popup stays above its owner when the owner comes up.
  HWND Owned = Make(Popup, Bounds(70, 70, 20, 20), B);
  BringWindowToTop(B);
  Check({{{75, 75}, Owned, "owned popup above owner"}, {{60, 60}, B, "owner raised"}});
  // A window answering HTTRANSPARENT lets the point through.
  On(Owned, [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  });
  Check({{{75, 75}, B, "transparent owned popup"}});
  // Clicks go to the same window the hit test picks.
  ClearLog();
  // The point lies in A, B and C alike; B was raised last, so the click must be B's and not A's.
  Screen().Click(60, 60);
  Pump();
  EXPECT_EQ(Logged(B, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Logged(A, WM_LBUTTONDOWN).size(), 0u);
}

// Children line up in creation order (the first one created is the first
// sibling and on top); top-level windows come up on top of the older ones.
TEST_F(TWindow_, SiblingsEnumerateInCreationOrder) {
  HWND P = Make(Popup, Bounds(0, 0, 200, 200));
  HWND A = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), P);
  HWND B = Make(WS_CHILD | WS_VISIBLE, Bounds(30, 0, 20, 20), P);
  // A grandchild of P: it must turn up in EnumChildWindows, which goes into children, but not in
  // the GW_HWNDNEXT walk, which stays among siblings.
  HWND Inner = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 5, 5), B);
  HWND C = Make(WS_CHILD | WS_VISIBLE, Bounds(60, 0, 20, 20), P);
  std::vector<HWND> Walk;
  for (HWND H = GetWindow(P, GW_CHILD); H; H = GetWindow(H, GW_HWNDNEXT)) Walk.push_back(H);
  EXPECT_EQ(Walk, (std::vector<HWND>{A, B, C}));
  EXPECT_EQ(GetWindow(B, GW_HWNDFIRST), A);
  EXPECT_EQ(GetWindow(B, GW_HWNDLAST), C);
  EXPECT_EQ(GetWindow(C, GW_HWNDPREV), B);
  EXPECT_EQ(GetTopWindow(P), A);
  // Static because a callback without captures cannot reach locals; cleared since its contents
  // would survive into a repeated run of the test.
  static std::vector<HWND> Seen;
  Seen.clear();
  EnumChildWindows(
      P, [](HWND H, LPARAM) -> BOOL {
        Seen.push_back(H);
        return TRUE;
      },
      0);
  EXPECT_EQ(Seen, (std::vector<HWND>{A, B, Inner, C})) << "depth first, in creation order";
  HWND Id = Make(WS_CHILD, Bounds(0, 0, 1, 1), P);
  // Make passes no id at creation, so both children get theirs afterwards; GetDlgItem must then
  // settle the tie by sibling order.
  SetWindowLongA(Id, GWL_ID, 7);
  HWND Twin = Make(WS_CHILD, Bounds(0, 0, 1, 1), P);
  SetWindowLongA(Twin, GWL_ID, 7);
  EXPECT_EQ(GetDlgItem(P, 7), Id) << "the first created of two with one id";
  // Moving a child in the z-order moves it in the walk; a new top-level
  // window still comes up above the others.
  SetWindowPos(C, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(P, GW_CHILD), C);
  EXPECT_EQ(GetWindow(C, GW_HWNDNEXT), A);
  HWND Q = Make(Popup, Bounds(0, 0, 10, 10));
  EXPECT_EQ(GetTopWindow(nullptr), Q);
}

TEST_F(TWindow_, ChildHitTestSkipsDisabledAndHiddenChildren) {
  HWND P = Make(Popup, Bounds(0, 0, 100, 100));
  HWND Hidden = Make(WS_CHILD, Bounds(0, 0, 50, 50), P);
  HWND Off = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, Bounds(50, 0, 50, 50), P);
  HWND On_ = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 50, 50, 50), P);
  // WindowFromPoint passes over hidden and disabled children and gives the parent.
  // ChildWindowFromPointEx below skips only what its flags name, so with CWP_ALL it finds both.
  EXPECT_EQ(WindowFromPoint({10, 10}), P);
  EXPECT_EQ(WindowFromPoint({60, 10}), P);
  EXPECT_EQ(WindowFromPoint({10, 60}), On_);
  EXPECT_EQ(ChildWindowFromPointEx(P, {10, 10}, CWP_ALL), Hidden);
  EXPECT_EQ(ChildWindowFromPointEx(P, {10, 10}, CWP_SKIPINVISIBLE), P);
  EXPECT_EQ(ChildWindowFromPointEx(P, {60, 10}, CWP_SKIPDISABLED), P);
  EXPECT_EQ(ChildWindowFromPointEx(P, {60, 10}, CWP_ALL), Off);
  // x = 500 is outside the parent's 100-pixel client area, so the answer is null and not the
  // parent.
  EXPECT_EQ(ChildWindowFromPoint(P, {500, 10}), nullptr);
}

TEST_F(TWindow_, SetWindowPosLetsWmWindowPosChangingAdjustAndReportsMoveAndSize) {
  HWND H = Make(Popup, Bounds(0, 0, 100, 100));
  On(H, [](HWND, UINT M, WPARAM, LPARAM L) -> std::optional<LRESULT> {
    // lParam points at the request before it is applied, so writing to it changes the outcome: 200
    // wide was asked for, 40 is what the window gets. The height of 70 passes through untouched.
    if (M == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(L)->cx = 40;  // a fixed width
    return std::nullopt;
  });
  ClearLog();
  MoveWindow(H, 5, 6, 200, 70, TRUE);
  TRect R;
  GetWindowRect(H, &R);
  EXPECT_EQ(R, Bounds(5, 6, 40, 70));
  EXPECT_EQ(Msgs(H, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  auto Size = Logged(H, WM_SIZE);
  ASSERT_EQ(Size.size(), 1u);
  // WM_SIZE carries the client size, equal to the window size for a popup without a frame.
  EXPECT_EQ(Size[0].L, MAKELPARAM(40, 70));
}

TEST_F(TWindow_, TextSubclassingAndPropsGoThroughTheWindow) {
  HWND H = Make(Popup, Bounds(0, 0, 10, 10));
  SetWindowTextA(H, "Caption");
  char Buf[4];
  // Four bytes hold three characters and the closing zero; the count leaves the zero out, while
  // the length call below reports the full seven.
  EXPECT_EQ(GetWindowTextA(H, Buf, sizeof Buf), 3);
  EXPECT_STREQ(Buf, "Cap");
  EXPECT_EQ(GetWindowTextLengthA(H), 7);
  static WNDPROC Previous;
  static int Seen;
  Seen = 0;
  // The unary plus turns the lambda into a plain function pointer that fits in a LONG_PTR.
  // Previous is static because such a lambda cannot capture it.
  Previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      H, GWL_WNDPROC, LONG_PTR(+[](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
        if (M == WM_USER) ++Seen;
        return CallWindowProcA(Previous, W, M, Wp, Lp);
      })));
  EXPECT_EQ(Previous, &TWinTest::Proc);
  SendMessageA(H, WM_USER, 0, 0);
  EXPECT_EQ(Seen, 1);
  EXPECT_EQ(Logged(H, WM_USER).size(), 1u);  // the old procedure still ran
  // Property names compare without case: stored as "Obj", read as "OBJ", removed as "obj". The 42
  // is a mere value and is not dereferenced.
  EXPECT_TRUE(SetPropA(H, "Obj", reinterpret_cast<HANDLE>(42)));
  EXPECT_EQ(GetPropA(H, "OBJ"), reinterpret_cast<HANDLE>(42));
  EXPECT_EQ(RemovePropA(H, "obj"), reinterpret_cast<HANDLE>(42));
  EXPECT_EQ(GetPropA(H, "Obj"), nullptr);
}

TEST_F(TWindow_, ClassesRegisterOnceAndRefuseUnregisterWhileInUse) {
  WNDCLASSEXA C;
  C.lpszClassName = "sxtest";  // names compare without case
  C.lpfnWndProc = DefWindowProcA;
  EXPECT_EQ(RegisterClassExA(&C), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
  HWND H = Make(Popup, Bounds(0, 0, 10, 10));
  // A class with a living window cannot be unregistered; once H is destroyed the same call
  // succeeds. SetUp registers the class again for the next test.
  EXPECT_FALSE(UnregisterClassA("SxTest", nullptr));
  DestroyWindow(H);
  EXPECT_TRUE(UnregisterClassA("SxTest", nullptr));
  EXPECT_EQ(CreateWindowExA(0, "SxTest", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
}

namespace {
// A parent that paints red and three children that paint blue.
struct TBatchScene {
  HWND Parent, A, B, C;
};
}  // namespace

TEST_F(TWindow_, DeferredMovesWaitForTheEndAndRepaintTheParentOnce) {
  TBatchScene S;
  // WS_CLIPCHILDREN keeps the parent's red fill off its children. C is not repainted after the
  // batch, so without this style its blue pixels would be lost.
  S.Parent = Make(Popup | WS_CLIPCHILDREN, Bounds(0, 0, 200, 100));
  S.A = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Bounds(0, 0, 20, 20), S.Parent);
  S.B = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Bounds(20, 0, 20, 20), S.Parent);
  S.C = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, Bounds(40, 0, 20, 20), S.Parent);
  auto Fill = [](COLORREF Color) {
    // Color is captured by value because the returned handler outlives the call to Fill.
    return [Color](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (M != WM_PAINT) return std::nullopt;
      PAINTSTRUCT Ps;
      // BeginPaint validates the update region; a handler that answered WM_PAINT without it would
      // be asked to paint again and again.
      HDC Dc = BeginPaint(H, &Ps);
      HBRUSH Br = CreateSolidBrush(Color);
      TRect R;
      GetClientRect(H, &R);
      FillRect(Dc, &R, Br);
      DeleteObject(Br);
      EndPaint(H, &Ps);
      return 0;
    };
  };
  On(S.Parent, Fill(RGB(255, 0, 0)));
  for (HWND H : {S.A, S.B, S.C}) On(H, Fill(RGB(0, 0, 255)));
  // Paints everything once, so that any update region found later comes from the batch alone.
  Pump();
  ClearLog();

  HDWP D = BeginDeferWindowPos(2);
  ASSERT_NE(D, nullptr);
  // Each call returns the handle to use from then on, which may differ from the one passed in, so
  // D is replaced every time.
  D = DeferWindowPos(D, S.A, nullptr, 100, 50, 30, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_NE(D, nullptr);
  D = DeferWindowPos(D, S.B, nullptr, 150, 50, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_NE(D, nullptr);
  // A second request for B: its size joins the move asked before.
  D = DeferWindowPos(D, S.B, nullptr, 0, 0, 25, 25, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ASSERT_NE(D, nullptr);
  TRect R, U;
  GetWindowRect(S.A, &R);
  EXPECT_EQ(R, Bounds(0, 0, 20, 20)) << "nothing moves before the end";
  EXPECT_TRUE(Msgs(nullptr, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}).empty());
  EXPECT_FALSE(GetUpdateRect(S.Parent, &U, FALSE));

  ASSERT_TRUE(EndDeferWindowPos(D));
  GetWindowRect(S.A, &R);
  EXPECT_EQ(R, Bounds(100, 50, 30, 30));
  GetWindowRect(S.B, &R);
  // The corner comes from B's first request and the size from its second; neither one overwrote
  // the other.
  EXPECT_EQ(R, Bounds(150, 50, 25, 25));
  for (HWND H : {S.A, S.B}) {
    SCOPED_TRACE(H == S.A ? "A" : "B");
    // One round of messages each, even for B, which was asked for twice.
    EXPECT_EQ(Msgs(H, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  }
  EXPECT_TRUE(Msgs(S.C, {WM_WINDOWPOSCHANGING}).empty()) << "C was not in the batch";
  ASSERT_TRUE(GetUpdateRect(S.Parent, &U, FALSE));
  EXPECT_EQ(U, TRect(0, 0, 40, 20)) << "the places A and B left, in one update region";
  ClearLog();
  Pump();
  EXPECT_EQ(Logged(S.Parent, WM_PAINT).size(), 1u);
  EXPECT_TRUE(Logged(S.C, WM_PAINT).empty()) << "C was neither moved nor uncovered";
  auto& Scr = Screen();
  EXPECT_EQ(Scr.ScreenPixel(5, 5), RGB(255, 0, 0)) << "where A was";
  EXPECT_EQ(Scr.ScreenPixel(25, 5), RGB(255, 0, 0)) << "where B was";
  EXPECT_EQ(Scr.ScreenPixel(45, 5), RGB(0, 0, 255));
  // A now covers 100 to 129 by 50 to 79. At its old size of 20 it would end at (119, 69), so this
  // pixel proves the growth as well as the move.
  EXPECT_EQ(Scr.ScreenPixel(128, 78), RGB(0, 0, 255)) << "A's new place";
  // B's last pixel: 150 + 25 - 1 across and 50 + 25 - 1 down.
  EXPECT_EQ(Scr.ScreenPixel(174, 74), RGB(0, 0, 255)) << "B's new size";
}

TEST_F(TWindow_, AFailedDeferredMoveEndsTheBatch) {
  HWND P = Make(Popup, Bounds(0, 0, 200, 100));
  // A second parent: the windows of one batch must all share the same parent, so a child of Q
  // cannot join a batch begun with a child of P.
  HWND Q = Make(Popup, Bounds(0, 0, 200, 100));
  HWND A = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), P);
  HWND Other = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), Q);
  HWND Dead = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), P);
  DestroyWindow(Dead);
  EXPECT_EQ(BeginDeferWindowPos(-1), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(nullptr));
  struct TCase {
    const char* Why;
    HWND Second;
  };
  for (const TCase& K : {TCase{"a dead window", Dead}, TCase{"a window of another parent", Other}}) {
    SCOPED_TRACE(K.Why);
    HDWP D = BeginDeferWindowPos(2);
    D = DeferWindowPos(D, A, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_NE(D, nullptr);
    // The failing call returns null, so the earlier handle is kept to show that the batch behind
    // it can no longer be ended.
    HDWP Old = D;
    EXPECT_EQ(DeferWindowPos(D, K.Second, nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(Old)) << "the batch is gone";
    TRect R;
    GetWindowRect(A, &R);
    // A's own request had been accepted, yet it is dropped together with the batch.
    EXPECT_EQ(R.TopLeft(), TPoint(0, 0)) << "and none of it was applied";
  }
  // A window that dies between its request and the end is left out.
  HWND B = Make(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), P);
  // The count is only a starting size: zero is accepted and the batch still takes two windows.
  HDWP D = BeginDeferWindowPos(0);
  D = DeferWindowPos(D, B, nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  D = DeferWindowPos(D, A, nullptr, 70, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_NE(D, nullptr);
  // B's request is already stored when B dies. Ending the batch must still succeed and move A.
  DestroyWindow(B);
  EXPECT_TRUE(EndDeferWindowPos(D));
  TRect R;
  GetWindowRect(A, &R);
  EXPECT_EQ(R.TopLeft(), TPoint(70, 70));
}
