// PageGeometry.h — TRtfPageGeometry, the page an RTF document says it is
// laid out on: paper size and margins in twips, and whether it is turned.
// The editor keeps it with a document imported from RTF, so that the RTF it
// writes again (its own output and the intermediate file the engines lay
// out) is read at the document's own page. Each value is given or not:
// what a document leaves out, a reader takes as its default.
#pragma once
#include <optional>
#include "platform/rtl/Types.h"

struct TRtfPageGeometry {
  std::optional<Integer> PaperWidth, PaperHeight;
  std::optional<Integer> MarginLeft, MarginRight, MarginTop, MarginBottom;
  bool Landscape = false;

  // The largest length kept: 22 inches, beyond any paper a printer takes.
  static constexpr Integer MaxTwips = 31680;
  // A length a page can have; a document's other values are dropped.
  static bool Plausible(Integer Twips) { return Twips > 0 && Twips <= MaxTwips; }

  bool Given() const {
    return PaperWidth || PaperHeight || MarginLeft || MarginRight || MarginTop || MarginBottom || Landscape;
  }
  bool operator==(const TRtfPageGeometry&) const = default;
};
