/*
 * Builds a small modeless window of colour buttons and lets a click in it rewrite a background.
 * ShowColorPalette creates the form, Initialize marks the current fill and places the window, and
 * Execute pumps messages until FOutcome leaves 0. The click, key and focus handlers run inside
 * that loop and end it by setting FOutcome to 1 for a choice or 2 for a dismissal. Initialize has
 * to come before Execute, because the handlers write through the background pointer it stores. A
 * button's tag links it to its table entry: column + row x 8, or -1 for no fill.
 */
#include "preview/dialogs/dxfmClrPalette.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Menus.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/dialogs/dxfmFillEffects.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

namespace {

constexpr unsigned sdxPageBackground = 64163, sdxMoreColors = 64762, sdxFillEffectsButton = 64763;
using prvw::sdxNoFill;

// Name is the string resource shown as the button's hint. Color has blue in the high byte and red
// in the low one, so 0x0004FF is a red and 0xFF0400 a blue.
struct TPaletteEntry {
  unsigned Name;
  TColor Color;
};

// Row by row as the window shows them; dxPaletteColor reads them by column.
constexpr TPaletteEntry Palette[dxPaletteRowCount][dxPaletteColCount] = {
    {{64164, TColor(0x000000)}, {64695, TColor(0x003498)}, {64696, TColor(0x003C39)}, {64697, TColor(0x003400)},
     {64698, TColor(0x633400)}, {64699, TColor(0x840400)}, {64700, TColor(0x943431)}, {64701, TColor(0x313431)}},
    {{64702, TColor(0x000484)}, {64703, TColor(0x006AFF)}, {64704, TColor(0x007D7B)}, {64166, TColor(0x008200)},
     {64241, TColor(0x848600)}, {64245, TColor(0xFF0400)}, {64705, TColor(0x9C6563)}, {64706, TColor(0x7B7D7B)}},
    {{64254, TColor(0x0004FF)}, {64707, TColor(0x009AFF)}, {64243, TColor(0x00CF9C)}, {64708, TColor(0x84A242)},
     {64246, TColor(0xCECF39)}, {64709, TColor(0xFF6531)}, {64710, TColor(0x840484)}, {64711, TColor(0x949694)}},
    {{64712, TColor(0xFF04FF)}, {64713, TColor(0x00CBFF)}, {64256, TColor(0x00FFFF)}, {64714, TColor(0x00FF00)},
     {64715, TColor(0xFFFF00)}, {64247, TColor(0xFFCF00)}, {64165, TColor(0x6B349C)}, {64716, TColor(0xC6C6C7)}},
    {{64717, TColor(0xCE9EFF)}, {64718, TColor(0x98CFFF)}, {64719, TColor(0x98FFFF)}, {64720, TColor(0xCEFFCE)},
     {64721, TColor(0xFFFFCE)}, {64722, TColor(0xFFCF9C)}, {64723, TColor(0xFF9ECE)}, {64257, TColor(0xFFFFFF)}},
};

// The heights follow from the button positions set in the constructor: five rows of 18 starting at
// 28 end at 118, plus 3 spare pixels, give 121; the second lower button ends at 28 + 26 = 54, plus
// 2, gives 56. Moving or adding buttons means changing these too.
constexpr Integer TopPanelHeight = 121, MiddlePanelHeight = 5, BottomPanelHeight = 56;

// A 16 x 16 swatch: 2 pixels of button face, 1 of button shadow, the
// colour inside.
void DrawPaletteSwatch(TBitmap* B, TColor AColor) {
  B->SetSize(16, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(TRect{0, 0, 16, 16});
  C->Brush()->SetColor(clBtnShadow);
  C->FrameRect(TRect{2, 2, 14, 14});
  // ColorToRGB turns a system colour constant into its actual RGB value and leaves a plain colour
  // as it is.
  C->Brush()->SetColor(TColor(ColorToRGB(AColor)));
  C->FillRect(TRect{3, 3, 13, 13});
}

}  // namespace

// The arguments are column first while the table is indexed row first. There is no range check, so
// ACol must be 0..7 and ARow 0..4.
TColor dxPaletteColor(Integer ACol, Integer ARow) { return Palette[ARow][ACol].Color; }

void InitPageBackgroundDlgData(TdxBackgroundDlgData& AData) {
  AData.FormBorder = bsNone;
  AData.FormTitle = dxPSLoadStr(sdxPageBackground);
  AData.NoFillCaption = dxPSLoadStr(sdxNoFill);
  AData.NoFillSwatchColor = TColor(0);
  AData.FillEffectsVisible = true;
  AData.MoreColorsVisible = true;
}

// --- TdxNoFillButton ---

TdxNoFillButton::TdxNoFillButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TdxNoFillButton::SetShowSwatch(bool Value) {
  if (Value == FShowSwatch) return;
  FShowSwatch = Value;
  // Also runs when the swatch is switched off: UpdateSwatch then assigns an empty bitmap, which
  // removes the glyph.
  UpdateSwatch();
}

void TdxNoFillButton::SetSwatchColor(TColor Value) {
  if (Value == FSwatchColor) return;
  FSwatchColor = Value;
  // While the swatch is hidden the colour is just stored; SetShowSwatch(true) draws it later.
  if (FShowSwatch) UpdateSwatch();
}

void TdxNoFillButton::UpdateSwatch() {
  TBitmap B;
  if (FShowSwatch) {
    // The square follows the button height less 4, so a client height of 22 gives 18 x 18. The
    // lower limit of 1 keeps the bitmap size positive on a very flat button.
    const Integer Side = std::max(ClientHeight() - 4, 1);
    B.SetSize(Side, Side);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(TRect{0, 0, Side, Side});
    C->Brush()->SetColor(FSwatchColor);
    C->FillRect(TRect{1, 1, Side - 1, Side - 1});
  }
  SetGlyph(&B);
  Invalidate();
}

void TdxNoFillButton::Paint() {
  TSpeedButton::Paint();
  TRect R = GetClientRect();
  // The flat frame is drawn over the finished button, 2 pixels in from its edge, or 4 on screens
  // above 96 pixels per inch.
  const Integer Inset = Screen->PixelsPerInch() > 96 ? 4 : 2;
  InflateRect(&R, -Inset, -Inset);
  DrawEdge(Canvas()->GetHandle(), &R, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
}

// --- TdxfmColorPalette ---

TdxfmColorPalette::TdxfmColorPalette(TComponent* AOwner) : TForm(AOwner) {
  SetName("dxfmColorPalette");
  SetBorderStyle(bsNone);
  SetKeyPreview(true);
  SetClientWidth(148);

  pnlTop = dxdlg::Make<TPanel>(this, this, "pnlTop", 0, 0, 148, TopPanelHeight);
  pnlTop->SetAlign(alTop);
  pnlTop->SetBevelOuter(bvNone);
  pnlMiddle = dxdlg::Make<TPanel>(this, this, "pnlMiddle", 0, TopPanelHeight, 148, MiddlePanelHeight);
  pnlMiddle->SetAlign(alTop);
  pnlMiddle->SetBevelOuter(bvNone);
  Bevel1 = dxdlg::Make<TBevel>(this, pnlMiddle, "Bevel1", 2, 2, 144, 2);
  Bevel1->SetShape(bsTopLine);
  pnlBottom = dxdlg::Make<TPanel>(this, this, "pnlBottom", 0, TopPanelHeight + MiddlePanelHeight, 148,
                                  BottomPanelHeight);
  pnlBottom->SetAlign(alTop);
  pnlBottom->SetBevelOuter(bvNone);

  bvlNoFillHolder = dxdlg::Make<TBevel>(this, pnlTop, "bvlNoFillHolder", 2, 3, 144, 22);
  bvlNoFillHolder->SetVisible(false);
  for (Integer Row = 0; Row < dxPaletteRowCount; ++Row)
    for (Integer Col = 0; Col < dxPaletteColCount; ++Col) {
      // Column 3 of row 2 gets number 3 + 2 x 8 = 19: it is named SpeedButton20, sits at (56, 64)
      // and is stored in SpeedButtons[19]. ButtonClick reverses this sum to find the colour.
      const Integer Number = Col + Row * dxPaletteColCount;
      const AnsiString Name = "SpeedButton" + std::to_string(Number + 1);
      auto* B = dxdlg::Make<TSpeedButton>(this, pnlTop, Name.c_str(), 2 + 18 * Col, 28 + 18 * Row, 18, 18);
      B->SetFlat(true);
      // The colour buttons and btnNoFill share group 1 under one parent, so pressing one releases
      // the others.
      B->SetGroupIndex(1);
      B->SetTag(Number);
      B->SetHint(dxPSLoadStr(Palette[Row][Col].Name));
      B->SetShowHint(true);
      TBitmap Glyph;
      DrawPaletteSwatch(&Glyph, Palette[Row][Col].Color);
      B->SetGlyph(&Glyph);
      B->OnClick = TNotifyEvent(this, &TdxfmColorPalette::ButtonClick);
      SpeedButtons[Number] = B;
    }

  btnNoFill = new TdxNoFillButton(this);
  btnNoFill->SetName("btnNoFill");
  btnNoFill->SetParent(pnlTop);
  // The hidden bevel serves as a placeholder that gives this button its bounds.
  btnNoFill->SetBoundsRect(bvlNoFillHolder->BoundsRect());
  btnNoFill->SetGroupIndex(1);
  btnNoFill->SetDown(true);
  btnNoFill->SetAllowAllUp(false);
  btnNoFill->SetTag(-1);
  btnNoFill->SetFlat(true);
  btnNoFill->SetCaption(dxPSLoadStr(sdxNoFill));
  btnNoFill->OnClick = TNotifyEvent(this, &TdxfmColorPalette::ButtonClick);

  auto Lower = [&](const char* Name, Integer Top, unsigned Caption, const char* Glyph,
                   void (TdxfmColorPalette::*Click)(TObject*)) {
    auto* B = dxdlg::Make<TSpeedButton>(this, pnlBottom, Name, 2, Top, 144, 26);
    B->SetFlat(true);
    B->SetCaption(dxPSLoadStr(Caption));
    // When the picture cannot be loaded, the button simply keeps its caption.
    if (TBitmap G; LoadPSBitmap(&G, Glyph)) B->SetGlyph(&G);
    B->OnClick = TNotifyEvent(this, Click);
    return B;
  };
  sBtnMoreColors = Lower("sBtnMoreColors", 2, sdxMoreColors, "IDB_DXPSPALETTE_MORECOLORS",
                         &TdxfmColorPalette::sBtnMoreColorsClick);
  sBtnFillEffects = Lower("sBtnFillEffects", 28, sdxFillEffectsButton, "IDB_DXPSPALETTE_FILLEFFECTS",
                          &TdxfmColorPalette::sBtnFillEffectsClick);
  SetFormStyle(fsStayOnTop);
  // Has to follow the creation of the three panels, since it reads their heights.
  UpdateHeight();
}

void TdxfmColorPalette::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // CS_SAVEBITS asks Windows to keep the screen area the palette covers and put it back
  // afterwards, which suits a small window that is open only briefly.
  Params.WindowClass.style |= CS_SAVEBITS;
}

// Gives nullptr for a tag outside -1..39.
TSpeedButton* TdxfmColorPalette::ButtonOfTag(Integer ATag) const {
  if (ATag == -1) return btnNoFill;
  return ATag >= 0 && ATag < 40 ? SpeedButtons[ATag] : nullptr;
}

void TdxfmColorPalette::SetFillEffectsVisible(bool Value) {
  if (Value == FFillEffectsVisible) return;
  FFillEffectsVisible = Value;
  UpdateHeight();
}

void TdxfmColorPalette::SetMoreColorsVisible(bool Value) {
  if (Value == FMoreColorsVisible) return;
  FMoreColorsVisible = Value;
  UpdateHeight();
}

void TdxfmColorPalette::UpdateHeight() {
  // Either flag is enough to show the separator and the lower panel together. The client height is
  // then 121 + 5 + 56 = 182 at the designed sizes, and 121 with both flags off.
  const bool Lower = FFillEffectsVisible || FMoreColorsVisible;
  pnlMiddle->SetVisible(Lower);
  pnlBottom->SetVisible(Lower);
  SetClientHeight(pnlTop->GetHeight() + (Lower ? pnlMiddle->GetHeight() + pnlBottom->GetHeight() : 0));
}

// ABackground must not be null, as it is used without a check; ShowColorPalette tests it
// beforehand. FCurrentColor is taken over in brush mode alone, otherwise it keeps its earlier
// value, and More Colors starts from it.
void TdxfmColorPalette::Initialize(TdxBackground* ABackground, const TPoint& APoint,
                                   const TdxBackgroundDlgData& AData) {
  FBackground = ABackground;
  TSpeedButton* Down = nullptr;
  if (ABackground->GetMode() == bmNone) {
    Down = btnNoFill;
  } else if (ABackground->GetMode() == bmBrush) {
    FCurrentColor = ABackground->GetBrush()->GetColor();
    for (Integer Col = 0; Col < dxPaletteColCount && !Down; ++Col)
      for (Integer Row = 0; Row < dxPaletteRowCount && !Down; ++Row)
        if (Palette[Row][Col].Color == FCurrentColor) Down = SpeedButtons[Col + Row * dxPaletteColCount];
  }
  if (Down) {
    Down->SetDown(true);
  } else {
    // No button matches, as with a brush colour outside the table or a mode other than none or
    // brush. The constructor left btnNoFill down, and a grouped speed button can be released this
    // way only once AllowAllUp is set, hence the order of the two calls.
    for (Integer T = -1; T < 40; ++T) {
      TSpeedButton* B = ButtonOfTag(T);
      B->SetAllowAllUp(true);
      B->SetDown(false);
    }
  }

  SetBorderStyle(AData.FormBorder);
  SetCaption(AData.FormTitle);
  if (btnNoFill->GetCaption() != AData.NoFillCaption) btnNoFill->SetCaption(AData.NoFillCaption);
  btnNoFill->SetSwatchColor(AData.NoFillSwatchColor);
  SetFillEffectsVisible(AData.FillEffectsVisible);
  SetMoreColorsVisible(AData.MoreColorsVisible);

  // Inside the work area on every side: a point above it (a button near
  // the top of another screen) must not open the palette partly off it.
  const TRect Work = GetDesktopWorkArea();
  Integer Left = APoint.X, Top = APoint.Y;
  // The size is read after the border style and the lower panels are settled, because both affect
  // it.
  const Integer W = GetWidth(), H = GetHeight();
  // For a work area ending at 1920 and a palette 152 wide, a left of 1900 becomes 1768. The left
  // and top limits are applied last, so they win when the palette is larger than the work area and
  // its top left corner stays visible.
  if (Left + W > Work.Right) Left = Work.Right - W;
  if (Left < Work.Left) Left = Work.Left;
  if (Top + H > Work.Bottom) Top = Work.Bottom - H;
  if (Top < Work.Top) Top = Work.Top;
  SetBounds(Left, Top, W, H);
}

bool TdxfmColorPalette::Execute() {
  // Reset before Show, because a focus change while the window appears may already set an outcome.
  FOutcome = 0;
  Show();
  // A program told to end dismisses the palette rather than waiting on.
  while (FOutcome == 0 && !Application->Terminated()) Application->HandleMessage();
  return FOutcome == 1;
}

void TdxfmColorPalette::ButtonClick(TObject* Sender) {
  auto* B = dynamic_cast<TSpeedButton*>(Sender);
  if (!B || !FBackground) return;
  const Integer Tag = B->GetTag();
  if (Tag == -1) {
    FBackground->Clear();
  } else if (Tag >= 0 && Tag < 40) {
    // The update bracket groups the mode, style and colour changes. EndUpdate is called on the
    // exception path too, so the calls stay paired.
    FBackground->BeginUpdate();
    try {
      FBackground->SetMode(bmBrush);
      FBackground->GetBrush()->SetStyle(bsSolid);
      // Tag 19 gives row 19 / 8 = 2 and column 19 % 8 = 3, the reverse of the numbering in the
      // constructor.
      FBackground->GetBrush()->SetColor(Palette[Tag / dxPaletteColCount][Tag % dxPaletteColCount].Color);
    } catch (...) {
      FBackground->EndUpdate();
      throw;
    }
    FBackground->EndUpdate();
  } else {
    return;
  }
  FOutcome = 1;
}

void TdxfmColorPalette::sBtnMoreColorsClick(TObject*) {
  // Hiding can take the focus away, and the WM_KILLFOCUS handler then sets FOutcome to 2. That
  // does no harm here, as the final outcome is assigned after the dialog closes and Execute looks
  // at it only once this handler has returned.
  Hide();
  TdxPSColorDialog* D = PSColorDialog();
  D->SetColor(FCurrentColor);
  if (D->Execute() && FBackground) {
    FBackground->BeginUpdate();
    try {
      FBackground->SetMode(bmBrush);
      FBackground->GetBrush()->SetStyle(bsSolid);
      FBackground->GetBrush()->SetColor(D->GetColor());
    } catch (...) {
      FBackground->EndUpdate();
      throw;
    }
    FBackground->EndUpdate();
    FOutcome = 1;
  } else {
    FOutcome = 2;
  }
}

void TdxfmColorPalette::sBtnFillEffectsClick(TObject*) {
  Hide();
  // Handles the messages already waiting, so that the windows under the palette can repaint before
  // the next dialog opens.
  Application->ProcessMessages();
  FOutcome = ShowFillEffectsDialog(FBackground) ? 1 : 2;
}

void TdxfmColorPalette::KeyDown(Word& Key, TShiftState Shift) {
  // Any key pressed together with Alt dismisses the palette just as Escape does. Setting Key to 0
  // marks it as handled.
  if (Key == VK_ESCAPE || Shift.Contains(ssAlt)) {
    Key = 0;
    Close();
    // Closing takes the focus away; a palette that never had it ends here.
    if (FOutcome == 0) FOutcome = 2;
    return;
  }
  // The numeric keypad's 6 and 2 (not the letters F and B).
  if (Key == VK_NUMPAD6) {
    Key = 0;
    // Both flags are tested because UpdateHeight hides the panel and leaves the button's own flag
    // alone. The key is consumed even if nothing is clicked.
    if (sBtnFillEffects->GetVisible() && pnlBottom->GetVisible()) sBtnFillEffects->Click();
    return;
  }
  if (Key == VK_NUMPAD2) {
    Key = 0;
    if (sBtnMoreColors->GetVisible() && pnlBottom->GetVisible()) sBtnMoreColors->Click();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TdxfmColorPalette::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      TForm::WndProc(Message);
      // Losing the focus counts as a dismissal, which is how a click elsewhere closes the palette.
      // It overwrites an earlier outcome, so a handler that gives up the focus must set its result
      // afterwards.
      FOutcome = 2;
      if (GetVisible()) Hide();
      return;
    case WM_NCCALCSIZE:
      if (GetBorderStyle() == bsNone) {
        // With a nonzero WParam the message carries an NCCALCSIZE_PARAMS whose first rectangle is
        // the proposed window; otherwise LParam points to the rectangle itself. Taking 2 pixels
        // off each side makes room for the edge drawn under WM_NCPAINT, so a 100 x 100 window has
        // a 96 x 96 client area.
        auto* R = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                 : reinterpret_cast<TRect*>(Message.LParam);
        InflateRect(R, -2, -2);
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      if (GetBorderStyle() == bsNone && HandleAllocated()) {
        HDC DC = GetWindowDC(Handle());
        TRect R;
        GetWindowRect(Handle(), &R);
        // A window DC has its origin at the window's top left corner, so the screen rectangle is
        // moved to (0, 0) before drawing.
        OffsetRect(&R, -R.Left, -R.Top);
        DrawEdge(DC, &R, EDGE_RAISED, BF_RECT | BF_ADJUST);
        ReleaseDC(Handle(), DC);
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCCREATE:
      // The base class goes first, so that the handle can be there when the system menu is edited.
      // GetSystemMenu with FALSE returns this window's own copy, so the deletions affect no other
      // window.
      TForm::WndProc(Message);
      // A palette is neither sized nor minimized.
      if (HandleAllocated())
        if (HMENU M = GetSystemMenu(Handle(), FALSE))
          for (UINT Command : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_SIZE}) DeleteMenu(M, Command, MF_BYCOMMAND);
      return;
    case WM_NCDESTROY:
      // TRUE drops the edited copy and restores the default system menu.
      if (HandleAllocated()) GetSystemMenu(Handle(), TRUE);
      break;
    default:
      break;
  }
  TForm::WndProc(Message);
}

bool ShowColorPalette(TdxBackground* ABackground, const TPoint& APoint, const TdxBackgroundDlgData& AData) {
  // Without a background nothing is shown and the result is false. Otherwise the call blocks until
  // the palette ends, and the form is destroyed on return, so ABackground has to live for the
  // whole call.
  if (!ABackground) return false;
  auto Form = std::make_unique<TdxfmColorPalette>(nullptr);
  Form->Initialize(ABackground, APoint, AData);
  return Form->Execute();
}
