#include "editor/view/ClusterBackspace.h"

namespace {

constexpr char32_t NotUtf8 = 0xFFFFFFFF;
constexpr char32_t Zwj = 0x200D;

// The code point of a character of several bytes read as UTF-8; NotUtf8
// for a single byte of a code page and for a double-byte page's character.
// None of the code points the rules below look for has fewer than three
// bytes, and no double-byte character has more than two, so a double-byte
// character that happens to read as UTF-8 meets no rule.
char32_t CodePoint(std::string_view C) {
  if (C.size() < 2) return NotUtf8;
  const Byte Lead = Byte(C[0]);
  const size_t Want = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
  if (Want != C.size()) return NotUtf8;
  char32_t Code = Lead & (0x7F >> Want);
  for (size_t I = 1; I < C.size(); ++I) {
    if ((Byte(C[I]) & 0xC0) != 0x80) return NotUtf8;
    Code = (Code << 6) | (Byte(C[I]) & 0x3F);
  }
  return Code;
}

// Marks that only dress the character before them.
bool DressesTheOneBefore(char32_t C) {
  return (C >= 0xFE00 && C <= 0xFE0F) ||     // variation selectors
         (C >= 0xE0100 && C <= 0xE01EF) ||   // their supplement
         (C >= 0x1F3FB && C <= 0x1F3FF) ||   // skin tones
         C == 0x20E3 ||                      // keycap
         (C >= 0xE0020 && C <= 0xE007F);     // tags of a subdivision flag
}

bool IsRegionalIndicator(char32_t C) { return C >= 0x1F1E6 && C <= 0x1F1FF; }

// Pictographs a joiner ties into one emoji (the blocks of arrows, signs,
// dingbats and the emoji planes); a joiner of the Indic scripts stands
// before a letter.
bool IsPictograph(char32_t C) { return (C >= 0x2190 && C <= 0x2BFF) || (C >= 0x1F000 && C <= 0x1FAFF); }

}  // namespace

Integer BackspaceFrom(std::string_view Cluster, const std::vector<Integer>& Starts) {
  if (Starts.empty()) return 0;
  const size_t N = Starts.size();
  std::vector<char32_t> Codes(N);
  for (size_t I = 0; I < N; ++I) {
    const size_t From = size_t(Starts[I]), To = I + 1 < N ? size_t(Starts[I + 1]) : Cluster.size();
    Codes[I] = CodePoint(Cluster.substr(From, To - From));
  }
  size_t K = N - 1;
  while (K > 0 && DressesTheOneBefore(Codes[K])) --K;
  if (K > 0 && IsRegionalIndicator(Codes[K]) && IsRegionalIndicator(Codes[K - 1])) --K;
  if (K > 0 && IsPictograph(Codes[K]) && Codes[K - 1] == Zwj) --K;
  return Starts[K];
}
