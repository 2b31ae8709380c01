/*
 * Exercises a syntax scheme: compiling it, saving and loading it, refusing unusable files, and
 * resolving fonts. Schemes are built in memory or read from text written to temporary files, and
 * the tests then look at the tables and attributes that result. Compile turns the editable blocks
 * into lookup tables and raises the scheme to version 3, so tables are read after it has run.
 * Fonts are settled in a later step, UpdateFonts, which follows the parent links between blocks.
 * Loading can open a message box, so those tests set up a scripted dialog first.
 */
#include "editor/syntax/SyntaxScheme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/syntax/SyntaxParser.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/CodePages.h"
#include "support/TestFiles.h"

namespace {

// The process id in the name keeps test processes that run at the same time apart. The caller
// removes the file.
std::string TempFile(const std::string& Stem, const std::string& Text) {
  const std::string Name =
      std::filesystem::temp_directory_path() / ("sx_sch_" + std::to_string(getpid()) + "_" + Stem + ".sch");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the name is handed out. Binary mode keeps the line ends exactly as given.
  std::ofstream(Name, std::ios::binary) << Text;
  return Name;
}

TEST(TSyntaxScheme, NewSchemeHasOneDefaultBlockAndCompilesToVersionThree) {
  TSyntaxScheme S;
  ASSERT_EQ(S.GetSyntaxBlocks()->Count(), 1);
  EXPECT_EQ(S.GetSyntaxBlocks()->Item(0)->Name, "Default");
  EXPECT_EQ(S.GetSyntaxBlocks()->Item(0)->GetID(), 0);
  EXPECT_EQ(S.SyntaxVersion, 1);
  S.Compile();
  EXPECT_EQ(S.SyntaxVersion, 3);
}

TEST(CharSetText, WritesRunsAndEscapesAndReadsThemBack) {
  struct TCase {
    const char* Text;
    const char* Written;  // nullptr: same as Text
  };
  const TCase Cases[] = {
      {"A-Z_a-z", nullptr},
      {"0-9A-Z_a-z", nullptr},
      {"a-f", nullptr},
      {"\\-ab", nullptr},       // an escaped minus is itself
      {"\\\\x", nullptr},       // and so is an escaped backslash
      {"ab", nullptr},          // two characters are no run
      {"+-\\", nullptr},       // a range ending in a backslash leaves it bare
  };
  // Two checks per case: the set is written in the expected spelling, and the written text parses
  // to an equal set. The second would catch an escape that is written but not understood on
  // reading.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const TCharSet Set = StrToCharSet(C.Text);
    EXPECT_EQ(CharSetToStr(Set), C.Written ? C.Written : C.Text);
    EXPECT_EQ(StrToCharSet(CharSetToStr(Set)), Set);
  }
  // A leading minus runs from #0.
  const TCharSet Low = StrToCharSet("-z");
  EXPECT_TRUE(Low.test(0));
  EXPECT_TRUE(Low.test('z'));
  EXPECT_FALSE(Low.test('z' + 1));
  // The run includes both ends, #0 and 'z', hence one more than the code of 'z'.
  EXPECT_EQ(Low.count(), size_t('z') + 1);
}

// Tables are indexed by keyword set and then by a word's first letter. Words are joined with a
// comma on both sides, so a search for ",end," cannot hit part of a longer word. Without case
// sensitivity the words are stored in lower case: "Begin" lands under 'b' as ",begin,".
TEST(TSyntaxScheme, CompileBuildsKeywordTablesByFirstLetter) {
  TSyntaxScheme S;
  TSyntaxBlock* B = S.GetSyntaxBlocks()->Item(0);
  TKeywordSet* K = B->GetKeywordSets()->AddItem();
  K->Keywords = "Begin,end,else";
  TKeywordSet* Off = B->GetKeywordSets()->AddItem();
  Off->Keywords = "x";
  // A set that is switched off gets no table, which is why two sets give a table count of one and
  // 'x' finds nothing.
  Off->UseToken = false;
  S.Compile();
  ASSERT_EQ(B->CKeywordTables.size(), 1u);
  EXPECT_EQ(B->CKeywordTables[0]['b'], ",begin,");
  EXPECT_EQ(B->CKeywordTables[0]['e'], ",end,else,");
  EXPECT_EQ(B->CKeywordTables[0]['x'], "");
  // The flag takes effect at the next Compile, which rebuilds the table with the word's own case,
  // now under 'B'.
  B->CaseSensitive = true;
  S.Compile();
  EXPECT_EQ(B->CKeywordTables[0]['B'], ",Begin,");
}

TEST(TSyntaxScheme, DelimiterCharactersLeaveTheFreeSymbols) {
  TSyntaxScheme S;
  S.Compile();
  EXPECT_TRUE(S.FreeSymbols().test('<'));
  EXPECT_FALSE(S.FreeSymbols().test('_'));  // an identifier character
  TSyntaxBlock* Tag = S.GetSyntaxBlocks()->AddItem();
  Tag->SetID(1);
  Tag->ParentID = 0;
  TDelimiters* D = Tag->GetBlockDelimiters()->AddItem();
  D->LeftDelimiter = "<";
  D->RightDelimiter = ">";
  // This flag decides which list of the parent receives the opening delimiter: set, it goes to the
  // inner children, and the outer list stays empty.
  D->DelimitersArePartOfBlock = true;
  S.Compile();
  EXPECT_FALSE(S.FreeSymbols().test('<'));
  EXPECT_FALSE(S.FreeSymbols().test('>'));
  EXPECT_TRUE(S.FreeSymbols().test('!'));
  TSyntaxBlock* Root = S.GetSyntaxBlocks()->Item(0);
  ASSERT_EQ(Root->CInnerChildren.size(), 1u);
  EXPECT_EQ(Root->CInnerChildren[0].Delimiter, "<");
  EXPECT_EQ(Root->CInnerChildren[0].Code, 131072 + 1 * 256 + 0);
  EXPECT_TRUE(Root->COuterChildren.empty());
}

// Version 1 text with gaps the loader has to fill: no block has an ID, B names a parent 7 that
// does not exist, and no attribute says which block it belongs to. SomethingNewer is a property
// the reader does not know and has to step over without losing the items after it.
const char* const VersionOneScheme = R"(object TPersHolder
  P.Name = 'Old'
  P.SyntaxBlocks = <
    item
      Name = 'A'
      FIText = 1
    end
    item
      Name = 'B'
      ParentID = 7
      FIText = 2
      UseComments = True
      SingleLineCommentDelimiters = <
        item
          FontID = 3
          LeftDelimiter = '//'
        end>
      SomethingNewer = 'skipped'
    end
    item
      Name = 'C'
    end>
  P.FontTable = <
    item
      FontID = 1
    end
    item
      FontID = 2
    end
    item
      FontID = 3
    end>
  P.SyntaxVersion = 1
end
)";

// IDs follow the position in the list, and the blocks after the first become children of block 0,
// so B's parent 7 is replaced. An attribute gets the block that uses its font id: 1 is the text
// font of A, so block 0, and 2 that of B, so block 1.
TEST(TSyntaxScheme, VersionOneFileGetsIdsParentsAndAttributeBlocks) {
  const std::string Name = TempFile("v1", VersionOneScheme);
  TSyntaxScheme S;
  S.LoadFromFile(Name);
  std::filesystem::remove(Name);
  EXPECT_EQ(S.GetName(), "Old");
  EXPECT_EQ(S.SyntaxVersion, 3);
  TSyntaxBlockList* B = S.GetSyntaxBlocks();
  ASSERT_EQ(B->Count(), 3);
  const Integer WantID[] = {0, 1, 2}, WantParent[] = {-1, 0, 0};
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_EQ(B->Item(I)->GetID(), WantID[I]);
    EXPECT_EQ(B->Item(I)->ParentID, WantParent[I]);
  }
  EXPECT_EQ(S.GetFontTable()->FindFontID(1)->BlockID, 0);
  EXPECT_EQ(S.GetFontTable()->FindFontID(2)->BlockID, 1);
  EXPECT_EQ(S.GetFontTable()->FindFontID(3)->BlockID, 1);  // through the comment token
}

// Properties still at their default are left out of the file, so reading has to restore the
// default by itself. OtherIdentChars covers that path; FirstIdentChars covers a value that is
// written.
TEST(TSyntaxScheme, SavedSchemeReadsBackTheSame) {
  TSyntaxScheme S;
  S.SetName("Round");
  TSyntaxBlock* B = S.GetSyntaxBlocks()->Item(0);
  B->FirstIdentChars = StrToCharSet("a-f");
  B->UseMetaSymbol = true;
  B->MetaSymbol = '\\';
  B->GetSingleLineStringDelimiters()->AddItem()->LeftDelimiter = "\"";
  TAttrItem* A = S.GetFontTable()->AddItem();
  A->GetFont()->SetStyle({fsBold});
  A->SetBackColor(clYellow);
  const std::string Name = TempFile("round", "");
  S.SaveToFile(Name);
  const std::string Text = sxtest::ReadFile(Name);
  EXPECT_NE(Text.find("FirstIdentChars = 'a-f'"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("OtherIdentChars"), std::string::npos) << Text;
  EXPECT_NE(Text.find("P.SyntaxVersion = "), std::string::npos) << Text;

  TSyntaxScheme R;
  R.LoadFromFile(Name);
  std::filesystem::remove(Name);
  EXPECT_EQ(R.GetName(), "Round");
  TSyntaxBlock* RB = R.GetSyntaxBlocks()->Item(0);
  EXPECT_EQ(RB->FirstIdentChars, B->FirstIdentChars);
  EXPECT_EQ(RB->OtherIdentChars, TSyntaxBlock::DefaultOtherIdentChars());
  EXPECT_EQ(RB->MetaSymbol, '\\');
  EXPECT_EQ(RB->GetSingleLineStringDelimiters()->Item(0)->LeftDelimiter, "\"");
  ASSERT_EQ(R.GetFontTable()->Count(), 1);
  // No id was set on the attribute; the first one added to an empty table got 1, and that number
  // survives the trip.
  EXPECT_EQ(R.GetFontTable()->Item(0)->GetFontID(), 1);
  EXPECT_EQ(R.GetFontTable()->Item(0)->GetBackColor(), clYellow);
  EXPECT_TRUE(R.GetFontTable()->Item(0)->GetFont()->GetStyle() == TFontStyles{fsBold});
}

struct TBadScheme {
  const char* Why;
  std::string Text;
};

// Parents holds one digit per block. "10" makes the two blocks each other's parent, "01" makes
// each its own. The leading std::string matters: adding a char to a plain literal would move the
// pointer instead of appending the digit.
std::string TwoBlocks(const char* Parents) {
  return std::string("object TPersHolder\n  P.SyntaxBlocks = <\n    item\n      Name = 'A'\n      ID = 0\n      ParentID = ") +
         Parents[0] + "\n    end\n    item\n      Name = 'B'\n      ID = 1\n      ParentID = " + Parents[1] +
         "\n    end>\n  P.SyntaxVersion = 3\nend\n";
}

// Gives block 1 N opening delimiters, d0 to d(N-1), to probe the limit from both sides: 64 load,
// 65 are refused.
std::string ManyDelimiters(int N) {
  std::string T = "object TPersHolder\n  P.SyntaxBlocks = <\n    item\n      ID = 0\n    end\n    item\n      ID = 1\n"
                  "      ParentID = 0\n      BlockDelimiters = <";
  for (int I = 0; I < N; ++I) T += "\n        item\n          LeftDelimiter = 'd" + std::to_string(I) + "'\n        end";
  return T + ">\n    end>\n  P.SyntaxVersion = 3\nend\n";
}

// A file that exists but cannot be used produces one message box and then an exception. Name and
// block count are checked afterwards to show that a failed load leaves no half-read content in the
// scheme.
TEST(TSyntaxScheme, UnusableFilesAreRefusedWithAMessageAndTheSchemeKept) {
  const TBadScheme Cases[] = {
      {"parents loop", TwoBlocks("10")},
      {"block is its own parent", TwoBlocks("01")},
      {"more delimiters than the state packs", ManyDelimiters(65)},
      {"not object text", "object TPersHolder\n  P.Name = \n"},
  };
  for (const TBadScheme& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Name = TempFile("bad", C.Text);
    TSyntaxScheme S;
    S.SetName("Kept");
    TDialogScript Script;
    // The answer has to be queued before the load, because the box opens inside LoadFromFile.
    Script.Then(IDOK);
    EXPECT_THROW(S.LoadFromFile(Name), Exception);
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Text, "Can't read syntax scheme from file \"" + Name + "\".");
    EXPECT_EQ(UTF8Encode(Script.Asked()[0].WideText), Script.Asked()[0].Text) << "the name's characters";
    EXPECT_EQ(S.GetName(), "Kept");
    EXPECT_EQ(S.GetSyntaxBlocks()->Count(), 1);
    std::filesystem::remove(Name);
  }
  // The box names a file in any script whole, whatever the code page.
  {
    // Code page 1252 has neither Cyrillic nor Chinese characters, so a name that passed through it
    // would lose them. That is why this case compares the wide text and leaves the narrow one
    // alone. The override ends with the enclosing scope.
    TAnsiCodePageOverride Acp(1252);
    const std::string Name = TempFile("\xD0\xA1\xD1\x85\xD0\xB5\xD0\xBC\xD0\xB0 \xE6\x9D\xB1", "object X\n");  // Схема 東
    TSyntaxScheme S;
    TDialogScript Script;
    Script.Then(IDOK);
    EXPECT_THROW(S.LoadFromFile(Name), Exception);
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(UTF8Encode(Script.Asked()[0].WideText), "Can't read syntax scheme from file \"" + Name + "\".");
    std::filesystem::remove(Name);
  }
  // Sixty-four delimiters fit.
  const std::string Name = TempFile("fits", ManyDelimiters(64));
  TSyntaxScheme S;
  EXPECT_NO_THROW(S.LoadFromFile(Name));
  std::filesystem::remove(Name);
}

// No answer is queued here, since a file that cannot be opened is reported by the exception alone.
TEST(TSyntaxScheme, MissingFileRaisesWithoutMessageBox) {
  TSyntaxScheme S;
  TDialogScript Script;
  EXPECT_THROW(S.LoadFromFile("/nonexistent/sx/none.sch"), Exception);
  EXPECT_TRUE(Script.Asked().empty());
}

// The blocks form a chain, Leaf inside Mid inside Root, and just the root's text attribute has a
// font and background of its own. The other two keep the default flags and take theirs from the
// nearest ancestor that has some.
TEST(TSyntaxScheme, UpdateFontsInheritsTextFontsAlongTheParentChain) {
  TSyntaxScheme S;
  TSyntaxBlockList* B = S.GetSyntaxBlocks();
  TSyntaxBlock* Root = B->Item(0);
  TSyntaxBlock* Mid = B->AddItem();
  Mid->SetID(1);
  Mid->ParentID = 0;
  TSyntaxBlock* Leaf = B->AddItem();
  Leaf->SetID(2);
  Leaf->ParentID = 1;
  TAttrItem* RootText = S.GetFontTable()->AddItem();  // id 1: own font and background
  RootText->SetUseDefFont(false);
  RootText->SetUseDefBack(false);
  RootText->GetFont()->SetName("Arial");
  RootText->GetFont()->SetSize(14);
  RootText->SetBackColor(clAqua);
  TAttrItem* MidText = S.GetFontTable()->AddItem();   // id 2: takes the defaults
  MidText->BlockID = 1;
  MidText->GetFont()->SetColor(clRed);
  TAttrItem* LeafTok = S.GetFontTable()->AddItem();   // id 3
  LeafTok->BlockID = 2;
  // FIText ties a block to its text attribute. The inheritance runs over these ids, so they are
  // set before Compile and UpdateFonts.
  Root->FIText = 1;
  Mid->FIText = 2;
  Leaf->FIText = 3;
  S.Compile();
  S.UpdateFonts();
  // Id 3 shows that the search does not stop at the direct parent: Mid's attribute takes the
  // defaults too, so Arial 14 comes from two levels up.
  for (Integer Id : {2, 3}) {
    SCOPED_TRACE(Id);
    TAttrItem* A = S.GetAttr(Id);
    EXPECT_EQ(A->UsedFont()->GetName(), "Arial");
    EXPECT_EQ(A->UsedFont()->GetSize(), 14);
    EXPECT_EQ(A->UsedBack(), clAqua);
  }
  // Name and size are inherited, but the colour stays the attribute's own.
  EXPECT_EQ(S.GetAttr(2)->UsedFont()->GetColor(), clRed);
  // Unknown ids paint as whitespace; 12 is the URL attribute.
  EXPECT_EQ(S.GetAttr(40), S.WhitespaceAttr());
  EXPECT_EQ(S.GetAttr(-1), S.WhitespaceAttr());
  EXPECT_EQ(S.GetAttr(12), S.UrlAttr());
  EXPECT_TRUE(S.UrlAttr()->UsedFont()->GetStyle() == TFontStyles{fsUnderline});
  EXPECT_EQ(S.WhitespaceAttr()->UsedFont()->GetName(), "Courier New");

  // At the root, with no text attribute of its own, the base font.
  RootText->SetUseDefFont(true);
  // The root's font is still Arial 14, but the flag now makes it count as unset, so the whole
  // chain falls through to Courier New 10. No new Compile is needed for this.
  S.UpdateFonts();
  EXPECT_EQ(S.GetAttr(3)->UsedFont()->GetName(), "Courier New");
  EXPECT_EQ(S.GetAttr(3)->UsedFont()->GetSize(), 10);
}

}  // namespace
