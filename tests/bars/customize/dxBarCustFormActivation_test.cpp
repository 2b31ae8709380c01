// The customizing form stands for its owner form while the owner waits,
// disabled: the form's activation reaches the owner (its floating bars come
// and go with it), refreshes the page the form shows, and survives whatever
// the owner's activation does to the form; the form comes and goes with the
// owner form and ends customizing when its window goes with the owner's.
#include "../extitems/ExtItemsTestSupport.h"

#include <vector>
#include "bars/customize/dxBarCustForm.h"
#include "bars/customize/dxBarCustomizing.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/Hooks.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace {

class CustFormActivationTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    Add<TdxBarButton>("A", "Alpha")->SetPaintStyle(psCaption);
    Add<TdxBarButton>("B", "Beta")->SetPaintStyle(psCaption);
    // A floating toolbar follows its form's activation; a main menu may not
    // be closed, so its row leaves Delete disabled.
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(700);
    Bar->SetFloatTop(420);
    Menu = M->Bars()->Add();
    Menu->SetCaption("Menu");
    Menu->SetName("Menu");
    Menu->SetIsMainMenu(true);
    Menu->SetDockingStyle(dsTop);
    Menu->ItemLinks()->AddItem(M->FindItemByName("A"));
    Menu->SetVisible(true);
    Show();
    SetActiveWindow(Form->Handle());
    Settle();
    Other = new TForm(App.get());
    Other->SetBounds(100, 500, 200, 120);
    Other->Show();
    SetActiveWindow(Form->Handle());
    Settle();
  }
  void TearDown() override {
    if (Hook) UnhookWindowsHookEx(Hook);
    Hook = nullptr;
    OnOwnerActivate = nullptr;
    if (dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
    dxBarFreeAllTempItems();
    ExtItemsWindowTest::TearDown();
  }
  TdxBarCustomizingForm* Customize() {
    dxBarSetCustomizing(M, true);
    Settle();
    TdxBarCustomizingForm* F = dxBarCustomizingForm();
    EXPECT_NE(F, nullptr);
    return F;
  }
  bool FloatingShown() const { return Window() && IsWindowVisible(Window()->Handle()); }
  // Runs Action when the owner form is sent WM_ACTIVATE (as a program's
  // own activation handling would).
  void WatchOwnerActivation(void (*Action)(CustFormActivationTest*, WPARAM)) {
    Self = this;
    OnOwnerActivate = Action;
    Hook = SetWindowsHookExA(WH_CALLWNDPROC, &OwnerActivationHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(Hook, nullptr);
  }
  static LRESULT OwnerActivationHook(int Code, WPARAM W, LPARAM L) {
    const auto* C = reinterpret_cast<const CWPSTRUCT*>(L);
    if (Code >= 0 && Self && OnOwnerActivate && C->message == WM_ACTIVATE && Self->Form->HandleAllocated() &&
        C->hwnd == Self->Form->Handle()) {
      OwnerActivations.push_back({LOWORD(C->wParam), HWND(C->lParam)});
      OnOwnerActivate(Self, C->wParam);
    }
    return CallNextHookEx(Self ? Self->Hook : nullptr, Code, W, L);
  }

  TdxBar* Menu = nullptr;
  TForm* Other = nullptr;
  HHOOK Hook = nullptr;
  static inline CustFormActivationTest* Self = nullptr;
  static inline void (*OnOwnerActivate)(CustFormActivationTest*, WPARAM) = nullptr;
  static inline std::vector<std::pair<WPARAM, HWND>> OwnerActivations;
};

TEST_F(CustFormActivationTest, TheFormIsOwnedByTheCustomizedForm) {
  TdxBarCustomizingForm* F = Customize();
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(GetWindow(F->Handle(), GW_OWNER), Form->Handle()) << "above the owner form, gone with its window";
  EXPECT_EQ(GetActiveWindow(), F->Handle());
}

// Another form of the program takes the activation from the customizing
// form and gives it back: the owner form's manager follows each step, as
// it would its own form's activation, and the floating bars with it.
TEST_F(CustFormActivationTest, TheOwnersFloatingBarsFollowTheFormsActivation) {
  TdxBarCustomizingForm* F = Customize();
  ASSERT_NE(F, nullptr);
  ASSERT_TRUE(FloatingShown()) << "the customizing form keeps them";
  WatchOwnerActivation([](CustFormActivationTest*, WPARAM) {});

  OwnerActivations.clear();
  SetActiveWindow(Other->Handle());
  Settle();
  EXPECT_EQ(GetActiveWindow(), Other->Handle());
  ASSERT_FALSE(OwnerActivations.empty());
  EXPECT_EQ(OwnerActivations.front(), (std::pair<WPARAM, HWND>{WA_INACTIVE, Other->Handle()}))
      << "the owner hears of the form's deactivation, named as going to the other form";
  EXPECT_FALSE(M->GetFormActive());
  EXPECT_FALSE(FloatingShown()) << "another form of the program took the activation";

  OwnerActivations.clear();
  SetActiveWindow(F->Handle());
  Settle();
  EXPECT_EQ(GetActiveWindow(), F->Handle()) << "the disabled owner does not keep the activation";
  ASSERT_FALSE(OwnerActivations.empty());
  EXPECT_EQ(OwnerActivations.front(), (std::pair<WPARAM, HWND>{WA_ACTIVE, Other->Handle()}));
  EXPECT_TRUE(M->GetFormActive());
  EXPECT_TRUE(FloatingShown());

  // Leaving the program: the floating bars go, and come back with the form.
  OwnerActivations.clear();
  DeactivateApplication();
  Settle();
  ASSERT_FALSE(OwnerActivations.empty());
  EXPECT_EQ(OwnerActivations.front(), (std::pair<WPARAM, HWND>{WA_INACTIVE, nullptr}));
  EXPECT_FALSE(M->GetFormActive());
  EXPECT_FALSE(FloatingShown());
  SetActiveWindow(F->Handle());
  Settle();
  EXPECT_TRUE(M->GetFormActive());
  EXPECT_TRUE(FloatingShown());
}

// The owner's activation that names the customizing form (sent back to it
// by the owner's manager) goes no further: no message goes round in a ring.
TEST_F(CustFormActivationTest, AnActivationFromTheOwnerIsNotSentBack) {
  TdxBarCustomizingForm* F = Customize();
  ASSERT_NE(F, nullptr);
  WatchOwnerActivation([](CustFormActivationTest*, WPARAM) {});
  OwnerActivations.clear();
  SendMessageA(F->Handle(), WM_ACTIVATE, WA_ACTIVE, LPARAM(Form->Handle()));
  Settle();
  EXPECT_TRUE(OwnerActivations.empty());
}

// Coming back to the form refreshes the Toolbars page: a row chosen by the
// program meanwhile gets its buttons, unless a customizing popup is what
// the form comes back from.
TEST_F(CustFormActivationTest, ActivationRefreshesTheToolbarsPageUnlessACustomizingPopupIsOpen) {
  TdxBarCustomizingForm* F = Customize();
  ASSERT_NE(F, nullptr);
  ASSERT_EQ(F->ToolbarsList()->GetItemIndex(), 0);
  ASSERT_EQ(F->ToolbarsList()->GetItems()->GetStrings(1), "Menu");
  ASSERT_TRUE(F->BBarDelete->GetEnabled()) << "a toolbar made here may go";

  SetActiveWindow(Other->Handle());
  Settle();
  F->ToolbarsList()->SetItemIndex(1);  // chosen by code: no click
  ASSERT_TRUE(F->BBarDelete->GetEnabled());
  SetActiveWindow(F->Handle());
  Settle();
  EXPECT_FALSE(F->BBarDelete->GetEnabled()) << "the main menu's row: it may not go";

  SetActiveWindow(Other->Handle());
  Settle();
  F->ToolbarsList()->SetItemIndex(0);
  SetActiveWindow(F->Handle());
  Settle();
  ASSERT_TRUE(F->BBarDelete->GetEnabled());
  // A right click on a toolbar entry opens the customizing popup.
  Wait(600);
  const TPoint P = At(M->FindItemByName("B"), 4, 4);
  HeadlessDisplay().MouseDown(P.X, P.Y, TInputButton::Right);
  HeadlessDisplay().MouseUp(P.X, P.Y, TInputButton::Right);
  Settle();
  ASSERT_NE(dxBarCustomizingPopup(), nullptr);
  ASSERT_NE(dxBarCustomizingPopup()->GetBarControl(), nullptr);
  F->ToolbarsList()->SetItemIndex(1);
  SendMessageA(F->Handle(), WM_ACTIVATE, WA_ACTIVE, LPARAM(Other->Handle()));
  EXPECT_TRUE(F->BBarDelete->GetEnabled()) << "not refreshed while the popup is open";
  dxBarCustomizingPopup()->GetBarControl()->HideAll();
  Settle();
  SendMessageA(F->Handle(), WM_ACTIVATE, WA_ACTIVE, LPARAM(Other->Handle()));
  EXPECT_FALSE(F->BBarDelete->GetEnabled());
}

// Whatever the owner's activation does may end customizing: the form goes
// in the middle of its own activation, and nothing of it is touched after.
TEST_F(CustFormActivationTest, TheFormClosedDuringItsActivationGoesSafely) {
  for (WPARAM State : {WPARAM(WA_ACTIVE), WPARAM(WA_INACTIVE)}) {
    SCOPED_TRACE(State == WA_ACTIVE ? "activated" : "deactivated");
    TdxBarCustomizingForm* F = Customize();
    ASSERT_NE(F, nullptr);
    static WPARAM Closing;
    Closing = State;
    WatchOwnerActivation([](CustFormActivationTest*, WPARAM W) {
      if (LOWORD(W) == Closing && dxBarCustomizingManager()) dxBarSetCustomizing(dxBarCustomizingManager(), false);
    });
    SendMessageA(F->Handle(), WM_ACTIVATE, State, LPARAM(Other->Handle()));
    Settle();
    EXPECT_EQ(dxBarCustomizingForm(), nullptr);
    EXPECT_FALSE(M->IsCustomizing());
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
  }
}

TEST_F(CustFormActivationTest, TheFormComesAndGoesWithTheOwnerForm) {
  TdxBarCustomizingForm* F = Customize();
  ASSERT_NE(F, nullptr);
  Form->Hide();
  Settle();
  EXPECT_FALSE(IsWindowVisible(F->Handle()));
  EXPECT_TRUE(M->IsCustomizing()) << "hidden for the while";
  Form->Show();
  Settle();
  EXPECT_TRUE(IsWindowVisible(F->Handle()));
}

// The owner's window made anew takes the customizing form's window with
// it: customizing ends and the program's forms are enabled again; so does
// the owner form's end.
TEST_F(CustFormActivationTest, TheOwnersWindowGoingEndsCustomizing) {
  ASSERT_NE(Customize(), nullptr);
  Form->SetBorderStyle(bsSingle);
  Settle();
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
  EXPECT_FALSE(M->IsCustomizing());
  ASSERT_TRUE(Form->HandleAllocated());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));

  ASSERT_NE(Customize(), nullptr);
  delete Form;
  Form = nullptr;
  Settle();
  EXPECT_EQ(dxBarCustomizingForm(), nullptr);
  EXPECT_EQ(dxBarCustomizingManager(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(Other->Handle()));
}

// Leaving the program clears the entry chosen on the bars for customizing.
TEST_F(CustFormActivationTest, LeavingTheProgramClearsTheCustomizingSelection) {
  ASSERT_NE(Customize(), nullptr);
  Wait(600);
  const TPoint P = At(M->FindItemByName("B"), 4, 4);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  ASSERT_NE(dxBarSelectedItem(), nullptr);
  SendMessageA(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
  Settle();
  EXPECT_EQ(dxBarSelectedItem(), nullptr);
  EXPECT_TRUE(M->IsCustomizing());
}

}  // namespace
