// RtfGrammar.h — what RTF's groups and control words are, decided once for
// both RTF readers (the editor's importer and the rich edit), as
// RtfCharacters.h decides their characters:
//
// - the tokens (RtfReadControl, TRtfTokenizer), "\bin" and its data among
//   them;
// - the one table of control words with their kinds (RtfWordInfo): which
//   words name a destination, and whether a destination's text is shown
//   where it stands, skipped, or read into a part that a reader places
//   itself (a field's instruction, a text box, "\upr"'s "\ud");
// - what "\*" does to the word after it (RtfStarredWord);
// - the "\uc" fallback after a "\uN" (TRtfFallback);
// - a group's end, for skipping it (RtfSkipGroup, RtfGroupEnd).
//
// A destination's word names its group wherever it stands in the group:
// a blank, a line end or a stray "*" before it changes nothing but that
// blank or star, which is text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/Types.h"

// One piece of RTF: a brace, a control word with its parameter, a control
// symbol, an escaped byte ("\'hh") or a run of text.
struct TRtfToken {
  enum TKind : Byte { End, Open, Close, Word, Symbol, Hex, Text };
  TKind Kind = End;
  std::string_view Name;  // a word's (without its backslash, at most 32 letters); a symbol's character
  bool HasParam = false;  // a word's parameter, or a hex escape's digits, were given
  Int64 Param = 0;        // a word's parameter (clamped to 32 bits), a hex escape's byte
  std::string_view Data;  // "\binN": its N bytes of data (fewer where the text ends)
};

// The control at Text[Pos] (a backslash): a word, with its parameter and
// the blank that ends it (and a "\bin"'s data), a symbol or a hex escape.
// Pos moves past it. End when the backslash is the text's last byte.
TRtfToken RtfReadControl(std::string_view Text, std::size_t& Pos);

// Tokens one after another. Text runs stop at braces, backslashes and line
// ends; each line-end byte is a text token of its own.
class TRtfTokenizer {
public:
  TRtfTokenizer(std::string_view Text, std::size_t Pos) : FText(Text), FPos(Pos < Text.size() ? Pos : Text.size()) {}
  std::size_t Pos() const { return FPos; }
  TRtfToken Next();

private:
  std::string_view FText;
  std::size_t FPos;
};

// What a control word is.
enum class TRtfWordKind : Byte {
  Unknown,      // no word of RTF's
  Destination,  // names the group it stands in
  Flag,         // sets something; a parameter means nothing
  Toggle,       // on, or off with a parameter 0
  Value,        // takes its parameter
  Symbol,       // stands for a character or a break
};

// What a destination's text is.
enum class TRtfGroupText : Byte {
  Shown,    // the document's text, where it stands (a field's result, "\result", "\ud", a list item's text)
  Skipped,  // no text of the document (tables, headers, notes, information, picture data)
  Part,     // read into a part that the reader places itself: a field's instruction (shown when
            // the field has no result), a text box (after the paragraph that anchors its shape),
            // "\upr" (its "\ud" is shown); a reader that takes no such part skips it
};

struct TRtfWordInfo {
  TRtfWordKind Kind = TRtfWordKind::Unknown;
  TRtfGroupText Text = TRtfGroupText::Shown;  // a destination's
  std::uint16_t Index = 0;                    // the word's place in the table, below RtfWordCount
  bool Destination() const { return Kind == TRtfWordKind::Destination; }
};

// Name is a word without its backslash and parameter.
TRtfWordInfo RtfWordInfo(std::string_view Name);
// The table's words, by Index.
std::size_t RtfWordCount();
std::string_view RtfWordName(std::size_t Index);

// What "\*" does to the control word after it.
enum class TRtfStarred : unsigned char {
  Destination,  // the word names a destination: the reader opens or skips it as it would unstarred
  Word,         // a known word that names none ("\cs" in the text): the star is ignored, the word applies
  SkipGroup,    // a word RTF does not know: the rest of its group is skipped
};
TRtfStarred RtfStarredWord(std::string_view Name);
TRtfStarred RtfStarredWord(const TRtfWordInfo& Word);

// The fallback of a "\uN" for readers without Unicode: "\ucN" pieces after
// it, each a text byte, a "\'hh", a control word or symbol, or "\bin" with
// its data. A brace ends it. A "\u" low surrogate right after a "\u" high
// surrogate is its pair, never its fallback. A count beyond MaxFallback
// counts as MaxFallback.
class TRtfFallback {
public:
  static constexpr Int64 MaxFallback = 16;
  // A "\uN" has been read, with the "\ucCount" in force.
  void Unicode(Int64 Count, Int64 N);
  bool Active() const { return FLeft > 0; }
  // Whether the control word (Name without its backslash) is fallback,
  // to be passed over.
  bool TakeWord(std::string_view Name, bool HasParam, Int64 Param);
  // Whether a hex escape ("\'hh"), or a byte of text taken one at a time,
  // is fallback.
  bool TakeOne();
  // Whether the control symbol "\C" is fallback; "\*" never is, as it
  // only marks the word after it.
  bool TakeSymbol(char C) { return C != '*' && TakeOne(); }
  // How many of Bytes bytes of text are fallback: the first ones.
  std::size_t TakeText(std::size_t Bytes);
  // A brace.
  void End() { FLeft = 0; }

private:
  Int64 FLeft = 0;
  bool FAfterHigh = false;  // the "\u" was a high surrogate
};

// The group that Pos lies inside (its opening brace already passed): the
// position just past the brace that closes it, and whether one does
// (else End is Text's size). Escaped braces and "\binN" data are no braces.
struct TRtfGroupSpan {
  std::size_t End = 0;
  bool Closed = false;
};
TRtfGroupSpan RtfSkipGroup(std::string_view Text, std::size_t Pos);
inline std::size_t RtfGroupEnd(std::string_view Text, std::size_t Pos) { return RtfSkipGroup(Text, Pos).End; }
