#include "editor/view/GlyphCells.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

// A character's ink from its pen position, and its advance.
struct TInk {
  Integer Left = 0, Width = 0, Advance = 0;
};

TInk InkOf(HDC Dc, const char* Bytes, Integer Count) {
  const WideString W = GdiTextToWide(Dc, Bytes, Count);
  TInk I;
  if (W.empty()) return I;
  size_t Units = 0;
  const UINT Code = CodePointAt(W, 0, &Units);
  if (Units < W.size()) {
    // A cluster of several characters: its shaped width stands for its ink.
    TSize Size{};
    GetTextExtentPoint32W(Dc, W.data(), int(W.size()), &Size);
    I.Width = I.Advance = Size.cx;
    return I;
  }
  ABC A{};
  if (GetCharABCWidthsW(Dc, Code, Code, &A)) {
    I.Left = A.abcA;
    I.Width = Integer(A.abcB);
    I.Advance = A.abcA + Integer(A.abcB) + A.abcC;
    return I;
  }
  // Faces without outlines answer advances only: the ink is taken to fill them.
  int Adv = 0;
  GetCharWidth32W(Dc, Code, Code, &Adv);
  I.Width = I.Advance = Adv;
  return I;
}

// The pen position that puts the ink inside Span: centred on the advance,
// as a monospaced face centres its letters, moved in where it would stick out.
Integer OffsetIn(const TInk& I, Integer Span) {
  Integer Off = (Span - I.Advance) / 2;
  if (Off + I.Left + I.Width > Span) Off = Span - I.Left - I.Width;
  if (Off + I.Left < 0) Off = -I.Left;
  return Off;
}

}  // namespace

UINT DoubleByteCodePage(Byte Charset) {
  if (Charset == SYMBOL_CHARSET) return 0;
  const UINT CodePage = CodePageFromCharset(Charset);
  return IsDBCSCodePage(CodePage) || CodePage == CP_UTF8 ? CodePage : 0;
}

Integer CharacterBytes(UINT CodePage, const char* Text, Integer Left) {
  if (!CodePage || Left < 2) return Left > 0 ? 1 : 0;
  const Byte B = Byte(Text[0]);
  if (CodePage != CP_UTF8) return IsDBCSLeadByteEx(CodePage, B) ? 2 : 1;
  const Integer Want = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC0 ? 2 : 1;
  Integer N = 1;
  while (N < Want && N < Left && (Byte(Text[N]) & 0xC0) == 0x80) ++N;
  return N;
}

UINT FontCodePage(HFONT Font) {
  LOGFONTA Lf{};
  if (!Font || !GetObjectA(Font, sizeof Lf, &Lf)) return GetACP();
  if (Lf.lfCharSet == SYMBOL_CHARSET) return 0;
  if (Lf.lfCharSet == DEFAULT_CHARSET) return GetACP();
  return CodePageFromCharset(Lf.lfCharSet);
}

TGlyphCells::~TGlyphCells() { Clear(); }

void TGlyphCells::Clear() {
  FFits.clear();
  for (auto& [Key, Font] : FNarrowed) DeleteObject(Font);
  FNarrowed.clear();
  FCellWidth = 0;
}

HFONT TGlyphCells::Narrowed(HFONT Font, LONG Width) {
  auto& Slot = FNarrowed[{Font, Width}];
  if (!Slot) {
    LOGFONTA Lf{};
    GetObjectA(Font, sizeof Lf, &Lf);
    Lf.lfWidth = Width;
    Slot = CreateFontIndirectA(&Lf);
  }
  return Slot;
}

TGlyphCells::TFit TGlyphCells::Fit(HDC Dc, HFONT Font, const char* Bytes, Integer Count, Integer Span) {
  auto Key = std::make_tuple(Font, std::string(Bytes, size_t(std::max<Integer>(Count, 0))), Span);
  if (auto It = FFits.find(Key); It != FFits.end()) return It->second;
  TFit F;
  TInk I = InkOf(Dc, Bytes, Count);
  if (I.Width > Span) {
    // The font's average width scales every glyph of the face alike: ask
    // for the share that brings this glyph's ink into its cells.
    TEXTMETRICA Tm{};
    GetTextMetricsA(Dc, &Tm);
    LONG W = std::max<LONG>(1, LONG(Tm.tmAveCharWidth) * Span / std::max<Integer>(I.Width, 1));
    for (int Pass = 0; Pass < 8; ++Pass) {
      F.Narrow = Narrowed(Font, W);
      HGDIOBJ Old = SelectObject(Dc, F.Narrow);
      I = InkOf(Dc, Bytes, Count);
      SelectObject(Dc, Old);
      // Rounding may leave it a pixel too wide: narrower again.
      if (I.Width <= Span || W == 1) break;
      W = std::max<LONG>(1, std::min<LONG>(W - 1, W * Span / I.Width));
    }
  }
  F.Offset = OffsetIn(I, Span);
  FFits.emplace(Key, F);
  return F;
}

std::vector<TGlyphCells::TPlace> TGlyphCells::Place(HDC Dc, HFONT Font, const char* Run, Integer Count,
                                                    Integer CellWidth) {
  if (CellWidth != FCellWidth) {
    Clear();
    FCellWidth = CellWidth;
  }
  std::vector<TPlace> Places;
  if (Count <= 0) return Places;
  TEXTMETRICA Tm{};
  GetTextMetricsA(Dc, &Tm);
  // Split as the text calls read the bytes: a double-byte code page's pairs
  // are one character in two cells.
  const UINT CodePage = DoubleByteCodePage(Tm.tmCharSet);
  for (Integer P = 0; P < Count;) {
    const Integer N = CharacterBytes(CodePage, Run + P, Count - P);
    const TFit F = Fit(Dc, Font, Run + P, N, N * CellWidth);
    Places.push_back({P, N, P * CellWidth + F.Offset, F.Narrow});
    P += N;
  }
  return Places;
}

void TGlyphCells::Draw(HDC Dc, HFONT Font, Integer X, Integer Y, const TRect& Clip, const char* Run, Integer Count,
                       Integer CellWidth) {
  const std::vector<TPlace> Places = Place(Dc, Font, Run, Count, CellWidth);
  std::vector<int> Dx;
  for (size_t K = 0; K < Places.size();) {
    const TPlace& P = Places[K];
    if (P.Narrow) {
      HGDIOBJ Old = SelectObject(Dc, P.Narrow);
      ExtTextOutA(Dc, X + P.Origin, Y, ETO_CLIPPED, &Clip, Run + P.First, UINT(P.Bytes), nullptr);
      SelectObject(Dc, Old);
      ++K;
      continue;
    }
    // A stretch in the run's font is one call: each character's advance
    // takes the pen to the next one's place.
    size_t E = K;
    while (E < Places.size() && !Places[E].Narrow) ++E;
    const Integer From = P.First, To = Places[E - 1].First + Places[E - 1].Bytes;
    Dx.assign(size_t(To - From), 0);
    for (size_t J = K; J < E; ++J) {
      const Integer Next = J + 1 < E ? Places[J + 1].Origin : (Places[J].First + Places[J].Bytes) * CellWidth;
      Dx[size_t(Places[J].First - From)] = Next - Places[J].Origin;
    }
    ExtTextOutA(Dc, X + P.Origin, Y, ETO_CLIPPED, &Clip, Run + From, UINT(To - From), Dx.data());
    K = E;
  }
}
