/*
 * Draws a drag image straight onto a window or the screen and puts the covered pixels back when it
 * moves or goes. One static state holds the image, an optional cursor image, the target window and
 * the saved pixels. Show saves the pixels and then draws, and Hide copies them back, so the two
 * have to alternate; Shown keeps them in step.
 */
#include "platform/win/ImageListDrag.h"

#include <algorithm>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace {

struct TImageRef {
  HIMAGELIST List = nullptr;
  int Index = -1;
  TPoint Hot;
};

struct TDragState {
  TImageRef Image, Cursor;
  HWND Locked = nullptr;
  bool Entered = false;
  bool Shown = false;
  TPoint Pos;        // the hot spot, window coordinates
  TRect Saved;       // where the saved pixels belong
  HBITMAP Under = nullptr;  // the window's pixels under the image
};

TDragState& State() {
  static TDragState S;
  return S;
}

TPoint SizeOf(const TImageRef& R) {
  int W = 0, H = 0;
  if (!R.List || !ImageList_GetIconSize(R.List, &W, &H)) return {0, 0};
  return {W, H};
}

// The rectangle the images cover with the hot spot at Pos.
TRect Covered(const TDragState& S, TPoint Pos) {
  // With the hot spot (4, 4) of a 32 by 32 image at (100, 50), R is (96, 46, 128, 78). A 16 by 16
  // cursor with hot spot (10, 0) covers (90, 50, 106, 66), and the union is (90, 46, 128, 78).
  const TPoint I = SizeOf(S.Image);
  TRect R{Pos.X - S.Image.Hot.X, Pos.Y - S.Image.Hot.Y, 0, 0};
  R.Right = R.Left + I.X;
  R.Bottom = R.Top + I.Y;
  if (S.Cursor.List) {
    const TPoint C = SizeOf(S.Cursor);
    const TRect CR{Pos.X - S.Cursor.Hot.X, Pos.Y - S.Cursor.Hot.Y, Pos.X - S.Cursor.Hot.X + C.X,
                   Pos.Y - S.Cursor.Hot.Y + C.Y};
    R = {std::min(R.Left, CR.Left), std::min(R.Top, CR.Top), std::max(R.Right, CR.Right),
         std::max(R.Bottom, CR.Bottom)};
  }
  return R;
}

// The whole locked window, its children included: the image goes above
// everything in it.
HDC LockedDc(const TDragState& S) {
  return S.Locked ? GetDCEx(S.Locked, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE) : GetDC(nullptr);
}

void Hide(TDragState& S) {
  if (!S.Shown) return;
  S.Shown = false;
  if (!S.Under) return;
  HDC Dc = LockedDc(S);
  if (Dc) {
    TMemoryDc Mem(S.Under, Dc);
    BitBlt(Dc, S.Saved.Left, S.Saved.Top, S.Saved.Width(), S.Saved.Height(), Mem.Dc(), 0, 0, SRCCOPY);
    ReleaseDC(S.Locked, Dc);
  }
  DeleteObject(S.Under);
  S.Under = nullptr;
}

void Show(TDragState& S) {
  if (S.Shown || !S.Image.List) return;
  if (S.Locked && !IsWindow(S.Locked)) return;
  HDC Dc = LockedDc(S);
  if (!Dc) return;
  S.Saved = Covered(S, S.Pos);
  // An empty rectangle still gets a 1 by 1 bitmap, while the copy below uses the true size.
  S.Under = CreateCompatibleBitmap(Dc, std::max(1, S.Saved.Width()), std::max(1, S.Saved.Height()));
  {
    TMemoryDc Mem(S.Under, Dc);
    // The pixels have to be saved before the images are drawn, or Hide would bring the image back
    // instead of the window.
    BitBlt(Mem.Dc(), 0, 0, S.Saved.Width(), S.Saved.Height(), Dc, S.Saved.Left, S.Saved.Top, SRCCOPY);
  }
  ImageList_Draw(S.Image.List, S.Image.Index, Dc, S.Pos.X - S.Image.Hot.X, S.Pos.Y - S.Image.Hot.Y, ILD_TRANSPARENT);
  if (S.Cursor.List)
    ImageList_Draw(S.Cursor.List, S.Cursor.Index, Dc, S.Pos.X - S.Cursor.Hot.X, S.Pos.Y - S.Cursor.Hot.Y,
                   ILD_TRANSPARENT);
  ReleaseDC(S.Locked, Dc);
  S.Shown = true;
}

bool ValidImage(HIMAGELIST List, int Index) {
  return List && Index >= 0 && Index < ImageList_GetImageCount(List);
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST List, int Index, int DxHotspot, int DyHotspot) {
  if (!ValidImage(List, Index)) return FALSE;
  // Comes after the check, so a bad list or index leaves the current drag running.
  ImageList_EndDrag();
  TDragState& S = State();
  S.Image = {List, Index, {DxHotspot, DyHotspot}};
  S.Cursor = {};
  return TRUE;
}

void ImageList_EndDrag() {
  TDragState& S = State();
  Hide(S);
  S = TDragState{};
}

BOOL ImageList_DragEnter(HWND Wnd, int X, int Y) {
  TDragState& S = State();
  if (!S.Image.List) return FALSE;
  Hide(S);
  // Changed only after Hide, which restores the pixels through the window that was locked before.
  S.Locked = Wnd;
  S.Entered = true;
  S.Pos = {X, Y};
  Show(S);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND Wnd) {
  TDragState& S = State();
  if (!S.Entered || S.Locked != Wnd) return FALSE;
  Hide(S);
  S.Locked = nullptr;
  S.Entered = false;
  return TRUE;
}

BOOL ImageList_DragMove(int X, int Y) {
  TDragState& S = State();
  if (!S.Image.List) return FALSE;
  S.Pos = {X, Y};
  // A hidden image just gets its new position, and the next Show draws it there. Hide works from
  // the saved rectangle, so Pos may already have changed.
  if (S.Shown) {
    Hide(S);
    Show(S);
  }
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL Visible) {
  TDragState& S = State();
  if (!S.Entered) return FALSE;
  if (Visible) Show(S);
  else Hide(S);
  return TRUE;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST List, int Index, int DxHotspot, int DyHotspot) {
  TDragState& S = State();
  if (!S.Image.List || !ValidImage(List, Index)) return FALSE;
  // The cursor image alters the covered rectangle, so a visible image is taken down and its
  // background saved afresh.
  const bool Was = S.Shown;
  Hide(S);
  S.Cursor = {List, Index, {DxHotspot, DyHotspot}};
  if (Was) Show(S);
  return TRUE;
}

HIMAGELIST ImageList_GetDragImage(TPoint* Pt, TPoint* Hotspot) {
  const TDragState& S = State();
  if (!S.Image.List) return nullptr;
  if (Pt) *Pt = S.Pos;
  if (Hotspot) *Hotspot = S.Image.Hot;
  return S.Image.List;
}

bool ImageListDragShowing() { return State().Shown; }
