// The group box: its caption rectangle for every placement, the extents
// that keep children clear of the caption band, the turned font of side
// captions, and the frames it paints, plain and through the theme double.
#include <optional>
#include "controls/ControlsTestSupport.h"
#include "fields/groups/GroupsTestSupport.h"
#include "fields/groups/cxGroupBox.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"

namespace {
// Resolves system colours such as clInfoBk to real RGB values; pixels read from the screen can
// only be compared after that.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }
// Smoothed black text: dark in every channel.
bool IsInk(COLORREF C) { return GetRValue(C) < 64 && GetGValue(C) < 64 && GetBValue(C) < 64; }

// A group box editor as the kinds publish it.
class TTestGroupBox : public TcxCustomGroupBox {
public:
  explicit TTestGroupBox(TComponent* AOwner) : TcxCustomGroupBox(AOwner) {}
  using TcxCustomGroupBox::AdjustClientRect;
  // AdjustClientRect hands its result back through the reference; returning it by value lets a
  // test compare it in one expression.
  TRect ClientArea() const {
    TRect R;
    AdjustClientRect(R);
    return R;
  }
};

// A 40 x 13 text in a 200 x 100 box; s is the shadow's allowance.
const struct TPlacement {
  TcxCaptionAlignment A;
  // A centred caption sits at (200 - 40) / 2 = 80, and with 3 for the shadow at 78.5, cut to 78;
  // the left centre's 28.5 becomes 29 instead. Side captions swap width and height and reach one
  // pixel past the control, to -1 or 201. Bottom captions keep their height and right ones do not
  // move at all.
  TRect NoShadow, Shadow;
} Placements[] = {
    {alTopLeft, {8, 0, 48, 13}, {8, 0, 48, 13}},
    {alTopCenter, {80, 0, 120, 13}, {78, 0, 118, 13}},
    {alTopRight, {152, 0, 192, 13}, {149, 0, 189, 13}},
    {alBottomLeft, {8, 85, 48, 98}, {8, 85, 48, 98}},
    {alBottomCenter, {80, 85, 120, 98}, {78, 85, 118, 98}},
    {alBottomRight, {152, 85, 192, 98}, {149, 85, 189, 98}},
    {alLeftTop, {-1, 8, 12, 48}, {-1, 8, 12, 48}},
    {alLeftCenter, {-1, 30, 12, 70}, {-1, 29, 12, 69}},
    {alLeftBottom, {-1, 52, 12, 92}, {-1, 49, 12, 89}},
    {alRightTop, {188, 8, 201, 48}, {188, 8, 201, 48}},
    {alRightCenter, {188, 30, 201, 70}, {188, 30, 201, 70}},
    {alRightBottom, {188, 52, 201, 92}, {188, 52, 201, 92}},
    {alCenterCenter, {80, 43, 120, 56}, {78, 42, 118, 55}},
};

TEST(GroupBoxCaption, RectanglesOfAllThirteenPlacements) {
  for (const auto& C : Placements) {
    SCOPED_TRACE(int(C.A));
    EXPECT_EQ(CalculateCaptionRect(C.A, 200, 100, 40, 13, 0), C.NoShadow);
    EXPECT_EQ(CalculateCaptionRect(C.A, 200, 100, 40, 13, 3), C.Shadow);
  }
}

class GroupBoxTest : public GroupsTest {
protected:
  // The expected rectangles and pixels in the tests below rest on this 200 x 100 size. The
  // position in the form does not matter to them, as pixels are read in the box's own coordinates.
  TTestGroupBox* Group(TcxCaptionAlignment A, const char* Caption = "Group") {
    auto* G = Place<TTestGroupBox>(10, 10, 200, 100);
    G->SetCaption(Caption);
    G->SetAlignment(A);
    G->GetStyle()->SetTransparentBorder(false);
    Pump();
    return G;
  }
};

TEST_F(GroupBoxTest, TheCaptionSideKeepsChildrenClearOfTheCaptionBand) {
  TTestGroupBox* G = Group(alTopLeft);
  TcxCanvas* S = GetContainerScreenCanvas();
  S->AssignFont(G->CaptionFont());
  // The font decides the caption's height, so it is measured with the caption font itself and the
  // expected values are built from it. The text has both a tall letter and a descender.
  const int H = S->TextHeight("Qq");
  // The caption's side gives up H + 3 pixels and the other sides nothing; with H = 13 a top
  // caption leaves children from row 16 on. Side captions take the same amount from the width,
  // because turned text is H wide. A centred caption takes none.
  const struct {
    TcxCaptionAlignment A;
    TRect Want;
  } Cases[] = {
      {alTopLeft, {0, H + 3, 200, 100}},
      {alBottomRight, {0, 0, 200, 100 - H - 3}},
      {alLeftCenter, {H + 3, 0, 200, 100}},
      {alRightTop, {0, 0, 200 - H - 3, 100}},
      {alCenterCenter, {0, 0, 200, 100}},
  };
  // With no border the caption band is the only thing left to take from the client area.
  G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsNone);
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.A));
    G->SetAlignment(C.A);
    EXPECT_EQ(G->ClientArea(), C.Want);
  }
  // The frame's band: half the caption's height on the caption side.
  G->SetAlignment(alTopLeft);
  // The extents and the caption rectangle are read from the view info, so it is refreshed after
  // each change and before the next check.
  G->RefreshStateAtCursor(false);
  // A top caption takes one pixel more than a side caption: H = 13 gives 7 here but 6 for the left
  // side below. The later tests subtract that pixel to find the line.
  EXPECT_EQ(G->EditViewInfo()->BorderExtents.Top, H / 2 + 1);
  G->SetAlignment(alLeftTop);
  G->RefreshStateAtCursor(false);
  EXPECT_EQ(G->EditViewInfo()->BorderExtents.Left, H / 2);
  G->SetCaption("");
  G->RefreshStateAtCursor(false);
  EXPECT_TRUE(IsRectEmpty(&G->GroupViewInfo()->CaptionRect)) << "no caption, no caption rectangle";
  EXPECT_EQ(G->EditViewInfo()->BorderExtents.Left, H / 2) << "the band stays";
}

TEST_F(GroupBoxTest, ASideCaptionTurnsItsFontAndDropsAccelerators) {
  TTestGroupBox* G = Group(alLeftTop, "&Side && more");
  G->GetStyle()->GetFont()->SetName("Symbol");  // the layer's face that is not TrueType
  // The face was changed after the alignment had been set, so the caption font is rebuilt before
  // its handle is read.
  G->UpdateCaptionFont();
  LOGFONTA Lf{};
  GetObjectA(G->CaptionFont()->GetHandle(), sizeof Lf, &Lf);
  // lfEscapement counts tenths of a degree, so 900 is a quarter turn anticlockwise and the 2700
  // expected on the right is three quarters.
  EXPECT_EQ(Lf.lfEscapement, 900) << "reading upward on the left";
  EXPECT_STREQ(Lf.lfFaceName, "Arial") << "a face that is not TrueType cannot turn";
  // For turned text the single marker is dropped and the doubled one becomes one ampersand.
  EXPECT_EQ(G->VisibleCaption(), "Side & more");
  // No UpdateCaptionFont call this time: changing the alignment must rebuild the font by itself.
  // The handle is fetched again, as the old one may no longer be the font in use.
  G->SetAlignment(alRightCenter);
  GetObjectA(G->CaptionFont()->GetHandle(), sizeof Lf, &Lf);
  EXPECT_EQ(Lf.lfEscapement, 2700);
  G->SetAlignment(alTopLeft);
  EXPECT_EQ(G->VisibleCaption(), "&Side && more") << "a level caption keeps its markers for DrawText";
  GetObjectA(G->CaptionFont()->GetHandle(), sizeof Lf, &Lf);
  EXPECT_EQ(Lf.lfEscapement, 0);
}

TEST_F(GroupBoxTest, PlainFramesAtChosenPixels) {
  TTestGroupBox* G = Group(alTopLeft, "Caption");
  // A background unlike the frame colours lets the rows that expect no line check for a definite
  // colour.
  G->GetStyle()->SetColor(clInfoBk);
  // Read before the loop changes the border style; only the single-line rows use it. The line lies
  // at Band - 1, half the caption's height down.
  const int Band = G->EditViewInfo()->BorderExtents.Top;
  // Points at Y = 50 test the left edge halfway down, and points at X = 100 the top edge well past
  // the caption, so no letter can be hit by mistake.
  const struct {
    TcxContainerBorderStyle S;
    TPoint P;
    TColor Want;
    const char* Why;
  } Cases[] = {
      {TcxContainerBorderStyle::cbsSingle, {0, 50}, clWindowFrame, "single: one line"},
      {TcxContainerBorderStyle::cbsSingle, {1, 50}, clInfoBk, ""},
      {TcxContainerBorderStyle::cbsSingle, {100, Band - 1}, clWindowFrame, "the top line runs through the band"},
      {TcxContainerBorderStyle::cbsSingle, {100, 2}, clInfoBk, "above it the background"},
      {TcxContainerBorderStyle::cbsThick, {1, 50}, clWindowFrame, "thick: two lines"},
      {TcxContainerBorderStyle::cbsFlat, {0, 50}, clBtnShadow, "flat: shadow outside"},
      {TcxContainerBorderStyle::cbsFlat, {1, 50}, clBtnHighlight, "highlight inside"},
      {TcxContainerBorderStyle::cbs3D, {0, 50}, clBtnShadow, "an etched line"},
      {TcxContainerBorderStyle::cbs3D, {1, 50}, clBtnHighlight, ""},
      {TcxContainerBorderStyle::cbsUltraFlat, {0, 50}, clInfoBk, "ultra-flat draws no line"},
      {TcxContainerBorderStyle::cbsOffice11, {0, 50}, clInfoBk, "nor does Office 2003"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    G->GetStyle()->SetBorderStyle(C.S);
    Repaint(G);
    EXPECT_EQ(sxtest::PixelAt(G, C.P.X, C.P.Y), Rgb(C.Want)) << int(C.S) << " at " << C.P.X << "," << C.P.Y;
  }
  // The caption interrupts the line; its text is drawn in the font colour.
  G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
  Repaint(G);
  const TRect Cr = G->GroupViewInfo()->CaptionRect;
  EXPECT_EQ(Cr.Left, 8);
  EXPECT_EQ(Cr.Top, 0);
  int Ink = 0;
  for (int X = Cr.Left; X < Cr.Right; ++X)
    for (int Y = Cr.Top; Y < Cr.Bottom; ++Y) Ink += IsInk(sxtest::PixelAt(G, X, Y));
  // A low bar on purpose: the number of dark pixels varies with font and smoothing, and this only
  // has to show that text was drawn.
  EXPECT_GT(Ink, 5);
  int Line = 0;
  // The row cuts through the letters, and their pixels can have the same colour as the frame. The
  // count is therefore held under half the caption's width and not to zero.
  for (int X = Cr.Left; X < Cr.Right; ++X) Line += sxtest::PixelAt(G, X, Band - 1) == Rgb(clWindowFrame);
  EXPECT_LT(Line, (Cr.Right - Cr.Left) / 2) << "the line does not run under the caption";
  EXPECT_EQ(sxtest::PixelAt(G, Cr.Right + 2, Band - 1), Rgb(clWindowFrame)) << "it goes on after it";
  sxtest::SaveShot(Form.get(), "fields-groupbox");
}

TEST_F(GroupBoxTest, SideAndBottomCaptionsArePaintedWhereTheyAre) {
  for (TcxCaptionAlignment A : {alLeftCenter, alRightBottom, alBottomCenter, alCenterCenter}) {
    SCOPED_TRACE(int(A));
    TTestGroupBox* G = Group(A, "Caption");
    G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
    Repaint(G);
    const TRect Cr = G->GroupViewInfo()->CaptionRect;
    int Ink = 0;
    // Side captions reach a pixel outside the box, so X is clipped to 0..199 before any pixel is
    // read.
    for (int X = std::max(0, Cr.Left); X < std::min(200, Cr.Right); ++X)
      for (int Y = Cr.Top; Y < Cr.Bottom; ++Y) Ink += IsInk(sxtest::PixelAt(G, X, Y));
    EXPECT_GT(Ink, 5);
    sxtest::SaveShot(Form.get(), "fields-groupbox-" + std::to_string(int(A)));
    // Group places each box at the same spot, so this one has to go before the next is made.
    delete G;
  }
}

// The thirteen placements painted with a shadow and a single line: the
// line on the caption's side runs through the caption's middle; a caption
// at the bottom or on the right takes the shadow's place, so there the
// frame reaches the control's edges and no shadow is drawn.
TEST_F(GroupBoxTest, WithAShadowTheFrameRunsThroughEveryCaptionsMiddle) {
  constexpr int W = 200, H = 100;
  for (const auto& C : Placements) {
    SCOPED_TRACE(int(C.A));
    TTestGroupBox* G = Group(C.A, "Caption");
    G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
    G->GetStyle()->SetShadow(true);
    G->GetStyle()->SetColor(clInfoBk);
    Repaint(G);
    const TRect Cr = G->GroupViewInfo()->CaptionRect;
    auto IsFrame = [&](int X, int Y) { return sxtest::PixelAt(G, X, Y) == Rgb(clWindowFrame); };
    // The first frame pixel from a point inward, as a distance along the way.
    auto LineAt = [&](TPoint P, TPoint Step) {
      // Gives up after 30 pixels. The -100 is far from any caption's middle, so a line that was
      // not found fails the comparison instead of passing by chance.
      for (int I = 0; I < 30; ++I, P.X += Step.X, P.Y += Step.Y)
        if (IsFrame(P.X, P.Y)) return Step.X ? P.X : P.Y;
      return -100;
    };
    // These range checks, and the one for the top below, depend on the enum listing its placements
    // side by side; reordering it would send the scans to the wrong edge.
    const bool Bottom = C.A >= alBottomLeft && C.A <= alBottomRight, Right = C.A >= alRightTop && C.A <= alRightBottom;
    const int MidY = (Cr.Top + Cr.Bottom) / 2, MidX = (Cr.Left + Cr.Right) / 2;
    if (C.A != alCenterCenter) {
      // Each scan starts 4 pixels from a corner, short of the 8 where the nearest caption can
      // begin, so it meets the frame line and not the letters.
      const int Line = C.A <= alTopRight ? LineAt({4, 0}, {0, 1})
                       : Bottom          ? LineAt({4, H - 1}, {0, -1})
                       : Right           ? LineAt({W - 1, 4}, {-1, 0})
                                         : LineAt({0, 4}, {1, 0});
      // One pixel of tolerance covers the halving of odd sizes.
      EXPECT_NEAR(Line, IsVerticalCaptionAlignment(C.A) ? MidX : MidY, 1) << "the caption side's line";
    }
    // With a shadow the frame and the region end 3 pixels early, giving 197 x 97; a bottom or
    // right caption brings them back to the full 200 x 100.
    const int S = Bottom || Right ? 0 : 3;
    EXPECT_EQ(G->GroupViewInfo()->Shadow, S == 3);
    EXPECT_EQ(G->GetRegionBounds(), TRect(0, 0, W - S, H - S)) << "the window region keeps the frame";
    // Skipped for right captions, whose line runs through the caption and not along the edge.
    // Otherwise the frame is at X = 196 with the shadow at 199, or at 199 itself when there is no
    // shadow.
    if (!Right) {
      EXPECT_TRUE(IsFrame(W - 1 - S, H / 2)) << "the right line";
      EXPECT_EQ(sxtest::PixelAt(G, W - 1, H / 2), Rgb(S ? clBtnShadow : clWindowFrame));
    }
    if (!Bottom) {
      EXPECT_TRUE(IsFrame(W / 2, H - 1 - S)) << "the bottom line";
      EXPECT_EQ(sxtest::PixelAt(G, W / 2, H - 1), Rgb(S ? clBtnShadow : clWindowFrame));
    }
    sxtest::SaveShot(Form.get(), "fields-groupbox-shadow-" + std::to_string(int(C.A)));
    delete G;
  }
}

TEST_F(GroupBoxTest, TheNativeFrameComesFromTheButtonTheme) {
  // Switched on before the box is made and kept to the end of the test, so that both paintings go
  // through the theme double.
  cxtest::TThemesOn Themes;
  TTestGroupBox* G = Group(alTopLeft, "Native");
  G->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
  G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
  Repaint(G);
  // Takes off the extra pixel of a top caption to get the row where the frame starts. The first
  // probe lies 5 rows below it, inside the frame, and the second 2 rows above.
  const int Half = G->EditViewInfo()->BorderExtents.Top - 1;
  const TColor Frame = cxtest::TTestThemeBinding::PartColor(totButton, 4, 1);
  EXPECT_EQ(sxtest::PixelAt(G, 100, Half + 5), Rgb(Frame)) << "BP_GROUPBOX, enabled";
  EXPECT_NE(sxtest::PixelAt(G, 100, Half - 2), Rgb(Frame)) << "above the frame's top";
  G->SetEnabled(false);
  Repaint(G);
  // The same part with state 2, the disabled one.
  EXPECT_EQ(sxtest::PixelAt(G, 100, Half + 5), Rgb(cxtest::TTestThemeBinding::PartColor(totButton, 4, 2)));
}

// The Office 2003 look draws the themed frame as the native style does,
// when the "Edit" theme is there; otherwise its frame is the plain one.
TEST_F(GroupBoxTest, Office2003TakesTheThemedFrameWhenTheEditThemeIsThere) {
  // A themed frame needs the themes on, the "Edit" theme open, and either the Office look or the
  // native style. Row four has all but the second and must be plain, although the part painted
  // belongs to the button theme.
  const struct {
    bool Themes, EditClosed;
    TcxLookAndFeelKind Kind;
    bool NativeStyle, WantThemed;
  } Cases[] = {
      {true, false, lfOffice11, false, true},
      {true, false, lfFlat, true, true},
      {true, false, lfFlat, false, false},
      {true, true, lfOffice11, false, false},
      {false, false, lfOffice11, false, false},
  };
  const TColor Themed = cxtest::TTestThemeBinding::PartColor(totButton, 4, 1);
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "themes " << C.Themes << ", Edit closed " << C.EditClosed << ", kind "
                                    << int(C.Kind) << ", native " << C.NativeStyle);
    // Lives for one pass only: rows without themes leave it empty, and it ends after the box is
    // deleted, so nothing carries over to the next row.
    std::optional<cxtest::TThemesOn> Themes;
    if (C.Themes) Themes.emplace();
    if (C.EditClosed) {
      // Needs the optional to be filled, so a row may set EditClosed only together with Themes.
      Themes->Binding->Closed.insert(u"Edit");
      NotifyThemeChanged();
    }
    TTestGroupBox* G = Group(alTopLeft, "Office");
    G->GetStyle()->GetLookAndFeel()->SetKind(C.Kind);
    G->GetStyle()->GetLookAndFeel()->SetNativeStyle(C.NativeStyle);
    G->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
    Repaint(G);
    EXPECT_EQ(G->GroupViewInfo()->NativeStyle, C.WantThemed);
    const int Half = G->EditViewInfo()->BorderExtents.Top - 1;
    // Comparing the match with WantThemed checks both directions: the theme colour must be there,
    // or must be absent.
    EXPECT_EQ(sxtest::PixelAt(G, 100, Half + 5) == Rgb(Themed), C.WantThemed) << "BP_GROUPBOX";
    if (C.Kind == lfOffice11 && C.WantThemed) sxtest::SaveShot(Form.get(), "fields-groupbox-office11-themed");
    delete G;
  }
}

TEST_F(GroupBoxTest, AHugeCaptionIsMeasuredAndDrawn) {
  TTestGroupBox* G = Group(alTopCenter, std::string(10000, 'W').c_str());
  Repaint(G);
  // The rectangle may grow far beyond the 200-pixel box; it is not cut to the control's width.
  EXPECT_GT(G->GroupViewInfo()->CaptionRect.Right - G->GroupViewInfo()->CaptionRect.Left, 1000);
  // The turned caption only has to get through measuring and painting; no result is compared.
  G->SetAlignment(alLeftCenter);
  Repaint(G);
}
}  // namespace
