// Utf16.h — one code point and its UTF-16 units: a single unit up to
// U+FFFF, a surrogate pair above it. The one place the pair arithmetic is
// written; typed characters (WM_UNICHAR codes), UTF-8 decoders and the
// editors' one-character texts all go through it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

constexpr bool IsHighSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// The code point of a high and a low surrogate.
constexpr char32_t CodePointOfPair(char16_t High, char16_t Low) {
  return 0x10000 + ((char32_t(High) - 0xD800) << 10) + (char32_t(Low) - 0xDC00);
}

// Whether S holds a well-formed surrogate pair at I.
constexpr bool IsSurrogatePairAt(std::u16string_view S, std::size_t I) {
  return I + 1 < S.size() && IsHighSurrogate(S[I]) && IsLowSurrogate(S[I + 1]);
}

// The code point that starts at S[I] (I inside S), and in Units how many
// units it takes: 2 for a well-formed pair, else 1 (an unpaired surrogate
// stands for itself, as the code unit it is).
constexpr char32_t CodePointAt(std::u16string_view S, std::size_t I, std::size_t* Units = nullptr) {
  const bool Pair = IsSurrogatePairAt(S, I);
  if (Units) *Units = Pair ? 2 : 1;
  return Pair ? CodePointOfPair(S[I], S[I + 1]) : char32_t(S[I]);
}

// The character text holds for Ch: Ch itself, or the replacement
// character U+FFFD for what is no character, a surrogate half on its own
// or a value past U+10FFFF. Readers and writers of text show it as they
// show the replacement character, with a face that has it.
constexpr char32_t TextCharacter(char32_t Ch) { return Ch > 0x10FFFF || IsSurrogate(Ch) ? 0xFFFD : Ch; }

// Text with each surrogate half that has no other half beside it taken as
// TextCharacter takes it, unit for unit: positions in the text keep.
// Whether any was.
inline bool ReplaceUnpairedSurrogates(std::u16string& Text) {
  bool Replaced = false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (IsSurrogatePairAt(Text, I)) {
      ++I;
    } else if (IsSurrogate(Text[I])) {
      Text[I] = char16_t(TextCharacter(Text[I]));
      Replaced = true;
    }
  }
  return Replaced;
}

// Appends the code point's units (Code up to U+10FFFF) to Out.
inline void AppendCodePoint(std::u16string& Out, char32_t Code) {
  if (Code >= 0x10000) {
    Out.push_back(char16_t(0xD800 + ((Code - 0x10000) >> 10)));
    Out.push_back(char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF)));
  } else {
    Out.push_back(char16_t(Code));
  }
}

// The code point's units as a string of its own.
inline std::u16string CodePointToUtf16(char32_t Code) {
  std::u16string Out;
  AppendCodePoint(Out, Code);
  return Out;
}
