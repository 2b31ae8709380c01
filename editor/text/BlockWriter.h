// BlockWriter.h — gathers text written piece by piece into blocks, so that
// a long text goes to its stream without being copied whole first.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/rtl/Streams.h"

class TBlockWriter {
public:
  static constexpr std::size_t BlockSize = 64 * 1024;

  explicit TBlockWriter(TStream* Stream) : FStream(Stream) { FBlock.reserve(BlockSize); }
  void Write(std::string_view S) {
    if (FBlock.size() + S.size() > BlockSize) Flush();
    if (S.size() >= BlockSize) FStream->WriteBuffer(S.data(), Integer(S.size()));
    else FBlock.append(S);
  }
  void Flush() {
    if (!FBlock.empty()) FStream->WriteBuffer(FBlock.data(), Integer(FBlock.size()));
    FBlock.clear();
  }

private:
  TStream* FStream;
  AnsiString FBlock;
};
