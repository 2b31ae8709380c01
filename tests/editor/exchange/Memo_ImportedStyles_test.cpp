// An imported document's style bytes are the document: they must come
// through edits, undo and long lines exactly, whatever form a line keeps
// them in.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "editor/controls/DCMemo.h"
#include "platform/rtl/Streams.h"

namespace {

void Import(TCustomDCMemo& M, const AnsiString& Rtf) {
  TStringStream In(Rtf);
  M.ImportFromStream(&In);
}

AnsiString ExportRtf(TCustomDCMemo& M) {
  TStringStream Out;
  M.ExportRtfToStream(&Out, false);
  return Out.DataString();
}

AnsiString StylesOf(TCustomDCMemo& M, Integer Line) {
  AnsiString Attrs;
  M.GetSource()->GetColorData(Line, Attrs);
  return Attrs;
}

struct TSnapshot {
  std::vector<AnsiString> Text, Styles;
  AnsiString Rtf;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snap(TCustomDCMemo& M) {
  TSnapshot S;
  for (Integer L = 0; L < M.GetSource()->GetLineCount(); ++L) {
    S.Text.push_back(M.GetSource()->GetLineText(L));
    S.Styles.push_back(StylesOf(M, L));
  }
  S.Rtf = ExportRtf(M);
  return S;
}

// "plain bold tail" / "italic" / "" / "end": three looks, an empty line.
const char* const Document =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain {\\b bold} tail\\par "
    "{\\i italic}\\par\\par end}";

}  // namespace

// Each edit is checked on the style bytes of the lines it touched, spelt
// with one letter per look (p plain, b bold, i italic); undoing it gives
// back the imported lines, their styles and their RTF exactly.
TEST(TCustomDCMemoImportedStyles, EditsCarryTheStylesAndUndoGivesThemBack) {
  struct TCase {
    const char* Why;
    std::function<void(TCustomMemoSource&)> Edit;
    std::vector<std::pair<AnsiString, AnsiString>> Lines;  // text and letters from line 0 on
  };
  const TCase Cases[] = {
      {"typing inside the bold word takes its style",
       [](TCustomMemoSource& S) { S.SetCaret(8, 0), S.InsertText("XY"); },
       {{"plain boXYld tail", "ppppppbbbbbbppppp"}}},
      {"deleting across runs keeps what is left of each",
       [](TCustomMemoSource& S) { S.SetCaret(4, 0), S.DeleteChars(4); },
       {{"plaild tail", "ppppbbppppp"}}},
      {"a break inside the bold word splits its run",
       [](TCustomMemoSource& S) { S.SetCaret(8, 0), S.InsertLineBreak(); },
       {{"plain bo", "ppppppbb"}, {"ld tail", "bbppppp"}, {"italic", "iiiiii"}}},
      {"joining the italic line onto the first",
       [](TCustomMemoSource& S) { S.SetCaret(15, 0), S.DeleteChar(); },
       {{"plain bold tailitalic", "ppppppbbbbpppppiiiiii"}, {"", ""}, {"end", "ppp"}}},
      {"joining the last line onto the empty one",
       [](TCustomMemoSource& S) { S.SetCaret(0, 2), S.DeleteChar(); },
       {{"plain bold tail", "ppppppbbbbppppp"}, {"italic", "iiiiii"}, {"end", "ppp"}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TDCMemo M(nullptr);
    Import(M, Document);
    TCustomMemoSource& S = *M.GetSource();
    const TSnapshot Before = Snap(M);
    ASSERT_EQ(Before.Text, (std::vector<AnsiString>{"plain bold tail", "italic", "", "end"}));
    const std::map<char, char> Look = {
        {'p', Before.Styles[0][0]}, {'b', Before.Styles[0][6]}, {'i', Before.Styles[1][0]}};
    ASSERT_NE(Look.at('p'), Look.at('b'));
    ASSERT_NE(Look.at('b'), Look.at('i'));
    EXPECT_EQ(Before.Styles[2], "") << "an empty line has no styles";

    C.Edit(S);
    for (size_t L = 0; L < C.Lines.size(); ++L) {
      SCOPED_TRACE(L);
      ASSERT_EQ(S.GetLineText(Integer(L)), C.Lines[L].first);
      AnsiString Want;
      for (char Letter : C.Lines[L].second) Want += Look.at(Letter);
      EXPECT_EQ(StylesOf(M, Integer(L)), Want);
      EXPECT_EQ(S.GetLineItem(Integer(L))->Attributes.size(), S.GetLineText(Integer(L)).size());
    }
    while (S.CanUndo()) S.Undo();
    EXPECT_TRUE(Snap(M) == Before) << "undo gives back the imported lines";
  }
}

// A paragraph of a hundred thousand characters with a bold word every few
// hundred: each run is where it was, the line's styles take a few bytes
// per run, and what the editor exports imports again as the same lines and
// styles.
TEST(TCustomDCMemoImportedStyles, AVeryLongLineKeepsEveryRunThroughAnExportAndBack) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  AnsiString Text;
  std::vector<bool> Bold;
  for (int I = 0; I < 400; ++I) {
    const AnsiString Plain(size_t(200 + I % 97), char('a' + I % 26));
    Rtf += Plain + "{\\b BOLD}";
    Text += Plain + "BOLD";
    Bold.insert(Bold.end(), Plain.size(), false);
    Bold.insert(Bold.end(), 4, true);
  }
  Rtf += "\\par tail}";
  TDCMemo M(nullptr);
  Import(M, Rtf);
  TCustomMemoSource& S = *M.GetSource();
  ASSERT_EQ(S.GetLineCount(), 2);
  ASSERT_EQ(S.GetLineText(0), Text);
  const AnsiString Styles = StylesOf(M, 0);
  ASSERT_EQ(Styles.size(), Text.size());
  const char PlainStyle = Styles[0], BoldStyle = Styles[Text.find("BOLD")];
  ASSERT_NE(PlainStyle, BoldStyle);
  size_t Wrong = 0;
  for (size_t I = 0; I < Text.size(); ++I) Wrong += Styles[I] != (Bold[I] ? BoldStyle : PlainStyle);
  EXPECT_EQ(Wrong, 0u);
  EXPECT_LE(S.GetLineItem(0)->Attributes.HeapSize(), 800u * 4 + 16) << "a few bytes per run";

  const TSnapshot First = Snap(M);
  TDCMemo Again(nullptr);
  Import(Again, First.Rtf);
  const TSnapshot Second = Snap(Again);
  EXPECT_TRUE(Second.Text == First.Text);
  EXPECT_TRUE(Second.Styles == First.Styles);
}

// Prose of one look, empty paragraphs between: no line keeps a heap block
// for its styles, and an empty line none at all.
TEST(TCustomDCMemoImportedStyles, LinesOfOneLookTakeNoHeapForTheirStyles) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (int I = 0; I < 300; ++I) Rtf += I % 3 == 2 ? "\\par " : "The quick brown fox jumps over the lazy dog\\par ";
  Rtf += "}";
  TDCMemo M(nullptr);
  Import(M, Rtf);
  TCustomMemoSource& S = *M.GetSource();
  ASSERT_GE(S.GetLineCount(), 300);
  for (Integer L = 0; L < S.GetLineCount(); ++L) {
    SCOPED_TRACE(L);
    const TStyleBytes& A = S.GetLineItem(L)->Attributes;
    EXPECT_EQ(A.size(), S.GetLineText(L).size());
    EXPECT_EQ(A.HeapSize(), 0u);
  }
}
