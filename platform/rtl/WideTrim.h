// WideTrim.h — Trim for a text of characters: the blanks and control
// characters (everything up to ' ') go from both ends, as Trim strips the
// bytes of an ANSI text.
#pragma once
#include "platform/rtl/Types.h"

WideString WideTrim(const WideString& S);
