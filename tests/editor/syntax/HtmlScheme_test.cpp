// The HTML scheme the output editor loads at start.
#include <gtest/gtest.h>

#include "editor/syntax/SyntaxParser.h"
#include "editor/text/MemoSource.h"
#include "editor/view/TextStyles.h"

namespace {

// Font ids of data/html.sch and the global styles they follow.
struct TRun {
  // The letter that stands for the style in the wanted strings, one per character of the line.
  char Code;
  Integer FontID;
  const char* Style;
};
const TRun Runs[] = {
    {'.', 1, "Whitespace"}, {'T', 2, "Html tags"}, {'A', 3, "Html params"}, {'V', 4, "String"},
    {'C', 5, "Comment"},    {'E', 6, "Defines"},   {'N', 7, "Integer"},     {'U', 12, "Url"},
};

std::string Codes(const AnsiString& Attrs) {
  std::string S;
  for (unsigned char B : Attrs) {
    // A font id outside the table shows as '?', so an unstyled byte or an unexpected style fails
    // the comparison instead of passing unnoticed.
    char C = '?';
    for (const TRun& R : Runs)
      if (R.FontID == B) C = R.Code;
    S += C;
  }
  return S;
}

class HtmlScheme : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so the scheme is loaded afresh and global
  // options switched on in one test don't reach another.
  HtmlScheme() : P(nullptr) { P.GetSyntaxScheme()->LoadFromFile(SX_SOURCE_DIR "/data/html.sch"); }

  std::vector<std::string> Parse(const std::vector<AnsiString>& Lines) {
    std::vector<std::string> Out;
    Integer State = 0;
    for (const AnsiString& L : Lines) {
      AnsiString Attrs(L.size(), '\0');
      // Each line starts in the state the line before ended in, which is how a comment runs on.
      State = P.ParseLine(L, State, Attrs);
      Out.push_back(Codes(Attrs));
    }
    // The sample ends at the root, outside every comment or string.
    EXPECT_EQ(std::uint32_t(State) >> 24, 0u);
    EXPECT_EQ((State >> 8) & 255, 0);
    return Out;
  }
  TSyntaxParser P;
};

TEST_F(HtmlScheme, HighlightsTagsAttributesValuesUrlsEntitiesAndComments) {
  const std::vector<AnsiString> Sample = {
      "<!DOCTYPE html>",
      "<p class=\"x y\" width=100>Fish &amp; chips</p>",
      "<a href=\"http://a.b/c?d=1\">link</a> <!-- note",
      "  more --> <br/>",
      "<img SRC='pic.png' alt='&lt;'>",
  };
  // Quotes and the equals sign count as tag, the text between quotes as value, or as Url after
  // href and SRC. In the second line the blank after the closing quote already belongs to the next
  // parameter, so " width" gives six A. An entity inside a quoted value stays V.
  const std::vector<std::string> Want = {
      "TTTTTTTTTTAAAAT",
      "TTTAAAAATTVVVTAAAAAATNNNT.....EEEEE......TTTT",
      "TTTAAAATTUUUUUUUUUUUUUUUUTT....TTTT.CCCCCCCCC",
      "CCCCCCCCCC.TTTTT",
      "TTTTTAAATTUUUUUUUTAAAATTVVVVTT",
  };
  const auto Got = Parse(Sample);
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    SCOPED_TRACE(Sample[I]);
    EXPECT_EQ(Got[I], Want[I]);
  }
}

TEST_F(HtmlScheme, ALoneAmpersandStaysText) {
  EXPECT_EQ(Parse({"a & b"})[0], ".....");
}

// The parse cache keeps each line's styles in a compact form: after an edit
// that opens or closes a comment, every line reads the styles that the same
// text gets when it is loaded fresh, before and after the edit is undone.
TEST_F(HtmlScheme, EditedLinesReadTheStylesOfTheSameTextLoadedFresh) {
  auto Load = [this](TMemoSource& S, const std::vector<AnsiString>& Lines) {
    S.SetSyntaxParser(&P);
    for (const AnsiString& L : Lines) S.GetLines()->Add(L);
  };
  // Read as painting reads: parsed up to the line first.
  auto StylesOf = [](TMemoSource& S) {
    S.ParseUpTo(S.GetLineCount() - 1, false);
    std::vector<std::string> Out;
    for (Integer L = 0; L < S.GetLineCount(); ++L) {
      AnsiString Attrs;
      S.GetColorData(L, Attrs);
      Out.push_back(Codes(Attrs));
    }
    return Out;
  };
  auto Fresh = [&](TMemoSource& Edited) {
    // A second source built from the edited text has no earlier parse to reuse, so its styles are
    // the reference for the edited one.
    TMemoSource S(nullptr);
    std::vector<AnsiString> Lines;
    for (Integer L = 0; L < Edited.GetLineCount(); ++L) Lines.push_back(Edited.GetLineText(L));
    Load(S, Lines);
    return StylesOf(S);
  };
  TMemoSource S(nullptr);
  // The empty second line checks that an open comment is carried across a line without characters.
  Load(S, {"<p class=\"x\">one</p>", "", "<a href=\"http://a.b/\">two</a>", "<br/> three"});
  const std::vector<std::string> Before = StylesOf(S);
  S.SetCaret(Integer(S.GetLineText(0).size()), 0);
  S.InsertText("<!--");
  EXPECT_EQ(StylesOf(S), Fresh(S)) << "the comment runs on into the lines below";
  EXPECT_EQ(StylesOf(S)[3].substr(0, 5), "CCCCC");
  S.SetCaret(0, 3);
  // Closing the comment at the very start of the last line gives "<br/> three" its own styles
  // back, while the lines between stay comment.
  S.InsertText("-->");
  EXPECT_EQ(StylesOf(S), Fresh(S));
  while (S.CanUndo()) S.Undo();
  // Comparing with Fresh alone would also pass if undo left the wrong text, as both would then
  // style the same wrong text.
  EXPECT_EQ(StylesOf(S), Before);
  EXPECT_EQ(StylesOf(S), Fresh(S));
}

TTextStyles* Styles() {
  static TTextStyles* S = [] {
    auto* T = new TTextStyles(nullptr);
    T->SetDefaultStyles();
    return T;
  }();
  return S;
}
TGlobalTextLook Look() {
  // Static, because the returned look holds a pointer to the font that is used after this function
  // returns.
  static TFont Font;
  Font.SetName("Courier New");
  Font.SetSize(10);
  return {Styles(), &Font, clWhite};
}

TEST_F(HtmlScheme, WithGlobalOptionsEachKindTakesItsNamedStyle) {
  // The source is global to the program, so the old one is put back at the end. The loop uses
  // EXPECT, not ASSERT, so that a mismatch doesn't return before that.
  const TGlobalTextLookSource Old = SetGlobalTextLookSource(&Look);
  P.SetUseGlobalOptions(true);
  for (const TRun& R : Runs) {
    SCOPED_TRACE(R.Style);
    TTextStyle* S = Styles()->GetItem(Styles()->IndexOfName(R.Style));
    EXPECT_EQ(P.GetFont(R.FontID)->GetColor(), S->GetFont()->GetColor());
    EXPECT_TRUE(P.GetFont(R.FontID)->GetStyle() == S->GetFont()->GetStyle());
    // Starts as a colour other than the wanted one, so white can only come from the call.
    TColor Back = clNone;
    EXPECT_TRUE(P.GetBackColor(R.FontID, Back));
    EXPECT_EQ(Back, clWhite);
  }
  SetGlobalTextLookSource(Old);
}

}  // namespace
