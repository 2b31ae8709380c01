#include "printing/styles/dxPSStyles.h"

#include <algorithm>

#include "printing/core/dxPSRes.h"

TBasedxPrintStyle::TBasedxPrintStyle(TComponent* AOwner) : TComponent(AOwner) {}
TBasedxPrintStyle::~TBasedxPrintStyle() = default;

// FIXME: built by the print styles issue.
void TBasedxPrintStyle::CreatePrinterPage() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::CreatePrinterPage"); }
TClass TBasedxPrintStyle::GetPrinterPageClass() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::GetPrinterPageClass"); }
void TBasedxPrintStyle::InitializePrinterPage() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::InitializePrinterPage"); }
void TBasedxPrintStyle::StyleGlyphChanged() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::StyleGlyphChanged"); }
AnsiString TBasedxPrintStyle::GetDefaultStyleCaption() { return dxPSLoadStr(sdxBaseStyle); }

AnsiString TBasedxPrintStyle::GetStyleCaption() {
  return FIsStyleCaptionAssigned ? FStyleCaption : GetDefaultStyleCaption();
}

void TBasedxPrintStyle::SetStyleCaption(const AnsiString& Value) {
  if (Value == GetStyleCaption()) return;
  FStyleCaption = Value;
  FIsStyleCaptionAssigned = true;
}

AnsiString TBasedxPrintStyle::GetDescription() {
  return FIsDescriptionAssigned ? FDescription : GetDefaultDescription();
}

void TBasedxPrintStyle::SetDescription(const AnsiString& Value) {
  if (Value == GetDescription()) return;
  FDescription = Value;
  FIsDescriptionAssigned = true;
}
void TBasedxPrintStyle::RestoreDefaultGlyph() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::RestoreDefaultGlyph"); }
void TBasedxPrintStyle::RestoreDefaults() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::RestoreDefaults"); }

TdxPrintStyleManager::TdxPrintStyleManager(TComponent* AOwner) : TComponent(AOwner) {}
TdxPrintStyleManager::~TdxPrintStyleManager() = default;

Integer TdxPrintStyleManager::GetCurrentStyleIndex() const {
  auto It = std::find(FStyles.begin(), FStyles.end(), FCurrentStyle);
  return It == FStyles.end() ? -1 : Integer(It - FStyles.begin());
}

TBasedxPrintStyle* TdxPrintStyleManager::AddStyle(TClass) { SX_NOT_IMPLEMENTED("TdxPrintStyleManager::AddStyle"); }
void TdxPrintStyleManager::SetCurrentStyle(TBasedxPrintStyle*) {
  SX_NOT_IMPLEMENTED("TdxPrintStyleManager::SetCurrentStyle");
}
