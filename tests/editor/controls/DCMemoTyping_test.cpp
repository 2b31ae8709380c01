// Typed characters of any script reach the editor's text whole: a byte
// typed through the ANSI code page is read in that page whatever run it
// lands in (é typed into a Cyrillic line stays é), and a character the page
// lacks (WM_UNICHAR) goes into a run of a code page that holds it. What was
// typed comes back through the RTF and plain-text writers and the
// clipboard.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "editor/controls/DCMemo.h"
#include "editor/exchange/UnicodeRuns.h"
#include "editor/text/MemoSource.h"
#include "editor/text/TextHelpers.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Messages.h"
#include "support/MemoRtf.h"

namespace {

constexpr UINT UniChar = WM_UNICHAR;

// "Привет мир" in a Cyrillic (1251) font, as a Russian word processor saves it.
const char* const RussianRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
    "\\f0\\fs20 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0}";

void Import(TCustomDCMemo& M, const AnsiString& Rtf) {
  TStringStream In(Rtf);
  M.ImportFromStream(&In);
}

// Each character as the platform hands a typed one to an ANSI window: the
// ANSI code page's byte as WM_CHAR where the page has it, else WM_UNICHAR.
void Type(TCustomDCMemo& M, std::u16string_view Text) {
  for (size_t I = 0; I < Text.size(); ++I) {
    const size_t N = Text[I] >= 0xD800 && Text[I] < 0xDC00 && I + 1 < Text.size() ? 2 : 1;
    const std::u16string_view Unit = Text.substr(I, N);
    bool Missing = false;
    const AnsiString B = WideToAnsi(Unit, CP_ACP, &Missing);
    if (!Missing && B.size() == 1) {
      M.Perform(WM_CHAR, WPARAM(Byte(B[0])), 0);
    } else {
      const char32_t Code = N == 2 ? 0x10000 + ((char32_t(Unit[0]) - 0xD800) << 10) + (Unit[1] - 0xDC00) : Unit[0];
      M.Perform(UniChar, WPARAM(Code), 0);
    }
    I += N - 1;
  }
}

std::u16string Chars(TCustomDCMemo& M) {
  std::u16string S;
  for (Integer L = 0; L < M.GetSource()->GetLineCount(); ++L) {
    if (L > 0) S += u'\n';
    S += M.LineUnicode(L);
  }
  return S;
}

struct TTypingCase {
  const char* What;
  UINT Acp;
  bool Russian;              // typed into the Russian document's first line, else into an empty editor
  std::u16string Typed;      // typed at the end of the first line
  std::u16string Expected;   // the editor's text afterwards
};

void PrintTo(const TTypingCase& C, std::ostream* Os) { *Os << C.What; }

class TypingTest : public ::testing::TestWithParam<TTypingCase> {};

}  // namespace

TEST_P(TypingTest, TypedCharactersStayWholeInTheTextAndInEverythingWrittenFromIt) {
  const TTypingCase& C = GetParam();
  TAnsiCodePageOverride Acp(C.Acp);
  TDCMemo M(nullptr);
  M.SetClipboardType(cbRtf);
  if (C.Russian) Import(M, RussianRtf);
  TCustomMemoSource* S = M.GetSource();
  S->SetCaret(S->GetLineCount() > 0 ? S->GetLineLength(0) : 0, 0);
  Type(M, C.Typed);
  EXPECT_EQ(UTF8Encode(Chars(M)), UTF8Encode(C.Expected));

  // The saved RTF opens with the same characters.
  std::string Rtf;
  const auto Back = sxtest::ReopenedFromRtf(M, &Rtf);
  EXPECT_EQ(UTF8Encode(Chars(*Back)), UTF8Encode(C.Expected)) << Rtf;

  // Plain text: UTF-8 when the code page lacks some of it.
  TStringStream Plain;
  M.WritePlainText(&Plain);
  const AnsiString Bytes = Plain.DataString();
  const std::u16string Read = FitsAnsiCodePage(C.Expected) ? AnsiToWide(Bytes) : std::u16string(UTF8Decode(Bytes));
  EXPECT_EQ(UTF8Encode(Read.substr(0, Read.find_last_not_of(u"\r\n") + 1)), UTF8Encode(C.Expected));

  // Select All, Copy: other programs get the characters.
  S->SelectAll();
  M.CopyToClipboard();
  WideString Clip;
  ASSERT_TRUE(ReadClipboardUnicodeText(Clip));
  EXPECT_EQ(UTF8Encode(Clip), UTF8Encode(C.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TypingTest,
    ::testing::Values(
        TTypingCase{"Cyrillic into an empty editor under 1252", 1252, false, u"Привет мир", u"Привет мир"},
        TTypingCase{"é into a Cyrillic line: read in 1252, not 1251", 1252, true, u" été", u"Привет мир été"},
        TTypingCase{"Greek and Chinese into a Cyrillic line", 1252, true, u" καλημέρα 中文",
                    u"Привет мир καλημέρα 中文"},
        TTypingCase{"a character no code page has", 1252, true, u" \U0001F600", u"Привет мир \U0001F600"},
        TTypingCase{"Cyrillic bytes under 1251, é beside them", 1251, false, u"мир café", u"мир café"},
        TTypingCase{"plain ASCII stays as it was typed", 1252, true, u" ok", u"Привет мир ok"}),
    [](const ::testing::TestParamInfo<TTypingCase>& I) { return "Case" + std::to_string(I.index); });

// A typed character the Cyrillic run holds joins that run; one it lacks
// gets a run of its own look in another charset; undo takes both away.
TEST(TCustomDCMemoTyping, ACharacterTheRunLacksGetsARunOfItsOwnCharsetInTheSameLook) {
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  M.SetClipboardType(cbRtf);
  Import(M, RussianRtf);
  TCustomMemoSource* S = M.GetSource();
  S->SetCaret(S->GetLineLength(0), 0);
  Type(M, u"дé");
  AnsiString Styles;
  S->GetColorData(0, Styles);
  ASSERT_EQ(Styles.size(), 12u);
  const Byte Cyrillic = Byte(Styles[0]), D = Byte(Styles[10]), E = Byte(Styles[11]);
  EXPECT_EQ(D, Cyrillic) << "д stays in the Cyrillic run";
  EXPECT_NE(E, Cyrillic);
  EXPECT_EQ(M.StyleCharset(Cyrillic), RUSSIAN_CHARSET);
  EXPECT_EQ(M.GetStyleFont(E)->GetName(), M.GetStyleFont(Cyrillic)->GetName()) << "the same font";
  EXPECT_EQ(M.GetStyleFont(E)->GetSize(), M.GetStyleFont(Cyrillic)->GetSize());
  EXPECT_NE(RunCodePage(M.StyleCharset(E)), 1251u);
  while (S->CanUndo()) S->Undo();
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(u"Привет мир"));
}

TEST(TCustomDCMemoTyping, TheEditorTakesCharactersAsCodePoints) {
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  // The probe is answered yes and types nothing; control characters are
  // not text.
  EXPECT_EQ(M.Perform(UniChar, 0xFFFF, 0), 1);
  M.Perform(UniChar, 0x07, 0);
  M.Perform(UniChar, 0x85, 0);
  EXPECT_EQ(M.GetSource()->GetLineCount(), 0);
  M.Perform(UniChar, 0x4E2D, 0);
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(u"中"));
  // A read-only editor takes none.
  M.GetSource()->SetReadOnly(true);
  M.Perform(UniChar, 0x4E2D, 0);
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(u"中"));
}

namespace {

// "Hello" in a Western (1252) Arial, as the Russian document's look.
const char* const LatinRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\f0\\fs20 Hello}";

// The \fcharset of the font table entry each "\'e9" of the RTF is written
// in (-1 for a font not in the table).
std::vector<int> CharsetsOfE9(const std::string& Rtf) {
  std::vector<int> Out;
  for (size_t At = Rtf.find("\\'e9"); At != std::string::npos; At = Rtf.find("\\'e9", At + 1)) {
    // The last font switch before it, outside the font table.
    size_t TableEnd = Rtf.find("{\\fonttbl");
    for (int Depth = 0; TableEnd < Rtf.size(); ++TableEnd) {
      if (Rtf[TableEnd] == '{') ++Depth;
      if (Rtf[TableEnd] == '}' && --Depth == 0) break;
    }
    size_t F = Rtf.rfind("\\f", At);
    while (F != std::string::npos && F > TableEnd && !std::isdigit(static_cast<unsigned char>(Rtf[F + 2])))
      F = F == 0 ? std::string::npos : Rtf.rfind("\\f", F - 1);
    if (F == std::string::npos || F < TableEnd) {
      Out.push_back(-1);
      continue;
    }
    const std::string Font = "\\f" + std::to_string(std::atoi(Rtf.c_str() + F + 2)) + "\\";
    const size_t Entry = Rtf.find(Font);
    const size_t Cs = Rtf.find("\\fcharset", Entry);
    Out.push_back(Entry < TableEnd && Cs < TableEnd ? std::atoi(Rtf.c_str() + Cs + 9) : -1);
  }
  return Out;
}

struct TPasteCase {
  const char* What;
  bool Russian;              // pasted into the Russian line, else into the Latin one
  std::u16string Pasted;     // at the end of the first line
  std::u16string Expected;   // the line afterwards
};

void PrintTo(const TPasteCase& C, std::ostream* Os) { *Os << C.What; }

class PasteTest : public ::testing::TestWithParam<TPasteCase> {};

}  // namespace

// Pasted text goes in as a typed character does: into the run at the caret
// when its code page holds the character, else into a run of the same look
// in a charset that does; the clipboard's Unicode text is read, never its
// bytes in the run's code page.
TEST_P(PasteTest, PastedCharactersGoIntoARunThatHoldsThemInTheLookOfTheCaretRun) {
  const TPasteCase& C = GetParam();
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  M.SetClipboardType(cbRtf);
  Import(M, C.Russian ? RussianRtf : LatinRtf);
  TCustomMemoSource* S = M.GetSource();
  const Integer Before = S->GetLineLength(0);
  S->SetCaret(Before, 0);
  Clipboard()->SetAsText(WideToAnsi(C.Pasted, CP_ACP));
  Clipboard()->SetBuffer(CF_UNICODETEXT, C.Pasted.c_str(), (C.Pasted.size() + 1) * sizeof(char16_t));
  M.Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(C.Expected));

  // Every pasted character is in the caret run's font, whatever its charset.
  AnsiString Styles;
  S->GetColorData(0, Styles);
  ASSERT_GT(Styles.size(), size_t(Before));
  const TFont* Run = M.GetStyleFont(Byte(Styles[0]));
  for (size_t I = size_t(Before); I < Styles.size(); ++I) {
    const TFont* F = M.GetStyleFont(Byte(Styles[I]));
    EXPECT_EQ(F->GetName(), Run->GetName()) << "byte " << I;
    EXPECT_EQ(F->GetSize(), Run->GetSize()) << "byte " << I;
  }

  // The saved RTF opens with the same characters; an é is written in a
  // Western font, not in the Cyrillic one.
  std::string Rtf;
  const auto Back = sxtest::ReopenedFromRtf(M, &Rtf);
  EXPECT_EQ(UTF8Encode(Back->LineUnicode(0)), UTF8Encode(C.Expected)) << Rtf;
  const std::vector<int> Charsets = CharsetsOfE9(Rtf);
  if (C.Expected.find(u'é') != std::u16string::npos) {
    EXPECT_FALSE(Charsets.empty()) << Rtf;
  }
  for (int Charset : Charsets)
    EXPECT_TRUE(Charset == 0 || Charset == 1) << "\\'e9 in \\fcharset" << Charset << "\n" << Rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PasteTest,
    ::testing::Values(TPasteCase{"é into a Cyrillic line stays é", true, u" été", u"Привет мир été"},
                      TPasteCase{"Cyrillic into the Cyrillic run", true, u" Тест", u"Привет мир Тест"},
                      TPasteCase{"Japanese beside Cyrillic", true, u" 日本語", u"Привет мир 日本語"},
                      TPasteCase{"two lines into a Cyrillic line", true, u" été\r\nТест", u"Привет мир été"},
                      TPasteCase{"é into a Latin line", false, u" été", u"Hello été"},
                      TPasteCase{"Cyrillic into a Latin line", false, u" Тест", u"Hello Тест"},
                      TPasteCase{"Japanese into a Latin line", false, u" 日本語", u"Hello 日本語"}),
    [](const ::testing::TestParamInfo<TPasteCase>& I) { return "Case" + std::to_string(I.index); });

// Only CF_TEXT on the clipboard: its bytes are the ANSI code page's, so é
// pasted into the Cyrillic line stays é; the second line of a paste is
// there too.
TEST(TCustomDCMemoTyping, PlainTextAloneIsReadInTheAnsiCodePageNotTheRunsOne) {
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  M.SetClipboardType(cbRtf);
  Import(M, RussianRtf);
  TCustomMemoSource* S = M.GetSource();
  S->SetCaret(S->GetLineLength(0), 0);
  Clipboard()->SetAsText(" \xE9t\xE9\r\ncaf\xE9");
  M.Perform(WM_PASTE, 0, 0);
  ASSERT_EQ(S->GetLineCount(), 2);
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(u"Привет мир été"));
  EXPECT_EQ(UTF8Encode(M.LineUnicode(1)), UTF8Encode(u"café"));
  while (S->CanUndo()) S->Undo();
  EXPECT_EQ(UTF8Encode(M.LineUnicode(0)), UTF8Encode(u"Привет мир"));
  EXPECT_EQ(S->GetLineCount(), 1);
}

// The zero-width non-joiner decides how Persian letters join: read from
// RTF, whether written as \u8204 or as \zwnj, it stays in the editor's text
// and in what Copy gives other programs (the characters and the RTF).
TEST(TCustomDCMemoTyping, CopiedPersianKeepsItsNonJoiners) {
  TAnsiCodePageOverride Acp(1252);
  TDCMemo M(nullptr);
  M.SetClipboardType(cbRtf);
  // "می‌آیند بی‌هیچ": the first non-joiner as \u8204, the second as \zwnj.
  Import(M, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}\\pard\\rtlpar\\f0\\fs24 "
            "{\\rtlch \\u1605\\'3f\\u1740\\'3f\\u8204\\'3f\\u1570\\'3f\\u1740\\'3f\\u1606\\'3f\\u1583\\'3f "
            "\\u1576\\'3f\\u1740\\'3f\\zwnj \\u1607\\'3f\\u1740\\'3f\\u1670\\'3f}\\par}");
  const std::u16string Want = u"می\u200Cآیند بی\u200Cهیچ";
  EXPECT_EQ(UTF8Encode(Chars(M).substr(0, Want.size())), UTF8Encode(Want));
  M.GetSource()->SelectAll();
  M.CopyToClipboard();
  WideString Clip;
  ASSERT_TRUE(ReadClipboardUnicodeText(Clip));
  EXPECT_EQ(UTF8Encode(Clip.substr(0, Want.size())), UTF8Encode(Want));
  AnsiString Rtf = Clipboard()->GetBuffer(RegisterClipboardFormatA("Rich Text Format"));
  while (!Rtf.empty() && Rtf.back() == '\0') Rtf.pop_back();
  TDCMemo Pasted(nullptr);
  Import(Pasted, Rtf);
  EXPECT_EQ(UTF8Encode(Chars(Pasted).substr(0, Want.size())), UTF8Encode(Want)) << Rtf;
}
