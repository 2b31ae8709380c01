// GlyphCells.h — how the editor's monospaced grid shows the characters of
// any font: each character keeps its own cells (two for a double-byte one),
// its ink stands inside them, centred on its advance, and a glyph wider
// than its cells is drawn in a narrowed copy of its font. So no glyph of a
// large heading, a bold run or a proportional face reaches into its
// neighbour's cell, and narrow letters do not huddle at their cell's left.
// Lines of scripts that shape letters and marks into clusters are laid out
// by TClusterLine instead (ClusterCells.h).
//
// Ownership: the narrowed fonts belong to the object and are deleted by
// Clear and at destruction; the fonts it is given are borrowed. The fits it
// remembers hold for one cell width: Clear when the grid changes.
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include "platform/gdi/Gdi.h"

// The code page a font of this charset reads its text in when a character
// may take several bytes (a double-byte page, or UTF-8), or 0 when each of
// its characters is one byte (one cell).
UINT DoubleByteCodePage(Byte Charset);
// The bytes of the character that starts Text (Left bytes are there) in
// such a code page: one cell each.
Integer CharacterBytes(UINT CodePage, const char* Text, Integer Left);
// The code page the text calls read a font's bytes in; 0 for a symbol
// font, whose bytes are glyph codes.
UINT FontCodePage(HFONT Font);

class TGlyphCells {
public:
  // Where one character of a run goes.
  struct TPlace {
    Integer First = 0;        // its first byte in the run (= its first column)
    Integer Bytes = 1;        // 2 for a double-byte character: two cells
    Integer Origin = 0;       // pen position from the run's left edge, pixels
    HFONT Narrow = nullptr;   // the narrowed font that draws it, or null for the run's font
  };

  TGlyphCells() = default;
  TGlyphCells(const TGlyphCells&) = delete;
  TGlyphCells& operator=(const TGlyphCells&) = delete;
  ~TGlyphCells();

  void Clear();
  // The places of the characters of Run (bytes read as the font reads them)
  // in Font, selected on Dc, on cells CellWidth wide.
  std::vector<TPlace> Place(HDC Dc, HFONT Font, const char* Run, Integer Count, Integer CellWidth);
  // Draws Run with its left cell edge at X and the font's top at Y, clipped
  // to Clip, each character at its place; Font is selected on Dc and stays
  // so. Only the glyphs: the caller paints the background.
  void Draw(HDC Dc, HFONT Font, Integer X, Integer Y, const TRect& Clip, const char* Run, Integer Count,
            Integer CellWidth);

  // How one character or cluster (its Count bytes as Font, selected on Dc,
  // reads them) stands in cells Span pixels wide: its pen position within them
  // and the narrowed font that draws it, or null for Font itself.
  struct TFit {
    Integer Offset = 0;  // pen position within the character's cells
    HFONT Narrow = nullptr;
  };
  TFit Fit(HDC Dc, HFONT Font, const char* Bytes, Integer Count, Integer Span);

private:
  HFONT Narrowed(HFONT Font, LONG Width);

  Integer FCellWidth = 0;
  // By font, the character's (or cluster's) bytes and the span.
  std::map<std::tuple<HFONT, std::string, Integer>, TFit> FFits;
  std::map<std::pair<HFONT, LONG>, HFONT> FNarrowed;
};
