/*
 * Checks the three report pools for brushes, fonts and background bitmaps. Each test fills a pool,
 * shows that an equal entry gets the handle or index already there, and compares indexes, which
 * follow the order of adding. The font and bitmap tests also write a pool to a memory stream and
 * read it into a second pool.
 */
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSPools.h"

namespace {

class PoolsTest : public rptest::ReportTest {};

std::unique_ptr<TBitmap> Solid(TColor C, int W = 4, int H = 4) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(TRect{0, 0, W, H});
  return B;
}

TEST_F(PoolsTest, BrushesAreSharedByColourValue) {
  TdxPSReportBrushPool P;
  HBRUSH Window = P.GetBrush(clWindow);
  // clWindow is a system colour index and ColorToRGB turns it into a plain RGB value, so both
  // calls must reach the same brush although the two TColor values differ.
  EXPECT_EQ(P.GetBrush(TColor(ColorToRGB(clWindow))), Window);
  EXPECT_EQ(P.Count(), 1);
  EXPECT_NE(P.GetBrush(clRed), Window);
  EXPECT_EQ(P.IndexOf(clRed), 1);
  EXPECT_EQ(P.IndexOf(clBlue), -1);
  LOGBRUSH Lb{};
  ASSERT_GT(GetObjectA(Window, sizeof Lb, &Lb), 0);
  EXPECT_EQ(Lb.lbColor, ColorToRGB(clWindow));
  P.Clear();
  EXPECT_EQ(P.Count(), 0);
}

TEST_F(PoolsTest, FontsAreSharedByValueAndScaled) {
  TdxPSReportFontPool P;
  TFont A;
  A.SetName("Arial");
  A.SetSize(10);
  TFont B;
  B.Assign(&A);
  B.SetCharset(238);  // not compared
  EXPECT_EQ(P.Add(&A), 0);
  EXPECT_EQ(P.Add(&B), 0);
  B.SetColor(clRed);
  EXPECT_EQ(P.Add(&B), 1) << "fonts that differ in colour only";
  TFont C;
  C.Assign(&A);
  C.SetName("arial");
  EXPECT_EQ(P.Add(&C), 2) << "names are compared case-sensitively";
  EXPECT_EQ(P.Count(), 3);
  P.Scale(4800);
  EXPECT_EQ(P.Fonts(0)->GetSize(), 10) << "no scaling without the lock";
  P.Locked = true;
  P.Scale(4800);
  // 10 points at 4800 units per inch is 10 * 4800 / 72 = 666.67, rounded to 667; a negative height
  // means character height without internal leading.
  EXPECT_EQ(P.Fonts(0)->GetHeight(), -667);
  EXPECT_EQ(P.Items(0)->GetOriginalSize(), 10);
}

TEST_F(PoolsTest, BitmapPoolOwnsWhatItHoldsAndWhatItReads) {
  TdxPSBackgroundBitmapPool P;
  EXPECT_EQ(P.Items(-1), nullptr);
  EXPECT_EQ(P.Add(Solid(clRed).release()), 0);
  // An equal bitmap gives the pooled one's index and is freed by the pool
  // (the sanitizer run shows nothing leaks).
  EXPECT_EQ(P.Add(Solid(clRed).release()), 0);
  // AddCopy leaves ownership with the caller, so this bitmap stays in its unique_ptr, whereas Add
  // above is given a released pointer.
  auto Mine = Solid(clBlue);
  EXPECT_EQ(P.AddCopy(Mine.get()), 1);
  EXPECT_NE(P.Items(1), Mine.get());
  EXPECT_EQ(P.Count(), 2);

  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    P.WriteData(&W);
  }
  // The same list twice: the second bitmaps equal the first ones.
  TMemoryStream Twice;
  Twice.WriteBuffer(S.Memory(), Integer(S.GetSize()));
  Twice.WriteBuffer(S.Memory(), Integer(S.GetSize()));
  Twice.SetPosition(0);
  TdxPSBackgroundBitmapPool Back;
  {
    TdxPSDataReader R(&Twice);
    Back.ReadData(&R);
    Back.ReadData(&R);
  }
  // Reading adds to this pool instead of clearing it, so two reads of red and blue still give two
  // entries only because equal bitmaps are merged.
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_EQ(GetPixel(Back.Items(1)->Canvas()->GetHandle(), 1, 1), RGB(0, 0, 255));

  // A bitmap that fails to read is freed and the error passes on.
  const Byte Bad[] = {1, 2, 3, 'x', 'y', 0, 0};
  TMemoryStream B;
  B.WriteBuffer(Bad, sizeof Bad);
  B.SetPosition(0);
  TdxPSDataReader R(&B);
  EXPECT_THROW(Back.ReadData(&R), EInvalidGraphic);
  EXPECT_EQ(Back.Count(), 2);
}

TEST_F(PoolsTest, FontPoolRoundTripsWithUnscaledSizes) {
  TdxPSReportFontPool P;
  TFont A, B;
  A.SetName("Arial");
  A.SetSize(10);
  B.SetName("Courier New");
  B.SetSize(14);
  B.SetStyle(TFontStyles{fsItalic});
  P.Add(&A);
  P.Add(&B);
  P.Locked = true;
  P.Scale(4800);
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    P.WriteData(&W);
  }
  // Writing leaves the position at the end, so the stream must be rewound before it is read.
  S.SetPosition(0);
  TdxPSReportFontPool Back;
  Back.Add(&B);  // reading clears the pool first
  TdxPSDataReader R(&S);
  Back.ReadData(&R);
  ASSERT_EQ(Back.Count(), 2);
  // Had the earlier Courier New entry survived, it would sit at index 0 here.
  EXPECT_EQ(Back.Fonts(0)->GetName(), "Arial");
  EXPECT_EQ(Back.Fonts(0)->GetSize(), 10);
  EXPECT_EQ(Back.Fonts(1)->GetSize(), 14);
  EXPECT_EQ(Back.Fonts(1)->GetStyle(), TFontStyles{fsItalic});
}

}  // namespace
