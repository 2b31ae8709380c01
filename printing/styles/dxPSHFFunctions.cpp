/*
 * Expands function templates such as "[...]" in header and footer texts into page numbers, dates,
 * times and names. A library owns one function object per added class and finds it by its
 * bracketed template; ProcessHFString runs the text through the current library, which hands each
 * recognised token to its function together with the format object holding the current values and
 * pictures. dxPSHFFunctionsInitialize creates both shared objects and has to run before templates
 * can be expanded; dxPSHFFunctionsFinalize frees them along with the cached format lists.
 */
#include "printing/styles/dxPSHFFunctions.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Locale.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// Null before initialization and after finalization unless someone else sets them, so the
// functions here test the library before using it. Assigning another object does not pass its
// ownership to this unit.
TdxHFFunctionLibrary* HFFunctionLibrary = nullptr;
TdxHFFunctionFormatObject* HFFunctionFormatObject = nullptr;

namespace {
// What this unit created; the variables may point elsewhere meanwhile.
TdxHFFunctionLibrary* GOwnLibrary = nullptr;
TdxHFFunctionFormatObject* GOwnFormatObject = nullptr;
// Made on first request by the Get...List functions and kept until dxPSHFFunctionsFinalize.
std::unique_ptr<TStringList> GDateFormats, GTimeFormats, GPageNumberFormats;

// The word between the two numbers of "Page # of Pages #".
const char* const SOf = "Of";

// The buffer size includes the terminating zero. A value that does not fit makes the call return
// 0, and the result is then empty, like for any other failure.
AnsiString LocaleText(LCTYPE AType) {
  char Buf[256] = {};
  return GetLocaleInfoA(GetThreadLocale(), AType, Buf, sizeof Buf) > 0 ? AnsiString(Buf) : AnsiString();
}

bool ToSystemTime(TDateTime ADateTime, SYSTEMTIME& T) {
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // rejected too. T stays unset on false.
  if (!(ADateTime >= MinDateTime && ADateTime <= MaxDateTime)) return false;
  DecodeDate(ADateTime, T.wYear, T.wMonth, T.wDay);
  DecodeTime(ADateTime, T.wHour, T.wMinute, T.wSecond, T.wMilliseconds);
  // DayOfWeek counts from 1 for Sunday while SYSTEMTIME counts from 0, so Sunday goes from 1 to 0
  // and Saturday from 7 to 6.
  T.wDayOfWeek = Word(DayOfWeek(ADateTime) - 1);
  return true;
}

// Leading blanks, commas and points go.
AnsiString StripLeading(const AnsiString& S) {
  size_t I = 0;
  while (I < S.size() && (S[I] == ' ' || S[I] == ',' || S[I] == '.')) ++I;
  return S.substr(I);
}

// Keeps the characters of S that occur in ASet, in their order. The test for 0 is needed because
// strchr also finds the terminator of ASet.
AnsiString KeepChars(const AnsiString& S, const char* ASet) {
  AnsiString R;
  for (char C : S)
    if (C != 0 && std::strchr(ASet, C)) R += C;
  return R;
}
}  // namespace

// --- format object ---

void TdxHFFunctionFormatObject::RestoreDefaults() {
  CurrentPage = 1;
  DateFormat = LocaleText(LOCALE_SLONGDATE);
  DateTime = Now();
  MachineName = GetMachineName();
  PageNumberFormat = pnfNumeral;
  TimeFormat = LocaleText(LOCALE_STIMEFORMAT);
  TotalPages = 1;
  UserName = GetCurrentUserName();
}

// --- functions ---

TdxHFCustomFunction::TdxHFCustomFunction() : FGlyph(std::make_unique<TBitmap>()) {}
TdxHFCustomFunction::~TdxHFCustomFunction() = default;

// The glyph is copied into this object's own bitmap, so the two functions share nothing
// afterwards.
void TdxHFCustomFunction::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxHFCustomFunction*>(Source)) {
    SetTemplateString(S->FTemplateString);
    FHint = S->FHint;
    FGlyph->Assign(S->FGlyph.get());
    return;
  }
  inherited::Assign(Source);
}

void TdxHFCustomFunction::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

// Ensures the brackets that ProcessString of the library includes in the token it looks up;
// without them a template could not match. "Date" becomes "[Date]", and a bracket already present
// is not doubled. An empty value stays empty.
void TdxHFCustomFunction::SetTemplateString(const AnsiString& Value) {
  FTemplateString = Value;
  if (FTemplateString.empty()) return;
  if (FTemplateString.front() != '[') FTemplateString.insert(0, 1, '[');
  if (FTemplateString.back() != ']') FTemplateString += ']';
}

// Without a format object the template comes back as it is. The DoProcessString overrides rely on
// this check and use their format object without testing it.
AnsiString TdxHFCustomFunction::ProcessString(const AnsiString& ATemplate, TdxHFFunctionFormatObject* AFormatObject) {
  return AFormatObject ? DoProcessString(ATemplate, AFormatObject) : ATemplate;
}

AnsiString TdxHFCustomFunction::DoProcessString(const AnsiString& ATemplate, TdxHFFunctionFormatObject*) {
  return ATemplate;
}

// Called by the constructors, so a function has its template before TdxHFFunctionLibrary::Add
// reads it as the key.
void TdxHFCustomFunction::Load(const char* AGlyphName, unsigned ATemplateId, unsigned AHintId) {
  LoadPSBitmap(FGlyph.get(), AGlyphName);
  SetTemplateString(dxPSLoadStr(ATemplateId));
  FHint = dxPSLoadStr(AHintId);
}

// AFormat is one of the pnf values; one that is not listed falls to the upper-case roman form.
AnsiString FormatHFPageNumber(Int64 AValue, Integer AFormat) {
  // Beyond 32 bits no letter or roman form is meaningful: digits.
  if (AValue > INT_MAX || AValue < INT_MIN) return std::to_string(AValue);
  const Integer V = Integer(AValue);
  switch (AFormat) {
    case pnfNumeral: return IntToStr(V);
    case pnfChars: return IntToLetters(V, false);
    case pnfUpperChars: return IntToLetters(V, true);
    case pnfRoman: return IntToRoman(V, false);
    default: return IntToRoman(V, true);
  }
}

namespace {
// 64-bit sums: a start index near the top of the integers must not wrap.
Int64 PageNumberOf(TdxHFFunctionFormatObject* F) { return Int64(F->StartPageIndex) + F->CurrentPage - 1; }
// The number of the last page, not the count: 10 pages starting at 5 give 5 + 10 - 1 = 14.
Int64 TotalPagesOf(TdxHFFunctionFormatObject* F) { return Int64(F->StartPageIndex) + F->TotalPages - 1; }
}  // namespace

TdxHFPageNumberFunction::TdxHFPageNumberFunction() {
  Load("IDB_DXPSFUNCTION_PAGENUMBER", sdxHFFunctionTemplatePageNumber, sdxHFFunctionHintPageNumber);
}
AnsiString TdxHFPageNumberFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNamePageNumber); }
AnsiString TdxHFPageNumberFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFPageNumber(PageNumberOf(F), F->PageNumberFormat);
}

TdxHFTotalPagesFunction::TdxHFTotalPagesFunction() {
  Load("IDB_DXPSFUNCTION_TOTALPAGES", sdxHFFunctionTemplateTotalPages, sdxHFFunctionHintTotalPages);
}
AnsiString TdxHFTotalPagesFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameTotalPages); }
AnsiString TdxHFTotalPagesFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFPageNumber(TotalPagesOf(F), F->PageNumberFormat);
}

TdxHFPageOfPagesFunction::TdxHFPageOfPagesFunction() {
  Load("IDB_DXPSFUNCTION_PAGENUMBEROFPAGES", sdxHFFunctionTemplatePageOfPages, sdxHFFunctionHintPageOfPages);
}
AnsiString TdxHFPageOfPagesFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNamePageOfPages); }
// Both numbers use the same format. With a start index of 5, the second of 10 pages reads "6 Of
// 14" in numerals.
AnsiString TdxHFPageOfPagesFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFPageNumber(PageNumberOf(F), F->PageNumberFormat) + " " + SOf + " " +
         FormatHFPageNumber(TotalPagesOf(F), F->PageNumberFormat);
}

TdxHFDateTimeFunction::TdxHFDateTimeFunction() {
  Load("IDB_DXPSFUNCTION_DATETIME", sdxHFFunctionTemplateDateTime, sdxHFFunctionHintDateTime);
}
AnsiString TdxHFDateTimeFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameDateTime); }
AnsiString TdxHFDateTimeFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFDate(F->DateTime, F->DateFormat) + " " + FormatHFTime(F->DateTime, F->TimeFormat);
}

TdxHFDateFunction::TdxHFDateFunction() {
  Load("IDB_DXPSFUNCTION_DATE", sdxHFFunctionTemplateDate, sdxHFFunctionHintDate);
}
AnsiString TdxHFDateFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameDate); }
AnsiString TdxHFDateFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFDate(F->DateTime, F->DateFormat);
}

TdxHFTimeFunction::TdxHFTimeFunction() {
  Load("IDB_DXPSFUNCTION_TIME", sdxHFFunctionTemplateTime, sdxHFFunctionHintTime);
}
AnsiString TdxHFTimeFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameTime); }
AnsiString TdxHFTimeFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return FormatHFTime(F->DateTime, F->TimeFormat);
}

TdxHFUserNameFunction::TdxHFUserNameFunction() {
  Load("IDB_DXPSFUNCTION_USERNAME", sdxHFFunctionTemplateUserName, sdxHFFunctionHintUserName);
}
AnsiString TdxHFUserNameFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameUserName); }
AnsiString TdxHFUserNameFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return F->UserName;
}

TdxHFMachineNameFunction::TdxHFMachineNameFunction() {
  Load("IDB_DXPSFUNCTION_MACHINENAME", sdxHFFunctionTemplateMachineName, sdxHFFunctionHintMachineName);
}
AnsiString TdxHFMachineNameFunction::GetName() const { return dxPSLoadStr(sdxHFFunctionNameMachineName); }
AnsiString TdxHFMachineNameFunction::DoProcessString(const AnsiString&, TdxHFFunctionFormatObject* F) {
  return F->MachineName;
}

// --- libraries ---

TdxHFFunctionLibrary::TdxHFFunctionLibrary() = default;
TdxHFFunctionLibrary::~TdxHFFunctionLibrary() { Clear(); }

void TdxHFFunctionLibrary::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxHFFunctionLibrary*>(Source)) {
    // Clear would otherwise empty the very list that is about to be read.
    if (S == this) return;
    Clear();
    // Only the classes are taken over: each function is created anew, with the template, hint and
    // glyph its constructor loads.
    for (Integer I = 0; I < S->Count(); ++I) Add(S->Functions(I)->ClassType());
    return;
  }
  inherited::Assign(Source);
}

// Returns null for a null class, one that is not a function class, or a failed creation. Otherwise
// the library owns the new function, and the returned pointer is valid until Delete or Clear. The
// template as it stands now becomes the key for IndexOf.
TdxHFCustomFunction* TdxHFFunctionLibrary::Add(TClass AClass) {
  if (!AClass || !AClass->InheritsFrom(TdxHFCustomFunction::StaticClass())) return nullptr;
  auto* F = static_cast<TdxHFCustomFunction*>(AClass->Create());
  if (!F) return nullptr;
  FItems.AddObject(F->GetTemplateString(), F);
  return F;
}

void TdxHFFunctionLibrary::Clear() {
  // Going backwards keeps the remaining indexes valid while items are removed.
  for (Integer I = Count() - 1; I >= 0; --I) Delete(I);
}

void TdxHFFunctionLibrary::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  // The list entry holds only a pointer, so the function is freed here before its entry goes.
  delete FItems.GetObjects(Index);
  FItems.Delete(Index);
}

TdxHFCustomFunction* TdxHFFunctionLibrary::Functions(Integer Index) const {
  return static_cast<TdxHFCustomFunction*>(FItems.GetObjects(Index));
}

Integer TdxHFFunctionLibrary::IndexOf(const AnsiString& ATemplate) const {
  for (Integer I = 0; I < Count(); ++I) {
    const AnsiString& T = FItems.GetStrings(I);
    // Comparing the sizes first cheaply rules out most candidates before the case-insensitive
    // comparison.
    if (T.size() == ATemplate.size() && SameText(T, ATemplate)) return I;
  }
  return -1;
}

// Matches the exact class, not descendants; the first match wins if a class was added twice.
Integer TdxHFFunctionLibrary::IndexOfClass(TClass AClass) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Functions(I)->ClassType() == AClass) return I;
  return -1;
}

TdxHFCustomFunction* TdxHFFunctionLibrary::FunctionByClass(TClass AClass) const {
  const Integer I = IndexOfClass(AClass);
  return I < 0 ? nullptr : Functions(I);
}

// The list receives the function pointers as objects, but the library keeps owning them, so they
// must not be used after Delete or Clear.
void TdxHFFunctionLibrary::GetTemplates(TStrings* AList) const {
  if (!AList) return;
  AList->BeginUpdate();
  for (Integer I = 0; I < Count(); ++I) AList->AddObject(FItems.GetStrings(I), Functions(I));
  AList->EndUpdate();
}

void TdxHFFunctionLibrary::Enumerate(TdxHFFunctionProc ACallback, void* AData) {
  if (!ACallback) return;
  for (Integer I = 0; I < Count(); ++I) ACallback(AData, this, Functions(I));
}

AnsiString TdxHFFunctionLibrary::ProcessString(const AnsiString& ASource,
                                               TdxHFFunctionFormatObject* AFormatObject) {
  // One pass over the source: the text up to a replaced token is copied, the
  // value appended; nothing is scanned twice (a value is never expanded
  // again, and a "[" without a template pairs with the first "]" after it).
  AnsiString R;
  // Copied is the end of the source text already dealt with, P the place where the search goes on.
  // They differ after an unknown token, whose text is left for a later append.
  size_t Copied = 0, P = 0;
  const size_t N = ASource.size();
  while (P < N) {
    const size_t Start = ASource.find('[', P);
    // A "[" at the very end cannot open a token.
    if (Start == AnsiString::npos || Start + 1 >= N) break;
    const size_t Finish = ASource.find(']', Start + 1);
    if (Finish == AnsiString::npos) break;
    // Set before the two continues below, so the search moves past "[]" and unknown tokens and the
    // loop is sure to end.
    P = Finish;
    if (Finish - Start - 1 == 0) continue;
    const Integer Index = IndexOf(ASource.substr(Start, Finish - Start + 1));
    if (Index < 0) continue;
    const AnsiString Value = Functions(Index)->ProcessString(ASource.substr(Start, Finish - Start + 1), AFormatObject);
    R.append(ASource, Copied, Start - Copied);
    // A value is set off by a blank on each side: "A[x]B" with the value 3 gives "A 3 B". With an
    // empty value the token just disappears, giving "AB".
    if (!Value.empty()) R += " " + Value + " ";
    Copied = P = Finish + 1;
  }
  // Adds the rest after the last replaced token, or the whole source if nothing was replaced.
  R.append(ASource, Copied, AnsiString::npos);
  return R;
}

void TdxStandardHFFunctionLibrary::AddStandardFunctions() {
  Add(TdxHFPageNumberFunction::StaticClass());
  Add(TdxHFTotalPagesFunction::StaticClass());
  Add(TdxHFPageOfPagesFunction::StaticClass());
  Add(TdxHFDateTimeFunction::StaticClass());
  Add(TdxHFDateFunction::StaticClass());
  Add(TdxHFTimeFunction::StaticClass());
  Add(TdxHFUserNameFunction::StaticClass());
  Add(TdxHFMachineNameFunction::StaticClass());
}

// --- process-wide objects ---

void dxPSHFFunctionsInitialize() {
  if (!GOwnLibrary) {
    GOwnLibrary = new TdxStandardHFFunctionLibrary();
    HFFunctionLibrary = GOwnLibrary;
  }
  if (!GOwnFormatObject) {
    GOwnFormatObject = new TdxHFFunctionFormatObject();
    HFFunctionFormatObject = GOwnFormatObject;
  }
}

void dxPSHFFunctionsFinalize() {
  // The public pointers are cleared only while they still refer to this unit's objects; a foreign
  // object stays in place and remains its owner's to free. This comes before the deletes, while
  // the own pointers can still be compared.
  if (HFFunctionFormatObject == GOwnFormatObject) HFFunctionFormatObject = nullptr;
  if (HFFunctionLibrary == GOwnLibrary) HFFunctionLibrary = nullptr;
  delete GOwnFormatObject;
  GOwnFormatObject = nullptr;
  delete GOwnLibrary;
  GOwnLibrary = nullptr;
  GDateFormats.reset();
  GTimeFormats.reset();
  GPageNumberFormats.reset();
}

AnsiString ProcessHFString(const AnsiString& ASource) {
  return HFFunctionLibrary ? HFFunctionLibrary->ProcessString(ASource, HFFunctionFormatObject) : ASource;
}

void GetHFFunctionTemplates(TStrings* AList) {
  if (HFFunctionLibrary) HFFunctionLibrary->GetTemplates(AList);
}

// An empty picture is refused here because the system call would be given no format to apply. A
// date out of range or a failed call also gives an empty string.
AnsiString FormatHFDate(TDateTime ADateTime, const AnsiString& APicture) {
  SYSTEMTIME T;
  if (APicture.empty() || !ToSystemTime(ADateTime, T)) return AnsiString();
  char Buf[256] = {};
  return GetDateFormatA(GetThreadLocale(), 0, &T, APicture.c_str(), Buf, sizeof Buf) > 0 ? AnsiString(Buf)
                                                                                            : AnsiString();
}

AnsiString FormatHFTime(TDateTime ADateTime, const AnsiString& APicture) {
  SYSTEMTIME T;
  if (APicture.empty() || !ToSystemTime(ADateTime, T)) return AnsiString();
  char Buf[256] = {};
  return GetTimeFormatA(GetThreadLocale(), 0, &T, APicture.c_str(), Buf, sizeof Buf) > 0 ? AnsiString(Buf)
                                                                                            : AnsiString();
}

// --- format lists ---

void FillDateFormatList(TStrings* AList) {
  const TFormatSettings& S = FormatSettings();
  const AnsiString Short = S.ShortDateFormat, Long = S.LongDateFormat;
  AList->BeginUpdate();
  AList->Add(Short);
  AnsiString L = Trim(Long);
  // Makes sure this entry names the weekday: "MMMM d, yyyy" becomes "dddd, MMMM d, yyyy".
  if (L.find("dddd") == AnsiString::npos) L = "dddd, " + L;
  AList->Add(L);
  // The same long date without its weekday: "dddd, MMMM d, yyyy" leaves ", MMMM d, yyyy", and the
  // leading comma and blank are stripped.
  AList->Add(StripLeading(Trim(ReplaceAllSubStr(Long, "dddd", ""))));
  AnsiString Y = Short;
  // The short date with the other year length: "M/d/yyyy" becomes "M/d/yy", and "dd.MM.yy" becomes
  // "dd.MM.yyyy".
  if (size_t At = Y.find("yyyy"); At != AnsiString::npos) Y.erase(At, 2);
  else if (size_t At2 = Y.find("yy"); At2 != AnsiString::npos) Y.insert(At2, "yy");
  AList->Add(Y);
  AList->Add("yyyy-MM-dd");
  AList->Add("d-MMM-yy");
  AnsiString Sep = Short;
  for (char& C : Sep) {
    // The short date with another separator: "M/d/yyyy" becomes "M.d.yyyy" where "/" is the
    // setting, and "dd.MM.yyyy" becomes "dd/MM/yyyy" where it is a point.
    if (S.DateSeparator == '/') {
      if (C == '/') C = '.';
    } else if (C == S.DateSeparator) {
      C = '/';
    }
  }
  AList->Add(Sep);
  AList->Add(StripLeading(Trim(KeepChars(Long, " M:\\.,/"))) + " yyyy");
  AList->Add("d MMMM yyyy");
  // Month and short year only: "dddd, MMMM d, yyyy" is reduced to its blanks and "MMMM", trimmed,
  // and ends as "MMMM yy".
  AList->Add(StripLeading(Trim(KeepChars(Long, " M:\\"))) + " yy");
  AList->Add("MMM-yy");
  AList->EndUpdate();
}

void FillTimeFormatList(TStrings* AList) {
  const AnsiString Lz = LocaleText(LOCALE_ITLZERO);
  // The locale's leading-zero setting picks "h" or "hh"; if it is unreadable, "h" is used. Upper
  // case stands for the 24-hour clock, so the setting "0" gives "h:mm tt", "h:mm:ss tt", "H:mm"
  // and "H:mm:ss".
  const AnsiString H = (Lz.empty() || StrToIntDef(Lz, 0) == 0) ? "h" : "hh";
  const AnsiString UH = UpperCase(H);
  AList->BeginUpdate();
  AList->Add(H + ":mm tt");
  AList->Add(H + ":mm:ss tt");
  AList->Add(UH + ":mm");
  AList->Add(UH + ":mm:ss");
  AList->EndUpdate();
}

// Filled once, so a later change of the format settings shows only after dxPSHFFunctionsFinalize
// and a new request. The list stays this unit's.
TStrings* GetDateFormatList() {
  if (!GDateFormats) {
    GDateFormats = std::make_unique<TStringList>();
    FillDateFormatList(GDateFormats.get());
  }
  return GDateFormats.get();
}

TStrings* GetTimeFormatList() {
  if (!GTimeFormats) {
    GTimeFormats = std::make_unique<TStringList>();
    FillTimeFormatList(GTimeFormats.get());
  }
  return GTimeFormats.get();
}

TStrings* GetPageNumberFormatList() {
  if (!GPageNumberFormats) {
    GPageNumberFormats = std::make_unique<TStringList>();
    // The five captions must have consecutive resource ids starting at the numeral one. The object
    // slot carries the index 0 to 4 as a number, not a pointer, and must not be dereferenced or
    // freed.
    for (Integer I = 0; I < 5; ++I)
      GPageNumberFormats->AddObject(dxPSLoadStr(sdxPageNumberFormatNumeral + unsigned(I)),
                                    reinterpret_cast<TObject*>(static_cast<intptr_t>(I)));
  }
  return GPageNumberFormats.get();
}

// Appends one sample per format, an empty string where formatting fails. Given an empty target, a
// sample's index is therefore also the index of its format.
void FillDateSamples(TStrings* AFormats, TStrings* ATarget, TDateTime ADateTime) {
  if (!AFormats || !ATarget) return;
  ATarget->BeginUpdate();
  for (Integer I = 0; I < AFormats->GetCount(); ++I) ATarget->Add(FormatHFDate(ADateTime, AFormats->GetStrings(I)));
  ATarget->EndUpdate();
}

void FillTimeSamples(TStrings* AFormats, TStrings* ATarget, TDateTime ADateTime) {
  if (!AFormats || !ATarget) return;
  ATarget->BeginUpdate();
  for (Integer I = 0; I < AFormats->GetCount(); ++I) ATarget->Add(FormatHFTime(ADateTime, AFormats->GetStrings(I)));
  ATarget->EndUpdate();
}
