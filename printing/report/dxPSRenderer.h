// dxPSRenderer.h — TdxPSReportRenderer draws one page of a link's paginated
// report (header, footer, title, background, cells) on any device context,
// and offers the report items its drawing services.
//
// Ownership: the link owns its renderer; the renderer borrows the canvas of
// the page being drawn and owns its pools and painter caches.
// State: declared in slot order; FIXME bodies raise ENotImplemented until
// the renderer issue builds them.
#pragma once
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Object.h"

class TBasedxReportLink;
class TGraphic;

class TdxPSReportRenderer : public TObject {
  SX_CLASS(TdxPSReportRenderer, TObject)
public:
  explicit TdxPSReportRenderer(TBasedxReportLink* AReportLink);
  ~TdxPSReportRenderer() override;

  // Page rendering (FIXME).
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
  virtual void RenderPageHeaderOrFooterContent(Integer APageIndex, const TRect& ARect, bool AHeader);
  virtual void DrawHeaderFooterTitles(Integer APageIndex, const TRect& ARect, bool AHeader);
  virtual void DrawTextRect(HDC DC, const TRect& ARect, const AnsiString& AText);
  virtual void RenderPageTitle();
  virtual void RestoreMapMode();
  virtual void SaveMapMode();
  virtual void FinalizeRenderPage();
  virtual void ResetLineThickness();
  virtual void EndRender();
  // Drawing services (FIXME).
  virtual void DrawCheckBox(HDC DC, const TRect& ARect, bool AChecked, bool AEnabled, bool AIsRadio);
  virtual void DrawEdge(HDC DC, const TRect& ARect, UINT AEdgeStyle, UINT ASides);
  virtual void DrawEllipse(HDC DC, const TRect& ARect, TColor AForeColor);
  virtual void DrawExpandButton(HDC DC, const TRect& ARect, bool AExpanded);
  virtual void DrawGraphic(HDC DC, const TRect& ARect, TGraphic* AGraphic);
  virtual void DrawGraphicEx(HDC DC, const TRect& ARect, TGraphic* AGraphic, bool ATransparent);
  virtual void DrawRectangle(HDC DC, const TRect& ARect, TColor AColor);
  virtual void DrawRoundRect(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AColor);
  virtual void DrawSortMark(HDC DC, const TRect& ARect, bool AAscending);
  virtual void FillEllipse(HDC DC, const TRect& ARect, TColor AColor);
  virtual void FillEllipseEx(HDC DC, const TRect& ARect, TColor AColor, TColor ABackColor);
  virtual void FillRect(HDC DC, const TRect& ARect, TColor AColor);
  virtual void FillRectEx(HDC DC, const TRect& ARect, TColor AColor, TColor ABackColor);
  virtual void FillRoundRect(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                             TColor AColor);
  virtual void FillRoundRectEx(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                               TColor AColor, TColor ABackColor);
  virtual void FillRgn(HDC DC, HRGN ARegion, TColor AColor);
  virtual void FillRgnEx(HDC DC, HRGN ARegion, TColor AColor, TColor ABackColor);
  virtual void FrameRect(HDC DC, const TRect& ARect, TColor AColor);
  virtual void FrameRoundRect(HDC DC, const TRect& ARect, Integer AEllipseWidth, Integer AEllipseHeight,
                              TColor AColor);
  virtual void RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                          Integer AContinuousPageIndex, Integer AZoomFactor);

  TBasedxReportLink* GetReportLink() const { return FReportLink; }

protected:
  TBasedxReportLink* FReportLink = nullptr;
  TCanvas* FCanvas = nullptr;  // the page being drawn, borrowed
  HDC FDC = nullptr;
};
