// Right-to-left text in the SVG engine's pages: kept in reading order with
// its direction, so a viewer shapes and orders it, and drawn where the
// layout put it (rsvg-convert's picture read back by OCR).
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include "../../platform/richedit/Layout_TestSupport.h"
#include "export/engine/RichEditTarget.h"
#include "export/image/RasterSupport.h"
#include "export/svg/SvgEngine.h"
#include "export/svg/SvgTextLines.h"
#include "platform/rtl/CodePages.h"

using namespace raster;

namespace {
TRichCharFormat Face(const char16_t* Name) {
  TRichCharFormat F;
  F.Face = Name;
  F.Size = 24;
  return F;
}

std::string RenderLine(const std::string& Base, const std::u16string& Text) {
  auto E = std::make_unique<TgtSVGEngine>(nullptr);
  E->SetMeasurementUnit(muPixels);
  E->GetPreferences()->SetShowSetupDialog(false);
  E->GetPreferences()->SetOpenAfterCreate(false);
  E->SetFileName(Base);
  richtest::TDocBuilder B;
  B.Para(Text, {}, Face(u"Arial"));
  const TRichDocument Doc = B.Done();
  TgtRichDocumentTarget Target(Doc);
  E->BeginDoc();
  E->RenderRichEdit(Target, 0, 25, 25, 700, 800);
  E->EndDoc();
  return Base + "1.svg";
}

}  // namespace

TEST(TgtSVGEngine, RightToLeftLinesAreWrittenInReadingOrderWithTheirDirection) {
  struct TCase {
    const char* Name;
    std::u16string Text;
    const char* Lang;
  } const Cases[] = {
      {"arabic", u"يولد جميع الناس أحرارا متساوين في الكرامة والحقوق", "ara"},
      {"hebrew", u"כל בני האדם נולדו בני חורין ושווים בערכם ובזכויותיהם", "heb"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = OutDir(std::string("svgrtl_") + C.Name);
    const std::string File = RenderLine(Dir + "p", C.Text);
    EXPECT_EQ(svgtest::SvgTextLines(File, true), "rtl|end|" + UTF8Encode(C.Text));
    if (!HaveTool("/usr/bin/rsvg-convert") || !HaveTool("/usr/bin/tesseract")) continue;
    int Status = -1;
    RunCommand("rsvg-convert -z 2 -b white -o '" + File + ".png' '" + File + "' 2>&1", &Status);
    ASSERT_EQ(Status, 0);
    if (RunCommand("OMP_THREAD_LIMIT=1 tesseract --list-langs 2>&1").find(std::string("\n") + C.Lang) == std::string::npos) continue;
    // One thread: tesseract's own threads spin for minutes on a busy machine.
    const std::string Got = RunCommand("OMP_THREAD_LIMIT=1 tesseract '" + File + ".png' - -l " + C.Lang + " 2>/dev/null", nullptr, 120);
    std::multiset<std::string> Seen;
    std::istringstream G(Got);
    for (std::string W; G >> W;) Seen.insert(W);
    std::istringstream S(UTF8Encode(C.Text));
    int All = 0, Found = 0;
    for (std::string W; S >> W; ++All)
      if (auto It = Seen.find(W); It != Seen.end()) {
        ++Found;
        Seen.erase(It);
      }
    EXPECT_GE(Found * 10, All * 6) << "OCR read: " << Got;
  }
}

// A line with a character no face has goes out in pieces, each at its own
// place; with right-to-left words in it, the pieces must stand in the order
// the line is drawn, not in the order they are typed, and a right-to-left
// piece must read as such.
TEST(TgtSVGEngine, PiecesAroundAMissingGlyphKeepTheDrawnOrderOfRightToLeftWords) {
  // The pieces that hold text, left to right, each "text" or "text(rtl)".
  const char* const PiecesScript = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
ts = [(float(t.get('x')), ''.join(t.itertext()).strip(), t.get('direction')) for t in r.iter(ns + 'text')]
print('|'.join(s + ('(rtl)' if d == 'rtl' and s else '') for x, s, d in sorted(ts) if s))
)";
  // U+05CF has no glyph in any face; as a Hebrew-block character it reads
  // right to left.
  struct TCase {
    const char* Name;
    std::u16string Text;
    std::u16string Want;
  } const Cases[] = {
      {"in a left-to-right line", u"Latin שלום \u05CF עולם end", u"Latin|עולם(rtl)|\u05CF|שלום(rtl)|end"},
      {"in a right-to-left line", u"שלום \u05CF עולם", u"עולם(rtl)|\u05CF|שלום(rtl)"},
      {"inside brackets", u"See (שלום \u05CF) end", u"See (|\u05CF|שלום(rtl)|) end"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = RenderLine(OutDir("svgrtl_missing") + "p", C.Text);
    EXPECT_EQ(Py(PiecesScript, File), UTF8Encode(C.Want));
  }
}
