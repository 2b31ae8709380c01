// FMTBcd.h — the class library's exact decimal (TBcd, 34 bytes: precision,
// sign and decimal places, then up to 64 packed BCD digits) and the SQL time
// stamp (16 bytes), with their variant kinds. Both kinds live in a Variant
// like any other type: they convert to and from numbers, strings and dates
// by the class library's rules and compare by value.
#pragma once
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

SX_DECLARE_EXCEPTION(EBcdException, Exception);
SX_DECLARE_EXCEPTION(EBcdOverflowException, EBcdException);

#pragma pack(push, 1)
struct TBcd {
  Byte Precision = 0;          // 1..64 digits
  Byte SignSpecialPlaces = 0;  // bit 7 sign, bit 6 special, bits 0..5 decimal places
  Byte Fraction[32] = {};      // packed digits, the first in the high nibble of byte 0
};
struct TSQLTimeStamp {
  SmallInt Year = 0;
  Word Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  LongWord Fractions = 0;  // milliseconds
};
#pragma pack(pop)
static_assert(sizeof(TBcd) == 34 && sizeof(TSQLTimeStamp) == 16);

constexpr int MaxFMTBcdDigits = 64;

// Text with an optional sign, digits and one decimal separator (the
// locale's or '.'); at most 64 digits.
bool TryStrToBcd(const AnsiString& S, TBcd& Value);
TBcd StrToBcd(const AnsiString& S);  // EBcdException "'S' is not a valid BCD value"
// The exact decimal with the locale's separator, no trailing decimal zeros.
AnsiString BcdToStr(const TBcd& Value);
// ffGeneral as BcdToStr; ffFixed and ffNumber with Digits decimals (rounded
// half away from zero), ffNumber grouping thousands; the others through the
// double.
AnsiString BcdToStrF(const TBcd& Value, TFloatFormat Format, int Precision, int Digits);
int BcdCompare(const TBcd& A, const TBcd& B);  // -1, 0, 1 by value
double BcdToDouble(const TBcd& Value);
TBcd DoubleToBcd(double Value);  // through its 15-digit text
TBcd IntegerToBcd(Int64 Value);

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& Value);  // all zero gives 0
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value);
AnsiString SQLTimeStampToStr(const TSQLTimeStamp& Value);

// The variant kinds.
constexpr TVarType varSQLTimeStamp = 0x010F;
constexpr TVarType varFMTBcd = 0x0110;
TVarType VarFMTBcd();
TVarType VarSQLTimeStamp();
Variant VarFMTBcdCreate(const TBcd& Value);
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value);
Variant VarSQLTimeStampCreate(TDateTime Value);
// From any numeric or string variant; EVariantTypeCastError otherwise.
TBcd VarToBcd(const Variant& Value);
TSQLTimeStamp VarToSQLTimeStamp(const Variant& Value);
bool VarIsFMTBcd(const Variant& Value);
bool VarIsSQLTimeStamp(const Variant& Value);
