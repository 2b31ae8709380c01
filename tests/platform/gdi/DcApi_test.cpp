/*
 * Tests the GDI layer through its C-style calls: handle lifetime, object descriptions, device
 * capabilities, saved DC state and coordinate mapping. Objects live in a shared table, and
 * GdiObjectCount serves to show that a sequence of calls gives back what it took. A DC holds on to
 * the objects selected into it, so the order of select, deselect and delete decides when they are
 * freed. Tests that count first create the lazily made stock objects, which would otherwise look
 * like leaks.
 */
#include "platform/gdi/Gdi.h"
#include "platform/gdi/DcObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/gdi/GdiObjectTable.h"

namespace {
// Memory DC freed at the end of the scope. Without a size it keeps the 1x1 monochrome bitmap it
// was born with; with one it gets a 32-bit bitmap of its own, and drawing has room.
struct TMemDC {
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Bmp = nullptr;
  HGDIOBJ Old = nullptr;
  TMemDC() = default;
  TMemDC(int W, int H) {
    Bmp = CreateBitmap(W, H, 1, 32, nullptr);
    Old = SelectObject(Dc, Bmp);
  }
  ~TMemDC() {
    // The order is needed: a bitmap refuses to be deleted while selected, so it is taken out first
    // and deleted last.
    if (Old) SelectObject(Dc, Old);
    DeleteDC(Dc);
    if (Bmp) DeleteObject(Bmp);
  }
};
}  // namespace

TEST(GdiHandles, SecondDeleteObjectFailsAndStaleHandleIsRejected) {
  HPEN Pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  ASSERT_NE(Pen, nullptr);
  EXPECT_EQ(GetObjectType(Pen), DWORD(OBJ_PEN));
  EXPECT_TRUE(DeleteObject(Pen));
  EXPECT_FALSE(DeleteObject(Pen));
  EXPECT_EQ(GetObjectType(Pen), 0u);
  // The slot is reused with a new generation: the old handle stays dead.
  HBRUSH Brush = CreateSolidBrush(RGB(9, 9, 9));
  // With bare slot numbers as handles, Pen would now name the brush, and the delete below would
  // destroy an object its holder never owned.
  EXPECT_NE(HGDIOBJ(Brush), HGDIOBJ(Pen));
  EXPECT_FALSE(DeleteObject(Pen));
  EXPECT_EQ(GetObjectType(Brush), DWORD(OBJ_BRUSH));
  EXPECT_TRUE(DeleteObject(Brush));
  LOGPEN Lp;
  // Zero bytes copied is how GetObject reports a dead handle.
  EXPECT_EQ(GetObject(Pen, sizeof Lp, &Lp), 0);
  // A handle of another kind is not a DC.
  EXPECT_EQ(SetTextColor(reinterpret_cast<HDC>(Brush), 0), CLR_INVALID);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(GdiHandles, SelectedObjectsAreKeptUntilDeselected) {
  TMemDC M;
  HPEN Pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  HGDIOBJ OldPen = SelectObject(M.Dc, Pen);
  // A new DC starts with the stock black pen, so that is what the first selection returns.
  EXPECT_EQ(OldPen, GetStockObject(BLACK_PEN));
  // Deleting a selected pen is deferred: the DC still draws with it.
  EXPECT_TRUE(DeleteObject(Pen));
  EXPECT_EQ(GetCurrentObject(M.Dc, OBJ_PEN), HGDIOBJ(Pen));
  // Taking the pen out completes the delete asked for above; its type drops to 0 without another
  // DeleteObject.
  SelectObject(M.Dc, OldPen);
  EXPECT_EQ(GetObjectType(Pen), 0u);

  // A selected bitmap cannot be deleted at all ...
  HBITMAP Bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ OldBmp = SelectObject(M.Dc, Bmp);
  EXPECT_FALSE(DeleteObject(Bmp));
  // ... nor selected into a second DC at the same time.
  TMemDC Other;
  EXPECT_EQ(SelectObject(Other.Dc, Bmp), nullptr);
  // Once no DC holds the bitmap, the same delete that failed before succeeds.
  SelectObject(M.Dc, OldBmp);
  EXPECT_TRUE(DeleteObject(Bmp));
}

// Threads that draw side by side (documents paged in parallel) create the
// same font: they share one handle, and each one's create, select, delete
// and deselect must count against the others' whole, or a share or a
// selection is lost and the font is freed under a thread still using it.
TEST(GdiHandles, ThreadsSharingOneFontNeitherLoseNorLeakIt) {
  LOGFONTW Lf{};
  Lf.lfHeight = -11;
  const char16_t Face[] = u"Tahoma";
  // std::end of the array lies past the terminating zero, so the terminator is copied too.
  std::copy(std::begin(Face), std::end(Face), Lf.lfFaceName);
  // Keeps one share for the whole run, so the font exists throughout and each thread must be given
  // this very handle.
  HFONT Held = CreateFontIndirectW(&Lf);
  ASSERT_NE(Held, nullptr);
  std::vector<HDC> Dcs(4);
  for (auto& Dc : Dcs) {
    Dc = CreateCompatibleDC(nullptr);
    // Done before counting, or the fonts the DCs create for themselves would show up as a leak.
    SelectObject(Dc, SelectObject(Dc, Held));  // its own first font comes into being
  }
  const std::size_t Before = GdiObjectCount();
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  for (HDC Dc : Dcs)
    Threads.emplace_back([&, Dc] {
      for (int I = 0; I < 5000; ++I) {
        HFONT F = CreateFontIndirectW(&Lf);
        if (F != Held) ++Wrong;
        HGDIOBJ Old = SelectObject(Dc, F);
        // Gives back the share taken by the create two steps earlier. The font must stay alive
        // through Held and through the selection in this DC.
        if (!DeleteObject(F)) ++Wrong;
        if (GetObjectType(F) != OBJ_FONT || GetCurrentObject(Dc, OBJ_FONT) != F) ++Wrong;
        SelectObject(Dc, Old);
      }
    });
  for (auto& T : Threads) T.join();
  EXPECT_EQ(Wrong.load(), 0);
  EXPECT_EQ(GdiObjectCount(), Before) << "every thread's share and selection came back";
  EXPECT_EQ(GetObjectType(Held), DWORD(OBJ_FONT)) << "the first creator's share is still there";
  // The DCs go first, so that Held is the last share and its delete really frees the font.
  for (HDC Dc : Dcs) DeleteDC(Dc);
  EXPECT_TRUE(DeleteObject(Held));
  EXPECT_EQ(GetObjectType(Held), 0u);
}

TEST(GdiHandles, StockObjectsSurviveDeleteAndADeletedDCLeavesNothingBehind) {
  HGDIOBJ White = GetStockObject(WHITE_BRUSH);
  // Deleting a stock object reports success but does nothing, so code that deletes its tools
  // without knowing where they came from does no harm.
  EXPECT_TRUE(DeleteObject(White));
  EXPECT_EQ(GetObjectType(White), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), White);
  // GDI's numbering skips 9, between NULL_PEN at 8 and OEM_FIXED_FONT at 10.
  EXPECT_EQ(GetStockObject(9), nullptr);
  // The brush is kept and handed out again, not created for each call.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));

  // Stock objects come into being on first use and then stay. Asking for them now keeps them out
  // of the count.
  GetStockObject(BLACK_PEN);
  GetStockObject(DEFAULT_PALETTE);
  GdiStockBitmap();
  std::size_t Before = GdiObjectCount();
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Bmp = CreateCompatibleBitmap(Dc, 2, 2);
  EXPECT_EQ(GetObjectType(Dc), DWORD(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(Bmp), DWORD(OBJ_BITMAP));
  EXPECT_TRUE(DeleteDC(Dc));
  EXPECT_FALSE(DeleteDC(Dc));
  EXPECT_TRUE(DeleteObject(Bmp));
  EXPECT_EQ(GdiObjectCount(), Before);
}

TEST(GdiObjects, GetObjectDescribesPensBrushesAndBitmaps) {
  HPEN Pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
  LOGPEN Lp;
  ASSERT_EQ(GetObject(Pen, sizeof Lp, &Lp), int(sizeof Lp));
  EXPECT_EQ(Lp.lopnStyle, UINT(PS_DOT));
  EXPECT_EQ(Lp.lopnWidth.x, 3);
  EXPECT_EQ(Lp.lopnColor, RGB(10, 20, 30));
  DeleteObject(Pen);

  HBRUSH Hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
  LOGBRUSH Lb;
  ASSERT_EQ(GetObject(Hatch, sizeof Lb, &Lb), int(sizeof Lb));
  EXPECT_EQ(Lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(Lb.lbHatch, std::uintptr_t(HS_CROSS));
  DeleteObject(Hatch);
  // Hatch styles run from 0 to 5, so 6 is the first invalid one.
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);

  LOGBRUSH Geo{BS_SOLID, RGB(5, 5, 5), 0};
  DWORD Dashes[2] = {4, 2};
  HPEN Ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, &Geo, 2, Dashes);
  ASSERT_NE(Ext, nullptr);
  EXPECT_EQ(GetObjectType(Ext), DWORD(OBJ_EXTPEN));
  // The dash lengths follow the fixed part of the structure, so its size depends on their number.
  // A call without a buffer returns the size to allocate.
  int Need = GetObject(Ext, 0, nullptr);
  std::vector<Byte> Buf(std::size_t(Need), 0);
  ASSERT_EQ(GetObject(Ext, Need, Buf.data()), Need);
  auto* E = reinterpret_cast<EXTLOGPEN*>(Buf.data());
  EXPECT_EQ(E->elpWidth, 6u);
  EXPECT_EQ(E->elpNumEntries, 2u);
  // The second dash length is the last entry, so it also shows that the copy reached the end of
  // the buffer.
  EXPECT_EQ(E->elpStyleEntry[1], 2u);
  DeleteObject(Ext);
  // A cosmetic pen wider than one pixel is refused.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &Geo, 0, nullptr), nullptr);

  HBITMAP Mono = CreateBitmap(17, 5, 1, 1, nullptr);
  BITMAP Bm;
  ASSERT_EQ(GetObject(Mono, sizeof Bm, &Bm), int(sizeof Bm));
  EXPECT_EQ(Bm.bmWidth, 17);
  EXPECT_EQ(Bm.bmHeight, 5);
  EXPECT_EQ(Bm.bmBitsPixel, 1);
  // 17 pixels at one bit take 3 bytes, rounded up to an even 4.
  EXPECT_EQ(Bm.bmWidthBytes, 4);  // WORD-aligned rows
  EXPECT_EQ(Bm.bmBits, nullptr);
  DeleteObject(Mono);
  // Absurd sizes fail instead of allocating.
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
}

TEST(GdiObjects, CompatibleBitmapFollowsTheSelectedBitmap) {
  TMemDC M;
  // A fresh memory DC holds a 1x1 monochrome bitmap.
  BITMAP Bm;
  GetObject(GetCurrentObject(M.Dc, OBJ_BITMAP), sizeof Bm, &Bm);
  EXPECT_EQ(Bm.bmBitsPixel, 1);
  EXPECT_EQ(Bm.bmWidth, 1);
  // The new bitmap takes its depth from the bitmap selected in the DC, not from the screen. A
  // colour bitmap therefore has to be created from a screen DC, as below, or from a DC that
  // already holds a colour one.
  HBITMAP Mono = CreateCompatibleBitmap(M.Dc, 8, 8);
  GetObject(Mono, sizeof Bm, &Bm);
  EXPECT_EQ(Bm.bmBitsPixel, 1);
  HDC Screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP Colour = CreateCompatibleBitmap(Screen, 8, 8);
  GetObject(Colour, sizeof Bm, &Bm);
  EXPECT_EQ(Bm.bmBitsPixel, 32);
  DeleteDC(Screen);
  DeleteObject(Mono);
  DeleteObject(Colour);
}

TEST(GdiObjects, MonochromeBitmapMapsColoursToBlackOrWhite) {
  HDC Dc = CreateCompatibleDC(nullptr);
  HBITMAP Mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ Old = SelectObject(Dc, Mono);
  // SetPixel returns the colour that was really stored, not the one asked for.
  EXPECT_EQ(SetPixel(Dc, 0, 0, RGB(250, 240, 230)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(Dc, 1, 0, RGB(90, 20, 20)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(Dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(Dc, 1, 0), RGB(0, 0, 0));
  // x = 4 is the first column outside a bitmap 4 pixels wide.
  EXPECT_EQ(GetPixel(Dc, 4, 0), CLR_INVALID);
  auto* B = GdiLookupAs<TBitmapObject>(Mono);
  // A set bit is white. Pixel 0 is the only white one, and pixels 2 and 3 were never written and
  // remain black.
  EXPECT_EQ(B->ScanLine(0)[0], 0x80);  // leftmost pixel is the high bit
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  DeleteObject(Mono);
}

TEST(TDC, DeviceCapsDescribeA96DpiScreen) {
  HDC Dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(Dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(Dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(Dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(Dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(Dc, BITSPIXEL), 32);
  // 1024 * 25.4 / 96 = 270.9 millimetres, rounded to 271.
  EXPECT_EQ(GetDeviceCaps(Dc, HORZSIZE), 271);  // 1024 px at 96 dpi
  EXPECT_EQ(GetDeviceCaps(Dc, PHYSICALWIDTH), 0);
  TRect Box;
  EXPECT_EQ(GetClipBox(Dc, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, TRect(0, 0, 1024, 768));
  DeleteDC(Dc);
  // A deleted DC answers 0, so code that divides by the resolution must check it.
  EXPECT_EQ(GetDeviceCaps(Dc, LOGPIXELSX), 0);
  EXPECT_EQ(CreateDCA("WINSPOOL", "nope", nullptr, nullptr), nullptr);
}

TEST(TDC, ScreenSizeComesFromTheWindowLayer) {
  // The capabilities are global, and other tests expect 1024 x 768, so the old ones are kept here
  // and put back at the end.
  TDeviceCaps Saved = ScreenDeviceCaps(), Big = Saved;
  Big.HorzRes = 1920;
  Big.VertRes = 1080;
  SetScreenDeviceCaps(Big);
  // Created after the change, as a DC is tested here only with the capabilities in force when it
  // is made.
  HDC Dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(Dc, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(Dc, LOGPIXELSX), 96);
  DeleteDC(Dc);
  SetScreenDeviceCaps(Saved);
}

TEST(TDC, PrinterCapsAnswerPhysicalPage) {
  TDeviceCaps Caps;
  Caps.Technology = DT_RASPRINTER;
  Caps.LogPixelsX = Caps.LogPixelsY = 600;
  Caps.HorzRes = 4800;
  Caps.VertRes = 6600;
  Caps.PhysicalWidth = 5100;
  Caps.PhysicalHeight = 6600;
  Caps.PhysicalOffsetX = 150;
  // A printer DC built by hand, so no printer is needed. The table takes over the TDC, and
  // DeleteDC ends it like a DC made by the API.
  HDC Dc = GdiAddDC(std::make_unique<TDC>(OBJ_DC, Caps));
  EXPECT_EQ(GetDeviceCaps(Dc, PHYSICALWIDTH), 5100);
  EXPECT_EQ(GetDeviceCaps(Dc, PHYSICALOFFSETX), 150);
  // Counts the printable width and not the sheet: 4800 / 600 * 25.4 = 203.2 millimetres.
  EXPECT_EQ(GetDeviceCaps(Dc, HORZSIZE), 203);
  EXPECT_EQ(GetDeviceCaps(Dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(Dc);
}

TEST(TDC, SaveAndRestoreBringBackEveryPieceOfState) {
  TMemDC M(4, 4);
  HPEN Pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HBRUSH Brush = CreateSolidBrush(RGB(4, 5, 6));
  // Saved before anything is changed, so level 1 holds the defaults that the long list of checks
  // below expects.
  int Level = SaveDC(M.Dc);
  EXPECT_EQ(Level, 1);
  HGDIOBJ OldPen = SelectObject(M.Dc, Pen);
  SelectObject(M.Dc, Brush);
  SetTextColor(M.Dc, RGB(7, 8, 9));
  SetBkColor(M.Dc, RGB(10, 11, 12));
  SetBkMode(M.Dc, TRANSPARENT);
  SetROP2(M.Dc, R2_XORPEN);
  SetPolyFillMode(M.Dc, WINDING);
  SetTextAlign(M.Dc, 24);
  SetArcDirection(M.Dc, AD_CLOCKWISE);
  // The mode comes before the extents, since extents set in a fixed mode are ignored.
  SetMapMode(M.Dc, MM_ANISOTROPIC);
  SetWindowExtEx(M.Dc, 10, 20, nullptr);
  SetViewportOrgEx(M.Dc, 5, 6, nullptr);
  SetBrushOrgEx(M.Dc, 3, 4, nullptr);
  MoveToEx(M.Dc, 7, 7, nullptr);
  IntersectClipRect(M.Dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(M.Dc), 2);
  SetTextColor(M.Dc, RGB(99, 99, 99));

  // A negative level counts back from the newest save, while a positive one names a level
  // outright. Restoring uses up the level, so only level 1 is left after this call.
  ASSERT_TRUE(RestoreDC(M.Dc, -1));  // back to what level 2 saved
  EXPECT_EQ(GetTextColor(M.Dc), RGB(7, 8, 9));
  EXPECT_EQ(GetROP2(M.Dc), R2_XORPEN);
  ASSERT_TRUE(RestoreDC(M.Dc, 1));
  EXPECT_FALSE(RestoreDC(M.Dc, 1));  // that level is used up
  EXPECT_FALSE(RestoreDC(M.Dc, -1));
  // The pen selected after the save is out again, and the one it replaced is back.
  EXPECT_EQ(GetCurrentObject(M.Dc, OBJ_PEN), OldPen);
  EXPECT_EQ(GetCurrentObject(M.Dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetTextColor(M.Dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(M.Dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(M.Dc), OPAQUE);
  EXPECT_EQ(GetROP2(M.Dc), R2_COPYPEN);
  EXPECT_EQ(GetPolyFillMode(M.Dc), ALTERNATE);
  EXPECT_EQ(GetTextAlign(M.Dc), 0u);
  EXPECT_EQ(GetArcDirection(M.Dc), AD_COUNTERCLOCKWISE);
  EXPECT_EQ(GetMapMode(M.Dc), MM_TEXT);
  TSize Ext;
  GetWindowExtEx(M.Dc, &Ext);
  EXPECT_EQ(Ext, TSize(1, 1));
  TPoint P;
  GetViewportOrgEx(M.Dc, &P);
  EXPECT_EQ(P, TPoint(0, 0));
  GetBrushOrgEx(M.Dc, &P);
  EXPECT_EQ(P, TPoint(0, 0));
  GetCurrentPositionEx(M.Dc, &P);
  EXPECT_EQ(P, TPoint(0, 0));
  TRect Box;
  EXPECT_EQ(GetClipBox(M.Dc, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, TRect(0, 0, 4, 4));
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  // 0 means that the DC has no clip region at all. The clip box alone could not tell this from a
  // region that happens to cover the whole bitmap.
  EXPECT_EQ(GetClipRgn(M.Dc, R), 0);
  DeleteObject(R);
  EXPECT_FALSE(RestoreDC(M.Dc, 0));
  // The pen and brush were kept alive only by the saved states.
  EXPECT_TRUE(DeleteObject(Pen));
  EXPECT_TRUE(DeleteObject(Brush));
  // The type is 0 at once, so no saved level holds on to the pen any more.
  EXPECT_EQ(GetObjectType(Pen), 0u);
}

struct TMapCase {
  int Mode;
  // Chosen to land on whole pixels. Each point is converted to device units and back, and a
  // rounded pixel would not return to the same logical value.
  TPoint Logical;
  TPoint Device;
  const char* Why;
};

TEST(TDC, FixedMapModesScaleByTheDeviceResolution) {
  const TMapCase Cases[] = {
      {MM_TEXT, {10, 20}, {10, 20}, "identity"},
      {MM_LOMETRIC, {254, -254}, {96, 96}, "tenths of a millimetre, y up"},
      {MM_HIMETRIC, {2540, -5080}, {96, 192}, "hundredths of a millimetre"},
      {MM_LOENGLISH, {100, -50}, {96, 48}, "hundredths of an inch"},
      {MM_HIENGLISH, {1000, 0}, {96, 0}, "thousandths of an inch"},
      {MM_TWIPS, {1440, -720}, {96, 48}, "twentieths of a point"},
  };
  TMemDC M;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    // All cases share one DC, so each mode must replace the scale left by the one before. Example:
    // 254 tenths of a millimetre are one inch, or 96 pixels, and y = -254 becomes +96 because
    // these modes count upwards.
    SetMapMode(M.Dc, C.Mode);
    TPoint P = C.Logical;
    ASSERT_TRUE(LPtoDP(M.Dc, &P, 1));
    EXPECT_EQ(P, C.Device);
    ASSERT_TRUE(DPtoLP(M.Dc, &P, 1));
    EXPECT_EQ(P, C.Logical);
  }
}

TEST(TDC, AnisotropicAndIsotropicExtents) {
  TMemDC M;
  SetMapMode(M.Dc, MM_ANISOTROPIC);
  SetWindowOrgEx(M.Dc, 100, 100, nullptr);
  SetWindowExtEx(M.Dc, 1000, 500, nullptr);
  SetViewportOrgEx(M.Dc, 10, 20, nullptr);
  SetViewportExtEx(M.Dc, 200, 200, nullptr);
  TPoint P[2] = {{100, 100}, {1100, 600}};
  LPtoDP(M.Dc, P, 2);
  EXPECT_EQ(P[0], TPoint(10, 20));
  // x is scaled by 200 / 1000 and y by 200 / 500: (1100 - 100) * 0.2 + 10 = 210 and (600 - 100) *
  // 0.4 + 20 = 220.
  EXPECT_EQ(P[1], TPoint(210, 220));
  // Isotropic: the viewport shrinks on the axis that would stretch more.
  SetMapMode(M.Dc, MM_ISOTROPIC);
  // Origins outlive a change of mode, so those of the first half are cleared.
  SetWindowOrgEx(M.Dc, 0, 0, nullptr);
  SetViewportOrgEx(M.Dc, 0, 0, nullptr);
  // The window extent goes before the viewport extent, because the viewport is fitted to the
  // window's proportions when it is set.
  SetWindowExtEx(M.Dc, 100, 100, nullptr);
  SetViewportExtEx(M.Dc, 400, -200, nullptr);
  TSize Vp;
  GetViewportExtEx(M.Dc, &Vp);
  // The scales asked for are 4 across and 2 down. The smaller one wins, so the width shrinks from
  // 400 to 200, and the minus sign that flips y is kept.
  EXPECT_EQ(Vp, TSize(200, -200));
  TPoint Q{50, 50};
  LPtoDP(M.Dc, &Q, 1);
  EXPECT_EQ(Q, TPoint(100, -100));
  // Extents are ignored outside the two scalable modes, and zero is refused.
  SetMapMode(M.Dc, MM_ANISOTROPIC);
  EXPECT_FALSE(SetWindowExtEx(M.Dc, 0, 5, nullptr));
  SetMapMode(M.Dc, MM_TEXT);
  // Reports success although nothing changes: the extent read back below is still 1 x 1.
  EXPECT_TRUE(SetWindowExtEx(M.Dc, 7, 7, nullptr));
  TSize We;
  GetWindowExtEx(M.Dc, &We);
  EXPECT_EQ(We, TSize(1, 1));
}

TEST(TDC, WorldTransformNeedsAdvancedModeAndRoundTrips) {
  TMemDC M;
  XFORM Rot{0, 1, -1, 0, 50, 0};  // 90 degrees, then 50 to the right
  EXPECT_FALSE(SetWorldTransform(M.Dc, &Rot));
  SetGraphicsMode(M.Dc, GM_ADVANCED);
  ASSERT_TRUE(SetWorldTransform(M.Dc, &Rot));
  TPoint P{10, 0};
  LPtoDP(M.Dc, &P, 1);
  // x is 10 * 0 + 0 * -1 + 50 = 50 and y is 10 * 1 + 0 * 0 = 10.
  EXPECT_EQ(P, TPoint(50, 10));
  DPtoLP(M.Dc, &P, 1);
  EXPECT_EQ(P, TPoint(10, 0));
  XFORM Scale{2, 0, 0, 2, 0, 0};
  // The order shows in the shift: rotating first gives (50, 10), doubled to (100, 20). Scaling
  // first would give (50, 20), as the 50 would not be doubled.
  ModifyWorldTransform(M.Dc, &Scale, MWT_RIGHTMULTIPLY);  // rotate, then scale
  P = {10, 0};
  LPtoDP(M.Dc, &P, 1);
  EXPECT_EQ(P, TPoint(100, 20));
  // Back to compatible mode only with an identity transform.
  EXPECT_EQ(SetGraphicsMode(M.Dc, GM_COMPATIBLE), 0);
  ModifyWorldTransform(M.Dc, nullptr, MWT_IDENTITY);
  // The return value is the previous mode; 0, as above, means the change was refused.
  EXPECT_EQ(SetGraphicsMode(M.Dc, GM_COMPATIBLE), GM_ADVANCED);
  XFORM Singular{0, 0, 0, 0, 0, 0};
  SetGraphicsMode(M.Dc, GM_ADVANCED);
  // A matrix with determinant 0 has no inverse, so DPtoLP could not work with it.
  EXPECT_FALSE(SetWorldTransform(M.Dc, &Singular));
}

TEST(TDC, OnePixelInLogicalUnitsForTwipsPage) {
  // The text layer measures one device pixel as DPtoLP of a 1-pixel rectangle.
  TMemDC M;
  SetMapMode(M.Dc, MM_ANISOTROPIC);
  SetWindowExtEx(M.Dc, 1440, 1440, nullptr);
  SetViewportExtEx(M.Dc, 96, 96, nullptr);
  TPoint R[2] = {{0, 0}, {1, 1}};
  DPtoLP(M.Dc, R, 2);
  // 1440 / 96 = 15 twips to a pixel. Taking the difference of two converted points keeps any
  // origin out of the result.
  EXPECT_EQ(R[1].X - R[0].X, 15);
}
