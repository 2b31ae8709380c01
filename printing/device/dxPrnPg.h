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
#include <functional>
#include <memory>
#include <vector>
#include "platform/gdi/PrintTypes.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/device/dxPrnDev.h"

SX_ENUM(TdxScaleMode, smAdjust, smFit)
SX_ENUM(TdxMeasurementUnits, muDefault, muInches, muMillimeters)

class TdxPrinterPage;
class TFont;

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

// A page, or its header or footer: refers to its owning page. The page's
// background object comes with the backgrounds; until then it is absent.
class TdxPrinterPageObject : public TdxBaseObject {
  SX_CLASS(TdxPrinterPageObject, TdxBaseObject)
public:
  TdxPrinterPageObject() = default;
  ~TdxPrinterPageObject() override;

  virtual void CreateBackground();
  virtual TClass GetBackgroundClass();
  virtual void InitializeBackground();

  TdxBaseObject* GetBackground() const { return FBackground.get(); }
  TdxPrinterPage* GetPage() const { return FPage; }
  void SetPage(TdxPrinterPage* APage) { FPage = APage; }

protected:
  std::unique_ptr<TdxBaseObject> FBackground;
  TdxPrinterPage* FPage = nullptr;  // the owning page; nil for the page itself
};

// The header and footer base: left, centre and right titles with their
// vertical alignments, and a font.
class TCustomdxPageObject : public TdxPrinterPageObject {
  SX_CLASS(TCustomdxPageObject, TdxPrinterPageObject)
public:
  TCustomdxPageObject();
  ~TCustomdxPageObject() override;

  virtual void InitializeDefaultFont(TFont* AFont);
  virtual bool IsSupported() { return true; }
  virtual TFont* GetFont();
  bool IsEqual(TdxBaseObject* Other) override;
  // The font is stored only when it differs from the default one.
  bool IsFontStored();

  TStrings* GetLeftTitle() const { return FTitles[0].get(); }
  TStrings* GetCenterTitle() const { return FTitles[1].get(); }
  TStrings* GetRightTitle() const { return FTitles[2].get(); }
  TdxTextAlignY GetTextAlignY(Integer Index) const { return FAlignY[Index]; }
  void SetTextAlignY(Integer Index, TdxTextAlignY Value);
  void SetFont(TFont* Value);

protected:
  void DoAssign(TdxBaseObject* Source) override;

private:
  void Changed();
  void TitleChanged(TObject*) { Changed(); }
  void FontChanged(TObject*) { Changed(); }
  std::unique_ptr<TStringList> FTitles[3];
  TdxTextAlignY FAlignY[3] = {taCenterY, taCenterY, taCenterY};
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FDefaultFont;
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

// Four integers (or two) that report a change first as proposed values a
// handler may correct, then after storing. Sides 1 left (x), 2 top (y),
// 4 right, 8 bottom.
template <int N>
class TdxPageLengths {
public:
  using TValues = Integer[N];
  std::function<void(int Parts, TValues& Values)> OnChanging;
  std::function<void(int Parts)> OnChanged;

  Integer Get(int Index) const { return FValues[Index]; }
  void Set(int Index, Integer Value) {
    if (FValues[Index] == Value) return;
    TValues New = {};
    New[Index] = Value;
    if (OnChanging) OnChanging(1 << Index, New);
    FValues[Index] = New[Index];
    if (OnChanged) OnChanged(1 << Index);
  }
  void SetAll(const TValues& Values) {
    bool Same = true;
    for (int I = 0; I < N; ++I) Same = Same && FValues[I] == Values[I];
    if (Same) return;
    TValues New;
    for (int I = 0; I < N; ++I) New[I] = Values[I];
    if (OnChanging) OnChanging((1 << N) - 1, New);
    for (int I = 0; I < N; ++I) FValues[I] = New[I];
    if (OnChanged) OnChanged((1 << N) - 1);
  }
  // Without any notification (assignment of stored values).
  void Put(int Index, Integer Value) { FValues[Index] = Value; }

private:
  TValues FValues = {};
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

  // The owner's loading has ended: the stored values are bounded once.
  void Loaded();
  bool IsLoading() const;
  TComponent* GetOwnerComponent() const { return FOwner; }
  AnsiString GetNamePath() override { return ClassName(); }

  // --- lengths (page units) -----------------------------------------------------------
  TRect GetMargins() const { return RectOf(FMargins); }
  void SetMargins(const TRect& Value) { SetRect(FMargins, Value); }
  // 0 left, 1 top, 2 right, 3 bottom.
  void SetMargin(Integer Side, Integer Value) { FMargins.Set(Side, Value); }
  TRect GetMinMargins() const { return RectOf(FMinMargins); }
  void SetMinMargins(const TRect& Value) { SetRect(FMinMargins, Value); }
  void SetMinMargin(Integer Side, Integer Value) { FMinMargins.Set(Side, Value); }
  bool IsMinMarginsStored() const;
  TPoint GetPageSize() const { return {FPageSize.Get(0), FPageSize.Get(1)}; }
  void SetPageSize(const TPoint& Value);
  void SetPageWidth(Integer Value) { FPageSize.Set(0, Value); }
  void SetPageHeight(Integer Value) { FPageSize.Set(1, Value); }
  Integer GetHeader() const { return FHeaderFooter.Get(1); }
  void SetHeader(Integer Value) { FHeaderFooter.Set(1, std::max(Value, 0)); }
  Integer GetFooter() const { return FHeaderFooter.Get(3); }
  void SetFooter(Integer Value) { FHeaderFooter.Set(3, std::max(Value, 0)); }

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
  // Bounds everything against everything, in the Part's order.
  void ValidateAll();

  TNotifyEvent OnChange;
  TdxPrinterPageParamsEvent OnPageParamsChanged;

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void DoChanged(bool Locking) override;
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
  template <int N>
  static TRect RectOf(const TdxPageLengths<N>& L) {
    return {L.Get(0), L.Get(1), L.Get(2), L.Get(3)};
  }
  static void SetRect(TdxPageLengths<4>& L, const TRect& R) {
    const Integer V[4] = {R.Left, R.Top, R.Right, R.Bottom};
    L.SetAll(V);
  }
  Integer AvailableWidth() const;
  Integer AvailableHeight() const;
  void ConvertLengths(TdxMeasurementUnits AFrom, TdxMeasurementUnits ATo);
  void RotateMargins(TdxPrinterOrientation ATo);
  void ApplyPaperSize(TPoint ALoMetric);
  void PageSizeChanging(int Parts, Integer (&V)[2]);
  void PageSizeChanged(int Parts);
  void MarginsChanging(int Parts, Integer (&V)[4]);
  void MarginsChanged(int Parts);
  void MinMarginsChanging(int Parts, Integer (&V)[4]);
  void MinMarginsChanged(int Parts);
  void HeaderFooterChanging(int Parts, Integer (&V)[4]);
  void HeaderFooterChanged(int Parts);
  void PartChanged();

  TComponent* FOwner = nullptr;
  TdxPageLengths<4> FMargins, FMinMargins, FHeaderFooter;
  TdxPageLengths<2> FPageSize;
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
