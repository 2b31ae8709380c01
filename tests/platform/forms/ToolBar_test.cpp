// TToolBar and TToolButton: buttons placed in a row at the bar's button
// size (separators narrower), a check button staying down, one click per
// press and release, images drawn from the bar's list (grayed when
// disabled), a flat bar's edge only under the pointer, and borrowed image
// lists and menus forgotten when freed.
#include <gtest/gtest.h>

#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ToolBar.h"
#include "platform/gdi/ImageList.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {
// App owns the form, and the form owns the bar and the buttons, so the raw pointers here own
// nothing. Tests may still delete a button or list early, since an owned component leaves its
// owner when freed.
class ToolBarTest : public ::testing::Test {
protected:
  // The window system is reset and the virtual clock started before the application exists, so no
  // window or timer carries over from an earlier test.
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(App.get());
    Form->SetBounds(0, 0, 300, 100);
    Bar = new TToolBar(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(0, 0, 280, 26);
  }
  // The application goes first, while the window system its windows belong to is still as they
  // left it.
  void TearDown() override {
    App.reset();
    ResetWindowSystem();
    UseRealClock();
  }
  // The style is set before the parent, so the bar already knows a separator from a button when it
  // places the newcomer. The form owns the button; the bar only arranges it.
  TToolButton* Add(TToolButtonStyle Style) {
    auto* B = new TToolButton(Form);
    B->SetStyle(Style);
    B->SetParent(Bar);
    B->OnClick = TNotifyEvent(&Clicks, &TClicks::Click);
    return B;
  }
  // Reads the headless screen, not the control, so pending paints must be processed before the
  // call.
  COLORREF Pixel(TControl* C, int X, int Y) {
    const TPoint P = C->ClientToScreen({X, Y});
    return HeadlessDisplay().ScreenPixel(P.X, P.Y);
  }
  // Presses and releases at the control's centre, then pumps the queue so that the handlers have
  // run on return.
  void ClickOn(TControl* C) {
    const TPoint P = C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2});
    HeadlessDisplay().Click(P.X, P.Y);
    App->ProcessMessages();
  }
  // An object is needed because TNotifyEvent binds an instance together with its method.
  struct TClicks : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } Clicks;
  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
  TToolBar* Bar = nullptr;
};
}  // namespace

TEST_F(ToolBarTest, ButtonsSitInARowAtTheButtonSize) {
  TToolButton* A = Add(tbsButton);
  TToolButton* S = Add(tbsSeparator);
  TToolButton* B = Add(tbsCheck);
  EXPECT_EQ(Bar->ButtonCount(), 3);
  // Widths of 23, 8 and 23 add up to the last right edge: 23, 31, 54. The form is not shown, so
  // placement must not wait for a window.
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 0, 23, 22}));
  EXPECT_EQ(S->BoundsRect(), (TRect{23, 0, 31, 22}));
  EXPECT_EQ(B->BoundsRect(), (TRect{31, 0, 54, 22}));
  Bar->SetButtonWidth(30);
  Bar->SetButtonHeight(24);
  // The separator keeps its 8 pixels when the button width changes: 30 + 8 = 38, and 38 + 30 = 68.
  EXPECT_EQ(B->BoundsRect(), (TRect{38, 0, 68, 24}));
  // Freeing a button takes it out of the bar, and those after it close up.
  delete S;
  EXPECT_EQ(Bar->ButtonCount(), 2);
  EXPECT_EQ(B->GetLeft(), 30);
}

TEST_F(ToolBarTest, AClickIsOneClickAndACheckButtonStaysDown) {
  TToolButton* A = Add(tbsButton);
  TToolButton* C = Add(tbsCheck);
  TToolButton* S = Add(tbsSeparator);
  Form->Show();
  App->ProcessMessages();
  ClickOn(A);
  EXPECT_EQ(Clicks.N, 1);
  EXPECT_FALSE(A->GetDown());
  ClickOn(C);
  EXPECT_EQ(Clicks.N, 2);
  EXPECT_TRUE(C->GetDown());
  // Down: sunken, the light face inside.
  EXPECT_EQ(Pixel(C, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  // A second click lifts the button again and counts as well, which brings the total to 3.
  ClickOn(C);
  EXPECT_FALSE(C->GetDown());
  ClickOn(S);
  EXPECT_EQ(Clicks.N, 3) << "a separator is no button";
  // A disabled button leaves the count where it was.
  C->SetEnabled(false);
  ClickOn(C);
  EXPECT_EQ(Clicks.N, 3);
}

TEST_F(ToolBarTest, AFlatBarShowsAnEdgeOnlyUnderThePointer) {
  Bar->SetFlat(true);
  TToolButton* A = Add(tbsButton);
  Add(tbsButton);
  Form->Show();
  App->ProcessMessages();
  // Two buttons of 23 pixels end at 46, so x = 100 is bare bar and gives the face colour to
  // compare with.
  const COLORREF Face = Pixel(Bar, 100, 5);
  EXPECT_EQ(Pixel(A, 0, 0), Face);
  // The application tells a control the pointer came when its loop is idle.
  A->Perform(CM_MOUSEENTER, 0, 0);
  // The message only changes the button's state; the edge reaches the screen once the queue is
  // pumped.
  App->ProcessMessages();
  EXPECT_NE(Pixel(A, 0, 0), Face) << "raised under the pointer";
  A->Perform(CM_MOUSELEAVE, 0, 0);
  App->ProcessMessages();
  EXPECT_EQ(Pixel(A, 0, 0), Face);
}

TEST_F(ToolBarTest, ImagesComeFromTheBarsListAndBorrowedObjectsAreForgotten) {
  auto* Images = new TImageList(Form);
  TBitmap Red;
  Red.SetWidth(16);
  Red.SetHeight(16);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect({0, 0, 16, 16});
  Images->Add(&Red, nullptr);
  Bar->SetImages(Images);
  TToolButton* A = Add(tbsButton);
  A->SetImageIndex(0);
  TToolButton* D = Add(tbsDropDown);
  auto* Menu = new TPopupMenu(Form);
  D->SetDropdownMenu(Menu);
  Form->Show();
  App->ProcessMessages();
  // The point lies near the centre of the 23x22 button, inside the 16x16 image.
  EXPECT_EQ(Pixel(A, 11, 11), COLORREF(RGB(255, 0, 0)));
  A->SetEnabled(false);
  App->ProcessMessages();
  EXPECT_NE(Pixel(A, 11, 11), COLORREF(RGB(255, 0, 0))) << "grayed";
  // The menu and then the list are freed while their users live on. Each user must drop its
  // pointer, or the last paint would reach into freed memory.
  delete Menu;
  EXPECT_EQ(D->GetDropdownMenu(), nullptr);
  delete Images;
  EXPECT_EQ(Bar->GetImages(), nullptr);
  App->ProcessMessages();  // paints without the list
}
