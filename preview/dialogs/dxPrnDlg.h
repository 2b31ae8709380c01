// dxPrnDlg.h — the print dialog: the printer with its status, type, port
// and comment (read from the spooler), printing to a file, the page
// range, copies, collation and odd/even pages, a print-style list with
// page setup and Define Print Styles, and a preview instead of printing.
// ShowPrintDialog runs it on the component printer's record; the component
// printer reaches it through dxPSSetPrintDialog (registered at start-up).
#pragma once
#include "platform/forms/Buttons.h"
#include <memory>

#include "platform/forms/ListCtrls.h"
#include "platform/gdi/ImageList.h"
#include "platform/forms/Menus.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSForm.h"
#include "printing/links/dxPSCore.h"

// The help context every print dialog starts with (0: no Help button).
extern Integer PrintDialogHelpContext;

// The status text of one exact spooler status value (empty for a
// combination or an unknown value).
AnsiString GetPrinterStatusText(DWORD AStatus);
// The print-to-file name as stored: a quoted name without its quotes and
// otherwise as typed; any other name with its extension replaced by ".prn"
// (the file holds what the printer would have been sent: PDF from the File
// Printer). Quotes are how a user keeps a name of their own choosing.
AnsiString NormalizePrintFileName(const AnsiString& AName);
// The range text passes when it parses to pages within MinRange..MaxRange
// (any text passes with MaxRange -1).
bool CheckPageRanges(const AnsiString& AText, Integer AMinRange, Integer AMaxRange);

// Draws a style as the style lists show it: its glyph in a 32 x 32 square,
// then its caption (bold for the current style with ABoldCurrent; word
// wrapped when too wide with AFit).
void DrawPrintStyleItem(TCanvas* ACanvas, TRect ARect, TBasedxPrintStyle* AStyle, bool ASelected, bool ABoldCurrent,
                        bool AFit);

class TdxfmPrintDialog : public TCustomdxPSForm {
  SX_CLASS(TdxfmPrintDialog, TCustomdxPSForm)
public:
  explicit TdxfmPrintDialog(TComponent* AOwner);
  ~TdxfmPrintDialog() override;

  void Initialize(const TdxPrintDlgData& AData);
  bool Execute();
  const TdxPrintDialogData& DialogData() const { return FData; }
  const TdxPrintDialogData& SavedData() const { return FSaved; }
  bool PreviewRequested() const { return FPreviewRequested; }
  bool StylesShown() const { return pnlStyles->GetVisible(); }
  void UpdatePrinterInfo();
  bool ValidateInput();

  TGroupBox* gbxPrinter = nullptr;
  TLabel *lblName = nullptr, *lblStatus = nullptr, *lblType = nullptr, *lblWhere = nullptr, *lblComment = nullptr;
  TLabel *lblStatusInfo = nullptr, *lblTypeInfo = nullptr, *lblWhereInfo = nullptr, *lblCommentInfo = nullptr;
  TComboBox* cbxPrinters = nullptr;
  TButton *btnProperties = nullptr, *btnNetwork = nullptr;
  TPanel* pnlPrintToFile = nullptr;
  TCheckBox* chbxPrintToFile = nullptr;
  TComboBox* cbxFileName = nullptr;
  TButton* btnBrowse = nullptr;
  TGroupBox* gbxPageRange = nullptr;
  TRadioButton *rbtnAllPages = nullptr, *rbtnCurrentPage = nullptr, *rbtnSelection = nullptr, *rbtnPageRanges = nullptr;
  TEdit* edPageRanges = nullptr;
  TLabel* lblDescription = nullptr;
  TBevel* bvlPRWarningHolder = nullptr;
  TdxPSWarningPane* wpPageRanges = nullptr;
  TGroupBox* gbxCopies = nullptr;
  TLabel *lblNumberOfPages = nullptr, *lblCopies = nullptr;
  TComboBox* cbxNumberOfPages = nullptr;
  TBevel* bvlCopiesHolder = nullptr;
  TdxPSSpinEdit* seCopies = nullptr;
  TPaintBox* pbxCollate = nullptr;
  TCheckBox* chbxCollate = nullptr;
  // With a style manager the style panel's toggle, showing the expand or
  // the collapse glyph.
  TBitBtn* btnPageSetup = nullptr;
  TButton *btnPreview = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
  TPanel* pnlStyles = nullptr;
  TGroupBox* gbxPrintStyles = nullptr;
  TListBox* lbxPrintStyles = nullptr;
  TButton *btnStylePageSetup = nullptr, *btnDefineStyles = nullptr;
  TPopupMenu* pmPrintStyles = nullptr;
  TMenuItem *miPageSetup = nullptr, *miDefineStyles = nullptr;

  void PageRangesKeyPress(TObject* Sender, char& Key);
  void PageRangesExit(TObject* Sender);

protected:
  bool CloseQuery() override;
  void DoShow() override;
  void DoHide() override;
  void Dispatch(TMessage& Message) override;
  // "Maximized": the style panel was open when the dialog last closed.
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;

private:
  // The copies, else the number-of-pages combo, else OK.
  void FocusFirst();
  void LoadControls();
  void UpdateControls();
  void FillPrinters();
  void FillStyles();
  void ShowStyles(bool AShow);
  void CancelBecomesClose();
  void ApplyData();
  void PrintersChange(TObject* Sender);
  void PropertiesClick(TObject* Sender);
  void NetworkClick(TObject* Sender);
  void PrintToFileClick(TObject* Sender);
  void BrowseClick(TObject* Sender);
  void PageRangeClick(TObject* Sender);
  void PageRangesChange(TObject* Sender);
  void NumberOfPagesChange(TObject* Sender);
  void CopiesExit(TObject* Sender);
  void CollateClick(TObject* Sender);
  void CollatePaint(TObject* Sender);
  void CollateDblClick(TObject* Sender);
  void PreviewClick(TObject* Sender);
  void PageSetupClick(TObject* Sender);
  void StyleClick(TObject* Sender);
  void StylePageSetupClick(TObject* Sender);
  void DefineStylesClick(TObject* Sender);
  void StyleDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void StyleListChanged(TObject* Sender);
  void StylesPopup(TObject* Sender);

  TdxPrintDialogData FData, FSaved;
  TdxPrintDlgData FRecord;
  bool FLoading = false, FPreviewRequested = false, FPrintRequested = false, FCheckUserInput = false;
  bool FMaximized = false;  // read from the layout
  Integer FStylesHeight = 0;
  std::unique_ptr<TdxStyleListChangedSubscriber> FSubscriber;
  // The style menu's pictures: page setup, define styles.
  std::unique_ptr<TImageList> FMenuImages;
  // The toggle's glyphs: [0] collapse (the panel shows), [1] expand.
  std::unique_ptr<TBitmap> FToggleGlyphs[2];
  void UpdateToggleGlyph();
  bool FFirstActivation = true;
};

bool ShowPrintDialog(TdxPrintDlgData& AData);
