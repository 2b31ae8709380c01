// Hindi, Thai and Khmer in the input editor's grid: each cluster (a letter
// with its marks, a conjunct, a syllable) drawn as one shaped piece in whole
// cells, the caret, deletion and wrapping stepping over clusters, and OCR
// reading the editor's picture of such documents.
#include <algorithm>
#include <set>
#include <sstream>

#include "MemoOnScreen.h"
#include "editor/text/CharLines.h"
#include "editor/text/MemoSource.h"
#include "editor/view/GlyphCells.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/OcrShare.h"
#include "support/ScratchDir.h"

namespace {
using sxtest::RunCommand;
using sxtest::RunStatus;

// An RTF document of one paragraph per line in Arial (12 pt unless said),
// the letters written as \u escapes.
AnsiString Document(const std::vector<std::u16string>& Lines, int HalfPoints = 24) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs" + std::to_string(HalfPoints) + " ";
  for (const std::u16string& L : Lines) {
    Rtf += "\\pard ";
    for (char16_t C : L) Rtf += C < 0x80 ? AnsiString(1, char(C)) : "\\u" + std::to_string(int(C)) + "?";
    Rtf += "\\par\n";
  }
  return Rtf + "}";
}

const std::u16string Hindi = u"\u0905\u0917\u0930 \u0909\u092A\u0932\u092C\u094D\u0927 \u0939\u0948";  // अगर उपलब्ध है
const std::u16string Thai = u"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48";   // ที่นี่: two letters, each with two marks
const std::u16string Khmer = u"\u1780\u17D2\u179F\u17C1\u178F\u17D2\u179A";  // ក្សេត្រ: two syllables

// A line of each script that the grid once broke apart, in Arial as the
// documents name it (the text layer falls back for the letters it lacks).
struct TScriptLine {
  const char* Name;
  std::u16string Text;
} const OtherScripts[] = {
    {"Bengali", u"আমার সোনার বাংলা বন্ধু"},
    {"Tamil", u"தமிழ் மொழி கொண்டு"},
    {"Georgian", u"ქართული ენა"},
    {"Armenian", u"Հայերեն լեզու"},
    {"Amharic", u"አማርኛ ቋንቋ"},
    {"Vietnamese", u"Tiếng Việt có dấu"},
    {"Vietnamese, decomposed", u"Tie\u0302\u0301ng Vie\u0323\u0302t co\u0301 da\u0302\u0301u"},
};

// Whether a character never begins a cluster: a combining mark of these
// scripts, or the letter a virama or a coeng joins to the one before.
bool Continues(const std::u16string& Text, size_t I) {
  const char16_t C = Text[I], Before = I ? Text[I - 1] : 0;
  if (Before == 0x094D || Before == 0x09CD || Before == 0x17D2) return true;
  return (C >= 0x0300 && C <= 0x036F) || (C >= 0x0900 && C <= 0x0903) ||
         (C >= 0x093A && C <= 0x094F && C != 0x093D) || (C >= 0x0951 && C <= 0x0957) ||
         (C >= 0x0981 && C <= 0x0983) || C == 0x09BC || (C >= 0x09BE && C <= 0x09CD) || C == 0x09D7 ||
         C == 0x0B82 || (C >= 0x0BBE && C <= 0x0BCD) || C == 0x0BD7 || C == 0x0E31 ||
         (C >= 0x0E34 && C <= 0x0E3A) || (C >= 0x0E47 && C <= 0x0E4E) || (C >= 0x17B6 && C <= 0x17D3) ||
         C == 0x17DD;
}

// A character alone in its cluster: the grid fits it into the whole cells
// nearest its width, narrowed when it is wider, as a line without clusters
// fits its characters.
bool LoneCharacter(const std::u16string& Piece) {
  return Piece.size() == 1 || (Piece.size() == 2 && Piece[0] >= 0xD800 && Piece[0] < 0xDC00);
}

// A letter of Latin, Greek, Cyrillic, Armenian or Georgian alone: the grid
// keeps it in one cell, as in a line without clusters.
bool OneCellLetter(const std::u16string& Piece) {
  if (Piece.size() != 1) return false;
  const char16_t C = Piece[0];
  return C < 0x0300 || (C >= 0x0370 && C < 0x0590) || (C >= 0x10A0 && C < 0x1100) || (C >= 0x1E00 && C < 0x2000);
}

class MemoClusters : public MemoOnScreen {
protected:
  void Import(const AnsiString& Rtf) {
    TStringStream In(Rtf);
    Memo->ImportFromStream(&In);
    HeadlessDisplay().ProcessMessages();
  }
  // The input editor of the main window, a little larger, with Lines.
  void Open(const std::vector<std::u16string>& Lines) {
    Form->SetBounds(20, 20, 640, 420);
    LoadInputEditor();
    Import(Document(Lines));
    Show();
  }
  // Per display column of Line: the character (UTF-16 index) it belongs to.
  std::vector<Integer> CharacterOfColumn(Integer Line) {
    AnsiString Styles;
    Src()->GetColorData(Line, Styles);
    std::vector<Integer> Starts;
    LineCharacters(Src()->GetLineText(Line), Styles,
                   [this](Byte Style) { return Byte(Memo->GetStyleFont(Style)->GetCharset()); }, &Starts);
    return Starts;
  }
  // The display columns where a cluster of Line begins (and its end).
  std::vector<Integer> ClusterColumns(Integer Line, const std::u16string& Text) {
    const std::vector<Integer> Of = CharacterOfColumn(Line);
    std::vector<Integer> Columns;
    for (Integer Col = 0; Col + 1 < Integer(Of.size()); ++Col)
      if ((Col == 0 || Of[size_t(Col)] != Of[size_t(Col - 1)]) && !Continues(Text, size_t(Of[size_t(Col)])))
        Columns.push_back(Col);
    Columns.push_back(Integer(Of.size()) - 1);
    return Columns;
  }
  Integer CaretColumn() { return Src()->GetCaretChar(); }
  // A mark adds no cell: the caret's places are the clusters' edges, each
  // cluster as many whole cells wide as its shaped piece needs, and every
  // pixel of a cluster's ink lies within its own cells, with as much ink as
  // the cluster drawn alone by the text layer (no mark moved away, none on
  // a dotted circle of its own). A cluster has the ink the grid gives it
  // (narrowed where it is wider than its cells), a lone letter of Latin,
  // Greek, Cyrillic, Armenian or Georgian in one cell.
  void ExpectClustersInTheirCells(Integer Line, const std::u16string& Text) {
    const Integer Cw = Memo->CharWidth(), Lh = Memo->LineHeight();
    const COLORREF Back = ColorToRGB(Memo->GetColor());
    SCOPED_TRACE(UTF8Encode(WideString(Text)));
    ASSERT_EQ(Memo->LineUnicode(Line), WideString(Text));
    const std::vector<Integer> Clusters = ClusterColumns(Line, Text);
    const std::vector<Integer> Of = CharacterOfColumn(Line);
    const Integer Top = Memo->TextToPoint(0, Line).Y;
    for (size_t K = 0; K + 1 < Clusters.size(); ++K) {
      const Integer From = Clusters[K], To = Clusters[K + 1];
      const std::u16string Piece = Text.substr(size_t(Of[size_t(From)]), size_t(Of[size_t(To)] - Of[size_t(From)]));
      if (Piece == u" ") continue;
      SCOPED_TRACE(UTF8Encode(WideString(Piece)));
      const Integer X0 = Memo->TextToPoint(From, Line).X, X1 = Memo->TextToPoint(To, Line).X;
      EXPECT_GT(X1, X0);
      EXPECT_EQ((X1 - X0) % Cw, 0) << "whole cells";
      const bool Fitted = LoneCharacter(Piece);
      if (OneCellLetter(Piece)) {
        EXPECT_EQ(X1 - X0, Cw) << "a lone letter in one cell";
      }
      // The cluster alone, in the line's font, by the text layer.
      AnsiString Styles;
      Src()->GetColorData(Line, Styles);
      TFont* F = Memo->GetStyleFont(Byte(Styles[size_t(From)]));
      TBitmap Bm;
      const Integer W = 8 * Cw;
      Bm.SetSize(W, Lh);
      Bm.Canvas()->Brush()->SetColor(Memo->GetColor());
      Bm.Canvas()->FillRect({0, 0, W, Lh});
      HDC Dc = Bm.Canvas()->GetHandle();
      HGDIOBJ Old = SelectObject(Dc, F->GetHandle());
      SetBkMode(Dc, TRANSPARENT);
      SetTextColor(Dc, ColorToRGB(F->GetColor()));
      TSize Size{};
      GetTextExtentPoint32W(Dc, Piece.data(), int(Piece.size()), &Size);
      EXPECT_LT(X1 - X0, Size.cx + Cw) << "a cluster is no wider than its piece needs";
      if (Fitted) {
        EXPECT_LE(X1 - X0, std::max<Integer>(Cw, Size.cx + Cw / 2)) << "a lone character in the cells nearest its width";
      }
      // As the grid draws the cluster: placed, and narrowed where it is
      // wider, in its cells.
      const AnsiString Bytes = Src()->GetLineText(Line).substr(size_t(From), size_t(To - From));
      TGlyphCells Cells;
      const TGlyphCells::TFit Fit = Cells.Fit(Dc, F->GetHandle(), Bytes.data(), Integer(Bytes.size()), X1 - X0);
      if (Fit.Narrow) SelectObject(Dc, Fit.Narrow);
      ExtTextOutA(Dc, 2 * Cw + Fit.Offset, 0, 0, nullptr, Bytes.data(), UINT(Bytes.size()), nullptr);
      SelectObject(Dc, F->GetHandle());
      SelectObject(Dc, Old);
      Integer Alone = 0, Inside = 0;
      for (Integer Y = 0; Y < Lh; ++Y)
        for (Integer X = 0; X < W; ++X) Alone += GetPixel(Dc, X, Y) != Back;
      for (Integer Y = Top; Y < Top + Lh; ++Y) {
        for (Integer X = X0; X < X1; ++X) Inside += Pixel(X, Y) != Back;
      }
      ASSERT_GT(Alone, 0);
      EXPECT_NEAR(double(Inside), double(Alone), 0.1 * double(Alone)) << "the cluster's ink inside its own cells";
    }
  }
};

}  // namespace

// Hindi, Thai and Khmer: each cluster in its own whole cells.
TEST_F(MemoClusters, EachClusterTakesWholeCellsAndHoldsItsMarks) {
  Open({Hindi, Thai, Khmer});
  Memo->SetHideCaret(true);
  Memo->Invalidate();
  HeadlessDisplay().ProcessMessages();
  SaveShot("clusters.png");
  const std::u16string Texts[] = {Hindi, Thai, Khmer};
  for (Integer Line = 0; Line < 3; ++Line) ExpectClustersInTheirCells(Line, Texts[Line]);
}

// The same for the other scripts whose marks or wide letters once broke
// the grid, Vietnamese with its tone marks precomposed and decomposed.
TEST_F(MemoClusters, OtherScriptsKeepTheirClustersWhole) {
  std::vector<std::u16string> Lines;
  for (const TScriptLine& S : OtherScripts) Lines.push_back(S.Text);
  Open(Lines);
  Memo->SetHideCaret(true);
  Memo->Invalidate();
  HeadlessDisplay().ProcessMessages();
  SaveShot("clusters-other-scripts.png");
  // Each line alone: the ink of a neighbouring line's tall letters stays
  // out of the count.
  for (const TScriptLine& S : OtherScripts) {
    SCOPED_TRACE(S.Name);
    Open({S.Text});
    Memo->SetHideCaret(true);
    HeadlessDisplay().ProcessMessages();
    ExpectClustersInTheirCells(0, S.Text);
  }
  // Vietnamese as a document in a code page 1258 face writes it: the tone
  // marks are bytes of their own after their letters.
  SCOPED_TRACE("Vietnamese in code page 1258");
  Open({});
  Import("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset163 Arial;}}\\f0\\fs24 "
         "Ti\\'ea\\'ecng Vi\\'ea\\'f2t c\\'f3 d\\'e2\\'ecu\\par}");
  HeadlessDisplay().ProcessMessages();
  ExpectClustersInTheirCells(0, u"Ti\u00EA\u0301ng Vi\u00EA\u0323t c\u00F3 d\u00E2\u0301u");
}

// The caret steps over whole clusters, a selection takes them whole, and
// Delete takes a whole cluster; Backspace takes the last cluster's last
// character.
TEST_F(MemoClusters, CaretAndDeletionStepByCluster) {
  for (const std::u16string& Text : {Hindi, Thai, Khmer}) {
    SCOPED_TRACE(UTF8Encode(WideString(Text)));
    Open({Text});
    const std::vector<Integer> Clusters = ClusterColumns(0, Text);
    Chord({}, VK_HOME);
    for (size_t K = 1; K < Clusters.size(); ++K) {
      Chord({}, VK_RIGHT);
      EXPECT_EQ(CaretColumn(), Clusters[K]) << "right step " << K;
    }
    for (size_t K = Clusters.size() - 1; K-- > 0;) {
      Chord({}, VK_LEFT);
      EXPECT_EQ(CaretColumn(), Clusters[K]) << "left step " << K;
    }
    // Shift+Right selects the first cluster whole.
    Chord({VK_SHIFT}, VK_RIGHT);
    EXPECT_EQ(Memo->SelectionUnicode(), WideString(Text.substr(0, size_t(CharacterOfColumn(0)[size_t(Clusters[1])]))));
    // Delete at the start takes the first cluster, Backspace at the end the
    // last character only.
    const std::vector<Integer> Of = CharacterOfColumn(0);
    const size_t Second = size_t(Of[size_t(Clusters[1])]);
    Chord({}, VK_HOME);
    Chord({}, VK_DELETE);
    EXPECT_EQ(Memo->LineUnicode(0), WideString(Text.substr(Second)));
    Chord({}, VK_END);
    Chord({}, VK_BACK);
    EXPECT_EQ(Memo->LineUnicode(0), WideString(Text.substr(Second, Text.size() - Second - 1)));
  }
}

// Backspace after a cluster takes the character typed last, as the
// desktop's editors do: a vowel sign leaves its consonant, the last of
// several marks goes alone, an accent typed after its letter leaves the
// letter. What cannot stand alone goes with the character before it: an
// emoji's joiner, modifier and selector, a flag's other half. Never a
// part of a character.
struct TBackspaceCase {
  const char* What;
  std::u16string Typed;
  std::u16string Left;
};
const TBackspaceCase BackspaceCases[] = {
    {"Hindi vowel sign aa", u"\u0924\u093E", u"\u0924"},                                   // ता → त
    {"Hindi vowel sign ii", u"\u0926\u0940", u"\u0926"},                                   // दी → द
    {"Hindi conjunct with a vowel sign", u"\u0915\u094D\u0937\u093F", u"\u0915\u094D\u0937"},  // क्षि → क्ष
    {"Hindi letter, vowel sign and anusvara", u"\u0915\u093F\u0902", u"\u0915\u093F"},     // किं → कि
    {"Thai letter with a vowel and a tone mark", u"\u0E17\u0E35\u0E48", u"\u0E17\u0E35"},  // ที่ → ที
    {"Khmer syllable with a subscript", u"\u1780\u17D2\u179F", u"\u1780\u17D2"},         // ក្ស → ក្
    {"Latin letter with a combining accent", u"e\u0301", u"e"},
    {"Vietnamese letter with two combining marks", u"e\u0302\u0301", u"e\u0302"},
    {"a letter outside the first plane", u"\U0001D400", u""},
    {"emoji family joined by ZWJ", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"\U0001F468\u200D\U0001F469"},
    {"emoji with a variation selector", u"\u2764\uFE0F", u""},
    {"flag of two regional indicators", u"\U0001F1E9\U0001F1EA", u""},
};

TEST_F(MemoClusters, BackspaceTakesTheLastTypedCharacterOfACluster) {
  for (const TBackspaceCase& C : BackspaceCases) {
    SCOPED_TRACE(C.What);
    Open({});
    Memo->SetFocus();
    HeadlessDisplay().TypeUnicode(u"ab " + C.Typed);
    HeadlessDisplay().ProcessMessages();
    ASSERT_EQ(Memo->LineUnicode(0), WideString(u"ab " + C.Typed));
    Chord({}, VK_BACK);
    EXPECT_EQ(UTF8Encode(Memo->LineUnicode(0)), UTF8Encode(WideString(u"ab " + C.Left)));
    // Further Backspaces take the rest, and the caret stays on the text.
    for (int I = 0; I < 8 && Memo->LineUnicode(0).size() > 3; ++I) Chord({}, VK_BACK);
    EXPECT_EQ(UTF8Encode(Memo->LineUnicode(0)), "ab ");
    EXPECT_EQ(CaretColumn(), 3);
  }
}

// Lines without the cluster layout keep a character of several bytes
// whole too: a double-byte code page's, and a right-to-left line's
// character that only UTF-8 holds. Left never stops inside one, and
// Backspace and Delete take all of it.
TEST_F(MemoClusters, LinesWithoutClustersNeverSplitACharacter) {
  struct TCase {
    const char* What;
    AnsiString Rtf;
    std::u16string Text;
    Integer TwoBack;  // the column two characters before the end
  } const Cases[] = {
      {"Japanese in code page 932",
       "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 ab\\'93\\'fa\\'96\\'7b\\par}",
       u"ab\u65E5\u672C", 2},
      {"Arabic with a letter its code page lacks", Document({u"\u0633\u0644\u0627\u0645 \u06AD\u06AD"}),
       u"\u0633\u0644\u0627\u0645 \u06AD\u06AD", 5},
      {"Hebrew with an emoji", Document({u"\u05E9\u05DC\u05D5\u05DD \U0001F600\U0001F600"}),
       u"\u05E9\u05DC\u05D5\u05DD \U0001F600\U0001F600", 5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Open({});
    Import(C.Rtf);
    Memo->SetFocus();
    ASSERT_EQ(Memo->LineUnicode(0), WideString(C.Text));
    const size_t Last = C.Text.back() >= 0xDC00 && C.Text.back() < 0xE000 ? 2 : 1;
    const WideString Shorter(C.Text.substr(0, C.Text.size() - Last));
    Chord({}, VK_END);
    Chord({}, VK_LEFT);
    Chord({}, VK_LEFT);
    EXPECT_EQ(CaretColumn(), C.TwoBack) << "two characters back";
    Chord({}, VK_END);
    Chord({}, VK_BACK);
    EXPECT_EQ(UTF8Encode(Memo->LineUnicode(0)), UTF8Encode(Shorter)) << "Backspace";
    Chord({}, VK_LEFT);
    Chord({}, VK_DELETE);
    EXPECT_EQ(UTF8Encode(Memo->LineUnicode(0)), UTF8Encode(WideString(C.Text.substr(0, C.Text.size() - 2 * Last))))
        << "Delete";
  }
}

// A long word of clusters wraps between clusters: no row of the narrow
// editor begins with a mark or with the letter a virama or coeng joins.
TEST_F(MemoClusters, WrapNeverBreaksACluster) {
  for (const std::u16string& Word : {Hindi.substr(4, 6), Thai, Khmer}) {
    std::u16string Long;
    for (int I = 0; I < 24; ++I) Long += Word;
    SCOPED_TRACE(UTF8Encode(WideString(Long)));
    Open({Long});
    Form->SetBounds(20, 20, 160, 300);
    HeadlessDisplay().ProcessMessages();
    const std::vector<Integer> Clusters = ClusterColumns(0, Long);
    const std::set<Integer> Edges(Clusters.begin(), Clusters.end());
    Integer Rows = 1;
    for (Integer Col = 1; Col < Clusters.back(); ++Col) {
      if (Memo->TextToRow(Col, 0).Y == Memo->TextToRow(Col - 1, 0).Y) continue;
      ++Rows;
      EXPECT_TRUE(Edges.count(Col)) << "a row begins inside a cluster at column " << Col;
    }
    EXPECT_GE(Rows, 3) << "the line wraps";
  }
}

namespace {


std::vector<std::string> Words(const std::string& Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string W; In >> W;) Out.push_back(W);
  return Out;
}

std::vector<std::string> Words(const std::vector<std::u16string>& Lines) {
  std::vector<std::string> Out;
  for (const std::u16string& L : Lines)
    for (std::string& W : Words(UTF8Encode(WideString(L)))) Out.push_back(std::move(W));
  return Out;
}

double OcrShare(const std::string& Picture, const char* Lang, const std::vector<std::string>& Want) {
  return sxtest::OcrShare(Picture, Lang, Want, [](const std::string& Read) { return Words(Read); });
}

}  // namespace

// OCR reads the input editor's picture of Hindi, Thai and Khmer lines about
// as well as the same lines drawn by the text layer itself, one call per
// line. Khmer counts only where tesseract reads the text layer's own picture.
TEST_F(MemoClusters, OcrReadsHindiThaiAndKhmerInTheInputEditor) {
  if (RunStatus("command -v tesseract >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "tesseract is not installed";
  const std::string Langs = RunCommand("tesseract --list-langs 2>&1", nullptr, 30);
  sxtest::TScratchDir Dir("memoclusters");
  struct TCase {
    const char* Lang;
    std::vector<std::u16string> Lines;
  } const Cases[] = {
      {"hin",
       {Hindi, u"हिंदी भारत की राजभाषा है", u"यह पुस्तक बहुत अच्छी है", u"मैं कल दिल्ली जाऊंगा",
        u"बच्चे विद्यालय में पढ़ते हैं", u"आज मौसम बहुत सुहावना है", u"किसान खेत में काम करते हैं"}},
      {"tha",
       {u"ภาษาไทย เป็น ภาษา ราชการ", u"ที่นี่ มี อาหาร อร่อย", u"วันนี้ อากาศ ดี มาก", u"ฉัน ชอบ อ่าน หนังสือ",
        u"เด็ก ๆ เล่น ฟุตบอล ที่ สนาม"}},
      {"khm", {u"ភាសាខ្មែរ គឺជា ភាសា ផ្លូវការ", u"សួស្តី ពិភពលោក", u"ខ្ញុំ ស្រឡាញ់ ប្រទេស កម្ពុជា", u"សៀវភៅ នេះ ល្អ ណាស់"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Lang);
    if (Langs.find(std::string("\n") + C.Lang) == std::string::npos) {
      std::printf("no %s data for tesseract: skipped\n", C.Lang);
      continue;
    }
    Open({});
    Import(Document(C.Lines, 32));
    Memo->SetHideCaret(true);
    Memo->Invalidate();
    HeadlessDisplay().ProcessMessages();
    const std::string Editor = Dir / (std::string(C.Lang) + "-editor.png");
    ASSERT_TRUE(SaveClientArea(Editor));
    SaveShot((std::string("clusters-") + C.Lang + ".png").c_str());
    // The text layer's own drawing of the same lines.
    const std::string Platform = Dir / (std::string(C.Lang) + "-platform.bmp");
    SaveTextLayerDrawing(C.Lines, Platform);
    const std::vector<std::string> Want = Words(C.Lines);
    const double Ours = OcrShare(Editor, C.Lang, Want), Theirs = OcrShare(Platform, C.Lang, Want);
    std::printf("%s: OCR reads %.0f%% of the words in the editor, %.0f%% drawn by the text layer\n", C.Lang,
                100 * Ours, 100 * Theirs);
    ASSERT_GE(Theirs, 0.0) << "tesseract failed";
    if (std::string(C.Lang) == "khm") {
      // Tesseract reads Khmer poorly even on the text layer's picture.
      if (Theirs >= 0.4) {
        EXPECT_GE(Ours, Theirs * 0.6);
      }
      continue;
    }
    EXPECT_GE(Ours, 0.6);
    EXPECT_GE(Ours, Theirs * 0.7);
  }
}

namespace {

// The editor's pixels of one row, left to right, top to bottom.
std::vector<COLORREF> RowPixels(MemoClusters& T, TDCMemo* Memo, Integer Line) {
  (void)T;
  std::vector<COLORREF> Out;
  const TPoint O = Memo->ClientToScreen({0, Memo->TextToPoint(0, Line).Y});
  for (Integer Y = 0; Y < Memo->LineHeight(); ++Y)
    for (Integer X = 0; X < Memo->ClientWidth(); ++X) Out.push_back(HeadlessDisplay().ScreenPixel(O.X + X, O.Y + Y));
  return Out;
}

}  // namespace

// A selection that begins and ends inside clusters (the same holds for a
// highlighted token's edges) colours whole clusters: the row is drawn as
// with the selection at the clusters' own edges, never a mark alone, a
// dotted circle or half a character. On the grid and in proportional layout.
TEST_F(MemoClusters, AColourEdgeInsideAClusterDrawsItWhole) {
  // अगर उपलब्ध है: ग is bytes 3..5, ब्ध is bytes 19..27.
  for (const bool Mono : {true, false}) {
    SCOPED_TRACE(Mono ? "grid" : "proportional");
    Open({Hindi});
    Memo->SetUseMonoFont(Mono);
    Memo->SetHideCaret(true);
    ASSERT_EQ(ClusterColumns(0, Hindi)[1], 3);
    const auto Shot = [&](Integer From, Integer To) {
      Src()->SetSelection(stStreamSel, From, 0, To, 0);
      Memo->Invalidate();
      HeadlessDisplay().ProcessMessages();
      return RowPixels(*this, Memo, 0);
    };
    const std::vector<COLORREF> Inside = Shot(4, 22);
    SaveShot(Mono ? "clusters-selection-grid.png" : "clusters-selection-proportional.png");
    EXPECT_TRUE(Inside == Shot(3, 19)) << "a cluster cut by the selection is drawn whole";
  }
}

// Clicks anywhere along a line of clusters, and the ends of a mouse
// selection, land on clusters' edges, on the grid and in proportional layout.
TEST_F(MemoClusters, ClicksAndMouseSelectionLandOnClusterEdges) {
  for (const bool Mono : {true, false}) {
    for (const std::u16string& Text : {Hindi, Thai, Khmer}) {
      SCOPED_TRACE(std::string(Mono ? "grid: " : "proportional: ") + UTF8Encode(WideString(Text)));
      Open({Text});
      Memo->SetUseMonoFont(Mono);
      HeadlessDisplay().ProcessMessages();
      const std::vector<Integer> Clusters = ClusterColumns(0, Text);
      const std::set<Integer> Edges(Clusters.begin(), Clusters.end());
      const Integer Y = Memo->TextToPoint(0, 0).Y + Memo->LineHeight() / 2;
      const Integer End = Memo->TextToPoint(Clusters.back(), 0).X;
      for (Integer X = Memo->TextToPoint(0, 0).X; X < End; ++X) {
        const Integer Column = Memo->PointToText(X, Y, true).X;
        EXPECT_TRUE(Edges.count(Column)) << "a point at x " << X << " gives column " << Column;
      }
      // A drag from inside the first cluster to inside the last one.
      auto& D = HeadlessDisplay();
      const TPoint A = Screen(Memo->TextToPoint(Clusters[0], 0).X + 2, Y);
      const TPoint B = Screen(Memo->TextToPoint(Clusters[Clusters.size() - 2], 0).X + 2, Y);
      D.MouseDown(A.X, A.Y);
      D.MouseMove(B.X, B.Y);
      D.MouseUp(B.X, B.Y);
      D.ProcessMessages();
      const TRect Sel = Src()->GetSelectionRect();
      EXPECT_TRUE(Edges.count(Sel.Left) && Edges.count(Sel.Right)) << Sel.Left << ".." << Sel.Right;
      EXPECT_TRUE(Edges.count(CaretColumn())) << CaretColumn();
    }
  }
}

// Up and Down between a Latin line and a Hindi one land on a cluster's
// edge from every column, where a click at the caret's x lands, and on to
// the next Latin line at the column they came from; on the grid and in
// proportional layout, wrapped or not.
TEST_F(MemoClusters, UpAndDownLandOnClusterEdges) {
  const std::u16string Latin = u"abcdefghijklmnopqrstuvwxyz abcdefghij";
  for (const bool Mono : {true, false}) {
    for (const bool Wrap : {false, true}) {
      SCOPED_TRACE(std::string(Mono ? "grid" : "proportional") + (Wrap ? ", wrapped" : ""));
      Open({Latin, Hindi, Latin});
      Memo->SetUseMonoFont(Mono);
      Memo->SetWordWrap(Wrap);
      HeadlessDisplay().ProcessMessages();
      const std::vector<Integer> Clusters = ClusterColumns(1, Hindi);
      const std::set<Integer> Edges(Clusters.begin(), Clusters.end());
      for (Integer Column = 0; Column <= Integer(Latin.size()); ++Column) {
        for (const WORD Key : {WORD(VK_DOWN), WORD(VK_UP)}) {
          Src()->SetCaret(Column, Key == VK_DOWN ? 0 : 2);
          const Integer X = Memo->TextToPoint(Column, 0).X;
          Chord({}, Key);
          EXPECT_EQ(Src()->GetCaretLine(), 1);
          EXPECT_TRUE(Edges.count(CaretColumn())) << "from column " << Column << " to " << CaretColumn();
          const TPoint Click = Memo->PointToText(X, Memo->TextToPoint(0, 1).Y + 1, false);
          EXPECT_EQ(CaretColumn(), std::min(Click.X, Clusters.back())) << "from column " << Column;
          // On to the other Latin line: the caret's x was kept.
          Chord({}, Key);
          EXPECT_EQ(CaretColumn(), Column) << "on from column " << Column;
        }
      }
    }
  }
}

// Ctrl+Right and Ctrl+Left over Hindi and Thai words stop only at clusters'
// edges.
TEST_F(MemoClusters, WordStepsStopOnClusterEdges) {
  const std::u16string Lines[] = {Hindi + u" " + u"बच्चे विद्यालय में पढ़ते हैं", u"ภาษาไทย เป็น ภาษา ราชการ ที่นี่"};
  for (const std::u16string& Text : Lines) {
    SCOPED_TRACE(UTF8Encode(WideString(Text)));
    Open({Text});
    const std::vector<Integer> Clusters = ClusterColumns(0, Text);
    const std::set<Integer> Edges(Clusters.begin(), Clusters.end());
    Chord({}, VK_HOME);
    Integer Steps = 0;
    for (Integer Last = -1; CaretColumn() != Last && Steps < 40; ++Steps) {
      Last = CaretColumn();
      Chord({VK_CONTROL}, VK_RIGHT);
      EXPECT_TRUE(Edges.count(CaretColumn())) << "Ctrl+Right stops at " << CaretColumn();
    }
    EXPECT_GE(Steps, 4);
    for (Integer Last = -1; CaretColumn() != Last;) {
      Last = CaretColumn();
      Chord({VK_CONTROL}, VK_LEFT);
      EXPECT_TRUE(Edges.count(CaretColumn())) << "Ctrl+Left stops at " << CaretColumn();
    }
    EXPECT_EQ(CaretColumn(), 0);
  }
}
