/*
 * Runs a control's drag from the press to the drop, and TControl's context menu. BeginDrag obtains
 * a drag object, stores a session in the single slot behind Session() and lets the session's
 * hidden window receive the mouse. Moves go through DragTo, which asks the control under the
 * cursor; a release, Esc or lost capture goes through EndSession, where Done tells the target and
 * then the drag object, and the session is freed. Docking drags share the session but leave target
 * finding and the final docking to DockDragMove and DockDragEnd.
 */
#include "platform/forms/ControlDrag.h"

#include <cstdlib>
#include <memory>

#include "platform/forms/Docking.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Mouse.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Cursors.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {
TMouse TheMouse;
}  // namespace

TMouse* Mouse = &TheMouse;

TPoint TMouse::GetCursorPos() const {
  TPoint P;
  ::GetCursorPos(&P);
  return P;
}

void TMouse::SetCursorPos(TPoint P) { ::SetCursorPos(P.X, P.Y); }

HWND TMouse::GetCapture() const { return ::GetCapture(); }

// ---------------------------------------------------------------------------
// Drag objects

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, Integer, Integer, bool) {}

void TBaseDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  (void)Accepted;
  // This is how the source hears OnEndDrag; Target is null when nothing was dropped.
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  // The control's own cursor shows only while the target accepts; a refusal falls back to the
  // no-drop cursor of the base class.
  if (Accepted && Control()) return Control()->GetDragCursor();
  return TBaseDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------
// The session

class TDragSession : public TObject {
public:
  TDragSession(TControl* AControl, TDragObject* AObject, bool Owned, Integer AThreshold)
      : Control(AControl), Object(AObject), OwnsObject(Owned), Threshold(AThreshold) {
    // Marks the object as made by the session, so CMDrag hands handlers the dragged control in its
    // place.
    Object->FInternal = Owned;
    GetCursorPos(&Start);
    Capture = AllocateHWnd(TWndMethod(this, &TDragSession::WndProc));
  }
  ~TDragSession() override {
    // Releasing the capture sends WM_CAPTURECHANGED to this window at once; Ending keeps that from
    // starting a second end.
    Ending = true;
    if (GetCapture() == Capture) ReleaseCapture();
    DeallocateHWnd(Capture);
    if (OwnsObject) delete Object;
  }
  void Begin(bool Immediate) {
    SetCapture(Capture);
    if (Immediate) {
      Active = true;
      // An immediate drag asks the control under the cursor before any movement. Session() must
      // already hold this session, since handlers may call DragObject or EndDrag.
      DragTo(Start);
    }
  }
  // Ends the drag: drops on an accepting target when Drop. The session
  // stays until the caller resets it.
  void Done(bool Drop);
  void WndProc(TMessage& Message);
  void DragTo(TPoint P);
  // Sends CM_DRAG to Target; answers its result.
  LRESULT Tell(TControl* To, TDragMessage Msg, TPoint P) {
    // The record lives on the stack for the length of the call, so a target must not keep its
    // address.
    TDragRec Rec;
    Rec.Pos = P;
    Rec.Source = Object;
    Rec.Target = To;
    return To->Perform(CM_DRAG, WPARAM(Msg), reinterpret_cast<LPARAM>(&Rec));
  }

  TControl* Control;
  TDragObject* Object;
  bool OwnsObject;
  Integer Threshold;
  TPoint Start;
  HWND Capture = nullptr;
  bool Active = false;      // the mouse left the threshold square
  bool Accepted = false;
  bool Ending = false;
  // The control last asked, null when there is none. In a docking drag it is cast to TWinControl,
  // so nothing else may be stored then.
  TControl* Target = nullptr;
};

namespace {
std::unique_ptr<TDragSession>& Session() {
  static std::unique_ptr<TDragSession> S;
  return S;
}

// Ends and frees the session; safe from inside its own window procedure
// because nothing of the session is touched after the reset.
void EndSession(bool Drop) {
  auto& S = Session();
  // Done releases the capture, which comes back here through WM_CAPTURECHANGED; the Ending test
  // turns that nested call away.
  if (!S || S->Ending) return;
  S->Done(Drop);
  S.reset();
}
}  // namespace

void TDragSession::DragTo(TPoint P) {
  if (auto* Dock = dynamic_cast<TDragDockObject*>(Object)) {
    Object->DragPos = P;
    Target = DockDragMove(Dock, static_cast<TWinControl*>(Target), P);
    // Not floating means a site was found: the next lines use Target without a null test whenever
    // Accepted is true.
    Accepted = !Dock->Floating;
    Object->DragTarget = Accepted ? Target : nullptr;
    Object->DragTargetPos = Accepted ? Target->ScreenToClient(P) : P;
    return;
  }
  TControl* NewTarget = FindDragTarget(P, false);
  if (NewTarget != Target) {
    // The old target hears the leave before the new one hears the enter, and a target just entered
    // gets no dmDragMove in the same step.
    if (Target) Tell(Target, dmDragLeave, P);
    Target = NewTarget;
    Accepted = Target && Tell(Target, dmDragEnter, P) != 0;
  } else if (Target) {
    Accepted = Tell(Target, dmDragMove, P) != 0;
  }
  // Updated after the questions above, so a handler that reads DragPos during them sees the point
  // of the previous step.
  Object->DragPos = P;
  Object->DragTarget = Target;
  Object->DragTargetPos = Target ? Target->ScreenToClient(P) : P;
  // While the mouse is captured Windows sends no WM_SETCURSOR, so the cursor is set by hand on
  // every step.
  if (::Screen) ::SetCursor(::Screen->Cursors(Object->GetDragCursor(Accepted, P.X, P.Y)));
}

void TDragSession::Done(bool Drop) {
  Ending = true;
  if (GetCapture() == Capture) ReleaseCapture();
  TPoint P;
  GetCursorPos(&P);
  if (auto* Dock = dynamic_cast<TDragDockObject*>(Object)) {
    // The drop lands where the frame showed it last.
    if (Active) DockDragEnd(Dock, static_cast<TWinControl*>(Target), Drop);
    // A drag that never left the threshold square, or was cancelled, finishes without a site.
    TControl* Site = Active && Drop ? Dock->DragTarget : nullptr;
    const TPoint Local = Site ? Site->ScreenToClient(P) : P;
    if (::Screen) ::SetCursor(::Screen->Cursors(crDefault));
    Object->Finished(Site, Local.X, Local.Y, Site != nullptr);
    return;
  }
  TControl* DropTarget = nullptr;
  if (Active && Target) {
    // The cursor may have moved since the last look: the drop lands where
    // the release was, on the target that accepted it there.
    if (Drop && FindDragTarget(P, false) == Target && Accepted) {
      Object->Dropped = true;
      DropTarget = Target;
      Tell(Target, dmDragDrop, P);
    } else {
      // Stays false when the button was released over a target that refused; only a cancelled drag
      // sets it.
      Object->Cancelling = !Drop;
      Tell(Target, dmDragLeave, P);
    }
  }
  const TPoint Local = DropTarget ? DropTarget->ScreenToClient(P) : P;
  if (::Screen) ::SetCursor(::Screen->Cursors(crDefault));
  // Runs for a pending drag too, so a plain click still ends with OnEndDrag and a null target. The
  // point is in the target's client coordinates after a drop, else in screen coordinates.
  Object->Finished(DropTarget, Local.X, Local.Y, DropTarget != nullptr);
}

void TDragSession::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      TPoint P;
      GetCursorPos(&P);
      // With a threshold of 5 and a press at (100, 100), (104, 96) is still pending and (105, 100)
      // starts the drag. Once active, it stays so even if the mouse returns.
      if (!Active && (std::abs(P.X - Start.X) >= Threshold || std::abs(P.Y - Start.Y) >= Threshold)) Active = true;
      if (Active) DragTo(P);
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: EndSession(true); return;
    case CN_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) {
        EndSession(false);
        // EndSession has freed this object by now; Message belongs to the caller, so its Result
        // can still be written. 1 marks the key as used.
        Message.Result = 1;
      }
      return;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(Message.LParam) != Capture) EndSession(false);
      return;
    case WM_CANCELMODE: EndSession(false); return;
    default: Message.Result = DefWindowProcA(Capture, Message.Msg, Message.WParam, Message.LParam);
  }
}

void CancelDrag() { EndSession(false); }

TControl* DragControl() { return Session() ? Session()->Control : nullptr; }

TDragObject* DragObject() { return Session() ? Session()->Object : nullptr; }

// Skips Done: no leave message and no OnEndDrag are sent. A docking drag still gets DockDragEnd,
// with no site and no drop.
void ResetDragState() {
  auto& S = Session();
  if (!S) return;
  S->Ending = true;
  if (auto* Dock = dynamic_cast<TDragDockObject*>(S->Object)) DockDragEnd(Dock, nullptr, false);
  S.reset();
}

// A control that dies leaves the drag: as its source the drag just stops
// (no events on a dying control), as its target it is forgotten.
void ForgetDockControl(TControl* C);

void ForgetDragControl(TControl* C) {
  ForgetDockControl(C);
  auto& S = Session();
  if (!S) return;
  if (S->Control == C) {
    ResetDragState();
    return;
  }
  if (S->Target == C) {
    // With no target left, the next move enters whatever lies under the cursor without sending a
    // leave to the dead control.
    S->Target = nullptr;
    S->Accepted = false;
  }
}

// ---------------------------------------------------------------------------
// TControl's side

bool TControl::Dragging() const { return Session() && Session()->Control == this; }

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (Session()) return;
  if (Threshold < 0) Threshold = Mouse->DragThreshold;
  // The control's own capture from the press is given up before the session takes the mouse.
  if (GetMouseCapture()) SetMouseCapture(false);
  TDragObject* Obj = nullptr;
  bool Owned = false;
  if (FDragKind == dkDock) {
    TDragDockObject* DockObj = nullptr;
    DoStartDock(DockObj);
    // Null after the event means the program supplied no object; the session then makes one and
    // frees it.
    Owned = DockObj == nullptr;
    if (Owned) DockObj = new TDragDockObject(this);
    DockObj->MouseDelta = ScreenToClient(Mouse->GetCursorPos());
    if (auto* W = dynamic_cast<TWinControl*>(this)) {
      // The delta is from the control's outer corner, not its client area.
      const TPoint Client = W->ClientOrigin();
      const TPoint Outer = FParent ? FParent->ClientToScreen({FLeft, FTop}) : TPoint{FLeft, FTop};
      // With the outer corner at (100, 100), the client area at (104, 123) and the cursor at (110,
      // 130), the delta grows from (6, 7) to (10, 30).
      DockObj->MouseDelta.X += Client.X - Outer.X;
      DockObj->MouseDelta.Y += Client.Y - Outer.Y;
    }
    Obj = DockObj;
  } else {
    DoStartDrag(Obj);
    Owned = Obj == nullptr;
    if (Owned) Obj = new TDragControlObject(this);
  }
  // Stored before Begin, because an immediate drag raises events that look the session up.
  Session() = std::make_unique<TDragSession>(this, Obj, Owned, Threshold);
  Session()->Begin(Immediate);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) EndSession(Drop);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag.Assigned()) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (OnEndDrag.Assigned()) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (OnDragOver.Assigned()) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OnDragDrop.Assigned()) OnDragDrop(this, Source, X, Y);
}

void TControl::CMDrag(TMessage& Message) {
  auto* Rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!Rec || !Rec->Source) return;
  // A drag the session made for a control shows the control as the source.
  TObject* Source = Rec->Source;
  if (Rec->Source->InternalObject())
    if (auto* C = dynamic_cast<TBaseDragControlObject*>(Rec->Source)) Source = C->Control();
  const TPoint P = ScreenToClient(Rec->Pos);
  switch (TDragMessage(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      // Indexed by the message number, so the order must match dmDragEnter, dmDragLeave,
      // dmDragMove, which are 0, 1 and 2.
      static const TDragState States[] = {dsDragEnter, dsDragLeave, dsDragMove};
      // A handler starts from acceptance and must refuse; without a handler the control refuses
      // unless an overridden DragOver accepts.
      bool Accept = OnDragOver.Assigned();
      DragOver(Source, P.X, P.Y, States[Message.WParam], Accept);
      Message.Result = Accept ? 1 : 0;
      break;
    }
    case dmDragDrop: DragDrop(Source, P.X, P.Y); break;
    case dmDragCancel: DragCanceled(); break;
    case dmFindTarget: Message.Result = reinterpret_cast<LRESULT>(this); break;
  }
}

// ---------------------------------------------------------------------------
// Context menus

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup.Assigned()) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  const TPoint Screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // The menu key sends (-1, -1): no point of the mouse.
  const bool FromKey = Screen.X == -1 && Screen.Y == -1;
  if (auto* W = dynamic_cast<TWinControl*>(this); W && !FromKey)
    if (TControl* Child = W->ControlAtPos(ScreenToClient(Screen), false); Child && !dynamic_cast<TWinControl*>(Child)) {
      // A graphic child has no window to receive the message, so its parent passes it on, still in
      // screen coordinates.
      Message.Result = Child->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      if (Message.Result != 0) return;
    }
  bool Handled = false;
  DoContextPopup(FromKey ? TPoint{-1, -1} : ScreenToClient(Screen), Handled);
  Message.Result = Handled ? 1 : 0;
  if (Handled) return;
  if (FPopupMenu && FPopupMenu->AutoPopup) {
    // Lets the window holding the mouse drop its press or drag before the menu opens.
    if (HWND Cap = GetCapture()) SendMessageA(Cap, WM_CANCELMODE, 0, 0);
    FPopupMenu->PopupComponent = this;
    const TPoint At = FromKey ? ClientToScreen({0, 0}) : Screen;
    FPopupMenu->Popup(At.X, At.Y);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}
