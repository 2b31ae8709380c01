/*
 * Provides case mapping, comparison, locale order, searching, quoting, line-break and integer
 * conversion for byte strings in the active code page, with some counterparts for UTF-16. Case
 * tables for a code page are built by sending its bytes through the UTF-16 case functions, and the
 * same lower-casing feeds the sort keys. Locale order compares keys of four levels, with a
 * shortcut for ASCII text that has to agree with them. Positions are 1-based, 0 meaning not found.
 * Code that respects double-byte characters walks from the start of the string, because a trail
 * byte cannot be recognised on its own.
 */
#include "platform/rtl/AnsiStrings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/TextChecks.h"
#include "platform/rtl/Exceptions.h"

// ---- Unicode case mapping ---------------------------------------------------

char16_t WideCharLower(char16_t C) {
  if (C < 0x80) return (C >= 'A' && C <= 'Z') ? C + 32 : C;
  // U+00D7 is the multiplication sign, sitting among the capitals.
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
  if (C < 0x100) return C;
  // Has to come before the parity rule below, which would turn U+0130 into U+0131, the dotless i.
  if (C == 0x130) return u'i';
  if (C <= 0x137) return (C % 2 == 0) ? C + 1 : C;
  // From here the capitals are the odd codes, and the parity changes again at U+014A and U+0179.
  // U+0138 and U+0149 fall between the ranges and stay as they are.
  if (C >= 0x139 && C <= 0x148) return (C % 2 == 1) ? C + 1 : C;
  if (C >= 0x14A && C <= 0x177) return (C % 2 == 0) ? C + 1 : C;
  if (C == 0x178) return 0xFF;
  if (C >= 0x179 && C <= 0x17E) return (C % 2 == 1) ? C + 1 : C;
  switch (C) {
    case 0x191: return 0x192;
    case 0x1A0: return 0x1A1;
    case 0x1AF: return 0x1B0;
    case 0x218: return 0x219;
    case 0x21A: return 0x21B;
    case 0x386: return 0x3AC;
    case 0x38C: return 0x3CC;
    default: break;
  }
  if (C >= 0x1CD && C <= 0x1DC) return (C % 2 == 1) ? C + 1 : C;
  // Accented Greek capitals lie at irregular distances from their small letters: U+0388 + 37 is
  // U+03AD, and U+038E + 63 is U+03CD below.
  if (C >= 0x388 && C <= 0x38A) return C + 37;
  if (C >= 0x38E && C <= 0x38F) return C + 63;
  // U+03A2 is skipped because no letter is assigned there; the small letter at its place is the
  // final sigma.
  if ((C >= 0x391 && C <= 0x3A1) || (C >= 0x3A3 && C <= 0x3AB)) return C + 32;
  if (C >= 0x400 && C <= 0x40F) return C + 80;
  if (C >= 0x410 && C <= 0x42F) return C + 32;
  if ((C >= 0x460 && C <= 0x481) || (C >= 0x48A && C <= 0x4BF) || (C >= 0x4D0 && C <= 0x52F))
    return (C % 2 == 0) ? C + 1 : C;
  if (C >= 0x4C1 && C <= 0x4CE) return (C % 2 == 1) ? C + 1 : C;
  return C;
}

// Handles the irregular letters first, then tries each distance WideCharLower uses and accepts a
// candidate only if it lowers back to C. A new pair in WideCharLower is therefore found here by
// itself if its distance is among the candidates.
char16_t WideCharUpper(char16_t C) {
  if (C < 0x80) return (C >= 'a' && C <= 'z') ? C - 32 : C;
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 32;
  if (C == 0xFF) return 0x178;
  if (C < 0x100) return C;  // 'ß' and 'µ' have no upper case in the code pages
  // The dotless i, the long s and the final sigma share a capital with another small letter, so
  // looking for a capital that lowers to them would find none.
  if (C == 0x131) return u'I';
  if (C == 0x17F) return u'S';
  if (C == 0x3C2) return 0x3A3;
  // Everything else is the inverse of the lower-case mapping, which pairs
  // neighbours or fixed offsets.
  for (char16_t Cand : {char16_t(C - 1), char16_t(C - 32), char16_t(C - 37), char16_t(C - 63),
                        char16_t(C - 80)})
    if (Cand != C && WideCharLower(Cand) == C) return Cand;
  // U+03AC and U+03CC lie 38 and 64 above their capitals, distances the candidates above do not
  // try.
  switch (C) {
    case 0x192: return 0x191;
    case 0x1A1: return 0x1A0;
    case 0x1B0: return 0x1AF;
    case 0x3AC: return 0x386;
    case 0x3CC: return 0x38C;
    default: return C;
  }
}

// Maps unit by unit, so the length never changes; surrogates pass through unchanged.
WideString WideUpperCase(const WideString& S) {
  WideString R(S);
  for (auto& C : R) C = WideCharUpper(C);
  return R;
}

WideString WideLowerCase(const WideString& S) {
  WideString R(S);
  for (auto& C : R) C = WideCharLower(C);
  return R;
}

// ---- code-page case tables --------------------------------------------------

namespace {

struct TCaseTables {
  std::array<unsigned char, 256> Upper{};
  std::array<unsigned char, 256> Lower{};
  bool Dbcs = false;
  UINT CodePage = 0;
};

// Upper and lower case of every single-byte character of the code page,
// found through UTF-16: a letter changes only when its partner exists in the
// same code page (so 'ÿ' becomes 'Ÿ' in 1252, while 'µ' stays).
//
// Never destroyed: objects freed at exit after them (a window class name
// compared on its way out) still change case.
const TCaseTables& CaseTables() {
  // The lock covers both lookup and building. The returned reference stays valid after it is
  // released, since a finished table is held by pointer and is neither replaced nor removed.
  static std::mutex& Lock = *new std::mutex;
  static auto& Tables = *new std::map<UINT, std::unique_ptr<TCaseTables>>;
  const UINT Cp = GetACP();
  std::lock_guard<std::mutex> G(Lock);
  auto& Slot = Tables[Cp];
  if (Slot) return *Slot;
  auto T = std::make_unique<TCaseTables>();
  T->CodePage = Cp;
  T->Dbcs = IsDBCSCodePage(Cp);
  for (int B = 0; B < 256; ++B) {
    // Identity is the starting point, so a byte that any later test passes over maps to itself.
    T->Upper[B] = T->Lower[B] = static_cast<unsigned char>(B);
    if (B < 0x80) {
      if (B >= 'a' && B <= 'z') T->Upper[B] = static_cast<unsigned char>(B - 32);
      if (B >= 'A' && B <= 'Z') T->Lower[B] = static_cast<unsigned char>(B + 32);
      continue;
    }
    if (T->Dbcs) continue;  // only ASCII letters change in the double-byte pages
    const char Byte = static_cast<char>(B);
    const WideString W = AnsiToWide(std::string_view(&Byte, 1), Cp);
    // A byte that does not decode to exactly one character keeps its identity mapping.
    if (W.size() != 1 || W[0] == 0xFFFD) continue;
    auto MapTo = [&](char16_t Target, unsigned char& Slot) {
      // Writes the partner's byte only if the code page holds it as a single byte without
      // substitution. In 1252, byte 0xE0 decodes to U+00E0, whose capital U+00C0 encodes as 0xC0.
      if (Target == W[0]) return;
      bool Used = false;
      const AnsiString A = WideToAnsi(std::u16string_view(&Target, 1), Cp, &Used);
      if (!Used && A.size() == 1) Slot = static_cast<unsigned char>(A[0]);
    };
    MapTo(WideCharUpper(W[0]), T->Upper[B]);
    MapTo(WideCharLower(W[0]), T->Lower[B]);
  }
  Slot = std::move(T);
  return *Slot;
}

AnsiString MapCase(const AnsiString& S, bool Upper) {
  const TCaseTables& T = CaseTables();
  const auto& Table = Upper ? T.Upper : T.Lower;
  AnsiString R(S);
  for (std::size_t i = 0; i < R.size(); ++i) {
    const unsigned char B = static_cast<unsigned char>(R[i]);
    if (T.Dbcs && IsDBCSLeadByteEx(T.CodePage, B)) {
      // A trail byte can have the value of an ASCII letter, and mapping it would turn the pair
      // into another character. With the loop's own step, i moves on by two.
      ++i;  // leave the pair alone
      continue;
    }
    R[i] = static_cast<char>(Table[B]);
  }
  return R;
}

// Length in bytes of the character starting at S[i] in the active code page.
std::size_t CharLen(const AnsiString& S, std::size_t i, UINT Cp) {
  // A lead byte that ends the string counts as one byte, so stepping by this length never passes
  // the end.
  return (IsDBCSLeadByteEx(Cp, static_cast<unsigned char>(S[i])) && i + 1 < S.size()) ? 2 : 1;
}

}  // namespace

// Changes ASCII letters only, whatever the code page; AnsiUpperCase also maps the accented ones.
AnsiString UpperCase(const AnsiString& S) {
  AnsiString R(S);
  for (auto& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return R;
}

AnsiString LowerCase(const AnsiString& S) {
  AnsiString R(S);
  for (auto& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

AnsiString AnsiUpperCase(const AnsiString& S) { return MapCase(S, true); }
AnsiString AnsiLowerCase(const AnsiString& S) { return MapCase(S, false); }

// ---- plain comparison -------------------------------------------------------

int CompareStr(const AnsiString& S1, const AnsiString& S2) {
  // Bytes are compared unsigned, so 0x80 and above come after ASCII. When one string begins the
  // other, the difference in length decides: "ab" against "abcd" gives -2.
  const std::size_t N = std::min(S1.size(), S2.size());
  for (std::size_t i = 0; i < N; ++i) {
    const int D = static_cast<unsigned char>(S1[i]) - static_cast<unsigned char>(S2[i]);
    if (D) return D;
  }
  return static_cast<int>(S1.size()) - static_cast<int>(S2.size());
}

// Folds to upper case, which decides where the signs between 'Z' and 'a' go: "a" against "_" is 65
// - 95, so the letter comes first.
int CompareText(const AnsiString& S1, const AnsiString& S2) {
  auto Up = [](char C) -> int {
    const unsigned char B = static_cast<unsigned char>(C);
    return (B >= 'a' && B <= 'z') ? B - 32 : B;
  };
  const std::size_t N = std::min(S1.size(), S2.size());
  for (std::size_t i = 0; i < N; ++i) {
    const int D = Up(S1[i]) - Up(S2[i]);
    if (D) return D;
  }
  return static_cast<int>(S1.size()) - static_cast<int>(S2.size());
}

bool SameText(const AnsiString& S1, const AnsiString& S2) {
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

// ---- locale order -----------------------------------------------------------

namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F. '#' marks a letter that
// sorts as two (Æ, ß, Œ, Ĳ), '*' a symbol, '$' thorn, which sorts after z.
constexpr char Latin1Bases[] = "aaaaaa#ceeeeiiiidnooooo*ouuuuy$#aaaaaa#ceeeeiiiidnooooo*ouuuuy$y";
constexpr char LatinExtABases[] =
    "aaaaaacc" "ccccccdd" "ddeeeeee" "eeeegggg" "gggghhhh" "iiiiiiii" "ii##jjkk" "klllllll"
    "lllnnnnn" "nnnnoooo" "oo##rrrr" "rrssssss" "sstttttt" "uuuuuuuu" "uuuuwwyy" "yzzzzzzs";
// The tables are indexed by the letter's distance from U+00C0 and U+0100. One entry too many or
// too few would shift the base of every letter after it.
static_assert(sizeof(Latin1Bases) == 64 + 1);
static_assert(sizeof(LatinExtABases) == 128 + 1);

// Steps of 0x10000 leave room for a whole UTF-16 unit below each class, so the class always
// outweighs the code: symbols, digits, Latin, Greek, Cyrillic, then the rest.
enum : std::uint32_t {
  ClassSymbol = 0x10000,
  ClassDigit = 0x20000,
  ClassLatin = 0x30000,
  ClassGreek = 0x40000,
  ClassCyrillic = 0x50000,
  ClassOther = 0x60000,
};

// The first three vectors run in parallel, one entry per sort element; Ignorable has entries just
// for the characters that make no element.
struct TSortKey {
  std::vector<std::uint32_t> Primary;
  std::vector<std::uint16_t> Secondary;  // accent; 0 for the plain letter
  std::vector<std::uint8_t> Tertiary;    // 1 for upper case
  std::vector<std::uint32_t> Ignorable;  // (primary index << 16) | char, for hyphens and apostrophes
};

void AddElement(TSortKey& K, std::uint32_t P, std::uint16_t S, std::uint8_t T) {
  K.Primary.push_back(P);
  K.Secondary.push_back(S);
  K.Tertiary.push_back(T);
}

void AddLatin(TSortKey& K, char Base, std::uint16_t Accent, std::uint8_t Upper) {
  // 'a' to 'z' take 0 to 25, and thorn takes 26 to follow them.
  const std::uint32_t P = Base == '$' ? ClassLatin + 26 : ClassLatin + static_cast<std::uint32_t>(Base - 'a');
  AddElement(K, P, Accent, Upper);
}

// Expects a lower-case letter and strips its accent, turning the final sigma into the ordinary
// one. AddChar keeps the original letter as the accent weight.
std::uint16_t GreekBase(std::uint16_t L) {
  switch (L) {
    case 0x3AC: return 0x3B1;
    case 0x3AD: return 0x3B5;
    case 0x3AE: return 0x3B7;
    case 0x3AF:
    case 0x3CA:
    case 0x390: return 0x3B9;
    case 0x3CC: return 0x3BF;
    case 0x3CD:
    case 0x3CB:
    case 0x3B0: return 0x3C5;
    case 0x3CE: return 0x3C9;
    case 0x3C2: return 0x3C3;
    default: return L;
  }
}

void AddChar(TSortKey& K, char16_t C) {
  // Hyphens and apostrophes make no element but are noted with the number of elements before them.
  // "co-op" thus has the same first three levels as "coop", plus the ignorable entry (2 << 16) |
  // 0x2D.
  if (C == u'-' || C == u'\'' || C == 0xAD) {
    K.Ignorable.push_back((static_cast<std::uint32_t>(K.Primary.size()) << 16) | C);
    return;
  }
  const char16_t L = WideCharLower(C);
  const std::uint8_t Upper = (L != C) ? 1 : 0;
  if (C >= u'0' && C <= u'9') return AddElement(K, ClassDigit + (C - u'0'), 0, 0);
  // Superscript digits sort as their digit, with the character itself as accent: 0xB2 - 0xB0 is 2,
  // while the superscript one at 0xB9 needs its own case.
  if (C == 0xB9 || C == 0xB2 || C == 0xB3)
    return AddElement(K, ClassDigit + (C == 0xB9 ? 1 : C - 0xB0), C, 0);
  if (L >= u'a' && L <= u'z') return AddLatin(K, static_cast<char>(L), 0, Upper);
  if (C == 0xAA) return AddLatin(K, 'a', C, 0);
  if (C == 0xBA) return AddLatin(K, 'o', C, 0);
  // L is already lower case, so the capitals arrive here as their small letters and Upper alone
  // remembers the difference.
  if ((L >= 0xC0 && L <= 0xFF) || (L >= 0x100 && L <= 0x17F)) {
    const char Base = L < 0x100 ? Latin1Bases[L - 0xC0] : LatinExtABases[L - 0x100];
    if (Base == '*') return AddElement(K, ClassSymbol + C, 0, 0);
    if (Base == '#') {
      // Both halves carry the letter as accent, so "ß" equals "ss" in the primary level and
      // follows it in the secondary. The last choice, "ij", is for U+0133.
      const char* Pair = (L == 0xE6) ? "ae" : (L == 0xDF) ? "ss" : (L == 0x153) ? "oe" : "ij";
      AddLatin(K, Pair[0], L, Upper);
      AddLatin(K, Pair[1], L, Upper);
      return;
    }
    return AddLatin(K, Base, L, Upper);
  }
  // Latin letters outside the two tables, placed with their plain letter.
  switch (L) {
    case 0x192: return AddLatin(K, 'f', L, Upper);
    case 0x1A1: return AddLatin(K, 'o', L, Upper);
    case 0x1B0: return AddLatin(K, 'u', L, Upper);
    case 0x219: return AddLatin(K, 's', L, Upper);
    case 0x21B: return AddLatin(K, 't', L, Upper);
    default: break;
  }
  // The two codes left out are punctuation marks within the Greek block.
  if (L >= 0x370 && L <= 0x3FF && L != 0x37E && L != 0x387) {
    const std::uint16_t B = GreekBase(L);
    return AddElement(K, ClassGreek + B, B == L ? 0 : L, Upper);
  }
  if (L >= 0x400 && L <= 0x52F) {
    const std::uint16_t B = (L == 0x451) ? 0x435 : L;  // ё sorts with е
    return AddElement(K, ClassCyrillic + B, B == L ? 0 : L, Upper);
  }
  // What is left sorts by its code: signs and punctuation before the digits, characters of other
  // scripts after the Cyrillic letters.
  const bool Symbol = C < 0x100 || (C >= 0x2000 && C <= 0x2BFF) || (C >= 0x3000 && C <= 0x303F) ||
                      (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF0F);
  AddElement(K, (Symbol ? ClassSymbol : ClassOther) + C, 0, 0);
}

template <class TChar>
TSortKey MakeSortKey(const TChar* S, std::size_t N) {
  TSortKey K;
  K.Primary.reserve(N);
  K.Secondary.reserve(N);
  K.Tertiary.reserve(N);
  // TChar has to be unsigned or 16 bits wide, as a negative char would widen to a wrong unit.
  for (std::size_t i = 0; i < N; ++i) AddChar(K, static_cast<char16_t>(S[i]));
  return K;
}

template <class TVec>
int CompareVec(const TVec& A, const TVec& B) {
  // The first difference decides; when one vector begins the other, the shorter comes first.
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < N; ++i)
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Each level is compared over the whole string before the next one counts. "A" thus comes before
// "b" by its primary, and case matters only between strings alike in letters and accents, where
// lower case, weighing 0, goes first.
int CompareKeys(const TSortKey& A, const TSortKey& B, bool IgnoreCase) {
  if (int R = CompareVec(A.Primary, B.Primary)) return R;
  if (int R = CompareVec(A.Secondary, B.Secondary)) return R;
  if (!IgnoreCase)
    if (int R = CompareVec(A.Tertiary, B.Tertiary)) return R;
  return CompareVec(A.Ignorable, B.Ignorable);
}

template <class TChar>
int LocaleCompare(const TChar* A, std::size_t NA, const TChar* B, std::size_t NB, bool IgnoreCase) {
  if (int R = CompareKeys(MakeSortKey(A, NA), MakeSortKey(B, NB), IgnoreCase)) return R;
  // Equal in every weight: only strings equal (apart from case, when
  // ignoring it) compare equal; the rest fall back to code-unit order.
  const std::size_t N = std::min(NA, NB);
  // U+0130 lowers to a plain 'i' and so has the same weights as 'I'; with case respected, this
  // loop puts 'I' first, as 0x49 < 0x130.
  for (std::size_t i = 0; i < N; ++i) {
    char16_t CA = static_cast<char16_t>(A[i]), CB = static_cast<char16_t>(B[i]);
    if (IgnoreCase) {
      CA = WideCharLower(CA);
      CB = WideCharLower(CB);
    }
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  return NA == NB ? 0 : (NA < NB ? -1 : 1);
}

// Has to give the primaries AddChar gives for ASCII, or the shortcut would order strings
// differently from the full keys.
std::uint32_t AsciiPrimary(unsigned char C) {
  if (C >= '0' && C <= '9') return ClassDigit + (C - '0');
  if (C >= 'a' && C <= 'z') return ClassLatin + (C - 'a');
  if (C >= 'A' && C <= 'Z') return ClassLatin + (C - 'A');
  return ClassSymbol + C;
}

// The primary level alone, streamed without building keys; 0 when the
// primaries are equal and the later levels must decide. Most comparisons of
// a sort or a search end here.
int AsciiPrimaryCompare(const AnsiString& S1, const AnsiString& S2) {
  std::size_t i = 0, j = 0;
  // Passes over the two ASCII characters that AddChar puts among the ignorables.
  auto Skip = [](const AnsiString& S, std::size_t& k) {
    while (k < S.size() && (S[k] == '-' || S[k] == '\'')) ++k;
  };
  while (true) {
    Skip(S1, i);
    Skip(S2, j);
    // If both end together the primaries are equal, as for "co-op" and "coop"; otherwise the
    // string that ends first comes first.
    if (i == S1.size() || j == S2.size()) return (i == S1.size()) == (j == S2.size()) ? 0 : (i == S1.size() ? -1 : 1);
    const std::uint32_t A = AsciiPrimary(static_cast<unsigned char>(S1[i++]));
    const std::uint32_t B = AsciiPrimary(static_cast<unsigned char>(S2[j++]));
    if (A != B) return A < B ? -1 : 1;
  }
}

int AnsiCompare(const AnsiString& S1, const AnsiString& S2, bool IgnoreCase) {
  // ASCII bytes have the same values in UTF-16, so the strings can be keyed directly, without
  // conversion.
  if (IsAscii(S1) && IsAscii(S2)) {
    if (int R = AsciiPrimaryCompare(S1, S2)) return R;
    // Spares building keys for strings that differ at most in case, the usual outcome once the
    // primaries are equal and case is ignored.
    if (IgnoreCase && S1.size() == S2.size() && CompareText(S1, S2) == 0) return 0;
    const auto* A = reinterpret_cast<const unsigned char*>(S1.data());
    const auto* B = reinterpret_cast<const unsigned char*>(S2.data());
    return LocaleCompare(A, S1.size(), B, S2.size(), IgnoreCase);
  }
  const WideString A = AnsiToWide(S1), B = AnsiToWide(S2);
  return LocaleCompare(A.data(), A.size(), B.data(), B.size(), IgnoreCase);
}

}  // namespace

int AnsiCompareStr(const AnsiString& S1, const AnsiString& S2) { return AnsiCompare(S1, S2, false); }
int AnsiCompareText(const AnsiString& S1, const AnsiString& S2) { return AnsiCompare(S1, S2, true); }
// Equality needs no sort order, so comparing the bytes is enough.
bool AnsiSameStr(const AnsiString& S1, const AnsiString& S2) { return S1 == S2; }
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2) { return AnsiCompareText(S1, S2) == 0; }

int WideCompareStr(const WideString& S1, const WideString& S2) {
  return LocaleCompare(S1.data(), S1.size(), S2.data(), S2.size(), false);
}
int WideCompareText(const WideString& S1, const WideString& S2) {
  return LocaleCompare(S1.data(), S1.size(), S2.data(), S2.size(), true);
}

// ---- searching and slicing --------------------------------------------------

int Pos(const AnsiString& SubStr, const AnsiString& S) { return PosEx(SubStr, S, 1); }

// Searches bytes without regard to double-byte characters. An empty SubStr, or an Offset below 1
// or past the end, gives 0.
int PosEx(const AnsiString& SubStr, const AnsiString& S, int Offset) {
  if (SubStr.empty() || Offset < 1 || static_cast<std::size_t>(Offset) > S.size()) return 0;
  const std::size_t P = S.find(SubStr, static_cast<std::size_t>(Offset - 1));
  return P == AnsiString::npos ? 0 : static_cast<int>(P) + 1;
}

// Tries a match only where a character starts, so the trail byte of a pair is never taken for the
// start of SubStr, as it can be in Pos.
int AnsiPos(const AnsiString& SubStr, const AnsiString& S) {
  if (SubStr.empty()) return 0;
  const UINT Cp = GetACP();
  for (std::size_t i = 0; i + SubStr.size() <= S.size(); i += CharLen(S, i, Cp))
    if (S.compare(i, SubStr.size(), SubStr) == 0) return static_cast<int>(i) + 1;
  return 0;
}

// An Index below 1 counts as 1 without shortening Count, so Copy("abc", -1, 2) is "ab". A Count
// reaching past the end takes what is there.
AnsiString Copy(const AnsiString& S, int Index, int Count) {
  if (Index < 1) Index = 1;
  if (Count <= 0 || static_cast<std::size_t>(Index) > S.size()) return AnsiString();
  return S.substr(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

// Unlike Copy, an Index below 1 leaves the string alone instead of being raised to 1.
void Delete(AnsiString& S, int Index, int Count) {
  if (Index < 1 || Count <= 0 || static_cast<std::size_t>(Index) > S.size()) return;
  S.erase(static_cast<std::size_t>(Index - 1), static_cast<std::size_t>(Count));
}

// Index is brought into 1 to size + 1, so a low one inserts at the front and a high one appends;
// std::string::insert would throw for a position past the end.
void Insert(const AnsiString& Source, AnsiString& S, int Index) {
  const std::size_t At = std::clamp<long long>(Index, 1, static_cast<long long>(S.size()) + 1) - 1;
  S.insert(At, Source);
}

// Looks at the first byte of each character, since a trail byte can equal a delimiter such as the
// backslash. NUL never counts as a delimiter.
int LastDelimiter(const AnsiString& Delimiters, const AnsiString& S) {
  const UINT Cp = GetACP();
  int Last = 0;
  for (std::size_t i = 0; i < S.size(); i += CharLen(S, i, Cp))
    if (Delimiters.find(S[i]) != AnsiString::npos && S[i] != '\0') Last = static_cast<int>(i) + 1;
  return Last;
}

bool IsDelimiter(const AnsiString& Delimiters, const AnsiString& S, int Index) {
  if (Index < 1 || static_cast<std::size_t>(Index) > S.size()) return false;
  const UINT Cp = GetACP();
  std::size_t i = 0;
  while (i < static_cast<std::size_t>(Index - 1)) i += CharLen(S, i, Cp);
  // The walk moves by whole characters and overshoots Index - 1 when that position is the second
  // byte of a pair.
  if (i != static_cast<std::size_t>(Index - 1)) return false;  // a trail byte
  const char C = S[i];
  return C != '\0' && Delimiters.find(C) != AnsiString::npos;
}

namespace {
// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks.
// Control characters and NUL do count.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }
}  // namespace

AnsiString Trim(const AnsiString& S) { return TrimLeft(TrimRight(S)); }

AnsiString TrimLeft(const AnsiString& S) {
  std::size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  return S.substr(i);
}

AnsiString TrimRight(const AnsiString& S) {
  std::size_t n = S.size();
  while (n > 0 && IsBlank(S[n - 1])) --n;
  return S.substr(0, n);
}

AnsiString StringOfChar(char Ch, int Count) { return Count > 0 ? AnsiString(Count, Ch) : AnsiString(); }

AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern, const AnsiString& NewPattern,
                         TReplaceFlags Flags) {
  if (OldPattern.empty()) return S;
  const bool IgnoreCase = Flags.Contains(rfIgnoreCase);
  // The search runs on upper-cased copies while the output is taken from S. Positions fit both
  // because AnsiUpperCase keeps the length.
  const AnsiString Hay = IgnoreCase ? AnsiUpperCase(S) : S;
  const AnsiString Needle = IgnoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
  AnsiString Result;
  std::size_t From = 0;
  while (true) {
    const std::size_t P = Hay.find(Needle, From);
    if (P == AnsiString::npos) break;
    Result.append(S, From, P - From);
    Result += NewPattern;
    // Continues behind the match, so the inserted text is not searched again and a NewPattern
    // containing OldPattern cannot loop. With both flags, replacing "x" by "yy" in "aXbx" gives
    // "ayybyy".
    From = P + Needle.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  Result.append(S, From, AnsiString::npos);
  return Result;
}

// ---- quoting ----------------------------------------------------------------

AnsiString QuotedStr(const AnsiString& S) { return AnsiQuotedStr(S, '\''); }

// Doubles each Quote inside, so it's becomes 'it''s'. Double-byte characters are copied whole, so
// a trail byte equal to Quote is not doubled.
AnsiString AnsiQuotedStr(const AnsiString& S, char Quote) {
  const UINT Cp = GetACP();
  AnsiString R(1, Quote);
  for (std::size_t i = 0; i < S.size();) {
    const std::size_t L = CharLen(S, i, Cp);
    if (L == 1 && S[i] == Quote) R.push_back(Quote);
    R.append(S, i, L);
    i += L;
  }
  R.push_back(Quote);
  return R;
}

// Leaves Src behind the closing quote, or at the terminating NUL when there is none. Without an
// opening quote the result is empty and Src does not move, which callers can use to tell this from
// an empty quoted string.
AnsiString AnsiExtractQuotedStr(const char*& Src, char Quote) {
  if (!Src || *Src != Quote) return AnsiString();
  const UINT Cp = GetACP();
  const char* P = Src + 1;
  AnsiString R;
  while (*P) {
    if (*P == Quote) {
      if (P[1] == Quote) {
        R.push_back(Quote);
        P += 2;
        continue;
      }
      ++P;  // the closing quote
      Src = P;
      return R;
    }
    // Copies the lead byte here and its trail byte below, so that a trail byte is not taken for a
    // quote. The P[1] test keeps a cut-off pair from running past the terminator.
    if (IsDBCSLeadByteEx(Cp, static_cast<unsigned char>(*P)) && P[1]) R.push_back(*P++);
    R.push_back(*P++);
  }
  Src = P;
  return R;
}

AnsiString AnsiDequotedStr(const AnsiString& S, char Quote) {
  const char* P = S.c_str();
  const AnsiString R = AnsiExtractQuotedStr(P, Quote);
  const bool Consumed = P == S.c_str() + S.size();
  // S comes back unchanged when it is not quoted, lacks the closing quote or is a lone quote. Two
  // quotes give an empty string, and 'abc'def gives abc because the extraction stopped before the
  // end.
  if ((R.empty() || Consumed) && !S.empty() && (S.front() != Quote || S.back() != Quote || S.size() == 1))
    return S;
  return R;
}

// ---- line breaks ------------------------------------------------------------

AnsiString PercentDecode(const AnsiString& S) {
  AnsiString R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    // Both digits have to be present; otherwise the percent sign is copied as it is and the
    // characters after it are read afresh.
    const int Escaped = S[I] == '%' && I + 2 < S.size() ? HexByteValue(S[I + 1], S[I + 2]) : -1;
    if (Escaped < 0) {
      R += S[I];
      continue;
    }
    R += char(Escaped);
    // Skips the two digits. A decoded percent sign is not looked at again, so "%2541" becomes
    // "%41".
    I += 2;
  }
  return R;
}

AnsiString AdjustLineBreaks(const AnsiString& S, TTextLineBreakStyle Style) {
  const char* Break = Style == tlbsCRLF ? "\r\n" : "\n";
  AnsiString R;
  R.reserve(S.size() + S.size() / 16);
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char C = S[i];
    if (C == '\r' || C == '\n') {
      R += Break;
      // CR LF and LF CR each make one break, while a repeated character makes two: CR CR LF gives
      // two breaks.
      const char Partner = C == '\r' ? '\n' : '\r';
      if (i + 1 < S.size() && S[i + 1] == Partner) ++i;
    } else {
      R.push_back(C);
    }
  }
  return R;
}

// ---- integers ---------------------------------------------------------------

AnsiString IntToStrImpl(Int64 Value) { return std::to_string(Value); }
AnsiString UIntToStrImpl(UInt64 Value) { return std::to_string(Value); }

AnsiString IntToHexImpl(UInt64 Value, int Digits) {
  static const char Hex[] = "0123456789ABCDEF";
  AnsiString R;
  // Collects digits from the lowest up and reverses them at the end; the loop runs at least once,
  // so 0 gives "0". Digits is a minimum width, capped at 32: 255 with 4 gives "00FF".
  do {
    R.push_back(Hex[Value & 0xF]);
    Value >>= 4;
  } while (Value);
  if (Digits > 32) Digits = 32;
  while (static_cast<int>(R.size()) < Digits) R.push_back('0');
  std::reverse(R.begin(), R.end());
  return R;
}

namespace {

// Parses the class library's integer syntax into a value of Bits bits.
bool ParseInteger(const AnsiString& S, int Bits, Int64& Out) {
  // Leading spaces are allowed, but a space anywhere later fails as a non-digit. The sign comes
  // before the hex prefix, so "-$10" is -16.
  std::size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool Negative = false;
  if (i < S.size() && (S[i] == '-' || S[i] == '+')) Negative = S[i++] == '-';
  bool Hex = false;
  if (i < S.size() && S[i] == '$') {
    Hex = true;
    ++i;
  } else if (i < S.size() && (S[i] == 'x' || S[i] == 'X')) {
    Hex = true;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    Hex = true;
    i += 2;
  }
  // Nothing but blanks, a sign or a prefix is not a number.
  if (i >= S.size()) return false;
  // The largest magnitude allowed. A negative decimal may go one further than a positive one,
  // while hex may fill all the bits.
  const UInt64 Limit = Hex ? (Bits == 64 ? std::numeric_limits<UInt64>::max() : 0xFFFFFFFFull)
                           : (Bits == 64 ? (Negative ? (1ull << 63) : (1ull << 63) - 1)
                                         : (Negative ? (1ull << 31) : (1ull << 31) - 1));
  UInt64 V = 0;
  for (; i < S.size(); ++i) {
    const char C = S[i];
    unsigned D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (Hex && HexDigitValue(C) >= 0) D = unsigned(HexDigitValue(C));
    else return false;
    const unsigned Base = Hex ? 16 : 10;
    // Tests before multiplying, so V cannot overflow. With the limit 2147483647 and V at
    // 214748364, a digit 7 passes, but 8 gives (limit - 8) / 10 = 214748363 and fails.
    if (V > (Limit - D) / Base) return false;
    V = V * Base + D;
  }
  // Reads 32-bit hex as a bit pattern and extends its sign, so "$FFFFFFFF" is -1.
  if (Hex && Bits == 32) V = static_cast<UInt64>(static_cast<Int64>(static_cast<Integer>(static_cast<Cardinal>(V))));
  // Negates in unsigned arithmetic, where the magnitude 2^63 of the lowest Int64 does not
  // overflow.
  Out = static_cast<Int64>(Negative ? (0 - V) : V);
  return true;
}

[[noreturn]] void RaiseNotInteger(const AnsiString& S) {
  throw EConvertError("'" + S + "' is not a valid integer value");
}

}  // namespace

// Value is written only on success, so a caller's preset survives a failure.
bool TryStrToInt(const AnsiString& S, Integer& Value) {
  Int64 V = 0;
  if (!ParseInteger(S, 32, V)) return false;
  Value = static_cast<Integer>(V);
  return true;
}

Integer StrToInt(const AnsiString& S) {
  Integer V = 0;
  if (!TryStrToInt(S, V)) RaiseNotInteger(S);
  return V;
}

// Default also stands in for a number out of range, as ParseInteger reports that like a malformed
// one.
Integer StrToIntDef(const AnsiString& S, Integer Default) {
  Integer V = 0;
  return TryStrToInt(S, V) ? V : Default;
}

bool TryStrToInt64(const AnsiString& S, Int64& Value) { return ParseInteger(S, 64, Value); }

// Throws EConvertError, naming the text, for malformed and out-of-range input alike.
Int64 StrToInt64(const AnsiString& S) {
  Int64 V = 0;
  if (!TryStrToInt64(S, V)) RaiseNotInteger(S);
  return V;
}

Int64 StrToInt64Def(const AnsiString& S, Int64 Default) {
  Int64 V = 0;
  return TryStrToInt64(S, V) ? V : Default;
}
