// Real RTF documents from several producers, rendered as the program
// renders them (rectangle 25, 25, 600, 800 in pixels) through each picture
// engine and the SVG engine, checked by outside readers: one file per page,
// the page's size, ink inside the text area and none beyond it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include "RasterSupport.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/svg/SvgEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngCodec.h"

using namespace raster;

namespace {
const char* const Documents[] = {
    "aft_aft2rtf_doc.rtf",           // generated, two pages
    "abiword_striprtf_french.rtf",   // AbiWord
    "word_striprtf_example_text.rtf",// Word
    "pandocwriter_pandoc_writer.rtf",// pandoc
};

struct TFormat {
  const char* Ext;
  std::function<std::unique_ptr<TgtCustomDocumentEngine>()> Make;
};
const TFormat Formats[] = {
    {"png", [] { return std::make_unique<TgtPNGEngine>(nullptr); }},
    {"jpg", [] { return std::make_unique<TgtJPEGEngine>(nullptr); }},
    {"bmp", [] { return std::make_unique<TgtBMPEngine>(nullptr); }},
    {"svg", [] { return std::make_unique<TgtSVGEngine>(nullptr); }},
};

// Size, ink in the text area, and none right of it (from the column given
// as the second argument) or below it.
const char* const PageScript = R"(
im = Image.open(sys.argv[1]); im.load()
g = im.convert('L')
w, h = im.size
print(w, h, min(g.crop((25, 25, 600, 800)).getdata()) < 128, min(g.crop((int(sys.argv[2]), 0, w, h)).getdata()) > 235,
      min(g.crop((0, 810, w, h)).getdata()) > 235)
)";
}  // namespace

TEST(CorpusConversion, DocumentsBecomeOneReadableFilePerPageWithTheirText) {
  const std::string Corpus = SX_CORPUS_DIR "/rtf/";
  if (!FileExists(Corpus + Documents[0])) GTEST_SKIP() << "corpus absent";
  // Every page's picture and the column its ink must end before: PIL
  // reads them all in one run at the end.
  std::vector<std::pair<std::string, std::string>> Pictures;
  for (const char* Doc : Documents) {
    for (const auto& F : Formats) {
      SCOPED_TRACE(std::string(Doc) + " -> " + F.Ext);
      const std::string Dir = OutDir(std::string("corpus_") + Doc + "_" + F.Ext);
      auto E = F.Make();
      E->SetMeasurementUnit(muPixels);
      E->GetPreferences()->SetShowSetupDialog(false);
      E->GetPreferences()->SetOpenAfterCreate(false);
      E->SetFileName(Dir + "out");
      E->BeginDoc();
      E->RenderRTFFile(Corpus + Doc, 0, 25, 25, 600, 800);
      E->EndDoc();
      ASSERT_EQ(E->GetDocumentState(), dsFinished);
      std::vector<AnsiString> Pages;
      for (const auto& Name : E->GetOutputFiles())
        if (Name.size() > 4 && Name.substr(Name.size() - 4) == std::string(".") + F.Ext) Pages.push_back(Name);
      ASSERT_FALSE(Pages.empty());
      for (std::size_t P = 0; P < Pages.size(); ++P) {
        EXPECT_EQ(Pages[P], Dir + "out" + std::to_string(P + 1) + "." + F.Ext);
        std::string Picture = Pages[P];
        if (std::string(F.Ext) == "svg") {
          std::string Lint;
          int Status = -1;
          Lint = RunCommand("xmllint --noout '" + Pages[P] + "' 2>&1", &Status);
          EXPECT_EQ(Status, 0) << Lint;
          const std::string Svg = ReadFile(Pages[P]);
          EXPECT_NE(Svg.find("<text"), std::string::npos);
          if (!HaveTool("/usr/bin/rsvg-convert")) continue;
          Picture = Pages[P] + ".png";
          RunCommand("rsvg-convert -b white -o '" + Picture + "' '" + Pages[P] + "' 2>&1", &Status);
          ASSERT_EQ(Status, 0);
        } else if (std::string(F.Ext) == "png" && HaveTool("/usr/bin/pngcheck")) {
          int Status = -1;
          const std::string Out = RunCommand("pngcheck -v '" + Pages[P] + "' 2>&1", &Status);
          EXPECT_EQ(Status, 0) << Out;
        }
        // A4 at 96 pixels per inch.
        // A viewer sets SVG text in its own font, whose lines may run a little longer.
        const char* RightEdge = std::string(F.Ext) == "svg" ? "660" : "610";
        Pictures.emplace_back(Picture, RightEdge);
      }
    }
  }
  const std::vector<std::string> Read = PyEach(PageScript, Pictures);
  ASSERT_EQ(Read.size(), Pictures.size()) << (Read.empty() ? "" : Read.back());
  for (std::size_t I = 0; I < Read.size(); ++I) EXPECT_EQ(Read[I], "794 1123 True True True") << Pictures[I].first;
}

namespace {

// Dark enough to be a glyph's ink.
bool Ink(COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

// The ink width of the first word of the first text line at or below Top,
// from Left on: up to the first gap of more than Gap blank columns.
template <class TPixel>
Integer FirstWordWidth(Integer Width, Integer Height, Integer Left, Integer Top, TPixel Pixel) {
  const Integer Gap = 8;
  Integer Y0 = -1;
  for (Integer Y = Top; Y < Height && Y0 < 0; ++Y)
    for (Integer X = Left; X < Width; ++X)
      if (Ink(Pixel(X, Y))) {
        Y0 = Y;
        break;
      }
  if (Y0 < 0) return 0;
  Integer Y1 = Y0;
  for (bool Any = true; Any && Y1 < Height; ++Y1) {
    Any = false;
    for (Integer X = Left; X < Width && !Any; ++X) Any = Ink(Pixel(X, Y1));
  }
  auto Column = [&](Integer X) {
    for (Integer Y = Y0; Y < Y1; ++Y)
      if (Ink(Pixel(X, Y))) return true;
    return false;
  };
  Integer X0 = Left;
  while (X0 < Width && !Column(X0)) ++X0;
  Integer End = X0, Blank = 0;
  for (Integer X = X0; X < Width && Blank <= Gap; ++X) {
    if (Column(X)) {
      End = X + 1;
      Blank = 0;
    } else {
      ++Blank;
    }
  }
  return End - X0;
}

// The ink width of Text drawn through the wide calls in the font.
Integer DrawnWidth(const AnsiString& Face, Byte Charset, Integer Size, bool Bold, const WideString& Text) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(400, 60);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, 400, 60});
  C->Font()->SetName(Face);
  C->Font()->SetCharset(Charset);
  C->Font()->SetSize(Size);
  C->Font()->SetColor(clBlack);
  if (Bold) C->Font()->SetStyle(TFontStyles{fsBold});
  C->RequiredState({csHandleValid, csFontValid});
  SetBkMode(C->GetHandle(), TRANSPARENT);
  ExtTextOutW(C->GetHandle(), 10, 10, 0, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
  return FirstWordWidth(400, 60, 0, 0, [&](Integer X, Integer Y) { return COLORREF(C->GetPixel(X, Y)); });
}

}  // namespace

// Text that a document's fonts carry in their charsets keeps its glyphs on
// the page: the first word of a GB2312 and of a Cyrillic document is as
// wide as those characters drawn in the document's font, not as a row of
// question marks.
TEST(CorpusConversion, ChineseAndCyrillicTextKeepItsGlyphs) {
  struct TCase {
    const char* Doc;
    AnsiString Face;
    Byte Charset;
    Integer Size;
    bool Bold;
    WideString Word, Lost;
  };
  const TCase Cases[] = {
      {"gen_rtfpipe_issue23_cjk.rtf", "\xCB\xCE\xCC\xE5", 134, 10, false, u"\u5C31\u8BCA\u65F6\u95F4:", u"????:"},
      {"richedit_striprtf_bytes_cp1251.rtf", "Calibri", 204, 12, true, u"\u0423\u0425\u0412\u0410\u041B\u0410",
       u"??????"},
  };
  const std::string Corpus = SX_CORPUS_DIR "/rtf/";
  if (!FileExists(Corpus + Cases[0].Doc)) GTEST_SKIP() << "corpus absent";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Doc);
    const std::string Dir = OutDir("charsets");
    TgtPNGEngine E(nullptr);
    E.SetMeasurementUnit(muPixels);
    E.GetPreferences()->SetShowSetupDialog(false);
    E.GetPreferences()->SetOpenAfterCreate(false);
    E.SetFileName(Dir + "out");
    E.BeginDoc();
    E.RenderRTFFile(Corpus + C.Doc, 0, 25, 25, 600, 800);
    E.EndDoc();
    // SX_SHOTS_DIR keeps the page for a person to look at.
    if (const char* Keep = std::getenv("SX_SHOTS_DIR"); Keep && *Keep)
      std::filesystem::copy_file(Dir + "out1.png", std::string(Keep) + "/" + C.Doc + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    const auto Bytes = sxtest::ReadFileBytes(Dir + "out1.png");
    const TDib Page = ReadPng(Bytes.data(), Bytes.size(), TPngAlpha::OverWhite);
    const int Bpp = Page.BitCount() / 8;
    const Integer Got = FirstWordWidth(600, Page.Height(), 25, 25, [&](Integer X, Integer Y) {
      const Byte* P = Page.ScanLine(Y) + X * Bpp;
      return COLORREF(RGB(P[2], P[1], P[0]));
    });
    const Integer Want = DrawnWidth(C.Face, C.Charset, C.Size, C.Bold, C.Word);
    const Integer Lost = DrawnWidth(C.Face, C.Charset, C.Size, C.Bold, C.Lost);
    ASSERT_GT(std::abs(Want - Lost), 6) << "the case tells glyphs from question marks";
    EXPECT_NEAR(Got, Want, 3) << "question marks would be " << Lost << " wide";
  }
}
