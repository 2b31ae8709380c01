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

namespace {
class ColorComboTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    C = new TdxPSColorCombo(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(10, 10, 150, 22);
    Pump();
  }
  TdxPSColorCombo* C = nullptr;
};

// Answers the custom-colour request with a fixed colour or a cancel.
struct TPicker : TObject {
  bool Confirm = true;
  TColor Give = TColor(0x123456);
  int Asked = 0;
  void Get(TObject*, TdxSelectColorProc& Proc) {
    Proc = [this](TColor& Col) {
      ++Asked;
      if (Confirm) Col = Give;
      return Confirm;
    };
  }
};
}  // namespace

TEST_F(ColorComboTest, TheItemCountsFollowTheColourTypesAndEntries) {
  struct TCase {
    TdxColorTypes Types;
    bool Auto, Custom;
    Integer Count;
  };
  const TCase Cases[] = {
      {{ctPure, ctSystem}, false, true, 46}, {{ctSystem}, true, true, 27}, {{ctPure}, false, false, 20},
      {{ctPure}, true, false, 21},           {{}, false, false, 20},
  };
  for (const TCase& T : Cases) {
    C->SetColorTypes(T.Types);
    C->SetShowAutoColor(T.Auto);
    C->SetShowCustomColor(T.Custom);
    C->Handle();
    EXPECT_EQ(C->GetItems()->GetCount(), T.Count);
  }
  EXPECT_EQ(C->GetColorName(0), "Black");
  C->SetShowAutoColor(true);
  C->SetShowCustomColor(true);
  C->Handle();
  EXPECT_EQ(C->GetColorName(0), "Auto");
  EXPECT_EQ(C->GetColorName(C->GetItems()->GetCount() - 1), "Custom...");
}

TEST_F(ColorComboTest, AColourNotInTheListGoesToTheCustomEntry) {
  C->SetColorValue(TColor(0xFF0000));
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Blue");
  C->SetColorValue(TColor(0x010203));
  EXPECT_EQ(C->GetItemIndex(), C->GetItems()->GetCount() - 1);
  EXPECT_EQ(C->GetColorValue(), TColor(0x010203));
}

TEST_F(ColorComboTest, TheCustomEntryTakesTheColourTheProcedureGivesAndKeepsItOnCancel) {
  TPicker K;
  C->OnGetSelectColorProc = TdxGetSelectColorProcEvent(&K, &TPicker::Get);
  const Integer Last = C->GetItems()->GetCount() - 1;
  C->SetItemIndex(Last);
  C->SelectCustomColor();
  EXPECT_EQ(K.Asked, 1);
  EXPECT_EQ(C->GetColorValue(), TColor(0x123456));
  K.Confirm = false;
  C->SelectCustomColor();
  EXPECT_EQ(C->GetColorValue(), TColor(0x123456)) << "cancelled: unchanged";
  K.Confirm = true;
  K.Give = TColor(0x0000FF);
  C->SelectCustomColor();
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Red") << "a listed colour selects its item";
}

TEST_F(ColorComboTest, TheColourSurvivesANewWindowAndNoSelectionAnswersTheDefault) {
  C->SetColorValue(TColor(0xFF000000 | COLOR_WINDOWTEXT));
  ASSERT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Window Text");
  C->SetCustomColorText("Other...");  // a new window
  C->Handle();
  EXPECT_EQ(COLORREF(ColorToRGB(C->GetColorValue())), COLORREF(ColorToRGB(clWindowText)));
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Black") << "the first item of the same RGB";
  C->SetItemIndex(-1);
  EXPECT_EQ(C->GetColorValue(), TColor(0)) << "nothing selected: the default colour, not item -1";
}

TEST_F(ColorComboTest, TheListShowsColourBoxesAndNames) {
  C->SetShowAutoColor(true);
  C->Handle();
  C->SetColorValue(TColor(0x0000FF));
  Pump();
  // The box of the selected "Red" in the edit part.
  EXPECT_EQ(ScreenPixel(C, 10, C->ClientHeight() / 2), COLORREF(RGB(255, 0, 0)));
  // Box, its shadow frame, the name's start and the button.
  ExpectGoldenAt(ScreenRect(C), "color_combo.png", {{10, 10}, {4, 4}, {40, 10}, {C->ClientWidth() - 8, 10}});
}

namespace {
class WarningPaneTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    W = new TdxPSWarningPane(Form.get());
    W->SetParent(Form.get());
    W->SetBounds(10, 200, 240, 34);
    Pump();
  }
  TdxPSWarningPane* W = nullptr;
};
}  // namespace

TEST_F(WarningPaneTest, ALongHintWrapsAndAShortOneStaysOnOneLine) {
  W->SetHint("Short");
  EXPECT_FALSE(W->Wrapped());
  W->SetHint("The margins are outside the printable area of the page; parts of the report may be cut off");
  EXPECT_TRUE(W->Wrapped());
}

TEST_F(WarningPaneTest, ThePaneSlidesInAndOutOnTheClock) {
  W->SetAnimationSpeed(10);
  W->SetAnimationStepCount(10);
  const int Beeps = D().Beeps();
  W->SetStateAndHint(true, "Check the margins");
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  EXPECT_TRUE(W->Animating());
  EXPECT_EQ(W->BitmapTop(), 34 - 4) << "step 1 of 10: 4 pixels up";
  std::vector<Integer> Tops;
  for (int I = 0; I < 10; ++I) {
    Wait(10, 10);
    Tops.push_back(W->BitmapTop());
  }
  EXPECT_FALSE(W->Animating());
  EXPECT_EQ(Tops.back(), 0);
  EXPECT_TRUE(std::is_sorted(Tops.rbegin(), Tops.rend())) << "it only rises";
  Pump();
  {
    // The frame, the sign's yellow and the hint's background.
    const TPoint O = Form->ClientToScreen({W->GetLeft(), W->GetTop()});
    ExpectGoldenAt({O.X, O.Y, O.X + W->GetWidth(), O.Y + W->GetHeight()}, "warning_pane.png",
                   {{0, 0}, {10, 17}, {200, 5}});
  }
  W->SetState(false);
  Wait(100, 10);
  EXPECT_FALSE(W->Animating());
  EXPECT_EQ(W->BitmapTop(), 34) << "slid out";
  EXPECT_EQ(W->GetHint(), "Check the margins") << "hiding leaves the hint";
}

TEST_F(PreviewTest, ThePaintPanelShrinksItsClientByItsEdgesAndLetsItsOwnerPaint) {
  P->SetVisible(false);
  auto* Panel = new TdxPSPaintPanel(Form.get());
  Panel->SetParent(Form.get());
  Panel->SetBounds(10, 10, 100, 60);
  struct TPaint : TObject {
    int N = 0;
    void Paint(TObject* S) {
      ++N;
      auto* Pn = static_cast<TdxPSPaintPanel*>(S);
      Pn->Canvas()->Brush()->SetColor(clRed);
      Pn->Canvas()->FillRect(Pn->GetClientRect());
    }
  } Owner;
  Panel->OnPaint = TNotifyEvent(&Owner, &TPaint::Paint);
  Pump();
  EXPECT_GT(Owner.N, 0);
  EXPECT_EQ(Panel->ClientWidth(), 100 - 4) << "two edges on both sides";
  EXPECT_EQ(ScreenPixel(Panel, 5, 5), COLORREF(RGB(255, 0, 0)));
  Panel->SetEdgeInner(esNone);
  Panel->SetEdgeBorders({ebLeft, ebTop});
  Pump();
  EXPECT_EQ(Panel->ClientWidth(), 100 - 1);
  EXPECT_EQ(Panel->ClientHeight(), 60 - 1);
}
