// EngineBasics.h — what every engine and writer shares below the engine
// itself: the screen resolution, measurement units and their factors, the
// engine exceptions with their texts, rounding, and the small text helpers
// used by the layout and the writers.
#pragma once
#include <memory>
#include <vector>
#include <cmath>
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Saturate.h"
#include "platform/rtl/SymbolFaces.h"

// Pixels per inch of the screen (P) and pixels per point (S = P / 72). Read
// once from the display device and fixed for the process.
Integer gtScreenPPI();
double gtScreenPPP();

enum TgtUnitType : Byte { muPixels, muInches, muMM, muPoints, muTwips };

// Pixels per unit at the screen resolution; an unknown unit gives 1.0.
double UnitFactor(TgtUnitType Unit);

// Nearest integer, halves to the even neighbour (the conversions of the
// engines round this way throughout). RoundInt meets coordinates read from
// files: beyond int's range it stops at the edge, NaN gives 0.
inline Int64 RoundHalfEven(double V) { return static_cast<Int64>(std::nearbyint(V)); }
inline Integer RoundInt(double V) { return SatRound(V); }

double PixelsToPoints(double X);
double PointsToPixels(double X);

SX_DECLARE_EXCEPTION(EFileCreateError, Exception);
SX_DECLARE_EXCEPTION(EInvalidPageNumber, Exception);
SX_DECLARE_EXCEPTION(EInvalidEngineState, Exception);
SX_DECLARE_EXCEPTION(EUnsupportedGraphics, Exception);

extern const char* const SFileCreateError;
extern const char* const SInvalidPageNumber;
extern const char* const SInvalidEngineState;
extern const char* const SUnsupportedGraphics;
// SFileCreateError followed by what went wrong: the file's name and the
// system's reason (Cause, as the failed file operation worded it).
AnsiString FileCreateErrorText(const AnsiString& Cause);

// Pen-style names and the charset/code-page table of the writers.
extern const char* const gtPenStyleNames[7];
struct TgtCharsetEntry { const char* Name; UINT CodePage; };
extern const TgtCharsetEntry gtCharsetTable[14];

// Width and height of a text in pixels on the screen with the font.
TSize GetTextSize(const WideString& Text, TFont* Font);
TSize GetTextSizeA(const AnsiString& Text, TFont* Font);
// Where in Text (UTF-16 indexes, a surrogate pair counted at its first
// half) the text calls draw the font's missing glyph, no installed face
// having the character; and that glyph's box from the pen position on the
// baseline and its advance, in pixels on the screen (see MissingCharacters).
struct TgtMissingGlyphs {
  std::vector<std::size_t> At;
  TRect Box;
  Integer Advance = 0;
};
TgtMissingGlyphs FindMissingGlyphs(const WideString& Text, TFont* Font);

// The face a font draws with, realized upright at an em of Em pixels: what
// the vector writers shape text in, so that advances and offsets come in
// Em-ths of the em whatever the font's size. Null for a font without a handle.
class TFontInstance;
std::shared_ptr<TFontInstance> FontInstanceAtEm(TFont* Font, int Em);

// Text in a symbol face the font layer draws through its table (one this
// system lacks: Wingdings, Webdings ...) becomes the characters its codes
// stand for, and Font the text face that draws them, as the page shows
// them: a reader of the file then draws and reads those characters. True
// when it did. Symbol only WithSymbol: a PDF names the standard font.
bool SymbolFaceAsText(TFont& Font, WideString& Text, bool WithSymbol);
// The first half of it: the table Font's codes are drawn through, Font then
// the text face that draws them; TSymbolFace::None, Font untouched, when
// there is none (the face is installed, or is no symbol face).
TSymbolFace SymbolFaceDrawnAsText(TFont& Font, bool WithSymbol);

// The text's first letter belongs to a right-to-left script (Hebrew,
// Arabic and their neighbours): the direction a reader takes it in when
// nothing else says. Digits, blanks and punctuation decide nothing.
bool FirstLetterIsRightToLeft(const WideString& Text);

WideString ReverseCharacters(const WideString& Text);
// Spreads a line to Width by adding blanks between words (between the
// characters of a line that has no gap).
WideString JustifyLine(const WideString& Text, TFont* Font, double Width);
WideString ExtractAfterLastBackslash(const WideString& Text);
WideString TrimTrailingCRLF(const WideString& Text);
// 1-based end of a file path (see the link detection), 0 when none.
Integer FindPathEnd(const WideString& Text);
