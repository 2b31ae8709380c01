// PdfDeflater.h — the PDF writer's one Flate compressor: zlib's deflate
// state made once and reset between streams, instead of being set up and
// freed for every page, picture and font program. Output is the bytes a
// fresh compressor (compress2) gives at the same level. Owns the state;
// Release frees it until the next Compress.
#pragma once
#include <memory>
#include <string>
#include <string_view>

class TgtPDFDeflater {
public:
  TgtPDFDeflater();
  ~TgtPDFDeflater();
  TgtPDFDeflater(const TgtPDFDeflater&) = delete;
  TgtPDFDeflater& operator=(const TgtPDFDeflater&) = delete;
  // Data as one zlib stream at Level (0..9 or Z_DEFAULT_COMPRESSION).
  // Raises EStreamError when zlib refuses.
  std::string Compress(std::string_view Data, int Level);
  // Frees the state (a finished document holds none).
  void Release();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
