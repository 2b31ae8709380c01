// SheetText.h — the character sets the sheet formats carry their text in,
// and the count of characters a file could not carry.
//
// A workbook names one Windows ANSI code page for all its strings; the
// chooser picks one that carries every character the sheets hold. A WK1
// file's labels are LMBCS, Lotus's multi-byte set: code page 850 for the
// single bytes, the Unicode group for the rest of the basic plane (but the
// private-use area, which its readers drop). A WB1
// notebook names no code page anywhere: its labels are Latin-1, as gnumeric
// reads them (LibreOffice reads them as code page 437, and no reader
// takes a code page for them from the file).
// A character a format cannot carry becomes "?" and is counted; so does a
// private-use one (a symbol font's glyph code), whose meaning no reader
// shares, and so does each character a label's length limit cuts off.
#pragma once
#include <vector>

#include "platform/rtl/Types.h"

// Notes the characters of a workbook's strings and chooses its code page.
class TSheetCodePageChooser {
public:
  TSheetCodePageChooser();
  void Clear();
  void AddText(const WideString& Text);
  // A font's character set names the code page its writer meant; it is
  // tried before the fixed list.
  void AddCharset(Byte Charset);
  // The system's code page when it carries every character noted, else
  // the first hinted or listed Windows code page (1250–1258, 874, 932,
  // 936, 949, 950) that does; where none does, the one that carries the
  // most of them (the system's when none carries more).
  UINT Choose() const;

private:
  std::vector<Integer> FSeen;   // how often, by UTF-16 unit past ASCII
  bool FAnySeen = false;
  std::vector<UINT> FHints;
};

// Text with what CodePage lacks written as it carries it: the non-breaking
// hyphen as "-", a precomposed letter as its base letter and combining mark
// (Vietnamese in 1258). Other characters stay as they are.
WideString CarriableText(const WideString& Text, UINT CodePage);

// The characters of Text in CodePage; each one it lacks becomes "?" and
// adds one to Replaced (a surrogate pair is one character).
AnsiString EncodeCounting(const WideString& Text, UINT CodePage, Integer& Replaced);
// The same, at most MaxBytes of it, cut between whole characters; each
// character cut off adds one to Cut when it is given, else to Replaced
// (once, replaced or not).
AnsiString EncodeCountingWithin(const WideString& Text, UINT CodePage, std::size_t MaxBytes, Integer& Replaced,
                                Integer* Cut = nullptr);
// A WK1 label's LMBCS bytes, at most MaxBytes of them (whole characters);
// private-use characters count as replaced, characters left over as cut
// (as replaced without Cut).
AnsiString EncodeLotusLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced, Integer* Cut = nullptr);
// A WB1 label's Latin-1 bytes, at most MaxBytes of them; characters left
// over count as cut (as replaced without Cut).
AnsiString EncodeQuattroLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced, Integer* Cut = nullptr);

// What the user is told: "" for none, else how many characters of the
// format (an extension such as "WK1") were replaced with "?", and how many
// were cut off because a cell holds no more.
AnsiString UncarriedCharsWarning(Integer Replaced, Integer Cut, const AnsiString& FormatName);
inline AnsiString UncarriedCharsWarning(Integer Replaced, const AnsiString& FormatName) {
  return UncarriedCharsWarning(Replaced, 0, FormatName);
}
// What the user is told of the lines a sheet could not hold: "3 lines did
// not fit on the WK1 sheet and were left out."; "" for none.
AnsiString UnheldLinesWarning(Integer Lines, const AnsiString& FormatName);
