/*
 * Shows and runs the page setup of a print style. TdxPageSetupDialog fills a data record and
 * ShowPageSetupDialog creates the form, which needs Initialize before Execute. The form edits a
 * private copy of the style: many settings go to the copy's page from their handlers, while
 * margins stay in the spins until ApplyMargins. FLoading and FChecking mark values written by
 * code, so that handlers can tell them from the user's. CloseQuery commits the focused control and
 * validates; after OK a modified copy is assigned back to the caller's style.
 */
#include "preview/dialogs/dxPgsDlg.h"

#include <cmath>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "preview/control/dxPreVwMargins.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/dialogs/dxPSFixDlg.h"
#include "preview/dialogs/dxfmClrPalette.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "printing/styles/dxPSAutoText.h"
#include "printing/styles/dxPSHFFunctions.h"

// The fallback for a data record whose own help context is 0. When both are 0, PlaceHelpButton
// hides Help and closes up the button row.
Integer PageSetupDialogHelpContext = 0;

namespace {
using prvw::sdxBtnPrintEllipsis;
using prvw::sdxHorizontally;
using prvw::sdxLeftLabel;
using prvw::sdxNoFill;
using prvw::sdxVertically;
using dxdlg::Make;

enum : unsigned {
  sdxPageSetupTitle = 64370,
  sdxBtnPrintPreviewEllipsis = 64753,
  sdxBtnOptions = 64756,
  sdxStyleNameLabel = 64565,
  sdxPagePage = 64239,
  sdxPageMargins = 64326,
  sdxPageHeaderFooter = 64566,
  sdxPageScaling = 64567,
  sdxPaper = 64568,
  sdxPaperType = 64569,
  sdxPaperDimension = 64570,
  sdxPaperWidth = 64571,
  sdxPaperHeight = 64572,
  sdxPaperSource = 64573,
  sdxOrientation = 64197,
  sdxPortrait = 64574,
  sdxLandscape = 64575,
  sdxPrintOrder = 64576,
  sdxDownThenOver = 64577,
  sdxOverThenDown = 64578,
  sdxShading = 64579,
  sdxPrintUsingGrayShading = 64557,
  sdxTopLabel = 64328,
  sdxRightLabel = 64329,
  sdxBottomLabel = 64330,
  sdxHeaderLabel = 64331,
  sdxFooterLabel = 64332,
  sdxCenterOnPage = 64580,
  sdxHeader = 64583,
  sdxBtnHeaderFont = 64584,
  sdxBtnHeaderBackground = 64585,
  sdxFooter = 64586,
  sdxBtnFooterFont = 64587,
  sdxBtnFooterBackground = 64588,
  sdxVertAlignment = 64589,
  sdxPredefinedFunctions = 64590,
  sdxReverseOnEvenPages = 64558,
  sdxAdjustTo = 64560,
  sdxPercentOfNormalSize = 64561,
  sdxFitTo = 64562,
  sdxPagesWideBy = 64563,
  sdxTall = 64564,
  sdxPicture = 64559,
  sdxInvalidMarginsHint = 64603,
  sdxOutsideMarginsHint = 64346,
  sdxStyleNameExists = 64604,
  sdxOutsideMarginsMessage = 64605,
  sdxInvalidMarginsMessage = 64606,
};

// Every real margin tag and not msNone. Loops over this list can therefore use the result of
// MarginSpin without a null test, and TdxMarginValues never falls through to its default case.
const TdxMarginSpin MarginSpins[] = {msLeft, msTop, msRight, msBottom, msHeader, msFooter};

// The 60 by 13 size is only a start: with auto size on, the caption decides the width, which
// PlaceBevelAfterLabel later reads to start the line.
TLabel* MakeLabel(TComponent* AOwner, TWinControl* AParent, const char* AName, Integer L, Integer T) {
  auto* Lbl = Make<TLabel>(AOwner, AParent, AName, L, T, 60, 13);
  Lbl->SetAutoSize(true);
  return Lbl;
}

// A caption with a line after it (the captions place their lines).
TBevel* MakeLine(TComponent* AOwner, TWinControl* AParent, const char* AName, Integer L, Integer T, Integer W) {
  auto* B = Make<TBevel>(AOwner, AParent, AName, L, T, W, 2);
  B->SetShape(bsTopLine);
  return B;
}

// Used where a field should stay readable but not editable: it also leaves the Tab order and takes
// the button-face colour. Passing false undoes all three, so the call can be repeated with either
// value.
void SetReadOnlyLook(TCustomEdit* AEdit, bool AReadOnly) {
  AEdit->SetReadOnly(AReadOnly);
  AEdit->SetTabStop(!AReadOnly);
  AEdit->SetColor(AReadOnly ? clBtnFace : clWindow);
}

// A spin value (units) as thousandths of the unit.
Integer Thousandths(Extended V) { return Integer(std::lround(V * 1000)); }
}  // namespace

// The same set serves as the default for both the visible and the enabled buttons.
TdxPageSetupDlgButtons dxDefaultPageSetupDlgButtons() { return {psbStyleOptions, psbPreview, psbPrint}; }

// Walks the enum from its first to its last named option, so it relies on the values being
// consecutive. An option added outside these two ends would be missing from the defaults.
TdxPageSetupDlgOptions dxAllPageSetupDlgOptions() {
  TdxPageSetupDlgOptions R;
  for (Integer I = psoCenterOnPage; I <= psoHFVertAlignment; ++I) R.Include(TdxPageSetupDlgOption(I));
  return R;
}

// --- the form: construction ------------------------------------------------------------

TdxPSSpinEdit* TdxfmPageSetupDialog::MakeSpin(TWinControl* AParent, const char* AName, Integer L, Integer T,
                                              Integer W) {
  auto* S = Make<TdxPSSpinEdit>(this, AParent, AName, L, T, W, 21);
  // Bounds the spins enforce would hide a bad value instead of reporting it.
  S->SetCheckBounds(false);
  // Paper sizes and margins share this setup: real numbers with two decimals, a step of 0.1 and a
  // page step of 1.0, in inches or millimetres alike.
  S->SetValueType(svtFloat);
  S->SetDecimal(2);
  S->SetIncrement(0.1);
  S->SetPageIncrement(1.0);
  return S;
}

// Builds the controls at fixed pixel positions, wires their events and prepares the images. No
// style is known yet: Initialize sets visibility and enabled states, and LoadValues fills in the
// values.
TdxfmPageSetupDialog::TdxfmPageSetupDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxfmPageSetupDialog");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused control does, which KeyDown needs to catch Escape inside
  // a memo.
  SetKeyPreview(true);
  SetClientWidth(502);
  SetClientHeight(432);

  pnlStyleName = Make<TPanel>(this, this, "pnlStyleName", 0, 0, 502, 34);
  pnlStyleName->SetBevelOuter(bvNone);
  lblStyleName = MakeLabel(this, pnlStyleName, "lblStyleName", 8, 12);
  edStyleName = Make<TEdit>(this, pnlStyleName, "edStyleName", 80, 8, 414, 21);
  // LoadValues cuts the caption to the same 31 characters before it fills this box; change both
  // together.
  edStyleName->SetMaxLength(31);
  edStyleName->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::StyleNameChange);
  edStyleName->OnExit = TNotifyEvent(this, &TdxfmPageSetupDialog::StyleNameExit);
  lblStyleName->SetFocusControl(edStyleName);

  pctlMain = Make<TPageControl>(this, this, "pctlMain", 8, 40, 486, 352);
  // Sheets join the page control in the order they are made. That order fixes the page indexes: 0
  // is the page sheet, the one Initialize falls back to, and ActivePageIndex counts the same way.
  auto MakeSheet = [&](const char* AName) {
    auto* S = new TTabSheet(this);
    S->SetName(AName);
    S->SetPageControl(pctlMain);
    return S;
  };
  tshPage = MakeSheet("tshPage");
  tshMargins = MakeSheet("tshMargins");
  tshHeaderFooter = MakeSheet("tshHeaderFooter");
  tshScaling = MakeSheet("tshScaling");
  pctlMain->OnChanging = TTabChangingEvent(this, &TdxfmPageSetupDialog::PageChanging);
  pctlMain->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::PageChange);

  // --- Page ---
  gbxPaper = Make<TGroupBox>(this, tshPage, "gbxPaper", 6, 4, 264, 314);
  lblPaperType = MakeLabel(this, gbxPaper, "lblPaperType", 8, 18);
  bvlPaperType = MakeLine(this, gbxPaper, "bvlPaperType", 40, 25, 216);
  lbxPaperTypes = Make<TListBox>(this, gbxPaper, "lbxPaperTypes", 8, 36, 248, 110);
  lbxPaperTypes->SetStyle(lbOwnerDrawFixed);
  lbxPaperTypes->SetItemHeight(18);
  lbxPaperTypes->OnDrawItem = TDrawItemEvent(this, &TdxfmPageSetupDialog::PaperTypeDrawItem);
  lbxPaperTypes->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::PaperTypeClick);
  lblPaperType->SetFocusControl(lbxPaperTypes);
  lblPaperDimension = MakeLabel(this, gbxPaper, "lblPaperDimension", 8, 154);
  bvlPaperDimension = MakeLine(this, gbxPaper, "bvlPaperDimension", 60, 161, 196);
  lblPaperWidth = MakeLabel(this, gbxPaper, "lblPaperWidth", 16, 176);
  sePaperWidth = MakeSpin(gbxPaper, "sePaperWidth", 80, 172, 90);
  lblPaperWidth->SetFocusControl(sePaperWidth);
  lblPaperHeight = MakeLabel(this, gbxPaper, "lblPaperHeight", 16, 204);
  sePaperHeight = MakeSpin(gbxPaper, "sePaperHeight", 80, 200, 90);
  lblPaperHeight->SetFocusControl(sePaperHeight);
  // Width and height share their handlers, because PaperSizeExit reads both spins and stores them
  // as one size.
  for (TdxPSSpinEdit* S : {sePaperWidth, sePaperHeight}) {
    S->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::PaperSizeChange);
    S->OnExit = TNotifyEvent(this, &TdxfmPageSetupDialog::PaperSizeExit);
    S->OnButtonClick = TdxSpinButtonClickEvent(this, &TdxfmPageSetupDialog::PaperSizeButtonClick);
  }
  lblPaperSource = MakeLabel(this, gbxPaper, "lblPaperSource", 8, 236);
  bvlPaperSource = MakeLine(this, gbxPaper, "bvlPaperSource", 80, 243, 176);
  cbxPaperSource = Make<TComboBox>(this, gbxPaper, "cbxPaperSource", 8, 256, 248, 21);
  cbxPaperSource->SetStyle(csOwnerDrawFixed);
  cbxPaperSource->SetItemHeight(16);
  cbxPaperSource->OnDrawItem = TDrawItemEvent(this, &TdxfmPageSetupDialog::PaperSourceDrawItem);
  cbxPaperSource->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::PaperSourceChange);
  lblPaperSource->SetFocusControl(cbxPaperSource);

  gbxOrientation = Make<TGroupBox>(this, tshPage, "gbxOrientation", 278, 4, 196, 108);
  rbtnPortrait = Make<TRadioButton>(this, gbxOrientation, "rbtnPortrait", 10, 28, 100, 17);
  rbtnLandscape = Make<TRadioButton>(this, gbxOrientation, "rbtnLandscape", 10, 58, 100, 17);
  // Portrait keeps tag 0. OrientationClick reads the tag to tell the two buttons apart.
  rbtnLandscape->SetTag(1);
  for (TRadioButton* R : {rbtnPortrait, rbtnLandscape}) {
    R->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::OrientationClick);
    R->OnDblClick = TNotifyEvent(this, &TdxfmPageSetupDialog::OrientationDblClick);
  }
  prvOrientation = Make<TdxPreview>(this, gbxOrientation, "prvOrientation", 120, 16, 68, 84);

  gbxPrintOrder = Make<TGroupBox>(this, tshPage, "gbxPrintOrder", 278, 118, 196, 120);
  rbtnDownThenOver = Make<TRadioButton>(this, gbxPrintOrder, "rbtnDownThenOver", 10, 22, 180, 17);
  // Here the first button carries tag 1, and PrintOrderClick maps 1 to down-then-over. The tag
  // does not follow the position in the group.
  rbtnDownThenOver->SetTag(1);
  rbtnOverThenDown = Make<TRadioButton>(this, gbxPrintOrder, "rbtnOverThenDown", 10, 44, 180, 17);
  for (TRadioButton* R : {rbtnDownThenOver, rbtnOverThenDown})
    R->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::PrintOrderClick);
  pbxPrintOrder = Make<TPaintBox>(this, gbxPrintOrder, "pbxPrintOrder", 60, 68, 76, 46);
  pbxPrintOrder->OnPaint = TNotifyEvent(this, &TdxfmPageSetupDialog::PrintOrderPaint);
  pbxPrintOrder->OnDblClick = TNotifyEvent(this, &TdxfmPageSetupDialog::PrintOrderDblClick);

  gbxShading = Make<TGroupBox>(this, tshPage, "gbxShading", 278, 244, 196, 50);
  chbxShading = Make<TCheckBox>(this, gbxShading, "chbxShading", 10, 22, 180, 17);
  chbxShading->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::ShadingClick);

  // --- Margins ---
  pnlMargins = Make<TPanel>(this, tshMargins, "pnlMargins", 6, 4, 220, 146);
  pnlMargins->SetBevelOuter(bvNone);
  // Makes one label and spin pair and hands both back through the reference parameters. Leaving
  // the spin or using its buttons runs the margin check; a change while typing only marks the
  // margins as changed, so a half-typed number raises no warning.
  auto MarginRow = [&](TWinControl* AParent, TLabel*& ALabel, TdxPSSpinEdit*& ASpin, const char* ALabelName,
                       const char* ASpinName, Integer ATop, TdxMarginSpin ATag) {
    ALabel = MakeLabel(this, AParent, ALabelName, 4, ATop + 4);
    ASpin = MakeSpin(AParent, ASpinName, 90, ATop, 110);
    ASpin->SetTag(ATag);
    ASpin->OnExit = TNotifyEvent(this, &TdxfmPageSetupDialog::MarginExit);
    ASpin->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::MarginsChanging);
    ASpin->OnButtonClick = TdxSpinButtonClickEvent(this, &TdxfmPageSetupDialog::SpinButtonCheck);
    ALabel->SetFocusControl(ASpin);
  };
  MarginRow(pnlMargins, lblTop, seTop, "lblTop", "seTop", 4, msTop);
  MarginRow(pnlMargins, lblBottom, seBottom, "lblBottom", "seBottom", 32, msBottom);
  MarginRow(pnlMargins, lblLeft, seLeft, "lblLeft", "seLeft", 60, msLeft);
  MarginRow(pnlMargins, lblRight, seRight, "lblRight", "seRight", 88, msRight);
  pnlHFMargins = Make<TPanel>(this, tshMargins, "pnlHFMargins", 6, 150, 220, 60);
  pnlHFMargins->SetBevelOuter(bvNone);
  MarginRow(pnlHFMargins, lblHeader, seHeader, "lblHeader", "seHeader", 4, msHeader);
  MarginRow(pnlHFMargins, lblFooter, seFooter, "lblFooter", "seFooter", 32, msFooter);
  btnFix = Make<TButton>(this, tshMargins, "btnFix", 10, 214, 96, 23);
  btnFix->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::FixClick);
  btnRestoreOriginal = Make<TButton>(this, tshMargins, "btnRestoreOriginal", 112, 214, 114, 23);
  btnRestoreOriginal->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::RestoreOriginalClick);
  pnlCenterOnPage = Make<TPanel>(this, tshMargins, "pnlCenterOnPage", 6, 246, 220, 70);
  pnlCenterOnPage->SetBevelOuter(bvNone);
  lblCenterOnPage = MakeLabel(this, pnlCenterOnPage, "lblCenterOnPage", 4, 2);
  bvlCenterOnPage = MakeLine(this, pnlCenterOnPage, "bvlCenterOnPage", 90, 9, 126);
  chbxCenterHorz = Make<TCheckBox>(this, pnlCenterOnPage, "chbxCenterHorz", 12, 22, 200, 17);
  chbxCenterVert = Make<TCheckBox>(this, pnlCenterOnPage, "chbxCenterVert", 12, 44, 200, 17);
  chbxCenterVert->SetTag(1);
  for (TCheckBox* C : {chbxCenterHorz, chbxCenterVert})
    C->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::CenterClick);
  lblPreview = MakeLabel(this, tshMargins, "lblPreview", 240, 4);
  prvMargins = Make<TdxPreview>(this, tshMargins, "prvMargins", 240, 22, 230, 240);
  bvlMarginsWarningHolder = Make<TBevel>(this, tshMargins, "bvlMarginsWarningHolder", 240, 270, 230, 44);
  bvlMarginsWarningHolder->SetVisible(false);
  wpMargins = Make<TdxPSWarningPane>(this, tshMargins, "wpMargins", 240, 270, 230, 44);

  // --- Header\Footer ---
  auto HFSection = [&](Integer ATop, TLabel*& ALabel, TBevel*& ABevel, TButton*& AFont, TEdit*& AInfo,
                       TBitBtn*& ABackground, TPanel*& AMemos, Integer AFirstMemo, const char* APrefix) {
    const AnsiString P = APrefix;
    ALabel = MakeLabel(this, tshHeaderFooter, ("lblHF" + P).c_str(), 8, ATop);
    ABevel = MakeLine(this, tshHeaderFooter, ("bvlHF" + P).c_str(), 60, ATop + 7, 410);
    AFont = Make<TButton>(this, tshHeaderFooter, ("btn" + P + "Font").c_str(), 8, ATop + 18, 80, 23);
    // The first memo is 0 for the header and 3 for the footer, so the tag becomes 0 or 1.
    // FontClick, BackgroundClick and DrawBackgroundGlyph choose their section by it.
    AFont->SetTag(AFirstMemo / 3);
    AFont->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::FontClick);
    AInfo = Make<TEdit>(this, tshHeaderFooter, ("ed" + P + "FontInfo").c_str(), 94, ATop + 19, 184, 21);
    SetReadOnlyLook(AInfo, true);
    // Wide enough for the caption beside the 95-pixel glyph.
    ABackground = Make<TBitBtn>(this, tshHeaderFooter, ("btn" + P + "Background").c_str(), 286, ATop + 14, 184, 32);
    ABackground->SetLayout(blGlyphRight);
    ABackground->SetTag(AFirstMemo / 3);
    ABackground->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::BackgroundClick);
    AMemos = Make<TPanel>(this, tshHeaderFooter, ("pnl" + P + "Memos").c_str(), 8, ATop + 48, 462, 60);
    AMemos->SetBevelOuter(bvNone);
    static const char* const Parts[] = {"Left", "Center", "Right"};
    for (Integer I = 0; I < 3; ++I) {
      auto* M = Make<TMemo>(this, AMemos, ("mem" + P + Parts[I]).c_str(), I * 154, 0, 150, 60);
      // Tags run from 0 to 5 and equal the index in memHF. Tag / 3 gives the section and tag % 3
      // the part: the footer's right memo is 3 + 2 = 5, and 5 % 3 = 2 means right.
      M->SetTag(AFirstMemo + I);
      M->OnEnter = TNotifyEvent(this, &TdxfmPageSetupDialog::MemoEnter);
      M->OnExit = TNotifyEvent(this, &TdxfmPageSetupDialog::MemoExit);
      M->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::MemoChange);
      memHF[AFirstMemo + I] = M;
    }
  };
  HFSection(4, lblHFHeader, bvlHFHeader, btnHeaderFont, edHeaderFontInfo, btnHeaderBackground, pnlHeaderMemos, 0,
            "Header");
  HFSection(118, lblHFFooter, bvlHFFooter, btnFooterFont, edFooterFontInfo, btnFooterBackground, pnlFooterMemos, 3,
            "Footer");
  gbxVertAlignment = Make<TGroupBox>(this, tshHeaderFooter, "gbxVertAlignment", 8, 232, 130, 54);
  tbrVertAlign = Make<TToolBar>(this, gbxVertAlignment, "tbrVertAlign", 8, 20, 80, 24);
  tbrVertAlign->SetFlat(true);
  // Three lines of text at the top, the centre and the bottom of a box.
  FAlignImages = std::make_unique<TImageList>(nullptr);
  for (Integer I = 0; I < 3; ++I) {
    TBitmap B;
    B.SetWidth(16);
    B.SetHeight(16);
    TCanvas* C = B.Canvas();
    // Fuchsia is the mask colour: AddMasked below turns it transparent, so only the grey box and
    // the black lines show.
    C->Brush()->SetColor(clFuchsia);
    C->FillRect({0, 0, 16, 16});
    C->Pen()->SetColor(clGray);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(1, 1, 15, 15);
    C->Pen()->SetColor(clBlack);
    // The lines are 2 pixels apart, so the bottom image has them at 9, 11 and 13, just inside the
    // box that ends at 14.
    const Integer Top = I == 0 ? 3 : I == 1 ? 6 : 9;
    for (Integer L = 0; L < 3; ++L) {
      C->MoveTo(4, Top + L * 2);
      C->LineTo(12, Top + L * 2);
    }
    FAlignImages->AddMasked(&B, clFuchsia);
  }
  tbrVertAlign->SetImages(FAlignImages.get());
  // The buttons are made from 2 down to 0, but each is stored under its own index. That index is
  // also its tag and image number, so code that uses tbtnAlign need not care about the order of
  // creation.
  for (Integer I = 2; I >= 0; --I) {
    auto* B = new TToolButton(tbrVertAlign);
    B->SetName(("tbtnAlign" + IntToStr(I)).c_str());
    B->SetParent(tbrVertAlign);
    B->SetStyle(tbsCheck);
    // AlignClick casts this tag straight to TdxTextAlignY, so the numbers must stay in step with
    // that enum.
    B->SetTag(I);
    B->SetImageIndex(I);
    B->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::AlignClick);
    tbtnAlign[I] = B;
  }
  gbxFunctions = Make<TGroupBox>(this, tshHeaderFooter, "gbxFunctions", 144, 232, 326, 54);
  tbrFunctions = Make<TToolBar>(this, gbxFunctions, "tbrFunctions", 8, 20, 300, 24);
  tbrFunctions->SetFlat(true);
  chbxReverse = Make<TCheckBox>(this, tshHeaderFooter, "chbxReverse", 8, 296, 240, 17);
  chbxReverse->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::ReverseClick);

  // --- Scaling ---
  rbtnAdjustTo = Make<TRadioButton>(this, tshScaling, "rbtnAdjustTo", 12, 18, 90, 17);
  seScaleFactor = Make<TdxPSSpinEdit>(this, tshScaling, "seScaleFactor", 108, 16, 64, 21);
  seScaleFactor->SetMinValue(10);
  seScaleFactor->SetMaxValue(500);
  lblPercent = MakeLabel(this, tshScaling, "lblPercent", 180, 20);
  rbtnFitTo = Make<TRadioButton>(this, tshScaling, "rbtnFitTo", 12, 52, 90, 17);
  rbtnFitTo->SetTag(1);
  seFitWide = Make<TdxPSSpinEdit>(this, tshScaling, "seFitWide", 108, 50, 52, 21);
  lblWide = MakeLabel(this, tshScaling, "lblWide", 166, 54);
  seFitTall = Make<TdxPSSpinEdit>(this, tshScaling, "seFitTall", 262, 50, 52, 21);
  lblTall = MakeLabel(this, tshScaling, "lblTall", 320, 54);
  // Both page counts are limited to 1 through 100, so fitting to zero pages cannot be set with the
  // spin buttons.
  for (TdxPSSpinEdit* S : {seFitWide, seFitTall}) {
    S->SetMinValue(1);
    S->SetMaxValue(100);
  }
  for (TRadioButton* R : {rbtnAdjustTo, rbtnFitTo})
    R->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::ScaleModeClick);
  for (TdxPSSpinEdit* S : {seScaleFactor, seFitWide, seFitTall}) {
    S->OnChange = TNotifyEvent(this, &TdxfmPageSetupDialog::ScaleSpinChange);
    S->OnExit = TNotifyEvent(this, &TdxfmPageSetupDialog::ScaleSpinExit);
  }

  // --- buttons ---
  btnOptions = Make<TButton>(this, this, "btnOptions", 8, 400, 80, 23);
  btnPreview = Make<TButton>(this, this, "btnPreview", 92, 400, 100, 23);
  btnPreview->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::PreviewClick);
  btnPrint = Make<TButton>(this, this, "btnPrint", 196, 400, 70, 23);
  btnPrint->OnClick = TNotifyEvent(this, &TdxfmPageSetupDialog::PrintClick);
  btnOK = Make<TButton>(this, this, "btnOK", 270, 400, 72, 23);
  btnOK->SetDefault(true);
  // A modal result ends ShowModal, but the close passes through CloseQuery first, which can refuse
  // it and keep the form open.
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", 346, 400, 72, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = Make<TButton>(this, this, "btnHelp", 422, 400, 72, 23);

  // The previews: one page each, drawn by the dialog.
  for (TdxPreview* P : {prvOrientation, prvMargins}) {
    P->SetZoomMode(pzmPages);
    // Each preview shows a single page without scroll bars or zoom options, so it acts as a
    // picture of the page and not as a document view.
    P->SetPageXYCount(1, 1);
    P->SetScrollBars(ssNone);
    P->SetOptionsZoom({});
    P->SetMinHeaderSize(0);
    P->SetMinFooterSize(0);
    P->SetPageCount(1);
  }
  prvOrientation->SetLookAndFeel(plfFlat);
  prvOrientation->SetBorderStyle(bsNone);
  prvOrientation->SetOptionsView({povDefaultDrawPageBackground});
  // This preview only illustrates the orientation: with no behaviour options and no hints, it
  // offers nothing to drag.
  prvOrientation->SetOptionsBehavior({});
  prvOrientation->SetOptionsHint({});
  prvOrientation->SetParentColor(true);
  prvMargins->SetOptionsView({povMargins, povDefaultDrawPageBackground});
  prvMargins->SetOptionsHint({});
  prvMargins->OnDrawPageContent = TdxDrawPageContentEvent(this, &TdxfmPageSetupDialog::PreviewDrawContent);
  // The link runs both ways: MarginsToPreview sends the spin values to this preview, and a
  // finished drag comes back through MarginAfterDrag.
  prvMargins->OnAfterDragMargin = TdxPreviewMarginEvent(this, &TdxfmPageSetupDialog::MarginAfterDrag);

  FTemplates = std::make_unique<TStringList>();
  // FunctionClick uses a tool button's tag as an index into this list, so its order must not
  // change once the tool bar is built.
  GetHFFunctionTemplates(FTemplates.get());
  FFunctionImages = std::make_unique<TImageList>(nullptr);
  FPaperImages = std::make_unique<TImageList>(nullptr);
  // The order fixes the image numbers that the draw handlers pass: 0 paper, 1 envelope, 2 bin, 3
  // automatic bin.
  for (const char* Name : {"IDB_DXPSDLG_PAPER", "IDB_DXPSDLG_ENVELOPE", "IDB_DXPSDLG_BIN", "IDB_DXPSDLG_AUTOBIN"}) {
    TBitmap B;
    if (!LoadPSBitmap(&B, Name)) {
      // A bitmap that does not load is replaced by a fully transparent one. Skipping it would
      // shift the numbers of the images after it.
      B.SetWidth(16);
      B.SetHeight(16);
      B.Canvas()->Brush()->SetColor(clFuchsia);
      B.Canvas()->FillRect({0, 0, 16, 16});
    }
    FPaperImages->AddMasked(&B, clFuchsia);
  }
  FArrowGlyph.reset(CreateGlyphBitmapByIndex(1, 16, 16, 12));
  // One glyph bitmap for the header button and one for the footer button; DrawBackgroundGlyph
  // redraws them in place.
  for (auto& G : FBackgroundGlyphs) G = std::make_unique<TBitmap>();
  // This comes last because it sets captions on every control made above and places the lines by
  // the labels' widths.
  ApplyCaptions();
}

// The image lists are unique_ptr members, which C++ destroys before the base class part runs its
// own destructor, so both links are cut here.
TdxfmPageSetupDialog::~TdxfmPageSetupDialog() {
  // The tool bars go with the form, after the image lists they show.
  tbrVertAlign->SetImages(nullptr);
  tbrFunctions->SetImages(nullptr);
}

void TdxfmPageSetupDialog::ApplyCaptions() {
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  btnPrint->SetCaption(dxPSLoadStr(sdxBtnPrintEllipsis));
  btnPreview->SetCaption(dxPSLoadStr(sdxBtnPrintPreviewEllipsis));
  btnOptions->SetCaption(dxPSLoadStr(sdxBtnOptions));
  lblStyleName->SetCaption(dxPSLoadStr(sdxStyleNameLabel));
  tshPage->SetCaption(dxPSLoadStr(sdxPagePage));
  tshMargins->SetCaption(dxPSLoadStr(sdxPageMargins));
  tshHeaderFooter->SetCaption(dxPSLoadStr(sdxPageHeaderFooter));
  tshScaling->SetCaption(dxPSLoadStr(sdxPageScaling));
  gbxPaper->SetCaption(dxPSLoadStr(sdxPaper));
  lblPaperType->SetCaption(dxPSLoadStr(sdxPaperType));
  lblPaperDimension->SetCaption(dxPSLoadStr(sdxPaperDimension));
  lblPaperWidth->SetCaption(dxPSLoadStr(sdxPaperWidth));
  lblPaperHeight->SetCaption(dxPSLoadStr(sdxPaperHeight));
  lblPaperSource->SetCaption(dxPSLoadStr(sdxPaperSource));
  gbxOrientation->SetCaption(dxPSLoadStr(sdxOrientation));
  rbtnPortrait->SetCaption(dxPSLoadStr(sdxPortrait));
  rbtnLandscape->SetCaption(dxPSLoadStr(sdxLandscape));
  gbxPrintOrder->SetCaption(dxPSLoadStr(sdxPrintOrder));
  rbtnDownThenOver->SetCaption(dxPSLoadStr(sdxDownThenOver));
  rbtnOverThenDown->SetCaption(dxPSLoadStr(sdxOverThenDown));
  gbxShading->SetCaption(dxPSLoadStr(sdxShading));
  chbxShading->SetCaption(dxPSLoadStr(sdxPrintUsingGrayShading));
  lblTop->SetCaption(dxPSLoadStr(sdxTopLabel));
  lblLeft->SetCaption(dxPSLoadStr(sdxLeftLabel));
  lblRight->SetCaption(dxPSLoadStr(sdxRightLabel));
  lblBottom->SetCaption(dxPSLoadStr(sdxBottomLabel));
  lblHeader->SetCaption(dxPSLoadStr(sdxHeaderLabel));
  lblFooter->SetCaption(dxPSLoadStr(sdxFooterLabel));
  btnFix->SetCaption(dxPSLoadStr(sdxBtnFix));
  btnRestoreOriginal->SetCaption(dxPSLoadStr(sdxBtnRestoreOriginal));
  lblCenterOnPage->SetCaption(dxPSLoadStr(sdxCenterOnPage));
  chbxCenterHorz->SetCaption(dxPSLoadStr(sdxHorizontally));
  chbxCenterVert->SetCaption(dxPSLoadStr(sdxVertically));
  lblPreview->SetCaption(RemoveAccelChars(dxPSLoadStr(sdxPreviewAccelerated)));
  lblHFHeader->SetCaption(dxPSLoadStr(sdxHeader));
  btnHeaderFont->SetCaption(dxPSLoadStr(sdxBtnHeaderFont));
  btnHeaderBackground->SetCaption(dxPSLoadStr(sdxBtnHeaderBackground));
  lblHFFooter->SetCaption(dxPSLoadStr(sdxFooter));
  btnFooterFont->SetCaption(dxPSLoadStr(sdxBtnFooterFont));
  btnFooterBackground->SetCaption(dxPSLoadStr(sdxBtnFooterBackground));
  gbxVertAlignment->SetCaption(dxPSLoadStr(sdxVertAlignment));
  gbxFunctions->SetCaption(dxPSLoadStr(sdxPredefinedFunctions));
  chbxReverse->SetCaption(dxPSLoadStr(sdxReverseOnEvenPages));
  rbtnAdjustTo->SetCaption(dxPSLoadStr(sdxAdjustTo));
  rbtnFitTo->SetCaption(dxPSLoadStr(sdxFitTo));
  lblPercent->SetCaption(dxPSLoadStr(sdxPercentOfNormalSize));
  lblWide->SetCaption(dxPSLoadStr(sdxPagesWideBy));
  lblTall->SetCaption(dxPSLoadStr(sdxTall));
  // The lines are placed only after the captions are set, since an auto-sized label has its final
  // width only then.
  dxdlg::PlaceBevelAfterLabel(bvlPaperType, lblPaperType);
  dxdlg::PlaceBevelAfterLabel(bvlPaperDimension, lblPaperDimension);
  dxdlg::PlaceBevelAfterLabel(bvlPaperSource, lblPaperSource);
  dxdlg::PlaceBevelAfterLabel(bvlCenterOnPage, lblCenterOnPage);
  dxdlg::PlaceBevelAfterLabel(bvlHFHeader, lblHFHeader);
  dxdlg::PlaceBevelAfterLabel(bvlHFFooter, lblHFFooter);
}

// --- initializing ------------------------------------------------------------------------

void TdxfmPageSetupDialog::Initialize(TdxPageSetupDlgData& AData) {
  FLoading = true;
  FData = AData;
  FStyle = AData.PrintStyle;
  if (!FStyle) {
    FLoading = false;
    return;
  }
  FManager = FStyle->GetStyleManager();
  // The copy is created through the style's own class, so a descendant is copied as what it is. It
  // has no owner; the smart pointer frees it. The caller's style stays untouched until
  // ShowPageSetupDialog assigns the copy back.
  FStyleCopy.reset(static_cast<TBasedxPrintStyle*>(FStyle->ClassType()->Create(nullptr)));
  FStyleCopy->Assign(FStyle);
  SetCaption(AData.Title);
  // The record's own context wins; the global one is used only when the record holds 0.
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp,
                         AData.HelpContext != 0 ? AData.HelpContext : PageSetupDialogHelpContext);
  OnShow = AData.OnShow;

  // Buttons.
  btnOptions->SetVisible(AData.ButtonsVisible.Contains(psbStyleOptions));
  btnOptions->SetEnabled(AData.ButtonsEnabled.Contains(psbStyleOptions));
  btnPreview->SetVisible(AData.ButtonsVisible.Contains(psbPreview));
  btnPrint->SetVisible(AData.ButtonsVisible.Contains(psbPrint));
  // Without Print, Preview takes over its right edge: 196 + 70 - 100 puts the 100-pixel button at
  // 166, so no gap is left before OK.
  if (!btnPrint->GetVisible() && btnPreview->GetVisible()) btnPreview->SetLeft(btnPrint->GetLeft() + btnPrint->GetWidth() - btnPreview->GetWidth());

  // Visibility.
  const TdxPageSetupDlgOptions V = AData.OptionsVisible, E = AData.OptionsEnabled;
  if (!V.Contains(psoStyleCaption)) {
    pnlStyleName->SetVisible(false);
    // Without the name panel everything below it moves up by the panel's height of 34, and the
    // client height drops from 432 to 398.
    const Integer Shift = pnlStyleName->GetHeight();
    for (TControl* C : std::initializer_list<TControl*>{pctlMain, btnOptions, btnPreview, btnPrint, btnOK, btnCancel, btnHelp})
      C->SetTop(C->GetTop() - Shift);
    SetClientHeight(ClientHeight() - Shift);
  }
  // The controls each option shows, and those of them it enables.
  struct TByOption {
    TdxPageSetupDlgOption Option;
    std::vector<TControl*> Shown, Enabled;
  };
  // An empty second list means that the option does not disable those controls here. The margins
  // get their state from UpdateMarginsEnabled, and the memos get the read-only look further down.
  const TByOption ByOption[] = {
      {psoPageOrder, {gbxPrintOrder}, {gbxPrintOrder}},
      {psoShading, {gbxShading}, {gbxShading}},
      {psoMargins, {pnlMargins, btnFix, btnRestoreOriginal}, {}},
      {psoCenterOnPage, {pnlCenterOnPage}, {pnlCenterOnPage}},
      {psoHFFont, {btnHeaderFont, btnFooterFont, edHeaderFontInfo, edFooterFontInfo}, {btnHeaderFont, btnFooterFont}},
      {psoHFBackground, {btnHeaderBackground, btnFooterBackground}, {btnHeaderBackground, btnFooterBackground}},
      {psoHFText, {pnlHeaderMemos, pnlFooterMemos}, {}},
      {psoHFFunctions, {gbxFunctions}, {gbxFunctions}},
      {psoHFVertAlignment, {gbxVertAlignment}, {gbxVertAlignment}},
      {psoHFReverse, {chbxReverse}, {chbxReverse}},
  };
  for (const TByOption& B : ByOption) {
    for (TControl* C : B.Shown) C->SetVisible(V.Contains(B.Option));
    for (TControl* C : B.Enabled) C->SetEnabled(E.Contains(B.Option));
  }
  // Header and footer margins need both options. This must be set before UpdateMarginsEnabled,
  // which reads the panel's visibility to show or hide the matching lines in the preview.
  pnlHFMargins->SetVisible(V.Contains(psoMargins) && V.Contains(psoHFMargins));
  tshMargins->SetTabVisible(V.Contains(psoMargins) || V.Contains(psoCenterOnPage));
  if (!V.Contains(psoHFFont)) {
    // With the font buttons hidden, the background buttons move into their place at the left.
    btnHeaderBackground->SetLeft(btnHeaderFont->GetLeft());
    btnFooterBackground->SetLeft(btnFooterFont->GetLeft());
  }
  // One section leaves only memos 0 and 3, the left parts of header and footer. The centre and
  // right memos are hidden but still exist, and LoadMemos still fills them.
  if (AData.HFMode == hfmOneSection)
    for (Integer I : {1, 2, 4, 5}) memHF[I]->SetVisible(false);
  tshHeaderFooter->SetTabVisible(V.Contains(psoHFFont) || V.Contains(psoHFBackground) || V.Contains(psoHFText) ||
                                 V.Contains(psoHFFunctions));
  tshScaling->SetTabVisible(FStyleCopy->GetAllowChangeScale());

  // Enabled states.
  const bool BuiltIn = FStyle->GetBuiltIn();
  SetReadOnlyLook(edStyleName, BuiltIn);
  lbxPaperTypes->SetEnabled(FStyleCopy->GetAllowChangePaper());
  if (!lbxPaperTypes->GetEnabled()) lbxPaperTypes->SetColor(clBtnFace);
  rbtnPortrait->SetEnabled(FStyleCopy->GetAllowChangeOrientation());
  rbtnLandscape->SetEnabled(FStyleCopy->GetAllowChangeOrientation());
  // Both the style and the caller must allow the text to change. The memos become read-only and
  // are not disabled.
  const bool TextEnabled = FStyleCopy->GetAllowChangeHFText() && E.Contains(psoHFText);
  for (TMemo* M : memHF) SetReadOnlyLook(M, !TextEnabled);
  UpdateMarginsEnabled();

  // The function tool bar.
  if (gbxFunctions->GetVisible())
    BuildHFFunctionToolBar(tbrFunctions, FFunctionImages.get(), true,
                           TNotifyEvent(this, &TdxfmPageSetupDialog::AutoTextEntryClick),
                           TNotifyEvent(this, &TdxfmPageSetupDialog::FunctionClick),
                           FManager ? FManager->GetAutoHFTextEntries() : nullptr, FTemplates.get(),
                           FManager != nullptr && V.Contains(psoHFAutoText));

  // Units.
  const AnsiString Legend = Inches() ? AnsiString("\"") : dxPSLoadStr(64235);
  for (TdxPSSpinEdit* S : {sePaperWidth, sePaperHeight, seTop, seBottom, seLeft, seRight, seHeader, seFooter})
    S->SetLegendText(Legend);
  for (TdxPreview* P : {prvOrientation, prvMargins})
    P->SetMeasurementUnits(Inches() ? pmuInches : pmuMillimeters);
  // The size spins can be edited only when the style allows custom papers. Otherwise they just
  // display the size of the paper chosen in the list.
  const bool Custom = FStyleCopy->GetAllowCustomPaperSizes();
  SetReadOnlyLook(sePaperWidth, !Custom);
  SetReadOnlyLook(sePaperHeight, !Custom);

  // Active page.
  Integer Index = std::clamp<Integer>(AData.ActivePageIndex, 0, pctlMain->PageCount() - 1);
  if (!pctlMain->Pages(Index)->GetTabVisible()) Index = 0;
  pctlMain->SetActivePageIndex(Index);

  // A style that is being cloned counts as modified from the start, so OK assigns the copy even
  // when the user changed nothing.
  FModified = FStyle->IsBeingCloned();
  FLoading = false;
}

// Returns the page of the working copy, never the caller's. It is null when Initialize got no
// style; Execute stops in that case, so the loading code can use the result directly.
TdxPrinterPage* TdxfmPageSetupDialog::Page() const { return FStyleCopy ? FStyleCopy->GetPrinterPage() : nullptr; }

bool TdxfmPageSetupDialog::Inches() const { return Page() && Page()->GetRealMeasurementUnits() == muInches; }

// Converts a value in real units to the preview's tenths of a millimetre. One inch becomes 1000
// and then 1000 * 254 / 1000 = 254; 25.4 mm becomes 25400 / 100 = 254 as well.
Integer TdxfmPageSetupDialog::ToPreview(double AValue) const {
  const Integer V = Integer(std::lround(AValue * 1000));
  return Inches() ? MulDiv(V, 254, 1000) : V / 100;
}

// Margins can be edited only if the style and the caller both allow it, and header and footer need
// their own option on top. The spins, the drag option and the preview's margin lines are set
// together, so a margin locked in the spins cannot be dragged instead.
void TdxfmPageSetupDialog::UpdateMarginsEnabled() {
  const bool Enabled = FStyleCopy && FStyleCopy->GetAllowChangeMargins() && FData.OptionsEnabled.Contains(psoMargins);
  const bool HFEnabled = Enabled && FData.OptionsEnabled.Contains(psoHFMargins);
  pnlMargins->SetEnabled(Enabled);
  pnlHFMargins->SetEnabled(HFEnabled);
  for (TdxPSSpinEdit* S : {seTop, seBottom, seLeft, seRight}) SetReadOnlyLook(S, !Enabled);
  for (TdxPSSpinEdit* S : {seHeader, seFooter}) SetReadOnlyLook(S, !HFEnabled);
  TdxPreviewOptionsBehavior B = prvMargins->GetOptionsBehavior();
  if (Enabled) B.Include(pobAllowDragMargins); else B.Exclude(pobAllowDragMargins);
  prvMargins->SetOptionsBehavior(B);
  TdxPreviewPageMargins* M = prvMargins->GetMargins();
  M->Header()->SetEnabled(HFEnabled);
  M->Footer()->SetEnabled(HFEnabled);
  TdxPreviewOptionsView View = prvMargins->GetOptionsView();
  if (FData.OptionsVisible.Contains(psoMargins)) View.Include(povMargins); else View.Exclude(povMargins);
  prvMargins->SetOptionsView(View);
  M->Header()->SetVisible(pnlHFMargins->GetVisible());
  M->Footer()->SetVisible(pnlHFMargins->GetVisible());
}

// Values are loaded on each run, after Initialize has set the states. Only OK counts as success,
// and CloseQuery has passed the values by then.
bool TdxfmPageSetupDialog::Execute() {
  if (!FStyleCopy) return false;
  LoadValues();
  return ShowModal() == mrOk;
}

// --- loading -------------------------------------------------------------------------------

void TdxfmPageSetupDialog::LoadValues() {
  // Setting a control from code can fire its handler. While this flag is on, handlers that test it
  // return without writing half-loaded values back to the page.
  FLoading = true;
  TdxPrinterPage* P = Page();
  LoadPaperList();
  LoadPaperSources();
  DrawBackgroundGlyph(btnHeaderBackground, P->GetPageHeader()->GetBackground());
  DrawBackgroundGlyph(btnFooterBackground, P->GetPageFooter()->GetBackground());
  edStyleName->SetText(FStyle->GetStyleCaption().substr(0, 31));
  chbxShading->SetChecked(P->GrayShading);
  chbxCenterHorz->SetChecked(P->CenterOnPageH);
  chbxCenterVert->SetChecked(P->CenterOnPageV);
  (P->PageOrder == poOverThenDown ? rbtnOverThenDown : rbtnDownThenOver)->SetChecked(true);
  (P->GetOrientation() == poLandscape ? rbtnLandscape : rbtnPortrait)->SetChecked(true);
  // The bounds follow the paper and orientation, so they are brought up to date before the sizes
  // go in.
  UpdateMarginBounds();
  const TPoint Size = P->GetRealPageSize();
  sePaperWidth->SetValue(Size.X / 1000.0);
  sePaperHeight->SetValue(Size.Y / 1000.0);
  for (TdxPreview* Pv : {prvOrientation, prvMargins}) {
    Pv->SetOrientation(P->GetOrientation() == poLandscape ? ppoLandscape : ppoPortrait);
    Pv->GetOriginalPageSize()->SetPoint(P->GetPageSizeLoMetric());
  }
  LoadMemos();
  FontInfoToEdit(P->GetPageHeader()->GetFont(), edHeaderFontInfo);
  FontInfoToEdit(P->GetPageFooter()->GetFont(), edFooterFontInfo);
  (P->ScaleMode == smFit ? rbtnFitTo : rbtnAdjustTo)->SetChecked(true);
  seScaleFactor->SetValue(P->GetScaleFactor());
  seFitWide->SetValue(P->GetFitToPagesByWide());
  seFitTall->SetValue(P->GetFitToPagesByTall());
  chbxReverse->SetChecked(P->ReverseTitlesOnEvenPages);
  // No memo has the focus yet, so the alignment and function buttons would have no target.
  // MemoEnter switches them on.
  EnableHFToolBars(false);
  // Still under FLoading, so filling the margins does not mark them as changed by the user.
  LoadMargins();
  FLoading = false;
  RefreshButtons();
  // The first focus goes to the style name if it can be edited, then to the paper list on the page
  // sheet, then to the top margin on the margins sheet. If none fits, the focus is left alone.
  if (FManager && edStyleName->CanFocus() && !edStyleName->GetReadOnly() && pnlStyleName->GetVisible())
    SetActiveControl(edStyleName);
  else if (pctlMain->GetActivePage() == tshPage && lbxPaperTypes->CanFocus())
    SetActiveControl(lbxPaperTypes);
  else if (pctlMain->GetActivePage() == tshMargins && !seTop->GetReadOnly())
    SetActiveControl(seTop);
}

// Fills the list from the style and selects the page's current paper. The attached paper records,
// not the captions, identify the items.
void TdxfmPageSetupDialog::LoadPaperList() {
  TStrings* Items = lbxPaperTypes->GetItems();
  Items->Clear();
  FStyleCopy->GetPaperList(Items);
  if (!FStyleCopy->GetAllowCustomPaperSizes())
    for (Integer I = Items->GetCount() - 1; I >= 0; --I)
      if (auto* Paper = static_cast<TdxPaperInfo*>(Items->GetObjects(I)); Paper && Paper->DMPaper >= 256)
        Items->Delete(I);
  Integer Index = -1;
  for (Integer I = 0; I < Items->GetCount() && Index < 0; ++I)
    if (auto* Paper = static_cast<TdxPaperInfo*>(Items->GetObjects(I)); Paper && Paper->DMPaper == Page()->GetDMPaper())
      Index = I;
  // Without an exact match, an entry named "Custom" is taken if custom sizes are allowed, and
  // after that the first entry. Only an empty list keeps -1, and then the list is disabled.
  if (Index < 0 && FStyleCopy->GetAllowCustomPaperSizes())
    for (Integer I = 0; I < Items->GetCount() && Index < 0; ++I)
      if (Items->GetStrings(I).find("Custom") != AnsiString::npos) Index = I;
  if (Index < 0 && Items->GetCount() > 0) Index = 0;
  lbxPaperTypes->SetItemIndex(Index);
  if (Items->GetCount() == 0) lbxPaperTypes->SetEnabled(false);
}

// Each item's object slot holds the bin number itself, cast to a pointer, and not an object; it
// must never be dereferenced. A missing or failing printer leaves the list empty, and the box is
// then disabled.
void TdxfmPageSetupDialog::LoadPaperSources() {
  TStrings* Items = cbxPaperSource->GetItems();
  Items->Clear();
  try {
    if (IsPrinterAvailable(false))
      if (TStrings* Bins = PrintDevice()->GetBins()) Items->Assign(Bins);
  } catch (const Exception&) {
  }
  cbxPaperSource->SetEnabled(Items->GetCount() > 0);
  Integer Index = Items->IndexOfObject(reinterpret_cast<TObject*>(std::intptr_t(Page()->GetPaperSource())));
  // A stored source that the printer does not list shows the first bin. The page keeps its own
  // value until the user picks an item.
  if (Index < 0 && Items->GetCount() > 0) Index = 0;
  cbxPaperSource->SetItemIndex(Index);
}

void TdxfmPageSetupDialog::LoadMemos() {
  TCustomdxPageObject* Parts[2] = {Page()->GetPageHeader(), Page()->GetPageFooter()};
  // The index gives section and part: 4 / 3 = 1 is the footer and 4 % 3 = 1 its centre title.
  // MemoExit uses the same scheme to write the text back.
  for (Integer I = 0; I < 6; ++I) {
    TCustomdxPageObject* O = Parts[I / 3];
    TStrings* Title = I % 3 == 0 ? O->GetLeftTitle() : I % 3 == 1 ? O->GetCenterTitle() : O->GetRightTitle();
    memHF[I]->GetLines()->Assign(Title);
  }
}

void TdxfmPageSetupDialog::RefreshButtons() {
  // The enabled sets govern Preview and Print for the dialog's whole life:
  // a button the caller disabled must not come back on a refresh.
  btnPreview->SetEnabled(FData.ButtonsEnabled.Contains(psbPreview));
  btnPrint->SetEnabled(FData.ButtonsEnabled.Contains(psbPrint));
  // Fix is offered while either warning stands. Restore needs editable margins and a change made
  // since the form was set up.
  btnFix->SetEnabled(FInvalidMargins || FOutsideMargins);
  btnRestoreOriginal->SetEnabled(pnlMargins->GetEnabled() && FMarginsChanged);
}

// --- margins -------------------------------------------------------------------------------

TdxPSSpinEdit* TdxfmPageSetupDialog::MarginSpin(TdxMarginSpin ASpin) const {
  // msNone gives null, and PageChanging relies on that to learn that no spin is left to focus.
  switch (ASpin) {
    case msLeft: return seLeft;
    case msTop: return seTop;
    case msRight: return seRight;
    case msBottom: return seBottom;
    case msHeader: return seHeader;
    case msFooter: return seFooter;
    default: return nullptr;
  }
}

// Collects what the margin rules need, in thousandths. It is built afresh for each check, so a new
// paper or orientation on the page counts at once.
TdxMarginPage TdxfmPageSetupDialog::RulesPage() const {
  TdxPrinterPage* P = Page();
  TdxMarginPage R;
  const TPoint Size = P->GetRealPageSize();
  R.Width = Size.X;
  R.Height = Size.Y;
  R.MinExtent = P->GetMinPrintableExtent();
  const TRect M = P->GetMinMargins();
  R.MinLeft = M.Left;
  R.MinTop = M.Top;
  R.MinRight = M.Right;
  R.MinBottom = M.Bottom;
  return R;
}

// The spins are the working store of the margins. Checks, fixes and the preview all read them
// through here, and the page itself learns the values only from ApplyMargins.
TdxMarginValues TdxfmPageSetupDialog::SpinValues() const {
  TdxMarginValues V;
  for (TdxMarginSpin S : MarginSpins) V[S] = MarginSpin(S)->GetValue();
  return V;
}

// FChecking keeps MarginsChanging from treating these writes as typing. The earlier state is put
// back rather than cleared, so a caller that already holds the flag keeps it.
void TdxfmPageSetupDialog::SetSpinValues(const TdxMarginValues& V) {
  const bool Was = FChecking;
  FChecking = true;
  for (TdxMarginSpin S : MarginSpins) MarginSpin(S)->SetValue(V[S]);
  FChecking = Was;
}

// Turns the printer's minimum margins from thousandths into units. Header and Footer stay 0, as
// the fixes take their lower limits from Top and Bottom.
TdxMarginValues TdxfmPageSetupDialog::PrinterMinMargins() const {
  const TRect M = Page()->GetPrinterMinMargins();
  TdxMarginValues V;
  V.Left = M.Left / 1000.0;
  V.Top = M.Top / 1000.0;
  V.Right = M.Right / 1000.0;
  V.Bottom = M.Bottom / 1000.0;
  return V;
}

// Gives the width of the unprintable border in the page's units. An offset of 150 dots at 600 dots
// per inch is 0.25 inch, or 6.35 mm. Without a printer, or when the driver calls fail, both stay 0
// and no margin of 0 or more counts as outside.
void TdxfmPageSetupDialog::PrinterOffsets(double& X, double& Y) const {
  X = Y = 0;
  try {
    if (!IsPrinterAvailable(false)) return;
    TdxPrintDevice* D = PrintDevice();
    const HDC Dc = D->GetHandle();
    const Integer Dx = GetDeviceCaps(Dc, LOGPIXELSX), Dy = GetDeviceCaps(Dc, LOGPIXELSY);
    if (Dx > 0) X = double(D->GetPhysicalOffset(0)) / Dx;
    if (Dy > 0) Y = double(D->GetPhysicalOffset(1)) / Dy;
    if (!Inches()) {
      X *= 25.4;
      Y *= 25.4;
    }
  } catch (const Exception&) {
    X = Y = 0;
  }
}

// Recomputes the spin limits after a change of paper or orientation. FChecking is held while the
// margin limits change, in case a spin reports a change on the way.
void TdxfmPageSetupDialog::UpdateMarginBounds() {
  const TdxMarginPage R = RulesPage();
  const bool Was = FChecking;
  FChecking = true;
  for (TdxMarginSpin S : MarginSpins) {
    const TdxMarginBound B = MarginBounds(R, S);
    TdxPSSpinEdit* E = MarginSpin(S);
    // Bounds the spins enforce would hide a bad value instead of reporting it.
    E->SetCheckBounds(false);
    E->SetMinValue(B.Min);
    E->SetMaxValue(B.Max);
  }
  FChecking = Was;
  const bool Swap = Page()->GetOrientation() == poLandscape;
  TPoint Min{0, 0}, Max{0, 0};
  try {
    // Without a printer both extents stay 0, and so do the limits; they do not restrict the
    // values, because bounds checking is off for these spins.
    if (IsPrinterAvailable(false)) {
      Min = {PrintDevice()->GetMinExtent(0), PrintDevice()->GetMinExtent(1)};
      Max = {PrintDevice()->GetMaxExtent(0), PrintDevice()->GetMaxExtent(1)};
    }
  } catch (const Exception&) {
  }
  // The divisors treat the extents as tenths of a millimetre: 2794 / 254 is 11 inches and 2794 /
  // 10 is 279.4 mm. In landscape the two axes change places first, to match the page as it is
  // shown.
  const double Div = Inches() ? 254.0 : 10.0;
  if (Swap) {
    std::swap(Min.X, Min.Y);
    std::swap(Max.X, Max.Y);
  }
  sePaperWidth->SetCheckBounds(false);
  sePaperHeight->SetCheckBounds(false);
  sePaperWidth->SetMinValue(Min.X / Div);
  sePaperWidth->SetMaxValue(Max.X / Div);
  sePaperHeight->SetMinValue(Min.Y / Div);
  sePaperHeight->SetMaxValue(Max.Y / Div);
}

// Takes the margins from the page into the spins and on to the preview. The limits come first and
// the check last, since the check judges what the spins then hold.
void TdxfmPageSetupDialog::LoadMargins() {
  TdxPrinterPage* P = Page();
  UpdateMarginBounds();
  TdxMarginValues V;
  V.Header = P->GetHeader() / 1000.0;
  V.Footer = P->GetFooter() / 1000.0;
  const TRect M = P->GetMargins();
  V.Top = M.Top / 1000.0;
  V.Bottom = M.Bottom / 1000.0;
  V.Left = M.Left / 1000.0;
  V.Right = M.Right / 1000.0;
  SetSpinValues(V);
  const Integer E = MulDiv(P->GetMinPrintableExtent(), 1, 1);
  // The preview gets the same minimum extent as the rules, converted to its own unit for both
  // directions.
  prvMargins->SetMinUsefulSize({ToPreview(E / 1000.0), ToPreview(E / 1000.0)});
  MarginsToPreview();
  // A style loaded with bad margins shows the warning at once.
  CheckMarginsOf(nullptr);
}

// Sends the six values as one update, so the preview does not have to work with a mix of old and
// new margins.
void TdxfmPageSetupDialog::MarginsToPreview() {
  const TdxMarginValues V = SpinValues();
  TdxPreviewPageMargins* M = prvMargins->GetMargins();
  M->BeginUpdate();
  M->Header()->SetValue(ToPreview(V.Header));
  M->Footer()->SetValue(ToPreview(V.Footer));
  M->Top()->SetValue(ToPreview(V.Top));
  M->Bottom()->SetValue(ToPreview(V.Bottom));
  M->Left()->SetValue(ToPreview(V.Left));
  M->Right()->SetValue(ToPreview(V.Right));
  M->EndUpdate();
}

// The only place where the spin values reach the page of the working copy. OrientationClick calls
// it before turning the page and CloseQuery as its last step; the update pair groups the three
// writes.
void TdxfmPageSetupDialog::ApplyMargins() {
  TdxPrinterPage* P = Page();
  const TdxMarginValues V = SpinValues();
  P->BeginUpdate();
  P->SetHeader(Thousandths(V.Header));
  P->SetFooter(Thousandths(V.Footer));
  P->SetMargins(TRect{Thousandths(V.Left), Thousandths(V.Top), Thousandths(V.Right), Thousandths(V.Bottom)});
  P->EndUpdate();
}

// Judges the spins and sets both warnings, without correcting anything. The FChecking test stops a
// second run that could start from inside the first. The sender is not used: all six values are
// judged together, because one margin limits another.
void TdxfmPageSetupDialog::CheckMarginsOf(TObject*) {
  if (FChecking) return;
  FChecking = true;
  const TdxMarginValues V = SpinValues();
  const bool Invalid = CheckMarginValues(V, RulesPage()) != msNone;
  double X, Y;
  PrinterOffsets(X, Y);
  const bool Outside = CheckPrintableArea(V, X, Y) != msNone;
  SetInvalid(Invalid);
  SetOutside(Outside);
  // Invalid values are not sent, so the preview keeps its last valid margins while the warning
  // shows.
  if (!Invalid) MarginsToPreview();
  FChecking = false;
  RefreshButtons();
}

// Acts only on a real change. The pages are redrawn because PreviewDrawContent leaves them empty
// while the margins are invalid.
void TdxfmPageSetupDialog::SetInvalid(bool Value) {
  if (FInvalidMargins == Value) return;
  FInvalidMargins = Value;
  UpdateWarningPane(true);
  prvMargins->InvalidatePages();
}

// Unlike SetInvalid, this needs no redraw of the pages: their content does not depend on this
// flag.
void TdxfmPageSetupDialog::SetOutside(bool Value) {
  if (FOutsideMargins == Value) return;
  FOutsideMargins = Value;
  UpdateWarningPane(false);
}

// The pane has room for one text, so the warning raised last wins. If the margins are invalid and
// then also fall outside, the outside text shows; when that clears, the invalid text returns. With
// neither left, the pane is switched off and its hint is kept.
void TdxfmPageSetupDialog::UpdateWarningPane(bool AInvalidJustSet) {
  const AnsiString Invalid = dxPSLoadStr(sdxInvalidMarginsHint), Outside = dxPSLoadStr(sdxOutsideMarginsHint);
  if (AInvalidJustSet && FInvalidMargins)
    wpMargins->SetStateAndHint(true, Invalid);
  else if (!AInvalidJustSet && FOutsideMargins)
    wpMargins->SetStateAndHint(true, Outside);
  else if (FInvalidMargins)
    wpMargins->SetStateAndHint(true, Invalid);
  else if (FOutsideMargins)
    wpMargins->SetStateAndHint(true, Outside);
  else
    wpMargins->SetStateAndHint(false, wpMargins->GetHint());
}

void TdxfmPageSetupDialog::MarginExit(TObject* Sender) { CheckMarginsOf(Sender); }

void TdxfmPageSetupDialog::SpinButtonCheck(TObject* Sender, TdxButtonType, TUDBtnType) { CheckMarginsOf(Sender); }

// Runs while the user types. It records the change and enables Restore, and leaves judging the
// value to the exit and button handlers. Writes from code are skipped through the two flags.
void TdxfmPageSetupDialog::MarginsChanging(TObject*) {
  if (FLoading || FChecking) return;
  FModified = true;
  FMarginsChanged = true;
  RefreshButtons();
}

void TdxfmPageSetupDialog::DoFixInvalid() {
  TdxMarginValues V = SpinValues();
  // Each value is limited by those fixed before it, so header and top are settled before bottom
  // gives way.
  FixInvalidMargins(V, RulesPage(), PrinterMinMargins());
  SetSpinValues(V);
  TdxPreviewPageMargins* M = prvMargins->GetMargins();
  M->BeginUpdate();
  M->Footer()->SetValue(0);
  M->Bottom()->SetValue(0);
  M->Right()->SetValue(0);
  M->EndUpdate();
  MarginsToPreview();
  SetInvalid(false);
  FModified = true;
  FMarginsChanged = true;
  RefreshButtons();
}

void TdxfmPageSetupDialog::DoFixOutside() {
  TdxMarginValues V = SpinValues();
  // This only raises values to the printer's minimum margins; larger margins stay as the user set
  // them.
  FixPrintableArea(V, PrinterMinMargins());
  SetSpinValues(V);
  MarginsToPreview();
  SetInvalid(false);
  SetOutside(false);
  FModified = true;
  FMarginsChanged = true;
  RefreshButtons();
}

void TdxfmPageSetupDialog::DoRestoreOriginal() {
  // Reads the caller's style, not the copy. Since that style is not written before OK, it still
  // holds the margins from when the dialog opened.
  TdxPrinterPage* P = FStyle->GetPrinterPage();
  TdxMarginValues V;
  V.Header = P->GetHeader() / 1000.0;
  V.Footer = P->GetFooter() / 1000.0;
  const TRect M = P->GetMargins();
  V.Top = M.Top / 1000.0;
  V.Bottom = M.Bottom / 1000.0;
  V.Left = M.Left / 1000.0;
  V.Right = M.Right / 1000.0;
  SetSpinValues(V);
  MarginsToPreview();
  SetInvalid(false);
  SetOutside(false);
  FModified = true;
  RefreshButtons();
}

void TdxfmPageSetupDialog::FixClick(TObject*) {
  // When both warnings stand, the printable area is repaired first.
  if (FOutsideMargins)
    DoFixOutside();
  else if (FInvalidMargins)
    DoFixInvalid();
}

void TdxfmPageSetupDialog::RestoreOriginalClick(TObject*) { DoRestoreOriginal(); }

// Returns true when the user chose a repair, so that the caller may go on, and false when the box
// was closed.
bool TdxfmPageSetupDialog::AskInvalidMargins() {
  MessageBeep(MB_ICONEXCLAMATION);
  switch (FixMessageDialog(dxPSLoadStr(sdxInvalidMarginsMessage))) {
    case mrYes: DoFixInvalid(); return true;
    case mrNo: DoRestoreOriginal(); return true;
    default: return false;  // Close: the margins stay as typed, and so does the dialog
  }
}

// Runs three tests in order: the style name, the printable area and the margin rules. A false
// result can name the control to focus in AFailing, and CloseQuery then moves the user there.
bool TdxfmPageSetupDialog::CheckMargins(TWinControl*& AFailing) {
  AFailing = nullptr;
  if (FManager && !edStyleName->GetReadOnly() && pnlStyleName->GetVisible()) {
    const AnsiString Name = edStyleName->GetText();
    for (Integer I = 0; I < FManager->Count(); ++I) {
      TBasedxPrintStyle* S = FManager->Styles(I);
      // SameText ignores case, so "Draft" and "draft" clash. The style being edited is skipped;
      // otherwise its unchanged name would be reported as a duplicate of itself.
      if (S != FStyle && SameText(S->GetStyleCaption(), Name)) {
        MessageWarning(Format(dxPSLoadStr(sdxStyleNameExists), {Name}));
        AFailing = edStyleName;
        return false;
      }
    }
  }
  double X, Y;
  PrinterOffsets(X, Y);
  if (CheckPrintableArea(SpinValues(), X, Y) != msNone) {
    MessageBeep(MB_ICONEXCLAMATION);
    // Margins in the unprintable border are only a warning: choosing Ignore goes on to the margin
    // rules, which cannot be ignored.
    if (FixIgnoreMessageDialog(dxPSLoadStr(sdxOutsideMarginsMessage)) == mrYes) {
      DoFixOutside();
      return true;
    }
  }
  const TdxMarginSpin Bad = CheckMarginValues(SpinValues(), RulesPage());
  // Bad is found before the question is asked, so after Close it still names the first spin that
  // broke a rule.
  if (Bad != msNone && !AskInvalidMargins()) {
    AFailing = MarginSpin(Bad);
    return false;
  }
  return true;
}

// Brings a margin dragged in the preview back to its spin. The preview's tenths of a millimetre
// become units: 254 gives 1.0 inch or 25.4 mm.
void TdxfmPageSetupDialog::MarginAfterDrag(TObject*, TdxPreviewPageMargin* AMargin) {
  if (!AMargin || FChecking) return;
  const Integer P = AMargin->GetValue();
  const double V = Inches() ? P / 254.0 : P / 10.0;
  TdxPreviewPageMargins* M = prvMargins->GetMargins();
  TdxPSSpinEdit* Spin = nullptr;
  if (AMargin == M->Left()) Spin = seLeft;
  else if (AMargin == M->Top()) Spin = seTop;
  else if (AMargin == M->Right()) Spin = seRight;
  else if (AMargin == M->Bottom()) Spin = seBottom;
  else if (AMargin == M->Header()) Spin = seHeader;
  else if (AMargin == M->Footer()) Spin = seFooter;
  if (!Spin) return;
  // The flag covers the writes below, so MarginsChanging does not see them and the modified marks
  // are set by hand. It must be cleared before CheckMarginsOf, which returns at once while it is
  // set.
  FChecking = true;
  Spin->SetValue(V);
  // The rules keep the header within the top margin, so a header dragged to 1.5 over a top of 1.0
  // takes the top along to 1.5. The footer does the same with the bottom.
  if (Spin == seHeader && seTop->GetValue() < V) seTop->SetValue(V);
  if (Spin == seFooter && seBottom->GetValue() < V) seBottom->SetValue(V);
  FChecking = false;
  FModified = true;
  FMarginsChanged = true;
  CheckMarginsOf(Spin);
}

// Draws the sample content of the margins page. A handler from the caller replaces the default
// grid and gets the working copy with the header, content and footer areas.
void TdxfmPageSetupDialog::PreviewDrawContent(TObject*, TCanvas* ACanvas, TRect ARect, Integer) {
  if (FInvalidMargins) return;
  const TdxMarginValues V = SpinValues();
  const TPoint Size = Page()->GetRealPageSize();
  if (Size.X <= 0 || Size.Y <= 0) return;
  // Scales units to pixels inside the page rectangle: on a page 8500 wide drawn 170 pixels wide, 1
  // inch is 1000 * 170 / 8500 = 20 pixels. Right and bottom margins are measured the same way and
  // then taken off the far edge.
  auto X = [&](double U) { return ARect.Left + Integer(std::lround(U * 1000 * ARect.Width() / Size.X)); };
  auto Y = [&](double U) { return ARect.Top + Integer(std::lround(U * 1000 * ARect.Height() / Size.Y)); };
  TRect Content{X(V.Left), Y(V.Top), ARect.Right - (X(V.Right) - ARect.Left), ARect.Bottom - (Y(V.Bottom) - ARect.Top)};
  TRect Header{Content.Left, Y(V.Header), Content.Right, Content.Top};
  TRect Footer{Content.Left, Content.Bottom, Content.Right, ARect.Bottom - (Y(V.Footer) - ARect.Top)};
  if (FData.OnCustomDrawPreview.Assigned()) {
    FData.OnCustomDrawPreview(FStyleCopy.get(), ACanvas, ARect, Content, Header, Footer);
    return;
  }
  if (Content.Width() <= 0 || Content.Height() <= 0) return;
  // Only whole cells are drawn. A content width of 130 holds 8 columns, 120 pixels in all, and
  // centring moves the grid right by (130 - 120) / 2 = 5.
  const Integer CellW = 15, CellH = 7;
  const Integer Cols = Content.Width() / CellW, Rows = Content.Height() / CellH;
  if (Cols <= 0 || Rows <= 0) return;
  Integer Left = Content.Left, Top = Content.Top;
  if (Page()->CenterOnPageH) Left += (Content.Width() - Cols * CellW) / 2;
  if (Page()->CenterOnPageV) Top += (Content.Height() - Rows * CellH) / 2;
  ACanvas->Pen()->SetColor(clBtnFace);
  ACanvas->Pen()->SetWidth(1);
  for (Integer C = 0; C <= Cols; ++C) {
    ACanvas->MoveTo(Left + C * CellW, Top);
    // A GDI line leaves out its last pixel, so 1 is added to close the corner of the grid.
    ACanvas->LineTo(Left + C * CellW, Top + Rows * CellH + 1);
  }
  for (Integer R = 0; R <= Rows; ++R) {
    ACanvas->MoveTo(Left, Top + R * CellH);
    ACanvas->LineTo(Left + Cols * CellW + 1, Top + R * CellH);
  }
}

// --- page ---------------------------------------------------------------------------------

void TdxfmPageSetupDialog::PaperTypeClick(TObject*) {
  // PaperSizeExit sets this flag while it selects the matching item; without the test, that
  // selection could apply the paper again over the size just typed.
  if (FApplyingSize) return;
  const Integer I = lbxPaperTypes->GetItemIndex();
  if (I < 0) return;
  auto* Paper = static_cast<TdxPaperInfo*>(lbxPaperTypes->GetItems()->GetObjects(I));
  if (!Paper) return;
  TdxPrinterPage* P = Page();
  P->SetDMPaper(Paper->DMPaper);
  if (Paper->DMPaper >= 256) {
    // A custom paper keeps the size shown.
  }
  for (TdxPreview* Pv : {prvOrientation, prvMargins}) Pv->GetOriginalPageSize()->SetPoint(P->GetPageSizeLoMetric());
  // The earlier state is kept and put back, since the size spins are filled here from code and not
  // by the user.
  const bool Was = FLoading;
  FLoading = true;
  const TPoint Size = P->GetRealPageSize();
  sePaperWidth->SetValue(Size.X / 1000.0);
  sePaperHeight->SetValue(Size.Y / 1000.0);
  FLoading = Was;
  // A new paper moves the limits, so they are refreshed before the current margins are judged
  // against them. Margins that no longer fit raise a warning but stay as typed.
  UpdateMarginBounds();
  CheckMarginsOf(nullptr);
  Changed();
}

void TdxfmPageSetupDialog::PaperSizeChange(TObject*) { Changed(); }

void TdxfmPageSetupDialog::PaperSizeExit(TObject*) {
  // A read-only size only mirrors the chosen paper, so leaving the spin must not write it back as
  // a custom size.
  if (FLoading || sePaperWidth->GetReadOnly()) return;
  TdxPrinterPage* P = Page();
  P->SetRealPageSize({Thousandths(sePaperWidth->GetValue()), Thousandths(sePaperHeight->GetValue())});
  for (TdxPreview* Pv : {prvOrientation, prvMargins}) Pv->GetOriginalPageSize()->SetPoint(P->GetPageSizeLoMetric());
  UpdateMarginBounds();
  FApplyingSize = true;
  TStrings* Items = lbxPaperTypes->GetItems();
  // Setting the size can leave the page with another paper number, so the list is moved to the
  // entry that matches now. If none matches, the selection stays where it was.
  for (Integer I = 0; I < Items->GetCount(); ++I)
    if (auto* Paper = static_cast<TdxPaperInfo*>(Items->GetObjects(I)); Paper && Paper->DMPaper == P->GetDMPaper()) {
      lbxPaperTypes->SetItemIndex(I);
      break;
    }
  FApplyingSize = false;
  CheckMarginsOf(nullptr);
}

void TdxfmPageSetupDialog::PaperSizeButtonClick(TObject* Sender, TdxButtonType, TUDBtnType) { PaperSizeExit(Sender); }

void TdxfmPageSetupDialog::PaperSourceChange(TObject*) {
  if (FLoading) return;
  const Integer I = cbxPaperSource->GetItemIndex();
  if (I < 0) return;
  // The object slot holds the bin number as a pointer-sized integer, stored the way
  // LoadPaperSources looks it up.
  Page()->SetPaperSource(Integer(reinterpret_cast<std::intptr_t>(cbxPaperSource->GetItems()->GetObjects(I))));
  Changed();
}

// Shared by the paper list and the source box. The image is centred vertically and the text starts
// 6 pixels beyond the image's width, at 22 for 16-pixel images. The brush is cleared so that the
// text does not paint over the row's background, and made solid again for the next row.
void TdxfmPageSetupDialog::DrawIconItem(TCanvas* ACanvas, TWinControl* AControl, const TRect& ARect, Integer AImage,
                                        const AnsiString& AText, TOwnerDrawState AState) {
  ACanvas->FillRect(ARect);
  FPaperImages->Draw(ACanvas, ARect.Left + 2, ARect.Top + (ARect.Height() - FPaperImages->GetHeight()) / 2, AImage);
  if (!AControl->GetEnabled()) ACanvas->Font()->SetColor(clGrayText);
  ACanvas->Brush()->SetStyle(bsClear);
  const Integer X = ARect.Left + 2 + FPaperImages->GetWidth() + 4;
  ACanvas->TextOut(X, ARect.Top + (ARect.Height() - ACanvas->TextHeight(AText)) / 2, AText);
  ACanvas->Brush()->SetStyle(bsSolid);
  (void)AState;
}

void TdxfmPageSetupDialog::PaperTypeDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  TStrings* Items = lbxPaperTypes->GetItems();
  if (Index < 0 || Index >= Items->GetCount()) return;
  bool Envelope = false;
  if (auto* Paper = static_cast<TdxPaperInfo*>(Items->GetObjects(Index))) {
    // The device knows which of its papers are envelopes; a paper it does
    // not list is judged by the same word in its name.
    try {
      // An index of -1 means that there is no printer or that it does not know this paper; the
      // name then decides, without regard to case. If the driver fails, the plain paper image is
      // used.
      const Integer I = IsPrinterAvailable(false) ? PrintDevice()->FindPaperIndex(Paper->DMPaper) : -1;
      Envelope = I >= 0 ? PrintDevice()->IsEnvelopePaper(I) : UpperCase(Items->GetStrings(Index)).find("ENVELOPE") != AnsiString::npos;
    } catch (const Exception&) {
    }
  }
  DrawIconItem(lbxPaperTypes->Canvas(), lbxPaperTypes, Rect, Envelope ? 1 : 0, Items->GetStrings(Index), State);
}

void TdxfmPageSetupDialog::PaperSourceDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  TStrings* Items = cbxPaperSource->GetItems();
  if (Index < 0 || Index >= Items->GetCount()) return;
  bool Auto = false;
  try {
    const Integer Bin = Integer(reinterpret_cast<std::intptr_t>(Items->GetObjects(Index)));
    const Integer I = IsPrinterAvailable(false) ? PrintDevice()->FindBinIndex(Bin) : -1;
    // Only a bin that the device knows and reports as automatic gets image 3. An unknown bin, no
    // printer or a failing driver gives the ordinary bin image.
    Auto = I >= 0 && PrintDevice()->IsAutoSelectBin(I);
  } catch (const Exception&) {
  }
  DrawIconItem(cbxPaperSource->Canvas(), cbxPaperSource, Rect, Auto ? 3 : 2, Items->GetStrings(Index), State);
}

// Turns the page, the previews and the size shown. The button that is being unchecked and a click
// on the current orientation do nothing.
void TdxfmPageSetupDialog::OrientationClick(TObject* Sender) {
  if (FLoading) return;
  auto* R = dynamic_cast<TRadioButton*>(Sender);
  if (!R || !R->GetChecked()) return;
  const TdxPrinterOrientation O = R->GetTag() == 1 ? poLandscape : poPortrait;
  TdxPrinterPage* P = Page();
  if (P->GetOrientation() == O) return;
  for (TdxPreview* Pv : {prvOrientation, prvMargins}) {
    // If the page does not swap its margins when it turns, the previews are told not to either;
    // otherwise picture and page would disagree.
    if (!P->AutoSwapMargins) {
      TdxPreviewOptionsBehavior B = Pv->GetOptionsBehavior();
      B.Exclude(pobAutoSwapMargins);
      Pv->SetOptionsBehavior(B);
    }
    Pv->SetOrientation(O == poLandscape ? ppoLandscape : ppoPortrait);
  }
  // Edits still sitting in the spins must reach the page before it turns, because LoadMargins
  // below refills the spins from the page and would lose them.
  ApplyMargins();
  P->SetOrientation(O);
  FLoading = true;
  const TPoint Size = P->GetRealPageSize();
  sePaperWidth->SetValue(Size.X / 1000.0);
  sePaperHeight->SetValue(Size.Y / 1000.0);
  FLoading = false;
  LoadMargins();
  FModified = true;
  RefreshButtons();
}

// A double click chooses the orientation and accepts the dialog, with the same checks on closing
// as the OK button.
void TdxfmPageSetupDialog::OrientationDblClick(TObject*) { SetModalResult(mrOk); }

void TdxfmPageSetupDialog::PrintOrderClick(TObject* Sender) {
  if (FLoading) return;
  auto* R = dynamic_cast<TRadioButton*>(Sender);
  if (!R || !R->GetChecked()) return;
  Page()->PageOrder = R->GetTag() == 1 ? poDownThenOver : poOverThenDown;
  pbxPrintOrder->Invalidate();
  Changed();
}

void TdxfmPageSetupDialog::PrintOrderPaint(TObject*) {
  // Four numbered pages in the order they print.
  TCanvas* C = pbxPrintOrder->Canvas();
  const bool Over = rbtnOverThenDown->GetChecked();
  const bool Enabled = gbxPrintOrder->GetEnabled();
  const Integer W = 16, H = 20;
  C->Font()->Assign(GetFont());
  C->Brush()->SetStyle(bsClear);
  for (Integer I = 0; I < 4; ++I) {
    // Page 2 (I = 1) lands in column 1, row 0 when printing over first, and in column 0, row 1
    // when printing down first. Columns are 36 pixels apart and rows 22, so page 4 starts at 40,
    // 24.
    const Integer Col = Over ? I % 2 : I / 2, Row = Over ? I / 2 : I % 2;
    TRect R{4 + Col * (W + 20), 2 + Row * (H + 2), 4 + Col * (W + 20) + W, 2 + Row * (H + 2) + H};
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWindow);
    C->Pen()->SetColor(Enabled ? clWindowText : clGrayText);
    C->Rectangle(R);
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(Enabled ? clWindowText : clGrayText);
    const AnsiString N = IntToStr(I + 1);
    C->TextOut(R.Left + (W - C->TextWidth(N)) / 2, R.Top + (H - C->TextHeight(N)) / 2, N);
  }
}

void TdxfmPageSetupDialog::PrintOrderDblClick(TObject*) {
  // The paint box is a picture with its own double click, so the state of the group is tested
  // before the order is switched.
  if (!gbxPrintOrder->GetEnabled()) return;
  (rbtnOverThenDown->GetChecked() ? rbtnDownThenOver : rbtnOverThenDown)->SetChecked(true);
}

void TdxfmPageSetupDialog::ShadingClick(TObject*) {
  if (FLoading) return;
  Page()->GrayShading = chbxShading->GetChecked();
  Changed();
}

void TdxfmPageSetupDialog::CenterClick(TObject* Sender) {
  if (FLoading) return;
  auto* C = dynamic_cast<TCheckBox*>(Sender);
  if (!C) return;
  (C->GetTag() == 0 ? Page()->CenterOnPageH : Page()->CenterOnPageV) = C->GetChecked();
  Changed();
  // The sample grid is placed by these two flags, so the page content has to be drawn again.
  prvMargins->InvalidatePagesContent();
}

// --- header and footer -------------------------------------------------------------------

void TdxfmPageSetupDialog::EnableHFToolBars(bool Value) {
  // The buttons are switched one by one along with their bars, so that each of them shows the
  // state. Without an active memo they would have nothing to work on.
  tbrVertAlign->SetEnabled(Value);
  for (TToolButton* B : tbtnAlign) B->SetEnabled(Value);
  tbrFunctions->SetEnabled(Value);
  for (Integer I = 0; I < tbrFunctions->ControlCount(); ++I) tbrFunctions->Controls(I)->SetEnabled(Value);
}

// Remembers the memo as the target of the tool bars and shows its current vertical alignment on
// the buttons. Tag 5, for example, asks the footer for the alignment of part 2, the right one.
void TdxfmPageSetupDialog::MemoEnter(TObject* Sender) {
  FActiveMemo = dynamic_cast<TMemo*>(Sender);
  if (!FActiveMemo) return;
  EnableHFToolBars(true);
  const Integer Tag = FActiveMemo->GetTag();
  TCustomdxPageObject* O = Tag < 3 ? static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())
                                   : static_cast<TCustomdxPageObject*>(Page()->GetPageFooter());
  const Integer A = Integer(O->GetTextAlignY(Tag % 3));
  for (Integer I = 0; I < 3; ++I) tbtnAlign[I]->SetDown(I == A);
}

// Stores the memo's text in the matching title of the page. FActiveMemo is kept on purpose, so a
// tool bar action can still find its target; PageChange clears it. AutoTextEntryClick and
// CloseQuery call this directly when the focus has not moved.
void TdxfmPageSetupDialog::MemoExit(TObject* Sender) {
  auto* M = dynamic_cast<TMemo*>(Sender);
  if (!M) return;
  const Integer Tag = M->GetTag();
  TCustomdxPageObject* O = Tag < 3 ? static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())
                                   : static_cast<TCustomdxPageObject*>(Page()->GetPageFooter());
  TStrings* Title = Tag % 3 == 0 ? O->GetLeftTitle() : Tag % 3 == 1 ? O->GetCenterTitle() : O->GetRightTitle();
  Title->Assign(M->GetLines());
  // A tool bar click keeps the memo active; only a move elsewhere ends it.
  TWinControl* Next = GetActiveControl();
  if (!dynamic_cast<TMemo*>(Next)) EnableHFToolBars(false);
}

void TdxfmPageSetupDialog::MemoChange(TObject*) { Changed(); }

void TdxfmPageSetupDialog::AlignClick(TObject* Sender) {
  auto* B = dynamic_cast<TToolButton*>(Sender);
  if (!B || !FActiveMemo) return;
  const Integer Tag = FActiveMemo->GetTag();
  TCustomdxPageObject* O = Tag < 3 ? static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())
                                   : static_cast<TCustomdxPageObject*>(Page()->GetPageFooter());
  O->SetTextAlignY(Tag % 3, TdxTextAlignY(B->GetTag()));
  // The buttons are set as a group, so exactly one stays down even when the user clicks the one
  // already pressed.
  for (Integer I = 0; I < 3; ++I) tbtnAlign[I]->SetDown(I == B->GetTag());
  Changed();
}

void TdxfmPageSetupDialog::FunctionClick(TObject* Sender) {
  auto* B = dynamic_cast<TComponent*>(Sender);
  if (!B || !FActiveMemo) return;
  const Integer Index = B->GetTag();
  // The tag is the position in the template list; anything outside the list is ignored.
  if (Index < 0 || Index >= FTemplates->GetCount()) return;
  // The template goes in at the cursor and replaces any selected text. The page gets it when the
  // memo is left or the dialog is accepted.
  FActiveMemo->SetSelText(FTemplates->GetStrings(Index));
  Changed();
}

// Inserts a stored entry, which can hold up to three parts. An entry with a left part only goes
// into the active memo, wherever that is; one with more parts is spread over the three memos of
// the active memo's section.
void TdxfmPageSetupDialog::AutoTextEntryClick(TObject* Sender) {
  auto* Item = dynamic_cast<TComponent*>(Sender);
  if (!Item || !FActiveMemo || !FManager) return;
  TStrings* Entries = FManager->GetAutoHFTextEntries();
  const Integer Index = Item->GetTag();
  if (!Entries || Index < 0 || Index >= Entries->GetCount()) return;
  AnsiString L, C, R;
  SplitAutoTextEntry(Entries->GetStrings(Index), L, C, R);
  if (C.empty() && R.empty()) {
    FActiveMemo->SetSelText(L);
  } else {
    // For an active footer centre memo, tag 4, the first target is 3 and the parts go to memos 3,
    // 4 and 5. Empty parts leave their memo alone.
    const Integer First = FActiveMemo->GetTag() < 3 ? 0 : 3;
    const AnsiString Parts[3] = {L, C, R};
    for (Integer I = 0; I < 3; ++I)
      if (!Parts[I].empty()) {
        memHF[First + I]->SetSelText(Parts[I]);
        MemoExit(memHF[First + I]);
      }
  }
  // Inserting text does not leave the memo, so the exit step is run by hand to store it. That step
  // may switch the tool bars off, hence the call that follows.
  MemoExit(FActiveMemo);
  EnableHFToolBars(true);
  Changed();
}

void TdxfmPageSetupDialog::FontClick(TObject* Sender) {
  auto* B = dynamic_cast<TButton*>(Sender);
  if (!B) return;
  TCustomdxPageObject* O = B->GetTag() == 0 ? static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())
                                            : static_cast<TCustomdxPageObject*>(Page()->GetPageFooter());
  TdxPSFontDialog* D = PSFontDialog();
  // The dialog starts from the section's current font; when it is cancelled, the page and the
  // description stay as they were.
  D->SetFont(O->GetFont());
  if (!D->Execute()) return;
  O->SetFont(D->GetFont());
  FontInfoToEdit(O->GetFont(), B->GetTag() == 0 ? edHeaderFontInfo : edFooterFontInfo);
  Changed();
}

void TdxfmPageSetupDialog::BackgroundClick(TObject* Sender) {
  auto* B = dynamic_cast<TBitBtn*>(Sender);
  if (!B) return;
  TCustomdxPageObject* O = B->GetTag() == 0 ? static_cast<TCustomdxPageObject*>(Page()->GetPageHeader())
                                            : static_cast<TCustomdxPageObject*>(Page()->GetPageFooter());
  TdxBackgroundDlgData D;
  D.FormBorder = bsNone;
  D.NoFillCaption = dxPSLoadStr(sdxNoFill);
  D.FillEffectsVisible = D.MoreColorsVisible = true;
  // The palette opens at the button's lower left corner and works on the section's own background
  // object. A false result leaves the glyph and the modified state alone.
  if (!ShowColorPalette(O->GetBackground(), B->ClientToScreen(TPoint{0, B->GetHeight()}), D)) return;
  DrawBackgroundGlyph(B, O->GetBackground());
  Changed();
}

// Paints the button's picture: a sample of the background, a separator and a drop-down arrow. The
// button's tag selects the bitmap, so header and footer do not overwrite each other.
void TdxfmPageSetupDialog::DrawBackgroundGlyph(TBitBtn* AButton, TdxBackground* ABackground) {
  TBitmap* G = FBackgroundGlyphs[AButton->GetTag() == 0 ? 0 : 1].get();
  // The glyph is 10 pixels lower than the button, 22 for a height of 32, and never under 8.
  const Integer W = 95, H = std::max<Integer>(AButton->GetHeight() - 10, 8);
  const Integer ArrowW = FArrowGlyph ? FArrowGlyph->GetWidth() : 0;
  G->SetWidth(W);
  G->SetHeight(H);
  TCanvas* C = G->Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect({0, 0, W, H});
  // The swatch: what is left of the separator and the arrow, inside a
  // frame of button face.
  TRect R{0, 0, W - ArrowW - 4, H};
  InflateRect(&R, -1, -1);
  auto Text = [&](unsigned AId) {
    AnsiString T;
    // The loaded text may carry an accelerator mark, which would be drawn as a plain character
    // here, so it is removed.
    for (char Ch : dxPSLoadStr(AId))
      if (Ch != '&') T += Ch;
    T = "[" + T + "]";
    C->Font()->Assign(GetFont());
    C->Font()->SetColor(clHighlight);
    C->Brush()->SetStyle(bsClear);
    const TSize S = C->TextExtent(T);
    C->TextOut(R.Left + (R.Width() - S.cx) / 2, R.Top + (R.Height() - S.cy) / 2, T);
    C->Brush()->SetStyle(bsSolid);
  };
  auto Swatch = [&] {
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(R);
    TRect In = R;
    // The frame takes the outer pixel, so the background is painted one pixel further in and does
    // not cover it.
    InflateRect(&In, -1, -1);
    ABackground->Paint(C, In);
  };
  // A missing background is treated like an empty one and shows the no-fill text. Pictures are
  // named and not drawn; brushes are painted as they are.
  switch (ABackground ? ABackground->GetMode() : bmNone) {
    case bmNone: Text(sdxNoFill); break;
    case bmBrush:
    case bmBrushBitmap: Swatch(); break;
    case bmPicture: Text(sdxPicture); break;
  }
  // The separator: button face twice, shadow, highlight; then the arrow.
  const TColor Columns[4] = {clBtnFace, clBtnFace, clBtnShadow, clBtnHighlight};
  // The four one-pixel columns fill the gap between sample and arrow: with a 16-pixel arrow they
  // are at 75 to 78.
  for (Integer I = 0; I < 4; ++I) {
    C->Brush()->SetColor(Columns[I]);
    C->FillRect({W - ArrowW - 4 + I, 0, W - ArrowW - 3 + I, H});
  }
  if (FArrowGlyph) {
    TRect A{W - ArrowW, (H - FArrowGlyph->GetHeight()) / 2, W, (H - FArrowGlyph->GetHeight()) / 2 + FArrowGlyph->GetHeight()};
    C->CopyRect(A, FArrowGlyph->Canvas(), {0, 0, ArrowW, FArrowGlyph->GetHeight()});
  }
  AButton->SetGlyph(G);
}

void TdxfmPageSetupDialog::ReverseClick(TObject*) {
  if (FLoading) return;
  Page()->ReverseTitlesOnEvenPages = chbxReverse->GetChecked();
  Changed();
}

// --- scaling -------------------------------------------------------------------------------

void TdxfmPageSetupDialog::ScaleModeClick(TObject* Sender) {
  if (FLoading) return;
  auto* R = dynamic_cast<TRadioButton*>(Sender);
  if (!R || !R->GetChecked()) return;
  // The page takes the mode at once, and the focus moves to the first number that belongs to it.
  Page()->ScaleMode = R->GetTag() == 1 ? smFit : smAdjust;
  TdxPSSpinEdit* Focus = R->GetTag() == 1 ? seFitWide : seScaleFactor;
  if (Focus->CanFocus()) Focus->SetFocus();
  Changed();
}

// Editing a number selects the mode it belongs to, so the user need not click the radio button as
// well. The number itself is stored only by ScaleSpinExit.
void TdxfmPageSetupDialog::ScaleSpinChange(TObject* Sender) {
  if (FLoading) return;
  (Sender == seScaleFactor ? rbtnAdjustTo : rbtnFitTo)->SetChecked(true);
  Page()->ScaleMode = Sender == seScaleFactor ? smAdjust : smFit;
  Changed();
}

// Stores the finished number in the page. CloseQuery runs this through the spin's exit event when
// Enter closes the dialog with the focus still in the spin.
void TdxfmPageSetupDialog::ScaleSpinExit(TObject* Sender) {
  if (FLoading) return;
  TdxPrinterPage* P = Page();
  if (Sender == seScaleFactor) {
    P->SetScaleFactor(seScaleFactor->GetAsInteger());
    rbtnAdjustTo->SetChecked(true);
    P->ScaleMode = smAdjust;
  } else if (Sender == seFitWide) {
    P->SetFitToPagesByWide(seFitWide->GetAsInteger());
  } else if (Sender == seFitTall) {
    P->SetFitToPagesByTall(seFitTall->GetAsInteger());
  }
}

// --- name, buttons, closing ----------------------------------------------------------------

void TdxfmPageSetupDialog::StyleNameChange(TObject*) { Changed(); }

void TdxfmPageSetupDialog::StyleNameExit(TObject*) {
  if (edStyleName->GetReadOnly()) return;
  // The name goes to the working copy only, and the form's caption follows at once.
  FStyleCopy->SetStyleCaption(edStyleName->GetText());
  UpdateFormCaption();
}

void TdxfmPageSetupDialog::UpdateFormCaption() {
  if (auto* D = FManager ? dynamic_cast<TdxPageSetupDialog*>(FManager->GetPageSetupDialog()) : nullptr) {
    TBasedxPrintStyle* Saved = D->GetPrintStyle();
    // The manager's dialog component builds its caption from its own style, so the working copy is
    // lent to it for the call and the earlier style is put back. This way a customised title is
    // kept in the form's caption.
    D->SetPrintStyle(FStyleCopy.get());
    SetCaption(D->GetFormCaption());
    D->SetPrintStyle(Saved);
    return;
  }
  SetCaption(dxPSLoadStr(sdxPageSetupTitle) + ": " + FStyleCopy->GetStyleCaption());
}

// Closes the dialog as OK and leaves a flag for the caller, which opens nothing from here. The
// modified mark makes sure that the copy is assigned.
void TdxfmPageSetupDialog::PreviewClick(TObject*) {
  FModified = true;
  FPreviewBtnClicked = true;
  SetModalResult(mrOk);
}

void TdxfmPageSetupDialog::PrintClick(TObject*) {
  FModified = true;
  FPrintBtnClicked = true;
  SetModalResult(mrOk);
}

// Guards only the way out of the margins sheet; other sheets can be left freely.
void TdxfmPageSetupDialog::PageChanging(TObject*, bool& AllowChange) {
  if (pctlMain->GetActivePage() != tshMargins || FLoading) return;
  CheckMarginsOf(nullptr);
  const TdxMarginSpin Bad = CheckMarginValues(SpinValues(), RulesPage());
  if (Bad == msNone) return;
  // The switch is refused even if the user picks a repair, so the repaired values can be seen
  // before moving on.
  AllowChange = false;
  AskInvalidMargins();
  // The values are checked again after the answer. If a spin still breaks a rule it gets the
  // focus; after a full repair there is none and the focus stays.
  if (TdxPSSpinEdit* S = MarginSpin(CheckMarginValues(SpinValues(), RulesPage())))
    if (S->CanFocus()) S->SetFocus();
}

void TdxfmPageSetupDialog::PageChange(TObject*) {
  // The memo belongs to the sheet that was left, so the tool bars must not write into it any more.
  FActiveMemo = nullptr;
  EnableHFToolBars(false);
}

void TdxfmPageSetupDialog::WndProc(TMessage& Message) {
  TCustomdxPSForm::WndProc(Message);
  // The margins sample draws its grid and lines in system colours.
  if (Message.Msg == WM_SYSCOLORCHANGE && prvMargins && pctlMain && pctlMain->GetActivePage() == tshMargins)
    prvMargins->Invalidate();
}

// A plain Escape inside a memo cancels the whole dialog. The key is set to 0 so that nothing
// handles it a second time.
void TdxfmPageSetupDialog::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && Shift.Empty() && dynamic_cast<TMemo*>(GetActiveControl())) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  TCustomdxPSForm::KeyDown(Key, Shift);
}

// The last gate before the form closes. Cancel passes without any check; OK first commits the
// focused control, then runs CheckMargins, and only after that writes name and margins to the
// working copy.
bool TdxfmPageSetupDialog::CloseQuery() {
  // Closing in the middle of a drag would cut it off before MarginAfterDrag could store the
  // result.
  if (prvMargins->IsMarginDragging()) return false;
  if (!TCustomdxPSForm::CloseQuery()) return false;
  if (GetModalResult() != mrOk) return true;
  // A value typed into a spin counts even when Enter closed the dialog.
  TWinControl* Active = GetActiveControl();
  if (Active == edStyleName) StyleNameExit(edStyleName);
  if (auto* S = dynamic_cast<TdxPSSpinEdit*>(Active)) {
    if (S->OnExit.Assigned()) S->OnExit(S);
  }
  if (auto* M = dynamic_cast<TMemo*>(Active)) MemoExit(M);
  TWinControl* Failing = nullptr;
  if (!CheckMargins(Failing)) {
    // The close was refused, so a pending Preview or Print request is dropped. Otherwise a later
    // plain OK would still report it.
    FPreviewBtnClicked = FPrintBtnClicked = false;
    if (Failing) {
      // Climbs from the control to the sheet that holds it and shows that sheet first, since a
      // control on a hidden sheet cannot take the focus. The style name is on no sheet, so the
      // page then stays.
      for (TWinControl* P = Failing->GetParent(); P; P = P->GetParent())
        if (auto* Sheet = dynamic_cast<TTabSheet*>(P)) {
          pctlMain->SetActivePage(Sheet);
          break;
        }
      if (Failing->CanFocus()) Failing->SetFocus();
    }
    return false;
  }
  if (!edStyleName->GetReadOnly()) FStyleCopy->SetStyleCaption(edStyleName->GetText());
  // The margins are written last, when the checks have passed or the user has accepted a repair.
  ApplyMargins();
  return true;
}

void TdxfmPageSetupDialog::DoShow() {
  TCustomdxPSForm::DoShow();
}

void TdxfmPageSetupDialog::DoClose(TCloseAction& Action) {
  TCustomdxPSForm::DoClose(Action);
  if (FData.OnClose.Assigned()) FData.OnClose(this);
}

// --- entry points ------------------------------------------------------------------------

bool ShowPageSetupDialog(TdxPageSetupDlgData& AData) {
  // Without a style there is nothing to edit, and the record is left unchanged.
  if (!AData.PrintStyle) return false;
  auto* Form = dxPSCreateForm<TdxfmPageSetupDialog>(nullptr);
  bool Result = false;
  try {
    Form->Initialize(AData);
    Result = Form->Execute();
    if (Result) {
      // The caller's style changes only here, after OK and only if something was modified. Preview
      // and Print set the modified mark themselves, so their request always brings the copy along.
      if (Form->Modified()) AData.PrintStyle->Assign(Form->StyleCopy());
      // Preview and Print act on the manager's current style, so the edited one is made current
      // before the caller reacts.
      if ((Form->PreviewBtnClicked() || Form->PrintBtnClicked()) && AData.PrintStyle->GetStyleManager())
        AData.PrintStyle->GetStyleManager()->SetCurrentStyle(AData.PrintStyle);
    }
    // The page index and the button flags are written back after Cancel too, so the next run can
    // open on the same sheet.
    AData.ActivePageIndex = Form->pctlMain->GetActivePageIndex();
    AData.PreviewBtnClicked = Form->PreviewBtnClicked();
    AData.PrintBtnClicked = Form->PrintBtnClicked();
  } catch (...) {
    // The form has no owner to free it, so an exception must release it here before it goes on to
    // the caller.
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}

// --- the component -------------------------------------------------------------------------

TdxPageSetupDialog::TdxPageSetupDialog(TComponent* AOwner) : TComponent(AOwner) {}

// A property equal to its default is left out when the component is saved. The defaults must
// therefore match the initial values, and RestoreDefaults should set the same ones.
void TdxPageSetupDialog::Published(TPublished<TdxPageSetupDialog>& P) {
  using T = TdxPageSetupDialog;
  P.Property("ActivePageIndex", &T::GetActivePageIndex, &T::SetActivePageIndex).Default(0);
  P.Property("ButtonsEnabled", &T::ButtonsEnabled, &T::ButtonsEnabled).Default(dxDefaultPageSetupDlgButtons());
  P.Property("ButtonsVisible", &T::ButtonsVisible, &T::ButtonsVisible).Default(dxDefaultPageSetupDlgButtons());
  P.Property("HelpContext", &T::HelpContext, &T::HelpContext).Default(0);
  P.Property("HFMode", &T::HFMode, &T::HFMode).Default(hfmThreeSections);
  P.Property("OptionsEnabled", &T::OptionsEnabled, &T::OptionsEnabled).Default(dxAllPageSetupDlgOptions());
  P.Property("OptionsVisible", &T::OptionsVisible, &T::OptionsVisible).Default(dxAllPageSetupDlgOptions());
  P.Property("PrintStyle", &T::GetPrintStyle, &T::SetPrintStyle);
  P.Property("Title", &T::GetTitle, &T::SetTitle).Stored(&T::IsTitleStored);
  P.Property("OnClose", &T::OnClose, &T::OnClose);
  P.Property("OnCustomDrawPreview", &T::OnCustomDrawPreview, &T::OnCustomDrawPreview);
  P.Property("OnShow", &T::OnShow, &T::OnShow);
}

void TdxPageSetupDialog::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // An assigned empty title is not written as a string: this says it was.
  Filer->DefineProperty(
      "IsTitleAssigned",
      [this](TReader* R) {
        // Restores the state "assigned but empty", which a missing title alone would not tell
        // apart from "never assigned".
        if (R->ReadBoolean()) {
          FIsTitleAssigned = true;
          FTitle.clear();
        }
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FIsTitleAssigned && FTitle.empty());
}

// A title equal to the default text is not saved, so it keeps following the resource string.
bool TdxPageSetupDialog::IsTitleStored() const { return FIsTitleAssigned && FTitle != GetDefaultTitle(); }

AnsiString TdxPageSetupDialog::GetDefaultTitle() const { return dxPSLoadStr(sdxPageSetupTitle); }

// Resets the look and the options. The style, the help context and the events stay as they are.
void TdxPageSetupDialog::RestoreDefaults() {
  FIsTitleAssigned = false;
  FTitle.clear();
  FActivePageIndex = 0;
  ButtonsEnabled = ButtonsVisible = dxDefaultPageSetupDlgButtons();
  OptionsEnabled = OptionsVisible = dxAllPageSetupDlgOptions();
  HFMode = hfmThreeSections;
}

// Copies settings between two dialogs but not the style, so the target keeps the one it has. Title
// and assigned flag go together, because an empty title has a meaning only with the flag.
void TdxPageSetupDialog::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxPageSetupDialog*>(Source)) {
    FActivePageIndex = S->FActivePageIndex;
    ButtonsEnabled = S->ButtonsEnabled;
    ButtonsVisible = S->ButtonsVisible;
    OptionsEnabled = S->OptionsEnabled;
    OptionsVisible = S->OptionsVisible;
    HFMode = S->HFMode;
    FTitle = S->FTitle;
    FIsTitleAssigned = S->FIsTitleAssigned;
    return;
  }
  TComponent::Assign(Source);
}

// Registers with the new style to hear when it is freed and signs off from the old one. Null is
// allowed and simply ends the link.
void TdxPageSetupDialog::SetPrintStyle(TBasedxPrintStyle* Value) {
  if (FPrintStyle == Value) return;
  if (FPrintStyle) FPrintStyle->RemoveFreeNotification(this);
  FPrintStyle = Value;
  if (FPrintStyle) FPrintStyle->FreeNotification(this);
}

void TdxPageSetupDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The style is owned elsewhere; when it is freed, the pointer is cleared so that Execute returns
  // false and does not touch it.
  if (Operation == opRemove && AComponent == FPrintStyle) FPrintStyle = nullptr;
}

// Even an empty string counts as assigned from now on; only RestoreDefaults takes that back.
void TdxPageSetupDialog::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  FIsTitleAssigned = true;
}

AnsiString TdxPageSetupDialog::GetFormCaption() const {
  AnsiString R = GetTitle();
  // The style's caption is added only for a style that belongs to a manager, as in "Page Setup:
  // Draft".
  if (FPrintStyle && FPrintStyle->GetStyleManager()) {
    R += ": " + FPrintStyle->GetStyleCaption();
    if (R.size() >= 2 && R.compare(R.size() - 2, 2, ": ") == 0) R.erase(R.size() - 2, 1);
  }
  return R;
}

// Packs the properties into a record, runs the form and takes back the page index and the two
// button flags, which the caller can read afterwards.
bool TdxPageSetupDialog::Execute() {
  if (!FPrintStyle) return false;
  TdxPageSetupDlgData D;
  D.PrintStyle = FPrintStyle;
  D.ActivePageIndex = FActivePageIndex;
  D.Title = GetFormCaption();
  D.HelpContext = HelpContext;
  D.HFMode = HFMode;
  D.ButtonsEnabled = ButtonsEnabled;
  D.ButtonsVisible = ButtonsVisible;
  D.OptionsEnabled = OptionsEnabled;
  D.OptionsVisible = OptionsVisible;
  D.OnClose = OnClose;
  D.OnShow = OnShow;
  D.OnCustomDrawPreview = OnCustomDrawPreview;
  const bool Result = ShowPageSetupDialog(D);
  FActivePageIndex = D.ActivePageIndex;
  FPreviewBtnClicked = D.PreviewBtnClicked;
  FPrintBtnClicked = D.PrintBtnClicked;
  return Result;
}

bool dxExecutePageSetupDialog(TBasedxPrintStyle* AStyle, Integer AActivePageIndex, bool AShowPreviewBtn,
                              bool AShowPrintBtn, bool& APreviewBtnClicked, bool& APrintBtnClicked) {
  // Both results are cleared first, so they are defined on the early return as well.
  APreviewBtnClicked = APrintBtnClicked = false;
  if (!AStyle) return false;
  // The manager's own dialog component when it has one, else a plain one.
  TdxPageSetupDialog Local(nullptr);
  TdxPageSetupDialog* Dialog = &Local;
  if (auto* M = AStyle->GetStyleManager())
    if (auto* D = dynamic_cast<TdxPageSetupDialog*>(M->GetPageSetupDialog())) Local.Assign(D);
  // This follows Assign, which does not bring a style along. Working on the local dialog leaves
  // the manager's own component unchanged.
  Dialog->SetPrintStyle(AStyle);
  Dialog->SetActivePageIndex(AActivePageIndex);
  // The parameters can only take buttons away: one that the manager's dialog already hides stays
  // hidden.
  if (!AShowPreviewBtn) Dialog->ButtonsVisible.Exclude(psbPreview);
  if (!AShowPrintBtn) Dialog->ButtonsVisible.Exclude(psbPrint);
  const bool Result = Dialog->Execute();
  APreviewBtnClicked = Dialog->PreviewBtnClicked();
  APrintBtnClicked = Dialog->PrintBtnClicked();
  // Ends the notification link with the style before the local dialog goes out of scope.
  Dialog->SetPrintStyle(nullptr);
  return Result;
}
