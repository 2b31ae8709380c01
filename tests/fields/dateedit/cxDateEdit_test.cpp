/*
 * Exercises the date editors at two levels: texts handed straight to the properties' validation,
 * and keys, clicks and window messages sent to the live editors of the fixture's form. In the
 * tests that type a date, it becomes the editor's value once the focus moves on to another
 * control, so they read the value after that move. The expected dates take 15 May 2024 as today
 * and a month-first region, except where a test installs European settings and refreshes the
 * format controller. Later tests cover the popup calendar, painting without a window, mutated
 * input, streaming and design-time bounds.
 */
#include "DateEditTest.h"

#include <cmath>
#include "fields/engines/RegionalSettings.h"
#include "fields/base/cxEditConsts.h"
#include "fields/masks/cxDateUtils.h"
#include "fields/masks/cxFormats.h"
#include "fuzz/Mutations.h"
#include "platform/rtl/ObjectText.h"

namespace {
// The result is a day count with the time as its fraction, so 14:30 adds about 0.604 and the sum
// fits the plain double fields of the case tables. Adding the time is right only from day 0, 30
// December 1899, onwards; earlier dates count negative, and the tests use those at midnight.
TDateTime When(int Y, int M, int D, int H = 0, int N = 0) {
  return EncodeDate(Word(Y), Word(M), Word(D)) + EncodeTime(Word(H), Word(N), 0, 0);
}
// The value a text validates to, or "error".
struct TValidated {
  bool Error = false;
  Variant Value;
  AnsiString Message;
};
// Validation works in place: the value goes in as the typed text and, if accepted, comes back as a
// date in the same variant. The editor may be null, in which case the properties are judged on
// their own.
TValidated Validate(TcxCustomDateEditProperties* P, TcxCustomEdit* E, const AnsiString& Text) {
  TValidated R;
  R.Value = Variant(Text);
  P->ValidateDisplayValue(R.Value, R.Message, R.Error, E);
  return R;
}
}  // namespace

TEST_F(DateEditTest, TypedDatesAreReadInTheRegionalFormatAndBadOnesRefused) {
  struct TCase {
    const char* Text;
    // Zero can mark a refusal because no row expects day 0 itself, 30 December 1899.
    double Date;  // 0: invalid
  };
  const TCase Cases[] = {
      {"5/6/2024", When(2024, 5, 6)},
      {"12/31/9999", When(9999, 12, 31)},
      {"1/1/0100", When(100, 1, 1)},
      {"2/29/2024", When(2024, 2, 29)},
      {"2/31/2024", 0},     // 31 February
      {"2/29/2023", 0},     // no leap year
      {"13/1/2024", 0},
      {"1/1/10000", 0},     // past the last year
      {"1/1/0099", 0},      // before the first
      {"today", When(2024, 5, 15)},
      {"today+1", When(2024, 5, 16)},
      {"eom", When(2024, 5, 31)},
      {"gibberish", 0},
      {"99999999999999999999999", 0},
  };
  for (TcxDateEdit* E : {DateE, DateText}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(E->GetName()) + ": " + C.Text);
      TcxCustomDateEditProperties* P = E->GetProperties();
      const TValidated R = Validate(P, E, C.Text);
      EXPECT_EQ(R.Error, C.Date == 0);
      if (C.Date == 0) {
        EXPECT_EQ(R.Message, cxGetResourceString(cxSDateInvalid));
      } else {
        // The accepted value may carry a time of day, so only the day part is compared. Truncating
        // towards zero also suits the negative day number of the year 100, where the fraction
        // still counts forward from midnight.
        EXPECT_DOUBLE_EQ(std::trunc(R.Value.AsDouble()), C.Date);
      }
    }
  }
}

TEST_F(DateEditTest, DatesAreTypedInEachInputKindAndLeftWithTheValue) {
  struct TCase {
    TcxDateEdit* Edit;
    const char* Typed;
    double Date;
  };
  // The mask supplies its own separators, so its row types bare digits: 05062024 fills the month,
  // day and year of 5/6/2024.
  const TCase Cases[] = {
      {DateText, "5/6/2024", When(2024, 5, 6)},
      {DateText, "tomorrow", When(2024, 5, 16)},
      {DateE, "5/6/2024", When(2024, 5, 6)},
      {DateMask, "05062024", When(2024, 5, 6)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Edit->GetName()) + ": " + C.Typed);
    // Without this a kept time of day could be added to the typed date, and the exact comparison
    // with midnight below would fail.
    C.Edit->GetProperties()->SetSaveTime(false);
    TypeInto(C.Edit, C.Typed);
    // Leaving the editor is what turns the typed text into its value; reading the date earlier
    // would not test the commit.
    Focus(Calc);
    EXPECT_DOUBLE_EQ(C.Edit->GetDate(), C.Date) << C.Edit->GetText();
  }
}

TEST_F(DateEditTest, UnderADayFirstRegionDatesAreReadDayFirst) {
  // The settings have to be in place before the refresh, and the refresh before the properties are
  // used, so that the formats they read with are the European ones.
  TUserRegionalSettings Region(EuropeanSettings(), EuropeanItems());
  FormatControllerInstance()->Refresh();
  TcxDateEditProperties P(nullptr);
  P.SetInputKind(ikStandard);
  const TValidated R = Validate(&P, nullptr, "5-6-2024");
  ASSERT_FALSE(R.Error);
  // Day first, 5-6-2024 is 5 June; a month-first reading would give 6 May and fail here.
  EXPECT_DOUBLE_EQ(R.Value.AsDouble(), When(2024, 6, 5));
  EXPECT_TRUE(Validate(&P, nullptr, "31-2-2024").Error);
}

TEST_F(DateEditTest, TheDateKindKeepsTheTimeOfDayOnlyWithSaveTime) {
  // The typed text holds no time, so the 14:30 expected after the commit can only come from this
  // earlier value.
  DateText->SetDate(When(2024, 5, 5, 14, 30));
  TypeInto(DateText, "5/6/2024");
  Focus(Calc);
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2024, 5, 6, 14, 30));
  DateText->GetProperties()->SetSaveTime(false);
  // The time is put back so that the second half also starts from 14:30; midnight afterwards then
  // shows that switching SaveTime off dropped it.
  DateText->SetDate(When(2024, 5, 5, 14, 30));
  TypeInto(DateText, "5/7/2024");
  Focus(Calc);
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2024, 5, 7));
}

TEST_F(DateEditTest, AnEmptiedDateIsNoDateEvenWithAKeptTime) {
  for (TcxDateEdit* E : {DateE, DateText, DateMask}) {
    SCOPED_TRACE(E->GetName());
    E->SetDate(When(2024, 5, 5, 14, 30));
    Focus(E);
    E->SelectAll();
    Key(VK_DELETE);
    Focus(Calc);
    // An emptied field has to be empty in each form a caller can ask for: a Null edit value,
    // NullDate as the date, and no saved time. A leftover 14:30 would otherwise turn the empty
    // field into a value.
    EXPECT_TRUE(VarIsNull(E->GetEditValue())) << VarToStr(E->GetEditValue());
    EXPECT_EQ(E->GetDate(), NullDate);
    EXPECT_EQ(E->SavedTime(), 0);
  }
}

TEST_F(DateEditTest, AnUnreadableTextFollowsDateOnError) {
  struct TCase {
    TDateOnError Rule;
    bool Error;
    double Date;  // NullDate for none
  };
  // For the same nonsense, deNoChange reports an error and keeps 2 January, deNull accepts it as
  // no date, and deToday accepts it as 15 May.
  const TCase Cases[] = {
      {deNoChange, true, When(2024, 1, 2)},
      {deNull, false, NullDate},
      {deToday, false, When(2024, 5, 15)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Rule));
    DateText->GetProperties()->SetSaveTime(false);
    DateText->GetProperties()->SetDateOnError(C.Rule);
    DateText->SetDate(When(2024, 1, 2));
    Focus(DateText);
    DateText->SelectAll();
    TypeText("nonsense");
    const bool Valid = DateText->ValidateEdit(false);
    EXPECT_EQ(!Valid, C.Error);
    if (C.Error) {
      EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2024, 1, 2));
    } else {
      EXPECT_DOUBLE_EQ(DateText->GetDate(), C.Date);
    }
    // The nonsense is removed before the focus moves, since under deNoChange it would still be an
    // unreadable text when the editor is left. Each row thus starts from an editor with nothing
    // pending.
    DateText->SetText("");
    Focus(Calc);
  }
}

// The same bounds act differently by route: a typed 3/3/2021 is an error with its own message,
// while SetDate moves 1 June 2019 up to the minimum and 1 June 2030 down to the maximum without
// complaint.
TEST_F(DateEditTest, TheBoundsRefuseTypedDatesAndClampDatesSetInCode) {
  TcxDateEditProperties* P = DateText->GetProperties();
  P->SetMinDate(When(2020, 1, 1));
  P->SetMaxDate(When(2020, 12, 31));
  const TValidated Out = Validate(P, DateText, "3/3/2021");
  EXPECT_TRUE(Out.Error);
  EXPECT_EQ(Out.Message, cxGetResourceString(cxSEditValueOutOfBounds));
  EXPECT_FALSE(Validate(P, DateText, "3/3/2020").Error);
  DateText->SetDate(When(2019, 6, 1));
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2020, 1, 1));
  DateText->SetDate(When(2030, 6, 1));
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2020, 12, 31));
  // Inverted bounds bind nothing.
  P->SetMinDate(When(2021, 1, 1));
  P->SetMaxDate(When(2020, 1, 1));
  // With the minimum a year after the maximum no date could satisfy both, so the pair counts as no
  // bounds at all: both the typed 2025 date and the 2030 date set in code pass unchanged.
  EXPECT_FALSE(P->HasValueBounds());
  EXPECT_FALSE(Validate(P, DateText, "3/3/2025").Error);
  DateText->SetDate(When(2030, 6, 1));
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2030, 6, 1));
}

TEST_F(DateEditTest, TheDefaultsFollowTheKind) {
  TcxDateEditProperties P(nullptr);
  EXPECT_EQ(P.GetInputKind(), ikRegExpr);
  EXPECT_EQ(P.GetDateButtons(), (TDateButtons{btnClear, btnToday}));
  // Until an input kind is assigned, it is derived from the calendar kind, so this one call moves
  // it from ikRegExpr to ikMask and swaps the Today button for Now.
  P.SetKind(ckDateTime);
  EXPECT_EQ(P.GetInputKind(), ikMask);
  EXPECT_EQ(P.GetDateButtons(), (TDateButtons{btnClear, btnNow}));
  EXPECT_EQ(P.GetMaskKind(), emkStandard);
  // Assigning the input kind ends that link. Going back to ckDate would otherwise bring ikRegExpr
  // back.
  P.SetInputKind(ikStandard);
  P.SetKind(ckDate);
  EXPECT_EQ(P.GetInputKind(), ikStandard) << "an assigned kind stays";
  EXPECT_FALSE(P.IsMasked());
}

TEST_F(DateEditTest, WhatTheTextShowsOfAValue) {
  TcxDateEditProperties* P = DateText->GetProperties();
  // PrepareDisplayValue writes its result into the second argument; the flag selects the text for
  // a focused editor, which can differ from the one shown at rest.
  auto Text = [&](TcxCustomDateEditProperties* Q, const Variant& V, bool Focused) {
    Variant D;
    Q->PrepareDisplayValue(V, D, Focused);
    return VarToStr(D);
  };
  const Variant WithTime = Variant::FromDate(When(2024, 5, 5, 14, 30));
  EXPECT_EQ(Text(P, WithTime, false), "5/5/2024 2:30:00 PM");
  P->SetShowTime(false);
  EXPECT_EQ(Text(P, WithTime, false), "5/5/2024");
  EXPECT_EQ(Text(P, Null(), false), "");
  // A value that is no date shows nothing rather than failing the paint.
  EXPECT_EQ(Text(P, Variant(AnsiString("no date")), false), "");
  // An empty date-time field shows its time as zeros.
  const AnsiString Empty = DateTime->GetProperties()->GetEmptyText(true);
  EXPECT_NE(Empty.find("00"), AnsiString::npos) << Empty;
  // Once focused, the editor itself must show the same empty text that its properties report for
  // the focused state.
  Focus(DateTime);
  EXPECT_EQ(DateTime->GetText(), Empty);
}

// A value that is no date of the calendar (a text that reads as none, a
// number before its first or after its last day) shows as no text rather
// than failing: a host painting it as a cell and the editor holding it go
// on, and the editor still takes the next typed date.
TEST_F(DateEditTest, AValueThatIsNoDateShowsNothingAndFailsNoPaint) {
  TcxDateEditProperties* P = DateText->GetProperties();
  // As day numbers, 1e7 lies far beyond 31 December 9999 (2958465) and -1e7 far before 1 January
  // 100 (-657434), so neither can be broken down into a year, month and day.
  const Variant Values[] = {Variant(AnsiString("no date")), Variant(1e7), Variant(-1e7)};
  for (const Variant& V : Values) {
    SCOPED_TRACE(VarToStr(V));
    // This follows a host painting a cell without an editor window: view data and view info come
    // from the properties, the layout is computed first, then the value is put in, and only then
    // is it drawn, here onto a bitmap.
    std::unique_ptr<TcxCustomEditViewData> Data = P->CreateViewData(DateText->GetStyle(), /*AIsInplace=*/true);
    std::unique_ptr<TcxCustomEditViewInfo> Info = P->CreateViewInfo();
    TBitmap B;
    B.SetSize(120, 22);
    TcxCanvas C(B.Canvas());
    Data->ComputeViewInfo(&C, TRect{0, 0, 120, 22}, TPoint{-1, -1}, 0, TShiftState(), Info.get(), false);
    EXPECT_NO_THROW(Data->DisplayValueToViewInfo(&C, V, Info.get()));
    EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Info.get())->Text, "");
    EXPECT_NO_THROW(Info->DrawOn(&C));
    EXPECT_NO_THROW(P->CompareDisplayValues(V, Null()));
    EXPECT_NO_THROW(DateText->SetEditValue(V));
    Pump();
    EXPECT_EQ(DateText->GetText(), "");
  }
  // The editor still holds the last bad value at this point. The exact comparison also shows that
  // no stray time of day from it was joined to the typed date.
  TypeInto(DateText, "5/6/2024");
  Focus(Calc);
  EXPECT_DOUBLE_EQ(DateText->GetDate(), When(2024, 5, 6));
}

TEST_F(DateEditTest, ThePopupOpensOnTheDateAndTheKeysMoveAndCommitIt) {
  // The log records the reason of each close, which is how the test tells an accepted popup from a
  // cancelled one.
  Log.Bind(DateE->GetProperties());
  DateE->SetDate(When(2024, 1, 31));
  Open(DateE);
  ASSERT_TRUE(DateE->GetDroppedDown());
  TcxPopupCalendar* C = DateE->Calendar();
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), When(2024, 1, 31));
  struct TStep {
    WORD Key;
    bool Ctrl;
    double Date;
  };
  // The rows form a chain, each starting from the date the previous one left, so their order
  // matters. Page Up from 29 February gives 29 January, not the 31st: the day lost to clamping is
  // not remembered. Home and End move within the week, and with Ctrl within the month.
  const TStep Steps[] = {
      {VK_NEXT, false, When(2024, 2, 29)},   // the day clamped to February's length
      {VK_PRIOR, false, When(2024, 1, 29)},
      {VK_RIGHT, false, When(2024, 1, 30)},
      {VK_DOWN, false, When(2024, 2, 6)},
      {VK_UP, false, When(2024, 1, 30)},
      {VK_LEFT, false, When(2024, 1, 29)},
      {VK_END, true, When(2024, 1, 31)},
      {VK_HOME, true, When(2024, 1, 1)},
      {VK_END, false, When(2024, 1, 6)},     // Saturday ends a week that starts on Sunday
      {VK_HOME, false, When(2023, 12, 31)},
  };
  for (const TStep& S : Steps) {
    sxtest::Key(S.Key, S.Ctrl);
    Pump();
    EXPECT_DOUBLE_EQ(C->GetSelectDate(), S.Date) << S.Key;
  }
  Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_EQ(Log.Last(), pcrAccept);
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), When(2023, 12, 31));
  // Esc leaves the value alone.
  Open(DateE);
  // This moves the selection in the calendar to 1 January 2024; the editor must still hold 31
  // December after Esc, so the selection alone does not write the value.
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_EQ(Log.Last(), pcrCancel);
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), When(2023, 12, 31));
}

TEST_F(DateEditTest, TheButtonsPickTodayNowOrNoDateAndAccept) {
  Log.Bind(DateE->GetProperties());
  DateE->SetDate(When(2020, 3, 3));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  ASSERT_TRUE(C->Button(cbToday)->GetVisible());
  ASSERT_TRUE(C->Button(cbClear)->GetVisible());
  // The visible buttons are the defaults of the ckDate kind, Clear and Today; Now belongs to the
  // date-and-time kind checked further down.
  EXPECT_FALSE(C->Button(cbNow)->GetVisible());
  ClickAt(C->Button(cbToday), {5, 5});
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_EQ(Log.Last(), pcrAccept);
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), When(2024, 5, 15));
  Open(DateE);
  // The editor keeps its calendar between openings, so the pointer taken at the first one is still
  // used here.
  ClickAt(C->Button(cbClear), {5, 5});
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_EQ(Log.Last(), pcrAccept);
  EXPECT_TRUE(VarIsNull(DateE->GetEditValue()));
  EXPECT_EQ(C->Clock()->GetTime(), 0);
  // The date-and-time kind: Now takes the clock's moment.
  Open(DateTime);
  TcxPopupCalendar* T = DateTime->Calendar();
  ASSERT_TRUE(T->Button(cbNow)->GetVisible());
  EXPECT_TRUE(T->TimeEdit()->GetVisible());
  EXPECT_TRUE(T->Clock()->GetVisible());
  ClickAt(T->Button(cbNow), {5, 5});
  Pump();
  EXPECT_FALSE(DateTime->GetDroppedDown());
  // Time passes between the click and this check, so the two moments may differ by up to one
  // second, 1/86400 of a day.
  EXPECT_NEAR(DateTime->GetDate(), Now(), 1.0 / 86400);
}

TEST_F(DateEditTest, AClickOnADayPicksItAndClosesThePopup) {
  DateE->SetDate(When(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  // 20 May 2024 is a Monday: row 3, column 1 of the grid.
  const TRect Cell = C->CellRect(1, 3);
  // Columns and rows count from 0 and weeks start on Sunday. 1 May 2024 is a Wednesday, so row 0
  // begins on 28 April; three weeks and one day later is 20 May.
  EXPECT_DOUBLE_EQ(C->DateAt(1, 3), When(2024, 5, 20));
  ClickAt(C, {(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2});
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), When(2024, 5, 20));
}

// Typed texts, their near misses and nonsense, through the conversion and
// the validation of each input kind, the date and date-and-time kinds and
// both regions: no exception escapes, and what is taken is a date of the
// calendar's years within the bounds.
TEST_F(DateEditTest, TypedTextsNeverGiveADateOutsideTheRangeOrAnEscapingError) {
  const char* const Seeds[] = {
      "5/6/2024", "12/31/9999", "1/1/0100", "1/1/99", "1/1/100", "1/1/10000", "2/31/2024", "31-2-2024",
      "today+99999999", "eom-3", "05/06/2024 14:30:00", "12:00:00 AM", "0/0/0", "-1/-1/-1", "99999999999999999999",
      "1e308", "", "  /  /    ", "\x01\xff", "today-2958466",
  };
  // Counts the accepted dates, so that the test cannot pass merely because each text was refused.
  int Taken = 0;
  for (bool European : {false, true}) {
    std::unique_ptr<TUserRegionalSettings> Region;
    // Held by pointer so that the European settings exist only during the second pass; the refresh
    // after it rebuilds the formats for either region.
    if (European) Region = std::make_unique<TUserRegionalSettings>(EuropeanSettings(), EuropeanItems());
    FormatControllerInstance()->Refresh();
    for (TcxCalendarKind Kind : {ckDate, ckDateTime})
      for (TcxInputKind Input : {ikStandard, ikMask, ikRegExpr})
        for (bool Bounds : {false, true}) {
          TcxDateEditProperties P(nullptr);
          P.SetKind(Kind);
          P.SetInputKind(Input);
          // Unreadable texts stay errors under this rule. With deToday they would be accepted as
          // today, and an accepted date would say nothing about how its text was read.
          P.SetDateOnError(deNoChange);
          if (Bounds) {
            P.SetMinDate(When(1900, 1, 1));
            P.SetMaxDate(When(2100, 12, 31));
          }
          FeedMutations(Seeds, 70, 6, "0123456789/-:. APMtodayeom+", [&](const std::string& S) {
            SCOPED_TRACE(S);
            Variant V;
            EXPECT_NO_THROW(V = P.TextToDateValue(S));
            // A text that gives no date must come back as Null. NullDate wrapped in a variant
            // would look like a real value to the caller, hence the second condition below.
            if (!VarIsNull(V)) {
              const double D = V.AsDouble();
              EXPECT_TRUE(IsValidCalendarDate(D) && D != NullDate) << D;
            }
            TValidated R;
            EXPECT_NO_THROW(R = Validate(&P, nullptr, S));
            // Acceptance alone does not mean a date, as an emptied field is valid too, so the type
            // is checked before the value is read as a number. The bounds are checked here and not
            // on the conversion above, since they belong to validation.
            if (!R.Error && VarType(R.Value) == varDate) {
              ++Taken;
              const double D = R.Value.AsDouble();
              EXPECT_TRUE(IsValidCalendarDate(D));
              if (Bounds) {
                EXPECT_GE(D, When(1900, 1, 1));
                EXPECT_LE(D, When(2100, 12, 31));
              }
            }
            // The raw text is also passed as a stored value, because display has to cope with a
            // value that was never validated.
            Variant Shown;
            EXPECT_NO_THROW(P.PrepareDisplayValue(Variant(AnsiString(S)), Shown, true));
          });
        }
  }
  EXPECT_GT(Taken, 0);
}

namespace {
// The handler only records what it is shown and leaves value, message and error flag alone, so the
// outcome the test sees is the editor's own.
struct TValidateSpy : TObject {
  std::vector<std::string> Seen;
  void Validate(TObject*, Variant& ADisplayValue, AnsiString&, bool&) { Seen.push_back(VarToStr(ADisplayValue)); }
};
}  // namespace

TEST_F(DateEditTest, AnOnValidateHandlerSeesTheDateInItsDisplayFormAndDateOnErrorStandsAside) {
  TValidateSpy Spy;
  TcxDateEditProperties* P = DateText->GetProperties();
  P->OnValidate = TcxEditValidateEvent(&Spy, &TValidateSpy::Validate);
  // Without a handler this rule would accept the nonsense below as no date; it is set so that the
  // error there can be put down to the handler's presence.
  P->SetDateOnError(deNull);
  const TValidated Good = Validate(P, DateText, "tomorrow");
  EXPECT_FALSE(Good.Error);
  ASSERT_EQ(Spy.Seen.size(), 1u);
  EXPECT_EQ(Spy.Seen[0], "5/16/2024") << "normalised before the handler";
  const TValidated Bad = Validate(P, DateText, "nonsense");
  EXPECT_TRUE(Bad.Error) << "with a handler an unreadable text stays an error";
  EXPECT_EQ(Bad.Message, cxGetResourceString(cxSDateInvalid));
}

// Digits typed into the time of the date-time mask are corrected as the
// time edit corrects them: a digit that cannot start the part starts it
// padded with a zero; letters are refused.
TEST_F(DateEditTest, TypedTimePartsOfTheDateTimeMaskAreCorrectedAsInTheTimeEdit) {
  TcxDateEditProperties* P = DateTime->GetProperties();
  ASSERT_EQ(P->GetInputKind(), ikMask);
  struct TCase {
    int Part;  // 0 hour, 1 minute, 3 the half of the day
    const char* Keys;
    const char* Shows;  // the part afterwards
  };
  const TCase Cases[] = {
      {0, "7", "07"},  // too big to start a 12-hour hour: "07"
      {0, "11", "11"},
      {1, "4", "40"},  // a fitting first digit is kept
      {1, "7", "07"},  // 7 cannot start a minute
      {1, "x", "00"},  // letters never enter a time part
      {3, "p", "PM"},
      {3, "a", "AM"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Keys);
    // Midnight gives each row the same start, 12:00:00 AM. Typing 4 at the minutes then replaces
    // the first digit of 00 and shows 40, while a refused letter leaves 00.
    DateTime->SetDate(When(2024, 5, 15));
    Focus(DateTime);
    const AnsiString Before = DateTime->GetText();
    int Start = 0, Length = 0;
    // Searches the shown text, with positions from 1, for the first character that belongs to the
    // wanted part. Start remains 0 if there is none, and the assertion after the loop stops the
    // test before anything is typed in the wrong place.
    for (int I = 1; I <= int(Before.size()) && !Start; ++I) {
      TcxTimeEditTimePartInfo Part;
      if (P->GetTimePartAt(I, Part) && Part.Part == C.Part) {
        Start = Part.Start;
        // The half of the day is compared as the two letters of AM or PM, whatever length is
        // reported for that part.
        Length = C.Part == 3 ? 2 : Part.Length;
      }
    }
    ASSERT_GT(Start, 0) << Before;
    // Part positions count from 1 and the caret from 0, hence the step back; the same shift
    // applies to the substring below.
    DateTime->SetSelStart(Start - 1);
    DateTime->SetSelLength(0);
    TypeText(C.Keys);
    EXPECT_EQ(DateTime->GetText().substr(size_t(Start - 1), size_t(Length)), C.Shows) << DateTime->GetText();
    Focus(DateE);
  }
}

// Outside programs read and write the date through the window's text: they
// read the value's text and write a date, not a masked string.
TEST_F(DateEditTest, WindowTextMessagesReadTheShownDateAndWriteADate) {
  struct TCase {
    const char* Name;
    const char* Sent;
    bool Taken;
  };
  const TCase Cases[] = {
      {"DateEditMask", "3/4/2024", true},
      {"DateEdit", "3/4/2024", true},
      {"DateEditText", "3/4/2024", true},
      {"DateEditText", "no date", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + C.Sent);
    auto* E = sxtest::Named<TcxDateEdit>(Form.get(), C.Name);
    E->SetDate(When(2024, 5, 15));
    // The reply tells the sending program whether its text was taken: nonzero for a date, zero for
    // a refused text, which must leave the former date standing.
    const LRESULT R = SendMessageA(E->Handle(), WM_SETTEXT, 0, LPARAM(C.Sent));
    EXPECT_EQ(R != 0, C.Taken);
    if (C.Taken) {
      EXPECT_DOUBLE_EQ(E->GetDate(), When(2024, 3, 4));
      EXPECT_EQ(VarType(E->GetEditValue()), varDate) << "a date, not the masked text";
    } else {
      EXPECT_DOUBLE_EQ(E->GetDate(), When(2024, 5, 15));
    }
    char Buf[64] = {};
    // WM_GETTEXT answers with the number of characters copied, without the terminating zero, so it
    // must equal the length of the display text.
    const LRESULT N = SendMessageA(E->Handle(), WM_GETTEXT, sizeof Buf, LPARAM(Buf));
    AnsiString Current;
    E->CurrentDisplayText(Current);
    EXPECT_EQ(AnsiString(Buf), Current);
    EXPECT_EQ(N, LRESULT(Current.size()));
  }
}

// A date edit read from a form description keeps the stored date: the
// masked text it holds while loading never replaces it.
TEST_F(DateEditTest, ADateEditReadFromADescriptionKeepsItsDate) {
  for (TcxDateEdit* E : {DateMask, DateE, DateTime}) {
    SCOPED_TRACE(E->GetName());
    E->SetDate(When(2024, 5, 10, 14, 30));
    // The copy is compared with what the editor really holds after SetDate, time of day included,
    // so the test judges the round trip through the description and nothing before it.
    const TDateTime Stored = E->GetDate();
    const AnsiString Text = ComponentToText(E);
    auto* Copy = new TcxDateEdit(Form.get());
    TextToComponent(Text, Copy);
    EXPECT_DOUBLE_EQ(Copy->GetDate(), Stored) << Text;
    delete Copy;
  }
}

namespace {
// Gives the test a way to put an editor into the design state without a form designer.
class TDesignedDateEdit : public TcxDateEdit {
public:
  using TcxDateEdit::TcxDateEdit;
  void Design() { SetState(csDesigning, true); }
};
}  // namespace

// Bounds given at design time pull a stored date into them; at run time a
// stored value is left for validation to judge.
TEST_F(DateEditTest, BoundsSetAtDesignTimePullTheDateIntoThem) {
  struct TCase {
    bool Designing;
    // A bound of 0 leaves that side open. In the first row a real maximum of day 0 would lie below
    // the minimum and make the pair bind nothing, yet the date is pulled up to 1 January 2020.
    TDateTime Min, Max, Value, Want;
  };
  const TCase Cases[] = {
      {true, When(2020, 1, 1), 0, When(2019, 6, 1), When(2020, 1, 1)},
      {true, 0, When(2020, 12, 31), When(2021, 6, 1), When(2020, 12, 31)},
      {true, When(2020, 1, 1), When(2020, 12, 31), When(2020, 6, 1), When(2020, 6, 1)},
      {false, When(2020, 1, 1), 0, When(2019, 6, 1), When(2019, 6, 1)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Designing ? "designing" : "running");
    auto* E = new TDesignedDateEdit(Form.get());
    E->SetParent(Form.get());
    // The order matters: the design state and the stored value must be there before the bounds,
    // because it is the setting of a bound that pulls the value in. The running editor goes
    // through the same steps and keeps 1 June 2019.
    if (C.Designing) E->Design();
    E->SetEditValue(Variant::FromDate(C.Value));
    E->GetProperties()->SetMinDate(C.Min);
    E->GetProperties()->SetMaxDate(C.Max);
    EXPECT_DOUBLE_EQ(E->GetDate(), C.Want);
    delete E;
  }
}
