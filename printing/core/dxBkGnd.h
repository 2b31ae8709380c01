// dxBkGnd.h — TdxBackground, how an area is filled (nothing, a brush, a
// small bitmap as a brush pattern, or a picture centred, stretched, tiled
// or proportional) on any canvas, screen or printer; TdxPointWrapper and
// TdxRectWrapper, persistent points and rectangles with change
// notification (the printer page's size and margins).
//
// Ownership: a background owns its brush and its picture bitmap.
#pragma once
#include <memory>
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Persistent.h"
#include "printing/core/dxBase.h"

SX_ENUM(TdxBackgroundMode, bmNone, bmBrush, bmBrushBitmap, bmPicture)
SX_ENUM(TdxPicturePaintMode, ppmCenter, ppmStretch, ppmTile, ppmProportional)

// Change kinds.
using TdxBackgroundParams = Integer;
inline constexpr TdxBackgroundParams bpBkColor = 1, bpBrush = 2, bpMode = 4, bpPictureMode = 8, bpPicture = 16,
                                     bpAll = 0x1F;

class TdxBackground;
using TdxBackgroundChangeEvent = TEvent<void(TObject* Sender, TdxBackgroundParams AChangeWhat)>;
using TdxBackgroundChangeExEvent = TEvent<void(TObject* Sender)>;
using TdxBackgroundApplyEvent = TEvent<void(TdxBackground* Sender, TCanvas* ACanvas, const TRect& R,
                                            Integer ANum, Integer ADenom, Integer AStage, bool& ADone)>;
using TdxBackgroundCustomDrawEvent =
    TEvent<void(TdxBackground* Sender, TCanvas* ACanvas, const TRect& R, Integer AStage, bool& ADone)>;

class TdxBackground : public TdxBaseObject {
  SX_CLASS(TdxBackground, TdxBaseObject)
public:
  TdxBackground();
  ~TdxBackground() override;

  static void Published(TPublished<TdxBackground>& P);

  TColor GetBkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TBrush* GetBrush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);
  TdxBackgroundMode GetMode() const { return FMode; }
  void SetMode(TdxBackgroundMode Value);
  // Always a bitmap, whatever graphic was assigned.
  TBitmap* GetPicture() const { return FPicture.get(); }
  void SetPicture(TGraphic* Value);
  TdxPicturePaintMode GetPictureMode() const { return FPictureMode; }
  void SetPictureMode(TdxPicturePaintMode Value);

  virtual void DoCustomDraw(TCanvas* ACanvas, const TRect& R, Integer AStage, bool& ADone);
  virtual void DoApply(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom, Integer AStage, bool& ADone);
  virtual bool IsRepaintNeeded(TdxBackgroundParams AChangeWhat);
  virtual void Clear();
  virtual void Paint(TCanvas* ACanvas, const TRect& R) { PaintEx(ACanvas, R, 1, 1); }
  virtual void PaintEx(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom);
  // Runs the Fill Effects dialog on this background: true when confirmed.
  bool ShowFillEffects();

  bool IsEmpty() override;
  bool IsEqual(TdxBaseObject* Other) override;

  bool RepaintNeeded = false;
  TdxBackgroundChangeExEvent OnChangeEx;
  TdxBackgroundChangeEvent OnChange;
  TdxBackgroundCustomDrawEvent OnCustomDraw;
  TdxBackgroundApplyEvent OnApply;

protected:
  void DoAssign(TdxBaseObject* Source) override;
  void DoRestoreDefaults() override;
  void DoChanged(bool Locking) override;
  virtual void DoChangeEx();
  virtual void Changed(TdxBackgroundParams AChangeWhat);

private:
  void BrushChanged(TObject*) { Changed(bpBrush); }
  void PictureChanged(TObject*) { Changed(bpPicture); }
  void DrawPicture(TCanvas* ACanvas, const TRect& R, Integer ANum, Integer ADenom, TdxPicturePaintMode AMode);

  TColor FBkColor = clWhite;
  std::unique_ptr<TBrush> FBrush;
  TdxBackgroundMode FMode = bmNone;
  std::unique_ptr<TBitmap> FPicture;
  TdxPicturePaintMode FPictureMode = ppmCenter;
};

// Parts of a point: 1 X, 2 Y.
using TdxPointCoords = Integer;
using TdxPointWrapperChangedEvent = TEvent<void(TObject* Sender, TdxPointCoords ACoords)>;
using TdxPointWrapperChangingEvent = TEvent<void(TObject* Sender, TdxPointCoords ACoords, Integer (&AValues)[2])>;

class TdxPointWrapper : public TPersistent {
  SX_CLASS(TdxPointWrapper, TPersistent)
public:
  TdxPointWrapper() = default;
  TdxPointWrapper(Integer AX, Integer AY) : FX(AX), FY(AY) {}
  static void Published(TPublished<TdxPointWrapper>& P);
  void Assign(TPersistent* Source) override;

  Integer GetX() const { return FX; }
  Integer GetY() const { return FY; }
  void SetX(Integer Value) { SetCoord(1, Value); }
  void SetY(Integer Value) { SetCoord(2, Value); }
  TPoint GetPoint() const { return TPoint{FX, FY}; }
  void SetPoint(const TPoint& Value);

  TdxPointWrapperChangedEvent OnChanged;
  TdxPointWrapperChangingEvent OnChanging;

protected:
  virtual void DoChanged(TdxPointCoords ACoords);
  virtual void DoChanging(TdxPointCoords ACoords, Integer (&AValues)[2]);

private:
  void SetCoord(TdxPointCoords ACoord, Integer Value);
  Integer FX = 0, FY = 0;
};

// Sides: 1 left, 2 top, 4 right, 8 bottom.
using TdxRectSides = Integer;
using TdxRectWrapperChangedEvent = TEvent<void(TObject* Sender, TdxRectSides ASides)>;
using TdxRectWrapperChangingEvent = TEvent<void(TObject* Sender, TdxRectSides ASides, Integer (&AValues)[4])>;

class TdxRectWrapper : public TPersistent {
  SX_CLASS(TdxRectWrapper, TPersistent)
public:
  TdxRectWrapper() = default;
  TdxRectWrapper(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) : FV{ALeft, ATop, ARight, ABottom} {}
  static void Published(TPublished<TdxRectWrapper>& P);
  void Assign(TPersistent* Source) override;

  Integer GetLeft() const { return FV[0]; }
  Integer GetTop() const { return FV[1]; }
  Integer GetRight() const { return FV[2]; }
  Integer GetBottom() const { return FV[3]; }
  void SetLeft(Integer Value) { SetSide(0, Value); }
  void SetTop(Integer Value) { SetSide(1, Value); }
  void SetRight(Integer Value) { SetSide(2, Value); }
  void SetBottom(Integer Value) { SetSide(3, Value); }
  TRect GetRect() const { return TRect{FV[0], FV[1], FV[2], FV[3]}; }
  void SetRect(const TRect& Value);
  Integer GetSide(Integer ASide) const { return FV[ASide & 3]; }
  void SetSide(Integer ASide, Integer Value);
  bool IsEqual(const TRect& R) const { return GetRect() == R; }
  // All zero when AZeroOnly, else an empty rectangle.
  bool IsEmpty(bool AZeroOnly = true) const;

  TdxRectWrapperChangedEvent OnChanged;
  TdxRectWrapperChangingEvent OnChanging;

protected:
  virtual void DoChanged(TdxRectSides ASides);
  virtual void DoChanging(TdxRectSides ASides, Integer (&AValues)[4]);

private:
  Integer FV[4] = {0, 0, 0, 0};
};

// The unit's start and end: the wrappers and TBitmap registered for
// streaming.
// The Fill Effects dialog lives with the dialogs above this unit, which
// hand its entry in at start-up; without one ShowFillEffects answers false.
using TdxShowFillEffectsProc = bool (*)(TdxBackground* ABackground);
void dxSetShowFillEffectsProc(TdxShowFillEffectsProc AProc);

void dxBkGndInitialize();
void dxBkGndFinalize();
