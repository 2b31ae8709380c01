// dxPSShapes.h — shape data items: an outlined, filled ellipse, circle,
// rectangle, square, rounded rectangle or rounded square inside the item's
// bounds, drawn by the renderer; and the registry of the shape classes.
#pragma once
#include "printing/core/dxBase.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSSngltn.h"
#include "printing/report/dxPSReportCells.h"

// Kept as a bit of the inherited Format and not as a field, so the Assign, ReadData and WriteData
// of the shape have no line of their own for it.
inline constexpr Cardinal dxFormatShapeTransparent = 0x10000000;

// Base of the shapes, and the fixed part of their drawing: DrawContent takes the centre of the
// item, applies GetShapeWidth and GetShapeHeight around it and calls DrawShape with the result. A
// new shape usually needs only a size, a name or a DrawShape of its own. DrawShape is empty here,
// so a class that does not override it shows nothing.
class TCustomdxReportCellShape : public TAbstractdxReportCellData {
  SX_CLASS(TCustomdxReportCellShape, TAbstractdxReportCellData)
public:
  using TAbstractdxReportCellData::TAbstractdxReportCellData;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  TColor GetContentBkColor() override { return ContentBkColor; }
  TClass GetContentPattern() override { return ContentPattern; }
  // The colour and pattern set through these two overrides are what DrawShape passes to the
  // renderer for the interior.
  void SetContentBkColor(TColor V) override { ContentBkColor = V; }
  void SetContentPattern(TClass V) override { ContentPattern = V; }
  // A default argument is taken from the static type of the call, so a call through a base pointer
  // uses the default declared there, not this one.
  void DrawContent(HDC DC, Integer AStages = dxDrawStageBackground) override;

  virtual TPoint GetShapeCenter();
  // Height and width are the full item by default. An override may answer less, and GetShapeBounds
  // then centres the smaller shape.
  virtual Integer GetShapeHeight() { return BoundsRect.Bottom - BoundsRect.Top; }
  virtual TRect GetShapeBounds();
  virtual Integer GetShapeWidth() { return BoundsRect.Right - BoundsRect.Left; }
  virtual AnsiString GetShapeName() { return ""; }
  static void RegisterShape(TClass AClass);
  static void UnregisterShape(TClass AClass);

  // A negative thickness is stored as 0. Assign and ReadData use this setter too, so copied and
  // streamed values obey the same limit.
  void SetShapeBorderThickness(Integer V) { ShapeBorderThickness = V < 0 ? 0 : V; }
  bool GetShapeTransparent() const { return (Format & dxFormatShapeTransparent) != 0; }
  void SetShapeTransparent(bool V) { SetFormatBit(dxFormatShapeTransparent, V); }

  TColor ContentBkColor = TColor(0);
  TClass ContentPattern = nullptr;  // nil: no interior
  TColor ShapeBorderColor = TColor(0);
  Integer ShapeBorderThickness = 1;
  TColor ShapeColor = TColor(0);

protected:
  // The renderer draws the shape in ABounds.
  virtual void DrawShape(HDC, TdxPSReportRenderer*, const TRect&) {}
};

// Supplies the drawing shared by ellipse and circle; the two descendants differ in name and size
// only.
class TCustomdxReportCellEllipseShape : public TCustomdxReportCellShape {
  SX_CLASS(TCustomdxReportCellEllipseShape, TCustomdxReportCellShape)
public:
  using TCustomdxReportCellShape::TCustomdxReportCellShape;

protected:
  void DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) override;
};

class TdxReportCellEllipse : public TCustomdxReportCellEllipseShape {
  SX_CLASS(TdxReportCellEllipse, TCustomdxReportCellEllipseShape)
public:
  using TCustomdxReportCellEllipseShape::TCustomdxReportCellEllipseShape;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeEllipse); }
};

// An ellipse in a square box: bounds of 100 by 60 give a circle of 60 by 60, centred with 20 free
// on the left and right.
class TdxReportCellCircle : public TCustomdxReportCellEllipseShape {
  SX_CLASS(TdxReportCellCircle, TCustomdxReportCellEllipseShape)
public:
  using TCustomdxReportCellEllipseShape::TCustomdxReportCellEllipseShape;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeCircle); }
  Integer GetShapeHeight() override;
  // Follows the height, so the two cannot differ and a descendant needs to override the height
  // alone. The height must not be derived from the width in turn, as the calls would never end.
  Integer GetShapeWidth() override { return GetShapeHeight(); }
};

// Supplies the plain rectangle drawing; the rounded shapes derive from it and replace DrawShape.
class TCustomdxReportCellRectangle : public TCustomdxReportCellShape {
  SX_CLASS(TCustomdxReportCellRectangle, TCustomdxReportCellShape)
public:
  using TCustomdxReportCellShape::TCustomdxReportCellShape;

protected:
  void DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) override;
};

class TdxReportCellRectangle : public TCustomdxReportCellRectangle {
  SX_CLASS(TdxReportCellRectangle, TCustomdxReportCellRectangle)
public:
  using TCustomdxReportCellRectangle::TCustomdxReportCellRectangle;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeRectangle); }
};

// Takes the shorter side of the bounds for both dimensions, as the circle does.
class TdxReportCellSquare : public TCustomdxReportCellRectangle {
  SX_CLASS(TdxReportCellSquare, TCustomdxReportCellRectangle)
public:
  using TCustomdxReportCellRectangle::TCustomdxReportCellRectangle;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeSquare); }
  Integer GetShapeHeight() override;
  Integer GetShapeWidth() override { return GetShapeHeight(); }
};

// Adds the size of the corner ellipse, which must be copied and scaled along with the rest, hence
// the overrides of Assign and ConvertCoords.
class TdxReportCellRoundRect : public TCustomdxReportCellRectangle {
  SX_CLASS(TdxReportCellRoundRect, TCustomdxReportCellRectangle)
public:
  using TCustomdxReportCellRectangle::TCustomdxReportCellRectangle;
  void Assign(TPersistent* Source) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeRoundRect); }
  // Negative sizes become 0, so -3 is stored as 0; the width setter does the same.
  void SetEllipseHeight(Integer V) { EllipseHeight = V < 0 ? 0 : V; }
  void SetEllipseWidth(Integer V) { EllipseWidth = V < 0 ? 0 : V; }
  Integer EllipseHeight = 2;
  Integer EllipseWidth = 2;

protected:
  void DrawShape(HDC DC, TdxPSReportRenderer* R, const TRect& B) override;
};

// Derives from the rounded rectangle and not from the square, because it needs the corner ellipse
// and its drawing; the square size rule is therefore repeated here.
class TdxReportCellRoundSquare : public TdxReportCellRoundRect {
  SX_CLASS(TdxReportCellRoundSquare, TdxReportCellRoundRect)
public:
  using TdxReportCellRoundRect::TdxReportCellRoundRect;
  AnsiString GetShapeName() override { return dxPSLoadStr(sdxShapeRoundSquare); }
  Integer GetShapeHeight() override;
  Integer GetShapeWidth() override { return GetShapeHeight(); }
};

// Adds no behaviour to the class factory; a type of its own gives the shapes their own single
// instance, which dxPSShapeFactory returns.
class TdxPSShapeFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TdxPSShapeFactory, TdxCustomClassFactory)
public:
  explicit TdxPSShapeFactory(TdxPSSingletonKey K) : TdxCustomClassFactory(K) {}
};

TdxPSShapeFactory* dxPSShapeFactory();

// Start-up and shutdown of the shapes' unit.
void dxRegisterShapes();
void dxUnregisterShapes();
