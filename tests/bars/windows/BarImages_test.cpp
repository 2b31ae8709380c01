// Items draw their ImageIndex from the manager's image lists: the normal
// list, the disabled list for a disabled item, the hot and large lists of
// a large button; a toolbar sub-item shows its picture and, with
// ShowCaption, its caption, and an arrow unless it is on the main menu.
#include "../extitems/ExtItemsTestSupport.h"

#include "../BarsGolden.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"
#include "platform/win/SysColors.h"
#include "support/TestFiles.h"

namespace {

class BarImagesTest : public ExtItemsWindowTest {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    // The plain look draws pictures as they are (the flat one lightens
    // them until hot).
    M->SetStyle(bmsStandard);
    Small = NewList(16, {clRed, clLime});
    M->SetImages(Small);
  }
  // A list of solid squares, one per colour; the bottom-left pixel, the
  // glyphs' transparent colour, is another.
  TImageList* NewList(Integer Size, std::initializer_list<TColor> Colors) {
    auto* L = new TImageList(Form, Size, Size);
    for (TColor C : Colors) {
      TBitmap B;
      B.SetSize(Size, Size);
      B.Canvas()->Brush()->SetColor(C);
      B.Canvas()->FillRect(TRect{0, 0, Size, Size});
      B.Canvas()->SetPixel(0, Size - 1, TColor(0x030201));
      L->Add(&B, nullptr);
    }
    return L;
  }
  // A sub-item "Colours" with the red picture and one entry, "Red".
  TdxBarSubItem* AddColoursSubItem() {
    auto* Sub = Add<TdxBarSubItem>("Sub", "Colours");
    auto* Inner = new TdxBarButton(Form);
    Inner->SetCaption("Red");
    Sub->ItemLinks()->AddItem(Inner);
    Sub->SetImageIndex(0);
    return Sub;
  }
  COLORREF CentreOf(TdxBarItem* Item) const {
    const TRect R = Item->GetLink(0)->GetItemRect();
    return Pixel({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  COLORREF PixelIn(TdxBarItem* Item, Integer DX, Integer DY) const {
    const TRect R = Item->GetLink(0)->GetItemRect();
    return Pixel({R.Left + DX, R.Top + DY});
  }
  TImageList* Small = nullptr;
};

TEST_F(BarImagesTest, AButtonDrawsItsImageFromTheManagersLists) {
  auto* Pick = Add<TdxBarButton>("Pick", "Pick");
  Pick->SetImageIndex(1);
  Show();
  EXPECT_EQ(CentreOf(Pick), ColorToRGB(clLime));
  // A standard button with a picture is a square of the button size.
  EXPECT_LT(Pick->GetLink(0)->GetItemRect().Width(), 30);
  // Disabled: from the disabled list, as it is; without one, not as it was.
  Pick->SetEnabled(false);
  Settle();
  EXPECT_NE(CentreOf(Pick), ColorToRGB(clLime));
  M->SetDisabledImages(NewList(16, {clBlue, clYellow}));
  Settle();
  EXPECT_EQ(CentreOf(Pick), ColorToRGB(clYellow));
  // An index outside the list: no picture, the caption instead.
  Pick->SetEnabled(true);
  Pick->SetImageIndex(7);
  Settle();
  EXPECT_GT(Pick->GetLink(0)->GetItemRect().Width(), 23);
  // The list going away takes the pictures with it.
  Pick->SetImageIndex(0);
  Settle();
  EXPECT_EQ(CentreOf(Pick), ColorToRGB(clRed));
  delete Small;
  Small = nullptr;
  Settle();
  EXPECT_EQ(M->GetImages(), nullptr);
  EXPECT_NE(CentreOf(Pick), ColorToRGB(clRed));
}

TEST_F(BarImagesTest, ALargeButtonTakesItsLargeAndHotImages) {
  auto* Big = Add<TdxBarLargeButton>("Big", "Big");
  Big->SetShowCaption(false);
  M->SetLargeImages(NewList(32, {clAqua, clFuchsia}));
  M->SetHotImages(NewList(32, {clNavy, clMaroon}));
  Big->SetLargeImageIndex(1);
  Big->SetHotImageIndex(0);
  Show();
  const TRect R = Big->GetLink(0)->GetItemRect();
  EXPECT_EQ(R.Height(), 32 + 6) << "the large list's size";
  EXPECT_EQ(CentreOf(Big), ColorToRGB(clFuchsia));
  const TPoint In = Window()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  HeadlessDisplay().MouseMove(In.X, In.Y);
  Settle();
  EXPECT_EQ(CentreOf(Big), ColorToRGB(clNavy)) << "hot: the hot list";
}

TEST_F(BarImagesTest, AToolbarSubItemShowsItsPictureCaptionAndArrow) {
  auto* Sub = AddColoursSubItem();
  Sub->SetShowCaption(false);
  Show();
  const TRect Narrow = Sub->GetLink(0)->GetItemRect();
  // The picture in a button-sized cell at the start.
  const Integer Button = Window()->ButtonWidth();
  EXPECT_EQ(PixelIn(Sub, Button / 2, Narrow.Height() / 2), ColorToRGB(clRed));
  EXPECT_GT(Narrow.Width(), Button) << "room for the arrow";
  Sub->SetShowCaption(true);
  Settle();
  const TRect Wide = Sub->GetLink(0)->GetItemRect();
  EXPECT_GT(Wide.Width(), Narrow.Width() + 20) << "and for the caption";
  EXPECT_EQ(PixelIn(Sub, Button / 2, Wide.Height() / 2), ColorToRGB(clRed));
  // On the main menu: no arrow.
  const Integer WithArrow = Wide.Width();
  Bar->SetIsMainMenu(true);
  Settle();
  EXPECT_LT(Sub->GetLink(0)->GetItemRect().Width(), WithArrow);
}

// Down a rotated bar the parts run downwards: the picture in a button-high
// cell at the top, the caption below it, the arrow at the bottom.
TEST_F(BarImagesTest, ARotatedToolbarSubItemRunsItsPartsDownwards) {
  auto* Sub = AddColoursSubItem();
  Bar->SetDockingStyle(dsLeft);
  Show();
  ASSERT_EQ(Window()->PaintType(), 2) << "rotated";
  const TRect R = Sub->GetLink(0)->GetItemRect();
  const Integer Cell = Window()->ButtonHeight();
  EXPECT_GT(R.Height(), Cell + 20) << "the caption runs along the bar";
  EXPECT_EQ(PixelIn(Sub, R.Width() / 2, Cell / 2), ColorToRGB(clRed));
  EXPECT_NE(PixelIn(Sub, R.Width() / 2, Cell + Cell / 2), ColorToRGB(clRed)) << "one picture only";
  // The arrow: dark pixels in the last few rows, none of them red.
  bool Arrow = false;
  for (Integer Y = R.Height() - 8; Y < R.Height(); ++Y)
    for (Integer X = 0; X < R.Width(); ++X) Arrow = Arrow || PixelIn(Sub, X, Y) == ColorToRGB(clBlack);
  EXPECT_TRUE(Arrow);
  const TPoint At = Window()->ClientToScreen({R.Left, R.Top});
  const TRect Area{At.X - 4, At.Y - 4, At.X + R.Width() + 4, At.Y + R.Height() + 4};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barswin-rotated-subitem.png"), &Area);
}

}  // namespace

namespace {

// The pictures, a disabled one from the disabled list, a sub-item with its
// picture, caption and arrow, as reviewed (pixels off the text compared).
TEST_F(BarImagesTest, PicturesOnAToolbarAsReviewed) {
  M->SetDisabledImages(NewList(16, {clBlue, clYellow}));
  auto* Pick = Add<TdxBarButton>("Pick", "Pick");
  Pick->SetImageIndex(1);
  auto* Off = Add<TdxBarButton>("Off", "Off");
  Off->SetImageIndex(1);
  Off->SetEnabled(false);
  auto* Sub = AddColoursSubItem();
  Show();
  TCustomdxBarControl* W = Window();
  const TPoint O = W->ClientToScreen({0, 0});
  const TRect Area{O.X, O.Y, O.X + W->GetWidth(), O.Y + W->GetHeight()};
  auto Centre = [&](TdxBarItem* I, Integer DX = -1) {
    const TRect R = I->GetLink(0)->GetItemRect();
    return TPoint{DX < 0 ? (R.Left + R.Right) / 2 : R.Left + DX, (R.Top + R.Bottom) / 2};
  };
  const TRect SR = Sub->GetLink(0)->GetItemRect();
  bartest::ExpectGoldenPoints(Area, "toolbar-pictures.png", "barswin-toolbar-pictures.png",
                              {Centre(Pick), Centre(Off), Centre(Sub, W->ButtonWidth() / 2),
                               {SR.Right - 4, (SR.Top + SR.Bottom) / 2 + 1}, {2, 2}, {1, W->GetHeight() / 2}});
}

}  // namespace

namespace {

// A black button face (high contrast) shows pictures as white silhouettes;
// the system colours are put back whatever happens.
TEST_F(BarImagesTest, OnABlackButtonFacePicturesShowAsWhiteSilhouettes) {
  struct TKeep {
    DWORD Face = GetSysColor(COLOR_BTNFACE), Text = GetSysColor(COLOR_BTNTEXT);
    ~TKeep() {
      const int I[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
      const COLORREF V[] = {Face, Text};
      SetSysColors(2, I, V);
    }
  } Keep;
  auto* Pick = Add<TdxBarButton>("Pick", "Pick");
  Pick->SetImageIndex(0);
  Show();
  EXPECT_EQ(CentreOf(Pick), ColorToRGB(clRed));
  const int I[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF V[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  ASSERT_TRUE(SetSysColors(2, I, V));
  Window()->Invalidate();
  Settle();
  TCustomdxBarControl* W = Window();
  const TPoint O = W->ClientToScreen({0, 0});
  const TRect Area{O.X, O.Y, O.X + W->GetWidth(), O.Y + W->GetHeight()};
  HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barswin-blackface.png"), &Area);
  const TRect R = Pick->GetLink(0)->GetItemRect();
  const TPoint C{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  EXPECT_EQ(CentreOf(Pick), RGB(255, 255, 255));
  // The picture's transparent corner and the face around it stay black.
  EXPECT_EQ(Pixel({C.X - 8, C.Y + 7}), RGB(0, 0, 0));
  EXPECT_EQ(Pixel({R.Left + 1, C.Y}), RGB(0, 0, 0));
}

}  // namespace
