#include "platform/gdi/TextShaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/rtl/Utf16.h"

namespace {

// Characters that need neither shaping nor reordering: each is one glyph
// of its own, whatever its neighbours.
bool IsSimpleUnit(char16_t C) {
  if (C < 0x0300) return true;                     // controls, Latin, IPA, spacing modifiers
  if (C < 0x0370) return false;                    // combining diacritics
  if (C < 0x0483) return true;                     // Greek, Cyrillic letters
  if (C < 0x048A) return false;                    // Cyrillic combining marks
  if (C < 0x0530) return true;                     // Cyrillic
  if (C < 0x1E00) return false;                    // Armenian .. Mongolian: Hebrew, Arabic, Indic, Thai...
  if (C < 0x2000) return true;                     // Latin extended additional, Greek extended
  if (C < 0x2C00) {
    // Punctuation and symbols, but not the joiners, the directional marks
    // and embeddings, nor the combining marks for symbols.
    if (C >= 0x200B && C <= 0x200F) return false;
    if (C >= 0x202A && C <= 0x202E) return false;
    if (C >= 0x2060 && C <= 0x206F) return false;
    if (C >= 0x20D0 && C <= 0x20FF) return false;
    return true;
  }
  if (C < 0x3000) return false;
  if (C < 0xA000) return !(C >= 0x302A && C <= 0x302F) && !(C >= 0x3099 && C <= 0x309A);  // CJK, kana
  if (C >= 0xAC00 && C <= 0xD7A3) return true;     // Hangul syllables
  if (C >= 0xE000 && C <= 0xF8FF) return true;     // private use (symbol faces' codes)
  if (C >= 0xF900 && C <= 0xFAFF) return true;     // CJK compatibility ideographs
  if (C >= 0xFF00 && C <= 0xFFEF) return true;     // half- and full-width forms
  return false;
}

bool IsShapedFace(const TFontInstance& F) {
  return F.Face().Kind == TResolvedFace::TKind::Sfnt && F.Face().SymbolMap == TSymbolFace::None && !F.IsSymbolCharset();
}

TShapedText SimpleText(const TFontInstance& Font, std::u16string_view Text) {
  TShapedText T;
  T.Glyphs.resize(Text.size());
  // A symbol face drawn through its table falls back, for the characters
  // its codes stand for, as a text face does.
  const bool Fallback = IsShapedFace(Font) || Font.Face().SymbolMap != TSymbolFace::None;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const TFontInstance::TGlyphRef G =
        Fallback ? Font.ResolveGlyph(Text[I]) : TFontInstance::TGlyphRef{&Font, Font.GlyphIndex(Text[I])};
    TShapedGlyph& S = T.Glyphs[I];
    S.Font = G.Font;
    S.Glyph = G.Glyph;
    S.Advance = G.Font->GlyphAdvance(G.Glyph);
    S.Cluster = UINT(I);
    T.Width += S.Advance;
  }
  return T;
}

// One code point of the logical text.
struct TCodePoint {
  char32_t Ch;
  UINT Unit;   // its first UTF-16 unit
  UINT Units;  // 1 or 2
};

std::vector<TCodePoint> CodePoints(std::u16string_view S) {
  std::vector<TCodePoint> Out;
  Out.reserve(S.size());
  for (UINT I = 0; I < S.size();) {
    std::size_t N = 1;
    const char32_t C = CodePointAt(S, I, &N);
    Out.push_back({C, I, UINT(N)});
    I += UINT(N);
  }
  return Out;
}

bool IsMarkLike(hb_unicode_funcs_t* U, char32_t Ch) {
  if (Ch == 0x200C || Ch == 0x200D || (Ch >= 0xFE00 && Ch <= 0xFE0F) || (Ch >= 0xE0100 && Ch <= 0xE01EF)) return true;
  switch (hb_unicode_general_category(U, Ch)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool IsNeutralScript(hb_script_t S) {
  return S == HB_SCRIPT_COMMON || S == HB_SCRIPT_INHERITED || S == HB_SCRIPT_UNKNOWN;
}

// A stretch of code points [First, End) shaped as one: one face, one
// script, one embedding level.
struct TItem {
  std::size_t First, End;
  const TFontInstance* Font;
  hb_script_t Script;
  int Level;
};

// The embedding level of every code point, with the line's trailing
// whitespace and the whitespace before tabs at the paragraph's level.
std::vector<int> BidiLevels(const std::vector<TCodePoint>& Cps, bool RightToLeftBase) {
  const std::size_t N = Cps.size();
  std::vector<FriBidiChar> Chars(N);
  for (std::size_t K = 0; K < N; ++K) Chars[K] = FriBidiChar(Cps[K].Ch);
  std::vector<FriBidiCharType> Types(N);
  std::vector<FriBidiBracketType> Brackets(N);
  std::vector<FriBidiLevel> Levels(N, 0);
  fribidi_get_bidi_types(Chars.data(), FriBidiStrIndex(N), Types.data());
  fribidi_get_bracket_types(Chars.data(), FriBidiStrIndex(N), Types.data(), Brackets.data());
  FriBidiParType Base = RightToLeftBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  const int Base0 = RightToLeftBase ? 1 : 0;
  std::vector<int> Out(N, Base0);
  if (!fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), FriBidiStrIndex(N), &Base, Levels.data()))
    return Out;
  for (std::size_t K = 0; K < N; ++K) Out[K] = Levels[K];
  // The line rule: whitespace at the end and before a segment separator
  // goes back to the paragraph's level.
  bool Trailing = true;
  for (std::size_t K = N; K-- > 0;) {
    const FriBidiCharType T = Types[K];
    if (T == FRIBIDI_TYPE_SS || T == FRIBIDI_TYPE_BS) {
      Out[K] = Base0;
      Trailing = true;
    } else if (Trailing && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(T)) {
      Out[K] = Base0;
    } else {
      Trailing = false;
    }
  }
  return Out;
}

// Characters the shaper handles whatever the face has (joiners,
// variation selectors, directional controls): they never decide a run's face.
bool IsDefaultIgnorable(char32_t Ch) {
  return (Ch >= 0x200B && Ch <= 0x200F) || (Ch >= 0x202A && Ch <= 0x202E) || (Ch >= 0x2060 && Ch <= 0x206F) ||
         (Ch >= 0xFE00 && Ch <= 0xFE0F) || (Ch >= 0xE0100 && Ch <= 0xE01EF) || Ch == 0xFEFF || Ch == 0x00AD;
}

// The script of every code point; neutral characters take the script of
// what precedes them, leading ones that of the first real script.
std::vector<hb_script_t> ResolvedScripts(hb_unicode_funcs_t* U, const std::vector<TCodePoint>& Cps,
                                         std::vector<bool>& Neutral) {
  const std::size_t N = Cps.size();
  std::vector<hb_script_t> Scripts(N);
  Neutral.assign(N, false);
  hb_script_t Last = HB_SCRIPT_COMMON;
  bool Found = false;
  for (std::size_t K = 0; K < N; ++K) {
    Scripts[K] = hb_unicode_script(U, Cps[K].Ch);
    Neutral[K] = IsNeutralScript(Scripts[K]);
    if (!Found && !Neutral[K]) {
      Last = Scripts[K];
      Found = true;
    }
  }
  for (std::size_t K = 0; K < N; ++K) {
    if (Neutral[K]) Scripts[K] = Last;
    else Last = Scripts[K];
  }
  return Scripts;
}

// The letters of the languages written in a script that joins or clusters,
// and the punctuation and digits their text uses, for choosing one face for
// all its words; empty for other scripts.
std::u32string_view ScriptSample(hb_script_t Script) {
  static constexpr std::pair<hb_script_t, std::string_view> Langs[] = {
      {HB_SCRIPT_ARABIC, "ar fa ur"},     {HB_SCRIPT_HEBREW, "he yi"}, {HB_SCRIPT_SYRIAC, "syr"},
      {HB_SCRIPT_DEVANAGARI, "hi mr ne"}, {HB_SCRIPT_BENGALI, "bn"},   {HB_SCRIPT_TAMIL, "ta"},
      {HB_SCRIPT_THAI, "th"},             {HB_SCRIPT_KHMER, "km"},
  };
  static std::mutex Lock;
  static std::map<hb_script_t, std::u32string> Samples;
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Samples.find(Script);
  if (It == Samples.end()) {
    std::u32string Sample;
    for (const auto& [S, L] : Langs)
      if (S == Script) {
        // With the blank, digits and the stops the script's text shares with
        // Latin, so that they stand in the words' face and on its baseline.
        Sample = LanguageCharacters(L) + U" .,:0123456789";
      }
    It = Samples.emplace(Script, std::move(Sample)).first;
  }
  return It->second;
}

// The face that draws a word (letters and marks of one script): the font's
// own when it has them all, else the face chosen for the script when that
// has them all, else one face that has them all. Null: no face has them all.
const TFontInstance* WordFace(const TFontInstance& Font, hb_script_t Script, std::u32string_view Needed) {
  if (Font.HasAll(Needed)) return &Font;
  if (const TFontInstance* S = Font.FaceForScript(std::uint32_t(Script), ScriptSample(Script)); S && S->HasAll(Needed))
    return S;
  return Font.FaceForRun(Needed);
}

// The face of every code point. A word (letters and marks of one script)
// is drawn by one face when one has them all, so that its letters join
// instead of meeting at a seam between two faces; the choice depends on
// the word alone, so a word measures the same alone and in its line. What
// that face lacks, and words no single face covers, resolve character by
// character; a mark or a neutral stays in the face of what it follows when
// that face has it, and a joiner always does, so clusters stay whole.
std::vector<const TFontInstance*> RunFaces(const TFontInstance& Font, const std::vector<TCodePoint>& Cps,
                                           const std::vector<hb_script_t>& Scripts, const std::vector<bool>& Neutral) {
  hb_unicode_funcs_t* U = hb_unicode_funcs_get_default();
  const std::size_t N = Cps.size();
  std::vector<const TFontInstance*> Faces(N);
  const bool Fallback = IsShapedFace(Font);
  auto InWord = [&](std::size_t K) { return !Neutral[K] || IsMarkLike(U, Cps[K].Ch); };
  std::u32string Needed;
  const TFontInstance* WordOf = nullptr;
  for (std::size_t K = 0; K < N; ++K) {
    const char32_t Ch = Cps[K].Ch;
    const TFontInstance* Prev = K ? Faces[K - 1] : nullptr;
    if (Fallback && InWord(K) && (K == 0 || !InWord(K - 1) || Scripts[K] != Scripts[K - 1])) {
      Needed.clear();
      for (std::size_t E = K; E < N && InWord(E) && Scripts[E] == Scripts[K]; ++E)
        if (!IsDefaultIgnorable(Cps[E].Ch)) Needed += Cps[E].Ch;
      WordOf = Needed.empty() ? nullptr : WordFace(Font, Scripts[K], Needed);
    } else if (!InWord(K)) {
      WordOf = nullptr;
    }
    if (WordOf && WordOf != &Font && (IsDefaultIgnorable(Ch) || WordOf->GlyphIndex(Ch))) {
      Faces[K] = WordOf;
    } else if (Prev && IsDefaultIgnorable(Ch)) {
      Faces[K] = Prev;  // the shaper hides it in whatever face: no seam for it
    } else if (Prev && (IsMarkLike(U, Ch) || (Prev != &Font && Neutral[K])) && Prev->GlyphIndex(Ch)) {
      Faces[K] = Prev;
    } else {
      Faces[K] = Fallback ? Font.ResolveGlyph(Ch).Font : &Font;
    }
  }
  return Faces;
}

// The items of the text in logical order.
std::vector<TItem> Itemize(const TFontInstance& Font, const std::vector<TCodePoint>& Cps, const std::vector<int>& Levels) {
  std::vector<bool> Neutral;
  const std::vector<hb_script_t> Scripts = ResolvedScripts(hb_unicode_funcs_get_default(), Cps, Neutral);
  const std::vector<const TFontInstance*> Faces = RunFaces(Font, Cps, Scripts, Neutral);
  std::vector<TItem> Items;
  for (std::size_t K = 0; K < Cps.size(); ++K) {
    if (!Items.empty()) {
      TItem& I = Items.back();
      if (I.Font == Faces[K] && I.Script == Scripts[K] && I.Level == Levels[K]) {
        I.End = K + 1;
        continue;
      }
    }
    Items.push_back({K, K + 1, Faces[K], Scripts[K], Levels[K]});
  }
  return Items;
}

// The items' visual order: from the highest level down to the lowest odd
// one, every maximal sequence at that level or above is reversed.
std::vector<std::size_t> VisualOrder(const std::vector<TItem>& Items) {
  std::vector<std::size_t> Order(Items.size());
  for (std::size_t K = 0; K < Order.size(); ++K) Order[K] = K;
  int Max = 0, MinOdd = 1000;
  for (const TItem& I : Items) {
    Max = std::max(Max, I.Level);
    if (I.Level & 1) MinOdd = std::min(MinOdd, I.Level);
  }
  for (int L = Max; L >= MinOdd && L > 0; --L) {
    for (std::size_t K = 0; K < Order.size();) {
      if (Items[Order[K]].Level < L) {
        ++K;
        continue;
      }
      std::size_t E = K;
      while (E < Order.size() && Items[Order[E]].Level >= L) ++E;
      std::reverse(Order.begin() + std::ptrdiff_t(K), Order.begin() + std::ptrdiff_t(E));
      K = E;
    }
  }
  return Order;
}

// The shaper attaches each mark to its letter by looking back past the
// marks before it, so one buffer holding a letter and n marks costs n^2.
// Text seldom stacks more than a few marks (Unicode's stream-safe text
// holds at most 30 in a row); a longer run, as in damaged files or text
// built to overflow its line, is shaped in pieces that start every this
// many marks; the pieces after the first continue from where the one
// before left its marks (ContinueMarks).
constexpr std::size_t MarksShapedTogether = 32;

// Where the pieces of [First, End) start, after First: before every
// MarksShapedTogether-th mark of a run of marks.
std::vector<std::size_t> MarkRunCuts(const std::vector<TCodePoint>& Cps, std::size_t First, std::size_t End) {
  hb_unicode_funcs_t* U = hb_unicode_funcs_get_default();
  std::vector<std::size_t> Cuts;
  std::size_t Run = 0;
  for (std::size_t K = First; K < End; ++K) {
    if (!IsMarkLike(U, Cps[K].Ch)) {
      Run = 0;
      continue;
    }
    if (Run == MarksShapedTogether) {
      Cuts.push_back(K);
      Run = 0;
    }
    ++Run;
  }
  return Cuts;
}

// The glyphs of the units [From, To) of Text, in visual order.
std::vector<TShapedGlyph> ShapePiece(const TFontInstance& F, hb_font_t* Hb, std::u16string_view Text, UINT From,
                                     UINT To, hb_script_t Script, bool Rtl) {
  hb_buffer_t* B = hb_buffer_create();
  // The whole text is the context: joining sees across the piece's ends.
  hb_buffer_add_utf16(B, reinterpret_cast<const std::uint16_t*>(Text.data()), int(Text.size()), From, int(To - From));
  hb_buffer_set_direction(B, Rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(B, Script);
  hb_buffer_set_language(B, hb_language_get_default());
  hb_shape(Hb, B, nullptr, 0);
  unsigned Count = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(B, &Count);
  const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(B, nullptr);
  std::vector<TShapedGlyph> Out(Count);
  for (unsigned K = 0; K < Count; ++K) {
    TShapedGlyph& G = Out[K];
    G.Font = &F;
    G.Glyph = Info[K].codepoint;
    // The engine's own advance (hinted, with the synthetic-bold pixel) plus
    // whatever the shaper changed: simple and shaped text measure alike.
    if (Pos[K].x_advance != 0) {
      const hb_position_t Nominal = hb_font_get_glyph_h_advance(Hb, G.Glyph);
      G.Advance = F.GlyphAdvance(G.Glyph) + (Pos[K].x_advance - Nominal) / 64.0;
    }
    G.OffsetX = Pos[K].x_offset / 64.0;
    G.OffsetY = -Pos[K].y_offset / 64.0;
    G.Cluster = Info[K].cluster;
    G.RightToLeft = Rtl;
  }
  hb_buffer_destroy(B);
  return Out;
}

// Joins a piece that starts inside a run of marks (at unit From) to the
// piece before it: its leading marks go on the letter's cluster (Carried)
// and are moved to where the previous piece's last mark stands, so marks
// set beside one another stay there and a stack goes on from its top.
void ContinueMarks(const std::vector<TShapedGlyph>& Before, std::vector<TShapedGlyph>& Piece, UINT From, UINT Carried,
                   bool Rtl) {
  if (Before.empty()) return;
  const TShapedGlyph& Last = Rtl ? Before.front() : Before.back();
  const TShapedGlyph& First = Rtl ? Piece.back() : Piece.front();
  const double Dx = Last.OffsetX - First.OffsetX, Dy = Last.OffsetY - First.OffsetY;
  for (TShapedGlyph& G : Piece) {
    if (G.Cluster != From) continue;
    G.Cluster = Carried;
    G.OffsetX += Dx;
    G.OffsetY += Dy;
  }
}

void ShapeItem(const TItem& It, std::u16string_view Text, const std::vector<TCodePoint>& Cps, TShapedText& Out) {
  const bool Rtl = It.Level & 1;
  const TFontInstance& F = *It.Font;
  hb_font_t* Hb = F.ShapingFont();
  if (!Hb) {
    // A face the shaper cannot read: its glyphs one by one.
    const std::size_t Start = Out.Glyphs.size();
    for (std::size_t K = It.First; K < It.End; ++K) {
      TShapedGlyph G;
      G.Font = &F;
      G.Glyph = F.GlyphIndex(Cps[K].Ch);
      G.Advance = F.GlyphAdvance(G.Glyph);
      G.Cluster = Cps[K].Unit;
      G.RightToLeft = Rtl;
      Out.Glyphs.push_back(G);
    }
    if (Rtl) std::reverse(Out.Glyphs.begin() + std::ptrdiff_t(Start), Out.Glyphs.end());
    return;
  }
  std::vector<std::size_t> Starts = MarkRunCuts(Cps, It.First, It.End);
  Starts.insert(Starts.begin(), It.First);
  Starts.push_back(It.End);
  // Pieces in logical order; a right-to-left item draws the last one first.
  std::vector<std::vector<TShapedGlyph>> Pieces;
  Pieces.reserve(Starts.size() - 1);
  UINT Carried = 0;  // the cluster of the previous piece's last character
  for (std::size_t P = 0; P + 1 < Starts.size(); ++P) {
    const UINT From = Cps[Starts[P]].Unit;
    const UINT To = Cps[Starts[P + 1] - 1].Unit + Cps[Starts[P + 1] - 1].Units;
    std::vector<TShapedGlyph> Piece = ShapePiece(F, Hb, Text, From, To, It.Script, Rtl);
    if (P > 0 && !Piece.empty()) ContinueMarks(Pieces.back(), Piece, From, Carried, Rtl);
    for (const TShapedGlyph& G : Piece) Carried = std::max(Carried, G.Cluster);
    Pieces.push_back(std::move(Piece));
  }
  if (Rtl) std::reverse(Pieces.begin(), Pieces.end());
  for (const std::vector<TShapedGlyph>& Piece : Pieces) Out.Glyphs.insert(Out.Glyphs.end(), Piece.begin(), Piece.end());
}

// Simple text read right to left keeps its glyphs but not their order:
// the punctuation and spaces at its ends (all of it, when it has no
// letters) take the right-to-left direction, while words and numbers stay
// left to right. A "." or ". " between right-to-left words, drawn alone,
// then stands on the side of the word it follows. Brackets running right
// to left take their mirrored glyph, as the shaper gives them.
void OrderSimpleRightToLeft(const TFontInstance& Font, TShapedText& T, std::u16string_view Text) {
  if (Text.empty()) return;
  // Simple units are never surrogates: one code point a unit.
  const std::vector<TCodePoint> Cps = CodePoints(Text);
  const std::vector<int> Levels = BidiLevels(Cps, true);
  std::vector<TItem> Items;
  for (std::size_t K = 0; K < Cps.size(); ++K) {
    if (!Items.empty() && Items.back().Level == Levels[K]) Items.back().End = K + 1;
    else Items.push_back({K, K + 1, nullptr, HB_SCRIPT_COMMON, Levels[K]});
  }
  std::vector<TShapedGlyph> Glyphs;
  Glyphs.reserve(T.Glyphs.size());
  for (std::size_t K : VisualOrder(Items)) {
    const TItem& It = Items[K];
    const bool Rtl = It.Level & 1;
    for (std::size_t I = It.First; I < It.End; ++I) {
      const std::size_t From = Rtl ? It.End - 1 - (I - It.First) : I;
      TShapedGlyph G = T.Glyphs[From];
      G.RightToLeft = Rtl;
      FriBidiChar Mirror = 0;
      if (Rtl && fribidi_get_mirror_char(FriBidiChar(Text[From]), &Mirror) && Mirror <= 0xFFFF) {
        const TFontInstance::TGlyphRef M = Font.ResolveGlyph(char16_t(Mirror));
        if (M.Glyph) {
          G.Font = M.Font;
          G.Glyph = M.Glyph;
          G.Advance = M.Font->GlyphAdvance(M.Glyph);
        }
      }
      Glyphs.push_back(G);
    }
  }
  // Still one glyph per unit with the face's advances: Simple holds.
  T.Glyphs = std::move(Glyphs);
  T.Width = 0;
  for (const TShapedGlyph& G : T.Glyphs) T.Width += G.Advance;
}

}  // namespace

bool IsMissingGlyph(const TShapedGlyph& G, std::u16string_view Text) {
  if (G.Glyph != 0 || !G.Font || !IsShapedFace(*G.Font) || G.Cluster >= Text.size()) return false;
  const char32_t Ch = CodePointAt(Text, G.Cluster);
  return Ch >= 0x20 && !(Ch >= 0x7F && Ch < 0xA0);
}

const TFontInstance* DrawingFace(const TFontInstance& Font, char32_t Ch) {
  if (!IsShapedFace(Font) || Font.GlyphIndex(Ch)) return &Font;
  const hb_script_t Script = hb_unicode_script(hb_unicode_funcs_get_default(), Ch);
  if (!IsNeutralScript(Script))
    if (const TFontInstance* S = Font.FaceForScript(std::uint32_t(Script), ScriptSample(Script)); S && S->GlyphIndex(Ch))
      return S;
  return Font.ResolveGlyph(Ch).Font;
}

TShapedText ShapeText(const TFontInstance& Font, std::u16string_view Text, bool RightToLeftBase) {
  if (!IsShapedFace(Font)) return SimpleText(Font, Text);
  if (std::all_of(Text.begin(), Text.end(), IsSimpleUnit)) {
    TShapedText T = SimpleText(Font, Text);
    if (RightToLeftBase) OrderSimpleRightToLeft(Font, T, Text);
    return T;
  }
  TShapedText T;
  T.Simple = false;
  const std::vector<TCodePoint> Cps = CodePoints(Text);
  const std::vector<int> Levels = BidiLevels(Cps, RightToLeftBase);
  const std::vector<TItem> Items = Itemize(Font, Cps, Levels);
  T.Glyphs.reserve(Text.size());
  for (std::size_t K : VisualOrder(Items)) ShapeItem(Items[K], Text, Cps, T);
  for (const TShapedGlyph& G : T.Glyphs) T.Width += G.Advance;
  return T;
}

TShapedText GlyphIndexText(const TFontInstance& Font, std::u16string_view Glyphs) {
  TShapedText T;
  T.Glyphs.resize(Glyphs.size());
  for (std::size_t I = 0; I < Glyphs.size(); ++I) {
    TShapedGlyph& S = T.Glyphs[I];
    S.Font = &Font;
    S.Glyph = Glyphs[I];
    S.Advance = Font.GlyphAdvance(S.Glyph);
    S.Cluster = UINT(I);
    T.Width += S.Advance;
  }
  return T;
}

std::vector<double> LogicalAdvances(const TShapedText& Shaped, std::size_t Count) {
  std::vector<double> A(Count, 0.0);
  for (const TShapedGlyph& G : Shaped.Glyphs)
    if (G.Cluster < Count) A[G.Cluster] += G.Advance;
  return A;
}

bool JoinsCharacterBefore(char32_t Ch) { return IsMarkLike(hb_unicode_funcs_get_default(), Ch); }

bool IsLetterOrNumber(char32_t Ch) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), Ch)) {
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

std::vector<TGlyphCluster> GlyphClusters(const TShapedText& Shaped, std::size_t Count) {
  std::vector<TGlyphCluster> Out;
  if (Shaped.Simple) {
    Out.reserve(Shaped.Glyphs.size());
    for (std::size_t K = 0; K < Shaped.Glyphs.size(); ++K) {
      const UINT U = Shaped.Glyphs[K].Cluster;
      Out.push_back({K, K + 1, U, std::min<UINT>(U + 1, UINT(Count))});
    }
    return Out;
  }
  // A cluster ends where the next one in logical order starts.
  std::vector<UINT> Starts;
  Starts.reserve(Shaped.Glyphs.size());
  // A cluster's glyphs side by side give one start (a long cluster sorts
  // nothing); the sort takes out the rest.
  for (const TShapedGlyph& G : Shaped.Glyphs)
    if (Starts.empty() || Starts.back() != G.Cluster) Starts.push_back(G.Cluster);
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  auto EndOf = [&](UINT Start) {
    auto It = std::upper_bound(Starts.begin(), Starts.end(), Start);
    return It == Starts.end() ? UINT(Count) : *It;
  };
  for (std::size_t K = 0; K < Shaped.Glyphs.size();) {
    std::size_t E = K + 1;
    while (E < Shaped.Glyphs.size() && Shaped.Glyphs[E].Cluster == Shaped.Glyphs[K].Cluster) ++E;
    const UINT U = Shaped.Glyphs[K].Cluster;
    Out.push_back({K, E, U, std::max(U, EndOf(U))});
    K = E;
  }
  return Out;
}

std::vector<double> PlaceGlyphs(const TShapedText& Shaped, const std::vector<double>& UnitAdvances) {
  std::vector<double> Pen(Shaped.Glyphs.size(), 0.0);
  double X = 0;
  for (const TGlyphCluster& C : GlyphClusters(Shaped, UnitAdvances.size())) {
    double Inside = 0;
    for (std::size_t K = C.FirstGlyph; K < C.EndGlyph; ++K) {
      Pen[K] = X + Inside + Shaped.Glyphs[K].OffsetX;
      Inside += Shaped.Glyphs[K].Advance;
    }
    for (UINT U = C.FirstUnit; U < C.EndUnit && U < UnitAdvances.size(); ++U) X += UnitAdvances[U];
  }
  return Pen;
}

std::vector<TShapedRun> ShapedRuns(const TShapedText& Shaped, std::size_t Count) {
  std::vector<TShapedRun> Runs;
  for (const TGlyphCluster& C : GlyphClusters(Shaped, Count)) {
    const TShapedGlyph& G = Shaped.Glyphs[C.FirstGlyph];
    if (!Runs.empty()) {
      TShapedRun& R = Runs.back();
      // A run goes on while the face and direction hold and its characters
      // stay one stretch of the text.
      const bool Next = R.RightToLeft ? C.EndUnit == R.FirstUnit : C.FirstUnit == R.EndUnit;
      if (R.Font == G.Font && R.RightToLeft == G.RightToLeft && Next) {
        R.EndGlyph = C.EndGlyph;
        if (R.RightToLeft) R.FirstUnit = C.FirstUnit;
        else R.EndUnit = C.EndUnit;
        continue;
      }
    }
    Runs.push_back({C.FirstGlyph, C.EndGlyph, C.FirstUnit, C.EndUnit, G.Font, G.RightToLeft});
  }
  return Runs;
}
