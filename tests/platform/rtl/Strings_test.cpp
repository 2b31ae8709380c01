/*
 * Pins how TStrings and TStringList read and write text, delimited text, names and values, files
 * and streams, and how sorted lists place, find and refuse lines. Most tests fill a TStringList
 * through Fill or a setter and compare a plain copy taken by Lines. TVectorStrings supplies just
 * the storage hooks, so what it passes shows which behaviour the base class builds on them. Case
 * tables name the failing row through SCOPED_TRACE, and the lists are built anew wherever
 * leftovers could hide an error.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "support/TestFiles.h"

namespace {

using TLines = std::vector<std::string>;

// Reads through operator[], so a list can be compared with a brace list in a single EXPECT_EQ, in
// the list's own order.
TLines Lines(const TStrings& S) {
  TLines R;
  for (Integer I = 0; I < S.GetCount(); ++I) R.push_back(S[I]);
  return R;
}

// Goes through Add and not Insert, so a sorted list chooses the positions and its duplicates
// setting applies to each line.
void Fill(TStrings& S, const TLines& L) {
  for (const auto& X : L) S.Add(X);
}

// Counts change notifications.
struct TChangeCounter : TObject {
  int Changing = 0, Changed = 0;
  void OnChanging(TObject*) { ++Changing; }
  void OnChange(TObject*) { ++Changed; }
  void Attach(TStringList& L) {
    // The events keep a pointer to this counter, so declare the counter before the list; it is
    // then destroyed after it.
    L.OnChanging = TNotifyEvent(this, &TChangeCounter::OnChanging);
    L.OnChange = TNotifyEvent(this, &TChangeCounter::OnChange);
  }
};

// The smallest descendant a control would write: lines kept in a vector,
// only the abstract hooks implemented.
class TVectorStrings : public TStrings {
public:
  std::vector<std::string> Data;
  Integer GetCount() const override { return static_cast<Integer>(Data.size()); }
  // Index equal to the size is valid and appends. There is no check here, so a larger or negative
  // index would form an invalid iterator.
  void Insert(Integer Index, const AnsiString& S) override { Data.insert(Data.begin() + Index, S); }
  void Delete(Integer Index) override { Data.erase(Data.begin() + Index); }
  void Clear() override { Data.clear(); }

protected:
  AnsiString Get(Integer Index) const override {
    // The check has to come before the cast below: a negative Index would turn into a huge size_t.
    // IndexError ends the call by raising EStringListError.
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    return Data[static_cast<size_t>(Index)];
  }
};

// Carries no data; the tests tell objects apart by address alone.
struct TTag : TObject {};

}  // namespace

// A CR LF pair counts as one break, and a CR or LF on its own also counts as one. So in "a\r\r\nb"
// the first CR ends "a", the CR LF ends an empty line, and "b" is left: three lines.
TEST(TStrings, SettingTextBreaksAtCrLfCrOrLf) {
  struct TCase { std::string Text; TLines Want; };
  const TCase Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},                    // a final break adds no line
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},          // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},  // a NUL stays in its line
      {std::string("\0\n\0", 3), {std::string(1, '\0'), std::string(1, '\0')}},
      {" x \t", {" x \t"}},                // nothing trimmed
  };
  for (const auto& C : Cases) {
    // PrintToString escapes control characters, which keeps the rows with CR, LF or NUL readable
    // in a failure report.
    SCOPED_TRACE(testing::PrintToString(C.Text));
    TStringList L;
    // The old line proves that SetText replaces the contents; even the empty text has to remove
    // it.
    L.Add("old");
    L.SetText(C.Text);
    EXPECT_EQ(Lines(L), C.Want);
  }
}

TEST(TStrings, ReadingTextEndsEveryLineWithCrLf) {
  TStringList L;
  EXPECT_EQ(L.GetText(), "");
  Fill(L, {"a", "", "b"});
  // The last line gets its CR LF too, so three lines give three breaks, while the empty list above
  // gives no text at all.
  EXPECT_EQ(L.GetText(), "a\r\n\r\nb\r\n");
}

// A list holding one empty line must be written as a pair of quotes, because bare empty text reads
// back as no lines. With a second line the comma already marks the empty one, so {"", "a"} gives
// ",a".
TEST(TStrings, CommaTextQuotesOnlyWhatNeedsIt) {
  struct TCase { TLines Items; std::string Want; };
  const TCase Cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", "a"}, ",a"},
      {{"a", "b c", "d,e"}, "a,\"b c\",\"d,e\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"x=1", "y"}, "x=1,y"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Want);
    TStringList L;
    Fill(L, C.Items);
    EXPECT_EQ(L.GetCommaText(), C.Want);
    TStringList Back;
    // Reads the expected text and not the list's output, so writing and reading are each checked
    // against the table.
    Back.SetCommaText(C.Want);
    EXPECT_EQ(Lines(Back), C.Items);
  }
}

// Blanks separate like commas, but blanks around a comma add no lines: "  a ,  b  " gives two.
// Each comma does count, so "a,,b" and "a," hold an empty line. A quote that is never closed runs
// to the end of the text.
TEST(TStrings, SettingCommaTextSplitsAtCommasAndBlanks) {
  struct TCase { std::string Text; TLines Want; };
  const TCase Cases[] = {
      {"a b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"a b\"c,d", {"a b", "c", "d"}},
      {"\"unclosed, quote", {"unclosed, quote"}},
      {"\"x\"\"y\"", {"x\"y"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(Lines(L), C.Want);
  }
}

TEST(TStrings, DelimitedTextUsesItsOwnDelimiterAndQuoteButCommaTextDoesNot) {
  TStringList L;
  L.SetDelimiter(';');
  L.SetQuoteChar('\'');
  // The blank after the closing quote separates as well, which makes d a line of its own; the
  // doubled quote in 'it''s' stands for one.
  L.SetDelimitedText("a;'b;c' d;'it''s'");
  EXPECT_EQ(Lines(L), (TLines{"a", "b;c", "d", "it's"}));
  EXPECT_EQ(L.GetDelimitedText(), "a;'b;c';d;'it''s'");
  // With the comma and the double quote in force, neither ; nor ' is special, so those lines stay
  // bare. The checks below show that reading CommaText leaves the list's own two settings
  // unchanged.
  EXPECT_EQ(L.GetCommaText(), "a,b;c,d,it's");
  EXPECT_EQ(L.GetDelimiter(), ';');
  EXPECT_EQ(L.GetQuoteChar(), '\'');
}

TEST(TStringList, SortedListsApplyDuplicates) {
  struct TCase { TDuplicates Dup; TLines Want; Integer SecondB; const char* Why; };
  const TCase Cases[] = {
      {dupIgnore, {"a", "B", "c"}, 1, "second b dropped, its index returned"},
      {dupAccept, {"a", "b", "B", "c"}, 1, "second b kept before the first"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(C.Dup);
    L.Add("c");
    L.Add("B");
    L.Add("a");
    // At this point the list is a, B, c, and "b" equals "B" because case is ignored. Both settings
    // return 1: with dupIgnore it is the index of the line already there, with dupAccept that of
    // the new line placed before it.
    EXPECT_EQ(L.Add("b"), C.SecondB);
    EXPECT_EQ(Lines(L), C.Want);
  }
  TStringList L;
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  L.Add("x");
  try {
    // "X" counts as a duplicate of "x", since the list is not case-sensitive.
    L.Add("X");
    ADD_FAILURE();
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "String list does not allow duplicates");
  }
  // "a" would sort correctly at 0 and duplicates nothing, yet both calls raise: a sorted list does
  // not let the caller choose a position. The count below shows that no refused call left a line
  // behind.
  EXPECT_THROW(L.Insert(0, "a"), EStringListError);
  EXPECT_THROW(L.SetStrings(0, "a"), EStringListError);
  EXPECT_EQ(L.GetCount(), 1);
}

TEST(TStringList, FindGivesTheIndexOrTheInsertionPoint) {
  TStringList L;
  // Has to be set before Fill so that both "bravo" and "Bravo" are kept.
  L.SetDuplicates(dupAccept);
  L.SetSorted(true);
  Fill(L, {"delta", "alpha", "charlie", "bravo", "Bravo", "echo"});
  // Starts at a value that is no valid position, so a Find that failed to write Index would show.
  Integer Index = -9;
  EXPECT_TRUE(L.Find("BRAVO", Index));
  EXPECT_EQ(Index, 1);  // the first of the equal lines
  EXPECT_FALSE(L.Find("cat", Index));
  // The order is alpha, two bravos, charlie, delta, echo. "cat" sorts before "charlie", so it
  // would go in at 3; "zulu" sorts last and gets 6, the line count.
  EXPECT_EQ(Index, 3);
  EXPECT_FALSE(L.Find("zulu", Index));
  EXPECT_EQ(Index, 6);
  EXPECT_EQ(L.IndexOf("ECHO"), 5);
  EXPECT_EQ(L.IndexOf("foxtrot"), -1);
}

TEST(TStringList, CaseSensitivityGovernsLookupAndSorting) {
  // The bytes C9 and E9 are the two cases of one letter in code page 1252, so the page is fixed
  // for the test and not left to the machine.
  TAnsiCodePageOverride Pin(1252);
  TStringList L;
  Fill(L, {"b", "B", "a", "\xC9t\xE9"});  // "Été" in code page 1252
  // Without case, "A" finds the "a" at 2. An unsorted list is searched from the front, so the
  // first match counts.
  EXPECT_EQ(L.IndexOf("A"), 2);
  EXPECT_EQ(L.IndexOf("\xE9T\xC9"), 3);  // case-folded in the code page, not just ASCII
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("A"), -1);
  EXPECT_EQ(L.IndexOf("B"), 1);
  L.SetSorted(true);
  EXPECT_EQ(L.IndexOf("B"), L.IndexOf("b") + 1);  // the locale puts lower case first
  L.SetCaseSensitive(false);  // a sorted list re-sorts, so Find stays right
  EXPECT_GE(L.IndexOf("a"), 0);
  EXPECT_GE(L.IndexOf("\xE9t\xE9"), 0);
}

TEST(TStringList, SortAndCustomSortReorderLinesWithTheirObjects) {
  TTag T1, T2, T3;
  TStringList L;
  L.AddObject("pear", &T1);
  L.AddObject("Apple", &T2);
  L.AddObject("fig", &T3);
  // Sort ignores case here; a plain byte order would also put "Apple" first, so the object check
  // below is what shows that pointers move with their lines.
  L.Sort();
  EXPECT_EQ(Lines(L), (TLines{"Apple", "fig", "pear"}));
  EXPECT_EQ(L.GetObjects(0), &T2);
  // The comparison gets two indexes and must look the lines up itself. The sizes are cast before
  // subtracting because an unsigned difference could not be negative. Lengths 3, 4 and 5 give fig,
  // pear, Apple.
  L.CustomSort([](TStringList* List, Integer A, Integer B) {
    return static_cast<int>(List->GetStrings(A).size()) - static_cast<int>(List->GetStrings(B).size());
  });
  EXPECT_EQ(Lines(L), (TLines{"fig", "pear", "Apple"}));
  EXPECT_EQ(L.GetObjects(2), &T2);
}

TEST(TStrings, NamesAndValues) {
  TStringList L;
  Fill(L, {"Width=600", "novalue", "Empty=", "a=b=c", "width=999"});
  struct TCase { const char* Name; const char* Value; };
  const TCase Lookups[] = {
      {"WIDTH", "600"}, {"Empty", ""}, {"a", "b=c"}, {"novalue", ""}, {"missing", ""},
  };
  for (const auto& C : Lookups) EXPECT_EQ(L.GetValues(C.Name), C.Value) << C.Name;
  EXPECT_EQ(L.IndexOfName("width"), 0);  // the first one wins
  EXPECT_EQ(L.IndexOfName("novalue"), -1);
  EXPECT_EQ(L.GetNames(1), "");
  // Only the first separator splits: "a=b=c" is name "a" with value "b=c".
  EXPECT_EQ(L.GetNames(3), "a");
  EXPECT_EQ(L.GetValueFromIndex(3), "b=c");
  EXPECT_EQ(L.GetValueFromIndex(1), "ovalue");  // the class library's quirk without a separator

  L.SetValues("Width", "700");
  EXPECT_EQ(L[0], "Width=700");
  // No line has this name, so one is appended at the end.
  L.SetValues("New", "1");
  EXPECT_EQ(L[L.GetCount() - 1], "New=1");
  L.SetValues("a", "");  // an empty value deletes the line
  EXPECT_EQ(L.IndexOfName("a"), -1);
  // Replaces the value and keeps the name that stands in the line.
  L.SetValueFromIndex(0, "5");
  EXPECT_EQ(L[0], "Width=5");

  // Lines are split when they are read, so the new separator applies to lookups from here on.
  L.SetNameValueSeparator(':');
  L.Add("Key:v");
  EXPECT_EQ(L.GetValues("key"), "v");
}

TEST(TStringList, ChangeEventsFireAroundEachChangeOrOncePerUpdate) {
  TChangeCounter Counter;
  TStringList L;
  Counter.Attach(L);
  // Add, SetStrings and Delete each fire one pair of events, which makes the 3 below.
  L.Add("a");
  L.SetStrings(0, "b");
  L.Delete(0);
  L.Clear();  // already empty: no events
  EXPECT_EQ(Counter.Changing, 3);
  EXPECT_EQ(Counter.Changed, 3);

  Counter.Changing = Counter.Changed = 0;
  // Updates nest: the inner EndUpdate stays silent and only the outer one reports, once for both
  // added lines.
  L.BeginUpdate();
  L.BeginUpdate();
  Fill(L, {"x", "y"});
  L.EndUpdate();
  EXPECT_EQ(Counter.Changed, 0);
  L.EndUpdate();
  EXPECT_EQ(Counter.Changing, 1);
  EXPECT_EQ(Counter.Changed, 1);

  Counter.Changing = Counter.Changed = 0;
  // Each setter replaces all the lines but counts as one change, so two setters give two pairs.
  L.SetText("1\r\n2\r\n3");
  L.SetCommaText("p,q");
  EXPECT_EQ(Counter.Changing, 2);
  EXPECT_EQ(Counter.Changed, 2);
}

TEST(TStringList, BadIndexesRaiseListErrors) {
  TStringList L;
  Fill(L, {"a", "b"});
  // The lambdas capture nothing, which lets them convert to a plain function pointer; the list is
  // passed in.
  struct TCase { void (*Op)(TStringList&); const char* Want; };
  const TCase Cases[] = {
      {[](TStringList& L) { L.GetStrings(2); }, "List index out of bounds (2)"},
      {[](TStringList& L) { L.GetObjects(-1); }, "List index out of bounds (-1)"},
      {[](TStringList& L) { L.Delete(5); }, "List index out of bounds (5)"},
      {[](TStringList& L) { L.Insert(3, "x"); }, "List index out of bounds (3)"},
      {[](TStringList& L) { L.Exchange(0, 2); }, "List index out of bounds (2)"},
      {[](TStringList& L) { L.Move(0, 4); }, "List index out of bounds (4)"},
  };
  // All cases share one list. This works because each operation raises before changing it, so it
  // keeps two lines. Insert is tried at 3 because 2, the count, would be a valid append.
  for (const auto& C : Cases) {
    try {
      C.Op(L);
      ADD_FAILURE() << C.Want;
    } catch (const EStringListError& E) {
      EXPECT_EQ(E.Message(), C.Want);
    }
  }
}

TEST(TStrings, MoveExchangeAssignAndEqualsCarryObjects) {
  TTag T1, T2;
  TStringList L;
  L.AddObject("one", &T1);
  L.AddObject("two", &T2);
  L.Add("three");
  // Move takes the line out first and then inserts it at 2, so the other two slide up. Exchange
  // below swaps two lines and leaves the middle one alone.
  L.Move(0, 2);
  EXPECT_EQ(Lines(L), (TLines{"two", "three", "one"}));
  EXPECT_EQ(L.GetObjects(2), &T1);
  L.Exchange(0, 2);
  EXPECT_EQ(L.GetObjects(0), &T1);
  EXPECT_EQ(L.IndexOfObject(&T2), 2);

  TVectorStrings V;
  V.Add("stale");
  L.SetDelimiter('|');
  // Assign has to drop "stale" and takes over the delimiter along with the lines.
  V.Assign(&L);
  EXPECT_EQ(V.Data, (TLines{"one", "three", "two"}));
  EXPECT_EQ(V.GetDelimiter(), '|');
  EXPECT_TRUE(V.Equals(&L));
  V.SetStrings(1, "THREE");
  EXPECT_FALSE(V.Equals(&L));  // Equals compares with case

  // The source grows while it is being added, so the number of lines to copy must be settled
  // beforehand: 3 become 6.
  L.AddStrings(&L);
  EXPECT_EQ(L.GetCount(), 6);
}

TEST(TStrings, ADescendantWithOnlyTheHooksGetsEverythingElse) {
  TVectorStrings V;
  V.SetText("b=2\nA=1\n");
  EXPECT_EQ(V.GetCommaText(), "b=2,A=1");
  // Finds "A=1", so the base class lookup ignores case as well.
  EXPECT_EQ(V.IndexOf("a=1"), 1);
  EXPECT_EQ(V.GetValues("a"), "1");
  // The lines go from c=3, A=1 through Move to A=1, c=3, and Exchange turns them back.
  V.SetStrings(0, "c=3");  // Put through Delete + Insert
  V.Move(1, 0);
  V.Exchange(0, 1);
  EXPECT_EQ(V.Data, (TLines{"c=3", "A=1"}));
  EXPECT_THROW(V.GetStrings(7), EStringListError);
}

TEST(TStrings, FilesAndStreamsRoundTripTheText) {
  std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_strings_XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs the writable buffer of Tmpl.
  const std::string Dir = ::mkdtemp(Tmpl.data());
  const std::string Name = Dir + "/lines.txt";
  TStringList L;
  Fill(L, {"first", "", "caf\xE9"});
  L.SaveToFile(Name);
  EXPECT_EQ(sxtest::ReadFile(Name), "first\r\n\r\ncaf\xE9\r\n");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // it is loaded. Binary mode keeps the line ends as written.
  std::ofstream(Name, std::ios::binary) << "unix\nlines\n";
  TStringList Back;
  Back.LoadFromFile(Name);
  EXPECT_EQ(Lines(Back), (TLines{"unix", "lines"}));
  // A stray NUL in a file must not cut off what follows it.
  std::ofstream(Name, std::ios::binary) << std::string("bin\0ary\r\nrest", 13);
  Back.LoadFromFile(Name);
  EXPECT_EQ(Lines(Back), (TLines{std::string("bin\0ary", 7), "rest"}));
  Back.SaveToFile(Name);
  // The 13 bytes read become 15, because saving adds a CR LF after "rest". The lengths are
  // explicit since a string built from a bare literal would stop at the NUL.
  EXPECT_EQ(sxtest::ReadFile(Name), std::string("bin\0ary\r\nrest\r\n", 15));
  Back.SetText("unix\nlines\n");
  EXPECT_THROW(Back.LoadFromFile(Dir + "/missing.txt"), EFOpenError);
  EXPECT_EQ(Lines(Back), (TLines{"unix", "lines"}));  // untouched by the failed load
  std::filesystem::remove_all(Dir);

  TStringStream S("skip|x\ry");
  // "skip|" takes up positions 0 to 4, so loading starts at "x".
  S.SetPosition(5);  // loading reads from the position on
  Back.LoadFromStream(&S);
  EXPECT_EQ(Lines(Back), (TLines{"x", "y"}));
  TMemoryStream M;
  Back.SaveToStream(&M);
  // Two lines of one character, each with CR LF, make 2 * 3 = 6 bytes.
  EXPECT_EQ(M.GetSize(), 6);
}
