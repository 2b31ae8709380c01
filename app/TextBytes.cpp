#include "app/TextBytes.h"

#include <array>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf16.h"

void TTextBytesCheck::Feed(const char* Bytes, std::size_t Size) {
  auto P = reinterpret_cast<const unsigned char*>(Bytes);
  if (FForm == TForm::Unknown) {
    // Two bytes tell a UTF-16 byte-order mark.
    while (Size > 0 && FHead.size() < 2) {
      FHead += char(*P++);
      --Size;
    }
    if (FHead.size() < 2) return;
    const auto H0 = static_cast<unsigned char>(FHead[0]), H1 = static_cast<unsigned char>(FHead[1]);
    if (H0 == 0xFF && H1 == 0xFE) FForm = TForm::Utf16LE;
    else if (H0 == 0xFE && H1 == 0xFF) FForm = TForm::Utf16BE;
    else {
      FForm = TForm::Bytes;
      FeedBytes(reinterpret_cast<const unsigned char*>(FHead.data()), FHead.size());
    }
  }
  if (FForm == TForm::Bytes) FeedBytes(P, Size);
  else FeedUtf16(P, Size);
}

namespace {
// The control bytes text holds: TAB, LF, VT, FF, CR, SUB (an old end of
// file) and ESC.
bool TextControl(unsigned char B) { return (B >= 9 && B <= 13) || B == 26 || B == 27; }

// Which bytes a single-byte code page defines, asked once per code page.
const std::array<bool, 256>& DefinedBytes(UINT CodePage) {
  static UINT Known = 0;
  static std::array<bool, 256> Defined{};
  if (Known != CodePage) {
    for (int B = 0; B < 256; ++B) {
      const char C = char(B);
      Defined[std::size_t(B)] = B == 0 || MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, &C, 1, nullptr, 0) > 0;
    }
    Known = CodePage;
  }
  return Defined;
}
}  // namespace

void TTextBytesCheck::FeedBytes(const unsigned char* P, std::size_t N) {
  for (std::size_t I = 0; I < N && !FBinary; ++I) FBinary = P[I] < 32 && !TextControl(P[I]);
  if (FBinary) return;
  FeedUtf8(P, N);
  FeedAnsi(P, N);
}

void TTextBytesCheck::FeedUtf16(const unsigned char* P, std::size_t N) {
  for (std::size_t I = 0; I < N && FUtf16Valid && !FBinary; ++I) {
    if (FUnitByte < 0) {
      FUnitByte = P[I];
      continue;
    }
    const unsigned Unit = FForm == TForm::Utf16LE ? unsigned(FUnitByte) | unsigned(P[I]) << 8
                                                  : unsigned(FUnitByte) << 8 | unsigned(P[I]);
    FUnitByte = -1;
    const bool High = IsHighSurrogate(Unit), Low = IsLowSurrogate(Unit);
    if (FHighSurrogate != Low) FUtf16Valid = false;  // a lone half of a pair
    FHighSurrogate = High;
    if (Unit == 0) FBinary = true;
  }
}

void TTextBytesCheck::FeedUtf8(const unsigned char* P, std::size_t N) {
  for (std::size_t I = 0; I < N && FUtf8Valid; ++I) {
    const unsigned char B = P[I];
    if (FUtf8Due > 0) {
      if (B < FUtf8Low || B > FUtf8High) {
        FUtf8Valid = false;
        break;
      }
      --FUtf8Due;
      FUtf8Low = 0x80;
      FUtf8High = 0xBF;
      continue;
    }
    // The lead byte: how many bytes follow, and where the first of them
    // lies so that no form is overlong, a surrogate or beyond U+10FFFF.
    if (B < 0x80) continue;
    if (B >= 0xC2 && B <= 0xDF) FUtf8Due = 1;
    else if (B == 0xE0) FUtf8Due = 2, FUtf8Low = 0xA0;
    else if (B == 0xED) FUtf8Due = 2, FUtf8High = 0x9F;
    else if (B >= 0xE1 && B <= 0xEF) FUtf8Due = 2;
    else if (B == 0xF0) FUtf8Due = 3, FUtf8Low = 0x90;
    else if (B >= 0xF1 && B <= 0xF3) FUtf8Due = 3;
    else if (B == 0xF4) FUtf8Due = 3, FUtf8High = 0x8F;
    else FUtf8Valid = false;
  }
}

void TTextBytesCheck::FeedAnsi(const unsigned char* P, std::size_t N) {
  if (!FAnsiValid || N == 0) return;
  if (!IsDBCSCodePage(GetACP())) {
    const std::array<bool, 256>& Defined = DefinedBytes(GetACP());
    for (std::size_t I = 0; I < N && FAnsiValid; ++I) FAnsiValid = Defined[P[I]];
    return;
  }
  std::string Chunk = FAnsiCarry;
  Chunk.append(reinterpret_cast<const char*>(P), N);
  FAnsiCarry.clear();
  // A lead byte of a double-byte code page at the end waits for its trail.
  std::size_t I = 0;
  while (I < Chunk.size()) {
    if (IsDBCSLeadByte(static_cast<BYTE>(Chunk[I]))) {
      if (I + 1 == Chunk.size()) {
        FAnsiCarry = Chunk.substr(I);
        Chunk.resize(I);
        break;
      }
      I += 2;
    } else {
      ++I;
    }
  }
  if (!Chunk.empty() && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, Chunk.data(), int(Chunk.size()), nullptr, 0) == 0)
    FAnsiValid = false;
}

bool TTextBytesCheck::IsText() const {
  if (FForm == TForm::Unknown) {
    // Fewer than two bytes: judged as bytes.
    TTextBytesCheck Short;
    Short.FForm = TForm::Bytes;
    Short.FeedBytes(reinterpret_cast<const unsigned char*>(FHead.data()), FHead.size());
    return Short.IsText();
  }
  if (FBinary) return false;
  if (FForm != TForm::Bytes) return FUtf16Valid && FUnitByte < 0 && !FHighSurrogate;
  const bool Utf8 = FUtf8Valid && FUtf8Due == 0;
  const bool Ansi = FAnsiValid && FAnsiCarry.empty();
  return Utf8 || Ansi;
}

bool TTextBytesCheck::Decided() const {
  if (FBinary) return true;
  if (FForm == TForm::Bytes) return !FUtf8Valid && !FAnsiValid;
  return FForm != TForm::Unknown && !FUtf16Valid;
}

bool FileIsText(const AnsiString& FileName, bool* HasBinaryBytes) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
  TTextBytesCheck Check;
  std::string Block(64 * 1024, '\0');
  // Binary data shows itself early; a text file is read to its end.
  while (!Check.Decided()) {
    const Integer Got = Stream.Read(Block.data(), Integer(Block.size()));
    if (Got <= 0) break;
    Check.Feed(Block.data(), std::size_t(Got));
  }
  if (HasBinaryBytes) *HasBinaryBytes = Check.HasBinaryBytes();
  return Check.IsText();
}
