// PrintTestSupport.h — what the printer tests share: a spooler that sees
// only the printers a test chooses, pictures read back from pdftoppm, and
// a page that exercises the printer DC's drawing (three faces, pattern and
// hatch brushes, a clip region, a masked bitmap, Marlett).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/BlitRop.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/win/Messages.h"
#include "platform/win/Spooler.h"
#include "platform/win/Window.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

namespace sxtest {

// The spooler sees Sources while alive, and no file question or prompt.
class TSpoolerScope {
public:
  explicit TSpoolerScope(TSpoolerSources Sources = spFilePrinter)
      : FOld(SetSpoolerSources(Sources)), FQuestion(SetPrintFileQuestion(nullptr)), FPrompt(SetDevModePrompt(nullptr)) {}
  ~TSpoolerScope() {
    SetFakePrinters({});
    SetSpoolerSources(FOld);
    SetPrintFileQuestion(FQuestion);
    SetDevModePrompt(FPrompt);
  }

private:
  TSpoolerSources FOld;
  TPrintFileQuestion FQuestion;
  TDevModePrompt FPrompt;
};

// A top-level window that notes the WM_WININICHANGE broadcasts it gets
// (their section names).
class TWinIniListener {
public:
  TWinIniListener() {
    WNDCLASSEXA C;
    C.lpfnWndProc = &Proc;
    C.lpszClassName = "SxWinIniListener";
    RegisterClassExA(&C);
    FWnd = CreateWindowExA(0, "SxWinIniListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Heard().clear();
  }
  ~TWinIniListener() {
    if (FWnd) DestroyWindow(FWnd);
  }
  bool Ok() const { return FWnd != nullptr; }
  static std::vector<std::string>& Heard() {
    static std::vector<std::string> H;
    return H;
  }

private:
  static LRESULT Proc(HWND H, UINT M, WPARAM W, LPARAM L) {
    if (M == WM_WININICHANGE) Heard().push_back(L ? reinterpret_cast<const char*>(L) : "");
    return DefWindowProcA(H, M, W, L);
  }
  HWND FWnd = nullptr;
};

// A picture as pdftoppm writes it (binary PPM).
struct TPpm {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;
  COLORREF Pixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= Width || Y >= Height) return CLR_INVALID;
    const std::size_t I = (std::size_t(Y) * Width + X) * 3;
    return RGB(Rgb[I], Rgb[I + 1], Rgb[I + 2]);
  }
};

inline TPpm ReadPpm(const std::string& Path) {
  TPpm P;
  const std::string B = ReadFile(Path);
  int MaxVal = 0, Used = 0;
  if (std::sscanf(B.c_str(), "P6 %d %d %d%n", &P.Width, &P.Height, &MaxVal, &Used) != 3 || MaxVal != 255) return {};
  const std::size_t Start = std::size_t(Used) + 1;
  if (B.size() < Start + std::size_t(P.Width) * P.Height * 3) return {};
  P.Rgb.assign(B.begin() + std::ptrdiff_t(Start), B.begin() + std::ptrdiff_t(Start + std::size_t(P.Width) * P.Height * 3));
  return P;
}

// Page Page (1-based) of Pdf at Dpi.
inline TPpm RenderPdfPage(const std::string& Pdf, int Page, int Dpi, const TScratchDir& Dir) {
  const std::string Out = Dir / ("page" + std::to_string(Page));
  RunCommand("pdftoppm -r " + std::to_string(Dpi) + " -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
             " -singlefile " + ShellQuote(Pdf) + " " + ShellQuote(Out));
  return ReadPpm(Out + ".ppm");
}

inline bool Near(COLORREF A, COLORREF B, int Tolerance = 48) {
  auto D = [](int X, int Y) { return X > Y ? X - Y : Y - X; };
  return D(GetRValue(A), GetRValue(B)) <= Tolerance && D(GetGValue(A), GetGValue(B)) <= Tolerance &&
         D(GetBValue(A), GetBValue(B)) <= Tolerance;
}

inline HFONT MakeFont(const char* Face, int Height, int Weight = FW_NORMAL, BYTE CharSet = DEFAULT_CHARSET) {
  LOGFONTA Lf{};
  Lf.lfHeight = -Height;
  Lf.lfWeight = Weight;
  Lf.lfCharSet = CharSet;
  std::snprintf(Lf.lfFaceName, sizeof(Lf.lfFaceName), "%s", Face);
  return CreateFontIndirectA(&Lf);
}

// Where the test page puts what the tests look at, in device pixels of a
// page drawn at Dpi (the page scales everything by Dpi / 600).
struct TTestPageSpots {
  TRect BlueBox{300, 300, 1500, 900};       // solid blue
  TRect ClipBox{300, 1100, 1500, 1900};     // red through an elliptic clip
  TRect PatternBox{1700, 300, 2900, 900};   // a mono pattern brush
  TRect HatchBox{1700, 1100, 2900, 1900};   // a cross hatch
  TRect MaskBox{300, 2100, 1100, 2900};     // a masked bitmap (rasterized ROPs)
  TRect MarlettBox{1700, 2100, 2300, 2700}; // Marlett's check mark
  int TextTop = 3200;                       // three lines of text, one per face
};

// Draws the test page on Dc in device pixels of a Dpi-dots-per-inch page.
inline void DrawTestPage(HDC Dc, int Dpi = 600) {
  const TTestPageSpots S;
  auto K = [Dpi](int V) { return V * Dpi / 600; };
  auto Box = [&](const TRect& R) { return TRect{K(R.Left), K(R.Top), K(R.Right), K(R.Bottom)}; };
  {
    TUniqueGdiObject<HBRUSH> Blue(CreateSolidBrush(RGB(0, 0, 255)));
    const TRect B = Box(S.BlueBox);
    FillRect(Dc, &B, Blue.Get());
  }
  {
    const TRect C = Box(S.ClipBox);
    TUniqueGdiObject<HRGN> Rgn(CreateEllipticRgn(C.Left, C.Top, C.Right, C.Bottom));
    SaveDC(Dc);
    SelectClipRgn(Dc, Rgn.Get());
    TUniqueGdiObject<HBRUSH> Red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(Dc, &C, Red.Get());
    RestoreDC(Dc, -1);
  }
  {
    // Half the rows black: an 8x8 mono pattern of 4 black rows over 4 white.
    const WORD Bits[8] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    TUniqueGdiObject<HBITMAP> Pat(CreateBitmap(8, 8, 1, 1, Bits));
    TUniqueGdiObject<HBRUSH> Brush(CreatePatternBrush(Pat.Get()));
    SetTextColor(Dc, RGB(0, 0, 0));
    SetBkColor(Dc, RGB(255, 255, 255));
    const TRect P = Box(S.PatternBox);
    FillRect(Dc, &P, Brush.Get());
    TUniqueGdiObject<HBRUSH> Hatch(CreateHatchBrush(HS_CROSS, RGB(0, 128, 0)));
    const TRect H = Box(S.HatchBox);
    SetBkMode(Dc, OPAQUE);
    SetBkColor(Dc, RGB(255, 255, 0));
    FillRect(Dc, &H, Hatch.Get());
    SetBkColor(Dc, RGB(255, 255, 255));
  }
  {
    // The classic mask: AND the mask (black where the picture is), then OR
    // the picture (black where it is not): a green square with a white hole.
    TUniqueDc Mem(CreateCompatibleDC(Dc));
    TUniqueGdiObject<HBITMAP> Pic(CreateCompatibleBitmap(Dc, 16, 16));
    TUniqueGdiObject<HBITMAP> Mask(CreateBitmap(16, 16, 1, 1, nullptr));
    {
      TSelectObjectGuard G(Mem.Get(), Mask.Get());
      PatBlt(Mem.Get(), 0, 0, 16, 16, BLACKNESS);
      PatBlt(Mem.Get(), 4, 4, 8, 8, WHITENESS);
    }
    {
      TSelectObjectGuard G(Mem.Get(), Pic.Get());
      TUniqueGdiObject<HBRUSH> Green(CreateSolidBrush(RGB(0, 160, 0)));
      const TRect All{0, 0, 16, 16};
      FillRect(Mem.Get(), &All, Green.Get());
      PatBlt(Mem.Get(), 4, 4, 8, 8, BLACKNESS);
    }
    const TRect M = Box(S.MaskBox);
    TUniqueGdiObject<HBRUSH> Grey(CreateSolidBrush(RGB(128, 128, 128)));
    FillRect(Dc, &M, Grey.Get());
    {
      TSelectObjectGuard G(Mem.Get(), Mask.Get());
      StretchBlt(Dc, M.Left, M.Top, M.Width(), M.Height(), Mem.Get(), 0, 0, 16, 16, SRCAND);
    }
    {
      TSelectObjectGuard G(Mem.Get(), Pic.Get());
      StretchBlt(Dc, M.Left, M.Top, M.Width(), M.Height(), Mem.Get(), 0, 0, 16, 16, SRCPAINT);
    }
  }
  {
    const TRect M = Box(S.MarlettBox);
    TUniqueGdiObject<HFONT> F(MakeFont("Marlett", M.Height(), FW_NORMAL, SYMBOL_CHARSET));
    TSelectObjectGuard G(Dc, F.Get());
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(0, 0, 0));
    TextOutA(Dc, M.Left, M.Top, "a", 1);   // the check mark
  }
  {
    const char* const Faces[] = {"Arial", "Times New Roman", "Courier New"};
    const char* const Lines[] = {"Printing with Arial", "Printing with Times", "Printing with Courier"};
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(0, 0, 0));
    for (int I = 0; I < 3; ++I) {
      TUniqueGdiObject<HFONT> F(MakeFont(Faces[I], K(100)));
      TSelectObjectGuard G(Dc, F.Get());
      TextOutA(Dc, K(300), K(S.TextTop + I * 200), Lines[I], int(std::strlen(Lines[I])));
    }
  }
}

}  // namespace sxtest
