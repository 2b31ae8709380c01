/*
 * Checks the run-time type information behind streaming: property lists and how descendants change
 * them, access to values by name and as text, copying between objects, and the registries of
 * classes and handlers. A small chain of classes below TSampleComp re-lists, hides and lists
 * properties again, and the tests compare the property list each level ends up with. The text
 * tests go through dotted paths and expect an EPropertyError for input that does not fit the
 * property.
 */
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include "TestClasses.h"

namespace {
// Re-lists an inherited property to give it a default, and adds its own.
class TDerivedComp : public TSampleComp {
  SX_CLASS(TDerivedComp, TSampleComp)
public:
  using TSampleComp::TSampleComp;
  static void Published(TPublished<TDerivedComp>& P) {
    // Replaces the entry inherited from TSampleComp for this class and its descendants; the parent
    // keeps its default of 0. The field itself still starts at 0, as Default does not assign
    // anything.
    P.Property("Count", &TDerivedComp::Count, &TDerivedComp::Count).Default(5);
    // A null setter makes the property read-only: it can be read and listed, but SetOrdProp throws
    // and AssignPublishedProps skips it.
    P.Property("Extra", &TDerivedComp::Extra, nullptr);
  }
  Integer Extra = 3;
};

// Leaves an inherited property out; its descendant lists it again.
class THidingComp : public TDerivedComp {
  SX_CLASS(THidingComp, TDerivedComp)
public:
  using TDerivedComp::TDerivedComp;
  static void Published(TPublished<THidingComp>& P) {
    P.Hide("Count");
    P.Hide("Extra");
  }
};
class TRelistingComp : public THidingComp {
  SX_CLASS(TRelistingComp, THidingComp)
public:
  using THidingComp::THidingComp;
  static void Published(TPublished<TRelistingComp>& P) {
    // Brings back Count only. Extra was hidden by the same ancestor and stays hidden here.
    P.Property("Count", &TRelistingComp::Count, &TRelistingComp::Count).Default(7);
  }
};
// Hides a name no ancestor publishes.
class TMisHidingComp : public TSampleComp {
  SX_CLASS(TMisHidingComp, TSampleComp)
public:
  using TSampleComp::TSampleComp;
  static void Published(TPublished<TMisHidingComp>& P) { P.Hide("Nothing"); }
};

// A different class that claims an already registered name.
class TImpostor : public TComponent {
  SX_CLASS(TSampleComp, TComponent)
public:
  using TComponent::TComponent;
};

std::vector<AnsiString> Names(const std::vector<const TPropInfo*>& L) {
  std::vector<AnsiString> N;
  for (auto* P : L) N.push_back(P->Name);
  return N;
}
}  // namespace

TEST(TypInfo, PropertiesInheritInOrderAndListAlphabetically) {
  auto Own = Names(TDerivedComp::StaticClass()->Properties());
  ASSERT_GE(Own.size(), 4u);
  EXPECT_EQ(Own[0], "Name");  // TComponent's come first
  EXPECT_EQ(Own[1], "Tag");
  EXPECT_EQ(Own[2], "Count");  // re-listed in place, not appended
  EXPECT_EQ(Own.back(), "Extra");
  EXPECT_EQ(GetPropInfo(TDerivedComp::StaticClass(), "count")->Default, 5);
  EXPECT_EQ(GetPropInfo(TSampleComp::StaticClass(), "Count")->Default, 0);

  // The filter keeps enumerations and sets, and bool counts as an enumeration, which is why Flag
  // appears. The class declares Kind, Styles, Flag, so the expected order shows the sorting.
  auto Sorted = Names(GetPropList(TSampleComp::StaticClass(), TTypeKinds{tkEnumeration, tkSet}));
  EXPECT_EQ(Sorted, (std::vector<AnsiString>{"Flag", "Kind", "Styles"}));
  EXPECT_TRUE(IsPublishedProp(TDerivedComp::StaticClass(), "EXTRA"));
  EXPECT_FALSE(IsPublishedProp(TSampleComp::StaticClass(), "Extra"));
}

TEST(TypInfo, AHiddenPropertyLeavesTheClassAndItsDescendantsUntilListedAgain) {
  EXPECT_TRUE(IsPublishedProp(TDerivedComp::StaticClass(), "Count"));
  EXPECT_FALSE(IsPublishedProp(THidingComp::StaticClass(), "Count"));
  EXPECT_FALSE(IsPublishedProp(THidingComp::StaticClass(), "Extra"));
  EXPECT_TRUE(IsPublishedProp(THidingComp::StaticClass(), "Name"));
  // Hiding removed the old entry, so the new one goes to the end. In TDerivedComp, where nothing
  // was hidden, Count keeps its inherited place at index 2.
  EXPECT_EQ(Names(TRelistingComp::StaticClass()->Properties()).back(), "Count");
  EXPECT_EQ(GetPropInfo(TRelistingComp::StaticClass(), "Count")->Default, 7);
  EXPECT_FALSE(IsPublishedProp(TRelistingComp::StaticClass(), "Extra"));
  EXPECT_THROW(TMisHidingComp::StaticClass()->Properties(), EPropertyError);
}

TEST(TypInfo, TextAccessCoversEveryKindAndDottedPaths) {
  RegisterSampleClasses();
  TSampleComp Root(nullptr);
  Root.SetName("Root");
  // Root owns Kid and frees it. The ownership and the name are also what let the text "Kid" be
  // resolved for the Buddy property below.
  auto* Kid = new TSampleComp(&Root);
  Kid->SetName("Kid");
  struct TCase { const char* Path; const char* Text; };
  // Each text must come back exactly as it was set, so the entries use the form the getter prints,
  // such as a space after the comma in a set. The cases share one Root, and the checks after the
  // loop depend on the values they leave behind.
  const TCase Cases[] = {
      {"Count", "-12"},       {"Big", "12345678901"},  {"Letter", "z"},         {"Kind", "skBeta"},
      {"Styles", "[tsBold, tsUnderline]"},             {"Ratio", "0.5"},        {"Text", "hi there"},
      {"Flag", "True"},       {"Font.Name", "Arial"},  {"Font.Size", "9"},      {"Buddy", "Kid"},
      {"OnChange", "Form1Change"},                     {"Wide", "w"},           {"Color", "clBtnFace"},
      {"Color", "1193046"},  // a colour without a name stays a number
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    SetPropText(&Root, C.Path, C.Text);
    EXPECT_EQ(GetPropText(&Root, C.Path), C.Text);
  }
  EXPECT_EQ(Root.Buddy, Kid);
  EXPECT_EQ(Root.GetFont()->Size, 9);
  EXPECT_EQ(GetEnumProp(&Root, "Kind"), "skBeta");
  // GetSetProp returns the names without brackets or spaces, unlike GetPropText, which gave
  // "[tsBold, tsUnderline]" for the same value.
  EXPECT_EQ(GetSetProp(&Root, "Styles"), "tsBold,tsUnderline");
  SetSetProp(&Root, "Styles", "[]");
  EXPECT_TRUE(Root.Styles.Empty());
  SetEnumProp(&Root, "Kind", "SKGAMMA");  // names compare ignoring case
  EXPECT_EQ(Root.Kind, skGamma);

  struct TBad { const char* Path; const char* Text; };
  // Each entry fails for its own reason: trailing characters, an unknown name, an empty set
  // element, a second decimal point, a component or handler that cannot be found, an unknown
  // property, a path that goes through an integer, and an unknown property of a sub-object.
  const TBad Bad[] = {{"Count", "12x"},   {"Kind", "skNone"},     {"Styles", "[tsBold,,tsItalic]"},
                      {"Ratio", "1.5.2"}, {"Buddy", "Nobody"},    {"OnChange", "NoSuchHandler"},
                      {"Nope", "1"},      {"Count.Sub", "1"},     {"Font.Nope", "1"}};
  for (const auto& B : Bad) {
    SCOPED_TRACE(B.Path);
    EXPECT_THROW(SetPropText(&Root, B.Path, B.Text), EPropertyError);
  }
}

TEST(TypInfo, ReadOnlyAndWrongKindAccessIsRefused) {
  TDerivedComp C(nullptr);
  EXPECT_EQ(GetOrdProp(&C, "Extra"), 3);
  EXPECT_THROW(SetOrdProp(&C, "Extra", 4), EPropertyError);
  // Count is an integer, and the typed getters do not convert: asking for a float or a string is
  // an error, not a cast.
  EXPECT_THROW(GetFloatProp(&C, "Count"), EPropertyError);
  EXPECT_THROW(GetStrProp(&C, "Count"), EPropertyError);
  EXPECT_THROW(GetOrdProp(nullptr, "Count"), EPropertyError);
}

TEST(TypInfo, AssignPublishedPropsCopiesWhatBothPublish) {
  TSampleComp A(nullptr), B(nullptr);
  A.Count = 7;
  A.Styles = {tsItalic};
  A.SetText("t");
  A.Ratio = 2.5;
  A.Buddy = &B;
  A.OnChange = TNotifyEvent(&A, &TSampleComp::Form1Change);
  A.SetName("A");
  // Declared last, so it is destroyed first, while the B that its Buddy points to still exists.
  TDerivedComp D(nullptr);
  // The target comes first and the source second. D is of a derived class, so what the two share
  // is what TSampleComp publishes.
  AssignPublishedProps(&D, &A);
  EXPECT_EQ(D.Count, 7);
  EXPECT_EQ(D.Styles, TSampleStyles{tsItalic});
  EXPECT_EQ(D.GetText(), "t");
  EXPECT_EQ(D.Ratio, 2.5);
  EXPECT_EQ(D.Buddy, &B);  // references copy as references
  // The copied event is still bound to A, so firing it from D would raise A.Changes.
  EXPECT_EQ(D.OnChange, A.OnChange);
  EXPECT_EQ(D.GetName(), "A");
  EXPECT_EQ(D.Extra, 3);  // read-only: untouched
}

TEST(TypInfo, EnumAndSetTextConversions) {
  const TTypeInfo* Set = TypeInfoOf<TSampleStyles>();
  EXPECT_EQ(Set->Kind, tkSet);
  // Bit numbers are ordinals: 0b101 has bits 0 and 2, tsBold and tsUnderline. In the other
  // direction tsItalic gives 2 and tsBold gives 1, so the sum is 0b011 whatever the order or
  // spacing of the names.
  EXPECT_EQ(SetToString(Set, 0b101), "tsBold,tsUnderline");
  EXPECT_EQ(SetToString(Set, 0, true), "[]");
  EXPECT_EQ(StringToSet(Set, " [ tsItalic , tsBold ] "), 0b011);
  EXPECT_THROW(StringToSet(Set, "tsBold,tsPlaid"), EPropertyError);
  const TTypeInfo* Enum = TypeInfoOf<TSampleKind>();
  EXPECT_EQ(GetEnumName(Enum, 2), "skGamma");
  // The last ordinal is 2, so 3 has no name and gives an empty string. GetEnumValue signals an
  // unknown name with -1. Neither throws, so callers must check the result.
  EXPECT_EQ(GetEnumName(Enum, 3), "");
  EXPECT_EQ(GetEnumValue(Enum, "skbeta"), 1);
  EXPECT_EQ(GetEnumValue(Enum, "x"), -1);
  EXPECT_EQ(GetEnumName(TypeInfoOf<bool>(), 1), "True");
}

TEST(TypInfo, ClassRegistryFindsByNameAndRefusesImpostors) {
  RegisterSampleClasses();
  EXPECT_EQ(FindClass("tsamplecomp"), TSampleComp::StaticClass());
  // The two lookups differ only on a miss: GetClass returns null, FindClass throws.
  EXPECT_EQ(GetClass("TNotThere"), nullptr);
  EXPECT_THROW(FindClass("TNotThere"), EClassNotFound);
  RegisterClass(TSampleComp::StaticClass());  // again: harmless
  // TImpostor reports the name TSampleComp but is a separate class. Accepting it would change what
  // streams naming TSampleComp create.
  EXPECT_THROW(RegisterClass(TImpostor::StaticClass()), EFilerError);
}

TEST(TypInfo, HandlersAreFoundByNameAndByCode) {
  TDerivedComp C(nullptr);
  // The lookup ignores case and binds the result to C. Going back from the code gives the name as
  // registered, with its capitals.
  TMethod M = C.MethodAddress("form1change");  // inherited registration
  ASSERT_TRUE(M.Code);
  EXPECT_EQ(M.Data, &C);
  EXPECT_EQ(C.MethodName(M), "Form1Change");
  EXPECT_FALSE(C.MethodAddress("Nope").Code);
  EXPECT_EQ(C.MethodName(TNotifyEvent(&C, &TSampleComp::Unregistered).ToMethod()), "");
}
