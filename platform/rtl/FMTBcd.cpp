// FMTBcd.cpp — exact decimals as digit strings, their packed 34-byte form,
// SQL time stamps and the two variant kinds.
#include "platform/rtl/FMTBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// A decimal as its digits (no sign, the last Places of them after the point).
struct TDecimal {
  bool Negative = false;
  AnsiString Digits = "0";
  // At most Digits.size(): IntegerPart, FractionPart and the loops below split the string at size
  // minus Places, so whoever raises Places must pad Digits first.
  int Places = 0;
};

// Drops leading integer zeros and, when Trim, trailing decimal zeros.
TDecimal Normalized(TDecimal D, bool Trim) {
  if (Trim)
    while (D.Places > 0 && D.Digits.back() == '0') {
      D.Digits.pop_back();
      --D.Places;
    }
  // Only zeros before the point go, so 0.05 held as "005" with 2 places becomes "05" and its
  // integer part is empty; the code that prints or compares puts "0" there.
  const size_t IntegerDigits = D.Digits.size() - size_t(D.Places);
  size_t Lead = 0;
  while (Lead < IntegerDigits && D.Digits[Lead] == '0') ++Lead;
  D.Digits.erase(0, Lead);
  if (D.Digits.empty()) D.Digits = "0";
  // Zero carries no sign, which lets BcdCompare decide on the sign alone when the two differ.
  if (D.Digits.find_first_not_of('0') == AnsiString::npos) D.Negative = false;
  return D;
}

// Sign, digits, one point ('.' or the locale's separator) and, with
// Exponent, an exponent; blanks around.
bool Parse(const AnsiString& Text, TDecimal& Out, bool Exponent) {
  const AnsiString S = Trim(Text);
  size_t I = 0;
  TDecimal D;
  D.Digits.clear();
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) D.Negative = S[I++] == '-';
  bool Point = false, Any = false;
  for (; I < S.size(); ++I) {
    const char C = S[I];
    if (C >= '0' && C <= '9') {
      D.Digits += C;
      if (Point) ++D.Places;
      Any = true;
    } else if (!Point && (C == '.' || C == FormatSettings().DecimalSeparator)) {
      Point = true;
    } else {
      break;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" read, "." and an empty text do
  // not. Out is left untouched on failure.
  if (!Any) return false;
  if (I < S.size()) {
    if (!Exponent || (S[I] != 'e' && S[I] != 'E')) return false;
    int E = 0;
    const char* First = S.data() + I + 1;
    if (*First == '+') ++First;
    const auto R = std::from_chars(First, S.data() + S.size(), E);
    if (R.ec != std::errc() || R.ptr != S.data() + S.size() || E < -400 || E > 400) return false;
    // A positive exponent first uses up decimal places, then appends zeros: 1.5e3 is "15" with 1
    // place, which drops to 0 places and gains two zeros, "1500".
    if (E > 0) {
      const int Shift = std::min(E, D.Places);
      D.Places -= Shift;
      D.Digits.append(size_t(E - Shift), '0');
    } else if (E < 0) {
      // E is negative, so this adds places; zeros in front keep Digits long enough. 1.5e-3 turns
      // from "15" with 1 place into "0015" with 4.
      D.Places -= E;
      if (size_t(D.Places) > D.Digits.size()) D.Digits.insert(0, size_t(D.Places) - D.Digits.size(), '0');
    }
  }
  Out = Normalized(D, false);
  return true;
}

TDecimal FromBcd(const TBcd& B) {
  TDecimal D;
  // The cap keeps the loop inside the 32 bytes of Fraction whatever Precision holds; likewise a
  // nibble above 9 reads as 9, and Places is held to the number of digits.
  const int Precision = std::min<int>(B.Precision, MaxFMTBcdDigits);
  D.Digits.clear();
  for (int I = 0; I < Precision; ++I) {
    const Byte Pair = B.Fraction[I / 2];
    const int Digit = (I % 2 == 0) ? Pair >> 4 : Pair & 15;
    D.Digits += char('0' + std::min(Digit, 9));
  }
  if (D.Digits.empty()) D.Digits = "0";
  D.Places = std::min<int>(B.SignSpecialPlaces & 63, int(D.Digits.size()));
  D.Negative = (B.SignSpecialPlaces & 0x80) != 0;
  return Normalized(D, false);
}

// Packs two digits to a byte: -12.5 gives Precision 3, SignSpecialPlaces 0x81 and Fraction bytes
// 0x12, 0x50. Surplus decimals are cut without rounding.
TBcd ToBcd(TDecimal D) {
  D = Normalized(D, false);
  // Decimal places beyond what fits are cut, never the integer digits.
  while (D.Digits.size() > size_t(MaxFMTBcdDigits) && D.Places > 0) {
    D.Digits.pop_back();
    --D.Places;
  }
  // The places field has six bits, so a fraction with 64 digits and no integer part loses its last
  // one.
  if (D.Places > 63) {
    D.Digits.erase(D.Digits.size() - size_t(D.Places - 63));
    D.Places = 63;
  }
  // Still too long here means that no decimals are left to cut: the integer part alone has more
  // than 64 digits.
  if (D.Digits.size() > size_t(MaxFMTBcdDigits)) throw EBcdOverflowException("BCD overflow");
  TBcd B;
  B.Precision = Byte(D.Digits.size());
  B.SignSpecialPlaces = Byte((D.Negative ? 0x80 : 0) | D.Places);
  for (size_t I = 0; I < D.Digits.size(); ++I) {
    const Byte Digit = Byte(D.Digits[I] - '0');
    // The OR relies on Fraction starting out as zeros; with an odd count the last low nibble stays
    // 0.
    B.Fraction[I / 2] |= (I % 2 == 0) ? Byte(Digit << 4) : Digit;
  }
  return B;
}

AnsiString IntegerPart(const TDecimal& D) { return D.Digits.substr(0, D.Digits.size() - size_t(D.Places)); }
AnsiString FractionPart(const TDecimal& D) { return D.Digits.substr(D.Digits.size() - size_t(D.Places)); }

AnsiString Text(const TDecimal& Value, char Point) {
  const TDecimal D = Normalized(Value, true);
  AnsiString R = D.Negative ? "-" : "";
  R += IntegerPart(D).empty() ? AnsiString("0") : IntegerPart(D);
  if (D.Places > 0) R += Point + FractionPart(D);
  return R;
}

// Rounds to Places decimals, halves away from zero.
TDecimal Rounded(TDecimal D, int Places) {
  if (D.Places <= Places) {
    D.Digits.append(size_t(Places - D.Places), '0');
    D.Places = Places;
    return D;
  }
  // The first dropped digit alone decides, and the sign plays no part, so halves move away from
  // zero on both sides.
  const bool Up = D.Digits[D.Digits.size() - size_t(D.Places - Places)] >= '5';
  D.Digits.erase(D.Digits.size() - size_t(D.Places - Places));
  D.Places = Places;
  if (Up) {
    // Carries through trailing nines: 9.995 to 2 places is cut to "999", becomes "000", and the
    // inserted 1 makes "1000", that is 10.00. The same insertion turns 0.7 into 1 at 0 places,
    // where no digit is left.
    size_t I = D.Digits.size();
    while (I > 0 && D.Digits[I - 1] == '9') D.Digits[--I] = '0';
    if (I == 0)
      D.Digits.insert(D.Digits.begin(), '1');
    else
      ++D.Digits[I - 1];
  }
  return Normalized(D, false);
}

}  // namespace

bool TryStrToBcd(const AnsiString& S, TBcd& Value) {
  TDecimal D;
  if (!Parse(S, D, false)) return false;
  try {
    Value = ToBcd(D);
  } catch (const EBcdException&) {
    return false;
  }
  return true;
}

TBcd StrToBcd(const AnsiString& S) {
  TBcd B;
  if (!TryStrToBcd(S, B)) throw EBcdException("'" + S + "' is not a valid BCD value");
  return B;
}

AnsiString BcdToStr(const TBcd& Value) { return Text(FromBcd(Value), FormatSettings().DecimalSeparator); }

AnsiString BcdToStrF(const TBcd& Value, TFloatFormat Format, int Precision, int Digits) {
  const TDecimal D = FromBcd(Value);
  if (Format == ffGeneral) return BcdToStr(Value);
  // These formats go through the double, so digits beyond its precision are lost; ffFixed and
  // ffNumber work on the exact digits.
  if (Format != ffFixed && Format != ffNumber) return FloatToStrF(BcdToDouble(Value), Format, Precision, Digits);
  const TDecimal R = Rounded(D, std::clamp(Digits, 0, 63));
  AnsiString Int = IntegerPart(R).empty() ? AnsiString("0") : IntegerPart(R);
  // Runs from right to left so that the offsets still to come stay valid: 1234567 is split at 4,
  // then at 1. A zero separator character switches grouping off.
  if (Format == ffNumber && FormatSettings().ThousandSeparator)
    for (int At = int(Int.size()) - 3; At > 0; At -= 3) Int.insert(size_t(At), 1, FormatSettings().ThousandSeparator);
  const bool Zero = R.Digits.find_first_not_of('0') == AnsiString::npos;
  AnsiString Out = (R.Negative && !Zero ? "-" : "") + Int;
  if (R.Places > 0) Out += FormatSettings().DecimalSeparator + FractionPart(R);
  return Out;
}

int BcdCompare(const TBcd& A, const TBcd& B) {
  TDecimal X = Normalized(FromBcd(A), true), Y = Normalized(FromBcd(B), true);
  if (X.Negative != Y.Negative) return X.Negative ? -1 : 1;
  const int Sign = X.Negative ? -1 : 1;
  const AnsiString XI = IntegerPart(X), YI = IntegerPart(Y);
  const AnsiString XInt = XI.empty() ? "0" : XI, YInt = YI.empty() ? "0" : YI;
  // Without leading zeros the longer integer part is the larger number; Sign turns the answer
  // round for negatives, so -12 sorts below -3.
  if (XInt.size() != YInt.size()) return XInt.size() < YInt.size() ? -Sign : Sign;
  if (int C = XInt.compare(YInt)) return C < 0 ? -Sign : Sign;
  AnsiString XF = FractionPart(X), YF = FractionPart(Y);
  // Padding to equal length makes the text order the numeric order: 0.5 against 0.25 compares "50"
  // with "25".
  const size_t N = std::max(XF.size(), YF.size());
  XF.append(N - XF.size(), '0');
  YF.append(N - YF.size(), '0');
  if (int C = XF.compare(YF)) return C < 0 ? -Sign : Sign;
  return 0;
}

double BcdToDouble(const TBcd& Value) {
  // from_chars knows only '.' as the point, hence not the locale's separator.
  const AnsiString S = Text(FromBcd(Value), '.');
  double D = 0;
  std::from_chars(S.data(), S.data() + S.size(), D);
  return D;
}

TBcd DoubleToBcd(double Value) {
  if (!std::isfinite(Value)) throw EBcdOverflowException("BCD overflow");
  char Buf[64];
  // Fifteen digits make 0.1 come out as 0.1 and not as its longer binary expansion. Large and
  // small values are written like 1e+20, which is why Parse is told to accept an exponent.
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::general, 15);
  TDecimal D;
  if (!Parse(AnsiString(Buf, R.ptr), D, true)) throw EBcdException("Invalid BCD value");
  return ToBcd(D);
}

TBcd IntegerToBcd(Int64 Value) {
  TDecimal D;
  D.Negative = Value < 0;
  // Negating as unsigned also covers the lowest Int64, whose positive counterpart does not fit the
  // signed type.
  D.Digits = std::to_string(Value < 0 ? UInt64(0) - UInt64(Value) : UInt64(Value));
  return ToBcd(D);
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& V) {
  if (V.Year == 0 && V.Month == 0 && V.Day == 0 && V.Hour == 0 && V.Minute == 0 && V.Second == 0 && V.Fractions == 0)
    return 0;
  TDateTime Date, Time;
  // The year is tested before the cast, since a negative one would wrap to a large Word.
  if (V.Year <= 0 || !TryEncodeDate(Word(V.Year), V.Month, V.Day, Date) ||
      !TryEncodeTime(V.Hour, V.Minute, V.Second, Word(std::min<LongWord>(V.Fractions, 999)), Time))
    throw EConvertError("Invalid argument to date encode");
  // Before 30 December 1899 the time is subtracted, as the fraction counts by its absolute value:
  // day -1 at 06:00 is -1.25.
  return Date >= 0 ? Date + Time : Date - Time;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value) {
  TSQLTimeStamp R;
  Word Y, M, D, H, N, S, MS;
  DecodeDate(Value, Y, M, D);
  DecodeTime(Value, H, N, S, MS);
  R.Year = SmallInt(Y);
  R.Month = M;
  R.Day = D;
  R.Hour = H;
  R.Minute = N;
  R.Second = S;
  R.Fractions = MS;
  return R;
}

AnsiString SQLTimeStampToStr(const TSQLTimeStamp& Value) { return DateTimeToStr(SQLTimeStampToDateTime(Value)); }

TVarType VarFMTBcd() { return varFMTBcd; }
TVarType VarSQLTimeStamp() { return varSQLTimeStamp; }
bool VarIsFMTBcd(const Variant& Value) { return VarType(Value) == varFMTBcd; }
bool VarIsSQLTimeStamp(const Variant& Value) { return VarType(Value) == varSQLTimeStamp; }

Variant VarFMTBcdCreate(const TBcd& Value) {
  // The text holds the exact value, with '.' so that VarToBcd can read it back under any locale;
  // the double serves as the numeric value.
  Variant V = Variant::MakeCustom(varFMTBcd, Text(FromBcd(Value), '.'), BcdToDouble(Value));
  return V;
}

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value) {
  const TDateTime Date = SQLTimeStampToDateTime(Value);  // refuses an impossible stamp here
  // The stamp travels as its raw 16 bytes, which VarToSQLTimeStamp copies back, so the struct's
  // layout must stay the same on both sides.
  return Variant::MakeCustom(varSQLTimeStamp, AnsiString(reinterpret_cast<const char*>(&Value), sizeof Value), Date);
}

Variant VarSQLTimeStampCreate(TDateTime Value) { return VarSQLTimeStampCreate(DateTimeToSQLTimeStamp(Value)); }

TBcd VarToBcd(const Variant& V) {
  const TVarType T = VarType(V);
  if (T == varFMTBcd) return StrToBcd(Variant::CustomText(V));
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varBoolean:
      return IntegerToBcd(V.AsInt64());
    case varCurrency: {
      TDecimal D;
      const Int64 S = V.AsCurrency().Scaled;
      D.Negative = S < 0;
      D.Digits = std::to_string(S < 0 ? UInt64(0) - UInt64(S) : UInt64(S));
      // Scaled counts ten-thousandths; padding to five digits leaves one before the point. -0.05
      // is -500, so "500" becomes "00500" with 4 places.
      if (D.Digits.size() < 5) D.Digits.insert(0, 5 - D.Digits.size(), '0');
      D.Places = 4;
      return ToBcd(D);
    }
    case varSingle: case varDouble: case varDate: case varSQLTimeStamp:
      return DoubleToBcd(V.AsDouble());
    case varString: case varOleStr: {
      TBcd B;
      // Text that does not read leaves the switch and ends in the same cast error as an
      // unsupported type.
      if (TryStrToBcd(V.AsString(), B)) return B;
      break;
    }
    default: break;
  }
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(T) + ") into type (FMTBcd)");
}

TSQLTimeStamp VarToSQLTimeStamp(const Variant& V) {
  if (VarType(V) == varSQLTimeStamp) {
    TSQLTimeStamp R;
    const AnsiString& Bytes = Variant::CustomText(V);
    // Bounded by the shorter of the two sizes; fields that the text does not reach stay zero.
    std::memcpy(&R, Bytes.data(), std::min(Bytes.size(), sizeof R));
    return R;
  }
  return DateTimeToSQLTimeStamp(V.AsDateTime());
}
