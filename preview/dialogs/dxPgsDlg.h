// dxPgsDlg.h — the page setup dialog: one print style's page (paper, size
// and source, orientation, print order, shading, the six margins with
// their checks and previews, centring, header and footer texts, fonts,
// backgrounds, functions and AutoText, scaling). It edits a private copy of
// the style and writes the copy back only when the user confirmed a change.
// TdxPageSetupDialog is the component callers set up; ShowPageSetupDialog
// runs the form on a record. RegisterPageSetupDialogs makes the print
// styles' ExecutePageSetupDialog reach it.
#pragma once
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/gdi/ImageList.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ToolBar.h"
#include "preview/control/dxPreVw.h"
#include "preview/controls/dxExtCtrls.h"
#include "preview/dialogs/dxPSPgSMrg.h"
#include "printing/core/dxPSForm.h"
#include "printing/styles/dxPSStyles.h"

SX_ENUM(TdxPageSetupDlgButtonKind, psbHelp, psbStyleOptions, psbPreview, psbPrint)
using TdxPageSetupDlgButtons = TSet<TdxPageSetupDlgButtonKind>;
SX_ENUM(TdxPageSetupDlgOption, psoCenterOnPage, psoMargins, psoPageOrder, psoShading, psoStyleCaption, psoHFAutoText,
        psoHFBackground, psoHFFont, psoHFText, psoHFFunctions, psoHFMargins, psoHFReverse, psoHFVertAlignment)
using TdxPageSetupDlgOptions = TSet<TdxPageSetupDlgOption>;
SX_ENUM(TdxHFMode, hfmThreeSections, hfmOneSection)

using TdxCustomDrawPreviewEvent =
    TEvent<void(TBasedxPrintStyle* APrintStyle, TCanvas* ACanvas, TRect APageRect, TRect AContentRect,
                TRect AHeaderRect, TRect AFooterRect)>;

TdxPageSetupDlgButtons dxDefaultPageSetupDlgButtons();
TdxPageSetupDlgOptions dxAllPageSetupDlgOptions();

// The help context every page setup dialog starts with (0: no Help button).
extern Integer PageSetupDialogHelpContext;

struct TdxPageSetupDlgData {
  TBasedxPrintStyle* PrintStyle = nullptr;
  Integer ActivePageIndex = 0;
  AnsiString Title;
  Integer HelpContext = 0;
  TdxHFMode HFMode = hfmThreeSections;
  TdxPageSetupDlgButtons ButtonsEnabled = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgButtons ButtonsVisible = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgOptions OptionsEnabled = dxAllPageSetupDlgOptions();
  TdxPageSetupDlgOptions OptionsVisible = dxAllPageSetupDlgOptions();
  TNotifyEvent OnClose;
  TdxCustomDrawPreviewEvent OnCustomDrawPreview;
  TNotifyEvent OnShow;
  bool PreviewBtnClicked = false;
  bool PrintBtnClicked = false;
};

class TdxfmPageSetupDialog : public TCustomdxPSForm {
  SX_CLASS(TdxfmPageSetupDialog, TCustomdxPSForm)
public:
  explicit TdxfmPageSetupDialog(TComponent* AOwner);
  ~TdxfmPageSetupDialog() override;

  void Initialize(TdxPageSetupDlgData& AData);
  bool Execute();
  bool Modified() const { return FModified; }
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }
  TBasedxPrintStyle* StyleCopy() const { return FStyleCopy.get(); }
  bool InvalidMargins() const { return FInvalidMargins; }
  bool OutsideMargins() const { return FOutsideMargins; }
  // The six spins by their tags (msLeft .. msFooter).
  TdxPSSpinEdit* MarginSpin(TdxMarginSpin ASpin) const;

  TPanel* pnlStyleName = nullptr;
  TLabel* lblStyleName = nullptr;
  TEdit* edStyleName = nullptr;
  TPageControl* pctlMain = nullptr;
  TTabSheet *tshPage = nullptr, *tshMargins = nullptr, *tshHeaderFooter = nullptr, *tshScaling = nullptr;
  // Page.
  TGroupBox* gbxPaper = nullptr;
  TLabel *lblPaperType = nullptr, *lblPaperDimension = nullptr, *lblPaperWidth = nullptr, *lblPaperHeight = nullptr,
         *lblPaperSource = nullptr;
  TBevel *bvlPaperType = nullptr, *bvlPaperDimension = nullptr, *bvlPaperSource = nullptr;
  TListBox* lbxPaperTypes = nullptr;
  TdxPSSpinEdit *sePaperWidth = nullptr, *sePaperHeight = nullptr;
  TComboBox* cbxPaperSource = nullptr;
  TGroupBox* gbxOrientation = nullptr;
  TRadioButton *rbtnPortrait = nullptr, *rbtnLandscape = nullptr;
  TdxPreview* prvOrientation = nullptr;
  TGroupBox* gbxPrintOrder = nullptr;
  TRadioButton *rbtnOverThenDown = nullptr, *rbtnDownThenOver = nullptr;
  TPaintBox* pbxPrintOrder = nullptr;
  TGroupBox* gbxShading = nullptr;
  TCheckBox* chbxShading = nullptr;
  // Margins.
  TPanel* pnlMargins = nullptr;
  TPanel* pnlHFMargins = nullptr;
  TLabel *lblTop = nullptr, *lblBottom = nullptr, *lblLeft = nullptr, *lblRight = nullptr, *lblHeader = nullptr,
         *lblFooter = nullptr;
  TdxPSSpinEdit *seTop = nullptr, *seBottom = nullptr, *seLeft = nullptr, *seRight = nullptr, *seHeader = nullptr,
                *seFooter = nullptr;
  TButton *btnFix = nullptr, *btnRestoreOriginal = nullptr;
  TPanel* pnlCenterOnPage = nullptr;
  TLabel* lblCenterOnPage = nullptr;
  TBevel* bvlCenterOnPage = nullptr;
  TCheckBox *chbxCenterHorz = nullptr, *chbxCenterVert = nullptr;
  TLabel* lblPreview = nullptr;
  TdxPreview* prvMargins = nullptr;
  TBevel* bvlMarginsWarningHolder = nullptr;
  TdxPSWarningPane* wpMargins = nullptr;
  // Header\Footer.
  TLabel *lblHFHeader = nullptr, *lblHFFooter = nullptr;
  TBevel *bvlHFHeader = nullptr, *bvlHFFooter = nullptr;
  TButton *btnHeaderFont = nullptr, *btnFooterFont = nullptr;
  // Each shows its part's background in its glyph and drops the colour
  // palette down under itself.
  TBitBtn *btnHeaderBackground = nullptr, *btnFooterBackground = nullptr;
  TEdit *edHeaderFontInfo = nullptr, *edFooterFontInfo = nullptr;
  TPanel *pnlHeaderMemos = nullptr, *pnlFooterMemos = nullptr;
  TMemo* memHF[6] = {};  // header left, centre, right; footer left, centre, right
  TGroupBox* gbxVertAlignment = nullptr;
  TToolBar* tbrVertAlign = nullptr;
  TToolButton* tbtnAlign[3] = {};
  TGroupBox* gbxFunctions = nullptr;
  TToolBar* tbrFunctions = nullptr;
  TCheckBox* chbxReverse = nullptr;
  // Scaling.
  TRadioButton *rbtnAdjustTo = nullptr, *rbtnFitTo = nullptr;
  TdxPSSpinEdit *seScaleFactor = nullptr, *seFitWide = nullptr, *seFitTall = nullptr;
  TLabel *lblPercent = nullptr, *lblWide = nullptr, *lblTall = nullptr;
  // Buttons.
  TButton *btnOptions = nullptr, *btnPreview = nullptr, *btnPrint = nullptr, *btnOK = nullptr, *btnCancel = nullptr,
          *btnHelp = nullptr;

  // Handlers (public for the tests that drive them as the controls do).
  void MarginExit(TObject* Sender);
  void FixClick(TObject* Sender);
  void RestoreOriginalClick(TObject* Sender);
  void AutoTextEntryClick(TObject* Sender);
  void FunctionClick(TObject* Sender);
  void MarginAfterDrag(TObject* Sender, TdxPreviewPageMargin* AMargin);
  void MemoExit(TObject* Sender);
  void BackgroundClick(TObject* Sender);

protected:
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;
  bool CloseQuery() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

private:
  TdxPSSpinEdit* MakeSpin(TWinControl* AParent, const char* AName, Integer L, Integer T, Integer W);
  void ApplyCaptions();
  void LoadValues();
  void LoadPaperList();
  void LoadPaperSources();
  void LoadMemos();
  void RefreshButtons();
  void UpdateFormCaption();
  // Units.
  TdxPrinterPage* Page() const;
  bool Inches() const;
  Integer ToPreview(double AValue) const;  // a spin value to tenths of a millimetre
  // Margins.
  TdxMarginPage RulesPage() const;
  TdxMarginValues SpinValues() const;
  void SetSpinValues(const TdxMarginValues& V);
  TdxMarginValues PrinterMinMargins() const;
  void PrinterOffsets(double& X, double& Y) const;
  void UpdateMarginBounds();
  void LoadMargins();
  void ApplyMargins();
  void MarginsToPreview();
  void CheckMarginsOf(TObject* ASender);
  void SetInvalid(bool Value);
  void SetOutside(bool Value);
  void UpdateWarningPane(bool AInvalidJustSet);
  void DoFixInvalid();
  void DoFixOutside();
  void DoRestoreOriginal();
  // The three-button box for invalid margins; false when the user chose Close.
  bool AskInvalidMargins();
  bool CheckMargins(TWinControl*& AFailing);
  void UpdateMarginsEnabled();
  void MarginsChanging(TObject* Sender);
  void PreviewDrawContent(TObject* Sender, TCanvas* ACanvas, TRect ARect, Integer APageIndex);
  // Page.
  void PaperTypeClick(TObject* Sender);
  void PaperSizeExit(TObject* Sender);
  void PaperSizeButtonClick(TObject* Sender, TdxButtonType AType, TUDBtnType AButton);
  void PaperSizeChange(TObject* Sender);
  void PaperSourceChange(TObject* Sender);
  void PaperTypeDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void PaperSourceDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void DrawIconItem(TCanvas* ACanvas, TWinControl* AControl, const TRect& ARect, Integer AImage,
                    const AnsiString& AText, TOwnerDrawState AState);
  void OrientationClick(TObject* Sender);
  void OrientationDblClick(TObject* Sender);
  void PrintOrderClick(TObject* Sender);
  void PrintOrderPaint(TObject* Sender);
  void PrintOrderDblClick(TObject* Sender);
  void ShadingClick(TObject* Sender);
  void CenterClick(TObject* Sender);
  void SpinButtonCheck(TObject* Sender, TdxButtonType AType, TUDBtnType AButton);
  // Header\Footer.
  void MemoEnter(TObject* Sender);
  void MemoChange(TObject* Sender);
  void AlignClick(TObject* Sender);
  void FontClick(TObject* Sender);
  void ReverseClick(TObject* Sender);
  void EnableHFToolBars(bool Value);
  void DrawBackgroundGlyph(TBitBtn* AButton, TdxBackground* ABackground);
  // Scaling.
  void ScaleModeClick(TObject* Sender);
  void ScaleSpinChange(TObject* Sender);
  void ScaleSpinExit(TObject* Sender);
  // Name and buttons.
  void StyleNameChange(TObject* Sender);
  void StyleNameExit(TObject* Sender);
  void PreviewClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PageChanging(TObject* Sender, bool& AllowChange);
  void PageChange(TObject* Sender);
  void Changed() { if (!FLoading) FModified = true; }

  TBasedxPrintStyle* FStyle = nullptr;
  std::unique_ptr<TBasedxPrintStyle> FStyleCopy;
  TdxPrintStyleManager* FManager = nullptr;
  TdxPageSetupDlgData FData;
  bool FModified = false, FPreviewBtnClicked = false, FPrintBtnClicked = false, FLoading = false;
  bool FInvalidMargins = false, FOutsideMargins = false, FMarginsChanged = false, FChecking = false;
  bool FApplyingSize = false;
  TMemo* FActiveMemo = nullptr;
  std::unique_ptr<TStringList> FTemplates;
  std::unique_ptr<TImageList> FFunctionImages;
  std::unique_ptr<TImageList> FAlignImages;
  std::unique_ptr<TBitmap> FBackgroundGlyphs[2];
  std::unique_ptr<TBitmap> FArrowGlyph;
  // Paper, envelope, paper source and automatic paper source, in that order.
  std::unique_ptr<TImageList> FPaperImages;
};

// Runs the form on the record: false without a style. On OK the style is
// assigned from the edited copy when anything changed.
bool ShowPageSetupDialog(TdxPageSetupDlgData& AData);

class TdxPageSetupDialog : public TComponent {
  SX_CLASS(TdxPageSetupDialog, TComponent)
public:
  explicit TdxPageSetupDialog(TComponent* AOwner);
  static void Published(TPublished<TdxPageSetupDialog>& P);
  void Assign(TPersistent* Source) override;
  virtual AnsiString GetDefaultTitle() const;
  virtual void RestoreDefaults();
  bool Execute();

  Integer GetActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(Integer Value) { FActivePageIndex = Value; }
  TdxPageSetupDlgButtons ButtonsEnabled = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgButtons ButtonsVisible = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgOptions OptionsEnabled = dxAllPageSetupDlgOptions();
  TdxPageSetupDlgOptions OptionsVisible = dxAllPageSetupDlgOptions();
  Integer HelpContext = 0;
  TdxHFMode HFMode = hfmThreeSections;
  TBasedxPrintStyle* GetPrintStyle() const { return FPrintStyle; }
  void SetPrintStyle(TBasedxPrintStyle* Value);
  AnsiString GetTitle() const { return FIsTitleAssigned ? FTitle : GetDefaultTitle(); }
  void SetTitle(const AnsiString& Value);
  bool IsTitleAssigned() const { return FIsTitleAssigned; }
  // The caption the form gets: the title, with the style's caption when the
  // style has a manager.
  AnsiString GetFormCaption() const;
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }

  TNotifyEvent OnClose;
  TNotifyEvent OnShow;
  TdxCustomDrawPreviewEvent OnCustomDrawPreview;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

private:
  bool IsTitleStored() const;
  Integer FActivePageIndex = 0;
  TBasedxPrintStyle* FPrintStyle = nullptr;
  AnsiString FTitle;
  bool FIsTitleAssigned = false;
  bool FPreviewBtnClicked = false, FPrintBtnClicked = false;
};

// The print styles' page setup entry point, as registered.
bool dxExecutePageSetupDialog(TBasedxPrintStyle* AStyle, Integer AActivePageIndex, bool AShowPreviewBtn,
                              bool AShowPrintBtn, bool& APreviewBtnClicked, bool& APrintBtnClicked);
