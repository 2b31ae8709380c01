// LineWords.h — the words of one line as word steps and a double click see
// them: runs of characters between delimiters and, in a line with
// characters past ASCII, runs of one kind where a script is written without
// blanks (Japanese, Chinese, Thai: WordKinds.h). Columns are the display
// columns of the line's expanded text; the bytes of one character share its
// character's verdict, so a trail byte never reads as a delimiter.
#pragma once
#include <vector>
#include "platform/rtl/Types.h"

class TCustomMemoSource;

class TLineWords {
public:
  // Text is the line's expanded text, borrowed.
  TLineWords(TCustomMemoSource& Source, Integer Line, const AnsiString& Text);
  // 0-based columns inside the text.
  bool Delimiter(Integer Column) const;
  // Whether two columns of word characters may belong to one word.
  bool SameWord(Integer A, Integer B) const;

private:
  const TCustomMemoSource& FSource;
  const AnsiString& FText;
  // Per column: 0 for a delimiter, else 1 + its character's word kind;
  // empty for a line of ASCII.
  std::vector<Byte> FClasses;
};
