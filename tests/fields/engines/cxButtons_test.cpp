// The look-and-feel push button and its glyph: glyph counts and shared
// image lists, the layout of glyph and caption, colours, split and
// drop-down kinds through the mouse, the menu above near the screen's
// bottom, and hot tracking only with painters that have it.
#include "fields/buttons/cxButtons.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/ControlsWindowTest.h"
#include "support/FormInput.h"
#include "support/NotifyCounter.h"
#include "controls/ControlsTestSupport.h"
#include "controls/base/cxControlHelpers.h"
#include "fields/ProviderMenu.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/ActnList.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/ShortCuts.h"

namespace {

// The caller owns the bitmap. Where a test passes Strip(...).get() straight to SetGlyph, the
// bitmap dies at the end of that statement, so the raw pointer must not be used again.
std::unique_ptr<TBitmap> Strip(int W, int H, TColor Fill = clRed) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(Fill);
  B->Canvas()->FillRect({0, 0, W, H});
  return B;
}

// A menu that records where it was asked to show instead of running.
class TRecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  // Does not call the inherited Popup, so no menu loop starts and the test goes on at once.
  // Alignment is noted during the call because the button may change it only for that long: the
  // drop-down test sees paRight here and paLeft again afterwards.
  void Popup(Integer X, Integer Y) override {
    ++Shown;
    At = {X, Y};
    AlignmentShown = Alignment;
  }
  int Shown = 0;
  // In screen coordinates, so tests compare it with a ClientToScreen result.
  TPoint At;
  TPopupAlignment AlignmentShown = paLeft;
};

// The form owns the menu and the buttons, and the raw pointers to them hold only until Form is
// reset. Tests place their buttons first, then call Show, then send input.
class ButtonTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 320, 200);
    Menu = new TRecordingMenu(Form.get());
    for (const char* Caption : {"One", "Two", "Three"}) {
      auto* Item = new TMenuItem(Menu);
      Item->SetCaption(Caption);
      Menu->Items()->Add(Item);
    }
  }
  void TearDown() override {
    // Takes the menu and the buttons with it while Clicks, which their OnClick points to, still
    // exists. A test may have reset the form itself already; then this does nothing.
    Form.reset();
    ControlsWindowTest::TearDown();
  }
  // The size of 100 x 30 is what the tests' coordinates rest on: {0, 30} is the lower left corner,
  // {100, 30} the lower right. Every button made here shares Menu and Clicks, so with two buttons
  // a click on either one adds to the same count. The form owns the result.
  TcxButton* MakeButton(TcxButtonKind Kind, int X, int Y) {
    auto* B = new TcxButton(Form.get());
    B->SetParent(Form.get());
    B->SetBounds(X, Y, 100, 30);
    B->SetCaption("Button");
    B->SetKind(Kind);
    B->SetDropDownMenu(Menu);
    B->OnClick = Clicks.Event();
    return B;
  }
  void Show() {
    Form->Show();
    Pump();
  }
  std::unique_ptr<TForm> Form;
  TRecordingMenu* Menu = nullptr;
  sxtest::TNotifyCounter Clicks;
};

}  // namespace

TEST(cxButtonGlyph, CountsImagesByTheBitmapsShape) {
  TcxButtonGlyph Glyph;
  // Square images side by side are counted as width over height: 64 / 16 = 4. The strip of 80
  // would give 5, above the limit of 4, and falls back to 1.
  Glyph.SetGlyph(Strip(64, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 4);
  Glyph.SetGlyph(Strip(80, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 1);  // five images are not taken
  // Set by hand so that an unchanged count can be told from the 1 left by the strip before; 50 is
  // no multiple of 16.
  Glyph.SetNumGlyphs(2);
  Glyph.SetGlyph(Strip(50, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 2);  // not a multiple: unchanged
  Glyph.SetGlyph(nullptr);
  // With no glyph there is no image to make, and -1 says so; a real image has an index from 0 up,
  // which the tests below assert.
  EXPECT_EQ(Glyph.CreateButtonGlyph(cxbsNormal), -1);
}

TEST(cxButtonGlyph, GlyphsOfOneSizeShareAListFreedWithTheLast) {
  {
    // Lists go by the size of a single image, not of the bitmap: A and B both hold 16 x 16 images
    // and share one, Other needs its own for 20 x 20. That makes the two lists counted below.
    TcxButtonGlyph A, B, Other;
    A.SetGlyph(Strip(16, 16).get());
    B.SetGlyph(Strip(32, 16, clBlue).get());  // two 16 x 16 images
    Other.SetGlyph(Strip(20, 20).get());
    ASSERT_GE(A.CreateButtonGlyph(cxbsNormal), 0);
    ASSERT_GE(B.CreateButtonGlyph(cxbsDisabled), 0);
    ASSERT_GE(Other.CreateButtonGlyph(cxbsNormal), 0);
    EXPECT_EQ(A.GlyphList(), B.GlyphList());
    EXPECT_NE(A.GlyphList(), Other.GlyphList());
    ASSERT_NE(GlyphCache(), nullptr);
    EXPECT_EQ(GlyphCache()->ListCount(), 2);
    // A pressed button with a one-image glyph draws the up image.
    EXPECT_EQ(A.CreateButtonGlyph(cxbsPressed), A.CreateButtonGlyph(cxbsNormal));
    // Giving up the glyph gives back its image, so only B's is left in the shared list.
    A.SetGlyph(nullptr);
    EXPECT_EQ(B.GlyphList()->UsedCount(), 1);
    // Other was the only user of the 20 x 20 list, so the whole list goes and the count falls from
    // 2 to 1.
    Other.SetGlyph(nullptr);
    EXPECT_EQ(GlyphCache()->ListCount(), 1);
  }
  // Checked outside the block on purpose: B still holds an image until its destructor runs at the
  // closing brace, and the cache goes with that last one.
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(cxButtonGlyph, ADisabledImageIsEmbossedFromTheFirst) {
  TcxButtonGlyph Glyph;
  auto Source = Strip(16, 16, TColor(32896));  // all transparent olive
  Source->Canvas()->Brush()->SetColor(clBlack);
  // The right and bottom edges are exclusive, so the black square covers pixels 4 to 7 both ways
  // and the corners keep the transparent colour.
  Source->Canvas()->FillRect({4, 4, 8, 8});
  Glyph.SetGlyph(Source.get());
  const Integer Index = Glyph.CreateButtonGlyph(cxbsDisabled);
  ASSERT_GE(Index, 0);
  TBitmap Out;
  Out.SetSize(16, 16);
  Out.Canvas()->Brush()->SetColor(clWhite);
  Out.Canvas()->FillRect({0, 0, 16, 16});
  Glyph.GlyphList()->Draw(Out.Canvas(), 0, 0, Index);
  // (5, 5) is inside the black square and takes the shadow colour. (8, 8) is just outside it but
  // inside the same square moved one pixel right and down, 5 to 8, which is where the highlight
  // shows.
  EXPECT_EQ(ColorToRGB(Out.Canvas()->GetPixel(5, 5)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(Out.Canvas()->GetPixel(8, 8)), ColorToRGB(clBtnHighlight));
}

TEST(cxButtonGlyph, LayoutOfGlyphAndCaption) {
  const TRect Client{0, 0, 100, 30};
  // A margin and spacing of -1 share the free width out evenly: 100 - 16 - 40 = 44, and 44 / 3
  // gives gaps of 14. Vertically each part is centred by itself: (30 - 16) / 2 = 7 for the glyph,
  // (30 - 13) / 2 = 8 for the text, rounded down.
  auto L = CalcButtonGlyphLayout(Client, {0, 0}, {16, 16}, {40, 13}, blGlyphLeft, -1, -1, false);
  EXPECT_EQ(L.GlyphPos.X, 14);
  EXPECT_EQ(L.TextBounds.Left, 14 + 16 + 14);
  EXPECT_EQ(L.GlyphPos.Y, 7);
  EXPECT_EQ(L.TextBounds.Top, 8);
  // The {1, 1} offset is added after the layout, which is the + 1 in both results: the glyph lands
  // at 81 and the text at 37.
  L = CalcButtonGlyphLayout(Client, {1, 1}, {16, 16}, {40, 13}, blGlyphRight, 4, 4, false);
  EXPECT_EQ(L.GlyphPos.X, 100 - 4 - 16 + 1);
  EXPECT_EQ(L.TextBounds.Left, 100 - 4 - 16 - 4 - 40 + 1);
  const auto Rtl = CalcButtonGlyphLayout(Client, {1, 1}, {16, 16}, {40, 13}, blGlyphLeft, 4, 4, true);
  EXPECT_EQ(Rtl.GlyphPos.X, L.GlyphPos.X);  // right-to-left swaps the sides
  // The client area starts at 10, 10 so that a forgotten origin would show. Glyph, spacing and
  // text make a block of 16 + 4 + 13 = 33, centred in the height of 60: 27 / 2 = 13, so the
  // glyph's top is 23.
  L = CalcButtonGlyphLayout({10, 10, 110, 70}, {0, 0}, {16, 16}, {40, 13}, blGlyphTop, -1, 4, false);
  EXPECT_EQ(L.GlyphPos.X, 10 + 42);
  EXPECT_EQ(L.GlyphPos.Y, 10 + (60 - 16 - 4 - 13) / 2);
  L = CalcButtonGlyphLayout(Client, {0, 0}, {0, 0}, {40, 13}, blGlyphLeft, -1, 4, false);
  // The text is centred alone: (100 - 40) / 2 = 30. Counting the spacing of 4 as well would give
  // 28 + 4 = 32.
  EXPECT_EQ(L.TextBounds.Left, 30);  // no glyph: no spacing
}

TEST_F(ButtonTest, ColorsAndSettersKeepTheirRules) {
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  B->Colors()->SetColor(cxbsNormal, clYellow);
  B->Colors()->SetColor(cxbsHot, clLime);
  // Setting clNone takes the assignment back rather than storing a colour: GetColor then reports
  // clDefault, and ColorOf looks to the Normal colour.
  B->Colors()->SetColor(cxbsHot, clNone);
  EXPECT_EQ(B->Colors()->GetColor(cxbsHot), clDefault);
  EXPECT_FALSE(B->Colors()->IsAssigned(cxbsHot));
  EXPECT_EQ(B->Colors()->ColorOf(cxbsHot), clYellow);  // the Normal colour stands in
  EXPECT_EQ(B->Colors()->ColorOf(cxbsNormal), clYellow);
  // Out-of-range values are brought to the nearest limit, not refused: 7 becomes 4, and the margin
  // of -2 below becomes -1, the value that leaves the placing to the layout.
  B->SetNumGlyphs(7);
  EXPECT_EQ(B->GetNumGlyphs(), 4);
  B->SetMargin(-2);
  EXPECT_EQ(B->GetMargin(), -1);
  B->SetMargin(3);
  EXPECT_EQ(B->GetMargin(), 3);
}

TEST_F(ButtonTest, SplitButtonClicksLeftAndOpensItsMenuRight) {
  TcxButton* B = MakeButton(cxbkDropDownButton, 10, 10);
  Show();
  AdvanceClock(1000);
  sxtest::ClickAt(B, 20, 15);
  Pump();
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(Menu->Shown, 0);
  AdvanceClock(1000);
  sxtest::ClickAt(B, 95, 15);
  Pump();
  EXPECT_EQ(Menu->Shown, 1);
  EXPECT_EQ(Clicks.Count, 1);  // the arrow part fires no OnClick
  EXPECT_EQ(Menu->PopupComponent, B);
  EXPECT_FALSE(B->MenuVisible());  // closed up after the menu returned
  EXPECT_FALSE(B->LockDown());
  // The menu hangs from the button's lower left corner, although the press was at 95.
  EXPECT_EQ(Menu->At, B->ClientToScreen({0, 30}));
}

// The arrow part is the right 15 pixels: a press at its first column opens
// the menu, one column to its left clicks.
TEST_F(ButtonTest, TheSplitPartIsTheRightFifteenPixels) {
  TcxButton* B = MakeButton(cxbkDropDownButton, 10, 10);
  Show();
  const struct {
    int X;
    bool Opens;
  } Cases[] = {{84, false}, {85, true}, {99, true}, {0, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.X);
    // The counters run on over all the cases, so each case compares with its own starting values.
    const int MenusBefore = Menu->Shown, ClicksBefore = Clicks.Count;
    // The presses at 84 and 85 are one pixel apart; a second between them is longer than Windows'
    // default double-click time, so that they stay two single clicks.
    AdvanceClock(1000);
    sxtest::ClickAt(B, C.X, 15);
    Pump();
    EXPECT_EQ(Menu->Shown - MenusBefore, C.Opens ? 1 : 0);
    EXPECT_EQ(Clicks.Count - ClicksBefore, C.Opens ? 0 : 1);
  }
}

TEST_F(ButtonTest, DropDownButtonOpensItsMenuInsteadOfClicking) {
  TcxButton* B = MakeButton(cxbkDropDown, 10, 10);
  // Right alignment moves the anchor to the lower right corner, {100, 30}. The button lends its
  // alignment to the menu for the call only, hence the two different checks of it at the end.
  B->PopupAlignment = paRight;
  Show();
  AdvanceClock(1000);
  sxtest::ClickAt(B, 20, 15);
  Pump();
  EXPECT_EQ(Menu->Shown, 1);
  EXPECT_EQ(Clicks.Count, 0);
  EXPECT_EQ(Menu->At, B->ClientToScreen({100, 30}));
  EXPECT_EQ(Menu->AlignmentShown, paRight);
  EXPECT_EQ(Menu->Alignment, paLeft);  // restored after
}

TEST_F(ButtonTest, AMenuNearTheScreensBottomOpensAbove) {
  D().SetScreenSize({640, 480});
  // With the form's top at 400 on a screen 480 high, the button's lower edge is at 440 or below.
  // At most 40 pixels are left under it, too few for the three items.
  Form->SetBounds(0, 400, 320, 80);
  TcxButton* B = MakeButton(cxbkDropDown, 10, 10);
  Show();
  AdvanceClock(1000);
  sxtest::ClickAt(B, 20, 15);
  Pump();
  ASSERT_EQ(Menu->Shown, 1);
  const TPoint Below = B->ClientToScreen({0, 30});
  EXPECT_LT(Menu->At.Y, B->ClientToScreen({0, 0}).Y);
  // Measured from the button's lower edge: the button's own 30 pixels, a gap of 2, then the menu's
  // height. The menu's bottom thus ends 2 pixels above the button.
  EXPECT_EQ(Below.Y - Menu->At.Y, CalcPopupMenuHeight(Menu) + 30 + 2);
}

TEST_F(ButtonTest, HotOnlyWithHotTrackingPainters) {
  TcxButton* Standard = MakeButton(cxbkStandard, 10, 10);
  Standard->LookAndFeel()->SetKind(lfStandard);
  TcxButton* Flat = MakeButton(cxbkStandard, 10, 60);
  Flat->LookAndFeel()->SetKind(lfUltraFlat);
  Show();
  sxtest::HoverAt(Standard, 20, 15);
  Pump();
  EXPECT_FALSE(Standard->MouseInControl());
  sxtest::HoverAt(Flat, 20, 15);
  Pump();
  EXPECT_TRUE(Flat->MouseInControl());
  // 200 lies beyond the button's 100 columns, so this is the pointer leaving; the button then gets
  // 50 ms to drop its hot state.
  sxtest::HoverAt(Flat, 200, 15);
  Wait(50);
  EXPECT_FALSE(Flat->MouseInControl());
}

TEST_F(ButtonTest, DrawsFaceGlyphAndCaption) {
  TcxButton* B = MakeButton(cxbkDropDownButton, 10, 10);
  auto Glyph = Strip(16, 16, TColor(32896));  // the corner colour is the transparent one
  Glyph->Canvas()->Brush()->SetColor(clRed);
  // Leaves a red square of 10 x 10, pixels 3 to 12, in a transparent frame. The exact count of 100
  // red pixels below fails if the glyph is clipped, stretched or drawn twice side by side.
  Glyph->Canvas()->FillRect({3, 3, 13, 13});
  B->SetGlyph(Glyph.get());
  B->Colors()->SetColor(cxbsNormal, clYellow);
  TcxButton* Plain = MakeButton(cxbkStandard, 10, 60);
  Plain->LookAndFeel()->SetKind(lfStandard);
  Show();
  Form->Repaint();
  Pump();
  // Saves a picture only when the variable is set; the checks do not depend on it.
  if (std::getenv("SX_SHOTS_DIR")) sxtest::SaveShot(Form.get(), "cxbuttons");
  // The glyph is red left of the caption, the face yellow, the split arrow
  // part apart from the main part.
  int RedLeft = 1000, RedCount = 0;
  for (int X = 0; X < 100; ++X)
    for (int Y = 0; Y < 30; ++Y)
      if (sxtest::PixelAt(B, X, Y) == ColorToRGB(clRed)) {
        ++RedCount;
        RedLeft = std::min(RedLeft, X);
      }
  EXPECT_EQ(RedCount, 10 * 10);
  EXPECT_LT(RedLeft, 40);
  EXPECT_EQ(sxtest::PixelAt(B, 4, 4), ColorToRGB(clYellow));
  EXPECT_EQ(sxtest::PixelAt(Plain, 4, 4), ColorToRGB(clBtnFace));
}

TEST_F(ButtonTest, ADescriptionSetsThePublishedProperties) {
  // The reader finds classes by their registered names, so both classes named in the text must be
  // known before it is read.
  RegisterClasses({TcxButton::StaticClass(), TPopupMenu::StaticClass()});
  TForm Loaded(nullptr);
  TextToComponent("object F: TForm\n"
                  "  object Menu: TPopupMenu\n  end\n"
                  "  object B: TcxButton\n    Caption = 'Go'\n    Kind = cxbkDropDownButton\n"
                  "    Layout = blGlyphTop\n    Margin = 2\n    Spacing = 6\n    PopupAlignment = paCenter\n"
                  "    DropDownMenu = Menu\n    LookAndFeel.Kind = lfStandard\n  end\n"
                  "end\n",
                  &Loaded);
  auto* B = dynamic_cast<TcxButton*>(Loaded.FindComponent("B"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->GetCaption(), "Go");
  EXPECT_EQ(B->GetKind(), cxbkDropDownButton);
  EXPECT_EQ(B->GetLayout(), blGlyphTop);
  EXPECT_EQ(B->GetMargin(), 2);
  EXPECT_EQ(B->GetSpacing(), 6);
  EXPECT_EQ(B->PopupAlignment, paCenter);
  EXPECT_EQ(B->DropDownMenu(), Loaded.FindComponent("Menu"));
  EXPECT_EQ(B->LookAndFeel()->GetKind(), lfStandard);
  const AnsiString Text = ComponentToText(B);
  EXPECT_NE(Text.find("Kind = cxbkDropDownButton"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("UseSystemPaint"), AnsiString::npos) << "defaults stay out";
  // The form would have freed the menu later; deleting it early tests that the button does not
  // keep a pointer to it.
  delete Loaded.FindComponent("Menu");
  EXPECT_EQ(B->DropDownMenu(), nullptr);  // told of the menu's end
}

namespace {

using sxtest::TProviderMenu;

class TCountingButton : public TcxButton {
public:
  using TcxButton::TcxButton;
  int Created = 0;

protected:
  void CreateWnd() override {
    TcxButton::CreateWnd();
    // Counted after the inherited call, so a creation that throws is not counted.
    ++Created;
  }
};

// The states the button last painted with, by OnGetDrawParams.
struct TStates : TObject {
  // Leaves the colour and the font as they came, so recording does not change what is painted.
  void Record(TObject*, TcxButtonState State, TColor&, TFont*) { Last = State; }
  TcxButtonState Last = cxbsNormal;
};

}  // namespace

// Only the two kinds of menu are taken; the provider shows at the point of
// the request, or at the button's corner for the menu key, and its
// shortcuts run before the button's keys.
TEST_F(ButtonTest, AMenuProviderServesContextAndShortcuts) {
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  auto* Provider = new TProviderMenu(Form.get());
  auto* Other = new TComponent(Form.get());
  // A plain component is neither a popup menu nor a provider, so the property stays empty instead
  // of holding it.
  B->SetPopupMenu(Other);
  EXPECT_EQ(B->GetPopupMenu(), nullptr);
  B->SetPopupMenu(Provider);
  EXPECT_EQ(B->GetPopupMenu(), Provider);
  Show();
  B->SetFocus();
  Pump();
  const TPoint Inside = B->ClientToScreen(TPoint{20, 12});
  EXPECT_EQ(B->Perform(WM_CONTEXTMENU, WPARAM(B->Handle()), MAKELPARAM(Inside.X, Inside.Y)), 1);
  ASSERT_EQ(Provider->Shown.size(), 1u);
  EXPECT_EQ(Provider->Shown.back(), Inside);
  // 0xFFFF in both halves reads as -1, -1 in signed 16-bit coordinates, which is how
  // WM_CONTEXTMENU marks a request from the keyboard.
  B->Perform(WM_CONTEXTMENU, WPARAM(B->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  EXPECT_EQ(Provider->Shown.back(), B->ClientToScreen(TPoint{0, 0}));
  // 150 is past the button's width of 100; the count stays at the 2 from the requests before.
  const TPoint Outside = B->ClientToScreen(TPoint{150, 12});
  B->Perform(WM_CONTEXTMENU, WPARAM(B->Handle()), MAKELPARAM(Outside.X, Outside.Y));
  EXPECT_EQ(Provider->Shown.size(), 2u) << "a point outside the button is not its menu's";

  sxtest::Key('K', true);
  Pump();
  EXPECT_EQ(Provider->ShortCuts, 1);
  EXPECT_EQ(Clicks.Count, 0);
  delete Provider;
  EXPECT_EQ(B->GetPopupMenu(), nullptr);
}

// A class-library popup menu's shortcut runs its item while the button has
// the focus.
TEST_F(ButtonTest, APopupMenusShortcutRunsFromTheButton) {
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  auto* Context = new TPopupMenu(Form.get());
  auto* Item = new TMenuItem(Context);
  Item->SetCaption("Keyed");
  Item->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
  sxtest::TNotifyCounter Ran;
  Item->OnClick = Ran.Event();
  Context->Items()->Add(Item);
  // This is the context menu, apart from the drop-down menu MakeButton has set. The focus below
  // matters too, since the key goes to the focused control.
  B->SetPopupMenu(Context);
  Show();
  B->SetFocus();
  Pump();
  sxtest::Key('K', true);
  Pump();
  EXPECT_EQ(Ran.Count, 1);
}

// An action with an image in its list's images gives an empty button its
// glyph; a glyph of the button's own stays.
TEST_F(ButtonTest, AnActionsImageBecomesTheGlyph) {
  auto* Images = new TImageList(Form.get(), 16, 16);
  auto Picture = Strip(16, 16, clWhite);
  Picture->Canvas()->Brush()->SetColor(clBlue);
  Picture->Canvas()->FillRect({4, 4, 12, 12});
  // White becomes the transparent colour and only the blue square, pixels 4 to 11, stays opaque.
  // Hence the check for blue at (8, 8) and for the filler colour at (0, 0).
  Images->AddMasked(Picture.get(), clWhite);
  auto* List = new TActionList(Form.get());
  List->Images = Images;
  auto* Action = new TAction(Form.get());
  Action->SetActionList(List);
  Action->SetCaption("Act");
  Action->SetImageIndex(0);

  TcxButton* Empty = MakeButton(cxbkStandard, 10, 10);
  Empty->SetAction(Action);
  ASSERT_EQ(Empty->GetGlyph()->GetWidth(), 16);
  EXPECT_EQ(Empty->GetGlyph()->GetHeight(), 16);
  EXPECT_EQ(Empty->GetGlyph()->Canvas()->GetPixel(8, 8), clBlue);
  EXPECT_EQ(Empty->GetGlyph()->Canvas()->GetPixel(0, 0), clFuchsia) << "the image's transparent part";
  EXPECT_EQ(Empty->GetCaption(), "Act");

  TcxButton* Own = MakeButton(cxbkStandard, 10, 60);
  auto Mine = Strip(10, 10, clRed);
  // The glyph has to be there before the action is set, as only an empty button takes the action's
  // image. The sizes 10 and 16 tell the two pictures apart.
  Own->SetGlyph(Mine.get());
  Own->SetAction(Action);
  EXPECT_EQ(Own->GetGlyph()->GetWidth(), 10);
  EXPECT_EQ(Own->GetGlyph()->Canvas()->GetPixel(5, 5), clRed);
}

// The default button looks the default one only while Enter presses it:
// not while another button has the focus.
TEST_F(ButtonTest, TheDefaultLookFollowsWhichButtonEnterPresses) {
  TcxButton* Default = MakeButton(cxbkStandard, 10, 10);
  Default->SetDefault(true);
  TStates States;
  Default->OnGetDrawParams = TcxButtonGetDrawParamsEvent(&States, &TStates::Record);
  TcxButton* Other = MakeButton(cxbkStandard, 10, 60);
  auto* Edit = new TEdit(Form.get());
  Edit->SetParent(Form.get());
  Edit->SetBounds(150, 10, 80, 20);
  Show();
  // An edit is not a button, so Enter still goes to the default button. Other, when focused below,
  // takes Enter for itself.
  Edit->SetFocus();
  // The state is recorded only while painting, so each change of focus needs a repaint before
  // States.Last is read.
  Default->Repaint();
  Pump();
  EXPECT_TRUE(Default->IsActiveDefault());
  EXPECT_EQ(States.Last, cxbsDefault);
  Other->SetFocus();
  Default->Repaint();
  Pump();
  EXPECT_FALSE(Default->IsActiveDefault());
  EXPECT_EQ(States.Last, cxbsNormal);
  Edit->SetFocus();
  Default->Repaint();
  Pump();
  EXPECT_EQ(States.Last, cxbsDefault);
  if (std::getenv("SX_SHOTS_DIR")) sxtest::SaveShot(Form.get(), "cxbuttons-default");
}

// Colours go to a description only when assigned, and come back from it.
TEST_F(ButtonTest, AssignedColorsRoundTripThroughADescription) {
  RegisterClasses({TcxButton::StaticClass()});
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  // The name goes into the text and is what FindComponent looks for after loading.
  B->SetName("B");
  EXPECT_EQ(ComponentToText(B).find("Colors"), AnsiString::npos);
  B->Colors()->SetColor(cxbsHot, clRed);
  B->Colors()->SetColor(cxbsPressed, clNavy);
  const AnsiString Text = ComponentToText(B);
  EXPECT_NE(Text.find("Colors.Hot = clRed"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("Colors.Normal"), AnsiString::npos) << Text;
  TForm Loaded(nullptr);
  // The button's text is a whole object block, so it is set between the form's header and its end
  // to be read as a child.
  TextToComponent("object F: TForm\n" + Text + "end\n", &Loaded);
  auto* Back = dynamic_cast<TcxButton*>(Loaded.FindComponent("B"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Colors()->AssignedColors(), B->Colors()->AssignedColors());
  EXPECT_EQ(Back->Colors()->GetColor(cxbsHot), clRed);
  EXPECT_EQ(Back->Colors()->GetColor(cxbsPressed), clNavy);
  // Neither Hot nor Pressed stands in for Normal: with Normal unassigned the answer is clDefault.
  EXPECT_EQ(Back->Colors()->ColorOf(cxbsNormal), clDefault);
}

// The painter decides the window's style: a new look makes the window anew.
TEST_F(ButtonTest, ALookAndFeelChangeMakesTheWindowAnew) {
  auto* B = new TCountingButton(Form.get());
  B->SetParent(Form.get());
  B->SetBounds(10, 10, 100, 30);
  Show();
  // Showing the form may create the window more than once, so only the difference from here on
  // counts.
  const int Before = B->Created;
  ASSERT_GE(Before, 1);
  // Picks whichever look the button does not have, so that the kind really changes whatever the
  // default is.
  B->LookAndFeel()->SetKind(B->LookAndFeel()->GetKind() == lfUltraFlat ? lfStandard : lfUltraFlat);
  // Asks for the window in case the change only destroyed it; the count must then be exactly one
  // higher, not two.
  B->HandleNeeded();
  EXPECT_EQ(B->Created, Before + 1);
  EXPECT_TRUE(B->HandleAllocated());
}

namespace {
class TParentCountingBinding : public cxtest::TTestThemeBinding {
public:
  // Draws nothing and reports success, so the count is the only trace of the call.
  HRESULT DrawThemeParentBackground(HWND, HDC, const TRect*) override {
    ++ParentDrawn;
    return S_OK;
  }
  int ParentDrawn = 0;
};
}  // namespace

// A themed face whose corners let the parent through has the parent's
// background drawn under it; an opaque one and other painters have not.
TEST_F(ButtonTest, ATransparentThemedFaceShowsTheParentBehind) {
  auto Owned = std::make_unique<TParentCountingBinding>();
  // Kept because the move below hands the ownership over; it is used only until
  // SetThemeBinding(nullptr) at the end.
  TParentCountingBinding* Binding = Owned.get();
  SetThemeBinding(std::move(Owned));
  NotifyThemeChanged();
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  B->LookAndFeel()->SetNativeStyle(true);
  TcxButton* Flat = MakeButton(cxbkStandard, 10, 60);
  Flat->LookAndFeel()->SetKind(lfUltraFlat);
  // Native style is turned off so that this button keeps its flat painter while the theme is on.
  Flat->LookAndFeel()->SetNativeStyle(false);
  Show();
  // Without the themed painter the count of 0 below would prove nothing.
  ASSERT_EQ(B->GetPainter(), TcxWinXPLookAndFeelPainter::Instance());
  // Showing the form has painted the buttons already, so the count starts afresh. Repaint paints
  // before it returns, which lets the checks follow without a Pump.
  Binding->ParentDrawn = 0;
  B->Repaint();
  Flat->Repaint();
  EXPECT_EQ(Binding->ParentDrawn, 0) << "opaque";
  Binding->AnswerMetrics = true;
  Binding->PartiallyTransparent = true;
  B->Repaint();
  EXPECT_EQ(Binding->ParentDrawn, 1);
  Flat->Repaint();
  EXPECT_EQ(Binding->ParentDrawn, 1);
  // The form goes before the binding is taken away, so no button is left to paint with it;
  // TearDown then finds the form already gone.
  Form.reset();
  SetThemeBinding(nullptr);
  NotifyThemeChanged();
}
