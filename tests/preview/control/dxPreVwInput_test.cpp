// The preview control's keys, selection veto, wheel and anchor scroll.
#include "preview/control/PreviewTestSupport.h"

#include <functional>
#include <memory>

#include "platform/win/Input.h"

namespace {
// Gives the tests a focused 600 x 500 control, since keys go to the window that has the focus, and
// a way to feed input into a modal loop that would otherwise hold the test inside one call.
class InputTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetBounds(0, 0, 600, 500);
    P->SetFocus();
    Pump();
  }
  // Runs the steps one per idle turn of a modal loop (the anchor scroll's).
  void DriveModal(std::vector<std::function<void()>> Steps) {
    // The position sits behind a shared pointer because std::function copies its target: copies of
    // the handler then share one count. It also lets the lambda, whose own captures are const,
    // advance it.
    auto I = std::make_shared<std::size_t>(0);
    D().SetIdleHandler([Steps = std::move(Steps), I] {
      if (*I >= Steps.size()) return false;
      // The index moves on before the step runs, so a step that causes another idle turn itself
      // cannot start a second time.
      Steps[(*I)++]();
      return true;
    });
  }
};
}  // namespace

TEST_F(InputTest, TheKeyTablePlaysOutOnSevenPagesInThreeColumns) {
  P->SetPageCount(7);
  // The rows are 0-2, 3-5 and 6. The selection starts on page 0, and each step goes on from the
  // page the last one reached: Down from 2 gives 5, Down from 5 would give 8 and stops at 6, Up
  // from 6 gives 3.
  P->SetPageXYCount(3, 3);
  ASSERT_EQ(P->ColumnCount(), 3);
  struct TStep {
    Word Key;
    Integer Want;
    const char* Why;
  };
  const TStep Steps[] = {
      {VK_RIGHT, 1, "next column"},
      {VK_RIGHT, 2, "last column"},
      {VK_RIGHT, 2, "right from the last column does nothing"},
      {VK_DOWN, 5, "one row down"},
      {VK_DOWN, 6, "the row below is short: the last page"},
      {VK_DOWN, 6, "from the last row nothing"},
      {VK_UP, 3, "one row up"},
      {VK_LEFT, 3, "left from the first column does nothing"},
      {VK_END, 6, "the last page"},
      {VK_HOME, 0, "the first page"},
      {VK_NEXT, 1, "Page Down: the next page"},
      {VK_PRIOR, 0, "Page Up: the previous page"},
      {VK_PRIOR, 0, "Page Up on the first page: nothing"},
  };
  for (const TStep& S : Steps) {
    Key(S.Key);
    EXPECT_EQ(P->GetSelPageIndex(), S.Want) << S.Why;
  }
}

TEST_F(InputTest, WithOneColumnUpAndDownScrollALine) {
  P->SetPageCount(3);
  // At 100 % a page is 794 x 1123 pixels, too wide for a second column in 600 and too tall for the
  // view, so Up and Down have no row to go to.
  P->SetZoomFactor(100);
  ASSERT_EQ(P->ColumnCount(), 1);
  ASSERT_TRUE(P->CanScrollVert());
  const Integer Sel = P->GetSelPageIndex();
  const std::int64_t Top = P->GetTopPos();
  Key(VK_DOWN);
  EXPECT_EQ(P->GetTopPos(), Top + 30);
  EXPECT_EQ(P->GetSelPageIndex(), Sel);
  Key(VK_UP);
  EXPECT_EQ(P->GetTopPos(), Top);
}

TEST_F(InputTest, HomeSkipsAVetoedPage) {
  struct TVeto : TObject {
    void Selecting(TObject*, Integer I, bool& Can) { Can = I != 0; }
  } V;
  // Connected before the page count is set, because that call already selects a page and has to
  // meet the veto.
  P->OnSelectingPage = TdxSelectingPageEvent(&V, &TVeto::Selecting);
  P->SetPageCount(4);
  EXPECT_EQ(P->GetSelPageIndex(), 1) << "the first acceptable page";
  P->SetSelPageIndex(3);
  int Changes = 0;
  struct TCount : TObject {
    int* N;
    void Changed(TObject*, Integer) { ++*N; }
  } C;
  C.N = &Changes;
  P->OnSelectedPageChanged = TdxSelectedPageEvent(&C, &TCount::Changed);
  // Home aims at page 0, is refused and settles on 1. From 3 that is one change; repeated from 1
  // it ends where it began and raises no event.
  Key(VK_HOME);
  EXPECT_EQ(P->GetSelPageIndex(), 1);
  EXPECT_EQ(Changes, 1);
  Key(VK_HOME);
  EXPECT_EQ(P->GetSelPageIndex(), 1);
  EXPECT_EQ(Changes, 1) << "nothing changes the second time";
}

TEST_F(InputTest, TheWheelScrollsAndZoomsWithCtrl) {
  P->SetPageCount(3);
  P->SetZoomFactor(100);
  const TPoint S = At(P, {100, 100});
  const std::int64_t Top = P->GetTopPos();
  D().Wheel(S.X, S.Y, -120);
  Pump();
  EXPECT_EQ(P->GetTopPos(), Top + 30);
  D().Wheel(S.X, S.Y, 120);
  Pump();
  EXPECT_EQ(P->GetTopPos(), Top);
  // Ctrl stays down over both notches: -120 takes one default zoom step of 10 off, 100 to 90, and
  // 120 puts it back.
  D().KeyDown(VK_CONTROL);
  D().Wheel(S.X, S.Y, -120);
  Pump();
  EXPECT_EQ(P->GetZoomFactor(), 90);
  D().Wheel(S.X, S.Y, 120);
  Pump();
  D().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(P->GetZoomFactor(), 100);
}

TEST_F(InputTest, ClickingAnotherPageSelectsItAndTheSelectedOneZooms) {
  P->SetPageCount(6);
  P->SetZoomFactor(25);
  const TRect B = P->Pages(2)->Bounds();
  ClickAt(P, {B.Left + 10, B.Top + 10});
  EXPECT_EQ(P->GetSelPageIndex(), 2);
  // The bounds are read again because selecting may move the page. The second click keeps 20 and
  // 50 pixels away from the first, so that the two do not pair up as a double click.
  const TRect B2 = P->Pages(2)->Bounds();
  ClickAt(P, {B2.Left + 30, B2.Top + 60});
  EXPECT_EQ(P->GetZoomFactor(), 100) << "a click on the selected page toggles the zoom";
}

TEST(AnchorScrollMath, DirectionAndSpeedFromTheOffset) {
  // Dx and Dy run from the anchor to the pointer, with y growing downwards; H and V tell which
  // axes can scroll. Direction 0 stands for no movement.
  struct TCase {
    Integer Dx, Dy;
    bool H, V;
    Integer Direction, Speed;
    const char* Why;
  };
  const TCase Cases[] = {
      {0, 0, true, true, 0, 0, "at the anchor"},
      {10, -12, true, true, 0, 0, "inside the dead square"},
      {40, 0, true, true, 3, 5, "right: (40 - 16) div 5 + 1"},
      {0, -40, true, true, 2, 5, "up"},
      {-40, 0, true, true, 1, 5, "left"},
      {0, 40, true, true, 4, 5, "down"},
      {40, -40, true, true, 6, 5, "up-right"},
      {-40, -40, true, true, 5, 5, "up-left"},
      {40, 40, true, true, 7, 5, "down-right"},
      {-40, 40, true, true, 8, 5, "down-left"},
      {40, -5, true, true, 3, 5, "near the axis: straight"},
      {0, 300, true, true, 4, 12, "speed stops at 12"},
      {300, 5, false, true, 0, 0, "only vertical: the zone spans the width"},
      {40, -40, false, true, 2, 5, "only vertical: a diagonal goes up"},
      {-40, 40, true, false, 1, 5, "only horizontal: down-left goes left"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // No row expects -1, so an output that the call leaves unwritten fails.
    Integer Dir = -1, Speed = -1;
    bool Moved = false;
    TCustomdxPreview::CalcAnchorDirection(C.Dx, C.Dy, 32, C.H, C.V, {1024, 768}, Dir, Speed, Moved);
    EXPECT_EQ(Dir, C.Direction);
    EXPECT_EQ(Speed, C.Speed);
    EXPECT_EQ(Moved, C.Direction != 0);
  }
}

TEST_F(InputTest, AMiddleButtonRunScrollsOnTheTimerUntilTheRelease) {
  P->SetPageCount(3);
  P->SetZoomFactor(100);
  ASSERT_TRUE(P->CanScrollVert());
  const TPoint S = At(P, {200, 200});
  D().MouseMove(S.X, S.Y);
  Pump();
  const std::int64_t Top = P->GetTopPos();
  bool Captured = false;
  std::vector<std::function<void()>> Steps;
  Steps.push_back([&] {
    Captured = GetCapture() == P->Handle();
    D().MouseMove(S.X, S.Y + 61);  // speed (61 - 16) div 5 + 1 = 10: a step every 3 ticks
  });
  // At speed 10 nine ticks make three steps of 30 pixels, hence the 90 checked below.
  for (int I = 0; I < 9; ++I) Steps.push_back([&] { AdvanceClock(20); });
  Steps.push_back([&] { D().MouseUp(S.X, S.Y + 61, TInputButton::Middle); });
  // The steps must be in place before the button goes down: the loop runs inside the Pump that
  // follows, and the release among them is what ends it.
  DriveModal(std::move(Steps));
  D().MouseDown(S.X, S.Y, TInputButton::Middle);
  Pump();
  EXPECT_TRUE(Captured);
  EXPECT_EQ(P->GetTopPos(), Top + 3 * 30) << "9 ticks, one line every third";
  EXPECT_EQ(GetCapture(), nullptr);
}
