/*
 * Builds and runs the window of an open or save dialog, and paints the picture preview beside its
 * list. The folder listing lives in FModel: user actions change its folder, mask or hidden
 * setting, then tell FileList through ModelChanged and clear FSelectionText. That text records
 * what the last selection wrote into the name box, so that Confirm can tell picked names from
 * typed ones. Confirm and OpenItem hand the chosen names to the dialog's AcceptNames, and the form
 * sets mrOk only when that returns true. The constructor makes the controls first, gives the list
 * its model, then opens the start folder.
 */
#include "platform/forms/FileDialogForm.h"

#include <algorithm>

#include "platform/forms/DialogForms_p.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/FileListView.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/FileUtils.h"

namespace {
bool HasWildcard(const AnsiString& S) { return S.find_first_of("*?") != AnsiString::npos; }
}  // namespace

// ---- TPicturePreview --------------------------------------------------------

TPicturePreview::TPicturePreview(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetColor(clWindow);
  SetParentColor(false);
}

TPicturePreview::~TPicturePreview() = default;

// An Exception from the load ends here as a result of false, so selecting a file of another kind
// does not break off the selection handling. The graphic is dropped in that case, or the picture
// shown before could stay beside the new name.
bool TPicturePreview::LoadFromFile(const AnsiString& FileName) {
  bool Ok = true;
  try {
    FPicture->LoadFromFile(FileName);
  } catch (const Exception&) {
    // Not a picture we read, unreadable, or gone since it was listed.
    FPicture->SetGraphic(nullptr);
    Ok = false;
  }
  Invalidate();
  return Ok;
}

void TPicturePreview::Clear() {
  FPicture->SetGraphic(nullptr);
  Invalidate();
}

void TPicturePreview::Paint() {
  TCanvas* C = Canvas();
  const TRect R = GetClientRect();
  C->Brush()->SetColor(clWindow);
  C->FillRect(R);
  C->Pen()->SetColor(clBtnShadow);
  // With a clear brush the rectangle draws only its outline. The frame comes before the early
  // returns below, so an empty preview still shows as a box.
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(R);
  C->Brush()->SetStyle(bsSolid);
  TGraphic* G = FPicture->GetGraphic();
  const Integer W = FPicture->Width(), H = FPicture->Height();
  // Besides having nothing to draw, a zero width or height would divide by zero in the scale.
  if (!G || W <= 0 || H <= 0) return;
  const Integer AvailW = R.Width() - 8, AvailH = R.Height() - 8;
  if (AvailW <= 0 || AvailH <= 0) return;
  // The tighter side decides, and the cap of 1.0 keeps small pictures at their own size. In a 160
  // by 258 client area 152 by 250 is available: a 608 by 304 picture gets min(0.25, 0.82) = 0.25,
  // is drawn 152 by 76, and starts at X 4, Y 91.
  double Scale = std::min(double(AvailW) / W, double(AvailH) / H);
  Scale = std::min(Scale, 1.0);
  // A very flat picture would round down to nothing: 1000 by 2 at scale 0.152 gives a height of
  // 0.304, raised here to 1.
  const Integer DW = std::max<Integer>(1, Integer(W * Scale)), DH = std::max<Integer>(1, Integer(H * Scale));
  const Integer X = (R.Width() - DW) / 2, Y = (R.Height() - DH) / 2;
  C->StretchDraw({X, Y, X + DW, Y + DH}, G);
}

// ---- TFileDialogForm --------------------------------------------------------

TFileDialogForm::TFileDialogForm(TOpenDialog* Dialog, bool Save, bool WithPreview)
    : TForm(nullptr), FDialog(Dialog) {
  const TOpenOptions Options = Dialog->GetOptions();
  SetCaption(Dialog->Caption());
  SetBorderStyle(Options.Contains(ofEnableSizing) ? bsSizeable : bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  GetFont()->SetName("Tahoma");
  GetFont()->SetHeight(-11);
  SetColor(clBtnFace);
  SetClientSize({WithPreview ? 760 : 600, 390});

  // The path and name boxes hold file names: any character, typed or shown.
  PathEdit = MakeDialogControl<TEdit>(this, this, "PathEdit");
  PathEdit->SetUnicode(true);
  FLookInLabel = MakeDialogLabel(this, this, "Look &in:", PathEdit, 8, 12);
  UpButton = MakeDialogControl<TButton>(this, this, "UpButton");
  UpButton->SetCaption("&Up");
  UpButton->OnClick = TNotifyEvent(this, &TFileDialogForm::UpClick);
  PlacesList = MakeDialogControl<TListBox>(this, this, "PlacesList");
  PlacesList->OnClick = TNotifyEvent(this, &TFileDialogForm::PlaceClick);
  FileList = MakeDialogControl<TFileListView>(this, this, "FileList");
  FileList->SetMultiSelect(Options.Contains(ofAllowMultiSelect));
  FileList->OnSelectionChange = TNotifyEvent(this, &TFileDialogForm::SelectionChange);
  FileList->OnOpenItem = TFileItemEvent(this, &TFileDialogForm::OpenItem);
  FileList->OnParentFolder = TNotifyEvent(this, &TFileDialogForm::ParentFolder);
  FileList->OnToggleHidden = TNotifyEvent(this, &TFileDialogForm::ToggleHidden);
  HiddenCheck = MakeDialogControl<TCheckBox>(this, this, "HiddenCheck");
  HiddenCheck->SetCaption("Show &hidden files");
  HiddenCheck->OnClick = TNotifyEvent(this, &TFileDialogForm::HiddenClick);
  NameEdit = MakeDialogControl<TEdit>(this, this, "NameEdit");
  NameEdit->SetUnicode(true);
  NameLabel = MakeDialogLabel(this, this, "File &name:", NameEdit, 0, 0);
  TypeCombo = MakeDialogControl<TComboBox>(this, this, "TypeCombo");
  TypeCombo->SetStyle(csDropDownList);
  TypeCombo->OnChange = TNotifyEvent(this, &TFileDialogForm::TypeChange);
  TypeLabel = MakeDialogLabel(this, this, Save ? "Save as &type:" : "Files of &type:", TypeCombo, 0, 0);
  OkButton = MakeDialogControl<TButton>(this, this, "OkButton");
  OkButton->SetCaption(Save ? "&Save" : "&Open");
  OkButton->SetDefault(true);
  OkButton->OnClick = TNotifyEvent(this, &TFileDialogForm::OkClick);
  CancelButton = MakeDialogControl<TButton>(this, this, "CancelButton");
  CancelButton->SetCaption("Cancel");
  CancelButton->SetCancel(true);
  // Cancel needs no click handler: its modal result closes the form without passing through
  // AcceptNames, so the dialog's names stay as they were.
  CancelButton->SetModalResult(mrCancel);
  if (WithPreview) {
    Preview = MakeDialogControl<TPicturePreview>(this, this, "Preview");
    PreviewLabel = MakeDialogControl<TLabel>(this, this, "PreviewLabel");
    PreviewLabel->SetCaption("(None)");
  }
  // Tab order: name, list, type, buttons, then the rest.
  TWinControl* Order[] = {NameEdit, FileList, TypeCombo, OkButton, CancelButton, PathEdit, UpButton,
                          PlacesList, HiddenCheck};
  for (size_t i = 0; i < std::size(Order); ++i) Order[i]->SetTabOrder(Integer(i));

  // Rows are added in the order of FPlaces and FFilters, because PlaceClick and ApplyFilter use
  // the row number as the index into those vectors.
  FPlaces = FilePlaces();
  for (const TFilePlace& P : FPlaces) PlacesList->GetItems()->Add(P.Caption);
  FFilters = ParseFileFilter(Dialog->GetFilter());
  for (const TFileFilter& F : FFilters) TypeCombo->GetItems()->Add(F.Description);
  if (!FFilters.empty()) {
    // The dialog counts filters from 1, the combo from 0. With three filters an index of 0 selects
    // row 0, and 9 selects row 2.
    const Integer I = std::clamp<Integer>(Dialog->GetFilterIndex(), 1, Integer(FFilters.size())) - 1;
    TypeCombo->SetItemIndex(I);
    // The mask goes straight to the model, not through ApplyFilter, which would call ModelChanged
    // on a list that has no model yet.
    FModel.SetMask(FFilters[size_t(I)].Mask);
  }
  if (Options.Contains(ofForceShowHidden)) {
    HiddenCheck->SetChecked(true);
    FModel.SetShowHidden(true);
  }
  FileList->SetModel(&FModel);
  Layout();

  // An unreadable start folder is reported, then home is shown instead.
  if (!Navigate(Dialog->StartFolder())) Navigate(HomeFolder());
  const AnsiString Name = ExtractFileName(Dialog->GetFileName());
  NameEdit->SetWideText(FileNameToWideText(Name));
  if (!Name.empty()) {
    // A name that is not in the listing, such as a new file to save, gives a negative index; it
    // then stands in the name box with no row selected.
    const Integer I = FModel.IndexOf(Name);
    if (I >= 0) FileList->SelectOnly(I);
    NameEdit->SetWideText(FileNameToWideText(Name));
  }
  // Confirm looks at the active control, so starting in the name box makes the first Enter act on
  // the name.
  SetActiveControl(NameEdit);
}

TFileDialogForm::~TFileDialogForm() {
  // The extension belongs to the dialog, which outlives this form.
  if (FExtension && FExtension->GetParent() == this) FExtension->SetParent(nullptr);
}

void TFileDialogForm::SetExtension(TControl* AExtension, Integer AWidth) {
  // Only a control still parented here is detached; one moved to another parent in the meantime is
  // left there.
  if (FExtension && FExtension != AExtension && FExtension->GetParent() == this) FExtension->SetParent(nullptr);
  FExtension = AExtension;
  FExtensionWidth = std::max<Integer>(0, AWidth);
  if (FExtension) {
    FExtension->SetParent(this);
    // The extension and the preview are laid out in the same strip, so the preview has to give
    // way.
    if (Preview) {
      Preview->SetVisible(false);
      PreviewLabel->SetVisible(false);
    }
  }
  Layout();
}

void TFileDialogForm::Resize() {
  inherited::Resize();
  Layout();
}

// Places everything from the client size, with lower limits so that a small window gives no
// negative widths or heights. It runs again after each resize and each change of extension.
void TFileDialogForm::Layout() {
  // A resize that arrives before the constructor has got as far as the buttons has nothing
  // complete to place.
  if (!OkButton) return;
  const TRect C = GetClientRect();
  const Integer W = C.Width(), H = C.Height();
  const Integer Top = 38, PlacesW = 112, ListLeft = 8 + PlacesW + 8;
  const Integer PreviewW = FExtension ? FExtensionWidth : Preview ? 160 : 0;
  // At width 600 without a side strip the list runs from 128 to 592, 464 wide. At 760 with the 160
  // wide preview it ends at 584, so it is 456 wide and 8 pixels stay free before the strip.
  const Integer ListRight = Preview || FExtension ? W - 8 - PreviewW - 8 : W - 8;
  const Integer Bottom = H - 70;
  FLookInLabel->SetBounds(8, 12, 52, 13);
  PathEdit->SetBounds(64, 8, std::max<Integer>(40, W - 64 - 8 - 68), 21);
  UpButton->SetBounds(W - 8 - 60, 7, 60, 23);
  PlacesList->SetBounds(8, Top, PlacesW, std::max<Integer>(20, Bottom - Top));
  FileList->SetBounds(ListLeft, Top, std::max<Integer>(60, ListRight - ListLeft), std::max<Integer>(40, Bottom - Top));
  if (FExtension) FExtension->SetBounds(W - 8 - PreviewW, Top, PreviewW, std::max<Integer>(40, Bottom - Top));
  if (Preview) {
    Preview->SetBounds(W - 8 - PreviewW, Top, PreviewW, std::max<Integer>(40, Bottom - Top - 24));
    PreviewLabel->SetBounds(W - 8 - PreviewW, Bottom - 18, PreviewW, 13);
  }
  const Integer Y0 = H - 60, Y1 = H - 31;
  // The 84 on the right is the 76 wide button and a gap of 8. At width 600 the boxes run from 212
  // to 508 and the buttons start at 516.
  const Integer EditLeft = ListLeft + 84, EditW = std::max<Integer>(60, W - 8 - 84 - EditLeft);
  HiddenCheck->SetBounds(8, Y0 + 2, PlacesW + 4, 17);
  NameLabel->SetBounds(ListLeft, Y0 + 4, 80, 13);
  NameEdit->SetBounds(EditLeft, Y0, EditW, 21);
  OkButton->SetBounds(W - 8 - 76, Y0 - 1, 76, 25);
  TypeLabel->SetBounds(ListLeft, Y1 + 4, 80, 13);
  TypeCombo->SetBounds(EditLeft, Y1, EditW, 21);
  CancelButton->SetBounds(W - 8 - 76, Y1 - 1, 76, 25);
}

// The model loads before anything else on the form changes, so after a failure the path box, the
// preview and the selection text still match the old folder.
bool TFileDialogForm::Navigate(const AnsiString& Folder) {
  AnsiString Error;
  if (!FModel.Load(Folder, Error)) {
    // The message holds the folder's name as the file system's bytes.
    MessageDlg(FileNameToWideText(Error), mtError, {mbOK}, 0);
    return false;
  }
  // Shows the folder as the model holds it, which need not be spelled as the caller passed it.
  // Other methods append names directly to this value, so they rely on it ending in a delimiter.
  PathEdit->SetWideText(FileNameToWideText(FModel.Folder()));
  FileList->ModelChanged();
  // A name left in the box belonged to the old listing. With this cleared, Confirm reads it as
  // typed and looks for it in the new folder.
  FSelectionText.clear();
  if (Preview) {
    Preview->Clear();
    PreviewLabel->SetCaption("(None)");
  }
  // The constructor navigates too, so OnFolderChange can already run before the form is shown.
  FDialog->DoFolderChange();
  return true;
}

void TFileDialogForm::ApplyFilter() {
  const Integer I = TypeCombo->GetItemIndex();
  if (I < 0 || size_t(I) >= FFilters.size()) return;
  FModel.SetMask(FFilters[size_t(I)].Mask);
  // Written back counting from 1, so row 2 becomes 3. AcceptNames reads this index to choose the
  // default extension.
  FDialog->SetFilterIndex(I + 1);
  FileList->ModelChanged();
  FSelectionText.clear();
}

// Returns the names as the model holds them, without a round trip through the edit's text. Folders
// are left out and only reported through HasFolder.
std::vector<AnsiString> TFileDialogForm::SelectedNames(bool& HasFolder) const {
  std::vector<AnsiString> Names;
  HasFolder = false;
  for (Integer I : FileList->Selection()) {
    const TFileEntry& E = FModel.Entry(I);
    if (E.IsDir) {
      HasFolder = true;
      continue;
    }
    Names.push_back(E.Name);
  }
  return Names;
}

void TFileDialogForm::SelectionChange(TObject*) {
  bool HasFolder = false;
  const std::vector<AnsiString> Names = SelectedNames(HasFolder);
  // When only folders are selected, the name box keeps its text, so a name typed for saving
  // survives a look through the folders.
  if (!Names.empty()) {
    AnsiString Text;
    if (Names.size() == 1) {
      Text = Names.front();
    } else {
      // Several names are quoted and set apart by spaces, as in "a.txt" "b.txt", so spaces inside
      // a name do not split it.
      for (const AnsiString& N : Names) Text += (Text.empty() ? "\"" : " \"") + N + "\"";
    }
    // The edit shows text; the names stay the file system's (FSelectionText
    // tells that nothing was typed over them).
    NameEdit->SetWideText(FileNameToWideText(Text));
    // Read back from the control, so the later comparison is with the text the edit really holds.
    FSelectionText = NameEdit->GetWideText();
  }
  if (Preview) {
    // A picture is loaded only for exactly one selected file; with none or several the load is
    // skipped and the preview cleared below.
    const bool Shown = Names.size() == 1 && Preview->LoadFromFile(FModel.Folder() + Names.front());
    PreviewLabel->SetCaption(Shown ? std::to_string(Preview->Picture()->Width()) + " x " +
                                         std::to_string(Preview->Picture()->Height())
                                   : AnsiString("(None)"));
    if (!Shown) Preview->Clear();
  }
  FDialog->DoSelectionChange();
}

// Tries the readings of the input in a fixed order: path box, selected folder, then names, where a
// single name may be a folder or a mask before it counts as a file. Folder is a copy, since
// Navigate can replace the model's own value.
void TFileDialogForm::Confirm() {
  const AnsiString Folder = FModel.Folder();
  if (GetActiveControl() == PathEdit) {
    const AnsiString Typed = ExpandTypedPath(FileNameFromWideText(PathEdit->GetWideText()), Folder);
    // Moving the focus to the list makes the next Enter act on the list instead of opening the
    // same path again.
    if (!Typed.empty() && Navigate(Typed)) FileList->SetFocus();
    return;
  }
  const WideString Text = NameEdit->GetWideText();
  // A folder chosen in the list (and nothing typed over it) opens.
  if (GetActiveControl() == FileList || Text.empty() || Text == FSelectionText) {
    // Selecting a folder leaves the name box alone, so an older name may still stand there. With
    // the list active the folder goes first, even if the box says a.txt.
    const std::vector<Integer> Sel = FileList->Selection();
    if (Sel.size() == 1 && FModel.Entry(Sel.front()).IsDir) {
      Navigate(Folder + FModel.Entry(Sel.front()).Name);
      return;
    }
  }
  std::vector<AnsiString> Names;
  // Unchanged selection text means the names can come from the model's entries, so nothing depends
  // on parsing quotes or converting characters back.
  if (!Text.empty() && Text == FSelectionText) {
    bool HasFolder = false;
    Names = SelectedNames(HasFolder);
  }
  // Typed characters name files in the file system's UTF-8.
  if (Names.empty()) Names = SplitTypedNames(FileNameFromWideText(Text));
  if (Names.empty()) return;
  if (Names.size() == 1) {
    const AnsiString Full = ExpandTypedPath(Names.front(), Folder);
    // Folders are tested before masks, so an existing folder with a * in its name opens instead of
    // filtering. The box is emptied only after a successful move, which leaves a failed name there
    // to correct.
    if (DirectoryExists(Full)) {
      if (Navigate(Full)) NameEdit->SetText("");
      return;
    }
    if (HasWildcard(ExtractFileName(Full))) {
      // A typed mask filters the list, in the folder it names.
      if (ExtractFilePath(Full) != Folder && !Navigate(ExtractFilePath(Full))) return;
      FModel.SetMask(ExtractFileName(Full));
      FileList->ModelChanged();
      FSelectionText.clear();
      NameEdit->SetWideText(FileNameToWideText(ExtractFileName(Full)));
      return;
    }
  }
  if (FDialog->AcceptNames(Names, Folder)) SetModalResult(mrOk);
}

void TFileDialogForm::OkClick(TObject*) { Confirm(); }

void TFileDialogForm::UpClick(TObject*) {
  // For /home/u/ this gives /home/u, so the child is u and the parent /home/. The child's name is
  // taken first because Navigate replaces the folder. At the root there is nowhere to go.
  const AnsiString Dir = ExcludeTrailingPathDelimiter(FModel.Folder());
  if (Dir.empty() || Dir == "/") return;
  const AnsiString Child = ExtractFileName(Dir);
  if (Navigate(ExtractFilePath(Dir))) {
    // The folder we came from stays in sight and selected.
    const Integer I = FModel.IndexOf(Child);
    if (I >= 0) FileList->SelectOnly(I);
  }
}

void TFileDialogForm::PlaceClick(TObject*) {
  const Integer I = PlacesList->GetItemIndex();
  if (I >= 0 && size_t(I) < FPlaces.size()) Navigate(FPlaces[size_t(I)].Path);
}

void TFileDialogForm::HiddenClick(TObject*) {
  FModel.SetShowHidden(HiddenCheck->GetChecked());
  FileList->ModelChanged();
  FSelectionText.clear();
}

void TFileDialogForm::ToggleHidden(TObject* Sender) {
  // HiddenClick takes the setting from the box, so the box must be flipped first.
  HiddenCheck->SetChecked(!HiddenCheck->GetChecked());
  HiddenClick(Sender);
}

void TFileDialogForm::TypeChange(TObject*) {
  // The filter is applied before the event, so a handler already finds the new FilterIndex and the
  // filtered list.
  ApplyFilter();
  FDialog->DoTypeChange();
}

void TFileDialogForm::OpenItem(TObject*, Integer Index) {
  if (Index < 0 || Index >= FModel.Count()) return;
  // The entry is copied, so it stays usable if a handler run by the selection reloads the model.
  const TFileEntry E = FModel.Entry(Index);
  if (E.IsDir) {
    Navigate(FModel.Folder() + E.Name);
    return;
  }
  // A file opened from the list is checked at once by its own name, whatever the name box says.
  FileList->SelectOnly(Index);
  if (FDialog->AcceptNames({E.Name}, FModel.Folder())) SetModalResult(mrOk);
}

void TFileDialogForm::ParentFolder(TObject* Sender) { UpClick(Sender); }
