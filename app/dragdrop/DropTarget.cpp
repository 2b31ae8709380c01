/*
 * Lets the registered controls take OLE drops, the clipboard's data and data objects assigned from
 * code. A drag runs DragEnter, then DragOver repeatedly, then DragLeave or Drop; between these
 * calls the data object, the target control and the last cursor point are kept in fields, and
 * losing the data object means the drag is refused. GetData reads either at once through the
 * virtual DoGetData or by starting a worker thread that calls it. While that thread runs,
 * FAsyncTransfer keeps the other steps from clearing the data or releasing the object, until
 * TransferEnded resets it. The multi-format class at the end supplies the format test, the reading
 * and the clearing.
 */
#include "app/dragdrop/DropTarget.h"

#include <algorithm>

#include "platform/forms/Clipbrd.h"
#include "platform/ole/DragDrop.h"
#include "platform/ole/OleClipboard.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/ImageListDrag.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

// --- the proxy -----------------------------------------------------------------------------------

TWinControlProxy::TWinControlProxy(TComponent* AOwner, IDropTarget* Target) : TWinControl(AOwner), FTarget(Target) {
  SetBounds(0, 0, 0, 0);
}

TWinControlProxy::~TWinControlProxy() {
  // The base destructor destroys the window without reaching DestroyWnd
  // of this class.
  if (FRegistered && IsWindow(FRegistered)) RevokeDragDrop(FRegistered);
}

void TWinControlProxy::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // No size and no input: the window exists only to follow its parent's.
  Params.Width = 0;
  Params.Height = 0;
  Params.Style |= WS_DISABLED;
}

void TWinControlProxy::CreateWnd() {
  TWinControl::CreateWnd();
  HWND Parent = ::GetParent(Handle());
  if (!Parent) return;
  // The parent's class may have registered a target of its own (a rich
  // edit does): ours takes its place.
  if (RegisteredDropTarget(Parent)) RevokeDragDrop(Parent);
  // FRegistered is set only after this succeeds. When the registration is refused OleCheck raises,
  // and neither DestroyWnd nor the destructor then revokes something that was never registered.
  OleCheck(RegisterDragDrop(Parent, FTarget));
  FRegistered = Parent;
}

void TWinControlProxy::DestroyWnd() {
  // The parent's window may already be gone, hence the IsWindow test. Setting FRegistered to null
  // afterwards keeps the destructor from revoking a second time.
  if (FRegistered && IsWindow(FRegistered)) RevokeDragDrop(FRegistered);
  FRegistered = nullptr;
  TWinControl::DestroyWnd();
}

// --- the drop target -----------------------------------------------------------------------------

// --- the transfer thread ------------------------------------------------------------------------

class TDropTargetTransferThread : public TThread {
public:
  // Created suspended, so that GetData can set OnTerminate and store the pointer before any
  // reading starts. The thread owns the stream until Execute or the destructor consumes it.
  TDropTargetTransferThread(TCustomDropTarget* Target, DWORD Effect, IStream* Marshalled)
      : TThread(true), FTarget(Target), FEffect(Effect), FMarshalled(Marshalled) {}
  ~TDropTargetTransferThread() override {
    if (FMarshalled) {
      // Never started: take the object out so its reference goes.
      IDataObject* Data = nullptr;
      if (CoGetInterfaceAndReleaseStream(FMarshalled, IDataObject::IID(), reinterpret_cast<void**>(&Data)) == S_OK)
        Data->_Release();
    }
  }

protected:
  // Unmarshals the data object into this thread's own COM apartment, has the target read the data,
  // then tells the source how it went. The source hears of the end even when reading raises,
  // because the exception is turned into a result code before EndOperation.
  void Execute() override {
    CoInitialize(nullptr);
    IStream* Marshalled = FMarshalled;
    // The next unmarshalling call releases the stream, so the field is cleared first; otherwise
    // the destructor would consume the same stream again.
    FMarshalled = nullptr;
    TIntfPtr<IDataObject> Data;
    IDataObject* Raw = nullptr;
    if (CoGetInterfaceAndReleaseStream(Marshalled, IDataObject::IID(), reinterpret_cast<void**>(&Raw)) == S_OK)
      Data.Attach(Raw);
    HRESULT Result = E_UNEXPECTED;
    // The drop target holds the same object (one process) and leaves it
    // alone until the end handler has run.
    if (Data) {
      try {
        FTarget->DoGetData();
        Result = S_OK;
      } catch (...) {
        Result = E_UNEXPECTED;
      }
      TIntfPtr<IAsyncOperation> Async;
      // Closes the StartOperation made in GetData. FEffect is the effect known when the transfer
      // started, before OnDrop had a chance to change it.
      if (Supports(Data.Get(), Async)) Async->EndOperation(Result, nullptr, FEffect);
    }
    CoUninitialize();
  }

private:
  TCustomDropTarget* FTarget;
  DWORD FEffect;
  IStream* FMarshalled;
};

TCustomDropTarget::TCustomDropTarget(TComponent* AOwner) : TDragDropComponent(AOwner) {
  FScrollTimer = new TTimer(this);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TCustomDropTarget::ScrollTimerTick));
  FDragCursor = new TImageList(this);
  TBitmap Clear;
  Clear.SetSize(32, 32);
  Clear.Canvas()->Brush()->SetColor(clWindow);
  Clear.Canvas()->FillRect({0, 0, 32, 32});
  // The bitmap is one solid colour and that same colour is the mask, so every pixel turns
  // transparent. EnterImage uses this picture as image 0.
  FDragCursor->AddMasked(&Clear, clWindow);
}

void TCustomDropTarget::Published(TPublished<TCustomDropTarget>& P) {
  using T = TCustomDropTarget;
  P.Property("DragTypes", &T::GetDragTypes, &T::SetDragTypes);
  // Each default stated here equals the initial value of its field in the class; change the two
  // together.
  P.Property("GetDataOnEnter", &T::GetGetDataOnEnter, &T::SetGetDataOnEnter).Default(false);
  P.Property("ShowImage", &T::GetShowImage, &T::SetShowImage).Default(true);
  P.Property("MultiTarget", &T::GetMultiTarget, &T::SetMultiTarget).Default(false);
  P.Property("AutoScroll", &T::GetAutoScroll, &T::SetAutoScroll).Default(true);
  P.Property("AllowAsyncTransfer", &T::GetAllowAsyncTransfer, &T::SetAllowAsyncTransfer).Default(false);
  P.Property("OptimizedMove", &T::GetOptimizedMove, &T::SetOptimizedMove).Default(false);
  // After MultiTarget, which decides whether it replaces the others.
  P.Property("Target", &T::GetTarget, &T::SetTarget);
  P.Property("OnEnter", &T::OnEnter, &T::OnEnter);
  P.Property("OnDragOver", &T::OnDragOver, &T::OnDragOver);
  P.Property("OnLeave", &T::OnLeave, &T::OnLeave);
  P.Property("OnDrop", &T::OnDrop, &T::OnDrop);
  P.Property("OnGetDropEffect", &T::OnGetDropEffect, &T::OnGetDropEffect);
  P.Property("OnStartAsyncTransfer", &T::OnStartAsyncTransfer, &T::OnStartAsyncTransfer);
  P.Property("OnEndAsyncTransfer", &T::OnEndAsyncTransfer, &T::OnEndAsyncTransfer);
}

TCustomDropTarget::~TCustomDropTarget() {
  FScrollTimer->SetEnabled(false);
  // A transfer still running reads into this object: it ends first.
  if (FTransferThread) {
    FTransferThread->OnTerminate = TNotifyEvent();
    FTransferThread->WaitFor();
    FTransferThread.reset();
  }
  // Has to precede Unregister, which goes through Forget and sets FTarget to null for the control
  // it removes.
  if (FImageListShown && FTarget && FTarget->HandleAllocated()) ImageList_DragLeave(FTarget->Handle());
  FDragImageHelper.Reset();
  ReleaseDataObject();
  Unregister(nullptr);
}

bool TCustomDropTarget::GetInterface(const TGUID& IID, void** Obj) {
  return OfferInterface<IDropTarget>(this, IID, Obj) || TDragDropComponent::GetInterface(IID, Obj);
}

void TCustomDropTarget::Notification(TComponent* AComponent, TOperation Operation) {
  TDragDropComponent::Notification(AComponent, Operation);
  // A control of the same owner is announced late in its destruction, when
  // it is no longer a control: it is recognised by its address.
  if (Operation == opRemove) Forget(AComponent, true);
}

// A control already registered is left as it is, even in single-target mode, where it therefore
// does not displace anything. A null control in that mode just clears the list. While the
// component is loading nothing is cleared, so the controls already registered stay.
void TCustomDropTarget::Register(TWinControl* Control) {
  if (Control && std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return;
  if (!FMultiTarget && !ComponentState().Contains(csLoading)) Unregister(nullptr);
  if (!Control) return;
  // After the last registered control that is an ancestor of this one, so
  // that a search from the front meets the innermost last.
  auto At = FControls.end();
  // The last ancestor found wins. With A and B registered and C a child of A, At ends up on B and
  // the list becomes A, C, B. At is end() both when there is no ancestor and when the ancestor is
  // the last entry, and either way the control is appended.
  for (auto It = FControls.begin(); It != FControls.end(); ++It)
    for (TWinControl* P = Control->GetParent(); P; P = P->GetParent())
      if (P == *It) {
        At = It + 1;
        break;
      }
  if (At == FControls.end()) FControls.push_back(Control);
  else FControls.insert(At, Control);
  // Asks to be told when the control is destroyed; Notification then calls Forget, so no dangling
  // pointer stays in FControls.
  Control->FreeNotification(this);
  auto* Proxy = new TWinControlProxy(this, this);
  FProxies.emplace_back(Control, Proxy);
  try {
    Proxy->SetParent(Control);
    // Without a window on the control there is nothing to register yet; the proxy's window, and
    // the registration with it, follows when the control's window is made.
    if (Control->HandleAllocated()) Proxy->HandleNeeded();
  } catch (...) {
    // Takes the control, its notification and the proxy out again, so a failed registration leaves
    // no half-made entry behind.
    Unregister(Control);
    throw;
  }
}

void TCustomDropTarget::Unregister(TWinControl* Control) {
  // The loop ends because Forget erases the control it is given, and that is always the current
  // last one.
  if (!Control) {
    while (!FControls.empty()) Unregister(FControls.back());
    return;
  }
  Forget(Control, false);
}

// Drops the control from both lists and frees its proxy. An unknown component is ignored, which
// matters because Notification passes on every component that is removed. The entries are erased
// before the proxy is deleted, so anything called back during the deletion finds no stale pointer.
void TCustomDropTarget::Forget(TComponent* Control, bool Gone) {
  auto It = std::find_if(FControls.begin(), FControls.end(),
                         [&](TWinControl* C) { return static_cast<TComponent*>(C) == Control; });
  if (It == FControls.end()) return;
  TWinControl* Ctl = *It;
  if (FTarget == Ctl) FTarget = nullptr;
  FControls.erase(It);
  auto P = std::find_if(FProxies.begin(), FProxies.end(), [&](const auto& E) { return E.first == Ctl; });
  if (P != FProxies.end()) {
    TWinControlProxy* Proxy = P->second;
    FProxies.erase(P);
    // Freeing the proxy revokes the registration (its window went with a
    // control that is being destroyed).
    delete Proxy;
  }
  // With Gone set the test stops at once and Ctl is never dereferenced, as it may no longer be a
  // whole control.
  if (!Gone && !Ctl->ComponentState().Contains(csDestroying)) Ctl->RemoveFreeNotification(this);
}

TWinControl* TCustomDropTarget::GetTarget() const {
  if (FTarget) return FTarget;
  return FControls.empty() ? nullptr : FControls.front();
}

void TCustomDropTarget::SetTarget(TWinControl* Control) {
  if (Control == FTarget) return;
  // Register clears the other controls itself in single-target mode, so only the multi-target case
  // needs it here. Outside loading, the control given thus ends up as the only one registered.
  if (FMultiTarget && !ComponentState().Contains(csLoading)) Unregister(nullptr);
  Register(Control);
}

TWinControl* TCustomDropTarget::FindTarget(TPoint Screen) {
  // Climbs from the window under the cursor to the nearest registered control, so an edit lying on
  // a registered panel leads to the panel. The order of FControls plays no part in this.
  for (TWinControl* C = FindVCLWindow(Screen); C; C = C->GetParent())
    if (std::find(FControls.begin(), FControls.end(), C) != FControls.end()) return C;
  return nullptr;
}

HRESULT TCustomDropTarget::DragEnter(IDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) {
  if (!Effect) return E_POINTER;
  // The last drop's data is still arriving: no new drag until it is in.
  if (FAsyncTransfer) {
    *Effect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
  ClearData();
  // Taken before the formats are checked because GetData and the virtual readers work on
  // FDataObject, not on the parameter. Each refusal below has to release it again.
  FDataObject = Data;
  FTarget = FindTarget(Pt);
  if (FTarget) FLastPoint = FTarget->ScreenToClient(Pt);
  else {
    // A drag over a window of ours that is no registered control: the
    // control-relative features cannot work for it.
    FShowImage = false;
    FAutoScroll = false;
  }
  if (Data && HasValidFormats(Data)) {
    FScrollBars = 0;
    if (FAutoScroll && FTarget) {
      const LONG_PTR Style = GetWindowLongA(FTarget->Handle(), GWL_STYLE);
      if (Style & WS_HSCROLL) FScrollBars |= 1;
      if (Style & WS_VSCROLL) FScrollBars |= 2;
      if (FScrollBars) {
        // The zone is the client area less a border on the sides that can scroll. With a client
        // height of 100, a metric of 17 and only a vertical bar, it runs from Y 17 up to but not
        // including 83, while left and right stay at the client edges.
        FNoScrollZone = FTarget->GetClientRect();
        if (FScrollBars & 2) {
          FNoScrollZone.Top += GetSystemMetrics(SM_CYHSCROLL);
          FNoScrollZone.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
        }
        if (FScrollBars & 1) {
          FNoScrollZone.Left += GetSystemMetrics(SM_CXHSCROLL);
          FNoScrollZone.Right -= GetSystemMetrics(SM_CXHSCROLL);
        }
      }
    }
    if (FGetDataOnEnter && !GetData(*Effect)) {
      ReleaseDataObject();
      *Effect = DROPEFFECT_NONE;
      return DV_E_CLIPFORMAT;
    }
    const TShiftState Shift = KeysToShiftState(KeyState);
    *Effect = GetValidDropEffect(Shift, FLastPoint, *Effect);
    DoEnter(Shift, FLastPoint, *Effect);
    // Dropping the object refuses the rest of this drag: DragOver then answers DV_E_CLIPFORMAT and
    // Drop E_UNEXPECTED until the next DragEnter.
    if (*Effect == DROPEFFECT_NONE) ReleaseDataObject();
  } else {
    ReleaseDataObject();
    *Effect = DROPEFFECT_NONE;
  }
  // Refused data still shows the image: the user sees what is dragged.
  if (FShowImage) EnterImage(Pt, *Effect);
  return S_OK;
}

HRESULT TCustomDropTarget::DragOver(DWORD KeyState, TPoint Pt, DWORD* Effect) {
  if (!Effect) return E_POINTER;
  if (!FTarget) {
    *Effect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
  const TPoint Client = FTarget->ScreenToClient(Pt);
  // Saved before FLastPoint is overwritten, for the movement test below. FLastPoint itself is
  // updated before the handlers run, and the scroll timer reads it too.
  const TPoint Previous = FLastPoint;
  bool Scrolling = false;
  HRESULT Result;
  if (FDataObject) {
    const TShiftState Shift = KeysToShiftState(KeyState);
    FLastPoint = Client;
    *Effect = GetValidDropEffect(Shift, Client, *Effect);
    DoDragOver(Shift, Client, *Effect);
    // Read after the event, so a handler can stop scrolling by clearing the bit or ask for it by
    // setting it.
    Scrolling = (*Effect & DROPEFFECT_SCROLL) != 0;
    // A timer already running is left alone; setting it again on each call would keep pushing the
    // first scroll step back.
    if (Scrolling && !FScrollTimer->GetEnabled()) {
      FScrollTimer->SetInterval(ScrollDelay);
      FScrollTimer->SetEnabled(true);
    }
    Result = S_OK;
  } else {
    *Effect = DROPEFFECT_NONE;
    Result = DV_E_CLIPFORMAT;
  }
  const bool Moved = Client.X != Previous.X || Client.Y != Previous.Y;
  // The shell's helper is told of every call, even with the cursor at rest, since the effect may
  // have changed. The image list is moved only when the point changed and no scrolling is going
  // on.
  if (FDragImageHelper || (Moved && !Scrolling)) ImageOver(Pt, *Effect, Scrolling);
  FLastPoint = Client;
  return Result;
}

HRESULT TCustomDropTarget::DragLeave() {
  // The worker thread is still filling the data, and ClearData may raise in that state, so
  // everything is left for TransferEnded.
  if (FAsyncTransfer) return S_OK;
  ClearData();
  FScrollTimer->SetEnabled(false);
  ReleaseDataObject();
  LeaveImage();
  // Delays the clearing until after DoLeave, so an OnLeave handler can still ask for the current
  // target, and does it even when that handler raises.
  struct TForget {
    TCustomDropTarget* Self;
    ~TForget() {
      Self->FTarget = nullptr;
      Self->FDragImageHelper.Reset();
    }
  } Forget{this};
  DoLeave();
  return S_OK;
}

HRESULT TCustomDropTarget::Drop(IDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) {
  if (!Effect) return E_POINTER;
  FScrollTimer->SetEnabled(false);
  // Whatever the handlers do, the drag ends with nothing held.
  struct TEndOfDrop {
    TCustomDropTarget* Self;
    ~TEndOfDrop() {
      // A transfer it started still reads the data: its end lets go.
      if (!Self->FAsyncTransfer) {
        // An exception leaving a destructor would end the program, so a failing ClearData is
        // swallowed and the object is still released.
        try {
          Self->ClearData();
        } catch (...) {
        }
        Self->ReleaseDataObject();
      }
      Self->FDragImageHelper.Reset();
      Self->FImageListShown = false;
      Self->FTarget = nullptr;
    }
  } End{this};
  if (!FDataObject) {
    *Effect = DROPEFFECT_NONE;
    return E_UNEXPECTED;
  }
  if (Data) FDataObject = Data;
  const TShiftState Shift = KeysToShiftState(KeyState);
  const TPoint Client = FTarget ? FTarget->ScreenToClient(Pt) : Pt;
  *Effect = GetValidDropEffect(Shift, Client, *Effect) & ~DROPEFFECT_SCROLL;
  // With GetDataOnEnter the data is already in and is not read again. In an asynchronous transfer
  // GetData returns true as soon as the thread has started, so OnDrop can fire before the data is
  // complete.
  if (FGetDataOnEnter || GetData(*Effect)) DoDrop(Shift, Client, *Effect);
  else *Effect = DROPEFFECT_NONE;
  DropImage(Pt, *Effect);
  return S_OK;
}

DWORD TCustomDropTarget::GetValidDropEffect(TShiftState Shift, TPoint Point, DWORD Requested) {
  // Only effects both sides allow survive. A source offering copy and move (1 + 2 = 3) against
  // drag types copy and link (1 + 4 = 5) leaves 3 & 5 = 1, copy.
  const DWORD Allowed = Requested & DragTypesToDropEffect(FDragTypes);
  DWORD Effect = ChooseDropEffect(Shift, Allowed, true);
  if (FAutoScroll && FScrollBars) {
    const bool Inside = Point.X >= FNoScrollZone.Left && Point.X < FNoScrollZone.Right &&
                        Point.Y >= FNoScrollZone.Top && Point.Y < FNoScrollZone.Bottom;
    if (Inside) Effect &= ~DROPEFFECT_SCROLL;
    else Effect |= DROPEFFECT_SCROLL;
  }
  if (OnGetDropEffect) {
    // The scroll bit is the top bit of the DWORD, so E is negative while it is set; handlers
    // should test bits and not the sign.
    Integer E = Integer(Effect);
    OnGetDropEffect(this, Shift, Point, E);
    Effect = DWORD(E);
  }
  return Effect;
}

void TCustomDropTarget::ScrollTimerTick(TObject*) {
  // Works as a one-shot timer, armed again at the end only if something was scrolled. Once the
  // cursor is back inside the zone, and the OnScroll handler adds no direction, the tick returns
  // early and scrolling stops until DragOver starts it again.
  FScrollTimer->SetEnabled(false);
  Integer Interval = Integer(ScrollInterval);
  TScrolDirections Scroll;
  const TPoint P = FLastPoint;
  const bool Inside = P.X >= FNoScrollZone.Left && P.X < FNoScrollZone.Right && P.Y >= FNoScrollZone.Top &&
                      P.Y < FNoScrollZone.Bottom;
  if (!Inside) {
    // In a zone from 17 to 83, Y = 90 gives sdDown and Y = 83 does too, since the lower bound is
    // exclusive. The horizontal test is separate, so a corner scrolls both ways.
    if (P.Y < FNoScrollZone.Top) Scroll.Include(TScrolDirection::sdUp);
    else if (P.Y >= FNoScrollZone.Bottom) Scroll.Include(TScrolDirection::sdDown);
    if (P.X < FNoScrollZone.Left) Scroll.Include(TScrolDirection::sdLeft);
    else if (P.X >= FNoScrollZone.Right) Scroll.Include(TScrolDirection::sdRight);
  }
  DoScroll(P, Scroll, Interval);
  if (Scroll.Empty() || !FTarget) return;
  // The image-list image would be scrolled with the window's pixels: it
  // goes away while the window scrolls and comes back after.
  const bool Image = FImageListShown && FTarget->HandleAllocated();
  if (Image) ImageList_DragLeave(FTarget->Handle());
  struct TShowAgain {
    TCustomDropTarget* Self;
    bool Image;
    ~TShowAgain() {
      // The target is looked up again here because the scroll messages run the control's own code,
      // which may have unregistered it or destroyed its window.
      if (Image && Self->FTarget && Self->FTarget->HandleAllocated()) {
        const TPoint W = Self->ClientToWindowPoint(Self->FLastPoint);
        ImageList_DragEnter(Self->FTarget->Handle(), W.X, W.Y);
      }
    }
  } ShowAgain{this, Image};
  if (Scroll.Contains(TScrolDirection::sdUp)) FTarget->Perform(WM_VSCROLL, SB_LINEUP, 0);
  if (Scroll.Contains(TScrolDirection::sdDown)) FTarget->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  if (Scroll.Contains(TScrolDirection::sdLeft)) FTarget->Perform(WM_HSCROLL, SB_LINELEFT, 0);
  if (Scroll.Contains(TScrolDirection::sdRight)) FTarget->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
  // OnScroll may have set any interval; zero or a negative value is raised to 1 ms before the
  // conversion to unsigned.
  FScrollTimer->SetInterval(Cardinal(std::max(Interval, 1)));
  FScrollTimer->SetEnabled(true);
}

void TCustomDropTarget::DoEnter(TShiftState Shift, TPoint Point, DWORD& Effect) {
  if (!OnEnter) return;
  Integer E = Integer(Effect);
  OnEnter(this, Shift, Point, E);
  Effect = DWORD(E);
}

void TCustomDropTarget::DoDragOver(TShiftState Shift, TPoint Point, DWORD& Effect) {
  if (!OnDragOver) return;
  Integer E = Integer(Effect);
  OnDragOver(this, Shift, Point, E);
  Effect = DWORD(E);
}

void TCustomDropTarget::DoDrop(TShiftState Shift, TPoint Point, DWORD& Effect) {
  if (OnDrop) {
    Integer E = Integer(Effect);
    OnDrop(this, Shift, Point, E);
    Effect = DWORD(E);
  }
  if (Effect == DROPEFFECT_NONE) return;
  // The target did the moving itself: the source must not delete.
  if (FOptimizedMove && Effect == DROPEFFECT_MOVE) Effect = DROPEFFECT_COPY;
  // While the transfer thread reads the source's object nothing is written
  // into it from here: the effect reaches the source with the end of the
  // operation.
  if (!FAsyncTransfer) SetPerformedDropEffect(Effect);
}

void TCustomDropTarget::DoLeave() {
  if (OnLeave) OnLeave(this);
}

void TCustomDropTarget::DoScroll(TPoint Point, TScrolDirections& Scroll, Integer& Interval) {
  if (OnScroll) OnScroll(this, Point, Scroll, Interval);
}

// Reads on the worker thread only if the property allows it, the object offers IAsyncOperation and
// its asynchronous mode is on; otherwise it reads here and returns the real outcome. ClearData
// comes first because it may refuse once the transfer flag is set.
bool TCustomDropTarget::GetData(DWORD Effect) {
  ClearData();
  TIntfPtr<IAsyncOperation> Async;
  BOOL AsyncMode = FALSE;
  if (!FAllowAsyncTransfer || !FDataObject || !Supports(FDataObject.Get(), Async) ||
      Async->GetAsyncMode(&AsyncMode) != S_OK || !AsyncMode)
    return DoGetData();
  // A finished thread object is kept until the next asynchronous transfer or the destructor, and
  // is freed here.
  FreeTransferThread();
  if (OnStartAsyncTransfer) OnStartAsyncTransfer(this);
  FAsyncTransfer = true;
  Async->StartOperation(nullptr);
  IStream* Marshalled = nullptr;
  // An interface pointer belongs to the apartment that obtained it, so the worker gets the object
  // through a stream instead of using FDataObject directly.
  const HRESULT R = CoMarshalInterThreadInterfaceInStream(IDataObject::IID(), FDataObject.Get(), &Marshalled);
  if (R != S_OK) {
    // StartOperation has been called, so the source must be told of the end before OleCheck
    // raises; with the flag left set, later drags would all be turned away.
    FAsyncTransfer = false;
    Async->EndOperation(R, nullptr, Effect);
    OleCheck(R);
  }
  auto* Thread = new TDropTargetTransferThread(this, Effect, Marshalled);
  Thread->OnTerminate = TNotifyEvent(this, &TCustomDropTarget::TransferEnded);
  FTransferThread.reset(Thread);
  Thread->Start();
  return true;
}

void TCustomDropTarget::TransferEnded(TObject*) {
  // Cleared before the event fires, so the handler may already clear the data or start another
  // read.
  FAsyncTransfer = false;
  ReleaseDataObject();
  if (OnEndAsyncTransfer) OnEndAsyncTransfer(this);
}

void TCustomDropTarget::FreeTransferThread() {
  if (!FTransferThread) return;
  FTransferThread->WaitFor();
  FTransferThread.reset();
}

// --- the drag image ------------------------------------------------------------------------------

TPoint TCustomDropTarget::ClientToWindowPoint(TPoint Client) const {
  // Image-list drawing counts from the window's corner, borders and caption included. For a window
  // at (100, 100) whose client area starts at (104, 130), client point (10, 10) is screen point
  // (114, 140) and gives (14, 40).
  if (!FTarget || !FTarget->HandleAllocated()) return Client;
  TPoint Screen = Client;
  ClientToScreen(FTarget->Handle(), &Screen);
  TRect Window;
  GetWindowRect(FTarget->Handle(), &Window);
  return {Screen.X - Window.Left, Screen.Y - Window.Top};
}

// Tries the shell's helper first and falls back to the image list only when the helper cannot be
// created. A helper that was created but fails its DragEnter is let go, and no image is shown for
// this drag.
void TCustomDropTarget::EnterImage(TPoint Screen, DWORD Effect) {
  FImageListShown = false;
  IDropTargetHelper* Helper = nullptr;
  if (CoCreateInstance(CLSID_DragDropHelper(), nullptr, CLSCTX_INPROC_SERVER, IDropTargetHelper::IID(),
                       reinterpret_cast<void**>(&Helper)) == S_OK &&
      Helper) {
    FDragImageHelper.Attach(Helper);
    TPoint P = Screen;
    HWND Wnd = FTarget && FTarget->HandleAllocated() ? FTarget->Handle() : nullptr;
    if (!Succeeded(FDragImageHelper->DragEnter(Wnd, FDataObject.Get(), &P, Effect))) FDragImageHelper.Reset();
    return;
  }
  if (!FTarget || !FTarget->HandleAllocated()) return;
  TPoint Hot;
  // Fails when this process is not dragging an image list, as with a drag from another program
  // without the shell's helper.
  if (!ImageList_GetDragImage(nullptr, &Hot)) return;
  ImageList_SetDragCursorImage(FDragCursor->GetHandle(), 0, Hot.X, Hot.Y);
  const TPoint W = ClientToWindowPoint(FLastPoint);
  FImageListShown = ImageList_DragEnter(FTarget->Handle(), W.X, W.Y) != FALSE;
}

void TCustomDropTarget::ImageOver(TPoint Screen, DWORD Effect, bool Scrolling) {
  if (FDragImageHelper) {
    TPoint P = Screen;
    OleCheck(FDragImageHelper->DragOver(&P, Effect));
    return;
  }
  if (!FImageListShown || Scrolling) return;
  const TPoint W = ClientToWindowPoint(FTarget->ScreenToClient(Screen));
  ImageList_DragMove(W.X, W.Y);
}

void TCustomDropTarget::LeaveImage() {
  if (FDragImageHelper) FDragImageHelper->DragLeave();
  else if (FImageListShown && FTarget && FTarget->HandleAllocated()) ImageList_DragLeave(FTarget->Handle());
  FImageListShown = false;
}

void TCustomDropTarget::DropImage(TPoint Screen, DWORD Effect) {
  if (FDragImageHelper) {
    TPoint P = Screen;
    FDragImageHelper->Drop(FDataObject.Get(), &P, Effect);
  } else if (FImageListShown && FTarget && FTarget->HandleAllocated()) {
    ImageList_DragLeave(FTarget->Handle());
  }
  FImageListShown = false;
}

DWORD TCustomDropTarget::GetPreferredDropEffect() {
  if (!FDataObject) return DROPEFFECT_NONE;
  TPreferredDropEffectClipboardFormat F;
  return F.GetData(FDataObject.Get()) ? F.Value : DROPEFFECT_NONE;
}

namespace {
// Returns false without a data object, so effects must be reported before ReleaseDataObject.
bool WriteEffect(IDataObject* Data, TCustomDWORDClipboardFormat& F, DWORD Effect) {
  if (!Data) return false;
  F.Value = Effect;
  STGMEDIUM Medium;
  return F.SetData(Data, F.FormatEtc(), Medium);
}
}  // namespace

bool TCustomDropTarget::SetPerformedDropEffect(DWORD Effect) {
  TPerformedDropEffectClipboardFormat F;
  return WriteEffect(FDataObject.Get(), F, Effect);
}

bool TCustomDropTarget::SetPasteSucceeded(DWORD Effect) {
  TPasteSuccededClipboardFormat F;
  return WriteEffect(FDataObject.Get(), F, Effect);
}

DWORD TCustomDropTarget::PasteFromClipboard() {
  IDataObject* Data = nullptr;
  OleCheck(OleGetClipboard(&Data));
  // OleGetClipboard hands over a reference of its own, which Attach takes without adding another.
  FDataObject.Attach(Data);
  struct TRelease {
    TCustomDropTarget* Self;
    ~TRelease() { Self->ReleaseDataObject(); }
  } Release{this};
  const DWORD Preferred = GetPreferredDropEffect();
  DWORD Effect = GetData(Preferred) ? Preferred : DROPEFFECT_NONE;
  DropPasted(Effect);
  return Effect;
}

void TCustomDropTarget::DropPasted(DWORD& Effect) {
  // Called even when the paste read nothing, so OnDrop also fires with an effect of none. Only a
  // final effect other than none is reported back as a paste that succeeded.
  DoDrop(TShiftState{}, TPoint{0, 0}, Effect);
  if (Effect != DROPEFFECT_NONE) SetPasteSucceeded(Effect);
}

void TCustomDropTarget::Assign(TPersistent* Source) {
  if (dynamic_cast<TClipboard*>(Source)) {
    PasteFromClipboard();
    return;
  }
  TIntfPtr<IDataObject> Data;
  if (Source && Supports(static_cast<TObject*>(Source), Data)) {
    FDataObject = Data;
    struct TRelease {
      TCustomDropTarget* Self;
      ~TRelease() { Self->ReleaseDataObject(); }
    } Release{this};
    // Only reads the data: DoDrop is not called, so OnDrop does not fire on this path as it does
    // for a paste. If nothing could be read, the object is released and the base class gets its
    // turn.
    if (GetData(DROPEFFECT_COPY)) return;
  }
  TDragDropComponent::Assign(Source);
}

// --- the multi-format target ---------------------------------------------------------------------

TCustomDropMultiTarget::TCustomDropMultiTarget(TComponent* AOwner) : TCustomDropTarget(AOwner) {
  FDataFormats = std::make_unique<TDataFormats>();
  // Move is left out, so GetValidDropEffect masks it from what the source offers until DragTypes
  // is widened.
  SetDragTypes({dtCopy, dtLink});
}

TCustomDropMultiTarget::~TCustomDropMultiTarget() = default;

bool TCustomDropMultiTarget::HasValidFormats(IDataObject* Data) {
  IEnumFORMATETC* Raw = nullptr;
  if (!Data || !Succeeded(Data->EnumFormatEtc(DATADIR_GET, &Raw)) || !Raw) return false;
  TIntfPtr<IEnumFORMATETC> Enum;
  Enum.Attach(Raw);
  Enum->Reset();
  FORMATETC F;
  ULONG Got = 0;
  // Bounded: an enumerator of another program may never say it is done.
  for (int Guard = 0; Guard < 4096 && Enum->Next(1, &F, &Got) == S_OK && Got == 1; ++Guard) {
    // One accepted pairing of an offered format and a data format is enough. The AcceptFormat
    // handler can veto a pairing, and may be asked about the same data format several times when
    // several offered formats match it.
    for (Integer I = 0; I < DataFormats()->Count(); ++I) {
      TCustomDataFormat* D = DataFormats()->Items(I);
      if (!D->AcceptFormat(F) || !D->HasValidFormats(Data)) continue;
      bool Accept = true;
      DoAcceptFormat(D, Accept);
      if (Accept) return true;
    }
  }
  return false;
}

// Goes through all the data formats without stopping at the first success, and returns true if at
// least one took data. In an asynchronous transfer this runs on the worker thread, and so does the
// OnAcceptFormat handler it fires.
bool TCustomDropMultiTarget::DoGetData() {
  bool Result = false;
  for (Integer I = 0; I < DataFormats()->Count(); ++I) {
    TCustomDataFormat* D = DataFormats()->Items(I);
    if (!D->HasValidFormats(DataObject())) continue;
    bool Accept = true;
    DoAcceptFormat(D, Accept);
    if (Accept && D->GetData(DataObject())) Result = true;
  }
  return Result;
}

void TCustomDropMultiTarget::ClearData() {
  // The transfer thread is filling the formats.
  if (AsyncTransferInProgress()) throw Exception("Can't clear data while async data transfer is in progress");
  for (Integer I = 0; I < DataFormats()->Count(); ++I) DataFormats()->Items(I)->Clear();
}

void TCustomDropMultiTarget::DoAcceptFormat(TCustomDataFormat* DataFormat, bool& Accept) {
  if (OnAcceptFormat) OnAcceptFormat(this, DataFormat, Accept);
}
