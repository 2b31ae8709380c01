// DocumentEngine_Render.cpp — rendering a page to the writer: band order,
// dispatch by item class, the reading-order sort and the base encoders,
// which hand shapes to writers without vectors as positioned bitmaps.
#include <algorithm>
#include <cmath>
#include "export/engine/DocumentEngine.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"

// Draws the current page through virtual-style Encode calls, then frees that page's items. Header,
// underlay, page body, footer and overlay are walked in that order, items before text list, with
// FCurrentBand set to the band in progress. EncodeItems passes an item on by its kind; the shape
// encoders below end in RasterizeShape, which finds a bounding box, lets a callback draw into a
// bitmap of that size and hands the result to EncodeBitmap. Coordinates stay page pixels in double
// until that callback shifts and rounds them. The bands outlive the page and are drawn again on
// later ones, so changes made to their items or order persist.
void TgtCustomDocumentEngine::RenderPage() {
  TgtPageItem* Page = GetCurrentPageItem();
  if (!Page) return;
  const Integer N = FCurrentPage;
  struct TFreeGuard {
    TgtCustomDocumentEngine* E;
    Integer Index;
    // Runs on every way out of RenderPage, including the early return for a page outside the range
    // and an exception from a writer or event handler, so a skipped page gives up its memory too.
    ~TFreeGuard() {
      // A writer that failed may have freed the whole document already.
      if (std::size_t(Index) >= E->FPages.size()) return;
      // Index is the page number less one. Resetting the slot keeps FPages at its length, so page
      // 3 stays at index 2 after pages 1 and 2 are gone.
      auto& Slot = E->FPages[std::size_t(Index)];
      if (Slot) {
        // Images are released while the items that refer to them still exist; the lists are
        // emptied next and the page itself goes last.
        E->ReleaseItemImages(*Slot);
        E->FreeItems(Slot->TextItems);
        E->FreeItems(Slot->Items);
        Slot.reset();
      }
      // In the page body this pointer would refer to the page just freed. In another band it
      // refers to something that survives, so it is kept.
      if (E->FCurrentBandItem && E->FCurrentBand == bdPageBody) E->FCurrentBandItem = nullptr;
    }
  } Guard{this, N - 1};
  // The test comes after the guard is set up, so a page that is filtered out is still freed, but
  // no page event fires and nothing is written.
  if (!IsPageInRange(N)) return;
  FCurrentBand = bdPageBody;
  if (OnBeforeBeginPage) OnBeforeBeginPage(this);
  BeginPage();
  if (OnAfterBeginPage) OnAfterBeginPage(this);
  EncodePageBorder();
  auto& Header = *FBands[0];
  auto& Footer = *FBands[1];
  auto& Underlay = *FBands[2];
  auto& Overlay = *FBands[3];
  // Header and footer are sorted on page 1 and keep that order for the pages after it.
  if (FSplitTextList && N == 1) {
    SortItems(Header.TextItems);
    SortItems(Footer.TextItems);
  }
  // With capHeaderFirstOnly the header is encoded on page 1 and skipped from page 2 on. The
  // underlay, footer and overlay follow the same pattern with their own flags.
  if (!((FCapabilities & capHeaderFirstOnly) && N > 1)) {
    FCurrentBand = bdHeader;
    EncodeItems(Header.Items);
    EncodeTextList(Header.TextItems);
  }
  if (!((FCapabilities & capUnderlayFirstOnly) && N > 1)) {
    FCurrentBand = bdUnderlay;
    SortItems(Underlay.TextItems);
    EncodeItems(Underlay.Items);
    EncodeTextList(Underlay.TextItems);
  }
  FCurrentBand = bdPageBody;
  SortItems(Page->TextItems);
  EncodeItems(Page->Items);
  EncodeTextList(Page->TextItems);
  if (!((FCapabilities & capFooterFirstOnly) && N > 1)) {
    FCurrentBand = bdFooter;
    EncodeItems(Footer.Items);
    EncodeTextList(Footer.TextItems);
  }
  if (!((FCapabilities & capOverlayFirstOnly) && N > 1)) {
    FCurrentBand = bdOverlay;
    SortItems(Overlay.TextItems);
    EncodeItems(Overlay.Items);
    EncodeTextList(Overlay.TextItems);
  }
  // Back to the body before the closing events and EndPage, so they don't run under the overlay's
  // band. The guard also tests this value when it decides whether to clear FCurrentBandItem.
  FCurrentBand = bdPageBody;
  if (OnBeforeEndPage) OnBeforeEndPage(this);
  EndPage();
  if (OnAfterEndPage) OnAfterEndPage(this);
}

// The casts are unchecked: an item's Kind() must match its concrete class, or an encoder reads the
// wrong layout.
void TgtCustomDocumentEngine::EncodeItems(TgtItemList& List) {
  // Encoders may add to the list being walked (none of ours do); index it.
  for (std::size_t I = 0; I < List.size(); ++I) {
    // A null entry counts as Other, so EncodeOtherItem can be called with a null pointer.
    TgtDocumentItem* Item = List[I].get();
    // No default: a new kind must be given its encoder here.
    switch (Item ? Item->Kind() : TgtItemKind::Other) {
      case TgtItemKind::Text: EncodeTextItem(static_cast<TgtTextItem*>(Item)); break;
      case TgtItemKind::TextBox: EncodeTextBoxItem(static_cast<TgtTextBoxItem*>(Item)); break;
      case TgtItemKind::Image: EncodeImageItem(static_cast<TgtImageItem*>(Item)); break;
      case TgtItemKind::ImageStream: EncodeImageStreamItem(static_cast<TgtImageStream*>(Item)); break;
      case TgtItemKind::Shape: EncodeShapeItem(static_cast<TgtShapeItem*>(Item)); break;
      case TgtItemKind::PolyShape: EncodePolyShapeItem(static_cast<TgtPolyShapeItem*>(Item)); break;
      case TgtItemKind::Clip: EncodeClipItem(static_cast<TgtClipItem*>(Item)); break;
      case TgtItemKind::Path: EncodePathItem(static_cast<TgtPathItem*>(Item)); break;
      case TgtItemKind::PolyPolygon: EncodePolyPolygonItem(static_cast<TgtPolyPolygonItem*>(Item)); break;
      case TgtItemKind::EndOfFile: EncodeEOFItem(static_cast<TgtEOFItem*>(Item)); break;
      case TgtItemKind::PolyDraw: EncodePolyDrawItem(static_cast<TgtPolyDrawItem*>(Item)); break;
      case TgtItemKind::Paragraph: EncodeParagraphItem(static_cast<TgtParagraphItem*>(Item)); break;
      case TgtItemKind::Table: EncodeTableItem(static_cast<TgtTableItem*>(Item)); break;
      case TgtItemKind::Other: EncodeOtherItem(Item); break;
    }
  }
}

// Entries that AsTextItem does not recognise are passed over, without reaching another encoder.
void TgtCustomDocumentEngine::EncodeTextList(TgtItemList& List) {
  for (std::size_t I = 0; I < List.size(); ++I)
    if (auto* Text = AsTextItem(List[I].get())) EncodeTextItem(Text);
}

namespace {
// An entry that is not text reports 0 here and in ItemX, so it sorts ahead of text with a positive
// Y.
double ItemY(const TgtItemRef& I) {
  auto* T = AsTextItem(I.get());
  return T ? T->Y : 0;
}
double ItemX(const TgtItemRef& I) {
  auto* T = AsTextItem(I.get());
  return T ? T->X : 0;
}
}  // namespace

void TgtCustomDocumentEngine::SortItems(TgtItemList& List) {
  // Stable by Y.
  std::stable_sort(List.begin(), List.end(),
                   [](const TgtItemRef& A, const TgtItemRef& B) { return ItemY(A) < ItemY(B); });
  const double T = FLineTolerance;
  double PrevY = -T;
  for (std::size_t I = 0; I < List.size(); ++I) {
    const double Y = ItemY(List[I]), X = ItemX(List[I]);
    // Items with the same Y are put in order of X by insertion: the item moves left past
    // neighbours with a larger X. Three items on one Y with X 50, 10 and 30 become 10, 50, 30 and
    // then 10, 30, 50. Equal X values are not swapped, so they keep their order.
    if (Y < PrevY + T && Y == PrevY) {
      std::size_t J = I;
      while (J > 0 && ItemY(List[J - 1]) >= Y && ItemX(List[J - 1]) > X) {
        std::swap(List[J - 1], List[J]);
        --J;
      }
    }
    PrevY = Y;
  }
}

// Unpacks the point list according to the shape type. Boxes use two opposite corners, arcs, chords
// and pies add two points that set the ends of the curve, and a shape with too few points for its
// type is skipped silently. The brush may be null, which RasterizeShape takes as no fill.
void TgtCustomDocumentEngine::EncodeShapeItem(TgtShapeItem* Shape) {
  const TgtPoints& P = Shape->Points;
  if (P.empty()) return;
  TBrush* Brush = Shape->Brush.get();
  TPen* Pen = &Shape->Pen;
  auto Need = [&](std::size_t N) { return P.size() >= N; };
  switch (Shape->ShapeType) {
    case TgtShapeType::stLine: if (Need(2)) EncodeLine(Pen, P[0].X, P[0].Y, P[1].X, P[1].Y); break;
    case TgtShapeType::stRectangle: if (Need(2)) EncodeRectangle(Pen, Brush, P[0].X, P[0].Y, P[1].X, P[1].Y); break;
    case TgtShapeType::stRoundRect:
      // The third point is no position: its X and Y carry the width and height of the corner
      // rounding.
      if (Need(3)) EncodeRoundRect(Pen, Brush, P[0].X, P[0].Y, P[1].X, P[1].Y, P[2].X, P[2].Y);
      break;
    case TgtShapeType::stEllipse: if (Need(2)) EncodeEllipse(Pen, Brush, P[0].X, P[0].Y, P[1].X, P[1].Y); break;
    case TgtShapeType::stPolygon: EncodePolygon(P, true, Pen, Brush); break;
    case TgtShapeType::stPolyline: EncodePolygon(P, false, Pen, Brush); break;
    case TgtShapeType::stArc: if (Need(4)) EncodeArc(Pen, P[0].X, P[0].Y, P[1].X, P[1].Y, P[2].X, P[2].Y, P[3].X, P[3].Y); break;
    case TgtShapeType::stChord:
      if (Need(4)) EncodeChord(Pen, Brush, P[0].X, P[0].Y, P[1].X, P[1].Y, P[2].X, P[2].Y, P[3].X, P[3].Y);
      break;
    case TgtShapeType::stPie:
      if (Need(4)) EncodePie(Pen, Brush, P[0].X, P[0].Y, P[1].X, P[1].Y, P[2].X, P[2].Y, P[3].X, P[3].Y);
      break;
    case TgtShapeType::stBezier: EncodePolyBezier(P, Pen); break;
  }
}

// The first shape's type speaks for the whole group. A group that starts with something other than
// a polygon or polyline draws nothing.
void TgtCustomDocumentEngine::EncodePolyShapeItem(TgtPolyShapeItem* Item) {
  if (Item->Shapes.empty()) return;
  auto Type = Item->Shapes.front()->ShapeType;
  if (Type == TgtShapeType::stPolygon || Type == TgtShapeType::stPolyline) EncodePolyShape(Item, Type == TgtShapeType::stPolygon);
}

void TgtCustomDocumentEngine::EncodeTextItem(TgtTextItem* Item) {
  // Writers replace variables and clip in their overrides; the base only
  // gives OnCalcVariables its call.
  WideString Result;
  // Result is dropped on return; the call matters for the event it may raise, and just the item's
  // first line is passed.
  ReplaceVariables(Item->Lines.Get(0), true, Result);
}

void TgtCustomDocumentEngine::EncodeTextBoxItem(TgtTextBoxItem* Item) {
  const double X = Item->X, Y = Item->Y, R = X + Item->BoxWidth, B = Y + Item->BoxHeight;
  if (Item->Frame.Left) EncodeLine(&Item->Pen, X, Y, X, B);
  if (Item->Frame.Top) EncodeLine(&Item->Pen, X, Y, R, Y);
  if (Item->Frame.Right) EncodeLine(&Item->Pen, R, Y, R, B);
  if (Item->Frame.Bottom) EncodeLine(&Item->Pen, X, B, R, B);
  // The style is changed on a copy, so the fill gets no outline while the item's own pen keeps its
  // style.
  TPen Clear;
  Clear.Assign(&Item->Pen);
  Clear.SetStyle(psClear);
  EncodeRectangle(&Clear, &Item->Brush, X, Y, R, B);
  Item->Brush.SetStyle(bsClear);
  EncodeTextLines(Item, Item->HorzAlignment, Item->Frame.GetMargins(), Item->BoxHeight, Item->BoxWidth,
                  Item->VertAlignment);
}

void TgtCustomDocumentEngine::EncodePageBorder() {
  const TgtBorder& B = *FPageBorder;
  // Leaves before the pen is built when no side is wanted.
  if (!(B.DrawLeft || B.DrawRight || B.DrawTop || B.DrawBottom)) return;
  TgtPageItem* Page = GetCurrentPageItem();
  if (!Page) return;
  TPen Pen;
  Pen.SetWidth(B.Width);
  Pen.SetColor(B.Color);
  Pen.SetStyle(B.Style);
  const TgtPageSettings& P = Page->PageSettings;
  // Margins are measured inward from their own edge: on a page 800 pixels wide with a right margin
  // of 50, the right line stands at X = 750. Neighbouring sides share their corner coordinates, so
  // they meet.
  const double W = P.WidthPx(), H = P.HeightPx(), LM = P.LeftMarginPx(), TM = P.TopMarginPx(),
               RM = P.RightMarginPx(), BM = P.BottomMarginPx();
  if (B.DrawLeft) EncodeLine(&Pen, LM, TM, LM, H - BM);
  if (B.DrawRight) EncodeLine(&Pen, W - RM, TM, W - RM, H - BM);
  if (B.DrawTop) EncodeLine(&Pen, LM, TM, W - RM, TM);
  if (B.DrawBottom) EncodeLine(&Pen, LM, H - BM, W - RM, H - BM);
}

// ---- shapes as bitmaps ---------------------------------------------------------------------

void TgtCustomDocumentEngine::RasterizeShape(TPen* Pen, TBrush* Brush, const TgtPoints& Points, double Pad,
                                             const std::function<void(TCanvas*, double, double)>& Draw) {
  // Shared route for shapes drawn as bitmaps. Draw receives the box's top left corner and must
  // subtract it from page coordinates, since the bitmap starts at 0, 0; EncodeBitmap then puts the
  // bitmap back at that corner. An empty list, or a box beyond the size limit below, writes
  // nothing.
  if (Points.empty()) return;
  double MinX = Points[0].X, MinY = Points[0].Y, MaxX = MinX, MaxY = MinY;
  for (const auto& P : Points) {
    MinX = std::min(MinX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxX = std::max(MaxX, P.X);
    MaxY = std::max(MaxY, P.Y);
  }
  // The minimum of 1 keeps flat shapes alive: a line from (10, 20) to (110, 20) has height 0 but
  // gets a bitmap of 100 by 1.
  const Integer W = std::max(1, RoundInt(MaxX - MinX + Pad)), H = std::max(1, RoundInt(MaxY - MinY + Pad));
  // A page-sized shape is the most a writer can want as a bitmap.
  if (W > 20000 || H > 20000) return;
  TBitmap Bmp;
  Bmp.SetSize(W, H);
  Bmp.SetTransparent(true);
  TCanvas* C = Bmp.Canvas();
  // The white ground must be laid before the shape's brush is assigned, because FillRect paints
  // with the canvas's current brush.
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(0, 0, W, H));
  if (Pen) C->Pen()->Assign(Pen);
  // Without a shape brush the canvas would still hold the white one from the ground, so it is
  // cleared and closed outlines stay unfilled.
  if (Brush) C->Brush()->Assign(Brush);
  else C->Brush()->SetStyle(bsClear);
  Draw(C, MinX, MinY);
  EncodeBitmap(&Bmp, MinX, MinY);
}

namespace {
// Subtracts first and rounds after, so rounding acts on the distance from the bitmap's corner: X =
// 30.6 with DX = 10.4 gives 20.
std::vector<TPoint> Shifted(const TgtPoints& P, double DX, double DY) {
  std::vector<TPoint> Out;
  Out.reserve(P.size());
  for (const auto& Pt : P) Out.push_back(TPoint(RoundInt(Pt.X - DX), RoundInt(Pt.Y - DY)));
  return Out;
}
}  // namespace

// The ends may come in either order. From (50, 10) to (10, 30) the box starts at (10, 10) and the
// line runs from (40, 0) to (0, 20) inside it.
void TgtCustomDocumentEngine::EncodeLine(TPen* Pen, double X1, double Y1, double X2, double Y2) {
  TgtPoints P{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, nullptr, P, 0, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(P, DX, DY);
    C->MoveTo(Q[0].X, Q[0].Y);
    C->LineTo(Q[1].X, Q[1].Y);
  });
}

// GDI leaves the right and bottom edges outside a rectangle, so a box 100 wide fits a bitmap 100
// wide and needs no pad.
void TgtCustomDocumentEngine::EncodeRectangle(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2,
                                              double Y2) {
  TgtPoints P{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, Brush, P, 0, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(P, DX, DY);
    C->Rectangle(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y);
  });
}

void TgtCustomDocumentEngine::EncodeRoundRect(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2,
                                              double Y2, double CW, double CH) {
  TgtPoints P{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, Brush, P, 0, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(P, DX, DY);
    // CW and CH are sizes, so they are rounded but not shifted like the corners.
    C->RoundRect(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y, RoundInt(CW), RoundInt(CH));
  });
}

void TgtCustomDocumentEngine::EncodeEllipse(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2,
                                            double Y2) {
  TgtPoints P{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, Brush, P, 0, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(P, DX, DY);
    C->Ellipse(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y);
  });
}

// Vertices are pixels to be drawn, not an excluded edge. Points from X = 0 to 100 touch 101
// columns, and the pad of 2 makes the bitmap 102 wide.
void TgtCustomDocumentEngine::EncodePolygon(const TgtPoints& Points, bool Closed, TPen* Pen, TBrush* Brush) {
  RasterizeShape(Pen, Brush, Points, 2, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(Points, DX, DY);
    if (Closed) C->Polygon(Q);
    else C->Polyline(Q);
  });
}

// The shapes share one box and one bitmap, which keeps their positions to each other and lets the
// fill mode work across them. The first shape's pen and brush paint the whole group.
void TgtCustomDocumentEngine::EncodePolyShape(TgtPolyShapeItem* Item, bool /*Closed*/) {
  TgtPoints All;
  for (auto& S : Item->Shapes) All.insert(All.end(), S->Points.begin(), S->Points.end());
  if (All.empty()) return;
  TgtShapeItem* First = Item->Shapes.front().get();
  RasterizeShape(&First->Pen, First->Brush.get(), All, 2, [&](TCanvas* C, double DX, double DY) {
    std::vector<TPoint> Q;
    std::vector<int> Counts;
    // PolyPolygon wants one flat point array and the length of each part: shapes of 4 and 3 points
    // give 7 points and the counts 4, 3.
    for (auto& S : Item->Shapes) {
      auto P = Shifted(S->Points, DX, DY);
      Q.insert(Q.end(), P.begin(), P.end());
      Counts.push_back(int(P.size()));
    }
    // ALTERNATE leaves areas enclosed an even number of times unfilled, such as a ring's hole;
    // WINDING goes by the direction of the outlines.
    if (First->Brush) SetPolyFillMode(C->GetHandle(), Item->Alternate ? ALTERNATE : WINDING);
    // PolyPolygon is called on the raw handle, past the canvas's own drawing methods, so pen and
    // brush must be made current on it first.
    C->RequiredState({csHandleValid, csPenValid, csBrushValid});
    PolyPolygon(C->GetHandle(), Q.data(), Counts.data(), int(Counts.size()));
  });
}

void TgtCustomDocumentEngine::EncodePolyPolygonItem(TgtPolyPolygonItem* Item) {
  // Counts[0] is not read as a polygon length; the lengths start at index 1, hence the minimum of
  // two entries.
  if (Item->Points.empty() || Item->Counts.size() < 2) return;
  RasterizeShape(&Item->Pen, &Item->Brush, Item->Points, 2, [&](TCanvas* C, double DX, double DY) {
    auto Q = Shifted(Item->Points, DX, DY);
    std::vector<int> Counts;
    std::size_t Total = 0;
    for (std::size_t I = 1; I < Item->Counts.size(); ++I) {
      int N = std::max(0, Item->Counts[I]);
      // Stops before GDI would read past the points. With 7 points and lengths 4 and 5, the first
      // is taken and the second dropped, as 4 + 5 exceeds 7. Negative lengths were already raised
      // to 0.
      if (Total + std::size_t(N) > Q.size()) break;
      Counts.push_back(N);
      Total += std::size_t(N);
    }
    SetPolyFillMode(C->GetHandle(), Item->Alternate ? ALTERNATE : WINDING);
    C->RequiredState({csHandleValid, csPenValid, csBrushValid});
    PolyPolygon(C->GetHandle(), Q.data(), Counts.data(), int(Counts.size()));
  });
}

namespace {
using TArcDraw = void (TCanvas::*)(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer);
}

void TgtCustomDocumentEngine::EncodeArc(TPen* Pen, double X1, double Y1, double X2, double Y2, double X3,
                                        double Y3, double X4, double Y4) {
  // The box covers just the ellipse's corners. The last two points give the directions in which
  // the arc starts and ends, may lie outside the ellipse and so must not enlarge the bitmap.
  TgtPoints Box{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, nullptr, Box, 0, [&](TCanvas* C, double DX, double DY) {
    C->Arc(RoundInt(X1 - DX), RoundInt(Y1 - DY), RoundInt(X2 - DX), RoundInt(Y2 - DY), RoundInt(X3 - DX),
           RoundInt(Y3 - DY), RoundInt(X4 - DX), RoundInt(Y4 - DY));
  });
}

void TgtCustomDocumentEngine::EncodePie(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2,
                                        double X3, double Y3, double X4, double Y4) {
  // Same box rule as EncodeArc, with a brush: the two ends are joined to the centre and the wedge
  // is filled.
  TgtPoints Box{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, Brush, Box, 0, [&](TCanvas* C, double DX, double DY) {
    C->Pie(RoundInt(X1 - DX), RoundInt(Y1 - DY), RoundInt(X2 - DX), RoundInt(Y2 - DY), RoundInt(X3 - DX),
           RoundInt(Y3 - DY), RoundInt(X4 - DX), RoundInt(Y4 - DY));
  });
}

void TgtCustomDocumentEngine::EncodeChord(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2,
                                          double Y2, double X3, double Y3, double X4, double Y4) {
  // As in EncodePie, but the ends are joined by a straight line, so the fill stops at that line.
  TgtPoints Box{{X1, Y1}, {X2, Y2}};
  RasterizeShape(Pen, Brush, Box, 0, [&](TCanvas* C, double DX, double DY) {
    C->Chord(RoundInt(X1 - DX), RoundInt(Y1 - DY), RoundInt(X2 - DX), RoundInt(Y2 - DY), RoundInt(X3 - DX),
             RoundInt(Y3 - DY), RoundInt(X4 - DX), RoundInt(Y4 - DY));
  });
}

// The box is taken from control points as well as end points. A Bezier curve stays within the hull
// of its control points, so the box holds it, often with room to spare.
void TgtCustomDocumentEngine::EncodePolyBezier(const TgtPoints& Points, TPen* Pen) {
  RasterizeShape(Pen, nullptr, Points, 0, [&](TCanvas* C, double DX, double DY) {
    // Nine points are cut to 1 + 8 / 3 * 3 = 7, which is two joined curves; fewer than four leave
    // none to draw.
    auto Q = Shifted(Points, DX, DY);
    // A Bezier needs 3n + 1 points; drop a trailing remainder.
    Q.resize(Q.size() < 4 ? 0 : 1 + (Q.size() - 1) / 3 * 3);
    if (!Q.empty()) C->PolyBezier(Q);
  });
}
