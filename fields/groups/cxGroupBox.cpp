/*
 * Draws a captioned frame around child controls and works out the room that the caption leaves for
 * them. The control keeps the caption text and its font, turned a quarter for captions on the left
 * or right side. ComputeViewInfo measures that text and stores the frame and caption rectangles in
 * the view info, and DrawContents later paints from them, so a measuring pass must come before
 * painting. The same caption font height sets both the frame's offset and the client margins that
 * AdjustClientRect hands out.
 */
#include "fields/groups/cxGroupBox.h"

#include <algorithm>
#include <cmath>
#include "platform/gdi/Blit.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "controls/base/cxControlHelpers.h"
#include "fields/base/cxEditUtils.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/Text.h"
#include "platform/win/UxTheme.h"

namespace {
constexpr int BP_GROUPBOX = 4;
using EBS = TcxEditBorderStyle;

// The sample has a capital and a descender, so the result is a full line height that does not
// depend on the caption's own letters.
int QqHeight(TCanvas* C) { return int(C->TextExtent("Qq").cy); }

// Shared by the view data and the control so that both reach the same answer; the lfOffice11 kind
// asks for the theme even when native style is off.
bool IsGroupNativeStyle(const TcxLookAndFeel* L) {
  return IsNativeThemeAvailable(L->GetNativeStyle() || L->GetKind() == lfOffice11, totEdit);
}

// The screen canvas with a font, for measuring.
int MeasureQq(TFont* AFont) {
  TcxCanvas* C = GetContainerScreenCanvas();
  if (!C || !AFont) return 0;
  // The font stays assigned to the screen canvas afterwards, so code that measures there must
  // assign its own font first.
  C->AssignFont(AFont);
  return QqHeight(C->Canvas());
}
}  // namespace

// Turns AFont in place by giving it a new handle. AAngle is in tenths of a degree,
// counterclockwise: 900 reads upwards, 2700 downwards.
void cxTurnFont(TFont* AFont, int AAngle) {
  TcxCanvas* S = GetContainerScreenCanvas();
  if (S) {
    S->AssignFont(AFont);
    TEXTMETRICA Tm{};
    GetTextMetricsA(S->GetDC(), &Tm);
    // GDI cannot turn raster fonts, so a face that is not TrueType is swapped for one that is.
    if (!(Tm.tmPitchAndFamily & TMPF_TRUETYPE)) AFont->SetName("Arial");
  }
  LOGFONTA Lf{};
  if (!GetObjectA(AFont->GetHandle(), sizeof Lf, &Lf)) return;
  // Already at this angle: no new handle is made, so repeated calls cost little.
  if (Lf.lfEscapement == AAngle) return;
  Lf.lfEscapement = AAngle;
  Lf.lfOrientation = AAngle;
  Lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  AFont->SetHandle(CreateFontIndirectA(&Lf));
}

// Places the caption in a control of W by Hc. Tw runs along the text and Th across it, so the side
// alignments swap them; S is the shadow's width. With W 185, Tw 40, Th 13 and S 3, alTopCenter
// gives {71, 0, 111, 13} and alTopRight starts at 134.
TRect CalculateCaptionRect(TcxCaptionAlignment A, int W, int Hc, int Tw, int Th, int S) {
  const int CenterLeft = (W - S - Tw) / 2, RightLeft = W - 8 - Tw - S;
  switch (A) {
    case alTopLeft: return {8, 0, 8 + Tw, Th};
    case alTopCenter: return {CenterLeft, 0, CenterLeft + Tw, Th};
    case alTopRight: return {RightLeft, 0, RightLeft + Tw, Th};
    case alBottomLeft: return {8, Hc - Th - 2, 8 + Tw, Hc - 2};
    case alBottomCenter: return {CenterLeft, Hc - Th - 2, CenterLeft + Tw, Hc - 2};
    case alBottomRight: return {RightLeft, Hc - Th - 2, RightLeft + Tw, Hc - 2};
    case alLeftTop: return {-1, 8, Th - 1, 8 + Tw};
    case alLeftCenter: {
      // Counted from the bottom, where upward text begins. With Hc 105, S 0 and Tw 40, B is 105 -
      // 32 = 73 and the caption spans 33 to 73; alRightCenter spans 32 to 72, as the odd pixel
      // falls on the other side.
      const int B = (Hc - S) - ((Hc - S - Tw) / 2);
      return {-1, B - Tw, Th - 1, B};
    }
    case alLeftBottom: return {-1, Hc - S - 8 - Tw, Th - 1, Hc - S - 8};
    case alRightTop: return {W - Th + 1, 8, W + 1, 8 + Tw};
    case alRightCenter: {
      const int T = (Hc - Tw) / 2;
      return {W - Th + 1, T, W + 1, T + Tw};
    }
    case alRightBottom: return {W - Th + 1, Hc - 8 - Tw, W + 1, Hc - 8};
    case alCenterCenter: {
      const int T = (Hc - S - Th) / 2;
      return {CenterLeft, T, CenterLeft + Tw, T + Th};
    }
  }
  return {};
}

// ---------------------------------------------------------------------------
// Properties, view data

std::unique_ptr<TcxCustomEditViewData> TcxCustomGroupBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace, bool) {
  return std::make_unique<TcxGroupBoxViewData>(this, AStyle, AIsInplace);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomGroupBoxProperties::CreateViewInfo() const {
  return std::make_unique<TcxGroupBoxViewInfo>();
}

// Null when there is no edit or it is another kind of control; callers must test for it.
TcxCustomGroupBox* TcxGroupBoxViewData::Group() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

int TcxGroupBoxViewData::CaptionFontHeight() const {
  TcxCustomGroupBox* G = Group();
  return G ? MeasureQq(G->CaptionFont()) : 0;
}

bool TcxGroupBoxViewData::IsNativeStyle() const { return IsGroupNativeStyle(Style->GetLookAndFeel()); }

bool TcxGroupBoxViewData::HasShadow() const {
  TcxCustomGroupBox* G = Group();
  if (G && CaptionTakesShadowSide(G->GetAlignment())) return false;
  return TcxCustomEditViewData::HasShadow();
}

TcxEditBorderStyle TcxGroupBoxViewData::GetBorderStyle() const {
  if (IsInplace) return EBS::ebsNone;
  return Style->GetEditBorderStyle();
}

TColor TcxGroupBoxViewData::GetBorderColor() const {
  const EBS S = Style->GetEditBorderStyle();
  if (S == EBS::ebsUltraFlat || S == EBS::ebsOffice11)
    return Enabled ? GetHighlightBorderColor(S == EBS::ebsOffice11) : clBtnShadow;
  return Style->GetBorderColor();
}

// ARect holds margins, not coordinates. On the caption's side the base margin is replaced by about
// half the font height, so the frame line runs through the middle of the text: height 13 gives a
// top margin of 7. The range tests rely on the enumerators being ordered top, bottom, left, right.
void TcxGroupBoxViewData::GetClientExtent(TRect& ARect) const {
  TcxCustomEditViewData::GetClientExtent(ARect);
  TcxCustomGroupBox* G = Group();
  if (IsInplace || !G || G->GetAlignment() == alCenterCenter) return;
  const int H = CaptionFontHeight();
  const TcxCaptionAlignment A = G->GetAlignment();
  if (A <= alTopRight)
    ARect.Top = H / 2 + 1;
  else if (A <= alBottomRight)
    ARect.Bottom = H / 2 + 1;
  else if (A <= alLeftBottom)
    ARect.Left = H / 2;
  else
    ARect.Right = H / 2;
}

// Starts from the base class's margins, not the override above, and reserves the whole caption
// height plus 3 on its side: 16 for a height of 13. Children thus start clear of the text, while
// the frame passes through it.
void TcxGroupBoxViewData::GetEditConstantPartSize(TcxCustomEditViewInfo*, TRect& ARect) const {
  TcxCustomEditViewData::GetClientExtent(ARect);
  TcxCustomGroupBox* G = Group();
  if (IsInplace || !G || G->GetAlignment() == alCenterCenter) return;
  const int H = CaptionFontHeight() + 3;
  const TcxCaptionAlignment A = G->GetAlignment();
  if (A <= alTopRight)
    ARect.Top = H;
  else if (A <= alBottomRight)
    ARect.Bottom = H;
  else if (A <= alLeftBottom)
    ARect.Left = H;
  else
    ARect.Right = H;
}

void TcxGroupBoxViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                          TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The cast is unchecked: AViewInfo must be the kind that CreateViewInfo makes.
  auto* V = static_cast<TcxGroupBoxViewInfo*>(AViewInfo);
  V->IsDesigning = IsDesigning;
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  TcxCustomGroupBox* G = Group();
  V->GroupBox = G;
  V->EditBorderStyle = GetBorderStyle();
  V->Shadow = HasShadow();
  // Cleared first, so that an in-place edit or an empty caption leaves an empty rectangle, which
  // DrawContents takes as no caption.
  V->CaptionRect = TRect{};
  // The frame runs through the caption band: the border rectangle is the
  // bounds less the extents, which hold the shadow's strips too, so that
  // the shadow falls inside the control, beside the frame.
  const TRect& E = V->BorderExtents;
  V->BorderRect = {ABounds.Left + E.Left, ABounds.Top + E.Top, ABounds.Right - E.Right, ABounds.Bottom - E.Bottom};
  if (IsInplace || !G) return;
  // Font and text are refreshed before measuring, so the rectangle fits what DrawCaption will
  // draw.
  G->UpdateCaptionFont();
  G->UpdateVisibleCaption();
  TcxCanvas* C = GetContainerScreenCanvas();
  if (!G->VisibleCaption().empty() && C) {
    G->AssignCaptionFont(C->Canvas());
    // Measured level: a turned font measures its text along the turn.
    TFont Level;
    Level.Assign(G->CaptionFont());
    LOGFONTA Lf{};
    if (GetObjectA(Level.GetHandle(), sizeof Lf, &Lf) && Lf.lfEscapement != 0) {
      Lf.lfEscapement = Lf.lfOrientation = 0;
      Level.SetHandle(CreateFontIndirectA(&Lf));
    }
    C->AssignFont(&Level);
    // Starts with no width; DT_CALCRECT moves the right edge out to fit the text and draws
    // nothing. The 8 cancels out when Tw is taken.
    TRect R{8, 0, 8, QqHeight(C->Canvas())};
    const AnsiString& T = G->VisibleCaption();
    DrawTextA(C->GetDC(), const_cast<char*>(T.c_str()), int(T.size()), &R, UINT(G->GetCaptionDrawTextFlags() | DT_CALCRECT));
    const int Tw = R.Right - R.Left, Th = R.Bottom - R.Top;
    V->CaptionRect = CalculateCaptionRect(G->GetAlignment(), G->GetWidth(), G->GetHeight(), Tw, Th,
                                          V->Shadow ? 3 : 0);
  }
  const TRect& Cr = V->CaptionRect;
  // The bitmap has exactly the caption's size, or none at all when the rectangle is empty.
  V->CaptionBitmap->SetSize(std::max(0, Cr.Right - Cr.Left), std::max(0, Cr.Bottom - Cr.Top));
}

// ---------------------------------------------------------------------------
// View info

TcxGroupBoxViewInfo::TcxGroupBoxViewInfo() : CaptionBitmap(std::make_unique<TBitmap>()) {}

TcxGroupBoxViewInfo::~TcxGroupBoxViewInfo() = default;

// The caption rectangle shares the bounds' coordinates and must move with them, or the caption
// would be painted at its old place.
void TcxGroupBoxViewInfo::MoveBy(int DX, int DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&CaptionRect, DX, DY);
}

// Centres the glyph vertically and sets it flush left for alignment 1, flush right otherwise. A
// glyph 7 high in bounds 20 high starts 6 below the top; one larger than the bounds sticks out.
TRect TcxGroupBoxButtonViewInfo::GetGlyphRect(TSize G, int AGlyphAlignment) const {
  TRect R;
  R.Top = Bounds.Top + (Bounds.Bottom - Bounds.Top - int(G.cy)) / 2;
  R.Bottom = R.Top + int(G.cy);
  if (AGlyphAlignment == 1) {
    R.Left = Bounds.Left;
    R.Right = R.Left + int(G.cx);
  } else {
    R.Right = Bounds.Right;
    R.Left = R.Right - int(G.cx);
  }
  return R;
}

void TcxGroupBoxViewInfo::DrawContents(TcxCanvas* ACanvas) {
  if (IsInplace || !GroupBox) {
    if (IsInplace && !(Edit && Edit->GetTransparent())) ACanvas->FillRect(Bounds, BackgroundColor);
    return;
  }
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  // The caption's area is kept out of the frame and background painting, then filled in one copy
  // from the bitmap, which avoids flicker.
  if (!IsRectEmpty(&CaptionRect)) ACanvas->ExcludeClipRect(CaptionRect);
  if (NativeStyle)
    DrawNativeFrame(ACanvas);
  else
    DrawPlainFrame(ACanvas);
  // Lifts the caption exclusion and the clips left by DrawPlainFrame; without it the copy below
  // would be clipped away.
  RestoreDC(DC, Saved);
  if (!IsRectEmpty(&CaptionRect)) {
    DrawCaption(ACanvas);
    const TRect& Cr = CaptionRect;
    BitBlt(DC, Cr.Left, Cr.Top, Cr.Right - Cr.Left, Cr.Bottom - Cr.Top, CaptionBitmap->Canvas()->GetHandle(), 0, 0,
           SRCCOPY);
  }
  if (Edit && Edit->IsPaintedByDataBinding()) DrawButtons(ACanvas);
}

void TcxGroupBoxViewInfo::DrawNativeFrame(TcxCanvas* ACanvas) {
  HDC DC = ACanvas->GetDC();
  const int Saved = SaveDC(DC);
  HTHEME T = GetThemeHandle(totButton);
  const int State = Enabled ? 1 : 2;
  if (Edit && Edit->GetTransparent())
    DrawControlParentBackground(Edit, ACanvas, Bounds);
  else if (GroupBox->IsNativeBackground() && T && IsThemeBackgroundPartiallyTransparent(T, BP_GROUPBOX, State))
    DrawThemeParentBackground(GroupBox->Handle(), DC, &Bounds);
  else
    ACanvas->FillRect(Bounds, BackgroundColor);
  if (EditBorderStyle != EBS::ebsNone && T) {
    const TcxCaptionAlignment A = GroupBox->GetAlignment();
    TRect R = Bounds;
    // The theme draws its frame along the edge of R, so the caption's side is pulled in by half a
    // text line. A centred caption leaves the frame at the full bounds.
    if (A != alCenterCenter) {
      const int Half = QqHeight(ACanvas->Canvas()) / 2;
      if (A <= alTopRight)
        R.Top += Half;
      else if (A <= alBottomRight)
        R.Bottom -= Half;
      else if (A <= alLeftBottom)
        R.Left += Half;
      else
        R.Right -= Half;
    }
    DrawThemeBackground(T, DC, BP_GROUPBOX, State, &R, nullptr);
  }
  RestoreDC(DC, Saved);
}

// Paints from front to back: lines, then shadow, each taken out of the clip, and the background
// last into what remains. The clip is not restored here; DrawContents does that.
void TcxGroupBoxViewInfo::DrawPlainFrame(TcxCanvas* ACanvas) {
  // Indexed by the border style's value, so it needs an entry for each style in enumerator order.
  static const int Widths[] = {0, 1, 2, 2, 2, 1, 1};
  TRect R = BorderRect;
  ExpandRectOnEdges(R, Widths[int(EditBorderStyle)], Edges);
  auto Line = [&](const TRect& F, TColor AColor) {
    // Each side only where the edges include it; drawn lines leave the clip.
    auto Side = [&](int Bit, TRect S) {
      if (!(Edges & cxBorderBit(TcxBorder(Bit))) || IsRectEmpty(&S)) return;
      ACanvas->FillRect(S, AColor);
      ACanvas->ExcludeClipRect(S);
    };
    Side(bLeft, {F.Left, F.Top, F.Left + 1, F.Bottom});
    Side(bTop, {F.Left, F.Top, F.Right, F.Top + 1});
    Side(bRight, {F.Right - 1, F.Top, F.Right, F.Bottom});
    Side(bBottom, {F.Left, F.Bottom - 1, F.Right, F.Bottom});
  };
  auto Inset = [](TRect F, int N) { return TRect{F.Left + N, F.Top + N, F.Right - N, F.Bottom - N}; };
  switch (EditBorderStyle) {
    case EBS::ebsSingle: Line(R, BorderColor); break;
    case EBS::ebsThick:
      Line(R, BorderColor);
      Line(Inset(R, 1), BorderColor);
      break;
    case EBS::ebsFlat:
      Line(R, clBtnShadow);
      Line(Inset(R, 1), clBtnHighlight);
      break;
    case EBS::ebs3D:
      if (!GroupBox || GroupBox->GetCtl3D()) {
        // Two frames one pixel apart give the etched look. Where they cross, the dark one wins,
        // because its pixels have already left the clip when the light one is drawn.
        Line({R.Left, R.Top, R.Right - 1, R.Bottom - 1}, clBtnShadow);
        Line({R.Left + 1, R.Top + 1, R.Right, R.Bottom}, clBtnHighlight);
      } else {
        // The inner line in the background colour keeps the frame two pixels thick, as in the
        // etched form.
        Line(R, clWindowFrame);
        Line(Inset(R, 1), BackgroundColor);
      }
      break;
    default: break;
  }
  if (Shadow) {
    DrawRectShadow(ACanvas, R);
    // Keeps the background off the shadow's strips. For R {0, 7, 182, 102} they are {3, 102, 185,
    // 105} below and {182, 10, 185, 105} at the right; the 3 pixels before each strip starts still
    // get background.
    ACanvas->ExcludeClipRect({R.Left + 3, R.Bottom, R.Right + 3, R.Bottom + 3});
    ACanvas->ExcludeClipRect({R.Right, R.Top + 3, R.Right + 3, R.Bottom + 3});
  }
  if (Edit && Edit->GetTransparent())
    DrawControlParentBackground(Edit, ACanvas, Bounds);
  else
    ACanvas->FillRect(Bounds, BackgroundColor);
}

void TcxGroupBoxViewInfo::DrawCaption(TcxCanvas*) {
  const AnsiString& Text = GroupBox->VisibleCaption();
  if (Text.empty()) return;
  TCanvas* C = CaptionBitmap->Canvas();
  HDC DC = C->GetHandle();
  // The bitmap stands at the caption's place: its origin is moved there.
  SetWindowOrgEx(DC, CaptionRect.Left, CaptionRect.Top, nullptr);
  C->Lock();
  GroupBox->AssignCaptionFont(C);
  // The frame pass skipped this area, so the bitmap must supply its own background, either the
  // parent's or a solid fill.
  const bool Transparent = GroupBox->HasTransparentBackground();
  if (Transparent) {
    TcxCanvas Behind(C);
    DrawControlParentBackground(GroupBox, &Behind, CaptionRect);
    C->Brush()->SetStyle(bsClear);
  } else {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(BackgroundColor);
    C->FillRect(CaptionRect);
  }
  TRect R = CaptionRect;
  // The text calls below go to the device context itself: give it the
  // canvas's (turned) font and colour.
  SelectObject(DC, C->Font()->GetHandle());
  // ColorToRGB turns system colour constants into the plain RGB values that GDI calls expect.
  SetTextColor(DC, ColorToRGB(C->Font()->GetColor()));
  if (!GroupBox->IsVerticalCaption()) {
    SetBkMode(DC, TRANSPARENT);
    DrawTextA(DC, const_cast<char*>(Text.c_str()), int(Text.size()), &R, UINT(GroupBox->GetCaptionDrawTextFlags()));
  } else {
    const UINT Options = Transparent ? ETO_CLIPPED : ETO_CLIPPED | ETO_OPAQUE;
    const bool Right = GroupBox->GetAlignment() >= alRightTop;
    // Upward text starts at the bottom left and downward text at the top right. A left caption in
    // {-1, 33, 12, 73} starts at (-1, 72), a right one in {173, 32, 186, 72} at (186, 33).
    const int X = Right ? R.Right : R.Left, Y = Right ? R.Top + 1 : R.Bottom - 1;
    SetBkColor(DC, ColorToRGB(BackgroundColor));
    ExtTextOutA(DC, X, Y, Options, &R, Text.c_str(), UINT(Text.size()), nullptr);
  }
  C->Unlock();
  // Puts the origin back so that DrawContents can copy from (0, 0) of the bitmap.
  SetWindowOrgEx(DC, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------
// The control

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  // The view info first: replacing the properties already reports a change.
  RecreateViewInfo();
  InitializeEdit();
  TControlStyle S = ControlStyle();
  S.Include(csAcceptsControls);
  S.Include(csCaptureMouse);
  S.Include(csClickEvents);
  SetControlStyle(S);
  ApplyDefaultParentColor();
  // A group box never sizes itself to its content.
  SetAutoSize(false);
  SetBounds(GetLeft(), GetTop(), 185, 105);
  UpdateCaptionFont();
  SetTabStop(false);
}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

std::unique_ptr<TcxContainerViewInfo> TcxCustomGroupBox::CreateViewInfo() const {
  return std::make_unique<TcxGroupBoxViewInfo>();
}

// The font's turn and the visible text depend on the alignment, so both are renewed before the
// repaint. Realign is needed because the caption's margin moves to another side.
void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  UpdateCaptionFont();
  UpdateVisibleCaption();
  RefreshStateAtCursor(false);
  Realign();
  Invalidate();
}

// ExtTextOut would show an ampersand as a character, so vertical captions lose their accelerator
// marks. GetCaption keeps them, and Dispatch tests that text.
void TcxCustomGroupBox::UpdateVisibleCaption() {
  FVisibleCaption = IsVerticalCaption() ? StripAccelChars(GetCaption()) : GetCaption();
}

// Copies the style's visible font afresh and then turns it, so a return to a level caption needs
// no turning back. Does nothing for in-place edits or while the font does not exist yet.
void TcxCustomGroupBox::UpdateCaptionFont() {
  if (IsInplace() || !FCaptionFont) return;
  FCaptionFont->Assign(GetStyle()->GetVisibleFont());
  if (!IsVerticalCaption()) return;
  cxTurnFont(FCaptionFont.get(), FAlignment <= alLeftBottom ? 900 : 2700);
}

// Used for both measuring and drawing, so that the two agree on the text's size.
int TcxCustomGroupBox::GetCaptionDrawTextFlags() const {
  int Flags = DT_SINGLELINE;
  if (GetBiDiMode() != bdLeftToRight) Flags |= DT_RTLREADING;
  if (IsVerticalCaption()) Flags |= DT_NOPREFIX;
  return Flags;
}

void TcxCustomGroupBox::AssignCaptionFont(TCanvas* ACanvas) const {
  ACanvas->Font()->Assign(FCaptionFont.get());
  // A font's description does not carry its turn: turn the copy as well.
  if (IsVerticalCaption() && !IsInplace()) cxTurnFont(ACanvas->Font(), FAlignment <= alLeftBottom ? 900 : 2700);
  if (!GroupViewInfo()->NativeStyle) return;
  // The theme's text colour replaces the font's own; if the theme or the colour is missing, the
  // font's colour stays.
  if (HTHEME T = GetThemeHandle(totButton)) {
    COLORREF C = 0;
    if (GetThemeColor(T, 4, GetEnabled() ? 1 : 2, 3803, &C) == S_OK) ACanvas->Font()->SetColor(TColor(C));
  }
}

bool TcxCustomGroupBox::IsNativeStyle() const { return IsGroupNativeStyle(GetStyle()->GetLookAndFeel()); }

// The window region and the hot area follow the same rule as the frame.
bool TcxCustomGroupBox::HasShadow() const {
  return !CaptionTakesShadowSide(FAlignment) && TcxCustomEdit::HasShadow();
}

bool TcxCustomGroupBox::IsNativeBackground() const {
  return GroupViewInfo()->NativeStyle && GetParentBackground() && !IsInplace() && !GetTransparent();
}

// The frame lies inside the control by half a caption, so the region is widened to the control's
// edge on that side; otherwise the outer part of the caption would be cut off.
TRect TcxCustomGroupBox::GetRegionBounds() const {
  TRect R = TcxCustomEdit::GetRegionBounds();
  switch (FAlignment) {
    case alTopLeft: case alTopCenter: case alTopRight: R.Top = 0; break;
    case alBottomLeft: case alBottomCenter: case alBottomRight: R.Bottom = GetHeight(); break;
    case alLeftTop: case alLeftCenter: case alLeftBottom: R.Left = 0; break;
    case alRightTop: case alRightCenter: case alRightBottom: R.Right = GetWidth(); break;
    case alCenterCenter: break;
  }
  return R;
}

void TcxCustomGroupBox::ApplyStyleToControl(TObject* Sender) {
  UpdateCaptionFont();
  TcxCustomEdit::ApplyStyleToControl(Sender);
}

// Ignores the incoming Rect and builds the client area from the control's size less the margins.
// At 185 by 105, with margins of 2 and a top caption 13 high, it is {2, 16, 183, 103}. During
// destruction Rect is left as it came.
void TcxCustomGroupBox::AdjustClientRect(TRect& Rect) const {
  if (IsBeingDestroyed()) return;
  auto* Self = const_cast<TcxCustomGroupBox*>(this);
  std::unique_ptr<TcxCustomEditViewData> D = Self->CreateViewData();
  TRect M;
  D->GetEditConstantPartSize(EditViewInfo(), M);
  Rect = {M.Left, M.Top, GetWidth() - M.Right, GetHeight() - M.Bottom};
}

void TcxCustomGroupBox::LookAndFeelModified(TcxLookAndFeel* A, TcxLookAndFeelValues V) {
  TcxCustomEdit::LookAndFeelModified(A, V);
  Invalidate();
}

// Only the disabled state has a style of its own here; focused and hot states look normal.
TcxContainerStyle* TcxCustomGroupBox::GetStyleForState(Byte AState) const {
  return (AState & cxcs::Disabled) ? Styles()->Disabled() : Styles()->Normal();
}

TcxContainerStyleValues TcxCustomGroupBox::GetUnstoredStyleValues() const {
  return TcxCustomEdit::GetUnstoredStyleValues() | cxsv::Bit(cxsv::HotTrack);
}

// A new font height changes the caption's margin, so the children must be laid out again.
void TcxCustomGroupBox::FontModified() {
  TcxCustomEdit::FontModified();
  Realign();
}

void TcxCustomGroupBox::TextModified() {
  TcxCustomEdit::TextModified();
  UpdateVisibleCaption();
  RefreshStateAtCursor(false);
  Invalidate();
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
    // The flag is set only while SelectFirst runs and is cleared on both ways out, so an exception
    // cannot leave it on.
    FAccelHandOver = true;
    try {
      SelectFirst();
    } catch (...) {
      FAccelHandOver = false;
      throw;
    }
    FAccelHandOver = false;
    // A nonzero result marks the accelerator as handled, and the base class does not see the
    // message.
    Message.Result = 1;
    return;
  }
  if (Message.Msg == CM_TEXTCHANGED) {
    TcxCustomEdit::Dispatch(Message);
    TextModified();
    return;
  }
  TcxCustomEdit::Dispatch(Message);
}
