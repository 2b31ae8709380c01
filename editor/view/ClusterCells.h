// ClusterCells.h — how the editor's monospaced grid shows a line of a
// script that shapes its letters into clusters (Devanagari and the other
// Indic scripts, Thai, Khmer, letters with combining marks, and every
// character held as UTF-8): each cluster (a base letter with its marks, a
// conjunct, a syllable) is drawn as the text layer shapes it and takes as
// many whole cells as its shaped width needs, so a mark adds no cell of its
// own and never stands apart from its letter. The caret, selection,
// deletion and wrapping keep to the clusters' edges.
//
// A cluster of one letter of an alphabet (Latin, Greek, Cyrillic, Armenian,
// Georgian, Tibetan, Myanmar, Ethiopic, Cherokee …) takes one cell, whatever
// its bytes and its glyph's width, as a terminal gives it one column and the
// grid such a letter in any other line: a wide one is narrowed into it
// (TGlyphCells), so a word's letters stand tight, never parted by a cell
// left mostly blank that a reader takes for a blank. A character of the wide
// scripts (Han, kana, Hangul) takes two cells; one of any other script the
// whole cells nearest its width, at least one, fitted the same way. A
// cluster of several characters of an alphabet (a letter with its marks, a
// Tibetan stack, a Myanmar syllable) takes the whole cells nearest its
// shaped width, narrowed into them where it is wider; other scripts'
// clusters take the whole cells their shaped width needs.
//
// A run of marks that another run's letter carries (a mark no code page of
// its letter holds: Navajo's acute over ą) takes no cell and is drawn with
// that letter, shaped together with it in the letter's font and colour, so
// it stands where the shaper sets it on that letter.
//
// A row holds one font's height, and the shaper may set a mark over a
// letter higher than that (an acute over ą or į in a serif face at 12
// points): such marks come down just far enough to stand whole in the row,
// onto their letter if need be, rather than lose their top to the row
// above.
//
// The clusters are the shaper's own: a character whose shaped advance is
// nothing belongs to the cluster before it (the text calls give a cluster's
// width to its first character and none to the rest). Lines of simple text
// (ASCII, the single-byte code pages without marks, the double-byte pages)
// never come here and keep the grid's cells.
//
// Columns are the bytes of the line's display text, as everywhere in the
// editor. Fonts are borrowed.
#pragma once
#include <map>
#include <vector>
#include "editor/view/BidiLine.h"
#include "platform/gdi/Gdi.h"

class TGlyphCells;

class TClusterLine {
public:
  // Text is the line as it is drawn; Runs cover it in order. Measured on
  // Dc (its font is restored) for cells CellWidth wide; cells one pixel
  // wide give the proportional layout's exact shaped widths.
  TClusterLine(HDC Dc, const AnsiString& Text, const std::vector<TBidiFontRun>& Runs, Integer CellWidth);

  // Whether the line needs this layout: a cluster holds more than one
  // character, or a character of several bytes is not one of the
  // double-byte code pages' (whose characters keep their two cells).
  bool Needed() const { return FNeeded; }
  // Whether a cluster begins at Column (true at and past the end).
  bool Starts(Integer Column) const;
  // The first column of the cluster that holds Column, and the column
  // after it; past the end each column is its own.
  Integer ClusterStart(Integer Column) const;
  Integer ClusterEnd(Integer Column) const;
  // Per column and one past the end: its cluster's left edge in pixels
  // from the line's start. What the measured layout calls edges.
  const std::vector<Integer>& Edges() const { return FEdges; }
  // Column's place in pixels from the line's start; past the end one cell
  // per column, as blanks stand on the grid.
  Integer X(Integer Column) const;
  // The column a point X pixels from the line's start puts the caret on:
  // the cluster hit, or the one after it when Round and X lies in its right
  // half; past the end one column per cell.
  Integer ColumnAt(Integer X, bool Round) const;
  // Per column: which columns begin a cluster (as CharacterStarts gives
  // characters), for word wrap.
  const std::vector<bool>& StartFlags() const { return FStarts; }

  // Draws the columns [From, To) in the font selected on Dc, with From's
  // left edge at X and the font's top at Y, clipped to Clip: one shaped
  // call, each cluster centred in its cells. A cluster that From or To cuts
  // (a colour changes inside it) is drawn whole, and the clip keeps the
  // part that falls in [From, To): never a mark alone. A letter draws the
  // marks another run carries for it; those marks' own columns draw
  // nothing. Marks the shaper sets above the row's top (Clip's) come down
  // into it, whole. Only the glyphs are drawn. On the grid, Cells places
  // and narrows the fitted clusters as it does the characters of other
  // lines (centred in the cells without it).
  void Draw(HDC Dc, Integer X, Integer Y, const TRect& Clip, Integer From, Integer To,
            TGlyphCells* Cells = nullptr) const;

  // Whether a line with these bytes may need the layout at all: the quick
  // look that lets lines of plain ASCII skip everything else.
  static bool MayNeed(const AnsiString& Text);
  // Whether a run in a font of this code page may hold clusters.
  static bool MayHoldClusters(UINT CodePage);

private:
  // The marks carried by the cluster that ends at Column, as characters;
  // none when no carried marks begin there.
  WideString CarriedMarks(Integer Column) const;

  AnsiString FText;               // as drawn
  std::vector<Integer> FEdges;    // per column + 1
  std::vector<bool> FStarts;      // per column
  std::vector<Integer> FAdvance;  // per column: the shaped width of the cluster it begins
  std::vector<Integer> FFitCells; // per column: the cells the cluster it begins is fitted into; 0: as shaped
  std::vector<bool> FCarried;     // per column: it begins a run of marks carried by the cluster before
  std::map<Integer, WideString> FMarks;  // by the column of such a run: its marks as characters
  Integer FCellWidth = 1;
  bool FNeeded = false;
};
