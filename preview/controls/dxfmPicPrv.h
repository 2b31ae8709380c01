// dxfmPicPrv.h — the picture preview window: one picture at its natural
// size in a scrolling viewer, its width and height in a status bar. The
// window is built in code; ShowPicturePreview shows it modally and frees it.
#pragma once
#include "platform/forms/Forms.h"
#include "platform/forms/StatusBar.h"
#include "preview/controls/dxExtCtrls.h"

class TdxfmPicturePreview : public TForm {
  SX_CLASS(TdxfmPicturePreview, TForm)
public:
  explicit TdxfmPicturePreview(TComponent* AOwner);
  TStatusBar* StatusBar() const { return FStatusBar; }
  TdxPSImageScrollBox* ScrollBox() const { return FScrollBox; }
  // Takes the graphic and sizes and places the window for it (in the work
  // area, counting the work area's origin).
  void Prepare(TGraphic* AGraphic);

protected:
  void KeyPress(char& Key) override;

private:
  TStatusBar* FStatusBar = nullptr;
  TdxPSImageScrollBox* FScrollBox = nullptr;
};

void ShowPicturePreview(TGraphic* AGraphic);
