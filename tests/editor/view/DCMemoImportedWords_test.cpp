// A paragraph the RTF importer brings into the input editor is drawn as
// the same letters typed: a letter no code page has (Romanian ș and ț,
// Esperanto ĉ, ĝ and ŭ, Welsh ŵ and ŷ) makes the line one of the cluster
// layout, and the words around it still stand one letter to a cell, as in
// a line without such a letter, not spread with gaps after wide letters.
#include <string>
#include <vector>

#include "MemoOnScreen.h"
#include "editor/text/CharLines.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"

namespace {

struct TParagraph {
  const char* Lang;
  std::u16string Text;
  std::u16string Word;  // a word of plain letters in it
};

const TParagraph Paragraphs[] = {
    {"Romanian", u"Biblioteca Pixbuf \u00eencarc\u0103 \u0219i \u021bine imaginile", u"Pixbuf"},
    {"Esperanto", u"La normo AppStream \u0109iam a\u016dtomate \u011dustas", u"AppStream"},
    {"Welsh", u"Mae'r d\u0175r yn oer ac mae'r \u0177d yn tyfu", u"Mae'r"},
};

// The paragraph as an RTF document in the editor's own face and size, its
// letters past ASCII as \u escapes.
AnsiString Document(const std::u16string& Text) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}\\f0\\fs16 ";
  for (char16_t C : Text) Rtf += C < 0x80 ? AnsiString(1, char(C)) : "\\u" + std::to_string(int(C)) + "?";
  return Rtf + "}";
}

class ImportedWords : public MemoOnScreen {
protected:
  void SetUp() override {
    MemoOnScreen::SetUp();
    Form->SetBounds(20, 20, 640, 300);
    LoadInputEditor();
    Show();
    Memo->SetHideCaret(true);
  }
  void Import(const AnsiString& Rtf) {
    TStringStream In(Rtf);
    Memo->ImportFromStream(&In);
    HeadlessDisplay().ProcessMessages();
  }
  // Typed on a new line at the end, as the keyboard types it.
  void TypeLine(const std::u16string& Text) {
    Chord({VK_CONTROL}, VK_END);
    Chord({}, VK_RETURN);
    HeadlessDisplay().TypeUnicode(Text);
    HeadlessDisplay().ProcessMessages();
  }
  // The column of the character At of Line (columns are the line's bytes).
  Integer ColumnOf(Integer Line, size_t At) {
    AnsiString Styles;
    Src()->GetColorData(Line, Styles);
    std::vector<Integer> Starts;
    LineCharacters(Src()->GetLineText(Line), Styles,
                   [this](Byte Style) { return Byte(Memo->GetStyleFont(Style)->GetCharset()); }, &Starts);
    for (Integer Col = 0; Col < Integer(Starts.size()); ++Col)
      if (Starts[size_t(Col)] == Integer(At)) return Col;
    ADD_FAILURE() << "no column for character " << At;
    return 0;
  }
  // The screen's pixels of the columns [From, To) of Line, row by row.
  std::vector<COLORREF> Ink(Integer Line, Integer From, Integer To) {
    const Integer X0 = Memo->TextToPoint(From, Line).X, X1 = Memo->TextToPoint(To, Line).X;
    const Integer Y0 = Memo->TextToPoint(0, Line).Y, Lh = Memo->LineHeight();
    std::vector<COLORREF> Pixels;
    for (Integer Y = Y0; Y < Y0 + Lh; ++Y)
      for (Integer X = X0; X < X1; ++X) Pixels.push_back(Pixel(X, Y));
    return Pixels;
  }
  Integer InkCount(const std::vector<COLORREF>& Pixels) {
    const COLORREF Back = ColorToRGB(Memo->GetColor());
    Integer N = 0;
    for (COLORREF C : Pixels) N += C != Back;
    return N;
  }
};

}  // namespace

TEST_F(ImportedWords, AnImportedParagraphDrawsAsTheSameLettersTyped) {
  for (const TParagraph& P : Paragraphs) {
    SCOPED_TRACE(P.Lang);
    Import(Document(P.Text));
    TypeLine(P.Text);
    // The word alone on a line of its own: no letter of another page there.
    TypeLine(P.Word);
    Memo->Invalidate();
    HeadlessDisplay().ProcessMessages();
    SaveShot((std::string("imported-words-") + P.Lang + ".png").c_str());
    ASSERT_EQ(Memo->LineUnicode(0), WideString(P.Text));
    ASSERT_EQ(Memo->LineUnicode(1), WideString(P.Text));
    ASSERT_EQ(Memo->LineUnicode(2), WideString(P.Word));
    // Imported and typed: the same ink, letter for letter.
    const Integer End0 = Integer(Src()->GetLineText(0).size()), End1 = Integer(Src()->GetLineText(1).size());
    const std::vector<COLORREF> Imported = Ink(0, 0, End0);
    EXPECT_GT(InkCount(Imported), 0);
    EXPECT_TRUE(Imported == Ink(1, 0, End1)) << "the imported line and the typed one differ";
    // Tight: the plain word is drawn in the paragraph as on a line of its
    // own, one letter to a cell, whatever other letter the paragraph holds.
    const size_t At = P.Text.find(P.Word);
    ASSERT_NE(At, std::u16string::npos);
    const Integer WordLength = Integer(P.Word.size());
    for (Integer Line : {0, 1}) {
      SCOPED_TRACE(Line);
      const Integer From = ColumnOf(Line, At), To = ColumnOf(Line, At + P.Word.size());
      EXPECT_EQ(Memo->TextToPoint(To, Line).X - Memo->TextToPoint(From, Line).X, WordLength * Memo->CharWidth());
      EXPECT_TRUE(Ink(Line, From, To) == Ink(2, 0, WordLength)) << "the word is drawn otherwise in the paragraph";
    }
    // Every letter of the paragraph in one cell: the line is as wide as
    // its characters.
    EXPECT_EQ(Memo->TextToPoint(End0, 0).X - Memo->TextToPoint(0, 0).X, Integer(P.Text.size()) * Memo->CharWidth());
  }
}
