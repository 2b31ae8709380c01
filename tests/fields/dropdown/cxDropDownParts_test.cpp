// The parts of the drop-down family around the open and close cycle: the
// fixed list's selection colours, what the popup takes from its form, the
// themed system panel and the shadowed popup's window shape.
#include "fields/dropdown/DropDownTest.h"

#include "controls/ControlsTestSupport.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "support/TestFiles.h"

namespace {
bool IsHighlighted(TcxCustomEdit* E) {
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(E->EditViewInfo());
  return V && V->Highlighted;
}
}  // namespace

// A focused fixed list is painted in the selection colours, except while
// its list is open or the typed part of an incremental search is what
// shows selected (unless the properties ask to keep the colours then).
TEST_F(DropDownTest, AFocusedFixedListIsPaintedInSelectionColours) {
  Fixed->SetItemIndex(1);
  Focus(Combo);
  EXPECT_FALSE(IsHighlighted(Fixed)) << "not focused";
  Focus(Fixed);
  EXPECT_TRUE(IsHighlighted(Fixed)) << "focused";
  const TRect C = Fixed->EditViewInfo()->ClientRect;
  const COLORREF Highlight = ColorToRGB(clHighlight) & 0xFFFFFF;
  // Right of the text, inside the frame: the highlight fills the text box.
  EXPECT_EQ(ScreenPixel(Fixed, C.Right - 3, C.Top + 3) & 0xFFFFFF, Highlight);
  const TPoint O = Fixed->ClientToScreen({0, 0});
  const TRect Shot{O.X - 4, O.Y - 4, O.X + Fixed->GetWidth() + 4, O.Y + Fixed->GetHeight() + 4};
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-fixed-list-focused.png"), &Shot));

  Open(Fixed);
  ASSERT_TRUE(Fixed->GetDroppedDown());
  EXPECT_FALSE(IsHighlighted(Fixed)) << "the list is open";
  Key(VK_ESCAPE);
  EXPECT_TRUE(IsHighlighted(Fixed)) << "closed again";

  Fixed->SetFindSelection(true);
  EXPECT_FALSE(IsHighlighted(Fixed)) << "the found part shows selected";
  Fixed->GetProperties()->SetFixedListSelection(false);
  Fixed->SetFindSelection(false);
  Fixed->SetFindSelection(true);  // the editor looks again
  EXPECT_TRUE(IsHighlighted(Fixed)) << "asked to keep the colours";
  Fixed->SetFindSelection(false);

  Focus(Combo);
  EXPECT_FALSE(IsHighlighted(Combo)) << "a free-text combo never";
  EXPECT_FALSE(IsHighlighted(Fixed));
}

// No hint pops up over the editor or its text box while the popup is open.
TEST_F(DropDownTest, NoHintShowsOverAnEditorWithItsPopupOpen) {
  TWinControl* Inner = Combo->InnerControl();
  ASSERT_NE(Inner, nullptr);
  EXPECT_EQ(Inner->Perform(CM_HINTSHOW), 0);
  EXPECT_EQ(Combo->Perform(CM_HINTSHOW), 0);
  Open(Combo);
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_NE(Inner->Perform(CM_HINTSHOW), 0) << "the text box";
  EXPECT_NE(Combo->Perform(CM_HINTSHOW), 0) << "the editor";
  Key(VK_ESCAPE);
  EXPECT_EQ(Inner->Perform(CM_HINTSHOW), 0);
}

// The popup copies its form's translucency and see-through colour each
// time it opens.
TEST_F(DropDownTest, ThePopupTakesTheTranslucencyOfItsForm) {
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(200);
  Form->SetTransparentColor(true);
  Form->SetTransparentColorValue(TColor(0xFF00FF));
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_TRUE(W->GetAlphaBlend());
  EXPECT_EQ(W->GetAlphaBlendValue(), 200);
  EXPECT_TRUE(W->GetTransparentColor());
  EXPECT_EQ(W->GetTransparentColorValue(), TColor(0xFF00FF));
  COLORREF SeeThrough = 0;
  BYTE Alpha = 0;
  DWORD Flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(W->Handle(), &SeeThrough, &Alpha, &Flags));
  EXPECT_EQ(Flags, DWORD(LWA_ALPHA | LWA_COLORKEY));
  EXPECT_EQ(Alpha, 200);
  EXPECT_EQ(SeeThrough, RGB(255, 0, 255));
  Key(VK_ESCAPE);

  Form->SetAlphaBlend(false);
  Form->SetTransparentColor(false);
  Open(Combo);
  ASSERT_TRUE(Combo->GetDroppedDown());
  EXPECT_FALSE(GetWindowLongPtrA(W->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  Key(VK_ESCAPE);
}

// A shadowed popup's window is cut to its outline and the shadow strips:
// the corners the shadow leaves do not belong to it, so clicks there reach
// what lies below.
TEST_F(DropDownTest, AShadowedPopupIsShapedToItsOutlineAndShadow) {
  Combo->GetStyle()->SetShadow(true);
  Open(Combo);
  TcxCustomEditPopupWindow* W = Combo->PopupWindow();
  ASSERT_TRUE(Combo->GetDroppedDown());
  ASSERT_TRUE(W->GetShadow());
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(W->Handle(), R), ERROR);
  const int Wd = W->GetWidth(), H = W->GetHeight();
  struct TCase {
    TPoint P;
    bool Inside;
  };
  for (const TCase& C : {TCase{{1, 1}, true}, TCase{{Wd - 1, H - 1}, true}, TCase{{Wd - 2, 1}, false},
                         TCase{{1, H - 2}, false}, TCase{{Wd - 2, 4}, true}, TCase{{4, H - 2}, true}})
    EXPECT_EQ(bool(PtInRegion(R, C.P.X, C.P.Y)), C.Inside) << C.P.X << "," << C.P.Y;
  DeleteObject(R);
  const TPoint Corner = W->ClientToScreen({Wd - 2, 1});
  EXPECT_NE(WindowFromPoint(Corner), W->Handle()) << "the top-right corner is not the popup's";
  Key(VK_ESCAPE);
  // Without the shadow the popup is a plain rectangle again.
  Combo->GetStyle()->SetShadow(false);
  Open(Combo);
  HRGN None = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(W->Handle(), None), ERROR);
  DeleteObject(None);
  Key(VK_ESCAPE);
}

// With visual styles in native style the system panel is as high as the
// themed close button and size box, the close button is the theme's, of
// its size and centred in the panel, and it is drawn in its state.
using EditPopupViewInfoTest = FieldsTest;

TEST_F(EditPopupViewInfoTest, TheThemedSystemPanelDrawsTheThemesCloseButtonAndGrip) {
  cxtest::TThemesOn Themes;
  const int Metric = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  struct TCase {
    bool Native;
    Byte Corner;
  };
  for (const TCase& K : {TCase{true, 3}, TCase{true, 0}, TCase{false, 3}}) {
    SCOPED_TRACE(testing::Message() << "native " << K.Native << ", grip corner " << int(K.Corner));
    TcxCustomEditPopupWindowViewInfo V;
    V.Bounds = {0, 0, 160, 120};
    V.SysPanelStyle = true;
    V.Sizeable = true;
    V.CloseButton = true;
    V.NativeStyle = K.Native;
    V.PopupBorderStyle = TcxEditPopupBorderStyle::epbsSingle;
    V.SizeGripCorner = K.Corner;
    V.CloseButtonState = 2;
    V.Calculate();
    const int Panel = std::max(Metric, 13);  // the test theme's parts are 13 by 13
    EXPECT_EQ(V.SysPanelHeight, Panel);
    const TRect& S = V.SizingRegionBounds;
    const TRect& B = V.CloseButtonRect;
    if (K.Native) {
      EXPECT_EQ(V.CloseButtonThemeState, 2);
      EXPECT_EQ(B.Width(), 13);
      EXPECT_EQ(B.Height(), 13);
      const int Gap = (Panel - 13) / 2;
      EXPECT_EQ(V.GripAtTop() ? B.Top - S.Top : S.Bottom - B.Bottom, Gap) << "centred in the panel";
      EXPECT_EQ(V.SizeGripSizingRect.Width(), std::max(Panel - 2, 15));
    } else {
      EXPECT_EQ(V.CloseButtonThemeState, 0);
      EXPECT_EQ(B.Width(), Panel - 4);
      EXPECT_EQ(S.Bottom - B.Bottom, 2);
    }
    cxtest::TPaintBox Box(160, 120);
    V.DrawContents(Box.Canvas());
    const TColor CloseColor = cxtest::TTestThemeBinding::PartColor(totWindow, 18, 2);
    const TColor GripColor = cxtest::TTestThemeBinding::PartColor(totScrollBar, 10, 1);
    const TPoint BC{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
    const TPoint GC{(V.SizeGripRect.Left + V.SizeGripRect.Right) / 2,
                    (V.SizeGripRect.Top + V.SizeGripRect.Bottom) / 2};
    EXPECT_EQ(Box.Pixel(BC.X, BC.Y) == CloseColor, K.Native);
    EXPECT_EQ(Box.Pixel(GC.X, GC.Y) == GripColor, K.Native);
    if (K.Native && K.Corner == 3) Box.SavePng(sxtest::ShotPath("fields-popup-themed-panel.png"), 3);
  }
}
