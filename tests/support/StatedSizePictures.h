// StatedSizePictures.h — small pictures whose size is stated only in their
// own data, made with the project's encoders: PNG with or without a pHYs
// resolution, JPEG with a JFIF density, an EXIF resolution or neither, and
// packed bitmaps with or without one; and the \pict group that holds a
// picture without any size words.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "support/HostileMetafiles.h"

namespace sxtest {

// Pixels a metre of a resolution in dots an inch, as PNG and bitmaps store it.
inline std::uint32_t PixelsPerMetre(double Dpi) { return std::uint32_t(Dpi / 0.0254 + 0.5); }

// W x H pixels of one teal; a pHYs of Dpi when it is above 0.
inline std::vector<Byte> PngStating(int W, int H, double Dpi = 0) {
  const std::vector<std::uint32_t> Row(std::size_t(W), 0x208080u);
  TMemoryStream S;
  WritePngRgb(&S, W, H, [&](int) { return Row.data(); }, [&](TStream* Out) {
    if (Dpi <= 0) return;
    Byte Phys[9];
    ByteOrder::WriteBE32(Phys, PixelsPerMetre(Dpi));
    ByteOrder::WriteBE32(Phys + 4, PixelsPerMetre(Dpi));
    Phys[8] = 1;  // metres
    WritePngChunk(Out, "pHYs", Phys, 9);
  });
  const auto* P = static_cast<const Byte*>(S.Memory());
  return {P, P + S.GetSize()};
}

// W x H pixels of one plum. The encoder's JFIF header states no density
// (unit 0); JfifDpi above 0 states one in dots an inch, ExifDpi above 0 adds
// an EXIF block whose first directory gives that resolution in inches.
inline std::vector<Byte> JpegStating(int W, int H, int JfifDpi = 0, int ExifDpi = 0) {
  const std::vector<std::uint32_t> Px(std::size_t(W) * std::size_t(H), 0x8E4585u);
  std::vector<Byte> J = JpegCompress(Px.data(), W, H);
  // SOI, then APP0: length, "JFIF\0", version, unit, X and Y density.
  if (JfifDpi > 0) {
    J[13] = 1;
    ByteOrder::WriteBE16(&J[14], std::uint16_t(JfifDpi));
    ByteOrder::WriteBE16(&J[16], std::uint16_t(JfifDpi));
  }
  if (ExifDpi > 0) {
    // A big-endian TIFF header, one directory of XResolution, YResolution
    // (rationals at 50 and 58) and ResolutionUnit (inches), no next one.
    std::vector<Byte> Tiff(66, 0);
    std::memcpy(Tiff.data(), "MM\0\x2A\0\0\0\x08", 8);
    ByteOrder::WriteBE16(&Tiff[8], 3);
    const std::uint16_t Tags[3] = {0x011A, 0x011B, 0x0128};
    for (int I = 0; I < 3; ++I) {
      Byte* E = &Tiff[10 + 12 * std::size_t(I)];
      ByteOrder::WriteBE16(E, Tags[I]);
      ByteOrder::WriteBE16(E + 2, I < 2 ? 5 : 3);
      ByteOrder::WriteBE32(E + 4, 1);
      if (I < 2) ByteOrder::WriteBE32(E + 8, std::uint32_t(50 + 8 * I));
      else ByteOrder::WriteBE16(E + 8, 2);
    }
    for (std::size_t At : {std::size_t(50), std::size_t(58)}) {
      ByteOrder::WriteBE32(&Tiff[At], std::uint32_t(ExifDpi));
      ByteOrder::WriteBE32(&Tiff[At + 4], 1);
    }
    std::vector<Byte> App1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    App1.insert(App1.end(), Tiff.begin(), Tiff.end());
    ByteOrder::WriteBE16(&App1[2], std::uint16_t(App1.size() - 2));
    J.insert(J.begin() + 2, App1.begin(), App1.end());
  }
  return J;
}

// A packed 24-bit bitmap of W x H pixels of one ochre, stating Dpi (none
// when 0).
inline std::vector<Byte> DibStating(int W, int H, double Dpi = 0) {
  const std::vector<std::uint32_t> Px(std::size_t(W) * std::size_t(H), 0xC89020u);
  TDib Dib = DibFromBgra32(Px.data(), W, H, 24);
  Dib.Header.biXPelsPerMeter = Dib.Header.biYPelsPerMeter = Integer(Dpi > 0 ? PixelsPerMetre(Dpi) : 0);
  return DibToPacked(Dib);
}

// A \pict group of Kind's words (e.g. "\\pngblip") and no size words,
// holding Data as hex.
inline std::string SizelessPict(const std::string& Kind, const std::vector<Byte>& Data) {
  return "{\\pict" + Kind + " " + HexBytes(std::string(Data.begin(), Data.end())) + "}";
}

}  // namespace sxtest
