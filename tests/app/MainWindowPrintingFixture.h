// The main window with a preview double, for tests that print from it, and
// the driver of its modal printing dialogs.
#pragma once
#include <functional>
#include <vector>

#include "MainWindowFixture.h"
#include "PreviewDouble.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "printing/styles/StylesTestSupport.h"

namespace sxtest {

// Runs Show and, each time the loop is idle, the next step on the modal
// form made first (the printing dialogs' rule). The modal loop waits on the
// virtual clock, so the idle steps run.
inline void DrivePrinting(const std::function<void()>& Show, std::vector<std::function<void(TForm*)>> Steps) {
  UseVirtualClock();
  stylestest::Drive(Show, std::move(Steps), stylestest::TModalPick::Oldest);
  UseRealClock();
}

class MainWindowPrintingTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CreateMainWindow();
    TPreviewDouble::Use();
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    MainWindowTest::TearDown();
  }
};

}  // namespace sxtest
