/*
 * Inverts the Symbol font's code table once, on first use; where two codes give the same
 * character, the lower code is kept.
 */
#include "platform/richedit/SymbolCodes.h"

#include <unordered_map>

#include "platform/gdi/FontEngine.h"

BYTE SymbolFontCode(char16_t C) {
  static const std::unordered_map<char16_t, BYTE> Codes = [] {
    std::unordered_map<char16_t, BYTE> M;
    for (int Code = 0x21; Code <= 0xFF; ++Code)
      if (const char16_t U = SymbolCodeToUnicode(BYTE(Code)); U > 0xFF) M.emplace(U, BYTE(Code));
    return M;
  }();
  const auto It = Codes.find(C);
  return It != Codes.end() ? It->second : 0;
}
