/*
 * Builds the common setup dialog in code and runs it modally for one engine at a time. The
 * constructor only makes and wires controls; FormCreate, which Initialize calls, then adds
 * captions, list lines and the starting page, so it must run once before the dialog is shown.
 * RunSetupDialog attaches the engine and passes the form to ShowDialogForm, which lets the answer
 * hook reply in the form's place. While the form is open, small handlers keep dependent controls
 * in step: list and sheet, radio buttons and page edit, image format and JPEG quality. Combo lines
 * carry ordinals as objects, so a choice keeps its value when other lines are deleted.
 */
#include "export/dialogs/DocumentDlg.h"

#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/forms/Panels.h"
#include "platform/win/HeadlessDisplay.h"

namespace {
// Borrowed, never freed here. It is set only while RunSetupDialog is running and null otherwise.
TgtBaseDlg* GShowing = nullptr;

// A name's position in each of these three tables is the ordinal stored with its combo line.
// FormCreate repeats the table lengths as the literals 10, 7 and 8, and OutputFormatName repeats
// the 7, so a new name needs those bounds changed too.
const char* const DisplayTypeNames[] = {"Tile",   "Top-Left",     "Top-Center",  "Top-Right",     "Center-Left",
                                        "Center", "Center-Right", "Bottom-Left", "Bottom-Center", "Bottom-Right"};
// cbOutputImageFormatChange looks for the text "JPEG", so that entry's spelling decides when the
// quality edit is enabled.
const char* const OutputFormatNames[] = {"BMP", "JPEG", "GIF", "PNG", "Metafile", "CCITT3", "CCITT4"};
const char* const PixelFormatNames[] = {"Device", "1 bit", "4 bit", "8 bit", "15 bit", "16 bit", "24 bit", "32 bit"};

// A list line carries its enumeration ordinal as its object.
TObject* Ordinal(Integer V) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(V)); }

// A plain range test takes any char value, including the negative ones that the C library's
// isdigit must not be given.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
}  // namespace

// ---- the base --------------------------------------------------------------------

TgtBaseDlg::TgtBaseDlg(TComponent* AOwner) : TForm(AOwner) {}

TgtBaseDlg* TgtBaseDlg::Showing() { return GShowing; }

// Walks the control tree depth first and gives every descendant the same state, whatever it had
// before. A caller with a nested group or edit that follows a rule of its own must apply that rule
// after this call, as chkImageClick does.
void SetControlsEnabled(TWinControl* Parent, bool Enabled) {
  for (Integer I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    auto* W = dynamic_cast<TWinControl*>(C);
    // Only containers that hold something are descended into; the container itself is then set
    // below like any other child.
    if (W && W->ControlCount() > 0) SetControlsEnabled(W, Enabled);
    if (auto* E = dynamic_cast<TCustomEdit*>(C)) E->SetColor(Enabled ? clWindow : clInactiveBorder);
    else if (auto* B = dynamic_cast<TCustomComboBox*>(C)) B->SetColor(Enabled ? clWindow : clInactiveBorder);
    C->SetEnabled(Enabled);
  }
}

// There are three ways out: the hook's answer without showing anything, an exception, or the real
// modal loop. The form must have its caption by now, because the request copies it.
TModalResult ShowDialogForm(TForm* Form) {
  TDialogRequest R;
  R.Kind = Form->ClassName();
  R.Caption = Form->GetCaption();
  R.Answers = {mrOk, mrCancel};
  // An installed hook is asked first and the headless test is its else branch, so a hook that asks
  // for the form reaches ShowModal even on a headless display. Only a headless run with no hook
  // throws.
  if (DialogAnswerer()) {
    const TDialogAnswer A = RunDialog(R);
    if (!A.ShowForm) return A.Result;
  } else if (dynamic_cast<THeadlessDisplay*>(&Display())) {
    // Nobody can answer a dialog on a display nobody sees.
    throw EDialogNotAnswered(R);
  }
  return Form->ShowModal();
}

// Both pointers stay the caller's. The engine is attached before the form shows, so code run by
// the show event can already read it, and it is detached again before this returns.
Word RunSetupDialog(TgtBaseDlg* Dialog, TgtCustomDocumentEngine* Engine) {
  Dialog->SetEngine(Engine);
  TgtBaseDlg* Previous = GShowing;
  GShowing = Dialog;
  // A destructor does the undoing so that it also happens when showing throws, for example
  // EDialogNotAnswered. The return value is computed first, so the engine is still attached during
  // the whole modal run. Putting back Previous rather than null lets one setup dialog run inside
  // another.
  struct TRestore {
    TgtBaseDlg* Dialog;
    TgtBaseDlg* Previous;
    ~TRestore() {
      GShowing = Previous;
      Dialog->SetEngine(nullptr);
    }
  } Restore{Dialog, Previous};
  // OK from the hook confirms the engine's values as they stand.
  return ShowDialogForm(Dialog) == mrOk ? 1 : 2;
}

// ---- building the common form ------------------------------------------------------

TLabel* TgtDocumentDlg::AddLabel(TWinControl* Parent, const char* Name, Integer X, Integer Y) {
  // The dialog is the owner and frees the label; Parent only decides where it is drawn. The other
  // Add helpers follow the same split.
  auto* L = new TLabel(this);
  L->SetName(Name);
  L->SetParent(Parent);
  L->SetLeft(X);
  L->SetTop(Y);
  return L;
}

TEdit* TgtDocumentDlg::AddEdit(TWinControl* Parent, const char* Name, Integer X, Integer Y, Integer W) {
  auto* E = new TEdit(this);
  E->SetName(Name);
  E->SetParent(Parent);
  E->SetBounds(X, Y, W, 21);
  // Cleared after SetName, because a VCL-style control takes its name as its first text. The
  // panels below blank their captions for the same reason.
  E->SetText("");
  return E;
}

TCheckBox* TgtDocumentDlg::AddCheck(TWinControl* Parent, const char* Name, Integer X, Integer Y, Integer W) {
  auto* C = new TCheckBox(this);
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(X, Y, W, 17);
  return C;
}

TComboBox* TgtDocumentDlg::AddCombo(TWinControl* Parent, const char* Name, Integer X, Integer Y, Integer W) {
  auto* C = new TComboBox(this);
  C->SetName(Name);
  C->SetParent(Parent);
  // A drop-down list allows no free typing, so the selection is either one of the lines or none,
  // which is what SelectedObject relies on.
  C->SetStyle(csDropDownList);
  C->SetBounds(X, Y, W, 21);
  return C;
}

TGroupBox* TgtDocumentDlg::AddGroup(TWinControl* Parent, const char* Name, Integer X, Integer Y, Integer W,
                                    Integer H) {
  auto* G = new TGroupBox(this);
  G->SetName(Name);
  G->SetParent(Parent);
  G->SetBounds(X, Y, W, H);
  return G;
}

TTabSheet* TgtDocumentDlg::AddSheet(const char* Name) {
  auto* S = new TTabSheet(this);
  S->SetName(Name);
  S->SetPageControl(pcDocument);
  // With the tabs hidden, the list on the left is the user's only way from sheet to sheet;
  // lbDocumentDlgClick switches the active page.
  S->SetTabVisible(false);
  return S;
}

// Order matters here: each parent must exist before the controls placed in it, and pcDocument
// before the first AddSheet. Most captions are left to LoadCaptions, and no virtual step is called
// from here.
TgtDocumentDlg::TgtDocumentDlg(TComponent* AOwner) : TgtBaseDlg(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  SetClientWidth(479);
  SetClientHeight(458);

  pnlLeft = new TPanel(this);
  pnlLeft->SetName("pnlLeft");
  pnlLeft->SetParent(this);
  pnlLeft->SetBounds(0, 0, 121, 458);
  pnlLeft->SetBevelOuter(bvNone);
  pnlLeft->SetColor(clNavy);
  pnlLeft->SetCaption("");
  lbDocumentDlg = new TListBox(this);
  lbDocumentDlg->SetName("lbDocumentDlg");
  lbDocumentDlg->SetParent(pnlLeft);
  // As wide as the panel allows: the page names fit in the faces that
  // the dialog font maps to ("Viewer Preferences").
  lbDocumentDlg->SetBounds(4, 8, 113, 400);
  lbDocumentDlg->OnClick = TNotifyEvent(this, &TgtDocumentDlg::lbDocumentDlgClick);

  pnlCaption = new TPanel(this);
  pnlCaption->SetName("pnlCaption");
  pnlCaption->SetParent(this);
  pnlCaption->SetBounds(129, 8, 342, 24);
  pnlCaption->SetBevelOuter(bvNone);
  pnlCaption->SetColor(clInfoBk);
  pnlCaption->SetCaption("");
  lblDialogCaption = AddLabel(pnlCaption, "lblDialogCaption", 8, 5);
  lblDialogCaption->GetFont()->SetStyle({fsBold});

  pcDocument = new TPageControl(this);
  pcDocument->SetName("pcDocument");
  pcDocument->SetParent(this);
  pcDocument->SetBounds(129, 36, 342, 376);

  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  // The two buttons end flush with the page area: 315 + 75 + 6 = 396, and 396 + 75 = 471 = 129 +
  // 342, which leaves 8 of the 479 client width as margin.
  btnOK->SetBounds(315, 422, 75, 25);
  btnOK->SetDefault(true);
  // Unlike Cancel, OK is given no modal result, so the click alone does not close the form;
  // OkClicked passes it to the virtual btnOKClick.
  btnOK->OnClick = TNotifyEvent(this, &TgtDocumentDlg::OkClicked);
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetBounds(396, 422, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  lblHalvarn = AddLabel(this, "lblHalvarn", 8, 430);
  lblHalvarn->SetCursor(crHandPoint);
  lblHalvarn->GetFont()->SetStyle({fsUnderline});
  lblHalvarn->GetFont()->SetColor(clNavy);
  lblHalvarn->SetCaption("www.sourcelux.example");

  OpenPictureDialog = new TOpenPictureDialog(this);
  OpenPictureDialog->SetName("OpenPictureDialog");
  ColorDialog = new TColorDialog(this);
  ColorDialog->SetName("ColorDialog");

  // Preferences
  tsPreferences = AddSheet("tsPreferences");
  gbPreferences = AddGroup(tsPreferences, "gbPreferences", 6, 4, 322, 330);
  gbPageRange = AddGroup(gbPreferences, "gbPageRange", 10, 18, 300, 120);
  rbtnAll = new TRadioButton(this);
  rbtnAll->SetName("rbtnAll");
  rbtnAll->SetParent(gbPageRange);
  rbtnAll->SetBounds(12, 20, 120, 17);
  // Ticked before its handler is attached: rbtnAllClick writes to edPages, which is not made until
  // a few lines further down.
  rbtnAll->SetChecked(true);
  rbtnAll->OnClick = TNotifyEvent(this, &TgtDocumentDlg::rbtnAllClick);
  rbtnPages = new TRadioButton(this);
  rbtnPages->SetName("rbtnPages");
  rbtnPages->SetParent(gbPageRange);
  rbtnPages->SetBounds(12, 44, 70, 17);
  rbtnPages->OnClick = TNotifyEvent(this, &TgtDocumentDlg::rbtnPagesClick);
  edPages = AddEdit(gbPageRange, "edPages", 84, 42, 200);
  edPages->OnKeyPress = TKeyPressEvent(this, &TgtDocumentDlg::edPagesKeyPress);
  // Attached after AddEdit has cleared the text, so that first clearing does not run
  // edPagesChange.
  edPages->OnChange = TNotifyEvent(this, &TgtDocumentDlg::edPagesChange);
  lblPageExample = AddLabel(gbPageRange, "lblPageExample", 12, 72);
  // Automatic sizing goes off before the bounds are set, so the label keeps its 276 by 40 box and
  // wraps the text inside it.
  lblPageExample->SetAutoSize(false);
  lblPageExample->SetWordWrap(true);
  lblPageExample->SetBounds(12, 72, 276, 40);
  chkOpenAfterCreate = AddCheck(gbPreferences, "chkOpenAfterCreate", 12, 150, 200);
  chkProcessAfterEachPage = AddCheck(gbPreferences, "chkProcessAfterEachPage", 12, 198, 200);

  // Content
  tsContent = AddSheet("tsContent");
  gbContentOptions = AddGroup(tsContent, "gbContentOptions", 6, 4, 322, 338);
  gbItemsToRender = AddGroup(gbContentOptions, "gbItemsToRender", 10, 16, 300, 160);
  chkText = AddCheck(gbItemsToRender, "chkText", 12, 18, 80);
  chkShape = AddCheck(gbItemsToRender, "chkShape", 100, 18, 80);
  chkImage = AddCheck(gbItemsToRender, "chkImage", 188, 18, 80);
  gbImageSettings = AddGroup(gbItemsToRender, "gbImageSettings", 8, 40, 284, 112);
  lblOutputImageFormat = AddLabel(gbImageSettings, "lblOutputImageFormat", 8, 20);
  cbOutputImageFormat = AddCombo(gbImageSettings, "cbOutputImageFormat", 140, 16, 130);
  cbOutputImageFormat->OnChange = TNotifyEvent(this, &TgtDocumentDlg::cbOutputImageFormatChange);
  lblJPEGQuality = AddLabel(gbImageSettings, "lblJPEGQuality", 8, 44);
  edJPEGQuality = AddEdit(gbImageSettings, "edJPEGQuality", 140, 40, 50);
  edJPEGQuality->SetMaxLength(3);
  lblImagePixelFormat = AddLabel(gbImageSettings, "lblImagePixelFormat", 8, 68);
  cbImagePixelFormat = AddCombo(gbImageSettings, "cbImagePixelFormat", 140, 64, 130);
  lblSourceDPI = AddLabel(gbImageSettings, "lblSourceDPI", 8, 92);
  edSourceDPI = AddEdit(gbImageSettings, "edSourceDPI", 140, 88, 50);
  gbDocInfo = AddGroup(gbContentOptions, "gbDocInfo", 10, 182, 300, 148);
  // Holds the addresses of the member pointers, so the loop below can create each control and
  // store it in its own field.
  struct TInfoLine {
    TLabel** Label;
    TEdit** Edit;
    const char *LabelName, *EditName;
  };
  const TInfoLine Info[] = {{&lblAuthor, &edAuthor, "lblAuthor", "edAuthor"},
                            {&lblCreator, &edCreator, "lblCreator", "edCreator"},
                            {&lblKeywords, &edKeywords, "lblKeywords", "edKeywords"},
                            {&lblSubject, &edSubject, "lblSubject", "edSubject"},
                            {&lblTitle, &edTitle, "lblTitle", "edTitle"}};
  // The edits land at 18, 43, 68, 93 and 118. The last one ends at 118 + 21 = 139, inside the
  // group's height of 148. Labels sit 4 lower than their edits to line up with the text.
  Integer Y = 18;
  for (const auto& L : Info) {
    *L.Edit = AddEdit(gbDocInfo, L.EditName, 90, Y, 196);
    *L.Label = AddLabel(gbDocInfo, L.LabelName, 10, Y + 4);
    (*L.Label)->SetFocusControl(*L.Edit);
    Y += 25;
  }

  // Background
  tsBackground = AddSheet("tsBackground");
  gbBackground = AddGroup(tsBackground, "gbBackground", 6, 4, 322, 330);
  lblBackgroundImage = AddLabel(gbBackground, "lblBackgroundImage", 12, 20);
  pnlBackgroundImage = new TPanel(this);
  pnlBackgroundImage->SetName("pnlBackgroundImage");
  pnlBackgroundImage->SetParent(gbBackground);
  pnlBackgroundImage->SetBounds(12, 38, 180, 150);
  pnlBackgroundImage->SetBevelOuter(bvLowered);
  pnlBackgroundImage->SetCaption("");
  imgBackgroundImage = new TImage(this);
  imgBackgroundImage->SetName("imgBackgroundImage");
  imgBackgroundImage->SetParent(pnlBackgroundImage);
  // Inset by 2 on each side (176 = 180 - 4, 146 = 150 - 4) so the picture does not cover the
  // panel's lowered bevel.
  imgBackgroundImage->SetBounds(2, 2, 176, 146);
  imgBackgroundImage->SetStretch(true);
  btnSelectImage = new TButton(this);
  btnSelectImage->SetName("btnSelectImage");
  btnSelectImage->SetParent(gbBackground);
  btnSelectImage->SetBounds(204, 38, 100, 25);
  btnSelectImage->OnClick = TNotifyEvent(this, &TgtDocumentDlg::btnSelectImageClick);
  btnImgPrvw = new TButton(this);
  btnImgPrvw->SetName("btnImgPrvw");
  btnImgPrvw->SetParent(gbBackground);
  btnImgPrvw->SetBounds(204, 70, 100, 25);
  btnImgPrvw->OnClick = TNotifyEvent(this, &TgtDocumentDlg::btnImgPrvwClick);
  btnClear = new TButton(this);
  btnClear->SetName("btnClear");
  btnClear->SetParent(gbBackground);
  btnClear->SetBounds(204, 102, 100, 25);
  btnClear->OnClick = TNotifyEvent(this, &TgtDocumentDlg::btnClearClick);
  lblBackgroundDisplayType = AddLabel(gbBackground, "lblBackgroundDisplayType", 12, 204);
  cbBackgroundDisplayType = AddCombo(gbBackground, "cbBackgroundDisplayType", 172, 200, 132);
  lblBackgroundColor = AddLabel(gbBackground, "lblBackgroundColor", 12, 236);
  shpBackgroundColor = new TShape(this);
  shpBackgroundColor->SetName("shpBackgroundColor");
  shpBackgroundColor->SetParent(gbBackground);
  shpBackgroundColor->SetBounds(160, 232, 40, 22);
  shpBackgroundColor->SetHint("Click to Select Background Color");
  shpBackgroundColor->SetShowHint(true);
  // A click on the swatch is pieced together from two events: SwatchDown notes where the button
  // went down and SwatchUp compares that with where it came up.
  shpBackgroundColor->OnMouseDown = TMouseEvent(this, &TgtDocumentDlg::SwatchDown);
  shpBackgroundColor->OnMouseUp = TMouseEvent(this, &TgtDocumentDlg::SwatchUp);

  // E-mail: kept for the values' sake, never reachable.
  tsEMailInfo = AddSheet("tsEMailInfo");
  chkEmailAfterCreate = AddCheck(tsEMailInfo, "chkEmailAfterCreate", 8, 8, 200);
  chkEmailAfterCreate->OnClick = TNotifyEvent(this, &TgtDocumentDlg::chkEmailAfterCreateClick);
  gbEMailInfo = AddGroup(tsEMailInfo, "gbEMailInfo", 6, 30, 322, 300);
  // Y starts again for this sheet. Seven edits at steps of 24 leave it at 16 + 168 = 184, and the
  // memo and authentication controls are placed relative to that.
  Y = 16;
  for (auto [E, Name] : {std::pair{&edHost, "edHost"}, {&edPort, "edPort"}, {&edFrom, "edFrom"}, {&edTo, "edTo"},
                         {&edCC, "edCC"}, {&edBCC, "edBCC"}, {&edEmailSubject, "edEmailSubject"}}) {
    *E = AddEdit(gbEMailInfo, Name, 100, Y, 200);
    Y += 24;
  }
  memoBody = new TMemo(this);
  memoBody->SetName("memoBody");
  memoBody->SetParent(gbEMailInfo);
  memoBody->SetBounds(100, Y, 200, 40);
  chkAuthentication = AddCheck(gbEMailInfo, "chkAuthentication", 10, Y + 46, 150);
  chkAuthentication->OnClick = TNotifyEvent(this, &TgtDocumentDlg::chkAuthenticationClick);
  gbAuthentication = AddGroup(gbEMailInfo, "gbAuthentication", 10, Y + 66, 300, 60);
  edUserID = AddEdit(gbAuthentication, "edUserID", 90, 12, 200);
  edPassword = AddEdit(gbAuthentication, "edPassword", 90, 34, 200);
  edPassword->SetPasswordChar('*');

  // FormShowEvent calls the virtual FormShow when the form appears, so a derived dialog's override
  // is reached although the event is bound here.
  OnShow = TNotifyEvent(this, &TgtDocumentDlg::FormShowEvent);
}

// A sheet's caption is also its key: lbDocumentDlgClick finds the sheet by comparing its caption
// with the selected list line. Each call also appends the page lines, so it belongs to the
// one-time creation steps.
void TgtDocumentDlg::LoadCaptions() {
  struct TCaption {
    TControl* Control;
    const char* Text;
  };
  const TCaption Captions[] = {
      {gbPageRange, "Page Range"},
      {rbtnAll, "All Pages"},
      {rbtnPages, "Pages:"},
      {tsPreferences, "Preferences"},
      {tsContent, "Content"},
      {chkOpenAfterCreate, "Open After Create"},
      {chkEmailAfterCreate, "Email After Create"},
      {chkProcessAfterEachPage, "Process After Each Page"},
      {gbItemsToRender, "Items To Render"},
      {chkText, "Text"},
      {chkShape, "Shape"},
      {lblOutputImageFormat, "Output Image Format:"},
      {lblJPEGQuality, "JPEG Quality:"},
      {lblImagePixelFormat, "Image Pixel Format:"},
      {lblSourceDPI, "Source DPI:"},
      {chkImage, "Image"},
      {tsBackground, "Background"},
      {lblBackgroundImage, "Background Image:"},
      {lblBackgroundDisplayType, "Background Display Type:"},
      {btnSelectImage, "Select Image"},
      {btnClear, "Clear"},
      {btnImgPrvw, "Preview"},
      {lblBackgroundColor, "Background Color:"},
      {gbDocInfo, "Document Information"},
      {lblAuthor, "Author:"},
      {lblCreator, "Creator:"},
      {lblKeywords, "Keywords:"},
      {lblSubject, "Subject:"},
      {lblTitle, "Title:"},
      {btnOK, "OK"},
      {btnCancel, "Cancel"},
  };
  for (const auto& C : Captions) C.Control->SetText(C.Text);
  // These groups serve as plain frames; blanking them keeps their component names off the screen.
  gbPreferences->SetText("");
  gbContentOptions->SetText("");
  gbImageSettings->SetText("");
  gbBackground->SetText("");
  // These three lines must match the sheet captions in the table above letter for letter,
  // otherwise selecting a line changes the heading but not the page.
  AddPageLine("Preferences");
  AddPageLine("Content");
  AddPageLine("Background");
}

// LoadCaptions comes first because the page selection at the end needs both the list lines and the
// sheet captions.
void TgtDocumentDlg::FormCreate() {
  LoadCaptions();
  for (Integer I = 0; I < 10; ++I) cbBackgroundDisplayType->GetItems()->AddObject(DisplayTypeNames[I], Ordinal(I));
  for (Integer I = 0; I < 7; ++I) cbOutputImageFormat->GetItems()->AddObject(OutputFormatNames[I], Ordinal(I));
  for (Integer I = 0; I < 8; ++I) cbImagePixelFormat->GetItems()->AddObject(PixelFormatNames[I], Ordinal(I));
  pcDocument->SetActivePage(tsPreferences);
  // The image box is still unticked here, so the JPEG quality label and edit start out disabled.
  cbOutputImageFormatChange();
  lbDocumentDlg->SetItemIndex(0);
  lbDocumentDlgClick();
  tsEMailInfo->SetVisible(false);
  lblHalvarn->SetVisible(false);
}

// Only Exception and its descendants are caught; anything else thrown by btnOKClick passes
// through.
void TgtDocumentDlg::OkClicked(TObject*) {
  // A value that does not convert reports itself and keeps the dialog open.
  try {
    btnOKClick();
  } catch (const Exception& E) {
    Application->ShowException(E);
  }
}

void TgtDocumentDlg::lbDocumentDlgClick(TObject*) {
  const Integer I = lbDocumentDlg->GetItemIndex();
  // With no line selected, the sheet and heading stay as they were.
  if (I < 0) return;
  // The line's text names its page (lines are deleted for some engines).
  const AnsiString Line = lbDocumentDlg->GetItems()->GetStrings(I);
  // The search does not stop at a match, so if two sheets shared a caption the later one would be
  // shown.
  for (Integer P = 0; P < pcDocument->PageCount(); ++P)
    if (pcDocument->Pages(P)->GetCaption() == Line) pcDocument->SetActivePage(pcDocument->Pages(P));
  lblDialogCaption->SetCaption(Line);
}

// Only the list line goes. The sheet and its controls stay alive, so code may still read and write
// them. A line that is not in the list is ignored.
void TgtDocumentDlg::DeletePageLine(const AnsiString& Line) {
  const Integer I = lbDocumentDlg->GetItems()->IndexOf(Line);
  if (I >= 0) lbDocumentDlg->GetItems()->Delete(I);
}

// Clearing the edit fires its change event, and edPagesChange then ticks All Pages, which is
// already ticked, so the two handlers settle.
void TgtDocumentDlg::rbtnAllClick(TObject*) { edPages->SetText(""); }

void TgtDocumentDlg::rbtnPagesClick(TObject*) {
  // VCL-style SetFocus raises an error on a control that is hidden or disabled, hence the test;
  // the tick can also be set from code before the form is visible.
  if (edPages->CanFocus()) edPages->SetFocus();
}

// Keeps the radio buttons in line with the text: typing "3" ticks Pages, and deleting it again
// ticks All Pages. The focus moves only if the radio button can take it, but the tick is set
// either way.
void TgtDocumentDlg::edPagesChange(TObject*) {
  if (!edPages->GetText().empty()) rbtnPages->SetChecked(true);
  else if (rbtnAll->CanFocus()) {
    rbtnAll->SetFocus();
    rbtnAll->SetChecked(true);
  } else {
    rbtnAll->SetChecked(true);
  }
}

// Lets through what a page list such as "1-3,5" is made of. Each key is judged alone; the text as
// a whole is not parsed here.
void TgtDocumentDlg::edPagesKeyPress(TObject*, char& Key) {
  if (!(Key == '\b' || Key == ',' || Key == '-' || IsDigit(Key))) Key = 0;
}

// Accepts a fixed '.', not the locale's decimal separator: "1.5" can be typed, while the minus of
// "-1" is dropped.
void TgtDocumentDlg::edKeyPress(TObject*, char& Key) {
  if (!(Key == '\b' || Key == '.' || IsDigit(Key))) Key = 0;
}

// Whole numbers only: typing "72.5" leaves "725".
void TgtDocumentDlg::edSourceDPIKeyPress(TObject*, char& Key) {
  if (!(Key == '\b' || IsDigit(Key))) Key = 0;
}

void TgtDocumentDlg::cbOutputImageFormatChange(TObject*) {
  const Integer I = cbOutputImageFormat->GetItemIndex();
  // The index test must come before GetStrings, which would otherwise be asked for line -1.
  // Comparing the text instead of the position keeps this right after DeleteObject has shifted the
  // lines.
  const bool On = chkImage->GetChecked() && I >= 0 && cbOutputImageFormat->GetItems()->GetStrings(I) == "JPEG";
  lblJPEGQuality->SetEnabled(On);
  edJPEGQuality->SetEnabled(On);
  edJPEGQuality->SetColor(On ? clWindow : clInactiveBorder);
}

// The first call enables the whole group, JPEG quality included, so the format rule has to run
// second to disable that edit again for other formats.
void TgtDocumentDlg::chkImageClick(TObject*) {
  SetControlsEnabled(gbImageSettings, chkImage->GetChecked());
  cbOutputImageFormatChange();
}

void TgtDocumentDlg::btnSelectImageClick(TObject*) {
  if (!OpenPictureDialog->Execute()) return;
  // Loading comes before the enabling loop, so a file that fails to load throws and leaves the
  // four controls in their earlier state.
  imgBackgroundImage->GetPicture()->LoadFromFile(OpenPictureDialog->GetFileName());
  for (TControl* C : {static_cast<TControl*>(btnImgPrvw), static_cast<TControl*>(btnClear),
                      static_cast<TControl*>(lblBackgroundDisplayType), static_cast<TControl*>(cbBackgroundDisplayType)})
    C->SetEnabled(true);
}

// Undoes btnSelectImageClick: the same four controls make sense only with a picture, so the two
// lists must be kept alike.
void TgtDocumentDlg::btnClearClick(TObject*) {
  imgBackgroundImage->GetPicture()->Assign(nullptr);
  for (TControl* C : {static_cast<TControl*>(btnImgPrvw), static_cast<TControl*>(btnClear),
                      static_cast<TControl*>(lblBackgroundDisplayType), static_cast<TControl*>(cbBackgroundDisplayType)})
    C->SetEnabled(false);
}

void TgtDocumentDlg::btnImgPrvwClick(TObject*) {
  // The preview also has this dialog as its owner. Freeing it here is sound because a VCL
  // component removes itself from its owner when destroyed, so it is not freed twice.
  std::unique_ptr<TgtImgPrvwDlg> P(new TgtImgPrvwDlg(this));
  TPicture* Pic = imgBackgroundImage->GetPicture();
  P->imgBgImgPrvw->GetPicture()->Assign(Pic);
  P->imgBgImgPrvw->SetBounds(0, 0, Pic->Width(), Pic->Height());
  // The panel's border is added on both sides so that the client-aligned image gets the picture's
  // exact size: with a border of 5, a 200 by 100 picture needs a client area of 210 by 110.
  P->SetClientWidth(Pic->Width() + 2 * P->pnlBgImgPrvw->GetBorderWidth());
  P->SetClientHeight(Pic->Height() + 2 * P->pnlBgImgPrvw->GetBorderWidth());
  ShowDialogForm(P.get());
}

// The first call also sets everything inside the nested authentication group, so that group's own
// check box is applied afterwards.
void TgtDocumentDlg::chkEmailAfterCreateClick(TObject*) {
  SetControlsEnabled(gbEMailInfo, chkEmailAfterCreate->GetChecked());
  chkAuthenticationClick();
}

void TgtDocumentDlg::chkAuthenticationClick(TObject*) {
  SetControlsEnabled(gbAuthentication, chkAuthentication->GetChecked());
}

// Reverses the cast made by Ordinal. The result is the value stored with the line, not its
// position, and the two differ once a line has been deleted.
Integer TgtDocumentDlg::SelectedObject(TComboBox* Combo) {
  const Integer I = Combo->GetItemIndex();
  if (I < 0) return -1;
  return Integer(reinterpret_cast<intptr_t>(Combo->GetItems()->GetObjects(I)));
}

// A value with no line gives index -1, which clears the selection, and SelectedObject then returns
// -1.
void TgtDocumentDlg::SelectObject(TComboBox* Combo, Integer Value) {
  Combo->SetItemIndex(Combo->GetItems()->IndexOfObject(Ordinal(Value)));
}

void TgtDocumentDlg::SelectText(TComboBox* Combo, const AnsiString& Text) {
  Combo->SetItemIndex(Combo->GetItems()->IndexOf(Text));
}

// Removes by ordinal, so the remaining lines keep their values: with GIF (2) deleted, PNG moves up
// to position 2 but still reads as 3. A value that is not listed is ignored.
void TgtDocumentDlg::DeleteObject(TComboBox* Combo, Integer Value) {
  const Integer I = Combo->GetItems()->IndexOfObject(Ordinal(Value));
  if (I >= 0) Combo->GetItems()->Delete(I);
}

// Ordinals outside 0 to 6 give an empty name, including the -1 that SelectedObject returns for no
// selection; 1 gives "JPEG".
AnsiString TgtDocumentDlg::OutputFormatName(Integer Format) {
  return Format >= 0 && Format < 7 ? OutputFormatNames[Format] : "";
}

// The shape's brush is the only place the chosen colour is kept, so what the user sees and what is
// read back cannot differ.
TColor TgtDocumentDlg::SwatchColor() const { return shpBackgroundColor->GetBrush()->GetColor(); }
void TgtDocumentDlg::SetSwatchColor(TColor Color) { shpBackgroundColor->GetBrush()->SetColor(Color); }
// The picture belongs to the image control; callers may change it but must not free it.
TPicture* TgtDocumentDlg::BackgroundPicture() const { return imgBackgroundImage->GetPicture(); }

void TgtDocumentDlg::SwatchDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { FSwatchDown = {X, Y}; }

void TgtDocumentDlg::SwatchUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Preset on every release, so the colour dialog opens on the current colour. Cancelling it
  // leaves the swatch alone, and so does a press at (5, 5) released at (6, 5).
  ColorDialog->SetColor(SwatchColor());
  // Only a click that did not move chooses a colour.
  if (Button == mbLeft && X == FSwatchDown.X && Y == FSwatchDown.Y && ColorDialog->Execute())
    SetSwatchColor(ColorDialog->GetColor());
}

// ---- the preview -------------------------------------------------------------------

TgtImgPrvwDlg::TgtImgPrvwDlg(TComponent* AOwner) : TForm(AOwner) {
  // The window can be resized, and the aligned, stretched image below follows it, so the picture
  // has its own size only until the user drags the border.
  SetBorderStyle(bsSizeToolWin);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetCaption("Preview");
  pnlBgImgPrvw = new TPanel(this);
  pnlBgImgPrvw->SetName("pnlBgImgPrvw");
  pnlBgImgPrvw->SetParent(this);
  pnlBgImgPrvw->SetAlign(alClient);
  pnlBgImgPrvw->SetBevelOuter(bvNone);
  // btnImgPrvwClick reads this width back when it sizes the window, so it can be changed here
  // alone.
  pnlBgImgPrvw->SetBorderWidth(5);
  pnlBgImgPrvw->SetColor(clWhite);
  pnlBgImgPrvw->SetCaption("");
  imgBgImgPrvw = new TImage(this);
  imgBgImgPrvw->SetName("imgBgImgPrvw");
  imgBgImgPrvw->SetParent(pnlBgImgPrvw);
  imgBgImgPrvw->SetAlign(alClient);
  imgBgImgPrvw->SetCenter(true);
  imgBgImgPrvw->SetStretch(true);
}
