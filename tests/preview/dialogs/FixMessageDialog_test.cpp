// The margin checks' warning boxes: renamed and widened buttons, and the
// modal result of the button chosen.
#include <cstdlib>
#include <memory>

#include "controls/ControlsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/win/Timers.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/HeadlessDisplay.h"
#include "preview/dialogs/dxPSFixDlg.h"
#include "printing/styles/StylesTestSupport.h"
#include "support/FormInput.h"
#include "support/GoldenPictures.h"

namespace {

using stylestest::StylesTest;
using FixMessageDialogTest = StylesTest;

// Both the plain and the renamed box are built from this text, so the two are laid out alike and
// their positions can be compared.
const char* const Text =
    "One or more margins are set to the invalid values.\r\nChoose the Fix button to correct this problem.\r\n"
    "Choose the Restore button to restore original values.";

TButton* ButtonNamed(TForm* F, const char* Name) { return dynamic_cast<TButton*>(F->FindComponent(Name)); }

TEST_F(FixMessageDialogTest, ThreeButtonsAreRenamedAndWidenedByHalf) {
  // The same box without renaming is the yardstick. Widths and positions are checked relative to
  // it, so no pixel values are fixed here.
  std::unique_ptr<TForm> Plain(
      CreateMessageForm("Warning", Text, IDI_EXCLAMATION, {mrYes, mrNo, mrCancel}, 0));
  std::unique_ptr<TForm> F(CreateFixMessageForm(Text, true));
  TButton* Yes = ButtonNamed(F.get(), "Yes");
  TButton* No = ButtonNamed(F.get(), "No");
  TButton* Cancel = ButtonNamed(F.get(), "Cancel");
  ASSERT_TRUE(Yes && No && Cancel);
  const Integer W = ButtonNamed(Plain.get(), "Yes")->GetWidth();
  // Three buttons each grow by half of W, so the form grows by one and a half W. With W = 80 each
  // button becomes 120 wide and the form gains 120.
  EXPECT_EQ(F->ClientWidth(), Plain->ClientWidth() + W * 3 / 2);
  struct TCase {
    TButton* B;
    const char* Caption;
    Integer Shift;
    TModalResult Result;
  };
  // Shift is the growth of the buttons to the left: none for Yes, one half for No, two halves for
  // Cancel. With W = 80 these are 0, 40 and 80.
  const TCase Cases[] = {{Yes, "&Fix", 0, mrYes}, {No, "Restore &Original", W / 2, mrNo}, {Cancel, "Close", W, mrCancel}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TButton* Before = ButtonNamed(Plain.get(), C.B->GetName().c_str());
    EXPECT_EQ(C.B->GetCaption(), C.Caption);
    EXPECT_EQ(C.B->GetWidth(), W * 3 / 2);
    EXPECT_EQ(C.B->GetLeft(), Before->GetLeft() + C.Shift);
    EXPECT_EQ(C.B->GetModalResult(), C.Result);
  }
  EXPECT_EQ(F->GetCaption(), "Warning");

  F->Show();
  App->ProcessMessages();
  TRect Window;
  GetWindowRect(F->Handle(), &Window);
  if (const char* Shots = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/fix_message.png", &Window);
  // Points on the left, right and bottom edges of each button, in the button's own coordinates.
  std::vector<std::pair<TButton*, TPoint>> Points;
  for (TButton* B : {Yes, No, Cancel})
    for (TPoint Q : {TPoint{0, 5}, TPoint{B->GetWidth() - 1, 5}, TPoint{5, B->GetHeight() - 1}})
      Points.push_back({B, Q});
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("preview/dialogs/fix_message.png"), Window,
                                    sxtest::ControlPointsIn(Window, Points));
}

TEST_F(FixMessageDialogTest, TwoButtonsRenameOnlyYes) {
  std::unique_ptr<TForm> F(CreateFixMessageForm("outside", false));
  ASSERT_NE(ButtonNamed(F.get(), "Yes"), nullptr);
  EXPECT_EQ(ButtonNamed(F.get(), "Yes")->GetCaption(), "&Fix");
  EXPECT_EQ(ButtonNamed(F.get(), "Ignore")->GetCaption(), "&Ignore");
  // With two buttons nothing is widened, so the renamed button still matches its neighbour.
  EXPECT_EQ(ButtonNamed(F.get(), "Yes")->GetWidth(), ButtonNamed(F.get(), "Ignore")->GetWidth());
}

TEST_F(FixMessageDialogTest, TheChosenButtonsResultComesBack) {
  TDialogScript Script;
  // Answers are used in the order queued, one for each of the three calls below. The literal
  // results 7, 2 and 5 pin the numeric values.
  Script.Then(mrNo).Then(mrCancel).Then(mrIgnore);
  EXPECT_EQ(FixMessageDialog(Text), 7);
  EXPECT_EQ(FixMessageDialog(Text), 2);
  EXPECT_EQ(FixIgnoreMessageDialog("outside"), 5);
  ASSERT_EQ(Script.Asked().size(), 3u);
  EXPECT_EQ(Script.Asked()[0].Caption, "Warning");
  EXPECT_EQ(Script.Asked()[0].Answers, (std::vector<Integer>{mrYes, mrNo, mrCancel}));
  EXPECT_EQ(Script.Asked()[2].Answers, (std::vector<Integer>{mrYes, mrIgnore}));
}

TEST_F(FixMessageDialogTest, TheShownBoxAnswersTheButtonClicked) {
  TDialogScript Script;
  // Here the real form is shown instead of a scripted answer, so the idle handler has to click a
  // button to end the modal call.
  Script.ThenShowForm();
  UseVirtualClock();
  HeadlessDisplay().SetIdleHandler([] {
    // The search runs from the end of the form list and acts on the first visible form it meets.
    for (Integer I = Screen->FormCount() - 1; I >= 0; --I)
      if (auto* F = dynamic_cast<TForm*>(Screen->Forms(I)); F && F->GetVisible()) {
        if (TButton* No = ButtonNamed(F, "No")) sxtest::ClickAt(No, 10, 10);
        return true;
      }
    return false;
  });
  EXPECT_EQ(FixMessageDialog(Text), 7);
  // The plain fixture does not undo these two settings, so the test resets them itself before the
  // next one runs.
  HeadlessDisplay().SetIdleHandler(nullptr);
  UseRealClock();
}

}  // namespace
