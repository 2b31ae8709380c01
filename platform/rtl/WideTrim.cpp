/*
 * Strips a wide text from the end first, then the start; an all-blank text leaves End at 0 and
 * gives an empty result.
 */
#include "platform/rtl/WideTrim.h"

WideString WideTrim(const WideString& S) {
  const auto Blank = [](char16_t C) { return C <= u' '; };
  std::size_t End = S.size();
  while (End > 0 && Blank(S[End - 1])) --End;
  std::size_t Lead = 0;
  while (Lead < End && Blank(S[Lead])) ++Lead;
  return S.substr(Lead, End - Lead);
}
