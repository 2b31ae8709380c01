// RtfCharacters.h — what characters a run of RTF holds, decided by its face
// and code page: the rules both RTF readers (the editor's importer and the
// rich edit) take their characters from, so that a document reads the same
// on every road.
//
// - A font's bytes read through its \cpg when that names a usable code page
//   (a LibreOffice font "\fcharset0\cpg1251" holds Cyrillic), else through
//   its \fcharset's, else through the document's (\ansicpg, \mac, \pc,
//   \pca). A symbol charset keeps its bytes as symbol codes (CP_SYMBOL).
// - Text in LibreOffice's bullet face, OpenSymbol, is in the document's face.
// - A symbol code (a byte of a symbol run, or U+F020-U+F0FF) that is no
//   character of any face, the DEL byte, is not text.
// - What a "\uN" character is beside symbol faces (a symbol code of the
//   run's face or of Symbol, a blank, text in the document's face) is
//   decided by RtfUnicodeCharacter, from what the run's face is.
// - A list paragraph's "\listtext" that names no face of its own is in its
//   list level's face: "\lsN" -> "\listoverridetable" -> "\listtable"'s
//   "\listlevel … \fN". The readers learn the tables through TRtfListFaces
//   and ask it, as a "\listtext" group opens, which face that is.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/RtfGrammar.h"
#include "platform/rtl/Types.h"

// A code page the conversions can read: Mac East Asian pages read as the
// Windows pages they extend; 0 for anything else.
UINT RtfUsableCodePage(UINT CodePage);

// The code page of a document's \ansicpgN (Param), \mac, \pc or \pca
// (Param ignored), named without its backslash; 0 for other words and for
// a page that cannot be read.
UINT RtfDocumentCodePage(std::string_view Word, Int64 Param);

// The code page a font's bytes read through: Cpg (its \cpg, 0 when not
// given) when usable; else its charset's (Charset -1 when not given; the
// Mac writers' charsets 77-81 included; CP_SYMBOL for SYMBOL_CHARSET); else
// DocumentCodePage.
UINT RtfFontCodePage(int Charset, UINT Cpg, UINT DocumentCodePage);

// Whether a symbol code (0x00-0xFF, or U+F000-U+F0FF) stands for
// something a reader shows: the DEL code does not.
constexpr bool RtfSymbolCodeShows(char32_t Code) { return (Code & 0xFF) != 0x7F; }

// What the face of a run says about the characters it draws.
struct TRtfRunFace {
  bool SymbolCharset = false;  // its font is marked as a symbol charset: its bytes are symbol codes
  bool SymbolFace = false;     // a face that draws symbol codes (IsSymbolFace: Symbol, Wingdings …)
  bool BulletFace = false;     // LibreOffice's bullet face (RtfIsBulletFace), whatever its charset
  bool ListFaceMissing = false;  // a list text in its list level's face, which the font table lacks
};

// What a "\uN" character is, given the run it stands in: both readers act
// on it with their own structures.
struct TRtfUnicodeChar {
  enum TKind : Byte {
    Text,          // Char, as text in the run
    Drop,          // nothing: a symbol code no face draws (DEL's)
    Blank,         // a blank: it separates words and lines in any face
    FaceCode,      // the symbol code Char (0x21-0xFF) of the run's own face
    SymbolCode,    // the symbol code Char (0x21-0xFF) of Symbol, in Symbol
    DocumentText,  // Char, as text in the document's face: the run's face has no glyph for it
  };
  TKind Kind = Text;
  char16_t Char = 0;
};

// The character a "\uN" stands for: a negative N is a 16-bit code unit
// written signed (N + 65536), any other a code point, those above 65535
// included (a character beyond the basic plane in one word); a number
// that names no character (past U+10FFFF, or below -65536) is U+FFFD.
char32_t RtfUnicodeCodePoint(Int64 N);

// The meaning of the code unit of a "\uN" (N taken modulo 65536) in a run
// of face Run:
// - Word's numbering of a symbol font's codes, U+F020-U+F0FF: the DEL code
//   is dropped and U+F020 is a blank; in a symbol run (a symbol charset or
//   a symbol face) the run's own code, as the "\'hh" fallback would give;
//   elsewhere (a list's bullet U+F0B7 in the text's face) Symbol's code,
//   as the text's face has no glyph for it.
// - A character past Latin-1 in a symbol-charset run (LibreOffice's bullet
//   "\u8226" in OpenSymbol marked \fcharset2, the bullet in Symbol
//   itself): such a face draws byte codes only, so the character is text
//   in the document's face.
// - In a list text whose face the font table lacks (LibreOffice saving a
//   Word document keeps the list levels' faces but not their fonts), the
//   codes of Word's own bullets are the bullets Word shows: U+F0B7 is
//   Symbol's, U+F0A7, U+F076, U+F0D8 and U+F0FC are Wingdings' square,
//   diamonds, arrow and check mark, as text in the document's face.
// - The private-use characters LibreOffice writes in its bullet face for
//   the bullets of its list types (a disc, a circle, a square): the
//   characters they draw, in the document's face.
// - Anything else is the character itself (surrogates included).
TRtfUnicodeChar RtfUnicodeCharacter(char16_t Unit, TRtfRunFace Run);

// A font's charset and \cpg as its face reads its bytes: a symbol face
// reads them as under \fcharset2 (Symbol, Wingdings …) or \fcharset0
// (LibreOffice's bullet face) whatever script's charset or code page the
// font table gives it: LibreOffice writes OpenSymbol with \fcharset128,
// and its dash "\'96" is no half of a Japanese character. A charset that
// names no script (0, 1, 2, or none, -1) stays.
struct TRtfFontCharset {
  int Charset = -1;
  UINT Cpg = 0;
};
TRtfFontCharset RtfFaceCharset(std::u16string_view Name, TRtfFontCharset Given);
TRtfFontCharset RtfFaceCharset(std::string_view Name, TRtfFontCharset Given);

// LibreOffice's bullet face (OpenSymbol): its characters are Unicode text
// (bytes of its charset's code page), but it lacks the letters a document
// puts beside them ("\'96 x"): text it holds in a charset of text is
// shown in the document's face.
bool RtfIsBulletFace(std::u16string_view Name);
bool RtfIsBulletFace(std::string_view Name);

// The level (0 for a list's first) of the list paragraph whose list text
// ("\listtext" or the older "\pntext" group) Pos lies inside, as the
// paragraph's words after the group name it: "\ilvlN", or the older form's
// "{\*\pn … \pnlvlN}" (N from 1). -1 when they name none; writers that put
// "\ilvlN" before the group leave it to the reader to have seen it.
int RtfListTextLevel(std::string_view Text, std::size_t Pos);

// The most a list level's text holds, as Word's levels do: characters,
// and among them numbers (placeholders).
constexpr std::size_t RtfLevelTextMost = 255;
constexpr int RtfLevelNumbersMost = 9;

// What the list table says of one level of a list.
struct TRtfListLevel {
  int Font = -1;        // \fN; -1 none
  int Format = 0;       // \levelnfcN: 0 decimal, 1-4 upper and lower roman and letters, 23 bullet, 255 none …
  int Start = 1;        // \levelstartatN
  // \leveltext: the label, each of its characters below 9 standing for
  // that level's number; at most RtfLevelTextMost characters, of them at
  // most RtfLevelNumbersMost numbers.
  std::u16string Text;
  bool TextGiven = false;
};

// The faces of the document's list levels, and what else the list table
// says of them.
class TRtfListFaces {
public:
  // The inside of a "\listtable" group (what follows its word up to its
  // closing brace) and of a "\listoverridetable" one.
  void ReadListTable(std::string_view Group);
  void ReadOverrideTable(std::string_view Group);
  bool Empty() const { return FOverrides.empty(); }

  // The font number of level Level of the list that "\lsN" names; -1 when
  // the level names none, or there is no such list.
  int LevelFont(int Ls, int Level) const;

  // The list ("\listidN") that "\lsN" names, 0 none; and its level Level
  // (nil when the table has no such level).
  int ListId(int Ls) const;
  const TRtfListLevel* Level(int Ls, int Level) const;

  // The face the "\listtext" group that Pos lies inside is in when it
  // names none: its paragraph's list level's, whose "\lsN" and "\ilvlN"
  // follow the group among the paragraph's words. -1 when the group names
  // a face itself ("\fN"), or its paragraph names no list with a face.
  int ListTextFont(std::string_view Text, std::size_t Pos) const;

private:
  std::unordered_map<int, std::vector<TRtfListLevel>> FListLevels;  // by \listid
  std::unordered_map<int, int> FOverrides;                // \ls -> \listid
};
