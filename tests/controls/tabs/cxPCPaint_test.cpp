// What the tab painters draw: a row of tabs (current, hot, disabled,
// highlighted) in each style, on each side, rotated and in several rows,
// compared with small reviewed pictures at chosen pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "controls/ControlsTestSupport.h"
#include "controls/tabs/cxPC.h"
#include "controls/tabs/cxPCPainters.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "support/NotifyCounter.h"

namespace {

using cxtest::Rgb;
using cxtest::TPaintBox;

struct TCase {
  const char* Name;
  TcxPCStyleID Style;
  TcxTabPosition Position;
  bool Rotate;
  bool MultiLine;
  int Width, Height;
};

// Four tabs: the second current, the third disabled, the fourth highlighted.
std::unique_ptr<TcxCustomTabControl> MakeControl(const TCase& K) {
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetBounds(0, 0, K.Width, K.Height);
  C->SetStyle(K.Style);
  C->SetTabPosition(K.Position);
  C->SetRotate(K.Rotate);
  C->SetMultiLine(K.MultiLine);
  C->SetTabWidth(44);
  for (const char* Caption : {"&One", "Two", "Off", "Hi"}) C->Tabs()->Add(Caption);
  C->SetTabIndex(1);
  C->Tabs()->GetTab(2)->SetEnabled(false);
  C->Tabs()->GetTab(3)->SetHighlighted(true);
  return C;
}

const TCase Cases[] = {
    {"tabs-top", 1, tpTop, false, false, 200, 60},
    {"tabs-bottom", 1, tpBottom, false, false, 200, 60},
    {"tabs-left", 1, tpLeft, false, false, 80, 200},
    {"tabs-top-rotated", 1, tpTop, true, false, 140, 90},
    {"tabs-multiline", 1, tpTop, false, true, 110, 90},
    {"tabs-scroll", 1, tpTop, false, false, 150, 60},
    {"buttons-top", 2, tpTop, false, false, 220, 60},
    {"flatbuttons-top", 3, tpTop, false, false, 240, 60},
    {"flat-top", 7, tpTop, false, false, 200, 60},
    {"extraflat-top", 5, tpTop, false, false, 200, 60},
    {"ultraflat-top", 6, tpTop, false, false, 200, 60},
    {"ultraflat-scroll", 6, tpTop, false, false, 150, 60},
    {"office11-bottom", 8, tpBottom, false, false, 200, 60},
    {"office11-left", 8, tpLeft, false, false, 80, 200},
    {"office11-multiline", 8, tpTop, false, true, 110, 90},
    {"slanted-top", 9, tpTop, false, false, 200, 60},
    {"slanted-bottom", 9, tpBottom, false, false, 200, 60},
    {"onenote-top", 10, tpTop, false, false, 240, 60},
    {"onenote-right", 10, tpRight, false, false, 80, 240},
};

class TabPaintTest : public ::testing::TestWithParam<TCase> {};

TEST_P(TabPaintTest, DrawsARowOfTabs) {
  const TCase& K = GetParam();
  auto C = MakeControl(K);
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  // Nothing is left unpainted.
  for (int Y = 0; Y < K.Height; Y += 3)
    for (int X = 0; X < K.Width; X += 3) ASSERT_NE(Box.Pixel(X, Y), TColor(0xFF00FF)) << X << "," << Y;
  // Pixels chosen on the tabs' outlines, inside the current and the other
  // tabs, on captions and on the page frame.
  std::vector<TPoint> Points;
  for (int V = 0; V < C->VisibleTabs()->Count(); ++V) {
    const TRect R = C->VisibleTabs()->GetTab(V)->DisplayRect();
    if (R.IsEmpty()) continue;
    for (int Dy = 0; Dy < R.Height(); Dy += 2)
      for (int Dx = 0; Dx < R.Width(); Dx += 2) Points.push_back({R.Left + Dx, R.Top + Dy});
  }
  const TRect F = C->Painter()->GetFrameRect();
  for (int X = F.Left; X < F.Right; X += 4) Points.push_back({X, F.Top}), Points.push_back({X, F.Bottom - 1});
  cxtest::ExpectMatchesGolden(Box, std::string("tabs_") + K.Name + ".png", Points);
}

INSTANTIATE_TEST_SUITE_P(Styles, TabPaintTest, ::testing::ValuesIn(Cases),
                         [](const auto& Info) {
                           std::string N = Info.param.Name;
                           for (char& Ch : N)
                             if (Ch == '-') Ch = '_';
                           return N;
                         });

TEST(TabPaint, TheCurrentTabOpensIntoThePageAndStandsOut) {
  TCase K{"", 1, tpTop, false, false, 200, 60};
  auto C = MakeControl(K);
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  TcxTab* Cur = C->Tabs()->GetTab(1);
  TcxTab* Other = C->Tabs()->GetTab(0);
  const TRect B = Cur->Bounds();
  EXPECT_EQ(B.Top, Other->Bounds().Top - 2);  // two pixels taller
  const int FrameTop = C->Painter()->GetFrameRect().Top;
  // Under the current tab the frame's top line is the tab's face; under the
  // others it is the frame's light edge.
  EXPECT_EQ(Box.Pixel((B.Left + B.Right) / 2, FrameTop), Rgb(clBtnFace));
  const TRect O = Other->Bounds();
  EXPECT_EQ(Box.Pixel((O.Left + O.Right) / 2, FrameTop), Rgb(clBtnHighlight));
  // The highlighted tab is filled with the highlight colour.
  const TRect H = C->Tabs()->GetTab(3)->Bounds();
  EXPECT_EQ(Box.Pixel(H.Left + 4, H.Top + 3), Rgb(clHighlight));
}

TEST(TabPaint, ScrolledRowsShowArrowsWithTheBackwardOneDisabled) {
  TCase K{"", 1, tpTop, false, false, 150, 60};
  auto C = MakeControl(K);
  ASSERT_TRUE(C->ShownButtons().Contains(nbTopLeft));
  EXPECT_EQ(C->ButtonState(nbTopLeft), nbsDisabled);
  EXPECT_NE(C->ButtonState(nbBottomRight), nbsDisabled);
  TcxPCNavigatorButton B;
  ASSERT_TRUE(C->Painter()->GetNavigatorButtonAt(150 - 5, 5, B));
  EXPECT_EQ(B, nbBottomRight);
  ASSERT_TRUE(C->Painter()->GetNavigatorButtonAt(150 - 25, 5, B));
  EXPECT_EQ(B, nbTopLeft);
}

// The flat band styles: separators only between neighbouring tabs that
// are not current.
TEST(TabPaint, ExtraFlatSeparatesOnlyTabsThatAreNotCurrent) {
  struct {
    int Tabs, Current, Separators;
  } const Rows[] = {{2, 0, 0}, {2, 1, 0}, {3, 0, 1}, {4, 3, 2}};
  for (const auto& K : Rows) {
    auto C = std::make_unique<TcxCustomTabControl>(nullptr);
    C->SetBounds(0, 0, 240, 60);
    C->SetStyle(5);
    C->SetTabWidth(44);
    for (int I = 0; I < K.Tabs; ++I) C->Tabs()->Add(AnsiString(1, 'T').append(std::to_string(I)));
    C->SetTabIndex(K.Current);
    TPaintBox Box(240, 60);
    C->PaintTo(Box.Canvas());
    int Found = 0;
    for (int V = 0; V + 1 < K.Tabs; ++V) {
      const TRect R = C->VisibleTabs()->GetTab(V)->LayoutRect();
      if (Box.Pixel(R.Right, (R.Top + R.Bottom) / 2) == Rgb(clBtnShadow)) ++Found;
    }
    EXPECT_EQ(Found, K.Separators) << K.Tabs << " tabs, current " << K.Current;
  }
}

TEST(TabPaint, ExtraFlatTabsAreTheirCaptionsWidthAndNine) {
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetBounds(0, 0, 300, 60);
  C->SetStyle(5);
  C->Tabs()->Add("Sin&gle File");
  C->Tabs()->Add("");
  TPaintBox Box(10, 10);
  C->PrepareTabFont(C->Tabs()->GetTab(0), Box.Canvas());
  TRect R{0, 0, 0, 0};
  Box.Canvas()->MeasureTextRect("Sin&gle File", R, cxSingleLine | cxShowPrefix);
  EXPECT_EQ(C->Tabs()->GetTab(0)->NormalWidth, 9 + R.Width());
  EXPECT_EQ(C->Tabs()->GetTab(1)->NormalWidth, 12);
}

TEST(TabPaint, Office11WithoutGradientsFillsWithHalfAndHalfMixes) {
  TCase K{"", 8, tpBottom, false, false, 200, 60};
  auto C = MakeControl(K);
  C->SetOptions(C->GetOptions() - TcxPCOptions{pcoGradient});
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  const TRect Cur = C->Tabs()->GetTab(1)->Bounds();
  EXPECT_EQ(Box.Pixel(Cur.Left + 3, Cur.Bottom - 3),
            Rgb(MixColors(Office11SchemeEntry(22), Office11SchemeEntry(23), 50)));
  const TRect Band = C->FarGroupRect();
  // Past the last tab the band shows through.
  EXPECT_EQ(Box.Pixel(K.Width - 3, Band.Bottom - 4),
            Rgb(MixColors(Office11SchemeEntry(0), Office11SchemeEntry(1), 50)));
}

TEST(TabPaint, Office11BandRunsFromTheFirstColourAtTheTopToTheSecond) {
  TCase K{"", 8, tpBottom, false, false, 200, 60};
  auto C = MakeControl(K);
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  const TRect Band = C->FarGroupRect();
  const TColor Top = Box.Pixel(K.Width - 3, Band.Top + 2), Bottom = Box.Pixel(K.Width - 3, K.Height - 1);
  // Nearer to entry 0 at the top and to entry 1 at the bottom.
  auto Distance = [](TColor A, TColor B) {
    const COLORREF X = ColorToRGB(A), Y = ColorToRGB(B);
    return std::abs(GetRValue(X) - GetRValue(Y)) + std::abs(GetGValue(X) - GetGValue(Y)) +
           std::abs(GetBValue(X) - GetBValue(Y));
  };
  const TColor E0 = Rgb(Office11SchemeEntry(0)), E1 = Rgb(Office11SchemeEntry(1));
  if (E0 == E1) GTEST_SKIP() << "the scheme's band colours are equal";
  EXPECT_LT(Distance(Top, E0), Distance(Top, E1));
  EXPECT_LT(Distance(Bottom, E1), Distance(Bottom, E0));
}

TEST(TabPaint, TheDefaultStyleFollowsTheLookAndFeelsKind) {
  struct {
    TcxLookAndFeelKind Kind;
    TcxPCStyleID Style;
  } const Rows[] = {{lfStandard, 1}, {lfFlat, 7}, {lfUltraFlat, 6}, {lfOffice11, 8}};
  for (const auto& K : Rows) {
    auto C = std::make_unique<TcxCustomTabControl>(nullptr);
    C->GetLookAndFeel()->SetKind(K.Kind);
    EXPECT_EQ(C->GetStyle(), 0);
    EXPECT_EQ(C->Painter()->PainterClass()->StyleID, K.Style) << int(K.Kind);
  }
}

// Slanted tabs overlap by half their slant; the shape decides which tab a
// point belongs to, the current tab winning.
TEST(TabPaint, SlantedTabsOverlapAndTheShapeDecidesClicks) {
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetBounds(0, 0, 300, 60);
  C->SetStyle(9);
  C->SetTabHeight(20);
  C->SetTabWidth(60);
  for (const char* Caption : {"A", "B", "C"}) C->Tabs()->Add(Caption);
  C->SetTabIndex(0);
  ASSERT_EQ(C->Tabs()->TabNormalHeight, 20);
  EXPECT_EQ(C->Painter()->GetTabsSpacing().X, -9);
  const TRect A = C->VisibleTabs()->GetTab(1)->LayoutRect(), B = C->VisibleTabs()->GetTab(2)->LayoutRect();
  EXPECT_EQ(A.Right - B.Left, 9);
  // The left tab ends straight; the right one begins with its slant, so at
  // the top of the overlap only the left tab's shape holds the point and at
  // the bottom both do: the left one, drawn above, takes it.
  EXPECT_EQ(C->GetTabAt(A.Right - 2, A.Top + 2), 1);
  EXPECT_EQ(C->GetTabAt(B.Left + 2, A.Bottom - 2), 1);
  EXPECT_EQ(C->GetTabAt(A.Right + 2, A.Bottom - 2), 2);
  // With the right tab current it is drawn above and wins the shared part.
  C->SetTabIndex(2);
  EXPECT_EQ(C->GetTabAt(B.Left + 2, A.Bottom - 2), 2);
  EXPECT_EQ(C->GetTabAt(A.Right - 2, A.Top + 2), 1);
}

TEST(TabPaint, SlantedWithoutSlantsCutsCornersAndSpacesTabsAPixelApart) {
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetBounds(0, 0, 300, 60);
  C->SetStyle(9);
  C->GetTabSlants()->SetPositions({});
  for (const char* Caption : {"A", "B"}) C->Tabs()->Add(Caption);
  EXPECT_EQ(C->Painter()->GetTabsSpacing().X, 1);
  EXPECT_EQ(C->VisibleTabs()->GetTab(1)->LayoutRect().Left - C->VisibleTabs()->GetTab(0)->LayoutRect().Right, 1);
  EXPECT_EQ(C->Painter()->GetTabMinWidth(), 8);
  C->SetRotate(true);
  EXPECT_EQ(C->Painter()->GetTabMinWidth(), 0);
}

TEST(TabPaint, OneNoteDoesNotRotate) {
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetStyle(9);
  C->SetRotate(true);
  C->SetStyle(10);
  EXPECT_FALSE(C->GetRotate());
  try {
    C->SetRotate(true);
    ADD_FAILURE();
  } catch (Exception& E) {
    EXPECT_NE(E.Message().find("OneNote style does not support rotation of tabs"), std::string::npos) << E.Message();
  }
}

}  // namespace

// A caption cut to fit its tab keeps its first letters and an ellipsis (at
// the least the ellipsis); one that would keep only its accelerator's mark
// and the ellipsis is not drawn at all.
TEST(TabPaint, ACutCaptionIsLeftOutWhenOnlyItsAcceleratorWouldRemain) {
  auto TextWidth = [](const char* Caption, int TabWidth) {
    auto C = std::make_unique<TcxCustomTabControl>(nullptr);
    C->SetBounds(0, 0, 200, 60);
    C->SetStyle(1);
    C->SetTabWidth(SmallInt(TabWidth));
    C->Tabs()->Add(Caption);
    TPaintBox Box(200, 60);
    C->PaintTo(Box.Canvas());
    return C->Painter()->LastTextRect.Width();
  };
  int Left = 0;
  for (int W = 20; W <= 60; W += 2) {
    SCOPED_TRACE(W);
    const int Plain = TextWidth("Mmmmmmmmmm", W), Accel = TextWidth("&Mmmmmmmmmm", W);
    EXPECT_GT(Plain, 0) << "the ellipsis at the least";
    if (Accel == 0) ++Left;
    else EXPECT_EQ(Accel, Plain) << "the same letters are kept";
  }
  EXPECT_GT(Left, 0) << "some widths leave only the accelerator";
  EXPECT_GT(TextWidth("&Mmmmmmmmmm", 60), 0);
}

// Vertical captions are turned once and kept until the tab's look may
// change (a repaint request) or the tabs are laid out again; the kept
// picture is the one drawn.
TEST(TabPaint, TurnedCaptionsAreKeptUntilTheTabChanges) {
  TCase K{"", 1, tpLeft, false, false, 80, 200};
  auto C = MakeControl(K);
  TPaintBox First(K.Width, K.Height), Second(K.Width, K.Height);
  C->PaintTo(First.Canvas());
  TcxTab* T = C->Tabs()->GetTab(0);
  ASSERT_NE(T->TextCache, nullptr);
  TBitmap* Kept = T->TextCache.get();
  C->PaintTo(Second.Canvas());
  EXPECT_EQ(T->TextCache.get(), Kept) << "drawn from the cache";
  for (int Y = 0; Y < K.Height; Y += 2)
    for (int X = 0; X < K.Width; X += 2) ASSERT_EQ(First.Pixel(X, Y), Second.Pixel(X, Y)) << X << "," << Y;
  T->SetHighlighted(true);
  EXPECT_EQ(T->TextCache, nullptr) << "a repaint request";
  C->PaintTo(Second.Canvas());
  ASSERT_NE(T->TextCache, nullptr);
  C->SetTabWidth(50);
  EXPECT_EQ(T->TextCache, nullptr) << "a new layout";
}

// The image list adapter: its errors, a list freed under it, images turned
// with vertical captions and kept per background until the list changes.
TEST(TabPaint, TheImageListAdapterTurnsImagesAndForgetsAFreedList) {
  TcxPCImageList A;
  TPaintBox Box(40, 40);
  try {
    A.Draw(Box.Canvas()->Canvas(), 0, 0, 0, true, clBtnFace);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TcxPCImageList.Draw: BaseImages is not assigned");
  }
  sxtest::TNotifyCounter Changes;
  A.OnChange = Changes.Event();
  auto* Images = new TImageList(nullptr, 8, 4);
  TBitmap B;
  B.SetSize(8, 4);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect({0, 0, 8, 4});
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect({0, 0, 2, 4});  // the left edge blue
  Images->Add(&B, nullptr);
  A.SetBaseImages(Images);
  EXPECT_EQ(Changes.Count, 1);
  try {
    A.Draw(Box.Canvas()->Canvas(), 0, 0, 1, true, clBtnFace);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "TcxPCImageList.Draw: Index (1) must be between 0 and 0");
  }
  EXPECT_EQ(A.ImageSize(), (TSize{8, 4}));
  A.SetRotation(1);  // bottom to top
  EXPECT_EQ(A.GetRotatedSize(), (TSize{4, 8}));
  A.Draw(Box.Canvas()->Canvas(), 10, 10, 0, true, clBtnFace);
  EXPECT_EQ(A.ValidRotatedCount(), 1);
  // Turned a quarter counter-clockwise: the blue left edge is at the bottom.
  EXPECT_EQ(Box.Pixel(11, 17), TColor(0xFF0000));
  EXPECT_EQ(Box.Pixel(11, 10), TColor(0x0000FF));
  Images->Add(&B, nullptr);
  EXPECT_EQ(Changes.Count, 3) << "a change of the list";
  EXPECT_EQ(A.ValidRotatedCount(), 0);
  delete Images;
  EXPECT_EQ(A.GetBaseImages(), nullptr);
  EXPECT_EQ(Changes.Count, 4);
  EXPECT_EQ(A.ImageSize(), (TSize{0, 0}));

  // On a control: Images freed while tabs hold image indexes.
  auto C = std::make_unique<TcxCustomTabControl>(nullptr);
  C->SetBounds(0, 0, 200, 60);
  auto* L = new TImageList(nullptr, 8, 4);
  L->Add(&B, nullptr);
  C->SetImages(L);
  C->Tabs()->Add("One");
  C->Tabs()->GetTab(0)->SetImageIndex(0);
  EXPECT_EQ(C->Tabs()->GetTab(0)->GetImageIndex(), 0);
  delete L;
  EXPECT_EQ(C->GetImages(), nullptr);
  EXPECT_EQ(C->Tabs()->GetTab(0)->GetImageIndex(), -1);
  TPaintBox P(200, 60);
  C->PaintTo(P.Canvas());
}

// Native tabs through the theme binding (the test double draws each part
// as a colour that names it): the pane under the page, each tab's part by
// its place in the row (left edge, middle, right edge; the current tab's
// own three) and its state; captions drawn on the part.
TEST(TabPaint, NativeTabsDrawTheThemesPartsByPlaceAndState) {
  cxtest::TThemesOn Themes;
  TCase K{"native-top", 1, tpTop, false, false, 200, 60};
  auto C = MakeControl(K);
  C->GetLookAndFeel()->SetNativeStyle(true);
  ASSERT_TRUE(C->Painter()->IsNativePainting());
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  using cxtest::TTestThemeBinding;
  auto Corner = [&](int I) {
    const TRect B = C->Tabs()->GetTab(I)->Bounds();
    return Box.Pixel(B.Left + 2, B.Top + 2);
  };
  EXPECT_EQ(Corner(0), TTestThemeBinding::PartColor(totTab, 2, 1)) << "first: left edge, normal";
  EXPECT_EQ(Corner(1), TTestThemeBinding::PartColor(totTab, 5, 3)) << "current: its middle part, selected";
  EXPECT_EQ(Corner(2), TTestThemeBinding::PartColor(totTab, 1, 4)) << "disabled";
  EXPECT_EQ(Corner(3), TTestThemeBinding::PartColor(totTab, 3, 1)) << "last: right edge";
  const TRect F = C->Painter()->GetFrameRect();
  EXPECT_EQ(Box.Pixel((F.Left + F.Right) / 2, F.Bottom - 3), TTestThemeBinding::PartColor(totTab, 9, 1))
      << "the pane";
  std::vector<TPoint> Points;
  for (int I = 0; I < 4; ++I) {
    const TRect B = C->Tabs()->GetTab(I)->Bounds();
    Points.push_back({B.Left + 2, B.Top + 2});
    Points.push_back({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  }
  Points.push_back({(F.Left + F.Right) / 2, F.Bottom - 3});
  cxtest::ExpectMatchesGolden(Box, "tabs_native-top.png", Points);

  // On the left side the parts are turned: the outer edge to the left.
  TCase L{"native-left", 1, tpLeft, false, false, 80, 200};
  auto D = MakeControl(L);
  D->GetLookAndFeel()->SetNativeStyle(true);
  TPaintBox Side(L.Width, L.Height);
  D->PaintTo(Side.Canvas());
  const TRect B = D->Tabs()->GetTab(0)->Bounds();
  EXPECT_EQ(Side.Pixel(B.Left + 2, B.Top + 2), TTestThemeBinding::PartColor(totTab, 2, 1));
  std::vector<TPoint> SidePoints;
  for (int I = 0; I < 4; ++I) {
    const TRect R = D->Tabs()->GetTab(I)->Bounds();
    SidePoints.push_back({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    SidePoints.push_back({R.Left + 2, R.Bottom - 3});
  }
  cxtest::ExpectMatchesGolden(Side, "tabs_native-left.png", SidePoints);
}

// A tab's image is drawn on the tab's own background: natively the
// theme's part shows through the image's transparent pixels, not the
// classic tab colour.
TEST(TabPaint, NativeTabImagesShowThePartThroughTheirTransparentPixels) {
  cxtest::TThemesOn Themes;
  TCase K{"native-image", 1, tpTop, false, false, 200, 60};
  auto C = MakeControl(K);
  C->GetLookAndFeel()->SetNativeStyle(true);
  auto Images = std::make_unique<TImageList>(nullptr, 8, 8);
  TBitmap B;
  B.SetSize(8, 8);
  B.Canvas()->Brush()->SetColor(clFuchsia);
  B.Canvas()->FillRect({0, 0, 8, 8});
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect({0, 0, 4, 8});  // the left half ink, the right half transparent
  Images->AddMasked(&B, clFuchsia);
  C->SetImages(Images.get());
  C->Tabs()->GetTab(0)->SetImageIndex(0);
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());
  // The image's ink: its top-left pixel in the first tab.
  const TRect T = C->Tabs()->GetTab(0)->Bounds();
  TPoint Ink{-1, -1};
  for (int Y = T.Top; Y < T.Bottom && Ink.X < 0; ++Y)
    for (int X = T.Left; X < T.Right; ++X)
      if (Box.Pixel(X, Y) == TColor(0xFF0000)) {
        Ink = {X, Y};
        break;
      }
  ASSERT_GE(Ink.X, 0) << "the image is drawn";
  using cxtest::TTestThemeBinding;
  EXPECT_EQ(Box.Pixel(Ink.X + 3, Ink.Y + 4), TColor(0xFF0000));
  EXPECT_EQ(Box.Pixel(Ink.X + 6, Ink.Y + 4), TTestThemeBinding::PartColor(totTab, 2, 1)) << "the part behind it";
  C->SetImages(nullptr);
}

// Natively the rest goes through the visual style too: enabled captions
// through its text routine (a disabled one is embossed by the canvas), a
// highlighted caption in the style's text colour, the parent's themed
// background behind the control when it shows its parent's background,
// and the navigator buttons as the spin class's arrows, 17 pixels square.
TEST(TabPaint, NativeTabsTakeTextBackgroundAndButtonsFromTheStyle) {
  cxtest::TThemesOn Themes;
  using cxtest::TTestThemeBinding;
  Themes.Binding->AnswerMetrics = true;
  Themes.Binding->AnswerParentBackground = true;
  TCase K{"native-scroll", 1, tpTop, false, false, 150, 60};
  auto C = MakeControl(K);
  C->GetLookAndFeel()->SetNativeStyle(true);
  C->SetParentBackground(true);
  TPaintBox Box(K.Width, K.Height);
  C->PaintTo(Box.Canvas());

  std::vector<std::u16string> Texts;
  for (const auto& T : Themes.Binding->Texts) {
    EXPECT_EQ(T.ThemeClass, int(totTab));
    Texts.push_back(T.Text);
  }
  for (const std::u16string& T : Texts) EXPECT_NE(T, u"Off") << "the disabled caption is embossed instead";
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), u"Two"), Texts.end());
  // The highlighted tab's caption: the style's text colour of a tab part.
  const TColor HiText = C->Painter()->GetTabTextColor(3);
  bool FromStyle = false;
  for (int Part = 1; Part <= 7; ++Part) FromStyle |= HiText == TTestThemeBinding::ThemeColor(totTab, Part, 3803);
  EXPECT_TRUE(FromStyle) << "the highlighted caption in the style's text colour";

  EXPECT_EQ(Box.Pixel(0, 0), TTestThemeBinding::ParentBackgroundColor())
      << "the parent's themed background outside the pane and the tabs";

  // The row is scrolled: the arrows show, the backward one disabled.
  auto Count = [&](TColor Col) {
    int N = 0;
    for (int Y = 0; Y < K.Height; ++Y)
      for (int X = 0; X < K.Width; ++X) N += Box.Pixel(X, Y) == Col;
    return N;
  };
  EXPECT_EQ(Count(TTestThemeBinding::PartColor(totSpin, 4, 4)), 17 * 17) << "left arrow, disabled";
  EXPECT_EQ(Count(TTestThemeBinding::PartColor(totSpin, 3, 1)), 17 * 17) << "right arrow, normal";
  cxtest::ExpectMatchesGolden(Box, "tabs_native-scroll.png",
                              {{0, 0}, {2, 2}, {K.Width - 10, 8}, {K.Width - 30, 8}, {K.Width / 2, K.Height - 5}});
}

// Natively the current tab's content hangs a pixel lower below the page
// (the style's part there is turned), and nowhere else.
TEST(TabPaint, NativeCurrentTabContentBelowThePageSitsAPixelLower) {
  cxtest::TThemesOn Themes;
  for (const TcxTabPosition P : {tpTop, tpBottom}) {
    SCOPED_TRACE(P == tpTop ? "top" : "bottom");
    TCase K{"native", 1, P, false, false, 200, 60};
    auto C = MakeControl(K);
    const int Cur = C->CurrentVisibleIndex();
    C->Painter()->LayOutTabContent(Cur);
    const TRect Classic = C->Painter()->LastTextRect;
    C->Painter()->LayOutTabContent(0);
    const TRect ClassicOther = C->Painter()->LastTextRect;
    C->GetLookAndFeel()->SetNativeStyle(true);
    ASSERT_TRUE(C->Painter()->IsNativePainting());
    C->Painter()->LayOutTabContent(Cur);
    TRect Expected = Classic;
    if (P == tpBottom) Expected = {Expected.Left, Expected.Top + 1, Expected.Right, Expected.Bottom + 1};
    EXPECT_EQ(C->Painter()->LastTextRect, Expected);
    C->Painter()->LayOutTabContent(0);
    EXPECT_EQ(C->Painter()->LastTextRect, ClassicOther) << "a tab that is not current stays";
  }
}
