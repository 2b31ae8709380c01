/*
 * Draws recorded enhanced metafile pages into a PDF file through cairo. AddPage plays a page's
 * records on a TCairoDC, whose overrides turn shapes, fills, pictures and text into cairo
 * operations in device pixels. Drawing that has no direct form there, such as inverting or
 * blending with what is already on the page, goes to TImpl::Rasterize, which replays the page up
 * to the current record on memory bitmaps and places those as pictures. The record counter in
 * TPagePlay links the two. Font faces are shared between pages in one map until ReleaseCairo.
 * Pages are added first and Close comes last; a failure is kept in Failed and stops further pages.
 */
#include "platform/gdi/PrintPdf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "platform/gdi/Blit.h"
#include "platform/gdi/Cairo_p.h"
#include "platform/gdi/BlitRop.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DibBitmaps.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/FontMarlett.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/TextPlace_p.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

// A COLORREF keeps red in its low byte and blue in its third: 0x000000FF becomes (1, 0, 0).
void SetColor(cairo_t* Cr, COLORREF C) {
  cairo_set_source_rgb(Cr, (C & 0xFF) / 255.0, ((C >> 8) & 0xFF) / 255.0, ((C >> 16) & 0xFF) / 255.0);
}

// An opaque 32-bit picture cairo can paint (RGB24 is B, G, R, x in memory,
// as our DIB sections keep it).
struct TImage {
  // Owned by this object and null when default-constructed. Copying is deleted because two owners
  // would both destroy the surface.
  cairo_surface_t* Surface = nullptr;
  TImage() = default;
  // The format carries alpha because a hatch tile leaves its gaps at 0, fully transparent, while
  // pixels made by Argb have alpha FF.
  TImage(int W, int H) : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H)) {}
  ~TImage() {
    if (Surface) cairo_surface_destroy(Surface);
  }
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;
  // cairo hands back an error surface rather than null when creation fails, so the status has to
  // be asked as well as the pointer.
  bool Ok() const { return Surface && cairo_surface_status(Surface) == CAIRO_STATUS_SUCCESS; }
  // The stride is in bytes, so the offset is added before the cast to pixels. Callers flush the
  // surface before writing through the pointer and mark it dirty afterwards; otherwise cairo may
  // work from stale contents.
  std::uint32_t* Row(int Y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(Surface) +
                                            std::ptrdiff_t(Y) * cairo_image_surface_get_stride(Surface));
  }
};

// A 32-bit DIB section, rows top down, B, G, R, x per pixel.
HBITMAP TopDownDib(int W, int H, void** Bits) {
  BITMAPINFO Bi{};
  Bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Bi.bmiHeader.biWidth = W;
  // A negative height makes the first row in memory the top one. At 32 bits a row has no padding,
  // so rows lie W * 4 bytes apart, which the copy in Rasterize relies on.
  Bi.bmiHeader.biHeight = -H;
  Bi.bmiHeader.biPlanes = 1;
  Bi.bmiHeader.biBitCount = 32;
  return CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, Bits, nullptr, 0);
}

// Swaps red and blue and sets full alpha: RGB(0x12, 0x34, 0x56) is 0x00563412 as a COLORREF and
// comes out as 0xFF123456. With alpha FF, cairo's premultiplied form equals the plain colour.
std::uint32_t Argb(COLORREF C) {
  return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

// --- faces -------------------------------------------------------------------
// cairo frees a face when the last PDF that used it is done: the FreeType
// face and the bytes it reads go with it.
struct TFaceHolder {
  // FreeType reads a memory face straight from this buffer without copying it, so the bytes must
  // not move or change while Face is open.
  std::vector<std::uint8_t> Bytes;
  FT_Face Face = nullptr;
};

// Created on first use and kept for the life of the process. It stays null when FreeType cannot
// start, which MakeCairoFace tests for.
FT_Library FreeTypeLibrary() {
  static FT_Library Lib = [] {
    FT_Library L = nullptr;
    FT_Init_FreeType(&L);
    return L;
  }();
  return Lib;
}

// Serves both as cairo's destroy callback and as the clean-up of MakeCairoFace's failures, hence
// the test for a face never opened. The face is closed before the bytes it reads are deleted.
void FreeFaceHolder(void* P) {
  auto* H = static_cast<TFaceHolder*>(P);
  if (H->Face) FT_Done_Face(H->Face);
  delete H;
}

// Returns a face on which the caller holds one reference, or null when the font has no bytes or
// FreeType cannot open them.
cairo_font_face_t* MakeCairoFace(const TFontInstance& Font) {
  auto* H = new TFaceHolder;
  const std::string_view Bytes = Font.DrawingFaceBytes();
  // The holder takes its own copy of the bytes, because cairo can keep the face in use after the
  // TFontInstance is gone.
  H->Bytes.assign(Bytes.begin(), Bytes.end());
  if (H->Bytes.empty() || !FreeTypeLibrary() ||
      FT_New_Memory_Face(FreeTypeLibrary(), H->Bytes.data(), FT_Long(H->Bytes.size()), 0, &H->Face) != 0) {
    FreeFaceHolder(H);
    return nullptr;
  }
  cairo_font_face_t* Face = cairo_ft_font_face_create_for_ft_face(H->Face, 0);
  static const cairo_user_data_key_t Key{};
  // From here on cairo owns the holder and frees it with the last reference to the face. If
  // attaching fails, cairo has not taken it, so both are released here, the cairo face first
  // because it refers to the FreeType face.
  if (cairo_font_face_set_user_data(Face, &Key, H, FreeFaceHolder) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(Face);
    FreeFaceHolder(H);
    return nullptr;
  }
  // The synthesis flags belong to the cairo face itself. FaceFor therefore puts the same two flags
  // in its key, or plain and emboldened text would share one face.
  unsigned Synth = 0;
  if (Font.Face().SynthBold) Synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (Font.Face().SynthItalic) Synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (Synth) cairo_ft_font_face_set_synthesize(Face, Synth);
  return Face;
}

// The missing-glyph box as the one glyph of a font of its own, in ems of
// the face it stands in for. cairo leaves out of the page a run of glyphs
// that inks nothing, and its text with it: a character no face has is
// shown by a glyph that draws its box, so the character reaches the text.
struct TBoxGlyph {
  // Horizontal edges are divided by the em width and vertical ones by the em height: an edge at 5
  // pixels with an em width of 20 is stored as 0.25. The font matrix set in ShowGlyphs scales it
  // back.
  double Outer[4], Inner[4];  // left, top, right, bottom
  double Advance;             // glyph 0's, so readers see no gap after it
};
// cairo identifies user data by the address of the key, so MakeBoxFace and RenderBoxGlyph must use
// this same object.
const cairo_user_data_key_t BoxGlyphKey{};

// Called by cairo to draw a glyph in em units. The glyph number is ignored, so whichever index is
// shown yields the box. Under the even-odd rule the inner rectangle becomes a hole in the outer
// one, leaving just the frame inked.
cairo_status_t RenderBoxGlyph(cairo_scaled_font_t* Font, unsigned long, cairo_t* Cr, cairo_text_extents_t* Extents) {
  const auto* B =
      static_cast<const TBoxGlyph*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(Font), &BoxGlyphKey));
  if (!B) return CAIRO_STATUS_USER_FONT_ERROR;
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const double* R : {B->Outer, B->Inner}) cairo_rectangle(Cr, R[0], R[1], R[2] - R[0], R[3] - R[1]);
  cairo_fill(Cr);
  Extents->x_advance = B->Advance;
  return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t* MakeBoxFace(const TBoxGlyph& Glyph) {
  cairo_font_face_t* Face = cairo_user_font_face_create();
  cairo_user_font_face_set_render_glyph_func(Face, RenderBoxGlyph);
  // The face outlives the caller's local value, so it gets a heap copy, deleted by the callback
  // when cairo drops the face. If attaching fails the copy is still ours to delete.
  auto* Copy = new TBoxGlyph(Glyph);
  if (cairo_font_face_set_user_data(Face, &BoxGlyphKey, Copy, [](void* P) { delete static_cast<TBoxGlyph*>(P); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete Copy;
    cairo_font_face_destroy(Face);
    return nullptr;
  }
  return Face;
}

// --- the cairo DC ------------------------------------------------------------------

class TCairoDC : public TDC {
public:
  using TRasterize = std::function<void(const TRect& DeviceArea)>;
  // The cairo context and the face map belong to the writer and must outlive this DC. Rasterize is
  // called with an area in device pixels whenever an operation cannot be written directly.
  TCairoDC(cairo_t* Cr, const TDeviceCaps& Caps, TRasterize Rasterize,
           std::map<std::string, cairo_font_face_t*>& Faces)
      : TDC(OBJ_DC, Caps), FCr(Cr), FRasterize(std::move(Rasterize)), FFaces(Faces) {}

  // Shapes go through the DC's own path: the base adds each to a path in
  // device coordinates, which cairo then fills and strokes.
  BOOL LineTo(int X, int Y) override { return Shape(false, [&] { return TDC::LineTo(X, Y); }); }
  // The first argument to Shape tells whether the figure has an interior: open lines and curves
  // pass false and are stroked, closed figures pass true and are filled with the brush before
  // being stroked.
  BOOL Polyline(const TPoint* P, int N) override { return Shape(false, [&] { return TDC::Polyline(P, N); }); }
  BOOL PolylineTo(const TPoint* P, int N) override { return Shape(false, [&] { return TDC::PolylineTo(P, N); }); }
  BOOL Polygon(const TPoint* P, int N) override { return Shape(true, [&] { return TDC::Polygon(P, N); }); }
  BOOL PolyPolygon(const TPoint* P, const int* C, int N) override {
    return Shape(true, [&] { return TDC::PolyPolygon(P, C, N); });
  }
  BOOL PolyPolyline(const TPoint* P, const DWORD* C, DWORD N) override {
    return Shape(false, [&] { return TDC::PolyPolyline(P, C, N); });
  }
  BOOL PolyBezier(const TPoint* P, DWORD N) override { return Shape(false, [&] { return TDC::PolyBezier(P, N); }); }
  BOOL PolyBezierTo(const TPoint* P, DWORD N) override {
    return Shape(false, [&] { return TDC::PolyBezierTo(P, N); });
  }
  BOOL PolyDraw(const TPoint* P, const BYTE* T, int N) override {
    return Shape(false, [&] { return TDC::PolyDraw(P, T, N); });
  }
  BOOL Rectangle(int L, int T, int R, int B) override {
    return Shape(true, [&] { return TDC::Rectangle(L, T, R, B); });
  }
  BOOL RoundRect(int L, int T, int R, int B, int W, int H) override {
    return Shape(true, [&] { return TDC::RoundRect(L, T, R, B, W, H); });
  }
  BOOL Ellipse(int L, int T, int R, int B) override { return Shape(true, [&] { return TDC::Ellipse(L, T, R, B); }); }
  BOOL Arc(int L, int T, int R, int B, int XS, int YS, int XE, int YE) override {
    return Shape(false, [&] { return TDC::Arc(L, T, R, B, XS, YS, XE, YE); });
  }
  BOOL ArcTo(int L, int T, int R, int B, int XS, int YS, int XE, int YE) override {
    return Shape(false, [&] { return TDC::ArcTo(L, T, R, B, XS, YS, XE, YE); });
  }
  BOOL Chord(int L, int T, int R, int B, int XS, int YS, int XE, int YE) override {
    return Shape(true, [&] { return TDC::Chord(L, T, R, B, XS, YS, XE, YE); });
  }
  BOOL Pie(int L, int T, int R, int B, int XS, int YS, int XE, int YE) override {
    return Shape(true, [&] { return TDC::Pie(L, T, R, B, XS, YS, XE, YE); });
  }
  BOOL AngleArc(int X, int Y, DWORD Radius, float Start, float Sweep) override {
    return Shape(false, [&] { return TDC::AngleArc(X, Y, Radius, Start, Sweep); });
  }

  // These three take the path the program built itself between BeginPath and EndPath, unlike the
  // shapes above, which build a temporary one.
  BOOL FillPath() override { return DrawOwnPath(true, false); }
  BOOL StrokePath() override { return DrawOwnPath(false, true); }
  BOOL StrokeAndFillPath() override { return DrawOwnPath(true, true); }

  BOOL FillRect(const TRect& R, HBRUSH Brush) override {
    auto* B = BrushOf(Brush);
    if (!B) return FALSE;
    FillDeviceRects({DeviceBox(R)}, *B);
    return TRUE;
  }
  BOOL FrameRect(const TRect& R, HBRUSH Brush) override {
    auto* B = BrushOf(Brush);
    if (!B) return FALSE;
    if (R.Right <= R.Left || R.Bottom <= R.Top) return TRUE;
    // Four strips one logical unit thick: {0, 0, 10, 5} gives {0, 0, 10, 1}, {0, 4, 10, 5}, {0, 0,
    // 1, 5} and {9, 0, 10, 5}. Each corner lies in two strips, but they are filled together as one
    // path, so it is painted once.
    FillDeviceRects({DeviceBox({R.Left, R.Top, R.Right, R.Top + 1}), DeviceBox({R.Left, R.Bottom - 1, R.Right, R.Bottom}),
                     DeviceBox({R.Left, R.Top, R.Left + 1, R.Bottom}), DeviceBox({R.Right - 1, R.Top, R.Right, R.Bottom})},
                    *B);
    return TRUE;
  }
  // Inverting depends on the pixels already there, which the PDF surface cannot be asked for. The
  // replay draws them on a bitmap and inverts them there.
  BOOL InvertRect(const TRect& R) override {
    FRasterize(DeviceBox(R));
    return TRUE;
  }
  // The pixel is one logical unit, so it can cover several device pixels when the mapping
  // enlarges. The return value is the colour asked for.
  COLORREF SetPixel(int X, int Y, COLORREF C) override {
    TBrushObject B;
    B.Color = C;
    FillDeviceRects({DeviceBox({X, Y, X + 1, Y + 1})}, B);
    return C;
  }
  BOOL FillRgn(const TRegionData& Rgn, HBRUSH Brush) override {
    auto* B = BrushOf(Brush);
    if (!B) return FALSE;
    // Under a rotated mapping a region's rectangles are no longer upright boxes in device space,
    // so filling their DeviceBox would paint the wrong area.
    if (!AxisAligned()) {
      FRasterize(DeviceBox(Rgn.Bounds()));
      return TRUE;
    }
    std::vector<TRect> Rects;
    for (const TRect& R : Rgn.Rects()) Rects.push_back(DeviceBox(R));
    FillDeviceRects(Rects, *B);
    return TRUE;
  }
  BOOL PaintRgn(const TRegionData& Rgn) override { return FillRgn(Rgn, State().Brush); }
  // The area is widened by the frame's width and height on each side. The brush is not needed
  // here, since the replayed record draws the frame itself.
  BOOL FrameRgn(const TRegionData& Rgn, HBRUSH, int W, int H) override {
    TRect B = Rgn.Bounds();
    FRasterize(DeviceBox({B.Left - W, B.Top - H, B.Right + W, B.Bottom + H}));
    return TRUE;
  }
  BOOL InvertRgn(const TRegionData& Rgn) override {
    FRasterize(DeviceBox(Rgn.Bounds()));
    return TRUE;
  }

  BOOL ExtTextOutW(int X, int Y, UINT Options, const TRect* Rect, const char16_t* Str, UINT Count,
                   const int* Dx) override;

  // Black, white and a plain brush fill do not depend on the page and stay vector fills. Other
  // raster operations are replayed as pixels over the same box.
  BOOL PatBlt(int X, int Y, int W, int H, DWORD Rop) override {
    const TRect Box = DeviceBox({X, Y, X + W, Y + H});
    if (Rop == BLACKNESS || Rop == WHITENESS) {
      TBrushObject B;
      B.Color = Rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
      FillDeviceRects({Box}, B);
    } else if (Rop == PATCOPY) {
      if (auto* B = CurrentBrush()) FillDeviceRects({Box}, *B);
    } else {
      FRasterize(Box);
    }
    return TRUE;
  }
  BOOL BitBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, DWORD Rop) override {
    return StretchBlt(X, Y, W, H, Src, XSrc, YSrc, W, H, Rop);
  }
  BOOL StretchBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int WSrc, int HSrc,
                  DWORD Rop) override;
  int StretchDIBits(int X, int Y, int W, int H, int XSrc, int YSrc, int WSrc, int HSrc, const void* Bits,
                    const BITMAPINFO* Info, UINT Usage, DWORD Rop) override;
  // Only the target area is of use: the replay runs the same record, with its pixels, on a raster
  // DC. The scan line count goes back as the result, as GDI reports it.
  int SetDIBitsToDevice(int X, int Y, DWORD W, DWORD H, int, int, UINT, UINT Lines, const void*,
                        const BITMAPINFO*, UINT) override {
    FRasterize(DeviceBox({X, Y, X + int(W), Y + int(H)}));
    return int(Lines);
  }
  BOOL MaskBlt(int X, int Y, int W, int H, HDC, int, int, HBITMAP, int, int, DWORD) override {
    FRasterize(DeviceBox({X, Y, X + W, Y + H}));
    return TRUE;
  }
  BOOL GradientFill(const TRIVERTEX* Vert, ULONG NVert, const void*, ULONG, ULONG) override;
  BOOL AlphaBlend(int X, int Y, int W, int H, HDC, int, int, int, int, const BLENDFUNCTION&) override {
    FRasterize(DeviceBox({X, Y, X + W, Y + H}));
    return TRUE;
  }
  BOOL TransparentBlt(int X, int Y, int W, int H, HDC, int, int, int, int, UINT) override {
    FRasterize(DeviceBox({X, Y, X + W, Y + H}));
    return TRUE;
  }

private:
  template <class TOp>
  BOOL Shape(bool Closed, TOp Op);
  BOOL DrawOwnPath(bool Fill, bool Stroke);
  // Fills and/or strokes a device path with the DC's brush and pen (or
  // rasterizes it when the R2 mode reads the page).
  void DrawPath(const TPathData& P, bool Fill, bool Stroke);
  // Replaces cairo's current path with P, whose points are already in device pixels.
  void AddPath(const TPathData& P);
  // Sets width, colour, caps, joins and dashes for the current pen; false means there is nothing
  // to stroke.
  bool ApplyPen();
  // The brush as cairo's source; false for a hollow brush.
  bool SetBrushSource(const TBrushObject& B);
  // Paints with the brush under the DC's clip and takes no account of the R2 mode.
  void FillDeviceRects(const std::vector<TRect>& Rects, const TBrushObject& B);
  TRect DeviceBox(const TRect& R) const;
  TBrushObject* BrushOf(HBRUSH H) const {
    auto* B = GdiLookupAs<TBrushObject>(H);
    return B;
  }
  cairo_font_face_t* FaceFor(const TFontInstance& Font);
  cairo_font_face_t* BoxFaceFor(const TFontInstance& Font, double XEm, double Em);
  void ShowGlyphs(cairo_font_face_t* Face, double XEm, double Em, double Angle, const std::vector<cairo_glyph_t>& Glyphs,
                  const std::string& Utf8, const std::vector<cairo_text_cluster_t>& Clusters);
  void GlyphOutlines(const TTextPlacement& P, const char16_t* Str, UINT I);
  void MissingBoxes(const TTextPlacement& P, const TShapedRun& Run, std::size_t From, std::size_t To,
                    std::u16string_view Text);

  // Borrowed from the writer, which destroys the context and the faces in ReleaseCairo.
  cairo_t* FCr;
  TRasterize FRasterize;
  std::map<std::string, cairo_font_face_t*>& FFaces;
};

// Saves cairo's state with the DC's clip applied; restores it on exit.
class TClipped {
public:
  // A path left over from earlier drawing would be added to the clip, so it is dropped first. A
  // clip region without rectangles leaves an empty path, and clipping to that hides all drawing
  // until the restore.
  TClipped(cairo_t* Cr, const TRegionData& Clip) : FCr(Cr) {
    cairo_save(Cr);
    cairo_new_path(Cr);
    for (const TRect& R : Clip.Rects()) cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
    cairo_clip(Cr);
  }
  ~TClipped() { cairo_restore(FCr); }

private:
  cairo_t* FCr;
};

// Mapping modes may flip an axis, so the mapped corners are put in order again: if Top 10 maps to
// 90 and Bottom 20 to 80, the box runs from 80 to 90.
TRect TCairoDC::DeviceBox(const TRect& R) const {
  TPoint A = ToDevice(TPoint(R.Left, R.Top)), B = ToDevice(TPoint(R.Right, R.Bottom));
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// Lets the base class turn the call into device-space path points, then draws those with cairo. Op
// runs inside a temporary path, whether or not anything will show, so that the base also updates
// the current position. When Op reports failure nothing is drawn.
template <class TOp>
BOOL TCairoDC::Shape(bool Closed, TOp Op) {
  if (PathOpen()) return Op();   // the program's own path: the base collects it
  if (State().Rop2 == R2_NOP) {
    // Nothing shows, but the current position still moves.
    TDC::BeginPath();
    BOOL R = Op();
    TDC::AbortPath();
    return R;
  }
  TDC::BeginPath();
  BOOL R = Op();
  TDC::EndPath();
  // The path is copied because AbortPath discards it, and the DC must be out of path mode again
  // before drawing starts.
  TPathData P = State().Path;
  TDC::AbortPath();
  if (R) DrawPath(P, Closed, true);
  return R;
}

// Refuses a path that has not been finished. A finished one is used up: it is copied and removed
// from the DC before drawing, so a second FillPath finds none.
BOOL TCairoDC::DrawOwnPath(bool Fill, bool Stroke) {
  if (!State().Path.Closed) return FALSE;
  TPathData P = State().Path;
  TDC::AbortPath();
  DrawPath(P, Fill, Stroke);
  return TRUE;
}

void TCairoDC::AddPath(const TPathData& P) {
  cairo_new_path(FCr);
  // The shortest of the three arrays sets the bound, so an index is valid in all of them.
  const std::size_t N = std::min({P.X.size(), P.Y.size(), P.Types.size()});
  for (std::size_t I = 0; I < N; ++I) {
    // The close flag is combined with the point type, so it is masked off for the comparisons and
    // tested separately below.
    const BYTE T = P.Types[I] & ~BYTE(PT_CLOSEFIGURE);
    if (T == PT_MOVETO) {
      cairo_move_to(FCr, P.X[I], P.Y[I]);
    } else if (T == PT_BEZIERTO && I + 2 < N) {
      cairo_curve_to(FCr, P.X[I], P.Y[I], P.X[I + 1], P.Y[I + 1], P.X[I + 2], P.Y[I + 2]);
      I += 2;
    } else {
      cairo_line_to(FCr, P.X[I], P.Y[I]);
    }
    if (P.Types[I] & PT_CLOSEFIGURE) cairo_close_path(FCr);
  }
}

bool TCairoDC::ApplyPen() {
  TPenObject* Pen = CurrentPen();
  if (!Pen || Pen->LineStyle() == PS_NULL) return false;
  // A pen wider than 1 is treated as geometric even without the style. Its width follows the
  // mapping, 3 units at a scale of 0.5 giving 1.5 pixels, but never drops below one device pixel.
  // Other pens are one device pixel at any scale.
  const bool Geometric = Pen->Geometric() || Pen->Width > 1;
  const double W = Geometric ? std::max(1.0, Pen->Width * DeviceScaleX()) : 1.0;
  cairo_set_line_width(FCr, W);
  COLORREF C = Pen->Color;
  // The stock DC_PEN has no colour of its own to draw with; it takes the one set on the DC. It is
  // recognised by being the same object, not by handle value.
  if (GdiLookup(State().Pen) == GdiLookup(GdiStockObject(DC_PEN))) C = State().DCPenColor;
  SetColor(FCr, C);
  cairo_line_cap_t Cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t Join = CAIRO_LINE_JOIN_MITER;
  if (Geometric) {
    // The round cap and round join have the value 0 in GDI, so a geometric pen without these bits
    // set gets round ones. Cosmetic pens keep the butt cap and miter join chosen above.
    const DWORD EndCap = Pen->Style & PS_ENDCAP_MASK, JoinBits = Pen->Style & PS_JOIN_MASK;
    Cap = EndCap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
        : EndCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND;
    Join = JoinBits == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
         : JoinBits == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND;
  }
  cairo_set_line_cap(FCr, Cap);
  cairo_set_line_join(FCr, Join);
  cairo_set_miter_limit(FCr, State().MiterLimit);
  // Dashes of a cosmetic pen are device pixels; a geometric pen's scale with it.
  std::vector<double> Dash;
  // Dash lengths are multiples of this unit: PS_DASH is 18 on and 6 off for a cosmetic pen, and 36
  // on and 12 off for a geometric pen 2 pixels wide.
  const double U = Geometric ? W : 1.0;
  switch (Pen->LineStyle()) {
    case PS_DASH: Dash = {18 * U, 6 * U}; break;
    case PS_DOT: case PS_ALTERNATE: Dash = {3 * U, 3 * U}; break;
    case PS_DASHDOT: Dash = {9 * U, 6 * U, 3 * U, 6 * U}; break;
    case PS_DASHDOTDOT: Dash = {9 * U, 3 * U, 3 * U, 3 * U, 3 * U, 3 * U}; break;
    case PS_USERSTYLE:
      for (DWORD V : Pen->UserStyle) Dash.push_back(std::max(0.0, double(V) * U));
      break;
    default: break;
  }
  // A count of zero tells cairo to draw a solid line.
  cairo_set_dash(FCr, Dash.empty() ? nullptr : Dash.data(), int(Dash.size()), 0);
  return true;
}

// A stock DC brush takes its colour from the DC's state, like the DC pen. For tiled brushes the
// source is set in device space, so neighbouring shapes continue one pattern.
bool TCairoDC::SetBrushSource(const TBrushObject& B) {
  if (B.Style == BS_NULL) return false;
  if (B.Style == BS_SOLID) {
    SetColor(FCr, B.DCBrush ? State().DCBrushColor : B.Color);
    return true;
  }
  // Patterns and hatches: the tile GDI paints, repeated from the brush origin.
  int W = 8, H = 8;
  if (B.Style != BS_HATCHED) {
    W = B.PatWidth;
    H = B.PatHeight;
  }
  // Sizes without a usable tile fall back to the brush's colour. The upper limit keeps a tile
  // within 4096 * 4096 * 4 bytes, 64 MiB.
  if (W <= 0 || H <= 0 || W > 4096 || H > 4096) {
    SetColor(FCr, B.Color);
    return true;
  }
  TImage Tile(W, H);
  if (!Tile.Ok()) return false;
  cairo_surface_flush(Tile.Surface);
  const COLORREF Fore = State().TextColor, Back = State().BkColor;
  for (int Y = 0; Y < H; ++Y) {
    std::uint32_t* Row = Tile.Row(Y);
    for (int X = 0; X < W; ++X) {
      // Zero is a fully transparent pixel. It remains for the gaps of a hatch unless the
      // background mode is OPAQUE, so the page shows through between the lines.
      std::uint32_t Px = 0;
      if (B.Style == BS_HATCHED) {
        bool On = false;
        switch (B.Hatch) {
          case HS_HORIZONTAL: On = Y == 4; break;
          case HS_VERTICAL: On = X == 4; break;
          case HS_FDIAGONAL: On = X == Y; break;
          case HS_BDIAGONAL: On = X == 7 - Y; break;
          case HS_CROSS: On = X == 4 || Y == 4; break;
          case HS_DIAGCROSS: On = X == Y || X == 7 - Y; break;
        }
        if (On) Px = Argb(B.Color);
        else if (State().BkMode == OPAQUE) Px = Argb(Back);
      } else if (B.PatMono) {
        const std::size_t I = std::size_t(Y) * W + X;
        // In a monochrome pattern a set bit takes the background colour and a clear one the text
        // colour, the GDI rule. Bits are stored row after row: with W = 8, pixel X = 3 of row 2 is
        // entry 19. Entries past the end count as clear.
        Px = Argb(I < B.PatBits.size() && B.PatBits[I] ? Back : Fore);
      } else {
        const std::size_t I = std::size_t(Y) * W + X;
        // Pixels the pattern has no colour for come out black.
        Px = Argb(I < B.PatColors.size() ? B.PatColors[I] : 0);
      }
      Row[X] = Px;
    }
  }
  cairo_surface_mark_dirty(Tile.Surface);
  cairo_pattern_t* Pat = cairo_pattern_create_for_surface(Tile.Surface);
  cairo_pattern_set_extend(Pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(Pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t M;
  // A pattern matrix maps page positions to tile positions, so the origin is subtracted: with a
  // brush origin of 3, page x = 3 samples tile x = 0.
  cairo_matrix_init_translate(&M, -State().BrushOrg.X, -State().BrushOrg.Y);
  cairo_pattern_set_matrix(Pat, &M);
  cairo_set_source(FCr, Pat);
  // The context keeps its own reference to the pattern, and the pattern one to the surface, so
  // both survive this release and the end of Tile.
  cairo_pattern_destroy(Pat);
  return true;
}

void TCairoDC::DrawPath(const TPathData& P, bool Fill, bool Stroke) {
  if (P.X.empty()) return;
  const int Rop2 = State().Rop2;
  if (Rop2 == R2_NOP) return;
  // The other R2 modes combine pen and brush with the pixels on the page, so the area goes to the
  // raster side. It is the path's bounding box, found from its points; a curve stays within the
  // box of its control points.
  if (Rop2 != R2_COPYPEN) {
    double L = P.X[0], R = P.X[0], T = P.Y[0], B = P.Y[0];
    for (std::size_t I = 0; I < P.X.size() && I < P.Y.size(); ++I) {
      L = std::min(L, P.X[I]);
      R = std::max(R, P.X[I]);
      T = std::min(T, P.Y[I]);
      B = std::max(B, P.Y[I]);
    }
    TPenObject* Pen = CurrentPen();
    // Room for the stroke beyond the points: a pen of width 3 at scale 1 widens the box by 3 + 2 =
    // 5 pixels on each side. Rasterize cuts the box to the page afterwards.
    const int Grow = int(std::ceil((Pen ? std::max(1, Pen->Width) : 1) * DeviceScaleX())) + 2;
    FRasterize({int(std::floor(L)) - Grow, int(std::floor(T)) - Grow, int(std::ceil(R)) + Grow,
                int(std::ceil(B)) + Grow});
    return;
  }
  // One saved state covers the fill and the stroke, so the colour, dashes and fill rule set below
  // are undone on return.
  TClipped C(FCr, DeviceClip());
  if (Fill) {
    if (TBrushObject* B = CurrentBrush(); B && SetBrushSource(*B)) {
      AddPath(P);
      cairo_set_fill_rule(FCr, State().PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(FCr);
    }
  }
  if (Stroke && ApplyPen()) {
    // cairo_fill used up the path, so it is built again. The stroke comes second to lie on top of
    // the fill's edge.
    AddPath(P);
    cairo_stroke(FCr);
  }
}

// All rectangles form one path and are filled in one go under cairo's default winding rule, so
// overlaps are painted once. Under the even-odd rule the corners of FrameRect would become holes.
// A hollow brush draws nothing, and empty rectangles are left out.
void TCairoDC::FillDeviceRects(const std::vector<TRect>& Rects, const TBrushObject& B) {
  TClipped C(FCr, DeviceClip());
  if (!SetBrushSource(B)) return;
  cairo_new_path(FCr);
  for (const TRect& R : Rects)
    if (R.Right > R.Left && R.Bottom > R.Top) cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(FCr);
}

cairo_font_face_t* TCairoDC::FaceFor(const TFontInstance& Font) {
  // One face per member of a file: every font realized to it shares the
  // glyph indices, whatever charset or encoding it was asked in.
  std::string Key = Font.FilePath() + "#" + std::to_string(Font.FaceIndex());
  if (Font.Face().SynthBold) Key += "|b";
  if (Font.Face().SynthItalic) Key += "|i";
  auto It = FFaces.find(Key);
  if (It != FFaces.end()) return It->second;
  cairo_font_face_t* Face = MakeCairoFace(Font);
  // A null face is stored too, so a font that cannot be opened is not tried again for each run of
  // text; ShowGlyphs skips it. The map holds the reference that ReleaseCairo drops.
  FFaces[Key] = Face;
  return Face;
}

cairo_font_face_t* TCairoDC::BoxFaceFor(const TFontInstance& Font, double XEm, double Em) {
  const TFontInstance::TMissingBox* Box = Font.MissingBox();
  if (!Box) return nullptr;
  const TRect O = Box->Outer, I = Box->Inner();
  const TBoxGlyph G{{O.Left / XEm, O.Top / Em, O.Right / XEm, O.Bottom / Em},
                    {I.Left / XEm, I.Top / Em, I.Right / XEm, I.Bottom / Em},
                    Font.GlyphAdvance(0) / XEm};
  // The key is made of the box's proportions instead of a font name, so fonts and sizes whose
  // boxes agree to the six decimals of to_string share one face.
  std::string Key = "box " + std::to_string(G.Advance);
  for (const double* R : {G.Outer, G.Inner})
    for (int K = 0; K < 4; ++K) Key += " " + std::to_string(R[K]);
  auto It = FFaces.find(Key);
  if (It != FFaces.end()) return It->second;
  return FFaces[Key] = MakeBoxFace(G);
}

// Glyphs of one face at the font's size and angle, with the text they stand
// for where there is one.
void TCairoDC::ShowGlyphs(cairo_font_face_t* Face, double XEm, double Em, double Angle,
                          const std::vector<cairo_glyph_t>& Glyphs, const std::string& Utf8,
                          const std::vector<cairo_text_cluster_t>& Clusters) {
  // Both a font without a usable face and an empty range end here, so callers need not test for
  // them.
  if (!Face || Glyphs.empty()) return;
  cairo_set_font_face(FCr, Face);
  cairo_matrix_t M;
  cairo_matrix_init_scale(&M, XEm, Em);
  cairo_matrix_t Rot;
  cairo_matrix_init_rotate(&Rot, Angle);
  // cairo applies the first matrix first: the glyph is stretched to its em width and height along
  // its own axes and then turned. The other order would skew rotated text whose width differs from
  // its height.
  cairo_matrix_multiply(&M, &M, &Rot);
  cairo_set_font_matrix(FCr, &M);
  // Hinting would fit shapes and advances to a pixel grid. The glyph positions are already fixed
  // by the text placement, and a PDF is viewed at many resolutions, so it is turned off.
  cairo_font_options_t* Fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(Fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(Fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(FCr, Fo);
  cairo_font_options_destroy(Fo);
  if (Clusters.empty())
    cairo_show_glyphs(FCr, Glyphs.data(), int(Glyphs.size()));
  else
    cairo_show_text_glyphs(FCr, Utf8.data(), int(Utf8.size()), Glyphs.data(), int(Glyphs.size()), Clusters.data(),
                           int(Clusters.size()), cairo_text_cluster_flags_t(0));
}

// Adds one glyph's contours to the current path and leaves the filling to the caller, so a whole
// run is filled at once. The character comes from the low byte of the code unit that the glyph's
// cluster points to.
void TCairoDC::GlyphOutlines(const TTextPlacement& P, const char16_t* Str, UINT I) {
  const TFontInstance& Font = *P.Shaped.Glyphs[I].Font;
  std::vector<FT_Vector> Points;
  std::vector<short> Ends;
  const double Em = Font.EmPixels();
  double XEm = Em;
  // A font width set by the program stretches the em in proportion to the average character width:
  // lfWidth 12 with an average of 10 and an em of 20 gives 24.
  if (Font.LogFont().lfWidth) XEm = std::abs(double(Font.LogFont().lfWidth)) * Em / std::max<LONG>(1, Font.Metrics().tmAveCharWidth);
  MarlettGlyphOutline(char(Str[P.Shaped.Glyphs[I].Cluster] & 0xFF), XEm, Em, Points, Ends);
  const double Px = P.GlyphX(I), Py = P.GlyphY(I);
  // V is the text direction turned a quarter, pointing from the baseline towards the descent: for
  // horizontal text U is (1, 0) and V is (0, 1), down in device space.
  const double Vx = -P.Uy, Vy = P.Ux;
  std::size_t Start = 0;
  // Each entry is the index of a contour's last point: ends 3 and 7 mean contours of points 0 to 3
  // and 4 to 7.
  for (short End : Ends) {
    for (std::size_t K = Start; K <= std::size_t(End) && K < Points.size(); ++K) {
      // Outline points are in 64ths of a pixel with y upwards, so a y of 128 lies 2 pixels above
      // the baseline and becomes -2.
      const double Gx = Points[K].x / 64.0, Gy = -Points[K].y / 64.0;
      const double X = Px + P.Ux * Gx + Vx * Gy, Y = Py + P.Uy * Gx + Vy * Gy;
      K == Start ? cairo_move_to(FCr, X, Y) : cairo_line_to(FCr, X, Y);
    }
    cairo_close_path(FCr);
    Start = std::size_t(End) + 1;
  }
}

// A face whose glyph 0 has no outline shows nothing for a character no
// face has: the box the screen draws in its place goes over it.
void TCairoDC::MissingBoxes(const TTextPlacement& P, const TShapedRun& Run, std::size_t From, std::size_t To,
                            std::u16string_view Text) {
  const TFontInstance::TMissingBox* Box = Run.Font->MissingBox();
  if (!Box) return;
  const double Vx = -P.Uy, Vy = P.Ux;
  // Saved so that the even-odd rule does not stay in force for text drawn later. With that rule
  // the inner rectangle cuts a hole in the outer one, leaving a frame.
  cairo_save(FCr);
  cairo_new_path(FCr);
  cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_EVEN_ODD);
  for (std::size_t K = From; K < To; ++K) {
    if (!IsMissingGlyph(P.Shaped.Glyphs[K], Text)) continue;
    const double Px = P.GlyphX(K), Py = P.GlyphY(K);
    for (const TRect& R : {Box->Outer, Box->Inner()}) {
      // The box's edges are offsets from the glyph's origin along the text direction and across
      // it, so all four corners turn with rotated text.
      cairo_move_to(FCr, Px + P.Ux * R.Left + Vx * R.Top, Py + P.Uy * R.Left + Vy * R.Top);
      cairo_line_to(FCr, Px + P.Ux * R.Right + Vx * R.Top, Py + P.Uy * R.Right + Vy * R.Top);
      cairo_line_to(FCr, Px + P.Ux * R.Right + Vx * R.Bottom, Py + P.Uy * R.Right + Vy * R.Bottom);
      cairo_line_to(FCr, Px + P.Ux * R.Left + Vx * R.Bottom, Py + P.Uy * R.Left + Vy * R.Bottom);
      cairo_close_path(FCr);
    }
  }
  cairo_fill(FCr);
  cairo_restore(FCr);
}

namespace {
// The text a cluster stands for, as the PDF carries it. Readers lay a
// cluster's characters out across its glyphs from the left and read a
// right-to-left line from the right: a right-to-left cluster (a letter and
// its marks, a ligature) goes in reversed, so that each mark reads after
// the letter it was typed after, not before it or on the next letter.
// A letter's marks stand inside its box, their origins well inside it: a
// reader placing the cluster's text from the first mark's origin, or a mark
// by its own, parts the word there or gives the mark to the letter before.
// So the letter (the cluster's widest glyph) carries the whole text over
// its own box and the marks carry none.
std::u16string ClusterText(std::u16string_view Text, const TGlyphCluster& C, bool RightToLeft) {
  // Both ends are held within the text and To is never below From: units 4 to 9 of a text of 5
  // become 4 to 5.
  const std::size_t From = std::min<std::size_t>(C.FirstUnit, Text.size());
  const std::size_t To = std::clamp<std::size_t>(C.EndUnit, From, Text.size());
  std::u16string Units(Text.substr(From, To - From));
  if (!RightToLeft || Units.size() < 2) return Units;
  std::u16string Out;
  for (std::size_t I = Units.size(); I > 0; --I) {
    // A surrogate pair is moved as a whole. Reversing letter, high, low must give high, low,
    // letter; swapped halves would not encode as a character. The extra decrement steps over the
    // second half.
    if (I >= 2 && IsLowSurrogate(Units[I - 1]) && IsHighSurrogate(Units[I - 2])) {
      Out += Units[I - 2];
      Out += Units[I - 1];
      --I;
    } else {
      Out += Units[I - 1];
    }
  }
  return Out;
}

// The glyph of a cluster that carries its text: its widest, the letter.
std::size_t WidestGlyph(const TShapedText& Shaped, const TGlyphCluster& C) {
  // The comparison is strict, so among glyphs of equal width the first one carries the text.
  std::size_t Widest = C.FirstGlyph;
  for (std::size_t K = C.FirstGlyph; K < C.EndGlyph && K < Shaped.Glyphs.size(); ++K)
    if (Shaped.Glyphs[K].Advance > Shaped.Glyphs[Widest].Advance) Widest = K;
  return Widest;
}
}  // namespace

// Paints in GDI's order: the opaque rectangle, the background band, the glyphs run by run, then
// underline and strikeout. Inside an open path the base class collects the outlines instead and
// nothing is painted here.
BOOL TCairoDC::ExtTextOutW(int X, int Y, UINT Options, const TRect* Rect, const char16_t* Str, UINT Count,
                           const int* Dx) {
  if (Count && !Str) return FALSE;
  if (PathOpen()) return TDC::ExtTextOutW(X, Y, Options, Rect, Str, Count, Dx);
  const TTextPlacement P = GdiPlaceText(*this, X, Y, Options, Str, Count, Dx);
  const TEXTMETRICW& Tm = P.Font->Metrics();
  const double Vx = -P.Uy, Vy = P.Ux;
  // Fills a band in text coordinates: From and To run along the baseline, Top and Bottom across
  // it, positive towards the descent. For horizontal text with its origin at (100, 50), Quad(0,
  // 80, -12, 3) covers (100, 38) to (180, 53).
  auto Quad = [&](double From, double To, double Top, double Bottom) {
    const double X0 = P.Ox + P.Ux * From, Y0 = P.Oy + P.Uy * From;
    const double X1 = P.Ox + P.Ux * To, Y1 = P.Oy + P.Uy * To;
    cairo_new_path(FCr);
    cairo_move_to(FCr, X0 + Vx * Top, Y0 + Vy * Top);
    cairo_line_to(FCr, X1 + Vx * Top, Y1 + Vy * Top);
    cairo_line_to(FCr, X1 + Vx * Bottom, Y1 + Vy * Bottom);
    cairo_line_to(FCr, X0 + Vx * Bottom, Y0 + Vy * Bottom);
    cairo_close_path(FCr);
    cairo_fill(FCr);
  };
  TClipped Clip(FCr, DeviceClip());
  if (Rect && (Options & ETO_OPAQUE)) {
    const TRect R = DeviceBox(*Rect);
    SetColor(FCr, State().BkColor);
    cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
    cairo_fill(FCr);
  }
  // Clipping intersects with the DC's clip already in force, and both last until Clip is destroyed
  // at the end of the function.
  if (Rect && (Options & ETO_CLIPPED)) {
    const TRect R = DeviceBox(*Rect);
    cairo_rectangle(FCr, R.Left, R.Top, R.Width(), R.Height());
    cairo_clip(FCr);
  }
  // This stands after the rectangle, so a call with an empty string still fills it.
  if (!Count) return TRUE;
  // The band behind the text is left out when an opaque rectangle was requested, as that has
  // already supplied the background.
  if (!(Rect && (Options & ETO_OPAQUE)) && State().BkMode == OPAQUE) {
    SetColor(FCr, State().BkColor);
    Quad(0, P.Width, -Tm.tmAscent, Tm.tmDescent);
  }
  SetColor(FCr, State().TextColor);
  // With this option Str holds glyph numbers rather than characters, so there is no text to attach
  // and no missing character to look for.
  const bool Indices = Options & ETO_GLYPH_INDEX;
  const std::vector<TShapedGlyph>& Shaped = P.Shaped.Glyphs;
  const std::vector<TGlyphCluster> AllClusters = GlyphClusters(P.Shaped, Count);
  const std::u16string_view Text(Str, Count);
  // Carried on from run to run, so each run resumes where the last one stopped. This relies on
  // runs and clusters both being in glyph order.
  std::size_t NextCluster = 0;
  for (const TShapedRun& Run : ShapedRuns(P.Shaped, Count)) {
    const TFontInstance* Face = Run.Font;
    // Marlett glyphs are drawn as filled outlines, so these runs put no text into the PDF.
    if (Face->Face().Kind == TResolvedFace::TKind::Marlett) {
      cairo_new_path(FCr);
      cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_EVEN_ODD);
      for (std::size_t K = Run.FirstGlyph; K < Run.EndGlyph; ++K) GlyphOutlines(P, Str, UINT(K));
      cairo_fill(FCr);
      continue;
    }
    // A run of glyphs of one face, shown with the text it stands for, so
    // the PDF gives the characters back in their logical order: clusters
    // map ligatures and joined forms to their characters, and a
    // right-to-left run's clusters go from its last glyph backwards, each
    // cluster's text in visual order as readers take it (see ClusterText).
    const double Em = Face->EmPixels();
    double XEm = Em;
    const LOGFONTW& Lf = Face->LogFont();
    if (Lf.lfWidth) XEm = std::abs(double(Lf.lfWidth)) * Em / std::max<LONG>(1, Face->Metrics().tmAveCharWidth);
    const double Angle = std::atan2(P.Uy, P.Ux);
    // Positions come from the placement in device pixels, so cairo's own advances do not move the
    // glyphs. For the box font the index is a fixed 1, since its renderer ignores it.
    auto GlyphsOf = [&](std::size_t From, std::size_t To, bool Boxes) {
      std::vector<cairo_glyph_t> Glyphs;
      for (std::size_t K = From; K < To; ++K) Glyphs.push_back({Boxes ? 1 : Shaped[K].Glyph, P.GlyphX(K), P.GlyphY(K)});
      return Glyphs;
    };
    std::vector<TGlyphCluster> Cs;
    if (!Indices) {
      while (NextCluster < AllClusters.size() && AllClusters[NextCluster].FirstGlyph < Run.FirstGlyph) ++NextCluster;
      // A cluster is taken when it ends within the run: for glyphs 0 to 5, clusters 0 to 2 and 2
      // to 5 are both collected.
      for (; NextCluster < AllClusters.size() && AllClusters[NextCluster].EndGlyph <= Run.EndGlyph; ++NextCluster)
        Cs.push_back(AllClusters[NextCluster]);
    }
    // Without clusters, as with glyph indices, the glyphs are shown with no text behind them.
    if (Cs.empty()) {
      ShowGlyphs(FaceFor(*Face), XEm, Em, Angle, GlyphsOf(Run.FirstGlyph, Run.EndGlyph, false), {}, {});
      if (!Indices) MissingBoxes(P, Run, Run.FirstGlyph, Run.EndGlyph, Text);
      continue;
    }
    // Clusters of characters no face has are shown in the box's own font,
    // the others in the face, each stretch with its text.
    const bool HasBox = Face->MissingBox();
    // True when the font has a box to show and the cluster has glyphs, all of them missing. A
    // cluster with one real glyph stays with the face, and MissingBoxes draws the boxes over it.
    auto AllMissing = [&](const TGlyphCluster& C) {
      if (!HasBox || C.FirstGlyph == C.EndGlyph) return false;
      for (std::size_t K = C.FirstGlyph; K < C.EndGlyph; ++K)
        if (!IsMissingGlyph(Shaped[K], Text)) return false;
      return true;
    };
    for (std::size_t I = 0, J = 0; I < Cs.size(); I = J) {
      const bool Boxes = AllMissing(Cs[I]);
      std::vector<cairo_text_cluster_t> Clusters;
      std::string Utf8;
      for (J = I; J < Cs.size() && AllMissing(Cs[J]) == Boxes; ++J) {
        const std::string Bytes = UTF8Encode(ClusterText(Text, Cs[J], Run.RightToLeft));
        const std::size_t Glyphs = Cs[J].EndGlyph - Cs[J].FirstGlyph;
        // Each glyph gets a cluster of its own here. Three glyphs with the second widest and 6
        // bytes of text become {0, 1}, {6, 1}, {0, 1}. The byte counts must still add up to the
        // whole string, or cairo rejects the call.
        if (Run.RightToLeft && Glyphs > 1) {
          // A letter and its marks: the letter carries the cluster's text
          // over its own box, the marks none (see ClusterText).
          const std::size_t Carrier = WidestGlyph(P.Shaped, Cs[J]);
          for (std::size_t K = Cs[J].FirstGlyph; K < Cs[J].EndGlyph; ++K)
            Clusters.push_back({K == Carrier ? int(Bytes.size()) : 0, 1});
        } else {
          Clusters.push_back({int(Bytes.size()), int(Glyphs)});
        }
        Utf8 += Bytes;
      }
      // A stretch ends where the next one begins. The first starts at the run's first glyph and
      // the last ends at the run's end, so no glyph of the run falls between two calls.
      const std::size_t From = I ? Cs[I].FirstGlyph : Run.FirstGlyph, To = J < Cs.size() ? Cs[J].FirstGlyph : Run.EndGlyph;
      ShowGlyphs(Boxes ? BoxFaceFor(*Face, XEm, Em) : FaceFor(*Face), XEm, Em, Angle, GlyphsOf(From, To, Boxes), Utf8,
                 Clusters);
      if (!Boxes) MissingBoxes(P, Run, From, To, Text);
    }
  }
  // Drawn once over the full width after all runs, in the text colour, which is still the source
  // because nothing in the loop replaces it.
  if (Tm.tmUnderlined || Tm.tmStruckOut) {
    const auto& O = P.Font->OutlineMetrics();
    if (Tm.tmUnderlined) {
      const double Size = std::max(1, O.otmsUnderscoreSize ? int(O.otmsUnderscoreSize) : int(Tm.tmHeight / 14));
      // The font gives the position upwards from the baseline, so it is negated: -3 with a size of
      // 2 becomes a band from 2 to 4 below the baseline. Without font values, the thickness is a
      // fourteenth of the height and the offset half the descent.
      const double At = O.otmsUnderscoreSize ? -O.otmsUnderscorePosition : std::max(1, int(Tm.tmDescent / 2));
      Quad(0, P.Width, At - Size / 2, At + Size / 2);
    }
    if (Tm.tmStruckOut) {
      const double Size = std::max<double>(1, O.otmsStrikeoutSize ? O.otmsStrikeoutSize : Tm.tmHeight / 14);
      // Here the position is above the baseline, so 8 becomes -8. The fallback is a third of the
      // ascent: 12 gives -4.
      const double At = O.otmsStrikeoutPosition ? -O.otmsStrikeoutPosition : -Tm.tmAscent / 3.0;
      Quad(0, P.Width, At - Size / 2, At + Size / 2);
    }
  }
  return TRUE;
}

// The source rectangle's pixels as an image; null for sources that are
// not plain bitmaps (they are rasterized instead).
std::unique_ptr<TImage> SourceImage(HDC Src, int XSrc, int YSrc, int W, int H, COLORREF Fore, COLORREF Back) {
  TDC* S = GdiLookupDC(Src);
  TBitmapObject* Bm = S ? S->Surface() : nullptr;
  if (!Bm || W <= 0 || H <= 0 || W > 16384 || H > 16384) return nullptr;
  // Only the origin goes through the source DC's mapping; from there one unit is taken as one
  // bitmap pixel.
  const TPoint O = S->ToDevice(TPoint(XSrc, YSrc));
  auto Img = std::make_unique<TImage>(W, H);
  if (!Img->Ok()) return nullptr;
  cairo_surface_flush(Img->Surface);
  for (int Y = 0; Y < H; ++Y) {
    std::uint32_t* Row = Img->Row(Y);
    for (int X = 0; X < W; ++X) {
      const int Sx = O.X + X, Sy = O.Y + Y;
      // Parts of the source rectangle outside the bitmap stay white.
      COLORREF C = RGB(255, 255, 255);
      if (Sx >= 0 && Sy >= 0 && Sx < Bm->Width && Sy < Bm->Height) {
        const std::uint32_t V = Bm->GetPixelValue(Sx, Sy);
        // A monochrome bitmap has no colours of its own: set bits take the background colour and
        // clear bits the text colour passed in, which StretchBlt takes from the destination DC.
        C = Bm->BitsPerPixel == 1 && Bm->DDBMono ? (V ? Back : Fore) : Bm->PixelToColor(V);
      }
      Row[X] = Argb(C);
    }
  }
  cairo_surface_mark_dirty(Img->Surface);
  return Img;
}

BOOL TCairoDC::StretchBlt(int X, int Y, int W, int H, HDC Src, int XSrc, int YSrc, int WSrc, int HSrc, DWORD Rop) {
  const TRect Box = DeviceBox({X, Y, X + W, Y + H});
  // These are flags added to the raster operation, and left in place they would make a plain copy
  // fail the comparison with SRCCOPY.
  Rop &= ~(NOMIRRORBITMAP | CAPTUREBLT);
  if (!RopUsesSource(RopIndex(Rop))) return PatBlt(X, Y, W, H, Rop);
  std::unique_ptr<TImage> Img;
  // Negative sizes mean mirroring and rotated mappings need more than a scale, so both are left to
  // the raster side, as are operations other than a plain copy.
  if (Rop == SRCCOPY && W > 0 && H > 0 && WSrc > 0 && HSrc > 0 && AxisAligned())
    Img = SourceImage(Src, XSrc, YSrc, WSrc, HSrc, State().TextColor, State().BkColor);
  if (!Img) {
    FRasterize(Box);
    return TRUE;
  }
  TClipped C(FCr, DeviceClip());
  const TPoint A = ToDevice(TPoint(X, Y)), B = ToDevice(TPoint(X + W, Y + H));
  cairo_translate(FCr, A.X, A.Y);
  // Makes one user unit equal one source pixel, so the picture can be drawn at its own size: 100
  // source pixels on 300 device pixels give a scale of 3.
  cairo_scale(FCr, double(B.X - A.X) / WSrc, double(B.Y - A.Y) / HSrc);
  cairo_set_source_surface(FCr, Img->Surface, 0, 0);
  // Enlarged pictures keep hard pixel edges, while reduced ones are filtered so that thin lines do
  // not drop out. The width alone decides.
  const bool Up = std::abs(B.X - A.X) >= WSrc;
  cairo_pattern_set_filter(cairo_get_source(FCr), Up ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Without this the filter would mix the border pixels with the transparency outside the picture
  // and leave a pale edge.
  cairo_pattern_set_extend(cairo_get_source(FCr), CAIRO_EXTEND_PAD);
  cairo_rectangle(FCr, 0, 0, WSrc, HSrc);
  cairo_fill(FCr);
  return TRUE;
}

int TCairoDC::StretchDIBits(int X, int Y, int W, int H, int XSrc, int YSrc, int WSrc, int HSrc, const void* Bits,
                            const BITMAPINFO* Info, UINT Usage, DWORD Rop) {
  if (Rop != SRCCOPY || WSrc <= 0 || HSrc <= 0 || WSrc > 16384 || HSrc > 16384) {
    FRasterize(DeviceBox({X, Y, X + W, Y + H}));
    return HSrc;
  }
  // Our raster side decodes every DIB format: let it draw the source at
  // its own size, then place that picture.
  TUniqueDc Mem(CreateCompatibleDC(nullptr));
  void* Out = nullptr;
  TUniqueGdiObject<HBITMAP> Bmp(TopDownDib(WSrc, HSrc, &Out));
  if (!Mem.Get() || !Bmp.Get()) {
    FRasterize(DeviceBox({X, Y, X + W, Y + H}));
    return HSrc;
  }
  // Declared after the DC and the bitmap, so it is destroyed before both.
  TSelectObjectGuard Sel(Mem.Get(), Bmp.Get());
  ::StretchDIBits(Mem.Get(), 0, 0, WSrc, HSrc, XSrc, YSrc, WSrc, HSrc, Bits, Info, Usage, SRCCOPY);
  // The memory bitmap is now an ordinary source starting at (0, 0). SourceImage copies its pixels,
  // so the bitmap can go when this function returns.
  StretchBlt(X, Y, W, H, Mem.Get(), 0, 0, WSrc, HSrc, SRCCOPY);
  return HSrc;
}

// The mesh is not read: the bounding box of the vertices is enough, since the replayed record
// draws the gradient itself.
BOOL TCairoDC::GradientFill(const TRIVERTEX* Vert, ULONG NVert, const void*, ULONG, ULONG) {
  if (!Vert || !NVert) return FALSE;
  LONG L = Vert[0].x, R = Vert[0].x, T = Vert[0].y, B = Vert[0].y;
  for (ULONG I = 1; I < NVert; ++I) {
    L = std::min(L, Vert[I].x);
    R = std::max(R, Vert[I].x);
    T = std::min(T, Vert[I].y);
    B = std::max(B, Vert[I].y);
  }
  FRasterize(DeviceBox({L, T, R, B}));
  return TRUE;
}

// Playing a page counts its records, so that a rasterized area can replay
// the same page up to the record being drawn.
struct TPagePlay {
  TCairoDC* Dc = nullptr;
  // Counts from 0 and is raised after a record has been played, so while one is being drawn this
  // is its own position.
  std::size_t Index = 0;   // the record being played
};

int PlayCounting(HDC Dc, HANDLETABLE* Table, const ENHMETARECORD* Rec, int Objects, LPARAM Data) {
  auto* P = reinterpret_cast<TPagePlay*>(Data);
  PlayEnhMetaFileRecord(Dc, Table, Rec, UINT(Objects));
  // This must follow the playing: a rasterized area reads Index during the call above and needs
  // the current record's number.
  ++P->Index;
  return 1;
}

// Last is the position of the final record to play; Seen counts those played so far.
struct TPrefix {
  std::size_t Last = 0;
  std::size_t Seen = 0;
};

int PlayPrefix(HDC Dc, HANDLETABLE* Table, const ENHMETARECORD* Rec, int Objects, LPARAM Data) {
  auto* P = reinterpret_cast<TPrefix*>(Data);
  PlayEnhMetaFileRecord(Dc, Table, Rec, UINT(Objects));
  // The old value of Seen is compared after the record has been played. With Last = 2, records 0
  // and 1 return 1 and record 2 returns 0, so the enumeration stops with the current record
  // included.
  return P->Seen++ < P->Last ? 1 : 0;
}
}  // namespace

// --- the writer -------------------------------------------------------------------

struct TPdfPrintWriter::TImpl {
  // Null when the file could not be opened and again once Close has closed it.
  FILE* File = nullptr;
  int Errno = 0;
  // Never reset: after one failure Write refuses further data and AddPage returns false.
  bool Failed = false;
  bool Closed = false;
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  int Pages = 0;
  // Holds one reference to each face, or null where none could be made.
  std::map<std::string, cairo_font_face_t*> Faces;

  // cairo hands the PDF over in pieces through this callback, some of them only when the surface
  // is finished. Closure is the TImpl, so it must stay in place as long as the surface exists. An
  // errno of 0 is reported as EIO, so a write failure has a reason.
  static cairo_status_t Write(void* Closure, const unsigned char* Data, unsigned int Length) {
    auto* I = static_cast<TImpl*>(Closure);
    if (I->Failed || !I->File) return CAIRO_STATUS_WRITE_ERROR;
    if (std::fwrite(Data, 1, Length, I->File) != Length) {
      I->Failed = true;
      I->Errno = errno ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // Finishing the surface writes the rest of the PDF through Write, so the file must still be
  // open. It is finished explicitly so the status can be read before the surface is destroyed. The
  // pointers are cleared, so a second call, as from the destructor after Close, does nothing.
  void ReleaseCairo() {
    if (Cr) cairo_destroy(Cr);
    Cr = nullptr;
    if (Surface) {
      cairo_surface_finish(Surface);
      if (cairo_surface_status(Surface) != CAIRO_STATUS_SUCCESS) Failed = true;
      cairo_surface_destroy(Surface);
    }
    Surface = nullptr;
    for (auto& [Key, Face] : Faces)
      if (Face) cairo_font_face_destroy(Face);
    Faces.clear();
  }

  // Replays the page's records up to the current one on raster tiles over
  // Area and places them on the page.
  void Rasterize(HENHMETAFILE Mf, const TDeviceCaps& Caps, const TPagePlay& Play, TRect Area, const TRegionData& Clip) {
    // Cut to the page and then to the clip's bounds, since each tile costs a replay of the page
    // from its first record.
    Area.Left = std::max(Area.Left, 0);
    Area.Top = std::max(Area.Top, 0);
    Area.Right = std::min(Area.Right, Caps.HorzRes);
    Area.Bottom = std::min(Area.Bottom, Caps.VertRes);
    const TRect Bounds = Clip.Bounds();
    Area.Left = std::max(Area.Left, Bounds.Left);
    Area.Top = std::max(Area.Top, Bounds.Top);
    Area.Right = std::min(Area.Right, Bounds.Right);
    Area.Bottom = std::min(Area.Bottom, Bounds.Bottom);
    if (Area.Right <= Area.Left || Area.Bottom <= Area.Top) return;
    constexpr int Tile = 1024;   // bounds the memory a page-wide operation takes
    // An area 2500 pixels wide gets tiles at 0, 1024 and 2048, with widths 1088, 1088 and 452.
    for (int Ty = Area.Top; Ty < Area.Bottom; Ty += Tile) {
      for (int Tx = Area.Left; Tx < Area.Right; Tx += Tile) {
        // A tile reaches a tenth of an inch (at 600 dpi) into the next one,
        // which covers that strip again: a reader smooths each picture's
        // edges, and tiles that only met would show a hairline between them
        // at any resolution whose pixel the edge cuts.
        constexpr int Overlap = 64;
        const int W = std::min(Tile + Overlap, Area.Right - Tx), H = std::min(Tile + Overlap, Area.Bottom - Ty);
        TUniqueDc Mem(CreateCompatibleDC(nullptr));
        void* Bits = nullptr;
        TUniqueGdiObject<HBITMAP> Bmp(TopDownDib(W, H, &Bits));
        if (!Mem.Get() || !Bmp.Get() || !Bits) continue;
        TSelectObjectGuard Sel(Mem.Get(), Bmp.Get());
        PatBlt(Mem.Get(), 0, 0, W, H, WHITENESS);   // paper
        // Shifts the page so that its pixel (Tx, Ty) falls on the bitmap's (0, 0).
        SetViewportOrgEx(Mem.Get(), -Tx, -Ty, nullptr);
        TPrefix Prefix;
        Prefix.Last = Play.Index;
        // The replay also draws what came before under the tile, so the opaque picture can cover
        // the vector content there and still show it.
        EnumEnhMetaFile(Mem.Get(), Mf, PlayPrefix, &Prefix, nullptr);
        // cairo keeps the picture until the page is written: give it its own copy.
        cairo_surface_t* Img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
        if (cairo_surface_status(Img) != CAIRO_STATUS_SUCCESS) {
          cairo_surface_destroy(Img);
          continue;
        }
        cairo_surface_flush(Img);
        for (int Y = 0; Y < H; ++Y)
          std::memcpy(cairo_image_surface_get_data(Img) + std::ptrdiff_t(Y) * cairo_image_surface_get_stride(Img),
                      static_cast<const Byte*>(Bits) + std::ptrdiff_t(Y) * W * 4, std::size_t(W) * 4);
        cairo_surface_mark_dirty(Img);
        cairo_save(Cr);
        cairo_new_path(Cr);
        // The tile is a full rectangle, so the DC's clip, which may be made of several rectangles,
        // has to be applied when it is placed.
        for (const TRect& R : Clip.Rects()) cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
        cairo_clip(Cr);
        cairo_set_source_surface(Cr, Img, Tx, Ty);
        cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(Cr, Tx, Ty, W, H);
        cairo_fill(Cr);
        cairo_restore(Cr);
        // Drops our reference; cairo keeps its own for as long as the page needs the picture.
        cairo_surface_destroy(Img);
      }
    }
  }
};

TDynamicLibrary& CairoLibrary() {
  static TDynamicLibrary Library("libcairo.so.2");
  return Library;
}

TPdfPrintWriter::TPdfPrintWriter(const std::string& Path) : F(std::make_unique<TImpl>()) {
  // Without cairo no page can be drawn: the job fails at once, as with a
  // file that cannot be written.
  if (!CairoLibrary().Available()) {
    F->Failed = true;
    F->Errno = ELIBACC;
    return;
  }
  // Cleared so that a stale value is not reported; if the open fails without setting it, EIO is
  // used.
  errno = 0;
  F->File = std::fopen(Path.c_str(), "wb");
  if (!F->File) {
    F->Failed = true;
    F->Errno = errno ? errno : EIO;
  }
}

// Covers a writer that was not closed. cairo is released first because it still writes to the
// file; after Close both steps find nothing left to do.
TPdfPrintWriter::~TPdfPrintWriter() {
  F->ReleaseCairo();
  if (F->File) std::fclose(F->File);
}

bool TPdfPrintWriter::Ok() const { return !F->Failed; }
int TPdfPrintWriter::Error() const { return F->Errno; }
int TPdfPrintWriter::PageCount() const { return F->Pages; }

bool TPdfPrintWriter::AddPage(std::span<const Byte> Emf, const TDeviceCaps& Caps) {
  if (F->Failed || F->Closed) return false;
  const double Dx = Caps.LogPixelsX > 0 ? Caps.LogPixelsX : 600, Dy = Caps.LogPixelsY > 0 ? Caps.LogPixelsY : 600;
  const int PhysW = Caps.PhysicalWidth > 0 ? Caps.PhysicalWidth : Caps.HorzRes;
  const int PhysH = Caps.PhysicalHeight > 0 ? Caps.PhysicalHeight : Caps.VertRes;
  // PDF sizes are in points, 72 to the inch: 4960 pixels at 600 per inch make 595.2 points. At
  // least one point is kept in each direction.
  const double Wpt = std::max(1.0, PhysW * 72.0 / Dx), Hpt = std::max(1.0, PhysH * 72.0 / Dy);
  if (!F->Surface) {
    F->Surface = cairo_pdf_surface_create_for_stream(&TImpl::Write, F.get(), Wpt, Hpt);
    if (cairo_surface_status(F->Surface) != CAIRO_STATUS_SUCCESS) {
      F->Failed = true;
      return false;
    }
    cairo_pdf_surface_set_metadata(F->Surface, CAIRO_PDF_METADATA_CREATOR, "Sourcelux");
    F->Cr = cairo_create(F->Surface);
  } else {
    // The size has to be changed before anything is drawn on the new page. The first page gets its
    // size when the surface is created.
    cairo_pdf_surface_set_size(F->Surface, Wpt, Hpt);
  }
  cairo_t* Cr = F->Cr;
  cairo_save(Cr);
  // After these two calls one unit is one device pixel, and (0, 0) is the corner of the printable
  // area. Scaling comes first, so the offset is given in pixels.
  cairo_scale(Cr, 72.0 / Dx, 72.0 / Dy);
  cairo_translate(Cr, Caps.PhysicalOffsetX, Caps.PhysicalOffsetY);
  {
    std::vector<Byte> Bytes(Emf.begin(), Emf.end());
    HENHMETAFILE Mf = SetEnhMetaFileBits(UINT(Bytes.size()), Bytes.data());
    if (Mf) {
      // The callback holds a reference to Play and uses the metafile handle, so both must last
      // until the DC is deleted.
      TPagePlay Play;
      auto Impl = F.get();
      auto Dc = std::make_unique<TCairoDC>(
          Cr, Caps,
          [&Play, Impl, Mf, Caps](const TRect& Area) {
            Impl->Rasterize(Mf, Caps, Play, Area, Play.Dc->DeviceClip());
          },
          F->Faces);
      // Taken before ownership moves to the handle table; the pointer remains valid until DeleteDC
      // below. The callback needs it to read the clip in force at the current record.
      Play.Dc = Dc.get();
      HDC H = GdiAddDC(std::move(Dc));
      EnumEnhMetaFile(H, Mf, PlayCounting, &Play, nullptr);
      DeleteDC(H);
      DeleteEnhMetaFile(Mf);
    }
  }
  // Undoes the scale and offset, so the next page starts from plain points.
  cairo_restore(Cr);
  cairo_show_page(Cr);
  ++F->Pages;
  if (cairo_status(Cr) != CAIRO_STATUS_SUCCESS) F->Failed = true;
  return !F->Failed;
}

bool TPdfPrintWriter::Close() {
  if (F->Closed) return false;
  F->Closed = true;
  // The empty page is 612 by 792 points, that is 8.5 by 11 inches.
  if (!F->Surface && !F->Failed) {
    // A document without pages is still a document: one empty page.
    F->Surface = cairo_pdf_surface_create_for_stream(&TImpl::Write, F.get(), 612, 792);
    F->Cr = cairo_create(F->Surface);
    cairo_show_page(F->Cr);
  }
  // Must come before the flush, because finishing the surface writes the end of the PDF.
  F->ReleaseCairo();
  if (!F->File) return false;
  if (std::fflush(F->File) != 0 && !F->Failed) {
    F->Failed = true;
    F->Errno = errno ? errno : EIO;
  }
  // EINVAL means the target cannot be synchronised, as with a pipe, and does not count as a
  // failure.
  if (!F->Failed && fsync(fileno(F->File)) != 0 && errno != EINVAL) {
    F->Failed = true;
    F->Errno = errno ? errno : EIO;
  }
  // Closing can still report a write error, so it counts towards the result. The pointer is
  // cleared afterwards so the destructor does not close the file again.
  if (std::fclose(F->File) != 0 && !F->Failed) {
    F->Failed = true;
    F->Errno = errno ? errno : EIO;
  }
  F->File = nullptr;
  return !F->Failed;
}
