// dxPSPrVwOpt.h — the preview options dialog: margins and their hints, the
// margin colour, the measurement units, zooming with the wheel and the zoom
// step of the page preview, edited on a plain record the caller fills from
// the control and applies back.
#pragma once
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "printing/core/dxPSForm.h"

class TdxPSColorCombo;
class TdxPSSpinEdit;

// Byte for byte the record the dialog edits.
struct TdxPreviewOptionsDlgData {
  TColor MarginColor = clWindowText;
  Byte MeasurementUnits = 0;  // 0 default, 1 inches, 2 millimetres; the control's other units are kept
  bool ShowMarginHintWhileDragging = true;
  bool ShowMarginHints = true;
  bool ShowMargins = true;
  bool ZoomOnMouseRoll = false;
  Integer ZoomStep = 10;
};
static_assert(sizeof(TdxPreviewOptionsDlgData) == 16);

// The units list has entries for the first three units only: a control in
// another unit shows no entry, and keeps its units unless the user picks
// one.
constexpr Byte dxPreviewUnitsWithoutEntry = 0xFF;

class TdxfmOptions : public TCustomdxPSForm {
  SX_CLASS(TdxfmOptions, TCustomdxPSForm)
public:
  explicit TdxfmOptions(TComponent* AOwner);
  // Loads the record, runs the dialog; true only for OK after a change,
  // with the record updated.
  bool Execute(TdxPreviewOptionsDlgData& AData);

  void FormChanged(TObject* Sender);
  void lblMeasurementUnitsClick(TObject* Sender);
  void lblMarginsColorClick(TObject* Sender);
  void lblZoomStepClick(TObject* Sender);

  TPageControl* PageControl = nullptr;
  TTabSheet* tshGeneral = nullptr;
  TGroupBox* gbxShow = nullptr;
  TCheckBox* chbxShowMargins = nullptr;
  TCheckBox* chbxShowMarginsHints = nullptr;
  TCheckBox* chbxShowMarginsHintsWhileDragging = nullptr;
  TGroupBox* gbxMeasurementUnits = nullptr;
  TLabel* lblMeasurementUnits = nullptr;
  TComboBox* cbxMeasurementUnits = nullptr;
  TGroupBox* gbxMarginsColor = nullptr;
  TLabel* lblMarginsColor = nullptr;
  TGroupBox* gbxZoomOpt = nullptr;
  TCheckBox* chbxZoomOnRoll = nullptr;
  TLabel* lblZoomStep = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;
  TdxPSColorCombo* ccbxMarginColor = nullptr;
  TdxPSSpinEdit* seZoomStep = nullptr;

private:
  void LoadStrings();
  void Load(const TdxPreviewOptionsDlgData& AData);
  void Save(TdxPreviewOptionsDlgData& AData);
  void UpdateZoomOnRoll();
  bool FChanged = false;
  bool FLoading = false;
};

// The help context of the dialog (none in this program).
extern Integer dxPreviewOptionsHelpContext;
bool ShowPreviewOptionsDialog(TdxPreviewOptionsDlgData& AData);
