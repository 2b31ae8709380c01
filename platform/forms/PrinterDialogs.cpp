/*
 * Puts two printer dialogs and two spooler prompts on top of the spooler's calls. Each dialog has
 * a private form class: CreateForm builds it from the dialog's state, and TakeForm reads the
 * chosen controls back into that state. TakeAnswer handles an answer that comes as data instead of
 * a form. The set-up dialog then passes its choice to Printer() through Apply, while the
 * properties dialog only edits its own copy of a DEVMODEA for the caller to fetch.
 * InstallPrinterPrompts must run before the spooler can show either prompt.
 */
#include "platform/forms/PrinterDialogs.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/DialogForms_p.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Printers.h"
#include "platform/rtl/ClassRegistry.h"

namespace {

// A printer's level-2 description; false when it cannot be opened.
bool DescribePrinter(const AnsiString& Name, PRINTER_INFO_2A& Info, std::vector<Byte>& Buf) {
  HANDLE H = nullptr;
  if (!OpenPrinterA(Name.c_str(), &H, nullptr)) return false;
  DWORD Needed = 0;
  // The first call has no buffer and only reports the size needed; the second fills a buffer of
  // that size. A size of zero counts as failure.
  GetPrinterA(H, 2, nullptr, 0, &Needed);
  Buf.assign(Needed, 0);
  const bool Ok = Needed && GetPrinterA(H, 2, Buf.data(), Needed, &Needed);
  ClosePrinter(H);
  // Info is a shallow copy: its string pointers still point into Buf. The caller therefore
  // supplies Buf and must keep it alive and unchanged as long as it reads Info.
  if (Ok) Info = *reinterpret_cast<PRINTER_INFO_2A*>(Buf.data());
  return Ok;
}

// Form of the set-up dialog. It changes nothing in the printer itself;
// TPrinterSetupDialog::TakeForm reads PrinterCombo and LandscapeRadio from it, which is why the
// controls are public.
class TPrinterSetupForm : public TForm {
  SX_CLASS(TPrinterSetupForm, TForm)
public:
  explicit TPrinterSetupForm(TPrinterSetupDialog* Dialog) : TForm(nullptr) {
    SetName("PrinterSetupForm");
    SetCaption("Print Setup");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetClientSize({400, 196});

    TGroupBox* PrinterGroup = MakeDialogControl<TGroupBox>(this, this, "PrinterGroup");
    PrinterGroup->SetCaption("Printer");
    PrinterGroup->SetBounds(8, 8, 384, 110);
    PrinterCombo = MakeDialogControl<TComboBox>(PrinterGroup, this, "PrinterCombo");
    PrinterCombo->SetStyle(csDropDownList);
    PrinterCombo->SetBounds(70, 20, 300, 21);
    MakeDialogLabel(PrinterGroup, this, "&Name:", PrinterCombo, 12, 24);
    MakeDialogLabel(PrinterGroup, this, "Status:", nullptr, 12, 52);
    StatusLabel = MakeDialogLabel(PrinterGroup, this, "", nullptr, 70, 52);
    StatusLabel->SetName("StatusLabel");
    MakeDialogLabel(PrinterGroup, this, "Type:", nullptr, 12, 70);
    TypeLabel = MakeDialogLabel(PrinterGroup, this, "", nullptr, 70, 70);
    TypeLabel->SetName("TypeLabel");
    MakeDialogLabel(PrinterGroup, this, "Where:", nullptr, 12, 88);
    WhereLabel = MakeDialogLabel(PrinterGroup, this, "", nullptr, 70, 88);
    WhereLabel->SetName("WhereLabel");
    TGroupBox* OrientGroup = MakeDialogControl<TGroupBox>(this, this, "OrientationGroup");
    OrientGroup->SetCaption("Orientation");
    OrientGroup->SetBounds(8, 124, 180, 64);
    PortraitRadio = MakeDialogControl<TRadioButton>(OrientGroup, this, "PortraitRadio");
    PortraitRadio->SetCaption("P&ortrait");
    PortraitRadio->SetBounds(12, 18, 150, 17);
    LandscapeRadio = MakeDialogControl<TRadioButton>(OrientGroup, this, "LandscapeRadio");
    LandscapeRadio->SetCaption("L&andscape");
    LandscapeRadio->SetBounds(12, 38, 150, 17);
    TButton* Ok = MakeDialogControl<TButton>(this, this, "OkButton");
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Ok->SetBounds(236, 165, 75, 23);
    TButton* Cancel = MakeDialogControl<TButton>(this, this, "CancelButton");
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetBounds(317, 165, 75, 23);

    for (const AnsiString& N : SetupPrinterNames()) PrinterCombo->GetItems()->Add(N);
    // IndexOf gives -1 for a name the spooler no longer lists, and max turns that into 0, the
    // first entry. SetupPrinterNames puts the default printer there, so a vanished choice falls
    // back to the default.
    PrinterCombo->SetItemIndex(std::max<Integer>(0, PrinterCombo->GetItems()->IndexOf(Dialog->GetPrinterName())));
    PrinterCombo->OnChange = TNotifyEvent(this, &TPrinterSetupForm::PrinterChanged);
    (Dialog->GetLandscape() ? LandscapeRadio : PortraitRadio)->SetChecked(true);
    // The handler is called by hand once so that the three labels are filled for the printer shown
    // first. It needs the combo box and the labels to exist, so it comes last.
    PrinterChanged(nullptr);
  }

  // Status, type and place of the printer shown, as the spooler says now.
  void PrinterChanged(TObject*) {
    // The sender is not used, which lets the constructor pass null. Without a selection all three
    // labels are blank; with a printer that can't be described the status reads "Not available"
    // and the other two are blank.
    const Integer I = PrinterCombo->GetItemIndex();
    PRINTER_INFO_2A Info{};
    std::vector<Byte> Buf;
    if (I < 0 || !DescribePrinter(PrinterCombo->GetItems()->GetStrings(I), Info, Buf)) {
      StatusLabel->SetCaption(I < 0 ? "" : "Not available");
      TypeLabel->SetCaption("");
      WhereLabel->SetCaption("");
      return;
    }
    StatusLabel->SetCaption(PrinterStatusText(Info.Status, Info.cJobs));
    TypeLabel->SetCaption(Info.pDriverName ? Info.pDriverName : "");
    // The location wins over the port: "Room 4" with port "LPT1:" shows "Room 4", and an empty or
    // null location shows "LPT1:". Null strings are turned into empty ones before use.
    const AnsiString Location = Info.pLocation ? Info.pLocation : "";
    WhereLabel->SetCaption(!Location.empty() ? Location : AnsiString(Info.pPortName ? Info.pPortName : ""));
  }

  TComboBox* PrinterCombo = nullptr;
  TLabel* StatusLabel = nullptr;
  TLabel* TypeLabel = nullptr;
  TLabel* WhereLabel = nullptr;
  TRadioButton* PortraitRadio = nullptr;
  TRadioButton* LandscapeRadio = nullptr;
};

// Form of the document properties dialog. The positions in its size and source lists are the
// positions in Caps.Papers and Caps.Bins, and TakeForm relies on that to turn a selection back
// into a driver number.
class TPrinterPropertiesForm : public TForm {
  SX_CLASS(TPrinterPropertiesForm, TForm)
public:
  TPrinterPropertiesForm(const TSpoolPrinter& Printer, const TSpoolCapabilities& Caps, const DEVMODEA& Dm)
      : TForm(nullptr) {
    SetName("PrinterPropertiesForm");
    SetCaption(Printer.Name + " Document Properties");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetClientSize({360, 216});

    TGroupBox* PaperGroup = MakeDialogControl<TGroupBox>(this, this, "PaperGroup");
    PaperGroup->SetCaption("Paper");
    PaperGroup->SetBounds(8, 8, 344, 76);
    SizeCombo = MakeDialogControl<TComboBox>(PaperGroup, this, "SizeCombo");
    SizeCombo->SetStyle(csDropDownList);
    SizeCombo->SetBounds(70, 18, 262, 21);
    MakeDialogLabel(PaperGroup, this, "Si&ze:", SizeCombo, 12, 22);
    SourceCombo = MakeDialogControl<TComboBox>(PaperGroup, this, "SourceCombo");
    SourceCombo->SetStyle(csDropDownList);
    SourceCombo->SetBounds(70, 46, 262, 21);
    MakeDialogLabel(PaperGroup, this, "&Source:", SourceCombo, 12, 50);
    // Every paper is added in order, without sorting or skipping, to keep list positions equal to
    // Caps positions. The entry just added is selected when its number is the one in Dm; if no
    // paper matches, no entry is selected here.
    for (const TSpoolPaper& P : Caps.Papers) {
      SizeCombo->GetItems()->Add(P.Name);
      if (P.Number == Dm.dmPaperSize) SizeCombo->SetItemIndex(SizeCombo->GetItems()->GetCount() - 1);
    }
    for (const TSpoolBin& B : Caps.Bins) {
      SourceCombo->GetItems()->Add(B.Name);
      if (B.Number == Dm.dmDefaultSource) SourceCombo->SetItemIndex(SourceCombo->GetItems()->GetCount() - 1);
    }
    // A printer that reports no trays gets a disabled, empty list, and TakeForm then leaves the
    // source in the DEVMODEA alone.
    SourceCombo->SetEnabled(!Caps.Bins.empty());

    TGroupBox* OrientGroup = MakeDialogControl<TGroupBox>(this, this, "OrientationGroup");
    OrientGroup->SetCaption("Orientation");
    OrientGroup->SetBounds(8, 90, 168, 64);
    PortraitRadio = MakeDialogControl<TRadioButton>(OrientGroup, this, "PortraitRadio");
    PortraitRadio->SetCaption("P&ortrait");
    PortraitRadio->SetBounds(12, 18, 140, 17);
    LandscapeRadio = MakeDialogControl<TRadioButton>(OrientGroup, this, "LandscapeRadio");
    LandscapeRadio->SetCaption("L&andscape");
    LandscapeRadio->SetBounds(12, 38, 140, 17);
    (Dm.dmOrientation == DMORIENT_LANDSCAPE ? LandscapeRadio : PortraitRadio)->SetChecked(true);

    TGroupBox* SidesGroup = MakeDialogControl<TGroupBox>(this, this, "SidesGroup");
    SidesGroup->SetCaption("Two-sided");
    SidesGroup->SetBounds(184, 90, 168, 64);
    DuplexCombo = MakeDialogControl<TComboBox>(SidesGroup, this, "DuplexCombo");
    DuplexCombo->SetStyle(csDropDownList);
    DuplexCombo->SetBounds(12, 18, 144, 21);
    for (const char* S : {"None", "Long edge", "Short edge"}) DuplexCombo->GetItems()->Add(S);
    // The DMDUP_ values run from 1 to 3 in the order of the list, so subtracting DMDUP_SIMPLEX
    // gives the position: 2 (vertical) becomes 1, "Long edge". An unset 0 would give -1 and is
    // clamped to "None".
    DuplexCombo->SetItemIndex(std::clamp<Integer>(Dm.dmDuplex - DMDUP_SIMPLEX, 0, 2));
    DuplexCombo->SetEnabled(Caps.Duplex);
    ColorCheck = MakeDialogControl<TCheckBox>(SidesGroup, this, "ColorCheck");
    ColorCheck->SetCaption("Print in &colour");
    ColorCheck->SetBounds(12, 42, 144, 17);
    // On a colour printer only an explicit DMCOLOR_MONOCHROME clears the box, so an unset dmColor
    // shows as colour. On a printer without colour the box is clear and disabled.
    ColorCheck->SetChecked(Caps.Color && Dm.dmColor != DMCOLOR_MONOCHROME);
    ColorCheck->SetEnabled(Caps.Color);

    TButton* Ok = MakeDialogControl<TButton>(this, this, "OkButton");
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Ok->SetBounds(196, 185, 75, 23);
    TButton* Cancel = MakeDialogControl<TButton>(this, this, "CancelButton");
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetBounds(277, 185, 75, 23);
  }

  TComboBox* SizeCombo = nullptr;
  TComboBox* SourceCombo = nullptr;
  TComboBox* DuplexCombo = nullptr;
  TCheckBox* ColorCheck = nullptr;
  TRadioButton* PortraitRadio = nullptr;
  TRadioButton* LandscapeRadio = nullptr;
};
}  // namespace

// Gets the names in two calls, one for the size and one for the data. When there are no printers
// or the call fails the result is empty, so callers must not take the front unchecked.
std::vector<AnsiString> SetupPrinterNames() {
  std::vector<AnsiString> Names;
  DWORD Needed = 0, Count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &Needed, &Count);
  std::vector<Byte> Buf(Needed);
  if (!Needed || !EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, Buf.data(), Needed,
                                &Needed, &Count))
    return Names;
  for (DWORD I = 0; I < Count; ++I) {
    const auto& P = reinterpret_cast<const PRINTER_INFO_4A*>(Buf.data())[I];
    // The default goes to the front and the others keep the spooler's order: A, B (default), C
    // becomes B, A, C. GetPrinterName and the set-up form count on the first name being the
    // default.
    if (P.Attributes & PRINTER_ATTRIBUTE_DEFAULT) Names.insert(Names.begin(), P.pPrinterName);
    else Names.push_back(P.pPrinterName);
  }
  return Names;
}

// Joins the text of each known bit with "; ", then adds the job count. Paused and paper out with 2
// jobs gives "Paused; Paper out; 2 documents waiting"; no bits and 1 job gives "Ready; 1 document
// waiting". Bits missing from the table add nothing, so a status made only of those reads "Ready".
AnsiString PrinterStatusText(DWORD Status, DWORD Jobs) {
  struct TBit {
    DWORD Bit;
    const char* Text;
  };
  // The order of this table, not the value of the bits, is the order in which the texts appear.
  static const TBit Bits[] = {{PRINTER_STATUS_PAUSED, "Paused"},        {PRINTER_STATUS_ERROR, "Error"},
                              {PRINTER_STATUS_PAPER_JAM, "Paper jam"},   {PRINTER_STATUS_PAPER_OUT, "Paper out"},
                              {PRINTER_STATUS_OFFLINE, "Offline"},       {PRINTER_STATUS_DOOR_OPEN, "Door open"},
                              {PRINTER_STATUS_TONER_LOW, "Toner low"},   {PRINTER_STATUS_PRINTING, "Printing"}};
  AnsiString S;
  for (const TBit& B : Bits)
    if (Status & B.Bit) S += (S.empty() ? "" : "; ") + AnsiString(B.Text);
  if (S.empty()) S = "Ready";
  if (Jobs == 1) S += "; 1 document waiting";
  else if (Jobs > 1) S += "; " + std::to_string(Jobs) + " documents waiting";
  return S;
}

void TPrinterSetupDialog::Published(TPublished<TPrinterSetupDialog>& P) {
  P.Property("OnClose", &TPrinterSetupDialog::OnClose, &TPrinterSetupDialog::OnClose);
  P.Property("OnShow", &TPrinterSetupDialog::OnShow, &TPrinterSetupDialog::OnShow);
}

// The fallback is looked up afresh on each call and not stored, so it follows a change of the
// default printer until a choice is confirmed. It is empty when there are no printers.
AnsiString TPrinterSetupDialog::GetPrinterName() const {
  if (!FPrinterName.empty()) return FPrinterName;
  const std::vector<AnsiString> Names = SetupPrinterNames();
  return Names.empty() ? AnsiString() : Names.front();
}

TDialogRequest TPrinterSetupDialog::MakeRequest() {
  TDialogRequest R;
  R.Kind = ClassName();
  R.Caption = "Print Setup";
  R.Text = GetPrinterName();
  R.Answers = {mrOk, mrCancel};
  return R;
}

// Takes an answer given as data. An empty printer name confirms the current choice; an unknown
// name brings a warning and Rejected, with FPrinterName left as it was. The orientation is not
// part of what is read here, so FLandscape stays.
TCommonDialog::TAnswerTaken TPrinterSetupDialog::TakeAnswer(const TDialogAnswer& Answer) {
  if (Answer.Result != mrOk) return TAnswerTaken::Cancelled;
  if (Answer.Printer.empty()) {
    Apply();
    return TAnswerTaken::Accepted;
  }
  const std::vector<AnsiString> Names = SetupPrinterNames();
  if (std::find(Names.begin(), Names.end(), Answer.Printer) == Names.end()) {
    MessageDlg("There is no printer named \"" + Answer.Printer + "\".", mtWarning, {mbOK}, 0);
    return TAnswerTaken::Rejected;
  }
  FPrinterName = Answer.Printer;
  Apply();
  return TAnswerTaken::Accepted;
}

TForm* TPrinterSetupDialog::CreateForm() { return new TPrinterSetupForm(this); }

// The cast relies on Form being the one CreateForm made. With nothing selected the earlier printer
// name is kept, but the orientation is still taken.
void TPrinterSetupDialog::TakeForm(TForm* Form) {
  auto* F = static_cast<TPrinterSetupForm*>(Form);
  const Integer I = F->PrinterCombo->GetItemIndex();
  if (I >= 0) FPrinterName = F->PrinterCombo->GetItems()->GetStrings(I);
  FLandscape = F->LandscapeRadio->GetChecked();
  Apply();
}

void TPrinterSetupDialog::Apply() {
  TPrinter* P = Printer();
  // During a job the printer can't be switched: SetPrinterIndex would throw. The choice then stays
  // in this dialog only.
  if (P->GetPrinting()) return;
  const AnsiString Name = GetPrinterName();
  // The name is looked up again because Printer() keeps its own list, in the spooler's order,
  // while the dialog's list has the default moved to the front.
  const Integer Index = P->GetPrinters()->IndexOf(Name);
  if (Index < 0) return;   // gone since it was shown: the printer stays as it was
  // The printer comes before the orientation: selecting a printer frees the DEVMODEA, and an
  // orientation set earlier would go with it.
  P->SetPrinterIndex(Index);
  P->SetOrientation(FLandscape ? poLandscape : poPortrait);
}

TDialogRequest TPrinterPropertiesDialog::MakeRequest() {
  TDialogRequest R;
  R.Kind = ClassName();
  R.Caption = FPrinter.Name + " Document Properties";
  R.Text = FPrinter.Name;
  R.Answers = {mrOk, mrCancel};
  return R;
}

// Accepting an answer given as data changes no setting: DevMode() then returns the values the
// dialog was created with.
TCommonDialog::TAnswerTaken TPrinterPropertiesDialog::TakeAnswer(const TDialogAnswer& Answer) {
  return Answer.Result == mrOk ? TAnswerTaken::Accepted : TAnswerTaken::Cancelled;
}

TForm* TPrinterPropertiesDialog::CreateForm() { return new TPrinterPropertiesForm(FPrinter, FCaps, FDevMode); }

// Writes the form's choices into FDevMode. Each member is set together with its DM_ bit in
// dmFields, since that bit tells a driver that the member is meant to count.
void TPrinterPropertiesDialog::TakeForm(TForm* Form) {
  auto* F = static_cast<TPrinterPropertiesForm*>(Form);
  DEVMODEA& D = FDevMode;
  // The position is checked against Caps as well as for -1, so a list without a selection leaves
  // the paper size and its bit untouched. The tray below works likewise.
  if (const Integer I = F->SizeCombo->GetItemIndex(); I >= 0 && std::size_t(I) < FCaps.Papers.size()) {
    D.dmPaperSize = FCaps.Papers[std::size_t(I)].Number;
    D.dmFields |= DM_PAPERSIZE;
  }
  if (const Integer I = F->SourceCombo->GetItemIndex(); I >= 0 && std::size_t(I) < FCaps.Bins.size()) {
    D.dmDefaultSource = FCaps.Bins[std::size_t(I)].Number;
    D.dmFields |= DM_DEFAULTSOURCE;
  }
  D.dmOrientation = F->LandscapeRadio->GetChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  D.dmFields |= DM_ORIENTATION;
  if (FCaps.Duplex) {
    // Reverses the mapping of the constructor: position 2, "Short edge", gives 3,
    // DMDUP_HORIZONTAL. No selection counts as 0, one-sided.
    D.dmDuplex = SHORT(DMDUP_SIMPLEX + std::max<Integer>(0, F->DuplexCombo->GetItemIndex()));
    D.dmFields |= DM_DUPLEX;
  }
  if (FCaps.Color) {
    D.dmColor = F->ColorCheck->GetChecked() ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    D.dmFields |= DM_COLOR;
  }
}

void InstallPrinterPrompts() {
  // The dialog works on a copy, so Dm changes only after OK; cancelling leaves the caller's
  // settings as they were.
  SetDevModePrompt([](HWND, const TSpoolPrinter& P, const TSpoolCapabilities& Caps, DEVMODEA& Dm) {
    TPrinterPropertiesDialog D(P, Caps, Dm);
    if (!D.Execute()) return int(IDCANCEL);
    Dm = D.DevMode();
    return int(IDOK);
  });
  SetPrintFileQuestion([](const AnsiString& DocName, AnsiString& Name) {
    TSaveDialog D(nullptr);
    D.SetTitle("Print to File");
    D.SetFilter("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*");
    D.SetDefaultExt("pdf");
    AnsiString Suggested = DocName.empty() ? AnsiString("Document") : DocName;
    // A slash in the document name would be read as a folder separator, so "Report 3/4" is
    // suggested as "Report 3_4.pdf". A job without a name is offered as "Document.pdf".
    std::replace(Suggested.begin(), Suggested.end(), '/', '_');
    D.SetFileName(Suggested + ".pdf");
    D.SetOptions({ofOverwritePrompt, ofHideReadOnly});
    if (!D.Execute()) return false;
    // Name is written only when the dialog is confirmed; false tells the spooler side that no file
    // was chosen.
    Name = D.GetFileName();
    return true;
  });
}

// Only the set-up dialog can be created from a description: the properties dialog needs a printer,
// its capabilities and a DEVMODEA to be constructed.
void RegisterPrinterDialogClasses() { RegisterClasses({TPrinterSetupDialog::StaticClass()}); }
