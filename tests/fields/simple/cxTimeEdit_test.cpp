// The time edit: digits corrected as they are typed, the part under the
// caret stepped (the fast button's ten minutes, the half of the day),
// Circular wrapping, the date part kept, and the two conversions that
// once gave a wrong time: a stored value that is no time, and typed text
// that reads as none.
#include "fields/simple/SimpleEditTest.h"

#include "fields/engines/RegionalSettings.h"

#include "platform/rtl/DateTime.h"

namespace {
class TimeEditTest : public SimpleEditTest {
protected:
  TcxTimeEdit* Time(const char* Name = "TimeEdit") { return Ed<TcxTimeEdit>(Name); }
  // Focuses, shows the time and puts the caret at a 0-based index.
  void Show(TcxTimeEdit* E, double ATime, int ACaret) {
    E->SetEditValue(Variant(TDateTime(ATime)));
    Focus(E);
    Select(E, ACaret, 0);
  }
  static double Hms(int H, int M, int S) { return (H * 3600 + M * 60 + S) / 86400.0; }
};
}  // namespace

TEST_F(TimeEditTest, TypedDigitsAreCorrectedToKeepEachPartInRange) {
  struct TCase {
    const char* Edit;
    double Time;
    int Caret;
    const char* Typed;
    const char* Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"TimeEdit", Hms(12, 45, 0), 0, "7", "07:45:00", "7 exceeds 2 in the first hour digit"},
      {"TimeEdit", Hms(12, 45, 0), 0, "3", "03:45:00", "so does 3"},
      {"TimeEdit", Hms(12, 45, 0), 3, "1", "12:15:00", "1 into the first minute digit of 45"},
      {"TimeEdit", Hms(12, 45, 0), 0, "0", "02:45:00", "02 is an hour: typed as is"},
      {"Time12", Hms(10, 0, 0), 0, "0", "01:00:00 AM", "00 is no 12-hour hour: 0 shifts the first digit along"},
      {"TimeEdit", Hms(12, 45, 0), 0, "1", "12:45:00", "an hour in range is typed as is"},
      {"TimeEdit", Hms(9, 0, 0), 0, "2", "20:00:00", "29 is no hour, 2 starts one: the part becomes 20"},
      {"TimeEdit", Hms(9, 0, 0), 0, "22", "22:00:00", "the second digit follows in the part"},
      {"TimeEdit", Hms(12, 45, 0), 3, "7", "12:07:00", "7 exceeds 5 in the minutes"},
      {"Time12", Hms(9, 0, 0), 0, "2", "02:00:00 AM", "2 exceeds 1 in the 12-hour form"},
      {"Time12", Hms(1, 0, 0), 1, "0", "01:00:00 AM", "00 is no 12-hour hour: refused"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    TcxTimeEdit* E = Time(T.Edit);
    Show(E, T.Time, T.Caret);
    Type(T.Typed);
    EXPECT_EQ(TextOf(E), T.Want);
  }
}

TEST_F(TimeEditTest, StepsChangeThePartUnderTheCaret) {
  TcxTimeEdit* E = Time();
  struct TCase {
    bool Circular;
    double Time;
    int Caret;
    int Kind;
    const char* Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {false, Hms(10, 20, 30), 0, 1, "11:20:30", "hours"},
      {false, Hms(10, 20, 30), 4, 0, "10:19:30", "minutes"},
      {false, Hms(10, 20, 30), 7, 1, "10:20:31", "seconds"},
      {false, Hms(10, 20, 30), 4, 3, "10:30:30", "the fast button: ten minutes"},
      {false, Hms(23, 55, 0), 4, 3, "23:55:00", "past midnight without Circular: nothing"},
      {true, Hms(23, 55, 0), 4, 3, "00:05:00", "with Circular it wraps"},
      {true, Hms(23, 59, 59), 7, 1, "00:00:00", "the last second wraps to midnight"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Why);
    E->GetProperties()->SetCircular(T.Circular);
    Show(E, T.Time, T.Caret);
    E->DoStep(T.Kind);
    Pump();
    EXPECT_EQ(TextOf(E), T.Want);
  }
}

TEST_F(TimeEditTest, TheHalfOfTheDayTogglesEitherWay) {
  TcxTimeEdit* E = Time("Time12");
  Show(E, Hms(11, 30, 0), 10);
  for (int Kind : {1, 1, 0, 0}) {
    const AnsiString Before = TextOf(E);
    E->DoStep(Kind);
    Pump();
    EXPECT_EQ(TextOf(E), Before == "11:30:00 AM" ? "11:30:00 PM" : "11:30:00 AM") << "kind " << Kind;
  }
}

TEST_F(TimeEditTest, TypingTheHalfOfTheDayTakesTheWholeRegionalText) {
  TcxTimeEdit* E = Time("Time12");
  struct TCase {
    double Time;
    const char* Typed;
    const char* Want;
  };
  const TCase Cases[] = {{Hms(11, 30, 0), "p", "11:30:00 PM"},
                         {Hms(23, 30, 0), "A", "11:30:00 AM"},
                         {Hms(11, 30, 0), "x", "11:30:00 AM"}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Typed);
    Show(E, T.Time, 9);
    Type(T.Typed);
    EXPECT_EQ(TextOf(E), T.Want);
  }
}

TEST_F(TimeEditTest, ChangingTheTimeKeepsTheDate) {
  TcxTimeEdit* E = Time();
  const double Date = EncodeDate(2010, 5, 1);
  E->SetEditValue(Variant(TDateTime(Date + Hms(8, 0, 0))));
  Focus(E);
  Select(E, 0, 8);
  Type("091500");
  ASSERT_TRUE(E->ValidateEdit(true));
  E->PostEditValue();
  EXPECT_NEAR(E->GetEditValue().AsDouble(), Date + Hms(9, 15, 0), 1e-9);
  E->SetTime(Hms(17, 0, 0));
  EXPECT_NEAR(E->GetEditValue().AsDouble(), Date + Hms(17, 0, 0), 1e-9);
}

TEST_F(TimeEditTest, AValueThatIsNoTimeShowsNoneAndUnreadableTextIsRefused) {
  TcxTimeEdit* E = Time();
  TcxTimeEditProperties* P = E->GetProperties();
  struct TCase {
    Variant Value;
    const char* Shown;
  };
  const TCase Cases[] = {
      {Variant(AnsiString("not a time")), ""},
      {Variant(1e300), ""},
      {Variant(TDateTime(Hms(6, 30, 0))), "06:30:00"},
      {Variant(AnsiString("7:15:00")), "07:15:00"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(VarToStr(T.Value));
    Variant D;
    P->PrepareDisplayValue(T.Value, D, true);
    EXPECT_EQ(VarToStr(D), T.Shown) << "never the clock's time";
  }
  // Text that reads as no time is refused with the message, not taken as
  // midnight.
  for (const AnsiString& Text : {AnsiString("25:99:99"), AnsiString("1e999"), AnsiString("NaN"), AnsiString("::"),
                                 AnsiString(10000, '9'), AnsiString("-9223372036854775809")}) {
    SCOPED_TRACE(Text.substr(0, 20));
    Variant Bad(Text);
    AnsiString Error;
    bool Failed = false;
    P->ValidateDisplayValue(Bad, Error, Failed, E);
    EXPECT_TRUE(Failed);
    EXPECT_EQ(Error, "Could not convert to time");
  }
  E->SetEditValue(Variant(TDateTime(Hms(6, 30, 0))));
  Focus(E);
  E->InnerTextEdit()->SetText("25:99:99");
  Pump();
  EXPECT_FALSE(E->ValidateEdit(false));
  EXPECT_NEAR(E->GetEditValue().AsDouble(), Hms(6, 30, 0), 1e-9) << "the value stays";
}

// The user switching to other AM/PM texts: the 12-hour mask is made as wide
// as the new texts, the unfocused editor shows them, typing takes them, and
// switching back restores the old mask.
TEST_F(TimeEditTest, ARegionalChangeOfTheDayHalfTextsRebuildsTheMaskAndTheText) {
  TcxTimeEdit* E = Time("Time12");
  E->SetEditValue(Variant(TDateTime(Hms(23, 30, 0))));
  Pump();
  const AnsiString UsMask = E->GetProperties()->GetEditMask();
  EXPECT_EQ(UsMask, "00:00:00 cc;1;0");
  {
    TUserRegionalSettings European(EuropeanSettings());
    Pump();
    EXPECT_EQ(E->GetProperties()->GetEditMask(), "00:00:00 cccccc;1;0");
    EXPECT_EQ(TimeEditMask(tfHourMin, false), "00:00 cccccc;1;0");
    EXPECT_EQ(TimeEditMask(tfHourMin, true), "00:00;1;0");
    EXPECT_EQ(TextOf(E), "11.30.00 nachm.");
    Show(E, Hms(23, 30, 0), 9);
    Type("v");
    // The mask is as wide as the longer text; the shorter one ends blank.
    EXPECT_EQ(TextOf(E), "11.30.00 vorm. ");
    ASSERT_TRUE(E->ValidateEdit(true));
    EXPECT_NEAR(E->GetEditValue().AsDouble(), Hms(11, 30, 0), 1e-9);
    Focus(Time());
  }
  Pump();
  EXPECT_EQ(E->GetProperties()->GetEditMask(), UsMask);
  EXPECT_EQ(TextOf(E), "11:30:00 AM");
}
