// SymbolFacesDocument.h — a document of symbol-face codes as Word writes
// them: a SYMBOL field in Wingdings (74, the smiley), list bullets in
// Symbol (the dot, B7) and Wingdings (the square A7 and the check mark FC),
// and a run of Wingdings ("J", the smiley again). Readers of any output
// should find the characters they stand for: ☺ • ▪ ✓.
#pragma once
#include <string>

namespace sxtest {

inline std::string SymbolFacesDocument() {
  auto Bullet = [](const char* Font, const char* Code, const char* Text) {
    return std::string("{\\pntext\\") + Font + "\\'" + Code + "\\tab}{\\*\\pn\\pnlvlblt\\pn" + Font +
           "\\pnindent0{\\pntxtb\\'" + Code + "}}\\fi-360\\li720 " + Text + "\\par\\pard ";
  };
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Wingdings;}"
         "{\\f2\\fnil\\fcharset2 Symbol;}}\\f0\\fs24 "
         "Field ({\\field{\\*\\fldinst SYMBOL 74 \\\\f \"Wingdings\"}{\\fldrslt\\f1 }}) and run ({\\f1 J}) end\\par " +
         Bullet("f2", "B7", "Dot item") + Bullet("f1", "A7", "Square item") + Bullet("f1", "FC", "Check item") + "}";
}

// What the document's codes stand for, UTF-8.
inline const char* const SymbolFacesCharacters[] = {"\u263A", "\u2022", "\u25AA", "\u2713"};

}  // namespace sxtest
