/*
 * Builds the print options form and the printing status box from descriptions held as text, and
 * registers both so that an editor can create them by class name. Published ties the names in each
 * text to members and handlers, and FormCreate then replaces the captions with resource strings.
 * In the options form one table pairs check boxes with print options and serves both directions:
 * FormShow copies Flags into the boxes, and OkButClick rebuilds Flags from them. Neither form
 * prints; the status box only offers labels and a bar for the printing code to update.
 */
#include "editor/dialogs/PrintDialogs.h"

#include "editor/base/EdConsts.h"
#include "editor/dialogs/DialogSetup.h"
#include "editor/text/EditorDialogs.h"
#include "platform/forms/Application.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Panels.h"
#include "platform/forms/PrinterDialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ClassRegistry.h"

using namespace EdConsts;

namespace {

// Object names and OnCreate, OnShow and OnClick values here must match the strings given in
// TMemoPrintForm::Published, so a rename has to be made in both places. CancelBut has no OnClick,
// which is why leaving through it keeps Flags as they were. The buttons are 75 wide and start 80
// apart (104, 184, 264, 344); FormCreate relies on that row when it moves SetupBut.
const char* const PrintFormText = R"(object MemoPrintForm: TMemoPrintForm
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Print Selection'
  ClientHeight = 249
  ClientWidth = 425
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  PixelsPerInch = 96
  OnCreate = FormCreate
  OnShow = FormShow
  object gbxPrintDestination: TGroupBox
    Left = 8
    Top = 8
    Width = 409
    Height = 81
    Caption = 'File To Print:'
    TabOrder = 0
    object lblFileName: TLabel
      Left = 8
      Top = 24
      Width = 42
      Height = 13
      Caption = 'FileName'
    end
    object PrintSelCheck: TCheckBox
      Left = 8
      Top = 48
      Width = 393
      Height = 21
      Caption = '&Print selected block'
      TabOrder = 0
      OnClick = PrintSelCheckChange
    end
  end
  object gbxOptions: TGroupBox
    Left = 8
    Top = 96
    Width = 409
    Height = 113
    Caption = 'Options:'
    TabOrder = 1
    object HeaderCheck: TCheckBox
      Left = 8
      Top = 16
      Width = 193
      Height = 17
      Caption = 'Header/page &number'
      TabOrder = 0
    end
    object LineNumbersCheck: TCheckBox
      Left = 8
      Top = 40
      Width = 193
      Height = 17
      Caption = '&Line numbers'
      TabOrder = 1
    end
    object SyntaxPrintCheck: TCheckBox
      Left = 8
      Top = 64
      Width = 193
      Height = 17
      Caption = '&Syntax print'
      TabOrder = 2
    end
    object UseColorCheck: TCheckBox
      Left = 8
      Top = 88
      Width = 193
      Height = 17
      Caption = 'Use &color'
      TabOrder = 3
    end
    object ShowPrintProgress: TCheckBox
      Left = 208
      Top = 16
      Width = 193
      Height = 17
      Caption = 'Show &print progress'
      TabOrder = 4
    end
    object WrapLinesCheck: TCheckBox
      Left = 208
      Top = 40
      Width = 193
      Height = 17
      Caption = '&Wrap lines'
      TabOrder = 5
    end
    object lblLeftMargin: TLabel
      Left = 208
      Top = 68
      Width = 59
      Height = 13
      Caption = 'Left &margin:'
      FocusControl = LeftMarginEdit
    end
    object LeftMarginEdit: TEdit
      Left = 288
      Top = 64
      Width = 113
      Height = 21
      TabOrder = 6
    end
  end
  object SetupBut: TButton
    Left = 104
    Top = 216
    Width = 75
    Height = 25
    Caption = 'Se&tup...'
    TabOrder = 2
    OnClick = SetupButClick
  end
  object OkBut: TButton
    Left = 184
    Top = 216
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 3
    OnClick = OkButClick
  end
  object CancelBut: TButton
    Left = 264
    Top = 216
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 4
  end
  object HelpBut: TButton
    Left = 344
    Top = 216
    Width = 75
    Height = 25
    Caption = '&Help'
    TabOrder = 5
  end
  object PrinterSetup: TPrinterSetupDialog
  end
end
)";

// The three labels are aligned to the top and stack at 0, 13 and 26, using 39 of the panel's 64
// pixels; the other 25 leave room for a caption that wraps. The bar runs from 0 to 100. btnCancel
// has no OnClick, so a click leaves nothing but its ModalResult of 2 for the printing code to act
// on.
const char* const PrintProgressText = R"(object MemoPrintProgress: TMemoPrintProgress
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Printing Status'
  ClientHeight = 129
  ClientWidth = 353
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  PixelsPerInch = 96
  OnCreate = FormCreate
  object btnCancel: TButton
    Left = 136
    Top = 96
    Width = 81
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 0
  end
  object pnlInfo: TPanel
    Left = 8
    Top = 8
    Width = 337
    Height = 64
    BevelOuter = bvNone
    TabOrder = 1
    object lblPrinter: TLabel
      Left = 0
      Top = 0
      Width = 337
      Height = 13
      Align = alTop
      Caption = 'Searching printers ...'
      WordWrap = True
    end
    object lblFileName: TLabel
      Left = 0
      Top = 13
      Width = 337
      Height = 13
      Align = alTop
      WordWrap = True
    end
    object lblProgress: TLabel
      Left = 0
      Top = 26
      Width = 337
      Height = 13
      Align = alTop
      Caption = 'Printing pages:    calculation ...'
      WordWrap = True
    end
  end
  object ProgressBar: TProgressBar
    Left = 8
    Top = 72
    Width = 337
    Height = 17
    Min = 0
    Max = 100
    Step = 1
    TabOrder = 2
  end
end
)";

// Each box and the option it stands for.
struct TFlagBox {
  // A pointer to member, not to a box, so one constant table serves every instance of the form; it
  // is resolved with this->* at the time of use.
  TCheckBox* TMemoPrintForm::*Box;
  TDCPrintOption Option;
};
// PrintSelCheck is left out on purpose: FormShow walks this table, and an entry for it would
// overwrite the state that box is meant to keep. A new option with a box needs a row here, or it
// is neither shown nor read back.
const TFlagBox FlagBoxes[] = {
    {&TMemoPrintForm::HeaderCheck, poPrintHeader},     {&TMemoPrintForm::LineNumbersCheck, poLineNumbers},
    {&TMemoPrintForm::SyntaxPrintCheck, poPrintSyntax}, {&TMemoPrintForm::UseColorCheck, poInColor},
    {&TMemoPrintForm::ShowPrintProgress, poShowProgress}, {&TMemoPrintForm::WrapLinesCheck, poWrapLines},
};

}  // namespace

// --- the options form ------------------------------------------------------------

TMemoPrintForm::TMemoPrintForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }

void TMemoPrintForm::Published(TPublished<TMemoPrintForm>& P) {
  using F = TMemoPrintForm;
// The member pointer is both reader and writer, and #N publishes the member under its exact
// spelling. The members start as null and FormCreate uses them unchecked, so each control has to
// be bound before that handler runs.
#define SX_FIELD(N) P.Property(#N, &F::N, &F::N).Stored(false)
  SX_FIELD(gbxPrintDestination);
  SX_FIELD(gbxOptions);
  SX_FIELD(lblFileName);
  SX_FIELD(lblLeftMargin);
  SX_FIELD(PrintSelCheck);
  SX_FIELD(HeaderCheck);
  SX_FIELD(LineNumbersCheck);
  SX_FIELD(SyntaxPrintCheck);
  SX_FIELD(UseColorCheck);
  SX_FIELD(ShowPrintProgress);
  SX_FIELD(WrapLinesCheck);
  SX_FIELD(LeftMarginEdit);
  SX_FIELD(SetupBut);
  SX_FIELD(OkBut);
  SX_FIELD(CancelBut);
  SX_FIELD(HelpBut);
  SX_FIELD(PrinterSetup);
#undef SX_FIELD
  // Handlers are looked up by these strings, not by the C++ names, so the compiler does not notice
  // a mismatch with the form text.
  P.Method("FormCreate", &F::FormCreate);
  P.Method("FormShow", &F::FormShow);
  P.Method("PrintSelCheckChange", &F::PrintSelCheckChange);
  P.Method("OkButClick", &F::OkButClick);
  P.Method("SetupButClick", &F::SetupButClick);
}

void TMemoPrintForm::FormCreate(TObject*) {
  ApplyMainFormFont(this);
  // The same caption that PrintSelCheckChange picks for an unchecked box, which is how the form
  // text leaves PrintSelCheck.
  SetCaption(LoadResText(SPrintCaption));
  gbxPrintDestination->SetCaption(LoadResText(SFileToPrint));
  PrintSelCheck->SetCaption(LoadResText(SPrintSelectedBlock));
  gbxOptions->SetCaption(LoadResText(SPrintOptions));
  HeaderCheck->SetCaption(LoadResText(SHeaderPageNumber));
  LineNumbersCheck->SetCaption(LoadResText(SPrintLineNumbers));
  SyntaxPrintCheck->SetCaption(LoadResText(SSyntaxPrint));
  UseColorCheck->SetCaption(LoadResText(SUseColor));
  ShowPrintProgress->SetCaption(LoadResText(SShowPrintProgress));
  WrapLinesCheck->SetCaption(LoadResText(SWrapLines));
  lblLeftMargin->SetCaption(LoadResText(SLeftMargin));
  SetupBut->SetCaption(LoadResText(SPrintSetup));
  // Without a Help button the set-up button takes the OK button's place, going from 104 to 184.
  // This has to read OkBut's position before SetupDialogButtons is given that button to arrange.
  if (!GetShowHelpButtons()) SetupBut->SetLeft(OkBut->GetLeft());
  SetupDialogButtons(OkBut, CancelBut, HelpBut);
}

// The caller must set Flags before showing the form, since all six boxes of the table are
// overwritten here. With Flags holding only poLineNumbers, LineNumbersCheck is checked and the
// other five are cleared.
void TMemoPrintForm::FormShow(TObject*) {
  for (const TFlagBox& B : FlagBoxes) (this->*B.Box)->SetChecked(Flags.Contains(B.Option));
}

void TMemoPrintForm::PrintSelCheckChange(TObject*) {
  SetCaption(LoadResText(PrintSelCheck->GetChecked() ? SPrintSelectionCaption : SPrintCaption));
}

void TMemoPrintForm::OkButClick(TObject*) {
  // Starts from an empty set rather than from Flags, so an option whose box was unchecked drops
  // out. With only HeaderCheck and WrapLinesCheck checked, the result is poPrintHeader and
  // poWrapLines.
  TDCPrintOptions F;
  if (PrintSelCheck->GetChecked()) F.Include(poPrintSel);
  for (const TFlagBox& B : FlagBoxes)
    if ((this->*B.Box)->GetChecked()) F.Include(B.Option);
  Flags = F;
}

// The result of Execute is ignored and Flags are not touched, so cancelling the options form
// afterwards does not take back a set-up made here.
void TMemoPrintForm::SetupButClick(TObject*) { PrinterSetup->Execute(); }

// --- the progress box --------------------------------------------------------------

TMemoPrintProgress::TMemoPrintProgress(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }

void TMemoPrintProgress::Published(TPublished<TMemoPrintProgress>& P) {
  using F = TMemoPrintProgress;
  P.Property("btnCancel", &F::btnCancel, &F::btnCancel).Stored(false);
  P.Property("pnlInfo", &F::pnlInfo, &F::pnlInfo).Stored(false);
  P.Property("lblPrinter", &F::lblPrinter, &F::lblPrinter).Stored(false);
  P.Property("lblFileName", &F::lblFileName, &F::lblFileName).Stored(false);
  P.Property("lblProgress", &F::lblProgress, &F::lblProgress).Stored(false);
  P.Property("ProgressBar", &F::ProgressBar, &F::ProgressBar).Stored(false);
  P.Method("FormCreate", &F::FormCreate);
}

void TMemoPrintProgress::FormCreate(TObject*) {
  // The font is copied only when there is a main form other than this one; otherwise the font from
  // the form text stays.
  if (Application && Application->MainForm() && Application->MainForm() != this)
    GetFont()->Assign(Application->MainForm()->GetFont());
  SetCaption(LoadResText(SPrintingStatus));
  lblPrinter->SetCaption(LoadResText(SSearchingPrinters));
  lblProgress->SetCaption(LoadResText(SPrintingPagesCalc));
  btnCancel->SetCaption(LoadResText(SCancelButton));
}

// The editor makes these two forms by class name (CreatePrintDialog,
// CreatePrintProgress), so that a program can register its own in their
// place. Nothing in this program asks an editor to print; a caller that
// prints fills lblFileName and LeftMarginEdit itself.
void RegisterPrintDialogs() {
  // The options form's text contains a TPrinterSetupDialog, so that class has to be registered
  // before such a form is loaded.
  RegisterPrinterDialogClasses();
  RegisterClasses({TMemoPrintForm::StaticClass(), TMemoPrintProgress::StaticClass()});
  // The description's key, the class name and the name in the text's first line are the same
  // string and have to change together.
  RegisterFormDescription("TMemoPrintForm", PrintFormText);
  RegisterFormDescription("TMemoPrintProgress", PrintProgressText);
  RegisterEditorDialog(MemoPrintFormClass, [](TComponent* Owner) -> TForm* { return new TMemoPrintForm(Owner); });
  RegisterEditorDialog(MemoPrintProgressClass,
                       [](TComponent* Owner) -> TForm* { return new TMemoPrintProgress(Owner); });
}
