/*
 * Draws and lays out simple container and decoration controls: a bevelled panel, etched lines,
 * geometric shapes, a picture and a scrolling box. Setters ignore an unchanged value, then do the
 * least that shows the new one: repaint, realign the children, or recreate the window when a
 * window style depends on it. Painting keeps no cached geometry; each Paint works from the current
 * fields, and the panel and the bevel share Frame3D for their edges. The scroll box really moves
 * its children, so their positions and FPos must change together: coordinates in the full content
 * are a child's position plus FPos.
 */
#include "platform/forms/Panels.h"

#include <algorithm>

#include "platform/forms/ControlProps_p.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

// Draws Width nested one-pixel rings and leaves R as the area inside them, so that calls can be
// chained from the outer edge inwards. With R {0,0,10,10} and Width 1, the ring covers pixels 0 to
// 9 and R comes back as {1,1,9,9}. A Width of 0 draws nothing and leaves R as it was.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // Right and Bottom lie one past the last pixel; inside the loop they name the last pixel itself.
  // The two increments after the loop turn them back.
  --R.Right;
  --R.Bottom;
  for (Integer i = 0; i < Width; ++i) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({TPoint{R.Left, R.Bottom}, TPoint{R.Left, R.Top}, TPoint{R.Right, R.Top}});
    Canvas->Pen()->SetColor(BottomColor);
    // A polyline leaves out its last pixel, so it runs to Left - 1 to cover the bottom left
    // corner. The top right corner, left out by the first polyline, is covered here too; both
    // corners thus get BottomColor.
    Canvas->Polyline({TPoint{R.Right, R.Top}, TPoint{R.Right, R.Bottom}, TPoint{R.Left - 1, R.Bottom}});
    R.Left += 1;
    R.Top += 1;
    R.Right -= 1;
    R.Bottom -= 1;
  }
  ++R.Right;
  ++R.Bottom;
}

// ===========================================================================
// TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigned whole, so this set replaces the inherited styles, where the graphic controls below
  // only add one to theirs.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                   csReplicatable};
  FColor = clBtnFace;
  FParentColor = false;
  // A panel that becomes a dock site lays its clients out by their side.
  FUseDockManager = true;
  SetBounds(FLeft, FTop, 185, 41);
}

// The defaults of Color, ParentColor and UseDockManager repeat what the constructor sets, so
// change them in both places.
void TPanel::Published(TPublished<TPanel>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TPanel);
  P.Property("Alignment", &TPanel::GetAlignment, &TPanel::SetAlignment).Default(taCenter);
  P.Property("BevelInner", &TPanel::GetBevelInner, &TPanel::SetBevelInner).Default(bvNone);
  P.Property("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  P.Property("BevelWidth", &TPanel::GetBevelWidth, &TPanel::SetBevelWidth).Default(1);
  P.Property("BorderStyle", &TPanel::GetBorderStyle, &TPanel::SetBorderStyle).Default(bsNone);
  P.Property("BorderWidth", &TPanel::GetBorderWidth, &TPanel::SetBorderWidth).Default(0);
  P.Property("Caption", &TPanel::GetCaption, &TPanel::SetCaption);
  SX_PUBLISH_COLOR(TPanel).Default(clBtnFace);
  P.Property("FullRepaint", &TPanel::GetFullRepaint, &TPanel::SetFullRepaint).Default(true);
  P.Property("Locked", &TPanel::GetLocked, &TPanel::SetLocked).Default(false);
  P.Property("ParentBackground", &TPanel::GetParentBackground, &TPanel::SetParentBackground);
  P.Property("ParentColor", &TPanel::GetParentColor, &TPanel::SetParentColor).Default(false);
  P.Property("TabStop", &TPanel::GetTabStop, &TPanel::SetTabStop).Default(false);
  P.Property("OnResize", &TPanel::OnResize, &TPanel::OnResize);
  P.Property("DockSite", &TPanel::GetDockSite, &TPanel::SetDockSite).Default(false);
  P.Property("DragKind", &TPanel::GetDragKind, &TPanel::SetDragKind).Default(dkDrag);
  P.Property("UseDockManager", &TPanel::GetUseDockManager, &TPanel::SetUseDockManager).Default(true);
  SX_PUBLISH_DOCK_EVENTS(TPanel);
}

// For changes to the bevels or the border: they move the edges that AdjustClientRect leaves to the
// children, so a repaint alone would leave aligned children over the new frame.
void TPanel::Changed() {
  Realign();
  Invalidate();
}

// Only the caption moves, not the area for children, so a repaint is enough.
void TPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}
void TPanel::SetBevelInner(TPanelBevel Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Changed();
}
void TPanel::SetBevelOuter(TPanelBevel Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Changed();
}
// A width below 1 is ignored without notice; a panel without bevels is had through bvNone instead.
void TPanel::SetBevelWidth(Integer Value) {
  if (FBevelWidth == Value || Value < 1) return;
  FBevelWidth = Value;
  Changed();
}
// Unlike the bevel width, 0 is allowed here; negative values are ignored.
void TPanel::SetBorderWidth(Integer Value) {
  if (FBorderWidth == Value || Value < 0) return;
  FBorderWidth = Value;
  Changed();
}
// The border is an extended window style that CreateParams hands over when the window is made, so
// the window has to be made again.
void TPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TPanel::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Takes off the same inset that Paint draws: the border, plus one bevel width for each bevel that
// is not bvNone. With both bevels on, BevelWidth 1 and BorderWidth 2, the inset is 4, and a 185 by
// 41 area becomes {4,4,181,37}. Keep the two methods in step, or aligned children cover the frame.
void TPanel::AdjustClientRect(TRect& Rect) const {
  Integer B = FBorderWidth;
  if (FBevelOuter != bvNone) B += FBevelWidth;
  if (FBevelInner != bvNone) B += FBevelWidth;
  Rect.Left += B;
  Rect.Top += B;
  // Left has already moved here. On a panel too small for its frame the area shrinks to zero width
  // rather than turning inside out: 6 wide with an inset of 4 gives Left 4 and Right 4, not 2.
  Rect.Right = std::max(Rect.Left, Rect.Right - B);
  Rect.Bottom = std::max(Rect.Top, Rect.Bottom - B);
}

void TPanel::Paint() {
  TCanvas* C = Canvas();
  TRect R = GetClientRect();
  // Each call draws at the present edge of R and shrinks it, so the order of the calls below is
  // the order of the rings from outside in. A bevel that is neither lowered nor raised nor bvNone
  // is drawn in the panel's own colour and still takes up its width.
  auto Bevel = [&](TPanelBevel B) {
    if (B == bvNone) return;
    const TColor Top = B == bvLowered ? clBtnShadow : B == bvRaised ? clBtnHighlight : FColor;
    const TColor Bottom = B == bvLowered ? clBtnHighlight : B == bvRaised ? clBtnShadow : FColor;
    Frame3D(C, R, Top, Bottom, FBevelWidth);
  };
  Bevel(FBevelOuter);
  // The border between the two bevels is a frame in the panel's colour, which also moves R inwards
  // for the inner bevel.
  Frame3D(C, R, FColor, FColor, FBorderWidth);
  Bevel(FBevelInner);
  C->Brush()->SetColor(FColor);
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  const AnsiString Text = GetCaption();
  if (Text.empty()) return;
  C->Font()->Assign(GetFont());
  C->Brush()->SetStyle(bsClear);
  // DrawTextA works on the device context directly, so the font and the text colour are put there
  // by hand before the call.
  SelectObject(C->GetHandle(), C->Font()->GetHandle());
  SetTextColor(C->GetHandle(), ColorToRGB(GetFont()->GetColor()));
  AnsiString Copy = Text;
  const UINT Align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  // DT_VCENTER works only together with DT_SINGLELINE, so a caption is one line, centred in height
  // within what the bevels and border left of R. Without DT_NOPREFIX, an ampersand underlines the
  // character after it.
  DrawTextA(C->GetHandle(), Copy.data(), int(Copy.size()), &R, Align | DT_SINGLELINE | DT_VCENTER);
}

// Paint draws the caption itself, so a new text needs a repaint, asked for after the inherited
// handling has run.
void TPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED) {
    inherited::Dispatch(Message);
    Invalidate();
    return;
  }
  inherited::Dispatch(Message);
}

// ===========================================================================
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(FLeft, FTop, 50, 50);
}

void TBevel::Published(TPublished<TBevel>& P) {
  P.Property("Align", &TBevel::GetAlign, &TBevel::SetAlign).Default(alNone);
  P.Property("Anchors", &TBevel::GetAnchors, &TBevel::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Constraints", &TBevel::GetConstraints, &TBevel::SetConstraints);
  P.Property("ParentShowHint", &TBevel::GetParentShowHint, &TBevel::SetParentShowHint).Default(true);
  P.Property("Shape", &TBevel::GetShape, &TBevel::SetShape).Default(bsBox);
  P.Property("ShowHint", &TBevel::GetShowHint, &TBevel::SetShowHint).Stored(&TBevel::IsShowHintStored);
  P.Property("Style", &TBevel::GetStyle, &TBevel::SetStyle).Default(bsLowered);
  P.Property("Visible", &TBevel::GetVisible, &TBevel::SetVisible).Default(true);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// Colour 1 goes to the upper or left line and colour 2 to the lower or right one; a style other
// than bsLowered swaps shadow and highlight.
void TBevel::Paint() {
  TCanvas* C = Canvas();
  const TColor Color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor Color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const Integer W = FWidth, H = FHeight;
  // LineTo leaves out its end point, so the calls below pass W or H, one past the last pixel, to
  // reach the control's edge.
  auto Line = [&](TColor Color, TPoint A, TPoint B) {
    C->Pen()->SetColor(Color);
    C->Pen()->SetWidth(1);
    C->MoveTo(A.X, A.Y);
    C->LineTo(B.X, B.Y);
  };
  switch (FShape) {
    case bsBox: {
      TRect R{0, 0, W, H};
      Frame3D(C, R, Color1, Color2, 1);
      break;
    }
    case bsFrame: {
      // An etched frame: a shadow ring and a light ring one pixel in.
      TRect R{0, 0, W - 1, H - 1};
      // Both colours are the same, so the ring is plain. At a width of 50 this ring takes columns
      // 0 and 48 and the second one columns 1 and 49, which together give the etched look on each
      // side.
      Frame3D(C, R, Color1, Color1, 1);
      TRect R2{1, 1, W, H};
      Frame3D(C, R2, Color2, Color2, 1);
      break;
    }
    case bsTopLine:
      Line(Color1, {0, 0}, {W, 0});
      Line(Color2, {0, 1}, {W, 1});
      break;
    case bsBottomLine:
      Line(Color1, {0, H - 2}, {W, H - 2});
      Line(Color2, {0, H - 1}, {W, H - 1});
      break;
    case bsLeftLine:
      Line(Color1, {0, 0}, {0, H});
      Line(Color2, {1, 0}, {1, H});
      break;
    case bsRightLine:
      Line(Color1, {W - 2, 0}, {W - 2, H});
      Line(Color2, {W - 1, 0}, {W - 1, H});
      break;
    // A spacer takes up room in the layout but draws nothing.
    case bsSpacer: break;
  }
}

// ===========================================================================
// TShape

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {
  FControlStyle.Include(csReplicatable);
  // The brush and the pen belong to the shape, and callers can change them in place through
  // GetBrush and GetPen; these hooks let the shape hear of it.
  FBrush->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
  FPen->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
  SetBounds(FLeft, FTop, 65, 65);
}

TShape::~TShape() = default;

void TShape::Published(TPublished<TShape>& P) {
  P.Property("Align", &TShape::GetAlign, &TShape::SetAlign).Default(alNone);
  P.Property("Anchors", &TShape::GetAnchors, &TShape::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Brush", &TShape::GetBrush, &TShape::SetBrush);
  P.Property("Constraints", &TShape::GetConstraints, &TShape::SetConstraints);
  P.Property("DragCursor", &TShape::GetDragCursor, &TShape::SetDragCursor).Default(crDrag);
  P.Property("DragMode", &TShape::GetDragMode, &TShape::SetDragMode).Default(dmManual);
  P.Property("Enabled", &TShape::GetEnabled, &TShape::SetEnabled).Default(true);
  P.Property("Pen", &TShape::GetPen, &TShape::SetPen);
  P.Property("Shape", &TShape::GetShape, &TShape::SetShape).Default(stRectangle);
  P.Property("Visible", &TShape::GetVisible, &TShape::SetVisible).Default(true);
  SX_PUBLISH_MOUSE_EVENTS(TShape);
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->Assign(FPen.get());
  C->Brush()->Assign(FBrush.get());
  // The pen stays inside the control: half its width in from each edge.
  const Integer PW = FPen->GetWidth();
  Integer X = PW / 2, Y = PW / 2;
  // The end coordinates given to the drawing calls are exclusive, hence the + 1. In a 65 pixel
  // control a pen of 3 gives X = 1 and W = 63: the outline runs along pixels 1 and 63, and the pen
  // covers 0 to 2 and 62 to 64.
  Integer W = FWidth - PW + 1, H = FHeight - PW + 1;
  // A pen of width 0 still draws one pixel wide, so it needs the same box as a pen of 1; without
  // this the outline would fall one pixel outside.
  if (PW == 0) {
    W -= 1;
    H -= 1;
  }
  // The equal-sided shapes use the shorter side for both and are centred along the longer one. A
  // box of 40 by 60 moves Y down by 10 and becomes 40 by 40.
  if (W < H && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    Y += (H - W) / 2;
    H = W;
  } else if (H < W && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    X += (W - H) / 2;
    W = H;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: C->Rectangle(X, Y, X + W, Y + H); break;
    case stRoundRect:
    case stRoundSquare: {
      // The corner ellipse measures a quarter of the shorter side, so the rounding grows with the
      // shape: 16 for a side of 65.
      const Integer S = std::min(W, H) / 4;
      C->RoundRect(X, Y, X + W, Y + H, S, S);
      break;
    }
    case stEllipse:
    case stCircle: C->Ellipse(X, Y, X + W, Y + H); break;
  }
}

// ===========================================================================
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  SetBounds(FLeft, FTop, 105, 105);
}

TImage::~TImage() = default;

void TImage::Published(TPublished<TImage>& P) {
  P.Property("Align", &TImage::GetAlign, &TImage::SetAlign).Default(alNone);
  P.Property("Anchors", &TImage::GetAnchors, &TImage::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSize", &TImage::GetAutoSize, &TImage::SetAutoSize).Default(false);
  P.Property("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false);
  P.Property("Constraints", &TImage::GetConstraints, &TImage::SetConstraints);
  P.Property("DragCursor", &TImage::GetDragCursor, &TImage::SetDragCursor).Default(crDrag);
  P.Property("DragMode", &TImage::GetDragMode, &TImage::SetDragMode).Default(dmManual);
  P.Property("Enabled", &TImage::GetEnabled, &TImage::SetEnabled).Default(true);
  P.Property("ParentShowHint", &TImage::GetParentShowHint, &TImage::SetParentShowHint).Default(true);
  P.Property("Picture", &TImage::GetPicture, &TImage::SetPicture);
  P.Property("PopupMenu", &TImage::GetPopupMenu, &TImage::SetPopupMenu);
  P.Property("Proportional", &TImage::GetProportional, &TImage::SetProportional).Default(false);
  P.Property("ShowHint", &TImage::GetShowHint, &TImage::SetShowHint).Stored(&TImage::IsShowHintStored);
  P.Property("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
  P.Property("Transparent", &TImage::GetTransparent, &TImage::SetTransparent).Default(false);
  P.Property("Visible", &TImage::GetVisible, &TImage::SetVisible).Default(true);
  P.Property("OnClick", &TImage::OnClick, &TImage::OnClick);
  P.Property("OnDblClick", &TImage::OnDblClick, &TImage::OnDblClick);
  SX_PUBLISH_MOUSE_EVENTS(TImage);
}

// DestRect works out the placing afresh at each paint, so this setter and the two after it only
// need a repaint.
void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}
void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}
void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  Invalidate();
}
// The flag has to reach the graphic too, which PictureChanged sees to; it ignores its sender, so
// nullptr will do.
void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged(nullptr);
}

// Runs when the picture reports a change and when Transparent is set. A newly loaded graphic
// brings its own transparent flag, so the control's flag is put on it again before the repaint.
void TImage::PictureChanged(TObject*) {
  if (TGraphic* G = FPicture->GetGraphic()) {
    // Set only when it differs, so that a change notice raised by the setter does not set it again
    // and again.
    if (G->GetTransparent() != FTransparent) G->SetTransparent(FTransparent);
  }
  // An empty picture has no size to follow, so the control keeps the one it has.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) AdjustSize();
  Invalidate();
}

// On false the two sizes are left untouched.
bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return false;
  NewWidth = FPicture->Width();
  NewHeight = FPicture->Height();
  return true;
}

// Where the picture goes, in the control's coordinates. Proportional alone only shrinks a picture
// that is too large; together with Stretch it also enlarges a small one. Stretch alone fills the
// control and may distort.
TRect TImage::DestRect() const {
  Integer W = FPicture->Width(), H = FPicture->Height();
  const Integer CW = FWidth, CH = FHeight;
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    // An empty picture has no shape to keep, and the test also keeps a zero out of the divisions
    // below.
    if (FProportional && W > 0 && H > 0) {
      // Keep the picture's shape: fit the longer side.
      if (Int64(CW) * H > Int64(CH) * W) {
        W = MulDiv(W, CH, H);
        H = CH;
      } else {
        H = MulDiv(H, CW, W);
        W = CW;
      }
    } else {
      W = CW;
      H = CH;
    }
  }
  TRect R{0, 0, W, H};
  // For a picture larger than the control the offsets are negative, so it is cut equally on both
  // sides: 200 in 100 starts at -50.
  if (FCenter) R = Bounds((CW - W) / 2, (CH - H) / 2, W, H);
  return R;
}

void TImage::Paint() {
  TGraphic* G = FPicture->GetGraphic();
  if (!G || G->Empty()) return;
  const TRect R = DestRect();
  // At its own size the graphic is drawn without scaling.
  if (R.Width() == G->GetWidth() && R.Height() == G->GetHeight()) Canvas()->Draw(R.Left, R.Top, G);
  else Canvas()->StretchDraw(R, G);
}

// ===========================================================================
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  FParentColor = true;
  SetBounds(FLeft, FTop, 185, 41);
}

void TScrollBox::Published(TPublished<TScrollBox>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TScrollBox);
  P.Property("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  SX_PUBLISH_COLOR(TScrollBox);
  P.Property("ParentColor", &TScrollBox::GetParentColor, &TScrollBox::SetParentColor).Default(true);
  P.Property("TabStop", &TScrollBox::GetTabStop, &TScrollBox::SetTabStop).Default(false);
  P.Property("OnResize", &TScrollBox::OnResize, &TScrollBox::OnResize);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// UpdateScrollBars does nothing before there is a handle, so the bars are set up here for children
// placed earlier.
void TScrollBox::CreateWnd() {
  inherited::CreateWnd();
  UpdateScrollBars();
}

// The extent of the children in unscrolled client coordinates.
TSize TScrollBox::Extent() const {
  Integer W = 0, H = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* C = Controls(i);
    // Aligned children are laid out to fit the client area and do not scroll, so they add nothing
    // to the extent. ScrollTo leaves them out for the same reason.
    if (!C->GetVisible() || C->GetAlign() != alNone) continue;
    // Scrolling has moved the child by -FPos, which is added back: at Left -30 with FPos.X 30 and
    // a width of 50, it reaches to 50.
    W = std::max(W, C->GetLeft() + FPos.X + C->GetWidth());
    H = std::max(H, C->GetTop() + FPos.Y + C->GetHeight());
  }
  return {W, H};
}

void TScrollBox::UpdateScrollBars() {
  // Showing or hiding a bar changes the client area, which can lead back here through
  // AlignControls; FUpdating ends that loop.
  if (!FHandle || FUpdating) return;
  FUpdating = true;
  const TSize E = Extent();
  TRect C;
  ::GetClientRect(FHandle, &C);
  auto Bar = [&](int Which, Integer Range, Integer Page, Integer Pos) {
    SCROLLINFO Si;
    Si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Si.nMin = 0;
    // A bar's last position is nMax - nPage + 1. For an extent of 300 and a page of 185 that is
    // 299 - 185 + 1 = 115, the same limit as in ScrollTo. When everything fits, the range is empty
    // and the bar goes away.
    Si.nMax = Range > Page ? Range - 1 : 0;
    Si.nPage = Range > Page ? UINT(Page) : 0;
    Si.nPos = Pos;
    SetScrollInfo(FHandle, Which, &Si, TRUE);
  };
  Bar(SB_HORZ, E.cx, C.Width(), FPos.X);
  Bar(SB_VERT, E.cy, C.Height(), FPos.Y);
  FUpdating = false;
}

// The one place that changes FPos, so each way of scrolling ends here and may pass a position out
// of range: it is held between 0 and the extent less the client size, or at 0 when everything
// fits.
void TScrollBox::ScrollTo(TPoint Pos) {
  const TSize E = Extent();
  const TRect C = GetClientRect();
  Pos.X = std::clamp<Integer>(Pos.X, 0, std::max<Integer>(0, E.cx - C.Width()));
  Pos.Y = std::clamp<Integer>(Pos.Y, 0, std::max<Integer>(0, E.cy - C.Height()));
  const Integer Dx = FPos.X - Pos.X, Dy = FPos.Y - Pos.Y;
  if (!Dx && !Dy) return;
  FPos = Pos;
  // Alignment is held off while the children move, or each SetBounds could start a layout and a
  // scroll bar update with only some of them moved.
  DisableAlign();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* Ctl = Controls(i);
    // Hidden children are moved as well, although Extent does not count them, so that they are in
    // the right place when shown later.
    if (Ctl->GetAlign() != alNone) continue;
    Ctl->SetBounds(Ctl->GetLeft() + Dx, Ctl->GetTop() + Dy, Ctl->GetWidth(), Ctl->GetHeight());
  }
  EnableAlign();
  UpdateScrollBars();
  Invalidate();
}

// Scrolls no further than needed. A child at 200 with a width of 50, in a view 185 wide at
// position 0, ends at 250, so the view moves to 65. A child already in view changes nothing, and
// null or a control outside the box is ignored.
void TScrollBox::ScrollInView(TControl* Control) {
  if (!Control || !ContainsControl(Control)) return;
  const TRect C = GetClientRect();
  TPoint Pos = FPos;
  const Integer L = Control->GetLeft() + FPos.X, T = Control->GetTop() + FPos.Y;
  if (L < Pos.X) Pos.X = L;
  else if (L + Control->GetWidth() > Pos.X + C.Width()) Pos.X = L + Control->GetWidth() - C.Width();
  if (T < Pos.Y) Pos.Y = T;
  else if (T + Control->GetHeight() > Pos.Y + C.Height()) Pos.Y = T + Control->GetHeight() - C.Height();
  ScrollTo(Pos);
}

void TScrollBox::Scroll(int Bar, WORD Code) {
  SCROLLINFO Si;
  Si.fMask = SIF_ALL;
  GetScrollInfo(FHandle, Bar, &Si);
  Integer Pos = Bar == SB_HORZ ? FPos.X : FPos.Y;
  // The page is 0 while everything fits, so it is raised to at least 1.
  const Integer Page = std::max<Integer>(1, Integer(Si.nPage));
  switch (Code) {
    case SB_LINEUP: Pos -= 8; break;
    case SB_LINEDOWN: Pos += 8; break;
    case SB_PAGEUP: Pos -= Page; break;
    case SB_PAGEDOWN: Pos += Page; break;
    case SB_TOP: Pos = 0; break;
    // Past the last valid position, but ScrollTo brings it back into range.
    case SB_BOTTOM: Pos = Si.nMax; break;
    case SB_THUMBTRACK:
    // The position in the scroll message has only 16 bits; nTrackPos holds all of it.
    case SB_THUMBPOSITION: Pos = Si.nTrackPos; break;
    default: return;
  }
  ScrollTo(Bar == SB_HORZ ? TPoint{Pos, FPos.Y} : TPoint{FPos.X, Pos});
}

// Runs after the inherited layout, so the bars are measured from where the children ended up.
void TScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  inherited::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
      // A handle in LParam means that the message comes from a scroll bar control, not from the
      // box's own bar; such messages go on to the inherited handling.
      if (!Message.LParam) {
        Scroll(SB_HORZ, LOWORD(Message.WParam));
        return;
      }
      break;
    case WM_VSCROLL:
      if (!Message.LParam) {
        Scroll(SB_VERT, LOWORD(Message.WParam));
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      // A notch is 120 and moves three lines of 8 pixels, so 24. Turning the wheel away from the
      // user gives a positive delta, which scrolls up, hence the minus. The multiplication comes
      // first so that part notches count: a delta of 30 moves 6 pixels.
      ScrollTo({FPos.X, FPos.Y - 3 * 8 * GET_WHEEL_DELTA_WPARAM(Message.WParam) / 120});
      Message.Result = 1;
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}
