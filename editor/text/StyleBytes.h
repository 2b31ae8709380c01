// StyleBytes.h — TStyleBytes, a line's style bytes (one per character) held
// in the room of one pointer while they are few kinds.
//
// Imported text comes in runs of one look, so most lines carry a single
// style over their whole length, and highlighted lines a few long runs. A
// whole string of bytes per line would cost as much as the text again, plus
// its own heap block. Here a line with one style keeps its length and that
// byte in the record itself; a line with several keeps one heap block of
// runs (style, length), or of the plain bytes when runs would not be
// shorter. Empty takes nothing.
//
// Reads give the bytes as a string would; a write works on the bytes and
// picks the smallest form again, so no caller sees which form is held.
// Bytes added at the end (an import builds its line run by run) go into the
// runs in place, with room to grow, so a line of many runs is built in time
// proportional to its runs; the room never makes the block larger than the
// plain bytes would be. Lengths stay below 4 GiB (a line's length is an
// Integer; one of several styles below 2 GiB).
#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include "platform/rtl/Strings.h"

class TStyleBytes {
public:
  static constexpr std::size_t npos = AnsiString::npos;

  TStyleBytes() = default;
  TStyleBytes(const TStyleBytes& O);
  TStyleBytes(TStyleBytes&& O) noexcept : FBits(O.FBits) { O.FBits = 0; }
  TStyleBytes& operator=(const TStyleBytes& O);
  TStyleBytes& operator=(TStyleBytes&& O) noexcept;
  TStyleBytes& operator=(const AnsiString& S) {
    Assign(S.data(), S.size());
    return *this;
  }
  ~TStyleBytes() { Release(); }

  // --- Reads ---------------------------------------------------------------
  std::size_t size() const;
  bool empty() const { return FBits == 0; }
  // I < size().
  char operator[](std::size_t I) const;
  char back() const { return (*this)[size() - 1]; }
  // The bytes as a string.
  AnsiString Str() const;
  // Out becomes the bytes (its room reused).
  void CopyTo(AnsiString& Out) const;
  AnsiString substr(std::size_t Pos, std::size_t N = npos) const;
  // Calls Fn(Style, Count) for each run of equal bytes, in order; neighbouring
  // runs may carry the same byte.
  template <class F>
  void ForEachRun(F&& Fn) const;
  // As ForEachRun while Fn(Style, Count) answers false; true when it
  // stopped at a run.
  template <class F>
  bool AnyRun(F&& Fn) const;
  // The heap bytes this line's styles take, with the room kept for runs to
  // come (0 while empty or of one style).
  std::size_t HeapSize() const;

  // --- Writes --------------------------------------------------------------
  // The bytes moved out, this left empty.
  AnsiString Take();
  void clear() { Release(); }
  void assign(std::size_t N, char C);
  void resize(std::size_t N, char C = '\0');
  void insert(std::size_t Pos, const AnsiString& S);
  void insert(std::size_t Pos, std::size_t N, char C);
  void erase(std::size_t Pos, std::size_t N = npos);
  void append(std::size_t N, char C) { insert(size(), N, C); }
  void replace(std::size_t Pos, std::size_t N, const AnsiString& S);
  // Bytes [From, To) become C; From <= To <= size().
  void Fill(std::size_t From, std::size_t To, char C);
  TStyleBytes& operator+=(const TStyleBytes& S);

  friend bool operator==(const TStyleBytes& A, const AnsiString& B);
  friend std::ostream& operator<<(std::ostream& Os, const TStyleBytes& S) { return Os << S.Str(); }

private:
  // FBits is 0 (empty), a pointer to a TBlock (even), or one style over the
  // whole length: bit 0 set, the byte in bits 8-15, the length in bits 32-63.
  struct TBlock {
    std::uint32_t Size;         // characters
    std::uint32_t Bytes;        // what follows the header
    std::uint32_t Room;         // bytes allocated after the header, >= Bytes
    std::uint32_t LastRun : 31; // where the last run's style byte is (runs only)
    std::uint32_t Runs : 1;     // runs of (style byte, LEB128 length), else plain bytes
    const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
    char* Data() { return reinterpret_cast<char*>(this + 1); }
  };
  bool IsUniform() const { return (FBits & 1) != 0; }
  char UniformByte() const { return char((FBits >> 8) & 0xFF); }
  std::size_t UniformSize() const { return std::size_t(FBits >> 32); }
  const TBlock* Block() const { return reinterpret_cast<const TBlock*>(FBits); }
  void SetUniform(std::size_t N, char C);
  void Assign(const char* P, std::size_t N);
  // Bytes P[0, N) after the last; false when the line is not held as runs
  // or would not stay runs (the caller rewrites the whole line).
  bool AppendToRuns(const char* P, std::size_t N);
  void Append(const char* P, std::size_t N);
  void Release();

  std::uintptr_t FBits = 0;
};

template <class F>
void TStyleBytes::ForEachRun(F&& Fn) const {
  AnyRun([&Fn](char Style, std::size_t Count) {
    Fn(Style, Count);
    return false;
  });
}

template <class F>
bool TStyleBytes::AnyRun(F&& Fn) const {
  if (FBits == 0) return false;
  if (IsUniform()) return Fn(UniformByte(), UniformSize());
  const TBlock* B = Block();
  const unsigned char* P = reinterpret_cast<const unsigned char*>(B->Data());
  const unsigned char* End = P + B->Bytes;
  if (!B->Runs) {
    while (P != End) {
      const unsigned char* Q = P + 1;
      while (Q != End && *Q == *P) ++Q;
      if (Fn(char(*P), std::size_t(Q - P))) return true;
      P = Q;
    }
    return false;
  }
  while (P != End) {
    const char Style = char(*P++);
    std::size_t Count = 0;
    for (unsigned Shift = 0;; Shift += 7) {
      const unsigned char C = *P++;
      Count |= std::size_t(C & 0x7F) << Shift;
      if (!(C & 0x80)) break;
    }
    if (Fn(Style, Count)) return true;
  }
  return false;
}
