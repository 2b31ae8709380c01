// ScratchStream.h — a stream for data that waits to be copied into a file
// (a worksheet's cells until the sheet's head is known): held in memory
// while it is small, moved into an unnamed temporary file once it passes a
// limit, so a long document's scratch data is not held in memory beside
// the document.
#pragma once
#include <memory>
#include "platform/rtl/Streams.h"

class TTempFileStream;

class TScratchStream : public TStream {
public:
  // The bytes kept in memory before they move to a file: a workbook holds
  // two such streams beside the document, so a megabyte each showed in a
  // long document's peak, where a quarter of that costs a few writes more.
  static constexpr Int64 DefaultMemoryLimit = Int64(1) << 18;
  explicit TScratchStream(Int64 MemoryLimit = DefaultMemoryLimit);
  ~TScratchStream() override;
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  Int64 GetSize() override;
  void SetSize(Int64 NewSize) override;
  AnsiString WriteFailure() const override;
  // Whether the bytes are in the temporary file. A file that cannot be made
  // leaves them in memory: the stream works on, only larger.
  bool OnDisk() const { return FFile != nullptr; }

private:
  void MoveToDisk();
  TStream& Current() const;
  Int64 FMemoryLimit;
  std::unique_ptr<TMemoryStream> FMemory;
  std::unique_ptr<TTempFileStream> FFile;
  // The file's many small writes reach it in blocks.
  std::unique_ptr<TWriteBufferStream> FBuffered;
  bool FDiskRefused = false;
};
