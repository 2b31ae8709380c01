#include "printing/links/dxPSRELnk.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Controls.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Modules.h"
#include "platform/win/Paint.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSPrVw.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace {

Integer ScreenPpi() { return Screen ? Screen->PixelsPerInch() : 96; }

TRect LoMetricToTwips(const TRect& R) {
  return {MulDiv(R.Left, 1440, 254), MulDiv(R.Top, 1440, 254), MulDiv(R.Right, 1440, 254),
          MulDiv(R.Bottom, 1440, 254)};
}

TRect LoMetricToUnits(const TRect& R, Integer Ppi) {
  return {MulDiv(R.Left, Ppi, 254), MulDiv(R.Top, Ppi, 254), MulDiv(R.Right, Ppi, 254), MulDiv(R.Bottom, Ppi, 254)};
}

// A GDI font of AFont's face and style, AFont's point size at APpi.
HFONT CreateFontAt(TFont* AFont, Integer APpi) {
  LOGFONTA Lf{};
  Lf.lfHeight = -MulDiv(AFont->GetSize(), APpi, 72);
  Lf.lfWeight = AFont->GetStyle().Contains(fsBold) ? 700 : 400;
  Lf.lfItalic = AFont->GetStyle().Contains(fsItalic) ? 1 : 0;
  Lf.lfUnderline = AFont->GetStyle().Contains(fsUnderline) ? 1 : 0;
  Lf.lfCharSet = BYTE(AFont->GetCharset());
  std::strncpy(Lf.lfFaceName, AFont->GetName().c_str(), sizeof(Lf.lfFaceName) - 1);
  return CreateFontIndirectA(&Lf);
}

void DrawTextIn(HDC DC, const AnsiString& AText, TRect R, UINT AFormat) {
  if (AText.empty()) return;
  AnsiString Copy = AText;
  DrawTextA(DC, Copy.data(), Integer(Copy.size()), &R, AFormat | DT_NOPREFIX);
}

}  // namespace

// --- rich edit versions ---

bool CheckRichEditVersion(Integer AVersion) {
  const UINT Old = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  struct TRestore {
    UINT Mode;
    ~TRestore() { SetErrorMode(Mode); }
  } Restore{Old};
  HMODULE M = LoadLibraryA(AVersion < 2 ? "RICHED32.DLL" : "RICHED20.DLL");
  if (reinterpret_cast<std::uintptr_t>(M) < 32) return false;
  FreeLibrary(M);
  return true;
}

// --- TdxPSREPageRenderInfo ---

void TdxPSREPageRenderInfo::CalculateBounds() {
  PageRect = RenderInfo->GetReportLink()->GetRealPrinterPage()->GetPrintableRectPixels();
}

void TdxPSREPageRenderInfo::Calculate() {
  CalculateBounds();
  ContentOrigin = {PageRect.Left, PageRect.Top};
}

bool TdxPSREPageRenderInfo::HasTitle() { return RenderInfo->HasTitleOnPage(PageIndex); }

void TdxPSREPageRenderInfo::AdjustForTitle() {
  if (!HasTitle()) return;
  auto* R = static_cast<TdxPSREReportLinkRenderInfo*>(RenderInfo);
  TextRect.Top += MulDiv(R->GetReportTitleHeight(), 1440, R->GetUnitsPerInch());
  if (TextRect.Top > TextRect.Bottom) TextRect.Top = TextRect.Bottom;
}

// --- TdxPSREReportLinkRenderInfo ---

TAbstractdxRichEditReportLink* TdxPSREReportLinkRenderInfo::RELink() const {
  return static_cast<TAbstractdxRichEditReportLink*>(FReportLink);
}

Integer TdxPSREReportLinkRenderInfo::GetUnitsPerInch() { return ScreenPpi(); }

Integer TdxPSREReportLinkRenderInfo::UnitsToPixels(Integer AValue) { return MulDiv(AValue, GetUnitsPerInch(), 254); }

TdxPSPageRenderInfo* TdxPSREReportLinkRenderInfo::AddPageRenderInfo(Integer AIndex) {
  FPages.push_back(std::make_unique<TdxPSREPageRenderInfo>(this, AIndex));
  return FPages.back().get();
}

void TdxPSREReportLinkRenderInfo::Refresh() {
  TdxPSReportRenderInfo::Refresh();
  FFormatRange = FORMATRANGE{};
  FFirstChar = FLastChar = 0;
  FPageRectTwips = FPaintRectTwips = TRect{};
  FStoppedShort = false;
}

bool TdxPSREReportLinkRenderInfo::HasTitleOnPage(Integer APageIndex) {
  // One column of pages: the first page is the only top page.
  return APageIndex == 0 && GetReportTitleHeight() > 0;
}

Integer TdxPSREReportLinkRenderInfo::CalculateTitleHeight() {
  TdxReportTitle* T = FReportLink->GetReportTitle();
  Integer H = 0;
  if (T->GetMode() != tmNone && !T->GetText().empty()) {
    const HDC DC = GetDC(nullptr);
    const HFONT F = CreateFontAt(T->GetFont(), GetUnitsPerInch());
    const HGDIOBJ Old = SelectObject(DC, F);
    TRect R{0, 0, std::max<Integer>(FPageSize.X, 1), 0};
    AnsiString Text = T->GetText();
    H = DrawTextA(DC, Text.data(), Integer(Text.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(DC, Old);
    DeleteObject(F);
    ReleaseDC(nullptr, DC);
    H += H / 2;  // room above and below the text
  }
  FReportLink->MeasureReportTitle(H);
  return std::max<Integer>(H, 0);
}

void TdxPSREReportLinkRenderInfo::RefreshFromCells() {
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  const Integer Ppi = GetUnitsPerInch();
  const TPoint Lo = Page->GetRealPageSizeLoMetric();
  FPageSize = {MulDiv(Lo.X, Ppi, 254), MulDiv(Lo.Y, Ppi, 254)};
  const TRect Printable = LoMetricToUnits(Page->GetPrintableRectLoMetric(), Ppi);
  const Integer TitleHeight = CalculateTitleHeight();
  FTitleRect = TitleHeight > 0 ? TRect{Printable.Left, Printable.Top, Printable.Right, Printable.Top + TitleHeight}
                               : TRect{};
  FHeaderRect = FReportLink->GetShowPageHeader() ? LoMetricToUnits(Page->GetHeaderRectLoMetric(), Ppi) : TRect{};
  FFooterRect = FReportLink->GetShowPageFooter() ? LoMetricToUnits(Page->GetFooterRectLoMetric(), Ppi) : TRect{};
  CalculatePageInfos();
}

void TdxPSREReportLinkRenderInfo::PrepareFormatRange(HWND AHandle, HDC AScreenDC) {
  TdxPrinterPage* Page = FReportLink->GetRealPrinterPage();
  const TPoint Size = Page->GetRealPageSizeLoMetric();
  FPageRectTwips = {0, 0, MulDiv(Size.X, 1440, 254), MulDiv(Size.Y, 1440, 254)};
  FPaintRectTwips = LoMetricToTwips(Page->GetPrintableRectLoMetric());
  LONG Start = 0, Length = 0;
  RELink()->GetSelectionRange(Start, Length);
  FSelectionOnly = Length > 0;
  if (FSelectionOnly) {
    FFirstChar = Start;
    FLastChar = Start + Length;
  } else {
    RELink()->SetWholeTextRange(FFirstChar, FLastChar);
  }
  FFormatRange = FORMATRANGE{};
  FFormatRange.hdc = AScreenDC;
  FFormatRange.hdcTarget = AScreenDC;
  FFormatRange.rc = FPaintRectTwips;
  FFormatRange.rcPage = FPageRectTwips;
  FFormatRange.chrg.cpMax = FSelectionOnly ? FLastChar : -1;
  SendMessageA(AHandle, EM_FORMATRANGE, 0, 0);
}

// Each page starts where the last one ended. A page that takes no
// character (its rectangle cannot hold one line, or the control answers
// nothing new) ends pagination: the pages so far are kept and the rest of
// the text is left out rather than looping for ever.
void TdxPSREReportLinkRenderInfo::CalculatePages(HWND AHandle) {
  FStoppedShort = false;
  for (Integer Index = 0;; ++Index) {
    auto* Page = static_cast<TdxPSREPageRenderInfo*>(AddPageRenderInfo(Index));
    Page->StartChar = Index == 0 ? FFirstChar : REPages(Index - 1)->EndChar;
    FFormatRange.chrg.cpMin = Page->StartChar;
    FFormatRange.rcPage = FPageRectTwips;
    Page->TextRect = FPaintRectTwips;
    Page->AdjustForTitle();
    FFormatRange.rc = Page->TextRect;
    const LRESULT R = SendMessageA(AHandle, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&FFormatRange));
    if (R == -1) {
      Page->EndChar = -1;
      break;
    }
    Page->EndChar = LONG(std::min<LRESULT>(R, FLastChar));
    if (Page->EndChar >= FLastChar) break;
    if (Page->EndChar <= Page->StartChar) {
      // Nothing fitted: this page is empty of text; drop it and stop.
      FPages.pop_back();
      FStoppedShort = true;
      break;
    }
  }
}

void TdxPSREReportLinkRenderInfo::CalculatePageInfos() {
  FPages.clear();
  FPageCount = 0;
  const HWND H = RELink()->GetRichEditHandle();
  if (!H) return;
  const HDC DC = GetDC(nullptr);
  try {
    PrepareFormatRange(H, DC);
    if (FLastChar > 0 && FLastChar > FFirstChar) CalculatePages(H);
  } catch (...) {
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    ReleaseDC(nullptr, DC);
    throw;
  }
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  ReleaseDC(nullptr, DC);
  FFormatRange.hdc = FFormatRange.hdcTarget = nullptr;
  FPageCount = Integer(FPages.size());
  for (auto& P : FPages) P->Calculate();
}

// --- TdxPSREReportRenderer ---

void TdxPSREReportRenderer::RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex,
                                       Integer, Integer) {
  auto* Link = static_cast<TAbstractdxRichEditReportLink*>(GetReportLink());
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(Link->GetRenderInfo());
  if (APageIndex < 0 || APageIndex >= Info->PageCount()) return;
  const HDC DC = ACanvas->GetHandle();
  const Integer Ppi = std::max(GetDeviceCaps(DC, LOGPIXELSX), 1);
  Link->SetRenderUnitsPerInch(Ppi);
  TdxPrinterPage* Page = Link->GetRealPrinterPage();
  const TPoint Lo = Page->GetRealPageSizeLoMetric();
  const TPoint Logical{MulDiv(Lo.X, Ppi, 254), MulDiv(Lo.Y, Ppi, 254)};
  const int Saved = SaveDC(DC);
  struct TRestore {
    HDC D;
    int S;
    ~TRestore() { RestoreDC(D, S); }
  } Restore{DC, Saved};
  // Logical units: the device's pixels of the whole page; the page fills
  // APageBounds whatever the zoom.
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowOrgEx(DC, 0, 0, nullptr);
  SetWindowExtEx(DC, std::max<Integer>(Logical.X, 1), std::max<Integer>(Logical.Y, 1), nullptr);
  SetViewportOrgEx(DC, APageBounds.Left, APageBounds.Top, nullptr);
  SetViewportExtEx(DC, std::max<Integer>(APageBounds.Right - APageBounds.Left, 1),
                   std::max<Integer>(APageBounds.Bottom - APageBounds.Top, 1), nullptr);
  const TRect Paper{0, 0, Logical.X, Logical.Y};
  const HBRUSH White = CreateSolidBrush(0xFFFFFF);
  ::FillRect(DC, &Paper, White);
  DeleteObject(White);
  const Integer ScreenUnits = Info->GetUnitsPerInch();
  auto ToDevice = [&](const TRect& R) {
    return TRect{MulDiv(R.Left, Ppi, ScreenUnits), MulDiv(R.Top, Ppi, ScreenUnits), MulDiv(R.Right, Ppi, ScreenUnits),
                 MulDiv(R.Bottom, Ppi, ScreenUnits)};
  };
  if (Link->GetShowPageHeader())
    RenderHeaderFooter(DC, ACanvas, Page->GetPageHeader(), ToDevice(Info->HeaderRect()), APageIndex, Ppi);
  if (Link->GetShowPageFooter())
    RenderHeaderFooter(DC, ACanvas, Page->GetPageFooter(), ToDevice(Info->FooterRect()), APageIndex, Ppi);
  if (Info->HasTitleOnPage(APageIndex)) RenderTitle(DC, ACanvas, ToDevice(Info->TitleRect()), Ppi);
  RenderPageText(DC, APageIndex, Ppi);
  Link->CustomDrawPage(ACanvas, Paper, APageIndex);
}

void TdxPSREReportRenderer::RenderPageText(HDC DC, Integer APageIndex, Integer ADevicePpi) {
  auto* Link = static_cast<TAbstractdxRichEditReportLink*>(GetReportLink());
  auto* Info = static_cast<TdxPSREReportLinkRenderInfo*>(Link->GetRenderInfo());
  const HWND H = Link->GetRichEditHandle();
  if (!H) return;
  TdxPSREPageRenderInfo* Page = Info->REPages(APageIndex);
  FORMATRANGE Fr{};
  Fr.hdc = DC;
  Fr.hdcTarget = DC;
  Fr.rc = Page->TextRect;
  Fr.rcPage = Info->PageRectTwips();
  Fr.chrg.cpMin = Page->StartChar;
  Fr.chrg.cpMax = Page->EndChar;
  const TRect Clip = Info->PaintRectTwips();
  const HRGN SavedClip = SaveAndIntersectClipRect(
      DC, {MulDiv(Clip.Left, ADevicePpi, 1440), MulDiv(Clip.Top, ADevicePpi, 1440),
           MulDiv(Clip.Right, ADevicePpi, 1440), MulDiv(Clip.Bottom, ADevicePpi, 1440)});
  HRGN Restore = SavedClip;
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  LRESULT R = 0;
  try {
    R = SendMessageA(H, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&Fr));
  } catch (...) {
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    RestoreClipRgn(DC, Restore);
    throw;
  }
  SendMessageA(H, EM_FORMATRANGE, 0, 0);
  RestoreClipRgn(DC, Restore);
  // The device broke the lines elsewhere than the screen: the next page
  // starts where the device stopped, and an open preview shows it again.
  if (R > Page->StartChar && R != Page->EndChar) {
    Page->EndChar = LONG(R);
    if (APageIndex + 1 < Info->PageCount()) {
      Info->REPages(APageIndex + 1)->StartChar = LONG(R);
      TCustomdxComponentPrinter* P = Link->GetComponentPrinter();
      if (GetDeviceCaps(DC, TECHNOLOGY) == DT_RASPRINTER && P && P->IsPreviewShown())
        P->GetPreviewWindow()->InvalidatePage(APageIndex + 1);
    }
  }
}

void TdxPSREReportRenderer::RenderHeaderFooter(HDC DC, TCanvas* ACanvas, TCustomdxPageObject* AObject,
                                               const TRect& ARect, Integer APageIndex, Integer ADevicePpi) {
  if (!AObject || ARect.Bottom <= ARect.Top) return;
  auto* Link = static_cast<TAbstractdxRichEditReportLink*>(GetReportLink());
  TRect R = ARect;
  bool DrawText = true, DrawBackground = true;
  Link->DrawPageHeaderFooter(AObject, ACanvas, APageIndex, R, DrawText, DrawBackground);
  if (!DrawText) return;
  const HFONT F = CreateFontAt(AObject->GetFont(), ADevicePpi);
  const HGDIOBJ Old = SelectObject(DC, F);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, COLORREF(AObject->GetFont()->GetColor()) & 0xFFFFFF);
  const UINT Formats[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (Integer I = 0; I < 3; ++I) {
    TStrings* T = I == 0 ? AObject->GetLeftTitle() : I == 1 ? AObject->GetCenterTitle() : AObject->GetRightTitle();
    AnsiString Text;
    for (Integer L = 0; L < T->GetCount(); ++L) Text += (L ? "\r\n" : "") + T->GetStrings(L);
    DrawTextIn(DC, Link->ProcessHeaderFooterText(Text, APageIndex + 1), R, Formats[I] | DT_WORDBREAK);
  }
  SelectObject(DC, Old);
  DeleteObject(F);
}

void TdxPSREReportRenderer::RenderTitle(HDC DC, TCanvas* ACanvas, const TRect& ARect, Integer ADevicePpi) {
  auto* Link = static_cast<TAbstractdxRichEditReportLink*>(GetReportLink());
  TdxReportTitle* T = Link->GetReportTitle();
  TRect R = ARect;
  TdxTextAlignX AlignX = T->GetTextAlignX();
  TdxTextAlignY AlignY = T->GetTextAlignY();
  TColor Color = T->GetColor();
  TFont Font;
  Font.Assign(T->GetFont());
  bool Done = false;
  Link->DrawReportTitle(ACanvas, R, ADevicePpi, AlignX, AlignY, Color, &Font, Done);
  if (Done) return;
  if (!T->GetTransparent()) {
    const HBRUSH B = CreateSolidBrush(COLORREF(Color) & 0xFFFFFF);
    ::FillRect(DC, &R, B);
    DeleteObject(B);
  }
  const HFONT F = CreateFontAt(&Font, ADevicePpi);
  const HGDIOBJ Old = SelectObject(DC, F);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, COLORREF(Font.GetColor()) & 0xFFFFFF);
  const UINT X = AlignX == taLeft ? DT_LEFT : AlignX == taRight ? DT_RIGHT : DT_CENTER;
  const UINT Y = AlignY == taTop ? DT_TOP : AlignY == taBottom ? DT_BOTTOM : DT_VCENTER;
  DrawTextIn(DC, T->GetText(), R, X | Y | DT_SINGLELINE);
  SelectObject(DC, Old);
  DeleteObject(F);
}

// --- TAbstractdxRichEditReportLink ---

void TAbstractdxRichEditReportLink::ConstructReport(TdxReportCells*) {}

// No cells: the build is the rich edit's own pagination, measured in
// screen pixels.
void TAbstractdxRichEditReportLink::RebuildReport() {
  if (!DataProviderPresent()) RaiseNoDataSource();
  if (!FReportCells) FReportCells.reset(CreateReportCells());
  ConstructReport(FReportCells.get());
  TCustomdxComponentPrinter* P = GetComponentPrinter();
  if (P) P->DoGenerateReportProgress(this, 0);
  if (P && P->AbortBuilding) return;
  dxPSSetUnitsPerInch(GetRenderInfo()->GetUnitsPerInch());
  RecalculatePageLayout();
  if (P) P->DoGenerateReportProgress(this, 100);
}

void TAbstractdxRichEditReportLink::RestoreDefaults() {
  TBasedxReportLink::RestoreDefaults();
  FOnlySelected = false;
}

void TAbstractdxRichEditReportLink::DrawPageHeaderFooter(TCustomdxPageObject* APageObject, TCanvas* ACanvas,
                                                         Integer APageIndex, TRect& ARect, bool& ADefaultDrawText,
                                                         bool& ADefaultDrawBackground) {
  DrawPageHeaderFooterAt(APageObject, ACanvas, APageIndex, ARect, FRenderUnitsPerInch, ADefaultDrawText,
                         ADefaultDrawBackground);
}

void TAbstractdxRichEditReportLink::DrawReportTitle(TCanvas* ACanvas, TRect& ARect, Integer,
                                                    TdxTextAlignX& ATextAlignX, TdxTextAlignY& ATextAlignY,
                                                    TColor& AColor, TFont* AFont, bool& ADone) {
  TBasedxReportLink::DrawReportTitle(ACanvas, ARect, FRenderUnitsPerInch, ATextAlignX, ATextAlignY, AColor, AFont,
                                     ADone);
}

void TAbstractdxRichEditReportLink::SetRichEditVersion(Integer Value) {
  if (Value < 1 || Value > 2 || Value == FRichEditVersion) return;
  if (!CheckRichEditVersion(Value)) return;
  FRichEditVersion = Value;
  SetModified(true);
}

void TAbstractdxRichEditReportLink::SetOnlySelected(bool Value) {
  if (FOnlySelected == Value) return;
  FOnlySelected = Value;
  SetModified(true);
}

bool TAbstractdxRichEditReportLink::HasRichEditText() {
  const HWND H = GetRichEditHandle();
  return H && SendMessageA(H, WM_GETTEXTLENGTH, 0, 0) > 0;
}

void TAbstractdxRichEditReportLink::GetSelectionRange(LONG& AStart, LONG& ALength) {
  AStart = ALength = 0;
  const HWND H = GetRichEditHandle();
  if (!H || !FOnlySelected || !HasRichEditText()) return;
  CHARRANGE R{};
  SendMessageA(H, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&R));
  AStart = R.cpMin;
  ALength = R.cpMax - R.cpMin;
}

void TAbstractdxRichEditReportLink::SetWholeTextRange(LONG& AFirst, LONG& ALast) {
  AFirst = 0;
  ALast = 0;
  const HWND H = GetRichEditHandle();
  if (!H) return;
  if (FRichEditVersion < 2) {
    ALast = LONG(SendMessageA(H, WM_GETTEXTLENGTH, 0, 0));
  } else {
    GETTEXTLENGTHEX G{};
    ALast = LONG(SendMessageA(H, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&G), 0));
  }
}

// --- TCustomdxRichEditReportLink ---

HWND TCustomdxRichEditReportLink::GetRichEditHandle() {
  auto* C = dynamic_cast<TWinControl*>(GetRichEdit());
  if (!C) return nullptr;
  C->HandleNeeded();
  return C->Handle();
}

// --- start-up ---

void dxPSRELnkInitialize() {
  // The platform's rich edit answers both library names.
  RegisterLibraryModule("RICHED32.DLL", {});
  RegisterLibraryModule("RICHED20.DLL", {});
  RegisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
}

void dxPSRELnkFinalize() {
  UnregisterReportLink(TdxRichEditReportLink::StaticClass(), TRichEdit::StaticClass(), nullptr);
}
