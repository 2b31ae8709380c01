// RtfSpecials.cpp — special characters and escaped line ends, over the
// rich edit reader's words (RtfWords.cpp).
#include "platform/richedit/RtfSpecials.h"

#include "platform/richedit/RtfReader_p.h"

namespace RtfInternal {

char16_t RtfWordCharacter(TRtfWord W, bool Narrow) {
  switch (W) {
    case TRtfWord::emdash: return u'\u2014';
    case TRtfWord::endash: return u'\u2013';
    case TRtfWord::bullet: return u'\u2022';
    case TRtfWord::lquote: return u'\u2018';
    case TRtfWord::rquote: return u'\u2019';
    case TRtfWord::ldblquote: return u'\u201C';
    case TRtfWord::rdblquote: return u'\u201D';
    // The joiners decide how the letters around them join: never dropped.
    case TRtfWord::zwj: return u'\u200D';
    case TRtfWord::zwnj: return u'\u200C';
    case TRtfWord::emspace: return Narrow ? u' ' : u'\u2003';
    case TRtfWord::enspace: return Narrow ? u' ' : u'\u2002';
    case TRtfWord::qmspace: return Narrow ? u' ' : u'\u2005';
    case TRtfWord::ltrmark: return Narrow ? 0 : u'\u200E';
    case TRtfWord::rtlmark: return Narrow ? 0 : u'\u200F';
    default: return 0;
  }
}

}  // namespace RtfInternal

using namespace RtfInternal;

char16_t RtfWordCharacter(std::string_view Name, bool Narrow) {
  return RtfWordCharacter(LookupRtfWord(Name), Narrow);
}

char16_t RtfSymbolCharacter(char Symbol, bool Narrow) {
  switch (Symbol) {
    case '~': return Narrow ? u' ' : u'\u00A0';
    case '_': return u'\u2011';
    default: return 0;
  }
}

namespace {

// The escaped byte at the start of Rtf ("\'hh"); -1 when there is none.
int EscapedByte(std::string_view Rtf) {
  if (Rtf.size() < 4 || Rtf[0] != '\\' || Rtf[1] != '\'') return -1;
  const int High = HexDigitValue(Rtf[2]), Low = HexDigitValue(Rtf[3]);
  return High < 0 || Low < 0 ? -1 : High * 16 + Low;
}

}  // namespace

std::size_t RtfEscapedLineEnd(std::string_view Rtf) {
  const int Byte = EscapedByte(Rtf);
  return Byte == '\r' || Byte == '\n' ? 4 : 0;
}

std::string RtfPageNumberText(int PageBreaksBefore) {
  return std::to_string(PageBreaksBefore < 0 ? 1 : static_cast<long long>(PageBreaksBefore) + 1);
}
