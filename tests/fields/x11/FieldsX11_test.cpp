// The memo and the image editor on a real X server: text typed through
// XTest lands in the memo, line breaks and all, and a PNG that another
// program (xclip) holds is pasted into the image editor with Ctrl+V.
#include "FieldsX11Fixture.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fields/image/cxImage.h"
#include "fields/memo/cxMemo.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Clipboard.h"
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
  }
  // A click inside a control, through the server.
  void ClickIn(TControl* C) {
    const TPoint P = C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2});
    Session->Click(P.X, P.Y);
    Settle();
  }
  TcxMemo* Memo = nullptr;
  TcxImage* Image = nullptr;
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
