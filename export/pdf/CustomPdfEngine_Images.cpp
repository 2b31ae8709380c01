// Image XObjects: one per distinct rendering of an image-list entry.
#include <array>
#include <cmath>
#include "export/pdf/CustomPdfEngine.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"

namespace {
// Rows from the top, red-green-blue, no row padding.
std::string BitmapToRGB(TBitmap* Bitmap) {
  // Copy is filled only when the source is not 24-bit, so the Empty test below picks the source
  // itself in the plain case and the caller's bitmap is never converted in place.
  TBitmap Copy;
  if (Bitmap->GetPixelFormat() != pf24bit) {
    Copy.Assign(Bitmap);
    Copy.SetPixelFormat(pf24bit);
  }
  const TDib Dib = (Copy.Empty() ? Bitmap : &Copy)->SaveToDib();
  const Integer W = Dib.Width(), H = Dib.Height();
  // Output rows are packed while DIB rows are padded to four bytes: a 5 x 2 picture gives 30 bytes
  // here, though each of its scan lines takes 16. The product is formed in size_t, not Integer.
  std::string Out(std::size_t(W) * 3 * std::size_t(H), '\0');
  char* To = Out.data();
  for (Integer Y = 0; Y < H; ++Y) {
    const Byte* Row = Dib.ScanLine(Y);
    for (Integer X = 0; X < W; ++X, To += 3) {
      // A 24-bit DIB stores blue, green, red, and DeviceRGB wants red first, hence the swapped
      // offsets.
      To[0] = char(Row[3 * X + 2]);
      To[1] = char(Row[3 * X + 1]);
      To[2] = char(Row[3 * X]);
    }
  }
  return Out;
}

// Rewinds first, so the result is the whole stream wherever its position stood; an empty stream
// gives an empty string without a read.
std::string StreamBytes(TStream* S) {
  std::string Out(std::size_t(S->GetSize()), '\0');
  S->SetPosition(0);
  if (!Out.empty()) S->ReadBuffer(Out.data(), Integer(Out.size()));
  return Out;
}

}  // namespace

// A variant serves an item when it was rendered from the same settings and
// its size fits the way the item places the picture (gw x gh is the
// graphic's own pixel size).
bool TgtPDFImageSettings::SameImage(TgtImageItem* Item, double GraphicWidth, double GraphicHeight) const {
  const TgtImageSettings& S = Item->ImageSettings;
  if (GetOutputImageFormat() != S.GetOutputImageFormat() || ImagePixelFormat != S.ImagePixelFormat ||
      SourceDPI != S.SourceDPI || ActualSize != S.ActualSize)
    return false;
  // Quality matters only between JPEGs; the formats are already known to be equal here.
  if (S.GetOutputImageFormat() == ifJPEG && JPEGQuality != S.JPEGQuality) return false;
  const bool SameItemSize = ItemWidth == Item->Width && ItemHeight == Item->Height;
  const bool GraphicIsOwnSize = GraphicWidth == ItemWidth && GraphicHeight == ItemHeight;
  if (Stretch != S.Stretch) {
    if (!Stretch) return GraphicWidth == ItemWidth || GraphicHeight == ItemHeight;
    return GraphicWidth == Item->Width || GraphicHeight == Item->Height;
  }
  // Both stretched: the item's size need not match, because PlaceImage scales the object to each
  // item's own width and height.
  if (Stretch) return true;
  if (Center != S.Center) {
    if (!(SameItemSize && GraphicIsOwnSize)) return false;
  } else if (Center) {
    if (!GraphicIsOwnSize) {
      if (!SameItemSize) return false;
    } else if (GraphicWidth > Item->Width || GraphicHeight > Item->Height) {
      return false;
    }
  }
  // With neither side stretched, the sizes must agree exactly: a variant made for a 100 x 50 item
  // does not serve a 120 x 60 one, centred or not.
  return SameItemSize;
}

// Data must already be encoded the way Format says, since the filter, bit depth and colour space
// are derived from Format alone. The object goes to the FDeferred buffer, not straight to the
// output.
void TgtCustomPDFEngine::WriteImageObject(Integer N, const AnsiString& Name, Integer W, Integer H,
                                          TgtOutputImageFormat Format, std::string Data) {
  const bool Fax = Format == ifCCITT3 || Format == ifCCITT4;
  // Encryption comes before the dictionary is built because it may change the size, and /Length
  // must count the bytes as stored.
  EncryptStream(Data, N);
  AnsiString Dict = ObjectHeader(N) + "\r\n<< /Type/XObject/Subtype/Image/Name/Img" + Name + "/Width " +
                    std::to_string(W) + "/Height " + std::to_string(H) + "/BitsPerComponent " + (Fax ? "1" : "8") +
                    FilterEntry(Format);
  // Fax data carries no usable size of its own for the reader, so the decoder is told the row
  // width and count; /K tells one-dimensional coding (0) from two-dimensional Group 4 (-1).
  if (Fax)
    Dict += AnsiString("/ColorSpace/DeviceGray /DecodeParms [<</K ") + (Format == ifCCITT3 ? "0" : "-1") +
            " /Columns " + std::to_string(W) + " /Rows " + std::to_string(H) + " >>]";
  else Dict += "/ColorSpace/DeviceRGB";
  Dict += "/Length " + std::to_string(Data.size()) + ">>\r\nstream\r\n";
  // Taken before anything is appended, so it marks the object header. The offset counts from the
  // start of FDeferred, not of the file: with 500 bytes buffered, the entry is (500, N).
  FDeferredOffsets.emplace_back(Int64(FDeferred.size()), N);
  FDeferred += Dict;
  FDeferred += Data;
  FDeferred += "\r\nendstream\r\nendobj\r\n";
}

// Looks for a variant that SameImage accepts, renders and writes a new one if there is none, and
// in both cases ends by drawing it by name through PlaceImage.
void TgtCustomPDFEngine::EncodeImageItem(TgtImageItem* Item) {
  if (!Item || !(GetItemsToRender() & (1 << irImage))) return;
  TGraphic* G = GetImage(Item->ImageIndex);
  if (!G || G->Empty() || Item->ImageIndex < 0) return;
  const std::size_t P = std::size_t(Item->ImageIndex);
  if (FImageVariants.size() <= P) FImageVariants.resize(P + 1);
  // The reference is taken after the resize, which may move the lists. Slots skipped by the growth
  // stay empty.
  auto& List = FImageVariants[P];
  AnsiString Name;
  for (auto& V : List)
    if (V->SameImage(Item, G->GetWidth(), G->GetHeight())) {
      Name = V->Name;
      break;
    }
  // An empty name can only mean that no variant matched, as every stored name holds at least an
  // underscore.
  if (Name.empty()) {
    TgtOutputImageFormat Format = Item->ImageSettings.GetOutputImageFormat();
    std::unique_ptr<TBitmap> Bmp;
    std::string Data;
    if (Format == ifCCITT3 || Format == ifCCITT4) {
      // Set on the item's own settings, so it is in force when the item is rendered and still
      // there when the variant takes the settings over below.
      Item->ImageSettings.ImagePixelFormat = pf1bit;
      Bmp = ImageItemToBitmap(Item);
      if (auto S = EncodeCCITT(Bmp.get(), Format)) Data = StreamBytes(S.get());
      else Format = ifBMP;   // no encoder: written as a colour image
    } else {
      Bmp = ImageItemToBitmap(Item);
    }
    // Leaves before an object number is taken, so no number is left without an object; neither
    // picture nor frame is drawn.
    if (Bmp->Empty()) return;
    // A picture wider or taller than a JPEG file can be is kept as Flate RGB.
    if (Format == ifJPEG && JpegHoldsSize(Bmp->GetWidth(), Bmp->GetHeight()))
      Data = StreamBytes(BitmapToJPEGStream(Bmp.get(), Item->ImageSettings.JPEGQuality).get());
    else if (Format != ifCCITT3 && Format != ifCCITT4) {
      // Also reached by an oversized JPEG and by fax without an encoder; resetting Format keeps
      // the filter entry in step with the Flate data.
      Format = ifBMP;
      Data = CompressData(BitmapToRGB(Bmp.get()));
    }
    auto V = std::make_unique<TgtPDFImageSettings>();
    V->Assign(&Item->ImageSettings);
    V->ObjectNumber = NextObjectNumber();
    V->ItemWidth = Item->Width;
    V->ItemHeight = Item->Height;
    V->DisplayWidth = Item->DisplayRect.Right - Item->DisplayRect.Left;
    V->DisplayHeight = Item->DisplayRect.Bottom - Item->DisplayRect.Top;
    // Index and variant separated, so no two entries can share a name.
    V->Name = std::to_string(P) + "_" + std::to_string(List.size());
    // Copied because V is moved into the list before PlaceImage needs the name. For image 3 the
    // first variant is 3_0 and the next 3_1, as the list grows only after the naming.
    Name = V->Name;
    // The size given is the bitmap's, which the data must match; the item's size enters only in
    // PlaceImage.
    WriteImageObject(V->ObjectNumber, Name, Bmp->GetWidth(), Bmp->GetHeight(), Format, std::move(Data));
    List.push_back(std::move(V));
  }
  PlaceImage(Name, Item);
}

// The stream's bytes go out unchanged as JPEG data, with the size the item states. No earlier
// variant is looked for: each call writes an object of its own.
void TgtCustomPDFEngine::EncodeImageStreamItem(TgtImageStream* Item) {
  if (!Item || !(GetItemsToRender() & (1 << irImage)) || Item->ImageIndex < 0) return;
  const std::size_t P = std::size_t(Item->ImageIndex);
  if (FImageVariants.size() <= P) FImageVariants.resize(P + 1);
  auto& List = FImageVariants[P];
  auto V = std::make_unique<TgtPDFImageSettings>();
  V->Assign(&Item->ImageSettings);
  V->ObjectNumber = NextObjectNumber();
  V->Name = std::to_string(P) + "_" + std::to_string(List.size());
  const AnsiString Name = V->Name;
  WriteImageObject(V->ObjectNumber, Name, Item->ImageWidth, Item->ImageHeight, ifJPEG, StreamBytes(&Item->Stream));
  // Storing the variant also moves the count on, which keeps the next name for this image
  // different.
  List.push_back(std::move(V));
  PlaceImage(Name, Item);
}

void TgtCustomPDFEngine::PlaceImage(const AnsiString& Name, TgtImageItem* Item) {
  // The frame goes first, so that the picture is painted over its background fill.
  if (Item->ImageSettings.DrawFrame) {
    DrawImageFrame(Item);
    FContent += "\r\n";
  }
  const double P = gtScreenPPI();
  // A zero side counts as one pixel, since a zero scale would make the matrix singular.
  const double Wpx = Item->Width == 0 ? 1 : Item->Width, Hpx = Item->Height == 0 ? 1 : Item->Height;
  // An image fills the unit square, so these are its scale factors. At 0.75 points per pixel and
  // an input resolution equal to the screen's, 200 pixels give 150 points.
  const double W = Wpx * FPointsPerPixel * GetInputXRes() / P, H = Hpx * FPointsPerPixel * GetInputYRes() / P;
  const Integer A = Item->ImageSettings.RotationAngle % 360;
  if (A == 0) {
    FContent += "\r\nq\r\n" + FormatNumber(W) + " 0 0 " + FormatNumber(H) + " " + FormatNumber(ToPDFX(Item->X)) + " " +
                FormatNumber(ToPDFY(Item->Y + Hpx)) + " cm\r\n/Img" + Name + " Do\r\nQ";
    return;
  }
  const double R = A * M_PI / 180, C = std::cos(R), S = std::sin(R);
  // The bottom-left corner turned about the display rectangle's top-left.
  const double OX = Item->DisplayRect.Left, OY = Item->DisplayRect.Top;
  // Example: with the display corner and the item both at (100, 100), a height of 50 and an angle
  // of 90, DX is 0 and DY is 50, so the corner lands at (150, 100): the turn is counter-clockwise.
  const double DX = Item->X - OX, DY = Item->Y + Hpx - OY;
  const double CX = OX + DX * C + DY * S, CY = OY - DX * S + DY * C;
  // The matrix written last acts first: the unit square is scaled, then turned, then moved.
  // Scaling after the turn would skew the picture.
  FContent += "\r\nq 1 0 0 1 " + FormatNumber(ToPDFX(CX)) + " " + FormatNumber(ToPDFY(CY)) + " cm\r" + FormatNumber(C) +
              " " + FormatNumber(S) + " " + FormatNumber(-S) + " " + FormatNumber(C) + " 0 0 cm\r" + FormatNumber(W) +
              " 0 0 " + FormatNumber(H) + " 0 0 cm\r /Img" + Name + " Do\r\nQ";
}

// The display rectangle's corners, turned with the picture about its
// top-left corner, in the order top-left, top-right, bottom-right, bottom-left.
std::array<TgtDoublePoint, 4> TgtCustomPDFEngine::FrameCorners(TgtImageItem* Item) const {
  const TgtDoubleRect& D = Item->DisplayRect;
  const double R = (Item->ImageSettings.RotationAngle % 360) * M_PI / 180, C = std::cos(R), S = std::sin(R);
  // The same rotation as in PlaceImage; the two must change together or the frame parts from the
  // picture.
  auto Turn = [&](double X, double Y) {
    const double DX = X - D.Left, DY = Y - D.Top;
    return TgtDoublePoint{ToPDFX(D.Left + DX * C + DY * S), ToPDFY(D.Top - DX * S + DY * C)};
  };
  return {Turn(D.Left, D.Top), Turn(D.Right, D.Top), Turn(D.Right, D.Bottom), Turn(D.Left, D.Bottom)};
}

void TgtCustomPDFEngine::DrawImageFrame(TgtImageItem* Item) {
  const auto Corners = FrameCorners(Item);
  auto P = [](const TgtDoublePoint& Pt) { return FormatNumber(Pt.X) + " " + FormatNumber(Pt.Y); };
  const AnsiString Path = P(Corners[0]) + " m " + P(Corners[1]) + " l " + P(Corners[2]) + " l " + P(Corners[3]) +
                          " l " + P(Corners[0]) + " l";
  TBrush* Brush = &Item->Brush;
  if (BrushPaints(Brush)) {
    const AnsiString Pattern = PatternName(Brush->GetStyle());
    if (Pattern.empty()) FContent += "\r\nq\r\n" + ColorText(Brush->GetColor()) + " rg\r\n" + Path + "\r\nf\r\nQ";
    else
      FContent += "\r\nq\r\n/CSP cs " + ColorText(Brush->GetColor()) + " /" + Pattern + " scn\r\nn\r\n" + Path +
                  "\r\nf\r\nQ";
  }
  TPen* Pen = &Item->Pen;
  const TgtFrame& F = Item->Frame;
  // Only the outline depends on these tests; the fill above needs no more than a painting brush.
  if (!Item->ImageSettings.DrawFrame || !PenPaints(Pen) || !(F.Left || F.Top || F.Right || F.Bottom)) return;
  AnsiString Ops = "\r\nq\r\n" + DashPattern(Pen) + FormatNumber(Pen->GetWidth() * FPointsPerPixel) + " w\r" +
                   ColorText(Pen->GetColor()) + " RG";
  // With all four sides the path is closed and its corners are joined; otherwise each side is a
  // separate line.
  if (F.Left && F.Top && F.Right && F.Bottom) {
    FContent += Ops + " " + Path + " s Q";
    return;
  }
  auto Side = [&](const TgtDoublePoint& A, const TgtDoublePoint& B) { Ops.append(1, ' ').append(P(A)).append(" m ").append(P(B)).append(" l"); };
  if (F.Top) Side(Corners[0], Corners[1]);
  if (F.Right) Side(Corners[1], Corners[2]);
  if (F.Bottom) Side(Corners[2], Corners[3]);
  if (F.Left) Side(Corners[3], Corners[0]);
  FContent += Ops + "\r\nS\r\nQ";
}

void TgtCustomPDFEngine::WriteBackgroundImage() {
  TPicture* Pic = GetBackgroundImage();
  TGraphic* G = Pic ? Pic->GetGraphic() : nullptr;
  if (!G || G->Empty()) return;
  TBitmap Bmp;
  Bmp.SetPixelFormat(pf24bit);
  Bmp.SetSize(G->GetWidth(), G->GetHeight());
  Bmp.Canvas()->Draw(0, 0, G);
  // The background's own filter always matches its data: JPEG stays DCT,
  // anything else (the fax formats included) is Flate RGB.
  const bool Jpeg = GetImageSettings()->GetOutputImageFormat() == ifJPEG;
  std::string Data = Jpeg ? StreamBytes(BitmapToJPEGStream(&Bmp, GetImageSettings()->JPEGQuality).get())
                          : CompressData(BitmapToRGB(&Bmp));
  FBackgroundImageNumber = NextObjectNumber();
  // The name 0 cannot clash with a variant's, which has an underscore.
  WriteImageObject(FBackgroundImageNumber, "0", Bmp.GetWidth(), Bmp.GetHeight(), Jpeg ? ifJPEG : ifBMP, std::move(Data));
}

void TgtCustomPDFEngine::AddThumbnail(Integer PageNo, Integer ImageIndex, Byte ImageKind, TPixelFormat PixelFormat,
                                      Integer JPEGQuality) {
  if (!IsDocumentOpen() || PageNo < 1) return;
  TgtPDFThumbnailItem& R = FThumbnailRequests[PageNo];
  // A second request for a page replaces the first entirely.
  R = TgtPDFThumbnailItem();
  R.ImageIndex = ImageIndex;
  R.ImageKind = ImageKind == 1 ? 1 : 0;
  R.PixelFormat = Byte(PixelFormat);
  R.JPEGQuality = JPEGQuality;
}

// Gives the current page's thumbnail object number, or 0 for none. The number is only reserved
// here; WriteThumbnails writes the object later, and pages with equal requests share it.
Integer TgtCustomPDFEngine::PageThumbnail() {
  const auto Request = FThumbnailRequests.find(GetPageNo());
  if (Request == FThumbnailRequests.end()) return 0;
  TGraphic* G = GetImage(Request->second.ImageIndex);
  if (!G || G->Empty()) return 0;
  auto& Written = FThumbnails[Request->second.ImageIndex];
  for (const auto& T : Written)
    if (T.SameThumbnail(Request->second)) return T.ObjectNumber;
  TgtPDFThumbnailItem Copy = Request->second;
  Copy.ObjectNumber = NextObjectNumber();
  Written.push_back(Copy);
  return Copy.ObjectNumber;
}

void TgtCustomPDFEngine::WriteThumbnails() {
  for (auto& [Index, List] : FThumbnails) {
    // The image is fetched again by index, so the image list must not change between PageThumbnail
    // and this call.
    TGraphic* G = GetImage(Index);
    for (const auto& T : List) {
      TBitmap Bmp;
      Bmp.SetPixelFormat(TPixelFormat(T.PixelFormat));
      Bmp.SetSize(G->GetWidth(), G->GetHeight());
      // The white ground shows wherever the graphic leaves pixels unpainted.
      Bmp.Canvas()->Brush()->SetColor(clWhite);
      Bmp.Canvas()->FillRect(TRect(0, 0, Bmp.GetWidth(), Bmp.GetHeight()));
      Bmp.Canvas()->Draw(0, 0, G);
      const TgtOutputImageFormat Format = T.ImageKind == 1 ? ifJPEG : ifBMP;
      std::string Data = Format == ifJPEG ? StreamBytes(BitmapToJPEGStream(&Bmp, T.JPEGQuality).get())
                                          : CompressData(BitmapToRGB(&Bmp));
      // Encrypted first so that /Length below counts the final bytes.
      EncryptStream(Data, T.ObjectNumber);
      WriteObject("/Width " + std::to_string(Bmp.GetWidth()) + "/Height " + std::to_string(Bmp.GetHeight()) +
                      "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(Data.size()) +
                      FilterEntry(Format) + "\r\n",
                  T.ObjectNumber, false);
      WriteRaw("stream\r\n");
      WriteRaw(Data);
      WriteRaw("\r\nendstream\r\nendobj\r\n");
    }
  }
  // Emptied so that a further call does not write the same object numbers again.
  FThumbnails.clear();
}
