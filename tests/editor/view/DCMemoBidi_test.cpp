// Arabic and Hebrew in the editor: each word drawn as the text layer shapes
// it (joined, in reading order, never cut into cells), right-to-left
// paragraphs at the right edge, and the caret and clicks at the characters'
// visual places. OCR reads the editor's picture of two documents.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "MemoOnScreen.h"
#include "export/HarnessRun.h"
#include "editor/exchange/UnicodeRuns.h"
#include "editor/text/MemoSource.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/OcrShare.h"
#include "support/OfficeConversion.h"
#include "support/ScratchDir.h"

namespace {
using sxtest::RunCommand;
using sxtest::RunStatus;

class MemoBidi : public MemoOnScreen {
protected:
  // The editor on screen without its caret.
  void ShowUnfocused() {
    Memo->SetHideCaret(true);
    Form->Show();
    HeadlessDisplay().ProcessMessages();
  }
  void Import(const AnsiString& Rtf) {
    TStringStream In(Rtf);
    Memo->ImportFromStream(&In);
    HeadlessDisplay().ProcessMessages();
  }
  TFont* LineFont(Integer Line) {
    AnsiString Styles;
    Src()->GetColorData(Line, Styles);
    return Styles.empty() ? Memo->GetFont() : Memo->GetStyleFont(Byte(Styles[0]));
  }
};

// An RTF document of one paragraph per line, in Arial 12 pt, written with
// \u escapes; Rtl marks the paragraphs right to left.
AnsiString Document(std::initializer_list<std::u16string> Lines, bool Rtl) {
  AnsiString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ";
  for (const std::u16string& L : Lines) {
    Rtf += Rtl ? "\\pard\\rtlpar " : "\\pard ";
    for (char16_t C : L) Rtf += C < 0x80 ? AnsiString(1, char(C)) : "\\u" + std::to_string(int(C)) + "?";
    Rtf += "\\par\n";
  }
  return Rtf + "}";
}

// A picture's pixels, and the box around those that differ from Back.
struct TInk {
  Integer W = 0, H = 0;
  std::vector<COLORREF> Px;
  TRect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  COLORREF At(Integer X, Integer Y) const { return Px[size_t(Y * W + X)]; }
};
template <class TGet>
TInk ReadInk(Integer W, Integer H, COLORREF Back, TGet Get) {
  TInk I;
  I.W = W;
  I.H = H;
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X) {
      const COLORREF C = Get(X, Y);
      I.Px.push_back(C);
      if (C == Back) continue;
      I.Box = {std::min(I.Box.Left, X), std::min(I.Box.Top, Y), std::max(I.Box.Right, X + 1),
               std::max(I.Box.Bottom, Y + 1)};
    }
  return I;
}

// Pixels that differ between two pictures' ink, their boxes laid on each other.
Integer InkDifference(const TInk& A, const TInk& B) {
  if (A.Box.Width() != B.Box.Width() || A.Box.Height() != B.Box.Height()) return INT_MAX;
  Integer N = 0;
  for (Integer Y = 0; Y < A.Box.Height(); ++Y)
    for (Integer X = 0; X < A.Box.Width(); ++X)
      N += A.At(A.Box.Left + X, A.Box.Top + Y) != B.At(B.Box.Left + X, B.Box.Top + Y);
  return N;
}

const std::u16string Karama = u"\u0627\u0644\u0643\u0631\u0627\u0645\u0629";  // الكرامة
const std::u16string Shalom = u"\u05E9\u05DC\u05D5\u05DD";                    // שלום
// Words whose letters the Arabic code page lacks in part: the Persian and
// Urdu yeh (U+06CC) and Pashto's ښ (U+069A) stand in runs of their own.
const std::u16string Bishtar = u"\u0628\u06CC\u0634\u062A\u0631";  // بیشتر
const std::u16string Sint = u"\u0633\u06CC\u0646\u0679";            // سینٹ
const std::u16string Pakhto = u"\u067E\u069A\u062A\u0648";          // پښتو

}  // namespace

// A word drawn by the editor is the word the text layer draws in one call:
// Arabic letters joined, Hebrew letters right to left at their own widths,
// not each character centred in a cell of the grid. A Persian, Urdu or
// Pashto word joins across the letters its code page lacks.
TEST_F(MemoBidi, AWordIsDrawnAsOneShapedCall) {
  Memo->SetAlign(alClient);
  for (const std::u16string& Word : {Karama, Shalom, Bishtar, Sint, Pakhto}) {
    SCOPED_TRACE(UTF8Encode(WideString(Word)));
    // After a blank, so that no tail reaches past the window's edge.
    Import(Document({u" " + Word}, false));
    ShowUnfocused();
    ASSERT_TRUE(Memo->GetUseMonoFont());
    // In its left-to-right paragraph the word stands at the left, up to its
    // first letter's leading edge; the caret waits on the next line.
    Src()->SetCaret(0, 1);
    HeadlessDisplay().ProcessMessages();
    const Integer W = Memo->TextToPoint(1, 0).X + 4, H = Memo->LineHeight();
    const COLORREF Back = ColorToRGB(Memo->GetColor());
    const TInk Drawn = ReadInk(W, H, Back, [&](Integer X, Integer Y) { return Pixel(X, Y); });
    // The same word in one call, on a bitmap of the editor's colour.
    TFont* F = LineFont(0);
    TBitmap Bm;
    Bm.SetSize(W + 20, H);
    HDC Dc = Bm.Canvas()->GetHandle();
    Bm.Canvas()->Brush()->SetColor(Memo->GetColor());
    Bm.Canvas()->FillRect({0, 0, W + 20, H});
    HGDIOBJ Old = SelectObject(Dc, F->GetHandle());
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, ColorToRGB(F->GetColor()));
    const WideString Text(Word);
    ExtTextOutW(Dc, 10, 0, ETO_RTLREADING, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
    SelectObject(Dc, Old);
    const TInk Once = ReadInk(W + 20, H, Back, [&](Integer X, Integer Y) { return GetPixel(Dc, X, Y); });
    ASSERT_GT(Once.Box.Width(), 0);
    ASSERT_GT(Drawn.Box.Width(), 0);
    EXPECT_EQ(Drawn.Box.Width(), Once.Box.Width());
    EXPECT_EQ(InkDifference(Drawn, Once), 0);
  }
}

// A right-to-left paragraph's lines stand at the right edge of the text
// area, whatever their script; a left-to-right paragraph's at the left.
TEST_F(MemoBidi, RightToLeftParagraphsStandAtTheRight) {
  // Arabic rows are as tall as the face that draws them: room for three.
  Memo->SetAlign(alClient);
  Memo->SetWordWrap(false);
  Import(Document({Karama, Shalom + u" 1948", u"Paris"}, true) );
  ShowUnfocused();
  const COLORREF Back = ColorToRGB(Memo->GetColor());
  const Integer Lh = Memo->LineHeight(), Cw = Memo->ClientWidth();
  for (Integer Line = 0; Line < 3; ++Line) {
    SCOPED_TRACE(Line);
    const Integer Top = Memo->TextToPoint(0, Line).Y;
    const TInk Row = ReadInk(Cw, Lh, Back, [&](Integer X, Integer Y) { return Pixel(X, Top + Y); });
    ASSERT_GT(Row.Box.Width(), 0);
    EXPECT_GE(Row.Box.Right, Cw - 8) << "the ink ends at the right edge";
    EXPECT_GT(Row.Box.Left, Cw / 2);
  }
  // The same text in left-to-right paragraphs starts at the left.
  Import(Document({Karama + u" abc"}, false));
  HeadlessDisplay().ProcessMessages();
  const TInk Row = ReadInk(Cw, Lh, Back, [&](Integer X, Integer Y) { return Pixel(X, Y); });
  EXPECT_LT(Row.Box.Left, Memo->TextToPoint(0, 0).X + 8);
  EXPECT_LT(Row.Box.Right, Cw / 2);
}

// A long right-to-left paragraph wraps by the widths of its shaped words:
// each row stands whole at the right edge, its caret there too.
TEST_F(MemoBidi, WrappedRightToLeftRowsStandWholeAtTheRight) {
  std::u16string Long;
  for (int I = 0; I < 16; ++I) Long += (I ? u" " : u"") + Karama;
  Memo->SetAlign(alClient);
  Memo->SetWordWrap(true);
  Import(Document({Long}, true));
  ShowUnfocused();
  const COLORREF Back = ColorToRGB(Memo->GetColor());
  const Integer Lh = Memo->LineHeight(), Cw = Memo->ClientWidth(), Gw = Memo->GutterWidthInEffect();
  std::vector<Integer> RowStarts{0};
  for (Integer Col = 1; Col < Integer(Long.size()); ++Col)
    if (Memo->TextToRow(Col, 0).Y != Memo->TextToRow(Col - 1, 0).Y) RowStarts.push_back(Col);
  ASSERT_GE(RowStarts.size(), 2u) << "the paragraph wraps";
  for (Integer Start : RowStarts) {
    SCOPED_TRACE(Start);
    const TPoint Caret = Memo->TextToPoint(Start, 0);
    EXPECT_LE(Caret.X, Cw);
    EXPECT_GE(Caret.X, Cw - 8) << "a row's first letter at the right edge";
    const TInk Row = ReadInk(Cw - Gw, Lh, Back, [&](Integer X, Integer Y) { return Pixel(Gw + X, Caret.Y + Y); });
    ASSERT_GT(Row.Box.Width(), 0);
    EXPECT_GE(Gw + Row.Box.Right, Cw - 8);
    EXPECT_GT(Row.Box.Left, 0) << "the row's end is not cut";
  }
}

// On mixed lines of both directions, the caret at a column stands at that
// character's leading edge (the right one for a right-to-left letter), and
// a click inside the character puts the caret back on its column. The
// words stand in reading order: a right-to-left word's letters run leftwards.
TEST_F(MemoBidi, CaretAndClicksFollowTheVisualOrder) {
  const std::u16string Mixed = u"abc " + Karama + u" 12 " + Shalom + u" def";
  for (const auto& [Rtl, Mono] : {std::pair{false, true}, std::pair{true, true}, std::pair{true, false}}) {
    SCOPED_TRACE(Rtl ? "right-to-left paragraph" : "left-to-right paragraph");
    SCOPED_TRACE(Mono ? "on the grid" : "proportional");
    Memo->SetUseMonoFont(Mono);
    Import(Document({Mixed}, Rtl));
    Show();
    const WideString Held = Memo->LineUnicode(0);
    ASSERT_EQ(Held, WideString(Mixed));
    auto RightToLeft = [](char16_t C) { return C >= 0x0590 && C <= 0x06FF; };
    const Integer Y = Memo->TextToPoint(0, 0).Y + Memo->LineHeight() / 2;
    std::vector<Integer> Xs;
    for (Integer Col = 0; Col < Integer(Mixed.size()); ++Col) {
      const Integer X = Memo->TextToPoint(Col, 0).X;
      Xs.push_back(X);
      if (Mixed[size_t(Col)] == u' ') continue;
      // Inside the character, next to its leading edge.
      const Integer Inside = RightToLeft(Mixed[size_t(Col)]) ? X - 2 : X + 2;
      EXPECT_EQ(Memo->PointToText(Inside, Y, true).X, Col) << "column " << Col << " at x " << X;
    }
    // Within each word the letters run in its direction.
    const size_t Ar = Mixed.find(Karama), He = Mixed.find(Shalom);
    for (size_t K = Ar + 1; K < Ar + Karama.size(); ++K) EXPECT_LT(Xs[K], Xs[K - 1]) << K;
    for (size_t K = He + 1; K < He + Shalom.size(); ++K) EXPECT_LT(Xs[K], Xs[K - 1]) << K;
    for (size_t K = 1; K < 3; ++K) EXPECT_GT(Xs[K], Xs[K - 1]) << K;
    // The words' order: "abc" first from the left in a left-to-right
    // paragraph, first from the right in a right-to-left one.
    if (Rtl) EXPECT_GT(Xs[0], Xs[Ar]);
    else EXPECT_LT(Xs[0], Xs[Ar]);
    // The caret after the last character stands at the line's end side.
    const Integer End = Memo->TextToPoint(Integer(Mixed.size()), 0).X;
    if (Rtl) EXPECT_LE(End, *std::min_element(Xs.begin(), Xs.end()));
    else EXPECT_GE(End, *std::max_element(Xs.begin(), Xs.end()));
  }
}

namespace {

// The words of the text that are written right to left, without the
// punctuation that ends a sentence or a clause.
std::vector<std::string> RightToLeftWords(const WideString& Text) {
  std::vector<std::string> Words;
  std::istringstream In(UTF8Encode(Text));
  for (std::string W; In >> W;) {
    const WideString U = UTF8Decode(W);
    WideString Core;
    for (char16_t C : U)
      if ((C >= 0x05D0 && C <= 0x05EA) || (C >= 0x0620 && C <= 0x065F)) Core += C;
    if (Core.size() >= 2) Words.push_back(UTF8Encode(Core));
  }
  return Words;
}

double OcrShare(const std::string& Picture, const char* Lang, const std::vector<std::string>& Want) {
  return sxtest::OcrShare(Picture, Lang, Want, [](const std::string& Read) { return RightToLeftWords(UTF8Decode(Read)); });
}

}  // namespace

// OCR reads the input editor's picture of an Arabic and a Hebrew document
// about as well as the same lines drawn by the text layer itself, one call
// per line, right-aligned where the paragraph runs right to left.
TEST_F(MemoBidi, OcrReadsTheEditorsPictureOfArabicAndHebrewDocuments) {
  if (RunStatus("command -v tesseract >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "tesseract is not installed";
  const std::string Langs = RunCommand("tesseract --list-langs 2>&1", nullptr, 30);
  sxtest::TScratchDir Dir("memobidi");
  struct TCase {
    const char* Doc;
    const char* Lang;
  } const Cases[] = {{"rtl_arabic_libreoffice.rtf", "ara"}, {"bidi_hebrew.rtf", "heb"}};
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 420);
  ShowUnfocused();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Doc);
    if (Langs.find(std::string("\n") + C.Lang) == std::string::npos) {
      std::printf("no %s data for tesseract: skipped\n", C.Lang);
      continue;
    }
    Memo->ImportFromFile(std::string(SX_SOURCE_DIR "/tests/fixtures/rtf/") + C.Doc);
    HeadlessDisplay().ProcessMessages();
    const std::string Editor = Dir / (std::string(C.Lang) + "-editor.png");
    ASSERT_TRUE(SaveClientArea(Editor));
    // The platform's own drawing of the same lines, as wide as they need.
    const Integer W = 1400, Lh = Memo->LineHeight(), Lines = Src()->GetLineCount();
    TBitmap Bm;
    Bm.SetSize(W, Lh * (Lines + 2));
    TCanvas* Cv = Bm.Canvas();
    Cv->Brush()->SetColor(clWhite);
    Cv->FillRect({0, 0, W, Lh * (Lines + 2)});
    WideString All;
    for (Integer L = 0; L < Lines; ++L) {
      const WideString Text = Memo->LineUnicode(L);
      All += Text + u"\n";
      Cv->Font()->Assign(LineFont(L));
      Cv->Font()->SetColor(clBlack);
      Cv->RequiredState({csHandleValid, csFontValid});
      SetBkMode(Cv->GetHandle(), TRANSPARENT);
      TRect R{10, Lh * (L + 1), W - 10, Lh * (L + 2)};
      const bool Rtl = Src()->GetLineItem(L)->RightToLeft;
      WideString Copy = Text;
      DrawTextW(Cv->GetHandle(), Copy.data(), int(Copy.size()), &R,
                DT_SINGLELINE | DT_NOPREFIX | (Rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT));
    }
    const std::string Platform = Dir / (std::string(C.Lang) + "-platform.bmp");
    Bm.SaveToFile(Platform);
    const std::vector<std::string> Want = RightToLeftWords(All);
    ASSERT_GE(Want.size(), 20u);
    const double Ours = OcrShare(Editor, C.Lang, Want), Theirs = OcrShare(Platform, C.Lang, Want);
    std::printf("%s: OCR reads %.0f%% of the words in the editor, %.0f%% drawn by the text layer\n", C.Doc,
                100 * Ours, 100 * Theirs);
    ASSERT_GE(Theirs, 0.0) << "tesseract failed";
    EXPECT_GE(Ours, 0.5);
    EXPECT_GE(Ours, Theirs * 0.8);
  }
}

namespace {

// The words of a Persian, Urdu or Pashto text: its letters only, without
// digits and punctuation.
std::vector<std::string> ArabicScriptWords(const WideString& Text) {
  std::vector<std::string> Words;
  std::istringstream In(UTF8Encode(Text));
  for (std::string W; In >> W;) {
    WideString Core;
    for (char16_t C : UTF8Decode(W))
      if (C >= 0x0620 && C <= 0x06D3 && !(C >= 0x0660 && C <= 0x066D) && C != 0x06D4) Core += C;
    if (Core.size() >= 2) Words.push_back(UTF8Encode(Core));
  }
  return Words;
}

// LibreOffice's first page of a document at the screen's resolution, or ""
// where its word processor is missing. Batch is every document the test
// compares: LibreOffice converts them all in one start.
std::string LibreOfficePage(const std::string& Rtf, const std::vector<std::string>& Batch,
                            const sxtest::TScratchDir& Dir, const std::string& Name) {
  if (!sxtest::HaveOfficeModule("libswlo.so")) return "";
  const std::string Pdf = sxtest::OfficeConversion(Rtf, Batch, "pdf");
  if (Pdf.empty() || RunStatus("pdftoppm -r 96 -f 1 -l 1 -singlefile -png " + sxtest::ShellQuote(Pdf) + " " +
                                   sxtest::ShellQuote(Dir / Name) + " >/dev/null 2>&1",
                               60) != 0)
    return "";
  return Dir / (Name + ".png");
}

}  // namespace

// OCR reads the input editor's picture of an Urdu and a Pashto document
// about as well as LibreOffice's page of the same document at the screen's
// size: their words join across the letters the Arabic code page lacks.
TEST_F(MemoBidi, OcrReadsUrduAndPashtoInTheEditorAsOnLibreOfficesPage) {
  if (RunStatus("command -v tesseract >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "tesseract is not installed";
  if (RunStatus("command -v pdftoppm >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string Langs = RunCommand("tesseract --list-langs 2>&1", nullptr, 30);
  sxtest::TScratchDir Dir("memobidi-lo");
  struct TCase {
    const char* Doc;
    const char* Lang;
  } const Cases[] = {{"rtl_urdu_libreoffice.rtf", "urd"}, {"rtl_pashto_libreoffice.rtf", "pus"}};
  const std::string Fixtures = SX_SOURCE_DIR "/tests/fixtures/rtf/";
  std::vector<std::string> Batch;
  for (const TCase& C : Cases) Batch.push_back(Fixtures + C.Doc);
  LoadInputEditor();
  Form->SetBounds(20, 20, 800, 420);
  ShowUnfocused();
  int Ran = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Doc);
    if (Langs.find(std::string("\n") + C.Lang) == std::string::npos) {
      std::printf("no %s data for tesseract: skipped\n", C.Lang);
      continue;
    }
    const std::string Doc = Fixtures + C.Doc;
    const std::string Theirs = LibreOfficePage(Doc, Batch, Dir, C.Lang);
    if (Theirs.empty()) continue;
    Memo->ImportFromFile(Doc);
    HeadlessDisplay().ProcessMessages();
    const std::string Editor = Dir / (std::string(C.Lang) + "-editor.png");
    ASSERT_TRUE(SaveClientArea(Editor));
    SaveShot((std::string("bidi-") + C.Lang + ".png").c_str());
    WideString All;
    for (Integer L = 0; L < Src()->GetLineCount(); ++L) All += Memo->LineUnicode(L) + u"\n";
    const std::vector<std::string> Want = ArabicScriptWords(All);
    ASSERT_GE(Want.size(), 20u);
    const auto Read = [](const std::string& Text) { return ArabicScriptWords(UTF8Decode(Text)); };
    const double Ours = sxtest::OcrShare(Editor, C.Lang, Want, Read);
    const double Page = sxtest::OcrShare(Theirs, C.Lang, Want, Read);
    std::printf("%s: OCR reads %.0f%% of the words in the editor, %.0f%% on LibreOffice's page\n", C.Doc, 100 * Ours,
                100 * Page);
    ASSERT_GT(Page, 0.5) << "tesseract reads LibreOffice's page";
    ++Ran;
    EXPECT_GE(Ours, 0.9 * Page);
  }
  if (!Ran) GTEST_SKIP() << "LibreOffice or tesseract's Urdu and Pashto data are missing";
}

namespace {

// The side ('L' or 'R') a list item's bullet stands at: left of every
// other word of its line, or not.
char BulletSide(double Bullet, const std::vector<double>& Words) {
  return std::all_of(Words.begin(), Words.end(), [&](double W) { return Bullet < W; }) ? 'L' : 'R';
}

// The bullets' sides on the batch road's page: pdftotext's word boxes,
// each bullet against the words of its line.
std::string PageBulletSides(const std::string& Pdf) {
  const std::string Boxes = RunCommand("pdftotext -l 1 -bbox " + sxtest::ShellQuote(Pdf) + " -", nullptr, 60);
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  struct TBox {
    double Left, Top;
    std::string Text;
  };
  std::vector<TBox> All;
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It)
    All.push_back({std::stod((*It)[1].str()), std::stod((*It)[2].str()), (*It)[3].str()});
  std::string Sides;
  for (const TBox& B : All) {
    if (B.Text != "\u2022") continue;
    std::vector<double> Others;
    for (const TBox& W : All)
      if (&W != &B && std::abs(W.Top - B.Top) < 3) Others.push_back(W.Left);
    Sides += BulletSide(B.Left, Others);
  }
  return Sides;
}

}  // namespace

// AbiWord's Hebrew list: left-to-right paragraphs whose text begins with a
// right-to-left mark and Hebrew. The document says they run left to right,
// so the editor shows their bullets at the left, where the batch road's
// page has them; their first letter does not turn them round.
TEST_F(MemoBidi, ALeftToRightListOfHebrewKeepsItsBulletsWhereThePageHasThem) {
  const std::string Doc = SX_SOURCE_DIR "/tests/fixtures/rtf/ltr_hebrew_list_abiword.rtf";
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 300);
  ShowUnfocused();
  Memo->ImportFromFile(Doc);
  HeadlessDisplay().ProcessMessages();
  SaveShot("bidi-hebrew-list.png");
  std::string Editor;
  for (Integer L = 0; L < Src()->GetLineCount(); ++L) {
    const WideString Text = Memo->LineUnicode(L);
    if (Text.find(u'\u2022') == WideString::npos) continue;
    // Columns are bytes: the bullet's, and those of the letters after it.
    const AnsiString Bytes = Src()->GetLineText(L);
    const Integer Bullet = Integer(Bytes.find_first_not_of(" \t"));
    std::vector<double> Words;
    for (Integer Col = Bullet + 1; Col < Integer(Bytes.size()); ++Col)
      if (Bytes[size_t(Col)] != ' ' && Bytes[size_t(Col)] != '\t') Words.push_back(Memo->TextToPoint(Col, L).X);
    ASSERT_FALSE(Words.empty()) << UTF8Encode(Text);
    Editor += BulletSide(Memo->TextToPoint(Bullet, L).X, Words);
  }
  EXPECT_EQ(Editor, "LLL") << "the editor's bullets";
  if (RunStatus("command -v pdftotext >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "pdftotext is not installed";
  sxtest::TScratchDir Dir("memobidi-list");
  for (const auto Road : {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const auto R = sxtest::RunConvertHarness(Doc, "pdf", Dir / "list", Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    EXPECT_EQ(PageBulletSides(R.Files[0]), Editor) << "the page's bullets";
  }
}

// Word's three-level list, left to right and in Arabic and Hebrew: the
// editor shows each deeper level's bullet further in, further right in the
// left-to-right list and further left in the right-to-left ones, and the
// bullets of one level in a line.
TEST_F(MemoBidi, ANestedListShowsEachDeeperLevelFurtherIn) {
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 420);
  ShowUnfocused();
  Memo->ImportFromFile(SX_SOURCE_DIR "/tests/fixtures/rtf/nested_list_word.rtf");
  HeadlessDisplay().ProcessMessages();
  SaveShot("nested-list.png");
  // Each line's item level, as the document gives it ('-': no item).
  const std::string Levels = "-01210-0120-0120";
  ASSERT_GE(Src()->GetLineCount(), Integer(Levels.size()));
  std::map<std::pair<bool, int>, Integer> LevelX;  // by direction and level: the bullet's place
  for (Integer L = 0; L < Integer(Levels.size()); ++L) {
    if (Levels[size_t(L)] == '-') continue;
    const AnsiString Bytes = Src()->GetLineText(L);
    const Integer Bullet = Integer(Bytes.find_first_not_of(" \t"));
    const bool Rtl = Src()->GetLineItem(L)->RightToLeft;
    const Integer X = Memo->TextToPoint(Bullet, L).X;
    SCOPED_TRACE("line " + std::to_string(L));
    const auto It = LevelX.emplace(std::pair{Rtl, Levels[size_t(L)] - '0'}, X).first;
    EXPECT_EQ(X, It->second) << "not in line with its level's first bullet";
  }
  for (const auto& [Key, X] : LevelX) {
    const auto Deeper = LevelX.find({Key.first, Key.second + 1});
    if (Deeper == LevelX.end()) continue;
    SCOPED_TRACE((Key.first ? "right to left, level " : "left to right, level ") + std::to_string(Key.second + 1));
    if (Key.first) {
      EXPECT_LT(Deeper->second, X - Memo->CharWidth()) << "not further left";
    } else {
      EXPECT_GT(Deeper->second, X + Memo->CharWidth()) << "not further right";
    }
  }
  EXPECT_EQ(LevelX.size(), 6u) << "three levels each way";
}

// Enter inside a document's paragraph leaves both halves in it: a
// right-to-left paragraph's new line stands at the right edge too, and a
// left-to-right one's keeps to the left whatever letter it begins with.
TEST_F(MemoBidi, ALineBrokenWithEnterKeepsItsParagraphsDirection) {
  Memo->SetAlign(alClient);
  Memo->SetWordWrap(false);
  for (const bool Rtl : {true, false}) {
    SCOPED_TRACE(Rtl ? "right-to-left paragraph" : "left-to-right paragraph");
    Import(Document({u"\u200F" + Karama + u" " + Shalom + u" abc"}, Rtl));
    Show();
    // Enter before the Hebrew word: the new line begins with it.
    const Integer Break = Integer(Src()->GetLineText(0).find(' ')) + 1;
    Src()->SetCaret(Break, 0);
    Chord({}, VK_RETURN);
    ASSERT_EQ(Src()->GetCaretLine(), 1);
    const TStringItem* Item = Src()->GetLineItem(1);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->RightToLeft, Rtl);
    // The new line's end side: the right edge in a right-to-left paragraph.
    const Integer End = Memo->TextToPoint(Integer(Src()->GetLineText(1).size()), 1).X;
    const Integer Start = Memo->TextToPoint(0, 1).X;
    if (Rtl) EXPECT_GT(Start, Memo->ClientWidth() / 2);
    else EXPECT_LT(Start, End) << "the Hebrew word first, at the left";
  }
}

namespace {

// The sides ('L' or 'R') of a page's lines, top to bottom: a line that
// reaches the right half of the 600-pixel column stands at the right.
std::string PageLineSides(const std::string& Pdf) {
  const std::string Boxes = RunCommand("pdftotext -l 1 -bbox " + sxtest::ShellQuote(Pdf) + " -", nullptr, 60);
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)")re");
  std::vector<std::pair<double, double>> Lines;  // bottom, left end
  for (auto It = std::sregex_iterator(Boxes.begin(), Boxes.end(), Word); It != std::sregex_iterator(); ++It) {
    const double Left = std::stod((*It)[1].str()), Top = std::stod((*It)[2].str()), Bottom = std::stod((*It)[3].str());
    // A word whose middle lies above the line's bottom belongs to it (a
    // fallback face's taller box included).
    if (!Lines.empty() && (Top + Bottom) / 2 < Lines.back().first) Lines.back().second = std::min(Lines.back().second, Left);
    else Lines.push_back({Bottom, Left});
  }
  std::string Sides;
  for (const auto& L : Lines) Sides += L.second > 150 ? 'R' : 'L';
  return Sides;
}

}  // namespace

// A plain-text document states no direction: each line runs in its first
// strong letter's, in the editor as on the page. Lines that begin in
// Hebrew or Arabic and go on in Latin letters and digits stand at the right
// edge, their words from the right ("abc 123" one left-to-right stretch,
// the full stop at the line's left end); a line that begins in Latin
// stands at the left. The batch road's
// and the main window's pages put each line on the editor's side.
TEST_F(MemoBidi, PlainTextLinesStandOnTheSideOfTheirFirstStrongLetter) {
  sxtest::TScratchDir Dir("memobidi-plain");
  const std::string Doc = Dir / "mixed.txt";
  const std::u16string Olam = u"\u05E2\u05D5\u05DC\u05DD";       // עולם
  const std::u16string Marhaba = u"\u0645\u0631\u062D\u0628\u0627";  // مرحبا
  const std::vector<std::u16string> Lines = {Shalom + u" " + Olam + u" abc 123.", Marhaba + u" abc 123.",
                                             u"abc " + Shalom + u" 123."};
  {
    std::ofstream Out(Doc, std::ios::binary);
    for (const std::u16string& L : Lines) Out << UTF8Encode(L) << "\n";
  }
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 300);
  ShowUnfocused();
  Memo->ImportFromFile(Doc);
  HeadlessDisplay().ProcessMessages();
  SaveShot("bidi-plain-text.png");
  ASSERT_EQ(Src()->GetLineCount(), 3);
  // Each line's words (blank-separated, as stored) in the order they stand
  // from the left: a word stands where its first letter's leading edge is.
  const std::vector<std::vector<std::u16string>> Want = {
      {u"abc", u"123.", Olam, Shalom}, {u"abc", u"123.", Marhaba}, {u"abc", u"123.", Shalom}};
  std::string Sides;
  for (Integer L = 0; L < 3; ++L) {
    SCOPED_TRACE(L);
    ASSERT_EQ(Memo->LineUnicode(L), WideString(Lines[size_t(L)]));
    // Columns are bytes: each word's first column, in logical order.
    const AnsiString Bytes = Src()->GetLineText(L);
    std::vector<std::pair<Integer, std::u16string>> Words;
    std::u16string Word;
    for (Integer Col = 0, K = 0; Col <= Integer(Bytes.size()); ++Col) {
      if (Col == Integer(Bytes.size()) || Bytes[size_t(Col)] == ' ') {
        Words.push_back({Memo->TextToPoint(K, L).X, Word});
        Word.clear();
        K = Col + 1;
      }
    }
    for (std::size_t I = 0, K = 0; I < Lines[size_t(L)].size(); ++I) {
      if (Lines[size_t(L)][I] == u' ') ++K;
      else Words[K].second += Lines[size_t(L)][I];
    }
    std::stable_sort(Words.begin(), Words.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<std::u16string> Order;
    for (const auto& W : Words) Order.push_back(W.second);
    EXPECT_EQ(Order, Want[size_t(L)]);
    const Integer Dot = Integer(Bytes.rfind('.')), One = Integer(Bytes.rfind('1'));
    if (L < 2) {
      EXPECT_LE(Memo->TextToPoint(Dot, L).X, Memo->TextToPoint(One, L).X) << "the full stop at the left end";
    }
    Sides += Memo->TextToPoint(0, L).X > Memo->ClientWidth() / 2 ? 'R' : 'L';
  }
  EXPECT_EQ(Sides, "RRL") << "the editor's lines";
  if (RunStatus("command -v pdftotext >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "pdftotext is not installed";
  for (const auto Road : {sxtest::THarnessInput::Editor, sxtest::THarnessInput::MainWindow}) {
    SCOPED_TRACE(sxtest::HarnessInputFlag(Road));
    const auto R = sxtest::RunConvertHarness(Doc, "pdf", Dir / "plain", Road);
    ASSERT_EQ(R.Status, 0) << R.Error;
    ASSERT_EQ(R.Files.size(), 1u);
    EXPECT_EQ(PageLineSides(R.Files[0]), Sides) << "the page's lines";
  }
}
