// dxPSBorders.h — the border kinds of report items (none, flat, bold flat,
// ultra-flat, colour, raised, sunken, their soft forms, etched, bumped) and
// the painters that draw an item's border lines and drop shadow.
//
// A border kind is used through its class reference: its class-level
// operations are answered by dxBorderKind(class). Painters are objects the
// renderer keeps, one per painter class (TdxPSReportRenderer::
// GetBorderPainter); a painter borrows its renderer and the item it paints.
#pragma once
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Persistent.h"

class TdxPSReportRenderer;
class TdxReportVisualItem;

// Sides of a cell: 1 left, 2 top, 4 right, 8 bottom.
using TdxCellSides = Integer;
inline constexpr TdxCellSides csLeft = 1, csTop = 2, csRight = 4, csBottom = 8, csAll = 15;

// The brush value of a 3D kind that names no colour.
inline HBRUSH const dxNoBorderBrush = reinterpret_cast<HBRUSH>(std::intptr_t(5));
inline constexpr TColor dxNoBorderColor = TColor(0x1FFFFFFF);

class TdxPSCustomCellBorder : public TPersistent {
  SX_CLASS(TdxPSCustomCellBorder, TPersistent)
public:
  virtual bool IsSoft() const { return false; }
  virtual bool IsSunken() const { return false; }
  virtual bool Is3D() const { return false; }
  // Side 0 left, 1 top, 2 right, 3 bottom.
  virtual Integer GetSideOffset(Integer ASide, bool AInner) const;
  virtual TClass GetPainterClass() const;
  // Registers the class by name for stored reports unless a class of that
  // name is registered already.
  static void Register(TClass AClass);
  static void Unregister(TClass) {}
  virtual bool IsFlat() const { return true; }
  virtual Integer GetLineCount() const { return 0; }
  // The edge patterns' thickness and solid test.
  virtual Integer GetThickness() const { return GetLineCount(); }
  virtual bool IsSolid() const { return true; }
};

// Class-level operations of a border kind; nil for nil or a class that is
// not a border kind.
const TdxPSCustomCellBorder* dxBorderKind(TClass AClass);

class TdxPSCellNullBorder : public TdxPSCustomCellBorder {
  SX_CLASS(TdxPSCellNullBorder, TdxPSCustomCellBorder)
public:
  TClass GetPainterClass() const override;
};

class TdxPSCellFlatBorder : public TdxPSCustomCellBorder {
  SX_CLASS(TdxPSCellFlatBorder, TdxPSCustomCellBorder)
};

class TdxPSCellBoldFlatBorder : public TdxPSCellFlatBorder {
  SX_CLASS(TdxPSCellBoldFlatBorder, TdxPSCellFlatBorder)
public:
  Integer GetLineCount() const override { return 2; }
};

class TdxPSCellUltraFlatBorder : public TdxPSCellFlatBorder {
  SX_CLASS(TdxPSCellUltraFlatBorder, TdxPSCellFlatBorder)
public:
  Integer GetLineCount() const override { return 1; }
};

class TdxPSColorBorder : public TdxPSCellUltraFlatBorder {
  SX_CLASS(TdxPSColorBorder, TdxPSCellUltraFlatBorder)
public:
  TClass GetPainterClass() const override;
};

class TdxPSCustomCell3DBorder : public TdxPSCustomCellBorder {
  SX_CLASS(TdxPSCustomCell3DBorder, TdxPSCustomCellBorder)
public:
  bool Is3D() const override { return true; }
  bool IsFlat() const override { return false; }
  Integer GetLineCount() const override { return 2; }
  TClass GetPainterClass() const override;
  // The four colours; the brushes are the system colour brushes of them.
  virtual TColor GetInnerBottomRightColor() const { return dxNoBorderColor; }
  virtual TColor GetOuterBottomRightColor() const { return dxNoBorderColor; }
  virtual TColor GetInnerTopLeftColor() const { return dxNoBorderColor; }
  virtual TColor GetOuterTopLeftColor() const { return dxNoBorderColor; }
  HBRUSH GetInnerBottomRightBrush() const { return BrushOf(GetInnerBottomRightColor()); }
  HBRUSH GetOuterBottomRightBrush() const { return BrushOf(GetOuterBottomRightColor()); }
  HBRUSH GetInnerTopLeftBrush() const { return BrushOf(GetInnerTopLeftColor()); }
  HBRUSH GetOuterTopLeftBrush() const { return BrushOf(GetOuterTopLeftColor()); }

private:
  static HBRUSH BrushOf(TColor C);
};

class TdxPSCellRaisedBorder : public TdxPSCustomCell3DBorder {
  SX_CLASS(TdxPSCellRaisedBorder, TdxPSCustomCell3DBorder)
public:
  TColor GetInnerBottomRightColor() const override { return clBtnShadow; }
  TColor GetOuterBottomRightColor() const override { return clWindowText; }
  TColor GetInnerTopLeftColor() const override { return clBtnHighlight; }
  TColor GetOuterTopLeftColor() const override { return clWindowText; }
};

class TdxPSCellRaisedSoftBorder : public TdxPSCellRaisedBorder {
  SX_CLASS(TdxPSCellRaisedSoftBorder, TdxPSCellRaisedBorder)
public:
  bool IsSoft() const override { return true; }
  TColor GetInnerBottomRightColor() const override { return clBtnFace; }
};

class TdxPSCellSunkenBorder : public TdxPSCustomCell3DBorder {
  SX_CLASS(TdxPSCellSunkenBorder, TdxPSCustomCell3DBorder)
public:
  bool IsSunken() const override { return true; }
  TColor GetInnerBottomRightColor() const override { return clBtnFace; }
  TColor GetOuterBottomRightColor() const override { return clBtnHighlight; }
  TColor GetInnerTopLeftColor() const override { return clBtnShadow; }
  TColor GetOuterTopLeftColor() const override { return clWindowText; }
};

class TdxPSCellSunkenSoftBorder : public TdxPSCellSunkenBorder {
  SX_CLASS(TdxPSCellSunkenSoftBorder, TdxPSCellSunkenBorder)
public:
  bool IsSoft() const override { return true; }
  TColor GetInnerTopLeftColor() const override { return clBtnFace; }
};

class TdxPSCellTwistedBorder : public TdxPSCustomCell3DBorder {
  SX_CLASS(TdxPSCellTwistedBorder, TdxPSCustomCell3DBorder)
public:
  TClass GetPainterClass() const override;
};

class TdxPSCellEtchedBorder : public TdxPSCellTwistedBorder {
  SX_CLASS(TdxPSCellEtchedBorder, TdxPSCellTwistedBorder)
public:
  TColor GetInnerBottomRightColor() const override { return clBtnHighlight; }
  TColor GetOuterBottomRightColor() const override { return clWindowText; }
  TColor GetInnerTopLeftColor() const override { return clBtnHighlight; }
  TColor GetOuterTopLeftColor() const override { return clWindowText; }
};

class TdxPSCellBumpedBorder : public TdxPSCellTwistedBorder {
  SX_CLASS(TdxPSCellBumpedBorder, TdxPSCellTwistedBorder)
public:
  TColor GetInnerBottomRightColor() const override { return clWindowText; }
  TColor GetOuterBottomRightColor() const override { return clBtnHighlight; }
  TColor GetInnerTopLeftColor() const override { return clWindowText; }
  TColor GetOuterTopLeftColor() const override { return clBtnHighlight; }
};

// --- painters ---

class TdxPSCellBorderPainter : public TObject {
  SX_CLASS(TdxPSCellBorderPainter, TObject)
public:
  virtual void GetSideRect(const TRect& R, Integer ASide, TRect& ABand, Integer AThickness) const;
  explicit TdxPSCellBorderPainter(TdxPSReportRenderer* ARenderer = nullptr) : FRenderer(ARenderer) {}
  // The lines of the item's border kind, then its shadow.
  virtual void DrawBorder(HDC DC);
  virtual TClass GetBorderClass() const;
  virtual TdxReportVisualItem* GetItem() const { return FItem; }
  virtual TdxPSReportRenderer* GetRenderer() const { return FRenderer; }

  void SetRenderer(TdxPSReportRenderer* ARenderer) { FRenderer = ARenderer; }
  void SetItem(TdxReportVisualItem* AItem) { FItem = AItem; }

  // ALineCount times: each side of ASides (left, top, right, bottom) as a
  // band AThickness wide, the right and bottom ones in ABottomRight, the
  // others in ATopLeft; then the sides move in by AThickness.
  static void DrawBorderLines(HDC DC, const TRect& R, Integer ALineCount, Integer AThickness,
                              HBRUSH ABottomRight, HBRUSH ATopLeft, TdxCellSides ASides);
  // The drop shadow of depth ADepth below and right of R.
  static void DrawShadow(HDC DC, const TRect& R, HBRUSH ACornerBrush, HBRUSH ABandBrush, Integer ADepth);

protected:
  virtual void DrawLines(HDC DC, const TRect& R, Integer AThickness);
  Integer LineThickness() const;

private:
  TdxPSReportRenderer* FRenderer;
  TdxReportVisualItem* FItem = nullptr;
};

class TdxPSCellNullBorderPainter : public TdxPSCellBorderPainter {
  SX_CLASS(TdxPSCellNullBorderPainter, TdxPSCellBorderPainter)
public:
  using TdxPSCellBorderPainter::TdxPSCellBorderPainter;
  void DrawBorder(HDC DC) override;
};

class TdxPSCell3DBorderPainter : public TdxPSCellBorderPainter {
  SX_CLASS(TdxPSCell3DBorderPainter, TdxPSCellBorderPainter)
public:
  using TdxPSCellBorderPainter::TdxPSCellBorderPainter;
  virtual void DrawBorders3D(HDC DC, const TRect& R, Integer AThickness, HBRUSH AOuterTL, HBRUSH AOuterBR,
                             HBRUSH AInnerTL, HBRUSH AInnerBR, TdxCellSides ASides) const;
  // Through the painter class of the kind (twisted kinds their own way).
  static void Draw3DBorder(HDC DC, const TRect& R, Integer AThickness, TClass ABorderClass, TdxCellSides ASides);

protected:
  void DrawLines(HDC DC, const TRect& R, Integer AThickness) override;
};

class TdxPSCellTwistedBorderPainter : public TdxPSCell3DBorderPainter {
  SX_CLASS(TdxPSCellTwistedBorderPainter, TdxPSCell3DBorderPainter)
public:
  using TdxPSCell3DBorderPainter::TdxPSCell3DBorderPainter;
  void DrawBorders3D(HDC DC, const TRect& R, Integer AThickness, HBRUSH AOuterTL, HBRUSH AOuterBR, HBRUSH AInnerTL,
                     HBRUSH AInnerBR, TdxCellSides ASides) const override;
};

class TdxPSColorBorderPainter : public TdxPSCellBorderPainter {
  SX_CLASS(TdxPSColorBorderPainter, TdxPSCellBorderPainter)
public:
  using TdxPSCellBorderPainter::TdxPSCellBorderPainter;
  virtual TColor GetSideColor(Integer ASide) const;

protected:
  void DrawLines(HDC DC, const TRect& R, Integer AThickness) override;
};

// Every border kind registered for stored reports (the printing system's
// start).
void dxRegisterCellBorderClasses();
