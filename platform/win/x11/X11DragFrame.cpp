// Drag frames on X (DragFrame.h). Without a compositor nothing can invert
// what other programs show, so the frame is a window of its own: one
// override-redirect window shaped to the frame band, or, on a server
// without the shape extension, four strips. Its pixels are a black and
// white checker that the server tiles itself, dotted like the inverting
// frame and visible on any background; the checker's phase follows the
// screen position, so the strips' dots line up where they meet.
#include <algorithm>

#include "platform/win/x11/X11Private_p.h"

namespace {
using TImpl = TX11Display::TImpl;

// For anyone listing the server's windows.
constexpr char FrameTitle[] = "sourcelux drag frame";

// The dotted pattern as a 2 x 2 tile, black on the even diagonal when
// Phase is 0.
Pixmap MakePattern(TImpl& D, int Phase) {
  Pixmap P = XCreatePixmap(D.Dpy, D.Root, 2, 2, unsigned(D.Depth));
  XGCValues V{};
  GC Gc = XCreateGC(D.Dpy, P, 0, &V);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      XSetForeground(D.Dpy, Gc, ((X + Y + Phase) & 1) ? WhitePixel(D.Dpy, D.Screen) : BlackPixel(D.Dpy, D.Screen));
      XDrawPoint(D.Dpy, P, Gc, X, Y);
    }
  XFreeGC(D.Dpy, Gc);
  return P;
}

Pixmap PatternFor(TImpl& D, int ScreenX, int ScreenY) {
  const int Phase = (ScreenX + ScreenY) & 1;
  if (!D.FramePattern[Phase]) D.FramePattern[Phase] = MakePattern(D, Phase);
  return D.FramePattern[Phase];
}

Window MakePiece(TImpl& D) {
  XSetWindowAttributes Attr{};
  Attr.override_redirect = True;
  Attr.save_under = True;
  Attr.event_mask = NoEventMask;
  Attr.colormap = DefaultColormap(D.Dpy, D.Screen);
  // Placed and sized before it is mapped.
  Window W = XCreateWindow(D.Dpy, D.Root, 0, 0, 1, 1, 0, D.Depth, InputOutput, D.Vis,
                           CWOverrideRedirect | CWSaveUnder | CWEventMask | CWColormap, &Attr);
  XStoreName(D.Dpy, W, FrameTitle);
  Atom Type = D.A("_NET_WM_WINDOW_TYPE_DND");
  XChangeProperty(D.Dpy, W, D.A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&Type), 1);
  // Under the pointer the frame shows the cursor the drag set.
  if (auto C = D.Cursors.find(D.Cursor); C != D.Cursors.end() && C->second) XDefineCursor(D.Dpy, W, C->second);
  return W;
}

// The band Thickness pixels wide along the inside of a W by H rectangle,
// as up to four rectangles relative to its corner; one when the band
// fills it.
std::vector<TRect> Band(int W, int H, int Thickness) {
  if (2 * Thickness >= W || 2 * Thickness >= H) return {{0, 0, W, H}};
  return {{0, 0, W, Thickness},
          {0, H - Thickness, W, H},
          {0, Thickness, Thickness, H - Thickness},
          {W - Thickness, Thickness, W, H - Thickness}};
}

void DestroyFrame(TImpl& D, TImpl::TDragFrameX& F) {
  for (Window W : F.Pieces) XDestroyWindow(D.Dpy, W);
  F.Pieces.clear();
}
}  // namespace

bool X11ShapeAvailable(TImpl& D) {
  if (D.ShapeAvailable < 0) {
    int Event = 0, Error = 0;
    D.ShapeAvailable = XShapeQueryExtension(D.Dpy, &Event, &Error) ? 1 : 0;
  }
  return D.ShapeAvailable > 0;
}

void X11RaiseDragFrames(TImpl& D) {
  for (auto& [Id, F] : D.DragFrames)
    for (Window W : F.Pieces) XRaiseWindow(D.Dpy, W);
}

void X11DragFramesCursor(TImpl& D, unsigned long Cursor) {
  for (auto& [Id, F] : D.DragFrames)
    for (Window W : F.Pieces) {
      if (Cursor) XDefineCursor(D.Dpy, W, Cursor);
      else XUndefineCursor(D.Dpy, W);
    }
}

void X11DestroyDragFrames(TImpl& D) {
  for (auto& [Id, F] : D.DragFrames) DestroyFrame(D, F);
  D.DragFrames.clear();
  for (Pixmap& P : D.FramePattern)
    if (P) {
      XFreePixmap(D.Dpy, P);
      P = 0;
    }
}

bool TX11Display::ShowDragFrame(unsigned Id, const TRect& R, int Thickness) {
  if (R.IsEmpty() || Thickness <= 0) {
    HideDragFrame(Id);
    return true;
  }
  TImpl& D = *F;
  TImpl::TDragFrameX& Fr = D.DragFrames[Id];
  const bool Shaped = X11ShapeAvailable(D);
  if (Shaped != Fr.Shaped) {
    DestroyFrame(D, Fr);
    Fr = TImpl::TDragFrameX();
    Fr.Shaped = Shaped;
  }
  // Each piece's rectangle on the screen.
  std::vector<TRect> Pieces;
  const std::vector<TRect> Strips = Band(R.Width(), R.Height(), Thickness);
  if (Shaped) Pieces.push_back(R);
  else
    for (const TRect& S : Strips) Pieces.push_back({R.Left + S.Left, R.Top + S.Top, R.Left + S.Right, R.Top + S.Bottom});
  while (Fr.Pieces.size() < Pieces.size()) Fr.Pieces.push_back(MakePiece(D));
  while (Fr.Pieces.size() > Pieces.size()) {
    XDestroyWindow(D.Dpy, Fr.Pieces.back());
    Fr.Pieces.pop_back();
  }
  const bool Reshape = R.Width() != Fr.Rect.Width() || R.Height() != Fr.Rect.Height() || Thickness != Fr.Thickness;
  for (std::size_t I = 0; I < Pieces.size(); ++I) {
    const Window W = Fr.Pieces[I];
    const TRect& P = Pieces[I];
    XMoveResizeWindow(D.Dpy, W, P.Left, P.Top, unsigned(P.Width()), unsigned(P.Height()));
    if (Shaped && Reshape) {
      std::vector<XRectangle> Xr;
      for (const TRect& S : Strips)
        Xr.push_back({short(S.Left), short(S.Top), static_cast<unsigned short>(S.Width()),
                      static_cast<unsigned short>(S.Height())});
      XShapeCombineRectangles(D.Dpy, W, ShapeBounding, 0, 0, Xr.data(), int(Xr.size()), ShapeSet, Unsorted);
    }
    XSetWindowBackgroundPixmap(D.Dpy, W, PatternFor(D, P.Left, P.Top));
    XClearWindow(D.Dpy, W);
    XMapRaised(D.Dpy, W);
  }
  Fr.Rect = R;
  Fr.Thickness = Thickness;
  XFlush(D.Dpy);
  return true;
}

void TX11Display::HideDragFrame(unsigned Id) {
  auto It = F->DragFrames.find(Id);
  if (It == F->DragFrames.end()) return;
  DestroyFrame(*F, It->second);
  F->DragFrames.erase(It);
  XFlush(F->Dpy);
}

void TX11Display::SetShapeExtension(bool On) {
  F->ShapeAvailable = -1;
  if (!On) F->ShapeAvailable = 0;
}
