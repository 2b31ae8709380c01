// dxfmPNFmt.h — the "Page Number Format" dialog: the numbering style of the
// page-number functions (decimal, letters, roman numerals), continuing from
// the previous section or starting at a number, and making the style the
// printer's default. TdxPSValueEdit is the spin edit that shows and reads
// its number in the chosen style.
#pragma once
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/core/dxPSForm.h"
#include "printing/links/dxPSCore.h"
#include "printing/styles/dxPSHFFunctions.h"

enum TdxIntValueType { ivtDecimal, ivtLiteral, ivtCapitalLiteral, ivtRoman, ivtCapitalRoman };
SX_ENUM_INFO(TdxIntValueType, ivtDecimal, ivtLiteral, ivtCapitalLiteral, ivtRoman, ivtCapitalRoman)

class TdxPSValueEdit : public TdxPSSpinEdit {
  SX_CLASS(TdxPSValueEdit, TdxPSSpinEdit)
public:
  explicit TdxPSValueEdit(TComponent* AOwner);
  static void Published(TPublished<TdxPSValueEdit>& P);

  TdxIntValueType GetIntValueType() const { return FIntValueType; }
  // Redraws the current number in the new style.
  void SetIntValueType(TdxIntValueType Value);

  bool IsValidChar(char Key) const override;
  Extended GetValue() const override;
  void SetValue(Extended Value) override;

private:
  TdxIntValueType FIntValueType = ivtDecimal;
};

// The help context every page number dialog starts with (0: no Help button).
extern Integer PageNumberFormatDialogHelpContext;

// The link's request with the help context.
struct TdxPageNumberFormatDlgData : TdxPSPageNumberFormatRequest {
  Integer HelpContext = 0;
};

class TdxfmPageNumberFormat : public TCustomdxPSForm {
  SX_CLASS(TdxfmPageNumberFormat, TCustomdxPSForm)
public:
  explicit TdxfmPageNumberFormat(TComponent* AOwner);

  void Initialize(const TdxPageNumberFormatDlgData& AData);
  // Writes the choice back; false when nothing was changed.
  bool Store(TdxPageNumberFormatDlgData& AData) const;
  bool Modified() const { return FModified; }

  TLabel* lblPageNumberFormat = nullptr;
  TComboBox* cbxPageNumberingFormat = nullptr;
  TLabel* lblPageNumbering = nullptr;
  TBevel* bvlPageNumbering = nullptr;
  TRadioButton* rbtnContinueFromPrevSection = nullptr;
  TRadioButton* rbtnStartAt = nullptr;
  TBevel* bvlStartAtHolder = nullptr;
  TdxPSValueEdit* sePageIndex = nullptr;
  TButton* btnDefault = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;

  void cbxPageNumberingFormatChange(TObject* Sender);
  void rbtnStartAtClick(TObject* Sender);
  void rbtnContinueFromPrevSectionClick(TObject* Sender);
  void btnDefaultClick(TObject* Sender);
  void lblPageNumberFormatClick(TObject* Sender);

private:
  void PageIndexChange(TObject* Sender);
  void PageIndexExit(TObject* Sender);
  void SetContinue(bool Value);
  TStringList FFormats;
  TdxPageNumberFormat FFormat = pnfNumeral;
  Integer FStartIndex = 1;
  bool FContinuousAllowed = false, FContinue = false;
  bool FSetAsDefault = false, FModified = false, FUpdating = false;
};

bool ShowPageNumberFormatDialog(TdxPageNumberFormatDlgData& AData);
