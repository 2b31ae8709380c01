// dxPSStyles.h — print styles: TBasedxPrintStyle, a named reusable set of page
// settings with a caption, description and glyph, owned by a style manager
// (TdxPrintStyleManager) that keeps the current style and the AutoText
// entries. The links and the renderer use it, so it lives below them here
// although the dialogs that edit it are subsystem 7's.
//
// Ownership: the manager owns its styles (components it owns); a style owns
// its printer page.
// State: declared in slot order; FIXME bodies raise ENotImplemented until
// the print styles issue builds them.
#pragma once
#include <memory>
#include <vector>
#include "platform/rtl/Component.h"
#include "printing/device/dxPrnPg.h"

class TdxPrintStyleManager;

class TBasedxPrintStyle : public TComponent {
  SX_CLASS(TBasedxPrintStyle, TComponent)
public:
  explicit TBasedxPrintStyle(TComponent* AOwner);
  ~TBasedxPrintStyle() override;

  virtual bool GetAllowChangeHFText() { return FAllowChangeHFText; }
  virtual bool GetAllowChangeMargins() { return FAllowChangeMargins; }
  virtual bool GetAllowChangeOrientation() { return FAllowChangeOrientation; }
  virtual bool GetAllowChangePaper() { return FAllowChangePaper; }
  virtual bool GetAllowChangeScale() { return FAllowChangeScale; }
  virtual bool GetAllowCustomPaperSizes() { return FAllowCustomPaperSizes; }
  virtual void SetAllowChangeHFText(bool Value) { FAllowChangeHFText = Value; }
  virtual void SetAllowChangeMargins(bool Value) { FAllowChangeMargins = Value; }
  virtual void SetAllowChangeOrientation(bool Value) { FAllowChangeOrientation = Value; }
  virtual void SetAllowChangePaper(bool Value) { FAllowChangePaper = Value; }
  virtual void SetAllowChangeScale(bool Value) { FAllowChangeScale = Value; }
  virtual void SetAllowCustomPaperSizes(bool Value) { FAllowCustomPaperSizes = Value; }
  virtual void CreatePrinterPage();
  virtual TClass GetPrinterPageClass();
  virtual void InitializePrinterPage();
  virtual void LoadDefaultStyleGlyph() {}
  virtual void StyleGlyphChanged();
  virtual AnsiString GetDefaultDescription() { return AnsiString(); }
  virtual AnsiString GetDefaultPageFooterText(Integer /*ATitlePart*/) { return AnsiString(); }
  virtual AnsiString GetDefaultPageHeaderText(Integer /*ATitlePart*/) { return AnsiString(); }
  virtual AnsiString GetDefaultStyleCaption();
  virtual void RestoreDefaultGlyph();
  virtual void RestoreDefaults();

  // The assigned text, else the default; setting a different value assigns it.
  AnsiString GetStyleCaption();
  void SetStyleCaption(const AnsiString& Value);
  AnsiString GetDescription();
  void SetDescription(const AnsiString& Value);

  TdxPrinterPage* GetPrinterPage() const { return FPrinterPage.get(); }
  TdxPrintStyleManager* GetStyleManager() const { return FStyleManager; }

protected:
  std::unique_ptr<TdxPrinterPage> FPrinterPage;  // FIXME: created by CreatePrinterPage
  TdxPrintStyleManager* FStyleManager = nullptr;

private:
  AnsiString FStyleCaption, FDescription;
  bool FIsStyleCaptionAssigned = false;
  bool FIsDescriptionAssigned = false;
  bool FAllowChangeHFText = true;
  bool FAllowChangeMargins = true;
  bool FAllowChangeOrientation = true;
  bool FAllowChangePaper = true;
  bool FAllowChangeScale = true;
  bool FAllowCustomPaperSizes = true;
};

class TdxPrintStyleManager : public TComponent {
  SX_CLASS(TdxPrintStyleManager, TComponent)
public:
  explicit TdxPrintStyleManager(TComponent* AOwner);
  ~TdxPrintStyleManager() override;

  Integer Count() const { return Integer(FStyles.size()); }
  TBasedxPrintStyle* Styles(Integer Index) const { return FStyles[size_t(Index)]; }
  TBasedxPrintStyle* GetCurrentStyle() const { return FCurrentStyle; }
  Integer GetCurrentStyleIndex() const;
  // FIXME: the manager's own operations.
  TBasedxPrintStyle* AddStyle(TClass AStyleClass);
  void SetCurrentStyle(TBasedxPrintStyle* Value);

private:
  std::vector<TBasedxPrintStyle*> FStyles;  // components owned by the manager's owner chain
  TBasedxPrintStyle* FCurrentStyle = nullptr;
};
