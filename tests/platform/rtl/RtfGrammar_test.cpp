/*
 * Pins down the RTF grammar layer from single words up to whole groups. The first tests look words
 * up in the table and check their kind, the treatment of a destination's text and the choice after
 * a star. The next ones read single control sequences and a short token stream, comparing both the
 * token and the position where reading stopped. The last ones drive the counter that swallows the
 * replacement text after a Unicode character, and the function that skips to the end of a group.
 * Expected positions are byte offsets into the literal, so changing a literal means recounting
 * them.
 */
#include "platform/rtl/RtfGrammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RtfWordInfo, KnowsEachWordsKindAndWhatADestinationsTextIs) {
  using K = TRtfWordKind;
  using G = TRtfGroupText;
  struct {
    const char* Word;
    K Kind;
    G Text;  // a destination's
  } const Cases[] = {
      {"fonttbl", K::Destination, G::Skipped},   {"stylesheet", K::Destination, G::Skipped},
      {"generator", K::Destination, G::Skipped}, {"header", K::Destination, G::Skipped},
      {"footnote", K::Destination, G::Skipped},  {"annotation", K::Destination, G::Skipped},
      {"bkmkstart", K::Destination, G::Skipped}, {"pict", K::Destination, G::Skipped},
      {"docvar", K::Destination, G::Skipped},    {"mmathPr", K::Destination, G::Skipped},
      {"protusertbl", K::Destination, G::Skipped}, {"fchars", K::Destination, G::Skipped},
      {"lchars", K::Destination, G::Skipped},    {"wgrffmtfilter", K::Destination, G::Skipped},
      {"template", K::Destination, G::Skipped},  {"ftnsep", K::Destination, G::Skipped},
      {"aftnsep", K::Destination, G::Skipped},   {"mhtmltag", K::Destination, G::Skipped},
      {"htmltag", K::Destination, G::Skipped},   {"company", K::Destination, G::Skipped},
      {"list", K::Destination, G::Skipped},      {"nonesttables", K::Destination, G::Skipped},
      {"objdata", K::Destination, G::Skipped},   {"shprslt", K::Destination, G::Skipped},
      {"fldrslt", K::Destination, G::Shown},     {"result", K::Destination, G::Shown},
      {"ud", K::Destination, G::Shown},          {"object", K::Destination, G::Shown},
      {"listtext", K::Destination, G::Shown},    {"nesttableprops", K::Destination, G::Shown},
      {"fldinst", K::Destination, G::Part},      {"shptxt", K::Destination, G::Part},
      {"upr", K::Destination, G::Part},          {"b", K::Toggle, G::Shown},
      {"pard", K::Flag, G::Shown},               {"fs", K::Value, G::Shown},
      {"cs", K::Value, G::Shown},                {"par", K::Symbol, G::Shown},
      {"bullet", K::Symbol, G::Shown},           {"madeupword", K::Unknown, G::Shown},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Word);
    const TRtfWordInfo I = RtfWordInfo(C.Word);
    EXPECT_EQ(I.Kind, C.Kind);
    // Only destinations have their text treatment compared. The G::Shown in the rows for toggles,
    // flags, values, symbols and unknown words just fills the column.
    if (I.Destination()) {
      EXPECT_EQ(I.Text, C.Text);
    }
  }
  // Words are matched whole and by case: "\s1" and "\pnlvlblt" are no
  // destinations, nor is "\Fonttbl".
  EXPECT_FALSE(RtfWordInfo("s").Destination());
  EXPECT_FALSE(RtfWordInfo("Fonttbl").Destination());
}

// The index found by name must equal the position at which the word is listed, so the two ways
// into the table cannot drift apart. A duplicate shows up because insert() then returns false in
// second. An index equal to the count is allowed and gives an empty name.
TEST(RtfWordInfo, EachWordIsInTheTableOnceAndFoundByItsIndex) {
  std::set<std::string_view> Seen;
  for (std::size_t I = 0; I < RtfWordCount(); ++I) {
    const std::string_view Name = RtfWordName(I);
    EXPECT_TRUE(Seen.insert(Name).second) << Name;
    EXPECT_EQ(RtfWordInfo(Name).Index, I) << Name;
  }
  EXPECT_TRUE(RtfWordName(RtfWordCount()).empty());
}

// A star makes a reader skip the group only when the word after it is unknown. A known word that
// is no destination, such as "cs", is reported as an ordinary word to be read.
TEST(RtfStarredWord, ReadsKnownWordsAndSkipsUnknownOnes) {
  EXPECT_EQ(RtfStarredWord("generator"), TRtfStarred::Destination);
  EXPECT_EQ(RtfStarredWord("cs"), TRtfStarred::Word);
  EXPECT_EQ(RtfStarredWord("ul"), TRtfStarred::Word);
  EXPECT_EQ(RtfStarredWord("somethingnew"), TRtfStarred::SkipGroup);
}

TEST(RtfReadControl, ReadsWordsSymbolsHexAndBinaryData) {
  struct {
    const char* Rtf;
    TRtfToken::TKind Kind;
    const char* Name;
    bool HasParam;
    Int64 Param;
    // Offset of the first byte not consumed. One blank after a word belongs to it, so "\b0 x"
    // stops at 4, while in "\fs-24x" the x is left and reading stops at 6. A line end is not
    // taken, nor is a minus without digits, so "\li-x" stops at 3.
    std::size_t End;
    // Raw bytes after "\bin", braces and backslashes included: "\bin3 " takes 6 bytes and its data
    // 3 more, ending at 9. Data cut short by the end of the text gives what is there but keeps the
    // parameter, and a negative count gives none.
    const char* Data;
  } const Cases[] = {
      {"\\b0 x", TRtfToken::Word, "b", true, 0, 4, ""},
      {"\\fs-24x", TRtfToken::Word, "fs", true, -24, 6, ""},
      {"\\par\r\n", TRtfToken::Word, "par", false, 0, 4, ""},
      {"\\li-x", TRtfToken::Word, "li", false, 0, 3, ""},
      {"\\u99999999999 ", TRtfToken::Word, "u", true, 0x7FFFFFFF, 14, ""},
      {"\\bin3 {}\\x", TRtfToken::Word, "bin", true, 3, 9, "{}\\"},
      {"\\bin9 ab", TRtfToken::Word, "bin", true, 9, 8, "ab"},
      {"\\bin-4 ab", TRtfToken::Word, "bin", true, -4, 7, ""},
      {"\\'e9x", TRtfToken::Hex, "'", true, 0xE9, 4, ""},
      {"\\'Fz", TRtfToken::Hex, "'", true, 0xF, 3, ""},
      {"\\'zz", TRtfToken::Hex, "'", false, 0, 2, ""},
      {"\\~", TRtfToken::Symbol, "~", false, 0, 2, ""},
      {"\\*\\gen", TRtfToken::Symbol, "*", false, 0, 2, ""},
      {"\\", TRtfToken::End, "", false, 0, 1, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rtf);
    std::size_t Pos = 0;
    const TRtfToken T = RtfReadControl(C.Rtf, Pos);
    EXPECT_EQ(T.Kind, C.Kind);
    EXPECT_EQ(T.Name, C.Name);
    EXPECT_EQ(T.HasParam, C.HasParam);
    EXPECT_EQ(T.Param, C.Param);
    EXPECT_EQ(Pos, C.End);
    EXPECT_EQ(T.Data, C.Data);
  }
}

// The numbers are the enumerator values of the token kinds, so reordering the enum breaks the
// expected string. A carriage return and a line feed arrive as two tokens of the text kind, apart
// from the text around them.
TEST(TRtfTokenizer, GivesTextRunsAndEachLineEndApart) {
  TRtfTokenizer T("{ab\r\ncd\\par}", 0);
  std::string Seen;
  for (TRtfToken Tok = T.Next(); Tok.Kind != TRtfToken::End; Tok = T.Next())
    Seen += std::to_string(int(Tok.Kind)) + ":" + std::string(Tok.Name) + "|";
  EXPECT_EQ(Seen, "1:|6:ab|6:\r|6:\n|6:cd|3:par|2:|");
}

TEST(TRtfFallback, CountsEachPieceAsOneAndEndsAtABrace) {
  TRtfFallback F;
  EXPECT_FALSE(F.Active());
  EXPECT_FALSE(F.TakeWord("tab", false, 0));  // no \u read: nothing is fallback

  F.Unicode(1, 0x2022);
  EXPECT_TRUE(F.TakeWord("tab", false, 0)) << "\\uc1: a control word is the fallback";
  EXPECT_FALSE(F.TakeOne());

  // Two pieces are due. The hex escape uses one, so of five bytes offered as text only one is
  // swallowed and the other four remain to be shown.
  F.Unicode(2, 0xE9);
  EXPECT_TRUE(F.TakeOne()) << "a hex escape";
  EXPECT_EQ(F.TakeText(5), 1u) << "and one byte of text";
  EXPECT_FALSE(F.Active());

  // "\bin" uses one of the two pieces, so one is still due when End() is called. That is what
  // shows End() dropping the remainder.
  F.Unicode(2, 0xE9);
  EXPECT_TRUE(F.TakeWord("bin", true, 4)) << "\\bin with its data is one";
  F.End();
  EXPECT_FALSE(F.Active()) << "a brace ends the fallback";

  F.Unicode(0, 0xE9);
  EXPECT_FALSE(F.Active()) << "\\uc0: none";
  // A negative count acts like zero, and a huge one is capped at MaxFallback, so a damaged file
  // cannot make the reader swallow the rest of its text.
  F.Unicode(-3, 0xE9);
  EXPECT_FALSE(F.Active());
  F.Unicode(9999999, 0xE9);
  EXPECT_EQ(F.TakeText(100), std::size_t(TRtfFallback::MaxFallback)) << "a damaged count";
}

// TakeWord() returning false means the word is not swallowed and must be read as a character. The
// low half of a pair has to get through this way although a fallback piece is still due, and it
// ends that fallback.
TEST(TRtfFallback, ALowSurrogateAfterAHighOneIsItsPair) {
  TRtfFallback F;
  F.Unicode(1, 55357);  // D83D
  EXPECT_FALSE(F.TakeWord("u", true, 56835)) << "\\u56835 pairs with \\u55357";
  EXPECT_FALSE(F.Active());

  // RTF parameters are often written as signed 16-bit numbers: -10179 + 65536 = 55357 and -8701 +
  // 65536 = 56835, the same pair as above.
  F.Unicode(1, -10179);  // D83D written negative
  EXPECT_FALSE(F.TakeWord("u", true, -8701));  // DE03

  F.Unicode(1, 0x2022);
  EXPECT_TRUE(F.TakeWord("u", true, 56835)) << "after no high surrogate a \\u is fallback";

  F.Unicode(1, 55357);
  EXPECT_TRUE(F.TakeWord("u", true, 0x41)) << "nor is any \\u a pair";
}

// Pos lies inside the group, after its opening brace, so the first unmatched closing brace ends
// it. In "a{b}c}d" the brace at 3 closes the inner group and the one at 5 the outer, giving 6.
// Escaped braces, the bytes of "\bin" and a hex escape for a brace do not count.
TEST(RtfSkipGroup, EndsPastTheClosingBrace) {
  struct {
    const char* Rtf;
    std::size_t Pos;
    std::size_t End;
    bool Closed;
  } const Cases[] = {
      {"ab}c", 0, 3, true},
      {"a{b}c}d", 0, 6, true},
      {"a\\}b\\{c}d", 0, 8, true},
      {"\\bin2 }}x}y", 0, 10, true},
      {"\\'7d}", 0, 5, true},
      {"{never", 0, 6, false},
      {"}", 5, 1, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rtf);
    const TRtfGroupSpan G = RtfSkipGroup(C.Rtf, C.Pos);
    EXPECT_EQ(G.End, C.End);
    EXPECT_EQ(G.Closed, C.Closed);
    // RtfGroupEnd() must agree with the span even when the group is not closed. Both then give the
    // length of the text, also for a start beyond it, as with position 5 in a text of one byte.
    EXPECT_EQ(RtfGroupEnd(C.Rtf, C.Pos), C.End);
  }
}

}  // namespace
