// The date and time picker and the extended combo box on a form read from
// its description: the text they show, how the keys change a date part by
// part, the check box, items with images, and how they paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/GoldenPictures.h"
#include "platform/forms/Application.h"
#include "platform/forms/ComCtrlsExtra.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Win.h"

namespace {

const char* const FormText = R"(object PickersForm: TPickersForm
  Left = 100
  Top = 50
  BorderStyle = bsNone
  ClientHeight = 100
  ClientWidth = 220
  Color = clBtnFace
  Font.Name = 'Liberation Sans'
  Font.Height = -12
  object Due: TDateTimePicker
    Left = 8
    Top = 8
    Width = 200
    Height = 21
    DateTime = 46000.5
    ShowCheckbox = True
    TabOrder = 0
  end
  object At: TDateTimePicker
    Left = 8
    Top = 36
    Width = 200
    Height = 21
    DateTime = 46000.75
    Kind = dtkTime
    TabOrder = 1
  end
  object Colours: TComboBoxEx
    Left = 8
    Top = 64
    Width = 200
    Height = 22
    ItemsEx = <
      item
        Caption = 'Red'
        ImageIndex = 0
      end
      item
        Caption = 'Blue'
        ImageIndex = 1
      end
      item
        Caption = 'Plain'
      end>
    Style = csExDropDownList
    ItemIndex = 1
    TabOrder = 2
  end
end
)";

class TPickersForm : public TForm {
  SX_CLASS(TPickersForm, TForm)
public:
  explicit TPickersForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
  static void Published(TPublished<TPickersForm>& P) {
    P.Property("Due", &TPickersForm::Due, &TPickersForm::Due).Stored(false);
    P.Property("At", &TPickersForm::At, &TPickersForm::At).Stored(false);
    P.Property("Colours", &TPickersForm::Colours, &TPickersForm::Colours).Stored(false);
  }
  TDateTimePicker* Due = nullptr;
  TDateTimePicker* At = nullptr;
  TComboBoxEx* Colours = nullptr;
};

class TOddPickersForm : public TForm {
  SX_CLASS(TOddPickersForm, TForm)
public:
  explicit TOddPickersForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

class TChangeCounter : public TObject {
public:
  int N = 0;
  void Count(TObject*) { ++N; }
};

// Two 16x16 images: solid red and solid blue.
std::unique_ptr<TCustomImageList> MakeImages() {
  auto L = std::make_unique<TCustomImageList>(nullptr, 16, 16);
  for (TColor C : {clRed, clBlue}) {
    TBitmap B;
    B.SetWidth(16);
    B.SetHeight(16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    L->Add(&B, nullptr);
  }
  return L;
}

class ComCtrlsExtraTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetDisplay(nullptr);
    RegisterFormsClasses();
    RegisterClasses({TPickersForm::StaticClass()});
    RegisterFormDescription("TPickersForm", FormText);
    ResetWindowSystem();
    UseVirtualClock(100000);
    App = std::make_unique<TApplication>(nullptr);
    Images = MakeImages();
    Form = std::make_unique<TPickersForm>(nullptr);
    Form->Colours->SetImages(Images.get());
    Form->Show();
    Pump();
  }
  void TearDown() override {
    Form.reset();
    Images.reset();
    App.reset();
    UnregisterFormDescription("TPickersForm");
    ResetWindowSystem();
    UseRealClock();
    SetDisplay(nullptr);
  }
  void Pump() { App->ProcessMessages(); }
  THeadlessDisplay& D() { return HeadlessDisplay(); }
  void Key(WORD Vk) {
    D().KeyPress(Vk);
    Pump();
  }
  COLORREF Px(TControl* C, int X, int Y) {
    const TPoint S = C->ClientToScreen({X, Y});
    return D().ScreenPixel(S.X, S.Y);
  }
  // The texts below are in the default regional formats, whatever the
  // machine's locale.
  TFormatSettingsOverride Locale{TFormatSettings{}};
  std::unique_ptr<TApplication> App;
  std::unique_ptr<TCustomImageList> Images;
  std::unique_ptr<TPickersForm> Form;
};

}  // namespace

TEST_F(ComCtrlsExtraTest, ThePickerShowsItsValueInTheRegionalFormat) {
  TDateTimePicker* P = Form->Due;
  EXPECT_EQ(P->GetText(), "12/9/2025");
  EXPECT_DOUBLE_EQ(P->GetDate(), 46000.0);
  EXPECT_DOUBLE_EQ(P->GetTime(), 0.5);
  EXPECT_EQ(Form->At->GetText(), "6:00:00 PM");
  // The window answers the same text, cut to the room given.
  char Buffer[64] = {};
  EXPECT_EQ(GetWindowTextA(P->Handle(), Buffer, int(sizeof Buffer)), 9);
  EXPECT_STREQ(Buffer, "12/9/2025");
  EXPECT_EQ(GetWindowTextA(P->Handle(), Buffer, 5), 4);
  EXPECT_STREQ(Buffer, "12/9");
  P->SetDateFormat(dfLong);
  EXPECT_EQ(P->GetText(), "Tuesday, December 09, 2025");
  // Setting one half keeps the other.
  P->SetTime(0.25);
  EXPECT_DOUBLE_EQ(P->GetDateTime(), 46000.25);
  P->SetDate(46001.9);
  EXPECT_DOUBLE_EQ(P->GetDateTime(), 46001.25);
  // Values no date can hold are refused or held at the ends.
  P->SetDateTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(P->GetDateTime(), 46001.25);
  P->SetDateTime(1e12);
  EXPECT_DOUBLE_EQ(P->GetDateTime(), MaxDateTime);
}

TEST_F(ComCtrlsExtraTest, ArrowKeysChangeTheFocusedPartWithinItsRange) {
  TDateTimePicker* P = Form->Due;
  TChangeCounter Counter;
  P->OnChange = TNotifyEvent(&Counter, &TChangeCounter::Count);
  P->SetDateTime(EncodeDate(2024, 1, 31));
  P->SetFocus();
  Pump();
  struct TStep {
    WORD Key;
    const char* Text;
  };
  // Month first in "M/d/yyyy": January 31 goes to February's last day;
  // the day wraps within the month; the year keeps February 29 valid.
  const TStep Steps[] = {
      {VK_UP, "2/29/2024"},  {VK_RIGHT, "2/29/2024"}, {VK_UP, "2/1/2024"},   {VK_DOWN, "2/29/2024"},
      {VK_RIGHT, "2/29/2024"}, {VK_UP, "2/28/2025"},  {VK_RIGHT, "2/28/2025"}, {VK_DOWN, "1/28/2025"},
      {VK_LEFT, "1/28/2025"}, {VK_DOWN, "1/28/2024"},
  };
  for (const TStep& S : Steps) {
    Key(S.Key);
    EXPECT_EQ(P->GetText(), S.Text) << "after key " << S.Key;
  }
  EXPECT_EQ(Counter.N, 6) << "moving between parts changes nothing";
  // The time picker's parts are hour, minute and second, wrapping.
  TDateTimePicker* T = Form->At;
  T->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(T->GetText(), "5:00:00 PM");
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(T->GetText(), "5:59:00 PM");
  EXPECT_DOUBLE_EQ(T->GetDate(), 46000.0) << "the minute wraps without touching the hour or the day";
}

TEST_F(ComCtrlsExtraTest, SpaceAndAClickToggleTheCheckBox) {
  TDateTimePicker* P = Form->Due;
  P->SetFocus();
  Pump();
  ASSERT_TRUE(P->GetChecked());
  Key(VK_SPACE);
  EXPECT_FALSE(P->GetChecked());
  AdvanceClock(1000);
  const TPoint S = P->ClientToScreen({10, P->ClientHeight() / 2});
  D().Click(S.X, S.Y);
  Pump();
  EXPECT_TRUE(P->GetChecked());
  // Without a check box Space changes nothing.
  Form->At->SetFocus();
  Pump();
  Key(VK_SPACE);
  EXPECT_TRUE(Form->At->GetChecked());
}

TEST_F(ComCtrlsExtraTest, TheExtendedComboKeepsItsItemsImagesAndSelection) {
  TComboBoxEx* C = Form->Colours;
  ASSERT_EQ(C->GetItemsEx()->Count(), 3);
  EXPECT_EQ(C->GetItems()->GetCount(), 3);
  EXPECT_EQ(C->GetItemIndex(), 1);
  EXPECT_EQ(C->GetText(), "Blue");
  EXPECT_EQ(C->GetStyleEx(), csExDropDownList);
  struct TCase {
    Integer Index, Image;
  };
  for (const TCase& K : {TCase{0, 0}, TCase{1, 1}, TCase{2, -1}, TCase{3, -1}, TCase{-1, -1}})
    EXPECT_EQ(C->ImageIndexOf(K.Index), K.Image) << K.Index;
  // A caption changed in the collection reaches the list, the selection stays.
  C->GetItemsEx()->Items(1)->SetCaption("Navy");
  EXPECT_EQ(C->GetText(), "Navy");
  EXPECT_EQ(C->GetItemIndex(), 1);
  C->GetItemsEx()->AddItem("Green", 5);
  EXPECT_EQ(C->GetItems()->GetStrings(3), "Green");
  // The image list going away leaves no dangling reference.
  Images.reset();
  EXPECT_EQ(C->GetImages(), nullptr);
  C->Repaint();
  Pump();
}

TEST_F(ComCtrlsExtraTest, ThePickerAndTheComboPaintTheirParts) {
  TPickersForm* F = Form.get();
  TRect Area;
  GetWindowRect(F->Handle(), &Area);
  const std::string Name = "pickers.png";
  if (const char* Dir = std::getenv("SX_SHOTS_DIR")) D().SaveScreenshot(std::string(Dir) + "/" + Name, &Area);
  // The sunken border, the check box's white face, the drop-down button's
  // face, the spin arrows' face, the combo's blue image before "Blue".
  EXPECT_EQ(Px(F->Due, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Px(F->Due, 10, F->Due->ClientHeight() / 2 - 3), ColorToRGB(clWindow));
  const int Right = F->Due->ClientWidth() - 15;
  EXPECT_EQ(Px(F->Due, Right, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Px(F->At, Right, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Px(F->Colours, 10, F->Colours->ClientHeight() / 2), ColorToRGB(clBlue));
  int Ink = 0;
  for (int Y = 2; Y < F->Due->ClientHeight() - 2; ++Y)
    for (int X = 24; X < 100; ++X) Ink += GetRValue(Px(F->Due, X, Y)) < 80;
  EXPECT_GT(Ink, 20) << "the date's text";

  sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile(std::string("forms/") + Name), Area,
                                    sxtest::GoldenGrid(Area, 7, 5));
}

TEST_F(ComCtrlsExtraTest, OddValuesInADescriptionGiveSoundDefaults) {
  // A date past the calendar, images the list lacks, a choice past the items.
  const char* const Text = R"(object OddPickersForm: TOddPickersForm
  BorderStyle = bsNone
  ClientHeight = 60
  ClientWidth = 200
  object Far: TDateTimePicker
    Width = 180
    Height = 21
    DateTime = 1e300
  end
  object Odd: TComboBoxEx
    Top = 30
    Width = 180
    Height = 22
    ItemsEx = <
      item
        Caption = 'Lost'
        ImageIndex = 99999
      end
      item
        Caption = 'Negative'
        ImageIndex = -50
      end>
    Style = csExDropDownList
    ItemIndex = 50
  end
end
)";
  RegisterClasses({TOddPickersForm::StaticClass()});
  RegisterFormDescription("TOddPickersForm", Text);
  {
    auto F = std::make_unique<TOddPickersForm>(nullptr);
    auto* Far = static_cast<TDateTimePicker*>(F->FindComponent("Far"));
    auto* Odd = static_cast<TComboBoxEx*>(F->FindComponent("Odd"));
    ASSERT_NE(Far, nullptr);
    ASSERT_NE(Odd, nullptr);
    EXPECT_DOUBLE_EQ(Far->GetDateTime(), MaxDateTime);
    EXPECT_EQ(Far->GetText(), "12/31/9999");
    Odd->SetImages(Images.get());
    F->Show();
    Pump();
    EXPECT_LT(Odd->GetItemIndex(), 2);
    Odd->SetItemIndex(0);
    Odd->Repaint();
    Pump();
    EXPECT_EQ(Odd->GetText(), "Lost");
    // Stepping the year of the last day there is stays on it.
    Far->SetFocus();
    Pump();
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_UP);
    EXPECT_EQ(Far->GetText(), "12/31/9999");
  }
  UnregisterFormDescription("TOddPickersForm");
}
