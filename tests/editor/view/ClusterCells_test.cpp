// A cluster line whose letter stands in one run and its mark in the next
// (ą in a Central European font, the combining acute that only a UTF-8
// font holds), drawn as the editor paints a row whose top is the font's:
// the acute stands whole over its letter, as tall as the letter's font
// draws it, though the shaper sets it higher than the row's top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/view/ClusterCells.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "support/MarkRows.h"

namespace {
using sxtest::MarkRows;

constexpr Integer W = 120, H = 60, Left = 20;

// Per row of the bitmap: whether it holds ink.
std::vector<bool> InkRows(TBitmap& Bm) {
  std::vector<bool> Rows(size_t(H), false);
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W && !Rows[size_t(Y)]; ++X)
      Rows[size_t(Y)] = ColorToRGB(Bm.Canvas()->GetPixel(X, Y)) != ColorToRGB(clWhite);
  return Rows;
}

void Clear(TBitmap& Bm) {
  Bm.Canvas()->Brush()->SetColor(clWhite);
  Bm.Canvas()->FillRect({0, 0, W, H});
  SetBkMode(Bm.Canvas()->GetHandle(), TRANSPARENT);
  SetTextColor(Bm.Canvas()->GetHandle(), RGB(0, 0, 0));
}

// Text in one call of Font with the font's top at Top: its inked rows.
std::vector<bool> Reference(TBitmap& Bm, HFONT Font, const std::u16string& Text, Integer Top) {
  Clear(Bm);
  HDC Dc = Bm.Canvas()->GetHandle();
  HGDIOBJ Old = SelectObject(Dc, Font);
  TextOutW(Dc, Left, Top, Text.data(), int(Text.size()));
  SelectObject(Dc, Old);
  return InkRows(Bm);
}

}  // namespace

TEST(ClusterCells, AMarkAnotherRunCarriesStandsWholeOverItsLetter) {
  TFont Letter, Marks;
  for (TFont* F : {&Letter, &Marks}) {
    F->SetName("Times New Roman");
    F->SetHeight(-16);
  }
  Letter.SetCharset(TFontCharset(EASTEUROPE_CHARSET));
  Marks.SetCharset(TFontCharset(UTF8_CHARSET));
  const AnsiString Text = "t\xb9\xcc\x81";  // t ą (code page 1250), then U+0301 in UTF-8
  const std::vector<TBidiFontRun> Runs = {{0, 2, Letter.GetHandle()}, {2, 4, Marks.GetHandle()}};
  TBitmap Bm;
  Bm.SetSize(W, H);
  // The letter's font sets the acute above its own top: the row, which
  // holds the font's height, has no room for it there.
  const std::vector<bool> Want = MarkRows(Reference(Bm, Letter.GetHandle(), u"t\u0105\u0301", 20),
                                          Reference(Bm, Letter.GetHandle(), u"t\u0105", 20));
  ASSERT_FALSE(Want.empty());
  const std::vector<bool> Bare = Reference(Bm, Letter.GetHandle(), u"t\u0105", 0);
  ASSERT_NE(MarkRows(Reference(Bm, Letter.GetHandle(), u"t\u0105\u0301", 0), Bare), Want) << "the acute fits as set";
  HDC Dc = Bm.Canvas()->GetHandle();
  for (Integer Cell : {1, 12}) {
    SCOPED_TRACE(Cell == 1 ? "measured" : "on a grid");
    const TClusterLine Line(Dc, Text, Runs, Cell);
    ASSERT_TRUE(Line.Needed());
    Clear(Bm);
    // As the editor paints a row: run by run, each in its font, clipped to
    // its own columns (the mark's take none) and the row.
    for (const TBidiFontRun& R : Runs) {
      HGDIOBJ Old = SelectObject(Dc, R.Font);
      const TRect Clip{Left + Line.X(R.From), 0, Left + Line.X(R.To), H};
      Line.Draw(Dc, Left + Line.X(R.From), 0, Clip, R.From, R.To);
      SelectObject(Dc, Old);
    }
    EXPECT_EQ(MarkRows(InkRows(Bm), Bare), Want) << "the acute is cut off or missing";
  }
}
