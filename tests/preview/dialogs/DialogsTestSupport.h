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

// The dialogs' tests act on the modal form made first (their nested-dialog
// steps expect the outer dialog while an inner one is being made).
inline TForm* ShownModalForm() { return stylestest::ShownModalForm(stylestest::TModalPick::Oldest); }

inline void Drive(const std::function<void()>& Show, std::vector<std::function<void(TForm*)>> Steps) {
  stylestest::Drive(Show, std::move(Steps), stylestest::TModalPick::Oldest);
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
