// The renderer's drawing services: what report cells, data items and
// borders draw with while a page is painted (or measure with while they
// are built).
#include <algorithm>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSTextOut.h"

namespace {
// The caller owns the font. The size set here is provisional, as SetGlyphFontSizes replaces the
// height of the renderer's glyph fonts once a context is known.
std::unique_ptr<TFont> GlyphFont(const char* Face, Integer Points) {
  auto F = std::make_unique<TFont>();
  F->SetName(Face);
  F->SetCharset(DEFAULT_CHARSET);
  F->SetSize(Points);
  return F;
}

// All four edges move inward by D, so width and height lose 2 * D. Too small a rectangle comes
// back inverted; callers test for that or pass it to a fill that ignores empty rectangles.
TRect Shrunk(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// A corner size scaled with the rectangle it rounds.
Integer ScaledCorner(Integer ACorner, Integer AOuter, Integer AInner) {
  // A corner of 20 on a rectangle 100 wide becomes 20 * 90 / 100 = 18 on an inner one 90 wide, so
  // both curves keep their proportion. An inverted inner size counts as 0, and a zero outer size
  // is never divided by.
  return AOuter > 0 ? MulDiv(ACorner, std::max(AInner, 0), AOuter) : 0;
}

// The 3D border kinds an edge style names.
TClass EdgeKind(Integer AStyle) {
  // Style 0 and any number outside 1 to 5 give the raised border, so an unknown value still gets
  // an edge.
  switch (AStyle) {
    case 1: return TdxPSCellRaisedSoftBorder::StaticClass();
    case 2: return TdxPSCellSunkenBorder::StaticClass();
    case 3: return TdxPSCellSunkenSoftBorder::StaticClass();
    case 4: return TdxPSCellEtchedBorder::StaticClass();
    case 5: return TdxPSCellBumpedBorder::StaticClass();
    default: return TdxPSCellRaisedBorder::StaticClass();
  }
}
}  // namespace

TdxPSReportRenderer::TdxPSReportRenderer(TBasedxReportLink* AReportLink)
    : FReportLink(AReportLink), FBrushPool(std::make_unique<TdxPSReportBrushPool>()) {
  // These bitmaps live as long as the renderer. DrawGraphicEx uses slot 0 for the picture and slot
  // 1 for its mask, and DrawCheckBox uses slot 2, so the two methods do not overwrite each other's
  // work.
  for (auto& B : FWorkBitmaps) {
    B = std::make_unique<TBitmap>();
    B->SetSize(16, 16);
  }
  FMarlettFont10 = GlyphFont("Marlett", 10);
  FMarlettFont8 = GlyphFont("Marlett", 8);
  // "Symbol" resolves to the mapper's sans face, which has both "+" and
  // "\u2212" as Unicode characters: the symbol code table of a "Symbol"
  // request does not reach every device (printer PDFs drop it).
  FSymbolFont7 = GlyphFont("Arial", 7);
  FCustomDrawFont = std::make_unique<TFont>();
}

TdxPSReportRenderer::~TdxPSReportRenderer() = default;

// --- state ---

void TdxPSReportRenderer::PrepareLineThickness() {
  // Two points one device pixel apart are mapped to logical units, and their distance is the pixel
  // size in the current mapping. It is kept at 1 or more because DrawCheckBox divides by it.
  TPoint P[2] = {{0, 0}, {1, 1}};
  DPtoLP(FDC, P, 2);
  FPixelSize = std::max<Integer>(1, std::abs(P[1].X - P[0].X));
  FGlyphPixelSize = FPixelSize;
  // For a 600 dpi printer with a pixel size of 1, the line works out as MulDiv(1, 600, 72) = 8,
  // halved to 4 units.
  if (IsPrinterDC(FDC)) {
    // Printer pixels are too fine for glyph artwork, so a glyph pixel is 1/96 of a logical inch
    // there. At 600 dpi and one unit per pixel that is 600 / 96 = 6 units, while FPixelSize stays
    // 1.
    TPoint Inch[2] = {{0, 0}, {GetDeviceCaps(FDC, LOGPIXELSX), 0}};
    DPtoLP(FDC, Inch, 2);
    FGlyphPixelSize = std::max<Integer>(1, std::abs(Inch[1].X - Inch[0].X) / 96);
    // Half a printer point.
    FLineThickness = MulDiv(MulDiv(FPixelSize, FPixelsPerInch, 72), 1, 2);
  } else {
    FLineThickness = FPixelSize;
    // The division is whole: a zoom of 250 doubles the line, while 199 leaves it at one pixel.
    if (FZoomFactor > 100) FLineThickness *= FZoomFactor / 100;
  }
  // FrameRect shrinks its rectangle by this amount on each pass, so a zero would neither paint nor
  // advance.
  FLineThickness = std::max<Integer>(1, FLineThickness);
}

// This thickness holds after EndDrawing until PrepareLineThickness derives one from a context
// again.
void TdxPSReportRenderer::ResetLineThickness() { FLineThickness = 1; }

// PrepareLineThickness must run first, since FPixelSize is used here. GDI reads a negative height
// as character height rather than cell height. At 96 dpi and a pixel size of 1, 10 points become
// -13, 8 points -11 and 7 points -9.
void TdxPSReportRenderer::SetGlyphFontSizes(HDC DC) {
  // Points to the context's logical units.
  const Integer UnitsPerInch = GetDeviceCaps(DC, LOGPIXELSY) * FPixelSize;
  FMarlettFont10->SetHeight(-MulDiv(10, UnitsPerInch, 72));
  FMarlettFont8->SetHeight(-MulDiv(8, UnitsPerInch, 72));
  FSymbolFont7->SetHeight(-MulDiv(7, UnitsPerInch, 72));
}

// The order matters: PrepareLineThickness reads FDC, FPixelsPerInch and FZoomFactor, and
// SetGlyphFontSizes reads the FPixelSize it computes. The context stays the caller's and must
// remain valid until EndDrawing.
void TdxPSReportRenderer::BeginDrawing(HDC DC, Integer AZoom) {
  FDC = DC;
  FDrawingAlone = true;
  FIsPrinter = IsPrinterDC(DC);
  FPixelsPerInch = GetDeviceCaps(DC, LOGPIXELSX);
  FZoomFactor = AZoom;
  PrepareLineThickness();
  SetGlyphFontSizes(DC);
}

// The context is forgotten, not released. With FDC null, CustomDrawCellData declines to draw.
void TdxPSReportRenderer::EndDrawing() {
  FDC = nullptr;
  FDrawingAlone = false;
  ResetLineThickness();
}

// --- painter caches ---

TdxPSCellBorderPainter* TdxPSReportRenderer::GetBorderPainter(TClass APainterClass) {
  // Painters are created on first request and found again by exact class, so a derived class gets
  // its own instance. The renderer keeps them, and callers must not free the result. The class
  // test gives null for a wrong class and makes the cast below valid.
  if (!APainterClass || !APainterClass->InheritsFrom(TdxPSCellBorderPainter::StaticClass())) return nullptr;
  for (auto& P : FBorderPainters)
    if (P->ClassType() == APainterClass) return P.get();
  auto* P = static_cast<TdxPSCellBorderPainter*>(APainterClass->Create());
  P->SetRenderer(this);
  FBorderPainters.emplace_back(P);
  return P;
}

TdxPSReportGroupLookAndFeelPainter* TdxPSReportRenderer::GetLookAndFeelPainter(TClass APainterClass) {
  // This follows GetBorderPainter, with a separate list and a different required base class.
  if (!APainterClass || !APainterClass->InheritsFrom(TdxPSReportGroupLookAndFeelPainter::StaticClass()))
    return nullptr;
  for (auto& P : FLookAndFeelPainters)
    if (P->ClassType() == APainterClass) return P.get();
  auto* P = static_cast<TdxPSReportGroupLookAndFeelPainter*>(APainterClass->Create());
  P->SetRenderer(this);
  FLookAndFeelPainters.emplace_back(P);
  return P;
}

// --- fills ---

void TdxPSReportRenderer::WithPatternBrush(HDC DC, const TRect& ABox, TClass APattern, TColor ABkColor,
                                           TColor AForeColor, const std::function<void(HBRUSH)>& AFill) {
  // The brush is prepared here, handed to AFill, and the context is put back afterwards. The
  // callback lets rectangles and regions share the colour and origin handling. ABox serves just to
  // align the pattern, and an unknown pattern class paints nothing.
  const TdxPSFillPattern* P = dxFillPattern(APattern);
  if (!P) return;
  if (P->Solid()) {
    // A solid fill needs no context colours or origin, so ABkColor has no effect on it.
    AFill(GetBrushByColor(AForeColor));
    return;
  }
  TdxPSFillPatternItem* Item = dxPSFillPatternFactory()->Items(APattern, IsPrinterDC(DC));
  TPoint OldOrg{};
  const bool Align = P->RequiredBrushOrigin();
  if (Align) {
    // Brush origins are in device units, so the corner is converted first, and the pattern then
    // starts at the box wherever it lies. The double modulo handles negative positions: with a
    // bitmap 8 wide and X = -3, -3 % 8 is -3, adding 8 gives 5, and 5 % 8 stays 5.
    TPoint Org{ABox.Left, ABox.Top};
    LPtoDP(DC, &Org, 1);
    const Integer W = std::max<Integer>(1, Item->GetBitmap()->GetWidth());
    const Integer H = std::max<Integer>(1, Item->GetBitmap()->GetHeight());
    SetBrushOrgEx(DC, ((Org.X % W) + W) % W, ((Org.Y % H) + H) % H, &OldOrg);
  }
  // GDI paints a monochrome pattern brush in the context's text and background colours, so both
  // must be set before AFill runs. ColorToRGB turns system colours such as clWindow into real
  // values.
  const COLORREF OldBk = SetBkColor(DC, ColorToRGB(ABkColor));
  const COLORREF OldText = SetTextColor(DC, ColorToRGB(AForeColor));
  AFill(Item->GetBrush());
  SetTextColor(DC, OldText);
  SetBkColor(DC, OldBk);
  if (Align) SetBrushOrgEx(DC, OldOrg.X, OldOrg.Y, nullptr);
}

void TdxPSReportRenderer::FillRectEx(HDC DC, const TRect& ARect, TClass APattern, TColor ABkColor,
                                     TColor AForeColor) {
  // A null pattern means no fill. Dropping empty rectangles here lets DrawRectangle pass an
  // interior that its frame has used up.
  if (!APattern || ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  WithPatternBrush(DC, ARect, APattern, ABkColor, AForeColor, [&](HBRUSH B) { ::FillRect(DC, &ARect, B); });
}

void TdxPSReportRenderer::FillRgnEx(HDC DC, HRGN ARegion, TClass APattern, TColor ABkColor, TColor AForeColor) {
  if (!APattern || !ARegion) return;
  // The region's bounding box supplies the corner to which patterns are aligned.
  TRect Box{};
  if (GetRgnBox(ARegion, &Box) == NULLREGION) return;
  WithPatternBrush(DC, Box, APattern, ABkColor, AForeColor, [&](HBRUSH B) { ::FillRgn(DC, ARegion, B); });
}

void TdxPSReportRenderer::FillEllipseEx(HDC DC, const TRect& R, TClass APattern, TColor ABkColor,
                                        TColor AForeColor) {
  // Filling the ellipse as a region sends it through the same pattern code as other shapes. The
  // guard frees the region on return.
  TUniqueGdiObject<HRGN> Rgn(CreateEllipticRgn(R.Left, R.Top, R.Right, R.Bottom));
  HGDIOBJ OldPen = SelectObject(DC, GetStockObject(NULL_PEN));
  FillRgnEx(DC, Rgn.Get(), APattern, ABkColor, AForeColor);
  SelectObject(DC, OldPen);
}

void TdxPSReportRenderer::FillRoundRectEx(HDC DC, const TRect& R, Integer AEllipseWidth, Integer AEllipseHeight,
                                          TClass APattern, TColor ABkColor, TColor AForeColor) {
  TUniqueGdiObject<HRGN> Rgn(CreateRoundRectRgn(R.Left, R.Top, R.Right, R.Bottom, AEllipseWidth, AEllipseHeight));
  HGDIOBJ OldPen = SelectObject(DC, GetStockObject(NULL_PEN));
  FillRgnEx(DC, Rgn.Get(), APattern, ABkColor, AForeColor);
  SelectObject(DC, OldPen);
}

// A solid pattern paints in the foreground colour, so AColor goes last and clWhite is a filler.
// The other plain-colour fills below work the same way.
void TdxPSReportRenderer::FillRect(HDC DC, const TRect& R, TColor AColor) {
  FillRectEx(DC, R, TdxPSSolidFillPattern::StaticClass(), clWhite, AColor);
}

void TdxPSReportRenderer::FillEllipse(HDC DC, const TRect& R, TColor AColor) {
  FillEllipseEx(DC, R, TdxPSSolidFillPattern::StaticClass(), clWhite, AColor);
}

void TdxPSReportRenderer::FillRoundRect(HDC DC, const TRect& R, Integer AEllipseWidth, Integer AEllipseHeight,
                                        TColor AColor) {
  FillRoundRectEx(DC, R, AEllipseWidth, AEllipseHeight, TdxPSSolidFillPattern::StaticClass(), clWhite, AColor);
}

void TdxPSReportRenderer::FillRgn(HDC DC, HRGN ARegion, TColor AColor) {
  FillRgnEx(DC, ARegion, TdxPSSolidFillPattern::StaticClass(), clWhite, AColor);
}

// --- frames and shapes ---

void TdxPSReportRenderer::FrameRect(HDC DC, const TRect& ARect, Integer AThickness, TdxCellSides ASides,
                                    TColor AColor) {
  // AThickness counts rings, each FLineThickness wide: 2 rings with a line of 3 units cover 6
  // units inward. PatBlt paints with the selected brush, hence the selection around the loop.
  const Integer T = FLineThickness;
  HGDIOBJ Old = SelectObject(DC, GetBrushByColor(AColor));
  TRect R = ARect;
  for (Integer i = 0; i < AThickness; ++i) {
    const Integer W = R.Right - R.Left, H = R.Bottom - R.Top;
    // The loop ends once earlier rings have used up the rectangle.
    if (W <= 0 || H <= 0) break;
    if (ASides & csLeft) PatBlt(DC, R.Left, R.Top, T, H, PATCOPY);
    if (ASides & csTop) PatBlt(DC, R.Left, R.Top, W, T, PATCOPY);
    if (ASides & csRight) PatBlt(DC, R.Right - T, R.Top, T, H, PATCOPY);
    if (ASides & csBottom) PatBlt(DC, R.Left, R.Bottom - T, W, T, PATCOPY);
    // The inset applies to all four sides, drawn or not, so later rings of a partial frame are
    // shorter.
    R = Shrunk(R, T);
  }
  SelectObject(DC, Old);
}

// The inner rounded rectangle is cut out of the outer one and the rest is filled, which leaves the
// interior untouched. Mind the parameter order: height comes before width, the reverse of
// DrawRoundRect.
void TdxPSReportRenderer::FrameRoundRect(HDC DC, const TRect& R, Integer AThickness, TColor AColor,
                                         Integer AEllipseHeight, Integer AEllipseWidth) {
  const TRect In = Shrunk(R, AThickness * FLineThickness);
  TUniqueGdiObject<HRGN> Outer(CreateRoundRectRgn(R.Left, R.Top, R.Right, R.Bottom, AEllipseWidth, AEllipseHeight));
  TUniqueGdiObject<HRGN> Inner(CreateRoundRectRgn(
      In.Left, In.Top, In.Right, In.Bottom, ScaledCorner(AEllipseWidth, R.Right - R.Left, In.Right - In.Left),
      ScaledCorner(AEllipseHeight, R.Bottom - R.Top, In.Bottom - In.Top)));
  // With no room for an interior, nothing is cut out and the frame colour fills the whole shape.
  if (In.Right > In.Left && In.Bottom > In.Top) CombineRgn(Outer.Get(), Outer.Get(), Inner.Get(), RGN_DIFF);
  ::FillRgn(DC, Outer.Get(), GetBrushByColor(AColor));
}

// The fill begins where the frame ends. With AThickness 3 and a line of 2 units it lies 6 units in
// from each side.
void TdxPSReportRenderer::DrawRectangle(HDC DC, const TRect& R, Integer AThickness, TColor AFrameColor,
                                        TClass APattern, TColor ABkColor, TColor AForeColor) {
  FrameRect(DC, R, AThickness, csAll, AFrameColor);
  FillRectEx(DC, Shrunk(R, AThickness * FLineThickness), APattern, ABkColor, AForeColor);
}

// Inset and corner scaling must stay the same as in FrameRoundRect, or gaps would show between
// frame and fill at the corners.
void TdxPSReportRenderer::DrawRoundRect(HDC DC, const TRect& R, Integer AThickness, TColor AFrameColor,
                                        TClass APattern, TColor ABkColor, TColor AForeColor, Integer AEllipseWidth,
                                        Integer AEllipseHeight) {
  FrameRoundRect(DC, R, AThickness, AFrameColor, AEllipseHeight, AEllipseWidth);
  const TRect In = Shrunk(R, AThickness * FLineThickness);
  if (In.Right <= In.Left || In.Bottom <= In.Top) return;
  FillRoundRectEx(DC, In, ScaledCorner(AEllipseWidth, R.Right - R.Left, In.Right - In.Left),
                  ScaledCorner(AEllipseHeight, R.Bottom - R.Top, In.Bottom - In.Top), APattern, ABkColor, AForeColor);
}

void TdxPSReportRenderer::DrawEllipse(HDC DC, const TRect& R, Integer AThickness, TColor AFrameColor,
                                      TClass APattern, TColor ABkColor, TColor AForeColor) {
  const TRect In = Shrunk(R, AThickness * FLineThickness);
  // The frame is the outer ellipse minus the inner one. If the inset leaves no inner rectangle,
  // the whole ellipse takes the frame colour and the fill is skipped.
  TUniqueGdiObject<HRGN> Ring(CreateEllipticRgn(R.Left, R.Top, R.Right, R.Bottom));
  if (In.Right > In.Left && In.Bottom > In.Top) {
    TUniqueGdiObject<HRGN> Inner(CreateEllipticRgn(In.Left, In.Top, In.Right, In.Bottom));
    CombineRgn(Ring.Get(), Ring.Get(), Inner.Get(), RGN_DIFF);
  }
  ::FillRgn(DC, Ring.Get(), GetBrushByColor(AFrameColor));
  if (In.Right > In.Left && In.Bottom > In.Top) FillEllipseEx(DC, In, APattern, ABkColor, AForeColor);
}

// Mode 0 draws flat lines in one colour. Any other mode draws a 3D border, which ignores AColor
// and takes its kind from A3DStyle.
void TdxPSReportRenderer::DrawEdge(HDC DC, const TRect& R, TColor AColor, TdxCellSides ASides, Integer AEdgeMode,
                                   Integer A3DStyle) {
  if (AEdgeMode == 0) {
    if (AColor == dxNoBorderColor || AColor == clDefault) return;  // the null brush
    // An AColor of -1 is replaced by the renderer's background colour.
    const TColor C = Integer(AColor) == -1 ? FBackgroundColor : AColor;
    HBRUSH B = GetBrushByColor(C);
    TdxPSCellBorderPainter::DrawBorderLines(DC, R, 1, FLineThickness, B, B, ASides);
  } else {
    TdxPSCell3DBorderPainter::Draw3DBorder(DC, R, FLineThickness, EdgeKind(A3DStyle), ASides);
  }
}

// --- glyphs ---

void TdxPSReportRenderer::DrawGlyph(HDC DC, const TRect& R, TFont* AFont, WCHAR AGlyph, TColor AColor) {
  // The glyph is centred by its measured size: one 13 wide in a rectangle 20 wide starts (20 - 13)
  // / 2 = 3 units in. Transparent mode lets callers stack glyphs, as an opaque background would
  // wipe out those below.
  HGDIOBJ Old = SelectObject(DC, AFont->GetHandle());
  const COLORREF OldColor = SetTextColor(DC, ColorToRGB(AColor));
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  const UINT OldAlign = SetTextAlign(DC, TA_LEFT | TA_TOP);
  TSize Sz{};
  GetTextExtentPoint32W(DC, &AGlyph, 1, &Sz);
  ExtTextOutW(DC, R.Left + (R.Right - R.Left - Sz.cx) / 2, R.Top + (R.Bottom - R.Top - Sz.cy) / 2, 0, nullptr,
              &AGlyph, 1, nullptr);
  SetTextAlign(DC, OldAlign);
  SetBkMode(DC, OldMode);
  SetTextColor(DC, OldColor);
  SelectObject(DC, Old);
}

// Edge style 1 uses the system's button picture; the other styles stack Marlett glyphs in one
// place. AKind 1 selects the radio shapes and any other value the square ones. AColor matters for
// styles 3 and 5 alone.
void TdxPSReportRenderer::DrawCheckBox(HDC DC, const TRect& ARect, TColor AColor, Integer AEdgeStyle, Integer AKind,
                                       bool AEnabled, bool AChecked) {
  const bool Radio = AKind == 1;
  if (AEdgeStyle == 1) {
    TRect R = ARect;
    UINT State = (Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_TRANSPARENT;
    if (!AEnabled) State |= DFCS_INACTIVE | DFCS_BUTTON3STATE;
    if (AChecked) State |= DFCS_CHECKED;
    const Integer Ppi = std::max<Integer>(1, GetDeviceCaps(DC, LOGPIXELSX));
    // At screen scale the control goes straight to the target, with no stretching.
    if (FPixelSize == 1 && Ppi == 96) {
      DrawFrameControl(DC, &R, DFC_BUTTON, State);
      return;
    }
    // The control's picture is made for screen pixels: drawn at the size
    // the rectangle has on a 96-dpi screen, then stretched onto it, with
    // the untouched background left transparent.
    const Integer W = std::max<Integer>(1, MulDiv(R.Right - R.Left, 96, Ppi * FPixelSize));
    // At 600 dpi and a pixel size of 1, a rectangle 81 units high gives MulDiv(81, 96, 600) = 13
    // screen pixels. The floor of 1 avoids an empty bitmap.
    const Integer H = std::max<Integer>(1, MulDiv(R.Bottom - R.Top, 96, Ppi * FPixelSize));
    TBitmap* Work = FWorkBitmaps[2].get();
    Work->SetSize(W, H);
    // This colour marks pixels the control does not paint. StretchDraw skips them, so the page
    // shows around the button.
    const TColor Key = TColor(0xFF00FF);
    Work->Canvas()->Brush()->SetColor(Key);
    Work->Canvas()->FillRect(TRect{0, 0, W, H});
    TRect Local{0, 0, W, H};
    DrawFrameControl(Work->Canvas()->GetHandle(), &Local, DFC_BUTTON, State);
    Work->SetTransparentColor(Key);
    Work->SetTransparent(true);
    TCanvas C;
    C.SetHandle(DC);
    C.StretchDraw(R, Work);
    // The canvas gives up the borrowed context before it is destroyed.
    C.SetHandle(nullptr);
    // The bitmap is shared between calls, so it goes back to being small and opaque.
    Work->SetTransparent(false);
    Work->SetSize(16, 16);
    return;
  }
  TRect R = ARect;
  if (Radio) OffsetRect(&R, 0, FLineThickness);
  TFont* F = FMarlettFont10.get();
  // The interior comes first because its solid glyph would cover the mark; the edges go on last.
  DrawGlyph(DC, R, F, Radio ? 'n' : 'g', AEnabled ? clWindow : clBtnFace);
  if (AChecked) DrawGlyph(DC, R, F, Radio ? 'i' : 'b', clWindowText);
  const char Outer1 = Radio ? 'l' : 'e', Outer2 = Radio ? 'm' : 'f';
  const char Inner1 = Radio ? 'j' : 'c', Inner2 = Radio ? 'k' : 'd';
  switch (AEdgeStyle) {
    case 2:
    case 3: {
      // Styles 2 and 3 share four edge glyphs, in system colours for 2 and in AColor for 3. Styles
      // 4 and 5 draw the outer pair alone, and any other style has no edge.
      const bool Own = AEdgeStyle == 3;
      DrawGlyph(DC, R, F, Outer1, Own ? AColor : clBtnFace);
      DrawGlyph(DC, R, F, Outer2, Own ? AColor : clBtnFace);
      DrawGlyph(DC, R, F, Inner1, Own ? AColor : clBtnShadow);
      DrawGlyph(DC, R, F, Inner2, Own ? AColor : clBtnHighlight);
      break;
    }
    case 4:
    case 5:
      DrawGlyph(DC, R, F, Outer1, AEdgeStyle == 5 ? AColor : clWindowText);
      DrawGlyph(DC, R, F, Outer2, AEdgeStyle == 5 ? AColor : clWindowText);
      break;
    default:
      break;
  }
}

void TdxPSReportRenderer::DrawExpandButton(HDC DC, const TRect& R, TColor AFillColor, TColor AFrameColor,
                                           bool AFilled, bool AShadowed, Integer AColorIndex, bool A3D,
                                           bool AWithFrame, bool AExpanded) {
  // Without AWithFrame just the sign is drawn, and the fill, 3D and shadow arguments have no
  // effect. AColorIndex matters for the 3D form alone, AShadowed for the flat one.
  TFont* F = FMarlettFont8.get();
  const Integer T = FLineThickness;
  if (AWithFrame) {
    if (A3D) {
      DrawGlyph(DC, R, F, 'c', AFrameColor);
      DrawGlyph(DC, R, F, 'd', AFrameColor);
    }
    if (AFilled) DrawGlyph(DC, R, F, 'g', AFillColor);
    if (A3D) {
      DrawGlyph(DC, R, F, 'e', clBtnHighlight);
      DrawGlyph(DC, R, F, 'f', AColorIndex == 0 ? clBtnShadow : clBtnFace);
    } else {
      DrawGlyph(DC, R, F, 'e', AFrameColor);
      DrawGlyph(DC, R, F, 'f', AFrameColor);
      if (AShadowed) {
        // The shadow repeats one edge glyph, moved right and down by a line thickness.
        TRect S = R;
        OffsetRect(&S, T, T);
        DrawGlyph(DC, S, F, 'f', clBtnShadow);
      }
    }
  }
  // The sign sits one line thickness above the centred position: a minus when expanded, a plus
  // when collapsed.
  TRect Sign = R;
  OffsetRect(&Sign, 0, -T);
  DrawGlyph(DC, Sign, FSymbolFont7.get(), AExpanded ? WCHAR(0x2212) : WCHAR('+'), clWindowText);
}

void TdxPSReportRenderer::DrawSortMark(HDC DC, TRect& ARect, Integer ASortOrder) {
  // Other sort orders draw nothing and leave ARect as it was.
  if (ASortOrder != 1 && ASortOrder != 2) return;
  const WCHAR G = ASortOrder == 1 ? 't' : 'u';
  HGDIOBJ Old = SelectObject(DC, FMarlettFont10->GetHandle());
  TSize Sz{};
  GetTextExtentPoint32W(DC, &G, 1, &Sz);
  SelectObject(DC, Old);
  DrawGlyph(DC, ARect, FMarlettFont10.get(), G, clWindowText);
  // ARect goes in as the area to centre in and comes out as the box of the mark. This formula must
  // match the one in DrawGlyph, or the returned box would miss the drawn mark.
  const Integer L = ARect.Left + (ARect.Right - ARect.Left - Sz.cx) / 2;
  const Integer T = ARect.Top + (ARect.Bottom - ARect.Top - Sz.cy) / 2;
  ARect = TRect{L, T, L + Sz.cx, T + Sz.cy};
}

// --- graphics ---

void TdxPSReportRenderer::DrawGraphic(HDC DC, const TRect& R, const TRect& AClipRect, TGraphic* AGraphic,
                                      bool ATransparent, TCustomImageList* AImageList, Integer AImageIndex) {
  // Mode 2 makes a valid image list entry win over AGraphic.
  DrawGraphicEx(DC, R, AClipRect, 2, TdxPSSolidFillPattern::StaticClass(), clWindow, clWindow, false, ATransparent,
                AGraphic, AImageIndex, AImageList);
}

void TdxPSReportRenderer::DrawGraphicEx(HDC DC, const TRect& R, const TRect& AClip, Integer AMode,
                                        TClass ABkPattern, TColor ABkColor, TColor AForeColor, bool ANoFill,
                                        bool ATransparent, TGraphic* AGraphic, Integer AImageIndex,
                                        TCustomImageList* AImageList) {
  // R is where the picture goes and AClip the area to paint. Saved stays 0 unless a clip is set,
  // and so tells the end whether there is a state to restore.
  int Saved = 0;
  if (AClip.Right - AClip.Left < R.Right - R.Left || AClip.Bottom - AClip.Top < R.Bottom - R.Top) {
    Saved = SaveDC(DC);
    IntersectClipRect(DC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  }
  if (!ANoFill) {
    // A transparent picture needs background beneath it, so all of AClip is filled. An opaque one
    // covers its own area, so just the part of AClip outside R is filled.
    if (ATransparent) {
      FillRectEx(DC, AClip, ABkPattern, ABkColor, AForeColor);
    } else {
      TUniqueGdiObject<HRGN> Outside(CreateRectRgn(AClip.Left, AClip.Top, AClip.Right, AClip.Bottom));
      TUniqueGdiObject<HRGN> Image(CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom));
      if (CombineRgn(Outside.Get(), Outside.Get(), Image.Get(), RGN_DIFF) != NULLREGION)
        FillRgnEx(DC, Outside.Get(), ABkPattern, ABkColor, AForeColor);
    }
  }
  TBitmap* Work = FWorkBitmaps[0].get();
  TGraphic* Image = AGraphic;
  bool FromList = false;
  // Mode 2 draws from work bitmap 0, filled from the image list if the index is valid and
  // otherwise from AGraphic. Other modes stretch AGraphic itself and ignore the list.
  if (AMode == 2) {
    if (AImageList && AImageIndex >= 0 && AImageIndex < AImageList->Count()) {
      AImageList->GetBitmap(AImageIndex, Work);
      TBitmap* Mask = FWorkBitmaps[1].get();
      Mask->SetSize(Work->GetWidth(), Work->GetHeight());
      AImageList->Draw(Mask->Canvas(), 0, 0, AImageIndex, dsNormal, itMask);
      Mask->SetMonochrome(true);
      // Transparent first: turning it on afterwards would drop the list's
      // mask for one made from the corner colour (a solid image vanishes).
      Work->SetTransparent(true);
      // ReleaseHandle passes ownership of the mask to Work, so the two bitmaps do not both hold
      // it.
      Work->SetMaskHandle(Mask->ReleaseHandle());
      Image = Work;
      FromList = true;
    } else if (AGraphic && !AGraphic->Empty()) {
      Work->SetHandle(nullptr);
      Work->SetSize(AGraphic->GetWidth(), AGraphic->GetHeight());
      Work->Canvas()->Draw(0, 0, AGraphic);
      Image = Work;
    } else {
      Image = nullptr;
    }
  }
  if (Image && !Image->Empty()) {
    const bool Icon = dynamic_cast<TIcon*>(AGraphic) != nullptr;
    const bool Was = Image->GetTransparent();
    // Images from a list carry their own mask; others take their
    // transparent colour only when drawn transparent.
    Image->SetTransparent(FromList || (ATransparent && !Icon));
    if (R.Right > R.Left && R.Bottom > R.Top) {
      TCanvas C;
      C.SetHandle(DC);
      C.StretchDraw(R, Image);
      C.SetHandle(nullptr);
    }
    if (ATransparent && !Icon) Image->SetTransparent(Was);
  }
  // The work bitmaps outlive this call, and a mask left on Work could cut its shape out of the
  // next picture.
  FWorkBitmaps[1]->SetHandle(nullptr);
  Work->SetMaskHandle(nullptr);
  if (Saved) RestoreDC(DC, Saved);
}

// --- text ---

bool TdxPSReportRenderer::CustomDrawCellData(TAbstractdxReportCellData* AItem) {
  // The report link's handler gets the chance to draw the item, and the result is the Done flag it
  // was given. Without a link, an item or an open context the answer is false.
  if (!FReportLink || !AItem || !FDC) return false;
  const TRect R = AItem->BoundsRect;
  const int Saved = SaveDC(FDC);
  // The handler's output stays inside the item. RestoreDC undoes this clip along with other
  // changes to the context.
  IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom);
  TCanvas Own;
  TCanvas* C = FCanvas;
  if (!C) {
    Own.SetHandle(FDC);
    C = &Own;
  }
  // The handler starts from the item's own font and colour.
  if (TFont* F = AItem->GetFont()) C->Font()->Assign(F);
  C->Brush()->SetColor(AItem->GetContentBkColor());
  bool Done = false;
  try {
    FReportLink->CustomDrawItem(AItem, C, R, R, Done);
  } catch (...) {
    // A failing handler gets the same clean-up as the normal path, in the same order, before the
    // exception goes on.
    Own.SetHandle(nullptr);
    RestoreDC(FDC, Saved);
    throw;
  }
  Own.SetHandle(nullptr);
  RestoreDC(FDC, Saved);
  return Done;
}

// The height is rows * line spacing plus 6 line thicknesses: three rows of 13 units with a line of
// 1 give 3 * 13 + 6 = 45. Empty text still counts as one row. A null AFont measures with the font
// already selected in the context.
Integer TdxPSReportRenderer::MeasureTextHeight(HDC DC, const AnsiString& AText, Integer AWidth, TFont* AFont,
                                               bool AWordBreak) {
  if (AWidth == -1) AWidth = 5;
  HGDIOBJ Old = AFont ? SelectObject(DC, AFont->GetHandle()) : nullptr;
  const UINT Flags = (AWordBreak ? dxTF_WordBreak | dxTF_ExpandTabs : dxTF_SingleLine) | dxTF_InnerGap |
                     dxTF_CharBreak | dxTF_MeasureOnly;
  const TdxTextFormat F = dxParseTextFormat(DC, Flags);
  const Integer T = FLineThickness;
  TdxTextRows Rows;
  // Four line thicknesses come off the width, so 100 with a line of 2 leaves 92 for text. The
  // floor of 1 keeps narrow cells from giving an inverted rectangle.
  const TRect R{0, 0, std::max<Integer>(1, AWidth - 4 * T), 5};
  dxBreakTextIntoRows(DC, AText.data(), Integer(AText.size()), R, F, Rows);
  if (Old) SelectObject(DC, Old);
  return std::max<Integer>(1, Rows.Count()) * F.LineSpacing + 6 * T;
}

// This takes the single-line path, so the result includes the margins MeasureTextHeight adds.
Integer TdxPSReportRenderer::MeasureLineHeight(HDC DC, TFont* AFont) {
  return MeasureTextHeight(DC, "Wg", -1, AFont, false);
}

// The text breaks at the full AWidth, with no margin taken off, and the row count is returned
// without the minimum of 1 that MeasureTextHeight applies.
Integer TdxPSReportRenderer::MeasureTextLineCount(HDC DC, const AnsiString& AText, Integer AWidth, TFont* AFont) {
  HGDIOBJ Old = AFont ? SelectObject(DC, AFont->GetHandle()) : nullptr;
  const TdxTextFormat F = dxParseTextFormat(DC, dxTF_WordBreak | dxTF_MeasureOnly);
  TdxTextRows Rows;
  dxBreakTextIntoRows(DC, AText.data(), Integer(AText.size()), TRect{0, 0, std::max<Integer>(1, AWidth), 5}, F,
                      Rows);
  if (Old) SelectObject(DC, Old);
  return Rows.Count();
}

// The rectangle's width of 1 is a placeholder, as single-line text is not wrapped to it. The
// result is the widest row, without margins.
Integer TdxPSReportRenderer::MeasureTextWidth(HDC DC, const AnsiString& AText, TFont* AFont) {
  HGDIOBJ Old = AFont ? SelectObject(DC, AFont->GetHandle()) : nullptr;
  const TdxTextFormat F = dxParseTextFormat(DC, dxTF_SingleLine | dxTF_MeasureOnly);
  TdxTextRows Rows;
  dxBreakTextIntoRows(DC, AText.data(), Integer(AText.size()), TRect{0, 0, 1, 5}, F, Rows);
  if (Old) SelectObject(DC, Old);
  return dxGetTextRowsMaxWidth(Rows);
}

Integer TdxPSReportRenderer::DrawReportText(HDC DC, const TRect& ARect, const AnsiString& AText, TFont* AFont,
                                            TColor ATextColor, TdxTextAlignX AAlignX, TdxTextAlignY AAlignY,
                                            bool AEndEllipsis, bool AProcessAccel, bool AMultiLine,
                                            Integer ALeftIndent, Integer ARightIndent, TColor AFillColor,
                                            Integer ARowLimit) {
  // Indents arrive in 96-dpi pixels and are scaled to the context: 4 becomes 25 at 600 dpi.
  const Integer Ppi = GetDeviceCaps(DC, LOGPIXELSX);
  const Integer Left = MulDiv(ALeftIndent, Ppi, 96), Right = MulDiv(ARightIndent, Ppi, 96);
  if (AFillColor != clNone) FillRect(DC, ARect, AFillColor);
  // Horizontal alignment sits in the lowest bits and vertical alignment starts at bit 4. The gap
  // and character-break flags also appear in MeasureTextHeight; change them together, or measured
  // heights will not suit the drawn text.
  UINT Flags = UINT(AAlignX) | (UINT(AAlignY) << 4) | (AMultiLine ? dxTF_WordBreak : dxTF_SingleLine) |
               dxTF_LeftClamp | dxTF_TopClamp | dxTF_ExpandTabs | dxTF_Greeking | dxTF_InnerGap | dxTF_CharBreak;
  if (AEndEllipsis) Flags |= dxTF_EndEllipsis;
  if (AProcessAccel) Flags |= dxTF_ProcessAccel;
  TRect R = ARect;
  return dxDrawTextInRect(DC, AText, R, 1.0, ATextColor, Left, Right, ARowLimit, AFont, Flags);
}
