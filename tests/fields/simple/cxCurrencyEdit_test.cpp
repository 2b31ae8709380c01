// The currency edit: decimal places while typing, "." and "," as the
// decimal separator, the thousand separator, the null text, bounds, and
// texts that are no amount.
#include "fields/simple/SimpleEditTest.h"

namespace {
class CurrencyEditTest : public SimpleEditTest {
protected:
  TcxCurrencyEdit* Cur() { return Ed<TcxCurrencyEdit>("CurrencyEdit"); }
  // Clear takes the focus before it empties the inner text, because Type names no editor and its
  // keys go to the focused one.
  void Clear(TcxCurrencyEdit* E) {
    Focus(E);
    E->InnerTextEdit()->SetText("");
    Pump();
  }
};
}  // namespace

// One edit serves all the cases, so each round clears it first. Surplus characters are dropped as
// they are typed: of 1.234 the digits 1, 2 and 3 stay and the 4 is refused.
TEST_F(CurrencyEditTest, TypingKeepsToTheDecimalPlacesAndReadsBothSeparators) {
  TcxCurrencyEdit* E = Cur();
  struct TCase {
    const char* Typed;
    const char* Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"1.234", "1.23", "a third decimal is refused"},
      {"1,5", "1.5", "a comma is the decimal separator"},
      {".", "", "a separator alone is no amount"},
      {"-", "-", "a minus alone may start"},
      {"-7", "-7", ""},
      {"12a$", "12", "letters and signs are refused"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Typed);
    Clear(E);
    Type(T.Typed);
    EXPECT_EQ(TextOf(E), T.Want) << T.Why;
  }
}

TEST_F(CurrencyEditTest, OnlyTheDigitsBeforeTheExponentCountAsDecimals) {
  TcxCurrencyEdit* E = Cur();
  Clear(E);
  E->InnerTextEdit()->SetText("1.5E3");
  // Position 3 lies between the 5 and the E, so the 2 becomes the second decimal and the 7 after
  // it would be a third. Position 6 is the end of 1.52E3, behind the exponent.
  Select(E, 3, 0);
  Type("2");
  EXPECT_EQ(TextOf(E), "1.52E3");
  Type("7");
  EXPECT_EQ(TextOf(E), "1.52E3") << "a third decimal";
  Select(E, 6, 0);
  Type("0");
  EXPECT_EQ(TextOf(E), "1.52E30") << "exponent digits are no decimals";
}

TEST_F(CurrencyEditTest, WithTheThousandSeparatorACommaStaysOne) {
  TcxCurrencyEdit* E = Cur();
  // With this setting off, the comma in 1,5 turns into the decimal point; with it on, commas group
  // digits and the point starts the decimals.
  E->GetProperties()->SetUseThousandSeparator(true);
  Clear(E);
  Type("1,234.50");
  EXPECT_EQ(TextOf(E), "1,234.50");
  Variant V;
  double D = 0;
  ASSERT_TRUE(CurrencyTextToAmount(TextOf(E), D));
  EXPECT_DOUBLE_EQ(D, 1234.5);
}

TEST_F(CurrencyEditTest, AnEmptyTextIsNullOrZeroAndShowsTheNullText) {
  TcxCurrencyEdit* E = Cur();
  E->GetProperties()->SetNullString("none");
  // The edit holds 5 first, so the Null below can come from the clearing alone. Moving the focus
  // away makes the edit take over its text.
  E->SetValue(5);
  Clear(E);
  Focus(Ed<TcxHyperLinkEdit>("HyperLink"));
  EXPECT_TRUE(VarIsNull(E->GetEditValue()));
  EXPECT_EQ(TextOf(E), "none");
  E->GetProperties()->SetNullable(false);
  E->SetValue(5);
  Clear(E);
  Focus(Ed<TcxHyperLinkEdit>("HyperLink"));
  EXPECT_FALSE(VarIsNull(E->GetEditValue()));
  EXPECT_EQ(E->GetValue(), 0);
  EXPECT_EQ(TextOf(E), "$0.00") << "zero in the regional currency format";
}

TEST_F(CurrencyEditTest, ValueIsClampedIntoTheBounds) {
  TcxCurrencyEdit* E = Cur();
  E->GetProperties()->SetMinValue(0);
  E->GetProperties()->SetMaxValue(100);
  struct TCase {
    double Set, Want;
  };
  for (const TCase& T : {TCase{150, 100}, TCase{-5, 0}, TCase{42.5, 42.5}}) {
    E->SetValue(T.Set);
    EXPECT_DOUBLE_EQ(E->GetValue(), T.Want) << T.Set;
  }
}

TEST_F(CurrencyEditTest, TextsThatAreNoAmount) {
  struct TCase {
    AnsiString Text;
    bool Reads;
  };
  const TCase Cases[] = {
      {"1e999", false}, {"NaN", false},  {"inf", false},         {",", false},
      {".", false},     {"", false},     {"1e-400", true},      {AnsiString(10000, '1'), false},
      {"0", true},      {"-0.5", true},  {"1,000,000.25", true},
  };
  // 1e-400 underflows to 0, which is an amount.
  for (const TCase& T : Cases) {
    // The trace is cut to 20 characters for the sake of the text of 10000 ones. That text fails as
    // 1e999 does: both lie beyond the largest double, about 1.8e308.
    SCOPED_TRACE(T.Text.substr(0, 20));
    double D = 0;
    EXPECT_EQ(CurrencyTextToAmount(T.Text, D), T.Reads);
  }
}
