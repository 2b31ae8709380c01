// RichText.h — the text of one rich-edit paragraph, read as UTF-16 code
// units but kept at one byte a character while every character is below
// U+0100 (which nearly all Western text is): a long document's text is
// its largest part, and two bytes a character doubled it. The first wider
// character widens the whole paragraph once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <algorithm>
#include <string_view>

// The bytes of a TRichText or of a paragraph's runs. Grown with realloc: a
// paragraph that grows to megabytes (an editor's whole text) is moved by the
// allocator's page remapping instead of being copied into a block twice as
// large while the old one is still held, which made loading such a text
// take three times its size for a moment. Up to eight bytes live in the
// object itself: a paragraph of one run (most of a document read from a
// file) needs no block of its own for it, which cost 32 bytes a paragraph.
class TRichBytes {
public:
  TRichBytes() = default;
  TRichBytes(const TRichBytes& O) { Assign(O.data(), O.FSize); }
  TRichBytes(TRichBytes&& O) noexcept { Take(O); }
  TRichBytes& operator=(const TRichBytes& O) {
    if (this != &O) {
      FSize = 0;
      Assign(O.data(), O.FSize);
    }
    return *this;
  }
  TRichBytes& operator=(TRichBytes&& O) noexcept {
    if (this != &O) {
      Free();
      Take(O);
    }
    return *this;
  }
  ~TRichBytes() { Free(); }

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  char* data() { return OnHeap() ? FData : FInline; }
  const char* data() const { return OnHeap() ? FData : FInline; }
  char operator[](std::size_t I) const { return data()[I]; }
  char& operator[](std::size_t I) { return data()[I]; }
  // New bytes are left as they are: the caller writes them.
  void resize(std::size_t N) {
    if (N > MaxSize) throw std::bad_alloc();
    const std::size_t Capacity = capacity();
    if (N > Capacity) Reallocate(std::min(MaxSize, std::max(N, Capacity + GrowthFor(Capacity))));
    FSize = std::uint32_t(N);
  }
  void append(const char* P, std::size_t N) {
    const std::size_t At = FSize;
    resize(FSize + N);
    if (N) std::memcpy(data() + At, P, N);
  }
  void shrink_to_fit() {
    if (!OnHeap() || FCapacity <= FSize) return;
    if (FSize <= InlineSize) {
      char* P = FData;
      std::memcpy(FInline, P, FSize);
      std::free(P);
      FCapacity = 0;
      return;
    }
    if (FSize >= ShrinkInPlaceFrom) {
      Reallocate(FSize);
      return;
    }
    // A small text moves to a block of its size: shrinking in place would
    // leave a sliver beside every paragraph of a long document.
    char* P = static_cast<char*>(std::malloc(FSize));
    if (!P) throw std::bad_alloc();
    std::memcpy(P, FData, FSize);
    std::free(FData);
    FData = P;
    FCapacity = FSize;
  }

private:
  static constexpr std::size_t InlineSize = sizeof(char*);
  // A capacity of 0 stands for the bytes in the object; a block is always
  // larger than that.
  bool OnHeap() const { return FCapacity != 0; }
  std::size_t capacity() const { return OnHeap() ? FCapacity : InlineSize; }
  void Assign(const char* P, std::size_t N) {
    resize(N);
    if (N) std::memcpy(data(), P, N);
  }
  void Take(TRichBytes& O) noexcept {
    FSize = O.FSize;
    FCapacity = O.FCapacity;
    if (O.OnHeap()) FData = O.FData;
    else std::memcpy(FInline, O.FInline, InlineSize);
    O.FCapacity = O.FSize = 0;
  }
  void Free() {
    if (OnHeap()) std::free(FData);
    FCapacity = FSize = 0;
  }
  // Capacity is larger than the bytes in the object.
  void Reallocate(std::size_t Capacity) {
    char* P;
    if (OnHeap()) {
      P = static_cast<char*>(std::realloc(FData, Capacity));
      if (!P) throw std::bad_alloc();
    } else {
      P = static_cast<char*>(std::malloc(Capacity));
      if (!P) throw std::bad_alloc();
      std::memcpy(P, FInline, FSize);
    }
    FData = P;
    FCapacity = std::uint32_t(Capacity);
  }
  // Half as much again while small; a large block grows by a thirty-second,
  // as realloc remaps its pages instead of copying them: the slack a long
  // paragraph carries while it is read stays small, and growing costs no
  // copy.
  static std::size_t GrowthFor(std::size_t Capacity) {
    return Capacity < LargeFrom ? Capacity / 2 : Capacity / 32;
  }
  static constexpr std::size_t ShrinkInPlaceFrom = 4096;
  static constexpr std::size_t LargeFrom = 1024 * 1024;
  // Sizes are kept in 32 bits, as the document's offsets are: a paragraph
  // holds two of these, and each is 16 bytes, not 24.
  static constexpr std::size_t MaxSize = UINT32_MAX;
  union {
    char* FData;
    char FInline[InlineSize] = {};
  };
  std::uint32_t FSize = 0, FCapacity = 0;
};

class TRichText {
public:
  TRichText() = default;
  TRichText(std::u16string_view S) { append(S); }

  std::size_t size() const { return FWide ? FData.size() / 2 : FData.size(); }
  bool empty() const { return FData.empty(); }
  bool Wide() const { return FWide; }

  char16_t operator[](std::size_t I) const {
    if (!FWide) return char16_t(static_cast<unsigned char>(FData[I]));
    char16_t C;
    std::memcpy(&C, FData.data() + 2 * I, 2);
    return C;
  }
  char16_t back() const { return (*this)[size() - 1]; }

  // Characters [Pos, Pos + Count) (clipped to the text) as UTF-16.
  std::u16string substr(std::size_t Pos, std::size_t Count = std::u16string::npos) const;
  std::u16string str() const { return substr(0); }
  // Appends characters [Pos, Pos + Count) of this text to Out.
  void AppendTo(std::u16string& Out, std::size_t Pos, std::size_t Count) const;

  void append(std::u16string_view S);
  void pop_back() { FData.resize(FData.size() - (FWide ? 2 : 1)); }
  void shrink_to_fit() { FData.shrink_to_fit(); }

  friend bool operator==(const TRichText& A, std::u16string_view B);

private:
  void Widen();
  TRichBytes FData;   // one byte a character, or UTF-16 code units in machine order
  bool FWide = false;
};
