// dxPSRenderInfo.h — pagination: TdxPSReportRenderInfo cuts a link's report
// cells into pages for its printer page; one TdxPSPageRenderInfo per page
// holds the page's rectangles and the runs of cells drawn on it.
//
// Ownership: the link owns its render info; the render info owns its pages.
// State: declared in slot order; FIXME bodies raise ENotImplemented until
// the pagination issue builds them.
#pragma once
#include <memory>
#include <vector>
#include "platform/rtl/Object.h"
#include "printing/core/dxPSGlbl.h"

class TBasedxReportLink;
class TdxPSReportRenderInfo;
class TdxPSDataReader;
class TdxPSDataWriter;

class TdxPSPageRenderInfo : public TObject {
  SX_CLASS(TdxPSPageRenderInfo, TObject)
public:
  TdxPSPageRenderInfo(TdxPSReportRenderInfo* ARenderInfo, Integer APageIndex);
  virtual void CalculateBounds();
  virtual Integer GetCellRunCount();
  virtual void CalculateCellRuns();
  virtual bool IsEmpty();
  virtual void Calculate();
  virtual bool HasContent();
  virtual bool HasFooterBand();
  virtual bool HasHeaderBand();
  virtual bool HasTitle();

  Integer PageIndex = 0;
  TdxPSReportRenderInfo* RenderInfo = nullptr;  // the owner
  TRect PageRect{};
  TRect ExtendedPageRect{};
  TPoint ContentOrigin{};
  TPoint TitleOrigin{};
};

class TdxPSReportRenderInfo : public TObject {
  SX_CLASS(TdxPSReportRenderInfo, TObject)
public:
  explicit TdxPSReportRenderInfo(TBasedxReportLink* AReportLink);
  ~TdxPSReportRenderInfo() override;

  virtual Integer GetEmptyPageCount();
  virtual void CalculatePageHeaderAndFooterHeights();
  virtual Integer GetPageRowContentHeight(Integer ARow);
  virtual Integer GetPageContentWidth();
  virtual void CreatePages();
  virtual void CalculatePageBreaks();
  virtual TRect GetPageRect(Integer AColumn, Integer ARow);
  virtual void CalculateHeaderFooterRects();
  virtual void CalculatePageInfos();
  virtual TPoint GetPageIndexes(Integer APage);
  virtual Integer CalculateTitleHeight();
  virtual void RefreshFromCells();
  virtual Integer GetNonEmptyPageCount();
  virtual Integer GetPageColCount();
  virtual Integer GetPageRowCount();
  virtual TPoint GetPageSizeInUnits();
  virtual TPoint GetPrintableSizeInUnits();
  virtual Integer GetUnitsPerInch();
  virtual double GetScaleRatio();
  virtual void SetUnitsPerInch(Integer Value);
  virtual TdxPSPageRenderInfo* AddPageRenderInfo(Integer AIndex);
  virtual TClass GetPageRenderInfoClass();
  virtual void Refresh();
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);
  virtual Integer UnitsToPixels(Integer AValue);
  virtual Integer VirtualToRealPageIndex(Integer APageIndex);
  virtual Integer RealToVirtualPageIndex(Integer APageIndex);
  virtual Integer GetReportTitleHeight();
  virtual bool IsPageVisible(Integer APageIndex);
  virtual Integer GetPageOverlayCount();
  virtual bool HasTitleOnPage(Integer APageIndex);

  Integer PageCount() const { return Integer(FPages.size()); }
  TdxPSPageRenderInfo* Pages(Integer Index) const { return FPages[size_t(Index)].get(); }
  TBasedxReportLink* GetReportLink() const { return FReportLink; }

protected:
  TBasedxReportLink* FReportLink = nullptr;
  std::vector<std::unique_ptr<TdxPSPageRenderInfo>> FPages;
};
