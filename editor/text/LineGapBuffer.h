// LineGapBuffer.h — the line store's array of line records: a gap buffer
// of pointers. Edits cluster around the caret, so inserting or deleting a
// line moves only the records between the last edit and this one, not
// every record after it; reads stay one index computation.
//
// Holds the pointers only; the owner creates and frees the records. The
// array is a block of the C heap so that growing and trimming it can
// happen in place, without the old and the new array held side by side.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

template <class T>
class TGapBuffer {
public:
  TGapBuffer() = default;
  TGapBuffer(const TGapBuffer&) = delete;
  TGapBuffer& operator=(const TGapBuffer&) = delete;
  ~TGapBuffer() { std::free(FBuf); }

  size_t Size() const { return FCapacity - (FGapEnd - FGapStart); }
  size_t Capacity() const { return FCapacity; }
  // Index < Size().
  T* At(size_t Index) const { return FBuf[Index < FGapStart ? Index : Index + (FGapEnd - FGapStart)]; }
  T*& At(size_t Index) { return FBuf[Index < FGapStart ? Index : Index + (FGapEnd - FGapStart)]; }
  // Index <= Size().
  void Insert(size_t Index, T* Item) {
    if (FGapStart == FGapEnd) Grow();
    MoveGap(Index);
    FBuf[FGapStart++] = Item;
  }
  // Index < Size(); returns the removed pointer.
  T* Remove(size_t Index) {
    MoveGap(Index);
    T* Item = FBuf[FGapEnd];
    FBuf[FGapEnd++] = nullptr;
    return Item;
  }
  void Clear() {
    std::free(FBuf);
    FBuf = nullptr;
    FCapacity = FGapStart = FGapEnd = 0;
  }
  // Gives back the room of the gap: after a load, the lines read stay as
  // they are for a while, and the room growth left would stay with them.
  void Trim() {
    if (FGapStart == FGapEnd) return;
    const size_t N = Size();
    MoveGap(N);
    Resize(N);
    FGapEnd = FGapStart;
  }
  template <class F>
  void ForEach(F&& Fn) const {
    for (size_t I = 0; I < FGapStart; ++I) Fn(FBuf[I]);
    for (size_t I = FGapEnd; I < FCapacity; ++I) Fn(FBuf[I]);
  }

private:
  // Puts the gap's start at Index (a count of records before it).
  void MoveGap(size_t Index) {
    if (Index < FGapStart) {
      const size_t N = FGapStart - Index;
      std::move_backward(FBuf + Index, FBuf + FGapStart, FBuf + FGapEnd);
      FGapStart -= N;
      FGapEnd -= N;
    } else if (Index > FGapStart) {
      const size_t N = Index - FGapStart;
      std::move(FBuf + FGapEnd, FBuf + FGapEnd + N, FBuf + FGapStart);
      FGapStart += N;
      FGapEnd += N;
    }
  }
  // Half as much again (at least 64), the gap kept where it was.
  void Grow() {
    const size_t Old = FCapacity;
    const size_t Extra = Old / 2 > 64 ? Old / 2 : 64;
    Resize(Old + Extra);
    std::move_backward(FBuf + FGapEnd, FBuf + Old, FBuf + Old + Extra);
    std::fill(FBuf + FGapEnd, FBuf + FGapEnd + Extra, nullptr);
    FGapEnd += Extra;
  }
  // The array's room becomes N pointers; those beyond the old room are
  // unset. A shrink keeps the first N.
  void Resize(size_t N) {
    if (N == 0) {
      Clear();
      return;
    }
    void* P = std::realloc(FBuf, N * sizeof(T*));
    if (!P) throw std::bad_alloc();
    FBuf = static_cast<T**>(P);
    FCapacity = N;
  }

  T** FBuf = nullptr;
  size_t FCapacity = 0;
  size_t FGapStart = 0;  // records [0, FGapStart) and [FGapEnd, FCapacity) are the lines
  size_t FGapEnd = 0;
};
