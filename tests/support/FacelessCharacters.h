// FacelessCharacters.h — characters that no installed face has, found at
// run time by asking fontconfig's own lister, so that tests of the missing
// glyph do not depend on which fonts a machine happens to lack.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include "platform/rtl/Utf16.h"
#include "support/TestFiles.h"

namespace sxtest {

// The first of Candidates other than Besides that no installed face covers
// (fc-list lists no face for it), or 0 when each has one.
inline char32_t FacelessCharacter(std::initializer_list<char32_t> Candidates, char32_t Besides = 0) {
  for (char32_t Ch : Candidates) {
    if (Ch == Besides) continue;
    char Pattern[32];
    std::snprintf(Pattern, sizeof Pattern, ":charset=%x", unsigned(Ch));
    int Status = -1;
    const std::string Faces = RunCommand("fc-list " + ShellQuote(Pattern) + " family", &Status, 30);
    if (Status == 0 && Faces.find_first_not_of(" \r\n") == std::string::npos) return Ch;
  }
  return 0;
}

// Ideographs of CJK extension B (beyond the basic plane), emoji and
// extension A ideographs the packaged CJK and emoji faces leave out.
inline char32_t FacelessIdeograph(char32_t Besides = 0) {
  return FacelessCharacter({0x22D5E, 0x23012, 0x2A6D6, 0x2B740}, Besides);
}
inline char32_t FacelessEmoji() { return FacelessCharacter({0x1F4A9, 0x1FAE8, 0x1F9CC, 0x1F6F8}); }
inline char32_t FacelessExtensionA() { return FacelessCharacter({0x3400, 0x4DB5, 0x3B4E}); }

// Ch as RTF's \u control words: one for each UTF-16 unit, as signed 16-bit
// numbers, each followed by the "?" a reader without Unicode shows.
inline std::string RtfUnicode(char32_t Ch) {
  std::string S;
  for (char16_t U : CodePointToUtf16(Ch)) S += "\\u" + std::to_string(int(short(U))) + "?";
  return S;
}

}  // namespace sxtest
