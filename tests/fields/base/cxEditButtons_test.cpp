// The editor's buttons: their settings and the edit style's button values,
// the layout as a table of rectangles, the events of the mouse and the
// keys (press, drag out, release, double click, Alt+accelerator, the click
// key), each button style per state at chosen pixels, the themed buttons
// through the theme double, and the round trip through a description.
#include <memory>
#include <string>
#include <vector>
#include "controls/ControlsTestSupport.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/SysMetrics.h"

namespace {
using BTS = TcxEditButtonStyle;
using Log = std::vector<std::string>;
// Turns a system colour such as clBtnFace into the actual RGB value, which is what a pixel read
// from the screen can be compared with.
COLORREF Rgb(TColor C) { return ColorToRGB(C); }

class EditButtonsTest : public FieldsDemoTest {
protected:
  TcxDemoEdit* Editor(const char* Name) { return sxtest::Named<TcxDemoEdit>(Form.get(), Name); }
  // The new editor belongs to the form and starts without buttons. A test adds them and then pumps
  // before it reads the view info.
  TcxDemoEdit* MakeEdit(int Width = 200) {
    auto* E = new TcxDemoEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(8, 200, Width, 24);
    E->GetStyle()->SetTransparentBorder(false);
    Pump();
    return E;
  }
  // Works in the editor's own coordinates, as the mouse helpers expect. The index counts the
  // buttons in the view info, where hidden ones are left out, so it can differ from the index in
  // the collection.
  TPoint Centre(TcxDemoEdit* E, int AIndex) {
    const TRect& R = E->EditViewInfo()->Button(AIndex).Bounds;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void Repaint(TControl* C) {
    C->Repaint();
    Pump();
  }
};

TEST_F(EditButtonsTest, ButtonsAndEditStyleValuesKeepTheirRules) {
  TcxEditButtons Buttons(nullptr);
  TcxEditButton* A = Buttons.AddButton();
  EXPECT_EQ(A->GetKind(), TcxEditButtonKind::bkDown);
  EXPECT_TRUE(A->GetEnabled() && A->GetVisible() && A->GetStretchable());
  EXPECT_EQ(A->GetWidth(), 0);
  EXPECT_EQ(A->GetTextColor(), clBtnText);
  TcxEditButton* B = Buttons.AddButton();
  // Setting the second button as default takes the mark away from the first.
  A->SetDefault(true);
  B->SetDefault(true);
  EXPECT_FALSE(A->GetDefault()) << "one default button at most";
  const struct {
    // A single ampersand marks the accelerator and is dropped from the visible caption, while a
    // doubled one stands for one literal ampersand.
    const char* Caption;
    const char* Visible;
  } Captions[] = {{"&Open", "Open"}, {"a&&b", "a&b"}, {"Plain", "Plain"}};
  for (const auto& C : Captions) {
    A->SetCaption(C.Caption);
    EXPECT_EQ(A->VisibleCaption(), C.Visible) << C.Caption;
  }
  A->SetWidth(-1);
  // Has no effect: once the width is negative, a later positive width is not taken.
  A->SetWidth(20);
  EXPECT_EQ(A->GetWidth(), -1) << "a negative width stays";

  TcxDemoEdit* E = MakeEdit();
  TcxEditStyle* Hot = E->GetStyleHot();
  EXPECT_EQ(Hot->GetButtonStyle(), BTS::btsDefault);
  E->GetStyle()->SetButtonStyle(BTS::btsFlat);
  EXPECT_EQ(Hot->GetButtonStyle(), BTS::btsFlat) << "the hot style reads the normal style's";
  // An assigned value belongs to its own state. The hot style stops following the normal one,
  // which keeps btsFlat.
  Hot->SetButtonStyle(BTS::bts3D);
  EXPECT_EQ(Hot->GetButtonStyle(), BTS::bts3D);
  EXPECT_EQ(E->GetStyle()->GetButtonStyle(), BTS::btsFlat) << "the button style stays in its state";
  // Set through the hot style but read back from the normal one: unlike the button style, the
  // transparency has a single place for the states.
  Hot->SetButtonTransparency(TcxEditButtonTransparency::ebtAlways);
  EXPECT_EQ(E->GetStyle()->GetButtonTransparency(), TcxEditButtonTransparency::ebtAlways)
      << "the transparency lives in the normal style";
  // The 14 style values have the indexes 0 to 13, so 13 is the last name and 14 gives an empty
  // string.
  EXPECT_EQ(E->GetStyle()->NameOfStyleValue(13), "GradientButtons");
  EXPECT_EQ(E->GetStyle()->NameOfStyleValue(14), "");
  EXPECT_EQ(E->GetStyle()->CountStyleValues(), 14);

  // A value of the default edit style controller reaches every editor
  // that does not assign it.
  auto* C = static_cast<TcxEditStyleController*>(GetDefaultEditStyleController());
  ASSERT_NE(C, nullptr);
  C->GetStyle()->SetPopupBorderStyle(TcxEditPopupBorderStyle::epbsFlat);
  TcxDemoEdit* F = MakeEdit();
  EXPECT_EQ(F->GetStyle()->GetPopupBorderStyle(), TcxEditPopupBorderStyle::epbsFlat);
  // A value assigned in the editor's own style wins over the one from the controller.
  F->GetStyle()->SetPopupBorderStyle(TcxEditPopupBorderStyle::epbsSingle);
  EXPECT_EQ(F->GetStyle()->GetPopupBorderStyle(), TcxEditPopupBorderStyle::epbsSingle);
}

struct TButtonSpec {
  TcxEditButtonKind Kind;
  bool Left;
  // A width of 0 asks for the standard width, which the third layout case expects to be the
  // system's scroll bar measure S.
  int Width;
  bool Visible = true;
  bool Stretchable = true;
};

// The rectangles follow from an inner area of 1 to 199. Among right-aligned buttons the last sits
// outermost: with widths 20 and 30 it takes 169 to 199, the first takes 149 to 169, and the
// content keeps 1 to 149. On the left side this is mirrored. With buttons only, the inner width is
// 198; the fixed button takes 20 and the stretchable one gets the other 178, from 1 to 179.
TEST_F(EditButtonsTest, ButtonLayoutAsATableOfRectangles) {
  const int S = GetSystemMetrics(SM_CYHSCROLL);
  using K = TcxEditButtonKind;
  // A 200 x 24 editor with a one-pixel border: the buttons span 1..23.
  const struct {
    const char* Name;
    std::vector<TButtonSpec> Buttons;
    TcxEditButtonsLayout Layout;
    std::vector<TRect> Bounds;   // per visible button, collection order
    // Left empty when there is nothing to check. The button 300 wide runs from -101 to 199, and
    // the part from 1 to 199 leaves 198 visible.
    std::vector<int> Visible;    // visible widths when they differ
    // Compared only for the normal layout.
    TRect Client;
  } Cases[] = {
      {"two right-aligned: the last at the right edge",
       {{K::bkEllipsis, false, 20}, {K::bkEllipsis, false, 30}},
       TcxEditButtonsLayout::eblNormal,
       {{149, 1, 169, 23}, {169, 1, 199, 23}},
       {},
       {1, 1, 149, 23}},
      {"two left-aligned: the last at the left edge",
       {{K::bkEllipsis, true, 20}, {K::bkEllipsis, true, 30}},
       TcxEditButtonsLayout::eblNormal,
       {{31, 1, 51, 23}, {1, 1, 31, 23}},
       {},
       {51, 1, 199, 23}},
      {"one each side; a hidden one takes no room",
       {{K::bkEllipsis, true, 20}, {K::bkEllipsis, false, 25, false}, {K::bkDown, false, 0}},
       TcxEditButtonsLayout::eblNormal,
       {{1, 1, 21, 23}, {199 - S, 1, 199, 23}},
       {},
       {21, 1, 199 - S, 23}},
      {"too wide: visible only where it fits",
       {{K::bkEllipsis, false, 300}},
       TcxEditButtonsLayout::eblNormal,
       {{199 - 300, 1, 199, 23}},
       {198},
       {1, 1, 1, 23}},
      {"buttons only: the stretchable ones share the rest",
       {{K::bkEllipsis, false, 20}, {K::bkEllipsis, false, 20, true, false}},
       TcxEditButtonsLayout::eblButtonsOnly,
       {{1, 1, 179, 23}, {179, 1, 199, 23}},
       {},
       {1, 1, 1, 23}},
  };
  for (const auto& T : Cases) {
    SCOPED_TRACE(T.Name);
    TcxDemoEdit* E = MakeEdit();
    TcxCustomEditProperties* P = E->GetProperties();
    P->ButtonsLayout = T.Layout;
    for (const TButtonSpec& B : T.Buttons) {
      TcxEditButton* Btn = P->GetButtons()->AddButton();
      Btn->SetKind(B.Kind);
      Btn->SetLeftAlignment(B.Left);
      Btn->SetWidth(B.Width);
      Btn->SetVisible(B.Visible);
      Btn->SetStretchable(B.Stretchable);
    }
    // The view info is worked out anew from the changed properties, so the messages have to be
    // handled before the rectangles are read.
    Pump();
    TcxCustomEditViewInfo* V = E->EditViewInfo();
    // Stops the test when the counts differ, because the loop below uses the button's index to
    // reach into the expected rectangles.
    ASSERT_EQ(V->ButtonCount(), int(T.Bounds.size()));
    for (int I = 0; I < V->ButtonCount(); ++I) {
      EXPECT_EQ(V->Button(I).Bounds, T.Bounds[size_t(I)]) << "button " << I;
      if (!T.Visible.empty()) {
        EXPECT_EQ(V->Button(I).VisibleBounds.Right - V->Button(I).VisibleBounds.Left, T.Visible[size_t(I)]);
      }
    }
    if (T.Layout == TcxEditButtonsLayout::eblNormal) {
      EXPECT_EQ(V->ClientRect, T.Client);
    }
    delete E;
  }
}

TEST_F(EditButtonsTest, TransparencyHidesButtonsAndOneDownButtonLooksLikeACombo) {
  TcxDemoEdit* E = MakeEdit();
  // A new button is of kind bkDown unless told otherwise, which is what gives the combo box look
  // here.
  TcxEditButton* Down = E->GetProperties()->GetButtons()->AddButton();
  Pump();
  EXPECT_TRUE(E->EditViewInfo()->Button(0).ComboBoxStyle) << "the only button, of kind bkDown";
  E->GetProperties()->GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkEllipsis);
  Pump();
  EXPECT_FALSE(E->EditViewInfo()->Button(0).ComboBoxStyle) << "not with a second visible button";
  (void)Down;

  // Takes the mouse off the editor first, so that the states below result from the focus or from
  // the later hover and not from where the pointer happened to be.
  MouseAway();
  E->GetStyle()->SetButtonTransparency(TcxEditButtonTransparency::ebtHideInactive);
  Pump();
  EXPECT_EQ(E->EditViewInfo()->ButtonCount(), 0) << "unfocused: hidden";
  sxtest::HoverAt(E, 10, 10);
  Pump();
  EXPECT_EQ(E->EditViewInfo()->ButtonCount(), 0) << "the mouse over it is not enough";
  E->SetFocus();
  Pump();
  EXPECT_EQ(E->EditViewInfo()->ButtonCount(), 2) << "focused: shown";
  // Moves the focus to another control, so that in the next mode the mouse alone can bring the
  // buttons back.
  Box("KindFlat")->SetFocus();
  E->GetStyle()->SetButtonTransparency(TcxEditButtonTransparency::ebtHideUnselected);
  MouseAway();
  EXPECT_EQ(E->EditViewInfo()->ButtonCount(), 0);
  sxtest::HoverAt(E, 10, 10);
  Pump();
  EXPECT_EQ(E->EditViewInfo()->ButtonCount(), 2) << "hot: shown";
}

TEST_F(EditButtonsTest, PressDragOutReleaseAndDoubleClickGiveExactlyTheEvents) {
  TcxDemoEdit* E = Editor("Buttons");
  struct TClicks : TObject {
    Log L;
    void Button(TObject*, int I) { L.push_back("OnButtonClick " + std::to_string(I)); }
    void Dbl(TObject*) { L.push_back("OnDblClick"); }
  } Ev;
  E->GetProperties()->OnButtonClick = TcxEditButtonClickEvent(&Ev, &TClicks::Button);
  E->OnDblClick = TNotifyEvent(&Ev, &TClicks::Dbl);
  MouseAway();
  ASSERT_EQ(E->EditViewInfo()->ButtonCount(), 4);
  // Out keeps the X of the button's centre but lies below it, so moving there leaves the button
  // without crossing its neighbours.
  const TPoint In = Centre(E, 0), Out{In.X, 60};
  const TPoint Content{80, 12};

  // Lets a second pass on the test clock, so that this press is not taken as the second half of a
  // double click with an earlier one.
  AdvanceClock(1000);
  Press(E, In);
  EXPECT_EQ(E->ButtonLog, (Log{"down 0"}));
  EXPECT_EQ(E->EditViewInfo()->Button(0).State, ebvsPressed);
  Release(E, In);
  EXPECT_EQ(E->ButtonLog, (Log{"down 0", "up 0", "click 0"}));
  EXPECT_EQ(Ev.L, (Log{"OnButtonClick 0"})) << "the collection index";
  EXPECT_EQ(E->EditViewInfo()->Button(0).State, ebvsHot);

  E->ButtonLog.clear();
  AdvanceClock(1000);
  Press(E, In);
  // The button is still held down. Leaving it gives an up without a click, and coming back gives a
  // new down.
  MoveTo(E, Out);
  EXPECT_EQ(E->ButtonLog, (Log{"down 0", "up 0"})) << "dragged out: released without a click";
  EXPECT_EQ(E->EditViewInfo()->Button(0).State, ebvsNormal);
  MoveTo(E, In);
  EXPECT_EQ(E->ButtonLog, (Log{"down 0", "up 0", "down 0"})) << "back in while held: pressed again";
  MoveTo(E, Out);
  Release(E, Out);
  EXPECT_EQ(E->ButtonLog, (Log{"down 0", "up 0", "down 0", "up 0"})) << "released outside: no click";

  E->ButtonLog.clear();
  Ev.L.clear();
  AdvanceClock(1000);
  MoveTo(E, Centre(E, 1));
  // Each of the two clicks runs the full sequence of down, up and click, which makes six entries
  // in the log and two calls of OnButtonClick.
  sxtest::DoubleClickAt(E, Centre(E, 1).X, Centre(E, 1).Y);
  Pump();
  EXPECT_EQ(E->ButtonLog, (Log{"down 1", "up 1", "click 1", "down 1", "up 1", "click 1"}))
      << "the second click presses the button again";
  EXPECT_EQ(Ev.L, (Log{"OnButtonClick 1", "OnButtonClick 1"})) << "and raises no OnDblClick";

  // Over the content a double click is the editor's.
  Ev.L.clear();
  AdvanceClock(1000);
  E->OnDblClick = TNotifyEvent(&Ev, &TClicks::Dbl);
  // Without the inner edit the content belongs to the editor itself, so the double click at (80,
  // 12) arrives there and not at a child window.
  E->SetHostsEdit(false);
  Pump();
  sxtest::DoubleClickAt(E, Content.X, Content.Y);
  Pump();
  EXPECT_EQ(Ev.L, (Log{"OnDblClick"}));

  // A disabled button is never pressed nor hot.
  E->GetProperties()->GetButtons()->Button(0)->SetEnabled(false);
  E->ButtonLog.clear();
  AdvanceClock(1000);
  MoveTo(E, Centre(E, 0));
  EXPECT_EQ(E->EditViewInfo()->Button(0).State, ebvsDisabled);
  // Neither the press nor the release may leave an entry, so the log has to be empty after both.
  Press(E, Centre(E, 0));
  Release(E, Centre(E, 0));
  EXPECT_EQ(E->ButtonLog, Log{});
}

TEST_F(EditButtonsTest, AltAcceleratorAndCtrlEnterClickTheirButtons) {
  TcxDemoEdit* E = Editor("Buttons");
  ASSERT_NE(E->Edit(), nullptr);
  E->SetFocus();
  Pump();
  ASSERT_TRUE(E->Focused());
  // A known text, so that a character slipping through from Ctrl+Enter would show up as a
  // difference.
  E->Edit()->SetText("abc");
  // Modifier+Key pressed and let go, with a fresh log.
  auto Chord = [&](WORD Modifier, WORD Key) {
    E->ButtonLog.clear();
    D().KeyDown(Modifier);
    D().KeyDown(Key);
    D().KeyUp(Key);
    D().KeyUp(Modifier);
    Pump();
  };
  Chord(VK_MENU, 'F');
  EXPECT_EQ(E->ButtonLog, (Log{"click 3"})) << "Alt+F: the button captioned \"&Find\"";

  Chord(VK_CONTROL, VK_RETURN);
  EXPECT_EQ(E->ButtonLog, (Log{"click 3"})) << "Ctrl+Enter clicks the default button";
  EXPECT_EQ(E->Edit()->GetText(), "abc") << "and its character does not reach the inner edit";

  // Without a default button the key passes on.
  E->GetProperties()->GetButtons()->Button(3)->SetDefault(false);
  Pump();
  Chord(VK_CONTROL, VK_RETURN);
  EXPECT_EQ(E->ButtonLog, Log{});
}

TEST_F(EditButtonsTest, TheDefaultButtonStyleFollowsTheKindAndTheBorder) {
  const struct {
    const char* Name;
    BTS Want;
  } Cases[] = {{"ButtonsStandard", BTS::bts3D},
               {"ButtonsOffice11", BTS::btsOffice11},
               {"Buttons", BTS::btsUltraFlat},
               {"ButtonsHotFlat", BTS::btsHotFlat},
               {"ButtonsDisabled", BTS::bts3D}};
  for (const auto& T : Cases) EXPECT_EQ(Editor(T.Name)->EditViewInfo()->Button(0).Style, T.Want) << T.Name;
  TcxDemoEdit* E = MakeEdit();
  E->GetProperties()->GetButtons()->AddButton();
  const struct {
    TcxEditBorderStyle Border;
    BTS Want;
  } ByBorder[] = {{TcxEditBorderStyle::ebsNone, BTS::btsSimple}, {TcxEditBorderStyle::ebsSingle, BTS::btsHotFlat},
                  {TcxEditBorderStyle::ebsThick, BTS::bts3D},    {TcxEditBorderStyle::ebsFlat, BTS::btsFlat},
                  {TcxEditBorderStyle::ebs3D, BTS::bts3D}};
  // No button style is assigned to this editor, so the view info derives one from the border, and
  // it has to follow each change of the border.
  for (const auto& T : ByBorder) {
    E->GetStyle()->SetEditBorderStyle(T.Border);
    Pump();
    EXPECT_EQ(E->EditViewInfo()->Button(0).Style, T.Want) << int(T.Border);
  }
}

// The button of a one-button editor, right-aligned, at chosen pixels of
// its bounds: (dx, dy) from its top-left corner.
TEST_F(EditButtonsTest, EachButtonStylePaintsPerStateAtChosenPixels) {
  // The hot and pressed faces are asked from the painters, because these colours are not among the
  // named system colours the other rows use.
  const TColor UltraHot = TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(cxbsHot);
  const TColor UltraPressed = TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(cxbsPressed);
  const TColor OfficeHot = TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(cxbsHot);
  enum TState { Normal, Hot, Pressed, Disabled };
  const struct {
    BTS Style;
    TState State;
    int DX, DY;
    TColor Want;
    const char* Why;
  } Cases[] = {
      {BTS::bts3D, Normal, 0, 0, cl3DLight, "outer raised frame"},
      {BTS::bts3D, Normal, 1, 1, clBtnHighlight, "inner raised frame"},
      {BTS::bts3D, Normal, 2, 2, clBtnFace, "face"},
      {BTS::bts3D, Pressed, 0, 0, clBtnShadow, "pressed: a flat shadow frame"},
      {BTS::bts3D, Pressed, 1, 1, clBtnFace, "then the face"},
      {BTS::bts3D, Disabled, 0, 0, cl3DLight, "disabled keeps the raised frame"},
      {BTS::btsFlat, Normal, 0, 0, clBtnFace, "a face line on the left"},
      {BTS::btsFlat, Normal, 1, 0, clBtnHighlight, "then a raised frame"},
      {BTS::btsFlat, Pressed, 1, 0, clBtnShadow, "sunken when pressed"},
      {BTS::btsSimple, Normal, 0, 0, clWindow, "a frame in the background colour"},
      {BTS::btsSimple, Normal, 1, 1, clBtnFace, "face lines"},
      {BTS::btsSimple, Hot, 1, 0, clBtnHighlight, "hot: drawn flat"},
      {BTS::btsHotFlat, Normal, 0, 0, clBtnShadow, "the leftmost right button: a shadow frame"},
      {BTS::btsHotFlat, Normal, 2, 2, clBtnFace, "face at rest"},
      {BTS::btsHotFlat, Hot, 2, 2, clBtnShadow, "hot face"},
      {BTS::btsHotFlat, Pressed, 2, 2, clBtnText, "pressed face"},
      {BTS::btsUltraFlat, Normal, 0, 0, clWindow, "at rest: framed in the background"},
      {BTS::btsUltraFlat, Normal, 2, 2, clBtnFace, "face"},
      {BTS::btsUltraFlat, Hot, 0, 5, clHighlight, "hot: the highlight line towards the content"},
      {BTS::btsUltraFlat, Hot, 2, 2, UltraHot, "the painter's hot face"},
      {BTS::btsUltraFlat, Pressed, 2, 2, UltraPressed, "the painter's pressed face"},
      {BTS::btsOffice11, Normal, 2, 2, Office11ButtonNormalFaceColor(), "the Office 2003 face"},
      {BTS::btsOffice11, Hot, 0, 5, Office11SelectedBorderColor(), "hot: the Office 2003 selection line"},
      {BTS::btsOffice11, Hot, 2, 2, OfficeHot, "hot face"},
      {BTS::btsOffice11, Disabled, 2, 2, clBtnFace, "disabled face"},
  };
  TcxDemoEdit* E = MakeEdit(120);
  TcxEditButton* B = E->GetProperties()->GetButtons()->AddButton();
  B->SetKind(TcxEditButtonKind::bkEllipsis);
  B->SetWidth(24);
  E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebsSingle);
  Pump();
  for (const auto& T : Cases) {
    SCOPED_TRACE(std::to_string(int(T.Style)) + "/" + std::to_string(int(T.State)) + " " + T.Why);
    AdvanceClock(1000);
    MouseAway();
    E->SetEnabled(T.State != Disabled);
    E->GetStyle()->SetButtonStyle(T.Style);
    // The button style is kept per state, so it is set in the hot and disabled styles too.
    // Otherwise a value assigned in one of them for an earlier row could decide the next one.
    E->GetStyleDisabled()->SetButtonStyle(T.Style);
    E->GetStyleHot()->SetButtonStyle(T.Style);
    Pump();
    const TPoint C = Centre(E, 0);
    // A pressed case needs the move as well, since the button is entered before it is pressed.
    if (T.State == Hot || T.State == Pressed) MoveTo(E, C);
    if (T.State == Pressed) Press(E, C);
    Repaint(E);
    const TRect R = E->EditViewInfo()->Button(0).Bounds;
    EXPECT_EQ(sxtest::PixelAt(E, R.Left + T.DX, R.Top + T.DY), Rgb(T.Want)) << R.Left << "," << R.Top;
    // Let go outside the button, which ends the press without a click and leaves nothing held down
    // for the next row.
    if (T.State == Pressed) Release(E, {C.X, 60});
  }
  E->SetEnabled(true);
}

TEST_F(EditButtonsTest, ThemedButtonsDrawThroughTheThemeDouble) {
  cxtest::TThemesOn Themes;
  Themes.Binding->AnswerMetrics = true;
  TcxDemoEdit* E = MakeEdit(120);
  E->GetProperties()->GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkEllipsis);
  E->GetProperties()->GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkEllipsis);
  E->GetStyle()->GetLookAndFeel()->SetNativeStyle(true);
  MouseAway();
  Repaint(E);
  const struct {
    bool Hot;
    int ThemeState;
  } Cases[] = {{false, 1}, {true, 2}};
  for (const auto& T : Cases) {
    if (T.Hot) MoveTo(E, Centre(E, 0));
    Repaint(E);
    // Fetched again in each round after the repaint, so the state read here belongs to the picture
    // that was just drawn.
    const TcxEditButtonViewInfo& B = E->EditViewInfo()->Button(0);
    EXPECT_EQ(B.NativeState, T.ThemeState);
    // The theme double paints a part in a colour that depends on the part and its state, so one
    // corner pixel tells which of them was drawn: state 1 at rest and state 2 under the mouse.
    EXPECT_EQ(sxtest::PixelAt(E, B.Bounds.Left, B.Bounds.Top),
              COLORREF(cxtest::TTestThemeBinding::PartColor(0, 1, T.ThemeState)))
        << "the Button class's part in the state";
  }
  // Native style is switched off while the theme double is still in place.
  E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
}

TEST_F(EditButtonsTest, ButtonsAndEditStylesRoundTripThroughADescription) {
  TcxDemoEdit* E = Editor("Buttons");
  E->GetStyle()->SetButtonStyle(BTS::btsHotFlat);
  E->GetStyleHot()->SetButtonStyle(BTS::btsFlat);
  E->GetStyle()->SetButtonTransparency(TcxEditButtonTransparency::ebtInactive);
  E->GetStyle()->SetPopupBorderStyle(TcxEditPopupBorderStyle::epbsFrame3D);
  E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebs3D);
  E->GetProperties()->GetButtons()->Button(1)->SetWidth(33);
  const AnsiString Text = ComponentToText(E);
  for (const char* Want : {"ButtonStyle = btsHotFlat", "StyleHot.ButtonStyle = btsFlat", "ButtonTransparency = ebtInactive",
                           "PopupBorderStyle = epbsFrame3D", "BorderStyle = ebs3D", "Caption = '&Find'", "Width = 33"})
    EXPECT_NE(Text.find(Want), std::string::npos) << Want << "\n" << Text;
  EXPECT_EQ(Text.find("StyleHot.ButtonTransparency"), std::string::npos) << "lives in the normal style";

  // Made without an owner, so the unique_ptr alone is responsible for freeing it. It leaves scope
  // at the end of the test body, while the form that serves as its parent still exists.
  auto Copy = std::make_unique<TcxDemoEdit>(nullptr);
  TextToComponent(Text, Copy.get());
  Copy->SetParent(Form.get());
  Pump();
  AnsiString Again = ComponentToText(Copy.get());
  // The 13 characters replaced are "TabOrder = ", which has 11, and a number of two digits. With
  // the copy's own position overwritten, the two descriptions can be compared as whole texts.
  Again.replace(Again.find("TabOrder = "), 13, "TabOrder = 16");  // it joined the form's tab order last
  EXPECT_EQ(Again, Text);
  EXPECT_EQ(Copy->GetStyleHot()->GetButtonStyle(), BTS::btsFlat);
  // Four as in the original, so reading the description leaves no additional buttons in the copy.
  EXPECT_EQ(Copy->GetProperties()->GetButtons()->Count(), 4);
  EXPECT_TRUE(Copy->GetProperties()->GetButtons()->Button(3)->GetDefault());
}

}  // namespace
