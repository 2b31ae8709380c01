/*
 * Converts between the bytes of a .bmp file and a TDib. Reading checks the length and signature,
 * finds where the bitmap header ends and the pixels begin, and leaves the decoding to DibFromInfo.
 * Writing puts the headers from BmpFileHeaders in front of the stored rows.
 */
#include "platform/gdi/BmpCodec.h"
#include "platform/rtl/ByteOrder.h"

#include <cstring>
#include <string>

namespace {

using ByteOrder::ReadLE32;

}  // namespace

bool IsBmpData(const Byte* Data, std::size_t Size) {
  return Data != nullptr && Size >= 2 && Data[0] == 'B' && Data[1] == 'M';
}

TDib ReadBmp(const Byte* Data, std::size_t Size) {
  constexpr std::size_t FileHeader = sizeof(BITMAPFILEHEADER);
  // The extra 4 bytes guarantee the size field that opens the bitmap header; they also keep the
  // later read at offset 10 inside the data.
  if (Data == nullptr || Size < FileHeader + 4)
    throw EInvalidGraphic("Bitmap image is not valid: the file is too short (" +
                          std::to_string(Size) + " bytes)");
  if (!IsBmpData(Data, Size))
    throw EInvalidGraphic("Bitmap image is not valid: the file does not start with \"BM\"");
  const Byte* Info = Data + FileHeader;
  const std::size_t Rest = Size - FileHeader;
  const std::size_t InfoBytes = DibInfoSize(Info, Rest);
  // Pixels start at bfOffBits; writers that leave it zero or point into the
  // headers get the pixels right after the colour table.
  std::size_t Offset = ReadLE32(Data + 10);
  // With a 40-byte header and no colour table, a stored offset of 0 becomes 14 + 40 = 54.
  if (Offset < FileHeader + InfoBytes) Offset = FileHeader + InfoBytes;
  // Must precede the call below: Size - Offset is unsigned and would wrap to a huge length. An
  // offset equal to Size passes, with zero pixel bytes.
  if (Offset > Size)
    throw EInvalidGraphic("Bitmap image is not valid: pixel offset " + std::to_string(Offset) +
                          " lies past the end of the file (" + std::to_string(Size) + " bytes)");
  return DibFromInfo(Info, InfoBytes, Data + Offset, Size - Offset);
}

std::vector<Byte> BmpFileHeaders(const TDib& Shape) {
  const std::vector<Byte> Info = DibInfoBytes(Shape);
  const std::size_t PixelBytes = std::size_t(Shape.Stride()) * Shape.Height();
  BITMAPFILEHEADER F;
  F.bfType = BitmapFileType;
  // With 40 bytes of Info and 320 bytes of rows, bfOffBits is 54 and bfSize 374.
  F.bfOffBits = DWORD(sizeof F + Info.size());
  F.bfSize = DWORD(F.bfOffBits + PixelBytes);
  // Sized once and filled in place: growing the vector by inserts trips a GCC 12 -O3 bounds false positive.
  std::vector<Byte> Out(sizeof F + Info.size());
  std::memcpy(Out.data(), &F, sizeof F);
  std::memcpy(Out.data() + sizeof F, Info.data(), Info.size());
  return Out;
}

std::vector<Byte> WriteBmp(const TDib& Dib) {
  // Fewer bits than Stride times Height would make the copy below read past the end of Bits.
  // Surplus bytes are accepted but not written.
  if (Dib.Empty() || Dib.Bits.size() < std::size_t(Dib.Stride()) * Dib.Height())
    throw EInvalidGraphic("Bitmap image is not valid: nothing to write");
  const std::vector<Byte> Headers = BmpFileHeaders(Dib);
  const std::size_t PixelBytes = std::size_t(Dib.Stride()) * Dib.Height();
  std::vector<Byte> Out(Headers.size() + PixelBytes);
  std::memcpy(Out.data(), Headers.data(), Headers.size());
  if (PixelBytes) std::memcpy(Out.data() + Headers.size(), Dib.Bits.data(), PixelBytes);
  return Out;
}
