/*
 * Sorts each display column of a line into delimiter or word kind once, in the constructor, so
 * that later column queries are plain lookups. A line of pure ASCII skips this: its class table
 * stays empty, and the queries ask the memo source instead.
 */
#include "editor/text/LineWords.h"

#include <algorithm>

#include "editor/text/CharLines.h"
#include "editor/text/MemoSource.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/WordKinds.h"

TLineWords::TLineWords(TCustomMemoSource& Source, Integer Line, const AnsiString& Text)
    : FSource(Source), FText(Text) {
  if (std::none_of(Text.begin(), Text.end(), [](char C) { return Byte(C) >= 0x80; })) return;
  AnsiString Styles;
  if (Source.ParserKeepsAttributes()) Source.GetExpandedColorData(Line, Styles);
  std::vector<Integer> Starts;
  const WideString W =
      LineCharacters(Text, Styles, [&Source](Byte Style) { return Source.StyleCharset(Style); }, &Starts);
  FClasses.assign(Text.size(), 0);
  Integer Last = -1;
  Byte Class = 0, Before = 0;
  for (size_t C = 0; C < Text.size(); ++C) {
    const Integer At = Starts[C];
    // Starts gives each byte the index of its character in W. A byte with the same index as the
    // one before is a trail byte and keeps Class, so a two-byte character fills two equal entries.
    if (At != Last && size_t(At) < W.size()) {
      Last = At;
      const char32_t Ch = CodePointAt(W, size_t(At));
      const TWordKind Kind = WordKindOf(Ch);
      if (Ch < 0x80) Class = Source.IsDelimChar(char(Ch)) ? 0 : 1;
      else if (Kind == TWordKind::Blank || (Ch <= 0xFFFF && Source.IsDelimiter(char16_t(Ch)))) Class = 0;
      // A mark belongs to the word of the letter it joins.
      else if (JoinsCharacterBefore(Ch) && Before) Class = Before;
      else Class = Byte(1 + Byte(Kind));
      Before = Class;
    }
    FClasses[C] = Class;
  }
}

bool TLineWords::Delimiter(Integer Column) const {
  if (Column < 0 || Column >= Integer(FText.size())) return true;
  if (FClasses.empty()) return FSource.IsDelimChar(FText[size_t(Column)]);
  return FClasses[size_t(Column)] == 0;
}

bool TLineWords::SameWord(Integer A, Integer B) const {
  if (FClasses.empty()) return true;
  const auto Kind = [this](Integer C) {
    // A column outside the text counts as class 1, and a delimiter's 0 maps to kind 0, so K - 1
    // never goes below zero.
    const Byte K = C >= 0 && C < Integer(FClasses.size()) ? FClasses[size_t(C)] : 1;
    return TWordKind(K ? K - 1 : 0);
  };
  return !WordKindsPart(Kind(A), Kind(B));
}
