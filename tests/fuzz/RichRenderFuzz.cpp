// RichRenderFuzz.cpp — the fuzz entry for the rich edit's page road: the
// input is read as the rich edit reads a file, and every page is laid out
// and drawn through the recording DC into the PDF and SVG engines, as every
// engine format is made from an RTF input. Whatever the document holds (pictures
// of each kind, tables, fields, words longer than a line or a page), the
// pages are made in bounded time and memory and nothing escapes as an
// exception. The replay test of this folder calls RichRenderFuzzOne
// directly; the libFuzzer target (tests/fuzz/CMakeLists.txt) builds this
// file with SX_RICH_RENDER_FUZZER, which adds the libFuzzer entry point.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/engine/RichEditTarget.h"
#include "export/pdf/PdfEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/Streams.h"

namespace {

// Draws Doc's pages into E, its pages to a stream; whatever the input held,
// something is written.
void Render(const TRichDocument& Doc, TgtCustomDocumentEngine& E) {
  TgtRichDocumentTarget Target(Doc);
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
  if (Out.GetSize() < 8) std::abort();
}

}  // namespace

void RichRenderFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  const TRichDocument Doc =
      LoadRichText(std::string_view(reinterpret_cast<const char*>(Data), Size), /*PlainText=*/false);
  TgtPDFEngine Pdf;
  Render(Doc, Pdf);
  // An SVG page's pictures are files beside it: one folder of its own.
  static const std::string Pictures = [] {
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("sx_rich_render_svg_" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    return (Dir / "page").string();
  }();
  TgtSVGEngine Svg(nullptr);
  Svg.SetFileName(Pictures);
  Render(Doc, Svg);
}

#ifdef SX_RICH_RENDER_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  RichRenderFuzzOne(Data, Size);
  return 0;
}
#endif
