/*
 * Shows a drag outline through the display or, failing that, by inverting screen pixels, and
 * remembers which way it used so that a move or hide undoes it the same way.
 */
#include "platform/win/DragFrame.h"

#include "platform/gdi/Drawing.h"
#include "platform/win/Display.h"
#include "platform/win/Paint.h"

namespace {
unsigned NextDragFrameId() {
  static unsigned Next = 0;
  return ++Next;
}
}  // namespace

TDragFrame::TDragFrame() : FId(NextDragFrameId()) {}

TDragFrame::~TDragFrame() {
  // Only when shown: a frame kept in a static may outlive the display.
  if (IsShown()) Hide();
}

void TDragFrame::Show(const TRect& R, int Thickness) {
  if (R.IsEmpty() || Thickness <= 0) {
    Hide();
    return;
  }
  if (IsShown() && R == FRect && Thickness == FThickness) return;
  if (Display().ShowDragFrame(FId, R, Thickness)) {
    // The display may have changed since the frame was drawn on the screen.
    if (IsShown() && !FOnDisplay) InvertOnScreen();
    FOnDisplay = true;
  } else {
    // The old frame must go while FRect and FThickness still describe it, since inverting the same
    // pixels again is what erases it.
    if (IsShown()) {
      if (FOnDisplay) Display().HideDragFrame(FId);
      else InvertOnScreen();
    }
    FOnDisplay = false;
    FRect = R;
    FThickness = Thickness;
    InvertOnScreen();
  }
  FRect = R;
  FThickness = Thickness;
}

void TDragFrame::Hide() {
  if (!IsShown()) return;
  if (FOnDisplay) Display().HideDragFrame(FId);
  else InvertOnScreen();
  FOnDisplay = false;
  FRect = TRect();
  FThickness = 0;
}

void TDragFrame::InvertOnScreen() const {
  HDC DC = GetDC(nullptr);
  if (!DC) return;
  TRect F = FRect;
  // Each pass steps one pixel inward: a 10 by 10 frame of thickness 3 draws rectangles 10, 8 and 6
  // wide.
  for (int I = 0; I < FThickness && !F.IsEmpty(); ++I) {
    DrawFocusRect(DC, &F);
    F = {F.Left + 1, F.Top + 1, F.Right - 1, F.Bottom - 1};
  }
  ReleaseDC(nullptr, DC);
}
