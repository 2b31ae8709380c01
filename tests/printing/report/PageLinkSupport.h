// PageLinkSupport.h — a small report link for the pagination and page
// rendering tests: it owns a container, a render info, a renderer, a font
// pool and its own printer page, and answers the settings pagination and
// the renderer read (scale, title, bands, hiding empty pages, hard breaks)
// from plain fields.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Font.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"

namespace rptest {

// A render info whose printable area is given in paper units, so that the
// break tables do not depend on paper and margin rounding.
class TFixedAreaRenderInfo : public TdxPSReportRenderInfo {
public:
  using TdxPSReportRenderInfo::TdxPSReportRenderInfo;
  TPoint GetPrintableSizeInUnits() override {
    return Printable.X || Printable.Y ? Printable : TdxPSReportRenderInfo::GetPrintableSizeInUnits();
  }
  TPoint Printable{};
};

class TPageLink : public TBasedxReportLink {
public:
  TPageLink() : TBasedxReportLink(nullptr) {
    FReportCells = std::make_unique<TdxReportCells>(this);
    FReportCells->SetFontPool(&Fonts);
    FReportCells->SetBackgroundBitmapPool(&Bitmaps);
    TFont F;
    F.SetName("Arial");
    F.SetSize(10);
    Fonts.Add(&F);
    FReportCells->GetCells()->FontIndex = 0;
    FRenderInfo = std::make_unique<TFixedAreaRenderInfo>(this);
    FRenderer = std::make_unique<TdxPSReportRenderer>(this);
    Page = std::make_unique<TdxPrinterPage>();
    FPrinterPage = Page.get();
    TitleFont.SetName("Arial");
    TitleFont.SetSize(14);
  }
  ~TPageLink() override {
    FRenderer.reset();
    FRenderInfo.reset();
    FReportCells.reset();
  }

  TdxReportCells* Cells() { return FReportCells.get(); }
  TdxReportCell* Root() { return FReportCells->GetCells(); }
  TFixedAreaRenderInfo* Info() { return static_cast<TFixedAreaRenderInfo*>(FRenderInfo.get()); }
  // A top-level cell with those bounds (sheet units).
  TdxReportCell* AddCell(const TRect& R, TColor C = clWhite) {
    auto* Cell = new TdxReportCell(Root());
    Cell->BoundsRect = R;
    Cell->SetColor(C);
    Cell->CellSides = 0;
    Cell->Transparent = false;
    Root()->BoundsRect.Right = std::max(Root()->BoundsRect.Right, R.Right);
    Root()->BoundsRect.Bottom = std::max(Root()->BoundsRect.Bottom, R.Bottom);
    return Cell;
  }
  // Built: the pooled fonts are sized in report units from now on.
  void Paginate() {
    Fonts.Locked = true;
    Info()->PrepareBreakCandidates();
    Info()->Calculate();
  }

  // TBasedxReportLink
  Integer GetRealScaleFactor() override { return Scale; }
  void GetBreakCandidates(TdxReportCells*, TIntegers& AHorz, TIntegers& AVert) override {
    AHorz = HorzCandidates;
    AVert = VertCandidates;
  }
  bool UsesHardBreaks() override { return !HardBreaks.empty(); }
  void MeasureReportTitle(Integer& AHeight) override {
    if (TitlePixels >= 0) AHeight = TitlePixels;
  }
  bool IsCustomDrawnItem(TAbstractdxReportCellData*) override { return false; }
  bool GetUseFooterBand() override { return FooterBand; }
  bool GetUseHeaderBand() override { return HeaderBand; }
  bool CanHideEmptyPages() override { return CanHide; }
  bool GetRenderInTwoPasses() override { return TwoPasses; }
  void CustomDrawPage(TCanvas*, const TRect&, Integer APageIndex) override { CustomDrawnPages.push_back(APageIndex); }

  // What pagination and the renderer read
  TdxPSReportTitleInfo GetReportTitleInfo() override {
    TdxPSReportTitleInfo T;
    T.Mode = TitleMode;
    T.Text = TitleText;
    T.Font = &TitleFont;
    T.Transparent = TitleTransparent;
    T.Color = TitleColor;
    return T;
  }
  bool GetHideEmptyPages() override { return HideEmpty; }
  void GetHardBreaks(TIntegers& AList) override { AList = HardBreaks; }
  bool GetBreakAtFirstHardBreak() override { return StopAtHardBreak; }
  bool CanCustomDrawPage() override { return true; }
  AnsiString ProcessHeaderFooterText(const AnsiString& AText, Integer APageNumber) override {
    AnsiString S = AText;
    // "[P]" stands for the page number, as the page-number function would.
    for (size_t I; (I = S.find("[P]")) != AnsiString::npos;) S.replace(I, 3, std::to_string(APageNumber));
    return S;
  }

  std::unique_ptr<TdxPrinterPage> Page;
  TdxPSReportFontPool Fonts;
  TdxPSBackgroundBitmapPool Bitmaps;
  Integer Scale = 100;
  TIntegers HorzCandidates, VertCandidates, HardBreaks;
  bool StopAtHardBreak = false;
  TdxReportTitleMode TitleMode = tmNone;
  AnsiString TitleText;
  TFont TitleFont;
  bool TitleTransparent = true;
  TColor TitleColor = clWhite;
  Integer TitlePixels = -1;  // the measured height when not -1
  bool FooterBand = false, HeaderBand = false;
  bool CanHide = false, HideEmpty = false;
  bool TwoPasses = false;
  std::vector<Integer> CustomDrawnPages;
};

}  // namespace rptest
