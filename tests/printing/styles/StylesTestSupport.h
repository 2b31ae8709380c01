// StylesTestSupport.h — what the print-style tests share: the printing
// system started on a headless application, a catcher for what reaches the
// error display, and a temporary folder for style files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "printing/core/PrintingTestSupport.h"
#include "printing/core/dxPSSngltn.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/win/HeadlessDisplay.h"
#include "printing/styles/dxPSStyles.h"

namespace stylestest {

struct TErrorCatcher : TObject {
  std::vector<std::string> Messages;
  void OnError(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
};

class StylesTest : public pstest::PrintingFormTest {
protected:
  void SetUp() override {
    PrintingFormTest::SetUp();
    dxPSStartup();
    App->OnException = TExceptionEvent(&Errors, &TErrorCatcher::OnError);
    Dir = std::filesystem::temp_directory_path() / ("styles_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    PrintingFormTest::TearDown();
  }
  AnsiString File(const char* Name) const { return (Dir / Name).string(); }

  TErrorCatcher Errors;
  std::filesystem::path Dir;
};

// Which shown modal form a driver step acts on: the one made last (a
// message box over the dialog that asked), or the one made first (a
// dialog whose nested form was made before it was shown).
enum class TModalPick { Newest, Oldest };

// The visible modal form APick names (a message box included), or none.
inline TForm* ShownModalForm(TModalPick APick = TModalPick::Newest) {
  const Integer N = Screen->FormCount();
  for (Integer K = 0; K < N; ++K) {
    const Integer I = APick == TModalPick::Newest ? N - 1 - K : K;
    auto* F = dynamic_cast<TForm*>(Screen->Forms(I));
    if (F && F->GetVisible() && F->FormState().Contains(fsModal)) return F;
  }
  return nullptr;
}

// Runs Show (which opens a modal form) and, each time the loop is idle, the
// next step on the modal form APick names. The modal loop must wait on the
// virtual clock, so the idle steps run.
inline void Drive(const std::function<void()>& Show, std::vector<std::function<void(TForm*)>> Steps,
                  TModalPick APick = TModalPick::Newest) {
  size_t Next = 0;
  int Idle = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TForm* F = ShownModalForm(APick);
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

}  // namespace stylestest
