/*
 * Supplies three toolbar item kinds, a bold button, a hyperlink and a masked edit, each split into
 * an item that holds the shared settings and a control that measures and draws it for one link. A
 * changed setting flows from the item's setter through GlyphChanged; a new mask is also pushed to
 * the controls that already exist. Drawing goes to the raw device context, so every font, colour
 * or mode put there temporarily is put back afterwards. RegisterMyBarItems ties items to controls
 * and runs from RegisterAppClasses, before the main form is created.
 */
#include "app/myBarItems.h"

#include <algorithm>

#include "bars/drawing/dxBarPainters.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf16.h"
#include "platform/shell/ShellApi.h"
#include "platform/win/EditControl.h"
#include "platform/win/Win.h"

TmyBarHyperLink::TmyBarHyperLink(TComponent* AOwner) : TdxBarItem(AOwner) {}

void TmyBarHyperLink::Published(TPublished<TmyBarHyperLink>& P) {
  // The defaults declared here must agree with the initial values of FColor and FUnderline in the
  // class.
  P.Property("Color", &TmyBarHyperLink::GetColor, &TmyBarHyperLink::SetColor).Default(TColor(0xFF0000));
  P.Property("Underline", &TmyBarHyperLink::GetUnderline, &TmyBarHyperLink::SetUnderline).Default(true);
  P.Property("URL", &TmyBarHyperLink::GetURL, &TmyBarHyperLink::SetURL);
  P.Property("OnClick", &TmyBarHyperLink::OnClick, &TmyBarHyperLink::OnClick)
      .Stored(&TdxBarItem::IsOnClickStored);
}

// An unchanged value returns early, so GlyphChanged runs only for a real change.
void TmyBarHyperLink::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  GlyphChanged();
}

void TmyBarHyperLink::SetUnderline(bool Value) {
  if (FUnderline == Value) return;
  FUnderline = Value;
  GlyphChanged();
}

// A handler or action replaces opening the address; the two never both happen. At design time a
// click does nothing, and neither does a click with no handler, action or address.
void TmyBarHyperLink::DoClick() {
  if (ComponentState().Contains(csDesigning)) return;
  if (OnClick.Assigned() || GetAction()) {
    TdxBarItem::DoClick();
    return;
  }
  if (FURL.empty()) return;
  // Stays null when the manager is not owned by a form; the address is then opened without an
  // owner window.
  HWND Owner = nullptr;
  if (BarManager())
    if (auto* Form = dynamic_cast<TCustomForm*>(BarManager()->Owner())) Owner = Form->Handle();
  ShellExecuteA(Owner, "open", FURL.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

void TmyBarPasswordEdit::Published(TPublished<TmyBarPasswordEdit>& P) {
  P.Property("PasswordChar", &TmyBarPasswordEdit::GetPasswordChar, &TmyBarPasswordEdit::SetPasswordChar)
      .Default('\0');
}

void TmyBarPasswordEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  // One item can appear on several bars, so each link's control is told. The cast gives null for a
  // link without a control, which is skipped.
  for (Integer I = 0; I < GetLinkCount(); ++I)
    if (TdxBarItemLink* L = GetLink(I))
      if (auto* C = dynamic_cast<TmyBarPasswordEditControl*>(L->Control())) C->PasswordCharChanged();
  GlyphChanged();
}

namespace {
// The second half of a surrogate pair: it belongs to the character before.
bool ContinuesPair(const WideString& Text, std::size_t I) {
  return I > 0 && IsSurrogatePairAt(Text, I - 1);
}
}  // namespace

// The mask goes through the ANSI code page once, then is appended for each unit that does not
// finish a pair. With '*', the letter "a" followed by one surrogate pair is three units but gives
// "**".
WideString TmyBarPasswordEdit::DisplayText(const WideString& Text) const {
  if (!FPasswordChar) return Text;
  const WideString Mask = AnsiToWide(std::string_view(&FPasswordChar, 1));
  WideString Shown;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (!ContinuesPair(Text, I)) Shown += Mask;
  }
  return Shown;
}

void TmyBarPasswordEdit::DrawEditText(TCanvas* Canvas, TdxBarItemLink* Link, const TRect& R) {
  TdxBarItemControl* Control = Link ? Link->Control() : nullptr;
  if (!Control || !Control->Parent()) return;
  // The item may be in edit on another link, so the edit window's text is used only when that
  // window belongs to the link being drawn.
  TdxBarWinControl* Editing = dxBarEditingControl(this);
  const WideString Text = Editing && Editing->ItemLink() == Link ? Editing->GetWideText() : GetWideText();
  // The painter gets bare handles, so the canvas must have its font and brush selected in the DC
  // before they are passed on.
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  Control->Parent()->GetPainter()->DrawEditText(Canvas->GetHandle(), Canvas->Brush()->GetHandle(),
                                                DisplayText(Text), R);
}

// --- the bold button's control

namespace {
// The canvas's font made bold for the life of the guard, also when the
// drawing or measuring in between fails.
class TBoldFont {
public:
  explicit TBoldFont(TCanvas* C) : FCanvas(C), FStyle(C->Font()->GetStyle()) {
    // The style is changed on a copy; FStyle keeps the original for the destructor, so a font that
    // was already bold stays bold.
    TFontStyles Bold = FStyle;
    C->Font()->SetStyle(Bold << fsBold);
  }
  ~TBoldFont() { FCanvas->Font()->SetStyle(FStyle); }
  TBoldFont(const TBoldFont&) = delete;
  TBoldFont& operator=(const TBoldFont&) = delete;

private:
  TCanvas* FCanvas;
  TFontStyles FStyle;
};
}  // namespace

Integer TmyBarBoldButtonControl::GetWidth() const {
  // The library measures the caption on the bar's font (and leaves the bar
  // canvas on it): the bold caption adds what bold takes more.
  const Integer Width = TdxBarButtonControl::GetWidth();
  if (!Parent()) return Width;
  TdxBarItemPaint Paint;
  // FillPaint tells whether this link shows its caption at all; a button showing only its glyph
  // needs no extra width.
  FillPaint(Paint);
  if (!Paint.ShowCaption) return Width;
  TCanvas* C = Parent()->Canvas();
  // The accelerator mark is not drawn as a character, so it must not be measured.
  const AnsiString Caption = StripHotkey(GetCaption());
  const Integer Plain = C->TextExtent(Caption).cx;
  Integer Bold = Plain;
  {
    TBoldFont Guard(C);
    Bold = C->TextExtent(Caption).cx;
  }
  // Only the difference is added, and never a negative one: a library width of 70 with captions of
  // 40 plain and 46 bold gives 76.
  return Width + std::max<Integer>(0, Bold - Plain);
}

void TmyBarBoldButtonControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  // The bar window draws straight on the DC with its font selected there:
  // a bold copy of that font takes its place for the library's drawing.
  const HDC DC = ACanvas->GetHandle();
  LOGFONTA Font{};
  HFONT Bold = nullptr;
  // If the current font cannot be read or copied, Bold stays null, Restore does nothing and the
  // caption is drawn in the normal font.
  if (HGDIOBJ Current = GetCurrentObject(DC, OBJ_FONT); Current && GetObjectA(Current, sizeof Font, &Font)) {
    Font.lfWeight = FW_BOLD;
    Bold = CreateFontIndirectA(&Font);
  }
  const HGDIOBJ Old = Bold ? SelectObject(DC, Bold) : nullptr;
  auto Restore = [&] {
    if (!Bold) return;
    // The old font goes back first, because a font must not be deleted while it is selected in a
    // DC.
    SelectObject(DC, Old);
    DeleteObject(Bold);
  };
  try {
    TdxBarButtonControl::Draw(ACanvas, R, PaintType);
  } catch (...) {
    // A failed drawing must also give the DC its font back before the exception travels on.
    Restore();
    throw;
  }
  Restore();
}

// --- the hyperlink's control

namespace {
// A toolbar docked left or right whose bar turns its items: their width and
// height swap and captions run top to bottom.
bool DrawsRotated(TCustomdxBarControl* Window) {
  // A null window or one of another kind, such as a submenu, fails the cast and counts as not
  // rotated, so GetWidth and GetHeight may pass Parent() unchecked.
  auto* Toolbar = dynamic_cast<TdxBarControl*>(Window);
  if (!Toolbar || !Toolbar->IsVertical() || !Toolbar->Bar()) return false;
  return GetOrdProp(Toolbar->Bar(), "RotateWhenVertical") != 0;
}

// A copy of the font selected in a DC, underlined and turned to run top to
// bottom as asked, selected for the life of the guard.
class TDerivedFont {
public:
  TDerivedFont(HDC DC, bool Underline, bool Rotate) : FDC(DC) {
    LOGFONTA Font{};
    const HGDIOBJ Current = GetCurrentObject(DC, OBJ_FONT);
    if (!Current || !GetObjectA(Current, sizeof Font, &Font)) return;
    // A bar that draws rotated selects its turned font itself.
    Rotate = Rotate && Font.lfEscapement == 0;
    // With nothing to change no font is made; FFont stays null and the destructor leaves the DC
    // alone.
    if (!Underline && !Rotate) return;
    if (Underline) Font.lfUnderline = 1;
    // The angles are in tenths of a degree counter-clockwise, so 2700 is 270 degrees and the text
    // reads downwards. Escapement turns the line and orientation the characters, so both are set.
    if (Rotate) Font.lfEscapement = Font.lfOrientation = 2700;
    FFont = CreateFontIndirectA(&Font);
    if (FFont) FOld = SelectObject(DC, FFont);
  }
  ~TDerivedFont() {
    if (!FFont) return;
    SelectObject(FDC, FOld);
    DeleteObject(FFont);
  }
  TDerivedFont(const TDerivedFont&) = delete;
  TDerivedFont& operator=(const TDerivedFont&) = delete;

private:
  HDC FDC;
  HFONT FFont = nullptr;
  HGDIOBJ FOld = nullptr;
};
}  // namespace

TmyBarHyperLink* TmyBarHyperLinkControl::HyperLink() const { return dynamic_cast<TmyBarHyperLink*>(GetItem()); }

Integer TmyBarHyperLinkControl::GetItemSize() const { return Parent() ? Parent()->TextSize() : 0; }

Integer TmyBarHyperLinkControl::GetTextExtent() const {
  if (!Parent()) return 0;
  const Integer Text = TextExtent(GetCaption()).cx;
  if (dynamic_cast<TdxBarSubMenuControl*>(Parent())) {
    // A caption of 60 with an item size of 20 needs 60 + 40 + 6 = 106, or 115 in the flat style.
    Integer Width = Text + 2 * GetItemSize() + 6;
    if (GetBarManager() && GetBarManager()->IsFlatStyle()) Width += 9;
    return Width;
  }
  return Text + Parent()->PaintWindow().FontSize();
}

Integer TmyBarHyperLinkControl::GetWidth() const {
  return DrawsRotated(Parent()) ? GetItemSize() : GetTextExtent();
}

Integer TmyBarHyperLinkControl::GetHeight() const {
  return DrawsRotated(Parent()) ? GetTextExtent() : GetItemSize();
}

void TmyBarHyperLinkControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  if (R.Right <= R.Left || !Parent()) return;
  const HDC DC = ACanvas->GetHandle();
  const TdxBarPaintWindow& Window = Parent()->PaintWindow();
  Window.PaintBackground(DC, R, Window.CurrentBrush());
  TmyBarHyperLink* Link = HyperLink();
  const bool Rotated = PaintType == 2 && DrawsRotated(Parent());
  // Without a transparent background the second, offset pass of a disabled caption would paint
  // over the first.
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF OldColor = GetTextColor(DC);
  {
    // The font must be selected before the caption is measured below. The inner block ends its
    // life before the colour and mode are restored.
    TDerivedFont Font(DC, Link && Link->GetUnderline(), Rotated);
    AnsiString Caption = GetCaption();
    TRect Text = R;
    UINT Flags = DT_SINGLELINE | DT_NOCLIP;
    if (Rotated) {
      // The turned caption starts at its top right corner: centred across
      // the bar by half its height, along it by half its length.
      TSize Extent{};
      GetTextExtentPoint32A(DC, Caption.c_str(), int(Caption.size()), &Extent);
      // In a 24 by 100 area, a caption 60 long and 14 high moves right by (24 + 14) / 2 = 19 and
      // down by (100 - 60) / 2 = 20. It spreads leftwards from there, leaving 5 on either side.
      OffsetRect(&Text, (Text.Right + Extent.cy - Text.Left) / 2, (Text.Bottom - Text.Top - Extent.cx) / 2);
      // The measurement above counts an ampersand as a character, so it has to be drawn as one
      // too.
      Flags |= DT_NOPREFIX;
    } else if (PaintType == 1) {
      // Leaves a space as wide as the row is high, plus 10, before the caption: 30 in a row 20
      // high.
      Text.Left += Text.Height() + 10;
      Flags |= DT_VCENTER;
    } else {
      Flags |= DT_CENTER | DT_VCENTER;
    }
    if (GetEnabled()) {
      SetTextColor(DC, ColorToRGB(Link ? Link->GetColor() : TColor(0xFF0000)));
    } else {
      // The highlight copy goes first, one pixel right and down, so that the shadow copy drawn at
      // the true position lies on top of it.
      OffsetRect(&Text, 1, 1);
      SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(DC, Caption.data(), int(Caption.size()), &Text, Flags);
      OffsetRect(&Text, -1, -1);
      SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
    }
    DrawTextA(DC, Caption.data(), int(Caption.size()), &Text, Flags);
  }
  SetTextColor(DC, OldColor);
  SetBkMode(DC, OldMode);
}

// --- the password edit's control

TmyBarPasswordEdit* TmyBarPasswordEditControl::GetItem() const {
  return dynamic_cast<TmyBarPasswordEdit*>(TdxBarEditControl::GetItem());
}

void TmyBarPasswordEditControl::StartEditing() {
  // The inherited call comes first, since PasswordCharChanged can hand the mask only to an edit
  // window that exists.
  TdxBarEditControl::StartEditing();
  PasswordCharChanged();
}

unsigned TmyBarPasswordEditControl::EditWindowStyle() const {
  return TdxBarEditControl::EditWindowStyle() & ~unsigned(ES_MULTILINE);
}

void TmyBarPasswordEditControl::PasswordCharChanged() {
  // Without an open edit window only the repaint happens, and the item's DrawEditText applies the
  // mask. A '\0' is passed on as well, so clearing the mask also reaches the window.
  if (FEdit && GetItem()) FEdit->SetPasswordChar(GetItem()->GetPasswordChar());
  Repaint();
}

void RegisterMyBarItems() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // Factories are registered under the control class, and the item registrations below name that
  // same class. A new item kind needs both calls.
  dxBarRegisterControlFactory(TmyBarBoldButtonControl::StaticClass(),
                              [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TmyBarBoldButtonControl(L); });
  dxBarRegisterControlFactory(TmyBarHyperLinkControl::StaticClass(),
                              [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TmyBarHyperLinkControl(L); });
  dxBarRegisterControlFactory(TmyBarPasswordEditControl::StaticClass(),
                              [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TmyBarPasswordEditControl(L); });
  dxBarRegisterItem(TmyBarBoldButton::StaticClass(), TmyBarBoldButtonControl::StaticClass(), true);
  dxBarRegisterItem(TmyBarHyperLink::StaticClass(), TmyBarHyperLinkControl::StaticClass(), true);
  dxBarRegisterItem(TmyBarPasswordEdit::StaticClass(), TmyBarPasswordEditControl::StaticClass(), true);
}
