// cxMaskWideText.h — a text holding characters the ANSI code page lacks, as
// the masks read it: the ANSI text with SUB standing for each such
// character, and the characters themselves in order. After a mask has made
// a new text of it, the SUBs get their characters back.
#pragma once
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

struct TcxMaskWideText {
  AnsiString Text;               // SUB (cxWideCharStandIn) for each character below
  std::vector<WideString> Chars;  // one code point each (a surrogate pair at most)
};

// A text value (ANSI or wide; Null and Empty read as '') in the masks' form.
TcxMaskWideText cxMaskWideTextOf(const Variant& AValue);
TcxMaskWideText cxMaskWideTextOf(const WideString& AText);
// AText, which a mask made of ASource, as a text value: the SUBs in the part
// both texts share at the start and at the end keep their characters, those
// in the changed part between take AInserted's first, then the replaced
// part's own in order ('?' when none is left). AInsertedAt, when not -1, is
// where AInserted went in AText: the changed part holds it even when a SUB
// took the place of another. An ANSI string when no character the code page
// lacks remains.
Variant cxMaskWideTextValue(const AnsiString& AText, const TcxMaskWideText& ASource,
                            const std::vector<WideString>& AInserted = {}, int AInsertedAt = -1);
// AText with its SUBs as '?', the ANSI view of the characters they stand for.
AnsiString cxMaskAnsiText(AnsiString AText);
