// The memo and the image editor on a real X server: text typed through
// XTest lands in the memo, line breaks and all, and a PNG that another
// program (xclip) holds is pasted into the image editor with Ctrl+V; text
// in a script the code page lacks goes between the text editors and xclip
// with Ctrl+C and Ctrl+V.
#include "FieldsX11Fixture.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fields/image/cxImage.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Clipboard.h"
#include "support/ClipboardText.h"
#include "support/TestFiles.h"

namespace {
class FieldsX11Test : public TFieldsX11Fixture {
protected:
  TRect FormBounds() const override { return Bounds(100, 100, 420, 260); }
  void Populate() override {
    Memo = new TcxMemo(Form.get());
    Memo->SetParent(Form.get());
    Memo->SetBounds(8, 8, 200, 120);
    Image = new TcxImage(Form.get());
    Image->SetParent(Form.get());
    Image->SetBounds(220, 8, 160, 120);
    Text = new TcxTextEdit(Form.get());
    Text->SetParent(Form.get());
    Text->SetBounds(8, 140, 200, 21);
    Text->GetProperties()->SetMaxLength(20);
    Mask = new TcxMaskEdit(Form.get());
    Mask->SetParent(Form.get());
    Mask->SetBounds(220, 140, 160, 21);
    Mask->GetProperties()->SetMaskKind(emkRegExpr);
    Mask->GetProperties()->SetEditMask(".*");
  }
  // A click inside a control, through the server.
  void ClickIn(TControl* C) {
    const TPoint P = C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2});
    Session->Click(P.X, P.Y);
    Settle();
  }
  // Runs xclip -i on a file of Utf8; returns once the clipboard holds it
  // (xclip claims it after it has gone to the background; each opening
  // reads the other program's content anew).
  void XclipIn(const std::string& Utf8) {
    const std::string Path = sxtest::TmpPath("fields-x11-clip.txt");
    FILE* Fp = std::fopen(Path.c_str(), "wb");
    ASSERT_NE(Fp, nullptr);
    std::fputs(Utf8.c_str(), Fp);
    std::fclose(Fp);
    ASSERT_EQ(sxtest::RunStatus(Session->Command("xclip -i -selection clipboard " + sxtest::ShellQuote(Path)), 20), 0);
    ASSERT_TRUE(PumpUntil([&] { return UTF8Encode(sxtest::GetUnicodeText()) == Utf8; }, 10000));
  }
  TcxMemo* Memo = nullptr;
  TcxImage* Image = nullptr;
  TcxTextEdit* Text = nullptr;
  TcxMaskEdit* Mask = nullptr;
};
}  // namespace

TEST_F(FieldsX11Test, TypedTextLandsInTheMemo) {
  ClickIn(Memo);
  Session->Type("first");
  Session->Tap(XK_Return);
  Session->Type("second");
  ASSERT_TRUE(PumpUntil([&] { return Memo->GetText() == "first\r\nsecond"; }, 10000)) << Memo->GetText();
  ASSERT_EQ(Memo->GetLines()->GetCount(), 2);
  EXPECT_EQ(Memo->GetLines()->GetStrings(1), "second");
}

TEST_F(FieldsX11Test, APngFromAnotherProgramIsPastedIntoTheImageEditor) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
  const std::uint32_t Row[5] = {0xFF0000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0x0000FFu};
  {
    TFileStream F("fields-x11-picture.png", fmCreate);
    WritePngRgb(&F, 5, 4, [&](int) { return Row; });
  }
  ASSERT_EQ(sxtest::RunStatus(Session->Command("xclip -i -selection clipboard -t image/png fields-x11-picture.png"), 20),
            0);
  // xclip claims the clipboard once it has gone to the background; each
  // opening reads the other program's content anew.
  ASSERT_TRUE(PumpUntil([] {
    if (!OpenClipboard(nullptr)) return false;
    const bool Has = IsClipboardFormatAvailable(CF_BITMAP);
    CloseClipboard();
    return Has;
  }, 10000));
  ClickIn(Image);
  Session->Chord(XK_Control_L, XK_v);
  ASSERT_TRUE(PumpUntil([&] { return !Image->IsPictureEmpty(); }, 10000));
  EXPECT_EQ(Image->GetPicture()->Width(), 5);
  EXPECT_EQ(Image->GetPicture()->Height(), 4);
  EXPECT_EQ(Image->GetPicture()->Bitmap()->Canvas()->GetPixel(4, 0), clBlue);
  EXPECT_TRUE(Image->GetModifiedAfterEnter()) << "the user's paste";
}

TEST_F(FieldsX11Test, ClipboardKeysCarryCharactersTheCodePageLacks) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
  TAnsiCodePageOverride Acp(1252);
  const std::string Word = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  // Another program's text pasted into editors that take it themselves (a
  // maximum length, a mask), not through the EDIT window's own paste.
  for (TcxCustomTextEdit* E : {static_cast<TcxCustomTextEdit*>(Text), static_cast<TcxCustomTextEdit*>(Mask)}) {
    SCOPED_TRACE(E->ClassName());
    XclipIn(Word);
    ClickIn(E);
    Session->Chord(XK_Control_L, XK_v);
    EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(E->GetWideText()) == Word; }, 10000))
        << UTF8Encode(E->GetWideText());
  }
  // And back: the editor's selection copied with Ctrl+C is what xclip reads.
  for (TcxCustomTextEdit* E : {static_cast<TcxCustomTextEdit*>(Text), static_cast<TcxCustomTextEdit*>(Mask)}) {
    SCOPED_TRACE(E->ClassName());
    XclipIn("other");
    ClickIn(E);
    Session->Tap(XK_Home);
    Session->Chord(XK_Shift_L, XK_End);
    Session->Chord(XK_Control_L, XK_c);
    Settle();
    EXPECT_EQ(XclipOut(), Word);
  }
}

// Another program's text in a double-byte code page's own characters,
// pasted with a maximum length: as many whole characters as it allows.
TEST_F(FieldsX11Test, APasteFromAnotherProgramKeepsWholeCharactersAtTheMaximumLength) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "no xclip";
  TAnsiCodePageOverride Acp(932);
  Text->GetProperties()->SetMaxLength(3);
  XclipIn("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99");  // 日本語です
  ClickIn(Text);
  Session->Chord(XK_Control_L, XK_v);
  const std::string Want = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
  EXPECT_TRUE(PumpUntil([&] { return UTF8Encode(Text->GetWideText()) == Want; }, 10000))
      << UTF8Encode(Text->GetWideText());
  EXPECT_EQ(Text->GetText().size(), 6u) << "three characters of two bytes each";
}
