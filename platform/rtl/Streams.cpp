/*
 * Moves bytes between callers and memory, strings, file descriptors or a gathering buffer, all
 * through the same few virtual calls. The typed readers and writers, block copies and raising
 * helpers of the base class end in one stream's own Read, Write and Seek, which report short moves
 * by their count; ReadBuffer and WriteBuffer turn a short count into an exception. File streams
 * also share one process-wide, mutex-guarded table of open files, entered when a file is opened
 * and left when its stream is destroyed. The buffering stream holds bytes its target has not seen
 * yet, so it must be flushed before the target is used directly.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileFailures.h"

namespace {

// Memory and string streams stay within this bound, so their sizes fit an Integer when they are
// passed on as a Count.
constexpr Int64 MaxMemoryStreamSize = std::numeric_limits<Integer>::max();

[[noreturn]] void RaiseReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void RaiseWriteError() { throw EWriteError("Stream write error"); }
[[noreturn]] void RaiseMemoryStreamError() {
  throw EStreamError("Out of memory while expanding memory stream");
}

// Real errno values are positive, so -1 cannot be taken for one. Only the Fail lambda of the
// TFileStream constructor gives it a wording; FileFailureReason does not know it.
constexpr int ErrSharingViolation = -1;  // our own code, not an errno

// --- In-process share modes -------------------------------------------------
// Each open TFileStream registers the file's identity, its access and what it
// lets others do; a new open is checked against all of them with the Windows
// rule in both directions.
struct TShareEntry {
  // Device and inode together identify the file whatever path opened it, so a hard link or another
  // spelling of the path meets the same entry.
  dev_t Dev;
  ino_t Ino;
  bool CanRead, CanWrite;      // access held
  bool ShareRead, ShareWrite;  // access granted to others
};

// Lock guards both other fields. Next only counts up, so a slot freed by a closed stream is not
// handed to a later one.
struct TShareTable {
  std::mutex Lock;
  std::map<Integer, TShareEntry> Open;
  Integer Next = 0;
};

// A local static is built on first use, and thread-safely, so a stream opened while other globals
// are still being initialized finds a ready table.
TShareTable& ShareTable() {
  static TShareTable Table;
  return Table;
}

// The test is symmetric, so it doesn't matter which of the two was opened first. Two readers that
// both deny writing pass: each shares reading and neither writes. If one of them also held write
// access, the other's ShareWrite of false would make it a conflict.
bool Conflicts(const TShareEntry& A, const TShareEntry& B) {
  return (A.CanRead && !B.ShareRead) || (A.CanWrite && !B.ShareWrite) ||
         (B.CanRead && !A.ShareRead) || (B.CanWrite && !A.ShareWrite);
}

}  // namespace

// Err is passed by value because the stat below may change errno. FileName is consulted for ENOENT
// only.
AnsiString FileFailureReason(int Err, const AnsiString& FileName) {
  switch (Err) {
    case ENOENT: {
      // Windows tells a missing folder from a missing file.
      const auto Slash = FileName.find_last_of('/');
      if (FileName.empty()) return "The system cannot find the path specified";
      // For "a/b.txt" the folder "a" is checked, and the path wording is chosen if it is missing
      // or not a folder. A name without a slash, or with its only slash in front, has no folder to
      // check and gets the file wording.
      if (Slash != AnsiString::npos && Slash > 0) {
        struct stat St{};
        if (::stat(FileName.substr(0, Slash).c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
          return "The system cannot find the path specified";
      }
      return "The system cannot find the file specified";
    }
    case ENOTDIR: return "The system cannot find the path specified";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return "Access is denied";
    case ENAMETOOLONG: return "The filename or extension is too long";
    case EMFILE:
    case ENFILE: return "The system cannot open the file";
    case ENOSPC: return "There is not enough space on the disk";
    case EBUSY:
    case ETXTBSY: return "The process cannot access the file because it is being used by another process";
    case EINVAL: return "The parameter is incorrect";
    default: return std::strerror(Err);
  }
}

// --- TStream ------------------------------------------------------------------

Integer TStream::Seek(Integer Offset, Word Origin) {
  if (Origin > soFromEnd) return -1;
  // The result is cut to 32 bits, so a position above 2147483647 does not come back intact.
  // Streams that may grow that large need the 64-bit overload.
  return static_cast<Integer>(Seek(static_cast<Int64>(Offset), static_cast<TSeekOrigin>(Origin)));
}

Int64 TStream::GetPosition() { return Seek(Int64{0}, soCurrent); }

// The result of Seek is dropped, so a refused move goes unnoticed here and the position stays
// whatever the stream made of it.
void TStream::SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }

// Finds the size by seeking to the end and then back to the remembered position. A stream that
// cannot seek yields -1 here.
Int64 TStream::GetSize() {
  const Int64 Pos = Seek(Int64{0}, soCurrent);
  const Int64 Result = Seek(Int64{0}, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

// Streams of fixed size (and the class library's base) ignore a new size.
void TStream::SetSize(Int64 /*NewSize*/) {}

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  if (Count < 0) RaiseReadError();
  // Read is called once, so an override has to deliver the full count in that call if it can.
  // Bytes moved before a shortfall stay in Buffer and the position has advanced. A zero count
  // never reaches Read.
  if (Count != 0 && Read(Buffer, Count) != Count) RaiseReadError();
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count < 0) RaiseWriteError();
  if (Count != 0 && Write(Buffer, Count) != Count) {
    // The cause is asked for only after a short write. An empty answer, the default of the base
    // class, leads to the plain message.
    const AnsiString Why = WriteFailure();
    if (Why.empty()) RaiseWriteError();
    throw EWriteError("Stream write error: " + Why);
  }
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (!Source) throw EStreamError("No source stream to copy from");
  if (Count < 0) RaiseReadError();
  // Zero is a request for everything, so a caller whose computed length may be 0 must skip the
  // call itself, or the whole source is copied.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  constexpr Integer MaxBufSize = 0xF000;
  std::vector<Byte> Buffer(static_cast<size_t>(std::min<Int64>(Count, MaxBufSize)));
  Int64 Left = Count;
  while (Left > 0) {
    // With 100000 bytes to copy, the first round moves 61440 (0xF000) and the second 38560. If a
    // round raises, the earlier rounds have already been written.
    const Integer N = static_cast<Integer>(std::min<Int64>(Left, MaxBufSize));
    Source->ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Left -= N;
  }
  return Count;
}

namespace {
template <class T>
T ReadLE(TStream& S) {
  Byte B[sizeof(T)];
  S.ReadBuffer(B, sizeof(T));
  UInt64 V = 0;
  // Building the value by shifts gives the same result on hosts of either byte order: the bytes 34
  // 12 (hex) become 0x1234. Each byte is widened to 64 bits first, as a shift of up to 56 would
  // overflow a narrower type.
  for (size_t I = 0; I < sizeof(T); ++I) V |= static_cast<UInt64>(B[I]) << (8 * I);
  return static_cast<T>(V);
}
template <class T>
void WriteLE(TStream& S, T Value) {
  Byte B[sizeof(T)];
  const auto V = static_cast<UInt64>(Value);
  for (size_t I = 0; I < sizeof(T); ++I) B[I] = static_cast<Byte>(V >> (8 * I));
  S.WriteBuffer(B, sizeof(T));
}
}  // namespace

Byte TStream::ReadU8() { return ReadLE<Byte>(*this); }
Word TStream::ReadU16() { return ReadLE<Word>(*this); }
DWORD TStream::ReadU32() { return ReadLE<DWORD>(*this); }
UInt64 TStream::ReadU64() { return ReadLE<UInt64>(*this); }
// The bits are read unsigned and then reinterpreted at the same width, so the bytes FF FF give -1.
SmallInt TStream::ReadI16() { return static_cast<SmallInt>(ReadLE<Word>(*this)); }
Integer TStream::ReadI32() { return static_cast<Integer>(ReadLE<DWORD>(*this)); }
Int64 TStream::ReadI64() { return static_cast<Int64>(ReadLE<UInt64>(*this)); }
float TStream::ReadSingle() {
  const DWORD Bits = ReadU32();
  float F;
  // Copying the bits keeps the exact pattern and avoids reading an integer through a float
  // pointer, which the language does not allow.
  std::memcpy(&F, &Bits, sizeof F);
  return F;
}
double TStream::ReadDouble() {
  const UInt64 Bits = ReadU64();
  double D;
  std::memcpy(&D, &Bits, sizeof D);
  return D;
}
void TStream::WriteU8(Byte V) { WriteLE(*this, V); }
void TStream::WriteU16(Word V) { WriteLE(*this, V); }
void TStream::WriteU32(DWORD V) { WriteLE(*this, V); }
void TStream::WriteU64(UInt64 V) { WriteLE(*this, V); }
void TStream::WriteI16(SmallInt V) { WriteLE(*this, static_cast<Word>(V)); }
void TStream::WriteI32(Integer V) { WriteLE(*this, static_cast<DWORD>(V)); }
void TStream::WriteI64(Int64 V) { WriteLE(*this, static_cast<UInt64>(V)); }
void TStream::WriteSingle(float V) {
  DWORD Bits;
  std::memcpy(&Bits, &V, sizeof Bits);
  WriteU32(Bits);
}
void TStream::WriteDouble(double V) {
  UInt64 Bits;
  std::memcpy(&Bits, &V, sizeof Bits);
  WriteU64(Bits);
}

AnsiString TStream::ReadBytes(Integer Count) {
  if (Count < 0) RaiseReadError();
  // Refuse before allocating when the stream cannot hold that many bytes.
  const Int64 Pos = GetPosition();
  const Int64 Size = GetSize();
  // A stream that cannot tell its position is refused here, even if it could still be read. A
  // position beyond the end raises even for a Count of 0, as the remainder is then negative.
  if (Pos < 0 || Size - Pos < Count) RaiseReadError();
  AnsiString Result(static_cast<size_t>(Count), '\0');
  ReadBuffer(Result.data(), Count);
  return Result;
}

void TStream::WriteBytes(const AnsiString& S) {
  if (S.size() > static_cast<size_t>(std::numeric_limits<Integer>::max())) RaiseWriteError();
  WriteBuffer(S.data(), static_cast<Integer>(S.size()));
}

// --- TCustomMemoryStream --------------------------------------------------------

void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  FMemory = Ptr;
  FSize = Size;
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
  const Integer N = static_cast<Integer>(std::min<Int64>(FSize - FPosition, Count));
  std::memcpy(Buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

// The position is not held within the block: a negative one is stored and returned as it is. Read
// then returns 0, and TMemoryStream::Write does the same for a negative position.
Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = FSize + Offset; break;
  }
  return FPosition;
}

// Writes the whole block from its start, whatever the current position, and leaves that position
// alone.
void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (FSize != 0) Stream->WriteBuffer(FMemory, static_cast<Integer>(FSize));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

// --- TMemoryStream --------------------------------------------------------------

void TMemoryStream::Resize(Int64 NewSize) {
  // The new pointer and size are set only after the vector has been resized, so a failed
  // allocation leaves the old contents and view in place. Added bytes are zero. FPosition is left
  // to the callers.
  if (NewSize < 0 || NewSize > MaxMemoryStreamSize) RaiseMemoryStreamError();
  try {
    FBuffer.resize(static_cast<size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    RaiseMemoryStreamError();
  } catch (const std::length_error&) {
    RaiseMemoryStreamError();
  }
  SetPointer(FBuffer.empty() ? nullptr : FBuffer.data(), NewSize);
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const Int64 End = FPosition + Count;
  if (FPosition == GetSize()) {
    // Appending, the usual case of a writer: the bytes go in once, with no
    // zero fill first.
    if (End > MaxMemoryStreamSize) RaiseMemoryStreamError();
    const auto* P = static_cast<const Byte*>(Buffer);
    try {
      FBuffer.insert(FBuffer.end(), P, P + Count);
    } catch (const std::bad_alloc&) {
      RaiseMemoryStreamError();
    } catch (const std::length_error&) {
      RaiseMemoryStreamError();
    }
    SetPointer(FBuffer.data(), End);
    FPosition = End;
    return Count;
  }
  // Writing 2 bytes at position 10 of a 4-byte stream resizes it to 12, with zeros in bytes 4 to
  // 9. A write that ends inside the stream overwrites in place and keeps the size.
  if (End > GetSize()) Resize(End);
  std::memcpy(FBuffer.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  Resize(NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity < 0 || NewCapacity > MaxMemoryStreamSize) RaiseMemoryStreamError();
  // A capacity below the size cuts the contents. Unlike SetSize, this path does not pull FPosition
  // back, so it may end up beyond the end.
  if (NewCapacity < GetSize()) Resize(NewCapacity);
  try {
    if (static_cast<size_t>(NewCapacity) > FBuffer.capacity())
      FBuffer.reserve(static_cast<size_t>(NewCapacity));
    else
      FBuffer.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    RaiseMemoryStreamError();
  }
  // Both reserve and shrink_to_fit may move the bytes, so the recorded address has to be renewed.
  SetPointer(FBuffer.empty() ? nullptr : FBuffer.data(), GetSize());
}

void TMemoryStream::Clear() {
  // Swapping with an empty temporary gives the memory back; clear() on the vector would keep its
  // capacity.
  std::vector<Byte>().swap(FBuffer);
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const Int64 Count = Stream->GetSize();
  // Replaces the old contents but does not rewind: this stream's position stays, or drops to the
  // new end if it lay beyond. The source is left at its end.
  SetSize(Count);
  if (Count != 0) Stream->ReadBuffer(Memory(), static_cast<Integer>(Count));
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

// --- THandleStream --------------------------------------------------------------

Integer THandleStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  auto* P = static_cast<Byte*>(Buffer);
  Integer Done = 0;
  while (Done < Count) {
    const ssize_t N = ::read(FHandle, P + Done, static_cast<size_t>(Count - Done));
    // A signal may interrupt the call before any byte has moved, so it is simply repeated. End of
    // file and a real error both end the loop, and the caller sees only a smaller count.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<Integer>(N);
  }
  return Done;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const auto* P = static_cast<const Byte*>(Buffer);
  Integer Done = 0;
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      // A write that moves nothing without an error has met a full device.
      FWriteErrno = N < 0 ? errno : ENOSPC;
      break;
    }
    Done += static_cast<Integer>(N);
  }
  return Done;
}

AnsiString THandleStream::WriteFailure() const {
  // A handle opened for reading only refuses writes as Windows words it.
  return FWriteErrno ? FileFailureReason(FWriteErrno == EBADF ? EACCES : FWriteErrno, "/") : AnsiString();
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  return static_cast<Int64>(::lseek(FHandle, static_cast<off_t>(Offset), Whence));
}

// Leaves the position at the new end, whether the file grew or shrank.
void THandleStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || Seek(NewSize, soBeginning) < 0 ||
      ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EOSError("System Error.  Code: " + std::to_string(errno) + ".\r\n" +
                   FileFailureReason(errno, AnsiString()));
}

// --- TFileStream ----------------------------------------------------------------

TFileStream::TFileStream(const AnsiString& AFileName, Word Mode)
    : THandleStream(-1), FFileName(AFileName) {
  // fmCreate has all bits set, so it is compared as a whole; its nibbles would both read as 15.
  // Other modes split up: 0x0022 gives access 2 (read and write) and share 2 (deny write).
  const bool Create = Mode == fmCreate;
  const int Access = Mode & 0x0F;
  const int Share = (Mode & 0xF0) >> 4;
  // Throws on every path, so the code after a call to it needs no return. A descriptor that is
  // already open must be closed before the call.
  auto Fail = [&](int Err) {
    const AnsiString Reason = Err == ErrSharingViolation
        ? AnsiString("The process cannot access the file because it is being used by another process")
        : FileFailureReason(Err, AFileName);
    if (Create) throw EFCreateError("Cannot create file \"" + AFileName + "\". " + Reason);
    throw EFOpenError("Cannot open file \"" + AFileName + "\". " + Reason);
  };
  if (!Create && (Access > 2 || Share > 4 || (Mode & 0xFF00) != 0)) Fail(EINVAL);

  // All flags start false, and a created file keeps both share flags that way, which makes it
  // exclusive.
  TShareEntry Entry{};
  if (Create) {
    Entry.CanRead = Entry.CanWrite = true;
  } else {
    Entry.CanRead = Access != fmOpenWrite;
    Entry.CanWrite = Access != fmOpenRead;
    // Compat and Exclusive both share nothing on Win32.
    Entry.ShareRead = Share == 2 || Share == 4;
    Entry.ShareWrite = Share == 3 || Share == 4;
  }
  // Keeps the descriptor from being inherited by programs this process executes.
  int Flags = O_CLOEXEC;
  if (Create)
    Flags |= O_RDWR | O_CREAT;  // truncated only once the share check passed
  else
    Flags |= Access == 0 ? O_RDONLY : Access == 1 ? O_WRONLY : O_RDWR;

  auto& Table = ShareTable();
  // Held from the open to the new table entry. Otherwise two threads could both pass the check
  // before either had registered. An exception from Fail releases it.
  std::lock_guard<std::mutex> Guard(Table.Lock);
  const int Fd = ::open(AFileName.c_str(), Flags, 0666);
  if (Fd < 0) Fail(errno);
  struct stat St{};
  // The file has to be open before the share check, because its identity comes from the
  // descriptor. A folder can be opened for reading on Linux, so it is turned away here.
  if (::fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {
    // Taken before close, which may overwrite errno.
    const int Err = S_ISDIR(St.st_mode) ? EISDIR : errno;
    ::close(Fd);
    Fail(Err);
  }
  Entry.Dev = St.st_dev;
  Entry.Ino = St.st_ino;
  for (const auto& [Slot, Other] : Table.Open) {
    if (Other.Dev == Entry.Dev && Other.Ino == Entry.Ino && Conflicts(Entry, Other)) {
      ::close(Fd);
      Fail(ErrSharingViolation);
    }
  }
  // Emptying the file waits until no other stream objects; with O_TRUNC in the open call, a
  // refused create would already have wiped a file in use.
  if (Create && ::ftruncate(Fd, 0) != 0) {
    const int Err = errno;
    ::close(Fd);
    Fail(Err);
  }
  // Set only when nothing but registration is left. The destructor does not run for a constructor
  // that throws, which is why the failing paths above close Fd themselves.
  FHandle = Fd;
  FShareSlot = Table.Next++;
  Table.Open.emplace(FShareSlot, Entry);
}

AnsiString TFileStream::WriteFailure() const {
  const AnsiString Reason = THandleStream::WriteFailure();
  // An empty reason stays empty, so that WriteBuffer falls back to its plain message instead of
  // showing a file name with no cause.
  return Reason.empty() ? Reason : "\"" + FFileName + "\". " + Reason;
}

TFileStream::~TFileStream() {
  if (FHandle < 0) return;
  auto& Table = ShareTable();
  // Closing and removing the entry happen under one lock, so no other open sees a closed file
  // still listed, or a reused inode matched against the old entry.
  std::lock_guard<std::mutex> Guard(Table.Lock);
  ::close(FHandle);
  Table.Open.erase(FShareSlot);
}

// --- TStringStream --------------------------------------------------------------

Integer TStringStream::Read(void* Buffer, Integer Count) {
  const Int64 Len = GetSize();
  // No test for a negative position is needed, since Seek and SetSize keep it between 0 and the
  // length.
  if (Count <= 0 || FPosition >= Len) return 0;
  const Integer N = static_cast<Integer>(std::min<Int64>(Len - FPosition, Count));
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

// As in the class library, a write ends the string after the bytes written:
// writing into the middle drops what followed.
Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const Int64 End = FPosition + Count;
  if (End > MaxMemoryStreamSize) RaiseWriteError();
  // With "abcdef" and position 2, writing "XY" leaves "abXY": the resize to 4 drops the tail
  // before the bytes are copied.
  FDataString.resize(static_cast<size_t>(End));
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = GetSize() + Offset; break;
  }
  // Unlike the memory streams, this one pulls a position outside the string to the nearest end, so
  // a write leaves no gap.
  FPosition = std::clamp<Int64>(FPosition, 0, GetSize());
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || NewSize > MaxMemoryStreamSize) RaiseMemoryStreamError();
  FDataString.resize(static_cast<size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

// Running short is not an error here, whereas ReadBytes raises when fewer than Count bytes remain.
AnsiString TStringStream::ReadString(Integer Count) {
  const Int64 Len = GetSize();
  if (Count <= 0 || FPosition >= Len) return AnsiString();
  const Int64 N = std::min<Int64>(Len - FPosition, Count);
  AnsiString Result = FDataString.substr(static_cast<size_t>(FPosition), static_cast<size_t>(N));
  FPosition += N;
  return Result;
}

void TStringStream::WriteString(const AnsiString& AString) { WriteBytes(AString); }

// ---------------------------------------------------------------------------
// TWriteBufferStream

TWriteBufferStream::TWriteBufferStream(TStream* Target, size_t BlockSize)
    : FTarget(Target), FBlockSize(std::max<size_t>(BlockSize, 1)) {}

// An exception leaving a destructor would end the program, so a failed flush is swallowed. The
// target is not owned and must still be alive at this point.
TWriteBufferStream::~TWriteBufferStream() {
  try {
    Flush();
  } catch (...) {
  }
}

void TWriteBufferStream::Flush() {
  if (FPending == 0) return;
  // Emptied first: a failed block is reported once, not written again later.
  const size_t Count = FPending;
  FPending = 0;
  FTarget->WriteBuffer(FBlock.get(), static_cast<Integer>(Count));
}

Integer TWriteBufferStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const auto* P = static_cast<const Byte*>(Buffer);
  // With a block of 65536 and 65000 bytes pending, a write of 1000 does not fit: the 65000 are
  // flushed and the 1000 start a new block. A write that exactly fills the block is held until the
  // next call that flushes.
  if (FPending + static_cast<size_t>(Count) > FBlockSize) {
    // Flushing comes before a direct write as well, or the large piece would overtake the smaller
    // ones gathered earlier. The direct write may return a short count, while failures of gathered
    // bytes surface later as an exception from Flush.
    Flush();
    // A block's worth or more goes straight through.
    if (static_cast<size_t>(Count) >= FBlockSize) return FTarget->Write(P, Count);
  }
  // The block is left uninitialized; only its first FPending bytes hold data.
  if (!FBlock) FBlock = std::make_unique_for_overwrite<Byte[]>(FBlockSize);
  std::memcpy(FBlock.get() + FPending, P, static_cast<size_t>(Count));
  FPending += static_cast<size_t>(Count);
  return Count;
}

Integer TWriteBufferStream::Read(void* Buffer, Integer Count) {
  // The gathered bytes belong before the target's current position moves on, so they have to be
  // written before anything is read.
  Flush();
  return FTarget->Read(Buffer, Count);
}

Int64 TWriteBufferStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  // Asking where the writer is (an offset for a table of contents) must not
  // cost a block.
  if (Offset == 0 && Origin == soCurrent) {
    const Int64 At = FTarget->Seek(Int64(0), soCurrent);
    // With the target at 100 and 20 bytes gathered, the answer is 120, where the next byte will
    // land. A failed seek is passed on without adding the pending count. GetPosition takes this
    // path too.
    return At < 0 ? At : At + static_cast<Int64>(FPending);
  }
  Flush();
  return FTarget->Seek(Offset, Origin);
}

Int64 TWriteBufferStream::GetSize() {
  Flush();
  return FTarget->GetSize();
}

void TWriteBufferStream::SetSize(Int64 NewSize) {
  // Pending bytes go first, so that a cut applies to them as well instead of their being written
  // after it.
  Flush();
  FTarget->SetSize(NewSize);
}
