#include "platform/richedit/RtfListNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A list (\ls1) of "1.", "a)", "1.a.i" (roman third level) and a bullet
// level; a second list (\ls2) of the same list (\listid1) and a third of
// its own starting at 5; a fourth of a bullet level whose text names a
// level it lacks and a full stop, as Cocoa writes its disc.
TRtfListFaces Lists() {
  TRtfListFaces F;
  F.ReadListTable(
      "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}"
      "{\\listlevel\\levelnfc2{\\leveltext\\'05\\'00.\\'01.\\'02;}}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
      "\\listid1}"
      "{\\list{\\listlevel\\levelnfc22\\levelstartat5{\\leveltext\\'02\\'00.;}}\\listid2}"
      "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'02\\'05.;}}\\listid3}}");
  F.ReadOverrideTable(
      "{\\listoverride\\listid1\\ls1}{\\listoverride\\listid1\\ls2}{\\listoverride\\listid2\\ls3}"
      "{\\listoverride\\listid3\\ls4}}");
  return F;
}

TEST(TRtfListNumbers, CountsOnWithinALevelAndRestartsUnderAShallowerOne) {
  const TRtfListFaces F = Lists();
  TRtfListNumbers N;
  const struct {
    int Ls, Level;
    const char16_t* Want;
  } Steps[] = {
      {1, 0, u"1."},    {1, 1, u"a)"},    {1, 1, u"b)"},   {1, 2, u"1.b.i"}, {1, 3, u"\u2022"},
      {1, 2, u"1.b.ii"}, {1, 0, u"2."},   {1, 1, u"a)"},   {2, 0, u"3."},    {3, 0, u"05."},
      {3, 0, u"06."},   {1, 2, u"3.a.i"}, {4, 0, u"\u2022"}, {9, 0, u""},     {1, 7, u""},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(std::to_string(&S - Steps));
    EXPECT_EQ(N.Next(F, S.Ls, S.Level), S.Want);
  }
}

TEST(RtfLevelNumberText, WritesTheCommonFormats) {
  EXPECT_EQ(RtfLevelNumberText(0, 12), u"12");
  EXPECT_EQ(RtfLevelNumberText(1, 14), u"XIV");
  EXPECT_EQ(RtfLevelNumberText(2, 4), u"iv");
  EXPECT_EQ(RtfLevelNumberText(3, 28), u"BB");
  EXPECT_EQ(RtfLevelNumberText(4, 2), u"b");
  EXPECT_EQ(RtfLevelNumberText(22, 7), u"07");
  EXPECT_EQ(RtfLevelNumberText(23, 7), u"");
  EXPECT_EQ(RtfLevelNumberText(255, 7), u"");
  EXPECT_EQ(RtfLevelNumberText(47, 3), u"3") << "a format not known: decimal";
}

}  // namespace
