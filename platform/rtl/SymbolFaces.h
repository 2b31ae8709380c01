// SymbolFaces.h — what the codes of the common symbol fonts stand for:
// Symbol, Wingdings, Wingdings 2 and 3 and Webdings, each code 0x20-0xFF
// as the Unicode character a reader of the document sees. The font layer
// draws the codes of such a face the system lacks through these tables,
// and writers give readers the characters. Symbol and Wingdings are mapped
// whole; the others only where a code has a clear Unicode equivalent (the
// rest stays the missing glyph).
#pragma once
#include <string>
#include <string_view>

#include "platform/rtl/Types.h"

enum class TSymbolFace : Byte { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings };

// The face of that name (any case) that has a table here; None otherwise.
TSymbolFace SymbolFaceOf(std::u16string_view Name);
TSymbolFace SymbolFaceOf(std::string_view Name);

// The character code Code of Face stands for: the code as a byte
// (0x20-0xFF) or in the symbol area (U+F020-U+F0FF), as documents give a
// symbol font's text. 0 when the face has nothing there or has no table,
// and for anything that is no code.
char32_t SymbolFaceCharacter(TSymbolFace Face, char32_t Code);

// Text of Face with every code that stands for a character replaced by
// it (a character beyond the basic plane as its surrogate pair); anything
// else is kept as it is.
std::u16string SymbolFaceText(TSymbolFace Face, std::u16string_view Text);
