// dxBarExtItemControls.cpp — the shared paint adapter and the controls of
// the list-like kinds (toolbars list, in-place sub-item).
#include "bars/extitems/dxBarExtItemControls.h"

#include <algorithm>

#include "bars/customize/dxBarCustomizing.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "controls/base/cxClasses.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Rects.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/MulDiv.h"
#include "bars/model/dxBarStrs.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"

namespace {
// Item texts are drawn in the font they were measured with.
void UseBarFont(const TdxBarItemControl* C, TCanvas* ACanvas) {
  // The window font from dxBarWindowFont comes first. Failing that, the font of the parent's
  // canvas is copied, which is pointless when ACanvas is that very canvas. With no parent and no
  // window font, ACanvas keeps the font it has.
  if (TFont* F = dxBarWindowFont(C->Parent(), C->GetBarManager())) ACanvas->SetFont(F);
  else if (C->Parent() && C->Parent()->Canvas() != ACanvas) ACanvas->SetFont(C->Parent()->Canvas()->Font());
}

}  // namespace

// ---------------------------------------------------------------------------
// Paint adapter

TdxBarPaintType TdxBarExtPaintWindow::PaintType() const {
  // The bar reports its paint type as a number: 1 becomes ptMenu, 2 becomes ptVert, and everything
  // else, a missing parent included, becomes ptHorz. The Draw methods below test the same raw
  // numbers, so the mapping and those tests must change together.
  TCustomdxBarControl* P = FControl->Parent();
  if (!P) return ptHorz;
  return P->PaintType() == 1 ? ptMenu : P->PaintType() == 2 ? ptVert : ptHorz;
}

TRect TdxBarExtPaintWindow::ClientRect() const {
  TCustomdxBarControl* P = FControl->Parent();
  return P ? P->GetClientRect() : TRect{};
}

int TdxBarExtPaintWindow::ItemHeight() const {
  TCustomdxBarControl* P = FControl->Parent();
  return P ? P->TextSize() : 19;
}

TdxBarManager* TdxBarExtPaintWindow::Manager() const { return FControl->GetBarManager(); }

// Callers use the result without a null test, so a control with no parent, or a parent with no
// painter, gets the shared base painter instead.
TdxBarItemControlPainterClass dxBarExtPainterOf(const TdxBarItemControl* AControl) {
  TCustomdxBarControl* P = AControl->Parent();
  TdxBarItemControlPainterClass Painter = P ? P->GetPainter() : nullptr;
  return Painter ? Painter : TdxBarItemControlPainter::Instance();
}

// The result holds the address of AWindow, not a copy. The window must therefore outlive the paint
// record, which is why callers keep it in a local variable or let both live in one full
// expression.
TdxBarItemPaint dxBarExtPaintOf(const TdxBarItemControl* AControl, const TdxBarPaintWindow& AWindow) {
  TdxBarItemPaint C;
  C.Control = const_cast<TdxBarItemControl*>(AControl);
  C.Window = &AWindow;
  C.Enabled = AControl->GetEnabled();
  C.Caption = AControl->GetCaption();
  return C;
}

// ---------------------------------------------------------------------------
// Toolbars list

TdxBarSubMenuControl* TdxBarToolbarsListItemControl::CreateSubMenuBar() {
  // The links under this item are generated anew on each opening rather than kept. With no manager
  // or item, or while customizing, the method returns null before touching them.
  TdxBarManager* M = GetBarManager();
  TCustomdxBarSubItem* S = SubItem();
  if (!M || !S || M->IsCustomizing()) return nullptr;
  // The previous opening's entries lose their links here, so they are freed
  // at the next rebuild, after this menu no longer shows them.
  dxBarFreeUnusedTempItems();
  S->ItemLinks()->Clear();
  dxBarBuildToolbarsPopupLinks(M, S->ItemLinks());
  return TdxBarSubItemControl::CreateSubMenuBar();
}

// ---------------------------------------------------------------------------
// In-place sub-item

bool TdxBarInPlaceSubItemControl::InMenu() const { return dynamic_cast<TdxBarSubMenuControl*>(FParent) != nullptr; }

// In a menu a click folds or unfolds the entries in place; elsewhere the base behaviour is enough.
// SetExpanded rebuilds the menu and can replace this control, so the code after it works from the
// locals Item, Menu and Index and reads no member.
void TdxBarInPlaceSubItemControl::BeforeClick(bool ByMouse) {
  TdxBarSubItemControl::BeforeClick(ByMouse);
  if (!InMenu()) return;
  auto* Item = dynamic_cast<TdxBarInPlaceSubItem*>(GetItem());
  TCustomdxBarControl* Menu = FParent;
  if (!Item || !Menu) return;
  Integer Index = -1;
  // Index stays -1 unless this row is the selected one, and -1 means that no highlight is put back
  // afterwards.
  if (Menu->SelectedControl() == this && FItemLink) Index = FItemLink->Index();
  // DoClick can run application code that destroys the item, so the guard is asked before Item is
  // used again.
  TcxObjectLinkGuard ItemAlive(Item);
  Item->DoClick();
  if (!ItemAlive.Alive()) return;
  Item->SetExpanded(!Item->GetExpanded());
  // The menu was rebuilt: keep the highlight on the header row.
  if (Index >= 0 && IsLiveBarControl(Menu)) {
    // After the rebuild the saved position is trusted only if the link there still belongs to the
    // same item and already has a control. Otherwise the selection is left as the rebuild made it.
    TdxBarItemLinks* Links = Menu->ItemLinks();
    if (TdxBarItemLink* L = Links ? Links->GetItem(Index) : nullptr; L && L->GetItem() == Item && L->Control())
      Menu->SetSelectedControl(L->Control());
  }
}

// A double click toggles through the same path as a single mouse click. The enabled test stands
// here because BeforeClick makes none of its own.
void TdxBarInPlaceSubItemControl::DblClick() {
  if (GetEnabled()) BeforeClick(true);
}

// Either arrow toggles, whatever the current state. The sense of direction comes from WantsKey,
// which claims Left only while expanded and Right only while collapsed; without that filter, Right
// would also fold an open item.
void TdxBarInPlaceSubItemControl::KeyDown(WORD Key) {
  if (Key == VK_LEFT || Key == VK_RIGHT) BeforeClick(false);
}

bool TdxBarInPlaceSubItemControl::WantsKey(WORD Key) const {
  if (!InMenu()) return TdxBarContainerItemControl::WantsKey(Key);
  auto* Item = dynamic_cast<TdxBarInPlaceSubItem*>(GetItem());
  const bool Expanded = Item && Item->GetExpanded();
  return (Key == VK_LEFT && Expanded) || (Key == VK_RIGHT && !Expanded);
}

// In a menu the entries unfold among the other rows, so there is no separate window to open. On a
// toolbar the item does open one, except while customizing.
bool TdxBarInPlaceSubItemControl::HasSubMenu() const {
  if (InMenu()) return false;
  TdxBarManager* M = GetBarManager();
  return !(M && M->IsCustomizing());
}

Integer TdxBarInPlaceSubItemControl::GetHeight() const {
  return TdxBarContainerItemControl::GetHeight() + (InMenu() ? 1 : 0);
}

// A menu row needs its caption plus one text size and 5 pixels: an 80 pixel caption with a text
// size of 19 gives 104. FParent needs no null test here, since InMenu has just succeeded on it.
Integer TdxBarInPlaceSubItemControl::GetWidth() const {
  if (!InMenu()) return TdxBarContainerItemControl::GetWidth();
  return TextExtent(GetCaption()).cx + FParent->TextSize() + 5;
}

void TdxBarInPlaceSubItemControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  if (PaintType != 1) {
    TdxBarContainerItemControl::Draw(ACanvas, R, PaintType);
    return;
  }
  if (IsRectEmpty(&R)) return;
  auto* Item = dynamic_cast<TdxBarInPlaceSubItem*>(GetItem());
  UseBarFont(this, ACanvas);
  TdxBarExtPaintWindow W(this);
  dxBarExtPainterOf(this)->DrawInPlaceSubItem(dxBarExtPaintOf(this, W), ACanvas->GetHandle(), R,
                                              Item && Item->GetExpanded(), IsSelected());
}

// ---------------------------------------------------------------------------
// Spin edit

namespace {
// The one spin edit control whose button is held (the mouse has one button
// down at a time); its timers find it here.
TdxBarSpinEditControl* GTracking = nullptr;

// The timers are created without a window, so the callback gets nothing that leads back to the
// control and must go through GTracking. A tick that was already queued when tracking stopped
// finds null there and is dropped.
void SpinTimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  if (GTracking) GTracking->TimerFired(Id);
}
}  // namespace

// Stopping here kills the timer and clears GTracking, so no later tick can reach a destroyed
// control.
TdxBarSpinEditControl::~TdxBarSpinEditControl() { StopTracking(); }

TdxBarSpinEdit* TdxBarSpinEditControl::SpinEdit() const { return dynamic_cast<TdxBarSpinEdit*>(GetItem()); }

// K is the size unit for the arrows and the strip is 4 * K + 3 wide. A height of 22 gives K = (11
// - 2) / 2 = 4 and a width of 19. The result is 0, meaning no buttons, when the height is below 8
// or when the strip would take half the item's width or more.
Integer TdxBarSpinEditControl::StripWidth(Integer Width, Integer Height, Integer& K) {
  K = ((Height / 2) - 2) / 2;
  const Integer W = 4 * K + 3;
  return K > 0 && W < Width / 2 ? W : 0;
}

TRect TdxBarSpinEditControl::EditRect() const {
  TRect R = TdxBarEditControl::EditRect();
  if (!FParent) return R;
  // The strip is sized from the whole link rectangle rather than from the narrower edit rectangle,
  // because its width depends on the full item height and is limited by the full item width.
  const TRect Link = FParent->GetLinkRect(const_cast<TdxBarSpinEditControl*>(this));
  Integer K = 0;
  R.Right -= StripWidth(Link.Width(), Link.Height(), K);
  return R;
}

void TdxBarSpinEditControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  // Cleared first and set again only when the strip is really painted. HitTest reads this
  // rectangle, so buttons that did not fit cannot be pressed.
  FButtonsRect = {};
  if (IsRectEmpty(&R)) return;
  Integer K = 0;
  const Integer W = StripWidth(R.Width(), R.Height(), K);
  TRect EditPart = R;
  EditPart.Right -= W;
  TdxBarEditControl::Draw(ACanvas, EditPart, PaintType);
  if (W == 0) return;
  TdxBarExtPaintWindow Window(this);
  const TdxBarItemPaint C = dxBarExtPaintOf(this, Window);
  TdxBarItemControlPainterClass Painter = dxBarExtPainterOf(this);
  TRect S{EditPart.Right, R.Top, EditPart.Right + W, R.Bottom};
  Painter->DrawSpinEditBorder(C, ACanvas->GetHandle(), S);
  FButtonsRect = S;
  const Integer Half = S.Height() / 2;
  // (A + 1) / 2 comes back to K, and the last number centres that size in half the strip. For a
  // height of 22, K is 4, Half is 11 and the offset is (11 - 4) / 2 = 3. With an odd height the
  // lower button gets the spare pixel.
  const Integer A = 2 * K - 1;
  const TRect Up{S.Left, S.Top, S.Right, S.Top + Half};
  const TRect Down{S.Left, S.Top + Half, S.Right, S.Bottom};
  const bool Hot = IsSelected();
  Painter->DrawSpinButton(C, ACanvas->GetHandle(), FButtonIsDown && FPressedButton == sbUp, Hot, 1, (A + 1) / 2,
                          (Half - (A + 1) / 2) / 2, Up);
  Painter->DrawSpinButton(C, ACanvas->GetHandle(), FButtonIsDown && FPressedButton == sbDown, Hot, 2, (A + 1) / 2,
                          (Half - (A + 1) / 2) / 2, Down);
}

// A read-only item reports no button at all, so a press on the strip falls through to the ordinary
// edit click in BeforeClick.
TdxBarSpinEditButton TdxBarSpinEditControl::HitTest(TPoint P) const {
  TdxBarSpinEdit* E = SpinEdit();
  if (!E || E->GetReadOnly() || !PtInRect(&FButtonsRect, P)) return sbNone;
  return P.Y < (FButtonsRect.Top + FButtonsRect.Bottom) / 2 ? sbUp : sbDown;
}

// A timer tick carries no mouse position, so the cursor is read from the system and converted to
// the bar's client coordinates.
bool TdxBarSpinEditControl::PointerOnPressedButton() const {
  if (!FParent || !FParent->HandleAllocated()) return false;
  TPoint P;
  GetCursorPos(&P);
  return HitTest(FParent->ScreenToClient(P)) == FPressedButton;
}

void TdxBarSpinEditControl::SetPressedButton(TdxBarSpinEditButton Value) {
  if (FPressedButton == Value) return;
  FPressedButton = Value;
  SetButtonIsDown(Value != sbNone);
}

// Repainting only on a change keeps the 100 ms repeat ticks from redrawing the buttons while the
// pointer rests on one of them.
void TdxBarSpinEditControl::SetButtonIsDown(bool Value) {
  if (FButtonIsDown == Value) return;
  FButtonIsDown = Value;
  Repaint();
}

// The next timer tick would notice the release as well, but a new click or key can arrive before
// it. FPressedButton would then still be set and BeforeClick would ignore the new press.
void TdxBarSpinEditControl::DropStaleTracking() {
  // The mouse button went up since the press: the bar window tracks this
  // control no more.
  if (FRepeatTimer && !(FParent && IsLiveBarControl(FParent) && FParent->PressedControl() == this)) StopTracking();
}

void TdxBarSpinEditControl::BeforeClick(bool ByMouse) {
  DropStaleTracking();
  TPoint P{-1, -1};
  if (ByMouse && FParent && FParent->HandleAllocated()) {
    GetCursorPos(&P);
    P = FParent->ScreenToClient(P);
  }
  // A click that does not come from the mouse has no position and never counts as a button press.
  const TdxBarSpinEditButton B = ByMouse ? HitTest(P) : sbNone;
  if (B == sbNone) {
    TdxBarEditControl::BeforeClick(ByMouse);
    return;
  }
  // Some button is already held, by the arrow keys or by a running repeat, and a second press must
  // not start on top of it.
  if (FPressedButton != sbNone) return;
  SetPressedButton(B);
  // The first step happens at once, before any timer exists. It can run code that destroys this
  // control, so no member is touched until the guard has been asked.
  TcxObjectLinkGuard Alive(this);
  SpinEdit()->ButtonClick(B);
  if (!Alive.Alive()) return;
  // StopTracking also resets the pressed state that SetPressedButton has just set, so both fields
  // are written again directly below before the new timer starts.
  StopTracking();
  FPressedButton = B;
  FButtonIsDown = true;
  GTracking = this;
  FRepeatId = 1;
  // The pause before repeating is 100 ms shorter than the double-click time: 500 gives 400. The
  // values are unsigned, so a setting of 100 or less would wrap round to a huge delay, and 1 is
  // used instead.
  const UINT First = GetDoubleClickTime() > 100 ? GetDoubleClickTime() - 100 : 1;
  // With a null window the system picks the timer id. The returned value must be kept, because it
  // is the only handle KillTimer can use.
  FRepeatTimer = SetTimer(nullptr, 0, First, SpinTimerProc);
}

void TdxBarSpinEditControl::Click(bool ByMouse) {
  // A press on a button has stepped already.
  if (FRepeatTimer) return;
  TdxBarEditControl::Click(ByMouse);
}

void TdxBarSpinEditControl::TimerFired(UINT_PTR) {
  // The press ends with the mouse button: the bar window stops tracking
  // this control when the button goes up.
  if (!FParent || !IsLiveBarControl(FParent) || FParent->PressedControl() != this) {
    StopTracking();
    return;
  }
  // FRepeatId tells the phase: 0 for no tracking, 1 for the initial pause, 2 for steady repeating.
  // The first tick swaps the long timer for a 100 ms one; the old one must be killed, since a
  // null-window SetTimer adds a new timer rather than changing the running one.
  if (FRepeatId == 1) {
    KillTimer(nullptr, FRepeatTimer);
    FRepeatId = 2;
    FRepeatTimer = SetTimer(nullptr, 0, 100, SpinTimerProc);
  }
  // Off the button the repeat pauses; it goes on when the pointer returns.
  SetButtonIsDown(PointerOnPressedButton());
  // FButtonIsDown now says whether the pointer is on the button. FPressedButton is left alone
  // during a pause, so the press remembers which way to step when the pointer comes back.
  if (FButtonIsDown) {
    TcxObjectLinkGuard Alive(this);
    SpinEdit()->ButtonClick(FPressedButton);
    if (!Alive.Alive()) return;
  }
}

// May be called with nothing running, as the destructor and BeforeClick do. GTracking is cleared
// only if it names this control, so another control's repeat is left alone.
void TdxBarSpinEditControl::StopTracking() {
  if (FRepeatTimer) KillTimer(nullptr, FRepeatTimer);
  FRepeatTimer = 0;
  FRepeatId = 0;
  if (GTracking == this) GTracking = nullptr;
  SetPressedButton(sbNone);
}

// One wheel event makes one step however large Delta is; only its sign is used. A zero Delta or a
// missing item leaves the event unhandled.
bool TdxBarSpinEditControl::MouseWheel(Integer Delta) {
  TdxBarSpinEdit* E = SpinEdit();
  if (!E || !Delta) return false;
  E->ButtonClick(Delta > 0 ? sbUp : sbDown);
  return true;
}

void TdxBarSpinEditControl::StartEditing() {
  TdxBarEditControl::StartEditing();
  if (!FEdit) return;
  // Set after the base call, which may leave FEdit null. These assignments replace the edit's
  // handlers for the two events, so each new handler calls the TdxBarWinControl version itself.
  FEdit->OnKeyPress = TKeyPressEvent(this, &TdxBarSpinEditControl::EditKeyPress);
  FEdit->OnKeyUp = TKeyEvent(this, &TdxBarSpinEditControl::EditKeyUp);
}

// Up and Down are reported as handled even when the item is read-only or a mouse repeat is
// running; they just do not step then. Holding a key steps once for each key message, while
// SetPressedButton repaints only for the first.
bool TdxBarSpinEditControl::EditKey(WORD& Key) {
  TdxBarSpinEdit* E = SpinEdit();
  if (!E || (Key != VK_UP && Key != VK_DOWN)) return false;
  DropStaleTracking();
  if (!E->GetReadOnly() && !FRepeatTimer) {
    const TdxBarSpinEditButton B = Key == VK_UP ? sbUp : sbDown;
    SetPressedButton(B);
    E->ButtonClick(B);
  }
  return true;
}

void TdxBarSpinEditControl::EditKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  TdxBarWinControl::EditKeyUp(Sender, Key, Shift);
  DropStaleTracking();
  // While the repeat timer runs, the pressed look belongs to the mouse, and releasing an arrow key
  // must not clear it.
  if ((Key == VK_UP || Key == VK_DOWN) && !FRepeatTimer) SetPressedButton(sbNone);
}

void TdxBarSpinEditControl::EditKeyPress(TObject* Sender, char& Key) {
  TdxBarWinControl::EditKeyPress(Sender, Key);
  // The base handler runs first and may already have set Key to 0, in which case there is nothing
  // left to test. Setting it to 0 here drops a character the item does not accept.
  if (TdxBarSpinEdit* E = SpinEdit(); E && Key && !E->AcceptsChar(Key)) Key = 0;
}

// ---------------------------------------------------------------------------
// Image combo

TdxBarImageCombo* TdxBarImageComboControl::ImageCombo() const { return dynamic_cast<TdxBarImageCombo*>(GetItem()); }

// The row grows to hold the images with 6 pixels to spare: 16 pixel images need at least 22.
// Vertical bars keep the plain combo height.
Integer TdxBarImageComboControl::GetHeight() const {
  Integer H = TdxBarComboControl::GetHeight();
  TdxBarImageCombo* I = ImageCombo();
  if (I && I->GetImages() && FParent && FParent->PaintType() != 2) H = std::max(H, I->GetImages()->GetHeight() + 6);
  return H;
}

// ---------------------------------------------------------------------------
// Static

namespace {
// A glyph button of the control's bar (the manager's button size).
Integer ToolbarButtonWidth(const TdxBarItemControl* C) { return C->Parent() ? C->Parent()->ButtonWidth() : 23; }
Integer ToolbarButtonHeight(const TdxBarItemControl* C) { return C->Parent() ? C->Parent()->ButtonHeight() : 22; }

bool IsVerticalBar(const TdxBarItemControl* C) { return C->Parent() && C->Parent()->PaintType() == 2; }
bool IsMenu(const TdxBarItemControl* C) { return C->Parent() && C->Parent()->PaintType() == 1; }

// Each mark is dropped and the character after it kept, so "&File" gives "File" and "A && B" gives
// "A & B". An ampersand at the very end has nothing to mark and stays.
AnsiString WithoutAccelMarks(const AnsiString& S) {
  AnsiString R;
  for (std::size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&' && I + 1 < S.size()) ++I;
    R += S[I];
  }
  return R;
}

// A text's width on the font the bar window draws its items with.
struct TExtentOf : TdxBarItemControl {
  // TextExtent is not open to free functions, but a derived type may name it through itself. The
  // member pointer that results has the base class type, so it works on any item control, and no
  // TExtentOf object is needed.
  static Integer Width(const TdxBarItemControl* C, const AnsiString& S) {
    return (C->*(&TExtentOf::TextExtent))(S).cx;
  }
};
// Without a parent there is no font to measure with, so 6 pixels a character stand in. That
// estimate counts accelerator marks too: "&Open" gives 30.
Integer CaptionWidth(const TdxBarItemControl* C, const AnsiString& S) {
  return C->Parent() ? TExtentOf::Width(C, WithoutAccelMarks(S)) : Integer(S.size()) * 6;
}

void FillBarBackground(const TdxBarItemControl* C, TCanvas* ACanvas, const TRect& R) {
  if (IsRectEmpty(&R)) return;
  TdxBarExtPaintWindow W(C);
  dxBarExtPainterOf(C)->DrawBackground(dxBarExtPaintOf(C, W), ACanvas->GetHandle(), false, W.CurrentBrush(), R);
}
}  // namespace

TdxBarStatic* TdxBarStaticControl::Static() const { return dynamic_cast<TdxBarStatic*>(GetItem()); }

bool TdxBarStaticControl::IsClickable() const { return Static() && Static()->GetAllowClick(); }

// While customizing, a static that ignores clicks must still be selectable so that the user can
// pick it.
bool TdxBarStaticControl::CanSelect() const {
  TdxBarManager* M = GetBarManager();
  return IsClickable() || (M && M->IsCustomizing());
}

TAlignment TdxBarStaticControl::GetTextAlignment() const { return Static() ? Static()->GetAlignment() : taCenter; }

bool TdxBarStaticControl::HasImage() const {
  TdxBarItem* I = GetItem();
  return I && ((I->GetGlyph() && !I->GetGlyph()->Empty()) || I->GetImageIndex() >= 0);
}

// This is the length along the bar, so on a vertical bar the image cell contributes its height. A
// 60 pixel caption with a text size of 20 and a border of 1 gives 60 + 10 + 2 = 72; with an image
// in a 23 pixel cell it gives 60 + 23 + 4 + 2 = 89. An item with neither caption nor image nor
// content of its own still gets a button cell, so it does not shrink to nothing.
Integer TdxBarStaticControl::CalcContentWidth() const {
  TdxBarStatic* S = Static();
  if (!S) return 0;
  const bool Caption = S->GetShowCaption();
  Integer W = Caption ? CaptionWidth(this, GetCaption()) : 0;
  if (HasImage() || (!Caption && !DrawsOwnContent()))
    W += (IsVerticalBar(this) ? ToolbarButtonHeight(this) : ToolbarButtonWidth(this)) + (Caption ? 4 : 0);
  else if (Caption && FParent)
    W += FParent->TextSize() / 2;
  return W + S->GetLeftIndent() + S->GetRightIndent() + 2 * S->BorderWidth();
}

// A width of 0 on the item means automatic; another value is taken as it is, with no border or
// indent added.
Integer TdxBarStaticControl::CalcDefaultWidth() const {
  TdxBarStatic* S = Static();
  return S && S->GetWidth() ? S->GetWidth() : CalcContentWidth();
}

// An explicit height wins and already includes the border. Otherwise the larger of the image cell
// and the text size less 3 is taken: with a text size of 20, plain text gives 17, while a 22 pixel
// button cell gives 22. The border is then added on both sides.
Integer TdxBarStaticControl::CalcDefaultHeight() const {
  TdxBarStatic* S = Static();
  if (!S || !FParent) return 0;
  if (S->GetHeight()) return S->GetHeight();
  Integer H;
  if (IsMenu(this)) H = FParent->TextSize();
  else {
    const bool ImageCell = HasImage() || (!S->GetShowCaption() && !DrawsOwnContent());
    H = ImageCell ? (IsVerticalBar(this) ? ToolbarButtonWidth(this) : ToolbarButtonHeight(this)) : 0;
    if ((S->GetShowCaption() || !ImageCell) && FParent->TextSize() - 3 > H) H = FParent->TextSize() - 3;
  }
  return H + 2 * S->BorderWidth();
}

Integer TdxBarStaticControl::GetWidth() const {
  // Vertical toolbars turn the item: its width runs across the bar.
  return IsVerticalBar(this) ? CalcDefaultHeight() : CalcDefaultWidth();
}

// The counterpart of GetWidth: on a vertical bar the item's length runs downwards.
Integer TdxBarStaticControl::GetHeight() const { return IsVerticalBar(this) ? CalcDefaultWidth() : CalcDefaultHeight(); }

void TdxBarStaticControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  TdxBarStatic* S = Static();
  if (IsRectEmpty(&R) || !S) return;
  TRect Content = R;
  const bool Vertical = PaintType == 2;
  // On a vertical bar the left and right indents turn into top and bottom ones. They lie outside
  // the border, so they are filled with the bar background here and cut from Content before the
  // border is drawn.
  if (Vertical) {
    FillBarBackground(this, ACanvas, {R.Left, R.Top, R.Right, R.Top + S->GetLeftIndent()});
    FillBarBackground(this, ACanvas, {R.Left, R.Bottom - S->GetRightIndent(), R.Right, R.Bottom});
    Content.Top += S->GetLeftIndent();
    Content.Bottom -= S->GetRightIndent();
  } else {
    FillBarBackground(this, ACanvas, {R.Left, R.Top, R.Left + S->GetLeftIndent(), R.Bottom});
    FillBarBackground(this, ACanvas, {R.Right - S->GetRightIndent(), R.Top, R.Right, R.Bottom});
    Content.Left += S->GetLeftIndent();
    Content.Right -= S->GetRightIndent();
  }
  dxBarExtPainterOf(this)->DrawStaticBorder(ACanvas->GetHandle(), S->GetBorderStyle(), S->BorderWidth(), Content);
  DrawContent(ACanvas, Content, PaintType);
}

// Relies on Draw having checked that the item exists; S is used without a test.
void TdxBarStaticControl::DrawContent(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  TdxBarStatic* S = Static();
  UseBarFont(this, ACanvas);
  TdxBarExtPaintWindow W(this);
  TdxBarItemPaint C = dxBarExtPaintOf(this, W);
  C.Glyph = S->GetGlyph();
  C.ImageIndex = S->GetImageIndex();
  TdxBarItemControlPainterClass Painter = dxBarExtPainterOf(this);
  const HDC DC = ACanvas->GetHandle();
  TRect Text = R;
  Integer Margin;
  if (HasImage()) {
    // Without a caption the glyph gets the whole area. With one, the cell is a square of the row
    // height in a menu and one button long on a toolbar, and the text starts where the cell ends.
    TRect Cell = R;
    if (S->GetShowCaption()) {
      if (PaintType == 1) Cell.Right = Cell.Left + R.Height();
      else if (PaintType == 2) Cell.Bottom = Cell.Top + ToolbarButtonHeight(this);
      else Cell.Right = Cell.Left + ToolbarButtonWidth(this);
    }
    Painter->DrawControlGlyph(C, DC, false, false, false, true, Cell);
    if (PaintType == 2) Text.Top = Cell.Bottom;
    else Text.Left = Cell.Right;
    Margin = 2;
  } else {
    Margin = FParent ? FParent->TextSize() / 4 : 4;
  }
  // The background is filled before the margin is taken off Text. Done the other way round, the
  // margin strip would stay unpainted.
  Painter->DrawBackground(C, DC, false, W.CurrentBrush(), Text);
  if (!S->GetShowCaption()) return;
  const TAlignment A = GetTextAlignment();
  // The margin is applied only on the side the text is aligned to; centred text uses the full
  // area. On vertical bars the start and end are the top and bottom.
  if (A == taLeftJustify) (PaintType == 2 ? Text.Top : Text.Left) += Margin;
  else if (A == taRightJustify) (PaintType == 2 ? Text.Bottom : Text.Right) -= Margin;
  const int Align = A == taLeftJustify ? DT_LEFT : A == taRightJustify ? DT_RIGHT : DT_CENTER;
  Painter->DrawItemText(C, DC, GetEnabled(), false, false, PaintType == 2, true, Align, Text, GetCaption());
}

// ---------------------------------------------------------------------------
// Progress

TdxBarProgressItem* TdxBarProgressControl::Progress() const { return dynamic_cast<TdxBarProgressItem*>(GetItem()); }

TColor TdxBarProgressControl::GetBarColor() const {
  TdxBarProgressItem* P = Progress();
  return P && P->GetColor() != clDefault ? P->GetColor() : dxBarExtPainterOf(this)->GetProgressColor();
}

Integer TdxBarProgressControl::CalcDefaultWidth() const {
  TdxBarProgressItem* P = Progress();
  Integer W = TdxBarStaticControl::CalcDefaultWidth();
  // An automatic width makes room for the 150 pixel bar of BarRect and the 2 pixel gap behind it.
  // Without a caption 2 more are added. The numbers here and in BarRect must be changed together.
  if (P && P->GetWidth() == 0) W += 152 + (P->GetShowCaption() ? 0 : 2);
  return W + dxBarExtPainterOf(this)->GetProgressBarIndent();
}

Integer TdxBarProgressControl::CalcDefaultHeight() const {
  TdxBarProgressItem* P = Progress();
  const Integer Bar = dxBarExtPainterOf(this)->GetProgressBarSize() + 2 * (P ? P->BorderWidth() : 0) + 2;
  return std::max(TdxBarStaticControl::CalcDefaultHeight(), Bar);
}

// The bar is 150 long for an automatic width, unless the item is client-aligned or in a menu; then
// it takes what the content leaves. A 300 pixel link with 70 of content and a caption leaves 300 -
// 70 - 2 = 228. The painter's indent comes off either length, and a negative result becomes 0.
TRect TdxBarProgressControl::BarRect(const TRect& R) const {
  TdxBarProgressItem* P = Progress();
  if (!P) return {};
  const bool Vertical = IsVerticalBar(this);
  const Integer LinkLength = Vertical ? R.Height() : R.Width();
  Integer Length = (P->GetWidth() == 0 && P->GetAlign() != iaClient && !IsMenu(this)) ? 150
                   : LinkLength - CalcContentWidth() - (P->GetShowCaption() ? 2 : 4);
  Length = std::max<Integer>(Length - dxBarExtPainterOf(this)->GetProgressBarIndent(), 0);
  const Integer Across = (Vertical ? R.Width() : R.Height());
  // The bar takes two thirds of the height inside the border. A height of 22 with a border of 1
  // gives 20 * 2 / 3 = 13, which the parity step below raises to 14, leaving 4 pixels above and 4
  // below.
  Integer Thick = std::max<Integer>(MulDiv(Across - 2 * P->BorderWidth(), 2, 3), 0);
  // Thickness and link height of one parity centre the bar exactly.
  if ((Thick & 1) != (Across & 1)) ++Thick;
  // The bar is placed from the far end, the right or the bottom, so the caption keeps the near
  // end.
  const Integer End = P->BorderWidth() + P->GetRightIndent() + 2;
  if (Vertical) {
    const Integer L = R.Left + (Across - Thick) / 2;
    return {L, R.Bottom - End - Length, L + Thick, R.Bottom - End};
  }
  const Integer T = R.Top + (Across - Thick) / 2;
  return {R.Right - End - Length, T, R.Right - End, T + Thick};
}

void TdxBarProgressControl::DrawContent(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  TdxBarProgressItem* P = Progress();
  // BarRect subtracts the border and the right indent itself, so it needs the full link rectangle.
  // R has already lost the indents and serves only when there is no link.
  const TRect Link = FItemLink ? FItemLink->GetItemRect() : R;
  const TRect Bar = BarRect(Link);
  const HDC DC = ACanvas->GetHandle();
  // The bar's area is cut out of the clip region so that the static background and text do not
  // paint over it. The saved state is restored on an exception too, or the hole would remain for
  // whatever is drawn on this DC next.
  const int Saved = SaveDC(DC);
  try {
    ExcludeClipRect(DC, Bar.Left, Bar.Top, Bar.Right, Bar.Bottom);
    TdxBarStaticControl::DrawContent(ACanvas, R, PaintType);
  } catch (...) {
    RestoreDC(DC, Saved);
    throw;
  }
  // The clip must be back before the bar is drawn, since the bar lies exactly in the excluded
  // area.
  RestoreDC(DC, Saved);
  TdxBarExtPaintWindow W(this);
  // The painter shows an empty range as an empty bar; it never divides by
  // the range's width when Max equals Min.
  dxBarExtPainterOf(this)->DrawProgressBar(dxBarExtPaintOf(this, W), DC, P->GetMin(), P->GetMax(), P->GetPosition(),
                                           P->GetSmooth(), GetBarColor(), Bar);
}

// ---------------------------------------------------------------------------
// Large button

TdxBarLargeButton* TdxBarLargeButtonControl::Large() const { return dynamic_cast<TdxBarLargeButton*>(GetItem()); }

bool TdxBarLargeButtonControl::InMenu() const { return IsMenu(this); }

// The hot state tries the hot glyph and hot image first, then the large ones; the normal state
// tries them the other way round. Within each pair a bitmap beats a list image, and an empty
// bitmap or an index outside its list simply passes to the next candidate.
TdxBarLargeButtonControl::TPicture TdxBarLargeButtonControl::GetLargeGlyphOrImage(bool Hot) const {
  TdxBarLargeButton* B = Large();
  TPicture P;
  if (!B) return P;
  TCustomImageList* LargeList = GetLargeImageList();
  TCustomImageList* HotList = GetHotImageList();
  auto FromGlyph = [&](TBitmap* G) {
    if (!G || G->Empty()) return false;
    P.Glyph = G;
    return true;
  };
  auto FromList = [&](TCustomImageList* L, Integer I) {
    if (!L || I < 0 || I >= L->Count()) return false;
    P.Images = L;
    P.Index = I;
    return true;
  };
  const bool Found = Hot ? FromGlyph(B->GetHotGlyph()) || FromList(HotList, B->GetHotImageIndex()) ||
                               FromGlyph(B->GetLargeGlyph()) || FromList(LargeList, B->GetLargeImageIndex())
                         : FromGlyph(B->GetLargeGlyph()) || FromList(LargeList, B->GetLargeImageIndex()) ||
                               FromGlyph(B->GetHotGlyph()) || FromList(HotList, B->GetHotImageIndex());
  // With no picture found, a list is still reported without an index, so that PictureSize can
  // reserve the room its images would take.
  if (!Found) P.Images = LargeList ? LargeList : HotList;
  return P;
}

bool TdxBarLargeButtonControl::IsImageAvailable() const {
  if (InMenu()) return TdxBarButtonControl::IsImageAvailable();
  TdxBarManager* M = GetBarManager();
  // A disabled button counts as having an image only if the manager has a list of disabled large
  // images. Draw relies on this to decide whether the disabled list is used.
  return (M && M->GetDisabledLargeImages()) || GetEnabled();
}

bool TdxBarLargeButtonControl::HasPicture() const {
  const TPicture P = GetLargeGlyphOrImage(false);
  return P.Glyph || P.Index >= 0;
}

// The size comes from the normal picture, not the hot one, so the button does not change its
// layout when the pointer moves over it. With neither bitmap nor list it is 20 by 20.
TSize TdxBarLargeButtonControl::PictureSize() const {
  const TPicture P = GetLargeGlyphOrImage(false);
  if (P.Glyph) return {P.Glyph->GetWidth(), P.Glyph->GetHeight()};
  if (P.Images) return {P.Images->GetWidth(), P.Images->GetHeight()};
  return {20, 20};
}

// A 32 pixel picture gives 38. A caption of 13 beside it needs max(38, 19) = 38, while one above
// or below adds 14 and gives 52. An explicit height skips all this.
Integer TdxBarLargeButtonControl::GetHeight() const {
  TdxBarLargeButton* B = Large();
  if (!B || InMenu()) return TdxBarButtonControl::GetHeight();
  if (B->GetHeight()) return B->GetHeight();
  Integer H = HasPicture() || GetLargeGlyphOrImage(false).Images ? PictureSize().cy + 6 : 26;
  if (B->GetShowCaption()) {
    const Integer Text = FParent && FParent->HandleAllocated() ? FParent->Canvas()->TextHeight("Qq") : 13;
    if (B->GetGlyphLayout() == glLeft || B->GetGlyphLayout() == glRight) H = std::max(H, Text + 6);
    else H += Text + 1;
  }
  return H;
}

// A 32 pixel picture gives 42. A 50 pixel caption above or below it makes max(42, 66) = 66, and
// one beside it makes 42 + 56 = 98. The drop-down arrow is added last, to an explicit width as
// well.
Integer TdxBarLargeButtonControl::GetWidth() const {
  TdxBarLargeButton* B = Large();
  if (!B || InMenu()) return TdxBarButtonControl::GetWidth();
  Integer W = B->GetWidth();
  if (!W) {
    W = HasPicture() || GetLargeGlyphOrImage(false).Images ? PictureSize().cx + 10 : 30;
    if (B->GetShowCaption()) {
      const Integer Text = CaptionWidth(this, GetCaption());
      if (B->GetGlyphLayout() == glTop || B->GetGlyphLayout() == glBottom) W = std::max(W, Text + 16);
      else W += Text + 6;
    }
  }
  if (B->GetButtonStyle() == bsDropDown) W += GetArrowWidth();
  return W;
}

Integer TdxBarLargeButtonControl::GetArrowWidth() const {
  if (InMenu() || !FParent) return TdxBarButtonControl::GetArrowWidth();
  return FParent->GetPainter()->GetLargeButtonArrowWidth(FParent->PaintWindow().Settings());
}

void TdxBarLargeButtonControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  TdxBarLargeButton* B = Large();
  if (PaintType == 1 || !B) {
    TdxBarButtonControl::Draw(ACanvas, R, PaintType);
    return;
  }
  if (IsRectEmpty(&R)) return;
  TRect Main = R;
  if (B->GetButtonStyle() == bsDropDown) Main.Right -= GetArrowWidth();
  TdxBarExtPaintWindow W(this);
  TdxBarItemPaint C = dxBarExtPaintOf(this, W);
  const bool Selected = IsSelected();
  const bool Down = B->GetDown();
  const bool Pressed = (Selected && FParent->PressedControl() == this) || FClicking;
  TdxBarItemControlPainterClass Painter = dxBarExtPainterOf(this);
  UseBarFont(this, ACanvas);
  const HDC DC = ACanvas->GetHandle();
  TRect Content = Main;
  InflateRect(&Content, -1, -1);
  const TSize PicSize = PictureSize();
  TRect Cell{0, 0, PicSize.cx, PicSize.cy};
  auto CentreH = [&] { return Content.Left + (Content.Width() - PicSize.cx) / 2; };
  auto CentreV = [&] { return Content.Top + (Content.Height() - PicSize.cy) / 2; };
  // The picture starts centred both ways and each layout then moves it along one axis and cuts
  // Text so the two do not overlap. For glLeft with Content.Left at 1 and a 32 pixel picture, X is
  // 5 and the text begins at 40. Without a caption the picture stays centred.
  Integer X = CentreH(), Y = CentreV();
  TRect Text = Content;
  int Align = DT_CENTER;
  if (B->GetShowCaption()) switch (B->GetGlyphLayout()) {
      case glLeft: X = Content.Left + 4; Text.Left = X + PicSize.cx + 3; Align = DT_LEFT; break;
      case glRight: X = Content.Right - PicSize.cx - 4; Text.Right = X - 3; Align = DT_RIGHT; break;
      case glTop: Y = Content.Top + 2; Text.Top = Y + PicSize.cy; break;
      case glBottom: Y = Content.Bottom - PicSize.cy - 2; Text.Bottom = Y; break;
    }
  OffsetRect(&Cell, X, Y);
  const TPicture Pic = GetLargeGlyphOrImage(Selected);
  C.Glyph = Pic.Glyph;
  C.Images = Pic.Images;
  C.ImageIndex = int(Pic.Index);
  // For a disabled button IsImageAvailable is true only when the manager has a disabled large
  // list, so the flag is not set without one.
  C.FromDisabledList = !C.Enabled && IsImageAvailable();
  Painter->DrawGlyphAndBorder(C, DC, Pressed, Down, Selected, !(Pic.Glyph || Pic.Index >= 0), Main, Cell);
  if (B->GetShowCaption())
    Painter->DrawItemText(C, DC, GetEnabled(), Selected, false, PaintType == 2, true, Align, Text, GetCaption());
}

// ---------------------------------------------------------------------------
// Control container

namespace {
// One flag shared by all containers, true while a hosted control is being moved, shown or hidden
// from here. Other code can ask Placing to tell such changes from outside ones, and PlaceControl
// uses it to refuse re-entry.
bool GPlacing = false;
}

bool TdxBarControlContainerControl::Placing() { return GPlacing; }

TdxBarControlContainerControl::~TdxBarControlContainerControl() { HideHostedControl(); }

TdxBarControlContainerItem* TdxBarControlContainerControl::Container() const {
  return dynamic_cast<TdxBarControlContainerItem*>(GetItem());
}

bool TdxBarControlContainerControl::CanSelect() const {
  TdxBarManager* M = GetBarManager();
  return M && M->IsDesigning();
}

// Takes the hosted control off the bar before the bar's window goes, because child windows are
// destroyed along with their parent. FPlaced is cleared first, so the call from
// BarWindowDestroying and the later one from the destructor do the work once. A control that is
// itself being destroyed is left alone.
void TdxBarControlContainerControl::HideHostedControl() {
  TdxBarControlContainerItem* I = Container();
  if (!FPlaced || !I || !I->GetControl()) return;
  FPlaced = false;
  TControl* C = I->GetControl();
  if (C->ComponentState().Contains(csDestroying)) return;
  GPlacing = true;
  C->SetVisible(false);
  C->SetParent(nullptr);
  GPlacing = false;
}

void TdxBarControlContainerControl::BarWindowDestroying() { HideHostedControl(); }

Integer TdxBarControlContainerControl::GetHeight() const {
  TdxBarControlContainerItem* I = Container();
  if (I && I->GetControl()) return I->GetControl()->GetHeight();
  if (!FParent) return 0;
  return IsMenu(this) ? FParent->TextSize() : std::max(FParent->TextSize(), ToolbarButtonHeight(this));
}

// The hosted control sets the width. Without one the item's name is measured for the placeholder:
// a 60 pixel name takes 68 on a toolbar, and in a menu with a text size of 20 it takes 106 plus
// the painter's indent.
Integer TdxBarControlContainerControl::GetWidth() const {
  TdxBarControlContainerItem* I = Container();
  if (I && I->GetControl()) return I->GetControl()->GetWidth();
  const Integer Name = CaptionWidth(this, I ? I->GetName() : AnsiString());
  if (!FParent) return Name;
  if (IsMenu(this)) return Name + 2 * FParent->TextSize() + dxBarExtPainterOf(this)->GetContainerIndent() + 6;
  return Name + 8;
}

void TdxBarControlContainerControl::PlaceControl(const TRect& R) {
  TdxBarControlContainerItem* I = Container();
  TdxBarManager* M = GetBarManager();
  if (!I || !I->GetControl() || (M && M->IsDesigning()) || GPlacing || !FParent) return;
  GPlacing = true;
  // An exception from the hosted control must not leave GPlacing set, as that would block every
  // later placement.
  try {
    TControl* C = I->GetControl();
    if (C->GetParent() != FParent) C->SetParent(FParent);
    // An empty rectangle gives the control its parent but neither moves nor shows it. It still
    // counts as placed, so HideHostedControl will detach it.
    if (!IsRectEmpty(&R)) {
      C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
      C->SetVisible(true);
    }
    FPlaced = true;
  } catch (...) {
    GPlacing = false;
    throw;
  }
  GPlacing = false;
}

void TdxBarControlContainerControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  (void)PaintType;
  TdxBarControlContainerItem* I = Container();
  TdxBarManager* M = GetBarManager();
  // Outside design mode drawing paints nothing: it moves the real control into the item's
  // rectangle and lets it paint itself.
  if (I && I->GetControl() && !(M && M->IsDesigning())) {
    PlaceControl(R);
    return;
  }
  if (IsRectEmpty(&R)) return;
  // The placeholder: a hatched frame naming what goes there.
  FillBarBackground(this, ACanvas, R);
  ACanvas->Brush()->SetColor(clBtnShadow);
  ACanvas->FrameRect(R);
  TRect Inner = R;
  InflateRect(&Inner, -1, -1);
  ACanvas->Brush()->SetStyle(bsBDiagonal);
  ACanvas->Brush()->SetColor(clBtnShadow);
  // GDI fills the gaps of a hatched brush with the background colour, so that colour must be set
  // before FillRect.
  SetBkColor(ACanvas->GetHandle(), ColorToRGB(clBtnFace));
  ACanvas->FillRect(Inner);
  // The canvas outlives this call, so the hatch style must not stay on its brush.
  ACanvas->Brush()->SetStyle(bsSolid);
  UseBarFont(this, ACanvas);
  const AnsiString Name = I && I->GetControl() ? I->GetControl()->GetName() : I ? I->GetName() : AnsiString();
  TdxBarExtPaintWindow W(this);
  dxBarExtPainterOf(this)->DrawItemText(dxBarExtPaintOf(this, W), ACanvas->GetHandle(), true, false, false, false,
                                        true, DT_CENTER, Inner, dxBarStr(dxSBAR_PLACEFORCONTROL) + Name);
}

// ---------------------------------------------------------------------------
// Date combo

TdxBarDateCombo* TdxBarDateComboControl::DateCombo() const { return dynamic_cast<TdxBarDateCombo*>(GetItem()); }

void TdxBarDateComboControl::StartEditing() {
  TCustomdxBarComboControl::StartEditing();
  if (FEdit) FEdit->OnKeyPress = TKeyPressEvent(this, &TdxBarDateComboControl::EditKeyPress);
}

void TdxBarDateComboControl::EditKeyPress(TObject* Sender, char& Key) {
  TdxBarWinControl::EditKeyPress(Sender, Key);
  TdxBarDateCombo* D = DateCombo();
  // Plus and minus move the date by one day and are otherwise swallowed, even when the text is no
  // date, so neither can be typed into this edit. The new date goes through CheckRange before it
  // is shown.
  if (!D || !FEdit || (Key != '+' && Key != '-')) return;
  const double Date = D->ParseText(FEdit->GetText());
  if (Date != dxBarNullDate) {
    FEdit->SetText(D->DateToDisplayText(D->CheckRange(Date + (Key == '+' ? 1 : -1))));
    FEdit->SelectAll();
  }
  Key = 0;
}

// ---------------------------------------------------------------------------
// Colour combo

TdxBarColorCombo* TdxBarColorComboControl::ColorCombo() const { return dynamic_cast<TdxBarColorCombo*>(GetItem()); }

void TdxBarColorComboControl::CommitText(const AnsiString& AText) {
  if (TdxBarColorCombo* C = ColorCombo(); C && !C->GetReadOnly()) C->SetText(AText);
}

AnsiString TdxBarColorComboControl::ItemText() const { return ColorCombo() ? ColorCombo()->GetText() : AnsiString(); }

// The width follows the height in steps of 7 with 4 added: a height of 22 gives 18 / 7 * 7 + 4 =
// 18. The button is left out, with a result of 0, when it would take half the item or more.
Integer TdxBarColorComboControl::CustomButtonWidth(const TRect& R) const {
  TdxBarColorCombo* I = ColorCombo();
  if (!I || !I->GetShowCustomColorButton()) return 0;
  const Integer W = (R.Height() - 4) / 7 * 7 + 4;
  return W > 0 && W < R.Width() / 2 ? W : 0;
}

TRect TdxBarColorComboControl::ComboPartRect() const {
  TRect R = TCustomdxBarComboControl::ComboPartRect();
  R.Right -= CustomButtonWidth(R);
  return R;
}

TRect TdxBarColorComboControl::EditRect() const {
  TRect R = TCustomdxBarComboControl::EditRect();
  if (FParent) R.Right -= CustomButtonWidth(FParent->GetLinkRect(const_cast<TdxBarColorComboControl*>(this)));
  return R;
}

// While the button is pressed the item stays highlighted, even if the bar's selection has moved
// elsewhere during DoClick.
bool TdxBarColorComboControl::IsSelected() const { return FCustomPressed || TCustomdxBarComboControl::IsSelected(); }

// Runs the item's DoClick with CustomColorPending set and the current colour stored as the
// starting one. On a toolbar the list is closed and the button stays pressed meanwhile; a popup is
// closed as a whole first. HideAll and DoClick can both destroy this control, so members are
// touched again only after asking the guard.
void TdxBarColorComboControl::CustomColorClick() {
  TdxBarColorCombo* I = ColorCombo();
  if (!I || !GetEnabled()) return;
  I->CustomColorPending = true;
  I->CustomColorStart = I->GetColorOfIndex(I->GetItemIndex());
  if (TdxBarItemLink* L = ItemLink()) {
    // A link that has an owner link passes the recently-used mark to it.
    TdxBarItemLink* Owner = L->OwnerLink() ? L->OwnerLink() : L;
    Owner->MarkRecentlyUsed(true);
  }
  TCustomdxBarControl* Bar = FParent;
  TcxObjectLinkGuard Alive(this);
  const bool Toolbar = Bar && !Bar->IsPopup();
  if (Toolbar) {
    FCustomPressed = true;
    SetDroppedDown(false);
    Repaint();
  } else if (Bar) {
    Bar->HideAll();
  }
  // Exceptions end here so that the pressed look and the pending flag are always reset below.
  try {
    I->DoClick();
  } catch (...) {
  }
  if (Toolbar && Alive.Alive()) {
    FCustomPressed = false;
    Repaint();
  }
  I->CustomColorPending = false;
}

void TdxBarColorComboControl::BeforeClick(bool ByMouse) {
  // The rectangle is empty unless the last draw showed the button. A hit returns before the base
  // call, so the press does not also act as a click on the combo.
  if (ByMouse && FParent && !IsRectEmpty(&FCustomButtonRect)) {
    TPoint P;
    GetCursorPos(&P);
    if (PtInRect(&FCustomButtonRect, FParent->ScreenToClient(P))) {
      CustomColorClick();
      return;
    }
  }
  TCustomdxBarComboControl::BeforeClick(ByMouse);
}

bool TdxBarColorComboControl::WantsKey(WORD Key) const {
  // GetKeyState returns a negative value while the key is down. KeyDown and EditKey repeat this
  // test for Ctrl+Enter.
  return Key == VK_RETURN && GetKeyState(VK_CONTROL) < 0;
}

void TdxBarColorComboControl::KeyDown(WORD Key) {
  if (Key == VK_RETURN && GetKeyState(VK_CONTROL) < 0) CustomColorClick();
}

bool TdxBarColorComboControl::EditKey(WORD& Key) {
  if (Key == VK_RETURN && GetKeyState(VK_CONTROL) < 0) {
    // Editing is ended before the click, so DoClick does not run with the edit still open.
    StopEditing(false);
    CustomColorClick();
    return true;
  }
  return TCustomdxBarComboControl::EditKey(Key);
}

void TdxBarColorComboControl::Draw(TCanvas* ACanvas, const TRect& Rect, Integer PaintType) {
  // Cleared on every draw and passed to the painter only when there is a button. BeforeClick tests
  // the pointer against it, so a button that was not drawn takes no clicks.
  FCustomButtonRect = {};
  TRect R = Rect;
  const Integer W = IsRectEmpty(&Rect) ? 0 : CustomButtonWidth(Rect);
  R.Right -= W;
  TCustomdxBarComboControl::Draw(ACanvas, R, PaintType);
  if (W > 0 && FParent) {
    TdxBarItemPaint C;
    FillPaint(C);
    const TRect Button{R.Right, Rect.Top, Rect.Right, Rect.Bottom};
    FParent->GetPainter()->DrawColorComboCustomButton(C, ACanvas->GetHandle(), FCustomPressed,
                                                      IsSelected() || Editing(), FCustomButtonRect, Button);
  }
}

// ---------------------------------------------------------------------------
// Font-name combo

void TdxBarFontNameComboControl::CommitText(const AnsiString& AText) {
  // Text entered for a read-only item, or for an item that is not a custom combo, is silently
  // dropped.
  if (auto* C = dynamic_cast<TdxBarCustomCombo*>(GetItem()); C && !C->GetReadOnly()) C->SetText(AText);
}

AnsiString TdxBarFontNameComboControl::ItemText() const {
  auto* C = dynamic_cast<TdxBarCustomCombo*>(GetItem());
  return C ? C->GetText() : AnsiString();
}
