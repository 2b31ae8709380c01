/*
 * Keeps a picture as compressed bytes, as a bitmap or as both, with FBitmapIsSource telling which
 * of the two is the original. Loading checks and stores the bytes, and Bitmap() decodes them when
 * pixels are first wanted, then keeps the result. Assigning a TBitmap makes the pixels the
 * original and empties the bytes, which Compress fills again when the picture is saved. Changing
 * the scale, grey or pixel format setting drops decoded pixels so that the next Bitmap() call
 * rebuilds them.
 */
#include "platform/gdi/JpegImage.h"

#include <algorithm>
#include <utility>
#include "platform/gdi/BitmapRows.h"
#include "platform/gdi/GraphicsBitmaps_p.h"
#include "platform/gdi/JpegCodec.h"

namespace {
// Rounds up exactly as Reduce does, so the size reported before decoding matches the bitmap made
// later: 101 at jsQuarter gives (101 + 3) / 4 = 26. It relies on the order of the TJPEGScale
// values, 0 to 3 for divisors 1 to 8.
Integer Scaled(Integer Size, TJPEGScale Scale) {
  const Integer D = 1 << int(Scale);
  return (Size + D - 1) / D;
}

// Box average of D x D blocks, so a reduced picture keeps its tones. Taken
// by value: a picture at full scale passes through without a copy.
TDib Reduce(TDib Src, Integer D) {
  if (D <= 1) return Src;
  const Integer W = Src.Width(), H = Src.Height(), NW = (W + D - 1) / D, NH = (H + D - 1) / D;
  const std::vector<std::uint32_t> Px = DibToBgra32(Src);
  std::vector<std::uint32_t> Out(std::size_t(NW) * NH);
  for (Integer Y = 0; Y < NH; ++Y)
    for (Integer X = 0; X < NW; ++X) {
      // N counts the pixels really inside the picture, since blocks at the right and bottom edges
      // may be cut short. With W = 5 and D = 2 the third column averages source column 4 alone.
      // Rounding NW and NH up still leaves at least one pixel in each block, so N is not zero.
      unsigned R = 0, G = 0, B = 0, N = 0;
      for (Integer Yy = Y * D; Yy < std::min(H, Y * D + D); ++Yy)
        for (Integer Xx = X * D; Xx < std::min(W, X * D + D); ++Xx) {
          const std::uint32_t P = Px[std::size_t(Yy) * W + Xx];
          R += (P >> 16) & 0xFF;
          G += (P >> 8) & 0xFF;
          B += P & 0xFF;
          ++N;
        }
      Out[std::size_t(Y) * NW + X] = ((R / N) << 16) | ((G / N) << 8) | (B / N);
    }
  return DibFromBgra32(Out.data(), NW, NH, 24);
}

TDib ToGray(const TDib& Src) {
  std::vector<std::uint32_t> Px = DibToBgra32(Src);
  std::vector<RGBQUAD> Pal(256);
  for (int I = 0; I < 256; ++I) Pal[I] = RGBQUAD{Byte(I), Byte(I), Byte(I), 0};
  for (auto& P : Px) {
    // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) /
    // 1000 = 76, and white stays at 255, within the palette.
    const unsigned Y = (((P >> 16) & 0xFF) * 299 + ((P >> 8) & 0xFF) * 587 + (P & 0xFF) * 114 + 500) / 1000;
    P = (Y << 16) | (Y << 8) | Y;
  }
  return DibFromBgra32(Px.data(), Src.Width(), Src.Height(), 8, TDibOrientation::BottomUp, Pal);
}
}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const { return FData.empty() && (!FBitmap || FBitmap->Empty()); }

Integer TJPEGImage::GetWidth() const {
  if (FBitmapIsSource && FBitmap) return FBitmap->GetWidth();
  return Scaled(FDataWidth, FScale);
}

Integer TJPEGImage::GetHeight() const {
  if (FBitmapIsSource && FBitmap) return FBitmap->GetHeight();
  return Scaled(FDataHeight, FScale);
}

void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) { FQuality = std::clamp(Value, 1, 100); }

// Assigned pixels are kept because they may be the sole copy; decoded ones can be made again from
// FData.
void TJPEGImage::FreeBitmap() {
  if (!FBitmapIsSource) FBitmap.reset();
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  FreeBitmap();
  Changed(this);
}

void TJPEGImage::Compress() {
  // Without pixels the existing bytes stay as they are.
  if (!FBitmap || FBitmap->Empty()) return;
  TJpegCompressOptions O;
  O.Quality = FQuality;
  O.Progressive = ProgressiveEncoding;
  O.Grayscale = FGrayscale;
  TBitmapRows Rows(*FBitmap);
  FData = JpegCompress(FBitmap->GetWidth(), FBitmap->GetHeight(), [&](Integer Y) { return Rows.Row(Y); }, O);
  FDataWidth = FBitmap->GetWidth();
  FDataHeight = FBitmap->GetHeight();
}

TBitmap* TJPEGImage::Bitmap() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    if (!FData.empty()) {
      // Decodes at full size first, then averages; jsEighth has the value 3, so the divisor is 1
      // << 3 = 8.
      TDib D = Reduce(JpegDecompress(FData), Integer(1) << int(FScale));
      if (FGrayscale && D.BitCount() != 8) D = ToGray(D);
      FBitmap->LoadFromDib(std::move(D));
      if (FPixelFormat == jf8Bit && FBitmap->GetPixelFormat() != pf8bit) FBitmap->SetPixelFormat(pf8bit);
    }
  }
  return FBitmap.get();
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(B);
    // Replaced only once the copy is complete, so Source may even be this object's own Bitmap().
    FBitmap = std::move(Copy);
    FBitmapIsSource = true;
    FData.clear();
    FDataWidth = FDataHeight = 0;
    Changed(this);
    return;
  }
  if (auto* J = dynamic_cast<TJPEGImage*>(Source)) {
    // Going on would reset FBitmap before its pixels were copied.
    if (J == this) return;
    FData = J->FData;
    FDataWidth = J->FDataWidth;
    FDataHeight = J->FDataHeight;
    FQuality = J->FQuality;
    ProgressiveEncoding = J->ProgressiveEncoding;
    FGrayscale = J->FGrayscale;
    Performance = J->Performance;
    FScale = J->FScale;
    FPixelFormat = J->FPixelFormat;
    // A decoded bitmap is not copied, as Bitmap() can rebuild it from FData; assigned pixels are.
    FBitmap.reset();
    FBitmapIsSource = J->FBitmapIsSource;
    if (J->FBitmapIsSource && J->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(J->FBitmap.get());
    }
    Changed(this);
    return;
  }
  if (!Source) {
    FData.clear();
    FBitmap.reset();
    FBitmapIsSource = false;
    FDataWidth = FDataHeight = 0;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    B->Assign(Bitmap());
    return;
  }
  inherited::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  const Int64 Size = Stream->GetSize() - Stream->GetPosition();
  // The 1 GiB limit also keeps the size within Integer for the read below.
  if (Size <= 0 || Size > (Int64(1) << 30)) throw EInvalidGraphic("JPEG error #42");
  std::vector<Byte> Data(static_cast<std::size_t>(Size));
  Stream->ReadBuffer(Data.data(), Integer(Size));
  // Decoding now both checks the data and learns the size.
  const TDib D = JpegDecompress(Data);
  // Stored after decoding has succeeded, so data that fails to decode leaves the previous picture
  // in place.
  FData = std::move(Data);
  FDataWidth = D.Width();
  FDataHeight = D.Height();
  FBitmap.reset();
  FBitmapIsSource = false;
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  if (FBitmapIsSource && FData.empty()) Compress();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

void TJPEGImage::ReadData(TStream* Stream) {
  const DWORD Size = Stream->ReadU32();
  const AnsiString Data = Stream->ReadBytes(Integer(Size));
  // LoadFromStream takes everything up to the end of its stream, so the counted bytes get a stream
  // of their own and whatever follows them is left unread.
  TMemoryStream M;
  M.WriteBuffer(Data.data(), Integer(Data.size()));
  M.SetPosition(0);
  LoadFromStream(&M);
}

void TJPEGImage::WriteData(TStream* Stream) {
  // Must come before the length is written, since it decides FData's size.
  if (FBitmapIsSource && FData.empty()) Compress();
  Stream->WriteU32(DWORD(FData.size()));
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Integer(FData.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) { ACanvas->StretchDraw(Rect, Bitmap()); }
