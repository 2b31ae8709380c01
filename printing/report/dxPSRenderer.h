// dxPSRenderer.h — TdxPSReportRenderer draws one page of a link's paginated
// report (header, footer, title, background, cells) on any device context,
// and offers the report items its drawing services.
//
// Ownership: the link owns its renderer; the renderer borrows the canvas of
// the page being drawn and owns its pools and painter caches.
// A page is drawn in report units: the paper maps onto the page rectangle
// on the device through MM_ANISOTROPIC, scaled by the link's scale factor.
#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Object.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSPools.h"

class TAbstractdxReportCellData;
class TBasedxReportLink;
class TCustomdxPageObject;
class TdxPSReportRenderInfo;
class TdxPSReportGroupLookAndFeelPainter;
class TdxReportCell;
class TCustomImageList;
class TGraphic;

class TdxPSReportRenderer : public TObject {
  SX_CLASS(TdxPSReportRenderer, TObject)
public:
  explicit TdxPSReportRenderer(TBasedxReportLink* AReportLink);
  ~TdxPSReportRenderer() override;

  // Page rendering.
  // The render info's units per inch while a page is drawn; while cells
  // are drawn alone (BeginDrawing), the drawing context's own.
  virtual Integer GetUnitsPerInch();
  virtual void UpdateBackgroundColor();
  virtual void PrepareCanvasUnits();
  virtual void PrepareLineThickness();
  virtual void PrepareRenderPage();
  virtual void SetWindowExtents();
  virtual void SetViewportExtents();
  virtual void CustomDrawPage(TCanvas* ACanvas, Integer APageIndex);
  virtual void RenderPageContent();
  virtual void RenderOverlays();
  virtual void RenderPageBackground(Integer APageIndex);
  virtual void DrawPageFooter(Integer APageIndex);
  virtual void DrawPageHeader(Integer APageIndex);
  virtual void RenderPageHeaderOrFooterContent(TCustomdxPageObject* AObject, Integer APageIndex, const TRect& ARect,
                                               bool AHeader);
  // AParts: 1 left, 2 centre, 4 right.
  virtual void DrawHeaderFooterTitles(TCustomdxPageObject* AObject, Integer APageIndex, bool ADrawBackground,
                                      Integer AParts, const TRect& ARect);
  virtual void DrawTextRect(HDC DC, const TRect& ARect, const AnsiString& AText);
  virtual void RenderPageTitle();
  virtual void RestoreMapMode();
  virtual void SaveMapMode();
  virtual void FinalizeRenderPage();
  virtual void ResetLineThickness();
  virtual void EndRender();
  // Drawing services: rectangles in logical units; t is the line
  // thickness (GetLineThickness). Fill patterns are pattern classes (nil:
  // no fill).
  virtual void DrawCheckBox(HDC DC, const TRect& ARect, TColor AColor, Integer AEdgeStyle, Integer AKind,
                            bool AEnabled, bool AChecked);
  // Mode 0 flat (one line in AColor; -1 the report's colour), 1 a 3D edge
  // of the kind A3DStyle names (0 raised, 1 raised soft, 2 sunken, 3
  // sunken soft, 4 etched, 5 bumped).
  virtual void DrawEdge(HDC DC, const TRect& ARect, TColor AColor, TdxCellSides ASides, Integer AEdgeMode,
                        Integer A3DStyle);
  virtual void DrawEllipse(HDC DC, const TRect& ARect, Integer AThickness, TColor AFrameColor, TClass APattern,
                           TColor ABkColor, TColor AForeColor);
  virtual void DrawExpandButton(HDC DC, const TRect& ARect, TColor AFillColor, TColor AFrameColor, bool AFilled,
                                bool AShadowed, Integer AColorIndex, bool A3D, bool AWithFrame, bool AExpanded);
  virtual void DrawGraphic(HDC DC, const TRect& ARect, const TRect& AClipRect, TGraphic* AGraphic,
                           bool ATransparent, TCustomImageList* AImageList = nullptr, Integer AImageIndex = -1);
  virtual void DrawGraphicEx(HDC DC, const TRect& ARect, const TRect& AClipRect, Integer AMode, TClass ABkPattern,
                             TColor ABkColor, TColor AForeColor, bool ANoFill, bool ATransparent,
                             TGraphic* AGraphic, Integer AImageIndex = -1, TCustomImageList* AImageList = nullptr);
  virtual void DrawRectangle(HDC DC, const TRect& ARect, Integer AThickness, TColor AFrameColor, TClass APattern,
                             TColor ABkColor, TColor AForeColor);
  virtual void DrawRoundRect(HDC DC, const TRect& ARect, Integer AThickness, TColor AFrameColor, TClass APattern,
                             TColor ABkColor, TColor AForeColor, Integer AEllipseWidth, Integer AEllipseHeight);
  // Order 0 none, 1 ascending, 2 descending; ARect becomes the glyph's box.
  virtual void DrawSortMark(HDC DC, TRect& ARect, Integer ASortOrder);
  virtual void FillEllipse(HDC DC, const TRect& ARect, TColor AColor);
  virtual void FillEllipseEx(HDC DC, const TRect& ARect, TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FillRect(HDC DC, const TRect& ARect, TColor AColor);
  virtual void FillRectEx(HDC DC, const TRect& ARect, TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FillRoundRect(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AColor);
  virtual void FillRoundRectEx(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                               TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FillRgn(HDC DC, HRGN ARegion, TColor AColor);
  virtual void FillRgnEx(HDC DC, HRGN ARegion, TClass APattern, TColor ABkColor, TColor AForeColor);
  virtual void FrameRect(HDC DC, const TRect& ARect, Integer AThickness, TdxCellSides ASides, TColor AColor);
  virtual void FrameRoundRect(HDC DC, const TRect& ARect, Integer AThickness, TColor AColor, Integer AEllipseHeight,
                              Integer AEllipseWidth);
  // Draws visible page APageIndex (hidden empty pages are skipped) on the
  // part APageBounds of ACanvas; AContinuousPageIndex is its index within
  // a composition, AZoomFactor the caller's zoom in percent.
  virtual void RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                          Integer AContinuousPageIndex, Integer AZoomFactor);

  TBasedxReportLink* GetReportLink() const { return FReportLink; }

  // The cached painter of that class, made on first request.
  TdxPSCellBorderPainter* GetBorderPainter(TClass APainterClass);
  TdxPSReportGroupLookAndFeelPainter* GetLookAndFeelPainter(TClass APainterClass);
  HBRUSH GetBrushByColor(TColor AColor) { return FBrushPool->GetBrush(AColor); }
  TdxPSReportBrushPool* GetBrushPool() const { return FBrushPool.get(); }
  Integer GetLineThickness() const { return FLineThickness; }
  Integer GetPixelSize() const { return FPixelSize; }
  // Logical units of one pixel of a glyph drawn at its screen size: on a
  // printer, a 96-dpi pixel's worth of dots rather than one dot.
  Integer GetGlyphPixelSize() const { return FGlyphPixelSize; }
  bool IsPrinting() const { return FIsPrinter; }
  HDC GetDC() const { return FDC; }
  TCanvas* GetCanvas() const { return FCanvas; }
  bool IsPainting() const { return FPainting; }
  // 0 none, 1 and 2 the two passes, 3 a single pass.
  Integer GetRenderStage() const { return FRenderStage; }
  // The number shown as the current page (1-based) of the page being drawn.
  Integer GetCurrentPageNumber() const { return FPageNumber; }
  TdxPSReportRenderInfo* GetRenderInfo() const;

  // Drawing on DC outside a page of the link (cells drawn or measured
  // alone): takes the context's resolution, line thickness and glyph font
  // sizes; AZoom in percent.
  void BeginDrawing(HDC DC, Integer AZoom = 100);
  void EndDrawing();

  // Measuring (cells while they are built), in DC's logical units.
  Integer MeasureTextHeight(HDC DC, const AnsiString& AText, Integer AWidth, TFont* AFont, bool AWordBreak);
  Integer MeasureLineHeight(HDC DC, TFont* AFont);
  Integer MeasureTextLineCount(HDC DC, const AnsiString& AText, Integer AWidth, TFont* AFont);
  Integer MeasureTextWidth(HDC DC, const AnsiString& AText, TFont* AFont);
  // Clips to the item's bounds on the context (the drawing's DC) and lets
  // the link's custom-draw handler draw it; whether it did.
  bool CustomDrawCellData(TAbstractdxReportCellData* AItem);
  // The report text routine: indents in 96-dpi pixels, optional fill
  // (AFillColor other than clNone), then the text in AFont (ATextColor
  // clDefault keeps the font's colour).
  Integer DrawReportText(HDC DC, const TRect& ARect, const AnsiString& AText, TFont* AFont, TColor ATextColor,
                         TdxTextAlignX AAlignX, TdxTextAlignY AAlignY, bool AEndEllipsis, bool AProcessAccel,
                         bool AMultiLine, Integer ALeftIndent = 0, Integer ARightIndent = 0,
                         TColor AFillColor = clNone, Integer ARowLimit = 0);

protected:
  TBasedxReportLink* FReportLink = nullptr;
  TCanvas* FCanvas = nullptr;  // the page being drawn, borrowed
  HDC FDC = nullptr;
  Integer FPixelsPerInch = 96;  // LOGPIXELSX of FDC
  Integer FLineThickness = 1;
  Integer FPixelSize = 1;
  Integer FGlyphPixelSize = 1;
  Integer FZoomFactor = 100;
  bool FIsPrinter = false;
  TColor FBackgroundColor = clWhite;
  std::unique_ptr<TdxPSReportBrushPool> FBrushPool;
  std::unique_ptr<TBitmap> FWorkBitmaps[3];
  std::unique_ptr<TFont> FMarlettFont10, FMarlettFont8, FSymbolFont7;
  std::unique_ptr<TFont> FCustomDrawFont;
  std::vector<std::unique_ptr<TdxPSCellBorderPainter>> FBorderPainters;
  std::vector<std::unique_ptr<TdxPSReportGroupLookAndFeelPainter>> FLookAndFeelPainters;
  // The page being drawn.
  TRect FPageBounds{};
  Integer FRealPageIndex = -1;
  Integer FPageNumber = 0;
  Integer FRenderStage = 0;
  bool FPainting = false;
  bool FDrawingAlone = false;
  Integer FSavedMapMode = 0;
  TSize FSavedWindowExt{}, FSavedViewportExt{};
  TPoint FSavedWindowOrg{}, FSavedViewportOrg{};

private:
  void DrawItem(TdxReportCell* AItem, const TPoint& AOffset, const TRect& AClipRect);
  // The character AGlyph of AFont centred in R, in AColor.
  void DrawGlyph(HDC DC, const TRect& R, TFont* AFont, WCHAR AGlyph, TColor AColor);
  void SetGlyphFontSizes(HDC DC);
  void WithPatternBrush(HDC DC, const TRect& ABrushBox, TClass APattern, TColor ABkColor, TColor AForeColor,
                        const std::function<void(HBRUSH)>& AFill);
};
