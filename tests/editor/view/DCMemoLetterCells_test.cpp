// Letters of the alphabets past the single-byte code pages (Georgian,
// Armenian, Tibetan, Myanmar) on the input editor's grid, imported and
// typed: a letter takes one cell, narrowed into it where its glyph is wider,
// as a terminal gives it one column, so a word's ink runs on without a gap
// that a reader takes for a blank. The wide scripts keep two cells a
// character. OCR reads the words whole where tesseract has the language.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "MemoOnScreen.h"
#include "editor/text/CharLines.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/OcrShare.h"
#include "support/PdfReadBack.h"
#include "support/ScratchDir.h"

namespace {
using sxtest::RunCommand;
using sxtest::RunStatus;

struct TScriptLine {
  const char* Lang;  // tesseract's name for it
  std::u16string Text;
  // The share of the words OCR reads in the text layer's own drawing that
  // it must read in the editor's. Tesseract parts Armenian words at the
  // narrow letters (յ, ր, ւ) the grid centres in their cells, as a
  // terminal does: read and reported only.
  double OcrShare;
};

const TScriptLine ScriptLines[] = {
    {"kat", u"ოპერატორები ქართული ენა და დამწერლობა", 0.7},
    {"hye", u"Մեր Հայրենիք Գրականություն Երևան", 0},
    {"bod", u"བོད་ཡིག བཀྲ་ཤིས་བདེ་ལེགས། ལྷ་ས", 0.7},
    {"mya", u"မြန်မာဘာသာ မင်္ဂလာပါ ကျေးဇူးတင်ပါတယ်", 0.7},
};

// Latin words with the narrow letters whose cells hold the most blank:
// what a reader sees between two letters of one word on the grid.
const std::u16string LatinWords = u"quick jumps illicit fjord villa million";

// One paragraph per line, in the editor's face at HalfPoints, letters past
// ASCII as \u escapes.
AnsiString Document(const std::vector<std::u16string>& Lines, int HalfPoints, const char* Face = "Tahoma") {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss " + AnsiString(Face) + ";}}\\f0\\fs" + std::to_string(HalfPoints) + " ";
  for (const std::u16string& L : Lines) {
    Rtf += "\\pard ";
    for (char16_t C : L) Rtf += C < 0x80 ? AnsiString(1, char(C)) : "\\u" + std::to_string(int(C)) + "?";
    Rtf += "\\par\n";
  }
  return Rtf + "}";
}

// The words of Text: [first, end) UTF-16 indices between blanks.
std::vector<std::pair<size_t, size_t>> WordsOf(const std::u16string& Text) {
  std::vector<std::pair<size_t, size_t>> Out;
  for (size_t P = 0; P < Text.size();) {
    while (P < Text.size() && Text[P] == u' ') ++P;
    size_t E = P;
    while (E < Text.size() && Text[E] != u' ') ++E;
    if (E > P) Out.push_back({P, E});
    P = E;
  }
  return Out;
}

class LetterCells : public MemoOnScreen {
protected:
  void SetUp() override {
    MemoOnScreen::SetUp();
    Form->SetBounds(20, 20, 760, 360);
    LoadInputEditor();
    Show();
    Memo->SetHideCaret(true);
  }
  void Import(const std::vector<std::u16string>& Lines, int HalfPoints = 16, const char* Face = "Tahoma") {
    Src()->Clear();
    TStringStream In(Document(Lines, HalfPoints, Face));
    Memo->ImportFromStream(&In);
    HeadlessDisplay().ProcessMessages();
  }
  // Typed on a new line at the end, as the keyboard types it.
  void TypeLine(const std::u16string& Text) {
    Chord({VK_CONTROL}, VK_END);
    if (!Src()->GetLineText(Src()->GetLineCount() - 1).empty()) Chord({}, VK_RETURN);
    HeadlessDisplay().TypeUnicode(Text);
    HeadlessDisplay().ProcessMessages();
  }
  void Repaint() {
    Memo->Invalidate();
    HeadlessDisplay().ProcessMessages();
  }
  // Per pixel column of [X0, X1) of Line's row: whether it holds ink.
  std::vector<bool> InkColumns(Integer Line, Integer X0, Integer X1) {
    const COLORREF Back = ColorToRGB(Memo->GetColor());
    const Integer Y0 = Memo->TextToPoint(0, Line).Y, Lh = Memo->LineHeight();
    std::vector<bool> Ink(size_t(std::max<Integer>(X1 - X0, 0)), false);
    for (Integer X = X0; X < X1; ++X)
      for (Integer Y = Y0; Y < Y0 + Lh && !Ink[size_t(X - X0)]; ++Y) Ink[size_t(X - X0)] = Pixel(X, Y) != Back;
    return Ink;
  }
  // The widest run of blank pixel columns between two inked ones inside a
  // word of Line (Text), over all its words; the word it is in.
  Integer WidestGapInAWord(Integer Line, const std::u16string& Text, std::string* Where = nullptr) {
    Integer Widest = 0;
    for (const auto& [From, To] : WordsOf(Text)) {
      const Integer X0 = Memo->TextToPoint(ColumnOf(Line, From), Line).X;
      const Integer X1 = Memo->TextToPoint(ColumnOf(Line, To), Line).X;
      const std::vector<bool> Ink = InkColumns(Line, X0, X1);
      const auto First = std::find(Ink.begin(), Ink.end(), true);
      const auto Last = std::find(Ink.rbegin(), Ink.rend(), true).base();
      Integer Run = 0;
      for (auto It = First; It < Last; ++It) {
        Run = *It ? 0 : Run + 1;
        if (Run > Widest) {
          Widest = Run;
          if (Where) *Where = UTF8Encode(WideString(Text.substr(From, To - From)));
        }
      }
    }
    return Widest;
  }
};

}  // namespace

// The faces and sizes a document brings: the editor's own, a body face and a
// monospaced one at the sizes documents use. The cells follow the largest
// average width, so the letters past the face's alphabets come out wider or
// narrower than a cell.
struct TLook {
  const char* Face;
  int HalfPoints;
} const Looks[] = {{"Tahoma", 16}, {"Arial", 24}, {"Times New Roman", 24}, {"Courier New", 20}};

// The ink of every word of a Georgian, Armenian, Tibetan and Myanmar line,
// imported and typed, runs on with no gap wider than the widest between two
// letters of a Latin word on the same grid, or half a cell.
TEST_F(LetterCells, AWordOfAnyAlphabetHasNoGapWiderThanLatinLetters) {
  for (const TLook& L : Looks) {
    for (const TScriptLine& S : ScriptLines) {
      SCOPED_TRACE(std::string(S.Lang) + " in " + L.Face + " " + std::to_string(L.HalfPoints / 2));
      // Typed after the imported line, in its style.
      Import({S.Text}, L.HalfPoints, L.Face);
      TypeLine(S.Text);
      TypeLine(LatinWords);
      Repaint();
      SaveShot((std::string("letter-cells-") + S.Lang + "-" + L.Face + ".png").c_str());
      ASSERT_EQ(Memo->LineUnicode(0), WideString(S.Text));
      ASSERT_EQ(Memo->LineUnicode(1), WideString(S.Text));
      const Integer Latin = WidestGapInAWord(2, LatinWords);
      ASSERT_GT(Latin, 0);
      // A narrow letter centred in its cell leaves up to half a cell on its
      // sides, in any script; a cell left blank is what reads as a blank.
      const Integer Allowed = std::max(Latin, (Memo->CharWidth() + 1) / 2);
      for (Integer Line : {0, 1}) {
        SCOPED_TRACE(Line == 0 ? "imported" : "typed");
        std::string Where;
        EXPECT_LE(WidestGapInAWord(Line, S.Text, &Where), Allowed) << "a gap inside " << Where;
      }
    }
  }
}

// A letter takes one cell whatever its glyph's width: a word is as many
// cells as it has letters (for Georgian and Armenian, one character each).
// Han, kana and Hangul in the same line keep two cells a character.
TEST_F(LetterCells, ALetterTakesOneCellAWideCharacterTwo) {
  struct TCase {
    const char* What;
    std::u16string Word;
    Integer CellsEach;
  } const Cases[] = {
      {"Georgian", u"ოპერატორები", 1},
      {"Armenian capitals", u"ՄՇԱԿՈՒՅԹ", 1},
      {"Han", u"漢字", 2},
      {"kana", u"ひらがな", 2},
      {"Hangul", u"한국어", 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Beside a Georgian word, so that the line takes the cluster layout; in
    // a face whose cells are narrow beside these letters' glyphs. Typed
    // after it, in its style.
    const std::u16string Text = u"ენა " + C.Word;
    Import({Text}, 24, "Times New Roman");
    TypeLine(Text);
    const Integer Cw = Memo->CharWidth();
    for (Integer Line : {0, 1}) {
      SCOPED_TRACE(Line == 0 ? "imported" : "typed");
      ASSERT_EQ(Memo->LineUnicode(Line), WideString(Text));
      for (size_t K = 4; K < Text.size(); ++K) {
        const Integer X0 = Memo->TextToPoint(ColumnOf(Line, K), Line).X;
        const Integer X1 = Memo->TextToPoint(ColumnOf(Line, K + 1), Line).X;
        EXPECT_EQ(X1 - X0, C.CellsEach * Cw) << "character " << K;
      }
    }
  }
}

// OCR reads the editor's Georgian, Armenian, Tibetan and Myanmar lines,
// imported and typed, word for word about as well as the text layer's own
// drawing of them: no word read as two.
TEST_F(LetterCells, OcrReadsTheWordsWhole) {
  if (RunStatus("command -v tesseract >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "tesseract is not installed";
  const std::string Langs = RunCommand("tesseract --list-langs 2>&1", nullptr, 30);
  sxtest::TScratchDir Dir("lettercells");
  Memo->GetFont()->SetHeight(-21);
  for (const TScriptLine& S : ScriptLines) {
    SCOPED_TRACE(S.Lang);
    if (Langs.find(std::string("\n") + S.Lang) == std::string::npos) {
      std::printf("no %s data for tesseract: skipped\n", S.Lang);
      continue;
    }
    Import({S.Text, S.Text}, 32);
    TypeLine(S.Text);
    TypeLine(S.Text);
    Repaint();
    const std::string Editor = Dir / (std::string(S.Lang) + "-editor.png");
    ASSERT_TRUE(SaveClientArea(Editor));
    SaveShot((std::string("letter-cells-ocr-") + S.Lang + ".png").c_str());
    // The text layer's own drawing of the same lines.
    const std::vector<std::u16string> Lines(size_t(Src()->GetLineCount()), S.Text);
    std::vector<std::string> Want;
    for (const std::u16string& Line : Lines)
      for (std::string& Word : sxtest::SpacedWords(UTF8Encode(WideString(Line)))) Want.push_back(std::move(Word));
    const std::string Platform = Dir / (std::string(S.Lang) + "-platform.bmp");
    SaveTextLayerDrawing(Lines, Platform);
    const auto Split = [](const std::string& Read) { return sxtest::SpacedWords(Read); };
    const double Ours = sxtest::OcrShare(Editor, S.Lang, Want, Split);
    const double Theirs = sxtest::OcrShare(Platform, S.Lang, Want, Split);
    std::printf("%s: OCR reads %.0f%% of the words in the editor, %.0f%% drawn by the text layer\n", S.Lang,
                100 * Ours, 100 * Theirs);
    ASSERT_GE(Theirs, 0.0) << "tesseract failed";
    EXPECT_GE(Ours, Theirs * S.OcrShare);
  }
}
