// CharLines.h — the memo source's lines as characters, for searching text
// that the ANSI code page lacks. Each line's bytes are read through the code
// pages of their styles' charsets (a Cyrillic run as 1251, a UTF-8 run as
// UTF-8 …) and handed out as UTF-8, optionally folded to upper case, so the
// byte searches of LineSearch.h find characters whatever run holds them.
// Columns map both ways between that UTF-8 text and the line as the source
// shows it (its display columns, one per byte of the stored text).
#pragma once
#include <functional>
#include <vector>
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"

class TCharLines : public TStrings {
public:
  // Styles (Line) gives the style byte of each byte of Lines' line (missing
  // bytes count as style 0); CharsetOf (Style) the charset a style's bytes
  // are text of. Lines is borrowed.
  TCharLines(TStrings* Lines, std::function<AnsiString(Integer Line)> Styles,
             std::function<Byte(Byte Style)> CharsetOf, bool FoldCase);
  Integer GetCount() const override;
  void Insert(Integer, const AnsiString&) override {}
  void Delete(Integer) override {}
  void Clear() override {}

  // The display column (0-based) of the character that holds byte Pos
  // (0-based) of line Line's UTF-8 text; the line's length for its end.
  Integer ToColumn(Integer Line, Integer Pos) const;
  // The display column right after the character that holds byte Pos - 1:
  // the end of a match that ends at Pos, widened to a whole character.
  Integer ToColumnAfter(Integer Line, Integer Pos) const;
  // The UTF-8 byte (0-based) where the first character at or right of
  // display column Column starts; the text's length past its last one.
  Integer ToUtf8(Integer Line, Integer Column) const;
  // The same for the character that holds Column (the one before it when
  // Column is inside a character): a backward search's start.
  Integer ToUtf8Holding(Integer Line, Integer Column) const;

protected:
  AnsiString Get(Integer Index) const override;

private:
  struct TLine {
    Integer Index = -1;
    AnsiString Utf8;
    std::vector<Integer> Columns;  // per UTF-8 byte: its character's first column
    Integer Length = 0;           // display columns
  };
  const TLine& Read(Integer Line) const;

  TStrings* FLines;
  std::function<AnsiString(Integer)> FStyles;
  std::function<Byte(Byte)> FCharsetOf;
  bool FFoldCase;
  mutable TLine FLast;
};

// The characters of one line's bytes Text (one style byte each in Styles),
// with, for each display column, where its character's characters begin in
// the result (Starts has Text.size() + 1 entries; bytes inside a character
// share its start).
WideString LineCharacters(std::string_view Text, std::string_view Styles,
                          const std::function<Byte(Byte Style)>& CharsetOf, std::vector<Integer>* Starts = nullptr);
