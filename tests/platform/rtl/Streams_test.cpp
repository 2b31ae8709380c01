/*
 * Checks the stream classes for the behaviour that callers ported from the Windows class library
 * rely on, including positions, short reads, error messages and file sharing. Memory, file and
 * string streams come first, followed by the write buffer, the temporary file, the releasable byte
 * block and the stream that moves from memory to disk. Tests that touch files work in a fresh
 * folder of their own. Those for temporary files also point TMPDIR there, which affects the whole
 * process, and put it back at the end. Many checks build on the position left by the call before,
 * so their order matters.
 */
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fstream>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/PassingBytes.h"
#include "platform/rtl/ScratchStream.h"
#include "platform/rtl/TempFileStream.h"
#include "support/TestFiles.h"

namespace {

// A scratch folder removed at the end of the test.
class TTempDir {
public:
  TTempDir() {
    // mkdtemp() overwrites the six X characters in place, so it needs a writable string rather
    // than a literal.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_streams_XXXXXX").string();
    FPath = ::mkdtemp(Tmpl.data());
  }
  ~TTempDir() { std::filesystem::remove_all(FPath); }
  // An empty name gives the folder itself with a trailing slash, which one test uses to try
  // opening a directory as a file.
  AnsiString File(const char* Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

using sxtest::ReadFile;

void WriteAll(const AnsiString& FileName, const std::string& Data) {
  // The temporary is destroyed at the end of the statement, which flushes and closes the file
  // before a test opens it again.
  std::ofstream(FileName, std::ios::binary) << Data;
}

// E is named by the caller and F is deduced. An exception of an unrelated type is not caught here
// and fails the test, while a call that raises nothing gives a text that matches none of the
// expected messages.
template <class E, class F>
std::string MessageOf(F&& Fn) {
  try {
    Fn();
  } catch (const E& Ex) {
    return Ex.Message();
  }
  return "<no exception>";
}

}  // namespace

TEST(TMemoryStream, SeekOriginsMoveThePosition) {
  TMemoryStream S;
  S.WriteBytes("0123456789");
  struct TCase { Int64 Offset; TSeekOrigin Origin; Int64 Want; };
  // Each row starts where the one before ended: 3, then 3 + 2 = 5, then 10 - 4 = 6, then 10, then
  // 10 - 10 = 0. Reordering the rows changes the results of those relative to the current
  // position.
  const TCase Cases[] = {
      {3, soBeginning, 3}, {2, soCurrent, 5}, {-4, soEnd, 6}, {0, soEnd, 10}, {-10, soCurrent, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(S.Seek(C.Offset, C.Origin), C.Want);
  // The typed Integer argument picks the older overload, whose origins are the soFrom constants.
  // It must move the same position: 10 - 1 = 9, 9 - 2 = 7, then 1 from the start.
  EXPECT_EQ(S.Seek(Integer{-1}, soFromEnd), 9);
  EXPECT_EQ(S.Seek(Integer{-2}, soFromCurrent), 7);
  EXPECT_EQ(S.Seek(Integer{1}, soFromBeginning), 1);
}

TEST(TMemoryStream, WritingPastTheEndGrowsAndZeroFillsTheGap) {
  TMemoryStream S;
  S.WriteBytes("ab");
  // Moving past the end does not grow the stream by itself. The write at 5 does, filling bytes 2
  // to 4 with zeros and making the size 6.
  S.SetPosition(5);
  S.WriteBytes("Z");
  EXPECT_EQ(S.GetSize(), 6);
  S.SetPosition(0);
  EXPECT_EQ(S.ReadBytes(6), std::string("ab\0\0\0Z", 6));
}

TEST(TMemoryStream, ReadStopsAtTheEndAndBeforeTheStart) {
  TMemoryStream S;
  S.WriteBytes("abc");
  char Buf[8] = {};
  S.SetPosition(1);
  EXPECT_EQ(S.Read(Buf, 8), 2);
  EXPECT_EQ(S.Read(Buf, 8), 0);
  S.SetPosition(-5);  // allowed, as in the class library, but reads nothing
  EXPECT_EQ(S.Read(Buf, 1), 0);
  // From a negative position a write stores nothing and reports 0, just as the read does, instead
  // of raising.
  EXPECT_EQ(S.Write("x", 1), 0);
  S.SetPosition(0);
  EXPECT_EQ(S.Read(Buf, -1), 0);
}

TEST(TMemoryStream, SetSizeTruncatesAndPullsThePositionBack) {
  TMemoryStream S;
  S.WriteBytes("abcdef");
  // The position was 6 after the write and would lie beyond the new end, so it is pulled back to
  // 2.
  S.SetSize(2);
  EXPECT_EQ(S.GetPosition(), 2);
  S.SetPosition(0);
  EXPECT_EQ(S.ReadBytes(2), "ab");
  S.Clear();
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.Memory(), nullptr);
}

// Read() and Write() report a short count, whereas the calls tested here turn one into an
// exception. A refused call must also leave the stream usable, which the position and size checks
// confirm.
TEST(TStream, BufferCallsRaiseOnShortOrNegativeCounts) {
  TMemoryStream S;
  S.WriteBytes("abc");
  S.SetPosition(0);
  char Buf[8];
  EXPECT_EQ(MessageOf<EReadError>([&] { S.ReadBuffer(Buf, 4); }), "Stream read error");
  EXPECT_THROW(S.ReadBuffer(Buf, -1), EReadError);
  EXPECT_THROW(S.WriteBuffer(Buf, -1), EWriteError);
  S.SetPosition(0);
  EXPECT_THROW(S.ReadBytes(-1), EReadError);
  // A corrupt length must not allocate gigabytes before failing.
  EXPECT_THROW(S.ReadBytes(0x7FFFFFFF), EReadError);
  // Still 0 after the failed ReadBytes(), so the oversized request consumed none of the three
  // bytes.
  EXPECT_EQ(S.GetPosition(), 0);
  EXPECT_THROW(S.SetSize(-1), EStreamError);
  EXPECT_THROW(S.SetSize(Int64{1} << 40), EStreamError);
  EXPECT_EQ(S.GetSize(), 3);
}

TEST(TStream, WriteFailureOnAReadOnlyFileRaisesWriteError) {
  TTempDir Dir;
  WriteAll(Dir.File("ro.bin"), "abc");
  TFileStream F(Dir.File("ro.bin"), fmOpenRead);
  // The message names the file and the reason.
  EXPECT_EQ(MessageOf<EWriteError>([&] { F.WriteBytes("x"); }),
            "Stream write error: \"" + Dir.File("ro.bin") + "\". Access is denied");
}

// Values are read back in the order and widths they were written, since the stream stores no type
// marks. The first seven bytes cover the 8, 16 and 32-bit values, with 0x3456 stored as 56 34. The
// last ReadU8() fails because the reads together have consumed exactly what was written.
TEST(TStream, LittleEndianHelpersRoundTripAndLayBytesOutLowFirst) {
  TMemoryStream S;
  S.WriteU8(0x12);
  S.WriteU16(0x3456);
  S.WriteU32(0x789ABCDEu);
  S.WriteI16(-2);
  S.WriteI32(-3);
  S.WriteI64(-4);
  S.WriteU64(0x0102030405060708ull);
  S.WriteSingle(1.5f);
  S.WriteDouble(-0.25);
  S.SetPosition(0);
  EXPECT_EQ(S.ReadBytes(7), std::string("\x12\x56\x34\xDE\xBC\x9A\x78", 7));
  S.SetPosition(0);
  EXPECT_EQ(S.ReadU8(), 0x12);
  EXPECT_EQ(S.ReadU16(), 0x3456);
  EXPECT_EQ(S.ReadU32(), 0x789ABCDEu);
  EXPECT_EQ(S.ReadI16(), -2);
  EXPECT_EQ(S.ReadI32(), -3);
  EXPECT_EQ(S.ReadI64(), -4);
  EXPECT_EQ(S.ReadU64(), 0x0102030405060708ull);
  EXPECT_EQ(S.ReadSingle(), 1.5f);
  EXPECT_EQ(S.ReadDouble(), -0.25);
  EXPECT_THROW(S.ReadU8(), EReadError);
}

TEST(TStream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
  TMemoryStream Src;
  std::string Big(0x25000, 'q');  // more than one copy buffer
  // The marker lies at 126976 of 151552 bytes, far from the start, so a block copied twice or out
  // of order would show.
  Big[0x1F000] = 'X';
  Src.WriteBytes(Big);
  TMemoryStream Dst;
  // The source stands at its end after the write. A count of 0 rewinds it and copies everything,
  // while a positive count, as below, copies from the current position.
  EXPECT_EQ(Dst.CopyFrom(&Src, 0), Int64(Big.size()));
  Dst.SetPosition(0);
  EXPECT_EQ(Dst.ReadBytes(Integer(Big.size())), Big);

  Src.SetPosition(2);
  TMemoryStream Part;
  EXPECT_EQ(Part.CopyFrom(&Src, 3), 3);
  EXPECT_EQ(Part.GetSize(), 3);
  // One byte is left but five are asked for, which raises instead of returning a short copy.
  Src.SetPosition(Src.GetSize() - 1);
  EXPECT_THROW(Part.CopyFrom(&Src, 5), EReadError);
  EXPECT_THROW(Part.CopyFrom(&Src, -1), EReadError);
}

// The zero byte inside the data shows that lengths are taken from the size and not from a
// terminator. A missing file and a missing folder give different Windows reasons, and both texts
// are compared in full.
TEST(TMemoryStream, FileRoundTripAndMissingFileMessage) {
  TTempDir Dir;
  TMemoryStream S;
  S.WriteBytes(std::string("bin\0ary", 7));
  S.SaveToFile(Dir.File("m.bin"));
  EXPECT_EQ(ReadFile(Dir.File("m.bin")), std::string("bin\0ary", 7));

  TMemoryStream T;
  T.LoadFromFile(Dir.File("m.bin"));
  EXPECT_EQ(T.GetSize(), 7);
  EXPECT_EQ(std::string(static_cast<const char*>(T.Memory()), 7), std::string("bin\0ary", 7));

  const AnsiString Missing = Dir.File("none.bin");
  EXPECT_EQ(MessageOf<EFOpenError>([&] { T.LoadFromFile(Missing); }),
            "Cannot open file \"" + Missing + "\". The system cannot find the file specified");
  const AnsiString NoDir = Dir.File("nodir/x.bin");
  EXPECT_EQ(MessageOf<EFCreateError>([&] { S.SaveToFile(NoDir); }),
            "Cannot create file \"" + NoDir + "\". The system cannot find the path specified");
}

TEST(TFileStream, CreateTruncatesAndOpenModesLimitAccess) {
  TTempDir Dir;
  const AnsiString Name = Dir.File("f.txt");
  WriteAll(Name, "old content");
  {
    TFileStream F(Name, fmCreate);
    EXPECT_EQ(F.GetSize(), 0);
    F.WriteBytes("new");
  }
  EXPECT_EQ(ReadFile(Name), "new");
  {
    // Opening an existing file for reading and writing keeps its content, so "er" is appended to
    // "new". Only fmCreate empties the file.
    TFileStream F(Name, fmOpenReadWrite);
    F.Seek(Int64{0}, soEnd);
    F.WriteBytes("er");
    F.SetPosition(0);
    EXPECT_EQ(F.ReadBytes(5), "newer");
    F.SetSize(2);
  }
  EXPECT_EQ(ReadFile(Name), "ne");
  {
    TFileStream F(Name, fmOpenWrite);
    char C;
    // Reading from a write-only file reports 0 bytes and does not raise, unlike the buffer calls.
    EXPECT_EQ(F.Read(&C, 1), 0);
  }
  EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream F(Dir.File(""), fmOpenRead); }),
            "Cannot open file \"" + Dir.File("") + "\". Access is denied");
  // The access modes are 0, 1 and 2, so 3 names none of them and the open is refused.
  EXPECT_THROW(TFileStream(Name, 0x0003), EFOpenError);
}

// Two opens are compatible only if each one's share mode allows the other's access. A first writer
// that shares everything therefore still blocks a second open that denies writing. All of this
// happens within one process, so the conflict must be noticed between two streams of the same
// program.
TEST(TFileStream, ShareModesConflictAsOnWindows) {
  TTempDir Dir;
  const AnsiString Name = Dir.File("s.txt");
  WriteAll(Name, "x");
  struct TCase { Word First, Second; bool SecondOpens; const char* Why; };
  const TCase Cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true, "two readers denying writers"},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false, "writer denied"},
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true, "everything shared"},
      {fmOpenRead, fmOpenRead | fmShareDenyNone, false, "compat mode shares nothing"},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false, "exclusive"},
      {fmOpenWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false, "second denies the first's write"},
      {fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true, "deny read lets a writer in"},
      {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false, "deny read stops a reader"},
      {fmOpenRead | fmShareDenyNone, fmCreate, false, "create is exclusive"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // First stays open for the whole iteration and is closed before the next row, so no row
    // inherits a lock from the one before.
    TFileStream First(Name, C.First);
    if (C.SecondOpens) {
      EXPECT_NO_THROW(TFileStream(Name, C.Second));
    } else {
      // Caught through the common stream error, because the last row fails in creating and the
      // others in opening.
      const std::string Msg = MessageOf<EStreamError>([&] { TFileStream Second(Name, C.Second); });
      EXPECT_NE(Msg.find("being used by another process"), std::string::npos) << Msg;
    }
  }
  // A refused fmCreate must not have truncated the file it was refused.
  EXPECT_EQ(ReadFile(Name), "x");
  // Closing releases the file.
  { TFileStream A(Name, fmOpenRead | fmShareExclusive); }
  EXPECT_NO_THROW(TFileStream(Name, fmOpenRead | fmShareExclusive));
}

TEST(TStringStream, WritesReplaceTheTailAndReadsStopAtTheEnd) {
  TStringStream S("hello world");
  EXPECT_EQ(S.ReadString(5), "hello");
  EXPECT_EQ(S.ReadString(100), " world");
  EXPECT_EQ(S.ReadString(3), "");
  S.SetPosition(2);
  S.WriteString("LL");
  EXPECT_EQ(S.DataString(), "heLL");  // the class library's string stream cuts at the write
  // Unlike the memory stream, the string stream keeps its position within the text: 99 becomes the
  // length 4, and a move of -99 stops at 0.
  EXPECT_EQ(S.Seek(Int64{99}, soBeginning), 4);
  EXPECT_EQ(S.Seek(Int64{-99}, soCurrent), 0);
  S.SetSize(1);
  EXPECT_EQ(S.DataString(), "h");
  EXPECT_EQ(S.ReadString(-3), "");
}

TEST(TStream, SizeOfTheBaseQueryLeavesThePositionAlone) {
  TTempDir Dir;
  WriteAll(Dir.File("p.bin"), "abcdef");
  TFileStream F(Dir.File("p.bin"), fmOpenRead);
  F.SetPosition(2);
  // For a file the size may be found by seeking to the end and back. A caller in the middle of
  // reading must not notice, so the next bytes are still "cd".
  EXPECT_EQ(F.GetSize(), 6);
  EXPECT_EQ(F.GetPosition(), 2);
  EXPECT_EQ(F.ReadBytes(2), "cd");
}

// Small writes reach the target in blocks, in order, and nothing is lost
// whether the writer flushes, seeks, reads back or just goes away.
TEST(TWriteBufferStream, SmallWritesReachTheTargetInOrderInBlocks) {
  // Counts the writes that arrive at the target, which is how the test tells blocks from single
  // pieces.
  struct TCounting : TStringStream {
    Integer Writes = 0;
    Integer Write(const void* Buffer, Integer Count) override {
      ++Writes;
      return TStringStream::Write(Buffer, Count);
    }
  };
  // Declared outside the inner block so that it outlives the buffer, whose destructor still writes
  // to it.
  TCounting Target;
  AnsiString Expected;
  {
    TWriteBufferStream B(&Target, 16);
    // Ten pieces of 3 bytes and ten of 4 make 70 bytes. In blocks of 16 that is about five writes,
    // well under the limit of 10 checked below, where unbuffered pieces would need 20.
    for (int I = 0; I < 20; ++I) {
      const AnsiString Piece = AnsiString(1, '<').append(std::to_string(I)).append(1, '>');
      B.WriteBuffer(Piece.data(), Integer(Piece.size()));
      Expected += Piece;
    }
    EXPECT_LT(Target.Writes, 10) << "one write per block, not per piece";
    const AnsiString Big(40, 'x');  // more than a block goes straight through
    // What was gathered earlier has to reach the target before this large piece, or the order of
    // the bytes would change.
    B.WriteBuffer(Big.data(), Integer(Big.size()));
    Expected += Big;
    B.WriteBuffer("tail", 4);
    Expected += "tail";
    EXPECT_EQ(B.GetPosition(), Int64(Expected.size())) << "the position counts what is gathered";
    EXPECT_EQ(B.Seek(Int64(0), soEnd), Int64(Expected.size()));
    EXPECT_EQ(Target.DataString(), Expected) << "a seek passes on what is gathered";
    // Left unflushed on purpose, so that only the destructor can deliver it.
    B.WriteBuffer("end", 3);
    Expected += "end";
  }
  EXPECT_EQ(Target.DataString(), Expected) << "the destructor passes on the rest";
}

TEST(TWriteBufferStream, FlushReportsATargetThatTakesTooLittle) {
  TTempDir Dir;
  const AnsiString Name = Dir.File("ro.txt");
  { TFileStream Create(Name, fmCreate); }
  TFileStream ReadOnly(Name, fmOpenRead);
  TWriteBufferStream B(&ReadOnly);
  // Succeeds although the target cannot be written, because three bytes do not fill a block. A
  // caller that needs to know of the failure has to call Flush().
  B.WriteBuffer("abc", 3);  // only gathered so far
  // The refused bytes are dropped after the error, so the second Flush() has nothing left to
  // write.
  EXPECT_THROW(B.Flush(), EWriteError);
  EXPECT_NO_THROW(B.Flush()) << "the failed block is reported once";
}

TEST(TTempFileStream, ReadsBackWhatItHoldsAndLeavesNoFileBehind) {
  std::string Dir = (std::filesystem::temp_directory_path() / "sx_tempstream_XXXXXX").string();
  ASSERT_NE(::mkdtemp(Dir.data()), nullptr);
  const char* Old = std::getenv("TMPDIR");
  // The value is copied because setenv() may invalidate the pointer from getenv(). Afterwards Old
  // only tells whether the variable was set, so that it can be restored or removed.
  const std::string Saved = Old ? Old : "";
  setenv("TMPDIR", Dir.c_str(), 1);
  {
    TTempFileStream S;
    S.WriteBytes("hello, spill");
    S.Seek(Int64(7), soBeginning);
    EXPECT_EQ(S.ReadBytes(5), "spill");
    EXPECT_TRUE(std::filesystem::is_empty(Dir));  // no name, or none left
  }
  // A folder that does not exist makes creation fail. This stream raises then, while the scratch
  // stream tested further down falls back to memory.
  setenv("TMPDIR", (Dir + "/missing").c_str(), 1);
  EXPECT_THROW(TTempFileStream(), EFCreateError);
  if (Old) setenv("TMPDIR", Saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
  std::filesystem::remove_all(Dir);
}

TEST(TPassingBytes, PassedPagesReadAsZerosAndANulEndsTheBytes) {
  // Asked at run time because page sizes differ between systems, and the offsets below must fall
  // on real page borders.
  const size_t Page = size_t(sysconf(_SC_PAGESIZE));
  TPassingBytes B(3 * Page + 10);
  std::memset(B.Data(), 'x', 3 * Page + 10);
  EXPECT_EQ(B.View().data()[B.View().size()], '\0');
  // One and a half pages are passed, but the second page still holds bytes in use, so only page 0
  // turns to zeros. The view keeps its length and offsets, and byte Page is still 'x'.
  B.Release(Page + Page / 2);  // only whole pages go
  EXPECT_EQ(B.View()[0], '\0');
  EXPECT_EQ(B.View()[Page - 1], '\0');
  EXPECT_EQ(B.View()[Page], 'x');
  // A smaller mark than the one before changes nothing, so pages already kept stay readable.
  B.Release(Page / 2);  // never back
  EXPECT_EQ(B.View()[Page], 'x');
  EXPECT_EQ(B.View().back(), 'x');
}

TEST(TScratchStream, MovesToAFileBeyondItsLimitAndReadsBackTheSameBytes) {
  std::string Dir = (std::filesystem::temp_directory_path() / "sx_scratch_XXXXXX").string();
  ASSERT_NE(::mkdtemp(Dir.data()), nullptr);
  const char* Old = std::getenv("TMPDIR");
  const std::string Saved = Old ? Old : "";
  struct TCase {
    const char* Why;
    std::string TempDir;
    // Compared with the limit of 1024 set below: 100 bytes fit, 5000 do not. The last row exceeds
    // the limit too, but its folder is missing.
    Integer Bytes;
    bool OnDisk;
  } Cases[] = {
      {"small: stays in memory", Dir, 100, false},
      {"past the limit: moves to a file", Dir, 5000, true},
      {"no temporary file can be made: stays in memory", Dir + "/missing", 5000, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    setenv("TMPDIR", C.TempDir.c_str(), 1);
    std::string Want;
    // The letters repeat every 26 bytes while the pieces are 7 long, so a lost or swapped piece
    // around the move to disk shifts the pattern and is noticed.
    for (Integer I = 0; I < C.Bytes; ++I) Want += char('a' + I % 26);
    TScratchStream S(/*MemoryLimit=*/1024);
    // Written in small pieces, as records are.
    for (Integer I = 0; I < C.Bytes; I += 7) S.WriteBytes(Want.substr(std::size_t(I), 7));
    EXPECT_EQ(S.OnDisk(), C.OnDisk);
    EXPECT_EQ(S.GetSize(), C.Bytes);
    EXPECT_EQ(S.GetPosition(), C.Bytes);
    // Overwritten in the middle, then read back whole.
    S.SetPosition(10);
    S.WriteBytes("XY");
    // Two bytes are replaced by two, so the size stays the same. An overwrite here must not cut
    // off the tail as the string stream does.
    Want.replace(10, 2, "XY");
    S.SetPosition(0);
    EXPECT_EQ(S.ReadBytes(C.Bytes), Want);
    TMemoryStream Copy;
    // The source stands at its end after the full read, so this also checks that a count of 0
    // rewinds it, whether the bytes are in memory or on disk.
    EXPECT_EQ(Copy.CopyFrom(&S, 0), C.Bytes);
    EXPECT_EQ(std::string(static_cast<const char*>(Copy.Memory()), std::size_t(Copy.GetSize())), Want);
    EXPECT_TRUE(std::filesystem::is_empty(Dir));  // the file has no name
  }
  // Restored only after the loop, since each row sets its own folder.
  if (Old) setenv("TMPDIR", Saved.c_str(), 1);
  else unsetenv("TMPDIR");
  std::filesystem::remove_all(Dir);
}
