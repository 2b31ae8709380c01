// SmallBarsForm.h — a form with a bar manager and a few bars built in code
// for tests of menus, hints and buttons: a main menu, and toolbars stacked
// in the top dock, each item added by caption.
#pragma once
#include "BarWindowsTestSupport.h"
#include "../FlatBarManager.h"

#include <string>

class SmallBarsTest : public BarWindowsTest {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Form = new TForm(App.get());
    Form->SetName("SmallForm");
    Form->SetBounds(20, 20, 600, 300);
    M = bartest::NewFlatBarManager(Form);
    Main = NewBar("Menu");
    Main->SetIsMainMenu(true);
  }
  void ShowBars() {
    for (Integer I = 0; I < M->Bars()->Count(); ++I) M->Bars()->GetItem(I)->SetVisible(true);
    Form->Show();
    Settle();
  }
  TdxBar* NewBar(const char* Caption) {
    TdxBar* B = M->Bars()->Add();
    B->SetCaption(Caption);
    B->SetDockingStyle(dsTop);
    B->SetRow(M->Bars()->Count());
    return B;
  }
  TdxBarSubItem* NewSub(const char* Caption, TdxBarItemLinks* In) {
    auto* S = new TdxBarSubItem(Form);
    S->SetCaption(Caption);
    In->AddItem(S);
    return S;
  }
  TdxBarButton* NewButton(const char* Caption, TdxBarItemLinks* In) {
    auto* B = new TdxBarButton(Form);
    B->SetCaption(Caption);
    In->AddItem(B);
    return B;
  }
  static void Key(WORD Vk, std::initializer_list<WORD> Held = {}) {
    for (WORD H : Held) HeadlessDisplay().KeyDown(H);
    HeadlessDisplay().KeyPress(Vk);
    for (WORD H : Held) HeadlessDisplay().KeyUp(H);
    Settle();
  }
  static void MoveTo(TPoint P) {
    HeadlessDisplay().MouseMove(P.X, P.Y);
    Settle();
  }
  // Opens a sub-item's menu from its title on a bar (past the double-click
  // time since any earlier click).
  TdxBarSubMenuControl* OpenMenu(TdxBarSubItem* S) {
    Wait(1000);
    ClickScreen(CentreOf(S->GetLink(0)));
    Settle();
    return MenuOf(S);
  }

  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar* Main = nullptr;
};
