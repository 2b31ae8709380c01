// PictureValueFuzz.cpp — the fuzz entry for stored picture values, as the
// image editor and the BLOB editor read them. The first byte chooses the
// graphic class (bits 0-2: bitmap, icon, metafile, JPEG, or none, which
// reads a bitmap) and the header (bit 3: the 8-byte header with the true
// length; bit 4: one whose length lies); the rest is the value. A value is
// read or refused, and a picture read is saved again, measured and drawn
// small. Nothing may crash, hang or allocate without bound. The replay test
// beside this file calls PictureValueFuzzOne; the libFuzzer target
// (tests/fuzz) builds this file with SX_PICTURE_VALUE_FUZZER.
#include <cstdint>
#include <string>

#include "fields/image/cxImage.h"
#include "platform/gdi/Bitmap.h"

int PictureValueFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  std::string Value(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const int Kind = Data[0] & 7;
  if (Data[0] & 0x18) {
    const std::uint32_t Len = (Data[0] & 0x10) ? std::uint32_t(Value.size() * 3 + 1) : std::uint32_t(Value.size());
    std::string H = {'\x01', '\0', '\0', '\x01'};
    for (int I = 0; I < 4; ++I) H.push_back(char((Len >> (8 * I)) & 0xFF));
    Value = H + Value;
  }
  const auto& Classes = GetImageGraphicClasses();
  const TGraphicClass Class = Kind < int(Classes.size()) && Kind < 4 ? Classes[size_t(Kind)] : nullptr;
  TPicture P;
  if (!LoadPicture(&P, Class, Variant(AnsiString(Value)))) return 0;
  (void)PictureToString(&P);
  const TRect R = cxImageFitRect(TRect{0, 0, 16, 16}, P.Width(), P.Height());
  if (R.Right > R.Left && R.Bottom > R.Top) {
    TBitmap Small;
    Small.SetSize(16, 16);
    Small.Canvas()->StretchDraw(R, P.GetGraphic());
  }
  return 1;
}

#ifdef SX_PICTURE_VALUE_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  PictureValueFuzzOne(Data, Size);
  return 0;
}
#endif
