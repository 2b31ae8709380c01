// The MRU edit: confirmed texts move to the top of the list or are
// inserted there, the list keeps to its limit, and the ellipsis button is
// the one that fires the button-click event.
#include "fields/dropdown/DropDownTest.h"

#include "fields/dropdown/cxMRUEdit.h"

#include "controls/ControlsTestSupport.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

// Gives the tests the form's MRU edit, helpers to fill and read its list, and a recorder for its
// events. The list runs from the most recent text at index 0 to the oldest at the end.
class MRUEditTest : public DropDownTest {
protected:
  void SetUp() override {
    DropDownTest::SetUp();
    MRU = sxtest::Named<TcxMRUEdit>(Form.get(), "MRUEdit");
  }
  void SetItems(std::initializer_list<const char*> Texts) {
    TStrings* L = MRU->GetProperties()->GetLookupItems();
    // The old texts go first, so the list holds exactly the given ones in the given order.
    L->Clear();
    for (const char* T : Texts) L->Add(T);
  }
  std::vector<std::string> Items() const {
    // The texts are copied out, so a result stays as it was when the list changes later.
    std::vector<std::string> R;
    TStrings* L = MRU->GetProperties()->GetLookupItems();
    for (Integer I = 0; I < L->GetCount(); ++I) R.push_back((*L)[I]);
    return R;
  }
  // What the editor's events reported.
  struct TRecorder : TObject {
    std::vector<std::string> NewTexts;
    std::vector<TObject*> Clicks;
    void NewText(TObject*, const AnsiString& AText) { NewTexts.push_back(AText); }
    void Ellipsis(TObject* Sender) { Clicks.push_back(Sender); }
  };
  TcxMRUEdit* MRU = nullptr;
  TRecorder Rec;
  // These are other names for the recorder's own vectors, so clearing one clears what the events
  // reported. They stand after Rec because members are initialised in the order of their
  // declaration.
  std::vector<std::string>& NewTexts = Rec.NewTexts;
  std::vector<TObject*>& Clicks = Rec.Clicks;
};

TEST_F(MRUEditTest, EnterPutsTheTypedTextAtTheTopWithinTheLimit) {
  struct TCase {
    const char* Typed;
    int Max;
    std::vector<std::string> Want;
    int NewTexts;
  };
  const TCase Cases[] = {
      {"b", 0, {"b", "a", "c"}, 0},       // moved up
      {"a", 0, {"a", "b", "c"}, 0},       // already the most recent
      {"d", 3, {"d", "a", "b"}, 1},       // inserted, the oldest dropped
      {"d", 0, {"d", "a", "b", "c"}, 1},  // no limit
  };
  auto* P = MRU->GetProperties();
  P->OnNewLookupDisplayText = TEvent<void(TObject*, const AnsiString&)>(&Rec, &TRecorder::NewText);
  for (const TCase& C : Cases) {
    // Setting the limit may cut the list left by the previous case, which doesn't matter as the
    // list is filled anew right after. The three texts fit the limit of 3, so only adding "d"
    // pushes one out.
    P->SetMaxItemCount(C.Max);
    SetItems({"a", "b", "c"});
    NewTexts.clear();
    MRU->SetText("");
    Focus(MRU);
    D().TypeText(C.Typed);
    Key(VK_ESCAPE);  // an incremental search may have opened the list
    // Completion or Esc may have left another text than the one typed. Setting it here makes sure
    // that Enter confirms the text of the case.
    if (MRU->GetText() != C.Typed) MRU->SetText(C.Typed);
    Key(VK_RETURN);
    EXPECT_EQ(Items(), C.Want) << C.Typed << " max " << C.Max;
    // The event reports only a text the list doesn't have yet: "a" and "b" merely change places,
    // "d" is new.
    EXPECT_EQ(int(NewTexts.size()), C.NewTexts) << C.Typed;
  }
}

TEST_F(MRUEditTest, AnEmptyTextIsNeverAdded) {
  SetItems({"a", "b"});
  // The editor has the focus before its text is emptied, so Enter really confirms an empty text.
  Focus(MRU);
  MRU->SetText("");
  Key(VK_RETURN);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(MRUEditTest, ALowerLimitKeepsTheMostRecentTexts) {
  auto* P = MRU->GetProperties();
  SetItems({"a", "b", "c", "d", "e"});
  // A lower limit cuts the list at once, without waiting for the next text: of five texts the
  // first two stay.
  P->SetMaxItemCount(2);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b"}));
  P->SetMaxItemCount(-4);
  EXPECT_EQ(P->GetMaxItemCount(), 0) << "negative means no limit";
  // Lifting the limit does not bring back the texts that were cut.
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(MRUEditTest, EnterInTheOpenListTakesTheHighlightedItemAndAddsNothingElse) {
  SetItems({"report.rtf", "letter.rtf", "notes.rtf"});
  MRU->SetText("");
  Open(MRU);
  ASSERT_TRUE(MRU->GetDroppedDown());
  // With an empty text the first key goes to row 0 and the second to row 1, "letter.rtf".
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(MRU->GetDroppedDown());
  EXPECT_EQ(MRU->GetText(), "letter.rtf");
  // Only the chosen item moves; the others keep their order behind it.
  EXPECT_EQ(Items(), (std::vector<std::string>{"letter.rtf", "report.rtf", "notes.rtf"}))
      << "the chosen item moved up; the typed (empty) text was not added";
}

TEST_F(MRUEditTest, SteppingThroughTheClosedListDoesNotReorderIt) {
  SetItems({"a", "b", "c"});
  MRU->GetProperties()->SetRevertable(true);
  Focus(MRU);
  // Starts at "a", so that the two passes below stop at "b" and "c".
  MRU->SetItemIndex(0);
  Pump();
  for (const char* Want : {"b", "c"}) {
    // A second passes before each pair of clicks, so the first click of a pass isn't taken
    // together with the last one of the pass before.
    AdvanceClock(1000);
    const TPoint P = MRU->ClientToScreen({10, 8});
    // Two clicks on the same point with no time between them make a double click, which steps to
    // the next item while the list stays closed.
    D().Click(P.X, P.Y);
    D().Click(P.X, P.Y);
    Pump();
    EXPECT_EQ(MRU->GetText(), Want);
  }
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
  // Confirming the text it stopped at does move it up.
  Key(VK_RETURN);
  // From a, b, c the confirmed "c" goes to the top and the other two move down one place.
  EXPECT_EQ(Items(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(MRUEditTest, TheEllipsisButtonIsTheDefaultOneAndTheGlyphFollowsIt) {
  auto* P = MRU->GetProperties();
  // Asserted, because the buttons are read by index from here on.
  ASSERT_EQ(P->GetButtons()->Count(), 2);
  EXPECT_EQ(P->GetButtons()->Button(0)->GetKind(), TcxEditButtonKind::bkDown);
  EXPECT_EQ(P->GetButtons()->Button(1)->GetKind(), TcxEditButtonKind::bkEllipsis);
  EXPECT_TRUE(P->GetButtons()->Button(1)->GetDefault());
  EXPECT_EQ(P->GetGlyphButtonIndex(), 1);
  TBitmap Glyph;
  Glyph.SetSize(8, 8);
  // Setting a bitmap without a size is how the glyph is taken away again.
  TBitmap Empty;
  struct TCase {
    bool Show;
    bool WithGlyph;
    TcxEditButtonKind Want0, Want1;
    bool Visible1;
  };
  using K = TcxEditButtonKind;
  const TCase Cases[] = {
      {true, true, K::bkDown, K::bkGlyph, true},
      {true, false, K::bkDown, K::bkEllipsis, true},
      {false, true, K::bkGlyph, K::bkEllipsis, false},
      {false, false, K::bkDown, K::bkEllipsis, false},
  };
  for (const TCase& C : Cases) {
    // Hiding the ellipsis keeps the button in the collection as invisible, so button 1 can still
    // be read. The glyph then belongs to button 0: with a glyph, that one becomes bkGlyph and
    // button 1 stays bkEllipsis.
    P->SetShowEllipsis(C.Show);
    P->SetButtonGlyph(C.WithGlyph ? &Glyph : &Empty);
    EXPECT_EQ(P->GetGlyphButtonIndex(), C.Show ? 1 : 0);
    EXPECT_EQ(P->GetButtons()->Button(0)->GetKind(), C.Want0) << C.Show << C.WithGlyph;
    EXPECT_EQ(P->GetButtons()->Button(1)->GetKind(), C.Want1) << C.Show << C.WithGlyph;
    EXPECT_EQ(P->GetButtons()->Button(1)->GetVisible(), C.Visible1);
    // Each pass ends without a glyph, so the next one starts from the buttons' plain kinds.
    P->SetButtonGlyph(&Empty);
  }
}

TEST_F(MRUEditTest, OnlyTheEllipsisButtonFiresTheButtonClickEvent) {
  MRU->GetProperties()->OnButtonClick = TNotifyEvent(&Rec, &TRecorder::Ellipsis);
  Focus(MRU);
  TcxCustomEditViewInfo* V = MRU->EditViewInfo();
  ASSERT_EQ(V->ButtonCount(), 2);
  for (int I = 0; I < V->ButtonCount(); ++I) {
    const TRect B = V->Buttons.at(size_t(I))->Bounds;
    // The order on the screen need not be that of the properties, so the button is told by its own
    // index and not by the loop's.
    const int Index = V->Button(I).ButtonIndex;
    Clicks.clear();
    ClickAt(MRU, {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
    Pump();
    // The drop-down button opens the list. It is closed again so that the next click goes to the
    // editor's button.
    if (MRU->GetDroppedDown()) Key(VK_ESCAPE);
    if (Index == 1) {
      ASSERT_EQ(Clicks.size(), 1u) << "the ellipsis";
      // The sender is the editor, not the button.
      EXPECT_EQ(Clicks[0], MRU);
    } else {
      EXPECT_TRUE(Clicks.empty()) << "the drop-down button";
    }
  }
  // Ctrl+Enter clicks the default button: the ellipsis.
  Clicks.clear();
  // Ctrl is held down around Enter and let go afterwards, so it doesn't colour later keys.
  D().KeyDown(VK_CONTROL);
  Key(VK_RETURN);
  D().KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(MRUEditTest, AnotherMRUEditorTakesACopyOfTheList) {
  SetItems({"x", "y"});
  TcxMRUEditProperties Other(nullptr);
  // Whatever its name suggests, the call here fills the list of the properties it is given from
  // the editor's own.
  MRU->GetProperties()->ClearLookupHook(&Other);
  ASSERT_EQ(Other.GetLookupItems()->GetCount(), 2);
  EXPECT_EQ((*Other.GetLookupItems())[1], "y");
  TcxComboBoxProperties NotMRU(nullptr);
  // Properties of a plain combo box are not MRU properties, so their list stays empty.
  MRU->GetProperties()->ClearLookupHook(&NotMRU);
  EXPECT_EQ(NotMRU.GetLookupItems()->GetCount(), 0);
}

// A picture of the open list with its two buttons, for looking at,
// checked at chosen pixels.
TEST_F(MRUEditTest, PictureOfTheOpenList) {
  MRU->SetText("letter.rtf");
  Open(MRU);
  ASSERT_TRUE(MRU->GetDroppedDown());
  Pump();
  TRect R = MRU->PopupWindow()->BoundsRect();
  // The popup's bounds are in screen coordinates, so the editor's corner is converted before the
  // two are joined into one picture.
  const TPoint A = MRU->ClientToScreen({0, 0});
  R.Left = std::min<int>(R.Left, A.X) - 4;
  // The top is taken from the editor and the bottom from the popup, since the list opens below.
  R.Top = A.Y - 4;
  R.Right = std::max<int>(R.Right, A.X + MRU->GetWidth()) + 4;
  R.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-mru-open.png"), &R));
  // The ellipsis dots and the arrow of the two buttons, the highlighted
  // row and a plain one, the frame.
  const TPoint Points[] = {TPoint{97, 13}, TPoint{109, 13}, TPoint{50, 36}, TPoint{52, 28}, TPoint{60, 53}, TPoint{2, 2}};
  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("fields/dropdown/mru-open.png"), R,
                                    {std::begin(Points), std::end(Points)});
}
