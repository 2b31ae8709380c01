// The middle-button scrolling anchor and the class library's drags of the
// family's controls (their drag object, cursor and drag images).
#include <cstdlib>
#include <functional>
#include "ControlsTestSupport.h"
#include "ControlsWindowTest.h"
#include "controls/base/cxControls.h"
#include "platform/forms/ControlDrag.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"

namespace {

// Content larger than the control in both directions unless told otherwise.
class TScrolledControl : public TcxControl {
public:
  explicit TScrolledControl(TComponent* AOwner) : TcxControl(AOwner) {}
  // Far larger than the 200 x 150 control, so both bars are needed. Tests that want no bars shrink
  // this and call RefreshScrollBars.
  TSize Content{1000, 1000};
  // Every request to scroll, in order. The content itself does not move, so the entries are the
  // whole effect.
  std::vector<std::pair<TScrollBarKind, TScrollCode>> Scrolls;
  bool DragImages = false;
  int DragImagePaints = 0;
  int EndDrags = 0;
  using TcxControl::RefreshScrollBars;

protected:
  void ComputeScrollBarParams() override {
    const TRect R = GetContentBounds();
    // The range ends at the last pixel of the content and the page is the visible width, so a bar
    // is needed as long as the content is wider than the control.
    SetScrollBarParams(sbHorizontal, 0, Content.cx - 1, 8, R.Width(), 0, true, true);
    SetScrollBarParams(sbVertical, 0, Content.cy - 1, 8, R.Height(), 0, true, true);
  }
  void ScrollContent(TScrollBarKind K, TScrollCode C, Integer&) override { Scrolls.push_back({K, C}); }
  bool UsesDragImages() const override { return DragImages; }
  TPoint GetDragImageSize() const override { return {12, 8}; }
  void PaintDragImage(TcxCanvas* ACanvas, const TRect& R) override {
    // Counting here shows whether the pictures are kept for the length of a drag or painted again
    // at each request.
    ++DragImagePaints;
    ACanvas->FillRect(R, TColor(0x0000FF));
  }
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override {
    ++EndDrags;
    TcxControl::DoEndDrag(Target, X, Y);
  }
};

class ScrollingAnchorTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    // The cursors are loaded from the resource directory, so it is set before they are registered.
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    RegisterControlCursors();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 400, 300);
    C = new TScrolledControl(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(10, 10, 200, 150);
    Form->Show();
    Pump();
    // The bars depend on the size of the content area, so they are worked out once the form is
    // shown and laid out.
    C->RefreshScrollBars();
    Pump();
  }
  void TearDown() override {
    // The handler holds references to locals of the test body, which are gone by now, so it is
    // removed before anything below can run it.
    D().SetIdleHandler(nullptr);
    // A drag still under way refers to the control, so it is dropped before the form frees that
    // control.
    ResetDragState();
    Form.reset();
    SetResourceDir("");
    ControlsWindowTest::TearDown();
  }
  // Runs the steps one per idle turn of a modal loop. Once they are done
  // the display has nothing more to give: a loop still waiting then fails
  // instead of hanging.
  void DriveModal(std::vector<std::function<void()>> Steps) {
    // The counter is shared because the handler is stored by copy and its call operator is const;
    // this way each copy advances the same position.
    auto I = std::make_shared<std::size_t>(0);
    D().SetIdleHandler([Steps = std::move(Steps), I] {
      if (*I >= Steps.size()) return false;
      // The index moves on before the step runs. A step that pumps messages and so re-enters the
      // handler gets the next step and not itself again.
      Steps[(*I)++]();
      return true;
    });
  }
  int CountScrolls(TScrollBarKind K, TScrollCode Code) const {
    int N = 0;
    for (auto& S : C->Scrolls) N += S.first == K && S.second == Code;
    return N;
  }
  std::unique_ptr<TForm> Form;
  TScrolledControl* C = nullptr;
};

TEST(ScrollingAnchorMath, DirectionSpeedAndNeutralZone) {
  const TPoint A{500, 400};
  const TRect Screen{0, 0, 1024, 768};
  struct TCase {
    bool H, V;
    TPoint P;
    int Direction, Speed;
    bool Left;
    const char* Why;
  };
  // The neutral square is 28 wide, so it reaches 14 pixels from the anchor, and every further 5
  // pixels add one to the speed. At 30 pixels that is (30 - 14) / 5 + 1 = 4, at 60 it is 10, and
  // at 100 it would be 18 but is held at 12. Directions are 1 left, 2 right, 3 up and 4 down, with
  // 0 for no movement.
  const TCase Cases[] = {
      {true, true, {505, 405}, 0, 0, false, "inside the neutral square"},
      {true, true, {500, 440}, 4, 6, true, "below: (40 - 14) / 5 + 1"},
      {true, true, {460, 400}, 1, 6, true, "left"},
      {true, true, {540, 395}, 2, 6, true, "right"},
      {true, true, {530, 430}, 4, 4, true, "exactly diagonal goes vertical"},
      {false, true, {900, 405}, 0, 0, false, "only a vertical bar: the zone spans the screen's width"},
      {false, true, {900, 300}, 3, 12, true, "up, fast: the speed stops at 12"},
      {true, false, {560, 700}, 2, 10, true, "only a horizontal bar: vertical moves never leave the zone"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    // Starts from values the function does not return, so an output it forgot to set would show.
    int Dir = -1, Speed = -1;
    bool Left = false;
    CalcScrollingAnchorMove(A, 28, T.H, T.V, Screen, T.P, Dir, Speed, Left);
    EXPECT_EQ(Dir, T.Direction);
    EXPECT_EQ(Speed, T.Speed);
    EXPECT_EQ(Left, T.Left);
  }
}

TEST(ScrollingAnchorMath, CursorPerDirectionAndBars) {
  EXPECT_EQ(ScrollingAnchorCursor(1, true, true), crcxLeftScroll);
  EXPECT_EQ(ScrollingAnchorCursor(2, true, true), crcxRightScroll);
  EXPECT_EQ(ScrollingAnchorCursor(3, true, true), crcxUpScroll);
  EXPECT_EQ(ScrollingAnchorCursor(4, false, true), crcxDownScroll);
  // At rest the cursor depends on the bars present: both, the horizontal one alone or the vertical
  // one alone.
  EXPECT_EQ(ScrollingAnchorCursor(0, true, true), crcxFullScroll);
  EXPECT_EQ(ScrollingAnchorCursor(0, true, false), crcxHorScroll);
  EXPECT_EQ(ScrollingAnchorCursor(0, false, true), crcxVerScroll);
}

TEST_F(ScrollingAnchorTest, MovingAwayScrollsOnTheTimerUntilTheMiddleButtonIsReleased) {
  // The anchor needs at least one visible bar, and the cursor and direction checks below assume
  // both.
  ASSERT_TRUE(C->HScrollBar()->GetVisible() && C->VScrollBar()->GetVisible());
  const TPoint S = At(C, {60, 60});
  D().MouseMove(S.X, S.Y);
  Pump();
  // Pumping the press does not return until the anchor has ended, so its state is captured by the
  // steps inside the loop and checked afterwards.
  bool ActiveInside = false, CapturedInside = false;
  HCURSOR CursorWhileDown = nullptr;
  // The round window of the anchor's picture (28 x 28) stands centred on
  // the press; its square's corners still show what lies below.
  const COLORREF CornerBefore = D().ScreenPixel(S.X - 13, S.Y - 13);
  COLORREF CornerDuring = 0, RimDuring = 0;
  std::vector<std::function<void()>> Steps;
  Steps.push_back([&] {
    ActiveInside = C->IsScrollingAnchorActive();
    CapturedInside = GetCapture() == C->Handle();
    CornerDuring = D().ScreenPixel(S.X - 13, S.Y - 13);
    // Half of the 28-pixel window to the left of the press, which is the outermost column of the
    // round shape.
    RimDuring = D().ScreenPixel(S.X - 14, S.Y);
    if (const char* Dir = std::getenv("SX_SHOTS_DIR")) {
      const TRect Area{S.X - 20, S.Y - 20, S.X + 20, S.Y + 20};
      D().SaveScreenshot(std::string(Dir) + "/scrolling_anchor.png", &Area);
    }
    D().MouseMove(S.X, S.Y + 40);  // speed 6: a step every 7 ticks of 20 ms
  });
  // One tick per idle turn, so the modal loop can handle the timer message before the clock moves
  // again. 28 ticks at a step every 7 make the 4 scrolls expected below.
  for (int i = 0; i < 28; ++i) Steps.push_back([&] { AdvanceClock(20); });
  Steps.push_back([&] { CursorWhileDown = GetCursor(); });
  // The mouse has left the neutral zone by now, so this release ends the anchor; a release on the
  // spot would keep it.
  Steps.push_back([&] { D().MouseUp(S.X, S.Y + 40, TInputButton::Middle); });
  // Has to be in place before the press is pumped, because the loop it starts is fed by these
  // steps alone.
  DriveModal(std::move(Steps));
  D().MouseDown(S.X, S.Y, TInputButton::Middle);
  Pump();
  EXPECT_TRUE(ActiveInside);
  EXPECT_TRUE(CapturedInside);
  EXPECT_EQ(CornerDuring, CornerBefore) << "outside the round window";
  EXPECT_EQ(RimDuring, COLORREF(ColorToRGB(clWindowText))) << "the rim on the left edge";
  EXPECT_EQ(CursorWhileDown, Screen->Cursors(crcxDownScroll));
  EXPECT_NE(CursorWhileDown, Screen->Cursors(crDefault)) << "the anchor's cursors come from the resources";
  EXPECT_EQ(CountScrolls(sbVertical, scLineDown), 4) << "28 ticks at one step per 7";
  // The mouse moved straight down, so the horizontal bar must stay untouched even though it is
  // visible.
  EXPECT_EQ(CountScrolls(sbHorizontal, scLineDown) + CountScrolls(sbHorizontal, scLineUp), 0);
  EXPECT_FALSE(C->IsScrollingAnchorActive());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollingAnchorTest, APlainMiddleClickKeepsTheAnchorUntilEscOrAnotherButton) {
  const TPoint S = At(C, {60, 60});
  D().MouseMove(S.X, S.Y);
  Pump();
  struct TCase {
    std::function<void()> End;
    const char* Why;
  };
  const TCase Cases[] = {
      {[] { HeadlessDisplay().KeyDown(VK_ESCAPE); }, "Esc"},
      {[S] { HeadlessDisplay().MouseDown(S.X, S.Y, TInputButton::Left); }, "a left press"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Why);
    // Puts a second between the rounds, longer than the default Windows double-click time of 500
    // ms.
    AdvanceClock(1000);
    bool StillActive = false;
    // Releases on the spot, lets half a second pass, notes whether the anchor is still there, and
    // then ends it with the key or button of this case.
    DriveModal({[&] { D().MouseUp(S.X, S.Y, TInputButton::Middle); },
                [&] { AdvanceClock(500); },
                [&] { StillActive = C->IsScrollingAnchorActive(); },
                [&] { Case.End(); }});
    D().MouseDown(S.X, S.Y, TInputButton::Middle);
    Pump();
    EXPECT_TRUE(StillActive) << "releasing the middle button without moving keeps the anchor";
    EXPECT_FALSE(C->IsScrollingAnchorActive());
    EXPECT_TRUE(C->Scrolls.empty()) << "the mouse never left the neutral zone";
    D().SetIdleHandler(nullptr);
    // Lets go of whatever the case pressed, so the next round does not start with a key or button
    // held down.
    D().KeyUp(VK_ESCAPE);
    D().MouseUp(S.X, S.Y, TInputButton::Left);
    Pump();
  }
}

TEST_F(ScrollingAnchorTest, NoBarNoAnchor) {
  // Smaller than the control in both directions, so the refresh hides both bars.
  C->Content = {10, 10};
  C->RefreshScrollBars();
  Pump();
  ASSERT_FALSE(C->HScrollBar()->GetVisible() || C->VScrollBar()->GetVisible());
  const TPoint S = At(C, {60, 60});
  D().MouseDown(S.X, S.Y, TInputButton::Middle);  // would hang in a modal loop without an idle handler
  D().MouseUp(S.X, S.Y, TInputButton::Middle);
  Pump();
  EXPECT_FALSE(C->IsScrollingAnchorActive());
}

using FamilyDragTest = ScrollingAnchorTest;

TEST_F(FamilyDragTest, TheDragObjectShowsTheCopyCursorWithCtrlOverAnAcceptingTarget) {
  // Allocated with new because Finished frees the object; a delete here would free it twice. The
  // plain TDragControlObject temporaries below supply the cursor the class library would show by
  // itself.
  TcxDragControlObject* O = new TcxDragControlObject(C);
  D().KeyDown(VK_CONTROL);
  Pump();
  EXPECT_EQ(O->GetDragCursor(true, 0, 0), crcxDragCopy);
  // Without acceptance Ctrl makes no difference, and the inherited cursor is used.
  EXPECT_EQ(O->GetDragCursor(false, 0, 0), TDragControlObject(C).GetDragCursor(false, 0, 0));
  D().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(O->GetDragCursor(true, 0, 0), TDragControlObject(C).GetDragCursor(true, 0, 0));
  // Another control's drag never shows the family's copy cursor.
  TButton B(nullptr);
  TcxDragControlObject* Other = new TcxDragControlObject(&B);
  D().KeyDown(VK_CONTROL);
  Pump();
  EXPECT_NE(Other->GetDragCursor(true, 0, 0), crcxDragCopy);
  D().KeyUp(VK_CONTROL);
  O->Finished(nullptr, 0, 0, false);
  Other->Finished(nullptr, 0, 0, false);
  // Finishing frees the object.
  struct TWatched : TcxDragControlObject {
    using TcxDragControlObject::TcxDragControlObject;
    // Set after construction and written by the destructor, so it has to point at a live flag
    // before Finished is called.
    bool* Gone = nullptr;
    ~TWatched() override { *Gone = true; }
  };
  bool Gone = false;
  auto* W = new TWatched(C);
  W->Gone = &Gone;
  W->Finished(nullptr, 0, 0, false);
  EXPECT_TRUE(Gone);
}

TEST_F(FamilyDragTest, AutomaticDragStartsBeyondTheThresholdWithTheFamilysObjectAndImages) {
  C->SetDragMode(dmAutomatic);
  C->DragImages = true;
  const TPoint S = At(C, {40, 40});
  D().MouseMove(S.X, S.Y);
  Pump();
  // In automatic mode the press waits in a modal loop to see whether the mouse leaves the
  // threshold square. This step moves it 20 pixels from inside that loop.
  DriveModal({[&] { D().MouseMove(S.X + 20, S.Y); }});
  D().MouseDown(S.X, S.Y);
  Pump();
  D().SetIdleHandler(nullptr);
  ASSERT_TRUE(C->Dragging()) << "the mouse left the threshold square while the button was down";
  // The drag is the control's own kind of object, which is what brings the copy cursor and the
  // drag images with it.
  EXPECT_NE(dynamic_cast<TcxDragControlObject*>(DragObject()), nullptr);
  TDragImageList* Images = C->GetDragImages();
  ASSERT_NE(Images, nullptr);
  EXPECT_EQ(Images->Count(), 1);
  EXPECT_EQ(Images->GetWidth(), 12);
  // A second request during the same drag returns the same list, so the paint count stays at 1.
  EXPECT_EQ(C->GetDragImages(), Images) << "painted once per drag";
  EXPECT_EQ(C->DragImagePaints, 1);
  D().MouseMove(S.X + 30, S.Y + 5);
  D().MouseUp(S.X + 30, S.Y + 5);
  Pump();
  EXPECT_FALSE(C->Dragging());
  EXPECT_EQ(C->EndDrags, 1);
  // The drag has ended, and the kept pictures with it, so this request paints them a second time.
  C->GetDragImages();
  EXPECT_EQ(C->DragImagePaints, 2) << "the pictures are made again for the next drag";

  C->DragImages = false;
  EXPECT_EQ(C->GetDragImages(), nullptr);
}

TEST_F(FamilyDragTest, APressReleasedInsideTheThresholdStartsNoDrag) {
  C->SetDragMode(dmAutomatic);
  const TPoint S = At(C, {40, 40});
  D().MouseMove(S.X, S.Y);
  Pump();
  // One pixel stays inside the threshold, and the release then ends the waiting loop without a
  // drag.
  DriveModal({[&] { D().MouseMove(S.X + 1, S.Y); }, [&] { D().MouseUp(S.X + 1, S.Y); }});
  D().MouseDown(S.X, S.Y);
  Pump();
  D().SetIdleHandler(nullptr);
  EXPECT_FALSE(C->Dragging());
  // No drag began, so the control must not be told that one ended either.
  EXPECT_EQ(C->EndDrags, 0);
}

}  // namespace
