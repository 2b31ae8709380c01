// dxPSRELnk.h — the rich-edit report link: the document of a rich edit
// control previewed and printed page by page. The control formats its own
// text with EM_FORMATRANGE, laying its lines out for the printer that
// prints, both to find where each page ends and to draw each page on any
// device (paper or preview), so pages hold on paper what they hold on
// screen; the link builds no report cells.
//
// Ownership: the link is a component like every link; its render info owns
// one TdxPSREPageRenderInfo per page (a character range and a text
// rectangle in twips). The measuring DC lives only inside one pagination.
#pragma once
#include "platform/richedit/RichEditMessages.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"

class TdxPSREReportLinkRenderInfo;

class TdxPSREPageRenderInfo : public TdxPSPageRenderInfo {
  SX_CLASS(TdxPSREPageRenderInfo, TdxPSPageRenderInfo)
public:
  using TdxPSPageRenderInfo::TdxPSPageRenderInfo;
  void CalculateBounds() override;
  void Calculate() override;
  bool IsEmpty() override { return false; }
  bool HasContent() override { return true; }
  bool HasTitle() override;
  bool HasHeaderBand() override { return false; }
  bool HasFooterBand() override { return false; }
  Integer GetCellRunCount() override { return 0; }
  void CalculateCellRuns() override {}
  // Lowers the text rectangle by the title's height on the page that has it.
  virtual void AdjustForTitle();

  LONG StartChar = 0;
  LONG EndChar = 0;
  TRect TextRect{};  // twips
};

class TdxPSREReportLinkRenderInfo : public TdxPSReportRenderInfo {
  SX_CLASS(TdxPSREReportLinkRenderInfo, TdxPSReportRenderInfo)
public:
  using TdxPSReportRenderInfo::TdxPSReportRenderInfo;

  void CalculatePageInfos() override;
  void RefreshFromCells() override;
  Integer GetPageColCount() override { return 1; }
  Integer GetPageRowCount() override { return PageCount(); }
  TPoint GetPageSizeInUnits() override { return FPageSize; }
  Integer GetUnitsPerInch() override;
  TPoint GetScaleRatio() override { return {100, 100}; }
  TClass GetPageRenderInfoClass() override { return TdxPSREPageRenderInfo::StaticClass(); }
  TdxPSPageRenderInfo* AddPageRenderInfo(Integer AIndex) override;
  void Refresh() override;
  Integer UnitsToPixels(Integer AValue) override;
  Integer GetEmptyPageCount() override { return 0; }
  Integer GetNonEmptyPageCount() override { return PageCount(); }
  Integer VirtualToRealPageIndex(Integer APageIndex, bool) override { return APageIndex; }
  Integer RealToVirtualPageIndex(Integer APageIndex) override { return APageIndex; }
  bool IsPageVisible(Integer APageIndex) override { return APageIndex >= 0 && APageIndex < PageCount(); }
  Integer CalculateTitleHeight() override;
  Integer GetReportTitleHeight() override { return FTitleRect.Bottom - FTitleRect.Top; }
  bool HasTitleOnPage(Integer APageIndex) override;

  TdxPSREPageRenderInfo* REPages(Integer Index) const {
    return static_cast<TdxPSREPageRenderInfo*>(Pages(Index));
  }
  // Twips of the page and of its paint (printable) rectangle.
  const TRect& PageRectTwips() const { return FPageRectTwips; }
  const TRect& PaintRectTwips() const { return FPaintRectTwips; }
  LONG FirstChar() const { return FFirstChar; }
  LONG LastChar() const { return FLastChar; }
  const FORMATRANGE& MeasureRecord() const { return FFormatRange; }
  // Render-info units (screen pixels): the title band above the first
  // page's text, and the header and footer bands.
  const TRect& TitleRect() const { return FTitleRect; }
  const TRect& HeaderRect() const { return FHeaderRect; }
  const TRect& FooterRect() const { return FFooterRect; }
  // Whether pagination ended before the last character because a page
  // could not hold a line (the rest of the text is then on no page).
  bool StoppedShort() const { return FStoppedShort; }
  // Whether the pages were measured for the device the text is laid out
  // for now (the printer), or not measured at all.
  bool MeasuredForLayoutTarget();
  // A page after the last, from AStartChar to the end of the text.
  void AppendPage(LONG AStartChar);
  // What EM_FORMATRANGE lays page APageIndex out with: its characters in
  // its text rectangle, drawn on ADC, lines laid out for ATargetDC.
  FORMATRANGE PageFormatRange(Integer APageIndex, HDC ADC, HDC ATargetDC);
  // The page size in render-info units, converted while a page is drawn.
  TPoint& PageSizeRef() { return FPageSize; }

protected:
  void PrepareFormatRange(HWND AHandle, HDC AScreenDC, HDC ATargetDC);
  void CalculatePages(HWND AHandle);
  class TAbstractdxRichEditReportLink* RELink() const;

  FORMATRANGE FFormatRange{};
  TRect FPageRectTwips{};
  TRect FPaintRectTwips{};
  LONG FFirstChar = 0;
  LONG FLastChar = 0;
  bool FSelectionOnly = false;
  bool FStoppedShort = false;
  TPoint FMeasuredDpi{};  // of the device the lines were laid out for
  TPoint FPageSize{};
  TRect FTitleRect{};
  TRect FHeaderRect{};
  TRect FFooterRect{};
};

// Draws a page through the base page rendering (header, footer, title and
// the link's hooks) with the page's characters drawn by EM_FORMATRANGE on
// the target device. While a page is drawn the render info's rectangles
// are in the device's pixels (the rich edit lays its text out in them).
class TdxPSREReportRenderer : public TdxPSReportRenderer {
  SX_CLASS(TdxPSREReportRenderer, TdxPSReportRenderer)
public:
  using TdxPSReportRenderer::TdxPSReportRenderer;
  // A raster printer's own resolution, else the render info's.
  Integer GetUnitsPerInch() override;
  void PrepareRenderPage() override;
  void RenderPageContent() override;
  void EndRender() override;

private:
  // The render info's page geometry from its units to the device's
  // (ATo true) or back.
  void ConvertUnits(bool ATo);
  static bool IsZoomed(HDC DC);
  LRESULT FormatZoomed(HWND AHandle, FORMATRANGE& ARange);
  Integer FConvertedPpi = 0;  // the device's pixels per inch while converted
};

class TAbstractdxRichEditReportLink : public TBasedxReportLink {
  SX_CLASS(TAbstractdxRichEditReportLink, TBasedxReportLink)
public:
  explicit TAbstractdxRichEditReportLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}

  TdxPSReportRenderInfo* CreateRenderInfo() override { return new TdxPSREReportLinkRenderInfo(this); }
  TClass GetRenderInfoClass() override { return TdxPSREReportLinkRenderInfo::StaticClass(); }
  TdxPSReportRenderer* CreateRenderer() override { return new TdxPSREReportRenderer(this); }
  TClass GetRendererClass() override { return TdxPSREReportRenderer::StaticClass(); }
  Integer GetRealScaleFactor() override { return 100; }
  bool SupportsScaling() override { return false; }
  // Its reports cannot be stored, so it offers no storage either.
  bool SupportsStorage() override { return false; }
  bool CanBeAggregated() override { return false; }
  bool CanBeExplorerStubLink() override { return false; }
  bool CanStoreReportData() override { return false; }
  void ConstructReport(TdxReportCells* ACells) override;
  void RebuildReport() override;
  void AdjustToPrintDevice() override;
  // Each page measured as it will be drawn, in order: a page that holds
  // less ends earlier (PageEndsAt).
  void FitPagesToPrintDevice() override;
  // Page APageIndex, drawn or measured for drawing, held its characters up
  // to AEnd only: the next page starts there, or a page is added for the
  // rest behind the last; an open preview learns the new count and, when
  // ARepaintNext, repaints the page whose start moved.
  void PageEndsAt(Integer APageIndex, LONG AEnd, bool ARepaintNext);
  void RestoreDefaults() override;
  void DrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas, Integer APageIndex, TRect& ARect,
                            bool& ADefaultDrawText, bool& ADefaultDrawBackground) override;
  void DrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer ANom, TdxTextAlignX& ATextAlignX,
                       TdxTextAlignY& ATextAlignY, TColor& AColor, TFont* AFont, bool& ADone) override;

  virtual HWND GetRichEditHandle() = 0;

  Integer GetRichEditVersion() const { return FRichEditVersion; }
  void SetRichEditVersion(Integer Value);
  bool GetOnlySelected() const { return FOnlySelected; }
  void SetOnlySelected(bool Value);

  bool HasRichEditText();
  void GetSelectionRange(LONG& AStart, LONG& ALength);
  // The whole text: 0 .. its length.
  void SetWholeTextRange(LONG& AFirst, LONG& ALast);
  // The device pixels per inch the renderer draws in now (for the hooks).
  Integer GetRenderUnitsPerInch() const { return FRenderUnitsPerInch; }
  void SetRenderUnitsPerInch(Integer Value) { FRenderUnitsPerInch = Value; }

private:
  Integer FRichEditVersion = 1;
  bool FOnlySelected = false;
  Integer FRenderUnitsPerInch = 96;
};

class TCustomdxRichEditReportLink : public TAbstractdxRichEditReportLink {
  SX_CLASS(TCustomdxRichEditReportLink, TAbstractdxRichEditReportLink)
public:
  explicit TCustomdxRichEditReportLink(TComponent* AOwner) : TAbstractdxRichEditReportLink(AOwner) {}
  HWND GetRichEditHandle() override;
  virtual TComponent* GetRichEdit() { return GetComponent(); }
};

class TdxRichEditReportLink : public TCustomdxRichEditReportLink {
  SX_CLASS(TdxRichEditReportLink, TCustomdxRichEditReportLink)
public:
  explicit TdxRichEditReportLink(TComponent* AOwner) : TCustomdxRichEditReportLink(AOwner) {}
  static void Published(TPublished<TdxRichEditReportLink>& P) {
    using T = TdxRichEditReportLink;
    P.Property("OnlySelected", &T::GetOnlySelected, &T::SetOnlySelected).Default(false);
    P.Property("RichEditVersion", &T::GetRichEditVersion, &T::SetRichEditVersion).Default(1);
  }
};

// Whether the rich edit library of that version loads ("RICHED32.DLL"
// below 2, else "RICHED20.DLL").
bool CheckRichEditVersion(Integer AVersion);

// Start-up: the link registered for TRichEdit; both rich edit libraries
// answer by name.
void dxPSRELnkInitialize();
void dxPSRELnkFinalize();
