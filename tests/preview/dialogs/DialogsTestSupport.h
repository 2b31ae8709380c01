// DialogsTestSupport.h — what the print and page setup dialog tests share:
// the printing system on a headless application with a virtual clock, a
// style manager with a standard style, and a golden comparison at chosen
// pixels of a form's window.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "preview/dialogs/DialogGoldens.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/StylesTestSupport.h"
#include "support/FormInput.h"

namespace dlgtest {

// The modal form shown last (a dialog opened from a dialog included).
inline TForm* ShownModalForm() {
  for (Integer I = 0; I < Screen->FormCount(); ++I) {
    auto* F = dynamic_cast<TForm*>(Screen->Forms(I));
    if (F && F->GetVisible() && F->FormState().Contains(fsModal)) return F;
  }
  return nullptr;
}

// Runs Show (which opens a modal form) and, each time the loop is idle, the
// next step on the modal form shown last.
inline void Drive(const std::function<void()>& Show, std::vector<std::function<void(TForm*)>> Steps) {
  size_t Next = 0;
  int Idle = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TForm* F = ShownModalForm();
    if (!F || Next >= Steps.size()) {
      ADD_FAILURE() << "no form to drive, or still open after " << Next << " steps";
      if (F) F->SetModalResult(mrCancel);
      return false;
    }
    if (++Idle == 1) return true;  // painted once first
    Steps[Next++](F);
    return true;
  });
  Show();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Next, Steps.size());
}

class DialogTest : public stylestest::StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    UseVirtualClock();
    Manager = new TdxPrintStyleManager(&Owner);
    Manager->SetName("Manager");
    Style = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
    Style->SetStyleCaption("Plain");
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    Owner.DestroyComponents();
    UseRealClock();
    StylesTest::TearDown();
  }
  TComponent Owner{nullptr};
  TdxPrintStyleManager* Manager = nullptr;
  TBasedxPrintStyle* Style = nullptr;
};


// Corners of each control: the frame pixels a layout change moves.
inline std::vector<std::pair<TControl*, TPoint>> Corners(std::initializer_list<TControl*> Controls) {
  std::vector<std::pair<TControl*, TPoint>> R;
  for (TControl* C : Controls) {
    if (!C->GetVisible()) continue;
    R.push_back({C, {0, 1}});
    R.push_back({C, {C->GetWidth() - 1, C->GetHeight() - 2}});
  }
  return R;
}

}  // namespace dlgtest
