/*
 * Checks how popup windows respond to clicks, keys, a modal result and the freeing of the controls
 * they hang from. A passive popup, one with SetCaptureFocus(false), lets ShowPopup return at once,
 * so the test body itself sends the input and then asks IsPopupWindowOpen or OpenPopups. A
 * focus-taking popup stays in a message loop inside ShowPopup, so those tests act from the
 * display's idle handler, which is set before the call and cleared after it.
 */
#include "DropDownTest.h"

#include "platform/forms/StdCtrls.h"
#include "platform/win/Input.h"

using sxtest::Named;

namespace {
// A popup holding an edit, placed under its owner.
class TTestPopup : public TcxCustomPopupWindow {
public:
  explicit TTestPopup(TControl* AOwner) : TcxCustomPopupWindow(AOwner) {
    Inside = new TEdit(this);
    Inside->SetParent(this);
    Inside->SetBounds(4, 4, 100, 20);
    Inside->SetTabStop(true);
    SetBounds(0, 0, 120, 60);
  }
  TEdit* Inside;
};

// Counts the keys that reach a control.
struct TKeyLog : TObject {
  // Holds every key in order of arrival, VK_MENU included, until the test clears it.
  std::vector<Word> Keys;
  void KeyDown(TObject*, Word& Key, TShiftState) { Keys.push_back(Key); }
};
}  // namespace

class PopupHooksTest : public DropDownTest {
protected:
  TcxTextEdit* Owner() { return Named<TcxTextEdit>(Form.get(), "TextLeft"); }
  TcxTextEdit* Other() { return Named<TcxTextEdit>(Form.get(), "TextRight"); }
  // Focus capture has to be off before ShowPopup, or the call would keep the test body waiting in
  // its loop. The caller owns the popup, so it can outlive its owner control.
  std::unique_ptr<TTestPopup> Passive(TControl* AOwner) {
    auto P = std::make_unique<TTestPopup>(AOwner);
    P->SetCaptureFocus(false);
    return P;
  }
};

TEST_F(PopupHooksTest, AClickElsewhereClosesAPassivePopupAndStillReachesItsControl) {
  Focus(Owner());
  auto P = Passive(Owner());
  P->ShowPopup(Owner()->InnerTextEdit());
  Pump();
  ASSERT_TRUE(IsPopupWindowOpen(P.get()));
  EXPECT_EQ(OpenPopups().size(), 1u);
  ClickAt(P->Inside, {5, 5});
  EXPECT_TRUE(IsPopupWindowOpen(P.get())) << "a click inside";
  AdvanceClock(1000);
  const TPoint R = Form->ClientToScreen({300, 512});
  D().Click(R.X, R.Y, TInputButton::Right);
  Pump();
  EXPECT_TRUE(IsPopupWindowOpen(P.get())) << "a right click";
  ClickAt(Other(), {5, 5});
  EXPECT_FALSE(IsPopupWindowOpen(P.get()));
  EXPECT_FALSE(P->GetVisible());
  EXPECT_TRUE(Other()->Focused()) << "the click went on to its control";
}

TEST_F(PopupHooksTest, AClickInAnOuterPopupClosesOnlyTheOneOpenedFromIt) {
  Focus(Owner());
  auto Outer = Passive(Owner());
  Outer->ShowPopup(nullptr);
  Pump();
  // The owner is the edit inside Outer, which is what makes this popup nested. Declared after
  // Outer, it is also destroyed before it.
  auto Inner = Passive(Outer->Inside);
  Inner->ShowPopup(nullptr);
  Pump();
  ASSERT_EQ(OpenPopups().size(), 2u);
  EXPECT_EQ(OpenPopups()[0], Outer.get());
  // The edit starts at 4,4, so a click at 1,1 lands on the outer popup's own surface.
  ClickAt(Outer.get(), {1, 1});
  EXPECT_TRUE(IsPopupWindowOpen(Outer.get()));
  EXPECT_FALSE(IsPopupWindowOpen(Inner.get()));
}

TEST_F(PopupHooksTest, WithAPassivePopupOpenMenuKeysAreSwallowedAndNavigationKeysPass) {
  auto* Plain = new TEdit(Form.get());
  Plain->SetParent(Form.get());
  Plain->SetBounds(8, 505, 80, 21);
  Focus(Plain);
  TKeyLog Keys;
  Plain->OnKeyDown = TKeyEvent(&Keys, &TKeyLog::KeyDown);
  // Sends four Alt chords to the focused edit and returns the keys that reached it, without Alt
  // itself. The log is emptied each time, so the second call reports nothing from the first: four
  // keys with no popup, then just Down and Page Down with one open.
  auto Pressed = [&] {
    AltKey(VK_SPACE);
    AltKey('F');
    AltKey(VK_DOWN);
    AltKey(VK_NEXT);
    std::vector<Word> Got;
    for (Word K : Keys.Keys)
      if (K != VK_MENU) Got.push_back(K);
    Keys.Keys.clear();
    return Got;
  };
  const std::vector<Word> Closed = Pressed();
  EXPECT_EQ(Closed, (std::vector<Word>{VK_SPACE, 'F', VK_DOWN, VK_NEXT})) << "no popup: every key arrives";
  auto P = Passive(Plain);
  P->ShowPopup(Plain);  // a passive popup leaves the focus where it is given
  Pump();
  ASSERT_TRUE(IsPopupWindowOpen(P.get()));
  EXPECT_EQ(Pressed(), (std::vector<Word>{VK_DOWN, VK_NEXT}));
  // The popup goes before its owner, and the edit is deleted here while Keys, the target of its
  // OnKeyDown, still exists.
  P.reset();
  delete Plain;
}

TEST_F(PopupHooksTest, TheOwnerFreedWhileThePopupIsShownClosesIt) {
  auto* Owned = new TcxTextEdit(Form.get());
  Owned->SetParent(Form.get());
  Owned->SetBounds(8, 520, 80, 21);
  Pump();
  auto P = Passive(Owned);
  P->ShowPopup(nullptr);
  Pump();
  ASSERT_TRUE(IsPopupWindowOpen(P.get()));
  // The test still holds the popup, so its state can be read after the owner is gone.
  delete Owned;
  Pump();
  EXPECT_FALSE(IsPopupWindowOpen(P.get()));
  EXPECT_EQ(P->OwnerControl(), nullptr);
  P->ShowPopup(nullptr);  // no owner: ignored
  EXPECT_FALSE(IsPopupWindowOpen(P.get()));
}

TEST_F(PopupHooksTest, AFocusTakingPopupFocusesItsFirstTabStopAndClosesOnItsModalResult) {
  Focus(Owner());
  bool Seen = false;
  auto P = std::make_unique<TTestPopup>(Owner());
  // Must be in place before ShowPopup, which returns once the popup has closed. Seen limits the
  // checks to the first idle call that finds the popup open, and the modal result set there ends
  // the loop.
  D().SetIdleHandler([&] {
    if (!Seen && IsPopupWindowOpen(P.get())) {
      Seen = true;
      EXPECT_TRUE(P->Focused());
      EXPECT_TRUE(P->Inside->Focused()) << "the first tab stop takes the focus";
      P->SetModalResult(mrOk);
    }
    return true;
  });
  P->ShowPopup(nullptr);
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Seen);
  EXPECT_FALSE(IsPopupWindowOpen(P.get())) << "ModalResult closed it through CloseUp";
}

// A message handled in ShowPopup's own loop frees what the loop stands on,
// or asks for the popup again: the loop ends and touches nothing freed.
TEST_F(PopupHooksTest, TheOwnLoopEndsSafelyWhenWhatItStandsOnGoes) {
  struct TCase {
    const char* Why;
    int Action;  // 0 free the popup, 1 free the owner, 2 free the form, 3 show again, 4 hide and show
  };
  const TCase Cases[] = {{"the popup freed", 0},
                         {"the owner freed", 1},
                         {"the form freed", 2},
                         {"shown again while open", 3},
                         {"hidden and shown again", 4}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Each case builds its own form, so freeing it leaves the fixture's form alone. Raw pointers
    // are used because the handler deletes these objects in mid-loop.
    auto* Host = new TForm(nullptr);
    Host->SetBounds(50, 50, 300, 200);
    auto* Edit = new TcxTextEdit(Host);
    Edit->SetParent(Host);
    Edit->SetBounds(8, 8, 100, 21);
    Host->Show();
    Pump();
    auto* P = new TTestPopup(Edit);
    int Steps = 0;
    bool PopupGone = false;
    // The first idle call performs the case's action. On the third, a popup that is still open, as
    // after showing it again, is closed with mrCancel. Past 50 calls the test fails and hides the
    // popup to break out of the loop.
    D().SetIdleHandler([&] {
      ++Steps;
      if (Steps == 1) {
        switch (C.Action) {
          case 0: delete P; PopupGone = true; break;
          case 1: delete Edit; Edit = nullptr; break;
          // Clearing Host turns the delete after the loop into a no-op; the popup is still deleted
          // separately there.
          case 2: delete Host; Host = nullptr; Edit = nullptr; break;
          case 3: P->ShowPopup(nullptr); break;
          case 4: P->HidePopup(); P->ShowPopup(nullptr); break;
        }
      } else if (Steps > 50) {
        ADD_FAILURE() << "the loop did not end";
        if (!PopupGone) P->HidePopup();
      } else if (Steps == 3 && !PopupGone && IsPopupWindowOpen(P)) {
        P->SetModalResult(mrCancel);
      }
      return true;
    });
    P->ShowPopup(nullptr);
    D().SetIdleHandler(nullptr);
    EXPECT_LT(Steps, 50);
    // PopupGone is set where the handler deleted P, so the pointer is not touched again.
    if (!PopupGone) {
      EXPECT_FALSE(IsPopupWindowOpen(P));
      delete P;
    }
    EXPECT_TRUE(OpenPopups().empty());
    delete Host;
    Pump();
  }
}

TEST_F(PopupHooksTest, WindowMembershipFollowsChildrenAndNestedPopups) {
  auto Outer = Passive(Owner());
  Outer->ShowPopup(nullptr);
  Pump();
  auto Inner = Passive(Outer->Inside);
  Inner->ShowPopup(nullptr);
  Pump();
  EXPECT_TRUE(IsControlWindow(Outer.get(), Outer->Handle(), false));
  EXPECT_FALSE(BelongsToControl(Outer.get(), Outer->Handle())) << "not its own window";
  EXPECT_TRUE(BelongsToControl(Outer.get(), Outer->Inside->Handle()));
  EXPECT_TRUE(BelongsToControl(Outer.get(), Inner->Handle())) << "a popup opened from inside it";
  // Membership runs through ownership as well as parentage: the inner edit sits in Inner, and
  // Inner is owned by Outer's edit.
  EXPECT_TRUE(BelongsToControl(Outer->Inside, Inner->Inside->Handle())) << "the owner's own popup";
  EXPECT_FALSE(BelongsToControl(nullptr, Outer->Handle()));
  EXPECT_FALSE(IsInMdiSiblingArea(Outer.get(), Outer->Handle()));
  EXPECT_TRUE(IsWindowInOwnerForm(Owner(), Other()->Handle()));
  EXPECT_EQ(FindNonChildAncestor(Owner()->Handle()), Form->Handle());
}
