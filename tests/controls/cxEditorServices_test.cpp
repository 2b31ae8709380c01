// What the editor family asks of the control foundation: its base control's
// hooks, the virtual look-and-feel answers, the canvas's font height, the
// popup's canvas wrapper, the version flag and the Office 2003 colours.
#include <memory>
#include "ControlsTestSupport.h"
#include "ControlsWindowTest.h"
#include "controls/base/cxControls.h"
#include "controls/base/cxPopupWindow.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "platform/forms/ControlMessages.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/MessageQueue.h"

namespace {

class THookedControl : public TcxControl {
public:
  // FUsesBars gets its value only after the base constructor has run, and a virtual call made from
  // there would not reach this class. The answer of UsesScrollBars therefore counts only for what
  // is done later.
  explicit THookedControl(TComponent* AOwner, bool AUsesBars = true) : TcxControl(AOwner), FUsesBars(AUsesBars) {}
  int ColorChanges = 0, CursorChanges = 0, TextChanges = 0, BackgroundHooks = 0, Wheels = 0;
  int LastDelta = 0;
  TPoint LastPoint;
  bool HandleWheel = true;
  bool EraseBackground = false;
  using TcxControl::GetParentBackground;

protected:
  bool UsesScrollBars() const override { return FUsesBars; }
  bool NeedsBackgroundErase() const override { return EraseBackground; }
  void ColorModified() override { ++ColorChanges; }
  // Unlike the other counting hooks this one calls the base method first, so the base's own
  // handling of the cursor is kept.
  void CursorModified() override {
    TcxControl::CursorModified();
    ++CursorChanges;
  }
  void TextModified() override { ++TextChanges; }
  void ParentBackgroundModified() override { ++BackgroundHooks; }
  // The point is stored as it arrives, so a test can see which coordinates it is in. The result
  // tells the caller whether the wheel was used up here.
  bool DoMouseWheel(TShiftState, int ADelta, TPoint P) override {
    ++Wheels;
    LastDelta = ADelta;
    LastPoint = P;
    return HandleWheel;
  }

private:
  bool FUsesBars;
};

class EditorServicesTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 300, 200);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    ControlsWindowTest::TearDown();
  }
  // The form owns the control, so the pointer is good until TearDown. Pump lets the messages from
  // parenting and placing it be handled before a test starts counting.
  THookedControl* Make(bool AUsesBars = true) {
    auto* C = new THookedControl(Form.get(), AUsesBars);
    C->SetParent(Form.get());
    C->SetBounds(10, 10, 120, 80);
    Pump();
    return C;
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(EditorServicesTest, BarsAndGripAreMadeOnlyForControlsThatUseThem) {
  THookedControl* With = Make(true);
  THookedControl* Without = Make(false);
  ASSERT_NE(With->HScrollBar(), nullptr);
  EXPECT_EQ(With->HScrollBar()->GetParent(), With) << "attached when the window is made";
  EXPECT_TRUE(With->IsOwnScrollPart(With->VScrollBar()));
  EXPECT_TRUE(With->IsOwnScrollPart(With->SizeGrip()));
  // Being a control on the same form is not enough: the parts must belong to this very control.
  EXPECT_FALSE(With->IsOwnScrollPart(Without));
  EXPECT_EQ(Without->HScrollBar(), nullptr);
  EXPECT_EQ(Without->SizeGrip(), nullptr);
  EXPECT_EQ(Without->ControlCount(), 0) << "no internal children at all";
  Without->RefreshScrollBars();  // nothing to refresh, nothing made
  EXPECT_EQ(Without->VScrollBar(), nullptr);
  EXPECT_FALSE(Without->IsOwnScrollPart(nullptr));
}

TEST_F(EditorServicesTest, WindowsOfTheFamilyClipTheirChildren) {
  THookedControl* C = Make();
  // With this style, painting the control leaves out the areas of its child windows, such as the
  // bars.
  EXPECT_NE(GetWindowLongA(C->Handle(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
}

TEST_F(EditorServicesTest, ColourCursorAndTextChangesReachTheirHooks) {
  THookedControl* C = Make();
  C->ColorChanges = 0;  // setting the parent passed the parent's colour on
  C->SetColor(clRed);
  C->SetCursor(crHandPoint);
  C->SetText("x");
  EXPECT_EQ(C->ColorChanges, 1);
  EXPECT_EQ(C->CursorChanges, 1);
  EXPECT_EQ(C->TextChanges, 1);
  C->SetParentBackground(true);
  C->Repaint();
  Pump();
  // A lower limit and not an exact count, since more than one paint may happen.
  EXPECT_GE(C->BackgroundHooks, 1) << "run after painting while the parent's background is taken";
}

TEST_F(EditorServicesTest, BackgroundIsErasedOnlyWhenTheControlAsks) {
  THookedControl* C = Make();
  C->SetColor(clRed);
  for (bool Erase : {false, true}) {
    SCOPED_TRACE(Erase);
    C->EraseBackground = Erase;
    // A fresh green box for each round. Colours are stored blue, green, red from the high byte
    // down, so 0x0000FF is the control's red, and a pixel still green means that nothing was
    // erased.
    cxtest::TPaintBox Box(4, 4, TColor(0x00FF00));
    SendMessageA(C->Handle(), WM_ERASEBKGND, WPARAM(Box.Canvas()->GetDC()), 0);
    EXPECT_EQ(Box.Pixel(1, 1), Erase ? TColor(0x0000FF) : TColor(0x00FF00));
  }
}

TEST_F(EditorServicesTest, TheWheelGoesToDoMouseWheelFirst) {
  THookedControl* C = Make();
  const TPoint S = C->ClientToScreen({5, 6});
  // The delta travels as an unsigned high word, and the hook must get it back as -120 with its
  // sign. The position in a wheel message is in screen coordinates and is passed on unconverted.
  LRESULT R = SendMessageA(C->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WORD(-120)), MAKELPARAM(S.X, S.Y));
  EXPECT_EQ(C->Wheels, 1);
  EXPECT_EQ(C->LastDelta, -120);
  EXPECT_EQ(C->LastPoint, S);
  EXPECT_EQ(R, 1);
  C->HandleWheel = false;
  R = SendMessageA(C->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(S.X, S.Y));
  // A hook that declines the wheel is still asked, so the count goes up although the result was
  // false.
  EXPECT_EQ(C->Wheels, 2);
}

TEST_F(EditorServicesTest, CanReceiveFocusNeedsAnEnabledVisibleControlOnAFocusableForm) {
  THookedControl* C = Make();
  EXPECT_TRUE(C->CanReceiveFocus());
  C->SetEnabled(false);
  EXPECT_FALSE(C->CanReceiveFocus());
  C->SetEnabled(true);
  C->SetVisible(false);
  EXPECT_FALSE(C->CanReceiveFocus());
  C->SetVisible(true);
  // The control itself is enabled and visible again by now, so the form alone is the reason for
  // the refusal.
  Form->SetEnabled(false);
  EXPECT_FALSE(C->CanReceiveFocus()) << "a disabled form";
  Form->SetEnabled(true);
}

// Answers fixed values whatever is stored, which separates code that calls the virtual getters
// from code that reads the stored setting.
class TFixedKindLookAndFeel : public TcxLookAndFeel {
public:
  TFixedKindLookAndFeel() : TcxLookAndFeel(nullptr) {}
  TcxLookAndFeelKind GetKind() const override { return lfOffice11; }
  bool GetNativeStyle() const override { return false; }
};

TEST(cxLookAndFeelVirtuals, AnOverriddenKindChoosesThePainter) {
  TFixedKindLookAndFeel L;
  // Stores a kind that differs from the overridden answer. A painter picked from the stored value
  // would be the flat one, and the next check would fail.
  L.SetKind(lfFlat);
  EXPECT_EQ(L.GetActivePainter(), TcxOffice11LookAndFeelPainter::Instance());
  TcxLookAndFeel* Base = &L;
  EXPECT_EQ(Base->GetKind(), lfOffice11);
}

TEST(cxCanvas, MeasureFontHeightSelectsTheFontAndMeasuresQq) {
  cxtest::TPaintBox Box(8, 8);
  TFont Small, Large;
  Small.SetSize(8);
  Large.SetSize(24);
  const int HSmall = Box.Canvas()->MeasureFontHeight(&Small);
  // Works only because measuring leaves the font selected: TextHeight uses the canvas's current
  // font, which must now be the small one.
  EXPECT_EQ(HSmall, Box.Canvas()->TextHeight("Qq"));
  EXPECT_EQ(Box.Canvas()->GetFont()->GetSize(), 8);
  // Compared and not given as a number, since the pixel height depends on the font installed and
  // the screen resolution.
  EXPECT_GT(Box.Canvas()->MeasureFontHeight(&Large), HSmall);
}

TEST_F(EditorServicesTest, PopupWindowHasACanvasWrapperOverItsOwnWindow) {
  auto P = std::make_unique<TcxPopupWindow>();
  ASSERT_NE(P->GetCxCanvas(), nullptr);
  // The cast yields null for a plain canvas, so this also proves that the wrapped canvas is one
  // bound to a control.
  auto* CC = dynamic_cast<TControlCanvas*>(P->GetCxCanvas()->Canvas());
  ASSERT_NE(CC, nullptr);
  EXPECT_EQ(CC->GetControl(), P.get());
}

TEST(cxThemes, TheLayerReportsWindowsXP) { EXPECT_TRUE(IsWinXPOrNewer()); }

TEST(Office11Colours, SelectedBorderIsTheHighlightWithoutLunaAndTheSchemeColourWithIt) {
  // The colours are worked out when the scheme is loaded, so each change of theme state has to be
  // followed by a reload before they are read.
  ReloadOffice11Scheme();
  EXPECT_EQ(Office11SelectedBorderColor(), clHighlight);
  EXPECT_EQ(Office11ButtonNormalFaceColor(), clBtnFace);
  {
    // Themes count as on only while this object lives. The block ends before the last reload,
    // which therefore brings back the plain colours for the tests that follow.
    cxtest::TThemesOn Themes;
    ReloadOffice11Scheme();
    // In this byte order 0x800000 is a dark blue, a colour of the scheme itself and no longer the
    // system highlight.
    EXPECT_EQ(Office11SelectedBorderColor(), TColor(0x800000));
    EXPECT_NE(Office11ButtonHotColor1(), Office11ButtonPressedColor1());
    EXPECT_EQ(Office11ButtonHotColor1(), Office11SchemeEntry(22));
  }
  ReloadOffice11Scheme();
}

}  // namespace
