// TextPlace_p.h — where the glyphs of one ExtTextOutW call go, in device
// pixels: shared by the raster text and the print job's PDF, so both put
// every glyph at the same place (the caller's dx included).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/gdi/DcObject.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextShaping.h"

struct TTextPlacement {
  std::shared_ptr<TFontInstance> Font;
  // The glyphs in visual order, each with the face that draws it (a
  // fallback face for a character the font lacks) and its cluster.
  TShapedText Shaped;
  // Each glyph's place from the baseline's start: along the text (its
  // shaped offset included) and down from the baseline.
  std::vector<double> Pos;
  std::vector<double> Down;
  double Ox = 0, Oy = 0;     // the baseline's start, device pixels
  double Ux = 1, Uy = 0;     // unit vector along the text (y down)
  double Width = 0;

  // The device position of glyph K's origin.
  double GlyphX(std::size_t K) const { return Ox + Ux * Pos[K] - Uy * Down[K]; }
  double GlyphY(std::size_t K) const { return Oy + Uy * Pos[K] + Ux * Down[K]; }
};

// Whether a call's text reads right to left: ETO_RTLREADING, or the DC's
// TA_RTLREADING alignment.
bool GdiRightToLeftReading(const TDC& D, UINT Options);

// Measures and places Str with D's font, alignment and spacing; moves D's
// current position as TA_UPDATECP asks.
TTextPlacement GdiPlaceText(TDC& D, int X, int Y, UINT Options, const char16_t* Str, UINT Count,
                            const int* Dx);
