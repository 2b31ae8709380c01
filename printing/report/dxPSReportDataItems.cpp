/*
 * Measures, draws, copies and streams the data items of a report cell: text, text with an image,
 * and bare graphics. The classes build on one another: the text layer splits the inner bounds
 * between text and sort mark, the image layers add an image held as an own graphic or as a list
 * and index, and the last two classes decide where it lies. DrawContent paints from back to front,
 * asking the bounds and "is drawn" methods that descendants override. Drawing scales image sizes
 * to report units, while content measuring keeps them in pixels. ReadData and WriteData must keep
 * the same field order, inherited part first.
 */
#include "printing/report/dxPSReportDataItems.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/JpegImage.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSRenderer.h"

namespace {
// Inverted rectangles count as empty too. They do occur: in a cell 10 wide with a sort mark 16
// wide, the text's right edge ends up 6 left of its left edge.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
}  // namespace

// Must run before a report holding these items is read, since dxCreateReportItem gives nil for a
// class that is not registered. A graphic class is registered only when the registry does not know
// its name yet.
void dxRegisterReportDataItemClasses() {
  dxRegisterReportItem<TdxReportCellBox>();
  dxRegisterReportItem<TdxReportCellString>();
  dxRegisterReportItem<TdxReportCellImage>();
  dxRegisterReportItem<TdxReportCellGraphic>();
  // The graphics a stored image may name: a graphic item is written with
  // its graphic's class name and read back through the class registry.
  for (TClass C : {TBitmap::StaticClass(), TMetafile::StaticClass(), TIcon::StaticClass(),
                   TJPEGImage::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
}

// Withdraws only the four item classes. The graphic classes stay in the class registry, where
// other code may rely on them.
void dxUnregisterReportDataItemClasses() {
  for (TClass C : {TdxReportCellBox::StaticClass(), TdxReportCellString::StaticClass(),
                   TdxReportCellImage::StaticClass(), TdxReportCellGraphic::StaticClass()})
    dxUnregisterReportItemClass(C);
}

namespace {
}  // namespace

// --- TdxReportCellText ---

Integer TdxReportCellText::ScreenPixels(Integer N) {
  // Converts screen pixels to report units: at 4800 units per inch and a 96 dpi screen, 16 pixels
  // become 16 * 4800 / 96 = 800. Without a renderer the number is returned as it is.
  TdxPSReportRenderer* R = GetRenderer();
  return R ? MulDiv(N, R->GetUnitsPerInch(), ScreenPixelsPerInch()) : N;
}

void TdxReportCellText::Assign(TPersistent* Source) {
  TAbstractdxReportCellData::Assign(Source);
  // A source of another class gives only what the inherited Assign takes from it.
  if (auto* S = dynamic_cast<TdxReportCellText*>(Source)) {
    SetText(S->GetText());
    MeasureIndent = S->MeasureIndent;
  }
}

void TdxReportCellText::ReadData(TdxPSDataReader* AReader) {
  TAbstractdxReportCellData::ReadData(AReader);
  // One word holds two fields: the top bit is ShrinkFont, the lower 31 bits are MeasureIndent.
  // 0x80000005 reads as shrinking on with an indent of 5.
  const Cardinal W = Cardinal(AReader->ReadInteger());
  ShrinkFont = (W & 0x80000000u) != 0;
  MeasureIndent = Integer(W & 0x7FFFFFFFu);
  SetText(AReader->ReadString());
}

void TdxReportCellText::WriteData(TdxPSDataWriter* AWriter) {
  TAbstractdxReportCellData::WriteData(AWriter);
  // Packs the word that ReadData takes apart. The indent has 31 bits and no sign, so only values
  // from zero up come back unchanged.
  AWriter->WriteInteger(Integer((ShrinkFont ? 0x80000000u : 0u) | (Cardinal(MeasureIndent) & 0x7FFFFFFFu)));
  AWriter->WriteString(GetText());
}

TRect TdxReportCellText::GetSortMarkBounds(HDC DC) {
  TRect R = GetInnerBounds(DC);
  // The mark takes a strip 16 screen pixels wide at the right edge, over the full inner height.
  // The strip is not narrowed for a small cell, so its left edge can lie outside the inner bounds.
  R.Left = R.Right - ScreenPixels(16);
  return R;
}

TRect TdxReportCellText::GetTextBounds(HDC DC) {
  TRect R = GetInnerBounds(DC);
  // Text ends where the mark begins, so the two never overlap.
  if (HasSortMark()) R.Right = GetSortMarkBounds(DC).Left;
  return R;
}

Integer TdxReportCellText::GetContentLineCount(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TFont* F = GetFont();
  if (!R || !F) return 1;
  // Lines are broken at the whole width of the item less MeasureIndent; borders are not taken off
  // here. Without a renderer or font the item counts as one line.
  return R->MeasureTextLineCount(DC, GetText(), BoundsRect.Right - BoundsRect.Left - MeasureIndent, F);
}

Integer TdxReportCellText::GetContentHeight(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TFont* F = GetFont();
  Integer H = R && F ? R->MeasureTextHeight(DC, GetText(), BoundsRect.Right - BoundsRect.Left - MeasureIndent, F,
                                            GetMultiline())
                     : 0;
  // The mark counts as a plain 16 here, not as ScreenPixels(16), because content is measured
  // before the report is scaled to its units.
  if (GetSortOrder() != 0) H = std::max(H, 16);
  return H;
}

Integer TdxReportCellText::GetContentWidth(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TFont* F = GetFont();
  // Multiline text wraps, so it asks for the width it already has; single-line text asks for its
  // measured extent.
  Integer W = GetMultiline() ? BoundsRect.Right - BoundsRect.Left : (R && F ? R->MeasureTextWidth(DC, GetText(), F) : 0);
  if (GetSortOrder() != 0) W += 16;
  return W;
}

Integer TdxReportCellText::MeasureLineHeight(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TFont* F = GetFont();
  Integer H = R && F ? R->MeasureLineHeight(DC, F) : 0;
  // Zero means the height could not be measured. It is returned bare, so that the borders' height
  // alone never passes for a line height.
  if (H == 0) return 0;
  if (HasSortMark()) H = std::max(H, 16);
  return H + GetBordersHeight();
}

void TdxReportCellText::DrawPlainBackground(HDC DC) {
  // The bitmap is asked for first, so it is drawn even on a transparent item, and it takes the
  // place of the colour fill.
  if (HasBackgroundBitmap()) DrawBackgroundBitmapTiles(DC);
  else if (IsBackgroundDrawn()) DrawBackground(DC);
}

void TdxReportCellText::DrawContent(HDC DC, Integer AStages) {
  // All the content belongs to the background stage; a call for other stages alone draws nothing.
  // The borders come last so that neither background nor text covers them.
  if (!(AStages & dxDrawStageBackground)) return;
  DrawPlainBackground(DC);
  if (IsTextDrawn()) DrawText(DC);
  if (HasSortMark()) DrawSortMark(DC);
  if (HasBorders()) DrawBorders(DC);
}

void TdxReportCellText::DrawSortMark(HDC DC) {
  TRect R = GetSortMarkBounds(DC);
  if (IsEmpty(R)) return;
  if (TdxPSReportRenderer* Rn = GetRenderer()) Rn->DrawSortMark(DC, R, GetSortOrder());
}

void TdxReportCellText::DrawText(HDC DC) {
  const TRect R = GetTextBounds(DC);
  TdxPSReportRenderer* Rn = GetRenderer();
  TFont* F = GetFont();
  if (IsEmpty(R) || !Rn || !F) return;
  const AnsiString Text = GetText();
  // The font is selected only to measure it. Old has to be put back on both ways out of this
  // method.
  HGDIOBJ Old = SelectObject(DC, F->GetHandle());
  // Too small to be drawn as text: the text routine draws lines instead.
  TEXTMETRICA Tm{};
  GetTextMetricsA(DC, &Tm);
  // Two points are converted and subtracted so that the DC's origin cancels out, and the absolute
  // value allows for an axis that points up. Where 50 units make a pixel, a height of 250 gives 5
  // pixels and counts as tiny, while 300 gives 6 and does not.
  TPoint P[2] = {{0, 0}, {0, Tm.tmHeight}};
  LPtoDP(DC, P, 2);
  const bool Tiny = std::abs(P[1].Y - P[0].Y) < 6;
  if (!GetMultiline() && ShrinkFont && !Tiny) {
    TFont Shrunk;
    Shrunk.Assign(F);
    // The font may shrink to two thirds of its size. From size 12 the limit is 8, so 12, 11, 10, 9
    // and 8 are tried in turn.
    const Integer Least = MulDiv(F->GetSize(), 2, 3);
    const Integer Width = R.Right - R.Left;
    for (;;) {
      SelectObject(DC, Shrunk.GetHandle());
      TSize Sz{};
      GetTextExtentPoint32A(DC, Text.c_str(), Integer(Text.size()), &Sz);
      // Stops at the first size that fits, or when one step more would pass the limit. Text still
      // too wide at that point is cut off by ETO_CLIPPED below.
      if (Sz.cx <= Width || Shrunk.GetSize() - 1 < Least) break;
      Shrunk.SetSize(Shrunk.GetSize() - 1);
    }
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, ColorToRGB(F->GetColor()));
    ExtTextOutA(DC, R.Left, R.Top, ETO_CLIPPED, &R, Text.c_str(), UINT(Text.size()), nullptr);
    // Shrunk is destroyed at the end of this block, and a font must not be deleted while a DC has
    // it selected, so the old one goes back first.
    SelectObject(DC, Old);
    return;
  }
  SelectObject(DC, Old);
  // The horizontal alignment has three bits in the flag word and can hold 5 to 7, which name no
  // alignment; the clamp turns them into 4 before the cast.
  Rn->DrawReportText(DC, R, Text, F, clDefault, TdxTextAlignX(std::clamp(GetTextAlignX(), 0, 4)),
                     TdxTextAlignY(std::clamp(GetTextAlignY(), 0, 3)), GetEndEllipsis(), GetHidePrefix(),
                     GetMultiline());
}

// --- TdxReportCellImageContainer ---

TdxReportCellImageContainer::TdxReportCellImageContainer(TdxReportCell* AParent) : TdxReportCellString(AParent) {
  SetImageTransparent(true);
}

void TdxReportCellImageContainer::Assign(TPersistent* Source) {
  TdxReportCellString::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCellImageContainer*>(Source)) SetImageTransparent(S->GetImageTransparent());
}

// The area open to the image: the inner bounds less the sort mark's strip. TdxReportCellImage
// narrows it further by its layout.
TRect TdxReportCellImageContainer::GetImageAreaBounds(HDC DC) {
  TRect R = GetInnerBounds(DC);
  if (HasSortMark()) R.Right = GetSortMarkBounds(DC).Left;
  return R;
}

bool TdxReportCellImageContainer::IsImageBackgroundDrawn() {
  // The area is filled here only when no image is drawn. Otherwise DrawImage hands the background
  // colours to the renderer along with the image.
  return IsBackgroundDrawn() && !IsImageDrawn() && !HasBackgroundBitmap();
}

// The bitmap tiles are already on the page by then, and a fill would hide them.
bool TdxReportCellImageContainer::IsTextBackgroundDrawn() { return !Transparent && !HasBackgroundBitmap(); }

void TdxReportCellImageContainer::DrawImageBackground(HDC DC) {
  const TRect R = GetImageAreaBounds(DC);
  if (TdxPSReportRenderer* Rn = GetRenderer(); Rn && !IsEmpty(R))
    Rn->FillRectEx(DC, R, GetContentPattern(), GetContentBkColor(), Color);
}

void TdxReportCellImageContainer::DrawTextBackground(HDC DC) {
  TRect R = GetTextBounds(DC);
  // The fill runs on under the sort mark, which has no background of its own. With inner bounds 0
  // to 2000 and a mark 800 wide, the text ends at 1200 but the fill reaches 2000.
  if (HasSortMark()) R.Right = GetSortMarkBounds(DC).Right;
  if (TdxPSReportRenderer* Rn = GetRenderer(); Rn && !IsEmpty(R))
    Rn->FillRectEx(DC, R, GetContentPattern(), GetContentBkColor(), Color);
}

void TdxReportCellImageContainer::DrawContent(HDC DC, Integer AStages) {
  if (!(AStages & dxDrawStageBackground)) return;
  if (HasBackgroundBitmap()) DrawBackgroundBitmapTiles(DC);
  // The text fill must come before the image: it may reach to the sort mark's right edge, and so
  // across an image placed on the right.
  if (IsTextBackgroundDrawn()) DrawTextBackground(DC);
  if (IsTextDrawn()) DrawText(DC);
  if (IsImageBackgroundDrawn()) DrawImageBackground(DC);
  if (IsImageDrawn()) DrawImage(DC);
  if (HasSortMark()) DrawSortMark(DC);
  if (HasBorders()) DrawBorders(DC);
}

// --- TCustomdxReportCellImageContainer ---

TCustomdxReportCellImageContainer::~TCustomdxReportCellImageContainer() = default;

void TCustomdxReportCellImageContainer::Assign(TPersistent* Source) {
  TdxReportCellImageContainer::Assign(Source);
  if (auto* S = dynamic_cast<TCustomdxReportCellImageContainer*>(Source)) {
    // The graphic is copied into one this item owns, while the image list is only pointed to and
    // stays shared with the source.
    SetImage(S->GetImage());
    ImageIndex = S->ImageIndex;
    ImageList = S->ImageList;
  }
}

TGraphic* TCustomdxReportCellImageContainer::GetImageOfClass(TClass AClass) {
  // Reuses the present graphic only when its class matches exactly; otherwise it is dropped and an
  // empty one is made. A nil class, one that is not a graphic, or one without a plain constructor
  // gives nil, and the old graphic is gone by then.
  if (!FImage || FImage->ClassType() != AClass) {
    FImage.reset();
    if (AClass && AClass->InheritsFrom(TGraphic::StaticClass()) && AClass->CtorKind() == TCtorKind::Plain)
      FImage.reset(static_cast<TGraphic*>(AClass->Create()));
  }
  return FImage.get();
}

void TCustomdxReportCellImageContainer::SetImage(TGraphic* AGraphic) {
  if (!AGraphic) {
    FImage.reset();
    return;
  }
  // Setting the item's own graphic again changes nothing, and must not end in assigning the object
  // to itself.
  if (AGraphic == FImage.get()) return;
  if (TGraphic* G = GetImageOfClass(AGraphic->ClassType())) {
    G->Assign(AGraphic);
    // An item without extent takes the image's size, each direction on its own and in the image's
    // unscaled pixels: Left and Right both 10 with an image 32 wide make Right 42.
    if (BoundsRect.Right == BoundsRect.Left) BoundsRect.Right = BoundsRect.Left + G->GetWidth();
    if (BoundsRect.Bottom == BoundsRect.Top) BoundsRect.Bottom = BoundsRect.Top + G->GetHeight();
  }
}

bool TCustomdxReportCellImageContainer::HasImage() {
  // An own graphic counts when it is not empty; a list counts only when ImageIndex names one of
  // its images, from 0 to Count() - 1.
  return (FImage && !FImage->Empty()) || (ImageList && ImageIndex >= 0 && ImageIndex < ImageList->Count());
}

void TCustomdxReportCellImageContainer::GetImageSizes(Integer& W, Integer& H) {
  W = H = 0;
  // A list gives its size even when ImageIndex names no image. This is what lets an image cell
  // keep room for a missing one.
  if (ImageList) {
    W = ImageList->GetWidth();
    H = ImageList->GetHeight();
  } else if (FImage) {
    W = FImage->GetWidth();
    H = FImage->GetHeight();
  } else {
    return;
  }
  // Screen pixels to report units.
  if (TdxPSReportRenderer* R = GetRenderer()) {
    W = MulDiv(W, R->GetUnitsPerInch(), ScreenPixelsPerInch());
    H = MulDiv(H, R->GetUnitsPerInch(), ScreenPixelsPerInch());
  }
}

Integer TCustomdxReportCellImageContainer::GetImageBuffering() {
  // The item's own setting wins when it is not zero. Otherwise the link's draw flag chooses
  // between 2 and 1, and an item outside a linked report gets 2.
  if (const Integer B = ImageBuffering()) return B;
  TdxReportCells* C = GetReportCells();
  if (!C || !C->GetReportLink()) return 2;
  return C->GetReportLink()->GetImageListDrawFlag() ? 2 : 1;
}

void TCustomdxReportCellImageContainer::DrawImage(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  if (!R) return;
  R->DrawGraphicEx(DC, GetImageBounds(DC), GetImageAreaBounds(DC), GetImageBuffering(), GetContentPattern(),
                   GetContentBkColor(), Color, HasBackgroundBitmap() || Transparent, GetImageTransparent(),
                   FImage.get(), ImageIndex, ImageList);
}

namespace {
// 1 for the shell's shared large image list, 2 for its small one (the same
// object or a list on the same handle), 0 for any other list.
Integer SystemImageListKind(TCustomImageList* AList) {
  if (!AList) return 0;
  for (const Integer Kind : {1, 2}) {
    TCustomImageList* System = Kind == 1 ? ShellLargeImages() : ShellSmallImages();
    if (!System) continue;
    if (System == AList || System->GetHandle() == AList->GetHandle()) return Kind;
  }
  return 0;
}
}  // namespace

void TCustomdxReportCellImageContainer::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportCellImageContainer::WriteData(AWriter);
  // The stored form is a flag whether an image follows, then its kind: 0 for a place in the
  // container's image lists, 1 or 2 for a bitmap taken from a system list, 3 for an own graphic.
  // An own graphic that is not empty goes before any list.
  const bool Own = FImage && !FImage->Empty();
  // A report read elsewhere has no index into this session's system lists:
  // their image travels as a bitmap of its own.
  const Integer System = !Own && ImageList && ImageIndex >= 0 ? SystemImageListKind(ImageList) : 0;
  if (System) {
    TBitmap B;
    // The bitmap is fetched before the flag is written, because a failure must be stored as "no
    // image" with nothing after it.
    const bool Made = ImageList->GetBitmap(ImageIndex, &B);
    AWriter->WriteBoolean(Made);
    if (Made) {
      AWriter->WriteInteger(System);
      AWriter->WriteClassName(B.ClassType());
      AWriter->WriteImage(&B);
    }
    return;
  }
  const bool Listed = !Own && ImageList && ImageIndex >= 0;
  AWriter->WriteBoolean(Own || Listed);
  if (Own) {
    AWriter->WriteInteger(3);
    AWriter->WriteClassName(FImage->ClassType());
    AWriter->WriteImage(FImage.get());
  } else if (Listed) {
    TdxReportCells* C = GetReportCells();
    AWriter->WriteInteger(0);
    // The list is stored by its position in the container, so the container must hold its lists
    // before an item is read back.
    AWriter->WriteInteger(C ? C->IndexOfImageList(ImageList) : -1);
    AWriter->WriteInteger(ImageIndex);
  }
}

void TCustomdxReportCellImageContainer::ReadData(TdxPSDataReader* AReader) {
  TdxReportCellImageContainer::ReadData(AReader);
  if (!AReader->ReadBoolean()) return;
  const Integer Kind = AReader->ReadInteger();
  // Kind 0 is a reference, list index first and image index second. Kinds 1 to 3 share one form,
  // class name and graphic data, and all become a graphic owned by the item.
  if (Kind == 0) {
    const Integer List = AReader->ReadInteger();
    ImageIndex = AReader->ReadInteger();
    TdxReportCells* C = GetReportCells();
    // A list index beyond the container's lists reads as none.
    ImageList = C ? C->ImageLists(List) : nullptr;
    return;
  }
  if (Kind < 1 || Kind > 3) return;
  TClass G = AReader->ReadGraphicClass();
  // Nil covers both a class the reader could not supply and one that GetImageOfClass will not
  // create.
  if (TGraphic* Image = G ? GetImageOfClass(G) : nullptr) {
    AReader->ReadImage(Image);
    return;
  }
  // An unknown graphic: its bytes are skipped, the rest stays readable.
  FImage.reset();
  const Int64 N = AReader->ReadLargeInt();
  // The count comes from the stream, so it is checked before the skip: a count of 500 with 200
  // bytes left raises the error, as does a negative one.
  if (N < 0 || N > AReader->BytesLeft()) throw EReadError("Stream read error");
  AReader->SkipBytes(N);
}

// --- TdxReportCellImage ---

TdxReportCellImage::TdxReportCellImage(TdxReportCell* AParent) : TCustomdxReportCellImageContainer(AParent) {
  // Layouts 0 to 8 form a grid read row by row: the remainder by 3 gives left, centre or right,
  // the quotient top, middle or bottom. 3 is therefore left and middle.
  SetImageLayout(3);
  SetMakeSpaceForEmptyImage(true);
  SetIsTextShiftedForHorizontallyCenteredImage(true);
}

void TdxReportCellImage::Assign(TPersistent* Source) {
  TCustomdxReportCellImageContainer::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCellImage*>(Source)) {
    SetImageLayout(S->GetImageLayout());
    SetMakeSpaceForEmptyImage(S->GetMakeSpaceForEmptyImage());
  }
}

TRect TdxReportCellImage::GetImageAreaBounds(HDC DC) {
  Integer W = 0, H = 0;
  GetImageSizes(W, H);
  // Without a size there is no image area; GetImageBounds and GetTextBounds both test for this
  // empty result.
  if (W <= 0 || H <= 0) return {};
  const TRect Inner = GetInnerBounds(DC);
  TRect R = TCustomdxReportCellImageContainer::GetImageAreaBounds(DC);
  TdxPSReportRenderer* Rn = GetRenderer();
  const Integer P = Rn ? Rn->GetPixelSize() : 1;
  const bool Shifted = GetIsTextShiftedForHorizontallyCenteredImage();
  auto CentreX = [&] {
    // Centres the image with a pixel's margin on each side. In an area 1000 wide, an image 300
    // wide with P = 50 leaves 600 free, so the area starts at 300 and is 400 wide. An image too
    // wide makes Free negative, and the limits below cut the overhang.
    const Integer Free = (R.Right - R.Left) - (W + 2 * P);
    R.Left += Free / 2;
    R.Right = R.Left + W + 2 * P;
  };
  switch (GetImageLayout()) {
    // Layouts at the sides keep the full height, since the text stands beside the image. In 1 and
    // 7 the image takes a band at the top or bottom, as wide as the whole area when the text is
    // shifted.
    case 0: case 3: case 6: R.Right = R.Left + W + 2 * P; break;
    case 2: case 5: case 8: R.Left = R.Right - W - 2 * P; break;
    case 1:
      if (!Shifted) CentreX();
      R.Bottom = R.Top + H + 2 * P;
      break;
    case 7:
      if (!Shifted) CentreX();
      R.Top = R.Bottom - H - 2 * P;
      break;
    default:
      if (!Shifted) {
        CentreX();
        R.Top += P + (R.Bottom - R.Top - H - 2 * P) / 2;
        R.Bottom = R.Top + P + H;
      }
      break;
  }
  // Keeps the area inside the cell, so it can end up smaller than the image or empty.
  R.Left = std::max(R.Left, Inner.Left);
  R.Top = std::max(R.Top, Inner.Top);
  R.Right = std::min(R.Right, Inner.Right);
  R.Bottom = std::min(R.Bottom, Inner.Bottom);
  return R;
}

TRect TdxReportCellImage::GetImageBounds(HDC DC) {
  Integer W = 0, H = 0;
  GetImageSizes(W, H);
  const TRect A = GetImageAreaBounds(DC);
  if (IsEmpty(A)) return {};
  TdxPSReportRenderer* Rn = GetRenderer();
  const Integer T = Rn ? Rn->GetPixelSize() : 1;
  TRect R;
  // The image keeps its full size even where its area was cut down: 300 wide in an area of 200, it
  // starts 50 to the left of the area.
  R.Left = A.Left + (A.Right - A.Left - W) / 2;
  const Integer L = GetImageLayout();
  // Top layouts sit one device pixel below the area's top, middle ones are centred, and bottom
  // ones end one pixel above its bottom.
  if (L <= 2) R.Top = A.Top + T;
  else if (L <= 5) R.Top = A.Top + (A.Bottom - A.Top - H) / 2;
  else R.Top = A.Bottom - H - T;
  R.Right = R.Left + W;
  R.Bottom = R.Top + H;
  return R;
}

TRect TdxReportCellImage::GetTextBounds(HDC DC) {
  TRect R = TCustomdxReportCellImageContainer::GetTextBounds(DC);
  const Integer L = GetImageLayout();
  // With no image and no room to keep for one, the text has the whole rectangle.
  if (!IsImageDrawn() && !GetMakeSpaceForEmptyImage()) return R;
  // In the centre column without shifting, the text lies over the image and gives up no room.
  if ((L == 1 || L == 4 || L == 7) && !GetIsTextShiftedForHorizontallyCenteredImage()) return R;
  TRect A = GetImageAreaBounds(DC);
  if (IsEmpty(A)) {
    // An empty image still keeps its room when asked to.
    if (!GetMakeSpaceForEmptyImage() || IsImageDrawn()) return R;
    Integer W = 0, H = 0;
    GetImageSizes(W, H);
    // No list and no graphic means no width to reserve, so the text keeps everything.
    if (W <= 0) return R;
    A = R;
    A.Right = A.Left + W;
    if (L == 2 || L == 5 || L == 8) A = TRect{R.Right - W, R.Top, R.Right, R.Bottom};
  }
  // The text takes what the image area leaves: with the image on the left it starts at the area's
  // right edge, and with the image on top at its bottom edge.
  switch (L) {
    case 0: case 3: case 6: R.Left = A.Right; break;
    case 2: case 5: case 8: R.Right = A.Left; break;
    case 1: R.Top = A.Bottom; break;
    case 7: R.Bottom = A.Top; break;
    default:
      // In layout 4 there is no free side, so text that is drawn shares the area. Otherwise the
      // rectangle is emptied, and DrawTextBackground then fills nothing.
      if (!IsTextDrawn()) R = TRect{};
      break;
  }
  return R;
}

bool TdxReportCellImage::IsTextDrawn() {
  return !GetText().empty() && (GetImageLayout() != 4 || GetIsTextDrawnForCenteredImage());
}

bool TdxReportCellImage::IsImageBackgroundDrawn() {
  const Integer L = GetImageLayout();
  // Fills only room kept for a missing image. In the centre column without shifting there is no
  // such room, because the text bounds already cover it.
  return TCustomdxReportCellImageContainer::IsImageBackgroundDrawn() && GetMakeSpaceForEmptyImage() &&
         ((L != 1 && L != 4 && L != 7) || GetIsTextShiftedForHorizontallyCenteredImage());
}

bool TdxReportCellImage::IsTextBackgroundDrawn() {
  const Integer L = GetImageLayout();
  if ((L == 1 || L == 4 || L == 7) && !GetIsTextDrawnForCenteredImage() && HasImage()) return false;
  return TCustomdxReportCellImageContainer::IsTextBackgroundDrawn();
}

namespace {
// The image's own size in pixels. Content is measured where the cell's
// coordinates are still the screen's (before the report is scaled to its
// units), as a check's glyph is; the renderer's units would make an item
// measured during a build many times too large.
void ImagePixels(TCustomdxReportCellImageContainer* C, Integer& W, Integer& H) {
  // Prefers the list to the own graphic, as GetImageSizes does, so that measuring and drawing
  // agree on which image counts.
  W = H = 0;
  if (C->ImageList) {
    W = C->ImageList->GetWidth();
    H = C->ImageList->GetHeight();
  } else if (TGraphic* G = C->GetImage()) {
    W = G->GetWidth();
    H = G->GetHeight();
  }
}
}  // namespace

Integer TdxReportCellImage::GetContentHeight(HDC DC) {
  Integer W = 0, H = 0;
  if (HasImage()) ImagePixels(this, W, H);
  // The 2 stands for the margin of one pixel above and below. For an image 16 high and text 13
  // high, layout 1 with shifted text needs 18 + 13 = 31, layout 3 the larger of the two, 18.
  const Integer Img = HasImage() ? H + 2 : 0;
  const Integer L = GetImageLayout();
  const Integer Text = TCustomdxReportCellImageContainer::GetContentHeight(DC);
  if ((L == 1 || L == 7) && GetIsTextShiftedForHorizontallyCenteredImage()) return Img + Text;
  if (L == 4 && !GetIsTextDrawnForCenteredImage()) return H;
  return std::max(Img, Text);
}

Integer TdxReportCellImage::GetContentWidth(HDC DC) {
  Integer W = 0, H = 0;
  if (HasImage()) ImagePixels(this, W, H);
  const Integer Img = HasImage() ? W + 2 : 0;
  const Integer L = GetImageLayout();
  const Integer Text = TCustomdxReportCellImageContainer::GetContentWidth(DC);
  // Image and text above one another need the wider of the two, side by side their sum: an image
  // 16 wide and text 40 wide need 40 in layout 1 and 18 + 40 = 58 in layout 3.
  if (L == 1 || L == 7) return std::max(Img, Text);
  if (L == 4) return GetIsTextDrawnForCenteredImage() ? std::max(Img, Text) : Img;
  return Img + Text;
}

// --- TdxReportCellGraphic ---

TdxReportCellGraphic::TdxReportCellGraphic(TdxReportCell* AParent) : TCustomdxReportCellImageContainer(AParent) {
  // The data-item text bits share these places: a graphic has no text.
  Format &= ~(dxFormatDrawMode | dxFormatImageBuffering);
  // A setting other than zero makes GetImageBuffering answer without asking the link.
  SetImageBuffering(2);
}

Integer TdxReportCellGraphic::GetContentHeight(HDC) {
  Integer H = ImageList ? ImageList->GetHeight() : FImage ? FImage->GetHeight() : 0;
  const Integer W = ImageList ? ImageList->GetWidth() : FImage ? FImage->GetWidth() : 0;
  const Integer M = GetDrawMode();
  // In these modes the image keeps its shape, so the height follows from the item's width: an
  // image of 200 by 100 in an item 300 wide needs 150. The test of W keeps the division from
  // meeting zero.
  if ((M == 3 || M == 4) && W > 0) H = MulDiv(H, BoundsRect.Right - BoundsRect.Left, W);
  return H;
}

Integer TdxReportCellGraphic::GetContentWidth(HDC) {
  return ImageList ? ImageList->GetWidth() : FImage ? FImage->GetWidth() : 0;
}

Integer TdxReportCellGraphic::MeasureLineHeight(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TdxReportCells* C = GetReportCells();
  // A graphic has no text to take a font from, so the pool's first font gives the line height.
  // Without a container, renderer or font the result is 0.
  TFont* F = C ? C->GetFontByIndex(0) : nullptr;
  return R && F ? R->MeasureLineHeight(DC, F) : 0;
}

TRect TdxReportCellGraphic::GetImageBounds(HDC DC) {
  const TRect A = GetImageAreaBounds(DC);
  Integer W = 0, H = 0;
  GetImageSizes(W, H);
  const Integer AW = A.Right - A.Left, AH = A.Bottom - A.Top;
  // Mode 0 puts the image at the area's corner and 1 in its centre, both in its own size; 2
  // stretches it over the area; the others fit it in without changing its shape, and 4 also
  // centres it.
  switch (GetDrawMode()) {
    case 0: return TRect{A.Left, A.Top, A.Left + W, A.Top + H};
    case 1: {
      const Integer L = A.Left + (AW - W) / 2, T = A.Top + (AH - H) / 2;
      return TRect{L, T, L + W, T + H};
    }
    case 2: return A;
    default: {
      // W and H are divisors below, and an area without extent has no room to fit anything.
      if (W <= 0 || H <= 0 || AW <= 0 || AH <= 0) return {};
      // The largest rectangle of the image's shape from the area's corner.
      Integer RW = AW, RH = AH;
      // Compares the two shapes by cross-multiplying, in 64 bits because report coordinates may
      // reach a thousand million. An image of 200 by 100 in an area of 400 by 300 gives 40000
      // against 60000, so the width is the limit and the height becomes 400 * 100 / 200 = 200.
      if (Int64(AW) * H > Int64(AH) * W) RW = Integer(Int64(AH) * W / H);
      else RH = Integer(Int64(AW) * H / W);
      TRect R{A.Left, A.Top, A.Left + RW, A.Top + RH};
      if (GetDrawMode() == 4) {
        // One of the two offsets is zero, since the image fills the area in one direction. In the
        // example above DY is (300 - 200) / 2 = 50.
        const Integer DX = (AW - RW) / 2, DY = (AH - RH) / 2;
        R = TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
      }
      return R;
    }
  }
}
