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
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"

namespace {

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
  void Popup(Integer X, Integer Y) override {
    ++Shown;
    At = {X, Y};
    AlignmentShown = Alignment;
  }
  int Shown = 0;
  TPoint At;
  TPopupAlignment AlignmentShown = paLeft;
};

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
    Form.reset();
    ControlsWindowTest::TearDown();
  }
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
  Glyph.SetGlyph(Strip(64, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 4);
  Glyph.SetGlyph(Strip(80, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 1);  // five images are not taken
  Glyph.SetNumGlyphs(2);
  Glyph.SetGlyph(Strip(50, 16).get());
  EXPECT_EQ(Glyph.GetNumGlyphs(), 2);  // not a multiple: unchanged
  Glyph.SetGlyph(nullptr);
  EXPECT_EQ(Glyph.CreateButtonGlyph(cxbsNormal), -1);
}

TEST(cxButtonGlyph, GlyphsOfOneSizeShareAListFreedWithTheLast) {
  {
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
    A.SetGlyph(nullptr);
    EXPECT_EQ(B.GlyphList()->UsedCount(), 1);
    Other.SetGlyph(nullptr);
    EXPECT_EQ(GlyphCache()->ListCount(), 1);
  }
  EXPECT_EQ(GlyphCache(), nullptr);
}

TEST(cxButtonGlyph, ADisabledImageIsEmbossedFromTheFirst) {
  TcxButtonGlyph Glyph;
  auto Source = Strip(16, 16, TColor(32896));  // all transparent olive
  Source->Canvas()->Brush()->SetColor(clBlack);
  Source->Canvas()->FillRect({4, 4, 8, 8});
  Glyph.SetGlyph(Source.get());
  const Integer Index = Glyph.CreateButtonGlyph(cxbsDisabled);
  ASSERT_GE(Index, 0);
  TBitmap Out;
  Out.SetSize(16, 16);
  Out.Canvas()->Brush()->SetColor(clWhite);
  Out.Canvas()->FillRect({0, 0, 16, 16});
  Glyph.GlyphList()->Draw(Out.Canvas(), 0, 0, Index);
  EXPECT_EQ(ColorToRGB(Out.Canvas()->GetPixel(5, 5)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(Out.Canvas()->GetPixel(8, 8)), ColorToRGB(clBtnHighlight));
}

TEST(cxButtonGlyph, LayoutOfGlyphAndCaption) {
  const TRect Client{0, 0, 100, 30};
  auto L = CalcButtonGlyphLayout(Client, {0, 0}, {16, 16}, {40, 13}, blGlyphLeft, -1, -1, false);
  EXPECT_EQ(L.GlyphPos.X, 14);
  EXPECT_EQ(L.TextBounds.Left, 14 + 16 + 14);
  EXPECT_EQ(L.GlyphPos.Y, 7);
  EXPECT_EQ(L.TextBounds.Top, 8);
  L = CalcButtonGlyphLayout(Client, {1, 1}, {16, 16}, {40, 13}, blGlyphRight, 4, 4, false);
  EXPECT_EQ(L.GlyphPos.X, 100 - 4 - 16 + 1);
  EXPECT_EQ(L.TextBounds.Left, 100 - 4 - 16 - 4 - 40 + 1);
  const auto Rtl = CalcButtonGlyphLayout(Client, {1, 1}, {16, 16}, {40, 13}, blGlyphLeft, 4, 4, true);
  EXPECT_EQ(Rtl.GlyphPos.X, L.GlyphPos.X);  // right-to-left swaps the sides
  L = CalcButtonGlyphLayout({10, 10, 110, 70}, {0, 0}, {16, 16}, {40, 13}, blGlyphTop, -1, 4, false);
  EXPECT_EQ(L.GlyphPos.X, 10 + 42);
  EXPECT_EQ(L.GlyphPos.Y, 10 + (60 - 16 - 4 - 13) / 2);
  L = CalcButtonGlyphLayout(Client, {0, 0}, {0, 0}, {40, 13}, blGlyphLeft, -1, 4, false);
  EXPECT_EQ(L.TextBounds.Left, 30);  // no glyph: no spacing
}

TEST_F(ButtonTest, ColorsAndSettersKeepTheirRules) {
  TcxButton* B = MakeButton(cxbkStandard, 10, 10);
  B->Colors()->SetColor(cxbsNormal, clYellow);
  B->Colors()->SetColor(cxbsHot, clLime);
  B->Colors()->SetColor(cxbsHot, clNone);
  EXPECT_EQ(B->Colors()->GetColor(cxbsHot), clDefault);
  EXPECT_FALSE(B->Colors()->IsAssigned(cxbsHot));
  EXPECT_EQ(B->Colors()->ColorOf(cxbsHot), clYellow);  // the Normal colour stands in
  EXPECT_EQ(B->Colors()->ColorOf(cxbsNormal), clYellow);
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
  EXPECT_EQ(Menu->At, B->ClientToScreen({0, 30}));
}

TEST_F(ButtonTest, DropDownButtonOpensItsMenuInsteadOfClicking) {
  TcxButton* B = MakeButton(cxbkDropDown, 10, 10);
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
  Form->SetBounds(0, 400, 320, 80);
  TcxButton* B = MakeButton(cxbkDropDown, 10, 10);
  Show();
  AdvanceClock(1000);
  sxtest::ClickAt(B, 20, 15);
  Pump();
  ASSERT_EQ(Menu->Shown, 1);
  const TPoint Below = B->ClientToScreen({0, 30});
  EXPECT_LT(Menu->At.Y, B->ClientToScreen({0, 0}).Y);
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
  sxtest::HoverAt(Flat, 200, 15);
  Wait(50);
  EXPECT_FALSE(Flat->MouseInControl());
}

TEST_F(ButtonTest, DrawsFaceGlyphAndCaption) {
  TcxButton* B = MakeButton(cxbkDropDownButton, 10, 10);
  auto Glyph = Strip(16, 16, TColor(32896));  // the corner colour is the transparent one
  Glyph->Canvas()->Brush()->SetColor(clRed);
  Glyph->Canvas()->FillRect({3, 3, 13, 13});
  B->SetGlyph(Glyph.get());
  B->Colors()->SetColor(cxbsNormal, clYellow);
  TcxButton* Plain = MakeButton(cxbkStandard, 10, 60);
  Plain->LookAndFeel()->SetKind(lfStandard);
  Show();
  Form->Repaint();
  Pump();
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
  delete Loaded.FindComponent("Menu");
  EXPECT_EQ(B->DropDownMenu(), nullptr);  // told of the menu's end
}
