#include "export/svg/SvgEngine.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include "export/image/PngPieces.h"
#include "platform/gdi/JpegCodec.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextShaping.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Markup.h"
#include "platform/rtl/Utf16.h"

const char* const SSVGDescription = "Scalable Vector Graphics";
const char* const SSVGImageFormats = "The SVG supports only JPEG and PNG image formats";

namespace {
const char* const CRLF = "\r\n";
constexpr double Pi = 3.14159265358979323846;

// Fixed, four decimals, "." whatever the locale.
AnsiString Num(double V) {
  if (!std::isfinite(V)) V = 0;
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.4f", V);
  AnsiString S = Buf;
  for (char& C : S)
    if (C == ',') C = '.';
  return S == "-0.0000" ? AnsiString("0.0000") : S;
}

// Two decimals at most, trailing zeros dropped: a letter's place, written
// once for nearly every letter of the page.
// Appends V with two decimals at most, trailing zeros dropped: a letter's
// place, written once for nearly every letter of the page. Written by hand:
// formatting through the C library cost more than the rest of the text.
void AppendShortNum(AnsiString& S, double V) {
  if (!std::isfinite(V) || std::fabs(V) > 1e15) V = 0;
  long long Hundredths = std::llround(V * 100);
  if (Hundredths < 0) {
    S += '-';
    Hundredths = -Hundredths;
  }
  char Buf[24];
  const auto Whole = std::to_chars(Buf, Buf + sizeof Buf, Hundredths / 100);
  S.append(Buf, Whole.ptr);
  if (const int Part = int(Hundredths % 100)) {
    S += '.';
    S += char('0' + Part / 10);
    if (Part % 10) S += char('0' + Part % 10);
  }
}

AnsiString Attr(const char* Name, const AnsiString& Value) { return AnsiString(" ") + Name + "=\"" + Value + "\""; }

AnsiString Esc(const AnsiString& Text) { return MarkupEscape(Text, TMarkupEscape::Xml); }

// An image element's box and picture. The picture fills the box as on
// every other road: left to their default, SVG readers keep the pixels'
// aspect and letterbox a stretched picture.
AnsiString ImageBox(double Width, double Height, const AnsiString& Href) {
  return Attr("width", Num(Width)) + Attr("height", Num(Height)) + Attr("preserveAspectRatio", "none") +
         Attr("xlink:href", Esc(Href));
}

AnsiString Colour(TColor C) { return AnsiString(1, '#').append(ColorToHexRGB(C)); }

AnsiString Utf8(const WideString& S) { return UTF8Encode(S); }

AnsiString NameOnly(const AnsiString& Full) {
  const std::size_t P = Full.find_last_of("/\\");
  return P == AnsiString::npos ? Full : Full.substr(P + 1);
}

const char* Hatch(TBrushStyle S) {
  switch (S) {
    case bsHorizontal: return "M 0 2.5 L 5 2.5";
    case bsVertical: return "M 2.5 0 L 2.5 5";
    case bsFDiagonal: return "M 2.5 0 L 0 2.5 M 5 2.5 L 2.5 5";
    case bsBDiagonal: return "M 2.5 0 L 5 2.5 M 0 2.5 L 2.5 5";
    case bsCross: return "M 2.5 0 L 2.5 5 M 0 2.5 L 5 2.5";
    case bsDiagCross: return "M 2.5 0 L 0 2.5 L 2.5 5 L 5 2.5 z";
    default: return nullptr;
  }
}

// Angle of P seen from C, counter-clockwise with y pointing down, in [0, 2π).
double Theta(double PX, double PY, double CX, double CY) {
  if (PX == CX) return PY <= CY ? Pi / 2 : 3 * Pi / 2;
  const double T = std::atan(std::fabs((PY - CY) / (PX - CX)));
  if (PX > CX) return PY <= CY ? T : 2 * Pi - T;
  return PY <= CY ? Pi - T : Pi + T;
}
// The families of the faces, other than the font's own, that the text
// calls draw some of the text's characters with, in order of first use.
std::vector<std::u16string> FallbackFamilies(const WideString& Text, TFont* Font) {
  std::vector<std::u16string> Out;
  if (std::all_of(Text.begin(), Text.end(), [](char16_t C) { return C < 0x250; })) return Out;
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(Font, 100);
  if (!Face) return Out;
  const std::u16string Own = Face->FamilyName();
  for (const TShapedGlyph& G : ShapeText(*Face, Text).Glyphs) {
    if (!G.Font || G.Font == Face.get()) continue;
    const std::u16string Family = G.Font->FamilyName();
    if (Family != Own && std::find(Out.begin(), Out.end(), Family) == Out.end()) Out.push_back(Family);
  }
  return Out;
}
// The hollow box a missing glyph draws, its pen at X on Baseline, in
// Box's place (the face's missing-glyph outline), the stroke inside it as
// thick as the glyph's own sides.
AnsiString MissingGlyphBox(double X, double Baseline, const TRect& Box, TColor Color) {
  const double Stroke = std::max(1.0, std::floor(Box.Width() / 12.0));
  return "<rect" + Attr("x", Num(X + Box.Left + Stroke / 2)) + Attr("y", Num(Baseline + Box.Top + Stroke / 2)) +
         Attr("width", Num(std::max(0.0, Box.Width() - Stroke))) + Attr("height", Num(std::max(0.0, Box.Height() - Stroke))) +
         Attr("fill", "none") + Attr("stroke", Colour(Color)) + Attr("stroke-width", Num(Stroke)) + " />" + CRLF;
}

// Whether C is a blank that rides behind the letter before it. An
// ideographic space is as wide as a letter of its script and stands where
// the page put it, as a letter does.
bool IsBlank(char16_t C) { return C == u' ' || C == 0xA0 || C < 0x20; }

// Whether a viewer may set Text's letters one at a time: text that reads
// left to right, each character a glyph of its own, in a script that parts
// its words with blanks. Shaped and right-to-left text stays whole, so that
// the viewer shapes and orders it as one; so do the scripts of East Asia,
// whose words only the letters' closeness tells apart.
bool SetLetterByLetter(const WideString& Text, TFont* Font) {
  if (std::all_of(Text.begin(), Text.end(), [](char16_t C) { return C < 0x250; })) return true;
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(Font, 100);
  if (!Face) return false;
  const TShapedText Shaped = ShapeText(*Face, Text);
  return Shaped.Simple &&
         std::none_of(Shaped.Glyphs.begin(), Shaped.Glyphs.end(), [](const TShapedGlyph& G) { return G.RightToLeft; });
}

// Where the page put each unit of a run of text, from the page's left:
// after the advances the drawing gave the run when they are its own, else
// after the text calls' measure of what comes before it.
class TRunPlaces {
public:
  TRunPlaces(const WideString& Text, TgtTextItem& Item) : FText(Text), FItem(Item) {
    const std::vector<double>& Given = Item.CharAdvances;
    if (Given.size() < Text.size() || Item.Lines.Get(0).compare(0, Text.size(), Text) != 0) return;
    FLefts.assign(1, Item.X);
    for (std::size_t I = 0; I + 1 < Text.size(); ++I) FLefts.push_back(FLefts.back() + Given[I]);
  }
  double operator()(std::size_t Unit) const {
    if (Unit < FLefts.size()) return FLefts[Unit];
    return FItem.X + (Unit ? GetTextSize(FText.substr(0, Unit), &FItem.Font).cx : 0);
  }

private:
  const WideString& FText;
  TgtTextItem& FItem;
  std::vector<double> FLefts;
};

// Appends Text's units [From, To) as XML text: the letters of a run one
// at a time, without a string for each.
void AppendXmlText(AnsiString& S, const WideString& Text, std::size_t From, std::size_t To) {
  if (std::any_of(Text.begin() + std::ptrdiff_t(From), Text.begin() + std::ptrdiff_t(To),
                  [](char16_t C) { return C >= 0x80; })) {
    AppendMarkupEscaped(S, Utf8(Text.substr(From, To - From)), TMarkupEscape::Xml);
    return;
  }
  for (std::size_t I = From; I < To; ++I) {
    const char C = char(Text[I]);
    AppendMarkupEscaped(S, std::string_view(&C, 1), TMarkupEscape::Xml);
  }
}

// Text's units [From, To) of a run, escaped, each letter in a tspan that
// puts it where LeftOf says, the blanks after it riding behind it; blanks
// that open the run, and a letter that does, stand at the element's own x.
// A viewer sets text with the face's own advances, a little wider or
// narrower than the page measured them: left to itself it runs a run into
// the next one's start or leaves a gap before it, and words run together
// or apart where the face, size, weight or underline changes. The blanks
// stay inside the tspans, as a viewer may drop blanks that stand alone
// between two of them; and behind the letter before them, as a viewer sets
// blanks in the face of the letter they lead to, which may be another
// face's wider blank.
AnsiString PlacedLetters(const WideString& Text, std::size_t From, std::size_t To, const TRunPlaces& LeftOf) {
  AnsiString S;
  std::size_t At = From;
  while (At < To && IsBlank(Text[At])) ++At;
  AppendXmlText(S, Text, From, At);
  while (At < To) {
    std::size_t End = At + 1;
    while (End < To && IsLowSurrogate(Text[End])) ++End;
    while (End < To && IsBlank(Text[End])) ++End;
    if (At > 0) {
      S += "<tspan x=\"";
      AppendShortNum(S, LeftOf(At));
      S += "\">";
      AppendXmlText(S, Text, At, End);
      S += "</tspan>";
    } else {
      AppendXmlText(S, Text, At, End);
    }
    At = End;
  }
  return S;
}

// The underline and strike-out of a run placed letter by letter, drawn as
// the page draws them, Width long from X on Baseline (turned by Rotation):
// a viewer's own would break at every tspan.
AnsiString DecorationLines(TFont& Font, double X, double Baseline, double Width, const AnsiString& Rotation) {
  const TFontStyles St = Font.GetStyle();
  if (!St.Contains(fsUnderline) && !St.Contains(fsStrikeOut)) return AnsiString();
  OUTLINETEXTMETRICW Otm{};
  if (!GetOutlineTextMetricsW(TMemoryDc(Font.GetHandle()).Dc(), sizeof Otm, &Otm)) return AnsiString();
  AnsiString S;
  auto Line = [&](int Position, int Size) {
    const double Thick = std::max(1, Size);
    S += "<rect" + Attr("x", Num(X)) + Attr("y", Num(Baseline - Position - Thick / 2)) + Attr("width", Num(Width)) +
         Attr("height", Num(Thick)) + Attr("fill", Colour(Font.GetColor())) + Rotation + " />" + CRLF;
  };
  if (St.Contains(fsUnderline)) Line(Otm.otmsUnderscorePosition, Otm.otmsUnderscoreSize);
  if (St.Contains(fsStrikeOut)) Line(Otm.otmsStrikeoutPosition, int(Otm.otmsStrikeoutSize));
  return S;
}

}  // namespace

TgtSVGEngine::TgtSVGEngine(TComponent* AOwner) : TgtCustomPlainsheetEngine(AOwner) {
  SetFileExtension("svg");
  SetFileDescription(SSVGDescription);
  SetCapabilities(0x0187);
  // A line's words stay in one text element, so a search finds them.
  SetJoinTextRuns(true);
  GetPreferences()->SetActiveHyperLinks(true);
  GetImageSettings()->SetOutputImageFormat(ifJPEG);
}

TgtSVGEngine::~TgtSVGEngine() = default;

bool TgtSVGEngine::ValidateOutputImageFormat(TgtOutputImageFormat Format, AnsiString& Message) {
  if (Format == ifJPEG || Format == ifPNG) return true;
  Message = SSVGImageFormats;
  return false;
}

void TgtSVGEngine::StartDocument() {
  TgtCustomPlainsheetEngine::StartDocument();
  FPatterns.clear();
  FPatternDefs.clear();
  FSideImages.clear();
}

void TgtSVGEngine::FinishDocument() {
  TgtCustomPlainsheetEngine::FinishDocument();
  FPatterns.clear();
  FSideImages.clear();
  FPage = nullptr;
}

void TgtSVGEngine::Write(const AnsiString& Text) {
  if (FPage) FPage->WriteBuffer(Text.data(), Integer(Text.size()));
}

void TgtSVGEngine::BeginPage() {
  TgtCustomPlainsheetEngine::BeginPage();
  if (GetPreferences()->GetOutputToUserStream()) {
    if (!GetUserStream()) throw EStreamError("No user stream to write the page to");
    FPage = GetUserStream();
  } else {
    FPage = CreateOutputFile(GetFileName() + std::to_string(GetPageNo()) + "." + OutputExtension());
  }
  TgtPageItem* P = GetCurrentPageItem();
  const double W = P ? P->PageSettings.WidthPx() : 0, H = P ? P->PageSettings.HeightPx() : 0;
  Write(AnsiString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + CRLF);
  // The namespaces make it an SVG document and let image and link
  // references use xlink:href.
  Write("<svg" + Attr("xmlns", "http://www.w3.org/2000/svg") + Attr("xmlns:xlink", "http://www.w3.org/1999/xlink") +
        Attr("xml:space", "default") + Attr("width", Num(W)) + Attr("height", Num(H)) + ">" + CRLF);
  Write("<title> " + Esc(Utf8(GetDocInfo()->GetTitle())) + " </title>" + CRLF);
  Write("<desc> " + Esc(Utf8(GetDocInfo()->GetSubject())) + " </desc>" + CRLF);
  FPatterns.clear();
  FPatternDefs.clear();
  FAngle = 0;
}

void TgtSVGEngine::EndPage() {
  if (!FPatternDefs.empty()) Write(AnsiString("<defs>") + CRLF + FPatternDefs + CRLF + "</defs>" + CRLF);
  Write("</svg>");
  // The page file is whole: its buffer and handle go now, not at the end of
  // a document that may have thousands of pages.
  CloseOutputFile(FPage);  // a user stream stays open
  FPage = nullptr;
  TgtCustomPlainsheetEngine::EndPage();
}

// ---- paint and shapes -------------------------------------------------------------------

void TgtSVGEngine::SetRotation(Integer Angle, double X, double Y) {
  FAngle = Angle;
  FAngleX = X;
  FAngleY = Y;
}

AnsiString TgtSVGEngine::Paint(TPen* Pen, TBrush* Brush) {
  AnsiString S;
  const TBrushStyle Style = Brush ? Brush->GetStyle() : bsClear;
  if (Style == bsClear) {
    S += Attr("fill", "none");
  } else if (const char* H = Hatch(Style)) {
    const AnsiString Path =
        "<path" + Attr("fill", "none") + Attr("stroke", Colour(Brush->GetColor())) + Attr("d", H) + " />";
    std::size_t I = 0;
    while (I < FPatterns.size() && FPatterns[I] != Path) ++I;
    if (I == FPatterns.size()) {
      FPatterns.push_back(Path);
      FPatternDefs += "<pattern" + Attr("id", "gtPattern" + std::to_string(I)) + Attr("patternUnits", "userSpaceOnUse") +
                      CRLF + Attr("x", "0").substr(1) + Attr("y", "0") + Attr("width", "10") + Attr("height", "10") +
                      Attr("viewBox", "0 0 5 5") + ">" + CRLF + Path + CRLF + "</pattern>" + CRLF;
    }
    S += Attr("fill", "url(#gtPattern" + std::to_string(I) + ")") + " ";
  } else {
    S += Attr("fill", Colour(Brush->GetColor())) + " ";
  }
  if (Pen && Pen->GetStyle() != psClear) {
    AnsiString St = "stroke:" + Colour(Pen->GetColor()) + "; stroke-width:" + std::to_string(Pen->GetWidth());
    switch (Pen->GetStyle()) {
      case psDash: St += "; stroke-dasharray: 3mm,1mm"; break;
      case psDot: St += "; stroke-dasharray: 1mm,1mm"; break;
      case psDashDot: St += "; stroke-dasharray: 3mm,1mm,1mm,1mm"; break;
      case psDashDotDot: St += "; stroke-dasharray: 3mm,1mm,1mm,1mm,1mm,1mm"; break;
      default: break;
    }
    S += Attr("style", St + ";");
  }
  return S;
}

void TgtSVGEngine::Shape(const AnsiString& Start, TPen* Pen, TBrush* Brush) {
  AnsiString S = Start;
  if (FAngle != 0)
    S += Attr("transform", "rotate(" + std::to_string(360 - FAngle) + " " + Num(FAngleX) + " " + Num(FAngleY) + ")");
  FAngle = 0;
  Write(S + Paint(Pen, Brush) + " />" + CRLF);
}

void TgtSVGEngine::EncodeLine(TPen* Pen, double X1, double Y1, double X2, double Y2) {
  Shape("<line" + Attr("x1", Num(X1)) + Attr("y1", Num(Y1)) + Attr("x2", Num(X2)) + Attr("y2", Num(Y2)), Pen, nullptr);
}

void TgtSVGEngine::EncodeRectangle(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  Shape("<rect" + Attr("x", Num(X1)) + Attr("y", Num(Y1)) + Attr("width", Num(std::fabs(X1 - X2))) +
            Attr("height", Num(std::fabs(Y1 - Y2))),
        Pen, Brush);
}

void TgtSVGEngine::EncodeRoundRect(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2, double CW,
                                   double CH) {
  Shape("<rect" + Attr("x", Num(X1)) + Attr("y", Num(Y1)) + Attr("width", Num(std::fabs(X1 - X2))) +
            Attr("height", Num(std::fabs(Y1 - Y2))) + Attr("rx", Num(CW)) + Attr("ry", Num(CH)),
        Pen, Brush);
}

void TgtSVGEngine::EncodeEllipse(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  Shape("<ellipse" + Attr("cx", Num(X1 + (X2 - X1) / 2)) + Attr("cy", Num(Y1 + (Y2 - Y1) / 2)) +
            Attr("rx", Num(std::fabs(X1 - X2) / 2)) + Attr("ry", Num(std::fabs(Y1 - Y2) / 2)),
        Pen, Brush);
}

void TgtSVGEngine::EncodePolygon(const TgtPoints& Points, bool Closed, TPen* Pen, TBrush* Brush) {
  AnsiString P;
  for (const auto& Pt : Points) P.append(P.empty() ? "" : " ").append(Num(Pt.X)).append(1, ',').append(Num(Pt.Y));
  Shape(AnsiString(Closed ? "<polygon" : "<polyline") + Attr("points", P), Pen, Closed ? Brush : nullptr);
}

void TgtSVGEngine::EncodePolyBezier(const TgtPoints& Points, TPen* Pen) {
  if (Points.empty()) return;
  AnsiString D = "M " + Num(Points[0].X) + "," + Num(Points[0].Y);
  for (std::size_t I = 1; I + 2 < Points.size(); I += 3) {
    D += " C";
    for (std::size_t K = I; K < I + 3; ++K) D.append(1, ' ').append(Num(Points[K].X)).append(1, ',').append(Num(Points[K].Y));
  }
  Shape("<path" + Attr("d", D), Pen, nullptr);
}

AnsiString TgtSVGEngine::ArcPath(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                 double Y4) {
  const double CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2, RX = std::fabs(X1 - X2) / 2, RY = std::fabs(Y1 - Y2) / 2;
  const double T3 = Theta(X3, Y3, CX, CY), T4 = Theta(X4, Y4, CX, CY);
  const int Large = ((T4 > T3 && T4 - T3 >= Pi) || (T3 > T4 && T3 - T4 <= Pi)) ? 1 : 0;
  return "M " + Num(CX + RX * std::cos(T3)) + " " + Num(CY - RY * std::sin(T3)) + " A " + Num(RX) + " " + Num(RY) +
         " 0 " + std::to_string(Large) + " 0 " + Num(CX + RX * std::cos(T4)) + " " + Num(CY - RY * std::sin(T4));
}

void TgtSVGEngine::EncodeArc(TPen* Pen, double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                             double Y4) {
  Shape("<path" + Attr("d", ArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4)), Pen, nullptr);
}

void TgtSVGEngine::EncodePie(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2, double X3,
                             double Y3, double X4, double Y4) {
  Shape("<path" + Attr("d", ArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4) + " L " + Num((X1 + X2) / 2) + " " +
                                Num((Y1 + Y2) / 2) + " z"),
        Pen, Brush);
}

void TgtSVGEngine::EncodeChord(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2, double X3,
                               double Y3, double X4, double Y4) {
  Shape("<path" + Attr("d", ArcPath(X1, Y1, X2, Y2, X3, Y3, X4, Y4) + " z"), Pen, Brush);
}

// ---- text ---------------------------------------------------------------------------------

void TgtSVGEngine::EncodeTextItem(TgtTextItem* Item) {
  TgtCustomPlainsheetEngine::EncodeTextItem(Item);
  WideString Line;
  ReplaceVariables(Item->Lines.Get(0), true, Line);
  SymbolFaceAsText(Item->Font, Line, /*WithSymbol=*/true);
  const WideString Measured = TrimTrailingCRLF(Line);
  // A clear ground draws nothing: most runs need no measure of their own.
  if (Item->Brush.GetStyle() != bsClear) {
    const TSize Ext = GetTextExtent(Measured, &Item->Font);
    TPen NoPen;
    NoPen.SetStyle(psClear);
    SetRotation(Item->Angle, Item->X, Item->Y);
    EncodeRectangle(&NoPen, &Item->Brush, Item->X, Item->Y, Item->X + Ext.cx, Item->Y + Ext.cy);
  }

  // A recorded call says how it reads (its reading order flag, as the page
  // drew it); text placed by hand reads in its first letter's direction.
  const bool RightToLeft = Item->RightToLeft || (!Item->FromMetafile && FirstLetterIsRightToLeft(Measured));
  const TgtMissingGlyphs Missing = FindMissingGlyphs(Measured, &Item->Font);
  // Simple text read left to right goes out letter by letter where the
  // page put it; shaped and right-to-left text stays whole, and so does
  // turned text, which the PDF too sets with the face's own advances.
  const std::vector<std::u16string> Fallbacks = FallbackFamilies(Measured, &Item->Font);
  const bool ByLetter = !Measured.empty() && !RightToLeft && Item->Angle % 360 == 0 && Missing.At.empty() &&
                        SetLetterByLetter(Measured, &Item->Font);
  const TRunPlaces LeftOf(Measured, *Item);
  const auto Words = [&](std::size_t From, std::size_t To) {
    return ByLetter ? PlacedLetters(Line, From, To, LeftOf) : Esc(Utf8(Line.substr(From, To - From)));
  };

  // The line with its web addresses as links; every piece escaped on its own.
  AnsiString Body;
  std::size_t Done = 0;
  if (GetPreferences()->GetActiveHyperLinks()) {
    Integer Start = 1;
    for (int Guard = 0; Guard <= int(Line.size()); ++Guard) {
      WideString Link;
      Integer At = Start;
      ExtractLink(Line, At, Link);
      if (Link.empty() || Link == u"\r\n" || At < 1 || std::size_t(At - 1) < Done) break;
      while (!Link.empty() && (Link.back() == u'&' || Link.back() == u'\'' || Link.back() == u'<' ||
                               Link.back() == u'>' || Link.back() == u'\r' || Link.back() == u'\n'))
        Link.pop_back();
      if (Link.empty()) break;
      const std::size_t Pos = std::size_t(At - 1);
      AnsiString Href = Utf8(Link);
      const AnsiString Lower = LowerCase(Href);
      if (Lower.rfind("http:", 0) != 0 && Lower.rfind("https:", 0) != 0 && Lower.rfind("ftp:", 0) != 0)
        Href = "http://" + Href;
      Body += Words(Done, Pos);
      Body += "<a" + Attr("xlink:href", Esc(Href)) + ">" + Words(Pos, Pos + Link.size()) + "</a>";
      Done = Pos + Link.size();
      Start = Integer(Done) + 1;
    }
  }
  Body += Words(std::min(Done, Measured.size()), Measured.size());

  TFont& F = Item->Font;
  const TFontStyles St = F.GetStyle();
  AnsiString Css;
  if (St.Contains(fsItalic)) Css += "font-style: italic; ";
  if (St.Contains(fsBold)) Css += "font-weight: bold; ";
  // The face name is a document's own text: quoted, it stays one name.
  const std::u16string Face = AnsiToWide(F.GetName(), FontFaceCodePage(Byte(F.GetCharset())));
  // The face the page drew with first, where it is not the document's own
  // (a Windows face's stand-in, or the face that took the place of one not
  // installed), so that a viewer sets the text in the face it was measured
  // with and not in one its own font settings alias the name to. Then the
  // faces the text calls took for characters the face lacks, so a viewer
  // draws them in the same faces, style kept, before any face the name
  // aliases to has them. The document's name last, for a viewer without
  // the others.
  const std::shared_ptr<TFontInstance> DrawnFace = FontInstanceAtEm(&F, 100);
  const std::u16string Drawn = DrawnFace ? DrawnFace->FamilyName() : std::u16string();
  const bool Substituted = !Drawn.empty() && LowerCase(Utf8(Drawn)) != LowerCase(Utf8(Face));
  Css += "font-family: " + CssString(Utf8(Substituted ? Drawn : Face));
  for (const std::u16string& Family : Fallbacks) Css += ", " + CssString(Utf8(Family));
  if (Substituted) Css += ", " + CssString(Utf8(Face));
  Css += "; font-size: " + std::to_string(F.GetSize()) + "pt";
  if (!ByLetter && (St.Contains(fsUnderline) || St.Contains(fsStrikeOut)))
    Css += AnsiString("; text-decoration:") + (St.Contains(fsUnderline) ? " underline" : "") +
           (St.Contains(fsStrikeOut) ? " line-through" : "");
  Css += "; fill: " + Colour(F.GetColor());
  // Runs of blanks are kept, so columns stay aligned and runs side by side
  // keep the gap between them.
  // The baseline lies one ascent of the face below the item's top, as the
  // page and the PDF put it, so runs of different faces on a line share it.
  double Baseline = Item->Y + F.GetSize() * F.PixelsPerInch / 72.0;
  TEXTMETRICW Tm{};
  if (GetTextMetricsW(TMemoryDc(F.GetHandle()).Dc(), &Tm)) Baseline = Item->Y + Tm.tmAscent;
  const AnsiString Rotation =
      Item->Angle == 0 ? AnsiString()
                       : Attr("transform", "rotate(" + std::to_string(360 - Item->Angle) + " " + Num(Item->X) + " " + Num(Item->Y) + ")");
  if (!Missing.At.empty()) {
    WriteWithMissingGlyphs(Measured, Missing, Item->X, Baseline, Rotation, Css, F, RightToLeft);
    return;
  }
  // The text stays in reading order; a right-to-left line says so, and ends
  // (its left side) where the item starts, as it was laid out.
  const AnsiString Direction =
      RightToLeft ? Attr("direction", "rtl") + Attr("unicode-bidi", "embed") + Attr("text-anchor", "end") : AnsiString();
  AnsiString S = "<text" + Attr("xml:space", "preserve") + Attr("x", Num(Item->X)) + Attr("y", Num(Baseline)) +
                 Direction + Rotation;
  S += Attr("style", Esc(Css)) + ">" + Body + "</text>" + CRLF;
  if (ByLetter && (St.Contains(fsUnderline) || St.Contains(fsStrikeOut)))
    S += DecorationLines(F, Item->X, Baseline, GetTextExtent(Measured, &Item->Font).cx, Rotation);
  Write(S);
}

// A character no installed face has would be drawn by the viewer its own
// way (or not at all): the line goes out in pieces, each at the place the
// text calls give it, and the missing glyph as the hollow box they draw,
// over the character itself, kept in the page's text but not painted.
void TgtSVGEngine::WriteWithMissingGlyphs(const WideString& Line, const TgtMissingGlyphs& Missing, double X,
                                          double Baseline, const AnsiString& Rotation, const AnsiString& Css, TFont& Font,
                                          bool RightToLeft) {
  if (WriteMixedDirectionPieces(Line, Missing, X, Baseline, Rotation, Css, Font, RightToLeft)) return;
  AnsiString S = "<g" + Rotation + ">" + CRLF;
  std::size_t From = 0;
  auto Piece = [&](std::size_t To, const AnsiString& Unpainted) {
    if (To <= From) return;
    const double At = X + (From ? GetTextSize(Line.substr(0, From), &Font).cx : 0);
    S += "<text" + Attr("xml:space", "preserve") + Attr("x", Num(At)) + Attr("y", Num(Baseline)) + Attr("style", Esc(Css)) +
         Unpainted + ">" + Esc(Utf8(Line.substr(From, To - From))) + "</text>" + CRLF;
  };
  for (std::size_t I : Missing.At) {
    Piece(I, AnsiString());
    const double At = X + (I ? GetTextSize(Line.substr(0, I), &Font).cx : 0);
    S += MissingGlyphBox(At, Baseline, Missing.Box, Font.GetColor());
    const std::size_t End = I + (IsSurrogatePairAt(Line, I) ? 2 : 1);
    From = I;
    Piece(End, Attr("fill-opacity", "0"));
    From = End;
  }
  Piece(Line.size(), AnsiString());
  Write(S + "</g>" + CRLF);
}

// The pieces of a line that holds right-to-left text, split where the
// direction or the face changes and at each missing glyph: placed from the
// logical start, they would put the words of the line in the wrong order.
// Each piece stands where the shaped line draws it; a right-to-left piece
// is forced to read so, its left side at that place, so that the viewer
// neither reorders it against its neighbours nor moves its brackets.
bool TgtSVGEngine::WriteMixedDirectionPieces(const WideString& Line, const TgtMissingGlyphs& Missing, double X,
                                             double Baseline, const AnsiString& Rotation, const AnsiString& Css,
                                             TFont& Font, bool RightToLeft) {
  constexpr int Em = 100;
  const std::shared_ptr<TFontInstance> Face = FontInstanceAtEm(&Font, Em);
  if (!Face) return false;
  const TShapedText Shaped = ShapeText(*Face, Line, RightToLeft);
  const bool AnyRightToLeft =
      std::any_of(Shaped.Glyphs.begin(), Shaped.Glyphs.end(), [](const TShapedGlyph& G) { return G.RightToLeft; });
  if (!AnyRightToLeft || Shaped.Width <= 0) return false;
  // Shaped at an em of its own; the line is as long as the text calls
  // measure it.
  const double Scale = double(GetTextSize(Line, &Font).cx) / Shaped.Width;
  // The left side of every logical unit's cluster.
  std::vector<double> Left(Line.size(), 0);
  {
    std::vector<double> GlyphLeft(Shaped.Glyphs.size() + 1, 0);
    for (std::size_t K = 0; K < Shaped.Glyphs.size(); ++K) GlyphLeft[K + 1] = GlyphLeft[K] + Shaped.Glyphs[K].Advance;
    for (const TGlyphCluster& Cl : GlyphClusters(Shaped, Line.size()))
      for (UINT U = Cl.FirstUnit; U < Cl.EndUnit && U < Line.size(); ++U) Left[U] = GlyphLeft[Cl.FirstGlyph] * Scale;
  }
  AnsiString S = "<g" + Rotation + ">" + CRLF;
  auto Piece = [&](std::size_t From, std::size_t To, bool Rtl, const AnsiString& Unpainted) {
    if (To <= From) return;
    double L = Left[From];
    for (std::size_t U = From; U < To; ++U) L = std::min(L, Left[U]);
    const AnsiString Direction =
        Rtl ? Attr("direction", "rtl") + Attr("unicode-bidi", "bidi-override") + Attr("text-anchor", "end") : AnsiString();
    S += "<text" + Attr("xml:space", "preserve") + Attr("x", Num(X + L)) + Attr("y", Num(Baseline)) + Direction +
         Attr("style", Esc(Css)) + Unpainted + ">" + Esc(Utf8(Line.substr(From, To - From))) + "</text>" + CRLF;
  };
  for (const TShapedRun& Run : ShapedRuns(Shaped, Line.size())) {
    std::size_t From = Run.FirstUnit;
    for (std::size_t I : Missing.At) {
      if (I < Run.FirstUnit || I >= Run.EndUnit) continue;
      Piece(From, I, Run.RightToLeft, AnsiString());
      S += MissingGlyphBox(X + Left[I], Baseline, Missing.Box, Font.GetColor());
      const std::size_t End = std::min<std::size_t>(I + (IsSurrogatePairAt(Line, I) ? 2 : 1), Run.EndUnit);
      Piece(I, End, false, Attr("fill-opacity", "0"));
      From = End;
    }
    Piece(From, Run.EndUnit, Run.RightToLeft, AnsiString());
  }
  Write(S + "</g>" + CRLF);
  return true;
}

// ---- pictures -----------------------------------------------------------------------------

AnsiString TgtSVGEngine::WriteSideFile(const AnsiString& Base, const AnsiString& Ext, TMemoryStream& Bytes) {
  const AnsiString Full = Base + Ext;
  TStream* S = CreateOutputFile(Full);
  S->WriteBuffer(Bytes.Memory(), Integer(Bytes.GetSize()));
  CloseOutputFile();
  FSideFiles.push_back(Full);
  return NameOnly(Full);
}

bool TgtSVGEngine::Matches(const TgtSVGImageSettings& S, const TgtImageItem& Item, double GW, double GH) const {
  const TgtImageSettings& I = Item.ImageSettings;
  if (S.GetOutputImageFormat() != I.GetOutputImageFormat() || S.ImagePixelFormat != I.ImagePixelFormat ||
      S.SourceDPI != I.SourceDPI || S.ActualSize != I.ActualSize)
    return false;
  if (I.GetOutputImageFormat() == ifJPEG && S.JPEGQuality != I.JPEGQuality) return false;
  if (S.Stretch && !I.Stretch) return Item.Width == GW && Item.Height == GH;
  if (I.Stretch && !S.Stretch) return S.ImageWidth == GW && S.ImageHeight == GH;
  if (S.Stretch && I.Stretch) return true;
  if (S.Center != I.Center)
    return S.ImageWidth == Item.Width && Item.Width == GW && S.ImageHeight == Item.Height && Item.Height == GH;
  return S.ImageWidth == Item.Width && S.ImageHeight == Item.Height;
}

void TgtSVGEngine::EncodeImageItem(TgtImageItem* Item) {
  TgtCustomPlainsheetEngine::EncodeImageItem(Item);
  TGraphic* G = GetImage(Item->ImageIndex);
  if (!G) return;
  const double GW = G->GetWidth(), GH = G->GetHeight();
  auto& List = FSideImages[Item->ImageIndex];
  TgtSVGImageSettings* Found = nullptr;
  for (auto& S : List)
    if (Matches(*S, *Item, GW, GH)) {
      Found = S.get();
      break;
    }
  const TgtDoubleRect& D = Item->DisplayRect;
  if (!Found) {
    auto S = std::make_unique<TgtSVGImageSettings>();
    S->Assign(&Item->ImageSettings);
    S->DispWidth = D.Right - D.Left;
    S->DispHeight = D.Bottom - D.Top;
    S->ImageWidth = Item->Width;
    S->ImageHeight = Item->Height;
    // Rendering may settle the stretch flag; the entry keeps the settings asked for.
    auto Bmp = ImageItemToBitmap(Item);
    const AnsiString Base = GetFileName() + "_" + std::to_string(FSideCounter++) + "_I";
    // A picture wider or taller than a JPEG file can be goes out as PNG,
    // which has room for it, rather than failing the document.
    if (Item->ImageSettings.GetOutputImageFormat() == ifPNG || !JpegHoldsSize(Bmp->GetWidth(), Bmp->GetHeight())) {
      // A transparent picture keeps its holes; an opaque one keeps its white.
      std::optional<TColor> Trans;
      if (Item->ImageSettings.Transparent) Trans = Item->Brush.GetColor();
      auto Png = SaveBitmapAsPNG(Bmp.get(), Trans);
      S->FileName = WriteSideFile(Base, ".png", *Png);
    } else {
      auto Jpg = BitmapToJPEGStream(Bmp.get(), Item->ImageSettings.JPEGQuality);
      S->FileName = WriteSideFile(Base, ".jpg", *Jpg);
    }
    Found = S.get();
    List.push_back(std::move(S));
  }
  const double PW = Item->Pen.GetWidth();
  const Integer A = Item->ImageSettings.RotationAngle;
  const double L = D.Left, T = D.Top, R = D.Right, B = D.Bottom;
  if (Item->ImageSettings.DrawFrame) {
    auto Side = [&](bool On, double X1, double Y1, double X2, double Y2) {
      if (!On) return;
      SetRotation(A, L - PW, T - PW);
      EncodeLine(&Item->Pen, X1, Y1, X2, Y2);
    };
    Side(Item->Frame.Left, L - PW, T - PW, L - PW, B + PW);
    Side(Item->Frame.Right, R + PW, T - PW, R + PW, B + PW);
    Side(Item->Frame.Top, L - PW, T - PW, R + PW, T - PW);
    Side(Item->Frame.Bottom, L - PW, B + PW, R + PW, B + PW);
  }
  if (Item->Brush.GetStyle() != bsClear) {
    TPen NoPen;
    NoPen.SetStyle(psClear);
    SetRotation(A, L - PW, T - PW);
    EncodeRectangle(&NoPen, &Item->Brush, L - PW, T - PW, R + PW, B + PW);
  }
  AnsiString S = "<image" + Attr("x", Num(Item->X)) + Attr("y", Num(Item->Y));
  if (A != 0) S += Attr("transform", "rotate(" + std::to_string(360 - A) + " " + Num(L - PW) + " " + Num(T - PW) + ")");
  S += ImageBox(Item->Width, Item->Height, Found->FileName) + " />" + CRLF;
  Write(S);
}

void TgtSVGEngine::EncodeBitmap(TBitmap* Bitmap, double X, double Y) {
  if (!Bitmap || Bitmap->Empty()) return;
  // A rasterised shape lies on a white ground that must stay see-through:
  // PNG with white transparent, where a JPEG would cover what lies below.
  auto Png = SaveBitmapAsPNG(Bitmap, std::optional<TColor>(clWhite));
  const AnsiString Name =
      WriteSideFile(GetFileName() + "_" + std::to_string(FSideCounter++) + "_S", ".png", *Png);
  Write("<image" + Attr("x", Num(X)) + Attr("y", Num(Y)) + ImageBox(Bitmap->GetWidth(), Bitmap->GetHeight(), Name) +
        " />" + CRLF);
}
