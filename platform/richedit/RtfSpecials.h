// RtfSpecials.h — what RTF's special characters mean, for every reader of
// RTF here: the rich edit's (RtfReader.h) and the editor's importer. Both
// take these rules from this one place, so that a document reads alike
// whichever road it takes. What "\*" does is the grammar's (RtfGrammar.h).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The character a control word stands for ("emdash", "bullet", "lquote" …),
// as LibreOffice and Word read it; 0 for a word that stands for none.
// Narrow: the character where a reader keeps a run to one code page (the
// editor's runs): a blank of another width, or a no-break space, is a blank
// there, and direction marks are left out.
char16_t RtfWordCharacter(std::string_view Name, bool Narrow = false);

// A control symbol's character ("\~" a no-break space, "\_" a non-breaking
// hyphen); 0 for one that stands for none: the optional hyphen "\-" shows
// only where a line breaks at it, and no reader here breaks a line there.
// Narrow as for words.
char16_t RtfSymbolCharacter(char Symbol, bool Narrow = false);

// The escaped line end at the start of Rtf: "\'0d" or "\'0a" (any case of
// the digits) is a line break, each of them, so "\'0d\'0a" together breaks
// twice and leaves an empty line between. Its length in bytes; 0 when Rtf
// starts with none.
std::size_t RtfEscapedLineEnd(std::string_view Rtf);

// What "\chpgn" shows in the text, read where the page is known only from
// the page breaks ("\page") before it: 1 on the first page, and one more
// after each of those breaks.
std::string RtfPageNumberText(int PageBreaksBefore);
