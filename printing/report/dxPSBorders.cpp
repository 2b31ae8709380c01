/*
 * Paints the frame and drop shadow of a report item, and answers what a border kind has to know
 * for that: line count, offsets, brushes and painter class. DrawBorder takes the item's outer
 * rectangle, has the virtual DrawLines fill it, then hangs the shadow outside the same rectangle.
 * Sides become bands that all end in FillBand, where a missing brush leaves the band unpainted. An
 * object painter needs its renderer and item set before DrawBorder, which otherwise draws nothing;
 * the static drawing methods work from their arguments alone.
 */
#include "printing/report/dxPSBorders.h"

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ClassRegistry.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSClassOps.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"

// --- kinds ---

const TdxPSCustomCellBorder* dxBorderKind(TClass AClass) { return dxClassOps<TdxPSCustomCellBorder>(AClass); }

Integer TdxPSCustomCellBorder::GetSideOffset(Integer ASide, bool AInner) const {
  const Integer N = GetLineCount();
  const bool LeftTop = ASide == 0 || ASide == 1;
  if (LeftTop == AInner) return (N - 1) / 2;
  return IsFlat() ? N / 2 + 1 : N / 2;
}

// A kind that does not override this inherits its parent's painter: the flat kinds end up here,
// etched and bumped at the twisted one.
TClass TdxPSCustomCellBorder::GetPainterClass() const { return TdxPSCellBorderPainter::StaticClass(); }
TClass TdxPSCellNullBorder::GetPainterClass() const { return TdxPSCellNullBorderPainter::StaticClass(); }
TClass TdxPSColorBorder::GetPainterClass() const { return TdxPSColorBorderPainter::StaticClass(); }
TClass TdxPSCustomCell3DBorder::GetPainterClass() const { return TdxPSCell3DBorderPainter::StaticClass(); }
TClass TdxPSCellTwistedBorder::GetPainterClass() const { return TdxPSCellTwistedBorderPainter::StaticClass(); }

void TdxPSCustomCellBorder::Register(TClass AClass) {
  if (AClass && !GetClass(AClass->ClassName())) RegisterClass(AClass);
}

HBRUSH TdxPSCustomCell3DBorder::BrushOf(TColor C) {
  // Only a colour with 0xFF in its top byte is a system colour, its index in the low byte; any
  // other yields the brush that FillBand skips. The system owns the brushes returned below, so
  // they must not be deleted.
  if (C == dxNoBorderColor || (std::uint32_t(C) & 0xFF000000u) != 0xFF000000u) return dxNoBorderBrush;
  return GetSysColorBrush(int(Integer(C) & 0xFF));
}

void dxRegisterCellBorderClasses() {
  // The base kinds (custom, custom 3D, twisted) are not in the list. Stored reports find a border
  // by these class names, and ReadCellBorderClass falls back to ultra-flat for a name it cannot
  // find.
  for (TClass C : {TdxPSCellNullBorder::StaticClass(), TdxPSCellFlatBorder::StaticClass(),
                   TdxPSCellBoldFlatBorder::StaticClass(), TdxPSCellUltraFlatBorder::StaticClass(),
                   TdxPSColorBorder::StaticClass(), TdxPSCellRaisedBorder::StaticClass(),
                   TdxPSCellRaisedSoftBorder::StaticClass(), TdxPSCellSunkenBorder::StaticClass(),
                   TdxPSCellSunkenSoftBorder::StaticClass(), TdxPSCellEtchedBorder::StaticClass(),
                   TdxPSCellBumpedBorder::StaticClass()})
    TdxPSCustomCellBorder::Register(C);
}

// --- painters ---

namespace {
void FillBand(HDC DC, const TRect& R, HBRUSH B) {
  // dxNoBorderBrush is a marker, not a handle: FillRect would take so small a value for a system
  // colour number and paint with it. Empty or crossed rectangles arise when the lines have used up
  // a small cell.
  if (!B || B == dxNoBorderBrush || R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (RectVisibleOnDC(DC, R)) ::FillRect(DC, &R, B);
}
}  // namespace

void TdxPSCellBorderPainter::GetSideRect(const TRect& R, Integer ASide, TRect& ABand, Integer T) const {
  // A band runs the full length of its side, so neighbouring bands overlap at the corners and the
  // one painted last owns the corner.
  ABand = R;
  switch (ASide) {
    case 0: ABand.Right = R.Left + T; break;
    case 1: ABand.Bottom = R.Top + T; break;
    case 2: ABand.Left = R.Right - T; break;
    default: ABand.Top = R.Bottom - T; break;
  }
}

void TdxPSCellBorderPainter::DrawBorderLines(HDC DC, const TRect& R0, Integer ALineCount, Integer T,
                                             HBRUSH ABottomRight, HBRUSH ATopLeft, TdxCellSides ASides) {
  TRect R = R0;
  const TdxPSCellBorderPainter Bands;
  for (Integer Line = 0; Line < ALineCount; ++Line) {
    for (Integer Side = 0; Side < 4; ++Side) {
      if (!(ASides & (1 << Side))) continue;
      TRect Band;
      Bands.GetSideRect(R, Side, Band, T);
      FillBand(DC, Band, Side >= 2 ? ABottomRight : ATopLeft);
    }
    // Only drawn sides move in. For (0, 0, 100, 50) with T = 1 and just left and top, the second
    // line starts at (1, 1) but still reaches 100 and 50, leaving no gap at the open sides.
    if (ASides & csLeft) R.Left += T;
    if (ASides & csTop) R.Top += T;
    if (ASides & csRight) R.Right -= T;
    if (ASides & csBottom) R.Bottom -= T;
  }
}

void TdxPSCellBorderPainter::DrawShadow(HDC DC, const TRect& R, HBRUSH ACorner, HBRUSH ABand, Integer D) {
  if (D <= 0) return;
  // For R = (0, 0, 100, 50) and D = 4 the bands are (4, 50, 104, 54) and (100, 4, 104, 54). They
  // share the bottom right square, which is harmless with one brush; the two corner squares are
  // what the shifted shadow leaves uncovered.
  const TRect Bottom{R.Left + D, R.Bottom, R.Right + D, R.Bottom + D};
  const TRect Right{R.Right, R.Top + D, R.Right + D, R.Bottom + D};
  const TRect CornerBL{R.Left, R.Bottom, R.Left + D, R.Bottom + D};
  const TRect CornerTR{R.Right, R.Top, R.Right + D, R.Top + D};
  FillBand(DC, Bottom, ABand);
  FillBand(DC, Right, ABand);
  FillBand(DC, CornerBL, ACorner);
  FillBand(DC, CornerTR, ACorner);
}

TClass TdxPSCellBorderPainter::GetBorderClass() const {
  return FItem ? FItem->GetBorderClass() : TdxPSCellUltraFlatBorder::StaticClass();
}

Integer TdxPSCellBorderPainter::LineThickness() const { return FRenderer ? FRenderer->GetLineThickness() : 1; }

void TdxPSCellBorderPainter::DrawLines(HDC DC, const TRect& R, Integer T) {
  // Relies on DrawBorder having checked the item and the renderer. A class that is no border kind
  // still gets one line.
  const auto* Kind = dxBorderKind(GetBorderClass());
  HBRUSH B = FRenderer->GetBrushByColor(FItem->GetBorderColor());
  DrawBorderLines(DC, R, Kind ? Kind->GetLineCount() : 1, T, B, B, FItem->CellSides);
}

void TdxPSCellBorderPainter::DrawBorder(HDC DC) {
  if (!FItem || !FRenderer) return;
  const TRect R = FItem->GetBorderOuterBounds(DC);
  DrawLines(DC, R, LineThickness());
  if (FItem->ShowShadow) {
    const TColor Parent = FItem->GetParentColor();
    HBRUSH Corner = Parent == dxNoBorderColor ? nullptr : FRenderer->GetBrushByColor(Parent);
    DrawShadow(DC, R, Corner, FRenderer->GetBrushByColor(FItem->GetShadowColor()), FItem->GetShadowDepth());
  }
}

void TdxPSCellNullBorderPainter::DrawBorder(HDC DC) {
  // No lines; the shadow still belongs to the item.
  auto* Item = GetItem();
  if (!Item || !GetRenderer() || !Item->ShowShadow) return;
  const TRect R = Item->GetBorderOuterBounds(DC);
  const TColor Parent = Item->GetParentColor();
  DrawShadow(DC, R, Parent == dxNoBorderColor ? nullptr : GetRenderer()->GetBrushByColor(Parent),
             GetRenderer()->GetBrushByColor(Item->GetShadowColor()), Item->GetShadowDepth());
}

void TdxPSCell3DBorderPainter::DrawBorders3D(HDC DC, const TRect& R0, Integer T, HBRUSH AOuterTL, HBRUSH AOuterBR,
                                             HBRUSH AInnerTL, HBRUSH AInnerBR, TdxCellSides ASides) const {
  TRect R = R0;
  // DrawBorderLines moves in only its own copy of the rectangle, so the step to the inner line is
  // repeated here.
  DrawBorderLines(DC, R, 1, T, AOuterBR, AOuterTL, ASides);
  if (ASides & csLeft) R.Left += T;
  if (ASides & csTop) R.Top += T;
  if (ASides & csRight) R.Right -= T;
  if (ASides & csBottom) R.Bottom -= T;
  DrawBorderLines(DC, R, 1, T, AInnerBR, AInnerTL, ASides);
}

void TdxPSCellTwistedBorderPainter::DrawBorders3D(HDC DC, const TRect& R0, Integer T, HBRUSH AOuterTL,
                                                  HBRUSH AOuterBR, HBRUSH AInnerTL, HBRUSH AInnerBR,
                                                  TdxCellSides ASides) const {
  TRect R = R0;
  // Two frames shifted against each other: for (0, 0, 10, 10) and T = 1 the inner pair frames (1,
  // 1, 10, 10), the outer pair (0, 0, 9, 9). The outer pair comes last and wins where they cross.
  R.Left += T;
  R.Top += T;
  DrawBorderLines(DC, R, 1, T, AInnerBR, AInnerTL, ASides);
  R.Left -= T;
  R.Top -= T;
  R.Right -= T;
  R.Bottom -= T;
  DrawBorderLines(DC, R, 1, T, AOuterBR, AOuterTL, ASides);
}

void TdxPSCell3DBorderPainter::Draw3DBorder(HDC DC, const TRect& R, Integer T, TClass ABorderClass,
                                            TdxCellSides ASides) {
  const auto* Kind = dynamic_cast<const TdxPSCustomCell3DBorder*>(dxBorderKind(ABorderClass));
  if (!Kind) return;
  // This is the shared object of the painter class, on which nothing here sets an item or
  // renderer, so a DrawBorders3D override must work from its arguments alone.
  const auto* Painter = dxClassOps<TdxPSCell3DBorderPainter>(Kind->GetPainterClass());
  if (!Painter) Painter = dxClassOps<TdxPSCell3DBorderPainter>(TdxPSCell3DBorderPainter::StaticClass());
  Painter->DrawBorders3D(DC, R, T, Kind->GetOuterTopLeftBrush(), Kind->GetOuterBottomRightBrush(),
                         Kind->GetInnerTopLeftBrush(), Kind->GetInnerBottomRightBrush(), ASides);
}

void TdxPSCell3DBorderPainter::DrawLines(HDC DC, const TRect& R, Integer T) {
  const auto* Kind = dynamic_cast<const TdxPSCustomCell3DBorder*>(dxBorderKind(GetBorderClass()));
  if (!Kind) return;
  // A virtual call, so the twisted painter inherits this method and still draws its own frames.
  DrawBorders3D(DC, R, T, Kind->GetOuterTopLeftBrush(), Kind->GetOuterBottomRightBrush(),
                Kind->GetInnerTopLeftBrush(), Kind->GetInnerBottomRightBrush(), GetItem()->CellSides);
}

TColor TdxPSColorBorderPainter::GetSideColor(Integer ASide) const {
  return GetItem() ? GetItem()->GetBorderSideColor(ASide) : clBlack;
}

void TdxPSColorBorderPainter::DrawLines(HDC DC, const TRect& R, Integer T) {
  // Each side has its own colour, so the order settles the corners: left, painted last, keeps both
  // of its corners, and top covers right.
  for (Integer Side : {3, 2, 1, 0}) {
    if (!(GetItem()->CellSides & (1 << Side))) continue;
    TRect Band;
    GetSideRect(R, Side, Band, T);
    FillBand(DC, Band, GetRenderer()->GetBrushByColor(GetSideColor(Side)));
  }
}
