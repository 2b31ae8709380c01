// DragPicture.h — the picture the drag tests drag: 16 x 16 red with a blue
// square from 4,4 to 12,12, so a test can tell the picture's edge and its
// middle apart from whatever lies under it.
#pragma once
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Colors.h"

namespace sxtest {

inline void PaintDragPicture(TBitmap& Picture) {
  Picture.SetSize(16, 16);
  Picture.Canvas()->Brush()->SetColor(clRed);
  Picture.Canvas()->FillRect({0, 0, 16, 16});
  Picture.Canvas()->Brush()->SetColor(clBlue);
  Picture.Canvas()->FillRect({4, 4, 12, 12});
}

}  // namespace sxtest
