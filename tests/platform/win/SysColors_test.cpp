/*
 * Changes the system colours and checks that the colour table, the shared brushes and the window
 * messages all follow. The table belongs to the whole process, so both tests first make a guard
 * that restores the two colours they touch.
 */
#include "platform/win/SysColors.h"

#include "WinTestSupport.h"
#include "platform/gdi/DcApi.h"

namespace {
using TSysColors_ = TWinTest;

// Puts the table back whatever the test did.
struct TKeepSysColors {
  // The colours are read when the guard is made, so it has to be declared before the first change.
  // Its destructor also runs when an ASSERT leaves the test early.
  DWORD Face = GetSysColor(COLOR_BTNFACE), Text = GetSysColor(COLOR_BTNTEXT);
  ~TKeepSysColors() {
    const int I[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
    const COLORREF V[] = {Face, Text};
    SetSysColors(2, I, V);
  }
};

COLORREF BrushColor(HBRUSH B) {
  LOGBRUSH L{};
  GetObjectA(B, sizeof L, &L);
  return L.lbColor;
}
}  // namespace

TEST_F(TSysColors_, ChangesTheTableTheBrushesAndTellsTopLevelWindows) {
  TKeepSysColors Keep;
  HWND Top = Make(WS_POPUP, Bounds(0, 0, 50, 50));
  HWND Child = Make(WS_CHILD, Bounds(0, 0, 10, 10), Top);
  HBRUSH Face = GetSysColorBrush(COLOR_BTNFACE);
  ClearLog();
  const int I[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF V[] = {RGB(0, 0, 0), RGB(255, 255, 0)};
  ASSERT_TRUE(SetSysColors(2, I, V));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(255, 255, 0));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0, 0, 0));
  // The brush a program already holds keeps its handle and takes the colour.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), Face);
  EXPECT_EQ(BrushColor(Face), RGB(0, 0, 0));
  EXPECT_EQ(Msgs(Top, {WM_SYSCOLORCHANGE}), std::vector<UINT>{WM_SYSCOLORCHANGE});
  EXPECT_TRUE(Msgs(Child, {WM_SYSCOLORCHANGE}).empty());
}

TEST_F(TSysColors_, RefusesIndicesOutsideTheTableAndChangesNothing) {
  TKeepSysColors Keep;
  const DWORD Before = GetSysColor(COLOR_BTNFACE);
  for (int Bad : {-1, 25, COLOR_ENDCOLORS}) {
    // The valid index comes first on purpose: if entries were applied one by one before the bad
    // one was met, the face colour would already be RGB(1, 2, 3).
    const int I[] = {COLOR_BTNFACE, Bad};
    const COLORREF V[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_FALSE(SetSysColors(2, I, V)) << Bad;
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Before) << Bad;
  }
  EXPECT_FALSE(SetSysColors(1, nullptr, nullptr));
  EXPECT_TRUE(SetSysColors(0, nullptr, nullptr));
}
