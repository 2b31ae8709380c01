// DragFrame.h — the outline a drag shows over the whole desktop while the
// user sizes something by the mouse (a popup by its size grip): shown,
// moved as the pointer goes, hidden when the drag ends. The caller owns the
// frame; it is hidden at the latest when the frame is destroyed.
//
// A desktop shows it as windows of its own above every other window (X11:
// an override-redirect window shaped to the frame, see TDisplay's
// ShowDragFrame). A display that cannot (headless) gets it drawn on the
// screen's device context instead, as nested inverting dotted rectangles:
// there drawing the same frame again takes it away, so the frame remembers
// what it drew.
#pragma once
#include "platform/win/WinTypes.h"

class TDragFrame {
public:
  TDragFrame();
  ~TDragFrame();
  TDragFrame(const TDragFrame&) = delete;
  TDragFrame& operator=(const TDragFrame&) = delete;

  // Shows the frame along the inside of R (screen coordinates), Thickness
  // pixels wide, or moves it there. An empty R or no thickness hides it.
  void Show(const TRect& R, int Thickness);
  void Hide();
  bool IsShown() const { return !FRect.IsEmpty(); }
  // Where it is shown now; empty when hidden.
  TRect Rect() const { return FRect; }
  int Thickness() const { return FThickness; }

private:
  // Draws (or, the second time, takes away) the inverting rectangles.
  void InvertOnScreen() const;
  unsigned FId;
  TRect FRect;
  int FThickness = 0;
  bool FOnDisplay = false;  // the display shows it: nothing on the screen DC
};
