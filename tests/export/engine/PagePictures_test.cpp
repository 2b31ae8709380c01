// A document's pictures cost what its pages show: the pictures a page
// decoded are given back once the page is written, on the PDF, picture and
// SVG roads, so the image list holds about one page's pictures however
// many pages there are; and an album of full-page pictures still draws
// every one of them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/engine/RichEditTarget.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/richedit/RtfReader.h"
#include "support/PdfReadBack.h"
#include "support/PictureFiles.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int Pages = 4;

// Pages pages, each one JPEG of 200 x 200 pixels shown 6.25 inches square
// (a page's width within its margins) under its caption.
std::string Album() {
  const std::vector<std::uint32_t> Px(200 * 200, 0x3080C0u);
  const std::string Jpeg = sxtest::BytesOf(JpegCompress(Px.data(), 200, 200));
  std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  for (int P = 1; P <= Pages; ++P) {
    if (P > 1) Rtf += "\\page ";
    Rtf += "Picture " + std::to_string(P) + "\\par {\\pict\\jpegblip\\picwgoal9000\\pichgoal9000\\bin" +
           std::to_string(Jpeg.size()) + " " + Jpeg + "}\\par ";
  }
  return Rtf + "}";
}

// An engine that notes, as each page begins, how many pictures the
// document's image list still holds.
template <class TEngine>
class TCounting : public TEngine {
public:
  using TEngine::TEngine;
  std::vector<Integer> Held;

protected:
  void BeginPage() override {
    Held.push_back(this->HeldImageCount());
    TEngine::BeginPage();
  }
};

// The document written as the roads write it, a page as it closes.
template <class TEngine>
std::vector<Integer> HeldAtEachPage(const TRichDocument& Doc, const std::string& BaseName,
                                    std::vector<AnsiString>* Files = nullptr) {
  TCounting<TEngine> E(nullptr);
  E.SetMeasurementUnit(muPixels);
  E.SetStreamPages(true);
  E.GetPreferences()->SetShowSetupDialog(false);
  E.GetPreferences()->SetOpenAfterCreate(false);
  E.SetFileName(BaseName);
  TgtRichDocumentTarget Target(Doc);
  E.BeginDoc();
  E.RenderRichEdit(Target, 0, 25, 25, 800, 1050);
  E.EndDoc();
  if (Files) *Files = E.GetOutputFiles();
  return E.Held;
}

// The page of each image a PDF holds, as pdfimages lists them.
std::vector<int> PdfImagePages(const std::string& Pdf) {
  std::vector<int> Found;
  for (const sxtest::TPdfImage& I : sxtest::PdfImages(Pdf)) Found.push_back(I.Page);
  return Found;
}

}  // namespace

TEST(PagePictures, APagesPicturesAreGivenBackOnceThePageIsWritten) {
  const fs::path Dir = fs::temp_directory_path() / ("sx_page_pictures_" + std::to_string(getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  const TRichDocument Doc = RtfRead(Album());
  const std::string Base = (Dir / "album").string();
  const std::vector<Integer> All(Pages, 1);   // the page's own picture, no other
  EXPECT_EQ(HeldAtEachPage<TgtPDFEngine>(Doc, Base), All) << "PDF";
  EXPECT_EQ(HeldAtEachPage<TgtPNGEngine>(Doc, Base), All) << "PNG";
  EXPECT_EQ(HeldAtEachPage<TgtSVGEngine>(Doc, Base), All) << "SVG";
  fs::remove_all(Dir);
}

TEST(PagePictures, AnAlbumOfFullPagePicturesDrawsEveryPicture) {
  if (sxtest::RunStatus("command -v pdfimages >/dev/null") != 0) GTEST_SKIP() << "pdfimages missing";
  const fs::path Dir = fs::temp_directory_path() / ("sx_page_album_" + std::to_string(getpid()));
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  std::vector<AnsiString> Files;
  HeldAtEachPage<TgtPDFEngine>(RtfRead(Album()), (Dir / "album").string(), &Files);
  ASSERT_EQ(Files.size(), 1u);
  std::vector<int> Want;
  for (int P = 1; P <= Pages; ++P) Want.push_back(P);
  EXPECT_EQ(PdfImagePages(Files[0]), Want);
  fs::remove_all(Dir);
}
