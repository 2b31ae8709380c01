// dxPreVw.h — the page preview control: a document's pages laid out in
// rows and columns at a zoom, scrolled, selected, with six draggable margin
// lines on the selected page. The control owns its pages, margins and hint
// windows; the owner paints each page's content through OnDrawPageContent.
//
// Totals, scroll positions and page places are 64-bit: a long page at a
// high zoom times a few hundred pages passes 2^31 pixels. The scroll bars
// get the totals scaled down to what their 32-bit fields hold.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "printing/core/dxBkGnd.h"

class TCustomdxPreview;
class TdxPreviewPageMargins;
class TdxPreviewHintWindow;

enum TdxPreviewMeasurementUnits { pmuDefault, pmuInches, pmuMillimeters, pmuCentimeters, pmuPoints, pmuPicas };
enum TdxPreviewLookAndFeel { plfStandard, plfFlat, plfUltraFlat };
enum TdxPreviewPaperOrientation { ppoPortrait, ppoLandscape };
enum TdxPreviewZoomMode { pzmNone, pzmPageWidth, pzmPages };
enum TdxPreviewOptionBehavior {
  pobAllowDragMargins,
  pobHotTrack,
  pobKeyNavigation,
  pobStoreInRegistry,
  pobThumbTracking,
  pobAutoSwapMargins,
  pobNonCenterizePages
};
enum TdxPreviewOptionHint { pohShowForMargins, pohShowOnDrag, pohShowOnScroll };
enum TdxPreviewOptionStore { posZoom };
enum TdxPreviewOptionView { povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins, povPageSelection };
enum TdxPreviewOptionZoom { pozZoomOnClick, pozZoomOnMouseRoll };
SX_ENUM_INFO(TdxPreviewMeasurementUnits, pmuDefault, pmuInches, pmuMillimeters, pmuCentimeters, pmuPoints, pmuPicas)
SX_ENUM_INFO(TdxPreviewLookAndFeel, plfStandard, plfFlat, plfUltraFlat)
SX_ENUM_INFO(TdxPreviewPaperOrientation, ppoPortrait, ppoLandscape)
SX_ENUM_INFO(TdxPreviewZoomMode, pzmNone, pzmPageWidth, pzmPages)
SX_ENUM_INFO(TdxPreviewOptionBehavior, pobAllowDragMargins, pobHotTrack, pobKeyNavigation, pobStoreInRegistry,
             pobThumbTracking, pobAutoSwapMargins, pobNonCenterizePages)
SX_ENUM_INFO(TdxPreviewOptionHint, pohShowForMargins, pohShowOnDrag, pohShowOnScroll)
SX_ENUM_INFO(TdxPreviewOptionStore, posZoom)
SX_ENUM_INFO(TdxPreviewOptionView, povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins, povPageSelection)
SX_ENUM_INFO(TdxPreviewOptionZoom, pozZoomOnClick, pozZoomOnMouseRoll)
using TdxPreviewOptionsBehavior = TSet<TdxPreviewOptionBehavior>;
using TdxPreviewOptionsHint = TSet<TdxPreviewOptionHint>;
using TdxPreviewOptionsStore = TSet<TdxPreviewOptionStore>;
using TdxPreviewOptionsView = TSet<TdxPreviewOptionView>;
using TdxPreviewOptionsZoom = TSet<TdxPreviewOptionZoom>;

// Hit-test codes: bit n of the byte = code n.
enum TdxPreviewHitTest : Byte {
  phtNoWhere = 0,
  phtPage = 1,
  phtMarginLeft = 2,
  phtMarginTop = 3,
  phtMarginRight = 4,
  phtMarginBottom = 5,
  phtMarginHeader = 6,
  phtMarginFooter = 7
};
using TdxPreviewHitTests = Byte;
constexpr Byte phtMargins = 0xFC;

class TdxPreviewPageMargin;
using TdxPreviewCanShowMarginHintEvent = TEvent<void(TObject* Sender, bool& ACanShowHint)>;
using TdxPreviewMarginEvent = TEvent<void(TObject* Sender, TdxPreviewPageMargin* AMargin)>;
using TdxDrawPageContentEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer APageIndex)>;
using TdxGetPageNumberHintEvent =
    TEvent<void(TObject* Sender, Integer AStartPage, Integer AEndPage, AnsiString& AHintString)>;
using TdxSelectingPageEvent = TEvent<void(TObject* Sender, Integer APageIndex, bool& ACanSelect)>;
using TdxSelectedPageEvent = TEvent<void(TObject* Sender, Integer APageIndex)>;

// A rectangle in client pixels that may lie far outside the 32-bit range.
struct TdxRect64 {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  // Clipped into what a TRect holds; inside the client area it is exact.
  TRect ToRect() const;
  bool Meets(const TRect& R) const { return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom; }
};

// One page: its place, set by the layout.
class TdxPreviewPage : public TObject {
  SX_CLASS(TdxPreviewPage, TObject)
public:
  explicit TdxPreviewPage(TCustomdxPreview* APreview) : FPreview(APreview) {}
  TCustomdxPreview* Preview() const { return FPreview; }
  TRect Bounds() const { return FBounds.ToRect(); }
  const TdxRect64& Bounds64() const { return FBounds; }
  void SetBounds64(const TdxRect64& R) { FBounds = R; }
  virtual TCursor GetCursor() const;
  Integer Index() const;
  bool Selected() const;
  bool Zoomed() const;
  bool PartVisible() const;
  bool Visible() const;
  // The page with its frame and shadow.
  TRect SiteBounds() const;
  bool HasPoint(TPoint P) const;

private:
  TCustomdxPreview* FPreview;
  TdxRect64 FBounds;
};

// The page background: a centred picture grows and shrinks with the zoom,
// as the page does.
class TdxPreviewPageBackground : public TdxBackground {
  SX_CLASS(TdxPreviewPageBackground, TdxBackground)
public:
  explicit TdxPreviewPageBackground(TCustomdxPreview* APreview = nullptr) : FPreview(APreview) {}
  TCustomdxPreview* Preview() const { return FPreview; }
  void Paint(TCanvas* ACanvas, const TRect& R) override;

private:
  TCustomdxPreview* FPreview;
};

class TCustomdxPreview : public TCustomControl {
  SX_CLASS(TCustomdxPreview, TCustomControl)
public:
  // Bounds on what stored files and the registry may set: a page of a
  // kilometre, a zoom of 10 000 %. Beyond them no pixel count means
  // anything, and 32-bit sizes would overflow.
  static constexpr Integer MaxPageLength = 10000000;
  static constexpr Integer MaxZoomLimit = 10000;

  explicit TCustomdxPreview(TComponent* AOwner);
  ~TCustomdxPreview() override;
  void BeforeDestruction() override;

  // --- update lock ---
  void BeginUpdate() { ++FUpdateCount; }
  void CancelUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  void EndUpdate();
  bool IsUpdateLocked() const;

  // --- pages ---
  Integer PageCount() const { return Integer(FPages.size()); }
  void SetPageCount(Integer Value);
  TdxPreviewPage* Pages(Integer Index) const { return FPages[size_t(Index)].get(); }
  Integer IndexOfPage(const TdxPreviewPage* Page) const;
  Integer PageIndexFromPoint(TPoint P) const;
  Integer PageIndexFromPoint(Integer X, Integer Y) const { return PageIndexFromPoint(TPoint{X, Y}); }
  void GetPartVisiblePageRanges(Integer& AFirst, Integer& ALast) const;
  void GetVisiblePageRanges(Integer& AFirst, Integer& ALast) const;
  void InvalidatePage(Integer Index);
  void InvalidatePages();
  void InvalidatePagesContent();
  void InvalidatePagesHeader();
  void InvalidatePagesFooter();
  void MakeVisible(Integer Index);

  // --- selection (the input side) ---
  Integer GetSelPageIndex() const { return FSelPageIndex; }
  void SetSelPageIndex(Integer Value);
  void SelectFirstPage();
  void SelectLastPage();
  void SelectNextPage();
  void SelectPrevPage();
  Integer GetSelectionFrameThickness() const { return FSelectionFrameThickness; }
  void SetSelectionFrameThickness(Integer Value);

  // --- page size and margins ---
  TdxPointWrapper* GetOriginalPageSize() const { return FOriginalPageSize.get(); }
  TdxPreviewPaperOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TdxPreviewPaperOrientation Value);
  TPoint PageSize() const { return FPageSize; }  // tenths of a mm, after orientation
  TPoint PageSize100() const { return FPageSize100; }
  TdxPreviewPageMargins* GetMargins() const { return FMargins.get(); }
  Integer GetMinFooterSize() const { return FMinFooterSize; }
  void SetMinFooterSize(Integer Value);
  Integer GetMinHeaderSize() const { return FMinHeaderSize; }
  void SetMinHeaderSize(Integer Value);
  TPoint GetMinUsefulSize() const { return FMinUsefulSize; }
  void SetMinUsefulSize(TPoint Value);
  TdxBackground* GetPageBackground() const { return FPageBackground.get(); }
  TdxPreviewMeasurementUnits GetMeasurementUnits() const { return FMeasurementUnits; }
  void SetMeasurementUnits(TdxPreviewMeasurementUnits Value) { FMeasurementUnits = Value; }
  // pmuDefault resolved through the user's locale.
  TdxPreviewMeasurementUnits ActualMeasurementUnits() const;
  AnsiString MarginValueToString(Integer Value) const;
  AnsiString GetPageSizeString() const;
  TdxPreviewPageMargin* MarginFromPoint(TPoint P) const;
  TdxPreviewPageMargin* DraggingMargin() const { return FDraggingMargin; }

  // --- zoom and layout ---
  Integer GetZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(Integer Value);
  TdxPreviewZoomMode GetZoomMode() const { return FZoomMode; }
  void SetZoomMode(TdxPreviewZoomMode Value);
  Integer GetMinZoomFactor() const { return FMinZoomFactor; }
  void SetMinZoomFactor(Integer Value);
  Integer GetMaxZoomFactor() const { return FMaxZoomFactor; }
  void SetMaxZoomFactor(Integer Value);
  Integer GetZoomStep() const { return FZoomStep; }
  void SetZoomStep(Integer Value) { FZoomStep = Value < 1 ? 1 : Value; }
  Integer GetPageXCount() const { return FPageXCount; }
  void SetPageXCount(Integer Value);
  Integer GetPageYCount() const { return FPageYCount; }
  void SetPageYCount(Integer Value);
  void SetPageXYCount(Integer X, Integer Y);
  void ZoomIn();
  void ZoomOut();
  bool ZoomedIn() const { return FZoomed; }
  void SetZoomed(bool Value);
  Integer Indent() const { return FIndent; }
  void UpdateLayout();
  void CalcPagesBounds(std::int64_t ATopPos, std::int64_t ATotalWidth, std::int64_t ATotalHeight);
  Integer ColumnCount() const;
  Integer RowCount() const;
  Integer VisibleRowCount() const;
  Integer SelectedColumn() const { return FSelPageIndex < 0 ? -1 : FSelPageIndex % ColumnCount(); }
  Integer SelectedRow() const { return FSelPageIndex < 0 ? -1 : FSelPageIndex / ColumnCount(); }
  std::int64_t TotalWidth() const;
  std::int64_t TotalHeight() const;
  bool CanScrollHorz() const;
  bool CanScrollVert() const;
  std::int64_t GetLeftPos() const { return FLeftPos; }
  void SetLeftPos(std::int64_t Value);
  std::int64_t GetTopPos() const { return FTopPos; }
  void SetTopPos(std::int64_t Value);
  // The scroll bars' unit in pixels (1 unless the totals pass 32 bits).
  std::int64_t ScrollScale(int Bar) const;

  // --- look and options ---
  TdxPreviewLookAndFeel GetLookAndFeel() const { return FLookAndFeel; }
  void SetLookAndFeel(TdxPreviewLookAndFeel Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TColor GetPreviewColor() const;
  void SetPreviewColor(TColor Value);
  TColor GetMarginColor() const { return FMarginColor; }
  void SetMarginColor(TColor Value);
  AnsiString GetNoPagesText() const;
  void SetNoPagesText(const AnsiString& Value);
  TdxPreviewOptionsBehavior GetOptionsBehavior() const { return FOptionsBehavior; }
  void SetOptionsBehavior(TdxPreviewOptionsBehavior Value);
  TdxPreviewOptionsHint GetOptionsHint() const { return FOptionsHint; }
  void SetOptionsHint(TdxPreviewOptionsHint Value) { FOptionsHint = Value; }
  TdxPreviewOptionsStore GetOptionsStore() const { return FOptionsStore; }
  void SetOptionsStore(TdxPreviewOptionsStore Value) { FOptionsStore = Value; }
  TdxPreviewOptionsView GetOptionsView() const { return FOptionsView; }
  void SetOptionsView(TdxPreviewOptionsView Value);
  TdxPreviewOptionsZoom GetOptionsZoom() const { return FOptionsZoom; }
  void SetOptionsZoom(TdxPreviewOptionsZoom Value) { FOptionsZoom = Value; }

  // --- registry ---
  virtual void LoadFromRegistry(const AnsiString& APath);
  virtual void SaveToRegistry(const AnsiString& APath);
  // With pobStoreInRegistry the options come from this key when the
  // control has been loaded and go back to it when it is destroyed.
  const AnsiString& GetRegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const AnsiString& Value) { FRegistryPath = Value; }
  bool IsNoPagesTextAssigned() const { return FIsNoPagesTextAssigned; }

  // --- input ---
  TdxPreviewHitTests GetHitInfoAt(TPoint P) const;
  void HideAllHints();
  // The middle-button mode: runs until the user ends it.
  void AnchorScroll();
  // The anchor scroll's direction (0 none, 1 left, 2 up, 3 right, 4 down,
  // 5 up-left, 6 up-right, 7 down-right, 8 down-left) and speed for an
  // offset from the anchor, a bitmap of width D and the possible axes.
  static void CalcAnchorDirection(Integer Dx, Integer Dy, Integer D, bool H, bool V, TSize Screen,
                                  Integer& ADirection, Integer& ASpeed, bool& AMoved);
  TdxPreviewHintWindow* MarginHintWindow() const { return FHintWindow.get(); }
  // A margin drag's hint: made as the drag starts when the hint shows on
  // drags (else the resting hint goes), following the line to the drag's end.
  void BeginMarginDragHint();
  void UpdateMarginHint(TdxPreviewPageMargin* M);
  void DestroyMarginHint() { FHintWindow.reset(); }
  TdxPreviewHintWindow* PageNumberHintWindow() const { return FHintWindowPageNumber.get(); }
  AnsiString DoGetPageNumberHint() const;

  TNotifyEvent OnCalcPageCount;
  TdxDrawPageContentEvent OnDrawPageContent;
  TdxDrawPageContentEvent OnDrawPageBackground;
  TdxSelectingPageEvent OnSelectingPage;
  TdxSelectedPageEvent OnSelectedPageChanging;
  TdxSelectedPageEvent OnSelectedPageChanged;
  TNotifyEvent OnZoomFactorChanged;
  TNotifyEvent OnZoomModeChanged;
  TdxGetPageNumberHintEvent OnGetPageNumberHint;
  TdxPreviewCanShowMarginHintEvent OnCanShowMarginHint;
  TdxPreviewMarginEvent OnBeforeDragMargin;
  TdxPreviewMarginEvent OnDragMargin;
  TdxPreviewMarginEvent OnAfterDragMargin;
  TdxPreviewMarginEvent OnMarginChanged;
  void SetOnCalcPageCount(TNotifyEvent Value);

  // The pen the margin lines are drawn with.
  HPEN MarginPen() const { return FMarginPen; }
  bool IsMarginDragging() const { return FDraggingMargin != nullptr; }

  // For the margins: notifications the control fires.
  void DoMarginChanged(TdxPreviewPageMargin* AMargin);
  void DoCalcPageCount();
  void DoBeforeDragMargin(TdxPreviewPageMargin* M);
  void DoDragMargin(TdxPreviewPageMargin* M);
  void DoAfterDragMargin(TdxPreviewPageMargin* M);
  HDC PrivateDC() const { return FDC; }

  // Every cursor the control shows, registered in the screen's table.
  static TCursor CursorMarginsMoveHorz();
  static TCursor CursorMarginsMoveVert();
  static TCursor CursorZoomIn();
  static TCursor CursorZoomOut();
  static TCursor AnchorCursor(Integer ADirection, bool H, bool V);
  static void RegisterCursors();

protected:
  virtual TdxPreviewPage* AddPage();
  virtual void DrawPageBackground(const TRect& R, Integer APageIndex);
  virtual void DrawPageFrame(HDC DC, Integer APageIndex);
  virtual TColor GetPageBorderColor() const;
  virtual AnsiString GetDefaultNoPagesText() const;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  bool IsColorStored() const;
  bool IsNoPagesTextStored() const;
  void SetMargins(TdxPreviewPageMargins* Value);
  void SetOriginalPageSize(TdxPointWrapper* Value);
  void SetPageBackground(TdxBackground* Value);
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoSelectingPage(Integer APageIndex);

private:
  void PageSizeChanged();
  void OriginalPageSizeChanging(TObject* Sender, TdxPointCoords ACoords, Integer (&AValues)[2]);
  void OriginalPageSizeChanged(TObject* Sender, TdxPointCoords ACoords);
  void PageBackgroundChanged(TObject* Sender, TdxBackgroundParams AChangeWhat);
  void ValidateSelection();
  void UpdateScrollBars();
  void ScrollMessage(TMessage& Message, bool Vert);
  void LineScroll(Integer ADirection);
  bool CanScrollInDirection(Integer ADirection) const;
  void RecreatePen();
  void FillBackground(HDC DC, const TRect& R);
  void PaintNoPages(HDC DC);
  TRect SelectedFrameRing(Integer Index) const;
  void InvalidateMarginLines();
  void HandleWheel(TMessage& Message);
  void HandleSetCursor(TMessage& Message);
  void NCPaint();
  void CancelDragMargin();
  void UpdateMarginHintTimer(TPoint P);
  void HintShowTimer(TObject* Sender);
  void HintHideTimer(TObject* Sender);
  void ShowPageNumberHint(std::int64_t AThumbPos);
  void DestroyPageNumberHint();
  bool ParentFormActive() const;
  std::int64_t MaxLeftPos() const;
  std::int64_t MaxTopPos() const;
  std::int64_t ZoomedPageWidth() const;
  std::int64_t ZoomedPageHeight() const;

  std::vector<std::unique_ptr<TdxPreviewPage>> FPages;
  std::vector<Integer> FPaintedPages;
  TPoint FPageSize{2100, 2970};
  TPoint FPageSize100;
  HDC FDC = nullptr;
  TdxPreviewPageMargin* FDraggingMargin = nullptr;
  Integer FDragPressPos = 0;   // x for vertical margins, y for horizontal ones
  Integer FDragOffset = 0;     // the press's distance from the line
  std::unique_ptr<TTimer> FHintShowTimer, FHintHideTimer;
  std::unique_ptr<TdxPreviewHintWindow> FHintWindow, FHintWindowPageNumber;
  DWORD FHintShowTick = 0;
  Integer FIndent = 13;
  bool FIsColorAssigned = false;
  TColor FAssignedColor = clBtnShadow;
  bool FIsNoPagesTextAssigned = false;
  AnsiString FNoPagesText;
  TPoint FLastMousePos{2147483647, 2147483647};
  std::int64_t FLeftPos = 0, FTopPos = 0;
  TdxPreviewLookAndFeel FLookAndFeel = plfStandard;
  TColor FMarginColor = clWindowText;
  HPEN FMarginPen = nullptr;
  std::unique_ptr<TdxPreviewPageMargins> FMargins;
  Integer FMaxZoomFactor = 500;
  TdxPreviewMeasurementUnits FMeasurementUnits = pmuDefault;
  Integer FMinFooterSize = 127, FMinHeaderSize = 127;
  TPoint FMinUsefulSize{500, 500};
  Integer FMinZoomFactor = 5;
  TdxPreviewOptionsBehavior FOptionsBehavior{pobAllowDragMargins, pobKeyNavigation, pobThumbTracking,
                                             pobAutoSwapMargins};
  TdxPreviewOptionsHint FOptionsHint{pohShowForMargins, pohShowOnDrag, pohShowOnScroll};
  TdxPreviewOptionsStore FOptionsStore{posZoom};
  TdxPreviewOptionsView FOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground, povMargins,
                                     povPageSelection};
  TdxPreviewOptionsZoom FOptionsZoom{pozZoomOnClick};
  TdxPreviewPaperOrientation FOrientation = ppoPortrait;
  std::unique_ptr<TdxPointWrapper> FOriginalPageSize;
  std::unique_ptr<TdxPreviewPageBackground> FPageBackground;
  Integer FPageXCount = 1, FPageYCount = 1;
  TBorderStyle FBorderStyle = bsSingle;
  TScrollStyle FScrollBars = ssBoth;
  Integer FSelectionFrameThickness = 2;
  Integer FSelPageIndex = -1;
  Integer FSavedZoomFactor = 50;
  TdxPreviewZoomMode FSavedZoomMode = pzmNone;
  Integer FUpdateCount = 0;
  bool FZoomed = true;
  Integer FZoomFactor = 100;
  bool FZoomToggling = false;
  bool FScrollSuppressed = false;
  TdxPreviewZoomMode FZoomMode = pzmNone;
  bool FInLayout = false;
  Integer FZoomStep = 10;
  bool FDestroying = false;
  AnsiString FRegistryPath;
};

class TdxPreview : public TCustomdxPreview {
  SX_CLASS(TdxPreview, TCustomdxPreview)
public:
  using TCustomdxPreview::TCustomdxPreview;
  static void Published(TPublished<TdxPreview>& P);
};

// Start-up: the cursors and the class that form descriptions name.
void dxPreVwInitialize();
void dxPreVwFinalize();

// The one-line pop-up that shows a margin's value or the visible pages.
class TdxPreviewHintWindow : public TCustomControl {
  SX_CLASS(TdxPreviewHintWindow, TCustomControl)
public:
  explicit TdxPreviewHintWindow(TComponent* AOwner);
  void ActivateHint(TPoint P, const AnsiString& AText, TdxPreviewPageMargin* AMargin);
  bool IsShown() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  TPoint FAnchor;
};
