// cxEditUtils.h — the editor drawing utilities' start-up state: which
// colour the editors give hot-tracked text.
#pragma once
#include "controls/base/cxGraphics.h"
#include "controls/painters/cxLookAndFeelPainters.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Colors.h"

// COLOR_HOTLIGHT where the system has it (Windows 98 and ME, NT version 5),
// else blue.
TColor GetHotTrackTextColor();

void cxEditUtilsInitialization();
void cxEditUtilsFinalization();

// Paints what lies behind AControl into ARect of ACanvas (the control's
// client coordinates): its parent, then each visible windowed sibling
// below the control that meets the area, each through WM_ERASEBKGND and
// WM_PAINT with the canvas's device context.
void DrawControlParentBackground(TControl* AControl, TcxCanvas* ACanvas, const TRect& ARect);

class TBitmap;

// Arrows pointing up (0), down (1), left (2) or right (3).
constexpr int cxadUp = 0, cxadDown = 1, cxadLeft = 2, cxadRight = 3;

// ACountLess1 + 1 filled triangles of height ASize (base 2 * ASize - 1)
// one after the other along the direction, the group centred in ARect,
// one pixel right and down when pressed.
void DrawArrows(TcxCanvas* ACanvas, int ASize, const TRect& ARect, int ADirection, int ACountLess1, bool APressed,
                TColor AColor);
// An arrow's (width, height) for a rectangle of ASize.
TSize ComputeArrowSize(TSize ASize, int ADirection);
// One-pixel lines on the sides 1 left, 4 right, 2 top, 8 bottom (in that
// order), each moving its side of ARect inwards.
void DrawButtonLines(TcxCanvas* ACanvas, TRect& ARect, int ASides, TColor AColor);
// The top-left that centres ASize in ARect; one more on each axis when
// pressed and it still fits.
void CenterInRect(const TRect& ARect, TSize ASize, int& X, int& Y, bool APressed);
// A pen polyline plus its last pixel; with AUseBrush the axis-parallel
// segments are filled with the cached brush instead.
void DrawPolyLine(TcxCanvas* ACanvas, const TPoint* APoints, int ACount, TColor AColor, bool AUseBrush);
bool IsBitmapUsable(const TBitmap* ABitmap);
void FillRectCachedBrush(TcxCanvas* ACanvas, const TRect& ARect, TColor AColor);
void FillRectWithBrush(HDC DC, const TRect& ARect, HBRUSH ABrush);
// AOuter less AInner in four strips; all of AOuter when AInner is empty.
void FillRectExcept(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, HBRUSH ABrush);
// Text-layout flags (left 0, centre 1, right 2, top 0, vertical centre $10,
// bottom $20, word wrap $100, single line $200) and the canvas's text flags.
int TextLayoutFlagsToCanvasFlags(int AFlags);
int CanvasFlagsToTextLayoutFlags(int AFlags);
class TcxCustomEditProperties;
// 1 in place when the properties have a button, else 0.
int GetNativeContentHeightCorrection(const TcxCustomEditProperties* AProperties, bool AIsInplace);
TColor GetHighlightBorderColor(bool AOffice11);

class TCustomImageList;
class TcxCustomEditViewInfo;

// A glyph at (X, Y), its transparent colour showing what lies below: on
// ABackgroundColor, or (clNone, or drawing onto ATargetBitmap) on what is
// there already. With ATargetBitmap the glyph goes onto that bitmap first
// and the bitmap then to (X, Y). A disabled glyph is drawn in the grey
// look of a disabled image, on the bitmap or on one filled with the colour.
void DrawGlyph(TcxCanvas* ACanvas, int X, int Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
               TBitmap* ATargetBitmap = nullptr);
// An image of AImages onto ABitmap (or a bitmap of the image size filled
// with ABackgroundColor), that bitmap then at ARect's top-left.
void DrawEditGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex, const TRect& ARect,
                   TColor ABackgroundColor, bool AEnabled, TBitmap* ABitmap = nullptr);
// The Windows XP painter when native style is asked and themes are
// available, else the painter of the kind.
const TcxCustomLookAndFeelPainter* GetEditLookAndFeelPainter(bool ANativeStyle, TcxLookAndFeelKind AKind);
// The buttons' vertical content offset by the first button's style (0
// default, 4 3-D, 2 the others); a native button's the theme's margins.
int GetEditButtonsContentOffset(TcxCanvas* ACanvas, const TcxCustomEditViewInfo* AViewInfo);
// The canvas's font made from a LOGFONT, and read back as one.
void SetCanvasFontFromLogFont(TcxCanvas* ACanvas, const LOGFONTA& ALogFont);
LOGFONTA GetCanvasLogFont(TcxCanvas* ACanvas);
