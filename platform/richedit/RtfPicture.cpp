// RtfPicture.cpp — \pict groups into document pictures. Every kind is
// checked before it is kept, so layout never meets bytes that do not decode
// as their kind claims (PNG and JPEG by signature, and by header where their
// size is read from it: their codecs check the rest when drawing). A
// picture whose data does not read is kept as unreadable, so the pages name
// it where it stands.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/gdi/Dib.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/PictureHeader.h"
#include "platform/gdi/PngCodec.h"
#include "platform/gdi/Wmf.h"
#include "platform/richedit/RtfReader_p.h"
#include "platform/rtl/Exceptions.h"

namespace RtfInternal {

namespace {

Integer Clamp(Int64 V, Int64 Lo, Int64 Hi) { return Integer(std::clamp(V, Lo, Hi)); }

bool StartsWith(const std::vector<Byte>& D, std::initializer_list<Byte> Sig) {
  return D.size() >= Sig.size() && std::equal(Sig.begin(), Sig.end(), D.begin());
}

// A device-dependent bitmap (\wbitmap): rows of WidthBytes bytes, top row
// first, no palette. Monochrome bitmaps are black on white; other depths
// take the default palette of their depth. Without \picw its rows' bytes
// give its width, without \pich the data's length its height.
std::vector<Byte> DeviceBitmapToDib(const TRtfPictureData& P) {
  const Integer Bits = P.BitsPixel * std::max<Integer>(P.Planes, 1);
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32)
    throw EInvalidGraphic("Unsupported device bitmap depth");
  const Integer Width = P.Width > 0 ? P.Width : Integer(Int64(P.WidthBytes) * 8 / Bits);
  const Int64 RowBytes = (Int64(Width) * Bits + 7) / 8;
  const Int64 Stride = P.WidthBytes > 0 ? P.WidthBytes : ((RowBytes + 1) / 2) * 2;
  const Integer Height = P.Height > 0 || Stride <= 0
                             ? P.Height
                             : Integer(std::min<Int64>(Int64(P.Data.size()) / Stride, std::numeric_limits<Integer>::max()));
  CheckDibSize(Width, Height, Bits);
  if (Stride < RowBytes || Stride * Height > Int64(P.Data.size()))
    throw EInvalidGraphic("Device bitmap data too short");
  TDib Dib = MakeDib(Width, Height, Bits, TDibOrientation::TopDown);
  for (Integer Y = 0; Y < Height; ++Y)
    std::memcpy(Dib.ScanLine(Y), P.Data.data() + Y * Stride, size_t(RowBytes));
  return DibToPacked(Dib);
}

std::vector<Byte> NormalizeDib(const std::vector<Byte>& Data) {
  const Byte* D = Data.data();
  size_t N = Data.size();
  if (N >= 14 && D[0] == 'B' && D[1] == 'M') {  // a file header some writers leave in
    D += 14;
    N -= 14;
  }
  return DibToPacked(DibFromPacked(D, N));
}

// A resolution outside these is taken as none stated: a picture of one dot
// an inch, or of a million, is a writer's slip rather than a size.
constexpr double LeastDpi = 10, MostDpi = 20000;
constexpr double ScreenDpi = 96;  // where the data states no resolution
constexpr double MetresPerInch = 0.0254;
constexpr double HundredthsMmPerInch = 2540;

// Dots at PerInch in twips, within the range the size words have.
Integer DotsToTwips(Int64 Dots, double PerInch) {
  if (!(PerInch >= LeastDpi && PerInch <= MostDpi)) PerInch = ScreenDpi;
  return Integer(std::clamp(std::round(double(Dots) * 1440 / PerInch), 1.0, double(1 << 24)));
}

TSize HeaderTwips(const TPictureHeader& H) {
  return {DotsToTwips(H.Width, H.XDpi), DotsToTwips(H.Height, H.YDpi)};
}

// The size the picture's own data states, in twips: a bitmap's pixels at
// its resolution, a metafile's frame. Raises when the data gives none.
TSize StatedSize(const TRichPicture& R) {
  switch (R.Kind) {
    case TRichPictureKind::Png: return HeaderTwips(ReadPngHeader(R.Data.data(), R.Data.size()));
    case TRichPictureKind::Jpeg: return HeaderTwips(ReadJpegHeader(R.Data.data(), R.Data.size()));
    case TRichPictureKind::Dib: {
      const BITMAPINFOHEADER H = ParseDibInfo(R.Data.data(), R.Data.size()).Dib.Header;
      return {DotsToTwips(H.biWidth, H.biXPelsPerMeter * MetresPerInch),
              DotsToTwips(std::abs(Int64(H.biHeight)), H.biYPelsPerMeter * MetresPerInch)};
    }
    case TRichPictureKind::Emf: {
      const TRect F = EmfReadHeader(R.Data).Frame;  // inclusive
      const Int64 W = Int64(F.Right) - F.Left + 1, H = Int64(F.Bottom) - F.Top + 1;
      if (W <= 0 || H <= 0) throw EInvalidGraphic("Enhanced metafile: its frame is empty");
      return {DotsToTwips(W, HundredthsMmPerInch), DotsToTwips(H, HundredthsMmPerInch)};
    }
  }
  return {};
}

// A side the RTF gives no size takes the one the data states.
void SizeUnsizedSides(TRichPicture& R) {
  const bool NoWidth = R.GoalWidth <= 0 && R.Width <= 0, NoHeight = R.GoalHeight <= 0 && R.Height <= 0;
  if (!NoWidth && !NoHeight) return;
  const TSize S = StatedSize(R);
  if (NoWidth) R.GoalWidth = S.cx;
  if (NoHeight) R.GoalHeight = S.cy;
}

void RequireSignature(bool Present, const char* Kind) {
  if (!Present) throw EInvalidGraphic(AnsiString(Kind) + " image: no " + Kind + " signature");
}

TRichPicture UnreadablePicture(TRichPictureKind Kind, AnsiString Why) {
  TRichPicture R;
  R.Kind = Kind;
  R.Unreadable = std::move(Why);
  return R;
}

TRichPictureKind KindOf(TRtfPictureData::TSource Source) {
  switch (Source) {
    case TRtfPictureData::TSource::Png: return TRichPictureKind::Png;
    case TRtfPictureData::TSource::Jpeg: return TRichPictureKind::Jpeg;
    case TRtfPictureData::TSource::Dib:
    case TRtfPictureData::TSource::DeviceBitmap: return TRichPictureKind::Dib;
    default: return TRichPictureKind::Emf;  // WMF is kept as EMF
  }
}

}  // namespace

void TRtfPictureData::Word(TRtfWord W, bool HasParam, Int64 Param) {
  switch (W) {
    case TRtfWord::wmetafile:
      Source = TSource::Wmf;
      MetafileMapMode = HasParam ? Clamp(Param, 1, 8) : 8;
      break;
    case TRtfWord::emfblip: Source = TSource::Emf; break;
    case TRtfWord::pngblip: Source = TSource::Png; break;
    case TRtfWord::jpegblip: Source = TSource::Jpeg; break;
    case TRtfWord::dibitmap: Source = TSource::Dib; break;
    case TRtfWord::wbitmap: Source = TSource::DeviceBitmap; break;
    case TRtfWord::macpict:
    case TRtfWord::pmmetafile: Source = TSource::Unsupported; break;
    case TRtfWord::picw: Width = Clamp(Param, 0, 1 << 24); break;
    case TRtfWord::pich: Height = Clamp(Param, 0, 1 << 24); break;
    case TRtfWord::picwgoal: GoalWidth = Clamp(Param, 0, 1 << 24); break;
    case TRtfWord::pichgoal: GoalHeight = Clamp(Param, 0, 1 << 24); break;
    case TRtfWord::picscalex: ScaleX = Clamp(Param, 1, 10000); break;
    case TRtfWord::picscaley: ScaleY = Clamp(Param, 1, 10000); break;
    case TRtfWord::wbmbitspixel: BitsPixel = Clamp(Param, 1, 32); break;
    case TRtfWord::wbmplanes: Planes = Clamp(Param, 1, 4); break;
    case TRtfWord::wbmwidthbytes: WidthBytes = Clamp(Param, 0, 1 << 24); break;
    default:
      break;
  }
}

std::optional<TRichPicture> DecodeRtfPicture(const TRtfPictureData& P) {
  TRichPicture R;
  R.Kind = KindOf(P.Source);
  R.Width = P.Width;
  R.Height = P.Height;
  R.GoalWidth = P.GoalWidth;
  R.GoalHeight = P.GoalHeight;
  R.ScaleX = P.ScaleX;
  R.ScaleY = P.ScaleY;
  try {
    switch (P.Source) {
      case TRtfPictureData::TSource::Png:
        RequireSignature(IsPngData(P.Data.data(), P.Data.size()), "PNG");
        R.Data = P.Data;
        break;
      case TRtfPictureData::TSource::Jpeg:
        RequireSignature(StartsWith(P.Data, {0xFF, 0xD8}), "JPEG");
        R.Data = P.Data;
        break;
      case TRtfPictureData::TSource::Emf:
        EmfValidate(P.Data);
        R.Data = P.Data;
        break;
      case TRtfPictureData::TSource::Wmf: {
        // The picture's extent in 0.01 mm: from the goal size, else \picw/\pich.
        METAFILEPICT Pict;
        Pict.mm = P.MetafileMapMode;
        Pict.xExt = P.GoalWidth > 0 ? Integer(Int64(P.GoalWidth) * 2540 / 1440) : P.Width;
        Pict.yExt = P.GoalHeight > 0 ? Integer(Int64(P.GoalHeight) * 2540 / 1440) : P.Height;
        R.Data = WmfToEmf(P.Data, &Pict, TMetafileReference());
        EmfValidate(R.Data);
        break;
      }
      case TRtfPictureData::TSource::Dib:
        R.Data = NormalizeDib(P.Data);
        break;
      case TRtfPictureData::TSource::DeviceBitmap:
        R.Data = DeviceBitmapToDib(P);
        break;
      default:  // none given, or a kind not read
        return {};
    }
    SizeUnsizedSides(R);
  } catch (const Exception& E) {
    return UnreadablePicture(R.Kind, E.Message());
  } catch (const std::bad_alloc&) {
    return UnreadablePicture(R.Kind, "it is too large to hold");
  }
  return R;
}

}  // namespace RtfInternal
