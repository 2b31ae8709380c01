#include "printing/report/dxPSRenderer.h"

// FIXME: the page rendering below is built with the page renderer; the
// drawing services are in dxPSRendererDrawing.cpp.
Integer TdxPSReportRenderer::GetUnitsPerInch() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::GetUnitsPerInch"); }
void TdxPSReportRenderer::UpdateBackgroundColor() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::UpdateBackgroundColor"); }
void TdxPSReportRenderer::PrepareCanvasUnits() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::PrepareCanvasUnits"); }
void TdxPSReportRenderer::PrepareRenderPage() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::PrepareRenderPage"); }
void TdxPSReportRenderer::SetWindowExtents() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::SetWindowExtents"); }
void TdxPSReportRenderer::SetViewportExtents() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::SetViewportExtents"); }
void TdxPSReportRenderer::CustomDrawPage(TCanvas*, Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::CustomDrawPage"); }
void TdxPSReportRenderer::RenderPageContent() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderPageContent"); }
void TdxPSReportRenderer::RenderOverlays() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderOverlays"); }
void TdxPSReportRenderer::RenderPageBackground(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderPageBackground"); }
void TdxPSReportRenderer::DrawPageFooter(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawPageFooter"); }
void TdxPSReportRenderer::DrawPageHeader(Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawPageHeader"); }
void TdxPSReportRenderer::RenderPageHeaderOrFooterContent(Integer, const TRect&, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderPageHeaderOrFooterContent"); }
void TdxPSReportRenderer::DrawHeaderFooterTitles(Integer, const TRect&, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawHeaderFooterTitles"); }
void TdxPSReportRenderer::DrawTextRect(HDC, const TRect&, const AnsiString&) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawTextRect"); }
void TdxPSReportRenderer::RenderPageTitle() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderPageTitle"); }
void TdxPSReportRenderer::RestoreMapMode() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RestoreMapMode"); }
void TdxPSReportRenderer::SaveMapMode() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::SaveMapMode"); }
void TdxPSReportRenderer::FinalizeRenderPage() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FinalizeRenderPage"); }
void TdxPSReportRenderer::EndRender() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::EndRender"); }
void TdxPSReportRenderer::RenderPage(TCanvas*, const TRect&, Integer, Integer, Integer) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::RenderPage"); }
