// SvgTextLines.h — what an SVG page's text elements say, as Python's XML
// parser reads them back: one line for each element that holds letters.
#pragma once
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

}  // namespace svgtest
