/*
 * Builds the zoom dialog in code and runs it against an invisible preview that serves as its
 * model. Execute copies the caller's state into the model, and UpdateState derives the checked
 * button and the number from it. The handlers change the model's mode or grid first, then go
 * through SetZoom, which updates the spin edit and has both samples repainted from the model.
 * FLock holds repaints back while several controls change, and FModified decides together with OK
 * whether anything is written back.
 */
#include "preview/windows/dxfmZoom.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/VirtualKeys.h"
#include "preview/controls/dxExtCtrls.h"
#include "preview/controls/dxfmMnPg.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSTextOut.h"

Integer dxZoomDialogHelpContext = 0;

namespace {
// Indexed by the Tag of the percent buttons, so the order must match Names and Captions in the
// constructor; rbtnClick takes tags 0 to 7 as positions in this table.
const Integer Percents[8] = {500, 200, 150, 100, 75, 50, 25, 10};

// The page symbol the grid chooser shows: a sheet with a folded corner
// and a few lines of text.
TBitmap* MakePageSymbol() {
  auto* B = new TBitmap;
  B->SetSize(16, 16);
  TCanvas* C = B->Canvas();
  // This fill colour is also the mask passed to AddMasked in the constructor; the two must stay
  // equal for the area around the sheet to be transparent.
  C->Brush()->SetColor(TColor(0xFF00FF));
  C->FillRect({0, 0, 16, 16});
  C->Brush()->SetColor(clWhite);
  C->FillRect({3, 1, 13, 15});
  C->Brush()->SetColor(clBlack);
  C->FrameRect({3, 1, 13, 15});
  C->Pen()->SetColor(clGray);
  for (Integer Y = 4; Y <= 12; Y += 2) {
    C->MoveTo(5, Y);
    C->LineTo(11, Y);
  }
  return B;
}
}  // namespace

TfmZoom::TfmZoom(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("fmZoom");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(446);
  SetClientHeight(254);
  gbxZoomTo = dxdlg::Make<TGroupBox>(this, this, "gbxZoomTo", 8, 6, 230, 206);
  const char* Names[8] = {"rbtn500", "rbtn200", "rbtn150", "rbtn100", "rbtn75", "rbtn50", "rbtn25", "rbtn10"};
  const char* Captions[8] = {"500 %", "&200 %", "150 %", "&100 %", "&75 %", "&50 %", "25 %", "10 %"};
  for (Integer I = 0; I < 8; ++I) {
    auto* R = dxdlg::Make<TRadioButton>(this, gbxZoomTo, Names[I], 10, 20 + I * 21, 80, 17);
    R->SetCaption(Captions[I]);
    R->SetTag(I);
    R->OnClick = TNotifyEvent(this, &TfmZoom::rbtnClick);
    rbtnPercents[I] = R;
  }
  // Tags 8 to 12 continue after the percent buttons' 0 to 7, and rbtnClick picks its branch by
  // them.
  auto MakeRadio = [&](const char* N, Integer Tag, Integer Top) {
    auto* R = dxdlg::Make<TRadioButton>(this, gbxZoomTo, N, 100, Top, 120, 17);
    R->SetTag(Tag);
    R->OnClick = TNotifyEvent(this, &TfmZoom::rbtnClick);
    return R;
  };
  rbtnPageWidth = MakeRadio("rbtnPageWidth", 8, 20);
  rbtnWholePage = MakeRadio("rbtnWholePage", 9, 41);
  rbtnTwoPages = MakeRadio("rbtnTwoPages", 10, 62);
  rbtnFourPages = MakeRadio("rbtnFourPages", 11, 83);
  rbtnManyPages = MakeRadio("rbtnManyPages", 12, 104);
  btnManyPages = dxdlg::Make<TButton>(this, gbxZoomTo, "btnManyPages", 118, 125, 70, 23);
  btnManyPages->SetCaption("...");
  btnManyPages->OnClick = TNotifyEvent(this, &TfmZoom::btnManyPagesClick);
  lblPercent = dxdlg::Make<TLabel>(this, gbxZoomTo, "lblPercent", 100, 160, 60, 13);
  lblPercent->OnClick = TNotifyEvent(this, &TfmZoom::lblPercentClick);
  gbxPreview = dxdlg::Make<TGroupBox>(this, this, "gbxPreview", 246, 6, 192, 206);
  btnOK = dxdlg::Make<TButton>(this, this, "btnOK", 200, 222, 75, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = dxdlg::Make<TButton>(this, this, "btnCancel", 281, 222, 75, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnHelp = dxdlg::Make<TButton>(this, this, "btnHelp", 362, 222, 75, 23);
  dxdlg::PlaceHelpButton(this, btnOK, btnCancel, btnHelp, dxZoomDialogHelpContext);

  ilStub = std::make_unique<TImageList>(nullptr, 16, 16);
  std::unique_ptr<TBitmap> Page(MakePageSymbol());
  ilStub->AddMasked(Page.get(), TColor(0xFF00FF));

  // Hidden before it gets its parent, so it does not show up in the dialog. It must exist before
  // sePercent, which takes its limits from it. The minimum of 10 equals the smallest fixed
  // percentage.
  HiddenPreview = new TdxPreview(this);
  HiddenPreview->SetName("HiddenPreview");
  HiddenPreview->SetVisible(false);
  HiddenPreview->SetParent(this);
  HiddenPreview->SetMinZoomFactor(10);

  sePercent = dxdlg::Make<TdxPSSpinEdit>(this, gbxZoomTo, "sePercent", 160, 156, 62, 21);
  sePercent->SetMinValue(HiddenPreview->GetMinZoomFactor());
  sePercent->SetMaxValue(HiddenPreview->GetMaxZoomFactor());
  sePercent->SetLegendText("%");
  sePercent->OnChange = TNotifyEvent(this, &TfmZoom::PercentChange);
  sePercent->OnEnter = TNotifyEvent(this, &TfmZoom::PercentEnter);
  sePercent->OnExit = TNotifyEvent(this, &TfmZoom::PercentExit);
  sePercent->OnKeyDown = TKeyEvent(this, &TfmZoom::PercentKeyDown);
  sePercent->OnButtonClick = TdxSpinButtonClickEvent(this, &TfmZoom::PercentButtonClick);
  pnlScreenSample = dxdlg::Make<TdxPSPaintPanel>(this, gbxPreview, "pnlScreenSample", 8, 18, 176, 100);
  pnlScreenSample->SetEdgeInner(esNone);
  pnlScreenSample->SetEdgeOuter(esNone);
  pnlScreenSample->OnPaint = TNotifyEvent(this, &TfmZoom::PaintScreenSample);
  // The text sample's caption stands above it, inside the preview group.
  stxtFontPreview = dxdlg::Make<TStaticText>(this, gbxPreview, "stxtFontPreview", 8, 119, 176, 15);
  pnlFontSample = dxdlg::Make<TdxPSPaintPanel>(this, gbxPreview, "pnlFontSample", 8, 136, 176, 62);
  pnlFontSample->SetEdgeInner(esNone);
  pnlFontSample->SetEdgeOuter(esNone);
  pnlFontSample->OnPaint = TNotifyEvent(this, &TfmZoom::PaintFontSample);
  // Comes last because LoadStrings dereferences controls made all through the constructor.
  LoadStrings();
}

TfmZoom::~TfmZoom() = default;

void TfmZoom::LoadStrings() {
  SetCaption(dxPSLoadStr(prvw::sdxZoomCaption));
  btnOK->SetCaption(dxPSLoadStr(prvw::sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(prvw::sdxBtnCancel));
  btnHelp->SetCaption(dxPSLoadStr(prvw::sdxBtnHelp));
  gbxZoomTo->SetCaption(dxPSLoadStr(prvw::sdxZoomTo));
  rbtnPageWidth->SetCaption(dxPSLoadStr(prvw::sdxZoomPageWidth));
  rbtnWholePage->SetCaption(dxPSLoadStr(prvw::sdxZoomWholePage));
  rbtnTwoPages->SetCaption(dxPSLoadStr(prvw::sdxZoomTwoPages));
  rbtnFourPages->SetCaption(dxPSLoadStr(prvw::sdxZoomFourPages));
  rbtnManyPages->SetCaption(dxPSLoadStr(prvw::sdxZoomManyPages));
  lblPercent->SetCaption(dxPSLoadStr(prvw::sdxZoomPercent));
  gbxPreview->SetCaption(dxPSLoadStr(prvw::sdxZoomPreview));
  stxtFontPreview->SetCaption(dxPSLoadStr(prvw::sdxZoomFontPreview));
}

// P must not be null; ShowZoomDialog checks that. Unless OK was pressed after a change, the
// caller's preview is left as it was.
bool TfmZoom::Execute(TCustomdxPreview* P) {
  HiddenPreview->SetMeasurementUnits(P->GetMeasurementUnits());
  HiddenPreview->SetOrientation(P->GetOrientation());
  HiddenPreview->GetOriginalPageSize()->SetPoint(P->GetOriginalPageSize()->GetPoint());
  HiddenPreview->SetPageCount(P->PageCount());
  HiddenPreview->SetBounds(0, 0, std::max<Integer>(P->GetWidth(), 1), std::max<Integer>(P->GetHeight(), 1));
  // The model lays its pages out, and so works out the zoom of a mode, only
  // with a window of its own, hidden as it stays.
  HiddenPreview->HandleNeeded();
  HiddenPreview->SetPageXYCount(P->GetPageXCount(), P->GetPageYCount());
  HiddenPreview->SetZoomFactor(P->GetZoomFactor());
  // The mode is set last because the counts and the factor set before it can switch the mode
  // themselves.
  HiddenPreview->SetZoomMode(P->GetZoomMode());
  // PaintScreenSample compares this size with the desktop to draw the window in proportion. The
  // control that owns the preview is preferred; without one the preview's own size is used.
  if (auto* Owner = dynamic_cast<TControl*>(P->Owner())) FReference = {Owner->GetWidth(), Owner->GetHeight()};
  else FReference = {P->GetWidth(), P->GetHeight()};
  BeginSampleLock();
  UpdateState();
  EndSampleLock();
  // Cleared only after UpdateState, since handlers set off by filling the controls may have set
  // it.
  FModified = false;
  const bool Ok = ShowModal() == mrOk && FModified;
  if (Ok) {
    // The counts first: setting them turns the preview to pages mode, and
    // a zoom factor set outside percent mode would turn it to percent mode;
    // the chosen mode works out its own zoom.
    P->SetPageXYCount(HiddenPreview->ColumnCount(), HiddenPreview->VisibleRowCount());
    P->SetZoomMode(HiddenPreview->GetZoomMode());
    if (HiddenPreview->GetZoomMode() == pzmNone) P->SetZoomFactor(HiddenPreview->GetZoomFactor());
  }
  return Ok;
}

void TfmZoom::UpdateState() {
  const Integer N = HiddenPreview->PageCount();
  switch (HiddenPreview->GetZoomMode()) {
    case pzmPageWidth: rbtnPageWidth->SetChecked(true); break;
    case pzmPages: {
      // The grid is matched by columns first: one column counts as whole page whatever the rows, 2
      // by 1 as two pages, 2 by 2 as four, and anything else, such as 3 by 2, as many pages.
      const Integer C = HiddenPreview->GetPageXCount();
      if (C == 1) rbtnWholePage->SetChecked(true);
      else if (C == 2 && HiddenPreview->GetPageYCount() == 1) rbtnTwoPages->SetChecked(true);
      else if (C == 2 && HiddenPreview->GetPageYCount() == 2) rbtnFourPages->SetChecked(true);
      else rbtnManyPages->SetChecked(true);
      break;
    }
    default:
      // A factor outside the table, such as 125, checks no button here and shows only in the spin
      // edit.
      for (Integer I = 0; I < 8; ++I)
        if (Percents[I] == HiddenPreview->GetZoomFactor()) rbtnPercents[I]->SetChecked(true);
      break;
  }
  sePercent->SetAsInteger(HiddenPreview->GetZoomFactor());
  rbtnTwoPages->SetEnabled(N > 1);
  rbtnFourPages->SetEnabled(N > 3);
}

// Brings number, model and samples to the same zoom. While FLock is held, the repaint is left to
// EndSampleLock.
void TfmZoom::SetZoom(Integer AZoom) {
  sePercent->SetAsInteger(AZoom);
  HiddenPreview->SetZoomFactor(AZoom);
  if (FLock == 0) {
    pnlScreenSample->Invalidate();
    pnlFontSample->Invalidate();
  }
}

void TfmZoom::EndSampleLock() {
  // Locks nest: going from 2 to 1 does nothing, going from 1 to 0 repaints both samples. A call
  // without a lock is ignored.
  if (FLock > 0 && --FLock == 0) {
    pnlScreenSample->Invalidate();
    pnlFontSample->Invalidate();
  }
}

void TfmZoom::rbtnClick(TObject* Sender) {
  auto* R = dynamic_cast<TComponent*>(Sender);
  if (!R) return;
  const Integer Tag = R->GetTag();
  if (Tag >= 0 && Tag <= 7) {
    HiddenPreview->SetZoomMode(pzmNone);
    SetZoom(Percents[Tag]);
  } else if (Tag >= 8 && Tag <= 11) {
    if (Tag == 8) HiddenPreview->SetZoomMode(pzmPageWidth);
    else {
      HiddenPreview->SetZoomMode(pzmPages);
      if (Tag == 9) HiddenPreview->SetPageXYCount(1, 1);
      else if (Tag == 10) HiddenPreview->SetPageXYCount(2, 1);
      else HiddenPreview->SetPageXYCount(2, 2);
    }
    SetZoom(HiddenPreview->GetZoomFactor());
  } else if (Tag == 12) {
    // The grid is not chosen here: btnManyPagesClick sets it in the model before calling this
    // handler, and a plain click on the button keeps the model's current grid.
    SetZoom(HiddenPreview->GetZoomFactor());
  }
  FModified = true;
}

void TfmZoom::lblPercentClick(TObject*) {
  if (sePercent->CanFocus()) sePercent->SetFocus();
}

void TfmZoom::btnManyPagesClick(TObject*) {
  const TPoint Anchor = btnManyPages->ClientToScreen({0, btnManyPages->GetHeight()});
  const TPoint P100 = HiddenPreview->PageSize100();
  const Integer MinZ = HiddenPreview->GetMinZoomFactor();
  // The largest grid on offer follows from the page size at the smallest zoom, with the height
  // taken at twice that zoom. For a 794 by 1123 page, a minimum of 10 and a preview of 800 by 600,
  // a cell is 79 by 225, which gives 10 columns and 2 rows. The lower bounds of 1 prevent a
  // division by zero and an empty grid.
  const Integer CW = std::max<Integer>(MulDiv(P100.X, MinZ, 100), 1);
  const Integer CH = std::max<Integer>(MulDiv(P100.Y, 2 * MinZ, 100), 1);
  const Integer MaxCols = std::max<Integer>(HiddenPreview->GetWidth() / CW, 1);
  const Integer MaxRows = std::max<Integer>(HiddenPreview->GetHeight() / CH, 1);
  Integer Cols = std::min<Integer>(MaxCols, 3), Rows = std::min<Integer>(MaxRows, 2);
  // The chooser takes rows before columns, while SetPageXYCount takes columns first. When it
  // returns false, the model has not been touched.
  if (!ShowPageChooser(ilStub.get(), 0, Anchor, Rows, Cols, MaxRows, MaxCols, btnManyPages->GetHeight())) return;
  HiddenPreview->SetZoomMode(pzmPages);
  HiddenPreview->SetPageXYCount(Cols, Rows);
  // With the button already checked there is no state to change, so the refresh is done here.
  // Otherwise rbtnClick is called directly, so the refresh does not depend on SetChecked raising a
  // click.
  if (rbtnManyPages->GetChecked()) {
    SetZoom(HiddenPreview->GetZoomFactor());
    FModified = true;
  } else {
    rbtnManyPages->SetChecked(true);
    rbtnClick(rbtnManyPages);
  }
}

void TfmZoom::PercentChange(TObject*) { FModified = true; }

void TfmZoom::PercentButtonClick(TObject*, TdxButtonType, TUDBtnType) {
  HiddenPreview->SetZoomMode(pzmNone);
  SetZoom(sePercent->GetAsInteger());
  // Checking a button may run rbtnClick and its SetZoom, so the lock holds their repaints back
  // until the end. A value of 75 checks the 75 % button; 80 clears all eight.
  BeginSampleLock();
  for (Integer I = 0; I < 8; ++I) rbtnPercents[I]->SetChecked(Percents[I] == sePercent->GetAsInteger());
  EndSampleLock();
  FModified = true;
}

void TfmZoom::ApplyTypedPercent() {
  // Typed text may lie outside the range: with the minimum of 10, a 5 becomes 10, and SetZoom
  // writes the corrected number back to the edit.
  const Integer V = std::clamp<Integer>(sePercent->GetAsInteger(), HiddenPreview->GetMinZoomFactor(),
                                        HiddenPreview->GetMaxZoomFactor());
  HiddenPreview->SetZoomMode(pzmNone);
  SetZoom(V);
  FModified = true;
}

// While the percent is typed, Enter applies it instead of confirming the
// dialog.
void TfmZoom::PercentEnter(TObject*) { btnOK->SetDefault(false); }

void TfmZoom::PercentExit(TObject*) {
  // Leaving the edit applies its number just as Enter does; then OK becomes the default button
  // again, undoing PercentEnter.
  ApplyTypedPercent();
  btnOK->SetDefault(true);
}

void TfmZoom::PercentKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    ApplyTypedPercent();
    // A zero key marks the keystroke as handled, so Enter is not processed any further.
    Key = 0;
  }
}

void TfmZoom::PaintScreenSample(TObject*) {
  if (FLock > 0) return;
  TCanvas* C = pnlScreenSample->Canvas();
  const TRect Client = pnlScreenSample->GetClientRect();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(Client);
  // The monitor: a raised housing, a sunken screen, a stand and a light.
  TRect Housing{4, 2, 178, 100};
  HDC DC = C->GetHandle();
  DrawEdge(DC, &Housing, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  const TRect ScreenArea{12, 10, 170, 93};
  TRect Sunken = ScreenArea;
  InflateRect(&Sunken, 2, 2);
  DrawEdge(DC, &Sunken, EDGE_SUNKEN, BF_RECT);
  C->Brush()->SetColor(clBlack);
  C->FillRect(ScreenArea);
  C->Brush()->SetColor(clLime);
  C->FillRect({160, 95, 164, 98});
  // The window, with the proportions of the preview window on the desktop.
  const TRect Work = GetDesktopWorkArea();
  const Integer PW = std::max<Integer>(MulDiv(138, FReference.cx, std::max<Integer>(Work.Width(), 1)), 1);
  const Integer PH = std::max<Integer>(MulDiv(79, FReference.cy, std::max<Integer>(Work.Height(), 1)), 1);
  TRect Win = ScreenArea;
  const Integer AW = ScreenArea.Width(), AH = ScreenArea.Height();
  // Fits the window into the 158 by 83 screen area; the cross product compares the two ratios
  // without dividing. A 960 by 540 reference on a 1920 by 1040 work area gives PW 69 and PH 41. As
  // 69 * 83 = 5727 is below 41 * 158 = 6478, the height is filled and the width becomes 83 * 69 /
  // 41, rounded to 140, with 9 pixels left on each side.
  if (PW * AH >= PH * AW) {
    const Integer H = MulDiv(AW, PH, PW);
    Win.Top += (AH - H) / 2;
    Win.Bottom = Win.Top + H;
  } else {
    const Integer W = MulDiv(AH, PW, PH);
    Win.Left += (AW - W) / 2;
    Win.Right = Win.Left + W;
  }
  C->Brush()->SetColor(cl3DDkShadow);
  C->FrameRect(Win);
  TRect Inner = Win;
  InflateRect(&Inner, -1, -1);
  C->FrameRect(Inner);
  InflateRect(&Inner, -1, -1);
  C->Brush()->SetColor(clBtnShadow);
  C->FillRect(Inner);
  // Keeps the frame's outer line on the left, right and bottom out of the drawing area, so pages
  // cannot paint over it.
  TRect Clip = Win;
  Clip.Left += 1;
  Clip.Right -= 1;
  Clip.Bottom -= 1;
  const Integer HW = std::max<Integer>(HiddenPreview->GetWidth(), 1);
  HiddenPreview->CalcPagesBounds(0, HiddenPreview->TotalWidth(), HiddenPreview->TotalHeight());
  // The clip set below must not outlive the loop; RestoreDC removes it from the panel's canvas.
  const Integer Saved = SaveDC(DC);
  IntersectClipRect(DC, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
  for (Integer I = 0; I < HiddenPreview->PageCount(); ++I) {
    TRect R = HiddenPreview->Pages(I)->Bounds();
    // Both directions are scaled by the window's width over the model's width, which keeps the
    // page proportions. With 140 over 800, an edge at 80 lands at 14 and one at 720 at 126.
    R = {MulDiv(R.Left, Win.Width(), HW), MulDiv(R.Top, Win.Width(), HW), MulDiv(R.Right, Win.Width(), HW),
         MulDiv(R.Bottom, Win.Width(), HW)};
    OffsetRect(&R, 0, 4);
    if (R.Width() < Win.Width()) OffsetRect(&R, 1, 0);
    OffsetRect(&R, Win.Left, Win.Top);
    TRect Meet;
    if (!IntersectRect(&Meet, &R, &Win)) continue;
    C->Brush()->SetColor(clWindow);
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_MONO);
  }
  RestoreDC(DC, Saved);
}

void TfmZoom::PaintFontSample(TObject*) {
  if (FLock > 0) return;
  TCanvas* C = pnlFontSample->Canvas();
  TRect R = pnlFontSample->GetClientRect();
  // Moves the bottom frame line below the panel's visible area, so the sample shows no lower edge.
  R.Bottom += 2;
  C->Brush()->SetColor(clWindowText);
  C->FrameRect(R);
  InflateRect(&R, -1, -1);
  C->Brush()->SetColor(clWindow);
  C->FillRect(R);
  AnsiString Text;
  const AnsiString Line = dxPSLoadStr(prvw::sdxFontPreviewSample);
  for (Integer I = 0; I < 7; ++I) Text += (I ? "\r\n" : "") + Line;
  C->Font()->SetName("Times New Roman");
  // The 12-point size scaled by the zoom and rounded: 75 gives 9, 10 gives 1.2 and so 1, 500 gives
  // 60.
  C->Font()->SetSize(Integer(std::lround(HiddenPreview->GetZoomFactor() * 12 / 100.0)));
  C->Font()->SetColor(clWindowText);
  C->Brush()->SetStyle(bsClear);
  dxDrawTextInRect(C->GetHandle(), Text, R, 1.0, clDefault, 0, 0, 0, nullptr,
                   dxTF_AlignCenterX | dxTF_WordBreak | dxTF_Greeking | dxTF_CharBreak);
}

bool ShowZoomDialog(TCustomdxPreview* APreview) {
  if (!APreview) return false;
  // The form has no owner, so the unique_ptr frees it, also when Execute throws.
  std::unique_ptr<TfmZoom> F(dxPSCreateForm<TfmZoom>(nullptr));
  return F->Execute(APreview);
}
