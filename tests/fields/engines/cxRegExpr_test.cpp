// The mask pattern compiler's errors and positions, and the automaton's
// matching, stepping back and auto-completion.
#include "fields/masks/cxRegExpr.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

namespace {

// The errors of compiling Pattern as their texts joined by " | ", or "" when
// it compiles.
std::string CompileErrors(const std::string& Pattern) {
  TcxRegExpr E;
  try {
    E.Compile(Pattern);
  } catch (const EcxRegExprError& Error) {
    std::string Result;
    for (const auto& Item : Error.Errors()) Result += (Result.empty() ? "" : " | ") + Item.Text();
    EXPECT_FALSE(E.IsCompiled());
    return Result;
  }
  EXPECT_TRUE(E.IsCompiled());
  return "";
}

// Feeds Text from the start; true when every character steps and the end
// is final.
bool Matches(TcxRegExpr& E, const std::string& Text) {
  E.Reset();
  for (char Ch : Text)
    if (!E.Next(Ch)) return false;
  return E.IsFinal();
}

bool Matches(const std::string& Pattern, const std::string& Text) {
  TcxRegExpr E;
  E.Compile(Pattern);
  return Matches(E, Text);
}

}  // namespace

TEST(TcxRegExpr, ErrorsCarryTheirPositions) {
  struct TCase {
    const char* Pattern;
    const char* Want;
  };
  const TCase Cases[] = {
      {"abc|*", "Line1, Char5: Illegal quantifier '*'"},
      {"abc|", "The alternative should not be empty"},
      {"|abc", "Line1, Char1: The alternative should not be empty"},
      {"a()", "Line1, Char3: The block should not be empty"},
      {"(ab", "Missing ')'"},
      {"ab)", "Unnecessary ')'"},
      {"'abc", "Line1, Char5: Missing ' ' '"},
      {"[abc", "Line1, Char5: Missing ']'"},
      {"a{2", "Line1, Char4: Missing '}'"},
      {"a{2x}", "Line1, Char4: Illegal 'x'"},
      {"\\ a", "Line1, Char2: The space character is not allowed after '\\'"},
      {"\\x4", "Line1, Char4: Hexadecimal number expected"},
      {"\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
      {"a{3,1}", "Line1, Char5: Incorrect parameter quantifier | Line1, Char6: Illegal '}'"},
      {"a{,3}", "Line1, Char3: Incorrect parameter quantifier | Line1, Char4: Illegal integer value | "
                "Line1, Char5: Illegal '}'"},
      {"{2}", "Line1, Char1: Incorrect parameter quantifier | Line1, Char2: Illegal integer value | "
              "Line1, Char3: Illegal '}'"},
      {"a*{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"(a?)*", "Line1, Char5: The '*' quantifier cannot be applied here"},
      {"(a|b?)+", "Line1, Char7: The '+' quantifier cannot be applied here"},
      {"[]", "Line1, Char2: Can't create empty enumeration"},
      {"[z-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[a-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[a-c-e]", "Line1, Char5: Illegal '-'"},
      {"(a)\\2", "Line1, Char5: Too big reference number"},
      {"   \t", "The source stream is empty"},
      // Several stages: the lexer's errors stop the compile before the parser.
      {"*(", "Missing ')'"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    EXPECT_EQ(CompileErrors(C.Pattern), C.Want);
  }
}

TEST(TcxRegExpr, AMissingStreamIsAnError) {
  TcxRegExpr E;
  try {
    E.Compile(static_cast<TStream*>(nullptr));
    FAIL() << "compiled nothing";
  } catch (const EcxRegExprError& Error) {
    ASSERT_EQ(Error.Errors().size(), 1u);
    EXPECT_EQ(Error.Errors()[0].Text(), "The source stream is not assigned");
    EXPECT_EQ(Error.Message(), "");
  }
}

TEST(TcxRegExpr, PatternsThatCompile) {
  for (const char* Pattern : {"a??", "a+*", "a \\", "(a|b)\\1", "x{0}", "[-a]", "[a-]", "\\x41", "'it''s'"}) {
    SCOPED_TRACE(Pattern);
    EXPECT_EQ(CompileErrors(Pattern), "");
  }
}

TEST(TcxRegExpr, MatchesWholeTexts) {
  struct TCase {
    const char* Pattern;
    const char* Text;
    bool Want;
  };
  const TCase Cases[] = {
      {"abc", "abc", true},
      {"a b", "ab", true},  // blanks outside quotes are not part of the pattern
      {"'a b'", "a b", true},
      {"'it''s'", "it's", true},
      {"(a|b)\\1", "ab", true},  // the reference copies the pattern, not the text
      {"(a|b)\\1", "aa", true},
      {"a{2,}", "a", false},
      {"a{2,}", "aa", true},
      {"a{2,}", "aaaaa", true},
      {"x{2,4}", "xxx", true},
      {"x{2,4}", "xxxx", true},
      {"x{2,4}", "xxxxx", false},
      {"ax{0}b", "ab", true},
      {"[a-]", "-", true},
      {"[-a]", "a", true},
      {"[^0-9]", "x", true},
      {"[^0-9]", "5", false},
      {"\\x41", "A", true},
      {"a(b?)", "a", false},  // the final marking stops at the group
      {"a(b?)", "ab", true},
      {"(ab)*", "", true},
      {"(ab)*", "abab", true},
      {"(ab)*", "aba", false},
      {"\\d+", "2024", true},
      {"\\w\\W\\s\\S", "_- x", true},
      {"a+{2}", "aaa", true},  // the count repeats the whole of a+
      {"a+{1,2}", "aaaa", true},
      {"[a\\d]", "7", true},
      {".", "\x01", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Pattern) + " on " + C.Text);
    EXPECT_EQ(Matches(C.Pattern, C.Text), C.Want);
  }
}

TEST(TcxRegExpr, CaseInsensitiveSymbolsTakeThePatternsCase) {
  TcxRegExpr E;
  E.CaseInsensitive = true;
  E.Compile(AnsiString("X[a-z]"));
  char Ch = 'x';
  EXPECT_TRUE(E.Next(Ch));
  EXPECT_EQ(Ch, 'X');
  Ch = 'Q';
  EXPECT_FALSE(E.Next(Ch));  // subranges stay case-sensitive
}

TEST(TcxRegExpr, SeparatorsFollowTheRegionalSettings) {
  TcxRegExpr E;
  E.Compile(AnsiString("\\d/\\d\\p\\d"));
  TFormatSettings Dashed = DefaultFormatSettings();
  Dashed.DateSeparator = '-';
  Dashed.DecimalSeparator = ',';
  TFormatSettingsOverride Switched(Dashed);
  // The slash reads the separator at every test, \p kept the one of compile time.
  EXPECT_TRUE(Matches(E, "1-2.3"));
  EXPECT_FALSE(Matches(E, "1/2.3"));
}

TEST(TcxRegExpr, StepsBackAndFiltersText) {
  TcxRegExpr E;
  E.Compile(AnsiString("\\d+"));
  EXPECT_FALSE(E.Prev());  // nothing to step back from
  EXPECT_TRUE(E.IsAtStart());
  char Bad = 'x';
  EXPECT_FALSE(E.Next(Bad));
  EXPECT_FALSE(E.IsFinal());  // a failed step changes nothing
  char One = '1';
  EXPECT_TRUE(E.Next(One));
  EXPECT_TRUE(E.IsFinal());
  EXPECT_FALSE(E.Next(Bad));
  EXPECT_TRUE(E.IsFinal());
  EXPECT_TRUE(E.Prev());
  EXPECT_TRUE(E.IsAtStart());
  E.Reset();
  EXPECT_EQ(E.FilterText("1a2"), "12");
}

TEST(TcxRegExpr, AutoCompleteTypesForcedLiterals) {
  TcxRegExpr E;
  std::string Added;
  int Removed = 0;
  E.OnSymbolAdded = [&](char Ch) { Added += Ch; };
  E.OnSymbolRemoved = [&] { ++Removed; };
  E.SetAutoComplete(true);
  E.Compile(AnsiString("\\d{2}':'\\d{2}"));
  for (char Ch : std::string("12")) ASSERT_TRUE(E.Next(Ch));
  EXPECT_EQ(Added, ":");
  char Three = '3';
  ASSERT_TRUE(E.Next(Three));
  EXPECT_TRUE(E.Prev());  // over the 3 only
  EXPECT_EQ(Removed, 0);
  EXPECT_TRUE(E.Prev());  // the colon and the 2
  EXPECT_EQ(Removed, 1);
  char Again = '2';
  ASSERT_TRUE(E.Next(Again));
  EXPECT_EQ(Added, "::");
}

TEST(TcxRegExpr, AutoCompleteStartsWithALeadingLiteral) {
  TcxRegExpr E;
  std::string Added;
  E.OnSymbolAdded = [&](char Ch) { Added += Ch; };
  E.SetAutoComplete(true);
  E.Compile(AnsiString("'('\\d+"));
  EXPECT_EQ(Added, "(");
  EXPECT_FALSE(E.IsAtStart());
}

TEST(TcxRegExpr, RunTimeCallsNeedACompiledPattern) {
  TcxRegExpr E;
  char Ch = 'a';
  try {
    E.Next(Ch);
    FAIL();
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Regular expression is not compiled");
  }
  EXPECT_THROW(E.Prev(), Exception);
  EXPECT_THROW(E.FilterText("a"), Exception);
  // A failed compile leaves it uncompiled too.
  EXPECT_THROW(E.Compile(AnsiString("a|")), EcxRegExprError);
  EXPECT_THROW(E.IsFinal(), Exception);
  EXPECT_EQ(E.GetCompiledStream(), nullptr);
  E.Compile(AnsiString("ab"));
  ASSERT_NE(E.GetCompiledStream(), nullptr);
  EXPECT_EQ(E.GetCompiledStream()->GetSize(), 2);
}

// Patterns from users and form files: counts, nesting and size are bounded
// and refused with a position instead of building without end.
TEST(TcxRegExpr, OversizedPatternsAreRefusedWithTheirPosition) {
  EXPECT_EQ(CompileErrors("a{100000}"), "Line1, Char8: The repeat count is too large (at most 1000)");
  EXPECT_EQ(CompileErrors("a{99999999999999999999}"),
            "Line1, Char22: The repeat count is too large (at most 1000)");
  EXPECT_EQ(CompileErrors("((a{100}){100}){100}"),
            "Line1, Char16: The expression is too large (more than 20000 states)");
  std::string Deep(1100, '(');
  Deep += "a" + std::string(1100, ')');
  EXPECT_EQ(CompileErrors(Deep), "Line1, Char1025: The blocks are nested too deeply (more than 1024 levels)");
  EXPECT_EQ(CompileErrors("a" + std::string(1100, '?')),
            "Line1, Char1027: The blocks are nested too deeply (more than 1024 levels)");
  EXPECT_EQ(CompileErrors("a{1,1000}"), "");
  EXPECT_EQ(CompileErrors("(a{10}){100}\\1\\1"), "");
}

// The automaton may hold at most a fixed number of states per character of
// the pattern: more is refused like a bad pattern, with the limit. Every
// other pattern compiles, also one with a repeat that x{0} closes, whose
// text is never complete: its other alternatives work as typed.
TEST(TcxRegExpr, OnlyPatternsTooLargeAreRefused) {
  struct TCase {
    std::string Pattern;
    std::string Want;  // "" when it compiles
  };
  const TCase Cases[] = {
      {"a{1000}{11}", "Line1, Char8: The expression is too large (more than 11000 states)"},
      {"(a{1000}){20}", "Line1, Char10: The expression is too large (more than 13000 states)"},
      // The fuzzer's mask: after 0, 6 or 1 the forced \xD8 repeats, and the
      // x{0} that closes its alternative takes away every end.
      {"-9]|[061]0\\xD8*\\x9B{0}", ""},
      {"a*x{0}", ""},
      {"'('\\d+x{0}", ""},
      {"(ab)+c{0}|d", ""},
      {"(a|b)*c{0,0}", ""},
      {"\\d+x{0}|[a-z]+", ""},
      {"a{1000}{5}", ""},
      {"\\d{1,1000}", ""},
      {"([012]?[1-9]|[123]0|31)/(0?[1-9]|1[012])/\\d\\d\\d\\d", ""},
      {"(0?[1-9]|1[012]):[0-5]\\d(:[0-5]\\d)?' '(AM|PM)", ""},
      {"\\d{2}':'\\d{2}", ""},
      {"'('\\d+')'", ""},
      {"a(b?)", ""},
      {"ab{0}", ""},
      {"(a*x{0})b", ""},
      {"a{0}b+", ""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Pattern);
    EXPECT_EQ(CompileErrors(Case.Pattern), Case.Want);
  }
  struct TMatch {
    const char* Pattern;
    const char* Text;
    bool Complete;
  } const Matched[] = {
      {"\\d+x{0}|[a-z]+", "abc", true}, {"\\d+x{0}|[a-z]+", "12", false}, {"\\d+x{0}|[a-z]+", "1a", false},
      {"(ab)+c{0}|d", "d", true},       {"(ab)+c{0}|d", "abab", false},
  };
  for (const TMatch& M : Matched) {
    SCOPED_TRACE(std::string(M.Pattern) + " " + M.Text);
    EXPECT_EQ(Matches(M.Pattern, M.Text), M.Complete);
  }
}

// Auto-completion forces a literal while it is the only one that can
// follow, and stops at an end; a repeat that no end follows would force its
// literals for ever: after as many as the automaton has states it stops,
// the text not complete, and the other alternatives still work.
TEST(TcxRegExpr, AutoCompleteStopsAtAnEndOrAfterAsManyLiteralsAsStates) {
  struct TCase {
    const char* Pattern;
    char Typed;
    const char* Added;  // null: a forced run that no end stops
    const char* Other;  // what another alternative takes
  } const Cases[] = {
      {"'abc'x{0}|d", 'a', "bc", "d"},
      {"(ab)+c{0}|d", 'a', nullptr, "d"},
      {"'('x*y{0}|z", '(', nullptr, "z"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Pattern);
    TcxRegExpr E;
    std::string Added;
    E.OnSymbolAdded = [&](char Ch) { Added += Ch; };
    E.SetAutoComplete(true);
    E.Compile(AnsiString(C.Pattern));
    char Ch = C.Typed;
    EXPECT_TRUE(E.Next(Ch));
    if (C.Added) {
      EXPECT_EQ(Added, C.Added);
    } else {
      EXPECT_FALSE(Added.empty());
      EXPECT_LE(int(Added.size()), E.Automat()->StateCount());
    }
    EXPECT_FALSE(E.IsFinal());
    E.SetAutoComplete(false);
    EXPECT_TRUE(Matches(E, C.Other));
  }
}

// Ambiguous patterns reach the same state by many roads; a set holds each
// state once, so it never grows past the automaton.
TEST(TcxRegExpr, AmbiguousPatternsHoldEachStateOnce) {
  for (const char* Pattern : {"(a|a)+", "\\d*\\d*\\d", "(a|a?)+b?", "(a*)+"}) {
    SCOPED_TRACE(Pattern);
    TcxRegExpr E;
    try {
      E.Compile(AnsiString(Pattern));
    } catch (const EcxRegExprError&) {
      continue;  // (a*)+ is refused: the group can match nothing
    }
    const char Fed = Pattern[1] == 'd' ? '5' : 'a';
    for (int I = 0; I < 2000; ++I) {
      char Ch = Fed;
      ASSERT_TRUE(E.Next(Ch));
      ASSERT_LE(E.Automat()->Current().Count(), 6);
    }
  }
}

// Nested repeats of an optional part put thousands of states in each step:
// the history keeps to its bound, a step past it is refused as a character
// the pattern does not take, and the steps taken still go back.
TEST(TcxRegExpr, AHistoryOfLargeStepsKeepsToItsBound) {
  TcxRegExpr E;
  E.Compile(AnsiString("(a?){40}{100}"));
  int Taken = 0;
  for (char Ch = 'a'; Taken < 4000 && E.Next(Ch); Ch = 'a') ++Taken;
  EXPECT_GT(Taken, 100);
  EXPECT_LT(Taken, 4000);
  char Ch = 'a';
  EXPECT_FALSE(E.Next(Ch));
  EXPECT_TRUE(E.Prev());
  EXPECT_TRUE(E.Next(Ch));
  for (int I = 0; I < Taken; ++I) ASSERT_TRUE(E.Prev());
  EXPECT_TRUE(E.IsAtStart());
  EXPECT_FALSE(E.Prev());
  EXPECT_EQ(E.Automat()->HistoryCount(), 0);
}
