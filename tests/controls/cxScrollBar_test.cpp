/*
 * Exercises the scroll bar through the simulated mouse, keyboard and clock. A log attached to its
 * events collects the scroll codes and counts the changes, and can override the position a scroll
 * proposes. The bar is sized to leave a 100-pixel track between its arrows, so thumb lengths and
 * positions can be worked out by hand. Further tests cover repeated paging on the timer, dragging,
 * hot tracking under different painters and the switch to vertical.
 */
#include <cstdlib>
#include <string>
#include <vector>
#include "ControlsTestSupport.h"
#include "ControlsWindowTest.h"
#include "controls/base/cxScrollBar.h"
#include "platform/win/SysMetrics.h"

namespace {
struct TLog : TObject {
  std::vector<TScrollCode> Codes;
  int Changes = 0;
  // Below zero the log leaves the proposed position alone; from zero up it replaces it.
  int ForcePos = -1;
  void Scrolled(TObject*, TScrollCode C, Integer& P) {
    Codes.push_back(C);
    // P is passed by reference, and the bar takes whatever value the handler leaves in it.
    if (ForcePos >= 0) P = ForcePos;
  }
  void Changed(TObject*) { ++Changes; }
};

class ScrollBarTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    GetRootLookAndFeel()->ResetAssignedValues();
    // The arrow size comes from the system, so expected rectangles are written relative to it and
    // not as fixed numbers.
    Arrow = GetSystemMetrics(SM_CYHSCROLL);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 400, 300);
    Bar = new TcxScrollBar(Form.get());
    Bar->SetParent(Form.get());
    // A 100-pixel track between the two arrows.
    Bar->SetBounds(20, 20, 100 + 2 * Arrow, Arrow);
    Bar->OnScroll = TScrollEvent(&Log, &TLog::Scrolled);
    Bar->OnChange = TNotifyEvent(&Log, &TLog::Changed);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The form owns the bar, so Bar dangles from here on. The window has to go before the base
    // class takes down the display.
    Form.reset();
    ControlsWindowTest::TearDown();
  }
  TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  int Arrow = 17;
  std::unique_ptr<TForm> Form;
  TcxScrollBar* Bar = nullptr;
  TLog Log;
};
}  // namespace

TEST_F(ScrollBarTest, ThumbIsProportionalAndRangesAreChecked) {
  struct TCase {
    int Min, Max, Page, Pos;
    TRect Thumb;
    const char* Why;
  };
  const int A = Arrow;
  // In the first case the thumb is 100 * 10 / 100 = 10 long, which leaves 90 pixels for positions
  // 0 to 90. In the last one 100 * 2 / 7 gives 29 and leaves 71; position 3 of 0 to 5 lies at 71 *
  // 3 / 5 = 42.6, so the thumb starts at 43 and ends at 72.
  const TCase Cases[] = {
      {0, 99, 10, 0, {A, 0, A + 10, A}, "page 10 of 100 on 100 pixels: 10 long"},
      {0, 99, 10, 90, {A + 90, 0, A + 100, A}, "the last page puts it at the end"},
      {0, 99, 2, 0, {A, 0, A + 8, A}, "never shorter than 8"},
      {5, 5, 1, 5, {}, "max = min: no thumb"},
      // Lengths and places that do not divide evenly: a pixel off shows.
      {0, 2, 1, 0, {A, 0, A + 33, A}, "page 1 of 3 values: a third, rounded down"},
      {0, 2, 1, 1, {A + 34, 0, A + 67, A}, "the middle value: half of the 67 pixels left, rounded"},
      {0, 2, 1, 2, {A + 67, 0, A + 100, A}, "the last value: at the end"},
      {0, 6, 2, 3, {A + 43, 0, A + 72, A}, "page 2 of 7 values: 29 long, 3 of 5 steps along the 71 left"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Position comes before page in this call, the reverse of their order in TCase.
    Bar->ApplyRange(C.Min, C.Max, C.Pos, C.Page, true);
    EXPECT_EQ(Bar->ThumbRect(), C.Thumb);
    if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
      Pump();
      const TRect R{Bar->ClientToScreen({0, 0}), Bar->ClientToScreen({Bar->GetWidth(), Bar->GetHeight()})};
      D().SaveScreenshot(std::string(Shots) + "/scrollbar_" + std::to_string(C.Pos) + ".png", &R);
    }
  }
  // Without a page the thumb has the system's length.
  const int L = GetSystemMetrics(SM_CXHTHUMB);
  // With page 0 the thumb is L long, and position 1 of 0 to 3 puts it a third of the way along the
  // remaining 100 - L pixels.
  Bar->ApplyRange(0, 3, 1, 0, true);
  EXPECT_EQ(Bar->ThumbRect(), (TRect{A + MulDiv(100 - L, 1, 3), 0, A + MulDiv(100 - L, 1, 3) + L, A}));
  Bar->ApplyRange(0, 100, 0, 0, true);
  Bar->SetPosition(500);
  EXPECT_EQ(Bar->GetPosition(), 100) << "the nearest bound";
  // A position out of range is moved to the nearest bound, but an impossible range throws: here a
  // maximum below the minimum, and next a page of 10 over just 6 values.
  EXPECT_THROW(Bar->SetMax(-1), EInvalidOperation);
  EXPECT_THROW(Bar->ApplyRange(0, 5, 0, 10, true), EInvalidOperation);
  EXPECT_EQ(Bar->GetMax(), 100) << "nothing changed by the refused range";
  Bar->SetBounds(20, 20, 20, 6);
  EXPECT_TRUE(Bar->ThumbRect().IsEmpty()) << "a track shorter than the thumb";
}

TEST_F(ScrollBarTest, KeyboardScrollsByLineAndPageAndToTheEnds) {
  Bar->ApplyRange(0, 100, 50, 0, true);
  Bar->SetSmallChange(2);
  Bar->SetLargeChange(10);
  Bar->SetFocus();
  Pump();
  // Setting the range may already have raised OnChange, so the count restarts before the first
  // key.
  Log.Changes = 0;
  struct TCase {
    WORD Key;
    int Want;
  };
  // Each key starts from where the previous one ended: 50, 52, 50, 52, 50, 60, 50, 100, 0. As
  // every step moves the position, the eight keys give eight changes.
  const TCase Cases[] = {{VK_RIGHT, 52}, {VK_LEFT, 50}, {VK_DOWN, 52}, {VK_UP, 50},
                         {VK_NEXT, 60}, {VK_PRIOR, 50}, {VK_END, 100}, {VK_HOME, 0}};
  for (const TCase& C : Cases) {
    Key(C.Key);
    EXPECT_EQ(Bar->GetPosition(), C.Want) << "key " << C.Key;
  }
  EXPECT_EQ(Log.Codes.back(), scEndScroll) << "releasing the key ends the scroll";
  EXPECT_EQ(Log.Changes, 8);
}

TEST_F(ScrollBarTest, MouseScrollsByLineAndPageAndOnScrollHasTheLastWord) {
  Bar->ApplyRange(0, 100, 50, 10, true);
  Bar->SetLargeChange(10);
  ClickAt(Bar, Mid(Bar->LineDownRect()));
  EXPECT_EQ(Bar->GetPosition(), 51);
  ClickAt(Bar, Mid(Bar->LineUpRect()));
  EXPECT_EQ(Bar->GetPosition(), 50);
  // One pixel inside the outer end of the page area, as far from the thumb as possible, so the
  // click cannot land on the thumb.
  ClickAt(Bar, {Bar->PageUpRect().Left + 1, 5});
  EXPECT_EQ(Bar->GetPosition(), 40);
  ClickAt(Bar, {Bar->PageDownRect().Right - 1, 5});
  EXPECT_EQ(Bar->GetPosition(), 50);
  EXPECT_EQ(Log.Codes.back(), scEndScroll);
  // The arrow alone would move the position from 50 to 51; the log now turns that into 7.
  Log.ForcePos = 7;
  ClickAt(Bar, Mid(Bar->LineDownRect()));
  EXPECT_EQ(Bar->GetPosition(), 7) << "OnScroll may change the new position";
}

TEST_F(ScrollBarTest, HoldingAPageAreaRepeatsOnTheTimerUntilTheThumbReachesTheCursor) {
  Bar->ApplyRange(0, 100, 0, 10, true);
  Bar->SetLargeChange(10);
  const TPoint Target{Arrow + 65, 5};  // over the page area, 65 pixels along
  Press(Bar, Target);
  EXPECT_EQ(Bar->GetPosition(), 10) << "one step at once";
  // 390 and then 10 more ms pin the first delay to 400 exactly: no step before it, one step on it.
  Wait(390);
  EXPECT_EQ(Bar->GetPosition(), 10);
  Wait(10);
  EXPECT_EQ(Bar->GetPosition(), 20) << "the next after 400 ms";
  Wait(60);
  EXPECT_EQ(Bar->GetPosition(), 30) << "then every 60 ms";
  // Time enough for ten more steps of 60 ms, so it is the cursor check and not a lack of ticks
  // that ends the paging.
  Wait(600);
  const int Stopped = Bar->GetPosition();
  EXPECT_TRUE(Bar->ThumbRect().Contains(Target) || Bar->ThumbRect().Left > Target.X)
      << "stops once the thumb has reached the cursor";
  Wait(300);
  EXPECT_EQ(Bar->GetPosition(), Stopped);
  Release(Bar, Target);
  EXPECT_EQ(Bar->PressedPart(), sbpNone);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndSnapsBackWhenTheMouseStraysFar) {
  Bar->ApplyRange(0, 99, 0, 10, true);
  const TPoint Grab = Mid(Bar->ThumbRect());
  Press(Bar, Grab);
  // The thumb is 10 pixels long on a track of 100, so 90 free pixels map to positions 0 to 90 and
  // a pixel is worth one position.
  MoveTo(Bar, {Grab.X + 45, Grab.Y});
  EXPECT_EQ(Bar->GetPosition(), 45) << "45 of 90 free pixels over a range of 90 positions";
  EXPECT_EQ(Log.Codes.back(), scTrack);
  EXPECT_EQ(Log.Changes, 0) << "tracking changes no position through the setter";
  MoveTo(Bar, {Grab.X + 45, Grab.Y + 200});
  EXPECT_EQ(Bar->GetPosition(), 0) << "snapped back 200 pixels away";
  // The button is still down, so coming back near the bar resumes the drag, measured from the
  // original grab point.
  MoveTo(Bar, {Grab.X + 90, Grab.Y + 10});
  Release(Bar, {Grab.X + 90, Grab.Y + 10});
  EXPECT_EQ(Bar->GetPosition(), 90);
  // Releasing the thumb reports its final position first and the end of the scroll last.
  const std::vector<TScrollCode> Tail(Log.Codes.end() - 2, Log.Codes.end());
  EXPECT_EQ(Tail, (std::vector<TScrollCode>{scPosition, scEndScroll}));

  Bar->SetUnlimitedTracking(true);
  Bar->SetPosition(0);
  // The bar has just been set back to 0, so the grab point is worked out afresh from the thumb's
  // new place.
  const TPoint Grab2 = Mid(Bar->ThumbRect());
  Press(Bar, Grab2);
  MoveTo(Bar, {Grab2.X + 45, Grab2.Y + 300});
  EXPECT_EQ(Bar->GetPosition(), 45) << "unlimited tracking follows anywhere";
  Release(Bar, {Grab2.X + 45, Grab2.Y + 300});
}

namespace {
class TCountingBar : public TcxScrollBar {
public:
  using TcxScrollBar::TcxScrollBar;
  // Counts repaints, the one visible sign that the hot state made the bar draw itself again.
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TcxScrollBar::Paint();
  }
};
}  // namespace

TEST_F(ScrollBarTest, HotArrowRepaintsOnlyWithAHotTrackingPainter) {
  auto* Counting = new TCountingBar(Form.get());
  Counting->SetParent(Form.get());
  Counting->SetBounds(20, 100, 100 + 2 * Arrow, Arrow);
  Counting->ApplyRange(0, 100, 50, 0, true);
  const TPoint InArrow = Mid(Counting->LineUpRect());
  struct TCase {
    TcxLookAndFeelKind Kind;
    bool Repaints;
  };
  for (TCase C : {TCase{lfUltraFlat, true}, TCase{lfStandard, false}}) {
    SCOPED_TRACE(C.Kind);
    Counting->GetLookAndFeel()->SetKind(C.Kind);
    // Parks the mouse off the bar, so that entering the arrow is a fresh change in both rounds.
    // The count is taken after this, which keeps the effect of the new kind and of leaving the bar
    // out of it.
    MoveTo(Form.get(), {300, 250});
    const int Before = Counting->Paints;
    MoveTo(Counting, InArrow);
    // The hot part is tracked under both kinds; what differs is whether the painter makes the bar
    // repaint for it.
    EXPECT_EQ(Counting->HotPart(), sbpLineUp);
    EXPECT_EQ(Counting->Paints > Before, C.Repaints);
  }
  // The native look shows it: the themed arrow in its hot state.
  cxtest::TThemesOn Themes;
  Counting->GetLookAndFeel()->SetNativeStyle(true);
  MoveTo(Form.get(), {300, 250});
  MoveTo(Counting, InArrow);
  // In the Windows theme numbering, part 1 of a scroll bar is the arrow button, with four states
  // per direction. 4 * 2 skips the up and down arrows, and 2 is the hot state of the left one.
  EXPECT_EQ(ScreenPixel(Counting, InArrow.X, InArrow.Y),
            COLORREF(cxtest::TTestThemeBinding::PartColor(totScrollBar, 1, 4 * 2 + 2)));
}

TEST_F(ScrollBarTest, SwitchingToVerticalExchangesWidthAndHeight) {
  const int W = Bar->GetWidth(), H = Bar->GetHeight();
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->GetWidth(), H);
  EXPECT_EQ(Bar->GetHeight(), W);
  // Lying vertically, the bar has its second arrow at the bottom: the old width W is now the
  // height.
  EXPECT_EQ(Bar->LineDownRect(), (TRect{0, W - Arrow, H, W}));
}
