/*
 * Fills areas by the chosen mode and reports changes of the settings. Setters report through
 * Changed, which is silent during an update; the update's end then reports everything at once.
 * Edits made directly on the owned brush or picture arrive through their change handlers. Painting
 * asks the event handlers first, draws by mode, then calls them again. The point and rectangle
 * wrappers let a handler alter new values before they are stored.
 */
#include "printing/core/dxBkGnd.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"

namespace {
// Printers and metafiles always count as visible; elsewhere RectVisible tests R against the
// current clipping.
bool Visible(HDC DC, const TRect& R) { return IsPrinterDC(DC) || IsMetafileDC(DC) || RectVisible(DC, &R); }

// Fills R with a pattern brush made from the picture.
void FillWithPattern(HDC DC, const TRect& R, TBitmap* Picture) {
  HBRUSH B = CreatePatternBrush(Picture->GetHandle());
  ::FillRect(DC, &R, B);
  DeleteObject(B);
}
}  // namespace

// --- TdxBackground ---

TdxBackground::TdxBackground() : FBrush(std::make_unique<TBrush>()), FPicture(std::make_unique<TBitmap>()) {
  // Callers can edit the brush and picture in place; the handlers report such edits.
  FBrush->OnChange = TNotifyEvent(this, &TdxBackground::BrushChanged);
  FPicture->OnChange = TNotifyEvent(this, &TdxBackground::PictureChanged);
}

TdxBackground::~TdxBackground() {
  // Detached first, so that destroying the brush or picture cannot call back into this object.
  FBrush->OnChange = nullptr;
  FPicture->OnChange = nullptr;
}

void TdxBackground::Published(TPublished<TdxBackground>& P) {
  P.Property("BkColor", &TdxBackground::GetBkColor, &TdxBackground::SetBkColor).Default(clWhite);
  P.Property("Brush", &TdxBackground::GetBrush, &TdxBackground::SetBrush);
  P.Property("Mode", &TdxBackground::GetMode, &TdxBackground::SetMode).Default(bmNone);
  P.Property("Picture", &TdxBackground::GetPicture, &TdxBackground::SetPicture);
  P.Property("PictureMode", &TdxBackground::GetPictureMode, &TdxBackground::SetPictureMode).Default(ppmCenter);
}

void TdxBackground::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  Changed(bpBkColor);
}

// Null is ignored; the report comes from the brush's own change handler.
void TdxBackground::SetBrush(TBrush* Value) {
  if (Value) FBrush->Assign(Value);
}

void TdxBackground::SetMode(TdxBackgroundMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed(bpMode);
}

void TdxBackground::SetPictureMode(TdxPicturePaintMode Value) {
  if (FPictureMode == Value) return;
  FPictureMode = Value;
  Changed(bpPictureMode);
}

void TdxBackground::SetPicture(TGraphic* Value) {
  if (!Value) {
    FPicture->SetHandle(nullptr);  // the picture's change handler reports it
    return;
  }
  if (Value == FPicture.get()) return;
  if (auto* B = dynamic_cast<TBitmap*>(Value)) {
    FPicture->Assign(B);
  } else {
    // Any other graphic becomes a bitmap of its own size.
    auto Copy = std::make_unique<TBitmap>();
    Copy->SetSize(Value->GetWidth(), Value->GetHeight());
    if (!Copy->Empty()) Copy->Canvas()->Draw(0, 0, Value);
    FPicture->Assign(Copy.get());
  }
  FPicture->SetHandleType(bmDIB);
}

// The update folds the changes into one bpAll report. EndUpdate must run on both paths, or the
// object would stay locked and silent.
void TdxBackground::Clear() {
  BeginUpdate();
  try {
    FBrush->SetColor(clWhite);
    SetMode(bmNone);
    SetPicture(nullptr);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxBackground::DoRestoreDefaults() {
  FBkColor = clWhite;
  FMode = bmNone;
  FPictureMode = ppmCenter;
}

void TdxBackground::DoAssign(TdxBaseObject* Source) {
  auto* S = dynamic_cast<TdxBackground*>(Source);
  if (!S) return;
  SetBkColor(S->FBkColor);
  SetBrush(S->FBrush.get());
  SetMode(S->FMode);
  SetPictureMode(S->FPictureMode);
  SetPicture(S->FPicture->Empty() ? nullptr : S->FPicture.get());
}

// Judged by the current mode: a loaded picture does not count under bmBrush.
bool TdxBackground::IsEmpty() {
  switch (FMode) {
    case bmBrush: return FBrush->GetStyle() == bsClear;
    case bmBrushBitmap:
    case bmPicture: return FPicture->Empty();
    default: return true;
  }
}

bool TdxBackground::IsEqual(TdxBaseObject* Other) {
  if (!inherited::IsEqual(Other)) return false;
  auto* O = dynamic_cast<TdxBackground*>(Other);
  if (!O) return false;
  return FBkColor == O->FBkColor && FMode == O->FMode && FPictureMode == O->FPictureMode &&
         FBrush->GetColor() == O->FBrush->GetColor() && FBrush->GetStyle() == O->FBrush->GetStyle() &&
         AreBitmapsEqual(FPicture.get(), O->FPicture.get());
}

void TdxBackground::DoChangeEx() {
  if (OnChangeEx) OnChangeEx(this);
}

// Changes made while locked are dropped, not queued; DoChanged makes up for them with bpAll.
// RepaintNeeded is set before the event so that the handler can read it.
void TdxBackground::Changed(TdxBackgroundParams AChangeWhat) {
  if (IsLocked()) return;
  RepaintNeeded = IsRepaintNeeded(AChangeWhat);
  if (OnChange) OnChange(this, AChangeWhat);
}

// Changed returns early while locked, so this report needs the update count to be back at zero.
void TdxBackground::DoChanged(bool Locking) {
  if (!Locking) Changed(bpAll);
  inherited::DoChanged(Locking);
}

// Under bmBrush a new BkColor (1) matters for a hatched brush but not for a solid one, and a new
// picture (16) not at all. bpAll contains bpMode, so the end of an update always asks for a
// repaint.
bool TdxBackground::IsRepaintNeeded(TdxBackgroundParams K) {
  if (K & bpMode) return true;
  switch (FMode) {
    case bmBrush: {
      const TBrushStyle S = FBrush->GetStyle();
      return (K & bpBrush) || ((K & bpBkColor) && S != bsSolid && S != bsClear);
    }
    case bmBrushBitmap: return (K & bpPicture) != 0;
    case bmPicture: return (K & (bpPictureMode | bpPicture)) != 0;
    default: return false;
  }
}

void TdxBackground::DoCustomDraw(TCanvas* ACanvas, const TRect& R, Integer AStage, bool& ADone) {
  if (OnCustomDraw) OnCustomDraw(this, ACanvas, R, AStage, ADone);
}

void TdxBackground::DoApply(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom, Integer AStage,
                            bool& ADone) {
  if (OnApply) OnApply(this, ACanvas, R, ANum, ADenom, AStage, ADone);
  if (!ADone) DoCustomDraw(ACanvas, R, AStage, ADone);
}

// ANum/ADenom scales the picture for centring and tiling: 100 by 50 at 3/2 becomes 150 by 75.
// Stretch and proportional fit R instead.
void TdxBackground::DrawPicture(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom,
                                TdxPicturePaintMode AMode) {
  TBitmap* Pic = FPicture.get();
  if (Pic->Empty() || ADenom == 0) return;
  HDC DC = ACanvas->GetHandle();
  const Integer PW = Pic->GetWidth(), PH = Pic->GetHeight();
  const Integer W = MulDiv(PW, ANum, ADenom), H = MulDiv(PH, ANum, ADenom);
  // Also keeps the tile loops below from stepping by zero and never ending.
  if (W <= 0 || H <= 0) return;
  const bool AsIs = W == PW && H == PH;
  auto Put = [&](const TRect& T) {
    if (!Visible(DC, T)) return;
    if (AsIs && T.Right - T.Left == PW && T.Bottom - T.Top == PH) ACanvas->Draw(T.Left, T.Top, Pic);
    else ACanvas->StretchDraw(T, Pic);
  };
  const Integer RW = R.Right - R.Left, RH = R.Bottom - R.Top;
  switch (AMode) {
    case ppmCenter: {
      const Integer L = R.Left + (RW - W) / 2, T = R.Top + (RH - H) / 2;
      Put(TRect{L, T, L + W, T + H});
      break;
    }
    case ppmStretch:
      if (Visible(DC, R)) ACanvas->StretchDraw(R, Pic);
      break;
    case ppmTile: {
      // Tiles 8 wide in a width of 20 start at 0, 8 and 16 and would end at 24; the clip cuts them
      // at R's edge, and RestoreDC gives the caller's clipping back.
      const int Saved = SaveDC(DC);
      IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
      for (Integer Y = R.Top; Y < R.Bottom; Y += H)
        for (Integer X = R.Left; X < R.Right; X += W) Put(TRect{X, Y, X + W, Y + H});
      RestoreDC(DC, Saved);
      break;
    }
    case ppmProportional: {
      if (RW <= 0 || RH <= 0) return;
      TRect T;
      // Compares proportions by cross-multiplying in Int64, without rounding or overflow. A 200 by
      // 100 picture in 300 by 100 gives 30000 >= 20000: full height, SW 200, 50 free on each side.
      // In 100 by 100 the other branch gives SH 50, with 25 free above and below.
      if (Int64(RW) * PH >= Int64(PW) * RH) {
        const Integer SW = Integer(Int64(PW) * RH / PH);
        T = TRect{R.Left + (RW - SW) / 2, R.Top, R.Left + (RW - SW) / 2 + SW, R.Bottom};
      } else {
        const Integer SH = Integer(Int64(PH) * RW / PW);
        T = TRect{R.Left, R.Top + (RH - SH) / 2, R.Right, R.Top + (RH - SH) / 2 + SH};
      }
      if (Visible(DC, T)) ACanvas->StretchDraw(T, Pic);
      break;
    }
  }
}

// Setting Done at stage 0 replaces the whole painting, stage 1 included.
void TdxBackground::PaintEx(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom) {
  bool Done = false;
  DoApply(ACanvas, R, ANum, ADenom, 0, Done);
  if (Done) return;
  HDC DC = ACanvas->GetHandle();
  const bool Printer = IsPrinterDC(DC);
  switch (FMode) {
    case bmBrush: {
      const TBrushStyle S = FBrush->GetStyle();
      if (S == bsClear) break;
      if (S == bsSolid) {
        ::FillRect(DC, &R, FBrush->GetHandle());
        break;
      }
      // Mode and colour are state of the DC, so the old values are put back after the fill.
      const int OldMode = SetBkMode(DC, TRANSPARENT);
      const COLORREF OldBk = ::SetBkColor(DC, ColorToRGB(FBkColor));
      if (Printer) {
        // Printers get the hatch as a picture: device hatches would come
        // out at the printer's own tiny pitch.
        TBitmap Hatch;
        Hatch.SetSize(8, 8);
        HDC HD = Hatch.Canvas()->GetHandle();
        SetBkMode(HD, TRANSPARENT);
        const TRect Cell{0, 0, 8, 8};
        ::FillRect(HD, &Cell, FBrush->GetHandle());
        // DrawPicture draws only FPicture, so the hatch cell takes its place for one call, with
        // the handler off lest the swap be reported as a change. The scale enlarges the cell: 8
        // pixels at 600/96 become 50.
        TBitmap Saved;
        Saved.Assign(FPicture.get());
        FPicture->OnChange = nullptr;
        FPicture->Assign(&Hatch);
        DrawPicture(ACanvas, R, ANum, ADenom, ppmTile);
        FPicture->Assign(&Saved);
        FPicture->OnChange = TNotifyEvent(this, &TdxBackground::PictureChanged);
      } else {
        ::FillRect(DC, &R, FBrush->GetHandle());
      }
      ::SetBkColor(DC, OldBk);
      SetBkMode(DC, OldMode);
      break;
    }
    case bmBrushBitmap:
      if (FPicture->Empty()) break;
      // The pattern brush repeats small pictures unscaled; one of 9 by 8, or any on a printer, is
      // tiled by DrawPicture with the scale.
      if (FPicture->GetWidth() > 8 || FPicture->GetHeight() > 8 || Printer) DrawPicture(ACanvas, R, ANum, ADenom, ppmTile);
      else FillWithPattern(DC, R, FPicture.get());
      break;
    case bmPicture:
      if (FPicture->Empty()) break;
      if (FPictureMode == ppmTile && FPicture->GetWidth() <= 8 && FPicture->GetHeight() <= 8 && !Printer)
        FillWithPattern(DC, R, FPicture.get());
      else DrawPicture(ACanvas, R, ANum, ADenom, FPictureMode);
      break;
    default:
      break;
  }
  // Stage 1 runs even when nothing was drawn. Its Done is not read here; inside DoApply it still
  // decides whether OnCustomDraw runs.
  Done = false;
  DoApply(ACanvas, R, ANum, ADenom, 1, Done);
}

// --- TdxPointWrapper ---

void TdxPointWrapper::Published(TPublished<TdxPointWrapper>& P) {
  P.Property("X", &TdxPointWrapper::GetX, &TdxPointWrapper::SetX).Default(0);
  P.Property("Y", &TdxPointWrapper::GetY, &TdxPointWrapper::SetY).Default(0);
}

void TdxPointWrapper::DoChanged(TdxPointCoords ACoords) {
  if (OnChanged) OnChanged(this, ACoords);
}

void TdxPointWrapper::DoChanging(TdxPointCoords ACoords, Integer (&AValues)[2]) {
  if (OnChanging) OnChanging(this, ACoords, AValues);
}

// ACoord must be 1 or 2, as it gives the array index too. SetY(5) passes {0, 5}: the other entry
// is 0, not the current X. The handler's value is stored without another comparison.
void TdxPointWrapper::SetCoord(TdxPointCoords ACoord, Integer Value) {
  Integer& Field = ACoord == 1 ? FX : FY;
  if (Field == Value) return;
  Integer V[2] = {0, 0};
  V[ACoord - 1] = Value;
  DoChanging(ACoord, V);
  Field = V[ACoord - 1];
  DoChanged(ACoord);
}

void TdxPointWrapper::SetPoint(const TPoint& Value) {
  if (Value.X == FX && Value.Y == FY) return;
  Integer V[2] = {Value.X, Value.Y};
  DoChanging(3, V);
  FX = V[0];
  FY = V[1];
  DoChanged(3);
}

// Null goes through SetPoint, so handlers see the reset. A source must be of exactly this class; a
// descendant goes to TPersistent's assignment.
void TdxPointWrapper::Assign(TPersistent* Source) {
  if (!Source) {
    SetPoint(TPoint{0, 0});
  } else if (Source->ClassType() == ClassType()) {
    SetPoint(static_cast<TdxPointWrapper*>(Source)->GetPoint());
  } else {
    inherited::Assign(Source);
  }
}

// --- TdxRectWrapper ---

void TdxRectWrapper::Published(TPublished<TdxRectWrapper>& P) {
  P.Property("Left", &TdxRectWrapper::GetLeft, &TdxRectWrapper::SetLeft).Default(0);
  P.Property("Top", &TdxRectWrapper::GetTop, &TdxRectWrapper::SetTop).Default(0);
  P.Property("Right", &TdxRectWrapper::GetRight, &TdxRectWrapper::SetRight).Default(0);
  P.Property("Bottom", &TdxRectWrapper::GetBottom, &TdxRectWrapper::SetBottom).Default(0);
}

void TdxRectWrapper::DoChanged(TdxRectSides ASides) {
  if (OnChanged) OnChanged(this, ASides);
}

void TdxRectWrapper::DoChanging(TdxRectSides ASides, Integer (&AValues)[4]) {
  if (OnChanging) OnChanging(this, ASides, AValues);
}

void TdxRectWrapper::SetSide(Integer ASide, Integer Value) {
  // Wraps the index into 0 to 3: 5 becomes 1, the top. The shift then gives the side's bit, so 2
  // (right) becomes 4.
  ASide &= 3;
  if (FV[ASide] == Value) return;
  Integer V[4] = {0, 0, 0, 0};
  V[ASide] = Value;
  DoChanging(1 << ASide, V);
  FV[ASide] = V[ASide];
  DoChanged(1 << ASide);
}

void TdxRectWrapper::SetRect(const TRect& Value) {
  if (GetRect() == Value) return;
  Integer V[4] = {Value.Left, Value.Top, Value.Right, Value.Bottom};
  DoChanging(15, V);
  std::copy(V, V + 4, FV);
  DoChanged(15);
}

// {0, 0, 0, 10} fails the zero test but is empty by the other, as right does not exceed left; so
// are reversed rectangles.
bool TdxRectWrapper::IsEmpty(bool AZeroOnly) const {
  if (AZeroOnly) return FV[0] == 0 && FV[1] == 0 && FV[2] == 0 && FV[3] == 0;
  return FV[2] <= FV[0] || FV[3] <= FV[1];
}

void TdxRectWrapper::Assign(TPersistent* Source) {
  if (!Source) {
    SetRect(TRect{0, 0, 0, 0});
  } else if (Source->ClassType() == ClassType()) {
    SetRect(static_cast<TdxRectWrapper*>(Source)->GetRect());
  } else {
    inherited::Assign(Source);
  }
}

namespace {
TdxShowFillEffectsProc GShowFillEffects = nullptr;
}  // namespace

// A later call replaces the entry; nullptr removes it.
void dxSetShowFillEffectsProc(TdxShowFillEffectsProc AProc) { GShowFillEffects = AProc; }

bool TdxBackground::ShowFillEffects() { return GShowFillEffects && GShowFillEffects(this); }

// Classes already registered are skipped, so repeated calls add nothing.
void dxBkGndInitialize() {
  for (TClass C : {TdxPointWrapper::StaticClass(), TdxRectWrapper::StaticClass(), TBitmap::StaticClass()})
    if (!GetClass(C->ClassName())) RegisterClass(C);
}

void dxBkGndFinalize() {
  // TBitmap stays: other units of the program stream it too.
  UnRegisterClass(TdxPointWrapper::StaticClass());
  UnRegisterClass(TdxRectWrapper::StaticClass());
}
