// cxControlPublishing.h — the class library's control properties and events
// in runs. The text editors and the memo publish every run; the check box,
// image, progress bar and radio group lists name different ones (a
// progress bar has no click events, a radio group no key or mouse events),
// so a kind picks its runs here instead of listing each name again.
#pragma once
#include "platform/forms/Controls.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypInfo.h"

// Align, Anchors and Constraints.
template <class C>
void PublishLayoutProperties(TPublished<C>& P) {
  P.Property("Align", &C::GetAlign, &C::SetAlign).Default(alNone);
  P.Property("Anchors", &C::GetAnchors, &C::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Constraints", &C::GetConstraints, &C::SetConstraints);
}

template <class C>
void PublishDragProperties(TPublished<C>& P) {
  P.Property("DragCursor", &C::GetDragCursor, &C::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &C::GetDragKind, &C::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &C::GetDragMode, &C::SetDragMode).Default(dmManual);
}

enum TcxControlEventRun { cerClick, cerDblClick, cerDragDock, cerEnterExit, cerKeys, cerMouse, cerMouseEnterLeave };
using TcxControlEventRuns = TSet<TcxControlEventRun>;
// Every run: the events the text editors and the memo publish.
inline const TcxControlEventRuns cxAllControlEventRuns = {cerClick,    cerDblClick, cerDragDock,       cerEnterExit,
                                                          cerKeys,     cerMouse,    cerMouseEnterLeave};

// OnContextPopup always; the other events by run, in alphabetical order.
template <class C>
void PublishControlEventRuns(TPublished<C>& P, TcxControlEventRuns Runs) {
  if (Runs.Contains(cerClick)) P.Property("OnClick", &C::OnClick, &C::OnClick);
  P.Property("OnContextPopup", &C::OnContextPopup, &C::OnContextPopup);
  if (Runs.Contains(cerDblClick)) P.Property("OnDblClick", &C::OnDblClick, &C::OnDblClick);
  if (Runs.Contains(cerDragDock)) {
    P.Property("OnDragDrop", &C::OnDragDrop, &C::OnDragDrop);
    P.Property("OnDragOver", &C::OnDragOver, &C::OnDragOver);
    P.Property("OnEndDock", &C::OnEndDock, &C::OnEndDock);
    P.Property("OnEndDrag", &C::OnEndDrag, &C::OnEndDrag);
  }
  if (Runs.Contains(cerEnterExit)) {
    P.Property("OnEnter", &C::OnEnter, &C::OnEnter);
    P.Property("OnExit", &C::OnExit, &C::OnExit);
  }
  if (Runs.Contains(cerKeys)) {
    P.Property("OnKeyDown", &C::OnKeyDown, &C::OnKeyDown);
    P.Property("OnKeyPress", &C::OnKeyPress, &C::OnKeyPress);
    P.Property("OnKeyUp", &C::OnKeyUp, &C::OnKeyUp);
  }
  if (Runs.Contains(cerMouse)) {
    P.Property("OnMouseDown", &C::OnMouseDown, &C::OnMouseDown);
    if (Runs.Contains(cerMouseEnterLeave)) {
      P.Property("OnMouseEnter", &C::OnMouseEnter, &C::OnMouseEnter);
      P.Property("OnMouseLeave", &C::OnMouseLeave, &C::OnMouseLeave);
    }
    P.Property("OnMouseMove", &C::OnMouseMove, &C::OnMouseMove);
    P.Property("OnMouseUp", &C::OnMouseUp, &C::OnMouseUp);
  }
  if (Runs.Contains(cerDragDock)) {
    P.Property("OnStartDock", &C::OnStartDock, &C::OnStartDock);
    P.Property("OnStartDrag", &C::OnStartDrag, &C::OnStartDrag);
  }
}
