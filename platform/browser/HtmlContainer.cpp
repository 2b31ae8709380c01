/*
 * Supplies the litehtml layout engine with fonts, text widths, pictures and style sheets, and
 * carries out its drawing through GDI. The engine gets a font handle from create_font and passes
 * it back to text_width, draw_text and the list markers; measuring uses one memory DC, with
 * FSelected noting which font it holds. Addresses of pictures, imported sheets and the base pass
 * through LocalPath, which yields an empty path for schemes other than file:. Fonts, widths and
 * decoded pictures are cached, so repeated layout and painting stay cheap. During painting,
 * set_clip and del_clip push and pop states of FPaintDc, and EndPaint removes those left over.
 */
#include "platform/browser/HtmlContainer_p.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gdi/BmpCodec.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Saturate.h"

namespace {

// A COLORREF has no alpha, so a partly transparent colour is painted solid. Text, backgrounds and
// borders test for an alpha of 0 themselves and then draw nothing.
COLORREF ColorOf(const litehtml::web_color& C) { return RGB(C.red, C.green, C.blue); }

WideString Wide(const char* Utf8, std::size_t Count) { return UTF8Decode(UTF8String(Utf8, Count)); }

// The first family of a CSS font list that this platform can name: quotes
// dropped, the generic families as the Windows faces they stand for.
std::string FaceOf(const char* List) {
  std::string S = List ? List : "";
  std::size_t Start = 0;
  while (Start <= S.size()) {
    std::size_t End = S.find(',', Start);
    if (End == std::string::npos) End = S.size();
    std::string F = S.substr(Start, End - Start);
    // An entry of blanks and quotes alone gives npos here, which erases all of it; the loop then
    // moves on to the next entry.
    F.erase(0, F.find_first_not_of(" \t\"'"));
    F.erase(F.find_last_not_of(" \t\"'") + 1 > F.size() ? F.size() : F.find_last_not_of(" \t\"'") + 1);
    std::string L = F;
    for (char& C : L) C = char(std::tolower(static_cast<unsigned char>(C)));
    if (L == "serif") return "Times New Roman";
    if (L == "sans-serif") return "Arial";
    if (L == "monospace") return "Courier New";
    if (L == "cursive" || L == "fantasy") return "Times New Roman";
    // The first name that is not blank ends the search, without a check that such a font is
    // installed: "'Arial', monospace" gives Arial.
    if (!F.empty()) return F;
    Start = End + 1;
  }
  return "Times New Roman";
}

// Whether an address names a scheme other than file: (http:, data: ...);
// a drive-letter-free Unix path has none.
bool HasForeignScheme(const std::string& S) {
  const std::size_t Colon = S.find(':');
  // A colon in second place is a drive letter, so "C:/page.htm" counts as a path and not as a
  // scheme called C.
  if (Colon == std::string::npos || Colon < 2) return false;
  // A slash or another character foreign to scheme names before the colon makes it part of a path,
  // as in "img/a:b.png".
  for (std::size_t I = 0; I < Colon; ++I)
    if (!std::isalnum(static_cast<unsigned char>(S[I])) && S[I] != '+' && S[I] != '-' && S[I] != '.') return false;
  std::string Scheme = S.substr(0, Colon);
  for (char& C : Scheme) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Scheme != "file";
}

// A regular file's bytes, '' when it is something else (a folder, a device
// that never ends) or larger than Limit.
std::string ReadLocalFile(const std::string& Path, std::size_t Limit) {
  std::error_code Ec;
  // The error_code overloads do not throw. When file_size fails it returns the largest possible
  // number, which is over Limit as well.
  if (!std::filesystem::is_regular_file(Path, Ec) || std::filesystem::file_size(Path, Ec) > Limit || Ec) return {};
  std::ifstream In(Path, std::ios::binary);
  std::string Bytes;
  // The buffer has the size of Limit and not of the file, so a file that grows after the check
  // cannot overrun it. What was actually read sets the final length, which is 0 when the file
  // could not be opened.
  Bytes.resize(Limit);
  In.read(Bytes.data(), std::streamsize(Limit));
  Bytes.resize(std::size_t(In.gcount()));
  return Bytes;
}

}  // namespace

THtmlContainer::THtmlContainer() : FMeasureDc(CreateCompatibleDC(nullptr)) {}

THtmlContainer::~THtmlContainer() {
  // The DC goes first because measuring leaves a font selected in it, and GDI objects must not be
  // deleted while selected.
  if (FMeasureDc) DeleteDC(FMeasureDc);
  for (auto& [Key, F] : FFonts)
    if (F->Handle) DeleteObject(F->Handle);
}

litehtml::uint_ptr THtmlContainer::create_font(const char* FaceName, int Size, int Weight,
                                               litehtml::font_style Italic, unsigned int Decoration,
                                               litehtml::font_metrics* Fm) {
  const std::string Face = FaceOf(FaceName);
  // Equal requests share one record through this key. The handle given to the engine is the
  // address of that record, which stays put when the map grows because the map holds only a
  // pointer to it.
  const std::string Key = Face + '\n' + std::to_string(Size) + '\n' + std::to_string(Weight) + '\n' +
                          std::to_string(int(Italic)) + '\n' + std::to_string(Decoration);
  auto It = FFonts.find(Key);
  if (It == FFonts.end()) {
    auto F = std::make_unique<TFont>();
    LOGFONTW Lf;
    // A negative height asks GDI for the character height, which is what a CSS font size means; a
    // positive one would be the cell height. The lower limit of 1 matters because 0 would select a
    // default size.
    Lf.lfHeight = -std::clamp(Size, 1, 2000);
    Lf.lfWeight = std::clamp(Weight, 100, 900);
    Lf.lfItalic = Italic == litehtml::fontStyleItalic;
    Lf.lfUnderline = (Decoration & litehtml::font_decoration_underline) != 0;
    Lf.lfStrikeOut = (Decoration & litehtml::font_decoration_linethrough) != 0;
    Lf.lfCharSet = DEFAULT_CHARSET;
    const WideString W = UTF8Decode(Face);
    std::copy_n(W.begin(), std::min<std::size_t>(W.size(), LF_FACESIZE - 1), Lf.lfFaceName);
    F->Handle = CreateFontIndirectW(&Lf);
    HGDIOBJ Old = SelectObject(FMeasureDc, F->Handle);
    TEXTMETRICW Tm;
    GetTextMetricsW(FMeasureDc, &Tm);
    TSize X{};
    GetTextExtentPoint32W(FMeasureDc, u"x", 1, &X);
    SelectObject(FMeasureDc, Old);
    // Forgetting the selected font makes the next TextWidthPrefix select its own again, whatever
    // the DC holds after this.
    FSelected = nullptr;
    F->Metrics.height = Tm.tmHeight;
    F->Metrics.ascent = Tm.tmAscent;
    F->Metrics.descent = Tm.tmDescent;
    // The x-height is about half the ascent in the faces this platform maps to.
    F->Metrics.x_height = std::max<int>(1, Tm.tmAscent / 2);
    // Lines under or through text must run on between words, so the engine is told to draw the
    // spaces of such fonts too.
    F->Metrics.draw_spaces = Lf.lfUnderline || Lf.lfStrikeOut;
    It = FFonts.emplace(Key, std::move(F)).first;
  }
  if (Fm) *Fm = It->second->Metrics;
  return reinterpret_cast<litehtml::uint_ptr>(It->second.get());
}

int THtmlContainer::TextWidthPrefix(const char* Text, std::size_t Count, litehtml::uint_ptr Font) {
  TFont* F = FontOf(Font);
  if (!F || !Text || Count == 0) return 0;
  const WideString W = Wide(Text, Count);
  // Selecting is skipped when the DC already holds this font, so any code that changes the DC's
  // font must update FSelected as well.
  if (FSelected != F->Handle) {
    SelectObject(FMeasureDc, F->Handle);
    FSelected = F->Handle;
  }
  TSize Sz{};
  GetTextExtentPoint32W(FMeasureDc, reinterpret_cast<const WCHAR*>(W.data()), int(W.size()), &Sz);
  return Sz.cx;
}

int THtmlContainer::text_width(const char* Text, litehtml::uint_ptr Font) {
  if (!Text || !*Text) return 0;
  // Pages repeat their words: measure each word once per font.
  std::string Key(reinterpret_cast<const char*>(&Font), sizeof Font);
  // The handle's raw bytes have a fixed length, so handle and text cannot run into each other, and
  // the same word in two fonts gets two entries.
  Key += Text;
  auto It = FWidths.find(Key);
  if (It != FWidths.end()) return It->second;
  const int W = TextWidthPrefix(Text, std::strlen(Text), Font);
  // Past 200000 entries the whole cache is dropped to bound its memory. This happens before the
  // insertion, so the new width is kept.
  if (FWidths.size() > 200000) FWidths.clear();
  FWidths.emplace(std::move(Key), W);
  return W;
}

void THtmlContainer::draw_text(litehtml::uint_ptr Hdc, const char* Text, litehtml::uint_ptr Font,
                               litehtml::web_color Color, const litehtml::position& Pos) {
  TFont* F = FontOf(Font);
  if (!F || !Text || Color.alpha == 0) return;
  HDC Dc = reinterpret_cast<HDC>(Hdc);
  const WideString W = Wide(Text, std::strlen(Text));
  HGDIOBJ Old = SelectObject(Dc, F->Handle);
  SetBkMode(Dc, TRANSPARENT);
  SetTextColor(Dc, ColorOf(Color));
  // Pos gives the top left corner of the text and not its baseline, so the alignment is set here
  // in case the DC carries another one.
  SetTextAlign(Dc, TA_LEFT | TA_TOP);
  TextOutW(Dc, Pos.x, Pos.y, reinterpret_cast<const WCHAR*>(W.data()), int(W.size()));
  SelectObject(Dc, Old);
}

void THtmlContainer::draw_list_marker(litehtml::uint_ptr Hdc, const litehtml::list_marker& Marker) {
  HDC Dc = reinterpret_cast<HDC>(Hdc);
  const litehtml::position& P = Marker.pos;
  const COLORREF C = ColorOf(Marker.color);
  if (Marker.marker_type == litehtml::list_style_type_none) return;
  if (Marker.marker_type == litehtml::list_style_type_disc || Marker.marker_type == litehtml::list_style_type_circle ||
      Marker.marker_type == litehtml::list_style_type_square) {
    // The hollow brush for circles is a stock object that GDI owns; only the solid one is created
    // here, and only that one is deleted below.
    HBRUSH Brush = Marker.marker_type == litehtml::list_style_type_circle ? HBRUSH(GetStockObject(NULL_BRUSH))
                                                                          : CreateSolidBrush(C);
    HPEN Pen = CreatePen(PS_SOLID, 1, C);
    HGDIOBJ OldB = SelectObject(Dc, Brush), OldP = SelectObject(Dc, Pen);
    if (Marker.marker_type == litehtml::list_style_type_square)
      Rectangle(Dc, P.x, P.y, PosRight(P), PosBottom(P));
    else
      Ellipse(Dc, P.x, P.y, PosRight(P), PosBottom(P));
    // The old objects go back first, since a brush or pen still selected in a DC must not be
    // deleted.
    SelectObject(Dc, OldB);
    SelectObject(Dc, OldP);
    DeleteObject(Pen);
    if (Marker.marker_type != litehtml::list_style_type_circle) DeleteObject(Brush);
    return;
  }
  // Numbered kinds: the number, right-aligned before the item.
  TFont* F = FontOf(Marker.font);
  if (!F) return;
  const std::string Text = std::to_string(Marker.index) + ".";
  const int W = text_width(Text.c_str(), Marker.font);
  litehtml::position At = P;
  // With the marker's right edge at 30 and a text 14 wide, drawing starts at 16, so numbers of
  // different length end at the same edge.
  At.x = SatSub(PosRight(P), W);
  draw_text(Hdc, Text.c_str(), Marker.font, Marker.color, At);
}

std::string THtmlContainer::LocalPath(const std::string& Src, const std::string& BaseUrl) const {
  if (Src.empty() || HasForeignScheme(Src)) return {};
  std::string Path = Src;
  if (Path.compare(0, 5, "file:") == 0) {
    Path.erase(0, 5);
    // file:///path and file://localhost/path; file:/path too.
    if (Path.compare(0, 2, "//") == 0) {
      Path.erase(0, 2);
      const std::size_t Slash = Path.find('/');
      Path = Slash == std::string::npos ? std::string() : Path.substr(Slash);
    }
    Path = PercentDecode(Path);
  }
  const std::size_t Cut = Path.find_first_of("?#");
  if (Cut != std::string::npos) Path.erase(Cut);
  std::replace(Path.begin(), Path.end(), '\\', '/');
  if (Path.empty()) return {};
  if (Path[0] == '/') return Path;
  std::string Base = BaseUrl.empty() ? FBaseFolder : BaseUrl;
  if (!Base.empty() && HasForeignScheme(Base)) return {};
  if (Base.compare(0, 7, "file://") == 0) Base = LocalPath(Base, "");
  // A base without a final slash names a document, whose file name is dropped: "/site/page.htm"
  // and "pic.png" give "/site/pic.png".
  if (!Base.empty() && Base.back() != '/') Base = ExtractFilePath(Base);
  return Base + Path;
}

// Returns a picture owned by the cache, or null when pictures are off, the address is not local or
// nothing could be decoded. Failures are cached too, as a picture of width 0, so a broken file is
// not read again at each paint.
const THtmlContainer::TImage* THtmlContainer::Image(const std::string& Src, const std::string& BaseUrl) {
  if (!FImagesEnabled) return nullptr;
  const std::string Path = LocalPath(Src, BaseUrl);
  if (Path.empty()) return nullptr;
  auto It = FImages.find(Path);
  if (It == FImages.end()) {
    auto Img = std::make_unique<TImage>();
    // Pictures beyond 64 MB are not a page's; they are left out.
    const std::string Bytes = ReadLocalFile(Path, std::size_t(64) << 20);
    const std::vector<Byte> Data(Bytes.begin(), Bytes.end());
    try {
      TDib Dib;
      // The leading bytes decide the format, not the file's extension. Data of another kind leaves
      // Dib empty, and the picture counts as missing.
      if (IsPngData(Data.data(), Data.size())) Dib = ReadPng(Data);
      else if (IsJpegData(Data.data(), Data.size())) Dib = JpegDecompress(Data);
      else if (IsBmpData(Data.data(), Data.size())) Dib = ReadBmp(Data);
      if (!Dib.Empty()) {
        Img->Width = Dib.Width();
        Img->Height = Dib.Height();
        Img->Pixels = DibToBgra32(Dib);
        // When every alpha byte is 0 the picture is taken to have no alpha and is treated as
        // opaque; otherwise the mixing below would turn it completely white.
        const bool HasAlpha = std::any_of(Img->Pixels.begin(), Img->Pixels.end(),
                                          [](std::uint32_t P) { return (P >> 24) != 0; });
        for (std::uint32_t& P : Img->Pixels) {
          // Transparent pixels over the page's usual white.
          const std::uint32_t A = HasAlpha ? P >> 24 : 255;
          // Each channel is weighted against white: a value of 100 with alpha 51 gives (100 * 51 +
          // 255 * 204) / 255 = 224.
          auto Mix = [&](int Shift) { return (((P >> Shift) & 0xFF) * A + 255 * (255 - A)) / 255; };
          P = (Mix(16) << 16) | (Mix(8) << 8) | Mix(0);
        }
      }
    } catch (const std::exception&) {
      // A broken picture takes no room, as a missing one.
      Img = std::make_unique<TImage>();
    }
    It = FImages.emplace(Path, std::move(Img)).first;
  }
  return It->second->Width > 0 ? It->second.get() : nullptr;
}

// Only fills the cache, so that later size and drawing requests find the picture decoded.
void THtmlContainer::load_image(const char* Src, const char* BaseUrl, bool) {
  Image(Src ? Src : "", BaseUrl ? BaseUrl : "");
}

void THtmlContainer::get_image_size(const char* Src, const char* BaseUrl, litehtml::size& Sz) {
  const TImage* Img = Image(Src ? Src : "", BaseUrl ? BaseUrl : "");
  Sz.width = Img ? Img->Width : 0;
  Sz.height = Img ? Img->Height : 0;
}

void THtmlContainer::DrawImage(HDC Dc, const TImage& Img, int X, int Y, int W, int H) {
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Img.Width;
  // A negative height tells GDI that the first row in memory is the top one; a positive one would
  // draw the picture upside down.
  Info.bmiHeader.biHeight = -Img.Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(Dc, COLORONCOLOR);
  StretchDIBits(Dc, X, Y, W, H, 0, 0, Img.Width, Img.Height, Img.Pixels.data(), &Info, DIB_RGB_COLORS, SRCCOPY);
}

void THtmlContainer::draw_background(litehtml::uint_ptr Hdc, const litehtml::background_paint& Bg) {
  HDC Dc = reinterpret_cast<HDC>(Hdc);
  const litehtml::position& Clip = Bg.clip_box;
  // As for the borders: the page's own sizes, summed without wrapping.
  const Int64 ClipRight = Int64(Clip.x) + Clip.width, ClipBottom = Int64(Clip.y) + Clip.height;
  if (Bg.color.alpha > 0 && Clip.width > 0 && Clip.height > 0) {
    HBRUSH B = CreateSolidBrush(ColorOf(Bg.color));
    const TRect R{Clip.x, Clip.y, SatInt(ClipRight), SatInt(ClipBottom)};
    FillRect(Dc, &R, B);
    DeleteObject(B);
  }
  if (Bg.image.empty()) return;
  const TImage* Img = Image(Bg.image, Bg.baseurl);
  if (!Img) return;
  // A size that is not positive falls back to the picture's own, and the check below keeps W and H
  // from being 0 in the tile steps and divisions.
  const int W = Bg.image_size.width > 0 ? Bg.image_size.width : Img->Width;
  const int H = Bg.image_size.height > 0 ? Bg.image_size.height : Img->Height;
  if (W <= 0 || H <= 0) return;
  const int SaveId = SaveDC(Dc);
  IntersectClipRect(Dc, Clip.x, Clip.y, SatInt(ClipRight), SatInt(ClipBottom));
  Int64 X0 = Int64(Bg.origin_box.x) + Bg.position_x, Y0 = Int64(Bg.origin_box.y) + Bg.position_y;
  const bool RepX = Bg.repeat == litehtml::background_repeat_repeat || Bg.repeat == litehtml::background_repeat_repeat_x;
  const bool RepY = Bg.repeat == litehtml::background_repeat_repeat || Bg.repeat == litehtml::background_repeat_repeat_y;
  // Moves the start back by whole tiles until it is at or left of the clip edge, which keeps the
  // pattern in step. From 130 with the clip at 100 and a width of 50, it moves by 50 to 80; the
  // part outside is clipped off.
  if (RepX) X0 -= ((X0 - Clip.x) / W + 1) * W;
  if (RepY) Y0 -= ((Y0 - Clip.y) / H + 1) * H;
  // Tiles beyond a screenful of them add nothing one can see.
  int Tiles = 0;
  // On an axis that does not repeat, the bound of start + 1 lets the loop run exactly once.
  for (Int64 Y = Y0; Y < (RepY ? ClipBottom : Y0 + 1) && Tiles < 20000; Y += H)
    for (Int64 X = X0; X < (RepX ? ClipRight : X0 + 1) && Tiles < 20000; X += W, ++Tiles)
      DrawImage(Dc, *Img, SatInt(X), SatInt(Y), W, H);
  RestoreDC(Dc, SaveId);
}

void THtmlContainer::draw_borders(litehtml::uint_ptr Hdc, const litehtml::borders& Borders,
                                  const litehtml::position& P, bool) {
  HDC Dc = reinterpret_cast<HDC>(Hdc);
  // A side is a filled rectangle in its own colour, so visible styles such as dotted or double all
  // come out solid.
  auto Side = [&](const litehtml::border& B, const TRect& R) {
    if (B.width <= 0 || B.style == litehtml::border_style_none || B.style == litehtml::border_style_hidden) return;
    if (B.color.alpha == 0 || R.IsEmpty()) return;
    HBRUSH Brush = CreateSolidBrush(ColorOf(B.color));
    FillRect(Dc, &R, Brush);
    DeleteObject(Brush);
  };
  // Page sizes and border widths come from the page's style: the edges are
  // found in 64 bits and kept within the int range.
  const Int64 L = P.x, T = P.y, R = L + P.width, Bt = T + P.height;
  auto Box = [](Int64 X0, Int64 Y0, Int64 X1, Int64 Y1) {
    return TRect{SatInt(X0), SatInt(Y0), SatInt(X1), SatInt(Y1)};
  };
  // The left and right sides run the full height and are drawn last, so they cover the corners
  // shared with top and bottom.
  Side(Borders.top, Box(L, T, R, T + Borders.top.width));
  Side(Borders.bottom, Box(L, Bt - Borders.bottom.width, R, Bt));
  Side(Borders.left, Box(L, T, L + Borders.left.width, Bt));
  Side(Borders.right, Box(R - Borders.right.width, T, R, Bt));
}

void THtmlContainer::set_caption(const char* Caption) {
  if (OnCaption) OnCaption(Caption ? Caption : "");
}

void THtmlContainer::set_base_url(const char* BaseUrl) {
  // A foreign base leaves the previous folder in force. A relative one is resolved against that
  // folder.
  if (BaseUrl && *BaseUrl && !HasForeignScheme(BaseUrl)) FBaseFolder = LocalPath(BaseUrl, FBaseFolder);
}

void THtmlContainer::on_anchor_click(const char* Url, const litehtml::element::ptr&) {
  if (OnAnchorClick) OnAnchorClick(Url ? Url : "");
}

// Works on one UTF-16 unit at a time, so a letter cannot grow into two. When capitalising, a
// letter changes only at the start or after a non-letter: "two words" becomes "Two Words".
void THtmlContainer::transform_text(std::string& Text, litehtml::text_transform Tt) {
  if (Tt == litehtml::text_transform_none) return;
  WideString W = UTF8Decode(Text);
  bool Start = true;
  for (char16_t& C : W) {
    const bool Letter = std::iswalpha(wint_t(C));
    if (Tt == litehtml::text_transform_uppercase || (Tt == litehtml::text_transform_capitalize && Start && Letter))
      C = char16_t(std::towupper(wint_t(C)));
    else if (Tt == litehtml::text_transform_lowercase)
      C = char16_t(std::towlower(wint_t(C)));
    Start = !Letter;
  }
  Text = UTF8Encode(W);
}

void THtmlContainer::import_css(std::string& Text, const std::string& Url, std::string& BaseUrl) {
  // Style sheets in local files only, as for images.
  const std::string Path = LocalPath(Url, BaseUrl);
  if (Path.empty()) return;
  Text = ReadLocalFile(Path, std::size_t(4) << 20);
  // The sheet's own folder becomes the base for the addresses inside it. This must follow the
  // LocalPath call, which still needs the old base; a refused address leaves both strings
  // untouched.
  BaseUrl = ExtractFilePath(Path);
}

void THtmlContainer::set_clip(const litehtml::position& Pos, const litehtml::border_radiuses&, bool ValidX,
                              bool ValidY) {
  if (!FPaintDc) return;
  // Each clip saves the DC state first, so nested clips narrow one another and del_clip can take
  // back just the latest.
  SaveDC(FPaintDc);
  ++FClipDepth;
  // An axis that is not to be clipped gets bounds of about 268 million either way, far beyond any
  // page yet well within the int range.
  const int L = ValidX ? Pos.x : -(1 << 28), R = ValidX ? PosRight(Pos) : (1 << 28);
  const int T = ValidY ? Pos.y : -(1 << 28), B = ValidY ? PosBottom(Pos) : (1 << 28);
  IntersectClipRect(FPaintDc, L, T, R, B);
}

void THtmlContainer::del_clip() {
  // Without the depth test, an unmatched call would pop a state that the owner of the DC had
  // saved.
  if (!FPaintDc || FClipDepth == 0) return;
  RestoreDC(FPaintDc, -1);
  --FClipDepth;
}

void THtmlContainer::EndPaint() {
  while (FClipDepth > 0) del_clip();
  // Cleared only after the loop: with no DC, del_clip returns without lowering FClipDepth, and the
  // loop would never end.
  FPaintDc = nullptr;
}

void THtmlContainer::get_client_rect(litehtml::position& Client) const {
  Client = litehtml::position(0, 0, FClientWidth, FClientHeight);
}

// Width and height follow the client area, so media queries on them change with its size. The
// device size and the 96 dpi are fixed and do not describe the real screen.
void THtmlContainer::get_media_features(litehtml::media_features& Media) const {
  Media.type = litehtml::media_type_screen;
  Media.width = FClientWidth;
  Media.height = FClientHeight;
  Media.device_width = 1024;
  Media.device_height = 768;
  Media.color = 8;
  Media.monochrome = 0;
  Media.color_index = 256;
  Media.resolution = 96;
}

void THtmlContainer::get_language(std::string& Language, std::string& Culture) const {
  Language = "en";
  Culture = "";
}
