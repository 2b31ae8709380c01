/*
 * Shows one image of the list under the mouse through the process-wide ImageList drag calls.
 * SetDragImage picks the image, and a successful BeginDrag must come before the moves, hiding and
 * showing have any effect.
 */
#include "platform/forms/DragImageList.h"
#include "platform/win/ImageListDrag.h"

bool TDragImageList::SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY) {
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FDragHotspot = {HotSpotX, HotSpotY};
  return true;
}

bool TDragImageList::BeginDrag(HWND Window, Integer X, Integer Y) {
  EndDrag();
  // The list may have shrunk since SetDragImage; an empty list fails here too.
  if (FDragIndex >= Count()) return false;
  if (!ImageList_BeginDrag(GetHandle(), FDragIndex, FDragHotspot.X, FDragHotspot.Y)) return false;
  if (!ImageList_DragEnter(Window, X, Y)) {
    // Undoes ImageList_BeginDrag, since EndDrag does nothing until FDragging is set.
    ImageList_EndDrag();
    return false;
  }
  FDragging = true;
  FDragWindow = Window;
  return true;
}

bool TDragImageList::DragMove(Integer X, Integer Y) { return FDragging && ImageList_DragMove(X, Y) != FALSE; }

void TDragImageList::HideDragImage() {
  if (FDragging) ImageList_DragShowNolock(FALSE);
}

void TDragImageList::ShowDragImage() {
  if (FDragging) ImageList_DragShowNolock(TRUE);
}

void TDragImageList::EndDrag() {
  if (!FDragging) return;
  FDragging = false;
  ImageList_DragLeave(FDragWindow);
  ImageList_EndDrag();
  FDragWindow = nullptr;
}

// A list freed mid-drag takes its image off the screen with it.
TDragImageList::~TDragImageList() { EndDrag(); }
