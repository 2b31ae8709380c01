// The format controller: format items, the masks and formats built from the
// regional settings, and its listeners told of a change once each.
#include "fields/masks/cxFormats.h"

#include <gtest/gtest.h>

#include "controls/ControlsWindowTest.h"
#include "fields/engines/RegionalSettings.h"
#include "fields/masks/cxRegExpr.h"
#include "fields/masks/cxStandardMask.h"
#include "platform/win/MessageQueue.h"

namespace {

class FormatControllerTest : public ControlsWindowTest {
protected:
  void TearDown() override {
    // Freed before the base class tears down, so that the next test builds its controller from the
    // settings then in force.
    FreeFormatController();
    ControlsWindowTest::TearDown();
  }
  // Switched settings are announced as the system announces them.
  static void AnnounceIntl() { SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, LPARAM("intl")); }
};

// Counts what it is told; OnFormat lets a test act from inside the notification, while the
// controller is still going through its listeners.
struct TCountingListener : IcxFormatControllerListener, IcxTimeChangeListener {
  int Formats = 0;
  int Times = 0;
  std::function<void()> OnFormat;
  void FormatChanged() override {
    ++Formats;
    // Most tests leave OnFormat empty, and calling an empty std::function throws.
    if (OnFormat) OnFormat();
  }
  void TimeChanged() override { ++Times; }
};

// Feeds the text one character at a time and fails at the first that cannot go on. The final check
// refuses a text that is only the beginning of a match.
bool PatternAccepts(const AnsiString& Pattern, const std::string& Text) {
  TcxRegExpr E;
  E.Compile(Pattern);
  for (char Ch : Text)
    if (!E.Next(Ch)) return false;
  return E.IsFinal();
}

// Writes the items as kind:data with a blank between them. A separator item has no data and shows
// as "9:", while a literal blank shows as "0: ", which is why some expected strings hold two
// blanks in a row.
std::string Kinds(const TcxDateTimeFormatInfo& Info) {
  std::string R;
  for (const auto& Item : Info.Items) R += (R.empty() ? "" : " ") + std::to_string(Item.Kind) + ":" + Item.Data;
  return R;
}

}  // namespace

TEST_F(FormatControllerTest, UsEnglishDefaults) {
  auto* C = FormatControllerInstance();
  EXPECT_EQ(C->DateEditMask(), "!99/99/9999;1; ");
  EXPECT_EQ(C->DateEditFormat(), "MM/dd/yyyy");
  EXPECT_EQ(C->StartOfWeek(), 0);
  EXPECT_EQ(C->CurrencyFormat(), "$,0.00;($,0.00)");
  EXPECT_EQ(C->MaskedDateEditFormat(), "mm/dd/yyyy");
  EXPECT_EQ(C->MaskedDateTimeEditFormat(), "mm/dd/yyyy' 'hh:nn:ss' 'ampm");
  EXPECT_TRUE(PatternAccepts(C->RegExprDateEditMask(), "12/31/2024"));
  EXPECT_TRUE(PatternAccepts(C->RegExprDateEditMask(), "Dec/1/2024"));
  EXPECT_FALSE(PatternAccepts(C->RegExprDateEditMask(), "13/1/2024"));
  EXPECT_TRUE(PatternAccepts(C->RegExprDateTimeEditMask(), "1/2/2024 11:05:00 PM"));
  // Refused because the US format has a 12-hour clock, where no hour is 13.
  EXPECT_FALSE(PatternAccepts(C->RegExprDateTimeEditMask(), "1/2/2024 13:05:00"));
  EXPECT_TRUE(PatternAccepts(C->RegExprDateTimeEditMask(), "now"));
  EXPECT_FALSE(PatternAccepts(C->RegExprDateEditMask(), "now"));
}

TEST_F(FormatControllerTest, SwitchedSettingsRebuildOnTheAnnouncementAndTellEachListenerOnce) {
  auto* C = FormatControllerInstance();
  TCountingListener A, B;
  C->AddListener(&A);
  C->AddListener(&B);
  C->AddListener(&A);  // once only
  // The window that hears the system's announcements exists while there are listeners; it is gone
  // once the last one is removed below.
  ASSERT_NE(C->UtilityWindow(), nullptr);
  {
    TRegionalSettingsOverride European(EuropeanSettings(), EuropeanItems());
    EXPECT_EQ(C->DateEditFormat(), "MM/dd/yyyy");  // nothing changes before the announcement
    // SendMessage returns only after the windows have handled the message, so the counts can be
    // checked at once without pumping.
    AnnounceIntl();
    EXPECT_EQ(A.Formats, 1);
    EXPECT_EQ(B.Formats, 1);
    // The mask equals the US one, since both orders take two, two and four digits; its '/' stands
    // for whichever separator is in force.
    EXPECT_EQ(C->DateEditMask(), "!99/99/9999;1; ");
    EXPECT_EQ(C->DateEditFormat(), "dd/MM/yyyy");
    EXPECT_EQ(C->CurrencyFormat(), ",0.00EUR;-,0.00 EUR");
    EXPECT_EQ(C->StartOfWeek(), 1);
    EXPECT_TRUE(PatternAccepts(C->RegExprDateEditMask(), "31-12-2024"));
    EXPECT_TRUE(PatternAccepts(C->RegExprDateEditMask(), "today-1"));
    EXPECT_FALSE(PatternAccepts(C->RegExprDateEditMask(), "31/12/2024"));
    EXPECT_TRUE(PatternAccepts(C->RegExprDateTimeEditMask(), "1-2-2024 23.59.59"));
    // The standard mask lays a typed date around the regional separator.
    TcxStandardMask M;
    M.SetMask(C->DateEditMask());
    AnsiString Text = "1-2-2024";
    M.Format(Text);
    // Day and month each move right in their two places behind a blank, and the mask's '/' comes
    // out as '-'.
    EXPECT_EQ(Text, " 1- 2-2024");
    // Other messages and other sections change nothing.
    SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, LPARAM("windows"));
    EXPECT_EQ(A.Formats, 1);
  }
  // The override ended with the block, but the controller goes on with the European formats until
  // this second announcement.
  AnnounceIntl();
  EXPECT_EQ(A.Formats, 2);
  EXPECT_EQ(C->StartOfWeek(), 0);
  EXPECT_EQ(C->DateEditFormat(), "MM/dd/yyyy");
  SendMessageA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(A.Times, 1);
  EXPECT_EQ(B.Times, 1);
  C->RemoveListener(&A);
  C->RemoveListener(&B);
  EXPECT_EQ(C->UtilityWindow(), nullptr);
  AnnounceIntl();
  // The count stays at 2, as a removed listener hears nothing more.
  EXPECT_EQ(A.Formats, 2);
}

TEST_F(FormatControllerTest, AUsersSwitchIsHeardOnceOnEachWay) {
  auto* C = FormatControllerInstance();
  TCountingListener A;
  C->AddListener(&A);
  {
    // Unlike the plain override, this switch announces itself, both when it is made and when it
    // goes; the test sends no message of its own.
    TUserRegionalSettings European(EuropeanSettings(), EuropeanItems());
    EXPECT_EQ(A.Formats, 1);
    EXPECT_EQ(C->StartOfWeek(), 1);
    EXPECT_EQ(C->CurrencyFormat(), ",0.00EUR;-,0.00 EUR");
  }
  EXPECT_EQ(A.Formats, 2);
  EXPECT_EQ(C->StartOfWeek(), 0);
  C->RemoveListener(&A);
}

TEST_F(FormatControllerTest, AListenerLeavingWhileToldStopsItsNeighbourNot) {
  auto* C = FormatControllerInstance();
  TCountingListener A, B;
  // A must be added before B, so that B is removed in the middle of the round. The controller may
  // not call a listener that has left, since its object may be gone by then.
  A.OnFormat = [&] { C->RemoveListener(&B); };
  C->AddListener(&A);
  C->AddListener(&B);
  AnnounceIntl();
  EXPECT_EQ(A.Formats, 1);
  EXPECT_EQ(B.Formats, 0);  // gone before its turn
  C->RemoveListener(&A);
}

TEST_F(FormatControllerTest, ParsesFormatsIntoItems) {
  struct TCase {
    const char* Format;
    bool Ok;
    const char* Items;
  };
  // The case "h:mm:ss AMPM" shows that mm after an hour means minutes, while MM in a date is the
  // month. The designator makes the hour 12H; "HH:nn" has none and gives 24HH. Where a part is
  // dropped, the literals around it join: in "dd d yy yyyy" the second d goes and its two blanks
  // become one item.
  const TCase Cases[] = {
      {"d/M/yyyy", true, "3:D 9: 2:M 9: 1:YYYY"},
      {"h:mm:ss AMPM", true, "4:12H 10: 5:NN 10: 6:SS 0:  8:AMPM"},
      {"HH:nn", true, "4:24HH 10: 5:NN"},
      {"dd/MM/yyyy AM/PM", true, "3:DD 9: 2:MM 9: 1:YYYY 0: "},  // no hour: no designator
      {"ddd', 'MMMM yy", true, "3:DDD 0:,  2:MMMM 0:  1:YY"},
      {"yyyy.ggg", false, ""},
      {"dd d yy yyyy", true, "3:DD 0:   1:YY 0: "},  // only the first day and year count
      {"zzz", true, "7:ZZZ"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Format);
    TcxDateTimeFormatInfo Info;
    EXPECT_EQ(TcxFormatController::ParseFormat(C.Format, Info), C.Ok);
    EXPECT_EQ(Kinds(Info), C.Items);
  }
  // An empty format is "C": the short date and the long time.
  TcxDateTimeFormatInfo Info;
  ASSERT_TRUE(TcxFormatController::ParseFormat("", Info));
  EXPECT_TRUE(Info.Defined[cdtYear] && Info.Defined[cdtHour] && Info.Defined[cdtTimeSuffix]);
}

TEST_F(FormatControllerTest, TimeMasksFollowTheDesignator) {
  TcxDateTimeFormatInfo Info;
  ASSERT_TRUE(TcxFormatController::ParseFormat("h:mm:ss AMPM", Info));
  // The two c places at the end take the designator, AM or PM.
  EXPECT_EQ(TcxFormatController::StandardMaskOf(Info, mkTime), "00:00:00\\ cc;1;0");
  const AnsiString Pattern = TcxFormatController::TimeRegExprOf(Info);
  EXPECT_TRUE(PatternAccepts(Pattern, "12:30:00 PM"));
  EXPECT_FALSE(PatternAccepts(Pattern, "13:30:00"));
  // Info is used again, so parsing must replace what the 12-hour format left in it; otherwise
  // 23:59 would be refused.
  ASSERT_TRUE(TcxFormatController::ParseFormat("HH:mm", Info));
  EXPECT_TRUE(PatternAccepts(TcxFormatController::TimeRegExprOf(Info), "23:59"));
}

TEST_F(FormatControllerTest, FindsTheItemAtAPosition) {
  auto* C = FormatControllerInstance();
  TcxDateTimeFormatInfo Info;
  ASSERT_TRUE(TcxFormatController::ParseFormat("dd/MM/yyyy hh:nn AMPM", Info));
  // The date takes 10 places, the time 5, the designator 2 and the two blanks between them 2,
  // which makes 19.
  EXPECT_EQ(C->GetFormatTextLength(Info), 19);
  TcxDateTimeFormatItemInfo Item;
  ASSERT_TRUE(C->FindFormatItemAt(Info, 4, Item));
  EXPECT_EQ(Item.Kind, cdtMonth);
  // Positions count from 1: "dd/" fills 1 to 3, so the month starts at 4. Both 0 and 20 lie
  // outside the text.
  EXPECT_EQ(Item.ItemStart, 4);
  EXPECT_EQ(Item.ItemLength, 2);
  ASSERT_TRUE(C->FindFormatItemAt(Info, 19, Item));
  EXPECT_EQ(Item.Kind, cdtTimeSuffix);
  EXPECT_EQ(Item.TimeSuffixKind, 2);
  EXPECT_FALSE(C->FindFormatItemAt(Info, 20, Item));
  EXPECT_FALSE(C->FindFormatItemAt(Info, 0, Item));
}

TEST_F(FormatControllerTest, CurrencyFormatsForEveryNegativeForm) {
  TFormatSettings S = DefaultFormatSettings();
  // The dot in the symbol would read as a decimal point in a format, so it must come out quoted,
  // as kr'.' in every expected string.
  S.CurrencyString = "kr.";
  S.CurrencyFormat = 3;
  const char* const Want[16] = {
      "(kr'.',0.00)", "-kr'.',0.00", "kr'.'-,0.00", "kr'.',0.00-", "(,0.00kr'.')", "-,0.00kr'.'",
      ",0.00-kr'.'", ",0.00kr'.'-", "-,0.00 kr'.'", "-kr'.' ,0.00", ",0.00 kr'.'-", "kr'.' ,0.00-",
      "kr'.' -,0.00", ",0.00- kr'.'", "(kr'.' ,0.00)", "(,0.00 kr'.')"};
  // Runs through all sixteen negative forms. The positive half stays the same, because
  // CurrencyFormat 3 puts the symbol after the number and a blank.
  for (int N = 0; N < 16; ++N) {
    S.NegCurrFormat = Byte(N);
    // Lives for one pass of the loop, so each form's settings are withdrawn before the next are
    // set.
    TFormatSettingsOverride Switched(S);
    EXPECT_EQ(TcxFormatController::BuildCurrencyFormat(), std::string(",0.00 kr'.';") + Want[N]) << N;
  }
}
