/*
 * Turns an edit value into a number, clamps it to a range and lays out a filled bar with an
 * optional overload zone, peak marker, image and text. The properties hold the settings; the view
 * data copies them into a view info at each layout and computes its rectangles from the Position
 * already there. Position must therefore be set and clamped before ComputeViewInfo runs. The
 * control keeps the edit value and Position in step when either the value or the range changes.
 * The peak is shared state: layout raises the one stored in the properties. The last part
 * registers the editor and its filter helper.
 */
#include "fields/progress/cxProgressBar.h"

#include <algorithm>
#include <cmath>
#include "platform/gdi/Blit.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include <cfenv>
#include <cmath>
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEditConsts.h"
#include "fields/container/cxControlPublishing.h"
#include "fields/simple/cxSpinEdit.h"
#include "platform/rtl/Format.h"

// ---------------------------------------------------------------------------
// Mapping values to pixels and text

double ProgressFraction(double AValue, double AMin, double AMax) {
  // In halves, differences of any two finite doubles stay finite, so
  // ranges near +-1e308 divide as well; a range of 0 (in halves) divides
  // by 1 (0.5). What is still not a number (NaN, infinity over infinity)
  // counts as the start.
  const double Range = AMax * 0.5 - AMin * 0.5;
  const double Divisor = Range > 0 ? Range : 0.5;
  const double F = (AValue * 0.5 - AMin * 0.5) / Divisor;
  // Infinite values end here too: plus infinity gives 1 and minus infinity gives 0, so callers can
  // multiply the result and convert it to int without overflow.
  if (std::isnan(F) || F <= 0) return 0;
  if (F >= 1) return 1;
  return F;
}

// nearbyint follows the current rounding mode, which by default takes halves to the even number:
// 50 in 0..100 over 25 pixels is 12.5 and gives 12, over 27 pixels it is 13.5 and gives 14.
int ProgressPixels(double AValue, double AMin, double AMax, int ALength) {
  if (ALength <= 0) return 0;
  return int(std::nearbyint(ProgressFraction(AValue, AMin, AMax) * ALength));
}

// The fraction is already limited to [0, 1], so a position outside the range reads "0 %" or "100
// %". Halves go to the even number: 1 in 0..8 is 12.5 and gives "12 %", 3 in 0..8 is 37.5 and
// gives "38 %".
AnsiString ProgressPercentText(double APosition, double AMin, double AMax) {
  const int Percent = int(std::nearbyint(ProgressFraction(APosition, AMin, AMax) * 100));
  return IntToStr(Percent) + " %";
}

// D of N steps from ABegin to AEnd; a channel going from 0 to 255 at step 1 of 2 is 127.5 and
// becomes 128. ColorToRGB comes first because system colours carry an index, not channels.
TColor ProgressGradientColor(TColor ABegin, TColor AEnd, int D, int N) {
  const COLORREF B = ColorToRGB(ABegin), E = ColorToRGB(AEnd);
  if (N == 0) N = 1;
  auto Channel = [&](int Shift) {
    const double Cb = (B >> Shift) & 0xFF, Ce = (E >> Shift) & 0xFF;
    const double V = std::nearbyint(double(D) * (Ce - Cb) / N + Cb);
    // With D outside 0..N the line runs past the end colours; the clamp keeps each channel in its
    // byte, so it cannot spill into the next one after the shift.
    return COLORREF(std::clamp(V, 0.0, 255.0)) << Shift;
  };
  return TColor(Channel(0) | Channel(8) | Channel(16));
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomProgressBarProperties::TcxCustomProgressBarProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner) {}

TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() = default;

// Reading creates an empty bitmap when there is none, so code that only wants to know whether an
// image is set has to ask HasForegroundImage. OnChange is hooked up at creation, which is how
// drawing into the returned bitmap reaches Changed.
TBitmap* TcxCustomProgressBarProperties::GetForegroundImage() {
  if (!FForegroundImage) {
    FForegroundImage = std::make_unique<TBitmap>();
    FForegroundImage->OnChange = TNotifyEvent(this, &TcxCustomProgressBarProperties::ImageChanged);
  }
  return FForegroundImage.get();
}

void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* AValue) {
  if (AValue) {
    // Passing in the image already held skips the copy, since a bitmap must not be assigned from
    // itself here; Changed still runs below.
    if (AValue != FForegroundImage.get()) GetForegroundImage()->Assign(AValue);
  } else {
    FForegroundImage.reset();
  }
  Changed();
}

// The other values are pushed up so that none stays below the new Min. With 0..100 and an overload
// of 80, a Min of 120 makes Max, overload and peak 120 as well; the range is then empty, which the
// Min < Max tests elsewhere take into account. Lowering Min moves nothing else.
void TcxCustomProgressBarProperties::SetMin(double V) {
  if (V == FMin) return;
  FMin = V;
  if (FMax < FMin) FMax = FMin;
  if (FOverloadValue < FMin) FOverloadValue = FMin;
  if (FPeakValue < FMin) FPeakValue = FMin;
  Changed();
}

// A value not above Min, or NaN, is ignored without notice, so Min has to be set first when a
// range moves down: going from 0..100 to -50..-10, a Max of -10 is refused until Min is -50.
void TcxCustomProgressBarProperties::SetMax(double V) {
  if (V == FMax || !(V > FMin)) return;
  FMax = V;
  if (FOverloadValue > FMax) FOverloadValue = FMax;
  if (FPeakValue > FMax) FPeakValue = FMax;
  Changed();
}

void TcxCustomProgressBarProperties::SetOverloadValue(double V) {
  if (V == FOverloadValue) return;
  // The nesting also settles NaN: both comparisons with it are false, so std::min passes it on and
  // std::max returns FMin. In 0..100 a value of 150 is stored as 100.
  FOverloadValue = std::max(FMin, std::min(V, FMax));
  Changed();
}

// A getter with a side effect: the stored peak only rises here. In 0..100 with a stored peak of 0,
// position 60 returns and stores 60, and a later position of 30 still returns 60; SetPeakValue
// brings it down again. APosition is not limited here, so it must arrive clamped. The field is
// written directly because this runs in the middle of a layout.
double TcxCustomProgressBarProperties::GetRealPeakValue(double APosition) {
  double V = std::max(FPeakValue, FMin);
  V = std::min(V, FMax);
  if (APosition > V) V = APosition;
  if (FPeakValue < V) FPeakValue = V;
  return V;
}

// The guard gives std::clamp the ordered bounds it requires and leaves Position untouched for an
// empty range. NaN is replaced first, since clamp would hand it back unchanged.
void TcxCustomProgressBarProperties::CorrectPositionWithMaxMin(TcxCustomProgressBarViewInfo* AViewInfo) const {
  if (!(FMin < FMax)) return;
  double& P = AViewInfo->Position;
  if (std::isnan(P)) P = FMin;
  P = std::clamp(P, FMin, FMax);
}

double TcxCustomProgressBarProperties::PrepareDisplayNumber(const Variant& AEditValue) const {
  if (VarIsStr(AEditValue)) {
    double D = 0;
    int Code = 0;
    Val(VarToStr(AEditValue), D, Code);
    // A nonzero Code marks the character where reading stopped, and the part read so far is
    // dropped: "50 %" counts as 0, not 50.
    return Code == 0 ? D : 0;
  }
  if (VarIsNumeric(AEditValue) || VarType(AEditValue) == varDate) return AEditValue.AsDouble();
  return 0;
}

void TcxCustomProgressBarProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  ADisplayValue = Variant(PrepareDisplayNumber(AEditValue));
}

AnsiString TcxCustomProgressBarProperties::GetDisplayText(const Variant& AEditValue) const {
  const double V = PrepareDisplayNumber(AEditValue);
  // The percentage of the range, as the bar paints it.
  if (FShowTextStyle == cxtsPercent) return ProgressPercentText(V, FMin, FMax);
  // The number is not clamped here: an edit value of 150 in 0..100 gives "150", while the
  // percentage above stops at "100 %".
  return FloatToStr(V);
}

void TcxCustomProgressBarProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomProgressBarProperties*>(Source);
  if (!S) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The setters below each report a change; the update block holds them together, and the catch
  // closes it as well, so an exception cannot leave the properties locked in an update.
  BeginUpdate();
  try {
    TcxCustomEditProperties::Assign(Source);
    SetBeginColor(S->FBeginColor);
    SetBarBevelOuter(S->FBarBevelOuter);
    SetEndColor(S->FEndColor);
    // The field is read directly, because GetForegroundImage would create an empty bitmap in the
    // source. A source without an image passes nil, which frees the one held here.
    SetForegroundImage(S->FForegroundImage.get());
    // Min goes before Max, since SetMax refuses values not above the current Min. Both go before
    // the overload and peak values, which the two setters would otherwise shift and which
    // SetOverloadValue clamps to the range in force.
    SetMin(S->FMin);
    SetMax(S->FMax);
    SetOrientation(S->FOrientation);
    SetShowText(S->FShowText);
    SetShowTextStyle(S->FShowTextStyle);
    SetTextOrientation(S->FTextOrientation);
    SetSolidTextColor(S->FSolidTextColor);
    SetBarStyle(S->FBarStyle);
    SetTransparentImage(S->FTransparentImage);
    SetBorderWidth(S->FBorderWidth);
    SetOverloadValue(S->FOverloadValue);
    SetShowOverload(S->FShowOverload);
    SetOverloadBeginColor(S->FOverloadBeginColor);
    SetOverloadEndColor(S->FOverloadEndColor);
    SetPeakValue(S->FPeakValue);
    SetShowPeak(S->FShowPeak);
    SetPeakColor(S->FPeakColor);
    SetPeakSize(S->FPeakSize);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomProgressBarProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                      bool AIsInplace,
                                                                                      bool AEmptyDisplay) {
  auto D = std::make_unique<TcxCustomProgressBarViewData>(this, AStyle, AIsInplace);
  D->EmptyDisplay = AEmptyDisplay;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomProgressBarProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomProgressBarViewInfo>();
}

void TcxProgressBarProperties::Published(TPublished<TcxProgressBarProperties>& P) {
  using C = TcxProgressBarProperties;
  KeepBaseEditSettings(P, {"AssignedValues", "Transparent"});
  // The Default values in this list repeat the field initialisers in the header and have to change
  // together with them. The doubles and the image use a Stored test instead, with the same
  // starting values built into those tests.
  P.Property("BeginColor", &C::GetBeginColor, &C::SetBeginColor).Default(clNavy);
  P.Property("BarBevelOuter", &C::GetBarBevelOuter, &C::SetBarBevelOuter).Default(cxbvNone);
  P.Property("EndColor", &C::GetEndColor, &C::SetEndColor).Default(clWhite);
  P.Property("ForegroundImage", &C::GetForegroundImage, &C::SetForegroundImage).Stored(&C::HasForegroundImage);
  P.Property("Min", &C::GetMin, &C::SetMin).Stored(&C::IsMinStored);
  P.Property("Max", &C::GetMax, &C::SetMax).Stored(&C::IsMaxStored);
  P.Property("Orientation", &C::GetOrientation, &C::SetOrientation).Default(cxorHorizontal);
  P.Property("ShowText", &C::GetShowText, &C::SetShowText).Default(true);
  P.Property("ShowTextStyle", &C::GetShowTextStyle, &C::SetShowTextStyle).Default(cxtsPercent);
  P.Property("TextOrientation", &C::GetTextOrientation, &C::SetTextOrientation).Default(cxorHorizontal);
  P.Property("SolidTextColor", &C::GetSolidTextColor, &C::SetSolidTextColor).Default(false);
  P.Property("BarStyle", &C::GetBarStyle, &C::SetBarStyle).Default(cxbsSolid);
  P.Property("TransparentImage", &C::GetTransparentImage, &C::SetTransparentImage).Default(true);
  P.Property("BorderWidth", &C::GetBorderWidth, &C::SetBorderWidth).Default(TcxBorderWidth(0));
  P.Property("OverloadValue", &C::GetOverloadValue, &C::SetOverloadValue).Stored(&C::IsOverloadValueStored);
  P.Property("ShowOverload", &C::GetShowOverload, &C::SetShowOverload).Default(false);
  P.Property("OverloadBeginColor", &C::GetOverloadBeginColor, &C::SetOverloadBeginColor).Default(TColor(0x8080FF));
  P.Property("OverloadEndColor", &C::GetOverloadEndColor, &C::SetOverloadEndColor).Default(clFuchsia);
  P.Property("PeakValue", &C::GetPeakValue, &C::SetPeakValue).Stored(&C::IsPeakValueStored);
  P.Property("ShowPeak", &C::GetShowPeak, &C::SetShowPeak).Default(false);
  P.Property("PeakColor", &C::GetPeakColor, &C::SetPeakColor).Default(clRed);
  P.Property("PeakSize", &C::GetPeakSize, &C::SetPeakSize).Default(2);
}

// ---------------------------------------------------------------------------
// View info (the painting is in cxProgressBarPainting.cpp)

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo() : ForegroundImage(std::make_unique<TBitmap>()) {}

TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() = default;

// The rectangles share the coordinates of the bounds given to ComputeViewInfo, so a move without a
// new layout has to shift them along with the base's.
void TcxCustomProgressBarViewInfo::MoveBy(int DX, int DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  for (TRect* R : {&BarRect, &ProgressRect, &OverloadRect, &PeakRect}) OffsetRect(R, DX, DY);
}

// Works from the copies in the view info, so painting does not need the properties. Position is
// the clamped number: an edit value of 150 in 0..100 reads "150" in GetDisplayText but "100" here.
AnsiString TcxCustomProgressBarViewInfo::GetBarText() const {
  if (!ShowText) return AnsiString();
  if (ShowTextStyle == cxtsPosition) return FloatToStr(Position);
  return ProgressPercentText(Position, Min, Max);
}

// ---------------------------------------------------------------------------
// View data

void TcxCustomProgressBarViewData::LoadViewInfoData(TcxCustomProgressBarViewInfo* V) {
  TcxCustomProgressBarProperties* P = Bar();
  V->BeginColor = P->GetBeginColor();
  V->BarBevelOuter = P->GetBarBevelOuter();
  V->EndColor = P->GetEndColor();
  V->Min = P->GetMin();
  V->Max = P->GetMax();
  V->Orientation = P->GetOrientation();
  V->ShowText = P->GetShowText();
  V->ShowTextStyle = P->GetShowTextStyle();
  V->TextOrientation = P->GetTextOrientation();
  V->SolidTextColor = P->GetSolidTextColor();
  V->BarStyle = P->GetBarStyle();
  V->OverloadValue = P->GetOverloadValue();
  V->OverloadBeginColor = P->GetOverloadBeginColor();
  V->OverloadEndColor = P->GetOverloadEndColor();
  V->ShowOverload = P->GetShowOverload();
  V->PeakColor = P->GetPeakColor();
  V->PeakSize = P->GetPeakSize();
  V->ShowPeak = P->GetShowPeak();
  V->BarBorderWidth = P->GetBorderWidth();
  // Needs the final, clamped Position, as this call may raise the peak stored in the properties.
  V->RealPeakValue = P->GetRealPeakValue(V->Position);
  // In place there may be no control behind the view data, so the view info's own flag decides; a
  // standalone bar asks the control and counts as opaque without one.
  V->IsTransparentBar = IsInplace ? V->Transparent : (Edit && Edit->GetTransparent());
}

void TcxCustomProgressBarViewData::DisplayValueToViewInfo(TcxCanvas*, const Variant& AValue,
                                                          TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  V->FocusRect = TRect{};
  // Raw number first, then the clamp, so that the layout following it never sees a position
  // outside a valid range.
  V->Position = Bar()->PrepareDisplayNumber(AValue);
  Bar()->CorrectPositionWithMaxMin(V);
}

void TcxCustomProgressBarViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                   TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                   bool AIsMouseEvent) {
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  // Cleared before the early return, so a measuring pass leaves no rectangles or flags from an
  // earlier layout behind.
  V->BarRect = V->ProgressRect = V->OverloadRect = V->PeakRect = TRect{};
  V->IsOverloadVisible = V->IsPeakVisible = false;
  // A pass that only measures lays nothing out.
  if (ABounds.Right >= cxMaxContainerExtent || ABounds.Bottom >= cxMaxContainerExtent) return;
  if (!V->Font) V->Font = Style->GetVisibleFont();
  LoadViewInfoData(V);
  const bool Native = IsNativeThemeAvailable(Style->GetLookAndFeel()->GetNativeStyle(), totProgress);
  V->NativeBar = Native;
  const int B = V->BarBorderWidth;
  TRect Inner;
  if (Native) {
    V->BarRect = ABounds;
    // The themed frame takes more room at the left and top of a standalone bar. Bounds of 0, 0,
    // 121, 21 without a border give an inner area of 3, 3, 119, 19: 116 pixels long, of which
    // position 50 in 0..100 fills 58, up to x = 61.
    const int F = IsInplace ? 2 : 3;
    Inner = {ABounds.Left + B + F, ABounds.Top + B + F, ABounds.Right - B - 2, ABounds.Bottom - B - 2};
  } else {
    TRect Border = V->BorderRect;
    // An empty border rectangle means there is no frame to fit into, so the client area takes its
    // place.
    if (IsRectEmpty(&Border)) Border = V->ClientRect;
    V->BarRect = IsInplace ? ABounds : Border;
    Inner = {Border.Left + B, Border.Top + B, Border.Right - B, Border.Bottom - B};
  }
  // A border wider than the bar leaves an empty fill, not an inverted one.
  if (Inner.Right < Inner.Left) Inner.Left = Inner.Right = (Inner.Left + Inner.Right) / 2;
  // For example, a border of 12 in a height of 21 gives top 12 and bottom 9; both become 10 and
  // the fill has no height.
  if (Inner.Bottom < Inner.Top) Inner.Top = Inner.Bottom = (Inner.Top + Inner.Bottom) / 2;
  const bool Horz = V->Orientation == cxorHorizontal;
  const int Length = Horz ? Inner.Right - Inner.Left : Inner.Bottom - Inner.Top;
  auto Px = [&](double X) { return ProgressPixels(X, V->Min, V->Max, Length); };

  // A horizontal bar grows from the left edge. A vertical one grows from the bottom, and as y runs
  // downwards its pixels are subtracted from Inner.Bottom.
  TRect& Pr = V->ProgressRect;
  Pr = Inner;
  if (Horz)
    Pr.Right = Inner.Left + Px(V->Position);
  else
    Pr.Top = Inner.Bottom - Px(V->Position);

  // The fill is split in two at OverloadValue. With 200 pixels for 0..100, overload 80 and
  // position 90, the fill 0..180 becomes a normal part 0..160 and an overload part 160..180. O is
  // copied before Pr is shortened, because it takes its far end from the full fill. A themed bar
  // is not split.
  if (V->ShowOverload && !Native && V->Position >= V->OverloadValue) {
    TRect& O = V->OverloadRect;
    O = Pr;
    if (Horz) {
      O.Left = Inner.Left + Px(V->OverloadValue);
      O.Right = std::min(O.Right, Inner.Right);
      Pr.Right = O.Left;
    } else {
      O.Top = Inner.Bottom - Px(V->Position);
      O.Bottom = std::max(Inner.Bottom - Px(V->OverloadValue), Inner.Top);
      Pr.Top = O.Bottom;
    }
    V->IsOverloadVisible = true;
  }

  V->IsPeakVisible = V->ShowPeak;
  TRect& Pk = V->PeakRect;
  // Only the extent across the bar is kept from the fill; the two ends along it are replaced
  // below.
  Pk = Pr;
  // The marker is never longer than the bar, so it stays inside it.
  const int Size = int(std::min<long long>(V->PeakSize, std::max(Length, 0)));
  if (Horz) {
    Pk.Left = Inner.Left + Px(V->RealPeakValue);
    // A peak at the end is pulled back to stay visible: with an inner right edge of 200 and size
    // 2, a peak at Max starts at 198 instead of 200.
    if (Pk.Left + Size > Inner.Right) Pk.Left = Inner.Right - Size;
    Pk.Right = Pk.Left + Size;
  } else {
    Pk.Bottom = Inner.Bottom - Px(V->RealPeakValue);
    if (Pk.Bottom - Size < Inner.Top) Pk.Bottom = Inner.Top + Size;
    Pk.Top = Pk.Bottom - Size;
  }

  // The image, flattened on the background when TransparentImage.
  TcxCustomProgressBarProperties* Props = Bar();
  V->ForegroundImage = std::make_unique<TBitmap>();
  // The Has test comes first because asking for the image would create one in the properties
  // during layout.
  if (Props->HasForegroundImage() && !Props->GetForegroundImage()->Empty()) {
    TBitmap* Src = Props->GetForegroundImage();
    if (Props->GetTransparentImage()) {
      V->ForegroundImage->SetSize(Src->GetWidth(), Src->GetHeight());
      TCanvas* C = V->ForegroundImage->Canvas();
      C->Brush()->SetColor(V->BackgroundColor);
      C->FillRect({0, 0, Src->GetWidth(), Src->GetHeight()});
      // Transparency is switched on in a temporary copy, since setting it on Src would alter the
      // bitmap the properties own. The background colour is baked into the result, so a new colour
      // shows only after another layout.
      TBitmap Copy;
      Copy.Assign(Src);
      Copy.SetTransparent(true);
      C->Draw(0, 0, &Copy);
    } else {
      V->ForegroundImage->Assign(Src);
    }
  }

  // The focus rectangle around the text of a focused standalone bar.
  V->FocusRect = TRect{};
  if (V->Focused && !IsInplace && !V->GetBarText().empty() && ACanvas) {
    ACanvas->AssignFont(V->Font);
    const TSize T = ACanvas->TextExtent(V->GetBarText());
    const int W = V->BarRect.Right - V->BarRect.Left, H = V->BarRect.Bottom - V->BarRect.Top;
    // Centres the text box in the whole bar, then widens it by one pixel on each side. In a 121 by
    // 21 bar at the origin, text of 30 by 13 sits at 45, 4, 75, 17 and the focus rectangle is 44,
    // 3, 76, 18.
    TRect R{V->BarRect.Left + (W - int(T.cx)) / 2, V->BarRect.Top + (H - int(T.cy)) / 2, 0, 0};
    R.Right = R.Left + int(T.cx);
    R.Bottom = R.Top + int(T.cy);
    V->FocusRect = {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
  }
}

void TcxCustomProgressBarViewData::GetEditSize(TcxCanvas* ACanvas, bool AIsInplace,
                                               const TcxEditSizeProperties& ASizeProperties, TSize& AMinContentSize,
                                               TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize) {
  // The canvas font is put back after the base has measured, so its choice of font does not leak
  // out of that call.
  TFont Saved;
  Saved.Assign(ACanvas->Canvas()->Font());
  TcxCustomEditViewData::GetEditSize(ACanvas, AIsInplace, ASizeProperties, AMinContentSize, AViewInfo, AConstantSize);
  ACanvas->Canvas()->Font()->Assign(&Saved);
  auto* V = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  // The width comes from the last layout and is 0 after a pass that only measured. A fill 50
  // pixels wide in a standalone bar without themes counts as 50 + 4 + 3 = 57. The result is added
  // to what the base put in AConstantSize, so the base call has to come first.
  int W = V->ProgressRect.Right - V->ProgressRect.Left;
  if (!(AIsInplace || (V->NativeBar && IsNativeThemeAvailable(true, totButton)))) W += 4;
  W += 3;
  ACanvas->AssignFont(Style->GetVisibleFont());
  TRect R{0, 0, 0, 0};
  const int Flags = ConvertTextFlagsToDT(GetDrawTextFlags()) & ~(DT_WORDBREAK | DT_SINGLELINE);
  DrawTextA(ACanvas->GetDC(), const_cast<char*>(""), 0, &R, UINT(Flags | DT_CALCRECT));
  AConstantSize.cx += W + (R.Right - R.Left);
  AConstantSize.cy += R.Bottom - R.Top;
}

void TcxCustomProgressBarViewData::GetContentSize(TcxCanvas* ACanvas, const Variant&, const TcxEditSizeProperties&,
                                                  TSize& ASize) {
  TPoint M;
  GetTextMargins(M);
  ACanvas->AssignFont(Style->GetVisibleFont());
  // The height depends on the font and margins alone, not on the value, so a bar keeps its height
  // as the number changes. Width 0 means the text asks for no room of its own.
  ASize = {0, ACanvas->TextHeight("Zg") + M.Y};
}

// ---------------------------------------------------------------------------
// The control

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  // The view info first: replacing the properties already reports a change.
  RecreateViewInfo();
  InitializeEdit();
  TControlStyle S = ControlStyle();
  S.Exclude(csCaptureMouse);
  S.Exclude(csClickEvents);
  S.Exclude(csDoubleClicks);
  SetControlStyle(S);
  SetBounds(GetLeft(), GetTop(), 121, 21);
  ApplyDefaultParentColor();
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomProgressBar::CreateViewInfo() const {
  return std::make_unique<TcxCustomProgressBarViewInfo>();
}

// A standalone bar never takes the focus; in place the base decides, so a container can still move
// into the cell.
bool TcxCustomProgressBar::CanFocus() const { return IsInplace() && TcxCustomEdit::CanFocus(); }

TcxContainerStyleValues TcxCustomProgressBar::GetUnstoredStyleValues() const {
  return TcxCustomEdit::GetUnstoredStyleValues() | (1u << cxsv::HotTrack);
}

// This is the number shown, already clamped when the range is valid, and can differ from the edit
// value.
double TcxCustomProgressBar::GetPosition() const { return BarViewInfo()->Position; }

void TcxCustomProgressBar::SetPosition(double Value) {
  if (Value == GetPosition()) return;
  TcxCustomProgressBarProperties* P = BarProperties();
  // During loading, Position can arrive before Min and Max, as it is published ahead of
  // Properties. Clamping then would cut a stored 500 to the initial Max of 100 even if the stored
  // Max is 1000, so the raw number is passed on.
  if (!ComponentState().Contains(csLoading) && P->GetMin() < P->GetMax()) {
    if (std::isnan(Value)) Value = P->GetMin();
    Value = std::clamp(Value, P->GetMin(), P->GetMax());
  }
  SetEditValue(Variant(Value));
}

void TcxCustomProgressBar::GetCurrentDisplayText(AnsiString& AText) const {
  AText = BarProperties()->GetDisplayText(GetEditValue());
}

void TcxCustomProgressBar::RefreshDisplayFromEditValue() {
  TcxCustomProgressBarViewInfo* V = BarViewInfo();
  V->Position = BarProperties()->PrepareDisplayNumber(GetEditValue());
  if (BarProperties()->Transparent) Invalidate();
  // Has to happen before any layout: with Max at 100, an unclamped 150 would reach
  // GetRealPeakValue and stay behind as the stored peak.
  BarProperties()->CorrectPositionWithMaxMin(V);
  RefreshStateAtCursor(false);
  Invalidate();
}

void TcxCustomProgressBar::PropertiesChanged(TObject* Sender) {
  // The edit value is brought into the new range first, then the shown Position, so the base
  // reacts to the change with both already adjusted.
  SynchronizeEditValue();
  BarProperties()->CorrectPositionWithMaxMin(BarViewInfo());
  TcxCustomEdit::PropertiesChanged(Sender);
  if (BarProperties()->Transparent) Invalidate();
}

// Lowering Max to 50 turns an edit value of 80 into 50. Text that is not a number counts as 0, so
// with Min at 10 it is replaced by 10. Values inside the range keep their type, and an empty range
// changes nothing. FUserAction is lowered on the failure path too, so it cannot stay set after an
// exception.
void TcxCustomProgressBar::CheckEditValueRange() {
  TcxCustomProgressBarProperties* P = BarProperties();
  FUserAction = true;
  try {
    if (P->GetMin() < P->GetMax()) {
      const double V = P->PrepareDisplayNumber(GetEditValue());
      if (V < P->GetMin())
        InternalSetEditValue(Variant(P->GetMin()), false);
      else if (V > P->GetMax())
        InternalSetEditValue(Variant(P->GetMax()), false);
    }
  } catch (...) {
    FUserAction = false;
    throw;
  }
  FUserAction = false;
}

void TcxCustomProgressBar::SynchronizeEditValue() {
  // A change of range must not rewrite the value of an in-place or data-bound editor; there only
  // the shown Position is clamped.
  if (IsInplace() || IsBindingDataStored() || IsBeingDestroyed()) return;
  CheckEditValueRange();
}

void TcxProgressBar::Published(TPublished<TcxProgressBar>& P) {
  using C = TcxProgressBar;
  P.Property("Position", &C::GetPosition, &C::SetPosition).Stored(&C::IsPositionStored);
  P.Property("Properties", &C::GetBarProperties, &C::SetBarProperties);
  P.Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(true);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(true);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  PublishLayoutProperties(P);
  PublishDragProperties(P);
  PublishControlEventRuns(P, {cerDragDock, cerEnterExit, cerKeys, cerMouse, cerMouseEnterLeave});
}

void TcxFilterProgressBarHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                      TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // The base sets up the spin edit first, and the two extra buttons are added to whatever it
  // leaves. The range is copied only when the source is a progress bar; otherwise the spin edit
  // keeps its limits.
  TcxFilterSpinEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* Spin = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
  if (!Spin) return;
  Spin->GetButtons()->AddButton();
  Spin->GetButtons()->AddButton();
  if (auto* Bar = dynamic_cast<TcxCustomProgressBarProperties*>(ASource)) {
    Spin->SetMinValue(Bar->GetMin());
    Spin->SetMaxValue(Bar->GetMax());
  }
}

namespace {
TcxUnitStartCount GProgressBarStart;
}

void cxProgressBarInitialization() {
  // The start count lets several users call this while the registration below is done once; each
  // call needs a matching cxProgressBarFinalization.
  if (!GProgressBarStart.First()) return;
  EditPropertiesRegistry().AddClass(TcxProgressBarProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryProgressBarItem));
  GetFilterEditsController().AddPair(TcxProgressBarProperties::StaticClass(),
                                     TcxFilterProgressBarHelper::StaticClass());
}

void cxProgressBarFinalization() {
  if (!GProgressBarStart.Finish()) return;
  // Undone in reverse order: the filter pair refers to the properties class, so it goes before the
  // class itself, and only while a controller still exists.
  if (FilterEditsControllerExists())
    GetFilterEditsController().RemovePair(TcxProgressBarProperties::StaticClass(),
                                          TcxFilterProgressBarHelper::StaticClass());
  EditPropertiesRegistry().RemoveClass(TcxProgressBarProperties::StaticClass());
}
