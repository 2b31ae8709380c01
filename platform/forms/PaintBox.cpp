/*
 * A graphic control with no look of its own: Paint hands the drawing to the OnPaint handler, with
 * the control as sender, and draws nothing while no handler is assigned.
 */
#include "platform/forms/PaintBox.h"

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(FLeft, FTop, 105, 105);
}

void TPaintBox::Published(TPublished<TPaintBox>& P) {
  P.Property("Align", &TPaintBox::GetAlign, &TPaintBox::SetAlign).Default(alNone);
  P.Property("Anchors", &TPaintBox::GetAnchors, &TPaintBox::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Visible", &TPaintBox::GetVisible, &TPaintBox::SetVisible).Default(true);
  P.Property("OnPaint", &TPaintBox::OnPaint, &TPaintBox::OnPaint);
}

void TPaintBox::Paint() {
  if (OnPaint.Assigned()) OnPaint(this);
}
