// A change of the system colours reaches every bar that is already drawn:
// the manager's style brushes, the checkered brush and the colour depth are
// made again, and the bars draw again in the new colours, in every style.
#include "../BarsGolden.h"
#include "../extitems/ExtItemsTestSupport.h"

#include "bars/drawing/dxBarDrawing.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/SysColors.h"

namespace {

// The system colours the test changes, put back (and announced) whatever
// happens.
struct TKeepSysColors {
  static constexpr int Index[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_HIGHLIGHT, COLOR_WINDOW, COLOR_BTNHIGHLIGHT};
  COLORREF Saved[5];
  TKeepSysColors() {
    for (int I = 0; I < 5; ++I) Saved[I] = GetSysColor(Index[I]);
  }
  ~TKeepSysColors() {
    SetSysColors(5, Index, Saved);
    dxBarRebuildDefaultStyleBrushes();
    CreateCheckeredBrush();
  }
  // A greenish face, a plum highlight: every brush made from them differs
  // from the one made from the standard colours.
  static void SetGreenish() {
    const COLORREF V[] = {RGB(196, 222, 190), RGB(90, 120, 84), RGB(150, 40, 120), RGB(250, 250, 236),
                          RGB(236, 250, 230)};
    ASSERT_TRUE(SetSysColors(5, Index, V));
  }
};

class BarSysColorsTest : public ExtItemsWindowTest {
protected:
  // A whole-row toolbar (its empty tail shows the bar's background) with a
  // checked button that is down.
  void ShowToolbar(TdxBarManagerStyle Style) {
    M->SetStyle(Style);
    Bar->SetWholeRow(true);
    Bar->SetShowMark(false);
    Bar->SetAllowQuickCustomizing(false);
    Add<TdxBarButton>("Open", "Open")->SetPaintStyle(psCaption);
    Checked = Add<TdxBarButton>("Wrap", "Wrap");
    Checked->SetPaintStyle(psCaption);
    Checked->SetButtonStyle(bsChecked);
    Checked->SetDown(true);
    Show();
  }
  TPoint Tail() const {
    const TRect R = Checked->GetLink(0)->GetItemRect();
    return {R.Right + 40, (R.Top + R.Bottom) / 2};
  }
  TPoint InChecked() const {
    const TRect R = Checked->GetLink(0)->GetItemRect();
    return {R.Left + 3, R.Bottom - 4};
  }
  void ChangeColours() {
    TKeepSysColors::SetGreenish();
    SendMessageA(Form->Handle(), WM_SYSCOLORCHANGE, 0, 0);
    Settle();
  }
  TdxBarButton* Checked = nullptr;
};

TEST_F(BarSysColorsTest, EveryStyleDrawsInTheNewColoursAfterTheChange) {
  const struct {
    TdxBarManagerStyle Style;
    const char* Name;
    bool TailIsFace;  // the bar's empty tail shows the button face
    bool TailIsBrush2;  // it shows the flat looks' second brush
  } Cases[] = {{bmsStandard, "Standard", true, false},
               {bmsEnhanced, "Enhanced", true, false},
               {bmsFlat, "Flat", false, true},
               {bmsXP, "XP (no visual styles: Enhanced)", true, false},
               {bmsOffice11, "Office 2003", false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    TKeepSysColors Keep;
    ShowToolbar(C.Style);
    const COLORREF Before = Pixel(Tail());
    SetdxBarScreenBitsPerPixel(8);
    ChangeColours();
    const COLORREF After = Pixel(Tail());
    EXPECT_NE(After, Before) << "the bar drew again";
    if (C.TailIsFace) {
      EXPECT_EQ(After, RGB(196, 222, 190));
    }
    if (C.TailIsBrush2) {
      EXPECT_EQ(After, ColorToRGB(TdxBarStyleBrushes::ComputeColor(2)));
    }
    for (int N = 1; N <= 5; ++N) {
      SCOPED_TRACE(N);
      EXPECT_EQ(M->StyleBrushes().Color(N), TdxBarStyleBrushes::ComputeColor(N));
      EXPECT_EQ(dxBarDefaultStyleBrushes().Color(N), TdxBarStyleBrushes::ComputeColor(N));
    }
    EXPECT_EQ(dxBarScreenBitsPerPixel(), 32) << "the screen's depth read again";
  }
}

// The new brushes, by their colours: the flat looks' brushes follow the
// changed face, shadow, highlight and window colours; the checkered brush
// follows the face and highlight.
TEST_F(BarSysColorsTest, TheStyleBrushesAndTheCheckeredBrushFollowTheSystemColours) {
  TKeepSysColors Keep;
  ShowToolbar(bmsFlat);
  TdxBarStyleBrushes Old;
  ChangeColours();
  auto Chan = [](TColor C, int Shift) { return int((ColorToRGB(C) >> Shift) & 0xFF); };
  // First: the shadow at 8/10; second: the face raised by 16 % of the rest.
  EXPECT_EQ(Chan(M->StyleBrushes().Color(1), 8), 120 * 8 / 10);
  EXPECT_EQ(Chan(M->StyleBrushes().Color(2), 0), 196 + (255 - 196) * 16 / 100);
  for (int N = 1; N <= 5; ++N) EXPECT_NE(M->StyleBrushes().Color(N), Old.Color(N)) << N;
  HDC Screen = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, 8, 8);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ OldBmp = SelectObject(DC, Bmp);
  const TRect R{0, 0, 8, 8};
  FillRect(DC, &R, CheckeredBrush());
  EXPECT_EQ(GetPixel(DC, 0, 0), RGB(196, 222, 190)) << "face where row and column share parity";
  EXPECT_EQ(GetPixel(DC, 1, 0), RGB(236, 250, 230)) << "highlight elsewhere";
  SelectObject(DC, OldBmp);
  DeleteObject(Bmp);
  DeleteDC(DC);
}

// A reviewed picture of the Flat toolbar after the change: the bar's tail
// on the new second brush, the down button on the new third brush framed by
// the new first one, and the dock site on the new face.
TEST_F(BarSysColorsTest, AFlatToolbarAfterAColourChangeMatchesItsGolden) {
  TKeepSysColors Keep;
  ShowToolbar(bmsFlat);
  ChangeColours();
  TCustomdxBarControl* W = Window();
  const TPoint O = W->ClientToScreen({0, 0});
  const TRect Area{O.X - 2, O.Y - 2, O.X + 200, O.Y + W->ClientHeight() + 2};
  const TRect R = Checked->GetLink(0)->GetItemRect();
  bartest::ExpectGoldenPoints(Area, "flat-syscolors.png", "barswin-flat-syscolors.png",
                              {{Tail().X + 2, Tail().Y + 2},
                               {InChecked().X + 2, InChecked().Y + 2},
                               {R.Left + 2, R.Top + 2 + 2},
                               {R.Left + 2, (R.Top + R.Bottom) / 2 + 2},
                               {0, 0},
                               {1, (W->ClientHeight()) / 2 + 2}});
}

}  // namespace

// A floating toolbar of the Flat look casts a shadow in the button shadow
// colour; after the change its strips are made again in the new colour.
TEST_F(BarSysColorsTest, AFloatingBarsShadowIsMadeAgainInTheNewColours) {
  TKeepSysColors Keep;
  M->SetStyle(bmsFlat);
  Add<TdxBarButton>("Open", "Open")->SetPaintStyle(psCaption);
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(300);
  Bar->SetFloatTop(400);
  Show();
  auto* W = dynamic_cast<TdxBarControl*>(Window());
  ASSERT_NE(W, nullptr);
  ASSERT_NE(W->Shadow(), nullptr) << "a floating Flat toolbar casts a shadow";
  EXPECT_TRUE(W->Shadow()->Visible());
  TRect R;
  GetWindowRect(W->Handle(), &R);
  const TPoint Below{(R.Left + R.Right) / 2, R.Bottom + 1};
  EXPECT_EQ(HeadlessDisplay().ScreenPixel(Below.X, Below.Y), ColorToRGB(clBtnShadow));
  ChangeColours();
  EXPECT_EQ(HeadlessDisplay().ScreenPixel(Below.X, Below.Y), RGB(90, 120, 84)) << "the strip drew again";
  // Docked, or in a look without toolbar shadows, it casts none.
  Bar->SetDockingStyle(dsTop);
  Settle();
  EXPECT_EQ(dynamic_cast<TdxBarControl*>(Window())->Shadow(), nullptr);
}
