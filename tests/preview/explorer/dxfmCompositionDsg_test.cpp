// The composition designer and its Add Items dialog, driven on the
// headless display: reordering with the buttons and the keys, the
// buttons' rules at the ends of the list, deleting with built-in items,
// the links offered for adding, and renaming in place.
#include <functional>

#include "platform/forms/Screen.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/dialogs/dxfmCompositionDsg.h"
#include "tests/preview/PreviewGoldens.h"
#include "tests/printing/explorer/ExplorerTestSupport.h"
#include "tests/printing/styles/StylesTestSupport.h"
#include "tests/support/FormInput.h"

using namespace exptest;

namespace {

// A link's own designer with nothing in it but the standard buttons.
class TRowsDesigner : public TStandarddxReportLinkDesignWindow {
  SX_CLASS(TRowsDesigner, TStandarddxReportLinkDesignWindow)
public:
  explicit TRowsDesigner(TComponent* AOwner) : TStandarddxReportLinkDesignWindow(AOwner) {
    SetBorderStyle(bsDialog);
    SetClientSize({400, 200});
  }
};

// Sets up one printer with an empty composition and six rows links: the base fixture's Link,
// captioned L0, and L1 to L5 made here. Tests fill the composition with Compose, work the designer
// through Design, and compare Rows, what the list shows, with Order, what the composition holds.
class CompositionDesignerTest : public ExplorerTest {
protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    UseTestPreview();
    UseVirtualClock();
    Composition = dynamic_cast<TdxCompositionReportLink*>(
        Printer->CreateLink(TdxCompositionReportLink::StaticClass(), nullptr, Form.get()));
    ASSERT_NE(Composition, nullptr);
    Composition->SetCaption("Together");
    Link->SetCaption("L0");
    // Counts from 1 so the captions match the numbers the tests use, which puts each link one
    // place lower in Links: L1 is Links[0] and L5 is Links[4].
    for (int I = 1; I <= 5; ++I) {
      auto* L = dynamic_cast<linktest::TRowsLink*>(
          Printer->CreateLink(linktest::TRowsLink::StaticClass(), Source, Form.get()));
      L->SetCaption("L" + std::to_string(I));
      Links.push_back(L);
    }
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    UseRealClock();
    ExplorerTest::TearDown();
  }
  // Takes the numbers from the captions, so Compose({1, 2}) adds Links[0] and Links[1]. The
  // numbers must lie between 1 and 5; L0 is not in Links and cannot be added this way.
  void Compose(std::initializer_list<int> Indexes) {
    for (int I : Indexes) ASSERT_NE(Composition->GetItems()->AddLink(Links[size_t(I - 1)]), nullptr);
  }
  // The captions of the composition's links in item order.
  std::vector<std::string> Order() const {
    std::vector<std::string> R;
    for (Integer I = 0; I < Composition->GetItems()->Count(); ++I)
      R.push_back(Composition->GetItems()->Items(I)->GetReportLink()->GetCaption());
    return R;
  }
  // Reads the captions from the list control and not from the composition, so a test can tell a
  // change that was only drawn from one that reached the links.
  static std::vector<std::string> Rows(TListView* V) {
    std::vector<std::string> R;
    for (Integer I = 0; I < V->GetItems()->Count(); ++I) R.push_back(V->GetItems()->Item(I)->GetCaption());
    return R;
  }
  // Row numbers start at 1, as in the captions, while the list's items start at 0. The old
  // selection is cleared first because selecting a row adds to it, and Pump handles waiting
  // messages before the caller looks at the buttons.
  static void SelectRows(TListView* V, std::initializer_list<int> Rows1) {
    V->ClearSelection();
    for (int R : Rows1) V->GetItems()->Item(R - 1)->SetSelected(true);
    Pump();
  }
  // Runs the designer and each step on the modal form shown last (the
  // screen lists the newest form first).
  bool Design(std::vector<std::function<void(TForm*)>> Steps) {
    bool Result = false;
    // RunDesigner returns only after the designer closes, so one of the steps has to close it. An
    // ASSERT inside a step leaves just that step, and the code after Design still runs.
    stylestest::Drive([&] { Result = Composition->RunDesigner(); }, std::move(Steps), stylestest::TModalPick::Oldest);
    return Result;
  }
  // Records a failure and returns null when the form in front is not the designer, for instance
  // when an Add Items dialog is still open over it.
  static TdxfmCompositionDesignWindow* Designer(TForm* F) {
    auto* D = dynamic_cast<TdxfmCompositionDesignWindow*>(F);
    EXPECT_NE(D, nullptr);
    return D;
  }

  TdxCompositionReportLink* Composition = nullptr;  // owned by Form
  std::vector<linktest::TRowsLink*> Links;         // owned by Form
};

}  // namespace

// Each selected row changes places with its neighbour. Up: L2 passes L1 and L4 passes L3, giving
// L2 L1 L4 L3 L5. Down: L4 passes L5 and L2 passes L3, giving L1 L3 L2 L5 L4.
TEST_F(CompositionDesignerTest, MovingRowsTwoAndFourOfFiveUpOrDown) {
  struct TCase {
    const char* Name;
    bool Up;
    std::vector<std::string> Order;
  };
  const TCase Cases[] = {
      {"up", true, {"L2", "L1", "L4", "L3", "L5"}},
      {"down", false, {"L1", "L3", "L2", "L5", "L4"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The composition lives as long as the test, so without this the second case would start from
    // the order the first one left, with the links added a second time.
    Composition->GetItems()->Clear();
    Compose({1, 2, 3, 4, 5});
    Design({[&](TForm* F) {
      TdxfmCompositionDesignWindow* D = Designer(F);
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(Rows(D->lvItems), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5"}));
      SelectRows(D->lvItems, {2, 4});
      EXPECT_TRUE(D->btnMoveUp->GetEnabled());
      EXPECT_TRUE(D->btnMoveDown->GetEnabled());
      (C.Up ? D->btnMoveUp : D->btnMoveDown)->Click();
      EXPECT_EQ(Rows(D->lvItems), C.Order);
      // The moved rows stay selected.
      EXPECT_EQ(D->lvItems->SelCount(), 2);
      D->btnClose->Click();
    }});
    // Checked again once the designer has closed, this time on the composition's own items.
    EXPECT_EQ(Order(), C.Order);
  }
}

// A direction is closed when the selected rows already fill that end without a gap. Rows 1 and 2
// cannot go up, rows 4 and 5 cannot go down. With rows 1 and 5 both ways stay open, since 5 can
// still rise and 1 can still sink; with all five rows neither way is.
TEST_F(CompositionDesignerTest, MoveButtonsAreDisabledWhenTheSelectionIsAlreadyAtThatEnd) {
  Compose({1, 2, 3, 4, 5});
  struct TCase {
    std::initializer_list<int> Rows;
    bool Up, Down;
  };
  const TCase Cases[] = {
      {{1}, false, true}, {{1, 2}, false, true}, {{4, 5}, true, false},
      {{5}, true, false}, {{1, 5}, true, true},  {{1, 2, 3, 4, 5}, false, false},
  };
  Design({[&](TForm* F) {
    TdxfmCompositionDesignWindow* D = Designer(F);
    ASSERT_NE(D, nullptr);
    for (const TCase& C : Cases) {
      SelectRows(D->lvItems, C.Rows);
      SCOPED_TRACE(testing::PrintToString(std::vector<int>(C.Rows)));
      EXPECT_EQ(D->btnMoveUp->GetEnabled(), C.Up);
      EXPECT_EQ(D->btnMoveDown->GetEnabled(), C.Down);
    }
    D->btnClose->Click();
  }});
}

TEST_F(CompositionDesignerTest, TheKeysMoveSelectAllAndCloseTheDesigner) {
  Compose({1, 2, 3});
  Design({[&](TForm* F) {
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            TRect Area;
            GetWindowRect(D->Handle(), &Area);
            pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "composition_designer.png",
                                              {{10, 40}, {30, 60}, {Area.Width() - 60, 50}, {20, Area.Height() - 20}});
            EXPECT_EQ(D->GetCaption(), "Composition Editor");
            // Key presses go to the focused control, so the list needs the focus before Ctrl+Up
            // and Ctrl+A are sent.
            D->lvItems->SetFocus();
            SelectRows(D->lvItems, {3});
            sxtest::Key(VK_UP, /*Ctrl=*/true);
            Pump();
            // Row 3 went up one place, past L2, and L1 stayed first.
            EXPECT_EQ(Rows(D->lvItems), (std::vector<std::string>{"L1", "L3", "L2"}));
            sxtest::Key('A', /*Ctrl=*/true);
            Pump();
            EXPECT_EQ(D->lvItems->SelCount(), 3);
          },
          [&](TForm*) { sxtest::Key(VK_ESCAPE); }});
  // Escape closes the designer but does not undo: the move made with Ctrl+Up is still in the
  // composition.
  EXPECT_EQ(Order(), (std::vector<std::string>{"L1", "L3", "L2"}));
}

TEST_F(CompositionDesignerTest, DeletingABuiltInRowWithAnotherAsksAboutTheOtherOnly) {
  Compose({1, 2, 3});
  // Items counts from 0, so this is L2, the second row.
  Composition->GetItems()->Items(1)->SetBuiltIn(true);
  TDialogScript Script;
  // One answer is enough because one question is expected; the count of questions is checked after
  // the designer closes.
  Script.Then(IDYES);
  Design({[&](TForm* F) {
    TdxfmCompositionDesignWindow* D = Designer(F);
    ASSERT_NE(D, nullptr);
    // A built-in row alone cannot be deleted or renamed.
    SelectRows(D->lvItems, {2});
    EXPECT_FALSE(D->btnDelete->GetEnabled());
    EXPECT_FALSE(D->CanRename());
    // L3 can be deleted, and that is enough to enable the button for the pair. The built-in L2 is
    // left out of both the question and the deletion.
    SelectRows(D->lvItems, {2, 3});
    EXPECT_TRUE(D->btnDelete->GetEnabled());
    D->btnDelete->Click();
    EXPECT_EQ(Rows(D->lvItems), (std::vector<std::string>{"L1", "L2"}));
    D->btnClose->Click();
  }});
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Text, "Do you want to delete next items: \"L3\" ?");
  EXPECT_EQ(Order(), (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(CompositionDesignerTest, AddItemsOffersThePrintersOtherLinksAndAddsTheChosenOnes) {
  Compose({1, 2});
  struct TCase {
    const char* Name;
    bool Hide;
    std::vector<std::string> Offered;
  };
  // Links already in the composition are offered unless they are hidden, which takes out L1 and
  // L2. The composition is on the same printer but is not offered to itself in either case.
  const TCase Cases[] = {
      {"all", false, {"L0", "L1", "L2", "L3", "L4", "L5"}},
      {"hide included", true, {"L0", "L3", "L4", "L5"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Data only points at this list and the dialog fills it, so it must outlive the call. A new
    // one for each case keeps the first case's links out of the second count.
    std::vector<TBasedxReportLink*> Chosen;
    TdxCompositionAddItemsDlgData Data;
    Data.Composition = Composition;
    Data.Links = &Chosen;
    // This option gives the list its second column.
    Data.Options = caoShowDescription;
    bool Result = false;
    stylestest::Drive([&] { Result = ShowCompositionAddItemsDialog(Data); },
                      {[&](TForm* F) {
                        auto* A = dynamic_cast<TdxfmCompositionAddItems*>(F);
                        ASSERT_NE(A, nullptr);
                        EXPECT_EQ(A->GetCaption(), "Add Items to Composition");
                        EXPECT_EQ(A->lvItems->GetColumns()->Count(), 2);
                        A->chbxHideIncludedItems->SetChecked(C.Hide);
                        Pump();
                        EXPECT_EQ(Rows(A->lvItems), C.Offered);
                        // One picture is enough, so the screen is compared only with the included
                        // links hidden.
                        if (C.Hide) {
                          TRect Area;
                          GetWindowRect(A->Handle(), &Area);
                          pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "composition_add_items.png",
                                                            {{10, 40}, {30, 62}, {20, Area.Height() - 20}});
                        }
                        A->lvItems->ClearSelection();
                        // Items 1 and 2 count from 0: L1 and L2 when everything is offered, L3 and
                        // L4 when the included links are hidden. The first case thus chooses links
                        // the composition already has. The dialog only reports the choice, so the
                        // composition still holds L1 and L2 when the second case starts.
                        A->lvItems->GetItems()->Item(1)->SetSelected(true);
                        A->lvItems->GetItems()->Item(2)->SetSelected(true);
                        A->btnOK->Click();
                      }});
    EXPECT_TRUE(Result);
    ASSERT_EQ(Chosen.size(), 2u);
    EXPECT_EQ(Chosen[0]->GetCaption(), C.Offered[1]);
    EXPECT_EQ(Chosen[1]->GetCaption(), C.Offered[2]);
  }
  // Without a composition or a list nothing is shown.
  TdxCompositionAddItemsDlgData Empty;
  EXPECT_FALSE(ShowCompositionAddItemsDialog(Empty));
}

TEST_F(CompositionDesignerTest, AddThroughTheDesignerAppendsTheChosenLinksAndCancelAddsNothing) {
  Compose({1});
  // Makes a step that answers Add Items with OK or Cancel. Ok is captured by value because the
  // step runs long after this call has returned.
  auto Pick = [&](bool Ok) {
    return [Ok](TForm* F) {
      auto* A = dynamic_cast<TdxfmCompositionAddItems*>(F);
      ASSERT_NE(A, nullptr);
      A->chbxHideIncludedItems->SetChecked(true);
      Pump();
      A->lvItems->ClearSelection();
      A->lvItems->GetItems()->Item(2)->SetSelected(true);  // L3 after L0, L2
      (Ok ? A->btnOK : A->btnCancel)->Click();
    };
  };
  // Add Items is opened twice, first by key and cancelled, then by button and accepted. Had Cancel
  // added L3, the second list would be L0, L2, L4, L5 and the same row would bring in L4, so the
  // final L1, L3 covers both answers.
  Design({[&](TForm* F) {
            // Insert opens Add Items from the list.
            Designer(F)->lvItems->SetFocus();
            sxtest::Key(VK_INSERT);
          },
          Pick(false), [&](TForm* F) { Designer(F)->btnAdd->Click(); }, Pick(true),
          [&](TForm* F) {
            EXPECT_EQ(Rows(Designer(F)->lvItems), (std::vector<std::string>{"L1", "L3"}));
            EXPECT_TRUE(Designer(F)->GetModified());
            Designer(F)->btnClose->Click();
          }});
  EXPECT_EQ(Order(), (std::vector<std::string>{"L1", "L3"}));
}

TEST_F(CompositionDesignerTest, RenamingInPlaceSetsTheLinksCaption) {
  Compose({1, 2});
  Design({[&](TForm* F) {
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            D->lvItems->SetFocus();
            SelectRows(D->lvItems, {2});
            // F2 starts the edit on the selected row, which is L2.
            sxtest::Key(VK_F2);
            Pump();
            ASSERT_TRUE(D->lvItems->IsEditing());
            // The list's menu is away while the edit runs.
            EXPECT_EQ(D->lvItems->GetPopupMenu(), nullptr);
            // The designer refuses to close during an edit, so a half-typed caption is neither
            // lost nor taken by accident.
            EXPECT_FALSE(D->CloseQuery());
            sxtest::Type("Second");
            // Return ends the edit and must not close the designer, which the next step still
            // needs.
            sxtest::Key(VK_RETURN);
            Pump();
            EXPECT_FALSE(D->lvItems->IsEditing());
            EXPECT_EQ(D->lvItems->GetPopupMenu(), D->pmItems);
          },
          [&](TForm* F) { Designer(F)->btnClose->Click(); }});
  // Links[1] is L2. The caption is exactly the typed text, so typing replaced the old caption and
  // was not added to it.
  EXPECT_EQ(Links[1]->GetCaption(), "Second");
}

TEST_F(CompositionDesignerTest, ADoubleClickOnOneRowOrEnterChoosesAndNothingChosenAddsNothing) {
  struct TCase {
    const char* Name;
    std::function<void(TdxfmCompositionAddItems*)> Act;
    bool Result;
    size_t Chosen;
  };
  const TCase Cases[] = {
      {"double click", [](TdxfmCompositionAddItems* A) {
         // Aims a little inside the label's left edge and halfway down the row, so the double
         // click falls on the item's text and not on empty space.
         const TRect R = A->lvItems->GetItems()->Item(3)->DisplayRect(LVIR_LABEL);
         sxtest::DoubleClickAt(A->lvItems, R.Left + 4, (R.Top + R.Bottom) / 2);
       }, true, 1},
      {"enter", [](TdxfmCompositionAddItems* A) {
         A->lvItems->SetFocus();
         A->lvItems->ClearSelection();
         A->lvItems->GetItems()->Item(0)->SetSelected(true);
         A->lvItems->GetItems()->Item(1)->SetSelected(true);
         Pump();
         // Enter takes the whole selection, here two rows, where the double click took the one row
         // under the mouse.
         sxtest::Key(VK_RETURN);
       }, true, 2},
      {"nothing selected", [](TdxfmCompositionAddItems* A) {
         // OK with nothing selected must give the same outcome as Escape: a false result and an
         // empty list.
         A->lvItems->ClearSelection();
         A->btnOK->Click();
       }, false, 0},
      {"escape", [](TdxfmCompositionAddItems*) { sxtest::Key(VK_ESCAPE); }, false, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<TBasedxReportLink*> Chosen;
    TdxCompositionAddItemsDlgData Data;
    Data.Composition = Composition;
    Data.Links = &Chosen;
    // Starts as the opposite of the expected value, so a result that was never assigned fails the
    // check in either kind of case.
    bool Result = !C.Result;
    stylestest::Drive([&] { Result = ShowCompositionAddItemsDialog(Data); },
                      {[&](TForm* F) {
                        auto* A = dynamic_cast<TdxfmCompositionAddItems*>(F);
                        ASSERT_NE(A, nullptr);
                        // Without the Description option the list has one column.
                        EXPECT_EQ(A->lvItems->GetColumns()->Count(), 1);
                        C.Act(A);
                      }});
    EXPECT_EQ(Result, C.Result);
    EXPECT_EQ(Chosen.size(), C.Chosen);
  }
}

TEST_F(CompositionDesignerTest, DraggingRowsMovesThemToTheRowDroppedOn) {
  Compose({1, 2, 3, 4, 5});
  Design({[&](TForm* F) {
    TdxfmCompositionDesignWindow* D = Designer(F);
    ASSERT_NE(D, nullptr);
    SelectRows(D->lvItems, {4, 5});
    // Gives a point on the label of a row counted from 1. It is turned into screen coordinates
    // because the display's mouse calls, unlike the list's own rectangles, work on the whole
    // screen.
    auto Centre = [&](int Row) {
      const TRect R = D->lvItems->GetItems()->Item(Row - 1)->DisplayRect(LVIR_LABEL);
      return D->lvItems->ClientToScreen(TPoint{R.Left + 4, (R.Top + R.Bottom) / 2});
    };
    // Both points are taken before the drag starts, while rows 4 and 2 are still in their old
    // places.
    const TPoint From = Centre(4), To = Centre(2);
    auto& S = HeadlessDisplay();
    S.MouseMove(From.X, From.Y);
    S.MouseDown(From.X, From.Y);
    Pump();
    // The way is split into six moves, with messages handled after each, so the list sees a drag
    // in progress and not one jump. Multiplying before dividing keeps the whole-number steps even:
    // over a distance of 36 they are 6, 12 and so on, and the sixth move ends exactly on To.
    for (int I = 1; I <= 6; ++I) {
      S.MouseMove(From.X + (To.X - From.X) * I / 6, From.Y + (To.Y - From.Y) * I / 6);
      Pump();
    }
    S.MouseUp(To.X, To.Y);
    Pump();
    // The first selected row lands on the row dropped on; the rest follow.
    EXPECT_EQ(Rows(D->lvItems), (std::vector<std::string>{"L1", "L4", "L5", "L2", "L3"}));
    // L4 took row 2 and L5 row 3, which pushed L2 and L3 down to rows 4 and 5. A drag has to mark
    // the composition changed just as adding does.
    EXPECT_TRUE(D->GetModified());
    D->btnClose->Click();
  }});
  EXPECT_EQ(Order(), (std::vector<std::string>{"L1", "L4", "L5", "L2", "L3"}));
}

TEST_F(CompositionDesignerTest, AnEmptyCompositionSaysSoAndAltIFocusesTheList) {
  Design({[&](TForm* F) {
    TdxfmCompositionDesignWindow* D = Designer(F);
    ASSERT_NE(D, nullptr);
    EXPECT_TRUE(D->pnlNoItems->GetVisible());
    EXPECT_EQ(D->pnlNoItems->GetCaption(), "There are no items in this view");
    EXPECT_EQ(D->lvItems->GetViewStyle(), vsList);
    EXPECT_TRUE(D->btnAdd->GetEnabled());
    // These four act on rows, so they are off while there are none; Add stays on because it is the
    // way out of the empty state.
    for (TButton* B : {D->btnDelete, D->btnDesign, D->btnMoveUp, D->btnMoveDown}) EXPECT_FALSE(B->GetEnabled());
    // The focus is put elsewhere first, so that finding it on the list afterwards is the work of
    // Alt+I.
    D->btnClose->SetFocus();
    HeadlessDisplay().KeyDown(VK_MENU);
    HeadlessDisplay().KeyPress('I');
    HeadlessDisplay().KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(D->GetActiveControl(), D->lvItems);
    D->btnClose->Click();
  }});
}

TEST_F(CompositionDesignerTest, HelpShowsOnlyWithAHelpContextAndCloseTakesItsPlaceOtherwise) {
  // The help context is global. The destructor puts it back to 0 however the test ends, so later
  // tests see the designer without its Help button.
  struct TRestore {
    ~TRestore() { CompositionDesignerHelpContext = 0; }
  } Restore;
  for (const Integer Help : {0, 42}) {
    SCOPED_TRACE(Help);
    CompositionDesignerHelpContext = Help;
    Design({[&](TForm* F) {
      TdxfmCompositionDesignWindow* D = Designer(F);
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(D->btnHelp->GetVisible(), Help != 0);
      EXPECT_EQ(D->GetBorderIcons().Contains(biHelp), Help != 0);
      // The rightmost visible button ends 10 pixels from the client edge. That is Help when there
      // is a context, with Close to its left; otherwise Close moves over to the same edge.
      const Integer Right = D->ClientWidth() - 10;
      if (Help) {
        EXPECT_EQ(D->btnHelp->GetLeft() + D->btnHelp->GetWidth(), Right);
        EXPECT_LT(D->btnClose->GetLeft() + D->btnClose->GetWidth(), D->btnHelp->GetLeft());
      } else {
        EXPECT_EQ(D->btnClose->GetLeft() + D->btnClose->GetWidth(), Right);
      }
      D->btnClose->Click();
    }});
  }
}

TEST_F(CompositionDesignerTest, TheItemsMenuShowsItsPicturesAndFollowsTheRules) {
  Compose({1, 2, 3});
  // Set in the first step and read in the second, so it is declared outside both.
  TPoint At{};
  Design({[&](TForm* F) {
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            EXPECT_EQ(D->ilItems->Count(), 6);
            SelectRows(D->lvItems, {1});
            At = D->lvItems->ClientToScreen(TPoint{40, 40});
            D->pmItems->Popup(At.X, At.Y);
          },
          [&](TForm* F) {
            // The menu is open at this point, but it is not a modal form, so the step is still
            // handed the designer beneath it.
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            // The first row: nothing above it, nothing to design.
            EXPECT_TRUE(D->miAdd->GetEnabled());
            EXPECT_TRUE(D->miDelete->GetEnabled());
            EXPECT_TRUE(D->miRename->GetEnabled());
            EXPECT_TRUE(D->miSelectAll->GetEnabled());
            // Off because the rows links are registered without a designer of their own, not
            // because of the row's place in the list.
            EXPECT_FALSE(D->miDesign->GetEnabled());
            EXPECT_FALSE(D->miMoveUp->GetEnabled());
            EXPECT_TRUE(D->miMoveDown->GetEnabled());
            // Measured from the point where the menu was opened, so the picture holds the menu and
            // not the whole designer.
            const TRect Area{At.X, At.Y, At.X + 210, At.Y + 180};
            pvtest::ExpectScreenMatchesGolden("preview/explorer", Area, "composition_menu.png",
                                              {{16, 46}, {12, 61}, {14, 155}, {40, 12}, {10, 78}});
            // Closes the menu alone; the designer remains for the last step to close.
            sxtest::Key(VK_ESCAPE);
          },
          [&](TForm* F) { Designer(F)->btnClose->Click(); }});
}

TEST_F(CompositionDesignerTest, CtrlEnterRunsTheSelectedLinksOwnDesigner) {
  // The rows links get a designer for this test.
  UnregisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
  RegisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(),
                     TRowsDesigner::StaticClass());
  // The registrations are shared by the whole program. Undoing them names the same three classes
  // as registering did, then brings back the entry without a designer that other tests rely on,
  // such as the one that expects Design to be disabled in the menu. As a destructor it also runs
  // when an assertion ends the test early.
  struct TRestore {
    ~TRestore() {
      UnregisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(),
                           TRowsDesigner::StaticClass());
      RegisterReportLink(linktest::TRowsLink::StaticClass(), linktest::TRowsSource::StaticClass(), nullptr);
    }
  } Restore;
  Compose({1, 2});
  Design({[&](TForm* F) {
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            SelectRows(D->lvItems, {2});
            EXPECT_TRUE(D->btnDesign->GetEnabled());
            // Checked before the link's designer opens, so the mark found in the last step can
            // only come from designing the link.
            EXPECT_FALSE(D->GetModified());
            D->lvItems->SetFocus();
            sxtest::Key(VK_RETURN, /*Ctrl=*/true);
          },
          [&](TForm* F) {
            auto* Own = dynamic_cast<TRowsDesigner*>(F);
            ASSERT_NE(Own, nullptr) << "the link's designer is open";
            // Row 2 is L2, which is Links[1], so the designer was opened for the selected link and
            // not for the composition or the first row.
            EXPECT_EQ(Own->GetReportLink(), Links[1]);
            // Accepting the link's designer returns control to the composition designer, which has
            // stayed open underneath.
            Own->btnOK->Click();
          },
          [&](TForm* F) {
            TdxfmCompositionDesignWindow* D = Designer(F);
            ASSERT_NE(D, nullptr);
            EXPECT_TRUE(D->GetModified()) << "a designed link marks the composition changed";
            D->btnClose->Click();
          }});
}
