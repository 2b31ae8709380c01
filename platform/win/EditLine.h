// EditLine.h — where the characters of one line of an edit control are
// drawn, measured with the text calls that draw them.
//
// The edit control draws a line as pieces of text (the parts between its
// tabs), each with one text output, so each piece is shaped whole: its
// characters take the faces that draw them, Arabic joins, and right-to-left
// runs are ordered as they are drawn. The caret, the selection and clicks
// must go where those characters are, so they are found from the same
// shaped pieces, not from character widths added up one by one.
#pragma once
#include <cstddef>
#include <vector>
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

// One text output of a line: its characters and where it starts, from the
// line's start. Units[i] is the first UTF-16 unit of the line's byte
// FirstByte + i, or -1 for a byte that continues the character before it.
// Advances, when given, hold each unit's advance: a piece of plain ASCII
// text, which the text calls draw unshaped, is measured from the font's
// cached widths without shaping it again.
struct TDrawnPiece {
  WideString Text;
  int X = 0;
  std::size_t FirstByte = 0;
  std::vector<int> Units;
  std::vector<int> Advances;
};

class TDrawnLine {
public:
  // Measures Pieces on Dc (its font selected) for a line of Bytes bytes.
  TDrawnLine(HDC Dc, std::vector<TDrawnPiece> Pieces, std::size_t Bytes, int Width);

  const std::vector<TDrawnPiece>& Pieces() const { return FPieces; }
  // The drawn line's width.
  int Width() const { return FWidth; }
  // X of a caret before byte Column (0 .. Bytes): beside the character
  // before it, on the side where that character's reading ends (its right,
  // or its left when it reads right to left); at the start, beside the
  // first character on the side where its reading starts.
  int CaretX(std::size_t Column) const;
  // The caret column nearest to X (byte columns that start a character).
  std::size_t ColumnAt(int X) const;
  // The span [Left, Right) that draws byte Column's character; empty for a
  // continuing byte or a character drawn with no width.
  void Span(std::size_t Column, int& Left, int& Right) const;

private:
  struct TSpan {
    int Left = 0, Right = 0;
    bool Starts = false;       // the byte starts a character
    bool RightToLeft = false;  // the character reads right to left
  };
  std::vector<TDrawnPiece> FPieces;
  std::vector<TSpan> FSpans;  // one per byte
  int FWidth = 0;
};

// Whether C belongs to a script written right to left (Hebrew, Arabic,
// Syriac, Thaana, N'Ko and their presentation forms).
bool IsRightToLeftChar(char16_t C);
