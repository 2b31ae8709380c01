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

inline std::uint32_t ScreenRgb(TControl* C, Integer X, Integer Y) {
  const COLORREF Px = sxtest::PixelAt(C, X, Y);
  return std::uint32_t(((Px & 0xFF) << 16) | (Px & 0xFF00) | ((Px >> 16) & 0xFF));
}

// Saves the form's window (SX_SHOTS_DIR, SX_UPDATE_GOLDENS=1) and compares
// the chosen points with the reviewed golden.
inline void CompareWithGolden(TForm* F, const std::string& Name,
                              const std::vector<std::pair<TControl*, TPoint>>& Points) {
  TRect Window;
  GetWindowRect(F->Handle(), &Window);
  const std::string Golden = std::string(SX_SOURCE_DIR) + "/tests/fixtures/preview/dialogs/" + Name;
  if (const char* Shots = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/" + Name, &Window);
  if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1")
    HeadlessDisplay().SaveScreenshot(Golden, &Window);
  int GW = 0, GH = 0;
  std::vector<std::uint32_t> Px;
  ASSERT_TRUE(cxtest::ReadPng(Golden, GW, GH, Px)) << "golden missing: " << Name;
  ASSERT_EQ(GW, Window.Width());
  ASSERT_EQ(GH, Window.Height());
  for (const auto& [C, Q] : Points) {
    const TPoint S = C->ClientToScreen(Q);
    const std::uint32_t Want = Px[std::size_t((S.Y - Window.Top) * GW + (S.X - Window.Left))];
    EXPECT_EQ(ScreenRgb(C, Q.X, Q.Y), Want) << Name << ": " << C->GetName() << " at (" << Q.X << ", " << Q.Y << ")";
  }
}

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
