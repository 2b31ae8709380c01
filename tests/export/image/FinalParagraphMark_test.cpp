// The roads that write a file per page (BMP, JPEG, PNG, SVG) write no file
// for a page that would hold only the document's closing paragraph mark.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "RasterSupport.h"
#include "export/FullPageDocument.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/svg/SvgEngine.h"

using namespace raster;

namespace {
template <class E>
std::unique_ptr<TgtCustomDocumentEngine> Make() {
  return std::make_unique<E>(nullptr);
}

struct TRoad {
  const char* Ext;
  std::function<std::unique_ptr<TgtCustomDocumentEngine>()> Make;
};
const TRoad Roads[] = {
    {"bmp", Make<TgtBMPEngine>}, {"jpg", Make<TgtJPEGEngine>}, {"png", Make<TgtPNGEngine>}, {"svg", Make<TgtSVGEngine>},
};

// The files of one road for a document, rendered as the program renders it.
std::vector<AnsiString> Render(const TRoad& Road, const TRichDocument& Doc, const std::string& Base) {
  auto E = Road.Make();
  E->SetMeasurementUnit(muPixels);
  E->GetPreferences()->SetShowSetupDialog(false);
  E->GetPreferences()->SetOpenAfterCreate(false);
  E->SetStreamPages(true);
  E->SetFileName(Base);
  TgtRichDocumentTarget Target(Doc);
  E->BeginDoc();
  E->RenderRichEdit(Target, 0, 25, 25, 600, 800);
  E->EndDoc();
  return E->GetOutputFiles();
}
}  // namespace

TEST(PerPageRoads, AFinalParagraphMarkAloneMakesNoFile) {
  const int Full = pagetest::LinesPerPage();
  ASSERT_GT(Full, 1);
  const TRichDocument Exact = pagetest::Lines(Full, true), Longer = pagetest::Lines(Full + 1, true);
  {
    TgtRichDocumentTarget Target(Exact);
    ASSERT_EQ(pagetest::FirstPageEnd(Exact), Target.GetTextLen() - 1) << "the page ends before the last character";
  }
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Ext);
    const std::string Dir = OutDir(std::string("final_mark_") + Road.Ext);
    const std::vector<AnsiString> One = Render(Road, Exact, Dir + "exact");
    EXPECT_EQ(One, std::vector<AnsiString>{Dir + "exact1." + Road.Ext});
    EXPECT_FALSE(FileExists(Dir + "exact2." + Road.Ext));
    EXPECT_EQ(Render(Road, Longer, Dir + "longer").size(), 2u) << "a line more opens the second page";
  }
}
