// SymbolCodes.h — the Symbol font's codes of Unicode characters, for text a
// writer gives in a symbol-charset face that only draws byte codes.
#pragma once
#include "platform/rtl/Types.h"

// The Symbol font's code (0x21-0xFF) of a Unicode character past Latin-1
// (the bullet U+2022 is 0xB7); 0 when Symbol has none.
BYTE SymbolFontCode(char16_t C);
