// The SVG engine's files as xmllint, Python's XML reader and rsvg-convert
// see them: one page file per page, escaped and correctly declared text,
// links, patterns, side pictures and their clean-up.
#include <gtest/gtest.h>
#include <memory>
#include "export/image/PngEngine.h"
#include "export/engine/EngineBasics.h"
#include "export/image/RasterSupport.h"
#include "export/svg/SvgEngine.h"
#include "platform/forms/Dialogs.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Metafile.h"

using namespace raster;

namespace {
// An engine of 300 x 200 pixels without margins or dialogs, writing FileName.
template <class TEngine>
std::unique_ptr<TEngine> MakeEngine(const std::string& FileName) {
  // The caller owns the engine through the unique_ptr; the null argument leaves it without another
  // owner. Pixels are the unit for the page size below and for the drawing coordinates in these
  // tests, which is why expected positions can be written down without conversion.
  auto E = std::make_unique<TEngine>(nullptr);
  E->SetMeasurementUnit(muPixels);
  E->GetPreferences()->SetShowSetupDialog(false);
  E->GetPreferences()->SetOpenAfterCreate(false);
  E->GetPage()->SetPaperSize(Custom);
  E->GetPage()->SetWidth(300);
  E->GetPage()->SetHeight(200);
  E->GetPage()->SetLeftMargin(0);
  E->GetPage()->SetTopMargin(0);
  // The name goes in without page number or extension. The engine adds both, so "doc" leads to
  // doc1.svg and doc2.svg, and a test that reads a page back has to build that full name itself.
  E->SetFileName(FileName);
  return E;
}
std::unique_ptr<TgtSVGEngine> MakeSvg(const std::string& FileName) { return MakeEngine<TgtSVGEngine>(FileName); }

// The result is xmllint's exit status, 0 for a well-formed file. --noout keeps the parsed tree out
// of the output and 2>&1 brings the complaints in, so Out holds just what a failure message needs.
// Status starts at -1 so that it cannot be mistaken for success. The path stands between single
// quotes and must not contain one.
int XmlLint(const std::string& File, std::string* Out = nullptr) {
  int Status = -1;
  std::string O = RunCommand("xmllint --noout '" + File + "' 2>&1", &Status);
  if (Out) *Out = O;
  return Status;
}

// Python reading the SVG: the texts of its text elements joined by "|".
const char* const TextsScript = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
print('|'.join(''.join(t.itertext()) for t in r.iter(ns + 'text')))
)";
}  // namespace

TEST(TgtSVGEngine, EveryPageIsAWellFormedSvgFileWithItsText) {
  const std::string Dir = OutDir("svgpages");
  auto E = MakeSvg(Dir + "doc");
  E->BeginDoc();
  E->TextOut(10, 10, u"first page");
  E->NewPage();
  E->TextOut(10, 10, u"second page");
  E->EndDoc();
  // The whole list is compared, so an extra file, a missing one or another order fails here.
  // ASSERT stops the test at that point, because the loop below opens both pages by name.
  ASSERT_EQ(E->GetOutputFiles(), (std::vector<AnsiString>{Dir + "doc1.svg", Dir + "doc2.svg"}));
  const char* Want[] = {"first page", "second page"};
  for (int P = 1; P <= 2; ++P) {
    const std::string File = Dir + "doc" + std::to_string(P) + ".svg";
    std::string Lint;
    EXPECT_EQ(XmlLint(File, &Lint), 0) << Lint;
    // The script joins the texts of all text elements with "|", so text of the other page, or a
    // second element on this one, would show up in the comparison. The expected string has no
    // final newline although print writes one.
    EXPECT_EQ(Py(TextsScript, File), Want[P - 1]);
    if (HaveTool("/usr/bin/rsvg-convert")) {
      int Status = -1;
      RunCommand("rsvg-convert -o '" + File + ".png' '" + File + "' 2>&1", &Status);
      EXPECT_EQ(Status, 0);
      // The page size set in MakeEngine has to come out as the picture's size: a wrong width,
      // height or unit in the SVG root would make rsvg-convert draw another number of pixels than
      // 300 by 200.
      EXPECT_EQ(Py("print(*Image.open(sys.argv[1]).size)", File + ".png"), "300 200");
    }
  }
}

TEST(TgtSVGEngine, MarkupInTitlesFontsTextAndLinksIsEscapedAndEncodingMatches) {
  const std::string Dir = OutDir("svgescape");
  auto E = MakeSvg(Dir + "e");
  // The title mixes markup characters, quotes and two characters beyond ASCII, and the subject
  // holds the very tag that would close its own element. Either would break the file, or cut the
  // text short, if it were written as it stands.
  E->GetDocInfo()->SetTitle(u"T <&> \"q\" \u00e9\u20ac");
  E->GetDocInfo()->SetSubject(u"S </desc>");
  E->BeginDoc();
  E->GetFont()->SetName("A&B\"<Font>");
  E->TextOut(10, 10, u"1 < 2 & 'x' \u00e9\u20ac www.ex.com/?a=1&b=2 \"end\"");
  E->EndDoc();
  const std::string File = Dir + "e1.svg";
  std::string Lint;
  ASSERT_EQ(XmlLint(File, &Lint), 0) << Lint;
  // The declaration is exactly 38 characters long, so this also demands that it starts at the
  // first byte, with no byte order mark or blank before it.
  EXPECT_EQ(ReadFile(File).substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  const char* Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
t = next(r.iter(ns + 'text'))
a = next(r.iter(ns + 'a'))
print(r.find(ns + 'title').text.strip(), '|', r.find(ns + 'desc').text.strip())
print(''.join(t.itertext()))
print(a.get('{http://www.w3.org/1999/xlink}href'))
print('"A&B\\"<Font>";' in t.get('style'))
)";
  EXPECT_EQ(Py(Script, File),
            "T <&> \"q\" \u00e9\u20ac | S </desc>\n"
            "1 < 2 & 'x' \u00e9\u20ac www.ex.com/?a=1&b=2 \"end\"\n"
            "http://www.ex.com/?a=1&b=2\n"
            "True");
}

// A face name is the document's text: whatever it holds, the style keeps
// one font-family declaration naming it and gains no other property.
TEST(TgtSVGEngine, FaceNamesCannotAddStyleProperties) {
  // These names carry what could end a quoted string early: semicolons, both kinds of quote, a
  // line break and a backslash before a quote. In the last but one, escaping the quote alone would
  // give two backslashes and a bare quote, which reads as an escaped backslash followed by the end
  // of the string; the backslash has to be escaped as well.
  const char* const Names[] = {
      "Arial;display:none",
      "Arial; filter:url(http://example.com/x.svg#f)",
      "A\"; fill: red; x:\"",
      "A'; visibility: hidden; b:'",
      "A\\\";display:none",
      "A\n;display:none",
  };
  // The style's declarations split as a style-sheet reader splits them:
  // at semicolons outside quoted strings, escapes honoured.
  const char* Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
t = next(r.iter('{http://www.w3.org/2000/svg}text'))
style, decls, cur, quote, i = t.get('style'), [], '', None, 0
while i < len(style):
    c = style[i]
    if c == '\\':
        cur += style[i:i + 2]; i += 2; continue
    if quote:
        if c == quote: quote = None
    elif c in '"\'':
        quote = c
    elif c == ';':
        decls.append(cur); cur = ''; i += 1; continue
    cur += c; i += 1
decls.append(cur)
print(','.join(sorted(d.split(':')[0].strip() for d in decls)))
)";
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    const std::string Dir = OutDir("svgface");
    auto E = MakeSvg(Dir + "f");
    E->BeginDoc();
    E->GetFont()->SetName(Name);
    E->TextOut(10, 10, u"visible");
    E->EndDoc();
    const std::string File = Dir + "f1.svg";
    std::string Lint;
    ASSERT_EQ(XmlLint(File, &Lint), 0) << Lint;
    // The sorted list must match exactly. A property that got out of the name would lengthen it,
    // and a semicolon after the last declaration would put an empty name, and so a comma, at its
    // front.
    EXPECT_EQ(Py(Script, File), "fill,font-family,font-size") << ReadFile(File);
  }
}

// A viewer sets a run in the face the page measured it with: a Windows
// face's stand-in, or the face that took the place of one not installed,
// is named before the document's own, which a viewer without it takes; an
// installed face stands alone.
TEST(TgtSVGEngine, RunsNameTheFaceTheyWereDrawnWithFirst) {
  // Splitting at every semicolon is enough here because none of the faces below contains one,
  // unlike the names in the test before.
  const char* Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
t = next(r.iter('{http://www.w3.org/2000/svg}text'))
print([d.split(':', 1)[1].strip() for d in t.get('style').split(';') if d.strip().startswith('font-family')][0])
)";
  const std::string Dialog = UTF8Encode(StandInFamilyOf(u"Tahoma"));
  ASSERT_FALSE(Dialog.empty());
  TFont Missing;
  Missing.SetName("Gentium Book Nowhere");
  // Which face replaces a missing one depends on the machine's fonts, so the expected name comes
  // from the font engine too. The size of 100 does not matter to the test, which takes just the
  // family name.
  const std::string Substitute = UTF8Encode(FontInstanceAtEm(&Missing, 100)->FamilyName());
  const struct {
    const char* Face;
    std::string Family;
  } Cases[] = {
      {"Tahoma", "\"" + Dialog + "\", \"Tahoma\""},
      {"MS Sans Serif", "\"" + Dialog + "\", \"MS Sans Serif\""},
      {"Arial", "\"Liberation Sans\", \"Arial\""},
      {"Times", "\"Liberation Serif\", \"Times\""},
      {"Gentium Book Nowhere", "\"" + Substitute + "\", \"Gentium Book Nowhere\""},
      {"DejaVu Serif", "\"DejaVu Serif\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Face);
    const std::string Dir = OutDir("svgstandin");
    auto E = MakeSvg(Dir + "f");
    E->BeginDoc();
    E->GetFont()->SetName(C.Face);
    E->TextOut(10, 10, u"visible");
    E->EndDoc();
    EXPECT_EQ(Py(Script, Dir + "f1.svg"), C.Family);
  }
}

// Blanks inside a line and at its ends reach the reader as written.
TEST(TgtSVGEngine, TextKeepsItsRunsOfBlanks) {
  const std::string Dir = OutDir("svgblanks");
  auto E = MakeSvg(Dir + "b");
  E->BeginDoc();
  // Two blanks lead, four stand in the middle and two trail, so trimming and folding would both be
  // noticed.
  E->TextOut(10, 10, u"  int    x;  ");
  E->EndDoc();
  const std::string File = Dir + "b1.svg";
  const char* Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
t = next(r.iter('{http://www.w3.org/2000/svg}text'))
print('[' + ''.join(t.itertext()) + ']', t.get('{http://www.w3.org/XML/1998/namespace}space'))
)";
  // The XML reader returns the blanks whatever the attribute says, so the attribute is checked as
  // well: without "preserve" an SVG viewer strips the ends and folds a run of blanks into one. The
  // brackets make the outer blanks visible and keep them from being lost at the ends of the
  // output.
  EXPECT_EQ(Py(Script, File), "[  int    x;  ] preserve");
}

TEST(TgtSVGEngine, WebAddressesBecomeLinksOnlyWhenActive) {
  struct TCase { bool Active; const char* Text; const char* Want; };
  const TCase Cases[] = {
      {true, "see www.example.com now", "http://www.example.com"},
      {true, "go http://a.org/x today", "http://a.org/x"},
      {false, "see www.example.com now", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::string Dir = OutDir("svglinks");
    auto E = MakeSvg(Dir + "l");
    E->GetPreferences()->SetActiveHyperLinks(C.Active);
    E->BeginDoc();
    E->TextOut(10, 10, AnsiToWide(C.Text));
    E->EndDoc();
    const char* Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
print(','.join(a.get('{http://www.w3.org/1999/xlink}href') for a in r.iter(ns + 'a')), '|', ''.join(next(r.iter(ns + 'text')).itertext()))
)";
    EXPECT_EQ(Py(Script, Dir + "l1.svg"), std::string(C.Want) + " | " + C.Text);
  }
}

TEST(TgtSVGEngine, HatchesArePatternsDefinedOncePerColourAndPage) {
  const std::string Dir = OutDir("svghatch");
  auto E = MakeSvg(Dir + "h");
  E->BeginDoc();
  E->GetBrush()->SetStyle(bsCross);
  E->GetBrush()->SetColor(clRed);
  E->Rectangle(true, 10, 10, 50, 50);
  // Two red shapes and one blue one follow on this page: the reds must share a pattern, the blue
  // needs its own.
  E->Rectangle(true, 60, 10, 100, 50);
  E->GetBrush()->SetColor(clBlue);
  E->Ellipse(true, 10, 60, 50, 100);
  E->NewPage();
  E->Rectangle(true, 10, 10, 50, 50);
  E->EndDoc();
  const std::string P1 = ReadFile(Dir + "h1.svg"), P2 = ReadFile(Dir + "h2.svg");
  EXPECT_EQ(XmlLint(Dir + "h1.svg"), 0);
  auto Count = [](const std::string& S, const std::string& Sub) {
    size_t N = 0;
    for (size_t P = S.find(Sub); P != std::string::npos; P = S.find(Sub, P + 1)) ++N;
    return N;
  };
  // Three hatched shapes yield two definitions. The two rectangles refer to number 0 and the
  // ellipse to number 1, so numbers follow the order in which the colours are first used.
  EXPECT_EQ(Count(P1, "<pattern "), 2u);
  EXPECT_EQ(Count(P1, "fill=\"url(#gtPattern0)\""), 2u);
  EXPECT_EQ(Count(P1, "fill=\"url(#gtPattern1)\""), 1u);
  // The cross is a vertical and a horizontal line through the middle of a cell 5 units wide: x =
  // 2.5 from 0 to 5, then y = 2.5 from 0 to 5.
  EXPECT_NE(P1.find("stroke=\"#0000FF\" d=\"M 2.5 0 L 2.5 5 M 0 2.5 L 5 2.5\""), std::string::npos);
  // The numbering starts again on the next page.
  EXPECT_EQ(Count(P2, "fill=\"url(#gtPattern0)\""), 1u);
  // A reference such as url(#gtPattern0) is looked up in its own file, so page 2 has to define the
  // pattern again even though page 1 already has the same one.
  EXPECT_EQ(Count(P2, "<pattern "), 1u);
}

TEST(TgtSVGEngine, NumbersHaveFourDecimalsAndTurnedTextTurnsItsBackground) {
  const std::string Dir = OutDir("svgnum");
  auto E = MakeSvg(Dir + "n");
  E->BeginDoc();
  E->Line(12.5, 3, 40.25, 3);
  // Text angles here run counter-clockwise while SVG's rotate turns clockwise, so 90 degrees is
  // written as 360 - 90 = 270. The pivot is the point given to TextOut, 10 and 20.
  E->SetTextAngle(90);
  E->TextOut(10, 20, u"up");
  E->EndDoc();
  const std::string S = ReadFile(Dir + "n1.svg");
  EXPECT_NE(S.find("<line x1=\"12.5000\" y1=\"3.0000\" x2=\"40.2500\" y2=\"3.0000\""), std::string::npos);
  size_t First = S.find("rotate(270 10.0000 20.0000)");
  ASSERT_NE(First, std::string::npos);
  // The search goes on one character after the first match, so it needs a second element with the
  // same rotation: background and text must turn about the same point or they would come apart.
  EXPECT_NE(S.find("rotate(270 10.0000 20.0000)", First + 1), std::string::npos);
}

TEST(TgtSVGEngine, SameImageTwiceMakesOneSideFileNamedBesideThePage) {
  const std::string Dir = OutDir("svgimage");
  TBitmap Pic;
  Pic.SetSize(20, 10);
  Pic.Canvas()->Brush()->SetColor(clRed);
  Pic.Canvas()->FillRect(TRect(0, 0, 20, 10));
  struct TCase { TgtOutputImageFormat Format; const char* Ext; };
  for (const TCase& C : {TCase{ifJPEG, "jpg"}, TCase{ifPNG, "png"}}) {
    SCOPED_TRACE(C.Ext);
    auto E = MakeSvg(Dir + "doc");
    E->GetImageSettings()->SetOutputImageFormat(C.Format);
    E->BeginDoc();
    const Integer Index = E->AddImageToList(&Pic);
    // Both boxes use the one index AddImageToList returned; that shared index is what lets the two
    // drawings refer to a single file.
    E->DrawImageByIndex({10, 10, 30, 20}, Index);
    E->DrawImageByIndex({50, 10, 70, 20}, Index);
    E->EndDoc();
    // Each engine numbers its own side files from 1.
    const std::string Side = std::string("doc_1_I.") + C.Ext;
    EXPECT_TRUE(FileExists(Dir + Side));
    const std::string S = ReadFile(Dir + "doc1.svg");
    size_t N = 0;
    // The reference is the bare file name without the folder, so the page finds its picture as
    // long as the two stay side by side. GetSideFiles below gives the full path instead.
    const std::string Href = "xlink:href=\"" + Side + "\"";
    for (size_t P = S.find(Href); P != std::string::npos; P = S.find(Href, P + 1)) ++N;
    EXPECT_EQ(N, 2u);
    EXPECT_EQ(E->GetSideFiles().back(), Dir + Side);
    // The limits leave room for JPEG's loss, which may shift pure red a little. Both passes write
    // to the same folder, but their extensions differ, so the JPEG of the first cannot satisfy the
    // checks of the second.
    EXPECT_EQ(Py("p = Image.open(sys.argv[1]).convert('RGB').getpixel((5, 5)); print(p[0] > 240 and p[1] < 30)", Dir + Side),
              "True");
  }
}

// A JPEG file's sides stop at 65,500 pixels: a picture wider than that is
// written as PNG at its own size, and the document with it.
TEST(TgtSVGEngine, APictureTooWideForJpegIsWrittenAsPng) {
  const std::string Dir = OutDir("svgwide");
  TBitmap Pic;
  Pic.SetSize(70000, 2);
  Pic.Canvas()->Brush()->SetColor(clRed);
  Pic.Canvas()->FillRect(TRect(0, 0, 70000, 2));
  auto E = MakeSvg(Dir + "doc");
  E->GetImageSettings()->SetOutputImageFormat(ifJPEG);
  E->BeginDoc();
  // The box is just 280 pixels wide, so it is the picture's own 70,000 pixels that count against
  // the limit, not the size it is drawn at.
  E->DrawImageByIndex({10, 10, 290, 20}, E->AddImageToList(&Pic));
  E->EndDoc();
  ASSERT_FALSE(E->GetOutputFiles().empty());
  EXPECT_EQ(E->GetOutputFiles()[0], Dir + "doc1.svg");
  EXPECT_EQ(XmlLint(Dir + "doc1.svg"), 0);
  EXPECT_NE(ReadFile(Dir + "doc1.svg").find("xlink:href=\"doc_1_I.png\""), std::string::npos);
  // The last pixel of the last row is read, which a cropped picture would not have, and the size
  // rules out one scaled down to fit.
  EXPECT_EQ(Py("im = Image.open(sys.argv[1]).convert('RGB'); p = im.getpixel((69999, 1)); "
               "print(im.size, p[0] > 240 and p[1] < 30)",
               Dir + "doc_1_I.png"),
            "(70000, 2) True");
}

// A picture stretched into a box of another shape than its pixels' fills
// the box, as the PNG road's page shows it: rsvg-convert's picture of the
// page has the picture's ink where the PNG page has it, in each format.
TEST(TgtSVGEngine, AStretchedPictureFillsItsBoxAsOnThePngPage) {
  if (!HaveTool("/usr/bin/rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  TBitmap Pic;
  Pic.SetSize(40, 10);
  Pic.Canvas()->Brush()->SetColor(clRed);
  Pic.Canvas()->FillRect(TRect(0, 0, 40, 10));
  // The box is 80 by 120. Kept in proportion, as SVG does by default, the 40 by 10 picture would
  // grow by 2 to 80 by 20 and sit between y = 90 and y = 110; filling the box takes a scale of 2
  // across and 12 down.
  const TgtDoubleRect Box{50, 40, 130, 160};  // taller than wide, the picture wider than tall
  // The box of the page's red ink: left, top, right, bottom.
  const char* const RedInk = R"(
im = Image.open(sys.argv[1]).convert('RGBA')
page = Image.new('RGBA', im.size, (255, 255, 255, 255))
page.alpha_composite(im)
px = page.convert('RGB').load()
w, h = page.size
red = [(x, y) for y in range(h) for x in range(w) if px[x, y][0] > 200 and px[x, y][1] < 80 and px[x, y][2] < 80]
print(*(f(v[i] for v in red) for f, i in ((min, 0), (min, 1), (max, 0), (max, 1)))) if red else print('no ink')
)";
  const std::string Dir = OutDir("svgstretch");
  auto Png = MakeEngine<TgtPNGEngine>(Dir + "page");
  Png->BeginDoc();
  Png->DrawImageByIndex(Box, Png->AddImageToList(&Pic));
  Png->EndDoc();
  const std::string Want = Py(RedInk, Dir + "page1.png");
  // The ink's last column and row are 129 and 159 because the box's right and bottom edges, 130
  // and 160, lie just outside it. Fixing the numbers here keeps two equally wrong pages from
  // agreeing with each other below.
  ASSERT_EQ(Want, "50 40 129 159") << "the PNG page";
  for (const TgtOutputImageFormat Format : {ifJPEG, ifPNG}) {
    SCOPED_TRACE(Format == ifJPEG ? "jpg" : "png");
    auto E = MakeSvg(Dir + "doc");
    E->GetImageSettings()->SetOutputImageFormat(Format);
    E->BeginDoc();
    E->DrawImageByIndex(Box, E->AddImageToList(&Pic));
    E->EndDoc();
    int Status = -1;
    const std::string Said = RunCommand("rsvg-convert -o '" + Dir + "doc1.svg.png' '" + Dir + "doc1.svg' 2>&1", &Status);
    ASSERT_EQ(Status, 0) << Said;
    EXPECT_EQ(Py(RedInk, Dir + "doc1.svg.png"), Want);
  }
}

TEST(TgtSVGEngine, RasterisedShapesAreTransparentPngSideFiles) {
  const std::string Dir = OutDir("svgshape");
  auto E = MakeSvg(Dir + "s");
  TMetafile Mf;
  Mf.SetWidth(100);
  Mf.SetHeight(100);
  {
    // The inner scope destroys the canvas before the metafile is drawn: as in the VCL, a metafile
    // canvas hands over what it recorded when it is destroyed.
    TMetafileCanvas C(&Mf, nullptr);
    C.Brush()->SetColor(clRed);
    // PolyPolygon works on the bare handle and passes the canvas by, so the red brush must first
    // be selected into that handle; setting the colour alone does not do it.
    C.RequiredState({csHandleValid, csPenValid, csBrushValid});
    // The counts split the six points into two triangles, the second lying within the first and
    // sharing part of its slanted side.
    const TPoint Pts[] = {{10, 10}, {60, 10}, {60, 60}, {20, 20}, {40, 20}, {40, 40}};
    const int Counts[] = {3, 3};
    PolyPolygon(C.GetHandle(), Pts, Counts, 2);
  }
  E->BeginDoc();
  E->DrawMetafile(&Mf);
  E->EndDoc();
  const std::string S = ReadFile(Dir + "s1.svg");
  const size_t At = S.find("_S.png\"");
  ASSERT_NE(At, std::string::npos) << S;
  // Cuts out the attribute value around the match: from after the nearest quote before it to the
  // end of "_S.png", six characters on. Were the value s_1_S.png with its opening quote at 100, At
  // would be 104 and the length 104 + 6 - 100 - 1 = 9.
  const std::string Name = S.substr(S.rfind('"', At) + 1, At + 6 - S.rfind('"', At) - 1);
  // Alpha 0 in the top right corner shows that unpainted ground stays clear; a highest alpha of
  // 255 shows that something opaque was drawn, so an empty picture cannot pass.
  EXPECT_EQ(Py("im = Image.open(sys.argv[1]).convert('RGBA'); w, h = im.size; print(im.getpixel((w - 1, 0))[3], max(p[3] for p in im.getdata()))",
               Dir + Name),
            "0 255");
}

TEST(TgtSVGEngine, FailedDocumentTakesItsSideFilesAway) {
  const std::string Dir = OutDir("svgfail");
  TBitmap Pic;
  Pic.SetSize(8, 8);
  auto E = MakeSvg(Dir + "f");
  E->BeginDoc();
  E->DrawImage(&Pic, 10, 10);
  E->NewPage();
  // Page 2 cannot be made: a folder holds its name.
  ForceDirectories(Dir + "f2.svg");
  // Page 2 is still open at this point and its file is made in EndDoc, so a folder created after
  // NewPage is early enough to get in its way.
  EXPECT_THROW(E->EndDoc(), EFileCreateError);
  // The listing includes hidden entries and must show the folder alone: page 1 and the picture's
  // file are both gone, while the folder, which the engine did not make, stays. This relies on the
  // directory being empty at the start.
  EXPECT_EQ(RunCommand("ls -A '" + Dir + "'"), "f2.svg\n");
}

TEST(TgtSVGEngine, OnlyJpegAndPngAreImageFormats) {
  // The using-declaration makes the check callable from the test, so it can be tried directly
  // before it is reached through the image settings.
  struct TSvg : TgtSVGEngine {
    TSvg() : TgtSVGEngine(nullptr) {}
    using TgtSVGEngine::ValidateOutputImageFormat;
  } E;
  EXPECT_EQ(E.GetImageSettings()->GetOutputImageFormat(), ifJPEG);
  AnsiString Message;
  EXPECT_TRUE(E.ValidateOutputImageFormat(ifPNG, Message));
  EXPECT_FALSE(E.ValidateOutputImageFormat(ifBMP, Message));
  EXPECT_EQ(Message, SSVGImageFormats);
  // The image settings ask the engine; a refusal shows the engine's
  // message in an error box and keeps the format.
  TDialogScript Script;
  // The answer is queued before the refused format is set, so the box that comes up is answered
  // with OK and leaves a record to inspect.
  Script.Then(mrOk);
  E.GetImageSettings()->SetOutputImageFormat(ifBMP);
  EXPECT_EQ(E.GetImageSettings()->GetOutputImageFormat(), ifJPEG);
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Kind, "MessageDlg");
  EXPECT_EQ(Script.Asked()[0].Caption, "Error");
  EXPECT_EQ(Script.Asked()[0].Text, SSVGImageFormats);
  E.GetImageSettings()->SetOutputImageFormat(ifPNG);
  EXPECT_EQ(E.GetImageSettings()->GetOutputImageFormat(), ifPNG);
  EXPECT_EQ(Script.Asked().size(), 1u) << "an accepted format asks nothing";
}

// A shape's outline: the pen's colour and width, and the dash pattern of
// its style; a clear pen draws none.
TEST(TgtSVGEngine, StrokesCarryThePensWidthAndDashes) {
  struct TCase { TPenStyle Style; Integer Width; const char* Want; };
  // A null Want stands for no outline. The clear pen is given a width of 4, so that a width alone
  // must not bring a stroke about.
  const TCase Cases[] = {
      {psSolid, 3, "style=\"stroke:#FF0000; stroke-width:3;\""},
      {psSolid, 1, "style=\"stroke:#FF0000; stroke-width:1;\""},
      {psDash, 2, "style=\"stroke:#FF0000; stroke-width:2; stroke-dasharray: 3mm,1mm;\""},
      {psDot, 1, "style=\"stroke:#FF0000; stroke-width:1; stroke-dasharray: 1mm,1mm;\""},
      {psClear, 4, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Want ? C.Want : "clear");
    const std::string Dir = OutDir("svgstroke");
    auto E = MakeSvg(Dir + "s");
    E->BeginDoc();
    E->GetPen()->SetColor(clRed);
    E->GetPen()->SetStyle(C.Style);
    E->GetPen()->SetWidth(C.Width);
    E->Rectangle(false, 10, 10, 50, 50);
    E->EndDoc();
    const std::string S = ReadFile(Dir + "s1.svg");
    // Want includes the closing quote, so a solid pen with a dash pattern after its width would
    // not match. For the clear pen the whole page is searched, which works because the rectangle
    // is the one thing drawn on it.
    if (C.Want) EXPECT_NE(S.find(C.Want), std::string::npos) << S;
    else EXPECT_EQ(S.find("stroke-width"), std::string::npos) << S;
  }
}
