/*
 * Creates importers from a class reference and passes the text runs and paragraph directions they
 * report to the assigned events; a report whose event is unassigned is dropped silently.
 */
#include "editor/exchange/DCImporter.h"

#include "platform/rtl/Exceptions.h"

TDCImporter::TDCImporter() : FFont(std::make_unique<TFont>()) {}

TDCImporter::~TDCImporter() = default;

void TDCImporter::DoAddText(const AnsiString& Text, TFont* Font, Integer BackColor) {
  if (OnAddText.Assigned()) OnAddText(this, Text, Font, BackColor);
}

void TDCImporter::DoRightToLeftParagraph(Integer Lines) {
  if (OnRightToLeftParagraph.Assigned()) OnRightToLeftParagraph(this, Lines);
}

std::unique_ptr<TDCImporter> CreateImporter(TClass AClass) {
  // Checked before Create, so the static_cast below only meets TDCImporter descendants.
  if (!AClass || !AClass->InheritsFrom(TDCImporter::StaticClass()))
    throw EInvalidCast("Invalid class typecast");
  TObject* Obj = AClass->Create();
  if (!Obj) throw EInvalidOperation("Cannot create an abstract importer");
  return std::unique_ptr<TDCImporter>(static_cast<TDCImporter*>(Obj));
}
