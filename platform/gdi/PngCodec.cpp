// PngCodec.cpp — PNG chunks, inflate through zlib, scan-line filters and
// the Adam7 passes.
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/ByteOrder.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr Byte PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

[[noreturn]] void Bad(const char* What) { throw EInvalidGraphic(AnsiString("PNG image: ") + What); }

using ByteOrder::ReadBE16;
DWORD Be32(const Byte* P) { return ByteOrder::ReadBE32(P); }

struct THeader {
  DWORD Width = 0, Height = 0;
  int Depth = 0, Color = 0, Interlace = 0;
  int Channels() const {
    switch (Color) {
      case 0: return 1;
      case 2: return 3;
      case 3: return 1;
      case 4: return 2;
      case 6: return 4;
    }
    return 0;
  }
  int BitsPerPixel() const { return Channels() * Depth; }
  std::size_t RowBytes(DWORD W) const { return (std::size_t(W) * std::size_t(BitsPerPixel()) + 7) / 8; }
};

Byte Paeth(int A, int B, int C) {
  const int P = A + B - C;
  const int Pa = std::abs(P - A), Pb = std::abs(P - B), Pc = std::abs(P - C);
  if (Pa <= Pb && Pa <= Pc) return Byte(A);
  return Byte(Pb <= Pc ? B : C);
}

// Undoes the filters of W x H pixels starting at Data; returns the bytes used.
std::size_t Unfilter(Byte* Data, std::size_t Avail, const THeader& H, DWORD W, DWORD Rows) {
  if (W == 0 || Rows == 0) return 0;
  const std::size_t Row = H.RowBytes(W);
  const std::size_t Bpp = std::max<std::size_t>(1, std::size_t(H.BitsPerPixel()) / 8);
  if ((Row + 1) * Rows > Avail) Bad("image data is cut short");
  Byte* Prev = nullptr;
  for (DWORD Y = 0; Y < Rows; ++Y) {
    Byte* Line = Data + Y * (Row + 1);
    const Byte Filter = Line[0];
    Byte* Cur = Line + 1;
    for (std::size_t I = 0; I < Row; ++I) {
      const int A = I >= Bpp ? Cur[I - Bpp] : 0;
      const int B = Prev ? Prev[I] : 0;
      const int C = Prev && I >= Bpp ? Prev[I - Bpp] : 0;
      switch (Filter) {
        case 0: break;
        case 1: Cur[I] = Byte(Cur[I] + A); break;
        case 2: Cur[I] = Byte(Cur[I] + B); break;
        case 3: Cur[I] = Byte(Cur[I] + ((A + B) >> 1)); break;
        case 4: Cur[I] = Byte(Cur[I] + Paeth(A, B, C)); break;
        default: Bad("unknown filter");
      }
    }
    Prev = Cur;
  }
  return (Row + 1) * Rows;
}

// Sample X of a filtered row (its filter byte skipped) scaled to 0..255.
int Sample(const Byte* Row, std::size_t Index, int Depth) {
  switch (Depth) {
    case 16: return Row[Index * 2];
    case 8: return Row[Index];
    default: {
      const std::size_t Bit = Index * std::size_t(Depth);
      return (Row[Bit / 8] >> (8 - Depth - int(Bit % 8))) & ((1 << Depth) - 1);
    }
  }
}

}  // namespace

bool IsPngData(const Byte* Data, std::size_t Size) {
  return Data && Size >= 8 && std::memcmp(Data, PngSignature, 8) == 0;
}

TDib ReadPng(const Byte* Data, std::size_t Size, TPngAlpha Alpha) {
  if (!IsPngData(Data, Size)) Bad("no PNG signature");
  THeader H;
  std::vector<Byte> Packed;
  std::vector<std::array<Byte, 3>> Palette;
  std::vector<Byte> PaletteAlpha;
  int KeyGrey = -1, KeyR = -1, KeyG = -1, KeyB = -1;
  bool SeenHeader = false, SeenEnd = false;
  for (std::size_t Pos = 8; Pos + 12 <= Size && !SeenEnd;) {
    const DWORD Len = Be32(Data + Pos);
    if (Len > Size - Pos - 12) Bad("chunk runs past the end");
    const Byte* Type = Data + Pos + 4;
    const Byte* Body = Data + Pos + 8;
    if (!std::memcmp(Type, "IHDR", 4) && Len >= 13) {
      H.Width = Be32(Body);
      H.Height = Be32(Body + 4);
      H.Depth = Body[8];
      H.Color = Body[9];
      H.Interlace = Body[12];
      SeenHeader = true;
    } else if (!std::memcmp(Type, "PLTE", 4)) {
      for (DWORD I = 0; I + 3 <= Len && Palette.size() < 256; I += 3) Palette.push_back({Body[I], Body[I + 1], Body[I + 2]});
    } else if (!std::memcmp(Type, "tRNS", 4)) {
      if (H.Color == 3) PaletteAlpha.assign(Body, Body + std::min<DWORD>(Len, 256));
      else if (H.Color == 0 && Len >= 2) KeyGrey = ReadBE16(Body);
      else if (H.Color == 2 && Len >= 6) {
        KeyR = ReadBE16(Body);
        KeyG = ReadBE16(Body + 2);
        KeyB = ReadBE16(Body + 4);
      }
    } else if (!std::memcmp(Type, "IDAT", 4)) {
      Packed.insert(Packed.end(), Body, Body + Len);
    } else if (!std::memcmp(Type, "IEND", 4)) {
      SeenEnd = true;
    }
    Pos += 12 + std::size_t(Len);
  }
  if (!SeenHeader) Bad("no header");
  const bool DepthOk = (H.Color == 0 && (H.Depth == 1 || H.Depth == 2 || H.Depth == 4 || H.Depth == 8 || H.Depth == 16)) ||
                       (H.Color == 3 && (H.Depth == 1 || H.Depth == 2 || H.Depth == 4 || H.Depth == 8)) ||
                       ((H.Color == 2 || H.Color == 4 || H.Color == 6) && (H.Depth == 8 || H.Depth == 16));
  if (!DepthOk) Bad("unsupported colour type or depth");
  if (H.Width == 0 || H.Height == 0 || H.Width > (1u << 24) || H.Height > (1u << 24) ||
      std::uint64_t(H.Width) * H.Height > (1u << 26))
    Bad("image size out of range");
  if (H.Color == 3 && Palette.empty()) Bad("palette missing");

  // Inflated size: every pass's rows with their filter bytes.
  static const int Adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};   // x0, y0, dx, dy
  struct TPass {
    DWORD X0, Y0, Dx, Dy, W, Rows;
  };
  std::vector<TPass> Passes;
  if (H.Interlace == 1) {
    for (const auto& A : Adam7) {
      const DWORD W = H.Width > DWORD(A[0]) ? (H.Width - DWORD(A[0]) + DWORD(A[2]) - 1) / DWORD(A[2]) : 0;
      const DWORD R = H.Height > DWORD(A[1]) ? (H.Height - DWORD(A[1]) + DWORD(A[3]) - 1) / DWORD(A[3]) : 0;
      Passes.push_back({DWORD(A[0]), DWORD(A[1]), DWORD(A[2]), DWORD(A[3]), W, R});
    }
  } else {
    Passes.push_back({0, 0, 1, 1, H.Width, H.Height});
  }
  std::size_t Need = 0;
  for (const auto& P : Passes)
    if (P.W && P.Rows) Need += (H.RowBytes(P.W) + 1) * P.Rows;
  std::vector<Byte> Raw(Need);
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) Bad("inflate failed");
  Z.next_in = Packed.data();
  Z.avail_in = uInt(Packed.size());
  Z.next_out = Raw.data();
  Z.avail_out = uInt(Raw.size());
  const int Result = inflate(&Z, Z_FINISH);
  const std::size_t Got = Raw.size() - Z.avail_out;
  inflateEnd(&Z);
  if (Result != Z_STREAM_END && Result != Z_BUF_ERROR && Result != Z_OK) Bad("corrupt image data");
  if (Got < Need) Bad("image data is cut short");

  const bool Keep = Alpha == TPngAlpha::Keep;
  const std::size_t OutBytes = Keep ? 4 : 3;
  TDib Dib = MakeDib(Integer(H.Width), Integer(H.Height), Keep ? 32 : 24);
  std::size_t Offset = 0;
  for (const auto& P : Passes) {
    if (!P.W || !P.Rows) continue;
    Byte* Base = Raw.data() + Offset;
    Offset += Unfilter(Base, Raw.size() - Offset, H, P.W, P.Rows);
    const std::size_t RowBytes = H.RowBytes(P.W);
    for (DWORD Y = 0; Y < P.Rows; ++Y) {
      const Byte* Row = Base + Y * (RowBytes + 1) + 1;
      Byte* Out = Dib.ScanLine(Integer(P.Y0 + Y * P.Dy));
      for (DWORD X = 0; X < P.W; ++X) {
        int R = 0, G = 0, B = 0, A = 255;
        const std::size_t C = std::size_t(H.Channels());
        switch (H.Color) {
          case 0: {
            const int V = Sample(Row, X, H.Depth);
            const int Raw16 = H.Depth == 16 ? int(ReadBE16(Row + X * 2)) : V;
            R = G = B = H.Depth >= 8 ? V : V * 255 / ((1 << H.Depth) - 1);
            if (KeyGrey >= 0 && Raw16 == KeyGrey) A = 0;
            break;
          }
          case 3: {
            const int I = Sample(Row, X, H.Depth);
            if (std::size_t(I) < Palette.size()) {
              R = Palette[std::size_t(I)][0];
              G = Palette[std::size_t(I)][1];
              B = Palette[std::size_t(I)][2];
            }
            if (std::size_t(I) < PaletteAlpha.size()) A = PaletteAlpha[std::size_t(I)];
            break;
          }
          default: {
            const int Step = H.Depth / 8;
            auto At = [&](std::size_t K) { return int(Row[(X * C + K) * std::size_t(Step)]); };
            auto At16 = [&](std::size_t K) {
              const Byte* Q = Row + (X * C + K) * std::size_t(Step);
              return Step == 2 ? int(ReadBE16(Q)) : int(Q[0]);
            };
            if (H.Color == 4) {
              R = G = B = At(0);
              A = At(1);
            } else {
              R = At(0);
              G = At(1);
              B = At(2);
              if (H.Color == 6) A = At(3);
              else if (KeyR >= 0 && At16(0) == KeyR && At16(1) == KeyG && At16(2) == KeyB) A = 0;
            }
          }
        }
        const std::size_t Px = std::size_t(P.X0 + X * P.Dx);
        Byte* D = Out + Px * OutBytes;
        if (Keep) {
          D[0] = Byte(B);
          D[1] = Byte(G);
          D[2] = Byte(R);
          D[3] = Byte(A);
          continue;
        }
        D[0] = Byte((B * A + 255 * (255 - A) + 127) / 255);
        D[1] = Byte((G * A + 255 * (255 - A) + 127) / 255);
        D[2] = Byte((R * A + 255 * (255 - A) + 127) / 255);
      }
    }
  }
  return Dib;
}

// --- writing -----------------------------------------------------------------------------

namespace {
using ByteOrder::WriteBE32;

std::uint32_t ContinueCrc(uLong C, const Byte* Data, std::size_t Size) {
  while (Size > 0) {
    const uInt N = uInt(std::min<std::size_t>(Size, 1u << 30));
    C = crc32(C, Data, N);
    Data += N;
    Size -= N;
  }
  return std::uint32_t(C);
}

// The length field, then Head and Body back to back, then their CRC: every
// chunk this file writes goes out through here.
void WriteFramedChunk(TStream* Stream, std::uint32_t Length, const Byte* Head, std::size_t HeadSize,
                      const Byte* Body, std::size_t BodySize) {
  Byte Field[4];
  WriteBE32(Field, Length);
  Stream->WriteBuffer(Field, 4);
  if (HeadSize) Stream->WriteBuffer(Head, Integer(HeadSize));
  if (BodySize) Stream->WriteBuffer(Body, Integer(BodySize));
  WriteBE32(Field, ContinueCrc(ContinueCrc(crc32(0L, Z_NULL, 0), Head, HeadSize), Body, BodySize));
  Stream->WriteBuffer(Field, 4);
}
}  // namespace

std::uint32_t PngCrc(const Byte* Data, std::size_t Size) { return ContinueCrc(crc32(0L, Z_NULL, 0), Data, Size); }

void WritePngChunk(TStream* Stream, const char* Type, const Byte* Data, std::uint32_t Length) {
  WriteFramedChunk(Stream, Length, reinterpret_cast<const Byte*>(Type), 4, Data, Length);
}

namespace {

// Full deflate takes at each position the longest match among the nearest
// earlier ones (see TBlockDeflater): zlib's level 9 took 60 to 130 ms of CPU
// on an A4 page of text at 96 dpi, nearly all of a page's time, as on the
// white between the letters every position hashes alike, so that each
// search walked the longest chain level 9 allows, and its lazy matching
// searched again one position on. The data is cut into blocks of a fixed
// size that are deflated side by side, each as raw deflate primed with the
// 32 KiB before it as its dictionary and closed on a byte boundary with a
// sync flush; one zlib header, the blocks in order and the Adler-32 of the
// whole make one zlib stream. Matches reach back across the cuts as in one
// stream, so the file stays within about 1 % of a single stream; the cuts
// do not depend on the number of processors, so the file is the same on
// every machine. Priming hashes every byte of the dictionary again: with
// 64 KiB blocks, a fifth of a page's deflate time went to it. 128 KiB
// blocks halve that and still spread a page at 96 dpi over twenty blocks,
// enough to keep every processor busy to the end
// (bench/png_deflate_bench, bench/text_pages.sh).
constexpr std::size_t FullBlockSize = 128 * 1024;
constexpr std::size_t DeflateWindow = 32 * 1024;
constexpr std::size_t MaxDeflateThreads = 4;

using TBlockData = std::shared_ptr<const std::vector<Byte>>;

// A block kept to compare the next picture's with, packed: a page picture
// is mostly runs of one byte (its white), which are kept as their length.
// A header byte below 0x80 is followed by that many literal bytes plus
// one; 0x80 by a run of one byte: its length less one (16 bits, little
// endian), then the byte.
constexpr std::size_t MinPackedRun = 8;

// Data packed, or nothing when the packed form would pass Limit bytes.
std::optional<std::vector<Byte>> RunPack(const Byte* Data, std::size_t Size, std::size_t Limit) {
  std::vector<Byte> P;
  std::size_t Literal = 0;  // start of the bytes not yet packed
  auto PutLiterals = [&](std::size_t End) {
    while (Literal < End) {
      const std::size_t N = std::min<std::size_t>(End - Literal, 128);
      P.push_back(Byte(N - 1));
      P.insert(P.end(), Data + Literal, Data + Literal + N);
      Literal += N;
    }
  };
  for (std::size_t I = 0; I < Size;) {
    std::size_t J = I + 1;
    while (J < Size && Data[J] == Data[I]) ++J;
    if (J - I >= MinPackedRun) {
      PutLiterals(I);
      for (std::size_t Left = J - I; Left > 0;) {
        const std::size_t N = std::min<std::size_t>(Left, 0x10000);
        P.insert(P.end(), {0x80, Byte(N - 1), Byte((N - 1) >> 8), Data[I]});
        Left -= N;
      }
      Literal = J;
    }
    if (P.size() > Limit) return std::nullopt;
    I = J;
  }
  PutLiterals(Size);
  if (P.size() > Limit) return std::nullopt;
  return P;
}

// True when the Size bytes packed in Packed equal Data from byte From on.
bool RunPackedEqual(const std::vector<Byte>& Packed, const Byte* Data, std::size_t Size, std::size_t From = 0) {
  std::size_t Pos = 0;
  for (std::size_t K = 0; K < Packed.size();) {
    const bool Run = Packed[K] == 0x80;
    const std::size_t Len = Run ? (std::size_t(Packed[K + 1]) | std::size_t(Packed[K + 2]) << 8) + 1 : Packed[K] + 1u;
    const Byte* Literal = Run ? nullptr : &Packed[K + 1];
    const Byte Value = Run ? Packed[K + 3] : 0;
    K += Run ? 4 : 1 + Len;
    if (Pos + Len > Size) return false;
    if (Pos + Len > From) {
      const std::size_t Skip = From > Pos ? From - Pos : 0;
      const Byte* Q = Data + Pos + Skip;
      const std::size_t N = Len - Skip;
      // A run is one value when its first byte is and each equals the next.
      if (Run ? Q[0] != Value || std::memcmp(Q, Q + 1, N - 1) != 0 : std::memcmp(Q, Literal + Skip, N) != 0)
        return false;
    }
    Pos += Len;
  }
  return Pos == Size;
}

struct TDeflateJob {
  // The block, and the one before it whose last 32 KiB prime the deflater
  // (shared with the neighbouring jobs rather than copied; both let go once
  // the block is written: a series keeps the packed copy below instead).
  TBlockData Data, Before;
  std::size_t Size = 0;
  bool Last = false;
  // Whether the next picture of a series compares its block with this one.
  bool Keep = false;
  // Filled by whichever thread runs the job: the deflated block and, when
  // kept and mostly runs, the block run-packed to compare the next
  // picture's with.
  std::vector<Byte> Out, Packed;
  bool RunPacked = false;
  uLong Adler = 1;
  bool Done = false;
  std::exception_ptr Error;
};
using TJob = std::shared_ptr<TDeflateJob>;

// How the blocks are deflated: zlib's greedy matching (its levels 1 to 3)
// with the whole of level 9's match lengths, every position entered in the
// hash chains, and the search kept to the 16 nearest positions that hash
// alike, where level 9 walks 4096 and then searches again one position on.
// Pages of text come out within 1 % of level 9's size (3 % smaller in a
// fixed-pitch font) in a fifth to an eighth of its time
// (bench/png_deflate_bench, bench/text_pages.sh).
constexpr int DeflateLevel = 3;
constexpr int GoodMatch = 258, MaxInsert = 258, NiceMatch = 258, MatchChain = 16;
// A hash table a quarter the size of level 9's: it is cleared for every
// block, and the page's few distinct byte triples fit it as well as a
// larger one.
constexpr int DeflateMemLevel = 7;

// One raw deflate state per thread, reset for each block: a fresh
// state is about 260 KiB of new pages, which the kernel clears, maps and,
// when freed in a process with several threads, unmaps from every processor.
// The block is deflated into the thread's own room for the worst case and
// only its compressed bytes are kept: a page's blocks of white shrink to
// almost nothing, and the queue of blocks holds no empty room.
class TBlockDeflater {
public:
  ~TBlockDeflater() {
    if (FOpen) deflateEnd(&FZ);
  }
  std::vector<Byte>& Room() { return FRoom; }
  z_stream& Fresh() {
    if (FOpen) {
      if (deflateReset(&FZ) != Z_OK) throw EStreamError("Compression error");
    } else {
      FZ = z_stream{};
      if (deflateInit2(&FZ, DeflateLevel, Z_DEFLATED, -15, DeflateMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EStreamError("Compression error");
      FOpen = true;
    }
    // A reset goes back to the level's own search: tuned again each time.
    if (deflateTune(&FZ, GoodMatch, MaxInsert, NiceMatch, MatchChain) != Z_OK) throw EStreamError("Compression error");
    return FZ;
  }

private:
  z_stream FZ{};
  bool FOpen = false;
  std::vector<Byte> FRoom;
};

void RunDeflateJob(TDeflateJob& J) {
  try {
    thread_local TBlockDeflater Deflater;
    z_stream& Z = Deflater.Fresh();
    if (J.Before) {
      // Every block but the last is full, so its end is a whole window.
      const std::vector<Byte>& B = *J.Before;
      const std::size_t Keep = std::min(B.size(), DeflateWindow);
      if (deflateSetDictionary(&Z, B.data() + (B.size() - Keep), uInt(Keep)) != Z_OK)
        throw EStreamError("Compression error");
    }
    const std::vector<Byte>& Data = *J.Data;
    // Room for the data stored, the sync flush's empty block and the final block.
    std::vector<Byte>& Room = Deflater.Room();
    Room.resize(std::max<std::size_t>(Room.size(), deflateBound(&Z, uLong(Data.size())) + 16));
    Z.next_in = const_cast<Byte*>(Data.data());
    Z.avail_in = uInt(Data.size());
    Z.next_out = Room.data();
    Z.avail_out = uInt(Room.size());
    const int R = deflate(&Z, J.Last ? Z_FINISH : Z_SYNC_FLUSH);
    if (R != (J.Last ? Z_STREAM_END : Z_OK) || Z.avail_in != 0) throw EStreamError("Compression error");
    J.Out.assign(Room.data(), Room.data() + (Room.size() - Z.avail_out));
    J.Adler = adler32_z(1, Data.data(), Data.size());
    if (J.Keep) {
      // A block that packs to more than a sixteenth (a picture, lines of
      // text) is compared through its deflated form instead: a series holds
      // little more of a page than its compressed form, and a page's white
      // and its margins, which pack to almost nothing, are compared as runs.
      auto Packed = RunPack(Data.data(), Data.size(), Data.size() / 16);
      J.Packed = Packed ? std::move(*Packed) : std::vector<Byte>{};
      J.RunPacked = Packed.has_value();
    }
  } catch (...) {
    J.Error = std::current_exception();
  }
}

// Blocks of image data go back to a small store when their deflating is
// done and no page keeps them, and the next block (of this page or the
// next) is gathered in one of them: a block is as large as the process
// takes straight from the system, and a new one for each 128 KiB of every
// page cost the system's mapping, clearing and unmapping of it, more than
// deflating it did.
class TBlockStore {
public:
  static TBlockData Keep(std::vector<Byte>&& Block) {
    return TBlockData(new std::vector<Byte>(std::move(Block)), [](const std::vector<Byte>* B) { Return(B); });
  }
  // An empty block with room for a whole one.
  static std::vector<Byte> Take() {
    {
      std::lock_guard<std::mutex> G(Lock());
      if (!Free().empty()) {
        std::vector<Byte> B = std::move(Free().back());
        Free().pop_back();
        B.clear();
        return B;
      }
    }
    std::vector<Byte> B;
    B.reserve(FullBlockSize);
    return B;
  }

private:
  // As many as one page's writer has in hand at once.
  static constexpr std::size_t Kept = 2 * MaxDeflateThreads + 2;
  static void Return(const std::vector<Byte>* B) {
    std::unique_ptr<std::vector<Byte>> Owned(const_cast<std::vector<Byte>*>(B));
    if (Owned->capacity() != FullBlockSize) return;
    std::lock_guard<std::mutex> G(Lock());
    if (Free().size() < Kept) Free().push_back(std::move(*Owned));
  }
  static std::mutex& Lock() {
    static std::mutex M;
    return M;
  }
  static std::vector<std::vector<Byte>>& Free() {
    static std::vector<std::vector<Byte>> F;
    return F;
  }
};

// The processors this process may run on (its affinity, as taskset or a
// container sets it), at least 1.
std::size_t UsableProcessors() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof Set, &Set) == 0) return std::max(1, CPU_COUNT(&Set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The helper threads that deflate blocks, and the blocks waiting for one.
// Helpers are started as blocks come, once the writer lets them (see
// TPngImageDataWriter), up to three beside the writing thread when there is
// more than one processor and none on a single one: with one thread per
// processor, two busy threads were often left on the same processor for
// the whole page while the other stayed idle; four are spread out at once.
// Each holds a deflate state of about 260 KiB and a malloc arena of its
// own, so eight cost a page's peak 2 MB more for no quicker page on a
// loaded machine. The helpers live as long as the pool, so the pages of a
// document start them once. The writing thread runs waiting blocks itself
// while it waits for one, so it never sits idle.
class TDeflatePool {
public:
  TDeflatePool() : FMaxHelpers(UsableProcessors() > 1 ? MaxDeflateThreads - 1 : 0) {}
  ~TDeflatePool() {
    {
      std::lock_guard<std::mutex> G(FLock);
      FStopping = true;
    }
    FWorkReady.notify_all();
    for (auto& T : FHelpers) T.join();
  }
  TDeflatePool(const TDeflatePool&) = delete;
  TDeflatePool& operator=(const TDeflatePool&) = delete;

  // Queues the job; with Help, a helper more while there are fewer than
  // allowed.
  void Submit(const TJob& J, bool Help) {
    {
      std::lock_guard<std::mutex> G(FLock);
      FWaiting.push_back(J);
    }
    FWorkReady.notify_one();
    if (!Help || J->Last || FHelpers.size() >= FMaxHelpers) return;
    try {
      FHelpers.emplace_back([this] { HelperLoop(); });
    } catch (const std::system_error&) {
      // No thread to be had: the writing thread does the work alone.
      FMaxHelpers = FHelpers.size();
    }
  }

  // Returns once J is deflated, running waiting jobs meanwhile.
  void Await(const TDeflateJob& J) {
    std::unique_lock<std::mutex> L(FLock);
    while (!J.Done) {
      if (!FWaiting.empty()) RunOne(L);
      else FJobDone.wait(L);
    }
  }

  bool Helped() const { return !FHelpers.empty(); }

  // Forgets the jobs no thread has taken (those of a writer dropped
  // half-way); the ones running finish on the data they share.
  void DropWaiting() {
    std::lock_guard<std::mutex> G(FLock);
    FWaiting.clear();
  }

private:
  // Runs one waiting job; the lock is held on entry and on return.
  void RunOne(std::unique_lock<std::mutex>& L) {
    TJob J = std::move(FWaiting.front());
    FWaiting.pop_front();
    L.unlock();
    RunDeflateJob(*J);
    L.lock();
    J->Done = true;
    FJobDone.notify_all();
  }

  void HelperLoop() {
    std::unique_lock<std::mutex> L(FLock);
    for (;;) {
      FWorkReady.wait(L, [this] { return FStopping || !FWaiting.empty(); });
      if (FStopping) return;
      RunOne(L);
    }
  }

  std::size_t FMaxHelpers;
  std::vector<std::thread> FHelpers;
  std::mutex FLock;
  std::condition_variable FWorkReady, FJobDone;
  std::deque<TJob> FWaiting;
  bool FStopping = false;
};

}  // namespace

// Reads a kept block back from its deflated form, to compare it when it is
// not kept run-packed: such a block (a picture) inflates quickly, unlike
// the long runs of a page's white.
class TDeflatedBlockReader {
public:
  TDeflatedBlockReader() {
    if (inflateInit2(&FZ, -15) != Z_OK) throw EStreamError("Decompression error");
  }
  ~TDeflatedBlockReader() { inflateEnd(&FZ); }
  TDeflatedBlockReader(const TDeflatedBlockReader&) = delete;
  TDeflatedBlockReader& operator=(const TDeflatedBlockReader&) = delete;

  // True when Kept's deflated bytes, after the window that ends Before
  // (none for the first block), give Data.
  bool Gives(const TDeflateJob& Kept, const std::vector<Byte>* Before, const std::vector<Byte>& Data) {
    if (inflateReset(&FZ) != Z_OK) return false;
    if (Before) {
      const std::size_t Keep = std::min(Before->size(), DeflateWindow);
      if (inflateSetDictionary(&FZ, Before->data() + (Before->size() - Keep), uInt(Keep)) != Z_OK) return false;
    }
    // One byte of room more than the block: a stream that gives more shows
    // itself instead of stopping at a full buffer.
    FOut.resize(Data.size() + 1);
    FZ.next_in = const_cast<Byte*>(Kept.Out.data());
    FZ.avail_in = uInt(Kept.Out.size());
    FZ.next_out = FOut.data();
    FZ.avail_out = uInt(FOut.size());
    const int R = inflate(&FZ, Z_SYNC_FLUSH);
    return R == (Kept.Last ? Z_STREAM_END : Z_OK) && FZ.avail_in == 0 && FZ.avail_out == 1 &&
           std::memcmp(FOut.data(), Data.data(), Data.size()) == 0;
  }

private:
  z_stream FZ{};
  std::vector<Byte> FOut;
};

// The pool, the blocks of the last picture finished (Blocks[I] holds block
// I's deflated form, and its bytes run-packed when they pack well) and
// whether any picture was finished yet.
struct TPngDeflateSeries::TImpl {
  TDeflatePool Pool;
  std::vector<TJob> Blocks;
  TDeflatedBlockReader Reader;
  bool Continued = false;
};

TPngDeflateSeries::TPngDeflateSeries() : FImpl(std::make_unique<TImpl>()) {}
TPngDeflateSeries::~TPngDeflateSeries() = default;

struct TPngImageDataWriter::TImpl {
  TStream* Stream = nullptr;
  TPngDeflate Deflate = TPngDeflate::RunLength;
  bool Finished = false;
  // The IDAT chunk being filled.
  std::array<Byte, PngIdatChunkSize> Chunk{};
  std::size_t ChunkUsed = 0;

  // Run-length: one zlib stream.
  z_stream Z{};
  bool ZOpen = false;

  // Full: the series (the writer's own when none is given), the block
  // being gathered and its number, the one before it here and in the
  // series' last picture, whether this picture's took over that one's, the
  // blocks handed over in stream order (waiting, running or done), and the
  // checksum of the blocks written.
  std::unique_ptr<TPngDeflateSeries> OwnSeries;
  TPngDeflateSeries::TImpl* Series = nullptr;
  std::vector<Byte> Block;
  std::size_t BlockIndex = 0;
  TBlockData LastBlock;
  TJob EarlierLast;
  bool LastTaken = false;
  std::deque<TJob> Pending;
  std::size_t Deflated = 0;  // blocks of this picture not taken over
  uLong Adler = adler32(0L, Z_NULL, 0);

  ~TImpl() {
    if (ZOpen) deflateEnd(&Z);
    if (Series && !Finished) {
      // Blocks of a picture left half-way are neither to be run nor kept.
      Series->Pool.DropWaiting();
      Series->Blocks.clear();
    }
  }

  // Compressed bytes into chunks of 10240, each written as it fills.
  void Emit(const Byte* Data, std::size_t Size) {
    while (Size > 0) {
      const std::size_t N = std::min(Size, Chunk.size() - ChunkUsed);
      std::memcpy(Chunk.data() + ChunkUsed, Data, N);
      ChunkUsed += N;
      Data += N;
      Size -= N;
      if (ChunkUsed == Chunk.size()) {
        WritePngChunk(Stream, "IDAT", Chunk.data(), std::uint32_t(ChunkUsed));
        ChunkUsed = 0;
      }
    }
  }

  // Deflates until the input is used (or, finishing, the stream ends).
  void RunLength(int Flush) {
    std::array<Byte, PngIdatChunkSize> Out;
    for (;;) {
      Z.next_out = Out.data();
      Z.avail_out = uInt(Out.size());
      const int R = deflate(&Z, Flush);
      if (R != Z_OK && R != Z_STREAM_END && R != Z_BUF_ERROR) throw EStreamError("Compression error");
      Emit(Out.data(), Out.size() - Z.avail_out);
      if (R == Z_STREAM_END) return;
      if (R == Z_BUF_ERROR && Flush == Z_FINISH) throw EStreamError("Compression error");
      if (Flush == Z_NO_FLUSH && Z.avail_in == 0 && Z.avail_out > 0) return;
    }
  }

  // Waits for the oldest block and writes it.
  void EmitOldest() {
    TJob J = std::move(Pending.front());
    Pending.pop_front();
    Series->Pool.Await(*J);
    if (J->Error) std::rethrow_exception(J->Error);
    J->Before.reset();
    J->Data.reset();
    Emit(J->Out.data(), J->Out.size());
    Adler = adler32_combine(Adler, J->Adler, z_off_t(J->Size));
  }

  // True when the block gathered, closing the stream or not as Last says,
  // deflates to what Earlier's did: the same bytes after the same window.
  // Earlier is block BlockIndex of the series' last picture, EarlierLast
  // the block before it there.
  bool SameAs(const TDeflateJob& Earlier, bool Last) const {
    if (!Earlier.Keep || Earlier.Last != Last || Earlier.Size != Block.size()) return false;
    if (!Earlier.RunPacked) {
      // Read back after this picture's window, which is the one it was
      // deflated after when the block before was taken over.
      if (BlockIndex > 0 && !LastTaken) return false;
      return Series->Reader.Gives(Earlier, BlockIndex > 0 ? LastBlock.get() : nullptr, Block);
    }
    if (!RunPackedEqual(Earlier.Packed, Block.data(), Block.size())) return false;
    if (BlockIndex == 0 || LastTaken) return true;
    if (!LastBlock || !EarlierLast || !EarlierLast->RunPacked || EarlierLast->Size != LastBlock->size())
      return false;
    const std::size_t Window = std::min(LastBlock->size(), DeflateWindow);
    return RunPackedEqual(EarlierLast->Packed, LastBlock->data(), LastBlock->size(), LastBlock->size() - Window);
  }

  void SubmitBlock(bool Last) {
    std::vector<TJob>& Kept = Series->Blocks;
    const std::size_t Index = BlockIndex;
    if (Kept.size() <= Index) Kept.resize(Index + 1);
    const TJob Earlier = Kept[Index];
    const bool Taken = Earlier && SameAs(*Earlier, Last);
    ++BlockIndex;
    EarlierLast = Earlier;
    TJob J = Earlier;
    if (!Taken) {
      J = std::make_shared<TDeflateJob>();
      J->Before = LastBlock;
      J->Size = Block.size();
      J->Last = Last;
      J->Keep = !OwnSeries;  // a writer's own series has no next picture
      Kept[Index] = J;
    }
    // The block's bytes stay until the next is gathered: they are its
    // window, to deflate it and to compare it.
    LastBlock = TBlockStore::Keep(std::move(Block));
    LastTaken = Taken;
    if (!Taken) J->Data = LastBlock;
    Block = Last ? std::vector<Byte>{} : TBlockStore::Take();
    // Two blocks ahead for each thread: a helper that finishes finds the
    // next one waiting while the writing thread is busy with a block of its
    // own, and the queue holds about 1 MiB of image data, not the page.
    // Alone, the writing thread deflates each block as it is handed over.
    const std::size_t MaxPending = Series->Pool.Helped() ? 2 * MaxDeflateThreads : 1;
    while (Pending.size() >= MaxPending) EmitOldest();
    if (!Taken) Series->Pool.Submit(J, MayHelp(++Deflated));
    Pending.push_back(std::move(J));
    if (!Last) return;
    while (!Pending.empty()) EmitOldest();
    Kept.resize(BlockIndex);
    Series->Continued = true;
  }

  // Helpers are worth their states, arenas and blocks in flight from the
  // second picture of a series on (the second page of a document), or once
  // a picture has deflated more than a page at 96 dpi: a document of one
  // page is deflated by its own thread alone.
  bool MayHelp(std::size_t BlocksDeflated) const {
    constexpr std::size_t PageBlocks = 32;  // 4 MiB of image data; an A4 page at 96 dpi is 2.6 MiB
    return Series->Continued || BlocksDeflated > PageBlocks;
  }
};

TPngImageDataWriter::TPngImageDataWriter(TStream* Stream, TPngDeflate Deflate, TPngDeflateSeries* Series)
    : FImpl(std::make_unique<TImpl>()) {
  TImpl& I = *FImpl;
  I.Stream = Stream;
  I.Deflate = Deflate;
  if (Deflate == TPngDeflate::RunLength) {
    if (deflateInit2(&I.Z, 9, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) throw EStreamError("Compression error");
    I.ZOpen = true;
    return;
  }
  if (!Series) {
    I.OwnSeries = std::make_unique<TPngDeflateSeries>();
    Series = I.OwnSeries.get();
  }
  I.Series = Series->FImpl.get();
  // The zlib header of a stream of maximum compression with a 32 KiB
  // window: the pages come out as small as zlib's level 9 makes them.
  static const Byte Header[2] = {0x78, 0xDA};
  I.Emit(Header, 2);
  I.Block = TBlockStore::Take();
}

TPngImageDataWriter::~TPngImageDataWriter() = default;

void TPngImageDataWriter::Write(const Byte* Data, std::size_t Size) {
  TImpl& I = *FImpl;
  if (I.Finished) throw EStreamError("Image data written after its end");
  if (I.Deflate == TPngDeflate::RunLength) {
    while (Size > 0) {
      const uInt N = uInt(std::min<std::size_t>(Size, 1u << 30));
      I.Z.next_in = const_cast<Byte*>(Data);
      I.Z.avail_in = N;
      I.RunLength(Z_NO_FLUSH);
      Data += N;
      Size -= N;
    }
    return;
  }
  while (Size > 0) {
    const std::size_t N = std::min(Size, FullBlockSize - I.Block.size());
    I.Block.insert(I.Block.end(), Data, Data + N);
    Data += N;
    Size -= N;
    if (I.Block.size() == FullBlockSize) I.SubmitBlock(false);
  }
}

void TPngImageDataWriter::Finish() {
  TImpl& I = *FImpl;
  if (I.Finished) return;
  if (I.Deflate == TPngDeflate::RunLength) {
    I.Z.next_in = nullptr;
    I.Z.avail_in = 0;
    I.RunLength(Z_FINISH);
  } else {
    I.SubmitBlock(true);
    Byte Sum[4];
    WriteBE32(Sum, std::uint32_t(I.Adler));
    I.Emit(Sum, 4);
  }
  I.Finished = true;
  // The remainder, possibly empty: an exact multiple ends on an empty chunk.
  WritePngChunk(I.Stream, "IDAT", I.Chunk.data(), std::uint32_t(I.ChunkUsed));
}

void WritePngSignature(TStream* Stream) {
  Stream->WriteBuffer(PngSignature, 8);
}

void WritePngRgb(TStream* Stream, int Width, int Height, const std::function<const std::uint32_t*(int Y)>& Row,
                 const std::function<void(TStream*)>& Extra, TPngDeflate Deflate) {
  WritePngSignature(Stream);
  Byte Ihdr[13] = {};
  WriteBE32(Ihdr, std::uint32_t(std::max(Width, 0)));
  WriteBE32(Ihdr + 4, std::uint32_t(std::max(Height, 0)));
  Ihdr[8] = 8;   // bits per sample
  Ihdr[9] = 2;   // RGB
  WritePngChunk(Stream, "IHDR", Ihdr, 13);
  if (Extra) Extra(Stream);
  TPngImageDataWriter Data(Stream, Deflate);
  std::vector<Byte> Raw(std::size_t(std::max(Width, 0)) * 3 + 1);
  for (int Y = 0; Y < Height; ++Y) {
    const std::uint32_t* Px = Row(Y);
    Byte* P = Raw.data();
    *P++ = 0;   // filter: none
    for (int X = 0; X < Width; ++X) {
      *P++ = Byte(Px[X] >> 16);
      *P++ = Byte(Px[X] >> 8);
      *P++ = Byte(Px[X]);
    }
    Data.Write(Raw.data(), Raw.size());
  }
  Data.Finish();
  WritePngChunk(Stream, "IEND", nullptr, 0);
}
