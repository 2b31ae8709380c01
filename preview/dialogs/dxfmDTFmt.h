// dxfmDTFmt.h — the "Date and Time" dialog: one date picture and one time
// picture chosen from samples of the current date and time, the automatic
// update flag and, on request, making the choice the printer's default.
// ShowDateTimeFormatsDialog runs it modally on a record the caller zero-fills.
#pragma once
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "printing/core/dxPSForm.h"
#include "printing/links/dxPSCore.h"

// The help context every date and time dialog starts with (0: no Help button).
extern Integer DateTimeFormatsDialogHelpContext;

// The link's request with the help context; a caller zero-fills it.
struct TdxDateTimeFormatsDlgData : TdxPSDateTimeFormatsRequest {
  Integer HelpContext = 0;
};

class TdxfmDateTimeFormats : public TCustomdxPSForm {
  SX_CLASS(TdxfmDateTimeFormats, TCustomdxPSForm)
public:
  explicit TdxfmDateTimeFormats(TComponent* AOwner);

  // Copies the record in and fills the lists; modified is cleared.
  void Initialize(const TdxDateTimeFormatsDlgData& AData);
  // Writes the choice back; false when nothing was changed.
  bool Store(TdxDateTimeFormatsDlgData& AData) const;
  bool Modified() const { return FModified; }

  TLabel* lblAvailableDateFormats = nullptr;
  TListBox* lbxDateFormats = nullptr;
  TLabel* lblAvailableTimeFormats = nullptr;
  TListBox* lbxTimeFormats = nullptr;
  TCheckBox* chbxAutoUpdate = nullptr;
  TButton* btnDefault = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;

  void lbxDateFormatsClick(TObject* Sender);
  void TimeFormatsChanged(TObject* Sender);
  void chbxAutoUpdateClick(TObject* Sender);
  void btnDefaultClick(TObject* Sender);
  void lblAvailableDateFormatsClick(TObject* Sender);
  void lbxDTFormatsDblClick(TObject* Sender);

private:
  void Changed();
  void UpdateDefaultButton();
  TStringList FDateFormats, FTimeFormats;
  Integer FDateIndex = 0, FTimeIndex = 0;
  bool FAutoUpdate = false, FSetAsDefault = false, FModified = false, FUpdating = false;
};

bool ShowDateTimeFormatsDialog(TdxDateTimeFormatsDlgData& AData);
