/*
 * Checks the calculator editor, from turning numbers into text up to the popup calculator on
 * screen. The format cases use a properties object with no editor; the other tests work on the
 * form's Calc editor by setting values, typing, or opening its popup, then read back text, value
 * and the close reason kept in Log. Typed text is only turned into a value when the focus leaves,
 * so a test that needs the value focuses another editor first.
 */
#include "DateEditTest.h"

#include "fields/base/cxEditConsts.h"
#include "fields/engines/RegionalSettings.h"
#include "support/TestFiles.h"

namespace {
// Display text of V from the properties alone, for the focused or the unfocused state.
AnsiString Shown(TcxCustomCalcEditProperties* P, double V, bool Focused) {
  Variant D;
  P->PrepareDisplayValue(Variant(V), D, Focused);
  return VarToStr(D);
}
}  // namespace

using CalcEditTest = DateEditTest;

TEST_F(CalcEditTest, TheDisplayFollowsTheFormatSettings) {
  struct TCase {
    bool Scientific, Thousands;
    int Precision;  // -1 unassigned
    double Value;
    const char* Text;
  };
  const TCase Cases[] = {
      {false, false, -1, 1050, "1050"},
      // The mantissa's trailing zeros go, the inner zero stays.
      {true, false, -1, 1050, "1.05E+3"},
      {true, false, -1, 2, "2E+0"},
      {false, true, -1, 1234567.5, "1,234,567.5"},
      // Grouping has no place in scientific notation.
      {true, true, -1, 1234567.5, "1.2345675E+6"},
      {false, false, 3, 3.14159, "3.14"},
      // No more digits than the engine carries.
      {false, false, 20, 1.0 / 3, "0.333333333333333"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TcxCalcEditProperties P(nullptr);
    P.SetScientificFormat(C.Scientific);
    P.SetUseThousandSeparator(C.Thousands);
    // Precision counts significant digits, not decimals: 3.14159 with 3 gives "3.14". A case with
    // -1 skips the setter so that the property stays unassigned.
    if (C.Precision >= 0) P.SetPrecision(Byte(C.Precision));
    EXPECT_EQ(Shown(&P, C.Value, true), C.Text);
    EXPECT_EQ(Shown(&P, C.Value, false), C.Text);
  }
  TcxCalcEditProperties P(nullptr);
  // 20 is cut to 15, and the cut value still counts as assigned and is stored.
  P.SetPrecision(20);
  EXPECT_EQ(P.GetPrecision(), 15);
  EXPECT_TRUE(P.IsPrecisionStored());
  Variant Empty;
  P.PrepareDisplayValue(Null(), Empty, false);
  EXPECT_EQ(VarToStr(Empty), "");
}

TEST_F(CalcEditTest, AShownNumberTakesTheNewSeparatorsWhenTheRegionChanges) {
  Calc->GetProperties()->SetUseThousandSeparator(true);
  Calc->SetValue(1234.5);
  EXPECT_EQ(Calc->GetText(), "1,234.5");
  {
    // The European settings hold for this block only. After each switch the queue is pumped before
    // the text is read.
    TUserRegionalSettings European(EuropeanSettings(), EuropeanItems());
    Pump();
    EXPECT_EQ(Calc->GetText(), "1.234,5");
    EXPECT_DOUBLE_EQ(Calc->GetValue(), 1234.5) << "the value stays, only its text changes";
  }
  Pump();
  EXPECT_EQ(Calc->GetText(), "1,234.5");
  // An editor freed before the controller leaves no listener behind.
  const Integer Before = FormatControllerInstance()->ListenerCount();
  {
    // An editor registers one listener while it lives and removes it when destroyed.
    TcxCalcEdit Passing(nullptr);
    EXPECT_EQ(FormatControllerInstance()->ListenerCount(), Before + 1);
  }
  EXPECT_EQ(FormatControllerInstance()->ListenerCount(), Before);
}

TEST_F(CalcEditTest, TypedCharactersMustLeaveANumber) {
  struct TCase {
    const char* Start;
    int Caret;
    const char* Typed;
    const char* Result;
  };
  const TCase Cases[] = {
      {"", 0, "-", "-"},          // a lone minus may start a number
      {"", 0, "-12", "-12"},
      {"1.5", 3, ".", "1.5"},     // a second decimal separator is refused
      {"1.5", 3, ",", "1.5"},     // a comma is the decimal separator too
      {"12", 2, "e", "12"},       // an e after the last digit is no number
      {"12", 2, "x", "12"},
      {"15", 1, "e", "1e5"},      // an exponent is formed between digits
      {"1309", 1, "e", "1309"},   // beyond 1.7E+308 is refused
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Start) + " + " + C.Typed);
    Focus(Calc);
    Calc->SetText(C.Start);
    // The caret with an empty selection makes typing an insertion: "15" with the caret at 1 and an
    // "e" gives "1e5". The same step on "1309" would give 1e309, more than a double holds.
    Calc->SetSelStart(C.Caret);
    Calc->SetSelLength(0);
    TypeText(C.Typed);
    EXPECT_EQ(Calc->GetText(), C.Result);
  }
}

TEST_F(CalcEditTest, AGroupedTextReadsAsItsNumber) {
  Calc->GetProperties()->SetUseThousandSeparator(true);
  TypeInto(Calc, "1234567.5");
  // Moving the focus validates the typed text, which stores the number and adds the grouping.
  Focus(DateE);
  EXPECT_DOUBLE_EQ(Calc->GetValue(), 1234567.5);
  EXPECT_EQ(Calc->GetText(), "1,234,567.5");
  Focus(Calc);
  EXPECT_EQ(Calc->GetText(), "1,234,567.5") << "grouped while focused too";
  Variant V;
  EXPECT_TRUE(Calc->GetProperties()->TextToEditValue("1,234,567.5", V));
  EXPECT_DOUBLE_EQ(V.AsDouble(), 1234567.5);
  // Blank and unreadable text both leave Null in V; only the returned flag tells them apart.
  EXPECT_TRUE(Calc->GetProperties()->TextToEditValue("  ", V));
  EXPECT_TRUE(VarIsNull(V));
  EXPECT_FALSE(Calc->GetProperties()->TextToEditValue("12abc", V));
  EXPECT_TRUE(VarIsNull(V));
  // The editor accepts any variant as its edit value. GetValue is where a text that is no number
  // throws, while Null reads as 0.
  Calc->SetEditValue(Variant(AnsiString("not a number")));
  EXPECT_ANY_THROW(Calc->GetValue());
  Calc->SetEditValue(Null());
  EXPECT_EQ(Calc->GetValue(), 0);
}

TEST_F(CalcEditTest, TheTextFollowsTheCalculatorAndTheKeysCloseThePopup) {
  Log.Bind(Calc->GetProperties());
  struct TCase {
    const char* Why;
    const char* Typed;
    WORD Close;  // 0: "=" with QuickClose
    bool Alt;
    int Reason;
    const char* Text;
  };
  const TCase Cases[] = {
      {"Enter accepts", "12+3", VK_RETURN, false, pcrAccept, "15"},
      {"Esc cancels (the calculator clears first)", "7*6=", VK_ESCAPE, false, pcrCancel, "0"},
      {"F4 toggles", "9", VK_F4, false, pcrToggle, "9"},
      {"Alt+Up toggles", "8", VK_UP, true, pcrToggle, "8"},
      {"= closes with QuickClose", "2*2", 0, false, pcrAccept, "4"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // The cases share one editor, so each popup opens on the text left by the case before. The
    // second starts from "15", and its Esc leaves "0", not "15".
    Calc->GetProperties()->SetQuickClose(C.Close == 0);
    Open(Calc);
    ASSERT_TRUE(Calc->GetDroppedDown());
    EXPECT_TRUE(Calc->Calculator()->GetVisible());
    TypeText(C.Typed);
    if (C.Close == 0)
      TypeText("=");
    else if (C.Alt)
      AltKey(C.Close);
    else
      Key(C.Close);
    Pump();
    EXPECT_FALSE(Calc->GetDroppedDown());
    EXPECT_EQ(Log.Last(), C.Reason);
    EXPECT_EQ(Calc->GetText(), C.Text);
  }
}

TEST_F(CalcEditTest, AnErrorLeftAtCloseUpGivesBackTheValueThePopupFound) {
  Calc->SetValue(7);
  Open(Calc);
  // The division error appears in the editor while the popup is still open. Closing with Enter in
  // that state must not store it; the 7 set before opening returns.
  TypeText("1/0=");
  EXPECT_EQ(Calc->GetText(), cxGetResourceString(cxSEditError));
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(Calc->GetDroppedDown());
  EXPECT_DOUBLE_EQ(Calc->GetValue(), 7);
  EXPECT_EQ(Calc->GetText(), "7");
}

TEST_F(CalcEditTest, AReadOnlyEditorDoesNotDropDown) {
  Calc->GetProperties()->SetReadOnly(true);
  Open(Calc);
  EXPECT_FALSE(Calc->GetDroppedDown());
}

TEST_F(CalcEditTest, ThePopupCalculatorAsShown) {
  Calc->SetValue(1234);
  Open(Calc);
  ASSERT_TRUE(Calc->GetDroppedDown());
  TRect R = Calc->PopupWindow()->BoundsRect();
  // The top is moved to 4 pixels above the editor, so that the picture holds the editor as well as
  // its popup.
  const TPoint A = Calc->ClientToScreen({0, 0});
  R.Top = A.Y - 4;
  R.Left -= 4;
  R.Right += 4;
  R.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-calcedit-open.png"), &R));
  // The editor's text, a digit button, an operator, "=" and the frame.
  TcxPopupCalculator* C = Calc->Calculator();
  // Turns an offset within a calculator button into a point of the picture: client to screen, then
  // relative to R. R is captured by reference and has its final bounds by now.
  auto In = [&](TcxCalcButtonKind K, int DX, int DY) {
    const TRect B = C->Button(K).BoundsRect;
    const TPoint S = C->ClientToScreen({B.Left + DX, B.Top + DY});
    return TPoint{S.X - R.Left, S.Y - R.Top};
  };
  ExpectScreenMatchesGolden(R, "calcedit-open.png",
                            {{10, 8}, In(cbkNum7, 4, 4), In(cbkNum7, 1, 1), In(cbkDiv, 5, 5), In(cbkEqual, 3, 3),
                             {2, R.Height() - 6}});
  Key(VK_ESCAPE);
}
