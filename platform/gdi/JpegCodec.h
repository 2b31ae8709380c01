// JpegCodec.h — JPEG (JFIF) compression and decompression through libjpeg.
// The library reports errors by calling back; we catch them with setjmp at
// one level and turn them into EInvalidGraphic ("JPEG error #n: text"), so a
// corrupt or truncated stream never crashes or yields a half image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/gdi/Dib.h"

struct TJpegCompressOptions {
  Integer Quality = 90;       // 1..100
  bool Progressive = false;
  bool Grayscale = false;     // one luminance channel
};

// Compresses a bitmap of any depth; its colours are read through
// DibToBgra32 (alpha is dropped).
std::vector<Byte> JpegCompress(const TDib& Dib, const TJpegCompressOptions& Options = {});
// Compresses top-down 0xAARRGGBB pixels.
std::vector<Byte> JpegCompress(const std::uint32_t* Pixels, Integer Width, Integer Height,
                               const TJpegCompressOptions& Options = {});
// Row Y (0 at the top) as Width 0xAARRGGBB pixels, read once each, in order;
// the pointer need only last until the next call.
using TJpegRowSource = std::function<const std::uint32_t*(Integer Y)>;
// Compresses rows taken one at a time, so the picture is never held whole
// at 32 bits.
std::vector<Byte> JpegCompress(Integer Width, Integer Height, const TJpegRowSource& Rows,
                               const TJpegCompressOptions& Options = {});
// The same file in pieces, in order (each but the last of 64 KiB): a
// page's file is held once, never whole in one buffer nor copied.
using TJpegPieces = std::vector<std::vector<Byte>>;
TJpegPieces JpegCompressPieces(Integer Width, Integer Height, const TJpegRowSource& Rows,
                               const TJpegCompressOptions& Options = {});

// Whether a picture of Width x Height fits a JPEG file, whose sides stop
// at the library's 65,500 pixels (JpegCompress refuses the others).
bool JpegHoldsSize(Int64 Width, Int64 Height);

// The most pixels a JPEG may decode to (2^26, above the 64-megapixel
// photos of phones and most cameras).
constexpr Int64 MaxJpegPixels = Int64(1) << 26;
// The most pixels a JPEG decoded to a smaller size may have at its own size
// (2^28, above the 200-megapixel photos of phones): the library reads every
// block of it whatever the size asked, so its time goes with this.
constexpr Int64 MaxJpegSourcePixels = Int64(1) << 28;
// The most one picture may hold whole while it decodes (512 MiB). Only a
// progressive or multi-scan file holds the whole picture's coefficients
// (2 bytes a sample, JpegBufferedBytes): a 108-megapixel progressive photo
// needs about 330 MB, a larger one is refused rather than taking the
// machine's memory. A picture within it decodes.
constexpr long MaxJpegWorkingBytes = 512L << 20;
// The most scans a multi-scan file may have. Each scan is a pass over
// every block of the picture, whatever size it is drawn at; encoders
// write tens of them (a simple progression 6 to 10), so a file past this
// is refused rather than costing a pass for every few bytes.
constexpr int MaxJpegScans = 256;

// The most blocks one picture's scans may read together (2^25, about a
// second of decoding): a simple progression reads each block 6 to 10
// times, so a 200-megapixel progressive photo fits; 255 scans over an
// 8192 x 8192 picture (a few hundred bytes can claim it) are past it.
constexpr Int64 MaxJpegScanBlocks = Int64(1) << 25;

// Decompresses baseline and progressive JPEG: grey images become 8-bit
// bitmaps with a grey palette, colour ones (YCbCr, RGB, CMYK, YCCK) 24-bit,
// both bottom-up. A larger one than MaxJpegPixels, one that would hold
// more than MaxJpegWorkingBytes, one past MaxJpegScans, one whose scans
// would read more than MaxJpegScanBlocks (JpegScanBlocks) and one with a
// scan that refines bits its earlier scans did not leave to be refined
// raise EInvalidGraphic before anything is decoded or allocated for it.
TDib JpegDecompress(const Byte* Data, std::size_t Size);
inline TDib JpegDecompress(const std::vector<Byte>& Data) {
  return JpegDecompress(Data.data(), Data.size());
}

// Decompresses to at most MaxWidth x MaxHeight pixels (each taken as at
// least 1), never larger than the picture itself, as JpegDecompress makes
// them. The library's own scaling (1/2, 1/4, 1/8) gives the smallest
// picture still as large as asked in both directions, and an area average
// brings it to the size asked. What is held besides the library's working
// memory is the size asked (less than twice it each way when asked in the
// picture's proportions), or an eighth of the picture's width and height
// when that is larger. A picture of up to MaxJpegSourcePixels decodes; the
// size asked must lie within MaxJpegPixels.
TDib JpegDecompressToFit(const Byte* Data, std::size_t Size, Integer MaxWidth, Integer MaxHeight);
inline TDib JpegDecompressToFit(const std::vector<Byte>& Data, Integer MaxWidth, Integer MaxHeight) {
  return JpegDecompressToFit(Data.data(), Data.size(), MaxWidth, MaxHeight);
}

// The bytes the library holds for the whole picture while decoding Data: a
// progressive or multi-scan file keeps every block's coefficients until
// its last scan is read (2 bytes a sample, at the picture's own size
// whatever size it is decoded to), a single-scan file only a few rows (0
// here). Cheap: only the header is read. A header that does not read
// raises EInvalidGraphic, as decoding it would.
Int64 JpegBufferedBytes(const Byte* Data, std::size_t Size);
inline Int64 JpegBufferedBytes(const std::vector<Byte>& Data) { return JpegBufferedBytes(Data.data(), Data.size()); }
// "a progressive JPEG that needs N MiB to decode", N the MiB of
// BufferedBytes rounded up: how a picture refused for what it would hold
// is named.
std::string JpegNeedsText(Int64 BufferedBytes);

// The blocks a multi-scan file's scans read, each scan a pass over every
// block of the components it holds whatever size the picture is drawn at:
// what decoding it costs (0 for a single-scan file, read a few rows at a
// time). Counted from the file's markers alone, nothing decoded. A file
// past MaxJpegScans, or whose progression contradicts itself, raises
// EInvalidGraphic here with the reason decoding it would give.
Int64 JpegScanBlocks(const Byte* Data, std::size_t Size);
inline Int64 JpegScanBlocks(const std::vector<Byte>& Data) { return JpegScanBlocks(Data.data(), Data.size()); }
// "a JPEG of more than 256 scans": how a file past MaxJpegScans is named.
std::string JpegTooManyScansText();
// "a progressive JPEG whose scans read N blocks": how a picture refused
// for its scans' work is named.
std::string JpegScanBlocksText(Int64 Blocks);

// True when Data starts with the JPEG start-of-image marker.
bool IsJpegData(const Byte* Data, std::size_t Size);
