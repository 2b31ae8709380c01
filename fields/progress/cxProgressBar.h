// cxProgressBar.h — the progress bar editor: its edit value is a number
// shown as a bar filled from Min towards Max, horizontal or vertical, with
// an optional text (percentage or position), an overload zone in other
// colours above OverloadValue and a peak marker that remembers the
// highest position shown. The view data computes the bar's rectangles;
// the view info paints them (cxProgressBarPainting.cpp) through an
// off-screen bitmap.
//
// Ownership: the properties own their ForegroundImage; a view info owns
// its copy of it. Positions are mapped to pixels only after clamping, so
// huge, NaN or infinite values draw inside the bar or not at all.
#pragma once
#include <memory>
#include "fields/base/cxEdit.h"
#include "fields/filters/cxFilterEditHelpers.h"
#include "platform/gdi/Bitmap.h"

SX_ENUM(TcxProgressBarOrientation, cxorHorizontal, cxorVertical)
SX_ENUM(TcxProgressBarBarStyle, cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap, cxbsBitmapLEDs)
SX_ENUM(TcxProgressBarBevelOuter, cxbvNone, cxbvLowered, cxbvRaised)
SX_ENUM(TcxProgressBarTextStyle, cxtsPercent, cxtsPosition)
using TcxBorderWidth = Word;
using TcxNaturalNumber = int;  // 1..2147483647

class TcxCustomProgressBarViewInfo;

class TcxCustomProgressBarProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomProgressBarProperties(TPersistent* AOwner);
  ~TcxCustomProgressBarProperties() override;
  void Assign(TPersistent* Source) override;

  TColor GetBeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor V) { Set(FBeginColor, V); }
  TcxProgressBarBevelOuter GetBarBevelOuter() const { return FBarBevelOuter; }
  void SetBarBevelOuter(TcxProgressBarBevelOuter V) { Set(FBarBevelOuter, V); }
  TColor GetEndColor() const { return FEndColor; }
  void SetEndColor(TColor V) { Set(FEndColor, V); }
  // Made on first read; its changes are the properties'.
  TBitmap* GetForegroundImage();
  bool HasForegroundImage() const { return FForegroundImage != nullptr; }
  // Copies AValue; nil frees the image.
  void SetForegroundImage(TBitmap* AValue);
  double GetMin() const { return FMin; }
  void SetMin(double V);
  double GetMax() const { return FMax; }
  void SetMax(double V);
  TcxProgressBarOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TcxProgressBarOrientation V) { Set(FOrientation, V); }
  bool GetShowText() const { return FShowText; }
  void SetShowText(bool V) { Set(FShowText, V); }
  TcxProgressBarTextStyle GetShowTextStyle() const { return FShowTextStyle; }
  void SetShowTextStyle(TcxProgressBarTextStyle V) { Set(FShowTextStyle, V); }
  TcxProgressBarOrientation GetTextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxProgressBarOrientation V) { Set(FTextOrientation, V); }
  bool GetSolidTextColor() const { return FSolidTextColor; }
  void SetSolidTextColor(bool V) { Set(FSolidTextColor, V); }
  TcxProgressBarBarStyle GetBarStyle() const { return FBarStyle; }
  void SetBarStyle(TcxProgressBarBarStyle V) { Set(FBarStyle, V); }
  bool GetTransparentImage() const { return FTransparentImage; }
  void SetTransparentImage(bool V) { Set(FTransparentImage, V); }
  TcxBorderWidth GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TcxBorderWidth V) { Set(FBorderWidth, V); }
  double GetOverloadValue() const { return FOverloadValue; }
  void SetOverloadValue(double V);
  bool GetShowOverload() const { return FShowOverload; }
  void SetShowOverload(bool V) { Set(FShowOverload, V); }
  TColor GetOverloadBeginColor() const { return FOverloadBeginColor; }
  void SetOverloadBeginColor(TColor V) { Set(FOverloadBeginColor, V); }
  TColor GetOverloadEndColor() const { return FOverloadEndColor; }
  void SetOverloadEndColor(TColor V) { Set(FOverloadEndColor, V); }
  double GetPeakValue() const { return FPeakValue; }
  void SetPeakValue(double V) { Set(FPeakValue, V); }
  bool GetShowPeak() const { return FShowPeak; }
  void SetShowPeak(bool V) { Set(FShowPeak, V); }
  TColor GetPeakColor() const { return FPeakColor; }
  void SetPeakColor(TColor V) { Set(FPeakColor, V); }
  TcxNaturalNumber GetPeakSize() const { return FPeakSize; }
  // Values below 1 are taken as 1.
  void SetPeakSize(TcxNaturalNumber V) { Set(FPeakSize, V < 1 ? 1 : V); }

  bool IsMinStored() const { return FMin != 0; }
  bool IsMaxStored() const { return FMax != 100; }
  bool IsOverloadValueStored() const { return FOverloadValue != 80; }
  bool IsPeakValueStored() const { return FPeakValue != 0; }

  // The peak shown for APosition: PeakValue within the range, raised to
  // the position; the stored PeakValue follows (without Changed).
  double GetRealPeakValue(double APosition);
  // Clamps the view info's Position into [Min, Max] when Min < Max.
  void CorrectPositionWithMaxMin(TcxCustomProgressBarViewInfo* AViewInfo) const;
  // The number an edit value shows: 0, a string read completely by Val,
  // or a numeric or date value.
  double PrepareDisplayNumber(const Variant& AEditValue) const;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) override;
  // The position, or the percentage the bar shows, followed by " %".
  AnsiString GetDisplayText(const Variant& AEditValue) const;
  AnsiString GetDisplayTextW(const Variant& AEditValue, bool = false) override { return GetDisplayText(AEditValue); }
  bool CanCompareEditValues() const override { return true; }
  bool FiresChangeWhileTyping() const override { return true; }
  int GetSupportedOperations() const override { return 0x109; }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

private:
  template <class T>
  void Set(T& AField, T AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  void ImageChanged(TObject*) { Changed(); }
  TColor FBeginColor = clNavy;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  TColor FEndColor = clWhite;
  std::unique_ptr<TBitmap> FForegroundImage;
  double FMin = 0;
  double FMax = 100;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  bool FShowText = true;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FSolidTextColor = false;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  bool FTransparentImage = true;
  TcxBorderWidth FBorderWidth = 0;
  double FOverloadValue = 80;
  bool FShowOverload = false;
  TColor FOverloadBeginColor = TColor(0x8080FF);
  TColor FOverloadEndColor = clFuchsia;
  double FPeakValue = 0;
  bool FShowPeak = false;
  TColor FPeakColor = clRed;
  TcxNaturalNumber FPeakSize = 2;
};

class TcxProgressBarProperties : public TcxCustomProgressBarProperties {
  SX_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
public:
  static void Published(TPublished<TcxProgressBarProperties>& P);
  using TcxCustomProgressBarProperties::TcxCustomProgressBarProperties;
};

// The fraction of the range a value fills, in [0, 1]: the range divides
// whenever it is above 0, else 1 does; NaN counts as 0.
double ProgressFraction(double AValue, double AMin, double AMax);
// That fraction of ALength pixels, rounded half to even.
int ProgressPixels(double AValue, double AMin, double AMax, int ALength);
// The percentage text of the bar: "n %", n within 0..100.
AnsiString ProgressPercentText(double APosition, double AMin, double AMax);
// One channel per colour: Round(d * (end - begin) / n + begin).
TColor ProgressGradientColor(TColor ABegin, TColor AEnd, int D, int N);

class TcxCustomProgressBarViewInfo : public TcxCustomEditViewInfo {
public:
  TcxCustomProgressBarViewInfo();
  ~TcxCustomProgressBarViewInfo() override;
  void MoveBy(int DX, int DY) override;
  void DrawOn(TcxCanvas* ACanvas) override;
  // The bar (background, fill, peak and text) through an off-screen bitmap.
  void PaintProgressBar(TcxCanvas* ACanvas);

  TColor BeginColor = clNavy;
  TcxProgressBarBevelOuter BarBevelOuter = cxbvNone;
  TColor EndColor = clWhite;
  double Min = 0;
  double Max = 100;
  double Position = 0;
  std::unique_ptr<TBitmap> ForegroundImage;
  TcxProgressBarOrientation Orientation = cxorHorizontal;
  bool ShowText = true;
  TcxProgressBarTextStyle ShowTextStyle = cxtsPercent;
  TcxProgressBarOrientation TextOrientation = cxorHorizontal;
  bool SolidTextColor = false;
  TcxProgressBarBarStyle BarStyle = cxbsSolid;
  double OverloadValue = 80;
  TColor OverloadBeginColor = TColor(0x8080FF);
  TColor OverloadEndColor = clFuchsia;
  bool ShowOverload = false;
  double RealPeakValue = 0;
  TColor PeakColor = clRed;
  int PeakSize = 2;
  bool ShowPeak = false;
  bool IsOverloadVisible = false;
  bool IsPeakVisible = false;
  bool IsTransparentBar = false;
  // The "Progress" theme draws the bar.
  bool NativeBar = false;
  int BarBorderWidth = 0;
  TRect BarRect;
  TRect ProgressRect;
  TRect OverloadRect;
  TRect PeakRect;
  TRect FocusRect;
  // The text shown on the bar ("" without ShowText).
  AnsiString GetBarText() const;
};

class TcxCustomProgressBarViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void GetEditSize(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeProperties& ASizeProperties,
                   TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize) override;
  // One line of text in the style's font, as the text kinds measure.
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
  void LoadViewInfoData(TcxCustomProgressBarViewInfo* AViewInfo);
  virtual int GetDrawTextFlags() const { return 0; }

private:
  TcxCustomProgressBarProperties* Bar() const { return static_cast<TcxCustomProgressBarProperties*>(Properties); }
};

class TcxCustomProgressBar : public TcxCustomEdit {
  SX_CLASS(TcxCustomProgressBar, TcxCustomEdit)
public:
  explicit TcxCustomProgressBar(TComponent* AOwner) : TcxCustomProgressBar(AOwner, false) {}
  TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxProgressBarProperties::StaticClass(); }
  TcxCustomProgressBarProperties* BarProperties() const {
    return static_cast<TcxCustomProgressBarProperties*>(ActiveProperties());
  }
  TcxCustomProgressBarViewInfo* BarViewInfo() const {
    return static_cast<TcxCustomProgressBarViewInfo*>(ViewInfo());
  }
  double GetPosition() const;
  void SetPosition(double Value);
  bool IsPositionStored() const { return GetPosition() != 0; }
  bool CanFocus() const override;
  bool DefaultParentColor() const override { return true; }
  void PropertiesChanged(TObject* Sender) override;

protected:
  bool MayFocusOnClick() const override { return IsInplace(); }
  TcxContainerStyleValues GetUnstoredStyleValues() const override;
  void GetCurrentDisplayText(AnsiString& AText) const override;
  void RefreshDisplayFromEditValue() override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  void CheckEditValueRange();
  void SynchronizeEditValue();
};

class TcxProgressBar : public TcxCustomProgressBar {
  SX_CLASS(TcxProgressBar, TcxCustomProgressBar)
public:
  static void Published(TPublished<TcxProgressBar>& P);
  explicit TcxProgressBar(TComponent* AOwner) : TcxCustomProgressBar(AOwner) {}
  TcxProgressBarProperties* GetBarProperties() const {
    return static_cast<TcxProgressBarProperties*>(GetProperties());
  }
  void SetBarProperties(TcxProgressBarProperties* V) { GetProperties()->Assign(V); }
};

// A progress bar's value is filtered with a spin edit held to the bar's
// range.
class TcxFilterProgressBarHelper : public TcxFilterSpinEditHelper {
  SX_CLASS(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)
public:
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

void cxProgressBarInitialization();
void cxProgressBarFinalization();
