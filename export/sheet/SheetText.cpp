#include "export/sheet/SheetText.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {

// The Windows ANSI code pages a workbook may name, in the order tried.
constexpr UINT WorkbookCodePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

// LMBCS: the default group's code page, and the prefix of a character
// given as its UTF-16 code, high byte first.
constexpr UINT LotusDefaultCodePage = 850;
constexpr char LotusUnicodeGroup = 0x14;

// A symbol font's glyph codes (the Symbol bullet U+F0B7); gnumeric reads a
// WK1 label's private-use character as nothing.
bool IsPrivateUse(char16_t C) { return C >= 0xE000 && C <= 0xF8FF; }

// Whether any code page could hold the character: not past the basic plane
// (a surrogate half) nor a private-use code.
bool IsCodePageChar(char16_t C) { return !IsSurrogate(C) && !IsPrivateUse(C); }

// The length in UTF-16 units of the character at I.
std::size_t CharLength(const WideString& S, std::size_t I) {
  return IsSurrogatePairAt(S, I) ? 2 : 1;
}

// The number of characters from I to the end.
Integer CharsFrom(const WideString& S, std::size_t I) {
  Integer Count = 0;
  for (; I < S.size(); I += CharLength(S, I)) ++Count;
  return Count;
}

bool CarriesAsIs(UINT CodePage, std::u16string_view Chars) {
  if (!IsValidCodePage(CodePage) || std::any_of(Chars.begin(), Chars.end(), IsPrivateUse)) return false;
  bool Lost = false;
  WideToAnsi(Chars, CodePage, &Lost);
  return !Lost;
}

// A precomposed letter as its base letter and one combining mark. Code page
// 1258 holds Vietnamese so: it has the marks (grave, acute, tilde, hook
// above, dot below) and the base letters, not most of the composed letters;
// it holds other languages' letters with those marks the same way (Yoruba's
// ṣ and ẹ, the dotted consonants of transliterations).
struct TDecomposed {
  char16_t Letter, Base, Mark;
};
constexpr TDecomposed Decompositions[] = {
    {0x00C3, 0x0041, 0x0303}, {0x00CC, 0x0049, 0x0300}, {0x00D2, 0x004F, 0x0300}, {0x00D5, 0x004F, 0x0303}, {0x00DD, 0x0059, 0x0301},
    {0x00E3, 0x0061, 0x0303}, {0x00EC, 0x0069, 0x0300}, {0x00F2, 0x006F, 0x0300}, {0x00F5, 0x006F, 0x0303}, {0x00FD, 0x0079, 0x0301},
    {0x0106, 0x0043, 0x0301}, {0x0107, 0x0063, 0x0301}, {0x0128, 0x0049, 0x0303}, {0x0129, 0x0069, 0x0303}, {0x0139, 0x004C, 0x0301},
    {0x013A, 0x006C, 0x0301}, {0x0143, 0x004E, 0x0301}, {0x0144, 0x006E, 0x0301}, {0x0154, 0x0052, 0x0301}, {0x0155, 0x0072, 0x0301},
    {0x015A, 0x0053, 0x0301}, {0x015B, 0x0073, 0x0301}, {0x0168, 0x0055, 0x0303}, {0x0169, 0x0075, 0x0303}, {0x0179, 0x005A, 0x0301},
    {0x017A, 0x007A, 0x0301}, {0x01D7, 0x00DC, 0x0301}, {0x01D8, 0x00FC, 0x0301}, {0x01DB, 0x00DC, 0x0300}, {0x01DC, 0x00FC, 0x0300},
    {0x01F4, 0x0047, 0x0301}, {0x01F5, 0x0067, 0x0301}, {0x01F8, 0x004E, 0x0300}, {0x01F9, 0x006E, 0x0300}, {0x01FA, 0x00C5, 0x0301},
    {0x01FB, 0x00E5, 0x0301}, {0x01FC, 0x00C6, 0x0301}, {0x01FD, 0x00E6, 0x0301}, {0x01FE, 0x00D8, 0x0301}, {0x01FF, 0x00F8, 0x0301},
    {0x1E04, 0x0042, 0x0323}, {0x1E05, 0x0062, 0x0323}, {0x1E0C, 0x0044, 0x0323}, {0x1E0D, 0x0064, 0x0323}, {0x1E24, 0x0048, 0x0323},
    {0x1E25, 0x0068, 0x0323}, {0x1E32, 0x004B, 0x0323}, {0x1E33, 0x006B, 0x0323}, {0x1E36, 0x004C, 0x0323}, {0x1E37, 0x006C, 0x0323},
    {0x1E3E, 0x004D, 0x0301}, {0x1E3F, 0x006D, 0x0301}, {0x1E42, 0x004D, 0x0323}, {0x1E43, 0x006D, 0x0323}, {0x1E46, 0x004E, 0x0323},
    {0x1E47, 0x006E, 0x0323}, {0x1E54, 0x0050, 0x0301}, {0x1E55, 0x0070, 0x0301}, {0x1E5A, 0x0052, 0x0323}, {0x1E5B, 0x0072, 0x0323},
    {0x1E62, 0x0053, 0x0323}, {0x1E63, 0x0073, 0x0323}, {0x1E6C, 0x0054, 0x0323}, {0x1E6D, 0x0074, 0x0323}, {0x1E7C, 0x0056, 0x0303},
    {0x1E7D, 0x0076, 0x0303}, {0x1E7E, 0x0056, 0x0323}, {0x1E7F, 0x0076, 0x0323}, {0x1E80, 0x0057, 0x0300}, {0x1E81, 0x0077, 0x0300},
    {0x1E82, 0x0057, 0x0301}, {0x1E83, 0x0077, 0x0301}, {0x1E88, 0x0057, 0x0323}, {0x1E89, 0x0077, 0x0323}, {0x1E92, 0x005A, 0x0323},
    {0x1E93, 0x007A, 0x0323},
    {0x1EA0, 0x0041, 0x0323}, {0x1EA1, 0x0061, 0x0323}, {0x1EA2, 0x0041, 0x0309}, {0x1EA3, 0x0061, 0x0309}, {0x1EA4, 0x00C2, 0x0301},
    {0x1EA5, 0x00E2, 0x0301}, {0x1EA6, 0x00C2, 0x0300}, {0x1EA7, 0x00E2, 0x0300}, {0x1EA8, 0x00C2, 0x0309}, {0x1EA9, 0x00E2, 0x0309},
    {0x1EAA, 0x00C2, 0x0303}, {0x1EAB, 0x00E2, 0x0303}, {0x1EAC, 0x00C2, 0x0323}, {0x1EAD, 0x00E2, 0x0323}, {0x1EAE, 0x0102, 0x0301},
    {0x1EAF, 0x0103, 0x0301}, {0x1EB0, 0x0102, 0x0300}, {0x1EB1, 0x0103, 0x0300}, {0x1EB2, 0x0102, 0x0309}, {0x1EB3, 0x0103, 0x0309},
    {0x1EB4, 0x0102, 0x0303}, {0x1EB5, 0x0103, 0x0303}, {0x1EB6, 0x0102, 0x0323}, {0x1EB7, 0x0103, 0x0323}, {0x1EB8, 0x0045, 0x0323},
    {0x1EB9, 0x0065, 0x0323}, {0x1EBA, 0x0045, 0x0309}, {0x1EBB, 0x0065, 0x0309}, {0x1EBC, 0x0045, 0x0303}, {0x1EBD, 0x0065, 0x0303},
    {0x1EBE, 0x00CA, 0x0301}, {0x1EBF, 0x00EA, 0x0301}, {0x1EC0, 0x00CA, 0x0300}, {0x1EC1, 0x00EA, 0x0300}, {0x1EC2, 0x00CA, 0x0309},
    {0x1EC3, 0x00EA, 0x0309}, {0x1EC4, 0x00CA, 0x0303}, {0x1EC5, 0x00EA, 0x0303}, {0x1EC6, 0x00CA, 0x0323}, {0x1EC7, 0x00EA, 0x0323},
    {0x1EC8, 0x0049, 0x0309}, {0x1EC9, 0x0069, 0x0309}, {0x1ECA, 0x0049, 0x0323}, {0x1ECB, 0x0069, 0x0323}, {0x1ECC, 0x004F, 0x0323},
    {0x1ECD, 0x006F, 0x0323}, {0x1ECE, 0x004F, 0x0309}, {0x1ECF, 0x006F, 0x0309}, {0x1ED0, 0x00D4, 0x0301}, {0x1ED1, 0x00F4, 0x0301},
    {0x1ED2, 0x00D4, 0x0300}, {0x1ED3, 0x00F4, 0x0300}, {0x1ED4, 0x00D4, 0x0309}, {0x1ED5, 0x00F4, 0x0309}, {0x1ED6, 0x00D4, 0x0303},
    {0x1ED7, 0x00F4, 0x0303}, {0x1ED8, 0x00D4, 0x0323}, {0x1ED9, 0x00F4, 0x0323}, {0x1EDA, 0x01A0, 0x0301}, {0x1EDB, 0x01A1, 0x0301},
    {0x1EDC, 0x01A0, 0x0300}, {0x1EDD, 0x01A1, 0x0300}, {0x1EDE, 0x01A0, 0x0309}, {0x1EDF, 0x01A1, 0x0309}, {0x1EE0, 0x01A0, 0x0303},
    {0x1EE1, 0x01A1, 0x0303}, {0x1EE2, 0x01A0, 0x0323}, {0x1EE3, 0x01A1, 0x0323}, {0x1EE4, 0x0055, 0x0323}, {0x1EE5, 0x0075, 0x0323},
    {0x1EE6, 0x0055, 0x0309}, {0x1EE7, 0x0075, 0x0309}, {0x1EE8, 0x01AF, 0x0301}, {0x1EE9, 0x01B0, 0x0301}, {0x1EEA, 0x01AF, 0x0300},
    {0x1EEB, 0x01B0, 0x0300}, {0x1EEC, 0x01AF, 0x0309}, {0x1EED, 0x01B0, 0x0309}, {0x1EEE, 0x01AF, 0x0303}, {0x1EEF, 0x01B0, 0x0303},
    {0x1EF0, 0x01AF, 0x0323}, {0x1EF1, 0x01B0, 0x0323}, {0x1EF2, 0x0059, 0x0300}, {0x1EF3, 0x0079, 0x0300}, {0x1EF4, 0x0059, 0x0323},
    {0x1EF5, 0x0079, 0x0323}, {0x1EF6, 0x0059, 0x0309}, {0x1EF7, 0x0079, 0x0309}, {0x1EF8, 0x0059, 0x0303}, {0x1EF9, 0x0079, 0x0303},
};

const TDecomposed* DecompositionOf(char16_t C) {
  const auto It = std::lower_bound(std::begin(Decompositions), std::end(Decompositions), C,
                                   [](const TDecomposed& D, char16_t Key) { return D.Letter < Key; });
  return It != std::end(Decompositions) && It->Letter == C ? It : nullptr;
}

constexpr char16_t NonBreakingHyphen = 0x2011;

}  // namespace

WideString CarriableText(const WideString& Text, UINT CodePage) {
  WideString Out;
  bool Changed = false;
  for (char16_t C : Text) {
    const TDecomposed* D = C == NonBreakingHyphen ? nullptr : DecompositionOf(C);
    if ((C != NonBreakingHyphen && !D) || CarriesAsIs(CodePage, std::u16string_view(&C, 1))) {
      Out += C;
      continue;
    }
    const char16_t Pair[2] = {D ? D->Base : u'-', D ? D->Mark : u'\0'};
    const std::u16string_view Instead(Pair, D ? 2 : 1);
    if (CarriesAsIs(CodePage, Instead)) {
      Out += Instead;
      Changed = true;
    } else {
      Out += C;
    }
  }
  return Changed ? Out : Text;
}

namespace {

bool Carries(UINT CodePage, std::u16string_view Chars) {
  return CarriesAsIs(CodePage, CarriableText(WideString(Chars), CodePage));
}

}  // namespace

// ---- workbook code page ----------------------------------------------------------------------

TSheetCodePageChooser::TSheetCodePageChooser() : FSeen(0x10000, 0) {}

void TSheetCodePageChooser::Clear() {
  std::fill(FSeen.begin(), FSeen.end(), 0);
  FAnySeen = false;
  FHints.clear();
}

void TSheetCodePageChooser::AddText(const WideString& Text) {
  for (char16_t C : Text)
    if (C >= 0x80) {
      ++FSeen[C];
      FAnySeen = true;
    }
}

void TSheetCodePageChooser::AddCharset(Byte Charset) {
  UINT CodePage = 0;
  if (Charset == ANSI_CHARSET || Charset == DEFAULT_CHARSET || !CharsetToCodePage(Charset, CodePage)) return;
  if (std::find(FHints.begin(), FHints.end(), CodePage) == FHints.end()) FHints.push_back(CodePage);
}

UINT TSheetCodePageChooser::Choose() const {
  const UINT System = GetACP();
  if (!FAnySeen) return System;
  WideString Chars;
  for (std::size_t C = 0x80; C < FSeen.size(); ++C)
    if (FSeen[C] && IsCodePageChar(char16_t(C))) Chars += char16_t(C);
  if (Chars.empty()) return System;
  std::vector<UINT> Order{System};
  for (UINT Hint : FHints)
    if (std::find(std::begin(WorkbookCodePages), std::end(WorkbookCodePages), Hint) != std::end(WorkbookCodePages))
      Order.push_back(Hint);
  Order.insert(Order.end(), std::begin(WorkbookCodePages), std::end(WorkbookCodePages));
  for (UINT CodePage : Order)
    if (Carries(CodePage, Chars)) return CodePage;
  // None carries everything: the one that keeps the most characters, so a
  // Japanese sheet with one stray accent keeps its Japanese; the system's
  // where none keeps more than it.
  UINT Best = System;
  std::size_t BestKept = 0;
  for (UINT CodePage : Order) {
    if (!IsValidCodePage(CodePage)) continue;
    std::size_t Kept = 0;
    for (char16_t C : Chars)
      if (Carries(CodePage, std::u16string_view(&C, 1))) Kept += FSeen[C];
    if (Kept > BestKept) {
      Best = CodePage;
      BestKept = Kept;
    }
  }
  return Best;
}

// ---- encodings ---------------------------------------------------------------------------------

AnsiString EncodeCounting(const WideString& Given, UINT CodePage, Integer& Replaced) {
  bool Lost = false;
  AnsiString Out = WideToAnsi(Given, CodePage, &Lost);
  if (!Lost && std::none_of(Given.begin(), Given.end(), IsPrivateUse)) return Out;
  const WideString Text = CarriableText(Given, CodePage);
  if (Text != Given) {
    Out = WideToAnsi(Text, CodePage, &Lost);
    if (!Lost && std::none_of(Text.begin(), Text.end(), IsPrivateUse)) return Out;
  }
  // Character by character only when something was lost, to count it.
  Out.clear();
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t N = CharLength(Text, I);
    // Some pages map the private-use area to their own user-defined bytes,
    // which no two readers agree on.
    bool CharLost = N > 1 || IsPrivateUse(Text[I]);
    const AnsiString Bytes = CharLost ? AnsiString() : WideToAnsi(Text.substr(I, N), CodePage, &CharLost);
    if (CharLost) {
      Out += '?';
      ++Replaced;
    } else {
      Out += Bytes;
    }
    I += N;
  }
  return Out;
}

AnsiString EncodeCountingWithin(const WideString& Text, UINT CodePage, std::size_t MaxBytes, Integer& Replaced,
                                Integer* Cut) {
  Integer Lost = 0;
  AnsiString Out = EncodeCounting(Text, CodePage, Lost);
  if (Out.size() <= MaxBytes) {
    Replaced += Lost;
    return Out;
  }
  // Too long: character by character, so that a cut never falls inside a
  // double-byte character and a character cut off is counted only once.
  Out.clear();
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t N = CharLength(Text, I);
    Lost = 0;
    const AnsiString Bytes = EncodeCounting(Text.substr(I, N), CodePage, Lost);
    if (Out.size() + Bytes.size() > MaxBytes) {
      (Cut ? *Cut : Replaced) += CharsFrom(Text, I);
      break;
    }
    Out += Bytes;
    Replaced += Lost;
    I += N;
  }
  return Out;
}

AnsiString EncodeLotusLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced, Integer* Cut) {
  AnsiString Out;
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t N = CharLength(Text, I);
    const char16_t C = Text[I];
    AnsiString Bytes;
    // Bytes below 0x20 are LMBCS's group prefixes, but the tab: another
    // control character is left out, as the workbook trims it, unseen.
    if (C < 0x20 && C != u'\t') {
      ++I;
      continue;
    }
    if (C < 0x80) {
      Bytes = AnsiString(1, char(C));
    } else if (N == 1 && IsCodePageChar(C)) {
      bool Lost = false;
      Bytes = WideToAnsi(Text.substr(I, 1), LotusDefaultCodePage, &Lost);
      if (Lost) Bytes = {LotusUnicodeGroup, char(C >> 8), char(C & 0xFF)};
    }
    const bool Lost = Bytes.empty();
    if (Lost) Bytes = "?";
    if (Out.size() + Bytes.size() > MaxBytes) {
      // What no longer fits is lost as well.
      (Cut ? *Cut : Replaced) += CharsFrom(Text, I);
      break;
    }
    Out += Bytes;
    Replaced += Lost;
    I += N;
  }
  return Out;
}

AnsiString EncodeQuattroLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced, Integer* Cut) {
  AnsiString Out;
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t N = CharLength(Text, I);
    const char16_t C = Text[I];
    if (Out.size() == MaxBytes) {
      // What no longer fits is lost as well.
      (Cut ? *Cut : Replaced) += CharsFrom(Text, I);
      break;
    }
    // The C1 controls are not text; 0x80..0x9F of the Windows page are read
    // as those by some readers. The C0 ones stay as the bytes they are.
    if (N == 1 && (C < 0x80 || (C >= 0xA0 && C <= 0xFF))) {
      Out += char(C);
    } else if (C == NonBreakingHyphen) {
      Out += '-';
    } else {
      Out += '?';
      ++Replaced;
    }
    I += N;
  }
  return Out;
}

AnsiString UncarriedCharsWarning(Integer Replaced, Integer Cut, const AnsiString& FormatName) {
  AnsiString Said;
  if (Replaced == 1) Said = "1 character could not be carried into " + FormatName + " and was replaced with \"?\".";
  else if (Replaced > 1)
    Said = Format("%d characters could not be carried into %s and were replaced with \"?\".", {Replaced, FormatName});
  if (Cut <= 0) return Said;
  if (!Said.empty()) Said += " ";
  if (Cut == 1) return Said + "1 character did not fit into its " + FormatName + " cell and was cut off.";
  return Said + Format("%d characters did not fit into their %s cells and were cut off.", {Cut, FormatName});
}

AnsiString UnheldLinesWarning(Integer Lines, const AnsiString& FormatName) {
  if (Lines <= 0) return "";
  if (Lines == 1) return "1 line did not fit on the " + FormatName + " sheet and was left out.";
  return Format("%d lines did not fit on the %s sheet and were left out.", {Lines, FormatName});
}
