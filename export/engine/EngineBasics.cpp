/*
 * Converts between pixels and other units at the screen's resolution and measures, tests and
 * reshapes text for layout and output. The resolution and the measuring device context are each
 * obtained once, on first use, and kept in function statics. Measuring calls share that one
 * context, so each selects its own font before asking GDI anything. Symbol-face handling first
 * finds the table and replacement face, then rewrites the text; justification builds on the
 * measured widths.
 */
#include "export/engine/EngineBasics.h"
#include <vector>
#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SymbolFaces.h"
#include "platform/rtl/Utf16.h"

namespace {
Integer ReadScreenPPI() {
  TUniqueDc Dc(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
  Integer P = Dc ? GetDeviceCaps(Dc.Get(), LOGPIXELSY) : 0;
  // A missing device context and a non-positive answer both end as 96, so later divisions by the
  // resolution cannot meet zero.
  return P > 0 ? P : 96;
}

// A screen DC for measuring, made once.
HDC MeasureDC() {
  // A failed creation is remembered too: the measuring functions test for null and then return
  // their default results for the rest of the process.
  static HDC Dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  return Dc;
}
}  // namespace

Integer gtScreenPPI() {
  static const Integer P = ReadScreenPPI();
  return P;
}

double gtScreenPPP() { return gtScreenPPI() / 72.0; }

double UnitFactor(TgtUnitType Unit) {
  // At 96 pixels per inch S is 1.3333, so an inch gives 96, a point 1.3333, a millimetre about
  // 3.78 and a twip (a twentieth of a point) 0.0667.
  const long double S = static_cast<long double>(gtScreenPPI()) / 72.0L;
  switch (Unit) {
    case muPixels: return 1.0;
    case muInches: return static_cast<double>(S * 72.0L);
    case muMM: return static_cast<double>(S * 2.83464L);
    case muPoints: return static_cast<double>(S);
    case muTwips: return static_cast<double>(S * 0.05L);
  }
  return 1.0;
}

double PixelsToPoints(double X) { return X / gtScreenPPI() * 72.0; }
double PointsToPixels(double X) { return X * gtScreenPPP(); }

const char* const SFileCreateError =
    "File could not be created!\r\n\r\nPossible cause: It could be in use by some other application";
AnsiString FileCreateErrorText(const AnsiString& Cause) {
  if (Cause.empty()) return SFileCreateError;
  return AnsiString(SFileCreateError) + "\r\n\r\n" + Cause;
}

const char* const SInvalidPageNumber = "Invalid Page Number";
const char* const SInvalidEngineState = "Not a valid Engine State identifier";
const char* const SUnsupportedGraphics = "Unknown Graphics format";

const char* const gtPenStyleNames[7] = {"solid", "dashed", "dotted", "dashed", "dashed", "dashed", "dashed"};
const TgtCharsetEntry gtCharsetTable[14] = {
    {"ISO-8859-11", 874}, {"Windows-932", 932}, {"gb2312-80", 936}, {"Windows-949", 949},
    {"csbig5", 950},      {"ISO-10646", 1200},  {"ISO-8859-2", 1250}, {"ISO-8859-5", 1251},
    {"ISO-8859-1", 1252}, {"ISO-8859-7", 1253}, {"ISO-8859-9", 1254}, {"ISO-8859-8", 1255},
    {"ISO-8859-6", 1256}, {"ISO-8859-13", 1257}};

TSize GetTextSize(const WideString& Text, TFont* Font) {
  HDC Dc = MeasureDC();
  TSize Size;
  if (!Dc || !Font) return Size;
  TSelectObjectGuard Select(Dc, Font->GetHandle());
  GetTextExtentPoint32W(Dc, reinterpret_cast<const WCHAR*>(Text.data()), Integer(Text.size()), &Size);
  return Size;
}

TgtMissingGlyphs FindMissingGlyphs(const WideString& Text, TFont* Font) {
  TgtMissingGlyphs R;
  HDC Dc = MeasureDC();
  if (!Dc || !Font) return R;
  TSelectObjectGuard Select(Dc, Font->GetHandle());
  R.At = MissingCharacters(Dc, Text);
  int Advance = 0;
  // The box is asked for only when something is missing. If it cannot be had, the positions are
  // dropped as well, so a non-empty At always comes with a usable Box and Advance.
  if (!R.At.empty() && !GetMissingGlyphBox(Dc, &R.Box, &Advance)) R.At.clear();
  R.Advance = Advance;
  return R;
}

std::shared_ptr<TFontInstance> FontInstanceAtEm(TFont* Font, int Em) {
  LOGFONTW Lf{};
  // GetObjectW returns the number of bytes it copied; anything but a full LOGFONTW means there is
  // no usable description to build on.
  if (!Font || GetObjectW(Font->GetHandle(), sizeof Lf, &Lf) != int(sizeof Lf)) return nullptr;
  // A negative lfHeight asks GDI for the em height; a positive one would mean the cell height,
  // which includes internal leading. Zero width keeps the face's natural proportions.
  Lf.lfHeight = -Em;
  Lf.lfWidth = 0;
  Lf.lfEscapement = Lf.lfOrientation = 0;
  return TFontInstance::Get(Lf);
}

TSymbolFace SymbolFaceDrawnAsText(TFont& Font, bool WithSymbol) {
  const TSymbolFace Named = SymbolFaceOf(std::string_view(Font.GetName()));
  // The name test comes first, so ordinary fonts leave here without a font instance being
  // realized.
  if (Named == TSymbolFace::None || (Named == TSymbolFace::Symbol && !WithSymbol)) return TSymbolFace::None;
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(&Font, 100);
  if (!Face || Face->Face().SymbolMap == TSymbolFace::None) return TSymbolFace::None;
  bool Lossy = false;
  // The family name must survive conversion to the ANSI code page, because SetName gets it in that
  // form; a lossy name would select some other face. Font is changed only after this last check,
  // so every None result leaves it untouched.
  const AnsiString Family = WideToAnsi(Face->FamilyName(), CP_ACP, &Lossy);
  if (Family.empty() || Lossy) return TSymbolFace::None;
  Font.SetName(Family);
  Font.SetCharset(DEFAULT_CHARSET);
  return Face->Face().SymbolMap;
}

bool SymbolFaceAsText(TFont& Font, WideString& Text, bool WithSymbol) {
  // This call may already have renamed Font, so the original codes must be translated with the
  // returned Map; asking again would look at the new face.
  const TSymbolFace Map = SymbolFaceDrawnAsText(Font, WithSymbol);
  if (Map == TSymbolFace::None) return false;
  Text = SymbolFaceText(Map, Text);
  return true;
}

bool FirstLetterIsRightToLeft(const WideString& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    std::size_t Units = 1;
    const char32_t C = CodePointAt(Text, I, &Units);
    // Skips the second half of a surrogate pair: Units is then 2, and the loop's own increment
    // does the rest.
    I += Units - 1;
    const bool Rtl = (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) ||
                     (C >= 0x10800 && C <= 0x10FFF) || (C >= 0x1E800 && C <= 0x1EFFF);
    if (Rtl) {
      // Arabic-Indic digits and the marks decide nothing either.
      if ((C >= 0x0660 && C <= 0x0669) || (C >= 0x06F0 && C <= 0x06F9) || (C >= 0x064B && C <= 0x065F)) continue;
      return true;
    }
    // From U+00C0 up, everything counts as a left-to-right letter except the listed gaps: the
    // multiplication and division signs, combining marks, general punctuation and symbols, CJK
    // punctuation, and full-width digits and signs. "12 " before a Hebrew letter is skipped and
    // gives true; a Latin letter in front gives false.
    const bool Letter = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == 0xAA || C == 0xB5 || C == 0xBA ||
                        (C >= 0xC0 && C != 0xD7 && C != 0xF7 && !(C >= 0x0300 && C <= 0x036F) &&
                         !(C >= 0x2000 && C <= 0x2BFF) && !(C >= 0x3000 && C <= 0x303F) && !(C >= 0xFE00 && C <= 0xFE6F) &&
                         !(C >= 0xFF00 && C <= 0xFF20));
    if (Letter) return false;
  }
  return false;
}

TSize GetTextSizeA(const AnsiString& Text, TFont* Font) {
  HDC Dc = MeasureDC();
  TSize Size;
  if (!Dc || !Font) return Size;
  TSelectObjectGuard Select(Dc, Font->GetHandle());
  GetTextExtentPoint32A(Dc, Text.data(), Integer(Text.size()), &Size);
  return Size;
}

WideString ReverseCharacters(const WideString& Text) { return WideString(Text.rbegin(), Text.rend()); }

WideString JustifyLine(const WideString& Text, TFont* Font, double Width) {
  if (Text.empty()) return Text;
  // Pieces end after each blank (leading blanks stay with the first piece).
  std::vector<WideString> Pieces;
  WideString Cur;
  bool SeenNonBlank = false;
  // A blank closes a piece once a non-blank was seen, so "ab cd ef" becomes "ab ", "cd ", "ef". A
  // second blank in a row forms a piece of its own.
  for (char16_t C : Text) {
    Cur += C;
    if (C != u' ') SeenNonBlank = true;
    else if (SeenNonBlank) { Pieces.push_back(Cur); Cur.clear(); }
  }
  if (!Cur.empty()) Pieces.push_back(Cur);
  // One piece means no gap between words, so the line is split into single UTF-16 units and the
  // blanks go between those.
  if (Pieces.size() < 2) {
    Pieces.clear();
    for (char16_t C : Text) Pieces.push_back(WideString(1, C));
  }
  const double Blank = GetTextSize(u" ", Font).cx;
  const double Missing = Width - GetTextSize(Text, Font).cx;
  // Only whole blanks are added: 17 missing pixels with a 3-pixel blank give 5. A line already
  // wide enough, or a blank without width, gives 0 and the text returns unchanged.
  Integer Blanks = Blank > 0 && Missing > 0 ? Integer(Missing / Blank) : 0;
  Integer Gaps = Integer(Pieces.size()) - 1;
  WideString Out;
  for (std::size_t I = 0; I < Pieces.size(); ++I) {
    Out += Pieces[I];
    if (Gaps > 0 && I + 1 < Pieces.size()) {
      // Dividing what is left by the gaps that are left spends every blank: 5 over 2 gaps gives 2,
      // then 3, so later gaps take the remainder.
      Integer N = Blanks / Gaps;
      Out.append(std::size_t(N), u' ');
      Blanks -= N;
      --Gaps;
    }
  }
  return Out;
}

WideString ExtractAfterLastBackslash(const WideString& Text) {
  auto P = Text.rfind(u'\\');
  // A text ending in a backslash gives an empty result.
  return P == WideString::npos ? Text : Text.substr(P + 1);
}

WideString TrimTrailingCRLF(const WideString& Text) {
  // Removes one CR LF pair at most; a lone CR or LF stays.
  if (Text.size() >= 2 && Text[Text.size() - 2] == u'\r' && Text.back() == u'\n')
    return Text.substr(0, Text.size() - 2);
  return Text;
}

Integer FindPathEnd(const WideString& Text) {
  auto Slash = Text.rfind(u'\\');
  if (Slash == WideString::npos) return 0;
  // The dot is sought after the last backslash and the blank after that dot, so blanks in folder
  // names or before the extension do not end the path. In "see C:\a.txt now" the result is 13, the
  // 1-based position of the blank; "C:\a.txt" alone gives 9, one past its end.
  auto Dot = Text.find(u'.', Slash + 1);
  if (Dot == WideString::npos) return 0;
  auto Blank = Text.find(u' ', Dot + 1);
  if (Blank == WideString::npos) return Integer(Text.size()) + 1;
  return Integer(Blank) + 1;
}
