// dxPrnPg.h — the printer page model: paper, orientation, margins, header and
// footer distances, scaling and page order of one page, held in the page's
// measurement units, with its header, footer and background objects; and
// the paper table of the standard paper kinds.
//
// A link and a print style each own a page; the print dialogs edit a copy.
// The page keeps itself consistent: every change of a length is bounded by
// the others before it is stored. While its owner loads, stored values are
// taken as they come; the owner calls Loaded when loading ends, and the
// page then bounds them once, so a stored page can never reach pagination
// smaller than the least printable extent or with margins past the paper.
//
// Units: every length is thousandths of the page's real unit (an inch or a
// millimetre); the LoMetric readers answer tenths of a millimetre.
#pragma once
#include <memory>
#include <vector>
#include "platform/gdi/PrintTypes.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"
#include "printing/core/dxBkGnd.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/device/dxPrnDev.h"

SX_ENUM(TdxScaleMode, smAdjust, smFit)
SX_ENUM(TdxMeasurementUnits, muDefault, muInches, muMillimeters)

class TdxPrinterPage;
class TFont;
class TReader;

// --- the paper table ---------------------------------------------------------------

class TdxPaper : public TPersistent {
  SX_CLASS(TdxPaper, TPersistent)
public:
  TdxPaper() = default;
  TdxPaper(Integer ADMPaper, const AnsiString& AName, const AnsiString& AShortName, TPoint ASize)
      : DMPaper(ADMPaper), Name(AName), ShortName(AShortName), Size(ASize) {}
  void Assign(TPersistent* Source) override;

  Integer DMPaper = 0;
  AnsiString Name;       // with its dimensions: "A4 210 x 297 mm"
  AnsiString ShortName;  // "A4"
  TPoint Size{};         // tenths of a millimetre
};

class TdxPapers : public TPersistent {
  SX_CLASS(TdxPapers, TPersistent)
public:
  TdxPapers();
  ~TdxPapers() override;
  void Assign(TPersistent* Source) override;
  virtual void LoadPapers();

  Integer Count() const { return Integer(FItems.size()); }
  TdxPaper* Items(Integer Index) const { return FItems.at(std::size_t(Index)).get(); }
  Integer IndexOfDMPaper(Integer ADMPaper) const;
  // The first paper within 1 (tenth of a millimetre) each way.
  Integer IndexOfSize(Integer AWidth, Integer AHeight) const;
  void Refresh();
  void Clear();

protected:
  void Add(std::unique_ptr<TdxPaper> APaper) { FItems.push_back(std::move(APaper)); }

private:
  std::vector<std::unique_ptr<TdxPaper>> FItems;
};

// Created and filled on first use, freed when the printing system stops.
TdxPapers* PaperTable();
void FreePaperTable();

// --- the page's objects --------------------------------------------------------------

class TdxPrinterPageObject;

// The background of a page, header or footer: a change of it is a change
// of the object that owns it.
class TdxPageBackground : public TdxBackground {
  SX_CLASS(TdxPageBackground, TdxBackground)
public:
  TdxPageBackground() = default;
  TdxPrinterPageObject* GetPageObject() const { return FPageObject; }
  void SetPageObject(TdxPrinterPageObject* Value) { FPageObject = Value; }

protected:
  void Changed(TdxBackgroundParams AChangeWhat) override;

private:
  TdxPrinterPageObject* FPageObject = nullptr;
};

// A page, or its header or footer: owns a background and refers to its
// owning page.
class TdxPrinterPageObject : public TdxBaseObject {
  SX_CLASS(TdxPrinterPageObject, TdxBaseObject)
public:
  TdxPrinterPageObject();
  ~TdxPrinterPageObject() override;

  virtual void CreateBackground();
  virtual TClass GetBackgroundClass();
  virtual void InitializeBackground();
  bool IsEqual(TdxBaseObject* Other) override;

  TdxPageBackground* GetBackground() const { return FBackground.get(); }
  void SetBackground(TdxPageBackground* Value);
  TdxPrinterPage* GetPage() const { return FPage; }
  void SetPage(TdxPrinterPage* APage) { FPage = APage; }

protected:
  friend class TdxPageBackground;
  void DoAssign(TdxBaseObject* Source) override;
  // The background changed outside an update.
  virtual void BackgroundChanged() {}

  std::unique_ptr<TdxPageBackground> FBackground;
  TdxPrinterPage* FPage = nullptr;  // the owning page; nil for the page itself
};

// The header and footer base: left, centre and right titles with their
// vertical alignments, and a font.
class TCustomdxPageObject : public TdxPrinterPageObject {
  SX_CLASS(TCustomdxPageObject, TdxPrinterPageObject)
public:
  TCustomdxPageObject();
  ~TCustomdxPageObject() override;

  static void Published(TPublished<TCustomdxPageObject>& P);

  virtual void InitializeDefaultFont(TFont* AFont);
  virtual bool IsSupported() { return true; }
  virtual TFont* GetFont();
  bool IsEqual(TdxBaseObject* Other) override;
  // The font is stored only when it differs from the default one.
  bool IsFontStored() const;

  TStrings* GetLeftTitle() const { return FTitles[0].get(); }
  TStrings* GetCenterTitle() const { return FTitles[1].get(); }
  TStrings* GetRightTitle() const { return FTitles[2].get(); }
  void SetLeftTitle(TStrings* Value) { FTitles[0]->Assign(Value); }
  void SetCenterTitle(TStrings* Value) { FTitles[1]->Assign(Value); }
  void SetRightTitle(TStrings* Value) { FTitles[2]->Assign(Value); }
  // 0 left, 1 centre, 2 right.
  TdxTextAlignY GetTextAlignY(Integer Index) const { return FAlignY[Index]; }
  void SetTextAlignY(Integer Index, TdxTextAlignY Value);
  TdxTextAlignY GetLeftTextAlignY() const { return FAlignY[0]; }
  TdxTextAlignY GetCenterTextAlignY() const { return FAlignY[1]; }
  TdxTextAlignY GetRightTextAlignY() const { return FAlignY[2]; }
  void SetLeftTextAlignY(TdxTextAlignY Value) { SetTextAlignY(0, Value); }
  void SetCenterTextAlignY(TdxTextAlignY Value) { SetTextAlignY(1, Value); }
  void SetRightTextAlignY(TdxTextAlignY Value) { SetTextAlignY(2, Value); }
  void SetFont(TFont* Value);
  // Whether a title part goes into a stream: the owning page decides.
  bool IsLeftTitleStored() const { return IsTitleStored(0); }
  bool IsCenterTitleStored() const { return IsTitleStored(1); }
  bool IsRightTitleStored() const { return IsTitleStored(2); }

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void BackgroundChanged() override { Changed(); }
  bool IsTitleStored(Integer APart) const;

private:
  void Changed();
  void TitleChanged(TObject*) { Changed(); }
  void FontChanged(TObject*) { Changed(); }
  std::unique_ptr<TStringList> FTitles[3];
  TdxTextAlignY FAlignY[3] = {taCenterY, taCenterY, taCenterY};
  std::unique_ptr<TFont> FFont;
  mutable std::unique_ptr<TFont> FDefaultFont;
};

class TdxPageHeader : public TCustomdxPageObject {
  SX_CLASS(TdxPageHeader, TCustomdxPageObject)
public:
  TdxPageHeader() = default;
  bool IsSupported() override;
};

class TdxPageFooter : public TCustomdxPageObject {
  SX_CLASS(TdxPageFooter, TCustomdxPageObject)
public:
  TdxPageFooter() = default;
  bool IsSupported() override;
};

// The page's margins write every side, zeros too: a page being read starts
// from the default page's margins, so a side left out of the stream would
// come back as the default's instead of as the zero it was.
class TdxPageMarginsWrapper : public TdxRectWrapper {
  SX_CLASS(TdxPageMarginsWrapper, TdxRectWrapper)
public:
  TdxPageMarginsWrapper() = default;
  static void Published(TPublished<TdxPageMarginsWrapper>& P);
  // Takes the sides of any rectangle wrapper.
  void Assign(TPersistent* Source) override;
};

using TdxPrinterPageParamsEvent = TEvent<void(TdxPrinterPage* Sender, Byte Kinds)>;

// Kinds of PageParamsChanged.
constexpr Byte ucMarginLeft = 0x01, ucMarginTop = 0x02, ucMarginRight = 0x04, ucMarginBottom = 0x08,
               ucScale = 0x40, ucAll = 0x7F;

class TdxPrinterPage : public TdxPrinterPageObject {
  SX_CLASS(TdxPrinterPage, TdxPrinterPageObject)
public:
  // AOwner is the link or style whose loading state the page follows.
  explicit TdxPrinterPage(TComponent* AOwner = nullptr);
  ~TdxPrinterPage() override;

  static void Published(TPublished<TdxPrinterPage>& P);

  virtual bool SupportsScaling() { return true; }
  virtual bool SupportsFooter() { return true; }
  virtual bool SupportsHeader() { return true; }
  // Kinds: bits 0..3 the margins, bit 6 the scaling; 127 everything.
  virtual void PageParamsChanged(Byte AKinds);
  virtual void CreatePageFooter();
  virtual TClass GetPageFooterClass();
  virtual void InitializePageFooter();
  virtual void CreatePageHeader();
  virtual TClass GetPageHeaderClass();
  virtual void InitializePageHeader();
  bool IsEqual(TdxBaseObject* Other) override;
  // Whether a part (0 left, 1 centre, 2 right) of the page's header or
  // footer is stored; a style's page leaves out its default texts.
  virtual bool IsTitleStored(TCustomdxPageObject* /*AObject*/, Integer /*APart*/) { return true; }

  // The owner's loading has ended: the lengths are taken into the locale's
  // units (muDefault) and bounded once.
  void Loaded();
  // While the owner loads (or the page reads its own stream) the lengths
  // are taken as they come.
  bool IsLoading() const;
  // Read as a stored page: as while its owner loads, then Loaded.
  void LoadFromStream(TStream* Stream) override;
  TComponent* GetOwnerComponent() const { return FOwner; }
  AnsiString GetNamePath() override { return ClassName(); }

  // --- lengths (page units) -----------------------------------------------------------
  // The wrappers are the published properties; the rectangle and point
  // forms read and write through them.
  TdxRectWrapper* Margins() { return &FMargins; }
  void AssignMargins(TdxRectWrapper* Value) { FMargins.Assign(Value); }
  TdxRectWrapper* MinMargins() { return &FMinMargins; }
  void AssignMinMargins(TdxRectWrapper* Value) { SetMinMargins(Value ? Value->GetRect() : TRect{}); }
  TdxPointWrapper* PageSize() { return &FPageSize; }
  void AssignPageSize(TdxPointWrapper* Value) { SetPageSize(Value ? Value->GetPoint() : TPoint{}); }
  TRect GetMargins() const { return FMargins.GetRect(); }
  void SetMargins(const TRect& Value) { FMargins.SetRect(Value); }
  // 0 left, 1 top, 2 right, 3 bottom.
  void SetMargin(Integer Side, Integer Value) { FMargins.SetSide(Side, Value); }
  TRect GetMinMargins() const { return FMinMargins.GetRect(); }
  void SetMinMargins(const TRect& Value) { FMinMargins.SetRect(Value); }
  void SetMinMargin(Integer Side, Integer Value) { FMinMargins.SetSide(Side, Value); }
  bool IsMinMarginsStored() const;
  TPoint GetPageSize() const { return FPageSize.GetPoint(); }
  void SetPageSize(const TPoint& Value) { FPageSize.SetPoint(Value); }
  void SetPageWidth(Integer Value) { FPageSize.SetX(Value); }
  void SetPageHeight(Integer Value) { FPageSize.SetY(Value); }
  Integer GetHeader() const { return FHeaderFooter.GetTop(); }
  void SetHeader(Integer Value) { FHeaderFooter.SetTop(std::max(Value, 0)); }
  Integer GetFooter() const { return FHeaderFooter.GetBottom(); }
  void SetFooter(Integer Value) { FHeaderFooter.SetBottom(std::max(Value, 0)); }

  // --- settings ------------------------------------------------------------------------------
  TdxMeasurementUnits GetMeasurementUnits() const { return FMeasurementUnits; }
  void SetMeasurementUnits(TdxMeasurementUnits Value);
  TdxMeasurementUnits GetRealMeasurementUnits() const;
  TdxMeasurementUnits GetLastRealUnits() const { return FLastRealUnits; }
  TdxPrinterOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TdxPrinterOrientation Value);
  Integer GetDMPaper() const { return FDMPaper; }
  void SetDMPaper(Integer Value);
  Integer GetPaperSource() const { return FPaperSource; }
  void SetPaperSource(Integer Value);
  Integer GetScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(Integer Value);
  Integer GetFitToPagesByWide() const { return FFitToPagesByWide; }
  void SetFitToPagesByWide(Integer Value);
  Integer GetFitToPagesByTall() const { return FFitToPagesByTall; }
  void SetFitToPagesByTall(Integer Value);

  bool AutoSwapMargins = true;
  bool CenterOnPageH = false;
  bool CenterOnPageV = false;
  bool GrayShading = false;
  TdxPageOrder PageOrder = poOverThenDown;
  bool ReverseTitlesOnEvenPages = false;
  TdxScaleMode ScaleMode = smAdjust;

  TdxPageHeader* GetPageHeader() const { return FPageHeader.get(); }
  TdxPageFooter* GetPageFooter() const { return FPageFooter.get(); }
  void SetPageHeader(TdxPageHeader* Value) { FPageHeader->Assign(Value); }
  void SetPageFooter(TdxPageFooter* Value) { FPageFooter->Assign(Value); }

  // --- readers -------------------------------------------------------------------------------------
  TPoint GetRealPageSize() const;
  void SetRealPageSize(const TPoint& Value);
  TPoint GetPageSizeLoMetric() const;
  TPoint GetRealPageSizeLoMetric() const;
  TPoint GetRealPageSizePixels() const;
  TRect GetMarginsLoMetric() const;
  TRect GetMinMarginsLoMetric() const;
  Integer GetHeaderLoMetric() const;
  Integer GetFooterLoMetric() const;
  Integer GetMinPrintableExtent() const;
  static Integer GetMinPrintableExtentLoMetric() { return 500; }
  TRect GetHeaderRect() const;
  TRect GetHeaderRectLoMetric() const;
  TRect GetFooterRect() const;
  TRect GetFooterRectLoMetric() const;
  TRect GetPrintableRectLoMetric() const;
  TRect GetPrintableRectPixels() const;
  // The selected printer's unprintable border in page units, each side at
  // least this page's own minimum margin.
  TRect GetPrinterMinMargins();
  bool AreMarginsInPrintableArea();
  void FixMarginsToPrinter();
  void ApplyToPrintDevice();
  void AssignDefaultPage();
  void UpdateDefaultMeasurementUnits();
  // Units conversions of one length (page units).
  static Integer ToInches(Integer Value);
  static Integer ToMillimeters(Integer Value);
  Integer ToLoMetric(Integer Value) const;
  // Bounds every length against the others, in a fixed order: header and
  // footer within the minimum margins, then the left and right margins,
  // then the top and bottom margins outside the header and footer.
  void ValidateAll();

  TNotifyEvent OnChange;
  TdxPrinterPageParamsEvent OnPageParamsChanged;

protected:
  void DefineProperties(TFiler* Filer) override;
  void DoAssign(TdxBaseObject* Source) override;
  void DoChanged(bool Locking) override;
  void BackgroundChanged() override { PartChanged(); }
  TPersistent* GetOwner() override { return FOwner; }

private:
  friend class TCustomdxPageObject;
  friend void ResetDefaultPrinterPage();
  friend TdxPrinterPage* DefaultPrinterPage();
  struct TNoOwner {};
  explicit TdxPrinterPage(TNoOwner);
  void Construct(bool AWithHandlers);
  void AttachHandlers();
  void LoadLocaleDefaults();
  // Lengths written as they are, without the handlers (the bounds of the
  // caller's own).
  void Put(TdxRectWrapper& W, Integer Side, Integer Value);
  void Put(TdxPointWrapper& W, Integer Coord, Integer Value);
  Integer AvailableWidth() const;
  Integer AvailableHeight() const;
  void ConvertLengths(TdxMeasurementUnits AFrom, TdxMeasurementUnits ATo);
  void RotateMargins(TdxPrinterOrientation ATo);
  void ApplyPaperSize(TPoint ALoMetric);
  // The wrappers' handlers; they do nothing while the page loads or while
  // it writes lengths itself.
  bool Handling() const { return FSilent == 0 && !IsLoading(); }
  void PageSizeChanging(TObject*, TdxPointCoords Parts, Integer (&V)[2]);
  void PageSizeChanged(TObject*, TdxPointCoords Parts);
  void MarginsChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]);
  void MarginsChanged(TObject*, TdxRectSides Parts);
  void MinMarginsChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]);
  void MinMarginsChanged(TObject*, TdxRectSides Parts);
  void HeaderFooterChanging(TObject*, TdxRectSides Parts, Integer (&V)[4]);
  void HeaderFooterChanged(TObject*, TdxRectSides Parts);
  void PartChanged();
  void ReadUnits(TReader* Reader, bool ALast);

  TComponent* FOwner = nullptr;
  TdxPageMarginsWrapper FMargins;
  TdxRectWrapper FMinMargins;
  TdxRectWrapper FHeaderFooter;  // Header its top, Footer its bottom
  TdxPointWrapper FPageSize;
  bool FHandlersAttached = false;
  Integer FSilent = 0;
  Integer FReading = 0;
  TdxMeasurementUnits FMeasurementUnits = muDefault;
  TdxMeasurementUnits FLastRealUnits = muMillimeters;
  TdxPrinterOrientation FOrientation = poPortrait;
  Integer FDMPaper = 0;
  Integer FPaperSource = 7;
  Integer FScaleFactor = 100;
  Integer FFitToPagesByWide = 1;
  Integer FFitToPagesByTall = 1;
  bool FAssigning = false;
  bool FApplyingPaper = false;
  std::unique_ptr<TdxPageHeader> FPageHeader;
  std::unique_ptr<TdxPageFooter> FPageFooter;
};

// The process's default page (locale defaults), made on first use.
TdxPrinterPage* DefaultPrinterPage();
void ResetDefaultPrinterPage();
void FreeDefaultPrinterPage();
// The locale's units: LOCALE_IMEASURE "0" millimetres, else inches.
TdxMeasurementUnits GetLocaleMeasurementUnits();
// clamp(v, lo, hi), leaving v when hi < lo.
Integer dxBound(Integer V, Integer Lo, Integer Hi);
