// DibToFit.h — a DIB decoded at no more pixels than it is shown at.
#pragma once
#include "platform/gdi/Dib.h"

// DibFromInfo at no more than MaxWidth x MaxHeight pixels (each taken as at
// least 1): a bitmap larger either way keeps, of each side, that many
// pixels, each the stored pixel under its centre, picked while the bits are
// read. Its work and memory go with the bytes read and the pixels kept,
// never with the size the header claims (a few bytes of run-length data
// can claim a million pixels a row). Within the size it is DibFromInfo.
TDib DibFromInfoToFit(const Byte* Info, std::size_t InfoSize, const Byte* Bits, std::size_t BitsSize,
                      Integer MaxWidth, Integer MaxHeight, UINT Usage = DIB_RGB_COLORS,
                      const std::vector<RGBQUAD>* LogicalPalette = nullptr);
// Of the bitmap DibFromInfoToFit keeps at MaxWidth x MaxHeight, only the
// kept pixels inside Window (columns from the left, rows from the top,
// cut to the kept size; an empty window is refused): pixel for pixel what
// the whole kept bitmap holds there, its work and memory going with the
// window's pixels. A picture mostly outside the frame that shows it
// costs the part that shows.
TDib DibWindowFromInfoToFit(const Byte* Info, std::size_t InfoSize, const Byte* Bits, std::size_t BitsSize,
                            Integer MaxWidth, Integer MaxHeight, const TRect& Window,
                            UINT Usage = DIB_RGB_COLORS, const std::vector<RGBQUAD>* LogicalPalette = nullptr);
// The same for a packed bitmap (info block and pixels in one run), as
// DibFromPacked reads it.
TDib DibFromPackedToFit(const Byte* Data, std::size_t Size, Integer MaxWidth, Integer MaxHeight);
