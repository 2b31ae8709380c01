// GroupsTestSupport.h — a small form for the group, radio and progress
// editors: each test places the editors it needs on it, with borders
// switched off where a test counts pixels from the bar's edge.
#pragma once
#include <memory>
#include "fields/FieldsTestSupport.h"

class GroupsTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 420, 320);
    Form->SetColor(clBtnFace);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    FieldsTest::TearDown();
  }
  template <class C>
  C* Place(int X, int Y, int W, int H) {
    auto* Ctl = new C(Form.get());
    Ctl->SetParent(Form.get());
    Ctl->SetBounds(X, Y, W, H);
    Pump();
    return Ctl;
  }
  // No border and no transparent band: the content starts at (0, 0).
  static void Borderless(TcxCustomEdit* E) {
    E->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsNone);
    E->GetStyle()->SetTransparentBorder(false);
  }
  void Repaint(TControl* C) {
    C->Repaint();
    Pump();
  }
  std::unique_ptr<TForm> Form;
};
