// HarnessFormats.cpp — add a format as its engine lands: its header below
// and one line in the table.
#include "HarnessFormats.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/sheet/ExcelEngine.h"
#include "export/svg/SvgEngine.h"
#include "export/sheet/LotusEngine.h"
#include "export/sheet/QuattroProEngine.h"

namespace {
// Gives every engine class the same signature, so the table can hold plain function addresses and
// no engine is built until a caller invokes its entry.
template <class TEngine>
std::unique_ptr<TgtCustomDocumentEngine> Make() {
  return std::make_unique<TEngine>(nullptr);
}
}  // namespace

const std::vector<THarnessFormat>& HarnessEngineFormats() {
  // Built on the first call and kept until exit, so the pointers HarnessEngineFormat hands out
  // stay valid.
  static const std::vector<THarnessFormat> Formats = {
      {"pdf", Make<TgtPDFEngine>},
      {"bmp", Make<TgtBMPEngine>},
      {"png", Make<TgtPNGEngine>},
      {"jpg", Make<TgtJPEGEngine>},
      {"svg", Make<TgtSVGEngine>},
      {"xls", Make<TgtExcelEngine>},
      {"wk1", Make<TgtLotusEngine>},
      {"wb1", Make<TgtQuattroProEngine>},
  };
  return Formats;
}

const THarnessFormat* HarnessEngineFormat(std::string_view Name) {
  // The match is exact and case-sensitive: "pdf" is found, "PDF" is not.
  for (const auto& F : HarnessEngineFormats())
    if (F.Name == Name) return &F;
  // ConvertDocument takes a null engine as html or rtf, and fails with status 3 for other names.
  return nullptr;
}
