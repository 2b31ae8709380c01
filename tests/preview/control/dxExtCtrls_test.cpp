// The spin edit: legend, clamping, rounding, stepping; the button pair's
// drag spinning at each sensitivity.
#include "preview/control/PreviewTestSupport.h"

#include "preview/controls/dxExtCtrls.h"

namespace {
class SpinEditTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    E = new TdxPSSpinEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(10, 10, 90, 22);
    Pump();
  }
  TdxPSSpinEdit* E = nullptr;
};
}  // namespace

TEST_F(SpinEditTest, LegendClampingAndRoundingMatchTheTable) {
  struct TCase {
    TdxSpinValueType Type;
    Byte Decimal;
    const char* Legend;
    Extended Min, Max, Value;
    const char* Text;
    const char* Why;
  };
  const TCase Cases[] = {
      {svtInteger, 2, "%", 10, 500, 100, "100 %", "the legend after a blank"},
      {svtInteger, 2, " mm", 0, 1000, 12, "12 mm", "a legend with its own blank"},
      {svtInteger, 2, "", 10, 500, 600, "500", "above the maximum"},
      {svtInteger, 2, "", 10, 500, 3, "10", "below the minimum"},
      {svtInteger, 2, "", 0, 100, 12.5, "12", "half to even: down"},
      {svtInteger, 2, "", 0, 100, 13.5, "14", "half to even: up"},
      {svtFloat, 1, "", 0, 100, 12.46, "12.5", "one decimal"},
      {svtFloat, 2, "", 0, 100, 7, "7.00", "fixed decimals"},
      {svtInteger, 2, "", 0, 0, 42, "0", "both bounds 0: every value is 0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    E->SetValueType(C.Type);
    E->SetDecimal(C.Decimal);
    E->SetLegendText(C.Legend);
    E->SetMaxValue(C.Max);
    E->SetMinValue(C.Min);
    E->SetValue(C.Value);
    EXPECT_EQ(E->GetText(), C.Text);
  }
}

TEST_F(SpinEditTest, SteppingStopsAtTheBoundsAndLoweringTheMaximumClampsTheValue) {
  E->SetMaxValue(500);
  E->SetMinValue(10);
  E->SetValue(495);
  int Clicks = 0;
  struct THear : TObject {
    int* N;
    TdxButtonType LastType;
    void Click(TObject*, TdxButtonType T, TUDBtnType) {
      ++*N;
      LastType = T;
    }
  } H;
  H.N = &Clicks;
  E->OnButtonClick = TdxSpinButtonClickEvent(&H, &THear::Click);
  E->Spin(VK_PRIOR, {});
  EXPECT_EQ(E->GetValue(), 500);
  EXPECT_EQ(H.LastType, btPage);
  E->Spin(VK_DOWN, {});
  EXPECT_EQ(E->GetValue(), 499);
  E->Spin(VK_DOWN, TShiftState{ssCtrl});
  EXPECT_EQ(E->GetValue(), 489);
  EXPECT_EQ(Clicks, 3);
  E->SetValue(500);
  E->SetMaxValue(200);
  EXPECT_EQ(E->GetText(), "200");
}

TEST_F(SpinEditTest, TypedTextIsCheckedAndUnparsableTextFallsBackToTheDefault) {
  E->SetLegendText("%");
  EXPECT_TRUE(E->IsValidChar('%'));
  EXPECT_TRUE(E->IsValidChar('7'));
  EXPECT_FALSE(E->IsValidChar('x'));
  E->SetMaxValue(100);
  E->SetDefaultValue(25);
  E->SetText("abc");
  EXPECT_EQ(E->GetValue(), 25);
  E->SetValue(E->GetValue());
  EXPECT_EQ(E->GetText(), "25 %");
}

TEST_F(SpinEditTest, DragSpinningStepsOncePerSensitivityDistance) {
  struct TCase {
    TdxScrollMouseSensetivity Sens;
    int Moves, Each, Steps;
    const char* Why;
  };
  const TCase Cases[] = {
      {msMedium, 10, 1, 2, "a step every fifth pixel of one-pixel moves"},
      {msMedium, 3, 20, 3, "one step per move however far"},
      {msLow, 20, 1, 2, "every tenth pixel"},
      {msHigh, 4, 1, 4, "every pixel"},
  };
  TdxUpDown* B = E->LineButtons();
  ASSERT_TRUE(B);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    E->SetMaxValue(1000);
    E->SetMinValue(-1000);
    E->SetValue(0);
    E->SetScrollMouseSens(C.Sens);
    const Integer Mid = B->GetHeight() / 2;
    Press(B, {B->GetWidth() / 2, Mid});
    ASSERT_TRUE(B->IsDragSpinning());
    for (int I = 1; I <= C.Moves; ++I) MoveTo(B, {B->GetWidth() / 2, Mid + I * C.Each});
    Release(B, {B->GetWidth() / 2, Mid + C.Moves * C.Each});
    EXPECT_FALSE(B->IsDragSpinning());
    EXPECT_EQ(E->GetValue(), -C.Steps) << "moving down steps down";
  }
}
