#include "export/pdf/PdfDeflater.h"

#include <zlib.h>

#include <algorithm>

#include "platform/rtl/Exceptions.h"

struct TgtPDFDeflater::TState {
  z_stream Stream{};
  int Level = 0;
};

TgtPDFDeflater::TgtPDFDeflater() = default;

TgtPDFDeflater::~TgtPDFDeflater() { Release(); }

void TgtPDFDeflater::Release() {
  if (FState) deflateEnd(&FState->Stream);
  FState.reset();
}

std::string TgtPDFDeflater::Compress(std::string_view Data, int Level) {
  // A level of its own needs a state of its own: deflateParams would
  // change the bytes of a stream begun at another level.
  if (FState && FState->Level != Level) Release();
  if (!FState) {
    auto State = std::make_unique<TState>();
    State->Level = Level;
    if (deflateInit(&State->Stream, Level) != Z_OK) throw EStreamError("Compression error");
    FState = std::move(State);
  } else if (deflateReset(&FState->Stream) != Z_OK) {
    throw EStreamError("Compression error");
  }
  z_stream& S = FState->Stream;
  // Page text shrinks many times over: the output starts at a quarter of
  // the input and only what does not fit that gets the full bound, so a
  // page's stream never holds a buffer as large as its text for a few
  // kilobytes of output. Compressed blocks do not depend on where the
  // output is cut; stored ones (level 0) are cut to the room given, so
  // they get the whole bound at once, as a single call would.
  const std::size_t Bound = deflateBound(&S, uLong(Data.size()));
  std::string Out(Level == 0 ? Bound : std::min(Bound, Data.size() / 4 + 1024), '\0');
  S.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  S.avail_in = S.avail_out = 0;   // a reset leaves the last stream's counts
  // zlib counts in 32 bits: larger data goes in as compress2 feeds it.
  const std::size_t Most = uInt(-1);
  std::size_t InLeft = Data.size(), Produced = 0;
  int Result = Z_OK;
  while (Result == Z_OK) {
    if (S.avail_out == 0) {
      if (Produced == Out.size()) Out.resize(std::max(Bound, 2 * Out.size()));
      S.next_out = reinterpret_cast<Bytef*>(Out.data()) + Produced;
      S.avail_out = uInt(std::min(Out.size() - Produced, Most));
    }
    if (S.avail_in == 0) {
      S.avail_in = uInt(std::min(InLeft, Most));
      InLeft -= S.avail_in;
    }
    const uInt Room = S.avail_out;
    Result = deflate(&S, InLeft ? Z_NO_FLUSH : Z_FINISH);
    Produced += Room - S.avail_out;
  }
  if (Result != Z_STREAM_END) throw EStreamError("Compression error");
  Out.resize(Produced);
  return Out;
}
