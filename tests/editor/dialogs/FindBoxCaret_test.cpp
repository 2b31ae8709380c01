// The Find dialog's text box, typed into in several scripts as a keyboard
// layout or an input method types: the caret stands at the end of the
// text as drawn (its right end, or its left end for right-to-left text),
// never beyond it.
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "editor/controls/DCMemo.h"
#include "editor/controls/HistoryEditor.h"
#include "editor/text/Search.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "support/TextInk.h"

namespace {

class FindBoxCaret : public TEditorDialogsTest {
protected:
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    ShowMemoForm(400, 200);
    Memo->SetText("text");
    Pump();
    GetSearchOptions()->SetDefaults();
  }
  TAnsiCodePageOverride Acp{1252};
};

}  // namespace

TEST_F(FindBoxCaret, TheCaretStandsAtTheEndOfTheTextDrawnInTheFindBox) {
  const auto& Cases = sxtest::ScriptWords;
  for (const sxtest::TScriptWord& C : Cases) {
    SCOPED_TRACE(C.What);
    Drive([&] { Memo->GetSource()->ShowFindDialog(); },
          {
              [&](TForm* F) {
                auto* Box = Named<TDCHistoryEditor>(F, "SearText");
                Box->SetFocus();
                Box->SetText("");
                HeadlessDisplay().TypeUnicode(C.Text);
                Pump();
                HWND Edit = Box->EditHandle();
                ASSERT_NE(Edit, nullptr);
                UpdateWindow(Edit);
                TRect Client;
                GetClientRect(Edit, &Client);
                const auto [Left, Right] = sxtest::InkColumns(Edit, 0, Client.Bottom, GetSysColor(COLOR_WINDOW));
                ASSERT_GT(Right, Left) << "no text drawn";
                TPoint Caret;
                GetCaretPos(&Caret);
                if (C.RightToLeft) EXPECT_NEAR(Caret.X, Left, 2);
                else EXPECT_NEAR(Caret.X, Right + 1, 2);
                SaveShot(F, std::string("find-box-caret-") + std::to_string(&C - Cases));
              },
              [&](TForm*) { Key(VK_ESCAPE); },
          });
  }
}
