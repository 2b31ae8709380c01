/*
 * Resizes the sibling next to the splitter, in one step through MoveBy or over a mouse drag.
 * MouseDown records the sibling, the screen position and the starting size; MouseMove and MouseUp
 * derive each new size from that fixed start, and Apply carries it out. With rsUpdate the drag
 * resizes on each move, with the other styles once on release.
 */
#include "platform/forms/Splitter.h"

#include <algorithm>

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

TControl* TSplitter::FindControl() const {
  TWinControl* P = GetParent();
  if (!P) return nullptr;
  const TRect Me = BoundsRect();
  for (Integer I = 0; I < P->ControlCount(); ++I) {
    TControl* C = P->Controls(I);
    // Edges must meet to the pixel: with alLeft, a sibling whose Right is 120 matches a splitter
    // whose Left is 120, not 121.
    if (C == this || !C->GetVisible() || C->GetAlign() != GetAlign()) continue;
    const TRect R = C->BoundsRect();
    bool Touches = false;
    switch (GetAlign()) {
      case alLeft: Touches = R.Right == Me.Left; break;
      case alRight: Touches = R.Left == Me.Right; break;
      case alTop: Touches = R.Bottom == Me.Top; break;
      case alBottom: Touches = R.Top == Me.Bottom; break;
      default: break;
    }
    if (Touches) return C;
  }
  return nullptr;
}

void TSplitter::Apply(TControl* C, Integer NewSize) {
  NewSize = std::max<Integer>(NewSize, 0);
  bool Accept = true;
  if (OnCanResize.Assigned()) OnCanResize(this, NewSize, Accept);
  if (!Accept) return;
  // Clamped again because OnCanResize gets NewSize by reference and may have left it negative.
  NewSize = std::max<Integer>(NewSize, 0);
  if (NewSize == SizeOf(C)) return;
  const TRect R = C->BoundsRect();
  switch (GetAlign()) {
    case alLeft: C->SetBounds(R.Left, R.Top, NewSize, R.Height()); break;
    // The far edge stays put: with Right 300 and a new width of 80, Left becomes 220.
    case alRight: C->SetBounds(R.Right - NewSize, R.Top, NewSize, R.Height()); break;
    case alTop: C->SetBounds(R.Left, R.Top, R.Width(), NewSize); break;
    case alBottom: C->SetBounds(R.Left, R.Bottom - NewSize, R.Width(), NewSize); break;
    default: break;
  }
}

void TSplitter::MoveBy(Integer Delta) {
  TControl* C = FindControl();
  if (!C) return;
  const bool Forward = GetAlign() == alLeft || GetAlign() == alTop;
  // Moving right or down grows an alLeft or alTop sibling but shrinks an alRight or alBottom one,
  // hence the sign.
  Apply(C, SizeOf(C) + (Forward ? Delta : -Delta));
}

void TSplitter::Paint() {
  TCanvas* Cv = Canvas();
  Cv->Brush()->SetColor(GetColor());
  Cv->FillRect(GetClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindControl();
  if (!FControl) return;
  FDragging = true;
  // Kept in screen coordinates, since X and Y are relative to the splitter, which may itself move
  // during the drag.
  FDownPos = ClientToScreen({X, Y});
  FStartSize = SizeOf(FControl);
  SetMouseCapture(true);
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl) return;
  const TPoint P = ClientToScreen({X, Y});
  const Integer Delta = Horizontal() ? P.X - FDownPos.X : P.Y - FDownPos.Y;
  const bool Forward = GetAlign() == alLeft || GetAlign() == alTop;
  if (FResizeStyle == rsUpdate) Apply(FControl, FStartSize + (Forward ? Delta : -Delta));
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FDragging) {
    FDragging = false;
    SetMouseCapture(false);
    if (FControl && FResizeStyle != rsUpdate) {
      const TPoint P = ClientToScreen({X, Y});
      const Integer Delta = Horizontal() ? P.X - FDownPos.X : P.Y - FDownPos.Y;
      const bool Forward = GetAlign() == alLeft || GetAlign() == alTop;
      Apply(FControl, FStartSize + (Forward ? Delta : -Delta));
    }
    FControl = nullptr;
    if (OnMoved.Assigned()) OnMoved(this);
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}
