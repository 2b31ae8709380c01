/*
 * Checks the parts of the editor's look that are objects of their own (line separator, line
 * highlight, special symbols) alone and inside the shared options, and then the clipboard's test
 * for RTF. Alone, they are checked for their limits, for what Assign copies and for surviving a
 * trip through component text. Two tests use the shared options; the second leaves its separator
 * and highlight there, so the one that checks the defaults must come first.
 */
#include "editor/options/MemoLook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "editor/base/PersHolder.h"
#include "editor/options/MemoEnvOptions.h"
#include "support/ScratchDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {

// The global options load from the per-user store: keep it out of the
// user's own configuration.
const bool StoreIsolated = [] {
  ::setenv("XDG_CONFIG_HOME", sxtest::ProgramScratchDir("memolook").c_str(), 1);
  return true;
}();

// Writes the object's published state as component text. Together with FromText it makes the round
// trip, and the text in between can be searched or altered by a test.
std::string ToText(TPersistent* Obj) {
  TStringStream S("");
  WriteComponentText(&S, Obj);
  return S.DataString();
}

void FromText(const std::string& Text, TPersistent* Obj) {
  TStringStream S(Text);
  ReadComponentText(&S, Obj);
}

}  // namespace

TEST(TMemoEnvOptions, LookObjectsStartWithTheirDefaults) {
  ASSERT_TRUE(StoreIsolated);
  TMemoEnvOptions* O = GetMemoEnvOptions();
  for (TPen* Pen : {O->GetLineSeparator()->GetPen(), O->GetLineHighlight()->GetPen()}) {
    EXPECT_EQ(Pen->GetWidth(), 1);
    EXPECT_EQ(Pen->GetStyle(), psSolid);
    EXPECT_EQ(Pen->GetColor(), clGrayText);
  }
  EXPECT_TRUE(O->GetLineSeparator()->GetOptions().Empty());
  EXPECT_EQ(O->GetLineHighlight()->GetBrush()->GetColor(), clBtnFace);
  EXPECT_EQ(O->GetLineHighlight()->GetBrush()->GetStyle(), bsSolid);
  EXPECT_FALSE(O->GetLineHighlight()->GetVisible());
  EXPECT_EQ(O->GetLineHighlight()->GetShape(), shDoubleLine);
  // The count and character constructor makes a string of one raw byte, 182, not a UTF-8 sequence.
  EXPECT_EQ(O->GetSpecialSymbols()->GetEOLString(), AnsiString(1, char(182)));
  EXPECT_EQ(O->GetSpecialSymbols()->GetEOFString(), "_");
  EXPECT_EQ(O->GetSpecialSymbols()->GetSpaceChar(), 0);
  EXPECT_EQ(O->GetSpecialSymbols()->GetTabChar(), 0);
}

TEST(TMemoEnvOptions, SeparatorAndHighlightPensAreNarrowedToTwoAndTellTheListeners) {
  TMemoEnvOptions* O = GetMemoEnvOptions();
  class TCounter : public TOptionsListener {
  public:
    int Count = 0;
    void OptionsChanged() override { ++Count; }
  } C;
  AddOptionListener(&C);
  TLineSeparator Sep;
  Sep.GetPen()->SetColor(clRed);
  Sep.SetOptions({moDrawLineSeparator});
  TLineHighlight High;
  High.SetVisible(true);
  // Bypass each object's own limit: a pen of 5 as another program wrote it.
  Sep.GetPen()->OnChange = nullptr;
  High.GetPen()->OnChange = nullptr;
  // With the handlers gone the width stays at 5, so the 2 expected below can only come from the
  // setters of the options.
  Sep.GetPen()->SetWidth(5);
  High.GetPen()->SetWidth(5);
  O->SetLineSeparator(&Sep);
  O->SetLineHighlight(&High);
  EXPECT_EQ(O->GetLineSeparator()->GetPen()->GetWidth(), 2);
  EXPECT_EQ(O->GetLineSeparator()->GetPen()->GetColor(), clRed);
  EXPECT_EQ(O->GetLineSeparator()->GetOptions(), TSeparatorOptions{moDrawLineSeparator});
  EXPECT_EQ(O->GetLineHighlight()->GetPen()->GetWidth(), 2);
  EXPECT_TRUE(O->GetLineHighlight()->GetVisible());
  // One notification for each of the two setters at least; the exact number is left open.
  EXPECT_GE(C.Count, 2);
  RemoveOptionListener(&C);
  // A copy of the options changes nothing until applied.
  auto Copy = CreateOptions<TMemoEnvOptions>();
  Copy->GetSpecialSymbols()->SetEOFString("<eof>");
  EXPECT_EQ(O->GetSpecialSymbols()->GetEOFString(), "_");
  Copy->Apply();
  EXPECT_EQ(O->GetSpecialSymbols()->GetEOFString(), "<eof>");
  // The options are shared by the whole program, so the default goes back.
  O->GetSpecialSymbols()->SetEOFString("_");
}

// The limit acts as soon as the pen is changed, with no call on the separator or the highlight: 4
// and 3 both become 2, while 1 stays as it is.
TEST(TLineSeparator, OwnPenWiderThanTwoIsSetBack) {
  TLineSeparator Sep;
  Sep.GetPen()->SetWidth(4);
  EXPECT_EQ(Sep.GetPen()->GetWidth(), 2);
  Sep.GetPen()->SetWidth(1);
  EXPECT_EQ(Sep.GetPen()->GetWidth(), 1);
  TLineHighlight High;
  High.GetPen()->SetWidth(3);
  EXPECT_EQ(High.GetPen()->GetWidth(), 2);
}

TEST(TLineHighlight, AssignCopiesVisiblePenAndBrushButNotTheShape) {
  TLineHighlight From, To;
  From.SetVisible(true);
  From.SetShape(shSingleLine);
  From.GetPen()->SetColor(clRed);
  From.GetBrush()->SetColor(clYellow);
  To.Assign(&From);
  EXPECT_TRUE(To.GetVisible());
  // The source has shSingleLine; the target still shows the shape it was created with.
  EXPECT_EQ(To.GetShape(), shDoubleLine);
  EXPECT_EQ(To.GetPen()->GetColor(), clRed);
  EXPECT_EQ(To.GetBrush()->GetColor(), clYellow);
  TFont NotAHighlight;
  // A font is persistent too, but no highlight: here a foreign source is an error, whereas
  // TSpecialSymbols ignores one.
  EXPECT_THROW(To.Assign(&NotAHighlight), EConvertError);
}

TEST(TSpecialSymbols, StringsStreamByteForByteThroughTheirBinaryCopies) {
  TSpecialSymbols From;
  From.SetEOLString(AnsiString("\xB6\x81", 2));
  // The explicit length keeps the zero byte and the z after it; without it the string would end
  // after its first byte. The round trip thus also covers text with a zero inside.
  From.SetEOFString(AnsiString("\xA4\x00z", 3));
  From.SetSpaceChar('.');
  From.SetTabChar(char(187));
  const std::string Text = ToText(&From);
  EXPECT_NE(Text.find("P.EOLStringBinary"), std::string::npos) << Text;
  EXPECT_NE(Text.find("P.EOFStringBinary"), std::string::npos) << Text;
  TSpecialSymbols Back;
  FromText(Text, &Back);
  EXPECT_EQ(Back.GetEOLString(), AnsiString("\xB6\x81", 2));
  EXPECT_EQ(Back.GetEOFString(), AnsiString("\xA4\x00z", 3));
  EXPECT_EQ(Back.GetSpaceChar(), '.');
  EXPECT_EQ(Back.GetTabChar(), char(187));
  // The defaults are written too.
  TSpecialSymbols Defaults;
  EXPECT_NE(ToText(&Defaults).find("EOLStringBinary"), std::string::npos);
}

TEST(TSpecialSymbols, LengthBeyondTheStreamIsAReadErrorNotAHugeString) {
  TSpecialSymbols From;
  From.SetEOLString("ab");
  std::string Text = ToText(&From);
  // The hex form of "ab": a length of four bytes, lowest first (02000000), then the characters 61
  // and 62.
  const size_t At = Text.find("020000006162");
  ASSERT_NE(At, std::string::npos) << Text;
  // Only the eight digits of the length are replaced. It now reads 7FFFFFFF, or 2147483647, with
  // just two bytes behind it, and the reader must fail instead of making a string of that size.
  Text.replace(At, 8, "FFFFFF7F");
  TSpecialSymbols Back;
  EXPECT_THROW(FromText(Text, &Back), Exception);
}

TEST(TSpecialSymbols, AssignTakesOnlySpecialSymbols) {
  TSpecialSymbols From, To;
  From.SetEOLString("$");
  From.SetTabChar('>');
  To.Assign(&From);
  EXPECT_EQ(To.GetEOLString(), "$");
  EXPECT_EQ(To.GetTabChar(), '>');
  TFont Other;
  To.Assign(&Other);
  EXPECT_EQ(To.GetEOLString(), "$") << "anything else is ignored, without an error";
}

TEST(ClipboardHasRtf, SeesTheRegisteredRichTextFormat) {
  // Starts from a known state, as the clipboard may still hold something from earlier.
  ClipboardReset();
  EXPECT_FALSE(ClipboardHasRtf());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char Rtf[] = "{\\rtf1 x}";
  // The clipboard takes movable global memory, which has an address only while it is locked. The
  // size is 10 bytes: nine characters and the closing zero.
  HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE, sizeof Rtf);
  std::memcpy(GlobalLock(Mem), Rtf, sizeof Rtf);
  GlobalUnlock(Mem);
  // Registering a name again gives the same format number, so this is the format other programs
  // mean by that name. Once the call succeeds the memory belongs to the clipboard, and the test
  // must not free it.
  SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), Mem);
  CloseClipboard();
  EXPECT_TRUE(ClipboardHasRtf());
  ClipboardReset();
  EXPECT_FALSE(ClipboardHasRtf());
}
