// Find, Find Next and Replace with text in any script, over an editor whose
// lines hold runs of several code pages: a Cyrillic (1251) document with
// Greek, Chinese, a UTF-8 run and ANSI text pasted in, under 1252. What is
// found is what the search text says, in characters, with and without
// case; a replacement goes into runs that hold it.
#include <gtest/gtest.h>

#include <memory>

#include "editor/controls/DCMemo.h"
#include "editor/text/MemoSource.h"
#include "editor/text/Search.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "support/MemoRtf.h"

namespace {

// "Привет мир, мирный МИР" in a Cyrillic font.
const char* const RussianRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0\\fs20 "
    "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0, \\'ec\\'e8\\'f0\\'ed\\'fb\\'e9 \\'cc\\'c8\\'d0}";

class FindChars : public ::testing::Test {
protected:
  void SetUp() override { Load(); }
  // The document, afresh, and the search options at their defaults.
  void Load() {
    Memo = std::make_unique<TDCMemo>(nullptr);
    TStringStream In(RussianRtf);
    Memo->SetClipboardType(cbRtf);
    Memo->ImportFromStream(&In);
    TCustomMemoSource* S = Src();
    S->SetCaret(S->GetLineLength(0), 0);
    Memo->InsertUnicodeText(u"\r\nκαλημέρα κόσμε 中文 café \U0001F600 end");
    S->SetOptions(S->GetOptions() + TStringsOptions{soSelectFoundText});
    TSearchOptions* O = GetSearchOptions();
    O->SetDefaults();
    O->Origin = soEntireScope;
  }
  TCustomMemoSource* Src() { return Memo->GetSource(); }
  // Runs a first search for Text; the found text as characters ("" for none).
  std::string Find(const std::u16string& Text) {
    GetSearchOptions()->SetFindChars(Text);
    GetSearchOptions()->FirstSearch = true;
    return Again();
  }
  std::string Again() {
    Integer Len = 0;
    if (!Src()->SearchText(Len)) return "";
    FoundLine = Src()->GetCaretLine();
    return UTF8Encode(Memo->SelectionUnicode());
  }
  std::string Line(Integer L) { return UTF8Encode(Memo->LineUnicode(L)); }

  TAnsiCodePageOverride Acp{1252};
  std::unique_ptr<TDCMemo> Memo;
  Integer FoundLine = -1;
};

}  // namespace

TEST_F(FindChars, FindsTextOfEveryScriptWhateverRunHoldsIt) {
  struct TCase {
    const char* What;
    std::u16string Text;
    bool CaseSensitive, WholeWords, Backward, RegularExpr;
    std::u16string Found;  // "" for none
    Integer Line;
  };
  const TCase Cases[] = {
      {"Cyrillic as typed", u"мир", true, false, false, false, u"мир", 0},
      {"Cyrillic without case", u"МИР", false, false, false, false, u"мир", 0},
      {"Cyrillic with case", u"МИР", true, false, false, false, u"МИР", 0},
      {"a whole Cyrillic word", u"мирный", false, true, false, false, u"мирный", 0},
      {"a whole word: \"мир,\" and \"мирный\" are others", u"мир", false, true, false, false, u"МИР", 0},
      {"backward from the end", u"мир", false, false, true, false, u"МИР", 0},
      {"Greek without case", u"ΚΌΣΜΕ", false, false, false, false, u"κόσμε", 1},
      {"Chinese (a double-byte run)", u"中文", false, false, false, false, u"中文", 1},
      {"ANSI text among other runs", u"CAFÉ", false, false, false, false, u"café", 1},
      {"a character only UTF-8 holds", u"\U0001F600 end", true, false, false, false, u"\U0001F600 end", 1},
      {"a pattern", u"^Привет", true, false, false, true, u"Привет", 0},
      {"a pattern over several scripts", u"中文 caf.", true, false, false, true, u"中文 café", 1},
      {"nothing like it", u"мирр", false, false, false, false, u"", -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TSearchOptions* O = GetSearchOptions();
    O->CaseSensitive = C.CaseSensitive;
    O->WholeWordsOnly = C.WholeWords;
    O->Direction = C.Backward ? sdBackward : sdForward;
    O->RegularExpr = C.RegularExpr;
    Src()->ClearSelection();
    FoundLine = -1;
    EXPECT_EQ(Find(C.Text), UTF8Encode(C.Found));
    EXPECT_EQ(FoundLine, C.Line);
  }
}

// A pattern reads the lines as characters: "." is one character of any
// script, a set's range runs over characters, and without case every
// script's letters fold, as in a plain search.
TEST_F(FindChars, PatternsMatchWholeCharactersAndFoldTheCaseOfEveryScript) {
  const struct {
    std::u16string Pattern;
    bool CaseSensitive, Backward;
    std::u16string Found;  // "" for none
    Integer Line;
  } Cases[] = {
      {u"м.р", true, false, u"мир", 0},
      {u"м.р", false, true, u"МИР", 0},
      {u"[а-я]+", true, false, u"ривет", 0},
      {u"[а-я]+", false, false, u"Привет", 0},
      {u"[А-Я]{[а-я]}+", true, false, u"Привет", 0},
      {u"МИР", false, false, u"мир", 0},
      {u"МИР", true, false, u"МИР", 0},
      {u"ΚΌΣΜΕ", false, false, u"κόσμε", 1},
      {u"[α-ω]+", true, false, u"καλημ", 1},
      {u"κ.σμε", true, false, u"κόσμε", 1},
      {u"中. caf.", true, false, u"中文 café", 1},
      {u"CAFÉ", false, false, u"café", 1},
      {u"[^ ]+ end$", true, false, u"\U0001F600 end", 1},
      {u"мир.", true, false, u"мир,", 0},
      {u"м[^и]", true, false, u"", -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF8Encode(C.Pattern) + (C.CaseSensitive ? " with case" : " without case"));
    TSearchOptions* O = GetSearchOptions();
    O->RegularExpr = true;
    O->CaseSensitive = C.CaseSensitive;
    O->Direction = C.Backward ? sdBackward : sdForward;
    Src()->ClearSelection();
    FoundLine = -1;
    EXPECT_EQ(Find(C.Pattern), UTF8Encode(C.Found));
    EXPECT_EQ(FoundLine, C.Line);
  }
}

// In a document of the ANSI code page alone a pattern without case folds
// its accented letters too.
TEST(FindCharsInAnsiText, APatternWithoutCaseFoldsAccentedLetters) {
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  M.InsertUnicodeText(u"Café CAFÉ");
  TCustomMemoSource* S = M.GetSource();
  S->SetOptions(S->GetOptions() + TStringsOptions{soSelectFoundText});
  TSearchOptions* O = GetSearchOptions();
  O->SetDefaults();
  O->RegularExpr = true;
  O->SetFindChars(u"CAF.");
  O->FirstSearch = true;
  Integer Len = 0;
  ASSERT_TRUE(S->SearchText(Len));
  EXPECT_EQ(UTF8Encode(M.SelectionUnicode()), UTF8Encode(u"Café"));
  O->SetFindChars(u"É");
  O->FirstSearch = true;
  ASSERT_TRUE(S->SearchText(Len));
  EXPECT_EQ(UTF8Encode(M.SelectionUnicode()), UTF8Encode(u"é"));
  EXPECT_EQ(S->GetCaretChar(), 4);
}

TEST_F(FindChars, FindNextGoesOnFromEachMatchAndTheFoundTextIsMarkedInColumns) {
  EXPECT_EQ(Find(u"мир"), UTF8Encode(u"мир"));
  // "Привет " is seven one-byte characters: the match is three columns on.
  EXPECT_EQ(Src()->GetFoundRect(), (TRect{7, 0, 10, 1}));
  EXPECT_EQ(Again(), UTF8Encode(u"мир")) << "the one of \"мирный\"";
  EXPECT_EQ(Src()->GetFoundRect(), (TRect{12, 0, 15, 1}));
  EXPECT_EQ(Again(), UTF8Encode(u"МИР"));
  EXPECT_EQ(Again(), "");
  // A Chinese character takes two columns of its double-byte run.
  EXPECT_EQ(Find(u"文 caf"), UTF8Encode(u"文 caf"));
  const Integer At = Integer(Src()->GetFoundRect().Left);
  EXPECT_EQ(Src()->GetFoundRect(), (TRect{At, 1, At + 6, 2}));
}

TEST_F(FindChars, ReplacePutsTheReplacementIntoRunsThatHoldIt) {
  struct TCase {
    const char* What;
    std::u16string Find, With;
    std::u16string Line0, Line1;
  };
  const TCase Cases[] = {
      {"Greek for Cyrillic", u"мир", u"κόσμος", u"Привет κόσμος, κόσμοςный κόσμος",
       u"καλημέρα κόσμε 中文 café \U0001F600 end"},
      {"ANSI letters into the Cyrillic run stay themselves", u"МИР", u"été", u"Привет été, étéный été",
       u"καλημέρα κόσμε 中文 café \U0001F600 end"},
      {"Cyrillic for Chinese", u"中文", u"мир", u"Привет мир, мирный МИР", u"καλημέρα κόσμε мир café \U0001F600 end"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Load();
    TSearchOptions* O = GetSearchOptions();
    O->SetFindChars(C.Find);
    O->SetReplaceChars(C.With);
    O->ReplaceAll = true;
    Src()->ReplaceText();
    EXPECT_EQ(Line(0), UTF8Encode(C.Line0));
    EXPECT_EQ(Line(1), UTF8Encode(C.Line1));
    // What was put in is in the saved RTF too.
    EXPECT_EQ(UTF8Encode(sxtest::ReopenedFromRtf(*Memo)->LineUnicode(0)), UTF8Encode(C.Line0));
  }
}

// The texts keep their characters in the stored options beside the ANSI
// forms that older settings hold.
TEST(SearchOptionsChars, TheTextsKeepTheirCharactersThroughACopyAndReadAnsiTextAsBefore) {
  TAnsiCodePageOverride Acp(1252);
  TSearchOptions A;
  A.SetFindChars(u"мир");
  A.SetReplaceChars(u"κόσμος");
  EXPECT_EQ(A.TextToFind, "???");
  EXPECT_EQ(A.GetTextToFindUtf8(), UTF8Encode(u"мир"));
  TSearchOptions B;
  B.Assign(&A);
  EXPECT_EQ(UTF8Encode(B.FindChars()), UTF8Encode(u"мир"));
  EXPECT_EQ(UTF8Encode(B.ReplaceChars()), UTF8Encode(u"κόσμος"));
  // A text put into the ANSI field is read in the ANSI code page, and needs
  // nothing beside it.
  B.TextToFind = "caf\xE9";
  EXPECT_EQ(UTF8Encode(B.FindChars()), "caf\xC3\xA9");
  EXPECT_EQ(B.GetTextToFindUtf8(), "");
}

// The Find box starts with the word at the caret: its characters, whatever
// run holds them.
TEST_F(FindChars, TheWordAtTheCaretIsTheTextToFindInItsCharacters) {
  const struct {
    Integer Column, Line;
    std::u16string Word;
  } Cases[] = {{8, 0, u"мир,"}, {2, 1, u"καλημέρα"}, {0, 0, u"Привет"}};
  for (const auto& C : Cases) {
    Src()->SetCaret(C.Column, C.Line);
    Src()->PrepareSearchOptions();
    EXPECT_EQ(UTF8Encode(GetSearchOptions()->FindChars()), UTF8Encode(C.Word));
  }
}
