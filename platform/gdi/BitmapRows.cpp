/*
 * Reads a bitmap row by row: construction sizes one DIB row and one pixel buffer, which every Row
 * call reuses.
 */
#include "platform/gdi/BitmapRows.h"

#include "platform/gdi/GraphicsBitmaps_p.h"

TBitmapRows::TBitmapRows(TBitmap& Bitmap) : FHandle(Bitmap.Empty() ? nullptr : Bitmap.GetHandle()) {
  if (FHandle) FRow = GxRowDib(FHandle);
  FPixels.resize(std::size_t(FRow.Width()));
}

const std::uint32_t* TBitmapRows::Row(Integer Y) {
  GxReadRow(FHandle, Y, FRow);
  DibToBgra32(FRow, FPixels.data());
  return FPixels.data();
}
