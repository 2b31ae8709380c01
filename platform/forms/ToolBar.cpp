/*
 * Draws a row of graphic buttons and keeps them placed side by side on a bar. A button enters or
 * leaves the bar's two lists when its parent changes; whatever alters a width or the order runs
 * ArrangeButtons, while a purely visual change only invalidates. A press sets a flag, and the
 * release decides between a click and the drop-down menu; Paint reads the same flags to pick the
 * edge and shift the picture. Image list and menu are borrowed pointers that Notification clears
 * when their component is freed.
 */
#include "platform/forms/ToolBar.h"

#include <algorithm>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"

namespace {
constexpr Integer SeparatorWidth = 8;
}

// --- buttons ---

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The click comes from this button's own mouse handling (on release over it).
  FControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
}

// The bar holds plain pointers to its buttons, so a dying button takes itself out of the lists
// first.
TToolButton::~TToolButton() {
  if (TToolBar* Bar = GetToolBar()) Bar->RemoveButton(this);
}

void TToolButton::Published(TPublished<TToolButton>& P) {
  using T = TToolButton;
  P.Property("Down", &T::GetDown, &T::SetDown).Default(false);
  P.Property("DropdownMenu", &T::GetDropdownMenu, &T::SetDropdownMenu);
  P.Property("ImageIndex", &T::GetImageIndex, &T::SetImageIndex).Default(-1);
  P.Property("Style", &T::GetStyle, &T::SetStyle).Default(tbsButton);
}

// Null while the button has no parent or sits on some other kind of control; callers here test for
// that.
TToolBar* TToolButton::GetToolBar() const { return dynamic_cast<TToolBar*>(GetParent()); }

// The old bar is found through the current parent, so the button must leave it before the
// inherited call changes that parent, and can join the new bar only afterwards.
void TToolButton::SetParent(TWinControl* AParent) {
  if (AParent == GetParent()) return;
  if (TToolBar* Old = GetToolBar()) Old->RemoveButton(this);
  inherited::SetParent(AParent);
  if (TToolBar* Bar = GetToolBar()) Bar->AddButton(this);
}

// The style decides the width, so the whole row is placed again: at the default size a plain
// button is 23 wide, a drop-down one 23 + 12 = 35.
void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (TToolBar* Bar = GetToolBar()) Bar->ArrangeButtons();
  Invalidate();
}

void TToolButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // The old menu's notification is withdrawn before the new one is asked for, so only the menu in
  // use reports its end here.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // Flipped before the inherited click, so whatever that runs already sees the new state.
  if (FStyle == tbsCheck) SetDown(!FDown);
  inherited::Click();
}

// For a button 35 wide the arrow part starts at X = 23.
bool TToolButton::OverArrow(Integer X) const {
  return FStyle == tbsDropDown && X >= GetWidth() - TToolBar::DropDownArrowWidth;
}

void TToolButton::DropDown() {
  if (!FDropdownMenu) return;
  // The button's bottom left corner in screen coordinates, so the menu opens right below it.
  const TPoint P = ClientToScreen({0, GetHeight()});
  FDropdownMenu->Popup(P.X, P.Y);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && GetEnabled() && FStyle != tbsSeparator && FStyle != tbsDivider) {
    FPressed = true;
    Invalidate();
  }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FPressed) return;
  // Cleared before the bounds test: a release outside the button undoes the pressed look without
  // clicking.
  FPressed = false;
  Invalidate();
  if (!TRect{0, 0, GetWidth(), GetHeight()}.Contains({X, Y})) return;
  // A drop-down button's arrow part opens its menu; the rest clicks.
  if (OverArrow(X)) DropDown();
  else Click();
}

void TToolButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FMouseInControl = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      Invalidate();
      break;
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
  inherited::Dispatch(Message);
}

void TToolButton::Paint() {
  TCanvas* C = Canvas();
  HDC Dc = C->GetHandle();
  TRect R{0, 0, GetWidth(), GetHeight()};
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    if (FStyle == tbsDivider) {
      // In a separator 8 wide this runs from 3 to 5; BF_LEFT draws just one etched line of it.
      TRect Line{R.Width() / 2 - 1, 1, R.Width() / 2 + 1, R.Bottom - 1};
      DrawEdge(Dc, &Line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  TToolBar* Bar = GetToolBar();
  const bool Flat = Bar && Bar->GetFlat();
  const bool Sunken = FPressed || FDown;
  // A button that stays down gets a lighter face, which tells it from one being pressed right now.
  if (FDown && !FPressed) FillRect(Dc, &R, GetSysColorBrush(COLOR_3DLIGHT));
  if (Sunken) {
    DrawEdge(Dc, &R, BDR_SUNKENOUTER, BF_RECT);
  } else if (!Flat || (FMouseInControl && GetEnabled())) {
    DrawEdge(Dc, &R, Flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  TRect Face = R;
  if (FStyle == tbsDropDown) {
    Face.Right -= TToolBar::DropDownArrowWidth;
    // The arrow part: a small black triangle, split from the face by an
    // edge while the button shows one.
    const Integer Ax = Face.Right + TToolBar::DropDownArrowWidth / 2, Ay = R.Height() / 2;
    HBRUSH Ink = GetSysColorBrush(GetEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (Integer K = 0; K < 3; ++K) {
      // The rows are 5, 3 and 1 pixels wide, each one pixel lower, which makes a triangle pointing
      // down.
      TRect Row{Ax - 2 + K, Ay - 1 + K, Ax + 3 - K, Ay + K};
      FillRect(Dc, &Row, Ink);
    }
    if (Sunken || !Flat || (FMouseInControl && GetEnabled())) {
      TRect Split{Face.Right, 1, Face.Right + 2, R.Bottom - 1};
      DrawEdge(Dc, &Split, EDGE_ETCHED, BF_LEFT);
    }
  }
  TCustomImageList* Images = Bar ? Bar->GetImages() : nullptr;
  // The default index -1 and an index past the end of the list both mean no picture.
  if (Images && FImageIndex >= 0 && FImageIndex < Images->Count()) {
    const Integer Shift = Sunken ? 1 : 0;
    // Centred in the face without the arrow part: a picture 16 wide on a face of 23 starts at 3,
    // or at 4 while sunken.
    const Integer X = (Face.Width() - Images->GetWidth()) / 2 + Shift;
    const Integer Y = (R.Height() - Images->GetHeight()) / 2 + Shift;
    Images->Draw(C, X, Y, FImageIndex, GetEnabled());
  }
}

// --- the bar ---

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // The bar holds windowed controls (a zoom box, a page spin): its own
  // painting must leave them be.
  FControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 150, 29);
  SetColor(clBtnFace);
}

TToolBar::~TToolBar() {
  FButtons.clear();
  FRow.clear();
}

void TToolBar::Published(TPublished<TToolBar>& P) {
  using T = TToolBar;
  P.Property("ButtonHeight", &T::GetButtonHeight, &T::SetButtonHeight).Default(22);
  P.Property("ButtonWidth", &T::GetButtonWidth, &T::SetButtonWidth).Default(23);
  P.Property("Flat", &T::GetFlat, &T::SetFlat).Default(false);
  P.Property("Images", &T::GetImages, &T::SetImages);
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  std::erase(FButtons, AComponent);
  // The layout runs again only if the row really held the component.
  if (std::erase(FRow, AComponent)) ArrangeButtons();
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

// Zero and negative sizes are ignored and the old one stays.
void TToolBar::SetButtonWidth(Integer Value) {
  if (Value <= 0 || FButtonWidth == Value) return;
  FButtonWidth = Value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(Integer Value) {
  if (Value <= 0 || FButtonHeight == Value) return;
  FButtonHeight = Value;
  ArrangeButtons();
}

void TToolBar::AddButton(TToolButton* AButton) {
  if (std::find(FButtons.begin(), FButtons.end(), AButton) != FButtons.end()) return;
  FButtons.push_back(AButton);
  FRow.push_back(AButton);
  ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* AButton) {
  std::erase(FButtons, AButton);
  std::erase(FRow, static_cast<TControl*>(AButton));
  ArrangeButtons();
}

void TToolBar::AddControl(TControl* AControl) {
  if (!AControl || std::find(FRow.begin(), FRow.end(), AControl) != FRow.end()) return;
  if (AControl->GetParent() != this) AControl->SetParent(this);
  // Lets Notification take the control out of the row when it is freed.
  AControl->FreeNotification(this);
  FRow.push_back(AControl);
  ArrangeButtons();
}

void TToolBar::SetIndent(Integer Value) {
  if (Value < 0 || FIndent == Value) return;
  FIndent = Value;
  ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
  // While the bar and its owner's tree go, nothing is placed (what the row
  // holds may already be gone).
  if (ComponentState().Contains(csDestroying)) return;
  Integer X = FIndent;
  for (TControl* C : FRow) {
    // A hidden control takes no room, so those after it move left.
    if (!C->GetVisible()) continue;
    Integer W = C->GetWidth();
    if (auto* B = dynamic_cast<TToolButton*>(C)) {
      const bool Separator = B->GetStyle() == tbsSeparator || B->GetStyle() == tbsDivider;
      W = Separator ? SeparatorWidth
                    : FButtonWidth + (B->GetStyle() == tbsDropDown ? DropDownArrowWidth : 0);
    }
    C->SetBounds(X, 0, W, FButtonHeight);
    // With indent 4, a plain button, a separator and a drop-down button start at 4, 27 and 35, and
    // the row ends at 70.
    X += W;
  }
}

void TToolBar::Paint() {
  TCanvas* C = Canvas();
  // Only the background is filled here; the buttons are graphic children and are painted over it
  // afterwards by PaintControls.
  C->Brush()->SetColor(GetColor());
  C->FillRect(GetClientRect());
}
