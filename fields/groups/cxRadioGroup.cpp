/*
 * Paints and runs radio buttons, singly or as the children of a group that holds an edit value.
 * Once loaded, the group has no index apart from its buttons: the checked child is the index, and
 * matching the edit value against the items tells which child that is. Focus entering a child
 * calls back into the group, which sets the value and the check together and may post at once; a
 * value set from elsewhere moves the check through the display refresh instead. The look is drawn
 * by two paths, a child window painting itself and the view data with its view info painting a
 * whole group for a host. Both share the glyph size measured at start-up and one table of theme
 * states.
 */
#include "fields/groups/cxRadioGroup.h"

#include <algorithm>
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxControlPublishing.h"
#include "fields/values/cxVariants.h"
#include "platform/forms/Application.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/DcApi.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/UxTheme.h"

namespace {
// The radio button's part number in the system's button theme class; RadioButtonThemeState gives
// the state numbers that go with it.
constexpr int BP_RADIOBUTTON = 2;
// Stands until InitRadioButtonMetrics has measured the system's glyph, and stays if the measuring
// finds nothing. Themed drawing starts from it too, so a failed theme query still leaves a usable
// size.
TSize GRadioSize{13, 13};
TShiftState GLastShift;

TcxButtonState PainterState(TcxRadioButtonState S) {
  switch (S) {
    case rbsDisabled: return cxbsDisabled;
    case rbsHot: return cxbsHot;
    case rbsPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

// Brings the view info's states to those of the button control, so that a group painted for a host
// uses the same theme and painter tables as a live button.
TcxRadioButtonState FromViewState(TcxEditButtonViewState S) {
  switch (S) {
    case ebvsDisabled: return rbsDisabled;
    case ebvsPressed: return rbsPressed;
    case ebvsHot: return rbsHot;
    default: return rbsNormal;
  }
}
}  // namespace

TSize RadioButtonGlyphSize() { return GRadioSize; }

// Draws the radio mask and counts the columns, then the rows, that hold at least one black pixel.
// If black touches columns 1 to 12 and rows 2 to 13 of the cell, the glyph size becomes 12 x 12,
// whatever the empty margin around it.
void InitRadioButtonMetrics() {
  // The columns and rows the system's radio mask covers on a white cell.
  const TSize Cell = LoadCheckBoxCellSize();
  // Without a cell there is nothing to draw on, and the preset size stays.
  if (Cell.cx <= 0 || Cell.cy <= 0) return;
  TBitmap B;
  B.SetSize(Cell.cx, Cell.cy);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->FillRect({0, 0, int(Cell.cx), int(Cell.cy)});
  TRect R{0, 0, int(Cell.cx), int(Cell.cy)};
  DrawFrameControl(C->GetHandle(), &R, DFC_BUTTON, DFCS_BUTTONRADIOMASK | DFCS_CHECKED | DFCS_FLAT);
  // Just pure black counts as part of the mask. The high byte is masked off so that the three
  // colour channels alone are compared.
  auto Black = [&](int X, int Y) { return (ColorToRGB(C->GetPixel(X, Y)) & 0xFFFFFF) == 0; };
  int W = 0, H = 0;
  for (int X = 0; X < Cell.cx; ++X) {
    bool Any = false;
    for (int Y = 0; Y < Cell.cy && !Any; ++Y) Any = Black(X, Y);
    W += Any;
  }
  for (int Y = 0; Y < Cell.cy; ++Y) {
    bool Any = false;
    for (int X = 0; X < Cell.cx && !Any; ++X) Any = Black(X, Y);
    H += Any;
  }
  // Both counts must be above zero: a glyph without width or height would put the caption and the
  // hit area in the wrong place, so the earlier size is kept.
  if (W > 0 && H > 0) GRadioSize = {W, H};
}

// The table is indexed by the enum's own order, so reordering TcxRadioButtonState without it would
// draw wrong states. In the theme the checked states follow the unchecked ones at a distance of 4:
// pressed is 3 unchecked and 7 checked.
int RadioButtonThemeState(TcxRadioButtonState AState, bool AChecked) {
  static const int Unchecked[] = {4, 2, 1, 3};
  return Unchecked[AState] + (AChecked ? 4 : 0);
}

// ---------------------------------------------------------------------------
// TcxRadioButton

void TcxRadioButton::Published(TPublished<TcxRadioButton>& P) {
  using C = TcxRadioButton;
  P.Property("LookAndFeel", &C::GetLookAndFeel, &C::SetLookAndFeel);
  P.Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("ParentBackground", &C::GetParentBackground, &C::SetParentBackground).Default(true);
}

TcxRadioButton::TcxRadioButton(TComponent* AOwner) : TRadioButton(AOwner) {
  TControlStyle S = ControlStyle();
  S.Include(csDoubleClicks);
  SetControlStyle(S);
  // The order matters: FCanvas is built over the control canvas and keeps working through it, so
  // that one has to exist first.
  FControlCanvas = std::make_unique<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxRadioButton::LookAndFeelChanged);
  SetParentBackground(true);
  GetRadioButtonImages();
}

// The mouse watch and the menu's free notification both refer to this button from outside. They
// are withdrawn here so that neither calls into a destroyed control.
TcxRadioButton::~TcxRadioButton() {
  StopMouseLeaveWatch(this);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
}

// Asks for no erasing, since Paint covers the background itself. Before the window exists there is
// nothing to repaint, and the call must not create it.
void TcxRadioButton::Invalidate() {
  if (!HandleAllocated()) return;
  const TRect R{0, 0, GetWidth(), GetHeight()};
  InvalidateRect(Handle(), &R, FALSE);
}

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  // The menu is referred to, not owned; when it is freed first, the pointer is dropped so that a
  // later context click does not reach it.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  // A component that is neither a popup menu nor a menu provider counts as null, so assigning one
  // also takes away the menu set before.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuProvider*>(Value)) Value = nullptr;
  if (Value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxRadioButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TcxRadioButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TcxRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  // The window may appear right under a resting cursor, which brings no mouse move. This comes
  // after the base call because it does nothing without a handle.
  UpdateStateAtCursor();
}

// The button type is one number in the low style bits, not a set of flags. The old type is
// therefore cleared before the owner-draw type goes in; adding the bits on top would yield some
// other type.
void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // All painting comes through CN_DRAWITEM.
  Params.Style = (Params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

bool TcxRadioButton::IsNativeStyle() const {
  return IsNativeThemeAvailable(FLookAndFeel->GetNativeStyle(), totButton);
}

bool TcxRadioButton::IsNativeBackground() const {
  return IsNativeStyle() && GetParentBackground() && !IsInplace() && !GetTransparent();
}

bool TcxRadioButton::DoShowPopupMenu(TComponent* AMenu, int X, int Y) { return PopupMenuAtPos(this, AMenu, X, Y); }

// A transparent button must not be filled: Paint has already put the parent's background there,
// and a fill would hide it.
void TcxRadioButton::DrawBackground() {
  if (!IsTransparentBackground()) FCanvas->FillRect({0, 0, GetWidth(), GetHeight()}, GetColor());
}

// A positive margin shrinks the rectangle and a negative one widens it, so a top of -1 lifts the
// text by a pixel. A native, right-justified caption without word wrap takes {0, -1, 3, 0}: (13,
// 0, 100, 17) becomes (13, -1, 97, 17).
void TcxRadioButton::AdjustTextRect(TRect& R, bool ANative) const {
  // Margins (left, top, right, bottom) by [native][right-justified][word wrap].
  static const TRect Margins[2][2][2] = {
      {{{2, -1, 1, 0}, {5, -1, 0, 0}}, {{2, -1, 6, 0}, {5, -1, 2, 0}}},
      {{{0, -1, 1, 0}, {3, -1, 0, 0}}, {{0, -1, 3, 0}, {3, -1, 0, 0}}},
  };
  // In place, alignment and word wrap play no part; the margins depend on the native look alone.
  const TRect M = IsInplace() ? (ANative ? TRect{3, 0, 0, 0} : TRect{5, 0, 1, 0})
                              : Margins[ANative][GetAlignment() == taRightJustify][FWordWrap];
  R = {R.Left + M.Left, R.Top + M.Top, R.Right - M.Right, R.Bottom - M.Bottom};
}

// Right-justified means the caption is on the right, so the glyph goes to the left edge, one pixel
// in unless native or in place. Vertically it is centred: a 13 pixel glyph in a height of 17 spans
// 2 to 15. In a control lower than the glyph the top turns negative and the glyph is cut on both
// sides.
TRect TcxRadioButton::CalculateButtonRect(TSize ASize, bool ANative) const {
  TRect R;
  R.Top = (GetHeight() - int(ASize.cy)) / 2;
  R.Bottom = R.Top + int(ASize.cy);
  if (GetAlignment() == taRightJustify) {
    R.Left = ANative || IsInplace() ? 0 : 1;
    R.Right = R.Left + int(ASize.cx);
  } else {
    R.Right = GetWidth();
    R.Left = R.Right - int(ASize.cx);
  }
  return R;
}

// Works in layers: the parent's background where it shows through, then the button's own fill,
// glyph and caption. It also stores FButtonRect, which DrawCaption needs right away and which
// later state and check changes use to repaint the glyph alone.
void TcxRadioButton::Paint() {
  if (ComponentState().Contains(csDestroying)) return;
  const TRect Client{0, 0, GetWidth(), GetHeight()};
  HDC DC = FCanvas->GetDC();
  // Transparency is asked first, so a transparent button takes its parent's painting even where a
  // themed background would be possible.
  if (IsTransparent())
    DrawControlParentBackground(this, FCanvas.get(), Client);
  else if (IsNativeBackground())
    DrawThemeParentBackground(Handle(), DC, &Client);
  const bool Native = IsNativeStyle();
  if (Native) {
    // The native branch fills first and draws the theme's glyph over it, because a theme part may
    // be partly transparent and needs the background beneath.
    DrawBackground();
    const int St = RadioButtonThemeState(FState, GetChecked());
    HTHEME T = GetThemeHandle(totButton);
    TSize Size = GRadioSize;
    if (T) GetThemePartSize(T, DC, BP_RADIOBUTTON, St, nullptr, TS_TRUE, &Size);
    FButtonRect = CalculateButtonRect(Size, true);
    if (T) DrawThemeBackground(T, DC, BP_RADIOBUTTON, St, &FButtonRect, nullptr);
    DrawCaption(true);
  } else {
    FButtonRect = CalculateButtonRect(GRadioSize, false);
    TcxLookAndFeelPainterClass P = FLookAndFeel->GetPainterForThemeClass(totButton);
    // The painter may change pens, brushes or clipping in the device context; saving and restoring
    // around it keeps that from the fill and the caption that follow.
    const int Saved = SaveDC(DC);
    P->DrawRadioButton(FCanvas.get(), FButtonRect.Left, FButtonRect.Top, PainterState(FState), GetChecked(), Focused(),
                       IsTransparentBackground() ? clDefault : GetColor(), ComponentState().Contains(csDesigning));
    RestoreDC(DC, Saved);
    // Here the glyph is drawn before the fill, so its rectangle is clipped out or the fill would
    // wipe it. The clipping is not undone in this method; RestoreDC in the CN_DRAWITEM handler
    // lifts it.
    FCanvas->ExcludeClipRect(FButtonRect);
    DrawBackground();
    DrawCaption(false);
  }
}

// Takes the space FButtonRect leaves free, so Paint has to set that rectangle first.
void TcxRadioButton::DrawCaption(bool ANative) {
  TCanvas* C = FControlCanvas.get();
  C->Font()->Assign(GetFont());
  // A lone disabled button is greyed here. A group's child keeps the font colour it has, which
  // UpdateButtonsStyle sets from the group's disabled style.
  if (!GetEnabled() && !IsGroupButton()) C->Font()->SetColor(clBtnShadow);
  TRect R{0, 0, GetWidth(), GetHeight()};
  if (GetAlignment() == taRightJustify)
    R.Left = FButtonRect.Right;
  else
    R.Right = FButtonRect.Left;
  // A clear brush keeps the text from painting a box over the background; the solid style is put
  // back afterwards because the canvas is used again.
  C->Brush()->SetStyle(bsClear);
  AdjustTextRect(R, ANative);
  const int Flags = FWordWrap ? cxAlignLeft | cxAlignVCenter | cxWordBreak | cxDontClip | cxShowPrefix
                              : cxAlignLeft | cxAlignVCenter | cxSingleLine | cxShowPrefix;
  const AnsiString Text = GetCaption();
  FCanvas->DrawTextWithFlags(Text, R, Flags, IsGroupButton() || ANative || GetEnabled());
  C->Brush()->SetStyle(bsSolid);
  // The focus frame hugs the measured text, not the whole caption area, and an empty caption gets
  // none. Text measured at (16, 2, 60, 15) gives a frame of (15, 1, 61, 17), which is then cut to
  // the control.
  if (Focused() && !Text.empty()) {
    TRect F = R;
    FCanvas->MeasureTextRect(Text, F, Flags);
    F = {F.Left - 1, F.Top - 1, F.Right + 1, F.Bottom + 2};
    // In place the frame keeps a pixel away from the top and bottom edges.
    TRect Clip = IsInplace() ? TRect{F.Left, 1, GetWidth(), GetHeight() - 1} : TRect{0, 0, GetWidth(), GetHeight()};
    // With the glyph on the right, a long caption's frame has to end where the glyph begins.
    if (!IsInplace() && GetAlignment() == taLeftJustify) Clip.Right = std::min(Clip.Right, FButtonRect.Left);
    F = {std::max(F.Left, Clip.Left), std::max(F.Top, Clip.Top), std::min(F.Right, Clip.Right),
         std::min(F.Bottom, Clip.Bottom)};
    C->Brush()->SetColor(GetColor());
    C->DrawFocusRect(F);
  }
}

// The tests run from strongest to weakest: disabled, designing, mouse captured, then plain
// hovering. While captured, a pointer inside gives pressed and one dragged outside gives hot, not
// normal. Without capture, hot needs the pointer inside and no button or modifier key held.
void TcxRadioButton::UpdateButtonState(int, TShiftState AShift, TPoint P) {
  TcxRadioButtonState S;
  const TRect Client{0, 0, GetWidth(), GetHeight()};
  if (!GetEnabled())
    S = rbsDisabled;
  else if (ComponentState().Contains(csDesigning))
    S = rbsNormal;
  else if (HandleAllocated() && GetCapture() == Handle())
    S = Client.Contains(P) ? rbsPressed : rbsHot;
  else
    S = !Client.Contains(P) || !AShift.Empty() ? rbsNormal : rbsHot;
  if (S == FState) return;
  FState = S;
  if (HandleAllocated()) {
    // The state shows in the glyph alone, so the glyph and one pixel around it are repainted and
    // the caption does not flicker.
    const TRect R{FButtonRect.Left - 1, FButtonRect.Top - 1, FButtonRect.Right + 1, FButtonRect.Bottom + 1};
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// For the moments when no mouse message brings a position, such as a new window or a change of
// Enabled: the real cursor and the current keys are read instead.
void TcxRadioButton::UpdateStateAtCursor() {
  if (!HandleAllocated()) return;
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  UpdateButtonState(0, GetCurrentShiftState(), P);
}

// Focus alone checks the button. The check is made with clicks disabled so that it raises none of
// its own, and a single click follows here, left out while loading. An exception lowers the flag
// again, or later clicks would stay silent.
void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  if (GetChecked()) return;
  FClicksDisabled = true;
  try {
    SetChecked(true);
  } catch (...) {
    FClicksDisabled = false;
    throw;
  }
  FClicksDisabled = false;
  if (!ComponentState().Contains(csLoading)) Click();
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  GLastShift = Shift;
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateButtonState(0, Shift, {X, Y});
  // A fast pointer can leave without a further move over the button, so the watch is set up on
  // entering and on moving; MouseLeave ends it.
  StartMouseLeaveWatch(this, {0, 0, GetWidth(), GetHeight()}, this);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  GLastShift = Shift;
  TRadioButton::MouseUp(Button, Shift, X, Y);
  UpdateButtonState(int(Button) + 1, Shift, {X, Y});
}

void TcxRadioButton::MouseEnter(TControl*) {
  UpdateStateAtCursor();
  StartMouseLeaveWatch(this, {0, 0, GetWidth(), GetHeight()}, this);
}

void TcxRadioButton::MouseLeave(TControl*) {
  GLastShift = TShiftState();
  // The point (-1, -1) lies outside any client area. The state falls to normal, except that a
  // disabled button stays disabled and one still holding the capture becomes hot.
  UpdateButtonState(0, TShiftState(), {-1, -1});
  StopMouseLeaveWatch(this);
}

void TcxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // A position of (-1, -1) means the menu was asked for from the keyboard; it then opens at the
  // control's upper left corner.
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = {0, 0};
  const TPoint S = ClientToScreen(MousePos);
  Handled = DoShowPopupMenu(FPopupMenu, S.X, S.Y);
}

void TcxRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: {
      const auto* Di = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // The item's device context stands in for the canvas's own for the call.
      FControlCanvas->Lock();
      // The canvas's present handle is read only if there is one, since asking for it otherwise
      // would create one just to be put back.
      HDC Own = FControlCanvas->HandleAllocated() ? FControlCanvas->GetHandle() : nullptr;
      FControlCanvas->SetHandle(Di->hDC);
      // Whatever Paint selects or clips in the item's device context has to be gone before the
      // context returns to the system. The restore therefore comes before the canvas gets its own
      // handle back, on the failing path as well.
      const int Saved = SaveDC(Di->hDC);
      try {
        Paint();
      } catch (...) {
        RestoreDC(Di->hDC, Saved);
        FControlCanvas->SetHandle(Own);
        FControlCanvas->Unlock();
        throw;
      }
      RestoreDC(Di->hDC, Saved);
      FControlCanvas->SetHandle(Own);
      FControlCanvas->Unlock();
      Message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      if (auto* Mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        Mi->itemWidth = UINT(GetWidth());
        Mi->itemHeight = UINT(GetHeight());
      }
      Message.Result = 1;
      return;
    }
    // Claims the erasing as done: Paint covers the whole client area, and a separate erase before
    // it would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // The base takes the new check first; then just the glyph is repainted, being the one part
    // that shows it.
    case BM_SETCHECK:
      TRadioButton::Dispatch(Message);
      if (HandleAllocated()) {
        const TRect R{FButtonRect.Left - 1, FButtonRect.Top - 1, FButtonRect.Right + 1, FButtonRect.Bottom + 1};
        InvalidateRect(Handle(), &R, FALSE);
      }
      return;
    case WM_WINDOWPOSCHANGED:
      TRadioButton::Dispatch(Message);
      // A transparent button carries a picture of what lies behind it, which is out of date once
      // the button has moved.
      if (IsTransparentBackground() && !ComponentState().Contains(csDestroying)) Invalidate();
      return;
    case CM_MOUSEENTER:
      TRadioButton::Dispatch(Message);
      MouseEnter(reinterpret_cast<TControl*>(Message.LParam));
      return;
    case CM_MOUSELEAVE:
      TRadioButton::Dispatch(Message);
      MouseLeave(reinterpret_cast<TControl*>(Message.LParam));
      return;
    case CM_ENABLEDCHANGED:
      TRadioButton::Dispatch(Message);
      UpdateStateAtCursor();
      // UpdateStateAtCursor repaints at most the glyph, but the caption's colour depends on
      // Enabled too, so the whole button follows.
      Invalidate();
      return;
    case CM_SYSCOLORCHANGE:
      TRadioButton::Dispatch(Message);
      Invalidate();
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      // A shortcut of the popup menu is used up here and does not go on as an ordinary key.
      if (IsPopupMenuShortCutKey(FPopupMenu, Message)) {
        Message.Result = 1;
        return;
      }
      TRadioButton::Dispatch(Message);
      return;
    default: TRadioButton::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------
// Items and properties

void TcxRadioGroupItem::Published(TPublished<TcxRadioGroupItem>& P) {
  // Caption and Tag come from the button group's item.
  using C = TcxRadioGroupItem;
  P.Property("Value", &C::GetValue, &C::SetValue).Stored(&C::IsValueStored);
}

// The value is taken from another radio item alone; from any other source the present value stays
// and the base class deals with the rest.
void TcxRadioGroupItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(S->FValue);
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& Value) {
  if (VariantsEqualExact(FValue, Value)) return;
  FValue = Value;
  ReportChange(bgcChanged);
}

// The item joins the collection before it has a caption and a value, so those who follow the
// collection can meet it while it is still blank.
TcxRadioGroupItem* TcxRadioGroupItems::AddItem(const AnsiString& ACaption, const Variant& AValue) {
  auto* I = static_cast<TcxRadioGroupItem*>(Add());
  I->SetCaption(ACaption);
  I->SetValue(AValue);
  return I;
}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner) {
  // While the base constructor runs, a virtual call to CreateItems() resolves to the base's
  // version. The collection is therefore made anew here, where the override below is reached and
  // gives radio items.
  ReplaceItems();
}

std::unique_ptr<TcxButtonGroupItems> TcxCustomRadioGroupProperties::CreateItems() {
  return std::make_unique<TcxRadioGroupItems>(this);
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!S) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  // The bracket joins the separate changes of items, default caption, default value and word wrap.
  // The failing path closes it too, or the properties would stay locked against updates.
  BeginUpdate();
  try {
    TcxCustomButtonGroupProperties::Assign(Source);
    SetDefaultCaption(S->FDefaultCaption);
    SetDefaultValue(S->FDefaultValue);
    SetWordWrap(S->GetWordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const AnsiString& Value) {
  if (FDefaultCaption == Value) return;
  FDefaultCaption = Value;
  Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (VariantsEqualExact(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

// The first match wins, and -1 means none. An item whose value is Null stands for its caption:
// with "One" (Null) and "Two" (2), the value "One" gives 0 and the number 2 gives 1, while the
// text "Two" gives -1 because the second item answers to its value.
int TcxCustomRadioGroupProperties::GetItemIndexByValue(const Variant& AValue) const {
  TcxRadioGroupItems* Items = GetRadioItems();
  for (int I = 0; I < Items->Count(); ++I) {
    const TcxRadioGroupItem* It = Items->Item(I);
    if (VarIsNull(It->GetValue())) {
      // Null and unassigned values are kept out before the conversion to text, so they cannot
      // match an item that has an empty caption.
      if (!VarIsNull(AValue) && !VarIsEmpty(AValue) && It->GetCaption() == VarToStr(AValue)) return I;
    } else if (VarIsEmpty(AValue)) {
      // An unassigned value is passed over here and refused by the test above, so it finds no item
      // at all.
      continue;
    } else {
      // Values of kinds that do not convert to each other (a caption
      // against a number) simply differ.
      try {
        if (VariantsEqual(It->GetValue(), AValue)) return I;
      } catch (const EVariantError&) {
      }
    }
  }
  return -1;
}

// A value that no item answers to is shown as the default caption, not as its own text.
AnsiString TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AValue) const {
  const int I = GetItemIndexByValue(AValue);
  return I >= 0 ? GetRadioItems()->Item(I)->GetCaption() : FDefaultCaption;
}

// Unlike the base class, does not balance the columns: 5 items in 4 columns stay at 4. With no
// items the result is 1, so that a layout has no zero to divide by.
int TcxCustomRadioGroupProperties::GetColumnCount() const {
  const int C = std::min(GetColumns(), GetItems()->Count());
  return C == 0 ? 1 : C;
}

// What is displayed is a position, not a text: the index of the matching item, or -1.
void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = Variant(GetItemIndexByValue(AEditValue));
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomRadioGroupProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                     bool AIsInplace, bool) {
  return std::make_unique<TcxCustomRadioGroupViewData>(this, AStyle, AIsInplace);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomRadioGroupProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomRadioGroupViewInfo>();
}

void TcxRadioGroupProperties::Published(TPublished<TcxRadioGroupProperties>& P) {
  using C = TcxRadioGroupProperties;
  KeepBaseEditSettings(P, {"AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "OnChange", "OnEditValueChanged"});
  P.Property("Columns", &C::GetColumns, &C::SetColumns).Default(1);
  P.Property("DefaultCaption", &C::GetDefaultCaption, &C::SetDefaultCaption).Stored(&C::IsDefaultCaptionStored);
  P.Property("DefaultValue", &C::GetDefaultValue, &C::SetDefaultValue).Stored(&C::IsDefaultValueStored);
  P.Property("Items", &C::GetRadioItems, &C::SetRadioItems).Stored(&C::IsItemsStored);
  P.Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Stored(&C::IsReadOnlyAssigned);
  P.Property("WordWrap", &C::GetWordWrap, &C::SetWordWrap).Default(false);
}

// ---------------------------------------------------------------------------
// View data and view info (a host's painting of the whole group)

void TcxCustomRadioGroupViewData::GetButtonMetrics(bool, TcxCanvas* ACanvas, TcxButtonMetrics& M) const {
  const int I = IsInplace ? 1 : 0;
  M.ColumnIndent = 6 - 5 * I;
  M.RightAdjust = 4 * I - 6;
  M.ColumnSpacing = 0;
  M.ExtraWidth = 6 - 5 * I;
  M.WidthAdjust = I - 6;
  // Without a canvas the theme cannot be measured, so the glyph size and text offsets stay as the
  // caller passed them.
  if (!ACanvas) return;
  const bool Native = IsButtonNativeStyle();
  TSize G = GRadioSize;
  if (Native)
    if (HTHEME T = GetThemeHandle(totButton)) GetThemePartSize(T, ACanvas->GetDC(), BP_RADIOBUTTON, 1, nullptr, TS_TRUE, &G);
  M.GlyphWidth = int(G.cx);
  M.GlyphHeight = int(G.cy);
  M.TextOffsetAutoWidth = Native ? 5 : 7;
  M.TextOffset = Native ? 1 : 3;
}

void TcxCustomRadioGroupViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                  TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                  bool AIsMouseEvent) {
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  V->ButtonGlyphAlignment = 1;
  // A live group takes the index from its checked button. One painted by data binding keeps the
  // index DisplayValueToViewInfo worked out from the value, as its buttons may show another
  // record. Either way it must be in place before the base call, because PrepareButtonNativeInfo
  // picks the checked state by it.
  if (Edit)
    if (auto* G = dynamic_cast<TcxCustomRadioGroup*>(Edit); G && !G->IsPaintedByDataBinding())
      V->ItemIndex = G->GetItemIndex();
  TcxButtonGroupViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  V->SetBackgroundColor(Style->GetColor());
}

void TcxCustomRadioGroupViewData::DisplayValueToViewInfo(TcxCanvas*, const Variant& AValue,
                                                         TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  V->ItemIndex = static_cast<TcxCustomRadioGroupProperties*>(Properties)->GetItemIndexByValue(AValue);
  if (MeasuringFixedWidth) V->PaintOptions |= 4;
}

// Needs the button's State and the view info's ItemIndex to be set already, as both go into the
// theme state. Whether the glyph is partly transparent is noted here for IsButtonGlyphTransparent.
void TcxCustomRadioGroupViewData::PrepareButtonNativeInfo(TcxCustomEditViewInfo* AViewInfo, int AIndex) {
  auto* V = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  TcxEditButtonViewInfo& B = V->Button(AIndex);
  if (!B.NativeStyle) return;
  B.NativePart = BP_RADIOBUTTON;
  B.NativeState = RadioButtonThemeState(FromViewState(B.State), AIndex == V->ItemIndex);
  HTHEME T = GetThemeHandle(totButton);
  B.PartiallyTransparent = T && IsThemeBackgroundPartiallyTransparent(T, BP_RADIOBUTTON, B.NativeState);
}

// The first button speaks for the whole group, so all glyphs get one size. With no buttons, or no
// theme, the measured system size is used.
TSize TcxCustomRadioGroupViewInfo::GetGlyphSize(TcxCanvas* ACanvas) {
  TSize G = GRadioSize;
  if (ButtonCount() > 0 && Button(0).NativeStyle)
    if (HTHEME T = GetThemeHandle(totButton))
      GetThemePartSize(T, ACanvas->GetDC(), BP_RADIOBUTTON, Button(0).NativeState, nullptr, TS_TRUE, &G);
  return G;
}

void TcxCustomRadioGroupViewInfo::DrawButtonGlyph(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) {
  TcxEditButtonViewInfo& B = Button(AIndex);
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  // Keeps a glyph larger than its cell from spilling over the neighbouring buttons; RestoreDC at
  // the end lifts the clipping.
  ACanvas->IntersectClipRect(B.Bounds);
  if (B.NativeStyle) {
    if (HTHEME T = GetThemeHandle(totButton)) DrawThemeBackground(T, DC, BP_RADIOBUTTON, B.NativeState, &AGlyphRect, nullptr);
  } else {
    TcxLookAndFeelKind Kind = lfStandard;
    // Styles without a look of their own here fall back to the standard one.
    switch (B.Style) {
      case TcxEditButtonStyle::btsFlat: Kind = lfFlat; break;
      case TcxEditButtonStyle::btsUltraFlat: Kind = lfUltraFlat; break;
      case TcxEditButtonStyle::btsOffice11: Kind = lfOffice11; break;
      default: break;
    }
    GetRadioButtonImages()->DrawRadioImage(ACanvas, AGlyphRect.Left, AGlyphRect.Top,
                                           IsBackgroundTransparent() ? clDefault : BackgroundColor, Kind,
                                           PainterState(FromViewState(B.State)), AIndex == ItemIndex, false, false);
  }
  RestoreDC(DC, Saved);
}

void TcxCustomRadioGroupViewInfo::DrawButtonCaption(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) {
  auto& B = GroupButton(AIndex);
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->Canvas()->Font()->SetColor(TextColor);
  TRect R = B.Bounds;
  if (ButtonGlyphAlignment == 1)
    R.Left = AGlyphRect.Right;
  else
    R.Right = AGlyphRect.Left;
  // Differs from the in-place margins of AdjustTextRect in the native case, where the rectangle
  // grows by a pixel at top and bottom. Bounds of (0, 0, 100, 17) with the glyph ending at 13 give
  // (16, -1, 100, 18).
  const TRect D = B.NativeStyle ? TRect{3, -1, 0, -1} : TRect{5, 0, 1, 0};
  R = {R.Left + D.Left, R.Top + D.Top, R.Right - D.Right, R.Bottom - D.Bottom};
  if (Edit && Edit->IsPaintedByDataBinding()) OffsetRect(&R, 0, -1);
  ACanvas->Canvas()->Brush()->SetStyle(bsClear);
  ACanvas->DrawTextWithFlags(B.Caption, R, DrawTextFlags, true);
  ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
}

bool TcxCustomRadioGroupViewInfo::IsButtonGlyphTransparent(int AIndex) {
  const TcxEditButtonViewInfo& B = Button(AIndex);
  return IsBackgroundTransparent() || (B.NativeStyle && B.PartiallyTransparent);
}

// ---------------------------------------------------------------------------
// The group's child buttons

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TComponent* AOwner)
    : TcxRadioButton(AOwner), FGroup(static_cast<TcxCustomRadioGroup*>(AOwner)) {
  // The button enters itself in the group's list, so creating one is enough to add it. The owner
  // has to be a radio group: the cast above is not checked.
  FGroup->FButtons.push_back(this);
  GetLookAndFeel()->SetMaster(FGroup->GetStyle()->GetLookAndFeel());
}

// Takes the button off the list, so deleting a single child leaves no dangling pointer behind. The
// group and its list must therefore outlive the button.
TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  auto& L = FGroup->FButtons;
  L.erase(std::remove(L.begin(), L.end(), static_cast<TWinControl*>(this)), L.end());
}

TcxContainer* TcxCustomRadioGroupButton::GetControlContainer() { return FGroup; }

bool TcxCustomRadioGroupButton::CanFocus() const { return FGroup->CanFocus() && TcxRadioButton::CanFocus(); }

// Place, background, theme and transparency are answered by the group, not by the button's own
// settings, so that all children look alike and follow the group at once.
bool TcxCustomRadioGroupButton::IsInplace() const { return FGroup->IsInplace(); }

bool TcxCustomRadioGroupButton::IsNativeBackground() const { return FGroup->IsNativeBackground(); }

bool TcxCustomRadioGroupButton::IsNativeStyle() const {
  return IsNativeThemeAvailable(FGroup->GetStyle()->GetLookAndFeel()->GetNativeStyle(), totButton);
}

bool TcxCustomRadioGroupButton::IsTransparent() const { return FGroup->IsTransparent(); }

void TcxCustomRadioGroupButton::Click() {
  TcxRadioButton::Click();
  if (!FGroup->ComponentState().Contains(csLoading)) FGroup->Click();
}

void TcxCustomRadioGroupButton::DoEnter() {
  // Skips TcxRadioButton's version on purpose of order: that one would check the button at once,
  // whereas the group must first find out whether its value may change. ButtonEntered does the
  // checking.
  TRadioButton::DoEnter();
  FGroup->ButtonEntered(this);
}

void TcxCustomRadioGroupButton::DoExit() {
  TcxRadioButton::DoExit();
  FGroup->RefreshStateAtCursor(false);
}

void TcxCustomRadioGroupButton::KeyPress(char& Key) {
  TcxRadioButton::KeyPress(Key);
  // Runs after the key handlers, so a key they have turned into Space or Backspace is stopped as
  // well.
  if ((Key == ' ' || Key == '\b') && !FGroup->CanModify()) Key = 0;
}

// Messages still arrive while the group or the button is being torn down; callers ask here before
// they touch the group.
bool TcxCustomRadioGroupButton::GroupAlive() const {
  return FGroup && !FGroup->IsBeingDestroyed() && !ComponentState().Contains(csDestroying);
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  if (GroupAlive()) {
    // The group's popup menu shortcuts work from any of its buttons.
    if (FGroup->HandleInnerShortCut(Message)) return;
    // A press on a button of a group that drags automatically drags the
    // group, not the button, and does not reach the button.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) &&
        FGroup->GetDragMode() == dmAutomatic && !FGroup->ComponentState().Contains(csDesigning)) {
      // False with -1 waits until the mouse has moved by the default distance, so a press without
      // movement starts no drag.
      FGroup->BeginDrag(false, -1);
      return;
    }
  }
  TcxRadioButton::WndProc(Message);
}

void TcxCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  // Keys already reach the group through the key events it gives every
  // button; asking it again here would run each key and OnKeyPress twice.
  const bool Keys = Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST;
  if (!Keys && GroupAlive() && FGroup->HandleInnerControlMessage(Message)) return;
  TcxRadioButton::DefaultHandler(Message);
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // A read-only group keeps its value: Space and Backspace go nowhere.
      if ((Message.WParam == ' ' || Message.WParam == '\b') && !FGroup->CanModify()) return;
      break;
    case CM_WANTSPECIALKEY:
      // The group moves the focus between its buttons itself (and never
      // wraps), so arrows are not the dialog's to take.
      if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT || Message.WParam == VK_UP ||
          Message.WParam == VK_DOWN) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      TcxRadioButton::Dispatch(Message);
      // In place, the button claims the arrows and Tab for itself; a dialog would otherwise use
      // them to move the focus before the editor sees them.
      if (IsInplace()) Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      TcxRadioButton::Dispatch(Message);
      // For both messages this is the window at the other end of the move: the one losing the
      // focus or the one getting it. A move between the group's own window and its button leaves
      // the focus within the group and is not reported. The handle test keeps Handle() from
      // creating a window.
      const HWND Other = HWND(Message.WParam);
      if (!ComponentState().Contains(csDestroying) && !(FGroup->HandleAllocated() && Other == FGroup->Handle()))
        FGroup->FocusModified();
      return;
    }
    case CN_COMMAND: {
      // Handling a click can move the focus or the check and so bring another command to the same
      // button; the inner one is dropped.
      if (FInCommand) return;
      const int Code = HIWORD(Message.WParam);
      if (Code != BN_CLICKED && Code != BN_DOUBLECLICKED) break;
      FInCommand = true;
      try {
        // A button already checked changes nothing and may pass. Any other needs a group that can
        // be modified and that agrees to go into editing.
        if (GetChecked() || (FGroup->CanModify() && FGroup->Editing())) TcxRadioButton::Dispatch(Message);
      } catch (...) {
        FInCommand = false;
        Application->HandleException(this);
        return;
      }
      FInCommand = false;
      return;
    }
    default: break;
  }
  TcxRadioButton::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// The radio group

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace) : TcxCustomButtonGroup(AOwner, AIsInplace) {
  // The base constructor cannot reach this class's CreateViewInfo(), so the view info is made
  // again now that the override is in force.
  RecreateViewInfo();
  InitializeEdit();
  // The style starts out empty, so a flag that a base class set is lost unless it is named here;
  // the parent background flag alone is carried over. SetParentBackground comes after it, since
  // the whole set has just been replaced.
  TControlStyle S;
  if (ControlStyle().Contains(csParentBackground)) S.Include(csParentBackground);
  for (auto E : {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable}) S.Include(E);
  SetControlStyle(S);
  SetParentBackground(true);
  SetBounds(GetLeft(), GetTop(), 185, 105);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomRadioGroup::CreateViewInfo() const {
  return std::make_unique<TcxCustomRadioGroupViewInfo>();
}

HDC TcxCustomRadioGroup::GetButtonDC(int AIndex) const { return RadioButton(AIndex)->CanvasDC(); }

// The result need not be stored in the list by the caller: the button's constructor has done that,
// and the group, as owner, frees it.
TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

void TcxCustomRadioGroup::InitializeButton(TWinControl* AButton) {
  TcxCustomButtonGroup::InitializeButton(AButton);
  // A button made for an item added later drags as the ones before it.
  AButton->SetDragMode(GetDragMode());
  AButton->SetDragKind(GetDragKind());
}

void TcxCustomRadioGroup::SetDragMode(TDragMode Value) {
  TcxCustomButtonGroup::SetDragMode(Value);
  for (TWinControl* B : FButtons) B->SetDragMode(Value);
}

void TcxCustomRadioGroup::SetDragKind(TDragKind Value) {
  TcxCustomButtonGroup::SetDragKind(Value);
  for (TWinControl* B : FButtons) B->SetDragKind(Value);
}

int TcxCustomRadioGroup::GetItemIndex() const {
  for (int I = 0; I < ButtonCount(); ++I)
    if (RadioButton(I)->GetChecked()) return I;
  return -1;
}

void TcxCustomRadioGroup::SetItemIndex(int Value) {
  // While the form is being read the items and buttons may not be there yet, and clamping would
  // lose the index. It is kept as it came until Loaded() applies it.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) {
    FLoadedItemIndex = Value;
    return;
  }
  // With three buttons, 7 becomes 2 and -5 becomes -1; with none, any index becomes -1.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  Variant V;
  if (Value >= 0) {
    const TcxRadioGroupItem* It = RadioProperties()->GetRadioItems()->Item(Value);
    // An item without a value gives its caption, the counterpart of the rule in
    // GetItemIndexByValue, so the value set here finds its way back to an item.
    V = VarIsNull(It->GetValue()) ? Variant(It->GetCaption()) : It->GetValue();
  } else {
    V = RadioProperties()->GetDefaultValue();
  }
  InternalSetEditValueAndIndex(V, Value);
}

void TcxCustomRadioGroup::InternalSetEditValueAndIndex(const Variant& AValue, int AIndex) {
  // The index decides which button is checked: a value two items share
  // must not move the check to the first of them.
  const bool Was = FSettingIndex;
  // Makes RefreshDisplayFromEditValue return at once while the value is set. With two items that
  // both hold 1, asking for the second would otherwise check the first. The earlier flag is put
  // back at the end, so nested calls work.
  FSettingIndex = true;
  try {
    InternalSetEditValue(AValue, false);
    if (GetItemIndex() != AIndex) {
      if (AIndex < 0) {
        const int Old = GetItemIndex();
        // Checking a button turns its siblings off, but for -1 there is none to check, so the old
        // one is cleared by hand.
        if (Old >= 0) RadioButton(Old)->SetChecked(false);
      } else if (AIndex < ButtonCount()) {
        RadioButton(AIndex)->SetChecked(true);
      }
      if (ComponentState().Contains(csLoading)) FLoadedItemIndex = GetItemIndex();
      DoChange();
    } else if (!FUserAction) {
      SetEditModified(false);
    }
  } catch (...) {
    FSettingIndex = Was;
    throw;
  }
  FSettingIndex = Was;
  RefreshStateAtCursor(false);
}

// The way from value to check, for changes that did not start with an index. It leaves early when
// the right button is checked already, and unchecks the old one when no item matches.
void TcxCustomRadioGroup::RefreshDisplayFromEditValue() {
  if (FSettingIndex) return;
  const int I = RadioProperties()->GetItemIndexByValue(GetEditValue());
  if (I == GetItemIndex()) return;
  if (I < 0) {
    const int Old = GetItemIndex();
    if (Old >= 0) RadioButton(Old)->SetChecked(false);
  } else if (I < ButtonCount()) {
    // The check follows the value here and is no click by the user, so clicks are locked while it
    // moves.
    LockClick(true);
    RadioButton(I)->SetChecked(true);
    LockClick(false);
  }
}

void TcxCustomRadioGroup::GetCurrentDisplayText(AnsiString& AText) const {
  AText = RadioProperties()->GetDisplayText(GetEditValue());
}

void TcxCustomRadioGroup::UpdateButtons() {
  // Read before the base call, which may add, remove or rebuild buttons; the check is put back
  // below if its button lost it.
  const int Index = GetItemIndex();
  TcxCustomButtonGroup::UpdateButtons();
  if (ComponentState().Contains(csReading)) return;
  // Captions are common to every button-group item; while the properties
  // are still being made their items may not be radio items yet.
  TcxButtonGroupItems* Items = RadioProperties()->GetItems();
  if (Index >= 0 && Index < ButtonCount() && !RadioButton(Index)->GetChecked()) {
    LockClick(true);
    RadioButton(Index)->SetChecked(true);
    LockClick(false);
  }
  // Both counts bound the loop, since buttons and items can differ in number while a change is
  // under way.
  for (int I = 0; I < ButtonCount() && I < Items->Count(); ++I) {
    RadioButton(I)->SetCaption(Items->Item(I)->GetCaption());
    RadioButton(I)->SetWordWrap(RadioProperties()->GetWordWrap());
  }
}

void TcxCustomRadioGroup::UpdateButtonsStyle() {
  TcxCustomButtonGroup::UpdateButtonsStyle();
  TcxCustomEditViewInfo* V = EditViewInfo();
  if (V->ButtonCount() == 0) return;
  TcxLookAndFeelKind Kind = lfStandard;
  // The style worked out for the first button serves them all. With no buttons in the view info
  // there is none to read, hence the return above.
  switch (V->Button(0).Style) {
    case TcxEditButtonStyle::btsFlat: Kind = lfFlat; break;
    case TcxEditButtonStyle::btsUltraFlat: Kind = lfUltraFlat; break;
    case TcxEditButtonStyle::btsOffice11: Kind = lfOffice11; break;
    default: break;
  }
  for (int I = 0; I < ButtonCount(); ++I) {
    TcxCustomRadioGroupButton* B = RadioButton(I);
    B->GetLookAndFeel()->SetKind(Kind);
    // DrawCaption does not grey a group's child, so the disabled colour has to be put into the
    // button's own font.
    if (!B->GetEnabled()) B->GetFont()->SetColor(GetStyleDisabled()->GetTextColor());
    B->SetTransparent(GetTransparent());
  }
}

void TcxCustomRadioGroup::Loaded() {
  // The base call comes first because it ends the loading state; before that, SetItemIndex would
  // just store the index again.
  TcxCustomButtonGroup::Loaded();
  // A bound group gets its value from the data, so the default is not forced on it.
  if (!IsBindingDataStored()) InternalSetEditValue(RadioProperties()->GetDefaultValue(), false);
  // Applying the stored index is part of loading, not a change by the user, so change events and
  // clicks are held back. The failing path releases both locks as well.
  LockChangeEvents(true);
  LockClick(true);
  try {
    SetItemIndex(FLoadedItemIndex);
  } catch (...) {
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  LockClick(false);
  LockChangeEvents(false, false);
}

// The point where a user's move becomes a value: a child that gets the focus is looked up, and its
// index sets the value and the check together. Change events stay locked until that is complete.
void TcxCustomRadioGroup::ButtonEntered(TcxCustomRadioGroupButton* AButton) {
  RefreshStateAtCursor(false);
  // Nothing to do for the button already checked, and focus given by Activate() is not a choice by
  // the user.
  if (AButton->GetChecked() || FActivating) return;
  LockChangeEvents(true);
  try {
    const bool Focused = AButton->Focused();
    // With the real focus, the change needs leave to edit; without it, the change is not the
    // user's and goes ahead without asking.
    if (!Focused || DoEditing()) {
      FUserAction = Focused;
      int Index = -1;
      for (int I = 0; I < ButtonCount(); ++I)
        if (RadioButton(I) == AButton) Index = I;
      SetItemIndex(Index);
      FUserAction = false;
      // Posting at once needs all of these: a user's change, the setting, edit mode, and a value
      // that passes validation, which is tried last.
      if (Focused && ActiveProperties()->ImmediatePost && IsInEditMode() && ValidateEdit(true)) PostEditValue();
    }
  } catch (...) {
    FUserAction = false;
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message) {
  // Moves the focus to the button whose index comes in WParam. An index beyond the present
  // buttons, or a button that cannot take the focus, is ignored.
  if (Message.Msg == WM_APP + 106) {
    const int I = int(Message.WParam);
    if (I >= 0 && I < ButtonCount() && RadioButton(I)->CanFocus()) RadioButton(I)->SetFocus();
    return;
  }
  TcxCustomButtonGroup::Dispatch(Message);
  if (Message.Msg == CM_CTL3DCHANGED) RefreshStateAtCursor(false);
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  // Activation and the focus change can run handlers that destroy the group, so its members are
  // touched again only after the guard has been asked.
  TcxObjectLinkGuard Alive(this);
  TcxCustomButtonGroup::Activate(AEditData);
  if (!Alive.Alive() || ButtonCount() == 0) return;
  const int Checked = GetItemIndex();
  // The checked button gets the focus, or the first one when none is checked.
  TcxCustomRadioGroupButton* B = RadioButton(Checked >= 0 ? Checked : 0);
  if (!B->CanFocus()) return;
  // SetFocus leads to ButtonEntered, which would check the first button of a group without a
  // choice. The flag keeps mere activation from changing the value.
  FActivating = true;
  try {
    B->SetFocus();
  } catch (...) {
    if (Alive.Alive()) FActivating = false;
    throw;
  }
  if (Alive.Alive()) FActivating = false;
}

// True when the focus is on the group's own window and not on one of its buttons.
bool TcxCustomRadioGroup::IsContainerFocused() const {
  return FocusedButtonIndex() < 0 && TcxCustomButtonGroup::Focused();
}

bool TcxCustomRadioGroup::IsOwnScrollPart(TControl* AControl) const {
  if (TcxCustomButtonGroup::IsOwnScrollPart(AControl)) return true;
  return AControl && std::find(FButtons.begin(), FButtons.end(), AControl) != FButtons.end();
}

void TcxCustomRadioGroup::GetTabOrderList(TWinControlList& List) const {
  TcxCustomButtonGroup::GetTabOrderList(List);
  if (!GetTabStop()) std::erase_if(List, [this](TWinControl* W) { return W == this; });
  // With nothing checked the buttons are not added, and Tab stops at the group itself if it is a
  // tab stop. Otherwise the enabled ones are appended, skipping those the base has listed already.
  if (GetItemIndex() < 0) return;
  for (TWinControl* B : FButtons)
    if (B->GetEnabled() && std::find(List.begin(), List.end(), B) == List.end()) List.push_back(B);
}

void TcxCustomRadioGroup::ParentBackgroundModified() {
  for (TWinControl* B : FButtons) B->SetParentBackground(GetParentBackground());
}

void TcxCustomRadioGroup::Resize() {
  TcxCustomButtonGroup::Resize();
  // A themed background is painted for the whole new size while designing.
  if (IsInDesignMode() && IsNativeBackground() && HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TcxRadioGroup::Published(TPublished<TcxRadioGroup>& P) {
  using C = TcxRadioGroup;
  P.Property("Alignment", &C::GetAlignment, &C::SetAlignment).Default(alTopLeft);
  P.Property("Caption", &C::GetCaption, &C::SetCaption);
  P.Property("Ctl3D", &C::GetCtl3D, &C::SetCtl3D).Stored(&C::IsCtl3DStored);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  // Comes before Properties, which carries the items, so the index can be read while there are no
  // items yet; SetItemIndex holds it until Loaded().
  P.Property("ItemIndex", &C::GetItemIndex, &C::SetItemIndex).Default(-1);
  P.Property("ParentBackground", &C::GetParentBackground, &C::SetParentBackground).Default(true);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(true);
  P.Property("ParentCtl3D", &C::GetParentCtl3D, &C::SetParentCtl3D).Default(true);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("Properties", &C::GetRadioGroupProperties, &C::SetRadioGroupProperties);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  PublishLayoutProperties(P);
  PublishDragProperties(P);
  P.Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  // The child buttons take the keys and the mouse; the group has no events of them.
  PublishControlEventRuns(P, {cerClick, cerDragDock, cerEnterExit});
}

namespace {
TcxUnitStartCount GRadioGroupStart;
}

void cxRadioGroupInitialization() {
  // Goes with Finish() in the finalization: the counter decides which start registers the class
  // and which end removes it, so repeated starts do not register it twice.
  if (!GRadioGroupStart.First()) return;
  InitRadioButtonMetrics();
  EditPropertiesRegistry().AddClass(TcxRadioGroupProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryRadioGroupItem));
}

void cxRadioGroupFinalization() {
  if (GRadioGroupStart.Finish()) EditPropertiesRegistry().RemoveClass(TcxRadioGroupProperties::StaticClass());
}
