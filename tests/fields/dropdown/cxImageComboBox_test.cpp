// The image combo box: the value is the chosen item's Value, the editor
// shows the item's image and description (or the defaults), the list shows
// images and descriptions on one line or wrapped.
#include "fields/dropdown/DropDownTest.h"

#include "controls/ControlsTestSupport.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace {
// An image list of N plain 16 × 16 squares.
std::unique_ptr<TImageList> Squares(int N) {
  // The list gets no owner, so the returned pointer alone frees it. A test must keep that pointer
  // for as long as it wants the images shown.
  auto L = std::make_unique<TImageList>(nullptr, 16, 16);
  for (int I = 0; I < N; ++I) {
    TBitmap B;
    B.SetSize(16, 16);
    // Each square gets its own grey: 0x202020 for the first, 0xA0A0A0 for the fifth. From the
    // eighth on the product is 0x1010100 or more and the channels carry into each other, so seven
    // is the most that stay plain greys.
    B.Canvas()->Brush()->SetColor(TColor(0x202020 * (I + 1)));
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    L->Add(&B, nullptr);
  }
  return L;
}
}  // namespace

// Finds the form's image combo for each test. The tests rely on the items the form gives it: by
// position, value 2 is "Green" at 1, value 3 is "Blue" at 2 and value 4 is "Sun" at 3.
class ImageComboTest : public DropDownTest {
protected:
  void SetUp() override {
    // The base builds the form, so it has to run before the combo can be looked up by name.
    DropDownTest::SetUp();
    Image = sxtest::Named<TcxImageComboBox>(Form.get(), "ImageCombo");
  }
  // Gives null if the editor's view info is of another class, which is why the first test asserts
  // on it before reading its fields.
  TcxImageComboBoxViewInfo* View() { return dynamic_cast<TcxImageComboBoxViewInfo*>(Image->EditViewInfo()); }
  TcxImageComboBox* Image = nullptr;
};

TEST_F(ImageComboTest, TheValueChoosesTheItemShownOrTheDefaults) {
  struct TCase {
    Variant Value;
    const char* Text;
    int Image, Key;
  };
  // The default image is deliberately the one "Sun" has. The image alone can't tell value 4 from
  // value 99 then; the text and the key index do.
  Image->GetProperties()->SetDefaultImageIndex(3);
  const TCase Cases[] = {
      {Variant(Integer(2)), "Green", 1, 1},
      {Variant(Integer(4)), "Sun", 3, 3},
      {Variant(Integer(99)), "None", 3, -1},  // no item: the defaults
      {Null(), "None", 3, -1},
  };
  for (const TCase& C : Cases) {
    Image->SetEditValue(C.Value);
    // The view info is read only after a repaint was requested and the messages were pumped, so
    // that it describes the value just set.
    Image->Invalidate();
    Pump();
    TcxImageComboBoxViewInfo* V = View();
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->Text, C.Text) << C.Text;
    EXPECT_EQ(V->ImageIndex, C.Image) << C.Text;
    // The key index is the item's position in the list, not its value: value 2 gives 1, and a
    // value without an item gives -1.
    EXPECT_EQ(Image->LookupData()->KeyIndex(), C.Key) << C.Text;
  }
}

namespace {
struct TImageClicks : TObject {
  int Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};
}  // namespace

// The user choosing another item clicks the editor once per item; the
// program setting the value never clicks.
TEST_F(ImageComboTest, ChoosingAnotherItemClicksOnceAndTheProgramsValueNever) {
  // Set before the handler is attached, so the starting value can't be counted.
  Image->SetEditValue(Variant(Integer(1)));
  Pump();
  TImageClicks Count;
  Image->OnClick = TNotifyEvent(&Count, &TImageClicks::Click);
  // Each value differs from the one before it (1, 3, 1, 99), so every assignment is a real change,
  // the last one to a value without an item.
  for (int V : {3, 1, 99}) {
    Image->SetEditValue(Variant(Integer(V)));
    Pump();
  }
  EXPECT_EQ(Count.Clicks, 0);
  // The handler is still attached here. The count of exactly 1 after the first key therefore also
  // proves that this assignment and taking the focus did not click.
  Image->SetEditValue(Variant(Integer(1)));
  Image->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(Image->GetEditValue().AsInteger(), 2);
  EXPECT_EQ(Count.Clicks, 1) << "the first step of the user clicks too";
  Key(VK_DOWN);
  EXPECT_EQ(Image->GetEditValue().AsInteger(), 3);
  EXPECT_EQ(Count.Clicks, 2);
  // The counter is a local of this test while the editor belongs to the fixture's form, so the
  // handler is taken off before the counter goes away.
  Image->OnClick = TNotifyEvent();
}

TEST_F(ImageComboTest, AnImageIndexBeyondTheImagesDrawsNoImage) {
  // Position 3 is "Sun", whose value is 4.
  Image->GetProperties()->GetItems()->Item(3)->SetImageIndex(99);
  Image->SetEditValue(Variant(Integer(4)));
  Image->Invalidate();
  Pump();
  // The view info keeps the index as it was set, neither clamped nor replaced by the default; only
  // the drawing leaves the image out.
  EXPECT_EQ(View()->ImageIndex, 99);
  EXPECT_EQ(View()->Text, "Sun");
  // The image's place keeps the editor's background.
  const TRect R = View()->ImageRect;
  // The pixel is taken from the middle of the image's place. The mask drops the top byte, which is
  // no part of the colour, and ColorToRGB turns a system colour into the one really painted.
  EXPECT_EQ(ScreenPixel(Image, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2) & 0xFFFFFF,
            COLORREF(ColorToRGB(View()->BackgroundColor)) & 0xFFFFFF);
  Open(Image);
  EXPECT_TRUE(Image->GetDroppedDown()) << "the list draws the row without its image";
}

TEST_F(ImageComboTest, TwoItemsOfOneValueShowAndSelectTheFirst) {
  auto* Items = Image->GetProperties()->GetItems();
  // "Sun" now has the value 2 that "Green" already has, so positions 1 and 3 both match and the
  // lower one must win.
  Items->Item(3)->SetValue(Variant(Integer(2)));
  Image->SetEditValue(Variant(Integer(2)));
  Pump();
  EXPECT_EQ(Image->LookupData()->KeyIndex(), 1);
  EXPECT_EQ(View()->Text, "Green");
}

TEST_F(ImageComboTest, ChoosingAnItemInTheListSetsItsValue) {
  Image->SetEditValue(Variant(Integer(1)));
  Open(Image);
  ASSERT_TRUE(Image->GetDroppedDown());
  TcxCustomEditListBox* List = Image->LookupData()->GetListControl();
  TRect R{};
  // The index counts from 0, so 2 is the third row, "Blue". The rectangle comes back in the list's
  // client coordinates, which is what the click below is given.
  SendMessageA(List->Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&R));
  ClickAt(List, {R.Left + 30, (R.Top + R.Bottom) / 2});
  Pump();
  EXPECT_FALSE(Image->GetDroppedDown());
  EXPECT_EQ(Image->GetEditValue().AsInteger(), 3) << "Blue's value, not its text";
  EXPECT_EQ(View()->Text, "Blue");
  EXPECT_EQ(View()->ImageIndex, 2);
  // Esc after moving keeps the value.
  Open(Image);
  // "Sun" follows "Blue", so there is a row to move to. On the last row the key would change
  // nothing and the check after Esc would prove nothing.
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(Image->GetEditValue().AsInteger(), 3);
}

TEST_F(ImageComboTest, WithoutDescriptionsOnlyTheCentredImageShows) {
  auto* P = Image->GetProperties();
  P->SetShowDescriptions(false);
  Image->SetEditValue(Variant(Integer(1)));
  Image->Invalidate();
  Pump();
  TcxImageComboBoxViewInfo* V = View();
  EXPECT_TRUE(V->Text.empty());
  // The room for the content is the client area less 2 pixels on either side. Both centres are
  // halved as integers, so they may differ by one pixel.
  const int TextLeft = V->ClientRect.Left + 2, TextRight = V->ClientRect.Right - 2;
  EXPECT_NEAR((V->ImageRect.Left + V->ImageRect.Right) / 2, (TextLeft + TextRight) / 2, 1);
  // Even the exact spelling is not found while descriptions are hidden; showing them again brings
  // the search back.
  EXPECT_FALSE(P->FindLookupItem("Red"));
  P->SetShowDescriptions(true);
  EXPECT_TRUE(P->FindLookupItem("red")) << "descriptions are found ignoring case";
}

TEST_F(ImageComboTest, TheImageSitsOnTheSideImageAlignNames) {
  auto* P = Image->GetProperties();
  Image->SetEditValue(Variant(Integer(1)));
  for (TcxImageAlign A : {iaLeft, iaRight}) {
    P->SetImageAlign(A);
    Image->Invalidate();
    Pump();
    TcxImageComboBoxViewInfo* V = View();
    if (A == iaLeft) {
      EXPECT_EQ(V->ImageRect.Left, V->ClientRect.Left + 2);
      // At least 2 pixels stay free between image and text; the other branch asks for the same gap
      // mirrored.
      EXPECT_GE(V->TextRect.Left, V->ImageRect.Right + 2);
    } else {
      EXPECT_LE(V->TextRect.Right, V->ImageRect.Left - 2);
      // The gap check alone would also hold for an image still near the left edge with the text
      // squeezed in before it. The 40 pixels rule that out.
      EXPECT_GT(V->ImageRect.Left, V->ClientRect.Left + 40);
    }
  }
  // The loop ended with iaRight, so the list opens with the image on the right.
  Open(Image);
  auto* List = static_cast<TcxImageComboBoxListBox*>(Image->LookupData()->GetListControl());
  const TRect Row{0, 0, 100, 20};
  EXPECT_EQ(List->GetImageRect(Row).Right, 100) << "right-aligned in the list too";
  // The image's place in a row is its 16 pixels plus 4 of margin, so in this row of 100 it runs
  // from 80 to 100.
  EXPECT_EQ(List->GetImageRect(Row).Width(), 16 + 4);
}

TEST_F(ImageComboTest, ANewItemTakesItsPositionAsImageWhileTheImagesReachThatFar) {
  auto* P = Image->GetProperties();
  struct TCase {
    int Images;
    int Want;
  };
  // The item checked is the third, at position 2. Five images include index 2, so it takes that;
  // two images end at index 1, so it gets -1.
  for (const TCase C : {TCase{5, 2}, TCase{2, -1}}) {
    std::unique_ptr<TImageList> L = Squares(C.Images);
    P->SetImages(L.get());
    // The images are set before any item is added, because the index is chosen as the item is
    // added.
    P->GetItems()->Clear();
    P->GetItems()->AddItem();
    P->GetItems()->AddItem();
    EXPECT_EQ(P->GetItems()->AddItem()->GetImageIndex(), C.Want) << C.Images << " images";
    // Detached while the list still exists; it is freed at the end of each pass.
    P->SetImages(nullptr);
  }
}

TEST_F(ImageComboTest, AFreedImageListIsForgotten) {
  auto* P = Image->GetProperties();
  std::unique_ptr<TImageList> L = Squares(3);
  P->SetImages(L.get());
  // One list serves in both places, so freeing it once has to clear both references.
  P->SetLargeImages(L.get());
  L.reset();
  EXPECT_EQ(P->GetImages(), nullptr);
  EXPECT_EQ(P->GetLargeImages(), nullptr);
  Image->Invalidate();
  Pump();  // painting without images is fine
  Open(Image);
  EXPECT_TRUE(Image->GetDroppedDown());
}

TEST_F(ImageComboTest, WrappedDescriptionsMakeRowsOfTheirOwnHeightInAPopupAsWideAsTheEditor) {
  auto* P = Image->GetProperties();
  // Only the second item gets a long description; the first stays short and gives the height to
  // compare with.
  P->GetItems()->Item(1)->SetDescription("A green square that takes more than one row to say");
  P->SetMultiLineText(true);
  Open(Image);
  ASSERT_TRUE(Image->GetDroppedDown());
  TcxCustomEditListBox* List = Image->LookupData()->GetListControl();
  TRect R0{}, R1{};
  // The heights are asked of the list window itself, so they are those of the rows as shown.
  SendMessageA(List->Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R0));
  SendMessageA(List->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&R1));
  EXPECT_GT(R1.Bottom - R1.Top, R0.Bottom - R0.Top) << "the long description wraps";
  // The long description must not widen the popup; it wraps within the editor's width instead.
  EXPECT_EQ(Image->PopupWindow()->GetWidth(), Image->GetPopupOwnerRect().Width());
}

TEST_F(ImageComboTest, TheContentMakesRoomForTheImages) {
  auto* P = Image->GetProperties();
  TcxScreenCanvas C;
  TcxEditSizeProperties SP;
  TSize Plain{}, WithImages{};
  // Measured first without images as the baseline. Value and style are the same both times, so the
  // difference comes from the images alone.
  P->SetImages(nullptr);
  P->CreateViewData(Image->GetStyle(), false)->GetContentSize(&C, Variant(Integer(2)), SP, Plain);
  auto Big = std::make_unique<TImageList>(nullptr, 32, 32);
  P->SetImages(Big.get());
  P->CreateViewData(Image->GetStyle(), false)->GetContentSize(&C, Variant(Integer(2)), SP, WithImages);
  // A 32 pixel image adds 36 to the width: a plain width of 100 would become 136. The height only
  // has to be enough for the image, since the text may need more.
  EXPECT_EQ(WithImages.cx, Plain.cx - 1 + 32 + 5);
  EXPECT_GE(WithImages.cy, 32);
  P->SetImages(nullptr);
}

// A picture of the open list, for looking at, checked at chosen pixels.
TEST_F(ImageComboTest, PictureOfTheOpenList) {
  Image->SetEditValue(Variant(Integer(2)));
  Open(Image);
  ASSERT_TRUE(Image->GetDroppedDown());
  Pump();
  TRect R = Image->PopupWindow()->BoundsRect();
  const TPoint A = Image->ClientToScreen({0, 0});
  // The picture spans the editor and the popup below it in screen coordinates, with 4 pixels
  // around. The top comes from the editor, the bottom from the popup, and the sides from whichever
  // reaches farther.
  R.Left = std::min<int>(R.Left, A.X) - 4;
  R.Top = A.Y - 4;
  R.Right = std::max<int>(R.Right, A.X + Image->GetWidth()) + 4;
  R.Bottom += 4;
  EXPECT_TRUE(D().SaveScreenshot(sxtest::ShotPath("fields-imagecombo-open.png"), &R));
  // The editor's image, the list's images of each row, the highlighted
  // row's text background and the frame.
  sxtest::ExpectScreenMatchesGolden(
      sxtest::FixtureFile("fields/dropdown/imagecombo-open.png"), R,
      sxtest::GoldenPoints({{12, 12}, {12, 34}, {12, 52}, {12, 70}, {12, 88}, {60, 52}, {2, 2}}));
}

// A host compares two values by what the editor shows for each: the
// description (case counts) and, with images, the image; a value without
// an item shows the defaults.
TEST(ImageComboBoxProperties, TwoValuesAreTheSameToAHostWhenTheyShowTheSameDescriptionAndImage) {
  // One list serves all the cases and is declared outside the loop, so it outlives the properties
  // that refer to it.
  const auto Images = Squares(4);
  struct TCase {
    const char* What;
    bool WithImages, ShowDescriptions;
    Integer A, B;
    bool Same;
  };
  // Items: 1 "One" image 0, 2 "One" image 1, 3 "one" image 0, 4 "None"
  // image 2 (the defaults' description and image).
  const TCase Cases[] = {
      {"one item", true, true, 1, 1, true},
      {"one description, other images", true, true, 1, 2, false},
      {"one description, images not shown", false, true, 1, 2, true},
      {"case counts", false, true, 1, 3, false},
      {"an item that shows the defaults", true, true, 4, 99, true},
      {"no descriptions: only the images", true, false, 1, 3, true},
      {"no descriptions, other images", true, false, 1, 2, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Fresh properties for each case, so no items, images or settings are left over from the one
    // before.
    TcxImageComboBoxProperties P(nullptr);
    const struct {
      Integer Value;
      const char* Description;
      Integer Image;
    } Items[] = {{1, "One", 0}, {2, "One", 1}, {3, "one", 0}, {4, "None", 2}};
    for (const auto& I : Items) {
      TcxImageComboBoxItem* Item = P.GetItems()->AddItem();
      Item->SetValue(Variant(I.Value));
      Item->SetDescription(I.Description);
      Item->SetImageIndex(I.Image);
    }
    // The defaults equal what item 4 shows, "None" with image 2. Value 4, which has an item, and
    // value 99, which has none, must therefore compare as the same.
    P.SetDefaultDescription("None");
    P.SetDefaultImageIndex(2);
    P.SetShowDescriptions(C.ShowDescriptions);
    if (C.WithImages) P.SetImages(Images.get());
    TcxCustomEditProperties& Any = P;
    EXPECT_EQ(Any.CompareDisplayValues(Variant(C.A), Variant(C.B)), C.Same);
    // The answer must not depend on which value comes first.
    EXPECT_EQ(Any.CompareDisplayValues(Variant(C.B), Variant(C.A)), C.Same);
  }
}

// What a host shows for a value: the item's description, and for a value
// no item has (or no value) the default description.
TEST(ImageComboBoxProperties, AValueWithoutItemShowsTheDefaultDescription) {
  TcxImageComboBoxProperties P(nullptr);
  TcxImageComboBoxItem* Item = P.GetItems()->AddItem();
  Item->SetValue(Variant(Integer(1)));
  Item->SetDescription("One");
  P.SetDefaultDescription("Unknown");
  const struct {
    Variant Value;
    const char* Shown;
  } Cases[] = {{Variant(Integer(1)), "One"}, {Variant(Integer(99)), "Unknown"}, {Null(), "Unknown"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Shown);
    // Made anew in each pass: the last two cases expect the same text, so a result left from the
    // second would hide a third that was never written.
    Variant Display;
    P.PrepareDisplayValue(C.Value, Display, false);
    EXPECT_EQ(VarToStr(Display), C.Shown);
  }
}
