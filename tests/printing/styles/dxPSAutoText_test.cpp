/*
 * Checks how header and footer texts kept as AutoText entries are split, listed, offered and
 * edited. One group builds the entry menu or the function tool bar, clicks an item and listens
 * through a subscriber for the published text. Another group runs the edit dialog on a virtual
 * clock, feeding it keys and clicks through the headless display. The function library, the
 * builder factory and the format object are shared by the whole process, so what one test changes
 * in them matters to the code that runs after it.
 */
#include "printing/styles/dxPSAutoText.h"

#include <cstdlib>
#include <functional>

#include "controls/ControlsTestSupport.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Canvas.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSUtl.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/styles/StylesTestSupport.h"
#include "printing/styles/dxPSAutoTextDlg.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "support/FormInput.h"
#include "support/GoldenPictures.h"

namespace {

using stylestest::Drive;
using stylestest::ShownModalForm;
using stylestest::StylesTest;

// Commas separate the parts, blanks around a part are trimmed, and a part that is absent comes
// back empty.
TEST(AutoTextEntries, SplitIntoLeftCentreAndRight) {
  struct TCase {
    const char* Entry;
    const char* Left;
    const char* Centre;
    const char* Right;
  };
  // A fourth part is dropped, so "a,b,c,d" gives a, b and c. Leading commas count: ",,right" has
  // two empty parts and fills only the right one.
  const TCase Cases[] = {
      {"a,b,c,d", "a", "b", "c"},
      {"  x  ", "x", "", ""},
      {", -[Page #]- ,", "", "-[Page #]-", ""},
      {"left,", "left", "", ""},
      {",,right", "", "", "right"},
      {"", "", "", ""},
      {" a , b ", "a", "b", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Entry);
    // Filled beforehand, so a part that the split left untouched would show up as "old". For
    // "left," both the centre and the right must be overwritten with "".
    AnsiString L = "old", M = "old", R = "old";
    SplitAutoTextEntry(C.Entry, L, M, R);
    EXPECT_EQ(L, C.Left);
    EXPECT_EQ(M, C.Centre);
    EXPECT_EQ(R, C.Right);
  }
}

class AutoTextTest : public StylesTest {};

TEST_F(AutoTextTest, TheDefaultEntries) {
  // The order counts as well as the texts, because the menu tests below click items 1, 5 and 8 and
  // expect the entries found here at those places.
  const std::vector<std::string> Want = {
      ", -[Page #]- ,",
      "[User Name], Page [Page #], [Date Printed]",
      "Confidential, Page [Page #], [Date Printed]",
      "Created By [User Name]",
      "Created On [Date & Time Printed]",
      "Printed By [User Name]",
      "Printed On [Date & Time Printed]",
      "Last Printed [Date & Time Printed]",
      "Page [Page # of Pages #]",
  };
  TStrings* E = GetDefaultAutoTextEntries();
  ASSERT_EQ(E->GetCount(), Integer(Want.size()));
  for (size_t I = 0; I < Want.size(); ++I) EXPECT_EQ(E->GetStrings(Integer(I)), Want[I]);
  AnsiString L, M, R;
  SplitAutoTextEntry(E->GetStrings(0), L, M, R);
  EXPECT_EQ(L, "");
  EXPECT_EQ(M, "-[Page #]-") << "the page number, framed by dashes, in the centre only";
  EXPECT_EQ(R, "");

  // Without the page number and date functions, their parts are left out.
  TdxHFFunctionLibrary Small;
  // Only the user name function is known to this library, so a part with any other template has to
  // go.
  Small.Add(TdxHFUserNameFunction::StaticClass());
  TdxHFFunctionLibrary* Own = HFFunctionLibrary;
  // The fill finds its functions through this global. Small lives on the stack, so the global must
  // point back at the old library before the test ends.
  HFFunctionLibrary = &Small;
  TStringList Without;
  FillDefaultAutoTextEntries(&Without);
  HFFunctionLibrary = Own;
  // Four of the nine entries remain. "[User Name], Page [Page #], [Date Printed]" shrinks to its
  // first part and "Confidential, Page [Page #], [Date Printed]" to its first word, while an entry
  // such as "Created On [Date & Time Printed]" has no part left and disappears.
  EXPECT_EQ(Without.GetCommaText(),
            "\"[User Name]\",Confidential,\"Created By [User Name]\",\"Printed By [User Name]\"");
}

// A builder of this test: it records what it was asked to build.
class TTestAutoTextBuilder : public TAbstractdxPSAutoHFTextMenuBuilder {
  SX_CLASS(TTestAutoTextBuilder, TAbstractdxPSAutoHFTextMenuBuilder)
public:
  // Static because the test hands the factory a class and holds no builder object that it could
  // ask.
  static inline int Built = 0;
  void BuildAutoHFTextMenu(TComponent*, TObject*, bool, TStrings* AEntries, TNotifyEvent, TNotifyEvent) override {
    Built = AEntries->GetCount();
  }
  // A fixed answer, whatever was clicked. It lets a test tell an index that came from this builder
  // from one taken from the item's own position.
  Integer ExtractEntryIndex(TObject*) override { return 1; }
};

TEST_F(AutoTextTest, TheFactoryUsesTheBuilderRegisteredLast) {
  // Taking the builders away one at a time shows the order behind the choice: the class registered
  // last wins, then the one before it.
  TdxPSAutoHFTextMenuBuilderFactory* F = PSAutoHFTextMenuBuilderFactory();
  // The start-up registers the bar-based preview window's builder last.
  EXPECT_EQ(F->GetActualBuilderClass(), TdxBarPSAutoHFTextMenuBuilder::StaticClass());
  F->UnregisterBuilder(TdxBarPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  // With nothing registered the factory still answers with the standard class, so the menu further
  // down can be built in this state.
  F->UnregisterBuilder(TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TdxStandardPSAutoHFTextMenuBuilder::StaticClass()) << "none registered";

  TComponent Owner(nullptr);
  // Owned by Owner, which frees it at the end of the test, so there is no delete here.
  auto* Manager = new TdxPrintStyleManager(&Owner);
  TPopupMenu Menu(nullptr);
  auto* Root = new TMenuItem(&Menu);
  Menu.Items()->Add(Root);
  // The last argument asks for the edit item. With it the nine entries take places 0 to 8, the
  // line place 9 and the edit item place 10.
  Manager->BuildAutoHFTextEntriesMenu(Root, nullptr, true);
  ASSERT_EQ(Root->Count(), 9 + 2) << "the entries, a line and the edit item";
  EXPECT_EQ(Root->Items(1)->GetCaption(), "[User Name], Page [Page #], [Date Printed]");
  // The tag holds the index of the entry in the list.
  EXPECT_EQ(Root->Items(1)->GetTag(), 1);
  EXPECT_EQ(Root->Items(9)->GetCaption(), "-");
  EXPECT_EQ(Root->Items(10)->GetCaption(), "AutoTe&xt...");
  // The same root is filled again, so the old items must go first: 11 items become 9, not 20.
  Manager->BuildAutoHFTextEntriesMenu(Root, nullptr, false);
  EXPECT_EQ(Root->Count(), 9) << "built anew";

  // The chosen entry reaches the subscribers, with the manager as sender.
  std::vector<std::string> Chosen;
  TdxHFTextEntryChooseSubscriber Sub({TdxHFTextEntryChooseEvent::StaticClass()});
  // Derived from TObject so that its method can serve as an event handler. It keeps the sender,
  // because subscribers should see the manager there and not the menu item.
  struct THear : TObject {
    std::vector<std::string>* C;
    TObject* Sender = nullptr;
    void Heard(TObject* S, const AnsiString& E) {
      C->push_back(E);
      Sender = S;
    }
  } Hear;
  Hear.C = &Chosen;
  Sub.OnHFTextEntryChoose = TdxHFTextEntryChooseNotify(&Hear, &THear::Heard);
  Root->Items(5)->Click();
  EXPECT_EQ(Chosen, (std::vector<std::string>{"Printed By [User Name]"}));
  EXPECT_EQ(Hear.Sender, Manager);

  // The standard builder is registered after the test's own and hides it. Once it is unregistered,
  // the earlier registration is in force again.
  F->RegisterBuilder(TTestAutoTextBuilder::StaticClass());
  F->RegisterBuilder(TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  F->UnregisterBuilder(TdxStandardPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TTestAutoTextBuilder::StaticClass());
  Manager->BuildAutoHFTextEntriesMenu(Root, nullptr, true);
  // The builder receives the nine entries alone, although the edit item was asked for: the line
  // and that item are not part of the list.
  EXPECT_EQ(TTestAutoTextBuilder::Built, 9);
  // The test builder adds no items, so the root still holds those of the last standard build. The
  // click on item 5 asks the current builder for the index, gets 1, and entry 1 is published.
  Root->Items(5)->Click();  // the test builder names entry 1
  EXPECT_EQ(Chosen.back(), "[User Name], Page [Page #], [Date Printed]");
  // The factory outlives this test, so the test's class must not stay registered.
  F->UnregisterBuilder(TTestAutoTextBuilder::StaticClass());
}

// Gives each test a tool bar on a form of its own. The image list and the templates are members,
// so they stay alive across several builds of the same bar.
class FunctionToolBarTest : public StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 400, 120);
    // The form owns the bar, which is why the tear-down deletes only the form.
    Bar = new TToolBar(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(0, 0, 100, 24);
    GetHFFunctionTemplates(&Templates);
  }
  void TearDown() override {
    delete Form;
    StylesTest::TearDown();
  }
  // Finds the AutoText button by its type, since it is the speed button among the bar's controls.
  // The answer is null when the bar was built without one, and it must be fetched again after a
  // rebuild, which replaces the controls.
  TSpeedButton* AutoTextButton() {
    for (Integer I = 0; I < Bar->ControlCount(); ++I)
      if (auto* B = dynamic_cast<TSpeedButton*>(Bar->Controls(I))) return B;
    return nullptr;
  }
  TForm* Form = nullptr;
  TToolBar* Bar = nullptr;
  TImageList Images{nullptr};
  TStringList Templates;
};

TEST_F(FunctionToolBarTest, ANarrowParentShowsOnlyTheButtonsThatFitBesideTheAutoTextButton) {
  TComponent Owner(nullptr);
  auto* Manager = new TdxPrintStyleManager(&Owner);
  // The manager's own click handler, so a click in the popup takes the same way to the subscribers
  // as one in the manager's menu.
  const TNotifyEvent Entry(Manager, &TdxPrintStyleManager::AutoHFTextEntryClick);
  BuildHFFunctionToolBar(Bar, &Images, false, Entry, TNotifyEvent(), Manager->GetAutoHFTextEntries(), &Templates,
                         true);
  ASSERT_NE(AutoTextButton(), nullptr);
  const Integer AutoWidth = AutoTextButton()->GetWidth();
  EXPECT_EQ(Bar->ButtonCount(), 8) << "wide enough for all";
  // Each function button is 23 pixels wide, so eight take 184. The AutoText button follows at 184,
  // and 4 pixels are added to the width of the whole bar.
  EXPECT_EQ(Bar->GetWidth(), 8 * 23 + AutoWidth + 4);
  EXPECT_EQ(Images.Count(), 8);
  EXPECT_EQ(Bar->Buttons(3)->GetHint(), "Date and Time Printed");
  // Images go in by function order, so button 3 shows image 3.
  EXPECT_EQ(Bar->Buttons(3)->GetImageIndex(), 3);
  EXPECT_EQ(AutoTextButton()->GetLeft(), 8 * 23);

  // Three buttons take 69 pixels. The 10 spare ones are fewer than the 23 a fourth would need, so
  // it is left out.
  Form->SetClientWidth(AutoWidth + 8 + 3 * 23 + 10);  // room for three
  BuildHFFunctionToolBar(Bar, &Images, true, Entry, TNotifyEvent(), Manager->GetAutoHFTextEntries(), &Templates,
                         true);
  EXPECT_EQ(Bar->ButtonCount(), 3);
  EXPECT_EQ(Bar->GetWidth(), 3 * 23 + AutoWidth + 4);
  EXPECT_EQ(Bar->GetLeft(), (Form->ClientWidth() - Bar->GetWidth()) / 2) << "centred";
  // Three function buttons and the AutoText button. Had the rebuild kept the nine earlier
  // controls, there would be 13.
  EXPECT_EQ(Bar->ControlCount(), 4) << "the old buttons went";
  EXPECT_TRUE(Bar->GetVisible());
  // A picture is written only when the variable names a folder, and nothing in the test depends on
  // it.
  if (const char* Shots = std::getenv("SX_SHOTS_DIR")) {
    Form->Show();
    App->ProcessMessages();
    TRect R;
    GetWindowRect(Form->Handle(), &R);
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/function_toolbar.png", &R);
  }

  // The popup lists the entries; choosing one publishes it.
  auto* Popup = dynamic_cast<TPopupMenu*>(TagToObject(AutoTextButton()->GetTag()));
  // The AutoText button keeps its popup menu as an object in its tag.
  ASSERT_NE(Popup, nullptr);
  // No line and no edit item here: the edit handler passed to the build is empty.
  ASSERT_EQ(Popup->Items()->Count(), 9);
  std::vector<std::string> Chosen;
  TdxHFTextEntryChooseSubscriber Sub({TdxHFTextEntryChooseEvent::StaticClass()});
  struct THear : TObject {
    std::vector<std::string>* C;
    void Heard(TObject*, const AnsiString& E) { C->push_back(E); }
  } Hear;
  Hear.C = &Chosen;
  Sub.OnHFTextEntryChoose = TdxHFTextEntryChooseNotify(&Hear, &THear::Heard);
  Popup->Items()->Items(8)->Click();
  EXPECT_EQ(Chosen, (std::vector<std::string>{"Page [Page # of Pages #]"}));

  // No templates and no AutoText button: nothing to show.
  BuildHFFunctionToolBar(Bar, &Images, false, Entry, TNotifyEvent(), nullptr, nullptr, false);
  // A bar that was filled before loses its controls and is hidden, so no empty strip stays on the
  // parent.
  EXPECT_EQ(Bar->ControlCount(), 0);
  EXPECT_FALSE(Bar->GetVisible());
}

// --- the dialog ---

// The modal loop waits on the virtual clock, so the idle steps run.
class AutoTextDialogTest : public StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    UseVirtualClock();
  }
  void TearDown() override {
    // The handler is taken away before the real clock returns, so no step of this test is left to
    // run later.
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    StylesTest::TearDown();
  }
};

// Drive makes the call that blocks in the modal loop and runs the steps in order while the dialog
// is up. A step usually ends with some input, and the next one begins by checking its effect.
TEST_F(AutoTextDialogTest, EntriesAreAddedWithEnterDeletedAndComeBackSorted) {
  TStringList Entries;
  Entries.Add("zeta");
  Entries.Add("Alpha");
  // Set by the first step and used by the later ones. It is valid only while the dialog runs, so
  // the results are read from Entries afterwards.
  TdxfmAutoText* D = nullptr;
  bool Ok = false;
  Drive([&] { Ok = ShowAutoHFTextEntriesDlg(&Entries); },
        {
            [&](TForm* F) {
              D = dynamic_cast<TdxfmAutoText*>(F);
              ASSERT_NE(D, nullptr);
              EXPECT_EQ(D->GetCaption(), "Edit AutoText Entries");
              EXPECT_FALSE(D->btnHelp->GetVisible());
              EXPECT_EQ(D->GetActiveControl(), D->cbxAutoEntries);
              // Emptied first, so that "middle" is the whole text and not an addition to whatever
              // the box showed.
              D->cbxAutoEntries->SetText("");
              sxtest::Type("middle");
            },
            [&](TForm*) {
              // The two buttons exclude each other: a text not in the list can be added, one that
              // is in it can be deleted.
              EXPECT_TRUE(D->btnAdd->GetEnabled());
              EXPECT_FALSE(D->btnDelete->GetEnabled());
              sxtest::Key(VK_RETURN);
            },
            [&](TForm*) {
              // The entries went in as zeta, Alpha and then middle, but the list is kept sorted.
              EXPECT_EQ(D->cbxAutoEntries->GetItems()->GetCommaText(), "Alpha,middle,zeta");
              EXPECT_EQ(D->cbxAutoEntries->GetText(), "") << "cleared for the next";
              EXPECT_EQ(D->GetActiveControl(), D->cbxAutoEntries);
              sxtest::Type("ZETA");
            },
            [&](TForm*) {
              EXPECT_FALSE(D->btnAdd->GetEnabled()) << "an existing entry, whatever its case";
              EXPECT_TRUE(D->btnDelete->GetEnabled());
              sxtest::Key(VK_RETURN);  // swallowed: nothing to add
              // Return adds no second zeta, and the dialog stays open for the steps that follow.
              EXPECT_EQ(D->cbxAutoEntries->GetItems()->GetCount(), 3);
            },
            [&](TForm*) {
              // Alt+D is the Delete button's key.
              HeadlessDisplay().KeyDown(VK_MENU);
              // Must come while Alt is still down, or it would be an ordinary letter and not the
              // button's key.
              HeadlessDisplay().KeyPress('D');
              HeadlessDisplay().KeyUp(VK_MENU);
            },
            [&](TForm*) {
              // Typing "ZETA" was enough to delete "zeta". That was index 2 of three, so the
              // selection moves to index 1, the new last one.
              EXPECT_EQ(D->cbxAutoEntries->GetItems()->GetCommaText(), "Alpha,middle");
              EXPECT_EQ(D->cbxAutoEntries->GetItemIndex(), 1) << "the last entry takes the place";
              sxtest::ClickAt(D->btnOK, 10, 10);
            },
        });
  EXPECT_TRUE(Ok);
  // OK writes the dialog's list back, so the caller's entries now have its sorted order.
  EXPECT_EQ(Entries.GetCommaText(), "Alpha,middle");
  // Nothing drives this call, so without a list it must return at once and open no dialog.
  EXPECT_FALSE(ShowAutoHFTextEntriesDlg(nullptr));
}

TEST_F(AutoTextDialogTest, EscapeCancelsAndLeavesTheEntries) {
  TStringList Entries;
  Entries.Add("one");
  // Starts as true, so the false below must come from the call. "two" does get into the dialog's
  // list with Return, yet the caller's entries stay as they were, because only OK copies them
  // back.
  bool Ok = true;
  Drive([&] { Ok = ShowAutoHFTextEntriesDlg(&Entries); },
        {
            [&](TForm*) { sxtest::Type("two"); },
            [&](TForm*) { sxtest::Key(VK_RETURN); },
            [&](TForm*) { sxtest::Key(VK_ESCAPE); },
        });
  EXPECT_FALSE(Ok);
  EXPECT_EQ(Entries.GetCommaText(), "one");
}

// The form is shown without a modal loop, so the test has to pump the messages itself after each
// change of focus and each click.
TEST_F(AutoTextDialogTest, FunctionButtonsInsertTheirTemplateWhileTheEntryHasTheFocus) {
  TdxfmAutoText* D = dxPSCreateForm<TdxfmAutoText>(nullptr);
  D->Show();
  App->ProcessMessages();
  ASSERT_EQ(D->tbrFunctions->ButtonCount(), 8);
  D->cbxAutoEntries->SetFocus();
  App->ProcessMessages();
  EXPECT_TRUE(D->tbrFunctions->Buttons(0)->GetEnabled()) << "on while the entry has the focus";
  sxtest::Type("Page ");
  // The point lies near the middle of the 23 pixel wide button. The template is put after the
  // typed text and replaces none of it.
  sxtest::ClickAt(D->tbrFunctions->Buttons(0), 11, 11);
  App->ProcessMessages();
  EXPECT_EQ(D->cbxAutoEntries->GetText(), "Page [Page #]");
  D->btnAdd->SetFocus();
  App->ProcessMessages();
  EXPECT_FALSE(D->tbrFunctions->Buttons(0)->GetEnabled()) << "off once it leaves";
  dxPSFreeForm(D);
}

// The dialog with an entry of three parts: the tool bar with its glyphs,
// the list, and the preview with the parts expanded and placed left, centre
// and right. Compared with the reviewed golden at chosen pixels (the
// frames, the glyphs and the ink of each preview part).
TEST_F(AutoTextDialogTest, ScreenshotMatchesTheReviewedGolden) {
  // Fixes what the preview expands: with start page 1 and current page 3 the page number is 1 + 3
  // - 1 = 3, and the user name is alice. Without this the pixels would depend on the surroundings.
  HFFunctionFormatObject->CurrentPage = 3;
  HFFunctionFormatObject->TotalPages = 9;
  HFFunctionFormatObject->StartPageIndex = 1;
  HFFunctionFormatObject->UserName = "alice";
  TdxfmAutoText* D = dxPSCreateForm<TdxfmAutoText>(nullptr);
  TStringList Entries;
  Entries.Add("[User Name], Page [Page #], Draft");
  Entries.Add("Confidential");
  D->SetEntries(&Entries);
  D->Show();
  D->cbxAutoEntries->SetFocus();
  // Looked up by its text, because the dialog sorts its list and an entry need not keep the place
  // it was given.
  D->SelectEntry(D->cbxAutoEntries->GetItems()->IndexOf("[User Name], Page [Page #], Draft"));
  App->ProcessMessages();
  EXPECT_TRUE(D->btnDelete->GetEnabled());
  EXPECT_FALSE(D->btnAdd->GetEnabled());
  // The screen's pixels: child windows (the combo's edit and list) as shown.
  TRect Window;
  GetWindowRect(D->Handle(), &Window);
  if (const char* Shots = std::getenv("SX_SHOTS_DIR"))
    HeadlessDisplay().SaveScreenshot(std::string(Shots) + "/autotext_dialog.png", &Window);
  // A COLORREF has red in its lowest byte. This swaps red and blue to give 0xRRGGBB, so pure red,
  // 0x0000FF, becomes 0xFF0000.
  auto Screen = [&](TControl* C, Integer X, Integer Y) {
    const COLORREF Px = sxtest::PixelAt(C, X, Y);
    return std::uint32_t(((Px & 0xFF) << 16) | (Px & 0xFF00) | ((Px >> 16) & 0xFF));
  };
  const std::uint32_t White = 0xFFFFFF, Black = 0x000000;

  // The preview's frame and fill, whatever the fonts, and ink in each third.
  TdxAutoTextPreviewBox* P = D->pbxPreview;
  EXPECT_EQ(Screen(P, 0, 5), Black);
  EXPECT_EQ(Screen(P, 5, 2), White);
  // Counts the pixels that are not white in the columns From up to but not including To. Three
  // rows at the top and bottom are skipped, or the frame would count as ink.
  auto InkIn = [&](Integer From, Integer To) {
    int N = 0;
    for (Integer X = From; X < To; ++X)
      for (Integer Y = 3; Y < P->GetHeight() - 3; ++Y)
        if (Screen(P, X, Y) != White) ++N;
    return N;
  };
  // A box 304 pixels wide gives thirds of 100, searched in columns 3 to 99, 103 to 199 and 203 to
  // 300. The gaps keep the frame and the borders between the parts out of the count.
  const Integer Third = (P->GetWidth() - 4) / 3;
  EXPECT_GT(InkIn(3, Third), 0) << "left";
  EXPECT_GT(InkIn(Third + 3, 2 * Third), 0) << "centre";
  EXPECT_GT(InkIn(2 * Third + 3, P->GetWidth() - 3), 0) << "right";

  // Chosen pixels away from text: the tool bar's glyphs, the preview's
  // frame, the buttons' edges, the list's selection bar.
  std::vector<std::pair<TControl*, TPoint>> Points;
  // Four points on each of the eight buttons, 32 in all. B * 23 is a button's left edge, so the
  // first point of button 2 lies at 46 + 6 = 52.
  for (int B = 0; B < 8; ++B)
    for (TPoint Q : {TPoint{6, 6}, TPoint{11, 11}, TPoint{14, 8}, TPoint{8, 15}})
      Points.push_back({D->tbrFunctions, {B * 23 + Q.X, Q.Y}});
  Points.push_back({P, {0, 2}});
  Points.push_back({P, {P->GetWidth() - 1, P->GetHeight() - 1}});
  for (TButton* Btn : {D->btnAdd, D->btnDelete, D->btnOK, D->btnCancel}) {
    Points.push_back({Btn, {0, 5}});
    Points.push_back({Btn, {Btn->GetWidth() - 1, 5}});
  }
  Points.push_back({D->cbxAutoEntries, {D->cbxAutoEntries->GetWidth() - 8, 27}});
  // The points are given in each control's own coordinates and are turned into places within the
  // window before the comparison.
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("printing/styles/autotext_dialog.png"), Window,
                                    sxtest::ControlPointsIn(Window, Points));
  dxPSFreeForm(D);
}

}  // namespace
