// A published Variant property in the object stream: each value keeps its
// own type through text and binary (Null, Boolean, integers, floats, dates,
// strings), an unassigned value is not written, and a value no Variant can
// hold is a clear read error.
#include <gtest/gtest.h>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"

namespace {

// Value can be read and written, so it is streamed. Fixed shows the same field through a getter
// alone, which lets one object test both the streamed and the read-only case.
class TVariantHolder : public TComponent {
  SX_CLASS(TVariantHolder, TComponent)
public:
  static void Published(TPublished<TVariantHolder>& P) {
    P.Property("Value", &TVariantHolder::GetValue, &TVariantHolder::SetValue);
    P.Property("Fixed", &TVariantHolder::GetValue);  // read-only: not streamed
  }
  explicit TVariantHolder(TComponent* AOwner) : TComponent(AOwner) {}
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& V) { FValue = V; }

private:
  Variant FValue;
};

TEST(VariantProperty, EachValueKeepsItsTypeThroughTheTextForm) {
  RegisterClasses({TVariantHolder::StaticClass()});
  struct TCase {
    Variant Value;
    const char* Line;  // as written, "" when not written
  };
  // The spelling carries the type. The suffix d keeps 45000.5 a date where 2.5 is a plain float,
  // 9000000000 is too large for 32 bits, and the quote in it's is written as #39. An unassigned
  // Variant differs from Null: it gives no line at all, while Null is written as a value.
  const TCase Cases[] = {
      {Variant(), ""},
      {Null(), "Value = Null"},
      {Variant(true), "Value = True"},
      {Variant(Integer(-42)), "Value = -42"},
      {Variant(Int64(9000000000LL)), "Value = 9000000000"},
      {Variant(2.5), "Value = 2.5"},
      {Variant::FromDate(TDateTime(45000.5)), "Value = 45000.5d"},
      {Variant(AnsiString("it's")), "Value = 'it'#39's'"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Line);
    TVariantHolder H(nullptr);
    H.SetName("H");
    H.SetValue(T.Value);
    const AnsiString Text = ComponentToText(&H);
    // With nothing written there is no value to read back, so this case ends here.
    if (*T.Line == 0) {
      EXPECT_EQ(Text.find("Value"), AnsiString::npos) << Text;
      continue;
    }
    EXPECT_NE(Text.find(T.Line), AnsiString::npos) << Text;
    EXPECT_EQ(Text.find("Fixed"), AnsiString::npos);
    TVariantHolder Back(nullptr);
    TextToComponent(Text, &Back);
    // The type is compared as well as the text, because VarToStr alone could not tell the number
    // -42 from the string "-42".
    EXPECT_EQ(VarType(Back.GetValue()), VarType(T.Value));
    EXPECT_EQ(VarIsNull(Back.GetValue()), VarIsNull(T.Value));
    EXPECT_EQ(VarToStr(Back.GetValue()), VarToStr(T.Value));
    // The complete text must match, so the name H has to be restored along with the value.
    EXPECT_EQ(ComponentToText(&Back), Text) << "written back the same";
  }
}

TEST(VariantProperty, TextAccessAndCopyingGoThroughTheValue) {
  TVariantHolder A(nullptr), B(nullptr);
  SetPropText(&A, "Value", "hello");
  EXPECT_EQ(GetPropText(&A, "Value"), "hello");
  AssignPublishedProps(&B, &A);
  EXPECT_EQ(VarToStr(B.GetValue()), "hello");
  Variant V;
  GetVariantProp(&A, GetPropInfo(&A, "Value"), V);
  EXPECT_EQ(VarToStr(V), "hello");
  // V holds a good string at this point, so the missing setter of Fixed is the only cause of the
  // error.
  EXPECT_THROW(SetVariantProp(&A, GetPropInfo(&A, "Fixed"), V), EPropertyError);
  EXPECT_EQ(PropType(&A, "Value"), tkVariant);
}

TEST(VariantProperty, AListIsNoVariantValue) {
  RegisterClasses({TVariantHolder::StaticClass()});
  TVariantHolder H(nullptr);
  try {
    // A list is valid object syntax, so the text parses. The failure comes later, when the reader
    // tries to turn the list into a Variant, hence EReadError and not EParserError.
    TextToComponent("object H: TVariantHolder\n  Value = (\n    'a')\nend\n", &H);
    FAIL() << "no error";
  } catch (const EReadError& E) {
    EXPECT_NE(E.Message().find("Invalid variant value"), AnsiString::npos) << E.Message();
  }
}

}  // namespace
