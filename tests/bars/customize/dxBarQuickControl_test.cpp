// The quick-customization window as a user meets it: the mark of a toolbar
// too short for its buttons opens a small popup toolbar with the buttons
// that found no room and "Add or Remove Buttons"; it sits beside the mark
// inside the screen, cannot be moved, sized or right-clicked into other
// menus, and closes by the mark, a click elsewhere, Esc, or shortly after
// the pointer selects a button of another toolbar.
#include "../extitems/ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "bars/customize/dxBarCustomizing.h"
#include "bars/customize/dxBarQuickControl.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxControlHelpers.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Sound.h"

namespace {

struct TClickLog : TObject {
  std::vector<std::string> Names;
  void Clicked(TObject* Sender) { Names.push_back(dynamic_cast<TdxBarItem*>(Sender)->GetName()); }
};

class QuickControlTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    // Eight wide buttons on a 640-pixel form: the last ones find no room.
    for (int I = 0; I < 8; ++I) {
      const std::string Name = "B" + std::to_string(I);
      Add<TdxBarButton>(Name.c_str(), ("Button number " + std::to_string(I)).c_str())->OnClick =
          TNotifyEvent(&Log, &TClickLog::Clicked);
    }
    Show();
  }
  void TearDown() override {
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
  TdxBarQuickControl* Quick() const { return dynamic_cast<TdxBarQuickControl*>(Toolbar()->QuickControl()); }
  TPoint MarkCentre() const {
    const TRect R = Toolbar()->MarkRect();
    return AtClient({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void ClickScreen(TPoint P) {
    Wait(600);  // past the double-click time
    HeadlessDisplay().Click(P.X, P.Y);
    Settle();
  }
  void OpenByMark() {
    ClickScreen(MarkCentre());
    ASSERT_NE(Quick(), nullptr);
    ASSERT_EQ(Toolbar()->MarkState(), 2);
  }
  static TPoint CentreOf(TdxBarItemLink* L) {
    const TRect R = L->GetItemRect();
    return L->Links()->BarControl()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  static TRect ScreenRect(TCustomdxBarControl* W) {
    TRect R;
    GetWindowRect(W->Handle(), &R);
    return R;
  }
  TClickLog Log;
  const std::vector<std::string>& Clicks = Log.Names;
};

TEST_F(QuickControlTest, TheMarkOpensAPopupToolbarWithTheButtonsThatFoundNoRoom) {
  std::vector<TdxBarItem*> Hidden;
  TdxBarItemLinks* Own = Bar->ItemLinks();
  for (Integer I = 0; I < Own->GetVisibleCount(); ++I) {
    TdxBarItemLink* L = Own->GetVisibleLink(I);
    if (L->GetShownIndex() < 0 || L->GetItemRect().IsEmpty()) Hidden.push_back(L->GetItem());
  }
  ASSERT_FALSE(Hidden.empty()) << "the toolbar is too short for its buttons";
  const Integer BarsBefore = M->Bars()->Count();
  std::vector<AnsiString> Heard;
  SetSoundBackend([&Heard](const AnsiString& S, DWORD) {
    Heard.push_back(S);
    return FALSE;
  });
  ASSERT_NO_FATAL_FAILURE(OpenByMark());
  EXPECT_EQ(Heard, std::vector<AnsiString>{"MenuPopup"}) << "the window opens with the menu sound";
  TdxBarQuickControl* Q = Quick();
  EXPECT_EQ(dxBarActiveQuickControl(), Q);
  EXPECT_TRUE(Q->IsPopup());
  EXPECT_EQ(GetActiveBarControl(), Q) << "the window is in menu mode";
  // Its links belong to a hidden host bar that never shows in the lists.
  ASSERT_EQ(M->Bars()->Count(), BarsBefore + 1);
  TdxBar* Host = Q->Bar();
  EXPECT_TRUE(Host->GetHidden());
  EXPECT_FALSE(Host->GetAllowQuickCustomizing());
  EXPECT_FALSE(Host->GetVisible());
  EXPECT_FALSE(Host->CanClose());
  // The buttons that found no room, in order, each standing for its
  // toolbar link; then the entry that starts a group.
  TdxBarItemLinks* Links = Q->ItemLinks();
  ASSERT_EQ(Links->Count(), Integer(Hidden.size()) + 1);
  for (std::size_t I = 0; I < Hidden.size(); ++I) {
    TdxBarItemLink* L = Links->GetItem(Integer(I));
    EXPECT_EQ(L->GetItem(), Hidden[I]);
    EXPECT_EQ(L->OwnerLink(), Hidden[I]->GetLink(0));
    EXPECT_FALSE(L->GetItemRect().IsEmpty()) << "every button has its place";
  }
  TdxBarItemLink* Entry = Links->GetItem(Links->Count() - 1);
  EXPECT_EQ(Entry->GetItem(), Q->AddRemoveItem());
  EXPECT_NE(dynamic_cast<TdxBarQuickSubItem*>(Entry->GetItem()), nullptr);
  EXPECT_EQ(Entry->GetItem()->GetCaption(), "&Add or Remove Buttons");
  EXPECT_TRUE(Entry->GetBeginGroup());
  // A docked toolbar's window opens under the mark, its right edge on the
  // mark's.
  const TRect Mark = Toolbar()->MarkRect();
  const TPoint MarkBR = AtClient({Mark.Right, Mark.Bottom});
  const TRect R = ScreenRect(Q);
  EXPECT_EQ(R.Top, MarkBR.Y);
  EXPECT_EQ(R.Right, MarkBR.X);
  EXPECT_TRUE(IsWindowVisible(Q->Handle()));
  // The look: the Flat window's frame, its white ground, the separator
  // before the entry and the entry's face.
  const TRect E = Entry->GetItemRect();
  const TRect Last = Links->GetItem(Integer(Hidden.size()) - 1)->GetItemRect();
  bartest::ExpectGoldenPoints(R, "quick-control.png", "barscust-quick-control.png",
                              {{0, 0},
                               {1, R.Height() / 2},
                               {R.Width() - 1, R.Height() - 1},
                               {R.Width() - 3, 3},
                               {(Last.Right + E.Left) / 2, (E.Top + E.Bottom) / 2},
                               {E.Left + 2, E.Top + 2},
                               {E.Right - 3, E.Top + 2}});

  // A click on a button there runs it, as a use of the toolbar's link,
  // and closes the window; the host bar goes with the window.
  const std::string Name = Hidden.back()->GetName();
  ClickScreen(CentreOf(Links->GetItem(Integer(Hidden.size()) - 1)));
  EXPECT_EQ(Clicks, std::vector<std::string>{Name});
  EXPECT_EQ(Heard, (std::vector<AnsiString>{"MenuPopup", "MenuCommand"}));
  SetSoundBackend(nullptr);
  EXPECT_EQ(Toolbar()->MarkState(), 0);
  EXPECT_EQ(Toolbar()->QuickControl(), nullptr);
  EXPECT_FALSE(IsLiveBarControl(Q));
  EXPECT_EQ(dxBarActiveQuickControl(), nullptr);
  EXPECT_EQ(M->Bars()->Count(), BarsBefore);
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// Where the window opens for a mark rectangle: under it, or above it when
// there is no room below; held inside the screen's width.
TEST_F(QuickControlTest, TheWindowStaysOnTheScreen) {
  struct TCase {
    TRect Mark;
    const char* Why;
  };
  const TCase Cases[] = {
      {{300, 100, 311, 122}, "under the mark, right-aligned with it"},
      {{300, 712, 311, 730}, "no room below: above the mark"},
      {{2, 100, 13, 122}, "held at the screen's left"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TdxBarQuickControl* Q = dxBarBuildQuickCustomization(Toolbar());
    Q->ShowAt(C.Mark);
    Settle();
    ASSERT_TRUE(IsLiveBarControl(Q));
    const TRect R = ScreenRect(Q);
    TRect Work;
    GetMonitorWorkArea({C.Mark.Left, C.Mark.Bottom}, Work);
    EXPECT_GE(R.Left, Work.Left);
    EXPECT_LE(R.Right, Work.Right);
    if (C.Mark.Bottom + R.Height() > Work.Bottom) {
      EXPECT_EQ(R.Bottom, C.Mark.Top);
    } else {
      EXPECT_EQ(R.Top, C.Mark.Bottom);
      if (C.Mark.Right - R.Width() >= 0) EXPECT_EQ(R.Right, C.Mark.Right);
      else EXPECT_EQ(R.Left, Work.Left);
    }
    HeadlessDisplay().KeyPress(VK_ESCAPE);
    Settle();
    Settle();  // freed once the key's messages are over
    EXPECT_FALSE(IsLiveBarControl(Q)) << "Esc closes it";
  }
}

// A vertical toolbar's window opens to the right of the mark, or to its
// left at the screen's right edge, and stays within the screen's height.
TEST_F(QuickControlTest, AVerticalToolbarsWindowOpensBesideTheMark) {
  Bar->SetDockingStyle(dsRight);
  Settle();
  ASSERT_NE(Toolbar(), nullptr);
  ASSERT_TRUE(Toolbar()->IsVertical());
  struct TCase {
    TRect Mark;
    const char* Why;
  };
  const TCase Cases[] = {
      {{500, 100, 522, 111}, "right of the mark, level with its top"},
      {{1000, 100, 1022, 111}, "at the right edge: left of the mark"},
      {{500, 725, 522, 736}, "near the bottom: raised to stay inside"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TdxBarQuickControl* Q = dxBarBuildQuickCustomization(Toolbar());
    Q->ShowAt(C.Mark);
    Settle();
    const TRect R = ScreenRect(Q);
    TRect Work;
    GetMonitorWorkArea({C.Mark.Right, C.Mark.Top}, Work);
    if (C.Mark.Right + R.Width() > Work.Right) EXPECT_EQ(R.Right, C.Mark.Left);
    else EXPECT_EQ(R.Left, C.Mark.Right);
    if (C.Mark.Top + R.Height() > Work.Bottom) EXPECT_EQ(R.Bottom, Work.Bottom);
    else EXPECT_EQ(R.Top, C.Mark.Top);
    Q->HideAll();
    Settle();
    Settle();
    EXPECT_FALSE(IsLiveBarControl(Q));
  }
}

// In the Office 2003 look the window opens into the mark: where its top
// edge meets the mark, the frame takes the window's ground colour.
TEST_F(QuickControlTest, TheOffice2003WindowOpensIntoTheMark) {
  M->SetStyle(bmsOffice11);
  Settle();
  ASSERT_NO_FATAL_FAILURE(OpenByMark());
  TdxBarQuickControl* Q = Quick();
  const TRect R = ScreenRect(Q);
  const TRect Mark = Toolbar()->MarkRect();
  const TPoint MarkTL = AtClient({Mark.Left, Mark.Top}), MarkBR = AtClient({Mark.Right, Mark.Bottom});
  ASSERT_EQ(R.Top, MarkBR.Y);
  TRect Shot{R.Left - 20, R.Top - 30, R.Right + 20, R.Bottom + 10};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barscust-quick-office11.png"), &Shot);
  const COLORREF Ground = HeadlessDisplay().ScreenPixel(R.Right - 6, R.Top + 6);
  EXPECT_EQ(HeadlessDisplay().ScreenPixel((MarkTL.X + MarkBR.X) / 2, R.Top), Ground) << "the joint";
  EXPECT_NE(HeadlessDisplay().ScreenPixel(MarkTL.X - 3, R.Top), Ground) << "the frame beside the joint";
  EXPECT_NE(HeadlessDisplay().ScreenPixel(R.Left, R.Top + 6), Ground) << "the frame's left side";
}

// The frame neither moves nor sizes the window, an empty place does
// nothing, and a right click opens no other menu.
TEST_F(QuickControlTest, TheWindowCannotBeMovedSizedOrRightClickedIntoOtherMenus) {
  ASSERT_NO_FATAL_FAILURE(OpenByMark());
  TdxBarQuickControl* Q = Quick();
  const TRect R = ScreenRect(Q);
  auto HitAt = [&](TPoint P) {
    return SendMessageA(Q->Handle(), WM_NCHITTEST, 0, LPARAM((std::uint32_t(std::uint16_t(P.Y)) << 16) | std::uint16_t(P.X)));
  };
  struct TCase {
    TPoint P;
    LRESULT Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {{R.Left, (R.Top + R.Bottom) / 2}, HTBORDER, "left edge"},
      {{R.Right - 1, (R.Top + R.Bottom) / 2}, HTBORDER, "right edge"},
      {{(R.Left + R.Right) / 2, R.Top}, HTBORDER, "top edge"},
      {{(R.Left + R.Right) / 2, R.Bottom - 1}, HTBORDER, "bottom edge"},
      {{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}, HTCLIENT, "inside"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(HitAt(C.P), C.Want);
  }
  // A press on the frame and a right click leave the window where it is,
  // open, and the only bar window in menu mode.
  ClickScreen({R.Left + 1, R.Top + 1});
  HeadlessDisplay().Click(R.Left + 5, (R.Top + R.Bottom) / 2, TInputButton::Right);
  Settle();
  ASSERT_EQ(Quick(), Q);
  EXPECT_EQ(ScreenRect(Q), R);
  EXPECT_EQ(GetActiveBarControl(), Q);
  EXPECT_EQ(Q->ChildBar(), nullptr);
}

// Every way of closing the window gives the mark its normal state, frees
// the window with its host bar, and a press on the mark does not open it
// again.
TEST_F(QuickControlTest, TheMarkAClickElsewhereOrEscClosesTheWindow) {
  enum TWay { wMark, wForm, wEsc };
  struct TCase {
    TWay Way;
    const char* Why;
  };
  const TCase Cases[] = {{wMark, "the mark again"}, {wForm, "a click on the form"}, {wEsc, "Esc"}};
  const Integer BarsBefore = M->Bars()->Count();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    ASSERT_NO_FATAL_FAILURE(OpenByMark());
    TdxBarQuickControl* Q = Quick();
    switch (C.Way) {
      case wMark: ClickScreen(MarkCentre()); break;
      case wForm: ClickScreen(Form->ClientToScreen({300, 250})); break;
      case wEsc:
        HeadlessDisplay().KeyPress(VK_ESCAPE);
        Settle();
        break;
    }
    EXPECT_EQ(Toolbar()->QuickControl(), nullptr);
    EXPECT_NE(Toolbar()->MarkState(), 2);
    EXPECT_FALSE(IsLiveBarControl(Q));
    EXPECT_EQ(M->Bars()->Count(), BarsBefore);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_TRUE(Clicks.empty());
  }
}

// Selecting a button of another toolbar (here the owner toolbar itself)
// closes the window once the check runs; moving inside the window does not.
TEST_F(QuickControlTest, SelectingAnotherToolbarsButtonClosesTheWindowShortly) {
  ASSERT_NO_FATAL_FAILURE(OpenByMark());
  TdxBarQuickControl* Q = Quick();
  const TPoint Inside = CentreOf(Q->ItemLinks()->GetItem(0));
  HeadlessDisplay().MouseMove(Inside.X, Inside.Y);
  Settle();
  EXPECT_FALSE(dxBarQuickControlTimerRunning()) << "its own buttons keep it open";
  const TPoint Other = CentreOf(Bar->ItemLinks()->GetItem(0));
  HeadlessDisplay().MouseMove(Other.X, Other.Y);
  Settle();
  ASSERT_TRUE(dxBarQuickControlTimerRunning());
  Wait(TdxBarQuickControl::CloseDelay - 50);
  EXPECT_EQ(Toolbar()->QuickControl(), Q) << "still open before the check";
  Wait(100);
  EXPECT_FALSE(dxBarQuickControlTimerRunning());
  EXPECT_EQ(Toolbar()->QuickControl(), nullptr);
  EXPECT_EQ(Toolbar()->MarkState(), 0);
  EXPECT_FALSE(IsLiveBarControl(Q));
}

// The window refers to its toolbar only while that lives: the toolbar, or
// the whole form, going while the window is open frees the window.
TEST_F(QuickControlTest, TheToolbarOrItsFormGoingTakesTheWindowAlong) {
  for (int Way = 0; Way < 2; ++Way) {
    SCOPED_TRACE(Way == 0 ? "the toolbar goes" : "the form goes");
    if (Way == 1) {
      Bar = M->Bars()->Add();
      Bar->SetDockingStyle(dsTop);
      for (int I = 0; I < 12; ++I) Add<TdxBarButton>(("C" + std::to_string(I)).c_str(), "Another wide button");
      Bar->SetVisible(true);
      Settle();
    }
    ASSERT_NO_FATAL_FAILURE(OpenByMark());
    TdxBarQuickControl* Q = Quick();
    if (Way == 0) {
      delete Bar;
      Bar = nullptr;
    } else {
      delete Form;
      Form = nullptr;
    }
    Settle();
    EXPECT_FALSE(IsLiveBarControl(Q));
    EXPECT_EQ(dxBarActiveQuickControl(), nullptr);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
  }
}

}  // namespace
