// The container through the demonstration form: focus and keys, the hot
// state by the mouse, the disabled style, border extents, the shadow and
// the window region, and the borders as painted.
#include "fields/FieldsTestSupport.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Window.h"

namespace {
using BS = TcxContainerBorderStyle;

bool Hot(TcxContainer* C) { return (C->ViewInfo()->ContainerState & cxcs::Hot) != 0; }

TEST_F(FieldsDemoTest, FocusGoesToTheInnerControlAndTabLeavesIt) {
  TcxDemoContainer* Host = Box("EditHost");
  ASSERT_NE(Host->Edit(), nullptr);
  Host->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), Host->Edit()->Handle()) << "the container hands the focus on";
  EXPECT_TRUE(Host->Focused());
  EXPECT_TRUE(Host->ViewInfo()->ContainerState & cxcs::Focused);
  sxtest::Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), Box("Transparent")->Handle()) << "Tab goes to the next control";
  EXPECT_FALSE(Host->ViewInfo()->ContainerState & cxcs::Focused);
  sxtest::Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);
  Pump();
  EXPECT_EQ(GetFocus(), Host->Edit()->Handle()) << "Shift+Tab comes back into the inner control";
  sxtest::Key(VK_TAB, /*Ctrl=*/false, /*Shift=*/true);
  Pump();
  EXPECT_EQ(GetFocus(), Box("Shadowed")->Handle());
}

TEST_F(FieldsDemoTest, KeysOfTheContainerGoToTheInnerControl) {
  TcxDemoContainer* Host = Box("EditHost");
  Host->SetFocus();
  Pump();
  sxtest::Type("ab");
  Pump();
  EXPECT_EQ(Host->Edit()->GetText(), "ab");
  SendMessageA(Host->Handle(), WM_CHAR, 'c', 0);
  EXPECT_EQ(Host->Edit()->GetText(), "abc") << "a character sent to the container reaches the EDIT";
}

TEST_F(FieldsDemoTest, TheMouseMakesAContainerHotOnlyWithNothingHeld) {
  TcxDemoContainer* C = Box("BorderSingle");
  MouseAway();
  ASSERT_FALSE(Hot(C));
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_TRUE(Hot(C));
  EXPECT_EQ(C->ActiveStyle(), C->Styles()->Hot());
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsThick) << "a single border becomes thick while hot";
  MouseAway();
  EXPECT_FALSE(Hot(C)) << "leaving the hot area returns it to normal";
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsSingle);

  D().KeyDown(VK_SHIFT);
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_FALSE(Hot(C)) << "not with a key held";
  D().KeyUp(VK_SHIFT);
  MouseAway();
  const TPoint Out = Form->ClientToScreen({4, 150});
  D().MouseDown(Out.X, Out.Y);
  Pump();
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_FALSE(Hot(C)) << "not with a button held";
  D().MouseUp(Out.X, Out.Y);
  Pump();
}

TEST_F(FieldsDemoTest, ADisabledContainerUsesTheDisabledStyleAndIsNeverHot) {
  TcxDemoContainer* C = Box("Disabled");
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_EQ(C->ViewInfo()->ContainerState, cxcs::Disabled);
  EXPECT_EQ(C->ActiveStyle(), C->Styles()->Disabled());
  EXPECT_EQ(C->ViewInfo()->BorderColor, clBtnShadow);
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clBtnFace);
  C->SetEnabled(true);
  Pump();
  EXPECT_EQ(C->ActiveStyle() == C->Styles()->Disabled(), false);
}

TEST_F(FieldsDemoTest, BorderExtentsAndClientRectangles) {
  struct TCase {
    const char* Name;
    TRect Margins;
  } const Cases[] = {
      {"BorderNone", {0, 0, 0, 0}},      {"BorderSingle", {1, 1, 1, 1}}, {"BorderThick", {2, 2, 2, 2}},
      {"Border3D", {2, 2, 2, 2}},        {"BorderFlat", {2, 2, 2, 2}},   {"BorderUltraFlat", {1, 1, 1, 1}},
      {"Transparent", {2, 2, 2, 2}},     {"Shadowed", {1, 1, 4, 4}},
  };
  MouseAway();
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TcxDemoContainer* C = Box(T.Name);
    TRect M;
    C->GetBorderExtent(M);
    EXPECT_EQ(M, T.Margins);
    const TRect& M0 = T.Margins;
    EXPECT_EQ(C->ViewInfo()->ClientRect, (TRect{M0.Left, M0.Top, C->GetWidth() - M0.Right, C->GetHeight() - M0.Bottom}));
  }
  TcxDemoContainer* Host = Box("EditHost");
  EXPECT_EQ(Host->Edit()->BoundsRect(), Host->ViewInfo()->ClientRect) << "the inner control fills the client";
}

TEST_F(FieldsDemoTest, TheShadowIsOutsideTheHotAreaAndTheRegionLacksItsCorners) {
  TcxDemoContainer* C = Box("Shadowed");
  const int W = C->GetWidth(), H = C->GetHeight();
  EXPECT_EQ(C->GetHotTrackArea(), (TRect{0, 0, W - 3, H - 3}));
  sxtest::HoverAt(C, W - 2, H / 2);
  Pump();
  EXPECT_FALSE(Hot(C)) << "over the shadow";
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(C->Handle(), Rgn), ERROR);
  const struct {
    TPoint P;
    bool In;
  } Points[] = {{{0, 0}, true},          {{W - 4, H - 4}, true}, {{W - 1, H - 1}, true},  {{W - 1, 3}, true},
                {{W - 1, 2}, false},     {{W - 3, 0}, false},    {{2, H - 1}, false},     {{0, H - 3}, false},
                {{3, H - 1}, true}};
  for (const auto& T : Points) EXPECT_EQ(PtInRegion(Rgn, T.P.X, T.P.Y) != FALSE, T.In) << T.P.X << "," << T.P.Y;
  DeleteObject(Rgn);
}

TEST_F(FieldsDemoTest, AControllerGivesItsValuesToLinkedContainers) {
  TcxDemoContainer* C = Box("Controlled");
  MouseAway();
  EXPECT_EQ(C->Styles()->Normal()->GetStyleController(), Form->FindComponent("Controller"));
  EXPECT_EQ(C->ViewInfo()->BorderStyle, BS::cbsThick);
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clInfoBk);
  EXPECT_EQ(C->ViewInfo()->BorderColor, clNavy);
  sxtest::HoverAt(C, 20, 10);
  Pump();
  EXPECT_EQ(C->ViewInfo()->BorderColor, clRed) << "the controller's hot style";
}

TEST_F(FieldsDemoTest, SettingColorOnTheControlAssignsItInTheNormalStyle) {
  TcxDemoContainer* C = Box("BorderSingle");
  C->SetColor(clAqua);
  EXPECT_TRUE(C->Styles()->Normal()->IsOwnValueAssigned(cxsv::Color));
  EXPECT_EQ(C->Styles()->Normal()->GetColor(), clAqua);
  Form->SetColor(clYellow);
  Pump();
  EXPECT_EQ(C->ViewInfo()->BackgroundColor, clAqua) << "a parent colour change does not override it";
}

}  // namespace
