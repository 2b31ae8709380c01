// The date and time and the page number format dialogs, opened through
// their entry points and driven by keyboard and mouse.
#include <cstdlib>
#include <functional>

#include "controls/ControlsTestSupport.h"
#include "preview/dialogs/DialogGoldens.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "preview/dialogs/dxfmDTFmt.h"
#include "preview/dialogs/dxfmPNFmt.h"
#include "printing/styles/StylesTestSupport.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "support/FormInput.h"

namespace {

using stylestest::Drive;
using stylestest::ShownModalForm;
using stylestest::StylesTest;

// Gives each dialog test the virtual clock and makes sure that no idle handler outlives the test
// that set it.
class FormatDialogTest : public StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    UseVirtualClock();
  }
  void TearDown() override {
    // The handler goes first: it may hold references to locals of a finished test and must not run
    // while the rest is taken down.
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    StylesTest::TearDown();
  }
};

using dlgtest::CompareWithGolden;
using dlgtest::ScreenRgb;

// --- date and time ---

struct TDateTimeRecord {
  // The record owns copies of the format lists, and Data points at them. A case can clear a list
  // without touching the shared one. Don't copy a record: the copy's Data would still point at the
  // lists of the first.
  TStringList Dates, Times;
  TdxDateTimeFormatsDlgData Data;
  TDateTimeRecord() {
    Dates.Assign(GetDateFormatList());
    Times.Assign(GetTimeFormatList());
    Data.DateFormats = &Dates;
    Data.TimeFormats = &Times;
    Data.DefaultButtonVisible = true;
  }
};

TEST_F(FormatDialogTest, DateTimeRecordsThatDoNotFitTheirListsOpenNothing) {
  struct TCase {
    const char* What;
    // Breaks one thing in an otherwise valid record, so a refusal can be put down to that one
    // fault.
    std::function<void(TDateTimeRecord&)> Spoil;
  };
  const TCase Cases[] = {
      {"no date list", [](TDateTimeRecord& R) { R.Data.DateFormats = nullptr; }},
      {"no time list", [](TDateTimeRecord& R) { R.Data.TimeFormats = nullptr; }},
      {"empty date list", [](TDateTimeRecord& R) { R.Dates.Clear(); }},
      {"date index below", [](TDateTimeRecord& R) { R.Data.DateFormatIndex = -1; }},
      {"time index past the end", [](TDateTimeRecord& R) { R.Data.TimeFormatIndex = R.Times.GetCount(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TDateTimeRecord R;
    // Proves the record was usable before it is spoiled. With an empty date list from the start,
    // the other cases would be refused for the wrong reason.
    ASSERT_GT(R.Dates.GetCount(), 1);
    C.Spoil(R);
    // Expected not to find any dialog. If one does open, the handler records the failure and
    // cancels it, so the modal call returns instead of hanging the test.
    HeadlessDisplay().SetIdleHandler([] {
      ADD_FAILURE() << "a dialog opened";
      if (TForm* F = ShownModalForm()) F->SetModalResult(mrCancel);
      return false;
    });
    EXPECT_FALSE(ShowDateTimeFormatsDialog(R.Data));
    HeadlessDisplay().SetIdleHandler(nullptr);
  }
}

TEST_F(FormatDialogTest, DateTimeOkWithoutAChangeWritesNothing) {
  TDateTimeRecord R;
  // The last index is the highest one that still fits, the counterpart of the case above where the
  // index equals the count and is refused.
  const Integer LastTime = R.Times.GetCount() - 1;
  R.Data.TimeFormatIndex = LastTime;
  R.Data.DateFormatIndex = 2;
  R.Data.AutoUpdate = true;
  // Starts as the opposite of the expected answer, so the final check can't pass on an untouched
  // variable.
  bool Result = true;
  Drive([&] { Result = ShowDateTimeFormatsDialog(R.Data); },
        {[&](TForm* F) {
          auto* D = dynamic_cast<TdxfmDateTimeFormats*>(F);
          ASSERT_NE(D, nullptr);
          EXPECT_EQ(D->GetCaption(), "Date and Time");
          EXPECT_EQ(D->lbxTimeFormats->GetItemIndex(), LastTime);
          EXPECT_EQ(D->lbxDateFormats->GetItemIndex(), 2);
          EXPECT_EQ(D->lbxDateFormats->GetItems()->GetCount(), R.Dates.GetCount());
          EXPECT_TRUE(D->chbxAutoUpdate->GetChecked());
          EXPECT_FALSE(D->btnHelp->GetVisible());
          EXPECT_EQ(D->btnCancel->GetLeft(), D->btnHelp->GetLeft()) << "Cancel in Help's place";
          EXPECT_TRUE(D->btnDefault->GetVisible());
          EXPECT_TRUE(D->btnDefault->GetEnabled());
          // Return stands for OK here. Since no setting was touched, the call answers false
          // although the dialog was not cancelled.
          sxtest::Key(VK_RETURN);
        }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(R.Data.TimeFormatIndex, LastTime);
  EXPECT_TRUE(R.Data.AutoUpdate);
  EXPECT_FALSE(R.Data.SetAsDefault);
}

TEST_F(FormatDialogTest, DateTimeDoubleClickOnASampleClosesWithThatDate) {
  TDateTimeRecord R;
  R.Data.DefaultButtonVisible = false;
  // Declared outside the steps so that later steps can share the pointer. It must not be used
  // after the dialog call returns.
  TdxfmDateTimeFormats* D = nullptr;
  bool Result = false;
  Drive([&] { Result = ShowDateTimeFormatsDialog(R.Data); },
        {[&](TForm* F) {
          D = dynamic_cast<TdxfmDateTimeFormats*>(F);
          ASSERT_NE(D, nullptr);
          EXPECT_FALSE(D->btnDefault->GetVisible());
          const Integer H = D->lbxDateFormats->GetItemHeight();
          // Half a row below the top of the fourth row, which has index 3. With a row height of 16
          // that is y = 48 + 8 = 56. The double click both selects the row and closes the dialog
          // as OK.
          sxtest::DoubleClickAt(D->lbxDateFormats, 20, 3 * H + H / 2);
        }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(R.Data.DateFormatIndex, 3);
  EXPECT_EQ(R.Data.TimeFormatIndex, 0);
  EXPECT_FALSE(R.Data.SetAsDefault);
}

TEST_F(FormatDialogTest, DateTimeDefaultAsksWithBothSamples) {
  // No: nothing becomes the default, but a later change still counts.
  // Yes: the choice becomes the default even without another change.
  for (const bool Yes : {false, true}) {
    SCOPED_TRACE(Yes ? "Yes" : "No");
    TDateTimeRecord R;
    TdxfmDateTimeFormats* D = nullptr;
    TDialogScript Answers;
    // Queued before the dialog opens, because the click on the default button asks its question
    // while the dialog is still running.
    Answers.Then(Yes ? IDYES : IDNO);
    AnsiString Want;
    bool Result = false;
    Drive([&] { Result = ShowDateTimeFormatsDialog(R.Data); },
          {[&](TForm* F) {
             D = dynamic_cast<TdxfmDateTimeFormats*>(F);
             ASSERT_NE(D, nullptr);
             sxtest::ClickAt(D->btnDefault, 10, 10);
           },
           [&](TForm* F) {
             // The question was answered by the script, so the topmost form is the format dialog
             // again.
             EXPECT_EQ(F, D);
             ASSERT_EQ(Answers.Asked().size(), 1u);
             // The mask keeps just the bits for the set of buttons, so an icon or another flag in
             // the style doesn't disturb the comparison.
             EXPECT_EQ(Answers.Asked()[0].Style & MB_TYPEMASK, UINT(MB_YESNO));
             // Built from row 0 of both lists, the record's starting choice. It has to be put
             // together while the dialog is alive, since the lists belong to its controls.
             Want = "Do you want to change the default date and time formats to match \"" +
                    D->lbxDateFormats->GetItems()->GetStrings(0) + "\"  - \"" +
                    D->lbxTimeFormats->GetItems()->GetStrings(0) + "\" ?";
             // After No there must be some other change for OK to report, and this click supplies
             // it. After Yes nothing else is touched, so a true result can come from the accepted
             // default alone.
             if (!Yes) sxtest::ClickAt(D->chbxAutoUpdate, 6, 8);
           },
           [&](TForm*) {
             // The click was made in the step before. Its effect is checked here because input is
             // handled between steps.
             EXPECT_EQ(D->chbxAutoUpdate->GetChecked(), !Yes);
             D->btnOK->Click();
           }});
    ASSERT_EQ(Answers.Asked().size(), 1u);
    const AnsiString Question = Answers.Asked()[0].Text;
    EXPECT_EQ(Question, Want);
    EXPECT_TRUE(Result);
    EXPECT_EQ(R.Data.SetAsDefault, Yes);
    EXPECT_EQ(R.Data.AutoUpdate, !Yes);
  }
}

TEST_F(FormatDialogTest, DateTimeScreenshotMatchesTheReviewedGolden) {
  TDateTimeRecord R;
  R.Data.DateFormatIndex = 1;
  // Built and shown without a modal call, so no step has to close it. Initialize must come before
  // Show, or the picture would lack the record's values.
  auto* D = dxPSCreateForm<TdxfmDateTimeFormats>(nullptr);
  D->Initialize(R.Data);
  D->Show();
  App->ProcessMessages();
  std::vector<std::pair<TControl*, TPoint>> Points;
  for (TControl* C : std::initializer_list<TControl*>{D->lbxDateFormats, D->lbxTimeFormats, D->btnDefault, D->btnOK,
                                                      D->btnCancel}) {
    // One point on the left edge near the top and one on the right edge near the bottom, so a
    // control that is moved or resized shows up.
    Points.push_back({C, {0, 2}});
    Points.push_back({C, {C->GetWidth() - 1, C->GetHeight() - 2}});
  }
  // The selection bars, right of any sample's text.
  const Integer H = D->lbxDateFormats->GetItemHeight();
  // Row 1 is selected in the date list and row 0 in the time list, hence the extra H here. With a
  // row height of 16 the two points lie at y = 24 and y = 8.
  Points.push_back({D->lbxDateFormats, {D->lbxDateFormats->GetWidth() - 8, H + H / 2}});
  Points.push_back({D->lbxTimeFormats, {D->lbxTimeFormats->GetWidth() - 8, H / 2}});
  CompareWithGolden(D, "date_time_formats.png", Points);
  dxPSFreeForm(D);
}

// --- page number ---

TEST_F(FormatDialogTest, ValueEditShowsAndReadsEachStyle) {
  TForm Host(nullptr);
  Host.SetBounds(10, 10, 200, 80);
  // The host owns the edit and frees it when the test leaves its scope, so there is no delete.
  auto* E = new TdxPSValueEdit(&Host);
  E->SetParent(&Host);
  E->SetBounds(8, 8, 100, 21);
  // The upper limit matters below: larger numbers, set or typed, are cut to 10000.
  E->SetMaxValue(10000);
  struct TShow {
    TdxIntValueType Type;
    Integer Value;
    const char* Text;
  };
  // Letters repeat after z: 28 is 26 + 2, so the second letter appears twice. In roman, 20000 is
  // first cut to 10000 and then written as ten times m. A value of -5 is raised to 1, which is the
  // letter A.
  const TShow Shows[] = {{ivtDecimal, 14, "14"},       {ivtRoman, 14, "xiv"},          {ivtCapitalRoman, 14, "XIV"},
                         {ivtLiteral, 28, "bb"},       {ivtCapitalLiteral, 28, "BB"},  {ivtRoman, 20000, "mmmmmmmmmm"},
                         {ivtDecimal, 20000, "10000"}, {ivtCapitalLiteral, -5, "A"}};
  for (const TShow& S : Shows) {
    SCOPED_TRACE(S.Text);
    E->SetIntValueType(S.Type);
    E->SetValue(S.Value);
    EXPECT_EQ(E->GetText(), S.Text);
  }
  struct TRead {
    TdxIntValueType Type;
    const char* Text;
    Integer Value;
  };
  // Surrounding blanks are ignored. Text that is empty or not a proper numeral, such as "vx",
  // reads as 1. Twenty times M would be 20000 and is cut to 10000.
  const TRead Reads[] = {{ivtRoman, "xiv", 14},    {ivtRoman, "  xiv ", 14}, {ivtRoman, "vx", 1},
                         {ivtRoman, "", 1},        {ivtCapitalRoman, "MMMMMMMMMMMMMMMMMMMM", 10000},
                         {ivtLiteral, "bb", 28},   {ivtCapitalLiteral, "", 1}, {ivtDecimal, "20000", 10000},
                         {ivtDecimal, "", 1}};
  for (const TRead& R : Reads) {
    SCOPED_TRACE(R.Text);
    E->SetIntValueType(R.Type);
    E->SetText(R.Text);
    EXPECT_EQ(Integer(E->GetValue()), R.Value);
  }
  // A new style redraws the same number.
  E->SetIntValueType(ivtDecimal);
  // The value is set once and only the style changes after it: 28 shows as BB and then as xxviii,
  // so the number itself is kept and not read back wrongly from the old text.
  E->SetValue(28);
  E->SetIntValueType(ivtCapitalLiteral);
  EXPECT_EQ(E->GetText(), "BB");
  E->SetIntValueType(ivtRoman);
  EXPECT_EQ(E->GetText(), "xxviii");
}

TEST_F(FormatDialogTest, ValueEditTakesOnlyItsStylesCharactersButAlwaysBackspace) {
  TForm Host(nullptr);
  Host.SetBounds(10, 10, 200, 80);
  auto* E = new TdxPSValueEdit(&Host);
  E->SetParent(&Host);
  E->SetBounds(8, 8, 100, 21);
  E->SetMaxValue(10000);
  Host.Show();
  struct TCase {
    TdxIntValueType Type;
    const char* Start;
    const char* Typed;  // '\b' for Backspace
    const char* Shown;
  };
  // Characters foreign to the style are dropped one by one, and letter case counts. From "x",
  // typing "aXi9-" adds just the i. From "A", "bC" adds the C, which the Backspace then removes
  // again.
  const TCase Cases[] = {
      {ivtRoman, "xiv", "\b\bi", "xi"},     {ivtRoman, "x", "aXi9-", "xi"},     {ivtCapitalRoman, "X", "xIV", "XIV"},
      {ivtLiteral, "a", "\bbZ1", "b"},      {ivtCapitalLiteral, "A", "bC\b", "A"}, {ivtDecimal, "1", "-2a", "12"},
      {ivtDecimal, "12", "\b5", "15"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Start) + " + " + C.Typed);
    E->SetIntValueType(C.Type);
    E->SetText(C.Start);
    E->SetFocus();
    // The caret goes behind the starting text; otherwise typed characters and Backspace would act
    // at another place.
    E->SetSelStart(Integer(std::string(C.Start).size()));
    for (const char* P = C.Typed; *P; ++P) {
      // Backspace is sent as a key press, the other characters as typed text.
      if (*P == '\b') sxtest::Key(VK_BACK);
      else sxtest::Type(AnsiString(1, *P));
    }
    // The keys have to be worked off before the text is compared.
    App->ProcessMessages();
    EXPECT_EQ(E->GetText(), C.Shown);
  }
}

TEST_F(FormatDialogTest, AValueEditComesBackFromAFormDescriptionInItsStyle) {
  TForm Host(nullptr);
  auto* E = new TdxPSValueEdit(&Host);
  E->SetParent(&Host);
  E->SetMaxValue(10000);
  E->SetValue(14);
  // The style is changed after the value, so the text must be redrawn from 14 to XIV before the
  // edit is written out.
  E->SetIntValueType(ivtCapitalRoman);
  ASSERT_EQ(E->GetText(), "XIV");
  const AnsiString Text = ComponentToText(E);
  SCOPED_TRACE(Text);
  EXPECT_NE(Text.find("IntValueType = ivtCapitalRoman"), AnsiString::npos);
  auto* K = new TdxPSValueEdit(&Host);
  K->SetParent(&Host);
  // The second edit starts with neither limit, value nor style set by the test, so what it shows
  // afterwards comes from the description.
  TextToComponent(Text, K);
  EXPECT_EQ(K->GetIntValueType(), ivtCapitalRoman);
  EXPECT_EQ(K->GetText(), "XIV");
  EXPECT_EQ(K->GetValue(), 14);
  // An edit still in its default style leaves the property out of the description.
  EXPECT_EQ(ComponentToText(new TdxPSValueEdit(&Host)).find("IntValueType"), AnsiString::npos);
}

struct TPageNumberRecord {
  // As with the date record, Data points at the list held beside it, so the record has to stay
  // where it was built.
  TStringList Formats;
  TdxPageNumberFormatDlgData Data;
  TPageNumberRecord() {
    Formats.Assign(GetPageNumberFormatList());
    Data.PageNumberFormats = &Formats;
    Data.DefaultButtonVisible = true;
    Data.StartIndex = 1;
  }
};

TEST_F(FormatDialogTest, PageNumberWithoutAListOpensNothing) {
  // No list is assigned and no input is scripted, so the call must return by itself.
  TdxPageNumberFormatDlgData Data;
  EXPECT_FALSE(ShowPageNumberFormatDialog(Data));
}

TEST_F(FormatDialogTest, PageNumberOkWithoutAChangeReturnsFalse) {
  TPageNumberRecord R;
  R.Data.PageNumberFormat = pnfRoman;
  R.Data.StartIndex = 14;
  bool Result = true;
  Drive([&] { Result = ShowPageNumberFormatDialog(R.Data); },
        {[&](TForm* F) {
          auto* D = dynamic_cast<TdxfmPageNumberFormat*>(F);
          ASSERT_NE(D, nullptr);
          EXPECT_EQ(D->GetCaption(), "Page Number Format");
          // The combo box lists the formats in the order of the enumeration, so the format's
          // number serves as the index.
          EXPECT_EQ(D->cbxPageNumberingFormat->GetItemIndex(), Integer(pnfRoman));
          EXPECT_FALSE(D->rbtnContinueFromPrevSection->GetEnabled()) << "continuing not allowed";
          EXPECT_TRUE(D->rbtnStartAt->GetChecked());
          EXPECT_EQ(D->sePageIndex->GetText(), "xiv");
          // The bevel begins 10 pixels behind the end of the label and reaches to x = 292, so it
          // gets narrower as the caption gets wider. A label at 8 that is 90 wide would put it at
          // 108 with a width of 184.
          EXPECT_EQ(D->bvlPageNumbering->GetLeft(),
                    D->lblPageNumbering->GetLeft() + D->lblPageNumbering->GetWidth() + 10);
          EXPECT_EQ(D->bvlPageNumbering->GetLeft() + D->bvlPageNumbering->GetWidth(), 292);
          D->btnOK->Click();
        }});
  EXPECT_FALSE(Result);
  EXPECT_EQ(R.Data.StartIndex, 14);
}

TEST_F(FormatDialogTest, PageNumberStyleStartAndContinueComeBack) {
  TPageNumberRecord R;
  R.Data.ContinuousAllowed = true;
  R.Data.ContinueFromPrevious = true;
  // This 7 is not shown while the numbering continues, and it doesn't come back either: choosing
  // to start at a number begins with 1.
  R.Data.StartIndex = 7;
  TdxfmPageNumberFormat* D = nullptr;
  bool Result = false;
  Drive([&] { Result = ShowPageNumberFormatDialog(R.Data); },
        {[&](TForm* F) {
           D = dynamic_cast<TdxfmPageNumberFormat*>(F);
           ASSERT_NE(D, nullptr);
           EXPECT_TRUE(D->rbtnContinueFromPrevSection->GetChecked());
           EXPECT_EQ(D->sePageIndex->GetText(), "") << "empty while continuing";
           // Another style keeps continuing chosen.
           D->cbxPageNumberingFormat->SetItemIndex(Integer(pnfRoman));
           // The index is set from code, so the test raises the change event itself, as a user's
           // pick would.
           D->cbxPageNumberingFormat->OnChange(D->cbxPageNumberingFormat);
           EXPECT_TRUE(D->rbtnContinueFromPrevSection->GetChecked());
           EXPECT_EQ(D->sePageIndex->GetText(), "");
           sxtest::ClickAt(D->rbtnStartAt, 6, 8);
         },
         [&](TForm*) {
           EXPECT_EQ(D->sePageIndex->GetText(), "i");
           EXPECT_EQ(D->GetActiveControl(), D->sePageIndex);
           // Upper roman, then a typed value corrected with Backspace.
           D->cbxPageNumberingFormat->SetItemIndex(Integer(pnfUpperRoman));
           D->cbxPageNumberingFormat->OnChange(D->cbxPageNumberingFormat);
           EXPECT_EQ(D->sePageIndex->GetText(), "I");
           D->sePageIndex->SetFocus();
           // With everything selected, the typed text replaces the I. Then XV loses its V to
           // Backspace and gains II, giving XII, which reaches the record as 12.
           D->sePageIndex->SelectAll();
           sxtest::Type("XV");
           sxtest::Key(VK_BACK);
           sxtest::Type("II");
         },
         [&](TForm*) {
           EXPECT_EQ(D->sePageIndex->GetText(), "XII");
           sxtest::Key(VK_RETURN);
         }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(R.Data.PageNumberFormat, pnfUpperRoman);
  EXPECT_FALSE(R.Data.ContinueFromPrevious);
  EXPECT_EQ(R.Data.StartIndex, 12);
  EXPECT_FALSE(R.Data.SetAsDefault);
}

TEST_F(FormatDialogTest, PageNumberDefaultYesSetsTheDefault) {
  TPageNumberRecord R;
  R.Data.PageNumberFormat = pnfChars;
  TdxfmPageNumberFormat* D = nullptr;
  TDialogScript Answers;
  // Accepting the default is the single change made here, and it is enough for OK to answer true.
  Answers.Then(IDYES);
  bool Result = false;
  Drive([&] { Result = ShowPageNumberFormatDialog(R.Data); },
        {[&](TForm* F) {
           D = dynamic_cast<TdxfmPageNumberFormat*>(F);
           ASSERT_NE(D, nullptr);
           sxtest::ClickAt(D->btnDefault, 10, 10);
         },
         [&](TForm*) { D->btnOK->Click(); }});
  EXPECT_TRUE(Result);
  ASSERT_EQ(Answers.Asked().size(), 1u);
  const AnsiString Question = Answers.Asked()[0].Text;
  EXPECT_TRUE(R.Data.SetAsDefault);
  // The question quotes the list entry at the format's own number.
  EXPECT_EQ(Question, "Do you want to change the default Page numbering format to match \"" +
                          R.Formats.GetStrings(Integer(pnfChars)) + "\" ?");
}

TEST_F(FormatDialogTest, PageNumberScreenshotMatchesTheReviewedGolden) {
  TPageNumberRecord R;
  R.Data.PageNumberFormat = pnfUpperRoman;
  R.Data.StartIndex = 14;
  R.Data.ContinuousAllowed = true;
  auto* D = dxPSCreateForm<TdxfmPageNumberFormat>(nullptr);
  D->Initialize(R.Data);
  D->Show();
  App->ProcessMessages();
  std::vector<std::pair<TControl*, TPoint>> Points;
  for (TControl* C : std::initializer_list<TControl*>{D->cbxPageNumberingFormat, D->sePageIndex, D->btnDefault,
                                                      D->btnOK, D->btnCancel}) {
    Points.push_back({C, {0, 2}});
    Points.push_back({C, {C->GetWidth() - 1, C->GetHeight() - 2}});
  }
  // One point on each of the bevel's two pixel rows, near opposite ends, covers its position and
  // its length.
  Points.push_back({D->bvlPageNumbering, {4, 0}});
  Points.push_back({D->bvlPageNumbering, {D->bvlPageNumbering->GetWidth() - 4, 1}});
  CompareWithGolden(D, "page_number_format.png", Points);
  dxPSFreeForm(D);
}

}  // namespace
