// Floating toolbars follow their form's activation: they go when another
// form of the program or another program takes it and come back, without
// taking it, when the form is active again; a window of the program that is
// no form (a message box, a system dialog) keeps them.
#include "../extitems/ExtItemsTestSupport.h"

#include "platform/win/Messages.h"

namespace {

class BarFormActivationTest : public ExtItemsWindowTest {
protected:
  void ShowFloating() {
    Add<TdxBarButton>("A", "Alpha")->SetPaintStyle(psCaption);
    Add<TdxBarButton>("B", "Beta")->SetPaintStyle(psCaption);
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(700);
    Bar->SetFloatTop(420);
    Show();
    SetActiveWindow(Form->Handle());
    Settle();
  }
  TdxBarControl* Floating() const { return dynamic_cast<TdxBarControl*>(Window()); }
  bool FloatingShown() const { return Floating() && IsWindowVisible(Floating()->Handle()); }
};

TEST_F(BarFormActivationTest, AnotherFormOfTheProgramHidesFloatingBarsUntilTheFormIsBack) {
  ShowFloating();
  ASSERT_TRUE(FloatingShown());
  ASSERT_TRUE(M->GetFormActive());

  auto* Other = new TForm(App.get());
  Other->SetBounds(100, 500, 200, 120);
  Other->Show();
  SetActiveWindow(Other->Handle());
  Settle();
  EXPECT_FALSE(M->GetFormActive());
  EXPECT_FALSE(FloatingShown()) << "another form of the program took the activation";
  EXPECT_TRUE(Bar->GetVisible()) << "hidden for the while, not closed";

  SetActiveWindow(Form->Handle());
  Settle();
  EXPECT_TRUE(M->GetFormActive());
  EXPECT_TRUE(FloatingShown());
  EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "shown without taking the activation";

  // A window of the program that is no form (a message box) keeps them.
  const HWND Box = CreateWindowExA(0, "STATIC", "Box", WS_POPUP | WS_VISIBLE, 300, 300, 80, 40, nullptr, nullptr,
                                   nullptr, nullptr);
  SetActiveWindow(Box);
  Settle();
  EXPECT_FALSE(M->GetFormActive());
  EXPECT_TRUE(FloatingShown());
  DestroyWindow(Box);
  SetActiveWindow(Form->Handle());
  Settle();

  // Without HideFloatingBarsWhenInactive the other form leaves them too.
  M->SetHideFloatingBarsWhenInactive(false);
  SetActiveWindow(Other->Handle());
  Settle();
  EXPECT_TRUE(FloatingShown());
}

TEST_F(BarFormActivationTest, ChangingTheSettingActsAtOnceOnAnInactiveFormsFloatingBars) {
  ShowFloating();
  auto* Other = new TForm(App.get());
  Other->SetBounds(100, 500, 200, 120);
  Other->Show();
  SetActiveWindow(Other->Handle());
  Settle();
  ASSERT_FALSE(FloatingShown());

  M->SetHideFloatingBarsWhenInactive(false);
  Settle();
  EXPECT_TRUE(FloatingShown()) << "turned off: back at once";
  EXPECT_EQ(GetActiveWindow(), Other->Handle()) << "without taking the activation";
  EXPECT_FALSE(M->GetFormActive());

  M->SetHideFloatingBarsWhenInactive(true);
  Settle();
  EXPECT_FALSE(FloatingShown()) << "turned on: gone at once";
  EXPECT_TRUE(Bar->GetVisible());

  // The active form's bars stay whatever the setting.
  SetActiveWindow(Form->Handle());
  Settle();
  for (const bool Hide : {false, true}) {
    M->SetHideFloatingBarsWhenInactive(Hide);
    Settle();
    EXPECT_TRUE(FloatingShown()) << Hide;
  }
}

TEST_F(BarFormActivationTest, LeavingTheProgramHidesFloatingBarsAndClearsTheHotEntry) {
  ShowFloating();
  ASSERT_TRUE(FloatingShown());
  TdxBarItem* Alpha = Bar->ItemLinks()->GetItem(0)->GetItem();
  const TPoint P = At(Alpha, 4, 4);
  HeadlessDisplay().MouseMove(P.X, P.Y);
  Settle();
  ASSERT_NE(Floating()->SelectedControl(), nullptr) << "the entry under the mouse is hot";

  SendMessageA(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
  Settle();
  EXPECT_FALSE(M->GetFormActive());
  EXPECT_FALSE(FloatingShown());
  EXPECT_EQ(Floating()->SelectedControl(), nullptr);

  SendMessageA(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  Settle();
  EXPECT_TRUE(FloatingShown());
}

}  // namespace

namespace {

// A floating bar larger than the work area comes back with its top and left
// edges on it: the bottom and right moves come first, the top and left last.
TEST_F(BarFormActivationTest, AnOversizedFloatingBarComesBackTopAndLeftFirst) {
  ShowFloating();
  TdxBarControl* W = Floating();
  ASSERT_NE(W, nullptr);
  const TRect Work{200, 300, 200 + W->GetWidth() / 2, 300 + W->GetHeight() / 2};
  HeadlessDisplay().SetWorkArea(Work);
  for (const UINT Msg : {UINT(WM_DISPLAYCHANGE), UINT(WM_SETTINGCHANGE)}) {
    SCOPED_TRACE(Msg);
    W->SetBounds(900, 700, W->GetWidth(), W->GetHeight());
    SendMessageA(Form->Handle(), Msg, Msg == WM_SETTINGCHANGE ? SPI_SETWORKAREA : 32, 0);
    Settle();
    EXPECT_EQ(W->GetLeft(), Work.Left);
    EXPECT_EQ(W->GetTop(), Work.Top);
  }
}

// A floating bar made visible while its form is inactive gets its window at
// once but shows it only with the form's activation, unless floating bars
// stay when the form is inactive.
TEST_F(BarFormActivationTest, AFloatingBarShownWhileTheFormIsInactiveWaitsForItsActivation) {
  ShowFloating();
  auto* Other = new TForm(App.get());
  Other->SetBounds(100, 500, 200, 120);
  Other->Show();
  for (const bool HideWhenInactive : {true, false}) {
    SCOPED_TRACE(HideWhenInactive);
    M->SetHideFloatingBarsWhenInactive(HideWhenInactive);
    Bar->SetVisible(false);
    SetActiveWindow(Other->Handle());
    Settle();
    ASSERT_FALSE(M->GetFormActive());
    Bar->SetVisible(true);
    Settle();
    ASSERT_NE(Floating(), nullptr);
    EXPECT_TRUE(Floating()->HandleAllocated());
    EXPECT_EQ(FloatingShown(), !HideWhenInactive);
    SetActiveWindow(Form->Handle());
    Settle();
    EXPECT_TRUE(FloatingShown());
  }
  delete Other;
}

// A floating bar hidden while the work area changes has no window to move:
// its stored place comes onto the new work area, so it shows there again.
TEST_F(BarFormActivationTest, AHiddenFloatingBarShowsOnTheNewWorkArea) {
  ShowFloating();
  ASSERT_NE(Floating(), nullptr);
  const TRect Shown = Floating()->BoundsRect();
  Bar->SetVisible(false);
  ASSERT_EQ(Floating(), nullptr);
  const TRect Work{100, 50, 600, 400};
  HeadlessDisplay().SetWorkArea(Work);
  for (const UINT Msg : {UINT(WM_DISPLAYCHANGE), UINT(WM_SETTINGCHANGE)}) {
    SCOPED_TRACE(Msg);
    Bar->SetFloatLeft(900);
    Bar->SetFloatTop(-300);
    SendMessageA(Form->Handle(), Msg, Msg == WM_SETTINGCHANGE ? SPI_SETWORKAREA : 32, 0);
    Settle();
    Bar->SetVisible(true);
    Settle();
    ASSERT_NE(Floating(), nullptr);
    const TRect R = Floating()->BoundsRect();
    EXPECT_EQ(R.Width(), Shown.Width());
    EXPECT_EQ(R.Right, Work.Right) << "moved left until its right edge is on it";
    EXPECT_EQ(R.Top, Work.Top) << "moved down until its top edge is on it";
    Bar->SetVisible(false);
  }
}

}  // namespace

namespace {

// A press on a floating bar is a press on its form: the form becomes the
// active window, unless floating bars hide with an inactive form (then a
// window that keeps them, such as a message box, keeps the activation).
TEST_F(BarFormActivationTest, APressOnAFloatingBarActivatesItsForm) {
  ShowFloating();
  const HWND Box = CreateWindowExA(0, "STATIC", "Box", WS_POPUP | WS_VISIBLE, 100, 500, 80, 40, nullptr, nullptr,
                                   nullptr, nullptr);
  const TPoint P = At(Bar->ItemLinks()->GetItem(0)->GetItem(), 4, 4);
  for (const bool HideWhenInactive : {false, true}) {
    SCOPED_TRACE(HideWhenInactive ? "bars hide with an inactive form" : "bars stay with an inactive form");
    M->SetHideFloatingBarsWhenInactive(HideWhenInactive);
    SetActiveWindow(Box);
    Settle();
    ASSERT_TRUE(FloatingShown());
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
    EXPECT_EQ(GetActiveWindow(), HideWhenInactive ? Box : Form->Handle());
    EXPECT_TRUE(FloatingShown());
  }
  DestroyWindow(Box);
}

// A clicked floating bar comes in front of another floating bar it
// overlaps, without taking the activation.
TEST_F(BarFormActivationTest, AClickedFloatingBarComesToTheFront) {
  ShowFloating();
  TdxBar* Second = M->Bars()->Add();
  Second->SetCaption("Second");
  auto* Gamma = new TdxBarButton(Form);
  Gamma->SetCaption("Gamma");
  Gamma->SetPaintStyle(psCaption);
  Second->ItemLinks()->AddItem(Gamma);
  Second->SetDockingStyle(dsNone);
  TdxBarControl* First = Floating();
  Second->SetFloatLeft(First->GetLeft() + First->GetWidth() / 2);
  Second->SetFloatTop(First->GetTop());
  Second->SetVisible(true);
  Settle();
  const TPoint Overlap{First->GetLeft() + First->GetWidth() - 3, First->GetTop() + First->GetHeight() / 2};
  const HWND SecondWnd = Second->ItemLinks()->BarControl()->Handle();
  ASSERT_EQ(WindowFromPoint(Overlap), SecondWnd) << "shown last, in front";
  const TPoint P = At(Bar->ItemLinks()->GetItem(0)->GetItem(), 4, 4);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  EXPECT_EQ(WindowFromPoint(Overlap), First->Handle());
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
}

// A floating bar moved wholly off the screen comes back just inside the
// work area on the side it left.
TEST_F(BarFormActivationTest, AFloatingBarMovedOffTheScreenComesBackOnTheSideItLeft) {
  ShowFloating();
  TdxBarControl* W = Floating();
  const TRect Work = HeadlessDisplay().WorkArea();
  const Integer Wd = W->GetWidth(), Ht = W->GetHeight();
  struct TCase {
    const char* Name;
    TPoint To, Expected;
  };
  const TCase Cases[] = {
      {"left", {-3000, 200}, {Work.Left, 200}},
      {"above", {300, -3000}, {300, Work.Top}},
      {"right", {3000, 200}, {Work.Right - Wd, 200}},
      {"below and right", {3000, 3000}, {Work.Right - Wd, Work.Bottom - Ht}},
      {"partly off stays", {-20, -5}, {-20, -5}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    W->SetBounds(C.To.X, C.To.Y, Wd, Ht);
    Settle();
    EXPECT_EQ(W->GetLeft(), C.Expected.X);
    EXPECT_EQ(W->GetTop(), C.Expected.Y);
  }
}

}  // namespace
