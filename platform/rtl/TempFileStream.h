// TempFileStream.h — an unnamed temporary file as a stream.
#pragma once
#include "platform/rtl/Streams.h"

// A file in the temporary folder (GetTempPath) that has no name, or loses it
// at once, so the system removes it when the stream is freed: room on disk
// for data that would otherwise be held in memory while it waits. Raises
// EFCreateError when no such file can be made.
class TTempFileStream : public THandleStream {
public:
  TTempFileStream();
  ~TTempFileStream() override;
  TTempFileStream(const TTempFileStream&) = delete;
  TTempFileStream& operator=(const TTempFileStream&) = delete;
};
