// BidiLine.h — how the editor shows a line that holds right-to-left text
// (Arabic, Hebrew) or belongs to a right-to-left paragraph: the line's
// embedding levels from the bidirectional algorithm (FriBidi), and for each
// of its rows the pieces in visual order, each one direction and one
// stretch of fonts that draw alike, drawn as one shaped call so that the
// text layer joins and orders its letters. The cell grid of simple text cannot hold such a row: its
// characters take the widths the shaped text gives them.
//
// Columns are the bytes of the line's display text, as everywhere in the
// editor; a character of several bytes (UTF-8, a double-byte code page)
// keeps its columns together. Fonts are borrowed.
#pragma once
#include <vector>
#include "platform/gdi/Gdi.h"

// A stretch of the line's columns [From, To) in one font.
struct TBidiFontRun {
  Integer From = 0, To = 0;
  HFONT Font = nullptr;
};

// A line's paragraph direction: the one its document stated, or none (a
// plain-text document, lines typed outside a document's paragraphs), when
// the line's first strong character decides.
enum class TLineDirection { Unstated, LeftToRight, RightToLeft };

// Whether text in the two fonts is drawn alike: they differ at most in the
// charset (neither a symbol one), which only says how their bytes read.
// Such runs are one stretch of text to the shaper.
bool FontsDrawAlike(HFONT A, HFONT B);

// The ascent and descent (pixels) of the face the text layer draws the
// words of Letter's script with in Font, measured on Dc: Font's own when it
// has the letter, else the installed face it falls back to, whose marks and
// dots may reach far past Font's own extent. A row holding such words must
// be as tall, or their dots below and marks above are cut off.
TSize DrawingExtent(HDC Dc, HFONT Font, char32_t Letter);

class TBidiLine {
public:
  // Text is the line as it is drawn; Runs cover it in order.
  TBidiLine(const AnsiString& Text, const std::vector<TBidiFontRun>& Runs, TLineDirection Direction);

  // Whether the line needs this layout: it runs right to left or holds a
  // character that does. Otherwise the grid draws it as before.
  bool Needed() const { return FNeeded; }
  // The line reads right to left: its document said so, or, with no
  // stated direction, its first strong letter is right to left.
  bool BaseRightToLeft() const { return FBaseRightToLeft; }
  Byte Level(Integer Column) const { return FLevels[size_t(Column)]; }
  Byte BaseLevel() const { return FBaseLevel; }
  // Whitespace (and marks without direction): at a row's end it takes the
  // paragraph's level.
  bool White(Integer Column) const { return !FWhite.empty() && FWhite[size_t(Column)]; }
  // The first column of the character that holds Column, and the column
  // after that character.
  Integer CharStart(Integer Column) const;
  Integer CharEnd(Integer Column) const;
  const AnsiString& Text() const { return FText; }
  const std::vector<TBidiFontRun>& Runs() const { return FRuns; }
  // Runs joined where their fonts draw alike (a Persian yeh or a Pashto
  // letter that the Arabic code page lacks sits in a UTF-8 run of its own
  // between Arabic runs): each is shaped as one piece, in its first run's
  // font, so its letters join across the code pages.
  const std::vector<TBidiFontRun>& ShapeRuns() const { return FShapeRuns; }

  // The columns [From, To) (whole characters inside one shape run) as the
  // text calls read them, each run's bytes in its own font's code page;
  // and in Extents, per column, the advance from From to its character's
  // end with the text shaped as one string in Font (the shape run's), and
  // in Width the whole string's. Font is left selected on Dc.
  WideString Measure(HDC Dc, HFONT Font, Integer From, Integer To, std::vector<Integer>& Extents,
                     Integer& Width) const;

  // Whether a line with these bytes may need the layout at all: a quick
  // look that lets lines of plain ASCII skip everything else.
  static bool MayNeed(const AnsiString& Text, bool RightToLeft);

private:
  AnsiString FText;
  std::vector<TBidiFontRun> FRuns;
  std::vector<TBidiFontRun> FShapeRuns;
  std::vector<Byte> FLevels;     // per column
  std::vector<bool> FStarts;     // per column: a character begins there
  std::vector<bool> FWhite;      // per column, when Needed
  Byte FBaseLevel = 0;
  bool FBaseRightToLeft = false;
  bool FNeeded = false;
};

// One piece of a row: columns [From, To) of one shape run in one
// direction, drawn from Left (pixels from the row's left end) as one call
// of Text in Font.
struct TBidiPiece {
  Integer From = 0, To = 0;
  HFONT Font = nullptr;
  WideString Text;
  bool RightToLeft = false;
  Integer Left = 0, Width = 0;
  std::vector<Integer> Extents;  // per column of the piece: the logical advance up to its character's end
};

// The visual layout of the columns [From, To) of a line (one row).
class TBidiRow {
public:
  // Measured on Dc (any device context of the screen's resolution; its
  // font is restored). LastRow: To is the line's end.
  TBidiRow(HDC Dc, const TBidiLine& Line, Integer From, Integer To, bool LastRow);

  const std::vector<TBidiPiece>& Pieces() const { return FPieces; }
  Integer Width() const { return FWidth; }
  Integer From() const { return FFrom; }
  Integer To() const { return FTo; }

  // The pixels [Left, Right) of the character at Column (From <= Column < To).
  struct TSpan {
    Integer Left = 0, Right = 0;
  };
  TSpan CharSpan(Integer Column) const;
  // Where the caret before the character at Column stands: on its leading
  // edge (the right one of a right-to-left character). Past the row's end
  // it stands at the end side of the row, further by Blank per column in a
  // left-to-right line.
  Integer CaretX(Integer Column, Integer Blank) const;
  // The column a point at X puts the caret on; Round takes the nearer
  // edge of the character hit, in its direction.
  Integer ColumnAt(Integer X, bool Round, Integer Blank) const;

private:
  const TBidiLine& FLine;
  std::vector<TBidiPiece> FPieces;  // visual order, left to right
  Integer FFrom = 0, FTo = 0, FWidth = 0;
  bool FLastRow = true;
  const TBidiPiece* PieceOf(Integer Column) const;
};
