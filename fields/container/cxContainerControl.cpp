// The container control and its view info (the container unit's windows).
#include "fields/container/cxContainer.h"

#include <algorithm>

#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/gdi/DcApi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

using BS = TcxContainerBorderStyle;

// ---------------------------------------------------------------------------
// TcxContainerViewInfo

void TcxContainerViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect R) {
  // The flat and 3D styles draw two nested one-pixel rings: for a rectangle of {0, 0, 100, 20} the
  // sunken ring lies on its rim and the second frame on {1, 1, 99, 19}. The single and thick
  // styles draw one frame of BorderWidth in BorderColor.
  switch (BorderStyle) {
    case BS::cbsSingle:
    case BS::cbsThick: ACanvas->FrameSides(R, BorderColor, BorderWidth); break;
    case BS::cbsFlat:
      ACanvas->Draw3DEdgeRing(R, /*ASunken=*/true, /*AOuter=*/true, Edges);
      R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
      ACanvas->FrameSides(R, clBtnFace, 1);
      break;
    case BS::cbs3D:
      ACanvas->Draw3DEdgeRing(R, /*ASunken=*/true, /*AOuter=*/true, Edges);
      R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
      ACanvas->DrawTwoColorFrame(R, cl3DDkShadow, cl3DLight, Edges, 1);
      break;
    default: break;  // none; ultra-flat and Office 2003 arrive here as single
  }
}

void TcxContainerViewInfo::FillTransparentBorder(TcxCanvas* ACanvas, const TRect& AOuterBorder) {
  // A transparent border is wider than the border it frames: the ring
  // between them shows the background, not whatever was there before.
  TRect Outer = Bounds;
  // The shadow takes three pixels at the right and bottom, so the background ring stops short of
  // them. DrawContents paints the shadow straight after this call.
  if (Shadow) Outer.Right -= 3, Outer.Bottom -= 3;
  if (!(Outer == AOuterBorder)) FillFrameArea(ACanvas, Outer, AOuterBorder, BackgroundColor);
}

void TcxContainerViewInfo::DrawContents(TcxCanvas* ACanvas) {
  // The frame is rebuilt outward from BorderRect. A missing right or bottom edge is left out for
  // the background ring and the shadow, then added before DrawBorder. With no transparent border
  // that edge has no margin, so in a container 100 wide with a border of 2 the right side is drawn
  // between 100 and 102, outside the control.
  if (!NativeStyle) {
    TRect R = BorderRect;
    R.Left -= BorderWidth;
    R.Top -= BorderWidth;
    if (Edges & cxBorderBit(bRight)) R.Right += BorderWidth;
    if (Edges & cxBorderBit(bBottom)) R.Bottom += BorderWidth;
    FillTransparentBorder(ACanvas, R);
    if (Shadow) DrawRectShadow(ACanvas, R);
    if (!(Edges & cxBorderBit(bRight))) R.Right += BorderWidth;
    if (!(Edges & cxBorderBit(bBottom))) R.Bottom += BorderWidth;
    DrawBorder(ACanvas, R);
    ACanvas->FillRect(BorderRect, BackgroundColor);
    return;
  }
  if (BorderStyle == BS::cbsNone) {
    ACanvas->FillRect(Bounds, BackgroundColor);
    return;
  }
  // C starts as the whole Bounds, so without a theme handle the background covers the complete
  // rectangle. With one, the theme narrows C to its content area and the ring between the two is
  // filled with the frame colour.
  TRect C = Bounds;
  if (HTHEME T = GetThemeHandle(TdxThemedObjectType(ThemedObjectType)))
    GetThemeBackgroundContentRect(T, ACanvas->GetDC(), NativePart, NativeState, &Bounds, &C);
  ACanvas->FillRect(C, BackgroundColor);
  // The system's window frame colour is the starting value and stays in force when the combo box
  // theme cannot be opened.
  COLORREF Frame = ColorToRGB(clWindowFrame);
  if (HTHEME T = GetThemeHandle(totComboBox)) GetThemeColor(T, 1, 1, 3801, &Frame);
  FillFrameArea(ACanvas, Bounds, C, TColor(Frame));
}

// Only the client rectangle is taken over. Styles, colours and state stay as they are, and a null
// source changes nothing.
void TcxContainerViewInfo::AssignFrom(TcxContainerViewInfo* AViewInfo) {
  if (AViewInfo) ClientRect = AViewInfo->ClientRect;
}

// The three rectangles move together, so the margins between them are kept.
void TcxContainerViewInfo::MoveBy(int DX, int DY) {
  for (TRect* R : {&BorderRect, &Bounds, &ClientRect}) *R = {R->Left + DX, R->Top + DY, R->Right + DX, R->Bottom + DY};
}

// ---------------------------------------------------------------------------
// TcxContainer

TShiftState GetCurrentShiftState() {
  // The high bit of each entry tells that the key is down; the low bit is a toggle state and is
  // ignored. If the keyboard state cannot be read, the empty set comes back, which RefreshState
  // takes as nothing being pressed.
  TShiftState Shift;
  BYTE Keys[256] = {};
  if (!GetKeyboardState(Keys)) return Shift;
  if (Keys[VK_SHIFT] & 0x80) Shift.Include(ssShift);
  if (Keys[VK_CONTROL] & 0x80) Shift.Include(ssCtrl);
  if (Keys[VK_MENU] & 0x80) Shift.Include(ssAlt);
  if (Keys[VK_LBUTTON] & 0x80) Shift.Include(ssLeft);
  if (Keys[VK_RBUTTON] & 0x80) Shift.Include(ssRight);
  if (Keys[VK_MBUTTON] & 0x80) Shift.Include(ssMiddle);
  return Shift;
}

// The control may be a container itself or the inner control of one, which then names its
// container. A null control fails both casts and gives null.
TcxContainer* ControlToContainer(TControl* AControl) {
  if (auto* C = dynamic_cast<TcxContainer*>(AControl)) return C;
  if (auto* I = dynamic_cast<IcxContainerInnerControl*>(AControl)) return I->GetControlContainer();
  return nullptr;
}

TcxContainer::TcxContainer(TComponent* AOwner) : TcxControl(AOwner) {
  // FCreating stays up during the whole construction, so that a colour set here is not written
  // into the normal style by ColorModified and style notifications are not applied to a half-built
  // control.
  FCreating = true;
  // The styles come before the view info and the look and feel, as the master is taken from the
  // normal style. A call made in a constructor reaches this class's own GetStyleClass and
  // CreateViewInfo, not those of a derived class.
  FStyles = std::make_unique<TcxContainerStyles>(this, GetStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxContainer::StyleChanged));
  FCachedState = cxcs::Normal;
  FActiveStyle = FStyles->Normal();
  FViewInfo = CreateViewInfo();
  GetLookAndFeel()->SetMaster(FStyles->Normal()->GetLookAndFeel());
  TControlStyle S = ControlStyle();
  S.Include(csCaptureMouse);
  S.Include(csSetCaption);
  SetControlStyle(S);
  SetTabStop(true);
  ApplyDefaultParentColor();
  FCreating = false;
}

void TcxContainer::ApplyDefaultParentColor() {
  // The parent's colour is followed only if the class wants it, the container is not in place, and
  // the normal style has no colour assigned. Otherwise clWindow is set under FInternalSetting, so
  // that it does not become a colour of the style.
  SetParentColor(DefaultParentColor() && !IsInplace() && !FStyles->Normal()->IsValueAssigned(cxsv::Color));
  if (!GetParentColor()) {
    FInternalSetting = true;
    SetColor(clWindow);
    FInternalSetting = false;
  }
}

TcxContainer::~TcxContainer() {
  // The order matters. The hook holds this object and goes first, then the mouse watch.
  // FDestroying is raised before the view info is freed, because AdjustClientRect and the refresh
  // methods test it. The change handler is cleared before the styles are released, so their end
  // cannot call back into StyleChanged.
  FInnerHook.Unhook();
  StopMouseLeaveWatch(this);
  FDestroying = true;
  FViewInfo.reset();
  FStyles->SetOnChanged(TNotifyEvent());
  FStyles.reset();
  FActiveStyle = nullptr;
}

void TcxContainer::RecreateStyles() {
  // The look and feel's master and FActiveStyle both point into the old style set, so they are
  // cleared before it is replaced. Afterwards the active style is chosen again from the cached
  // state, since ComputeViewState picks a new one only when the state changes.
  FStyles->SetOnChanged(TNotifyEvent());
  GetLookAndFeel()->SetMaster(nullptr);
  FActiveStyle = nullptr;
  FStyles = std::make_unique<TcxContainerStyles>(this, GetStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxContainer::StyleChanged));
  FActiveStyle = GetStyleForState(FCachedState);
  GetLookAndFeel()->SetMaster(FStyles->Normal()->GetLookAndFeel());
}

// Nil: the style set makes plain container styles.
TcxContainerStyleClass TcxContainer::GetStyleClass() const { return nullptr; }

std::unique_ptr<TcxContainerViewInfo> TcxContainer::CreateViewInfo() const {
  return std::make_unique<TcxContainerViewInfo>();
}

// The rectangle starts at 0, 0, so it is in client coordinates. A negative width or height becomes
// 0.
TRect TcxContainer::SizeRect() const {
  // A size read from a description may be anything; no window is larger.
  auto Clamp = [](int V) { return std::clamp(V, 0, cxMaxContainerExtent); };
  return {0, 0, Clamp(GetWidth()), Clamp(GetHeight())};
}

// FDestroying covers this class's own destructor; csDestroying covers the time before it, once the
// component library has announced the destruction.
bool TcxContainer::IsBeingDestroyed() const { return FDestroying || ComponentState().Contains(csDestroying); }

// Locks nest: AlignControls clips children again only when each lock has been released. An unlock
// without a lock is ignored, so the count does not go below zero.
void TcxContainer::LockAlignControls(bool ALock) {
  if (ALock)
    ++FAlignLockCount;
  else if (FAlignLockCount > 0)
    --FAlignLockCount;
}

void TcxContainer::SetInnerControl(TWinControl* Value) {
  // The old window is released before the pointer changes. Null just detaches. If the new control
  // has no window yet, EnsureInnerHook does nothing here and a later RefreshState hooks it.
  FInnerHook.Unhook();
  FInnerControl = Value;
  if (FInnerControl) {
    EnsureInnerHook();
    PlaceInnerControl();
    SyncInnerControlStyle();
  }
}

// On false AColor is left untouched, so the caller has to test the result.
bool TcxContainer::GetParentColorValue(TColor& AColor) const {
  if (!GetParentColor() || !GetParent()) return false;
  AColor = GetParent()->GetColor();
  return true;
}

// V has a meaning only when the name was found as a style value. Names that are not style values
// are stored, except LookAndFeel and StyleController on the styles of other states. Those styles
// also leave out whatever the normal style leaves out.
bool TcxContainer::IsStylePropertyStored(const AnsiString& AName, bool ANotNormalState) const {
  TcxContainerStyleValue V;
  const bool IsValue = FStyles->Normal()->FindStyleValue(AName, V);
  if (ANotNormalState) {
    if (SameText(AName, "LookAndFeel") || SameText(AName, "StyleController")) return false;
    if (IsValue && (FStyles->Normal()->GetUnstoredValues() & cxsv::Bit(V))) return false;
  }
  return !IsValue || !(GetUnstoredStyleValues() & cxsv::Bit(V));
}

// --- state ---

TcxContainerStyle* TcxContainer::GetStyleForState(Byte AState) const {
  // The tests run from strongest to weakest: disabled wins over focused, and focused over hot. Hot
  // counts only while the normal style has hot tracking; otherwise a hot container shows its
  // normal style.
  if (AState & cxcs::Disabled) return FStyles->Disabled();
  if (AState & cxcs::Focused) return FStyles->Focused();
  if ((AState & cxcs::Hot) && FStyles->Normal()->GetHotTrack()) return FStyles->Hot();
  return FStyles->Normal();
}

bool TcxContainer::IsNativeStyle() const {
  return IsNativeThemeAvailable(GetLookAndFeel()->GetNativeStyle(), TdxThemedObjectType(GetThemedObjectType()));
}

int TcxContainer::GetNativeState() const {
  // The state is read from the view info, so ComputeViewState has to store ContainerState before
  // it calls this.
  const Byte S = FViewInfo->ContainerState;
  if (S & cxcs::Disabled) return 4;
  if (S & cxcs::Focused) return 5;
  if (S & cxcs::Hot) return 2;
  return 1;
}

bool TcxContainer::HasShadow() const { return FActiveStyle->GetShadow() && !FViewInfo->NativeStyle; }

void TcxContainer::GetBorderExtent(TRect& AMargins) const {
  AMargins = {0, 0, 0, 0};
  // A transparent border reserves two pixels on each side, whatever the edges and the border
  // width. Otherwise the margins follow the drawn edges, and the shadow adds three at the right
  // and bottom. A border of 2 without its right edge but with a shadow gives {2, 2, 3, 5}; a
  // transparent one with a shadow gives {2, 2, 5, 5}.
  if (FActiveStyle->GetTransparentBorder())
    AMargins = {2, 2, 2, 2};
  else if (!FActiveStyle->HasBorder() ||
           (FViewInfo->NativeStyle && FStyles->Normal()->GetBorderStyle() == BS::cbsNone))
    AMargins = {0, 0, 0, 0};
  else if (FViewInfo->NativeStyle)
    AMargins = {2, 2, 2, 2};
  else {
    const int W = GetContainerBorderWidth(FViewInfo->GetBorderStyle());
    const TcxBorders E = FActiveStyle->GetEdges();
    AMargins = {E & cxBorderBit(bLeft) ? W : 0, E & cxBorderBit(bTop) ? W : 0, E & cxBorderBit(bRight) ? W : 0,
                E & cxBorderBit(bBottom) ? W : 0};
  }
  if (HasShadow()) {
    AMargins.Right += 3;
    AMargins.Bottom += 3;
  }
}

TRect TcxContainer::GetHotTrackArea() const {
  TRect R = SizeRect();
  if (IsInplace()) return R;
  if (HasShadow()) {
    R.Right -= 3;
    R.Bottom -= 3;
  }
  TcxContainerStyle* N = FStyles->Normal();
  if (N->HasBorder() && !FViewInfo->NativeStyle) {
    if (N->GetTransparentBorder()) {
      // A transparent border reserves two pixels, but the visible one may be narrower, and the
      // mouse is hot only from the visible border inward. With a width of 1, {0, 0, 100, 20}
      // becomes {1, 1, 99, 19}; with a width of 2 it stays as it is. Missing edges are then taken
      // into account.
      const int W = FViewInfo->BorderWidth;
      R = {R.Left - (W - 2), R.Top - (W - 2), R.Right + (W - 2), R.Bottom + (W - 2)};
      ShrinkRectOnMissingEdges(R, W, N->GetEdges());
    }
  } else if (N->HasBorder()) {
    if (N->GetBorderStyle() == BS::cbsNone && N->GetTransparentBorder())
      R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  } else if (N->GetTransparentBorder()) {
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  }
  return R;
}

void TcxContainer::ComputeViewState(TPoint P, bool AHotTrackAllowed) {
  TcxContainerViewInfo& V = *FViewInfo;
  V.NativeStyle = IsNativeStyle();
  // The old width is read before Step overwrites the border style. It serves below to find out
  // whether the border has become narrower.
  const int OldWidth = GetContainerBorderWidth(V.BorderStyle);
  auto Step = [&] {
    Byte State;
    // Disabled comes first, then design mode, then focus. The mouse is looked at only when none of
    // these holds, so Focused and Hot are not set together here.
    if (!GetEnabled())
      State = cxcs::Disabled;
    else if (IsInDesignMode())
      State = cxcs::Normal;
    else if (Focused())
      State = cxcs::Focused;
    else {
      State = cxcs::Normal;
      if (AHotTrackAllowed && GetHotTrackArea().Contains(P)) State |= cxcs::Hot;
    }
    V.ContainerState = State;
    if (State != FCachedState) {
      FCachedState = State;
      FActiveStyle = GetStyleForState(State);
    }
    // 0 means that the active style has no hot tracking, 2 that the container is focused or hot,
    // and 1 that it is at rest.
    V.HotState = !FActiveStyle->GetHotTrack() ? 0 : (State & (cxcs::Focused | cxcs::Hot)) ? 2 : 1;
    if (V.NativeStyle)
      V.BorderStyle = FStyles->Normal()->GetBorderStyle();
    else {
      // Ultra-flat and Office 2003 borders are drawn as a single frame that differs only in
      // colour. The true style is read again from the active style further down, where BorderColor
      // is chosen.
      V.BorderStyle = FActiveStyle->GetBorderStyle();
      if (V.BorderStyle == BS::cbsUltraFlat || V.BorderStyle == BS::cbsOffice11) V.BorderStyle = BS::cbsSingle;
    }
    V.BorderWidth = GetContainerBorderWidth(V.BorderStyle);
  };
  Step();
  // GetHotTrackArea depends on the border width, and the first pass judged the mouse by the old
  // one. When the new border is narrower, the point may now lie outside, so the state is worked
  // out once more with the new width.
  if (!V.NativeStyle && V.BorderWidth < OldWidth) Step();
  if (V.NativeStyle) {
    V.ThemedObjectType = GetThemedObjectType();
    V.NativePart = GetNativePart();
    V.NativeState = GetNativeState();
  }
  // The margins rest on the native flag, the border style and the active style, so this has to
  // follow Step. A container of 100 by 20 with margins {2, 2, 5, 5} gets a BorderRect of {2, 2,
  // 95, 15}, and the client rectangle starts out equal to it.
  V.Bounds = SizeRect();
  TRect M;
  GetBorderExtent(M);
  V.BorderRect = {V.Bounds.Left + M.Left, V.Bounds.Top + M.Top, V.Bounds.Right - M.Right, V.Bounds.Bottom - M.Bottom};
  V.ClientRect = V.BorderRect;
  V.BorderWidth = GetContainerBorderWidth(V.GetBorderStyle());
  V.Edges = FActiveStyle->GetEdges();
  V.Shadow = HasShadow();
  const BS ActiveBorder = FActiveStyle->GetBorderStyle();
  if (ActiveBorder == BS::cbsUltraFlat || ActiveBorder == BS::cbsOffice11) {
    const Byte St = V.ContainerState;
    // These two styles show state by colour alone. An enabled container in design mode is
    // highlighted too, although its state there is Normal.
    const bool Highlight = (St & cxcs::Focused) || ((St & cxcs::Hot) && FActiveStyle->GetHotTrack()) ||
                           (IsInDesignMode() && GetEnabled());
    V.BorderColor = !Highlight ? clBtnShadow
                    : ActiveBorder == BS::cbsOffice11 ? Office11SelectedBorderColor()
                                                       : clHighlight;
  } else {
    V.BorderColor = FActiveStyle->GetBorderColor();
  }
  // Only a disabled native container asks the theme for its background. In the other cases the
  // active style's colour is used.
  if (!V.NativeStyle || GetEnabled()) {
    V.SetBackgroundColor(FActiveStyle->GetColor());
  } else {
    COLORREF Fill = ColorToRGB(FActiveStyle->GetColor());
    if (HTHEME T = GetThemeHandle(TdxThemedObjectType(V.ThemedObjectType)))
      GetThemeColor(T, V.NativePart, V.NativePart, 3802, &Fill);
    V.SetBackgroundColor(TColor(Fill));
  }
}

TRect TcxContainer::GetHScrollBarRect() const {
  const TRect C = FViewInfo->ClientRect;
  // Each bar gives up the corner when the other is shown. In a client rectangle of {2, 2, 98, 98}
  // with both bars 17 thick, the horizontal one gets {2, 81, 81, 98} and the vertical one {81, 2,
  // 98, 81}. A bar that does not exist counts as 0.
  const int H = HScrollBar() ? HScrollBar()->GetHeight() : 0;
  const int W = VScrollBarShown() ? VScrollBar()->GetWidth() : 0;
  return TRect{C.Left, C.Bottom - H, C.Right - W, C.Bottom};
}

TRect TcxContainer::GetVScrollBarRect() const {
  const TRect C = FViewInfo->ClientRect;
  const int W = VScrollBar() ? VScrollBar()->GetWidth() : 0;
  const int H = HScrollBarShown() ? HScrollBar()->GetHeight() : 0;
  return TRect{C.Right - W, C.Top, C.Right, C.Bottom - H};
}

TRect TcxContainer::GetRegionBounds() const {
  TRect M;
  GetBorderExtent(M);
  const TRect S = SizeRect();
  // The margins are taken off and the border width added back, which gives the outer edge of the
  // visible border. For 100 by 20 with a transparent border, a shadow and a width of 2, {2, 2, 95,
  // 15} becomes {0, 0, 97, 17}. The shadow's copy, moved by 3, then ends exactly at 100, 20.
  TRect R{M.Left, M.Top, S.Right - M.Right, S.Bottom - M.Bottom};
  const int W = GetContainerBorderWidth(FViewInfo->GetBorderStyle());
  R = {R.Left - W, R.Top - W, R.Right + W, R.Bottom + W};
  ShrinkRectOnMissingEdges(R, W, FActiveStyle->GetEdges());
  return R;
}

namespace {
// The outline of a container: its border rectangle, with the shadow's two
// strips (the rectangle moved by 3, 3) when it has one; none when native.
HRGN CreateContainerRegion(const TRect& R, bool ANoRegion, bool AShadow) {
  // The caller owns the region returned. CombineRgn copies the shadow's shape into Rgn, so the
  // second region can be deleted at once.
  if (ANoRegion) return nullptr;
  HRGN Rgn = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
  if (AShadow) {
    HRGN S = CreateRectRgn(R.Left + 3, R.Top + 3, R.Right + 3, R.Bottom + 3);
    CombineRgn(Rgn, Rgn, S, RGN_OR);
    DeleteObject(S);
  }
  return Rgn;
}
}  // namespace

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  // A native container with a border goes without a region; a region left from an earlier style is
  // then removed by setting null.
  const bool NoRegion = FViewInfo->NativeStyle && FViewInfo->GetBorderStyle() != BS::cbsNone;
  HRGN New = CreateContainerRegion(GetRegionBounds(), NoRegion, FViewInfo->Shadow);
  // GetWindowRgn copies into a region that must already exist, hence the empty one. ERROR means
  // that the window has no region.
  HRGN Current = CreateRectRgn(0, 0, 0, 0);
  const bool HasCurrent = GetWindowRgn(Handle(), Current) != ERROR;
  bool Set = false;
  // Nothing is set when there is neither an old nor a new region, or when the two are equal. This
  // spares a repaint on each refresh, and RefreshState runs on every mouse move.
  if (New || HasCurrent) Set = !(New && HasCurrent && EqualRgn(New, Current));
  if (Set) {
    // SetWindowRgn can send position messages to the window before it returns; the flag is up for
    // that time. A new region that is not handed over still belongs to this method and is deleted
    // below.
    FRegionUpdating = true;
    SetWindowRgn(Handle(), New, TRUE);  // the window owns it now
    FRegionUpdating = false;
  }
  else if (New)
    DeleteObject(New);
  DeleteObject(Current);
}

void TcxContainer::EnsureInnerHook() {
  if (!FInnerControl || !FInnerControl->HandleAllocated() || IsBeingDestroyed()) return;
  // The inner control may have had its window made anew since the last call. A hook on the old
  // handle would hear nothing, so the handles are compared and the hook is moved when they differ.
  if (FInnerHook.IsHooked() && FInnerHook.Wnd() == FInnerControl->Handle()) return;
  FInnerHook.Hook(FInnerControl->Handle(), [this](TMessage& M) { InnerWindowProc(M); });
}

bool TcxContainer::HandleInnerShortCut(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  // The menu check works on a copy, so whatever it does to the message does not reach the inner
  // window. Only the result is set in the original, and only when the key was a shortcut.
  TMessage Copy = Message;
  if (!IsPopupMenuShortCut(Copy)) return false;
  Message.Result = 1;
  return true;
}

void TcxContainer::InnerWindowProc(TMessage& Message) {
  // Both the handler and the inner window's own procedure can run code that frees this container.
  // No member is touched after either of them until the guard has been asked. A handler that
  // returns true ends the matter, and the inner window does not see the message.
  TcxObjectLinkGuard Alive(this);
  if (HandleInnerControlMessage(Message)) return;
  if (!Alive.Alive()) return;
  FInnerHook.CallPrevious(Message);
  if (!Alive.Alive() || IsBeingDestroyed()) return;
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
    // Out of the tab order while the inner control holds the focus, so
    // that Shift+Tab from it does not land on the container again.
    SetTabStop(WantsTabStop());
    FocusModified();
  }
}

bool TcxContainer::RefreshState(TPoint P, int /*AButton*/, TShiftState AShift, bool /*AIsMouseEvent*/) {
  // FRefreshLocked is set while PlaceInnerControl moves the inner control, so a refresh caused by
  // that move does not run inside this one. A skipped refresh also returns true.
  if (FRefreshLocked || IsBeingDestroyed()) return true;
  EnsureInnerHook();
  // The view state comes first because the steps after it read its results: the client rectangle
  // for the placing, the background colour for the inner control, the shadow for the region. Hot
  // tracking is allowed only while no shift key or mouse button is held.
  ComputeViewState(P, AShift.Empty() && FActiveStyle->GetHotTrack());
  PlaceInnerControl();
  SyncInnerControlStyle();
  UpdateWindowRegion();
  // With an inner control only the frame outside BorderRect is invalidated, since that control
  // paints the middle. Without one the whole client area is, and it is not erased first, to avoid
  // flicker.
  if (HandleAllocated()) {
    if (!FInnerControl)
      InvalidateRect(Handle(), nullptr, FALSE);
    else
      InvalidateFrameArea(Handle(), SizeRect(), FViewInfo->BorderRect, false);
  }
  if (FViewInfo->ContainerState & cxcs::Hot) StartMouseLeaveWatch(this, GetHotTrackArea(), this);
  return true;
}

bool TcxContainer::RefreshStateAtCursor(bool AIsMouseEvent) {
  // Returns false and computes nothing while there is no window, so callers that need the view
  // state earlier must call ComputeViewState themselves. FRefreshingAtCursor stops a refresh that
  // would start from within this one.
  if (!HandleAllocated() || IsBeingDestroyed() || FRefreshingAtCursor) return false;
  FRefreshingAtCursor = true;
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  const bool R = RefreshState(P, 0, GetCurrentShiftState(), AIsMouseEvent);
  FRefreshingAtCursor = false;
  return R;
}

void TcxContainer::PlaceInnerControl() {
  if (!FInnerControl) return;
  const TRect& C = FViewInfo->ClientRect;
  // Unchanged bounds are not set again. The lock is released on an exception too; left up, it
  // would make each later RefreshState return without doing anything.
  if (FInnerControl->BoundsRect() == C) return;
  FRefreshLocked = true;
  try {
    FInnerControl->SetBoundsRect(C);
  } catch (...) {
    FRefreshLocked = false;
    throw;
  }
  FRefreshLocked = false;
}

void TcxContainer::SyncInnerControlStyle() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor);
  FInnerControl->SetFont(FActiveStyle->GetVisibleFont());
}

void TcxContainer::ApplyStyleToControl(TObject*) {
  // Style changes during construction and loading are not applied one by one; Loaded calls this
  // once when the properties have been read.
  if (FCreating || ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  RefreshStateAtCursor(false);
  TcxContainerStyle* N = FStyles->Normal();
  // A control that follows its parent's colour keeps it unless the normal style has a colour of
  // its own. FInternalSetting makes ColorModified refresh the display instead of writing the
  // colour back into the style.
  if (!GetParentColor() || N->IsOwnValueAssigned(cxsv::Color)) {
    FInternalSetting = true;
    SetColor(N->GetVisibleColor());
    FInternalSetting = false;
  }
  // Showing the style's font is no font of the control's own: a control
  // that follows its parent's font goes on following it unless the style
  // has a font assigned.
  const bool ParentFont = GetParentFont();
  FInternalSetting = true;
  SetFont(N->GetFont());
  FInternalSetting = false;
  // The field is written directly, past its setter, because SetFont may have changed it.
  FParentFont = ParentFont;
  if (N->IsValueAssigned(cxsv::Font)) SetParentFont(false);
  // Without a window RefreshStateAtCursor has returned early, so the view state is computed here.
  // The point -1, -1 and the barred hot tracking keep it from coming out hot.
  if (!HandleAllocated()) ComputeViewState({-1, -1}, false);
  Invalidate();
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  ApplyStyleToControl(FStyles->Normal());
}

void TcxContainer::ColorModified() {
  // A colour set by the container itself only needs a refresh. One set from outside becomes the
  // normal style's own colour.
  if (FInternalSetting || FCreating) {
    RefreshStateAtCursor(false);
    return;
  }
  FStyles->Normal()->SetColor(GetColor());
}

void TcxContainer::CursorModified() {
  TcxControl::CursorModified();
  if (FInnerControl) FInnerControl->SetCursor(GetCursor());
}

void TcxContainer::FocusModified() {
  TcxControl::FocusModified();
  RefreshStateAtCursor(false);
}

void TcxContainer::NotifyMouseEnter(TControl* AControl) {
  TcxControl::NotifyMouseEnter(AControl);
  RefreshStateAtCursor(true);
  // The watch is started again after the refresh, because the new state may have changed the
  // border and with it the hot area.
  StartMouseLeaveWatch(this, GetHotTrackArea(), this);
}

void TcxContainer::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  RefreshStateAtCursor(true);
  StopMouseLeaveWatch(this);
}

void TcxContainer::InnerControlMouseLeave() {
  // A mouse leave handler may free the container, so the watch is stopped only if it still exists.
  TcxObjectLinkGuard Alive(this);
  NotifyMouseLeave(this);
  if (Alive.Alive()) StopMouseLeaveWatch(this);
}

HRGN TcxContainer::GetChildControlRegion(const TRect& ARect, TWinControl* AChild) const {
  const TRect B = AChild->BoundsRect();
  // Null means that the child lies wholly inside and needs no clipping. Otherwise the visible part
  // is given in the child's own coordinates: a child at {90, 2, 110, 18} in {2, 2, 98, 18} gets
  // {0, 0, 8, 16}. If they do not overlap, the region is empty and hides the child completely.
  if (B.Left >= ARect.Left && B.Top >= ARect.Top && B.Right <= ARect.Right && B.Bottom <= ARect.Bottom) return nullptr;
  TRect In{std::max(B.Left, ARect.Left), std::max(B.Top, ARect.Top), std::min(B.Right, ARect.Right),
           std::min(B.Bottom, ARect.Bottom)};
  if (In.Right < In.Left) In.Right = In.Left;
  if (In.Bottom < In.Top) In.Bottom = In.Top;
  return CreateRectRgn(In.Left - B.Left, In.Top - B.Top, In.Right - B.Left, In.Bottom - B.Top);
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (UsesStandardChildLayout()) {
    TcxControl::AlignControls(AControl, Rect);
    return;
  }
  // The container's own scroll bars are placed by UpdateScrollBar and must not be clipped here. A
  // call without a control goes to the standard alignment.
  if (FAlignLockCount > 0 || (AControl && IsOwnScrollPart(AControl))) return;
  if (!AControl) {
    TcxControl::AlignControls(AControl, Rect);
    return;
  }
  auto* Child = dynamic_cast<TWinControl*>(AControl);
  if (!Child || !Child->HandleAllocated() || FCreating) return;
  // Applied every time: the child may have been moved since.
  HRGN Region = GetChildControlRegion(Rect, Child);
  SetWindowRgn(Child->Handle(), Region, TRUE);  // the window owns it now
  FInnerControlRegionEmpty = !Region;
  if (Region) GetRgnBox(Region, &FInnerControlRegion);
}

// --- scroll-bar mirroring ---

void TcxContainer::PostRecalcScrollBars() {
  if (IsBeingDestroyed() || !HandleAllocated() || !FInnerControl) return;
  // Posted, not sent, so that the inner window finishes its current work before its scroll bars
  // are read. Dispatch answers the message with SyncScrollBars.
  PostMessageA(Handle(), CM_SYNCSCROLLBARS, 0, 0);
}

void TcxContainer::SyncScrollBars(bool ARangesOnly) {
  if (!UsesScrollBars() || !FInnerControl || IsBeingDestroyed()) return;
  for (TcxControlScrollBar* Bar : {HScrollBar(), VScrollBar()}) {
    if (!Bar) continue;
    // A full run first decides whether each bar is shown and where; ARangesOnly leaves that alone
    // and copies the numbers only. Hidden bars are passed over.
    if (!ARangesOnly) UpdateScrollBar(Bar);
    if (!Bar->GetVisible() || !FInnerControl->HandleAllocated()) continue;
    SCROLLINFO Si{};
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    if (!GetScrollInfo(FInnerControl->Handle(), Bar->GetKind() == sbHorizontal ? SB_HORZ : SB_VERT, &Si)) continue;
    TcxScrollBarData& D = Bar->Data;
    D.Min = Si.nMin;
    D.Max = Si.nMax;
    // The page is capped at the maximum: a page of 200 in a range ending at 50 becomes 50.
    D.PageSize = std::min<Integer>(Integer(Si.nPage), Si.nMax);
    D.Position = Si.nPos;
    Bar->ApplyData();
    Bar->Invalidate();
  }
}

bool TcxContainer::GetInnerScrollBarInfo(TScrollBarKind AKind, SCROLLBARINFO& AInfo) const {
  if (IsBeingDestroyed() || !GetParent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return false;
  return CallGetScrollBarInfo(FInnerControl->Handle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, AInfo) !=
         FALSE;
}

bool TcxContainer::IsScrollBarInfoVisible(const SCROLLBARINFO& AInfo) const {
  // The first state entry describes the scroll bar as a whole; the later ones describe its parts.
  return !(AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
}

bool TcxContainer::IsScrollBarEnabled(TcxControlScrollBar* ABar, const SCROLLBARINFO& AInfo) const {
  return ABar->GetParent() && ABar->GetParent()->GetEnabled() && !(AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

TRect TcxContainer::ScrollBarRectToClient(const TRect& AScreenRect) const {
  // Only the corner is converted, and the size is carried over. A rectangle that sticks out of the
  // container gives an empty one, which makes UpdateScrollBar hide the bar: in a width of 100, one
  // reaching from 90 to 107 is refused.
  const TPoint TL = ScreenToClient({AScreenRect.Left, AScreenRect.Top});
  const TRect R{TL.X, TL.Y, TL.X + AScreenRect.Width(), TL.Y + AScreenRect.Height()};
  const TRect S = SizeRect();
  if (R.Left < S.Left || R.Top < S.Top || R.Right > S.Right || R.Bottom > S.Bottom) return {};
  return R;
}

void TcxContainer::SetScrollBarVisible(TcxControlScrollBar* ABar, bool AVisible) {
  ABar->Data.Visible = AVisible;
  if (AVisible) {
    ABar->SetVisible(true);
    // The bar has to lie above the inner control, because it covers the inner window's own scroll
    // bar at the same place.
    ABar->BringToFront();
  } else {
    ABar->SetVisible(false);
  }
}

void TcxContainer::UpdateScrollBar(TcxControlScrollBar* ABar) {
  SCROLLBARINFO Info;
  // Info is filled only if the first call succeeds, so the order of the two tests matters. The
  // bounds are set before the bar is shown, so it does not flash up at its former place.
  if (!GetInnerScrollBarInfo(ABar->GetKind(), Info) || !IsScrollBarInfoVisible(Info)) {
    SetScrollBarVisible(ABar, false);
    return;
  }
  ABar->Data.Enabled = IsScrollBarEnabled(ABar, Info);
  ABar->SetEnabled(ABar->Data.Enabled);
  const TRect R = ScrollBarRectToClient(Info.rcScrollBar);
  ABar->SetBoundsRect(R);
  SetScrollBarVisible(ABar, !R.IsEmpty());
}

void TcxContainer::EnabledStateChanged() {
  if (UsesScrollBars())
    for (TcxControlScrollBar* Bar : {HScrollBar(), VScrollBar()})
      if (Bar) Bar->SetEnabled(GetEnabled());
  RefreshStateAtCursor(false);
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  // The mouse mostly meets the inner control, which covers the client area, so a drag has to be
  // able to start there in the same way.
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

TDragImageList* TcxContainer::GetDragImages() {
  return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

namespace {
// DragCanceled is the class library's protected hook; a derived view of
// the control reaches it on the inner control.
struct TControlDragAccess : TControl {
  // Naming the member through the derived struct satisfies the access check, while the resulting
  // pointer belongs to the class that declares the member. It can therefore be called on the inner
  // control, which is no TControlDragAccess.
  static constexpr auto DragCanceledFn = &TControlDragAccess::DragCanceled;
};
}  // namespace

void TcxContainer::DragCanceled() {
  TcxControl::DragCanceled();
  if (FInnerControl) (FInnerControl->*TControlDragAccess::DragCanceledFn)();
}

void TcxContainer::ChangeScale(Integer M, Integer D) {
  TcxContainerStyle* N = FStyles->Normal();
  const bool Loading = ComponentState().Contains(csLoading);
  // The style's font is scaled only on a real change of scale and only if one is assigned. During
  // loading the sfFont flag must be set as well.
  const bool ScaleStyleFont = M != D && N->IsValueAssigned(cxsv::Font) && (!Loading || FScalingFlags.Contains(sfFont));
  // The control's own font scales without becoming the style's.
  FInternalSetting = !GetParentFont();
  try {
    TcxControl::ChangeScale(M, D);
  } catch (...) {
    FInternalSetting = false;
    throw;
  }
  FInternalSetting = false;
  if (!ScaleStyleFont) return;
  if (N->IsOwnValueAssigned(cxsv::Font)) {
    TFont* F = N->GetFont();
    // MulDiv rounds to the nearest whole number: size 9 scaled by 120 over 96 is 11.25 and becomes
    // 11.
    F->SetSize(MulDiv(F->GetSize(), M, D));
  } else if (Loading) {
    // During loading a font that is not the style's own comes from its controller, so the
    // controller's font is scaled instead.
    if (TcxStyleController* C = N->ActiveStyleController()) C->ScaleFont(M, D);
  }
}

void TcxContainer::AdjustClientRect(TRect& Rect) const {
  // The base class may ask before the view info is made or after it is freed; the rectangle then
  // stays as it was given.
  if (!FDestroying && FViewInfo) Rect = FViewInfo->ClientRect;
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // These class styles would repaint the whole window on each change of size. Resize calls for a
  // refresh, which invalidates what is needed.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const TCreateParams& Params) {
  // The window is made without its text, which then goes in through the
  // default procedure: creation itself never carries the caption.
  TCreateParams P = Params;
  P.Caption.clear();
  TcxControl::CreateWindowHandle(P);
  if (HandleAllocated() && !Params.Caption.empty())
    DefWindowProcA(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
}

void TcxContainer::CreateWnd() {
  TcxControl::CreateWnd();
  // Earlier refreshes returned early for want of a window. This is the first that can hook the
  // inner control and set the window region.
  RefreshStateAtCursor(false);
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  if (!FCreating) RefreshStateAtCursor(false);
}

void TcxContainer::Paint() {
  if (!FViewInfo) return;
  TcxCanvas* C = GetCxCanvas();
  if (!RectVisible(C->GetDC(), &FViewInfo->Bounds)) return;
  // A paint copy goes to a device context that the window region does not clip, so the same
  // outline is set as a clip region there.
  if (ControlState().Contains(csPaintCopy)) SetPaintRegion();
  FViewInfo->DrawOn(C);
}

void TcxContainer::SetPaintRegion() {
  HRGN Rgn = CreateContainerRegion(GetRegionBounds(), FViewInfo->NativeStyle, FViewInfo->Shadow);
  if (!Rgn) return;
  TcxRegion R(Rgn);
  GetCxCanvas()->ApplyClipRegion(&R, roIntersect);
}

void TcxContainer::SetCursorMessage(TMessage& Message) {
  // The border is not the content: whatever cursor the control shows, the
  // frame around the client rectangle shows the arrow.
  TPoint P;
  // Only a message about this window itself, with the mouse in its client area, is looked at.
  // Result 1 tells Windows that the cursor has been set.
  if (HWND(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT && GetCursorPos(&P)) {
    P = ScreenToClient(P);
    if (!PtInRect(&FViewInfo->ClientRect, P)) {
      ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      Message.Result = 1;
      return;
    }
  }
  TcxControl::Dispatch(Message);
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The point -1, -1 means that the menu was called from the keyboard, so no position is tested.
  // At a refused position Handled is set, which keeps the menu from opening.
  if ((MousePos.X == -1 && MousePos.Y == -1) || AcceptsPopupAt(MousePos))
    TcxControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

// --- focus and keys ---

bool TcxContainer::Focused() const {
  // The container counts as focused when either its own window or the inner one has the focus, so
  // the frame keeps its focused look while the user types.
  if (IsInDesignMode() || !HandleAllocated()) return false;
  const HWND F = GetFocus();
  if (!F) return false;
  return F == const_cast<TcxContainer*>(this)->Handle() ||
         (FInnerControl && FInnerControl->HandleAllocated() && F == FInnerControl->Handle());
}

bool TcxContainer::MayFocusOnClick() const {
  // A click on the frame must not pull the focus out of the inner control, nor interfere while a
  // mouse press on that control is being handled.
  const bool InnerFocused = FInnerControl && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->Handle();
  return TcxControl::MayFocusOnClick() && !InnerFocused && !FInnerControlMouseDown;
}

bool TcxContainer::WantsTabStop() const {
  return !(FInnerControl && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->Handle());
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TcxContainer::GetTabOrderList(TWinControlList& List) const {
  TcxControl::GetTabOrderList(List);
  if (!FInnerControl) return;
  TCustomForm* Form = GetParentForm(this);
  // This applies only while the inner control is the form's active one. The list A, container,
  // inner, B then becomes A, inner, B, so the search for the next control starts from the right
  // place.
  if (!Form || Form->GetActiveControl() != FInnerControl || !CanFocus()) return;
  auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return;
  // Once, in the container's place: listed twice, the inner control would
  // be the next control after itself.
  *It = FInnerControl;
  List.erase(std::remove(It + 1, List.end(), FInnerControl), List.end());
}

void TcxContainer::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TcxControl::GetChildren(
      [&](TComponent* Child) {
        // The inner control is left out, so that streaming, which walks the children through this
        // method, does not save it as a separate component.
        if (!FInnerControl || Child != FInnerControl) Proc(Child);
      },
      Root);
}

void TcxContainer::SetFocus() {
  EnsureInnerHook();
  if (IsInDesignMode() || IsContainerFocused()) return;
  // Setting the focus sends WM_SETFOCUS, and Dispatch may already have passed it on by the time
  // this returns. The focus is therefore read again before anything more is done.
  TcxControl::SetFocus();
  // A hidden inner control (an editor painting its own text) leaves the
  // focus with the container.
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated() &&
      FInnerControl->CanFocus()) {
    FocusInnerControl();
    if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
  }
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  if (Key != VK_TAB || !Focused() || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || HandlesTabKey()) return;
  // The key is cleared so that nobody handles Tab a second time. The search starts at the form's
  // active control and runs backward with Shift. If the focus is still on the container
  // afterwards, it goes to the inner control.
  Key = 0;
  if (TCustomForm* F = GetParentForm(this)) {
    TWinControl* From = F->GetActiveControl() ? F->GetActiveControl() : this;
    F->SelectNext(From, !Shift.Contains(ssShift), true);
  }
  if (HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (!GetVisible()) return;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      if (FInnerControl && FInnerControl->HandleAllocated()) {
        // The editor hears the key it hands on, also when the inner window
        // was made after it took the focus.
        EnsureInnerHook();
        // With an inner window present, key messages go there and the container's own key handling
        // does not see them. The inner window's answer becomes the result.
        Message.Result = SendMessageA(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // WParam names the window that loses the focus here, and in WM_KILLFOCUS the one that
      // receives it. A move between the container and its inner control stays inside the unit, so
      // neither message is passed on as a change of focus.
      if (FInnerControl && FInnerControl->HandleAllocated() && HWND(Message.WParam) == FInnerControl->Handle()) {
        Message.Result = 0;
        return;
      }
      TcxControl::Dispatch(Message);
      if (!IsBeingDestroyed() && FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus())
        FocusInnerControl();
      return;
    case WM_KILLFOCUS:
      if (FInnerControl && FInnerControl->HandleAllocated() && HWND(Message.WParam) == FInnerControl->Handle()) {
        Message.Result = 0;
        return;
      }
      break;
    // The border is drawn in Paint, inside the client area, so there is no non-client part to
    // paint.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR: SetCursorMessage(Message); return;
    case CM_CTL3DCHANGED:
      // The base class handles the change first, so the refresh sees the new values. The enabled
      // and system colour messages keep the same order.
      TcxControl::Dispatch(Message);
      RefreshStateAtCursor(false);
      return;
    case CM_ENABLEDCHANGED:
      TcxControl::Dispatch(Message);
      EnabledStateChanged();
      return;
    case CM_SYNCSCROLLBARS: SyncScrollBars(false); return;
    case CM_FONTCHANGED:
      // A font set internally is already known to the style. The inner control is placed again, as
      // a change of font may have altered its size.
      if (FInternalSetting) {
        TcxControl::Dispatch(Message);
        PlaceInnerControl();
        RefreshStateAtCursor(false);
        return;
      }
      {
        TcxContainerStyle* N = FStyles->Normal();
        // Writing the font marks it as the style's own. If it was not before, the mark is taken
        // off again, so the style shows this font and still counts as having none assigned.
        const bool WasAssigned = N->IsOwnValueAssigned(cxsv::Font);
        N->SetFont(GetFont());
        // Silently: a font update now would reset the font just written
        // (the control is between its parent's font and its flag).
        if (!WasAssigned) N->UnmarkAssigned(cxsv::Font);
      }
      break;
    case CM_SYSCOLORCHANGE:
      TcxControl::Dispatch(Message);
      RefreshStateAtCursor(false);
      return;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: ParentFontChanged(Message); return;
    case WM_WINDOWPOSCHANGING:
      if (IsBeingDestroyed()) return;
      TcxControl::Dispatch(Message);
      // A window moved while it holds the focus hands it on as a focused
      // container does.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated() &&
          FInnerControl->CanFocus())
        if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
      return;
    default: break;
  }
  TcxControl::Dispatch(Message);
}

// The parent's colour comes in through SetColor, which would write it into
// the normal style as the control's own: taken back out, so the style goes
// on following the parent (or its controller).
void TcxContainer::ParentColorChanged(TMessage& Message) {
  TcxContainerStyle* N = FStyles->Normal();
  // This must be read before the message is dispatched, since the dispatch can write the parent's
  // colour into the style and mark it as assigned.
  const bool WasAssigned = N->IsOwnValueAssigned(cxsv::Color);
  TcxControl::Dispatch(Message);
  if (IsBeingDestroyed()) return;
  if (!WasAssigned || GetParentColor()) N->SetAssignedValues(N->GetAssignedValues() & ~cxsv::Bit(cxsv::Color));
  // With the mark removed, the style may answer with another colour than the control now has;
  // applying the style brings the two together again.
  if (N->GetColor() != GetColor()) ApplyStyleToControl(N);
  if (HasTransparentBackground() && !GetParentColor()) Invalidate();
}

void TcxContainer::ParentFontChanged(TMessage& Message) {
  TcxContainerStyle* N = FStyles->Normal();
  // As with the colour, the mark is read before the dispatch and removed afterwards. A font that
  // was the style's own stays so, unless the control now follows its parent's.
  const bool WasAssigned = N->IsOwnValueAssigned(cxsv::Font);
  TcxControl::Dispatch(Message);
  if (IsBeingDestroyed()) return;
  if (!GetParentFont()) N->ControllerChanged();
  if (!WasAssigned || GetParentFont()) N->SetAssignedValues(N->GetAssignedValues() & ~cxsv::Bit(cxsv::Font));
}

// --- mouse ---

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The base class runs the mouse event handlers, and one of them may free the container. The
  // refresh happens only if it is still there.
  TcxObjectLinkGuard Alive(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Alive.Alive()) RefreshState({X, Y}, MouseButtonToButtonCode(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Alive.Alive()) RefreshState({X, Y}, MouseButtonToButtonCode(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TcxControl::MouseMove(Shift, X, Y);
  if (!Alive.Alive()) return;
  // Held buttons and shift keys come in through Shift and suppress the hot state, so dragging
  // across the container does not light it up.
  RefreshState({X, Y}, 0, Shift, true);
  StartMouseLeaveWatch(this, GetHotTrackArea(), this);
}
