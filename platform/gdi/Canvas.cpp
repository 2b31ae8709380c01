/*
 * Carries out canvas drawing by forwarding each operation to the GDI function of the same purpose
 * on the current DC. FState records which of the handle, font, pen and brush are in place;
 * RequiredState supplies the missing ones, and the change handlers clear the flag of a tool that
 * was modified. Operations that paint call Changing first, then RequiredState, then GDI, and
 * finish with Changed. Queries and pen moves skip the notifications.
 */
#include "platform/gdi/Canvas.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Saturate.h"

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {
  // Hooked up while FState is still empty, so a tool changed before the first drawing finds its
  // flag clear and no DC is touched.
  FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas() {
  // The DC may outlive the canvas: leave it holding stock objects only, so
  // the tools' handles can go.
  if (FHandle) DeselectHandles();
  FHandle = nullptr;
}

HDC TCanvas::GetHandle() {
  // Whoever draws on the handle directly draws with the canvas's tools: a
  // font, pen or brush changed since the last drawing is selected first.
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  // Setting the same handle again keeps the tools selected and their flags valid.
  if (FHandle == Value) return;
  if (FHandle) {
    // Has to run while FHandle still names the old DC. It also clears the tool flags, so the next
    // operation selects the tools into the new DC. Setting null leaves the canvas without a DC
    // until CreateHandle or another SetHandle supplies one.
    DeselectHandles();
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FState.Include(csHandleValid);
    FHandle = Value;
  }
}

void TCanvas::DeselectHandles() {
  // One valid flag is enough to put back all three stock objects. With none valid there is nothing
  // to replace, because the change handlers have already swapped in stock objects. csHandleValid
  // is left alone.
  if (FHandle && (FState.Contains(csPenValid) || FState.Contains(csBrushValid) ||
                  FState.Contains(csFontValid))) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState.Exclude(csPenValid);
  FState.Exclude(csBrushValid);
  FState.Exclude(csFontValid);
}

void TCanvas::RequiredState(TCanvasStates Req) {
  // Only the missing parts are worked on: with the handle and pen valid, asking for handle, pen
  // and brush leaves just the brush.
  TCanvasStates Need = Req - FState;
  if (Need.Empty()) return;
  // The handle comes first because the three tool steps below use FHandle unchecked. For the same
  // reason a caller asking for a tool must ask for csHandleValid too. The base CreateHandle does
  // nothing, so a plain canvas without a DC throws here.
  if (Need.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState.Include(csHandleValid);
  }
  if (Need.Contains(csFontValid)) CreateFont();
  if (Need.Contains(csPenValid)) CreatePen();
  if (Need.Contains(csBrushValid)) CreateBrush();
}

void TCanvas::CreateFont() {
  SelectObject(FHandle, FFont->GetHandle());
  // A GDI font carries no colour, so the text colour is set on the DC together with it and shares
  // its flag.
  SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
  FState.Include(csFontValid);
}

void TCanvas::CreatePen() {
  SelectObject(FHandle, FPen->GetHandle());
  // The pen's mode is likewise DC state, not part of the pen object, so it is renewed with every
  // pen selection.
  SetROP2(FHandle, PenModeToRop2(FPen->GetMode()));
  FState.Include(csPenValid);
}

void TCanvas::CreateBrush() {
  SelectObject(FHandle, FBrush->GetHandle());
  // Hatches show the background through the gaps: solid brushes set it
  // opaque in their own colour, the others leave it transparent.
  if (FBrush->GetStyle() == bsSolid) {
    SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // The complement is cut to 24 bits to stay a plain RGB value: for 0x0000FF it gives 0xFFFF00
    // rather than 0xFFFFFF00.
    SetBkColor(FHandle, ~ColorToRGB(FBrush->GetColor()) & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

void TCanvas::FontChanged(TObject*) {
  // Tool flags are set only once a DC exists and are cleared before it is dropped, so a set flag
  // also means FHandle can be used. With the flag clear the font is not selected and nothing needs
  // undoing.
  if (FState.Contains(csFontValid)) {
    FState.Exclude(csFontValid);
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
}

void TCanvas::PenChanged(TObject*) {
  // Only the pen is swapped out; the font and brush stay selected and valid.
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
  }
}

void TCanvas::BrushChanged(TObject*) {
  // The background colour and mode stay as they were until CreateBrush sets them again on the next
  // use.
  if (FState.Contains(csBrushValid)) {
    FState.Exclude(csBrushValid);
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  }
}

void TCanvas::Changing() {
  if (OnChanging.Assigned()) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange.Assigned()) OnChange(this);
}

void TCanvas::Refresh() { DeselectHandles(); }

// --- pixels and lines -------------------------------------------------------------

TColor TCanvas::GetPixel(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  return TColor(::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Color) {
  // Changing comes before RequiredState so that a tool or handle altered by an OnChanging handler
  // is picked up for this very operation.
  Changing();
  RequiredState({csHandleValid, csPenValid});
  ::SetPixel(FHandle, X, Y, ColorToRGB(Color));
  Changed();
}

TPoint TCanvas::GetPenPos() {
  RequiredState({csHandleValid});
  TPoint P;
  GetCurrentPositionEx(FHandle, &P);
  return P;
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  // Only the DC's current position changes and no pixel does, hence no Changing or Changed.
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  // The brush is needed even for a line: CreateBrush sets the background colour and mode, which
  // GDI uses in the gaps of broken pens.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, Points.data(), int(Points.size()));
  Changed();
}

void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  // GDI expects one starting point plus three for each curve, so 7 points make two curves. The
  // count is passed on unchecked.
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezier(FHandle, Points.data(), DWORD(Points.size()));
  Changed();
}

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  // The first two points bound the ellipse; the last two only give the directions from its centre
  // where the arc starts and ends, so they need not lie on it. Chord and Pie read their arguments
  // the same way.
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

// --- filled shapes ---------------------------------------------------------------------

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  // X3 and Y3 are the width and height of the ellipse that rounds the corners, not a third point.
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                    Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  // GDI closes the figure itself, so the first point need not be repeated at the end.
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Polygon(FHandle, Points.data(), int(Points.size()));
  Changed();
}

// --- rectangles -------------------------------------------------------------------------

void TCanvas::FillRect(const TRect& R) {
  Changing();
  // The brush is passed to the call directly, yet it is also required here because that sets the
  // background colour and mode that show between hatch lines.
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, &R);
  Changed();
}

// --- text ----------------------------------------------------------------------------------

void TCanvas::TextOut(Integer X, Integer Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutA(FHandle, X, Y, UINT(TextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
  // The pen position is moved by hand: text 35 wide drawn at X = 10 leaves it at 45, with Y at the
  // top of the text as given. This happens before Changed, so an OnChange handler sees the new
  // position.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT Options = ETO_CLIPPED | UINT(TextFlags);
  // ETO_OPAQUE fills R with the DC's background colour, which CreateBrush set: the brush colour
  // for a solid brush, its complement for a hatched one. Unlike TextOut, this leaves the pen
  // position alone.
  if (FBrush->GetStyle() != bsClear) Options |= ETO_OPAQUE;
  ExtTextOutA(FHandle, X, Y, Options, &R, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const AnsiString& Text) {
  // Measuring uses the font selected in the DC, so a changed font must be selected first or the
  // size would be that of the stock font.
  RequiredState({csHandleValid, csFontValid});
  TSize Sz;
  GetTextExtentPoint32A(FHandle, Text.data(), int(Text.size()), &Sz);
  return Sz;
}

// --- pictures --------------------------------------------------------------------------------

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  // A null or empty graphic returns before any notification is sent.
  if (!Graphic || Graphic->Empty()) return;
  // A place at the edge of the coordinates (a stored one saturated) keeps
  // the far edge there too rather than wrapping to the other side.
  StretchDraw(Rect(X, Y, SatAdd(X, Graphic->GetWidth()), SatAdd(Y, Graphic->GetHeight())), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // Only the handle was required above, so the DC may not hold the current tool colours; they are
  // set directly, without selecting the font or brush.
  SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
  SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  // The font and brush are required for what they leave in the DC: text and background colours for
  // monochrome sources, and the pattern for raster operations that use one.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source canvas needs its brush because the transfer also takes the source DC's background
  // colour.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  // CopyMode is that of the destination canvas; the source canvas's own is ignored. Rectangles of
  // different sizes scale the picture.
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left,
             Source.Top, Source.Width(), Source.Height(), DWORD(CopyMode));
  Changed();
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect R;
  GetClipBox(FHandle, &R);
  return R;
}

// --- locking ---------------------------------------------------------------------------------

void TCanvas::Lock() {
  // The count is changed only while the mutex is held, which is what protects it. The mutex is
  // recursive, so one thread may nest calls, each needing its own Unlock. Drawing methods do not
  // lock by themselves; callers sharing a canvas must.
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  // Decremented before the release, since afterwards another thread may already be counting.
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  // On failure the count is untouched and Unlock must not be called; on success the caller owes
  // one Unlock.
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}
