// FontEngine.h — turns a logical font into a realized font at a device pixel
// size: face resolution through fontconfig (with the metric-compatible
// substitutes for the Windows core faces), GDI-style metrics from the sfnt
// tables through FreeType, glyph advances and anti-aliased glyph bitmaps from
// a cache per face and scale (shared by every instance that draws alike),
// and the raw sfnt bytes for GetFontData.
//
// Everything here works in device pixels with y growing downwards; the text
// API converts to and from logical units. Instances are shared and cached by
// their full description, live as long as any holder, and are not thread-safe
// (the graphics layer runs on the GUI thread).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "platform/gdi/FontTypes.h"
#include "platform/rtl/SymbolFaces.h"

struct hb_font_t;

// One anti-aliased glyph image: coverage 0..255, row-major, Width bytes a row.
// (Left, Top) is the offset of the image's top-left pixel from the pen
// position on the baseline, in device pixels, y down.
struct TGlyphBitmap {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Coverage;
};

// A face as found on disk, mapped and loaded once per file and face index.
class TFontFile;

// The outline format of a face's file.
enum class TFontFormat {
  None,         // no file: the built-in faces and the Symbol code map
  TrueType,     // sfnt with glyf outlines (alone or in a collection)
  OpenTypeCFF,  // sfnt with PostScript (CFF) outlines
  Type1,        // PostScript Type 1 (PFB or PFA)
  Other,        // anything else FreeType reads
};

// How a logical font's face name was resolved.
struct TResolvedFace {
  std::shared_ptr<TFontFile> File;  // null for the built-in procedural faces
  std::u16string FaceName;          // what GetTextFace answers
  bool SynthBold = false;
  bool SynthItalic = false;
  enum class TKind { Sfnt, Marlett } Kind = TKind::Sfnt;
  // A symbol face the system lacks (or Symbol, which no face here takes):
  // its codes 0x20..0xFF (and U+F020..U+F0FF) are drawn as the characters
  // they stand for (SymbolFaces.h) from a text face.
  TSymbolFace SymbolMap = TSymbolFace::None;
  // The face named is not here and the face drawn does not share its
  // metrics: fontconfig gave another family, or the layer stands in for a
  // Windows face with one of other widths (not the Liberation families that
  // stand in for Arial, Times New Roman and Courier New). A writer whose
  // reader draws the text itself carries the face drawn.
  bool Lacking = false;
};

// A realized font: one face at one device size and orientation.
class TFontInstance {
public:
  // The cached instance for Lf with lfHeight/lfWidth already in device pixels.
  static std::shared_ptr<TFontInstance> Get(const LOGFONTW& DeviceLf);
  // An instance of a face already resolved, outside the cache (for
  // measuring faces while the cache is realizing another font).
  static std::shared_ptr<TFontInstance> Uncached(const LOGFONTW& DeviceLf, TResolvedFace Face);

  ~TFontInstance();
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  const LOGFONTW& LogFont() const { return FLogFont; }
  const TResolvedFace& Face() const { return FFace; }
  const TEXTMETRICW& Metrics() const { return FMetrics; }
  // Outline metrics with the name fields left null (the API packs them).
  const OUTLINETEXTMETRICW& OutlineMetrics() const { return FOutline; }
  std::u16string FamilyName() const;
  std::u16string StyleName() const;
  std::u16string FullName() const;
  bool IsTrueType() const { return FFace.Kind == TResolvedFace::TKind::Sfnt; }
  bool IsSymbolCharset() const { return FMetrics.tmCharSet == SYMBOL_CHARSET; }
  // Em height in device pixels.
  int EmPixels() const { return FEmPixels; }

  // Glyph index of a UTF-16 code unit (0 = the missing glyph).
  std::uint32_t GlyphIndex(char32_t Ch) const;
  // The glyph that draws Ch: the face's own, or, when the face lacks it,
  // the glyph of an installed face that has it, realized at the same em
  // size, weight, slant and escapement (what font linking does). Symbol
  // faces and control codes do not fall back; a character no face has is
  // the face's missing glyph. The fallback instance lives as long as this
  // one. Costs one cmap look-up when the face has the character.
  struct TGlyphRef {
    const TFontInstance* Font;
    std::uint32_t Glyph;
  };
  TGlyphRef ResolveGlyph(char32_t Ch) const;
  // The face that draws every one of Chars (a run of one script): this one
  // when it has them all, else one installed face that has them all, as
  // ResolveGlyph chooses faces, so that a word's letters come from one face
  // and join. Null when no face has them all (or the face does not fall
  // back): then each character resolves on its own.
  const TFontInstance* FaceForRun(std::u32string_view Chars) const;
  // The face that draws a script's letters where this face lacks some:
  // FaceForRun of Sample (the script's languages' letters), decided once
  // per Script (any key the caller gives a script), so that every word of
  // the script comes from the same face whatever letters it holds.
  const TFontInstance* FaceForScript(std::uint32_t Script, std::u32string_view Sample) const;
  // Runs longer than this are not looked up as a whole (the key is their
  // set of characters; a longer run of one script is rare and costly).
  static constexpr std::size_t MaxRunKey = 4096;
  // The face has a glyph of its own for every one of Chars.
  bool HasAll(std::u32string_view Chars) const;
  // Horizontal advance of a glyph in device pixels along the baseline,
  // including the synthetic-bold pixel.
  int GlyphAdvance(std::uint32_t Glyph) const;
  // The a, b and c spacing of a glyph, from its unhinted outline box.
  ABC GlyphABC(std::uint32_t Glyph) const;
  // The cached image of a glyph, rotated by the font's escapement.
  const TGlyphBitmap& Glyph(std::uint32_t Glyph) const;
  // A character no installed face has is drawn as the face's missing glyph
  // (glyph 0), so that a reader sees something stands there. Many faces'
  // glyph 0 has no outline: theirs is a hollow box drawn here, as wide as
  // the glyph's advance less a margin each side, standing cap-high on the
  // baseline. Upright, in device pixels from the pen position on the
  // baseline, y down; Stroke is the thickness of its sides.
  struct TMissingBox {
    TRect Outer;
    int Stroke = 1;
    TRect Inner() const { return {Outer.Left + Stroke, Outer.Top + Stroke, Outer.Right - Stroke, Outer.Bottom - Stroke}; }
  };
  // The box, or null when the face's glyph 0 has an outline of its own
  // (renderers that take glyphs from the face then draw that glyph).
  const TMissingBox* MissingBox() const;
  // The picture of the missing glyph: glyph 0, or the box in its place,
  // rotated by the font's escapement.
  const TGlyphBitmap& MissingGlyph() const;

  // GetFontData: a table (Tag 0 = the whole standalone face) from Offset.
  // Answers the size available from Offset when Buffer is null, GDI_FONTDATA_ERROR on
  // an absent table, an offset past the end, or a face that has no file.
  DWORD FontData(DWORD Tag, DWORD Offset, void* Buffer, DWORD Size) const;
  // The face has PostScript (CFF) outlines: the PDF side must not subset it.
  bool IsCFF() const;
  TFontFormat Format() const;
  // The face's whole file as mapped (a collection is the whole collection);
  // empty for faces without one.
  std::string_view FileBytes() const;
  std::string FilePath() const;
  // The member of a collection the face is (0 for a single face).
  int FaceIndex() const;
  // The outlines the instance draws with, for a renderer that embeds them:
  // the face as a standalone sfnt, or the whole file of a face without an
  // sfnt directory. A face drawn through the Symbol encoding has them too,
  // though GetFontData answers for it as for a non-TrueType font: its glyph
  // indices are its file's. Empty for faces without a file.
  std::string_view DrawingFaceBytes() const;
  // Code pages the face covers, as the OS/2 table's ulCodePageRange bits.
  DWORD CodePageRange1() const;
  // The face for the text shaper, scaled so that its positions come out in
  // 26.6 device pixels (unhinted); null for faces that are not shaped: the
  // built-in faces, symbol faces and faces without an sfnt directory.
  hb_font_t* ShapingFont() const;

private:
  TFontInstance(const LOGFONTW& DeviceLf, TResolvedFace Face);
  void Realize();
  void RealizeMarlett();
  const TFontInstance* Fallback(char32_t Ch) const;
  bool FallsBack() const;
  // The index among the fallbacks of a face that has all of Chars: one met
  // before, one the run has learnt of, or one fontconfig finds; -1 if none.
  int SearchFallback(std::u32string_view Chars) const;
  int AdoptFallback(const std::u16string& Family, std::u32string_view Chars) const;
  std::shared_ptr<TFontInstance> FallbackInstance(const std::u16string& Family) const;
  struct TGlyphSlot;
  struct TScaled;
  struct TImpl;

  LOGFONTW FLogFont;
  TResolvedFace FFace;
  TEXTMETRICW FMetrics;
  OUTLINETEXTMETRICW FOutline;
  int FEmPixels = 0;
  std::unique_ptr<TImpl> FImpl;
};

// Face resolution alone (fontconfig plus substitutes; never nothing).
TResolvedFace ResolveFontFace(const LOGFONTW& Lf);

// Dialog base units: the average width unit of "A".."Z" and "a".."z",
// ((extent / 26) + 1) / 2, and the text height, of a face at 8 points on a
// 96-dpi screen. The forms were laid out for 6 by 13.
struct TDialogBaseUnits {
  int Width = 0;
  int Height = 0;
};
inline constexpr TDialogBaseUnits DialogBaseUnitsTarget{6, 13};
// The base units an installed family gives; zeros when it cannot be realized.
TDialogBaseUnits DialogBaseUnitsOf(const std::u16string& Family);
// The family among the measured ones whose base units come closest to the
// target; the first of equals; "DejaVu Sans" unless one is closer than it.
std::u16string ChooseDialogFace(const std::vector<std::pair<std::u16string, TDialogBaseUnits>>& Measured);
// The installed families that may stand in for the dialog faces: the usual
// stand-ins and the families configured as sans-serif, when installed,
// scalable, proportional and Latin faces, in that order.
std::vector<std::u16string> DialogFaceCandidates();
// The family "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg (2)"
// and "Tahoma" realize to: the closest candidate, chosen once per process.
const std::u16string& DialogFaceFamily();

// The family the layer stands in with for a Windows core face ("Arial",
// "Tahoma", "MS Sans Serif" ...); empty for any other name. Writers whose
// readers pick fonts themselves name it after the document's face, so text
// is set in the face it was measured with where the original is missing.
std::u16string StandInFamilyOf(const std::u16string& WindowsFace);

// The family of an installed scalable face that has a glyph for Ch, the
// closest fontconfig knows to Lf's weight and slant, preferring faces with
// TrueType outlines; empty when no installed face has one. For writers that
// must carry characters the chosen face lacks.
std::u16string FindFaceForCharacter(char32_t Ch, const LOGFONTW& Lf);
// The letters fontconfig lists for the languages, named with blanks between
// them (as "fa ur"), sorted.
std::u32string LanguageCharacters(std::string_view Langs);
// The same for a face that has every one of Chars.
std::u16string FindFaceForCharacters(std::u32string_view Chars, const LOGFONTW& Lf);

// A face family offered by EnumFontFamiliesEx, with the charsets it covers.
struct TFontFamilyInfo {
  std::u16string Name;
  std::vector<BYTE> CharSets;
  bool TrueType = true;
};
// Every family the layer can realize: installed families plus the Windows
// names mapped onto them and the built-in symbol faces, sorted by name.
const std::vector<TFontFamilyInfo>& AvailableFontFamilies();
// The one family of that name (any case) the layer can realize, without
// listing the others; false when there is none.
bool FindFontFamily(const std::u16string& Name, TFontFamilyInfo& Out);

// Windows charset of a code page bit of OS/2 ulCodePageRange1 (-1 when none).
int CharSetOfCodePageBit(int Bit);
// The charset a font asking for Asked realizes in (its tmCharSet, unless the
// face is a symbol face): DEFAULT gives the ANSI code page's, a charset
// without a usable code page ANSI.
BYTE RealizedCharSet(BYTE Asked);

// Cuts face Index out of a font collection ("ttcf") into a standalone sfnt;
// raises EInvalidGraphic for data that is not a collection or is cut short.
std::vector<std::uint8_t> ExtractCollectionFace(const std::vector<std::uint8_t>& Collection, int Index);

// Unicode for a byte of the Symbol encoding (0 when the code has no glyph).
char16_t SymbolCodeToUnicode(BYTE Code);
