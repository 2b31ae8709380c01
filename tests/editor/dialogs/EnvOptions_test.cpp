// The options dialog ("Properties") and its pages "Editor", "Display" and
// "Colors": what they show from the options in force, that a change made
// through the form reaches the editors on OK only, and the colour schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DialogsTestSupport.h"
#include "support/ScratchDir.h"
#include "editor/controls/DCMemo.h"
#include "editor/dialogs/EnvOptions.h"
#include "editor/dialogs/OptionPages.h"
#include "editor/options/MemoEnvOptions.h"
#include "editor/text/MemoSourceOptions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/VirtualKeys.h"

namespace {

// The window's editor and its source both follow the global options, so a test can see whether a
// change in the dialog arrives in a live editor. Memo here hides the base fixture's member of the
// same name: ShowMemoForm would fill the base's one and leave this one alone. Steps usually fetch
// a page with ShowPage, act on it, and end with Ok or Cancel, which close the dialog.
class EnvOptionsDialog : public TEditorDialogsTest {
protected:
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    RegisterEnvironmentDialog();
    // This flag is global and outlives the dialog, so it is reset before and after each test;
    // otherwise a test that sets it would change the tab on which the next one opens.
    EnvOptionsShowLastPage = false;
    Window = new TForm(App.get());
    Window->SetBounds(0, 0, 480, 320);
    Memo = new TDCMemo(Window);
    Memo->SetParent(Window);
    Memo->SetAlign(alClient);
    Memo->GetLines()->SetText("first line\nsecond line\n");
    // The two switches are separate: the memo's own covers options such as line numbers and
    // colours, the source's covers auto indent and block indent. The tests that look at the editor
    // after OK need both.
    Memo->SetUseGlobalOptions(true);
    Memo->GetSource()->SetUseGlobalOptions(true);
    Window->Show();
    Pump();
  }
  void TearDown() override {
    // The application owns the window and the window owns the memo, so both go when the base
    // TearDown destroys the application. The pointers are cleared first and nothing is deleted
    // here.
    Window = nullptr;
    Memo = nullptr;
    FreeEnvWorkingOptions();
    EnvOptionsShowLastPage = false;
    TEditorDialogsTest::TearDown();
  }

  // A form of another class is recorded as a failure, and the result is then null.
  static TEnvForm* Dialog(TForm* F) {
    auto* D = dynamic_cast<TEnvForm*>(F);
    EXPECT_NE(D, nullptr);
    return D;
  }
  // The page form of tab I, after showing that tab as a user would.
  template <class T>
  static T* ShowPage(TForm* F, Integer I) {
    // Clicks the middle of the tab and lets the click through before looking, because a tab makes
    // its page form only once it is shown. On a wrong tab or page kind it records a failure and
    // returns null, so callers follow it with ASSERT_TRUE. That assertion leaves only the current
    // step; Drive still plays the steps after it.
    TEnvForm* D = Dialog(F);
    const TRect R = D->PageProps->TabRect(I);
    ClickAt(D->PageProps, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    Settle();
    auto* Sheet = dynamic_cast<TDCFormTabSheet*>(D->PageProps->Pages(I));
    EXPECT_NE(Sheet, nullptr);
    auto* Page = Sheet ? dynamic_cast<T*>(Sheet->PageForm()) : nullptr;
    EXPECT_NE(Page, nullptr) << "tab " << I << " shows no page of the expected kind";
    return Page;
  }
  // Input waits in the queue: a step that looks at its effect lets it through.
  static void Settle() { HeadlessDisplay().ProcessMessages(); }
  // Alt must be held down while the arrow is pressed, since the combination is what opens a
  // picker's list.
  static void AltDown() {
    HeadlessDisplay().KeyDown(VK_MENU);
    HeadlessDisplay().KeyPress(VK_DOWN);
    HeadlessDisplay().KeyUp(VK_MENU);
    Settle();
  }
  // Use this for a control whose effect the same step checks. Ok and Cancel do without the
  // settling: their click stays queued and is handled by the modal loop after the step has
  // returned.
  static void Press(TControl* C) {
    Click(C);
    Settle();
  }
  static void Ok(TForm* F) { Click(Dialog(F)->OkBut); }
  static void Cancel(TForm* F) { Click(Dialog(F)->CancelBut); }

  TForm* Window = nullptr;
  TDCMemo* Memo = nullptr;
};

// The page registry: pages in Order, captions in registration order with
// each registration answering its caption's index; a class registered
// again moves to the end of the captions.
TEST_F(EnvOptionsDialog, RegisteredPagesAreFoundByOrderAndCaptionsByRegistration) {
  // The three built-in pages must be the only ones registered at this point, because the indexes
  // below build on that count: captions 0 to 2 are theirs, so the two new ones get 3 and 4.
  const std::vector<TClass> Before = GetOptionFormClassList();
  ASSERT_EQ(Before.size(), 3u);
  const TClass First = TForm::StaticClass(), Last = TPanel::StaticClass();
  auto Make = [] { return new TForm(nullptr); };
  EXPECT_EQ(RegisterOptionForm(First, /*Order=*/0, "First", Make), 3);
  EXPECT_EQ(RegisterOptionForm(Last, /*Order=*/99, "Last", Make), 4);
  // Order 0 sorts before the built-in pages and moves each of them up by one, while order 99 sorts
  // behind them. The five classes fill indexes 0 to 4, and an index on either side of that range
  // answers null.
  EXPECT_EQ(GetOptionFormClass(0), First);
  for (std::size_t I = 0; I < Before.size(); ++I) EXPECT_EQ(GetOptionFormClass(Integer(I) + 1), Before[I]);
  EXPECT_EQ(GetOptionFormClass(4), Last);
  EXPECT_EQ(GetOptionFormClass(5), nullptr);
  EXPECT_EQ(GetOptionFormClass(-1), nullptr);
  EXPECT_EQ(GetOptionFormCaption(Last), "Last");
  // Removing the old caption leaves four, the three built-in ones and "Last", so the new caption
  // gets index 4. Order 100 also puts the class behind Last's 99, which moves it from class index
  // 0 to 4.
  EXPECT_EQ(RegisterOptionForm(First, /*Order=*/100, "First again", Make), 4) << "its old caption is gone";
  EXPECT_EQ(GetOptionFormClass(4), First);
  EXPECT_EQ(GetOptionFormCaption(First), "First again");
  // The registry is shared by all tests in the process. Without these two calls the dialog would
  // open with extra tabs and the tests that expect three pages would fail.
  UnRegisterOptionForm(First);
  UnRegisterOptionForm(Last);
  EXPECT_EQ(GetOptionFormClassList(), Before);
  EXPECT_EQ(GetOptionFormCaption(Last), "");
}

TEST_F(EnvOptionsDialog, OpensWithThePagesInOrderAndItsButtonRow) {
  // The second round expects tab 2 although the first round only showed tab 0, so the flag asks
  // for the rightmost tab and not for the one visited last.
  for (bool Last : {false, true}) {
    EnvOptionsShowLastPage = Last;
    Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                     TEnvForm* D = Dialog(F);
                                     EXPECT_EQ(D->GetCaption(), "Properties");
                                     ASSERT_EQ(D->PageProps->PageCount(), 3);
                                     EXPECT_EQ(D->PageProps->Pages(0)->GetCaption(), "Editor");
                                     EXPECT_EQ(D->PageProps->Pages(1)->GetCaption(), "Display");
                                     EXPECT_EQ(D->PageProps->Pages(2)->GetCaption(), "Colors");
                                     EXPECT_EQ(D->PageProps->GetActivePageIndex(), Last ? 2 : 0);
                                     // Help is hidden; OK and Cancel stand where Cancel and Help stood.
                                     EXPECT_FALSE(D->HelpBut->GetVisible());
                                     EXPECT_EQ(D->OkBut->GetLeft(), 80);
                                     EXPECT_EQ(D->CancelBut->GetLeft(), 160);
                                     EXPECT_EQ(D->OkBut->GetCaption(), "OK");
                                     // Only the shown tab has made its page.
                                     auto* Other = static_cast<TDCFormTabSheet*>(D->PageProps->Pages(1));
                                     // Tab 1 is the one to look at because it is active in neither
                                     // round: the dialog opens on tab 0 or on tab 2.
                                     EXPECT_EQ(Other->PageForm(), nullptr);
                                     // A second call while the dialog shows does nothing.
                                     ShowEnvironmentOptions();
                                     // The only step has already been counted when the nested call
                                     // is made, so a second modal dialog would also make Drive
                                     // report a form that is still open.
                                     EXPECT_EQ(ShownModalForm(), F);
                                     Cancel(F);
                                   }});
    // The running flag is what turns the nested call away. It has to be false again after closing,
    // or the second round could not open the dialog.
    EXPECT_FALSE(EnvOptionsRunning);
  }
}

TEST_F(EnvOptionsDialog, EditorPageChangesReachTheEditorOnOk) {
  TMemoSourceOptions* Source = GetGlobalOptions<TMemoSourceOptions>();
  TStringsOptions SO = Source->GetOptions();
  // SO is a local copy, so the change takes effect only through SetOptions. Auto indent is
  // switched off beforehand so that the single press in the dialog turns it on, whatever the
  // default is.
  SO.Exclude(soAutoIndent);
  Source->SetOptions(SO);
  ASSERT_FALSE(Memo->GetOptions().Contains(moLineNumbers));
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* P = ShowPage<TEditorOptForm>(F, 0);
                                   ASSERT_TRUE(P);
                                   EXPECT_FALSE(P->AutoIndentChk->GetChecked());
                                   // Filling the fields from the options must not count as a
                                   // change, so Modified is still false after the page has been
                                   // shown.
                                   EXPECT_FALSE(P->Modified);
                                   Press(P->AutoIndentChk);
                                   Press(P->MemoEnvOptions);
                                   P->BlockIndentEdit->SetText("4");
                                   EXPECT_TRUE(P->Modified);
                                   // Nothing is stored before OK.
                                   EXPECT_FALSE(Source->GetOptions().Contains(soAutoIndent));
                                   // This option belongs to the memo options and auto indent to
                                   // the source options. The page writes to both objects, so each
                                   // is checked before and after OK.
                                   EXPECT_FALSE(GetMemoEnvOptions()->GetOptions().Contains(moLineNumbers));
                                 },
                                 Ok});
  EXPECT_TRUE(Source->GetOptions().Contains(soAutoIndent));
  EXPECT_EQ(Source->GetBlockIndent(), 4);
  EXPECT_TRUE(GetMemoEnvOptions()->GetOptions().Contains(moLineNumbers));
  // The editor on the window follows.
  EXPECT_TRUE(Memo->GetOptions().Contains(moLineNumbers));
  EXPECT_TRUE(Memo->GetStringsOptions().Contains(soAutoIndent));
  EXPECT_EQ(Memo->GetSource()->GetBlockIndent(), 4);
}

TEST_F(EnvOptionsDialog, EditorPageSwitchesThatDependOnEachOther) {
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* P = ShowPage<TEditorOptForm>(F, 0);
                                   ASSERT_TRUE(P);
                                   // Both boxes start unchecked, so the presses can be traced:
                                   // smart tab goes on, then tab characters go on and smart tab
                                   // off, then smart tab goes on and tab characters off. Clearing
                                   // smart tab at the end leaves both off, so having neither is
                                   // allowed.
                                   P->SmartTabChk->SetChecked(false);
                                   P->UseTabCharBox->SetChecked(false);
                                   // Checking either one unchecks the other; unchecking leaves it.
                                   Press(P->SmartTabChk);
                                   Press(P->UseTabCharBox);
                                   EXPECT_TRUE(P->UseTabCharBox->GetChecked());
                                   EXPECT_FALSE(P->SmartTabChk->GetChecked());
                                   Press(P->SmartTabChk);
                                   EXPECT_FALSE(P->UseTabCharBox->GetChecked());
                                   P->SmartTabChk->SetChecked(false);
                                   EXPECT_FALSE(P->UseTabCharBox->GetChecked());
                                   // The gutter numbers need the line numbers, and keep their check.
                                   P->MemoEnvOptions->SetChecked(true);
                                   // Both boxes are checked first, so the press below switches the
                                   // line numbers off. The dependent box is then disabled but not
                                   // cleared, and the user's choice is still there when line
                                   // numbers come back.
                                   P->MemoEnvOptions1->SetChecked(true);
                                   Press(P->MemoEnvOptions);
                                   EXPECT_FALSE(P->MemoEnvOptions1->GetEnabled());
                                   EXPECT_TRUE(P->MemoEnvOptions1->GetChecked());
                                   Cancel(F);
                                 }});
}

TEST_F(EnvOptionsDialog, UnchangedEditorPageAndBadNumbersStoreNothing) {
  TMemoSourceOptions* Source = GetGlobalOptions<TMemoSourceOptions>();
  const TStringsOptions Before = Source->GetOptions();
  const Integer IndentBefore = Source->GetBlockIndent();
  // A page left as it was: OK writes nothing (a key mapping the list lacks stays).
  GetMemoEnvOptions()->SetKeyMapping("NoSuchMapping");
  // The step only shows the page. If OK wrote back every field regardless, the mapping name that
  // the list cannot show would be lost, so this name reveals an unwanted write.
  Drive(ShowEnvironmentOptions, {[&](TForm* F) { ASSERT_TRUE(ShowPage<TEditorOptForm>(F, 0)); }, Ok});
  EXPECT_EQ(GetMemoEnvOptions()->GetKeyMapping(), "NoSuchMapping");
  EXPECT_EQ(Source->GetOptions(), Before);
  // A block indent that is no number: the conversion error, and nothing stored.
  bool Raised = false;
  try {
    // The conversion error passes out of ShowEnvironmentOptions and through Drive to the catch
    // below. It skips Drive's closing check on the number of steps, so Raised is what proves that
    // the dialog got as far as storing.
    Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                     auto* P = ShowPage<TEditorOptForm>(F, 0);
                                     ASSERT_TRUE(P);
                                     Press(P->AutoIndentChk);
                                     P->BlockIndentEdit->SetText("four");
                                     Dialog(F)->SetModalResult(mrOk);
                                   }});
  } catch (const EConvertError& E) {
    Raised = true;
    EXPECT_NE(std::string(E.what()).find("'four' is not a valid integer value"), std::string::npos);
  }
  EXPECT_TRUE(Raised);
  // The flag must be cleared on the exception path too, or no later call in the process could show
  // the dialog.
  EXPECT_FALSE(EnvOptionsRunning);
  // Auto indent was toggled in the same step and is valid by itself. Finding it unchanged shows
  // that one bad number keeps the whole page from being stored, not just its own field.
  EXPECT_EQ(Source->GetOptions(), Before);
  EXPECT_EQ(Source->GetBlockIndent(), IndentBefore);
}

TEST_F(EnvOptionsDialog, DisplayPageAppliesOnOkAndCancelDropsItsChanges) {
  TMemoEnvOptions* G = GetMemoEnvOptions();
  const Integer WidthBefore = G->GetGutterWidth();
  const TColor ColorBefore = G->GetColor();
  // This step is played twice, first ended by Cancel and later by OK. It expects the original
  // gutter width at its start, so it also checks on the second run that nothing of the cancelled
  // round has survived.
  auto ChangeDisplay = [&](TForm* F) {
    auto* P = ShowPage<TDisplayOptForm>(F, 1);
    ASSERT_TRUE(P);
    EXPECT_EQ(P->GutterWidthEdit->GetText(), IntToStr(WidthBefore));
    // The gutter width is taken when its field is left.
    P->GutterWidthEdit->SetFocus();
    // Setting the text alone does not change the option. Moving the focus to another field makes
    // the page read it, and Settle lets that happen before the check.
    P->GutterWidthEdit->SetText("50");
    P->MarginPosEdit->SetFocus();
    Settle();
    // The pages edit a working set of options that is separate from the one in force. Checks
    // inside a step look at the working set, and checks after Drive look at the global one.
    EXPECT_EQ(EnvWorkingOptions()->GetGutterWidth(), 50);
    P->EditorColorEd->SetSelectedColor(clYellow);
    P->EditorColorEd->SetCustomColor(TColor(0x123456));
    EXPECT_EQ(EnvWorkingOptions()->GetColor(), TColor(0x123456));
    // The read-only colour's combo follows its box, which writes the option.
    const bool Was = P->pcbUseReadOnlyColor->GetChecked();
    EXPECT_EQ(P->ReadOnlyColorEd->GetEnabled(), Was);
    // The box's starting state is read and not assumed, so both expectations are stated relative
    // to it: one press inverts the combo's enabled state and the option together.
    Press(P->pcbUseReadOnlyColor);
    EXPECT_EQ(P->ReadOnlyColorEd->GetEnabled(), !Was);
    EXPECT_EQ(EnvWorkingOptions()->GetOptions().Contains(moUseReadOnlyColor), !Was);
    // An emptied Space field stores #0 (the blank itself is shown).
    P->edtSSSpace->SetText("x");
    // Writing "x" first makes sure that emptying the field is a real change, even if it was
    // already empty when the page opened.
    P->edtSSSpace->SetText("");
    EXPECT_EQ(EnvWorkingOptions()->GetSpecialSymbols()->GetSpaceChar(), '\0');
  };
  Drive(ShowEnvironmentOptions, {ChangeDisplay, Cancel});
  // The working set held 50 and the new colour when Cancel was pressed, so the old values here
  // show that they were never copied over.
  EXPECT_EQ(G->GetGutterWidth(), WidthBefore);
  EXPECT_EQ(G->GetColor(), ColorBefore);
  // The next showing starts from the options in force, not from what was cancelled.
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* P = ShowPage<TDisplayOptForm>(F, 1);
                                   ASSERT_TRUE(P);
                                   EXPECT_EQ(P->GutterWidthEdit->GetText(), IntToStr(WidthBefore));
                                 },
                                 Ok});
  // OK on a page that was only looked at leaves the width alone, which gives the next round the
  // same starting point.
  EXPECT_EQ(G->GetGutterWidth(), WidthBefore);
  Drive(ShowEnvironmentOptions, {ChangeDisplay, Ok});
  EXPECT_EQ(G->GetGutterWidth(), 50);
  EXPECT_EQ(G->GetColor(), TColor(0x123456));
  EXPECT_EQ(Memo->GetColor(), TColor(0x123456));
}

TEST_F(EnvOptionsDialog, PickersAndFontSizeOfTheDisplayPage) {
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* P = ShowPage<TDisplayOptForm>(F, 1);
                                   ASSERT_TRUE(P);
                                   // Chosen as a user does: open the list, pick a row.
                                   P->GutterStyleEdit->SetFocus();
                                   AltDown();
                                   ASSERT_TRUE(P->GutterStyleEdit->DroppedDown());
                                   // The list opens on the current style, bsSolid. Two rows down
                                   // pass bsClear and reach bsHorizontal, and Enter accepts the
                                   // row. A different default style would need a different number
                                   // of key presses.
                                   Key(VK_DOWN);
                                   Key(VK_DOWN);
                                   Key(VK_RETURN);
                                   Settle();
                                   EXPECT_EQ(P->GutterStyleEdit->GetText(), "bsHorizontal");
                                   EXPECT_EQ(P->GutterStyleEdit->GetBrushStyle(), bsHorizontal);
                                   EXPECT_EQ(EnvWorkingOptions()->GetGutterBrush()->GetStyle(), bsHorizontal);
                                   // A plain click into the margin picker opens its list.
                                   const TPoint In = P->MarginStyleEdit->ClientToScreen({10, 8});
                                   // The display takes screen coordinates, so the point inside the
                                   // picker is converted first. No Alt+Down is sent here: the
                                   // click alone has to open the list.
                                   HeadlessDisplay().Click(In.X, In.Y);
                                   Settle();
                                   ASSERT_TRUE(P->MarginStyleEdit->DroppedDown());
                                   // One row down from psSolid is psDash.
                                   Key(VK_DOWN);
                                   Key(VK_RETURN);
                                   Settle();
                                   EXPECT_EQ(P->MarginStyleEdit->GetText(), "psDash");
                                   EXPECT_EQ(EnvWorkingOptions()->GetMarginPen()->GetStyle(), psDash);
                                   // A size the list lacks leaves it without selection but is kept.
                                   P->FontSizeEdit->SetFocus();
                                   // The field is emptied so that the typed digits make up the
                                   // whole text; otherwise they would be added to the size already
                                   // shown. The digits are typed as keys so that the field's own
                                   // change handling runs.
                                   P->FontSizeEdit->SetText("");
                                   Type("13");
                                   Settle();
                                   EXPECT_EQ(EnvWorkingOptions()->GetFont()->GetSize(), 13);
                                   // The list still has its 16 sizes, so a typed size is used
                                   // without being added as a new row.
                                   EXPECT_EQ(P->FontSizeEdit->GetItems()->GetCount(), 16);
                                 },
                                 Ok});
  EXPECT_EQ(GetMemoEnvOptions()->GetGutterBrush()->GetStyle(), bsHorizontal);
  EXPECT_EQ(GetMemoEnvOptions()->GetMarginPen()->GetStyle(), psDash);
  EXPECT_EQ(GetMemoEnvOptions()->GetFont()->GetSize(), 13);
  // Shown again: the pickers hold the stored styles; the size the list
  // lacks stands in the field with no row selected.
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* P = ShowPage<TDisplayOptForm>(F, 1);
                                   ASSERT_TRUE(P);
                                   EXPECT_EQ(P->GutterStyleEdit->GetText(), "bsHorizontal");
                                   EXPECT_EQ(P->MarginStyleEdit->GetPenStyle(), psDash);
                                   // An index of -1 together with the text "13" is the expected
                                   // state for a size outside the list. Code that reads the size
                                   // from the selected row would miss it.
                                   EXPECT_EQ(P->FontSizeEdit->GetItemIndex(), -1);
                                   EXPECT_EQ(P->FontSizeEdit->GetText(), "13");
                                   SaveShot(F, "editor-dialogs-TEnvForm-Pickers");
                                 },
                                 Cancel});
}

TEST_F(EnvOptionsDialog, ColourSchemeRecoloursTheStylesAndTheEditor) {
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* C = ShowPage<TColorsOptForm>(F, 2);
                                   ASSERT_TRUE(C);
                                   ASSERT_EQ(C->ComboBox1->GetItems()->GetCount(), 4);
                                   EXPECT_EQ(C->ComboBox1->GetItems()->GetStrings(3), "Twilight");
                                   // Open Display first: it follows the editor colour.
                                   auto* D = ShowPage<TDisplayOptForm>(F, 1);
                                   ASSERT_TRUE(D);
                                   // The result is not needed, because the tab keeps the page it
                                   // made and C still points to it. The call only brings the
                                   // Colors tab back to the front.
                                   ShowPage<TColorsOptForm>(F, 2);
                                   C->ComboBox1->SetItemIndex(3);
                                   // Setting the index picks the row, and the direct call to the
                                   // handler stands in for the user's choice. The scheme is
                                   // applied in the handler.
                                   C->ComboBox1Change(C->ComboBox1);
                                   TTextStyles* S = EnvWorkingOptions()->GetTextStyles();
                                   // Styles are looked up by name, so the check does not depend on
                                   // their position in the set.
                                   TTextStyle* R = S->GetItem(S->IndexOfName("Reserved words"));
                                   EXPECT_EQ(R->GetFont()->GetColor(), clAqua);
                                   EXPECT_EQ(R->GetColor(), clBlack);
                                   EXPECT_TRUE(R->GetFont()->GetStyle().Contains(fsBold));
                                   EXPECT_EQ(EnvWorkingOptions()->GetColor(), clBlack);
                                   EXPECT_EQ(EnvWorkingOptions()->GetColorSchema(), "Twilight");
                                   // The Display page was made before the scheme was chosen, so
                                   // its colour box must be updated by the change itself and not
                                   // by being filled when the page is created.
                                   EXPECT_EQ(D->EditorColorEd->GetSelectedColor(), clBlack);
                                   // The list shows the first style, with its colours.
                                   EXPECT_EQ(C->Elements->GetItemIndex(), 0);
                                   EXPECT_EQ(C->BackColor->GetSelectedColor(), clBlack);
                                   // Not yet in force.
                                   EXPECT_NE(GetMemoEnvOptions()->GetColor(), clBlack);
                                 },
                                 Ok});
  EXPECT_EQ(GetMemoEnvOptions()->GetColor(), clBlack);
  EXPECT_EQ(GetMemoEnvOptions()->GetColorSchema(), "Twilight");
  EXPECT_EQ(Memo->GetColor(), clBlack);
  // The pixel check reads what has been drawn, so the editor has to be repainted before it.
  Memo->Invalidate();
  Pump();
  // Past the text of the first line: the editor's background is black now.
  EXPECT_EQ(PixelAt(Memo, Memo->GetWidth() - 40, 6), ColorToRGB(clBlack));
}

TEST_F(EnvOptionsDialog, ColorsPageEditsTheSelectedStyle) {
  GetMemoEnvOptions()->SetColorSchema("Nothing registered");
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* C = ShowPage<TColorsOptForm>(F, 2);
                                   ASSERT_TRUE(C);
                                   // An unknown scheme name selects the first entry, unapplied.
                                   EXPECT_EQ(C->ComboBox1->GetItemIndex(), 0);
                                   EXPECT_EQ(EnvWorkingOptions()->GetColorSchema(), "Nothing registered");
                                   TTextStyles* S = EnvWorkingOptions()->GetTextStyles();
                                   // "Whitespace"'s background is the editor colour; another's is not.
                                   C->Elements->SetItemIndex(0);
                                   C->ElementsClick(C->Elements);
                                   C->BackColor->SetCustomColor(TColor(0x204060));
                                   // The row at index 0 is linked to the editor, so its background
                                   // also becomes the editor colour. The test gives the "String"
                                   // style a different value next, to show that the link does not
                                   // hold there.
                                   EXPECT_EQ(EnvWorkingOptions()->GetColor(), TColor(0x204060));
                                   const Integer Str = S->IndexOfName("String");
                                   // The same index is used for the list and for the style set, so
                                   // the rows of Elements must stay in the order of the styles.
                                   // Sorting the list would make the page edit the wrong style.
                                   C->Elements->SetItemIndex(Str);
                                   C->ElementsClick(C->Elements);
                                   C->BackColor->SetCustomColor(TColor(0x665544));
                                   EXPECT_EQ(S->GetItem(Str)->GetColor(), TColor(0x665544));
                                   EXPECT_EQ(EnvWorkingOptions()->GetColor(), TColor(0x204060));
                                   // Bold toggles only the bold bit of that style.
                                   const bool Italic = S->GetItem(Str)->GetFont()->GetStyle().Contains(fsItalic);
                                   // The box must be unchecked here, since the single press is
                                   // meant to switch bold on. Italic is compared with its earlier
                                   // value because its default is not what is being tested.
                                   EXPECT_FALSE(C->BoldChk->GetChecked());
                                   Press(C->BoldChk);
                                   EXPECT_TRUE(S->GetItem(Str)->GetFont()->GetStyle().Contains(fsBold));
                                   EXPECT_EQ(S->GetItem(Str)->GetFont()->GetStyle().Contains(fsItalic), Italic);
                                   // A name that is not registered rebuilds the default styles.
                                   C->ComboBox1->GetItems()->Add("Homemade");
                                   // The four built-in schemes take rows 0 to 3, so the added name
                                   // stands at row 4.
                                   C->ComboBox1->SetItemIndex(4);
                                   C->ComboBox1Change(C->ComboBox1);
                                   EXPECT_EQ(EnvWorkingOptions()->GetColorSchema(), "Homemade");
                                   // S and Str are used again after the rebuild: the set is
                                   // refilled in place and "String" keeps its index. Both the
                                   // colour and the bold bit set above must be gone.
                                   EXPECT_NE(S->GetItem(Str)->GetColor(), TColor(0x665544));
                                   EXPECT_FALSE(S->GetItem(Str)->GetFont()->GetStyle().Contains(fsBold));
                                 },
                                 Cancel});
  EXPECT_EQ(GetMemoEnvOptions()->GetColorSchema(), "Nothing registered");
}

TEST_F(EnvOptionsDialog, SchemeTablesSkipStylesTheSetLacks) {
  TTextStyles Styles(nullptr);
  Styles.SetDefaultStyles();
  // A style is removed so that the scheme table has an entry with no match. The entry has to be
  // skipped: IndexOfName still answers -1 afterwards, so the scheme did not add the style again,
  // and the other styles were still coloured.
  Styles.Delete(Styles.IndexOfName("Comment"));
  ApplyOceanScheme(&Styles);
  TTextStyle* Ws = Styles.GetItem(Styles.IndexOfName("Whitespace"));
  EXPECT_EQ(Ws->GetColor(), clAqua);
  EXPECT_EQ(Styles.IndexOfName("Comment"), -1);
  // Marked Block drives the selection colours and keeps its own background.
  TTextStyle* Mb = Styles.GetItem(Styles.IndexOfName("Marked Block"));
  EXPECT_EQ(Mb->GetUpdateMemoColors(), mcSelection);
  // With the memo colour in use, the style would take the editor's background and the selection
  // would not stand out from it.
  EXPECT_FALSE(Mb->GetUseMemoColor());
  EXPECT_EQ(Mb->GetColor(), clBlue);
  EXPECT_EQ(FindColorSchemeProc(TDCMemo::StaticClass(), "OCEAN"), &ApplyOceanScheme);
  // An unknown name answers null and does not fall back to some scheme, so a caller has to check
  // the result before calling it.
  EXPECT_EQ(FindColorSchemeProc(TDCMemo::StaticClass(), "Sunset"), nullptr);
}

TEST_F(EnvOptionsDialog, PagesGrowTheDialogAndEnterReachesOk) {
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   TEnvForm* D = Dialog(F);
                                   const Integer H0 = D->ClientHeight();
                                   auto* P = ShowPage<TDisplayOptForm>(F, 1);
                                   ASSERT_TRUE(P);
                                   // The Display page is the tallest: the dialog grew to hold it.
                                   EXPECT_GE(D->ClientHeight(), H0);
                                   EXPECT_GE(D->PageProps->Pages(1)->ClientHeight(), 341);
                                   // H1 is the height after the tallest page has been shown. The
                                   // Colors page needs less, and the dialog must keep H1 instead
                                   // of shrinking, so its buttons do not move as the user changes
                                   // tabs.
                                   const Integer H1 = D->ClientHeight();
                                   SaveShot(D, "editor-dialogs-TEnvForm-Display");
                                   auto* C = ShowPage<TColorsOptForm>(F, 2);
                                   ASSERT_TRUE(C);
                                   EXPECT_EQ(D->ClientHeight(), H1);
                                   // The focus is put on a list and not on a button, so the Enter
                                   // of the next step can close the dialog only by reaching the
                                   // default OK button. If it did not, Drive would report a form
                                   // that is still open.
                                   C->Elements->SetFocus();
                                 },
                                 [](TForm*) { Key(VK_RETURN); }});
}

}  // namespace

namespace {

TEST_F(EnvOptionsDialog, ColourSchemeFilesThroughTheFileDialogs) {
  sxtest::TScratchDir Scratch("eddlg-rgb");
  const std::string Dir = Scratch.Path().string();
  const AnsiString Chosen = Dir + "/mine.txt";
  TDialogScript Script;
  // The answers are used in the order of the dialogs: the save gets mine.txt, the first open gets
  // mine.RGB, and the second open is cancelled. Adding a file dialog to the step means adding an
  // answer at the matching place.
  Script.ThenFile(Chosen).ThenFile(Dir + "/mine.RGB").Then(mrCancel);
  Drive(ShowEnvironmentOptions, {[&](TForm* F) {
                                   auto* C = ShowPage<TColorsOptForm>(F, 2);
                                   ASSERT_TRUE(C);
                                   TTextStyles* S = EnvWorkingOptions()->GetTextStyles();
                                   const Integer Str = S->IndexOfName("String");
                                   S->GetItem(Str)->SetColor(TColor(0x0A0B0C));
                                   // Saved under the chosen name with the scheme extension.
                                   C->SaveButtonClick(C->SaveButton);
                                   // The chosen name ended in .txt, so its extension is replaced
                                   // and not extended: mine.txt becomes mine.RGB. The scripted
                                   // open relies on exactly this name.
                                   EXPECT_TRUE(std::filesystem::exists(Dir + "/mine.RGB"));
                                   // The colour is changed after saving, so finding the old value
                                   // again can only come from the loaded file.
                                   S->GetItem(Str)->SetColor(clWhite);
                                   C->OpenButtonClick(C->OpenButton);
                                   EXPECT_EQ(S->GetItem(Str)->GetColor(), TColor(0x0A0B0C));
                                   // The list shows the loaded set.
                                   EXPECT_EQ(C->Elements->GetItems()->GetCount(), S->Count());
                                   // A cancelled open changes nothing.
                                   C->OpenButtonClick(C->OpenButton);
                                   EXPECT_EQ(S->GetItem(Str)->GetColor(), TColor(0x0A0B0C));
                                 },
                                 Cancel});
  // Three questions for three scripted answers show that each button click asked once, the
  // cancelled one included. The captions and the filter are then checked by position.
  ASSERT_EQ(Script.Asked().size(), 3u);
  EXPECT_EQ(Script.Asked()[0].Caption, "Save color styles");
  EXPECT_EQ(Script.Asked()[1].Caption, "Load color styles");
  EXPECT_EQ(Script.Asked()[1].Filter, "Color scheme (*.rgb)|*.RGB");
}

}  // namespace
