// What Replace and typing put into a document wears the look of its place:
// the replaced text's face, size and weight, or the look of the character
// before the caret, in a run of a charset that holds it. Driven as a user
// does: the Replace dialog's boxes typed into, Replace All clicked, keys
// typed into the editor; the looks read from the saved RTF opened again
// and from the editor's HTML page.
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "editor/controls/DCMemo.h"
#include "editor/controls/HistoryEditor.h"
#include "editor/exchange/DCHTMLExporter.h"
#include "editor/text/Search.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/ClipboardText.h"
#include "support/MemoRtf.h"

namespace {

// As LibreOffice writes a Russian document (Unicode escapes, one Cyrillic
// face): a 24 pt bold heading "Измерения", then 12 pt text
// "Единицы измерения и " with an italic "измерения" after it.
const char* const RussianRtf =
    "{\\rtf1\\ansi\\deff0\\adeflang1025{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Liberation Serif;}"
    "{\\f1\\froman\\fprq2\\fcharset204 Liberation Serif;}}\n"
    "\\pard\\plain \\loch\\f0\\fs24{\\loch\\f1\\b\\fs48 \\u1048\\'3f\\u1079\\'3f\\u1084\\'3f\\u1077\\'3f"
    "\\u1088\\'3f\\u1077\\'3f\\u1085\\'3f\\u1080\\'3f\\u1103\\'3f}\\par\n"
    "\\pard\\plain \\loch\\f0\\fs24{\\loch\\f1\\fs24 \\u1045\\'3f\\u1076\\'3f\\u1080\\'3f\\u1085\\'3f\\u1080\\'3f"
    "\\u1094\\'3f\\u1099\\'3f \\u1080\\'3f\\u1079\\'3f\\u1084\\'3f\\u1077\\'3f\\u1088\\'3f\\u1077\\'3f\\u1085\\'3f"
    "\\u1080\\'3f\\u1103\\'3f \\u1080\\'3f }{\\loch\\f1\\i\\fs24 \\u1080\\'3f\\u1079\\'3f\\u1084\\'3f\\u1077\\'3f"
    "\\u1088\\'3f\\u1077\\'3f\\u1085\\'3f\\u1080\\'3f\\u1103\\'3f}\\par}";

// The look of one character, as a test reads it.
struct TLook {
  std::string Face;
  Integer Size = 0;
  bool Bold = false, Italic = false;
  bool operator==(const TLook&) const = default;
};
void PrintTo(const TLook& L, std::ostream* Os) {
  *Os << L.Face << " " << L.Size << "pt" << (L.Bold ? " bold" : "") << (L.Italic ? " italic" : "");
}

class ReplaceLook : public TEditorDialogsTest {
protected:
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    ShowMemoForm(640, 300);
    Memo->SetClipboardType(cbRtf);
    Pump();
    GetSearchOptions()->SetDefaults();
  }
  void OpenRtf(const std::string& Rtf) {
    TStringStream In(Rtf);
    Memo->ImportFromStream(&In);
    Pump();
  }
  void OpenFixture(const char* FixtureName) {
    Memo->ImportFromFile(std::string(SX_SOURCE_DIR "/tests/fixtures/rtf/") + FixtureName);
    Pump();
  }
  TCustomMemoSource* Source() { return Memo->GetSource(); }
  static std::string U8(const WideString& W) { return UTF8Encode(W); }
  // The look of every character of Word in Line of M (each character one
  // byte: the scripts used here have single-byte code pages).
  static std::vector<TLook> LooksOf(TCustomDCMemo& M, Integer Line, const std::u16string& Word, size_t Nth = 0) {
    const WideString Text = M.LineUnicode(Line);
    size_t At = Text.find(Word);
    for (size_t I = 0; I < Nth && At != WideString::npos; ++I) At = Text.find(Word, At + 1);
    std::vector<TLook> Looks;
    if (At == WideString::npos) return Looks;
    AnsiString Styles;
    M.GetSource()->GetColorData(Line, Styles);
    for (size_t I = At; I < At + Word.size() && I < Styles.size(); ++I) {
      TFont* F = M.GetStyleFont(Byte(Styles[I]));
      Looks.push_back({F->GetName(), F->GetSize(), F->GetStyle().Contains(fsBold), F->GetStyle().Contains(fsItalic)});
    }
    return Looks;
  }
  // The one look of all of Word's characters (an empty look when they differ
  // or the word is missing).
  static TLook LookOf(TCustomDCMemo& M, Integer Line, const std::u16string& Word, size_t Nth = 0) {
    const std::vector<TLook> Looks = LooksOf(M, Line, Word, Nth);
    if (Looks.empty()) return {};
    for (const TLook& L : Looks)
      if (!(L == Looks[0])) return {};
    return Looks[0];
  }
  std::string Html() {
    TStringStream Out("");
    Memo->ExportToStream(&Out, &ExporterClassOf<TDCHTMLExporter>, false);
    return Out.DataString();
  }
  // The tags written right before the Nth place of Text in the page.
  static std::string TagsBefore(const std::string& Page, const std::string& Text, size_t Nth = 0) {
    size_t At = Page.find(Text);
    for (size_t I = 0; I < Nth && At != std::string::npos; ++I) At = Page.find(Text, At + 1);
    if (At == std::string::npos) return "(not on the page)";
    size_t From = At;
    while (From > 0 && Page[From - 1] == '>') From = Page.rfind('<', From - 1);
    return Page.substr(From, At - From);
  }

  TAnsiCodePageOverride Acp{1252};
};

const TLook Heading{"Liberation Serif", 24, true, false};
const TLook Body{"Liberation Serif", 12, false, false};
const TLook Italic{"Liberation Serif", 12, false, true};

}  // namespace

// Each replacement takes the look of the word it replaces, the heading's
// as well as the text's: never the first match's look for all of them.
// The saved RTF keeps those looks, F5's page says them, and one Undo takes
// the whole run back.
TEST_F(ReplaceLook, ReplaceAllGivesEachReplacementTheLookOfTheWordItReplaces) {
  OpenRtf(RussianRtf);
  ReplaceAll(u"ИЗМЕРЕНИЯ", u"μονάδα");
  Pump();
  SaveShot(Form, "replace-look-russian");
  ASSERT_EQ(U8(Memo->LineUnicode(0)), U8(u"μονάδα"));
  ASSERT_EQ(U8(Memo->LineUnicode(1)), U8(u"Единицы μονάδα и μονάδα"));
  EXPECT_EQ(Source()->GetReplacedCount(), 3);

  std::string Rtf;
  const std::unique_ptr<TDCMemo> Saved = sxtest::ReopenedFromRtf(*Memo, &Rtf);
  for (TCustomDCMemo* M : {static_cast<TCustomDCMemo*>(Memo), static_cast<TCustomDCMemo*>(Saved.get())}) {
    SCOPED_TRACE(M == Memo ? "the editor" : "the saved RTF opened again");
    EXPECT_EQ(LookOf(*M, 0, u"μονάδα"), Heading) << Rtf;
    EXPECT_EQ(LookOf(*M, 1, u"μονάδα"), Body) << Rtf;
    EXPECT_EQ(LookOf(*M, 1, u"μονάδα", 1), Italic) << Rtf;
    EXPECT_EQ(LookOf(*M, 1, u"Единицы"), Body) << "the text around keeps its look";
  }

  // The page: the heading's word in size 6 bold, the text's in size 3,
  // not bold; the italic one in italics.
  const std::string Page = Html();
  const std::string Greek = "&#956;&#959;&#957;&#940;&#948;&#945;";
  EXPECT_NE(TagsBefore(Page, Greek, 0).find("<font SIZE=\"6\"><B>"), std::string::npos) << Page;
  EXPECT_EQ(TagsBefore(Page, Greek, 1).find("<B>"), std::string::npos) << Page;
  EXPECT_NE(TagsBefore(Page, Greek, 1).find("SIZE=\"3\""), std::string::npos) << Page;
  EXPECT_NE(TagsBefore(Page, Greek, 2).find("<I>"), std::string::npos) << Page;

  Source()->Undo();
  EXPECT_EQ(U8(Memo->LineUnicode(1)), U8(u"Единицы измерения и измерения"));
  EXPECT_EQ(LookOf(*Memo, 0, u"Измерения"), Heading);
  EXPECT_EQ(LookOf(*Memo, 1, u"измерения", 1), Italic);
}

// Typed text: over a selection it wears the selection's look; after Enter
// and on an empty line it goes on in the look of the text before it, and
// that look does not stay on for text typed elsewhere afterwards.
TEST_F(ReplaceLook, TypedTextTakesTheLookOfItsPlace) {
  OpenRtf(RussianRtf);
  Memo->SetFocus();
  // Over the italic word (selected from its end back to its start).
  const Integer Start = Integer(Memo->LineUnicode(1).rfind(u"измерения"));
  Source()->SetCaret(Start + 9, 1);
  for (int I = 0; I < 9; ++I) Key(VK_LEFT, false, true);
  Pump();
  TypeChars(u"μέτρο");
  EXPECT_EQ(U8(Memo->LineUnicode(1)), U8(u"Единицы измерения и μέτρο"));
  EXPECT_EQ(LookOf(*Memo, 1, u"μέτρο"), Italic) << "the replaced word's look, not the blank's before it";

  // Enter at the end of the heading, then a word: the heading's look.
  Source()->SetCaret(Source()->GetLineLength(0), 0);
  Key(VK_RETURN);
  TypeChars(u"Νέο");
  EXPECT_EQ(U8(Memo->LineUnicode(1)), U8(u"Νέο"));
  EXPECT_EQ(LookOf(*Memo, 1, u"Νέο"), Heading);
  // Typed afterwards at the end of the text line: that line's look, not
  // the heading's that Enter chose for its new line.
  Source()->SetCaret(Source()->GetLineLength(2), 2);
  TypeChars(u"ώρα");
  EXPECT_EQ(LookOf(*Memo, 2, u"ώρα"), Italic);
  // Pasted over the italic word: italic too.
  ASSERT_TRUE(sxtest::PutUnicodeText(u"λόγος"));
  const Integer Word = Integer(Memo->LineUnicode(2).find(u"μέτρο"));
  Source()->SetCaret(Word + 5, 2);
  for (int I = 0; I < 5; ++I) Key(VK_LEFT, false, true);
  Key('V', true);
  Pump();
  EXPECT_EQ(U8(Memo->LineUnicode(2)), U8(u"Единицы измерения и λόγοςώρα"));
  EXPECT_EQ(LookOf(*Memo, 2, u"λόγος"), Italic);
  SaveShot(Form, "typed-look-russian");
}

// LibreOffice's Arabic document: Arabic, Latin and digits typed on the
// empty line after the last paragraph, and Hebrew replacing an Arabic word,
// wear the document's look, never the editor's own Courier New 10 pt.
TEST_F(ReplaceLook, ArabicDocumentKeepsItsLookForTypedAndReplacedText) {
  OpenFixture("rtl_arabic_libreoffice.rtf");
  const Integer Last = Source()->GetLineCount() - 1;
  ASSERT_EQ(Source()->GetLineLength(Last), 0) << "the document ends with an empty line";
  const TLook Text = LookOf(*Memo, Last - 1, u"Universal");
  ASSERT_EQ(Text.Size, 12);
  Memo->SetFocus();
  Source()->SetCaret(0, Last);
  const std::u16string Typed = u"كلمة جديدة NEW 42";
  TypeChars(Typed);
  EXPECT_EQ(U8(Memo->LineUnicode(Last)), U8(Typed));
  for (const TLook& L : LooksOf(*Memo, Last, Typed)) EXPECT_EQ(L, Text);

  ReplaceAll(u"الحق", u"הקשר");
  EXPECT_EQ(Source()->GetReplacedCount(), 3) << "in both list items and inside \"والحقوق\"";
  Pump();
  SaveShot(Form, "replace-look-arabic");
  std::string Rtf;
  const std::unique_ptr<TDCMemo> Saved = sxtest::ReopenedFromRtf(*Memo, &Rtf);
  for (Integer Line : {3, 4}) {
    SCOPED_TRACE(Line);
    EXPECT_EQ(LookOf(*Saved, Line, u"הקשר"), Text) << Rtf;
  }
  for (const TLook& L : LooksOf(*Saved, Last, Typed)) EXPECT_EQ(L, Text) << Rtf;
}
