/*
 * Edits a report title in a modal dialog with a text page and a properties page.
 * ShowReportTitleDialog loads a private copy, FTitle, into the controls, and closing with OK
 * writes the controls back to that copy. The caller's title is assigned only if FModified is set
 * as well. The font and the restored defaults go into the copy at once, while the other settings
 * wait in the controls until the dialog closes. FLoading keeps the change handler quiet while code
 * fills the controls.
 */
#include "preview/dialogs/dxfmTTl.h"

#include "platform/forms/Application.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/VirtualKeys.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// Passed on by the constructor, so it must be set before the dialog is created.
Integer ReportTitleDialogHelpContext = 0;

namespace {
using prvw::sdxHorizontally;
using prvw::sdxVertically;
using dxdlg::Make;

// String resource numbers for dxPSLoadStr. Being members of one enum, they can stand together in
// the braced lists the constructor loops over, which need a single element type.
enum : unsigned {
  sdxModeNone = 64150,
  sdxModeOnEveryTopPage = 64151,
  sdxModeOnFirstPage = 64152,
  sdxAlignLeft = 64153,
  sdxAlignCenter = 64154,
  sdxAlignRight = 64155,
  sdxAlignTop = 64156,
  sdxAlignBottom = 64158,
  sdxFontButton = 64584,
  sdxTitleCaption = 64736,
  sdxModeLabel = 64737,
  sdxTextPage = 64738,
  sdxColorLabel = 64739,
  sdxAdjustOnScale = 64740,
  sdxAlignment = 64741,
  sdxTransparent = 64742,
  sdxCenter = 64743,
  sdxPropertiesPage = 64608,
  sdxBtnRestoreDefaults = 64778,
};

// The six alignment pictures: left, centre, right; top, centre, bottom.
void DrawAlignmentGlyph(TCanvas* C, Integer Index) {
  // The background has to be the same colour the constructor gives to AddMasked, or it would show
  // behind the lines.
  C->Brush()->SetColor(clFuchsia);
  C->FillRect({0, 0, 16, 16});
  C->Pen()->SetColor(clBlack);
  for (Integer L = 0; L < 4; ++L) {
    if (Index < 3) {
      // Long and short lines alternate, 12 and 8 wide, so the alignment can be seen. They start at
      // 2 and 2 for left, 2 and 4 for centre, 2 and 6 for right.
      const Integer W = L % 2 ? 8 : 12;
      const Integer X = Index == 0 ? 2 : Index == 1 ? (16 - W) / 2 : 14 - W;
      C->MoveTo(X, 3 + L * 3);
      C->LineTo(X + W, 3 + L * 3);
    } else {
      // The four lines lie 2 apart: from 2 to 8 for top, 5 to 11 for centre and 8 to 14 for
      // bottom.
      const Integer Y = Index == 3 ? 2 + L * 2 : Index == 4 ? 5 + L * 2 : 8 + L * 2;
      C->MoveTo(2, Y);
      C->LineTo(14, Y);
    }
  }
}
}  // namespace

TdxfmReportTitleProperties::TdxfmReportTitleProperties(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmReportTitleProperties");
  SetBorderStyle(bsSizeable);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Options.Include(psfoSizeGrip);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused control does; the Escape handling in KeyDown depends on
  // it.
  SetKeyPreview(true);
  SetClientWidth(400);
  SetClientHeight(440);
  GetConstraints()->SetMinWidth(400);
  GetConstraints()->SetMinHeight(470);

  lblMode = Make<TLabel>(this, this, "lblMode", 8, 12, 40, 13);
  cbxMode = Make<TComboBox>(this, this, "cbxMode", 60, 8, 332, 21);
  cbxMode->SetStyle(csDropDownList);
  cbxMode->SetAnchors(TAnchors{akLeft, akTop, akRight});
  cbxMode->OnChange = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);
  lblMode->SetFocusControl(cbxMode);
  pctlMain = Make<TPageControl>(this, this, "pctlMain", 8, 38, 384, 362);
  pctlMain->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  tshText = new TTabSheet(this);
  tshText->SetName("tshText");
  tshText->SetPageControl(pctlMain);
  tshProperties = new TTabSheet(this);
  tshProperties->SetName("tshProperties");
  tshProperties->SetPageControl(pctlMain);
  tshProperties->OnResize = TNotifyEvent(this, &TdxfmReportTitleProperties::tshPropertiesResize);
  memText = Make<TMemo>(this, tshText, "memText", 0, 0, 376, 334);
  memText->SetAlign(alClient);
  memText->OnChange = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);

  // The box is only as wide as its check mark; its caption is a separate label, whose click is
  // passed on by lblTransparentClick.
  chbxTransparent = Make<TCheckBox>(this, tshProperties, "chbxTransparent", 8, 10, 14, 17);
  chbxTransparent->OnClick = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);
  lblTransparent = Make<TLabel>(this, tshProperties, "lblTransparent", 26, 12, 70, 13);
  lblTransparent->OnClick = TNotifyEvent(this, &TdxfmReportTitleProperties::lblTransparentClick);
  bvlTransparent = Make<TBevel>(this, tshProperties, "bvlTransparent", 100, 18, 268, 2);
  bvlTransparent->SetShape(bsTopLine);
  bvlTransparent->SetAnchors(TAnchors{akLeft, akTop, akRight});
  lblColor = Make<TLabel>(this, tshProperties, "lblColor", 26, 40, 40, 13);
  bvlColorHolder = Make<TBevel>(this, tshProperties, "bvlColorHolder", 100, 36, 180, 21);
  bvlColorHolder->SetVisible(false);
  ccbxColor = Make<TdxPSColorCombo>(this, tshProperties, "ccbxColor", 100, 36, 180, 21);
  ccbxColor->SetColorTypes(TdxColorTypes{ctPure});
  ccbxColor->SetAutoColor(TColor(0xFFFFFF));
  ccbxColor->SetShowAutoColor(true);
  ccbxColor->OnChange = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);
  lblColor->SetFocusControl(ccbxColor);
  ccbxColor->SetTabOrder(chbxTransparent->GetTabOrder() + 1);

  imgFont = Make<TImage>(this, tshProperties, "imgFont", 8, 74, 16, 16);
  // If the bitmap cannot be loaded, the picture simply stays empty.
  if (TBitmap B; LoadPSBitmap(&B, "IDB_DXPSDLG_FONT")) {
    imgFont->GetPicture()->Assign(&B);
    imgFont->SetTransparent(true);
  }
  bvlFont = Make<TBevel>(this, tshProperties, "bvlFont", 30, 81, 338, 2);
  bvlFont->SetShape(bsTopLine);
  bvlFont->SetAnchors(TAnchors{akLeft, akTop, akRight});
  edFont = Make<TEdit>(this, tshProperties, "edFont", 26, 96, 250, 21);
  edFont->SetReadOnly(true);
  edFont->SetColor(clBtnFace);
  btnFont = Make<TButton>(this, tshProperties, "btnFont", 284, 95, 84, 23);
  btnFont->OnClick = TNotifyEvent(this, &TdxfmReportTitleProperties::btnFontClick);
  chbxAdjustOnScale = Make<TCheckBox>(this, tshProperties, "chbxAdjustOnScale", 26, 126, 200, 17);
  chbxAdjustOnScale->OnClick = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);

  lblAlignment = Make<TLabel>(this, tshProperties, "lblAlignment", 8, 160, 60, 13);
  bvlAlignment = Make<TBevel>(this, tshProperties, "bvlAlignment", 70, 167, 298, 2);
  bvlAlignment->SetShape(bsTopLine);
  bvlAlignment->SetAnchors(TAnchors{akLeft, akTop, akRight});
  lblTextAlignX = Make<TLabel>(this, tshProperties, "lblTextAlignX", 26, 184, 70, 13);
  cbxTextAlignX = Make<TComboBox>(this, tshProperties, "cbxTextAlignX", 26, 200, 150, 22);
  lblTextAlignY = Make<TLabel>(this, tshProperties, "lblTextAlignY", 200, 184, 70, 13);
  cbxTextAlignY = Make<TComboBox>(this, tshProperties, "cbxTextAlignY", 200, 200, 150, 22);
  // Both alignment lists share one draw handler, and the tag tells it which group of three
  // pictures to use; the horizontal list keeps tag 0.
  cbxTextAlignY->SetTag(1);
  for (TComboBox* C : {cbxTextAlignX, cbxTextAlignY}) {
    C->SetStyle(csOwnerDrawFixed);
    // Leaves one pixel above and below the 16 pixel picture, which is drawn one pixel down.
    C->SetItemHeight(18);
    C->OnDrawItem = TDrawItemEvent(this, &TdxfmReportTitleProperties::cbxTextAlignYDrawItem);
    C->OnChange = TNotifyEvent(this, &TdxfmReportTitleProperties::TitleChanged);
  }
  lblTextAlignX->SetFocusControl(cbxTextAlignX);
  lblTextAlignY->SetFocusControl(cbxTextAlignY);
  btnRestoreDefaults = Make<TButton>(this, tshProperties, "btnRestoreDefaults", 8, 300, 130, 23);
  btnRestoreDefaults->SetAnchors(TAnchors{akLeft, akBottom});
  btnRestoreDefaults->OnClick = TNotifyEvent(this, &TdxfmReportTitleProperties::btnRestoreDefaultsClick);

  btnOK = Make<TButton>(this, this, "btnOK", 160, 408, 75, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", 239, 408, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = Make<TButton>(this, this, "btnHelp", 318, 408, 75, 23);
  for (TButton* B : {btnOK, btnCancel, btnHelp}) B->SetAnchors(TAnchors{akRight, akBottom});
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, ReportTitleDialogHelpContext);

  // The title copy and the image list get no component owner, since the unique_ptr members govern
  // their lifetime.
  FTitle = std::make_unique<TdxReportTitle>(nullptr);
  FAlignments = std::make_unique<TImageList>(nullptr);
  FAlignments->SetWidth(16);
  FAlignments->SetHeight(16);
  // The order of adding fixes the picture numbers: 0 to 2 horizontal, 3 to 5 vertical, as the draw
  // handler computes them.
  for (Integer I = 0; I < 6; ++I) {
    TBitmap B;
    B.SetWidth(16);
    B.SetHeight(16);
    DrawAlignmentGlyph(B.Canvas(), I);
    FAlignments->AddMasked(&B, clFuchsia);
  }

  SetCaption(dxPSLoadStr(sdxTitleCaption));
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOKAccelerated));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnRestoreDefaults->SetCaption(dxPSLoadStr(sdxBtnRestoreDefaults));
  lblMode->SetCaption(dxPSLoadStr(sdxModeLabel));
  // The list index is cast to TdxReportTitleMode and back, so the entries must follow that enum's
  // order. The resource numbers run in another order, so do not sort by them.
  for (unsigned Id : {sdxModeNone, sdxModeOnFirstPage, sdxModeOnEveryTopPage}) cbxMode->GetItems()->Add(dxPSLoadStr(Id));
  tshText->SetCaption(dxPSLoadStr(sdxTextPage));
  tshProperties->SetCaption(dxPSLoadStr(sdxPropertiesPage));
  lblColor->SetCaption(dxPSLoadStr(sdxColorLabel));
  btnFont->SetCaption(dxPSLoadStr(64587));
  chbxAdjustOnScale->SetCaption(dxPSLoadStr(sdxAdjustOnScale));
  AnsiString Alignment = dxPSLoadStr(sdxAlignment);
  // This label is a heading without a focus control, so the accelerator mark is taken out of its
  // caption.
  lblAlignment->SetCaption(ReplaceAllSubStr(Alignment, "&", ""));
  lblTextAlignX->SetCaption(dxPSLoadStr(sdxHorizontally) + ":");
  // These entries and the vertical ones below are also matched to their enums by position alone.
  for (unsigned Id : {sdxAlignLeft, sdxCenter, sdxAlignRight}) cbxTextAlignX->GetItems()->Add(dxPSLoadStr(Id));
  lblTextAlignY->SetCaption(dxPSLoadStr(sdxVertically) + ":");
  for (unsigned Id : {sdxAlignTop, sdxCenter, sdxAlignBottom}) cbxTextAlignY->GetItems()->Add(dxPSLoadStr(Id));
  lblTransparent->SetCaption(dxPSLoadStr(sdxTransparent));
  lblTransparent->SetAutoSize(true);
  lblAlignment->SetAutoSize(true);
  // The lines are placed last, when the captions have given the auto-sized labels their width.
  dxdlg::PlaceBevelAfterLabel(bvlFont, imgFont);
  dxdlg::PlaceBevelAfterLabel(bvlAlignment, lblAlignment);
  dxdlg::PlaceBevelAfterLabel(bvlTransparent, lblTransparent);
}

TdxfmReportTitleProperties::~TdxfmReportTitleProperties() = default;

// Copies ATitle, so nothing done in the dialog touches the caller's object.
void TdxfmReportTitleProperties::Load(TdxReportTitle* ATitle) {
  FTitle->Assign(ATitle);
  LoadControls();
  // The saved page may not fit the pages there are: with two pages, 5 opens page 1 and -1 opens
  // page 0.
  const Integer Page = std::clamp<Integer>(FSavedPage, 0, pctlMain->PageCount() - 1);
  pctlMain->SetActivePageIndex(Page);
  FModified = false;
  ccbxColor->SetEnabled(!chbxTransparent->GetChecked());
}

// Shows FTitle in the controls, both at the start and after the defaults are restored. Settings
// changed only in the controls are overwritten, because StoreControls has not yet carried them
// into the copy.
void TdxfmReportTitleProperties::LoadControls() {
  FLoading = true;
  chbxAdjustOnScale->SetChecked(FTitle->GetAdjustOnReportScale());
  ccbxColor->SetColorValue(FTitle->GetColor());
  FontInfoToEdit(FTitle->GetFont(), edFont);
  cbxMode->SetItemIndex(Integer(FTitle->GetMode()));
  memText->SetText(FTitle->GetText());
  // The list has three entries, so a higher enum value is shown as the last one: 3 becomes index
  // 2.
  cbxTextAlignX->SetItemIndex(std::min<Integer>(Integer(FTitle->GetTextAlignX()), 2));
  cbxTextAlignY->SetItemIndex(std::min<Integer>(Integer(FTitle->GetTextAlignY()), 2));
  chbxTransparent->SetChecked(FTitle->GetTransparent());
  ccbxColor->SetEnabled(!FTitle->GetTransparent());
  FLoading = false;
}

// Writes the controls into the copy as one update. The font is absent because btnFontClick has
// already set it there. A list without a selection has index -1 and leaves the title's value as it
// was.
void TdxfmReportTitleProperties::StoreControls() {
  FTitle->BeginUpdate();
  FTitle->SetAdjustOnReportScale(chbxAdjustOnScale->GetChecked());
  FTitle->SetColor(ccbxColor->GetColorValue());
  if (cbxMode->GetItemIndex() >= 0) FTitle->SetMode(TdxReportTitleMode(cbxMode->GetItemIndex()));
  FTitle->SetText(memText->GetText());
  if (cbxTextAlignX->GetItemIndex() >= 0) FTitle->SetTextAlignX(TdxTextAlignX(cbxTextAlignX->GetItemIndex()));
  if (cbxTextAlignY->GetItemIndex() >= 0) FTitle->SetTextAlignY(TdxTextAlignY(cbxTextAlignY->GetItemIndex()));
  FTitle->SetTransparent(chbxTransparent->GetChecked());
  FTitle->EndUpdate();
}

// Shared by the controls whose values are read only on closing, so it just notes that something
// changed. The colour can be chosen only while the title is not transparent.
void TdxfmReportTitleProperties::TitleChanged(TObject*) {
  if (FLoading) return;
  ccbxColor->SetEnabled(!chbxTransparent->GetChecked());
  FModified = true;
}

void TdxfmReportTitleProperties::lblTransparentClick(TObject*) {
  if (chbxTransparent->CanFocus()) chbxTransparent->SetFocus();
  // FModified is not touched here: noting the change is left to TitleChanged, which is connected
  // to the box's OnClick.
  chbxTransparent->SetChecked(!chbxTransparent->GetChecked());
}

// The chosen font goes straight into the copy, as the edit only displays a description of it.
// Cancelling the font dialog leaves the copy and FModified alone.
void TdxfmReportTitleProperties::btnFontClick(TObject*) {
  TdxPSFontDialog* D = PSFontDialog();
  D->SetFont(FTitle->GetFont());
  if (!D->Execute()) return;
  FTitle->SetFont(D->GetFont());
  FontInfoToEdit(FTitle->GetFont(), edFont);
  FModified = true;
}

void TdxfmReportTitleProperties::btnRestoreDefaultsClick(TObject*) {
  FTitle->RestoreDefaultsLocked();
  LoadControls();
  // Set by hand, since TitleChanged ignores the control changes made by LoadControls.
  FModified = true;
}

void TdxfmReportTitleProperties::cbxTextAlignYDrawItem(TWinControl* Control, Integer Index, TRect Rect,
                                                       TOwnerDrawState State) {
  auto* Combo = dynamic_cast<TComboBox*>(Control);
  // An index of -1 means there is no item to draw.
  if (!Combo || Index < 0 || Index >= Combo->GetItems()->GetCount()) return;
  TCanvas* C = Combo->Canvas();
  C->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
  C->FillRect(Rect);
  // Three pictures per list: with tag 1, index 2 gives picture 5, the bottom alignment.
  FAlignments->Draw(C, Rect.Left + 1, Rect.Top + 1, Combo->GetTag() * 3 + Index);
  const AnsiString Text = Combo->GetItems()->GetStrings(Index);
  // A clear brush lets the text sit on the background just filled instead of painting its own.
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
  // The text starts 3 pixels past the picture's width and is centred in height: 13 pixels of text
  // in an 18 pixel row start 2 pixels down.
  C->TextOut(Rect.Left + FAlignments->GetWidth() + 3, Rect.Top + (Rect.Height() - C->TextHeight(Text)) / 2, Text);
}

// Shares the page width between the two alignment lists. With a width of 376 and the first list at
// 26, each gets 188 - 26 = 162 and the second starts at 162 + 26 + 12 = 200. That leaves 14 pixels
// on the right.
void TdxfmReportTitleProperties::tshPropertiesResize(TObject*) {
  const Integer W = tshProperties->ClientWidth() / 2 - cbxTextAlignX->GetLeft();
  cbxTextAlignX->SetWidth(W);
  const Integer Gap = cbxTextAlignX->GetLeft() - lblTextAlignX->GetLeft();
  lblTextAlignY->SetLeft(W + cbxTextAlignX->GetLeft() + 12);
  Integer Left = lblTextAlignY->GetLeft() + Gap;
  // Keeps a margin of at least 7 pixels on the right by moving the second list left.
  if (tshProperties->ClientWidth() - (Left + W) < 7) Left = tshProperties->ClientWidth() - 7 - W;
  cbxTextAlignY->SetBounds(Left, cbxTextAlignY->GetTop(), W, cbxTextAlignY->GetHeight());
}

// A plain Escape in the memo cancels the dialog here. The key is zeroed so nothing handles it
// again; with a modifier, or in another control, it takes the usual way through the base class.
void TdxfmReportTitleProperties::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty() && GetActiveControl() == memText) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  TCustomdxPSForm::KeyDown(Key, Shift);
}

void TdxfmReportTitleProperties::DoClose(TCloseAction& Action) {
  TCustomdxPSForm::DoClose(Action);
  // The controls are read while the form is closing, so the copy is complete when
  // ShowReportTitleDialog assigns it after ShowModal.
  if (GetModalResult() == mrOk) StoreControls();
}

// Adds the last active page to what the base form restores. A missing value, another data type or
// a registry error leaves FSavedPage unchanged; Load uses it later.
void TdxfmReportTitleProperties::LoadFromRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::LoadFromRegistry(AKey);
  try {
    TRegistry Reg;
    if (Reg.OpenKeyReadOnly(AKey) && Reg.ValueExists("ActivePage") && Reg.GetDataType("ActivePage") == rdInteger)
      FSavedPage = Reg.ReadInteger("ActivePage");
  } catch (...) {
  }
}

// The page is remembered separately from the title, so FModified plays no part. A registry error
// is swallowed, as losing the page number should not disturb the user.
void TdxfmReportTitleProperties::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::SaveToRegistry(AKey);
  try {
    TRegistry Reg;
    if (Reg.OpenKey(AKey, true)) Reg.WriteInteger("ActivePage", pctlMain->GetActivePageIndex());
  } catch (...) {
  }
}

// Returns true only if ATitle was really changed; a null title, Cancel or OK without a change
// gives false.
bool ShowReportTitleDialog(TdxReportTitle* ATitle) {
  if (!ATitle) return false;
  auto* Form = dxPSCreateForm<TdxfmReportTitleProperties>(nullptr);
  bool Result = false;
  try {
    Form->Load(ATitle);
    if (Form->ShowModal() == mrOk && Form->Modified()) {
      // The copy belongs to the form, so it must be assigned before the form is freed.
      ATitle->Assign(Form->TitleCopy());
      Result = true;
    }
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
