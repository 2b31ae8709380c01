// TDragImageList: the dragged picture over a form, drawn above the form's
// child windows (a form clips its children when it paints, the picture does
// not), and the pixels under it back once the drag ends.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Application.h"
#include "platform/forms/DragImageList.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"
#include "support/DragPicture.h"
#include "TestControls.h"

namespace {
// A form with one white child window at 100, 40, on a virtual clock. The application owns the form
// and the form the child, so resetting App in TearDown frees all three before the window system is
// reset.
class DragImageListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetWindowSystem();
    UseVirtualClock();
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(App.get());
    Form->SetBounds(0, 0, 300, 200);
    Child = new TTestPanel(Form);
    Child->SetParent(Form);
    Child->SetBounds(100, 40, 120, 100);
    Child->SetColor(clWhite);
    Form->Show();
    HeadlessDisplay().ProcessMessages();
  }
  void TearDown() override {
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  // A point of the form's window (its frame included), as the drag takes it.
  COLORREF At(TPoint P) const { return HeadlessDisplay().WindowPixel(Form->Handle(), P.X, P.Y); }
  // Both rectangles are in screen coordinates, so their difference places the child within the
  // form's window with the frame counted in, as At and BeginDrag expect.
  TPoint OverChild(int X, int Y) const {
    TRect W, C;
    GetWindowRect(Form->Handle(), &W);
    GetWindowRect(Child->Handle(), &C);
    return {C.Left - W.Left + X, C.Top - W.Top + Y};
  }

  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
  TTestPanel* Child = nullptr;
};
}  // namespace

TEST_F(DragImageListTest, ThePictureShowsAboveTheChildWindowsAndLeavesThemAsTheyWere) {
  ASSERT_TRUE(GetWindowLongA(Form->Handle(), GWL_STYLE) & WS_CLIPCHILDREN) << "the case that hid the picture";
  TDragImageList Images(nullptr);  // 16 by 16
  TBitmap Picture;
  sxtest::PaintDragPicture(Picture);
  ASSERT_EQ(Images.Add(&Picture, nullptr), 0);
  // The hot spot is 8, 8, so the picture reaches from 8 pixels left of the pointer to 7 right of
  // it.
  ASSERT_TRUE(Images.SetDragImage(0, 8, 8));

  struct TPlace {
    const char* Why;
    TPoint Hot;
  };
  TRect W;
  GetWindowRect(Form->Handle(), &W);
  // At X = 0 the picture lies half on the form and half on the child; at -30 it ends at -23, clear
  // of the child.
  const TPlace Places[] = {
      {"inside a child window", OverChild(40, 40)},
      {"across a child window's edge", OverChild(0, 30)},
      {"on the form beside its child", OverChild(-30, 30)},
  };
  for (const TPlace& P : Places) {
    SCOPED_TRACE(P.Why);
    // These are the picture's columns 1 and 14, while 12 to the left of the hot spot is outside
    // it.
    const TPoint Left{P.Hot.X - 7, P.Hot.Y}, Right{P.Hot.X + 6, P.Hot.Y};
    // Read before the drag begins, to compare with afterwards.
    const COLORREF Hot = At(P.Hot), Corner = At(Left), Outside = At({P.Hot.X - 12, P.Hot.Y});
    // If the window were already blue here, the check for the picture would prove nothing.
    ASSERT_NE(Hot, COLORREF(RGB(0, 0, 255)));
    ASSERT_TRUE(Images.BeginDrag(Form->Handle(), P.Hot.X, P.Hot.Y));
    EXPECT_EQ(At(P.Hot), COLORREF(RGB(0, 0, 255))) << "the hot spot";
    EXPECT_EQ(At(Left), COLORREF(RGB(255, 0, 0))) << "the picture's left edge";
    EXPECT_EQ(At(Right), COLORREF(RGB(255, 0, 0))) << "the picture's right edge";
    EXPECT_EQ(At({P.Hot.X - 12, P.Hot.Y}), Outside) << "nothing beside the picture";
    if (P.Hot == Places[0].Hot) {
      TRect Shot{W.Left, W.Top, W.Right, W.Bottom};
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("forms_drag_image_over_child.png"), &Shot);
    }
    Images.EndDrag();
    EXPECT_EQ(At(P.Hot), Hot) << "the window as it was";
    EXPECT_EQ(At(Left), Corner);
  }
}
