#include "platform/win/DragFrame.h"

#include <memory>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"

namespace {
using TDragFrameTest = TWinTest;

// The screen's device context filled white over Area, and its pixels read
// back, row by row.
void WhiteScreen(const TRect& Area) {
  HDC Dc = GetDC(nullptr);
  HBRUSH White = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(Dc, &Area, White);
  DeleteObject(White);
  ReleaseDC(nullptr, Dc);
}
std::vector<COLORREF> ScreenPixels(const TRect& Area) {
  HDC Dc = GetDC(nullptr);
  std::vector<COLORREF> Px;
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right; ++X) Px.push_back(GetPixel(Dc, X, Y));
  ReleaseDC(nullptr, Dc);
  return Px;
}
COLORREF ScreenPixel(int X, int Y) {
  HDC Dc = GetDC(nullptr);
  const COLORREF C = GetPixel(Dc, X, Y);
  ReleaseDC(nullptr, Dc);
  return C;
}

// A display that shows drag frames itself and writes down what it was told.
class TFrameShowingDisplay : public THeadlessDisplay {
public:
  bool ShowDragFrame(unsigned Id, const TRect& R, int Thickness) override {
    Calls.push_back("show " + std::to_string(Id) + " " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                    std::to_string(R.Right) + "," + std::to_string(R.Bottom) + " " + std::to_string(Thickness));
    return true;
  }
  void HideDragFrame(unsigned Id) override { Calls.push_back("hide " + std::to_string(Id)); }
  std::vector<std::string> Calls;
};
}  // namespace

// Without a display of its own, the frame is drawn on the screen DC as
// nested dotted inverting rectangles; moving it takes the old one away and
// hiding leaves the screen as it was.
TEST_F(TDragFrameTest, HeadlessTheFrameInvertsTheScreenAndTakesItselfAway) {
  const TRect Area{80, 80, 260, 220};
  WhiteScreen(Area);
  const std::vector<COLORREF> Before = ScreenPixels(Area);
  const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0);
  {
    TDragFrame F;
    F.Show({100, 100, 200, 160}, 2);
    EXPECT_TRUE(F.IsShown());
    EXPECT_EQ(F.Rect(), TRect(100, 100, 200, 160));
    EXPECT_EQ(ScreenPixel(100, 100), Black) << "the outer ring's first dot";
    EXPECT_EQ(ScreenPixel(101, 100), White) << "every other pixel";
    EXPECT_EQ(ScreenPixel(101, 101), Black) << "the second ring, one pixel inside";
    EXPECT_EQ(ScreenPixel(102, 102), White) << "two rings only";
    EXPECT_EQ(ScreenPixel(150, 130), White) << "the inside stays";
    EXPECT_EQ(ScreenPixel(99, 100), White) << "nothing outside";

    F.Show({120, 110, 240, 200}, 2);
    EXPECT_EQ(ScreenPixel(100, 100), White) << "the old frame is gone";
    EXPECT_EQ(ScreenPixel(120, 110), Black);
    EXPECT_EQ(ScreenPixel(239, 199), Black) << "the far corner, end-exclusive";
    F.Show({120, 110, 240, 200}, 2);
    EXPECT_EQ(ScreenPixel(120, 110), Black) << "the same place again leaves it shown";

    F.Hide();
    EXPECT_FALSE(F.IsShown());
    EXPECT_EQ(ScreenPixels(Area), Before);
    F.Hide();
    EXPECT_EQ(ScreenPixels(Area), Before) << "hiding twice inverts nothing";

    F.Show({100, 100, 200, 160}, 3);
    F.Show({}, 3);
    EXPECT_FALSE(F.IsShown()) << "an empty rectangle hides";
    EXPECT_EQ(ScreenPixels(Area), Before);
    F.Show({100, 100, 200, 160}, 3);
  }
  EXPECT_EQ(ScreenPixels(Area), Before) << "a frame destroyed while shown takes itself away";
}

// A display that shows frames itself gets each frame by its own id, moved
// and hidden; the screen DC is not touched.
TEST_F(TDragFrameTest, ADisplayThatShowsFramesGetsThemAndTheScreenStaysAsItWas) {
  SetDisplay(std::make_unique<TFrameShowingDisplay>());
  auto& D = dynamic_cast<TFrameShowingDisplay&>(Display());
  const TRect Area{80, 80, 260, 220};
  WhiteScreen(Area);
  const std::vector<COLORREF> Before = ScreenPixels(Area);
  std::string A, B;
  {
    TDragFrame F, G;
    F.Show({100, 100, 200, 160}, 2);
    G.Show({90, 90, 110, 110}, 4);
    ASSERT_EQ(D.Calls.size(), 2u);
    A = D.Calls[0].substr(5, D.Calls[0].find(' ', 5) - 5);
    B = D.Calls[1].substr(5, D.Calls[1].find(' ', 5) - 5);
    EXPECT_NE(A, B) << "each frame has an id of its own";
    EXPECT_EQ(D.Calls[0], "show " + A + " 100,100,200,160 2");
    EXPECT_EQ(D.Calls[1], "show " + B + " 90,90,110,110 4");
    EXPECT_EQ(ScreenPixels(Area), Before);
    F.Show({100, 100, 200, 160}, 2);
    EXPECT_EQ(D.Calls.size(), 2u) << "unchanged: nothing to tell";
    F.Show({100, 100, 220, 170}, 2);
    EXPECT_EQ(D.Calls.back(), "show " + A + " 100,100,220,170 2");
    F.Hide();
    EXPECT_EQ(D.Calls.back(), "hide " + A);
    EXPECT_EQ(F.Rect(), TRect());
  }
  EXPECT_EQ(D.Calls.back(), "hide " + B) << "the frame still shown is hidden when it goes";
  EXPECT_EQ(D.Calls.size(), 5u);
  EXPECT_EQ(ScreenPixels(Area), Before);
}
