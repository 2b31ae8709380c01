// dxfmPSReportProperties.h — the "Properties" dialog of a stored report
// in the report explorer: its name (the document's caption), creator,
// creation date, description and preview picture. A new name renames the
// item (the item follows its document's caption); a name a sibling item
// has keeps the dialog open with the name selected.
#pragma once
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/gdi/IconGraphic.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/explorer/dxPSExplorer.h"

// The help context every properties dialog starts with (0: no Help button).
extern Integer ReportPropertiesDialogHelpContext;

class TdxfmPSReportProperties : public TCustomdxPSExplorerItemPropertySheets {
  SX_CLASS(TdxfmPSReportProperties, TCustomdxPSExplorerItemPropertySheets)
public:
  explicit TdxfmPSReportProperties(TComponent* AOwner);

  void LoadData() override;
  // Only after OK: the name and the description go back to the document.
  void SaveData() override;
  bool CloseQuery() override;
  virtual void CreateControls();
  virtual void LoadStrings();
  TdxPSExplorerItem* GetItem() const { return dynamic_cast<TdxPSExplorerItem*>(GetExplorerItem()); }

  TPageControl* pcSummary = nullptr;
  TTabSheet* tshSummary = nullptr;
  TEdit* edName = nullptr;
  TLabel *lblCreator = nullptr, *lblCreationDate = nullptr;
  TEdit *edCreator = nullptr, *edCreationDate = nullptr;
  TPageControl* pcDescription = nullptr;
  TTabSheet *tshDescription = nullptr, *tshPreview = nullptr;
  TMemo* memDescription = nullptr;
  TBevel* bvlPreviewHost = nullptr;
  TdxPSImageScrollBox* FPreviewBox = nullptr;
  TButton *btnPreview = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

  void PreviewClick(TObject* Sender);
  // The window's large icon (the stored report's picture).
  TIcon* GetIcon() const { return FIcon.get(); }

protected:
  void CreateWnd() override;

private:
  std::unique_ptr<TIcon> FIcon;
};

// Start-up: the properties dialog of explorer items.
void dxfmPSReportPropertiesInitialize();
void dxfmPSReportPropertiesFinalize();
