// The engine dialogs' own controls and the behaviour that needs no engine.
#include "export/dialogs/EngineDlgs.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/Format.h"

namespace {
// Packs a number into the object slot of a list entry. The result is not a real object and must
// not be dereferenced or freed. Going through intptr_t widens the number to pointer size first.
TObject* Ordinal(Integer V) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(V)); }

// Numbers the lines from 0 in the order given, so they must follow the enum they are cast to: of
// "40 Bit" and "128 Bit", the second gets 1. The lines are appended without clearing, so a second
// call on the same list would double them.
void FillOrdinals(TComboBox* C, std::initializer_list<const char*> Lines) {
  Integer I = 0;
  for (const char* L : Lines) C->GetItems()->AddObject(L, Ordinal(I++));
}
}  // namespace

// ---- plain sheet ---------------------------------------------------------------------

TgtPlainSheetDlg::TgtPlainSheetDlg(TComponent* AOwner) : TgtDocumentDlg(AOwner) {
  chkActiveHyperLinks = AddCheck(gbPreferences, "chkActiveHyperLinks", 12, 174, 200);
  // The check box comes from the common dialog, but its click is handled at this level, since the
  // raster dialogs need a different reaction.
  chkImage->OnClick = TNotifyEvent(this, &TgtPlainSheetDlg::chkImageClick);
}

// Each level calls its parent first, so the most derived dialog has the last word on the window
// caption.
void TgtPlainSheetDlg::LoadCaptions() {
  inherited::LoadCaptions();
  chkActiveHyperLinks->SetCaption("Active HyperLinks");
}

void TgtPlainSheetDlg::chkImageClick(TObject*) {
  // The whole group is switched first. The format handler follows, because what depends on the
  // chosen format has to be settled after the general switch.
  SetControlsEnabled(gbImageSettings, chkImage->GetChecked());
  cbOutputImageFormatChange();
}

void TgtSVGEngineDlg::LoadCaptions() {
  inherited::LoadCaptions();
  SetCaption("SVG Setup");
}

void TgtSVGEngineDlg::FormCreate() {
  inherited::FormCreate();
  // The numbers are format values, not list positions. Once entries are gone the two no longer
  // agree, which is why the format is read back with SelectedObject.
  for (Integer F : {0 /*BMP*/, 2 /*GIF*/, 4 /*Metafile*/}) DeleteObject(cbOutputImageFormat, F);
  // This dialog neither shows nor stores a background, so the page is not offered.
  DeletePageLine("Background");
}

// ---- PDF ---------------------------------------------------------------------------

TgtPDFEngineDlg::TgtPDFEngineDlg(TComponent* AOwner) : TgtPlainSheetDlg(AOwner) {
  SetClientWidth(ClientWidth() + 13);
  // Built by hand in the steps below. Passing this makes the dialog the owner that frees it, while
  // SetParent decides where it appears.
  rgpEmbedTrueTypeFonts = new TRadioGroup(this);
  rgpEmbedTrueTypeFonts->SetName("rgpEmbedTrueTypeFonts");
  rgpEmbedTrueTypeFonts->SetParent(gbPreferences);
  rgpEmbedTrueTypeFonts->SetBounds(10, 226, 300, 44);
  // Three columns put the choices None, Full and Subset in one row.
  rgpEmbedTrueTypeFonts->SetColumns(3);

  tsPDFAdvanced = AddSheet("tsPDFAdvanced");
  gbPDFOptions = AddGroup(tsPDFAdvanced, "gbPDFOptions", 6, 2, 322, 340);
  chkCompressDocument = AddCheck(gbPDFOptions, "chkCompressDocument", 10, 14, 200);
  // Ticked before OnClick is attached, so the handler cannot run while gbUseCompression, which it
  // switches, is still to be created.
  chkCompressDocument->SetChecked(true);
  chkCompressDocument->OnClick = TNotifyEvent(this, &TgtPDFEngineDlg::chkCompressDocumentClick);
  gbUseCompression = AddGroup(gbPDFOptions, "gbUseCompression", 10, 32, 300, 40);
  lblCompressionLevel = AddLabel(gbUseCompression, "lblCompressionLevel", 10, 16);
  cbCompressionLevel = AddCombo(gbUseCompression, "cbCompressionLevel", 150, 12, 140);
  chkEnableEncryption = AddCheck(gbPDFOptions, "chkEnableEncryption", 10, 78, 200);
  chkEnableEncryption->OnClick = TNotifyEvent(this, &TgtPDFEngineDlg::chkEnableEncryptionClick);
  gbEncryption = AddGroup(gbPDFOptions, "gbEncryption", 10, 96, 300, 204);
  // One row per password box. It holds the addresses of the member pointers, so the loop below can
  // create the controls and assign the members.
  struct TPw {
    TLabel** L;
    TEdit** E;
    const char *LN, *EN;
  };
  const TPw Pw[] = {{&lblOwnerPassword, &edOwnerPassword, "lblOwnerPassword", "edOwnerPassword"},
                    {&lblConfirmOwnerPassword, &edConfirmOwnerPassword, "lblConfirmOwnerPassword",
                     "edConfirmOwnerPassword"},
                    {&lblUserPassword, &edUserPassword, "lblUserPassword", "edUserPassword"},
                    {&lblConfirmUserPassword, &edConfirmUserPassword, "lblConfirmUserPassword",
                     "edConfirmUserPassword"}};
  // Rows start at 14 and are 23 apart: 14, 37, 60 and 83. The loop leaves Y at 106, where the
  // encryption level is placed.
  Integer Y = 14;
  for (const auto& P : Pw) {
    *P.L = AddLabel(gbEncryption, P.LN, 10, Y + 3);
    *P.E = AddEdit(gbEncryption, P.EN, 160, Y, 130);
    (*P.E)->SetPasswordChar('*');
    (*P.L)->SetFocusControl(*P.E);
    Y += 23;
  }
  // Checking on exit compares the passwords once the confirmation is fully typed, not at each key.
  edConfirmOwnerPassword->OnExit = TNotifyEvent(this, &TgtPDFEngineDlg::edConfirmPasswordExit);
  edConfirmUserPassword->OnExit = TNotifyEvent(this, &TgtPDFEngineDlg::edConfirmPasswordExit);
  lblEncryptionLevel = AddLabel(gbEncryption, "lblEncryptionLevel", 10, Y + 3);
  cbEncryptionLevel = AddCombo(gbEncryption, "cbEncryptionLevel", 160, Y, 130);
  cbEncryptionLevel->OnChange = TNotifyEvent(this, &TgtPDFEngineDlg::cbEncryptionLevelChange);
  gbUserPermissions = AddGroup(gbEncryption, "gbUserPermissions", 8, Y + 26, 284, 84);
  struct TPerm {
    TCheckBox** C;
    const char* N;
  };
  // The order fixes the layout: the first four form the left column and the four that need 128
  // bits the right one.
  const TPerm Perm[] = {{&chkCopy, "chkCopy"},
                        {&chkModify, "chkModify"},
                        {&chkPrint, "chkPrint"},
                        {&chkFormFill, "chkFormFill"},
                        {&chkAnnotation, "chkAnnotation"},
                        {&chkAccessibility, "chkAccessibility"},
                        {&chkDocumentAssembly, "chkDocumentAssembly"},
                        {&chkHighResolutionPrint, "chkHighResolutionPrint"}};
  // I / 4 gives the column and I % 4 the row. For I = 5 that is column 1, row 1, so the box sits
  // at x = 8 + 140 = 148 and y = 16 + 16 = 32. The limit of 8 must match the table's length.
  for (Integer I = 0; I < 8; ++I)
    *Perm[I].C = AddCheck(gbUserPermissions, Perm[I].N, 8 + (I / 4) * 140, 16 + (I % 4) * 16, 136);
  gbUserPermissions->SetEnabled(false);
  lblFontEncoding = AddLabel(gbPDFOptions, "lblFontEncoding", 10, 312);
  cbEncoding = AddCombo(gbPDFOptions, "cbEncoding", 160, 308, 150);

  tsViewerPreferences = AddSheet("tsViewerPreferences");
  gbViewerPreferences = AddGroup(tsViewerPreferences, "gbViewerPreferences", 6, 2, 322, 300);
  lblPageLayout = AddLabel(gbViewerPreferences, "lblPageLayout", 10, 22);
  cbPageLayout = AddCombo(gbViewerPreferences, "cbPageLayout", 150, 18, 160);
  lblPageMode = AddLabel(gbViewerPreferences, "lblPageMode", 10, 48);
  cbPageMode = AddCombo(gbViewerPreferences, "cbPageMode", 150, 44, 160);
  gbHideUIElements = AddGroup(gbViewerPreferences, "gbHideUIElements", 10, 74, 300, 80);
  chkMenuBar = AddCheck(gbHideUIElements, "chkMenuBar", 10, 16, 200);
  chkToolBar = AddCheck(gbHideUIElements, "chkToolBar", 10, 36, 200);
  chkNavigationControls = AddCheck(gbHideUIElements, "chkNavigationControls", 10, 56, 200);
  gbPresentationMode = AddGroup(gbViewerPreferences, "gbPresentationMode", 10, 160, 300, 80);
  lblPageTransitionEffect = AddLabel(gbPresentationMode, "lblPageTransitionEffect", 10, 20);
  cbPageTransitionEffect = AddCombo(gbPresentationMode, "cbPageTransitionEffect", 156, 16, 134);
  // The handler enables the duration controls only for a real effect, so it has to follow each
  // change of selection.
  cbPageTransitionEffect->OnChange = TNotifyEvent(this, &TgtPDFEngineDlg::cbPageTransitionEffectChange);
  lblPageTransitionDuration = AddLabel(gbPresentationMode, "lblPageTransitionDuration", 10, 48);
  edPageTransitionDuration = AddEdit(gbPresentationMode, "edPageTransitionDuration", 156, 44, 50);
  lblSecs = AddLabel(gbPresentationMode, "lblSecs", 212, 48);
  // Captioned here, since the table in LoadCaptions has no row for this label.
  lblSecs->SetCaption("Secs");
}

void TgtPDFEngineDlg::LoadCaptions() {
  inherited::LoadCaptions();
  SetCaption("PDF Setup");
  rgpEmbedTrueTypeFonts->SetCaption("Embed Used TrueType Fonts");
  // Cleared first, so that loading the captions again does not add the choices twice. The selected
  // index has to be set after this, as FormShow does.
  rgpEmbedTrueTypeFonts->GetItems()->Clear();
  // The order is the meaning: index 0, 1 or 2 is cast to TgtTTFontEmbedding when the dialog is
  // confirmed.
  for (const char* L : {"None", "Full", "Subset"}) rgpEmbedTrueTypeFonts->GetItems()->Add(L);
  struct TCaption {
    TControl* C;
    const char* T;
  };
  // Rows hold plain TControl pointers, so sheets, groups, labels and check boxes go through one
  // loop. A new control with fixed text needs just one more row.
  const TCaption Captions[] = {{tsPDFAdvanced, "Advanced"},
                               {chkCompressDocument, "Compress Document"},
                               {lblCompressionLevel, "Compression Level:"},
                               {chkEnableEncryption, "Encrypt Document"},
                               {lblOwnerPassword, "Owner Password:"},
                               {lblConfirmOwnerPassword, "Confirm Owner Password:"},
                               {lblUserPassword, "User Password:"},
                               {lblConfirmUserPassword, "Confirm User Password:"},
                               {lblEncryptionLevel, "Level:"},
                               {gbUserPermissions, "User Permissions"},
                               {chkCopy, "Copy"},
                               {chkModify, "Modify"},
                               {chkPrint, "Print"},
                               {chkFormFill, "Form Fill"},
                               {chkAnnotation, "Annotation"},
                               {chkAccessibility, "Accessibility"},
                               {chkDocumentAssembly, "Document Assembly"},
                               {chkHighResolutionPrint, "High Resolution Print"},
                               {lblFontEncoding, "Font Encoding:"},
                               {tsViewerPreferences, "Viewer Preferences"},
                               {lblPageLayout, "Page Layout:"},
                               {lblPageMode, "Page Mode:"},
                               {gbHideUIElements, "Hide UI Elements"},
                               {chkMenuBar, "Menu Bar"},
                               {chkToolBar, "Tool Bar"},
                               {chkNavigationControls, "Navigation Controls"},
                               {gbPresentationMode, "Presentation Mode"},
                               {lblPageTransitionEffect, "Page Transition Effect:"},
                               {lblPageTransitionDuration, "Page Transition Duration:"}};
  for (const auto& C : Captions) C.C->SetText(C.T);
  // These groups serve as plain frames. Compression and encryption have their heading in the check
  // box directly above the frame.
  gbPDFOptions->SetText("");
  gbUseCompression->SetText("");
  gbEncryption->SetText("");
  gbViewerPreferences->SetText("");
}

void TgtPDFEngineDlg::FormCreate() {
  inherited::FormCreate();
  // Runs after the inherited call, as the format list has to be filled before entries can be taken
  // out.
  for (Integer F : {2 /*GIF*/, 3 /*PNG*/, 4 /*Metafile*/}) DeleteObject(cbOutputImageFormat, F);
  FillOrdinals(cbCompressionLevel, {"Fastest", "Normal", "Maximum"});
  FillOrdinals(cbEncoding,
               {"WinAnsiEncoding", "MacRomanEncoding", "MacExpertEncoding", "StandardEncoding", "PDFDocEncoding"});
  // The order counts twice: the number becomes the TgtPDFEncryptionLevel, and
  // cbEncryptionLevelChange takes any index above 0 as the high level.
  FillOrdinals(cbEncryptionLevel, {"40 Bit", "128 Bit"});
  FillOrdinals(cbPageLayout, {"Single Page", "One Column", "Two Column Left", "Two Column Right"});
  FillOrdinals(cbPageMode, {"Use None", "Use Outlines", "Use Thumbs", "Full Screen"});
  // Seventeen entries, numbered 0 to 16. The word "None" is more than a label:
  // cbPageTransitionEffectChange compares with it to decide whether a duration applies, so both
  // places must change together.
  FillOrdinals(cbPageTransitionEffect,
               {"None", "Split Horizontal Inward", "Split Horizontal Outward", "Split Vertical Inward",
                "Split Vertical Outward", "Blinds Horizontal", "Blinds Vertical", "Box Inward", "Box Outward",
                "Wipe Left To Right", "Wipe Bottom To Top", "Wipe Right To Left", "Wipe Top To Bottom", "Dissolve",
                "Glitter Left To Right", "Glitter Top To Bottom", "Glitter Top-Left To Bottom-Right"});
  // The two lines use the same wording as the sheets' captions in LoadCaptions.
  AddPageLine("Advanced");
  AddPageLine("Viewer Preferences");
}

// Compares a confirmation with its password when the focus leaves it. With encryption off or equal
// texts nothing happens; otherwise a message appears and the focus returns to the first box.
void TgtPDFEngineDlg::edConfirmPasswordExit(TObject* Sender) {
  if (!chkEnableEncryption->GetChecked()) return;
  // Any sender other than the owner's confirmation box is taken to be the user's.
  const bool Owner = Sender == edConfirmOwnerPassword;
  TEdit* First = Owner ? edOwnerPassword : edUserPassword;
  TEdit* Confirm = Owner ? edConfirmOwnerPassword : edConfirmUserPassword;
  if (Confirm->GetText() == First->GetText()) return;
  MessageDlg(Format("The %s Passwords do not match.\r\nPlease re-enter.", {Owner ? "Owner" : "User"}), mtError,
             {mbOK}, 0);
  // A disabled or hidden control cannot take the focus, and asking it to would raise an error,
  // hence the test.
  if (First->CanFocus()) First->SetFocus();
}

// Switching the group on would also enable the four boxes reserved for 128 bits, so the level
// handler runs afterwards to restrict them again. When the group goes off there is nothing to
// restrict.
void TgtPDFEngineDlg::chkEnableEncryptionClick(TObject*) {
  SetControlsEnabled(gbEncryption, chkEnableEncryption->GetChecked());
  if (chkEnableEncryption->GetChecked()) cbEncryptionLevelChange();
}

void TgtPDFEngineDlg::cbEncryptionLevelChange(TObject*) {
  // Index 1, "128 Bit", enables the four boxes. Index 0 and -1, which means no selection, both
  // disable them.
  const bool High = cbEncryptionLevel->GetItemIndex() > 0;
  for (TCheckBox* C : {chkAnnotation, chkAccessibility, chkDocumentAssembly, chkHighResolutionPrint})
    C->SetEnabled(High);
}

void TgtPDFEngineDlg::chkCompressDocumentClick(TObject*) {
  SetControlsEnabled(gbUseCompression, chkCompressDocument->GetChecked());
}

void TgtPDFEngineDlg::cbPageTransitionEffectChange(TObject*) {
  const Integer I = cbPageTransitionEffect->GetItemIndex();
  // The index is tested first, so that an empty selection (-1) is never used to read the list. It
  // counts as no effect.
  const bool On = I >= 0 && cbPageTransitionEffect->GetItems()->GetStrings(I) != "None";
  lblPageTransitionDuration->SetEnabled(On);
  edPageTransitionDuration->SetEnabled(On);
  // The grey background makes the disabled state visible in the box itself.
  edPageTransitionDuration->SetColor(On ? clWindow : clInactiveBorder);
  lblSecs->SetEnabled(On);
}

// ---- raster ------------------------------------------------------------------------

TgtGraphicsDlg::TgtGraphicsDlg(TComponent* AOwner) : TgtDocumentDlg(AOwner) {
  tsQualityAndScaling = AddSheet("tsQualityAndScaling");
  gbQualityAndScaling = AddGroup(tsQualityAndScaling, "gbQualityAndScaling", 6, 2, 322, 200);
  chkMonochrome = AddCheck(gbQualityAndScaling, "chkMonochrome", 10, 18, 200);
  lblPixelFormat = AddLabel(gbQualityAndScaling, "lblPixelFormat", 10, 46);
  cbPixelFormat = AddCombo(gbQualityAndScaling, "cbPixelFormat", 120, 42, 120);
  lblScaleX = AddLabel(gbQualityAndScaling, "lblScaleX", 10, 74);
  edScaleX = AddEdit(gbQualityAndScaling, "edScaleX", 120, 70, 60);
  lblScaleY = AddLabel(gbQualityAndScaling, "lblScaleY", 10, 102);
  edScaleY = AddEdit(gbQualityAndScaling, "edScaleY", 120, 98, 60);
  edScaleX->OnKeyPress = TKeyPressEvent(this, &TgtGraphicsDlg::edKeyPress);
  edScaleY->OnKeyPress = TKeyPressEvent(this, &TgtGraphicsDlg::edKeyPress);
  // Connects the common check box to the raster version of the handler, which leaves the output
  // format switched off.
  chkImage->OnClick = TNotifyEvent(this, &TgtGraphicsDlg::chkImageClick);
}

void TgtGraphicsDlg::LoadCaptions() {
  inherited::LoadCaptions();
  tsQualityAndScaling->SetCaption("Quality & Scaling");
  chkMonochrome->SetCaption("Monochrome");
  lblPixelFormat->SetCaption("Pixel Format:");
  lblScaleX->SetCaption("Scale X:");
  lblScaleY->SetCaption("Scale Y:");
  gbQualityAndScaling->SetCaption("Quality And Scaling");
}

void TgtGraphicsDlg::FormCreate() {
  inherited::FormCreate();
  // Of the raster dialogs here, only PNG shows and stores document information, and its FormCreate
  // enables the group again.
  SetControlsEnabled(gbDocInfo, false);
  // Numbers 0 to 7 follow TPixelFormat, so "24 bit" carries 6 and is cast directly on OK.
  // Inserting a line in the middle would shift all later ones.
  FillOrdinals(cbPixelFormat, {"Device", "1 bit", "4 bit", "8 bit", "15 bit", "16 bit", "24 bit", "32 bit"});
  AddPageLine("Quality & Scaling");
}

void TgtGraphicsDlg::chkImageClick(TObject*) {
  // Must come before the loop: enabling the group afterwards could turn the four format controls
  // on again.
  SetControlsEnabled(gbImageSettings, chkImage->GetChecked());
  // The raster engines draw pictures into the page: no output format.
  for (TControl* C : {static_cast<TControl*>(lblOutputImageFormat), static_cast<TControl*>(cbOutputImageFormat),
                      static_cast<TControl*>(lblJPEGQuality), static_cast<TControl*>(edJPEGQuality)})
    C->SetEnabled(false);
  // The two input fields get the inactive colour as well, whether or not images are rendered.
  edJPEGQuality->SetColor(clInactiveBorder);
  cbOutputImageFormat->SetColor(clInactiveBorder);
}

void TgtBMPEngineDlg::LoadCaptions() {
  inherited::LoadCaptions();
  SetCaption("BMP Setup");
}

TgtJPEGEngineDlg::TgtJPEGEngineDlg(TComponent* AOwner) : TgtGraphicsDlg(AOwner) {
  // The base constructor has already run, so the group exists. The new row continues its spacing
  // of 28: 70, 98, 126.
  lblQuality = AddLabel(gbQualityAndScaling, "lblQuality", 10, 130);
  edQuality = AddEdit(gbQualityAndScaling, "edQuality", 120, 126, 60);
  chkProgressiveEncoding = AddCheck(gbQualityAndScaling, "chkProgressiveEncoding", 10, 156, 200);
}

void TgtJPEGEngineDlg::LoadCaptions() {
  inherited::LoadCaptions();
  SetCaption("JPEG Setup");
  lblQuality->SetCaption("Quality:");
  chkProgressiveEncoding->SetCaption("Progressive Encoding");
}

TgtPNGEngineDlg::TgtPNGEngineDlg(TComponent* AOwner) : TgtGraphicsDlg(AOwner) {
  tsAdvanced = AddSheet("tsAdvanced");
  lblColorType = AddLabel(tsAdvanced, "lblColorType", 16, 16);
  cbColorType = AddCombo(tsAdvanced, "cbColorType", 140, 12, 160);
  // The colour type decides between alpha and transparent colour, so each change re-evaluates
  // those controls.
  cbColorType->OnChange = TNotifyEvent(this, &TgtPNGEngineDlg::cbColorTypeChange);
  chkPixelDimensions = AddCheck(tsAdvanced, "chkPixelDimensions", 16, 44, 200);
  chkPixelDimensions->OnClick = TNotifyEvent(this, &TgtPNGEngineDlg::chkPixelDimensionsClick);
  gbPixelDimensions = AddGroup(tsAdvanced, "gbPixelDimensions", 8, 62, 320, 96);
  lblXPixelsPerUnit = AddLabel(gbPixelDimensions, "lblXPixelsPerUnit", 10, 18);
  edXPixelsPerUnit = AddEdit(gbPixelDimensions, "edXPixelsPerUnit", 140, 14, 80);
  lblYPixelsPerUnit = AddLabel(gbPixelDimensions, "lblYPixelsPerUnit", 10, 44);
  edYPixelsPerUnit = AddEdit(gbPixelDimensions, "edYPixelsPerUnit", 140, 40, 80);
  lblUnitSpecifier = AddLabel(gbPixelDimensions, "lblUnitSpecifier", 10, 70);
  cbUnitSpecifier = AddCombo(gbPixelDimensions, "cbUnitSpecifier", 140, 66, 100);
  chkTransparency = AddCheck(tsAdvanced, "chkTransparency", 16, 168, 200);
  chkTransparency->OnClick = TNotifyEvent(this, &TgtPNGEngineDlg::chkTransparencyClick);
  gbTransparency = AddGroup(tsAdvanced, "gbTransparency", 8, 186, 320, 70);
  lblImageAlpha = AddLabel(gbTransparency, "lblImageAlpha", 10, 18);
  edImageAlpha = AddEdit(gbTransparency, "edImageAlpha", 140, 14, 60);
  lblTransparencyColor = AddLabel(gbTransparency, "lblTransparencyColor", 10, 44);
  // A shape has no click handling of its own here, so press and release are both attached and
  // compared in TransUp.
  shpTransparencyColor = new TShape(this);
  shpTransparencyColor->SetName("shpTransparencyColor");
  shpTransparencyColor->SetParent(gbTransparency);
  shpTransparencyColor->SetBounds(140, 40, 40, 22);
  shpTransparencyColor->OnMouseDown = TMouseEvent(this, &TgtPNGEngineDlg::TransDown);
  shpTransparencyColor->OnMouseUp = TMouseEvent(this, &TgtPNGEngineDlg::TransUp);
}

void TgtPNGEngineDlg::LoadCaptions() {
  inherited::LoadCaptions();
  SetCaption("PNG Setup");
  tsAdvanced->SetCaption("Advanced");
  lblColorType->SetCaption("Color Type:");
  chkPixelDimensions->SetCaption("Pixel Dimensions");
  lblXPixelsPerUnit->SetCaption("X Pixels Per Unit:");
  lblYPixelsPerUnit->SetCaption("Y Pixels Per Unit:");
  lblUnitSpecifier->SetCaption("Unit Specifier:");
  chkTransparency->SetCaption("Transparency");
  lblImageAlpha->SetCaption("Image Alpha:");
  lblTransparencyColor->SetCaption("Transparency Color:");
  // No heading on these frames, as the check box above each one names and controls it.
  gbPixelDimensions->SetCaption("");
  gbTransparency->SetCaption("");
}

void TgtPNGEngineDlg::FormCreate() {
  inherited::FormCreate();
  // The inherited FormCreate has just added this line, so the removal has to come after that call.
  DeletePageLine("Quality & Scaling");
  AddPageLine("Advanced");
  // The numbers are list ordinals cast to TgtPNGColorType. cbColorTypeChange relies on 2 and 3
  // being the two types with alpha.
  FillOrdinals(cbColorType, {"Grayscale", "RGB", "RGB With Alpha", "Grayscale With Alpha"});
  FillOrdinals(cbUnitSpecifier, {"None", "Meter"});
  // Reverses the disabling done by TgtGraphicsDlg::FormCreate, because this dialog does use the
  // document information.
  SetControlsEnabled(gbDocInfo, true);
}

void TgtPNGEngineDlg::chkPixelDimensionsClick(TObject*) {
  SetControlsEnabled(gbPixelDimensions, chkPixelDimensions->GetChecked());
}

void TgtPNGEngineDlg::chkTransparencyClick(TObject*) {
  SetControlsEnabled(gbTransparency, chkTransparency->GetChecked());
  // The group switch above treats its controls alike, so the colour type must be applied after it
  // to leave only the matching one enabled.
  cbColorTypeChange();
}

// With transparency on, a type with its own alpha channel (2 or 3) enables the image alpha, and
// any other type enables the colour swatch. With transparency off both are disabled. No selection
// gives a negative number and counts as a type without alpha.
void TgtPNGEngineDlg::cbColorTypeChange(TObject*) {
  const Integer T = SelectedObject(cbColorType);
  const bool On = chkTransparency->GetChecked(), Alpha = T == 2 || T == 3;
  lblTransparencyColor->SetEnabled(!Alpha && On);
  shpTransparencyColor->SetEnabled(!Alpha && On);
  lblImageAlpha->SetEnabled(Alpha && On);
  edImageAlpha->SetEnabled(Alpha && On);
  edImageAlpha->SetColor(Alpha && On ? clWindow : clInactiveBorder);
}

// The brush is the only place where the chosen colour is kept, so what the user sees is what
// btnOKClick stores.
TColor TgtPNGEngineDlg::TransparencyColor() const { return shpTransparencyColor->GetBrush()->GetColor(); }
void TgtPNGEngineDlg::SetTransparencyColor(TColor Color) { shpTransparencyColor->GetBrush()->SetColor(Color); }

void TgtPNGEngineDlg::TransDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { FTransDown = {X, Y}; }

// Treats a release as a click only for the left button and only at the exact point of the press;
// moving by one pixel cancels it. Pressed at (10, 8) and released at (11, 8), nothing opens.
void TgtPNGEngineDlg::TransUp(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  // Preselects the current colour in the dialog.
  ColorDialog->SetColor(TransparencyColor());
  // Execute stands last, so the dialog opens only if the earlier tests hold. Cancelling it leaves
  // the swatch unchanged.
  if (Button == mbLeft && X == FTransDown.X && Y == FTransDown.Y && ColorDialog->Execute())
    SetTransparencyColor(ColorDialog->GetColor());
}
