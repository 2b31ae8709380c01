// The text API on memory DCs: font handles, metrics through the DC, extents,
// GetFontData, enumeration, ExtTextOut pixels and DrawText layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"

namespace {

// Checks the text calls on memory DCs by comparing what they measure with the pixels they leave. A
// font description goes into a TCanvasDC, which selects it over a white 32-bit bitmap; a test then
// sets DC state, measures or draws, and reads the bitmap back through the same DC. Expected
// positions come largely from GetTextMetricsW and Width on a canvas with that font, not from fixed
// pixel numbers. Pixel reads pass through the DC's map mode and clip region, so a test that
// changes either must put it back before it scans.
LOGFONTW Font(const char16_t* Face, LONG Height, LONG Weight = FW_NORMAL) {
  LOGFONTW Lf;
  // A negative height asks for the character height without internal leading: -16 gives tmHeight -
  // tmInternalLeading == 16.
  Lf.lfHeight = Height;
  Lf.lfWeight = Weight;
  for (int I = 0; Face[I]; ++I) Lf.lfFaceName[I] = Face[I];
  return Lf;
}

// A white 32-bit canvas with a font selected.
class TCanvasDC {
public:
  TCanvasDC(int W, int H, const LOGFONTW& Lf) : FW(W), FH(H) {
    FDc = CreateCompatibleDC(nullptr);
    HDC Screen = CreateCompatibleDC(nullptr);
    FBm = CreateBitmap(W, H, 1, 32, nullptr);
    DeleteDC(Screen);
    SelectObject(FDc, FBm);
    HBRUSH White = CreateSolidBrush(RGB(255, 255, 255));
    TRect All{0, 0, W, H};
    FillRect(FDc, &All, White);
    DeleteObject(White);
    FFont = CreateFontIndirectW(&Lf);
    SelectObject(FDc, FFont);
    SetBkMode(FDc, TRANSPARENT);
    SetTextColor(FDc, RGB(0, 0, 0));
  }
  // The DC goes first. Nothing is selected out beforehand, so the bitmap and the font stay in use
  // until the DC is gone, and only then can they be deleted.
  ~TCanvasDC() {
    DeleteDC(FDc);
    DeleteObject(FBm);
    DeleteObject(FFont);
  }
  HDC Dc() const { return FDc; }
  // Bounding box of the pixels that are no longer white.
  TRect Inked() const {
    // Starts inside out, so that the first inked pixel sets all four sides. Right and Bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
    TRect R{FW, FH, 0, 0};
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X)
        if (GetPixel(FDc, X, Y) != RGB(255, 255, 255)) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    // With no ink the box is still {FW, FH, 0, 0}; it is returned as the zero rectangle so that
    // callers can compare it with TRect{}.
    return R.IsEmpty() ? TRect{} : R;
  }
  // Counts the pixels of Box, right and bottom exclusive, that are not exactly white, so a faint
  // anti-aliased edge counts as much as a solid stem. A pixel outside the clip region reads as
  // CLR_INVALID and would count as ink too.
  int InkedIn(const TRect& Box) const {
    int N = 0;
    for (int Y = Box.Top; Y < Box.Bottom; ++Y)
      for (int X = Box.Left; X < Box.Right; ++X) N += GetPixel(FDc, X, Y) != RGB(255, 255, 255);
    return N;
  }

private:
  int FW, FH;
  HDC FDc;
  HBITMAP FBm;
  HFONT FFont;
};

// Measures with whatever the DC holds at the moment: font, map mode, character extra and
// justification. Call it while the state being tested is still set.
int Width(HDC Dc, const std::u16string& S) {
  TSize Sz;
  GetTextExtentPoint32W(Dc, S.c_str(), int(S.size()), &Sz);
  return Sz.cx;
}

}  // namespace

// A's description is created three times, twice wide and once ANSI, and gives one handle, so H1
// takes three deletes. After two it is still a font, the third ends it and a fourth fails. H3
// differs only in weight and has a handle and a delete of its own.
TEST(CreateFontIndirect, EqualDescriptionsShareOneHandleUntilTheLastDelete) {
  const LOGFONTW A = Font(u"Arial", -13);
  LOGFONTW B = A;
  B.lfWeight = FW_BOLD;
  HFONT H1 = CreateFontIndirectW(&A);
  HFONT H2 = CreateFontIndirectW(&A);
  HFONT H3 = CreateFontIndirectW(&B);
  ASSERT_NE(H1, nullptr);
  EXPECT_EQ(H1, H2);
  EXPECT_NE(H1, H3);
  LOGFONTA Narrow;
  std::strcpy(Narrow.lfFaceName, "Arial");
  Narrow.lfHeight = -13;
  Narrow.lfWeight = FW_NORMAL;
  EXPECT_EQ(CreateFontIndirectA(&Narrow), H1);  // the ANSI form is the same description
  EXPECT_TRUE(DeleteObject(H1));
  EXPECT_TRUE(DeleteObject(H1));
  EXPECT_EQ(GetObjectType(H1), DWORD(OBJ_FONT));  // one creator still holds it
  LOGFONTW Back;
  // GetObjectW answers the number of bytes it filled in, here the whole record.
  EXPECT_EQ(GetObjectW(H1, sizeof(Back), &Back), int(sizeof(LOGFONTW)));
  EXPECT_EQ(std::u16string(Back.lfFaceName), u"Arial");
  EXPECT_TRUE(DeleteObject(H1));
  EXPECT_EQ(GetObjectType(H1), 0u);
  EXPECT_FALSE(DeleteObject(H1));
  EXPECT_TRUE(DeleteObject(H3));
  // A new handle comes after the last one went.
  HFONT H4 = CreateFontIndirectW(&A);
  // Only the type is checked: the new handle may or may not have the old one's value.
  EXPECT_EQ(GetObjectType(H4), DWORD(OBJ_FONT));
  DeleteObject(H4);
}

TEST(GetTextMetrics, FollowsTheMapMode) {
  TCanvasDC C(10, 10, Font(u"Times New Roman", -16));
  TEXTMETRICW Pixels;
  ASSERT_TRUE(GetTextMetricsW(C.Dc(), &Pixels));
  EXPECT_EQ(Pixels.tmHeight - Pixels.tmInternalLeading, 16);
  // In twips a 16-unit font is tiny on the device; 240 twips are 16 pixels.
  SetMapMode(C.Dc(), MM_TWIPS);
  const LOGFONTW TwipsLf = Font(u"Times New Roman", -240);
  HFONT Twips = CreateFontIndirectW(&TwipsLf);
  HGDIOBJ Old = SelectObject(C.Dc(), Twips);
  TEXTMETRICW Tw;
  ASSERT_TRUE(GetTextMetricsW(C.Dc(), &Tw));
  // At 96 pixels an inch a pixel is 1440 / 96 = 15 twips, hence the factor; the tolerance of 15
  // allows one pixel of rounding.
  EXPECT_NEAR(Tw.tmHeight, Pixels.tmHeight * 15, 15);
  EXPECT_NEAR(Tw.tmAveCharWidth, Pixels.tmAveCharWidth * 15, 15);
  SelectObject(C.Dc(), Old);
  DeleteObject(Twips);
  TEXTMETRICA Narrow;
  // Back to pixels first, or the ANSI metrics would come in twips and could not be compared with
  // Pixels.
  SetMapMode(C.Dc(), MM_TEXT);
  ASSERT_TRUE(GetTextMetricsA(C.Dc(), &Narrow));
  EXPECT_EQ(Narrow.tmHeight, Pixels.tmHeight);
  EXPECT_EQ(Narrow.tmLastChar, 255);
  EXPECT_EQ(Narrow.tmBreakChar, ' ');
}

// The extent must equal the plain sum of the advances, so kerning between neighbours such as the
// W's would fail the test. The empty string sums to 0 and must measure 0.
TEST(GetTextExtent, IsTheSumOfTheCharacterWidths) {
  TCanvasDC C(10, 10, Font(u"Arial", -15));
  const std::u16string Texts[] = {u"Hello, world", u"WWWiii...", u"x", u""};
  for (const auto& S : Texts) {
    SCOPED_TRACE(std::string(S.begin(), S.end()));
    int Sum = 0;
    for (char16_t Ch : S) {
      int W = 0;
      ASSERT_TRUE(GetCharWidth32W(C.Dc(), Ch, Ch, &W));
      Sum += W;
    }
    EXPECT_EQ(Width(C.Dc(), S), Sum);
  }
  // The ex form reports each prefix's extent and how many characters fit.
  const std::u16string S = u"abcdef";
  std::vector<int> Dx(S.size());
  int Fit = -1;
  TSize Sz;
  // The limit is exactly the width of "abc", so a fit of 3 also shows that text just as wide as
  // the limit still fits. Dx holds running extents, not single widths: Dx[2] covers three
  // characters and the last entry is the whole extent.
  ASSERT_TRUE(GetTextExtentExPointW(C.Dc(), S.c_str(), int(S.size()), Width(C.Dc(), u"abc"), &Fit, Dx.data(), &Sz));
  EXPECT_EQ(Fit, 3);
  EXPECT_EQ(Dx[2], Width(C.Dc(), u"abc"));
  EXPECT_EQ(Dx.back(), Sz.cx);
  // Character extra and justification widen the measure.
  SetTextCharacterExtra(C.Dc(), 2);
  // Six characters at 2 each make 12: the extra is added after the last character as well.
  EXPECT_EQ(Width(C.Dc(), S), Sz.cx + 12);
  SetTextCharacterExtra(C.Dc(), 0);
  const int Plain = Width(C.Dc(), u"a b c");
  // Seven units over the two blanks do not divide evenly, so the exact +7 shows that the remainder
  // is not lost.
  SetTextJustification(C.Dc(), 7, 2);
  EXPECT_EQ(Width(C.Dc(), u"a b c"), Plain + 7);
  SetTextJustification(C.Dc(), 0, 0);
}

TEST(GetFontData, ReturnsAnSfntWithItsTableDirectory) {
  TCanvasDC C(10, 10, Font(u"Courier New", -16));
  // Table 0 at offset 0 means the whole font file, and a null buffer asks only for its size; the
  // second call then fetches that many bytes.
  const DWORD Size = GetFontData(C.Dc(), 0, 0, nullptr, 0);
  ASSERT_NE(Size, GDI_FONTDATA_ERROR);
  std::vector<std::uint8_t> F(Size);
  ASSERT_EQ(GetFontData(C.Dc(), 0, 0, F.data(), Size), Size);
  ASSERT_GE(F.size(), 12u);
  // Sfnt numbers are big-endian, so they are put together byte by byte. 0x00010000 is the version
  // of a font with TrueType outlines, which agrees with the "glyf" table and the CFF check below.
  EXPECT_EQ(F[0] << 24 | F[1] << 16 | F[2] << 8 | F[3], 0x00010000);
  const int N = F[4] << 8 | F[5];
  std::vector<std::string> Tags;
  // The table directory follows a 12-byte header, in records of 16 bytes that each begin with a
  // four-character tag. The format wants them sorted by tag.
  for (int I = 0; I < N; ++I) Tags.emplace_back(reinterpret_cast<const char*>(&F[12 + 16 * I]), 4);
  EXPECT_TRUE(std::is_sorted(Tags.begin(), Tags.end()));
  EXPECT_NE(std::find(Tags.begin(), Tags.end(), "glyf"), Tags.end());
  EXPECT_FALSE(GdiFontIsCFF(C.Dc()));
}

TEST(GetOutlineTextMetrics, PacksTheNamesAfterTheRecord) {
  TCanvasDC C(10, 10, Font(u"Arial", -16, FW_BOLD));
  // The first call, without a buffer, returns the size of the record together with its names; the
  // second needs a buffer of that size.
  const UINT Size = GetOutlineTextMetricsA(C.Dc(), 0, nullptr);
  ASSERT_GT(Size, sizeof(OUTLINETEXTMETRICA));
  std::vector<char> Buf(Size);
  auto* O = reinterpret_cast<OUTLINETEXTMETRICA*>(Buf.data());
  ASSERT_EQ(GetOutlineTextMetricsA(C.Dc(), Size, O), Size);
  EXPECT_EQ(O->otmSize, Size);
  // The name fields have pointer types but hold byte offsets from the start of the record, so each
  // is added to the buffer's address before it is read.
  EXPECT_STREQ(Buf.data() + reinterpret_cast<std::uintptr_t>(O->otmpFaceName), "Arial");
  // The face name is the one asked for, while the family name is that of the installed font
  // standing in for it.
  EXPECT_STREQ(Buf.data() + reinterpret_cast<std::uintptr_t>(O->otmpFamilyName), "Liberation Sans");
  EXPECT_STREQ(Buf.data() + reinterpret_cast<std::uintptr_t>(O->otmpStyleName), "Bold");
  EXPECT_EQ(O->otmEMSquare, 2048u);
  EXPECT_EQ(O->otmTextMetrics.tmWeight, FW_BOLD);
  EXPECT_GT(O->otmsUnderscoreSize, 0);
  EXPECT_LE(O->otmsUnderscorePosition, 0);  // the post table's value: at or below the baseline
  EXPECT_GT(O->otmsStrikeoutPosition, 0);
  // Not for fonts without outlines of their own.
  TCanvasDC M(10, 10, Font(u"Marlett", -13));
  EXPECT_EQ(GetOutlineTextMetricsA(M.Dc(), 0, nullptr), 0u);
}

namespace {
// P must point to the vector that receives the entries. The charset fits in one byte, so 0x100 is
// free to mark a TrueType face: a TrueType Arial in ANSI_CHARSET is stored as 0x100. Returning 1
// keeps the enumeration going.
int CollectFaces(const LOGFONTA* Lf, const TEXTMETRICA*, DWORD Type, LPARAM P) {
  auto* Out = reinterpret_cast<std::vector<std::pair<std::string, int>>*>(P);
  Out->emplace_back(Lf->lfFaceName, Lf->lfCharSet | (Type & TRUETYPE_FONTTYPE ? 0x100 : 0));
  return 1;
}
// Returns 0 at the first symbol face, which ends the enumeration and becomes its result.
int StopAtSymbol(const LOGFONTA* Lf, const TEXTMETRICA*, DWORD, LPARAM) { return Lf->lfCharSet == SYMBOL_CHARSET ? 0 : 1; }
}  // namespace

TEST(EnumFontFamiliesEx, ListsFacesWithTheirCharsets) {
  TCanvasDC C(1, 1, Font(u"Arial", -13));
  std::vector<std::pair<std::string, int>> All;
  LOGFONTA Any;
  Any.lfCharSet = DEFAULT_CHARSET;
  EXPECT_EQ(EnumFontFamiliesExA(C.Dc(), &Any, CollectFaces, LPARAM(&All), 0), 1);
  auto Has = [&](const char* Name, int Value) {
    return std::find(All.begin(), All.end(), std::make_pair(std::string(Name), Value)) != All.end();
  };
  EXPECT_TRUE(Has("Arial", 0x100 | ANSI_CHARSET));
  EXPECT_TRUE(Has("Arial", 0x100 | RUSSIAN_CHARSET));
  EXPECT_TRUE(Has("Liberation Serif", 0x100 | ANSI_CHARSET));
  // Without the 0x100 bit: Symbol has to be listed as something other than a TrueType face.
  EXPECT_TRUE(Has("Symbol", SYMBOL_CHARSET));
  // A named face, stopped by the callback: the result is the callback's 0.
  LOGFONTA Sym;
  Sym.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(Sym.lfFaceName, "Symbol");
  EXPECT_EQ(EnumFontFamiliesExA(C.Dc(), &Sym, StopAtSymbol, 0, 0), 0);
  std::strcpy(Sym.lfFaceName, "Arial");
  // Arial is listed with no symbol charset, so the callback never stops and its last 1 comes back.
  EXPECT_EQ(EnumFontFamiliesExA(C.Dc(), &Sym, StopAtSymbol, 0, 0), 1);
}

TEST(ExtTextOut, InkStaysInTheTextCellAndFollowsDx) {
  TCanvasDC C(200, 60, Font(u"Arial", -20));
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  ASSERT_TRUE(TextOutW(C.Dc(), 10, 10, u"Hxg", 3));
  const TRect Ink = C.Inked();
  const int W = Width(C.Dc(), u"Hxg");
  EXPECT_GE(Ink.Left, 10);
  EXPECT_LE(Ink.Right, 10 + W + 1);
  EXPECT_GE(Ink.Top, 10);
  EXPECT_LE(Ink.Bottom, 10 + Tm.tmHeight);
  EXPECT_GT(Ink.Width(), W / 2);

  // Dx advances: the second 'l' is drawn 60 pixels after the first.
  TCanvasDC D(200, 60, Font(u"Arial", -20));
  // Dx[0] replaces the first letter's own advance, putting the second at 10 + 60 = 70; the last
  // entry has no letter after it to move. The three boxes below look at the first letter, the gap
  // and the second letter.
  const int Dx[2] = {60, 0};
  ASSERT_TRUE(ExtTextOutW(D.Dc(), 10, 10, 0, nullptr, u"ll", 2, Dx));
  EXPECT_GT(D.InkedIn({10, 0, 30, 60}), 0);
  EXPECT_EQ(D.InkedIn({30, 0, 70, 60}), 0);
  EXPECT_GT(D.InkedIn({70, 0, 90, 60}), 0);
}

TEST(ExtTextOut, AlignmentMovesTheReferencePoint) {
  struct TCase { UINT Align; const char* Why; };
  const TCase Cases[] = {{TA_LEFT | TA_TOP, "left top"}, {TA_RIGHT | TA_TOP, "right"}, {TA_CENTER | TA_BASELINE, "centre baseline"},
                         {TA_LEFT | TA_BOTTOM, "bottom"}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Why);
    TCanvasDC C(300, 100, Font(u"Arial", -20));
    TEXTMETRICW Tm;
    GetTextMetricsW(C.Dc(), &Tm);
    SetTextAlign(C.Dc(), K.Align);
    TextOutW(C.Dc(), 150, 50, u"HHHH", 4);
    const TRect Ink = C.Inked();
    const int W = Width(C.Dc(), u"HHHH");
    // The alignment values share bits: TA_CENTER contains TA_RIGHT, and TA_BASELINE contains
    // TA_BOTTOM. The wider value must be compared in full first, or centred text would be taken
    // for right-aligned and baseline text for bottom-aligned.
    const int Left = (K.Align & TA_CENTER) == TA_CENTER ? 150 - W / 2 : (K.Align & TA_RIGHT) ? 150 - W : 150;
    const int Baseline = (K.Align & TA_BASELINE) == TA_BASELINE ? 50 : (K.Align & TA_BOTTOM) ? 50 - Tm.tmDescent : 50 + Tm.tmAscent;
    // The few pixels of tolerance cover the blank at the left of the first H, which belongs to its
    // advance but has no ink.
    EXPECT_NEAR(Ink.Left, Left, 3);
    EXPECT_NEAR(Ink.Bottom, Baseline, 1);  // 'H' sits on the baseline
  }
}

// A chart drawn y up (its window turns the y axis over) counts its text
// angles in its own axes: its axis title at 2700 reads upwards, drawn
// exactly as the same title at 900 in a picture drawn y down.
TEST(ExtTextOut, TextAnglesTurnOverWithTheYAxis) {
  // Sets up a 1000-unit window over 200 pixels, so one pixel is 5 units and the 100-unit font is
  // 20 pixels high. With YUp the y extent is negative and the origin is at 1000: y 250 maps to
  // (250 - 1000) * 200 / -1000 = 150, the same row as 750 with y down.
  auto Draw = [](bool YUp, LONG Escapement, TCanvasDC& C) {
    SetMapMode(C.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(C.Dc(), 1000, YUp ? -1000 : 1000, nullptr);
    SetWindowOrgEx(C.Dc(), 0, YUp ? 1000 : 0, nullptr);
    SetViewportExtEx(C.Dc(), 200, 200, nullptr);
    LOGFONTW Lf = Font(u"Arial", -100);
    // Angles are in tenths of a degree: 2700 is 270 degrees and 900 is 90.
    Lf.lfEscapement = Lf.lfOrientation = Escapement;
    HFONT F = CreateFontIndirectW(&Lf);
    HGDIOBJ Old = SelectObject(C.Dc(), F);
    // The same point on the canvas: (100, 150) either way.
    TextOutW(C.Dc(), 500, YUp ? 250 : 750, u"Title", 5);
    SelectObject(C.Dc(), Old);
    DeleteObject(F);
    // Pixels are read in the canvas's own units.
    SetMapMode(C.Dc(), MM_TEXT);
    // Returning to MM_TEXT does not move the window origin back. Left at 1000 in the y-up case, it
    // would make every later GetPixel read the wrong row.
    SetWindowOrgEx(C.Dc(), 0, 0, nullptr);
  };
  TCanvasDC Up(200, 200, Font(u"Arial", -20)), Down(200, 200, Font(u"Arial", -20));
  Draw(true, 2700, Up);
  Draw(false, 900, Down);
  const TRect Ink = Up.Inked();
  ASSERT_FALSE(Ink.IsEmpty());
  // Reading upwards from the reference point: the text lies above it.
  EXPECT_LE(Ink.Bottom, 151);
  EXPECT_GT(Ink.Height(), Ink.Width());
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 200; ++X) ASSERT_EQ(GetPixel(Up.Dc(), X, Y), GetPixel(Down.Dc(), X, Y)) << X << "," << Y;
}

TEST(ExtTextOut, ClipAndOpaqueStayInsideTheirRectangles) {
  TCanvasDC C(200, 60, Font(u"Arial", -30));
  TRect Clip{10, 0, 30, 60};
  // The text starts at 5, left of the clip, and runs on past 30, so both sides of the rectangle
  // have something to cut.
  ExtTextOutW(C.Dc(), 5, 5, ETO_CLIPPED, &Clip, u"MMMM", 4, nullptr);
  EXPECT_GT(C.InkedIn(Clip), 0);
  EXPECT_EQ(C.Inked().Left >= 10 && C.Inked().Right <= 30, true);
  // The DC's clip region holds as well.
  TCanvasDC D(200, 60, Font(u"Arial", -30));
  IntersectClipRect(D.Dc(), 0, 0, 20, 60);
  TextOutW(D.Dc(), 5, 5, u"MMMM", 4);
  SelectClipRgn(D.Dc(), nullptr);  // GetPixel answers CLR_INVALID outside the clip
  EXPECT_GT(D.Inked().Right, 5);
  EXPECT_LE(D.Inked().Right, 20);
  // ETO_OPAQUE fills its rectangle in the background colour.
  TCanvasDC E(50, 50, Font(u"Arial", -12));
  SetBkColor(E.Dc(), RGB(0, 0, 255));
  TRect Box{5, 5, 25, 15};
  // The rectangle is filled even though there is no text. (24, 14) is its last pixel and (25, 14)
  // the first outside, as right and bottom are exclusive.
  ExtTextOutW(E.Dc(), 0, 0, ETO_OPAQUE, &Box, u"", 0, nullptr);
  EXPECT_EQ(GetPixel(E.Dc(), 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(E.Dc(), 24, 14), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(E.Dc(), 25, 14), RGB(255, 255, 255));
}

TEST(ExtTextOut, UnderlineSpansTheText) {
  LOGFONTW Lf = Font(u"Arial", -20);
  Lf.lfUnderline = 1;
  TCanvasDC C(200, 60, Lf);
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  TextOutW(C.Dc(), 10, 10, u"a a", 3);
  // Under the blank between the letters only the underline is inked.
  const int Mid = 10 + Width(C.Dc(), u"a ") - 2;
  EXPECT_EQ(C.InkedIn({Mid, 10, Mid + 1, 10 + Tm.tmAscent}), 0);
  EXPECT_GT(C.InkedIn({Mid, 10 + Tm.tmAscent, Mid + 1, 10 + Tm.tmHeight}), 0);
}

struct TDrawCase {
  const char16_t* Text;
  UINT Format;
  int Width;      // rectangle width
  int Lines;      // expected lines (height / line height)
  const char16_t* Shown;  // with DT_MODIFYSTRING: the text after the call
  const char* Why;
};

TEST(DrawText, CalcRectLayouts) {
  TCanvasDC C(400, 200, Font(u"Arial", -13));
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  // The width includes the blank, which sets the line counts below. Word * 2 + 2 holds two words
  // but not three. A box of Word holds "word" but not "wordw", since a w is wider than a blank, so
  // the edit control cuts sixteen letters into four lines.
  const int Word = Width(C.Dc(), u"word ");
  const TDrawCase Cases[] = {
      {u"one line", DT_SINGLELINE, 300, 1, nullptr, "single line"},
      {u"a\r\nb\nc", 0, 300, 3, nullptr, "explicit breaks"},
      {u"word word word word", DT_WORDBREAK, Word * 2 + 2, 2, nullptr, "two words a line"},
      {u"word word word word", 0, Word * 2 + 2, 1, nullptr, "no word break"},
      {u"wordwordwordword", DT_WORDBREAK, Word, 1, nullptr, "a long word stays whole"},
      {u"wordwordwordword", DT_WORDBREAK | DT_EDITCONTROL, Word, 4, nullptr, "edit control cuts words"},
      {u"", DT_WORDBREAK, 100, 0, nullptr, "empty text"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Why);
    std::u16string S = K.Text;
    // The height starts at zero, so the bottom edge checked below can come only from DT_CALCRECT.
    TRect R{10, 20, 10 + K.Width, 20};
    const int H = DrawTextW(C.Dc(), S.data(), -1, &R, K.Format | DT_CALCRECT);
    EXPECT_EQ(H, K.Lines * Tm.tmHeight);
    EXPECT_EQ(R.Top, 20);
    EXPECT_EQ(R.Bottom, 20 + H);
    EXPECT_EQ(R.Left, 10);
  }
  // Single-line calc-rect is exactly the text's extent.
  std::u16string S = u"Measure me";
  TRect R{0, 0, 1, 0};
  DrawTextW(C.Dc(), S.data(), -1, &R, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(R.Right, Width(C.Dc(), S));
}

TEST(DrawText, PrefixMarksAndEllipses) {
  TCanvasDC C(400, 200, Font(u"Arial", -13));
  struct TCase { const char16_t* Text; UINT Format; const char16_t* Measured; const char* Why; };
  const TCase Cases[] = {
      {u"&File", 0, u"File", "prefix mark is not shown"},
      {u"A && B", 0, u"A & B", "doubled mark is an ampersand"},
      {u"&File", DT_NOPREFIX, u"&File", "no prefix processing"},
      {u"&File", DT_HIDEPREFIX, u"File", "hidden prefix still removed"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Why);
    std::u16string S = K.Text;
    TRect R{0, 0, 1000, 0};
    DrawTextW(C.Dc(), S.data(), -1, &R, K.Format | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(R.Right, Width(C.Dc(), K.Measured));
  }
  // End and path ellipses shorten the text to the box and write it back.
  struct TEll { const char16_t* Text; UINT Format; const char16_t* StartsWith; const char16_t* EndsWith; };
  const TEll Ells[] = {
      {u"A rather long caption text", DT_END_ELLIPSIS, u"A rather", u"..."},
      {u"C:\\Program Files\\Some Folder\\file.txt", DT_PATH_ELLIPSIS, u"C:\\", u"...\\file.txt"},
      {u"/usr/share/fonts/truetype/file.ttf", DT_PATH_ELLIPSIS, u"/usr", u".../file.ttf"},
  };
  for (const auto& K : Ells) {
    std::u16string S = K.Text;
    // DT_MODIFYSTRING may leave the string up to four characters longer, terminator included, so
    // the buffer needs that room. The call is given the length of the original text, without the
    // padding.
    S.resize(S.size() + 4, 0);
    // Two thirds of the full width, so the text cannot fit and has to be shortened.
    const int Box = Width(C.Dc(), K.Text) * 2 / 3;
    TRect R{0, 0, Box, 20};
    DrawTextW(C.Dc(), S.data(), int(std::u16string(K.Text).size()), &R,
              K.Format | DT_SINGLELINE | DT_MODIFYSTRING | DT_NOPREFIX | DT_CALCRECT);
    const std::u16string Out(S.c_str());
    SCOPED_TRACE(std::string(Out.begin(), Out.end()));
    EXPECT_EQ(Out.rfind(K.StartsWith, 0), 0u);
    EXPECT_EQ(Out.substr(Out.size() - std::u16string(K.EndsWith).size()), K.EndsWith);
    EXPECT_LE(Width(C.Dc(), Out), Box);
  }
}

// An ellipsis shortens text by whole characters: never half a surrogate
// pair (an emoji, a CJK Extension B ideograph in a file name) nor a letter
// without its accent, whatever width the box has.
TEST(DrawText, EllipsesCutBetweenWholeCharacters) {
  TCanvasDC C(400, 200, Font(u"Arial", -13));
  struct TCase {
    std::u16string Text;
    UINT Format;
    const char* Why;
  } const Cases[] = {
      {u"Notes \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600 end", DT_END_ELLIPSIS, "emoji at the end"},
      {u"/home/user/\U00022952\U00022952\U00022952\U00022952\U00022952\U00022952/report.rtf", DT_PATH_ELLIPSIS,
       "ideographs beyond the basic plane in a path"},
      {u"Cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301 cafe\u0301", DT_END_ELLIPSIS, "accents as marks of their own"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Why);
    const int Full = Width(C.Dc(), K.Text.c_str());
    // Steps through widths from almost nothing to just under the full text, so that the cut falls
    // at many different places in each string.
    for (int Box = 8; Box < Full; Box += 3) {
      // A fresh copy for each width, because DT_MODIFYSTRING has overwritten the last one.
      std::u16string S = K.Text;
      S.resize(S.size() + 4, 0);
      TRect R{0, 0, Box, 20};
      DrawTextW(C.Dc(), S.data(), int(K.Text.size()), &R,
                K.Format | DT_SINGLELINE | DT_MODIFYSTRING | DT_NOPREFIX | DT_CALCRECT);
      const std::u16string Out(S.c_str());
      const std::size_t Dots = Out.find(u"...");
      ASSERT_NE(Dots, std::u16string::npos) << Box;
      // The text before the dots is a beginning of the text that ends
      // between two characters.
      ASSERT_EQ(K.Text.compare(0, Dots, Out, 0, Dots), 0) << Box;
      // Nothing was kept before the dots, so there is no cut to look at.
      if (Dots == 0) continue;
      // The first character dropped. If it is a low surrogate or a combining accent, the character
      // it belongs to was left behind on the other side of the cut.
      const char16_t Next = K.Text[Dots];
      EXPECT_FALSE(Next >= 0xDC00 && Next <= 0xDFFF) << "half a surrogate pair, box " << Box;
      EXPECT_NE(Next, u'\u0301') << "a letter cut from its accent, box " << Box;
    }
  }
}

TEST(DrawText, AnsiModifyStringWritesTheShortenedTextBack) {
  TCanvasDC C(400, 200, Font(u"Arial", -13));
  // A long path: the bytes written back are the shortened text in the
  // font's code page, whatever its length.
  std::string Path = "C:\\Data";
  // Each folder name carries one accented byte from the ANSI code page, so the text has to be
  // converted to wide characters and back to give the same bytes again.
  for (int I = 0; I < 40; ++I) Path += "\\Folder\xe9" + std::to_string(I);
  Path += "\\report.rtf";
  std::vector<char> Buf(Path.begin(), Path.end());
  Buf.resize(Path.size() + 4, 0);
  TRect R{0, 0, 300, 20};
  DrawTextA(C.Dc(), Buf.data(), int(Path.size()), &R,
            DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_MODIFYSTRING | DT_NOPREFIX | DT_CALCRECT);
  const std::string Out(Buf.data());
  EXPECT_LT(Out.size(), Path.size());
  EXPECT_EQ(Out.rfind("C:\\Data", 0), 0u);
  // The last 14 bytes are the three dots and the 11 of "\report.rtf": the file name is kept whole.
  EXPECT_EQ(Out.substr(Out.size() - 14), "...\\report.rtf");
  EXPECT_NE(Out.find('\xe9'), std::string::npos) << "accented bytes survive the round trip";
}

TEST(DrawText, DrawsAlignedInsideTheRectangle) {
  TCanvasDC C(300, 100, Font(u"Arial", -13));
  std::u16string S = u"Right";
  TRect R{20, 10, 280, 90};
  const int H = DrawTextW(C.Dc(), S.data(), -1, &R, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  // With DT_VCENTER the result runs from the rectangle's top to the line's bottom: half the spare
  // height of the 80-pixel box plus the line itself.
  EXPECT_EQ(H, (80 - Tm.tmHeight) / 2 + Tm.tmHeight);
  const TRect Ink = C.Inked();
  EXPECT_LE(Ink.Right, 280);
  EXPECT_GE(Ink.Left, 280 - Width(C.Dc(), S) - 1);
  EXPECT_GE(Ink.Top, 10 + (80 - Tm.tmHeight) / 2);
  // The prefix underline is drawn under its letter.
  TCanvasDC U(300, 100, Font(u"Arial", -13));
  std::u16string P = u"&_";  // the underlined character is itself a low line
  TRect Q{0, 0, 300, 100};
  // DT_PREFIXONLY draws the underline without the text, so the ink found just below the baseline
  // is the underline and not the low line character.
  DrawTextW(U.Dc(), P.data(), -1, &Q, DT_SINGLELINE | DT_PREFIXONLY);
  EXPECT_GT(U.InkedIn({0, Tm.tmAscent + 1, Width(U.Dc(), u"_"), Tm.tmAscent + 2}), 0);
}

TEST(TabbedText, StopsEveryEightAverageCharacters) {
  TCanvasDC C(10, 10, Font(u"Courier New", -13));
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  const DWORD E = GetTabbedTextExtentA(C.Dc(), "a\tb", 3, 0, nullptr);
  // Every character of this face is one average width wide: "a" ends in the first cell, the tab
  // moves on to 8 and "b" fills the ninth. The result packs the width in the low word and the
  // height in the high word.
  EXPECT_EQ(int(E & 0xFFFF), 8 * Tm.tmAveCharWidth + Tm.tmAveCharWidth);
  EXPECT_EQ(int(E >> 16), Tm.tmHeight);
  const int Stops[1] = {100};
  EXPECT_EQ(int(GetTabbedTextExtentA(C.Dc(), "a\tb", 3, 1, Stops) & 0xFFFF), 100 + Tm.tmAveCharWidth);
}

TEST(DrawText, ExpandTabsStopsEveryEightAverageCharacters) {
  TCanvasDC C(400, 60, Font(u"Courier New", -13));
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  struct TCase { const char16_t* Text; int Want; const char* Why; };
  // Widths in cells of the fixed-pitch face: nine letters are already past the stop at 8, so the
  // tab goes on to 16 and "b" ends at 17. Two tabs after "a" go to 8 and then to 16, with the same
  // result.
  const TCase Cases[] = {
      {u"a\tb", 9 * Tm.tmAveCharWidth, "the tab reaches the first stop"},
      {u"\tb", 9 * Tm.tmAveCharWidth, "a leading tab too"},
      {u"abcdefghi\tb", 17 * Tm.tmAveCharWidth, "text past the first stop tabs to the second"},
      {u"a\t\tb", 17 * Tm.tmAveCharWidth, "two tabs, two stops"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Why);
    std::u16string S = K.Text;
    // Left is not zero, so stops counted from the DC's origin instead of the rectangle would give
    // other widths.
    TRect R{5, 0, 6, 0};
    DrawTextW(C.Dc(), S.data(), -1, &R, DT_EXPANDTABS | DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(R.Right - R.Left, K.Want);
  }
  // Drawn, the character after the tab starts at the stop, counted from the
  // rectangle's left edge.
  std::u16string S = u"\t|";
  TRect R{20, 10, 400, 60};
  DrawTextW(C.Dc(), S.data(), -1, &R, DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX);
  const TRect Ink = C.Inked();
  EXPECT_GE(Ink.Left, 20 + 8 * Tm.tmAveCharWidth);
  EXPECT_LT(Ink.Right, 20 + 9 * Tm.tmAveCharWidth + 1);
}

TEST(DrawText, SingleLineBottomSitsOnTheRectanglesBottom) {
  TCanvasDC C(300, 100, Font(u"Arial", -13));
  TEXTMETRICW Tm;
  GetTextMetricsW(C.Dc(), &Tm);
  std::u16string S = u"Bottom";
  TRect R{20, 10, 280, 90};
  const int H = DrawTextW(C.Dc(), S.data(), -1, &R, DT_SINGLELINE | DT_BOTTOM);
  EXPECT_EQ(H, 80);  // from the rectangle's top to the line's bottom
  const TRect Ink = C.Inked();
  EXPECT_GE(Ink.Top, 90 - Tm.tmHeight);
  EXPECT_LE(Ink.Bottom, 90);
  // Without DT_SINGLELINE the flag is ignored: the text stays at the top.
  TCanvasDC T(300, 100, Font(u"Arial", -13));
  TRect Q{20, 10, 280, 90};
  // The same alignment without the single-line flag, on a canvas of its own so that the ink from
  // the first call does not count.
  DrawTextW(T.Dc(), S.data(), -1, &Q, DT_BOTTOM);
  EXPECT_LE(T.Inked().Bottom, 10 + Tm.tmHeight);
}

TEST(GetCharABCWidths, PartsAddUpToTheAdvanceWidth) {
  for (const char16_t* Face : {u"Times New Roman", u"Arial"}) {
    TCanvasDC C(10, 10, Font(Face, -16));
    // One entry for each character from 32 to 126, so a character's index is its code less 32.
    ABC Abc[95];
    INT Widths[95];
    ASSERT_TRUE(GetCharABCWidthsW(C.Dc(), 32, 126, Abc));
    ASSERT_TRUE(GetCharWidth32W(C.Dc(), 32, 126, Widths));
    for (int I = 0; I < 95; ++I) {
      SCOPED_TRACE(char(32 + I));
      // A is the blank before the ink, B the ink and C the blank after it. A and C may be negative
      // where a glyph overhangs its cell, so B is made signed before the sum.
      EXPECT_EQ(Abc[I].abcA + int(Abc[I].abcB) + Abc[I].abcC, Widths[I]);
      // Index 0 is the blank, which has no ink to check.
      if (I > 0) {
        EXPECT_GT(int(Abc[I].abcB), 0) << "every printable glyph has ink";
      }
    }
    ABC A[2];
    ASSERT_TRUE(GetCharABCWidthsA(C.Dc(), 'A', 'B', A));
    EXPECT_EQ(A[0].abcA, Abc['A' - 32].abcA);
    EXPECT_EQ(A[1].abcB, Abc['B' - 32].abcB);
    EXPECT_FALSE(GetCharABCWidthsW(C.Dc(), 66, 65, A)) << "a reversed range";
    EXPECT_FALSE(GetCharABCWidthsW(nullptr, 65, 66, A));
  }
}

// Text into an open path paints nothing; filling the path then paints the
// text's own pixels (solid), as drawing it would.
TEST(ExtTextOutW, IntoAPathGivesTheGlyphsShape) {
  const std::u16string Text = u"Page 12";
  TCanvasDC Drawn(160, 40, Font(u"Arial", -20));
  ExtTextOutW(Drawn.Dc(), 4, 4, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
  TCanvasDC Filled(160, 40, Font(u"Arial", -20));
  ASSERT_TRUE(BeginPath(Filled.Dc()));
  ASSERT_TRUE(ExtTextOutW(Filled.Dc(), 4, 4, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr));
  EXPECT_EQ(Filled.Inked(), TRect{}) << "nothing is painted while the path is open";
  ASSERT_TRUE(EndPath(Filled.Dc()));
  HBRUSH Black = CreateSolidBrush(RGB(0, 0, 0));
  // FillPath paints with the selected brush, so black goes in first. The old brush is selected
  // again before Black is deleted.
  HGDIOBJ Old = SelectObject(Filled.Dc(), Black);
  SelectObject(Filled.Dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(FillPath(Filled.Dc()));
  SelectObject(Filled.Dc(), Old);
  DeleteObject(Black);
  const TRect A = Drawn.Inked(), B = Filled.Inked();
  EXPECT_FALSE(B.IsEmpty());
  EXPECT_LE(std::abs(A.Left - B.Left), 1);
  EXPECT_LE(std::abs(A.Right - B.Right), 1);
  EXPECT_LE(std::abs(A.Top - B.Top), 1);
  EXPECT_LE(std::abs(A.Bottom - B.Bottom), 1);
  // Solid where the drawn text is dark, clear where it is not drawn.
  int Agree = 0, Total = 0;
  for (int Y = A.Top; Y < A.Bottom; ++Y)
    for (int X = A.Left; X < A.Right; ++X) {
      // Drawn text has grey edges while the filled path is solid, so pixels between the two limits
      // are left out. A dark pixel must be black in the filled picture and a light one must not.
      const bool Dark = GetRValue(GetPixel(Drawn.Dc(), X, Y)) < 100;
      const bool Light = GetRValue(GetPixel(Drawn.Dc(), X, Y)) > 200;
      if (!Dark && !Light) continue;
      ++Total;
      Agree += (GetPixel(Filled.Dc(), X, Y) == RGB(0, 0, 0)) == Dark;
    }
  EXPECT_GT(Total, 100);
  // Two in a hundred may differ: of 200 compared pixels at least 196 must agree.
  EXPECT_GE(Agree, Total * 98 / 100);
}
