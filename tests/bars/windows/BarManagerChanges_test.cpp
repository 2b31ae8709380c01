// Changes of the manager's and a bar's settings reach the bar windows that
// already show: the arrow width of drop-down parts, the pictures of the
// image lists, the styles a bar may take, and whether a bar can close.
#include "../extitems/ExtItemsTestSupport.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"

namespace {

class BarManagerChangesTest : public ExtItemsWindowTest {
protected:
  TdxBarControl* Toolbar() const { return dynamic_cast<TdxBarControl*>(Window()); }
  static std::unique_ptr<TBitmap> Solid(TColor C) {
    auto B = std::make_unique<TBitmap>();
    B->SetWidth(16);
    B->SetHeight(16);
    B->Canvas()->Brush()->SetColor(C);
    B->Canvas()->FillRect({0, 0, 16, 16});
    B->Canvas()->SetPixel(0, 15, TColor(0x030201));  // the transparent corner
    return B;
  }
  COLORREF ScreenAt(TPoint ScreenPt) const { return HeadlessDisplay().ScreenPixel(ScreenPt.X, ScreenPt.Y); }
  // The left strip of the window (its grip on a top site), screen pixels.
  std::vector<COLORREF> GripStrip() const {
    TRect R;
    GetWindowRect(Toolbar()->Handle(), &R);
    std::vector<COLORREF> L;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Left + 8; ++X) L.push_back(ScreenAt({X, Y}));
    return L;
  }
};

// Values below 2 (and the current value) are refused; others take effect
// at once on a shown drop-down button, whose arrow part follows.
TEST_F(BarManagerChangesTest, ButtonArrowWidthBelowTwoIsRefusedAndOthersRelayOut) {
  auto* Split = Add<TdxBarButton>("Split", "Split");
  Split->SetButtonStyle(bsDropDown);
  Split->SetDropDownMenu(new TdxBarPopupMenu(Form));
  Show();
  ASSERT_EQ(M->GetButtonArrowWidth(), 11);
  const Integer Width11 = Split->GetLink(0)->GetItemRect().Width();
  const struct {
    Integer Value, Want;
  } Cases[] = {{1, 11}, {0, 11}, {-4, 11}, {15, 15}, {1, 15}, {2, 2}, {11, 11}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    M->SetButtonArrowWidth(C.Value);
    Settle();
    EXPECT_EQ(M->GetButtonArrowWidth(), C.Want);
    const Integer Width = Split->GetLink(0)->GetItemRect().Width();
    if (C.Want == 11) {
      EXPECT_EQ(Width, Width11);
    }
    if (C.Want == 15) {
      EXPECT_GT(Width, Width11) << "the arrow part grew";
    }
    if (C.Want == 2) {
      EXPECT_LT(Width, Width11) << "the arrow part shrank";
    }
  }
}

// The manager hears of its lists' changes: a picture replaced in Images
// shows at once on the button that uses it; a list freed is let go.
TEST_F(BarManagerChangesTest, AChangeOfAnImageListsPicturesRepaintsTheButton) {
  M->SetStyle(bmsStandard);  // pictures drawn as they are
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  Images->Add(Solid(clRed).get(), nullptr);
  M->SetImages(Images);
  auto* Pick = Add<TdxBarButton>("Pick", "Pick");
  Pick->SetImageIndex(0);
  Show();
  const TRect R = Pick->GetLink(0)->GetItemRect();
  const TPoint C{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  ASSERT_EQ(Pixel(C), ColorToRGB(clRed));
  Images->Replace(0, Solid(clBlue).get(), nullptr);
  Settle();
  EXPECT_EQ(Pixel(C), ColorToRGB(clBlue));

  // Another list takes over: the old one's changes are not heard any more.
  auto* Other = new TImageList(Form);
  Other->SetWidth(16);
  Other->SetHeight(16);
  Other->Add(Solid(clLime).get(), nullptr);
  M->SetImages(Other);
  Settle();
  EXPECT_EQ(Pixel(C), ColorToRGB(clLime));
  Images->Replace(0, Solid(clYellow).get(), nullptr);
  Settle();
  EXPECT_EQ(Pixel(C), ColorToRGB(clLime));
  delete Other;
  Settle();
  EXPECT_EQ(M->GetImages(), nullptr);
  delete Images;
  Settle();
}

// A bar that may take no style has no grip; the manager's NotDocking says
// so for every bar, a bar's own for itself; both draw at once.
TEST_F(BarManagerChangesTest, NotDockingTakesTheGripAwayAtOnce) {
  Add<TdxBarButton>("A", "Alpha")->SetPaintStyle(psCaption);
  Show();
  const std::vector<COLORREF> WithGrip = GripStrip();
  const TdxBarDockingStyles All{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  M->SetNotDocking(All);
  Settle();
  EXPECT_FALSE(Bar->IsMovable());
  EXPECT_NE(GripStrip(), WithGrip) << "the manager's NotDocking";
  M->SetNotDocking({});
  Settle();
  EXPECT_EQ(GripStrip(), WithGrip);
  Bar->SetNotDocking(All);
  Settle();
  EXPECT_NE(GripStrip(), WithGrip) << "the bar's own NotDocking";
  Bar->SetNotDocking({});
  Settle();
  EXPECT_EQ(GripStrip(), WithGrip);
}

// A bar closes only with AllowClose, when it is not the main menu, and
// when its window has a caption to put the close button on.
TEST_F(BarManagerChangesTest, ABarClosesOnlyFromAWindowWithACaption) {
  Add<TdxBarButton>("A", "Alpha");
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(300);
  Bar->SetFloatTop(300);
  EXPECT_TRUE(Bar->CanClose()) << "no window yet";
  Show();
  ASSERT_NE(Toolbar(), nullptr);
  const struct {
    bool AllowClose, MainMenu, Caption, Want;
  } Cases[] = {{true, false, true, true},
               {false, false, true, false},
               {true, true, true, false},
               {true, false, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.AllowClose << C.MainMenu << C.Caption);
    Bar->SetAllowClose(C.AllowClose);
    Bar->SetIsMainMenu(C.MainMenu);
    Toolbar()->SetHasFloatingCaption(C.Caption);
    EXPECT_EQ(Bar->CanClose(), C.Want);
  }
}

// The image size follows LargeIcons (the large images' width when they are
// used and assigned, else 32); a glyph button is the image size plus the
// look's frame, and the arrow part of a split button is the look's arrow
// width, doubled with LargeIcons and made odd. Every setter involved, and
// a resize of the large images in use, recomputes them.
TEST_F(BarManagerChangesTest, ImageMetricsFollowLargeIconsAndTheLargeImages) {
  M->SetStyle(bmsStandard);
  auto* Large24 = new TImageList(Form);
  Large24->SetWidth(24);
  Large24->SetHeight(24);
  const struct {
    bool LargeIcons, UseLarge, WithLarge;
    Integer Image, Width, Height, Arrow;
  } Cases[] = {
      {false, false, false, 16, 23, 22, 11}, {true, false, false, 32, 39, 38, 23},
      {true, false, true, 32, 39, 38, 23},   {true, true, false, 32, 39, 38, 23},
      {true, true, true, 24, 31, 30, 23},    {false, true, true, 16, 23, 22, 11},
      {true, true, true, 24, 31, 30, 23},    {true, true, false, 32, 39, 38, 23},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "LargeIcons " << C.LargeIcons << ", UseLarge " << C.UseLarge
                                    << ", LargeImages " << C.WithLarge);
    M->SetLargeIcons(C.LargeIcons);
    M->SetUseLargeImagesForLargeIcons(C.UseLarge);
    M->SetLargeImages(C.WithLarge ? Large24 : nullptr);
    EXPECT_EQ(M->ImageSize(), C.Image);
    EXPECT_EQ(M->ButtonWidth(), C.Width);
    EXPECT_EQ(M->ButtonHeight(), C.Height);
    EXPECT_EQ(M->SubItemArrowWidth(), C.Arrow);
  }
  // The large images resized in place set the image size too.
  M->SetLargeImages(Large24);
  Large24->SetSize(20, 20);
  EXPECT_EQ(M->ImageSize(), 20);
  EXPECT_EQ(M->ButtonHeight(), 26);
  // The arrow width and the look each change the arrow part (an even
  // width is raised to odd; the flat look takes one pixel off).
  M->SetButtonArrowWidth(10);
  EXPECT_EQ(M->SubItemArrowWidth(), 21);
  M->SetLargeIcons(false);
  EXPECT_EQ(M->SubItemArrowWidth(), 11);
  M->SetStyle(bmsFlat);
  EXPECT_EQ(M->SubItemArrowWidth(), 10);
  EXPECT_EQ(M->ButtonWidth(), 23);
}

// LargeIcons re-lays out a shown toolbar at once: a glyph button grows from
// 23 x 22 to 39 x 38 and the arrow part of a split button from 11 to 23;
// turned off, both come back.
TEST_F(BarManagerChangesTest, LargeIconsResizesTheShownButtons) {
  M->SetStyle(bmsStandard);
  const std::unique_ptr<TBitmap> Glyph = Solid(clLime);
  auto* Pick = Add<TdxBarButton>("Pick", "Pick");
  Pick->SetGlyph(Glyph.get());
  auto* Split = Add<TdxBarButton>("Split", "Split");
  Split->SetGlyph(Glyph.get());
  Split->SetButtonStyle(bsDropDown);
  Split->SetDropDownMenu(new TdxBarPopupMenu(Form));
  Show();
  const auto SizeOf = [](TdxBarItem* I) {
    const TRect R = I->GetLink(0)->GetItemRect();
    return TSize{R.Width(), R.Height()};
  };
  ASSERT_EQ(SizeOf(Pick), (TSize{23, 22}));
  EXPECT_EQ(SizeOf(Split), (TSize{23 + 11, 22}));
  const Integer SmallBar = Toolbar()->GetHeight();
  M->SetLargeIcons(true);
  Settle();
  EXPECT_EQ(SizeOf(Pick), (TSize{39, 38}));
  EXPECT_EQ(SizeOf(Split), (TSize{39 + 23, 38}));
  EXPECT_EQ(Toolbar()->GetHeight(), SmallBar + 16) << "the bar grows with its buttons";
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
    TRect R;
    GetWindowRect(Toolbar()->Handle(), &R);
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/large-icons-toolbar.png", &R);
  }
  M->SetLargeIcons(false);
  Settle();
  EXPECT_EQ(SizeOf(Pick), (TSize{23, 22}));
  EXPECT_EQ(SizeOf(Split), (TSize{23 + 11, 22}));
  EXPECT_EQ(Toolbar()->GetHeight(), SmallBar);
}

}  // namespace
