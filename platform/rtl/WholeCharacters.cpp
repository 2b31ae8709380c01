// WholeCharacters.cpp — piece ends that part no character.
#include "platform/rtl/WholeCharacters.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

std::size_t WholeCodePointsEnd(std::u16string_view S, std::size_t Cut) {
  Cut = std::min(Cut, S.size());
  return Cut > 0 && IsSurrogatePairAt(S, Cut - 1) ? Cut - 1 : Cut;
}

std::size_t WholeAnsiCharactersEnd(std::string_view S, std::size_t Cut, UINT CodePage) {
  Cut = std::min(Cut, S.size());
  // A trail byte can look like a lead byte, so characters are counted from
  // the start.
  std::size_t At = 0;
  while (At < Cut) {
    const std::size_t Next = At + (IsDBCSLeadByteEx(CodePage, BYTE(S[At])) && At + 1 < S.size() ? 2 : 1);
    if (Next > Cut) break;
    At = Next;
  }
  return At;
}
