/*
 * Tests the GDI transfer calls by drawing into small bitmaps and comparing the resulting pixels
 * with values worked out by hand. Most cases build a source and a destination surface, set
 * colours, clip, brush or stretch mode on a DC, make the call, and then read the destination
 * through its section memory rather than through GDI. The helper classes own their bitmaps, DCs
 * and brushes, and undo each selection before deleting what was selected. A brush guard therefore
 * has to be declared after the surface whose DC it uses, so that it is destroyed first.
 */
#include "platform/gdi/Blit.h"

#include <cstring>
#include <gtest/gtest.h>

#include "platform/gdi/BlitRop.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DcObject.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "support/DibInfoBlock.h"

namespace {

using U32 = std::uint32_t;

// A memory DC over a 32-bit top-down DIB section whose pixels the test reads
// directly (0x00RRGGBB per pixel).
class TSurface {
public:
  // Every pixel gets Fill as a whole 32-bit word, top byte included. The pixel pointer exists only
  // once the section has been created, so the fill comes last.
  TSurface(int W, int H, U32 Fill = 0) : FW(W), FH(H) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = W;
    // A negative height puts row 0 first in memory. At and Pixel depend on this when they index
    // with Y * FW + X, and also on 32-bit rows having no padding, so that a row is exactly FW
    // words long.
    Info.bmiHeader.biHeight = -H;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    FBmp = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    FPx = static_cast<U32*>(Bits);
    FDc = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDc, FBmp);
    for (int I = 0; I < W * H; ++I) FPx[I] = Fill;
  }
  // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
  // into a DC.
  ~TSurface() {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
    DeleteObject(FBmp);
  }
  HDC Dc() const { return FDc; }
  // Gives access to the full word, so a test can set the top byte as alpha. Pixel masks that byte
  // off, which keeps colour comparisons independent of what an operation leaves there. Neither
  // checks its coordinates.
  U32& At(int X, int Y) { return FPx[Y * FW + X]; }
  U32 Pixel(int X, int Y) const { return FPx[Y * FW + X] & 0xFFFFFF; }
  std::vector<U32> Row(int Y) const {
    std::vector<U32> R;
    for (int X = 0; X < FW; ++X) R.push_back(Pixel(X, Y));
    return R;
  }
  std::vector<U32> Column(int X) const {
    std::vector<U32> R;
    for (int Y = 0; Y < FH; ++Y) R.push_back(Pixel(X, Y));
    return R;
  }

private:
  int FW, FH;
  HBITMAP FBmp = nullptr;
  HGDIOBJ FOld = nullptr;
  HDC FDc = nullptr;
  // Points into memory owned by FBmp, so it is valid only until the destructor deletes the bitmap.
  U32* FPx = nullptr;
};

// A monochrome device bitmap in its own memory DC; rows given as strings of
// '0' and '1'.
class TMono {
public:
  // Needs at least one row, and no row shorter than the first, which sets the width. The bitmap is
  // created without initial bits, so the loop writes every pixel: '1' stores 1 and any other
  // character stores 0.
  explicit TMono(std::vector<std::string> Rows) {
    const int W = int(Rows[0].size()), H = int(Rows.size());
    FBmp = CreateBitmap(W, H, 1, 1, nullptr);
    auto* B = GdiLookupAs<TBitmapObject>(FBmp);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B->SetPixelValue(X, Y, Rows[Y][X] == '1');
    FDc = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDc, FBmp);
  }
  ~TMono() {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
    DeleteObject(FBmp);
  }
  HDC Dc() const { return FDc; }
  // MaskBlt takes its mask as a bitmap handle rather than a DC, hence this accessor.
  HBITMAP Bmp() const { return FBmp; }
  // Reads the stored bit itself, so the answer does not depend on the text or background colour of
  // any DC.
  int Bit(int X, int Y) const { return int(GdiLookupAs<TBitmapObject>(FBmp)->GetPixelValue(X, Y)); }

private:
  HBITMAP FBmp;
  HGDIOBJ FOld;
  HDC FDc;
};

// These are in pixel order, 0x00RRGGBB, while a COLORREF is 0x00BBGGRR. A test therefore passes
// RGB(255, 0, 0) to GDI and expects Red in memory. Green, White and Black read the same in both
// orders; Red and Blue would swap.
constexpr U32 Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF, Black = 0;

// Keeps a solid brush selected for the length of a scope. The destructor restores the previous
// brush through FDc before deleting its own, so the DC must outlive the guard.
class TBrushGuard {
public:
  TBrushGuard(HDC Dc, COLORREF C) : FDc(Dc), FBrush(CreateSolidBrush(C)) {
    FOld = SelectObject(Dc, FBrush);
  }
  ~TBrushGuard() {
    SelectObject(FDc, FOld);
    DeleteObject(FBrush);
  }

private:
  HDC FDc;
  HBRUSH FBrush;
  HGDIOBJ FOld;
};

}  // namespace

TEST(BitBlt, RasterOperationsCombineSourcePatternAndDestination) {
  // Source pixels S, destination D, solid brush P: chosen so that each bit
  // combination occurs in some channel.
  const U32 S0 = 0x00FF00FF, D0 = 0x000F0FF0, P0 = 0x003C3C3C;
  // Bits 16 to 23 of a code are its truth table, the result of applying the operation to P = 0xF0,
  // S = 0xCC and D = 0xAA. For example 0xF0 ^ 0xCC ^ 0xAA = 0x96, and ~(0xF0 | 0xCC | 0xAA) leaves
  // 0x01 in the low byte. The two generic cases have a zero low word, so that index byte alone
  // says what to do.
  struct { DWORD Rop; U32 Want; const char* Why; } Cases[] = {
      {SRCCOPY, S0, "SRCCOPY"},
      {SRCAND, (S0 & D0), "SRCAND ($8800C6)"},
      {SRCPAINT, (S0 | D0), "SRCPAINT"},
      {SRCINVERT, (S0 ^ D0), "SRCINVERT"},
      {SRCERASE, (S0 & ~D0), "SRCERASE"},
      {NOTSRCCOPY, ~S0, "NOTSRCCOPY"},
      {NOTSRCERASE, ~(S0 | D0), "NOTSRCERASE"},
      {MERGECOPY, (P0 & S0), "MERGECOPY"},
      {MERGEPAINT, (~S0 | D0), "MERGEPAINT"},
      {PATCOPY, P0, "PATCOPY"},
      {PATPAINT, (P0 | ~S0 | D0), "PATPAINT"},
      {PATINVERT, (P0 ^ D0), "PATINVERT"},
      {DSTINVERT, ~D0, "DSTINVERT"},
      {BLACKNESS, 0, "BLACKNESS"},
      {WHITENESS, 0xFFFFFF, "WHITENESS"},
      {PSDPxax, ((S0 & D0) | (~S0 & P0)), "$B8074A: source picks D, else P"},
      {DSPDxax, ((S0 & P0) | (~S0 & D0)), "DSPDxax $E20746: source picks P, else D"},
      {0x00960000, (P0 ^ S0 ^ D0), "generic: P xor S xor D"},
      {0x00010000, ~(P0 | S0 | D0), "generic: none of them"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Fresh surfaces for each case, since the operation reads the destination and a previous
    // result would change the outcome.
    TSurface Src(3, 2, S0), Dst(3, 2, D0);
    TBrushGuard Brush(Dst.Dc(), RGB(0x3C, 0x3C, 0x3C));
    // The rectangle covers only columns 1 and 2 of row 0, leaving column 0 and row 1 as a border
    // that must keep D0.
    ASSERT_TRUE(BitBlt(Dst.Dc(), 1, 0, 2, 1, Src.Dc(), 0, 0, C.Rop));
    // The inverted values, such as ~S0, have their top byte set, so Want is cut to 24 bits to
    // match Pixel.
    EXPECT_EQ(Dst.Pixel(1, 0), C.Want & 0xFFFFFF);
    EXPECT_EQ(Dst.Pixel(2, 0), C.Want & 0xFFFFFF);
    EXPECT_EQ(Dst.Pixel(0, 0), D0) << "left of the rectangle";
    EXPECT_EQ(Dst.Pixel(1, 1), D0) << "below the rectangle";
  }
}

TEST(BitBlt, MonochromeSourcePaintsTextAndBackgroundColours) {
  TMono Mask({"0101"});
  TSurface Dst(4, 1, Green);
  SetTextColor(Dst.Dc(), RGB(255, 0, 0));
  SetBkColor(Dst.Dc(), RGB(0, 0, 255));
  SetBkColor(Mask.Dc(), RGB(0, 255, 0));  // the source DC's colours do not matter
  ASSERT_TRUE(BitBlt(Dst.Dc(), 0, 0, 4, 1, Mask.Dc(), 0, 0, SRCCOPY));
  // Bit 0 takes the destination's text colour and bit 1 its background colour, so 0101 becomes
  // red, blue, red, blue.
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Red, Blue, Red, Blue}));
}

TEST(BitBlt, ColourToMonochromeSetsPixelsOfTheSourceBackground) {
  TSurface Src(4, 1);
  Src.At(0, 0) = Red;
  Src.At(1, 0) = White;
  Src.At(2, 0) = Red;
  Src.At(3, 0) = 0xFE0000;  // near but not equal
  // Going to monochrome, the source DC's background is what counts: pixels equal to it become 1
  // and all others 0, with no nearest-colour matching.
  SetBkColor(Src.Dc(), RGB(255, 0, 0));
  // Starts as the exact opposite of the expected 1010, so each of the four bits has to be written
  // for the test to pass.
  TMono Dst({"0101"});
  ASSERT_TRUE(BitBlt(Dst.Dc(), 0, 0, 4, 1, Src.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(Dst.Bit(0, 0), 1);
  EXPECT_EQ(Dst.Bit(1, 0), 0);
  EXPECT_EQ(Dst.Bit(2, 0), 1);
  EXPECT_EQ(Dst.Bit(3, 0), 0);
}

TEST(BitBlt, ClipsToTheDestinationClipAndSourceBounds) {
  TSurface Src(4, 4, Red), Dst(6, 6, Black);
  // The clip allows columns 2 to 5 and the 4×4 source supplies columns 0 to 3, so only columns 2
  // and 3 are painted. Destination pixels with no source pixel keep their colour, and the call
  // still reports success.
  IntersectClipRect(Dst.Dc(), 2, 0, 6, 6);
  ASSERT_TRUE(BitBlt(Dst.Dc(), 0, 0, 6, 6, Src.Dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Black, Black, Red, Red, Black, Black}))
      << "clip left of column 2, source ends at column 4";
  EXPECT_EQ(Dst.Pixel(3, 4), Black) << "source ends at row 4";
}

TEST(BitBlt, OverlappingMoveWithinOneBitmapReadsBeforeWriting) {
  TSurface S(1, 4);
  for (int Y = 0; Y < 4; ++Y) S.At(0, Y) = U32(Y + 1);
  // Copying row by row from the top would read rows already overwritten and give 1, 1, 1, 1.
  ASSERT_TRUE(BitBlt(S.Dc(), 0, 1, 1, 3, S.Dc(), 0, 0, SRCCOPY));  // scroll down
  EXPECT_EQ(S.Column(0), (std::vector<U32>{1, 1, 2, 3}));
  // The opposite direction has the opposite hazard: from 1, 1, 2, 3, copying from the bottom row
  // upwards would spread the 3 over the whole column. No single fixed row order satisfies both
  // moves.
  ASSERT_TRUE(BitBlt(S.Dc(), 0, 0, 1, 3, S.Dc(), 0, 1, SRCCOPY));  // and back up
  EXPECT_EQ(S.Column(0), (std::vector<U32>{1, 2, 3, 3}));
}

TEST(StretchBlt, NegativeExtentsMirror) {
  TSurface Src(3, 2);
  const U32 Px[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) Src.At(X, Y) = Px[Y][X];
  // With a negative extent the starting pixel is included and the rectangle runs back from it: X =
  // 2 with W = -3 covers columns 2, 1, 0. PatBlt treats negative extents differently. The picture
  // is mirrored on an axis only when the signs of source and destination differ there, so two
  // negatives cancel out.
  struct { int X, Y, W, H, XS, YS, WS, HS; std::vector<U32> Top, Bottom; const char* Why; } Cases[] = {
      {0, 0, 3, 2, 0, 0, 3, 2, {1, 2, 3}, {4, 5, 6}, "plain copy"},
      {0, 0, 3, 2, 2, 0, -3, 2, {3, 2, 1}, {6, 5, 4}, "source from its far column, negative width"},
      {2, 0, -3, 2, 0, 0, 3, 2, {3, 2, 1}, {6, 5, 4}, "destination negative width"},
      {0, 1, 3, -2, 0, 0, 3, 2, {4, 5, 6}, {1, 2, 3}, "destination negative height"},
      {2, 1, -3, -2, 2, 1, -3, -2, {1, 2, 3}, {4, 5, 6}, "both negative: no mirror"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // The fill is a value no source pixel has, so a pixel left unpainted shows up in the
    // comparison.
    TSurface Dst(3, 2, 0xEEEEEE);
    ASSERT_TRUE(StretchBlt(Dst.Dc(), C.X, C.Y, C.W, C.H, Src.Dc(), C.XS, C.YS, C.WS, C.HS, SRCCOPY));
    EXPECT_EQ(Dst.Row(0), C.Top);
    EXPECT_EQ(Dst.Row(1), C.Bottom);
  }
}

TEST(StretchBlt, EnlargingRepeatsPixelsAndShrinkingFollowsTheStretchMode) {
  TSurface Src(4, 1);
  Src.At(0, 0) = Red;
  Src.At(1, 0) = White;
  Src.At(2, 0) = Black;
  Src.At(3, 0) = White;
  {
    TSurface Dst(8, 1);
    ASSERT_TRUE(StretchBlt(Dst.Dc(), 0, 0, 8, 1, Src.Dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Red, Red, White, White, Black, Black, White, White}));
  }
  // Each destination pixel stands for a pair of source pixels: red with white, then black with
  // white. The first two modes combine the pair with AND and with OR. HALFTONE averages it: red
  // and white share a full red channel, while 0 and 255 average to 127.5, expected as 0x80.
  struct { int Mode; std::vector<U32> Want; } Cases[] = {
      {BLACKONWHITE, {Red & White, Black & White}},
      {WHITEONBLACK, {Red | White, Black | White}},
      {COLORONCOLOR, {White, White}},  // samples the second pixel of each pair
      {HALFTONE, {0xFF8080, 0x808080}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mode);
    TSurface Dst(2, 1);
    // The stretch mode is taken from the destination DC, not from the source.
    SetStretchBltMode(Dst.Dc(), C.Mode);
    ASSERT_TRUE(StretchBlt(Dst.Dc(), 0, 0, 2, 1, Src.Dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(Dst.Row(0), C.Want);
  }
}

TEST(StretchBlt, MonochromeMaskStretchedThroughABrushEmbosses) {
  // The embossed disabled glyph: with text white and background black the
  // mask's 0 bits arrive as white and its 1 bits as black, so DSPDxax
  // paints the brush where the mask is 0 and keeps the destination elsewhere.
  TMono Mask({"01", "10"});
  TSurface Dst(4, 4, Green);
  SetTextColor(Dst.Dc(), RGB(255, 255, 255));
  SetBkColor(Dst.Dc(), RGB(0, 0, 0));
  TBrushGuard Brush(Dst.Dc(), RGB(0, 0, 255));
  ASSERT_TRUE(StretchBlt(Dst.Dc(), 0, 0, 4, 4, Mask.Dc(), 0, 0, 2, 2, DSPDxax));
  // S = white where the mask bit is 0: P there; S = black: D stays.
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Blue, Blue, Green, Green}));
  // Each mask bit grows to a 2×2 block, so rows 2 and 3 come from the mask row "10": the 1 keeps
  // green in columns 0 and 1, and the 0 paints blue in columns 2 and 3.
  EXPECT_EQ(Dst.Row(3), (std::vector<U32>{Green, Green, Blue, Blue}));
}

TEST(PatBlt, PaintsTheBrushWithItsOperation) {
  TSurface Dst(3, 1, 0x0F0F0F);
  {
    // As a pixel this brush is 0xF0000F. Over 0x0F0F0F, PATINVERT gives 0xF0 ^ 0x0F = 0xFF in red,
    // 0x00 ^ 0x0F = 0x0F in green and 0x0F ^ 0x0F = 0 in blue.
    TBrushGuard Brush(Dst.Dc(), RGB(0xF0, 0, 0x0F));
    ASSERT_TRUE(PatBlt(Dst.Dc(), 0, 0, 1, 1, PATCOPY));
    ASSERT_TRUE(PatBlt(Dst.Dc(), 1, 0, 1, 1, PATINVERT));
    ASSERT_TRUE(PatBlt(Dst.Dc(), 2, 0, 1, 1, DSTINVERT));
    // Runs last on pixel 0, so the row check below also shows that the refused call left the
    // earlier PATCOPY result alone.
    EXPECT_FALSE(PatBlt(Dst.Dc(), 0, 0, 1, 1, SRCCOPY)) << "needs a source";
  }
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{0xF0000F, 0xFF0F00, 0xF0F0F0}));
  // A pattern rectangle with negative extents is ordered, not mirrored:
  // it covers X+W .. X-1.
  TSurface D2(3, 1, Black);
  TBrushGuard Brush(D2.Dc(), RGB(255, 255, 255));
  // X = 2 with W = -2 covers columns 0 and 1, and Y = 1 with H = -1 covers row 0. Unlike in
  // StretchBlt, the starting column and row are themselves left out.
  ASSERT_TRUE(PatBlt(D2.Dc(), 2, 1, -2, -1, PATCOPY));
  EXPECT_EQ(D2.Row(0), (std::vector<U32>{White, White, Black}));
}

TEST(MaskBlt, MaskChoosesForegroundOrBackgroundOperation) {
  // The transparent-copy form: where the mask is 1 the destination stays
  // ($AA0029 as foreground), where 0 the source is copied.
  TSurface Src(4, 1, Red), Dst(4, 1, Green);
  TMono Mask({"1001"});
  // MAKEROP4 takes the foreground operation first, used where the mask is 1, then the background
  // operation, used where it is 0. Mask 1001 therefore keeps green at both ends and copies red
  // between them.
  ASSERT_TRUE(MaskBlt(Dst.Dc(), 0, 0, 4, 1, Src.Dc(), 0, 0, Mask.Bmp(), 0, 0,
                      MAKEROP4(0x00AA0029, SRCCOPY)));
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Green, Red, Red, Green}));
  // Large enough for the 1×1 request below, so the mask's size gives no reason for the refusal;
  // its 32-bit depth does.
  TSurface Colour(1, 1);
  EXPECT_FALSE(MaskBlt(Dst.Dc(), 0, 0, 1, 1, Src.Dc(), 0, 0,
                       HBITMAP(GetCurrentObject(Colour.Dc(), OBJ_BITMAP)), 0, 0, SRCCOPY))
      << "a colour mask is refused";
}

TEST(TransparentBlt, SkipsTheTransparentColour) {
  TSurface Src(3, 1), Dst(6, 1, Green);
  Src.At(0, 0) = Red;
  Src.At(1, 0) = White;
  Src.At(2, 0) = Blue;
  // The source is doubled in width, so its white pixel falls on columns 2 and 3, which stay green.
  ASSERT_TRUE(TransparentBlt(Dst.Dc(), 0, 0, 6, 1, Src.Dc(), 0, 0, 3, 1, RGB(255, 255, 255)));
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Red, Red, Green, Green, Blue, Blue}));
}

TEST(AlphaBlend, ConstantAndPerPixelAlpha) {
  TSurface Src(2, 1), Dst(2, 1, 0x000000);
  Src.At(0, 0) = 0x00FF8000;
  Src.At(1, 0) = 0x80800000;  // premultiplied red at half opacity
  // Without AC_SRC_ALPHA only the constant 128 applies. Over black, 255 * 128 / 255 = 0x80 in red
  // and 128 * 128 / 255, about 64, = 0x40 in green.
  ASSERT_TRUE(AlphaBlend(Dst.Dc(), 0, 0, 1, 1, Src.Dc(), 0, 0, 1, 1, {AC_SRC_OVER, 0, 128, 0}));
  EXPECT_EQ(Dst.Pixel(0, 0), 0x804000u);
  Dst.At(1, 0) = 0x0000FF;
  // A premultiplied source is added as it stands and only the destination is scaled, by 255 - 0x80
  // = 127. Red stays 0x80 and blue becomes 255 * 127 / 255 = 0x7F. Multiplying the source by its
  // alpha again would halve the red to about 0x40.
  ASSERT_TRUE(AlphaBlend(Dst.Dc(), 1, 0, 1, 1, Src.Dc(), 1, 0, 1, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  EXPECT_EQ(Dst.Pixel(1, 0), 0x80007Fu);
}

TEST(GradientFill, RectanglesInterpolateAlongTheirAxis) {
  TSurface Dst(5, 5);
  // Vertex channels are 16 bits wide with the 8-bit colour in the high byte, so 0xFF00 means 255.
  // The second vertex is the exclusive corner, so its full colour is not reached: column 4 gets
  // 255 * 4 / 5 = 0xCC red and 255 / 5 = 0x33 blue.
  TRIVERTEX V[2] = {{0, 0, 0x0000, 0x0000, 0xFF00, 0}, {5, 5, 0xFF00, 0x0000, 0x0000, 0}};
  GRADIENT_RECT R{0, 1};
  ASSERT_TRUE(GradientFill(Dst.Dc(), V, 2, &R, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(Dst.Pixel(0, 2), 0x0000FFu) << "left edge has the first vertex colour";
  EXPECT_EQ(Dst.Pixel(4, 2), 0xCC0033u) << "last column is 4/5 of the way";
  EXPECT_EQ(Dst.Column(2), std::vector<U32>(5, Dst.Pixel(2, 0))) << "constant down a column";
  ASSERT_TRUE(GradientFill(Dst.Dc(), V, 2, &R, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(Dst.Row(2), std::vector<U32>(5, Dst.Pixel(0, 2))) << "constant along a row";
  EXPECT_FALSE(GradientFill(Dst.Dc(), V, 2, &R, 1, 7)) << "unknown mode";
  // Only vertices 0 and 1 are passed, so index 2 is the first one out of range.
  GRADIENT_RECT Bad{0, 2};
  EXPECT_FALSE(GradientFill(Dst.Dc(), V, 2, &Bad, 1, GRADIENT_FILL_RECT_H)) << "vertex out of range";
}

TEST(GradientFill, TrianglesBlendTheirCornerColours) {
  TSurface Dst(20, 20, Black);
  TRIVERTEX V[3] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 0, 0, 0xFF00, 0, 0}, {0, 20, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE T{0, 1, 2};
  ASSERT_TRUE(GradientFill(Dst.Dc(), V, 3, &T, 1, GRADIENT_FILL_TRIANGLE));
  // The bounds are loose because the exact value depends on where in a pixel the colour is
  // sampled. Eighteen twentieths of the way along an edge gives about 229, or 0xE5, comfortably
  // above 0xD0.
  EXPECT_GT((Dst.Pixel(0, 0) >> 16) & 0xFF, 0xF0u);
  EXPECT_GT((Dst.Pixel(18, 0) >> 8) & 0xFF, 0xD0u);
  EXPECT_GT(Dst.Pixel(0, 18) & 0xFF, 0xD0u);
  EXPECT_EQ(Dst.Pixel(19, 19), Black) << "outside the triangle";
}

TEST(StretchDIBits, BottomUpAndTopDownDibsLandUpright) {
  // 2×2 DIB with rows top: red, green / bottom: blue, white.
  for (bool TopDown : {false, true}) {
    SCOPED_TRACE(TopDown);
    const U32 Px[4] = {Red, Green, Blue, White};
    // Both orientations describe the same picture and differ only in the order of rows in memory,
    // so the stretched result must be identical.
    TDib D = DibFromBgra32(Px, 2, 2, 24, TopDown ? TDibOrientation::TopDown : TDibOrientation::BottomUp);
    std::vector<Byte> Info = DibInfoBytes(D);
    TSurface Dst(4, 2, Black);
    EXPECT_EQ(StretchDIBits(Dst.Dc(), 0, 0, 4, 2, 0, 0, 2, 2, D.Bits.data(),
                            reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Red, Red, Green, Green}));
    EXPECT_EQ(Dst.Row(1), (std::vector<U32>{Blue, Blue, White, White}));
    // One source row: YSrc counts from the bottom for a bottom-up DIB.
    TSurface One(2, 1, Black);
    StretchDIBits(One.Dc(), 0, 0, 2, 1, 0, 0, 2, 1, D.Bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(One.Row(0), TopDown ? (std::vector<U32>{Red, Green}) : (std::vector<U32>{Blue, White}));
  }
}

TEST(StretchDIBits, CorruptInfoDrawsNothing) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = 40;
  Info.bmiHeader.biWidth = 2;
  Info.bmiHeader.biHeight = 2;
  Info.bmiHeader.biPlanes = 1;
  // No DIB has 7 bits per pixel. The rest of the header is plausible, so the depth is what must
  // make the call return 0 lines and leave the surface green.
  Info.bmiHeader.biBitCount = 7;
  const Byte Bits[16] = {};
  TSurface Dst(2, 2, Green);
  EXPECT_EQ(StretchDIBits(Dst.Dc(), 0, 0, 2, 2, 0, 0, 2, 2, Bits, &Info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(Dst.Pixel(0, 0), Green);
}

TEST(SetDIBitsToDevice, DrawsABandOfScanLines) {
  // A 1×4 bottom-up DIB whose lines 1 and 2 (from the bottom) are given.
  const U32 Band[2] = {Green, Red};  // top-down order: line 2, line 1
  TDib D = DibFromBgra32(Band, 1, 2, 32);
  std::vector<Byte> Info = DibInfoBytes(D);
  // The header is changed to describe the whole four-line image while the buffer holds only two
  // lines. The start line and line count passed below tell the call which part it has.
  reinterpret_cast<BITMAPINFOHEADER*>(Info.data())->biHeight = 4;
  TSurface Dst(1, 4, Black);
  EXPECT_EQ(SetDIBitsToDevice(Dst.Dc(), 0, 0, 1, 4, 0, 0, 1, 2, D.Bits.data(),
                              reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS),
            2);
  EXPECT_EQ(Dst.Column(0), (std::vector<U32>{Black, Green, Red, Black}));
}

TEST(DibBitmaps, GetDIBitsAndSetDIBitsRoundTripTopDown32) {
  TSurface S(3, 2);
  for (int I = 0; I < 6; ++I) S.At(I % 3, I / 3) = U32(0x102030 * (I + 1)) & 0xFFFFFF;
  HBITMAP Bmp = HBITMAP(GetCurrentObject(S.Dc(), OBJ_BITMAP));
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = 40;
  // With no buffer and a zero bit count this is a query: it fills in the header from the bitmap
  // and copies no pixels. The sign of the reported height is left open, hence the abs below.
  ASSERT_NE(GetDIBits(S.Dc(), Bmp, 0, 0, nullptr, &Info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(Info.bmiHeader.biWidth, 3);
  EXPECT_EQ(std::abs(Info.bmiHeader.biHeight), 2);
  EXPECT_EQ(Info.bmiHeader.biBitCount, 32);
  // Asks for top-down rows, so that Px[0] to Px[2] are row 0 and can be compared with the surface
  // index by index.
  Info.bmiHeader.biHeight = -2;
  Info.bmiHeader.biCompression = BI_RGB;
  std::vector<U32> Px(6);
  ASSERT_EQ(GetDIBits(S.Dc(), Bmp, 0, 2, Px.data(), &Info, DIB_RGB_COLORS), 2);
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Px[I] & 0xFFFFFF, S.Pixel(I % 3, I / 3)) << I;
  // Turn the row order round and write it back, as a caller turning a bitmap would.
  std::swap_ranges(Px.begin(), Px.begin() + 3, Px.begin() + 3);
  // Saved before SetDIBits overwrites the surface. With the two three-pixel rows exchanged, this
  // colour must turn up in row 1.
  const U32 Top = S.Pixel(0, 0);
  ASSERT_EQ(SetDIBits(S.Dc(), Bmp, 0, 2, Px.data(), &Info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(S.Pixel(0, 1), Top);
}

TEST(DibBitmaps, GetDIBitsConvertsToTheRequestedDepth) {
  TSurface S(2, 2);
  S.At(0, 0) = Red;
  S.At(1, 0) = White;
  S.At(0, 1) = Black;
  S.At(1, 1) = Blue;
  HBITMAP Bmp = HBITMAP(GetCurrentObject(S.Dc(), OBJ_BITMAP));
  // Room for the header and the largest colour table, the 256 entries of an 8-bit DIB.
  std::vector<Byte> Buf(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* Info = reinterpret_cast<BITMAPINFO*>(Buf.data());
  for (int Bpp : {1, 4, 8, 16, 24}) {
    SCOPED_TRACE(Bpp);
    // Clears the colour table left by the previous depth, and sets biCompression to 0, which is
    // BI_RGB.
    std::memset(Buf.data(), 0, Buf.size());
    Info->bmiHeader.biSize = 40;
    Info->bmiHeader.biWidth = 2;
    Info->bmiHeader.biHeight = 2;
    Info->bmiHeader.biPlanes = 1;
    Info->bmiHeader.biBitCount = WORD(Bpp);
    std::vector<Byte> Bits(DibStride(2, Bpp) * 2);
    ASSERT_EQ(GetDIBits(S.Dc(), Bmp, 0, 2, Bits.data(), Info, DIB_RGB_COLORS), 2);
    // The table has 2^Bpp entries of four bytes: 8 bytes at 1 bit, 64 at 4 bits and 1024 at 8
    // bits. The 16- and 24-bit formats have none here.
    const std::size_t InfoLen = 40 + (Bpp <= 8 ? (std::size_t(4) << Bpp) : 0);
    TDib D = DibFromInfo(Buf.data(), InfoLen, Bits.data(), Bits.size());
    const std::vector<U32> Px = DibToBgra32(D);
    if (Bpp == 1) {
      // Nearest of black and white: blue is nearer black.
      EXPECT_EQ(Px, (std::vector<U32>{Black, White, Black, Black}));
    } else {
      // Exact equality is possible because each channel is either 0 or 255, the two ends of the
      // range, which even a five-bit channel can hold. At 4 and 8 bits it also needs red and blue
      // in the returned table.
      EXPECT_EQ(Px, (std::vector<U32>{Red, White, Black, Blue}));
    }
  }
}

TEST(DibBitmaps, DibSectionPixelsAreTheBitmapsPixels) {
  // An 8-bit section with a two-colour table: index 1 = red.
  std::vector<Byte> Buf(40 + 8);
  auto* Info = reinterpret_cast<BITMAPINFO*>(Buf.data());
  Info->bmiHeader.biSize = 40;
  Info->bmiHeader.biWidth = 2;
  Info->bmiHeader.biHeight = 1;
  Info->bmiHeader.biPlanes = 1;
  Info->bmiHeader.biBitCount = 8;
  // Limits the table to the two entries the buffer has room for. Left at 0, it would mean a full
  // table of 256 entries, far past the end of these 48 bytes.
  Info->bmiHeader.biClrUsed = 2;
  Info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
  // bmiColors is declared with one element, so the second entry lies in the extra bytes allocated
  // above. RGBQUAD stores blue, green, red, which makes 255 in third place red.
  reinterpret_cast<RGBQUAD*>(Info->bmiColors)[1] = RGBQUAD{0, 0, 255, 0};
  void* Bits = nullptr;
  HBITMAP Bmp = CreateDIBSection(nullptr, Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  ASSERT_NE(Bmp, nullptr);
  ASSERT_NE(Bits, nullptr);
  // Written straight into the section's memory after creation. The blit has to see it, and looks
  // up index 1 as red while the untouched first pixel stays index 0, black.
  static_cast<Byte*>(Bits)[1] = 1;
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, Bmp);
  TSurface Dst(2, 1, Green);
  ASSERT_TRUE(BitBlt(Dst.Dc(), 0, 0, 2, 1, Dc, 0, 0, SRCCOPY));
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Black, Red}));
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  DeleteObject(Bmp);
  // Bits still holds the first section's address here, so the null check below shows that a failed
  // call clears the pointer.
  Info->bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, Info, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
  EXPECT_EQ(Bits, nullptr);
}

TEST(DibBitmaps, CreateDIBitmapFillsFromTheDib) {
  const U32 Px[2] = {Red, Blue};
  TDib D = DibFromBgra32(Px, 2, 1, 24);
  std::vector<Byte> Info = DibInfoBytes(D);
  const auto* BI = reinterpret_cast<const BITMAPINFO*>(Info.data());
  // Provides a DC with a 32-bit bitmap selected, for the new bitmap to be compatible with.
  TSurface Screen(1, 1);
  HBITMAP Bmp = CreateDIBitmap(Screen.Dc(), &BI->bmiHeader, CBM_INIT, D.Bits.data(), BI, DIB_RGB_COLORS);
  ASSERT_NE(Bmp, nullptr);
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, Bmp);
  TSurface Dst(2, 1);
  BitBlt(Dst.Dc(), 0, 0, 2, 1, Dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Dst.Row(0), (std::vector<U32>{Red, Blue}));
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  DeleteObject(Bmp);
}

TEST(StretchBlt, HugeDestinationsCostOnlyTheVisiblePixels) {
  // A 2×2 source stretched over a destination 2^27 pixels wide and high (the
  // device coordinate range) whose middle falls on pixel (5, 5) of a 10×10
  // surface: the quadrants meet there, and the work is bounded by the 100
  // visible pixels.
  const U32 Px[4] = {Red, Green, Blue, White};
  TSurface Src(2, 2);
  for (int I = 0; I < 4; ++I) Src.At(I % 2, I / 2) = Px[I];
  TDib D = DibFromBgra32(Px, 2, 2, 24, TDibOrientation::TopDown);
  std::vector<Byte> Info = DibInfoBytes(D);
  // The destination starts at 5 - 2^26 and is 2^27 wide, so its midpoint is exactly 5. Pixel 4 is
  // the last one taken from source column 0 and pixel 5 the first from column 1; the same holds
  // for rows.
  const int Half = 1 << 26, Org = 5 - Half, Size = 2 * Half;
  // The pixels around (4, 4) pin the seam to the exact pixel, so a rounding error of one step in
  // the scaling would fail.
  auto Check = [](const TSurface& Dst) {
    EXPECT_EQ(Dst.Pixel(0, 0), Red);
    EXPECT_EQ(Dst.Pixel(4, 4), Red);
    EXPECT_EQ(Dst.Pixel(5, 4), Green);
    EXPECT_EQ(Dst.Pixel(4, 5), Blue);
    EXPECT_EQ(Dst.Pixel(9, 9), White);
  };
  for (int Mode : {COLORONCOLOR, HALFTONE}) {
    SCOPED_TRACE(Mode);
    TSurface Dst(10, 10, Black);
    SetStretchBltMode(Dst.Dc(), Mode);
    ASSERT_TRUE(StretchBlt(Dst.Dc(), Org, Org, Size, Size, Src.Dc(), 0, 0, 2, 2, SRCCOPY));
    Check(Dst);
    TSurface Dib(10, 10, Black);
    SetStretchBltMode(Dib.Dc(), Mode);
    // The result counts source lines, so it is 2 however tall the destination is.
    ASSERT_EQ(StretchDIBits(Dib.Dc(), Org, Org, Size, Size, 0, 0, 2, 2, D.Bits.data(),
                            reinterpret_cast<const BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, SRCCOPY),
              2);
    Check(Dib);
  }
  // Mirrored, and reaching the far ends of the coordinate range.
  TSurface Far(10, 10, Black);
  // Starts at the far end and runs back, which turns the picture by half a turn: white comes to
  // the top left and red to the bottom right.
  ASSERT_TRUE(StretchBlt(Far.Dc(), 5 + Half, 5 + Half, -Size, -Size, Src.Dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(Far.Pixel(0, 0), White);
  EXPECT_EQ(Far.Pixel(9, 9), Red);
  TSurface Max(10, 10, Black);
  // The first ten pixels are a tiny part of the first half of the extent, so all of them come from
  // the red source pixel.
  ASSERT_TRUE(StretchBlt(Max.Dc(), 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, Src.Dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(Max.Row(9), std::vector<U32>(10, Red));
  // The same through a transparent colour (which builds a mask of the
  // destination first).
  TSurface Clear(10, 10, Black);
  // Green has the same value as a COLORREF and as a pixel, so the constant can be passed directly.
  // The top right quadrant is skipped and stays black.
  ASSERT_TRUE(TransparentBlt(Clear.Dc(), Org, Org, Size, Size, Src.Dc(), 0, 0, 2, 2, Green));
  EXPECT_EQ(Clear.Pixel(4, 4), Red);
  EXPECT_EQ(Clear.Pixel(5, 4), Black);
  EXPECT_EQ(Clear.Pixel(9, 9), White);
}

TEST(PatBlt, HugeRectanglesPaintTheVisiblePart) {
  struct { int X, Y, W, H; const char* Why; } Cases[] = {
      {0, 0, 0x7FFFFFFF, 0x7FFFFFFF, "largest extent"},
      {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, "ends at the origin"},
      {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF, "negative extents from the far end"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TSurface Dst(4, 4, Black);
    TBrushGuard Brush(Dst.Dc(), RGB(255, 0, 0));
    ASSERT_TRUE(PatBlt(Dst.Dc(), C.X, C.Y, C.W, C.H, PATCOPY));
    int Painted = 0;
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X) Painted += Dst.Pixel(X, Y) == Red;
    // The second case ends at 0, which is exclusive, so it succeeds but paints nothing. The third
    // runs back from 0x7FFFFFFF to 0 and, like the first, covers all 16 pixels.
    EXPECT_EQ(Painted, C.X < 0 ? 0 : 16);
  }
}

// A solid fill (PatBlt's brush copied or inverted, black and white, and
// FillRect) paints each row's span at once on surfaces of every depth:
// the pixels it paints, and those beside them, are what painting the same
// colour a pixel at a time gives, inside a clip of two rectangles.
TEST(PatBlt, SolidFillsOfEveryDepthPaintWhatPixelByPixelPaints) {
  // The odd width and the fill's edges at 2 and 21 make spans start or end inside a byte at the
  // low depths, where neighbouring pixels in the same byte must survive.
  const int W = 23, H = 9;
  const TRect Fill(2, 1, 21, 8);
  // The truth table of NOT P: ~0xF0 is 0x0F in the low byte.
  constexpr DWORD NotPatCopy = 0x000F0001;
  // Within the fill, rows 1 and 2 meet only the first rectangle, rows 3 and 4 meet both and need
  // two separate spans, columns 2 to 8 and 12 to 20, and rows 5 to 7 meet only the second.
  const TRect Clips[] = {TRect(0, 0, 9, 5), TRect(12, 3, W, H)};
  struct TOp {
    const char* Name;
    DWORD Rop;  // 0 for FillRect
    COLORREF Brush, Painted;
  };
  // BLACKNESS and WHITENESS are given a brush of the opposite colour, so painting with the brush
  // by mistake would show.
  const TOp Ops[] = {{"PATCOPY", PATCOPY, RGB(255, 255, 255), RGB(255, 255, 255)},
                     {"NOTPATCOPY", NotPatCopy, RGB(255, 255, 255), RGB(0, 0, 0)},
                     {"BLACKNESS", BLACKNESS, RGB(255, 255, 255), RGB(0, 0, 0)},
                     {"WHITENESS", WHITENESS, RGB(0, 0, 0), RGB(255, 255, 255)},
                     {"FillRect", 0, RGB(0, 0, 0), RGB(0, 0, 0)}};
  for (int Bpp : {1, 4, 8, 16, 24, 32})
    for (const TOp& Op : Ops) {
      // Whiteness and inverting set a 5-5-5 pixel's unused top bit too,
      // which no colour set alone does.
      if (Bpp == 16 && (Op.Rop == NotPatCopy || Op.Rop == WHITENESS)) continue;
      SCOPED_TRACE(std::to_string(Bpp) + " bits, " + Op.Name);
      // A grey palette (black first, white last) and rows of mixed bytes.
      std::vector<DWORD> Greys;
      // Spreads the greys evenly: steps of 17 at 4 bits, just 0 and 255 at 1 bit. Above 8 bits N
      // is 0, so the loop does not run and the table stays empty.
      for (int I = 0, N = Bpp <= 8 ? 1 << Bpp : 0; I < N; ++I) Greys.push_back(DWORD(I * 255 / (N - 1)) * 0x010101u);
      const std::vector<Byte> InfoBytes = sxtest::DibInfoBlock(W, -H, WORD(Bpp), BI_RGB, Greys, DWORD(Greys.size()));
      const auto* Info = reinterpret_cast<const BITMAPINFO*>(InfoBytes.data());
      // Rows are padded to four bytes: 23 pixels take 4 bytes at 1 bit, and 69 rounded up to 72 at
      // 24 bits.
      const std::size_t Stride = std::size_t((W * Bpp + 31) / 32 * 4), Size = Stride * H;
      void* FastBits = nullptr;
      void* SlowBits = nullptr;
      HBITMAP Fast = CreateDIBSection(nullptr, Info, DIB_RGB_COLORS, &FastBits, nullptr, 0);
      HBITMAP Slow = CreateDIBSection(nullptr, Info, DIB_RGB_COLORS, &SlowBits, nullptr, 0);
      ASSERT_TRUE(Fast && Slow);
      // (A 32-bit pixel's top byte, which the operations keep and a pixel
      // set alone clears, starts clear.)
      for (std::size_t I = 0; I < Size; ++I)
        static_cast<Byte*>(FastBits)[I] = static_cast<Byte*>(SlowBits)[I] =
            Bpp == 32 && I % 4 == 3 ? 0 : Byte(I * 37 + 11);
      HDC FastDc = CreateCompatibleDC(nullptr), SlowDc = CreateCompatibleDC(nullptr);
      HGDIOBJ OldFast = SelectObject(FastDc, Fast), OldSlow = SelectObject(SlowDc, Slow);
      HRGN Clip = CreateRectRgn(Clips[0].Left, Clips[0].Top, Clips[0].Right, Clips[0].Bottom);
      HRGN Second = CreateRectRgn(Clips[1].Left, Clips[1].Top, Clips[1].Right, Clips[1].Bottom);
      CombineRgn(Clip, Clip, Second, RGN_OR);
      // The DC takes a copy of the region, so Clip can still be queried below and must be deleted
      // separately. SlowDc gets no clip; its loop tests each pixel with PtInRegion instead.
      SelectClipRgn(FastDc, Clip);
      {
        TBrushGuard Brush(FastDc, Op.Brush);
        if (Op.Rop) {
          EXPECT_TRUE(PatBlt(FastDc, Fill.Left, Fill.Top, Fill.Right - Fill.Left, Fill.Bottom - Fill.Top, Op.Rop));
        } else {
          // FillRect is handed its brush directly and does not use the one selected in the DC.
          HBRUSH B = CreateSolidBrush(Op.Brush);
          FillRect(FastDc, &Fill, B);
          DeleteObject(B);
        }
      }
      for (int Y = Fill.Top; Y < Fill.Bottom; ++Y)
        for (int X = Fill.Left; X < Fill.Right; ++X)
          if (PtInRegion(Clip, X, Y)) SetPixelV(SlowDc, X, Y, Op.Painted);
      // Compares the whole buffers, row padding included, so a span that writes beyond its ends is
      // caught as well as a wrong colour inside it.
      EXPECT_EQ(std::memcmp(FastBits, SlowBits, Size), 0);
      SelectObject(FastDc, OldFast);
      SelectObject(SlowDc, OldSlow);
      DeleteDC(FastDc);
      DeleteDC(SlowDc);
      DeleteObject(Clip);
      DeleteObject(Second);
      DeleteObject(Fast);
      DeleteObject(Slow);
    }
}
