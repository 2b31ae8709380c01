// The image combo: image indexes kept with the entries and streamed beside
// them, and the entries drawn with their images.
#include "../BarsTestSupport.h"
#include "ExtItemsTestSupport.h"

#include <vector>
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ObjectText.h"

namespace {

// Follows an image combo's image indexes from stored text through drawing to the choice of an
// entry. The loading test reads a form from object text, compares the indexes and writes the combo
// back. The drawing tests paint entries on a bitmap without a window and look at its pixels. The
// window tests use a combo on a shown bar, and the last one drives a modal dialog from an idle
// handler.
class ImageComboTest : public BarsTest {};

// A printf format: %s takes the list of image indexes and each %% becomes one percent sign, so the
// stored text is 100%. There are four entries, which is the count the cases are measured against.
const char* const ZoomBox =
    "object ZoomForm: TForm\r\n"
    "  object dxBarManager1: TdxBarManager\r\n"
    "    object Zoom: TdxBarImageCombo\r\n"
    "      Caption = '&Zoom :'\r\n"
    "      Category = 0\r\n"
    "      Text = '100%%'\r\n"
    "      ShowEditor = True\r\n"
    "      Items.Strings = (\r\n"
    "        '500%%'\r\n"
    "        '200%%'\r\n"
    "        '100%%'\r\n"
    "        'Widen To Source Width')\r\n"
    "      ItemIndex = 2\r\n"
    "      ImageIndexes = (%s)\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(ImageComboTest, ImageIndexesLoadBesideTheEntries) {
  RegisterClasses({TForm::StaticClass()});
  struct TCase {
    const char* Stored;
    std::vector<Integer> Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {"\r\n        0\r\n        1\r\n        -1\r\n        3", {0, 1, -1, 3}, "one per entry"},
      {"\r\n        4\r\n        5", {4, 5, -1, -1}, "fewer values leave the rest without image"},
      {"\r\n        1\r\n        2\r\n        3\r\n        4\r\n        5\r\n        6", {1, 2, 3, 4},
       "more values than entries are dropped"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    char Text[1024];
    // snprintf cuts off whatever exceeds the buffer, so the template with the longest index list
    // has to stay under 1024 characters, or the object text would lose its end.
    std::snprintf(Text, sizeof Text, ZoomBox, C.Stored);
    auto* F = new TForm(App.get());
    TextToComponent(Text, F);
    auto* Zoom = dynamic_cast<TdxBarImageCombo*>(GetBarManagerOfForm(F)->FindItemByName("Zoom"));
    ASSERT_NE(Zoom, nullptr);
    std::vector<Integer> Got;
    for (Integer I = 0; I < Zoom->Items()->GetCount(); ++I) Got.push_back(Zoom->GetImageIndex(I));
    EXPECT_EQ(Got, C.Want);
    EXPECT_EQ(Zoom->GetText(), "100%");
    EXPECT_TRUE(Zoom->GetShowEditor());
    // Written back: one value per entry, always.
    const AnsiString Out = ComponentToText(Zoom);
    // Built from the wanted values, not the stored ones: a combo loaded with 4 and 5 must write 4,
    // 5, -1, -1.
    AnsiString Expect = "ImageIndexes = (";
    for (Integer V : C.Want) Expect += "\r\n    " + std::to_string(V);
    EXPECT_NE(Out.find(Expect), AnsiString::npos) << Out;
    // Every case loads a form named ZoomForm under the same owner, so this one has to go before
    // the next is loaded.
    delete F;
  }
}

TEST_F(ImageComboTest, ImageIndexOutsideTheEntriesIsNone) {
  auto* Z = NewItem<TdxBarImageCombo>("Zoom");
  Z->Items()->Add("a");
  Z->SetImageIndex(0, 7);
  // There is only one entry, so index 3 lies outside. The setter must accept the call quietly and
  // keep nothing, which the read of index 3 below confirms with -1.
  Z->SetImageIndex(3, 1);
  EXPECT_EQ(Z->GetImageIndex(0), 7);
  EXPECT_EQ(Z->GetImageIndex(-1), -1);
  EXPECT_EQ(Z->GetImageIndex(3), -1);
  EXPECT_FALSE(Z->GetShowEditor());
}

// Where the text of an entry starts: the first column with ink.
int FirstInk(TBitmap& B, int Y0, int Y1) {
  // Goes column by column, so the first hit is the leftmost one. Anything not white counts, an
  // image as well as text; row Y1 itself is not looked at, and a blank area gives -1. The caller
  // must have painted the background white.
  for (int X = 0; X < B.GetWidth(); ++X)
    for (int Y = Y0; Y < Y1; ++Y)
      if (B.Canvas()->GetPixel(X, Y) != clWhite) return X;
  return -1;
}

TEST_F(ImageComboTest, EntryWithoutImageKeepsItsTextAlignedInTheOpenList) {
  auto* Z = NewItem<TdxBarImageCombo>("Zoom");
  Z->Items()->Add("With");
  Z->Items()->Add("None");
  Z->SetImageIndex(0, 0);
  TImageList Images(nullptr);
  Images.SetSize(16, 16);
  TBitmap Red;
  Red.SetSize(16, 16);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect({0, 0, 16, 16});
  Images.Add(&Red, nullptr);
  Z->SetImages(&Images);

  TBitmap B;
  B.SetSize(120, 20);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->Font()->SetColor(clBlack);
  // The last argument tells where the entry is drawn: true for the open list, false for the edit
  // part.
  Z->DrawItem(C, 0, {0, 0, 120, 20}, false, true);
  EXPECT_EQ(C->GetPixel(8, 10), clRed) << "the image at the left";
  // The image starts at column 1 and is 16 wide, so it covers columns 1 to 16. That is why column
  // 8 is red above and text beside the image is expected no earlier than column 19.
  const int WithText = FirstInk(B, 0, 20) ;
  // Wipes the previous entry, whose ink would otherwise be found first. The fill uses the canvas's
  // current brush, so it relies on DrawItem leaving that white.
  C->FillRect({0, 0, 120, 20});
  Z->DrawItem(C, 1, {0, 0, 120, 20}, false, true);
  const int OpenList = FirstInk(B, 0, 20);
  C->FillRect({0, 0, 120, 20});
  Z->DrawItem(C, 1, {0, 0, 120, 20}, false, false);
  const int EditPart = FirstInk(B, 0, 20);
  EXPECT_EQ(WithText, 1) << "the image's column";
  EXPECT_GE(OpenList, 19) << "in the open list the text stays beside the image column";
  EXPECT_LT(EditPart, 10) << "in the edit part the text moves to the left";
  // The item's entry drawing knows by itself: no list is open here.
  C->FillRect({0, 0, 120, 20});
  Z->SetItemCanvas(C);
  Z->DrawItem(1, {0, 0, 120, 20}, {});
  // The canvas belongs to a local bitmap, so the item must not keep it past this test.
  Z->SetItemCanvas(nullptr);
  EXPECT_EQ(FirstInk(B, 0, 20), EditPart);
  // The image list is a local too and is detached before it is destroyed.
  Z->SetImages(nullptr);
}

// An entry of another script is drawn in its characters and measured by
// them, beside its image: not as the question marks of its ANSI form.
TEST_F(ImageComboTest, AnEntryOfAnyScriptIsDrawnInItsCharacters) {
  TAnsiCodePageOverride Acp(1252);
  auto* Z = NewItem<TdxBarImageCombo>("Zoom");
  Z->Items()->Add("???");
  Z->AddWideItem(u"\u5168\u4F53\u8868\u793A");  // four CJK characters, "????" in ANSI
  Z->Items()->Add("????");
  TImageList Images(nullptr);
  Images.SetSize(16, 16);
  Z->SetImages(&Images);
  TBitmap B;
  B.SetSize(140, 20);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clWhite);
  C->Font()->SetColor(clBlack);
  // Paints one entry on a fresh white background and returns all 140 x 20 pixels, so comparing two
  // results notices a difference anywhere.
  auto Pixels = [&](Integer Index) {
    C->FillRect({0, 0, 140, 20});
    Z->DrawItem(C, Index, {0, 0, 140, 20}, false, true);
    std::vector<TColor> P;
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 140; ++X) P.push_back(C->GetPixel(X, Y));
    return P;
  };
  EXPECT_NE(Pixels(1), Pixels(2)) << "the CJK entry is not drawn as \"????\"";
  EXPECT_NE(Z->MeasureItemWidth(C, 1), Z->MeasureItemWidth(C, 2));
  Z->SetImages(nullptr);
}

class ImageComboWindowTest : public ExtItemsWindowTest {};

TEST_F(ImageComboWindowTest, ComboDrawsTheSelectedEntrysImage) {
  TImageList Images(Form);
  Images.SetSize(16, 16);
  TBitmap Blue;
  Blue.SetSize(16, 16);
  Blue.Canvas()->Brush()->SetColor(clBlue);
  Blue.Canvas()->FillRect({0, 0, 16, 16});
  Images.Add(&Blue, nullptr);
  auto* Z = Add<TdxBarImageCombo>("Zoom");
  Z->SetWidth(140);
  Z->Items()->Add("100%");
  Z->SetImageIndex(0, 0);
  Z->SetItemIndex(0);
  Z->SetImages(&Images);
  Show();
  auto* C = ControlOf<TdxBarImageComboControl>(Z);
  ASSERT_NE(C, nullptr);
  EXPECT_GE(C->GetHeight(), 22);
  sxtest::SaveShot(Form, "barscust-imagecombo");
  const TRect R = Z->GetLink(0)->GetItemRect();
  // A point 12 pixels in falls on the 16-pixel image wherever between 0 and 12 pixels from the
  // link's left edge it begins.
  EXPECT_EQ(Pixel({R.Left + 12, (R.Top + R.Bottom) / 2}), clBlue);
}

// A click on an image combo without a handler of its own opens "Select
// item": its list starts on the item's entry, OK takes the row chosen
// there; Cancel, an OnClick handler or ReadOnly leave the entry as it was.
struct TClickSink : TObject {
  int Clicks = 0;
  void Clicked(TObject*) { ++Clicks; }
};

TEST_F(ImageComboWindowTest, AClickOpensTheSelectItemDialog) {
  auto* Z = Add<TdxBarImageCombo>("Zoom");
  Z->SetWidth(140);
  for (const char* S : {"500%", "200%", "100%"}) Z->Items()->Add(S);
  Z->SetItemIndex(2);
  Show();
  TClickSink Sink;
  struct TCase {
    const char* What;
    bool Handler, ReadOnly, Ok;
    Integer Want;
  };
  // The cases share one combo. The first moves the entry from 2 to 0 and the others must leave it
  // at 0, so the dialog's list should start on row 2 in the first case and on row 0 in the second.
  for (const TCase& K : {TCase{"OK on the first row", false, false, true, 0}, TCase{"Cancel", false, false, false, 0},
                         TCase{"OnClick set", true, false, true, 0}, TCase{"ReadOnly", false, true, true, 0}}) {
    SCOPED_TRACE(K.What);
    Z->OnClick = K.Handler ? TNotifyEvent(&Sink, &TClickSink::Clicked) : TNotifyEvent();
    Z->SetReadOnly(K.ReadOnly);
    // The idle handler captures nothing and so exchanges its data through statics. They outlive
    // each pass, hence the fresh values below.
    static bool Opened;
    static Integer StartRow;
    static bool Confirm;
    Opened = false;
    // Neither a row nor the -1 of a list without a selection, so a list that was never found
    // cannot pass for one.
    StartRow = -2;
    Confirm = K.Ok;
    // Has to be in place before DoClick, which does not return while the modal dialog is open. It
    // answers false until the dialog is the active form, then removes itself so that it acts only
    // once.
    HeadlessDisplay().SetIdleHandler([] {
      TCustomForm* F = Screen->ActiveForm();
      if (!F || F->GetCaption() != "Select item") return false;
      HeadlessDisplay().SetIdleHandler(nullptr);
      Opened = true;
      sxtest::SaveShot(static_cast<TForm*>(F), "barsext-imagecombo-select");
      for (Integer I = 0; I < F->ComponentCount(); ++I)
        if (auto* L = dynamic_cast<TListBox*>(F->Components(I))) {
          StartRow = L->GetItemIndex();
          EXPECT_EQ(L->GetItems()->GetCount(), 3);
          EXPECT_EQ(L->GetLeft(), L->GetTop()) << "the list sits one gap in";
          L->SetItemIndex(0);
        }
      F->SetModalResult(Confirm ? mrOk : mrCancel);
      return true;
    });
    // Read before the click, since OK changes the entry.
    const Integer Before = Z->GetItemIndex();
    Z->DoClick();  // what a click on its control runs
    Settle();
    // Where no dialog came up the handler is still installed and would otherwise stay active after
    // the pass.
    HeadlessDisplay().SetIdleHandler(nullptr);
    const bool Dialog = !K.Handler && !K.ReadOnly;
    EXPECT_EQ(Opened, Dialog);
    if (Dialog) {
      EXPECT_EQ(StartRow, Before) << "the list starts on the item's entry";
    }
    EXPECT_EQ(Z->GetItemIndex(), K.Want);
  }
  // Counted over all four cases, of which only the third sets the handler.
  EXPECT_EQ(Sink.Clicks, 1);
}

}  // namespace
