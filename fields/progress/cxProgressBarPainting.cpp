// The progress bar's painting: background, fill in one of six bar styles,
// overload zone, bevels, peak marker and the two-colour text, all drawn
// into an off-screen bitmap in the bar's own coordinates (its top-left is
// (0, 0)) and copied to the canvas at the end.
#include <algorithm>
#include <cmath>
#include "platform/gdi/Blit.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEditUtils.h"
#include "fields/groups/cxGroupBox.h"
#include "fields/progress/cxProgressBar.h"
#include "platform/gdi/BlitRop.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/win/UxTheme.h"

namespace {
constexpr int PP_BAR = 1, PP_BARVERT = 2, PP_CHUNK = 3, PP_CHUNKVERT = 4;

bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Paints one bar in one go: Paint fixes F and TextEdge first, and the drawing methods read them. P
// and Q are the width and height of the off-screen bitmap, and the rectangles in V must already be
// shifted to its origin.
class TBarPainter {
public:
  TBarPainter(TcxCustomProgressBarViewInfo& V, TCanvas* C, int P, int Q) : V(V), C(C), P(P), Q(Q) {}

  void Paint();
  // Where the fill ends as the text sees it: its right edge on a horizontal bar, its top on a
  // vertical one. DrawLEDs moves it back to the last drawn segment, so DrawText has to run after
  // the fill.
  int TextEdge = 0;

private:
  void Fill(const TRect& R, TColor AColor) {
    if (IsEmptyRect(R)) return;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(AColor);
    C->FillRect(R);
  }
  void Bevel(TRect R) {
    if (IsEmptyRect(R) || V.BarBevelOuter == cxbvNone) return;
    const UINT Edge = V.BarBevelOuter == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
    DrawEdge(C->GetHandle(), &R, Edge, BF_TOPLEFT);
    DrawEdge(C->GetHandle(), &R, Edge, BF_BOTTOMRIGHT);
  }
  void FillBevelled(const TRect& R, TColor AColor) {
    Fill(R, AColor);
    Bevel(R);
  }
  // The gradient colour at a walk position: the overload colours past
  // the overload zone's start.
  TColor GradientAt(int APos) const;
  // Slice stays null when the theme could not be opened, and the copy is then skipped.
  void CopySlice(int X, int Y) {
    if (!Slice) return;
    BitBlt(C->GetHandle(), X, Y, Slice->GetWidth(), Slice->GetHeight(), Slice->Canvas()->GetHandle(), 0, 0, SRCCOPY);
  }
  void SliceColumns(int AFrom, int ATo) {  // inclusive, along the bar
    for (int I = AFrom; I <= ATo; ++I) Horz() ? CopySlice(I, F.Top) : CopySlice(F.Left, I);
  }
  bool Horz() const { return V.Orientation == cxorHorizontal; }
  void PrepareNative();
  void DrawSolid();
  void DrawGradient();
  void DrawLEDs(bool AGradient);
  void DrawBitmap(bool ALEDs);
  void DrawText();

  TcxCustomProgressBarViewInfo& V;
  TCanvas* C;
  int P, Q;
  TRect F;
  // A one-pixel cut of the themed chunk, a column for a horizontal bar and a row for a vertical
  // one, repeated along the fill by CopySlice.
  std::unique_ptr<TBitmap> Slice;
};

// The offset is set against the length of the bar, not of the fill, so a half-full bar shows half
// of the gradient. With P = 200 and F.Left = 0, position 50 is 50 of 200; with a visible overload
// zone from 150, position 160 is 10 of 50. Vertical bars count upwards from the bottom.
TColor TBarPainter::GradientAt(int APos) const {
  const TRect& O = V.OverloadRect;
  if (Horz()) {
    if (V.IsOverloadVisible && APos >= O.Left)
      return ProgressGradientColor(V.OverloadBeginColor, V.OverloadEndColor, APos - O.Left, P - O.Left);
    return ProgressGradientColor(V.BeginColor, V.EndColor, APos - F.Left, P);
  }
  if (V.IsOverloadVisible && APos < O.Bottom)
    return ProgressGradientColor(V.OverloadBeginColor, V.OverloadEndColor, O.Bottom - APos, O.Bottom);
  return ProgressGradientColor(V.BeginColor, V.EndColor, F.Bottom - APos, Q);
}

// Draws the themed trough at once and keeps the chunk for later, so it must run before the fill
// methods copy from Slice.
void TBarPainter::PrepareNative() {
  HTHEME T = GetThemeHandle(totProgress);
  if (!T) return;
  const TRect& Pr = V.ProgressRect;
  Slice = std::make_unique<TBitmap>();
  if (Horz())
    Slice->SetSize(1, std::max(0, Pr.Bottom - Pr.Top));
  else
    Slice->SetSize(std::max(0, Pr.Right - Pr.Left), 1);
  if (!V.IsInplace && !V.IsTransparentBar) {
    const TRect Bar{0, 0, P, Q};
    DrawThemeBackground(T, C->GetHandle(), Horz() ? PP_BAR : PP_BARVERT, 1, &Bar, nullptr);
  }
  // A line taken four pixels into the chunk.
  const TRect R = Horz() ? TRect{-4, 0, 1, Slice->GetHeight()} : TRect{0, -4, Slice->GetWidth(), 1};
  // A progress rectangle without thickness gives an empty bitmap, which cannot be drawn on.
  if (!Slice->Empty())
    DrawThemeBackground(T, Slice->Canvas()->GetHandle(), Horz() ? PP_CHUNK : PP_CHUNKVERT, 1, &R, nullptr);
}

void TBarPainter::DrawSolid() {
  if (V.IsOverloadVisible) {
    Fill(V.ProgressRect, V.BeginColor);
    Fill(V.OverloadRect, V.OverloadBeginColor);
  } else {
    Fill(F, V.BeginColor);
  }
  // One bevel goes round the whole of F, so the normal and overload parts read as a single raised
  // or sunken piece.
  Bevel(F);
}

void TBarPainter::DrawGradient() {
  if (Horz()) {
    for (int X = F.Left; X < F.Right; ++X) {
      if (V.NativeBar) {
        CopySlice(X, F.Top);
        continue;
      }
      C->Pen()->SetColor(GradientAt(X));
      C->MoveTo(X, F.Top);
      // LineTo leaves out its end point, so the line stops at the last row inside F.
      C->LineTo(X, F.Bottom);
    }
  } else {
    for (int Y = F.Bottom - 1; Y >= F.Top; --Y) {
      if (V.NativeBar) {
        CopySlice(F.Left, Y);
        continue;
      }
      C->Pen()->SetColor(GradientAt(Y));
      C->MoveTo(F.Left, Y);
      C->LineTo(F.Right, Y);
    }
  }
  Bevel(F);
}

void TBarPainter::DrawLEDs(bool AGradient) {
  const bool Native = V.NativeBar && AGradient;
  const int Thick = Horz() ? (AGradient ? F.Bottom - F.Top : Q) : (AGradient ? F.Right - F.Left : P);
  // A segment is two thirds as long as the bar is thick and is followed by a gap of two pixels. A
  // thickness of 18 gives S = 12 and K = 14; K is at least 2, so the remainders below never divide
  // by zero.
  const int S = int(std::nearbyint(2.0 / 3.0 * Thick));
  const int K = S + 2;
  const TRect& O = V.OverloadRect;
  TColor Last = V.BeginColor;
  // Where the last whole segment ended; the fill's start when none did.
  int M = Horz() ? F.Left : F.Bottom;
  // Takes the segment in two forms: a rectangle whose far edge is exclusive for plain fills, and
  // an inclusive range of lines for the themed slice. Both have to be kept in step when the layout
  // changes.
  auto Piece = [&](const TRect& R, TColor AColor, int AFrom, int ATo) {
    if (Native)
      SliceColumns(AFrom, ATo);
    else
      FillBevelled(R, AColor);
  };
  if (Horz()) {
    for (int X = F.Left; X < F.Right; ++X) {
      // Acts at segment boundaries, from the first full step on. With F from 0 to 50 and K = 14
      // the boundaries are 14, 28 and 42, giving pieces 0 to 12, 14 to 26 and 28 to 40, then a
      // tail from 42 to 50. A fill of K pixels or fewer reaches no boundary.
      if ((X - F.Left) % K != 0 || X - K < F.Left) continue;
      TColor Col = AGradient                                         ? GradientAt(X)
                   : (V.IsOverloadVisible && X >= O.Left - 1) ? V.OverloadBeginColor
                                                                     : V.BeginColor;
      Piece({X - K, F.Top, X - 2, F.Bottom}, Col, X - K, X - 3);
      Last = Col;
      M = X;
      if (!Native) TextEdge = X - 2;
      if (F.Right - X - 2 < K) Piece({X, F.Top, F.Right, F.Bottom}, Col, X, F.Right - 1);
    }
  } else {
    for (int Y = F.Bottom - 1; Y >= F.Top; --Y) {
      if ((F.Bottom - Y - 1) % K != 0 || Y + K > F.Bottom) continue;
      TColor Col = AGradient                                    ? GradientAt(Y)
                   : (V.IsOverloadVisible && Y < O.Bottom) ? V.OverloadBeginColor
                                                                : V.BeginColor;
      Piece({F.Left, Y + 2, F.Right, Y + K}, Col, Y + 3, Y + K);
      Last = Col;
      M = Y;
      if (!Native) TextEdge = Y + 2;
      if (Y - F.Top < K) Piece({F.Left, F.Top, F.Right, Y}, Col, F.Top, Y);
    }
  }
  (void)Last;
  // At the maximum the stretch after the last boundary is filled too, so a full bar reaches its
  // end. If no boundary was reached, M is still the start of the fill and the whole of F is
  // painted.
  if (V.Position >= V.Max) {
    TColor Rest = AGradient ? GradientAt(M) : V.IsOverloadVisible ? V.OverloadBeginColor : V.BeginColor;
    if (Horz())
      Piece({M, F.Top, F.Right, F.Bottom}, Rest, M, F.Right - 1);
    else
      Piece({F.Left, F.Top, F.Right, M}, Rest, F.Top, M);
  }
}

void TBarPainter::DrawBitmap(bool ALEDs) {
  TBitmap* Img = V.ForegroundImage.get();
  if (!Img || Img->GetWidth() <= 0 || Img->GetHeight() <= 0) return;
  HBRUSH Brush = CreatePatternBrush(Img->GetHandle());
  HDC DC = C->GetHandle();
  // Ties the pattern to the corner of the bar, so separate pieces show parts of one continuous
  // tiling.
  SetBrushOrgEx(DC, 0, 0, nullptr);
  auto FillPiece = [&](TRect R) {
    if (!IsEmptyRect(R)) FillRect(DC, &R, Brush);
  };
  if (!ALEDs) {
    FillPiece(F);
  } else if (Horz()) {
    // A segment is as long as the image is wide, but no longer than the fill is thick. The first
    // round has X at F.Left, which makes Cur empty, so FillPiece skips it; with T = 10 the next
    // round at 12 paints 0 to 10.
    const int T = std::min<int>(Img->GetWidth(), F.Bottom - F.Top);
    TRect Cur = F;
    for (int X = F.Left; X < F.Right; ++X) {
      if ((X - F.Left) % (T + 2) != 0) continue;
      Cur.Right = X - 2;
      FillPiece(Cur);
      Cur.Left = X;
      if (F.Right - X - 2 < T) FillPiece({X, F.Top, F.Right, F.Bottom});
    }
    if (V.Position == V.Max) {
      Cur.Right = F.Right;
      FillPiece(Cur);
    }
  } else {
    const int T = std::min<int>(Img->GetHeight(), F.Right - F.Left);
    TRect Cur = F;
    for (int Y = F.Bottom - 1; Y >= F.Top; --Y) {
      if ((F.Bottom - Y - 1) % (T + 2) != 0) continue;
      Cur.Top = Y + 2;
      FillPiece(Cur);
      Cur.Bottom = Y;
      if (Y - F.Top < T) FillPiece({F.Left, F.Top, F.Right, Y});
    }
    if (V.Position == V.Max) {
      Cur.Top = F.Top;
      FillPiece(Cur);
    }
  }
  // The brush was handed to FillRect directly and not selected into the device context, so it can
  // be deleted here.
  DeleteObject(Brush);
}

void TBarPainter::DrawText() {
  const AnsiString Text = V.GetBarText();
  if (Text.empty()) return;
  if (V.Font) C->Font()->Assign(V.Font);
  C->Font()->SetColor(V.TextColor);
  C->Brush()->SetStyle(bsClear);
  // Measured before the font is turned, so Tw is the length of the text and Th its line height in
  // both orientations.
  const TSize Ext = C->TextExtent(Text);
  const int Tw = int(Ext.cx), Th = int(Ext.cy);
  const bool Vertical = V.TextOrientation == cxorVertical;
  if (Vertical) cxTurnFont(C->Font(), 2700);
  // The text over the fill shows the bar inverted: the text's mask is
  // xor-ed over the bar's own pixels.
  auto Masked = [&](int MaskW, int MaskH, int TextX, int TextY, int AtX, int AtY, int DrawX, int DrawY) {
    // No overlap with the fill leaves nothing to invert, and the text is drawn plainly.
    if (MaskW <= 0 || MaskH <= 0) {
      C->TextOut(DrawX, DrawY, Text);
      return;
    }
    TBitmap Mask, Save;
    Mask.SetSize(MaskW, MaskH);
    Save.SetSize(MaskW, MaskH);
    TCanvas* Mc = Mask.Canvas();
    Mc->Brush()->SetColor(clWhite);
    Mc->FillRect({0, 0, MaskW, MaskH});
    Mc->Font()->Assign(C->Font());
    if (Vertical) cxTurnFont(Mc->Font(), 2700);
    Mc->Font()->SetColor(clBlack);
    Mc->Brush()->SetStyle(bsClear);
    Mc->TextOut(TextX, TextY, Text);
    HDC Dc = C->GetHandle();
    // The bar's pixels must be saved before the text goes over them, as they are put back below.
    BitBlt(Save.Canvas()->GetHandle(), 0, 0, MaskW, MaskH, Dc, AtX, AtY, SRCCOPY);
    // Turns black text on white into white text on black. In the later xor white inverts a pixel
    // and black leaves it alone: 0x336699 under a letter becomes 0xCC9966.
    BitBlt(Mc->GetHandle(), 0, 0, MaskW, MaskH, nullptr, 0, 0, DSTINVERT);
    // Draws the whole text plainly; the next two copies replace the part inside the mask with the
    // inverted form, and what lies outside stays as drawn here.
    C->TextOut(DrawX, DrawY, Text);
    BitBlt(Dc, AtX, AtY, MaskW, MaskH, Save.Canvas()->GetHandle(), 0, 0, SRCCOPY);
    BitBlt(Dc, AtX, AtY, MaskW, MaskH, Mc->GetHandle(), 0, 0, SRCINVERT);
  };
  if (!Vertical) {
    const int X = (P - Tw) / 2, Y = (Q - Th) / 2;
    if (X >= TextEdge || V.SolidTextColor || (V.Orientation == cxorVertical)) {
      // A vertical bar fills from the bottom: its text is drawn plainly
      // where the fill does not reach it, inverted where it does.
      if (V.Orientation == cxorVertical && !V.SolidTextColor && TextEdge < Y + Th) {
        // The overlap runs from the top of the fill, or of the text if that is lower, to the
        // bottom of the text. With Y = 42, Th = 16 and TextEdge = 50 the mask is 8 rows high and
        // holds the text shifted up by 8.
        const int Top = std::max(TextEdge, Y);
        Masked(Tw, Y + Th - Top, 0, Y - Top, X, Top, X, Y);
      } else {
        C->TextOut(X, Y, Text);
      }
      return;
    }
    // With P = 200 and Tw = 60 the text starts at 70; a fill ending at 90 inverts its first 20
    // pixels, one ending at 160 the whole 60.
    Masked(std::min(TextEdge - X, Tw), Th, 0, 0, X, Y, X, Y);
    return;
  }
  // Turned text runs down from Y and lies to the left of its origin, so X is the right side of the
  // centred strip. P = 40 and Th = 16 give X = 28 and a strip from 12 to 28.
  const int Y = (Q - Tw) / 2, X = (P - Th) / 2 + Th;
  if (V.Orientation == cxorHorizontal) {
    // Across a horizontal bar the fill's right edge cuts the text.
    if (V.SolidTextColor || X - Th >= TextEdge) {
      C->TextOut(X, Y, Text);
    } else {
      Masked(std::min(TextEdge - (X - Th), Th), Tw, Th, 0, X - Th, Y, X, Y);
    }
    return;
  }
  if (TextEdge >= Y + Tw || V.SolidTextColor) {
    C->TextOut(X, Y, Text);
    return;
  }
  // A fill that starts above the text inverts all of it. Otherwise the mask begins at the fill's
  // top with the text shifted up to match; its rows below the text are black and change nothing.
  if (TextEdge < Y)
    Masked(Th, Tw, Th, 0, X - Th, Y, X, Y);
  else
    Masked(Th, Tw, Th, Y - TextEdge, X - Th, TextEdge, X, Y);
}

void TBarPainter::Paint() {
  const TRect& Pr = V.ProgressRect;
  F = Pr;
  if (V.IsOverloadVisible) {
    if (Horz())
      F = {Pr.Left, Pr.Top, V.OverloadRect.Right, Pr.Bottom};
    else
      F = {Pr.Left, V.OverloadRect.Top, Pr.Right, Pr.Bottom};
  }
  // Set from the full extent of F, overload zone included, before a bar style may move it.
  TextEdge = Horz() ? F.Right : F.Top;
  TcxProgressBarBarStyle Kind = V.BarStyle;
  if (V.NativeBar) {
    PrepareNative();
    // Only the gradient paths copy the themed slice, so a native bar swaps the two plain styles
    // for them. The bitmap styles keep their own image.
    if (Kind == cxbsSolid) Kind = cxbsGradient;
    if (Kind == cxbsLEDs) Kind = cxbsGradientLEDs;
  }
  switch (Kind) {
    case cxbsSolid: DrawSolid(); break;
    case cxbsGradient: DrawGradient(); break;
    case cxbsLEDs: DrawLEDs(false); break;
    case cxbsGradientLEDs: DrawLEDs(true); break;
    case cxbsBitmap: DrawBitmap(false); break;
    case cxbsBitmapLEDs: DrawBitmap(true); break;
  }
  if (V.IsPeakVisible) Fill(V.PeakRect, V.PeakColor);
  if (V.ShowText) DrawText();
}
}  // namespace

void TcxCustomProgressBarViewInfo::DrawOn(TcxCanvas* ACanvas) {
  // An in-place transparent bar copies what is already on the canvas, so painting the edit
  // background first would hide what should show through.
  if (!NativeBar && !(IsInplace && IsTransparentBar)) DrawEditBackgroundAndButtons(ACanvas, true);
  PaintProgressBar(ACanvas);
}

void TcxCustomProgressBarViewInfo::PaintProgressBar(TcxCanvas* ACanvas) {
  const int P = std::max(0, BarRect.Right - BarRect.Left), Q = std::max(0, BarRect.Bottom - BarRect.Top);
  if (P == 0 || Q == 0) return;
  TBitmap Bar;
  Bar.SetSize(P, Q);
  TCanvas* C = Bar.Canvas();
  if (IsTransparentBar) {
    if (IsInplace) {
      BitBlt(C->GetHandle(), 0, 0, P, Q, ACanvas->GetDC(), BarRect.Left, BarRect.Top, SRCCOPY);
    } else if (Edit) {
      // What lies behind the control, seen through the bar's place.
      TcxCanvas Behind(C);
      // Moves the origin so that drawing in the control's coordinates at the bar's corner lands at
      // (0, 0) of the bitmap; it is set back before the bar itself is painted.
      SetWindowOrgEx(C->GetHandle(), BarRect.Left, BarRect.Top, nullptr);
      DrawControlParentBackground(Edit, &Behind, BarRect);
      SetWindowOrgEx(C->GetHandle(), 0, 0, nullptr);
    }
  } else {
    C->Brush()->SetColor(BackgroundColor);
    C->FillRect({0, 0, P, Q});
  }
  // The rectangles in the bar's own coordinates.
  TcxCustomProgressBarViewInfo& V = *this;
  // The painter reads these fields through V, so they are shifted in place for the length of the
  // call. Both exits put them back; otherwise the next paint would shift them again.
  const TRect Saved[4] = {ProgressRect, OverloadRect, PeakRect, BarRect};
  for (TRect* R : {&ProgressRect, &OverloadRect, &PeakRect}) OffsetRect(R, -BarRect.Left, -BarRect.Top);
  try {
    TBarPainter Painter(V, C, P, Q);
    Painter.Paint();
  } catch (...) {
    ProgressRect = Saved[0], OverloadRect = Saved[1], PeakRect = Saved[2];
    throw;
  }
  ProgressRect = Saved[0], OverloadRect = Saved[1], PeakRect = Saved[2];
  BitBlt(ACanvas->GetDC(), BarRect.Left, BarRect.Top, P, Q, C->GetHandle(), 0, 0, SRCCOPY);
}
