// The container link with date and time pickers and extended combo boxes:
// which producer serves each, what item each becomes (text, check, image
// and caption by style and selection), the image lists the link is told
// of, and a form of them printed on a page and through the File Printer.
#include "tests/printing/container/ContainerTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/ComCtrlsExtra.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "printing/device/dxPrnDev.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSContainerPickers.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportDataItems.h"
#include "tests/platform/printers/PrintTestSupport.h"
#include "tests/printing/report/ReportTestSupport.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

namespace {

class PickersTest : public containertest::ContainerLinkTest {
protected:
  void SetUp() override {
    ContainerLinkTest::SetUp();
    UseSansFont();
    Images = new TCustomImageList(Form.get(), 16, 16);
    for (TColor C : {clRed, clBlue}) {
      TBitmap B;
      B.SetWidth(16);
      B.SetHeight(16);
      B.Canvas()->Brush()->SetColor(C);
      B.Canvas()->FillRect(TRect{0, 0, 16, 16});
      Images->Add(&B, nullptr);
    }
    AddFormLink();
  }
  TDateTimePicker* AddPicker(Integer Top, const char* Name, bool ShowCheckbox, bool Checked) {
    auto* P = Add<TDateTimePicker>(Form.get(), 10, Top, 180, 21, Name);
    P->SetDateTime(EncodeDate(2025, 12, 9));
    P->SetShowCheckbox(ShowCheckbox);
    P->SetChecked(Checked);
    return P;
  }
  TComboBoxEx* AddCombo(Integer Top, const char* Name, TComboBoxExStyle Style, Integer Index) {
    auto* C = Add<TComboBoxEx>(Form.get(), 200, Top, 180, 22, Name);
    C->SetImages(Images);
    C->GetItemsEx()->AddItem("Red", 0);
    C->GetItemsEx()->AddItem("Blue", 1);
    C->GetItemsEx()->AddItem("Plain", -1);
    C->SetStyleEx(Style);
    // With its window, as on a shown form: a drop-down's text is then the
    // chosen item's.
    C->HandleNeeded();
    C->SetItemIndex(Index);
    return C;
  }

  // Dates in the default regional format, whatever the machine's locale.
  TFormatSettingsOverride Locale{TFormatSettings{}};
  TCustomImageList* Images = nullptr;  // owned by Form
};

}  // namespace

TEST_F(PickersTest, APickerIsItsTextAndACheckItemWhenItShowsACheckBox) {
  struct TCase {
    const char* Name;
    bool ShowCheckbox, Checked;
  };
  const TCase Cases[] = {{"Plain", false, true}, {"Ticked", true, true}, {"Unticked", true, false}};
  std::vector<TDateTimePicker*> Pickers;
  Integer Top = 10;
  for (const TCase& C : Cases) {
    Pickers.push_back(AddPicker(Top, C.Name, C.ShowCheckbox, C.Checked));
    Top += 30;
  }
  Build();
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    EXPECT_EQ(ProducerName(Pickers[I]), "TdxPSDateTimePickerProducer");
    TdxReportVisualItem* Item = ItemOf(Pickers[I]);
    ASSERT_NE(Item, nullptr) << C.Name;
    auto* Text = dynamic_cast<TdxReportCellText*>(Item);
    ASSERT_NE(Text, nullptr) << C.Name;
    EXPECT_EQ(Text->GetText(), "12/9/2025") << C.Name;
    auto* Check = dynamic_cast<TdxReportCellCheck*>(Item);
    EXPECT_EQ(Check != nullptr, C.ShowCheckbox) << C.Name;
    if (Check) {
      EXPECT_EQ(Check->GetChecked(), C.Checked) << C.Name;
      EXPECT_EQ(Check->GetCheckPos(), 0) << C.Name << ": the box left of the text";
      EXPECT_EQ(Check->GetButtonEdgeStyle(), 1) << C.Name;
    }
    TdxPSCustomContainerItemDefinition* D = Link->FindDefinition(Pickers[I]);
    ASSERT_NE(D, nullptr);
    EXPECT_TRUE(D->OptionsPlace->GetExpandHeight()) << C.Name;
  }
}

TEST_F(PickersTest, AnExtendedComboShowsTheChosenItemsImageAndCaptionByStyle) {
  struct TCase {
    const char* Name;
    TComboBoxExStyle Style;
    Integer Index;
    const char* Typed;  // set as the control's text after choosing, or null
    Integer Image;
    const char* Text;
  };
  const TCase Cases[] = {
      {"ListBlue", csExDropDownList, 1, nullptr, 1, "Blue"},
      {"ListPlain", csExDropDownList, 2, nullptr, -1, "Plain"},
      {"ListNone", csExDropDownList, -1, nullptr, -1, ""},
      {"EditTyped", csExDropDown, -1, "Typed here", -1, "Typed here"},
      {"EditRed", csExDropDown, 0, nullptr, 0, "Red"},
  };
  std::vector<TComboBoxEx*> Combos;
  Integer Top = 10;
  for (const TCase& C : Cases) {
    TComboBoxEx* X = AddCombo(Top, C.Name, C.Style, C.Index);
    if (C.Typed) X->SetText(C.Typed);
    Combos.push_back(X);
    Top += 30;
  }
  Build();
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    EXPECT_EQ(ProducerName(Combos[I]), "TdxPSCustomComboBoxExProducer") << C.Name;
    auto* Item = dynamic_cast<TdxReportCellImage*>(ItemOf(Combos[I]));
    ASSERT_NE(Item, nullptr) << C.Name;
    EXPECT_EQ(Item->ImageList, Images) << C.Name;
    EXPECT_EQ(Item->ImageIndex, C.Image) << C.Name;
    EXPECT_TRUE(Item->GetMakeSpaceForEmptyImage()) << C.Name;
    EXPECT_EQ(Item->GetText(), C.Text) << C.Name;
  }
  // The link is told of the combos' image list (once per combo).
  std::vector<TCustomImageList*> Told;
  Link->GetImageLists(
      [](TCustomImageList* L, void* D) { static_cast<std::vector<TCustomImageList*>*>(D)->push_back(L); }, &Told);
  EXPECT_EQ(std::count(Told.begin(), Told.end(), Images), std::ptrdiff_t(std::size(Cases)));
  // A combo without images gives an item without a list, and tells nothing.
  for (TComboBoxEx* X : Combos) X->SetImages(nullptr);
  Build();
  EXPECT_EQ(dynamic_cast<TdxReportCellImage*>(ItemOf(Combos[0]))->ImageList, nullptr);
  Told.clear();
  Link->GetImageLists(
      [](TCustomImageList* L, void* D) { static_cast<std::vector<TCustomImageList*>*>(D)->push_back(L); }, &Told);
  EXPECT_EQ(std::count(Told.begin(), Told.end(), Images), 0);
}

// --- a form of them, on a page ---

namespace {
class PickersPictureTest : public PickersTest {
protected:
  void SetUp() override {
    PickersTest::SetUp();
    Form->SetBounds(0, 0, 400, 120);
    AddPicker(10, "Due", true, true);
    auto* At = AddPicker(40, "At", false, true);
    At->SetKind(dtkTime);
    At->SetDateTime(46000.75);
    AddPicker(70, "Never", true, false);
    AddCombo(10, "Colour", csExDropDownList, 1);
    AddCombo(40, "Typed", csExDropDown, 2);
    AddCombo(70, "Nothing", csExDropDownList, -1);
  }
};

}  // namespace

TEST_F(PickersPictureTest, TheFormOfPickersPrintsAsItLooks) {
  rptest::TScreenPage Page(containertest::PageWidth, containertest::PageHeight);
  ASSERT_NO_FATAL_FAILURE(PaintOnePage(Page));
  const auto Px = Page.Rgb();
  const int W = Page.Width();
  ASSERT_NO_FATAL_FAILURE(
      containertest::ExpectGridMatchesGolden(Px, "container-pickers.png", "pickers.png", 300, 3, 7));
  // Somewhere on the page the combo's blue image is printed, and no red
  // (the red item is chosen nowhere).
  int Blue = 0, Red = 0;
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < W; ++X) {
      const std::uint32_t P = Px[size_t(Y) * W + X];
      Blue += P == 0x0000FFu;
      Red += P == 0xFF0000u;
    }
  EXPECT_GT(Blue, 20);
  EXPECT_EQ(Red, 0);
}

TEST_F(PickersPictureTest, TheFormOfPickersPrintsThroughTheFilePrinter) {
  sxtest::TScratchDir Dir("container-pickers");
  const std::string Pdf = Dir / "pickers.pdf";
  IsPrinterAvailable(true);
  PrintDevice()->FileName = Pdf;
  Link->SetActive(true);
  ASSERT_TRUE(Link->Print(false));
  const std::string Text = sxtest::RunCommand("pdftotext -layout " + sxtest::ShellQuote(Pdf) + " -", nullptr, 60);
  for (const char* S : {"12/9/2025", "6:00:00 PM", "Blue", "Plain"}) EXPECT_NE(Text.find(S), std::string::npos) << S;
  EXPECT_EQ(Text.find("Red"), std::string::npos) << "an item not chosen is not printed";
}

