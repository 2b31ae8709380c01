// Text is shaped and ordered as its readers read it: Arabic joined and run
// right to left, Hebrew right to left, marks stacked on their letters, a
// character the face lacks (italic Arabic in a Latin face) drawn from a face
// that has it; measuring gives what drawing takes, and a metafile's
// advances re-place the shaped text.
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

using namespace sxtest;

namespace {

const std::u16string Arabic = u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u063A\u0629 \u062C\u0645\u064A\u0644\u0629";  // العربية لغة جميلة
const std::u16string Hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D2\u05D3\u05D5\u05DC";  // שלום עולם גדול

LOGFONTW Font(const std::u16string& Face, LONG Height, bool Italic = false) {
  LOGFONTW Lf{};
  Lf.lfHeight = Height;
  Lf.lfWeight = FW_NORMAL;
  Lf.lfItalic = Italic;
  std::copy_n(Face.begin(), std::min<size_t>(Face.size(), LF_FACESIZE - 1), Lf.lfFaceName);
  return Lf;
}

// The installed face of that family, or null (the test then skips).
std::shared_ptr<TFontInstance> Installed(const std::u16string& Family, LONG Height = -28, bool Italic = false) {
  auto F = TFontInstance::Get(Font(Family, Height, Italic));
  return F->FamilyName() == Family ? F : nullptr;
}

// HarfBuzz's own shaping of Text in F's file: glyph ids, left to right.
std::vector<std::uint32_t> HarfBuzzGlyphs(const TFontInstance& F, const std::u16string& Text) {
  const std::string_view Bytes = F.FileBytes();
  hb_blob_t* Blob = hb_blob_create(Bytes.data(), unsigned(Bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* Face = hb_face_create(Blob, unsigned(F.FaceIndex()));
  hb_font_t* Hb = hb_font_create(Face);
  hb_buffer_t* B = hb_buffer_create();
  hb_buffer_add_utf16(B, reinterpret_cast<const std::uint16_t*>(Text.data()), int(Text.size()), 0, -1);
  hb_buffer_guess_segment_properties(B);
  hb_shape(Hb, B, nullptr, 0);
  unsigned N = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &N);
  std::vector<std::uint32_t> Out;
  for (unsigned K = 0; K < N; ++K) Out.push_back(Info[K].codepoint);
  hb_buffer_destroy(B);
  hb_font_destroy(Hb);
  hb_face_destroy(Face);
  hb_blob_destroy(Blob);
  return Out;
}

// A white 32-bit memory DC with one font selected, text drawn from the
// baseline at (10, 60).
class TLineCanvas {
public:
  TLineCanvas(const LOGFONTW& Lf, int W = 520, int H = 90) : FW(W), FH(H) {
    FDc = CreateCompatibleDC(nullptr);
    FBm = CreateBitmap(W, H, 1, 32, nullptr);
    FOldBm = SelectObject(FDc, FBm);
    Clear();
    FFont = CreateFontIndirectW(&Lf);
    FOldFont = SelectObject(FDc, FFont);
    SetBkMode(FDc, TRANSPARENT);
    SetTextAlign(FDc, TA_BASELINE);
  }
  ~TLineCanvas() {
    SelectObject(FDc, FOldFont);
    SelectObject(FDc, FOldBm);
    DeleteDC(FDc);
    DeleteObject(FBm);
    DeleteObject(FFont);
  }
  HDC Dc() const { return FDc; }
  void Clear() {
    const TRect All{0, 0, FW, FH};
    FillRect(FDc, &All, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  void Draw(const std::u16string& S, UINT Options = 0, const int* Dx = nullptr) {
    ExtTextOutW(FDc, 10, 60, Options, nullptr, S.c_str(), UINT(S.size()), Dx);
  }
  std::vector<bool> Ink() const {
    std::vector<bool> P;
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X) P.push_back(GetRValue(GetPixel(FDc, X, Y)) < 128);
    return P;
  }
  // The columns [first, last] with ink, or {-1, -1}.
  std::pair<int, int> InkColumns() const {
    const std::vector<bool> P = Ink();
    int L = -1, R = -1;
    for (int X = 0; X < FW; ++X)
      for (int Y = 0; Y < FH; ++Y)
        if (P[size_t(Y) * FW + X]) {
          if (L < 0) L = X;
          R = X;
          break;
        }
    return {L, R};
  }
  int Extent(const std::u16string& S) const {
    TSize Sz{};
    GetTextExtentPoint32W(FDc, S.c_str(), int(S.size()), &Sz);
    return Sz.cx;
  }
  // A grey-level picture for outside readers.
  void SavePgm(const std::string& Path) const {
    std::ofstream Out(Path, std::ios::binary);
    Out << "P5\n" << FW << " " << FH << "\n255\n";
    for (int Y = 0; Y < FH; ++Y)
      for (int X = 0; X < FW; ++X) Out.put(char(GetRValue(GetPixel(FDc, X, Y))));
  }

private:
  int FW, FH;
  HDC FDc;
  HBITMAP FBm;
  HFONT FFont;
  HGDIOBJ FOldBm, FOldFont;
};

int Differing(const std::vector<bool>& A, const std::vector<bool>& B) {
  int N = 0;
  for (size_t K = 0; K < A.size() && K < B.size(); ++K) N += A[K] != B[K];
  return N;
}

// The fewest differing pixels between A and B moved by up to Reach pixels
// each way (W wide): the metafile's frame may place a picture a pixel off.
int DifferingMoved(const std::vector<bool>& A, const std::vector<bool>& B, int W, int Reach) {
  const int H = int(A.size()) / W;
  int Best = INT32_MAX;
  for (int Dy = -Reach; Dy <= Reach; ++Dy)
    for (int Dx = -Reach; Dx <= Reach; ++Dx) {
      int N = 0;
      for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
          const int Bx = X + Dx, By = Y + Dy;
          const bool Other = Bx >= 0 && By >= 0 && Bx < W && By < H && B[size_t(By) * W + Bx];
          N += A[size_t(Y) * W + X] != Other;
        }
      Best = std::min(Best, N);
    }
  return Best;
}

int Count(const std::vector<bool>& A) { return int(std::count(A.begin(), A.end(), true)); }

struct TScriptCase {
  const char* Name;
  const char16_t* Family;
  std::u16string Text;
};

const TScriptCase RightToLeftCases[] = {
    {"Arabic", u"Noto Naskh Arabic", Arabic},
    {"Arabic in DejaVu", u"DejaVu Sans", Arabic},
    {"Hebrew", u"Noto Sans Hebrew", Hebrew},
};

}  // namespace

TEST(TextShaping, RightToLeftLinesAreTheGlyphsHarfBuzzGivesInTheirVisualOrder) {
  for (const TScriptCase& C : RightToLeftCases) {
    SCOPED_TRACE(C.Name);
    auto F = Installed(C.Family);
    if (!F) {
      ADD_FAILURE() << "face not installed (scripts/install-deps brings it)";
      continue;
    }
    const TShapedText T = ShapeText(*F, C.Text);
    std::vector<std::uint32_t> Got;
    for (const TShapedGlyph& G : T.Glyphs) {
      Got.push_back(G.Glyph);
      EXPECT_EQ(G.Font, F.get());
      EXPECT_TRUE(G.RightToLeft);
    }
    EXPECT_EQ(Got, HarfBuzzGlyphs(*F, C.Text));
    EXPECT_FALSE(T.Simple);
    // The first character is drawn last, at the right end.
    EXPECT_EQ(T.Glyphs.back().Cluster, 0u);
  }
}

TEST(TextShaping, WhatIsDrawnIsTheShapedGlyphsAtTheirPlaces) {
  for (const TScriptCase& C : RightToLeftCases) {
    SCOPED_TRACE(C.Name);
    auto F = Installed(C.Family);
    if (!F) continue;
    TLineCanvas Shaped(Font(C.Family, -28)), ByGlyph(Font(C.Family, -28)), Naive(Font(C.Family, -28));
    Shaped.Draw(C.Text);
    // The same glyphs one by one at their shaped places.
    const TShapedText T = ShapeText(*F, C.Text);
    double Pen = 0;
    for (const TShapedGlyph& G : T.Glyphs) {
      const char16_t Id = char16_t(G.Glyph);
      ExtTextOutW(ByGlyph.Dc(), 10 + int(std::lround(Pen + G.OffsetX)), 60 + int(std::lround(G.OffsetY)),
                  ETO_GLYPH_INDEX, nullptr, &Id, 1, nullptr);
      Pen += G.Advance;
    }
    // Each character's own glyph, left to right, unjoined: what must not be drawn.
    std::u16string Ids;
    for (char16_t Ch : C.Text) Ids += char16_t(F->GlyphIndex(Ch));
    Naive.Draw(Ids, ETO_GLYPH_INDEX);
    const int InkCount = Count(Shaped.Ink());
    ASSERT_GT(InkCount, 200);
    EXPECT_EQ(Differing(Shaped.Ink(), ByGlyph.Ink()), 0);
    EXPECT_GT(Differing(Shaped.Ink(), Naive.Ink()), InkCount / 3);
  }
}

TEST(TextShaping, VietnameseMarksStackOnTheirLetter) {
  // Decomposed letters with two marks draw as the composed letter does:
  // the marks over (and under) the base, no gap before the next letter.
  struct TCase {
    const char* Name;
    std::u16string Decomposed, Composed;
  } Cases[] = {
      {"e circumflex acute", u"ti\u0065\u0302\u0301ng", u"ti\u1EBFng"},
      {"o dot circumflex", u"m\u006F\u0323\u0302t", u"m\u1ED9t"},
  };
  for (const char16_t* Family : {u"Liberation Serif", u"DejaVu Sans"}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + " in " + UTF8Encode(WideString(Family)));
      TLineCanvas A(Font(Family, -28)), B(Font(Family, -28));
      A.Draw(C.Decomposed);
      B.Draw(C.Composed);
      EXPECT_EQ(A.Extent(C.Decomposed), B.Extent(C.Composed));
      EXPECT_EQ(A.InkColumns(), B.InkColumns());
      // Every mark's ink lies over its letter's box.
      auto F = TFontInstance::Get(Font(Family, -28));
      const TShapedText T = ShapeText(*F, C.Decomposed);
      double Pen = 0, BaseLeft = 0, BaseRight = 0;
      for (const TShapedGlyph& G : T.Glyphs) {
        if (G.Advance > 0) {
          BaseLeft = Pen;
          BaseRight = Pen + G.Advance;
        } else {
          const TGlyphBitmap& Bm = G.Font->Glyph(G.Glyph);
          if (Bm.Width <= 0) continue;
          const double Left = BaseLeft + G.OffsetX + Bm.Left, Right = Left + Bm.Width;
          EXPECT_GE(Left, BaseLeft - 2);
          EXPECT_LE(Right, BaseRight + 2);
        }
        Pen += G.Advance;
      }
    }
  }
}

TEST(TextShaping, ItalicArabicInALatinFaceIsDrawnFromAFaceThatHasIt) {
  for (const bool Bold : {false, true}) {
    SCOPED_TRACE(Bold ? "bold italic" : "italic");
    LOGFONTW Lf = Font(u"Liberation Serif", -28, true);
    if (Bold) Lf.lfWeight = FW_BOLD;
    auto F = TFontInstance::Get(Lf);
    ASSERT_EQ(F->FamilyName(), u"Liberation Serif");
    ASSERT_EQ(F->GlyphIndex(Arabic[0]), 0u) << "the face has Arabic: no fallback to test";
    const TShapedText T = ShapeText(*F, Arabic);
    for (const TShapedGlyph& G : T.Glyphs) {
      EXPECT_NE(G.Glyph, 0u) << "a box";
      ASSERT_NE(G.Font, F.get());
      // The style is kept: the face's own italic, or a slanted upright.
      EXPECT_TRUE(G.Font->Metrics().tmItalic);
      if (Bold) {
        EXPECT_GE(G.Font->Metrics().tmWeight, FW_SEMIBOLD);
      }
    }
    EXPECT_EQ(T.Glyphs.size(), HarfBuzzGlyphs(*T.Glyphs.front().Font, Arabic).size());
    TLineCanvas C(Lf);
    C.Draw(Arabic);
    EXPECT_GT(Count(C.Ink()), 300) << "nothing drawn";
  }
}

TEST(TextShaping, MeasuringAgreesWithDrawing) {
  struct TCase {
    const char* Name;
    const char16_t* Family;
    std::u16string Text;
  } Cases[] = {
      {"Arabic", u"Noto Naskh Arabic", Arabic},
      {"Arabic in a Latin face", u"Liberation Sans", Arabic},
      {"Hebrew and Latin", u"Liberation Sans", Hebrew + u" (abc) " + Hebrew},
      {"Latin", u"Liberation Sans", u"The quick brown fox"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLineCanvas Canvas(Font(C.Family, -24));
    const HDC Dc = Canvas.Dc();
    const int N = int(C.Text.size());
    TSize Size{};
    std::vector<int> Ends(size_t(N), -1);
    int Fit = -1;
    ASSERT_TRUE(GetTextExtentExPointW(Dc, C.Text.c_str(), N, 100000, &Fit, Ends.data(), &Size));
    EXPECT_EQ(Fit, N);
    EXPECT_EQ(Ends.back(), Size.cx);
    // The joined forms' widths, not the isolated letters'.
    EXPECT_EQ(Size.cx, int(std::lround(ShapeText(*TFontInstance::Get(Font(C.Family, -24)), C.Text).Width)));
    EXPECT_TRUE(std::is_sorted(Ends.begin(), Ends.end()));
    // The pen moves by what the text measures.
    SetTextAlign(Dc, TA_BASELINE | TA_UPDATECP);
    MoveToEx(Dc, 10, 60, nullptr);
    ExtTextOutW(Dc, 0, 0, 0, nullptr, C.Text.c_str(), UINT(N), nullptr);
    TPoint Cp{};
    GetCurrentPositionEx(Dc, &Cp);
    EXPECT_EQ(Cp.X - 10, Size.cx);
    // The ink lies inside the measured box.
    const auto [L, R] = Canvas.InkColumns();
    EXPECT_GE(L, 10 - 3);
    EXPECT_LE(R, 10 + Size.cx + 3);
    // As many characters fit as their extents say.
    for (int K : {N / 3, N / 2, N - 2}) {
      int Fits = -1;
      GetTextExtentExPointW(Dc, C.Text.c_str(), N, Ends[size_t(K)], &Fits, nullptr, &Size);
      EXPECT_GE(Fits, K + 1);
      EXPECT_TRUE(Fits == N || Ends[size_t(Fits)] > Ends[size_t(K)]);
    }
  }
}

TEST(TextShaping, RightToLeftReadingOrdersAMixedLineFromTheRight) {
  // "abc" then a Hebrew word: in a left-to-right line the Latin comes
  // first on the left; read right to left, the Hebrew word is on the left.
  auto F = TFontInstance::Get(Font(u"Liberation Sans", -24));
  const std::u16string Mixed = u"abc " + Hebrew.substr(0, 4);
  const TShapedText Ltr = ShapeText(*F, Mixed, false), Rtl = ShapeText(*F, Mixed, true);
  EXPECT_EQ(Ltr.Glyphs.front().Cluster, 0u);
  EXPECT_FALSE(Ltr.Glyphs.front().RightToLeft);
  EXPECT_TRUE(Rtl.Glyphs.front().RightToLeft);
  EXPECT_EQ(Rtl.Glyphs.back().Cluster, 2u);  // "c" ends the line on the right
  TLineCanvas A(Font(u"Liberation Sans", -24)), B(Font(u"Liberation Sans", -24));
  A.Draw(Mixed);
  B.Draw(Mixed, ETO_RTLREADING);
  EXPECT_GT(Differing(A.Ink(), B.Ink()), 100);
  EXPECT_EQ(A.Extent(Mixed), B.Extent(Mixed));
}

TEST(TextShaping, SimpleTextReadRightToLeftTakesItsVisualOrder) {
  // A piece of a right-to-left line holding no right-to-left letter (the
  // ". " after an Arabic word) still reads from the right: its neutrals
  // turn round, words and numbers stay left to right, brackets mirror.
  auto F = TFontInstance::Get(Font(u"Liberation Sans", -24));
  struct TCase {
    std::u16string Text;
    std::vector<UINT> Clusters;   // left to right
  } const Cases[] = {
      {u". ", {1, 0}},
      {u", ", {1, 0}},
      {u"1948.", {4, 0, 1, 2, 3}},
      {u"Paris", {0, 1, 2, 3, 4}},
      {u"Paris, ", {6, 5, 0, 1, 2, 3, 4}},
      {u" - ", {2, 1, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Text.begin(), C.Text.end()));
    const TShapedText Rtl = ShapeText(*F, C.Text, true), Ltr = ShapeText(*F, C.Text, false);
    std::vector<UINT> Got, Logical;
    for (const TShapedGlyph& G : Rtl.Glyphs) Got.push_back(G.Cluster);
    for (const TShapedGlyph& G : Ltr.Glyphs) Logical.push_back(G.Cluster);
    EXPECT_EQ(Got, C.Clusters);
    EXPECT_TRUE(std::is_sorted(Logical.begin(), Logical.end())) << "read left to right nothing moves";
    EXPECT_EQ(LogicalAdvances(Rtl, C.Text.size()), LogicalAdvances(Ltr, C.Text.size())) << "the same glyphs";
  }
  const TShapedText Open = ShapeText(*F, u"(", true);
  ASSERT_EQ(Open.Glyphs.size(), 1u);
  EXPECT_EQ(Open.Glyphs[0].Glyph, F->ResolveGlyph(u')').Glyph) << "an opening bracket read right to left faces left";
  // Drawn: ". " read right to left puts the period's ink on the right.
  TLineCanvas Ltr(Font(u"Liberation Sans", -24)), Rtl(Font(u"Liberation Sans", -24));
  Ltr.Draw(u". ");
  Rtl.Draw(u". ", ETO_RTLREADING);
  const double Space = F->GlyphAdvance(F->ResolveGlyph(u' ').Glyph);
  EXPECT_NEAR(Rtl.InkColumns().first, Ltr.InkColumns().first + Space, 1.0);
}

TEST(TextShaping, TabbedTextReadRightToLeftRunsItsSegmentsFromTheRight) {
  // Two Hebrew words between a tab, the second ending in "!": read right to
  // left the first word ends at the right end, the second ends one stop to
  // its left, and its "!" (read right to left) stands on its left.
  const LOGFONTW Lf = Font(u"Noto Sans Hebrew", -24);
  if (!Installed(u"Noto Sans Hebrew")) GTEST_SKIP() << "Noto Sans Hebrew is not installed";
  const std::u16string First = Hebrew.substr(0, 4), Second = Hebrew.substr(5, 4) + u"!";
  const std::u16string Text = First + u"\t" + Second;
  const int Stops[1] = {150};
  TLineCanvas Probe(Lf);
  SetTextAlign(Probe.Dc(), TA_BASELINE | TA_RTLREADING);
  const int W1 = Probe.Extent(First), W2 = Probe.Extent(Second);
  EXPECT_EQ(int(GetTabbedTextExtentW(Probe.Dc(), Text.c_str(), int(Text.size()), 1, Stops) & 0xFFFF), 150 + W2);

  // The same words drawn one by one where they belong.
  auto Expected = [&](int Right) {
    auto C = std::make_unique<TLineCanvas>(Lf);
    ExtTextOutW(C->Dc(), Right - W1, 60, ETO_RTLREADING, nullptr, First.c_str(), UINT(First.size()), nullptr);
    ExtTextOutW(C->Dc(), Right - 150 - W2, 60, ETO_RTLREADING, nullptr, Second.c_str(), UINT(Second.size()), nullptr);
    return C;
  };
  struct TCase {
    const char* Why;
    UINT Align;
    int X, Right;
  } const Cases[] = {
      {"right-aligned: X is the right end", TA_RIGHT, 400, 400},
      {"left-aligned: X is the left end", TA_LEFT, 10, 10 + 150 + W2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TLineCanvas Got(Lf);
    SetTextAlign(Got.Dc(), TA_BASELINE | TA_RTLREADING | C.Align);
    TabbedTextOutW(Got.Dc(), C.X, 60, Text.c_str(), int(Text.size()), 1, Stops, C.X);
    const auto Want = Expected(C.Right);
    ASSERT_GT(Count(Want->Ink()), 100);
    EXPECT_EQ(Differing(Got.Ink(), Want->Ink()), 0);
  }

  // DrawText reads the tabbed line the same way: right-aligned, the first
  // word at the rectangle's right edge, the second a tab stop to its left.
  TLineCanvas Got(Lf);
  TRect R{0, 20, 500, 90};
  std::u16string S = Text;
  DrawTextW(Got.Dc(), S.data(), -1, &R, DT_RTLREADING | DT_EXPANDTABS | DT_TABSTOP | (10 << 8) | DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  TEXTMETRICW Tm;
  GetTextMetricsW(Got.Dc(), &Tm);
  const int Tab = 10 * Tm.tmAveCharWidth;
  TLineCanvas Want(Lf);
  SetTextAlign(Want.Dc(), TA_TOP);
  ExtTextOutW(Want.Dc(), 500 - W1, 20, ETO_RTLREADING, nullptr, First.c_str(), UINT(First.size()), nullptr);
  ExtTextOutW(Want.Dc(), 500 - Tab - W2, 20, ETO_RTLREADING, nullptr, Second.c_str(), UINT(Second.size()), nullptr);
  EXPECT_EQ(Differing(Got.Ink(), Want.Ink()), 0);
}

TEST(TextShaping, DrawTextUnderlinesThePrefixedCharactersShapedGlyphs) {
  // The mnemonic's underline lies under the glyphs of the prefixed
  // character's cluster as shaping and the reading order place them: the
  // first letter of a Hebrew word is its right end, a medial Arabic letter
  // is as wide as its joined form, and read right to left a Latin word
  // before a Hebrew one stands on the right.
  struct TCase {
    const char* Why;
    const char16_t* Family;
    std::u16string Text;  // with the "&"
    bool RightToLeft;
  } const Cases[] = {
      {"Hebrew, first letter", u"Noto Sans Hebrew", u"&" + Hebrew.substr(0, 4), false},
      {"Arabic, a medial letter", u"Noto Naskh Arabic", Arabic.substr(0, 2) + u"&" + Arabic.substr(2, 5), false},
      {"Latin before Hebrew read right to left", u"Noto Sans Hebrew", u"&abc " + Hebrew.substr(0, 4), true},
      {"Latin left to right", u"Noto Sans Hebrew", u"ab&cd", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    auto F = Installed(C.Family, -24);
    if (!F) {
      ADD_FAILURE() << "face not installed (scripts/install-deps brings it)";
      continue;
    }
    const size_t Amp = C.Text.find(u'&');
    std::u16string Plain = C.Text;
    Plain.erase(Amp, 1);
    const TShapedText T = ShapeText(*F, Plain, C.RightToLeft);
    double Pen = 0, L = 1e9, R = -1e9;
    for (const TShapedGlyph& G : T.Glyphs) {
      if (G.Cluster == Amp) {
        L = std::min(L, Pen);
        R = std::max(R, Pen + G.Advance);
      }
      Pen += G.Advance;
    }
    ASSERT_LT(L, R);
    TLineCanvas Got(Font(C.Family, -24));
    std::u16string S = C.Text;
    TRect Box{10, 0, 510, 90};
    DrawTextW(Got.Dc(), S.data(), -1, &Box, DT_SINGLELINE | DT_PREFIXONLY | (C.RightToLeft ? DT_RTLREADING : 0));
    const auto [First, Last] = Got.InkColumns();
    EXPECT_NEAR(First, 10 + L, 1.0);
    EXPECT_NEAR(Last + 1, 10 + R, 1.0);
  }
}

TEST(TextShaping, SimpleTextKeepsOneGlyphPerCharacter) {
  auto F = TFontInstance::Get(Font(u"Liberation Sans", -24));
  for (const std::u16string S : {u"Latin text, fi ffl", u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u0395\u03BB\u03BB\u03AC\u03B4\u03B1",
                                 u"\u4E2D\u6587 \u3042"}) {
    const TShapedText T = ShapeText(*F, S);
    EXPECT_TRUE(T.Simple);
    ASSERT_EQ(T.Glyphs.size(), S.size());
    for (size_t K = 0; K < S.size(); ++K) {
      EXPECT_EQ(T.Glyphs[K].Cluster, K);
      const TFontInstance::TGlyphRef G = F->ResolveGlyph(S[K]);
      EXPECT_EQ(T.Glyphs[K].Glyph, G.Glyph);
      EXPECT_EQ(T.Glyphs[K].Advance, G.Font->GlyphAdvance(G.Glyph));
    }
  }
}

TEST(TextShaping, ARecordedLineCarriesTheShapedAdvancesAndPlaysBackShaped) {
  auto F = Installed(u"Noto Naskh Arabic", -28);
  if (!F) GTEST_SKIP() << "no Noto Naskh Arabic";
  TLineCanvas Direct(Font(u"Noto Naskh Arabic", -28)), Played(Font(u"Noto Naskh Arabic", -28));
  Direct.Draw(Arabic);
  HDC Rec = CreateEnhMetaFileW(Direct.Dc(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(Rec);
  const LOGFONTW Lf = Font(u"Noto Naskh Arabic", -28);
  HFONT Fh = CreateFontIndirectW(&Lf);
  HGDIOBJ Old = SelectObject(Rec, Fh);
  SetBkMode(Rec, TRANSPARENT);
  SetTextAlign(Rec, TA_BASELINE);
  ExtTextOutW(Rec, 10, 60, 0, nullptr, Arabic.c_str(), UINT(Arabic.size()), nullptr);
  SelectObject(Rec, Old);
  HENHMETAFILE Emf = CloseEnhMetaFile(Rec);
  ASSERT_TRUE(Emf);
  // The advances recorded are the logical characters' shaped widths.
  std::vector<int> Dx = GdiTextAdvances(Direct.Dc(), Arabic.c_str(), UINT(Arabic.size()));
  int Sum = 0;
  for (int A : Dx) Sum += A;
  EXPECT_EQ(Sum, Direct.Extent(Arabic));
  // Drawn again from those advances, the line is the same.
  Played.Draw(Arabic, 0, Dx.data());
  EXPECT_EQ(Differing(Direct.Ink(), Played.Ink()), 0);
  Played.Clear();
  ENHMETAHEADER H{};
  GetEnhMetaFileHeader(Emf, sizeof H, &H);
  const TRect Frame{H.rclBounds.Left, H.rclBounds.Top, H.rclBounds.Right + 1, H.rclBounds.Bottom + 1};
  PlayEnhMetaFile(Played.Dc(), Emf, &Frame);
  // The player's frame may scale the picture a little: the played line is
  // far closer to the shaped one than to the characters' isolated glyphs.
  TLineCanvas Naive(Font(u"Noto Naskh Arabic", -28));
  std::u16string Ids;
  for (char16_t Ch : Arabic) Ids += char16_t(F->GlyphIndex(Ch));
  Naive.Draw(Ids, ETO_GLYPH_INDEX);
  EXPECT_LT(DifferingMoved(Direct.Ink(), Played.Ink(), 520, 3) * 3, DifferingMoved(Naive.Ink(), Played.Ink(), 520, 3));
  DeleteEnhMetaFile(Emf);
  DeleteObject(Fh);
}

TEST(TextShaping, OcrReadsTheDrawnArabicAndHebrewWords) {
  if (RunStatus("command -v tesseract >/dev/null 2>&1", 10) != 0) GTEST_SKIP() << "tesseract is not installed";
  TScratchDir Dir("shapingocr");
  struct TCase {
    const char* Lang;
    const char16_t* Family;
    std::u16string Text;
  } Cases[] = {
      {"ara", u"Noto Naskh Arabic", Arabic},
      {"ara", u"Liberation Serif", Arabic},
      {"heb", u"Liberation Sans", Hebrew},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Lang) + " in " + UTF8Encode(WideString(C.Family)));
    const std::string Langs = RunCommand("tesseract --list-langs 2>&1", nullptr, 30);
    if (Langs.find(std::string("\n") + C.Lang) == std::string::npos) {
      std::printf("no %s data for tesseract: skipped\n", C.Lang);
      continue;
    }
    TLineCanvas Canvas(Font(C.Family, -40), 700, 100);
    Canvas.Draw(C.Text);
    const std::string Pgm = TmpPath(std::string(C.Lang) + "-" + UTF8Encode(WideString(C.Family)) + ".pgm");
    Canvas.SavePgm(Pgm);
    std::set<std::string> Want;
    std::istringstream Ws(UTF8Encode(WideString(C.Text)));
    for (std::string W; Ws >> W;) Want.insert(W);
    // As one line, and as a raw line: the reader's line finder misses
    // some faces' lines; the better reading counts.
    int Found = 0;
    std::string Reads;
    for (const char* Mode : {"7", "13"}) {
      int Status = -1;
      // One thread: beside other work tesseract's own threads spin, a
      // minute of processor time for a line that one thread reads at once.
      const std::string Read = RunCommand(
          "OMP_THREAD_LIMIT=1 tesseract " + ShellQuote(Pgm) + " - -l " + C.Lang + " --psm " + Mode + " 2>/dev/null", &Status, 60);
      ASSERT_EQ(Status, 0);
      Reads += Read;
      std::set<std::string> Got;
      std::istringstream Gs(Read);
      for (std::string W; Gs >> W;) Got.insert(W);
      int N = 0;
      for (const std::string& W : Want) N += Got.count(W) ? 1 : 0;
      Found = std::max(Found, N);
    }
    EXPECT_GE(Found * 3, int(Want.size()) * 2) << "read: " << Reads;
  }
}

// Persian and Urdu words in a face without their letters are drawn each by
// one face that has all its letters, so that they join: HarfBuzz's glyphs
// for the word in that face, the non-joiner inside a word included. The
// face depends on the word alone: a word in its line draws as it does alone
// (what the layout measures word by word is what the line draws), and all
// words of the script come from the same face.
TEST(TextShaping, AWordTheFaceLacksIsDrawnWholeByOneFaceThatHasIt) {
  const std::u16string Words[] = {u"بیشتر", u"می\u200Cآیند", u"یکدیگر", u"ہوئے", u"انہیں", u"چاہیے", u"دوسرے"};
  auto F = TFontInstance::Get(Font(u"Liberation Serif", -28));
  ASSERT_EQ(F->FamilyName(), u"Liberation Serif");
  const TFontInstance* Drawer = nullptr;
  std::u16string Line;
  for (const std::u16string& W : Words) {
    SCOPED_TRACE("word " + std::to_string(&W - Words));
    Line += (Line.empty() ? u"" : u" ") + W;
    const TShapedText T = ShapeText(*F, W, true);
    ASSERT_FALSE(T.Glyphs.empty());
    const TFontInstance* Face = T.Glyphs.front().Font;
    if (!Drawer) Drawer = Face;
    EXPECT_EQ(Face, Drawer) << "every word from the same face";
    for (const TShapedGlyph& G : T.Glyphs) {
      EXPECT_EQ(G.Font, Face) << "a word drawn in two faces";
      EXPECT_NE(G.Glyph, 0u) << "a box";
    }
    std::vector<std::uint32_t> Got;
    for (const TShapedGlyph& G : T.Glyphs) Got.push_back(G.Glyph);
    EXPECT_EQ(Got, HarfBuzzGlyphs(*Face, W)) << "not joined as the face joins it";
  }
  // The line: each word as wide as alone.
  const std::vector<double> Units = LogicalAdvances(ShapeText(*F, Line, true), Line.size());
  std::size_t At = 0;
  for (const std::u16string& W : Words) {
    double Alone = ShapeText(*F, W, true).Width, InLine = 0;
    for (std::size_t K = 0; K < W.size(); ++K) InLine += Units[At + K];
    EXPECT_NEAR(InLine, Alone, 0.01) << "word " << (&W - Words);
    At += W.size() + 1;
  }
}
