// Text objects, link annotations and the font resources.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include "export/engine/WriterUtils.h"
#include "export/pdf/CustomPdfEngine.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SymbolFaces.h"

namespace {
// The face every system here carries with a Unicode map: text whose own
// font cannot be written as a composite font is drawn in it instead of
// being dropped.
const char* const FallbackFace = "Arial";
// Any charset off the simple path marks a font resource the writer makes
// composite for Unicode text; SameFont keys on it.
const BYTE CompositeCharset = RUSSIAN_CHARSET;

bool HasUnmappable(const WideString& Text, UINT CodePage) {
  bool Used = false;
  WideToAnsi(Text, CodePage, &Used);
  return Used;
}

// The standard Symbol font's codes as the characters they stand for, as a
// ToUnicode CMap: a reader that went by the font's glyph names would give
// its Greek letters as signs that look alike (Delta as the increment sign,
// mu as the micro sign), where every other road gives the letters.
std::string SymbolFontToUnicode() {
  std::string Entries;
  int Count = 0;
  for (int Code = 0x20; Code <= 0xFF; ++Code) {
    const char32_t Ch = SymbolFaceCharacter(TSymbolFace::Symbol, char32_t(Code));
    if (!Ch || Ch > 0xFFFF) continue;
    char Line[32];
    std::snprintf(Line, sizeof Line, "<%02X> <%04X>\r\n", Code, unsigned(Ch));
    Entries += Line;
    ++Count;
  }
  return "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n<< /Registry (Adobe)\r\n"
         "/Ordering (UCS)\r\n/Supplement 0\r\n>> def\r\n/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
         "1 begincodespacerange\r\n<00> <FF>\r\nendcodespacerange\r\n" +
         std::to_string(Count) + " beginbfchar\r\n" + Entries +
         "endbfchar\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend";
}
}  // namespace

TgtPDFFont* TgtCustomPDFEngine::FontFor(TFont* Font, bool Fallback) {
  const TFontStyles St = Font->GetStyle();
  const std::string NameKey = std::to_string(Font->GetCharset()) + (St.Contains(fsBold) ? "b" : "-") +
                              (St.Contains(fsItalic) ? "i" : "-") + Font->GetName();
  TgtPDFFont*& Named = FFontsByName[NameKey];
  if (Named) return Named;
  // Names the font layer drew with the same stand-in face share its
  // resource (and so its width table and embedded program), unless the
  // exclusion list tells them apart.
  std::string FaceKey = gtSubstitutedFaceKey(Font);
  if (!FaceKey.empty()) {
    FaceKey += std::string(Fallback ? "|f" : "|-") + (FFontEmbedExcludeList->IndexOf(Font->GetName()) >= 0 ? "x" : "-");
    if (const auto It = FFontsByFace.find(FaceKey); It != FFontsByFace.end()) return Named = It->second;
  }
  // A face the writer chose is embedded, as a subset, whatever the
  // document's fonts get: the reader may not have it either.
  const bool Subset = Fallback || GetPreferences()->GetEmbedTrueTypeFonts() == etfSubset;
  FFonts.push_back(std::make_unique<TgtPDFFont>(Font, Subset, NextObjectNumber()));
  FFonts.back()->SetFallback(Fallback);
  FFontIndexes[FFonts.back().get()] = Integer(FFonts.size() - 1);
  if (!FaceKey.empty()) FFontsByFace[FaceKey] = FFonts.back().get();
  return Named = FFonts.back().get();
}

void TgtCustomPDFEngine::ClearFonts() {
  FFontsByName.clear();
  FFontsByFace.clear();
  FFontIndexes.clear();
  FFonts.clear();
}

Integer TgtCustomPDFEngine::FontIndex(const TgtPDFFont* Font) const {
  const auto It = FFontIndexes.find(Font);
  return It == FFontIndexes.end() ? 0 : It->second;
}

namespace {
// The slant the font layer gives a face drawn italic that has no italic.
const double SyntheticSlant = 0x0366A / 65536.0;

// The units of the shaping: the face at an em of 1000 pixels gives advances
// and offsets in thousandths of an em, the units of a TJ array.
const int ShapingEm = 1000;

// Right-to-left as the engine's own reordering classes characters.
bool ReorderedRightToLeft(char16_t C) {
  return (C >= 0x0590 && C <= 0x06FF) || (C >= 0xFB1E && C <= 0xFB4F) || (C >= 0xFB50 && C <= 0xFDFF) ||
         (C >= 0xFE70 && C <= 0xFEFF);
}

// Text the engine has already put in visual order (BiDi): each piece of
// right-to-left characters stands reversed. It is shaped piece by piece,
// a right-to-left piece from its characters in reading order, so that its
// letters join, and the pieces keep the places the reordering gave them:
// nothing is reversed a second time. Clusters index the visual text.
TShapedText ShapeVisualText(const TFontInstance& Font, const WideString& Text) {
  TShapedText All;
  All.Simple = true;
  for (std::size_t From = 0; From < Text.size();) {
    const bool Rtl = ReorderedRightToLeft(Text[From]);
    std::size_t To = From;
    while (To < Text.size() && ReorderedRightToLeft(Text[To]) == Rtl) ++To;
    WideString Piece = Text.substr(From, To - From);
    if (Rtl) std::reverse(Piece.begin(), Piece.end());
    TShapedText S = ShapeText(Font, Piece, Rtl);
    for (TShapedGlyph G : S.Glyphs) {
      // A reversed piece's unit k stands at From + (length - 1 - k).
      G.Cluster = UINT(Rtl ? To - 1 - G.Cluster : From + G.Cluster);
      All.Glyphs.push_back(G);
    }
    All.Width += S.Width;
    All.Simple = All.Simple && S.Simple && !Rtl;
    From = To;
  }
  return All;
}

// Whether text read right to left is set otherwise than written: its
// characters change places (". " after a right-to-left word, "1948.") or a
// bracket turns round. A simple font's string only runs left to right.
bool ReadsOtherwiseRightToLeft(TFont* Font, const WideString& Text) {
  if (Text.empty()) return false;
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(Font, ShapingEm);
  if (!Face) return false;
  const TShapedText Ltr = ShapeText(*Face, Text, false), Rtl = ShapeText(*Face, Text, true);
  if (Ltr.Glyphs.size() != Rtl.Glyphs.size()) return true;
  for (std::size_t K = 0; K < Ltr.Glyphs.size(); ++K)
    if (Ltr.Glyphs[K].Cluster != Rtl.Glyphs[K].Cluster || Ltr.Glyphs[K].Glyph != Rtl.Glyphs[K].Glyph) return true;
  return false;
}

// Whether a symbol font's face draws none of some of Text's codes: the
// face the name asked for is not installed and a text face stands in. The
// simple font's code page has no byte for such a code and would draw "?";
// the composite font draws what the screen draws (the missing glyph) and
// keeps the character in the page's text.
bool SymbolFaceLacksCodes(TFont* Font, const WideString& Text) {
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(Font, ShapingEm);
  if (!Face) return false;
  for (const char16_t C : Text)
    if (C >= 0x20 && Face->GlyphIndex(C) == 0) return true;
  return false;
}

void AppendUnits(AnsiString& Hex, std::u16string_view Units) {
  static const char Digits[] = "0123456789ABCDEF";
  for (char16_t U : Units)
    for (int S = 12; S >= 0; S -= 4) Hex += Digits[(U >> S) & 0xF];
}

// The characters reversed, a surrogate pair kept whole.
std::u16string VisualOrder(const std::u16string& Units) {
  std::u16string Out;
  for (std::size_t I = Units.size(); I > 0; --I) {
    const char16_t U = Units[I - 1];
    if (IsLowSurrogate(U) && I >= 2 && IsHighSurrogate(Units[I - 2])) {
      Out += Units[I - 2];
      --I;
    }
    Out += U;
  }
  return Out;
}

AnsiString HexWord(unsigned V) {
  char Buf[8];
  std::snprintf(Buf, sizeof Buf, "%04X", V & 0xFFFF);
  return Buf;
}

// The code point at Text[I]; U+FFFD past the end.
char32_t CharAt(const WideString& Text, std::size_t I) { return I < Text.size() ? CodePointAt(Text, I) : 0xFFFD; }

// What each glyph of cluster Cl reads back as, in the cluster's glyph order.
// A right-to-left cluster of one glyph (a ligature, as lam-alef) reads as
// all its characters, in the order of the line's glyphs: readers take the
// line from the right, a ligature's characters with it. In a cluster of
// several glyphs (a letter and its marks) a glyph reads as the first
// character left that it is the face's own glyph of, and the others as the
// characters left over, one each, in reading order; a glyph with nothing
// left reads as the cluster's first character. Built in one pass over the
// cluster, through an index of the characters by glyph: a letter under
// thousands of marks costs no more per mark than under one.
std::vector<std::u16string> ClusterReadings(const TgtPDFFont& F, const WideString& Text, const TShapedText& Shaped,
                                            const TGlyphCluster& Cl, bool RightToLeft) {
  const std::size_t Count = Cl.EndGlyph > Cl.FirstGlyph ? Cl.EndGlyph - Cl.FirstGlyph : 0;
  const std::u16string Units = Text.substr(std::min<std::size_t>(Cl.FirstUnit, Text.size()),
                                           Cl.EndUnit > Cl.FirstUnit ? Cl.EndUnit - Cl.FirstUnit : 0);
  if (Count <= 1)
    return {RightToLeft && Units.size() > 1 ? VisualOrder(Units) : CodePointToUtf16(CharAt(Text, Cl.FirstUnit))};
  std::vector<char32_t> Chars;
  for (std::size_t I = 0, N = 1; I < Units.size(); I += N) Chars.push_back(CodePointAt(Units, I, &N));
  // The characters of each glyph id, in reading order, and how many of
  // them the glyphs before have claimed.
  std::unordered_map<std::uint32_t, std::pair<std::vector<std::size_t>, std::size_t>> ByGlyph;
  for (std::size_t C = 0; C < Chars.size(); ++C) ByGlyph[F.GlyphOf(Chars[C])].first.push_back(C);
  std::vector<bool> Claimed(Chars.size(), false);
  std::vector<int> Reads(Count, -1);
  for (std::size_t G = 0; G < Count; ++G) {
    const auto It = ByGlyph.find(Shaped.Glyphs[Cl.FirstGlyph + G].Glyph);
    if (It == ByGlyph.end() || It->second.second == It->second.first.size()) continue;
    const std::size_t C = It->second.first[It->second.second++];
    Claimed[C] = true;
    Reads[G] = int(C);
  }
  std::size_t Next = 0;
  for (int& R : Reads) {
    if (R >= 0) continue;
    while (Next < Chars.size() && Claimed[Next]) ++Next;
    if (Next < Chars.size()) {
      Claimed[Next] = true;
      R = int(Next);
    }
  }
  std::vector<std::u16string> Readings;
  Readings.reserve(Count);
  for (const int R : Reads) Readings.push_back(CodePointToUtf16(Chars.empty() ? 0xFFFD : Chars[std::size_t(R < 0 ? 0 : R)]));
  return Readings;
}

// What the glyphs of a right-to-left run's clusters of several glyphs (a
// letter and its marks) read as, through actual texts: the letter, the
// cluster's widest glyph, reads as the whole cluster in visual order (as
// readers take a right-to-left line, see ClusterReadings), over exactly its
// own box; the marks read as nothing. A reader places a mark by its origin,
// which stands inside the letter's box, and took it for the character
// before the letter or parted the word at it; an actual text over the
// letter and its marks together would start at the first mark's origin,
// inside the letter, and part the word there. Glyphs of other clusters have
// none; a left-to-right run has none at all (an empty list).
std::vector<std::optional<std::u16string>> ClusterActualTexts(const TShapedText& Shaped, const WideString& Text,
                                                              const TShapedRun& Run) {
  if (!Run.RightToLeft) return {};
  std::vector<std::optional<std::u16string>> Out(Run.EndGlyph - Run.FirstGlyph);
  for (const TGlyphCluster& C : GlyphClusters(Shaped, Text.size())) {
    if (C.EndGlyph <= C.FirstGlyph + 1 || C.FirstGlyph < Run.FirstGlyph || C.EndGlyph > Run.EndGlyph ||
        C.EndUnit <= C.FirstUnit || C.EndUnit > Text.size() || Text[C.FirstUnit] < 0x20)
      continue;
    std::size_t Widest = C.FirstGlyph;
    for (std::size_t K = C.FirstGlyph; K < C.EndGlyph; ++K) {
      Out[K - Run.FirstGlyph] = std::u16string();
      if (Shaped.Glyphs[K].Advance > Shaped.Glyphs[Widest].Advance) Widest = K;
    }
    Out[Widest - Run.FirstGlyph] = VisualOrder(Text.substr(C.FirstUnit, C.EndUnit - C.FirstUnit));
  }
  return Out;
}

// The readings of the text's glyphs, cluster by cluster: a cluster's are
// built when its first glyph is asked for and serve the rest of it.
class TGlyphReadings {
public:
  TGlyphReadings(const WideString& Text, const TShapedText& Shaped)
      : FText(Text), FShaped(Shaped), FClusters(GlyphClusters(Shaped, Text.size())), FClusterOf(Shaped.Glyphs.size(), 0) {
    for (std::size_t C = 0; C < FClusters.size(); ++C)
      for (std::size_t K = FClusters[C].FirstGlyph; K < FClusters[C].EndGlyph && K < FClusterOf.size(); ++K)
        FClusterOf[K] = C;
  }

  // What glyph K, drawn from font F in a run of that direction, reads as.
  const std::u16string& Of(const TgtPDFFont& F, std::size_t K, bool RightToLeft) {
    const std::size_t C = K < FClusterOf.size() ? FClusterOf[K] : 0;
    if (C != FCluster || &F != FFont || RightToLeft != FRightToLeft || FReadings.empty()) {
      const TGlyphCluster Cl = FClusters.empty() ? TGlyphCluster{} : FClusters[C];
      FReadings = ClusterReadings(F, FText, FShaped, Cl, RightToLeft);
      FFirst = Cl.FirstGlyph;
      FCluster = C;
      FFont = &F;
      FRightToLeft = RightToLeft;
    }
    const std::size_t At = K >= FFirst ? K - FFirst : 0;
    return FReadings[std::min(At, FReadings.size() - 1)];
  }

private:
  const WideString& FText;
  const TShapedText& FShaped;
  const std::vector<TGlyphCluster> FClusters;
  std::vector<std::size_t> FClusterOf;  // the cluster of each glyph
  std::size_t FCluster = 0, FFirst = 0;
  const TgtPDFFont* FFont = nullptr;
  bool FRightToLeft = false;
  std::vector<std::u16string> FReadings;
};
}  // namespace

TgtPDFFont* TgtCustomPDFEngine::FontOfFace(const TFontInstance* Face, const TFontInstance* PrimaryFace,
                                           TgtPDFFont* Primary, const TFont& ItemFont) {
  if (!Face || Face == PrimaryFace) return Primary;
  // The resource names the fallback face in the style its file has: the
  // glyph ids the shaping gave are that file's. A slant or weight the file
  // lacks is the text matrix's (see CompositeText).
  const LOGFONTW& Lf = Face->LogFont();
  TFont F;
  F.Assign(const_cast<TFont*>(&ItemFont));
  bool Lossy = false;
  const AnsiString Name = WideToAnsi(Face->FamilyName(), CP_ACP, &Lossy);
  if (Lossy || Name.empty()) return Primary;
  F.SetName(Name);
  F.SetCharset(CompositeCharset);
  TFontStyles St = F.GetStyle();
  St.Exclude(fsBold);
  St.Exclude(fsItalic);
  if (Lf.lfWeight >= FW_SEMIBOLD && !Face->Face().SynthBold) St.Include(fsBold);
  if (Lf.lfItalic && !Face->Face().SynthItalic) St.Include(fsItalic);
  F.SetStyle(St);
  TgtPDFFont* PF = FontFor(&F, /*Fallback=*/true);
  return PF->CanBeComposite() ? PF : Primary;
}

namespace {
// Per logical unit, how far it advances (thousandths of an em) when the
// layout gave the run a width of its own: simple text takes the layout's
// advances as they are. Shaped text keeps its clusters whole: each blank
// (or tab) stands at least as wide as the layout put it, as the page draws
// it. A word the face draws wider than the layout measured it is drawn a
// little tighter, over the layout's width, so it never eats the blank after
// it; a narrower one is spread over the layout's width, unless it carries
// marks: a letter's marks stand inside its box, and a gap before the letter
// would put them past a reader's word break. Such a word keeps its own width
// and the room it leaves goes to the blanks on either side.
std::vector<double> LayoutAdvances(const WideString& Text, const TShapedText& Shaped, const std::vector<double>& Given) {
  if (Shaped.Simple) return Given;
  std::vector<double> Units = LogicalAdvances(Shaped, Text.size());
  auto Blank = [&](std::size_t I) { return Text[I] == u' ' || Text[I] == 0xA0 || Text[I] < 0x20; };
  double Carry = 0;  // room a word left for the blank after it
  for (std::size_t From = 0; From < Units.size();) {
    if (Blank(From)) {
      Units[From] = Given[From] + Carry;
      Carry = 0;
      ++From;
      continue;
    }
    std::size_t To = From;
    double Mine = 0, Theirs = 0;
    bool Marks = false;
    for (; To < Units.size() && !Blank(To); ++To) {
      Mine += Units[To];
      Theirs += Given[To];
      Marks = Marks || (To > From && JoinsCharacterBefore(Text[To]));
    }
    if (Mine > 0 && Theirs > 0 && (Theirs < Mine || !Marks)) {
      for (std::size_t I = From; I < To; ++I) Units[I] *= Theirs / Mine;
    } else if (Mine > 0 && Theirs > Mine) {
      const double Room = Theirs - Mine;
      const bool Before = From > 0, After = To < Units.size();
      if (Before) Units[From - 1] += After ? Room / 2 : Room;
      if (After) Carry = Before ? Room / 2 : Room;
    }
    From = To;
  }
  return Units;
}
}  // namespace

namespace {
// The missing glyph's box of a face whose glyph 0 draws nothing (the face
// realized at the shaping em, so its pixels are thousandths of an em), as
// two rectangles to fill even-odd: its pen At thousandths of an em along
// the baseline from the origin (X, Y) turned by (Cos, Sin), raised by
// Rise points.
AnsiString MissingBoxPath(const TFontInstance::TMissingBox& Box, double At, double Rise, double TfSize, double X0,
                          double Y0, double Cos, double Sin) {
  const double K = TfSize / ShapingEm;
  auto Point = [&](double X, double Y) {
    const double Along = (At + X) * K, Up = Rise - Y * K;
    return TgtCustomPDFEngine::FormatNumber(X0 + Along * Cos - Up * Sin) + " " +
           TgtCustomPDFEngine::FormatNumber(Y0 + Along * Sin + Up * Cos);
  };
  AnsiString Path;
  for (const TRect& R : {Box.Outer, Box.Inner()})
    Path += Point(R.Left, R.Top) + " m " + Point(R.Right, R.Top) + " l " + Point(R.Right, R.Bottom) + " l " +
            Point(R.Left, R.Bottom) + " l h\r\n";
  return Path;
}
}  // namespace

// The shaped glyphs, run by run (one face, one direction), each glyph moved
// with the TJ array to the place the layout gave it; marks keep their
// offsets inside their cluster (a vertical one as a text rise). The text
// layer: right-to-left glyphs stand in visual order, as readers expect and
// reorder, each mapped to its character (a ligature to its characters); a
// left-to-right run whose glyphs do not stand one for one for its
// characters (stacked marks, a missing glyph) carries them as its actual
// text. Copying, searching and extraction then give the words as read.
AnsiString TgtCustomPDFEngine::CompositeText(TgtPDFFont* Primary, const WideString& Text, TgtTextItem* Item,
                                             double TfSize, double Rise, const TTextOrigin& Origin, AnsiString& Boxes) {
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(Primary->GetFont(), ShapingEm);
  if (!Face || TfSize <= 0) return AnsiString();
  const TShapedText Shaped = FBiDi ? ShapeVisualText(*Face, Text) : ShapeText(*Face, Text, Item->RightToLeft);
  // Where each glyph stands, in thousandths of an em from the text's start.
  const std::vector<double>& Given = Item->CharAdvances;
  const bool Placed = Item->FromMetafile && !FBiDi && Given.size() >= Text.size() && Item->Font.GetSize() > 0;
  std::vector<double> Units;
  if (Placed) {
    std::vector<double> Layout(Text.size());
    for (std::size_t I = 0; I < Layout.size(); ++I) Layout[I] = Given[I] * FPointsPerPixel * 1000.0 / TfSize;
    Units = LayoutAdvances(Text, Shaped, Layout);
  } else {
    Units = LogicalAdvances(Shaped, Text.size());
  }
  const std::vector<double> Pos = PlaceGlyphs(Shaped, Units);
  TGlyphReadings Readings(Text, Shaped);

  AnsiString Out;
  double Pen = 0;                 // thousandths of an em
  bool Slanted = false;
  auto Matrix = [&](bool Slant) {
    const double K = Slant ? SyntheticSlant : 0, At = Pen * TfSize / 1000.0;
    Out += FormatNumber(Origin.Cos) + " " + FormatNumber(Origin.Sin) + " " + FormatNumber(K * Origin.Cos - Origin.Sin) +
           " " + FormatNumber(K * Origin.Sin + Origin.Cos) + " " + FormatNumber(Origin.X + At * Origin.Cos) + " " +
           FormatNumber(Origin.Y + At * Origin.Sin) + " Tm\r\n";
    Slanted = Slant;
  };
  double CurrentRise = Rise;
  for (const TShapedRun& Run : ShapedRuns(Shaped, Text.size())) {
    TgtPDFFont* F = FontOfFace(Run.Font, Face.get(), Primary, Item->Font);
    const bool Slant = Run.Font && Run.Font->Face().SynthItalic;
    if (Slant != Slanted) Matrix(Slant);
    // A weight the face lacks is its outline stroked as well as filled, as
    // wide as the font layer emboldens it.
    const bool Bolden = Origin.Filled && Run.Font && Run.Font->Face().SynthBold;
    if (Bolden) Out += "2 Tr " + Origin.Color + " RG " + FormatNumber(TfSize / 30.0) + " w ";
    bool OneForOne = true;
    for (std::size_t K = Run.FirstGlyph; K < Run.EndGlyph && OneForOne && !Run.RightToLeft; ++K) {
      const TShapedGlyph& G = Shaped.Glyphs[K];
      const UINT Next = K + 1 < Run.EndGlyph ? Shaped.Glyphs[K + 1].Cluster : Run.EndUnit;
      const char32_t C = CharAt(Text, G.Cluster);
      OneForOne = G.Glyph != 0 && Next == G.Cluster + (C >= 0x10000 ? 2 : 1) && F->GlyphOf(C) == G.Glyph;
    }
    const bool Span = !OneForOne;
    const std::vector<std::optional<std::u16string>> Actual = ClusterActualTexts(Shaped, Text, Run);
    if (Span) {
      AnsiString Hex;
      AppendUnits(Hex, std::u16string_view(Text).substr(Run.FirstUnit, Run.EndUnit - Run.FirstUnit));
      Out += "/Span<</ActualText<FEFF" + Hex + ">>>BDC ";
    }
    Out += "/F" + std::to_string(FontIndex(F)) + " " + FormatNumber(TfSize) + " Tf ";
    AnsiString Shown, Glyphs;
    bool Adjusted = false;
    auto Flush = [&]() {
      if (!Glyphs.empty()) Shown += "<" + Glyphs + ">";
      Glyphs.clear();
    };
    auto Show = [&]() {
      Flush();
      if (Shown.empty()) return;
      Out += Adjusted || Placed ? "[" + Shown + "]TJ " : Shown + " Tj ";
      Shown.clear();
      Adjusted = false;
    };
    for (std::size_t K = Run.FirstGlyph; K < Run.EndGlyph; ++K) {
      const TShapedGlyph& G = Shaped.Glyphs[K];
      // Control characters (a tab the layout placed) draw nothing.
      if (G.Cluster < Text.size() && Text[G.Cluster] < 0x20) continue;
      const Word Gid = Word(G.Glyph);
      const double GlyphRise = Rise - G.OffsetY * TfSize / 1000.0;
      if (FormatNumber(GlyphRise) != FormatNumber(CurrentRise)) {
        Show();
        Out += FormatNumber(GlyphRise) + " Ts ";
        CurrentRise = GlyphRise;
      }
      const AnsiString Num = FormatNumber(Pen - (K < Pos.size() ? Pos[K] : Pen));
      if (Num != "0.0000" && Num != "-0.0000") {
        Flush();
        Shown += Num;
        Adjusted = true;
      }
      // A joiner the shaper drew as the blank glyph reads back as itself
      // through an actual text: the blank's own Unicode entry stays a blank.
      const char32_t First = CharAt(Text, G.Cluster);
      const bool Joiner = Gid && (First == 0x200C || First == 0x200D) && Gid == F->GlyphOf(U' ');
      static const std::optional<std::u16string> None;
      const std::optional<std::u16string>& Reads = Actual.empty() ? None : Actual[K - Run.FirstGlyph];
      if (Reads && !Span) {
        Show();
        AnsiString Hex;
        AppendUnits(Hex, *Reads);
        Out += "/Span<</ActualText<FEFF" + Hex + ">>>BDC ";
      } else if (Joiner && !Span) {
        Show();
        Out += "/Span<</ActualText<FEFF" + HexWord(unsigned(First)) + ">>>BDC ";
      }
      AppendUnits(Glyphs, std::u16string(1, char16_t(Gid)));
      if (const TFontInstance::TMissingBox* Box = Run.Font ? Run.Font->MissingBox() : nullptr;
          Box && IsMissingGlyph(G, Text))
        Boxes += MissingBoxPath(*Box, K < Pos.size() ? Pos[K] : Pen, GlyphRise, TfSize, Origin.X, Origin.Y, Origin.Cos,
                                Origin.Sin);
      if (Joiner) F->UseGlyph(Gid, U' ');
      else if (!Gid) F->UseGlyph(Gid, 0xFFFD);
      else F->UseGlyph(Gid, Readings.Of(*F, K, Run.RightToLeft));
      Pen = (K < Pos.size() ? Pos[K] : Pen) + F->GlyphWidth(Gid);
      if ((Reads || Joiner) && !Span) {
        Show();
        Out += "EMC ";
      }
    }
    Show();
    if (Bolden) Out += "0 Tr ";
    if (Span) Out += "EMC ";
    Out += "\r\n";
  }
  if (FormatNumber(CurrentRise) != FormatNumber(Rise)) Out += FormatNumber(Rise) + " Ts\r\n";
  return Out;
}

void TgtCustomPDFEngine::EncodeTextItem(TgtTextItem* Item) {
  if (!Item || Item->Lines.Count() == 0) return;
  WideString Text = Item->Lines.Get(0);
  // The engine's own reordering puts right-to-left text in visual order;
  // the composite path then shapes it as it stands (ShapeVisualText).
  if (FBiDi) {
    WideString R;
    ReorderBiDiText(Text, R);
    Text = R;
  }
  {
    WideString R;
    ReplaceVariables(Text, true, R);
    Text = R;
  }
  Text = TrimTrailingCRLF(Text);
  // A symbol face this system lacks goes out as the characters the page
  // shows for its codes, in the face that draws them; Symbol stays the
  // standard font every reader has.
  SymbolFaceAsText(Item->Font, Text, /*WithSymbol=*/false);
  TFont Font;
  Font.Assign(&Item->Font);
  // Text the simple font's code page cannot carry goes through a composite
  // font of the same face (a Unicode charset marks it so).
  const bool Simple = gtIsSimpleCharset(Font.GetCharset());
  bool Composite = !Simple;
  // So does text read right to left that the simple font's string would
  // set in the wrong order.
  const bool Symbol = Font.GetCharset() == SYMBOL_CHARSET;
  if (Simple && ((!Symbol && (HasUnmappable(Text, 1252) ||
                              (Item->RightToLeft && !FBiDi && ReadsOtherwiseRightToLeft(&Font, Text)))) ||
                 (Symbol && SymbolFaceLacksCodes(&Font, Text)))) {
    // The composite font draws characters, not a symbol font's codes: the
    // standard Symbol font's codes go as the characters they stand for,
    // or its 0xBD would draw as the one-half sign.
    if (Symbol && SymbolFaceOf(std::string_view(Font.GetName())) == TSymbolFace::Symbol)
      Text = SymbolFaceText(TSymbolFace::Symbol, Text);
    Font.SetCharset(CompositeCharset);
    Composite = true;
  }
  TgtPDFFont* PF = FontFor(&Font);
  if (Composite && !PF->CanBeComposite()) {
    TFont Fallback;
    Fallback.Assign(&Font);
    Fallback.SetName(FallbackFace);
    PF = FontFor(&Fallback);
  }
  const Integer Index = FontIndex(PF);

  const double P = gtScreenPPI();
  const double Size = Item->Font.GetSize();
  const TSize Ext = Text.empty() ? TSize{0, 0} : GetTextExtent(Text, &Item->Font);
  const double X0 = ToPDFX(Item->X);
  const double Top = ToPDFY(Item->Y);
  // The baseline lies one ascent of the face below the item's top, the
  // ascent the layout placed the item with (the font's on the screen), so
  // runs of different faces on one line share it. Only a face without
  // metrics falls back to the font size, nudged down by the underline for
  // metafile text as that estimate needs.
  double Y0 = Top - Size;
  TEXTMETRICW Tm{};
  if (PF->Info().Kind != 2 && GetTextMetricsW(TMemoryDc(Item->Font.GetHandle()).Dc(), &Tm))
    Y0 = Top - Tm.tmAscent * FPointsPerPixel;
  else if (Item->FromMetafile)
    Y0 += PF->Info().UnderlineThickness;
  const double Angle = Item->Angle * M_PI / 180.0;
  const double Cos = std::cos(Angle), Sin = std::sin(Angle);
  const double Scale = (P == 96 || Item->FromMetafile) ? 1.0 : P / 96.0;
  const double Rotated = Item->Angle % 360 != 0;
  // Turned text keeps its baseline one ascent below the item's top along
  // its own down direction, not the page's.
  const double XT = X0 + (Top - Y0) * Sin, YT = Top - (Top - Y0) * Cos;

  AnsiString Out;
  // Background box.
  if (BrushPaints(&Item->Brush) && !Text.empty()) {
    const double W = Ext.cx * FPointsPerPixel, H = Ext.cy * FPointsPerPixel;
    auto Corner = [&](double DX, double DY) {
      return FormatNumber(X0 + DX * Cos + DY * Sin) + " " + FormatNumber(Top + DX * Sin - DY * Cos);
    };
    Out += "\r\n\r\nq\r\n" + FillColor(&Item->Brush) + Corner(0, 0) + " m " + Corner(W, 0) + " l " + Corner(W, H) +
           " l " + Corner(0, H) + " l f\r\nQ\r\n";
  }
  AnsiString Clip;
  if (Item->GetClipped()) {
    const TgtDoubleRect& R = Item->ClipRect;
    Clip = FormatNumber(ToPDFX(R.Left)) + " " + FormatNumber(ToPDFY(R.Bottom)) + " " +
           FormatNumber((R.Right - R.Left) * FPointsPerPixel * GetInputXRes() / P) + " " +
           FormatNumber((R.Bottom - R.Top) * FPointsPerPixel * GetInputYRes() / P) + " re W n\r\n";
  }
  AnsiString Effects;
  const TgtTextEffects& TE = Item->TextEffects;
  Effects = TE.TextRenderMode == trmStroke ? "1 Tr" : TE.TextRenderMode == trmFillStroke ? "2 Tr" : "0 Tr";
  if (TE.TextRise == trSuperscript) Effects += " " + FormatNumber(Size / 2) + " Ts";
  else if (TE.TextRise == trSubscript) Effects += " " + FormatNumber(-Size / 2) + " Ts";
  const AnsiString Color = ColorText(Item->Font.GetColor());
  const AnsiString Exclude = PF->GetFont()->GetName();
  const bool Excluded = FFontEmbedExcludeList->IndexOf(Exclude) >= 0;

  if (!Text.empty() && !Composite) {
    const AnsiString Bytes = WideToAnsi(Text, 1252);
    double Spacing = 0;
    // Every code written gets its width in the font's /Widths here, on whatever road it goes out.
    double PdfWidth = 0;
    for (unsigned char C : Bytes) PdfWidth += PF->CharWidth(C);
    if (!Item->FromMetafile) {
      PdfWidth = PdfWidth * Size / 1000.0;
      Spacing = PixelsToPoints(Ext.cx) - PdfWidth;
      if (!Bytes.empty()) Spacing /= double(Bytes.size());
    }
    Out += "\r\n q " + Clip + "BT\r\n" + Effects + "\r\n" + Color + " rg\r\n/F" + std::to_string(Index) + " " +
           FormatNumber(Size / Scale) + " Tf\r\n " + FormatNumber(Spacing / Scale) + " Tc 0 Tw\r\n";
    if (Rotated) {
      Out += FormatNumber(Cos) + " " + FormatNumber(Sin) + " " + FormatNumber(-Sin) + " " + FormatNumber(Cos) + " " +
             FormatNumber(XT) + " " + FormatNumber(YT) + " Tm \r\n(" + EscapePDFString(Bytes) + ") Tj";
    } else if (Item->FromMetafile && !Item->CharAdvances.empty() && Size > 0) {
      // Each character's adjustment is how far the player's advance differs
      // from the glyph width the reader will use.
      Out += FormatNumber(X0) + " " + FormatNumber(Y0) + " Td\r\n[";
      AnsiString Run;
      for (std::size_t J = 0; J < Bytes.size(); ++J) {
        const unsigned char C = Bytes[J];
        Run += EscapePDFString(AnsiString(1, char(C)));
        const double Glyph = PF->CharWidth(C) * Size / 1000.0;
        const double Adv = J < Item->CharAdvances.size() ? Item->CharAdvances[J] * FPointsPerPixel : Glyph;
        const double Num = -(Adv - Glyph) * 1000.0 / Size;
        const AnsiString NumText = FormatNumber(Num);
        if (std::string_view(NumText) != "0.0000" || J + 1 == Bytes.size()) {
          Out += "(" + Run + ")" + NumText;
          Run.clear();
        }
      }
      Out += " ]TJ ";
    } else {
      Out += FormatNumber(X0) + " " + FormatNumber(Y0) + " Td\r\n(" + EscapePDFString(Bytes) + ") Tj";
    }
    Out += "\r\nET Q ";
    if ((GetPreferences()->GetEmbedTrueTypeFonts() == etfSubset || PF->IsStandIn()) && PF->Info().Kind == 0 && !Excluded)
      PF->UseCharacters(Text);
  } else if (!Text.empty()) {
    Out += "\r\n q " + Clip + "BT\r\n" + Effects + "\r\n" + Color + " rg\r\n0 Tw\r\n0 Tc\r\n";
    if (Rotated)
      Out += FormatNumber(Cos) + " " + FormatNumber(Sin) + " " + FormatNumber(-Sin) + " " + FormatNumber(Cos) + " " +
             FormatNumber(XT) + " " + FormatNumber(YT) + " Tm\r\n";
    else Out += FormatNumber(X0) + " " + FormatNumber(Y0) + " Td\r\n";
    const double Rise = TE.TextRise == trSuperscript ? Size / 2 : TE.TextRise == trSubscript ? -Size / 2 : 0;
    AnsiString Boxes;
    Out += CompositeText(PF, Text, Item, Size / Scale, Rise, {XT, YT, Cos, Sin, Color, TE.TextRenderMode == trmFill},
                         Boxes);
    Out += "ET Q ";
    if (!Boxes.empty()) Out += "\r\nq " + Clip + Color + " rg\r\n" + Boxes + "f*\r\nQ ";
  }
  // Underline and strike-out.
  const double Length = Ext.cx * FPointsPerPixel * (Item->FromMetafile ? 1.0 : 96.0 / P);
  auto Decoration = [&](double Thickness, double Position) {
    const double Off = Top - (Y0 + Position);
    auto At = [&](double Along) {
      return FormatNumber(X0 + Along * Cos + Off * Sin) + " " + FormatNumber(Top + Along * Sin - Off * Cos);
    };
    Out += "\r\nq\r\n" + Color + " RG " + FormatNumber(std::max(Thickness, 0.5)) + " w " + At(0) + " m " + At(Length) +
           " l S\r\nQ";
  };
  if (Item->Font.GetStyle().Contains(fsUnderline))
    Decoration(PF->Info().UnderlineThickness, PF->Info().UnderlinePosition);
  if (Item->Font.GetStyle().Contains(fsStrikeOut))
    Decoration(PF->Info().StrikeOutThickness, PF->Info().StrikeOutPosition);
  Out += "\r\n";
  FContent += Out;
  if (GetPreferences()->GetActiveHyperLinks() && !Rotated && !Text.empty()) WriteLinks(Item, Text, X0, Top, &Item->Font);
}

void TgtCustomPDFEngine::WriteLinks(TgtTextItem* Item, const WideString& Text, double X0, double Top, TFont* Font) {
  Integer Start = 1;
  // Measured only once a link is found: most text items hold none, and
  // measuring every item took about a tenth of a long document's time.
  std::optional<double> Bottom;
  (void)Item;
  for (int Guard = 0; Guard < 1000 && Start <= Integer(Text.size()); ++Guard) {
    WideString Link;
    Integer At = Start;
    ExtractLink(Text, At, Link);
    if (Link.empty() || At < 1) break;
    if (!Bottom) Bottom = Top - GetTextExtent(Text, Font).cy * FPointsPerPixel;
    const Integer N = NextObjectNumber();
    FAnnotationRefs.append(1, ' ').append(ObjectRef(N));
    const WideString Before = Text.substr(0, std::size_t(At - 1));
    const double Left = X0 + (Before.empty() ? 0 : GetTextExtent(Before, Font).cx) * FPointsPerPixel;
    const double Right = Left + GetTextExtent(Link, Font).cx * FPointsPerPixel;
    AnsiString Target = UTF8Encode(Link);
    while (!Target.empty() && Target.back() == ' ') Target.pop_back();
    AnsiString Action;
    if (Target.find('@') != std::string::npos) {
      if (Target.rfind("mailto:", 0) != 0) Target = "mailto:" + Target;
      Action = "/S/URI /URI<" + StrToHex(EncryptString(Target, N)) + ">\r\n";
    } else if (Target.find(":\\") != std::string::npos) {
      AnsiString Path = Target;
      Path.replace(Path.find(":\\"), 2, "/");
      for (char& C : Path)
        if (C == '\\') C = '/';
      if (Path.find('/') != std::string::npos && Path.find("..") == std::string::npos) Path = "/" + Path;
      // The path is a string like any other: escaped, and encrypted with the rest.
      Action = "/Type /Action/S /Launch/F <" + StrToHex(EncryptString(Path, N)) + "> /NewWindow true";
    } else {
      Action = "/S/URI /URI<" + StrToHex(EncryptString(Target, N)) + ">\r\n";
    }
    WriteObject("/Type/Annot/Border [0 0 0]/H/I/Subtype/Link/F 0/C [0 0 1]/Rect [" + FormatNumber(Left) + " " +
                    FormatNumber(Top) + " " + FormatNumber(Right) + " " + FormatNumber(*Bottom) + "]\r\n/A\r\n<<" +
                    Action + ">>\r\n",
                N, true);
    Start = At + Integer(Link.size());
  }
}

void TgtCustomPDFEngine::WriteFonts() {
  static const char* const Encodings[] = {"WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding",
                                          "StandardEncoding", "PDFDocEncoding"};
  const AnsiString Enc = Encodings[std::min<int>(FFontEncoding, 4)];
  const TgtTTFontEmbedding Embed = GetPreferences()->GetEmbedTrueTypeFonts();
  enum class TEmbedding { None, Whole, Subset };
  const auto EmbeddingOf = [&](TgtPDFFont& F) {
    const bool Excluded = FFontEmbedExcludeList->IndexOf(F.GetFont()->GetName()) >= 0;
    const bool Composite = !gtIsSimpleCharset(F.GetFont()->GetCharset()) && F.CanBeComposite();
    // A composite font's codes are glyph ids of its own file: without the
    // file a reader cannot draw it, so it goes in also when the settings
    // embed nothing (the face's own exclusion still holds).
    // A face this system lacks goes in as the face drawn, whatever the
    // settings: a reader's own stand-in would draw over other widths.
    const bool Carried = F.IsFallback() || F.IsStandIn();
    if (F.Info().Kind != 0 || Excluded || !(Embed != etfNone || Carried || Composite)) return TEmbedding::None;
    return Embed != etfFull || Carried ? TEmbedding::Subset : TEmbedding::Whole;
  };
  // Resources drawn from one face's file (other charsets, styles the font
  // layer synthesizes, names it substitutes) embed one program: whole, or
  // one subset holding every glyph any of them drew.
  struct TProgram {
    std::set<Word> Glyphs;
    bool Made = false, Embedded = false;
    Integer Number = 0;
  };
  std::map<std::string, TProgram> Programs;
  const auto ProgramOf = [&](TgtPDFFont& F, TEmbedding How) -> TProgram* {
    if (How == TEmbedding::None) return nullptr;
    F.GetFontFile();
    return F.ProgramKey().empty() ? nullptr : &Programs[F.ProgramKey() + (How == TEmbedding::Subset ? "|subset" : "|whole")];
  };
  for (const auto& F : FFonts)
    if (const TEmbedding How = EmbeddingOf(*F); How == TEmbedding::Subset)
      if (TProgram* P = ProgramOf(*F, How)) P->Glyphs.merge(F->SubsetGlyphs());
  for (std::size_t Idx = 0; Idx < FFonts.size(); ++Idx) {
    TgtPDFFont& F = *FFonts[Idx];
    TgtPDFFontInfo& I = F.Info();
    const BYTE Cs = F.GetFont()->GetCharset();
    const TEmbedding How = EmbeddingOf(F);
    TProgram* Program = ProgramOf(F, How);
    // The program's bytes, made by the first resource that embeds it.
    // A whole program is read where the resource holds it, not copied.
    std::string Subset;
    std::string_view FontFile;
    bool Embedded = false;
    if (Program && Program->Made) {
      Embedded = Program->Embedded;
    } else if (How != TEmbedding::None) {
      if (How == TEmbedding::Whole) {
        FontFile = F.GetFontFile();
      } else {
        Subset = F.SubsetFontFile(Program ? Program->Glyphs : F.SubsetGlyphs());
        FontFile = Subset;
      }
      Embedded = !FontFile.empty();
      if (Program) {
        Program->Made = true;
        Program->Embedded = Embedded;
      }
    }
    // The program's object: written once, after the first descriptor that
    // refers to it.
    const auto ProgramNumber = [&] {
      if (Program && Program->Number) return Program->Number;
      const Integer N = NextObjectNumber();
      if (Program) Program->Number = N;
      return N;
    };
    const TFontFormat Format = F.Format();
    // Only subset programs carry the subset prefix.
    const bool Subsetted = Embedded && Format == TFontFormat::TrueType && How == TEmbedding::Subset;
    const AnsiString Name = F.GetBaseFontName();
    // The two standard symbol fonts draw their codes through their own
    // encoding; a text encoding over them names glyphs they do not have
    // (the bullet 0xB7 would read as a middle dot).
    const AnsiString Encoding = Name == "Symbol" || Name == "ZapfDingbats" ? AnsiString() : "/Encoding /" + Enc;
    const AnsiString Index = std::to_string(Idx);
    char BBox[96];
    std::snprintf(BBox, sizeof BBox, "[%d %d %d %d]", I.BBoxLeft, I.BBoxBottom, I.BBoxRight, I.BBoxTop);
    Integer FileNumber = 0;
    // The key and subtype of the embedded program's stream.
    const AnsiString FileKey = Format == TFontFormat::Type1 ? "/FontFile " : Format == TFontFormat::OpenTypeCFF ? "/FontFile3 " : "/FontFile2 ";
    if (gtIsSimpleCharset(Cs)) {
      const AnsiString Prefix = Subsetted ? "WYOIAS+" : "";
      const Integer Desc = NextObjectNumber();
      AnsiString Widths;
      for (Integer W : I.Widths) Widths += std::to_string(W) + " ";
      Widths.pop_back();
      const AnsiString Common = "/FirstChar 32/LastChar 255/Widths [" + Widths + "]/FontDescriptor " + ObjectRef(Desc) + "\r\n";
      AnsiString Metrics = "/FontBBox" + AnsiString(BBox) + "/Ascent " + std::to_string(I.Ascent) + "/Descent " +
                           std::to_string(I.Descent) + "/CapHeight " + std::to_string(I.CapHeight) + "/AvgWidth " +
                           std::to_string(I.AvgWidth) + "/MaxWidth " + std::to_string(I.MaxWidth);
      if (I.Kind != 0 || Format == TFontFormat::Type1 || Format == TFontFormat::OpenTypeCFF) {
        // Base-14 and device fonts, and PostScript outlines (Type 1 and
        // OpenType CFF), are Type 1 fonts; the latter carry their program.
        if (Embedded) FileNumber = ProgramNumber();
        const Integer ToUni = Name == "Symbol" ? NextObjectNumber() : 0;
        WriteObject("/Type /Font/Subtype /Type1/Name /F" + Index + "/BaseFont /" + Name + Encoding +
                        (ToUni ? "/ToUnicode " + ObjectRef(ToUni) : AnsiString()) + Common,
                    I.ObjectNumber, true);
        if (ToUni) WriteToUnicode(SymbolFontToUnicode(), ToUni);
        WriteObject("/Type /FontDescriptor/FontName /" + Name + "/Flags " + std::to_string(I.Flags) + Metrics +
                        "/StemH " + std::to_string(I.Stem) + "/StemV " + std::to_string(I.Stem) +
                        (Embedded ? "/ItalicAngle " + std::to_string(I.ItalicAngle) + FileKey + ObjectRef(FileNumber)
                                  : AnsiString()) +
                        "\r\n",
                    Desc, true);
      } else {
        WriteObject("/Type /Font/Subtype /TrueType/Name /F" + Index + "/BaseFont /" + Prefix + Name + " /Encoding /" +
                        Enc + Common,
                    I.ObjectNumber, true);
        if (Embedded) FileNumber = ProgramNumber();
        WriteObject("/Type /FontDescriptor/FontName /" + Prefix + Name + " /Flags " + std::to_string(I.Flags) +
                        Metrics + "/MissingWidth " + std::to_string(I.MaxWidth) + "/StemH " + std::to_string(I.Stem) +
                        "/StemV " + std::to_string(I.Stem) + "/ItalicAngle " + std::to_string(I.ItalicAngle) +
                        (Embedded ? FileKey + ObjectRef(FileNumber) : AnsiString()) + "\r\n",
                    Desc, true);
      }
    } else if (!F.CanBeComposite()) {
      const Integer ToUni = Name == "Symbol" ? NextObjectNumber() : 0;
      WriteObject("/Type/Font/Subtype /Type1/Name /F" + Index + "/BaseFont /" + Name + Encoding +
                      (ToUni ? "/ToUnicode " + ObjectRef(ToUni) : AnsiString()) + "\r\n",
                  I.ObjectNumber, true);
      if (ToUni) WriteToUnicode(SymbolFontToUnicode(), ToUni);
    } else {
      const AnsiString Prefix = Subsetted ? "WYOIAS+" : "";
      const Integer Cid = NextObjectNumber(), Desc = NextObjectNumber(), ToUni = NextObjectNumber();
      WriteObject("/Type/Font/Subtype/Type0/Name/F" + Index + "/BaseFont/" + Prefix + Name +
                      "/Encoding/Identity-H/ToUnicode " + ObjectRef(ToUni) + "/DescendantFonts [" + ObjectRef(Cid) + "]\r\n",
                  I.ObjectNumber, true);
      // The width of every glyph of the face, runs of equal widths as first,
      // last and width; a fixed-pitch face needs only its glyphs drawn that
      // are not one cell wide (combining marks take no room: at the default
      // width each would push the text a cell on). Glyph 0 too: the
      // missing glyph a character no face has is drawn with keeps the
      // advance it has on the screen, not the default width.
      AnsiString W;
      const auto& Used = F.UsedGlyphs();
      if (I.FixedPitch)
        for (const auto& [G, Char] : Used)
          if (const Integer Width = F.GlyphWidth(G); Width != I.MaxWidth)
            W += std::to_string(G) + " " + std::to_string(G) + " " + std::to_string(Width) + " ";
      const std::size_t Glyphs = I.FixedPitch ? 0 : F.GlyphCount();
      for (std::size_t G = 0; G < Glyphs;) {
        const Integer Width = F.GlyphWidth(Word(G));
        std::size_t Last = G;
        while (Last + 1 < Glyphs && F.GlyphWidth(Word(Last + 1)) == Width) ++Last;
        W += std::to_string(G) + " " + std::to_string(Last) + " " + std::to_string(Width) + " ";
        G = Last + 1;
      }
      // PostScript outlines make a CIDFontType0, whose glyphs are picked by
      // their ids directly; TrueType ones map through an identity CIDToGIDMap.
      const bool Cff = Format == TFontFormat::OpenTypeCFF;
      WriteObject("/Type/Font/Subtype/" + AnsiString(Cff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" + Prefix +
                      Name + "/FontDescriptor " + ObjectRef(Desc) +
                      "/CIDSystemInfo\r\n<<\r\n/Registry<" + StrToHex(EncryptString("Adobe", Cid)) + ">/Ordering<" +
                      StrToHex(EncryptString("Identity", Cid)) + ">/Supplement 0\r\n>>\r\n" +
                      (W.empty() ? AnsiString() : "/W [" + W + "]") + "/DW " +
                      std::to_string(I.MaxWidth) + (Cff ? "" : "/CIDToGIDMap/Identity") + "\r\n",
                  Cid, true);
      if (Embedded) FileNumber = ProgramNumber();
      WriteObject("/Type/FontDescriptor/FontName/" + Prefix + Name + "/Flags " + std::to_string(I.Flags) + "/FontBBox " +
                      BBox + "/Ascent " + std::to_string(I.Ascent) + "/Descent " + std::to_string(I.Descent) +
                      "/CapHeight " + std::to_string(I.CapHeight) + "/AvgWidth " + std::to_string(I.AvgWidth) +
                      "/MaxWidth " + std::to_string(I.MaxWidth) + "/MissingWidth " + std::to_string(I.MaxWidth) +
                      "/StemV " + std::to_string(I.Stem) + "/ItalicAngle " + std::to_string(I.ItalicAngle) +
                      (Embedded ? FileKey + ObjectRef(FileNumber) : AnsiString()) + "\r\n",
                  Desc, true);
      // ToUnicode: each glyph back to its character.
      std::string CMap =
          "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n<< /Registry (Adobe)\r\n"
          "/Ordering (UCS)\r\n/Supplement 0\r\n>> def\r\n/CMapName /Adobe-Identity-UCS def\r\n/CMapType 2 def\r\n"
          "1 begincodespacerange\r\n<0000> <FFFF>\r\nendcodespacerange\r\n";
      auto It = Used.begin();
      while (It != Used.end()) {
        std::size_t Chunk = 0;
        std::string Block;
        for (; It != Used.end() && Chunk < 100; ++It, ++Chunk) {
          const auto Text = F.GlyphTexts().find(It->first);
          const std::u16string Units = Text != F.GlyphTexts().end() ? Text->second : CodePointToUtf16(It->second);
          Block += "<" + HexWord(It->first) + "> <";
          for (char16_t U : Units) Block += HexWord(U);
          Block += ">\r\n";
        }
        CMap += std::to_string(Chunk) + " beginbfchar\r\n" + Block + "endbfchar\r\n";
      }
      CMap += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend";
      WriteToUnicode(CMap, ToUni);
    }
    if (FileNumber && !FontFile.empty()) {
      std::string Data = CompressData(FontFile);
      EncryptStream(Data, FileNumber);
      AnsiString Lengths = "/Length1 " + std::to_string(FontFile.size());
      if (Format == TFontFormat::Type1) {
        const auto L = F.Type1Lengths();
        Lengths = "/Length1 " + std::to_string(L[0]) + "/Length2 " + std::to_string(L[1]) + "/Length3 " + std::to_string(L[2]);
      } else if (Format == TFontFormat::OpenTypeCFF) {
        Lengths = "/Subtype/OpenType";
      }
      // Compressed, the size is known only once written: it goes into a
      // length object after the stream.
      const Integer LengthNumber = FCompression->Enabled ? NextObjectNumber() : 0;
      WriteObject(Lengths + "/Length\r\n" +
                      (LengthNumber ? ObjectRef(LengthNumber) + "/Filter/FlateDecode" : std::to_string(Data.size())) +
                      "\r\n",
                  FileNumber, false);
      WriteRaw("stream\r\n" + Data + "\r\nendstream\r\nendobj\r\n");
      if (LengthNumber) WriteObject(std::to_string(Data.size()), LengthNumber, true);
    }
  }
}

void TgtCustomPDFEngine::WriteToUnicode(const std::string& CMap, Integer Number) {
  const Integer Length = NextObjectNumber();
  std::string Data = CompressData(CMap);
  EncryptStream(Data, Number);
  WriteObject("/Length\r\n" + ObjectRef(Length) + (FCompression->Enabled ? "/Filter/FlateDecode" : "") + "\r\n",
              Number, false);
  WriteRaw("stream\r\n" + Data + "\r\nendstream\r\nendobj\r\n");
  WriteObject(std::to_string(Data.size()), Length, true);
}
