// TextChecks.h — what a run of bytes is, before it is read as text: the one
// place that tells UTF-8 and plain ASCII apart from code-page bytes.
#pragma once
#include <string_view>

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF; a sequence cut off at the end is not).
bool IsValidUtf8(std::string_view Bytes);
// Whether every byte is 7-bit ASCII: the same text in any code page and UTF-8.
bool IsAscii(std::string_view Bytes);
