// The bars' own modal loops (the floating close button held down, a bar
// dragged by its grip, a popup menu shown by a program) end as soon as
// whatever they wait for is over, however it ends: the mouse taken by
// another window, a cancel-mode, the window or its manager freed, the
// program quitting.
#include "BarWindowsTestSupport.h"

#include "../ModalLoopProbe.h"

#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"

namespace {

class BarModalLoopsTest : public BarWindowsTest {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Form = new TForm(App.get());
    Form->SetName("LoopForm");
    Form->SetBounds(50, 50, 600, 300);
    M = new TdxBarManager(Form);
    M->SetName("dxBarManager");
    M->SetStyle(bmsFlat);
    Bar = M->Bars()->Add();
    Bar->SetCaption("Tools");
    Bar->SetDockingStyle(dsTop);
    for (const char* Caption : {"Alpha", "Beta", "Gamma"}) {
      auto* B = new TdxBarButton(Form);
      B->SetCaption(Caption);
      B->SetPaintStyle(psCaption);
      Bar->ItemLinks()->AddItem(B);
    }
    Bar->SetVisible(true);
    Form->Show();
    Settle();
    M->OnBarClose = TdxBarEvent(&Closes, &TCloses::Closed);
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    if (GetCapture()) ReleaseCapture();
    BarWindowsTest::TearDown();
  }
  void Float() {
    Bar->SetVisible(false);
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(150);
    Bar->SetFloatTop(400);
    Bar->SetVisible(true);
    Settle();
  }
  TdxBarControl* Window() const { return WindowOf(Bar); }
  // A popup menu of the form with one entry.
  TdxBarPopupMenu* EntryMenu(TdxBarButton*& AEntry) {
    auto* Menu = new TdxBarPopupMenu(Form);
    AEntry = new TdxBarButton(Form);
    AEntry->SetCaption("Entry");
    Menu->ItemLinks()->AddItem(AEntry);
    return Menu;
  }
  // A button on the bar that drops Menu down from its arrow.
  TdxBarButton* AddDropDown(TdxBarPopupMenu* Menu) {
    auto* Drop = new TdxBarButton(Form);
    Drop->SetCaption("Drop");
    Drop->SetPaintStyle(psCaption);
    Drop->SetButtonStyle(bsDropDown);
    Drop->SetDropDownMenu(Menu);
    Bar->ItemLinks()->AddItem(Drop);
    return Drop;
  }
  // The screen point just inside a link's right end: a drop-down's arrow.
  static TPoint RightEndOf(TdxBarItemLink* L) {
    const TRect R = L->GetItemRect();
    return L->Links()->BarControl()->ClientToScreen({R.Right - 3, (R.Top + R.Bottom) / 2});
  }

  struct TCloses : TObject {
    int N = 0;
    void Closed(TdxBarManager*, TdxBar*) { ++N; }
  } Closes;
  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
};

// How a loop is ended from outside while it waits.
enum TEnd { CaptureTaken, CancelMode, BarHidden, BarFreed, ManagerFreed, Quit };
struct TEndCase {
  const char* Name;
  TEnd How;
};
constexpr TEndCase EndCases[] = {{"another window takes the mouse", CaptureTaken},
                                 {"cancel-mode", CancelMode},
                                 {"the bar is hidden", BarHidden},
                                 {"the bar is freed", BarFreed},
                                 {"the manager is freed", ManagerFreed},
                                 {"the program quits", Quit}};

TEST_F(BarModalLoopsTest, HeldCloseButtonLetsGoAtOnceWhenTheHoldEndsElsewhere) {
  for (const TEndCase& C : EndCases) {
    SCOPED_TRACE(C.Name);
    if (!M) {
      // The last case freed the manager: a fresh one for the next.
      M = new TdxBarManager(Form);
      M->OnBarClose = TdxBarEvent(&Closes, &TCloses::Closed);
      Bar = M->Bars()->Add();
      Bar->SetCaption("Tools");
      Bar->ItemLinks()->AddItem(new TdxBarButton(Form));
    } else if (!Bar) {
      Bar = M->Bars()->Add();
      Bar->SetCaption("Tools");
      Bar->ItemLinks()->AddItem(new TdxBarButton(Form));
    }
    Float();
    TdxBarControl* W = Window();
    ASSERT_NE(W, nullptr);
    const TPoint X = W->ClientToScreen({W->GetWidth() - 9, 9});
    const int Waits = sxtest::WaitsAfterLoopEnd([&] { HeadlessDisplay().MouseDown(X.X, X.Y); },
                              [&] {
                                ASSERT_TRUE(dxBarCaptionButtonFlag()) << "the button is held";
                                switch (C.How) {
                                  case CaptureTaken: SetCapture(Form->Handle()); break;
                                  case CancelMode: SendMessageA(W->Handle(), WM_CANCELMODE, 0, 0); break;
                                  case BarHidden: Bar->SetVisible(false); break;
                                  case BarFreed: delete Bar; Bar = nullptr; break;
                                  case ManagerFreed: delete M; M = nullptr; Bar = nullptr; break;
                                  case Quit: PostQuitMessage(7); break;
                                }
                              });
    EXPECT_EQ(Waits, 0) << "the loop slept after the hold had ended";
    EXPECT_FALSE(dxBarCaptionButtonFlag()) << "keys are not swallowed any longer";
    EXPECT_EQ(Closes.N, 0) << "only a release on the button closes the bar";
    if (C.How == Quit) {
      int Code = 0;
      EXPECT_TRUE(sxtest::TakeQuit(Code)) << "the outer loop learns of the quit";
      EXPECT_EQ(Code, 7);
    }
    if (Bar) {
      EXPECT_EQ(Bar->GetVisible(), C.How != BarHidden);
    }
    if (GetCapture()) ReleaseCapture();
    // The release that the loop no longer waits for changes nothing.
    HeadlessDisplay().MouseUp(X.X, X.Y);
    Settle();
    EXPECT_EQ(Closes.N, 0);
    Closes.N = 0;
    if (Bar && !Bar->GetVisible()) Bar->SetVisible(true);
    AdvanceClock(1000);
  }
  // After all that the button still closes its bar.
  Float();
  TdxBarControl* W = Window();
  const TPoint X = W->ClientToScreen({W->GetWidth() - 9, 9});
  HeadlessDisplay().Click(X.X, X.Y);
  Settle();
  EXPECT_FALSE(Bar->GetVisible());
  EXPECT_EQ(Closes.N, 1);
}

TEST_F(BarModalLoopsTest, BarDragEndsAtOnceWhenTheMouseOrTheWindowGoes) {
  for (const TEndCase& C : EndCases) {
    SCOPED_TRACE(C.Name);
    if (!M) {
      M = new TdxBarManager(Form);
      Bar = nullptr;
    }
    if (!Bar) {
      Bar = M->Bars()->Add();
      Bar->SetCaption("Tools");
      Bar->SetDockingStyle(dsTop);
      Bar->ItemLinks()->AddItem(new TdxBarButton(Form));
    }
    Bar->SetVisible(true);
    Settle();
    TdxBarControl* W = Window();
    ASSERT_NE(W, nullptr);
    ASSERT_EQ(W->DockingStyle(), dsTop);
    const TPoint Grip = W->ClientToScreen({4, W->GetHeight() / 2});
    TcxObjectLinkGuard FormAlive(Form);
    const int Waits = sxtest::WaitsAfterLoopEnd([&] { HeadlessDisplay().MouseDown(Grip.X, Grip.Y); },
                              [&] {
                                ASSERT_TRUE(W->Dragging()) << "the drag runs";
                                switch (C.How) {
                                  case CaptureTaken: SetCapture(Form->Handle()); break;
                                  case CancelMode: SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0); break;
                                  case BarHidden: Bar->SetVisible(false); break;
                                  case BarFreed: delete Bar; Bar = nullptr; break;
                                  case ManagerFreed: delete M; M = nullptr; Bar = nullptr; break;
                                  case Quit: PostQuitMessage(9); break;
                                }
                              });
    EXPECT_EQ(Waits, 0) << "the loop slept after the drag had ended";
    if (C.How == Quit) {
      int Code = 0;
      EXPECT_TRUE(sxtest::TakeQuit(Code));
      EXPECT_EQ(Code, 9);
    }
    if (Bar && Bar->GetVisible()) {
      ASSERT_EQ(Window(), W);
      EXPECT_FALSE(W->Dragging());
      EXPECT_EQ(W->DockingStyle(), dsTop) << "the bar stays where the drag left it";
    }
    if (M) {
      EXPECT_NE(GetCapture(), dxBarCaptureWindow());
    }
    if (GetCapture()) ReleaseCapture();
    HeadlessDisplay().MouseUp(Grip.X, Grip.Y);
    Settle();
    AdvanceClock(1000);  // the next press is no double click
  }
}

// Escape ends a drag with the bar where the last move put it.
TEST_F(BarModalLoopsTest, EscapeEndsABarDragWhereTheBarIs) {
  TdxBarControl* W = Window();
  const TPoint Grip = W->ClientToScreen({4, W->GetHeight() / 2});
  int Step = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    switch (++Step) {
      case 1:
        HeadlessDisplay().MouseMove(400, 450);
        return true;
      case 2:
        EXPECT_EQ(W->DockingStyle(), dsNone);
        HeadlessDisplay().KeyPress(VK_ESCAPE);
        return true;
      default:
        return false;
    }
  });
  HeadlessDisplay().MouseDown(Grip.X, Grip.Y);
  Settle();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Step, 2);
  EXPECT_FALSE(W->Dragging());
  EXPECT_EQ(W->DockingStyle(), dsNone) << "Escape does not take the bar back";
  EXPECT_EQ(Bar->GetDockingStyle(), dsNone);
  EXPECT_NE(GetCapture(), dxBarCaptureWindow());
}

// Freeing the manager while one of its menus is open closes the menu: the
// program's popup returns from its loop, a toolbar's menu and a button's
// drop-down go with their windows, and nothing is left pointing at them.
TEST_F(BarModalLoopsTest, FreeingTheManagerWhileAMenuIsOpenClosesIt) {
  enum TOpen { ProgramPopup, ToolbarMenu, ButtonDropDown };
  struct TCase {
    const char* Name;
    TOpen How;
  };
  for (const TCase& C : {TCase{"a program's popup", ProgramPopup}, TCase{"a toolbar's menu", ToolbarMenu},
                         TCase{"a button's drop-down", ButtonDropDown}}) {
    SCOPED_TRACE(C.Name);
    if (!M) {
      M = new TdxBarManager(Form);
      Bar = M->Bars()->Add();
      Bar->SetCaption("Tools");
      Bar->SetDockingStyle(dsTop);
    }
    TdxBarButton* Entry = nullptr;
    TdxBarPopupMenu* Menu = EntryMenu(Entry);
    auto* Sub = new TdxBarSubItem(Form);
    Sub->SetCaption("More");
    Sub->ItemLinks()->AddItem(Entry);
    Bar->ItemLinks()->AddItem(Sub);
    TdxBarButton* Drop = AddDropDown(Menu);
    Bar->SetVisible(true);
    Settle();
    TcxObjectLinkGuard MenuAlive(Menu);
    auto Opened = [&] {
      if (C.How == ToolbarMenu) return MenuOf(Sub) != nullptr;
      return Menu->GetBarControl() != nullptr;
    };
    if (C.How == ProgramPopup) {
      int Waits = 0;
      HeadlessDisplay().SetIdleHandler([&] {
        if (++Waits > 3) return false;
        if (Waits == 1) {
          EXPECT_TRUE(Opened());
          delete M;
          M = nullptr;
        }
        return true;
      });
      Menu->PopupAt(300, 200);
      HeadlessDisplay().SetIdleHandler(nullptr);
      EXPECT_EQ(Waits, 1) << "the popup's loop slept after its manager had gone";
    } else {
      // A sub-item opens from anywhere on it; a drop-down from its arrow.
      ClickScreen(RightEndOf(C.How == ToolbarMenu ? Sub->GetLink(0) : Drop->GetLink(0)));
      Settle();
      ASSERT_TRUE(Opened());
      delete M;
      M = nullptr;
    }
    Settle();
    EXPECT_FALSE(MenuAlive.Alive()) << "the manager's popup menus go with it";
    EXPECT_EQ(GetActiveBarControl(), nullptr) << "no open menu is left in the chain";
    // The form goes on taking input.
    ClickScreen(Form->ClientToScreen({300, 150}));
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    Settle();
  }
}

// A drop-down menu freed on its own leaves its button without a menu, so
// the button's arrow does nothing instead of opening freed memory.
TEST_F(BarModalLoopsTest, ButtonForgetsItsDropDownMenuWhenTheMenuIsFreed) {
  TdxBarButton* Entry = nullptr;
  TdxBarPopupMenu* Menu = EntryMenu(Entry);
  TdxBarButton* Drop = AddDropDown(Menu);
  Settle();
  auto Arrow = [&] { return RightEndOf(Drop->GetLink(0)); };
  ClickScreen(Arrow());
  Settle();
  ASSERT_NE(Menu->GetBarControl(), nullptr);
  delete Menu;
  EXPECT_EQ(Drop->GetDropDownMenu(), nullptr);
  Settle();
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  ClickScreen(Arrow());
  Settle();
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  // A menu owned by another form is forgotten too.
  auto* Other = new TForm(App.get());
  auto* Foreign = new TdxBarPopupMenu(Other);
  Drop->SetDropDownMenu(Foreign);
  delete Other;
  EXPECT_EQ(Drop->GetDropDownMenu(), nullptr);
}

}  // namespace
