/*
 * Turns bitmap data in the Windows DIB layout into TDib values and back, and converts between the
 * supported depths and 32-bit BGRA pixels. Decoding takes two steps: ParseInfo checks the header,
 * masks and colour table and finds where they end, then FinishBits copies, samples or run-length
 * decodes the pixels. FinishBits reads the source size from the header ParseInfo made and replaces
 * it with the size kept, so it runs once for each parse. In the other direction, MakeDib builds a
 * zeroed bitmap and DibFromBgra32 fills it. Input that breaks the format's rules ends in
 * EInvalidGraphic.
 */
#include "platform/gdi/Dib.h"
#include "platform/gdi/DibToFit.h"
#include "platform/rtl/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Marked noreturn so that the compiler knows ParseInfo does not go on with Width, Height and
// BitCount unset after an unknown header.
[[noreturn]] void Invalid(const std::string& Why) {
  throw EInvalidGraphic("Bitmap image is not valid: " + Why);
}

using ByteOrder::ReadLE16;
using ByteOrder::ReadLE32;

bool ValidBitCount(Integer BitCount) {
  switch (BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

// Takes red first, while RGBQUAD stores blue first.
RGBQUAD Quad(Byte R, Byte G, Byte B) { return RGBQUAD{B, G, R, 0}; }

// The reserved byte is left out, so palette colours come out with a zero top byte.
std::uint32_t QuadToPixel(const RGBQUAD& Q) {
  return std::uint32_t(Q.rgbBlue) | (std::uint32_t(Q.rgbGreen) << 8) |
         (std::uint32_t(Q.rgbRed) << 16);
}

// One channel of a bit-field pixel: where it sits and how to widen it to
// eight bits (full scale maps to 255).
struct TChannel {
  // A zero mask leaves these at 0; Extract then yields 0 and Pack adds no bits.
  int Shift = 0;
  int Bits = 0;
  std::uint32_t Max = 0;
  explicit TChannel(DWORD Mask) {
    if (Mask == 0) return;
    Shift = std::countr_zero(Mask);
    // The bit count equals the channel's width only because the mask is one unbroken run, which
    // CheckMasks enforces for masks read from a file.
    Bits = std::popcount(Mask);
    // Shifting a 32-bit value by 32 is undefined, so a full mask is handled apart.
    Max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
  }
  Byte Extract(std::uint32_t V) const {
    if (Bits == 0) return 0;
    const std::uint32_t C = (V >> Shift) & Max;
    if (Bits == 8) return Byte(C);
    // Wider channels keep their top eight bits: 1023 in ten bits becomes 255.
    if (Bits > 8) return Byte(C >> (Bits - 8));
    // Scales with rounding to the nearest: in five bits, 16 gives (4080 + 15) / 31 = 132, and 31
    // gives 255.
    return Byte((C * 255 + Max / 2) / Max);
  }
  // The reverse of Extract: 132 packed into five bits gives (4092 + 127) / 255 = 16 again.
  std::uint32_t Pack(Byte C) const {
    if (Bits == 0) return 0;
    std::uint32_t V;
    if (Bits == 8) V = C;
    else if (Bits > 8) V = std::uint32_t(C) << (Bits - 8);
    else V = (std::uint32_t(C) * Max + 127) / 255;
    return V << Shift;
  }
};

// The three colour masks must be present; the fourth, alpha, may be zero.
void CheckMasks(const std::array<DWORD, 4>& Masks, Integer BitCount) {
  const DWORD Limit = BitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (int I = 0; I < 4; ++I) {
    const DWORD M = Masks[I];
    if (I < 3 && M == 0) Invalid("a colour mask is zero");
    if (M & ~Limit) Invalid("a colour mask lies outside the pixel");
    // Shifted down to bit 0, a single run has the form 2^n - 1 and shares no bit with its
    // successor. 0x7C00 becomes 0x1F, and 0x1F & 0x20 is 0; 0x0500 becomes 5, and 5 & 6 is 4, so
    // it is refused.
    if (M != 0 && ((M >> std::countr_zero(M)) & ((M >> std::countr_zero(M)) + 1)) != 0)
      Invalid("a colour mask is not one run of bits");
  }
}

// The layouts used when the header names no masks: five bits a channel at 16 bits, eight at 32, no
// alpha in either. Other depths do not read their masks.
std::array<DWORD, 4> DefaultMasks(Integer BitCount) {
  if (BitCount == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  if (BitCount == 32) return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  return {0, 0, 0, 0};
}

// Which source pixel each kept pixel of a side takes when Kept of Source
// pixels are kept (Kept <= Source): the one under its centre. Kept ==
// Source keeps every pixel in place. A window of the kept pixels (From up
// to To) numbers them from From: the same pixels the whole side keeps
// there, without the others.
class TSampling {
public:
  TSampling(Integer Source, Integer Kept) : TSampling(Source, Kept, 0, Kept) {}
  TSampling(Integer Source, Integer Kept, Integer From, Integer To)
      : FSource(Source), FKept(Kept), FFrom(From), FTo(To) {}
  Integer Kept() const { return FTo - FFrom; }
  // True when sampling changes nothing, which lets FinishBits copy the stored rows in one block.
  bool Whole() const { return FFrom == 0 && FTo == FKept && FKept == FSource; }
  // Keeping 4 of 10 pixels takes source pixels 1, 3, 6 and 8: for K = 2 that is 5 * 10 / 8 = 6.
  // The product is formed in 64 bits because two sides multiplied can exceed 32.
  Integer Source(Integer K) const { return Integer((2 * (Int64(K) + FFrom) + 1) * FSource / (2 * Int64(FKept))); }
  // The first kept pixel whose source pixel is S or later (Kept() when none).
  Integer FirstFrom(Int64 S) const { return Integer(std::clamp<Int64>(FirstOfAll(S), FFrom, FTo) - FFrom); }
  // The kept pixel that takes source pixel S, or -1.
  Integer KeeperOf(Int64 S) const {
    // With 4 of 10 kept, source pixel 3 belongs to kept pixel 1. For source pixel 4 the first
    // candidate is kept pixel 2, which takes pixel 6, so the answer is -1.
    const Integer K = FirstFrom(S);
    return K < Kept() && Source(K) == S ? K : -1;
  }

private:
  // The same of the whole side.
  Int64 FirstOfAll(Int64 S) const {
    // Solves Source(K) >= S for the smallest K, rounding the division up. With 4 of 10 kept and S
    // = 4: 32 - 10 = 22, and (22 + 19) / 20 = 2. For S = 9 the result is 4, which is FKept and
    // means none.
    const Int64 Num = 2 * S * FKept - FSource;
    if (Num <= 0) return 0;
    return std::min<Int64>((Num + 2 * Int64(FSource) - 1) / (2 * Int64(FSource)), FKept);
  }
  // FSource and FKept describe the full side even for a window; FFrom and FTo just select part of
  // the numbering, so the window matches a crop of the whole result.
  Integer FSource, FKept, FFrom, FTo;
};

std::uint32_t GetPixel(const Byte* Row, Integer X, Integer BitCount) {
  switch (BitCount) {
    // The leftmost pixel sits in the highest bit, and below in the high half of the byte.
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    case 4: return (X & 1) ? Row[X >> 1] & 0x0F : Row[X >> 1] >> 4;
    default: {
      const Integer N = BitCount / 8;
      std::uint32_t V = 0;
      // Deeper pixels are stored lowest byte first and are put together the same way on every
      // host.
      for (Integer I = 0; I < N; ++I) V |= std::uint32_t(Row[std::size_t(X) * N + I]) << (8 * I);
      return V;
    }
  }
}

// Mirrors GetPixel's layout, so FinishBits can hand a value from one to the other without looking
// at its meaning.
void PutPixel(Byte* Row, Integer X, Integer BitCount, std::uint32_t V) {
  switch (BitCount) {
    case 1: {
      const Byte Bit = Byte(0x80 >> (X & 7));
      // The other pixels in the byte are kept; a non-zero V counts as 1.
      Row[X >> 3] = V ? Byte(Row[X >> 3] | Bit) : Byte(Row[X >> 3] & ~Bit);
      break;
    }
    case 4: {
      Byte& B = Row[X >> 1];
      B = (X & 1) ? Byte((B & 0xF0) | (V & 0x0F)) : Byte((B & 0x0F) | ((V & 0x0F) << 4));
      break;
    }
    default: {
      const Integer N = BitCount / 8;
      for (Integer I = 0; I < N; ++I) Row[std::size_t(X) * N + I] = Byte(V >> (8 * I));
    }
  }
}

// Expands run-length rows of a Width x Height bitmap into Dib.Bits (already
// sized and zeroed, bottom-up, as Cols and Rows keep of it). Pixels a delta
// or end-of-line skips stay index 0; runs past the right edge are cut; data
// that stops before the end-of-bitmap code while rows remain is truncated.
// A run costs the pixels kept of it, not its length.
void DecodeRle(TDib& Dib, Integer Width, Integer Height, const TSampling& Cols, const TSampling& Rows,
               const Byte* Src, std::size_t Size, bool Four) {
  // The header already gives the kept size here, so this is the stride of the output; Width and
  // Height are still those of the source.
  const Integer Stride = Dib.Stride(), Depth = Four ? 4 : 8;
  // Runs and deltas may carry X far past the right edge before a line ends, so it is 64 bits wide
  // and Run compares it with Width.
  Int64 X = 0;
  Integer Y = 0;          // source rows, counted in storage order (bottom-up)
  Byte* Row = nullptr;    // the kept row that source row Y fills, if any
  // Y is moved through here so that Row stays in step with it. On a row that is not kept, or past
  // the last one, Row is null and Run just advances X.
  auto Enter = [&](Integer NewY) {
    Y = NewY;
    const Integer K = Y < Height ? Rows.KeeperOf(Y) : -1;
    Row = K >= 0 ? Dib.Bits.data() + std::size_t(K) * Stride : nullptr;
  };
  // Source pixels X .. X + Count - 1 of the row: pixel I of them is Index(I).
  auto Run = [&](Integer Count, auto Index) {
    if (Row && X < Width) {
      // Finds the kept columns whose source pixel lies in the run. With 4 of 10 columns kept, a
      // run over pixels 3 to 6 writes columns 1 and 2.
      const Integer From = Cols.FirstFrom(X), To = Cols.FirstFrom(std::min<Int64>(X + Count, Width));
      for (Integer K = From; K < To; ++K) PutPixel(Row, K, Depth, Index(Integer(Cols.Source(K) - X)));
    }
    X += Count;
  };
  // Row starts out null, so the first row has to be entered before a run can write.
  Enter(0);
  std::size_t P = 0;
  while (true) {
    if (Y >= Height) return;  // every row written; the rest is ignored
    if (P + 2 > Size) Invalid("run-length data ends before the end-of-bitmap code");
    const Byte Count = Src[P], Code = Src[P + 1];
    P += 2;
    if (Count > 0) {
      Run(Count, [&](Integer I) { return Four ? ((I & 1) ? (Code & 0x0F) : (Code >> 4)) : Code; });
      continue;
    }
    switch (Code) {
      // A run that reaches the right edge does not move to the next row by itself; that takes this
      // code or a delta.
      case 0:  // end of line
        X = 0;
        Enter(Y + 1);
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // delta
        if (P + 2 > Size) Invalid("run-length delta is cut off");
        // Both offsets are unsigned bytes, so a delta moves right and towards later rows, not
        // back.
        X += Src[P];
        Enter(Y + Src[P + 1]);
        P += 2;
        break;
      default: {  // absolute run of Code pixels, padded to a word
        // Five 4-bit pixels take 3 bytes and are padded to 4.
        const std::size_t Bytes = Four ? (std::size_t(Code) + 1) / 2 : Code;
        const std::size_t Padded = (Bytes + 1) & ~std::size_t(1);
        if (P + Bytes > Size) Invalid("run-length absolute run is cut off");
        const Byte* Abs = Src + P;
        Run(Code, [&](Integer I) { return Four ? ((I & 1) ? (Abs[I / 2] & 0x0F) : (Abs[I / 2] >> 4)) : Abs[I]; });
        // The check above asks for the pixels but not the padding byte, which may be absent at the
        // end of the data; the minimum keeps P from passing Size.
        P += std::min(Padded, Size - P);
        break;
      }
    }
  }
}

// Checks everything ahead of the pixels and returns a header in one uniform form, with the
// source's size and the masks and palette filled in. Bits is left for FinishBits. A null
// LogicalPalette means the default one.
TDibInfo ParseInfo(const Byte* Info, std::size_t InfoSize, UINT Usage,
                      const std::vector<RGBQUAD>* LogicalPalette) {
  if (Info == nullptr || InfoSize < 4) Invalid("the header is missing");
  const DWORD HeaderSize = ReadLE32(Info);
  // The fields read below lie within HeaderSize, so this check and the size test of each branch
  // cover those reads.
  if (HeaderSize > InfoSize) Invalid("the header is cut off");
  TDibInfo R;
  BITMAPINFOHEADER& H = R.Dib.Header;
  Int64 Width, Height;
  Integer BitCount;
  DWORD ClrUsed = 0;
  // The core header has 16-bit unsigned sizes and no compression field, so such a bitmap cannot be
  // top-down.
  const bool Core = HeaderSize == sizeof(BITMAPCOREHEADER);
  if (Core) {
    Width = ReadLE16(Info + 4);
    Height = ReadLE16(Info + 6);
    BitCount = ReadLE16(Info + 10);
  } else if (HeaderSize >= sizeof(BITMAPINFOHEADER) && HeaderSize <= 4096) {
    // The casts bring back the sign; a negative height marks rows stored from the top.
    Width = Integer(ReadLE32(Info + 4));
    Height = Integer(ReadLE32(Info + 8));
    BitCount = ReadLE16(Info + 14);
    R.Compression = ReadLE32(Info + 16);
    H.biXPelsPerMeter = Integer(ReadLE32(Info + 24));
    H.biYPelsPerMeter = Integer(ReadLE32(Info + 28));
    ClrUsed = ReadLE32(Info + 32);
    H.biClrImportant = ReadLE32(Info + 36);
  } else {
    Invalid("unknown header size " + std::to_string(HeaderSize));
  }
  // INT32_MIN has no positive counterpart in 32 bits, so it is refused before a row count is
  // derived from it.
  if (Width <= 0 || Height == 0 || Height == Int64(INT32_MIN))
    Invalid("size " + std::to_string(Width) + " x " + std::to_string(Height));
  const bool TopDown = Height < 0;
  // An unsupported bit count is replaced by 32 here, so that this call judges the size alone and
  // the switch below reports the depth in a message that fits the compression.
  CheckDibSize(Width, TopDown ? -Height : Height, ValidBitCount(BitCount) ? BitCount : 32);
  switch (R.Compression) {
    case BI_RGB:
      if (!ValidBitCount(BitCount)) Invalid("unsupported bit count " + std::to_string(BitCount));
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (BitCount != (R.Compression == BI_RLE8 ? 8 : 4))
        Invalid("run-length data with bit count " + std::to_string(BitCount));
      if (TopDown) Invalid("run-length data cannot be stored top-down");
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (BitCount != 16 && BitCount != 32)
        Invalid("bit fields with bit count " + std::to_string(BitCount));
      break;
    case BI_JPEG:
    case BI_PNG:
      Invalid("embedded JPEG or PNG data is not supported");
    default:
      Invalid("unknown compression " + std::to_string(R.Compression));
  }

  std::size_t Pos = HeaderSize;
  R.Dib.Masks = DefaultMasks(BitCount);
  if (R.Compression == BI_BITFIELDS || R.Compression == BI_ALPHABITFIELDS) {
    const int Count = R.Compression == BI_ALPHABITFIELDS ? 4 : 3;
    // V2 and later headers hold the masks at offset 40 and, from 56 bytes on, alpha at 52. After a
    // shorter header the masks follow it as separate values, and Pos must step over them to reach
    // the colour table.
    if (HeaderSize >= 52) {  // the masks are part of a V2 or later header
      for (int I = 0; I < 3; ++I) R.Dib.Masks[I] = ReadLE32(Info + 40 + 4 * I);
      R.Dib.Masks[3] = HeaderSize >= 56 ? ReadLE32(Info + 52) : 0;
    } else {
      if (Pos + 4 * std::size_t(Count) > InfoSize) Invalid("the colour masks are cut off");
      for (int I = 0; I < Count; ++I) R.Dib.Masks[I] = ReadLE32(Info + Pos + 4 * I);
      Pos += 4 * std::size_t(Count);
    }
    CheckMasks(R.Dib.Masks, BitCount);
  }

  // Colour table: bitmaps of 8 bits or fewer use it; deeper ones may carry
  // one for palette devices, which is skipped.
  std::size_t Entries = ClrUsed;
  // A count of 0 stands for a full table: 16 entries at 4 bits.
  if (Entries == 0 && BitCount <= 8) Entries = std::size_t(1) << BitCount;
  if (Core && BitCount > 8) Entries = 0;
  if (Entries > 65536) Invalid("colour table of " + std::to_string(Entries) + " entries");
  const bool PalIndices = Usage == DIB_PAL_COLORS;
  const std::size_t EntrySize = PalIndices ? 2 : (Core ? 3 : 4);
  // With palette indices, deeper bitmaps are taken to have no table at all.
  if (PalIndices && BitCount > 8) Entries = 0;
  // Pos cannot exceed InfoSize here, as the header and mask checks have passed, so the subtraction
  // does not wrap.
  if (Entries * EntrySize > InfoSize - Pos) Invalid("the colour table is cut off");
  if (BitCount <= 8) {
    // A table may be longer than the depth can address: of 20 entries at 4 bits, 16 are kept, yet
    // Pos moves past all 20 so that the pixels are found.
    const std::size_t Used = std::min<std::size_t>(Entries, std::size_t(1) << BitCount);
    const std::vector<RGBQUAD>& Logical =
        LogicalPalette ? *LogicalPalette : DefaultLogicalPalette();
    R.Dib.Palette.resize(Used);
    for (std::size_t I = 0; I < Used; ++I) {
      const Byte* E = Info + Pos + I * EntrySize;
      if (PalIndices) {
        const WORD Index = ReadLE16(E);
        // An index beyond the logical palette becomes black.
        R.Dib.Palette[I] = Index < Logical.size() ? Logical[Index] : RGBQUAD{};
      } else {
        // Three-byte and four-byte entries both begin with blue, green, red, so the same reads
        // serve both; the reserved byte is cleared.
        R.Dib.Palette[I] = RGBQUAD{E[0], E[1], E[2], 0};
      }
    }
  }
  Pos += Entries * EntrySize;
  // In a packed bitmap the pixels start at this offset.
  R.InfoBytes = Pos;

  // Whatever header came in, the result is a plain BITMAPINFOHEADER. Run-length data is labelled
  // BI_RGB because FinishBits will store it expanded; R.Compression still says how to read the
  // source.
  H.biSize = sizeof(BITMAPINFOHEADER);
  H.biWidth = Integer(Width);
  H.biHeight = Integer(Height);
  H.biPlanes = 1;
  H.biBitCount = WORD(BitCount);
  H.biCompression =
      (R.Compression == BI_BITFIELDS || R.Compression == BI_ALPHABITFIELDS) ? BI_BITFIELDS : BI_RGB;
  H.biSizeImage = DWORD(Int64(DibStride(H.biWidth, BitCount)) * (TopDown ? -Height : Height));
  // Written as 0 when the table is full: 100 colours at 8 bits give 100, 256 give 0.
  H.biClrUsed = BitCount <= 8 && R.Dib.Palette.size() < (std::size_t(1) << BitCount)
                    ? DWORD(R.Dib.Palette.size())
                    : 0;
  // For a full table biClrUsed is 0, so a non-zero important count is reset there too.
  if (H.biClrImportant > H.biClrUsed && BitCount <= 8) H.biClrImportant = 0;
  if (BitCount > 8) H.biClrImportant = 0;
  return R;
}

// Fills R.Dib.Bits from the stored pixels, keeping those Cols and Rows
// (rows in storage order) keep of them (see DibFromInfoToFit and
// DibWindowFromInfoToFit): the header then says the size kept.
void FinishBits(TDibInfo& R, const Byte* Bits, std::size_t BitsSize, const TSampling& Cols, const TSampling& Rows) {
  TDib& Dib = R.Dib;
  // Source measures are taken before the header is changed below; from then on Dib.Stride() is the
  // kept row's length.
  const Integer Width = Dib.Width(), Height = Dib.Height(), BitCount = Dib.BitCount();
  const Integer SourceStride = Dib.Stride();
  const Integer KeptWidth = Cols.Kept(), KeptHeight = Rows.Kept();
  const bool Rle = R.Compression == BI_RLE8 || R.Compression == BI_RLE4;
  const std::size_t Need = std::size_t(SourceStride) * Height;
  // Run-length data has no fixed length, so DecodeRle checks it code by code instead.
  if (!Rle && (Bits == nullptr || BitsSize < Need))
    Invalid("pixel data is cut off (" + std::to_string(Bits ? BitsSize : 0) + " of " +
            std::to_string(Need) + " bytes)");
  Dib.Header.biWidth = KeptWidth;
  // The sign is carried over, so the rows keep their storage order.
  Dib.Header.biHeight = Dib.TopDown() ? -KeptHeight : KeptHeight;
  Dib.Header.biSizeImage = DWORD(Int64(Dib.Stride()) * KeptHeight);
  if (Cols.Whole() && Rows.Whole() && !Rle) {
    Dib.Bits.assign(Bits, Bits + Need);
    return;
  }
  // DecodeRle relies on the zeros for pixels it skips, and they also fill the padding at the end
  // of each row.
  Dib.Bits.assign(std::size_t(Dib.Stride()) * KeptHeight, 0);
  if (Rle) {
    // A null Bits is passed with size 0, which DecodeRle reports as data that ends too early.
    DecodeRle(Dib, Width, Height, Cols, Rows, Bits, Bits ? BitsSize : 0, R.Compression == BI_RLE4);
    return;
  }
  for (Integer K = 0; K < KeptHeight; ++K) {
    // Both sides count rows in storage order, so no flip is needed here.
    const Byte* From = Bits + std::size_t(Rows.Source(K)) * SourceStride;
    Byte* To = Dib.Bits.data() + std::size_t(K) * Dib.Stride();
    for (Integer X = 0; X < KeptWidth; ++X) PutPixel(To, X, BitCount, GetPixel(From, Cols.Source(X), BitCount));
  }
}

void FinishBits(TDibInfo& R, const Byte* Bits, std::size_t BitsSize, Integer KeptWidth, Integer KeptHeight) {
  FinishBits(R, Bits, BitsSize, TSampling(R.Dib.Width(), KeptWidth), TSampling(R.Dib.Height(), KeptHeight));
}

void FinishBits(TDibInfo& R, const Byte* Bits, std::size_t BitsSize) {
  FinishBits(R, Bits, BitsSize, R.Dib.Width(), R.Dib.Height());
}

// Nearest-colour lookups repeat the same few colours; remember the answers.
class TPaletteMapper {
public:
  explicit TPaletteMapper(const std::vector<RGBQUAD>& Palette) : FPalette(Palette) {}
  Byte Map(std::uint32_t Pixel) {
    // The top byte is ignored, so pixels that differ only there share one answer.
    const std::uint32_t Key = Pixel & 0x00FFFFFF;
    // Neighbouring pixels are often equal; this test spares them the hash lookup.
    if (Key == FLastKey) return FLast;
    auto It = FCache.find(Key);
    Byte I;
    if (It != FCache.end()) {
      I = It->second;
    } else {
      // The palette has at most 256 entries, as MakeDib trims it, so the index fits a byte.
      I = Byte(NearestPaletteIndex(FPalette, RGB(Byte(Key >> 16), Byte(Key >> 8), Byte(Key))));
      FCache.emplace(Key, I);
    }
    FLastKey = Key;
    FLast = I;
    return I;
  }

private:
  // Held by reference: the palette must outlive the mapper and stay unchanged, or the remembered
  // indices go stale.
  const std::vector<RGBQUAD>& FPalette;
  std::unordered_map<std::uint32_t, Byte> FCache;
  // Keys have a clear top byte, so this start value matches none and the first call does a real
  // lookup.
  std::uint32_t FLastKey = 0xFFFFFFFF;
  Byte FLast = 0;
};

}  // namespace

void CheckDibSize(Int64 Width, Int64 Height, Integer BitCount) {
  if (!ValidBitCount(BitCount))
    throw EInvalidGraphic("Bitmap image is not valid: unsupported bit count " +
                          std::to_string(BitCount));
  // Each side is held to its limit before the product is formed, so the multiplication works on
  // bounded numbers.
  if (Width <= 0 || Height <= 0 || Width > MaxDibSide || Height > MaxDibSide ||
      Width * Height > MaxDibPixels)
    throw EInvalidGraphic("Bitmap image is not valid: size " + std::to_string(Width) + " x " +
                          std::to_string(Height) + " is out of range");
}

// Gives black and white, the 16 VGA colours, or 256 entries made of 10 system colours, a
// 216-colour cube, 20 greys and the other 10 system colours. Depths without a palette get an empty
// one.
std::vector<RGBQUAD> DefaultDibPalette(Integer BitCount) {
  if (BitCount == 1) return {Quad(0, 0, 0), Quad(255, 255, 255)};
  static const RGBQUAD Vga[16] = {
      Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
      Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
      Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
      Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
  if (BitCount == 4) return {std::begin(Vga), std::end(Vga)};
  if (BitCount != 8) return {};
  const std::vector<RGBQUAD>& Sys = DefaultLogicalPalette();
  std::vector<RGBQUAD> P(Sys.begin(), Sys.begin() + 10);
  // Steps of 51 run from 0 to 255 in six levels, blue changing fastest: a cube colour sits at
  // index 10 + 36 * R + 6 * G + B.
  for (int R = 0; R < 6; ++R)
    for (int G = 0; G < 6; ++G)
      for (int B = 0; B < 6; ++B) P.push_back(Quad(Byte(R * 51), Byte(G * 51), Byte(B * 51)));
  for (int I = 1; I <= 20; ++I) {  // greys between the cube's steps
    // Divides the range into 21 parts and takes the inner points, 12 up to 243, so black and white
    // are not repeated.
    const Byte V = Byte((I * 255 + 10) / 21);
    P.push_back(Quad(V, V, V));
  }
  P.insert(P.end(), Sys.begin() + 10, Sys.end());
  return P;
}

// ParseInfo looks palette indices up here when it is given no logical palette. DefaultDibPalette
// splits the list after the tenth colour, so its length and order matter there.
const std::vector<RGBQUAD>& DefaultLogicalPalette() {
  static const std::vector<RGBQUAD> P = {
      Quad(0, 0, 0),       Quad(128, 0, 0),     Quad(0, 128, 0),     Quad(128, 128, 0),
      Quad(0, 0, 128),     Quad(128, 0, 128),   Quad(0, 128, 128),   Quad(192, 192, 192),
      Quad(192, 220, 192), Quad(166, 202, 240), Quad(255, 251, 240), Quad(160, 160, 164),
      Quad(128, 128, 128), Quad(255, 0, 0),     Quad(0, 255, 0),     Quad(255, 255, 0),
      Quad(0, 0, 255),     Quad(255, 0, 255),   Quad(0, 255, 255),   Quad(255, 255, 255)};
  return P;
}

// Height is given as a positive number; Orientation alone decides the sign stored in the header.
TDib MakeDib(Integer Width, Integer Height, Integer BitCount, TDibOrientation Orientation,
             const std::vector<RGBQUAD>& Palette) {
  CheckDibSize(Width, Height, BitCount);
  TDib D;
  BITMAPINFOHEADER& H = D.Header;
  H.biSize = sizeof(BITMAPINFOHEADER);
  H.biWidth = Width;
  H.biHeight = Orientation == TDibOrientation::TopDown ? -Height : Height;
  H.biPlanes = 1;
  H.biBitCount = WORD(BitCount);
  H.biCompression = BI_RGB;
  H.biSizeImage = DWORD(std::size_t(DibStride(Width, BitCount)) * Height);
  D.Masks = DefaultMasks(BitCount);
  if (BitCount <= 8) {
    const std::size_t Size = std::size_t(1) << BitCount;
    // An empty palette selects the default. One that is too long is cut to what the depth can
    // address; a short one stays short and its length is noted in biClrUsed.
    D.Palette = Palette.empty() ? DefaultDibPalette(BitCount) : Palette;
    if (D.Palette.size() > Size) D.Palette.resize(Size);
    H.biClrUsed = D.Palette.size() < Size ? DWORD(D.Palette.size()) : 0;
  }
  // The zeros matter: DibFromBgra32 merges 1-bit and 4-bit pixels into these bytes with OR.
  D.Bits.assign(H.biSizeImage, 0);
  return D;
}

// Out must have room for width times height pixels; rows are written without padding, in
// ScanLine's order.
void DibToBgra32(const TDib& Dib, std::uint32_t* Out) {
  const Integer W = Dib.Width(), H = Dib.Height(), Bpp = Dib.BitCount();
  if (Dib.Empty()) return;
  if (Dib.Bits.size() < std::size_t(Dib.Stride()) * H)
    throw EInvalidGraphic("Bitmap image is not valid: pixel data is cut off");
  // Covers every possible index, so a pixel beyond a short palette reads as 0.
  std::uint32_t Lut[256] = {};
  if (Bpp <= 8)
    for (std::size_t I = 0; I < Dib.Palette.size() && I < 256; ++I)
      Lut[I] = QuadToPixel(Dib.Palette[I]);
  // 16-bit pixels go through the masks even under BI_RGB, where these are the default five-bit
  // ones.
  const bool Fields = Dib.Header.biCompression == BI_BITFIELDS || Bpp == 16;
  const TChannel Cr(Dib.Masks[0]), Cg(Dib.Masks[1]), Cb(Dib.Masks[2]), Ca(Dib.Masks[3]);
  for (Integer Y = 0; Y < H; ++Y) {
    const Byte* S = Dib.ScanLine(Y);
    std::uint32_t* D = Out + std::size_t(Y) * W;
    switch (Bpp) {
      case 1:
        for (Integer X = 0; X < W; ++X) D[X] = Lut[(S[X >> 3] >> (7 - (X & 7))) & 1];
        break;
      case 4:
        for (Integer X = 0; X < W; ++X) D[X] = Lut[(X & 1) ? (S[X >> 1] & 0x0F) : (S[X >> 1] >> 4)];
        break;
      case 8:
        for (Integer X = 0; X < W; ++X) D[X] = Lut[S[X]];
        break;
      case 24:
        for (Integer X = 0; X < W; ++X, S += 3)
          D[X] = std::uint32_t(S[0]) | (std::uint32_t(S[1]) << 8) | (std::uint32_t(S[2]) << 16);
        break;
      case 16:
      case 32:
        if (Bpp == 32 && !Fields) {
          // The layout is already that of the output, and the fourth byte is copied as it stands.
          // With masks, that byte comes from the alpha mask and is 0 without one.
          std::memcpy(D, S, std::size_t(W) * 4);
          break;
        }
        for (Integer X = 0; X < W; ++X) {
          const std::uint32_t V = Bpp == 16 ? std::uint32_t(ReadLE16(S + 2 * X)) : ReadLE32(S + 4 * X);
          D[X] = std::uint32_t(Cb.Extract(V)) | (std::uint32_t(Cg.Extract(V)) << 8) |
                 (std::uint32_t(Cr.Extract(V)) << 16) | (std::uint32_t(Ca.Extract(V)) << 24);
        }
        break;
    }
  }
}

std::vector<std::uint32_t> DibToBgra32(const TDib& Dib) {
  std::vector<std::uint32_t> Out(std::size_t(Dib.Width()) * Dib.Height());
  DibToBgra32(Dib, Out.data());
  return Out;
}

// BI_BITFIELDS with the usual masks does not count, since its colours lie just where a plain
// bitmap has them. The alpha mask is not compared.
bool DibHasOwn32Masks(const TDib& Dib) {
  return Dib.BitCount() == 32 && Dib.Header.biCompression == BI_BITFIELDS &&
         !(Dib.Masks[0] == 0xFF0000 && Dib.Masks[1] == 0xFF00 && Dib.Masks[2] == 0xFF);
}

// Goes through BGRA pixels to bring the channels into plain order; the orientation is kept, while
// the masks are replaced by the defaults.
TDib PlainDib32(const TDib& Dib) {
  const std::vector<std::uint32_t> Px = DibToBgra32(Dib);
  return DibFromBgra32(Px.data(), Dib.Width(), Dib.Height(), 32,
                       Dib.TopDown() ? TDibOrientation::TopDown : TDibOrientation::BottomUp);
}

TDib DibFromBgra32(const std::uint32_t* Pixels, Integer Width, Integer Height, Integer BitCount,
                   TDibOrientation Orientation, const std::vector<RGBQUAD>& Palette) {
  TDib Dib = MakeDib(Width, Height, BitCount, Orientation, Palette);
  // Dib.Palette is not touched after this point, as the mapper refers to it. At depths above 8 the
  // mapper is not used.
  TPaletteMapper Mapper(Dib.Palette);
  const TChannel Cr(Dib.Masks[0]), Cg(Dib.Masks[1]), Cb(Dib.Masks[2]);
  for (Integer Y = 0; Y < Height; ++Y) {
    const std::uint32_t* S = Pixels + std::size_t(Y) * Width;
    Byte* D = Dib.ScanLine(Y);
    switch (BitCount) {
      case 1:
        for (Integer X = 0; X < Width; ++X)
          if (Mapper.Map(S[X])) D[X >> 3] |= Byte(0x80 >> (X & 7));
        break;
      case 4:
        // Even pixels fill the high half of the byte and odd ones the low half.
        for (Integer X = 0; X < Width; ++X)
          D[X >> 1] |= (X & 1) ? Mapper.Map(S[X]) : Byte(Mapper.Map(S[X]) << 4);
        break;
      case 8:
        for (Integer X = 0; X < Width; ++X) D[X] = Mapper.Map(S[X]);
        break;
      case 16:
        for (Integer X = 0; X < Width; ++X) {
          const std::uint32_t P = S[X];
          // Drops the top byte and rounds each channel to five bits: white becomes 0x7FFF.
          const std::uint32_t V =
              Cr.Pack(Byte(P >> 16)) | Cg.Pack(Byte(P >> 8)) | Cb.Pack(Byte(P));
          D[2 * X] = Byte(V);
          D[2 * X + 1] = Byte(V >> 8);
        }
        break;
      case 24:
        for (Integer X = 0; X < Width; ++X) {
          D[3 * X] = Byte(S[X]);
          D[3 * X + 1] = Byte(S[X] >> 8);
          D[3 * X + 2] = Byte(S[X] >> 16);
        }
        break;
      case 32:
        std::memcpy(D, S, std::size_t(Width) * 4);
        break;
    }
  }
  return Dib;
}

// Compares squared distances, at most 3 * 255 * 255 = 195075, which an int holds. On a tie the
// lower index wins; an empty palette gives 0.
Integer NearestPaletteIndex(const std::vector<RGBQUAD>& Palette, COLORREF Color) {
  const int R = GetRValue(Color), G = GetGValue(Color), B = GetBValue(Color);
  Integer Best = 0;
  int BestDist = INT32_MAX;
  for (std::size_t I = 0; I < Palette.size(); ++I) {
    const int Dr = Palette[I].rgbRed - R, Dg = Palette[I].rgbGreen - G, Db = Palette[I].rgbBlue - B;
    const int Dist = Dr * Dr + Dg * Dg + Db * Db;
    if (Dist < BestDist) {
      BestDist = Dist;
      Best = Integer(I);
      if (Dist == 0) break;
    }
  }
  return Best;
}

// Runs the full parse, so a header that could not be decoded throws here too.
std::size_t DibInfoSize(const Byte* Info, std::size_t InfoSize, UINT Usage) {
  return ParseInfo(Info, InfoSize, Usage, nullptr).InfoBytes;
}

TDib DibFromInfo(const Byte* Info, std::size_t InfoSize, const Byte* Bits, std::size_t BitsSize,
                 UINT Usage, const std::vector<RGBQUAD>* LogicalPalette) {
  TDibInfo R = ParseInfo(Info, InfoSize, Usage, LogicalPalette);
  FinishBits(R, Bits, BitsSize);
  return std::move(R.Dib);
}

TDib DibFromInfoToFit(const Byte* Info, std::size_t InfoSize, const Byte* Bits, std::size_t BitsSize,
                      Integer MaxWidth, Integer MaxHeight, UINT Usage, const std::vector<RGBQUAD>* LogicalPalette) {
  TDibInfo R = ParseInfo(Info, InfoSize, Usage, LogicalPalette);
  // The bitmap is never enlarged, and a limit below 1 counts as 1. The sides are limited
  // separately: 100 x 50 with limits 40 x 80 gives 40 x 50.
  const Integer Width = std::clamp(MaxWidth, 1, R.Dib.Width()), Height = std::clamp(MaxHeight, 1, R.Dib.Height());
  FinishBits(R, Bits, BitsSize, Width, Height);
  return std::move(R.Dib);
}

TDib DibWindowFromInfoToFit(const Byte* Info, std::size_t InfoSize, const Byte* Bits, std::size_t BitsSize,
                            Integer MaxWidth, Integer MaxHeight, const TRect& Window, UINT Usage,
                            const std::vector<RGBQUAD>* LogicalPalette) {
  TDibInfo R = ParseInfo(Info, InfoSize, Usage, LogicalPalette);
  const Integer Width = std::clamp(MaxWidth, 1, R.Dib.Width()), Height = std::clamp(MaxHeight, 1, R.Dib.Height());
  // Window is measured in the fitted bitmap, not the source, and is clipped to it.
  const Integer L = std::clamp(Window.Left, 0, Width), Rt = std::clamp(Window.Right, 0, Width);
  const Integer T = std::clamp(Window.Top, 0, Height), B = std::clamp(Window.Bottom, 0, Height);
  if (Rt <= L || B <= T) Invalid("the window shows none of the bitmap");
  // Rows are sampled in storage order: a bottom-up bitmap's top rows are its last.
  const bool Down = R.Dib.TopDown();
  // For a fitted height of 10, window rows 2 to 5 of a bottom-up bitmap are storage rows 5 to 8.
  FinishBits(R, Bits, BitsSize, TSampling(R.Dib.Width(), Width, L, Rt),
             TSampling(R.Dib.Height(), Height, Down ? T : Height - B, Down ? B : Height - T));
  return std::move(R.Dib);
}

TDib DibFromPacked(const Byte* Data, std::size_t Size) {
  TDibInfo R = ParseInfo(Data, Size, DIB_RGB_COLORS, nullptr);
  // ParseInfo has checked that InfoBytes lies within Size, so the remaining length does not wrap.
  FinishBits(R, Data + R.InfoBytes, Size - R.InfoBytes);
  return std::move(R.Dib);
}

TDib DibFromPackedToFit(const Byte* Data, std::size_t Size, Integer MaxWidth, Integer MaxHeight) {
  TDibInfo R = ParseInfo(Data, Size, DIB_RGB_COLORS, nullptr);
  const Integer Width = std::clamp(MaxWidth, 1, R.Dib.Width()), Height = std::clamp(MaxHeight, 1, R.Dib.Height());
  FinishBits(R, Data + R.InfoBytes, Size - R.InfoBytes, Width, Height);
  return std::move(R.Dib);
}

TDibInfo ParseDibInfo(const Byte* Info, std::size_t InfoSize, UINT Usage,
                      const std::vector<RGBQUAD>* LogicalPalette) {
  return ParseInfo(Info, InfoSize, Usage, LogicalPalette);
}

// The second step for callers that get the header and the pixels separately. Info must come from
// ParseDibInfo, whose compression and source size are still needed here.
void DecodeDibBits(TDibInfo& Info, const Byte* Bits, std::size_t BitsSize) {
  FinishBits(Info, Bits, BitsSize);
}

std::vector<Byte> DibInfoBytes(const TDib& Dib) {
  BITMAPINFOHEADER H = Dib.Header;
  // The size fields and colour count are worked out again from the bitmap itself, so the bytes
  // agree with its present palette and rows.
  H.biSize = sizeof(BITMAPINFOHEADER);
  H.biSizeImage = DWORD(std::size_t(Dib.Stride()) * Dib.Height());
  if (Dib.BitCount() <= 8)
    H.biClrUsed = Dib.Palette.size() < (std::size_t(1) << Dib.BitCount()) ? DWORD(Dib.Palette.size()) : 0;
  // Three masks of 4 bytes follow the header, which is the number ParseInfo expects after a
  // 40-byte header with BI_BITFIELDS.
  const std::size_t MaskBytes = H.biCompression == BI_BITFIELDS ? 12 : 0;
  const std::size_t PaletteBytes = Dib.BitCount() <= 8 ? Dib.Palette.size() * sizeof(RGBQUAD) : 0;
  // Sized once and filled in place: growing the vector by inserts trips a GCC 12 -O3 bounds false positive.
  std::vector<Byte> Out(sizeof H + MaskBytes + PaletteBytes);
  std::memcpy(Out.data(), &H, sizeof H);
  if (MaskBytes) std::memcpy(Out.data() + sizeof H, Dib.Masks.data(), MaskBytes);
  if (PaletteBytes) std::memcpy(Out.data() + sizeof H + MaskBytes, Dib.Palette.data(), PaletteBytes);
  return Out;
}

// Puts the pixels straight after the colour table, the layout DibFromPacked reads.
std::vector<Byte> DibToPacked(const TDib& Dib) {
  std::vector<Byte> Out = DibInfoBytes(Dib);
  Out.insert(Out.end(), Dib.Bits.begin(), Dib.Bits.end());
  return Out;
}
