#include "export/sheet/SheetText.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

namespace {

// The Windows ANSI code pages a workbook may name, in the order tried.
constexpr UINT WorkbookCodePages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

// LMBCS: the default group's code page, and the prefix of a character
// given as its UTF-16 code, high byte first.
constexpr UINT LotusDefaultCodePage = 850;
constexpr char LotusUnicodeGroup = 0x14;

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
// A symbol font's glyph codes (the Symbol bullet U+F0B7); gnumeric reads a
// WK1 label's private-use character as nothing.
bool IsPrivateUse(char16_t C) { return C >= 0xE000 && C <= 0xF8FF; }

// Whether any code page could hold the character: not past the basic plane
// (a surrogate half) nor a private-use code.
bool IsCodePageChar(char16_t C) { return !IsHighSurrogate(C) && !IsLowSurrogate(C) && !IsPrivateUse(C); }

// The length in UTF-16 units of the character at I.
std::size_t CharLength(const WideString& S, std::size_t I) {
  return IsHighSurrogate(S[I]) && I + 1 < S.size() && IsLowSurrogate(S[I + 1]) ? 2 : 1;
}

// The number of characters from I to the end.
Integer CharsFrom(const WideString& S, std::size_t I) {
  Integer Count = 0;
  for (; I < S.size(); I += CharLength(S, I)) ++Count;
  return Count;
}

bool Carries(UINT CodePage, std::u16string_view Chars) {
  if (!IsValidCodePage(CodePage) || std::any_of(Chars.begin(), Chars.end(), IsPrivateUse)) return false;
  bool Lost = false;
  WideToAnsi(Chars, CodePage, &Lost);
  return !Lost;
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

AnsiString EncodeCounting(const WideString& Text, UINT CodePage, Integer& Replaced) {
  bool Lost = false;
  AnsiString Out = WideToAnsi(Text, CodePage, &Lost);
  if (!Lost && std::none_of(Text.begin(), Text.end(), IsPrivateUse)) return Out;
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

AnsiString EncodeCountingWithin(const WideString& Text, UINT CodePage, std::size_t MaxBytes, Integer& Replaced) {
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
      Replaced += CharsFrom(Text, I);
      break;
    }
    Out += Bytes;
    Replaced += Lost;
    I += N;
  }
  return Out;
}

AnsiString EncodeLotusLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced) {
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
    if (Bytes.empty()) {
      Bytes = "?";
      ++Replaced;
    }
    if (Out.size() + Bytes.size() > MaxBytes) {
      // What no longer fits is lost as well.
      Replaced += CharsFrom(Text, I);
      break;
    }
    Out += Bytes;
    I += N;
  }
  return Out;
}

AnsiString EncodeQuattroLabel(const WideString& Text, std::size_t MaxBytes, Integer& Replaced) {
  AnsiString Out;
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t N = CharLength(Text, I);
    const char16_t C = Text[I];
    if (Out.size() == MaxBytes) {
      // What no longer fits is lost as well.
      Replaced += CharsFrom(Text, I);
      break;
    }
    // The C1 controls are not text; 0x80..0x9F of the Windows page are read
    // as those by some readers. The C0 ones stay as the bytes they are.
    if (N == 1 && (C < 0x80 || (C >= 0xA0 && C <= 0xFF))) {
      Out += char(C);
    } else {
      Out += '?';
      ++Replaced;
    }
    I += N;
  }
  return Out;
}

AnsiString UncarriedCharsWarning(Integer Count, const AnsiString& FormatName) {
  if (Count <= 0) return "";
  if (Count == 1) return "1 character could not be carried into " + FormatName + " and was replaced with \"?\".";
  return Format("%d characters could not be carried into %s and were replaced with \"?\".", {Count, FormatName});
}
