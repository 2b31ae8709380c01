/*
 * Holds bytes in a memory stream until a write would end past the limit, then moves them to a
 * temporary file written through a buffer. Reads, seeks and sizes follow whichever is current.
 * Only Write starts the move.
 */
#include "platform/rtl/ScratchStream.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TempFileStream.h"

TScratchStream::TScratchStream(Int64 MemoryLimit)
    : FMemoryLimit(MemoryLimit), FMemory(std::make_unique<TMemoryStream>()) {}

TScratchStream::~TScratchStream() = default;

TStream& TScratchStream::Current() const {
  if (FBuffered) return *FBuffered;
  return *FMemory;
}

void TScratchStream::MoveToDisk() {
  // Members change only once the copy has succeeded, so a failure leaves the bytes and position in
  // memory.
  std::unique_ptr<TTempFileStream> File;
  try {
    File = std::make_unique<TTempFileStream>();
    const Int64 Size = FMemory->GetSize();
    if (Size > 0) File->WriteBuffer(FMemory->Memory(), Integer(Size));
    File->SetPosition(FMemory->GetPosition());
  } catch (const Exception&) {
    FDiskRefused = true;
    return;
  }
  FFile = std::move(File);
  FBuffered = std::make_unique<TWriteBufferStream>(FFile.get());
  FMemory.reset();
}

Integer TScratchStream::Write(const void* Buffer, Integer Count) {
  // A write ending exactly at the limit stays in memory; after one refused move none is tried
  // again.
  if (!FFile && !FDiskRefused && Count > 0 && FMemory->GetPosition() + Count > FMemoryLimit) MoveToDisk();
  return Current().Write(Buffer, Count);
}

Integer TScratchStream::Read(void* Buffer, Integer Count) { return Current().Read(Buffer, Count); }

Int64 TScratchStream::Seek(Int64 Offset, TSeekOrigin Origin) { return Current().Seek(Offset, Origin); }

Int64 TScratchStream::GetSize() { return Current().GetSize(); }

void TScratchStream::SetSize(Int64 NewSize) { Current().SetSize(NewSize); }

AnsiString TScratchStream::WriteFailure() const { return Current().WriteFailure(); }
