// The input editor holding corpus documents of other scripts (Japanese,
// Chinese, Cyrillic), as a user opens them: the editor draws their letters,
// not the bytes of another code page. Screenshots for a person to look at;
// the test reads the screen for ink and for the text the editor holds.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "MemoOnScreen.h"
#include "editor/exchange/UnicodeRuns.h"
#include "platform/rtl/Streams.h"

namespace fs = std::filesystem;

namespace {

class CorpusScripts : public MemoOnScreen {};

// The characters of the editor's first lines, each run read in its charset.
WideString HeldText(TDCMemo& Memo, Integer Lines) {
  WideString W;
  for (Integer L = 0; L < Lines && L < Memo.GetLines()->GetCount(); ++L) {
    const AnsiString Text = Memo.GetSource()->GetLineText(L);
    AnsiString Styles;
    Memo.GetSource()->GetColorData(L, Styles);
    AppendLineAsUnicode(W, Text, Styles,
                        [&](Byte Style) { return Byte(Memo.GetStyleFont(Style)->GetCharset()); });
    W += u'\n';
  }
  return W;
}

}  // namespace

TEST_F(CorpusScripts, InputEditorShowsJapaneseChineseAndCyrillicDocuments) {
  const fs::path Dir = fs::path(SX_CORPUS_DIR) / "rtf";
  if (!fs::is_directory(Dir)) GTEST_SKIP() << "no corpus";
  struct TCase {
    const char* Doc;
    const char16_t* Expect;  // a word the first lines hold
  } const Cases[] = {
      {"wordpad_rtfpipe_parsertest5_cp932.rtf", u"\u30D0\u30FC\u30B8\u30E7\u30F3"},  // バージョン
      {"word_striprtf_issue_11_cp936.rtf", u"\u6D4B\u8BD5"},                              // 测试
      {"word_striprtf_issue_29_cp1251_large.rtf", u"\u0438"},                             // и
  };
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 420);
  Show();
  fs::create_directories(SX_BUILD_SHOTS);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Doc);
    Memo->ImportFromFile((Dir / C.Doc).string());
    HeadlessDisplay().ProcessMessages();
    const WideString Held = HeldText(*Memo, 40);
    EXPECT_NE(Held.find(C.Expect), WideString::npos) << UTF8Encode(Held);
    TRect W;
    GetWindowRect(Memo->Handle(), &W);
    HeadlessDisplay().SaveScreenshot(std::string(SX_BUILD_SHOTS) + "/corpus_" + fs::path(C.Doc).stem().string() + ".png", &W);
  }
}

// A list whose bullets the writer put in the text's face as Symbol's code
// point (U+F0B7): the editor holds and draws Symbol's bullet there, not "?".
TEST_F(CorpusScripts, InputEditorShowsTheSymbolBulletsOfAList) {
  const fs::path Doc = fs::path(SX_CORPUS_DIR) / "rtf" / "libreoffice_rtfparser_sample_100kB.rtf";
  if (!fs::exists(Doc)) GTEST_SKIP() << "no corpus";
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 420);
  Show();
  Memo->ImportFromFile(Doc.string());
  HeadlessDisplay().ProcessMessages();
  const WideString Held = HeldText(*Memo, 20);
  const std::size_t Item = Held.find(u"Maecenas non lorem");
  ASSERT_NE(Item, WideString::npos) << UTF8Encode(Held);
  const std::size_t LineStart = Held.rfind(u'\n', Item) + 1;
  EXPECT_EQ(Held.substr(LineStart, 1), u"\uF0B7") << UTF8Encode(Held.substr(LineStart, Item - LineStart));
  EXPECT_EQ(Held.find(u"?"), WideString::npos) << UTF8Encode(Held);
  // In Symbol: the text's face has no glyph for it.
  const Integer ItemLine = Integer(std::count(Held.begin(), Held.begin() + std::ptrdiff_t(Item), u'\n'));
  AnsiString Styles;
  Memo->GetSource()->GetColorData(ItemLine, Styles);
  ASSERT_FALSE(Styles.empty());
  EXPECT_EQ(Memo->GetStyleFont(Byte(Styles[0]))->GetName(), "Symbol");
  // The list at the top of the window for the screenshot.
  Memo->SetTopLine(Memo->TextToRow(0, ItemLine).Y - 1);
  HeadlessDisplay().ProcessMessages();
  fs::create_directories(SX_BUILD_SHOTS);
  TRect W;
  GetWindowRect(Memo->Handle(), &W);
  HeadlessDisplay().SaveScreenshot(std::string(SX_BUILD_SHOTS) + "/corpus_list_bullets.png", &W);
}

// A list's bullet in a symbol-charset font, as three writers give it: the
// editor holds the bullet and draws it as a dot, filled at the middle of
// its ink, not as a hollow missing-glyph box nor as Symbol's "for all".
TEST_F(CorpusScripts, InputEditorDrawsSymbolCharsetBullets) {
  LoadInputEditor();
  Form->SetBounds(20, 20, 640, 420);
  Show();
  const std::string Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                           "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset2 OpenSymbol;}}\\fs48 ";
  const struct {
    const char* Why;
    std::string Body;
    const char16_t* Bullet;  // as the editor holds it: Symbol's own, or the character
  } Cases[] = {
      {"Word: Symbol's code", "{\\f1\\'b7\\tab}Apples\\par}", u"\uF0B7"},
      {"LibreOffice: \\u8226 in OpenSymbol", "{\\listtext\\pard\\plain\\fs48\\f2 \\u8226\\'95\\tab}Apples\\par}",
       u"\u2022"},
      {"\\u8226 in Symbol", "{\\f1\\fcharset2 \\u8226?}\\tab Apples\\par}", u"\u2022"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStringStream In(Head + C.Body);
    Memo->ImportFromStream(&In);
    Memo->SetTopLine(0);
    // The caret off the bullet's row: its bar is no ink of the glyph.
    Src()->SetCaret(0, 1);
    HeadlessDisplay().ProcessMessages();
    const WideString Held = HeldText(*Memo, 1);
    EXPECT_EQ(Held.substr(0, 1), C.Bullet) << UTF8Encode(Held);
    // The ink of the bullet's cell, against the background at its corner.
    const TPoint From = Memo->TextToPoint(0, 0), To = Memo->TextToPoint(1, 0);
    const COLORREF Back = Pixel(From.X, From.Y);
    const auto Ink = [&](Integer X, Integer Y) {
      const COLORREF P = Pixel(X, Y);
      return std::abs(int(GetRValue(P)) - int(GetRValue(Back))) + std::abs(int(GetGValue(P)) - int(GetGValue(Back))) +
                 std::abs(int(GetBValue(P)) - int(GetBValue(Back))) >
             192;
    };
    TRect Box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (Integer Y = From.Y; Y < From.Y + Memo->LineHeight(); ++Y)
      for (Integer X = From.X; X < To.X; ++X)
        if (Ink(X, Y)) Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1), std::max(Box.Bottom, Y + 1)};
    ASSERT_LT(Box.Left, Box.Right) << "no ink";
    EXPECT_TRUE(Ink((Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2)) << "a hollow glyph";
    EXPECT_LE(Box.Width(), 2 * Box.Height()) << "not a dot";
    EXPECT_LE(Box.Height(), 2 * Box.Width()) << "not a dot";
  }
}
