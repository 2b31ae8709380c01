// DocumentEngine_Draw.cpp — the engine's own drawing interface: text, images
// and shapes queued as items at band-area positions, metafiles played in,
// band switching, saved drawing states and the active page.
#include <algorithm>
#include <cmath>
#include "export/engine/DocumentEngine.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/AnsiStrings.h"

// The three gates work alike: the document must be open, the format must have the capability bit,
// and the item kind must be switched on in FItemsToRender, where bit number irText, irImage or
// irShape stands for the kind. Methods that use a gate return silently when it is false, so
// callers get no error for skipped content.
bool TgtCustomDocumentEngine::CanText() const {
  return FDocOpen && (FCapabilities & capText) && (FItemsToRender & (1 << irText));
}
bool TgtCustomDocumentEngine::CanImage() const {
  return FDocOpen && (FCapabilities & capImages) && (FItemsToRender & (1 << irImage));
}
bool TgtCustomDocumentEngine::CanShape() const {
  return FDocOpen && (FCapabilities & capShapes) && (FItemsToRender & (1 << irShape));
}

// ---- text -----------------------------------------------------------------------------

TSize TgtCustomDocumentEngine::GetTextExtent(const WideString& Text, TFont* Font) const {
  // Empty text still measures one pixel wide and as high as a space, which gives callers a usable
  // line height.
  if (Text.empty()) return TSize(1, GetTextSize(u" ", Font).cy);
  return GetTextSize(Text, Font);
}

// The pixel height is divided by the pixels in one unit, so the result is in the current
// measurement unit. Empty text gives 0 here and never reaches the space height of GetTextExtent.
double TgtCustomDocumentEngine::TextHeight(const WideString& Text) const {
  if (Text.empty()) return 0;
  return GetTextExtent(Text, FFont.get()).cy / UnitToPixelsY(1);
}

// The remainder keeps the sign: 360 becomes 0 and -450 becomes -90.
void TgtCustomDocumentEngine::SetTextAngle(Integer Degrees) { FTextAngle = Degrees % 360; }

// Only the starting point is tested, so text that begins inside the band area and runs past its
// edge is still queued. The item takes the font, brush and effects as they are now; later changes
// to the engine's settings do not touch it.
void TgtCustomDocumentEngine::TextOut(double X, double Y, const WideString& Text) {
  if (!CanText()) return;
  const double PX = UnitToPixelsX(X) + FBandArea.Left, PY = UnitToPixelsY(Y) + FBandArea.Top;
  if (!IsInsideArea(PY, PX)) return;
  auto Item = std::make_shared<TgtTextItem>();
  Item->X = PX;
  Item->Y = PY;
  Item->Lines.Add(Text);
  Item->Font.Assign(FFont.get());
  Item->Brush.Assign(FBrush.get());
  Item->Angle = FTextAngle;
  Item->Alignment = FTextAlignment;
  Item->TextEffects.Assign(FTextEffects.get());
  AddItem(Item);
}

void TgtCustomDocumentEngine::ClippedTextOut(const TgtDoubleRect& Rect, const WideString& Text, double X,
                                             double Y) {
  if (!CanText()) return;
  // TextOut does not say whether it queued anything, so the item count before and after tells.
  // Both lists are counted because text may go into either one.
  const std::size_t Before = CurrentItems().size() + CurrentTextItems().size();
  TextOut(X, Y, Text);
  if (CurrentItems().size() + CurrentTextItems().size() == Before) return;
  TgtItemList& L = FSplitTextList ? CurrentTextItems() : CurrentItems();
  // The cast relies on the item just queued being the last in the list that FSplitTextList
  // selects.
  auto* Item = static_cast<TgtTextItem*>(L.back().get());
  Item->SetClipped(true);
  Item->ClipRect = RectToPixels(Rect);
}

// Text is gathered into runs of one style. Each tag ends a run, which is drawn with TextOut, and
// the next run starts where that one ended.
void TgtCustomDocumentEngine::FormattedTextOut(const WideString& Text, double X, double Y) {
  if (!CanText()) return;
  double PX = X, PY = Y;
  // The position is turned into pixels through points before the unit is switched below: 2 inches
  // are 144 points, and 1440 twips are 72 points.
  switch (FMeasurementUnit) {
    case muInches: PX = PointsToPixels(X * 72); PY = PointsToPixels(Y * 72); break;
    case muMM: PX = PointsToPixels(X * 2.83464); PY = PointsToPixels(Y * 2.83464); break;
    case muTwips: PX = PointsToPixels(X * 0.05); PY = PointsToPixels(Y * 0.05); break;
    case muPoints: PX = PointsToPixels(X); PY = PointsToPixels(Y); break;
    case muPixels: break;
  }
  const TgtUnitType SavedUnit = FMeasurementUnit;
  // In pixel mode the widths measured for each run can be added straight to the position handed to
  // TextOut.
  SetMeasurementUnit(muPixels);
  const TFontStyles SavedStyle = FFont->GetStyle();
  // The destructor puts the unit back on every way out, including an exception thrown while
  // drawing.
  struct TRestore {
    TgtCustomDocumentEngine* E;
    TgtUnitType Unit;
    ~TRestore() { E->SetMeasurementUnit(Unit); }
  } Restore{this, SavedUnit};
  double CurX = PX;
  WideString Run;
  // Draws the gathered run in the font's present style, so it has to be called before the style
  // changes. If TextOut dropped the run, the position stays where it was.
  auto Flush = [&] {
    if (Run.empty()) return;
    const std::size_t Before = CurrentItems().size() + CurrentTextItems().size();
    TextOut(CurX, PY, Run);
    if (CurrentItems().size() + CurrentTextItems().size() != Before)
      CurX += GetTextExtent(Run, FFont.get()).cx;
    Run.clear();
  };
  auto Upper = [](WideString S) {
    for (char16_t& C : S) C = WideCharUpper(C);
    return S;
  };
  // The tags are in capitals because the text is raised to capitals before comparing, so <b> works
  // as well. Tag + 1 skips the opening bracket, which turns <B> into </B> for the closing form.
  static const struct { const char16_t* Tag; TFontStyle Style; } Tags[] = {
      {u"<B>", fsBold}, {u"<I>", fsItalic}, {u"<U>", fsUnderline}, {u"<S>", fsStrikeOut}};
  for (std::size_t I = 0; I < Text.size();) {
    const char16_t C = Text[I];
    // A slash escapes a following slash or opening bracket: "a//b/<B>" prints as "a/b<B>" with no
    // change of style. A slash before anything else is ordinary text.
    if (C == u'/' && I + 1 < Text.size() && (Text[I + 1] == u'/' || Text[I + 1] == u'<')) {
      Run += Text[I + 1];
      I += 2;
      continue;
    }
    if (C == u'<') {
      bool Matched = false;
      for (const auto& T : Tags) {
        const WideString Open(T.Tag), Close = u"</" + WideString(T.Tag + 1);
        if (Upper(Text.substr(I, Open.size())) == Open) {
          // The text ahead of the tag must be drawn and measured in the old style first.
          Flush();
          FFont->SetStyle(FFont->GetStyle() << T.Style);
          I += Open.size();
          Matched = true;
          break;
        }
        if (Upper(Text.substr(I, Close.size())) == Close) {
          Flush();
          TFontStyles S = FFont->GetStyle();
          // Styles are a set and not counted, so one closing tag ends the style however often it
          // was opened, and also ends one the font had before the call.
          S.Exclude(T.Style);
          FFont->SetStyle(S);
          I += Close.size();
          Matched = true;
          break;
        }
      }
      // A bracket that starts no known tag falls through and is printed as it stands.
      if (Matched) continue;
    }
    Run += C;
    ++I;
  }
  Flush();
  // The tags changed the engine's own font, so its style is put back; a tag left open has no
  // effect beyond this call.
  FFont->SetStyle(SavedStyle);
}

// Each character becomes an item of its own. The step between them is the height of the text, laid
// along the text angle: at 0 degrees X moves by the full height, at 90 degrees Y does. Direction 1
// steps forward, every other value backward.
void TgtCustomDocumentEngine::AngledTextOut(const WideString& Text, Integer Direction, double X, double Y) {
  if (!CanText()) return;
  const double A = FTextAngle * 3.14159265358979323846 / 180.0;
  const double H = TextHeight(Text);
  for (char16_t C : Text) {
    TextOut(X, Y, WideString(1, C));
    const double DX = std::cos(A) * H, DY = std::sin(A) * H;
    if (Direction == 1) { X += DX; Y += DY; }
    else { X -= DX; Y -= DY; }
  }
}

// ---- images ---------------------------------------------------------------------------

Integer TgtCustomDocumentEngine::AddImageToList(TGraphic* Graphic) {
  // The engine stores its own copy and the caller keeps Graphic. The result is the index of the
  // copy, or -1 when nothing was stored.
  if (!FDocOpen || !(FCapabilities & capImages) || !Graphic) return -1;
  std::unique_ptr<TGraphic> Copy;
  // The copy has to be an object of the matching class before Assign can fill it, so a graphic of
  // none of these four kinds is reported as unsupported.
  if (dynamic_cast<TBitmap*>(Graphic)) Copy = std::make_unique<TBitmap>();
  else if (dynamic_cast<TMetafile*>(Graphic)) Copy = std::make_unique<TMetafile>();
  else if (dynamic_cast<TJPEGImage*>(Graphic)) Copy = std::make_unique<TJPEGImage>();
  else if (dynamic_cast<TIcon*>(Graphic)) Copy = std::make_unique<TIcon>();
  if (!Copy) {
    ReportError<EUnsupportedGraphics>(SUnsupportedGraphics);
    return -1;
  }
  Copy->Assign(Graphic);
  FImages.push_back(std::move(Copy));
  return Integer(FImages.size()) - 1;
}

// The list holds plain objects, among them streams and empty slots, so the cast gives null for an
// entry that is not a graphic. The engine still owns what is returned.
TGraphic* TgtCustomDocumentEngine::GetImage(Integer Index) const {
  if (Index < 0 || Index >= Integer(FImages.size())) return nullptr;
  return dynamic_cast<TGraphic*>(FImages[std::size_t(Index)].get());
}

// Reserved and released slots are empty, so this can be less than the length of the list.
Integer TgtCustomDocumentEngine::HeldImageCount() const {
  return Integer(std::count_if(FImages.begin(), FImages.end(), [](const auto& Image) { return Image != nullptr; }));
}

// Marks the index in FItemImages as one that ReleaseItemImages may free. Images stored through
// AddImageToList are not marked and survive the release of a page.
Integer TgtCustomDocumentEngine::AddItemImage(std::unique_ptr<TObject> Image) {
  FImages.push_back(std::move(Image));
  const Integer Index = Integer(FImages.size()) - 1;
  FItemImages.insert(Index);
  return Index;
}

void TgtCustomDocumentEngine::ReleaseItemImages(const TgtBandItem& Page) {
  for (const TgtItemList* List : {&Page.Items, &Page.TextItems})
    for (const TgtItemRef& Item : *List) {
      const TgtImageItem* Image = AsImageItem(Item.get());
      // Erasing the mark also tests for it: an image that was never marked, or was already
      // released through another item, is passed over.
      if (!Image || !FItemImages.erase(Image->ImageIndex)) continue;
      // The slot is emptied but stays in the list, because removing it would shift the indexes
      // that other items hold.
      FImages[std::size_t(Image->ImageIndex)].reset();
    }
}

// Takes a marked, empty slot so that items can refer to its index before SetImage supplies the
// picture.
Integer TgtCustomDocumentEngine::ReserveImage() { return AddItemImage(nullptr); }

// The engine takes ownership and the slot's former object is destroyed. With an index out of
// range, Graphic is simply discarded.
void TgtCustomDocumentEngine::SetImage(Integer Index, std::unique_ptr<TGraphic> Graphic) {
  if (Index >= 0 && Index < Integer(FImages.size())) FImages[std::size_t(Index)] = std::move(Graphic);
}

void TgtCustomDocumentEngine::DropLastImage() {
  if (FImages.empty()) return;
  // The mark goes together with the slot; otherwise the next image stored at this index would
  // inherit it and be freed with a page.
  FItemImages.erase(Integer(FImages.size()) - 1);
  FImages.pop_back();
}

void TgtCustomDocumentEngine::DrawImage(TGraphic* Graphic, double X, double Y) {
  if (!CanImage() || !Graphic) return;
  // Picture pixels are taken as 96 to the inch: on a 120 PPI screen K is 1.25, and a picture 100
  // pixels wide gets an item 125 wide.
  const double PX = UnitToPixelsX(X), PY = UnitToPixelsY(Y), K = gtScreenPPI() / 96.0;
  const Integer Index = AddImageToList(Graphic);
  if (Index < 0) return;
  AddImageItem({PX, PY, PX + Graphic->GetWidth() * K, PY + Graphic->GetHeight() * K}, Index);
}

void TgtCustomDocumentEngine::StretchImage(const TgtDoubleRect& Rect, TGraphic* Graphic) {
  if (!CanImage() || !Graphic) return;
  const Integer Index = AddImageToList(Graphic);
  if (Index >= 0) AddImageItem(RectToPixels(Rect), Index);
}

// Several items can share one stored image this way. An index without a graphic behind it is
// dropped in AddImageItem.
void TgtCustomDocumentEngine::DrawImageByIndex(const TgtDoubleRect& Rect, Integer Index) {
  if (!CanImage()) return;
  AddImageItem(RectToPixels(Rect), Index);
}

void TgtCustomDocumentEngine::DrawImageStream(const TgtDoubleRect& Rect, Integer ImageWidth,
                                              std::unique_ptr<TStream> Stream, Integer ImageHeight) {
  if (!CanImage() || !Stream) return;
  const TgtDoubleRect R = RectToPixels(Rect);
  auto Item = std::make_shared<TgtImageStream>();
  Item->SetRect(R.Left + FBandArea.Left, R.Top + FBandArea.Top, R.Right + FBandArea.Left,
                R.Bottom + FBandArea.Top);
  // The item needs its copy of the data before the stream is moved into the image list below,
  // since Stream is null after that.
  Stream->SetPosition(0);
  Item->Stream.CopyFrom(Stream.get(), 0);
  Item->ImageWidth = ImageWidth;
  Item->ImageHeight = ImageHeight;
  Item->ImageSettings.Assign(FImageSettings.get());
  Item->ImageIndex = AddItemImage(std::move(Stream));
  AddItem(Item);
}

// PixelRect is in pixels relative to the band area, whose corner is added here. Only the top left
// corner decides whether the item is kept.
void TgtCustomDocumentEngine::AddImageItem(const TgtDoubleRect& PixelRect, Integer Index) {
  TGraphic* G = GetImage(Index);
  if (!G) return;
  const TgtDoubleRect R{PixelRect.Left + FBandArea.Left, PixelRect.Top + FBandArea.Top,
                        PixelRect.Right + FBandArea.Left, PixelRect.Bottom + FBandArea.Top};
  if (!IsInsideArea(R.Top, R.Left)) return;
  auto Item = std::make_shared<TgtImageItem>();
  Item->SetRect(R.Left, R.Top, R.Right, R.Bottom);
  Item->ImageSettings.Assign(FImageSettings.get());
  const TgtImageSettings& S = *FImageSettings;
  const double W = Item->Width, H = Item->Height, GW = G->GetWidth(), GH = G->GetHeight();
  // The picture's resolution sets the size and the rectangle gives only the position: 300 pixels
  // at a SourceDPI of 300 on a 96 PPI screen make K 3.125 and a width of 96. Without a SourceDPI,
  // picture pixels count as screen pixels.
  if (S.ActualSize) {
    const double K = S.SourceDPI > 0 ? double(S.SourceDPI) / gtScreenPPI() : 1.0;
    Item->Width = GW / K;
    Item->Height = GH / K;
    Item->DisplayRect = {Item->X, Item->Y, Item->X + Item->Width, Item->Y + Item->Height};
  } else {
    double NW = W, NH = H;
    // The picture is fitted inside the rectangle. A 200 x 100 picture in a 100 x 100 box has ratio
    // 2 and becomes 100 x 50; in a 100 x 30 box the height is the limit and it becomes 60 x 30.
    // Without Stretch, a picture smaller than the box leaves the item at the full rectangle.
    if (S.KeepAspectRatio && GW > 0 && GH > 0 && (S.Stretch || GW > W || GH > H)) {
      const double Ratio = GW / GH;
      if (GW > GH) {
        if (H >= W / Ratio) NH = W / Ratio;
        else NW = H * Ratio;
      } else {
        if (W >= H * Ratio) NW = H * Ratio;
        else NH = W / Ratio;
      }
    }
    NW = std::nearbyint(NW);
    NH = std::nearbyint(NH);
    // The space left over is split evenly: a height of 50 in a box of 100 moves the item down by
    // 25.
    if (S.Center) {
      Item->X += (W - NW) / 2;
      Item->Y += (H - NH) / 2;
    }
    Item->Width = NW;
    Item->Height = NH;
  }
  if (S.DrawFrame) {
    Item->Frame.Assign(FFrame.get());
    Item->Pen.Assign(FPen.get());
  }
  Item->Brush.Assign(FBrush.get());
  Item->ImageIndex = Index;
  AddItem(Item);
}

std::unique_ptr<TBitmap> TgtCustomDocumentEngine::ImageItemToBitmap(TgtImageItem* Item) {
  return ItemBitmapOrEmpty(Item, nullptr);
}

// Part works both ways: it comes in as the wanted area and goes out as the area the bitmap really
// holds, which may be the whole item. When the bitmap comes back empty, Part is unchanged.
std::unique_ptr<TBitmap> TgtCustomDocumentEngine::ImageItemToBitmap(TgtImageItem* Item, TRect& Part) {
  return ItemBitmapOrEmpty(Item, &Part);
}

// Only EInvalidGraphic is absorbed; other exceptions reach the caller.
std::unique_ptr<TBitmap> TgtCustomDocumentEngine::ItemBitmapOrEmpty(TgtImageItem* Item, TRect* Part) {
  // A picture whose size no bitmap can take (a damaged one claims millions
  // of pixels on a side) is left out as an empty bitmap, which every writer
  // skips: the rest of the page and the document are still written.
  try {
    return DrawImageItemBitmap(Item, Part);
  } catch (const EInvalidGraphic&) {
    return std::make_unique<TBitmap>();
  }
}

namespace {
// Whether a part of the item stretched over its ground comes out as the
// same pixels of the whole: a bitmap is stretched pixel by pixel from the
// corners of its rectangle, wherever the bitmap it lands on is cut, but a
// patterned ground or a played picture is laid out from the bitmap's own
// corner.
bool CutsExactly(TgtImageItem* Item, TGraphic* G) {
  const TBrushStyle Ground = Item->Brush.GetStyle();
  return dynamic_cast<TBitmap*>(G) && (Ground == bsSolid || Ground == bsClear);
}
}  // namespace

// With capImageOwnSize the picture is delivered at its own size, unless ActualSize is set.
// Otherwise it is stretched to the item's pixel size and may be cut down to Part. An item without
// a graphic gives an empty bitmap.
std::unique_ptr<TBitmap> TgtCustomDocumentEngine::DrawImageItemBitmap(TgtImageItem* Item, TRect* Part) {
  TGraphic* G = GetImage(Item->ImageIndex);
  auto Bmp = std::make_unique<TBitmap>();
  if (!G) return Bmp;
  Bmp->SetPixelFormat(Item->ImageSettings.ImagePixelFormat);
  auto Fill = [&] {
    TCanvas* C = Bmp->Canvas();
    C->Brush()->Assign(&Item->Brush);
    C->FillRect(TRect(0, 0, Bmp->GetWidth(), Bmp->GetHeight()));
  };
  // The ground first: a transparent picture's colour may be read from it.
  auto Ground = [&](Integer W, Integer H) {
    Bmp->SetSize(W, H);
    Fill();
    if (!Item->ImageSettings.Transparent) return;
    Bmp->SetTransparentColor(Item->Brush.GetColor());
    Bmp->SetTransparentMode(tmFixed);
    // Combining with AND lets the ground show through the white parts of the picture, as white AND
    // any colour is that colour.
    Bmp->Canvas()->CopyMode = cmSrcAnd;
  };
  // An opaque bitmap drawn whole at its own size over a ground it covers
  // is its own pixels: they are copied, not drawn again pixel by pixel.
  auto CopiedWhole = [&](const TRect& Made) {
    auto* Own = dynamic_cast<TBitmap*>(G);
    // Both formats must be 24 bit because Assign takes over the source's format in place of the
    // one set on Bmp.
    if (!Own || Made.Left != 0 || Made.Top != 0 || Made.Width() != Own->GetWidth() ||
        Made.Height() != Own->GetHeight() || Own->GetTransparent() || Item->ImageSettings.Transparent ||
        Own->GetPixelFormat() != pf24bit || Item->ImageSettings.ImagePixelFormat != pf24bit)
      return false;
    Bmp->Assign(Own);
    if (Part) *Part = Made;
    return true;
  };
  // This changes the item itself, so ImageItemToMetafile finds Stretch set if it is called later
  // for the same item.
  if (!Item->ImageSettings.ActualSize) Item->ImageSettings.Stretch = true;
  if (Item->ImageSettings.ActualSize || !(FCapabilities & capImageOwnSize)) {
    // At least one pixel each way, so that an item rounding to nothing still gives a drawable
    // bitmap.
    const TRect Whole(0, 0, std::max(1, RoundInt(Item->Width)), std::max(1, RoundInt(Item->Height)));
    TRect Made = Whole;
    // For a 200 x 100 item and a Part of (150, 50, 250, 120), Made becomes (150, 50, 200, 100). A
    // Part that misses the item altogether falls back to the whole.
    if (Part && CutsExactly(Item, G) && !IntersectRect(&Made, Part, &Whole)) Made = Whole;
    if (Made == Whole && CopiedWhole(Whole)) return Bmp;
    Ground(Made.Width(), Made.Height());
    // The full rectangle is shifted so that the corner of Made lands on 0, 0. In the example above
    // the target is (-150, -50, 50, 50), and the 50 x 50 bitmap catches the lower right corner at
    // the scale of the whole.
    Bmp->Canvas()->StretchDraw(TRect(-Made.Left, -Made.Top, Whole.Right - Made.Left, Whole.Bottom - Made.Top), G);
    if (Part) *Part = Made;
  } else {
    if (CopiedWhole(TRect(0, 0, G->GetWidth(), G->GetHeight()))) return Bmp;
    Ground(G->GetWidth(), G->GetHeight());
    Bmp->Canvas()->Draw(0, 0, G);
    // Nothing is cut on this path, and Part is given in the picture's own pixels, not the item's.
    if (Part) *Part = TRect(0, 0, Bmp->GetWidth(), Bmp->GetHeight());
  }
  return Bmp;
}

// The ground is painted even when the item has no graphic, so the result is then a plain filled
// rectangle.
std::unique_ptr<TMetafile> TgtCustomDocumentEngine::ImageItemToMetafile(TgtImageItem* Item) {
  auto Mf = std::make_unique<TMetafile>();
  TGraphic* G = GetImage(Item->ImageIndex);
  const TgtImageSettings& S = Item->ImageSettings;
  Integer W = std::max(1, RoundInt(Item->Width)), H = std::max(1, RoundInt(Item->Height));
  const bool OwnSize = S.Stretch && (FCapabilities & capImageOwnSize) && !S.ActualSize;
  if (OwnSize && G) {
    W = G->GetWidth();
    H = G->GetHeight();
  }
  Mf->SetWidth(W);
  Mf->SetHeight(H);
  {
    // The canvas lives in a block of its own because the recording is only put into the metafile
    // when the canvas is destroyed, which must happen before the return.
    TMetafileCanvas C(Mf.get(), nullptr);
    C.Brush()->Assign(&Item->Brush);
    C.FillRect(TRect(0, 0, W, H));
    if (G) {
      if (S.ActualSize || (S.Stretch && !(FCapabilities & capImageOwnSize))) C.StretchDraw(TRect(0, 0, W, H), G);
      else if (OwnSize) C.Draw(0, 0, G);
      else if (S.Center) C.Draw(RoundInt((W - G->GetWidth()) / 2.0), RoundInt((H - G->GetHeight()) / 2.0), G);
      else C.Draw(0, 0, G);
    }
  }
  return Mf;
}

std::unique_ptr<TMemoryStream> TgtCustomDocumentEngine::BitmapToJPEGStream(TBitmap* Bitmap, Integer Quality) {
  // Working on a copy keeps the added row below out of the caller's bitmap.
  TBitmap Copy;
  Copy.Assign(Bitmap);
  // The JPEG coder needs two rows at least.
  if (Copy.GetHeight() == 1) {
    Copy.SetHeight(2);
    // The single row is drawn again at y = 1, so the second row repeats the first and is not left
    // blank.
    Copy.Canvas()->Draw(0, 1, Bitmap);
  }
  TJPEGImage Jpeg;
  Jpeg.Assign(&Copy);
  Jpeg.SetCompressionQuality(Quality);
  auto Out = std::make_unique<TMemoryStream>();
  Jpeg.SaveToStream(Out.get());
  // Rewound so that the caller can read from the start.
  Out->SetPosition(0);
  return Out;
}

// ---- shapes ---------------------------------------------------------------------------

TgtDoublePoint TgtCustomDocumentEngine::ShapePoint(double X, double Y) const {
  // Points outside the band area are moved to its edge, where text and images would be dropped:
  // with an area from 50 to 550, an X of 600 pixels becomes 650 and is held at 550. The inner max
  // is needed because std::clamp is undefined when the upper bound is below the lower, as in an
  // area of negative size.
  return {std::clamp(UnitToPixelsX(X) + FBandArea.Left, FBandArea.Left, std::max(FBandArea.Left, FBandArea.Right)),
          std::clamp(UnitToPixelsY(Y) + FBandArea.Top, FBandArea.Top, std::max(FBandArea.Top, FBandArea.Bottom))};
}

// Points must already be in pixels. A shape that is not filled gets no Brush object at all, so
// code reading the item has to allow for null.
void TgtCustomDocumentEngine::AddShape(TgtShapeType Type, bool Filled, TgtPoints Points) {
  auto Shape = std::make_shared<TgtShapeItem>();
  Shape->ShapeType = Type;
  Shape->Pen.Assign(FPen.get());
  if (Filled) {
    Shape->Brush = std::make_unique<TBrush>();
    Shape->Brush->Assign(FBrush.get());
  }
  Shape->Points = std::move(Points);
  AddItem(Shape);
}

void TgtCustomDocumentEngine::Line(double X1, double Y1, double X2, double Y2) {
  if (CanShape()) AddShape(TgtShapeType::stLine, false, {ShapePoint(X1, Y1), ShapePoint(X2, Y2)});
}
void TgtCustomDocumentEngine::Rectangle(bool Filled, double X1, double Y1, double X2, double Y2) {
  if (CanShape()) AddShape(TgtShapeType::stRectangle, Filled, {ShapePoint(X1, Y1), ShapePoint(X2, Y2)});
}
void TgtCustomDocumentEngine::RoundRect(bool Filled, double X1, double Y1, double X2, double Y2, double CW,
                                        double CH) {
  // The third point is the size of the corners, not a position, so it is converted without the
  // band offset or the clamping.
  if (CanShape())
    AddShape(TgtShapeType::stRoundRect, Filled, {ShapePoint(X1, Y1), ShapePoint(X2, Y2), {UnitToPixelsX(CW), UnitToPixelsY(CH)}});
}
void TgtCustomDocumentEngine::Ellipse(bool Filled, double X1, double Y1, double X2, double Y2) {
  if (CanShape()) AddShape(TgtShapeType::stEllipse, Filled, {ShapePoint(X1, Y1), ShapePoint(X2, Y2)});
}
void TgtCustomDocumentEngine::Polygon(const TgtPoints& Points, bool Filled) {
  if (!CanShape()) return;
  TgtPoints P;
  // Each vertex is clamped separately, so a polygon reaching outside the area changes shape and is
  // not cut along the edge.
  for (const auto& Pt : Points) P.push_back(ShapePoint(Pt.X, Pt.Y));
  AddShape(TgtShapeType::stPolygon, Filled, std::move(P));
}
void TgtCustomDocumentEngine::Polyline(const TgtPoints& Points) {
  if (!CanShape()) return;
  TgtPoints P;
  for (const auto& Pt : Points) P.push_back(ShapePoint(Pt.X, Pt.Y));
  AddShape(TgtShapeType::stPolyline, false, std::move(P));
}
void TgtCustomDocumentEngine::Arc(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                  double Y4) {
  if (CanShape())
    AddShape(TgtShapeType::stArc, false, {ShapePoint(X1, Y1), ShapePoint(X2, Y2), ShapePoint(X3, Y3), ShapePoint(X4, Y4)});
}
void TgtCustomDocumentEngine::Pie(bool Filled, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                  double X4, double Y4) {
  if (CanShape())
    AddShape(TgtShapeType::stPie, Filled, {ShapePoint(X1, Y1), ShapePoint(X2, Y2), ShapePoint(X3, Y3), ShapePoint(X4, Y4)});
}
void TgtCustomDocumentEngine::Chord(bool Filled, double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                    double X4, double Y4) {
  if (CanShape())
    AddShape(TgtShapeType::stChord, Filled, {ShapePoint(X1, Y1), ShapePoint(X2, Y2), ShapePoint(X3, Y3), ShapePoint(X4, Y4)});
}
void TgtCustomDocumentEngine::PolyBezier(const TgtPoints& Points) {
  if (!CanShape()) return;
  TgtPoints P;
  for (const auto& Pt : Points) P.push_back(ShapePoint(Pt.X, Pt.Y));
  AddShape(TgtShapeType::stBezier, false, std::move(P));
}

// ---- metafiles ------------------------------------------------------------------------

void TgtCustomDocumentEngine::DrawMetafile(TMetafile* Metafile) {
  if (FDocOpen) PlayMetafile(Metafile, 0, 0);
}

void TgtCustomDocumentEngine::DrawMetafileAt(TMetafile* Metafile, double X, double Y) {
  if (FDocOpen) PlayMetafile(Metafile, UnitToPixelsX(X), UnitToPixelsY(Y));
}

void TgtCustomDocumentEngine::StretchDrawGraphic(const TgtDoubleRect& Rect, TGraphic* Graphic) {
  // This draws on the canvas at once and queues no item, which is why it needs FCanvas and does
  // not consult the image gate.
  if (!FDocOpen || !FCanvas || !Graphic) return;
  const TgtDoubleRect R = ScaleDoubleRect(Rect, FUnitFactor);
  FCanvas->StretchDraw(TRect(RoundInt(R.Left), RoundInt(R.Top), RoundInt(R.Right), RoundInt(R.Bottom)), Graphic);
}

// ---- bands ----------------------------------------------------------------------------

void TgtCustomDocumentEngine::BeginBand(TgtBand Band) {
  if (!FDocOpen) return;
  SetCurrentBand(Band);
  // Each band item keeps its own paragraph cursor, so flowing text resumes where it stopped in
  // that band. It can be read only after SetCurrentBand has switched FCurrentBandItem.
  FParagraphCursor = FCurrentBandItem->ParagraphCursor;
}

void TgtCustomDocumentEngine::EndBand() {
  if (!FDocOpen || FCurrentBand == bdPageBody) return;
  // The cursor has to be stored before the switch, while FCurrentBandItem still points to the band
  // being left.
  FCurrentBandItem->ParagraphCursor = FParagraphCursor;
  SetCurrentBand(bdPageBody);
  if (FCurrentBandItem) FParagraphCursor = FCurrentBandItem->ParagraphCursor;
}

// ---- saved states -----------------------------------------------------------------------

Integer TgtCustomDocumentEngine::SaveEngineState() {
  // The returned index is what RestoreEngineState expects. Text angle, alignment, frame and
  // measurement unit are not part of the state.
  if (!FDocOpen) return -1;
  auto S = std::make_unique<TgtEngineState>();
  S->Font.Assign(FFont.get());
  S->Brush.Assign(FBrush.get());
  S->Pen.Assign(FPen.get());
  S->ImageSettings.Assign(FImageSettings.get());
  S->TextFormatting.Assign(FTextFormatting.get());
  S->TableSettings.Assign(FTableSettings.get());
  S->TextEffects.Assign(FTextEffects.get());
  S->Page.Assign(FPage.get());
  FStates.push_back(std::move(S));
  return Integer(FStates.size()) - 1;
}

void TgtCustomDocumentEngine::RestoreEngineState(Integer Index) {
  // -1 means the state saved last. Restoring does not remove a state, so the same one can be
  // restored repeatedly.
  if (Index == -1) Index = Integer(FStates.size()) - 1;
  // Nothing saved: nothing to go back to.
  if (FStates.empty() && Index == -1) return;
  if (Index < 0 || Index >= Integer(FStates.size())) {
    ReportError<EInvalidEngineState>(SInvalidEngineState);
    return;
  }
  TgtEngineState& S = *FStates[std::size_t(Index)];
  FFont->Assign(&S.Font);
  FPen->Assign(&S.Pen);
  FBrush->Assign(&S.Brush);
  FImageSettings->Assign(&S.ImageSettings);
  // The unit is not restored, so the factor now in force is set again on both settings after
  // Assign, which may bring along the one from the time of saving.
  const double Factor = FUnitFactor;
  FTextFormatting->Assign(&S.TextFormatting);
  FTableSettings->Assign(&S.TableSettings);
  FTextFormatting->SetUnitFactor(Factor);
  FTableSettings->SetUnitFactor(Factor);
  FPage->Assign(&S.Page);
  FTextEffects->Assign(&S.TextEffects);
}

// Indexes handed out earlier are void after this, and restoring -1 does nothing until a new state
// is saved.
void TgtCustomDocumentEngine::ClearEngineStates() { FStates.clear(); }

void TgtCustomDocumentEngine::SetActivePage(Integer PageNo) {
  if (!FDocOpen || GetPreferences()->GetProcessAfterEachPage()) return;
  // Page numbers start at 1, while GetPageItem counts from 0.
  if (PageNo < 1 || PageNo > FPageCount || !GetPageItem(PageNo - 1)) {
    ReportError<EInvalidPageNumber>(SInvalidPageNumber);
    return;
  }
  if (TgtPageItem* Current = GetCurrentPageItem()) {
    // The page being left is finished first, cursor and canvas both, because GetCurrentPageItem
    // gives another page once FCurrentPage changes.
    Current->ParagraphCursor = FParagraphCursor;
    ClosePageCanvas();
    StartPageCanvas();
  }
  FCurrentPage = PageNo;
  TgtBand Band = FCurrentBand;
  // Only the body belongs to the single page, so only then does the band item follow the switch;
  // for other bands it stays as it was.
  if (Band == bdPageBody) FCurrentBandItem = GetCurrentPageItem();
  FParagraphCursor = GetCurrentPageItem()->ParagraphCursor;
}
