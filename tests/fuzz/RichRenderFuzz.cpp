// RichRenderFuzz.cpp — the fuzz entry for the rich edit's page road: the
// input is read as the rich edit reads a file, and every page is laid out
// and drawn through the recording DC into the PDF engine, as every engine
// format is made from an RTF input. Whatever the document holds (pictures
// of each kind, tables, fields, words longer than a line or a page), the
// pages are made in bounded time and memory and nothing escapes as an
// exception. The replay test of this folder calls RichRenderFuzzOne
// directly; the libFuzzer target (tests/fuzz/CMakeLists.txt) builds this
// file with SX_RICH_RENDER_FUZZER, which adds the libFuzzer entry point.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "export/engine/RichEditTarget.h"
#include "export/pdf/PdfEngine.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/Streams.h"

void RichRenderFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  const TRichDocument Doc =
      LoadRichText(std::string_view(reinterpret_cast<const char*>(Data), Size), /*PlainText=*/false);
  TgtRichDocumentTarget Target(Doc);
  TgtPDFEngine E;
  E.SetMeasurementUnit(muPixels);
  E.GetPreferences()->SetShowSetupDialog(false);
  E.GetPreferences()->SetOpenAfterCreate(false);
  E.SetStreamPages(true);
  TMemoryStream Out;
  E.SetUserStream(&Out);
  E.GetPreferences()->SetOutputToUserStream(true);
  E.BeginDoc();
  // The conversion's rectangle, in pixels.
  E.RenderRichEdit(Target, 0, 25, 25, 600, 800);
  E.EndDoc();
  // A document was written, whatever the input held.
  if (Out.GetSize() < 8) std::abort();
}

#ifdef SX_RICH_RENDER_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  RichRenderFuzzOne(Data, Size);
  return 0;
}
#endif
