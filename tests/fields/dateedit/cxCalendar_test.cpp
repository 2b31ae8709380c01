/*
 * Exercises the popup calendar of the date editors: its grid of days, the stepping of months and
 * years, the month list, the time area and the ways a date is accepted or abandoned. A typical
 * test gives an editor a date, opens the popup, acts by mouse, key or direct call, and compares
 * the selected date, the first shown date and whether the popup is still open. Selected day and
 * shown month are separate states, so one may move while the other stays. Screen pixels are
 * compared for the looks, with "today" fixed by the fixture at 15 May 2024.
 */
#include "DateEditTest.h"

#include <cmath>

#include "controls/ControlsTestSupport.h"
#include "fields/engines/RegionalSettings.h"
#include "fields/masks/cxDateUtils.h"
#include "fields/masks/cxFormats.h"
#include "platform/rtl/CodePages.h"
#include "support/TestFiles.h"

namespace {
TDateTime Day(int Y, int M, int D) { return EncodeDate(Word(Y), Word(M), Word(D)); }
TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
}  // namespace

using CalendarTest = DateEditTest;

TEST_F(CalendarTest, TheFirstRowStartsOnTheFirstDayOfTheWeek) {
  // The grid can be asked without opening the popup, so this test never shows it.
  TcxPopupCalendar* C = DateE->Calendar();
  struct TCase {
    TDateTime First;
    TDateTime FirstCell;
  };
  const TCase Cases[] = {
      // September 2024 begins on a Sunday: the last week of August comes first.
      {Day(2024, 9, 1), Day(2024, 8, 25)},
      {Day(2024, 5, 1), Day(2024, 4, 28)},
      // January of year 100 has no month before it.
      {Day(100, 1, 1), Day(99 + 1, 1, 1) - 5},
  };
  for (const TCase& K : Cases) {
    C->SetFirstDate(K.First);
    // DateAt takes the column, then the row. The grid is six weeks of seven days, so the last cell
    // is 41 days after the first: 25 August 2024 leads to 5 October.
    EXPECT_DOUBLE_EQ(C->DateAt(0, 0), K.FirstCell);
    EXPECT_DOUBLE_EQ(C->GetLastVisibleDate(), K.FirstCell + 41);
  }
  C->SetFirstDate(Day(100, 1, 1));
  // 1 January 100 was a Friday: five cells before it are no dates.
  EXPECT_FALSE(IsValidCalendarDate(C->DateAt(0, 0)));
  EXPECT_DOUBLE_EQ(C->DateAt(5, 0), Day(100, 1, 1));
}

TEST_F(CalendarTest, WithMondayFirstTheWeekKeysFollowTheRegion) {
  TUserRegionalSettings Region(EuropeanSettings(), EuropeanItems());
  FormatControllerInstance()->Refresh();
  // 1 is Monday here, while the locale item LOCALE_IFIRSTDAYOFWEEK counts Monday as 0.
  ASSERT_EQ(FormatControllerInstance()->StartOfWeek(), 1);
  DateText->SetDate(Day(2024, 5, 15));
  Open(DateText);
  TcxPopupCalendar* C = DateText->Calendar();
  C->SetFirstDate(Day(2024, 7, 1));  // a Monday
  // A month that begins on the first day of the week still gets a whole week of the month before:
  // 1 July moves to the second row and 24 June takes the first cell.
  EXPECT_DOUBLE_EQ(C->DateAt(0, 0), Day(2024, 6, 24));
  // Home and End work on the week of the selected day, not on the shown month. The calendar shows
  // July, but the selection is still Wednesday 15 May, so they reach 13 and 19 May.
  Key(VK_HOME);
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(2024, 5, 13));
  Key(VK_END);
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(2024, 5, 19));
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, StepsPastTheYearRangeDoNothing) {
  DateE->SetDate(Day(100, 1, 20));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  // Page Up would lead to December of year 99, outside the calendar. The step is dropped whole:
  // neither the selected day nor the shown month moves.
  Key(VK_PRIOR);
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(100, 1, 20));
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(100, 1, 1));
  // Arrows 0 and 1 step a month back and on, arrows 2 and 3 a year back and on.
  for (int Arrow : {0, 2}) {
    C->StepShownMonth(Arrow);
    EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(100, 1, 1));
  }
  C->SetSelectDate(Day(9999, 12, 20));
  Key(VK_NEXT);
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(9999, 12, 20));
  // The shown month has followed the selection to December 9999, and a further year would be
  // 10000, so it stays.
  C->StepShownMonth(3);
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(9999, 12, 1));
  // Dates outside are never taken.
  C->SetSelectDate(Day(99, 12, 31));
  C->SetFirstDate(Day(99, 12, 31));
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(9999, 12, 20));
  // Parts that form no date, whether by the day or by the year, give one fixed marker value
  // instead of an exception.
  EXPECT_EQ(DateFromParts(2024, 2, 30), -699999);
  EXPECT_EQ(DateFromParts(10000, 1, 1), -699999);
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, TheArrowsAndTheWheelStepMonthsAndYears) {
  DateE->SetDate(Day(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  struct TCase {
    int Arrow;
    TDateTime First;
  };
  // The order matters, since each click starts from the month the last one left: May, June, May,
  // May 2025 and back to May 2024.
  const TCase Cases[] = {{1, Day(2024, 6, 1)}, {0, Day(2024, 5, 1)}, {3, Day(2025, 5, 1)}, {2, Day(2024, 5, 1)}};
  for (const TCase& K : Cases) {
    ClickAt(C, Centre(C->ArrowRect(K.Arrow)));
    EXPECT_DOUBLE_EQ(C->GetFirstDate(), K.First) << K.Arrow;
  }
  // A held arrow repeats every 200 ms.
  Press(C, Centre(C->ArrowRect(1)));
  // The press itself makes one step and 410 ms leave room for two repeats, at 200 and 400 ms: May
  // becomes August.
  Wait(410);
  Release(C, Centre(C->ArrowRect(1)));
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(2024, 8, 1));
  // A notch up goes back and a notch down goes on; the text under the pointer decides between year
  // and month.
  sxtest::WheelAt(C, Centre(C->YearTextRect()).X, Centre(C->YearTextRect()).Y, 120);
  Pump();
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(2023, 8, 1));
  sxtest::WheelAt(C, Centre(C->MonthTextRect()).X, Centre(C->MonthTextRect()).Y, -120);
  Pump();
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(2023, 9, 1));
  EXPECT_TRUE(DateE->GetDroppedDown()) << "navigation keeps the popup";
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, TheMonthListWithYearsScrollsWhileDraggedBelowIt) {
  DateE->SetDate(Day(9999, 3, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  TMonthListBox* L = C->MonthList();
  Press(C, Centre(C->MonthTextRect()));
  ASSERT_TRUE(L->GetVisible());
  EXPECT_TRUE(L->ShowsYears());
  EXPECT_EQ(L->ItemCount(), 7);
  // The top index is an offset in months from the shown one. From -3, seven items run from
  // December 9998 to June 9999, with March in the middle.
  EXPECT_EQ(L->TopIndex(), -3);
  // Three item heights below its bottom: every 50 ms.
  const TPoint Below = L->ClientToScreen({5, L->ClientHeight() + 3 * L->ItemHeight() + 1});
  D().MouseMove(Below.X, Below.Y);
  Pump();
  EXPECT_EQ(L->ScrollTimer()->GetInterval(), 50u);
  // December is six steps away, about 300 ms at this interval. The longer wait would let a missing
  // stop run past the last year.
  Wait(1000);
  int Y, M;
  L->ItemDate(L->ItemCount() - 1, Y, M);
  EXPECT_EQ(Y, 9999);
  EXPECT_EQ(M, 12) << "the scrolling stops at December 9999";
  // Back over an item and release: the calendar shows that month.
  const TPoint Item = L->ClientToScreen({5, 1 + L->ItemHeight() / 2});
  D().MouseMove(Item.X, Item.Y);
  Pump();
  // The item's month is read before the release, because the release closes the list. With
  // December 9999 last, the first of the seven items is June.
  L->ItemDate(0, Y, M);
  D().MouseUp(Item.X, Item.Y);
  Pump();
  EXPECT_FALSE(L->GetVisible());
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(Y, M, 1));
  EXPECT_TRUE(DateE->GetDroppedDown());
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, EscClosesOnlyTheTwelveMonthListButTheWholePopupWithYears) {
  DateE->GetProperties()->SetYearsInMonthList(false);
  DateE->SetDate(Day(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  // The twelve-month list stays open after a whole click, unlike the list with years in the test
  // above, which a release over an item closes.
  ClickAt(C, Centre(C->MonthTextRect()));
  ASSERT_TRUE(C->MonthList()->GetVisible());
  EXPECT_EQ(C->MonthList()->ItemCount(), 12);
  Key(VK_ESCAPE);
  EXPECT_FALSE(C->MonthList()->GetVisible());
  EXPECT_TRUE(DateE->GetDroppedDown());
  Key(VK_ESCAPE);
  EXPECT_FALSE(DateE->GetDroppedDown());
}

TEST_F(CalendarTest, TheCalendarInEachLookAndFeel) {
  struct TCase {
    TcxLookAndFeelKind Kind;
    const char* Name;
  };
  const TCase Cases[] = {{lfStandard, "calendar-standard.png"},
                         {lfFlat, "calendar-flat.png"},
                         {lfUltraFlat, "calendar-ultraflat.png"},
                         {lfOffice11, "calendar-office11.png"}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    DateE->GetStyle()->GetLookAndFeel()->SetKind(K.Kind);
    DateE->SetDate(Day(2024, 5, 10));
    Open(DateE);
    ASSERT_TRUE(DateE->GetDroppedDown());
    TcxPopupCalendar* C = DateE->Calendar();
    // The pointer is moved off first, since a header part under it turns hot and could change the
    // sampled pixels.
    MouseAway();
    const TRect R = DateE->PopupWindow()->BoundsRect();
    EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath(std::string("fields-") + K.Name), &R));
    // Chosen pixels: the selected day, today's frame, a plain day, the
    // header and an arrow.
    const TRect Sel = C->CellRect(5, 1);  // Friday 10 May
    const TRect Today = C->CellRect(3, 2);  // Wednesday 15 May
    const TPoint Points[] = {
        C->ClientToScreen({Sel.Left + 2, Sel.Top + 2}), C->ClientToScreen({Today.Left, Today.Top + 3}),
        C->ClientToScreen({C->CellRect(1, 4).Left + 1, C->CellRect(1, 4).Top + 1}),
        C->ClientToScreen({C->HeaderRect().Left + 2, C->HeaderRect().Top + 3}),
        C->ClientToScreen(Centre(C->ArrowRect(0)))};
    // The header face and the selected day take the painter's own colours
    // (the Office 2003 look has its own; the others the system's).
    auto Pixel = [&](const TPoint& P) {
      // The mask keeps the three colour bytes, so that the value can be compared with a COLORREF.
      return COLORREF(D().ScreenPixel(P.X, P.Y) & 0xFFFFFF);
    };
    TcxLookAndFeelPainterClass Painter = C->CalendarPainter();
    EXPECT_EQ(Pixel(C->ClientToScreen({C->MonthTextRect().Left + 1, C->MonthTextRect().Top + 1})),
              ColorToRGB(K.Kind == lfOffice11 ? Painter->DefaultColor26() : clBtnFace))
        << "header";
    EXPECT_EQ(Pixel(Points[0]), ColorToRGB(Painter->DefaultColor27())) << "selected day";
    // Without this the check before it could pass on the plain system highlight; the Office look
    // must really differ from it.
    if (K.Kind == lfOffice11) {
      EXPECT_NE(ColorToRGB(Painter->DefaultColor27()), ColorToRGB(clHighlight));
    }
    std::vector<sxtest::TGoldenPoint> InR;
    // Golden points count from the picture's corner, so the popup's screen position is taken off.
    for (const TPoint& P : Points) InR.emplace_back(P.X - R.Left, P.Y - R.Top);
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("fields/dateedit/") + K.Name), R, InR);
    Key(VK_ESCAPE);
  }
  // The date-and-time kind with its clock.
  DateTime->SetDate(Day(2024, 5, 10) + EncodeTime(4, 50, 15, 0));
  Open(DateTime);
  ASSERT_TRUE(DateTime->GetDroppedDown());
  const TRect R = DateTime->PopupWindow()->BoundsRect();
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-calendar-datetime.png"), &R));
  Key(VK_ESCAPE);
}

// The time area: the time edit as wide as an editor of its kind needs for
// midnight plus a digit, the clock a square above it, as far below the
// header as above the time edit, and as far from the right edge less the
// outer margin. It holds on the first opening after the kind changed (the
// calendar grew) and stays on the next.
TEST_F(CalendarTest, TheTimeAreaFitsTheClockAboveATimeEditSizedForMidnight) {
  for (TcxDateEdit* E : {DateTime, DateE}) {
    SCOPED_TRACE(E->GetName());
    E->GetProperties()->SetKind(ckDateTime);
    for (int Opening = 0; Opening < 2; ++Opening) {
      SCOPED_TRACE(Opening);
      Open(E);
      ASSERT_TRUE(E->GetDroppedDown());
      TcxPopupCalendar* C = E->Calendar();
      TcxTimeEdit* T = C->TimeEdit();
      TcxClock* K = C->Clock();
      // The bitmap only lends a canvas for measuring text in the calendar's font. It is declared
      // before Canvas and so outlives it.
      TBitmap B;
      TcxCanvas Canvas(B.Canvas());
      Canvas.AssignFont(C->GetFont());
      TSize Need{0, 0};
      // Date 0 has no fraction of a day and is therefore midnight, the value the width is sized
      // for.
      GetEditValueSize(T->GetProperties(), &Canvas, T->GetStyle(), false, Variant::FromDate(0),
                       TcxEditSizeProperties(), Need);
      EXPECT_EQ(T->GetWidth(), Need.cx + Canvas.TextWidth("0"));
      EXPECT_EQ(K->GetWidth(), K->GetHeight());
      // The gap is measured here rather than fixed as a number; the same distance must then appear
      // above the clock and to its right.
      const int Gap = T->GetTop() - K->GetTop() - K->GetHeight();
      EXPECT_GT(Gap, 0);
      EXPECT_EQ(K->GetTop() - C->HeaderRect().Top, Gap) << "below the header";
      EXPECT_EQ(C->GetWidth() - C->GetOuterMargins().X - K->GetLeft() - K->GetWidth(), Gap) << "from the right";
      EXPECT_LE(T->GetLeft() + T->GetWidth(), C->GetWidth()) << "inside the calendar";
      EXPECT_LE(C->GetWidth(), E->PopupWindow()->GetWidth()) << "inside the popup";
      if (Opening == 1) {
        const TRect R = E->PopupWindow()->BoundsRect();
        EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-calendar-time-area-" + std::string(E->GetName()) + ".png"), &R));
      }
      Key(VK_ESCAPE);
    }
  }
}

TEST_F(CalendarTest, ADragMovesTheSelectionAndLeavingTheCalendarAbandonsIt) {
  DateE->SetDate(Day(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  // Press on 13 May, drag to 22 May: the selection follows, the month stays.
  Press(C, Centre(C->CellRect(1, 2)));
  MoveTo(C, Centre(C->CellRect(3, 3)));
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(2024, 5, 22));
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(2024, 5, 1));
  // Out of the calendar with the button held: back to the editor's date.
  const TPoint Out{C->GetWidth() + 30, C->GetHeight() / 2};
  MoveTo(C, Out);
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(2024, 5, 10));
  // The button is still held, so coming back picks up the selection again, and releasing over
  // column 4 of row 3 takes 23 May.
  MoveTo(C, Centre(C->CellRect(4, 3)));
  Release(C, Centre(C->CellRect(4, 3)));
  EXPECT_FALSE(DateE->GetDroppedDown()) << "the release accepts";
  // Truncating drops any time of day, so only the day is compared.
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), Day(2024, 5, 23));
}

TEST_F(CalendarTest, TheDateAndTimeKindTakesADayOnADoubleClickWithTheTypedTime) {
  DateTime->SetDate(Day(2024, 5, 10) + EncodeTime(8, 15, 0, 0));
  Open(DateTime);
  TcxPopupCalendar* C = DateTime->Calendar();
  EXPECT_EQ(C->TimeEdit()->GetTabOrder(), 0);
  EXPECT_TRUE(C->TimeEdit()->GetTabStop());
  // A single click only selects.
  ClickAt(C, Centre(C->CellRect(1, 3)));
  EXPECT_TRUE(DateTime->GetDroppedDown());
  EXPECT_DOUBLE_EQ(C->GetSelectDate(), Day(2024, 5, 20));
  const TPoint P = Centre(C->CellRect(2, 3));
  // Time is moved on so that the single click before cannot count as part of the double click.
  AdvanceClock(1000);
  sxtest::DoubleClickAt(C, P.X, P.Y);
  Pump();
  EXPECT_FALSE(DateTime->GetDroppedDown());
  // The day comes from the clicked cell and the time from the time edit. The tolerance of 1e-6
  // days is under a tenth of a second and absorbs the rounding of the day fraction.
  EXPECT_NEAR(DateTime->GetDate(), Day(2024, 5, 21) + EncodeTime(8, 15, 0, 0), 1e-6);
}

TEST_F(CalendarTest, TabPostsThePopupValueOnlyWhenAskedTo) {
  DateE->SetDate(Day(2024, 5, 10));
  DateE->GetProperties()->SetPostPopupValueOnTab(true);
  Open(DateE);
  Key(VK_RIGHT);
  Key(VK_TAB);
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), Day(2024, 5, 11));
  // With the option off, Right selects 12 May but Tab closes the popup without taking it, so the
  // editor keeps the 11 May of the first round.
  DateE->GetProperties()->SetPostPopupValueOnTab(false);
  Open(DateE);
  Key(VK_RIGHT);
  Key(VK_TAB);
  Pump();
  EXPECT_FALSE(DateE->GetDroppedDown());
  EXPECT_DOUBLE_EQ(std::trunc(DateE->GetDate()), Day(2024, 5, 11));
}

TEST_F(CalendarTest, TheDropDownButtonOpensAndClosesThePopup) {
  auto* Combo = sxtest::Named<TcxComboBox>(Form.get(), "ComboBox");
  for (TcxCustomDropDownEdit* E : std::initializer_list<TcxCustomDropDownEdit*>{Combo, Calc, DateE, DateTime}) {
    SCOPED_TRACE(E->GetName());
    const TRect B = E->EditViewInfo()->Buttons.at(0)->Bounds;
    const TPoint P{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
    Focus(E);
    MoveTo(E, P);
    // The press alone opens the popup. The release on the same button must not close it again;
    // that takes the next click.
    Press(E, P);
    EXPECT_TRUE(E->GetDroppedDown()) << "pressed";
    Release(E, P);
    ASSERT_TRUE(E->GetDroppedDown());
    MoveTo(E, P);
    ClickAt(E, P);
    EXPECT_FALSE(E->GetDroppedDown());
  }
}

TEST_F(CalendarTest, AnEditorFreedWithItsPopupOpenLeavesNoWindow) {
  struct TCase {
    const char* Name;
    bool MonthList;
  };
  const TCase Cases[] = {{"CalcEdit", false}, {"DateEdit", false}, {"DateEditMask", true}, {"DateTimeEdit", false}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* E = sxtest::Named<TcxCustomDropDownEdit>(Form.get(), K.Name);
    Open(E);
    ASSERT_TRUE(E->GetDroppedDown());
    // Window handles are noted before the delete, because the objects that hold them go with the
    // editor; IsWindow then asks the system about the bare handles.
    HWND Popup = E->PopupWindow()->Handle();
    HWND List = nullptr;
    if (K.MonthList) {
      TcxPopupCalendar* C = static_cast<TcxCustomDateEdit*>(E)->Calendar();
      // The press is left without a release, so that the editor is deleted while the list is open
      // and the button is down.
      Press(C, Centre(C->MonthTextRect()));
      ASSERT_TRUE(C->MonthList()->GetVisible());
      List = C->MonthList()->Handle();
    }
    delete E;
    Pump();
    Wait(100);
    EXPECT_FALSE(IsWindow(Popup));
    if (List) {
      EXPECT_FALSE(IsWindow(List));
    }
    // Releases the button the month-list case left down, so that the next case starts with it up.
    D().MouseUp(5, 5);
    Pump();
  }
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, AClickInTheTwelveMonthListShowsThatMonth) {
  DateE->GetProperties()->SetYearsInMonthList(false);
  DateE->SetDate(Day(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  ClickAt(C, Centre(C->MonthTextRect()));
  TMonthListBox* L = C->MonthList();
  ASSERT_TRUE(L->GetVisible());
  // The offset counts from the shown month: May less 4 is January.
  EXPECT_EQ(L->TopIndex(), -4) << "January to December of the shown year";
  // The eighth item is August.
  const TPoint Item{L->ClientWidth() / 2, 1 + 7 * L->ItemHeight() + L->ItemHeight() / 2};
  MoveTo(L, Item);
  ClickAt(L, Item);
  EXPECT_FALSE(L->GetVisible());
  EXPECT_DOUBLE_EQ(C->GetFirstDate(), Day(2024, 8, 1));
  EXPECT_DOUBLE_EQ(std::trunc(C->GetSelectDate()), Day(2024, 5, 10)) << "the selection stays";
  EXPECT_TRUE(DateE->GetDroppedDown());
  Key(VK_ESCAPE);
}

TEST_F(CalendarTest, EscInAChangedTimeEditRevertsItBeforeClosing) {
  DateTime->SetDate(Day(2024, 5, 10) + EncodeTime(8, 15, 0, 0));
  Open(DateTime);
  TcxPopupCalendar* C = DateTime->Calendar();
  // The cast is unchecked and relies on a date editor's popup window being of this type.
  auto* W = static_cast<TcxDateEditPopupWindow*>(DateTime->PopupWindow());
  C->TimeEdit()->SetFocus();
  Pump();
  EXPECT_TRUE(W->IsCalendarKey(VK_ESCAPE, {})) << "an unchanged time edit lets Esc close";
  // The flag is set directly instead of typing, as it alone decides here whether Esc goes to the
  // time edit.
  C->TimeEdit()->SetModifiedAfterEnter(true);
  EXPECT_FALSE(W->IsCalendarKey(VK_ESCAPE, {})) << "a changed one takes Esc itself first";
  // F4 counts without Alt and Down only with it, so a plain Down is left to the time edit.
  EXPECT_TRUE(W->IsCalendarKey(VK_F4, {}));
  EXPECT_FALSE(W->IsCalendarKey(VK_F4, TShiftState{ssAlt}));
  EXPECT_TRUE(W->IsCalendarKey(VK_DOWN, TShiftState{ssAlt}));
  EXPECT_FALSE(W->IsCalendarKey(VK_DOWN, {}));
  Key(VK_F4);
  EXPECT_FALSE(DateTime->GetDroppedDown());
  EXPECT_NEAR(DateTime->GetDate(), Day(2024, 5, 10) + EncodeTime(8, 15, 0, 0), 1e-6) << "F4 takes nothing";
}

TEST_F(CalendarTest, TheEditorsOnTheDemonstrationForm) {
  Calc->SetValue(1234.5);
  DateE->SetDate(Day(2024, 5, 10));
  DateMask->SetDate(Day(2024, 5, 11));
  DateText->SetDate(Day(2024, 5, 12));
  DateTime->SetDate(Day(2024, 5, 13) + EncodeTime(14, 30, 0, 0));
  Pump();
  // The area is given in the form's client coordinates and so depends on where the form places
  // these editors; moving them means changing these numbers.
  const TPoint TL = Form->ClientToScreen({488, 224});
  const TRect R{TL.X, TL.Y, TL.X + 176, TL.Y + 168};
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-calc-date-editors.png"), &R));
  EXPECT_EQ(DateE->GetText(), "5/10/2024");
  EXPECT_EQ(DateTime->GetText(), "5/13/2024 2:30:00 PM");
}

// Only the native look draws the header (and the date-time strip) as the
// theme's header part; with themes on, the other looks keep their face.
TEST_F(CalendarTest, TheThemedHeaderIsTheNativeLooksAlone) {
  cxtest::TThemesOn Themes;
  // The test theme has a known colour for the header part, so a single pixel tells theme drawing
  // from the plain face.
  const COLORREF Part = ColorToRGB(cxtest::TTestThemeBinding::PartColor(totHeader, 2, 1));
  struct TCase {
    TcxDateEdit* Edit;
    bool Native;
    TcxLookAndFeelKind Kind;
  };
  const TCase Cases[] = {{DateE, true, lfFlat},      {DateE, false, lfFlat},      {DateE, false, lfUltraFlat},
                         {DateTime, true, lfFlat},   {DateTime, false, lfFlat}};
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::string(K.Edit->GetName()) + (K.Native ? " native" : " not native"));
    // Kind and native flag are both written for each case, because the cases reuse two editors and
    // would otherwise inherit the last setting.
    K.Edit->GetStyle()->GetLookAndFeel()->SetKind(K.Kind);
    K.Edit->GetStyle()->GetLookAndFeel()->SetNativeStyle(K.Native);
    K.Edit->SetDate(Day(2024, 5, 10));
    Open(K.Edit);
    ASSERT_TRUE(K.Edit->GetDroppedDown());
    MouseAway();
    TcxPopupCalendar* C = K.Edit->Calendar();
    const TRect M = C->MonthTextRect();
    const TPoint P = C->ClientToScreen({M.Left + 1, M.Top + 2});
    const COLORREF Header = D().ScreenPixel(P.X, P.Y) & 0xFFFFFF;
    if (K.Native)
      EXPECT_EQ(Header, Part);
    else
      EXPECT_EQ(Header, ColorToRGB(C->HeaderColor()));
    if (K.Edit == DateTime) {
      const TPoint S = C->ClientToScreen({C->DateTimeStripRect().Left + 2, C->DateTimeStripRect().Top + 2});
      const COLORREF Strip = D().ScreenPixel(S.X, S.Y) & 0xFFFFFF;
      // The strip has the theme's colour exactly when the look is native. For the other looks it
      // only has to differ.
      EXPECT_EQ(Strip == Part, K.Native) << "the date-time strip";
    }
    Key(VK_ESCAPE);
  }
}

// The pointer can leave the calendar's popup for another window without a
// move the calendar sees: a watch notices, and the hot header part cools.
TEST_F(CalendarTest, TheHotHeaderCoolsWhenThePointerLeavesTheCalendar) {
  DateE->SetDate(Day(2024, 5, 10));
  Open(DateE);
  TcxPopupCalendar* C = DateE->Calendar();
  MoveTo(C, Centre(C->MonthTextRect()));
  // The hot part is 1 over the month, 2 over the year and 0 when neither is hot.
  EXPECT_EQ(C->HotHeaderPart(), 1);
  EXPECT_TRUE(IsMouseLeaveWatched(C)) << "watched while the pointer is over it";
  MoveTo(C, Centre(C->YearTextRect()));
  EXPECT_EQ(C->HotHeaderPart(), 2);
  // The pointer is set straight to a far corner instead of through MoveTo; the short wait gives
  // the watch time to notice.
  SetCursorPos(1, 1);
  Wait(40);
  EXPECT_EQ(C->HotHeaderPart(), 0);
  EXPECT_FALSE(IsMouseLeaveWatched(C));
  Key(VK_ESCAPE);
}

// The day-name row shows one character of each short name: the first, or
// for the Chinese and Arabic character sets the last (the name starts with
// "week"), unless Sunday's name is one plain letter.
TEST(CalendarDayLetterTest, TheCharacterSetChoosesTheFirstOrTheLastCharacter) {
  const AnsiString Ahad = "\xC7\xE1\xC3\xCD\xCF";  // Sunday in code page 1256
  struct TCase {
    AnsiString Name;
    BYTE Charset;
    AnsiString Sunday;
    AnsiString Letter;
  };
  // Sunday's name decides for the whole row: under an Arabic or Chinese set "Mon" gives "n" beside
  // "Sun" but "M" beside "S". An empty name gives an empty letter.
  const TCase Cases[] = {
      {"Sun", ANSI_CHARSET, "Sun", "S"},
      {Ahad, ARABIC_CHARSET, Ahad, "\xCF"},
      {"Mon", ARABIC_CHARSET, "S", "M"},  // plain one-letter names: the first
      {"Mon", GB2312_CHARSET, "Sun", "n"},
      {"Mon", CHINESEBIG5_CHARSET, "Sun", "n"},
      {"Mon", RUSSIAN_CHARSET, "Sun", "M"},
      {"", ARABIC_CHARSET, Ahad, ""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(CalendarDayLetter(C.Name, C.Charset, C.Sunday), C.Letter) << C.Name << " " << int(C.Charset);
}
