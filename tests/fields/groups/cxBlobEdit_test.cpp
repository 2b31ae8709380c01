// The BLOB edit: what it shows for each kind and paint style, and its memo
// popup driven by keys: which keys close it, which keep the edits, the
// OK and Cancel (or Close) buttons, and a typed character replacing the
// memo's text.
#include "fields/blob/cxBlobEdit.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "controls/ControlsTestSupport.h"
#include "fields/groups/GroupsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/ScratchDir.h"
#include "support/GoldenPictures.h"

namespace {
// Fixture for the editor's own tests. Memo or Place makes an editor on the shared form, InPopup
// drives its popup step by step, and View reads what the editor would paint. The
// BlobEditProperties tests further down work on a bare properties object and need no form.
class BlobEditTest : public GroupsTest {
protected:
  // The form owns the editor, so a test may leave it for the form to free. Every call uses the
  // same rectangle, which is why tests that make one editor per row delete it before the next. The
  // paint style is left at its initial value, under which a filled memo shows icon 3.
  TcxBlobEdit* Memo(const Variant& AValue = Null()) {
    auto* B = Place<TcxBlobEdit>(20, 20, 160, 21);
    B->GetProperties()->SetBlobEditKind(bekMemo);
    B->SetEditValue(AValue);
    return B;
  }
  // Repaints first, so that the view info reflects properties and values set just before the call.
  // Gives nullptr when the view info is of another class, hence the ASSERT_NE in tests that check
  // it before reading.
  TcxBlobEditViewInfo* View(TcxBlobEdit* B) {
    Repaint(B);
    return dynamic_cast<TcxBlobEditViewInfo*>(B->EditViewInfo());
  }
  // Compares the window's picture with the golden tests/fixtures/fields/
  // <Name> at the points. SX_UPDATE_GOLDENS=1 writes the golden instead.
  void ExpectWindowMatchesGolden(TWinControl* W, const std::string& Name, const std::vector<TPoint>& Points) {
    // The golden is compared with the screen, so the rectangle has to be the window's place on the
    // screen and not its client area.
    TRect R;
    GetWindowRect(W->Handle(), &R);
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("fields/" + Name), R, sxtest::GoldenPoints(Points));
  }
  // Opens the popup and runs each step on its own turn of the popup's
  // loop, the input of one step handled before the next. A popup still
  // open after the steps is cancelled (and the test fails).
  void InPopup(TcxBlobEdit* B, std::vector<std::function<void()>> Steps, bool AOpenByKey = true) {
    B->SetFocus();
    Pump();
    // The handler below captures these three locals by reference, so it must be removed before
    // this method returns.
    std::size_t Next = 0;
    int Idle = 0;
    bool Stuck = false;
    // Installed before the popup is opened, because opening runs the popup's own loop and the
    // steps can only run from inside it.
    D().SetIdleHandler([&] {
      // Turns without an open popup run no step. If a step closes the popup too early, Next stays
      // short of the number of steps and the last expectation below reports it.
      if (!B->GetDroppedDown()) return true;
      if (Next < Steps.size()) {
        // Next moves on before the step's body runs, so a step that pumps messages and brings the
        // handler round again does not start itself a second time.
        Steps[Next++]();
        Idle = 0;
      } else if (++Idle > 20) {
        // Reached on the 21st turn in a row after the last step, which leaves a popup time to
        // close by itself. Without the cancel its loop would never end and the test would hang
        // instead of failing.
        Stuck = true;
        B->PopupWindow()->SetModalResult(mrCancel);
      }
      return true;
    });
    if (AOpenByKey)
      Key(VK_F4);
    else
      B->SetDroppedDown(true);
    Pump();
    D().SetIdleHandler(nullptr);
    EXPECT_FALSE(Stuck) << "the steps left the popup open";
    EXPECT_EQ(Next, Steps.size()) << "every step ran with the popup open";
  }
};

// Icons come in pairs, the even index for an empty value and the odd one for a filled value: 0 and
// 1 without a known kind, 2 and 3 for a memo, 4 and 5 for a picture, 6 for an empty OLE value. An
// index of -1 means that the style shows text instead.
TEST_F(BlobEditTest, EachKindAndPaintStyleShowsItsIconOrText) {
  struct TCase {
    const char* What;
    TcxBlobEditKind Kind;
    TcxBlobPaintStyle Style;
    Variant Value;
    int Icon;
    const char* Text;
  };
  const TCase Cases[] = {
      {"no binding: the BLOB icon, empty", bekAuto, bpsIcon, Null(), 0, ""},
      {"no binding: the BLOB icon, full", bekAuto, bpsIcon, Variant(AnsiString("x")), 1, ""},
      {"an empty string is empty", bekMemo, bpsIcon, Variant(AnsiString()), 2, ""},
      {"memo", bekMemo, bpsIcon, Variant(AnsiString("x")), 3, ""},
      {"picture", bekPict, bpsIcon, Variant(AnsiString("x")), 5, ""},
      {"OLE, empty", bekOle, bpsIcon, Null(), 6, ""},
      {"the memo's first line", bekMemo, bpsText, Variant(AnsiString("first\r\nsecond")), -1, "first"},
      {"a line feed ends it too", bekMemo, bpsText, Variant(AnsiString("one\ntwo")), -1, "one"},
      {"the word for a memo", bekMemo, bpsDefault, Variant(AnsiString("x")), -1, "(MEMO)"},
      {"the word for no memo", bekMemo, bpsDefault, Null(), -1, "(memo)"},
      {"the word for no picture", bekPict, bpsDefault, Null(), -1, "(picture)"},
      {"no word for OLE", bekOle, bpsDefault, Variant(AnsiString("x")), -1, ""},
  };
  // One editor serves all rows, so each row also checks that nothing of the kind, style or value
  // before it is left over.
  auto* B = Place<TcxBlobEdit>(20, 20, 160, 40);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    B->GetProperties()->SetBlobEditKind(C.Kind);
    B->GetProperties()->SetBlobPaintStyle(C.Style);
    B->SetEditValue(C.Value);
    TcxBlobEditViewInfo* V = View(B);
    // The next lines dereference the view info, so a wrong class has to end the test here.
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->IconIndex, C.Icon);
    EXPECT_EQ(V->BlobText, C.Text);
  }
}

// A memo in another script, shown as text, draws its first line's
// characters rather than their question marks; the value stays whole.
TEST_F(BlobEditTest, AMemoInAnyScriptDrawsItsFirstLinesCharacters) {
  // Code page 1252 has no Cyrillic letters, so the six letters of the first line turn into six
  // question marks in the ANSI text, whatever the machine's own code page is.
  TAnsiCodePageOverride Acp(1252);
  auto* B = Place<TcxBlobEdit>(20, 20, 160, 40);
  B->GetProperties()->SetBlobEditKind(bekMemo);
  B->GetProperties()->SetBlobPaintStyle(bpsText);
  // Reads every pixel of the editor, 160 by 40, so that two paintings can be compared as a whole.
  const auto Picture = [B] {
    std::vector<COLORREF> Out;
    for (int Y = 0; Y < B->GetHeight(); ++Y)
      for (int X = 0; X < B->GetWidth(); ++X) Out.push_back(sxtest::PixelAt(B, X, Y));
    return Out;
  };
  B->SetEditValue(Variant(WideString(u"Привет\r\nмир")));
  Pump();
  TcxBlobEditViewInfo* V = View(B);
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->BlobText, "??????") << "the ANSI text as before";
  EXPECT_EQ(UTF8Encode(V->BlobWideText), UTF8Encode(u"Привет"));
  // Taken before the value changes below, since Picture reads the screen as it is at the moment of
  // the call.
  const std::vector<COLORREF> Drawn = Picture();
  sxtest::SaveShot(Form.get(), "fields-blob-wide-text");
  EXPECT_EQ(UTF8Encode(VarToWideStr(B->GetEditValue())), UTF8Encode(u"Привет\r\nмир"));
  // This value paints exactly what the first one would if only its ANSI text were drawn. Were the
  // wide text ignored, both pictures would be equal.
  B->SetEditValue(Variant(AnsiString("??????")));
  Pump();
  EXPECT_TRUE(Drawn != Picture()) << "the characters are drawn, not question marks";
  B->SetEditValue(Variant(AnsiString("first\r\nsecond")));
  EXPECT_TRUE(View(B)->BlobWideText.empty()) << "an ANSI memo draws its ANSI text";
}

// Asks the properties alone, without an editor. These texts differ from the painted ones: an empty
// memo gives no text here, while painting in bpsDefault shows "(memo)", and OLE has the word "OLE"
// here but none when painted.
TEST_F(BlobEditTest, DisplayTextsOfEveryKind) {
  TcxBlobEditProperties P(nullptr);
  const Variant Some(AnsiString("a\r\nb"));
  struct TCase {
    TcxBlobEditKind Kind;
    Variant Value;
    const char* Text;
  };
  const TCase Cases[] = {
      {bekMemo, Null(), ""},        {bekPict, Some, "(PICTURE)"}, {bekOle, Some, "OLE"},
      {bekBlob, Some, "BLOB"},      {bekOle, Null(), ""},
  };
  for (const TCase& C : Cases) {
    P.SetBlobEditKind(C.Kind);
    EXPECT_EQ(P.GetDisplayTextW(C.Value), C.Text) << int(C.Kind);
  }
  P.SetBlobEditKind(bekMemo);
  P.SetBlobPaintStyle(bpsText);
  // The plain display text stops at the line break, so "a\r\nb" gives "a". The second argument of
  // the next call stands for the focused state and lifts that limit.
  EXPECT_EQ(P.GetDisplayTextW(Some), "a");
  EXPECT_EQ(P.GetBlobDisplayText(Some, true), "a\r\nb") << "the focused memo shows the whole value";
}

TEST_F(BlobEditTest, TheIconIsDrawnInTheMiddleOnTheEditorsBackground) {
  auto* B = Memo(Variant(AnsiString("text")));
  // Taller than the 16 pixels of the icon, so that there is room above and below it to be centred
  // in.
  B->SetHeight(30);
  TcxBlobEditViewInfo* V = View(B);
  ASSERT_EQ(V->IconIndex, 3);
  const TRect& I = V->IconRect;
  EXPECT_EQ(I.Right - I.Left, 18);
  EXPECT_EQ(I.Bottom - I.Top, 16);
  // Both middles are halved as integers, so they may differ by one pixel when a width is odd.
  EXPECT_NEAR((I.Left + I.Right) / 2, (V->ClientRect.Left + V->ClientRect.Right) / 2, 1);
  // The mask colour never reaches the screen; the sheet does.
  int Olive = 0, Ink = 0;
  // Walks all 18 by 16 pixels of the icon. No olive pixel may be left, and more than 20 must
  // differ from the window colour, so an icon that was not drawn at all fails too.
  for (int Y = I.Top; Y < I.Bottom; ++Y)
    for (int X = I.Left; X < I.Right; ++X) {
      const COLORREF C = sxtest::PixelAt(B, X, Y);
      if (C == ColorToRGB(clOlive)) ++Olive;
      if (C != ColorToRGB(clWindow)) ++Ink;
    }
  EXPECT_EQ(Olive, 0);
  EXPECT_GT(Ink, 20);
  // A point beside the icon, half way down it, still has the editor's background.
  EXPECT_EQ(sxtest::PixelAt(B, V->ClientRect.Left + 3, I.Top + 8), ColorToRGB(clWindow));
  sxtest::SaveShot(Form.get(), "fields-blob-icons");
}

// Each row types an X behind "old" and then presses one key. The result is "oldX" if that key
// saved the memo and "old" if it dropped the edit.
TEST_F(BlobEditTest, KeysInTheMemoPopupCloseItAndKeepOrDropTheEdits) {
  struct TCase {
    const char* What;
    bool AlwaysSave, WantReturns;
    WORD Key;
    bool Ctrl;
    const char* Result;
  };
  const TCase Cases[] = {
      {"Esc drops", true, true, VK_ESCAPE, false, "old"},
      {"F4 keeps with AlwaysSaveData", true, true, VK_F4, false, "oldX"},
      {"F4 drops without it", false, true, VK_F4, false, "old"},
      {"Enter closes and keeps without MemoWantReturns", true, false, VK_RETURN, false, "oldX"},
      {"Ctrl+Enter keeps with it", false, true, VK_RETURN, true, "oldX"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A fresh editor for each row, since the row before may have changed the value and its
    // settings.
    auto* B = Memo(Variant(AnsiString("old")));
    B->GetProperties()->SetAlwaysSaveData(C.AlwaysSave);
    B->GetProperties()->SetMemoWantReturns(C.WantReturns);
    InPopup(B, {[&] {
                  // An ASSERT inside a step leaves only that step's lambda. The remaining steps
                  // still run, so the popup is still closed by the key of the row.
                  ASSERT_NE(B->PopupMemo(), nullptr);
                  EXPECT_EQ(B->PopupMemo()->GetText(), "old");
                  EXPECT_TRUE(B->PopupMemo()->Focused());
                  // Puts the caret behind the text, so that the X is appended whatever the
                  // selection was when the memo opened.
                  D().KeyPress(VK_END);
                  sxtest::Type("X");
                },
                [&] { sxtest::Key(C.Key, C.Ctrl); }});
    EXPECT_EQ(VarToStr(B->GetEditValue()), C.Result);
    // Makes room for the next row's editor, which is placed at the same spot.
    delete B;
  }
}

// With MemoWantReturns left at its initial value Enter belongs to the text, and Ctrl+Enter is
// needed to close and save. The break is stored as "\r\n".
TEST_F(BlobEditTest, EnterWithMemoWantReturnsStartsANewLine) {
  auto* B = Memo(Variant(AnsiString("a")));
  InPopup(B, {[&] {
                D().KeyPress(VK_END);
                D().KeyPress(VK_RETURN);
                sxtest::Type("b");
              },
              [&] {
                EXPECT_TRUE(B->GetDroppedDown()) << "Enter is text here";
                EXPECT_EQ(B->PopupMemo()->GetText(), "a\r\nb");
                sxtest::Key(VK_RETURN, true);
              }});
  EXPECT_EQ(VarToStr(B->GetEditValue()), "a\r\nb");
  B->GetProperties()->SetBlobPaintStyle(bpsText);
  // Something else must take the focus, because a focused memo shown as text gives its whole value
  // and not just the first line.
  auto* Other = Place<TcxBlobEdit>(20, 60, 160, 21);
  Other->SetFocus();
  Pump();
  EXPECT_EQ(View(B)->BlobText, "a") << "unfocused, only the first line";
}

// Opens the same editor twice, first editable and then read-only. The OK button exists the first
// time and is gone the second, so the popup's buttons follow the read-only setting at each
// opening.
TEST_F(BlobEditTest, OkIsEnabledByTheFirstChangeAndReadOnlyShowsOnlyClose) {
  auto* B = Memo(Variant(AnsiString("v")));
  InPopup(B, {[&] {
                ASSERT_NE(B->OkButton(), nullptr);
                ASSERT_NE(B->CancelButton(), nullptr);
                EXPECT_EQ(B->OkButton()->GetCaption(), "&OK");
                EXPECT_EQ(B->CancelButton()->GetCaption(), "&Cancel");
                // Loading the value into the memo does not count as a change; only the "z" typed
                // at the end of this step enables the button.
                EXPECT_FALSE(B->OkButton()->GetEnabled());
                EXPECT_TRUE(B->OkButton()->GetVisible());
                // Side by side at the bottom right, OK first, inside the window.
                const TRect Ok = B->OkButton()->BoundsRect(), Cancel = B->CancelButton()->BoundsRect();
                EXPECT_EQ(Ok.Top, Cancel.Top);
                EXPECT_LT(Ok.Right, Cancel.Left);
                EXPECT_LE(Cancel.Right, B->PopupWindow()->ClientWidth());
                EXPECT_LE(Cancel.Bottom, B->PopupWindow()->ClientHeight());
                EXPECT_GT(Cancel.Top, B->PopupMemo()->BoundsRect().Top);
                sxtest::SaveShot(B->PopupWindow(), "fields-blob-popup");
                // The memo, the panel, the disabled OK's caption, Cancel's
                // caption and frame, the close button and the grip.
                const TPoint OkAt{(Ok.Left + Ok.Right) / 2, (Ok.Top + Ok.Bottom) / 2},
                    CancelAt{(Cancel.Left + Cancel.Right) / 2, (Cancel.Top + Cancel.Bottom) / 2};
                const int H = B->PopupWindow()->GetHeight(), W = B->PopupWindow()->GetWidth();
                ExpectWindowMatchesGolden(B->PopupWindow(), "blob_popup.png",
                                          {{20, 20}, {W / 2, H - 12}, OkAt, {OkAt.X - 6, OkAt.Y}, CancelAt,
                                           {CancelAt.X - 10, CancelAt.Y + 1}, {Cancel.Left, Cancel.Top + 3},
                                           {8, H - 12}, {W - 4, H - 4}, {W - 6, H - 3}});
                sxtest::Type("z");
              },
              [&] {
                EXPECT_TRUE(B->OkButton()->GetEnabled());
                EXPECT_TRUE(B->OkButton()->GetDefault());
                // Esc drops the "vz" or "zv" the memo now holds, so the value is still "v" below.
                D().KeyPress(VK_ESCAPE);
              }});
  EXPECT_EQ(VarToStr(B->GetEditValue()), "v");

  B->GetProperties()->SetReadOnly(true);
  InPopup(B, {[&] {
                EXPECT_EQ(B->OkButton(), nullptr);
                ASSERT_NE(B->CancelButton(), nullptr);
                EXPECT_EQ(B->CancelButton()->GetCaption(), "&Close");
                EXPECT_TRUE(B->PopupMemo()->ActiveProperties()->GetReadOnly());
                // Typed to show that the memo refuses it. The next step then closes with
                // Ctrl+Enter, the key that saves in an editable memo, so "v" is not kept merely
                // because the popup was cancelled.
                sxtest::Type("q");
              },
              [&] { sxtest::Key(VK_RETURN, true); }});
  EXPECT_EQ(VarToStr(B->GetEditValue()), "v") << "a read-only memo changes nothing";
}

// InPopup opens with F4 or by a call, but here the typed character itself must open the popup, so
// the test installs its own idle handler.
TEST_F(BlobEditTest, ATypedCharacterWithMemoAutoReplaceOpensTheMemoHoldingJustIt) {
  auto* B = Memo(Variant(AnsiString("long old text")));
  B->GetProperties()->SetMemoAutoReplace(true);
  B->SetFocus();
  Pump();
  // Lets the checks run once only. The handler comes round on further idle turns, and Seen also
  // shows afterwards that the popup did open.
  bool Seen = false;
  D().SetIdleHandler([&] {
    if (!Seen && B->GetDroppedDown()) {
      Seen = true;
      EXPECT_EQ(B->PopupMemo()->GetText(), "k");
      // The caret stands behind the "k", so that whatever is typed next continues the text instead
      // of going in front of it.
      EXPECT_EQ(B->PopupMemo()->GetSelStart(), 1);
      EXPECT_TRUE(B->OkButton()->GetEnabled()) << "the memo counts as changed";
      sxtest::Key(VK_RETURN, true);
    }
    return true;
  });
  sxtest::Type("k");
  Pump();
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Seen);
  EXPECT_EQ(VarToStr(B->GetEditValue()), "k");
}

TEST_F(BlobEditTest, CharactersTheCodePageLacksTypedIntoTheMemoReachTheValue) {
  // Typed into the closed editor with MemoAutoReplace, the first opens the
  // memo holding just it; the rest are typed into the memo.
  auto* B = Memo(Variant(AnsiString("old")));
  B->GetProperties()->SetMemoAutoReplace(true);
  B->SetFocus();
  Pump();
  bool Seen = false;
  D().SetIdleHandler([&] {
    if (!Seen && B->GetDroppedDown()) {
      Seen = true;
      // Compared as UTF-8, since an ANSI text could not hold the letter on every code page.
      EXPECT_EQ(UTF8Encode(B->PopupMemo()->GetWideText()), "Ж");
      D().TypeUnicode(u"ар 日本");
      // The characters must have reached the memo before Ctrl+Enter closes it; otherwise the value
      // would hold only the first letter.
      D().ProcessMessages();
      sxtest::Key(VK_RETURN, true);
    }
    return true;
  });
  D().TypeUnicode(u"Ж");
  Pump();
  D().SetIdleHandler(nullptr);
  ASSERT_TRUE(Seen);
  EXPECT_EQ(UTF8Encode(VarToWideStr(B->GetEditValue())), "Жар 日本");
  // The value becomes a wide string although the editor started with an ANSI one. An ANSI value
  // would lose the Arabic and Japanese characters.
  EXPECT_EQ(VarType(B->GetEditValue()), varOleStr);
  // Opened again, the memo shows the value whole.
  InPopup(B, {[&] {
    EXPECT_EQ(UTF8Encode(B->PopupMemo()->GetWideText()), "Жар 日本");
    sxtest::Key(VK_ESCAPE);
  }});
  delete B;
}

// The message results tell the kinds apart: WM_SETTEXT returns 1 when a memo takes the text and 0
// when the OLE kind refuses it.
TEST_F(BlobEditTest, AWindowTextIsAMemosValueAndNoOtherKinds) {
  auto* B = Memo(Variant(AnsiString("old")));
  char Text[] = "new text";
  EXPECT_EQ(SendMessageA(B->Handle(), WM_SETTEXT, 0, LPARAM(Text)), 1);
  EXPECT_EQ(VarToStr(B->GetEditValue()), "new text");
  char Buffer[32] = {};
  SendMessageA(B->Handle(), WM_GETTEXT, sizeof Buffer, LPARAM(Buffer));
  EXPECT_STREQ(Buffer, "new text");
  B->GetProperties()->SetBlobEditKind(bekOle);
  EXPECT_EQ(SendMessageA(B->Handle(), WM_SETTEXT, 0, LPARAM(Text)), 0);
  // Buffer still holds "new text" from the first reading, so an empty string here shows that the
  // message wrote an end of text into it.
  SendMessageA(B->Handle(), WM_GETTEXT, sizeof Buffer, LPARAM(Buffer));
  EXPECT_STREQ(Buffer, "") << "an OLE value has no text";
}

// Deletes the editor from inside the loop of its own popup. The test passes if that loop ends,
// control comes back here and no popup is left open.
TEST_F(BlobEditTest, AnEditorFreedWithItsMemoOpenTakesThePopupAlong) {
  auto* B = Memo(Variant(AnsiString("v")));
  B->SetFocus();
  Pump();
  bool Freed = false;
  D().SetIdleHandler([&] {
    if (!Freed && B->GetDroppedDown()) {
      // Set before the delete. Later turns stop at !Freed and so never touch the freed editor.
      Freed = true;
      delete B;
    }
    return true;
  });
  Key(VK_F4);
  Pump();
  D().SetIdleHandler(nullptr);
  EXPECT_TRUE(Freed);
  EXPECT_TRUE(OpenPopups().empty());
}

// Asking these kinds to drop down is harmless: no popup loop starts, so the call returns at once
// and no idle handler is needed to get out of it. No popup content is created either.
TEST_F(BlobEditTest, KindsWithoutAnEditorOpenNothing) {
  auto* B = Place<TcxBlobEdit>(20, 20, 160, 21);
  B->SetEditValue(Variant(AnsiString("raw")));
  for (TcxBlobEditKind K : {bekAuto, bekOle, bekBlob}) {
    B->GetProperties()->SetBlobEditKind(K);
    B->SetFocus();
    Pump();
    B->SetDroppedDown(true);
    Pump();
    EXPECT_FALSE(B->GetDroppedDown()) << int(K);
    EXPECT_EQ(B->PopupContent(), nullptr);
  }
}

TEST_F(BlobEditTest, HugeAndNulFilledMemosShowTheirFirstLineAndOpen) {
  // One megabyte (1,048,576 characters) with a line feed at index 500, so the first line is the
  // 500 characters from 0 to 499.
  AnsiString Big(1 << 20, 'a');
  Big[500] = '\n';
  AnsiString Nul("ab");
  // Appended as a single character, because a literal would end at its first NUL. The finished
  // text has five characters: "ab", the NUL and "cd".
  Nul += '\0';
  Nul += "cd";
  for (const AnsiString& S : {Big, Nul}) {
    auto* B = Memo(Variant(S));
    B->GetProperties()->SetBlobPaintStyle(bpsText);
    TcxBlobEditViewInfo* V = View(B);
    // 500 is the exact length of the big memo's first line and more than the other memo holds, so
    // one bound fits both.
    EXPECT_LE(V->BlobText.size(), 500u);
    InPopup(B, {[&] { D().KeyPress(VK_ESCAPE); }});
    // Sizes are compared because a text cut at the NUL, or shortened for display, would have fewer
    // than the 5 or 1,048,576 characters stored.
    EXPECT_EQ(VarToStr(B->GetEditValue()).size(), S.size()) << "Esc left the value as it was";
    delete B;
  }
}
}  // namespace

namespace {
// Counts the calls of OnAssignPicture, which the test uses as the sign that the popup saved its
// picture.
struct TPictureLog : TObject {
  int Assigned = 0;
  void Assign(TObject*, TPicture*) { ++Assigned; }
};

// Opens the popup twice on one value. Esc must leave the count at 0; deleting the picture and
// pressing Enter must raise it to 1 and leave the editor empty.
TEST_F(BlobEditTest, APictureIsEditedInTheImageEditorAndSavedOnEnter) {
  TBitmap Bitmap;
  Bitmap.SetWidth(12);
  Bitmap.SetHeight(10);
  Bitmap.Canvas()->Brush()->SetColor(clRed);
  Bitmap.Canvas()->FillRect({0, 0, 12, 10});
  TPicture Picture;
  Picture.Assign(&Bitmap);
  auto* B = Place<TcxBlobEdit>(20, 20, 160, 21);
  B->GetProperties()->SetBlobEditKind(bekPict);
  // The value of a picture editor is the picture written out as a string, not the picture object.
  B->SetEditValue(Variant(PictureToString(&Picture)));
  TPictureLog Log;
  B->GetProperties()->OnAssignPicture = TcxImageAssignPictureEvent(&Log, &TPictureLog::Assign);
  EXPECT_EQ(View(B)->IconIndex, 5);
  InPopup(B, {[&] {
                TcxPopupImage* I = B->PopupImage();
                ASSERT_NE(I, nullptr);
                EXPECT_TRUE(I->Focused());
                EXPECT_FALSE(I->IsPictureEmpty()) << "the value is loaded";
                EXPECT_TRUE(I->GetImageProperties()->GetStretch());
                ASSERT_NE(B->OkButton(), nullptr);
                // As with the memo, loading the stored value does not count as a change.
                EXPECT_FALSE(B->OkButton()->GetEnabled());
                sxtest::SaveShot(B->PopupWindow(), "fields-blob-picture-popup");
                D().KeyPress(VK_ESCAPE);
              }});
  EXPECT_EQ(Log.Assigned, 0) << "Esc saves nothing";
  InPopup(B, {[&] { B->PopupImage()->ExecuteMenuItem(3); },  // Delete, as the user
              [&] {
                EXPECT_TRUE(B->PopupImage()->IsPictureEmpty());
                EXPECT_TRUE(B->OkButton()->GetEnabled());
                // Plain Enter saves here. In the memo popup it does so only without
                // MemoWantReturns.
                D().KeyPress(VK_RETURN);
              }});
  EXPECT_EQ(Log.Assigned, 1);
  // Both forms of an empty value are accepted, Null and an empty string. Icon 4 below is the empty
  // half of the picture pair.
  EXPECT_TRUE(VarIsNull(B->GetEditValue()) || VarToStr(B->GetEditValue()).empty());
  EXPECT_EQ(View(B)->IconIndex, 4);
}

TEST_F(BlobEditTest, AnUnknownPictureClassNameKeepsTheClass) {
  TcxBlobEditProperties P(nullptr);
  EXPECT_EQ(P.GetPictureGraphicClassName(), "TBitmap") << "the image editor's first class";
  struct TCase {
    const char* Name;
    const char* After;
  };
  // The rows build on each other, as one properties object runs through them all. The unknown name
  // in the second row keeps the "TIcon" of the first, "tmetafile" is found whatever its case and
  // stored in its registered spelling, and an empty name clears the setting.
  const TCase Cases[] = {{"TIcon", "TIcon"}, {"TNoSuchGraphic", "TIcon"}, {"tmetafile", "TMetafile"}, {"", ""}};
  for (const TCase& C : Cases) {
    P.SetPictureGraphicClassName(C.Name);
    EXPECT_EQ(P.GetPictureGraphicClassName(), C.After) << C.Name;
  }
}
}  // namespace

namespace {
// A binding that tells a BLOB kind and whether it formats edit texts.
struct TBlobBinding : public TcxCustomEditDefaultValuesProvider {
  // By default a BLOB field that leaves the formatting of edit texts to the editor. Tests change
  // the fields directly.
  bool Blob = true, FormatsItself = false;
  // The kind as a plain number, the way a binding reports it: the tests below rely on 3 being a
  // memo and 2 a picture.
  int Kind = 3;
  bool IsBlob() override { return Blob; }
  int DefaultBlobKind() override { return Kind; }
  bool IsEditFormatHandled() override { return FormatsItself; }
};

// Two values compare as equal only if the kind is memo, the style is bpsText and neither value is
// Null. Even a value compared with itself gives false in all other rows.
TEST(BlobEditProperties, OnlyMemoTextsShownAsTextCompareByTheirWholeText) {
  struct TCase {
    const char* What;
    TcxBlobEditKind Kind;
    TcxBlobPaintStyle Style;
    Variant A, B;
    bool Same;
  };
  // Abc and Abc2 share the first line "abc" and differ only behind the break, so a comparison of
  // the displayed lines would wrongly call them equal. Upper differs from Abc in case alone.
  const Variant Abc(AnsiString("abc\r\nx")), Abc2(AnsiString("abc\r\ny")), Upper(AnsiString("ABC\r\nx"));
  const TCase Cases[] = {
      {"equal memo texts", bekMemo, bpsText, Abc, Abc, true},
      {"same first line, other rest", bekMemo, bpsText, Abc, Abc2, false},
      {"case counts", bekMemo, bpsText, Abc, Upper, false},
      {"a Null is no text", bekMemo, bpsText, Abc, Null(), false},
      {"two Nulls are no texts either", bekMemo, bpsText, Null(), Null(), false},
      {"icons never compare", bekMemo, bpsIcon, Abc, Abc, false},
      {"the default words never compare", bekMemo, bpsDefault, Abc, Abc, false},
      {"pictures never compare", bekPict, bpsText, Abc, Abc, false},
      {"bekAuto without a binding is raw data", bekAuto, bpsText, Abc, Abc, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxBlobEditProperties P(nullptr);
    P.SetBlobEditKind(C.Kind);
    P.SetBlobPaintStyle(C.Style);
    // Asked as a host asks any kind.
    TcxCustomEditProperties& Any = P;
    EXPECT_EQ(Any.CompareDisplayValues(C.A, C.B), C.Same);
  }
  TcxBlobEditProperties P(nullptr);
  TBlobBinding Binding;
  // No kind is set on this object, so it is still bekAuto and the binding has to supply the memo
  // kind.
  P.SetDefaultValuesProvider(&Binding);
  P.SetBlobPaintStyle(bpsText);
  TcxCustomEditProperties& Any = P;
  EXPECT_TRUE(Any.CompareDisplayValues(Abc, Abc)) << "the binding's kind 3 is a memo";
  // The kind now reads as bekMemo though nothing here set it. Contrast the next test, where asking
  // about the format leaves bekAuto in place.
  EXPECT_EQ(P.GetBlobEditKind(), bekMemo);
  // Binding was declared after P and is therefore destroyed first. Detaching it keeps P from
  // holding a pointer to a dead provider.
  P.SetDefaultValuesProvider(nullptr);
}

// The answer is true only for a memo whose binding does not format by itself. With bekAuto the
// kind comes from the binding, and without a usable one the value is raw data and the answer
// false.
TEST(BlobEditProperties, AMemoLeavesItsFormatToTheBindingUnlessItFormatsItself) {
  struct TCase {
    const char* What;
    TcxBlobEditKind Kind;
    bool Bound, Blob, FormatsItself;
    int BindingKind;
    bool Uses;
  };
  const TCase Cases[] = {
      {"a memo without a binding", bekMemo, false, true, false, 3, true},
      {"a memo with a plain binding", bekMemo, true, true, false, 3, true},
      {"a memo whose binding formats", bekMemo, true, true, true, 3, false},
      {"a picture", bekPict, true, true, false, 3, false},
      {"bekAuto, the binding says memo", bekAuto, true, true, false, 3, true},
      {"bekAuto, the binding says picture", bekAuto, true, true, false, 2, false},
      {"bekAuto, the binding knows no BLOB", bekAuto, true, false, false, 3, false},
      {"bekAuto without a binding is raw data", bekAuto, false, true, false, 3, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxBlobEditProperties P(nullptr);
    TBlobBinding Binding;
    Binding.Blob = C.Blob;
    Binding.FormatsItself = C.FormatsItself;
    Binding.Kind = C.BindingKind;
    P.SetBlobEditKind(C.Kind);
    if (C.Bound) P.SetDefaultValuesProvider(&Binding);
    const TcxCustomEditProperties& Any = P;
    EXPECT_EQ(Any.UsesProviderFormat(false), C.Uses);
    EXPECT_EQ(P.GetBlobEditKind(), C.Kind) << "asking settles nothing";
    // Needed in every round, as Binding goes out of scope before P does.
    P.SetDefaultValuesProvider(nullptr);
  }
}

// Goes through the steps of a host that paints cells: create view data, create view info, hand
// over the value, then lay it out within given bounds.
TEST_F(BlobEditTest, AHostLaysOutAndMeasuresAValueWithoutTheEditor) {
  // The editor only lends its settings and style.
  auto* B = Memo();
  TcxBlobEditProperties& P = *B->GetProperties();
  TcxCustomEditStyle& Style = *B->GetStyle();
  TcxScreenCanvas Canvas;
  const Variant Text(AnsiString("first\r\nsecond"));
  // Makes new view data and view info for each call, so no layout can profit from an earlier one.
  // The view data is freed on return and the view info lives on with the caller.
  auto Lay = [&](const Variant& AValue, const TRect& ABounds) {
    std::unique_ptr<TcxCustomEditViewData> D = P.CreateViewData(&Style, true);
    EXPECT_NE(dynamic_cast<TcxBlobEditViewData*>(D.get()), nullptr);
    // The factory returns the base type, so ownership is released from one pointer and taken over
    // by one of the derived type.
    auto V = std::unique_ptr<TcxBlobEditViewInfo>(static_cast<TcxBlobEditViewInfo*>(P.CreateViewInfo().release()));
    D->DisplayValueToViewInfo(&Canvas, AValue, V.get());
    D->ComputeViewInfo(&Canvas, ABounds, TPoint{-1, -1}, 0, TShiftState(), V.get(), false);
    return V;
  };
  // Bounds that do not start at (0, 0), so an icon placed without regard to the origin would be
  // far off centre.
  auto V = Lay(Text, {10, 20, 110, 40});
  EXPECT_EQ(V->IconIndex, 3);
  EXPECT_TRUE(V->BlobText.empty());
  const TRect C = V->ClientRect, I = V->IconRect;
  EXPECT_EQ(I.Width(), 18);
  EXPECT_EQ(I.Height(), 16);
  // Compares the gap on the left with the gap on the right. They may differ by one pixel when the
  // space left over is odd.
  EXPECT_LE(std::abs((I.Left - C.Left) - (C.Right - I.Right)), 1) << "centred across";
  EXPECT_LE(std::abs((I.Top - C.Top) - (C.Bottom - I.Bottom)), 1) << "and down";
  EXPECT_EQ(Lay(Null(), {0, 0, 100, 20})->IconIndex, 2);

  P.SetBlobPaintStyle(bpsText);
  V = Lay(Text, {0, 0, 100, 20});
  EXPECT_EQ(V->IconIndex, -1);
  EXPECT_EQ(V->BlobText, "first") << "a cell shows the first line";

  // The icon takes room beside whatever text the style shows.
  std::unique_ptr<TcxCustomEditViewData> D = P.CreateViewData(&Style, true);
  TcxEditSizeProperties SP;
  TSize AsText{0, 0}, AsIcon{0, 0};
  P.SetBlobPaintStyle(bpsDefault);
  D->GetContentSize(&Canvas, Text, SP, AsText);
  P.SetBlobPaintStyle(bpsIcon);
  // A Null in the icon style has no text to measure, so a width of at least 18 can only come from
  // the icon itself.
  D->GetContentSize(&Canvas, Null(), SP, AsIcon);
  EXPECT_GT(AsText.cx, 18) << "\"(MEMO)\" is measured";
  EXPECT_GE(AsIcon.cx, 18);
}

// While the popup is open, GetValueForComparison answers with the memo's current text and
// GetEditValue still with the saved value. Once Esc has closed it, both give "old" again.
TEST_F(BlobEditTest, TheOpenPopupsContentIsTheValueComparedAndTheEditorPublishesItsText) {
  auto* B = Memo(Variant(AnsiString("old")));
  InPopup(B, {[&] {
                D().KeyPress(VK_END);
                sxtest::Type("er");
              },
              [&] {
                Variant V;
                B->GetValueForComparison(V);
                EXPECT_EQ(VarToStr(V), "older");
                EXPECT_EQ(VarToStr(B->GetEditValue()), "old") << "not saved yet";
                D().KeyPress(VK_ESCAPE);
              }});
  Variant V;
  B->GetValueForComparison(V);
  EXPECT_EQ(VarToStr(V), "old");
  EXPECT_TRUE(IsPublishedProp(B, "Text"));
  EXPECT_TRUE(IsPublishedProp(B, "TabStop"));
  EXPECT_TRUE(IsPublishedProp(B->GetProperties(), "ImeName"));
}

TEST_F(BlobEditTest, AHostsTextReachesAMemoOnlyWhenItMayBeEdited) {
  // Stands for a host's OnEditing handler, which answers through the reference whether editing may
  // start.
  struct TEditingGate : TObject {
    bool Allow = true;
    void Ask(TObject*, bool& CanEdit) { CanEdit = Allow; }
  } Gate;
  auto* B = Memo(Variant(AnsiString("old")));
  B->OnEditing = TEvent<void(TObject*, bool&)>(&Gate, &TEditingGate::Ask);
  Gate.Allow = false;
  // The gate refuses, so neither the value nor the modified flag may change.
  B->SetTextIfEditable("refused");
  EXPECT_EQ(VarToStr(B->GetEditValue()), "old");
  EXPECT_FALSE(B->GetModifiedAfterEnter());

  Gate.Allow = true;
  B->SetTextIfEditable("new");
  EXPECT_EQ(VarToStr(B->GetEditValue()), "new");
  EXPECT_TRUE(B->GetModifiedAfterEnter()) << "taken as the user's change";

  B->GetProperties()->SetBlobEditKind(bekOle);
  // The gate still allows editing here, so the refusal comes from the kind alone.
  B->SetTextIfEditable("ole");
  EXPECT_EQ(VarToStr(B->GetEditValue()), "new") << "only a memo takes text";
  B->GetProperties()->SetBlobEditKind(bekMemo);

  InPopup(B, {[&] {
                B->SetTextIfEditable("typed by the host");
                EXPECT_EQ(B->PopupMemo()->GetText(), "typed by the host");
                // With the popup open the text goes into the memo, as typing would, and reaches
                // the value only when Ctrl+Enter saves it.
                EXPECT_EQ(VarToStr(B->GetEditValue()), "new") << "the memo holds it until it closes";
                EXPECT_TRUE(B->OkButton()->GetEnabled()) << "counted as an edit";
                sxtest::Key(VK_RETURN, true);
              }});
  EXPECT_EQ(VarToStr(B->GetEditValue()), "typed by the host");

  // The gate stays open here too, so that read-only is the only thing that can refuse the text.
  B->GetProperties()->SetReadOnly(true);
  InPopup(B, {[&] {
                B->SetTextIfEditable("read-only");
                EXPECT_EQ(B->PopupMemo()->GetText(), "typed by the host");
                D().KeyPress(VK_ESCAPE);
              }});
}

// Collects the reason codes of OnCloseReason in the order they arrive.
struct TReasons : TObject {
  std::vector<int> Heard;
  void Closed(TObject*, Byte AReason) { Heard.push_back(AReason); }
};

// Loads from a file three times: with the popup open, where the picture stays in the popup and Esc
// drops it; with it shut and the dialog cancelled, reason 3; and with it shut and a file chosen,
// reason 4 and a new value.
TEST_F(BlobEditTest, APictureLoadedWhileThePopupIsShutBecomesTheValue) {
  sxtest::TScratchDir Dir("blob");
  const std::string File = Dir / "in.bmp";
  {
    TBitmap Bmp;
    Bmp.SetWidth(9);
    Bmp.SetHeight(5);
    Bmp.SaveToFile(AnsiString(File));
  }
  auto* B = Place<TcxBlobEdit>(20, 20, 160, 21);
  B->GetProperties()->SetBlobEditKind(bekPict);
  TReasons Log;
  B->GetProperties()->OnCloseReason = TEvent<void(TObject*, Byte)>(&Log, &TReasons::Closed);
  InPopup(B, {[&] {
                ASSERT_NE(B->PopupImage(), nullptr);
                // Answers in advance the file dialog that LoadFromFile opens, so the call does not
                // wait for a user.
                TDialogScript Script;
                Script.ThenFile(AnsiString(File));
                B->PopupImage()->LoadFromFile();
              },
              [&] {
                EXPECT_TRUE(Log.Heard.empty()) << "the open popup's own closing decides";
                EXPECT_TRUE(VarIsNull(B->GetEditValue()));
                Variant V;
                B->GetValueForComparison(V);
                EXPECT_FALSE(VarIsNull(V)) << "compared as the open image holds it";
                D().KeyPress(VK_ESCAPE);
              }});
  EXPECT_TRUE(VarIsNull(B->GetEditValue())) << "Esc dropped the loaded picture";
  // Drops whatever the closing by Esc reported, so that the lists below hold only what the loads
  // after it cause.
  Log.Heard.clear();
  ASSERT_NE(B->PopupImage(), nullptr) << "the content outlives its popup";
  {
    TDialogScript Script;
    Script.Then(mrCancel);
    B->PopupImage()->LoadFromFile();
  }
  EXPECT_EQ(Log.Heard, std::vector<int>{3});
  EXPECT_TRUE(VarIsNull(B->GetEditValue()));
  {
    TDialogScript Script;
    Script.ThenFile(AnsiString(File));
    B->PopupImage()->LoadFromFile();
  }
  // The log was not cleared in between, so the 3 of the cancelled dialog still stands in front of
  // the 4.
  EXPECT_EQ(Log.Heard, (std::vector<int>{3, 4}));
  TPicture Back;
  ASSERT_FALSE(VarIsNull(B->GetEditValue()));
  EXPECT_EQ(View(B)->IconIndex, 5);
}
}  // namespace
