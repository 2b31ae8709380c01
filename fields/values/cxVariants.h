// cxVariants.h — how the editors compare variant values, and the compact
// typed stream form their values are stored in: fixed-size fields and whole
// variants with a one-byte type tag before each value.
//
// Streams come from files, so a reader trusts nothing it reads: a length or
// an element count larger than the bytes left in the stream, an unknown tag
// or arrays nested deeper than MaxVariantNesting end in EReadError "Stream
// read error" before anything is allocated for them.
#pragma once
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variants.h"

inline constexpr int MaxVariantNesting = 32;

int VariantCompare(const Variant& A, const Variant& B);
int VariantScalarCompare(const Variant& A, const Variant& B);
int VariantArrayCompare(const Variant& A, const Variant& B);
bool VariantsEqual(const Variant& A, const Variant& B);
bool VariantIsDate(const Variant& V);
bool VariantIsNumeric(const Variant& V);
bool VariantIsNullOrEmptyString(const Variant& V);

Byte StreamReadByte(TStream* Stream);
void StreamWriteByte(TStream* Stream, Byte Value);
SmallInt StreamReadSmallInt(TStream* Stream);
void StreamWriteSmallInt(TStream* Stream, SmallInt Value);
Word StreamReadWord(TStream* Stream);
void StreamWriteWord(TStream* Stream, Word Value);
Integer StreamReadInteger(TStream* Stream);
void StreamWriteInteger(TStream* Stream, Integer Value);
Int64 StreamReadInt64(TStream* Stream);
void StreamWriteInt64(TStream* Stream, Int64 Value);
Currency StreamReadCurrency(TStream* Stream);
void StreamWriteCurrency(TStream* Stream, Currency Value);
TDateTime StreamReadDateTime(TStream* Stream);
void StreamWriteDateTime(TStream* Stream, TDateTime Value);
// 80-bit extended in the stream; a double in memory.
double StreamReadExtended(TStream* Stream);
void StreamWriteExtended(TStream* Stream, double Value);
AnsiString StreamReadAnsiString(TStream* Stream);
void StreamWriteAnsiString(TStream* Stream, const AnsiString& Value);
WideString StreamReadWideString(TStream* Stream);
void StreamWriteWideString(TStream* Stream, const WideString& Value);
Variant StreamReadVariant(TStream* Stream);
void StreamWriteVariant(TStream* Stream, const Variant& Value);
