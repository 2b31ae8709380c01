/*
 * Draws edges, focus rectangles and frame controls into small in-memory bitmaps and checks the
 * pixels that come out. A test builds a TCanvasDC filled with a known background, passes its Dc
 * and a rectangle to the drawing call, then reads single pixels or counts a colour over the whole
 * canvas. Expected colours are mostly looked up through Sys at the moment of comparison, so the
 * tests follow the current system colours instead of fixed RGB values. Those colours are state
 * shared by the whole process; the one test that changes them puts them back when it ends.
 */
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/win/SysColors.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace {
// A memory DC with its own 32-bit bitmap, both owned for the object's lifetime. Drawing goes
// through the public Dc; the remaining handles are kept only for cleanup.
class TCanvasDC {
public:
  TCanvasDC(int W, int H, COLORREF Background = RGB(128, 128, 128)) : FW(W), FH(H) {
    Dc = CreateCompatibleDC(nullptr);
    Bmp = CreateBitmap(W, H, 1, 32, nullptr);
    // The bitmap selected before is kept because the destructor has to put it back.
    Old = SelectObject(Dc, Bmp);
    TRect R(0, 0, W, H);
    HBRUSH B = CreateSolidBrush(Background);
    FillRect(Dc, &R, B);
    DeleteObject(B);
  }
  ~TCanvasDC() {
    // Order matters: a bitmap should not be deleted while it is selected into a DC, so the old one
    // goes back first.
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    DeleteObject(Bmp);
  }
  COLORREF Px(int X, int Y) const { return GetPixel(Dc, X, Y); }
  // Row by row from the top, so pixel (X, Y) sits at index Y * FW + X. Two snapshots of equally
  // sized canvases can be compared directly.
  std::vector<COLORREF> All() const {
    std::vector<COLORREF> V;
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X) V.push_back(Px(X, Y));
    return V;
  }
  int Count(COLORREF C) const {
    int N = 0;
    for (COLORREF P : All()) N += P == C;
    return N;
  }
  HDC Dc;

private:
  int FW, FH;
  HBITMAP Bmp;
  HGDIOBJ Old;
};

COLORREF Sys(int I) { return GetSysColor(I); }
}  // namespace

// The four int fields are system colour indices, not colours; they pass through Sys when compared.
struct TEdgeCase {
  UINT Edge;
  int OuterTopLeft, OuterBottomRight, InnerTopLeft, InnerBottomRight;
  const char* Why;
};

TEST(DrawEdge, PaintsTheClassicColoursRingByRing) {
  const TEdgeCase Cases[] = {
      {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, "raised"},
      {EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, "sunken"},
      {EDGE_ETCHED, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, "etched"},
      {EDGE_BUMP, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, "bump"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TCanvasDC D(12, 10);
    // Right and bottom are exclusive, so the outer ring covers x 1 to 10 and y 1 to 8, and the
    // inner one x 2 to 9 and y 2 to 7. The one-pixel margin left around it shows any painting
    // outside the rectangle.
    TRect R(1, 1, 11, 9);
    ASSERT_TRUE(DrawEdge(D.Dc, &R, C.Edge, BF_RECT | BF_ADJUST));
    EXPECT_EQ(R, TRect(3, 3, 9, 7));  // two rings taken off
    EXPECT_EQ(D.Px(1, 1), Sys(C.OuterTopLeft));
    EXPECT_EQ(D.Px(5, 1), Sys(C.OuterTopLeft));
    EXPECT_EQ(D.Px(10, 5), Sys(C.OuterBottomRight));
    EXPECT_EQ(D.Px(10, 1), Sys(C.OuterBottomRight));  // corner belongs to bottom/right
    EXPECT_EQ(D.Px(1, 8), Sys(C.OuterBottomRight));
    EXPECT_EQ(D.Px(2, 4), Sys(C.InnerTopLeft));
    EXPECT_EQ(D.Px(9, 4), Sys(C.InnerBottomRight));
    EXPECT_EQ(D.Px(5, 5), RGB(128, 128, 128));  // no BF_MIDDLE: untouched
    EXPECT_EQ(D.Px(0, 0), RGB(128, 128, 128));
  }
  // Only the sides asked for; BF_MIDDLE fills the rest with the face colour.
  TCanvasDC D(10, 10);
  TRect R(0, 0, 10, 10);
  // A single ring with only its top side: the left column at (0, 5) was not asked for, so it must
  // take the face colour like the interior.
  DrawEdge(D.Dc, &R, BDR_RAISEDINNER, BF_TOP | BF_MIDDLE);
  EXPECT_EQ(D.Px(0, 0), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(D.Px(0, 5), Sys(COLOR_BTNFACE));
  EXPECT_EQ(D.Px(9, 9), Sys(COLOR_BTNFACE));
  // Flat: one colour all round.
  TRect F(0, 0, 10, 10);
  // Reuses the canvas, painting over the previous border. Without BF_FLAT the bottom/right of a
  // sunken outer ring would be the highlight colour, as in the sunken row of the table.
  DrawEdge(D.Dc, &F, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
  EXPECT_EQ(D.Px(0, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(D.Px(9, 9), Sys(COLOR_BTNSHADOW));
}

TEST(DrawFocusRect, InvertsEveryOtherBorderPixelAndUndoesItself) {
  TCanvasDC D(12, 9);
  auto Before = D.All();
  TRect R(1, 1, 11, 8);
  ASSERT_TRUE(DrawFocusRect(D.Dc, &R));
  // Inverting a channel gives 255 - 128 = 127. The canvas starts out uniformly 128, so counting
  // this colour counts exactly the inverted pixels.
  const COLORREF Inv = RGB(127, 127, 127);
  // The asserted pixels follow a checkerboard: (1, 1), (3, 1) and (1, 3) have an even X + Y and
  // change, (2, 1) has an odd one and stays.
  EXPECT_EQ(D.Px(1, 1), Inv);
  EXPECT_EQ(D.Px(2, 1), RGB(128, 128, 128));
  EXPECT_EQ(D.Px(3, 1), Inv);
  EXPECT_EQ(D.Px(1, 3), Inv);
  EXPECT_EQ(D.Px(5, 4), RGB(128, 128, 128));  // inside untouched
  // 10x7 border has 30 pixels; half of them change.
  EXPECT_EQ(D.Count(Inv), 15);
  // Inverting the same pixels again restores them, so the second call must give back the whole
  // snapshot, not just the border.
  DrawFocusRect(D.Dc, &R);
  EXPECT_EQ(D.All(), Before);
}

TEST(DrawFrameControl, CheckBoxShowsItsMarkOnlyWhenChecked) {
  TCanvasDC Off(13, 13), On(13, 13), Grey(13, 13);
  TRect R(0, 0, 13, 13);
  DrawFrameControl(Off.Dc, &R, DFC_BUTTON, DFCS_BUTTONCHECK);
  DrawFrameControl(On.Dc, &R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  DrawFrameControl(Grey.Dc, &R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
  // A sunken box around a window-coloured well.
  EXPECT_EQ(Off.Px(0, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(Off.Px(12, 12), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Off.Px(6, 6), Sys(COLOR_WINDOW));
  EXPECT_EQ(Off.Count(Sys(COLOR_WINDOWTEXT)), 0);
  // A lower bound rather than an exact count, so the tick's outline may vary while a missing or
  // tiny mark still fails.
  EXPECT_GT(On.Count(Sys(COLOR_WINDOWTEXT)), 10);
  EXPECT_EQ(On.Px(6, 6), Sys(COLOR_WINDOWTEXT));  // the tick crosses the middle
  EXPECT_EQ(Grey.Count(Sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(Grey.Count(Sys(COLOR_GRAYTEXT)), 10);
}

// Only a live, determined check is black: a disabled one is gray text and
// an indeterminate one (a checked 3-state box) the shadow gray, pressed,
// flat or not.
TEST(DrawFrameControl, ACheckMarkIsBlackOnlyWhenLiveAndDetermined) {
  // The two grays made distinct for the test, so a case shows which one
  // its mark takes.
  const int Grays[] = {COLOR_GRAYTEXT, COLOR_BTNSHADOW};
  // Reads both colours when constructed and restores them when destroyed, also when a failed
  // ASSERT leaves the test early. It must therefore be constructed before SetSysColors is called.
  struct TKeep {
    COLORREF Was[2] = {GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNSHADOW)};
    ~TKeep() {
      // Repeats the indices because a member function of a local class cannot use the enclosing
      // function's local array.
      const int I[] = {COLOR_GRAYTEXT, COLOR_BTNSHADOW};
      SetSysColors(2, I, Was);
    }
  } Keep;
  const COLORREF Distinct[] = {RGB(160, 160, 160), RGB(96, 96, 96)};
  ASSERT_TRUE(SetSysColors(2, Grays, Distinct));
  struct TCase {
    UINT State;
    int Ink, Well;
    const char* Why;
  };
  // Pressing changes the well but not the ink, and disabling gives gray text even to a 3-state
  // box. The window-coloured well belongs only to the plain checked box.
  const TCase Cases[] = {
      {DFCS_BUTTONCHECK | DFCS_CHECKED, COLOR_WINDOWTEXT, COLOR_WINDOW, "checked"},
      {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_PUSHED, COLOR_WINDOWTEXT, COLOR_BTNFACE, "checked, pressed"},
      {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, COLOR_GRAYTEXT, COLOR_BTNFACE, "checked, disabled"},
      {DFCS_BUTTON3STATE | DFCS_CHECKED, COLOR_BTNSHADOW, COLOR_BTNFACE, "indeterminate"},
      {DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_PUSHED, COLOR_BTNSHADOW, COLOR_BTNFACE, "indeterminate, pressed"},
      {DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT, COLOR_BTNSHADOW, COLOR_BTNFACE, "indeterminate, flat"},
      {DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_INACTIVE, COLOR_GRAYTEXT, COLOR_BTNFACE, "indeterminate, disabled"},
  };
  // The boxes side by side, four times as large, for a person to look at.
  const int N = int(std::size(Cases)), Scale = 4;
  // Each box gets a 15 x 15 cell, 13 pixels plus a one-pixel margin on every side. With 7 cases at
  // scale 4 the strip is 420 x 60, initially white in 0xRRGGBB form.
  std::vector<std::uint32_t> Strip(std::size_t(N) * 15 * Scale * 15 * Scale, 0xFFFFFF);
  for (int I = 0; I < N; ++I) {
    const TCase& C = Cases[I];
    SCOPED_TRACE(C.Why);
    // An unusual background, so a well or tick left unpainted cannot pass for one of the expected
    // colours.
    TCanvasDC D(13, 13, RGB(1, 2, 3));
    TRect R(0, 0, 13, 13);
    ASSERT_TRUE(DrawFrameControl(D.Dc, &R, DFC_BUTTON, C.State));
    EXPECT_EQ(D.Px(6, 6), Sys(C.Ink)) << "the tick crosses the middle";
    EXPECT_EQ(D.Px(3, 3), Sys(C.Well)) << "the well above the tick";
    if (C.Ink != COLOR_WINDOWTEXT) {
      EXPECT_EQ(D.Count(Sys(COLOR_WINDOWTEXT)), 0) << "no black mark";
    }
    for (int Y = 0; Y < 13 * Scale; ++Y)
      for (int X = 0; X < 13 * Scale; ++X) {
        const COLORREF P = D.Px(X / Scale, Y / Scale);
        // Skips the margin, then the cells to the left: for I = 1 and X = Y = 0 the index is 4 *
        // 420 + 60 + 4 = 1744. COLORREF keeps red in its low byte, so the channels are reassembled
        // with red on top.
        Strip[std::size_t(Y + Scale) * std::size_t(N * 15 * Scale) + std::size_t(I * 15 * Scale + Scale + X)] =
            (std::uint32_t(GetRValue(P)) << 16) | (std::uint32_t(GetGValue(P)) << 8) | GetBValue(P);
      }
  }
  TMemoryStream Png;
  // The callback returns a pointer to row Y inside Strip, which must stay alive and unresized
  // during the call. Nothing is asserted about the picture.
  WritePngRgb(&Png, N * 15 * Scale, 15 * Scale,
              [&](int Y) { return Strip.data() + std::size_t(Y) * std::size_t(N * 15 * Scale); });
  Png.SaveToFile(sxtest::ShotPath("gdi_check_marks.png"));
}

TEST(DrawFrameControl, RadioMaskIsARoundBlackDiscOnWhite) {
  TCanvasDC D(12, 12);
  TRect R(0, 0, 12, 12);
  DrawFrameControl(D.Dc, &R, DFC_BUTTON, DFCS_BUTTONRADIOMASK);
  EXPECT_EQ(D.Px(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(D.Px(11, 11), RGB(255, 255, 255));
  EXPECT_EQ(D.Px(6, 6), RGB(0, 0, 0));
  EXPECT_EQ(D.Px(0, 6), RGB(0, 0, 0));
  EXPECT_EQ(D.Px(11, 6), RGB(0, 0, 0));
  // 12 x 12 = 144, so the two counts together prove that no pixel has a third colour.
  EXPECT_EQ(D.Count(RGB(0, 0, 0)) + D.Count(RGB(255, 255, 255)), 144);
  // The image covers the same pixels the mask marks black, and the dot shows
  // when checked.
  const COLORREF Bg = RGB(1, 2, 3);  // in no system colour
  TCanvasDC Img(12, 12, Bg), Dot(12, 12);
  DrawFrameControl(Img.Dc, &R, DFC_BUTTON, DFCS_BUTTONRADIO);
  DrawFrameControl(Dot.Dc, &R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  // Any pixel that no longer has the background colour counts as painted, which is why that colour
  // must not be one the control draws with.
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X)
      EXPECT_EQ(Img.Px(X, Y) != Bg, D.Px(X, Y) == RGB(0, 0, 0)) << X << "," << Y;
  EXPECT_EQ(Img.Px(6, 6), Sys(COLOR_WINDOW));
  EXPECT_EQ(Dot.Px(6, 6), Sys(COLOR_WINDOWTEXT));
}

TEST(DrawFrameControl, ScrollArrowsPointTheirWay) {
  // DX and DY give the direction of the tip; exactly one of them is nonzero, so their sum is the
  // sign along the arrow's axis.
  struct TArrowCase { UINT Kind; int DX, DY; const char* Why; };
  const TArrowCase Cases[] = {
      {DFCS_SCROLLUP, 0, -1, "up"},
      {DFCS_SCROLLDOWN, 0, 1, "down"},
      {DFCS_SCROLLCOMBOBOX, 0, 1, "combo box: down"},
      {DFCS_SCROLLLEFT, -1, 0, "left"},
      {DFCS_SCROLLRIGHT, 1, 0, "right"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TCanvasDC D(17, 17);
    TRect R(0, 0, 17, 17);
    ASSERT_TRUE(DrawFrameControl(D.Dc, &R, DFC_SCROLL, C.Kind));
    // The arrow's ink: its widest line lies at the base, opposite the tip.
    const COLORREF Ink = Sys(COLOR_BTNTEXT);
    int Widest = -1, WidestAt = 0, TipAt = 0;
    // K steps along the arrow's axis and J across it, both from 2 to 14 to stay clear of the
    // two-pixel raised edge. The tip is the last inked line for down and right, the first for up
    // and left; 0 can mean "not found yet" because K starts at 2. Line widths of 7, 5, 3, 1 at K =
    // 7 to 10 would give WidestAt 7 and TipAt 10, a downward arrow.
    for (int K = 2; K < 15; ++K) {
      int N = 0;
      for (int J = 2; J < 15; ++J) N += D.Px(C.DX ? K : J, C.DX ? J : K) == Ink;
      if (N > Widest) { Widest = N; WidestAt = K; }
      if (N > 0 && (C.DX + C.DY) > 0) TipAt = K;
      if (N > 0 && (C.DX + C.DY) < 0 && TipAt == 0) TipAt = K;
    }
    // Rejects a blank button and a thin stroke, for which the comparison of base and tip would
    // mean nothing.
    ASSERT_GT(Widest, 2);
    if (C.DX + C.DY > 0) EXPECT_LT(WidestAt, TipAt);
    else EXPECT_GT(WidestAt, TipAt);
    // A raised face behind it.
    EXPECT_EQ(D.Px(16, 16), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(D.Px(8, 3), Sys(COLOR_BTNFACE));
  }
}

TEST(DrawFrameControl, CaptionButtonsAndSizeGripDrawTheirGlyphs) {
  for (UINT Which : {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP}) {
    SCOPED_TRACE(Which);
    TCanvasDC D(16, 14);
    TRect R(0, 0, 16, 14);
    ASSERT_TRUE(DrawFrameControl(D.Dc, &R, DFC_CAPTION, Which));
    EXPECT_GT(D.Count(Sys(COLOR_BTNTEXT)), 4);
    // A fresh canvas, so the active glyph's ink cannot be counted as part of the inactive one.
    TCanvasDC Off(16, 14);
    DrawFrameControl(Off.Dc, &R, DFC_CAPTION, Which | DFCS_INACTIVE);
    EXPECT_EQ(Off.Count(Sys(COLOR_BTNTEXT)), 0);
  }
  TCanvasDC G(16, 16);
  TRect R(0, 0, 16, 16);
  ASSERT_TRUE(DrawFrameControl(G.Dc, &R, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  EXPECT_EQ(G.Px(1, 1), Sys(COLOR_BTNFACE));  // top-left stays plain
  EXPECT_GT(G.Count(Sys(COLOR_BTNSHADOW)), 10);
  EXPECT_GT(G.Count(Sys(COLOR_BTNHIGHLIGHT)), 5);
  // Push buttons shrink the rectangle to their face when asked.
  TRect P(0, 0, 20, 10);
  // The rectangle is wider than the 16-pixel canvas, which does no harm since only the adjusted
  // rectangle is checked: two pixels come off each side.
  DrawFrameControl(G.Dc, &P, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(P, TRect(2, 2, 18, 8));
}

TEST(DrawFrameControl, MenuGlyphsAreBlackOnWhite) {
  for (UINT Which : {DFCS_MENUARROW, DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROWRIGHT}) {
    SCOPED_TRACE(Which);
    TCanvasDC D(15, 15);
    TRect R(0, 0, 15, 15);
    ASSERT_TRUE(DrawFrameControl(D.Dc, &R, DFC_MENU, Which));
    EXPECT_GT(D.Count(RGB(0, 0, 0)), 3);
    // 15 x 15 = 225: the glyph is a pure two-colour mask covering the whole rectangle, with none
    // of the grey background left.
    EXPECT_EQ(D.Count(RGB(0, 0, 0)) + D.Count(RGB(255, 255, 255)), 225);
    EXPECT_EQ(D.Px(0, 0), RGB(255, 255, 255));
  }
  TCanvasDC D(15, 15);
  TRect R(0, 0, 15, 15);
  // 7 is none of the glyph kinds drawn in the loop, and the call must report that by returning
  // false.
  EXPECT_FALSE(DrawFrameControl(D.Dc, &R, DFC_MENU, 7));
}
