// cxPCSlantedPainters.cpp — the tab styles whose tabs are polygons:
// Slanted (slanted or cut corners chosen by TabSlants) and OneNote (a long
// slant on the leading side, a rounded trailing corner, the Office 2003
// scheme's colours). Neighbouring tabs overlap, so the shape, not the
// rectangle, decides hit tests and clipping, and the current tab is drawn
// above its neighbours.
//
// Outlines are written for a tab above its page and turned to the tab's
// side with TransformPoint.
#include <algorithm>
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "controls/tabs/cxPCPainters.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"

namespace {

using TPoints = std::vector<TPoint>;

// The point given for a tab above its page, on the tab's real side inside R.
TPoint TransformPoint(const TRect& R, TPoint P, int Side) {
  // Side 0 is above the page, 1 below, 2 left and 3 right of it. The -1 keeps a mirrored pixel
  // inside R, whose right and bottom edges are exclusive. On sides 2 and 3 the strip runs upwards:
  // with R = {0, 0, 20, 60} and side 2, the leading foot (0, 59) becomes (19, 59), the bottom
  // pixel next to the page.
  switch (Side) {
    case 1: return {P.X, R.Top + R.Bottom - P.Y - 1};
    case 2: return {P.Y + R.Right - R.Bottom, R.Bottom + R.Left - P.X - 1};
    case 3: return {R.Bottom + R.Left - P.Y - 1, R.Bottom + R.Left - P.X - 1};
    default: return P;
  }
}

// The OneNote colour row for the Office 2003 scheme in use.
TColor OneNoteColor(int I) {
  static const TColor Rows[4][6] = {
      {clBtnShadow, clBtnShadow, TColor(0xFFFFFF), TColor(0x6A240A), clBtnFace, clBtnFace},
      {TColor(0x9C613B), TColor(0x9A3500), TColor(0xFFFFFF), TColor(0x800000), TColor(0xFFFFFF), TColor(0xF1A675)},
      {TColor(0x588060), TColor(0x6B7760), TColor(0xFFFFFF), TColor(0x385D3F), TColor(0xFFFFFF), TColor(0x8CC2B0)},
      {TColor(0x947C7C), TColor(0x927476), TColor(0xFFFFFF), TColor(0x6F4B4B), TColor(0xFFFFFF), TColor(0xCEB9BA)}};
  const int S = std::clamp(GetOffice11SchemeIndex(), 0, 3);
  return Rows[S][I];
}

// Sizes, hit tests and clipping all derive from the positions and kind in TabSlants, through
// BuildTabOutline and the virtual size methods. A derived style that changes the outline must
// change the slant size, spacing and content offsets with it, or captions will run into the slant.
class TcxPCSlantedPainter : public TcxPCStandardPainter {
public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo Info;
  TcxPCPainterClass PainterClass() const override { return &Info; }

  // V counts visible tabs only. Page lookups need the tab's own Index() instead.
  TcxTab* Tab(int V) const { return FControl->VisibleTabs()->GetTab(V); }
  bool Horizontal() const { return FControl->GetTabPosition() == tpTop || FControl->GetTabPosition() == tpBottom; }

  // --- sizes -------------------------------------------------------------
  virtual bool HasHotCurrentGradient() { return false; }
  // A full slant runs at 45 degrees, so it is as wide as the tab is high, less one: 19 for a
  // normal height of 20. A cut corner takes 6 pixels whatever the height.
  virtual int GetSlantSize() {
    return FControl->GetTabSlants()->GetKind() == skSlant ? FControl->Tabs()->TabNormalHeight - 1 : 6;
  }
  // Sides whose slant makes neighbours overlap. Cut corners and rotated tabs give an empty set, so
  // code that needs the cut sides has to ask TabSlants directly, as GetTabContentOffsets does.
  virtual TcxTabSlantPositions GetSlantedSides() {
    TcxTabSlants* S = FControl->GetTabSlants();
    if (S->GetKind() == skSlant && !FControl->GetRotate()) return S->GetPositions();
    return {};
  }
  static int Count(TcxTabSlantPositions P) { return int(P.Contains(spLeft)) + int(P.Contains(spRight)); }
  // The least width that leaves room for the shaped ends. At a normal height of 20, two full
  // slants give 19 * 2 - 4 + 8 = 42; one cut corner gives 6 + 1 + 4 = 11.
  virtual int GetTabMinWidthSlanted() {
    if (FControl->GetRotate()) return 0;
    TcxTabSlants* S = FControl->GetTabSlants();
    const int N = Count(S->GetPositions()), Slant = GetSlantSize();
    if (N == 0) return 8;
    if (S->GetKind() == skSlant) return Slant * N - 2 * N + 8;
    return Slant * N + GetFrameWidth() * (2 - N) + 4;
  }
  virtual TColor GetFrameColor() { return clBtnShadow; }
  int GetFrameWidth() override { return 1; }
  int GetImageTextDistance() override { return 3; }
  bool IsTabRaised(int) override { return false; }
  int GetTabMinHeight() override { return 0; }
  int GetTabMinWidth() override { return GetTabMinWidthSlanted(); }

  TPoint GetTabsSpacing() override {
    const TcxTabSlantPositions S = GetSlantedSides();
    // A negative distance makes tabs overlap by half a slant for each slanted side: a slant of 19
    // gives -9 with one side and -18 with two. Without slants the tabs stand one pixel apart. Rows
    // overlap by 3, and rotation exchanges the two distances.
    const int InRow = Count(S) > 0 ? -(GetSlantSize() / 2) * Count(S) : 1;
    const TPoint P{InRow, -3};
    return FControl->GetRotate() ? TPoint{P.Y, P.X} : P;
  }

  void GetTabContentOffsets(int V, TPoint& Pair) override {
    const int F = GetFrameWidth();
    if (FControl->GetRotate()) {
      Pair = {2, F + 5};
      return;
    }
    TcxTabSlants* S = FControl->GetTabSlants();
    const bool Cut = S->GetKind() == skCutCorner;
    // GetSlantedSides is empty for cut corners, so their positions are read from TabSlants itself.
    const TcxTabSlantPositions Slanted = Cut ? S->GetPositions() : GetSlantedSides();
    const int End = Cut ? 6 : GetSlantSize();
    // The pair is the space before and after the content. With a normal height of 20 and only the
    // left side slanted it is {19, 3}; text direction 2 runs the other way along the tab, so the
    // pair is exchanged.
    Pair = {Slanted.Contains(spLeft) ? End : F + 2, Slanted.Contains(spRight) ? End : F + 2};
    if (FControl->TextDirection() == 2) std::swap(Pair.X, Pair.Y);
    (void)V;
  }
  void GetTabContentOffsetsWhenCut(int V, TPoint& Pair) override { GetTabContentOffsets(V, Pair); }
  // The top margin equals the thickness of the strip painted by DrawHotMark, so an image starts
  // just past it; the text starts one pixel further. Change these together with that strip.
  void GetTabImageOffsets(int, TRect& M) override { M = {0, GetFrameWidth() + 3, 0, 1}; }
  void GetTabTextOffsets(int, TRect& M) override { M = {0, GetFrameWidth() + 4, 0, 1}; }

  // Width of everything but the caption: the end offsets and the image with its border, never
  // below the minimum for the shape.
  int GetTabContentWidth(int V) {
    TPoint P;
    GetTabContentOffsets(V, P);
    int W = P.X + P.Y;
    if (HasImage(V)) W += GetImageSize().cx + 2 * FControl->GetImageBorder();
    return std::max(W, GetTabMinWidthSlanted());
  }

  int CalculateTabNormalWidth(TcxTab* ATab) override {
    if (!ATab->GetVisible()) return 0;
    // A tab without a visible index has no image to look up, so only the minimum width is used for
    // it.
    const int V = ATab->VisibleIndex();
    const int Content = V >= 0 ? GetTabContentWidth(V) : GetTabMinWidthSlanted();
    // A fixed tab width is still raised to what the image and the slants need; the caption is not
    // measured then.
    if (FControl->GetTabWidth() > 0) return std::max<int>(FControl->GetTabWidth(), Content);
    if (ATab->GetCaption().empty()) return Content;
    // The text is measured on a 1x1 bitmap, so no window canvas is needed. PrepareTabFont must
    // come before the measuring, because the font may differ from tab to tab.
    TBitmap B;
    B.SetSize(1, 1);
    TcxCanvas C(B.Canvas());
    FControl->PrepareTabFont(ATab, &C);
    TRect R{0, 0, 0, 0};
    C.MeasureTextRect(ATab->GetCaption(), R, cxSingleLine | cxShowPrefix);
    // The 3 is the gap between image and text, the same as GetImageTextDistance. With 38 for the
    // ends and image and a caption 40 wide, the tab becomes 40 + 38 + 3 = 81.
    return std::max(Content, R.Width() + Content + (V >= 0 && HasImage(V) ? 3 : 0));
  }

  int GetTabContentHeight() override {
    TRect T, I;
    GetTabTextOffsets(0, T);
    GetTabImageOffsets(0, I);
    // The taller of text and image decides. Text 13 high needs 13 + 5 + 1 = 19, while an image 16
    // high without a border needs 16 + 4 + 1 = 21, so the result is 21.
    int H = GetMaxTextHeight() + T.Top + T.Bottom;
    const TSize S = GetImageSize();
    if (S.cy > 0) H = std::max(H, S.cy + 2 * FControl->GetImageBorder() + I.Top + I.Bottom);
    return H;
  }

  // --- shapes ------------------------------------------------------------
  // The outline of a tab above its page: L and B its bounds' left and
  // bottom, W along the strip and H across it.
  virtual TPoints BuildTabOutline(int V) {
    // Points run from the leading foot on the page side, over the top, to the trailing foot, and
    // the polygon is left open along the page. Coordinates are still those of a tab above its
    // page; TurnedOutline moves them to the real side.
    const TRect R = Tab(V)->Bounds();
    const bool Hor = Horizontal();
    const int L = R.Left, B = R.Bottom, W = Hor ? R.Width() : R.Height(), H = Hor ? R.Height() : R.Width();
    TcxTabSlants* S = FControl->GetTabSlants();
    const bool Slant = S->GetKind() == skSlant, Any = !S->GetPositions().Empty();
    // Rotated tabs ignore full slants and get plain ends, in step with GetSlantedSides. Cut
    // corners are kept when rotated.
    const bool RotSlant = FControl->GetRotate() && Slant;
    TPoints P;
    if (!S->GetPositions().Contains(spLeft) || RotSlant) {
      // A plain end is square when the other end has a cut corner; otherwise its corner is
      // bevelled by 2 pixels.
      if (!Slant && Any) P = {{L, B - 1}, {L, B - H}};
      else P = {{L, B - 1}, {L, B + 2 - H}, {L + 2, B - H}};
    } else if (Slant) {
      // With L = 0, B = 20 and H = 20 the edge goes from (0, 19) to (19, 0), the 45 degrees that
      // GetSlantSize counts on. For W = 60 the trailing edge mirrors it from (40, 0) to (59, 19).
      P = {{L, B - 1}, {L + H - 1, B - H}};
    } else {
      P = {{L, B - 1}, {L, B + 6 - H}, {L + 6, B - H}};
    }
    const int E = L + W - 1;
    if (!S->GetPositions().Contains(spRight) || RotSlant) {
      if (!Slant && Any) P.insert(P.end(), {{E, B - H}, {E, B - 1}});
      else P.insert(P.end(), {{E - 2, B - H}, {E, B + 2 - H}, {E, B - 1}});
    } else if (Slant) {
      P.insert(P.end(), {{L + W - H, B - H}, {E, B - 1}});
    } else {
      P.insert(P.end(), {{E - 6, B - H}, {E, B + 6 - H}, {E, B - 1}});
    }
    return P;
  }
  TPoints TurnedOutline(int V) {
    TPoints P = BuildTabOutline(V);
    const TRect R = Tab(V)->Bounds();
    for (TPoint& X : P) X = TransformPoint(R, X, Tab(V)->Side());
    return P;
  }
  // The shape, with the outline's right and bottom pixels included.
  HRGN GetTabRegion(int V) {
    TPoints P = TurnedOutline(V);
    HRGN R = CreatePolygonRgn(P.data(), int(P.size()), WINDING);
    // A polygon region leaves out the pixels on its right and bottom edges, though the outline is
    // drawn there. Joining copies shifted right, down and diagonally brings them in; without them
    // the outline would be clipped away on those edges.
    for (TPoint D : {TPoint{1, 0}, TPoint{0, 1}, TPoint{1, 1}}) {
      TPoints Q = P;
      for (TPoint& X : Q) X = {X.X + D.X, X.Y + D.Y};
      HRGN S = CreatePolygonRgn(Q.data(), int(Q.size()), WINDING);
      CombineRgn(R, R, S, RGN_OR);
      DeleteObject(S);
    }
    // The handle belongs to the caller, as does the one from GetTabClip.
    return R;
  }
  HRGN GetTabClip(int V) {
    HRGN R = GetTabRegion(V);
    TRect D = Tab(V)->DisplayRect();
    if (Tab(V)->IsCurrent()) {
      // One more pixel on the page side, for the tab's base.
      switch (Tab(V)->Side()) {
        case 0: ++D.Bottom; break;
        case 1: --D.Top; break;
        case 2: ++D.Right; break;
        default: --D.Left; break;
      }
    }
    // Limits the shape to the part of the tab that is displayed, so a partly scrolled-out tab
    // neither draws nor takes hits outside it.
    HRGN Rect = CreateRectRgnIndirect(&D);
    CombineRgn(R, R, Rect, RGN_AND);
    DeleteObject(Rect);
    return R;
  }

  bool IsPointInTab(int V, int X, int Y) override {
    auto Holds = [&](int I) {
      HRGN R = GetTabClip(I);
      const bool In = PtInRegion(R, X, Y);
      DeleteObject(R);
      return In;
    };
    if (!Holds(V)) return false;
    // The current tab lies above its neighbour.
    const int Next = V + 1;
    // Where V and a following current tab overlap, the point belongs to the current one, so V has
    // to decline it.
    if (Next < FControl->VisibleTabs()->Count() && Tab(Next)->IsCurrent() && Holds(Next)) return false;
    return true;
  }

  // --- colours -----------------------------------------------------------
  TColor GetTabColor(int V) override {
    // A page's own colour wins over the control's, which lets the current tab blend into its page.
    if (auto* Page = FControl->GetPage(Tab(V)->Index())) return Page->GetColor();
    return FControl->GetColor();
  }
  // First is for the outer edge and Second for the page side. A hot tab fades from 120 %
  // brightness to its plain colour; other tabs go from 113 % to a darker shade.
  void GetTabGradientColors(int V, TColor& First, TColor& Second) {
    const TColor C = GetTabColor(V);
    if (Tab(V)->IsHot()) {
      First = cxPCAdjustBrightness(C, 20);
      Second = C;
    } else {
      First = cxPCAdjustBrightness(C, 13);
      Second = ScaleColor(C, 90);
    }
  }

  // --- drawing -----------------------------------------------------------
  void DrawTabs(TcxCanvas* ACanvas) override {
    TcxPCStandardPainter::DrawTabs(ACanvas);
    TcxCustomTabControl* C = FControl;
    const int N = C->VisibleTabs()->Count();
    // In a single line only the scrolled-in tabs count, and FirstShown may be negative. If
    // LastShown is negative the loop does not run.
    const int From = C->GetMultiLine() ? 0 : std::max(0, C->FirstShown());
    const int To = C->GetMultiLine() ? N - 1 : C->LastShown();
    // Each row's line on its page side, broken only by the current tab.
    const int W = C->GetWidth(), H = C->GetHeight();
    for (int V = From; V <= To && V < N; ++V) {
      // Only the first tab of a row draws the line, which spans the whole control. This relies on
      // the tabs of a row being consecutive.
      if (V > From && Tab(V - 1)->Row == Tab(V)->Row) continue;
      const TRect L = Tab(V)->LayoutRect();
      TRect Line;
      switch (Tab(V)->Side()) {
        case 0: Line = {0, L.Bottom - 1, W, L.Bottom}; break;
        case 1: Line = {0, L.Top, W, L.Top + 1}; break;
        case 2: Line = {L.Right - 1, 0, L.Right, H}; break;
        default: Line = {L.Left, 0, L.Left + 1, H}; break;
      }
      ACanvas->FillRect(Line, GetFrameColor());
      // Taking the line out of the clip region keeps later painting from covering it.
      ACanvas->ExcludeClipRect(Line);
    }
  }

  void DrawTab(TcxCanvas* ACanvas, int V) override {
    if (Tab(V)->DisplayRect().IsEmpty()) return;
    // The saved state brings back the clip region that was valid before this tab's shape was
    // applied.
    const int Saved = SaveDC(ACanvas->GetDC());
    TcxRegion Clip(GetTabClip(V));
    ACanvas->ApplyClipRegion(&Clip, roIntersect, false);
    if (!(IsOwnerDrawn() && DoOwnerDraw(V))) {
      // The content first: it leaves its rectangles out of the clip region.
      DrawTabImageAndText(ACanvas, V);
      DrawTabFrame(ACanvas, V);
    }
    RestoreDC(ACanvas->GetDC(), Saved);
    // Whatever is drawn first stays on top: the tab's shape is removed from the clip region, so
    // tabs drawn later cannot paint over it where they overlap. This has to follow RestoreDC,
    // which would otherwise undo it.
    TcxRegion Drawn(GetTabClip(V));
    ACanvas->ApplyClipRegion(&Drawn, roSubtract, false);
  }

  void FillTabGradient(TcxCanvas* ACanvas, const TRect& R, int V) {
    TcxTab* T = Tab(V);
    // A highlighted tab's caption is drawn in the highlight text colour.
    if (T->GetHighlighted() && !T->IsCurrent()) {
      ACanvas->FillRect(R, clHighlight);
      return;
    }
    // The current tab is flat in its page's colour. Only a style with HasHotCurrentGradient lets
    // it go on to the gradient while hot, and then only if pcoGradient is set.
    if (T->IsCurrent() && !(HasHotCurrentGradient() && T->IsHot())) {
      ACanvas->FillRect(R, GetTabColor(V));
      return;
    }
    TColor A, B;
    GetTabGradientColors(V, A, B);
    if (!FControl->GetOptions().Contains(pcoGradient)) {
      ACanvas->FillRect(R, GetTabColor(V));
      return;
    }
    // Across the strip, from the outer edge to the page.
    const int Side = T->Side();
    // On sides 1 and 3 the outer edge is the bottom or right one, where the gradient ends, so the
    // colours change places.
    if (Side == 1 || Side == 3) std::swap(A, B);
    FillGradientRect(ACanvas->GetDC(), R, A, B, !Horizontal());
  }

  void FillTabContentBackground(TcxCanvas* ACanvas, const TRect& R, int V) override {
    const int Saved = SaveDC(ACanvas->GetDC());
    ACanvas->IntersectClipRect(R);
    // The whole tab is filled but clipped to R, so the gradient behind a caption continues the one
    // around it. Filling R alone would squeeze the full gradient into the caption's height.
    FillTabGradient(ACanvas, Tab(V)->Bounds(), V);
    RestoreDC(ACanvas->GetDC(), Saved);
  }

  void DrawTabFrame(TcxCanvas* ACanvas, int V) override {
    TcxTab* T = Tab(V);
    // The order matters: the fill covers everything, the mark lies on the fill, the outline on the
    // mark, and the base goes last to open the current tab towards its page.
    FillTabGradient(ACanvas, T->Bounds(), V);
    DrawHotMark(ACanvas, V);
    DrawTabOutline(ACanvas, V);
    if (T->IsCurrent()) DrawTabBase(ACanvas, V);
  }

  virtual void DrawHotMark(TcxCanvas* ACanvas, int V) {
    TcxTab* T = Tab(V);
    if (!T->IsHot() && !T->IsCurrent()) return;
    const TRect R = T->Bounds();
    // The strip is a plain rectangle along the outer edge; the clip region set in DrawTab trims it
    // to the tab's slants or corners.
    const int K = GetFrameWidth() + 3;
    TRect M;
    switch (T->Side()) {
      case 0: M = {R.Left, R.Top, R.Right, R.Top + K}; break;
      case 1: M = {R.Left, R.Bottom - K, R.Right, R.Bottom}; break;
      case 2: M = {R.Left, R.Top, R.Left + K, R.Bottom}; break;
      default: M = {R.Right - K, R.Top, R.Right, R.Bottom}; break;
    }
    ACanvas->FillRect(M, clHighlight);
  }

  virtual void DrawTabOutline(TcxCanvas* ACanvas, int V) {
    TPoints P = TurnedOutline(V);
    DrawPolylineWithEnd(ACanvas, GetFrameColor(), P);
  }

  // The strip between the current tab and the page in the page's colour.
  virtual void DrawTabBase(TcxCanvas* ACanvas, int V) {
    TcxTab* T = Tab(V);
    const TRect R = T->Bounds();
    TRect S;
    switch (T->Side()) {
      // One pixel is left free at both ends so that the feet of the outline remain.
      case 0: S = {R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom + 1}; break;
      case 1: S = {R.Left + 1, R.Top - 1, R.Right - 1, R.Top + 1}; break;
      case 2: S = {R.Right - 1, R.Top + 1, R.Right + 1, R.Bottom - 1}; break;
      default: S = {R.Left - 1, R.Top + 1, R.Left + 1, R.Bottom - 1}; break;
    }
    ACanvas->FillRect(S, GetTabColor(V));
  }

  void PaintPageArea(TcxCanvas* ACanvas) override { ACanvas->FillRect(GetDisplayRect(), GetPageColor()); }
  void DrawFrame(TcxCanvas* ACanvas) override {
    const TRect D = GetDisplayRect();
    const TColor F = GetFrameColor();
    // The frame lies one pixel outside the display rectangle, so filling the page does not touch
    // it.
    ACanvas->DrawTwoColorFrame({D.Left - 1, D.Top - 1, D.Right + 1, D.Bottom + 1}, F, F);
  }
  void GetDisplayRectOffsets(TRect& M) override {
    TcxPCStandardPainter::GetDisplayRectOffsets(M);
    // The extra pixel on the tab side is added only when there is no frame and at least one row of
    // tabs is shown.
    if (HasFrame() || FControl->GetHideTabs() || FControl->RowCount() == 0) return;
    const TRect Extra = RotateMargins({0, 1, 0, 0});
    M = {M.Left + Extra.Left, M.Top + Extra.Top, M.Right + Extra.Right, M.Bottom + Extra.Bottom};
  }

  // --- navigator ---------------------------------------------------------
  int GetNavigatorButtonHeight() override { return 17; }
  int GetNavigatorButtonWidth(TcxPCNavigatorButton B) override {
    switch (B) {
      case nbGoDialog: return 13;
      case nbClose: return 16;
      default: return 17;
    }
  }
  void DrawNavigatorButton(TcxCanvas* ACanvas, TcxPCNavigatorButton B, const TRect& R) override {
    const int State = FControl->ButtonState(B);
    const TColor Base = FControl->GetColor();
    // Only the hot and pressed states change the face; any other state, a disabled one included,
    // keeps the control's colour and the shadow frame.
    const TColor Face = State == nbsHot       ? MixColors(Base, TColor(0xFFFFFF), 35)
                        : State == nbsPressed ? MixColors(Base, TColor(0), 80)
                                              : Base;
    ACanvas->FillRect({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, Face);
    const TColor Frame = State == nbsHot || State == nbsPressed ? TColor(clBlack) : TColor(clBtnShadow);
    ACanvas->DrawTwoColorFrame(R, Frame, Frame);
    DrawGlyph(ACanvas, B, R);
  }
};

// The shape is fixed here: TabSlants has no say, and rotation needs no handling because Info
// disallows it. Drawing order and clipping come from the base class, which reaches this shape
// through BuildTabOutline.
class TcxPCOneNotePainter : public TcxPCSlantedPainter {
public:
  using TcxPCSlantedPainter::TcxPCSlantedPainter;
  static const TcxPCPainterClassInfo Info;
  // Without this override the painter would report the identity of the Slanted style.
  TcxPCPainterClass PainterClass() const override { return &Info; }

  bool HasHotCurrentGradient() override { return true; }
  // Matches the outline, whose top edge starts at L + H + 2: 22 pixels for a height of 20.
  int GetSlantSize() override { return FControl->Tabs()->TabNormalHeight + 2; }
  TcxTabSlantPositions GetSlantedSides() override { return {spLeft}; }
  // The 4 extra pixels keep the top edge from turning back on itself. At height 20 the minimum is
  // 26, so the top runs from L + 22 to L + 23 before the trailing corner begins.
  int GetTabMinWidthSlanted() override { return GetSlantSize() + 4; }
  TColor GetFrameColor() override { return OneNoteColor(0); }
  // The next tab slides under most of the slant: a slant of 22 gives a distance of -17.
  TPoint GetTabsSpacing() override { return {5 - GetSlantSize(), -3}; }
  void GetTabContentOffsets(int, TPoint& Pair) override {
    Pair = {GetSlantSize(), 4};
    if (FControl->TextDirection() == 2) std::swap(Pair.X, Pair.Y);
  }
  void GetTabImageOffsets(int, TRect& M) override { M = {0, 3, 0, 1}; }
  void GetTabTextOffsets(int, TRect& M) override { M = {0, 4, 0, 1}; }
  void GetControlMargins(TRect& M) override { M = {4, 0, 4, 0}; }

  // A long slant on the leading side and a rounded trailing corner.
  TPoints BuildTabOutline(int V) override {
    const TRect R = Tab(V)->Bounds();
    const bool Hor = Horizontal();
    const int L = R.Left, B = R.Bottom, W = Hor ? R.Width() : R.Height(), H = Hor ? R.Height() : R.Width();
    // With L = 0, B = 20, W = 80 and H = 20 the slant rises at 45 degrees from (1, 19) to (17, 3),
    // flattens to (22, 0), follows the top to (77, 0) and drops through (79, 2) to (79, 19).
    return {{L, B - 1},          {L + 1, B - 1},         {L + H - 3, B - H + 3}, {L + H + 2, B - H},
            {L + W - 3, B - H}, {L + W - 1, B - H + 2}, {L + W - 1, B - 1}};
  }

  void Colors(int V, TColor& Outer, TColor& Inner, TColor& Trailing) {
    TcxTab* T = Tab(V);
    const TColor C = GetTabColor(V);
    // Hot is tested before current, so a hot current tab also gets the single hot colour on all
    // three lines.
    if (T->IsHot()) {
      Outer = Inner = Trailing = OneNoteColor(3);
    } else if (T->IsCurrent()) {
      Outer = OneNoteColor(0);
      Inner = MixColors(TColor(0xFFFFFF), C, 60);
      // Inner must be set first, since the trailing colour of the current tab is mixed from it.
      Trailing = MixColors(Inner, C, 70);
    } else {
      Outer = OneNoteColor(1);
      Inner = MixColors(MixColors(TColor(0xFFFFFF), OneNoteColor(5), 50), C, 50);
      Trailing = MixColors(OneNoteColor(5), C, 50);
    }
  }

  void DrawTabOutline(TcxCanvas* ACanvas, int V) override {
    const TRect R = Tab(V)->Bounds();
    const int Side = Tab(V)->Side();
    const bool Hor = Horizontal();
    const int L = R.Left, B = R.Bottom, W = Hor ? R.Width() : R.Height(), H = Hor ? R.Height() : R.Width();
    TColor Outer, Inner, Trailing;
    Colors(V, Outer, Inner, Trailing);
    // The points are taken by value, so each line is turned to the tab's side without changing the
    // caller's list.
    auto Line = [&](TColor C, TPoints P) {
      for (TPoint& X : P) X = TransformPoint(R, X, Side);
      DrawPolylineWithEnd(ACanvas, C, P);
    };
    Line(Outer, {{L + 1, B - 1}, {L + H - 3, B - H + 3}, {L + H + 2, B - H}, {L + W - 3, B - H},
                 {L + W - 1, B - H + 2}, {L + W - 1, B - 1}});
    // Runs one pixel inside the outer line along the slant and the top; the trailing line then
    // takes over inside the rounded corner and goes down to the page side.
    Line(Inner, {{L + 2, B - 1}, {L + H - 3, B - H + 4}, {L + H + 2, B - H + 1}, {L + W - 4, B - H + 1}});
    Line(Trailing, {{L + W - 3, B - H + 1}, {L + W - 2, B - H + 2}, {L + W - 2, B - 1}});
  }

  // A hot tab is shown by its line colours and gradient instead of a strip.
  void DrawHotMark(TcxCanvas*, int) override {}

  void DrawTabBase(TcxCanvas* ACanvas, int V) override {
    const TRect R = Tab(V)->Bounds();
    const int Side = Tab(V)->Side();
    const bool Hor = Horizontal();
    const int L = R.Left, B = R.Bottom, W = Hor ? R.Width() : R.Height();
    const TColor C = GetTabColor(V);
    // B, unlike B - 1, is the first row past the bounds on the page side; on side 1 it turns into
    // R.Top - 1.
    const TPoint P = TransformPoint(R, {L, B}, Side);
    ACanvas->SetPixel(P.X, P.Y, MixColors(OneNoteColor(0), C, 50));
    const TPoint A = TransformPoint(R, {L + 1, B}, Side), E = TransformPoint(R, {L + W - 1, B}, Side);
    DrawPolylineWithEnd(ACanvas, C, {A, E});
  }
};

// Fields not set here keep their defaults: plain tabs, no multi-select, and no look-and-feel style
// code that selects the style by default.
TcxPCPainterClassInfo SlantedInfo(TcxPCStyleID ID, const char* Name, bool Rotation,
                                  std::unique_ptr<TcxPCCustomPainter> (*Create)(TcxCustomTabControl*)) {
  TcxPCPainterClassInfo I;
  I.StyleID = ID;
  I.StyleName = Name;
  I.AllowsRotation = Rotation;
  I.Create = Create;
  return I;
}

const TcxPCPainterClassInfo TcxPCSlantedPainter::Info = SlantedInfo(9, "Slanted", true, &MakePainter<TcxPCSlantedPainter>);
const TcxPCPainterClassInfo TcxPCOneNotePainter::Info = SlantedInfo(10, "OneNote", false, &MakePainter<TcxPCOneNotePainter>);

}  // namespace

// The address identifies the style and is valid at any time, but the fields are filled by a
// function call during start-up, so initialisers in other source files should not read them.
TcxPCPainterClass cxPCSlantedPainterClass() { return &TcxPCSlantedPainter::Info; }
TcxPCPainterClass cxPCOneNotePainterClass() { return &TcxPCOneNotePainter::Info; }
