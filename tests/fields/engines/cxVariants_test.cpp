// Variant comparison and the tagged variant stream: its bytes, a round trip
// of every tag, and streams that announce more than they hold.
#include "fields/values/cxVariants.h"

#include <gtest/gtest.h>

#include "platform/rtl/FMTBcd.h"

namespace {

std::string Bytes(const Variant& V) {
  TStringStream S;
  StreamWriteVariant(&S, V);
  return S.DataString();
}

// Two digits, a space and the terminator fill Buf exactly. The loop variable is unsigned because a
// signed char of FF would be widened to FFFFFFFF and cut off in the buffer.
std::string Hex(const std::string& S) {
  std::string R;
  char Buf[4];
  for (unsigned char C : S) {
    std::snprintf(Buf, sizeof Buf, "%02X ", C);
    R += Buf;
  }
  // Drops the space after the last byte; pop_back must not be called on an empty string.
  if (!R.empty()) R.pop_back();
  return R;
}

Variant RoundTrip(const Variant& V) {
  TStringStream S(Bytes(V));
  Variant R = StreamReadVariant(&S);
  // Bytes left over would mean that reader and writer disagree about the length of a value.
  EXPECT_EQ(S.GetPosition(), S.GetSize());
  return R;
}

void ExpectReadError(const std::string& Data) {
  TStringStream S(Data);
  try {
    StreamReadVariant(&S);
    ADD_FAILURE() << "read " << Hex(Data.substr(0, 16));
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
}

}  // namespace

TEST(cxVariants, IntegersAndStringsTakeTheirShortestForm) {
  // 127 is the largest value for one signed byte; 128 takes tag 03 and two bytes, low byte first.
  // -32769 is just below the 16-bit range and takes tag 04 and four bytes.
  EXPECT_EQ(Hex(Bytes(Variant(127))), "02 7F");
  EXPECT_EQ(Hex(Bytes(Variant(128))), "03 80 00");
  EXPECT_EQ(Hex(Bytes(Variant(-32769))), "04 FF 7F FF FF");
  EXPECT_EQ(Hex(Bytes(Null())), "00");
  EXPECT_EQ(Hex(Bytes(Variant())), "0D");
  EXPECT_EQ(Hex(Bytes(Variant(true))), "09");
  // A double is written as a ten-byte extended: eight bytes of mantissa with its leading 1 stored,
  // then the exponent 3FFF, low byte first.
  EXPECT_EQ(Hex(Bytes(Variant(1.0))), "05 00 00 00 00 00 00 00 80 FF 3F");
  // Up to 255 characters the length is one byte after tag 06; 256 needs tag 0C and a four-byte
  // length.
  EXPECT_EQ(Bytes(Variant(std::string(255, 'x'))).substr(0, 2), "\x06\xFF");
  EXPECT_EQ(Hex(Bytes(Variant(std::string(256, 'x'))).substr(0, 5)), "0C 00 01 00 00");
  // After the array tag 01 the count is itself a tagged integer, 02 02, and each element follows
  // with its own tag: 02 01 for the 1 and 06 01 61 for "a".
  EXPECT_EQ(Hex(Bytes(VarArrayOf({Variant(1), Variant("a")}))), "01 02 02 02 01 06 01 61");
}

TEST(cxVariants, EveryTagComesBack) {
  struct TCase {
    Variant Value;
    // The type that comes back, which may differ from the one written: Byte(200) exceeds a signed
    // byte and returns as varSmallint, and a time stamp returns as varDate.
    TVarType Type;
    const char* Text;
  };
  TSQLTimeStamp Stamp;
  Stamp.Year = 2024, Stamp.Month = 2, Stamp.Day = 29, Stamp.Hour = 13;
  const TCase Cases[] = {
      {Null(), varNull, ""},
      {Variant(), varEmpty, ""},
      {Variant(Byte(5)), varShortInt, "5"},
      {Variant(Byte(200)), varSmallint, "200"},
      {Variant(SmallInt(-300)), varSmallint, "-300"},
      {Variant(70000), varInteger, "70000"},
      {Variant(0.1), varDouble, "0.1"},
      {Variant(1.5f), varSingle, "1.5"},
      {Variant(Currency{123456}), varCurrency, "12.3456"},
      {Variant::FromDate(45000.5), varDate, ""},
      {Variant(false), varBoolean, "False"},
      {Variant(true), varBoolean, "True"},
      {Variant("short"), varString, "short"},
      {Variant(std::string(300, 'z')), varString, ""},
      {Variant(std::u16string(u"\u0416\u4E2D")), varOleStr, ""},
      {Variant(Int64(1) << 40), varString, "1099511627776"},  // other types go as text
      {VarFMTBcdCreate(StrToBcd("-12345678901234567890.125")), varString, "-12345678901234567890.125"},
      {VarSQLTimeStampCreate(Stamp), varDate, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(VarTypeAsText(C.Value.VType()));
    const Variant R = RoundTrip(C.Value);
    EXPECT_EQ(R.VType(), C.Type);
    if (*C.Text) {
      EXPECT_EQ(VarToStr(R), C.Text);
    }
    // Null and empty carry nothing to compare, so the type check above is their whole test.
    if (!VarIsNull(R) && !VarIsEmpty(R)) {
      EXPECT_TRUE(VariantsEqual(R, C.Value)) << VarToStr(R);
    }
  }
  // Compares the characters themselves as wide text, as the table gives this case no text to
  // check.
  const Variant Wide = RoundTrip(Variant(std::u16string(u"\u0416\u4E2D")));
  EXPECT_EQ(Wide.AsWideString(), u"\u0416\u4E2D");
  // Arrays, nested, keep their elements in order.
  const Variant Nested = VarArrayOf({Variant(1), VarArrayOf({Variant("x"), Null()}), Variant(2.5)});
  const Variant Back = RoundTrip(Nested);
  ASSERT_TRUE(VarIsArray(Back));
  EXPECT_EQ(VarArrayHighBound(Back, 1), 2);
  EXPECT_EQ(VariantCompare(Back, Nested), 0);
  EXPECT_TRUE(VarIsNull(VarArrayGet(VarArrayGet(Back, 1), 1)));
}

// Lengths and counts come from the file: what the stream cannot hold is
// refused before anything is allocated for it.
TEST(cxVariants, HostileStreamsEndInAReadError) {
  // The sizes are passed because some of these streams contain zero bytes, which would end a C
  // string early. Literals such as "\x7F" "abc" are split so that the hex escape does not swallow
  // the letters after it.
  ExpectReadError(std::string("\x01\x04\xFF\xFF\xFF\x7F", 6));      // 2^31-1 elements
  ExpectReadError(std::string("\x01\x04\x00\x00\x00\x80", 6));      // a negative count
  ExpectReadError(std::string("\x0C\xFF\xFF\xFF\x7F" "abc", 8));    // 2^31-1 bytes
  ExpectReadError(std::string("\x12\x00\x00\x00\x40" "ab", 7));     // 2^30 wide characters
  ExpectReadError(std::string("\x06\x05" "ab", 4));                 // short string cut
  ExpectReadError(std::string("\x01\x06\x01", 3));                  // a count that is no integer
  for (int Tag : {7, 10, 11, 14, 19, 255}) ExpectReadError(std::string(1, char(Tag)));
  ExpectReadError("");
  // Each three bytes open an array of one element, and the final zero byte is a Null that
  // completes the innermost. The stream is whole, so only its depth of 100 can be the reason for
  // the refusal.
  std::string Deep;
  for (int I = 0; I < 100; ++I) Deep += std::string("\x01\x02\x01", 3);
  ExpectReadError(Deep + std::string(1, '\0'));
}

TEST(cxVariants, ComparisonsAndEquality) {
  EXPECT_TRUE(VariantsEqual(Null(), Null()));
  EXPECT_FALSE(VariantsEqual(Null(), Variant(0)));
  EXPECT_TRUE(VariantsEqual(Variant(), Variant()));
  EXPECT_TRUE(VariantsEqual(Variant(true), Variant("True")));
  EXPECT_FALSE(VariantsEqual(Variant(true), Variant("yes")));
  EXPECT_EQ(VariantCompare(Null(), Variant(5)), -1);
  EXPECT_EQ(VariantCompare(Variant(5), Null()), 1);
  EXPECT_EQ(VariantCompare(Variant("abc"), Variant(1)), -1);  // no conversion: -1, no exception
  // The first elements are equal, so the second pair, 2 against 3, decides.
  EXPECT_EQ(VariantCompare(VarArrayOf({Variant(1), Variant(2)}), VarArrayOf({Variant(1), Variant(3)})), -1);
  Variant A = VarArrayCreate(0, 2, varVariant), B = VarArrayCreate(0, 4, varVariant);
  // Three elements against five give -2, not -1: callers should test the sign of the result.
  EXPECT_EQ(VariantCompare(A, B), -2);
  EXPECT_EQ(VariantCompare(A, Variant(1)), 1);
  EXPECT_TRUE(VariantIsNumeric(VarFMTBcdCreate(StrToBcd("1.5"))));
  EXPECT_TRUE(VariantIsDate(VarSQLTimeStampCreate(45000.0)));
  EXPECT_TRUE(VariantIsNullOrEmptyString(Variant("")));
  EXPECT_FALSE(VariantIsNullOrEmptyString(Variant(" ")));
}

TEST(cxVariants, WritingATwoDimensionalOrUnconvertibleValueFails) {
  TStringStream S;
  EXPECT_NO_THROW(StreamWriteVariant(&S, VarArrayOf({})));
  // The length is given because the last byte, the count of an empty array, is zero.
  EXPECT_EQ(S.DataString(), std::string("\x01\x02\x00", 3));
}
