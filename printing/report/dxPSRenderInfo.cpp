#include "printing/report/dxPSRenderInfo.h"

TdxPSPageRenderInfo::TdxPSPageRenderInfo(TdxPSReportRenderInfo* ARenderInfo, Integer APageIndex)
    : PageIndex(APageIndex), RenderInfo(ARenderInfo) {}

TdxPSReportRenderInfo::TdxPSReportRenderInfo(TBasedxReportLink* AReportLink) : FReportLink(AReportLink) {}
TdxPSReportRenderInfo::~TdxPSReportRenderInfo() = default;

// FIXME: every body below is built by the issue of its Part.
void TdxPSPageRenderInfo::CalculateBounds() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::CalculateBounds"); }
Integer TdxPSPageRenderInfo::GetCellRunCount() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::GetCellRunCount"); }
void TdxPSPageRenderInfo::CalculateCellRuns() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::CalculateCellRuns"); }
bool TdxPSPageRenderInfo::IsEmpty() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::IsEmpty"); }
void TdxPSPageRenderInfo::Calculate() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::Calculate"); }
bool TdxPSPageRenderInfo::HasContent() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::HasContent"); }
bool TdxPSPageRenderInfo::HasFooterBand() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::HasFooterBand"); }
bool TdxPSPageRenderInfo::HasHeaderBand() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::HasHeaderBand"); }
bool TdxPSPageRenderInfo::HasTitle() { SX_NOT_IMPLEMENTED("TdxPSPageRenderInfo::HasTitle"); }
Integer TdxPSReportRenderInfo::GetEmptyPageCount() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetEmptyPageCount"); }
void TdxPSReportRenderInfo::CalculatePageHeaderAndFooterHeights() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CalculatePageHeaderAndFooterHeights"); }
Integer TdxPSReportRenderInfo::GetPageRowContentHeight(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageRowContentHeight"); }
Integer TdxPSReportRenderInfo::GetPageContentWidth() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageContentWidth"); }
void TdxPSReportRenderInfo::CreatePages() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CreatePages"); }
void TdxPSReportRenderInfo::CalculatePageBreaks() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CalculatePageBreaks"); }
TRect TdxPSReportRenderInfo::GetPageRect(Integer, Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageRect"); }
void TdxPSReportRenderInfo::CalculateHeaderFooterRects() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CalculateHeaderFooterRects"); }
void TdxPSReportRenderInfo::CalculatePageInfos() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CalculatePageInfos"); }
TPoint TdxPSReportRenderInfo::GetPageIndexes(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageIndexes"); }
Integer TdxPSReportRenderInfo::CalculateTitleHeight() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::CalculateTitleHeight"); }
void TdxPSReportRenderInfo::RefreshFromCells() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::RefreshFromCells"); }
Integer TdxPSReportRenderInfo::GetNonEmptyPageCount() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetNonEmptyPageCount"); }
Integer TdxPSReportRenderInfo::GetPageColCount() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageColCount"); }
Integer TdxPSReportRenderInfo::GetPageRowCount() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageRowCount"); }
TPoint TdxPSReportRenderInfo::GetPageSizeInUnits() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageSizeInUnits"); }
TPoint TdxPSReportRenderInfo::GetPrintableSizeInUnits() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPrintableSizeInUnits"); }
Integer TdxPSReportRenderInfo::GetUnitsPerInch() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetUnitsPerInch"); }
double TdxPSReportRenderInfo::GetScaleRatio() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetScaleRatio"); }
void TdxPSReportRenderInfo::SetUnitsPerInch(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::SetUnitsPerInch"); }
TdxPSPageRenderInfo* TdxPSReportRenderInfo::AddPageRenderInfo(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::AddPageRenderInfo"); }
void TdxPSReportRenderInfo::Refresh() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::Refresh"); }
void TdxPSReportRenderInfo::ReadData(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::ReadData"); }
void TdxPSReportRenderInfo::WriteData(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::WriteData"); }
Integer TdxPSReportRenderInfo::UnitsToPixels(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::UnitsToPixels"); }
Integer TdxPSReportRenderInfo::VirtualToRealPageIndex(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::VirtualToRealPageIndex"); }
Integer TdxPSReportRenderInfo::RealToVirtualPageIndex(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::RealToVirtualPageIndex"); }
Integer TdxPSReportRenderInfo::GetReportTitleHeight() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetReportTitleHeight"); }
bool TdxPSReportRenderInfo::IsPageVisible(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::IsPageVisible"); }
Integer TdxPSReportRenderInfo::GetPageOverlayCount() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageOverlayCount"); }
bool TdxPSReportRenderInfo::HasTitleOnPage(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::HasTitleOnPage"); }
TClass TdxPSReportRenderInfo::GetPageRenderInfoClass() { SX_NOT_IMPLEMENTED("TdxPSReportRenderInfo::GetPageRenderInfoClass"); }
