// PictureHeader.cpp — sizes and resolutions from PNG and JPEG headers.
#include "platform/gdi/PictureHeader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"

namespace {

using ByteOrder::ReadBE16;
using ByteOrder::ReadBE32;

constexpr double CmPerInch = 2.54;

// A side as a file states it: positive and within Integer, or the header
// does not read.
Integer Side(std::uint32_t V, const char* Kind) {
  if (V == 0 || V > std::uint32_t(std::numeric_limits<Integer>::max()))
    throw EInvalidGraphic(AnsiString(Kind) + " image: its header gives no size");
  return Integer(V);
}

// A density in dots per Unit, as JFIF numbers units (1 an inch, 2 a
// centimetre; EXIF's are one more); 0 for any other unit.
double Dpi(double Density, int Unit) {
  if (Unit == 1) return Density;
  if (Unit == 2) return Density * CmPerInch;
  return 0;
}

// The XResolution and YResolution of an EXIF block's first image directory
// (a TIFF header and what follows it), in dots an inch; 0 where absent.
void ReadExifDpi(const Byte* T, std::size_t N, double& XDpi, double& YDpi) {
  if (N < 8 || (std::memcmp(T, "II", 2) != 0 && std::memcmp(T, "MM", 2) != 0)) return;
  const bool Little = T[0] == 'I';
  auto U16 = [&](std::size_t At) { return Little ? ByteOrder::ReadLE16(T + At) : ReadBE16(T + At); };
  auto U32 = [&](std::size_t At) { return Little ? ByteOrder::ReadLE32(T + At) : ReadBE32(T + At); };
  auto Rational = [&](std::size_t Entry) {
    const std::uint32_t At = U32(Entry + 8);
    if (U16(Entry + 2) != 5 || At > N - 8 || U32(At + 4) == 0) return 0.0;
    return double(U32(At)) / U32(At + 4);
  };
  const std::uint32_t Directory = U32(4);
  if (Directory > N - 2) return;
  double X = 0, Y = 0;
  int Unit = 2;  // inches unless the directory says otherwise
  for (std::size_t I = 0, Count = U16(Directory); I < Count; ++I) {
    const std::size_t Entry = Directory + 2 + 12 * I;
    if (Entry + 12 > N) break;
    switch (U16(Entry)) {
      case 0x011A: X = Rational(Entry); break;
      case 0x011B: Y = Rational(Entry); break;
      case 0x0128: Unit = U16(Entry + 8); break;
      default: break;
    }
  }
  XDpi = Dpi(X, Unit - 1);
  YDpi = Dpi(Y, Unit - 1);
}

bool IsFrameMarker(Byte M) { return M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC; }

}  // namespace

TPictureHeader ReadPngHeader(const Byte* Data, std::size_t Size) {
  if (!IsPngData(Data, Size)) throw EInvalidGraphic("PNG image: no PNG signature");
  TPictureHeader H;
  std::uint32_t Width = 0, Height = 0;
  for (std::size_t Pos = 8; Size - Pos >= 8;) {
    const std::uint32_t Len = ReadBE32(Data + Pos);
    const Byte* Type = Data + Pos + 4;
    const Byte* Body = Data + Pos + 8;
    const std::size_t Has = std::min<std::size_t>(Len, Size - Pos - 8);
    if (!std::memcmp(Type, "IHDR", 4) && Has >= 8) {
      Width = ReadBE32(Body);
      Height = ReadBE32(Body + 4);
    } else if (!std::memcmp(Type, "pHYs", 4) && Has >= 9 && Body[8] == 1) {
      // Pixels a metre; unit 0 gives only the pixels' shape.
      H.XDpi = ReadBE32(Body) * CmPerInch / 100;
      H.YDpi = ReadBE32(Body + 4) * CmPerInch / 100;
    } else if (!std::memcmp(Type, "IDAT", 4) || !std::memcmp(Type, "IEND", 4)) {
      break;
    }
    if (Len > Size - Pos - 8 || Size - Pos - 8 - Len < 4) break;
    Pos += 12 + std::size_t(Len);
  }
  H.Width = Side(Width, "PNG");
  H.Height = Side(Height, "PNG");
  return H;
}

TPictureHeader ReadJpegHeader(const Byte* Data, std::size_t Size) {
  if (!IsJpegData(Data, Size)) throw EInvalidGraphic("JPEG image: no JPEG signature");
  TPictureHeader H;
  double JfifX = 0, JfifY = 0, ExifX = 0, ExifY = 0;
  std::uint32_t Width = 0, Height = 0;
  for (std::size_t I = 2; I + 4 <= Size && Data[I] == 0xFF;) {
    const Byte M = Data[I + 1];
    if (M == 0xFF) {  // fill before a marker
      ++I;
      continue;
    }
    if (M == 0x01 || (M >= 0xD0 && M <= 0xD7)) {  // markers without a segment
      I += 2;
      continue;
    }
    const std::size_t Len = ReadBE16(Data + I + 2);
    if (M == 0xDA || M == 0xD9 || Len < 2) break;
    const Byte* Body = Data + I + 4;
    const std::size_t Has = std::min(Len - 2, Size - I - 4);
    if (IsFrameMarker(M)) {
      if (Has >= 5) {
        Height = ReadBE16(Body + 1);
        Width = ReadBE16(Body + 3);
      }
      break;
    }
    if (M == 0xE0 && Has >= 12 && !std::memcmp(Body, "JFIF", 5)) {
      JfifX = Dpi(ReadBE16(Body + 8), Body[7]);
      JfifY = Dpi(ReadBE16(Body + 10), Body[7]);
    } else if (M == 0xE1 && Has >= 6 && !std::memcmp(Body, "Exif\0", 6)) {
      ReadExifDpi(Body + 6, Has - 6, ExifX, ExifY);
    }
    I += 2 + Len;
  }
  H.Width = Side(Width, "JPEG");
  H.Height = Side(Height, "JPEG");
  const bool Jfif = JfifX > 0 && JfifY > 0;
  H.XDpi = Jfif ? JfifX : ExifX;
  H.YDpi = Jfif ? JfifY : ExifY;
  return H;
}
