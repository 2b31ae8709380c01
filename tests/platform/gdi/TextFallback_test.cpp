// Characters the selected face lacks: drawn and measured in an installed
// face that has them, at the same size, as font linking does; characters no
// face has stay the face's missing glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/gdi/Text.h"

namespace {

constexpr char16_t Han = u'\x4E2D';         // in CJK faces only
constexpr char16_t Unassigned = u'\x0378';  // in no face

// A negative Height asks for an em of that many pixels, so -20 is a 20-pixel em, while a positive
// one asks for a cell height. The face name is cut at LF_FACESIZE - 1 units, which leaves the last
// slot for the terminator.
LOGFONTW Font(const std::u16string& Face, LONG Height, LONG Weight = FW_NORMAL) {
  LOGFONTW Lf;
  Lf.lfHeight = Height;
  Lf.lfWeight = Weight;
  std::copy_n(Face.begin(), std::min<size_t>(Face.size(), LF_FACESIZE - 1), Lf.lfFaceName);
  return Lf;
}

// A white 32-bit memory DC with one font selected and the reference point
// on the baseline, so faces with other ascents draw on the same line.
class TTextDC {
public:
  TTextDC(const LOGFONTW& Lf, int W = 120, int H = 50) : FW(W), FH(H) {
    FDc = CreateCompatibleDC(nullptr);
    FBm = CreateBitmap(W, H, 1, 32, nullptr);
    FOldBm = SelectObject(FDc, FBm);
    const TRect All{0, 0, W, H};
    // A bitmap created without bits has undefined contents, so it is painted white first;
    // otherwise two DCs with the same text could still differ in Pixels().
    FillRect(FDc, &All, HBRUSH(GetStockObject(WHITE_BRUSH)));
    FFont = CreateFontIndirectW(&Lf);
    FOldFont = SelectObject(FDc, FFont);
    // With an opaque background each run would paint its own box and could wipe the overhang of a
    // neighbour drawn before it.
    SetBkMode(FDc, TRANSPARENT);
    SetTextAlign(FDc, TA_BASELINE);
  }
  // The old objects go back in first, because GDI does not delete a font or bitmap that is still
  // selected into a DC.
  ~TTextDC() {
    SelectObject(FDc, FOldFont);
    SelectObject(FDc, FOldBm);
    DeleteDC(FDc);
    DeleteObject(FBm);
    DeleteObject(FFont);
  }
  HDC Dc() const { return FDc; }
  // With baseline alignment, 35 is the baseline row and not the top of the text, which leaves 15
  // rows of the default 50 for descenders.
  void Draw(const std::u16string& S) { TextOutW(FDc, 10, 35, S.c_str(), int(S.size())); }
  // Row by row from the top left, so two results are comparable pixel for pixel only when both DCs
  // were made with the same W and H.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> P;
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X) P.push_back(GetPixel(FDc, X, Y));
    return P;
  }
  int Extent(const std::u16string& S) const {
    TSize Sz{};
    GetTextExtentPoint32W(FDc, S.c_str(), int(S.size()), &Sz);
    return Sz.cx;
  }

private:
  int FW, FH;
  HDC FDc;
  HBITMAP FBm;
  HFONT FFont;
  HGDIOBJ FOldBm, FOldFont;
};

// The installed face that carries Han text, or empty (the test then skips).
std::u16string HanFace() { return FindFaceForCharacter(Han, Font(u"Arial", -20)); }

}  // namespace

TEST(FontFallback, ACharacterTheFaceLacksIsDrawnFromAFaceThatHasIt) {
  const std::u16string Cjk = HanFace();
  if (Cjk.empty()) GTEST_SKIP() << "no installed face has Han characters";
  // Missing shows what the Latin face draws for a character without a glyph, so the last check
  // proves that Linked did not merely fall back to that box.
  TTextDC Linked(Font(u"Arial", -20)), Direct(Font(Cjk, -20)), Missing(Font(u"Arial", -20));
  Linked.Draw(std::u16string(1, Han));
  Direct.Draw(std::u16string(1, Han));
  Missing.Draw(std::u16string(1, Unassigned));
  EXPECT_EQ(Linked.Pixels(), Direct.Pixels()) << "the CJK face's glyph, at the same em and baseline";
  EXPECT_NE(Linked.Pixels(), Missing.Pixels()) << "not the missing-glyph box";
}

TEST(FontFallback, MixedTextKeepsItsOwnGlyphsAndAdvancesByTheFallbackWidths) {
  const std::u16string Cjk = HanFace();
  if (Cjk.empty()) GTEST_SKIP() << "no installed face has Han characters";
  TTextDC Arial(Font(u"Arial", -20), 200), Cjk20(Font(Cjk, -20), 200);
  const std::u16string Latin{u'A', u'b'}, Mixed = Latin + Han + Latin;
  // Latin stands on both sides of the Han character, hence twice: if "Ab" were 24 wide and the Han
  // glyph 20, the mixed string would have to measure 68.
  const int Expect = 2 * Arial.Extent(Latin) + Cjk20.Extent(std::u16string(1, Han));
  EXPECT_EQ(Arial.Extent(Mixed), Expect);
  // DrawText measures through the same widths.
  std::u16string Buf = Mixed;
  TRect R{0, 0, 500, 100};
  // DT_CALCRECT draws nothing and writes the measured size into R, so the 500 given at first must
  // be replaced by the text's own width.
  DrawTextW(Arial.Dc(), Buf.data(), int(Buf.size()), &R, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(R.Width(), Expect);
  // The Latin letters on both sides are Arial's, the middle is the CJK face's.
  TTextDC Drawn(Font(u"Arial", -20), 200), Parts(Font(u"Arial", -20), 200);
  Drawn.Draw(Mixed);
  TextOutW(Parts.Dc(), 10, 35, Latin.c_str(), 2);
  // The pieces start where the whole string should have put them: Latin at 10, Han at 10 plus one
  // Latin width, and the second Latin after both widths. A wrong fallback advance in Drawn would
  // shift its tail and break the pixel comparison.
  TextOutW(Parts.Dc(), 10 + Arial.Extent(Latin) + Cjk20.Extent(std::u16string(1, Han)), 35, Latin.c_str(), 2);
  {
    const LOGFONTW Lf = Font(Cjk, -20);
    HFONT F = CreateFontIndirectW(&Lf);
    HGDIOBJ Old = SelectObject(Parts.Dc(), F);
    const char16_t H[1] = {Han};
    TextOutW(Parts.Dc(), 10 + Arial.Extent(Latin), 35, H, 1);
    // Arial's font has to be back in the DC before F is deleted, and the destructor of Parts
    // expects to find its own font selected.
    SelectObject(Parts.Dc(), Old);
    DeleteObject(F);
  }
  EXPECT_EQ(Drawn.Pixels(), Parts.Pixels());
}

TEST(FontFallback, WidthQueriesAnswerForTheFaceThatDrawsTheCharacter) {
  const std::u16string Cjk = HanFace();
  if (Cjk.empty()) GTEST_SKIP() << "no installed face has Han characters";
  struct TCase {
    std::u16string Face;
    LONG Weight;
    char16_t Ch;
    bool FallsBack;
    const char* Why;
  };
  const TCase Cases[] = {
      {u"Arial", FW_NORMAL, Han, true, "a Latin face borrows the Han glyph"},
      {u"Times New Roman", FW_BOLD, Han, true, "also in bold"},
      {u"Arial", FW_NORMAL, u'A', false, "a character the face has is its own"},
      {u"Arial", FW_NORMAL, Unassigned, false, "no face has it: the missing glyph stays"},
      {u"Marlett", FW_NORMAL, Han, false, "symbol faces never borrow"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TTextDC Own(Font(C.Face, -20, C.Weight)), Other(Font(Cjk, -20, C.Weight));
    // The DC whose selected face really supplies the glyph; its ABC widths are the reference for
    // what Own reports.
    const auto& Draws = C.FallsBack ? Other : Own;
    auto Inst = TFontInstance::Get(Font(C.Face, -20, C.Weight));
    const auto Ref = Inst->ResolveGlyph(C.Ch);
    // ResolveGlyph names the font instance that will draw the character, so getting the asking
    // instance back means that nothing was borrowed.
    EXPECT_EQ(Ref.Font != Inst.get(), C.FallsBack);
    const int Expect = C.FallsBack ? Ref.Font->GlyphAdvance(Ref.Font->GlyphIndex(C.Ch))
                                   : Inst->GlyphAdvance(Inst->GlyphIndex(C.Ch));
    const std::u16string S(1, C.Ch);
    EXPECT_EQ(Own.Extent(S), Expect);
    // Starts at a value no advance here has, so a call that succeeds without writing W is noticed.
    int W = -1;
    ASSERT_TRUE(GetCharWidth32W(Own.Dc(), C.Ch, C.Ch, &W));
    EXPECT_EQ(W, Expect);
    ABC Abc{}, Want{};
    if (GetCharABCWidthsW(Own.Dc(), C.Ch, C.Ch, &Abc)) {
      ASSERT_TRUE(GetCharABCWidthsW(Draws.Dc(), C.Ch, C.Ch, &Want));
      EXPECT_EQ(Abc.abcA, Want.abcA);
      EXPECT_EQ(Abc.abcB, Want.abcB);
      // The three parts add up to the advance: A = -1, B = 12, C = 1 gives 12. abcB is unsigned,
      // and without the cast a negative A or C would be turned into a huge unsigned number.
      EXPECT_EQ(Abc.abcA + int(Abc.abcB) + Abc.abcC, Expect);
    }
    if (C.FallsBack) {
      EXPECT_EQ(Own.Extent(S), Other.Extent(S)) << "same em: the same width as the face itself gives";
    }
  }
}

TEST(FontFallback, AFallbackGlyphHasTheEmOfACellHeightFont) {
  // A positive height asks for the cell of the selected face; the borrowed
  // glyph gets that face's em, not a cell of its own.
  const std::u16string Cjk = HanFace();
  if (Cjk.empty()) GTEST_SKIP() << "no installed face has Han characters";
  auto Arial = TFontInstance::Get(Font(u"Arial", 30));
  const auto Ref = Arial->ResolveGlyph(Han);
  // Without a real fallback the next line would compare Arial's em with itself and prove nothing.
  ASSERT_NE(Ref.Font, Arial.get());
  EXPECT_EQ(Ref.Font->EmPixels(), Arial->EmPixels());
}

TEST(FontFallback, RecordedTextCarriesTheFallbackAdvances) {
  const std::u16string Cjk = HanFace();
  if (Cjk.empty()) GTEST_SKIP() << "no installed face has Han characters";
  TTextDC CjkDc(Font(Cjk, -20));
  const std::u16string S = std::u16string(u"x") + Han + u"x";
  HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  const LOGFONTW Lf = Font(u"Arial", -20);
  HFONT F = CreateFontIndirectW(&Lf);
  SelectObject(Rec, F);
  TextOutW(Rec, 0, 0, S.c_str(), int(S.size()));
  HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
  DeleteObject(F);
  // The first call, with no buffer, returns the size in bytes; the second fills the vector.
  std::vector<Byte> Bytes(GetEnhMetaFileBits(Mf, 0, nullptr));
  GetEnhMetaFileBits(Mf, UINT(Bytes.size()), Bytes.data());
  DeleteEnhMetaFile(Mf);
  std::vector<Integer> Dx;
  EmfForEachRecord(Bytes, [&](const TEmfRecord& R) {
    // A later text record overwrites an earlier one, so if the string were split into a record per
    // face, Dx would end up with one entry and fail the size check below.
    if (R.Type() == EMR_EXTTEXTOUTW) Dx = TEmrExtTextOut::Read(R).Dx;
    return true;
  });
  ASSERT_EQ(Dx.size(), 3u);
  EXPECT_EQ(Dx[1], CjkDc.Extent(std::u16string(1, Han))) << "the Han face's advance, so a player needs no fallback";
}

TEST(FontFallback, ASurrogatePairIsOneCharacterDrawnFromTheFaceThatHasIt) {
  constexpr char32_t Smiley = 0x1F600;
  const std::u16string Pair = u"\U0001F600";
  const std::u16string Face = FindFaceForCharacter(Smiley, Font(u"Arial", -20));
  if (Face.empty()) GTEST_SKIP() << "no installed face has U+1F600";
  auto Own = TFontInstance::Get(Font(Face, -20));
  // Index 0 is the missing glyph; were it accepted here, the advances and pixels below could agree
  // without a smiley being drawn.
  ASSERT_NE(Own->GlyphIndex(Smiley), 0u);
  const int Advance = Own->GlyphAdvance(Own->GlyphIndex(Smiley));
  TTextDC InFace(Font(Face, -20)), Linked(Font(u"Arial", -20));
  for (const TTextDC* Dc : {&InFace, &Linked}) {
    int Fit = 0, Dx[2] = {0, 0};
    TSize Sz{};
    ASSERT_TRUE(GetTextExtentExPointW(Dc->Dc(), Pair.c_str(), 2, 1000, &Fit, Dx, &Sz));
    EXPECT_EQ(Sz.cx, Advance) << "one glyph, not two missing ones";
    // Dx holds running totals per UTF-16 unit. Both halves of the pair report the full advance, so
    // a glyph 27 wide gives 27, 27 and not a split between them.
    EXPECT_EQ(Dx[0], Advance);
    EXPECT_EQ(Dx[1], Advance);
  }
  InFace.Draw(Pair);
  Linked.Draw(Pair);
  EXPECT_EQ(Linked.Pixels(), InFace.Pixels());
  // A surrogate without its partner is no character: the missing glyph.
  auto Arial = TFontInstance::Get(Font(u"Arial", -20));
  EXPECT_EQ(Linked.Extent(u"\xD83D"), Arial->GlyphAdvance(0));
  // A low surrogate followed by a high one stays two separate units, so two missing glyphs are
  // measured.
  EXPECT_EQ(Linked.Extent(u"\xDE00\xD83D"), 2 * Arial->GlyphAdvance(0)) << "the wrong order is no pair";
}

// The glyph-index call answers for the face alone: a character another face
// draws in its place is marked as one the face lacks, never given that
// face's glyph (whose index means nothing in this face).
TEST(GetGlyphIndices, AnswerTheFacesOwnGlyphsAndMarkTheOnesItLacks) {
  struct TCase {
    std::u16string Face;
    BYTE Charset;
    const char* Why;
  };
  const TCase Cases[] = {
      {u"Arial", ANSI_CHARSET, "a text face: its letters, and codes that stand for controls"},
      {u"Arial", THAI_CHARSET, "a code page of letters the Latin face lacks"},
      {u"Symbol", SYMBOL_CHARSET, "the Symbol face's codes, drawn as the characters they stand for"},
  };
  int Lacking = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    LOGFONTW Lf = Font(C.Face, -20);
    // The charset picks the code page in which the A calls read the bytes, so it is set before
    // both the DC and Inst are made from Lf.
    Lf.lfCharSet = C.Charset;
    TTextDC Dc(Lf);
    const auto Inst = TFontInstance::Get(Lf);
    char Codes[224];
    // Code B sits in slot B - 32, so 'A' (65) is in slot 33 and 255 in the last, 223. B is an int
    // because a byte counter could never exceed 255 and end the loop.
    for (int B = 32; B <= 255; ++B) Codes[B - 32] = char(B);
    WORD Marked[224], Plain[224];
    ASSERT_EQ(GetGlyphIndicesA(Dc.Dc(), Codes, 224, Marked, GGI_MARK_NONEXISTING_GLYPHS), 224u);
    ASSERT_EQ(GetGlyphIndicesA(Dc.Dc(), Codes, 224, Plain, 0), 224u);
    for (int I = 0; I < 224; ++I) {
      const WideString W = GdiTextToWide(Dc.Dc(), Codes + I, 1);
      ASSERT_EQ(W.size(), 1u) << I + 32;
      const std::uint32_t Own = Inst->GlyphIndex(W[0]);
      // Counted over all cases, to prove at the end that the loop met characters for which
      // returning the other face's index would have been possible.
      if (Inst->ResolveGlyph(W[0]).Font != Inst.get()) ++Lacking;
      // For a glyph the face lacks, Own is 0: the marking call must give 0xFFFF and the plain call
      // 0.
      EXPECT_EQ(Marked[I], Own ? WORD(Own) : WORD(0xFFFF)) << "code " << I + 32;
      EXPECT_EQ(Plain[I], WORD(Own)) << "code " << I + 32;
    }
  }
  EXPECT_GT(Lacking, 0) << "no case had a character another face draws";
  WORD G = 1;
  EXPECT_EQ(GetGlyphIndicesA(nullptr, "a", 1, &G, 0), DWORD(GDI_ERROR));
}
