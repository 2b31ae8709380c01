#include "platform/gdi/Dib.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/Wmf.h"
#include "EmfTestPage.h"
#include "EmfTestUtil.h"

#include <gtest/gtest.h>
#include "support/DibInfoBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr int PageW = 240, PageH = 170;

// The frame of a PageW x PageH pixel page on the screen reference, in .01 mm.
TRect PageFrame() { return ScreenFrame(PageW, PageH); }

HENHMETAFILE RecordPage() {
  const TRect Frame = PageFrame();
  HDC Dc = CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
  DrawTestPage(Dc);
  return CloseEnhMetaFile(Dc);
}

std::vector<Byte> BytesOf(HENHMETAFILE Mf) {
  std::vector<Byte> B(GetEnhMetaFileBits(Mf, 0, nullptr));
  GetEnhMetaFileBits(Mf, UINT(B.size()), B.data());
  return B;
}


// The builder's records as a picture of 10 x 10 pixels, its bytes changed
// by Patch once written, played on T (10 x 10): what the player answers.
bool PlayTenByTen(TEmfBuilder& B, const std::function<void(std::vector<Byte>&)>& Patch, TRasterTarget& T) {
  TEmrHeader H = TestHeader();
  H.Frame = {0, 0, 264, 264};  // 10 x 10 pixels
  std::vector<Byte> Bytes = B.Finish(H);
  if (Patch) Patch(Bytes);
  HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(Bytes.size()), Bytes.data());
  EXPECT_NE(Mf, nullptr);
  if (!Mf) return false;
  const bool Played = PlayEnhMetaFile(T.Dc, Mf, nullptr);
  DeleteEnhMetaFile(Mf);
  return Played;
}
}  // namespace

TEST(PlayEnhMetaFile, RecordedPageLooksLikeThePageDrawnDirectly) {
  TRasterTarget Direct(PageW, PageH), Played(PageW, PageH);
  DrawTestPage(Direct.Dc);
  HENHMETAFILE Mf = RecordPage();
  ASSERT_NE(Mf, nullptr);
  const TRect Target(0, 0, PageW, PageH);
  EXPECT_TRUE(PlayEnhMetaFile(Played.Dc, Mf, &Target));
  // Anti-aliased text edges and rounding of the frame may differ slightly.
  EXPECT_LT(DifferentPixels(Direct, Played), PageW * PageH / 500);
  // Spot checks of what the page holds.
  EXPECT_EQ(Played.Pixel(40, 30), RGB(0, 0, 220)) << "rectangle filled blue";
  EXPECT_EQ(Played.Pixel(11, 160), Direct.Pixel(11, 160)) << "blitted bitmap";
  EXPECT_EQ(Played.Pixel(220, 125), RGB(255, 255, 255)) << "clipped half of the ellipse stays away";
  EXPECT_EQ(Played.Pixel(190, 125), RGB(0, 0, 220));
  DeleteEnhMetaFile(Mf);
}

TEST(PlayEnhMetaFile, ScalesTheFrameIntoTheTargetRectangle) {
  HENHMETAFILE Mf = RecordPage();
  TRasterTarget Half(PageW, PageH);
  const TRect Target(10, 20, 10 + PageW / 2, 20 + PageH / 2);
  EXPECT_TRUE(PlayEnhMetaFile(Half.Dc, Mf, &Target));
  // The blue rectangle (10..70, 10..50) lands at (15..45, 25..45).
  EXPECT_EQ(Half.Pixel(30, 35), RGB(0, 0, 220));
  EXPECT_EQ(Half.Pixel(20, 48), RGB(255, 255, 255)) << "nothing where it was drawn unscaled";
  EXPECT_EQ(Half.Pixel(5, 5), RGB(255, 255, 255)) << "nothing outside the target";
  // The target's own state is back as it was.
  EXPECT_EQ(GetMapMode(Half.Dc), MM_TEXT);
  EXPECT_EQ(GetGraphicsMode(Half.Dc), GM_COMPATIBLE);
  DeleteEnhMetaFile(Mf);
}

TEST(PlayEnhMetaFile, OntoARecordingDcRecordsThePictureAgain) {
  HENHMETAFILE Mf = RecordPage();
  const TRect Frame = PageFrame();
  HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
  const TRect Target(0, 0, PageW, PageH);
  EXPECT_TRUE(PlayEnhMetaFile(Rec, Mf, &Target));
  HENHMETAFILE Again = CloseEnhMetaFile(Rec);
  ASSERT_NE(Again, nullptr);
  TRasterTarget A(PageW, PageH), B(PageW, PageH);
  PlayEnhMetaFile(A.Dc, Mf, &Target);
  PlayEnhMetaFile(B.Dc, Again, &Target);
  EXPECT_LT(DifferentPixels(A, B), PageW * PageH / 100);
  // The copy holds the same drawing records.
  auto Count = [](const std::vector<Byte>& Bytes, DWORD Type) {
    int N = 0;
    EmfForEachRecord(Bytes, [&](const TEmfRecord& R) { return N += R.Type() == Type, true; });
    return N;
  };
  for (DWORD T : {DWORD(EMR_RECTANGLE), DWORD(EMR_ELLIPSE), DWORD(EMR_EXTTEXTOUTW), DWORD(EMR_POLYGON16)})
    EXPECT_EQ(Count(BytesOf(Again), T), Count(BytesOf(Mf), T)) << EmfRecordName(T);
  // Bitmaps come back as the DIB records the player draws them with.
  EXPECT_EQ(Count(BytesOf(Again), EMR_BITBLT) + Count(BytesOf(Again), EMR_STRETCHDIBITS),
            Count(BytesOf(Mf), EMR_BITBLT) + Count(BytesOf(Mf), EMR_STRETCHBLT));
  DeleteEnhMetaFile(Mf);
  DeleteEnhMetaFile(Again);
}

TEST(PlayEnhMetaFile, MetafileMappingAndWorldTransformArePlayed) {
  // Drawn in MM_ANISOTROPIC at 1:2 and shifted by a world transform.
  HDC Dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 200, 200, nullptr);
  SetViewportExtEx(Dc, 100, 100, nullptr);
  SetGraphicsMode(Dc, GM_ADVANCED);
  XFORM Shift{1, 0, 0, 1, 20, 0};
  SetWorldTransform(Dc, &Shift);
  SelectObject(Dc, GetStockObject(BLACK_BRUSH));
  Rectangle(Dc, 0, 0, 40, 40);  // device 10..30, 0..20
  HENHMETAFILE Mf = CloseEnhMetaFile(Dc);
  TRasterTarget T(60, 60);
  EXPECT_TRUE(PlayEnhMetaFile(T.Dc, Mf, nullptr));
  EXPECT_EQ(T.Pixel(15, 10), RGB(0, 0, 0));
  EXPECT_EQ(T.Pixel(5, 10), RGB(255, 255, 255));
  EXPECT_EQ(T.Pixel(35, 10), RGB(255, 255, 255));
  DeleteEnhMetaFile(Mf);
}

TEST(PlayEnhMetaFile, RoundTripThroughWmfKeepsTheDrawing) {
  HENHMETAFILE Mf = RecordPage();
  UINT N = GetWinMetaFileBits(Mf, 0, nullptr, MM_ANISOTROPIC, nullptr);
  std::vector<Byte> W(N);
  GetWinMetaFileBits(Mf, N, W.data(), MM_ANISOTROPIC, nullptr);
  HENHMETAFILE Back = SetWinMetaFileBits(N, W.data(), nullptr, nullptr);
  ASSERT_NE(Back, nullptr);
  TRasterTarget A(PageW, PageH), B(PageW, PageH);
  const TRect Target(0, 0, PageW, PageH);
  PlayEnhMetaFile(A.Dc, Mf, &Target);
  EXPECT_TRUE(PlayEnhMetaFile(B.Dc, Back, &Target));
  // WMF keeps whole pixels and 8-bit text; shapes and bitmaps come back.
  EXPECT_LT(DifferentPixels(A, B), PageW * PageH / 50);
  EXPECT_EQ(B.Pixel(40, 30), RGB(0, 0, 220));
  DeleteEnhMetaFile(Mf);
  DeleteEnhMetaFile(Back);
}

TEST(PlayEnhMetaFile, BadRecordsAreSkippedAndTheRestPlays) {
  // Object indexes outside the table, zero extents, a division by zero in
  // the scaling records, a restore without a save: each alone is dropped.
  TEmfBuilder B;
  B.Add(TEmrCreateBrushIndirect{70000, 0, RGB(255, 0, 0), 0});
  B.Add(TEmrDword{EMR_SELECTOBJECT, 70000});
  B.Add(TEmrDword{EMR_SELECTOBJECT, ENHMETA_STOCK_OBJECT | 999});
  B.Add(TEmrDword{EMR_DELETEOBJECT, 5});
  B.Add(TEmrDword{EMR_SETMAPMODE, 8});
  B.Add(TEmrPointL{EMR_SETWINDOWEXTEX, {0, 0}});
  B.Add(TEmrScaleExt{EMR_SCALEVIEWPORTEXTEX, 1, 0, 1, 0});
  B.Add(TEmrDword{EMR_RESTOREDC, DWORD(-3)});
  B.Add(TEmrDword{EMR_RESTOREDC, 7});
  TEmrPolyPoly Lying{EMR_POLYPOLYGON16, {}, {2}, {{0, 0}, {1, 1}}};
  B.Add(Lying);
  B.Add(TEmrDword{EMR_SELECTOBJECT, ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
  B.Add(TEmrRectL{EMR_RECTANGLE, {2, 2, 8, 8}});
  TRasterTarget T(10, 10);
  // The poly-polygon lies about its counts.
  EXPECT_TRUE(PlayTenByTen(B, [](std::vector<Byte>& Bytes) {
    EmfForEachRecord(Bytes, [&](const TEmfRecord& R) {
      if (R.Type() == EMR_POLYPOLYGON16) EmfPutDword(const_cast<Byte*>(R.Data()) + 32, 0x7FFFFFFF);
      return true;
    });
  }, T));
  EXPECT_EQ(T.Pixel(5, 5), RGB(0, 0, 0)) << "the rectangle after the bad records still plays";
}

// Regions of many rectangles (a ring has two a row) come back from their
// records whole: filled, framed and as the clip.
TEST(PlayEnhMetaFile, RegionRecordsOfManyRectanglesPlayAsDrawn) {
  HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 220));
  HBRUSH Red = CreateSolidBrush(RGB(220, 0, 0));
  struct TCase {
    const char* Why;
    std::function<void(HDC, HRGN)> Draw;
  };
  const TCase Cases[] = {
      {"filled", [&](HDC Dc, HRGN R) { FillRgn(Dc, R, Blue); }},
      {"framed", [&](HDC Dc, HRGN R) { FrameRgn(Dc, R, Red, 3, 2); }},
      {"inverted", [&](HDC Dc, HRGN R) { InvertRgn(Dc, R); }},
      {"the clip",
       [&](HDC Dc, HRGN R) {
         SelectClipRgn(Dc, R);
         const TRect All(0, 0, PageW, PageH);
         FillRect(Dc, &All, Blue);
       }},
  };
  HRGN Ring = CreateEllipticRgn(10, 5, 230, 165);
  HRGN Hole = CreateEllipticRgn(40, 30, 200, 140);
  CombineRgn(Ring, Ring, Hole, RGN_DIFF);
  ASSERT_GT(GetRegionData(Ring, 0, nullptr), sizeof(RGNDATAHEADER) + 200 * sizeof(RECT));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TRasterTarget Direct(PageW, PageH), Played(PageW, PageH);
    C.Draw(Direct.Dc, Ring);
    const TRect Frame = PageFrame();
    HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
    C.Draw(Rec, Ring);
    HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
    ASSERT_NE(Mf, nullptr);
    const TRect Target(0, 0, PageW, PageH);
    EXPECT_TRUE(PlayEnhMetaFile(Played.Dc, Mf, &Target));
    EXPECT_EQ(DifferentPixels(Direct, Played, 0), 0);
    DeleteEnhMetaFile(Mf);
  }
  DeleteObject(Hole);
  DeleteObject(Ring);
  DeleteObject(Blue);
  DeleteObject(Red);
}

TEST(PlayEnhMetaFile, ZeroSizedFrameRefusesToScale) {
  TEmfBuilder B;
  B.Add(TEmrRectL{EMR_RECTANGLE, {0, 0, 5, 5}});
  TEmrHeader H = TestHeader();
  H.Frame = {10, 10, 10, 10};
  std::vector<Byte> Bytes = B.Finish(H);
  HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(Bytes.size()), Bytes.data());
  TRasterTarget T(10, 10);
  const TRect Target(0, 0, 10, 10);
  EXPECT_FALSE(PlayEnhMetaFile(T.Dc, Mf, &Target));
  EXPECT_EQ(GetGraphicsMode(T.Dc), GM_COMPATIBLE);
  DeleteEnhMetaFile(Mf);
}

TEST(PlayEnhMetaFile, CorruptedPagesNeverCrashThePlayer) {
  HENHMETAFILE Mf = RecordPage();
  const std::vector<Byte> Good = BytesOf(Mf);
  DeleteEnhMetaFile(Mf);
  const std::size_t HeaderSize = EmfGetDword(Good.data() + 4);
  TRasterTarget T(PageW, PageH);
  for (int I = 0; I <= 19; ++I) GetStockObject(I);  // stock fonts are made on first use
  const std::size_t Objects = GdiObjectCount();
  for (unsigned Seed = 1; Seed <= 300; ++Seed) {
    std::mt19937 Rng(Seed);
    std::vector<Byte> B = Good;
    for (int I = 0; I < 1 + int(Rng() % 6); ++I) {
      std::size_t At = (HeaderSize + Rng() % (B.size() - HeaderSize)) & ~std::size_t(3);
      if (At + 4 > B.size()) continue;
      const DWORD Values[] = {DWORD(Rng()), 0, 0xFFFFFFFF, 0x7FFFFFFF, DWORD(Rng() % 64), DWORD(0x80000000u | (Rng() % 32))};
      EmfPutDword(B.data() + At, Values[Rng() % 6]);
    }
    HENHMETAFILE H = SetEnhMetaFileBits(UINT(B.size()), B.data());
    if (!H) continue;
    const TRect Target(0, 0, PageW, PageH);
    PlayEnhMetaFile(T.Dc, H, &Target);
    DeleteEnhMetaFile(H);
  }
  EXPECT_EQ(GdiObjectCount(), Objects) << "every object a playback created is freed";
}

namespace {

// The info block of a Width x Height DIB (a 40-byte header, then Colours
// entries of which entry 1 is red).
std::vector<Byte> DibHeader(Integer Width, Integer Height, WORD BitCount, DWORD Compression = BI_RGB,
                            DWORD SizeImage = 0, DWORD Colours = 0) {
  std::vector<DWORD> Table(Colours, 0);
  if (Colours > 1) Table[1] = 0x00FF0000;  // blue, green, red = 0, 0, 255
  return sxtest::DibInfoBlock(Width, Height, BitCount, Compression, Table, Colours, SizeImage);
}

// Red pixels of a 24-bit DIB two pixels wide: Rows rows of eight bytes.
std::vector<Byte> RedRows(int Rows) {
  std::vector<Byte> B(std::size_t(8) * Rows, 0);
  for (int Y = 0; Y < Rows; ++Y) B[8 * Y + 2] = B[8 * Y + 5] = 0xFF;
  return B;
}

TEmrStretchDIBits StretchRecord(std::vector<Byte> Bmi, std::vector<Byte> Bits) {
  TEmrStretchDIBits X;
  X.Bounds = {0, 0, 1, 1};
  X.cxSrc = X.cySrc = X.cxDest = X.cyDest = 2;
  X.Rop = SRCCOPY;
  X.Bmi = std::move(Bmi);
  X.Bits = std::move(Bits);
  return X;
}

TEmrSetDIBitsToDevice SetBitsRecord(DWORD Scans, std::vector<Byte> Bits) {
  TEmrSetDIBitsToDevice X;
  X.Bounds = {0, 0, 1, 1};
  X.cxSrc = X.cySrc = 2;
  X.Scans = Scans;
  X.Bmi = DibHeader(2, 2, 24);
  X.Bits = std::move(Bits);
  return X;
}

TEmrBitBlt StretchBltRecord(std::vector<Byte> Bits) {
  TEmrBitBlt X;
  X.Type = EMR_STRETCHBLT;
  X.Bounds = {0, 0, 1, 1};
  X.cxDest = X.cyDest = X.cxSrc = X.cySrc = 2;
  X.Rop = SRCCOPY;
  X.Bmi = DibHeader(2, 2, 24);
  X.Bits = std::move(Bits);
  return X;
}

// Sets the DWORD at Offset of the metafile's first record of Type.
void PatchRecord(std::vector<Byte>& Bytes, DWORD Type, std::size_t Offset, DWORD Value) {
  EmfForEachRecord(Bytes, [&](const TEmfRecord& R) {
    if (R.Type() != Type) return true;
    EmfPutDword(const_cast<Byte*>(R.Data()) + Offset, Value);
    return false;
  });
}

// The fields of a STRETCHDIBITS record: type, size, bounds (16), six
// coordinates (24), then offBmi, cbBmi, offBits, cbBits.
constexpr std::size_t StretchOffBmi = 48, StretchCbBmi = 52, StretchOffBits = 56, StretchCbBits = 60;

}  // namespace

// Each record's bitmap declares more than the record holds, in one of the
// places a header states a size (or places its source where no sum with
// it fits an int); the player draws none of them, reads no
// byte outside the record (the sanitized build checks), and plays on. The
// first rows are well-formed records that do draw.
TEST(PlayEnhMetaFile, DibRecordsDeclaringMoreThanTheyHoldAreSkipped) {
  // RLE8 rows of two pixels of colour 1, end of line, twice, end of bitmap.
  const std::vector<Byte> Rle = {2, 1, 0, 0, 2, 1, 0, 0, 0, 1};
  struct TCase {
    const char* Name;
    std::function<void(TEmfBuilder&)> Add;
    std::function<void(std::vector<Byte>&)> Patch;
    bool Draws;
  };
  const std::vector<TCase> Cases = {
      {"stretch whole", [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(2))); }, {}, true},
      {"set bits whole", [](TEmfBuilder& B) { B.Add(SetBitsRecord(2, RedRows(2))); }, {}, true},
      {"run-length whole",
       [&](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 8, BI_RLE8, DWORD(Rle.size()), 2), Rle)); },
       {}, true},
      {"stretch-blt whole", [](TEmfBuilder& B) { B.Add(StretchBltRecord(RedRows(2))); }, {}, true},
      // More scan lines than the bits hold, the rows the header gives fitting.
      {"set bits scans past the rows", [](TEmfBuilder& B) { B.Add(SetBitsRecord(20, RedRows(2))); }, {}, false},
      {"set bits rows cut", [](TEmfBuilder& B) { B.Add(SetBitsRecord(2, RedRows(1))); }, {}, false},
      {"stretch rows cut", [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(1))); }, {}, false},
      {"stretch-blt rows cut", [](TEmfBuilder& B) { B.Add(StretchBltRecord(RedRows(1))); }, {}, false},
      {"height times stride past the bits",
       [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(1 << 20, 256, 32), RedRows(2))); }, {}, false},
      {"run-length size past the bits",
       [&](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 8, BI_RLE8, 4096, 2), Rle)); }, {}, false},
      {"header larger than its block",
       [](TEmfBuilder& B) {
         std::vector<Byte> Bmi = DibHeader(2, 2, 24);
         EmfPutDword(Bmi.data(), 124);
         B.Add(StretchRecord(Bmi, RedRows(2)));
       },
       {}, false},
      {"colour table past its block",
       [](TEmfBuilder& B) {
         std::vector<Byte> Bmi = DibHeader(2, 2, 8, BI_RGB, 0, 4);
         EmfPutDword(Bmi.data() + 32, 256);  // biClrUsed
         B.Add(StretchRecord(Bmi, RedRows(2)));
       },
       {}, false},
      {"bits offset past the record",
       [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(2))); },
       [](std::vector<Byte>& Bytes) { PatchRecord(Bytes, EMR_STRETCHDIBITS, StretchOffBits, 0x7FFFFFF0); }, false},
      {"bits size past the record",
       [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(2))); },
       [](std::vector<Byte>& Bytes) { PatchRecord(Bytes, EMR_STRETCHDIBITS, StretchCbBits, 0xFFFFFFF0); }, false},
      {"info size past the record",
       [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(2))); },
       [](std::vector<Byte>& Bytes) { PatchRecord(Bytes, EMR_STRETCHDIBITS, StretchCbBmi, 0x10000); }, false},
      {"source at the far end of the range",
       [](TEmfBuilder& B) {
         TEmrStretchDIBits X = StretchRecord(DibHeader(2, 2, 24), RedRows(2));
         X.ySrc = INT32_MIN + 2;
         B.Add(X);
       },
       {}, false},
      {"info offset past the record",
       [](TEmfBuilder& B) { B.Add(StretchRecord(DibHeader(2, 2, 24), RedRows(2))); },
       [](std::vector<Byte>& Bytes) { PatchRecord(Bytes, EMR_STRETCHDIBITS, StretchOffBmi, 0xFFFFFFFC); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEmfBuilder B;
    C.Add(B);
    B.Add(TEmrDword{EMR_SELECTOBJECT, ENHMETA_STOCK_OBJECT | 4});  // BLACK_BRUSH
    B.Add(TEmrRectL{EMR_RECTANGLE, {6, 6, 9, 9}});
    TRasterTarget T(10, 10);
    PlayTenByTen(B, C.Patch, T);
    EXPECT_EQ(T.Pixel(1, 1), C.Draws ? RGB(255, 0, 0) : RGB(255, 255, 255));
    EXPECT_EQ(T.Pixel(7, 7), RGB(0, 0, 0)) << "the rectangle after the bitmap still plays";
  }
}
