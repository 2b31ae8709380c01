// PdfBenchSupport.h — one rich document into one PDF file as the export
// writes it: pixels as the unit, no dialogs, the document from its first
// character on 600 x 800 pixels at 25, 25.
#pragma once
#include <optional>
#include <string>

#include "export/pdf/PdfEngine.h"
#include "platform/richedit/RichDocument.h"

// Writes Base + ".pdf" and answers the number of pages.
inline int ExportRichPdf(const TRichDocument& Doc, const std::string& Base,
                         std::optional<TgtTTFontEmbedding> Embed = std::nullopt) {
  TgtPDFEngine E;
  E.SetMeasurementUnit(muPixels);
  E.GetPreferences()->SetShowSetupDialog(false);
  E.GetPreferences()->SetOpenAfterCreate(false);
  if (Embed) E.GetPreferences()->SetEmbedTrueTypeFonts(*Embed);
  E.SetFileName(Base);
  TgtRichDocumentTarget Target(Doc);
  E.BeginDoc();
  E.RenderRichEdit(Target, 0, 25, 25, 600, 800);
  const int Pages = E.GetPageCount();
  E.EndDoc();
  return Pages;
}
