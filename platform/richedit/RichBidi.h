// RichBidi.h — the bidirectional order of a rich-edit paragraph, for layout:
// the embedding level of each character (FriBidi's resolution of the
// Unicode bidirectional algorithm) and the visual order of a line's pieces.
// A paragraph of left-to-right text alone never needs it (NeedsBidi), so
// such paragraphs keep their plain left-to-right layout.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

// Whether a paragraph must be resolved: it runs right to left, or holds a
// right-to-left character or an explicit direction mark.
bool RichNeedsBidi(std::u16string_view Text, bool RightToLeft);

// The level of every UTF-16 unit of a paragraph's text (even: left to
// right, odd: right to left), with base direction RightToLeft (level 1)
// or left to right (level 0): the Unicode bidirectional algorithm with its
// bracket pairs (rule N0). Runs a document marks right to left (\rtlch)
// take no part: their letters are right to left by themselves, and a
// neutral between them and left-to-right text takes the paragraph's
// direction, as other readers of such documents order them.
// A low surrogate shares its high surrogate's level. Each line between
// line breaks (VT, FF) is resolved on its own, as a paragraph of its own
// would be; the breaks take the base level.
std::vector<Byte> RichBidiLevels(std::u16string_view Text, bool RightToLeft);

// Rule L1 on one displayed line's levels: tabs and line ends, and the blanks
// before a tab or the line's end, take the paragraph's base level, so the
// pieces between tabs keep their places and trailing blanks stay at the
// line's end side. Levels holds one entry per unit of Line.
void RichResetLineEnds(std::u16string_view Line, bool RightToLeft, Byte* Levels);

// The visual order, left to right, of pieces of one line given in logical
// order with their levels (rule L2: from the highest level down to the
// lowest odd one, every run at that level or higher is reversed).
std::vector<std::size_t> RichVisualOrder(const std::vector<Byte>& Levels);
