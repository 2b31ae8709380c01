/*
 * Holds a buffer in an anonymous mapping and gives its pages back from the front, with FReleased
 * marking how far.
 */
#include "platform/rtl/PassingBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

TPassingBytes::TPassingBytes(std::size_t Size) : FSize(Size) {
  if (Size == 0) return;
  // Fresh anonymous pages read as zeros: the byte past the end is the NUL.
  void* P = mmap(nullptr, Size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) throw std::bad_alloc();
  FData = static_cast<char*>(P);
}

TPassingBytes::~TPassingBytes() {
  if (FData) munmap(FData, FSize + 1);
}

void TPassingBytes::Release(std::size_t Position) {
  const std::size_t Page = std::size_t(sysconf(_SC_PAGESIZE));
  // Rounds down to whole pages: with 4096-byte pages, Position 10000 gives 8192, so the page being
  // read stays.
  const std::size_t End = std::min(Position, FSize) / Page * Page;
  if (End <= FReleased) return;
  madvise(FData + FReleased, End - FReleased, MADV_DONTNEED);
  FReleased = End;
}
