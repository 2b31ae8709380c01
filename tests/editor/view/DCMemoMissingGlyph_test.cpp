// Characters no installed face has, in a document opened in the input
// editor: each shows a box in its cells (the document's Times New Roman
// has an empty glyph 0 of its own), and a copy of the line carries them.
#include <filesystem>
#include <fstream>

#include "MemoOnScreen.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "support/FacelessCharacters.h"

namespace {

class MemoMissingGlyph : public MemoOnScreen {};

WideString ClipboardUnicode() {
  WideString W;
  if (!OpenClipboard(nullptr)) return W;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT)) {
    W = static_cast<const char16_t*>(GlobalLock(H));
    GlobalUnlock(H);
  }
  CloseClipboard();
  return W;
}

}  // namespace

TEST_F(MemoMissingGlyph, FacelessCharactersShowBoxesAndCopyWhole) {
  const char32_t First = sxtest::FacelessIdeograph();
  const char32_t Second = First ? sxtest::FacelessIdeograph(First) : 0;
  const char32_t Emoji = sxtest::FacelessEmoji();
  if (!First || !Second || !Emoji) GTEST_SKIP() << "an installed face has the candidate ideographs or emoji";
  const std::filesystem::path Doc = std::filesystem::temp_directory_path() / "sx_memo_faceless.rtf";
  std::ofstream(Doc) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0\\fs48 A"
                     << sxtest::RtfUnicode(First) << sxtest::RtfUnicode(Second) << "B" << sxtest::RtfUnicode(Emoji)
                     << "C\\par}";
  Form->SetBounds(20, 20, 640, 420);
  LoadInputEditor();
  Memo->SetHideCaret(true);
  Memo->ImportFromFile(Doc.string());
  Show();
  SaveShot("memo_faceless.png");
  // The first line's ink: A, a box, a box, B, a box, C.
  const Integer Lh = Memo->LineHeight(), Left = Memo->TextLeftEdge();
  const COLORREF Back = Pixel(Memo->ClientWidth() - 2, Lh / 2);
  Integer Runs = 0;
  bool In = false;
  for (Integer X = Left; X < Memo->ClientWidth() - 2; ++X) {
    bool Any = false;
    for (Integer Y = 0; Y < Lh && !Any; ++Y) Any = Pixel(X, Y) != Back;
    if (Any && !In) ++Runs;
    In = Any;
  }
  EXPECT_EQ(Runs, 6) << "A, a box, a box, B, a box, C";
  // Everything selected and copied with the key: the characters go with the text.
  Src()->SelectAll();
  Chord({VK_CONTROL}, 'C');
  const WideString Copied = ClipboardUnicode();
  const WideString Line = u"A" + CodePointToUtf16(First) + CodePointToUtf16(Second) + u"B" +
                          CodePointToUtf16(Emoji) + u"C";
  EXPECT_NE(Copied.find(Line), WideString::npos) << UTF8Encode(Copied);
  std::filesystem::remove(Doc);
}
