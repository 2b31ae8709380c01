// The calculator through the display's input: the worked examples and the
// key table, the mouse, the size metrics, chosen pixels, and the engine
// keeping its memory and pending operation through a re-layout.
#include "fields/calc/cxCalc.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/ControlsWindowTest.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/FormatSettings.h"
#include "support/FormInput.h"

namespace {

// The calculator with a display of its own, as the popup gives it the
// editor's text.
class TTestCalculator : public TcxCustomCalculator {
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  AnsiString Display;

protected:
  void GetEditorText(AnsiString& Text) override { Text = Display; }
  void SetEditorText(const AnsiString& Text) override { Display = Text; }
};

class CalculatorTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 460, 360);
    Calc = new TTestCalculator(Form.get());
    Calc->SetParent(Form.get());
    Calc->SetLeft(8);
    Calc->SetTop(8);
    Form->Show();
    Calc->SetFocus();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    ControlsWindowTest::TearDown();
  }
  // Types the keys; '~' stands for Enter, '!' for Esc, '<' for Backspace.
  std::string Keys(const std::string& Text) {
    for (char C : Text) {
      if (C == '~') sxtest::Key(VK_RETURN);
      else if (C == '!') sxtest::Key(VK_ESCAPE);
      else if (C == '<') sxtest::Key(VK_BACK);
      else sxtest::Type(AnsiString(1, C));
      Pump();
    }
    return Calc->Display;
  }
  TPoint Centre(TcxCalcButtonKind K) {
    const TRect& R = Calc->Button(K).BoundsRect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void Click(TcxCalcButtonKind K) {
    AdvanceClock(1000);
    const TPoint P = Centre(K);
    sxtest::ClickAt(Calc, P.X, P.Y);
    Pump();
  }
  std::unique_ptr<TForm> Form;
  TTestCalculator* Calc = nullptr;
};

}  // namespace

TEST_F(CalculatorTest, WorkedExamples) {
  struct TCase {
    const char* Keys;
    const char* Display;
  };
  const TCase Cases[] = {
      {"2+3=", "5"},      {"200+10%", "220"},  {"200*10%", "20"}, {"9@", "3"},      {"1/0=", "Error"},
      {"2+3==", "5"},     {"00", "0"},          {"1..5", "1.5"},   {"12<", "1"},     {"7<", "0"},
      {"2*3+4=", "10"},   {"5-+2=", "7"},       {"10/4=", "2.5"},  {"3+9@=", "6"},   {"7.5~", "7.5"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Keys);
    Keys("!");
    EXPECT_EQ(Keys(C.Keys), C.Display);
  }
}

TEST_F(CalculatorTest, AnErrorHoldsUntilClear) {
  const int Beeps = D().Beeps();
  EXPECT_EQ(Keys("1/0="), "Error");
  EXPECT_EQ(Keys("5"), "Error");
  EXPECT_GT(D().Beeps(), Beeps + 1);
  EXPECT_EQ(Calc->CalcState(), cxcsError);
  EXPECT_EQ(Keys("!"), "0");
  EXPECT_EQ(Keys("4R"), "0.25");  // R is 1/x
  Keys("!");
  EXPECT_EQ(Keys("4-8=@"), "Error");  // sqrt of -4
}

TEST_F(CalculatorTest, TypingStopsAtThePrecision) {
  const int Beeps = D().Beeps();
  EXPECT_EQ(Keys("1234567890123456"), "123456789012345");
  EXPECT_EQ(D().Beeps(), Beeps + 1);
  Keys("!");
  sxtest::Key(VK_F9);  // +/- of 0 stays 0
  EXPECT_EQ(Keys("5"), "5");
  sxtest::Key(VK_F9);
  Pump();
  EXPECT_EQ(Calc->Display, "-5");
  EXPECT_EQ(Keys("<"), "0");
  Calc->Precision = 0;
  Keys("!");
  EXPECT_EQ(Keys("123"), "12");
}

TEST_F(CalculatorTest, MemoryKeysAndButtons) {
  EXPECT_TRUE(Calc->Button(cbkMemClear).Grayed);
  EXPECT_TRUE(Calc->Button(cbkMemRead).Grayed);
  Keys("0");
  sxtest::Key('M', /*Ctrl=*/true);  // MS of 0 keeps them grayed
  Pump();
  EXPECT_TRUE(Calc->Button(cbkMemRead).Grayed);
  Click(cbkMemRead);  // deaf while grayed
  EXPECT_EQ(Calc->Display, "0");
  Keys("42");
  sxtest::Key('M', true);
  Pump();
  EXPECT_EQ(Calc->Memory(), 42);
  EXPECT_FALSE(Calc->Button(cbkMemRead).Grayed);
  Keys("!");
  sxtest::Key('P', true);  // M+ of 0
  Click(cbkMemRead);
  EXPECT_EQ(Calc->Display, "42");
  EXPECT_EQ(Keys("1"), "421");  // typing goes on after a recall
  sxtest::Key('L', true);
  Pump();
  EXPECT_EQ(Calc->Memory(), 0);
  EXPECT_TRUE(Calc->Button(cbkMemClear).Grayed);
}

TEST_F(CalculatorTest, MouseClicksOnlyWhenReleasedOverThePressedButton) {
  Click(cbkNum7);
  Click(cbkAdd);
  Click(cbkNum8);
  Click(cbkEqual);
  EXPECT_EQ(Calc->Display, "15");
  AdvanceClock(1000);
  const TPoint From = Centre(cbkNum1), To = Centre(cbkNum2);
  sxtest::DragFromTo(Calc, From, To);
  Pump();
  EXPECT_EQ(Calc->Display, "15");  // released elsewhere: nothing
  EXPECT_FALSE(Calc->Button(cbkNum1).Down);
}

TEST_F(CalculatorTest, MetricsFollowTheClientSize) {
  // Made 198 x 131, it takes what buttons of the default height need.
  EXPECT_EQ(Calc->ButtonHeight(), 22);
  EXPECT_EQ(Calc->ClientWidth(), 6 * 28 + 8 * 3 + 4);
  EXPECT_EQ(Calc->ClientHeight(), 5 * 22 + 6 * 3);
  Calc->SetBounds(8, 8, 396, 262);
  Pump();
  EXPECT_EQ(Calc->ButtonHeight(), 45);
  EXPECT_EQ(Calc->ButtonWidth(), 57);
  EXPECT_EQ(Calc->HorzGap(), 6);
  EXPECT_EQ(Calc->WideButtonWidth(), 97);
  EXPECT_EQ(Calc->FontSize(), 16);
  EXPECT_EQ(Calc->ClientWidth(), 394);
  EXPECT_EQ(Calc->ClientHeight(), 261);
  EXPECT_EQ(Calc->Button(cbkClear).BoundsRect.Right, Calc->Button(cbkEqual).BoundsRect.Right);
  Calc->SetBounds(8, 8, 60, 40);
  Pump();
  EXPECT_EQ(Calc->ButtonHeight(), 22);  // never lower than the default
  EXPECT_EQ(Calc->ButtonAt(1, 1), cbkNone);
  EXPECT_EQ(Calc->ButtonAt(Centre(cbkSqrt).X, Centre(cbkSqrt).Y), cbkSqrt);
}

// A re-layout (resize, font) keeps the memory and the pending operation.
TEST_F(CalculatorTest, AResizeKeepsMemoryAndThePendingOperation) {
  Keys("9");
  sxtest::Key('M', true);
  Keys("2+");
  Calc->SetBounds(8, 8, 396, 262);
  Pump();
  Calc->GetFont()->SetSize(12);
  Pump();
  EXPECT_EQ(Keys("3="), "5");
  EXPECT_EQ(Calc->Memory(), 9);
}

// A result beyond the range shows the error state instead of a text that
// every later key would fail to read.
TEST_F(CalculatorTest, AnOverflowingResultIsAnError) {
  Keys("999999999999999");
  sxtest::Key('M', /*Ctrl=*/true);
  for (int I = 0; I < 400 && Calc->CalcState() != cxcsError; ++I) {
    Keys("*");
    sxtest::Key('R', /*Ctrl=*/true);
    Keys("=");
  }
  EXPECT_EQ(Calc->Display.substr(0, 5), "Error");
  EXPECT_EQ(Keys("!5"), "5");
}

TEST_F(CalculatorTest, PastingANonNumberLeavesTheDisplay) {
  Keys("12");
  auto Paste = [&] {
    sxtest::Key('V', /*Ctrl=*/true);
    Pump();
  };
  Clipboard()->SetAsText("twelve");
  Paste();
  EXPECT_EQ(Calc->Display, "12");
  Clipboard()->SetAsText(" $1,5 ");
  Paste();
  EXPECT_EQ(Calc->Display, "12");  // ',' is no decimal separator here
  Clipboard()->SetAsText(" $7.25 ");
  Paste();
  EXPECT_EQ(Calc->Display, "7.25");
  EXPECT_EQ(Keys("1"), "7.251");  // a paste starts an entry
  sxtest::Key('C', /*Ctrl=*/true);
  Pump();
  EXPECT_EQ(Clipboard()->GetAsText(), "7.251");
}

TEST_F(CalculatorTest, DrawsItsButtons) {
  Calc->SetBounds(8, 8, 396, 262);
  Pump();
  Calc->Repaint();
  Pump();
  if (std::getenv("SX_SHOTS_DIR")) sxtest::SaveShot(Form.get(), "calculator");
  // Face colour inside a button, the frame's shadow at its bottom right.
  const TRect R = Calc->Button(cbkNum5).BoundsRect;
  EXPECT_EQ(ScreenPixel(Calc, R.Left + 3, R.Top + 3), ColorToRGB(clBtnFace));
  EXPECT_NE(ScreenPixel(Calc, R.Right - 1, R.Bottom - 1), ColorToRGB(clBtnFace));
  // The caption "5" is blue somewhere near the centre.
  bool Blue = false;
  for (int X = R.Left; X < R.Right && !Blue; ++X)
    for (int Y = R.Top; Y < R.Bottom && !Blue; ++Y) Blue = ScreenPixel(Calc, X, Y) == ColorToRGB(clBlue);
  EXPECT_TRUE(Blue);
  // The grayed MC caption has no red of its own.
  const TRect M = Calc->Button(cbkMemClear).BoundsRect;
  bool Red = false;
  for (int X = M.Left; X < M.Right; ++X)
    for (int Y = M.Top; Y < M.Bottom; ++Y) Red = Red || ScreenPixel(Calc, X, Y) == ColorToRGB(clRed);
  EXPECT_FALSE(Red);
}

// What a form description sets comes back out of the written description,
// and a second load of that text sets the same; defaults stay out.
TEST_F(CalculatorTest, PublishedPropertiesRoundTripThroughADescription) {
  RegisterClasses({TcxCustomCalculator::StaticClass()});
  const auto Load = [](TForm& Into, const AnsiString& Text) {
    TextToComponent(Text, &Into);
    auto* C = dynamic_cast<TcxCustomCalculator*>(Into.FindComponent("Calc"));
    EXPECT_NE(C, nullptr);
    return C;
  };
  TForm First(nullptr);
  TcxCustomCalculator* A = Load(First, "object F: TForm\n"
                                       "  object Calc: TcxCustomCalculator\n"
                                       "    AutoFontSize = False\n    BeepOnError = False\n"
                                       "    BorderStyle = bsSingle\n    Color = clYellow\n"
                                       "    Font.Height = -16\n    Precision = 8\n"
                                       "    ShowFocusRect = False\n    TabStop = False\n  end\n"
                                       "end\n");
  ASSERT_NE(A, nullptr);
  const AnsiString Written = ComponentToText(&First);
  TForm Second(nullptr);
  TcxCustomCalculator* B = Load(Second, Written);
  ASSERT_NE(B, nullptr);
  for (TcxCustomCalculator* C : {A, B}) {
    EXPECT_FALSE(C->GetAutoFontSize());
    EXPECT_FALSE(C->BeepOnError);
    EXPECT_EQ(C->GetBorderStyle(), bsSingle);
    EXPECT_EQ(C->GetColor(), clYellow);
    EXPECT_EQ(C->GetFont()->GetHeight(), -16);
    EXPECT_FALSE(C->GetParentFont());
    EXPECT_EQ(C->Precision, 8);
    EXPECT_FALSE(C->ShowFocusRect);
    EXPECT_FALSE(C->GetTabStop());
  }
  EXPECT_EQ(Written.find("Enabled"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("ParentColor"), AnsiString::npos) << Written;

  TForm Plain(nullptr);
  TcxCustomCalculator* D = Load(Plain, "object F: TForm\n  object Calc: TcxCustomCalculator\n  end\nend\n");
  ASSERT_NE(D, nullptr);
  const AnsiString PlainText = ComponentToText(D);
  for (const char* Default : {"AutoFontSize", "BeepOnError", "BorderStyle", "Precision", "ShowFocusRect", "TabStop",
                              "Color", "Font"})
    EXPECT_EQ(PlainText.find(Default), AnsiString::npos) << Default << " in\n" << PlainText;
}

// A single border is the window's client edge, set and taken away with the
// window made anew.
TEST_F(CalculatorTest, TheBorderStyleRemakesTheWindow) {
  Calc->HandleNeeded();
  EXPECT_FALSE(GetWindowLongA(Calc->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  Calc->SetBorderStyle(bsSingle);
  Calc->HandleNeeded();
  EXPECT_TRUE(GetWindowLongA(Calc->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongA(Calc->Handle(), GWL_STYLE) & WS_BORDER);
  Calc->SetBorderStyle(bsNone);
  Calc->HandleNeeded();
  EXPECT_FALSE(GetWindowLongA(Calc->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}
