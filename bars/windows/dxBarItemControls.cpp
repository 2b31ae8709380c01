// dxBarItemControls.cpp — the item controls: measuring, drawing, the click
// sequence, sub-menus opened from sub-items and the edit windows of edit
// and combo items.
#include "bars/windows/dxBarItemControls.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarUnitServices.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "bars/windows/dxBarDropDownList.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DcApi.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "bars/drawing/dxBarDrawing.h"
#include "platform/gdi/GdiGuards.h"

// ---------------------------------------------------------------------------
// Creation through the registry

TdxBarItemControl* dxBarCreateItemControl(TdxBarItemLink* ALink) {
  TdxBarItem* Item = ALink ? ALink->GetItem() : nullptr;
  if (!Item) return nullptr;
  // A rotated vertical toolbar has no room for a box: edits and combos show
  // there as buttons.
  if (dynamic_cast<TdxBarWindowItem*>(Item) && ALink->Links())
    if (auto* T = dynamic_cast<TdxBarControl*>(ALink->Links()->BarControl()); T && T->IsRotated())
      return new TdxBarButtonControl(ALink);
  // The item's own class decides: a class derived from a library class is
  // registered itself, or its links show nothing.
  if (const TdxBarItemClassEntry* E = dxBarFindItemClass(Item->ClassType()); E && E->ControlClass) {
    if (E->ControlClass == TdxBarButtonControl::StaticClass()) return new TdxBarButtonControl(ALink);
    if (E->ControlClass == TCustomdxBarComboControl::StaticClass()) return new TCustomdxBarComboControl(ALink);
    if (E->ControlClass == TdxBarComboControl::StaticClass()) return new TdxBarComboControl(ALink);
    if (E->ControlClass == TdxBarEditControl::StaticClass()) return new TdxBarEditControl(ALink);
    if (E->ControlClass == TdxBarContainerItemControl::StaticClass()) return new TdxBarContainerItemControl(ALink);
    if (E->ControlClass == TdxBarSubItemControl::StaticClass()) return new TdxBarSubItemControl(ALink);
    if (TdxBarItemControlFactory Make = dxBarFindControlFactory(E->ControlClass)) return Make(ALink);
  }
  return nullptr;
}

void RegisterBarItemControls() {
  // Start-up registers each built-in class once, however often it runs.
  const std::pair<TClass, TClass> BuiltIn[] = {
      {TdxBarButton::StaticClass(), TdxBarButtonControl::StaticClass()},
      {TdxBarEdit::StaticClass(), TdxBarEditControl::StaticClass()},
      {TCustomdxBarCombo::StaticClass(), TCustomdxBarComboControl::StaticClass()},
      {TdxBarCombo::StaticClass(), TdxBarComboControl::StaticClass()},
      {TdxBarSubItem::StaticClass(), TdxBarSubItemControl::StaticClass()},
      {TdxBarListItem::StaticClass(), TdxBarContainerItemControl::StaticClass()},
      {TdxBarContainerItem::StaticClass(), TdxBarContainerItemControl::StaticClass()},
  };
  for (const auto& [Item, Control] : BuiltIn)
    if (!dxBarFindItemClass(Item)) dxBarRegisterItem(Item, Control, true);
}

namespace {
// The caption without its accelerator marks.
template <class S>
S StripAmpersands(const S& Text) {
  S R;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '&' && I + 1 < Text.size()) ++I;
    R += Text[I];
  }
  return R;
}

// The row height a menu lays its entries out with, before the look adjusts
// it: what the row formulas count as the menu's text size.
Integer MenuTextSize(const TCustomdxBarControl* Menu) { return std::max<Integer>(Menu->TextSize() + 2, 22); }

// A menu row's height as the look adjusts it; every kind of row gets the
// same, so rows line up whatever they hold.
Integer AdjustedMenuRowHeight(const TCustomdxBarControl* Menu) {
  int H = int(MenuTextSize(Menu));
  Menu->GetPainter()->AdjustMenuItemHeight(H);
  return H;
}
}  // namespace

// ---------------------------------------------------------------------------
// TdxBarItemControl

TdxBarItemControl::TdxBarItemControl(TdxBarItemLink* ALink)
    : FItemLink(ALink), FParent(ALink && ALink->Links() ? ALink->Links()->BarControl() : nullptr) {}

TdxBarItemControl::~TdxBarItemControl() {
  if (FItemLink && FItemLink->Control() == this) FItemLink->SetControl(nullptr);
  if (IsLiveBarControl(FParent)) FParent->ForgetControl(this);
  ClearObjectLinks(this);
}

TdxBarItem* TdxBarItemControl::GetItem() const { return FItemLink ? FItemLink->GetItem() : nullptr; }
TdxBarManager* TdxBarItemControl::GetBarManager() const { return FItemLink ? FItemLink->GetBarManager() : nullptr; }

void TdxBarItemControl::CaptionChanged() {
  if (FParent) FParent->RecalculateLater();
  Repaint();
}

void TdxBarItemControl::EnabledChanged() {
  if (!GetEnabled() && FParent && FParent->SelectedControl() == this) FParent->ForgetControl(this);
  Repaint();
}

void TdxBarItemControl::VisibilityChanged() {
  if (FParent) FParent->RecalculateLater();
}

AnsiString TdxBarItemControl::GetCaption() const { return FItemLink ? FItemLink->GetCaption() : AnsiString(); }

WideString TdxBarItemControl::GetWideCaption() const {
  const AnsiString Caption = GetCaption();
  const TdxBarItem* Item = GetItem();
  return Item && Caption == Item->GetCaption() ? Item->GetWideCaption() : AnsiToWide(Caption);
}
bool TdxBarItemControl::GetEnabled() const { return GetItem() && GetItem()->GetEnabled(); }
AnsiString TdxBarItemControl::GetHint() const { return GetItem() ? GetItem()->GetHint() : AnsiString(); }
TShortCut TdxBarItemControl::GetShortCut() const { return GetItem() ? GetItem()->GetShortCut() : 0; }

bool TdxBarItemControl::ShowsHint() const {
  return !GetHint().empty() && dynamic_cast<TdxBarControl*>(FParent) != nullptr;
}

bool TdxBarItemControl::IsSelected() const {
  return FParent && FParent->SelectedControl() == this && (GetEnabled() || !FSelectedByMouse);
}

TdxBarItemAlign TdxBarItemControl::GetAlign() const {
  return FParent && GetItem() && FParent->IsLastVisibleLink(const_cast<TdxBarItemControl*>(this)) ? GetItem()->GetAlign()
                                                                                                   : iaLeft;
}

Integer TdxBarItemControl::GetLayoutHeight() const {
  if (GetAlign() != iaClient || !FParent || !FParent->IsVertical()) return GetHeight();
  return FParent->PaintType() == 2 ? GetMinWidth() : GetMinHeight();
}

Integer TdxBarItemControl::GetLayoutWidth() const {
  if (GetAlign() != iaClient || !FParent || FParent->IsVertical()) return GetWidth();
  return GetMinWidth();
}

bool TdxBarItemControl::IsPressedUnderCursor() const {
  if (!FParent || !FParent->HandleAllocated() || !GetEnabled()) return false;
  TPoint P;
  GetCursorPos(&P);
  P = FParent->ScreenToClient(P);
  TRect R = FParent->GetLinkRect(const_cast<TdxBarItemControl*>(this));
  return PtInRect(&R, P) && GetKeyState(VK_LBUTTON) < 0;
}

char TdxBarItemControl::Accelerator() const { return dxBarAcceleratorOf(GetCaption()); }

namespace {
// The bar window's canvas on the font its items are measured with.
TCanvas* MeasuringCanvas(TCustomdxBarControl* Bar, TdxBarManager* M) {
  TCanvas* C = Bar->Canvas();
  if (TFont* F = dxBarWindowFont(Bar, M)) C->SetFont(F);
  return C;
}
}  // namespace

TSize TdxBarItemControl::TextExtent(const AnsiString& S) const {
  if (!FParent) return {0, 0};
  return MeasuringCanvas(FParent, GetBarManager())->TextExtent(StripAmpersands(S));
}

TSize TdxBarItemControl::CaptionExtent() const {
  const AnsiString Caption = GetCaption();
  const WideString Chars = GetWideCaption();
  if (!FParent || Chars == AnsiToWide(Caption)) return TextExtent(Caption);
  TCanvas* C = MeasuringCanvas(FParent, GetBarManager());
  C->RequiredState({csHandleValid, csFontValid});
  const WideString Shown = StripAmpersands(Chars);
  TSize Size{0, 0};
  GetTextExtentPoint32W(C->GetHandle(), Shown.c_str(), int(Shown.size()), &Size);
  return Size;
}

// Read without selecting the font: a control asks while it draws too.
Integer TdxBarItemControl::FontPointSize() const {
  if (!FParent) return 0;
  const TFont* F = dxBarWindowFont(FParent, GetBarManager());
  return F ? F->GetSize() : FParent->Canvas()->Font()->GetSize();
}

void TdxBarItemControl::SetClicking(bool Value) {
  if (FClicking == Value) return;
  FClicking = Value;
  if (!Value) Repaint();
}

void TdxBarItemControl::Repaint() {
  if (!FParent || !IsLiveBarControl(FParent) || FParent->ComponentState().Contains(csDestroying)) return;
  FParent->DrawItem(this);
}

void TdxBarItemControl::Draw(TCanvas*, const TRect&, Integer) {}

void TdxBarItemControl::FillPaint(TdxBarItemPaint& C) const {
  C.Control = const_cast<TdxBarItemControl*>(this);
  C.Window = FParent ? &FParent->PaintWindow() : nullptr;
  C.Enabled = GetEnabled();
  C.Caption = GetCaption();
  if (const WideString Chars = GetWideCaption(); Chars != AnsiToWide(C.Caption)) C.WideCaption = Chars;
  TdxBarItemLink* L = FItemLink;
  C.Glyph = L ? L->GetGlyph() : nullptr;
  if (C.Glyph && C.Glyph->Empty()) C.Glyph = nullptr;
  C.ImageIndex = int(GetImageIndex());
  C.Images = GetImageList(FParent && FParent->PaintType() != 1);
  C.FromDisabledList = !C.Enabled && IsImageAvailable();
  C.ShowCaption = !L || L->GetPaintStyle() != psStandard || !C.HasImage() || (FParent && FParent->PaintType() == 1);
  if (auto* Menu = dynamic_cast<const TdxBarSubMenuControl*>(FParent); Menu && L) {
    C.NotRecent = Menu->IsNotRecent(L);
    C.BlockStart = Menu->StartsRecencyBlock(L);
  }
}

Integer TdxBarItemControl::GetImageIndex() const { return GetItem() ? GetItem()->GetImageIndex() : -1; }

TCustomImageList* TdxBarItemControl::GetImageList(bool Large) const {
  TdxBarManager* M = GetBarManager();
  if (!M) return nullptr;
  const bool Disabled = !GetEnabled();
  if (Large && M->GetLargeIcons() && M->GetUseLargeImagesForLargeIcons() && M->GetLargeImages())
    return Disabled && M->GetDisabledLargeImages() ? M->GetDisabledLargeImages() : M->GetLargeImages();
  if (Disabled && M->GetDisabledImages()) return M->GetDisabledImages();
  return GetItem() ? GetItem()->GetImages() : M->GetImages();
}

TCustomImageList* TdxBarItemControl::GetHotImageList() const {
  TdxBarManager* M = GetBarManager();
  return M ? M->GetHotImages() : nullptr;
}

TCustomImageList* TdxBarItemControl::GetLargeImageList() const {
  TdxBarManager* M = GetBarManager();
  if (!M) return nullptr;
  return !GetEnabled() && M->GetDisabledLargeImages() ? M->GetDisabledLargeImages() : M->GetLargeImages();
}

bool TdxBarItemControl::IsImageAvailable() const {
  if (GetEnabled()) return true;
  TdxBarManager* M = GetBarManager();
  TBitmap* G = FItemLink ? FItemLink->GetGlyph() : nullptr;
  return M && M->GetDisabledImages() && !(G && !G->Empty());
}

void TdxBarItemControl::Click(bool ByMouse) {
  if (!GetEnabled()) return;
  TCustomdxBarControl* Bar = FParent;
  TcxObjectLinkGuard Alive(this);
  BeforeClick(ByMouse);
  if (Alive.Alive() && IsLiveBarControl(Bar) && Bar->HasControl(this)) PerformClick(ByMouse);
}

bool TdxBarItemControl::PassesDblClickToBar() const {
  const TdxBarManager* M = GetBarManager();
  return (M && M->IsDesigning()) || HasSubMenu();
}

void TdxBarItemControl::PerformClick(bool) {
  TdxBarItemLink* Link = FItemLink;
  TdxBarItem* Item = GetItem();
  if (!Link || !Item) return;
  const bool Clickable = IsClickable();
  const bool Closes = ClosesMenusOnClick();
  TCustomdxBarControl* Bar = FParent;
  if (Bar && Bar->IsPopup() && dynamic_cast<TdxBarButtonControl*>(this)) PlayMenuSound(msMenuCommand);
  if (Closes) {
    try {
      Link->MarkRecentlyUsed(true);
    } catch (...) {
    }
  }
  TcxObjectLinkGuard Alive(this);
  // In a menu that closes on the click there is nothing left to show
  // pressed; a button without UnclickAfterDoing never shows it.
  const bool Pressed = !(Closes && Bar && Bar->IsPopup()) &&
                       (!dynamic_cast<TdxBarButton*>(Item) || Item->GetUnclickAfterDoing());
  if (Pressed) SetClicking(true);
  TcxObjectLinkGuard ItemAlive(Item);
  try {
    if (Closes && IsLiveBarControl(Bar)) Bar->HideAll();
    if (Clickable && ItemAlive.Alive()) {
      Item->SetClickedLink(Link);
      Item->DoClick();
      if (ItemAlive.Alive() && Item->ClickedLink() == Link) Item->SetClickedLink(nullptr);
    }
  } catch (...) {
    if (Alive.Alive() && Pressed) SetClicking(false);
    throw;
  }
  if (Alive.Alive() && Pressed) SetClicking(false);
}

// ---------------------------------------------------------------------------
// TdxBarButtonControl

TdxBarButtonControl::~TdxBarButtonControl() = default;

TdxBarButton* TdxBarButtonControl::Button() const { return dynamic_cast<TdxBarButton*>(GetItem()); }

// The style alone makes a split button: its arrow part is there before a
// menu is given (and stays when the menu goes), so the bar's layout does
// not depend on when the menu arrives.
bool TdxBarButtonControl::IsDropDown() const { return Button() && Button()->GetButtonStyle() == bsDropDown; }

Integer TdxBarButtonControl::GetArrowWidth() const {
  if (auto* Menu = dynamic_cast<const TdxBarSubMenuControl*>(FParent)) return Menu->ArrowPartWidth();
  return GetBarManager() ? GetBarManager()->SubItemArrowWidth() : 11;
}

namespace {
bool HasGlyph(const TdxBarItemControl* C) {
  TdxBarItemLink* L = C->ItemLink();
  TBitmap* G = L ? L->GetGlyph() : nullptr;
  if (G && !G->Empty()) return true;
  TCustomImageList* Images = C->GetImageList(false);
  const Integer Index = C->GetImageIndex();
  return Images && Index >= 0 && Index < Images->Count();
}
}  // namespace

void TdxBarButtonControl::CheckCaptionShown(TdxBarPaintStyle& PaintStyle) const {
  if (PaintStyle == psStandard && !HasGlyph(this)) PaintStyle = psCaption;
}

TdxBarPaintStyle TdxBarButtonControl::GetEffectivePaintStyle() const {
  TdxBarPaintStyle PS = FItemLink ? FItemLink->GetPaintStyle() : psStandard;
  if (PS == psStandard && FParent && FParent->PaintType() != 1) CheckCaptionShown(PS);
  return PS;
}

bool TdxBarButtonControl::ShowsToolbarCaption() const {
  const TdxBarPaintStyle PS = GetEffectivePaintStyle();
  return PS == psCaption || PS == psCaptionGlyph;
}

bool TdxBarButtonControl::IsTurned() const { return FParent && FParent->PaintType() == 2 && ShowsToolbarCaption(); }

void TdxBarButtonControl::FillPaint(TdxBarItemPaint& C) const {
  TdxBarItemControl::FillPaint(C);
  if (FParent && FParent->PaintType() != 1) C.ShowCaption = ShowsToolbarCaption();
}

// A rotated vertical bar turns a button that shows its caption: its two
// extents swap. On any toolbar the arrow part of a split button stands on
// the right of the main part, as on a horizontal one.
Integer TdxBarButtonControl::GetWidth() const {
  if (!FParent) return 0;
  const Integer W = IsTurned() ? CalcDefaultHeight() : CalcDefaultWidth();
  return FParent->PaintType() != 1 && IsDropDown() ? W + GetArrowWidth() : W;
}

Integer TdxBarButtonControl::GetHeight() const {
  if (!FParent) return 0;
  return IsTurned() ? CalcDefaultWidth() : CalcDefaultHeight();
}

// In a menu every row is as high as the look makes the menu's rows; on a
// toolbar a button is as high as a glyph button, or as a line of text
// when that is higher and the caption shows.
Integer TdxBarButtonControl::CalcDefaultHeight() const {
  if (!FParent) return 0;
  if (FParent->PaintType() == 1) return AdjustedMenuRowHeight(FParent) + LoweredExtra();
  const Integer ButtonWidth = FParent->ButtonWidth(), ButtonHeight = FParent->ButtonHeight();
  Integer H = ButtonHeight;
  if (ShowsToolbarCaption()) H = std::max(FParent->TextSize(), FParent->PaintType() == 2 ? ButtonWidth : ButtonHeight);
  return H + LoweredExtra();
}

// A menu row: the caption, two text sizes and 6 (the glyph column and the
// room on the right); a shortcut adds its text and a text size less 6;
// then the look's own adjustment. On a toolbar: the caption with a margin
// of half the font's point size on either side, the caption beside a
// glyph cell, or the glyph cell alone.
Integer TdxBarButtonControl::CalcDefaultWidth() const {
  if (!FParent) return 0;
  if (FParent->PaintType() == 1) {
    const Integer T = MenuTextSize(FParent);
    int W = int(CaptionExtent().cx + 2 * T + 6);
    if (const TShortCut S = GetShortCut()) W += int(TextExtent(ShortCutToText(S)).cx + T - 6);
    FParent->GetPainter()->AdjustMenuItemWidth(W);
    return W + LoweredExtra();
  }
  const Integer ButtonWidth = FParent->ButtonWidth(), ButtonHeight = FParent->ButtonHeight();
  Integer W = ButtonWidth;
  switch (GetEffectivePaintStyle()) {
    case psCaption: W = CaptionExtent().cx + FontPointSize(); break;
    case psCaptionGlyph:
      W = CaptionExtent().cx + 4 + (FParent->PaintType() == 2 ? ButtonHeight : ButtonWidth);
      break;
    default: break;
  }
  return W + LoweredExtra();
}

// A Lowered button is framed by the look's lowered border on every side.
Integer TdxBarButtonControl::LoweredExtra() const {
  const TdxBarButton* B = Button();
  return B && B->GetLowered() && FParent ? 2 * FParent->GetPainter()->GetLoweredBorderWidth() : 0;
}

bool TdxBarButtonControl::IsArrowPoint(TPoint P) const {
  if (!IsDropDown() || !FParent) return false;
  TRect R = FParent->GetLinkRect(const_cast<TdxBarButtonControl*>(this));
  return P.X >= R.Right - GetArrowWidth();
}

bool TdxBarButtonControl::WantsKey(WORD Key) const {
  if (TdxBarItemControl::WantsKey(Key)) return true;
  if (!IsDropDown() || !FParent) return false;
  return FParent->IsPopup() ? Key == VK_RIGHT : (Key == VK_UP || Key == VK_DOWN);
}

void TdxBarButtonControl::KeyDown(WORD Key) {
  if (Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) DropDown(false);
}

TdxBarSubMenuControl* TdxBarButtonControl::GetSubMenuControl() const {
  const TdxBarButton* B = Button();
  return FDropped && B && B->GetDropDownMenu() ? B->GetDropDownMenu()->GetBarControl() : nullptr;
}

bool TdxBarButtonControl::ClosesMenusOnClick() const {
  const TdxBarButton* B = Button();
  return !(B && FParent && FParent->IsPopup() && !B->GetCloseSubMenuOnClick());
}

void TdxBarButtonControl::DropDown(bool ByMouse) {
  TdxBarButton* B = Button();
  if (!B || !B->GetDropDownMenu() || !B->GetDropDownEnabled() || !GetEnabled() || FDropped || !FParent) return;
  TCustomdxBarControl* Bar = FParent;
  TdxBarItemControlPainterClass P = Bar->GetPainter();
  TcxObjectLinkGuard Alive(this);
  FDropped = true;
  if (!FActive) Activate(true);
  Repaint();
  // Beside the button in a menu (level with its row) and on a vertically
  // docked toolbar; below it on a horizontal toolbar. A toolbar's button
  // shares its outline with the menu when the look joins them.
  const TRect Link = Bar->GetLinkRect(this);
  const bool Beside = Bar->IsPopup() || Bar->IsVertical();
  TPoint Anchor = Beside ? TPoint{Link.Right, Link.Top} : TPoint{Link.Left, Link.Bottom};
  if (Bar->IsPopup()) Anchor.Y -= P->GetSubMenuOffset();
  Anchor = Bar->ClientToScreen(Anchor);
  const TRect Owner = Bar->GetScreenLinkRect(this);
  const bool Joins = !Bar->IsPopup() && P->MenuAttachesToOwner();
  TdxBarPopupMenu* Menu = B->GetDropDownMenu();
  Menu->PopupFromItem(Anchor.X, Anchor.Y, Beside ? Link.Width() : 0, Beside ? 0 : Link.Height(), ByMouse,
                      Joins ? &Owner : nullptr, true);
  if (!Alive.Alive()) return;
  TdxBarSubMenuControl* W = Menu->GetBarControl();
  if (!W || !IsLiveBarControl(Bar)) {
    FDropped = false;
    Repaint();
    return;
  }
  W->SetParentBar(Bar);
  Bar->SetChildBar(W);
  W->SetOwnerControl(this);
  if (!ByMouse) W->SelectControl(W->FirstSelectable());
  if (Alive.Alive() && P->RedrawAfterDropDown()) Repaint();
}

void TdxBarButtonControl::MenuClosed() {
  FDropped = false;
  // The toolbar's next selection opens no menu by itself.
  if (auto* Toolbar = dynamic_cast<TdxBarControl*>(FParent)) Toolbar->SetMenusOpenOnSelect(false);
  TdxBarItemControl::MenuClosed();
}

void TdxBarButtonControl::BeforeClick(bool ByMouse) {
  if (!FParent) return;
  if (ByMouse && IsDropDown()) {
    TPoint P;
    GetCursorPos(&P);
    if (IsArrowPoint(FParent->ScreenToClient(P))) {
      DropDown(true);
      return;
    }
  }
  // The pressed look.
  if (!FParent->IsPopup() || IsDropDown()) Repaint();
}

void TdxBarButtonControl::Deactivate(bool ByMouse) {
  if (TdxBarSubMenuControl* W = GetSubMenuControl()) W->CloseAndFree();
  TdxBarItemControl::Deactivate(ByMouse);
}

// A press on the arrow part opens the menu, so the release that follows
// finds it dropped and does nothing; where the press opened none (no menu,
// a disabled drop-down) the arrow part is part of the button.
void TdxBarButtonControl::PerformClick(bool ByMouse) {
  if (FDropped) return;
  TcxObjectLinkGuard Alive(this);
  if (TdxBarButton* B = Button(); B && B->GetButtonStyle() == bsChecked) B->SetDown(!B->GetDown());
  if (!Alive.Alive()) return;
  Deactivate(true);
  if (Alive.Alive()) TdxBarItemControl::PerformClick(ByMouse);
}

void TdxBarButtonControl::GlyphChanged() {
  if (FParent && FItemLink && FItemLink->GetPaintStyle() == psStandard) FParent->RecalculateLater();
  else Repaint();
}

bool TdxBarButtonControl::IsSelected() const {
  return (TdxBarItemControl::IsSelected() && !(FParent && FParent->IsCustomizing())) || FClicking;
}

void TdxBarButtonControl::Draw(TCanvas* Canvas, const TRect& Rect, Integer PaintType) {
  if (IsRectEmpty(&Rect) || !FParent) return;
  const HDC DC = Canvas->GetHandle();
  TdxBarItemControlPainterClass P = FParent->GetPainter();
  // The lowered border goes round the button; the rest is drawn inside it.
  TRect R = Rect;
  if (const TdxBarButton* LB = Button(); LB && LB->GetLowered()) P->DrawLoweredBorder(DC, R);
  TdxBarItemPaint C;
  FillPaint(C);
  const bool Selected = IsSelected();
  const TdxBarButton* B = Button();
  const bool Down = B && B->GetDown();
  const bool Checked = B && B->GetButtonStyle() == bsChecked;
  const bool Pressed = (Selected && FParent->PressedControl() == this) || (FClicking && !Checked);
  const TdxBarPaintStyle Style = GetEffectivePaintStyle();
  if (PaintType == 1) {
    // The caption styles show no glyph in a menu.
    P->DrawMenuItem(C, DC, Down, Style != psCaption && Style != psCaptionInMenu, Selected, R);
    if (GetShortCut()) {
      TRect T = R;
      T.Right -= R.Height() + 5;
      P->DrawItemText(C, DC, C.Enabled, Selected, false, false, false, DT_RIGHT, T, ShortCutToText(GetShortCut()));
    }
    // A split button's arrow part closes the row.
    if (IsDropDown()) {
      const TRect Arrow{R.Right - GetArrowWidth(), R.Top, R.Right, R.Bottom};
      int Color = COLOR_BTNTEXT;
      HBRUSH Brush = C.Window->CurrentBrush();
      P->GetArrowParams(C, Color, Brush, false, FDropped, Selected);
      P->DrawButtonArrowPart(C, DC, GetSubMenuControl() != nullptr, B->GetDropDownEnabled(), FDropped, false,
                             Selected, Color, Brush, Arrow);
    }
    return;
  }
  // A rotated bar runs the parts of a button downwards.
  const bool Rotated = PaintType == 2;
  TRect Face = R;
  TRect Arrow{};
  if (IsDropDown()) {
    Arrow = {R.Right - GetArrowWidth(), R.Top, R.Right, R.Bottom};
    Face.Right = Arrow.Left;
  }
  const bool Dropped = FDropped;
  const bool FacePressed = Pressed && !Dropped;
  const HBRUSH Brush = P->GetButtonBrush(C, FacePressed, Down, Selected || Dropped, !C.HasImage());
  const bool Hot = Selected || Dropped;
  // The glyph cell of psCaptionGlyph: a button wide, a button high down a
  // rotated bar.
  const Integer CellLength = Rotated ? FParent->ButtonHeight() : FParent->ButtonWidth();
  if (Style == psCaption) {
    // Caption only: the face without a glyph, the caption half the font's
    // point size in.
    P->DrawBackground(C, DC, FacePressed || Down || Hot, Brush, Face);
    P->DrawGlyphBorder(C, DC, FacePressed, Down, Hot, true, Face, false, Brush);
  } else {
    // The glyph in a button-sized cell at the start, or filling the face.
    TRect Cell = Face;
    if (Style == psCaptionGlyph)
      (Rotated ? Cell.Bottom : Cell.Right) = (Rotated ? Cell.Top : Cell.Left) + CellLength;
    P->DrawControlGlyph(C, DC, FacePressed, Down, Hot, C.HasImage(), Cell);
    if (Style == psCaptionGlyph) {
      const TRect Rest = Rotated ? TRect{Face.Left, Cell.Bottom, Face.Right, Face.Bottom}
                                 : TRect{Cell.Right, Face.Top, Face.Right, Face.Bottom};
      P->DrawBackground(C, DC, FacePressed || Down || Hot, Brush, Rest);
    }
  }
  if (C.ShowCaption) {
    TRect T = Face;
    const Integer Lead = Style == psCaption ? FontPointSize() / 2 : CellLength;
    (Rotated ? T.Top : T.Left) += Lead;
    P->OffsetButtonCaption(C, Down, FacePressed, T);
    P->DrawItemText(C, DC, C.Enabled, false, P->KeepButtonTextColor(), Rotated, false, DT_LEFT, T, C.Caption);
  }
  if (IsDropDown())
    P->DrawButtonArrowPart(C, DC, Dropped, B->GetDropDownEnabled(), Dropped, Pressed, Hot, COLOR_BTNTEXT,
                           C.Window->CurrentBrush(), Arrow);
}

// ---------------------------------------------------------------------------
// Window item controls

namespace {
// The field's window has the control's edit style and nothing more: the
// look draws the field's frame itself.
class TdxBarEditWindow : public TEdit {
public:
  explicit TdxBarEditWindow(unsigned AStyle) : TEdit(nullptr), FStyle(AStyle) {}

protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style = WS_CHILD | FStyle;
    Params.ExStyle = WS_EX_LEFT;
  }

private:
  unsigned FStyle;
};
}  // namespace

TdxBarWinControl::TdxBarWinControl(TdxBarItemLink* ALink) : TdxBarItemControl(ALink) { FWindowControl = true; }

TdxBarWinControl::~TdxBarWinControl() { DestroyEditWindow(); }

void TdxBarWinControl::DestroyEditWindow() {
  TEdit* E = FEdit;
  if (!E) return;
  // Typing ends: a focused edit window loses the focus with it.
  const bool HadFocus = Focused();
  E->OnExit = nullptr;
  E->OnChange = nullptr;
  FEdit = nullptr;
  delete E;
  if (HadFocus)
    if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) Item->DoExit();
}

TRect TdxBarWinControl::EditRect() const { return FParent ? FParent->GetLinkRect(const_cast<TdxBarWinControl*>(this)) : TRect{}; }

void TdxBarWinControl::BoundsChanged() {
  if (!FEdit) return;
  TRect R = EditRect();
  FEdit->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

bool TdxBarWinControl::Focused() const { return FEdit && FEdit->HandleAllocated() && GetFocus() == FEdit->Handle(); }

AnsiString TdxBarWinControl::GetText() const { return FEdit ? FEdit->GetText() : ItemText(); }

WideString TdxBarWinControl::GetWideText() const { return FEdit ? FEdit->GetWideText() : ItemWideText(); }

WideString TdxBarWinControl::CommittingWideText(const AnsiString& AText) const {
  if (FCommittingChars && WideToAnsi(*FCommittingChars) == AText) return *FCommittingChars;
  return AnsiToWide(AText);
}

void TdxBarWinControl::StartEditing() {
  if (FEdit || !FParent || !GetEnabled() || !FParent->HandleAllocated()) return;
  FEdit = new TdxBarEditWindow(EditWindowStyle());
  FEdit->SetParent(FParent);
  // The field shows its text in the font the bar window measured it with,
  // not in the bar's own drawing font.
  if (HFONT F = FParent->FontHandle()) SendMessageA(FEdit->Handle(), WM_SETFONT, WPARAM(F), 0);
  BoundsChanged();
  FSettingText = true;
  FEdit->SetWideText(ItemWideText());
  FSettingText = false;
  if (auto* E = dynamic_cast<TdxBarEdit*>(GetItem())) {
    FEdit->SetMaxLength(E->GetMaxLength());
    FEdit->SetReadOnly(E->GetReadOnly());
  }
  FEdit->OnKeyDown = TKeyEvent(this, &TdxBarWinControl::EditKeyDown);
  FEdit->OnKeyPress = TKeyPressEvent(this, &TdxBarWinControl::EditKeyPress);
  FEdit->OnKeyUp = TKeyEvent(this, &TdxBarWinControl::EditKeyUp);
  FEdit->OnEnter = TNotifyEvent(this, &TdxBarWinControl::EditEnter);
  FEdit->OnExit = TNotifyEvent(this, &TdxBarWinControl::EditExit);
  FEdit->OnChange = TNotifyEvent(this, &TdxBarWinControl::EditChange);
  FEdit->SetVisible(true);
  FEdit->SelectAll();
  if (FEdit->CanFocus()) FEdit->SetFocus();
  Repaint();
}

void TdxBarWinControl::StopEditing(bool Accept) {
  if (!FEdit || FStopping) return;
  FStopping = true;
  // The whole text, whatever its length, and its characters.
  const AnsiString Text = FEdit->GetText();
  const WideString Chars = FEdit->GetWideText();
  TCustomdxBarControl* Bar = FParent;
  TcxObjectLinkGuard Alive(this);
  DestroyEditWindow();
  FStopping = false;
  if (Accept) {
    FCommittingChars = &Chars;
    CommitText(Text);
    if (Alive.Alive()) FCommittingChars = nullptr;
  }
  if (!Alive.Alive()) return;
  Repaint();
  if (FStayInMenuMode) return;
  if (IsLiveBarControl(Bar) && Bar->GetActive()) Bar->HideAll();
  else if (IsLiveBarControl(Bar) && Bar->SelectedControl() == this) Bar->HotTrackControl(nullptr);
}

void TdxBarWinControl::StopEditingAndStay(bool Accept) {
  TcxObjectLinkGuard Alive(this);
  FStayInMenuMode = true;
  StopEditing(Accept);
  if (Alive.Alive()) FStayInMenuMode = false;
}

unsigned TdxBarWinControl::EditWindowStyle() const { return FParent ? FParent->GetPainter()->GetEditWindowStyle() : 0; }

bool TdxBarWinControl::EditKey(WORD&) { return false; }

void TdxBarWinControl::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // The item's key event sees every key first; a key it clears is gone.
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) {
    TcxObjectLinkGuard Alive(this);
    Item->KeyDown(Key, Shift);
    if (!Alive.Alive() || Key == 0) {
      Key = 0;
      return;
    }
  }
  WORD K = Key;
  if (EditKey(K)) {
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_TAB) && FParent && FParent->HandleAllocated()) {
    // The edit window goes once its own key message is over. Esc drops the
    // typed text unless the manager always keeps it and Ctrl or Alt is held.
    const bool Keep = Key != VK_ESCAPE || (AlwaysSaveText() && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0));
    TdxBarStopEditing How = Keep ? seAccept : seDrop;
    if (Key == VK_ESCAPE) How = Keep ? seEscapeAccept : seEscapeDrop;
    if (Key == VK_TAB) How = GetKeyState(VK_SHIFT) < 0 ? seTabPrev : seTabNext;
    // A multi-line field would type the key's character as text.
    MSG Char;
    while (PeekMessageA(&Char, FEdit->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
    PostMessageA(FParent->Handle(), WM_DXBAR_STOPEDITING, WPARAM(this), How);
    Key = 0;
  }
}

void TdxBarWinControl::EditKeyPress(TObject*, char& Key) {
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) Item->KeyPress(Key);
}

void TdxBarWinControl::EditKeyUp(TObject*, Word& Key, TShiftState Shift) {
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) Item->KeyUp(Key, Shift);
}

void TdxBarWinControl::EditEnter(TObject*) {
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) Item->DoEnter();
}

void TdxBarWinControl::EditChange(TObject*) {
  if (FSettingText) return;
  TcxObjectLinkGuard Alive(this);
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) Item->CurChange();
  if (Alive.Alive()) EditTextChanged();
}

void TdxBarWinControl::EditExit(TObject*) {
  if (auto* Item = dynamic_cast<TdxBarWindowItem*>(GetItem())) {
    TcxObjectLinkGuard Alive(this);
    Item->DoExit();
    if (!Alive.Alive()) return;
  }
  // Losing the focus keeps the typed text only when the manager always does.
  if (FParent && FParent->HandleAllocated())
    PostMessageA(FParent->Handle(), WM_DXBAR_STOPEDITING, WPARAM(this), AlwaysSaveText() ? seAccept : seDrop);
}

bool TdxBarWinControl::AlwaysSaveText() const { return GetBarManager() && GetBarManager()->GetAlwaysSaveText(); }

void TdxBarWinControl::BeforeClick(bool) { StartEditing(); }
void TdxBarWinControl::Click(bool) {
  if (GetEnabled()) StartEditing();
}
void TdxBarWinControl::Deactivate(bool ByMouse) {
  const bool CtrlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
  StopEditing(AlwaysSaveText() && (GetKeyState(VK_ESCAPE) >= 0 || CtrlOrAlt));
  TdxBarItemControl::Deactivate(ByMouse);
}

TdxBarEdit* TdxBarEditControl::Edit() const { return dynamic_cast<TdxBarEdit*>(GetItem()); }

Integer TdxBarEditControl::GetWidth() const {
  if (!FParent) return 0;
  Integer W = FItemLink ? FItemLink->GetWidth() : 100;
  if (W <= 0 && Edit()) W = Edit()->GetWidth();
  return std::max<Integer>(W, 20) + CaptionWidth();
}

bool TdxBarEditControl::IsCaptionShown() const {
  return FParent && (FParent->PaintType() == 1 || (Edit() && Edit()->GetShowCaption()));
}

Integer TdxBarEditControl::CaptionWidth() const {
  if (!IsCaptionShown()) return 0;
  const AnsiString Caption = StripAmpersands(GetCaption());
  if (Caption.empty()) return 0;
  TCanvas* C = FParent->Canvas();
  if (TFont* F = dxBarWindowFont(FParent, GetBarManager())) C->SetFont(F);
  return FParent->GetPainter()->CalcEditCaptionWidthIn(FParent->PaintWindow(), C->GetHandle(), Caption);
}

// The field is as high as the look makes it for the measuring font; beside
// a caption it is at least a text row high.
Integer TdxBarEditControl::GetHeight() const {
  if (!FParent) return 0;
  return IsCaptionShown() ? std::max(FParent->EditHeight(), FParent->TextSize()) : FParent->EditHeight();
}

TRect TdxBarEditControl::EditRect() const {
  TRect R = TdxBarWinControl::EditRect();
  R.Left += CaptionWidth();
  InflateRect(&R, -1, -2);
  R.Right -= ButtonWidth();
  return R;
}

void TdxBarEditControl::CommitText(const AnsiString& AText) {
  if (TdxBarEdit* E = Edit(); E && !E->GetReadOnly()) E->SetWideText(CommittingWideText(AText));
}

AnsiString TdxBarEditControl::ItemText() const { return Edit() ? Edit()->GetText() : AnsiString(); }

WideString TdxBarEditControl::ItemWideText() const {
  // A kind that shows something else than the item's text (a mask) has it
  // in ANSI.
  const AnsiString Text = ItemText();
  if (TdxBarEdit* E = Edit(); E && Text == E->GetText()) return E->GetWideText();
  return AnsiToWide(Text);
}

void TdxBarEditControl::Draw(TCanvas* Canvas, const TRect& R, Integer) {
  if (IsRectEmpty(&R) || !FParent) return;
  const HDC DC = Canvas->GetHandle();
  TdxBarItemControlPainterClass P = FParent->GetPainter();
  TdxBarItemPaint C;
  FillPaint(C);
  const bool Selected = IsSelected() || Editing();
  TRect F = R;
  if (const Integer CW = CaptionWidth()) {
    // The style may reserve room before the caption (the glyph column).
    const TRect Cell{R.Left, R.Top, R.Left + CW, R.Bottom};
    FParent->PaintWindow().PaintBackground(DC, Cell, FParent->PaintWindow().CurrentBrush());
    const int Own = P->CalcEditCaptionWidth(DC, StripAmpersands(C.Caption));
    TRect Caption{std::max<Integer>(R.Left, Cell.Right - Own), R.Top, Cell.Right, R.Bottom};
    P->DrawEditCaption(C, DC, Selected, Caption);
    F.Left = Cell.Right;
  }
  P->DrawEditBorder(C, DC, Selected, F);
  TRect Value = F;
  if (const Integer BW = ButtonWidth()) {
    // The value ends the look's indent before the button; the painter takes
    // the button's own width from the right of the bordered field.
    Value.Right -= BW;
    P->DrawComboButton(C, DC, Selected, Selected, F);
  }
  // While typing the edit window shows the text.
  if (!FEdit && Edit())
    P->DrawEditValue(C, Canvas, [this](TCanvas* On, const TRect& In) { Edit()->DrawEditText(On, ItemLink(), In); },
                     Value);
}

Integer TCustomdxBarComboControl::ButtonWidth() const {
  return FParent ? FParent->GetPainter()->GetComboButtonIndent() + FParent->ComboButtonWidth() : 0;
}

TCustomdxBarComboControl::~TCustomdxBarComboControl() {
  if (FDroppedDown)
    if (auto* C = dynamic_cast<TCustomdxBarCombo*>(GetItem()); C && C->DropLink() == ItemLink()) {
      FDroppedDown = false;
      C->CloseDropDown();
    }
}

void TCustomdxBarComboControl::SetDroppedDown(bool Value) {
  auto* C = dynamic_cast<TCustomdxBarCombo*>(GetItem());
  if (Value == FDroppedDown || !C || !UsesItemDropDown() || (Value && C->GetReadOnly())) return;
  if (Value && (!FParent || !IsLiveBarControl(FParent) || !FParent->HandleAllocated())) return;
  FDroppedDown = Value;
  TcxObjectLinkGuard Alive(this);
  Repaint();
  if (!Value) {
    if (C->DropLink() == ItemLink()) C->CloseDropDown();
    return;
  }
  // Below the box; right of the item in a menu or on a vertical toolbar.
  const TRect R = FParent->GetLinkRect(this);
  const bool Beside = FParent->IsPopup() || FParent->IsVertical();
  const TPoint P = FParent->ClientToScreen(Beside ? TPoint{R.Right, R.Top} : TPoint{R.Left + CaptionWidth(), R.Bottom});
  // Another link of the item may have it down: that one closes first.
  if (TdxBarItemLink* Other = C->DropLink(); Other && Other != ItemLink())
    if (auto* OC = dynamic_cast<TCustomdxBarComboControl*>(Other->Control())) OC->SetDroppedDown(false);
  if (!Alive.Alive()) return;
  C->SetDropLink(ItemLink());
  C->DropDownAt(P.X, P.Y);
  if (Alive.Alive() && !C->GetDropDownWindow()) {
    // Nothing to drop down: the button just fired OnDropDown.
    FDroppedDown = false;
    C->SetDropLink(nullptr);
    Repaint();
  }
}

TRect TCustomdxBarComboControl::ComboPartRect() const {
  return FParent ? FParent->GetLinkRect(const_cast<TCustomdxBarComboControl*>(this)) : TRect{};
}

bool TCustomdxBarComboControl::IsButtonPoint(TPoint P) const {
  if (!FParent) return false;
  const TRect R = ComboPartRect();
  auto* C = dynamic_cast<TCustomdxBarCombo*>(GetItem());
  const Integer Left = C && !C->GetShowEditor() ? R.Left + CaptionWidth() : R.Right - ButtonWidth();
  return P.X >= Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

void TCustomdxBarComboControl::BeforeClick(bool ByMouse) {
  const bool WasDropped = FDroppedDown;
  TdxBarEditControl::BeforeClick(ByMouse);
  if (!ByMouse || !UsesItemDropDown() || !FParent || !IsLiveBarControl(FParent)) return;
  TPoint P;
  GetCursorPos(&P);
  // A press on the button opens the list; a press on it while open closes it.
  if (IsButtonPoint(FParent->ScreenToClient(P))) SetDroppedDown(!WasDropped);
}

void TCustomdxBarComboControl::StopEditing(bool Accept) {
  SetDroppedDown(false);
  TdxBarEditControl::StopEditing(Accept);
}

void TCustomdxBarComboControl::Deactivate(bool ByMouse) {
  SetDroppedDown(false);
  TdxBarEditControl::Deactivate(ByMouse);
}

void TCustomdxBarComboControl::EnabledChanged() {
  SetDroppedDown(false);
  TdxBarEditControl::EnabledChanged();
}

bool TCustomdxBarComboControl::EditKey(WORD& Key) {
  if (!UsesItemDropDown()) return TdxBarEditControl::EditKey(Key);
  auto* C = dynamic_cast<TCustomdxBarCombo*>(GetItem());
  if (!C) return false;
  const bool Alt = GetKeyState(VK_MENU) < 0;
  if (Key == VK_F4 || (Alt && (Key == VK_DOWN || Key == VK_UP))) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (!FDroppedDown) return false;
  if (Key == VK_ESCAPE) {
    SetDroppedDown(false);
    return true;
  }
  TShiftState Shift;
  if (GetKeyState(VK_SHIFT) < 0) Shift << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) Shift << ssCtrl;
  if (Alt) Shift << ssAlt;
  HWND W = C->GetDropDownWindow();
  if (!W || !C->CheckKeyForDropDownWindow(Key, Shift)) return false;
  TcxObjectLinkGuard Alive(this);
  SendMessageA(W, WM_KEYDOWN, Key, 0);
  // The list's highlighted row is the entry the edit shows.
  if (Alive.Alive())
    if (auto* L = dynamic_cast<TdxBarComboControl*>(this))
      if (TdxBarCustomCombo* LC = L->ListCombo(); LC && LC->ListWindow()->HandleAllocated()) {
        const Integer Row = LC->ListWindow()->GetItemIndex();
        if (Row >= 0) L->SetCurrentIndex(Row);
      }
  return true;
}

TdxBarCombo* TdxBarComboControl::Combo() const { return dynamic_cast<TdxBarCombo*>(GetItem()); }
TdxBarCustomCombo* TdxBarComboControl::ListCombo() const { return dynamic_cast<TdxBarCustomCombo*>(GetItem()); }

void TdxBarComboControl::SetCurrentIndex(Integer Index) {
  TdxBarCustomCombo* C = ListCombo();
  if (!C) return;
  FCurrentIndex = Index;
  if (!FEdit) {
    Repaint();
    return;
  }
  FSettingText = true;
  FEdit->SetWideText(Index >= 0 && Index < C->Items()->GetCount() ? C->GetWideItem(Index) : C->GetWideText());
  FSettingText = false;
  FEdit->SelectAll();
}

void TdxBarComboControl::SyncWithText() {
  if (TdxBarCustomCombo* C = ListCombo(); C && FEdit) C->SyncList(FEdit->GetWideText(), FCurrentIndex);
}

void TdxBarComboControl::StartEditing() {
  if (TdxBarCustomCombo* C = ListCombo()) FCurrentIndex = C->GetItemIndex();
  TCustomdxBarComboControl::StartEditing();
}

bool TdxBarComboControl::EditKey(WORD& Key) {
  if (TCustomdxBarComboControl::EditKey(Key)) return true;
  TdxBarCustomCombo* C = ListCombo();
  if (!C || !FEdit || C->GetReadOnly() || (Key != VK_UP && Key != VK_DOWN) || GetKeyState(VK_SHIFT) < 0) return false;
  // Past either end the index stays; the key is taken all the same.
  const Integer N = C->Items()->GetCount();
  if (Key == VK_UP && FCurrentIndex > 0) SetCurrentIndex(FCurrentIndex - 1);
  else if (Key == VK_DOWN && FCurrentIndex < N - 1) SetCurrentIndex(FCurrentIndex + 1);
  return true;
}

bool TdxBarComboControl::MouseWheel(Integer Delta) {
  TdxBarCustomCombo* C = ListCombo();
  if (!C || C->GetReadOnly() || !Delta) return false;
  const bool Down = Delta < 0;
  if (DroppedDown()) {
    if (HWND W = C->GetDropDownWindow()) SendMessageA(W, WM_VSCROLL, Down ? SB_LINEDOWN : SB_LINEUP, 0);
    return true;
  }
  if (!FEdit) StartEditing();
  const Integer N = C->Items()->GetCount();
  if (Down && FCurrentIndex < N - 1) SetCurrentIndex(FCurrentIndex + 1);
  else if (!Down && FCurrentIndex > 0) SetCurrentIndex(FCurrentIndex - 1);
  return true;
}

void TdxBarComboControl::CommitText(const AnsiString& AText) {
  TdxBarCustomCombo* C = ListCombo();
  if (!C || C->GetReadOnly()) return;
  const WideString Chars = CommittingWideText(AText);
  // The entry stepped to (and still shown) is chosen by its index.
  if (FCurrentIndex >= 0 && FCurrentIndex < C->Items()->GetCount() && C->Items()->GetStrings(FCurrentIndex) == AText &&
      C->GetWideItem(FCurrentIndex) == Chars)
    C->SetItemIndex(FCurrentIndex);
  C->SetWideText(Chars);
}

AnsiString TdxBarComboControl::ItemText() const { return ListCombo() ? ListCombo()->GetText() : AnsiString(); }

// ---------------------------------------------------------------------------
// Sub-item controls

namespace {
struct TPendingHover {
  TdxBarSubItemControl* Control = nullptr;
  UINT_PTR Timer = 0;
  bool Open = true;
};
TPendingHover GHover;

void CancelHover(TdxBarSubItemControl* AOnlyFor = nullptr) {
  if (AOnlyFor && GHover.Control != AOnlyFor) return;
  if (GHover.Timer) KillTimer(nullptr, GHover.Timer);
  GHover = {};
}

void HoverTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TPendingHover H = GHover;
  CancelHover();
  if (!H.Control) return;
  try {
    if (H.Open) H.Control->Activate(true);
    else H.Control->Deactivate(true);
  } catch (...) {
  }
}
}  // namespace

TdxBarSubItemControl::~TdxBarSubItemControl() {
  CancelHover(this);
  if (TdxBarSubMenuControl* M = GetSubMenuBar()) M->CloseAndFree();
  FActive = false;
}

TCustomdxBarSubItem* TdxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(GetItem()); }

TdxBarSubMenuControl* TdxBarSubItemControl::GetSubMenuBar() const {
  TCustomdxBarSubItem* S = SubItem();
  if (!S || !S->ItemLinks()) return nullptr;
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(S->ItemLinks()->BarControl());
  return M && !M->Closed() ? M : nullptr;
}

TdxBarSubMenuControl* TdxBarSubItemControl::CreateSubMenuBar() {
  TCustomdxBarSubItem* S = SubItem();
  if (!S || !S->ItemLinks() || !GetBarManager()) return nullptr;
  auto* M = new TdxBarSubMenuControl(GetBarManager());
  M->SetItemLinks(S->ItemLinks());
  return M;
}

bool TdxBarSubItemControl::PassesDblClickToBar() const {
  const TdxBarManager* M = GetBarManager();
  return !(M && M->IsDesigning()) && TdxBarItemControl::PassesDblClickToBar();
}

bool TdxBarSubItemControl::ShowsCaption() const {
  auto* S = dynamic_cast<TCustomdxBarSubItem*>(GetItem());
  return !S || S->GetShowCaption();
}


namespace {
// A menu as the look measures its rows: the painter's item height is the
// row height the menu lays its entries out with, so that a sub-item's row
// lines up with the buttons' rows; everything else is the window's own.
class TMenuRowMeasure : public TdxBarPaintWindow {
public:
  TMenuRowMeasure(const TCustomdxBarControl* AMenu, const TdxBarPaintWindow& AWindow)
      : FMenu(AMenu), FWindow(AWindow) {}
  TdxBarPaintType PaintType() const override { return FWindow.PaintType(); }
  bool Rotated() const override { return FWindow.Rotated(); }
  bool IsMainMenu() const override { return FWindow.IsMainMenu(); }
  TdxBarDockingStyle DockingStyle() const override { return FWindow.DockingStyle(); }
  int ItemHeight() const override { return int(MenuTextSize(FMenu)); }
  int ArrowSize() const override { return FWindow.ArrowSize(); }
  HFONT Font() const override { return FWindow.Font(); }
  int FontHeight() const override { return FWindow.FontHeight(); }
  int FontSize() const override { return FWindow.FontSize(); }
  const TdxBarPaintSettings& Settings() const override { return FWindow.Settings(); }
  TdxBarManager* Manager() const override { return FWindow.Manager(); }
  int BarSize() const override { return FWindow.BarSize(); }

private:
  const TCustomdxBarControl* FMenu;
  const TdxBarPaintWindow& FWindow;
};
}  // namespace

void TdxBarSubItemControl::GlyphChanged() {
  if (FParent) FParent->RecalculateLater();
}

void TdxBarSubItemControl::FillPaint(TdxBarItemPaint& C) const {
  TdxBarItemControl::FillPaint(C);
  C.ShowCaption = (FParent && FParent->PaintType() == 1) || ShowsCaption();
}

Integer TdxBarSubItemControl::CalcDefaultHeight() const {
  if (!FParent) return 0;
  TdxBarItemPaint C;
  FillPaint(C);
  const TMenuRowMeasure Menu(FParent, FParent->PaintWindow());
  if (FParent->PaintType() == 1) C.Window = &Menu;
  return FParent->GetPainter()->CalcSubItemHeight(C);
}

Integer TdxBarSubItemControl::CalcDefaultWidth() const {
  if (!FParent) return 0;
  TdxBarItemPaint C;
  FillPaint(C);
  const TMenuRowMeasure Menu(FParent, FParent->PaintWindow());
  if (FParent->PaintType() == 1) C.Window = &Menu;
  return FParent->GetPainter()->CalcSubItemWidth(C, MeasuringCanvas(FParent, GetBarManager())->GetHandle());
}

Integer TdxBarSubItemControl::GetWidth() const {
  return FParent && FParent->PaintType() == 2 ? CalcDefaultHeight() : CalcDefaultWidth();
}

Integer TdxBarSubItemControl::GetHeight() const {
  return FParent && FParent->PaintType() == 2 ? CalcDefaultWidth() : CalcDefaultHeight();
}

bool TdxBarSubItemControl::WantsKey(WORD Key) const { return Key == VK_RIGHT && FParent && FParent->IsPopup(); }

void TdxBarSubItemControl::KeyDown(WORD Key) {
  if (Key == VK_RIGHT) Click(false);
}

void TdxBarSubItemControl::Activate(bool ByMouse) {
  if (!CanDropDown() || !FParent) return;
  if (TdxBarSubMenuControl* Open = GetSubMenuBar()) {
    // Open from this link: at most a pending close is called off. Open
    // from another link of the item: that one closes it first.
    TdxBarItemControl* Owner = Open->OwnerControl();
    if (!Owner || Owner == this) {
      CancelHover(this);
      return;
    }
    TcxObjectLinkGuard Alive(this);
    Owner->Deactivate(true);
    if (!Alive.Alive() || !IsLiveBarControl(FParent)) return;
  }
  TdxBarItemControl::Activate(ByMouse);
  TdxBarManager* M = GetBarManager();
  if (!GetEnabled() && !(M && M->IsDesigning())) return;
  auto* Toolbar = dynamic_cast<TdxBarControl*>(FParent);
  if (Toolbar && !Toolbar->IsCustomizing() && !Toolbar->MenusOpenOnSelect()) return;
  if (!Toolbar && !ByMouse && !(M && M->IsCustomizing())) {
    // A menu entry opens its menu when the pointer rests on it.
    if (GHover.Control && GHover.Control != this) {
      TdxBarSubItemControl* Other = GHover.Control;
      CancelHover();
      if (IsLiveBarControl(Other->Parent()) && Other->Parent() != FParent->ParentBar()) try {
          Other->Deactivate(true);
        } catch (...) {
        }
    }
    CancelHover();
    GHover.Control = this;
    GHover.Open = true;
    GHover.Timer = SetTimer(nullptr, 0, HoverDelay, HoverTimerProc);
    return;
  }
  OpenMenu();
}

void TdxBarSubItemControl::OpenMenu() {
  CancelHover(this);
  if (GetSubMenuBar()) return;
  TCustomdxBarSubItem* S = SubItem();
  TCustomdxBarControl* Bar = FParent;
  TcxObjectLinkGuard Alive(this);
  // A sibling's open menu closes first.
  if (TCustomdxBarControl* Child = Bar->ChildBar(); Child && IsLiveBarControl(Child))
    if (auto* ChildMenu = dynamic_cast<TdxBarSubMenuControl*>(Child)) {
      auto* Owner = dynamic_cast<TdxBarSubItemControl*>(ChildMenu->OwnerControl());
      if (Owner && Owner != this && Bar->HasControl(Owner)) Owner->Deactivate(true);
      else if (!Owner) ChildMenu->CloseAndFree();
    }
  if (!Alive.Alive()) return;
  S->Click();
  if (!Alive.Alive() || !IsLiveBarControl(Bar) || !Bar->HasControl(this)) return;
  TdxBarSubMenuControl* M = CreateSubMenuBar();
  if (!M) return;
  TRect R = Bar->GetLinkRect(this);
  TPoint P;
  if (Bar->IsPopup()) {
    // The look says how far above its entry a nested menu starts.
    P = Bar->ClientToScreen({R.Right, R.Top - Bar->GetPainter()->GetSubMenuOffset()});
    M->OwnerWidth = R.Width();
  } else if (Bar->IsVertical()) {
    P = Bar->ClientToScreen({R.Right, R.Top});
    M->OwnerWidth = R.Width();
  } else {
    P = Bar->ClientToScreen({R.Left, R.Bottom});
    M->OwnerHeight = R.Height();
  }
  if (!Bar->IsPopup()) M->SetOwnerRect(Bar->GetScreenLinkRect(this), Bar);
  M->SetBounds(P.X, P.Y, M->GetWidth(), M->GetHeight());
  M->SetOwnerControl(this);
  Bar->SetChildBar(M);
  M->SetParentBar(Bar);
  M->Animate = AnimateNextDropDown;
  AnimateNextDropDown = false;
  M->Show();
  // Outside menus the title shows its open state; a look may want the
  // owner drawn again once the menu is up.
  if (Alive.Alive() && (!Bar->IsPopup() || Bar->GetPainter()->RedrawAfterDropDown())) Repaint();
}

void TdxBarSubItemControl::Deactivate(bool ByMouse) {
  if (!CanDropDown()) return;
  TdxBarManager* M = GetBarManager();
  if (FParent && FParent->IsPopup() && !ByMouse && !GHover.Control && !FParent->ComponentState().Contains(csDestroying) &&
      !(M && M->IsCustomizing()) && GetSubMenuBar()) {
    GHover.Control = this;
    GHover.Open = false;
    GHover.Timer = SetTimer(nullptr, 0, HoverDelay, HoverTimerProc);
    return;
  }
  TdxBarItemControl::Deactivate(ByMouse);
  CancelHover(this);
  if (TdxBarSubMenuControl* Menu = GetSubMenuBar()) Menu->CloseAndFree();
  if (FParent && !FParent->IsPopup()) Repaint();
}

void TdxBarSubItemControl::BeforeClick(bool ByMouse) {
  if (GetSubMenuBar()) {
    TdxBarManager* M = GetBarManager();
    if ((M && M->IsCustomizing()) || (M && M->GetEffectiveStyle() == bmsStandard)) Deactivate(true);
    return;
  }
  TcxObjectLinkGuard Alive(this);
  // A click opens at once (the toolbar lets its menus follow the mouse).
  if (auto* Toolbar = dynamic_cast<TdxBarControl*>(FParent)) Toolbar->SetMenusOpenOnSelect(true);
  FActive = false;
  Activate(true);
  if (!Alive.Alive() || ByMouse) return;
  if (TdxBarSubMenuControl* Menu = GetSubMenuBar()) Menu->SelectControl(Menu->FirstSelectable());
}

void TdxBarSubItemControl::Draw(TCanvas* Canvas, const TRect& R, Integer /*PaintType*/) {
  if (IsRectEmpty(&R) || !FParent) return;
  TdxBarItemPaint C;
  FillPaint(C);
  // A title whose menu is open is drawn pressed.
  const bool Dropped = FActive && GetSubMenuBar();
  FParent->GetPainter()->DrawSubItem(C, Canvas->GetHandle(), Dropped, IsSelected(), R);
}

// ---------------------------------------------------------------------------
// Container item controls

namespace {
// The menu a container's own link opens: the container's own links with
// the entries generated for that link, which go again when it closes (the
// next opening builds them from fresh data). It never takes part in
// customizing.
class TContainerItemSubMenuControl : public TdxBarSubMenuControl {
  SX_CLASS(TContainerItemSubMenuControl, TdxBarSubMenuControl)
public:
  TContainerItemSubMenuControl(TdxBarManager* AManager, TCustomdxBarContainerItem* AContainer)
      : TdxBarSubMenuControl(AManager), FContainer(AContainer), FContainerAlive(AContainer) {}
  ~TContainerItemSubMenuControl() override {
    if (FContainerAlive.Alive()) FContainer->SetNeedsClear();
  }
  bool IsCustomizing() const override { return false; }
  void DestroyControls() override {
    TdxBarItemLinks* Links = ItemLinks();
    TdxBarSubMenuControl::DestroyControls();
    if (Links && FContainerAlive.Alive() && Links == FContainer->ItemLinks()) FContainer->DeleteListItems(Links, 0);
  }

private:
  TCustomdxBarContainerItem* FContainer;
  TcxObjectLinkGuard FContainerAlive;
};
}  // namespace

TCustomdxBarContainerItem* TdxBarContainerItemControl::Container() const {
  return dynamic_cast<TCustomdxBarContainerItem*>(GetItem());
}

bool TdxBarContainerItemControl::ShowsOwnCaption() const {
  if (!FParent || !FParent->IsPopup()) return true;
  const TCustomdxBarContainerItem* C = Container();
  return C && !C->ReplacesOwnLink();
}

AnsiString TdxBarContainerItemControl::GetCaption() const {
  const AnsiString Caption = TdxBarSubItemControl::GetCaption();
  return ShowsOwnCaption() ? Caption : "(" + Caption + ")";
}

bool TdxBarContainerItemControl::HasSubMenu() const {
  const TdxBarManager* M = GetBarManager();
  return !(M && M->IsCustomizing());
}

TdxBarSubMenuControl* TdxBarContainerItemControl::CreateSubMenuBar() {
  TdxBarManager* M = GetBarManager();
  TCustomdxBarContainerItem* C = Container();
  if (!M || !C || !C->ItemLinks() || M->IsCustomizing()) return nullptr;
  auto* Menu = new TContainerItemSubMenuControl(M, C);
  Menu->SetItemLinks(C->ItemLinks());
  C->AddListItems(C->ItemLinks(), 0, FItemLink, true);
  return Menu;
}

void TdxBarContainerItemControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  if (PaintType != 1) {
    TdxBarSubItemControl::Draw(ACanvas, R, PaintType);
    return;
  }
  if (IsRectEmpty(&R) || !FParent) return;
  TdxBarItemPaint C;
  FillPaint(C);
  FParent->GetPainter()->DrawMenuItem(C, ACanvas->GetHandle(), false, true, false, R);
}

TdxBarWinControl* dxBarEditingControl(const TdxBarItem* Item) {
  for (Integer I = 0; I < Item->GetLinkCount(); ++I)
    if (auto* C = dynamic_cast<TdxBarWinControl*>(Item->GetLink(I)->Control()); C && C->Editing()) return C;
  return nullptr;
}
