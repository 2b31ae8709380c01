// TBitBtn's kinds: each sets the caption, the modal result and
// Default/Cancel, and shows its stock glyph unless a glyph of its own is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/forms/Application.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "platform/win/Win.h"

namespace {
// Puts bitmap buttons on a form shown on the headless display and checks them by their properties,
// their click events and the pixels they leave on the screen. The fixture builds a fresh
// application and form for each test, and Add places buttons on that form. A test must show the
// form and pump messages before it clicks or samples, since both work on what is on the screen.
// GlyphPixels turns a button's painted left part into a count the tests compare with a threshold.
class BitBtnTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources");
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(App.get());
    Form->SetBounds(0, 0, 360, 120);
  }
  void TearDown() override {
    // The application owns the form, and the form its buttons, so this frees them all while the
    // window system they live in still stands.
    App.reset();
    SetResourceDir("");
    ResetWindowSystem();
    UseRealClock();
  }
  TBitBtn* Add(TBitBtnKind Kind, Integer Left) {
    auto* B = new TBitBtn(Form);
    B->SetParent(Form);
    B->SetBounds(Left, 8, 80, 27);
    B->SetKind(Kind);
    return B;
  }
  // Pixels of the button's left part (where the glyph sits) near Colour.
  int GlyphPixels(TBitBtn* B, COLORREF Colour) {
    int N = 0;
    const TPoint O = B->ClientToScreen({0, 0});
    // Four pixels are skipped at the edges to miss the border. For the 80x27 buttons Add makes, X
    // runs from 4 to 29 and Y from 4 to 22, 494 pixels in all.
    for (int Y = 4; Y < B->GetHeight() - 4; ++Y)
      for (int X = 4; X < 30; ++X) {
        const COLORREF P = HeadlessDisplay().ScreenPixel(O.X + X, O.Y + Y);
        N += std::abs(GetRValue(P) - GetRValue(Colour)) < 40 && std::abs(GetGValue(P) - GetGValue(Colour)) < 40 &&
             std::abs(GetBValue(P) - GetBValue(Colour)) < 40;
      }
    return N;
  }
  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
};

struct TClickCount : TObject {
  int Count = 0;
  void Click(TObject*) { ++Count; }
};

// A press and a release over the button click it once; a release away from
// it does not click.
TEST_F(BitBtnTest, AMouseClickClicksOnce) {
  TBitBtn* B = Add(bkCustom, 8);
  TClickCount Clicks;
  B->OnClick = TNotifyEvent(&Clicks, &TClickCount::Click);
  Form->Show();
  App->ProcessMessages();
  const TPoint At = B->ClientToScreen({20, 10});
  HeadlessDisplay().Click(At.X, At.Y);
  App->ProcessMessages();
  EXPECT_EQ(Clicks.Count, 1);
  // The button is 80 wide, so client X 200 lies 120 pixels past its right edge.
  const TPoint Away = B->ClientToScreen({200, 10});
  HeadlessDisplay().MouseDown(At.X, At.Y);
  HeadlessDisplay().MouseMove(Away.X, Away.Y);
  HeadlessDisplay().MouseUp(Away.X, Away.Y);
  App->ProcessMessages();
  EXPECT_EQ(Clicks.Count, 1) << "released away from the button";
}

}  // namespace

TEST_F(BitBtnTest, KindsSetCaptionResultDefaultsAndTheirGlyph) {
  struct TCase {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default, Cancel;
    COLORREF Ink;   // the glyph's main colour
  };
  const TCase Cases[] = {
      {bkOK, "OK", mrOk, true, false, RGB(0, 140, 0)},
      {bkCancel, "Cancel", mrCancel, false, true, RGB(200, 0, 0)},
      {bkNo, "&No", mrNo, false, true, RGB(200, 0, 0)},
      {bkClose, "&Close", mrNone, false, false, RGB(160, 96, 32)},
  };
  std::vector<TBitBtn*> Buttons;
  Integer Left = 8;
  for (const TCase& C : Cases) {
    Buttons.push_back(Add(C.Kind, Left));
    // 80 for the button and 6 for the gap: the four start at 8, 94, 180 and 266, and the last ends
    // at 346, inside the form's 360.
    Left += 86;
  }
  Form->Show();
  App->ProcessMessages();
  if (const char* Dir = std::getenv("SX_SHOT_DIR")) {
    TRect R = Form->BoundsRect();
    HeadlessDisplay().SaveScreenshot(std::string(Dir) + "/bitbtn.png", &R);
  }
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    SCOPED_TRACE(C.Caption);
    TBitBtn* B = Buttons[I];
    EXPECT_EQ(B->GetCaption(), C.Caption);
    EXPECT_EQ(B->GetModalResult(), C.Result);
    EXPECT_EQ(B->GetDefault(), C.Default);
    EXPECT_EQ(B->GetCancel(), C.Cancel);
    EXPECT_GT(GlyphPixels(B, C.Ink), 8) << "the stock glyph is drawn";
  }
  // A glyph of the button's own replaces the stock one.
  TBitmap Own;
  Own.SetSize(16, 16);
  Own.Canvas()->Brush()->SetColor(TColor(RGB(0, 0, 255)));
  Own.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // The class library takes a glyph's bottom-left pixel as its transparent colour. Magenta there
  // keeps the blue from being the transparent colour and vanishing.
  Own.Canvas()->SetPixel(0, 15, TColor(RGB(255, 0, 255)));
  Buttons[0]->SetGlyph(&Own);
  App->ProcessMessages();
  EXPECT_EQ(GlyphPixels(Buttons[0], RGB(0, 140, 0)), 0);
  EXPECT_GT(GlyphPixels(Buttons[0], RGB(0, 0, 255)), 100);
}

TEST_F(BitBtnTest, CloseKindClosesItsForm) {
  TBitBtn* B = Add(bkClose, 8);
  Form->Show();
  App->ProcessMessages();
  ASSERT_TRUE(Form->GetVisible());
  // The click is made in code, so this covers what the kind does, not the mouse path.
  B->Click();
  App->ProcessMessages();
  EXPECT_FALSE(Form->GetVisible());
}
