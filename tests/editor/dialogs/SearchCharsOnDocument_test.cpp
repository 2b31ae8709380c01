// Text in other scripts typed (as a keyboard layout or an input method
// types it) into the editor and into the Find and Replace boxes, under the
// Western code page 1252 with a Russian document open: the editor holds
// what was typed, the boxes hold it and remember it in their histories, and
// Find lands on the word.
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "editor/base/RegStorage.h"
#include "editor/controls/DCMemo.h"
#include "editor/controls/HistoryEditor.h"
#include "editor/dialogs/SearchDialogs.h"
#include "editor/text/Search.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/ClipboardText.h"
#include "support/MemoRtf.h"

namespace {

// "Привет мир" in a Cyrillic font.
const char* const RussianRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0\\fs20 "
    "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0}";

class SearchChars : public TEditorDialogsTest {
protected:
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    ShowMemoForm(640, 300);
    Memo->SetClipboardType(cbRtf);
    TStringStream In(RussianRtf);
    Memo->ImportFromStream(&In);
    Pump();
    TSearchOptions* O = GetSearchOptions();
    O->SetDefaults();
  }
  TCustomMemoSource* Source() { return Memo->GetSource(); }
  static std::string U8(const WideString& W) { return UTF8Encode(W); }
  // Runs the Find dialog: Fill acts on it, then Enter.
  void FindWith(const std::function<void(TForm*)>& Fill) {
    Drive([&] { Source()->ShowFindDialog(); }, {
                                                  [&](TForm* F) {
                                                    Named<TRadioGroup>(F, "OriginGroup")->SetItemIndex(1);
                                                    Fill(F);
                                                  },
                                                  [&](TForm*) { Key(VK_RETURN); },
                                              });
  }
  std::string Found() {
    const TRect R = Source()->GetFoundRect();
    if (R.Bottom <= R.Top) return "";
    Source()->SetSelection(stStreamSel, R.Left, R.Top, R.Right, R.Top);
    const std::string S = U8(Memo->SelectionUnicode());
    Source()->ClearSelection();
    return S;
  }

  TAnsiCodePageOverride Acp{1252};
};

}  // namespace

TEST_F(SearchChars, TextTypedInEveryScriptIsKeptAndTheFindBoxFindsIt) {
  // Typed at the end of the Russian line: Greek, Chinese and é (read in
  // 1252, not in the line's 1251).
  Memo->SetFocus();
  Source()->SetCaret(Source()->GetLineLength(0), 0);
  TypeChars(u" καλημέρα 中文 été");
  Pump();
  EXPECT_EQ(U8(Memo->LineUnicode(0)), U8(u"Привет мир καλημέρα 中文 été"));
  SaveShot(Form, "editor-typed-scripts");

  // The Find box, typed in each script: Find lands on the word.
  struct TCase {
    std::u16string Typed, Found;
  } Cases[] = {{u"мир", u"мир"}, {u"ΚΑΛΗΜΈΡΑ", u"καλημέρα"}, {u"中文", u"中文"}, {u"ÉTÉ", u"été"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(U8(C.Typed));
    FindWith([&](TForm* F) {
      auto* Box = Named<TDCHistoryEditor>(F, "SearText");
      TypeInto(Box, C.Typed);
      EXPECT_EQ(U8(Box->Chars()), U8(C.Typed)) << "the box holds what was typed";
    });
    EXPECT_EQ(Found(), U8(C.Found));
  }
  // Opened again, the box starts with the word at the caret (the one just
  // found) and its list holds what was typed, as characters; the stored
  // history keeps them.
  Drive([&] { Source()->ShowFindDialog(); },
        {
            [&](TForm* F) {
              auto* Box = Named<TDCHistoryEditor>(F, "SearText");
              EXPECT_EQ(U8(Box->Chars()), U8(u"été"));
              ASSERT_GE(Box->GetItems()->GetCount(), 4);
              EXPECT_EQ(U8(Box->WideItem(1)), U8(u"中文"));
              EXPECT_EQ(U8(Box->GetWideItem(3)), U8(u"мир")) << "the list shows the characters";
              // For a look: the box holding three scripts.
              TypeInto(Box, u"мир καλημέρα 中文");
              SaveShot(F, "find-box-scripts");
            },
            [&](TForm*) { Key(VK_ESCAPE); },
        });
  const AnsiString Stored = ReadFromRegistry("EditHistory\\SrchDialogSearTextUtf8", Variant(AnsiString())).AsString();
  EXPECT_NE(Stored.find(U8(u"мир")), AnsiString::npos) << Stored;

  // Pasted into the box with Ctrl+V.
  ASSERT_TRUE(sxtest::PutUnicodeText(u"мир"));
  FindWith([&](TForm* F) {
    auto* Box = Named<TDCHistoryEditor>(F, "SearText");
    TypeInto(Box, u"");
    Key('V', true);
    Pump();
    EXPECT_EQ(U8(Box->Chars()), U8(u"мир"));
  });
  EXPECT_EQ(Found(), U8(u"мир"));
}

TEST_F(SearchChars, ReplaceTypedInAnotherScriptPutsItsCharacters) {
  Drive([&] { Source()->ShowReplaceDialog(); },
        {
            [&](TForm* F) {
              TypeInto(Named<TDCHistoryEditor>(F, "SearText"), u"мир");
              TypeInto(Named<TDCHistoryEditor>(F, "ReplText"), u"κόσμος 世界");
              Named<TRadioGroup>(F, "OriginGroup")->SetItemIndex(1);
              SaveShot(F, "replace-box-scripts");
            },
            [&](TForm* F) { Click(Named<TButton>(F, "ReplBut")); },
        });
  EXPECT_EQ(U8(Memo->LineUnicode(0)), U8(u"Привет κόσμος 世界"));
  EXPECT_EQ(U8(GetSearchOptions()->ReplaceChars()), U8(u"κόσμος 世界"));
}

// Regular expressions read the Russian line as characters: "." is one
// Cyrillic letter and the case of Cyrillic folds; Replace All puts a
// replacement of other scripts into runs that hold it, the saved RTF keeps
// it, and one Undo takes the whole run back.
TEST_F(SearchChars, RegularExpressionsFindAndReplaceCyrillicWithOtherScripts) {
  Memo->SetFocus();
  Source()->SetCaret(Source()->GetLineLength(0), 0);
  TypeChars(u" мирный МИР");
  ASSERT_EQ(U8(Memo->LineUnicode(0)), U8(u"Привет мир мирный МИР"));

  FindWith([&](TForm* F) {
    Click(Named<TCheckBox>(F, "RegExpr"));
    Pump();
    ASSERT_TRUE(Named<TCheckBox>(F, "RegExpr")->GetChecked());
    TypeInto(Named<TDCHistoryEditor>(F, "SearText"), u"М.Р");
    EXPECT_EQ(Named<TRadioGroup>(F, "OriginGroup")->GetItemIndex(), 1) << "from the start";
    SaveShot(F, "find-box-regex");
  });
  Pump();
  SaveShot(Form, "editor-regex-found");
  EXPECT_EQ(Found(), U8(u"мир"));
  // Opened again, the Find box keeps regular expressions on and the
  // pattern in its list.
  Drive([&] { Source()->ShowFindDialog(); },
        {
            [&](TForm* F) {
              EXPECT_TRUE(Named<TCheckBox>(F, "RegExpr")->GetChecked());
              EXPECT_EQ(U8(Named<TDCHistoryEditor>(F, "SearText")->WideItem(0)), U8(u"М.Р"));
            },
            [&](TForm*) { Key(VK_ESCAPE); },
        });

  Drive([&] { Source()->ShowReplaceDialog(); },
        {
            [&](TForm* F) {
              EXPECT_TRUE(Named<TCheckBox>(F, "RegExpr")->GetChecked());
              TypeInto(Named<TDCHistoryEditor>(F, "SearText"), u"м[а-я]р");
              TypeInto(Named<TDCHistoryEditor>(F, "ReplText"), u"κόσμος été 世界");
              Named<TRadioGroup>(F, "OriginGroup")->SetItemIndex(1);
            },
            [&](TForm* F) { Click(Named<TButton>(F, "ReplBut")); },
        });
  const std::u16string Replaced = u"Привет κόσμος été 世界 κόσμος été 世界ный κόσμος été 世界";
  EXPECT_EQ(U8(Memo->LineUnicode(0)), U8(Replaced));
  EXPECT_EQ(Source()->GetReplacedCount(), 3);

  std::string Rtf;
  EXPECT_EQ(U8(sxtest::ReopenedFromRtf(*Memo, &Rtf)->LineUnicode(0)), U8(Replaced)) << Rtf;

  Source()->Undo();
  EXPECT_EQ(U8(Memo->LineUnicode(0)), U8(u"Привет мир мирный МИР"));
}

// The Find box under a Japanese or Chinese code page: Ctrl+Right and
// Ctrl+Delete take whole characters, so nothing typed after them splits
// one (under 932 a step by bytes stopped between the two bytes of 日).
TEST_F(SearchChars, WordKeysInTheFindBoxKeepDoubleByteCharactersWhole) {
  for (UINT Cp : {932u, 936u}) {
    SCOPED_TRACE(Cp);
    TAnsiCodePageOverride Page(Cp);
    Drive([&] { Source()->ShowFindDialog(); }, {
                                                  [&](TForm* F) {
                                                    auto* Box = Named<TDCHistoryEditor>(F, "SearText");
                                                    TypeInto(Box, u"日本語 abc");
                                                    Key(VK_HOME);
                                                    Key(VK_RIGHT, /*Ctrl=*/true);
                                                    Type("x");
                                                    Pump();
                                                    EXPECT_EQ(U8(Box->Chars()), U8(u"日本語 xabc"));
                                                    Key(VK_HOME);
                                                    Key(VK_DELETE, /*Ctrl=*/true);
                                                    Pump();
                                                    EXPECT_EQ(U8(Box->Chars()), "xabc");
                                                  },
                                                  [&](TForm*) { Key(VK_ESCAPE); },
                                              });
  }
}
