// TextShaping.h — turns one call's UTF-16 text into the glyphs that draw it,
// as the desktop's text stack does: the bidirectional algorithm (FriBidi)
// puts the runs in visual order, HarfBuzz shapes each run in its script and
// direction (joining, marks, ligatures, clusters), and a character the font
// lacks is drawn by an installed face that has it, in the same style
// (TFontInstance::ResolveGlyph). Every call that draws or measures text goes
// through here, so measuring agrees with drawing; the export engines use it
// to set the same glyphs.
//
// Runs of simple text (Latin, Greek, Cyrillic, CJK without combining marks
// or right-to-left characters) take a fast path: one glyph per code unit,
// in logical order, with the advances the font engine gives. Read right to
// left, the same glyphs are only put in their visual order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>
#include "platform/gdi/FontEngine.h"

// One glyph of shaped text, in device pixels with y growing downwards.
struct TShapedGlyph {
  const TFontInstance* Font = nullptr;  // the face that draws it (the font or a fallback)
  std::uint32_t Glyph = 0;
  double Advance = 0;                   // pen movement along the baseline
  double OffsetX = 0, OffsetY = 0;      // the glyph's offset from its pen position
  UINT Cluster = 0;                     // first UTF-16 unit of its cluster in the logical text
  bool RightToLeft = false;             // set in a right-to-left run
};

struct TShapedText {
  std::vector<TShapedGlyph> Glyphs;  // in visual (drawing) order, left to right
  double Width = 0;                  // the advances' sum
  bool Simple = true;                // one glyph per code unit, unshaped (in logical order
                                     // unless read right to left)
};

// Shapes Text in Font. RightToLeftBase makes the paragraph's base direction
// right-to-left (ETO_RTLREADING); otherwise it is left-to-right, as GDI's.
// Symbol faces, the built-in faces and control codes are not shaped and do
// not fall back: one glyph per code unit, as the face maps it.
TShapedText ShapeText(const TFontInstance& Font, std::u16string_view Text, bool RightToLeftBase = false);

// Whether Ch belongs to the cluster of the character before it: a
// combining mark, a joiner or a variation selector. Such a character is
// shaped with its letter, in its letter's face.
bool JoinsCharacterBefore(char32_t Ch);

// Whether a glyph of text shaped from Text stands for a character no
// installed face has: glyph 0 of a face that falls back, for a character
// that is no control code (those draw nothing of their own). Such a glyph
// is drawn as the face's missing glyph (TFontInstance::MissingGlyph), and
// writers keep its character in their text.
bool IsMissingGlyph(const TShapedGlyph& G, std::u16string_view Text);

// Whether Ch is a letter or a number of any script, by its Unicode
// category: what words are made of, with the characters that join them.
bool IsLetterOrNumber(char32_t Ch);

// The face ShapeText draws Ch with inside a word of Ch's script set in
// Font: Font when it has Ch, else the face chosen for the script's words
// when that has Ch, else the face Ch falls back to alone. What a line
// holding Ch must be as tall as.
const TFontInstance* DrawingFace(const TFontInstance& Font, char32_t Ch);

// The same text as glyph indices (ETO_GLYPH_INDEX): drawn as given.
TShapedText GlyphIndexText(const TFontInstance& Font, std::u16string_view Glyphs);

// Per UTF-16 unit of the logical text, its advance: a cluster's width on
// its first unit, 0 on the rest. What dx arrays, extents and caret
// positions are made of. Count is the text's length.
std::vector<double> LogicalAdvances(const TShapedText& Shaped, std::size_t Count);

// A cluster of shaped text: the glyphs [FirstGlyph, EndGlyph) (visual order)
// that draw the units [FirstUnit, EndUnit) of the logical text.
struct TGlyphCluster {
  std::size_t FirstGlyph = 0, EndGlyph = 0;
  UINT FirstUnit = 0, EndUnit = 0;
};
// The clusters in visual order.
std::vector<TGlyphCluster> GlyphClusters(const TShapedText& Shaped, std::size_t Count);

// The pen position of every glyph (along the baseline, from the text's
// left end, its OffsetX included) when each logical unit advances by
// UnitAdvances[unit]: a cluster is as wide as its units' advances, its
// glyphs keep their shaped places inside it. With the advances of
// LogicalAdvances this gives the shaped positions.
std::vector<double> PlaceGlyphs(const TShapedText& Shaped, const std::vector<double>& UnitAdvances);

// A run of glyphs for a text layer: one face, one direction, drawing the
// contiguous logical units [FirstUnit, EndUnit). A right-to-left run's
// glyphs stand in the reverse order of its characters.
struct TShapedRun {
  std::size_t FirstGlyph = 0, EndGlyph = 0;
  UINT FirstUnit = 0, EndUnit = 0;
  const TFontInstance* Font = nullptr;
  bool RightToLeft = false;
};
// The runs in visual order.
std::vector<TShapedRun> ShapedRuns(const TShapedText& Shaped, std::size_t Count);
