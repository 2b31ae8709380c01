#include "printing/styles/dxPSStyles.h"

#include <algorithm>

TBasedxPrintStyle::TBasedxPrintStyle(TComponent* AOwner) : TComponent(AOwner) {}
TBasedxPrintStyle::~TBasedxPrintStyle() = default;

// FIXME: built by the print styles issue.
void TBasedxPrintStyle::CreatePrinterPage() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::CreatePrinterPage"); }
TClass TBasedxPrintStyle::GetPrinterPageClass() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::GetPrinterPageClass"); }
void TBasedxPrintStyle::InitializePrinterPage() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::InitializePrinterPage"); }
void TBasedxPrintStyle::StyleGlyphChanged() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::StyleGlyphChanged"); }
AnsiString TBasedxPrintStyle::GetDefaultStyleCaption() { SX_NOT_IMPLEMENTED("TBasedxPrintStyle::GetDefaultStyleCaption"); }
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
