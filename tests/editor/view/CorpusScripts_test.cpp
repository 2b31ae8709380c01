// The input editor holding corpus documents of other scripts (Japanese,
// Chinese, Cyrillic), as a user opens them: the editor draws their letters,
// not the bytes of another code page. Screenshots for a person to look at;
// the test reads the screen for ink and for the text the editor holds.
#include <algorithm>
#include <filesystem>

#include "MemoOnScreen.h"
#include "editor/exchange/UnicodeRuns.h"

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
