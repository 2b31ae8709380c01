#include "editor/exchange/PlainText.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

bool StartsWith(const AnsiString& S, const char* Mark, size_t Len) {
  return S.size() >= Len && std::memcmp(S.data(), Mark, Len) == 0;
}

WideString Utf16Units(const AnsiString& S, size_t From, bool BigEndian) {
  WideString W;
  W.reserve((S.size() - From) / 2);
  // An odd last byte is half a character: nothing to read.
  for (size_t I = From; I + 1 < S.size(); I += 2) {
    const unsigned char A = static_cast<unsigned char>(S[I]), B = static_cast<unsigned char>(S[I + 1]);
    W.push_back(char16_t(BigEndian ? (A << 8) | B : (B << 8) | A));
  }
  return W;
}

}  // namespace

AnsiString DecodePlainText(AnsiString Bytes) {
  if (StartsWith(Bytes, "\xEF\xBB\xBF", 3)) Bytes = WideToAnsi(UTF8Decode(Bytes.substr(3)), CP_ACP);
  else if (StartsWith(Bytes, "\xFF\xFE", 2)) Bytes = WideToAnsi(Utf16Units(Bytes, 2, false), CP_ACP);
  else if (StartsWith(Bytes, "\xFE\xFF", 2)) Bytes = WideToAnsi(Utf16Units(Bytes, 2, true), CP_ACP);
  if (std::memchr(Bytes.data(), 0, Bytes.size()))
    Bytes.erase(std::remove(Bytes.begin(), Bytes.end(), '\0'), Bytes.end());
  return Bytes;
}

AnsiString ReadPlainText(TStream* Stream) {
  const Int64 Left = Stream->GetSize() - Stream->GetPosition();
  if (Left < 0 || Left > 0x7FFFFFFF) throw EReadError("Stream read error");
  return DecodePlainText(Stream->ReadBytes(static_cast<Integer>(Left)));
}

bool StartsWithByteOrderMark(TStream* Stream) {
  const Int64 At = Stream->GetPosition();
  unsigned char Head[3] = {};
  const Integer N = Stream->Read(Head, 3);
  Stream->Seek(At, soBeginning);
  return (N >= 2 && ((Head[0] == 0xFF && Head[1] == 0xFE) || (Head[0] == 0xFE && Head[1] == 0xFF))) ||
         (N == 3 && Head[0] == 0xEF && Head[1] == 0xBB && Head[2] == 0xBF);
}

namespace {

constexpr std::size_t TextBlock = 64 * 1024;

void AppendWithoutNul(AnsiString& Line, const char* From, const char* To) {
  while (From != To) {
    const char* Nul = static_cast<const char*>(std::memchr(From, 0, std::size_t(To - From)));
    const char* Stop = Nul ? Nul : To;
    Line.append(From, std::size_t(Stop - From));
    From = Nul ? Nul + 1 : To;
  }
}

}  // namespace

TPlainTextLines::TPlainTextLines(TStream* Stream) : FStream(Stream), FBlock(TextBlock, '\0') {}

bool TPlainTextLines::Next(AnsiString& Line) {
  Line.clear();
  for (;;) {
    // Only a byte other than NUL starts a line: the NULs are gone before
    // the text splits.
    if (FPos == FLength && !Fill()) return !Line.empty();
    if (FSkipLf) {
      // NULs between a CR and its LF vanish too.
      while (FPos < FLength && FBlock[FPos] == '\0') ++FPos;
      if (FPos == FLength) continue;
      FSkipLf = false;
      if (FBlock[FPos] == '\n') {
        ++FPos;
        continue;
      }
    }
    const char* Start = FBlock.data() + FPos;
    const char* End = FBlock.data() + FLength;
    const char* P = Start;
    while (P != End && *P != '\n' && *P != '\r') ++P;
    AppendWithoutNul(Line, Start, P);
    if (P == End) {
      FPos = FLength;
      continue;
    }
    FPos = std::size_t(P - FBlock.data()) + 1;
    FSkipLf = *P == '\r';
    return true;
  }
}

bool TPlainTextLines::Fill() {
  FLength = std::size_t(FStream->Read(FBlock.data(), Integer(FBlock.size())));
  FPos = 0;
  return FLength > 0;
}
