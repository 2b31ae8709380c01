// The closed image and colour combos on a toolbar: their edit area shows the
// item's own drawing of the current entry (image and text, swatch and name),
// on the colours the look gives an edit's value, in every look.
#include "ExtItemsTestSupport.h"

#include "../../controls/ControlsTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"

namespace {

struct TLookCase {
  const char* Name;
  TdxBarManagerStyle Style;
  bool Themes = false;  // visual styles through the theme double
};

class ComboEditAreaTest : public ExtItemsWindowTest, public ::testing::WithParamInterface<TLookCase> {
protected:
  void SetUp() override {
    ExtItemsWindowTest::SetUp();
    if (GetParam().Themes) Themes = std::make_unique<cxtest::TThemesOn>();
    M->SetStyle(GetParam().Style);
    Images = new TImageList(Form);
    Images->SetSize(16, 16);
    TBitmap Blue;
    Blue.SetSize(16, 16);
    Blue.Canvas()->Brush()->SetColor(clBlue);
    Blue.Canvas()->FillRect({0, 0, 16, 16});
    Images->Add(&Blue, nullptr);
    Zoom = Add<TdxBarImageCombo>("Zoom");
    Zoom->SetWidth(120);
    for (const char* S : {"200%", "100%"}) Zoom->Items()->Add(S);
    Zoom->SetImageIndex(1, 0);
    Zoom->SetImages(Images);
    Zoom->SetItemIndex(1);
    Colour = Add<TdxBarColorCombo>("Colour");
    Colour->SetWidth(120);
    Colour->SetColor(clRed);
  }
  void TearDown() override {
    Themes.reset();
    ExtItemsWindowTest::TearDown();
  }
  // The first column of Colour on a client row of the bar window, from X
  // on; -1 when there is none before End.
  Integer FirstOf(COLORREF Colour, Integer Y, Integer X, Integer End) const {
    for (; X < End; ++X)
      if (Pixel({X, Y}) == Colour) return X;
    return -1;
  }
  std::unique_ptr<cxtest::TThemesOn> Themes;
  TImageList* Images = nullptr;
  TdxBarImageCombo* Zoom = nullptr;
  TdxBarColorCombo* Colour = nullptr;
};

TEST_P(ComboEditAreaTest, ItemDrawsTheEntryInTheEditArea) {
  Show();
  sxtest::SaveShot(Form, std::string("barsext-combo-edit-") + GetParam().Name);
  for (const bool Enabled : {true, false}) {
    SCOPED_TRACE(Enabled ? "enabled" : "disabled");
    Zoom->SetEnabled(Enabled);
    Colour->SetEnabled(Enabled);
    Settle();
    if (!Enabled) sxtest::SaveShot(Form, std::string("barsext-combo-edit-disabled-") + GetParam().Name);
    const TRect Z = Zoom->GetLink(0)->GetItemRect(), K = Colour->GetLink(0)->GetItemRect();
    const Integer ZMid = (Z.Top + Z.Bottom) / 2, KMid = (K.Top + K.Bottom) / 2;
    // The entry's image, a few pixels in: the look's border, then one pixel.
    const Integer Image = FirstOf(RGB(0, 0, 255), ZMid, Z.Left, Z.Right);
    ASSERT_GE(Image, Z.Left + 2);
    EXPECT_LE(Image, Z.Left + 5);
    EXPECT_EQ(Pixel({Image + 15, ZMid}), RGB(0, 0, 255));
    EXPECT_NE(Pixel({Image + 16, ZMid}), RGB(0, 0, 255));
    // The swatch: a ring of the value's background, one of the shadow, the
    // colour inside; the name right of it on the value's background.
    const Integer Swatch = FirstOf(RGB(255, 0, 0), KMid, K.Left, K.Right);
    ASSERT_GE(Swatch, K.Left + 2);
    EXPECT_LE(Swatch, K.Left + 7);
    const COLORREF Shadow = ColorToRGB(clBtnShadow);
    EXPECT_EQ(Pixel({Swatch - 1, KMid}), Shadow);
    EXPECT_EQ(Pixel({Swatch + 25, KMid}), RGB(255, 0, 0));
    EXPECT_EQ(Pixel({Swatch + 26, KMid}), Shadow);
    const COLORREF Back = Pixel({Swatch - 2, KMid});
    EXPECT_EQ(Pixel({Swatch + 27, KMid}), Back);
    EXPECT_EQ(Pixel({Swatch + 28, K.Top + 4}), Back) << "the name's background";
    if (GetParam().Themes) continue;  // the visual style picks its own colours
    // The look's colours of an edit's value.
    auto* C = ControlOf<TdxBarColorComboControl>(Colour);
    ASSERT_NE(C, nullptr);
    TdxBarItemPaint P;
    C->FillPaint(P);
    TColor Text, Fill;
    Window()->GetPainter()->GetEditColors(P, Text, Fill);
    EXPECT_EQ(Back, ColorToRGB(Fill));
  }
}

// An owner drawing decides what the closed combo shows: the item draws its
// edit area through the entry drawing, and nothing paints over it.
struct TLimeEntries : TObject {
  int InEdit = 0;
  void Draw(TdxBarCustomCombo* Sender, Integer, TRect R, TOwnerDrawState) {
    if (Sender->DrawingInEdit()) ++InEdit;
    TCanvas* C = Sender->GetItemCanvas();
    C->Brush()->SetColor(clLime);
    C->FillRect(R);
  }
};

class ComboOwnerDrawTest : public ExtItemsWindowTest {};

TEST_F(ComboOwnerDrawTest, OwnerDrawingFillsTheEditAreaOfImageColourAndFontCombos) {
  TLimeEntries Lime;
  TImageList Images(Form);
  Images.SetSize(16, 16);
  auto* Zoom = Add<TdxBarImageCombo>("Zoom");
  Zoom->Items()->Add("100%");
  Zoom->SetImageIndex(0, 0);
  Zoom->SetImages(&Images);
  Zoom->SetItemIndex(0);
  auto* Colour = Add<TdxBarColorCombo>("Colour");
  Colour->SetColor(clRed);
  auto* Font = Add<TdxBarFontNameCombo>("Font");
  ASSERT_GT(Font->Items()->GetCount(), 0);
  Font->SetItemIndex(0);
  for (TdxBarCustomCombo* Combo : std::initializer_list<TdxBarCustomCombo*>{Zoom, Colour, Font})
    Combo->OnDrawItem = TdxBarDrawItemEvent(&Lime, &TLimeEntries::Draw);
  Show();
  EXPECT_GE(Lime.InEdit, 3);
  for (TdxBarItem* Item : std::initializer_list<TdxBarItem*>{Zoom, Colour, Font}) {
    SCOPED_TRACE(Item->GetName().c_str());
    const TRect R = Item->GetLink(0)->GetItemRect();
    const Integer Mid = (R.Top + R.Bottom) / 2;
    for (const Integer X : {R.Left + 4, R.Left + 20, R.Left + 40}) EXPECT_EQ(Pixel({X, Mid}), RGB(0, 255, 0)) << X;
  }
  Zoom->SetImages(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, ComboEditAreaTest,
                         ::testing::Values(TLookCase{"standard", bmsStandard}, TLookCase{"enhanced", bmsEnhanced},
                                           TLookCase{"flat", bmsFlat}, TLookCase{"office11", bmsOffice11},
                                           TLookCase{"xp", bmsXP, true}),
                         [](const auto& I) { return std::string(I.param.Name); });

}  // namespace
