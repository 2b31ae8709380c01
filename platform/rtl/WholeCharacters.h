// WholeCharacters.h — where a piece of text cut after so many units may end
// without parting one character: a line broken inside a long word keeps a
// surrogate pair, or a lead byte and its trail byte, on one line.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/rtl/CodePages.h"

// Cut, or one unit before when the piece would end between a surrogate
// pair's halves. A lone surrogate is a character of its own.
std::size_t WholeCodePointsEnd(std::u16string_view S, std::size_t Cut);

// Cut, or the start of the character that holds byte Cut - 1 when that is
// the lead byte of a double-byte character in CodePage.
std::size_t WholeAnsiCharactersEnd(std::string_view S, std::size_t Cut, UINT CodePage = CP_ACP);
