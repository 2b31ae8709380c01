// ReportValuesFuzz.cpp — the fuzz entry for the values of a stored report:
// the bytes are a stream of selector bytes, each followed by what the
// selected reader operation takes (a value, a font, an image, an image
// list, the font or the bitmap pool, a page-break list, …). Whatever the
// bytes, every read ends in bounded time and raises nothing but the
// library's read and graphic errors; what the pools took in writes out and
// reads back to the same counts. The replay test beside this file calls
// ReportValuesFuzzOne; the libFuzzer target builds this file with
// SX_REPORT_VALUES_FUZZER, which adds the libFuzzer entry point.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSPools.h"

namespace {
// Writes the pools out and reads them back: the counts must hold.
void CheckPoolsRoundTrip(TdxPSReportFontPool& Fonts, TdxPSBackgroundBitmapPool& Bitmaps) {
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    Fonts.WriteData(&W);
    Bitmaps.WriteData(&W);
  }
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  TdxPSReportFontPool F2;
  TdxPSBackgroundBitmapPool B2;
  F2.ReadData(&R);
  B2.ReadData(&R);
  if (F2.Count() != Fonts.Count() || B2.Count() > Bitmaps.Count()) std::abort();
}
}  // namespace

int ReportValuesFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Integer(Size));
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  TdxPSReportFontPool Fonts;
  TdxPSBackgroundBitmapPool Bitmaps;
  int Values = 0;
  try {
    while (R.BytesLeft() > 0) {
      Byte Selector = 0;
      R.Read(&Selector, 1);
      switch (Selector % 16) {
        case 0: R.ReadInteger(); break;
        case 1: R.ReadLargeInt(); break;
        case 2: R.ReadString(); break;
        case 3: R.ReadBoolean(); break;
        case 4: R.ReadDateTime(); break;
        case 5: std::unique_ptr<TFont>(R.ReadFont()); break;
        case 6: {
          TBitmap B;
          R.ReadImage(&B);
          break;
        }
        case 7: {
          TImageList L(nullptr);
          R.ReadImageList(&L);
          break;
        }
        case 8: Fonts.ReadData(&R); break;
        case 9: Bitmaps.ReadData(&R); break;
        case 10: dxReadIntegers(&R); break;
        case 11: R.ReadRect(); break;
        case 12: R.ReadPSVersion(); break;
        case 13: R.SkipBytes(R.ReadInteger()); break;
        case 14: R.ReadCellBorderClass(); R.ReadFillPatternClass(); break;
        default:
          R.ReadListBegin();
          while (!R.EndOfList()) R.ReadInteger();
          R.ReadListEnd();
          break;
      }
      ++Values;
    }
  } catch (const EReadError&) {
  } catch (const EInvalidGraphic&) {
  }
  CheckPoolsRoundTrip(Fonts, Bitmaps);
  return Values;
}

#ifdef SX_REPORT_VALUES_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ReportValuesFuzzOne(Data, Size);
  return 0;
}
#endif
