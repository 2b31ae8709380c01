// The date combo's calendar under the mouse: the month list over its
// title, the arrows' repeat, the Today button's press, and the "Select the
// date" dialog the item opens when clicked.
#include <functional>
#include <vector>
#include "../BarsGolden.h"
#include "ExtItemsTestSupport.h"

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/gdi/Rects.h"
#include "platform/win/Input.h"
#include "platform/win/SysMetrics.h"

namespace {

// A date combo on the toolbar showing 10 March 2026, its calendar dropped.
class DateNavigatorTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    D = Add<TdxBarDateCombo>("Date", "Date");
    Show();
    D->SetDate(EncodeDate(2026, 3, 10));
  }
  TdxBarDateNavigator* DropDown() {
    auto* C = ControlOf<TdxBarDateComboControl>(D);
    EXPECT_NE(C, nullptr);
    if (C) C->DropDown();
    Settle();
    EXPECT_TRUE(D->DroppedDown());
    return D->Navigator();
  }
  // The screen point at the middle of a client rectangle of a control.
  static TPoint Middle(TControl* C, const TRect& R) {
    return C->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  static void Press(TPoint P) {
    HeadlessDisplay().MouseDown(P.X, P.Y);
    Settle();
  }
  static void MoveTo(TPoint P) {
    HeadlessDisplay().MouseMove(P.X, P.Y);
    Settle();
  }
  static void Release(TPoint P) {
    HeadlessDisplay().MouseUp(P.X, P.Y);
    Settle();
  }
  // The screen point of a row of the open month list.
  static TPoint RowPoint(TAMonthListBox* L, Integer Row) {
    return L->ClientToScreen({L->ClientWidth() / 2, Row * L->ItemHeight() + L->ItemHeight() / 2});
  }
  TdxBarDateCombo* D = nullptr;
};

TEST_F(DateNavigatorTest, TheMonthListOpensOverTheTitleAndShowsTheChosenMonth) {
  TdxBarDateNavigator* N = DropDown();
  ASSERT_EQ(N->GetFirstDate(), EncodeDate(2026, 3, 1));
  const TPoint Name = Middle(N, N->MonthNameRect());
  Press(Name);
  TAMonthListBox* L = N->MonthList();
  ASSERT_NE(L, nullptr);
  // Seven months with the shown one in the middle row, centred on the title.
  EXPECT_EQ(L->GetTopDate(), EncodeDate(2025, 12, 1));
  EXPECT_EQ(L->ItemHeight(), N->HeaderHeight() - 2);
  EXPECT_EQ(L->GetWidth(), 2 * GetSystemMetrics(SM_CXBORDER) + 6 * N->ColWidth());
  EXPECT_EQ(L->GetHeight(), 2 * GetSystemMetrics(SM_CYBORDER) + 7 * L->ItemHeight());
  TRect LR;
  GetWindowRect(L->Handle(), &LR);
  const TPoint TitleMid = N->ClientToScreen({N->ClientWidth() / 2, N->HeaderHeight() / 2});
  EXPECT_LE(std::abs((LR.Left + LR.Right) / 2 - TitleMid.X), 1);
  EXPECT_LE(std::abs((LR.Top + LR.Bottom) / 2 - TitleMid.Y), 1);
  EXPECT_TRUE(IsWindowVisible(L->Handle()));
  EXPECT_NE(GetActiveWindow(), L->Handle()) << "shown without taking the activation";
  // The pointer picks a row; the picture shows it highlighted.
  MoveTo(RowPoint(L, 5));
  EXPECT_EQ(L->GetItemIndex(), 5);
  EXPECT_EQ(L->GetSelectedMonth(), EncodeDate(2026, 5, 1));
  TRect Area;
  GetWindowRect(N->Handle(), &Area);
  UnionRect(&Area, &Area, &LR);
  const TPoint O{LR.Left - Area.Left + 1, LR.Top - Area.Top + 1};  // the list's client origin
  const Integer IH = L->ItemHeight();
  bartest::ExpectGoldenPoints(Area, "date-monthlist.png", "barsext-date-monthlist.png",
                              {
                                  {LR.Left - Area.Left, LR.Top - Area.Top},  // the list's border
                                  {LR.Right - Area.Left - 1, LR.Bottom - Area.Top - 1},
                                  {O.X + 1, O.Y + 1},                 // an ordinary row's background
                                  {O.X + 1, O.Y + 5 * IH + 1},        // the highlighted row's
                                  {O.X + L->ClientWidth() - 2, O.Y + 6 * IH - 2},
                                  {O.X + 1, O.Y + 6 * IH + 1},        // the row under it
                              });
  // The release shows that month; no day is chosen and the calendar stays.
  Release(RowPoint(L, 5));
  EXPECT_EQ(N->MonthList(), nullptr);
  EXPECT_EQ(N->GetFirstDate(), EncodeDate(2026, 5, 1));
  EXPECT_TRUE(D->DroppedDown());
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 10));
  EXPECT_EQ(N->GetSelStart(), EncodeDate(2026, 3, 10));
}

TEST_F(DateNavigatorTest, ReleasingTheMonthListOffItsRowsChangesNothing) {
  TdxBarDateNavigator* N = DropDown();
  struct TCase {
    const char* Where;
    std::function<TPoint(TAMonthListBox*)> Point;
  };
  const TCase Cases[] = {
      {"beside the list", [](TAMonthListBox* L) { return L->ClientToScreen({L->ClientWidth() + 20, 10}); }},
      {"above the list", [](TAMonthListBox* L) { return L->ClientToScreen({10, -30}); }},
      {"below the list", [](TAMonthListBox* L) { return L->ClientToScreen({10, L->ClientHeight() + 30}); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Where);
    Press(Middle(N, N->MonthNameRect()));
    TAMonthListBox* L = N->MonthList();
    ASSERT_NE(L, nullptr);
    MoveTo(RowPoint(L, 1));
    ASSERT_EQ(L->GetItemIndex(), 1);
    const TPoint Off = C.Point(L);
    MoveTo(Off);
    EXPECT_EQ(L->GetItemIndex(), -1) << "leaving the rows leaves no month picked";
    Release(Off);
    EXPECT_EQ(N->MonthList(), nullptr);
    EXPECT_EQ(N->GetFirstDate(), EncodeDate(2026, 3, 1));
    EXPECT_TRUE(D->DroppedDown());
  }
  // Closing the calendar while the list is open takes the list with it.
  Press(Middle(N, N->MonthNameRect()));
  ASSERT_NE(N->MonthList(), nullptr);
  D->CloseUp();
  EXPECT_EQ(N->MonthList(), nullptr);
  EXPECT_NE(GetCapture(), N->Handle());
}

TEST_F(DateNavigatorTest, DraggingAboveOrBelowTheMonthListScrollsItFasterFartherOut) {
  TdxBarDateNavigator* N = DropDown();
  struct TCase {
    Integer Dy;  // pixels above (negative) or below (positive) the list
    UINT_PTR Timer;
    UINT Interval;
    Integer Months;  // the list's move per tick
  };
  const TCase Cases[] = {
      {-1, 4, 500, -1},  {-11, 4, 500, -1}, {-12, 3, 250, -1}, {-13, 3, 250, -1}, {-25, 2, 100, -1},
      {-37, 1, 50, -1},  {-200, 1, 50, -1}, {1, 6, 500, 1},    {13, 7, 250, 1},
      {36, 9, 50, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Dy);
    Press(Middle(N, N->MonthNameRect()));
    TAMonthListBox* L = N->MonthList();
    ASSERT_NE(L, nullptr);
    const double Top = L->GetTopDate();
    const Integer Y = C.Dy < 0 ? C.Dy : L->ClientHeight() - 1 + C.Dy;
    const TPoint At = L->ClientToScreen({L->ClientWidth() / 2, Y});
    MoveTo(At);
    EXPECT_EQ(L->ScrollTimer(), C.Timer);
    EXPECT_EQ(TAMonthListBox::ScrollInterval(Integer(C.Timer) - 5), C.Interval);
    Wait(C.Interval - 10);
    EXPECT_EQ(L->GetTopDate(), Top) << "not before the interval";
    // A move within the same speed keeps the timer running as it was.
    MoveTo({At.X + 3, At.Y});
    Wait(10);
    Word Yr, Mo, Dd;
    DecodeDate(Top, Yr, Mo, Dd);
    const Integer Months = Integer(Yr) * 12 + Mo - 1 + C.Months;
    EXPECT_EQ(L->GetTopDate(), EncodeDate(Word(Months / 12), Word(Months % 12 + 1), 1));
    // Back inside, the scrolling stops.
    MoveTo(RowPoint(L, 3));
    EXPECT_EQ(L->ScrollTimer(), 0u);
    const double Stopped = L->GetTopDate();
    Wait(C.Interval + 10);
    EXPECT_EQ(L->GetTopDate(), Stopped);
    // The month released on is the one scrolled to.
    Release(RowPoint(L, 3));
    EXPECT_EQ(N->GetFirstDate(), EncodeDate(Word((Months + 3) / 12), Word((Months + 3) % 12 + 1), 1));
    N->SetFirstDate(EncodeDate(2026, 3, 1));
    Wait(600);  // no double click with the next press
  }
}

TEST_F(DateNavigatorTest, HoldingAMonthArrowStepsAtOnceAndThenEvery170Ms) {
  TdxBarDateNavigator* N = DropDown();
  struct TCase {
    bool Back;
    double After[3];  // the first month shown: at once, after one and after two repeats
  };
  const TCase Cases[] = {
      {true, {EncodeDate(2026, 2, 1), EncodeDate(2026, 1, 1), EncodeDate(2025, 12, 1)}},
      {false, {EncodeDate(2026, 4, 1), EncodeDate(2026, 5, 1), EncodeDate(2026, 6, 1)}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Back ? "back" : "forward");
    N->SetFirstDate(EncodeDate(2026, 3, 1));
    const TPoint Arrow = Middle(N, C.Back ? N->PrevMonthRect() : N->NextMonthRect());
    Press(Arrow);
    EXPECT_EQ(N->GetFirstDate(), C.After[0]);
    EXPECT_EQ(N->ArrowTimer(), C.Back ? 1u : 2u);
    Wait(160);
    EXPECT_EQ(N->GetFirstDate(), C.After[0]);
    Wait(10);
    EXPECT_EQ(N->GetFirstDate(), C.After[1]);
    Wait(170);
    EXPECT_EQ(N->GetFirstDate(), C.After[2]);
    // Off the arrow the repeat waits (and the days take no selection).
    const TPoint Day = N->ClientToScreen({N->ClientWidth() / 2, N->ClientHeight() / 2});
    MoveTo(Day);
    Wait(340);
    EXPECT_EQ(N->GetFirstDate(), C.After[2]);
    EXPECT_EQ(N->GetSelStart(), EncodeDate(2026, 3, 10));
    // The release ends it, choosing nothing.
    Release(Day);
    EXPECT_EQ(N->ArrowTimer(), 0u);
    Wait(340);
    EXPECT_EQ(N->GetFirstDate(), C.After[2]);
    EXPECT_TRUE(D->DroppedDown());
    EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 10));
    Wait(600);
  }
}

TEST_F(DateNavigatorTest, TheTodayButtonTakesTheDateOnlyWhenReleasedOnIt) {
  D->SetDate(EncodeDate(2026, 3, 10));
  TdxBarDateNavigator* N = DropDown();
  const TPoint Today = Middle(N, N->TodayButtonRect());
  const TPoint Off = Middle(N, N->MonthNameRect());
  Press(Today);
  EXPECT_TRUE(N->TodayButtonPressed());
  MoveTo(Off);
  EXPECT_FALSE(N->TodayButtonPressed()) << "the button comes up when the pointer leaves it";
  MoveTo(Today);
  EXPECT_TRUE(N->TodayButtonPressed());
  MoveTo(Off);
  Release(Off);
  EXPECT_TRUE(D->DroppedDown());
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 10));
  EXPECT_EQ(N->MonthList(), nullptr) << "a release after a button press opens nothing";
  // A day dragged over follows the pointer; dragged out of the calendar the
  // selection goes back to where it was, and nothing is chosen there.
  const TPoint Grid = N->ClientToScreen({N->ClientWidth() / 2, N->ClientHeight() / 2});
  Wait(600);
  Press(Grid);
  const double Pressed = N->GetSelStart();
  EXPECT_NE(Pressed, EncodeDate(2026, 3, 10));
  TRect W;
  GetWindowRect(N->Handle(), &W);
  MoveTo({W.Right + 30, W.Top + 5});
  EXPECT_EQ(N->GetSelStart(), EncodeDate(2026, 3, 10));
  Release({W.Right + 30, W.Top + 5});
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 10));
}

// The Today and Clear buttons grow with the font's point size, small fonts
// included; a font given by its cell height falls back to 8 points.
TEST_F(DateNavigatorTest, TheButtonsFollowTheFontsPointSize) {
  TdxBarDateNavigator* N = DropDown();
  ASSERT_NE(N, nullptr);
  struct TCase {
    Integer Size, ButtonsHeight;
  };
  for (const TCase& C : {TCase{6, 15}, TCase{8, 20}, TCase{12, 30}}) {
    SCOPED_TRACE(C.Size);
    N->GetFont()->SetSize(C.Size);
    N->CalcMetrics();
    EXPECT_EQ(N->ButtonsHeight(), C.ButtonsHeight);
  }
  N->GetFont()->SetHeight(20);
  ASSERT_LE(N->GetFont()->GetSize(), 0);
  N->CalcMetrics();
  EXPECT_EQ(N->ButtonsHeight(), 20);
}

TEST_F(DateNavigatorTest, KeysTypedWhileTheCalendarIsDownMoveItsSelection) {
  // Dropped from the combo's button, so that the keys go through its edit box.
  ClickDropButton(D);
  ASSERT_TRUE(D->DroppedDown());
  TdxBarDateNavigator* N = D->Navigator();
  auto Offset = [N](double Day) { return N->GetDayOffset(Day); };
  struct TCase {
    double From;
    WORD Key;
    bool Ctrl;
    double To;
  };
  const double Mar10 = EncodeDate(2026, 3, 10), Mar31 = EncodeDate(2026, 3, 31);
  const TCase Cases[] = {
      {Mar10, VK_LEFT, false, Mar10 - 1},
      {Mar10, VK_RIGHT, false, Mar10 + 1},
      {Mar10, VK_UP, false, Mar10 - 7},
      {Mar10, VK_DOWN, false, Mar10 + 7},
      {Mar10, VK_PRIOR, false, EncodeDate(2026, 2, 10)},
      {Mar10, VK_NEXT, false, EncodeDate(2026, 4, 10)},
      {Mar31, VK_PRIOR, false, EncodeDate(2026, 2, 28)},  // the month's last day at most
      {Mar31, VK_NEXT, false, EncodeDate(2026, 4, 30)},
      {EncodeDate(2024, 3, 31), VK_PRIOR, false, EncodeDate(2024, 2, 29)},
      {Mar10, VK_HOME, true, EncodeDate(2026, 3, 1)},
      {Mar10, VK_END, true, Mar31},
      {Mar10, VK_HOME, false, Mar10 - Offset(Mar10)},
      {Mar10, VK_END, false, Mar10 + 6 - Offset(Mar10)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "key " << C.Key << (C.Ctrl ? " with Ctrl" : ""));
    N->SetSelStart(C.From);
    sxtest::Key(C.Key, C.Ctrl);
    Settle();
    EXPECT_EQ(N->GetSelStart(), C.To);
    EXPECT_TRUE(D->DroppedDown());
  }
  // A selection moved before the grid shows the month before its own while
  // that month's six weeks still hold it, else its own month.
  struct TView {
    double From, To, Shown;
  };
  for (const TView& V : {TView{EncodeDate(2026, 4, 5), EncodeDate(2026, 3, 5), EncodeDate(2026, 2, 1)},
                         TView{EncodeDate(2026, 4, 20), EncodeDate(2026, 3, 20), EncodeDate(2026, 3, 1)}}) {
    N->SetFirstDate(EncodeDate(2026, 4, 1));
    N->SetSelStart(V.From);
    ASSERT_EQ(N->GetFirstDate(), EncodeDate(2026, 4, 1));
    sxtest::Key(VK_PRIOR);
    Settle();
    EXPECT_EQ(N->GetSelStart(), V.To);
    EXPECT_EQ(N->GetFirstDate(), V.Shown);
    EXPECT_GE(V.To, N->GetFirstVisibleDate());
    EXPECT_LE(V.To, N->GetLastVisibleDate());
  }
  // Enter chooses the selected day and ends the typing with it.
  N->SetSelStart(EncodeDate(2026, 3, 12));
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_FALSE(D->DroppedDown());
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 12));
  EXPECT_FALSE(ControlOf<TdxBarDateComboControl>(D)->Editing());
}

// ---------------------------------------------------------------------------
// The "Select the date" dialog

// Runs the dialog with one step per idle turn of its modal loop: a step
// queues input or looks at the dialog, the last one ends it.
class DateDialogTest : public DateNavigatorTest {
protected:
  using TStep = std::function<void()>;
  bool RunDialog(std::vector<TStep> Steps) {
    std::size_t Next = 0;
    HeadlessDisplay().SetIdleHandler([&] {
      if (!D->DateDialog() || Next >= Steps.size()) return false;
      Steps[Next++]();
      return true;
    });
    const bool Ok = D->RunSelectDateDialog();
    HeadlessDisplay().SetIdleHandler(nullptr);
    EXPECT_EQ(Next, Steps.size()) << "every step ran";
    EXPECT_EQ(D->DateDialog(), nullptr);
    return Ok;
  }
  TButton* Button(const AnsiString& Caption) const {
    TForm* F = D->DateDialog();
    for (Integer I = 0; F && I < F->ComponentCount(); ++I)
      if (auto* B = dynamic_cast<TButton*>(F->Components(I)); B && B->GetCaption() == Caption) return B;
    return nullptr;
  }
  static void ClickAt(TPoint P) { HeadlessDisplay().Click(P.X, P.Y); }
  void ClickButton(const AnsiString& Caption) const {
    TButton* B = Button(Caption);
    ASSERT_NE(B, nullptr) << Caption;
    ClickAt(B->ClientToScreen({B->GetWidth() / 2, B->GetHeight() / 2}));
  }
};

TEST_F(DateDialogTest, TheDialogLaysOutItsEditCalendarAndButtons) {
  const bool Ok = RunDialog({
      [&] {
        TForm* F = D->DateDialog();
        TEdit* E = D->DateDialogEdit();
        TdxBarDateNavigator* N = D->DateDialogNavigator();
        EXPECT_EQ(F->GetCaption(), "Select the date");
        EXPECT_FALSE(N->IsPopup());
        EXPECT_EQ(E->GetText(), D->GetText());
        EXPECT_EQ(N->GetSelStart(), EncodeDate(2026, 3, 10));
        EXPECT_EQ(N->GetFirstDate(), EncodeDate(2026, 3, 1));
        const Integer BW = MulDiv(N->TodayButtonWidth(), 3, 2), BH = MulDiv(N->ButtonsHeight(), 7, 6);
        const Integer G = N->ButtonsHeight() / 4;
        EXPECT_EQ(F->ClientWidth(), N->GetWidth() + BW + 3 * G);
        EXPECT_EQ(F->ClientHeight(), 3 * G + E->GetHeight() + N->GetHeight());
        EXPECT_EQ(E->BoundsRect(), (TRect{G, G, G + N->GetWidth(), G + E->GetHeight()}));
        EXPECT_EQ(N->GetLeft(), G);
        EXPECT_EQ(N->GetTop(), 2 * G + E->GetHeight());
        const Integer BX = G + N->GetWidth() + G;
        struct TPlace {
          const char* Caption;
          Integer Top;
        };
        for (const TPlace& P : {TPlace{"OK", G}, TPlace{"Cancel", 2 * G + BH},
                                TPlace{"Today", F->ClientHeight() - 2 * G - 2 * BH},
                                TPlace{"Clear", F->ClientHeight() - G - BH}}) {
          TButton* B = Button(P.Caption);
          ASSERT_NE(B, nullptr) << P.Caption;
          EXPECT_EQ(B->BoundsRect(), (TRect{BX, P.Top, BX + BW, P.Top + BH})) << P.Caption;
        }
        EXPECT_TRUE(Button("OK")->GetDefault());
        EXPECT_TRUE(Button("Cancel")->GetCancel());
        // The picture: compared at the calendar's frame, title, selected day
        // and today's frame-free background.
        TRect Area;
        GetWindowRect(F->Handle(), &Area);
        const TPoint NO = N->ClientToScreen({0, 0});
        const TPoint Sel = PointOfDay(N, EncodeDate(2026, 3, 10));
        auto Rel = [&](TPoint P) { return TPoint{P.X - Area.Left, P.Y - Area.Top}; };
        bartest::ExpectGoldenPoints(Area, "date-dialog.png", "barsext-date-dialog.png",
                                    {
                                        Rel({NO.X - 2, NO.Y + 20}),                      // sunken edge
                                        Rel({NO.X + 2, NO.Y + 2}),                       // title face
                                        Rel({NO.X + 3, NO.Y + N->HeaderHeight() - 1}),   // title's line
                                        Rel({Sel.X - 2, Sel.Y - 2}),                     // selected day
                                        Rel({NO.X + 2, NO.Y + N->ClientHeight() - 2}),   // window colour
                                    });
      },
      [&] { ClickButton("Cancel"); },
  });
  EXPECT_FALSE(Ok);
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 3, 10));
}

TEST_F(DateDialogTest, TheEditAndTheCalendarFollowEachOther) {
  TFormatSettings F = FormatSettings();
  F.ShortDateFormat = "d/M/yyyy";
  F.DateSeparator = '/';
  TFormatSettingsOverride Dates(F);
  struct TCase {
    const char* Typed;
    double Sel;  // the calendar's selection after it
  };
  const TCase Typing[] = {
      {"4/7/2026", EncodeDate(2026, 7, 4)},
      {"4/7/20", EncodeDate(2020, 7, 4)},
      {"4/7/", EncodeDate(2020, 7, 4)},  // no date (yet): the calendar stays
      {"Sat 1/8/2026", EncodeDate(2026, 8, 1)},
      {"", dxBarNullDate},  // an empty box clears it
  };
  bool Ok = RunDialog({[&] {
                         for (const TCase& C : Typing) {
                           SCOPED_TRACE(C.Typed);
                           D->DateDialogEdit()->SetText(C.Typed);
                           EXPECT_EQ(D->DateDialogNavigator()->GetSelStart(), C.Sel);
                         }
                         // A day clicked in the calendar (still on the last month
                         // typed) writes its text.
                         EXPECT_EQ(D->DateDialogNavigator()->GetFirstDate(), EncodeDate(2026, 8, 1));
                         ClickAt(PointOfDay(D->DateDialogNavigator(), EncodeDate(2026, 8, 17)));
                       },
                       [&] {
                         EXPECT_EQ(D->DateDialogEdit()->GetText(), "Mon 17/8/2026");
                         ClickButton("Clear");
                       },
                       [&] {
                         EXPECT_EQ(D->DateDialogEdit()->GetText(), "");
                         EXPECT_EQ(D->DateDialogNavigator()->GetSelStart(), dxBarNullDate);
                         ClickButton("Today");
                       },
                       [&] {
                         EXPECT_EQ(D->DateDialogNavigator()->GetSelStart(), double(Date()));
                         EXPECT_EQ(D->DateDialogEdit()->GetText(), D->DateToDisplayText(Date()));
                         D->DateDialogEdit()->SetText("Fri 24/4/2026");
                         ClickButton("OK");
                       }});
  EXPECT_TRUE(Ok);
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 4, 24));
  // A double click on a day ends the dialog with that day.
  Ok = RunDialog({[&] {
    const TPoint P = PointOfDay(D->DateDialogNavigator(), EncodeDate(2026, 4, 2));
    ClickAt(P);
    ClickAt(P);
  }});
  EXPECT_TRUE(Ok);
  EXPECT_EQ(D->GetDate(), EncodeDate(2026, 4, 2));
}

TEST_F(DateDialogTest, ClickingTheItemOpensTheDialogOnlyWithoutAHandlerAndWhenWritable) {
  struct THandler : TObject {
    int Calls = 0;
    void Click(TObject*) { ++Calls; }
  } Handler;
  struct TCase {
    const char* Why;
    bool WithHandler, ReadOnly, Opens;
  };
  const TCase Cases[] = {
      {"a plain date combo", false, false, true},
      {"the program's own click", true, false, false},
      {"read-only", false, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    D->OnClick = C.WithHandler ? TNotifyEvent(&Handler, &THandler::Click) : TNotifyEvent();
    D->SetReadOnly(C.ReadOnly);
    bool Opened = false;
    HeadlessDisplay().SetIdleHandler([&] {
      if (!D->DateDialog()) return false;
      Opened = true;
      D->DateDialog()->SetModalResult(mrCancel);
      return true;
    });
    D->DoClick();
    HeadlessDisplay().SetIdleHandler(nullptr);
    EXPECT_EQ(Opened, C.Opens);
  }
  EXPECT_EQ(Handler.Calls, 1);
}

}  // namespace
