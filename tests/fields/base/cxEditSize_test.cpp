// Measuring an editor for its value (borders, buttons, content, a
// requested width, the control's constraints), the automatic size that
// follows it and the stored Height and Width; the six background kinds and
// the custom drawing events, with a transparent editor that shows what lies
// behind it.
#include <memory>
#include "controls/ControlsTestSupport.h"
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/ObjectText.h"

namespace {

class EditSizeTest : public FieldsDemoTest {
protected:
  // Gives an editor a plain single border without the transparent one, so the tests can count the
  // borders as 2 in each direction. The bounds of 120 by 30 are the starting size that later
  // checks compare with.
  TcxDemoEdit* Make(int Top, bool AInplace = false) {
    auto* E = new TcxDemoEdit(Form.get(), AInplace);
    E->SetParent(Form.get());
    E->SetBounds(8, Top, 120, 30);
    E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebsSingle);
    E->GetStyle()->SetTransparentBorder(false);
    Pump();
    return E;
  }
  // Measures with the editor's own visible font on the shared screen canvas, so the expected sizes
  // follow the fonts of the machine instead of fixed numbers.
  int TextHeight(TcxDemoEdit* E) {
    TcxCanvas* C = GetContainerScreenCanvas();
    C->AssignFont(E->GetStyle()->GetVisibleFont());
    return C->TextHeight("Zg");
  }
  int TextWidth(TcxDemoEdit* E, const char* S) {
    TcxCanvas* C = GetContainerScreenCanvas();
    C->AssignFont(E->GetStyle()->GetVisibleFont());
    return C->TextWidth(S);
  }
};

TEST_F(EditSizeTest, TheMeasuredSizeIsBordersButtonsAndContent) {
  TcxDemoEdit* E = Make(200);
  TcxCustomEditProperties* P = E->GetProperties();
  auto* Style = E->GetStyle();
  TcxCanvas* C = GetContainerScreenCanvas();
  // A width of -1 asks for the natural size; another value is a requested width.
  auto Measure = [&](int AWidth) {
    TcxEditSizeProperties SP;
    SP.Width = AWidth;
    TSize S{0, 0};
    GetEditValueSize(P, C, Style, false, Variant("Wide text"), SP, S);
    return S;
  };
  // A single border (1 on each side) and the text margins (3, 4).
  const TSize Free = Measure(-1);
  EXPECT_EQ(Free.cx, 2 + TextWidth(E, "Wide text") + 3);
  EXPECT_EQ(Free.cy, 2 + TextHeight(E) + 4);
  EXPECT_EQ(Measure(80).cx, Free.cx) << "a requested width leaves the content measured";
  EXPECT_EQ(Measure(1).cx, 1) << "one smaller than the borders is the answer";

  TcxEditButton* B = P->GetButtons()->AddButton();
  B->SetKind(TcxEditButtonKind::bkEllipsis);
  const TSize WithButton = Measure(-1);
  EXPECT_EQ(WithButton.cx, Free.cx + GetSystemMetrics(SM_CYHSCROLL)) << "the button adds its width";
  EXPECT_EQ(WithButton.cy, Free.cy);

  // A glyph taller than the text sets the least content height.
  B->SetKind(TcxEditButtonKind::bkGlyph);
  B->GetGlyph()->SetSize(8, 40);
  const TSize Tall = Measure(-1);
  // The glyph's 40 outweighs the text height, so the total is 44 and no longer depends on the
  // font.
  EXPECT_EQ(Tall.cy, 40 + 2 + 2) << "glyph, button area and the content offset of the button style";

  // Buttons only: the buttons share the whole measuring width, however wide.
  P->ButtonsLayout = TcxEditButtonsLayout::eblButtonsOnly;
  // With the glyph button there are now four, three of them as wide as the largest container
  // extent. Their plain sum would be over three times the limit; the result must stay within one
  // extent plus the two border pixels.
  for (int I = 0; I < 3; ++I) P->GetButtons()->AddButton()->SetWidth(cxMaxContainerExtent);
  const TSize Only = Measure(-1);
  EXPECT_GT(Only.cx, 0);
  EXPECT_LE(Only.cx, cxMaxContainerExtent + 2);
}

TEST_F(EditSizeTest, AutoSizeFollowsTheValueUnlessAlignedOrInPlace) {
  TcxDemoEdit* E = Make(200);
  E->SetEditValue(Variant("abc"));
  E->SetAutoSize(true);
  Pump();
  const int Measured = 2 + TextHeight(E) + 4;
  EXPECT_EQ(E->GetHeight(), Measured);
  EXPECT_EQ(E->GetWidth(), 120) << "the width follows only with buttons auto width";
  E->GetProperties()->ButtonsLayout = TcxEditButtonsLayout::eblButtonsAutoWidth;
  // The layout has just changed, and setting the bounds again asks for a width of 120. Automatic
  // sizing must override that with the measured width of "abc".
  E->SetBounds(8, 200, 120, 30);
  Pump();
  EXPECT_EQ(E->GetWidth(), 2 + TextWidth(E, "abc") + 3);
  EXPECT_EQ(E->GetHeight(), Measured);

  TcxDemoEdit* Client = Make(240);
  Client->SetAutoSize(true);
  Client->SetAlign(alClient);
  Pump();
  EXPECT_EQ(Client->GetHeight(), Form->GetClientRect().Bottom) << "aligned to the client: not measured";

  // An in-place editor keeps its 30 pixels although automatic size is switched on, because
  // IsAutoSizeActive denies it.
  TcxDemoEdit* Inplace = Make(240, /*AInplace=*/true);
  Inplace->SetAutoSize(true);
  EXPECT_FALSE(Inplace->IsAutoSizeActive());
  EXPECT_EQ(Inplace->GetHeight(), 30);
}

TEST_F(EditSizeTest, HeightAndWidthAreStoredOnlyWhenTheyDoNotFollowTheValue) {
  TcxDemoEdit* E = Make(200);
  E->SetName("Sized");
  struct TCase {
    bool AutoSize;
    TcxEditButtonsLayout Layout;
    bool Height, Width;
  };
  // A dimension that follows the value is left out of the text. Automatic size alone drops the
  // height; together with the auto width layout it drops the width as well.
  const TCase Cases[] = {{false, TcxEditButtonsLayout::eblNormal, true, true},
                         {true, TcxEditButtonsLayout::eblNormal, false, true},
                         {true, TcxEditButtonsLayout::eblButtonsAutoWidth, false, false}};
  for (const TCase& T : Cases) {
    E->GetProperties()->ButtonsLayout = T.Layout;
    E->SetAutoSize(T.AutoSize);
    const AnsiString Text = ComponentToText(E);
    EXPECT_EQ(Text.find("Height =") != AnsiString::npos, T.Height) << Text;
    EXPECT_EQ(Text.find("Width =") != AnsiString::npos, T.Width) << Text;
  }
}

// --- backgrounds

class TNativeBackgroundEdit : public TcxDemoEdit {
public:
  using TcxDemoEdit::TcxDemoEdit;
  bool IsNativeBackground() const override { return true; }
};

TEST_F(EditSizeTest, TheBackgroundKindFollowsPlaceTransparencyAndStyle) {
  using K = TcxEditBackgroundKind;
  struct TCase {
    bool Inplace, Transparent, CustomDone, Native, NativeBackground;
    K Want;
  };
  // In place, a handler that finishes the drawing gives bkCustom; otherwise transparency chooses
  // between none and solid. Outside, a native style asks the editor about its background: a native
  // one shows the themed parent, and without one the result is solid.
  const TCase Cases[] = {
      {true, false, true, false, false, K::bkCustom},
      {true, true, false, false, false, K::bkNone},
      {true, false, false, false, false, K::bkSolid},
      {false, true, false, false, false, K::bkParentBackground},
      {false, false, false, false, false, K::bkEditorBackground},
      {false, false, false, true, true, K::bkThemedParentBackground},
      {false, false, false, true, false, K::bkSolid},
  };
  struct THost : TObject {
    bool Done = false;
    void Draw(TObject*, TcxCanvas*, bool& ADone) { ADone = Done; }
  } Host;
  for (const TCase& T : Cases) {
    SCOPED_TRACE(::testing::Message() << T.Inplace << T.Transparent << T.CustomDone << T.Native
                                      << T.NativeBackground);
    // Has neither owner nor parent; it serves to answer IsNativeBackground, and the view info
    // points to it just in the row that needs that answer.
    TNativeBackgroundEdit Probe(nullptr, false);
    TcxCustomEditViewInfo V;
    V.IsInplace = T.Inplace;
    V.Transparent = T.Transparent;
    V.NativeStyle = T.Native;
    V.Edit = T.NativeBackground ? &Probe : nullptr;
    Host.Done = T.CustomDone;
    // The handler is installed in all rows, so its Done answer, not its presence, decides the
    // custom kind.
    V.OnCustomDrawBackground = TcxEditDrawBackgroundEvent(&Host, &THost::Draw);
    EXPECT_EQ(V.GetBackgroundKind(), T.Want);
    // Solid and editor backgrounds cover what lies behind; the other four kinds count as
    // transparent.
    const bool Clear = T.Want != K::bkEditorBackground && T.Want != K::bkSolid;
    EXPECT_EQ(V.IsBackgroundTransparent(), Clear);
  }
}

TEST_F(EditSizeTest, ATransparentEditorShowsTheSiblingBelowIt) {
  auto* Below = new TPanel(Form.get());
  Below->SetParent(Form.get());
  Below->SetBounds(8, 248, 40, 28);  // below the demonstration's own rows
  Below->SetBevelOuter(bvNone);
  Below->SetColor(clRed);
  // Made after the panel, so it lies above it. The panel spans x 8 to 48 and the editor x 8 to
  // 128. The editor's pixel (10, 10) is therefore over the panel, and (80, 10), at x 88 on the
  // form, is over the form itself.
  TcxDemoEdit* E = Make(250);
  E->SetHeight(24);
  E->SetTransparent(true);
  // Moves the mouse off so that no hover state colours the pixels read below.
  MouseAway();
  Form->Repaint();
  Pump();
  EXPECT_EQ(sxtest::PixelAt(E, 10, 10), ColorToRGB(clRed)) << "the sibling underneath";
  EXPECT_EQ(sxtest::PixelAt(E, 80, 10), ColorToRGB(clBtnFace)) << "the form beside it";
  EXPECT_EQ(sxtest::PixelAt(E, 0, 10), ColorToRGB(clWindowFrame)) << "the border is drawn over it";
  E->SetTransparent(false);
  Form->Repaint();
  Pump();
  EXPECT_EQ(sxtest::PixelAt(E, 10, 10), ColorToRGB(clWindow));
  sxtest::SaveShot(Form.get(), "fields-transparent");
}

TEST_F(EditSizeTest, CustomDrawingOfAButtonAndItsBackgroundReplacesTheirs) {
  struct TPainter : TObject {
    bool Done = true;
    int Calls = 0;
    void Button(TObject*, TcxCanvas* C, int, bool& D) {
      ++Calls;
      if (!Done) return;
      // Fills far more than the button on purpose. The pixel 3 to the left of the button must keep
      // the window colour, which shows that the canvas is clipped while the handler draws.
      C->FillRect({0, 0, 1000, 1000}, clLime);
      D = true;
    }
    void Background(TObject*, TcxCanvas* C, const TRect& R, int, bool& D) {
      C->FillRect(R, clYellow);
      D = true;
    }
  } Painter;
  TcxDemoEdit* E = Make(200);
  E->GetStyle()->SetButtonStyle(TcxEditButtonStyle::btsFlat);
  E->GetProperties()->GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkText);
  MouseAway();
  Pump();
  TcxCustomEditViewInfo* V = E->EditViewInfo();
  ASSERT_EQ(V->ButtonCount(), 1);
  const TRect B = V->Button(0).Bounds;
  const TPoint Mid{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  V->OnCustomDrawButton = TcxEditDrawButtonEvent(&Painter, &TPainter::Button);
  E->Repaint();
  Pump();
  EXPECT_EQ(sxtest::PixelAt(E, Mid.X, Mid.Y), ColorToRGB(clLime));
  EXPECT_EQ(sxtest::PixelAt(E, B.Left - 3, Mid.Y), ColorToRGB(clWindow)) << "clipped to the button";
  // The button handler is still called but now leaves its flag unset, so the normal drawing goes
  // on and reaches the background handler, which paints the face yellow.
  Painter.Done = false;
  V->OnCustomDrawButtonBackground = TcxEditDrawButtonBackgroundEvent(&Painter, &TPainter::Background);
  E->Repaint();
  Pump();
  EXPECT_EQ(sxtest::PixelAt(E, Mid.X, Mid.Y), ColorToRGB(clYellow)) << "the border drawn, the face by the handler";
  // One call at least comes from each of the two repaints; a window may be painted more often, so
  // the check is a lower bound.
  EXPECT_GE(Painter.Calls, 2);
}

}  // namespace
