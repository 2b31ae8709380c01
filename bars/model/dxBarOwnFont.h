// dxBarOwnFont.h — the own font of a bar or a popup menu: a copy of the
// manager's font that becomes the owner's own as soon as anything but the
// manager changes it (UseOwnFont), with the handle the owner's window
// measures with while it is its own. Owns the font and the handle.
#pragma once
#include <functional>
#include <memory>
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Object.h"

class TFont;

class TdxBarOwnFont : public TObject {
public:
  // Source gives the font to follow (nil: none yet), Scaled whether the
  // handle is scaled, Changed runs after every change a window must follow.
  TdxBarOwnFont(std::function<TFont*()> ASource, std::function<bool()> AScaled, std::function<void()> AChanged);
  ~TdxBarOwnFont() override;
  TdxBarOwnFont(const TdxBarOwnFont&) = delete;
  TdxBarOwnFont& operator=(const TdxBarOwnFont&) = delete;

  TFont* Font() const { return FFont.get(); }
  // Copies Value into the font, which makes it the owner's own.
  void Assign(TFont* Value);
  bool UseOwnFont() const { return FUseOwnFont; }
  // Off: the font follows the source again and the handle goes.
  void SetUseOwnFont(bool Value);
  // The handle while UseOwnFont is set; nil otherwise.
  HFONT Handle() const { return FHandle; }
  // The source's font or its scaling changed.
  void SourceChanged();
  // Copies the source's font without making it the owner's own.
  void TakeSourceFont();

private:
  void FontChange(TObject*);
  void MakeHandle();
  void FreeHandle();
  std::function<TFont*()> FSource;
  std::function<bool()> FScaled;
  std::function<void()> FChanged;
  std::unique_ptr<TFont> FFont;
  HFONT FHandle = nullptr;
  bool FUseOwnFont = false;
  bool FTakingSource = false;
};
