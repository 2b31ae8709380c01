// The spin edit: the step arithmetic at bounds and at the value types'
// extremes (no overflow, wrap-around included), increments, value types,
// the keys, the auto-repeat of a held button on the virtual clock, texts
// that are no number, and the buttons drawn.
#include "fields/simple/SimpleEditTest.h"

#include "controls/lookandfeel/dxThemeManager.h"

#include <cmath>
#include <limits>
#include "platform/rtl/AnsiStrings.h"

namespace {
// As both bounds of a step these two stand for an integer spin edit without bounds: the range is
// then the whole type, and its width no longer fits in an Int64.
constexpr Int64 I64Min = std::numeric_limits<Int64>::min();
constexpr Int64 I64Max = std::numeric_limits<Int64>::max();

// The editors are looked up by name through the base fixture. The tests set properties on them
// directly, so a test states the bounds, increments or style it depends on before it sends input.
class SpinEditTest : public SimpleEditTest {
protected:
  TcxSpinEdit* Spin(const char* Name = "SpinEdit") { return Ed<TcxSpinEdit>(Name); }
  // The centre of a button by its index in the properties' collection.
  TPoint ButtonCentre(TcxSpinEdit* E, int AIndex) {
    // The view info holds the buttons as laid out, so a pending change of position or style must
    // be pumped or repainted before a centre is asked for. The match is on ButtonIndex, not on the
    // place in the view's list. An index without a button records a failure and gives the point 0,
    // 0, and the calling test runs on.
    TcxCustomEditViewInfo* V = E->EditViewInfo();
    for (int I = 0; I < V->ButtonCount(); ++I)
      if (V->Button(I).ButtonIndex == AIndex) {
        const TRect& R = V->Button(I).Bounds;
        return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
      }
    ADD_FAILURE() << "no button " << AIndex;
    return {};
  }
};
}  // namespace

// Calls SpinStepInt directly, with no editor. R goes in holding the old value and is compared with
// Want where the step is expected to succeed; in the refused rows Want is not looked at.
TEST(SpinStep, IntegerStepsAtTheBoundsAndTheExtremes) {
  struct TCase {
    Int64 Value, Min, Max, Increment;
    int Mode;
    bool Ok;
    Int64 Want;
    const char* Why;
  };
  // A wrap counts both bounds as values, so 0 to 10 is a cycle of 11: 9 + 3 = 12 gives 12 - 11 =
  // 1, 1 - 3 = -2 gives 9, and 5 + 100 = 105 gives 105 - 9 * 11 = 6. Over the whole type the cycle
  // is 2^64, so I64Max + I64Max = 2^64 - 2 comes out as -2.
  const TCase Cases[] = {
      {9, 0, 10, 3, cxSpinStepWrap, true, 1, "past the top wraps"},
      {1, 0, 10, -3, cxSpinStepWrap, true, 9, "past the bottom wraps"},
      {9, 0, 10, 3, cxSpinStepClamp, true, 10, "clamped to the top"},
      {1, 0, 10, -3, cxSpinStepClamp, true, 0, "clamped to the bottom"},
      {9, 0, 10, 3, cxSpinStepFail, false, 9, "no step"},
      {5, 0, 10, 1, cxSpinStepFail, true, 6, "inside"},
      {5, 0, 10, 100, cxSpinStepWrap, true, 6, "a step longer than the range goes round as often"},
      {-5, 0, 10, 1, cxSpinStepFail, true, 0, "below the range an increment gives the bottom"},
      {-5, 0, 10, -1, cxSpinStepWrap, true, 10, "below the range a wrapped decrement gives the top"},
      {-5, 0, 10, -1, cxSpinStepClamp, false, 0, "below the range a decrement fails"},
      {I64Max - 1, I64Min, I64Max, 10, cxSpinStepClamp, true, I64Max, "no bounds: saturates at the top"},
      {I64Min + 1, I64Min, I64Max, -10, cxSpinStepClamp, true, I64Min, "no bounds: saturates at the bottom"},
      {I64Max, I64Min, I64Max, 1, cxSpinStepWrap, true, I64Min, "Circular over the top of the type"},
      {I64Min, I64Min, I64Max, -1, cxSpinStepWrap, true, I64Max, "Circular under the bottom of the type"},
      {I64Max, I64Min, I64Max, I64Max, cxSpinStepWrap, true, -2, "the largest step round the whole type"},
      {0, I64Min, I64Max, I64Max, cxSpinStepFail, true, I64Max, "the largest step from 0"},
      {-1, 0, I64Max, I64Min, cxSpinStepWrap, true, I64Max, "below a range as wide as the type"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    Int64 R = T.Value;
    EXPECT_EQ(SpinStepInt(T.Value, T.Min, T.Max, T.Increment, T.Mode, R), T.Ok);
    if (T.Ok) {
      EXPECT_EQ(R, T.Want);
    }
  }
}

// The floating wrap agrees with the integer one on whole numbers: 9 + 3 in 0 to 10 gives 1, not 2.
// A fraction inside the range is kept, as 0.5 + 0.25 = 0.75 shows.
TEST(SpinStep, FloatingStepsStayWithinTheRange) {
  struct TCase {
    double Value, Min, Max, Increment;
    int Mode;
    bool Ok;
    double Want;
  };
  const double M = cxSpinMaxFloat;
  const TCase Cases[] = {
      {9, 0, 10, 3, cxSpinStepWrap, true, 1},       {1, 0, 10, -3, cxSpinStepWrap, true, 9},
      {9.5, 0, 10, 1, cxSpinStepClamp, true, 10},   {M, -M, M, M, cxSpinStepClamp, true, M},
      {-M, -M, M, -M, cxSpinStepClamp, true, -M},   {M, -M, M, 1e300, cxSpinStepWrap, true, -M + 1e300},
      {0, 0, 10, 1e308, cxSpinStepWrap, true, 10},  {0.5, 0, 10, 0.25, cxSpinStepFail, true, 0.75},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.Value) + " + " + std::to_string(T.Increment));
    double R = 0;
    EXPECT_EQ(SpinStepFloat(T.Value, T.Min, T.Max, T.Increment, T.Mode, R), T.Ok);
    if (T.Ok) {
      EXPECT_DOUBLE_EQ(R, T.Want);
      // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so a result just past a bound
      // could satisfy it. This check is exact, and it would also fail for NaN.
      EXPECT_TRUE(R >= T.Min && R <= T.Max);
    }
  }
}

TEST_F(SpinEditTest, StepsByKeyFollowIncrementsBoundsAndCircular) {
  TcxSpinEdit* E = Spin();
  TcxSpinEditProperties* P = E->GetProperties();
  // The Int64 comparisons below rest on this type, so the test stops here if the binding answers
  // another one.
  ASSERT_EQ(P->GetValueType(), vtInt) << "a stand-alone editor's binding answers integers";
  TcxSpinEditProperties Loose(nullptr);
  EXPECT_EQ(Loose.GetValueType(), vtFloat) << "without a binding the type is floating";
  P->SetMinValue(0);
  P->SetMaxValue(10);
  Focus(E);
  P->SetLargeIncrement(3);
  struct TCase {
    bool Circular;
    Int64 From;
    WORD Key;
    Int64 Want;
  };
  // Page Up and Page Down step by the large increment of 3, the arrows by the plain increment,
  // here 1. From 9, Page Up reaches 12, which gives 1 when Circular and stops at 10 otherwise.
  const TCase Cases[] = {
      {true, 9, VK_PRIOR, 1}, {true, 1, VK_NEXT, 9},   {false, 9, VK_PRIOR, 10},
      {false, 1, VK_NEXT, 0}, {false, 4, VK_UP, 5},    {false, 4, VK_DOWN, 3},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(std::to_string(T.From) + " key " + std::to_string(T.Key) + (T.Circular ? " circular" : ""));
    P->SetCircular(T.Circular);
    E->SetValue(Variant(T.From));
    // Lets the messages of the new value and of Circular run before the key arrives, so that the
    // step starts from the row's own state.
    Pump();
    Keys({T.Key});
    EXPECT_EQ(E->GetValue().AsInt64(), T.Want);
    EXPECT_EQ(TextOf(E), IntToStr(T.Want));
  }
  // The bounds of 0 and 10 still hold, and Circular is off from the last row. The increment is
  // rounded before it is used on an integer value; rounding halves upwards would give 3 here.
  P->SetIncrement(2.5);
  E->SetValue(Variant(Int64(0)));
  Keys({VK_UP});
  EXPECT_EQ(E->GetValue().AsInt64(), 2) << "2.5 rounds to the even 2";
}

TEST_F(SpinEditTest, WithoutBoundsStepsRunToTheTypesExtremes) {
  TcxSpinEdit* E = Spin();
  Focus(E);
  // One below the top, so a large step has to saturate instead of overflowing. The later Up key
  // then finds the value already at the top and must leave it there, since Circular is not set.
  E->SetValue(Variant(I64Max - 1));
  Keys({VK_PRIOR});
  EXPECT_EQ(E->GetValue().AsInt64(), I64Max);
  // A detour through a double would show in the text: the nearest double to this value is 2^63,
  // which ends in 808.
  EXPECT_EQ(TextOf(E), "9223372036854775807") << "every digit of the largest value";
  Keys({VK_UP});
  EXPECT_EQ(E->GetValue().AsInt64(), I64Max);
  // Starting two above the bottom means Page Down must step by at least 2 to arrive there, so a
  // plain step of 1 would not pass.
  E->SetValue(Variant(I64Min + 2));
  Keys({VK_NEXT});
  EXPECT_EQ(E->GetValue().AsInt64(), I64Min);
}

TEST_F(SpinEditTest, UseCtrlIncrementLeavesPlainArrowsToTheText) {
  TcxSpinEdit* E = Spin();
  E->GetProperties()->SetUseCtrlIncrement(true);
  Focus(E);
  E->SetValue(Variant(Int64(5)));
  // The plain arrow must leave the value at 5; the same key with Ctrl then makes the step to 6.
  Keys({VK_UP});
  EXPECT_EQ(E->GetValue().AsInt64(), 5);
  Keys({VK_UP}, /*Ctrl=*/true);
  EXPECT_EQ(E->GetValue().AsInt64(), 6);
}

TEST_F(SpinEditTest, AHeldButtonRepeatsAfter400AndEvery100Milliseconds) {
  TcxSpinEdit* E = Spin();
  Focus(E);
  E->SetValue(Variant(Int64(0)));
  // The button's place is read from the view info next, so the layout has to be up to date first.
  Pump();
  const TPoint Up = ButtonCentre(E, 1);
  Press(E, Up);
  EXPECT_EQ(E->GetValue().AsInt64(), 1) << "one step at once";
  EXPECT_TRUE(E->IsSpinning());
  struct TStep {
    DWORD Wait;
    Int64 Want;
  };
  // The waits add up from the press: 390, 410, 490, 510, 610 and 710 ms. The repeats fall at 400,
  // 500, 600 and 700 ms, so the first four checks sit 10 ms either side of the first two repeats.
  // Changing one wait shifts the rows after it.
  const TStep Steps[] = {{390, 1}, {20, 2}, {80, 2}, {20, 3}, {100, 4}, {100, 5}};
  for (const TStep& S : Steps) {
    Wait(S.Wait);
    EXPECT_EQ(E->GetValue().AsInt64(), S.Want) << "after " << S.Wait << " ms more";
  }
  Release(E, Up);
  EXPECT_FALSE(E->IsSpinning());
  // Longer than the first delay of 400 ms, so a timer left running or started anew would show up
  // as another step.
  Wait(500);
  EXPECT_EQ(E->GetValue().AsInt64(), 5) << "releasing stops the repeat";
}

TEST_F(SpinEditTest, TextsThatAreNoNumberDoNotRead) {
  TcxSpinEditProperties Int(nullptr), Float(nullptr);
  Int.SetValueType(vtInt);
  Float.SetValueType(vtFloat);
  struct TCase {
    AnsiString Text;
    bool IntReads, FloatReads;
  };
  // The integer type refuses what it cannot hold exactly: one below I64Min, and the fraction 2.5.
  // The floating type takes both but refuses what overflows a double, such as 1e999 or ten
  // thousand nines, as well as the names of NaN and infinity.
  const TCase Cases[] = {
      {"1e999", false, false},
      {"-9223372036854775809", false, true},
      {"9223372036854775807", true, true},
      {"NaN", false, false},
      {"inf", false, false},
      {".", false, false},
      {"-", false, false},
      {",", false, false},
      {AnsiString(10000, '9'), false, false},
      {"12", true, true},
      {"2.5", false, true},
  };
  for (const TCase& T : Cases) {
    // Cuts the ten thousand nines down to a readable trace.
    SCOPED_TRACE(T.Text.substr(0, 30));
    Variant V;
    EXPECT_EQ(Int.TextToValue(T.Text, V), T.IntReads);
    // Must stay the second call: both write to the same V, and the magnitude check below is meant
    // for the floating result.
    EXPECT_EQ(Float.TextToValue(T.Text, V), T.FloatReads);
    if (T.FloatReads) {
      EXPECT_LE(std::fabs(V.AsDouble()), cxSpinMaxFloat);
    }
  }
}

TEST_F(SpinEditTest, TypedTextOutsideTheBoundsIsRefusedOnLeaving) {
  TcxSpinEdit* E = Spin();
  E->GetProperties()->SetMinValue(0);
  E->GetProperties()->SetMaxValue(10);
  Focus(E);
  // Selects the whole text, so an accepted character would replace it. The refused letters must
  // leave both the text and its digits alone.
  Select(E, 0, int(TextOf(E).size()));
  // The beep count runs on through the test, so the difference is compared: one beep for each of
  // the three letters.
  const int Before = Beeps();
  Type("abc");
  EXPECT_EQ(TextOf(E), "0") << "letters are no digits";
  EXPECT_EQ(Beeps(), Before + 3);
  Select(E, 0, 1);
  // A number above the maximum of 10 may be typed, since the bounds are applied when the edit is
  // validated and not at each key.
  Type("12");
  EXPECT_EQ(TextOf(E), "12");
  EXPECT_FALSE(E->ValidateEdit(false));
}

TEST_F(SpinEditTest, AHotUltraFlatButtonDrawsOnlyTheLinesItDoesNotShare) {
  TcxSpinEdit* E = Spin();
  E->GetStyle()->GetLookAndFeel()->SetKind(lfUltraFlat);
  E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebsUltraFlat);
  MouseAway();
  Pump();
  const TPoint Up = ButtonCentre(E, 1);
  MoveTo(E, Up);
  Repaint(E);
  TcxEditButtonViewInfo* B = nullptr;
  // B stays null when no button has index 1, and the assertion after the loop stops the test
  // before it is used.
  for (int I = 0; I < E->EditViewInfo()->ButtonCount(); ++I)
    if (E->EditViewInfo()->Button(I).ButtonIndex == 1) B = &E->EditViewInfo()->Button(I);
  ASSERT_NE(B, nullptr);
  // Without the hot state the line colours below would say nothing, so the test ends here if the
  // mouse move did not take effect.
  ASSERT_EQ(B->State, ebvsHot);
  sxtest::SaveShot(Form.get(), "fields_spin_hot");
  // Right and Bottom lie just outside the button, hence the - 1 for its last column and row. The
  // sides are sampled at their middles because a corner pixel belongs to two sides.
  const TRect R = B->Bounds;
  const COLORREF L = ColorToRGB(clHighlight);
  // Increment above decrement: its bottom and left sides, not its top and right.
  EXPECT_EQ(ScreenPixel(E, (R.Left + R.Right) / 2, R.Bottom - 1), L) << "bottom";
  EXPECT_EQ(ScreenPixel(E, R.Left, (R.Top + R.Bottom) / 2), L) << "left";
  EXPECT_NE(ScreenPixel(E, (R.Left + R.Right) / 2, R.Top), L) << "top";
  EXPECT_NE(ScreenPixel(E, R.Right - 1, (R.Top + R.Bottom) / 2), L) << "right";
}

TEST_F(SpinEditTest, ButtonsDrawTheirArrowsInEachPosition) {
  // The picture depends on hot and focused states, so the mouse is moved off and the focus placed
  // before the comparison.
  MouseAway();
  Focus(Spin());
  Pump();
  sxtest::SaveShot(Form.get(), "fields_spin_edits");
  ExpectAreaMatchesGolden({8, 572, 264, 596}, "spin_edits.png", {{110, 6}, {109, 13}, {110, 14}, {105, 9}, {105, 12}, {118, 12}, {133, 9}, {135, 9}, {140, 12},
                           {240, 9}, {242, 9}, {247, 12}, {248, 12}});
}

namespace {
// Returns the view info's own entry, not a copy, so callers that change the layout afterwards
// should copy the bounds first. Unlike ButtonCentre, an index that is not found gives the first
// button without a failure, and the view must have at least one button.
TcxEditButtonViewInfo& ButtonOf(TcxSpinEdit* E, int AIndex) {
  TcxCustomEditViewInfo* V = E->EditViewInfo();
  for (int I = 0; I < V->ButtonCount(); ++I)
    if (V->Button(I).ButtonIndex == AIndex) return V->Button(I);
  return V->Button(0);
}
}  // namespace

// With the visual style each button is drawn as its spin part (the test
// theme paints each part and state in its own colour); between the two
// buttons lies a one-pixel separator in the background colour, except when
// they sit at either end.
TEST_F(SpinEditTest, ThemedButtonsDrawTheirSpinPartsAndTheSeparator) {
  cxtest::TThemesOn Themes;
  TcxSpinEdit* E = Spin();
  E->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
  // The test theme's handles are the class index plus one. A null handle, meaning no theme,
  // therefore becomes -1 and is caught by the assertion.
  const int SpinClass = int(reinterpret_cast<std::intptr_t>(GetThemeHandle(totSpin))) - 1;
  ASSERT_GE(SpinClass, 0);
  struct TCase {
    TcxSpinEditButtonsPosition Position;
    int DownPart, UpPart;
    bool Separator;
  };
  // The vertical pair uses part 1 for up and 2 for down, the horizontal pairs 3 for up and 4 for
  // down. With the buttons at either end they have no common side, so no separator is expected.
  const TCase Cases[] = {{sbpVert, 2, 1, true}, {sbpHorzRight, 4, 3, true}, {sbpHorzLeftRight, 4, 3, false}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(int(T.Position));
    E->GetProperties()->GetSpinButtons()->SetPosition(T.Position);
    MouseAway();
    Repaint(E);
    if (T.Position == sbpVert) sxtest::SaveShot(Form.get(), "fields_spin_themed");
    // Read anew for each position, after the repaint, because moving the buttons changes their
    // bounds.
    const TRect Down = ButtonOf(E, 0).Bounds, Up = ButtonOf(E, 1).Bounds;
    const auto Centre = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
    EXPECT_EQ(ScreenPixel(E, Centre(Down).X, Centre(Down).Y),
              COLORREF(cxtest::TTestThemeBinding::PartColor(SpinClass, T.DownPart, 1)));
    EXPECT_EQ(ScreenPixel(E, Centre(Up).X, Centre(Up).Y),
              COLORREF(cxtest::TTestThemeBinding::PartColor(SpinClass, T.UpPart, 1)));
    const COLORREF Background = ColorToRGB(E->EditViewInfo()->BackgroundColor);
    if (T.Position == sbpVert) {
      // Bottom is exclusive: if Up.Bottom is 10, Up ends at row 9, the separator is row 10 and
      // Down starts at row 11.
      EXPECT_EQ(Down.Top, Up.Bottom + 1);
      EXPECT_EQ(ScreenPixel(E, Centre(Up).X, Up.Bottom), Background) << "separator row";
    } else if (T.Position == sbpHorzRight) {
      // Here the decrement button is the left one, so the free column is Down.Right.
      EXPECT_EQ(Up.Left, Down.Right + 1);
      EXPECT_EQ(ScreenPixel(E, Down.Right, Centre(Down).Y), Background) << "separator column";
    }
    EXPECT_EQ(static_cast<TcxSpinEditViewInfo*>(E->EditViewInfo())->HasSeparator, T.Separator);
  }
  // A hot button draws its part's hot state.
  E->GetProperties()->GetSpinButtons()->SetPosition(sbpVert);
  // Lays the buttons out vertically again before the centre is taken; otherwise the mouse would go
  // to where the button stood at the right end.
  Repaint(E);
  MoveTo(E, ButtonCentre(E, 1));
  Repaint(E);
  const TRect Up = ButtonOf(E, 1).Bounds;
  EXPECT_EQ(ScreenPixel(E, (Up.Left + Up.Right) / 2, (Up.Top + Up.Bottom) / 2),
            COLORREF(cxtest::TTestThemeBinding::PartColor(SpinClass, 1, 2)));
  MouseAway();
  // Native style goes off while Themes is still alive, as that object is destroyed at the end of
  // the test.
  E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
}

// A hot-flat button draws a one-pixel frame whose sides next to its
// neighbour are left in the face colour, so that the two share one line.
TEST_F(SpinEditTest, HotFlatButtonsShareTheLineBetweenThem) {
  TcxSpinEdit* E = Spin();
  E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebsSingle);
  const COLORREF S = ColorToRGB(clBtnShadow), F = ColorToRGB(clBtnFace);
  struct TCase {
    TcxSpinEditButtonsPosition Position;
    int Index;
    COLORREF Left, Top, Right, Bottom;
  };
  // The face colour appears twice: on top of the lower button and on the left of the right-hand
  // one. The neighbour's frame supplies the line there, as the vertical increment's bottom in the
  // shadow colour shows. Buttons at either end keep all four sides.
  const TCase Cases[] = {{sbpVert, 1, S, S, S, S},         {sbpVert, 0, S, F, S, S},
                         {sbpHorzRight, 0, S, S, S, S},    {sbpHorzRight, 1, F, S, S, S},
                         {sbpHorzLeftRight, 0, S, S, S, S}, {sbpHorzLeftRight, 1, S, S, S, S}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(testing::Message() << "position " << int(T.Position) << " button " << T.Index);
    E->GetProperties()->GetSpinButtons()->SetPosition(T.Position);
    MouseAway();
    Repaint(E);
    if (T.Position == sbpVert && T.Index == 1) sxtest::SaveShot(Form.get(), "fields_spin_hotflat");
    const TcxEditButtonViewInfo& B = ButtonOf(E, T.Index);
    // The expected frame belongs to this style alone, so another style ends the test before the
    // pixels are compared.
    ASSERT_EQ(B.Style, TcxEditButtonStyle::btsHotFlat);
    const TRect R = B.Bounds;
    const int MX = (R.Left + R.Right) / 2, MY = (R.Top + R.Bottom) / 2;
    EXPECT_EQ(ScreenPixel(E, R.Left, MY), T.Left) << "left";
    EXPECT_EQ(ScreenPixel(E, MX, R.Top), T.Top) << "top";
    EXPECT_EQ(ScreenPixel(E, R.Right - 1, MY), T.Right) << "right";
    EXPECT_EQ(ScreenPixel(E, MX, R.Bottom - 1), T.Bottom) << "bottom";
  }
  // Hot (the editor keeping its single border when hot): the face turns to
  // the shadow colour and the arrow to the highlight.
  E->GetStyleHot()->SetEditBorderStyle(TcxEditBorderStyle::ebsSingle);
  E->GetProperties()->GetSpinButtons()->SetPosition(sbpVert);
  Repaint(E);
  MoveTo(E, ButtonCentre(E, 1));
  Repaint(E);
  const TRect R = ButtonOf(E, 1).Bounds;
  sxtest::SaveShot(Form.get(), "fields_spin_hotflat_hot");
  EXPECT_EQ(int(ButtonOf(E, 1).Style), int(TcxEditButtonStyle::btsHotFlat));
  EXPECT_EQ(int(ButtonOf(E, 1).State), int(ebvsHot));
  // One pixel in from the corner is past the one-pixel frame and clear of the arrow, so this
  // samples the face itself.
  EXPECT_EQ(ScreenPixel(E, R.Left + 1, R.Top + 1), S);
  MouseAway();
}
