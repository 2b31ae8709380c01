// PassingBytes.h — the bytes of a stream being read once from start to end.
#pragma once
#include <cstddef>
#include <string_view>

// Pages of their own that go back to the system as the reader passes them:
// a long file is not held whole beside what it becomes. A NUL byte always
// follows the last one, for readers that stop at it.
class TPassingBytes {
public:
  explicit TPassingBytes(std::size_t Size);
  ~TPassingBytes();
  TPassingBytes(const TPassingBytes&) = delete;
  TPassingBytes& operator=(const TPassingBytes&) = delete;

  char* Data() { return FData; }
  std::string_view View() const { return FData ? std::string_view(FData, FSize) : std::string_view(); }
  // The whole pages below Position are given back; they read as zeros after.
  void Release(std::size_t Position);

private:
  char* FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FReleased = 0;
};
