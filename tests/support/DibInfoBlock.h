// DibInfoBlock.h — the info block of a DIB as a file or a record holds it:
// a 40-byte header, then Tail's DWORDs (masks or colour-table entries).
#pragma once
#include <cstring>
#include <vector>
#include "platform/gdi/Dib.h"

namespace sxtest {

inline std::vector<Byte> DibInfoBlock(Integer W, Integer H, WORD Bpp, DWORD Compression,
                                      const std::vector<DWORD>& Tail = {}, DWORD ClrUsed = 0, DWORD SizeImage = 0) {
  BITMAPINFOHEADER Hd;
  Hd.biSize = sizeof Hd;
  Hd.biWidth = W;
  Hd.biHeight = H;
  Hd.biPlanes = 1;
  Hd.biBitCount = Bpp;
  Hd.biCompression = Compression;
  Hd.biSizeImage = SizeImage;
  Hd.biClrUsed = ClrUsed;
  std::vector<Byte> Out(sizeof Hd);
  std::memcpy(Out.data(), &Hd, sizeof Hd);
  for (DWORD D : Tail)
    for (int I = 0; I < 4; ++I) Out.push_back(Byte(D >> (8 * I)));
  return Out;
}

}  // namespace sxtest
