// TextPlace_p.h — where the glyphs of one ExtTextOutW call go, in device
// pixels: shared by the raster text and the print job's PDF, so both put
// every glyph at the same place (the caller's dx included).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "platform/gdi/DcObject.h"
#include "platform/gdi/FontEngine.h"

struct TTextPlacement {
  std::shared_ptr<TFontInstance> Font;
  // The face that draws each code unit (a fallback face for a character the
  // font lacks; null for the second unit of a surrogate pair), and its glyph.
  std::vector<const TFontInstance*> Faces;
  std::vector<std::uint32_t> Glyphs;
  std::vector<double> Pos;   // pen offsets along the baseline, Count + 1 of them
  double Ox = 0, Oy = 0;     // the baseline's start, device pixels
  double Ux = 1, Uy = 0;     // unit vector along the text (y down)
  double Width = 0;
};

// Measures and places Str with D's font, alignment and spacing; moves D's
// current position as TA_UPDATECP asks.
TTextPlacement GdiPlaceText(TDC& D, int X, int Y, UINT Options, const char16_t* Str, UINT Count,
                            const int* Dx);
