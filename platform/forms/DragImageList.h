// DragImageList.h — TDragImageList: an image list whose images follow the
// mouse while a control is dragged. A control hands its list out through
// TControl::GetDragImages (nil: no pictures); the list shows one image at
// a time through the image-list drag of platform/win/ImageListDrag.h, so
// only one list drags at once in the process.
#pragma once
#include "platform/gdi/ImageList.h"
#include "platform/win/WinTypes.h"

class TDragImageList : public TCustomImageList {
  SX_CLASS(TDragImageList, TCustomImageList)
public:
  using TCustomImageList::TCustomImageList;

  // The image that BeginDrag shows and its hot spot; False for a bad index.
  bool SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY);
  Integer GetDragImageIndex() const { return FDragIndex; }
  TPoint GetDragHotspot() const { return FDragHotspot; }

  // Locks Window and shows the image with its hot spot at (X, Y), window
  // coordinates; False without images.
  bool BeginDrag(HWND Window, Integer X, Integer Y);
  bool DragMove(Integer X, Integer Y);
  // Hidden and shown again around painting under the image.
  void HideDragImage();
  void ShowDragImage();
  // Takes the image away and unlocks the window; nothing when not dragging.
  void EndDrag();
  bool GetDragging() const { return FDragging; }
  ~TDragImageList() override;

private:
  Integer FDragIndex = 0;
  TPoint FDragHotspot;
  bool FDragging = false;
  HWND FDragWindow = nullptr;
};
