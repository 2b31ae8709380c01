// PdfFont.h — one font resource of the PDF writer: metrics measured with
// the font calls, the base font name, the Unicode map and widths read from
// the TrueType file, and the font file to embed (whole or as a subset).
// Owns its copy of the font; the writer owns the TgtPDFFont objects.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <array>
#include <bitset>
#include <string_view>
#include <string>
#include <vector>
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/Types.h"

class TgtPDFFontInfo {
public:
  explicit TgtPDFFontInfo(Integer ObjectNumber) : ObjectNumber(ObjectNumber) { Widths.fill(600); }
  Integer ObjectNumber;
  std::array<Integer, 224> Widths;   // characters 32..255
  Integer Flags = 0;
  Integer BBoxLeft = -250, BBoxTop = 0, BBoxRight = 0, BBoxBottom = 0;
  Integer Ascent = 800, Descent = -200, CapHeight = 700;
  Integer AvgWidth = 576, MaxWidth = 576;
  Integer Stem = 0;
  Integer ItalicAngle = 0;
  Integer StrikeOutThickness = 0, StrikeOutPosition = 0, UnderlineThickness = 0, UnderlinePosition = -1;
  Byte Kind = 2;   // 0 TrueType, 1 device, 2 base-14
  bool FixedPitch = false;
};

// The Windows code page of a charset (the system's for unknown ones).
UINT gtCodePageOfCharset(BYTE Charset);
// The charset sits on the simple-font path (ANSI, symbol, or default on a 1252 system).
bool gtIsSimpleCharset(BYTE Charset);

// Characters First..Last map one to one onto glyphs from Glyph on.
struct TgtCharRange {
  char32_t First, Last;
  Word Glyph;
};
// The Unicode map of a TrueType file (format 12, else format 4), as sorted,
// disjoint ranges; empty when it has none. Reads nothing outside the file.
std::vector<TgtCharRange> gtReadUnicodeMap(std::string_view File);

// What a resource made for Font would hold, when the font layer drew the
// font's name with a family of another name (no face of that name here):
// the face (file, face index, synthesized weight and slant), the family
// the resource then names, charset, pitch and family, style and size. Fonts with equal keys
// give resources alike in every byte but their own name, so a font table
// of many unknown names comes to one resource per face. Empty when the
// name draws with a face of its own name, whose resource keeps that name.
std::string gtSubstitutedFaceKey(TFont* Font);

class TgtPDFFont {
public:
  TgtPDFFont(TFont* Font, bool Subset, Integer ObjectNumber);
  bool SameFont(TFont* Font) const;
  bool IsAnsiFont() const;
  const AnsiString& GetBaseFontName() const { return FBaseFontName; }
  TgtPDFFontInfo& Info() { return FInfo; }
  // The width of code C (32..255) in thousandths of an em, as the simple
  // font's /Widths lists it. The width of a code the face lacks is what the
  // face drawing it in its place gives, looked for when the code is first
  // used: a symbol face lacks dozens, and each look costs a search of the
  // installed faces. Until then Info().Widths holds the face's missing
  // glyph there.
  Integer CharWidth(Byte C);
  // Measures every code the face lacks, for a font whose codes a reader
  // may draw that the writer never used (a form field's).
  void MeasureEveryCode();
  TFont* GetFont() { return &FFont; }
  bool GetSubset() const { return FSubset; }
  // The writer chose the face to carry characters the document's faces lack.
  bool IsFallback() const { return FFallback; }
  // The face named is not on this system and the one drawn has other
  // widths: the resource names the face drawn and carries it as a subset,
  // whatever the settings embed (a reader would draw a stand-in of its own).
  bool IsStandIn() const { return FStandIn; }
  void SetFallback(bool V) { FFallback = V; }
  // The glyph of a character (a code point) in the face's Unicode map; 0,
  // the missing glyph, when the face lacks it or the map was not read.
  Word GlyphOf(char32_t C) const;
  // Advance of a glyph in thousandths of an em (hmtx; glyphs past its long
  // metrics share the last advance); the descriptor's MaxWidth when unknown.
  Integer GlyphWidth(Word Glyph) const;
  // How many glyphs the width list holds (0 when the face's widths were not read).
  std::size_t GlyphCount() const { return FWidths ? FWidths->size() : 0; }
  // Records a glyph written through the composite path and the character it
  // stands for: its width, its ToUnicode entry and, for a subset, its outline.
  void UseGlyph(Word Glyph, char32_t C);
  // The same for a glyph that stands for several characters (a ligature of
  // right-to-left text), given in reading order.
  void UseGlyph(Word Glyph, const std::u16string& Characters);
  // Glyphs drawn through the composite path, with the character of each.
  const std::map<Word, char32_t>& UsedGlyphs() const { return FUsedGlyphs; }
  // The glyphs among them that stand for several characters, with those.
  const std::map<Word, std::u16string>& GlyphTexts() const { return FGlyphTexts; }
  // Four hex digits per mapped character (others skipped), recording each glyph as used.
  AnsiString GlyphString(const WideString& Text);
  // Records the characters drawn through the simple path.
  void UseCharacters(const WideString& Text);

  // The outline format of the face the font was measured with.
  TFontFormat Format() const { return FFormat; }
  // The face can be written as a composite font: an sfnt face (glyf or
  // CFF outlines) whose Unicode map was read or can be.
  bool CanBeComposite() const {
    return FInfo.Kind == 0 && (FFormat == TFontFormat::TrueType || FFormat == TFontFormat::OpenTypeCFF);
  }
  // The font program to embed: the sfnt face (TrueType or OpenType), or a
  // Type 1 program as PDF keeps it (clear text, binary encrypted part,
  // trailer; see Type1Lengths). Empty when the face has none or it cannot
  // be read. Resources of the same face share one copy of it, or read it
  // where the font layer mapped the file; valid while this resource lives.
  std::string_view GetFontFile();
  // The three parts of the Type 1 program GetFontFile answered.
  std::array<std::size_t, 3> Type1Lengths() const { return FType1Lengths; }
  // The subset when it can be built and is smaller, else the whole file.
  std::string GetSubsetFontFile() { return SubsetFontFile(SubsetGlyphs()); }
  // The glyphs a subset of this resource keeps: those drawn through the
  // composite path and those of the characters drawn through the simple one.
  std::set<Word> SubsetGlyphs();
  // The subset of the face's file keeping Glyphs when it can be built and
  // is smaller, else the whole file.
  std::string SubsetFontFile(const std::set<Word>& Glyphs);
  // Which face's file GetFontFile read: resources with equal keys embed
  // the same program. Empty before GetFontFile, or when it is not shared.
  const std::string& ProgramKey() const { return FFaceKey; }

private:
  void ReadMetrics();
  void MeasureCodes(HDC Dc);
  Integer MeasureCode(HDC Dc, Byte C) const;
  void ResolveBaseFontName(Integer Family, Integer Weight, bool Italic);
  void ReadCmap(std::string_view File);
  void ReadGlyphWidths(std::string_view File);
  TFont FFont;
  TgtPDFFontInfo FInfo;
  AnsiString FBaseFontName;
  AnsiString FRealFamily;   // of the face the font layer resolved the name to
  bool FSubset;
  bool FStandIn;
  bool FFallback = false;
  bool FCmapRead = false;
  std::bitset<224> FUnmeasured;   // codes the face lacks, measured on first use
  // The file, its Unicode map and its advances are the face's, shared with
  // every other resource of the same face (FFaceKey; empty: not shared).
  std::string FFaceKey;
  std::shared_ptr<const std::vector<TgtCharRange>> FCmap;   // sorted, disjoint
  std::shared_ptr<const std::vector<Integer>> FWidths;      // index = glyph
  std::map<Word, char32_t> FUsedGlyphs;
  std::map<Word, std::u16string> FGlyphTexts;
  std::set<char32_t> FUsedChars;
  std::string_view FFile;   // FOwnedFile's bytes, or the font layer's mapping
  std::shared_ptr<const std::string> FOwnedFile;
  bool FFileRead = false;
  TFontFormat FFormat = TFontFormat::None;
  AnsiString FUsedFace;   // what the font layer answers for the face drawn (GetTextFace)
  std::array<std::size_t, 3> FType1Lengths{0, 0, 0};
};

// A Type 1 program (PFB segments, or PFA with a binary or hexadecimal
// encrypted part) in the form a PDF FontFile holds: the clear text, the
// encrypted part in binary, the trailer; Lengths gets their sizes. False
// when the data is no Type 1 program.
bool gtType1Program(std::string_view File, std::string& Out, std::array<std::size_t, 3>& Lengths);

// Builds a subset of a TrueType file keeping the given glyphs (and glyph 0);
// empty when the font cannot be subset (composite glyph, missing tables).
std::string gtSubsetTrueType(std::string_view File, const std::set<Word>& KeepGlyphs);
