// The picture scroll box and the picture preview window.
#include "preview/control/PreviewTestSupport.h"

#include <filesystem>

#include "platform/forms/Clipbrd.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/Clipboard.h"
#include "preview/controls/dxfmPicPrv.h"
#include "printing/core/dxPSUtl.h"
#include "platform/gdi/Regions.h"

namespace {
// A picture from a damaged file: it knows its size but cannot draw.
class TBrokenGraphic : public TGraphic {
  SX_CLASS(TBrokenGraphic, TGraphic)
public:
  TBrokenGraphic() = default;
  bool Empty() const override { return false; }
  Integer GetWidth() const override { return 60; }
  Integer GetHeight() const override { return 40; }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  void LoadFromStream(TStream*) override {}
  void SaveToStream(TStream*) override {}
  void Assign(TPersistent* Source) override {
    if (!dynamic_cast<TBrokenGraphic*>(Source)) TGraphic::Assign(Source);
  }

protected:
  void Draw(TCanvas*, const TRect&) override { throw EInvalidGraphic("Bitmap image is not valid"); }
};

// A huge picture that only notes how much of itself it is asked to draw.
class THugeGraphic : public TGraphic {
  SX_CLASS(THugeGraphic, TGraphic)
public:
  THugeGraphic() = default;
  static inline TRect LastClip;
  static inline int Draws = 0;
  bool Empty() const override { return false; }
  Integer GetWidth() const override { return 20000; }
  Integer GetHeight() const override { return 20000; }
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  void LoadFromStream(TStream*) override {}
  void SaveToStream(TStream*) override {}
  void Assign(TPersistent* Source) override {
    if (!dynamic_cast<THugeGraphic*>(Source)) TGraphic::Assign(Source);
  }

protected:
  void Draw(TCanvas* C, const TRect&) override {
    ++Draws;
    GetClipBox(C->GetHandle(), &LastClip);
  }
};

std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(C);
  const TRect R{0, 0, W, H};
  B->Canvas()->FillRect(R);
  return B;
}

class PictureTest : public PreviewTest {
protected:
  void SetUp() override {
    PreviewTest::SetUp();
    P->SetVisible(false);
    S = new TdxPSImageScrollBox(Form.get());
    S->SetParent(Form.get());
    S->SetBounds(10, 10, 200, 150);
    S->SetHintText("(None)");
    Pump();
  }
  TdxPSImageScrollBox* S = nullptr;
};
}  // namespace

TEST_F(PictureTest, ASmallPictureStandsCentredOrAtTheTopLeft) {
  auto B = Solid(40, 30, clRed);
  S->GetPicture()->SetGraphic(B.get());
  S->Repaint();
  Pump();
  const TPoint O = S->PictureOrigin();
  EXPECT_EQ(O, (TPoint{(S->ClientWidth() - 40) / 2, (S->ClientHeight() - 30) / 2}));
  EXPECT_EQ(ScreenPixel(S, O.X + 5, O.Y + 5), COLORREF(RGB(255, 0, 0)));
  S->SetCenter(false);
  S->Repaint();
  Pump();
  EXPECT_EQ(S->PictureOrigin(), (TPoint{0, 0}));
  EXPECT_EQ(ScreenPixel(S, 2, 2), COLORREF(RGB(255, 0, 0)));
  EXPECT_NE(ScreenPixel(S, 60, 60), COLORREF(RGB(255, 0, 0))) << "the rest is background";
}

TEST_F(PictureTest, AHugePictureIsAskedToDrawOnlyTheVisibleArea) {
  THugeGraphic G;
  S->GetPicture()->SetGraphic(&G);
  S->ScrollTo({10000, 15000});
  S->Repaint();
  Pump();
  EXPECT_GT(THugeGraphic::Draws, 0);
  EXPECT_EQ(S->PictureOrigin(), (TPoint{-10000, -15000}));
  EXPECT_LE(THugeGraphic::LastClip.Width(), S->ClientWidth());
  EXPECT_LE(THugeGraphic::LastClip.Height(), S->ClientHeight());
}

TEST_F(PictureTest, APictureThatFailsToDrawShowsTheHintText) {
  TBrokenGraphic G;
  S->GetPicture()->SetGraphic(&G);
  S->Repaint();
  Pump();
  EXPECT_TRUE(S->PaintFailed());
  int Ink = 0;
  for (Integer X = 0; X < S->ClientWidth(); ++X)
    for (Integer Y = S->ClientHeight() / 2 - 8; Y < S->ClientHeight() / 2 + 8; ++Y)
      Ink += ScreenPixel(S, X, Y) == COLORREF(ColorToRGB(clBtnText));
  EXPECT_GT(Ink, 5) << "the hint's letters in the middle";
}

TEST_F(PictureTest, CopyPutsThePictureOnTheClipboardAndSaveWritesIt) {
  auto B = Solid(20, 10, clBlue);
  S->GetPicture()->SetGraphic(B.get());
  S->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  const std::string Path = (std::filesystem::temp_directory_path() / "sx_scrollbox_save.bmp").string();
  S->SaveToFile(Path);
  TBitmap Back;
  Back.LoadFromFile(Path);
  EXPECT_EQ(Back.GetWidth(), 20);
  EXPECT_EQ(Back.GetHeight(), 10);
  std::filesystem::remove(Path);
}

TEST_F(PictureTest, ThePreviewWindowFitsThePictureInsideTheWorkArea) {
  const TRect Original = D().WorkArea();
  struct TCase {
    TRect Work;
    Integer W, H;
    const char* Why;
  };
  const TCase Cases[] = {
      {{0, 0, 1024, 738}, 300, 250, "a small bitmap"},
      {{120, 40, 1024, 738}, 300, 250, "a panel at the left and top"},
      {{0, 0, 1024, 738}, 3000, 2000, "larger than the work area"},
      {{200, 100, 1024, 738}, 3000, 2000, "larger, in a work area not at (0, 0)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    D().SetWorkArea(C.Work);
    const TRect Work = GetDesktopWorkArea();
    ASSERT_EQ(Work, C.Work);
    auto B = Solid(C.W, C.H, clGreen);
    TdxfmPicturePreview F(nullptr);
    F.Prepare(B.get());
    const bool Fits = C.W + 10 < Work.Width() - 40;
    if (Fits) {
      EXPECT_EQ(F.ClientWidth(), C.W + 10);
      EXPECT_EQ(F.ClientHeight(), C.H + F.StatusBar()->GetHeight() + 10);
    } else {
      EXPECT_EQ(F.GetWidth(), Work.Width());
      EXPECT_EQ(F.GetHeight(), Work.Height());
    }
    EXPECT_EQ(F.GetLeft(), Work.Left + (Work.Width() - F.GetWidth()) / 2) << "inside the work area";
    EXPECT_EQ(F.GetTop(), Work.Top + (Work.Height() - F.GetHeight()) / 2);
    EXPECT_EQ(F.StatusBar()->Panels()->Items(0)->GetText(),
              "Width: " + IntToStr(C.W) + "   Height: " + IntToStr(C.H));
  }
  D().SetWorkArea(Original);
}

TEST_F(PictureTest, AnEmptyPictureGivesTheDefaultWindowAndTheNoneHint) {
  TBitmap Empty;
  TdxfmPicturePreview F(nullptr);
  F.Prepare(&Empty);
  EXPECT_EQ(F.GetWidth(), 400);
  EXPECT_EQ(F.GetHeight(), 400);
  EXPECT_EQ(F.ScrollBox()->GetHintText(), "(None)");
  EXPECT_EQ(F.StatusBar()->Panels()->Items(0)->GetText(), "");
  EXPECT_FALSE(F.ScrollBox()->GetMenuItems().Contains(psmiPreview));
}

TEST_F(PictureTest, EscClosesThePreviewWindow) {
  auto B = Solid(50, 40, clYellow);
  TdxfmPicturePreview F(nullptr);
  F.Prepare(B.get());
  D().SetIdleHandler([&, Done = false]() mutable {
    if (Done) return false;
    Done = true;
    if (const char* Dir = std::getenv("SX_SHOTS_DIR")) {
      const TRect A = F.BoundsRect();
      D().SaveScreenshot(std::string(Dir) + "/picture_preview.png", &A);
    }
    D().KeyPress(VK_ESCAPE);
    return true;
  });
  F.ShowModal();
  EXPECT_FALSE(F.GetVisible());
}
