// dxPrnPg.h — the printer page model: paper, orientation, margins, header and
// footer sizes, scaling and page order of one page, held in the page's
// measurement units, with its header, footer and background objects.
// A link and a print style each own one; the print dialogs of subsystem 7
// edit a copy.
//
// State: declared in slot order; FIXME bodies raise ENotImplemented until
// the page model issue builds them.
#pragma once
#include <memory>
#include "printing/core/dxBase.h"
#include "printing/core/dxPSGlbl.h"

SX_ENUM(TdxScaleMode, smAdjust, smFit)

class TdxPrinterPage;
class TFont;

// A page, or its header or footer: owns its background (a TdxPageBackground
// once backgrounds exist; held through its base until then) and refers to
// its owning page.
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

protected:
  std::unique_ptr<TdxBaseObject> FBackground;
  TdxPrinterPage* FPage = nullptr;  // the owning page; nil for the page itself
};

// The header and footer base: left, centre and right titles with their
// vertical alignments, and a font.
class TCustomdxPageObject : public TdxPrinterPageObject {
  SX_CLASS(TCustomdxPageObject, TdxPrinterPageObject)
public:
  TCustomdxPageObject() = default;
  ~TCustomdxPageObject() override;

  virtual void InitializeDefaultFont(TFont* AFont);
  virtual bool IsSupported() { return true; }
  virtual TFont* GetFont();

  TdxTextAlignY LeftTextAlignY = taCenterY;
  TdxTextAlignY CenterTextAlignY = taCenterY;
  TdxTextAlignY RightTextAlignY = taCenterY;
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

// Owns its header and footer (made through CreatePageHeader and
// CreatePageFooter once the page model is built).
class TdxPrinterPage : public TdxPrinterPageObject {
  SX_CLASS(TdxPrinterPage, TdxPrinterPageObject)
public:
  TdxPrinterPage() = default;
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

  TdxPageOrder PageOrder = poOverThenDown;
  TdxScaleMode ScaleMode = smAdjust;
  Integer ScaleFactor = 100;
  Integer PaperSource = 7;

  TdxPageHeader* GetPageHeader() const { return FPageHeader.get(); }
  TdxPageFooter* GetPageFooter() const { return FPageFooter.get(); }

protected:
  std::unique_ptr<TdxPageHeader> FPageHeader;
  std::unique_ptr<TdxPageFooter> FPageFooter;
};
