/*
 * Checks a memo source as the owner of its text: reading and writing lines, tab handling, options,
 * notices to editors, undo and the record behind each line. Edits made on the source itself can be
 * undone, while writes through GetLines change the same text without leaving an undo step. Tests
 * of notices attach a recording editor once the text is in place, so that it holds only what the
 * tested act sent. The later tests follow line records through splits and joins, and count them to
 * see that they go with their lines.
 */
#include "editor/text/MemoSource.h"

#include <climits>

#include "MemoTestUtil.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(TCustomMemoSource, LinesReadTabsExpandedAndRawReadsStored) {
  TMemoSource S(nullptr);
  S.SetOptions(S.GetOptions() + TStringsOptions{soUseTabCharacter});
  SetText(S, "a\tb");
  EXPECT_EQ(S.GetLines()->GetStrings(0), "a        b");
  S.GetStrings()->Raw = true;
  EXPECT_EQ(S.GetLines()->GetStrings(0), "a\tb");
  S.GetStrings()->Raw = false;
  EXPECT_EQ(S.GetLines()->GetText(), "a\tb") << "the view's text is the stored text";
}

// The expected value is taken from GetText and not from a table, so the test pins the agreement of
// the two calls. A source without lines needs its own marker, because an empty string is passed to
// SetText as text.
TEST(TCustomMemoSource, TextIsEmptyExactlyWhenItsTextIsEmpty) {
  // '|' separates lines; "(none)" is a source without any line.
  const char* Cases[] = {"(none)", "", "a", " ", "|", "||", "a|", "|a", "\t"};
  for (const char* C : Cases) {
    TMemoSource S(nullptr);
    if (std::string(C) == "(none)") S.GetLines()->Clear();
    else SetText(S, C);
    EXPECT_EQ(S.IsTextEmpty(), S.GetLines()->GetText().empty()) << "lines \"" << C << "\"";
  }
}

// Past the end of the rack, stops go on by the last gap: 3,5,10 continues with 15. A single entry
// is measured from 0, so 4 continues with 8 and 12.
TEST(TCustomMemoSource, TabRackContinuesWithTheLastStep) {
  struct TCase { const char* Rack; std::vector<Integer> Want; };
  const TCase Cases[] = {
      {"9,17", {9, 17, 25, 33}},
      {"4", {4, 8, 12}},
      {"3,5,10", {3, 5, 10, 15}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rack);
    TMemoSource S(nullptr);
    S.SetTabStops(C.Rack);
    for (size_t I = 0; I < C.Want.size(); ++I) EXPECT_EQ(S.GetTabStop(Integer(I)), C.Want[I]);
  }
}

// Stops must be above zero and strictly rising, so an equal pair, a zero and a falling pair are
// all refused.
TEST(TCustomMemoSource, BadTabRackRaisesAndKeepsTheOldOne) {
  for (const char* Bad : {"9,9", "0", "12,4"}) {
    SCOPED_TRACE(Bad);
    TMemoSource S(nullptr);
    EXPECT_THROW(
        {
          try {
            S.SetTabStops(Bad);
          } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Invalid Tab Rack");
            // The exception is thrown on after its message is checked, because EXPECT_THROW has to
            // see it leave the block.
            throw;
          }
        },
        Exception);
    EXPECT_EQ(S.GetTabStops(), "9,17");
    EXPECT_EQ(S.GetTabStop(1), 17);
  }
  TMemoSource S(nullptr);
  EXPECT_THROW(S.SetTabStops("4,x"), EConvertError) << "a non-number is the conversion error";
  S.SetTabStops("");
  // The 9 also shows that the failed "4,x" did not leave its valid first number behind.
  EXPECT_EQ(S.GetTabStop(0), 9) << "an empty rack changes nothing";
}

}  // namespace

namespace {

TEST(TCustomMemoSource, NestedGroupsNotifyOnceWithTheOuterCodeAndTheUnionOfLines) {
  TMemoSource S(nullptr);
  SetText(S, "aaa|bbb|ccc|ddd");
  TRecordingEditor E(nullptr);
  E.Attach(S);
  S.BeginUpdate(MemoCode::Replace);
  S.SetCaret(0, 1);
  S.InsertText("x");
  S.SetCaret(0, 3);
  S.InsertText("y");
  EXPECT_TRUE(E.Notices.empty()) << "nothing while the group is open";
  S.EndUpdate();
  ASSERT_EQ(E.Notices.size(), 1u);
  EXPECT_EQ(E.Notices[0].Code, MemoCode::Replace);
  EXPECT_EQ(E.Notices[0].First, 1);
  EXPECT_EQ(E.Notices[0].Last, 3);
  EXPECT_TRUE(Has(E.Notices[0].State, msEdited));
  EXPECT_TRUE(Has(E.Notices[0].State, msPositionChanged));
  EXPECT_TRUE(Has(E.Notices[0].State, msModifiedChanged));
  EXPECT_FALSE(Has(E.Notices[0].State, msCountChanged));
}

TEST(TCustomMemoSource, EachGroupReportsWhatItChanged) {
  struct TCase {
    const char* Why;
    void (*Act)(TCustomMemoSource&);
    std::vector<TMemoState> Want;
    std::vector<TMemoState> Not;
    Integer First, Last;
  };
  const TCase Cases[] = {
      {"caret move", [](TCustomMemoSource& S) { S.MoveCaret(1, 2); }, {msPositionChanged}, {msEdited}, INT_MAX, -INT_MAX},
      {"line break", [](TCustomMemoSource& S) { S.SetCaret(1, 1); S.InsertLineBreak(); },
       {msEdited, msCountChanged}, {msPositionChanged}, 1, INT_MAX},
      {"typing", [](TCustomMemoSource& S) { S.InsertText("z"); }, {msEdited, msModifiedChanged}, {msCountChanged}, 0, 0},
      {"read-only", [](TCustomMemoSource& S) { S.SetReadOnly(true); }, {msReadOnlyChanged}, {msEdited}, INT_MAX, -INT_MAX},
      {"object name", [](TCustomMemoSource& S) { S.ChangeObjectName("doc"); }, {msObjNameChanged}, {}, INT_MAX, -INT_MAX},
      {"overwrite", [](TCustomMemoSource& S) { S.ToggleOverwriteMode(); S.ToggleOverwriteMode(); }, {msInsState}, {}, INT_MAX, -INT_MAX},
      {"select line", [](TCustomMemoSource& S) { S.SetCaret(0, 2); S.SelectLine(); }, {msBlockChanged}, {msEdited}, 2, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TMemoSource S(nullptr);
    SetText(S, "one|two|three|four");
    S.SetCaret(0, 0);
    TRecordingEditor E(nullptr);
    E.Attach(S);
    C.Act(S);
    ASSERT_FALSE(E.Notices.empty());
    // Acts that place the caret first may send a notice for that too; the last one belongs to the
    // step under test.
    const TNotice& N = E.Notices.back();
    for (TMemoState M : C.Want) EXPECT_TRUE(Has(N.State, M)) << M;
    for (TMemoState M : C.Not) EXPECT_FALSE(Has(N.State, M)) << M;
    EXPECT_EQ(N.First, C.First);
    EXPECT_EQ(N.Last, C.Last);
  }
}

TEST(TCustomMemoSource, NewEditorIsToldEverythingChanged) {
  TMemoSource S(nullptr);
  SetText(S, "text|more");
  TRecordingEditor E(nullptr);
  // The editor is added directly here, because the notice sent on joining is itself what is
  // tested.
  S.AddEditor(true, TNotifierProc(&E, &TRecordingEditor::Changed), &E);
  ASSERT_EQ(E.Notices.size(), 1u);
  EXPECT_EQ(E.Notices[0].State, 1405u);
  EXPECT_EQ(E.Notices[0].First, 0);
  EXPECT_EQ(E.Notices[0].Last, INT_MAX);
  EXPECT_EQ(E.Notices[0].Code, MemoCode::AddEditor);
}

TEST(TCustomMemoSource, FreedEditorIsDroppedFromTheList) {
  TMemoSource S(nullptr);
  {
    TRecordingEditor E(nullptr);
    E.Attach(S);
    S.SetActiveEditor(&E);
    EXPECT_EQ(S.EditorCount(), 1);
  }
  EXPECT_EQ(S.EditorCount(), 0);
  EXPECT_EQ(S.GetActiveEditor(), nullptr);
  // Typing notifies the editors, so an entry for the destroyed one would be called here.
  S.InsertText("still fine");
}

TEST(TCustomMemoSource, LinesPutKeepsSelectionAndCaretAndCannotBeUndone) {
  TMemoSource S(nullptr);
  SetText(S, "alpha|beta|gamma");
  S.SetCaret(2, 2);
  S.SetSelection(stStreamSel, 1, 0, 3, 1);
  S.GetLines()->SetStrings(1, "BETA!");
  EXPECT_EQ(Text(S), "alpha|BETA!|gamma");
  EXPECT_EQ(S.GetSelectionType(), stStreamSel);
  EXPECT_EQ(S.GetSelectionRect(), TRect(1, 0, 3, 1));
  EXPECT_EQ(S.GetCaretPoint(), TPoint(2, 2));
  EXPECT_FALSE(S.CanUndo());
  EXPECT_TRUE(S.GetModified());
}

TEST(TCustomMemoSource, LinesInsertAndDeleteCarryTheCaretWithItsText) {
  TMemoSource S(nullptr);
  SetText(S, "a|bcd|e");
  S.SetCaret(2, 1);
  S.GetLines()->Insert(1, "new");
  EXPECT_EQ(Text(S), "a|new|bcd|e");
  EXPECT_EQ(S.GetCaretPoint(), TPoint(2, 2));
  S.GetLines()->Delete(0);
  EXPECT_EQ(Text(S), "new|bcd|e");
  EXPECT_EQ(S.GetCaretPoint(), TPoint(2, 1));
  EXPECT_FALSE(S.CanUndo());
}

TEST(TCustomMemoSource, WrittenTabsBecomeSpacesUnlessTabsAreKept) {
  TMemoSource S(nullptr);
  S.SetSpacesInTab(3);
  S.GetLines()->Add("a\tb");
  EXPECT_EQ(S.GetLineText(0), "a   b") << "a fixed count, not aligned to the stops";
  S.SetOptions(S.GetOptions() + TStringsOptions{soUseTabCharacter});
  S.GetLines()->Add("a\tb");
  EXPECT_EQ(S.GetLineText(1), "a\tb");
}

TEST(TCustomMemoSource, StoreIgnoresIndexesOutsideTheText) {
  TMemoSource S(nullptr);
  SetText(S, "x");
  TStrings* L = S.GetLines();
  EXPECT_EQ(L->GetStrings(-1), "");
  EXPECT_EQ(L->GetStrings(5), "");
  L->SetStrings(7, "no");
  L->Insert(9, "no");
  L->Delete(4);
  L->SetObjects(3, &S);
  EXPECT_EQ(L->GetObjects(3), nullptr);
  EXPECT_EQ(Text(S), "x");
}

// The two options exclude each other, and the one just added wins. The second request contains
// both, as it builds on a set that already has soUseTabCharacter, so the source has to see which
// of them is new.
TEST(TCustomMemoSource, OptionsKeepTabCharacterAndSmartTabApart) {
  TMemoSource S(nullptr);
  ASSERT_EQ(S.GetOptions().Ordinal(), 635u);
  S.SetOptions(S.GetOptions() + TStringsOptions{soUseTabCharacter});
  EXPECT_TRUE(S.HasOption(soUseTabCharacter));
  EXPECT_FALSE(S.HasOption(soSmartTab)) << "turning tabs on drops smart tab";
  S.SetOptions(S.GetOptions() + TStringsOptions{soSmartTab});
  EXPECT_TRUE(S.HasOption(soSmartTab));
  EXPECT_FALSE(S.HasOption(soUseTabCharacter)) << "adding smart tab drops tabs";
}

// Even 0 and -3 read back as 8, so a tab size below the range is not raised to its lower end. A
// negative block indent, by contrast, is cut to 0.
TEST(TCustomMemoSource, PropertyWritesClampTheirValues) {
  TMemoSource S(nullptr);
  for (Integer V : {0, 11, -3}) {
    S.SetSpacesInTab(V);
    EXPECT_EQ(S.GetSpacesInTab(), 8) << V;
  }
  S.SetSpacesInTab(4);
  EXPECT_EQ(S.GetSpacesInTab(), 4);
  S.SetBlockIndent(-5);
  EXPECT_EQ(S.GetBlockIndent(), 0);
}

// A column inside a TAB maps to the TAB's own index, so 5 gives 2. Past the end each column counts
// as one character: the text has 6 characters over 18 columns, so column 20 gives 6 + 2 = 8.
TEST(TCustomMemoSource, TabExpansionAndColumnMapping) {
  TMemoSource S(nullptr);
  const AnsiString Line = "ab\tc\td";  // TABs span 2..8 and 10..16
  AnsiString E = Line;
  S.ExpandTabs(E);
  EXPECT_EQ(E, "ab       c       d");
  struct TCase { Integer Column, Index; };
  const TCase Cases[] = {{0, 0}, {2, 2}, {5, 2}, {9, 3}, {10, 4}, {16, 4}, {17, 5}, {20, 8}};
  for (const auto& C : Cases) {
    Integer Col = C.Column;
    S.VisualToCharIndex(Line, Col);
    EXPECT_EQ(Col, C.Index) << "column " << C.Column;
  }
  EXPECT_EQ(S.CharToVisualIndex(Line, 3), 9);
  EXPECT_EQ(S.CharToVisualIndex(Line, 5), 17);
}

// In 1-based terms the TAB covers columns 3 to 9. With true the count runs from the given column
// to the TAB's end, with false from its start to the given column, and the column itself counts
// both ways. Column 3 therefore gives 7 and 1, column 9 gives 1 and 7.
TEST(TCustomMemoSource, TabWidthAtCountsInclusively) {
  TMemoSource S(nullptr);
  S.SetOptions(S.GetOptions() + TStringsOptions{soUseTabCharacter});
  SetText(S, "ab\tc");  // TAB covers 0-based columns 2..8
  EXPECT_EQ(S.GetTabWidthAt(3, 0, true), 7) << "1-based column 3 is the TAB's first";
  EXPECT_EQ(S.GetTabWidthAt(3, 0, false), 1);
  EXPECT_EQ(S.GetTabWidthAt(9, 0, false), 7);
  EXPECT_EQ(S.GetTabWidthAt(9, 0, true), 1);
  EXPECT_EQ(S.GetTabWidthAt(1, 0, true), 1) << "outside a TAB";
}

// Positions are 1-based, so 2 is the dot and 7 the TAB, which counts as a delimiter without being
// listed.
TEST(TCustomMemoSource, DelimitersAreControlsSpaceAndTheGivenCharacters) {
  TMemoSource S(nullptr);
  S.SetDelimeters(".(");
  const AnsiString T = "a.b(c)\t";
  EXPECT_FALSE(S.IsDelimiter(T, 1));
  EXPECT_TRUE(S.IsDelimiter(T, 2));
  EXPECT_TRUE(S.IsDelimiter(T, 4));
  EXPECT_FALSE(S.IsDelimiter(T, 6)) << "')' was not given";
  EXPECT_TRUE(S.IsDelimiter(T, 7));
}

TEST(TCustomMemoSource, ClearCanBeUndoneButLinesClearCannot) {
  TMemoSource S(nullptr);
  SetText(S, "one|two");
  S.Clear();
  EXPECT_EQ(S.GetLineCount(), 0);
  S.Undo();
  EXPECT_EQ(Text(S), "one|two");
  S.GetLines()->Clear();
  EXPECT_EQ(S.GetLineCount(), 0);
  EXPECT_FALSE(S.CanUndo());
}

TEST(TCustomMemoSource, FreedParserLeavesTheSource) {
  struct TNullParser : TSimpleParser {
    using TSimpleParser::TSimpleParser;
    Integer ParseLine(const AnsiString&, Integer State, AnsiString&) override { return State; }
  };
  TMemoSource A(nullptr), B(nullptr);
  // Made on the heap so that it can be destroyed before the two sources that still refer to it.
  auto* P = new TNullParser(nullptr);
  A.SetSyntaxParser(P);
  B.SetSyntaxParser(P);
  EXPECT_EQ(P->NotifierCount(), 2);
  delete P;
  EXPECT_EQ(A.GetSyntaxParser(), nullptr);
  EXPECT_EQ(B.GetSyntaxParser(), nullptr);
}

}  // namespace

// A source may keep more per line: its records come from its own class,
// asked for once it is whole, and go with their lines.
class TTaggedItem : public TStringItem {
  SX_CLASS(TTaggedItem, TStringItem)
public:
  TTaggedItem() { ++Alive; }
  ~TTaggedItem() override { --Alive; }
  AnsiString Tag;
  // Constructor and destructor keep this in balance, so a leaked record leaves it above 0 and one
  // destroyed twice takes it below.
  static inline int Alive = 0;
};

class TTaggedSource : public TMemoSource {
public:
  using TMemoSource::TMemoSource;
  // A virtual call made while the base constructor runs would not reach this override, and the
  // first records would then be of the base class.
  TClass GetStringItemClass() override { return TTaggedItem::StaticClass(); }
};

// The break puts an empty line at index 1, so the tagged record moves from 2 to 3 and must be the
// same object, Tag included. The join removes one of the four records, and the inner scope ends
// the source before the final count.
TEST(TCustomMemoSource, ADescendantsLineRecordsAreItsOwnAndGoWithTheirLines) {
  {
    TTaggedSource S(nullptr);
    SetText(S, "one|two|three");
    ASSERT_EQ(S.GetLineCount(), 3);
    for (Integer L = 0; L < S.GetLineCount(); ++L)
      ASSERT_NE(dynamic_cast<TTaggedItem*>(S.GetLineItem(L)), nullptr) << L;
    static_cast<TTaggedItem*>(S.GetLineItem(2))->Tag = "kept";
    S.SetCaret(0, 1);
    S.InsertLineBreak();  // a new record before the tagged one
    ASSERT_EQ(S.GetLineCount(), 4);
    auto* Moved = dynamic_cast<TTaggedItem*>(S.GetLineItem(3));
    ASSERT_NE(Moved, nullptr);
    EXPECT_EQ(Moved->Tag, "kept");
    EXPECT_EQ(Moved->Text, "three");
    S.SetCaret(3, 0);
    S.DeleteChar();  // joins "one" and the empty line: a record goes
    EXPECT_EQ(S.GetLineCount(), 3);
    EXPECT_EQ(TTaggedItem::Alive, 3);
  }
  EXPECT_EQ(TTaggedItem::Alive, 0);
}

// Every line has a record: what few lines use sits in a block of its own,
// made when set and gone once every part of it is back to its default.
TEST(TStringItem, RareFieldsTakeABlockOnlyWhileSomeDiffersFromTheDefault) {
  EXPECT_LE(sizeof(TStringItem), 72u) << "a record within 80 bytes of heap";
  TStringItem I;
  I.SetLineData(AnsiString());
  I.SetObjects(nullptr);
  I.SetMeasureInfo(0);
  I.SetMeasuredWidth(0);
  I.SetMeasureExtra(0);
  I.ClearMeasures();
  EXPECT_FALSE(I.HasRareFields()) << "writing defaults makes nothing";
  EXPECT_EQ(I.LineData(), "");
  EXPECT_EQ(I.Objects(), nullptr);
  EXPECT_EQ(I.MeasuredWidth(), 0);

  TObject Obj;
  I.SetLineData(AnsiString("user"));
  I.SetObjects(&Obj);
  I.SetMeasureInfo(3);
  I.SetMeasuredWidth(40);
  I.SetMeasureExtra(-2);
  EXPECT_TRUE(I.HasRareFields());
  EXPECT_EQ(I.LineData(), "user");
  EXPECT_EQ(I.Objects(), &Obj);
  EXPECT_EQ(I.MeasureInfo(), 3);
  EXPECT_EQ(I.MeasuredWidth(), 40);
  EXPECT_EQ(I.MeasureExtra(), -2);

  I.ClearMeasures();
  I.SetLineData(AnsiString());
  EXPECT_TRUE(I.HasRareFields()) << "the object still needs the block";
  EXPECT_EQ(I.Objects(), &Obj);
  EXPECT_EQ(I.MeasureInfo(), 0);
  I.SetObjects(nullptr);
  EXPECT_FALSE(I.HasRareFields()) << "all back to defaults frees the block";
}

TEST(TCustomMemoSource, LinesGetNoSideTextsFromLoadingParsingAndEditing) {
  TMemoSource S(nullptr);
  SetText(S, "one|two|three");
  ASSERT_EQ(S.GetLineCount(), 3);
  // No syntax parser is set, so this pass must leave the attributes empty and not fill them with
  // zero bytes.
  S.ParseRange(0, S.GetLineCount() - 1, true);
  // A line break at a line's start hands the line's data to the new line;
  // joining at column 0 takes the next line's.
  S.GetLineItem(1)->SetLineData("user");
  S.SetCaret(0, 1);
  S.InsertLineBreak();
  ASSERT_EQ(S.GetLineCount(), 4);
  EXPECT_EQ(S.GetLineItem(2)->LineData(), "user");
  S.SetCaret(0, 0);
  S.InsertLineBreak();
  S.ParseRange(0, S.GetLineCount() - 1, true);
  for (Integer L = 0; L < S.GetLineCount(); ++L) {
    SCOPED_TRACE(L);
    EXPECT_TRUE(S.GetLineItem(L)->Attributes.empty());
    EXPECT_EQ(S.GetLineItem(L)->HasRareFields(), L == 2 || L == 3);
  }
}
