// Drawing operations of the raster DC: logical coordinates in, pixels out.
// Each call transforms to device space, builds the shape's fill region and
// outline, cuts them to the DC's clip and paints. While a path is open the
// path-building calls record into the path instead.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Raster.h"
#include "platform/rtl/Saturate.h"

namespace {
constexpr double Pi = 3.14159265358979323846;

// Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. Limiting the result to 2^27 either way
// leaves room to add origins and widths in an int. The negated test also catches NaN, which
// compares false and so becomes the lower limit.
int Round(double V) {
  constexpr double Limit = double(1 << 27);
  if (!(V > -Limit)) return -(1 << 27);
  if (V > Limit) return 1 << 27;
  return int(std::floor(V + 0.5));
}

// What the current pen does, in device pixels.
struct TPenInfo {
  // The default is "draws nothing", so PenInfo can return an untouched TPenInfo when there is no
  // pen or the pen is PS_NULL.
  bool Null = true;
  bool Cosmetic = true;         // one pixel wide, drawn with Bresenham
  TStrokeStyle Stroke;
  DWORD LineStyle = PS_SOLID;
  bool InsideFrame = false;
  COLORREF Color = 0;
  // Borrowed from the DC, not owned. It is set whenever Null is false, which the user-style
  // branches below depend on.
  const TPenObject* Pen = nullptr;
};

// Turns the selected pen into device terms and decides between the two ways to draw: one-pixel
// lines (Cosmetic) or a widened stroke region. The shape methods use the same answer to work out
// which pixels belong to the pen and which to the brush.
TPenInfo PenInfo(const TDC& Dc) {
  TPenInfo I;
  const TPenObject* P = Dc.CurrentPen();
  if (!P || P->LineStyle() == PS_NULL) return I;
  I.Null = false;
  I.Pen = P;
  I.LineStyle = P->LineStyle();
  I.Color = P->Handle == GdiStockObject(DC_PEN) ? Dc.State().DCPenColor : P->Color;
  bool Ext = P->Kind == OBJ_EXTPEN;
  // Cosmetic extended pens return before the scaling, so they stay one pixel wide under any
  // mapping.
  if (Ext && !P->Geometric()) return I;  // cosmetic extended pen
  double W = P->Width * Dc.DeviceScaleX();
  int WD = Round(W);
  // A geometric extended pen becomes a stroke as soon as its scaled width exceeds 1, a plain pen
  // only when the rounded width does. At width 3 and scale 0.4 the scaled width is 1.2: the plain
  // pen is cosmetic, the geometric one a stroke of width 1.
  if (WD > 1 || (Ext && P->Geometric() && W > 1)) {
    I.Cosmetic = false;
    I.Stroke.Width = std::max(1.0, double(WD));
    I.Stroke.Cap = Ext ? (P->Style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    I.Stroke.Join = Ext ? (P->Style & PS_JOIN_MASK) : PS_JOIN_ROUND;
    I.Stroke.MiterLimit = Dc.State().MiterLimit;
    // Must be read before the next statement, which replaces the line style of plain pens with
    // PS_SOLID.
    I.InsideFrame = I.LineStyle == PS_INSIDEFRAME;
    // Wide pens from CreatePen draw solid whatever their style.
    if (!Ext) I.LineStyle = PS_SOLID;
  } else if (I.LineStyle == PS_INSIDEFRAME) {
    // A one-pixel line has no width to move inside the frame, so it counts as solid.
    // PaintClosedShape tests for PS_SOLID to choose its simpler route.
    I.LineStyle = PS_SOLID;
  }
  return I;
}

// Lengths in pixels, alternately drawn and skipped, starting with a drawn run. An empty list means
// no pattern.
std::vector<int> CosmeticRuns(const TPenInfo& P) {
  switch (P.LineStyle) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_USERSTYLE: {
      std::vector<int> R;
      // A zero entry is raised to one pixel, so each run advances along the line.
      for (DWORD V : P.Pen->UserStyle) R.push_back(int(std::max<DWORD>(V, 1)));
      if (R.size() % 2) R.insert(R.end(), R.begin(), R.end());
      return R;
    }
  }
  return {};
}

// Dash lengths of a styled geometric pen, in units of its width.
std::vector<double> GeometricRuns(const TPenInfo& P) {
  switch (P.LineStyle) {
    case PS_DASH: return {3, 1};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 1, 1, 1};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    case PS_USERSTYLE: {
      std::vector<double> R;
      // SplitDashes multiplies each run by the pen width, so user entries are divided by it here.
      // With width 4 an entry of 12 becomes 3 and then 12 pixels again.
      for (DWORD V : P.Pen->UserStyle) R.push_back(double(V) / P.Stroke.Width);
      if (R.size() % 2) R.insert(R.end(), R.begin(), R.end());
      return R;
    }
  }
  return {};
}

// Splits a polyline into its dashes.
void SplitDashes(const TPolygon& P, bool Closed, const std::vector<double>& Runs, double Unit,
                 std::vector<TPolygon>& Out) {
  double Total = 0;
  for (double R : Runs) Total += R * Unit;
  // If all runs had zero length, the inner loop below would never move forward; such a pattern
  // yields no dashes.
  if (Total <= 0) return;
  std::size_t Run = 0;
  // Left is what remains of the current run. It carries over from one segment to the next, so the
  // pattern continues round corners instead of starting again.
  double Left = Runs[0] * Unit;
  bool On = true;
  TPolygon Cur;
  // A closed figure gets one more segment, from its last point back to its first. The caller must
  // pass at least two points.
  std::size_t N = Closed ? P.size() : P.size() - 1;
  for (std::size_t I = 0; I < N; ++I) {
    TPointD A = P[I], B = P[(I + 1) % P.size()];
    double L = std::hypot(B.X - A.X, B.Y - A.Y), T = 0;
    if (On && Cur.empty()) Cur.push_back(A);
    // Each turn ends one run. With runs of 6 and 2 pixels on a segment of 10, a dash covers 0 to
    // 6, a gap 6 to 8, and a new dash starts at 8; it takes 2 pixels here and carries Left = 4
    // into the next segment. A segment of zero length never enters the loop, so the division by L
    // is not reached.
    while (L - T > Left) {
      T += Left;
      TPointD Q{A.X + (B.X - A.X) * T / L, A.Y + (B.Y - A.Y) * T / L};
      if (On) { Cur.push_back(Q); Out.push_back(std::move(Cur)); Cur.clear(); }
      else Cur = {Q};
      On = !On;
      Run = (Run + 1) % Runs.size();
      Left = Runs[Run] * Unit;
    }
    Left -= L - T;
    if (On) Cur.push_back(B);
  }
  // The last dash may be cut short by the end of the line. A lone point without length is dropped.
  if (On && Cur.size() > 1) Out.push_back(std::move(Cur));
}

// Working view of one DC for the length of one call. It turns logical coordinates into surface
// pixels by applying the DC's transform and then adding Org, and it cuts fills to the clip. It
// holds references to the DC and its clip, so it must not outlive them.
class TPainter {
public:
  explicit TPainter(const TDC& Dc) : D(Dc), Surf(Dc.Surface()), Clip(Dc.DeviceClip()) {
    Org = Dc.DeviceOrigin();
  }
  // False when the DC has no surface or nothing of it is visible. Code that dereferences Surf has
  // to test this, or Surf itself, first.
  bool Ready() const { return Surf && !Clip.IsEmpty(); }

  // Logical -> surface coordinates (continuous).
  TPointD Dev(double X, double Y) const {
    double DX, DY;
    D.ToDevice(X, Y, DX, DY);
    return {DX + Org.X, DY + Org.Y};
  }
  // Uses the DC's integer conversion, so the result lies on whole pixels; Dev keeps fractions, for
  // curves and rotated shapes.
  TPointD DevRounded(TPoint P) const {
    TPoint Q = D.ToDevice(P);
    return {double(Q.X + Org.X), double(Q.Y + Org.Y)};
  }
  // The corners are sorted after the transform, because a mapping with a flipped axis can turn the
  // logical left or top into the larger device value.
  TRect DevRect(int L, int T, int R, int B) const {
    TPointD A = DevRounded({L, T}), C = DevRounded({R, B});
    return {int(std::min(A.X, C.X)), int(std::min(A.Y, C.Y)), int(std::max(A.X, C.X)), int(std::max(A.Y, C.Y))};
  }

  void FillRegion(const TRegionData& R, const TRasterPaint& P) {
    if (!Ready() || P.Kind == TRasterPaint::None) return;
    // With a single clip rectangle each piece is cut directly and no combined region has to be
    // built. A piece outside the clip comes out with its edges reversed, which RasterFillRect must
    // treat as empty.
    if (Clip.Rects().size() == 1) {
      const TRect& C = Clip.Rects()[0];
      for (const TRect& Q : R.Rects())
        RasterFillRect(*Surf, {std::max(Q.Left, C.Left), std::max(Q.Top, C.Top), std::min(Q.Right, C.Right),
                               std::min(Q.Bottom, C.Bottom)}, P);
      return;
    }
    RasterFillRegion(*Surf, TRegionData::Combine(R, Clip, RGN_AND), P);
  }

  TRasterPaint BrushPaint(const TBrushObject* B, int Rop2) const {
    if (!B || !Surf) return {};
    const TDcState& S = D.State();
    // The brush origin is shifted by Org as well, so a pattern stays aligned to the DC and not to
    // the surface beneath it.
    TPoint BO = S.BrushOrg;
    return RasterBrushPaint(*B, *Surf, S.TextColor, S.BkColor, S.BkMode, S.DCBrushColor,
                            {BO.X + Org.X, BO.Y + Org.Y}, Rop2);
  }
  TRasterPaint CurrentBrushPaint() const { return BrushPaint(D.CurrentBrush(), D.State().Rop2); }

  TRasterPaint PenPaint(const TPenInfo& P) const {
    if (!Surf || P.Null) return {};
    // An extended pen can paint with a hatch. A local brush that never enters the handle table
    // carries the pen's style, colour and hatch through the normal brush route.
    if (P.Pen && P.Pen->Kind == OBJ_EXTPEN && P.Pen->BrushStyle != BS_SOLID) {
      TBrushObject B;
      B.Style = P.Pen->BrushStyle;
      B.Color = P.Pen->Color;
      B.Hatch = int(P.Pen->Hatch);
      return BrushPaint(&B, D.State().Rop2);
    }
    return RasterSolidPaint(*Surf, P.Color, D.State().Rop2);
  }

  // Region a stroke of these figures covers (figures in pixel coordinates).
  TRegionData StrokeRegion(const TPenInfo& P, const std::vector<TPolygon>& Figs,
                           const std::vector<bool>& Closed) const {
    TPolygons Polys;
    // An empty list means a solid stroke. Otherwise each figure is cut into dashes first and each
    // dash is stroked separately.
    std::vector<double> Runs = GeometricRuns(P);
    for (std::size_t I = 0; I < Figs.size(); ++I) {
      TPolygon F = Figs[I];
      for (auto& Q : F) { Q.X += 0.5; Q.Y += 0.5; }  // through pixel centres
      if (F.empty()) continue;
      if (Runs.empty()) {
        RasterStrokePolyline(F, Closed[I], P.Stroke, Polys);
      } else {
        std::vector<TPolygon> Dashes;
        if (F.size() > 1) SplitDashes(F, Closed[I], Runs, P.Stroke.Width, Dashes);
        // Dashes are stroked as open lines even when the figure is closed, so each one gets the
        // pen's end caps.
        for (auto& Dsh : Dashes) RasterStrokePolyline(Dsh, false, P.Stroke, Polys);
      }
    }
    // The pieces of a stroke overlap at joins, and WINDING keeps those overlaps filled where
    // ALTERNATE would punch holes. Since all figures end up in one region, a pixel is painted
    // once, which matters for raster operations such as XOR.
    return RasterPolygonRegion(Polys, WINDING, Clip.Bounds());
  }

  // Draws figures (pixel coordinates) with the current pen.
  void Outline(const std::vector<TPolygon>& Figs, const std::vector<bool>& Closed) {
    TPenInfo P = PenInfo(D);
    if (!Ready() || P.Null) return;
    // A wide pen is painted as a region and so follows the clip through FillRegion; the one-pixel
    // route below hands the clip to RasterLine.
    if (!P.Cosmetic) {
      FillRegion(StrokeRegion(P, Figs, Closed), PenPaint(P));
      return;
    }
    TLineStyle St;
    St.Runs = CosmeticRuns(P);
    St.Alternate = P.LineStyle == PS_ALTERNATE;
    // The gaps are painted in the background colour only in OPAQUE mode and only when the style
    // has gaps at all.
    St.OpaqueGaps = D.State().BkMode == OPAQUE && (St.Alternate || !St.Runs.empty());
    St.GapValue = Surf->ColorToPixel(D.State().BkColor);
    std::uint32_t V = Surf->ColorToPixel(P.Color);
    for (std::size_t I = 0; I < Figs.size(); ++I) {
      const TPolygon& F = Figs[I];
      std::size_t N = F.size();
      if (N < 2) continue;
      // A closed figure of N points has N segments, an open one N - 1; the modulo below leads the
      // last segment back to the first point.
      std::size_t Segs = Closed[I] ? N : N - 1;
      for (std::size_t K = 0; K < Segs; ++K) {
        const TPointD &A = F[K], &B = F[(K + 1) % N];
        RasterLine(*Surf, Clip, Round(A.X), Round(A.Y), Round(B.X), Round(B.Y), V, D.State().Rop2, St);
      }
    }
  }
  void Outline(const TPolygon& Fig, bool Closed) { Outline(std::vector<TPolygon>{Fig}, {Closed}); }

  const TDC& D;
  TBitmapObject* Surf;
  const TRegionData& Clip;
  TPoint Org;
};

// Points of the arc of the ellipse in Box from angle A0 sweeping Sweep
// (radians, positive = counterclockwise on screen).
void ArcPoints(double L, double T, double R, double B, double A0, double Sweep, TPolygon& Out) {
  double CX = (L + R) / 2, CY = (T + B) / 2, RX = (R - L) / 2, RY = (B - T) / 2;
  // Roughly one segment per two pixels of arc: a full circle of radius 20 gives ceil(62.8) + 1 =
  // 64. The limits keep tiny arcs at two steps and huge ones at 2000.
  int N = std::max(2, int(std::ceil(std::fabs(Sweep) * std::max(RX, RY) / 2)) + 1);
  N = std::min(N, 2000);
  // Both ends are included, so N steps give N + 1 points. They are appended to Out, which lets
  // callers chain the corners of a rounded rectangle. Y subtracts the sine because device Y grows
  // downwards.
  for (int I = 0; I <= N; ++I) {
    double A = A0 + Sweep * I / N;
    Out.push_back({CX + RX * std::cos(A), CY - RY * std::sin(A)});
  }
}

// Dividing by the radii maps the ellipse to a circle, so this is the angle ArcPoints expects and
// not the visible one. With radii 20 and 10, a point 20 right and 10 above the centre gives 45
// degrees. A zero radius is replaced by 1 to avoid dividing by zero.
double AngleOf(double CX, double CY, double RX, double RY, double X, double Y) {
  return std::atan2(-(Y - CY) / (RY ? RY : 1), (X - CX) / (RX ? RX : 1));
}

// Appends the points after P0, which the caller must already have put in Out. The points are taken
// by value on purpose: callers pass F.back() together with F, and a reference would dangle once
// the vector grows.
void FlattenBezier(TPointD P0, TPointD P1, TPointD P2, TPointD P3, TPolygon& Out) {
  double Len = std::hypot(P1.X - P0.X, P1.Y - P0.Y) + std::hypot(P2.X - P1.X, P2.Y - P1.Y) +
               std::hypot(P3.X - P2.X, P3.Y - P2.Y);
  // The control polygon is never shorter than the curve, so its length gives enough steps: 30
  // pixels make 15 pieces of about 2 pixels each.
  int N = std::clamp(int(std::ceil(Len / 2)), 1, 1000);
  for (int I = 1; I <= N; ++I) {
    double T = double(I) / N, U = 1 - T;
    double A = U * U * U, B2 = 3 * U * U * T, C = 3 * U * T * T, E = T * T * T;
    Out.push_back({A * P0.X + B2 * P1.X + C * P2.X + E * P3.X, A * P0.Y + B2 * P1.Y + C * P2.Y + E * P3.Y});
  }
}
}  // namespace

// Lets code outside this unit stroke figures with the DC's pen. Points are surface pixels, and
// Closed must have one entry for each figure.
void GdiStrokeFigures(const TDC& Dc, const std::vector<TPolygon>& Figs, const std::vector<bool>& Closed) {
  TPainter P(Dc);
  P.Outline(Figs, Closed);
}

// --- path recording -----------------------------------------------------------------

void TDC::PathAdd(double X, double Y, BYTE Type) {
  // X, Y and Types run in parallel and must grow and shrink together. The coordinates are device
  // units without the surface origin, so callers that hold surface points subtract Org first.
  S.Path.X.push_back(X);
  S.Path.Y.push_back(Y);
  S.Path.Types.push_back(Type);
}

// A figure continued from the current position needs a starting point when
// the path is empty or its last figure was closed.
void TDC::PathStartFigure() {
  if (S.Path.Types.empty() || (S.Path.Types.back() & PT_CLOSEFIGURE))
    PathAddLogical(&S.CurrentPos, 1, PT_MOVETO, PT_MOVETO);
}

// Points are transformed while they are recorded, so a later change of mapping does not move what
// is already in the path.
void TDC::PathAddLogical(const TPoint* P, int N, BYTE FirstType, BYTE Type) {
  for (int I = 0; I < N; ++I) {
    double X, Y;
    ToDevice(P[I].X, P[I].Y, X, Y);
    PathAdd(X, Y, I == 0 ? FirstType : Type);
  }
}

void TDC::PathAddPolygon(const std::vector<double>& X, const std::vector<double>& Y) {
  // Takes device coordinates as they are. The test for an empty list also protects the access to
  // the last type below.
  if (!S.Path.Open || X.empty() || X.size() != Y.size()) return;
  for (std::size_t I = 0; I < X.size(); ++I) PathAdd(X[I], Y[I], I == 0 ? PT_MOVETO : PT_LINETO);
  S.Path.Types.back() |= PT_CLOSEFIGURE;
}

// --- lines ----------------------------------------------------------------------------

BOOL TDC::MoveToEx(int X, int Y, TPoint* Old) {
  if (Old) *Old = S.CurrentPos;
  S.CurrentPos = {X, Y};
  if (S.Path.Open) {
    // A move right after a move replaces it.
    if (!S.Path.Types.empty() && S.Path.Types.back() == PT_MOVETO) {
      S.Path.X.pop_back();
      S.Path.Y.pop_back();
      S.Path.Types.pop_back();
    }
    TPoint P{X, Y};
    PathAddLogical(&P, 1, PT_MOVETO, PT_MOVETO);
  }
  return TRUE;
}

BOOL TDC::LineTo(int X, int Y) {
  // The starting point comes from CurrentPos, which is updated only at the end. PathStartFigure
  // reads it too, so moving the update up would start the line at its own end.
  TPoint Pts[2] = {S.CurrentPos, {X, Y}};
  if (S.Path.Open) {
    PathStartFigure();
    PathAddLogical(&Pts[1], 1, PT_LINETO, PT_LINETO);
  } else {
    TPainter P(*this);
    P.Outline({P.DevRounded(Pts[0]), P.DevRounded(Pts[1])}, false);
  }
  S.CurrentPos = {X, Y};
  return TRUE;
}

// Draws a figure of its own and leaves CurrentPos alone, whereas PolylineTo starts at CurrentPos
// and moves it to the last point.
BOOL TDC::Polyline(const TPoint* Pts, int N) {
  if (!Pts || N < 2) return FALSE;
  if (S.Path.Open) {
    PathAddLogical(Pts, N, PT_MOVETO, PT_LINETO);
    return TRUE;
  }
  TPainter P(*this);
  TPolygon F;
  for (int I = 0; I < N; ++I) F.push_back(P.DevRounded(Pts[I]));
  P.Outline(F, false);
  return TRUE;
}

BOOL TDC::PolylineTo(const TPoint* Pts, int N) {
  if (!Pts || N < 1) return FALSE;
  if (S.Path.Open) {
    PathStartFigure();
    PathAddLogical(Pts, N, PT_LINETO, PT_LINETO);
  } else {
    TPainter P(*this);
    TPolygon F{P.DevRounded(S.CurrentPos)};
    for (int I = 0; I < N; ++I) F.push_back(P.DevRounded(Pts[I]));
    P.Outline(F, false);
  }
  S.CurrentPos = Pts[N - 1];
  return TRUE;
}

BOOL TDC::PolyPolyline(const TPoint* Pts, const DWORD* Counts, DWORD NPolys) {
  if (!Pts || !Counts || NPolys == 0) return FALSE;
  // All counts are checked before the first line is drawn, so a bad list draws nothing.
  for (DWORD I = 0; I < NPolys; ++I)
    if (Counts[I] < 2) return FALSE;
  for (DWORD I = 0; I < NPolys; ++I) {
    Polyline(Pts, int(Counts[I]));
    Pts += Counts[I];
  }
  return TRUE;
}

BOOL TDC::PolyPolygon(const TPoint* Pts, const int* Counts, int NPolys) {
  if (!Pts || !Counts || NPolys <= 0) return FALSE;
  for (int I = 0; I < NPolys; ++I)
    if (Counts[I] < 2) return FALSE;
  if (S.Path.Open) {
    for (int I = 0; I < NPolys; ++I) {
      PathAddLogical(Pts, Counts[I], PT_MOVETO, PT_LINETO);
      S.Path.Types.back() |= PT_CLOSEFIGURE;
      Pts += Counts[I];
    }
    return TRUE;
  }
  TPainter P(*this);
  // All polygons are filled together, so the fill mode works across them: with ALTERNATE a square
  // inside a larger one becomes a hole, which separate fills would not give.
  TPolygons Fill;
  std::vector<TPolygon> Figs;
  for (int I = 0; I < NPolys; ++I) {
    TPolygon F;
    for (int K = 0; K < Counts[I]; ++K) F.push_back(P.DevRounded(Pts[K]));
    Pts += Counts[I];
    Fill.push_back(F);
    Figs.push_back(std::move(F));
  }
  if (P.Ready()) {
    // The outline's pixel (X, Y) sits on the point (X, Y), so under an outline
    // the interior is sampled there too: sampled half a pixel off, a small
    // triangle's fill spills past its outline up and left and leaves its
    // middle pixel empty. Straight edges keep their pixels either way; a fill
    // without outline keeps the centre samples its callers' shapes are made
    // for.
    if (!PenInfo(*this).Null)
      for (auto& F : Fill)
        for (auto& Q : F) { Q.X += 0.5; Q.Y += 0.5; }
    TRegionData R = RasterPolygonRegion(Fill, S.PolyFillMode, P.Clip.Bounds());
    P.FillRegion(R, P.CurrentBrushPaint());
  }
  // The outline comes after the fill so that the pen covers the shape's edge pixels.
  P.Outline(Figs, std::vector<bool>(Figs.size(), true));
  return TRUE;
}

// Passes N as a list with one count, so PolyPolygon's checks apply: a null array or fewer than two
// points fails.
BOOL TDC::Polygon(const TPoint* Pts, int N) { return PolyPolygon(Pts, &N, 1); }

BOOL TDC::PolyBezier(const TPoint* Pts, DWORD N) {
  // One start point plus three points for each curve: 4, 7, 10 and so on.
  if (!Pts || N < 4 || (N - 1) % 3 != 0) return FALSE;
  if (S.Path.Open) {
    PathAddLogical(Pts, 1, PT_MOVETO, PT_MOVETO);
    PathAddLogical(Pts + 1, int(N - 1), PT_BEZIERTO, PT_BEZIERTO);
    return TRUE;
  }
  TPainter P(*this);
  TPolygon F{P.DevRounded(Pts[0])};
  // Each curve starts at the end of the one before, which is always the last point in F.
  for (DWORD I = 1; I + 2 < N; I += 3)
    FlattenBezier(F.back(), P.DevRounded(Pts[I]), P.DevRounded(Pts[I + 1]), P.DevRounded(Pts[I + 2]), F);
  P.Outline(F, false);
  return TRUE;
}

BOOL TDC::PolyBezierTo(const TPoint* Pts, DWORD N) {
  // The first curve starts at the current position, so the count is a plain multiple of three.
  if (!Pts || N < 3 || N % 3 != 0) return FALSE;
  if (S.Path.Open) {
    PathStartFigure();
    PathAddLogical(Pts, int(N), PT_BEZIERTO, PT_BEZIERTO);
  } else {
    TPainter P(*this);
    TPolygon F{P.DevRounded(S.CurrentPos)};
    for (DWORD I = 0; I + 2 < N; I += 3)
      FlattenBezier(F.back(), P.DevRounded(Pts[I]), P.DevRounded(Pts[I + 1]), P.DevRounded(Pts[I + 2]), F);
    P.Outline(F, false);
  }
  S.CurrentPos = Pts[N - 1];
  return TRUE;
}

BOOL TDC::PolyDraw(const TPoint* Pts, const BYTE* Types, int N) {
  if (!Pts || !Types || N < 0) return FALSE;
  // Check first: a malformed list draws nothing.
  for (int I = 0; I < N; ++I) {
    BYTE T = Types[I] & ~PT_CLOSEFIGURE;
    if (T == PT_BEZIERTO) {
      // Bezier points must come in threes. The loop then skips the other two, so it always looks
      // at the first point of a group or at a move or line.
      if (I + 2 >= N || (Types[I + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
          (Types[I + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return FALSE;
      I += 2;
    } else if (T != PT_MOVETO && T != PT_LINETO) {
      return FALSE;
    }
  }
  // Remembers where the current figure began, since closing it outside a path draws back to this
  // point.
  TPoint Start = S.CurrentPos;
  for (int I = 0; I < N; ++I) {
    BYTE T = Types[I] & ~PT_CLOSEFIGURE;
    int Last = I;
    if (T == PT_MOVETO) {
      MoveToEx(Pts[I].X, Pts[I].Y, nullptr);
      Start = Pts[I];
      continue;
    }
    if (T == PT_LINETO) {
      LineTo(Pts[I].X, Pts[I].Y);
    } else {
      PolyBezierTo(Pts + I, 3);
      // For a curve the closing flag is read from the third point, not from the first.
      Last = I + 2;
      I += 2;
    }
    if (Types[Last] & PT_CLOSEFIGURE) {
      // In a path the figure is closed as such, so its ends can be joined. Drawn directly, closing
      // is a line back to Start, which also leaves the current position there.
      if (S.Path.Open) {
        CloseFigure();
      } else {
        LineTo(Start.X, Start.Y);
      }
    }
  }
  return TRUE;
}

// --- closed shapes ----------------------------------------------------------------------

namespace {
// The box of a shape in surface pixels, with GDI's edge rule: in compatible
// mode the right and bottom edges are left out.
TRect ShapeBox(const TPainter& P, const TDcState& S, int L, int T, int R, int B) {
  TRect Box = P.DevRect(L, T, R, B);
  // In advanced mode the right and bottom edges belong to the shape: a rectangle from 0 to 10 is
  // 10 pixels wide in compatible mode and 11 here.
  if (S.GraphicsMode == GM_ADVANCED) { Box.Right += 1; Box.Bottom += 1; }
  return Box;
}

// Sums of coordinates and pen widths saturate: a pen as wide as an int
// must not wrap a box inside out.
TRect Inflated(TRect R, Int64 D) {
  // D is 64-bit, so the sums cannot wrap before SatInt limits them. A negative D shrinks the box.
  return {SatInt(R.Left - D), SatInt(R.Top - D), SatInt(R.Right + D), SatInt(R.Bottom + D)};
}
}  // namespace

namespace {
// Shapes under a rotating or shearing transform: built in logical space as
// one polygon (an ellipse as many points) and transformed point by point.
enum class TShape { Rect, RoundRect, Ellipse, Arc, Chord, Pie };

// W and H are the corner diameters and count only for RoundRect; the last four values are the
// points that fix the start and end directions and count only for arcs, chords and pies. The
// finished polygon is filled first and outlined afterwards.
void PaintTransformedShape(const TDC& Dc, TShape Kind, double L, double T, double R, double B, double W,
                           double H, double XS = 0, double YS = 0, double XE = 0, double YE = 0) {
  TPainter P(Dc);
  if (!P.Ready()) return;
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  // The larger of the two scales sets the number of points, so a curve stretched along one axis
  // still looks smooth.
  double Scale = std::max(Dc.DeviceScaleX(), Dc.DeviceScaleY());
  auto Points = [&](double CX, double CY, double RX, double RY, double A0, double Sweep, TPolygon& Out) {
    int N = std::clamp(int(std::ceil(std::fabs(Sweep) * std::max(RX, RY) * Scale / 2)) + 1, 4, 2000);
    for (int I = 0; I <= N; ++I) {
      double A = A0 + Sweep * I / N;
      Out.push_back(P.Dev(CX + RX * std::cos(A), CY - RY * std::sin(A)));
    }
  };
  TPolygon Dev;
  bool Closed = true, Filled = true;
  double CX = (L + R) / 2, CY = (T + B) / 2, RX = (R - L) / 2, RY = (B - T) / 2;
  switch (Kind) {
    case TShape::Rect:
      for (auto [X, Y] : {std::pair{L, T}, {R, T}, {R, B}, {L, B}}) Dev.push_back(P.Dev(X, Y));
      break;
    case TShape::RoundRect: {
      // The corner size is limited to the side of the rectangle, so opposite corners can at most
      // meet. The four quarter arcs follow counterclockwise, and the polygon's own edges join
      // them.
      double WX = std::min(W, R - L) / 2, HY = std::min(H, B - T) / 2;
      Points(R - WX, T + HY, WX, HY, 0, Pi / 2, Dev);
      Points(L + WX, T + HY, WX, HY, Pi / 2, Pi / 2, Dev);
      Points(L + WX, B - HY, WX, HY, Pi, Pi / 2, Dev);
      Points(R - WX, B - HY, WX, HY, 3 * Pi / 2, Pi / 2, Dev);
      break;
    }
    case TShape::Ellipse:
      Points(CX, CY, RX, RY, 0, 2 * Pi, Dev);
      // A full turn ends on its first point; the copy is removed because the figure is closed
      // anyway.
      Dev.pop_back();
      break;
    default: {
      double A0 = AngleOf(CX, CY, RX, RY, XS, YS), A1 = AngleOf(CX, CY, RX, RY, XE, YE);
      // Counterclockwise as seen on the device: a mirroring transform turns
      // the logical direction round.
      bool Ccw = (Dc.State().ArcDirection == AD_COUNTERCLOCKWISE);
      // The images of the two unit vectors give the sign of the determinant. A mapping with Y
      // upwards sends (0, 1) to (0, -1), so the result is 1 * -1 - 0 = -1 and the direction flips.
      double M11, M12, M21, M22, O1, O2;
      Dc.ToDevice(0, 0, O1, O2);
      Dc.ToDevice(1, 0, M11, M12);
      Dc.ToDevice(0, 1, M21, M22);
      if ((M11 - O1) * (M22 - O2) - (M12 - O2) * (M21 - O1) < 0) Ccw = !Ccw;
      // Brings the sweep to the sign of the direction: from 90 to 0 degrees counterclockwise, -90
      // becomes 270. Equal angles give a full turn, because zero also enters the loop.
      double Sweep = A1 - A0;
      if (Ccw) { while (Sweep <= 0) Sweep += 2 * Pi; }
      else { while (Sweep >= 0) Sweep -= 2 * Pi; }
      Points(CX, CY, RX, RY, A0, Sweep, Dev);
      if (Kind == TShape::Pie) Dev.push_back(P.Dev(CX, CY));
      // An arc is an open line without a fill; chord and pie are closed, the pie by way of the
      // centre added above.
      Closed = Filled = Kind != TShape::Arc;
    }
  }
  if (Filled) {
    TRegionData Fill = RasterPolygonRegion({Dev}, ALTERNATE, P.Clip.Bounds());
    P.FillRegion(Fill, P.CurrentBrushPaint());
  }
  P.Outline(Dev, Closed);
}
}  // namespace

// Takes one of three routes: record four corners in an open path, build a polygon when the
// transform rotates or shears, or paint an exact pixel box. In the last case brush and pen get
// separate pixels, so no pixel goes through the raster operation twice.
BOOL TDC::Rectangle(int L, int T, int R, int B) {
  if (S.Path.Open) {
    TPoint Q[4] = {{L, T}, {R, T}, {R, B}, {L, B}};
    PathAddLogical(Q, 4, PT_MOVETO, PT_LINETO);
    S.Path.Types.back() |= PT_CLOSEFIGURE;
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::Rect, L, T, R, B, 0, 0);
    return TRUE;
  }
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  TRect Box = ShapeBox(P, S, L, T, R, B);
  TPenInfo Pen = PenInfo(*this);
  if (Pen.Null) {
    // Without a pen the interior alone is one pixel smaller each way.
    P.FillRegion(TRegionData({Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1}), P.CurrentBrushPaint());
    return TRUE;
  }
  if (Box.Width() <= 0 || Box.Height() <= 0) return TRUE;
  if (Pen.Cosmetic) {
    // The brush gets only what lies inside the one-pixel border. For a box from 0 to 10 it fills 1
    // to 9, while the outline runs along pixels 0 and 9.
    P.FillRegion(TRegionData({Box.Left + 1, Box.Top + 1, Box.Right - 1, Box.Bottom - 1}), P.CurrentBrushPaint());
    double X0 = Box.Left, Y0 = Box.Top, X1 = Box.Right - 1, Y1 = Box.Bottom - 1;
    P.Outline(TPolygon{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}, true);
    return TRUE;
  }
  // An inside-frame pen shrinks the box so that the stroke stays within it. With W = 4 a box from
  // 0 to 20 becomes 2 to 19; the centre line then runs on pixels 2 and 18, and the stroke covers 0
  // up to 19.
  int W = int(Pen.Stroke.Width);
  // The stroke reaches W/2 outside the path on the left/top and (W-1)/2 on
  // the right/bottom (its centre line runs through pixel centres).
  if (Pen.InsideFrame)
    Box = {SatInt(Box.Left + Int64(W / 2)), SatInt(Box.Top + Int64(W / 2)), SatInt(Box.Right - Int64((W - 1) / 2)),
           SatInt(Box.Bottom - Int64((W - 1) / 2))};
  double X0 = Box.Left, Y0 = Box.Top, X1 = Box.Right - 1, Y1 = Box.Bottom - 1;
  TRegionData Ring = P.StrokeRegion(Pen, {TPolygon{{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}}, {true});
  // The ring is removed from the fill before either is painted, which keeps brush and pen apart
  // under raster operations that combine with the existing pixel.
  P.FillRegion(TRegionData::Combine(TRegionData(Box), Ring, RGN_DIFF), P.CurrentBrushPaint());
  P.FillRegion(Ring, P.PenPaint(Pen));
  return TRUE;
}

namespace {
// Fills Shape (and strokes its outline) the way Ellipse and RoundRect do:
// a one-pixel pen paints the shape's border pixels; a wide pen a ring
// centred on it; the brush the rest.
void PaintClosedShape(TPainter& P, const TDC& Dc, const TRect& Box0,
                      TRegionData (*MakeIn)(const TRect&, int, int, const TRect&), int W, int H) {
  TPenInfo Pen = PenInfo(Dc);
  TRect Box = Box0;
  // Shapes are built only near the clip, with a margin so that the cut edge
  // never passes for the shape's outline (a ring is the difference of two
  // shapes cut alike, so a wide pen needs no wider margin).
  const TRect Limit = Inflated(P.Clip.Bounds(), 2);
  // MakeIn is the shape builder, MakeEllipse or MakeRoundRect. Each region below is built through
  // it with the same Limit, so the differences between them line up at the cut.
  auto Make = [&](const TRect& B, int MW, int MH) { return MakeIn(B, MW, MH, Limit); };
  if (Pen.Null) {
    P.FillRegion(Make({Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1}, W, H), P.CurrentBrushPaint());
    return;
  }
  // The border is taken from the filled shape itself, so outline and fill fit without gaps or
  // overlap.
  if (Pen.Cosmetic && Pen.LineStyle == PS_SOLID) {
    TRegionData Shape = Make(Box, W, H);
    TRegionData Edge = RasterRegionOutline(Shape);
    P.FillRegion(TRegionData::Combine(Shape, Edge, RGN_DIFF), P.CurrentBrushPaint());
    P.FillRegion(Edge, P.PenPaint(Pen));
    return;
  }
  if (Pen.Cosmetic) {
    // Styled outline: walk the border as a polyline through pixel centres.
    TRegionData Shape = Make(Box, W, H);
    TRegionData Edge = RasterRegionOutline(Shape);
    P.FillRegion(TRegionData::Combine(Shape, Edge, RGN_DIFF), P.CurrentBrushPaint());
    TPolygon F;
    double L = Box.Left, T = Box.Top, R = Box.Right - 1, B = Box.Bottom - 1;
    // The corner size picks the path: none gives a plain rectangle, corners as large as the box a
    // full ellipse, and anything between four quarter arcs joined by straight edges.
    if (W <= 0 && H <= 0) {
      F = {{L, T}, {R, T}, {R, B}, {L, B}};
    } else if (W >= Box.Width() && H >= Box.Height()) {
      ArcPoints(L, T, R, B, 0, 2 * Pi, F);
    } else {
      // One less than the corner size, because the points are pixel positions and both ends count:
      // a corner of 10 spans pixels R - 9 to R.
      double RW = std::min<double>(W, Box.Width()) - 1, RH = std::min<double>(H, Box.Height()) - 1;
      ArcPoints(R - RW, T, R, T + RH, 0, Pi / 2, F);
      ArcPoints(L, T, L + RW, T + RH, Pi / 2, Pi / 2, F);
      ArcPoints(L, B - RH, L + RW, B, Pi, Pi / 2, F);
      ArcPoints(R - RW, B - RH, R, B, 3 * Pi / 2, Pi / 2, F);
    }
    // Snaps the points to whole pixels, which is what the line drawing works with.
    for (auto& Q : F) { Q.X = std::floor(Q.X + 0.5); Q.Y = std::floor(Q.Y + 0.5); }
    P.Outline(F, true);
    return;
  }
  int PW = int(Pen.Stroke.Width);
  // Moves the frame inwards by half the pen, so that the outer shape built next ends on the
  // original box again.
  if (Pen.InsideFrame) Box = Inflated(Box, -(PW / 2));
  // The outer shape grows by PW / 2 and the inner one shrinks by the rest: a pen of 5 goes 2
  // pixels out and 3 in. Corner sizes are diameters, so they change by twice that amount, and the
  // ring keeps its width round the corners.
  TRegionData Outer = Make(Inflated(Box, PW / 2), SatInt(W + 2 * Int64(PW / 2)), SatInt(H + 2 * Int64(PW / 2)));
  const Int64 In = PW - PW / 2;
  // An inner corner smaller than the pen would get a negative size; it is held at zero and becomes
  // square.
  TRegionData Inner = Make(Inflated(Box, -In), SatInt(std::max<Int64>(0, W - 2 * In)),
                           SatInt(std::max<Int64>(0, H - 2 * In)));
  TRegionData Ring = TRegionData::Combine(Outer, Inner, RGN_DIFF);
  P.FillRegion(TRegionData::Combine(Make(Box, W, H), Ring, RGN_DIFF), P.CurrentBrushPaint());
  P.FillRegion(Ring, P.PenPaint(Pen));
}

// The two unused numbers are there so that the function fits the MakeIn pointer shared with
// MakeRoundRect.
TRegionData MakeEllipse(const TRect& Box, int, int, const TRect& Limit) {
  return RasterEllipseRegion(Box, Limit);
}
TRegionData MakeRoundRect(const TRect& Box, int W, int H, const TRect& Limit) {
  return RasterRoundRectRegion(Box, W, H, Limit);
}
}  // namespace

BOOL TDC::Ellipse(int L, int T, int R, int B) {
  if (S.Path.Open) {
    // Four cubic arcs, as GetPath reports an ellipse.
    double X0, Y0, X1, Y1;
    // The corners are sorted in logical units first, so swapped arguments record the same figure.
    ToDevice(std::min(L, R), std::min(T, B), X0, Y0);
    ToDevice(std::max(L, R), std::max(T, B), X1, Y1);
    double CX = (X0 + X1) / 2, CY = (Y0 + Y1) / 2, RX = (X1 - X0) / 2, RY = (Y1 - Y0) / 2;
    // K is the share of the radius by which each control point stands off the end of its arc; with
    // this usual value a cubic follows a quarter circle closely. The figure is one move plus
    // twelve curve points.
    const double K = 0.5522847498;
    PathAdd(X1, CY, PT_MOVETO);
    double Pts[12][2] = {{X1, CY - K * RY}, {CX + K * RX, Y0}, {CX, Y0},
                         {CX - K * RX, Y0}, {X0, CY - K * RY}, {X0, CY},
                         {X0, CY + K * RY}, {CX - K * RX, Y1}, {CX, Y1},
                         {CX + K * RX, Y1}, {X1, CY + K * RY}, {X1, CY}};
    for (auto& Q : Pts) PathAdd(Q[0], Q[1], PT_BEZIERTO);
    S.Path.Types.back() |= PT_CLOSEFIGURE;
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::Ellipse, L, T, R, B, 0, 0);
    return TRUE;
  }
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  TRect Box = ShapeBox(P, S, L, T, R, B);
  if (Box.IsEmpty()) return TRUE;
  // Passing the whole box as corner size makes PaintClosedShape walk a full ellipse when the pen
  // is styled.
  PaintClosedShape(P, *this, Box, MakeEllipse, Box.Width(), Box.Height());
  return TRUE;
}

BOOL TDC::RoundRect(int L, int T, int R, int B, int W, int H) {
  if (S.Path.Open) {
    TPoint Q[4] = {{L, T}, {R, T}, {R, B}, {L, B}};
    PathAddLogical(Q, 4, PT_MOVETO, PT_LINETO);
    S.Path.Types.back() |= PT_CLOSEFIGURE;
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::RoundRect, L, T, R, B, std::abs(W), std::abs(H));
    return TRUE;
  }
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  TRect Box = ShapeBox(P, S, L, T, R, B);
  if (Box.IsEmpty()) return TRUE;
  // The corner size becomes device pixels here, with the sign dropped so that flipped axes do not
  // matter.
  int DW = Round(std::fabs(W * DeviceScaleX())), DH = Round(std::fabs(H * DeviceScaleY()));
  // Corners of one pixel or less cannot be seen. Rectangle gets the logical coordinates, not Box,
  // because it does its own transform.
  if (DW <= 1 || DH <= 1) return Rectangle(L, T, R, B);
  PaintClosedShape(P, *this, Box, MakeRoundRect, DW, DH);
  return TRUE;
}

// --- arcs, chords, pies --------------------------------------------------------------

namespace {
enum class TArcKind { Arc, ArcTo, Chord, Pie };

struct TArcGeom {
  TPolygon Pixel;   // the arc through pixel centres (outline)
  TPolygon Area;    // the arc on the shape's boundary (fill)
  TPointD Centre, CentrePx;
};

// Works in surface pixels and serves both painting and path recording. It returns false for an
// empty box and leaves G unfilled, so callers must not use G then.
bool BuildArc(const TPainter& P, const TDcState& S, int L, int T, int R, int B, int XS, int YS,
              int XE, int YE, TArcGeom& G) {
  TRect Box = ShapeBox(P, S, L, T, R, B);
  if (Box.Width() <= 0 || Box.Height() <= 0) return false;
  // The start and end points need not lie on the ellipse; only their direction from its centre
  // counts.
  TPointD Ps = P.Dev(XS, YS), Pe = P.Dev(XE, YE);
  double CX = (Box.Left + Box.Right) / 2.0, CY = (Box.Top + Box.Bottom) / 2.0;
  double RX = Box.Width() / 2.0, RY = Box.Height() / 2.0;
  double A0 = AngleOf(CX, CY, RX, RY, Ps.X, Ps.Y), A1 = AngleOf(CX, CY, RX, RY, Pe.X, Pe.Y);
  double Sweep = A1 - A0;
  if (S.ArcDirection == AD_COUNTERCLOCKWISE) {
    while (Sweep <= 0) Sweep += 2 * Pi;
  } else {
    while (Sweep >= 0) Sweep -= 2 * Pi;
  }
  // Nearly equal angles mean a full ellipse. Without this, a rounding difference of 1e-15 in the
  // wrong direction would pass the loops above and leave an arc of almost no length.
  if (std::fabs(A1 - A0) < 1e-12) Sweep = S.ArcDirection == AD_COUNTERCLOCKWISE ? 2 * Pi : -2 * Pi;
  ArcPoints(Box.Left, Box.Top, Box.Right, Box.Bottom, A0, Sweep, G.Area);
  // The outline's box is one pixel smaller because its points name pixels, the last of which is
  // Right - 1, while Area follows the shape's boundary.
  ArcPoints(Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1, A0, Sweep, G.Pixel);
  for (auto& Q : G.Pixel) { Q.X = std::floor(Q.X + 0.5); Q.Y = std::floor(Q.Y + 0.5); }
  G.Centre = {CX, CY};
  G.CentrePx = {std::floor(CX - 0.5 + 0.5), std::floor(CY - 0.5 + 0.5)};
  return true;
}
}  // namespace

static BOOL DrawArcShape(TDC& Dc, TArcKind Kind, int L, int T, int R, int B, int XS, int YS, int XE,
                         int YE) {
  TPainter P(Dc);
  TArcGeom G;
  // An empty box draws nothing but still counts as success.
  if (!BuildArc(P, Dc.State(), L, T, R, B, XS, YS, XE, YE, G)) return TRUE;
  if (Kind == TArcKind::Arc || Kind == TArcKind::ArcTo) {
    P.Outline(G.Pixel, false);
    return TRUE;
  }
  TPolygon Area = G.Area, Pix = G.Pixel;
  // The centre becomes the last corner, so closing the figure draws both radii. A chord closes
  // with a straight line between the ends of the arc.
  if (Kind == TArcKind::Pie) {
    Area.push_back(G.Centre);
    Pix.push_back(G.CentrePx);
  }
  if (P.Ready()) {
    TRect Limit = P.Clip.Bounds();  // with a margin: the cut is not an outline
    Limit = {Limit.Left - 2, Limit.Top - 2, Limit.Right + 2, Limit.Bottom + 2};
    TRegionData Fill = RasterPolygonRegion({Area}, ALTERNATE, Limit);
    TPenInfo Pen = PenInfo(Dc);
    if (!Pen.Null) {
      // The pixels the pen will cover are taken out of the fill. A wide pen uses the same
      // StrokeRegion that Outline paints with below, so the two agree.
      TRegionData Edge = Pen.Cosmetic ? RasterRegionOutline(Fill) : P.StrokeRegion(Pen, {Pix}, {true});
      Fill = TRegionData::Combine(Fill, Edge, RGN_DIFF);
    }
    P.FillRegion(Fill, P.CurrentBrushPaint());
  }
  P.Outline(Pix, true);
  return TRUE;
}

BOOL TDC::Arc(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  if (S.Path.Open) {
    TPainter P(*this);
    TArcGeom G;
    // BuildArc gives surface pixels but the path keeps device coordinates, so the surface origin
    // is subtracted again.
    if (BuildArc(P, S, L, T, R, B, XS, YS, XE, YE, G))
      for (std::size_t I = 0; I < G.Area.size(); ++I)
        PathAdd(G.Area[I].X - P.Org.X, G.Area[I].Y - P.Org.Y, I == 0 ? PT_MOVETO : PT_LINETO);
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::Arc, L, T, R, B, 0, 0, XS, YS, XE, YE);
    return TRUE;
  }
  return DrawArcShape(*this, TArcKind::Arc, L, T, R, B, XS, YS, XE, YE);
}

BOOL TDC::ArcTo(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  TPainter P(*this);
  TArcGeom G;
  if (!BuildArc(P, S, L, T, R, B, XS, YS, XE, YE, G)) return TRUE;
  if (S.Path.Open) {
    PathStartFigure();
    for (auto& Q : G.Area) PathAdd(Q.X - P.Org.X, Q.Y - P.Org.Y, PT_LINETO);
  } else {
    // A line from the current position to the arc's start, then the arc.
    TPolygon F{P.DevRounded(S.CurrentPos)};
    F.insert(F.end(), G.Pixel.begin(), G.Pixel.end());
    P.Outline(F, false);
  }
  // The current position moves to where the arc really ended, converted back to logical units; XE
  // and YE only give a direction and may lie far from the ellipse.
  S.CurrentPos = ToLogical({Round(G.Pixel.back().X - P.Org.X), Round(G.Pixel.back().Y - P.Org.Y)});
  return TRUE;
}

BOOL TDC::Chord(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  if (S.Path.Open) {
    TPainter P(*this);
    TArcGeom G;
    if (BuildArc(P, S, L, T, R, B, XS, YS, XE, YE, G)) {
      for (std::size_t I = 0; I < G.Area.size(); ++I)
        PathAdd(G.Area[I].X - P.Org.X, G.Area[I].Y - P.Org.Y, I == 0 ? PT_MOVETO : PT_LINETO);
      S.Path.Types.back() |= PT_CLOSEFIGURE;
    }
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::Chord, L, T, R, B, 0, 0, XS, YS, XE, YE);
    return TRUE;
  }
  return DrawArcShape(*this, TArcKind::Chord, L, T, R, B, XS, YS, XE, YE);
}

BOOL TDC::Pie(int L, int T, int R, int B, int XS, int YS, int XE, int YE) {
  if (S.Path.Open) {
    TPainter P(*this);
    TArcGeom G;
    if (BuildArc(P, S, L, T, R, B, XS, YS, XE, YE, G)) {
      // The figure starts at the centre, so the first arc point draws one radius and the closing
      // flag the other.
      PathAdd(G.Centre.X - P.Org.X, G.Centre.Y - P.Org.Y, PT_MOVETO);
      for (auto& Q : G.Area) PathAdd(Q.X - P.Org.X, Q.Y - P.Org.Y, PT_LINETO);
      S.Path.Types.back() |= PT_CLOSEFIGURE;
    }
    return TRUE;
  }
  if (!AxisAligned()) {
    PaintTransformedShape(*this, TShape::Pie, L, T, R, B, 0, 0, XS, YS, XE, YE);
    return TRUE;
  }
  return DrawArcShape(*this, TArcKind::Pie, L, T, R, B, XS, YS, XE, YE);
}

BOOL TDC::AngleArc(int X, int Y, DWORD Radius, float Start, float Sweep) {
  // Infinite or NaN angles are refused here because the step count below is converted to an int,
  // which is undefined for NaN.
  if (Radius > 0x7FFFFFF || !std::isfinite(Start) || !std::isfinite(Sweep)) return FALSE;
  // Angles come in degrees and run counterclockwise, with Y subtracting the sine. The sweep is
  // kept as given, so a negative one runs clockwise.
  double A0 = Start * Pi / 180, A1 = (Start + Sweep) * Pi / 180;
  TPoint P0{Round(X + Radius * std::cos(A0)), Round(Y - Radius * std::sin(A0))};
  TPoint P1{Round(X + Radius * std::cos(A1)), Round(Y - Radius * std::sin(A1))};
  TPoint Line[2] = {S.CurrentPos, P0};
  if (S.Path.Open) {
    PathStartFigure();
    PathAddLogical(&Line[1], 1, PT_LINETO, PT_LINETO);
  }
  // The arc itself, in logical space, through its points.
  TPainter P(*this);
  TPolygon F;
  if (!S.Path.Open) F.push_back(P.DevRounded(S.CurrentPos));
  // Counted in double: a sweep of many turns (a corrupt record) is more
  // steps than an int holds.
  const int N = int(std::clamp(std::fabs(double(Sweep)) * Radius / 60 + 2, 2.0, 2000.0));
  // A radius of 100 over 90 degrees gives 9000 / 60 + 2 = 152 steps. The first point is the arc's
  // start, so the line from the current position joins it without a gap.
  for (int I = 0; I <= N; ++I) {
    double A = A0 + (A1 - A0) * I / N;
    TPointD Q = P.Dev(X + Radius * std::cos(A), Y - Radius * std::sin(A));
    if (S.Path.Open) PathAdd(Q.X - P.Org.X, Q.Y - P.Org.Y, PT_LINETO);
    else F.push_back({std::floor(Q.X + 0.5), std::floor(Q.Y + 0.5)});
  }
  if (!S.Path.Open) P.Outline(F, false);
  // The end point is computed from the logical centre and radius, not converted back from pixels,
  // so the mapping adds no rounding error.
  S.CurrentPos = P1;
  return TRUE;
}

// --- rectangles and pixels ----------------------------------------------------------------

// FillRect, FrameRect and InvertRect copy (or invert) whatever the ROP2.
BOOL TDC::FillRect(const TRect& R, HBRUSH Brush) {
  auto* B = static_cast<TBrushObject*>(GdiLookup(Brush, OBJ_BRUSH));
  // The brush is checked before the surface: a bad brush gives FALSE, while a valid one with
  // nothing visible to paint gives TRUE.
  if (!B) return FALSE;
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  TRect Box = P.DevRect(R.Left, R.Top, R.Right, R.Bottom);
  TRasterPaint Paint = P.BrushPaint(B, R2_COPYPEN);
  // A plain rectangle under a single clip rectangle is filled directly, without building any
  // region.
  if (P.Clip.Rects().size() == 1) {
    const TRect& C = P.Clip.Rects()[0];
    RasterFillRect(*P.Surf, {std::max(Box.Left, C.Left), std::max(Box.Top, C.Top),
                             std::min(Box.Right, C.Right), std::min(Box.Bottom, C.Bottom)}, Paint);
  } else {
    P.FillRegion(TRegionData(Box), Paint);
  }
  return TRUE;
}

BOOL TDC::FrameRect(const TRect& R, HBRUSH Brush) {
  auto* B = static_cast<TBrushObject*>(GdiLookup(Brush, OBJ_BRUSH));
  if (!B) return FALSE;
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  TRect Box = P.DevRect(R.Left, R.Top, R.Right, R.Bottom);
  if (Box.IsEmpty()) return TRUE;
  // The frame is one device pixel thick whatever the mapping, because the inner box is shrunk
  // after the transform.
  TRegionData Frame = TRegionData::Combine(
      TRegionData(Box), TRegionData({Box.Left + 1, Box.Top + 1, Box.Right - 1, Box.Bottom - 1}), RGN_DIFF);
  P.FillRegion(Frame, P.BrushPaint(B, R2_COPYPEN));
  return TRUE;
}

BOOL TDC::InvertRect(const TRect& R) {
  TPainter P(*this);
  if (!P.Ready()) return TRUE;
  // R2_NOT inverts what is on the surface and ignores the colour, so the 0 has no effect.
  // Inverting the same rectangle twice restores it.
  TRasterPaint Paint = RasterSolidPaint(*P.Surf, 0, R2_NOT);
  P.FillRegion(TRegionData(P.DevRect(R.Left, R.Top, R.Right, R.Bottom)), Paint);
  return TRUE;
}

// Writes the pixel directly, without regard to the ROP2 mode. It returns the colour the surface
// really stored, which can differ from C on a surface with fewer colours, and CLR_INVALID outside
// the clip.
COLORREF TDC::SetPixel(int X, int Y, COLORREF C) {
  TPainter P(*this);
  if (!P.Surf) return CLR_INVALID;
  TPointD Q = P.DevRounded({X, Y});
  int PX = int(Q.X), PY = int(Q.Y);
  if (!P.Clip.Contains(PX, PY)) return CLR_INVALID;
  std::uint32_t V = P.Surf->ColorToPixel(C);
  P.Surf->SetPixelValue(PX, PY, V);
  return P.Surf->PixelToColor(V);
}

COLORREF TDC::GetPixel(int X, int Y) const {
  TPainter P(*this);
  if (!P.Surf) return CLR_INVALID;
  TPointD Q = P.DevRounded({X, Y});
  int PX = int(Q.X), PY = int(Q.Y);
  // Reading obeys the clip as well: a hidden pixel gives CLR_INVALID even if the surface holds it.
  if (!P.Clip.Contains(PX, PY)) return CLR_INVALID;
  return P.Surf->PixelToColor(P.Surf->GetPixelValue(PX, PY));
}

// --- regions ------------------------------------------------------------------------------

namespace {
// A region given in logical units, in surface pixels.
TRegionData RegionToSurface(const TPainter& P, const TRegionData& R) {
  // At scale 1 without rotation the region only has to be moved. Dev(0, 0) holds the whole shift,
  // mapping origins and surface origin together.
  if (P.D.AxisAligned() && P.D.DeviceScaleX() == 1 && P.D.DeviceScaleY() == 1) {
    TPointD O = P.Dev(0, 0);
    TRegionData Out = R;
    Out.Offset(Round(O.X), Round(O.Y));
    return Out;
  }
  // Each rectangle's picture, joined in one sweep at the end.
  std::vector<TRect> Rects;
  for (const TRect& Rc : R.Rects()) {
    TPointD A = P.Dev(Rc.Left, Rc.Top), B = P.Dev(Rc.Right, Rc.Top), C = P.Dev(Rc.Right, Rc.Bottom),
            D = P.Dev(Rc.Left, Rc.Bottom);
    // The limit is RasterLimit() and not the clip: FrameRgn compares the result with shifted
    // copies of itself and would take a cut at the clip for an edge of the region.
    const TRegionData Piece = RasterPolygonRegion({{A, B, C, D}}, WINDING, RasterLimit());
    Rects.insert(Rects.end(), Piece.Rects().begin(), Piece.Rects().end());
  }
  return TRegionData::Union(std::move(Rects));
}
}  // namespace

BOOL TDC::FillRgn(const TRegionData& Rgn, HBRUSH Brush) {
  auto* B = static_cast<TBrushObject*>(GdiLookup(Brush, OBJ_BRUSH));
  if (!B) return FALSE;
  TPainter P(*this);
  // No readiness test is needed here, since BrushPaint and FillRegion each cope with a missing
  // surface.
  P.FillRegion(RegionToSurface(P, Rgn), P.BrushPaint(B, R2_COPYPEN));
  return TRUE;
}

BOOL TDC::PaintRgn(const TRegionData& Rgn) {
  TPainter P(*this);
  P.FillRegion(RegionToSurface(P, Rgn), P.CurrentBrushPaint());
  return TRUE;
}

BOOL TDC::InvertRgn(const TRegionData& Rgn) {
  TPainter P(*this);
  // RasterSolidPaint needs the surface itself, so unlike FillRgn this method has to test for it
  // first.
  if (!P.Surf) return TRUE;
  P.FillRegion(RegionToSurface(P, Rgn), RasterSolidPaint(*P.Surf, 0, R2_NOT));
  return TRUE;
}

BOOL TDC::FrameRgn(const TRegionData& Rgn, HBRUSH Brush, int W, int H) {
  auto* B = static_cast<TBrushObject*>(GdiLookup(Brush, OBJ_BRUSH));
  // Sizes must be positive for the loops too: they step by 2 * W and 2 * H, and a step of zero
  // would never end.
  if (!B || W <= 0 || H <= 0) return FALSE;
  TPainter P(*this);
  TRegionData R = RegionToSurface(P, Rgn);
  // The frame: pixels of the region within W columns / H rows of its outside.
  TRegionData Inner = R;
  // Runs twice, for -W and +W, and keeps the columns that both shifted copies cover. For columns 0
  // to 10 and W = 2 the copies span -2 to 8 and 2 to 12, so 2 to 8 remains and the frame is two
  // columns on each side.
  for (int DX = -W; DX <= W; DX += 2 * W)
    for (int K = 1; K <= 1; ++K) {
      TRegionData M = R;
      M.Offset(DX, 0);
      Inner = TRegionData::Combine(Inner, M, RGN_AND);
    }
  for (int DY = -H; DY <= H; DY += 2 * H) {
    TRegionData M = R;
    M.Offset(0, DY);
    Inner = TRegionData::Combine(Inner, M, RGN_AND);
  }
  // What is left of the region after removing its inner part is the frame. W and H act on surface
  // pixels, as the region was converted before the shifts.
  P.FillRegion(TRegionData::Combine(R, Inner, RGN_DIFF), P.BrushPaint(B, R2_COPYPEN));
  return TRUE;
}
