// The preview control on a real X server: the wheel and the middle button
// arrive through XTest, and a margin's hint stands beside the pointer.
#include "X11Fixture.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "platform/forms/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/control/dxPreVw.h"
#include "preview/control/dxPreVwMargins.h"

namespace {
// Each test drives a three-page preview that fills a form. It turns a point of the control into
// screen coordinates, moves the real pointer there and then polls the control's state, because
// XTest input comes back through the server some time later.
class PreviewX11Test : public TX11Fixture {
protected:
  void SetUp() override {
    // A skip here still runs TearDown, with Form null.
    if (!OpenDisplay()) GTEST_SKIP() << "no X server";
    App = std::make_unique<TApplication>(nullptr);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 700, 600);
    P = new TdxPreview(Form.get());
    P->SetParent(Form.get());
    P->SetAlign(alClient);
    Form->Show();
    // Mapping a window is asynchronous, so focus and input wait until the server shows it.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(Form->Handle())); }));
    P->SetPageCount(3);
    P->SetZoomFactor(100);
    P->SetFocus();
    Settle();
  }
  void TearDown() override {
    // P is owned by the form and goes with it, while the display is still open.
    Form.reset();
    CloseDisplay();
  }
  TPoint Screen(TPoint C) { return P->ClientToScreen(C); }
  std::unique_ptr<TForm> Form;
  TdxPreview* P = nullptr;
};
}  // namespace

TEST_F(PreviewX11Test, TheWheelScrollsThroughXTest) {
  const TPoint S = Screen({200, 200});
  Session->MoveTo(S.X, S.Y);
  Settle(100);
  const auto Top = P->GetTopPos();
  // X reports the wheel as buttons: a press and release of 5 is one notch down, of 4 one notch up.
  Session->Button(5, true);
  Session->Button(5, false);
  EXPECT_TRUE(PumpUntil([&] { return P->GetTopPos() == Top + 30; }));
  Session->Button(4, true);
  Session->Button(4, false);
  EXPECT_TRUE(PumpUntil([&] { return P->GetTopPos() == Top; }));
}

TEST_F(PreviewX11Test, AMiddleButtonRunScrollsDownUntilTheRelease) {
  const TPoint S = Screen({200, 200});
  Session->MoveTo(S.X, S.Y);
  Settle(100);
  const auto Top = P->GetTopPos();
  // The run holds this thread in its own loop: the user's hand moves on
  // another thread, through the session's own connection.
  std::thread Hand([&] {
    // The pause lets the press below start the run first, so that the move counts as an offset
    // from its starting point.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Session->MoveTo(S.X, S.Y + 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Session->Button(2, false);
  });
  Session->Button(2, true);
  // Distance alone would pass mid-run; the freed capture shows that the loop has ended.
  const bool Ended = PumpUntil([&] { return P->GetTopPos() >= Top + 90 && GetCapture() == nullptr; });
  // Joined before any check, as destroying a joinable thread terminates the program.
  Hand.join();
  EXPECT_TRUE(Ended);
  const auto Stopped = P->GetTopPos();
  Settle(300);
  EXPECT_EQ(P->GetTopPos(), Stopped) << "the release ends the run";
}

TEST_F(PreviewX11Test, AMarginHintAppearsBesideThePointer) {
  TdxPreviewPageMargin* L = P->GetMargins()->Left();
  const TRect Page = P->Pages(P->GetSelPageIndex())->Bounds();
  const TPoint C{L->LineBounds().Left + 1, Page.Top + 200};
  const TPoint S = Screen(C);
  // Starting 20 pixels to the left makes the next move cross onto the margin line.
  Session->MoveTo(S.X - 20, S.Y);
  Settle(100);
  Session->MoveTo(S.X, S.Y);
  ASSERT_TRUE(PumpUntil([&] { return P->MarginHintWindow() && P->MarginHintWindow()->IsShown(); }, 5000));
  TRect R;
  GetWindowRect(P->MarginHintWindow()->Handle(), &R);
  // For a pointer at (400, 300) the hint's right edge must lie in 361..399 and its top in
  // 301..339.
  EXPECT_LT(R.Right, S.X) << "left of the pointer";
  EXPECT_GT(R.Right, S.X - 40);
  EXPECT_GT(R.Top, S.Y);
  EXPECT_LT(R.Top, S.Y + 40);
}
