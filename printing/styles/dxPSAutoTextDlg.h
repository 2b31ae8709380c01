// dxPSAutoTextDlg.h — the "Edit AutoText Entries" dialog: a simple combo of
// the entries (sorted), Add and Delete, the function tool bar that inserts
// a template at the combo's selection, and a preview of the chosen entry's
// three parts as they print. ShowAutoHFTextEntriesDlg (dxPSAutoText.h)
// runs it modally; tests build it with dxPSCreateForm and drive it.
#pragma once
#include "platform/forms/Buttons.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ToolBar.h"
#include "platform/gdi/ImageList.h"
#include "printing/core/dxPSForm.h"

// A control that leaves its drawing to its owner.
class TdxAutoTextPreviewBox : public TGraphicControl {
  SX_CLASS(TdxAutoTextPreviewBox, TGraphicControl)
public:
  explicit TdxAutoTextPreviewBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
  TNotifyEvent OnPaint;

protected:
  void Paint() override {
    if (OnPaint.Assigned()) OnPaint(this);
  }
};

class TdxfmAutoText : public TCustomdxPSForm {
  SX_CLASS(TdxfmAutoText, TCustomdxPSForm)
public:
  explicit TdxfmAutoText(TComponent* AOwner);
  ~TdxfmAutoText() override;

  // The entries shown / as edited.
  void SetEntries(TStrings* AEntries);
  void GetEntries(TStrings* AEntries);
  // Selects the entry (its text in the edit), refreshing the buttons and
  // the preview.
  void SelectEntry(Integer AIndex);
  // The dialog's button states from the combo's text.
  void UpdateControlsState();
  // The selected entry's three parts as they print.
  void DrawPreview(TCanvas* ACanvas, const TRect& R);

  TGroupBox* gbxEntries = nullptr;
  TToolBar* tbrFunctions = nullptr;
  TComboBox* cbxAutoEntries = nullptr;
  TButton* btnAdd = nullptr;
  TButton* btnDelete = nullptr;
  TGroupBox* gbxPreview = nullptr;
  TdxAutoTextPreviewBox* pbxPreview = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  Integer IndexOfEntry(const AnsiString& AText);
  void AddClick(TObject*);
  void DeleteClick(TObject*);
  void FunctionClick(TObject* Sender);
  void EntriesChange(TObject*);
  void EntriesSelect(TObject*);
  void EntriesEnter(TObject*);
  void EntriesExit(TObject*);
  void PreviewPaint(TObject*);
  void SetToolBarEnabled(bool Value);
  std::unique_ptr<TImageList> FImages;
  TStringList FTemplates;
};
