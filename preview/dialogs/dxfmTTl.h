// dxfmTTl.h — the "Report Title" dialog: where a report link's title is
// printed, its text, colour or transparency, font, alignment and scaling.
// ShowReportTitleDialog edits a copy and assigns it back only when the user
// confirmed a change.
#pragma once
#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImageList.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/core/dxPSForm.h"
#include "printing/links/dxPSCore.h"

// The help context every title dialog starts with (0: no Help button).
extern Integer ReportTitleDialogHelpContext;

class TdxfmReportTitleProperties : public TCustomdxPSForm {
  SX_CLASS(TdxfmReportTitleProperties, TCustomdxPSForm)
public:
  explicit TdxfmReportTitleProperties(TComponent* AOwner);
  ~TdxfmReportTitleProperties() override;

  // Loads the controls from a copy of the title.
  void Load(TdxReportTitle* ATitle);
  bool Modified() const { return FModified; }
  TdxReportTitle* TitleCopy() const { return FTitle.get(); }

  TLabel* lblMode = nullptr;
  TComboBox* cbxMode = nullptr;
  TPageControl* pctlMain = nullptr;
  TTabSheet *tshText = nullptr, *tshProperties = nullptr;
  TMemo* memText = nullptr;
  TCheckBox* chbxTransparent = nullptr;
  TLabel *lblTransparent = nullptr, *lblColor = nullptr;
  TBevel *bvlTransparent = nullptr, *bvlColorHolder = nullptr, *bvlFont = nullptr, *bvlAlignment = nullptr;
  TdxPSColorCombo* ccbxColor = nullptr;
  TImage* imgFont = nullptr;
  TEdit* edFont = nullptr;
  TButton* btnFont = nullptr;
  TCheckBox* chbxAdjustOnScale = nullptr;
  TLabel *lblAlignment = nullptr, *lblTextAlignX = nullptr, *lblTextAlignY = nullptr;
  TComboBox *cbxTextAlignX = nullptr, *cbxTextAlignY = nullptr;
  TButton *btnRestoreDefaults = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

  void TitleChanged(TObject* Sender);
  void lblTransparentClick(TObject* Sender);
  void btnFontClick(TObject* Sender);
  void btnRestoreDefaultsClick(TObject* Sender);
  void cbxTextAlignYDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void tshPropertiesResize(TObject* Sender);

protected:
  void DoClose(TCloseAction& Action) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;

private:
  void LoadControls();
  void StoreControls();
  std::unique_ptr<TdxReportTitle> FTitle;
  std::unique_ptr<TImageList> FAlignments;
  bool FModified = false, FLoading = false;
  Integer FSavedPage = 0;
};

bool ShowReportTitleDialog(TdxReportTitle* ATitle);
