#include "editor/view/ClusterCells.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/view/GlyphCells.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DcObject.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

// Whether a character that draws nothing still takes a cell of its own:
// the signs of the alphabets the single-byte code pages carry, as the grid
// gives them a cell in any other line.
bool KeepsACellUndrawn(char32_t C) {
  return C < 0x0300 || (C >= 0x0370 && C < 0x0530) || (C >= 0x1C80 && C < 0x1C90) || (C >= 0x1D00 && C < 0x1DC0) ||
         (C >= 0x1E00 && C < 0x2000) || (C >= 0x2000 && C < 0x20D0) || (C >= 0x2100 && C < 0x2150) ||
         (C >= 0x2C60 && C < 0x2C80) || (C >= 0xA640 && C < 0xA6A0) || (C >= 0xA720 && C < 0xA800) ||
         (C >= 0xAB30 && C < 0xAB70);
}

// Whether a character takes two cells, as a terminal gives it two columns:
// the wide scripts (Han, kana, Hangul, Yi), their punctuation, the
// full-width forms and the pictographs. Every other letter takes one.
bool TakesTwoCells(char32_t C) {
  return (C >= 0x1100 && C < 0x1160) || (C >= 0x231A && C < 0x231C) || (C >= 0x2E80 && C < 0x303F) ||
         (C >= 0x3041 && C < 0x3248) || (C >= 0x3250 && C < 0x4DC0) || (C >= 0x4E00 && C < 0xA4D0) ||
         (C >= 0xA960 && C < 0xA980) || (C >= 0xAC00 && C < 0xD7A4) || (C >= 0xF900 && C < 0xFB00) ||
         (C >= 0xFE10 && C < 0xFE1A) || (C >= 0xFE30 && C < 0xFE70) || (C >= 0xFF00 && C < 0xFF61) ||
         (C >= 0xFFE0 && C < 0xFFE7) || (C >= 0x1F300 && C < 0x1F650) || (C >= 0x1F900 && C < 0x1FA00) ||
         (C >= 0x20000 && C < 0x3FFFE);
}

// Whether a character is a letter of an alphabet a terminal gives one
// column a letter: Latin, Greek, Cyrillic, Armenian, Georgian, Tibetan,
// Myanmar, Ethiopic, Cherokee, the Canadian syllabics, Runic and Ogham.
bool OneColumnAlphabet(char32_t C) {
  return KeepsACellUndrawn(C) || (C >= 0x0530 && C < 0x0590) || (C >= 0x0F00 && C < 0x10A0) ||
         (C >= 0x10A0 && C < 0x1100) || (C >= 0x1200 && C < 0x1400) || (C >= 0x1400 && C < 0x1700) ||
         (C >= 0x18B0 && C < 0x1900) || (C >= 0x1C90 && C < 0x1CC0) || (C >= 0x2D00 && C < 0x2D30) ||
         (C >= 0x2D80 && C < 0x2DE0) || (C >= 0xA9E0 && C < 0xAA00) || (C >= 0xAA60 && C < 0xAA80) ||
         (C >= 0xAB00 && C < 0xAB30) || (C >= 0xAB70 && C < 0xABC0);
}

// The character Bytes (Count of them) stand for in a run of this code page.
char32_t CharacterOf(UINT CodePage, const char* Bytes, Integer Count) {
  if (Count == 1 && Byte(Bytes[0]) < 0x80) return Byte(Bytes[0]);
  if (!CodePage || !IsValidCodePage(CodePage)) return 0;
  const WideString W = AnsiToWide(std::string_view(Bytes, size_t(Count)), CodePage);
  return W.empty() ? 0 : CodePointAt(W, 0);
}

// A glyph of a cluster shaped alone in a DC's font: its place from the pen
// at the font's top, and its ink's rows there.
struct TClusterGlyph {
  WCHAR Glyph = 0;
  Integer X = 0, Dy = 0;       // pen across, and down from where it stands unshaped
  Integer Top = 0, Bottom = 0;  // ink rows [Top, Bottom)
};

// The glyphs of Text shaped in the font selected on Dc, in the order drawn;
// none when one of them is not the font's own (a face it falls back to, the
// missing glyph), as they could not be drawn one by one.
std::vector<TClusterGlyph> ClusterGlyphs(HDC Dc, const WideString& Text) {
  const TDC* D = GdiLookupDC(Dc);
  const std::shared_ptr<TFontInstance> Font = D ? GdiRealizeFont(*D) : nullptr;
  if (!Font) return {};
  const TShapedText Shaped = ShapeText(*Font, Text);
  const Integer Ascent = Font->Metrics().tmAscent;
  std::vector<TClusterGlyph> Glyphs;
  double Pen = 0;
  for (const TShapedGlyph& G : Shaped.Glyphs) {
    if (G.Font != Font.get() || G.Glyph == 0 || G.Glyph > 0xFFFF) return {};
    const TGlyphBitmap& Ink = Font->Glyph(G.Glyph);
    const Integer Dy = Integer(std::lround(G.OffsetY));
    Glyphs.push_back({WCHAR(G.Glyph), Integer(std::lround(Pen + G.OffsetX)), Dy, Ascent + Dy + Ink.Top,
                      Ascent + Dy + Ink.Top + Ink.Height});
    Pen += G.Advance;
  }
  return Glyphs;
}

// Whether a glyph after a cluster's first is a mark set above it.
bool Above(const std::vector<TClusterGlyph>& Glyphs, size_t K) { return K > 0 && Glyphs[K].Top < Glyphs[0].Top; }

// How far the marks above a cluster's letter must come down so that their
// ink stands whole in the row, whose top lies Room pixels above the font's:
// the row holds one font's height, and a mark the shaper sets over a
// letter's top may rise past it, where the row would cut it off. A mark
// whole on its letter, even touching it, reads; one cut in half does not.
Integer MarkDrop(const std::vector<TClusterGlyph>& Glyphs, Integer Room) {
  Integer Top = -Room;
  for (size_t K = 0; K < Glyphs.size(); ++K)
    if (Above(Glyphs, K)) Top = std::min(Top, Glyphs[K].Top);
  return -Room - Top;
}

}  // namespace

bool TClusterLine::MayNeed(const AnsiString& Text) {
  return std::any_of(Text.begin(), Text.end(), [](char C) { return Byte(C) >= 0x80; });
}

bool TClusterLine::MayHoldClusters(UINT CodePage) {
  // UTF-8 holds every script; Thai (874) and Vietnamese (1258) are the
  // single-byte pages with combining marks. Hebrew and Arabic lines take
  // the bidirectional layout.
  return CodePage == CP_UTF8 || CodePage == 874 || CodePage == 1258;
}

TClusterLine::TClusterLine(HDC Dc, const AnsiString& Text, const std::vector<TBidiFontRun>& Runs, Integer CellWidth)
    : FText(Text), FCellWidth(std::max<Integer>(CellWidth, 1)) {
  const Integer N = Integer(Text.size());
  FStarts.assign(size_t(N), true);
  FAdvance.assign(size_t(N), 0);
  FFitCells.assign(size_t(N), 0);
  FCarried.assign(size_t(N), false);
  FEdges.assign(size_t(N) + 1, 0);
  HGDIOBJ Old = GetCurrentObject(Dc, OBJ_FONT);
  std::vector<int> Extents;
  std::vector<bool> Several(size_t(N), false);  // per cluster start: it holds more than one character
  std::vector<bool> Alphabet(size_t(N), false);  // per cluster start: it begins with a letter of one column
  for (const TBidiFontRun& R : Runs) {
    const Integer From = std::max<Integer>(R.From, 0), To = std::min(R.To, N);
    if (To <= From) continue;
    const UINT Cp = FontCodePage(R.Font);
    const bool Clusters = MayHoldClusters(Cp);
    const UINT MultiByte = Cp && (IsDBCSCodePage(Cp) || Cp == CP_UTF8) ? Cp : 0;
    // The extents of the run as one call shapes it: a character the shaper
    // put into the cluster before it adds nothing.
    if (R.Font) SelectObject(Dc, R.Font);
    Extents.assign(size_t(To - From), 0);
    TSize Size{};
    GetTextExtentExPointA(Dc, Text.data() + From, int(To - From), 0, nullptr, Extents.data(), &Size);
    Integer Before = 0, Cluster = -1;
    for (Integer P = From; P < To;) {
      const Integer Bytes = std::max<Integer>(1, CharacterBytes(MultiByte, Text.data() + P, To - P));
      const Integer Extent = Extents[size_t(P + Bytes - 1 - From)];
      const Integer Advance = Extent - Before;
      Before = Extent;
      for (Integer K = 1; K < Bytes; ++K) FStarts[size_t(P + K)] = false;
      if (Cp == CP_UTF8 && Bytes > 1) FNeeded = true;
      if (Clusters && Cluster >= 0 && Advance == 0) {
        FStarts[size_t(P)] = false;
        Several[size_t(Cluster)] = true;
        FNeeded = true;
      } else {
        Cluster = P;
        const char32_t Ch = Advance == 0 || FCellWidth > 1 ? CharacterOf(Cp, Text.data() + P, Bytes) : 0;
        if (Advance == 0 && P > 0 && JoinsCharacterBefore(Ch)) {
          FCarried[size_t(P)] = true;
          FNeeded = true;
        } else if (FCellWidth > 1) {
          // A letter of an alphabet in one cell, narrowed into it when its
          // glyph is wider: a wide letter given a second cell would stand
          // apart from its neighbours, and a reader takes the gap for a
          // blank. The wide scripts keep their two; a character of any
          // other script takes the whole cells nearest its width.
          Alphabet[size_t(P)] = OneColumnAlphabet(Ch);
          FFitCells[size_t(P)] = Advance == 0 && !KeepsACellUndrawn(Ch) ? 0
                                 : Alphabet[size_t(P)]                ? 1
                                 : TakesTwoCells(Ch)                  ? 2
                                 : std::max<Integer>(1, (Advance + FCellWidth / 2) / FCellWidth);
        }
      }
      FAdvance[size_t(Cluster)] += Advance;
      // Carried marks are drawn shaped with their letter, whose font may
      // read other bytes: kept as the characters they are.
      if (FCarried[size_t(Cluster)]) FMarks[Cluster] += GdiTextToWide(Dc, Text.data() + P, int(Bytes));
      P += Bytes;
    }
  }
  SelectObject(Dc, Old);
  // A cluster of several characters on the grid (a letter of an alphabet
  // with its marks, a stack, a syllable) takes the whole cells nearest its
  // shaped width, at least one, narrowed into them where it is wider: never
  // a cell left mostly blank inside a word. Other scripts' clusters take
  // the whole cells their shaped width needs.
  for (Integer C = 0; C < N; ++C)
    if (Several[size_t(C)])
      FFitCells[size_t(C)] = Alphabet[size_t(C)] && FAdvance[size_t(C)] > 0
                                 ? std::max<Integer>(1, (FAdvance[size_t(C)] + FCellWidth / 2) / FCellWidth)
                                 : 0;
  // Whole cells: as many as the cluster's shaped width needs, none for a
  // cluster that draws nothing.
  Integer X = 0, Start = 0;
  for (Integer C = 0; C < N; ++C) {
    if (FStarts[size_t(C)]) {
      Start = C;
      FEdges[size_t(C)] = X;
      X += FFitCells[size_t(C)] ? FFitCells[size_t(C)] * FCellWidth
                                : (FAdvance[size_t(C)] + FCellWidth - 1) / FCellWidth * FCellWidth;
    } else {
      FEdges[size_t(C)] = FEdges[size_t(Start)];
    }
  }
  FEdges[size_t(N)] = X;
}

bool TClusterLine::Starts(Integer Column) const {
  return Column < 0 || Column >= Integer(FStarts.size()) || FStarts[size_t(Column)];
}

Integer TClusterLine::ClusterStart(Integer Column) const {
  while (!Starts(Column)) --Column;
  return Column;
}

Integer TClusterLine::ClusterEnd(Integer Column) const {
  ++Column;
  while (!Starts(Column)) ++Column;
  return Column;
}

Integer TClusterLine::X(Integer Column) const {
  const Integer N = Integer(FStarts.size());
  if (Column <= 0) return 0;
  if (Column <= N) return FEdges[size_t(Column)];
  return FEdges[size_t(N)] + (Column - N) * FCellWidth;
}

Integer TClusterLine::ColumnAt(Integer X, bool Round) const {
  const Integer N = Integer(FStarts.size());
  if (X <= 0) return 0;
  if (X >= FEdges[size_t(N)]) {
    const Integer Past = X - FEdges[size_t(N)];
    return N + Past / FCellWidth + (Round && Past % FCellWidth > FCellWidth / 2 ? 1 : 0);
  }
  // The last cluster that begins at or left of X.
  Integer C = Integer(std::upper_bound(FEdges.begin(), FEdges.begin() + N, X) - FEdges.begin()) - 1;
  C = ClusterStart(std::max<Integer>(C, 0));
  const Integer End = ClusterEnd(C);
  return Round && 2 * (X - FEdges[size_t(C)]) > FEdges[size_t(End)] - FEdges[size_t(C)] ? End : C;
}

void TClusterLine::Draw(HDC Dc, Integer X, Integer Y, const TRect& Clip, Integer From, Integer To,
                        TGlyphCells* Cells) const {
  To = std::min(To, Integer(FStarts.size()));
  if (To <= From) return;
  // Whole clusters; From's edge is its cluster's, so X stays.
  From = ClusterStart(From);
  To = ClusterEnd(To - 1);
  if (Clip.Right <= Clip.Left) return;
  const HFONT Font = HFONT(GetCurrentObject(Dc, OBJ_FONT));
  // Each cluster's pen position from From's edge, and the narrowed font a
  // one-cell cluster may need: centred in its cells, a one-cell one as
  // the grid places a character of another line.
  struct TPiece {
    Integer From = 0, To = 0, Origin = 0;
    HFONT Narrow = nullptr;
    WideString Marks;  // carried by the cluster: shaped with it
    WideString Text;   // with them, as drawn, when it holds several characters
    Integer Drop = 0;  // how far its marks come down into the row
  };
  std::vector<TPiece> Pieces;
  for (Integer C = From; C < To; C = ClusterEnd(C)) {
    // Marks another run's letter carries take no cell: that letter draws them.
    if (FCarried[size_t(C)]) continue;
    const Integer End = ClusterEnd(C);
    const Integer Span = FEdges[size_t(End)] - FEdges[size_t(C)];
    TPiece P{C, End, FEdges[size_t(C)] - FEdges[size_t(From)], nullptr, CarriedMarks(End), {}, 0};
    if (Cells && FFitCells[size_t(C)]) {
      const TGlyphCells::TFit F = Cells->Fit(Dc, Font, FText.data() + C, End - C, Span);
      P.Origin += F.Offset;
      P.Narrow = F.Narrow;
    } else {
      P.Origin += std::max<Integer>(0, (Span - FAdvance[size_t(C)]) / 2);
    }
    if (End - C > 1 || !P.Marks.empty()) {
      // A letter with marks: do they rise past the row's top?
      HGDIOBJ Old = SelectObject(Dc, P.Narrow ? P.Narrow : Font);
      P.Text = GdiTextToWide(Dc, FText.data() + C, int(End - C)) + P.Marks;
      if (P.Text.size() > 1) P.Drop = MarkDrop(ClusterGlyphs(Dc, P.Text), Y - Clip.Top);
      SelectObject(Dc, Old);
    }
    Pieces.push_back(std::move(P));
  }
  // A stretch in the run's font is one shaped call: each cluster advances
  // to the next one's pen position; the characters inside a cluster
  // advance by nothing, so the shaper keeps their places. A narrowed
  // cluster, one that carries another run's marks or one whose marks must
  // come down is a call of its own: carried marks go with their letter
  // into one shaped call, in its font and narrowed as it is, so the shaper
  // sets them on that letter as on any other; marks that come down are
  // drawn glyph by glyph where the shaper sets them, lowered.
  const auto OwnCall = [](const TPiece& P) { return P.Narrow || !P.Marks.empty() || P.Drop > 0; };
  std::vector<int> Dx;
  for (size_t K = 0; K < Pieces.size();) {
    const TPiece& P = Pieces[K];
    if (OwnCall(P)) {
      HGDIOBJ Old = SelectObject(Dc, P.Narrow ? P.Narrow : Font);
      const WideString Drawn = P.Text.empty() ? GdiTextToWide(Dc, FText.data() + P.From, int(P.To - P.From)) : P.Text;
      if (P.Drop > 0) {
        const std::vector<TClusterGlyph> Glyphs = ClusterGlyphs(Dc, Drawn);
        for (size_t J = 0; J < Glyphs.size(); ++J)
          ExtTextOutW(Dc, X + P.Origin + Glyphs[J].X, Y + Glyphs[J].Dy + (Above(Glyphs, J) ? P.Drop : 0),
                      ETO_GLYPH_INDEX | ETO_CLIPPED, &Clip, &Glyphs[J].Glyph, 1, nullptr);
      } else {
        ExtTextOutW(Dc, X + P.Origin, Y, ETO_CLIPPED, &Clip, Drawn.data(), UINT(Drawn.size()), nullptr);
      }
      SelectObject(Dc, Old);
      ++K;
      continue;
    }
    size_t E = K;
    while (E < Pieces.size() && !OwnCall(Pieces[E])) ++E;
    const Integer First = P.From, Last = Pieces[E - 1].To;
    Dx.assign(size_t(Last - First), 0);
    for (size_t J = K; J < E; ++J) {
      const Integer Next = J + 1 < Pieces.size() ? Pieces[J + 1].Origin : FEdges[size_t(Last)] - FEdges[size_t(From)];
      Dx[size_t(Pieces[J].From - First)] = int(Next - Pieces[J].Origin);
    }
    ExtTextOutA(Dc, X + P.Origin, Y, ETO_CLIPPED, &Clip, FText.data() + First, UINT(Last - First), Dx.data());
    K = E;
  }
}

WideString TClusterLine::CarriedMarks(Integer Column) const {
  WideString Marks;
  for (; Column < Integer(FCarried.size()) && FCarried[size_t(Column)]; Column = ClusterEnd(Column))
    Marks += FMarks.at(Column);
  return Marks;
}
