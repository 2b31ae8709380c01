/*
 * Checks how the base control treats scroll bars, borders, focus, mouse capture, drag and drop,
 * and painting under a drag image. A shared fixture puts one 200 by 150 control on a form. The
 * scroll bar tests set that control's public fields and call RefreshScrollBars, which leads the
 * base class to ask ComputeScrollBarParams for ranges. Small subclasses override the protected
 * hooks and record each call, so a test acts on the control and then reads the record. Input and
 * posted work go through Pump before results are read, and records are cleared between steps when
 * earlier calls would blur the count.
 */
#include <functional>
#include "ControlsWindowTest.h"
#include "controls/base/cxControls.h"
#include "platform/forms/ControlMessages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/ImageListDrag.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"

namespace {
// Content of a given size; each bar's page is the content bounds.
class TContentControl : public TcxControl {
public:
  explicit TContentControl(TComponent* AOwner) : TcxControl(AOwner) {}
  // An empty size gives a maximum of -1, below the minimum of 0, so the default describes a range
  // with nothing to scroll.
  TSize Content{0, 0};
  // Answers CanHideScrollBarWhenFits for both bars alike. It matters when bars already on the
  // screen take the very room that makes them necessary.
  bool HideWhenFits = false;
  // Goes to SetScrollBarParams as its last argument. When false, a bar that is not needed stays on
  // the screen disabled instead of disappearing.
  bool AllowHide = true;
  // Content whose need for one bar depends on the other bar being shown.
  bool FlipFlop = false;
  // Counts runs of ComputeScrollBarParams, so that a test can put a ceiling on repeated
  // recomputation.
  int Computations = 0;
  std::vector<std::pair<TScrollBarKind, TScrollCode>> Scrolls;
  std::vector<TcxLookAndFeelValues> LookChanges;

protected:
  // The page comes from the content bounds, which shrink when a bar appears, so one bar's answer
  // can change the other's. This is why the base may have to ask more than once before the layout
  // settles.
  void ComputeScrollBarParams() override {
    ++Computations;
    const TRect R = GetContentBounds();
    if (FlipFlop) {
      // Each bar is wanted exactly when the other one is not on the screen
      // (content laid out from the window as it stands).
      SetScrollBarParams(sbHorizontal, 0, 99, 1, VScrollBar()->GetVisible() ? 200 : 50, 0, true, true);
      // The range 0 to 99 has 100 positions. A page of 200 covers it and the bar is not needed,
      // while a page of 50 does not and the bar is wanted.
      SetScrollBarParams(sbVertical, 0, 99, 1, HScrollBar()->GetVisible() ? 200 : 50, 0, true, true);
      return;
    }
    // The maximum is inclusive, hence the minus one: content 200 wide gives 0 to 199, which a page
    // of 200 just covers, while 201 would call for a bar.
    SetScrollBarParams(sbHorizontal, 0, Content.cx - 1, 8, R.Width(), 0, true, AllowHide);
    SetScrollBarParams(sbVertical, 0, Content.cy - 1, 8, R.Height(), 0, true, AllowHide);
  }
  bool CanHideScrollBarWhenFits(TScrollBarKind) const override { return HideWhenFits; }
  // Only the request is kept. The position parameter is left as it came in, so nothing really
  // moves.
  void ScrollContent(TScrollBarKind K, TScrollCode C, Integer&) override { Scrolls.push_back({K, C}); }
  void LookAndFeelModified(TcxLookAndFeel*, TcxLookAndFeelValues V) override { LookChanges.push_back(V); }
};

class TcxControlTest : public ControlsWindowTest {
protected:
  // The root look and feel is shared by the tests, so its values are reset before the form is
  // made; a kind set by an earlier test would change border widths and painters here.
  void SetUp() override {
    ControlsWindowTest::SetUp();
    GetRootLookAndFeel()->ResetAssignedValues();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 400, 300);
    C = new TContentControl(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(10, 10, 200, 150);
    Form->Show();
    Pump();
    // One metric serves as the height of the horizontal bar and the width of the vertical one, so
    // the expected rectangles below rely on both being equal.
    Bar = GetSystemMetrics(SM_CYHSCROLL);
  }
  void TearDown() override {
    // The form goes first and takes its controls with it, so the reset that follows has no control
    // of this test left to notify.
    Form.reset();
    GetRootLookAndFeel()->ResetAssignedValues();
    ControlsWindowTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
  // Owned by Form, so it must not be used after Form is reset, and nothing here deletes it.
  TContentControl* C = nullptr;
  int Bar = 17;
};
}  // namespace

TEST_F(TcxControlTest, BarsShowForContentThatDoesNotFitAndTheGripOnlyWithBoth) {
  struct TCase {
    TSize Content;
    bool HideWhenFits;
    bool H, V;
    const char* Why;
  };
  // The order counts, because each case starts from the bars the last one left. With bars of 17
  // pixels, 210 by 140 needs the horizontal bar (210 > 200), which leaves 133 for a height of 140,
  // so the vertical bar comes too. The last case then starts from a content area of 183 by 133,
  // where 200 by 150 seems not to fit, and only HideWhenFits gets both bars removed.
  const TCase Cases[] = {
      {{100, 100}, false, false, false, "fits"},
      {{400, 100}, false, true, false, "too wide"},
      {{100, 400}, false, false, true, "too high"},
      {{400, 400}, false, true, true, "both"},
      {{210, 140}, false, true, true, "the horizontal bar takes the room the height needed"},
      {{200, 150}, true, false, false, "fits exactly once the other bar is gone"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    C->Content = T.Content;
    C->HideWhenFits = T.HideWhenFits;
    C->RefreshScrollBars();
    EXPECT_EQ(C->HScrollBar()->GetVisible(), T.H);
    EXPECT_EQ(C->VScrollBar()->GetVisible(), T.V);
    EXPECT_EQ(C->SizeGrip()->GetVisible(), T.H && T.V);
  }
  C->Content = {400, 400};
  C->HideWhenFits = false;
  C->RefreshScrollBars();
  // With 17-pixel bars the horizontal bar is {0, 133, 183, 150}, the grip {183, 133, 200, 150} and
  // the content {0, 0, 183, 133}: bar and grip share the bottom strip without overlapping.
  EXPECT_EQ(C->HScrollBar()->BoundsRect(), (TRect{0, 150 - Bar, 200 - Bar, 150}));
  EXPECT_EQ(C->SizeGrip()->BoundsRect(), (TRect{200 - Bar, 150 - Bar, 200, 150}));
  EXPECT_EQ(C->GetContentBounds(), (TRect{0, 0, 200 - Bar, 150 - Bar}));
}

TEST_F(TcxControlTest, BarsThatWouldFlipForEverSettleShownAndDisabled) {
  C->FlipFlop = true;
  C->RefreshScrollBars();
  // The counter is not cleared first, so any run during set-up counts too. The limit is therefore
  // a loose ceiling, not an exact number of passes.
  EXPECT_LT(C->Computations, 50) << "no endless recursion";
  EXPECT_TRUE(C->HScrollBar()->GetVisible() || C->VScrollBar()->GetVisible());
  const bool Disabled = !C->HScrollBar()->GetEnabled() || !C->VScrollBar()->GetEnabled();
  EXPECT_TRUE(Disabled) << "a flipping bar is shown disabled";
}

TEST_F(TcxControlTest, ScrollBarParamsHonourAllowHideAndTheScrollBarsStyle) {
  C->Content = {100, 100};
  C->AllowHide = false;
  C->RefreshScrollBars();
  EXPECT_TRUE(C->HScrollBar()->GetVisible());
  EXPECT_FALSE(C->HScrollBar()->GetEnabled()) << "stays, disabled, when it may not hide";
  C->AllowHide = true;
  C->Content = {400, 400};
  // There is no RefreshScrollBars after the new content size, so SetScrollBars has to bring the
  // bars up to date by itself. Both bars would be needed for 400 by 400, which leaves the style as
  // the only reason for hiding them.
  C->SetScrollBars(ssNone);
  EXPECT_FALSE(C->HScrollBar()->GetVisible());
  EXPECT_FALSE(C->VScrollBar()->GetVisible());
  C->SetScrollBars(ssVertical);
  EXPECT_FALSE(C->HScrollBar()->GetVisible());
  EXPECT_TRUE(C->VScrollBar()->GetVisible());
}

TEST_F(TcxControlTest, WheelAndBarsScrollTheContent) {
  C->Content = {400, 400};
  C->RefreshScrollBars();
  // Windows sends wheel messages to the focused window, so without this the control might not see
  // the wheel at all.
  C->SetFocus();
  Pump();
  const TPoint S = C->ClientToScreen({50, 50});
  // A delta of -120 is one notch towards the user, which scrolls down; it must arrive as separate
  // line steps, not as one larger one.
  D().Wheel(S.X, S.Y, -120);
  Pump();
  ASSERT_EQ(C->Scrolls.size(), 3u) << "three lines a notch";
  EXPECT_EQ(C->Scrolls[0], (std::pair{sbVertical, scLineDown}));
  C->Scrolls.clear();
  // Three pixels in from the right end lies on the bar's arrow button. The horizontal bar reports
  // a step to the right with the same code the vertical one uses for down.
  ClickAt(C->HScrollBar(), {C->HScrollBar()->GetWidth() - 3, 3});
  ASSERT_FALSE(C->Scrolls.empty());
  EXPECT_EQ(C->Scrolls.front(), (std::pair{sbHorizontal, scLineDown}));
  // A height of 100 fits even above a horizontal bar, so the vertical bar goes while the
  // horizontal one stays.
  C->Content = {400, 100};
  C->RefreshScrollBars();
  C->Scrolls.clear();
  D().Wheel(S.X, S.Y, 120);
  Pump();
  EXPECT_TRUE(C->Scrolls.empty()) << "no vertical bar: the wheel is not ours";
}

TEST_F(TcxControlTest, LookAndFeelChangeReachesTheControlItsBarsAndItsBorder) {
  C->SetBorderStyle(cxcbsDefault);
  C->Content = {400, 400};
  C->RefreshScrollBars();
  Pump();
  EXPECT_EQ(C->GetContentBounds().Left, 1) << "the ultra-flat border is one pixel";
  EXPECT_EQ(ScreenPixel(C, 0, 0), ColorToRGB(clBtnShadow));
  // The control has no kind of its own set here, so a change at the root must come through to it,
  // its bars and its border.
  GetRootLookAndFeel()->SetKind(lfStandard);
  Pump();
  // Exactly one notice carrying only the kind bit: a second notice, or further bits, would fail
  // the comparison.
  EXPECT_EQ(C->LookChanges, std::vector<TcxLookAndFeelValues>{lfvBit(lfvKind)});
  EXPECT_EQ(C->HScrollBar()->Painter(), TcxStandardLookAndFeelPainter::Instance());
  EXPECT_EQ(C->GetContentBounds().Left, 2) << "the standard border is two";
  // With a border two pixels wide, (1, 1) lies on its inner ring, while the earlier check at (0,
  // 0) read the only ring there was.
  EXPECT_EQ(ScreenPixel(C, 1, 1), ColorToRGB(cl3DDkShadow));
}

TEST_F(TcxControlTest, ClickFocusesAndEventsNameTheControl) {
  struct TEvents : TObject {
    std::vector<TObject*> Senders;
    void Record(TObject* S) { Senders.push_back(S); }
  } E;
  auto* Other = new TContentControl(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(250, 10, 50, 50);
  // The focus is put elsewhere first, so that the click on C really changes it and the event has a
  // reason to fire.
  Other->SetFocus();
  Pump();
  // Both events feed one list, so the loop below checks the sender whichever of them fired, and in
  // whatever order.
  C->OnFocusChanged = TNotifyEvent(&E, &TEvents::Record);
  C->OnMouseEnter = TNotifyEvent(&E, &TEvents::Record);
  ClickAt(C, {50, 50});
  EXPECT_TRUE(C->Focused());
  ASSERT_FALSE(E.Senders.empty());
  for (TObject* S : E.Senders) EXPECT_EQ(S, C);
  C->Perform(CM_MOUSEENTER, 0, LPARAM(C->HScrollBar()));
  EXPECT_EQ(E.Senders.back(), C) << "the control itself, though the message names a child";
  C->SetWantedKeys((1u << wkArrows) | (1u << wkChars));
  // Wanted keys are a set with one bit for each kind. The exact comparison also shows that no
  // other dialog code, such as the one for Tab, slips in.
  EXPECT_EQ(C->Perform(WM_GETDLGCODE), DLGC_WANTARROWS + DLGC_WANTCHARS);
  // The form outlives the recorder: its destruction moves the focus.
  C->OnFocusChanged = nullptr;
  C->OnMouseEnter = nullptr;
}

TEST_F(TcxControlTest, MetricsChangeResizesTheBars) {
  C->Content = {400, 400};
  C->RefreshScrollBars();
  // A deliberately wrong height, so that the final check can pass only if the bar was really
  // resized.
  C->HScrollBar()->SetHeight(5);
  // The message goes to the settings controller's window and not to the control, so this covers
  // the path from the controller to the bars.
  SendMessageA(TcxSettingsController::Instance().Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  Pump();
  EXPECT_EQ(C->HScrollBar()->GetHeight(), Bar);
}

namespace {
// A control whose left presses start a drag-and-drop session.
class TDragControl : public TcxControl {
public:
  explicit TDragControl(TComponent* AOwner) : TcxControl(AOwner) {}
  // Kept outside both the control and the drag object, so that the results can still be read once
  // a session's object is gone.
  struct TLog {
    std::vector<TPoint> Tracked;
    int Finished = 0;
    bool Accepted = false;
  };
  // Has to be set before the first press, since the drag object writes through it without a null
  // check.
  TLog* Log = nullptr;
  bool UsesScrollBars() const override { return false; }

protected:
  class TObj : public TcxDragAndDropObject {
  public:
    TObj(TcxControl* C, TLog* L) : TcxDragAndDropObject(C), Log(L) {}
    TLog* Log;

  protected:
    void DragAndDrop(TPoint P, bool& Accepted) override {
      Log->Tracked.push_back(P);
      // Set before the base call, so the base method works with a point that is already accepted.
      Accepted = true;
      TcxDragAndDropObject::DragAndDrop(P, Accepted);
    }
    void EndDragAndDrop(bool Accepted) override {
      ++Log->Finished;
      Log->Accepted = Accepted;
    }
  };
  bool CanStartDropSession(int, int) override { return true; }
  std::unique_ptr<TcxDragAndDropObject> CreateDragAndDropObject() override {
    // Each session gets a new object, but all write to the same log, which is how Finished adds up
    // over several drags.
    return std::make_unique<TObj>(this, Log);
  }
};
}  // namespace

TEST_F(TcxControlTest, DragAndDropStartsBeyondTheThresholdAndEndsOnReleaseOrEsc) {
  TDragControl::TLog Log;
  auto* Dc = new TDragControl(Form.get());
  Dc->Log = &Log;
  Dc->SetParent(Form.get());
  Dc->SetBounds(220, 10, 150, 150);
  Pump();
  Press(Dc, {20, 20});
  EXPECT_EQ(Dc->DragAndDropState(), ddsStarting);
  // Two pixels each way from the press at (20, 20). The later move to (40, 20) is twenty pixels
  // away and starts the session.
  MoveTo(Dc, {22, 22});
  EXPECT_EQ(Dc->DragAndDropState(), ddsStarting) << "within the drag threshold";
  MoveTo(Dc, {40, 20});
  EXPECT_EQ(Dc->DragAndDropState(), ddsInProcess);
  MoveTo(Dc, {60, 30});
  ASSERT_FALSE(Log.Tracked.empty());
  // The tracked point is the one passed to MoveTo, so the drag object gets client coordinates of
  // the control, not screen ones.
  EXPECT_EQ(Log.Tracked.back(), (TPoint{60, 30}));
  Release(Dc, {60, 30});
  EXPECT_EQ(Dc->DragAndDropState(), ddsNone);
  EXPECT_EQ(Log.Finished, 1);
  EXPECT_TRUE(Log.Accepted) << "a release drops";

  AdvanceClock(1000);  // not a double click
  Press(Dc, {20, 20});
  MoveTo(Dc, {50, 50});
  ASSERT_EQ(Dc->DragAndDropState(), ddsInProcess);
  Key(VK_ESCAPE);
  EXPECT_EQ(Dc->DragAndDropState(), ddsNone);
  EXPECT_EQ(Log.Finished, 2);
  EXPECT_FALSE(Log.Accepted) << "Esc cancels";
  // The button is still down after Esc, so its release comes when no session is left and must not
  // finish one a second time.
  Release(Dc, {50, 50});
  EXPECT_EQ(Log.Finished, 2);

  AdvanceClock(1000);
  const TPoint S = Dc->ClientToScreen({20, 20});
  D().Click(S.X, S.Y);
  D().Click(S.X, S.Y);  // a double click starts nothing
  Pump();
  EXPECT_EQ(Dc->DragAndDropState(), ddsNone);
}

namespace {
// A control that reports its hooks and lets the tests reach its protected
// operations.
class THookedControl : public TcxControl {
public:
  explicit THookedControl(TComponent* AOwner) : TcxControl(AOwner) {}
  int VisibilityChanges = 0;
  bool UsesScrollBars() const override { return false; }
  using TcxControl::IgnoresMouseMoveAt;
  using TcxControl::SetExplicitPaintBounds;

protected:
  // Each change counts once, which lets a test compare the number of calls before and after.
  void VisibilityModified() override { ++VisibilityChanges; }
};

struct TCaptureOwner : TObject, IcxMouseCaptureObject {
  int Cancelled = 0;
  void DoCancelMode() override { ++Cancelled; }
};
}  // namespace

// The object owning the capture: setting one takes the capture, another one
// tells the first, and a release of the button or a cancelled mouse
// operation lets it go.
TEST_F(TcxControlTest, TheCaptureOwnerIsToldWhenTheControlLetsItGo) {
  auto* H = new THookedControl(Form.get());
  H->SetParent(Form.get());
  H->SetBounds(220, 10, 100, 100);
  Pump();
  TCaptureOwner First, Second;
  H->SetMouseCaptureObject(&First);
  EXPECT_TRUE(H->GetMouseCapture());
  H->SetMouseCaptureObject(&Second);
  EXPECT_EQ(First.Cancelled, 1);
  EXPECT_EQ(Second.Cancelled, 0);
  // Windows sends this message when a mode such as a mouse operation has to be given up; the owner
  // must be told, and both the owner and the capture dropped.
  SendMessageA(H->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(Second.Cancelled, 1);
  EXPECT_EQ(H->GetMouseCaptureObject(), nullptr);
  EXPECT_FALSE(H->GetMouseCapture());
  H->SetMouseCaptureObject(&First);
  Release(H, {10, 10});
  // First was already told once, when Second replaced it, so a count of 2 means one further call
  // for this release.
  EXPECT_EQ(First.Cancelled, 2) << "a completed mouse action drops the owner";
  EXPECT_EQ(H->GetMouseCaptureObject(), nullptr);
}

TEST_F(TcxControlTest, VisibilityMouseMovesAndPaintBoundsHooks) {
  auto* H = new THookedControl(Form.get());
  H->SetParent(Form.get());
  H->SetBounds(220, 10, 100, 100);
  Pump();
  // Creating and placing the control may already have called the hook, so only the difference is
  // checked.
  const int Before = H->VisibilityChanges;
  H->SetVisible(false);
  H->SetVisible(true);
  EXPECT_EQ(H->VisibilityChanges, Before + 2);

  // Leaves (20, 20) as the last press, the point from which the distances below are measured: (21,
  // 21) is one pixel away each way, (60, 60) forty.
  Press(H, {20, 20});
  Release(H, {20, 20});
  EXPECT_TRUE(H->IgnoresMouseMoveAt(60, 60)) << "a manual drag mode never drags";
  H->SetDragMode(dmAutomatic);
  EXPECT_TRUE(H->IgnoresMouseMoveAt(21, 21)) << "within the threshold";
  EXPECT_FALSE(H->IgnoresMouseMoveAt(60, 60));

  EXPECT_EQ(H->GetPaintBounds(), H->GetClientRect());
  // Replaces the client rectangle as the paint bounds. Without bars or a border nothing is taken
  // off, so the content bounds are the same rectangle.
  H->SetExplicitPaintBounds({5, 5, 50, 40});
  EXPECT_EQ(H->GetPaintBounds(), (TRect{5, 5, 50, 40}));
  EXPECT_EQ(H->GetContentBounds(), (TRect{5, 5, 50, 40})) << "no border";
}

namespace {
// Paints itself one colour and notes whether a drag image was showing.
class TPaintedControl : public TcxControl {
public:
  explicit TPaintedControl(TComponent* AOwner) : TcxControl(AOwner) {}
  std::vector<bool> ImageShownWhilePainting;

protected:
  void Paint() override {
    // Read during the paint itself, because by the time Repaint returns the image is showing
    // again.
    ImageShownWhilePainting.push_back(ImageListDragShowing());
    Canvas()->Brush()->SetColor(clYellow);
    Canvas()->FillRect({0, 0, GetWidth(), GetHeight()});
  }
};
}  // namespace

// A drag image over the control is taken away while the control paints
// and shown again afterwards, so the picture under it stays the control's.
TEST_F(TcxControlTest, ADragImageIsHiddenWhileTheControlPaints) {
  auto* P = new TPaintedControl(Form.get());
  P->SetParent(Form.get());
  P->SetBounds(220, 10, 120, 100);
  Pump();
  TImageList Images(nullptr);
  TBitmap B;
  B.SetSize(16, 16);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect({0, 0, 16, 16});
  Images.Add(&B, nullptr);
  ASSERT_TRUE(ImageList_BeginDrag(Images.GetHandle(), 0, 0, 0));
  // A failed ASSERT returns from the test at once, so the drag is ended by a destructor. Being
  // declared after Images, it also runs before the image list is destroyed.
  struct TEnd {
    ~TEnd() { ImageList_EndDrag(); }
  } End;
  ASSERT_TRUE(ImageList_DragEnter(P->Handle(), 20, 20));
  // The image is 16 pixels square with its hot spot at (0, 0). Entered at (20, 20), it covers 20
  // to 35 both ways, so (22, 22) lies inside it.
  const TPoint At = P->ClientToScreen({22, 22});
  EXPECT_EQ(D().ScreenPixel(At.X, At.Y), COLORREF(RGB(255, 0, 0)));
  // Drops the records of earlier paints, so that the last entry belongs to the Repaint below.
  P->ImageShownWhilePainting.clear();
  P->Repaint();
  ASSERT_FALSE(P->ImageShownWhilePainting.empty());
  EXPECT_FALSE(P->ImageShownWhilePainting.back());
  EXPECT_TRUE(ImageListDragShowing()) << "shown again";
  EXPECT_EQ(D().ScreenPixel(At.X, At.Y), COLORREF(RGB(255, 0, 0)));
  ImageList_DragLeave(P->Handle());
  // Taking the image away puts back the picture saved from under it. Yellow shows that this
  // picture was the control's fresh painting, with no red left behind.
  EXPECT_EQ(D().ScreenPixel(At.X, At.Y), COLORREF(RGB(255, 255, 0))) << "the control's own picture under it";
}
