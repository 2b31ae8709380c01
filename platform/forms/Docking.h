// Docking.h — controls docked into other controls by dragging them, as the
// class library docks: a control whose DragKind is dkDock drags a dock
// object instead of a drag object; a windowed control with DockSite set is a
// place it may land.
//
// The drag (ControlDrag.h's session) asks each move which dock site is under
// the cursor: of the registered sites that are showing, the innermost whose
// GetSiteInfo lets the control dock and whose influence rectangle (its
// window rectangle grown by 10 pixels, unless OnGetSiteInfo says otherwise)
// holds the cursor. That site's DockOver places DockRect (its client area;
// with UseDockManager the side the cursor is nearest) and OnDockOver may
// refuse. A frame of four thin windows shows DockRect; with no site it shows
// the rectangle the control would float in. The release either docks the
// control (the old host's DoUnDock may veto, the new site's DockDrop sends
// CM_DOCKCLIENT and then fires OnDockDrop) or floats it in a new
// TCustomDockForm; a control that already floats alone just moves its host.
// The control hears OnEndDock with the site (nil when it floats) either way.
//
// Messages:
//   CM_DOCKCLIENT       wParam the TDragDockObject, lParam the drop point
//                       (screen, packed as a mouse message's); the site
//                       docks the control (Dock) and answers >= 0.
//   CM_UNDOCKCLIENT     wParam the new site (nil), lParam the client: a
//                       docked control is being freed.
//   CM_DOCKNOTIFICATION wParam the client, lParam a TDockNotifyRec: a
//                       docked control's text (WM_SETTEXT, lParam the text)
//                       or visibility (CM_VISIBLECHANGED, wParam) changed.
//
// Ownership: a floating host is owned by the application and frees itself
// (Release) when its last client leaves. Sites and clients that are freed
// leave the docking state on their own (ForgetDragControl).
#pragma once
#include "platform/forms/ControlDrag.h"
#include "platform/forms/Forms.h"

struct TDockNotifyRec {
  UINT ClientMsg = 0;
  WPARAM MsgWParam = 0;
  LPARAM MsgLParam = 0;
};

class TDragDockObject : public TBaseDragControlObject {
  SX_CLASS(TDragDockObject, TBaseDragControlObject)
public:
  explicit TDragDockObject(TControl* AControl);
  // Where the control would land, in screen coordinates.
  TRect DockRect;
  // The side of the site's other clients the control takes (dock manager).
  TAlign DropAlign = alNone;
  TControl* DropOnControl = nullptr;
  // No site takes the control at the cursor: it would float at DockRect.
  bool Floating = true;
  Integer FrameWidth = 4;
  // The press point within the control: a floating rectangle keeps it under
  // the cursor.
  TPoint MouseDelta;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
  void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
};

// The window a control floats in: a tool window that is a dock site, takes
// its client's caption and visibility, lays the client over its whole
// client area, and goes when its last client leaves.
class TCustomDockForm : public TCustomForm {
  SX_CLASS(TCustomDockForm, TCustomForm)
public:
  explicit TCustomDockForm(TComponent* AOwner);
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;

protected:
  void Dispatch(TMessage& Message) override;
};

// The host a control floats in when it leaves its site (TCustomDockForm).
using TFloatingDockSiteFactory = TWinControl* (*)(TControl* Client, const TRect& ScreenPos);
void SetFloatingDockSiteFactory(TFloatingDockSiteFactory Factory);

// The dock sites that exist now, in the order they became sites.
const TWinControlList& DockSiteList();
// The frame that shows DockRect during a dock drag (tests look at it):
// false when no frame shows; R gets its outer rectangle.
bool DockFrameShowing(TRect* R = nullptr);

// The drag session's side (ControlDrag.cpp): a move to P finds the site
// (nil: the control would float) and tells sites of enter, move and leave;
// the end docks or floats the control at the last place shown, or hides
// the frame only when cancelled.
TWinControl* DockDragMove(TDragDockObject* Object, TWinControl* OldSite, TPoint P);
void DockDragEnd(TDragDockObject* Object, TWinControl* Site, bool Drop);
