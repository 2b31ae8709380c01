/*
 * Turns plain text bytes into strings and back. One path converts a whole text to the ANSI code
 * page, another hands out lines from a stream block by block, and both drop NUL characters. A
 * third detects the encoding and line break, from memory or from a stream, and converts between
 * bytes and UTF-16. Detection trusts a byte order mark first and otherwise tests whether the bytes
 * form valid UTF-8. Functions that only look ahead in a stream put its position back, so the
 * stream must be able to seek.
 */
#include "editor/exchange/PlainText.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

// Joins bytes in pairs, so 41 00 read little-endian gives 0x0041. An odd last byte has no partner
// and is dropped.
WideString Utf16Of(std::string_view S, bool BigEndian) {
  WideString W;
  W.reserve(S.size() / 2);
  for (size_t I = 0; I + 1 < S.size(); I += 2) {
    const unsigned char A = static_cast<unsigned char>(S[I]), B = static_cast<unsigned char>(S[I + 1]);
    W.push_back(char16_t(BigEndian ? (A << 8) | B : (B << 8) | A));
  }
  return W;
}

bool StartsWith(const AnsiString& S, const char* Mark, size_t Len) {
  return S.size() >= Len && std::memcmp(S.data(), Mark, Len) == 0;
}

}  // namespace

// Text without a mark is taken to be in the ANSI code page already, even if it would pass as
// UTF-8.
AnsiString DecodePlainText(AnsiString Bytes) {
  if (StartsWith(Bytes, "\xEF\xBB\xBF", 3)) Bytes = WideToAnsi(UTF8Decode(Bytes.substr(3)), CP_ACP);
  else if (StartsWith(Bytes, "\xFF\xFE", 2)) Bytes = WideToAnsi(Utf16Of(std::string_view(Bytes).substr(2), false), CP_ACP);
  else if (StartsWith(Bytes, "\xFE\xFF", 2)) Bytes = WideToAnsi(Utf16Of(std::string_view(Bytes).substr(2), true), CP_ACP);
  // Must come after decoding: in UTF-16 the zero bytes are halves of ordinary characters, and
  // removing them earlier would shift the pairs.
  if (std::memchr(Bytes.data(), 0, Bytes.size()))
    Bytes.erase(std::remove(Bytes.begin(), Bytes.end(), '\0'), Bytes.end());
  return Bytes;
}

AnsiString ReadPlainText(TStream* Stream) {
  const Int64 Left = Stream->GetSize() - Stream->GetPosition();
  // ReadBytes takes its count as an Integer, so a larger remainder is refused before the cast
  // could cut it short.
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

// Copies the runs between NULs: "ab", NUL, "c" is appended as "ab" and then "c".
void AppendWithoutNul(AnsiString& Line, const char* From, const char* To) {
  while (From != To) {
    const char* Nul = static_cast<const char*>(std::memchr(From, 0, std::size_t(To - From)));
    const char* Stop = Nul ? Nul : To;
    Line.append(From, std::size_t(Stop - From));
    From = Nul ? Nul + 1 : To;
  }
}

// Must count exactly what AppendWithoutNul would append, since Next reserves room by it.
std::size_t CountWithoutNul(const char* From, const char* To) {
  return std::size_t(To - From) - std::size_t(std::count(From, To, '\0'));
}

// A string's own reserve may round up to twice the room it had.
void ReserveExactly(AnsiString& S, std::size_t N) {
  if (N <= S.capacity()) return;
  AnsiString Room;
  Room.reserve(N);
  Room.append(S);
  S.swap(Room);
}

}  // namespace

TPlainTextLines::TPlainTextLines(TStream* Stream) : FStream(Stream), FBlock(TextBlock, '\0') {}

// Returns true for each line that ends in a break, even an empty one, and for a last line without
// a break if it has text. "a\r\nb" gives "a", "b", then false; "a\n" gives "a", then false, with
// no empty line after it.
bool TPlainTextLines::Next(AnsiString& Line) {
  Line.clear();
  bool Measured = false;
  for (;;) {
    // Only a byte other than NUL starts a line: the NULs are gone before
    // the text splits.
    if (FPos == FLength && !Fill()) return !Line.empty();
    // The LF of a CR LF pair may lie in the next block or be reached only by the next call, so the
    // flag lives in the object.
    if (FSkipLf) {
      // NULs between a CR and its LF vanish too.
      while (FPos < FLength && FBlock[FPos] == '\0') ++FPos;
      // Only NULs were left in this block; the flag stays set while the next one is loaded.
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
    // A line that runs on past the block is measured first and given its
    // room once: grown by doubling, a long line would be held in a buffer
    // of up to twice its size, and copied whole at every step.
    if (P == End && !Measured) {
      Measured = true;
      // The stream already stands just after this block, so the two counts do not overlap: 100
      // bytes left here and 5000 before the break in the stream reserve 5100.
      ReserveExactly(Line, Line.size() + CountWithoutNul(Start, End) + LengthOfRest());
    }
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

// Counts the bytes, without NULs, from the stream's position to the next break or the end, then
// seeks back so that Fill reads them again.
std::size_t TPlainTextLines::LengthOfRest() {
  const Int64 At = FStream->GetPosition();
  // Most lines that cross a block end soon after it: a small first look.
  AnsiString Ahead(4096, '\0');
  std::size_t Length = 0;
  for (;; Ahead.resize(TextBlock)) {
    const Integer N = FStream->Read(Ahead.data(), Integer(Ahead.size()));
    if (N <= 0) break;
    const char* From = Ahead.data();
    const char* To = From + N;
    const char* Break = std::find_if(From, To, [](char C) { return C == '\n' || C == '\r'; });
    Length += CountWithoutNul(From, Break);
    if (Break != To) break;
  }
  FStream->Seek(At, soBeginning);
  return Length;
}

// Overwrites the block, so it may be called only when FPos has reached FLength. A short read is
// fine, as FLength holds what really came.
bool TPlainTextLines::Fill() {
  FLength = std::size_t(FStream->Read(FBlock.data(), Integer(FBlock.size())));
  FPos = 0;
  return FLength > 0;
}

// ---------------------------------------------------------------------------
// Encodings

namespace {

// Checks UTF-8 a piece at a time: a sequence may be split between pieces.
class TUtf8Check {
public:
  // FNeed is the number of continuation bytes still due, and FLow to FHigh is the range allowed
  // for the next one. E2 82 AC sets FNeed to 2, then 1, then 0.
  void Feed(std::string_view S) {
    for (const char Ch : S) {
      const auto B = static_cast<unsigned char>(Ch);
      if (FNeed == 0) {
        if (B < 0x80) continue;
        FNonAscii = true;
        // Some lead bytes narrow the range of the second byte, which shuts out overlong forms,
        // surrogates and values above U+10FFFF: E0 80 fails because 80 is below A0.
        if (B >= 0xC2 && B <= 0xDF) FNeed = 1, FLow = 0x80, FHigh = 0xBF;
        else if (B == 0xE0) FNeed = 2, FLow = 0xA0, FHigh = 0xBF;
        else if (B == 0xED) FNeed = 2, FLow = 0x80, FHigh = 0x9F;  // no surrogates
        else if (B >= 0xE1 && B <= 0xEF) FNeed = 2, FLow = 0x80, FHigh = 0xBF;
        else if (B == 0xF0) FNeed = 3, FLow = 0x90, FHigh = 0xBF;
        else if (B >= 0xF1 && B <= 0xF3) FNeed = 3, FLow = 0x80, FHigh = 0xBF;
        else if (B == 0xF4) FNeed = 3, FLow = 0x80, FHigh = 0x8F;
        else FValid = false;
        continue;
      }
      if (B < FLow || B > FHigh) {
        FValid = false;
        FNeed = 0;
        continue;
      }
      --FNeed;
      FLow = 0x80;
      FHigh = 0xBF;
    }
  }
  // A sequence still open when the text ends counts as invalid.
  bool Valid() const { return FValid && FNeed == 0; }
  bool NonAscii() const { return FNonAscii; }

private:
  int FNeed = 0;
  unsigned char FLow = 0x80, FHigh = 0xBF;
  bool FValid = true, FNonAscii = false;
};

// Finds the first line break and whether the text ends with one, a piece
// at a time.
class TBreakScan {
public:
  void Feed(std::string_view S) {
    if (S.empty()) return;
    for (std::size_t I = 0; I < S.size() && !FDone; ++I) {
      // A CR is settled only by the character after it, which may come with the next piece.
      if (FPendingCr) {
        FBreak = S[I] == '\n' ? "\r\n" : "\r";
        FDone = true;
      } else if (S[I] == '\n') {
        FBreak = "\n";
        FDone = true;
      } else if (S[I] == '\r') {
        FPendingCr = true;
      }
    }
    // Updated even after the first break is found, so the text must be fed through to its end.
    FLast = S.back();
  }
  // Without any break, LineBreak keeps the value it had.
  void Finish(TPlainTextFormat& F) const {
    if (FDone) F.LineBreak = FBreak;
    else if (FPendingCr) F.LineBreak = "\r";
    F.FinalBreak = FLast == '\n' || FLast == '\r';
  }

private:
  AnsiString FBreak;
  bool FPendingCr = false, FDone = false;
  char FLast = 0;
};

// Ansi here also means that no mark was found. A head shorter than a mark simply does not match.
TTextEncoding MarkedEncoding(std::string_view Head) {
  if (Head.substr(0, 3) == "\xEF\xBB\xBF") return TTextEncoding::Utf8Bom;
  if (Head.substr(0, 2) == "\xFF\xFE") return TTextEncoding::Utf16LE;
  if (Head.substr(0, 2) == "\xFE\xFF") return TTextEncoding::Utf16BE;
  return TTextEncoding::Ansi;
}

bool IsUtf16(TTextEncoding E) { return E == TTextEncoding::Utf16LE || E == TTextEncoding::Utf16BE; }

// The format of UTF-16 text: its breaks are found in its characters.
void ScanUtf16Breaks(std::string_view Bytes, TPlainTextFormat& F) {
  const WideString W = Utf16Of(Bytes.substr(2), F.Encoding == TTextEncoding::Utf16BE);
  std::string Narrow;
  Narrow.reserve(W.size());
  // Each unit becomes one char, so a byte inside another character is not taken for a break:
  // U+0A41 holds a 0A byte but is no line feed.
  for (char16_t C : W) Narrow += C == u'\r' || C == u'\n' ? char(C) : 'x';
  TBreakScan Scan;
  Scan.Feed(Narrow);
  Scan.Finish(F);
}

}  // namespace

std::string_view ByteOrderMark(TTextEncoding Encoding) {
  switch (Encoding) {
    case TTextEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TTextEncoding::Utf16LE: return "\xFF\xFE";
    case TTextEncoding::Utf16BE: return "\xFE\xFF";
    default: return "";
  }
}

TPlainTextFormat PlainTextFormatOf(std::string_view Bytes) {
  TPlainTextFormat F;
  F.Encoding = MarkedEncoding(Bytes);
  if (IsUtf16(F.Encoding)) {
    ScanUtf16Breaks(Bytes, F);
    return F;
  }
  TUtf8Check Check;
  Check.Feed(Bytes);
  // Pure ASCII reads the same either way and stays Ansi. "caf" followed by C3 A9 becomes Utf8;
  // followed by a lone E9 it stays Ansi, as the sequence is unfinished.
  if (F.Encoding == TTextEncoding::Ansi && Check.Valid() && Check.NonAscii()) F.Encoding = TTextEncoding::Utf8;
  TBreakScan Scan;
  Scan.Feed(Bytes);
  Scan.Finish(F);
  return F;
}

TPlainTextFormat ScanPlainText(TStream* Stream) {
  const Int64 At = Stream->GetPosition();
  TPlainTextFormat F;
  AnsiString Block(TextBlock, '\0');
  Integer N = Stream->Read(Block.data(), Integer(Block.size()));
  F.Encoding = MarkedEncoding(std::string_view(Block.data(), size_t(N)));
  if (IsUtf16(F.Encoding)) {
    const Int64 Left = Stream->GetSize() - At;
    // Goes back to the mark, because ScanUtf16Breaks skips two bytes itself; done before the size
    // check, so the position is restored even when that throws.
    Stream->Seek(At, soBeginning);
    if (Left < 0 || Left > 0x7FFFFFFF) throw EReadError("Stream read error");
    ScanUtf16Breaks(Stream->ReadBytes(Integer(Left)), F);
    Stream->Seek(At, soBeginning);
    return F;
  }
  TUtf8Check Check;
  TBreakScan Scan;
  // The block read to find the mark is also the first piece to be scanned.
  while (N > 0) {
    const std::string_view Piece(Block.data(), size_t(N));
    Check.Feed(Piece);
    Scan.Feed(Piece);
    N = Stream->Read(Block.data(), Integer(Block.size()));
  }
  Stream->Seek(At, soBeginning);
  if (F.Encoding == TTextEncoding::Ansi && Check.Valid() && Check.NonAscii()) F.Encoding = TTextEncoding::Utf8;
  Scan.Finish(F);
  return F;
}

// A mark matching the encoding is removed if present but is not required. NULs are kept, unlike in
// DecodePlainText.
WideString DecodeText(std::string_view Bytes, TTextEncoding Encoding) {
  switch (Encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom:
      if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);
      return AnsiToWide(Bytes, CP_UTF8);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
      if (MarkedEncoding(Bytes) == Encoding) Bytes.remove_prefix(2);
      return Utf16Of(Bytes, Encoding == TTextEncoding::Utf16BE);
    default: return AnsiToWide(Bytes, CP_ACP);
  }
}

// The mark is written even for empty text. Lost may be null; it is cleared first, and only the
// ANSI conversion is given it to report on.
AnsiString EncodeText(std::u16string_view Text, TTextEncoding Encoding, bool* Lost) {
  if (Lost) *Lost = false;
  AnsiString Out(ByteOrderMark(Encoding));
  switch (Encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom: Out += WideToAnsi(Text, CP_UTF8); break;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
      Out.reserve(Out.size() + Text.size() * 2);
      for (char16_t C : Text) {
        // U+20AC splits into 20 and AC, written as AC 20 in little-endian order and 20 AC in
        // big-endian.
        const char Hi = char(C >> 8), Lo = char(C & 0xFF);
        Out += Encoding == TTextEncoding::Utf16BE ? Hi : Lo;
        Out += Encoding == TTextEncoding::Utf16BE ? Lo : Hi;
      }
      break;
    default: Out += WideToAnsi(Text, CP_ACP, Lost); break;
  }
  return Out;
}
