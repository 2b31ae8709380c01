// SqueezedText.h — a reader's text without its blanks of any width and its
// line ends: readers break lines and space words where the layout does (a
// bullet and its text are apart by a tab's width, a superscript mark may
// stand on a line of its own in a PDF's text).
#pragma once
#include <string>

#include "platform/rtl/CodePages.h"

namespace sxtest {

inline std::string Squeezed(const std::string& Utf8) {
  const WideString W = UTF8Decode(Utf8);
  WideString Out;
  for (char16_t C : W)
    if (C > 0x20 && C != 0xA0 && !(C >= 0x2000 && C <= 0x200B) && C != 0xFEFF) Out += C;
  return UTF8Encode(Out);
}

}  // namespace sxtest
