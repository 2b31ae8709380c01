/*
 * Places each shape inside its item's bounds, hands it to the renderer and registers the shape
 * classes. Drawing starts in DrawContent, which asks GetShapeBounds for a rectangle centred in the
 * item and passes it to the virtual DrawShape; circles and squares differ from ellipses and
 * rectangles only in the size they answer. Registration enters a class both as a report item and
 * in the shape factory. The streaming methods read and write their values in one fixed order.
 */
#include "printing/report/dxPSShapes.h"

#include <algorithm>

#include "platform/rtl/MulDiv.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSRenderer.h"

namespace {
// A static inside the function, so the class references are fetched on first use and not during
// static initialisation. The loops below count on exactly six entries; a new shape needs a place
// here, a higher count in both loops and its own dxRegisterReportItem call.
const TClass* ShapeClasses() {
  static const TClass C[] = {TdxReportCellEllipse::StaticClass(),   TdxReportCellCircle::StaticClass(),
                             TdxReportCellRectangle::StaticClass(), TdxReportCellSquare::StaticClass(),
                             TdxReportCellRoundRect::StaticClass(), TdxReportCellRoundSquare::StaticClass()};
  return C;
}
}  // namespace

TdxPSShapeFactory* dxPSShapeFactory() { return TdxPSShapeFactory::Instance(); }

void dxRegisterShapes() {
  dxRegisterReportItem<TdxReportCellEllipse>();
  dxRegisterReportItem<TdxReportCellCircle>();
  dxRegisterReportItem<TdxReportCellRectangle>();
  dxRegisterReportItem<TdxReportCellSquare>();
  dxRegisterReportItem<TdxReportCellRoundRect>();
  dxRegisterReportItem<TdxReportCellRoundSquare>();
  for (int I = 0; I < 6; ++I) TCustomdxReportCellShape::RegisterShape(ShapeClasses()[I]);
}

void dxUnregisterShapes() {
  // Runs from the last entry to the first, the reverse of registration.
  for (int I = 5; I >= 0; --I) dxUnregisterReportItemClass(ShapeClasses()[I]);
}

void TCustomdxReportCellShape::RegisterShape(TClass AClass) { dxPSShapeFactory()->Register(AClass); }
void TCustomdxReportCellShape::UnregisterShape(TClass AClass) {
  // Uses AccessInstance and tests the result, so without a factory the call does nothing.
  if (auto* F = TdxPSShapeFactory::AccessInstance(dxPSAccessRead)) F->Unregister(AClass);
}

void TCustomdxReportCellShape::Assign(TPersistent* Source) {
  TAbstractdxReportCellData::Assign(Source);
  // A source that is not a shape gives only what the base class copies, and the fields below keep
  // their values.
  if (auto* S = dynamic_cast<TCustomdxReportCellShape*>(Source)) {
    ShapeBorderColor = S->ShapeBorderColor;
    SetShapeBorderThickness(S->ShapeBorderThickness);
    ShapeColor = S->ShapeColor;
  }
}

// Must read in the order WriteData writes: border colour, thickness, fill colour. The thickness
// passes through the setter, so a negative value in the stream becomes 0.
void TCustomdxReportCellShape::ReadData(TdxPSDataReader* AReader) {
  TAbstractdxReportCellData::ReadData(AReader);
  ShapeBorderColor = TColor(AReader->ReadInteger());
  SetShapeBorderThickness(AReader->ReadInteger());
  ShapeColor = TColor(AReader->ReadInteger());
}

void TCustomdxReportCellShape::WriteData(TdxPSDataWriter* AWriter) {
  TAbstractdxReportCellData::WriteData(AWriter);
  AWriter->WriteInteger(ShapeBorderColor);
  AWriter->WriteInteger(ShapeBorderThickness);
  AWriter->WriteInteger(ShapeColor);
}

TPoint TCustomdxReportCellShape::GetShapeCenter() {
  const TRect& B = BoundsRect;
  return TPoint{B.Left + (B.Right - B.Left) / 2, B.Top + (B.Bottom - B.Top) / 2};
}

TRect TCustomdxReportCellShape::GetShapeBounds() {
  const TPoint C = GetShapeCenter();
  const Integer W = GetShapeWidth(), H = GetShapeHeight();
  // Right and bottom are built from left and top plus the full size, so an odd size is kept. With
  // centre 15 and width 7 the shape spans 12 to 19; taking half of 7 on both sides would give 12
  // to 18.
  return TRect{C.X - W / 2, C.Y - H / 2, C.X - W / 2 + W, C.Y - H / 2 + H};
}

void TCustomdxReportCellShape::DrawContent(HDC DC, Integer AStages) {
  // The shape belongs to the background stage; a call for other stages alone draws nothing.
  if (!(AStages & dxDrawStageBackground)) return;
  if (TdxPSReportRenderer* R = GetRenderer()) DrawShape(DC, R, GetShapeBounds());
}

void TCustomdxReportCellEllipseShape::DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) {
  R->DrawEllipse(DC, B, ShapeBorderThickness, ShapeBorderColor, ContentPattern, ContentBkColor, ShapeColor);
}

void TCustomdxReportCellRectangle::DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) {
  R->DrawRectangle(DC, B, ShapeBorderThickness, ShapeBorderColor, ContentPattern, ContentBkColor, ShapeColor);
}

void TdxReportCellRoundRect::DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) {
  R->DrawRoundRect(DC, B, ShapeBorderThickness, ShapeBorderColor, ContentPattern, ContentBkColor, ShapeColor,
                   EllipseWidth, EllipseHeight);
}

void TdxReportCellRoundRect::Assign(TPersistent* Source) {
  TCustomdxReportCellRectangle::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCellRoundRect*>(Source)) {
    SetEllipseHeight(S->EllipseHeight);
    SetEllipseWidth(S->EllipseWidth);
  }
}

void TdxReportCellRoundRect::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TCustomdxReportCellRectangle::ConvertCoords(ANumerator, ADenominator);
  // The corner ellipse is a length like the bounds, so it takes the same ratio; otherwise the
  // corners would change shape as the item is scaled. At 3/2 a size of 2 becomes 3.
  EllipseHeight = MulDiv(EllipseHeight, ANumerator, ADenominator);
  EllipseWidth = MulDiv(EllipseWidth, ANumerator, ADenominator);
}

namespace {
// The shorter side is the largest square that fits the item: bounds of 100 by 60 give 60.
Integer Smaller(const TRect& B) { return std::min(B.Right - B.Left, B.Bottom - B.Top); }
}  // namespace

Integer TdxReportCellCircle::GetShapeHeight() { return Smaller(BoundsRect); }
Integer TdxReportCellSquare::GetShapeHeight() { return Smaller(BoundsRect); }
Integer TdxReportCellRoundSquare::GetShapeHeight() { return Smaller(BoundsRect); }
