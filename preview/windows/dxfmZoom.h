// dxfmZoom.h — the zoom dialog: a fixed percentage, page width, whole page,
// two or four pages, a custom page grid or a typed percentage, with a
// picture of the screen at the chosen zoom and a 12-point text sample
// scaled by it. It works on a hidden preview that mirrors the caller's and
// applies the result to the caller's preview when confirmed.
#pragma once
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TabNotebooks.h"
#include "platform/gdi/ImageList.h"
#include "preview/control/dxPreVw.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/core/dxPSForm.h"

class TdxPSSpinEdit;
class TdxPSPaintPanel;

class TfmZoom : public TCustomdxPSForm {
  SX_CLASS(TfmZoom, TCustomdxPSForm)
public:
  explicit TfmZoom(TComponent* AOwner);
  ~TfmZoom() override;
  // Copies the caller's preview in, runs; true for OK after a change.
  bool Execute(TCustomdxPreview* APreview);
  // The state the dialog shows for the hidden preview's zoom.
  void UpdateState();
  void SetZoom(Integer AZoom);

  void rbtnClick(TObject* Sender);
  void lblPercentClick(TObject* Sender);
  void btnManyPagesClick(TObject* Sender);

  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;
  TGroupBox* gbxZoomTo = nullptr;
  TRadioButton* rbtnPercents[8] = {};
  TRadioButton* rbtnPageWidth = nullptr;
  TRadioButton* rbtnWholePage = nullptr;
  TRadioButton* rbtnTwoPages = nullptr;
  TRadioButton* rbtnFourPages = nullptr;
  TRadioButton* rbtnManyPages = nullptr;
  TButton* btnManyPages = nullptr;
  TLabel* lblPercent = nullptr;
  TGroupBox* gbxPreview = nullptr;
  TStaticText* stxtFontPreview = nullptr;
  TdxPSSpinEdit* sePercent = nullptr;
  TdxPSPaintPanel* pnlScreenSample = nullptr;
  TdxPSPaintPanel* pnlFontSample = nullptr;
  TdxPreview* HiddenPreview = nullptr;
  std::unique_ptr<TImageList> ilStub;
  bool Modified() const { return FModified; }

private:
  void LoadStrings();
  void PercentChange(TObject* Sender);
  void PercentButtonClick(TObject* Sender, TdxButtonType AType, TUDBtnType AButton);
  void PercentEnter(TObject* Sender);
  void PercentExit(TObject* Sender);
  void PercentKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ApplyTypedPercent();
  void PaintScreenSample(TObject* Sender);
  void PaintFontSample(TObject* Sender);
  void BeginSampleLock() { ++FLock; }
  void EndSampleLock();
  TSize FReference{};
  bool FModified = false;
  Integer FLock = 0;
};

extern Integer dxZoomDialogHelpContext;
bool ShowZoomDialog(TCustomdxPreview* APreview);
