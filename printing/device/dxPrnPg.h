// dxPrnPg.h — the printer page model: paper, orientation, margins, header and
// footer sizes, scaling and page order of one page, held in the page's
// measurement units, with its header, footer and background objects.
// A link and a print style each own one; the print dialogs of subsystem 7
// edit a copy.
//
// State: declared in slot order; FIXME bodies raise ENotImplemented until
// the page model issue builds them.
#pragma once
#include "printing/core/dxBase.h"
#include "printing/core/dxPSGlbl.h"

SX_ENUM(TdxScaleMode, smAdjust, smFit)

class TdxPrinterPage : public TdxBaseObject {
  SX_CLASS(TdxPrinterPage, TdxBaseObject)
public:
  TdxPrinterPage() = default;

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
};
