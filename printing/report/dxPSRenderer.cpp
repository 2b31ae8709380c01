#include "printing/report/dxPSRenderer.h"

TdxPSReportRenderer::TdxPSReportRenderer(TBasedxReportLink* AReportLink) : FReportLink(AReportLink) {}
TdxPSReportRenderer::~TdxPSReportRenderer() = default;

// FIXME: every body below is built by the issue of its Part.
Integer TdxPSReportRenderer::GetUnitsPerInch() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::GetUnitsPerInch"); }
void TdxPSReportRenderer::UpdateBackgroundColor() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::UpdateBackgroundColor"); }
void TdxPSReportRenderer::PrepareCanvasUnits() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::PrepareCanvasUnits"); }
void TdxPSReportRenderer::PrepareLineThickness() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::PrepareLineThickness"); }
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
void TdxPSReportRenderer::ResetLineThickness() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::ResetLineThickness"); }
void TdxPSReportRenderer::EndRender() { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::EndRender"); }
void TdxPSReportRenderer::DrawCheckBox(HDC, const TRect&, bool, bool, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawCheckBox"); }
void TdxPSReportRenderer::DrawEdge(HDC, const TRect&, UINT, UINT) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawEdge"); }
void TdxPSReportRenderer::DrawEllipse(HDC, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawEllipse"); }
void TdxPSReportRenderer::DrawExpandButton(HDC, const TRect&, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawExpandButton"); }
void TdxPSReportRenderer::DrawRectangle(HDC, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawRectangle"); }
void TdxPSReportRenderer::FillRect(HDC, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRect"); }
void TdxPSReportRenderer::FrameRect(HDC, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FrameRect"); }
void TdxPSReportRenderer::DrawGraphic(HDC, const TRect&, TGraphic*) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawGraphic"); }
void TdxPSReportRenderer::DrawGraphicEx(HDC, const TRect&, TGraphic*, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawGraphicEx"); }
void TdxPSReportRenderer::DrawRoundRect(HDC, const TRect&, Integer, Integer, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawRoundRect"); }
void TdxPSReportRenderer::DrawSortMark(HDC, const TRect&, bool) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::DrawSortMark"); }
void TdxPSReportRenderer::FillEllipse(HDC, const TRect&, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillEllipse"); }
void TdxPSReportRenderer::FillEllipseEx(HDC, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillEllipseEx"); }
void TdxPSReportRenderer::FillRectEx(HDC, const TRect&, TColor, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRectEx"); }
void TdxPSReportRenderer::FillRoundRect(HDC, const TRect&, Integer, Integer, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRoundRect"); }
void TdxPSReportRenderer::FillRoundRectEx(HDC, const TRect&, Integer, Integer, TColor, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRoundRectEx"); }
void TdxPSReportRenderer::FillRgn(HDC, HRGN, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRgn"); }
void TdxPSReportRenderer::FillRgnEx(HDC, HRGN, TColor, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FillRgnEx"); }
void TdxPSReportRenderer::FrameRoundRect(HDC, const TRect&, Integer, Integer, TColor) { SX_NOT_IMPLEMENTED("TdxPSReportRenderer::FrameRoundRect"); }
