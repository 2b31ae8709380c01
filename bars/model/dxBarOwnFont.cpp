/*
 * Keeps a private font that mirrors a source font until something else changes it, and from then
 * on holds a GDI handle made from it. Edits to the private font arrive in FontChange through
 * OnChange, where FTakingSource tells a copy from the source apart from an outside edit.
 */
#include "bars/model/dxBarOwnFont.h"

#include "bars/model/dxBarUnitServices.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"

TdxBarOwnFont::TdxBarOwnFont(std::function<TFont*()> ASource, std::function<bool()> AScaled,
                             std::function<void()> AChanged)
    : FSource(std::move(ASource)), FScaled(std::move(AScaled)), FChanged(std::move(AChanged)),
      FFont(std::make_unique<TFont>()) {
  // Runs before OnChange is hooked up, so this first copy neither reaches FontChange nor calls
  // FChanged.
  TakeSourceFont();
  FFont->OnChange = TNotifyEvent(this, &TdxBarOwnFont::FontChange);
}

TdxBarOwnFont::~TdxBarOwnFont() {
  FFont->OnChange = nullptr;
  FreeHandle();
}

void TdxBarOwnFont::Assign(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
  // Still needed when no change event has set the flag, as when Value is null or FFont itself.
  if (!FUseOwnFont) SetUseOwnFont(true);
}

void TdxBarOwnFont::TakeSourceFont() {
  TFont* S = FSource ? FSource() : nullptr;
  if (!S) return;
  FTakingSource = true;
  try {
    FFont->Assign(S);
  } catch (...) {
    FTakingSource = false;
    throw;
  }
  FTakingSource = false;
}

void TdxBarOwnFont::FontChange(TObject*) {
  // A font set by anyone but the source is the owner's own.
  if (!FTakingSource) FUseOwnFont = true;
  if (FUseOwnFont) MakeHandle();
  if (FChanged) FChanged();
}

void TdxBarOwnFont::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  // Stored before the copy below, so a FontChange raised by it sees false and builds no handle.
  FUseOwnFont = Value;
  if (Value) {
    MakeHandle();
  } else {
    TakeSourceFont();
    FreeHandle();
  }
  if (FChanged) FChanged();
}

void TdxBarOwnFont::SourceChanged() {
  if (FUseOwnFont) MakeHandle();
  else TakeSourceFont();
  if (FChanged) FChanged();
}

void TdxBarOwnFont::MakeHandle() { CreateBarFont(FFont.get(), FHandle, FScaled && FScaled()); }

void TdxBarOwnFont::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}
