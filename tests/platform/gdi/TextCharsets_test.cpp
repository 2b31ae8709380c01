// Bytes drawn through the ANSI text calls are read in the code page of the
// font's charset, whatever face the font realizes to: the same bytes are
// Chinese under a GB2312 font, Cyrillic under a Russian one, glyph codes
// under a symbol font. Checked by code point through the metafile recorder,
// which writes what the A call made of them as an EXTTEXTOUTW record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/EmfRecords.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"

namespace {

LOGFONTW Font(const std::u16string& Face, BYTE Charset) {
  LOGFONTW Lf;
  Lf.lfHeight = -16;
  Lf.lfCharSet = Charset;
  std::copy_n(Face.begin(), std::min<size_t>(Face.size(), LF_FACESIZE - 1), Lf.lfFaceName);
  return Lf;
}

// The text of the one text record a recorder writes for ExtTextOutA(Bytes).
std::u16string RecordedText(const LOGFONTW& Lf, const std::string& Bytes) {
  HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  HFONT F = CreateFontIndirectW(&Lf);
  HGDIOBJ Old = SelectObject(Rec, F);
  ExtTextOutA(Rec, 0, 0, 0, nullptr, Bytes.data(), UINT(Bytes.size()), nullptr);
  SelectObject(Rec, Old);
  HENHMETAFILE Mf = CloseEnhMetaFile(Rec);
  DeleteObject(F);
  std::vector<Byte> Data(GetEnhMetaFileBits(Mf, 0, nullptr));
  GetEnhMetaFileBits(Mf, UINT(Data.size()), Data.data());
  DeleteEnhMetaFile(Mf);
  std::u16string Text;
  int Records = 0;
  EmfForEachRecord(Data, [&](const TEmfRecord& R) {
    if (R.Type() == EMR_EXTTEXTOUTA) ADD_FAILURE() << "the recorder writes wide text records only";
    if (R.Type() == EMR_EXTTEXTOUTW) {
      Text = TEmrExtTextOut::Read(R).Text;
      ++Records;
    }
    return true;
  });
  EXPECT_EQ(Records, 1);
  return Text;
}

// One selected font on a memory DC.
class TFontDC {
public:
  explicit TFontDC(const LOGFONTW& Lf) {
    FDc = CreateCompatibleDC(nullptr);
    FFont = CreateFontIndirectW(&Lf);
    FOld = SelectObject(FDc, FFont);
  }
  ~TFontDC() {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
    DeleteObject(FFont);
  }
  HDC Dc() const { return FDc; }

private:
  HDC FDc;
  HFONT FFont;
  HGDIOBJ FOld;
};

// 'A', then two bytes that are one character in the double-byte code
// pages and two in the others.
const std::string Bytes = "A\xE0\xD0";

struct TCharsetCase {
  BYTE Charset;
  std::u16string Want;
  const char* Why;
};

const TCharsetCase Cases[] = {
    {ANSI_CHARSET, u"A\u00E0\u00D0", "Western, 1252"},
    {DEFAULT_CHARSET, u"A\u00E0\u00D0", "the ANSI code page (pinned to 1252)"},
    {SYMBOL_CHARSET, u"A\u00E0\u00D0", "a symbol font's bytes stay glyph codes"},
    {SHIFTJIS_CHARSET, u"A\u734E", "Shift-JIS, 932"},
    {HANGEUL_CHARSET, u"A\u861A", "Hangul, 949"},
    {GB2312_CHARSET, u"A\u5608", "GB2312, 936"},
    {CHINESEBIG5_CHARSET, u"A\u959B", "Big5, 950"},
    {GREEK_CHARSET, u"A\u03B0\u03A0", "Greek, 1253"},
    {TURKISH_CHARSET, u"A\u00E0\u011E", "Turkish, 1254"},
    {HEBREW_CHARSET, u"A\u05D0\u05C0", "Hebrew, 1255"},
    {ARABIC_CHARSET, u"A\u00E0\u0630", "Arabic, 1256"},
    {BALTIC_CHARSET, u"A\u0105\u0160", "Baltic, 1257"},
    {RUSSIAN_CHARSET, u"A\u0430\u0420", "Russian, 1251"},
    {THAI_CHARSET, u"A\u0E40\u0E30", "Thai, 874"},
    {EASTEUROPE_CHARSET, u"A\u0155\u0110", "Central European, 1250"},
};

std::string Hex(const std::u16string& S) {
  std::string R;
  char Buf[8];
  for (char16_t C : S) {
    std::snprintf(Buf, sizeof Buf, "%04X ", unsigned(C));
    R += Buf;
  }
  return R;
}

}  // namespace

TEST(AnsiTextCalls, BytesAreReadInTheCodePageOfTheFontsCharset) {
  ASSERT_EQ(GetACP(), 1252u);
  // Faces that lack most of these scripts: the charset decides, not the face.
  for (const char16_t* Face : {u"Arial", u"Courier New"}) {
    for (const TCharsetCase& C : Cases) {
      SCOPED_TRACE(C.Why);
      const LOGFONTW Lf = Font(Face, C.Charset);
      EXPECT_EQ(Hex(RecordedText(Lf, Bytes)), Hex(C.Want));
      // Measuring reads them the same way.
      TFontDC D(Lf);
      EXPECT_EQ(GdiTextToWide(D.Dc(), Bytes.data(), int(Bytes.size())), C.Want);
      TSize A{}, W{};
      GetTextExtentPoint32A(D.Dc(), Bytes.data(), int(Bytes.size()), &A);
      GetTextExtentPoint32W(D.Dc(), C.Want.c_str(), int(C.Want.size()), &W);
      EXPECT_EQ(A.cx, W.cx);
    }
  }
}

TEST(AnsiTextCalls, TheRealizedCharsetIsTheOneAskedFor) {
  for (const TCharsetCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    TFontDC D(Font(u"Arial", C.Charset));
    TEXTMETRICA Tm{};
    ASSERT_TRUE(GetTextMetricsA(D.Dc(), &Tm));
    EXPECT_EQ(Tm.tmCharSet, C.Charset == DEFAULT_CHARSET ? BYTE(ANSI_CHARSET) : C.Charset);
  }
  // A symbol face is a symbol font whatever it was asked for.
  TFontDC Symbol(Font(u"Symbol", ANSI_CHARSET));
  TEXTMETRICA Tm{};
  ASSERT_TRUE(GetTextMetricsA(Symbol.Dc(), &Tm));
  EXPECT_EQ(Tm.tmCharSet, SYMBOL_CHARSET);
}

TEST(AnsiTextCalls, DrawTextWritesTheShortenedTextBackInTheFontsCodePage) {
  TFontDC D(Font(u"Arial", RUSSIAN_CHARSET));
  // "Привет мир" in 1251, far too wide for 30 pixels.
  char Text[64] = "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0";
  TRect R{0, 0, 30, 20};
  DrawTextA(D.Dc(), Text, -1, &R, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  const std::string Back = Text;
  ASSERT_GE(Back.size(), 4u);
  EXPECT_EQ(Back.substr(Back.size() - 3), "...");
  EXPECT_EQ(Back[0], '\xCF') << "the first letter is still 1251's";
}
