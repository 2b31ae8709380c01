/*
 * Follows an invalid area from the call that marks it to the pixels it ends as. Tests make
 * windows, often with a handler that answers WM_PAINT in one plain colour, pump the queue, and
 * compare the message log, the update rectangle or the screen. The log gathers messages until it
 * is cleared, so it is emptied before a step whose messages are counted. Update rectangles are in
 * client coordinates while screen probes are absolute, so a window's origin lies between the two.
 */
#include "platform/win/Paint.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/gdi/Gdi.h"
#include "support/TestFiles.h"
#include "WinTestSupport.h"

namespace {
using TPaint = TWinTest;
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

// BeginPaint validates the update area, which stops the queue from producing WM_PAINT for this
// window; a handler that returned without it would be asked again and again. The returned 0 marks
// the message as handled, where an empty optional leaves it to the default handling.
std::optional<LRESULT> FillClient(HWND H, COLORREF Color) {
  PAINTSTRUCT Ps;
  HDC Dc = BeginPaint(H, &Ps);
  HBRUSH B = CreateSolidBrush(Color);
  TRect R;
  GetClientRect(H, &R);
  FillRect(Dc, &R, B);
  DeleteObject(B);
  EndPaint(H, &Ps);
  return 0;
}
}  // namespace

TEST_F(TPaint, InvalidationBecomesOnePaintWithTheUpdateBounds) {
  HWND H = Make(Popup, Bounds(0, 0, 100, 100));
  Pump();
  std::vector<TRect> Painted;
  std::vector<BOOL> Erased;
  // Records what BeginPaint reports and draws nothing. Other messages fall through, so the
  // WM_ERASEBKGND that BeginPaint sends still reaches the default handling, which fills the
  // background.
  On(H, [&](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_PAINT) return std::nullopt;
    PAINTSTRUCT Ps;
    BeginPaint(W, &Ps);
    Painted.push_back(Ps.rcPaint);
    Erased.push_back(Ps.fErase);
    EndPaint(W, &Ps);
    return 0;
  });
  TRect A{10, 10, 20, 20}, B{50, 60, 70, 80};
  InvalidateRect(H, &A, FALSE);
  InvalidateRect(H, &B, TRUE);
  TRect U;
  EXPECT_TRUE(GetUpdateRect(H, &U, FALSE));
  // Two separate rectangles give one bounding box: left and top come from A (10, 10), right and
  // bottom from B (70, 80), and the gap between them is included.
  EXPECT_EQ(U, TRect(10, 10, 70, 80));
  ClearLog();
  Pump();
  ASSERT_EQ(Painted.size(), 1u);
  EXPECT_EQ(Painted[0], TRect(10, 10, 70, 80));
  EXPECT_FALSE(Erased[0]);  // DefWindowProc erased with the class brush
  // WM_PAINT stands first in the log because the erase is sent from inside BeginPaint, while
  // WM_PAINT is already being handled.
  EXPECT_EQ(Msgs(H, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(GetUpdateRect(H, &U, FALSE));
  ValidateRect(H, nullptr);
  InvalidateRect(H, &A, FALSE);
  ValidateRect(H, &A);
  ClearLog();
  Pump();
  EXPECT_TRUE(Logged(H, WM_PAINT).empty());
}

TEST_F(TPaint, ChildrenPaintIntoTheTopLevelSurfaceWithinTheirClip) {
  HWND P = Make(Popup | WS_CLIPCHILDREN, Bounds(10, 10, 100, 100));
  // Child positions count from the parent's client corner: the popup at 10 plus the offset 20 puts
  // the child at 30 to 60 on the screen, with the right and bottom edges excluded. So (59, 59) is
  // its last pixel and (60, 60) belongs to the parent.
  HWND C = Make(WS_CHILD | WS_VISIBLE, Bounds(20, 20, 30, 30), P);
  On(P, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(H, RGB(255, 0, 0)) : std::nullopt;
  });
  On(C, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_PAINT) {
      // Drawing beyond the child's own area must not reach the parent.
      PAINTSTRUCT Ps;
      HDC Dc = BeginPaint(H, &Ps);
      HBRUSH B = CreateSolidBrush(RGB(0, 0, 255));
      TRect Big{-50, -50, 200, 200};
      FillRect(Dc, &Big, B);
      DeleteObject(B);
      EndPaint(H, &Ps);
      return 0;
    }
    return std::nullopt;
  });
  Pump();
  auto& S = Screen();
  EXPECT_EQ(S.ScreenPixel(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(S.ScreenPixel(35, 35), RGB(0, 0, 255));
  EXPECT_EQ(S.ScreenPixel(59, 59), RGB(0, 0, 255));
  EXPECT_EQ(S.ScreenPixel(60, 60), RGB(255, 0, 0));
  EXPECT_EQ(S.ScreenPixel(5, 5), GetSysColor(COLOR_BACKGROUND));
  // Repainting the parent leaves the child's pixels alone (WS_CLIPCHILDREN).
  ClearLog();
  InvalidateRect(P, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(Logged(C, WM_PAINT).empty());
  EXPECT_EQ(S.ScreenPixel(35, 35), RGB(0, 0, 255));
}

// Overlapping siblings that do not clip each other: the one on top takes
// the click and is painted last, so its pixels are the ones left standing.
TEST_F(TPaint, TopSiblingOfAnOverlapTakesTheClickAndPaintsLast) {
  HWND P = Make(Popup | WS_CLIPCHILDREN, Bounds(0, 0, 200, 100));
  // Across, First covers 10 to 70 and Second 40 to 100, so x = 20 lies in First alone, 90 in
  // Second alone and 55 in both.
  HWND First = Make(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 60, 60), P);
  HWND Second = Make(WS_CHILD | WS_VISIBLE, Bounds(40, 10, 60, 60), P);
  On(First, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(H, RGB(255, 0, 0)) : std::nullopt;
  });
  On(Second, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(H, RGB(0, 0, 255)) : std::nullopt;
  });
  struct TCase {
    HWND Top;
    COLORREF Overlap;
  };
  // Created first is on top; then the second is raised over it.
  for (TCase K : {TCase{First, RGB(255, 0, 0)}, TCase{Second, RGB(0, 0, 255)}}) {
    SCOPED_TRACE(K.Top == First ? "first on top" : "second raised");
    SetWindowPos(K.Top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Invalidating the parent and both children makes each turn repaint the overlap in the present
    // stacking order, rather than keep pixels from the turn before.
    RedrawWindow(P, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Pump();
    ClearLog();
    auto& S = Screen();
    EXPECT_EQ(S.ScreenPixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(S.ScreenPixel(90, 20), RGB(0, 0, 255));
    EXPECT_EQ(S.ScreenPixel(55, 40), K.Overlap);
    EXPECT_EQ(WindowFromPoint({55, 40}), K.Top);
    S.Click(55, 40);
    Pump();
    EXPECT_EQ(Logged(K.Top, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Logged(K.Top == First ? Second : First, WM_LBUTTONDOWN).size(), 0u);
  }
}

TEST_F(TPaint, ScrollWindowExMovesPixelsAndInvalidatesWhatItUncovers) {
  HWND H = Make(Popup, Bounds(0, 0, 40, 40));
  Pump();
  // The band is drawn outside WM_PAINT and exists as pixels alone, so it can only turn up lower
  // down if the scroll copies the surface.
  HDC Dc = GetDC(H);
  HBRUSH B = CreateSolidBrush(RGB(0, 128, 0));
  TRect Band{0, 0, 40, 10};
  FillRect(Dc, &Band, B);
  DeleteObject(B);
  ReleaseDC(H, Dc);
  TRect Uncovered;
  // Moving down by 15 takes the band from rows 0 to 10 to rows 15 to 25: row 20 is green, and row
  // 26 shows the background copied from row 11. The vacated strip, full width by 15 rows, comes
  // back through the out rectangle and also stays pending as the update area, since no pump
  // follows.
  int Kind = ScrollWindowEx(H, 0, 15, nullptr, nullptr, nullptr, &Uncovered, SW_INVALIDATE);
  EXPECT_EQ(Kind, SIMPLEREGION);
  EXPECT_EQ(Uncovered, TRect(0, 0, 40, 15));
  EXPECT_EQ(Screen().ScreenPixel(5, 20), RGB(0, 128, 0));
  EXPECT_EQ(Screen().ScreenPixel(5, 26), GetSysColor(COLOR_WINDOW));
  TRect U;
  GetUpdateRect(H, &U, FALSE);
  EXPECT_EQ(U, TRect(0, 0, 40, 15));
}

// A screenshot of a small window, read back by an outside PNG reader.
TEST_F(TPaint, ScreenshotIsAPngWithTheWindowsPixels) {
  // In the 100 by 80 shot, (30, 40) falls inside the client area, (10, 20) is the window's corner
  // and so its border, and (5, 5) is desktop.
  HWND H = Make(WS_POPUP | WS_VISIBLE | WS_BORDER, Bounds(10, 20, 60, 40));
  On(H, [](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(W, RGB(200, 30, 40)) : std::nullopt;
  });
  Pump();
  // Unique per process: a sanitized run of the same tests may run alongside.
  std::string Path = ::testing::TempDir() + "sx_win_shot_" + std::to_string(::getpid()) + ".png";
  TRect Area{0, 0, 100, 80};
  ASSERT_TRUE(Screen().SaveScreenshot(Path, &Area));
  std::string Script = Path + ".py";
  {
    // The inner block ends the stream's life, which flushes and closes the script before Python
    // opens it.
    std::ofstream Py(Script);
    Py << "from PIL import Image\n"
          "im = Image.open('" << Path << "')\n"
          "print(im.format, im.size[0], im.size[1], im.getpixel((30, 40)), im.getpixel((10, 20)), "
          "im.getpixel((5, 5)))\n";
  }
  std::string Out = Path + ".txt";
  std::string Cmd = "/usr/bin/python3 " + Script + " > " + Out + " 2>&1";
  ASSERT_EQ(sxtest::RunStatus(Cmd), 0);
  std::ifstream In(Out);
  std::string Line;
  std::getline(In, Line);
  COLORREF Frame = GetSysColor(COLOR_WINDOWFRAME), Desk = GetSysColor(COLOR_BACKGROUND);
  char Want[200];
  // The text mirrors Python's print: arguments joined by one space, pixels shown as tuples. Three
  // values per tuple also pin the image to plain RGB, as an alpha channel would add a fourth.
  std::snprintf(Want, sizeof Want, "PNG 100 80 (200, 30, 40) (%d, %d, %d) (%d, %d, %d)", GetRValue(Frame),
                GetGValue(Frame), GetBValue(Frame), GetRValue(Desk), GetGValue(Desk), GetBValue(Desk));
  EXPECT_EQ(Line, Want);
  std::remove(Path.c_str());
  std::remove(Script.c_str());
  std::remove(Out.c_str());
}

TEST_F(TPaint, RedrawOffHoldsPaintingBackAndRedrawWindowPaintsAtOnce) {
  HWND P = Make(Popup, Bounds(0, 0, 100, 100));
  HWND C = Make(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 20, 20), P);
  Pump();
  SendMessage(P, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(P));
  EXPECT_FALSE(IsWindowVisible(C)) << "a child of a window with redraw off is not visible either";
  ClearLog();
  // The child is invalidated by itself as well, so its silence comes from the parent's redraw
  // state and not from having nothing to paint.
  InvalidateRect(P, nullptr, TRUE);
  InvalidateRect(C, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(Logged(P, WM_PAINT).empty());
  EXPECT_TRUE(Logged(C, WM_PAINT).empty());

  SendMessage(P, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(C));
  // RDW_UPDATENOW paints before returning, without the queue; the children
  // follow with RDW_ALLCHILDREN.
  ClearLog();
  RedrawWindow(P, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(Logged(P, WM_PAINT).size(), 1u);
  EXPECT_EQ(Logged(C, WM_PAINT).size(), 1u);
  EXPECT_EQ(Logged(P, WM_ERASEBKGND).size(), 1u);

  // RDW_NOCHILDREN keeps the invalidation to the window itself, and
  // RDW_VALIDATE takes back what is pending.
  ClearLog();
  RedrawWindow(P, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(Logged(P, WM_PAINT).size(), 1u);
  EXPECT_TRUE(Logged(C, WM_PAINT).empty());
  ClearLog();
  InvalidateRect(P, nullptr, TRUE);
  // RDW_VALIDATE drops the pending area and RDW_NOERASE the erase that the TRUE above asked for,
  // so the pump finds nothing to do.
  RedrawWindow(P, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
  Pump();
  EXPECT_TRUE(Logged(P, WM_PAINT).empty());
  EXPECT_TRUE(Logged(P, WM_ERASEBKGND).empty());
  EXPECT_FALSE(RedrawWindow(HWND(std::uintptr_t(0xDEAD0)), nullptr, nullptr, RDW_INVALIDATE));
}

// An elliptic popup over a square one: the corners belong to the window
// below, for hit testing and on the screen alike.
TEST_F(TPaint, WindowRegionShapesHitTestingAndTheScreen) {
  HWND Below = Make(Popup, Bounds(0, 0, 100, 100));
  HWND Above = Make(Popup, Bounds(0, 0, 100, 100));
  On(Below, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(H, RGB(0, 0, 255)) : std::nullopt;
  });
  On(Above, [](HWND H, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return M == WM_PAINT ? FillClient(H, RGB(255, 0, 0)) : std::nullopt;
  });
  // A successful SetWindowRgn takes the region over, so the test must not delete the handle. The
  // ellipse is a circle of radius 50 about (50, 50); (3, 3) lies about 66 from the centre and so
  // outside it.
  EXPECT_EQ(SetWindowRgn(Above, CreateEllipticRgn(0, 0, 100, 100), TRUE), 1);
  Pump();
  EXPECT_EQ(WindowFromPoint({50, 50}), Above);
  EXPECT_EQ(WindowFromPoint({3, 3}), Below);
  EXPECT_EQ(Screen().ScreenPixel(50, 50), RGB(255, 0, 0));
  EXPECT_EQ(Screen().ScreenPixel(3, 3), RGB(0, 0, 255));
  // The window keeps its region; GetWindowRgn hands out a copy.
  HRGN Copy = CreateRectRgn(0, 0, 0, 0);
  // The destination region must exist before the call, hence the empty rectangle made first; its
  // shape is replaced, and the return value tells the kind of region.
  EXPECT_EQ(GetWindowRgn(Above, Copy), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(Copy, 3, 3));
  EXPECT_TRUE(PtInRegion(Copy, 50, 50));
  DeleteObject(Copy);
  EXPECT_EQ(WindowFromPoint({3, 3}), Below) << "deleting the copy leaves the window's region";
  // No region: the whole rectangle again.
  SetWindowRgn(Above, nullptr, TRUE);
  Pump();
  HRGN None = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(Above, None), ERROR);
  DeleteObject(None);
  EXPECT_EQ(WindowFromPoint({3, 3}), Above);
  EXPECT_EQ(Screen().ScreenPixel(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(SetWindowRgn(HWND(std::uintptr_t(0xDEAD0)), nullptr, FALSE), 0);
}

// A window shown and validated at once has nothing left to paint: no
// WM_PAINT may follow, whatever class it is, as long as it has no frame to
// draw. A later invalidation still paints.
TEST_F(TPaint, ValidatingAShownPopupLeavesNoPaintPending) {
  struct TCase {
    const char* Class;
    DWORD Style;
  };
  for (TCase K : {TCase{"STATIC", WS_POPUP | WS_VISIBLE}, TCase{"SxTest", WS_POPUP | WS_VISIBLE},
                  TCase{"STATIC", WS_POPUP}}) {
    SCOPED_TRACE(std::string(K.Class) + (K.Style & WS_VISIBLE ? " created shown" : " shown later"));
    HWND H = CreateWindowExA(0, K.Class, "x", K.Style, 10, 10, 80, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(H, nullptr);
    if (!(K.Style & WS_VISIBLE)) ShowWindow(H, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(GetUpdateRect(H, nullptr, FALSE));
    ValidateRect(H, nullptr);
    TRect U;
    EXPECT_FALSE(GetUpdateRect(H, &U, FALSE));
    MSG M;
    // PM_NOREMOVE looks without taking the message. WM_PAINT is made from the pending update area
    // rather than stored in the queue, so once the area is validated a peek has to come back
    // empty.
    EXPECT_FALSE(PeekMessageA(&M, H, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "a WM_PAINT is still pending";
    InvalidateRect(H, nullptr, FALSE);
    EXPECT_TRUE(PeekMessageA(&M, H, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    Pump();
    EXPECT_FALSE(PeekMessageA(&M, H, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    DestroyWindow(H);
  }
}
