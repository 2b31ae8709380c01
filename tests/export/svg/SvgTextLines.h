// SvgTextLines.h — what an SVG page's text elements say, as Python's XML
// parser reads them back: one line for each element that holds letters;
// and the page as rsvg-convert draws it, for pdftotext to read.
#pragma once
#include <filesystem>
#include <string>
#include "export/image/RasterSupport.h"

namespace svgtest {

// "direction|text" for each element ("ltr" where it names none), or
// "direction|anchor|text" with WithAnchor.
inline std::string SvgTextLines(const std::string& File, bool WithAnchor = false) {
  static const char* const Script = R"(
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
for t in r.iter(ns + 'text'):
    s = ''.join(t.itertext())
    if s.strip():
        fields = [t.get('direction') or 'ltr'] + ([t.get('text-anchor')] if sys.argv[2] else []) + [s]
        print(*fields, sep='|')
)";
  return raster::Py(Script, File, WithAnchor ? "anchor" : "");
}

// Whether rsvg-convert and pdftotext are there to draw a page and read it.
inline bool HaveRsvgAndPdftotext() {
  return std::filesystem::exists("/usr/bin/rsvg-convert") && std::filesystem::exists("/usr/bin/pdftotext");
}

// The SVG page as rsvg-convert draws it, as a PDF beside it.
inline std::string DrawnByRsvg(const std::string& Svg) {
  const std::string Pdf = Svg + ".rsvg.pdf";
  int Status = -1;
  sxtest::RunCommand("rsvg-convert -f pdf -o " + sxtest::ShellQuote(Pdf) + " " + sxtest::ShellQuote(Svg) + " 2>&1",
                     &Status, 60);
  EXPECT_EQ(Status, 0) << Svg;
  return Pdf;
}

}  // namespace svgtest
