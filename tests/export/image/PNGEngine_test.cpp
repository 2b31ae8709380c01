// The PNG engine's own encoder: chunk order and CRCs as pngcheck and PIL
// read them, colour types, opt-in transparency, pixel size, text chunks
// and the IDAT split.
#include <gtest/gtest.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include "RasterSupport.h"
#include "export/image/PngEngine.h"
#include "export/image/PngPieces.h"

using namespace raster;

namespace {
// An engine for a 120 by 60 pixel page, with the setup dialog and the opening of the finished file
// turned off so that a test runs unattended. Nothing is drawn or written yet: the caller can still
// change the page size, colour type or document information before it calls BeginDoc.
std::unique_ptr<TgtPNGEngine> MakePng(const std::string& FileName) {
  auto E = std::make_unique<TgtPNGEngine>(nullptr);
  E->SetMeasurementUnit(muPixels);
  E->GetPreferences()->SetShowSetupDialog(false);
  E->GetPreferences()->SetOpenAfterCreate(false);
  E->GetPage()->SetPaperSize(Custom);
  E->GetPage()->SetWidth(120);
  E->GetPage()->SetHeight(60);
  E->GetFont()->SetName("Arial");
  E->GetFont()->SetSize(16);
  E->SetFileName(FileName);
  return E;
}

// Runs a whole document of one page with a short dark text near its top left corner, which leaves
// the far corner as plain background for the pixel checks. The engine adds the page number and the
// extension to the base name, so a base of "c" is read back from "c1.png".
std::string OnePage(TgtPNGEngine& E) {
  E.BeginDoc();
  E.TextOut(5, 5, u"Ink");
  E.EndDoc();
  return ReadFile(E.GetFileName() + "1.png");
}

// The chunk types in file order with a space between them, so that one string comparison checks
// presence, order and repetition together.
std::string Types(const std::vector<TPngChunk>& C) {
  std::string S;
  for (auto& X : C) S += (S.empty() ? "" : " ") + X.Type;
  return S;
}

// The first chunk of the type, or null when there is none. The pointer leads into the caller's
// vector, so that vector has to be a named one that outlives the pointer; a temporary would leave
// it dangling.
const TPngChunk* Find(const std::vector<TPngChunk>& C, const char* Type) {
  for (auto& X : C)
    if (X.Type == Type) return &X;
  return nullptr;
}
}  // namespace

TEST(TgtPNGEngine, FilePassesPngcheckWithChunksInOrder) {
  if (!HaveTool("/usr/bin/pngcheck")) GTEST_SKIP() << "pngcheck is not installed";
  const std::string Dir = OutDir("pngcheck");
  auto E = MakePng(Dir + "c");
  E->GetDocInfo()->SetTitle(u"Title <&> \u00e9");
  E->GetPixelDimensions()->Enabled = true;
  const std::string Bytes = OnePage(*E);
  int Status = -1;
  const std::string Out = RunCommand("pngcheck -v '" + Dir + "c1.png' 2>&1", &Status);
  EXPECT_EQ(Status, 0) << Out;
  EXPECT_NE(Out.find("No errors detected"), std::string::npos) << Out;
  // The image data at zlib's level 9.
  EXPECT_NE(Out.find("maximum compression"), std::string::npos) << Out;
  // The PNG standard wants pHYs ahead of the image data. A single IDAT is expected because this
  // small page deflates to less than the 10240 bytes of a full chunk.
  EXPECT_EQ(Types(PngChunks(Bytes)), "IHDR pHYs IDAT zTXt zTXt zTXt zTXt zTXt zTXt IEND");
}

TEST(TgtPNGEngine, ColourTypesDecodeToThePageWithOpaquePixelsByDefault) {
  struct TCase { TgtPNGColorType Type; const char* Mode; int IhdrType; };
  const TCase Cases[] = {
      {ctGrayscale, "L", 0}, {ctRGB, "RGB", 2}, {ctRGBA, "RGBA", 6}, {ctGrayAlpha, "LA", 4}};
  // Size, mode, the darkest text pixel, a margin pixel, and whether any
  // pixel is less than opaque.
  const char* Script = R"(
im = Image.open(sys.argv[1]); im.load()
a = im.getchannel('A') if im.mode in ('RGBA', 'LA') else None
print(im.size[0], im.size[1], im.mode, min(im.convert('L').crop((5, 5, 40, 30)).getdata()) < 100,
      im.convert('L').getpixel((110, 55)), 'transparency' in im.info or (a is not None and min(a.getdata()) < 255))
)";
  // Each type is checked twice: by the raw header byte and by what PIL decodes. For ctRGB the
  // script has to print "120 60 RGB True 255 False": the size, the mode, dark ink in the text
  // area, a white margin and no transparency.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mode);
    const std::string Dir = OutDir("colourtype");
    auto E = MakePng(Dir + "t");
    E->SetColorType(C.Type);
    const std::string Bytes = OnePage(*E);
    const auto Chunks = PngChunks(Bytes);
    ASSERT_FALSE(Chunks.empty());
    // The header's data is width (4 bytes), height (4 bytes) and bit depth (1 byte), so the colour
    // type is at index 9.
    EXPECT_EQ(int(Byte(Chunks[0].Data[9])), C.IhdrType);
    EXPECT_EQ(Find(Chunks, "tRNS"), nullptr);
    EXPECT_EQ(Py(Script, Dir + "t1.png"), std::string("120 60 ") + C.Mode + " True 255 False");
  }
}

// Types without an alpha channel carry the transparent colour in a tRNS chunk and leave the pixels
// as they are; types with one carry the alpha in the pixels and have no tRNS, which the PNG
// standard forbids for them.
TEST(TgtPNGEngine, EnabledTransparencyWritesTheColourOrTheAlpha) {
  struct TCase { TgtPNGColorType Type; TColor Trans; Integer Alpha; const char* Trns; const char* Pixel; };
  // A TColor holds red in its lowest byte, so 0x0080FF is red ff, green 80, blue 00, written as
  // 16-bit samples 00ff 0080 0000. For greyscale, pure red becomes the mean of its channels: 255 /
  // 3 = 85, which is 0055. An alpha of 50 percent is 127 in the pixel.
  const TCase Cases[] = {
      {ctRGB, TColor(0xFFFFFF), 0, "00ff00ff00ff", "(255, 255, 255)"},
      {ctRGB, TColor(0x0080FF), 0, "00ff00800000", "(255, 255, 255)"},
      {ctGrayscale, TColor(0x0000FF), 0, "0055", "255"},
      {ctRGBA, TColor(0xFFFFFF), 50, "", "(255, 255, 255, 127)"},
      {ctGrayAlpha, TColor(0xFFFFFF), 100, "", "(255, 255)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Pixel);
    const std::string Dir = OutDir("transparency");
    auto E = MakePng(Dir + "a");
    E->SetColorType(C.Type);
    E->GetTransparency()->SetEnabled(true);
    E->GetTransparency()->SetTransColor(C.Trans);
    E->GetTransparency()->SetImageAlpha(C.Alpha);
    const auto Chunks = PngChunks(OnePage(*E));
    const TPngChunk* T = Find(Chunks, "tRNS");
    // Stays empty when the file has no tRNS chunk, which is what the two cases with an alpha
    // channel expect.
    std::string Hex;
    if (T)
      for (char Ch : T->Data) {
        char B[3];
        // The cast to Byte matters where char is signed: 0x80 would otherwise widen to ffffff80,
        // and the three-byte buffer would keep only its first two digits, "ff".
        std::snprintf(B, sizeof B, "%02x", Byte(Ch));
        Hex += B;
      }
    EXPECT_EQ(Hex, C.Trns);
    EXPECT_EQ(Py("print(Image.open(sys.argv[1]).getpixel((110, 55)))", Dir + "a1.png"), C.Pixel);
  }
}

// The constructor's argument is the mode: with 1 transparency starts off and can be switched, with
// 2 it stays on even after SetEnabled(false).
TEST(TgtPNGTransparency, ImageAlphaIsKeptAsAByteAndEnabledFollowsTheMode) {
  TgtPNGTransparency T(1);
  EXPECT_FALSE(T.GetEnabled());
  EXPECT_EQ(T.GetAlphaByte(), 0);
  T.SetImageAlpha(50);
  // The percentage is stored as a byte and rounded down both ways: 50 * 255 / 100 = 127.5 gives
  // 127, and 127 * 100 / 255 = 49.8 reads back as 49. Code that sets a value and reads it again
  // must not expect the same number.
  EXPECT_EQ(T.GetAlphaByte(), 127);
  EXPECT_EQ(T.GetImageAlpha(), 49);
  T.SetImageAlpha(100);
  EXPECT_EQ(T.GetAlphaByte(), 255);
  T.SetEnabled(true);
  T.SetEnabled(false);
  EXPECT_FALSE(T.GetEnabled());
  TgtPNGTransparency Forced(2);
  Forced.SetEnabled(false);
  EXPECT_TRUE(Forced.GetEnabled());
}

TEST(TgtPNGEngine, PixelDimensionsWriteAPhysChunk) {
  const std::string Dir = OutDir("phys");
  auto E = MakePng(Dir + "p");
  E->GetPixelDimensions()->Enabled = true;
  E->GetPixelDimensions()->XPixelsPerUnit = 3780;
  E->GetPixelDimensions()->YPixelsPerUnit = 3780;
  E->GetPixelDimensions()->UnitSpecifier = usMeter;
  const auto Chunks = PngChunks(OnePage(*E));  // Find points into it
  const TPngChunk* P = Find(Chunks, "pHYs");
  ASSERT_NE(P, nullptr);
  // 3780 is 0x0EC4, written as four big-endian bytes for each axis, then 1 for the metre. The
  // length 9 is given because the data holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(P->Data, std::string("\x00\x00\x0E\xC4\x00\x00\x0E\xC4\x01", 9));
  // PIL turns pixels per metre into dots per inch: 3780 * 0.0254 = 96.012.
  EXPECT_EQ(Py("print(Image.open(sys.argv[1]).info.get('dpi'))", Dir + "p1.png"), "(96.012, 96.012)");
}

TEST(TgtPNGEngine, DocumentInformationGoesIntoTextChunks) {
  const std::string Dir = OutDir("ztxt");
  auto E = MakePng(Dir + "z");
  E->GetDocInfo()->SetTitle(u"A <title> & \u00e9");
  E->GetDocInfo()->SetAuthor(u"Ann");
  E->GetDocInfo()->SetCreator(u"Maker");
  E->GetDocInfo()->SetSubject(u"");
  E->GetDocInfo()->SetKeywords(u"k1 k2");
  OnePage(*E);
  const char* Script = R"(
im = Image.open(sys.argv[1]); im.load()
t = im.text
print(repr(t['Title']), t['Author'], t['Software'], repr(t['Description']), t['Comment'], 'Copyright' in t)
print(list(t.keys()))
)";
  EXPECT_EQ(Py(Script, Dir + "z1.png"),
            "'A <title> & \u00e9' Ann Maker '' k1 k2 True\n"
            "['Title', 'Author', 'Software', 'Copyright', 'Description', 'Comment']");
}

// The pages of a document take over the deflated image data they share
// with the page before. A page that differs from its neighbours in one spot
// is still the file it would be alone, and shows the spot.
TEST(TgtPNGEngine, APageDifferingInOneSpotIsTheFileItWouldBeAlone) {
  const std::string Dir = OutDir("alike");
  auto Sized = [&](const std::string& Name) {
    auto E = MakePng(Dir + Name);
    E->GetPage()->SetWidth(400);
    E->GetPage()->SetHeight(300);
    return E;
  };
  // Draws the common text and then the spot, on page 2 of the long document and on the only page
  // of the lone one, so that the two can be compared byte for byte.
  auto Spotted = [](TgtPNGEngine& E) {
    E.TextOut(5, 5, u"Ink");
    E.TextOut(200, 150, u"#");
  };
  auto E = Sized("s");
  E->BeginDoc();
  E->TextOut(5, 5, u"Ink");
  E->NewPage();
  Spotted(*E);
  E->NewPage();
  E->TextOut(5, 5, u"Ink");
  E->EndDoc();
  auto Alone = Sized("a");
  Alone->BeginDoc();
  Spotted(*Alone);
  Alone->EndDoc();
  EXPECT_EQ(ReadFile(Dir + "s2.png"), ReadFile(Dir + "a1.png"));
  // Page 3 follows the spotted page but repeats page 1, so nothing of the spot may be carried over
  // into it.
  EXPECT_EQ(ReadFile(Dir + "s3.png"), ReadFile(Dir + "s1.png"));
  // Where PIL sees the pages differ: around the spot and nowhere else.
  const char* Script = R"(
from PIL import ImageChops
a = Image.open(sys.argv[1]).convert('RGB'); b = Image.open(sys.argv[2]).convert('RGB')
l, t, r, bo = ImageChops.difference(a, b).getbbox()
print(l >= 200 and t >= 150 and r <= 240 and bo <= 190)
)";
  EXPECT_EQ(Py(Script, Dir + "s1.png", Dir + "s2.png"), "True");
}

// A page that is mostly picture (noise, which does not pack into runs) is
// compared with the page before through its deflated form, a page of white
// through its runs. Whatever the pages before and after, each page's file
// is the one the page makes alone: a picture page repeated, changed in a
// spot, back again and followed by a white page, and a white page first.
TEST(TgtPNGEngine, PicturePagesRepeatedOrChangedAreTheFilesTheyWouldBeAlone) {
  const std::string Dir = OutDir("pictures");
  TBitmap Noise;
  Noise.SetPixelFormat(pf24bit);
  Noise.SetSize(380, 280);
  // A fixed seed makes the same noise on each run. The bytes come from bits 16 to 23 of the
  // generator, since its low bits repeat after short cycles.
  std::uint32_t Seed = 11;
  for (Integer Y = 0; Y < Noise.GetHeight(); ++Y) {
    Byte* Row = static_cast<Byte*>(Noise.ScanLine(Y));
    for (Integer X = 0; X < Noise.GetWidth() * 3; ++X) Row[X] = Byte((Seed = Seed * 1103515245u + 12345u) >> 16);
  }
  using TPage = std::function<void(TgtPNGEngine&)>;
  const TPage Picture = [&](TgtPNGEngine& E) { E.DrawImage(&Noise, 10, 10); };
  const TPage Spotted = [&](TgtPNGEngine& E) {
    E.DrawImage(&Noise, 10, 10);
    // The brush belongs to the engine and outlasts the page. It is put back after the red square
    // so that the pages that follow are drawn with the same brush as when they are drawn alone.
    TBrush Was;
    Was.Assign(E.GetBrush());
    E.GetBrush()->SetColor(clRed);
    E.GetBrush()->SetStyle(bsSolid);
    E.Rectangle(true, 200, 150, 204, 154);
    E.GetBrush()->Assign(&Was);
  };
  const TPage White = [](TgtPNGEngine& E) { E.TextOut(5, 5, u"Ink"); };
  auto Sized = [&](const std::string& Name) {
    auto E = MakePng(Dir + Name);
    E->GetPage()->SetWidth(400);
    E->GetPage()->SetHeight(300);
    return E;
  };
  // A new engine for each call, so there is no page before to take data from. Each call writes the
  // same alone1.png, which is why the bytes are read back at once.
  auto Alone = [&](const TPage& Page) {
    auto E = Sized("alone");
    E->BeginDoc();
    Page(*E);
    E->EndDoc();
    return ReadFile(Dir + "alone1.png");
  };
  // The order covers each change of interest: white to picture, picture to the same picture,
  // picture to spotted, spotted back to picture, and picture to white.
  const std::vector<TPage> Pages = {White, Picture, Picture, Spotted, Picture, White};
  auto E = Sized("s");
  E->BeginDoc();
  for (std::size_t N = 0; N < Pages.size(); ++N) {
    // BeginDoc has already opened the first page; a NewPage ahead of it would shift the file
    // numbers by one.
    if (N > 0) E->NewPage();
    Pages[N](*E);
  }
  E->EndDoc();
  for (std::size_t N = 0; N < Pages.size(); ++N) {
    SCOPED_TRACE(N + 1);
    EXPECT_EQ(ReadFile(Dir + "s" + std::to_string(N + 1) + ".png"), Alone(Pages[N]));
  }
}

TEST(gtPNGWriter, ImageDataSplitsIntoChunksOf10240WithARemainder) {
  struct TCase { std::size_t Size; std::vector<unsigned> Want; };
  // A size that is an exact multiple of 10240, zero included, ends with an empty chunk: 10240
  // bytes give 10240 and 0, while 20481 give 10240, 10240 and 1.
  const TCase Cases[] = {
      {0, {0}}, {100, {100}}, {10240, {10240, 0}}, {20480, {10240, 10240, 0}}, {20481, {10240, 10240, 1}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Size);
    std::vector<Byte> Data(C.Size, 0xAB);
    TMemoryStream S;
    gtWritePNGImageData(&S, Data.data(), Data.size());
    std::string Bytes(static_cast<const char*>(S.Memory()), std::size_t(S.GetSize()));
    std::vector<unsigned> Lengths;
    // Besides its data a chunk has 12 bytes: length, type and CRC of four each. A chunk of 100
    // data bytes thus moves P on by 112.
    for (std::size_t P = 0; P + 12 <= Bytes.size(); P += 12 + BE32(Bytes, P)) {
      EXPECT_EQ(Bytes.substr(P + 4, 4), "IDAT");
      const unsigned Len = BE32(Bytes, P);
      // The CRC covers the type and the data but not the length field, hence Len + 4 bytes from P
      // + 4.
      EXPECT_EQ(BE32(Bytes, P + 8 + Len), unsigned(crc32(0, reinterpret_cast<const Bytef*>(Bytes.data() + P + 4), Len + 4)));
      Lengths.push_back(Len);
    }
    EXPECT_EQ(Lengths, C.Want);
  }
}

TEST(TPngImageDataWriter, RowsHandedInPiecesMakeTheChunksOfTheWholeCompressedStream) {
  // Random bytes do not compress: the one size that deflates to exactly two
  // chunks shows the empty last chunk.
  std::vector<Byte> Noise(30000);
  unsigned Seed = 12345;
  for (auto& B : Noise) B = Byte((Seed = Seed * 1103515245u + 12345u) >> 16);
  std::size_t Exact = 0;
  // Deflated noise comes out slightly larger than it went in, so the length that gives 20480 bytes
  // is looked for just below that size. If none is found, the assertion stops the test, as the
  // exact case would then check nothing.
  for (std::size_t N = 20300; N < 20480 && !Exact; ++N)
    if (gtDeflate(Noise.data(), N)->GetSize() == 20480) Exact = N;
  ASSERT_NE(Exact, 0u);
  std::vector<Byte> Page(600 * 3 + 1, 0xFF);  // a white row
  for (int Row = 1; Row < 300; ++Row) Page.insert(Page.end(), Page.begin(), Page.begin() + 600 * 3 + 1);
  struct TCase { const Byte* Data; std::size_t Size; const char* Why; };
  const TCase Cases[] = {{nullptr, 0, "nothing"},
                         {Noise.data(), 100, "one short chunk"},
                         {Noise.data(), Exact, "an exact multiple"},
                         {Noise.data(), Noise.size(), "full chunks and a remainder"},
                         {Page.data(), Page.size(), "a white page"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    TMemoryStream Whole;
    auto Z = gtDeflate(C.Data, C.Size);
    gtWritePNGImageData(&Whole, static_cast<const Byte*>(Z->Memory()), std::size_t(Z->GetSize()));
    // Byte by byte, a row of the white page at a time (600 * 3 + 1 = 1801), and in pieces larger
    // than all of the noise. For the empty case the loop never calls Write, so Finish alone has to
    // produce the stream.
    for (std::size_t Piece : {std::size_t(1), std::size_t(1801), std::size_t(65536)}) {
      SCOPED_TRACE(Piece);
      TMemoryStream Streamed;
      TPngImageDataWriter W(&Streamed);
      for (std::size_t P = 0; P < C.Size; P += Piece) W.Write(C.Data + P, std::min(Piece, C.Size - P));
      W.Finish();
      // The sizes must agree before memcmp, which reads Whole's size from both buffers.
      ASSERT_EQ(Streamed.GetSize(), Whole.GetSize());
      EXPECT_EQ(std::memcmp(Streamed.Memory(), Whole.Memory(), std::size_t(Whole.GetSize())), 0);
    }
  }
  TMemoryStream S;
  TPngImageDataWriter W(&S);
  W.Finish();
  // Finish closes the stream for good: even one more byte is refused with an exception.
  EXPECT_THROW(W.Write(Page.data(), 1), EStreamError);
}

TEST(gtPNGWriter, CrcMatchesZlibs) {
  // The run of 0xff bytes covers values that turn negative in a signed char; the empty sample
  // covers a length of zero.
  const std::string Samples[] = {"", "IEND", "The quick brown fox", std::string(1000, '\xff')};
  for (const auto& S : Samples)
    EXPECT_EQ(PngCrc(reinterpret_cast<const Byte*>(S.data()), S.size()),
              DWORD(crc32(0, reinterpret_cast<const Bytef*>(S.data()), uInt(S.size()))));
}

// A chunk laid out as its type and data goes out framed: the length given,
// the bytes, their CRC; the buffer is read from its start and left there.
TEST(TgtPNGEngine, WriteChunkFramesTheBufferWithItsCrc) {
  struct TCase { const char* Bytes; std::size_t Size; const char* Framed; };
  // The size is given beside the bytes because the second sample has a zero byte inside. The
  // length field leaves out the four type bytes: 7 - 4 = 3 for "A", the zero byte and "b".
  const TCase Cases[] = {
      {"IEND", 4, "00000000" "49454e44" "ae426082"},
      {"tEXtA\0b", 7, "00000003" "74455874" "410062" "e404e4db"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Bytes);
    TgtExtMemStream Chunk;
    Chunk.WriteString(AnsiString(C.Bytes, C.Size));  // the position now at its end
    TMemoryStream Out;
    TgtPNGEngine::WriteChunk(&Out, DWORD(C.Size - 4), Chunk);
    std::string Hex;
    for (Int64 I = 0; I < Out.GetSize(); ++I) {
      char B[3];
      std::snprintf(B, sizeof B, "%02x", static_cast<const Byte*>(Out.Memory())[I]);
      Hex += B;
    }
    EXPECT_EQ(Hex, C.Framed);
    EXPECT_EQ(Chunk.GetPosition(), 0);
  }
}

TEST(gtPNGWriter, SideImagePngIsTransparentOnlyWhenAsked) {
  TBitmap B;
  B.SetSize(4, 3);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect(0, 0, 4, 3));
  B.Canvas()->SetPixel(1, 1, clRed);
  const std::string Dir = OutDir("sidepng");
  struct TCase { std::optional<TColor> Trans; const char* Want; };
  // With white as the transparent colour the white pixel keeps its colour and only its alpha falls
  // to 0; the red one stays opaque. Without a colour both are opaque.
  const TCase Cases[] = {{std::nullopt, "(255, 255, 255, 255) (255, 0, 0, 255)"},
                         {clWhite, "(255, 255, 255, 0) (255, 0, 0, 255)"}};
  for (const auto& C : Cases) {
    auto S = SaveBitmapAsPNG(&B, C.Trans);
    S->SaveToFile(Dir + "s.png");
    EXPECT_EQ(Py("im = Image.open(sys.argv[1]).convert('RGBA'); print(im.getpixel((0, 0)), im.getpixel((1, 1)))",
                 Dir + "s.png"),
              C.Want);
  }
}
