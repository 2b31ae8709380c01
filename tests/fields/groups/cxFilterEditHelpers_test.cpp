// The filter-edit helpers: which helper answers for a properties class,
// the operators each kind offers, and how the helpers set a filter editor
// up and move values between it and a condition.
#include "fields/filters/cxFilterEditHelpers.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/groups/GroupsTestSupport.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"

#include <initializer_list>
#include <vector>

namespace {
// A kind a program derives from the currency edit's properties.
class TOwnCurrencyProperties : public TcxCurrencyEditProperties {
  // No pair is registered here for this class, so a lookup can only succeed by climbing to the
  // currency properties named as its parent.
  SX_CLASS(TOwnCurrencyProperties, TcxCurrencyEditProperties)
public:
  using TcxCurrencyEditProperties::TcxCurrencyEditProperties;
};

// Gives OnChange something to point at. Changed stays empty because the test asks whether a
// handler is assigned, not whether it runs.
struct TSink : TObject {
  void Changed(TObject*) {}
};

class FilterHelpersTest : public GroupsTest {
protected:
  // Goes through the global controller by class and throws when nothing answers, so a kind without
  // a helper fails with its class name instead of a null dereference.
  const TcxCustomFilterEditHelper& Helper(TClass APropertiesClass) {
    const TcxCustomFilterEditHelper* H = GetFilterEditsController().FindHelper(APropertiesClass);
    if (!H) throw Exception("no helper for " + APropertiesClass->ClassName());
    return *H;
  }

  // One round trip through the combo box. Read differs from Value when no item matches: in the
  // radio group test 9 goes in, the index is -1 and 0 comes back.
  struct TListCase {
    Variant Value;  // put into the filter editor
    int Index;      // the list item it picks
    const char* Text;
    Variant Read;  // what the filter editor gives back for a condition
  };
  // A fixed-list kind's filter editor only picks the texts of the source,
  // in order; a value put in picks its item and reading that item back
  // gives its text and a value.
  void ExpectFixedList(TcxCustomEditProperties& ASource, const std::vector<AnsiString>& ATexts,
                       std::initializer_list<TListCase> ACases) {
    // The editor is a combo box whatever the kind of the source; the source only supplies the
    // texts and values, which is why check box and radio group can share this routine.
    auto* C = Place<TcxComboBox>(10, 10, 120, 21);
    const TcxCustomFilterEditHelper& H = Helper(ASource.ClassType());
    EXPECT_TRUE(H.UsesDisplayText());
    H.InitializeFilterEdit(C, &ASource);
    TStrings* Items = C->GetProperties()->GetItems();
    // Has to be an ASSERT: the loop after it indexes the items by the size of ATexts, so a shorter
    // list must end the routine here.
    ASSERT_EQ(Items->GetCount(), int(ATexts.size()));
    for (int I = 0; I < int(ATexts.size()); ++I) EXPECT_EQ(Items->GetStrings(I), ATexts[I]);
    EXPECT_EQ(C->GetProperties()->GetDropDownListStyle(), lsFixedList);
    for (const TListCase& Case : ACases) {
      SCOPED_TRACE(Case.Text);
      // The cases run in order on one editor, so each must replace the choice left by the one
      // before. The callers put their -1 case last, which shows that an earlier pick is cleared
      // too.
      H.AssignFilterValue(C, &ASource, Case.Value);
      EXPECT_EQ(C->GetItemIndex(), Case.Index);
      AnsiString Text;
      Variant Value;
      H.GetFilterValue(C, &ASource, Text, Value);
      EXPECT_EQ(Text, Case.Text);
      EXPECT_EQ(VarToStr(Value), VarToStr(Case.Read));
      // Null and an empty string both become empty text in VarToStr, so the comparison above
      // cannot tell them apart and null is checked on its own.
      EXPECT_EQ(VarIsNull(Value), VarIsNull(Case.Read));
    }
  }
};

TEST_F(FilterHelpersTest, TheHelperOfTheNearestRegisteredAncestorAnswers) {
  // Helper is null where neither the class nor any ancestor has a pair, as for
  // TcxCustomEditProperties, the root of the kinds listed.
  struct TCase {
    TClass Properties;
    TClass Helper;
  };
  const TCase Cases[] = {
      {TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::StaticClass()},
      {TcxCustomCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::StaticClass()},
      {TOwnCurrencyProperties::StaticClass(), TcxFilterCurrencyEditHelper::StaticClass()},
      // The time edit is a spin edit: its own helper wins over the spin one.
      {TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::StaticClass()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::StaticClass()},
      // The popup edit is a masked edit underneath.
      {TcxPopupEditProperties::StaticClass(), TcxFilterMaskEditHelper::StaticClass()},
      {TcxCustomTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass()},
      {TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::StaticClass()},
      {TcxCustomEditProperties::StaticClass(), nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Properties->ClassName());
    EXPECT_EQ(GetFilterEditsController().FindHelperClass(C.Properties), C.Helper);
  }
  // The filter editor need not be of the source's own kind: a memo is filtered in a plain text
  // edit, and a check box or radio group in a combo box.
  EXPECT_EQ(Helper(TcxMemoProperties::StaticClass()).GetFilterEditClass(), TcxTextEdit::StaticClass());
  EXPECT_EQ(Helper(TcxCheckBoxProperties::StaticClass()).GetFilterEditClass(), TcxComboBox::StaticClass());
  EXPECT_EQ(Helper(TcxRadioGroupProperties::StaticClass()).GetFilterEditClass(), TcxComboBox::StaticClass());
  EXPECT_EQ(Helper(TcxTimeEditProperties::StaticClass()).GetFilterEditClass(), TcxTimeEdit::StaticClass());
}

TEST_F(FilterHelpersTest, EachKindOffersItsOperatorBits) {
  TcxTextEditProperties Text(nullptr);
  // Two objects of one class that must get different answers: only Masked has a mask, so the
  // helper has to look at the object it is given and not just at its class.
  TcxMaskEditProperties Plain(nullptr), Masked(nullptr);
  Masked.SetMaskKind(emkRegExpr);
  Masked.SetEditMask("[0-9]+");
  TcxMemoProperties Memo(nullptr);
  TcxCheckBoxProperties Check(nullptr);
  TcxSpinEditProperties Spin(nullptr);
  TcxRadioGroupProperties Radio(nullptr);
  const TcxValueTypeClass Str = TcxStringValueType::Instance(), Int = TcxIntegerValueType::Instance();
  struct TCase {
    const char* What;
    TcxCustomEditProperties* Properties;
    TcxValueTypeClass Type;
    // The sets expected with the last argument of GetSupportedFilterOperators false and true.
    unsigned Normal, Extended;
  };
  // Losing like clears bits 7 and 8: 0x07FE less 0x0180 is 0x067E. A missing value type counts as
  // not a string and loses them as well. The extended set adds 0x7800 for text, mask and spin,
  // only 0x6000 for the radio group, and nothing for memo and check box.
  const TCase Cases[] = {
      {"text over strings", &Text, Str, 0x07FE, 0x7FFE},
      {"text over numbers: no like", &Text, Int, 0x067E, 0x7E7E},
      {"text without a type", &Text, nullptr, 0x067E, 0x7E7E},
      {"unmasked over strings", &Plain, Str, 0x07FE, 0x7FFE},
      {"masked over strings", &Masked, Str, 0x067E, 0x7E7E},
      {"unmasked over numbers", &Plain, Int, 0x067E, 0x7E7E},
      {"memo", &Memo, Str, 0x0780, 0x0780},
      {"check box", &Check, Str, 0x0606, 0x0606},
      {"spin", &Spin, Int, 0x067E, 0x7E7E},
      {"radio group", &Radio, Int, 0x0606, 0x6606},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TcxCustomFilterEditHelper& H = Helper(C.Properties->ClassType());
    EXPECT_EQ(H.GetSupportedFilterOperators(C.Properties, C.Type, false), C.Normal);
    EXPECT_EQ(H.GetSupportedFilterOperators(C.Properties, C.Type, true), C.Extended);
  }
}

TEST_F(FilterHelpersTest, ATextFilterEditorFromAReadOnlyRightAlignedEditorWithButtonsIsPlainAndEditable) {
  // Apart from the length limit, each setting made here is the reverse of what the filter editor
  // must end up with, so a set-up that merely copied the source would fail.
  TcxTextEditProperties Source(nullptr);
  Source.SetReadOnly(true);
  Source.GetAlignment()->SetHorz(taRightJustify);
  Source.GetAlignment()->SetVert(taVCenter);
  Source.GetButtons()->AddButton();
  Source.BeepOnError = true;
  Source.AutoSelect = false;
  Source.SetHideSelection(false);
  Source.SetMaxLength(7);
  TSink Sink;
  Source.OnChange = TNotifyEvent(&Sink, &TSink::Changed);
  auto* Edit = Place<TcxTextEdit>(10, 10, 120, 21);
  Helper(Source.ClassType()).InitializeFilterEdit(Edit, &Source);
  TcxTextEditProperties* P = Edit->GetProperties();
  EXPECT_FALSE(P->GetReadOnly());
  EXPECT_EQ(P->GetAlignment()->GetHorz(), taLeftJustify);
  EXPECT_EQ(P->GetAlignment()->GetVert(), taTopJustify);
  EXPECT_EQ(P->GetButtons()->Count(), 0) << "a text filter editor keeps no buttons";
  EXPECT_FALSE(P->BeepOnError);
  EXPECT_TRUE(P->ValidateOnEnter);
  EXPECT_TRUE(P->AutoSelect);
  EXPECT_TRUE(P->GetHideSelection());
  EXPECT_EQ(P->GetMaxLength(), 7) << "the rest comes from the source";
  EXPECT_FALSE(P->OnChange.Assigned()) << "no handler of the source fires in the filter row";
  // The editor's own properties are passed as the source from here on. A text kind hands back the
  // same string twice, once as display text and once as value.
  Helper(Source.ClassType()).AssignFilterValue(Edit, P, Variant(AnsiString("abc")));
  EXPECT_EQ(VarToStr(Edit->GetEditValue()), "abc");
  AnsiString Text;
  Variant Value;
  Helper(Source.ClassType()).GetFilterValue(Edit, P, Text, Value);
  EXPECT_EQ(Text, "abc");
  EXPECT_EQ(VarToStr(Value), "abc");
}

TEST_F(FilterHelpersTest, DropDownSpinAndProgressFilterEditorsKeepTheirButtons) {
  TcxComboBoxProperties Combo(nullptr);
  // All three settings must be overridden: the fixed list becomes an edit list, 20 rows become 8,
  // and the immediate drop-down is switched off.
  Combo.SetDropDownListStyle(lsFixedList);
  Combo.SetDropDownRows(20);
  Combo.SetImmediateDropDown(true);
  auto* C = Place<TcxComboBox>(10, 10, 120, 21);
  Helper(Combo.ClassType()).InitializeFilterEdit(C, &Combo);
  EXPECT_EQ(C->GetProperties()->GetButtons()->Count(), 1);
  // An edit list lets a value be typed that no item has. The image combo box, tested further down,
  // reverses this and the immediate drop-down in its own set-up.
  EXPECT_EQ(C->GetProperties()->GetDropDownListStyle(), lsEditList);
  EXPECT_EQ(C->GetProperties()->GetDropDownRowsValue(), 8);
  EXPECT_FALSE(C->GetProperties()->GetImmediateDropDown());

  TcxProgressBarProperties Bar(nullptr);
  // The bar's range has to reach the spin edit as its limits. A negative minimum is used so that a
  // lower limit stuck at 0 would be noticed.
  Bar.SetMax(250);
  Bar.SetMin(-5);
  auto* S = Place<TcxSpinEdit>(10, 40, 120, 21);
  Helper(Bar.ClassType()).InitializeFilterEdit(S, &Bar);
  EXPECT_EQ(S->GetProperties()->GetButtons()->Count(), 2) << "the bar has none; the helper adds two";
  EXPECT_EQ(S->GetProperties()->GetMinValue(), -5);
  EXPECT_EQ(S->GetProperties()->GetMaxValue(), 250);
  EXPECT_TRUE(S->GetProperties()->GetCanEdit());
}

// The calc, date, image combo and MRU kinds: their editor, operators and
// the set-up each adds to its base's.
TEST_F(FilterHelpersTest, TheCalcDateImageComboAndMruKindsSetTheirEditorsUp) {
  TcxCalcEditProperties Calc(nullptr);
  // Starts at false because the helper must turn it on; a copied value would show up in the check
  // below.
  Calc.SetQuickClose(false);
  auto* C = Place<TcxCalcEdit>(10, 10, 120, 21);
  const TcxCustomFilterEditHelper& CalcHelper = Helper(Calc.ClassType());
  EXPECT_EQ(CalcHelper.GetFilterEditClass(), TcxCalcEdit::StaticClass());
  // The same bits as text over numbers with the extended set: a float type gets no like either.
  EXPECT_EQ(CalcHelper.GetSupportedFilterOperators(&Calc, TcxFloatValueType::Instance(), true), 0x7E7Eu);
  CalcHelper.InitializeFilterEdit(C, &Calc);
  EXPECT_TRUE(C->GetProperties()->GetQuickClose());

  TcxDateEditProperties Date(nullptr);
  // These three are the values the helper has to replace: deToday by deNull, ikStandard by
  // ikRegExpr, and the false of SaveTime by true.
  Date.SetDateOnError(deToday);
  Date.SetInputKind(ikStandard);
  Date.SetSaveTime(false);
  auto* D = Place<TcxDateEdit>(10, 40, 120, 21);
  const TcxCustomFilterEditHelper& DateHelper = Helper(Date.ClassType());
  EXPECT_EQ(DateHelper.GetFilterEditClass(), TcxDateEdit::StaticClass());
  EXPECT_EQ(DateHelper.GetSupportedFilterOperators(&Date, TcxDateTimeValueType::Instance(), false), 0x067Eu);
  // Dates get the widest set in these tests: the 0x7E7E of the other numeric kinds plus bits 15 to
  // 26, which come only when the extended operators are asked for.
  EXPECT_EQ(DateHelper.GetSupportedFilterOperators(&Date, TcxDateTimeValueType::Instance(), true), 0x07FFFE7Eu);
  DateHelper.InitializeFilterEdit(D, &Date);
  EXPECT_EQ(D->GetProperties()->GetDateOnError(), deNull);
  EXPECT_EQ(D->GetProperties()->GetInputKind(), ikRegExpr);
  EXPECT_TRUE(D->GetProperties()->GetSaveTime());
  EXPECT_EQ(D->GetProperties()->GetButtons()->Count(), 1) << "a drop-down keeps its button";

  TcxImageComboBoxProperties Images(nullptr);
  Images.SetShowDescriptions(false);
  auto* I = Place<TcxImageComboBox>(10, 70, 120, 21);
  const TcxCustomFilterEditHelper& ImageHelper = Helper(Images.ClassType());
  EXPECT_EQ(ImageHelper.GetFilterEditClass(), TcxImageComboBox::StaticClass());
  // Equal to the extended set of the radio group, another kind where a value is picked from given
  // items.
  EXPECT_EQ(ImageHelper.GetSupportedFilterOperators(&Images, TcxIntegerValueType::Instance(), true), 0x6606u);
  ImageHelper.InitializeFilterEdit(I, &Images);
  EXPECT_EQ(I->GetProperties()->GetDropDownListStyle(), lsFixedList) << "over the combo box's edit list";
  EXPECT_TRUE(I->GetProperties()->GetImmediateDropDown());
  EXPECT_TRUE(I->GetProperties()->GetShowDescriptions());

  TcxMRUEditProperties Mru(nullptr);
  // Placed as a plain text edit, the class the helper names for this kind, and not as an MRU edit.
  auto* M = Place<TcxTextEdit>(10, 100, 120, 21);
  const TcxCustomFilterEditHelper& MruHelper = Helper(Mru.ClassType());
  EXPECT_EQ(MruHelper.GetFilterEditClass(), TcxTextEdit::StaticClass());
  // Asked on its own before the set-up runs, because the count of 0 below follows from this
  // answer.
  EXPECT_FALSE(MruHelper.KeepsButtons(&Mru)) << "though it is a drop-down";
  MruHelper.InitializeFilterEdit(M, &Mru);
  EXPECT_EQ(M->GetProperties()->GetButtons()->Count(), 0) << "nor its ellipsis button";
}

TEST_F(FilterHelpersTest, ACheckBoxIsFilteredByItsTwoStateTexts) {
  // The stored values differ from the displayed texts, so a helper that returned the text as the
  // value, or looked for the value among the texts, would fail the round trip.
  const Variant Yes(AnsiString("Y")), No(AnsiString("N"));
  TcxCheckBoxProperties Check(nullptr);
  Check.SetValueChecked(Yes);
  Check.SetValueUnchecked(No);
  Check.SetDisplayChecked("Yes");
  Check.SetDisplayUnchecked("No");
  ExpectFixedList(Check, {"Yes", "No"},
                  {
                      {Yes, 0, "Yes", Yes},
                      {No, 1, "No", No},
                      {Null(), -1, "", Null()},  // the grayed state: nothing chosen
                  });
}

TEST_F(FilterHelpersTest, ARadioGroupIsFilteredByItsItemCaptions) {
  TcxRadioGroupProperties Radio(nullptr);
  Radio.GetRadioItems()->AddItem("One", Variant(1));
  Radio.GetRadioItems()->AddItem("Two", Variant(2));
  Radio.GetRadioItems()->AddItem("Three", Variant(3));
  // The default pair matches no item and must not turn up as a fourth list entry. It is only read
  // back when the index is -1, as text None with value 0.
  Radio.SetDefaultValue(Variant(0));
  Radio.SetDefaultCaption("None");
  ExpectFixedList(Radio, {"One", "Two", "Three"},
                  {
                      {Variant(2), 1, "Two", Variant(2)},
                      {Variant(3), 2, "Three", Variant(3)},
                      {Variant(9), -1, "None", Variant(0)},  // no item has it: the group's default
                  });
}

TEST_F(FilterHelpersTest, ATimeFilterEditorStartsAtMidnight) {
  TcxTimeEditProperties Source(nullptr);
  auto* T = Place<TcxTimeEdit>(10, 10, 120, 21);
  // In a TDateTime half a day is noon, so the 0 read afterwards can only come from the set-up and
  // not from an untouched editor.
  T->SetTime(0.5);
  Helper(Source.ClassType()).InitializeFilterEdit(T, &Source);
  EXPECT_EQ(T->GetTime(), 0);
}

// Does not use the fixture, so the library's lifetime is just the inner block and the controller
// can be watched on both sides of it.
TEST(FilterEditsController, TheLastPairTakesTheControllerAndTheNextCallMakesAnEmptyOne) {
  {
    // While the library lives its pairs keep the controller alive; leaving the block takes them
    // away, and the controller goes with the last one.
    TFieldsLibrary Library;
    EXPECT_TRUE(FilterEditsControllerExists());
  }
  // Must be asked before GetFilterEditsController, which makes a controller on demand and would
  // turn the answer to true.
  EXPECT_FALSE(FilterEditsControllerExists());
  TcxFilterEditsController& C = GetFilterEditsController();
  EXPECT_EQ(C.GetCount(), 0);
  EXPECT_EQ(C.FindHelper(TcxTextEditProperties::StaticClass()), nullptr);
  C.AddPair(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
  // Only the text properties have a pair in this new controller, so the mask properties are
  // answered through their ancestor.
  EXPECT_NE(C.FindHelper(TcxMaskEditProperties::StaticClass()), nullptr);
  // Removing the only pair destroys the controller, so C is a dangling reference from here on. The
  // last check therefore goes through the free function.
  C.RemovePair(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
  EXPECT_FALSE(FilterEditsControllerExists());
}
}  // namespace
