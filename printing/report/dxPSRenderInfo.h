// dxPSRenderInfo.h — pagination: TdxPSReportRenderInfo cuts a link's report
// cells (one large sheet in report units) into pages for the link's printer
// page; one TdxPSPageRenderInfo per page holds the part of the sheet the
// page shows, where it goes on the paper and the runs of cells drawn on it.
//
// The render info reads the link through TBasedxReportLink's operations
// (scale, printer page, cells, bands, break candidates, title measuring)
// and, for what that base does not declare (the report title, hiding empty
// pages, delimiters, hard breaks, the page header and footer switches), the
// link's IdxPSReportRenderLink when it implements one; a link without it
// gets the defaults below.
//
// Ownership: the link owns its render info; the render info owns its pages;
// a page owns its run and overlay lists.
#pragma once
#include <memory>
#include <vector>
#include "platform/rtl/Colors.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "printing/core/dxPSGlbl.h"

class TBasedxReportLink;
class TdxPSReportRenderInfo;
class TdxPSDataReader;
class TdxPSDataWriter;
class TdxReportCells;
class TFont;

// The report title as pagination and the renderer read it.
struct TdxPSReportTitleInfo {
  TdxReportTitleMode Mode = tmNone;
  AnsiString Text;
  TFont* Font = nullptr;  // borrowed; nil: the report cells' font
  bool AdjustOnReportScale = false;
  bool Transparent = true;
  TColor Color = clWhite;
  TdxTextAlignX TextAlignX = taCenterX;
  TdxTextAlignY TextAlignY = taCenterY;
};

// What pagination and the page renderer read from a report link beyond
// TBasedxReportLink's own operations. A link class implements it beside its
// base; every answer has the default of a freshly made link.
class IdxPSReportRenderLink {
public:
  virtual ~IdxPSReportRenderLink() = default;
  virtual TdxPSReportTitleInfo GetReportTitleInfo() { return {}; }
  // The link's own "hide empty pages", or its composition owner's.
  virtual bool GetHideEmptyPages() { return false; }
  virtual bool GetShrinkToPageWidth() { return false; }
  // The two delimiter options (break candidates are asked for when either
  // is on) and whether a page row ends at the first hard break it meets.
  virtual bool GetUseHorzDelimiters() { return true; }
  virtual bool GetUseVertDelimiters() { return true; }
  virtual bool GetBreakAtFirstHardBreak() { return false; }
  // Asked only when the link's UsesHardBreaks holds.
  virtual void GetHardBreaks(TIntegers& /*AList*/) {}
  virtual bool GetShowPageHeader() { return true; }
  virtual bool GetShowPageFooter() { return true; }
  // Pooled fonts grow and shrink with the report's scale (else they keep
  // their size on paper).
  virtual bool GetScaleFonts() { return true; }
  // The composition holding the link numbers its pages continuously.
  virtual bool GetCompositionNumbersContinuously() { return false; }
  // Whether the link has these handlers; the renderer then calls
  // DrawPageHeaderFooter, DrawReportTitle or CustomDrawPage.
  virtual bool HasCustomDrawPageHeaderFooter(bool /*AHeader*/) { return false; }
  virtual bool HasCustomDrawReportTitle() { return false; }
  virtual bool CanCustomDrawPage() { return false; }
  // A header or footer title with its functions (page number, date, ...)
  // put in; APageNumber is 1-based. Plain text until the functions exist.
  virtual AnsiString ProcessHeaderFooterText(const AnsiString& AText, Integer /*APageNumber*/) { return AText; }
};

// The link's rendering side, or nil.
IdxPSReportRenderLink* dxPSRenderLink(TBasedxReportLink* ALink);

// A run of consecutive top-level cells drawn on a page (indexes inclusive).
struct TdxContinuedIndexPair {
  Integer StartIndex = 0;
  Integer EndIndex = 0;
  bool operator==(const TdxContinuedIndexPair&) const = default;
};
using TdxPageOverlayIndexes = std::vector<Integer>;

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

  Integer ColIndex() const;
  Integer RowIndex() const;
  const std::vector<TdxContinuedIndexPair>& CellRuns() const { return FCellRuns; }
  const std::vector<TdxPageOverlayIndexes>& OverlayIndexes() const { return FOverlays; }

  Integer PageIndex = 0;
  TdxPSReportRenderInfo* RenderInfo = nullptr;  // the owner
  TRect PageRect{};
  TRect ExtendedPageRect{};
  TPoint ContentOrigin{};
  TPoint TitleOrigin{};

  // The top-level cells on this page (ascending), found for all pages at
  // once by the render info; AIntersecting: one of them overlaps the page.
  void SetCellsOnPage(std::vector<Integer> ACells, bool AIntersecting);

protected:
  void CalculateContentOrigin();
  void CalculateOverlayIndexes();
  // Whether top-level cell AIndex is on this page.
  bool IsCellOnPage(Integer AIndex);
  std::vector<TdxContinuedIndexPair> FCellRuns;
  std::vector<TdxPageOverlayIndexes> FOverlays;
  std::vector<Integer> FCellsOnPage;
  bool FIndexed = false;
  signed char FIsEmpty = -1;  // -1 not asked yet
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
  // X the real index of visible page APage, Y that page's visible number.
  virtual TPoint GetPageIndexes(Integer APage);
  virtual Integer CalculateTitleHeight();
  virtual void RefreshFromCells();
  virtual Integer GetNonEmptyPageCount();
  virtual Integer GetPageColCount();
  virtual Integer GetPageRowCount();
  virtual TPoint GetPageSizeInUnits();
  virtual TPoint GetPrintableSizeInUnits();
  virtual Integer GetUnitsPerInch();
  // X 100, Y the link's real scale factor.
  virtual TPoint GetScaleRatio();
  virtual void SetUnitsPerInch(Integer Value);
  virtual TdxPSPageRenderInfo* AddPageRenderInfo(Integer AIndex);
  virtual TClass GetPageRenderInfoClass();
  virtual void Refresh();
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);
  // A length in tenths of a millimetre to sheet units at the link's scale.
  virtual Integer UnitsToPixels(Integer AValue);
  virtual Integer VirtualToRealPageIndex(Integer APageIndex, bool AAlways = false);
  virtual Integer RealToVirtualPageIndex(Integer APageIndex);
  virtual Integer GetReportTitleHeight();
  virtual bool IsPageVisible(Integer APageIndex);
  virtual Integer GetPageOverlayCount();
  virtual bool HasTitleOnPage(Integer APageIndex);

  // Fills the candidate lists from the link (after the cells are in report
  // units).
  void PrepareBreakCandidates();
  // Paginates: does nothing while locked. Raises EdxPSPaginationError (the
  // pages stay empty) when the printable area has no room.
  void Calculate();
  void Lock() { ++FLockCount; }
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  bool IsLocked() const { return FLockCount > 0; }

  Integer PageCount() const { return FPageCount; }
  TdxPSPageRenderInfo* Pages(Integer Index) const { return FPages[size_t(Index)].get(); }
  TBasedxReportLink* GetReportLink() const { return FReportLink; }
  TdxReportCells* GetReportCells() const;
  // The link's real scale factor in percent (at least 1).
  Integer ScaleFactor();
  bool CanHideEmptyPages();
  bool IsHidingEmptyPages();

  TIntegers HorzCandidates, VertCandidates, HardVertBreaks;
  TIntegers HorzBreaks, VertBreaks;
  TRect FooterBandRect{}, HeaderBandRect{};
  TRect PageFooterRect{}, PageHeaderRect{};
  TRect TitleRect{};
  bool BandsFit = true;
  TColor BackgroundColor = clWhite;
  TFont* GetTitleFont() const { return FTitleFont.get(); }

protected:
  // Hands every page the top-level cells it shows: each cell goes to the
  // pages its bounds cross (looked up in the break lists), so pagination
  // costs the cells' pages, not cells times pages.
  void IndexCellsOnPages();
  TBasedxReportLink* FReportLink = nullptr;
  std::vector<std::unique_ptr<TdxPSPageRenderInfo>> FPages;
  std::unique_ptr<TFont> FTitleFont;
  Integer FPageCount = 0;
  Integer FEmptyPageCount = -1;
  Integer FLockCount = 0;
};

// Pagination had no room: the printable width or height is not positive.
SX_DECLARE_EXCEPTION(EdxPSPaginationError, Exception);
