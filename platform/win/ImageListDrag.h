// ImageListDrag.h — dragging an image-list image over a window, as the
// common controls do: BeginDrag picks the image and its hot spot, DragEnter
// locks a window and shows the image there, DragMove moves it (the window's
// pixels under it put back first), DragLeave takes it away, EndDrag ends the
// drag. One drag at a time per process, driven from the GUI thread.
//
// Positions are window coordinates of the locked window (its non-client
// area included), as GetWindowDC draws. The image is drawn into the window
// itself, above its children: a repaint of the window while the image shows paints over it, so
// callers hide it (DragShowNolock(FALSE) or DragLeave) around their own
// painting.
#pragma once
#include "platform/gdi/ImageListHandles.h"
#include "platform/win/WinTypes.h"

// Starts a drag of image Index with its hot spot at (DxHotspot, DyHotspot)
// of the image; a drag already going on is ended first. FALSE for a bad
// list or index.
BOOL ImageList_BeginDrag(HIMAGELIST List, int Index, int DxHotspot, int DyHotspot);
void ImageList_EndDrag();
// Locks Wnd (nil: the desktop) and shows the image with its hot spot at
// (X, Y). FALSE without a drag.
BOOL ImageList_DragEnter(HWND Wnd, int X, int Y);
// Hides the image and unlocks the window.
BOOL ImageList_DragLeave(HWND Wnd);
BOOL ImageList_DragMove(int X, int Y);
// Shows or hides the image without unlocking the window.
BOOL ImageList_DragShowNolock(BOOL Visible);
// A second image drawn with the drag image (the cursor), its hot spot put
// on the drag image's hot spot.
BOOL ImageList_SetDragCursorImage(HIMAGELIST List, int Index, int DxHotspot, int DyHotspot);
// The list being dragged (nil without a drag); Pt gets the position of the
// last DragEnter or DragMove, Hotspot the image's hot spot (either may be
// nil).
HIMAGELIST ImageList_GetDragImage(TPoint* Pt, TPoint* Hotspot);
// Whether the image is on the screen now (tests and painting code ask).
bool ImageListDragShowing();
