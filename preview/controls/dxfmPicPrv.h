// dxfmPicPrv.h — the picture preview window: one picture at its natural
// size in a scrolling viewer, its width and height in a status bar. The
// window is built in code; ShowPicturePreview shows it modally and frees it.
#pragma once
#include <memory>

#include "platform/forms/Forms.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/forms/StatusBar.h"
#include "preview/controls/dxExtCtrls.h"

class TdxfmPicturePreview : public TForm {
  SX_CLASS(TdxfmPicturePreview, TForm)
public:
  explicit TdxfmPicturePreview(TComponent* AOwner);
  ~TdxfmPicturePreview() override;
  TStatusBar* StatusBar() const { return FStatusBar; }
  // The window's icon: the preview glyph.
  TIcon* Icon() const { return FIcon.get(); }
  TdxPSImageScrollBox* ScrollBox() const { return FScrollBox; }
  // Takes the graphic and sizes and places the window for it (in the work
  // area, counting the work area's origin).
  void Prepare(TGraphic* AGraphic);

protected:
  void KeyPress(char& Key) override;
  void CreateWnd() override;

private:
  std::unique_ptr<TIcon> FIcon;
  TStatusBar* FStatusBar = nullptr;
  TdxPSImageScrollBox* FScrollBox = nullptr;
};

void ShowPicturePreview(TGraphic* AGraphic);
