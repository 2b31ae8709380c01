// Navigation keys in the open list of every list style and of the image
// combo: the list stays open, only its highlight moves, Enter takes the
// highlighted item; and the keys keep reaching the editor once the list is
// closed again (a closed list steps the value at once).
#include "DropDownTest.h"

#include "fields/dropdown/cxImageComboBox.h"
#include "support/TestFiles.h"

TEST_F(DropDownTest, NavigationKeysMoveTheHighlightOfTheOpenListInEveryStyleAndEnterTakesIt) {
  auto* Image = sxtest::Named<TcxImageComboBox>(Form.get(), "ImageCombo");
  // The combos start on their third and second item, the image combo on
  // Green (its second). Ten items and eight rows in the free-text combo
  // make a page 7 items long; Home and End move the caret there (and in
  // the edit-fixed style), not the highlight.
  struct TCase {
    const char* Kind;
    WORD Vk;
    int Highlight;
    const char* Chosen;
  };
  const TCase Cases[] = {
      {"edit list", VK_DOWN, 3, "Delta"},        {"edit list", VK_UP, 1, "Beta"},
      {"edit list", VK_NEXT, 9, "Kappa"},        {"edit list", VK_PRIOR, 0, "Alpha"},
      {"edit list", VK_HOME, 2, "Gamma"},        {"edit list", VK_END, 2, "Gamma"},
      {"edit fixed list", VK_DOWN, 3, "Delta"},  {"edit fixed list", VK_UP, 1, "Beta"},
      {"edit fixed list", VK_NEXT, 9, "Kappa"},  {"edit fixed list", VK_HOME, 2, "Gamma"},
      {"fixed list", VK_DOWN, 2, "Three"},       {"fixed list", VK_UP, 0, "One"},
      {"fixed list", VK_NEXT, 2, "Three"},       {"fixed list", VK_PRIOR, 0, "One"},
      {"fixed list", VK_HOME, 0, "One"},         {"fixed list", VK_END, 2, "Three"},
      {"image", VK_DOWN, 2, "Blue"},             {"image", VK_UP, 0, "Red"},
      {"image", VK_NEXT, 3, "Sun"},              {"image", VK_PRIOR, 0, "Red"},
      {"image", VK_HOME, 0, "Red"},              {"image", VK_END, 3, "Sun"},
  };
  for (const TCase& C : Cases) {
    const std::string Kind = C.Kind;
    SCOPED_TRACE(Kind + ", key " + std::to_string(C.Vk));
    TcxCustomComboBox* E = Kind == "fixed list" ? static_cast<TcxCustomComboBox*>(Fixed)
                           : Kind == "image"    ? static_cast<TcxCustomComboBox*>(Image)
                                                : static_cast<TcxCustomComboBox*>(Combo);
    if (E == Combo) {
      Combo->GetProperties()->SetDropDownListStyle(Kind == "edit list" ? lsEditList : lsEditFixedList);
      Combo->SetText("Gamma");
    } else if (E == Fixed) {
      Fixed->SetText("Two");
    } else {
      Image->SetEditValue(Variant(Integer(2)));
    }
    Pump();
    const AnsiString Before = E->GetText();
    Open(E);
    ASSERT_TRUE(E->GetDroppedDown());
    Key(C.Vk);
    EXPECT_TRUE(E->GetDroppedDown()) << "the list stays open";
    EXPECT_TRUE(E->Focused()) << "the focus stays in the editor";
    EXPECT_EQ(E->LookupData()->HighlightIndex(), C.Highlight);
    EXPECT_EQ(E->GetText(), Before) << "only the highlight moves while the list is open";
    Key(VK_RETURN);
    EXPECT_FALSE(E->GetDroppedDown());
    EXPECT_EQ(E->GetText(), C.Chosen);
    // Closed, Down steps to the next item at once (the last one stays).
    const int Count = E->LookupData()->GetItemCount();
    const int Next = std::min(E->LookupData()->KeyIndex() + 1, Count - 1);
    Key(VK_DOWN);
    EXPECT_FALSE(E->GetDroppedDown());
    EXPECT_TRUE(E->Focused());
    EXPECT_EQ(E->LookupData()->KeyIndex(), Next) << "the closed list steps the value";
    Key(VK_ESCAPE);
  }
  EXPECT_EQ(Image->GetEditValue().AsInteger(), 4) << "the image combo's value is the chosen item's Value";

  // The picture: the fixed list open with its highlight moved to the last row.
  Fixed->SetText("One");
  Pump();
  Open(Fixed);
  Key(VK_END);
  TRect R = Fixed->PopupWindow()->BoundsRect();
  const TPoint A = Fixed->ClientToScreen({0, 0});
  R.Top = A.Y - 4;
  R.Left = std::min<int>(R.Left, A.X) - 4;
  R.Right += 4;
  R.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-combo-fixed-end.png"), &R));
  Key(VK_ESCAPE);
}
