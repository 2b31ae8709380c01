// BitmapRows.h — TBitmapRows: a bitmap's rows one at a time as the pixels
// DibToBgra32 gives of its SaveToDib (0x00RRGGBB, alpha as stored), so a
// page-sized picture is read without a second copy of it. Borrows the
// bitmap, which must keep its handle and size while this lives.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dib.h"

class TBitmapRows {
public:
  explicit TBitmapRows(TBitmap& Bitmap);
  // Row Y counted from the top; valid until the next call. Raises
  // EInvalidGraphic for a row the bitmap does not have.
  const std::uint32_t* Row(Integer Y);

private:
  HBITMAP FHandle;
  TDib FRow;
  std::vector<std::uint32_t> FPixels;
};
