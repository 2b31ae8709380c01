// The exact decimal and the SQL time stamp, alone and as variant kinds.
#include "platform/rtl/FMTBcd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Filer.h"
#include "platform/rtl/FormatSettings.h"

TEST(FMTBcd, TextRoundTripsExactly) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  // Zero loses its sign, and zeros that carry no value go from both ends: 007.50 comes back as
  // 7.5.
  const TCase Cases[] = {
      {"0", "0"},           {"-0", "0"},        {"007.50", "7.5"},   {"-12.345", "-12.345"}, {".5", "0.5"},
      {"  42  ", "42"},     {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.In);
    EXPECT_EQ(BcdToStr(StrToBcd(C.In)), C.Out);
  }
  TBcd B;
  for (const char* Bad : {"", "-", "1.2.3", "1e5", "abc", "12a"}) EXPECT_FALSE(TryStrToBcd(Bad, B)) << Bad;
  // One digit string that is too long: 65 digits are refused, not cut short.
  EXPECT_FALSE(TryStrToBcd(std::string(65, '9'), B));
  EXPECT_THROW(StrToBcd("x"), EBcdException);
}

// Digits are packed two to a byte, high half first, without the point: 12.5 gives 1, 2, 5, stored
// as 0x12 0x50. The sign byte joins 0x80 for minus with the count of decimal places, here 1,
// giving 0x81.
TEST(FMTBcd, PackedLayout) {
  const TBcd B = StrToBcd("-12.5");
  EXPECT_EQ(B.Precision, 3);
  EXPECT_EQ(B.SignSpecialPlaces, 0x81);
  EXPECT_EQ(B.Fraction[0], 0x12);
  EXPECT_EQ(B.Fraction[1], 0x50);
  EXPECT_EQ(B.Fraction[2], 0);
}

TEST(FMTBcd, ComparesByValue) {
  EXPECT_EQ(BcdCompare(StrToBcd("1.50"), StrToBcd("1.5")), 0);
  EXPECT_EQ(BcdCompare(StrToBcd("-2"), StrToBcd("1")), -1);
  EXPECT_EQ(BcdCompare(StrToBcd("-2"), StrToBcd("-10")), 1);
  EXPECT_EQ(BcdCompare(StrToBcd("10"), StrToBcd("9.999")), 1);
  EXPECT_EQ(BcdCompare(StrToBcd("0.0001"), StrToBcd("0.001")), -1);
  EXPECT_EQ(BcdCompare(StrToBcd("-0"), StrToBcd("0")), 0);
}

TEST(FMTBcd, FormatsAndConverts) {
  // A tie rounds away from zero, so .125 at two places becomes .13.
  EXPECT_EQ(BcdToStrF(StrToBcd("1234567.125"), ffFixed, 0, 2), "1234567.13");
  EXPECT_EQ(BcdToStrF(StrToBcd("1234567.125"), ffNumber, 0, 1), "1,234,567.1");
  // A value that rounds to zero drops its minus sign as well.
  EXPECT_EQ(BcdToStrF(StrToBcd("-0.004"), ffFixed, 0, 2), "0.00");
  // The carry runs through the point and adds a digit: 9.995 becomes 10.00.
  EXPECT_EQ(BcdToStrF(StrToBcd("9.995"), ffFixed, 0, 2), "10.00");
  EXPECT_EQ(BcdToStrF(StrToBcd("2.50"), ffGeneral, 0, 0), "2.5");
  EXPECT_EQ(BcdToDouble(StrToBcd("0.1")), 0.1);
  EXPECT_EQ(BcdToStr(DoubleToBcd(1e20)), "100000000000000000000");
  EXPECT_EQ(BcdToStr(DoubleToBcd(-1.5e-7)), "-0.00000015");
  // The lowest 64-bit value is built by subtraction because its magnitude does not fit a signed
  // literal. It also has no positive counterpart, so simply negating it would overflow.
  EXPECT_EQ(BcdToStr(IntegerToBcd(-9223372036854775807LL - 1)), "-9223372036854775808");
  TFormatSettings Comma = DefaultFormatSettings();
  Comma.DecimalSeparator = ',';
  // The comma holds from here to the end of the scope, so the checks that use a point have to come
  // before it.
  TFormatSettingsOverride Switched(Comma);
  EXPECT_EQ(BcdToStr(StrToBcd("3,25")), "3,25");
}

TEST(FMTBcd, VariantKinds) {
  const Variant V = VarFMTBcdCreate(StrToBcd("12345678901234567890.5"));
  EXPECT_EQ(VarType(V), varFMTBcd);
  EXPECT_EQ(VarTypeAsText(VarType(V)), "FMTBcd");
  EXPECT_EQ(V.AsString(), "12345678901234567890.5");
  EXPECT_DOUBLE_EQ(V.AsDouble(), 12345678901234567890.5);
  EXPECT_EQ(VarFMTBcdCreate(StrToBcd("42")).AsInteger(), 42);
  EXPECT_TRUE(V > Variant(1e19));
  EXPECT_TRUE(VarFMTBcdCreate(StrToBcd("0.1")) == Variant("0.1"));
  // Currency counts ten-thousandths, so a raw -15 is -0.0015.
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(Currency{-15}))), "-0.0015");
  EXPECT_EQ(VarType(VarAsType(Variant(7), varFMTBcd)), varFMTBcd);
  EXPECT_THROW(VarToBcd(Variant("seven")), EVariantTypeCastError);
  EXPECT_THROW(VarToBcd(Null()), EVariantTypeCastError);

  TSQLTimeStamp S;
  S.Year = 2024, S.Month = 2, S.Day = 29, S.Hour = 23, S.Minute = 59, S.Second = 58, S.Fractions = 250;
  const Variant T = VarSQLTimeStampCreate(S);
  EXPECT_EQ(VarType(T), varSQLTimeStamp);
  EXPECT_DOUBLE_EQ(T.AsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 250));
  const TSQLTimeStamp Back = VarToSQLTimeStamp(T);
  // Comparing raw bytes covers every field at once, the fractions included.
  EXPECT_EQ(std::memcmp(&Back, &S, sizeof S), 0);
  EXPECT_EQ(VarToSQLTimeStamp(Variant::FromDate(EncodeDate(2000, 1, 2))).Day, 2);
  // An all-zero stamp converts to 0 instead of throwing, though month 0 is no calendar date; month
  // 13 below does throw.
  EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp{}), 0);
  TSQLTimeStamp Bad;
  Bad.Year = 2024, Bad.Month = 13, Bad.Day = 1;
  EXPECT_THROW(SQLTimeStampToDateTime(Bad), EConvertError);
}

TEST(ExtendedText, TextAndTenBytesKeepEveryDigit) {
  const Extended Third = 1.0L / 3.0L;
  EXPECT_EQ(ExtendedToStr(Third), "0.333333333333333333");
  EXPECT_EQ(ExtendedToStr(Third, 15), "0.333333333333333");
  EXPECT_EQ(ExtendedToStr(1e4000L), "1E4000");
  EXPECT_EQ(ExtendedToStr(-1.5e-7L), "-1.5E-7");
  Extended V = 0;
  ASSERT_TRUE(TryStrToExtended(" 1.5E4000 ", V));
  EXPECT_EQ(V, 1.5e4000L);
  EXPECT_FALSE(TryStrToExtended("1e99999", V));
  EXPECT_FALSE(TryStrToExtended("1.2.3", V));
  // 1e-4940 lies below the smallest normal 80-bit value, so the byte form must carry denormals
  // too.
  for (Extended X : {Third, 1e4000L, -2.5L, 0.0L, 1e-4940L}) {
    Byte Bytes[10];
    LongDoubleToExtended(X, Bytes);
    EXPECT_EQ(ExtendedToLongDouble(Bytes), X) << double(X);
  }
  Byte One[10];
  // The ten bytes run from low to high. Bytes 0 to 7 hold the mantissa with its explicit leading
  // bit, hence 0x80 in byte 7; bytes 8 and 9 hold the exponent, 0x3FFF for 1.0.
  LongDoubleToExtended(1.0L, One);
  EXPECT_EQ(One[7], 0x80);
  EXPECT_EQ(One[8], 0xFF);
  EXPECT_EQ(One[9], 0x3F);
  EXPECT_EQ(ExtendedToDouble(One), 1.0);
  TFormatSettings Comma = DefaultFormatSettings();
  Comma.DecimalSeparator = ',';
  TFormatSettingsOverride Switched(Comma);
  EXPECT_EQ(ExtendedToStr(2.25L), "2,25");
  EXPECT_EQ(StrToExtended("2,25"), 2.25L);
}

TEST(ExtendedText, ValReportsTheFirstBadCharacter) {
  struct TCase {
    const char* Text;
    int Code;
    double Value;
  };
  TFormatSettings Comma = DefaultFormatSettings();
  Comma.DecimalSeparator = ',';
  TFormatSettingsOverride Switched(Comma);  // Val reads '.' whatever the locale
  // Code is 0 on success, otherwise the position of the first bad character counted from 1. Text
  // that ends too soon reports one past its end, so "1e" gives 3 and an empty text gives 1.
  // Leading blanks pass, a trailing one does not.
  const TCase Cases[] = {{"12.5", 0, 12.5}, {"  -3e2", 0, -300}, {"12,5", 3, 0},
                         {"", 1, 0},        {"1e", 3, 0},          {"7 ", 2, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    // No case expects -1, so an output left unset fails the check.
    double V = -1;
    int Code = -1;
    Val(C.Text, V, Code);
    EXPECT_EQ(Code, C.Code);
    EXPECT_EQ(V, C.Value);
  }
  Integer I = 0;
  int Code = 0;
  Val("$FF", I, Code);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(I, 255);
  Val("-2147483648", I, Code);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(I, -2147483647 - 1);
  // The first nine digits still fit; the tenth takes the value one past 2147483647, so position 10
  // is reported.
  Val("2147483648", I, Code);
  EXPECT_EQ(Code, 10);
  Val("12x", I, Code);
  EXPECT_EQ(Code, 3);
  // The 12 read before the bad character is not kept: a failure leaves 0.
  EXPECT_EQ(I, 0);
}
