// WordKinds.h — where a word ends in scripts written without blanks.
// Japanese, Chinese and Thai put no blank between words, so a double click
// or a word step there stops where the kind of character changes: Han,
// hiragana, katakana (with its prolonged sound mark), the scripts of South
// East Asia, their own punctuation, and the letters and digits of other
// scripts standing among them. Scripts written with blanks keep their words
// as the blanks and delimiters give them ("abc123" stays one word).
#pragma once

enum class TWordKind : unsigned char {
  Spaced,       // a character of a script written with blanks, or none of these
  Blank,        // the ideographic space: a blank between words
  Han,          // kanji and hanzi, with the iteration marks
  Hiragana,
  Katakana,     // full and half width, with the prolonged sound mark
  WidePunctuation,  // the punctuation and brackets of East Asian text
  Thai,
  Lao,
  Khmer,
  Myanmar,
};

// The kind of a character. A combining mark is Spaced: callers give it the
// kind of the letter it joins.
TWordKind WordKindOf(char32_t Ch);

// Whether a word ends between two characters of these kinds that are both
// part of words: the kinds differ and one of them is written without blanks.
inline bool WordKindsPart(TWordKind A, TWordKind B) {
  return A != B && (A != TWordKind::Spaced || B != TWordKind::Spaced);
}
