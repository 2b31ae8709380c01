#include "export/image/JpegEngine.h"
#include <algorithm>
#include <vector>
#include "platform/gdi/BitmapRows.h"
#include "platform/gdi/JpegCodec.h"

const char* const SJPEGDescription = "JPEG File Interchange Format";

TgtJPEGEngine::TgtJPEGEngine(TComponent* AOwner) : TgtCustomGraphicsEngine(AOwner) {
  SetFileExtension("jpg");
  SetFileDescription(SJPEGDescription);
  SetMonochrome(false);
  SetPixelFormat(pf24bit);
}

void TgtJPEGEngine::SetQuality(TJPEGQualityRange Value) { FQuality = std::clamp(Value, 1, 100); }

void TgtJPEGEngine::EndPage() {
  TgtCustomGraphicsEngine::EndPage();
  TBitmap& Bmp = PageToBitmap(GetMonochrome() ? pf1bit : GetPixelFormat());
  // What a TJPEGImage assigned the page would write, compressed from the
  // page's own rows: neither a copy of the page nor its pixels at 32 bits
  // are held beside it, and the file is made whole (in pieces) before any
  // of it is written.
  TJpegCompressOptions O;
  O.Quality = FQuality;
  O.Progressive = FProgressiveEncoding;
  TBitmapRows Rows(Bmp);
  const TJpegPieces File =
      JpegCompressPieces(Bmp.GetWidth(), Bmp.GetHeight(), [&](Integer Y) { return Rows.Row(Y); }, O);
  SavePage([&](TStream* S) {
    for (const auto& Piece : File) S->WriteBuffer(Piece.data(), Integer(Piece.size()));
  });
}

