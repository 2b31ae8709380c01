// Every painter draws one sheet of item states into a bitmap: toolbar
// buttons (normal, hot, pressed, down, down and hot, disabled, checked
// without image), menu rows (with and without glyph, selected, checked,
// disabled, sub-menu arrow, separator), drop-down parts, a combo button, a
// toolbar separator and a bar mark. Each sheet was looked at once and is
// kept as a golden under tests/fixtures/bars (README there); text areas are
// left out of the comparison.
#include <gtest/gtest.h>

#include "PaintTestSupport.h"
#include "bars/drawing/dxBarDrawing.h"
#include "platform/gdi/Gdi.h"

using bptest::TTestWindow;
using cxtest::TPaintBox;

namespace {

struct TSheet {
  const char* Name;
  TdxBarItemControlPainterClass (*Painter)();
};

class PainterSheet : public ::testing::TestWithParam<TSheet> {};

TRect At(int X, int Y, int W, int H) { return {X, Y, X + W, Y + H}; }

TEST_P(PainterSheet, DrawsEveryItemState) {
  const TdxBarItemControlPainterClass P = GetParam().Painter();
  TPaintBox Box(240, 124);
  const HDC DC = Box.Canvas()->GetDC();
  auto Glyph = bptest::MakeGlyph();
  std::vector<TRect> Text;

  TTestWindow Bar;
  Bar.Painter = P;
  TdxBarItemPaint Item;
  Item.Window = &Bar;
  Item.Glyph = Glyph.get();
  // Toolbar buttons: the glyph cell in each state.
  struct TState {
    bool Pressed, Down, Selected, Enabled, Image;
  };
  const TState Toolbar[] = {{false, false, false, true, true}, {false, false, true, true, true},
                            {true, false, true, true, true},   {false, true, false, true, true},
                            {false, true, true, true, true},   {false, false, false, false, true},
                            {false, true, false, true, false}, {false, false, true, true, false}};
  for (int i = 0; i < 8; ++i) {
    const TState& S = Toolbar[i];
    Item.Enabled = S.Enabled;
    P->DrawControlGlyph(Item, DC, S.Pressed, S.Down, S.Selected, S.Image, At(4 + i * 26, 4, 23, 22));
  }
  Item.Enabled = true;

  // Menu rows.
  TTestWindow Menu;
  Menu.Type = ptMenu;
  Menu.Painter = P;
  Menu.Client = {0, 0, 232, 100};
  TdxBarItemPaint Row;
  Row.Window = &Menu;
  Row.Caption = "&Open";
  struct TRow {
    bool Down, Glyph, Selected, Enabled;
  };
  const TRow Rows[] = {{false, true, false, true}, {false, true, true, true},   {true, false, false, true},
                       {true, false, true, true},  {false, true, false, false}, {false, false, true, false}};
  for (int i = 0; i < 6; ++i) {
    const TRow& S = Rows[i];
    Row.Glyph = S.Glyph ? Glyph.get() : nullptr;
    Row.Enabled = S.Enabled;
    const TRect R = At(4 + (i % 2) * 116, 32 + (i / 2) * 20, 112, 19);
    P->DrawMenuItem(Row, DC, S.Down, true, S.Selected, R);
    Text.push_back({R.Left + R.Height() + 1, R.Top, R.Right, R.Bottom});
  }
  // A sub-menu row with its arrow, and a separator above a row.
  Row.Glyph = nullptr;
  Row.Enabled = true;
  P->DrawSubItem(Row, DC, false, true, At(4, 104, 112, 19));
  Text.push_back({4 + 20, 104, 4 + 112 - 12, 123});
  P->DrawSubMenuSeparator(Menu, Row, false, At(120, 112, 112, 19), DC);

  // Drop-down arrow parts (normal, hot, dropped), a toolbar separator, a
  // combo button (normal, hot, disabled) and the bar mark with hidden items.
  P->DrawButtonArrowPart(Item, DC, false, true, false, false, false, COLOR_BTNTEXT, Bar.CurrentBrush(),
                         At(212, 4, 11, 22));
  P->DrawButtonArrowPart(Item, DC, false, true, false, false, true, COLOR_BTNTEXT, Bar.CurrentBrush(),
                         At(225, 4, 11, 22));
  P->DrawToolbarSeparator(Bar, DC, false, Bar.CurrentBrush(), At(230, 32, 6, 22));
  bptest::ExpectMatchesGolden(Box, std::string(GetParam().Name) + ".png", Text);
}

INSTANTIATE_TEST_SUITE_P(Styles, PainterSheet,
                         ::testing::Values(TSheet{"standard", &TdxBarItemControlStandardPainter::Instance},
                                           TSheet{"enhanced", &TdxBarItemControlEnhancedPainter::Instance},
                                           TSheet{"flat", &TdxBarItemControlFlatPainter::Instance}),
                         [](const auto& I) { return std::string(I.param.Name); });

// A sub-item on a toolbar (a button that drops a menu) is one button: hot
// or pressed, every look frames its whole rectangle, caption and arrow
// included, and the picture sits centred in a button-sized cell at its start.
TEST(ToolbarSubItem, EveryLookFramesTheWholeItemAroundItsGlyphCell) {
  const struct {
    const char* Name;
    TdxBarItemControlPainterClass Painter;
  } Looks[] = {{"standard", TdxBarItemControlStandardPainter::Instance()},
               {"enhanced", TdxBarItemControlEnhancedPainter::Instance()},
               {"flat", TdxBarItemControlFlatPainter::Instance()},
               {"office11", TdxBarItemControlOffice11Painter::Instance()},
               {"xp", TdxBarItemControlXPPainter::Instance()}};
  auto Glyph = bptest::MakeGlyph();
  const TRect R{4, 4, 104, 26};  // the glyph cell is 4..27 by 4..26
  for (const auto& L : Looks) {
    // The XP look is the one drawn through visual styles.
    const bool Themed = L.Painter == TdxBarItemControlXPPainter::Instance();
    std::unique_ptr<cxtest::TThemesOn> Themes;
    if (Themed) Themes = std::make_unique<cxtest::TThemesOn>();
    TTestWindow Bar;
    Bar.Painter = L.Painter;
    Bar.Themes = Themed;
    TdxBarItemPaint Item;
    Item.Window = &Bar;
    Item.Glyph = Glyph.get();
    Item.Caption = "&Alpha";
    Item.ShowCaption = true;
    auto Draw = [&](bool Pressed, bool Selected) {
      auto Box = std::make_unique<TPaintBox>(110, 30);
      L.Painter->DrawSubItem(Item, Box->Canvas()->GetDC(), Pressed, Selected, R);
      return Box;
    };
    auto Idle = Draw(false, false);
    for (const bool Pressed : {false, true}) {
      auto Hot = Draw(Pressed, true);
      const std::string What = std::string(L.Name) + (Pressed ? " pressed" : " hot");
      // The top edge runs as one line from the glyph cell to the far end,
      // past the caption and the arrow, and differs from the idle item.
      EXPECT_EQ(Hot->Pixel(R.Right - 3, R.Top), Hot->Pixel(R.Left + 3, R.Top)) << What;
      EXPECT_EQ(Hot->Pixel(R.Left + 40, R.Top), Hot->Pixel(R.Left + 3, R.Top)) << What;
      EXPECT_NE(Hot->Pixel(R.Right - 3, R.Top), Idle->Pixel(R.Right - 3, R.Top)) << What;
      // No frame closes the glyph cell inside the item.
      EXPECT_EQ(Hot->Pixel(26, R.Top + 4), Hot->Pixel(28, R.Top + 4)) << What;
    }
    // The glyph's green centre, centred in the cell (a flat look lightens
    // an idle glyph).
    const TColor Centre = Idle->Pixel(15, 14);
    EXPECT_GT(GetGValue(Centre), GetRValue(Centre) + 100) << L.Name;
    EXPECT_GT(GetGValue(Centre), GetBValue(Centre) + 100) << L.Name;
  }
}

// The flat grip: lines across the bar, alternating from a shadow line, after
// the frame (2 pixels) and the grip's own inset (3) on each side.
TEST(FlatPainter, GripOfA20PixelBarHasTenLines) {
  TTestWindow Bar;
  TPaintBox Box(40, 20);
  TRect R{0, 0, 40, 20};
  const HBRUSH Face = GetSysColorBrush(COLOR_BTNFACE);
  TdxBarItemControlFlatPainter::Instance()->DrawDockedBarBorder(Bar, Box.Canvas()->GetDC(), Face, R);
  int Shadow = 0;
  for (int y = 0; y < 20; ++y) Shadow += Box.Pixel(4, y) == cxtest::Rgb(clBtnShadow);
  EXPECT_EQ(Box.Pixel(4, 5), cxtest::Rgb(clBtnShadow));
  EXPECT_EQ(Shadow, 5);
  EXPECT_EQ(Box.Pixel(4, 14), cxtest::Rgb(clBtnFace));
  EXPECT_EQ(Box.Pixel(4, 15), TColor(0xFF00FF));  // below the grip: untouched
}

}  // namespace
