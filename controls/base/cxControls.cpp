/*
 * Implements the base control: border, scroll bars, focus, child components, both kinds of
 * dragging, the popup menu and middle-button scrolling. Messages enter through WndProc, pass to
 * Dispatch and the mouse and key methods, and WndProc then adds the focus notice and button
 * actions. Scroll bars work in two stages: SetScrollBarParams only records wanted values in each
 * bar's Data, and RefreshScrollBars repeats the computation until it settles, then applies and
 * places the bars. A drag-and-drop session moves through the none, starting and in-process states,
 * and EndDragAndDrop is its common way out. Calls that may free the control are followed by a
 * check of an object link.
 */
#include "controls/base/cxControls.h"

#include <algorithm>
#include "platform/forms/ControlMessages.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Mouse.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/ImageListDrag.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DcObject.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

// --- TcxDragAndDropObject ---

void TcxDragAndDropObject::SetDirty(bool Value) {
  if (FDirty == Value) return;
  FDirty = Value;
  DirtyChanged();
}

void TcxDragAndDropObject::DragAndDrop(TPoint, bool& Accepted) {
  // The flag is cleared before the cursor is chosen, so DirtyChanged runs only if it had been set.
  SetDirty(false);
  if (Screen) Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

void TcxDragAndDropObject::Start() {
  TPoint P;
  GetCursorPos(&P);
  // Both positions begin equal, so the first Track sees the movement from where the session
  // started.
  CurMousePos = PrevMousePos = FControl->ScreenToClient(P);
  BeginDragAndDrop();
}

void TcxDragAndDropObject::Track(TPoint P, bool& Accepted) {
  // The old position is saved first; DragAndDrop can then compare the two for the distance moved.
  PrevMousePos = CurMousePos;
  CurMousePos = P;
  DragAndDrop(P, Accepted);
}

void TcxDragAndDropObject::Finish(bool Accepted) {
  EndDragAndDrop(Accepted);
  AfterDragAndDrop(Accepted);
}

// --- TcxControlChildComponent ---

TcxControlChildComponent::TcxControlChildComponent(TComponent* AOwner) : TcxComponent(AOwner) {}

TcxControlChildComponent::TcxControlChildComponent(TcxControl* AControl, bool AAssignOwner)
    : TcxComponent(AAssignOwner && AControl ? AControl->Owner() : nullptr) {
  // Joined through the control, so that a control that goes first lets go of it.
  if (AControl) AControl->AddChildComponent(this);
}

TcxControlChildComponent::~TcxControlChildComponent() {
  // FControl is already nil when the control went first, because its destructor clears it.
  if (FControl) FControl->RemoveChildComponent(this);
}

TComponent* TcxControlChildComponent::GetParentComponent() { return FControl; }

void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  // A value that is not a TcxControl, nil included, leaves the present control as it is.
  if (auto* C = dynamic_cast<TcxControl*>(Value)) C->AddChildComponent(this);
}

// --- TcxDragControlObject ---

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  // The copy cursor depends on the Ctrl key at this moment, so it changes while the drag is under
  // way.
  if (Accepted && dynamic_cast<TcxControl*>(Control()) && IsCtrlPressed()) return TCursor(crcxDragCopy);
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

void TcxDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // The object frees itself once the inherited notices are done. Nothing may use it after this
  // call, and it must have been made with new.
  delete this;
}

// --- TcxControlScrollBar ---

TcxControlScrollBar::TcxControlScrollBar(TcxControl* AOwner, TScrollBarKind AKind) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  TControlStyle S = ControlStyle();
  S.Exclude(csFramed);
  S.Include(csNoDesignVisible);
  SetControlStyle(S);
  SetTabStop(false);
  SetVisible(false);
  SetKind(AKind);
  // The bar follows the owner's look, so the owner's look-and-feel object must exist before the
  // bar is made.
  GetLookAndFeel()->SetMaster(AOwner->GetLookAndFeel());
}

// Moves the recorded values into the real bar. A bar about to be hidden keeps its last range,
// since only a visible one needs it.
void TcxControlScrollBar::ApplyData() {
  if (Data.Visible) {
    ApplyRange(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  SetVisible(Data.Visible);
}

void TcxControlScrollBar::FocusOwnerOnClick() {
  TWinControl* P = GetParent();
  if (auto* C = dynamic_cast<TcxControl*>(P)) {
    // A parent of this family may refuse focus through MayFocusOnScrollBarClick; another kind of
    // parent takes it whenever it can.
    if (C->MayFocusOnScrollBarClick() && C->CanFocus()) C->SetFocus();
  } else if (P && P->CanFocus())
    P->SetFocus();
}

void TcxControlScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    // Answering 1 lets mouse messages through at design time, so the bar can be scrolled in the
    // form designer.
    Message.Result = 1;
    return;
  }
  // Focus moves before the bar handles the press, so the parent already has it when scrolling
  // begins.
  if (Message.Msg == WM_LBUTTONDOWN) FocusOwnerOnClick();
  TcxScrollBar::Dispatch(Message);
}

// --- TcxSizeGrip ---

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  TControlStyle S = ControlStyle();
  S.Include(csNoDesignVisible);
  SetControlStyle(S);
  SetVisible(false);
}

void TcxSizeGrip::Paint() {
  Canvas()->Brush()->SetColor(GetColor());
  Canvas()->FillRect(GetClientRect());
}

// --- TcxControl ---

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TcxControl::LookAndFeelChanged);
  SetTabStop(WantsTabStop());
  FSavedCursor = GetCursor();
}

void TcxControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  // The object is still whole here, so a descendant's overrides take part in ending the drag; in
  // the destructor they no longer would.
  if (Dragging()) EndDrag(false);
}

TcxControl::~TcxControl() {
  // Reached without BeforeDestruction only by a control that was not
  // deleted; its drag ends without the derived parts.
  if (Dragging()) EndDrag(false);
  // With this set EndDragAndDrop returns at once and SetDragAndDropState no longer calls
  // MouseOperationsCancelled.
  FEndingDragAndDrop = true;  // no call-outs while going
  // Child components that outlive the control must not reach back to it.
  for (TcxControlChildComponent* C : std::vector<TcxControlChildComponent*>(FChildComponents)) C->SetControl(nullptr);
  FChildComponents.clear();
  FFontListeners.clear();
  FDragAndDropObject.reset();
  if (FHScrollBar) {
    // Unregistered together with the bars, mirroring MakeScrollBars; otherwise the settings
    // controller would keep a pointer to a dead control.
    TcxSettingsController::Instance().Remove(this);
    delete FSizeGrip;
    delete FVScrollBar;
    delete FHScrollBar;
    FSizeGrip = nullptr;
    FVScrollBar = FHScrollBar = nullptr;
  }
  // The wrapper refers to the base class's canvas, so it goes before the base destructor runs.
  FCanvas.reset();
  FLookAndFeel.reset();
  // Turns every guard still on the stack to not alive. WndProc and MouseDown rely on this after
  // calls that may have freed the control.
  ClearObjectLinks(this);
}

void TcxControl::CreateWnd() {
  // Asked here rather than at construction, where a descendant's answer
  // cannot be heard yet.
  if (UsesDragImages()) {
    TControlStyle S = ControlStyle();
    S.Include(csDisplayDragImage);
    SetControlStyle(S);
  }
  TCustomControl::CreateWnd();
  // Only now is there a window for the bars to be children of.
  AttachScrollBars();
}

// Makes both bars and the grip on first need and answers whether they exist. It is const because
// getters may be the first to ask; none are made for a control that uses no bars or is being
// destroyed.
bool TcxControl::MakeScrollBars() const {
  // The three parts are made together, so the horizontal bar stands for all of them.
  if (FHScrollBar) return true;
  if (!UsesScrollBars() || ComponentState().Contains(csDestroying)) return false;
  auto* Self = const_cast<TcxControl*>(this);
  FHScrollBar = new TcxControlScrollBar(Self, sbHorizontal);
  FVScrollBar = new TcxControlScrollBar(Self, sbVertical);
  FHScrollBar->OnScroll = TScrollEvent(Self, &TcxControl::ScrollBarScroll);
  FVScrollBar->OnScroll = TScrollEvent(Self, &TcxControl::ScrollBarScroll);
  FSizeGrip = new TcxSizeGrip(Self);
  TcxSettingsController::Instance().Add(Self);
  // With a window present the parts are attached now, otherwise CreateWnd does it.
  // AttachScrollBars calls back here, but the bar pointer is set by then and the call returns at
  // once.
  if (HandleAllocated()) Self->AttachScrollBars();
  return true;
}

void TcxControl::AttachScrollBars() {
  if (!MakeScrollBars()) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's own painting off its child windows, the scroll bars among them.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CursorModified() { FSavedCursor = GetCursor(); }

bool TcxControl::CanReceiveFocus() const {
  if (!CanFocus() || !GetEnabled() || !GetVisible()) return false;
  // A form's own CanFocus does not look at the form itself: a disabled or
  // hidden form takes no focus either.
  TCustomForm* Form = GetParentForm(const_cast<TcxControl*>(this));
  return !Form || (Form->CanFocus() && Form->GetEnabled() && Form->GetVisible());
}

bool TcxControl::IsOwnScrollPart(TControl* AControl) const {
  return AControl && FHScrollBar &&
         (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

void TcxControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The bars and grip are left out of the child list because the control makes them itself;
  // streamed with a form they would exist twice. A child that is not a TControl casts to nil and
  // is passed on.
  TCustomControl::GetChildren(
      [&](TComponent* Child) {
        if (!IsOwnScrollPart(dynamic_cast<TControl*>(Child))) Proc(Child);
      },
      Root);
}

// Only the sign of the delta counts. A delta of -120 with 3 wheel lines and kind 2 calls
// ScrollStep(4) three times.
bool TcxControl::DoMouseWheel(TShiftState, int AWheelDelta, TPoint) {
  if (GetWheelScrollKind() == 0) return false;
  for (int i = 0; i < Mouse->WheelScrollLines; ++i) {
    // Asked again before each line, because a step may change which bars there are.
    const int Kind = GetWheelScrollKind();
    if (Kind == 0) break;
    ScrollStep(Kind == 2 ? (AWheelDelta > 0 ? 3 : 4) : (AWheelDelta > 0 ? 1 : 2));
  }
  return true;
}

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  LayoutModified();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  LayoutModified();
}

int TcxControl::GetBorderWidth() const { return FBorderStyle == cxcbsNone ? 0 : GetPainter()->BorderWidth(); }

TRect TcxControl::GetPaintBounds() const {
  if (!FExplicitPaintBounds.IsEmpty()) return FExplicitPaintBounds;
  // Without a window there is no client rectangle to ask for, so the control's own size stands in.
  return HandleAllocated() ? GetClientRect() : TRect{0, 0, GetWidth(), GetHeight()};
}

// A 200 by 100 control with a border of 2 starts from {2, 2, 198, 98}. With both bars 17 thick the
// content is {2, 2, 181, 81}, the horizontal bar takes {2, 81, 181, 98} and the vertical bar {181,
// 2, 198, 81}.
TRect TcxControl::GetContentBounds() const {
  TRect R = GetPaintBounds();
  const int B = GetBorderWidth();
  R = {R.Left + B, R.Top + B, R.Right - B, R.Bottom - B};
  if (HScrollBarShown()) R.Bottom -= FHScrollBar->GetHeight();
  if (VScrollBarShown()) R.Right -= FVScrollBar->GetWidth();
  return R;
}

bool TcxControl::HScrollBarShown() const {
  if (!FHScrollBar) return false;
  // While parameters are being computed the planned visibility counts, not the real one, so the
  // content bounds answer for the layout being tried.
  return FComputingScrollBars ? FHScrollBar->Data.Visible : FHScrollBar->GetVisible();
}

bool TcxControl::VScrollBarShown() const {
  if (!FVScrollBar) return false;
  return FComputingScrollBars ? FVScrollBar->Data.Visible : FVScrollBar->GetVisible();
}

TRect TcxControl::GetHScrollBarRect() const {
  TRect R = GetContentBounds();
  // The content bounds already leave the bar's strip free, so the bar starts where the content
  // ends. The bars must exist.
  R.Top = R.Bottom;
  R.Bottom = R.Top + FHScrollBar->GetHeight();
  return R;
}

TRect TcxControl::GetVScrollBarRect() const {
  TRect R = GetContentBounds();
  R.Left = R.Right;
  R.Right = R.Left + FVScrollBar->GetWidth();
  return R;
}

TRect TcxControl::GetSizeGripRect() const {
  // Taken from where the bars now stand, so both must have been placed first.
  return {FVScrollBar->GetLeft(), FHScrollBar->GetTop(), FVScrollBar->GetLeft() + FVScrollBar->GetWidth(),
          FHScrollBar->GetTop() + FHScrollBar->GetHeight()};
}

// The grip comes last because its rectangle is read from the two bars.
void TcxControl::PlaceScrollBars() {
  if (FHScrollBar->GetVisible()) FHScrollBar->SetBoundsRect(GetHScrollBarRect());
  if (FVScrollBar->GetVisible()) FVScrollBar->SetBoundsRect(GetVScrollBarRect());
  if (FSizeGrip->GetVisible()) FSizeGrip->SetBoundsRect(GetSizeGripRect());
}

void TcxControl::BringInternalControlsToFront() {
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  FSizeGrip->BringToFront();
}

// Records what a bar should show without touching the bar itself; ApplyData does that later. This
// is how ComputeScrollBarParams can run several times without flicker or layout calls from the
// bars.
void TcxControl::SetScrollBarParams(TScrollBarKind AKind, Integer AMin, Integer AMax, SmallInt AStep, Integer APage,
                                    Integer APosition, bool AAllowShow, bool AAllowHide) {
  if (!MakeScrollBars()) return;
  TcxControlScrollBar* Bar = BarOf(AKind);
  if (!Bar) return;
  // Starts from the previous data, so a disabled bar keeps its old range and position.
  TcxScrollBarData D = Bar->Data;
  // The ScrollBars property has the last word: a bar it leaves out stays hidden whatever the
  // caller allows.
  const bool Admitted = FScrollBars == ssBoth || (AKind == sbHorizontal ? FScrollBars == ssHorizontal
                                                                        : FScrollBars == ssVertical);
  D.AllowShow = AAllowShow && Admitted;
  D.AllowHide = AAllowHide;
  if (!D.AllowShow)
    D.Visible = false;
  else if (AMax < AMin || APage >= AMax - AMin + 1 || APosition < AMin) {
    // Nothing to scroll.
    if (D.AllowHide)
      D.Visible = false;
    else {
      D.Visible = true;
      D.Enabled = false;
    }
  } else {
    D.Min = AMin;
    D.Max = AMax;
    D.Position = APosition;
    D.PageSize = APage;
    D.SmallChange = AStep;
    D.LargeChange = APage;
    D.Visible = true;
    D.Enabled = true;
  }
  Bar->Data = D;
}

// Computes, applies and places both bars. A change of visibility calls LayoutModified, which may
// lead back here, so the method is written to be re-entered and to notice when nested passes keep
// undoing each other.
void TcxControl::RefreshScrollBars() {
  if (!MakeScrollBars()) return;
  const bool Outermost = !FInRefresh;
  if (Outermost) {
    // The visibility at the start of the outermost call is what nested passes are compared with.
    FSavedHVisible = FHScrollBar->GetVisible();
    FSavedVVisible = FVScrollBar->GetVisible();
  }
  const bool WasInRefresh = FInRefresh;
  FInRefresh = true;
  const bool HBefore = FHScrollBar->GetVisible(), VBefore = FVScrollBar->GetVisible();
  // Puts the flags back on every way out, exceptions included; the oscillation mark lasts until
  // the outermost call ends.
  struct TRestore {
    TcxControl* C;
    bool Was, Outermost;
    ~TRestore() {
      C->FInRefresh = Was;
      if (Outermost) C->FOscillating = false;
    }
  } Restore{this, WasInRefresh, Outermost};
  if (!FOscillating) {
    // A refresh asked for while parameters are being computed does not start a second computation.
    if (!FComputingScrollBars) {
      FComputingScrollBars = true;
      struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
      } Clear{FComputingScrollBars};
      // Both bars start hidden, so a bar appears only if this computation asks for it.
      FHScrollBar->Data.Visible = false;
      FVScrollBar->Data.Visible = false;
      bool H, V;
      // One bar takes room from the content and may make the other necessary, so the computation
      // repeats until a pass changes neither.
      do {
        H = HScrollBarShown();
        V = VScrollBarShown();
        ComputeScrollBarParams();
      } while (HScrollBarShown() != H || VScrollBarShown() != V);
      // Both bars may go when each fits once the other is gone.
      TcxScrollBarData& HD = FHScrollBar->Data;
      TcxScrollBarData& VD = FVScrollBar->Data;
      if (HD.Visible && HD.Enabled && HD.AllowHide && VD.Visible && VD.Enabled && VD.AllowHide) {
        // Say both bars are 17 thick, both pages are 83 and both ranges are 0 to 94, which is 95
        // units. Without the bars each page would be 100, and 100 >= 95, so neither is needed:
        // each was shown only because of the other.
        const bool HFits = CanHideScrollBarWhenFits(sbHorizontal) &&
                           FVScrollBar->GetWidth() + HD.PageSize >= HD.Max - HD.Min + 1;
        const bool VFits = CanHideScrollBarWhenFits(sbVertical) &&
                           FHScrollBar->GetHeight() + VD.PageSize >= VD.Max - VD.Min + 1;
        if (HFits && VFits) {
          const TcxScrollBarData H0 = HD, V0 = VD;
          // Passing the enlarged page makes SetScrollBarParams find nothing to scroll, and since
          // AllowHide is set it hides the bar.
          SetScrollBarParams(sbHorizontal, H0.Min, H0.Max, SmallInt(H0.SmallChange),
                             H0.PageSize + FVScrollBar->GetWidth(), H0.Position, H0.AllowShow, H0.AllowHide);
          SetScrollBarParams(sbVertical, V0.Min, V0.Max, SmallInt(V0.SmallChange),
                             V0.PageSize + FHScrollBar->GetHeight(), V0.Position, V0.AllowShow, V0.AllowHide);
        }
      }
    }
    // A nested pass that arrives back at the starting visibility would undo what the outer pass
    // just did, and the two could alternate without end.
    if (WasInRefresh && FHScrollBar->Data.Visible == FSavedHVisible && FVScrollBar->Data.Visible == FSavedVVisible)
      FOscillating = true;
    if (FOscillating) {
      // Show the bar that keeps flipping, disabled: that ends the flip-flop.
      for (TcxControlScrollBar* B : {FHScrollBar, FVScrollBar}) {
        const bool Saved = B == FHScrollBar ? FSavedHVisible : FSavedVVisible;
        if (B->GetVisible() != Saved) {
          B->SetEnabled(false);
          B->SetVisible(true);
        }
      }
    } else {
      // Applied only when no oscillation was found, since ApplyData would hide the bar again.
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
  }
  // A bar that came or went moves the content bounds, so the layout is told and this pass stops.
  // Placing happens in a pass that leaves both bars' visibility alone.
  if (FHScrollBar->GetVisible() != HBefore || FVScrollBar->GetVisible() != VBefore) {
    LayoutModified();
    return;
  }
  // The grip fills the corner, which is free only when both bars are shown.
  FSizeGrip->SetVisible(FHScrollBar->GetVisible() && FVScrollBar->GetVisible());
  PlaceScrollBars();
  if (KeepScrollBarsOnTop()) BringInternalControlsToFront();
}

void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  ScrollContent(static_cast<TcxScrollBar*>(Sender)->GetKind(), ScrollCode, ScrollPos);
}

void TcxControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
  LookAndFeelModified(Sender, Values);
  // Another painter may draw another border: the content bounds move.
  if (FBorderStyle == cxcbsDefault) LayoutModified();
  Invalidate();
}

// Directions are 1 left, 2 right, 3 up and 4 down; others do nothing. Left shares the line-up code
// with up, so 3 becomes the vertical bar with scLineUp.
void TcxControl::ScrollStep(int ADirection) {
  if (ADirection < 1 || ADirection > 4 || !MakeScrollBars()) return;
  const TScrollBarKind Kind = ADirection >= 3 ? sbVertical : sbHorizontal;
  const TScrollCode Code = (ADirection == 1 || ADirection == 3) ? scLineUp : scLineDown;
  Integer Pos = BarOf(Kind)->GetPosition();
  ScrollContent(Kind, Code, Pos);
}

void TcxControl::ScrollBarMetricsChanged() {
  if (!MakeScrollBars()) return;
  const int CY = GetSystemMetrics(SM_CYHSCROLL), CX = GetSystemMetrics(SM_CXVSCROLL);
  // Every WM_NCCALCSIZE posts the message that leads here, so unchanged sizes must stop at this
  // point or each size calculation would cause a new layout.
  if (FHScrollBar->GetHeight() == CY && FVScrollBar->GetWidth() == CX) return;
  FHScrollBar->SetHeight(CY);
  FVScrollBar->SetWidth(CX);
  LayoutModified();
}

void TcxControl::InvalidateArea(const TRect& R, bool AEraseBackground) {
  // Without a window there is nothing to repaint; asking for Handle would create one.
  if (HandleAllocated()) InvalidateRect(Handle(), &R, AEraseBackground);
}

bool TcxControl::MayFocusOnClick() const {
  return !IsInDesignMode() && FFocusOnClick && WantsTabStop() && CanFocus();
}

void TcxControl::FocusModified() {
  if (OnFocusChanged.Assigned()) OnFocusChanged(this);
}

void TcxControl::NotifyMouseEnter(TControl*) {
  if (OnMouseEnter.Assigned()) OnMouseEnter(this);
}

void TcxControl::NotifyMouseLeave(TControl*) {
  if (OnMouseLeave.Assigned()) OnMouseLeave(this);
}

void TcxControl::Paint() {
  if (FBorderStyle == cxcbsDefault) {
    GetPainter()->DrawControlBorder(FCanvas.get(), GetPaintBounds());
    // Clipped after the border is drawn, so the painting that follows cannot run over the border
    // or the scroll bar strips.
    FCanvas->IntersectClipRect(GetContentBounds());
  }
  TCustomControl::Paint();
  if (GetParentBackground()) ParentBackgroundModified();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  LayoutModified();
}

void TcxControl::WndProc(TMessage& Message) {
  // Any handler may free the control, so no member is touched after a dispatch until this link has
  // been checked.
  TcxObjectLinkGuard Link(this);
  const bool LeftPress = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
  if (LeftPress && !Dragging() && !IsInDesignMode() && GetDragMode() == dmAutomatic) {
    // The control starts the automatic drag itself once the mouse leaves
    // the threshold square (HandleMouseButtonDown): the press still reaches it.
    if (Message.Msg == WM_LBUTTONDBLCLK && !ControlStyle().Contains(csDoubleClicks)) Message.Msg = WM_LBUTTONDOWN;
    TControlState S = ControlState();
    // This path goes round the inherited WndProc, so the pressed state is kept by hand around the
    // dispatch.
    S.Include(csLButtonDown);
    SetControlState(S);
    Dispatch(Message);
    if (Link.Alive()) {
      S = ControlState();
      S.Exclude(csLButtonDown);
      SetControlState(S);
    }
  } else
    TCustomControl::WndProc(Message);
  if (!Link.Alive()) return;
  // Runs after the message has been handled, so the focus or capture it set is already in place.
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: FocusModified(); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      // The message's 16-bit fields cannot hold points of a wider control.
      if (HandleAllocated() && (GetWidth() > 32768 || GetHeight() > 32768)) {
        GetCursorPos(&P);
        P = ScreenToClient(P);
      }
      const TMouseButton B = Message.Msg == WM_LBUTTONDOWN ? mbLeft : Message.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      HandleMouseButtonDown(B, P.X, P.Y);
      break;
    }
    default: break;
  }
}

void TcxControl::HandleMouseButtonDown(TMouseButton AButton, int X, int Y) {
  // DetectDrag stands last because it runs its own message loop until the mouse decides; the cheap
  // tests must all pass first. Only answer 1, the mouse leaving the square, begins the drag.
  if (AButton == mbLeft && GetDragMode() == dmAutomatic && GetMouseCapture() &&
      (!IsInDesignMode() || AllowAutoDragAt(X, Y, {})) && AllowDragStartAt(X, Y) && DetectDrag(Handle()) == 1)
    BeginDrag(true, -1);
  else if (AButton == mbMiddle)
    RunScrollingAnchor();
}

// ---------------------------------------------------------------------------
// Font listeners and child components

void TcxControl::AddFontListener(IcxFontListener* AListener) {
  if (AListener) FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  // Takes out one entry. A listener added twice needs two removals.
  auto It = std::find(FFontListeners.begin(), FFontListeners.end(), AListener);
  if (It != FFontListeners.end()) FFontListeners.erase(It);
}

void TcxControl::FontModified() {
  // A listener may leave the list while it hears the change.
  for (IcxFontListener* L : std::vector<IcxFontListener*>(FFontListeners))
    if (std::find(FFontListeners.begin(), FFontListeners.end(), L) != FFontListeners.end()) L->Changed(this, GetFont());
  Invalidate();
}

void TcxControl::AddChildComponent(TcxControlChildComponent* AComponent) {
  if (!AComponent) return;
  // A component belongs to one control at a time, so it leaves the old one before joining this
  // one.
  if (AComponent->Control() && AComponent->Control() != this) AComponent->Control()->RemoveChildComponent(AComponent);
  // Adding it again changes nothing in the list, so one removal is enough.
  if (std::find(FChildComponents.begin(), FChildComponents.end(), AComponent) == FChildComponents.end())
    FChildComponents.push_back(AComponent);
  AComponent->SetControl(this);
}

void TcxControl::RemoveChildComponent(TcxControlChildComponent* AComponent) {
  auto It = std::find(FChildComponents.begin(), FChildComponents.end(), AComponent);
  if (It != FChildComponents.end()) FChildComponents.erase(It);
  // The pointer is cleared only if it names this control; a component that has moved elsewhere
  // keeps its new one.
  if (AComponent && AComponent->Control() == this) AComponent->SetControl(nullptr);
}

// ---------------------------------------------------------------------------
// Class-library drags

void TcxControl::FillDragImages(TcxDragImageList* AList) {
  const TPoint Size = GetDragImageSize();
  AList->SetSize(Size.X, Size.Y);
  // A size of zero leaves the list empty, and GetDragImages then answers nil.
  if (Size.X == 0 || Size.Y == 0) return;
  TBitmap Bmp;
  Bmp.SetSize(Size.X, Size.Y);
  TcxCanvas C(Bmp.Canvas());
  PaintDragImage(&C, {0, 0, Size.X, Size.Y});
  // Pixels in the bitmap's transparent colour become the see-through part of the drag image.
  AList->AddMasked(&Bmp, Bmp.GetTransparentColor());
}

TDragImageList* TcxControl::GetDragImages() {
  if (!UsesDragImages()) return nullptr;
  // Painted once and reused for the whole drag; DoEndDrag drops the list, so the next drag paints
  // afresh.
  if (!FDragImages) {
    FDragImages = CreateDragImageList();
    FillDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  // Pending painting is finished before a drag image can lie over the window.
  Update();
  TCustomControl::DoStartDrag(DragObject);
  // An object supplied by the inherited call, such as from an event handler, is preferred to the
  // standard one.
  if (DragObject) return;
  DragObject = CreateStdDragObject();
  if (DragObject && !AcceptDragObject(DragObject)) {
    // The refused object was made here and handed to nobody, so it is freed here and the drag is
    // called off.
    delete DragObject;
    DragObject = nullptr;
    CancelDrag();
  }
}

void TcxControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  // Released after the inherited call, which may still need the images.
  FDragImages.reset();
}

// The order is focus, drag-and-drop, PreMouseDown, then the inherited press. Each stage may run
// outside code, so the link is checked before the next one.
void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FMouseDownPos = {X, Y};
  TcxObjectLinkGuard Link(this);
  // The second press of a double click does not ask for focus again.
  if (MayFocusOnClickAt(X, Y) && !Shift.Contains(ssDouble)) {
    SetFocus();
    if (!Link.Alive()) return;
    // Focus was refused, for instance by the control that had it. The press is then dropped and
    // the capture released, unless the control works without focus.
    if (!HasFocus() && !AcceptsMouseWhenUnfocused()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (Button == mbLeft && !Shift.Contains(ssDouble) && CanStartDropSession(X, Y)) {
    // Some sessions begin with the press; the others wait in the starting state until MouseMove
    // passes the drag threshold.
    if (DragAndDropObject()->StartsWithoutThreshold())
      StartDropSession();
    else
      SetDragAndDropState(ddsStarting);
  } else
    EndDragAndDrop(false);
  if (!Link.Alive()) return;
  PreMouseDown(Button, Shift, X, Y);
  if (!Link.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Link.Alive() && GetMouseCapture()) FMousePressed = true;
}

void TcxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The cursor follows the point; the control's own cursor stays as it is.
  const TCursor Own = FSavedCursor;
  SetCursor(GetCursorAt(X, Y));
  // Setting the cursor brings CM_CURSORCHANGED, whose handler stores the new cursor as the
  // control's own, so the real one is put back.
  FSavedCursor = Own;
  TCustomControl::MouseMove(Shift, X, Y);
  if (FDragAndDropState == ddsStarting && !IsWithinDragThreshold(FMouseDownPos, X, Y))
    StartDropSession();
  else if (FDragAndDropState == ddsInProcess) {
    // Starts as false on each move, so the drag object has to accept every position anew.
    bool Accepted = false;
    ContinueDropSession({X, Y}, Accepted);
  }
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) EndDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  // Made when first asked for and dropped by EndDragAndDrop, so each session has a fresh object.
  if (!FDragAndDropObject) FDragAndDropObject = CreateDragAndDropObject();
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // While EndDragAndDrop is running this call is held back, so finishing a session is not also
  // reported as a cancellation.
  if (Value == ddsNone && !FEndingDragAndDrop) MouseOperationsCancelled();
}

void TcxControl::StartDropSession() {
  DragAndDropObject()->Start();
  SetMouseCapture(true);
  // DragAndDrop changes the screen cursor on each move; this is the one FinishDropSession puts
  // back.
  FSavedScreenCursor = Screen ? Screen->GetCursor() : crDefault;
  SetDragAndDropState(ddsInProcess);
}

void TcxControl::ContinueDropSession(TPoint P, bool& Accepted) { DragAndDropObject()->Track(P, Accepted); }

void TcxControl::FinishDropSession(bool Accepted) {
  // The state goes to none before the capture is released, so code run by the release no longer
  // sees a session. The drag object is told last, with cursor and capture already restored.
  SetDragAndDropState(ddsNone);
  if (Screen) Screen->SetCursor(FSavedScreenCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->Finish(Accepted);
}

void TcxControl::EndDragAndDrop(bool Accepted) {
  // Ending a session can bring calls back here, through the capture object or the drag object;
  // those return and leave the work to the first call.
  if (FEndingDragAndDrop) return;
  FEndingDragAndDrop = true;
  if (FDragAndDropState == ddsInProcess)
    FinishDropSession(Accepted);
  else
    SetDragAndDropState(ddsNone);
  // Dropped in the starting state too, where the object was already made to ask about its
  // threshold.
  FDragAndDropObject.reset();
  FEndingDragAndDrop = false;
}

void TcxControl::MouseOperationsCancelled() {
  FMousePressed = false;
  SetMouseCaptureObject(nullptr);
}

void TcxControl::CompleteMouseAction() {
  EndDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  // The old object hears of the cancellation while it is still the stored one; the new one is
  // stored afterwards.
  if (auto* Old = dynamic_cast<IcxMouseCaptureObject*>(FMouseCaptureObject)) Old->DoCancelMode();
  FMouseCaptureObject = Value;
  const bool HadCapture = GetMouseCapture();
  SetMouseCapture(Value != nullptr);
  // Losing the capture while a drag waits for its threshold would leave it waiting; WM_CANCELMODE
  // ends it through EndDragAndDrop(false).
  if (HadCapture && !GetMouseCapture() && FDragAndDropState == ddsStarting && HandleAllocated())
    SendMessageA(Handle(), WM_CANCELMODE, 0, 0);
}

bool TcxControl::IgnoresMouseMoveAt(int X, int Y) const {
  return GetDragMode() == dmManual || IsWithinDragThreshold(FMouseDownPos, X, Y);
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FMousePressed = false;
  // A running session is finished as accepted before the inherited call, so the mouse-up event
  // comes after the drop.
  CompleteMouseAction();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // A drag image shown over the window would be painted into the
      // control's picture and left there when the image moves on.
      if (ImageListDragShowing()) {
        ImageList_DragShowNolock(FALSE);
        // The destructor shows the image again even if painting throws.
        struct TShowAgain {
          ~TShowAgain() { ImageList_DragShowNolock(TRUE); }
        } ShowAgain;
        TCustomControl::Dispatch(Message);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (NeedsBackgroundErase()) break;
      // Says the background is done, so Windows does not erase it and the control does not
      // flicker.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE: {
      LRESULT R = 0;
      // FWantedKeys is a set of bits, one per wk constant. Each bit is tested once, so adding the
      // codes gives the same as combining them.
      if (FWantedKeys & (1u << wkAll)) R += DLGC_WANTALLKEYS;
      if (FWantedKeys & (1u << wkArrows)) R += DLGC_WANTARROWS;
      if (FWantedKeys & (1u << wkChars)) R += DLGC_WANTCHARS;
      // With Ctrl held Tab is not claimed, which leaves Ctrl+Tab to the form.
      if ((FWantedKeys & (1u << wkTab)) && !IsCtrlPressed()) R += DLGC_WANTTAB;
      Message.Result = R;
      return;
    }
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(Message);
      // Posted, not called, so the bars are resized only after Windows has finished this size
      // calculation.
      if (HandleAllocated()) PostMessageA(Handle(), CM_SCROLLBARMETRICSCHANGED, 0, 0);
      return;
    case CM_SCROLLBARMETRICSCHANGED: ScrollBarMetricsChanged(); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      // LParam names the control the mouse entered or left, which may be a child; zero means this
      // one.
      TControl* Who = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        NotifyMouseEnter(Who);
      else
        NotifyMouseLeave(Who);
      return;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed: turning the wheel away from the user is positive, towards the
      // user negative.
      const int Delta = short(HIWORD(Message.WParam));
      const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      if (!DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), Delta, P)) break;
      Message.Result = 1;
      return;
    }
    case WM_CANCELMODE:
      // The inherited handling runs first, then whatever is left of the drag and the capture
      // object is cleared.
      TCustomControl::Dispatch(Message);
      EndDragAndDrop(false);
      MouseOperationsCancelled();
      return;
    case CM_CURSORCHANGED:
      TCustomControl::Dispatch(Message);
      CursorModified();
      return;
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      ColorModified();
      return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      TextModified();
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      FontModified();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      VisibilityModified();
      return;
    case WM_CONTEXTMENU: {
      // A result already set means someone has answered the request.
      if (Message.Result != 0 || IsInDesignMode()) break;
      TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      // Windows sends (-1, -1) when the menu was asked for by the keyboard. That is no place on
      // the screen, so it must not be converted or tested against the client area.
      const bool FromKey = P.X == -1 && P.Y == -1;
      if (!FromKey) {
        P = ScreenToClient(P);
        if (!GetClientRect().Contains(P)) break;
      }
      bool Handled = false;
      DoContextPopup(FromKey ? TPoint{-1, -1} : P, Handled);
      Message.Result = Handled ? 1 : 0;
      // Nothing shown here: the parent may have a menu for the point.
      if (!Handled) DefaultHandler(Message);
      return;
    }
    case CN_SYSKEYDOWN:
      if (IsPopupMenuShortCut(Message)) {
        Message.Result = 1;
        return;
      }
      break;
    case CN_KEYDOWN:
      if (IsPopupMenuShortCut(Message)) {
        Message.Result = 1;
        return;
      }
      // Esc during a drag-and-drop ends it, however the form treats Esc.
      if (Message.WParam == VK_ESCAPE && FDragAndDropState != ddsNone) {
        // The form may take Esc for itself, for example to close a dialog. Sending the key
        // straight to the window makes KeyDown end the drag first.
        SendMessageA(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Popup menu

void TcxControl::SetPopupMenu(TComponent* Value) {
  // Only the two kinds PopupMenuAtPos can show are kept; another component counts as nil.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuProvider*>(Value)) Value = nullptr;
  if (Value == FPopupMenuComponent) return;
  if (FPopupMenuComponent) FPopupMenuComponent->RemoveFreeNotification(this);
  FPopupMenuComponent = Value;
  // Asks to be told when the menu is destroyed, so that Notification can drop the pointer. The old
  // menu's request is withdrawn first.
  if (FPopupMenuComponent) FPopupMenuComponent->FreeNotification(this);
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenuComponent) FPopupMenuComponent = nullptr;
}

bool TcxControl::IsPopupMenuShortCut(TMessage& Message) {
  if (IsInDesignMode()) return false;
  // Looks from this control outwards, so the nearest menu with a matching shortcut wins. Parents
  // outside this family are passed over, not a stopping point.
  for (TControl* C = this; C; C = C->GetParent())
    if (auto* Cx = dynamic_cast<TcxControl*>(C); Cx && IsPopupMenuShortCutKey(Cx->FPopupMenuComponent, Message))
      return true;
  return false;
}

bool TcxControl::PopupContextMenu(TComponent* AMenu, Integer X, Integer Y) {
  return PopupMenuAtPos(this, AMenu, X, Y);
}

// A keyboard request (-1, -1) opens the menu at the control's top-left corner.
void TcxControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  const bool FromKey = MousePos.X == -1 && MousePos.Y == -1;
  const TPoint At = ClientToScreen(FromKey ? TPoint{0, 0} : MousePos);
  // With no menu set this answers false, and the WM_CONTEXTMENU handler passes the request on.
  Handled = PopupContextMenu(FPopupMenuComponent, At.X, At.Y);
}

// ---------------------------------------------------------------------------
// The middle-button scrolling anchor

void CalcScrollingAnchorMove(TPoint AAnchor, int ASize, bool AHorzShown, bool AVertShown, const TRect& AScreen,
                             TPoint P, int& ADirection, int& ASpeed, bool& ALeftZone) {
  // The still zone round the anchor. For an anchor at (500, 500) and a size of 32 it runs from 484
  // to 516 both ways.
  TRect Zone{AAnchor.X - ASize / 2, AAnchor.Y - ASize / 2, AAnchor.X - ASize / 2 + ASize,
             AAnchor.Y - ASize / 2 + ASize};
  // Without a horizontal bar the zone spans the screen's width, so sideways movement alone does
  // not start scrolling; the same goes for height below.
  if (!AHorzShown) {
    Zone.Left = AScreen.Left;
    Zone.Right = AScreen.Right;
  }
  if (!AVertShown) {
    Zone.Top = AScreen.Top;
    Zone.Bottom = AScreen.Bottom;
  }
  if (Zone.Contains(P)) {
    // Coming back to the zone pauses the scrolling but leaves ALeftZone set, which the caller uses
    // when the button is released.
    ADirection = 0;
    ASpeed = 0;
    return;
  }
  ALeftZone = true;
  const int DX = P.X - AAnchor.X, DY = P.Y - AAnchor.Y;
  int Distance;
  // With both bars the longer distance decides, and a tie goes to the vertical.
  if (AHorzShown && (!AVertShown || std::abs(DX) > std::abs(DY))) {
    ADirection = DX < 0 ? 1 : 2;
    Distance = std::abs(DX);
  } else {
    ADirection = DY < 0 ? 3 : 4;
    Distance = std::abs(DY);
  }
  // At 60 to the right of the anchor with a size of 32 the speed is (60 - 16) / 5 + 1 = 9. The top
  // speed of 12 is reached at a distance of 71.
  ASpeed = std::clamp((Distance - ASize / 2) / 5 + 1, 1, 12);
}

TCursor ScrollingAnchorCursor(int ADirection, bool AHorzShown, bool AVertShown) {
  switch (ADirection) {
    case 1: return TCursor(crcxLeftScroll);
    case 2: return TCursor(crcxRightScroll);
    case 3: return TCursor(crcxUpScroll);
    case 4: return TCursor(crcxDownScroll);
    default:
      if (AHorzShown && AVertShown) return TCursor(crcxFullScroll);
      return TCursor(AHorzShown ? crcxHorScroll : crcxVerScroll);
  }
}

// Runs its own message loop and returns only when scrolling has ended. It does nothing without a
// shown bar or a window, or while an anchor is already running.
void TcxControl::RunScrollingAnchor() {
  const bool H = HScrollBarShown(), V = VScrollBarShown();
  if ((!H && !V) || FAnchorActive || !HandleAllocated()) return;
  FAnchorActive = true;
  TPoint Anchor;
  GetCursorPos(&Anchor);
  // Direction 0 makes ScrollStep do nothing, so the starting speed has no effect until the mouse
  // leaves the zone.
  int Direction = 0, Speed = 1, Ticks = 0;
  bool LeftZone = false;

  const char* Name = !H ? "CX_VERSCROLLBITMAP" : !V ? "CX_HORSCROLLBITMAP" : "CX_FULLSCROLLBITMAP";
  HBITMAP Bmp = LoadBitmapA(ProgramInstance(), Name);
  BITMAP Info{};
  if (Bmp) GetObjectA(Bmp, sizeof(Info), &Info);
  // Without its picture the anchor still scrolls; its window is just smaller.
  const int W = Bmp ? Info.bmWidth : 24, Ht = Bmp ? Info.bmHeight : 24;
  HWND Wnd = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP, Anchor.X - W / 2, Anchor.Y - Ht / 2, W, Ht,
                             Handle(), nullptr, nullptr, nullptr);
  auto PaintAnchor = [&] {
    if (!Wnd) return;
    HDC Dc = GetDC(Wnd);
    if (Bmp) {
      HDC Mem = CreateCompatibleDC(Dc);
      HGDIOBJ Old = SelectObject(Mem, Bmp);
      BitBlt(Dc, 0, 0, W, Ht, Mem, 0, 0, SRCCOPY);
      SelectObject(Mem, Old);
      DeleteDC(Mem);
    }
    // The window's round edge, one pixel in the window-text colour.
    HPEN Pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ OldPen = SelectObject(Dc, Pen);
    HGDIOBJ OldBrush = SelectObject(Dc, GetStockObject(NULL_BRUSH));
    // GDI leaves out the right and bottom edges, hence the extra pixel, the same as in the
    // window's region.
    Ellipse(Dc, 0, 0, W + 1, Ht + 1);
    SelectObject(Dc, OldBrush);
    // Selecting the old pen back returns the new one, which can be deleted only once it is out of
    // the device context.
    DeleteObject(SelectObject(Dc, OldPen));
    ReleaseDC(Wnd, Dc);
  };
  if (Wnd) {
    // The window takes over the region, so it is not deleted here.
    SetWindowRgn(Wnd, CreateEllipticRgn(0, 0, W + 1, Ht + 1), FALSE);
    // Shown without activation, so the control keeps the focus.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PaintAnchor();
  }
  const TRect ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  auto ShowCursorFor = [&] {
    if (::Screen) ::SetCursor(::Screen->Cursors(ScrollingAnchorCursor(Direction, H, V)));
  };
  ShowCursorFor();
  // A timer without a window: its messages reach the queue with a null window handle and are
  // recognised by the id in the loop.
  const UINT_PTR Timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(Handle());
  TcxObjectLinkGuard Link(this);
  // Kept apart because the control may be gone when the capture has to be compared at the end.
  const HWND Own = Handle();
  TPoint Last = Anchor;
  try {
    MSG Msg;
    // The capture is the sign that scrolling goes on; anything that takes it away ends the loop.
    while (GetCapture() == Own) {
      const BOOL Got = GetMessageA(&Msg, nullptr, 0, 0);
      if (Got == -1) break;
      if (Got == 0) {
        PostQuitMessage(int(Msg.wParam));
        break;
      }
      const UINT M = Msg.message;
      if (M == WM_PAINT && Msg.hwnd == Wnd && Wnd) {
        // Painted once when shown; the system must not paint it over.
        PAINTSTRUCT Ps;
        // Beginning and ending the paint marks the window as valid; without that Windows would
        // keep sending WM_PAINT.
        BeginPaint(Wnd, &Ps);
        EndPaint(Wnd, &Ps);
        continue;
      }
      // The range covers every left and right button message and the middle press. They are taken
      // without being dispatched, so the click that ends scrolling does nothing else.
      if ((M >= WM_LBUTTONDOWN && M <= WM_MBUTTONDOWN) || M == WM_MBUTTONDBLCLK || M == WM_MOUSEWHEEL) break;
      if ((M == WM_KEYDOWN || M == WM_KEYUP) && Msg.wParam == VK_ESCAPE) {
        DispatchMessageA(&Msg);
        break;
      }
      if (M == WM_TIMER && Msg.hwnd == nullptr && Msg.wParam == Timer) {
        ++Ticks;
        // Speed 9 scrolls on every 4th tick of 20 ms, about every 80 ms; speed 12 on every tick
        // and speed 1 on every 12th.
        if (Speed > 0 && Ticks % (13 - Speed) == 0) ScrollStep(Direction);
        // A step runs the descendant's scrolling code, which may free the control.
        if (!Link.Alive()) break;
        continue;
      }
      if (M == WM_MOUSEMOVE) {
        TPoint P{GET_X_LPARAM(Msg.lParam), GET_Y_LPARAM(Msg.lParam)};
        if (Msg.hwnd) ::ClientToScreen(Msg.hwnd, &P);
        // Windows can repeat a mouse move without movement; only a new position is worked out.
        if (P != Last) {
          CalcScrollingAnchorMove(Anchor, W, H, V, ScreenRect, P, Direction, Speed, LeftZone);
          ShowCursorFor();
          Last = P;
        }
        continue;
      }
      if (M == WM_MBUTTONUP) {
        DispatchMessageA(&Msg);
        // Holding the button, dragging away and releasing ends the scrolling. A click released
        // inside the zone keeps it going until the next press.
        if (LeftZone) break;
        continue;
      }
      TranslateMessage(&Msg);
      DispatchMessageA(&Msg);
      if (!Link.Alive()) break;
    }
  } catch (...) {
    // Undoes the same things as the normal end, then passes the error on.
    if (Link.Alive() && GetCapture() == Own) ReleaseCapture();
    KillTimer(nullptr, Timer);
    if (Wnd) DestroyWindow(Wnd);
    if (Bmp) DeleteObject(Bmp);
    if (Link.Alive()) FAnchorActive = false;
    throw;
  }
  if (GetCapture() == Own) ReleaseCapture();
  KillTimer(nullptr, Timer);
  if (Wnd) DestroyWindow(Wnd);
  if (Bmp) DeleteObject(Bmp);
  // The windows, timer and bitmap above are locals and are freed either way; the members may be
  // touched only if the control is still there.
  if (Link.Alive()) {
    FAnchorActive = false;
    if (::Screen) ::SetCursor(::Screen->Cursors(GetCursorAt(-1, -1)));
  }
}
