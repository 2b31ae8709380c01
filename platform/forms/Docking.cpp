/*
 * Keeps track of which control is docked in which site and carries a dock drag from its moves to
 * its drop. The state is process-wide: a map from a site's address to its clients, a list of
 * registered sites and one shared frame, while each control also points back at its host. On a
 * move, DockDragMove picks a site, DockOver writes the landing rectangle and side into the dock
 * object, and the frame shows it; DockDragEnd acts on those same fields. Drops on a site,
 * ManualDock and the floating of a control that is not a form all send CM_DOCKCLIENT, which
 * DockSiteMessage turns into a call of Dock.
 */
#include "platform/forms/Docking.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Rects.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

// What the docking code reaches inside the controls.
struct TDockAccess {
  // A site's clients, kept by the site's address so that a site being
  // freed (no longer a TWinControl in its base destructor) still finds them.
  // Never destroyed: controls freed during static teardown still look.
  static std::map<const TControl*, TControlList>& Map() {
    static auto* M = new std::map<const TControl*, TControlList>;
    return *M;
  }
  // Creates an empty entry for an unknown site, so it is for adding a client; lookups go through
  // Find, which leaves the map as it was.
  static TControlList& Clients(const TControl* Site) { return Map()[Site]; }
  static const TControlList* Find(const TControl* Site) {
    auto I = Map().find(Site);
    return I == Map().end() ? nullptr : &I->second;
  }
  static void Remove(const TControl* Site, const TControl* Client) {
    auto I = Map().find(Site);
    if (I == Map().end()) return;
    I->second.erase(std::remove(I->second.begin(), I->second.end(), Client), I->second.end());
    // An emptied entry is dropped, so a site has an entry only while it has clients. References
    // got from Clients or Find for this site are dead after this.
    if (I->second.empty()) Map().erase(I);
  }
  static void Forget(const TControl* Site);
  static void SetHost(TControl* C, TWinControl* Site) { C->FHostDockSite = Site; }
};

// Clears the back pointers before the entry goes, so no client is left pointing at a site that is
// being freed. The clients get no event or message.
void TDockAccess::Forget(const TControl* Site) {
  auto I = Map().find(Site);
  if (I == Map().end()) return;
  for (TControl* Client : I->second) SetHost(Client, nullptr);
  Map().erase(I);
}

namespace {
TWinControlList& Sites() {
  static auto* S = new TWinControlList;  // outlives static teardown, as the map does
  return *S;
}

// Null stands for the built-in host: ManualFloat then uses NewDockForm.
TFloatingDockSiteFactory& Factory() {
  static TFloatingDockSiteFactory F = nullptr;
  return F;
}

// P is compared as a bare address, so an object already partly destroyed can be erased without
// casting it to T.
template <class T> void Erase(std::vector<T*>& V, const void* P) {
  V.erase(std::remove(V.begin(), V.end(), P), V.end());
}

// The control's rectangle on the screen (its window rectangle).
TRect ScreenBounds(const TControl* C) {
  // A child's Left and Top count from its parent's client area and need converting; without a
  // parent they are screen coordinates already.
  const TPoint P = C->GetParent() ? C->GetParent()->ClientToScreen({C->GetLeft(), C->GetTop()})
                                  : TPoint{C->GetLeft(), C->GetTop()};
  return Bounds(P.X, P.Y, C->GetWidth(), C->GetHeight());
}

// The client area in screen coordinates, the form in which DockRect is kept.
TRect ScreenClientRect(const TWinControl* C) {
  const TPoint O = C->ClientToScreen({0, 0});
  const TRect R = C->GetClientRect();
  return Bounds(O.X, O.Y, R.Width(), R.Height());
}

// The host is a floating window holding only this control: dragging the
// control moves the window instead of docking into it.
bool FloatsAlone(const TControl* C) {
  TWinControl* Host = C->HostDockSite();
  return Host && dynamic_cast<TCustomDockForm*>(Host) && Host->DockClientCount() == 1;
}

// --- the frame that shows where the control would land ----------------------

constexpr const char* FrameClass = "SxDockFrame";

LRESULT FrameProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    // Hit tests pass through the strip, so the frame under the cursor does not hide the windows
    // below it from the search for a site.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // WM_PAINT covers each pixel itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // A half-tone of dark and light pixels, readable over any background
      // (the class library inverts a half-tone over the screen).
      PAINTSTRUCT Ps;
      HDC Dc = BeginPaint(Wnd, &Ps);
      TRect R;
      GetClientRect(Wnd, &R);
      HBRUSH Light = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(Dc, &R, Light);
      DeleteObject(Light);
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left + (Y & 1); X < R.Right; X += 2) SetPixel(Dc, X, Y, RGB(0, 0, 0));
      EndPaint(Wnd, &Ps);
      return 0;
    }
    default: return DefWindowProcA(Wnd, Msg, W, L);
  }
}

// A handle kept from before a reset of the window system may name another
// window by now: only a live window of the frame's class is a strip.
bool IsStrip(HWND W) {
  char Name[32] = {};
  return W && IsWindow(W) && GetClassNameA(W, Name, int(sizeof Name)) > 0 && std::string(Name) == FrameClass;
}

// Four thin popup windows drawn as one outline, kept and reused from drag to drag. Rect keeps the
// last rectangle shown even after Hide.
struct TDockFrame {
  HWND Strips[4] = {};
  bool Shown = false;
  TRect Rect;

  void Show(const TRect& R, Integer Width) {
    WNDCLASSA Existing;
    if (!GetClassInfoA(nullptr, FrameClass, &Existing)) {
      WNDCLASSA C;
      C.lpfnWndProc = &FrameProc;
      C.lpszClassName = FrameClass;
      RegisterClassA(&C);
    }
    // The thickness is held to half the shorter side so that opposite strips don't overlap, and to
    // at least 1. A rectangle 6 wide and 100 high with Width 4 gets min(4, 3, 50) = 3.
    const Integer W = std::max<Integer>(1, std::min({Width, R.Width() / 2, R.Height() / 2}));
    // Top and bottom run the full width and the sides fit between them. For 100 by 50 at the
    // origin with W = 4, the top is (0,0,100,4), the bottom (0,46,100,50), the left (0,4,4,46) and
    // the right (96,4,100,46).
    const TRect Parts[4] = {{R.Left, R.Top, R.Right, R.Top + W},
                            {R.Left, R.Bottom - W, R.Right, R.Bottom},
                            {R.Left, R.Top + W, R.Left + W, R.Bottom - W},
                            {R.Right - W, R.Top + W, R.Right, R.Bottom - W}};
    for (int I = 0; I < 4; ++I) {
      if (!IsStrip(Strips[I]))
        Strips[I] = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, FrameClass,
                                    "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      // A strip that could not be created is left out and tried again on the next Show; the others
      // still appear.
      if (!Strips[I]) continue;
      const TRect& P = Parts[I];
      SetWindowPos(Strips[I], HWND_TOPMOST, P.Left, P.Top, std::max<Integer>(0, P.Width()),
                   std::max<Integer>(0, P.Height()), SWP_NOACTIVATE | SWP_SHOWWINDOW);
      InvalidateRect(Strips[I], nullptr, TRUE);
      // Paints at once, so the outline keeps up with the mouse instead of waiting for the message
      // queue to run dry.
      UpdateWindow(Strips[I]);
    }
    Shown = true;
    Rect = R;
  }
  void Hide() {
    for (HWND& S : Strips)
      if (IsStrip(S)) ShowWindow(S, SW_HIDE);
    Shown = false;
  }
};

TDockFrame& Frame() {
  static TDockFrame F;
  return F;
}

// The innermost site under P that lets the control dock there.
TWinControl* FindDockSite(TDragDockObject* Object, TPoint P) {
  TControl* C = Object->Control();
  auto* CW = dynamic_cast<TWinControl*>(C);
  TWinControlList Candidates;
  // Walks a copy, because an OnGetSiteInfo handler may turn sites on or off and change the list
  // during the loop.
  for (TWinControl* S : TWinControlList(Sites())) {
    // A control can't land in itself or in anything it contains, which would make it its own
    // ancestor.
    if (S == C || (CW && CW->ContainsControl(S)) || !S->Showing() || !S->GetEnabled()) continue;
    if (S == C->HostDockSite() && FloatsAlone(C)) continue;
    TRect Influence;
    bool CanDock = true;
    S->GetSiteInfo(C, Influence, P, CanDock);
    if (CanDock && PtInRect(&Influence, P)) Candidates.push_back(S);
  }
  if (Candidates.empty()) return nullptr;
  // Climbs from the window under the cursor, so the first candidate met is the innermost. The cast
  // holds because U was found among the candidates.
  for (TControl* U = FindVCLWindow(P); U; U = U->GetParent())
    if (std::find(Candidates.begin(), Candidates.end(), U) != Candidates.end()) return static_cast<TWinControl*>(U);
  // The cursor is within some influence rectangle but over no candidate or child of one, as in the
  // margin around a site; the site registered first wins.
  return Candidates.front();
}

// The floating rectangle: the control's undocked size with the press point
// under the cursor.
TRect FloatRect(TDragDockObject* Object, TPoint P) {
  TControl* C = Object->Control();
  const Integer W = C->UndockWidth(), H = C->UndockHeight();
  // A press outside the control (on a tab that stands for it) counts as
  // its nearest edge.
  const Integer DX = MulDiv(std::clamp<Integer>(Object->MouseDelta.X, 0, C->GetWidth()), W,
                            std::max<Integer>(1, C->GetWidth()));
  const Integer DY = MulDiv(std::clamp<Integer>(Object->MouseDelta.Y, 0, C->GetHeight()), H,
                            std::max<Integer>(1, C->GetHeight()));
  return Bounds(P.X - DX, P.Y - DY, W, H);
}

// The window rectangle whose client area is ClientR for Host's styles.
TRect HostRectFor(TWinControl* Host, const TRect& ClientR) {
  TRect R = ClientR;
  HWND H = Host->Handle();
  // The styles are read from the window itself, so the host's border style must be set before this
  // is called. FALSE means no menu bar is allowed for.
  AdjustWindowRectEx(&R, DWORD(GetWindowLongA(H, GWL_STYLE)), FALSE, DWORD(GetWindowLongA(H, GWL_EXSTYLE)));
  return R;
}

// ScreenPos is where the client should appear; the host is made larger by its borders and caption.
TWinControl* NewDockForm(TControl* Client, const TRect& ScreenPos) {
  auto* Host = new TCustomDockForm(Application);
  Host->SetCaption(Client->GetText());
  Host->SetBoundsRect(HostRectFor(Host, ScreenPos));
  return Host;
}

// The dock manager's side of a drop at client point P of Site: the side
// whose edge is nearest, over half the site; the first client takes all.
TAlign DropSide(TWinControl* Site, TPoint P, TRect& Part) {
  Part = Site->GetClientRect();
  const Integer W = Part.Width(), H = Part.Height();
  // Multiplying by the other dimension compares distances as fractions of the site. With W = 200,
  // H = 100 and P = (30, 20) the values are 3000, 17000, 4000 and 16000, so left wins although the
  // top is nearer in pixels, and Part becomes the left 100 pixels. On a tie the earlier entry
  // wins.
  const Integer Dist[4] = {P.X * H, (W - P.X) * H, P.Y * W, (H - P.Y) * W};  // scaled to compare
  static const TAlign Sides[4] = {alLeft, alRight, alTop, alBottom};
  const int I = int(std::min_element(Dist, Dist + 4) - Dist);
  switch (Sides[I]) {
    case alLeft: Part.Right = Part.Left + W / 2; break;
    case alRight: Part.Left = Part.Right - W / 2; break;
    case alTop: Part.Bottom = Part.Top + H / 2; break;
    default: Part.Top = Part.Bottom - H / 2; break;
  }
  return Sides[I];
}

// Clients of the site other than C.
bool HasOtherClients(TWinControl* Site, TControl* C) {
  for (Integer I = 0; I < Site->DockClientCount(); ++I)
    if (Site->DockClients(I) != C) return true;
  return false;
}
}  // namespace

void SetFloatingDockSiteFactory(TFloatingDockSiteFactory F) { Factory() = F; }

const TWinControlList& DockSiteList() { return Sites(); }

bool DockFrameShowing(TRect* R) {
  if (R) *R = Frame().Rect;
  return Frame().Shown;
}

// A control that is freed leaves docking: as a client its site hears
// CM_UNDOCKCLIENT and loses it; as a site its clients forget it.
void ForgetDockControl(TControl* C) {
  if (TWinControl* Host = C->HostDockSite()) {
    // Both links are cut before the site is told, so its client count no longer includes C; a
    // floating host relies on that to see that it is empty. A host that is itself being destroyed
    // gets no calls.
    TDockAccess::SetHost(C, nullptr);
    TDockAccess::Remove(Host, C);
    if (!Host->ComponentState().Contains(csDestroying)) {
      Host->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(C));
      Host->DoRemoveDockClient(C);
    }
  }
  TDockAccess::Forget(C);
  Erase(Sites(), C);
}

// ---------------------------------------------------------------------------
// The dock object

TDragDockObject::TDragDockObject(TControl* AControl) : TBaseDragControlObject(AControl) {
  if (AControl) DockRect = ScreenBounds(AControl);
}

TCursor TDragDockObject::GetDragCursor(bool, Integer, Integer) { return crDefault; }

void TDragDockObject::Finished(TObject* Target, Integer X, Integer Y, bool) {
  if (Control()) Control()->DoEndDock(Target, X, Y);
}

// ---------------------------------------------------------------------------
// The client's side

bool TControl::Floating() const {
  if (FHostDockSite) return dynamic_cast<TCustomDockForm*>(FHostDockSite) != nullptr;
  return dynamic_cast<const TCustomForm*>(this) != nullptr && !FParent;
}

void TControl::DoStartDock(TDragDockObject*& DragObject) {
  if (OnStartDock.Assigned()) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y) {
  if (OnEndDock.Assigned()) OnEndDock(this, Target, X, Y);
}

void TControl::SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Silent during a drag, while loading and during destruction; only a docked control in normal
  // use reports to its host.
  if (!FHostDockSite || DragObject()) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // Rec lives on the stack, which works because Perform returns only after the site has handled
  // it. A receiver must not keep the pointer.
  TDockNotifyRec Rec{Msg, WParam, LParam};
  FHostDockSite->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&Rec));
}

// Moves the control to NewDockSite, with ARect in that site's client coordinates, or out of
// docking when it is null, with ARect on the screen. It asks nobody's leave; callers put the
// question to DoUnDock first.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* Prev = FHostDockSite;
  // The size to float with is the one the control had before it docked.
  if ((!Prev || Floating()) && FWidth > 0 && FHeight > 0) {
    FUndockWidth = FWidth;
    FUndockHeight = FHeight;
  }
  // Removing before adding keeps a control from being listed twice when it docks again in the same
  // site; it moves to the end of the list instead.
  if (Prev) TDockAccess::Remove(Prev, this);
  FHostDockSite = NewDockSite;
  FControlState.Include(csDocking);
  try {
    if (NewDockSite) {
      TDockAccess::Clients(NewDockSite).push_back(this);
      NewDockSite->DoAddDockClient(this, ARect);
    } else {
      SetParent(nullptr);
      SetBoundsRect(ARect);
    }
  } catch (...) {
    FControlState.Exclude(csDocking);
    throw;
  }
  FControlState.Exclude(csDocking);
  // Told last, when the control already has its new parent: a floating host left without clients
  // hides and releases itself in this call. Docking again in the same site skips it.
  if (Prev && Prev != NewDockSite) Prev->DoRemoveDockClient(this);
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) {
    // Without a site the control floats where it stands now, at its undocked size.
    const TRect R = ScreenBounds(this);
    return ManualFloat(Bounds(R.Left, R.Top, UndockWidth(), UndockHeight()));
  }
  // Docking again where it is re-places the control: its site is not
  // asked to let it go.
  if (FHostDockSite && FHostDockSite != NewDockSite && !FHostDockSite->DoUnDock(NewDockSite, this)) return false;
  TDragDockObject Object(this);
  Object.DockRect = ScreenClientRect(NewDockSite);
  Object.DropAlign = ControlSide;
  Object.DropOnControl = DropControl;
  Object.Floating = false;
  const TPoint P = Object.DockRect.TopLeft();
  // The object lives on the stack and serves this one message. DropAlign matters only if the site
  // uses its dock manager and has other clients.
  return NewDockSite->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&Object), MAKELPARAM(P.X, P.Y)) >= 0;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  // The old host may veto, and then nothing has changed yet.
  if (FHostDockSite && !FHostDockSite->DoUnDock(nullptr, this)) return false;
  if (dynamic_cast<TCustomForm*>(this)) {
    // A form floats as itself.
    Dock(nullptr, ScreenPos);
    if (FVisible) static_cast<TCustomForm*>(this)->Show();
    return true;
  }
  TWinControl* Host = Factory() ? Factory()(this, ScreenPos) : NewDockForm(this, ScreenPos);
  if (!Host) return false;
  TDragDockObject Object(this);
  // ScreenPos is the wanted client rectangle. A host from NewDockForm has its client area there,
  // so converting to client coordinates brings the control to (0, 0).
  Object.DockRect = ScreenPos;
  const TPoint P = ScreenPos.TopLeft();
  const bool Docked = Host->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&Object), MAKELPARAM(P.X, P.Y)) >= 0;
  if (Docked && FVisible) {
    if (auto* F = dynamic_cast<TCustomForm*>(Host)) F->Show();
    else Host->Show();
  }
  return Docked;
}

// ---------------------------------------------------------------------------
// The site's side

void TWinControl::SetDockSite(bool Value) {
  // Leaving on an unchanged value also keeps a site from being registered twice.
  if (FDockSite == Value) return;
  FDockSite = Value;
  if (Value) Sites().push_back(this);
  else Erase(Sites(), this);
}

void TWinControl::SetUseDockManager(bool Value) {
  if (FUseDockManager == Value) return;
  FUseDockManager = Value;
  if (DockClientCount() > 0) Realign();
}

Integer TWinControl::DockClientCount() const {
  const TControlList* L = TDockAccess::Find(this);
  return L ? Integer(L->size()) : 0;
}

TControl* TWinControl::DockClients(Integer Index) const {
  if (Index < 0 || Index >= DockClientCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // The range check has proved the list exists, since a missing entry counts as 0 clients.
  return (*TDockAccess::Find(this))[size_t(Index)];
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  InfluenceRect = ScreenBounds(this);
  InflateRect(&InfluenceRect, 10, 10);
  // The handler runs last, so it can replace the rectangle or clear CanDock.
  if (OnGetSiteInfo.Assigned()) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

// Proposes a side and rectangle first and fires OnDockOver afterwards, so the handler may change
// the proposal as well as Accept. This also happens on dsDragLeave, so a leave overwrites both
// fields.
void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (FUseDockManager && HasOtherClients(this, Source->Control())) {
    TRect Part;
    Source->DropAlign = DropSide(this, {X, Y}, Part);
    const TPoint O = ClientToScreen({0, 0});
    Source->DockRect = Bounds(O.X + Part.Left, O.Y + Part.Top, Part.Width(), Part.Height());
  } else {
    Source->DropAlign = alNone;
    Source->DockRect = ScreenClientRect(this);
  }
  if (OnDockOver.Assigned()) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
  const TPoint P = ClientToScreen({X, Y});
  // OnDockDrop fires only when the message was answered with 0 or more, by which time the control
  // is docked.
  if (Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(Source), MAKELPARAM(P.X, P.Y)) >= 0 && OnDockDrop.Assigned())
    OnDockDrop(this, Source, X, Y);
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  Client->SetParent(this);
  Client->SetBoundsRect(ARect);
}

void TWinControl::DoRemoveDockClient(TControl*) {}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool Allow = true;
  if (OnUnDock.Assigned()) OnUnDock(this, Client, NewTarget, Allow);
  return Allow;
}

void DockSiteMessage(TWinControl* Site, TMessage& Message) {
  if (Message.Msg == CM_UNDOCKCLIENT) {
    Message.Result = 0;
    return;
  }
  // CM_DOCKCLIENT: the control docks here at the dock object's rectangle.
  auto* Source = reinterpret_cast<TDragDockObject*>(Message.WParam);
  // An object without a control is refused with -1, which the senders read as not docked.
  TControl* Client = Source ? Source->Control() : nullptr;
  if (!Client) {
    Message.Result = -1;
    return;
  }
  const TPoint O = Site->ClientToScreen({0, 0});
  TRect Dest = Source->DockRect;
  // From screen to client coordinates: a DockRect.Left of 350 in a site whose client area starts
  // at 300 becomes 50.
  OffsetRect(&Dest, -O.X, -O.Y);
  // Alignment waits until both the parent and the Align are set, so the site lays out its clients
  // once. Each way out below must call EnableAlign to keep the pair balanced.
  Site->DisableAlign();
  try {
    Client->Dock(Site, Dest);
    // The dock manager places the client by the side it came to; the
    // first client, or one docked without a side, fills the site.
    if (Site->GetUseDockManager()) {
      const TAlign Side = HasOtherClients(Site, Client) ? Source->DropAlign : alNone;
      Client->SetAlign(Side == alNone ? alClient : Side);
    }
  } catch (...) {
    Site->EnableAlign();
    throw;
  }
  Site->EnableAlign();
  Message.Result = 0;
}

// ---------------------------------------------------------------------------
// The drag

TWinControl* DockDragMove(TDragDockObject* Object, TWinControl* OldSite, TPoint P) {
  TWinControl* Site = FindDockSite(Object, P);
  bool Dummy = true;
  // The old site hears its leave before the new one is asked, because DockOver writes into the
  // shared object and the new site's values must be the last.
  if (OldSite && OldSite != Site) {
    const TPoint L = OldSite->ScreenToClient(P);
    OldSite->DockOver(Object, L.X, L.Y, dsDragLeave, Dummy);
  }
  bool Accept = false;
  if (Site) {
    Accept = true;
    const TPoint L = Site->ScreenToClient(P);
    Site->DockOver(Object, L.X, L.Y, Site == OldSite ? dsDragMove : dsDragEnter, Accept);
  }
  // The site is returned even if it refused; Floating is what records the refusal, so a later move
  // over it still counts as dsDragMove.
  Object->Floating = !Accept;
  if (!Accept) {
    Object->DropAlign = alNone;
    Object->DockRect = FloatRect(Object, P);
  }
  Frame().Show(Object->DockRect, Object->FrameWidth);
  return Site;
}

void DockDragEnd(TDragDockObject* Object, TWinControl* Site, bool Drop) {
  // Hidden first, so the frame is gone before any handler runs.
  Frame().Hide();
  TControl* C = Object->Control();
  const TPoint P = Object->DragPos;
  if (!Drop || !C) {
    if (Site) {
      bool Dummy = true;
      const TPoint L = Site->ScreenToClient(P);
      Site->DockOver(Object, L.X, L.Y, dsDragLeave, Dummy);
    }
    return;
  }
  if (!Object->Floating && Site) {
    // A veto by the old host ends the drag with the control where it was. Moving within one site
    // is not asked about.
    if (C->HostDockSite() && C->HostDockSite() != Site && !C->HostDockSite()->DoUnDock(Site, C)) return;
    Object->Dropped = true;
    Object->DragTarget = Site;
    const TPoint L = Site->ScreenToClient(P);
    Site->DockDrop(Object, L.X, L.Y);
    return;
  }
  Object->DragTarget = nullptr;
  // Only the window moves, with no undocking and no second host. DockRect is the client rectangle,
  // so the borders are added again.
  if (FloatsAlone(C)) {
    TWinControl* Host = C->HostDockSite();
    Host->SetBoundsRect(HostRectFor(Host, Object->DockRect));
    return;
  }
  // ManualFloat puts the question to the old host itself, so it isn't asked here.
  C->ManualFloat(Object->DockRect);
}

// ---------------------------------------------------------------------------
// The floating host

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetDockSite(true);
}

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect) {
  inherited::DoAddDockClient(Client, ARect);
  Client->SetAlign(alClient);
  // The caption follows the client docked last; later text changes arrive through Dispatch.
  SetCaption(Client->GetText());
}

void TCustomDockForm::DoRemoveDockClient(TControl* Client) {
  inherited::DoRemoveDockClient(Client);
  // The client is already off the list when this is called, so 0 means it was the last. Release is
  // used instead of delete because the caller is still inside a method of this form.
  if (DockClientCount() == 0) {
    Hide();
    Release();
  }
}

void TCustomDockForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DOCKNOTIFICATION) {
    const auto* Rec = reinterpret_cast<const TDockNotifyRec*>(Message.LParam);
    if (Rec && Rec->ClientMsg == WM_SETTEXT) SetCaption(reinterpret_cast<const char*>(Rec->MsgLParam));
    else if (Rec && Rec->ClientMsg == CM_VISIBLECHANGED) SetVisible(Rec->MsgWParam != 0);
    // A dock notification ends here whatever it carries; other messages go to the base class.
    return;
  }
  inherited::Dispatch(Message);
}
