// A character that no installed face has is drawn the same way on every
// road: the text calls draw the face's missing glyph, a hollow box, at that
// glyph's advance; the picture engines' pages carry those pixels, the PDF
// engine that glyph with that advance, and the SVG engine the box itself
// (a viewer would otherwise draw such a character its own way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include "RasterSupport.h"
#include "export/image/PngEngine.h"
#include "export/pdf/PdfEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngCodec.h"

using namespace raster;

namespace {

// Dark enough to be a glyph's ink.
bool Ink(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

using TPixelAt = std::function<COLORREF(Integer X, Integer Y)>;

// The glyphs of the first text line at or below Top, as runs of inked
// columns; for each the rows it inks and whether its middle is blank.
struct TRun {
  Integer Left, Right, Top, Bottom;
  bool Hollow;
};
std::vector<TRun> Runs(Integer Width, Integer Height, Integer Top, const TPixelAt& Pixel) {
  Integer Y0 = -1;
  for (Integer Y = Top; Y < Height && Y0 < 0; ++Y)
    for (Integer X = 0; X < Width; ++X)
      if (Ink(Pixel(X, Y))) {
        Y0 = Y;
        break;
      }
  std::vector<TRun> Out;
  if (Y0 < 0) return Out;
  Integer Y1 = Y0;
  for (bool Any = true; Any && Y1 < Height; ++Y1) {
    Any = false;
    for (Integer X = 0; X < Width && !Any; ++X) Any = Ink(Pixel(X, Y1));
  }
  auto Column = [&](Integer X) {
    for (Integer Y = Y0; Y < Y1; ++Y)
      if (Ink(Pixel(X, Y))) return true;
    return false;
  };
  for (Integer X = 0; X < Width; ++X) {
    if (!Column(X)) continue;
    TRun R{X, X, Y1, Y0, false};
    while (X < Width && Column(X)) ++X;
    R.Right = X;
    for (Integer C = R.Left; C < R.Right; ++C)
      for (Integer Y = Y0; Y < Y1; ++Y)
        if (Ink(Pixel(C, Y))) {
          R.Top = std::min(R.Top, Y);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    R.Hollow = !Ink(Pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    Out.push_back(R);
  }
  return Out;
}

TPixelAt PngPixels(const std::string& File, std::shared_ptr<TDib>& Keep) {
  const auto Bytes = sxtest::ReadFileBytes(File);
  Keep = std::make_shared<TDib>(ReadPng(Bytes.data(), Bytes.size(), TPngAlpha::OverWhite));
  const TDib* Page = Keep.get();
  return [Page](Integer X, Integer Y) {
    const Byte* P = Page->ScanLine(Y) + X * (Page->BitCount() / 8);
    return COLORREF(RGB(P[2], P[1], P[0]));
  };
}

// "A", U+0378 (unassigned: no face has it), "B", drawn by the wide text
// call at 24 points in Arial.
const char* const Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs48 A\\u888?B\\par}";

}  // namespace

TEST(MissingGlyph, IsAHollowBoxOfTheSameSizeAndPlaceOnEveryRoad) {
  // The screen's road: the text call on a bitmap, as the editor draws.
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(200, 80);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, 200, 80});
  C->Font()->SetName("Arial");
  C->Font()->SetSize(24);
  C->Font()->SetColor(clBlack);
  C->RequiredState({csHandleValid, csFontValid});
  SetBkMode(C->GetHandle(), TRANSPARENT);
  const WideString Text = u"A\u0378B";
  ExtTextOutW(C->GetHandle(), 10, 10, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
  const std::vector<TRun> Want = Runs(200, 80, 0, [&](Integer X, Integer Y) { return COLORREF(C->GetPixel(X, Y)); });
  ASSERT_EQ(Want.size(), 3u) << "A, the box, B";
  ASSERT_TRUE(Want[1].Hollow) << "the missing glyph is a hollow box";
  const Integer BoxWidth = Want[1].Right - Want[1].Left, BoxHeight = Want[1].Bottom - Want[1].Top;
  ASSERT_GT(BoxWidth, 6);
  ASSERT_GT(BoxHeight, 12);

  const std::string Dir = OutDir("missing_glyph");
  const std::string Doc = Dir + "missing.rtf";
  std::ofstream(Doc) << Rtf;
  struct TRoad {
    const char* Name;
    std::function<std::unique_ptr<TgtCustomDocumentEngine>()> Make;
    const char* Ext;
    const char* Render;  // the outside program that makes a picture of the page
  };
  const TRoad Roads[] = {
      {"png", [] { return std::make_unique<TgtPNGEngine>(nullptr); }, "png", nullptr},
      {"svg", [] { return std::make_unique<TgtSVGEngine>(nullptr); }, "svg", "/usr/bin/rsvg-convert"},
      {"pdf", [] { return std::make_unique<TgtPDFEngine>(nullptr); }, "pdf", "/usr/bin/pdftoppm"},
  };
  for (const TRoad& R : Roads) {
    SCOPED_TRACE(R.Name);
    if (R.Render && !HaveTool(R.Render)) continue;
    auto E = R.Make();
    E->SetMeasurementUnit(muPixels);
    E->GetPreferences()->SetShowSetupDialog(false);
    E->GetPreferences()->SetOpenAfterCreate(false);
    E->SetFileName(Dir + R.Name);
    E->BeginDoc();
    E->RenderRTFFile(Doc, 0, 25, 25, 600, 800);
    E->EndDoc();
    ASSERT_EQ(E->GetDocumentState(), dsFinished);
    std::string Page;
    for (const auto& Name : E->GetOutputFiles())
      if (Page.empty() && Name.size() > 4 && Name.substr(Name.size() - 3) == R.Ext) Page = Name;
    ASSERT_FALSE(Page.empty());
    std::string Picture = Page;
    int Status = -1;
    if (std::string(R.Ext) == "svg") {
      Picture = Page + ".png";
      RunCommand("rsvg-convert -b white -o '" + Picture + "' '" + Page + "' 2>&1", &Status);
      ASSERT_EQ(Status, 0);
    } else if (std::string(R.Ext) == "pdf") {
      RunCommand("pdftoppm -r 96 -f 1 -l 1 -png -singlefile '" + Page + "' '" + Dir + "pdfpage' 2>&1", &Status);
      ASSERT_EQ(Status, 0);
      Picture = Dir + "pdfpage.png";
    }
    if (const char* Keep = std::getenv("SX_SHOTS_DIR"); Keep && *Keep)
      std::filesystem::copy_file(Picture, std::string(Keep) + "/missing-glyph-" + R.Name + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    std::shared_ptr<TDib> Keep;
    const TPixelAt Pixel = PngPixels(Picture, Keep);
    const std::vector<TRun> Got = Runs(300, 200, 20, Pixel);
    ASSERT_EQ(Got.size(), 3u) << "A, the box, B";
    EXPECT_TRUE(Got[1].Hollow) << "a hollow box";
    EXPECT_NEAR(Got[1].Right - Got[1].Left, BoxWidth, 2) << "as wide as the text call's";
    EXPECT_NEAR(Got[1].Bottom - Got[1].Top, BoxHeight, 2) << "as tall as the text call's";
    // Where the box and the letter after it stand, from the A on.
    EXPECT_NEAR(Got[1].Left - Got[0].Left, Want[1].Left - Want[0].Left, 2) << "the box after the A";
    EXPECT_NEAR(Got[2].Left - Got[0].Left, Want[2].Left - Want[0].Left, 2) << "the B after the box's advance";
    EXPECT_NEAR(Got[1].Bottom - Got[0].Bottom, Want[1].Bottom - Want[0].Bottom, 2) << "on the A's baseline";
  }
}
