/*
 * Checks how bracketed templates in header and footer texts become page numbers, dates, names and
 * the like, and which format lists are offered. The fixture puts known values into the shared
 * format object, and ProcessHFString looks up each token in the shared function library and takes
 * the value from that object. Both are reached through globals that may be pointed elsewhere, so
 * the tests that do this have to mind when the replacement object dies. The lists of date and time
 * formats come from the regional settings, which are either fixed or overridden for one test.
 */
#include "printing/styles/dxPSHFFunctions.h"

#include <climits>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"
#include "printing/styles/StylesTestSupport.h"

namespace {

using stylestest::StylesTest;

// Page 2 of 5 on 7 March 2024 at 14:05:09. One-digit day, month and second show whether zeros are
// padded, and an hour past noon tells 12-hour from 24-hour formats.
class HFFunctionsTest : public StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    F = HFFunctionFormatObject;
    ASSERT_NE(F, nullptr);
    F->StartPageIndex = 1;
    F->CurrentPage = 2;
    F->TotalPages = 5;
    F->UserName = "alice";
    F->MachineName = "box";
    F->DateTime = EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9, 0);
    F->DateFormat = "yyyy-MM-dd";
    F->TimeFormat = "HH:mm";
  }
  TdxHFFunctionFormatObject* F = nullptr;
};

TEST_F(HFFunctionsTest, ProcessHFStringExpandsTemplatesInPlace) {
  struct TCase {
    const char* Source;
    const char* Want;
  };
  // Each value comes with a blank on both sides. "Page [Page #] of" therefore yields two blanks
  // around the 2, one from the text and one from the value.
  const TCase Cases[] = {
      {"Page [Page #] of [Total Pages]", "Page  2  of  5 "},
      {"[page #]", " 2 "},                                    // lookup ignores case
      {"[]", "[]"},                                           // an empty pair stays
      {"[Nothing]", "[Nothing]"},                             // no template
      {"[a [Page #]", "[a [Page #]"},                         // no nesting: "[a [Page #]" is one token
      {"[Page #", "[Page #"},                                 // unclosed
      {"[", "["},
      {"]x[", "]x["},
      {"[User Name][Page #]", " alice  2 "},
      {"[Page # of Pages #]", " 2 Of 5 "},
      {"[Date Printed] [Time Printed]", " 2024-03-07   14:05 "},
      {"[Date & Time Printed]", " 2024-03-07 14:05 "},
      {"[Machine Name]", " box "},
      {"[[Page #]]", "[ 2 ]"},                                // the first "[" pairs with the first "]"
      {"", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Source);
    EXPECT_EQ(ProcessHFString(C.Source), C.Want);
  }
}

TEST_F(HFFunctionsTest, EmptyValuesRemoveTheirTokenAndAFollowingTemplateStillExpands) {
  // An empty value gives nothing at all, not even its two blanks, so only " 2 " is left of the
  // pair.
  F->UserName = "";
  EXPECT_EQ(ProcessHFString("[User Name][Page #]"), " 2 ");
  F->DateFormat = "";
  EXPECT_EQ(ProcessHFString("<[Date Printed]>"), "<>");
  // A value that looks like a template is never expanded again.
  F->UserName = "[Page #]";
  EXPECT_EQ(ProcessHFString("[User Name]"), " [Page #] ");
}

TEST_F(HFFunctionsTest, PageNumbersInEveryStyleAndAtTheEndsOfTheIntegers) {
  struct TCase {
    Integer Start, Current, Total;
    TdxPageNumberFormat Format;
    const char* Want;
  };
  // The page shown is start + current - 1 and the total start + total - 1, so the first row gives
  // 10 and 12. Letters double after z: 27 is aa and 28 is bb. The sums go beyond a 32-bit Integer,
  // as in 2000000000 + 2000000000 - 1 = 3999999999, and a number too large for roman numerals is
  // written in digits.
  const TCase Cases[] = {
      {10, 1, 3, pnfNumeral, " 10 / 12 "},
      {1, 14, 14, pnfUpperRoman, " XIV / XIV "},
      {1, 14, 14, pnfRoman, " xiv / xiv "},
      {1, 28, 28, pnfChars, " bb / bb "},
      {1, 3, 3, pnfUpperChars, " C / C "},
      {2000000000, 2000000000, 2000000000, pnfNumeral, " 3999999999 / 3999999999 "},
      {2000000000, 5, 5, pnfUpperRoman, " 2000000004 / 2000000004 "},
      {INT_MIN, INT_MIN, 1, pnfNumeral, " -4294967297 / -2147483648 "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Want);
    F->StartPageIndex = C.Start;
    F->CurrentPage = C.Current;
    F->TotalPages = C.Total;
    F->PageNumberFormat = C.Format;
    EXPECT_EQ(ProcessHFString("[Page #]/[Total Pages]"), C.Want);
  }
  // Styles beyond the last one write upper-case roman numerals.
  EXPECT_EQ(FormatHFPageNumber(4, 9), "IV");
}

TEST_F(HFFunctionsTest, ThousandsOfBracketsExpandInOnePass) {
  // Unclosed, nested and template-filled texts of 200 000 characters: each
  // finishes and keeps its length accounted for.
  const AnsiString Open(200000, '['), Close(200000, ']');
  EXPECT_EQ(ProcessHFString(Open), Open);
  EXPECT_EQ(ProcessHFString(Close), Close);
  AnsiString Nested;
  // The first "[" pairs with the "]", which makes the unknown token "[x", so the text must come
  // back unchanged.
  for (int I = 0; I < 50000; ++I) Nested += "[[x]";
  EXPECT_EQ(ProcessHFString(Nested), Nested);
  AnsiString Many;
  for (int I = 0; I < 20000; ++I) Many += "[Page #]";
  const AnsiString Out = ProcessHFString(Many);
  // Each eight-character template turns into the three characters " 2 ", so 160 000 characters
  // shrink to 60 000.
  EXPECT_EQ(Out.size(), size_t(20000 * 3));
}

TEST_F(HFFunctionsTest, TheLibraryAndItsTemplates) {
  TdxHFFunctionLibrary* L = HFFunctionLibrary;
  ASSERT_EQ(L->Count(), 8);
  // This order is relied on elsewhere: the places are used as indexes below, and the tool bar
  // shows its buttons in the same order.
  const char* Want[] = {"[Page #]",      "[Total Pages]",  "[Page # of Pages #]", "[Date & Time Printed]",
                        "[Date Printed]", "[Time Printed]", "[User Name]",        "[Machine Name]"};
  TStringList Templates;
  GetHFFunctionTemplates(&Templates);
  ASSERT_EQ(Templates.GetCount(), 8);
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(Templates.GetStrings(I), Want[I]);
    // Each template carries its function as the attached object, so code that has the list needs
    // no second lookup.
    EXPECT_EQ(Templates.GetObjects(I), L->Functions(I));
    EXPECT_FALSE(L->Functions(I)->GetGlyph()->Empty()) << Want[I] << " has a glyph";
  }
  EXPECT_EQ(L->IndexOf("[PAGE #]"), 0);
  EXPECT_EQ(L->IndexOfClass(TdxHFTimeFunction::StaticClass()), 5);
  EXPECT_EQ(L->Functions(0)->GetHint(), "Page Number");
  EXPECT_EQ(L->Functions(3)->GetName(), "Date and Time");
  EXPECT_EQ(L->Functions(3)->GetCategory(), TdxHFFunctionDateTimeCategory::StaticClass());

  TdxHFFunctionLibrary Copy;
  // Changes to the copy leave the shared library alone. With the page number function deleted, the
  // copy passes its token through as plain text.
  Copy.Assign(L);
  EXPECT_EQ(Copy.Count(), 8);
  Copy.Delete(0);
  EXPECT_EQ(Copy.FunctionByClass(TdxHFPageNumberFunction::StaticClass()), nullptr);
  EXPECT_EQ(Copy.ProcessString("[Page #]", F), "[Page #]");

  TdxHFPageNumberFunction Fn;
  // Brackets are added only where they are missing, and an empty template stays empty instead of
  // becoming "[]".
  Fn.SetTemplateString("X");
  EXPECT_EQ(Fn.GetTemplateString(), "[X]");
  Fn.SetTemplateString("[Y]");
  EXPECT_EQ(Fn.GetTemplateString(), "[Y]");
  Fn.SetTemplateString("");
  EXPECT_EQ(Fn.GetTemplateString(), "");
  EXPECT_EQ(Fn.ProcessString("[Y]", nullptr), "[Y]") << "no format object: the template";

  // Pointed elsewhere, the library variable serves; cleared, texts pass.
  TdxHFFunctionLibrary* Own = HFFunctionLibrary;
  HFFunctionLibrary = nullptr;
  EXPECT_EQ(ProcessHFString("[Page #]"), "[Page #]");
  // The copy lacks the page number function but still knows the total. It is a local object, so
  // the global must be set back before the test ends.
  HFFunctionLibrary = &Copy;
  EXPECT_EQ(ProcessHFString("[Total Pages]"), " 5 ");
  HFFunctionLibrary = Own;
}

TEST_F(HFFunctionsTest, DateTimeAndPageNumberListsUnderTheFixedLocale) {
  TStringList Dates;
  FillDateFormatList(&Dates);
  // Some items are derived from the short date format M/d/yyyy: item 3 has the other length of
  // year, M/d/yy, and item 6 the other separator, M.d.yyyy.
  const std::vector<std::string> WantDates = {
      "M/d/yyyy",   "dddd, MMMM dd, yyyy", "MMMM dd, yyyy", "M/d/yy",      "yyyy-MM-dd", "d-MMM-yy",
      "M.d.yyyy",   "MMMM , yyyy",         "d MMMM yyyy",   "MMMM yy",     "MMM-yy"};
  ASSERT_EQ(Dates.GetCount(), Integer(WantDates.size()));
  for (size_t I = 0; I < WantDates.size(); ++I) EXPECT_EQ(Dates.GetStrings(Integer(I)), WantDates[I]) << I;

  TStringList Times;
  FillTimeFormatList(&Times);
  EXPECT_EQ(Times.GetCommaText(), "\"h:mm tt\",\"h:mm:ss tt\",H:mm,H:mm:ss");

  TStrings* Pages = GetPageNumberFormatList();
  ASSERT_EQ(Pages->GetCount(), 5);
  EXPECT_EQ(Pages->GetStrings(3), "i, ii, iii, iv, v, ...");
  // The attached "object" is the number of the format cast to a pointer, so it must not be
  // followed or freed.
  EXPECT_EQ(reinterpret_cast<intptr_t>(Pages->GetObjects(4)), 4);
  // Every caller gets the same list, so none may free it.
  EXPECT_EQ(GetDateFormatList(), GetDateFormatList()) << "one shared list";

  TStringList Samples;
  FillDateSamples(&Dates, &Samples, F->DateTime);
  EXPECT_EQ(Samples.GetStrings(0), "3/7/2024");
  EXPECT_EQ(Samples.GetStrings(1), "Thursday, March 07, 2024");
  TStringList TimeSamples;
  FillTimeSamples(&Times, &TimeSamples, F->DateTime);
  EXPECT_EQ(TimeSamples.GetStrings(1), "2:05:09 PM");
  EXPECT_EQ(FormatHFDate(F->DateTime, ""), "");
  // A value out of range gives an empty text and raises nothing.
  EXPECT_EQ(FormatHFTime(1e300, "HH"), "") << "a moment the system cannot format";
}

TEST_F(HFFunctionsTest, ALocaleWithLeadingZeroHoursAndAnotherDateSeparator) {
  TFormatSettings S = DefaultFormatSettings();
  S.DateSeparator = '-';
  S.ShortDateFormat = "dd-MM-yy";
  S.LongDateFormat = "d. MMMM yyyy";
  S.LongTimeFormat = "HH:mm:ss";
  // In force until the end of the scope, so the lists must be filled after this line.
  TRegionalSettingsOverride Regional(S);
  TStringList Times;
  FillTimeFormatList(&Times);
  // The leading zero of the long time format "HH:mm:ss" is carried over to the 12-hour items.
  EXPECT_EQ(Times.GetCommaText(), "\"hh:mm tt\",\"hh:mm:ss tt\",HH:mm,HH:mm:ss");
  TStringList Dates;
  FillDateFormatList(&Dates);
  EXPECT_EQ(Dates.GetStrings(1), "dddd, d. MMMM yyyy") << "no dddd: prefixed";
  EXPECT_EQ(Dates.GetStrings(2), "d. MMMM yyyy");
  EXPECT_EQ(Dates.GetStrings(3), "dd-MM-yyyy") << "yy lengthened";
  EXPECT_EQ(Dates.GetStrings(6), "dd/MM/yy") << "the separator becomes /";
  EXPECT_EQ(Dates.GetStrings(7), "MMMM yyyy");
  // The overridden item itself.
  TLocaleOverride Zero({{LOCALE_ITLZERO, "0"}});
  TStringList Again;
  FillTimeFormatList(&Again);
  EXPECT_EQ(Again.GetStrings(0), "h:mm tt");
}

TEST_F(HFFunctionsTest, TheSharedObjectsAreOnlyFreedWhenTheyAreTheUnitsOwn) {
  TdxHFFunctionFormatObject Mine;
  TdxHFFunctionFormatObject* Own = HFFunctionFormatObject;
  HFFunctionFormatObject = &Mine;
  // The library is still the unit's own and is freed and cleared, while the format object now
  // belongs to the test and is left alone.
  dxPSHFFunctionsFinalize();
  EXPECT_EQ(HFFunctionFormatObject, &Mine) << "someone else's object stays";
  EXPECT_EQ(HFFunctionLibrary, nullptr);
  // Cleared so that the initialisation makes a new object, and so that the global does not keep
  // pointing at Mine after the test.
  HFFunctionFormatObject = nullptr;
  (void)Own;
  dxPSHFFunctionsInitialize();
  EXPECT_NE(HFFunctionFormatObject, nullptr);
  EXPECT_EQ(HFFunctionFormatObject->CurrentPage, 1);
  EXPECT_EQ(HFFunctionFormatObject->TotalPages, 1);
  EXPECT_EQ(HFFunctionFormatObject->DateFormat, "dddd, MMMM dd, yyyy");
}

}  // namespace
