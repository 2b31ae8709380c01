#include "editor/exchange/UnicodeRuns.h"

#include "platform/rtl/Utf16.h"

namespace {

// Where a character the ANSI code page lacks is looked for, in order:
// Western Europe's, the other scripts of Europe, the double-byte pages last
// (they cost more).
constexpr Byte OtherCharsets[] = {ANSI_CHARSET,    RUSSIAN_CHARSET, GREEK_CHARSET,      EASTEUROPE_CHARSET,
                                  TURKISH_CHARSET, BALTIC_CHARSET,  HEBREW_CHARSET,     ARABIC_CHARSET,
                                  VIETNAMESE_CHARSET, THAI_CHARSET, GB2312_CHARSET,     SHIFTJIS_CHARSET,
                                  HANGEUL_CHARSET, CHINESEBIG5_CHARSET};

// Ch in the code page of Charset, when that page holds it (exactly: no
// default character, no best fit).
bool EncodeIn(char32_t Ch, Byte Charset, AnsiString& Bytes) {
  const UINT Cp = RunCodePage(Charset);
  const WideString W = CodePointToUtf16(Ch);
  if (Cp == CP_UTF8) {
    Bytes = UTF8Encode(W);
    return true;
  }
  // A symbol font's bytes are glyph numbers: only its own characters stay.
  if (Cp == CP_SYMBOL && !(Ch >= 0xF020 && Ch <= 0xF0FF)) return false;
  if (!IsValidCodePage(Cp)) return false;
  bool Missing = false;
  Bytes = WideToAnsi(W, Cp, &Missing);
  // Only ASCII becomes ASCII bytes (a symbol font's own characters aside).
  if (Missing || Bytes.empty() || (Ch >= 0x80 && Cp != CP_SYMBOL && static_cast<unsigned char>(Bytes[0]) < 0x80))
    return false;
  // Some pages take a character in but give another back (932 reads its
  // minus sign as the full-width hyphen-minus): such a page does not hold it.
  return Cp == CP_SYMBOL || AnsiToWide(Bytes, Cp) == W;
}

}  // namespace

UINT RunCodePage(Byte Charset) {
  if (Charset == DEFAULT_CHARSET) return GetACP();
  UINT Cp = 0;
  if (!CharsetToCodePage(Charset, Cp) || !IsValidCodePage(Cp)) return GetACP();
  return Cp;
}

bool SameRunCodePage(Byte A, Byte B) { return A == B || RunCodePage(A) == RunCodePage(B); }

Byte EncodeCharInRun(char32_t Ch, Byte Preferred, AnsiString& Bytes) {
  Ch = TextCharacter(Ch);
  if (Preferred != DEFAULT_CHARSET && EncodeIn(Ch, Preferred, Bytes)) return Preferred;
  if (EncodeIn(Ch, DEFAULT_CHARSET, Bytes)) return DEFAULT_CHARSET;
  for (const Byte Cs : OtherCharsets)
    if (Cs != Preferred && RunCodePage(Cs) != GetACP() && EncodeIn(Ch, Cs, Bytes)) return Cs;
  EncodeIn(Ch, UTF8_CHARSET, Bytes);
  return UTF8_CHARSET;
}

void UnicodeToRuns(std::u16string_view Text, const TCharsetRunSink& Fn, Byte Preferred) {
  AnsiString Run, Bytes;
  Byte RunCharset = Preferred;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    std::size_t Units = 1;
    const char32_t Ch = CodePointAt(Text, I, &Units);
    I += Units - 1;
    // ASCII is the same in every code page but the symbol one: it stays in
    // the run it is met in.
    if (Ch < 0x80 && RunCharset != SYMBOL_CHARSET) {
      Run += char(Ch);
      continue;
    }
    const Byte Cs = EncodeCharInRun(Ch, RunCharset, Bytes);
    if (Cs != RunCharset) {
      if (!Run.empty()) Fn(Run, RunCharset);
      Run.clear();
      RunCharset = Cs;
    }
    Run += Bytes;
  }
  if (!Run.empty()) Fn(Run, RunCharset);
}

bool FitsAnsiCodePage(std::u16string_view Text) {
  for (char16_t C : Text)
    if (C >= 0x80) {
      bool Missing = false;
      WideToAnsi(Text, CP_ACP, &Missing);
      return !Missing;
    }
  return true;
}

void AppendRunAsUnicode(WideString& Out, std::string_view Bytes, Byte Charset) {
  if (Bytes.empty()) return;
  std::size_t Ascii = 0;
  if (Charset != SYMBOL_CHARSET)
    while (Ascii < Bytes.size() && static_cast<unsigned char>(Bytes[Ascii]) < 0x80) ++Ascii;
  Out.append(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Ascii));
  if (Ascii < Bytes.size()) Out += AnsiToWide(Bytes.substr(Ascii), RunCodePage(Charset));
}

WideString RunToUnicode(std::string_view Bytes, Byte Charset) {
  WideString W;
  AppendRunAsUnicode(W, Bytes, Charset);
  return W;
}

void AppendLineAsUnicode(WideString& Out, std::string_view Text, std::string_view Styles,
                         const std::function<Byte(Byte Style)>& CharsetOf) {
  std::size_t I = 0;
  while (I < Text.size()) {
    const Byte Style = I < Styles.size() ? Byte(Styles[I]) : 0;
    const Byte Cs = CharsetOf(Style);
    std::size_t J = I + 1;
    // Neighbouring styles of one code page read as one run, so that a
    // double-byte character split between them still decodes whole.
    while (J < Text.size() && SameRunCodePage(CharsetOf(J < Styles.size() ? Byte(Styles[J]) : 0), Cs)) ++J;
    AppendRunAsUnicode(Out, Text.substr(I, J - I), Cs);
    I = J;
  }
}
