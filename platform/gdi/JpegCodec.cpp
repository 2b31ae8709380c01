#include "platform/gdi/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg signals a fatal error by calling error_exit, which must not
// return. We longjmp back to the setjmp in the one function that drives the
// library. Between setjmp and any longjmp only C frames and trivially
// destructible locals live, so nothing is skipped that needed destroying;
// the C++ exception is thrown after the jump, once the library state has
// been destroyed.
namespace {

struct TErrorManager {
  jpeg_error_mgr Pub;  // first, so the library's pointer is ours
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  int Code;  // the library's message code; 0 for a reason of our own
};

[[noreturn]] void ErrorExit(j_common_ptr Info) {
  TErrorManager* E = reinterpret_cast<TErrorManager*>(Info->err);
  E->Code = E->Pub.msg_code;
  (*E->Pub.format_message)(Info, E->Message);
  std::longjmp(E->Jump, 1);
}

// Most warnings are silent; two stop the picture. Data that ran out would
// be padded with grey: we treat it as truncation. A scan that refines
// bits its earlier scans did not leave to be refined (one repeated, say)
// contradicts the file's own progression: what it draws cannot be
// trusted, and such scans repeated make a few bytes cost a pass over the
// whole picture each.
void EmitMessage(j_common_ptr Info, int Level) {
  if (Level < 0 && (Info->err->msg_code == JWRN_JPEG_EOF || Info->err->msg_code == JWRN_BOGUS_PROGRESSION))
    ErrorExit(Info);
  if (Level < 0) ++Info->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void InitErrors(TErrorManager& E) {
  jpeg_std_error(&E.Pub);
  E.Pub.error_exit = ErrorExit;
  E.Pub.emit_message = EmitMessage;
  E.Pub.output_message = OutputMessage;
  E.Message[0] = 0;
  E.Code = 0;
}

[[noreturn]] void Raise(const TErrorManager& E) {
  if (E.Code == 0) throw EInvalidGraphic(std::string("JPEG error: ") + E.Message);
  throw EInvalidGraphic("JPEG error #" + std::to_string(E.Code) + ": " + E.Message);
}

// Each scan of a multi-scan file is a pass over every block of the
// picture, whatever size it is drawn at. Its scans are counted from its
// markers before decoding (JpegScanBlocks); should the library find more
// than were counted there, it asks the monitor before each step of its
// reading, and a file past MaxJpegScans is stopped there as well.
void MonitorScans(j_common_ptr Info) {
  const int Scan = reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number;
  if (Scan <= MaxJpegScans) return;
  TErrorManager* E = reinterpret_cast<TErrorManager*>(Info->err);
  E->Code = 0;
  std::snprintf(E->Message, sizeof E->Message, "%s", JpegTooManyScansText().c_str());
  std::longjmp(E->Jump, 1);
}

// The guarded steps below return false after a library error (E holds
// it). Buffers they fill are allocated by the caller before the jump point.
bool ReadHeader(jpeg_decompress_struct& C, TErrorManager& E, const Byte* Data, std::size_t Size) {
  if (setjmp(E.Jump)) return false;
  jpeg_mem_src(&C, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(&C, TRUE);
  if (C.jpeg_color_space == JCS_GRAYSCALE) {
    C.out_color_space = JCS_GRAYSCALE;
  } else if (C.jpeg_color_space == JCS_CMYK || C.jpeg_color_space == JCS_YCCK) {
    C.out_color_space = JCS_CMYK;
  } else {
    C.out_color_space = JCS_EXT_BGR;  // the row order of a 24-bit DIB
  }
  return true;
}

bool ReadPixels(jpeg_decompress_struct& C, TErrorManager& E, TDib* Dib, Byte* Row) {
  if (setjmp(E.Jump)) return false;
  jpeg_start_decompress(&C);
  const bool Cmyk = C.out_color_space == JCS_CMYK;
  // Adobe writes CMYK inverted; plain CMYK files are rare enough to follow it.
  const bool Inverted = C.saw_Adobe_marker;
  while (C.output_scanline < C.output_height) {
    const JDIMENSION Y = C.output_scanline;
    Byte* Dest = Dib->ScanLine(Integer(Y));
    JSAMPROW Rows[1] = {Cmyk ? Row : Dest};
    if (jpeg_read_scanlines(&C, Rows, 1) != 1) ERREXIT(&C, JERR_INPUT_EMPTY);
    if (Cmyk) {
      for (JDIMENSION X = 0; X < C.output_width; ++X) {
        unsigned Cc = Row[4 * X], M = Row[4 * X + 1], Yy = Row[4 * X + 2], K = Row[4 * X + 3];
        if (!Inverted) {
          Cc = 255 - Cc; M = 255 - M; Yy = 255 - Yy; K = 255 - K;
        }
        Dest[3 * X] = Byte((Yy * K + 127) / 255);
        Dest[3 * X + 1] = Byte((M * K + 127) / 255);
        Dest[3 * X + 2] = Byte((Cc * K + 127) / 255);
      }
    }
  }
  jpeg_finish_decompress(&C);
  return true;
}

struct TDecompressor {
  jpeg_decompress_struct C;
  TErrorManager E;
  jpeg_progress_mgr Progress;
  TDecompressor() {
    std::memset(&C, 0, sizeof C);
    std::memset(&Progress, 0, sizeof Progress);
    InitErrors(E);
    C.err = &E.Pub;
    jpeg_create_decompress(&C);
    Progress.progress_monitor = MonitorScans;
    C.progress = &Progress;
  }
  ~TDecompressor() { jpeg_destroy_decompress(&C); }
};

// The library's output gathered in pieces of JpegPieceSize bytes: the file
// is held once, where a buffer grown by doubling and copied out at the end
// held a page's file up to three times over.
constexpr std::size_t JpegPieceSize = 64 * 1024;

struct TPieceDestination {
  jpeg_destination_mgr Pub;  // first, so the library's pointer is ours
  TJpegPieces* Pieces;
};

void NextPiece(j_compress_ptr C) {
  auto* D = reinterpret_cast<TPieceDestination*>(C->dest);
  bool Room = true;
  try {
    D->Pieces->emplace_back(JpegPieceSize);
  } catch (const std::bad_alloc&) {
    Room = false;
  }
  // The library's own error road, outside the handler: it jumps.
  if (!Room) ERREXIT1(C, JERR_OUT_OF_MEMORY, 0);
  D->Pub.next_output_byte = D->Pieces->back().data();
  D->Pub.free_in_buffer = JpegPieceSize;
}

void InitPieces(j_compress_ptr C) {
  reinterpret_cast<TPieceDestination*>(C->dest)->Pieces->clear();
  NextPiece(C);
}

boolean PieceFull(j_compress_ptr C) {
  NextPiece(C);
  return TRUE;
}

void EndPieces(j_compress_ptr C) {
  auto* D = reinterpret_cast<TPieceDestination*>(C->dest);
  D->Pieces->back().resize(JpegPieceSize - D->Pub.free_in_buffer);
}

struct TCompressor {
  jpeg_compress_struct C;
  TErrorManager E;
  TPieceDestination Dest;
  TJpegPieces Pieces;
  TCompressor() {
    std::memset(&C, 0, sizeof C);
    InitErrors(E);
    C.err = &E.Pub;
    jpeg_create_compress(&C);
    Dest.Pub.init_destination = InitPieces;
    Dest.Pub.empty_output_buffer = PieceFull;
    Dest.Pub.term_destination = EndPieces;
    Dest.Pieces = &Pieces;
  }
  ~TCompressor() { jpeg_destroy_compress(&C); }
};

bool WritePixels(TCompressor& K, const TJpegRowSource& Rows, Integer Width, Integer Height,
                 const TJpegCompressOptions& O, Byte* Row) {
  jpeg_compress_struct& C = K.C;
  if (setjmp(K.E.Jump)) return false;
  C.dest = &K.Dest.Pub;
  C.image_width = JDIMENSION(Width);
  C.image_height = JDIMENSION(Height);
  C.input_components = O.Grayscale ? 1 : 4;
  C.in_color_space = O.Grayscale ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  jpeg_set_defaults(&C);
  jpeg_set_quality(&C, O.Quality, TRUE);
  if (O.Progressive) jpeg_simple_progression(&C);
  jpeg_start_compress(&C, TRUE);
  while (C.next_scanline < C.image_height) {
    // The source is read before the library is called: an error the
    // library raises never jumps over a frame of ours.
    const std::uint32_t* S = Rows(Integer(C.next_scanline));
    JSAMPROW Scan[1];
    if (O.Grayscale) {
      for (Integer X = 0; X < Width; ++X) {
        const std::uint32_t P = S[X];
        // ITU-R BT.601 luma, the weights the library's own conversion uses.
        Row[X] = Byte((19595u * ((P >> 16) & 0xFF) + 38470u * ((P >> 8) & 0xFF) +
                       7471u * (P & 0xFF) + 32768u) >> 16);
      }
      Scan[0] = Row;
    } else {
      Scan[0] = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(S));
    }
    jpeg_write_scanlines(&C, Scan, 1);
  }
  jpeg_finish_compress(&C);
  return true;
}

}  // namespace

bool IsJpegData(const Byte* Data, std::size_t Size) {
  return Data != nullptr && Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

namespace {

[[noreturn]] void RaiseTooLarge(Int64 Width, Int64 Height, Int64 Limit) {
  throw EInvalidGraphic("JPEG error: an image of " + std::to_string(Width) + " x " + std::to_string(Height) +
                        " pixels is larger than " + std::to_string(Limit) + " pixels");
}

// The library's reduction for a picture of W x H asked at Width x Height:
// the largest of 8, 4, 2 and 1 that leaves both sides at least as large.
unsigned ScaleDenominator(Int64 W, Int64 H, Int64 Width, Int64 Height) {
  unsigned D = 8;
  while (D > 1 && ((W + D - 1) / D < Width || (H + D - 1) / D < Height)) D /= 2;
  return D;
}

bool SetScale(jpeg_decompress_struct& C, TErrorManager& E, unsigned Denominator) {
  if (setjmp(E.Jump)) return false;
  C.scale_num = 1;
  C.scale_denom = Denominator;
  jpeg_calc_output_dimensions(&C);
  return true;
}

// The area average of Src (8 or 24 bits, as decoded) at Width x Height,
// no larger than Src: each pixel the mean of the block of Src it covers.
TDib AreaAverage(const TDib& Src, Integer Width, Integer Height) {
  const Integer N = Src.BitCount() / 8, SW = Src.Width(), SH = Src.Height();
  TDib Out = MakeDib(Width, Height, Src.BitCount(), TDibOrientation::BottomUp, Src.Palette);
  // Source column where target column X starts, Width + 1 of them.
  std::vector<Integer> Cols(std::size_t(Width) + 1);
  for (Integer X = 0; X <= Width; ++X) Cols[std::size_t(X)] = Integer(Int64(X) * SW / Width);
  std::vector<std::uint64_t> Sum(std::size_t(Width) * N);
  for (Integer Y = 0; Y < Height; ++Y) {
    const Integer From = Integer(Int64(Y) * SH / Height), To = Integer(Int64(Y + 1) * SH / Height);
    std::fill(Sum.begin(), Sum.end(), 0);
    for (Integer Sy = From; Sy < To; ++Sy) {
      const Byte* Row = Src.ScanLine(Sy);
      for (Integer X = 0; X < Width; ++X)
        for (Integer Sx = Cols[std::size_t(X)]; Sx < Cols[std::size_t(X) + 1]; ++Sx)
          for (Integer K = 0; K < N; ++K) Sum[std::size_t(X * N + K)] += Row[Sx * N + K];
    }
    Byte* Dest = Out.ScanLine(Y);
    for (Integer X = 0; X < Width; ++X) {
      const std::uint64_t Count = std::uint64_t(To - From) * std::uint64_t(Cols[std::size_t(X) + 1] - Cols[std::size_t(X)]);
      for (Integer K = 0; K < N; ++K) Dest[X * N + K] = Byte((Sum[std::size_t(X * N + K)] + Count / 2) / Count);
    }
  }
  return Out;
}

// Data is refused before the library reads it unless it starts as a JPEG.
void RequireJpegStart(const Byte* Data, std::size_t Size) {
  if (Data == nullptr || Size < 4 || !IsJpegData(Data, Size))
    throw EInvalidGraphic("JPEG error #" + std::to_string(JERR_NO_SOI) +
                          ": Not a JPEG file: starts without the start-of-image marker");
}

// What the library allocates besides the coefficients a multi-scan file
// holds whole: tables, state and row buffers of a few dozen rows at most
// of the widest picture (65,535 pixels of 4 samples), well under this.
constexpr long JpegRowWorkingBytes = 64L << 20;

// The bytes the library holds for the picture whose header C has read
// (see JpegBufferedBytes).
Int64 BufferedBytes(jpeg_decompress_struct& C) {
  if (!jpeg_has_multiple_scans(&C)) return 0;
  // As the library sizes its coefficient arrays: each component's blocks,
  // rounded up to whole sampling units.
  Int64 Bytes = 0;
  for (int I = 0; I < C.num_components; ++I) {
    const jpeg_component_info& K = C.comp_info[I];
    auto RoundUp = [](Int64 V, Int64 By) { return (V + By - 1) / By * By; };
    Bytes += RoundUp(K.width_in_blocks, K.h_samp_factor) * RoundUp(K.height_in_blocks, K.v_samp_factor) *
             Int64(sizeof(JBLOCK));
  }
  return Bytes;
}

// Decodes the picture; with Fit, reduced to at most that size (see
// JpegDecompressToFit).
TDib Decompress(const Byte* Data, std::size_t Size, const TSize* Fit) {
  RequireJpegStart(Data, Size);
  TDecompressor D;
  // Past this the library asks for a backing store, which it has not: an
  // error, not the machine's memory. A picture is held to the budget below
  // first, so that the reason given is the budget and a picture within it
  // is never refused for the library's own few rows.
  D.C.mem->max_memory_to_use = MaxJpegWorkingBytes + JpegRowWorkingBytes;
  if (!ReadHeader(D.C, D.E, Data, Size)) Raise(D.E);
  const bool Grey = D.C.out_color_space == JCS_GRAYSCALE;
  const Int64 W = D.C.image_width, H = D.C.image_height;
  // Check the size before the library allocates anything for it.
  // A few bytes of JPEG can claim any size (the library fills missing data
  // in grey), so a JPEG gets a tighter budget than a bitmap, whose pixels
  // must all be in the file.
  if (!Fit) CheckDibSize(W, H, Grey ? 8 : 24);
  const Int64 Limit = Fit ? MaxJpegSourcePixels : MaxJpegPixels;
  if (W * H > Limit) RaiseTooLarge(W, H, Limit);
  const Int64 Buffered = BufferedBytes(D.C);
  if (Buffered > MaxJpegWorkingBytes)
    throw EInvalidGraphic("JPEG error: " + JpegNeedsText(Buffered) + ", more than the " +
                          std::to_string(MaxJpegWorkingBytes >> 20) + " MiB one picture may use");
  const Int64 ScanBlocks = JpegScanBlocks(Data, Size);
  if (ScanBlocks > MaxJpegScanBlocks)
    throw EInvalidGraphic("JPEG error: " + JpegScanBlocksText(ScanBlocks) + ", more than the " +
                          std::to_string(MaxJpegScanBlocks) + " one picture may read");
  Int64 Width = W, Height = H;
  if (Fit) {
    Width = std::clamp<Int64>(Fit->cx, 1, W);
    Height = std::clamp<Int64>(Fit->cy, 1, H);
  }
  if (!SetScale(D.C, D.E, ScaleDenominator(W, H, Width, Height))) Raise(D.E);
  const Int64 OutW = D.C.output_width, OutH = D.C.output_height;
  if (Fit) {
    CheckDibSize(OutW, OutH, Grey ? 8 : 24);
    if (OutW * OutH > MaxJpegPixels) RaiseTooLarge(OutW, OutH, MaxJpegPixels);
  }
  std::vector<RGBQUAD> GreyPalette;
  if (Grey)
    for (int I = 0; I < 256; ++I) GreyPalette.push_back(RGBQUAD{Byte(I), Byte(I), Byte(I), 0});
  TDib Dib = MakeDib(Integer(OutW), Integer(OutH), Grey ? 8 : 24, TDibOrientation::BottomUp, GreyPalette);
  std::vector<Byte> Row(std::size_t(OutW) * 4);  // one CMYK scan line
  if (!ReadPixels(D.C, D.E, &Dib, Row.data())) Raise(D.E);
  if (OutW == Width && OutH == Height) return Dib;
  return AreaAverage(Dib, Integer(Width), Integer(Height));
}

}  // namespace

TDib JpegDecompress(const Byte* Data, std::size_t Size) { return Decompress(Data, Size, nullptr); }

Int64 JpegBufferedBytes(const Byte* Data, std::size_t Size) {
  RequireJpegStart(Data, Size);
  TDecompressor D;
  if (!ReadHeader(D.C, D.E, Data, Size)) Raise(D.E);
  return BufferedBytes(D.C);
}

std::string JpegNeedsText(Int64 BufferedBytes) {
  constexpr Int64 MiB = Int64(1) << 20;
  return "a progressive JPEG that needs " + std::to_string((BufferedBytes + MiB - 1) / MiB) + " MiB to decode";
}

TDib JpegDecompressToFit(const Byte* Data, std::size_t Size, Integer MaxWidth, Integer MaxHeight) {
  const TSize Fit{MaxWidth, MaxHeight};
  return Decompress(Data, Size, &Fit);
}

bool JpegHoldsSize(Int64 Width, Int64 Height) {
  return Width <= JPEG_MAX_DIMENSION && Height <= JPEG_MAX_DIMENSION;
}

TJpegPieces JpegCompressPieces(Integer Width, Integer Height, const TJpegRowSource& Rows,
                               const TJpegCompressOptions& Options) {
  if (Options.Quality < 1 || Options.Quality > 100)
    throw EInvalidGraphicOperation("JPEG quality " + std::to_string(Options.Quality) +
                                   " is outside 1..100");
  CheckDibSize(Width, Height, 32);
  if (!JpegHoldsSize(Width, Height))
    throw EInvalidGraphic("JPEG error: image of " + std::to_string(Width) + " x " +
                          std::to_string(Height) + " is too large for JPEG");
  TCompressor K;
  std::vector<Byte> Row(static_cast<std::size_t>(Width));
  if (!WritePixels(K, Rows, Width, Height, Options, Row.data())) Raise(K.E);
  return std::move(K.Pieces);
}

std::vector<Byte> JpegCompress(Integer Width, Integer Height, const TJpegRowSource& Rows,
                               const TJpegCompressOptions& Options) {
  TJpegPieces Pieces = JpegCompressPieces(Width, Height, Rows, Options);
  std::size_t Size = 0;
  for (const auto& P : Pieces) Size += P.size();
  std::vector<Byte> Data;
  Data.reserve(Size);
  for (auto& P : Pieces) {
    Data.insert(Data.end(), P.begin(), P.end());
    std::vector<Byte>().swap(P);
  }
  return Data;
}

std::vector<Byte> JpegCompress(const std::uint32_t* Pixels, Integer Width, Integer Height,
                               const TJpegCompressOptions& Options) {
  return JpegCompress(Width, Height,
                      [&](Integer Y) { return Pixels + std::size_t(Y) * std::size_t(std::max(Width, 0)); }, Options);
}

std::vector<Byte> JpegCompress(const TDib& Dib, const TJpegCompressOptions& Options) {
  if (Dib.Empty()) throw EInvalidGraphic("JPEG error: the bitmap is empty");
  const std::vector<std::uint32_t> Pixels = DibToBgra32(Dib);
  return JpegCompress(Pixels.data(), Dib.Width(), Dib.Height(), Options);
}
