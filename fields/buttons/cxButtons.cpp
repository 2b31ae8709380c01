// cxButtons.cpp — painting, drop-down menus and hot tracking of the
// look-and-feel push button.
#include "fields/buttons/cxButtons.h"

#include "controls/base/cxGraphics.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/ActnList.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Window.h"

namespace {
constexpr Integer SplitArrowWidth = 15;  // the split button's menu part
// Two less than the arrow part, so the parts overlap: at a width of 100 the main part ends at 87
// and the arrow part starts at 85. The arrow part is painted last and covers the seam.
constexpr Integer SplitMainCut = 13;     // what the main part gives up for it
constexpr int BP_PUSHBUTTON = 1, PBS_NORMAL = 1;
}  // namespace

// ---- Colours ----

void TcxButtonColors::SetColor(TcxButtonState State, TColor Value) {
  // Either value withdraws the state's colour, and ColorOf then falls back to another state's.
  if (Value == clNone || Value == clDefault) {
    FColors[State] = clDefault;
    FAssigned &= ~(1u << State);
    Changed();
    return;
  }
  if (Value == FColors[State] && IsAssigned(State)) return;
  FColors[State] = Value;
  FAssigned |= 1u << State;
  Changed();
}

// Takes effect only while designing. A cleared bit resets that state's colour, and a set bit is
// dropped if the state has no colour to assign: with a colour only in state 0, a mask of 5 becomes
// 1.
void TcxButtonColors::SetAssignedColors(unsigned Value, bool Designing) {
  if (!Designing || Value == FAssigned) return;
  for (int S = 0; S < 5; ++S) {
    if (!((Value >> S) & 1)) FColors[size_t(S)] = clDefault;
    else if (FColors[size_t(S)] == clDefault) Value &= ~(1u << S);
  }
  FAssigned = Value;
  Changed();
}

// The fallback goes one step: Normal borrows from Default, the others from Normal. A hot button
// with neither Hot nor Normal assigned thus gets clDefault, even if Default has a colour.
TColor TcxButtonColors::ColorOf(TcxButtonState State) const {
  if (IsAssigned(State)) return FColors[State];
  return State == cxbsNormal ? FColors[cxbsDefault] : FColors[cxbsNormal];
}

// FButton is not copied: the colours keep reporting to their own button.
void TcxButtonColors::Assign(const TcxButtonColors& Source) {
  FColors = Source.FColors;
  FAssigned = Source.FAssigned;
  Changed();
}

void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* Colors = dynamic_cast<TcxButtonColors*>(Source)) return Assign(*Colors);
  TPersistent::Assign(Source);
}

void TcxButtonColors::Published(TPublished<TcxButtonColors>& P) {
  using C = TcxButtonColors;
  P.Property("Default", &C::Get<cxbsDefault>, &C::Set<cxbsDefault>).Stored(&C::Stored<cxbsDefault>);
  P.Property("Normal", &C::Get<cxbsNormal>, &C::Set<cxbsNormal>).Stored(&C::Stored<cxbsNormal>);
  P.Property("Hot", &C::Get<cxbsHot>, &C::Set<cxbsHot>).Stored(&C::Stored<cxbsHot>);
  P.Property("Pressed", &C::Get<cxbsPressed>, &C::Set<cxbsPressed>).Stored(&C::Stored<cxbsPressed>);
  P.Property("Disabled", &C::Get<cxbsDisabled>, &C::Set<cxbsDisabled>).Stored(&C::Stored<cxbsDisabled>);
}

void TcxButtonColors::Changed() {
  // Colours without a button can be changed too; there is just nothing to repaint.
  if (FButton) FButton->Invalidate();
}

// ---- The button ----

TcxCustomButton::TcxCustomButton(TComponent* AOwner)
    : TButton(AOwner), FGlyph(std::make_unique<TcxButtonGlyph>()), FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  SetDoubleBuffered(true);
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReflector});
  FGlyph->OnChange = TNotifyEvent(this, &TcxCustomButton::GlyphChanged);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxCustomButton::LookAndFeelChanged);
}

// The painter decides the window's style (owner-drawn or not) and whether
// the background is erased: a new look makes the window anew.
void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  // During destruction the window must not be made again, so the button is only invalidated.
  if (HandleAllocated() && !ComponentState().Contains(csDestroying))
    RecreateWnd();
  else
    Invalidate();
}

TcxCustomButton::~TcxCustomButton() = default;

void TcxCustomButton::BeforeDestruction() {
  // The watch was given this button as its target, so it has to end before the button goes.
  StopMouseLeaveWatch(this);
  TButton::BeforeDestruction();
}

TcxLookAndFeelPainterClass TcxCustomButton::GetPainter() const {
  TcxLookAndFeelPainterClass P = FLookAndFeel->GetActivePainter();
  // The Office 11 painter is never used for the button: it gives way to the themed painter if
  // themes cover buttons, else to the standard one. Painting and background erasing both compare
  // against the painter returned here.
  if (P == TcxOffice11LookAndFeelPainter::Instance())
    P = AreThemesAvailable(1u << totButton) ? TcxWinXPLookAndFeelPainter::Instance()
                                            : TcxStandardLookAndFeelPainter::Instance();
  return P;
}

bool TcxCustomButton::IsHotTrack() const { return !IsSystemPaint() && GetPainter()->HotTracksButtons() && GetEnabled(); }

// The client rectangle less the painter's frame for the state, and less the menu part of a split
// button. With a frame of 3, a split button of 100 x 25 leaves 3..84 across and 3..22 down.
TRect TcxCustomButton::GetContentRect(TcxButtonState State) const {
  TRect R = GetClientRect();
  const int F = GetPainter()->ButtonFrameWidth(State);
  R = {R.Left + F, R.Top + F, R.Right - F, R.Bottom - F};
  if (FKind == cxbkDropDownButton) R.Right -= SplitMainCut;
  return R;
}

TSize TcxCustomButton::GetOptimalSize() {
  TCanvas Screen;
  // Measures on the screen's device context, so the button needs no window of its own yet.
  HDC Dc = GetDC(nullptr);
  Screen.SetHandle(Dc);
  Screen.Font()->Assign(GetFont());
  // The accelerator mark takes no room in the caption. An empty caption is measured as one blank,
  // so the size never rests on empty text.
  AnsiString Text = StripHotkey(GetCaption());
  if (Text.empty()) Text.assign(1, ' ');  // assign(1, c): gcc 12 -O2 misreads operator=(" ") as overlapping
  // The width leaves three capital letters of padding, and the height is 14/8 of the text's: 13
  // gives 23 after rounding. The glyph is not counted.
  const TSize Result{Screen.TextWidth(Text) + 3 * Screen.TextWidth("R"), MulDiv(Screen.TextHeight("Wg"), 14, 8)};
  // The canvas lets go of the handle before it is released, or it would be left holding a dead
  // one.
  Screen.SetHandle(nullptr);
  ReleaseDC(nullptr, Dc);
  return Result;
}

void TcxCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetGlyph(Value);
  // Marks a glyph set from outside. ActionChange goes to FGlyph directly, so an action's image
  // does not set this.
  FModifiedGlyph = true;
  Invalidate();
}

void TcxCustomButton::SetNumGlyphs(Integer Value) {
  // Clamped before the comparison, so asking for 9 when there are 4 changes nothing.
  Value = std::clamp<Integer>(Value, 1, 4);
  if (Value == FGlyph->GetNumGlyphs()) return;
  FGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The new window starts without the old one's button state.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(Integer Value) {
  // -1 is the lowest value accepted and lets the layout work the margin out; anything below is
  // ignored.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The old menu stops reporting its end here and the new one starts to; Notification relies on
  // that to clear the pointer.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  // A component that is neither a popup menu nor a menu provider counts as nil, so passing one
  // also removes the menu set before.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuProvider*>(Value)) Value = nullptr;
  if (FPopupMenuComponent == Value) return;
  if (FPopupMenuComponent) FPopupMenuComponent->RemoveFreeNotification(this);
  FPopupMenuComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  // Both fields are checked, as the same menu may serve as drop-down and as context menu.
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenuComponent) FPopupMenuComponent = nullptr;
}

bool TcxCustomButton::DoPopupContextMenu(TComponent* Menu, TPoint ScreenPos) {
  return PopupMenuAtPos(this, Menu, ScreenPos.X, ScreenPos.Y);
}

void TcxCustomButton::WMContextMenu(TMessage& Message) {
  // A result already set means that the message has been dealt with.
  if (Message.Result != 0) return;
  // The coordinates are read as signed, since a monitor left of or above the main one has negative
  // ones.
  TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // The keyboard's menu key sends -1, -1 in place of a mouse position.
  const bool FromKey = P.X == -1 && P.Y == -1;
  // A right click outside the client area goes to the inherited handling, except while designing.
  if (!ComponentState().Contains(csDesigning) && !FromKey && !GetClientRect().Contains(ScreenToClient(P))) {
    TButton::Dispatch(Message);
    return;
  }
  bool Handled = false;
  DoContextPopup(FromKey ? TPoint{-1, -1} : ScreenToClient(P), Handled);
  // The handler had the first say; only if it declined does the button's own menu show, at the
  // mouse, or at the button's top left corner for the keyboard.
  if (!Handled) Handled = DoPopupContextMenu(FPopupMenuComponent, FromKey ? ClientToScreen(TPoint{0, 0}) : P);
  Message.Result = Handled ? 1 : 0;
}

// An action's image becomes the glyph while the button has none of its own:
// drawn on the image list's size over fuchsia, the glyph's transparent colour.
void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* Action = dynamic_cast<TCustomAction*>(Sender);
  // An image taken from an earlier action also counts as a glyph, so a later change of the action
  // does not replace it.
  if (!Action || !GetGlyph()->Empty()) return;
  TActionList* List = Action->GetActionList();
  TCustomImageList* Images = List ? List->Images : nullptr;
  const Integer Index = Action->GetImageIndex();
  if (!Images || Index < 0 || Index >= Images->Count()) return;
  TBitmap Image;
  Image.SetSize(Images->GetWidth(), Images->GetHeight());
  Image.Canvas()->Brush()->SetColor(clFuchsia);
  Image.Canvas()->FillRect({0, 0, Images->GetWidth(), Images->GetHeight()});
  Images->Draw(Image.Canvas(), 0, 0, Index, true);
  FGlyph->SetGlyph(&Image);
}

void TcxCustomButton::SetEnabled(bool Value) {
  TButton::SetEnabled(Value);
  // No leave message need follow on a disabled button, so the flag is cleared here; otherwise it
  // could come back enabled and still look hot.
  if (!Value) FMouseInControl = false;
}

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The owner-drawn type replaces the push button type, so Windows asks for each painting and the
  // request arrives in Dispatch as CN_DRAWITEM. The default button's look then has to come from
  // DrawItem too.
  if (!IsSystemPaint()) Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // Makes the image for the present state ahead of the first painting, which then finds it in its
  // slot.
  FGlyph->CreateButtonGlyph(GetEnabled() ? cxbsNormal : cxbsDisabled);
}

// A close-up still queued when the window goes is handled at once.
void TcxCustomButton::DestroyWnd() {
  MSG Msg;
  // The message would be lost with the window, and FMenuVisible and FLockDown would stay set,
  // leaving the next window looking pressed.
  if (HandleAllocated() && PeekMessageA(&Msg, Handle(), CM_CLOSEUPPOPUPMENU, CM_CLOSEUPPOPUPMENU, PM_REMOVE))
    CloseUpMenu();
  TButton::DestroyWnd();
}

// The handler may put another menu in Menu, or show something itself and report Handled; then no
// menu is popped up.
bool TcxCustomButton::DoDropDownMenuPopup(TPopupMenu*& Menu) {
  bool Handled = false;
  if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, Menu, Handled);
  return Handled;
}

// The menu opens from the queue, after the current mouse or key message is done. Until then
// FLockDown keeps DrawItem from taking the pressed state from Windows.
void TcxCustomButton::PostDropDown() {
  FLockDown = true;
  if (HandleAllocated()) PostMessageA(Handle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

void TcxCustomButton::DropDownMenuPopup() {
  if (FKind == cxbkStandard) return;
  TPopupMenu* Menu = FDropDownMenu;
  if (DoDropDownMenuPopup(Menu) || !Menu) {
    // No menu will open, so no close-up will follow to release the lock; it is released here.
    FLockDown = false;
    return;
  }
  // Set and painted at once, because Popup returns only after the menu has closed and the button
  // should look pressed meanwhile.
  FMenuVisible = true;
  Repaint();
  const TRect C = GetClientRect();
  TPoint P = PopupAlignment == paRight    ? TPoint{C.Right, C.Bottom}
             : PopupAlignment == paCenter ? TPoint{(C.Left + C.Right) / 2, C.Bottom}
                                          : TPoint{C.Left, C.Bottom};
  P = ClientToScreen(P);
  MONITORINFO Info;
  GetMonitorInfoA(MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST), &Info);
  const Integer MenuHeight = CalcPopupMenuHeight(Menu);
  // A menu that would pass the bottom of the work area goes above the button, two pixels clear of
  // it. With the button's bottom at 1010, its height 25 and a menu of 120, the menu runs from 863
  // to 983 and the button starts at 985.
  if (P.Y + MenuHeight > Info.rcWork.Bottom) P.Y -= MenuHeight + GetHeight() + 2;
  const TPopupAlignment Saved = Menu->Alignment;
  // At or past a side edge of the work area the menu is aligned to open inwards. The menu's own
  // alignment is only borrowed and put back after Popup.
  Menu->Alignment = P.X <= Info.rcWork.Left ? paLeft : P.X >= Info.rcWork.Right ? paRight : PopupAlignment;
  Menu->PopupComponent = this;
  Menu->Popup(P.X, P.Y);
  Menu->Alignment = Saved;
  // The close-up is posted, so FMenuVisible stays set until the queue reaches it, and MouseDown
  // takes a press before then as closing the menu. The chosen command may have destroyed the
  // window, hence the check.
  if (HandleAllocated()) PostMessageA(Handle(), CM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::CloseUpMenu() {
  TPoint Cursor;
  GetCursorPos(&Cursor);
  // The mouse may have moved anywhere while the menu was open, so the hot state is worked out anew
  // from the cursor.
  FMouseInControl = IsHotTrack() && HandleAllocated() && WindowFromPoint(Cursor) == Handle();
  FMenuVisible = false;
  FLockDown = false;
  Repaint();
}

// FIsMouseClick tells that MouseDown has already acted on this press. On a drop-down button such a
// click only clears the flag, while one from the keyboard opens the menu. On a split button a
// flagged click, made on the arrow, is swallowed and any other one is an ordinary click.
void TcxCustomButton::Click() {
  if (FKind == cxbkStandard) return TButton::Click();
  if (FKind == cxbkDropDown && !FMenuVisible) {
    if (!FIsMouseClick) PostDropDown();
    FIsMouseClick = false;
    return;
  }
  if (FIsMouseClick) {
    FIsMouseClick = false;
    return;
  }
  TButton::Click();
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FKind != cxbkStandard) {
    if (FMenuVisible) {
      // A press while the menu is up only closes it: the flag makes the Click that follows do
      // nothing, so the menu does not open again.
      FIsMouseClick = true;
      FMenuVisible = false;
      FIsDown = false;
      Invalidate();
    } else if (FKind == cxbkDropDown) {
      FIsMouseClick = true;
      PostDropDown();
    } else if (X >= ClientWidth() - SplitArrowWidth) {
      FIsMouseClick = true;
      PostDropDown();
    }
  }
  TButton::MouseDown(Button, Shift, X, Y);
}

void TcxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  // Alt or Shift with an up or down arrow opens a split button's menu. The key is cleared even if
  // the menu is already up, so it does nothing else.
  if (FKind == cxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
    if (!FMenuVisible) PostDropDown();
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

// ---- Hot tracking ----

void TcxCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TButton::MouseMove(Shift, X, Y);
  const TRect C = GetClientRect();
  // Catches an entry that MouseEnter turned down, for instance because the mouse was captured at
  // the time.
  if (!FMouseInControl && GetCapture() == nullptr && X >= C.Left && X < C.Right && Y >= C.Top && Y < C.Bottom)
    MouseEnter();
}

void TcxCustomButton::MouseEnter() {
  if (ComponentState().Contains(csDesigning) || FMouseInControl || !IsHotTrack() || GetCapture()) return;
  // The watch covers leaving without a further mouse message to the button. NotifyMouseLeft sends
  // CM_MOUSELEAVE, so both ways of leaving end in MouseLeave.
  StartMouseLeaveWatch(this, GetClientRect(), this);
  FMouseInControl = true;
  Repaint();
}

void TcxCustomButton::MouseLeave() {
  if (ComponentState().Contains(csDesigning)) return;
  StopMouseLeaveWatch(this);
  if (FMouseInControl && IsHotTrack()) {
    FMouseInControl = false;
    Invalidate();
  }
}

void TcxCustomButton::NotifyMouseLeft() { Perform(CM_MOUSELEAVE, 0, 0); }

// ---- Messages and painting ----

void TcxCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      if (auto* Item = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam)) DrawItem(*Item);
      Message.Result = 1;
      return;
    case CM_DROPDOWNPOPUPMENU: DropDownMenuPopup(); return;
    case CM_CLOSEUPPOPUPMENU: CloseUpMenu(); return;
    case CM_MOUSEENTER: TButton::Dispatch(Message); MouseEnter(); return;
    case CM_MOUSELEAVE: TButton::Dispatch(Message); MouseLeave(); return;
    case WM_ERASEBKGND:
      // The painted face covers the whole client area, so erasing first would only flicker. The
      // themed painter is the exception and gets its background.
      if (!IsSystemPaint() && GetPainter() != TcxWinXPLookAndFeelPainter::Instance()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      // Set before the inherited handling passes the press to Windows, whose repaint would
      // otherwise show the main part pressed for a click on the arrow.
      if (FKind == cxbkDropDownButton && Integer(Message.LParamLo()) >= ClientWidth() - SplitArrowWidth)
        FLockDown = true;
      break;
    case WM_LBUTTONUP: FLockDown = false; break;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case CN_KEYDOWN: case CN_SYSKEYDOWN:
      // The context menu's shortcuts come before the button's own keys.
      if (!ComponentState().Contains(csDesigning) && IsPopupMenuShortCutKey(FPopupMenuComponent, Message)) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButton::Dispatch(Message);
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT& Item) {
  TCanvas Canvas;
  Canvas.SetHandle(Item.hDC);
  TcxCanvas C(&Canvas);
  // While locked, the state reported by Windows is ignored and FIsDown keeps its value.
  if (!FLockDown) FIsDown = (Item.itemState & ODS_SELECTED) != 0;
  FIsDefaultLook = (Item.itemState & ODS_FOCUS) != 0 || (GetDefault() && ComponentState().Contains(csDesigning));
  TRect Main = GetClientRect(), Arrow;
  // A drop-down button looks pressed for as long as its menu is open, not while the mouse is down.
  if (FKind == cxbkDropDown) FIsDown = FMenuVisible;
  if (FKind == cxbkDropDownButton) {
    Arrow = {Main.Right - SplitArrowWidth, Main.Top, Main.Right, Main.Bottom};
    Main.Right -= SplitMainCut;
    if (FLockDown) FIsDown = false;
  }
  TcxButtonState State;
  // The order matters: disabled beats everything, pressed beats hot, and hot beats the default
  // look.
  if (!GetEnabled()) State = cxbsDisabled;
  else if (FIsDown || FMenuVisible) State = cxbsPressed;
  else if (FMouseInControl) State = cxbsHot;
  else if (FIsDefaultLook || IsActiveDefault()) State = cxbsDefault;
  else State = cxbsNormal;
  const TcxLookAndFeelPainterClass Painter = GetPainter();
  // A themed face with rounded corners shows the parent between them.
  if (Painter == TcxWinXPLookAndFeelPainter::Instance())
    if (HTHEME Theme = GetThemeHandle(totButton); Theme && IsThemeBackgroundPartiallyTransparent(Theme, BP_PUSHBUTTON, PBS_NORMAL)) {
      const TRect All = GetClientRect();
      DrawThemeParentBackground(Handle(), Item.hDC, &All);
    }
  Canvas.Font()->Assign(GetFont());
  TColor Color = FColors.ColorOf(State);
  // Set after Assign, which brings the font's own colour along. The handler comes next and may
  // still change both the face colour and the font.
  Canvas.Font()->SetColor(Painter->ButtonGlyphColor(State));
  if (OnGetDrawParams) OnGetDrawParams(this, State, Color, Canvas.Font());
  // Only the face is painted here, with an empty caption; the glyph and the real caption follow
  // below.
  Painter->DrawCaptionButton(&C, Main, "", State, true, Color, clDefault);
  const int Shift = State == cxbsPressed ? Painter->ButtonTextPressedShift() : 0;
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  // Any result but 1 means there is no clip region to keep; the nil then passed to SelectClipRgn
  // removes the clip set for the content.
  if (GetClipRgn(Item.hDC, Saved) != 1) {
    DeleteObject(Saved);
    Saved = nullptr;
  }
  const TRect Content = GetContentRect(State);
  IntersectClipRect(Item.hDC, Content.Left, Content.Top, Content.Right, Content.Bottom);
  // The content is clipped to the state's own frame but laid out in the default state's, so the
  // caption does not jump when frames differ in width; only the pressed shift moves it.
  FGlyph->Draw(&Canvas, GetContentRect(cxbsDefault), {Shift, Shift}, GetCaption(), FLayout, FMargin, FSpacing, State,
               0, false);
  SelectClipRgn(Item.hDC, Saved);
  if (Saved) DeleteObject(Saved);
  if (FKind == cxbkDropDownButton) {
    // The arrow part shares the main part's state and colour, and covers the overlap because it is
    // painted second.
    Painter->DrawCaptionButton(&C, Arrow, "", State, true, Color, clDefault);
    Painter->DrawScrollArrow(&C, Arrow, State, adDown);
  }
  if (Focused() && !FMenuVisible) C.DrawFocusFrame(Painter->ButtonFocusBounds(&C, Main));
  // The device context belongs to the caller, so the canvas gives it up before it is destroyed.
  Canvas.SetHandle(nullptr);
}

// A default only tells which value need not be stored and sets nothing itself, so it has to match
// what a new button starts with.
void TcxButton::Published(TPublished<TcxButton>& P) {
  P.Property("Colors", &TcxButton::GetColors, &TcxButton::SetColors).Stored(&TcxButton::IsColorsStored);
  P.Property("DropDownMenu", &TcxButton::DropDownMenu, &TcxButton::SetDropDownMenu);
  P.Property("Glyph", &TcxButton::GetGlyph, &TcxButton::SetGlyph);
  P.Property("Kind", &TcxButton::GetKind, &TcxButton::SetKind).Default(cxbkStandard);
  P.Property("Layout", &TcxButton::GetLayout, &TcxButton::SetLayout).Default(blGlyphLeft);
  P.Property("LookAndFeel", &TcxButton::LookAndFeel, &TcxButton::SetLookAndFeel);
  P.Property("Margin", &TcxButton::GetMargin, &TcxButton::SetMargin).Default(-1);
  P.Property("NumGlyphs", &TcxButton::GetNumGlyphs, &TcxButton::SetNumGlyphs).Default(1);
  P.Property("PopupMenu", &TcxButton::GetPopupMenu, &TcxButton::SetPopupMenu);
  P.Property("PopupAlignment", &TcxButton::GetPopupAlignment, &TcxButton::SetPopupAlignment).Default(paLeft);
  P.Property("Spacing", &TcxButton::GetSpacing, &TcxButton::SetSpacing).Default(4);
  P.Property("UseSystemPaint", &TcxButton::GetUseSystemPaint, &TcxButton::SetUseSystemPaint).Default(false);
  P.Property("OnDropDownMenuPopup", &TcxButton::OnDropDownMenuPopup, &TcxButton::OnDropDownMenuPopup);
  P.Property("OnGetDrawParams", &TcxButton::OnGetDrawParams, &TcxButton::OnGetDrawParams);
}
