// The family's start-up registers the radio group and the progress bar
// with their texts; its end removes them and leaves no GDI object behind,
// and a second start-up works as the first.
#include <set>
#include <string>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEditConsts.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/filters/cxFilterEditHelpers.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"
#include "fields/values/cxValueTypes.h"
#include "platform/win/Window.h"
#include "fields/progress/cxProgressBar.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"

namespace {
AnsiString DescriptionOf(TClass C) {
  TcxRegisteredClasses& R = EditPropertiesRegistry();
  const int I = R.FindClassIndex(C);
  return I < 0 ? AnsiString() : R.GetDisplayName(I);
}

TEST_F(ControlsWindowTest, TheStartUpRegistersTheGroupAndProgressKinds) {
  // The first start-up also makes the control foundation's process-wide
  // objects (radio images, painter caches, fonts): the count is taken after
  // it, and every later start-up and end must return to it.
  std::size_t Objects = 0;
  for (int Round = 0; Round < 3; ++Round) {
    SCOPED_TRACE(Round);
    {
      TFieldsLibrary Library;
      EXPECT_EQ(DescriptionOf(TcxRadioGroupProperties::StaticClass()), "RadioGroup");
      EXPECT_EQ(DescriptionOf(TcxProgressBarProperties::StaticClass()), "ProgressBar");
      EXPECT_GT(RadioButtonGlyphSize().cx, 0);
      TForm F(nullptr);
      auto* G = new TcxRadioGroup(&F);
      G->SetParent(&F);
      G->RadioProperties()->GetRadioItems()->AddItem("A");
      auto* B = new TcxProgressBar(&F);
      B->SetParent(&F);
      F.Show();
      Pump();
      F.Repaint();
      Pump();
    }
    EXPECT_FALSE(IsFieldsLibraryStarted());
    if (Round == 0)
      Objects = GdiObjectCount();
    else
      EXPECT_EQ(GdiObjectCount(), Objects) << "every GDI object of the family is freed";
  }
}
}  // namespace

namespace {
TEST_F(FieldsTest, TheEightBlobIconsLoadAt18By16OnOlive) {
  const char* Names[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                         "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL", "CXBMBLOB_OLE"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    TBitmap B;
    B.SetHandle(LoadBitmapA(ProgramInstance(), Name));
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(B.GetWidth(), 18);
    EXPECT_EQ(B.GetHeight(), 16);
    EXPECT_EQ(ColorToRGB(B.Canvas()->GetPixel(0, 0)), ColorToRGB(clOlive)) << "the list's mask colour";
    EXPECT_NE(ColorToRGB(B.Canvas()->GetPixel(8, 8)), ColorToRGB(clOlive)) << "the sheet";
  }
}
}  // namespace

namespace {
// The editor kinds in the registry's order. The kinds marked "later" are
// built elsewhere and register when they join the library: drop a mark as
// its kind lands, and the test then also insists that the kind is there.
struct TKindRow {
  const char* Name;
  bool Later;
};
const TKindRow Kinds[] = {
    {"BlobEdit", false},   {"ButtonEdit", false}, {"CalcEdit", false},      {"CheckBox", false},
    {"ComboBox", false},   {"CurrencyEdit", false}, {"DateEdit", false},    {"HyperLink", false},
    {"Image", false},      {"ImageComboBox", false}, {"MaskEdit", false},   {"Memo", false},
    {"MRUEdit", false},     {"PopupEdit", false},  {"ProgressBar", false}, {"RadioGroup", false},
    {"SpinEdit", false},   {"TextEdit", false},   {"TimeEdit", false},
};

BOOL CountWindow(HWND, LPARAM P) {
  ++*reinterpret_cast<int*>(P);
  return TRUE;
}
int TopLevelWindows() {
  int N = 0;
  EnumWindows(&CountWindow, LPARAM(&N));
  return N;
}

TEST_F(ControlsWindowTest, TheStartUpRegistersEveryKindValueTypeAndHelperAndTheEndTakesThemAway) {
  const char* ValueTypes[] = {"TcxStringValueType",  "TcxWideStringValueType", "TcxSmallintValueType",
                              "TcxIntegerValueType", "TcxWordValueType",       "TcxBooleanValueType",
                              "TcxFloatValueType",   "TcxCurrencyValueType",   "TcxDateTimeValueType",
                              "TcxLargeIntValueType", "TcxFMTBcdValueType",    "TcxSQLTimeStampValueType",
                              "TcxVariantValueType", "TcxObjectValueType"};
  // Each properties class with the helper the controller answers for it,
  // in the order of registration: the helper unit's fourteen, then the
  // progress bar's.
  const std::pair<TClass, TClass> Helpers[] = {
      {TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::StaticClass()},
      {TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass()},
      {TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::StaticClass()},
      {TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::StaticClass()},
      {TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::StaticClass()},
      {TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::StaticClass()},
      {TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::StaticClass()},
      {TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::StaticClass()},
      {TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass()},
      {TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::StaticClass()},
      {TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::StaticClass()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::StaticClass()},
      {TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass()},
      {TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::StaticClass()},
      {TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::StaticClass()},
  };
  // The controller keeps an ancestor's entry before its descendants', so
  // the order it holds is the one these registrations make in that order
  // (each stored under the parent of its properties class); another order
  // of registration gives another list.
  TcxRegisteredClassList Registered;
  for (const auto& [Properties, Helper] : Helpers) Registered.AddPair(Properties->ClassParent(), Helper);
  ASSERT_FALSE(IsFieldsLibraryStarted());
  EXPECT_EQ(PopupHookCount(), 0);
  // The first start-up also makes the foundation's process-wide objects
  // (a utility window among them): the counts are taken after it.
  int Windows = 0;
  std::size_t Objects = 0;
  for (int Round = 0; Round < 3; ++Round) {
    SCOPED_TRACE(Round);
    {
      TFieldsLibrary Library;
      EXPECT_EQ(PopupHookCount(), 3);
      std::vector<std::string> Want, Got;
      TcxRegisteredClasses& R = EditPropertiesRegistry();
      for (int I = 0; I < R.ItemCount(); ++I) Got.push_back(R.GetDisplayName(I));
      // A kind still marked "later" is held to its place once it is there.
      const std::set<std::string> Present(Got.begin(), Got.end());
      for (const TKindRow& K : Kinds)
        if (!K.Later || Present.count(K.Name)) Want.push_back(K.Name);
      EXPECT_EQ(Got, Want) << "alphabetical, whatever the order of registration";
      ASSERT_EQ(GetValueTypeClassList().Count(), 14);
      for (int I = 0; I < 14; ++I) EXPECT_STREQ(GetValueTypeClassList().Items(I)->ClassName(), ValueTypes[I]);
      ASSERT_TRUE(FilterEditsControllerExists());
      ASSERT_EQ(GetFilterEditsController().GetCount(), int(std::size(Helpers)));
      for (int I = 0; I < Registered.GetCount(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(GetFilterEditsController().EntryAt(I).ItemClass, Registered.EntryAt(I).ItemClass);
        EXPECT_EQ(GetFilterEditsController().EntryAt(I).RegisteredClass, Registered.EntryAt(I).RegisteredClass);
      }
      for (const auto& [Properties, Helper] : Helpers) {
        SCOPED_TRACE(Properties->ClassName());
        EXPECT_EQ(GetFilterEditsController().FindHelperClass(Properties), Helper);
        ASSERT_NE(GetFilterEditsController().FindHelper(Properties), nullptr);
        EXPECT_EQ(GetFilterEditsController().FindHelper(Properties)->ClassType(), Helper);
      }
      // An editor of each new kind shown and painted, so the end has
      // something to take away.
      TForm F(nullptr);
      auto* B = new TcxBlobEdit(&F);
      B->SetParent(&F);
      F.Show();
      Pump();
      F.Repaint();
      Pump();
    }
    EXPECT_FALSE(IsFieldsLibraryStarted());
    EXPECT_EQ(PopupHookCount(), 0) << "no hook of the family remains";
    EXPECT_FALSE(FilterEditsControllerExists()) << "the last helper took the controller with it";
    EXPECT_EQ(BlobEditIcons(), nullptr);
    if (Round == 0) {
      Objects = GdiObjectCount();
      Windows = TopLevelWindows();
    } else {
      EXPECT_EQ(GdiObjectCount(), Objects) << "every GDI object of the family is freed";
      EXPECT_EQ(TopLevelWindows(), Windows) << "no window of the family remains";
    }
  }
}

TEST(cxEditConsts, EachKindsRegistrationTextIsItsNameABarAndItsDescription) {
  // The texts the registry is given, from the resource table in id order.
  const char* Texts[] = {
      "BlobEdit|Represents the BLOB editor",
      "ButtonEdit|Represents an edit control with embedded buttons",
      "CalcEdit|Represents an edit control with a dropdown calculator window",
      "CheckBox|Represents a check box control that allows selecting an option",
      "ComboBox|Represents the combo box editor",
      "CurrencyEdit|Represents an editor enabling editing currency data",
      "DateEdit|Represents an edit control with a dropdown calendar",
      "HyperLink|Represents a text editor with hyperlink functionality",
      "Image|Represents an image editor",
      "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window",
      "MaskEdit|Represents a generic masked edit control.",
      "Memo|Represents an edit control that allows editing memo data",
      "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window",
      "PopupEdit|Represents an edit control with a dropdown list",
      "ProgressBar|Represents a ProgressBar",
      "RadioGroup|Represents a group of radio buttons",
      "SpinEdit|Represents a spin editor",
      "TextEdit|Represents a single line text editor",
      "TimeEdit|Represents an editor displaying time values",
  };
  std::set<std::string> Have;
  for (unsigned Id = scxSEditRepositoryBlobItem; Id <= scxSEditRepositoryProgressBarItem; ++Id)
    if (const char* T = cxEditStrText(Id)) Have.insert(T);
  for (const char* T : Texts) EXPECT_TRUE(Have.count(T)) << T;
}
}  // namespace
