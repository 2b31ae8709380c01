// Value types: per kind its size, comparison, display text and stream round
// trip, and the fields that hold their value on the heap.
#include "fields/values/cxValueTypes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fields/values/cxVariants.h"
#include "platform/rtl/AnsiStrings.h"

namespace {

// A record field of a kind: zeroed, released on scope exit.
struct TField {
  explicit TField(TcxValueTypeClass AKind) : Kind(AKind) {}
  // Releases whatever the field still holds, also after a failed ASSERT. Tests that release a
  // field themselves therefore release it once more here, which relies on a repeated release
  // finding nothing.
  ~TField() { Kind->ReleaseBuffer(Data); }
  TcxValueTypeClass Kind;
  // Zeroed because the heap kinds take a null pointer in the field as no value. The alignment
  // suits pointers, doubles and Int64, and 64 bytes leave room behind the largest size expected
  // below, 34.
  alignas(8) Byte Data[64] = {};
};

}  // namespace

TEST(cxValueTypes, EachKindHoldsComparesShowsAndStreamsItsValues) {
  struct TCase {
    TcxValueTypeClass Kind;
    Integer Size;
    // Low must sort strictly before High, as both directions of the comparison are checked.
    Variant Low, High;
    // Null skips the display text check for that kind.
    const char* HighText;
  };
  // The string, wide string and variant kinds keep only a pointer in the field, so their size
  // follows the platform.
  const Integer P = Integer(sizeof(void*));
  // The values sit at the edges of their kinds: Currency counts ten-thousandths, so 123456 shows
  // as 12.3456; 1 << 40 needs more than 32 bits; the BCD number has more digits than a double can
  // hold. The lowest integer is written as -2147483647 - 1 because 2147483648 does not fit an int
  // literal.
  const TCase Cases[] = {
      {TcxStringValueType::Instance(), P, Variant("apple"), Variant("pear"), "pear"},
      {TcxWideStringValueType::Instance(), P, Variant(u"\u0416a"), Variant(u"\u4E2D\u6587"), nullptr},
      {TcxSmallintValueType::Instance(), 2, Variant(-5), Variant(300), "300"},
      {TcxIntegerValueType::Instance(), 4, Variant(-2147483647 - 1), Variant(2147483647), "2147483647"},
      {TcxWordValueType::Instance(), 2, Variant(5), Variant(65535), "65535"},
      {TcxBooleanValueType::Instance(), 1, Variant(false), Variant(true), "True"},
      {TcxFloatValueType::Instance(), 8, Variant(-0.5), Variant(0.1), "0.1"},
      {TcxCurrencyValueType::Instance(), 8, Variant(Currency{-1}), Variant(Currency{123456}), "12.3456"},
      {TcxDateTimeValueType::Instance(), 8, Variant::FromDate(45000), Variant::FromDate(45001), nullptr},
      {TcxLargeIntValueType::Instance(), 8, Variant(Int64(-1) << 40), Variant(Int64(1) << 40), "1099511627776"},
      {TcxFMTBcdValueType::Instance(), 34, VarFMTBcdCreate(StrToBcd("-0.001")),
       VarFMTBcdCreate(StrToBcd("12345678901234567890.5")), "12345678901234567890.5"},
      {TcxSQLTimeStampValueType::Instance(), 16, Variant::FromDate(45000.25), Variant::FromDate(45000.5), nullptr},
      {TcxVariantValueType::Instance(), P, Variant(1), Variant(2.5), "2.5"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind->ClassName());
    EXPECT_EQ(C.Kind->GetValueSize(), C.Size);
    TField Low(C.Kind), High(C.Kind);
    C.Kind->WriteValueToBuffer(Low.Data, C.Low);
    C.Kind->WriteValueToBuffer(High.Data, C.High);
    // Only the sign counts here; the size of the result is left open.
    EXPECT_LT(C.Kind->CompareBufferValues(Low.Data, High.Data), 0);
    EXPECT_GT(C.Kind->CompareBufferValues(High.Data, Low.Data), 0);
    EXPECT_EQ(C.Kind->CompareBufferValues(High.Data, High.Data), 0);
    if (C.HighText) {
      EXPECT_EQ(C.Kind->GetDisplayTextOfValue(High.Data), C.HighText);
    }
    TStringStream S;
    C.Kind->SaveValueToStream(High.Data, &S);
    // Writing leaves the position at the end, so the load would find nothing without this.
    S.SetPosition(0);
    // A fresh, zeroed field makes the load create any heap value itself instead of reusing the one
    // in High.
    TField Back(C.Kind);
    C.Kind->LoadValueFromStream(Back.Data, &S);
    // The load must take exactly the bytes the save wrote, or the next value in a longer stream
    // would be read from the wrong place.
    EXPECT_EQ(S.GetPosition(), S.GetSize());
    EXPECT_EQ(C.Kind->CompareBufferValues(Back.Data, High.Data), 0);
    // The value is read by both routes: straight from the field, and through the pointer
    // PrepareBuffer hands to ReadValue.
    EXPECT_TRUE(VariantsEqual(C.Kind->ReadValueFromBuffer(Back.Data), C.High));
    EXPECT_TRUE(VariantsEqual(C.Kind->ReadValue(C.Kind->PrepareBuffer(Back.Data)), C.High));
  }
}

TEST(cxValueTypes, HeapFieldsWithoutAValueReadAsNull) {
  const TcxValueTypeClass Kinds[] = {TcxStringValueType::Instance(), TcxWideStringValueType::Instance(),
                                     TcxVariantValueType::Instance()};
  for (TcxValueTypeClass Kind : Kinds) {
    SCOPED_TRACE(Kind->ClassName());
    // Empty is never written to, so its pointer stays null for the whole pass.
    TField Empty(Kind), Full(Kind);
    Kind->WriteValueToBuffer(Full.Data, Variant("b"));
    EXPECT_TRUE(VarIsNull(Kind->ReadValueFromBuffer(Empty.Data)));
    EXPECT_EQ(Kind->PrepareBuffer(Empty.Data), nullptr);
    EXPECT_TRUE(VarIsNull(Kind->ReadValue(nullptr)));
    const void* Held = Kind->PrepareBuffer(Full.Data);
    ASSERT_NE(Held, nullptr);
    // PrepareBuffer follows the pointer in the field and returns the value on the heap, not the
    // address of the field.
    EXPECT_NE(Held, static_cast<const void*>(Full.Data));
    EXPECT_EQ(VarToStr(Kind->ReadValue(Held)), "b");
    // A field without a value sorts before one with a value, and two without are equal.
    EXPECT_EQ(Kind->CompareBufferValues(Empty.Data, Full.Data), -1);
    EXPECT_EQ(Kind->CompareBufferValues(Full.Data, Empty.Data), 1);
    EXPECT_EQ(Kind->CompareBufferValues(Empty.Data, Empty.Data), 0);
    Kind->ReleaseBuffer(Full.Data);
    Kind->ReleaseBuffer(Full.Data);  // a second release finds nothing
    EXPECT_TRUE(VarIsNull(Kind->ReadValueFromBuffer(Full.Data)));
  }
}

// A kind derived from the string kind reads its values through its own
// ReadValue: display text, comparison and streaming all see it.
TEST(cxValueTypes, ADerivedKindsReadValueIsWhatTheFieldReads) {
  // Only ReadValue is overridden; writing and releasing stay those of the string kind, so the
  // field still stores the text as given, here "pear". A null Value means an empty field and must
  // give Null.
  struct TUpperStringValueType : TcxStringValueType {
    Variant ReadValue(const void* Value) const override {
      return Value ? Variant(AnsiUpperCase(*static_cast<const AnsiString*>(Value))) : Null();
    }
  };
  // Declared before Field so that it outlives it: the destructor of Field still calls
  // ReleaseBuffer through this object.
  const TUpperStringValueType Kind;
  TField Field(&Kind);
  Kind.WriteValueToBuffer(Field.Data, Variant("pear"));
  EXPECT_EQ(Kind.GetDisplayTextOfValue(Field.Data), "PEAR");
  EXPECT_TRUE(VariantsEqual(Kind.ReadValueFromBuffer(Field.Data), Variant("PEAR")));
}

TEST(cxValueTypes, AWideStringOutsideTheCodePageStaysWhole) {
  TField Field(TcxWideStringValueType::Instance());
  const WideString Text = u"\u4E2D\u6587 \u0416";
  Field.Kind->WriteValueToBuffer(Field.Data, Variant(Text));
  TStringStream S;
  Field.Kind->SaveValueToStream(Field.Data, &S);
  S.SetPosition(0);
  // Reads the stream directly instead of through the kind, so a character lost in saving cannot be
  // hidden by the way the kind loads.
  EXPECT_EQ(StreamReadWideString(&S), Text);
}

TEST(cxValueTypes, TheObjectKindFreesItsObjectOnce) {
  // Counts its destructions through a reference, so the count can still be read after the object
  // is gone.
  struct TProbe : TObject {
    explicit TProbe(int& ACount) : Count(ACount) {}
    ~TProbe() override { ++Count; }
    int& Count;
  };
  int Freed = 0;
  TField Field(TcxObjectValueType::Instance());
  // The field owns the object from here on; the test must not delete it.
  TcxObjectValueType::WriteObject(Field.Data, new TProbe(Freed));
  EXPECT_EQ(Field.Kind->GetValueSize(), Integer(sizeof(void*)));
  Field.Kind->ReleaseBuffer(Field.Data);
  Field.Kind->ReleaseBuffer(Field.Data);
  EXPECT_EQ(Freed, 1);
  EXPECT_EQ(TcxObjectValueType::ReadObject(Field.Data), nullptr);
  // The object is already released, so this covers an empty field, which writes no bytes at all.
  TStringStream S;
  Field.Kind->SaveValueToStream(Field.Data, &S);
  EXPECT_EQ(S.GetSize(), 0);
}

TEST(cxValueTypes, TheFloatKindLoadsTheStreamsExtendedAsADouble) {
  TStringStream S;
  StreamWriteExtended(&S, 1234.5);
  S.SetPosition(0);
  TField Field(TcxFloatValueType::Instance());
  // The stream holds ten bytes for the number but the field only eight. The fill makes a plain
  // copy of all ten visible, as it would change Data[8] and Data[9].
  std::memset(Field.Data, 0xAB, sizeof Field.Data);
  Field.Kind->LoadValueFromStream(Field.Data, &S);
  EXPECT_EQ(Field.Kind->ReadValueFromBuffer(Field.Data).AsDouble(), 1234.5);
  EXPECT_EQ(Field.Data[8], 0xAB);  // nothing written past the field
}

TEST(cxValueTypes, RegistryNamesAndCompatibility) {
  auto& List = GetValueTypeClassList();
  // The thirteen kinds of the table in the first test plus the object kind. Registering one of
  // them again neither adds an entry nor moves it from its index.
  EXPECT_EQ(List.Count(), 14);
  List.RegisterItem(TcxStringValueType::Instance());
  EXPECT_EQ(List.Count(), 14);
  EXPECT_EQ(List.Items(0), TcxStringValueType::Instance());
  EXPECT_EQ(List.Items(13), TcxObjectValueType::Instance());
  EXPECT_EQ(TcxLargeIntValueType::Instance()->GetTypeDisplayName(), "LargeInt");
  EXPECT_EQ(TcxFMTBcdValueType::Instance()->GetTypeDisplayName(), "FMTBcd");
  EXPECT_EQ(TcxStringValueType::Instance()->GetTypeDisplayName(), "String");
  // IsValueCompatible converts its argument in place: the text "12" comes back as an integer, so a
  // caller that needs the value as it was must pass a copy.
  Variant V("12");
  EXPECT_TRUE(TcxIntegerValueType::Instance()->IsValueCompatible(V));
  EXPECT_EQ(V.VType(), varInteger);
  Variant Bad("abc");
  EXPECT_FALSE(TcxIntegerValueType::Instance()->IsValueCompatible(Bad));
  Variant Bcd("1.25");
  EXPECT_TRUE(TcxFMTBcdValueType::Instance()->IsValueCompatible(Bcd));
  EXPECT_EQ(Bcd.VType(), varFMTBcd);
}
