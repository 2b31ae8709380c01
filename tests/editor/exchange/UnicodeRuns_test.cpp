#include "editor/exchange/UnicodeRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TRun {
  AnsiString Bytes;
  Byte Charset;
  bool operator==(const TRun&) const = default;
};

std::vector<TRun> Runs(const char* Utf8, Byte Preferred = AnsiRunCharset) {
  std::vector<TRun> R;
  UnicodeToRuns(UTF8Decode(Utf8), [&](std::string_view B, Byte Cs) { R.push_back({AnsiString(B), Cs}); }, Preferred);
  return R;
}

WideString BackToUnicode(const std::vector<TRun>& Runs) {
  WideString W;
  for (const TRun& R : Runs) AppendRunAsUnicode(W, R.Bytes, R.Charset);
  return W;
}

// Each text goes in as runs whose bytes, read in their charsets, give the
// same characters; the runs are those of the code pages that hold them.
TEST(UnicodeRuns, EveryScriptRoundTripsThroughTheRunsOfItsCodePages) {
  TAnsiCodePageOverride Acp(1252);
  struct TCase {
    const char* Text;
    std::vector<Byte> Charsets;
  } Cases[] = {
      {"caf\xC3\xA9 plain", {DEFAULT_CHARSET}},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", {RUSSIAN_CHARSET}},   // Привет
      {"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", {GREEK_CHARSET}},  // Καλημέρα
      {"\xE4\xB8\xAD\xE6\x96\x87", {GB2312_CHARSET}},                         // 中文
      // ひらがな: the Chinese page has the kana too.
      {"\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA", {GB2312_CHARSET}},
      {"\xEF\xBD\xB1", {SHIFTJIS_CHARSET}},  // a half-width katakana: Japanese only
      // Mixed in one line: Latin, Cyrillic (the blank after it stays in its
      // run), Greek, Chinese, an emoji, Devanagari.
      {"A \xD0\xB4\xD0\xB0 \xCE\xB1 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xE0\xA4\xB9",
       {DEFAULT_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET, GB2312_CHARSET, UTF8_CHARSET}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::vector<TRun> R = Runs(C.Text);
    std::vector<Byte> Got;
    for (const TRun& Run : R) Got.push_back(Run.Charset);
    EXPECT_EQ(Got, C.Charsets);
    EXPECT_EQ(UTF8Encode(BackToUnicode(R)), C.Text);
  }
}

// A page that takes a character in but reads another back does not hold
// it: Shift-JIS turns the minus sign into the full-width hyphen-minus.
TEST(UnicodeRuns, APageThatGivesAnotherCharacterBackIsPassedOver) {
  TAnsiCodePageOverride Acp(1252);
  const std::vector<TRun> R = Runs("x \xE2\x88\x92 1", SHIFTJIS_CHARSET);
  EXPECT_EQ(UTF8Encode(BackToUnicode(R)), "x \xE2\x88\x92 1");
  for (const TRun& Run : R) {
    if (Run.Bytes.find_first_not_of(" x1") != std::string::npos) {
      EXPECT_NE(Run.Charset, SHIFTJIS_CHARSET);
    }
  }
}

TEST(UnicodeRuns, TheAnsiCodePageDecidesWhatNeedsACharsetOfItsOwn) {
  TAnsiCodePageOverride Acp(1251);
  // Under a Cyrillic code page, Cyrillic is the editor's own text and the
  // French letter needs the Western page.
  const std::vector<TRun> R = Runs("\xD0\x94 \xC3\xA9");
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(R[0], (TRun{"\xC4 ", DEFAULT_CHARSET}));
  EXPECT_EQ(R[1].Charset, ANSI_CHARSET);
  EXPECT_EQ(UTF8Encode(BackToUnicode(R)), "\xD0\x94 \xC3\xA9");
}

TEST(UnicodeRuns, ACharacterOutsideEveryCodePageIsUtf8AndSurrogatesStayPaired) {
  TAnsiCodePageOverride Acp(1252);
  AnsiString Bytes;
  EXPECT_EQ(EncodeCharInRun(0x1F600, DEFAULT_CHARSET, Bytes), UTF8_CHARSET);
  EXPECT_EQ(Bytes, "\xF0\x9F\x98\x80");
  EXPECT_EQ(RunToUnicode(Bytes, UTF8_CHARSET), (WideString{0xD83D, 0xDE00}));
  // A preferred charset that holds the character keeps it.
  EXPECT_EQ(EncodeCharInRun(0x0434, GREEK_CHARSET, Bytes), RUSSIAN_CHARSET);
  EXPECT_EQ(EncodeCharInRun(0x00E9, EASTEUROPE_CHARSET, Bytes), EASTEUROPE_CHARSET);
  // A lone surrogate is no character.
  const std::vector<TRun> R = [] {
    std::vector<TRun> Out;
    UnicodeToRuns(WideString{u'a', char16_t(0xD800), u'b'},
                  [&](std::string_view B, Byte Cs) { Out.push_back({AnsiString(B), Cs}); });
    return Out;
  }();
  EXPECT_EQ(UTF8Encode(BackToUnicode(R)), "a\xEF\xBF\xBD" "b");
  // A symbol font's bytes are its private-use characters.
  EXPECT_EQ(RunToUnicode("a", SYMBOL_CHARSET), WideString{0xF061});
  EXPECT_EQ(EncodeCharInRun(0xF061, SYMBOL_CHARSET, Bytes), SYMBOL_CHARSET);
  EXPECT_EQ(Bytes, "a");
}

TEST(UnicodeRuns, AnEditorLineReadsEachStyleInItsCharset) {
  TAnsiCodePageOverride Acp(1252);
  // "Da " in style 0 (the editor's), "\xC4\xE0" in style 1 (Cyrillic), and a
  // Chinese character split over styles 2 and 3, both GB2312.
  const std::string Text = "Da \xC4\xE0\xD6\xD0";
  const std::string Styles = std::string("\0\0\0\1\1\2\3", 7);
  WideString W;
  AppendLineAsUnicode(W, Text, Styles, [](Byte S) -> Byte {
    return S == 1 ? RUSSIAN_CHARSET : S >= 2 ? GB2312_CHARSET : DEFAULT_CHARSET;
  });
  EXPECT_EQ(UTF8Encode(W), "Da \xD0\x94\xD0\xB0\xE4\xB8\xAD");
  EXPECT_TRUE(FitsAnsiCodePage(u"caf\u00e9"));
  EXPECT_FALSE(FitsAnsiCodePage(u"\u0434"));
}

}  // namespace
