// PictureHeader.h — the pixel size and resolution a PNG or JPEG file states
// in its header, read without decoding a pixel: what a picture asks to be
// drawn at when nothing else gives its size. Nothing is read outside the
// bytes given.
#pragma once
#include <cstddef>
#include "platform/rtl/Types.h"

struct TPictureHeader {
  Integer Width = 0, Height = 0;  // pixels, both positive
  // Dots an inch across and down; 0 where the file states none (a PNG
  // without pHYs in metres, a JPEG without JFIF or EXIF density in inches
  // or centimetres).
  double XDpi = 0, YDpi = 0;
};

// IHDR's size and pHYs's resolution. Raises EInvalidGraphic when the file
// has no PNG signature, or no IHDR of a positive size before its image data.
TPictureHeader ReadPngHeader(const Byte* Data, std::size_t Size);

// The frame's size (the first SOFn marker before the first scan) and the
// JFIF density, else the EXIF resolution of the first image directory.
// Raises EInvalidGraphic when the file has no start-of-image marker, or no
// frame of a positive size before its first scan.
TPictureHeader ReadJpegHeader(const Byte* Data, std::size_t Size);
