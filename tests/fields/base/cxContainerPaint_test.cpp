// The borders as painted on the demonstration form, at chosen pixels: each
// border style, each look-and-feel kind's default, the hot and disabled
// states, the shadow, and a native-style container through the theme double.
#include "controls/ControlsTestSupport.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "fields/FieldsTestSupport.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Window.h"

namespace {
// Checks container borders by reading single pixels back from the shown demonstration form. Each
// test brings named containers into a state (at rest, under the mouse, or drawn natively), has
// them painted, and compares pixels with the expected colours, which this function turns from
// system colours into plain RGB. The mouse position is shared state: it is moved away before
// pixels at rest are read, because a container under it paints its hot border.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }

struct TPixelCase {
  const char* Name;
  TPoint P;  // negative coordinates count from the right or bottom edge
  TColor Want;
  const char* Why;
};

// With a width of 100, X = -1 reads column 99, the last one, and X = 0 the first.
COLORREF PixelOf(TControl* C, TPoint P) {
  const int X = P.X < 0 ? C->GetWidth() + P.X : P.X, Y = P.Y < 0 ? C->GetHeight() + P.Y : P.Y;
  return sxtest::PixelAt(C, X, Y);
}

TEST_F(FieldsDemoTest, BorderStylesPaintAtChosenPixels) {
  MouseAway();
  Form->Repaint();
  Pump();
  // Neighbouring points pin down a frame's thickness: BorderThick has the frame colour at 1,1 and
  // the background at 2,2, so its frame is exactly two pixels there.
  const TPixelCase Cases[] = {
      {"BorderSingle", {0, 0}, clWindowFrame, "a one-pixel frame"},
      {"BorderSingle", {1, 1}, clWindow, "the background inside it"},
      {"BorderSingle", {-1, -1}, clWindowFrame, "on all four sides"},
      {"BorderThick", {1, 1}, clWindowFrame, "two pixels"},
      {"BorderThick", {2, 2}, clWindow, ""},
      {"BorderNone", {0, 0}, clWindow, "no border at all"},
      {"BorderUltraFlat", {0, 0}, clBtnShadow, "ultra-flat at rest: the shadow colour"},
      {"BorderUltraFlat", {1, 1}, clWindow, "one pixel wide"},
      {"BorderOffice11", {0, 0}, clBtnShadow, "Office 2003 at rest too"},
      {"Border3D", {2, 2}, clWindow, "two pixels of edge"},
      {"BorderFlat", {2, 2}, clWindow, "two pixels of edge"},
      {"BorderFlat", {1, 1}, clBtnFace, "the flat border's inner frame"},
      {"Disabled", {0, 0}, clBtnShadow, "the disabled style's border"},
      {"Disabled", {5, 5}, clBtnFace, "and background"},
      {"Shadowed", {-2, -2}, clBtnShadow, "the shadow at the bottom right"},
      {"Shadowed", {-4, -4}, clWindowFrame, "the frame inside it"},
      {"Controlled", {1, 1}, clNavy, "the controller's thick navy border"},
      {"Controlled", {4, 4}, clInfoBk, "and its colour"},
      {"Behind", {0, 0}, clRed, "a transparent border wider than no border shows the background"},
      {"Behind", {1, 1}, clRed, ""},
  };
  for (const TPixelCase& T : Cases) {
    SCOPED_TRACE(std::string(T.Name) + " " + T.Why);
    EXPECT_EQ(PixelOf(Box(T.Name), T.P), Rgb(T.Want)) << T.P.X << "," << T.P.Y;
  }
  sxtest::SaveShot(Form.get(), "fields-demo");
}

TEST_F(FieldsDemoTest, HotBordersTakeTheHighlightOfTheirKind) {
  const struct {
    const char* Name;
    TColor Hot;
  } Cases[] = {{"BorderUltraFlat", clHighlight}, {"BorderOffice11", Office11SelectedBorderColor()},
               {"BorderSingle", clWindowFrame}};
  for (const auto& T : Cases) {
    SCOPED_TRACE(T.Name);
    // Each case starts from rest, with the previous container no longer hot.
    MouseAway();
    TcxDemoContainer* C = Box(T.Name);
    sxtest::HoverAt(C, 30, 10);
    Pump();
    C->Repaint();
    Pump();
    EXPECT_EQ(sxtest::PixelAt(C, 0, 0), Rgb(T.Hot));
  }
  TcxDemoContainer* S = Box("BorderSingle");
  // The corner pixel has the same colour at rest and hot for this style, so the second pixel in is
  // what proves the change. It relies on BorderSingle being the last case, with the mouse still
  // over it.
  EXPECT_EQ(sxtest::PixelAt(S, 1, 1), Rgb(clWindowFrame)) << "single becomes thick while hot";
}

TEST_F(FieldsDemoTest, ANativeContainerDrawsItsFrameInTheThemeColour) {
  cxtest::TThemesOn Themes;
  Themes.Binding->AnswerMetrics = true;
  TcxDemoContainer* C = Box("BorderSingle");
  C->Styles()->Normal()->GetLookAndFeel()->SetNativeStyle(true);
  MouseAway();
  C->Repaint();
  Pump();
  // Shows that the view info took up native style, before any pixel is judged by it.
  EXPECT_TRUE(C->ViewInfo()->NativeStyle);
  const TColor Frame = cxtest::TTestThemeBinding::ThemeColor(2, 1, 3801);
  // The theme double's colour is compared as it is, without passing through Rgb.
  EXPECT_EQ(sxtest::PixelAt(C, 0, 0), COLORREF(Frame)) << "the combo box class's border colour";
  EXPECT_EQ(sxtest::PixelAt(C, 3, 4), Rgb(clWindow)) << "inside the theme's content rectangle";
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first. It
  // stays the test's own, to be deleted after the check.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(C->Handle(), R), ERROR) << "a native container with a border has no region";
  DeleteObject(R);
  C->Styles()->Normal()->GetLookAndFeel()->SetNativeStyle(false);
  Pump();
  R = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(C->Handle(), R), ERROR) << "and gets one back without native style";
  DeleteObject(R);
}

}  // namespace
