/*
 * Stands in for the system's visual styles and compares painted bitmaps with stored pictures. The
 * fake binding hands out theme handles that are class indexes plus one, and its drawing calls turn
 * a handle back into a colour, so a pixel names the class, part and state that was drawn. A
 * painter draws into a TPaintBox, whose pixels are read straight from bitmap memory for the PNG
 * writer and the golden comparison. TThemesOn brackets such a run by installing the binding and
 * removing it again.
 */
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include "controls/lookandfeel/dxOffice11.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace cxtest {

namespace {
// The position in this table is the class number inside PartColor and ThemeColor, so the order has
// to agree with the tot constants that tests pass there. OpenThemeData loops over exactly 24
// entries.
const char16_t* const ClassNames[] = {u"Button", u"Clock", u"ComboBox", u"Edit", u"ExplorerBar", u"Header",
                                      u"ListView", u"Menu", u"Page", u"Progress", u"Rebar", u"ScrollBar",
                                      u"Spin", u"StartPanel", u"Status", u"Tab", u"TaskBand", u"TaskBar",
                                      u"ToolBar", u"ToolTip", u"TrackBar", u"TrayNotify", u"TreeView", u"Window"};
// Max counts the terminator too: with Max 4, "Metallic" arrives as "Met" plus a zero. A null or
// zero-sized buffer is skipped, so callers may ask for just some of the strings.
void CopyW(WCHAR* Dst, int Max, const std::u16string& S) {
  if (!Dst || Max <= 0) return;
  const std::size_t N = std::min<std::size_t>(S.size(), std::size_t(Max - 1));
  for (std::size_t i = 0; i < N; ++i) Dst[i] = S[i];
  Dst[N] = 0;
}
}  // namespace

// Each request is logged in OpenedLists, even a refused one, while Opened counts successes. Closed
// is matched exactly, but class names are matched without regard to case.
HTHEME TTestThemeBinding::OpenThemeData(HWND, const WCHAR* ClassList) {
  const std::u16string List = ClassList;
  OpenedLists.push_back(List);
  if (Closed.count(List)) return nullptr;
  for (int i = 0; i < 24; ++i)
    if (List.size() == std::u16string(ClassNames[i]).size()) {
      bool Same = true;
      for (std::size_t k = 0; k < List.size(); ++k) Same &= std::towupper(List[k]) == std::towupper(ClassNames[i][k]);
      if (Same) {
        ++Opened;
        // Adding one keeps class 0 ("Button") from looking like a null handle, which means
        // failure.
        return reinterpret_cast<HTHEME>(std::intptr_t(i + 1));
      }
    }
  return nullptr;
}

HRESULT TTestThemeBinding::DrawThemeBackground(HTHEME T, HDC Dc, int Part, int State, const TRect* R,
                                               const TRect* Clip) {
  const int Class = int(reinterpret_cast<std::intptr_t>(T)) - 1;
  // Only inside the clip rectangle, as the real library draws.
  TRect Area = *R;
  // An empty intersection is still a success with nothing painted.
  if (Clip && !IntersectRect(&Area, R, Clip)) return S_OK;
  HBRUSH B = CreateSolidBrush(COLORREF(PartColor(Class, Part, State)));
  FillRect(Dc, &Area, B);
  DeleteObject(B);
  return S_OK;
}

HRESULT TTestThemeBinding::DrawThemeText(HTHEME T, HDC Dc, int Part, int State, const WCHAR* Text, int Count,
                                         DWORD Flags, DWORD, const TRect* R) {
  // A negative Count means the text runs to its terminating zero.
  std::u16string S = Count < 0 ? std::u16string(Text) : std::u16string(Text, std::size_t(Count));
  Texts.push_back({int(reinterpret_cast<std::intptr_t>(T)) - 1, Part, State, S});
  // DrawTextW takes a writable rectangle, so it gets a copy of the caller's const one.
  TRect Box = *R;
  DrawTextW(Dc, S.data(), int(S.size()), &Box, UINT(Flags));
  return S_OK;
}

HRESULT TTestThemeBinding::DrawThemeParentBackground(HWND Wnd, HDC Dc, const TRect* R) {
  if (!AnswerParentBackground) return TThemeBinding::DrawThemeParentBackground(Wnd, Dc, R);
  HBRUSH B = CreateSolidBrush(COLORREF(ParentBackgroundColor()));
  FillRect(Dc, R, B);
  DeleteObject(B);
  return S_OK;
}

HRESULT TTestThemeBinding::GetCurrentThemeName(WCHAR* File, int MaxFile, WCHAR* Color, int MaxColor, WCHAR* Size,
                                               int MaxSize) {
  CopyW(File, MaxFile, FileName);
  CopyW(Color, MaxColor, ColorScheme);
  CopyW(Size, MaxSize, u"NormalSize");
  return S_OK;
}

HRESULT TTestThemeBinding::GetThemeBackgroundContentRect(HTHEME T, HDC Dc, int Part, int State, const TRect* Bounds,
                                                         TRect* Content) {
  if (!AnswerMetrics) return TThemeBinding::GetThemeBackgroundContentRect(T, Dc, Part, State, Bounds, Content);
  *Content = {Bounds->Left + ContentInset.Left, Bounds->Top + ContentInset.Top, Bounds->Right - ContentInset.Right,
              Bounds->Bottom - ContentInset.Bottom};
  return S_OK;
}

HRESULT TTestThemeBinding::GetThemeColor(HTHEME T, int Part, int State, int Prop, COLORREF* Color) {
  if (!AnswerMetrics) return TThemeBinding::GetThemeColor(T, Part, State, Prop, Color);
  *Color = COLORREF(ThemeColor(int(reinterpret_cast<std::intptr_t>(T)) - 1, Part, Prop));
  return S_OK;
}

BOOL TTestThemeBinding::IsThemeBackgroundPartiallyTransparent(HTHEME T, int Part, int State) {
  if (!AnswerMetrics) return TThemeBinding::IsThemeBackgroundPartiallyTransparent(T, Part, State);
  return PartiallyTransparent;
}

TThemesOn::TThemesOn() {
  auto B = std::make_unique<TTestThemeBinding>();
  // The raw pointer is taken before the move. The binding is owned elsewhere from then on, and
  // Binding must not be used once this object is gone.
  Binding = B.get();
  SetThemeBinding(std::move(B));
  NotifyThemeChanged();
}

TThemesOn::~TThemesOn() {
  SetThemeBinding(nullptr);
  NotifyThemeChanged();
}

TPaintBox::TPaintBox(int W, int H, TColor Background) : FCanvas(FBitmap.Canvas()) {
  // Pixel reads whole 32-bit words from each row, so this format is a precondition for it.
  FBitmap.SetPixelFormat(pf32bit);
  FBitmap.SetSize(W, H);
  FCanvas.FillRect({0, 0, W, H}, Background);
}

// Read from the pixels, not through the DC: a painter may have clipped
// parts of the canvas away, and GetPixel fails outside the clip.
TColor TPaintBox::Pixel(int X, int Y) {
  // X and Y are not checked here. The swap turns 0x00123456 into the TColor 0x563412, red in the
  // low byte.
  const auto* Row = static_cast<const std::uint32_t*>(FBitmap.ScanLine(Y));
  const std::uint32_t P = Row[X];  // 0x00RRGGBB
  return TColor(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

void TPaintBox::SavePng(const std::string& Path, int Scale) {
  const int W = FBitmap.GetWidth() * Scale, H = FBitmap.GetHeight() * Scale;
  std::vector<std::uint32_t> Row(std::size_t(W), 0);
  TFileStream S(Path, fmCreate);
  WritePngRgb(&S, W, H, [&](int Y) {
    // Integer division repeats source pixels: at Scale 4, columns 0 to 3 all read source column 0.
    // One row buffer is reused for every line.
    for (int X = 0; X < W; ++X) {
      const COLORREF C = COLORREF(Pixel(X / Scale, Y / Scale));
      Row[std::size_t(X)] = ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
    }
    return Row.data();
  }, {}, TPngDeflate::Full);
}

std::string FixturePath(const std::string& Name) { return std::string(SX_SOURCE_DIR) + "/tests/fixtures/controls/" + Name; }

bool ReadPng(const std::string& Path, int& W, int& H, std::vector<std::uint32_t>& Pixels) {
  sxtest::TGoldenPicture G;
  // On failure W, H and Pixels keep their old contents.
  if (!sxtest::ReadGolden(Path, G)) return false;
  W = G.Width;
  H = G.Height;
  Pixels.clear();
  for (const COLORREF C : G.Pixels)
    Pixels.push_back((std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C));
  return true;
}

void ExpectMatchesGolden(TPaintBox& Box, const std::string& Name, const std::vector<TPoint>& Points) {
  // Written before the comparison, so the enlarged picture exists even when the match fails.
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) Box.SavePng(std::string(Shots) + "/" + Name, 4);
  sxtest::ExpectMatchesGolden(
      FixturePath(Name), Box.Bitmap()->GetWidth(), Box.Bitmap()->GetHeight(), sxtest::GoldenPoints(Points),
      [&](int X, int Y) { return COLORREF(Box.Pixel(X, Y)); },
      [&](const std::string& Path) {
        Box.SavePng(Path);
        return true;
      });
}

TColor Rgb(TColor C) { return TColor(ColorToRGB(C)); }

}  // namespace cxtest
