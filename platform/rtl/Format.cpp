/*
 * Turns numbers into text and text into numbers, and fills printf-like templates from typed
 * arguments. A finite double is first expanded to a TDecimal, a digit string with a decimal
 * exponent; RoundTo then cuts it to the digits wanted, and the layout routines place digits,
 * separators and sign by string work alone, so no binary arithmetic disturbs the rounding. Format
 * reaches that path through FloatToStrF, while FormatFloat drives it from a picture string.
 * Parsing runs the other way: NormalizeFloat checks the text and rewrites it with '.', then
 * ReadNormalized converts it. Separators and currency layout come from the shared
 * FormatSettings(), read at the time of each call.
 */
#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

TVarRec::TVarRec(const WideString& V) : FKind(vtString), FString(WideToAnsi(V)) {}
// A null pointer becomes an empty string argument.
TVarRec::TVarRec(const char16_t* V) : FKind(vtString), FString(V ? WideToAnsi(V) : AnsiString()) {}

namespace {

// ---- decimal digits of a double ---------------------------------------------

// Value = 0.Digits × 10^Exponent; Digits carries no trailing zeros and is
// empty for zero. Digits may be a correctly rounded prefix of the exact
// expansion (Exact false); RoundTo fetches the exact one when it matters.
struct TDecimal {
  bool Negative = false;
  // False means the digits may have been rounded once already, so a final '5' is no proof of a
  // tie.
  bool Exact = true;
  int Exponent = 0;
  // Keeps the signed input so that RoundTo can expand it again in full.
  double Source = 0;
  std::string Digits;
  bool IsZero() const { return Digits.empty(); }
};

// Prints V in scientific form and takes the text apart. For 1234.5 the text starts "1.2345" and
// ends "e+03", which gives Digits "12345" and Exponent 4. Negative zero keeps Negative set, so
// callers test IsZero before they show a sign.
TDecimal DecimalOf(double V, int Significant) {
  TDecimal D;
  D.Negative = std::signbit(V);
  D.Source = V;
  V = std::fabs(V);
  if (V == 0) return D;
  // Room for the longest request, 767 digits, plus the point, the exponent and the terminator.
  char Buf[800];
  std::snprintf(Buf, sizeof Buf, "%.*e", Significant - 1, V);
  const char* E = std::strchr(Buf, 'e');
  D.Digits.push_back(Buf[0]);
  // Buf + 2 skips the first digit and the point; with a single significant digit printf writes no
  // point.
  if (Significant > 1) D.Digits.append(Buf + 2, static_cast<std::size_t>(E - (Buf + 2)));
  // printf counts the exponent from d.ddd and TDecimal from 0.ddd, hence the extra one.
  D.Exponent = std::atoi(E + 1) + 1;
  // 767 significant digits hold any double exactly.
  D.Exact = Significant >= 767;
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  return D;
}

// 41 digits settle every rounding at 18 or fewer digits except an apparent
// tie, which the exact expansion decides.
TDecimal ExactDecimal(double V) { return DecimalOf(V, 41); }

// Keeps N significant digits, rounding half away from zero.
void RoundTo(TDecimal& D, int N) {
  // N goes negative when the value lies wholly below the last place kept: 0.004 with one decimal
  // has Exponent -2, so N is -1. It is then under a tenth of that place and rounds to zero.
  if (N < 0) {
    D.Digits.clear();
    return;
  }
  if (static_cast<int>(D.Digits.size()) <= N) return;
  // The 41 digits seem to stop exactly on a 5. That can be a true half or a value just below it
  // rounded up to look like one, so the full expansion is fetched before deciding.
  if (!D.Exact && static_cast<int>(D.Digits.size()) == N + 1 && D.Digits[N] == '5') {
    // FormatFloat clears the sign before rendering, while Source still carries it; the caller's
    // choice has to survive the new expansion.
    const bool Negative = D.Negative;
    D = DecimalOf(D.Source, 767);
    D.Negative = Negative;
  }
  const bool Up = D.Digits[N] >= '5';
  D.Digits.resize(N);
  if (Up) {
    // Carry leftwards. Nines that roll over would become trailing zeros, so they are dropped
    // instead: 1299|7 ends as "13" with the same Exponent.
    int i = N - 1;
    while (i >= 0 && D.Digits[i] == '9') --i;
    // Only nines were kept, or nothing at all: 0.999 at two digits becomes "1" with Exponent 1,
    // which is 1.0. With N = 0 the same branch turns 0.5 into 1.
    if (i < 0) {
      D.Digits.assign(1, '1');
      ++D.Exponent;
    } else {
      ++D.Digits[i];
      D.Digits.resize(i + 1);
    }
  }
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
}

// Places outside the stored digits read as '0'. This restores trimmed trailing zeros, and for a
// negative Index the zeros between the point and the first digit of a small number.
char DigitAt(const TDecimal& D, int Index) {
  return (Index >= 0 && Index < static_cast<int>(D.Digits.size())) ? D.Digits[Index] : '0';
}

// Int must hold digits only, since a sign would be counted as one. A separator goes in wherever
// the count of digits left is a multiple of three: 1234567 gets one with six left and one with
// three left. A '\0' separator turns grouping off.
AnsiString GroupThousands(const AnsiString& Int) {
  const char Sep = FormatSettings().ThousandSeparator;
  if (Sep == '\0' || Int.size() <= 3) return Int;
  AnsiString R;
  for (std::size_t i = 0; i < Int.size(); ++i) {
    if (i > 0 && (Int.size() - i) % 3 == 0) R.push_back(Sep);
    R.push_back(Int[i]);
  }
  return R;
}

// MinDigits pads with zeros and does not shorten: (5, 3, true) gives "E+005".
AnsiString ExponentText(int Exp, int MinDigits, bool PlusSign) {
  AnsiString R = "E";
  if (Exp < 0) R.push_back('-');
  else if (PlusSign) R.push_back('+');
  AnsiString Num = std::to_string(std::abs(Exp));
  if (static_cast<int>(Num.size()) < MinDigits) Num.insert(0, MinDigits - Num.size(), '0');
  return R + Num;
}

// Precision counts significant digits and Digits is the least width of the exponent. 1234.5 with 3
// and 2 rounds to "123" with Exponent 4 and gives "1.23E+03". D is a copy, so rounding it leaves
// the caller's value alone.
AnsiString FormatExponent(TDecimal D, int Precision, int Digits) {
  RoundTo(D, Precision);
  const int Exp = D.IsZero() ? 0 : D.Exponent - 1;
  AnsiString R;
  if (D.Negative && !D.IsZero()) R.push_back('-');
  R.push_back(DigitAt(D, 0));
  if (Precision > 1) {
    R.push_back(FormatSettings().DecimalSeparator);
    for (int i = 1; i < Precision; ++i) R.push_back(DigitAt(D, i));
  }
  return R + ExponentText(Exp, Digits, true);
}

AnsiString FormatGeneral(TDecimal D, int Precision, int Digits) {
  RoundTo(D, Precision);
  if (D.IsZero()) return "0";
  AnsiString R = D.Negative ? "-" : "";
  const int N = static_cast<int>(D.Digits.size());
  const char Sep = FormatSettings().DecimalSeparator;
  // Tested after rounding, which may have raised Exponent: 99.9 at Precision 2 becomes "1" with
  // Exponent 3 and prints as 1E2. At the small end 0.0001 (Exponent -3) is still written out, and
  // 0.00001 becomes 1E-5.
  if (D.Exponent > Precision || D.Exponent < -3) {
    R.push_back(D.Digits[0]);
    if (N > 1) {
      R.push_back(Sep);
      R.append(D.Digits, 1, AnsiString::npos);
    }
    return R + ExponentText(D.Exponent - 1, Digits, false);
  }
  if (D.Exponent <= 0) {
    R += "0";
    R.push_back(Sep);
    R.append(-D.Exponent, '0');
    return R + D.Digits;
  }
  // DigitAt supplies the trimmed zeros: 1500 is stored as "15" with Exponent 4.
  for (int i = 0; i < D.Exponent; ++i) R.push_back(DigitAt(D, i));
  if (N > D.Exponent) {
    R.push_back(Sep);
    R.append(D.Digits, D.Exponent, AnsiString::npos);
  }
  return R;
}

// Amount comes without a sign; the chosen layout adds the minus or the parentheses itself. Codes
// not listed fall to the default of each switch.
AnsiString ApplyCurrency(const AnsiString& Amount, bool Negative) {
  const TFormatSettings& F = FormatSettings();
  const AnsiString& C = F.CurrencyString;
  if (!Negative) {
    switch (F.CurrencyFormat) {
      case 1: return Amount + C;
      case 2: return C + " " + Amount;
      case 3: return Amount + " " + C;
      default: return C + Amount;
    }
  }
  switch (F.NegCurrFormat) {
    case 1: return "-" + C + Amount;
    case 2: return C + "-" + Amount;
    case 3: return C + Amount + "-";
    case 4: return "(" + Amount + C + ")";
    case 5: return "-" + Amount + C;
    case 6: return Amount + "-" + C;
    case 7: return Amount + C + "-";
    case 8: return "-" + Amount + " " + C;
    case 9: return "-" + C + " " + Amount;
    case 10: return Amount + " " + C + "-";
    case 11: return C + " " + Amount + "-";
    case 12: return C + " -" + Amount;
    case 13: return Amount + "- " + C;
    case 14: return "(" + C + " " + Amount + ")";
    case 15: return "(" + Amount + " " + C + ")";
    default: return "(" + C + Amount + ")";
  }
}

AnsiString FormatFixed(TDecimal D, TFloatFormat Kind, int Precision, int Digits) {
  // Digits places after the point need Exponent + Digits significant digits, capped by Precision.
  // 1234.567 with two decimals keeps six and gives 1234.57; with Precision 4 it gives 1235.00, the
  // places past the cap being zeros.
  RoundTo(D, std::min(Precision, D.Exponent + Digits));
  AnsiString Int;
  if (D.IsZero() || D.Exponent <= 0) Int = "0";
  else
    for (int i = 0; i < D.Exponent; ++i) Int.push_back(DigitAt(D, i));
  if (Kind != ffFixed) Int = GroupThousands(Int);
  AnsiString R = Int;
  if (Digits > 0) {
    R.push_back(FormatSettings().DecimalSeparator);
    const int Base = D.IsZero() ? 0 : D.Exponent;
    for (int k = 0; k < Digits; ++k) R.push_back(DigitAt(D, Base + k));
  }
  // What rounds to zero loses its sign: -0.004 with two decimals is 0.00.
  const bool Negative = D.Negative && !D.IsZero();
  if (Kind == ffCurrency) return ApplyCurrency(R, Negative);
  return Negative ? "-" + R : R;
}

}  // namespace

AnsiString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  // NaN and infinity must leave here, because DecimalOf expects printf to give digits and an
  // exponent.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  // The upper bound of 18 is what ExactDecimal's 41 digits are sized for.
  Precision = std::clamp(Precision, 1, 18);
  const TDecimal D = ExactDecimal(Value);
  switch (Format) {
    case ffGeneral: return FormatGeneral(D, Precision, std::clamp(Digits, 0, 4));
    case ffExponent: return FormatExponent(D, Precision, std::clamp(Digits, 0, 4));
    case ffFixed:
    case ffNumber:
    case ffCurrency:
      // More integer digits than Precision would mean printing digits that are not significant, so
      // such values take exponent form; at Precision 18 this starts at 1e18, whose Exponent is 19.
      if (D.Exponent > Precision) return FormatExponent(D, Precision, std::clamp(Digits, 0, 4));
      return FormatFixed(D, Format, Precision, std::clamp(Digits, 0, 18));
  }
  return FormatGeneral(D, Precision, 0);
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3.
AnsiString FloatToStr(double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

// ---- FormatFloat ------------------------------------------------------------

namespace {

// The sections of a picture format, split at ';' outside quotes.
std::vector<AnsiString> SplitSections(const AnsiString& Fmt) {
  std::vector<AnsiString> Sections(1);
  char Quote = 0;
  for (char C : Fmt) {
    if (Quote) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == ';') {
      // A third ';' ends the scan, and the text after it is ignored.
      if (Sections.size() == 3) break;
      Sections.emplace_back();
      continue;
    }
    // Quotes stay in the section text, because Analyse and RenderSection each skip over quoted
    // parts themselves.
    Sections.back().push_back(C);
  }
  return Sections;
}

struct TPicture {
  int IntPlaces = 0;     // '0'/'#' before the point
  int MinInt = 0;        // from the first '0' before the point
  int MaxDecimals = 0;   // '0'/'#' after the point
  int MinDecimals = 0;   // up to the last '0' after the point
  bool Thousands = false;
  bool Scientific = false;
};

// Measures a section before rendering. "#,##0.0#" gives IntPlaces 4, MinInt 1, MaxDecimals 2,
// MinDecimals 1 and Thousands. RenderSection walks the same characters again, so both must agree
// on what counts as a placeholder, a quote or an exponent.
TPicture Analyse(const AnsiString& S) {
  TPicture P;
  bool AfterPoint = false, InExponent = false;
  int FirstZero = -1;
  char Quote = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char C = S[i];
    if (Quote) {
      if (C == Quote) Quote = 0;
      continue;
    }
    if (C == '"' || C == '\'') {
      Quote = C;
    } else if (InExponent) {
      // Zeros after E+ or E- set the exponent's width and must not be counted as decimals.
      continue;
    } else if (C == '0' || C == '#') {
      if (AfterPoint) {
        ++P.MaxDecimals;
        if (C == '0') P.MinDecimals = P.MaxDecimals;
      } else {
        if (C == '0' && FirstZero < 0) FirstZero = P.IntPlaces;
        ++P.IntPlaces;
      }
    } else if (C == '.') {
      AfterPoint = true;
    } else if (C == ',') {
      // One comma anywhere outside quotes and before an exponent turns on grouping for the whole
      // integer part; its position does not matter.
      P.Thousands = true;
    } else if ((C == 'E' || C == 'e') && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-')) {
      P.Scientific = true;
      InExponent = true;
    }
  }
  // Every integer place from the first '0' on is mandatory: "#0##" has a MinInt of 3.
  if (FirstZero >= 0) P.MinInt = P.IntPlaces - FirstZero;
  return P;
}

// Renders Value (its magnitude; the caller adds any sign) through one section.
AnsiString RenderSection(const AnsiString& S, const TPicture& P, TDecimal D) {
  const TFormatSettings& F = FormatSettings();
  AnsiString Int, Frac;
  int Exp = 0;
  if (P.Scientific) {
    // The mantissa has as many digits as there are placeholders. For 1234.5 and "0.00E+00" three
    // are kept, Exp is 4 - 1 = 3, and the result is 1.23E+03.
    RoundTo(D, std::clamp(P.IntPlaces + P.MaxDecimals, 1, 18));
    const int IntDigits = std::max(P.IntPlaces, 1);
    if (!D.IsZero()) Exp = D.Exponent - IntDigits;
    for (int i = 0; i < IntDigits; ++i) Int.push_back(D.IsZero() ? '0' : DigitAt(D, i));
    for (int k = 0; k < P.MaxDecimals; ++k) Frac.push_back(D.IsZero() ? '0' : DigitAt(D, IntDigits + k));
    // Leading zeros only where the picture asks for them.
    std::size_t Lead = 0;
    while (Lead + 1 < Int.size() && Int[Lead] == '0' && static_cast<int>(Int.size() - Lead) > P.MinInt) ++Lead;
    Int.erase(0, Lead);
    if (Int == "0" && P.MinInt == 0) Int.clear();
  } else {
    // Below 1 the integer part stays empty unless MinInt asks for zeros, so 0.5 gives ".5" with
    // "#.##" and "0.5" with "0.##".
    RoundTo(D, std::min(18, D.Exponent + P.MaxDecimals));
    if (!D.IsZero() && D.Exponent > 0)
      for (int i = 0; i < D.Exponent; ++i) Int.push_back(DigitAt(D, i));
    for (int k = 0; k < P.MaxDecimals; ++k) Frac.push_back(D.IsZero() ? '0' : DigitAt(D, D.Exponent + k));
    if (static_cast<int>(Int.size()) < P.MinInt) Int.insert(0, P.MinInt - Int.size(), '0');
  }
  while (static_cast<int>(Frac.size()) > P.MinDecimals && Frac.back() == '0') Frac.pop_back();

  // Integer digits are laid right-aligned onto the integer placeholders;
  // any surplus goes out at the first one.
  const int Surplus = static_cast<int>(Int.size()) - P.IntPlaces;
  int IntPlace = 0;
  std::size_t NextInt = 0, NextFrac = 0;
  // Emits the next integer digit, then a separator if a multiple of three digits is still to come.
  // Counting the digits left keeps the grouping right wherever the placeholders stand.
  auto EmitIntDigit = [&](AnsiString& R) {
    R.push_back(Int[NextInt++]);
    const std::size_t Left = Int.size() - NextInt;
    if (P.Thousands && Left > 0 && Left % 3 == 0 && F.ThousandSeparator) R.push_back(F.ThousandSeparator);
  };
  AnsiString R;
  bool AfterPoint = false;
  char Quote = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char C = S[i];
    if (Quote) {
      if (C == Quote) Quote = 0;
      else R.push_back(C);
      continue;
    }
    if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '0' || C == '#') {
      if (AfterPoint) {
        if (NextFrac < Frac.size()) R.push_back(Frac[NextFrac++]);
      } else {
        // This placeholder stands for Int[Index]; the first one also takes
        // the digits in front that have no placeholder of their own.
        ++IntPlace;
        // "#0" with 12345 has Surplus 3: the first placeholder emits 1234 and the second 5. With
        // fewer digits than places Surplus is negative, and the leading placeholders emit nothing.
        const int Index = IntPlace - 1 + Surplus;
        while (static_cast<int>(NextInt) <= Index) EmitIntDigit(R);
      }
    } else if (C == '.' && !AfterPoint) {
      while (NextInt < Int.size()) EmitIntDigit(R);  // a picture without integer placeholders
      // The point disappears with the last decimal: 5 through "0.##" is "5".
      if (!Frac.empty()) R.push_back(F.DecimalSeparator);
      AfterPoint = true;
    } else if (C == ',') {
      // grouping is done while emitting digits
    } else if ((C == 'E' || C == 'e') && P.Scientific && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-')) {
      const bool Plus = S[i + 1] == '+';
      std::size_t j = i + 2;
      int ExpDigits = 0;
      // The zeros set the least exponent width, of which at most four count.
      while (j < S.size() && S[j] == '0') {
        ++ExpDigits;
        ++j;
      }
      AnsiString E = ExponentText(Exp, std::min(ExpDigits, 4), Plus);
      // Keeps the picture's own upper or lower case E.
      E[0] = C;
      R += E;
      // The loop's ++i then lands on the first character after the exponent.
      i = j - 1;
    } else {
      R.push_back(C);
    }
  }
  return R;
}

// Rounds a copy the way RenderSection does, so 0.004 counts as zero under "0.00". A scientific
// picture shows small values through its exponent, so there only a true zero counts.
bool RoundsToZero(const TPicture& P, TDecimal D) {
  if (!P.Scientific) RoundTo(D, std::min(18, D.Exponent + P.MaxDecimals));
  return D.IsZero();
}

}  // namespace

AnsiString FormatFloat(const AnsiString& Format, double Value) {
  if (std::isnan(Value) || std::isinf(Value)) return FloatToStr(Value);
  const std::vector<AnsiString> Sections = SplitSections(Format);
  if (Format.empty() || (Sections.size() == 1 && Sections[0].empty())) return FloatToStr(Value);
  TDecimal D = ExactDecimal(Value);
  const bool Negative = D.Negative && !D.IsZero();
  // Sections render the magnitude. A negative section brings its own marks: -1.5 through
  // "0.00;(0.00)" gives (1.50).
  D.Negative = false;
  // Pick the section by sign; the zero section applies to what rounds to zero.
  std::size_t Index = 0;
  // An empty second section falls back to the first, which then gets a minus below.
  if (Negative && Sections.size() >= 2 && !Sections[1].empty()) Index = 1;
  AnsiString Text = RenderSection(Sections[Index], Analyse(Sections[Index]), D);
  // The first section's decimals decide, also for a negative value that was rendered through the
  // second.
  const bool Zero = RoundsToZero(Analyse(Sections[0]), D);
  if (Zero && Sections.size() >= 3 && !Sections[2].empty())
    return RenderSection(Sections[2], Analyse(Sections[2]), TDecimal());
  // The minus goes before any literal text, as in -$1.50 for "$0.00", and is left out when the
  // digits shown are all zero.
  if (Negative && Index == 0 && !Zero) Text.insert(0, 1, '-');
  return Text;
}

// ---- text to number ---------------------------------------------------------

namespace {

// The number in S in from_chars' form ('.' as the point), or false.
bool NormalizeFloat(const AnsiString& S, char Sep, std::string& Norm, size_t* Bad = nullptr) {
  std::size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
  // With Bad given, trailing blanks stay in and are reported as the first bad character; without
  // it they are ignored.
  if (!Bad)
    while (n > i && S[n - 1] == ' ') --n;
  Norm.clear();
  auto Fail = [&](size_t At) {
    if (Bad) *Bad = At;
    return false;
  };
  if (i < n && (S[i] == '+' || S[i] == '-')) {
    // A leading '+' is dropped because from_chars does not accept one.
    if (S[i] == '-') Norm.push_back('-');
    ++i;
  }
  int Digits = 0;
  bool Point = false;
  for (; i < n; ++i) {
    const char C = S[i];
    if (C >= '0' && C <= '9') {
      Norm.push_back(C);
      ++Digits;
    } else if (C == Sep && !Point) {
      Norm.push_back('.');
      Point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
  // not.
  if (Digits == 0) return Fail(i);
  if (i < n && (S[i] == 'e' || S[i] == 'E')) {
    Norm.push_back('e');
    ++i;
    if (i < n && (S[i] == '+' || S[i] == '-')) Norm.push_back(S[i++]);
    int ExpDigits = 0;
    for (; i < n && S[i] >= '0' && S[i] <= '9'; ++i, ++ExpDigits) Norm.push_back(S[i]);
    // An 'e' without digits is an error, not the end of the number; from_chars alone would stop
    // before it.
    if (ExpDigits == 0) return Fail(i);
  }
  if (i != n) return Fail(i);
  return true;
}

// Value is written only on success, so callers keep their default when the text is refused.
template <class T> bool ReadNormalized(const std::string& Norm, T& Value) {
  T V = 0;
  const auto R = std::from_chars(Norm.data(), Norm.data() + Norm.size(), V);
  if (R.ptr != Norm.data() + Norm.size()) return false;
  if (R.ec == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is not a value.
    const T Probe = T(std::strtold(Norm.c_str(), nullptr));
    // from_chars reports both ends of the range with one code. For a double, "1e400" turns into
    // infinity here and is refused, while "1e-400" narrows to 0 and is accepted.
    if (std::isinf(Probe)) return false;
    V = Probe;
  } else if (R.ec != std::errc()) {
    return false;
  }
  Value = V;
  return true;
}

// Uses the configured decimal separator and knows no thousand separators, so grouped text such as
// FloatToStrF's ffNumber output does not generally read back.
bool ParseFloat(const AnsiString& S, double& Value) {
  std::string Norm;
  return NormalizeFloat(S, FormatSettings().DecimalSeparator, Norm) && ReadNormalized(Norm, Value);
}

[[noreturn]] void RaiseNotFloat(const AnsiString& S) {
  throw EConvertError("'" + S + "' is not a valid floating point value");
}

}  // namespace

bool TryStrToFloat(const AnsiString& S, double& Value) { return ParseFloat(S, Value); }

double StrToFloat(const AnsiString& S) {
  double V = 0;
  if (!ParseFloat(S, V)) RaiseNotFloat(S);
  return V;
}

double StrToFloatDef(const AnsiString& S, double Default) {
  double V = 0;
  return ParseFloat(S, V) ? V : Default;
}

bool TryStrToCurr(const AnsiString& S, double& Value) {
  double V = 0;
  if (!ParseFloat(S, V) || std::fabs(V) > 922337203685477.5807) return false;
  // Rounds to four decimals, halves away from zero: 1.23456 becomes 1.2346.
  Value = std::round(V * 10000.0) / 10000.0;
  return true;
}

double StrToCurr(const AnsiString& S) {
  double V = 0;
  if (!TryStrToCurr(S, V)) RaiseNotFloat(S);
  return V;
}

// ---- Format -----------------------------------------------------------------

namespace {

[[noreturn]] void RaiseInvalid(const AnsiString& Fmt) {
  throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void RaiseMissing(const AnsiString& Fmt) {
  throw EConvertError("No argument for format '" + Fmt + "'");
}

// Pads with leading zeros: "42" at 5 is "00042". An absent precision arrives as -1 and adds
// nothing.
AnsiString MinDigits(AnsiString Digits, int Precision) {
  if (Precision > static_cast<int>(Digits.size())) Digits.insert(0, Precision - Digits.size(), '0');
  return Digits;
}

}  // namespace

AnsiString Format(const AnsiString& Fmt, std::initializer_list<TVarRec> Args) {
  return Format(Fmt, Args.begin(), Args.size());
}

WideString FormatWide(const AnsiString& Fmt, std::initializer_list<WideString> Args) {
  // UTF-8 holds every character of both sides, and Format copies strings
  // byte for byte.
  std::vector<TVarRec> Utf8Args;
  Utf8Args.reserve(Args.size());
  // Encoding first matters: passing A itself would pick the TVarRec constructor that goes through
  // WideToAnsi.
  for (const WideString& A : Args) Utf8Args.emplace_back(AnsiString(UTF8Encode(A)));
  return UTF8Decode(Format(AnsiToUtf8(Fmt), Utf8Args.data(), Utf8Args.size()));
}

// A specifier is %[index:][-][width][.precision]type, and each number may be "*". Arguments are
// taken in order unless an index moves the position. A type letter that does not fit its argument
// raises EConvertError; integers are not converted for %f, nor numbers for %s.
AnsiString Format(const AnsiString& Fmt, const TVarRec* Args, std::size_t Count) {
  AnsiString R;
  R.reserve(Fmt.size() + 16);
  std::size_t ArgIndex = 0;
  const std::size_t N = Fmt.size();
  auto NextArg = [&]() -> const TVarRec& {
    if (ArgIndex >= Count) RaiseMissing(Fmt);
    return Args[ArgIndex++];
  };
  auto IsInteger = [](const TVarRec& A) { return A.Kind() == TVarRec::vtInteger || A.Kind() == TVarRec::vtInt64; };
  // A number written in the specifier or "*" taken from the arguments; -1 when absent.
  auto ReadNumber = [&](std::size_t& i) -> Int64 {
    if (i < N && Fmt[i] == '*') {
      ++i;
      const TVarRec& A = NextArg();
      if (!IsInteger(A)) RaiseInvalid(Fmt);
      // A negative "*" counts as 0, so it cannot be mistaken for the -1 that means absent.
      return std::max<Int64>(A.AsInt64(), 0);
    }
    if (i >= N || Fmt[i] < '0' || Fmt[i] > '9') return -1;
    Int64 V = 0;
    while (i < N && Fmt[i] >= '0' && Fmt[i] <= '9') {
      // Capping at each digit keeps a long run of digits from overflowing V.
      V = std::min<Int64>(V * 10 + (Fmt[i] - '0'), 1 << 20);
      ++i;
    }
    return V;
  };

  for (std::size_t i = 0; i < N; ++i) {
    const char C = Fmt[i];
    if (C != '%') {
      R.push_back(C);
      continue;
    }
    if (++i >= N) RaiseInvalid(Fmt);
    if (Fmt[i] == '%') {
      R.push_back('%');
      continue;
    }
    bool Left = false;
    // This number may be an index or a width; only a ':' after it tells which.
    Int64 Width = ReadNumber(i);
    if (i < N && Fmt[i] == ':') {
      if (Width < 0) RaiseInvalid(Fmt);
      // Later specifiers carry on from here: "%1:s %s" takes arguments 1 and 2, counted from 0.
      ArgIndex = static_cast<std::size_t>(Width);
      ++i;
      Width = -1;
    }
    // Reached when no width has been read yet, either after an index or because a '-' stands in
    // front of it, as in "%-8s".
    if (Width < 0) {
      if (i < N && Fmt[i] == '-') {
        Left = true;
        ++i;
      }
      Width = ReadNumber(i);
    }
    Int64 Prec = -1;
    if (i < N && Fmt[i] == '.') {
      ++i;
      Prec = ReadNumber(i);
      // A bare '.' means precision 0, which differs from no precision at all.
      if (Prec < 0) Prec = 0;
    }
    if (i >= N) RaiseInvalid(Fmt);
    // Setting this bit folds capital letters to small ones, so %D equals %d.
    const char Type = static_cast<char>(Fmt[i] | 0x20);
    // Taken after any "*" numbers, so in "%*d" the width comes before the value in the argument
    // list.
    const TVarRec& A = NextArg();
    AnsiString Text;
    switch (Type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!IsInteger(A)) RaiseInvalid(Fmt);
        const bool Is64 = A.Kind() == TVarRec::vtInt64;
        const Int64 V = A.AsInt64();
        // A 32-bit argument is widened without its sign, so -1 prints as FFFFFFFF under %x and not
        // as sixteen digits.
        const UInt64 U = Is64 ? static_cast<UInt64>(V) : static_cast<UInt64>(static_cast<Cardinal>(V));
        if (Type == 'd') {
          // Negating as unsigned also works for the lowest Int64, whose magnitude has no signed
          // form. Precision counts digits without the sign: -42 under "%.5d" is -00042.
          Text = MinDigits(std::to_string(V < 0 ? 0 - static_cast<UInt64>(V) : static_cast<UInt64>(V)),
                           static_cast<int>(Prec));
          if (V < 0) Text.insert(0, 1, '-');
        } else if (Type == 'u') {
          Text = MinDigits(std::to_string(U), static_cast<int>(Prec));
        } else {
          Text = MinDigits(IntToHexImpl(U, 0), static_cast<int>(Prec));
        }
        break;
      }
      case 'p':
        if (A.Kind() != TVarRec::vtPointer) RaiseInvalid(Fmt);
        Text = IntToHexImpl(static_cast<UInt64>(A.AsInt64()), 8);
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (A.Kind() != TVarRec::vtExtended) RaiseInvalid(Fmt);
        const int P = static_cast<int>(std::min<Int64>(Prec, 18));
        const double V = A.AsFloat();
        // For e and g the precision is the number of significant digits; for f, n and m it is the
        // number of decimals, with 18 significant digits allowed.
        switch (Type) {
          case 'e': Text = FloatToStrF(V, ffExponent, P < 0 ? 15 : P, 3); break;
          case 'g': Text = FloatToStrF(V, ffGeneral, P < 0 ? 15 : P, 3); break;
          case 'f': Text = FloatToStrF(V, ffFixed, 18, P < 0 ? 2 : P); break;
          case 'n': Text = FloatToStrF(V, ffNumber, 18, P < 0 ? 2 : P); break;
          default: Text = FloatToStrF(V, ffCurrency, 18, P < 0 ? FormatSettings().CurrencyDecimals : P); break;
        }
        break;
      }
      case 's':
        if (A.Kind() != TVarRec::vtString && A.Kind() != TVarRec::vtChar) RaiseInvalid(Fmt);
        Text = A.AsString();
        // For strings the precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
        if (Prec >= 0 && static_cast<std::size_t>(Prec) < Text.size()) Text.resize(static_cast<std::size_t>(Prec));
        break;
      default: RaiseInvalid(Fmt);
    }
    // Width only pads; longer text is kept whole. An absent width is -1 and fails this test.
    if (Width > static_cast<Int64>(Text.size())) {
      const std::size_t Pad = static_cast<std::size_t>(Width) - Text.size();
      if (Left) Text.append(Pad, ' ');
      else Text.insert(0, Pad, ' ');
    }
    R += Text;
  }
  return R;
}

// ---- Extended ---------------------------------------------------------------

AnsiString ExtendedToStr(Extended Value, int Precision) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  Precision = std::clamp(Precision, 1, 18);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.*Lg", Precision, Value);
  AnsiString Text = Buf, Mantissa = Text, Exponent;
  const size_t E = Text.find('e');
  if (E != AnsiString::npos) {
    Mantissa = Text.substr(0, E);
    // atoi drops the plus sign and leading zeros that printf writes, so "1.5e+20" becomes 1.5E20.
    const int Power = std::atoi(Text.c_str() + E + 1);
    Exponent = "E" + std::to_string(Power);
  }
  std::replace(Mantissa.begin(), Mantissa.end(), '.', FormatSettings().DecimalSeparator);
  return Mantissa + Exponent;
}

bool TryStrToExtended(const AnsiString& S, Extended& Value) {
  std::string Norm;
  return NormalizeFloat(S, FormatSettings().DecimalSeparator, Norm) && ReadNormalized(Norm, Value);
}

Extended StrToExtended(const AnsiString& S) {
  Extended V = 0;
  if (!TryStrToExtended(S, V)) RaiseNotFloat(S);
  return V;
}

// Reads '.' as the point whatever FormatSettings says. Code is 0 on success, otherwise the
// position of the first bad character counted from 1: "12x" gives 3. Value is 0 on failure.
void Val(const AnsiString& S, Extended& Value, int& Code) {
  std::string Norm;
  size_t Bad = 0;
  Value = 0;
  if (!NormalizeFloat(S, '.', Norm, &Bad)) {
    Code = int(Bad) + 1;
    return;
  }
  if (!ReadNormalized(Norm, Value)) {
    Value = 0;
    // The text is well formed but too large, so no single character is to blame and Code points
    // just past the end.
    Code = int(S.size()) + 1;
    return;
  }
  Code = 0;
}

// Parses as Extended and then narrows. A number too large for a double gives 0 and a Code just
// past the end: 6 for "1e400".
void Val(const AnsiString& S, double& Value, int& Code) {
  Extended V = 0;
  Val(S, V, Code);
  Value = Code == 0 && std::fabs(V) <= std::numeric_limits<double>::max() ? double(V) : 0;
  if (Code == 0 && std::isinf(double(V))) Code = int(S.size()) + 1;
}

void Val(const AnsiString& S, Integer& Value, int& Code) {
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  // '$' after the optional sign selects hexadecimal.
  const bool Hex = I < S.size() && S[I] == '$';
  if (Hex) ++I;
  Int64 V = 0;
  const size_t First = I;
  for (; I < S.size(); ++I) {
    int Digit = -1;
    const char C = S[I];
    if (C >= '0' && C <= '9') Digit = C - '0';
    else if (Hex && C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
    else if (Hex && C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
    if (Digit < 0) break;
    V = V * (Hex ? 16 : 10) + Digit;
    // Hexadecimal may fill all 32 bits; decimal stops at the signed range, which reaches one
    // further below zero. Checking after each digit also keeps V far from overflowing Int64.
    const Int64 Limit = Hex ? 0xFFFFFFFFll : (Negative ? 2147483648ll : 2147483647ll);
    if (V > Limit) break;  // the digit that overflows is the bad one
  }
  // Stopped early, or no digit at all: "" gives Code 1 and "12 " gives 3, since trailing blanks
  // are not skipped.
  if (I != S.size() || I == First) {
    Value = 0;
    Code = int(I) + 1;
    return;
  }
  // Going through 32 unsigned bits lets "$FFFFFFFF" become -1.
  Value = static_cast<Integer>(static_cast<std::uint32_t>(Negative ? -V : V));
  Code = 0;
}
