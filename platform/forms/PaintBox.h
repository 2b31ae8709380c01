// PaintBox.h — TPaintBox: a graphic control whose owner paints it through
// OnPaint on its Canvas (origin at the control's top-left corner).
#pragma once
#include "platform/forms/Controls.h"

class TPaintBox : public TGraphicControl {
  SX_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* AOwner);
  static void Published(TPublished<TPaintBox>& P);
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};
