// The date combo: the date read back from its text, its range, the day
// name in front, and "+" and "-" typed into it.
#include "../BarsTestSupport.h"
#include "ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "bars/drawing/dxBarDrawing.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Day-first short dates for the tests, the machine's own put back after.
TFormatSettings DayFirst() {
  TFormatSettings F = FormatSettings();
  F.ShortDateFormat = "d/M/yyyy";
  F.DateSeparator = '/';
  return F;
}

class DateComboTest : public BarsTest {
protected:
  TFormatSettingsOverride Dates{DayFirst()};
};

TEST_F(DateComboTest, TextsReadBackAsTheirDate) {
  auto* D = NewItem<TdxBarDateCombo>("DateCombo");
  const double Dec11 = EncodeDate(2026, 12, 11);
  struct TCase {
    const char* Text;
    double Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"Fri 11/12/2026", Dec11, "the day name in front is skipped"},
      {"11/12/2026", Dec11, "a date without day name keeps its first part"},
      {"fri 11/12/2026", Dec11, "day names in any case"},
      {"", dxBarNullDate, "empty text is the null date"},
      {"Friday", dxBarNullDate, "no date at all"},
      {"Foo 11/12/2026", dxBarNullDate, "only a day name is skipped"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(D->ParseText(C.Text), C.Want) << C.Why;
}

TEST_F(DateComboTest, RangeDayTextAndDateOnStart) {
  auto* D = NewItem<TdxBarDateCombo>("DateCombo");
  EXPECT_EQ(D->GetDate(), Date()) << "a new combo shows today";
  EXPECT_EQ(D->GetDateOnStart(), bdsToday);
  D->SetDate(EncodeDate(2026, 3, 4));
  EXPECT_EQ(D->GetDateOnStart(), bdsCustom);
  EXPECT_EQ(D->GetText(), "Wed 4/3/2026");
  D->SetShowDayText(false);
  EXPECT_EQ(D->GetText(), "4/3/2026");
  D->SetMinDate(EncodeDate(2026, 5, 1));
  D->SetMaxDate(EncodeDate(2026, 5, 31));
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 5, 1)) << "the range moves the date in";
  D->SetText("30/6/2026");
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 5, 31));
  D->SetDateOnStart(bdsNullDate);
  EXPECT_EQ(D->GetText(), "");
  EXPECT_EQ(D->GetDate(), dxBarNullDate);
}

class DateComboWindowTest : public ExtItemsWindowTest {
protected:
  // Drops the combo's calendar down in a look; nil when it did not open.
  TdxBarDateNavigator* DropInLook(TdxBarDateCombo* D, TdxBarManagerStyle Style) {
    M->SetStyle(Style);
    Settle();
    ClickDropButton(D);
    EXPECT_TRUE(D->DroppedDown());
    return D->DroppedDown() ? D->Navigator() : nullptr;
  }
};

TEST_F(DateComboWindowTest, PlusAndMinusStepTheTypedDate) {
  TFormatSettingsOverride Dates(DayFirst());
  auto* D = Add<TdxBarDateCombo>("DateCombo");
  D->SetWidth(160);
  D->SetDate(EncodeDate(2026, 12, 31));
  Show();
  sxtest::SaveShot(Form, "barscust-datecombo");
  auto* C = ControlOf<TdxBarDateComboControl>(D);
  ASSERT_NE(C, nullptr);
  const TPoint P = At(D, 20, 10);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  ASSERT_TRUE(C->Editing());
  sxtest::Type("++");
  Settle();
  EXPECT_EQ(C->EditWindow()->GetText(), "Sat 2/1/2027");
  sxtest::Type("-");
  Settle();
  EXPECT_EQ(C->EditWindow()->GetText(), "Fri 1/1/2027");
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(D->GetDate(), EncodeDate(2027, 1, 1));
}

// The drop-down's title and its Today button are the look's: a flat ring
// in the flat styles, a raised frame otherwise; the Office 2003 title takes
// the scheme's dock colour.
TEST_F(DateComboWindowTest, TheCalendarsButtonsAndTitleFollowTheStyle) {
  auto* D = Add<TdxBarDateCombo>("Date", "Date");
  Show();
  struct TCase {
    TdxBarManagerStyle Style;
    TColor ButtonEdge;  // the Today button's left edge, halfway down
    TColor Title;
  };
  for (const TCase& K : {TCase{bmsFlat, clBtnShadow, clBtnFace}, TCase{bmsEnhanced, clBtnFace, clBtnFace},
                         TCase{bmsOffice11, clBtnShadow,
                               TdxBarItemControlOffice11Painter::Instance()->GetDateNavigatorColor()}}) {
    SCOPED_TRACE(int(K.Style));
    TdxBarDateNavigator* N = DropInLook(D, K.Style);
    ASSERT_NE(N, nullptr);
    const TRect B = N->TodayButtonRect();
    ASSERT_GT(B.Width(), 0);
    const TPoint Edge = N->ClientToScreen({B.Left, (B.Top + B.Bottom) / 2});
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(Edge.X, Edge.Y), ColorToRGB(K.ButtonEdge));
    const TPoint Title = N->ClientToScreen({N->ClientWidth() / 2, 2});
    EXPECT_EQ(HeadlessDisplay().ScreenPixel(Title.X, Title.Y), ColorToRGB(K.Title));
    ClickDropButton(D);
  }
}

// The drop-down draws in its look's calendar style: a sunken one-pixel
// frame, a raised title and the chosen day on the button face in the
// highlight text colour; in the flat looks a frame and a title line in the
// shadow colour and the chosen day on a light blend of the highlight, in
// the window text colour. Day numbers end 3 pixels inside their cell.
TEST_F(DateComboWindowTest, TheCalendarDrawsInItsLooksStyle) {
  auto* D = Add<TdxBarDateCombo>("Date", "Date");
  Show();
  D->SetDate(EncodeDate(2026, 3, 10));
  struct TCase {
    TdxBarManagerStyle Style;
    Integer NavigatorStyle;
    TColor FrameTopLeft, FrameBottomRight, TitleTop, TitleBottom, Selected, SelectedInk;
  };
  const TColor Blend = GetBarNearestColor(BlendSystemColors(-2, 30, 72));
  for (const TCase& K :
       {TCase{bmsEnhanced, 1, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow, clBtnFace, clHighlightText},
        TCase{bmsFlat, 2, clBtnShadow, clBtnShadow, clBtnFace, clBtnShadow, Blend, clWindowText}}) {
    SCOPED_TRACE(int(K.Style));
    TdxBarDateNavigator* N = DropInLook(D, K.Style);
    ASSERT_NE(N, nullptr);
    EXPECT_EQ(N->GetStyle(), K.NavigatorStyle);
    TRect W;
    GetWindowRect(N->Handle(), &W);
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barsext-date-style" + std::to_string(K.NavigatorStyle) + ".png"),
                                     &W);
    auto Screen = [](Integer X, Integer Y) { return HeadlessDisplay().ScreenPixel(X, Y); };
    auto At = [&](Integer X, Integer Y) {
      const TPoint P = N->ClientToScreen({X, Y});
      return Screen(P.X, P.Y);
    };
    EXPECT_EQ(Screen(W.Left, W.Top + W.Height() / 2), ColorToRGB(K.FrameTopLeft));
    EXPECT_EQ(Screen(W.Right - 1, W.Top + W.Height() / 2), ColorToRGB(K.FrameBottomRight));
    const Integer Mid = N->ClientWidth() / 2 + 30;
    EXPECT_EQ(At(Mid, 0), ColorToRGB(K.TitleTop));
    EXPECT_EQ(At(Mid, N->HeaderHeight() - 1), ColorToRGB(K.TitleBottom));

    auto Cell = [&](double Day) { return N->DayCellRect(Integer(Day - N->GetFirstVisibleDate())); };
    // The ink of a cell: its columns holding pixels other than Back.
    auto InkColumns = [&](const TRect& R, COLORREF Back, std::vector<COLORREF>* Inks = nullptr) {
      std::vector<bool> Ink(std::size_t(R.Width()), false);
      for (Integer Y = R.Top + 1; Y < R.Bottom - 1; ++Y)
        for (Integer X = R.Left; X < R.Right; ++X)
          if (const COLORREF C = At(X, Y); C != Back) {
            Ink[std::size_t(X - R.Left)] = true;
            if (Inks) Inks->push_back(C);
          }
      return Ink;
    };
    const TRect Sel = Cell(EncodeDate(2026, 3, 10));
    EXPECT_EQ(At(Sel.Left + 1, Sel.Top + 1), ColorToRGB(K.Selected));
    std::vector<COLORREF> Inks;
    InkColumns(Sel, ColorToRGB(K.Selected), &Inks);
    // The text's fullest pixel (the one farthest from the background) is
    // the ink; the smoothed small digits only come near it.
    auto Distance = [](COLORREF A, COLORREF B) {
      return std::abs(GetRValue(A) - GetRValue(B)) + std::abs(GetGValue(A) - GetGValue(B)) +
             std::abs(GetBValue(A) - GetBValue(B));
    };
    ASSERT_FALSE(Inks.empty());
    const COLORREF Fullest = *std::max_element(Inks.begin(), Inks.end(), [&](COLORREF A, COLORREF B) {
      return Distance(A, ColorToRGB(K.Selected)) < Distance(B, ColorToRGB(K.Selected));
    });
    EXPECT_LT(Distance(Fullest, ColorToRGB(K.SelectedInk)), 40) << std::hex << Fullest;

    const TRect One = Cell(EncodeDate(2026, 3, 1));
    const std::vector<bool> Ink = InkColumns(One, ColorToRGB(clWindow));
    const Integer Last = Integer(std::find(Ink.rbegin(), Ink.rend(), true).base() - Ink.begin()) - 1;
    EXPECT_EQ(Last, One.Width() - 4) << "the digit ends 3 pixels inside its cell";
    EXPECT_EQ(std::find(Ink.begin(), Ink.begin() + One.Width() / 2, true), Ink.begin() + One.Width() / 2)
        << "a single digit leaves the left half of its cell empty";
    ClickDropButton(D);
  }
}

TEST_F(DateComboWindowTest, TheCalendarDropsDownAndTakesTheClickedDay) {
  auto* D = Add<TdxBarDateCombo>("Date", "Date");
  Show();
  D->SetDate(EncodeDate(2026, 3, 10));
  auto* Ctl = ControlOf<TdxBarDateComboControl>(D);
  ASSERT_NE(Ctl, nullptr);
  ClickDropButton(D);
  ASSERT_TRUE(D->DroppedDown());
  TdxBarDateNavigator* N = D->Navigator();
  EXPECT_EQ(N->GetFirstDate(), EncodeDate(2026, 3, 1));
  EXPECT_EQ(N->GetSelStart(), EncodeDate(2026, 3, 10));
  // Six weeks, starting in the month before even when the month starts a week.
  EXPECT_EQ(N->GetLastVisibleDate() - N->GetFirstVisibleDate(), 41);
  EXPECT_LT(N->GetFirstVisibleDate(), EncodeDate(2026, 3, 1));
  TRect Shot;
  GetWindowRect(N->Handle(), &Shot);
  {
    // Chosen points: the frame's corners and edges, the title band, the
    // month arrow's middle, and beside the chosen day's digits.
    const TRect P = N->PrevMonthRect();
    const TPoint Arrow = N->ClientToScreen({(P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2});
    const TPoint Day = PointOfDay(N, EncodeDate(2026, 3, 10));
    const Integer W = Shot.Width(), H = Shot.Height();
    bartest::ExpectGoldenPoints(Shot, "date-dropdown.png", "barsext-date-dropdown.png",
                                {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H - 1}, {W / 2, 3},
                                 {Arrow.X - Shot.Left, Arrow.Y - Shot.Top},
                                 {Day.X - Shot.Left - 8, Day.Y - Shot.Top}, {Day.X - Shot.Left + 8, Day.Y - Shot.Top}});
  }
  // The arrow in the title shows the month before.
  const TRect Prev = N->PrevMonthRect();
  const TPoint PrevAt = N->ClientToScreen({(Prev.Left + Prev.Right) / 2, (Prev.Top + Prev.Bottom) / 2});
  HeadlessDisplay().Click(PrevAt.X, PrevAt.Y);
  Settle();
  EXPECT_EQ(N->GetFirstDate(), EncodeDate(2026, 2, 1));
  // A clicked day becomes the date and the calendar closes.
  const TPoint Day = PointOfDay(N, EncodeDate(2026, 2, 20));
  HeadlessDisplay().Click(Day.X, Day.Y);
  Settle();
  EXPECT_FALSE(D->DroppedDown());
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 2, 20));
  // Clear empties the date; Today takes today.
  Ctl->DropDown();
  Settle();
  const TRect C = N->ClearButtonRect();
  const TPoint ClearAt = N->ClientToScreen({(C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2});
  HeadlessDisplay().Click(ClearAt.X, ClearAt.Y);
  Settle();
  EXPECT_EQ(D->GetText(), "");
  Ctl->DropDown();
  Settle();
  const TRect T = N->TodayButtonRect();
  const TPoint TodayAt = N->ClientToScreen({(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2});
  HeadlessDisplay().Click(TodayAt.X, TodayAt.Y);
  Settle();
  EXPECT_EQ(D->GetDate(), double(Date()));
}

}  // namespace
