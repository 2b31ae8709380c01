// The colour combo box of the option pages, the check box bound to a
// property path, and what the pickers take from their form.
#include <gtest/gtest.h>

#include "DialogsTestSupport.h"
#include "editor/dialogs/OptionControls.h"
#include "editor/dialogs/StylePickers.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/ObjectText.h"
#include "support/ParentSettings.h"

namespace {

// Drives the option-page controls on a live form and checks what they show, store and write as
// text. The fixture makes a fresh form for a test, which places controls on it, sets or clicks
// them and reads the result back. TTestSettings is the object a check box binds to: the box
// reaches it through published property names, and its setters count their calls, which tells a
// write through a setter from a plain field change. The enum supplies the set elements that a path
// names after the dot, as in Options.tgWrap.
SX_ENUM(TTestGutter, tgDrawGutter, tgLineNumbers, tgWrap)
using TTestGutters = TSet<TTestGutter>;

class TTestSettings : public TComponent {
  SX_CLASS(TTestSettings, TComponent)
public:
  explicit TTestSettings(TComponent* AOwner) : TComponent(AOwner) {}
  static void Published(TPublished<TTestSettings>& P) {
    P.Property("AutoIndent", &TTestSettings::AutoIndent, &TTestSettings::SetAutoIndent);
    P.Property("Options", &TTestSettings::Options, &TTestSettings::SetOptions);
    // Registered with the field itself for reading and writing, so a change to Width leaves
    // Changes alone. Its integer type makes it the property a check box cannot bind to.
    P.Property("Width", &TTestSettings::Width, &TTestSettings::Width);
  }
  void SetAutoIndent(bool V) {
    AutoIndent = V;
    ++Changes;
  }
  void SetOptions(TTestGutters V) {
    Options = V;
    ++Changes;
  }
  bool AutoIndent = false;
  TTestGutters Options{tgLineNumbers};
  Integer Width = 80;
  // Goes up once per setter call, even when the value stays the same; direct writes to the fields
  // do not count.
  int Changes = 0;
};

class OptionControls : public TEditorDialogsTest {
protected:
  // The base set-up runs first because the form is created with App as its owner.
  void SetUp() override {
    TEditorDialogsTest::SetUp();
    RegisterOptionControls();
    Form = new TForm(App.get());
    Form->SetBounds(10, 10, 300, 200);
    Form->Show();
  }
  // Creates a control owned by and parented to Form, so the form frees it unless a test deletes it
  // sooner. Only the top varies: a control is 21 high, so tops of 10 and 40 do not overlap.
  template <class T>
  T* Place(int Top) {
    auto* C = new T(Form);
    C->SetParent(Form);
    C->SetBounds(10, Top, 200, 21);
    Pump();
    return C;
  }
  TForm* Form = nullptr;
};

}  // namespace

TEST_F(OptionControls, ColourComboNamesItsColoursAndCarriesOthersAsCustom) {
  auto* C = Place<TDCColorCombo>(10);
  ASSERT_GT(C->GetItems()->GetCount(), 16);
  EXPECT_EQ(C->GetItems()->GetStrings(0), "Black");
  EXPECT_EQ(C->GetItems()->GetStrings(C->GetItems()->GetCount() - 1), "Custom");
  EXPECT_EQ(C->GetItemIndex(), 0) << "black, the default colour";
  struct TCase {
    TColor Given;
    bool UseCustom;
    const char* Shown;  // nullptr: nothing selected
    TColor Selected;
  };
  const TCase Cases[] = {
      {clRed, true, "Red", clRed},
      {TColor(0x123456), true, "Custom", TColor(0x123456)},
      {clBtnFace, false, "BtnFace", clBtnFace},
      {TColor(0x654321), false, nullptr, TColor(-1)},
  };
  // The same combo serves all four cases, so the last one also shows that an unlisted colour
  // clears the earlier BtnFace choice: the index becomes -1 and the colour TColor(-1).
  for (const TCase& K : Cases) {
    C->SetUseCustomColor(K.UseCustom);
    C->SetSelectedColor(K.Given);
    EXPECT_EQ(C->GetSelectedColor(), K.Selected);
    if (K.Shown) {
      ASSERT_GE(C->GetItemIndex(), 0);
      EXPECT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), K.Shown);
      EXPECT_EQ(C->ItemColor(C->GetItemIndex()), K.Given);
    } else {
      EXPECT_EQ(C->GetItemIndex(), -1);
    }
  }
  // Turning Custom off while it is chosen picks the first row.
  C->SetUseCustomColor(true);
  C->SetSelectedColor(TColor(0x0A0B0C));
  ASSERT_EQ(C->GetItems()->GetStrings(C->GetItemIndex()), "Custom");
  C->SetUseCustomColor(false);
  EXPECT_EQ(C->GetItemIndex(), 0);
  // The Custom row must be gone from the list, not merely deselected.
  EXPECT_NE(C->GetItems()->GetStrings(C->GetItems()->GetCount() - 1), "Custom");
}

// A combo that follows its form's hint setting writes no ShowHint; one set
// on its own writes it and reads it back as its own.
TEST_F(OptionControls, ColourComboWritesShowHintOnlyWhenItHasItsOwn) {
  auto* Combo = Place<TDCColorCombo>(10);
  Combo->SetName("Colours");
  EXPECT_EQ(ComponentToText(Combo).find("ShowHint"), AnsiString::npos) << ComponentToText(Combo);
  Combo->SetShowHint(true);
  const AnsiString Text = ComponentToText(Combo);
  EXPECT_NE(Text.find("ShowHint = True"), AnsiString::npos) << Text;
  auto* Copy = Place<TDCColorCombo>(40);
  TextToComponent(Text, Copy);
  EXPECT_TRUE(Copy->GetShowHint());
  // A true ShowHint alone could have come from the form; this shows that the copy holds its own
  // value.
  EXPECT_FALSE(Copy->GetParentShowHint());
}

// The option pages' pickers keep what they take from their form (colour,
// font, hint setting) through a description.
TEST_F(OptionControls, PickersKeepWhatTheyTakeFromTheirFormThroughADescription) {
  // The helper gets only class names, so the classes have to be registered before the loop.
  RegisterFormsClasses();
  RegisterStylePickers();
  for (const char* ClassName : {"TDCColorCombo", "TDCPenStyleEdit", "TDCBrushStyleEdit"}) {
    SCOPED_TRACE(ClassName);
    sxtest::ExpectParentSettingsSurviveADescription(ClassName);
  }
}

TEST_F(OptionControls, ColourComboDrawsASwatchBeforeTheName) {
  auto* C = Place<TDCColorCombo>(10);
  C->SetSelectedColor(clRed);
  Form->Repaint();
  Pump();
  // The swatch of the shown row, inside its outline.
  EXPECT_EQ(PixelAt(C, 15, 10), ColorToRGB(clRed));
  SaveShot(Form, "editor-dialogs-TDCColorCombo");
}

TEST_F(OptionControls, PropCheckShowsAndWritesABooleanOrOneSetElement) {
  auto* S = new TTestSettings(Form);
  struct TCase {
    const char* Path;
    bool Inverted;
    bool Shown;          // what the box shows at first
    bool AutoIndent;     // after one toggle
    TTestGutters Options;
  };
  // Inverted swaps what the box shows and what it writes. With "autoindent", the false property
  // shows as checked, and the click that unchecks it writes true. The path's case does not matter.
  const TCase Cases[] = {
      {"AutoIndent", false, false, true, {tgLineNumbers}},
      {"autoindent", true, true, true, {tgLineNumbers}},
      {"options.tgDrawGutter", false, false, false, {tgDrawGutter, tgLineNumbers}},
      {"Options.tgLineNumbers", false, true, false, {}},
      {"Options.tgLineNumbers", true, false, false, {}},
  };
  for (const TCase& K : Cases) {
    // Resetting the fields directly gives each case the same start without touching Changes.
    S->AutoIndent = false;
    S->Options = {tgLineNumbers};
    auto* B = Place<TDCPropCheck>(40);
    B->SetInverted(K.Inverted);
    B->SetPropName(K.Path);
    B->SetComponent(S);
    EXPECT_EQ(B->GetPropName(), K.Path);
    EXPECT_TRUE(B->GetEnabled()) << K.Path;
    EXPECT_EQ(B->GetChecked(), K.Shown) << K.Path;
    // Taken after binding, so the later check counts only the write made by the click.
    const int Before = S->Changes;
    Click(B);
    Pump();
    EXPECT_EQ(B->GetChecked(), !K.Shown) << K.Path;
    EXPECT_EQ(S->AutoIndent, K.AutoIndent) << K.Path;
    EXPECT_EQ(S->Options, K.Options) << K.Path;
    EXPECT_EQ(S->Changes, Before + 1) << "the property's own writer ran: " << K.Path;
    // Removes the box before the next one is placed on the same spot.
    delete B;
  }
}

TEST_F(OptionControls, PropCheckWithoutABindablePathOrComponentIsDisabled) {
  auto* S = new TTestSettings(Form);
  auto* B = Place<TDCPropCheck>(40);
  B->SetPropName("Width");  // an integer
  B->SetComponent(S);
  EXPECT_EQ(B->GetPropName(), "") << "an unbindable path is dropped";
  EXPECT_FALSE(B->GetEnabled());
  // tgWrap is not in the set at this point; an absent element can still be bound.
  B->SetPropName("Options.tgWrap");
  EXPECT_TRUE(B->GetEnabled());
  B->SetPropName("Options.tgNoSuch");
  // An unknown element name stays readable as the path, unlike Width, which was dropped.
  EXPECT_EQ(B->GetPropName(), "Options.tgNoSuch");
  // Freed ahead of its owner, the form, while still bound: the box has to let go of its pointer or
  // it would dangle.
  delete S;
  EXPECT_EQ(B->GetComponent(), nullptr);
  EXPECT_FALSE(B->GetEnabled()) << "freeing the bound component disables the box";
}
