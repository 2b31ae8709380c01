// Pictures on the clipboard: each graphic class goes out as the class
// library's picture format and the system formats its kind has, and comes
// back as the same class; a metafile read from CF_METAFILEPICT alone; and
// broken or missing picture data refused with an error, the old picture
// kept.
#include "platform/forms/Clipbrd.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/JpegImage.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Picture.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Win.h"

namespace {
// Sends pictures through the clipboard and reads them back, checking the formats offered, the
// class and size that return, and the errors for bad data. Bitmap and Metafile make small graphics
// of known size, which a TPicture carries out through Clipboard()->Assign and another takes in.
// Other tests write raw bytes with SetBuffer to control exactly what a reader finds. The clipboard
// is shared by the whole process, so the window system is reset before and after each test.
class ClipbrdTest : public ::testing::Test {
protected:
  void SetUp() override { ResetWindowSystem(); }
  void TearDown() override { ResetWindowSystem(); }
};

std::unique_ptr<TBitmap> Bitmap(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(TRect{0, 0, W, H});
  return B;
}

std::unique_ptr<TMetafile> Metafile() {
  auto M = std::make_unique<TMetafile>();
  M->SetWidth(40);
  M->SetHeight(30);
  {
    // The inner block ends the canvas before the metafile is returned: a metafile canvas hands its
    // recorded drawing to the metafile only when it is destroyed.
    TMetafileCanvas C(M.get(), nullptr);
    C.Brush()->SetColor(clBlue);
    C.FillRect(TRect{0, 0, 40, 30});
  }
  return M;
}
}  // namespace

TEST_F(ClipbrdTest, EachGraphicGoesOutInItsFormatsAndComesBackAsItsClass) {
  auto B = Bitmap(6, 4, clRed);
  TJPEGImage J;
  J.Assign(B.get());
  auto M = Metafile();
  struct TCase {
    TGraphic* Graphic;
    bool Bitmap, Metafile;
  };
  const TCase Cases[] = {{B.get(), true, false}, {&J, false, false}, {M.get(), false, true}};
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Graphic->ClassName());
    TPicture Out;
    Out.SetGraphic(T.Graphic);
    // Text is put there first so that the missing CF_TEXT below shows that Assign emptied the
    // clipboard.
    Clipboard()->SetAsText("old");
    Clipboard()->Assign(&Out);
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT)) << "a picture replaces what was there";
    EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
    EXPECT_EQ(Clipboard()->HasFormat(CF_BITMAP), T.Bitmap);
    EXPECT_EQ(Clipboard()->HasFormat(CF_METAFILEPICT), T.Metafile);
    EXPECT_EQ(Clipboard()->HasFormat(CF_ENHMETAFILE), T.Metafile);
    TPicture In;
    In.Assign(Clipboard());
    ASSERT_NE(In.GetGraphic(), nullptr);
    // Comparing ClassType asks for the very same class; a descendant or a common base would not
    // pass.
    EXPECT_EQ(In.GetGraphic()->ClassType(), T.Graphic->ClassType());
    EXPECT_EQ(In.Width(), T.Graphic->GetWidth());
    EXPECT_EQ(In.Height(), T.Graphic->GetHeight());
  }
}

TEST_F(ClipbrdTest, AMetafileComesFromCfMetafilePictAlone) {
  auto M = Metafile();
  TPicture Out;
  Out.SetGraphic(M.get());
  Clipboard()->Assign(&Out);
  // The bytes are held in a string of their own, because Clear drops every format before this one
  // is put back alone.
  const AnsiString Pict = Clipboard()->GetBuffer(CF_METAFILEPICT);
  ASSERT_GT(Pict.size(), 12u);
  Clipboard()->Clear();
  Clipboard()->SetBuffer(CF_METAFILEPICT, Pict.data(), Pict.size());
  TMetafile In;
  In.Assign(Clipboard());
  EXPECT_FALSE(In.Empty());
  // This format gives its size in hundredths of a millimetre, so the way back to pixels may round
  // by one.
  EXPECT_NEAR(In.GetWidth(), 40, 1);
  EXPECT_NEAR(In.GetHeight(), 30, 1);
  TPicture P;
  P.Assign(Clipboard());
  EXPECT_TRUE(dynamic_cast<TMetafile*>(P.GetGraphic()));
}

TEST_F(ClipbrdTest, BrokenOrMissingPicturesAreRefusedAndTheOldPictureStays) {
  TPicture P;
  // The bitmap is a temporary that dies at the end of this statement, so the widths read later
  // rely on P keeping its own copy.
  P.SetGraphic(Bitmap(3, 3, clLime).get());
  struct TCase {
    const char* Name;
    UINT Format;
    AnsiString Bytes;
  };
  // Lengths are given outright since the data holds zero bytes: the 5 for "text" counts its
  // closing zero, and the 8-byte block would otherwise end after its first byte.
  const TCase Cases[] = {
      {"nothing but text", CF_TEXT, AnsiString("text", 5)},
      {"a metafile block without bits", CF_METAFILEPICT, AnsiString("\x08\0\0\0\x10\0\0\0", 8)},
      {"a metafile block of garbage", CF_METAFILEPICT, AnsiString(40, '\x5a')},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    Clipboard()->Clear();
    Clipboard()->SetBuffer(T.Format, T.Bytes.data(), T.Bytes.size());
    EXPECT_THROW(P.Assign(Clipboard()), EClipboardException);
    ASSERT_NE(P.GetGraphic(), nullptr);
    EXPECT_EQ(P.Width(), 3);
  }
  // A picture block whose class is unknown, or whose bytes are cut short,
  // yields to the bitmap beside it, or to an error without one.
  const AnsiString Unknown = AnsiString("\x08TNoSuchX", 9) + "data";
  Clipboard()->Clear();
  Clipboard()->SetBuffer(CF_PICTURE(), Unknown.data(), Unknown.size());
  EXPECT_THROW(P.Assign(Clipboard()), EClipboardException);
  // The first byte, 0x40, announces 64 characters of class name, but only the seven of TBitmap
  // follow.
  const AnsiString Cut("\x40TBitmap", 8);
  Clipboard()->Clear();
  Clipboard()->SetBuffer(CF_PICTURE(), Cut.data(), Cut.size());
  EXPECT_THROW(P.Assign(Clipboard()), EClipboardException);
  EXPECT_EQ(P.Width(), 3);
}
