/*
 * Sorts a code point into a word kind by fixed Unicode ranges. WordKindOf settles everything below
 * 0x3100 by rising upper bounds, handing 0x3000 to 0x30FF to EastAsianKind, and tests single
 * blocks above that. What no range claims is Spaced.
 */
#include "platform/rtl/WordKinds.h"

namespace {

bool In(char32_t Ch, char32_t First, char32_t Last) { return Ch >= First && Ch <= Last; }

TWordKind EastAsianKind(char32_t Ch) {
  if (Ch == 0x3000) return TWordKind::Blank;
  // The iteration marks and ideographic numbers of the CJK symbols block
  // are written as kanji.
  if (Ch == 0x3005 || Ch == 0x3007 || In(Ch, 0x3021, 0x3029) || In(Ch, 0x3038, 0x303B)) return TWordKind::Han;
  // The Han exceptions above lie inside this range, so they have to be tested first.
  if (In(Ch, 0x3001, 0x303F)) return TWordKind::WidePunctuation;
  // 0x3099 and 0x309A are the combining voicing marks, left to take the kind of the kana they
  // join.
  if (In(Ch, 0x3041, 0x309F)) return In(Ch, 0x3099, 0x309A) ? TWordKind::Spaced : TWordKind::Hiragana;
  if (Ch == 0x30FB) return TWordKind::WidePunctuation;  // the katakana middle dot parts words
  if (In(Ch, 0x30A0, 0x30FF) || In(Ch, 0x31F0, 0x31FF)) return TWordKind::Katakana;
  return TWordKind::Spaced;
}

}  // namespace

TWordKind WordKindOf(char32_t Ch) {
  if (Ch < 0x0E00) return TWordKind::Spaced;
  if (Ch < 0x1100) {
    if (Ch < 0x0E80) return TWordKind::Thai;
    if (Ch < 0x0F00) return TWordKind::Lao;
    if (In(Ch, 0x1000, 0x109F)) return TWordKind::Myanmar;
    return TWordKind::Spaced;
  }
  if (In(Ch, 0x1780, 0x17FF) || In(Ch, 0x19E0, 0x19FF)) return TWordKind::Khmer;
  if (Ch < 0x2E80) return TWordKind::Spaced;
  if (Ch < 0x3000) return TWordKind::Han;  // radicals and ideographic description
  if (Ch < 0x3100) return EastAsianKind(Ch);
  if (In(Ch, 0x31F0, 0x31FF)) return TWordKind::Katakana;
  if (In(Ch, 0x3400, 0x4DBF) || In(Ch, 0x4E00, 0x9FFF) || In(Ch, 0xF900, 0xFAFF) || In(Ch, 0x20000, 0x3FFFF))
    return TWordKind::Han;
  if (In(Ch, 0xFE30, 0xFE4F)) return TWordKind::WidePunctuation;
  // The gaps between these ranges are the full-width digits and letters, which fall through to
  // Spaced: 0xFF21, the full-width A, is one.
  if (In(Ch, 0xFF01, 0xFF0F) || In(Ch, 0xFF1A, 0xFF20) || In(Ch, 0xFF3B, 0xFF40) || In(Ch, 0xFF5B, 0xFF65))
    return TWordKind::WidePunctuation;
  if (In(Ch, 0xFF66, 0xFF9F)) return TWordKind::Katakana;
  return TWordKind::Spaced;
}
