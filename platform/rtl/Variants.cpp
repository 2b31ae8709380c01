/*
 * Implements a tagged value: the type code in FType says whether the data sits in the 8-byte
 * union, in one of the two strings or in the array. The As... readers interpret that storage as
 * the requested type, and ConvertedTo builds on them, adding the range checks that narrow targets
 * need. Array creation, typed element writes and VarAsType all go through ConvertedTo. Comparison
 * first maps both type codes to a common kind and then uses the same readers. Failures leave as
 * exceptions whose text names a source and a target type, so several methods catch or pre-check
 * just to report the right pair.
 */
#include "platform/rtl/Variants.h"

#include "platform/rtl/FMTBcd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

// Items is zero-based, so element Index lives at Index - Low. The high bound is not stored; it
// follows as Low + size - 1, which is Low - 1 for an array with no elements.
struct Variant::TArray {
  int Low = 0;
  TVarType ElementType = varVariant;
  std::vector<Variant> Items;
};

namespace {

// These are the kinds whose value is kept widened in FInt. Boolean and Currency are left out
// because their storage needs its own interpretation.
bool IsIntegral(TVarType T) {
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsStringType(TVarType T) { return T == varString || T == varOleStr; }

// The scalar types a Variant here can hold (and arrays can be made of).
bool IsSupportedScalar(TVarType T) {
  // Null passes here, so VarArrayCreate has to reject it separately as an element type.
  return T == varEmpty || T == varNull || IsIntegral(T) || T == varSingle || T == varDouble ||
         T == varCurrency || T == varDate || T == varBoolean || IsStringType(T);
}

// Round as the class library does: halves to even.
double RoundHalfEven(double V) { return std::nearbyint(V); }

AnsiString FloatText(double V) { return FloatToStr(V); }

// Value is written only on success. Text that parses to an infinity or NaN counts as unreadable,
// so callers raise a cast error for it, not an overflow.
bool TryReadFloat(const AnsiString& S, double& Value) {
  double D;
  if (!TryStrToFloat(S, D) || !std::isfinite(D)) return false;
  Value = D;
  return true;
}

// CurrToStr: the exact decimal of the 1/10000 count, trailing zeros dropped.
AnsiString CurrencyText(Currency C) {
  // The magnitude is taken in unsigned arithmetic because negating the lowest Int64 as a signed
  // number would overflow. Example: -12500 gives 12500, whole part 1 and fraction 2500, which
  // prints as -1, the separator, then 25.
  const bool Negative = C.Scaled < 0;
  const UInt64 Abs = Negative ? UInt64(0) - UInt64(C.Scaled) : UInt64(C.Scaled);
  AnsiString Out(Negative ? "-" : "");
  Out.append(std::to_string(Abs / 10000));
  UInt64 Frac = Abs % 10000;
  if (Frac) {
    char Buf[8];
    // Padding to four digits keeps the leading zeros of the fraction: a count of 10500 leaves 500,
    // printed as 0500 and trimmed to 05. Frac is not zero here, so the trimming loop stops at a
    // digit before the string runs out.
    std::snprintf(Buf, sizeof Buf, "%04u", unsigned(Frac));
    AnsiString F = Buf;
    while (F.back() == '0') F.pop_back();
    Out += FormatSettings().DecimalSeparator + F;
  }
  return Out;
}

// Builds the text from both type codes, so a caller must pass the types its own user asked about,
// not those of an intermediate step.
[[noreturn]] void OverflowError(TVarType From, TVarType To) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(From) +
                              ") into type (" + VarTypeAsText(To) + ")");
}

[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError("Invalid variant operation"); }

// From and To serve only the error text; the result depends on V alone. With the default rounding
// mode 2.5 gives 2 and 3.5 gives 4.
Int64 RoundedToInt64(double V, TVarType From, TVarType To) {
  const double R = RoundHalfEven(V);
  // The upper bound is exclusive because 2^63 is a double but not an Int64. The test is written
  // negated so that NaN, which fails both comparisons, is rejected before the cast.
  if (!(R >= -9223372036854775808.0 && R < 9223372036854775808.0)) OverflowError(From, To);
  return Int64(R);
}

}  // namespace

// Example: 0.03125 scales to 312.5 and is stored as 312, the even neighbour. An overflow is
// reported with Double as the source; AsCurrency replaces that with the variant's own type.
Currency DoubleToCurrency(double Value) {
  const double Scaled = RoundHalfEven(Value * 10000.0);
  if (!(Scaled >= -9223372036854775808.0 && Scaled < 9223372036854775808.0))
    OverflowError(varDouble, varCurrency);
  return Currency{Int64(Scaled)};
}

// ---- Construction ----

Variant::Variant() : FInt(0) {}
// The whole union is zeroed through FInt before the one-byte member is set, since copies and moves
// carry the full 8 bytes through FInt. The float constructor does the same.
Variant::Variant(bool Value) : FType(varBoolean), FInt(0) { FBool = Value; }
Variant::Variant(ShortInt Value) : FType(varShortInt), FInt(Value) {}
Variant::Variant(Byte Value) : FType(varByte), FInt(Value) {}
Variant::Variant(SmallInt Value) : FType(varSmallint), FInt(Value) {}
Variant::Variant(Word Value) : FType(varWord), FInt(Value) {}
Variant::Variant(Integer Value) : FType(varInteger), FInt(Value) {}
// Widening to Int64 keeps values above 2^31 - 1 positive, so readers can treat signed and unsigned
// kinds alike.
Variant::Variant(LongWord Value) : FType(varLongWord), FInt(Value) {}
Variant::Variant(Int64 Value) : FType(varInt64), FInt(Value) {}
Variant::Variant(float Value) : FType(varSingle), FInt(0) { FSingle = Value; }
Variant::Variant(double Value) : FType(varDouble), FDouble(Value) {}
Variant::Variant(Currency Value) : FType(varCurrency), FInt(Value.Scaled) {}
// A null pointer becomes an empty string, still typed varString and not Empty.
Variant::Variant(const char* Value) : FType(varString), FInt(0), FStr(Value ? Value : "") {}
Variant::Variant(AnsiString Value) : FType(varString), FInt(0), FStr(std::move(Value)) {}
Variant::Variant(WideString Value) : FType(varOleStr), FInt(0), FWide(std::move(Value)) {}
Variant::Variant(const char16_t* Value) : FType(varOleStr), FInt(0), FWide(Value ? Value : u"") {}

// The array is cloned, elements included, so two variants never share a TArray and PutElement on
// one cannot show through the other.
Variant::Variant(const Variant& Other)
    : FType(Other.FType), FInt(Other.FInt), FStr(Other.FStr), FWide(Other.FWide),
      FArray(Other.FArray ? std::make_unique<TArray>(*Other.FArray) : nullptr) {}

Variant::Variant(Variant&& Other) noexcept
    : FType(Other.FType), FInt(Other.FInt), FStr(std::move(Other.FStr)), FWide(std::move(Other.FWide)),
      FArray(std::move(Other.FArray)) {
  // The move took the array pointer, so the type code must go too; otherwise the source would
  // still claim to be an array while holding none.
  Other.FType = varEmpty;
}

Variant& Variant::operator=(const Variant& Other) {
  // The copy is completed before anything is replaced, so if it throws, this variant keeps its old
  // value. The move assignment then takes it over.
  if (this != &Other) *this = Variant(Other);
  return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
  if (this != &Other) {
    FType = Other.FType;
    FInt = Other.FInt;
    FStr = std::move(Other.FStr);
    FWide = std::move(Other.FWide);
    FArray = std::move(Other.FArray);
    Other.FType = varEmpty;
  }
  return *this;
}

// Defined here because destroying the unique_ptr needs the complete TArray, which the header only
// declares.
Variant::~Variant() = default;

Variant Variant::Null() {
  Variant V;
  V.FType = varNull;
  return V;
}

// Value goes through the double constructor into FDouble and only then is the type code replaced,
// so the numeric readers find the double and FStr holds the data. Type is not checked.
Variant Variant::MakeCustom(TVarType Type, AnsiString Data, double Value) {
  Variant V(Value);
  V.FType = Type;
  V.FStr = std::move(Data);
  return V;
}

// A date is stored just as a double is; only the type code makes the readers and comparisons treat
// it as a date.
Variant Variant::FromDate(TDateTime Value) {
  Variant V(Value);
  V.FType = varDate;
  return V;
}

// ---- Conversions ----

void Variant::CastError(TVarType Target) const {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(FType) +
                              ") into type (" + VarTypeAsText(Target) + ")");
}

// Fractions round half to even and True reads as -1. Null and arrays match no case and end in the
// cast error.
Int64 Variant::AsInt64() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      return FInt;
    case varSingle: return RoundedToInt64(FSingle, FType, varInt64);
    case varDouble: case varDate: return RoundedToInt64(FDouble, FType, varInt64);
    // The count is turned back into units before rounding: 25000 is 2.5 and gives 2.
    case varCurrency: return RoundedToInt64(double(FInt) / 10000.0, FType, varInt64);
    case varSQLTimeStamp: return RoundedToInt64(FDouble, FType, varInt64);
    case varFMTBcd: {
      Int64 I;
      // Reading the text first keeps every digit of a large whole number, which a double would
      // round above 2^53. Text that is no integer falls back to the double.
      if (TryStrToInt64(FStr, I)) return I;
      return RoundedToInt64(FDouble, FType, varInt64);
    }
    case varString: case varOleStr: {
      const AnsiString S = AsString();
      Int64 I;
      // Integer parsing comes first for the same exactness; text with a fraction then goes through
      // the float reader and is rounded.
      if (TryStrToInt64(S, I)) return I;
      double D;
      if (TryReadFloat(S, D)) return RoundedToInt64(D, FType, varInt64);
      CastError(varInt64);
    }
    default: CastError(varInt64);
  }
}

// Strings are handled apart from the other types so that their failures name Integer as the
// target. Text such as 3000000000 fails the integer parse, reads as a float and is then caught by
// the range check.
Integer Variant::AsInteger() const {
  if (FType == varString || FType == varOleStr) {
    Integer I;
    if (TryStrToInt(AsString(), I)) return I;
    double D;
    if (!TryReadFloat(AsString(), D)) CastError(varInteger);
    const Int64 R = RoundedToInt64(D, FType, varInteger);
    if (R < std::numeric_limits<Integer>::min() || R > std::numeric_limits<Integer>::max())
      OverflowError(FType, varInteger);
    return Integer(R);
  }
  // AsInt64 would refuse these too, but its message would name Int64 as the target.
  if (FType == varNull || (FType & varArray)) CastError(varInteger);
  Int64 R;
  try {
    R = AsInt64();
  } catch (const EVariantOverflowError&) {
    // An overflow inside AsInt64 is raised again with Integer as the target, the type the caller
    // asked for.
    OverflowError(FType, varInteger);
  }
  if (R < std::numeric_limits<Integer>::min() || R > std::numeric_limits<Integer>::max())
    OverflowError(FType, varInteger);
  return Integer(R);
}

double Variant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      // Integers beyond 2^53 in magnitude may be rounded to the nearest double here.
      return double(FInt);
    case varSingle: return FSingle;
    case varDouble: case varDate: return FDouble;
    case varCurrency: return double(FInt) / 10000.0;
    case varFMTBcd: case varSQLTimeStamp: return FDouble;
    case varString: case varOleStr: {
      double D;
      if (TryReadFloat(AsString(), D)) return D;
      CastError(varDouble);
    }
    default: CastError(varDouble);
  }
}

Currency Variant::AsCurrency() const {
  switch (FType) {
    case varCurrency: return Currency{FInt};
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      // The limits are tested before multiplying because signed overflow is undefined. The largest
      // whole amount accepted is 922337203685477, and the same holds below zero.
      if (FInt > std::numeric_limits<Int64>::max() / 10000 || FInt < std::numeric_limits<Int64>::min() / 10000)
        OverflowError(FType, varCurrency);
      return Currency{FInt * 10000};
    case varString: case varOleStr: {
      double D;
      if (!TryReadFloat(AsString(), D)) CastError(varCurrency);
      // Strings reach Currency through a double, so very long amounts keep only a double's
      // precision.
      return DoubleToCurrency(D);
    }
    case varNull: CastError(varCurrency);
    default:
      if (FType & varArray) CastError(varCurrency);
      try {
        // The remaining kinds go through AsDouble, so True becomes -1 and Empty 0. The overflow
        // raised on the way names Double as the source, hence the catch that puts this variant's
        // own type in its place.
        return DoubleToCurrency(AsDouble());
      } catch (const EVariantOverflowError&) {
        OverflowError(FType, varCurrency);
      }
  }
}

// A string must read as a date or time; it is not tried as a plain number. Other types supply
// their double as the date value, so Empty gives 0.
TDateTime Variant::AsDateTime() const {
  if (IsStringType(FType)) {
    TDateTime D;
    if (TryStrToDateTime(AsString(), D)) return D;
    CastError(varDate);
  }
  if (FType == varNull || (FType & varArray)) CastError(varDate);
  return AsDouble();
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FBool;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varCurrency:
      // Currency can share the integer test because its scaled count is zero exactly when the
      // amount is.
      return FInt != 0;
    case varSingle: return FSingle != 0;
    case varDouble: case varDate: case varFMTBcd: return FDouble != 0;
    case varString: case varOleStr: {
      const AnsiString S = AsString();
      // The words are tried first, in any letter case; other text counts as True when it reads as
      // a nonzero number and raises a cast error when it reads as none.
      if (SameText(S, "True")) return true;
      if (SameText(S, "False")) return false;
      double D;
      if (TryReadFloat(S, D)) return D != 0;
      CastError(varBoolean);
    }
    default: CastError(varBoolean);
  }
}

// Null raises here like any other type without a case; VarToStr and its siblings test for Null
// before they call this.
AnsiString Variant::AsString() const {
  switch (FType) {
    case varEmpty: return {};
    case varBoolean: return FBool ? "True" : "False";
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      return IntToStr(FInt);
    case varSingle: return FloatText(FSingle);
    case varDouble: return FloatText(FDouble);
    case varCurrency: return CurrencyText(Currency{FInt});
    case varDate: return DateTimeToStr(FDouble);
    case varString: return FStr;
    case varOleStr: return WideToAnsi(FWide);
    case varFMTBcd: return BcdToStr(VarToBcd(*this));
    case varSQLTimeStamp: return SQLTimeStampToStr(VarToSQLTimeStamp(*this));
    default: CastError(varString);
  }
}

WideString Variant::AsWideString() const {
  if (FType == varOleStr) return FWide;
  return AnsiToWide(AsString());
}

// An unchanged type returns a plain copy, arrays included, before the array check refuses all
// other array conversions. Several cases test for Null themselves so that the error names Target
// and not the type of the reader they call.
Variant Variant::ConvertedTo(TVarType Target) const {
  if (FType == Target) return *this;
  if (FType & varArray) CastError(Target);
  switch (Target) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: {
      // The small integer kinds read an Integer first and then narrow it. 40000 overflows here
      // with Smallint as the target, while 3000000000 already fails inside AsInteger, which names
      // Integer.
      const Integer I = AsInteger();
      if (I < -32768 || I > 32767) OverflowError(FType, Target);
      return Variant(SmallInt(I));
    }
    case varShortInt: {
      const Integer I = AsInteger();
      if (I < -128 || I > 127) OverflowError(FType, Target);
      return Variant(ShortInt(I));
    }
    case varByte: {
      const Integer I = AsInteger();
      if (I < 0 || I > 255) OverflowError(FType, Target);
      return Variant(Byte(I));
    }
    case varWord: {
      const Integer I = AsInteger();
      if (I < 0 || I > 65535) OverflowError(FType, Target);
      return Variant(Word(I));
    }
    case varInteger: return Variant(AsInteger());
    case varLongWord: {
      if (FType == varNull) CastError(Target);
      // Read as Int64 because the upper half of the LongWord range, up to 4294967295, does not fit
      // an Integer.
      const Int64 I = AsInt64();
      if (I < 0 || I > 0xFFFFFFFFll) OverflowError(FType, Target);
      return Variant(LongWord(I));
    }
    case varInt64:
      if (FType == varNull) CastError(Target);
      return Variant(AsInt64());
    case varSingle: {
      if (FType == varNull) CastError(Target);
      const double D = AsDouble();
      // Only finite values are tested against the float range; an infinity passes through and
      // stays one.
      if (std::isfinite(D) && std::fabs(D) > std::numeric_limits<float>::max()) OverflowError(FType, Target);
      return Variant(float(D));
    }
    case varDouble:
      if (FType == varNull) CastError(Target);
      return Variant(AsDouble());
    case varCurrency: return Variant(AsCurrency());
    case varDate: return FromDate(AsDateTime());
    case varBoolean:
      if (FType == varNull) CastError(Target);
      return Variant(AsBoolean());
    case varString:
      if (FType == varNull) CastError(Target);
      return Variant(AsString());
    case varOleStr:
      if (FType == varNull) CastError(Target);
      return Variant(AsWideString());
    case varFMTBcd:
      if (FType == varNull || FType == varEmpty) CastError(Target);
      // A decimal conversion failure is reported as a variant overflow, so callers need to handle
      // only the EVariantError family for it.
      try {
        return VarFMTBcdCreate(VarToBcd(*this));
      } catch (const EBcdException&) {
        OverflowError(FType, Target);
      }
    case varSQLTimeStamp:
      if (FType == varNull) CastError(Target);
      try {
        return VarSQLTimeStampCreate(VarToSQLTimeStamp(*this));
      } catch (const EConvertError&) {
        OverflowError(FType, Target);
      }
    default:
      throw EVariantBadVarTypeError("Invalid variant type");
  }
}

// ---- Arrays ----

const Variant& Variant::GetElement(int Index) const {
  if (!FArray) InvalidOp();
  // The subtraction is done in 64 bits because bounds far apart would overflow an int. With Low 5,
  // index 7 gives item 2 and index 4 gives -1, which is refused.
  const Int64 I = Int64(Index) - FArray->Low;
  if (I < 0 || I >= Int64(FArray->Items.size()))
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
  return FArray->Items[std::size_t(I)];
}

void Variant::PutElement(int Index, const Variant& Value) {
  if (!FArray) InvalidOp();
  const Int64 I = Int64(Index) - FArray->Low;
  if (I < 0 || I >= Int64(FArray->Items.size()))
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
  // A typed array converts the value first, so a value that does not convert raises and leaves the
  // old element in place. An array of varVariant stores the value as it is, even another array.
  FArray->Items[std::size_t(I)] =
      FArray->ElementType == varVariant ? Value : Value.ConvertedTo(FArray->ElementType);
}

Variant VarArrayCreate(int Low, int High, TVarType ElementType) {
  if (ElementType != varVariant && (!IsSupportedScalar(ElementType) || ElementType == varNull))
    throw EVariantBadVarTypeError("Invalid variant type");
  // Counted in 64 bits: the full int range would be 2^32 elements, which an int cannot hold, and
  // must fail the limit test. Low 0 with High -1 gives 0 and is accepted.
  const Int64 Count = Int64(High) - Low + 1;
  if (Count < 0 || Count > VarArrayMaxElements)
    throw EVariantArrayCreateError("Error creating variant or safe array");
  Variant V;
  V.FType = TVarType(varArray | ElementType);
  V.FArray = std::make_unique<Variant::TArray>();
  V.FArray->Low = Low;
  V.FArray->ElementType = ElementType;
  // The starting element is Empty converted to the element type, which yields 0, False, an empty
  // string or the zero date.
  const Variant Zero = ElementType == varVariant ? Variant() : Variant().ConvertedTo(ElementType);
  V.FArray->Items.assign(std::size_t(Count), Zero);
  return V;
}

// An empty list asks for bounds 0..-1, which VarArrayCreate accepts as an array with no elements.
Variant VarArrayOf(std::initializer_list<Variant> Values) {
  Variant V = VarArrayCreate(0, int(Values.size()) - 1, varVariant);
  int I = 0;
  for (const Variant& X : Values) V.PutElement(I++, X);
  return V;
}

int VarArrayDimCount(const Variant& V) { return VarIsArray(V) ? 1 : 0; }

int VarArrayLowBound(const Variant& V, int Dim) {
  if (!V.FArray) InvalidOp();
  if (Dim != 1) throw EVariantInvalidArgError("Invalid argument");
  return V.FArray->Low;
}

int VarArrayHighBound(const Variant& V, int Dim) {
  if (!V.FArray) InvalidOp();
  if (Dim != 1) throw EVariantInvalidArgError("Invalid argument");
  // Computed from Low and the element count; an array without elements gives Low - 1, so a loop
  // from low to high bound does not run.
  return int(Int64(V.FArray->Low) + Int64(V.FArray->Items.size()) - 1);
}

Variant VarArrayGet(const Variant& A, int Index) { return A.GetElement(Index); }
void VarArrayPut(Variant& A, const Variant& Value, int Index) { A.PutElement(Index, Value); }

// ---- Queries ----

TVarType VarType(const Variant& V) { return V.VType(); }
bool VarIsEmpty(const Variant& V) { return V.VType() == varEmpty; }
bool VarIsNull(const Variant& V) { return V.VType() == varNull; }
bool VarIsArray(const Variant& V) { return (V.VType() & varArray) != 0; }
bool VarIsStr(const Variant& V) { return IsStringType(V.VType()); }
bool VarIsNumeric(const Variant& V) { return IsIntegral(V.VType()) || VarIsFloat(V); }
bool VarIsOrdinal(const Variant& V) { return IsIntegral(V.VType()) || V.VType() == varBoolean; }
bool VarIsFloat(const Variant& V) {
  return V.VType() == varSingle || V.VType() == varDouble || V.VType() == varCurrency;
}
bool VarIsType(const Variant& V, TVarType Type) { return V.VType() == Type; }

// The table is indexed by the type code itself, so its order must follow the var constants; the
// $000F entry fills the gap between Decimal and ShortInt. Example: 0x200C masks to 0x000C,
// Variant, and the array bit makes it Array Variant.
AnsiString VarTypeAsText(TVarType Type) {
  static const char* const Names[] = {"Empty",   "Null",    "Smallint", "Integer",  "Single",
                                      "Double",  "Currency", "Date",    "OleStr",   "Dispatch",
                                      "Error",   "Boolean", "Variant",  "Unknown",  "Decimal",
                                      "$000F",   "ShortInt", "Byte",    "Word",     "LongWord",
                                      "Int64"};
  const TVarType Base = Type & varTypeMask;
  AnsiString Name;
  if (Base < std::size(Names)) Name = Names[Base];
  else if (Base == varString) Name = "String";
  else if (Base == varFMTBcd) Name = "FMTBcd";
  else if (Base == varSQLTimeStamp) Name = "SQLTimeStamp";
  else {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "$%.4X", unsigned(Base));
    Name = Buf;
  }
  // The array prefix goes on before the by-reference one, so a code with both bits reads ByRef
  // Array Integer.
  if (Type & varArray) Name = "Array " + Name;
  if (Type & varByRef) Name = "ByRef " + Name;
  return Name;
}

AnsiString VarToStr(const Variant& V) { return VarIsNull(V) ? AnsiString() : V.AsString(); }
AnsiString VarToStrDef(const Variant& V, const AnsiString& Default) {
  return VarIsNull(V) ? Default : V.AsString();
}
WideString VarToWideStr(const Variant& V) { return VarIsNull(V) ? WideString() : V.AsWideString(); }
TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }

Variant VarAsType(const Variant& V, TVarType Type) {
  // Flag bits such as varArray are refused up front, so a request can name only a plain type code.
  if (Type & ~varTypeMask) throw EVariantBadVarTypeError("Invalid variant type");
  return V.ConvertedTo(Type);
}

// ---- Comparison ----

namespace {

// Needs only the less-than operator, so the same code serves numbers and both string types.
template <class T> TVariantRelationship Order(T A, T B) {
  return A < B ? vrLessThan : (B < A ? vrGreaterThan : vrEqual);
}

// The kind a mixed comparison is carried out in.
enum class TCmpKind { Integer, Float, Currency, Date, Boolean, String, WideString, Bcd };

// SQL time stamps are compared as dates. Codes without a case of their own, varString among them,
// count as strings.
TCmpKind KindOf(TVarType T) {
  if (IsIntegral(T)) return TCmpKind::Integer;
  switch (T) {
    case varSingle: case varDouble: return TCmpKind::Float;
    case varCurrency: return TCmpKind::Currency;
    case varDate: case varSQLTimeStamp: return TCmpKind::Date;
    case varFMTBcd: return TCmpKind::Bcd;
    case varBoolean: return TCmpKind::Boolean;
    case varOleStr: return TCmpKind::WideString;
    default: return TCmpKind::String;
  }
}

}  // namespace

// The tests run from special to general: arrays, Null, Empty, two strings, exact decimals, one
// string, dates, integers, Currency and last doubles. The order matters, since each step relies on
// the earlier ones having taken their cases out.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  if (VarIsArray(A) || VarIsArray(B)) InvalidOp();
  const TVarType TA = A.VType(), TB = B.VType();
  if (TA == varNull || TB == varNull) {
    if (TA == TB) return vrEqual;
    return TA == varNull ? vrLessThan : vrGreaterThan;
  }
  if (TA == varEmpty && TB == varEmpty) return vrEqual;
  // Empty takes the other side's kind: 0, False or ''.
  const TCmpKind KA = TA == varEmpty ? KindOf(TB) : KindOf(TA);
  const TCmpKind KB = TB == varEmpty ? KindOf(TA) : KindOf(TB);
  const bool StrA = KA == TCmpKind::String || KA == TCmpKind::WideString;
  const bool StrB = KB == TCmpKind::String || KB == TCmpKind::WideString;
  if (StrA && StrB) {
    // One wide side is enough to compare both as wide strings, so the wide text is not narrowed
    // first.
    if (KA == TCmpKind::WideString || KB == TCmpKind::WideString)
      return Order(A.AsWideString(), B.AsWideString());
    return Order(A.AsString(), B.AsString());
  }
  // Exact decimals compare exactly with numbers and numeric strings.
  if ((KA == TCmpKind::Bcd || KB == TCmpKind::Bcd) && KA != TCmpKind::Date && KB != TCmpKind::Date) {
    // When a side does not fit the decimal type, the comparison falls back to doubles and gives up
    // exactness. A decimal against a date is kept out of this branch and compared as dates below.
    try {
      const int C = BcdCompare(VarToBcd(A), VarToBcd(B));
      return C < 0 ? vrLessThan : C > 0 ? vrGreaterThan : vrEqual;
    } catch (const EBcdException&) {
      return Order(A.AsDouble(), B.AsDouble());
    }
  }
  if (StrA || StrB) {
    // The string is read as the other side's kind.
    switch (StrA ? KB : KA) {
      // Uses the -1 and 0 that Booleans have as integers, so True sorts below False, just as it
      // does when two Booleans are compared.
      case TCmpKind::Boolean: return Order(A.AsBoolean() ? -1 : 0, B.AsBoolean() ? -1 : 0);
      case TCmpKind::Date: return Order(A.AsDateTime(), B.AsDateTime());
      case TCmpKind::Currency: return Order(A.AsCurrency().Scaled, B.AsCurrency().Scaled);
      // Integers and floats both land here, so the text 2.5 compares greater than the integer 2
      // and is not rounded first.
      default: return Order(A.AsDouble(), B.AsDouble());
    }
  }
  if (KA == TCmpKind::Date || KB == TCmpKind::Date) return Order(A.AsDateTime(), B.AsDateTime());
  const bool IntA = KA == TCmpKind::Integer || KA == TCmpKind::Boolean;
  const bool IntB = KB == TCmpKind::Integer || KB == TCmpKind::Boolean;
  // Staying in Int64 keeps large integers distinct that would become the same double. A Boolean
  // joins as -1 or 0, so True equals the integer -1.
  if (IntA && IntB) return Order(A.AsInt64(), B.AsInt64());
  // Two Currency values compare by their counts, exactly; Currency against another number goes
  // through doubles.
  if (KA == TCmpKind::Currency && KB == TCmpKind::Currency)
    return Order(A.AsCurrency().Scaled, B.AsCurrency().Scaled);
  return Order(A.AsDouble(), B.AsDouble());
}

// All six operators rest on VarCompareValue and raise what it raises, for arrays in particular.
// Null == Null is true here, unlike in SQL. The negated forms work because that function returns
// only equal, less or greater.
bool operator==(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrEqual; }
bool operator!=(const Variant& A, const Variant& B) { return VarCompareValue(A, B) != vrEqual; }
bool operator<(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrLessThan; }
bool operator<=(const Variant& A, const Variant& B) { return VarCompareValue(A, B) != vrGreaterThan; }
bool operator>(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrGreaterThan; }
bool operator>=(const Variant& A, const Variant& B) { return VarCompareValue(A, B) != vrLessThan; }

std::ostream& operator<<(std::ostream& S, const Variant& V) {
  S << "Variant{" << VarTypeAsText(V.VType());
  // AsString raises for arrays and Null, so those print their type name alone; Empty has no text
  // to add.
  if (!VarIsArray(V) && !VarIsNull(V) && !VarIsEmpty(V)) S << " " << V.AsString();
  return S << "}";
}
