// The colour combo's entries and colours, and the font-name combo's list.
#include "../BarsTestSupport.h"
#include "ExtItemsTestSupport.h"

#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/TestFiles.h"

namespace {

// The tests on this fixture drive the combo through its properties alone; those that need a shown
// toolbar, real clicks and keys use ColorComboWindowTest below.
class ColorComboTest : public BarsTest {};

TEST_F(ColorComboTest, ColorsSelectTheirEntries) {
  auto* C = NewItem<TdxBarColorCombo>("Colors");
  EXPECT_EQ(C->GetText(), "Black");
  EXPECT_EQ(C->GetColor(), clBlack);
  struct TCase {
    bool Auto;
    TColor Color;
    Integer WantIndex;
    const char* WantText;
  };
  // Colours are written blue-green-red, so 0x0000FF is red. The automatic entry takes index 0 and
  // pushes the rest down by one: Red is 9 without it and 10 with it. 0x123456 matches no entry, so
  // the index is -1 and the text empty while the colour itself is kept.
  const TCase Cases[] = {
      {false, TColor(0x0000FF), 9, "Red"},  {true, TColor(0x0000FF), 10, "Red"},
      {false, TColor(0x123456), -1, ""},    {true, clWindowText, 0, "(automatic)"},
      {false, TColor(0xFFFFFF), 15, "White"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.WantText);
    C->SetShowAutoColor(K.Auto);
    // Going back to black first makes the next call a real change. Case two sets the same red that
    // case one left behind, and without this step it would start out already red.
    C->SetColor(clBlack);
    C->SetColor(K.Color);
    EXPECT_EQ(C->GetItemIndex(), K.WantIndex);
    EXPECT_EQ(C->GetColor(), K.Color) << "a colour outside the list stays";
    EXPECT_EQ(C->GetText(), K.WantText);
  }
  C->SetShowAutoColor(true);
  EXPECT_EQ(C->GetDropDownCount(), 17) << "the drop-down grows with the automatic entry";
  C->SetShowAutoColor(false);
  EXPECT_EQ(C->GetDropDownCount(), 16);
}

// Reads the colour from inside the handler, so Seen holds what a listener finds at that moment. If
// OnChange ran before the colour moved, the first entry would be the old black. Combo must be set
// before the handler can fire.
struct TColorWatcher : TObject {
  TdxBarColorCombo* Combo = nullptr;
  std::vector<TColor> Seen;
  void Change(TObject*) { Seen.push_back(Combo->GetColor()); }
};

TEST_F(ColorComboTest, ChoosingAnEntryMovesTheColourBeforeOnChange) {
  auto* C = NewItem<TdxBarColorCombo>("Colors");
  TColorWatcher W;
  W.Combo = C;
  C->OnChange = TNotifyEvent(&W, &TColorWatcher::Change);
  C->SelectIndex(12);
  C->SetText("Lime");
  EXPECT_EQ(W.Seen, (std::vector<TColor>{TColor(0xFF0000), TColor(0x00FF00)}));
}

class ColorComboWindowTest : public ExtItemsWindowTest {};

TEST_F(ColorComboWindowTest, TheEditPartShowsTheSwatchAndATypedNamePicksTheColour) {
  auto* C = Add<TdxBarColorCombo>("Colors");
  C->SetWidth(140);
  C->SetColor(TColor(0x0000FF));
  auto* F = Add<TdxBarFontNameCombo>("Fonts");
  Show();
  sxtest::SaveShot(Form, "barscust-colorcombo");
  const TRect R = C->GetLink(0)->GetItemRect();
  EXPECT_EQ(Pixel({R.Left + 12, (R.Top + R.Bottom) / 2}), TColor(0x0000FF)) << "the red swatch";
  // 60 pixels in lies to the right of the swatch sampled at 12, so the click lands in the text
  // part and starts editing.
  const TPoint P = At(C, 60, 10);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  auto* Control = ControlOf<TdxBarColorComboControl>(C);
  ASSERT_NE(Control, nullptr);
  ASSERT_TRUE(Control->Editing());
  // The name goes into the edit window, not through the item's SetText, so the Return key has to
  // carry it to the item's colour.
  Control->EditWindow()->SetText("Navy");
  sxtest::Key(VK_RETURN);
  Settle();
  EXPECT_EQ(C->GetColor(), TColor(0x800000));

  ASSERT_NE(ControlOf<TdxBarFontNameComboControl>(F), nullptr);
  EXPECT_EQ(F->Items()->GetCount(), Screen->Fonts()->GetCount());
  // With no fonts installed both counts are zero and there is no name to try.
  if (F->Items()->GetCount() > 0) {
    const AnsiString First = F->Items()->GetStrings(0);
    AnsiString Lower = First;
    // The cast matters for family names with bytes above 127: tolower is undefined for negative
    // values other than EOF.
    for (char& Ch : Lower) Ch = char(std::tolower(static_cast<unsigned char>(Ch)));
    F->SetText(Lower);
    EXPECT_EQ(F->GetText(), First) << "a typed name becomes the family it names";
    EXPECT_EQ(F->GetItemIndex(), 0);
  }
}

// The "..." button and Ctrl+Enter open the colour dialog from the colour the
// field shows; OK sets Color, Cancel changes nothing; an OnClick handler
// or ReadOnly keeps the dialog away.
struct TClickCount : TObject {
  int N = 0;
  void Click(TObject*) { ++N; }
};

TEST_F(ColorComboWindowTest, TheCustomColourButtonAndCtrlEnterOpenTheColourDialog) {
  auto* C = Add<TdxBarColorCombo>("Colors");
  C->SetWidth(150);
  C->SetColor(TColor(0x008000));
  C->SetShowCustomColorButton(true);
  Show();
  auto* Control = ControlOf<TdxBarColorComboControl>(C);
  ASSERT_NE(Control, nullptr);
  const TRect Link = C->GetLink(0)->GetItemRect();
  // The rectangle is in the bar window's client coordinates, like the link's, so the two compare
  // directly and both need converting for screen clicks.
  const TRect B = Control->CustomButtonRect();
  ASSERT_FALSE(IsRectEmpty(&B));
  EXPECT_LE(B.Right, Link.Right);
  EXPECT_GT(B.Left, Link.Right - Link.Height()) << "a narrow button at the right end";
  {
    const TRect Area{Window()->ClientToScreen({Link.Left, Link.Top}).X, Window()->ClientToScreen({Link.Left, Link.Top}).Y,
                     Window()->ClientToScreen({Link.Right, Link.Bottom}).X,
                     Window()->ClientToScreen({Link.Right, Link.Bottom}).Y};
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("barsext-colorcombo-custom.png"), &Area);
  }
  // The three dots in the button's lower half.
  bool Dots = false;
  // Pixels come back as plain RGB, so the system colour clBtnText is resolved before comparing.
  for (Integer X = B.Left; X < B.Right && !Dots; ++X)
    for (Integer Y = (B.Top + B.Bottom) / 2; Y < B.Bottom && !Dots; ++Y) Dots = Pixel({X, Y}) == ColorToRGB(clBtnText);
  EXPECT_TRUE(Dots);

  TDialogScript Script;
  // Answers are used in order, one per dialog. The cancelled one carries a different colour,
  // 0x654321, so that a wrongly applied Cancel would show.
  Script.ThenColor(TColor(0x123456)).ThenColor(TColor(0x654321), mrCancel);
  const TPoint P = AtClient({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Kind, "TColorDialog");
  EXPECT_EQ(Script.Asked()[0].Text, "008000") << "the dialog starts from the field's colour";
  EXPECT_EQ(C->GetColor(), TColor(0x123456));
  EXPECT_EQ(C->GetItemIndex(), -1);
  EXPECT_FALSE(C->CustomColorPending);

  // Ctrl+Enter while typing in the field; Cancel changes nothing.
  Wait(1000);
  const TPoint F = At(C, 40, Link.Height() / 2);
  HeadlessDisplay().Click(F.X, F.Y);
  Settle();
  ASSERT_TRUE(Control->Editing());
  HeadlessDisplay().KeyDown(VK_CONTROL);
  HeadlessDisplay().KeyPress(VK_RETURN);
  HeadlessDisplay().KeyUp(VK_CONTROL);
  Settle();
  // The second request proves the dialog did open; otherwise the unchanged colour below would
  // prove nothing.
  ASSERT_EQ(Script.Asked().size(), 2u);
  EXPECT_EQ(C->GetColor(), TColor(0x123456));

  // With an OnClick of its own, or ReadOnly, the button runs no dialog.
  TClickCount Clicks;
  C->OnClick = TNotifyEvent(&Clicks, &TClickCount::Click);
  Wait(1000);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  EXPECT_EQ(Clicks.N, 1);
  // The handler is removed so that ReadOnly alone has to keep the dialog away in the last click.
  C->OnClick = nullptr;
  C->SetReadOnly(true);
  Wait(1000);
  HeadlessDisplay().Click(P.X, P.Y);
  Settle();
  // Still two requests after two more clicks on the button.
  EXPECT_EQ(Script.Asked().size(), 2u);
  EXPECT_EQ(Script.Pending(), 0u);
}

}  // namespace
