/*
 * Keeps a wide form beside the lines of an ANSI string list in FChars, whose entry stays empty
 * where the ANSI text converts back to the same characters. The wide entry points set FPending and
 * call the ordinary ANSI operation, whose override collects the characters through TakePending
 * before the base list changes. Searches in a sorted list travel the same way through FSought,
 * which CompareItemWith reads by way of SoughtChars. Both are bare pointers to a caller's text, so
 * a guard clears them before that text can go away. The streaming functions use the same
 * round-trip test to choose between ANSI and wide values.
 */
#include "platform/rtl/WideLines.h"

#include <utility>
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Guards.h"

namespace {
// Clears a pending pointer however the call it was set for ends.
template <class T>
class TResetGuard {
public:
  explicit TResetGuard(T*& Slot) : FSlot(Slot) {}
  ~TResetGuard() { FSlot = nullptr; }
  TResetGuard(const TResetGuard&) = delete;
  TResetGuard& operator=(const TResetGuard&) = delete;

private:
  T*& FSlot;
};
}  // namespace

void WriteWideLines(TWriter* Writer, Integer Count, const std::function<AnsiString(Integer)>& Ansi,
                    const std::function<WideString(Integer)>& Chars) {
  Writer->WriteListBegin();
  for (Integer I = 0; I < Count; ++I) {
    const AnsiString A = Ansi(I);
    const WideString W = Chars(I);
    if (W == AnsiToWide(A))
      Writer->WriteString(A);
    else
      Writer->WriteWideString(W);
  }
  Writer->WriteListEnd();
}

namespace {
void ReadWideLine(TReader* Reader, AnsiString& Ansi, WideString& Chars) {
  Chars.clear();
  const TValueType Type = Reader->NextValue();
  if (Type != vaWString && Type != vaUTF8String) {
    Ansi = Reader->ReadString();
    return;
  }
  WideString W = Reader->ReadWideString();
  Ansi = WideToAnsi(W);
  if (AnsiToWide(Ansi) != W) Chars = std::move(W);
}
}  // namespace

void ReadWideLines(TReader* Reader, const std::function<void(AnsiString Ansi, WideString Chars)>& Line) {
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    AnsiString Ansi;
    WideString Chars;
    ReadWideLine(Reader, Ansi, Chars);
    Line(std::move(Ansi), std::move(Chars));
  }
  Reader->ReadListEnd();
}

void TWideLinesStringList::DefineProperties(TFiler* Filer) {
  // The lines in place of the string list's own "Strings".
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Strings",
      [this](TReader* Reader) {
        BeginUpdate();
        TUpdateGuard Update(*this, UpdateBegun);
        Clear();
        ReadWideLines(Reader, [this](AnsiString Ansi, WideString Chars) {
          if (Chars.empty())
            Add(Ansi);
          else
            AddWide(Chars);
        });
      },
      [this](TWriter* Writer) {
        WriteWideLines(Writer, GetCount(), [this](Integer I) { return Get(I); },
                       [this](Integer I) { return GetWide(I); });
      },
      GetCount() > 0);
}

// During Assign the characters come from the next source line, otherwise from the text FPending
// points to. FAssignNext advances even when the characters are dropped below, so it stays in step
// with the arriving lines.
WideString TWideLinesStringList::TakePending(const AnsiString& S) {
  WideString C;
  if (FAssignFrom) {
    if (FAssignNext < FAssignFrom->GetCount()) C = FAssignFrom->GetWide(FAssignNext);
    ++FAssignNext;
  } else if (FPending) {
    C = *FPending;
  }
  // Good for one use: an add, insert or put nested inside the same call finds nothing pending and
  // cannot pick up another line's characters.
  FPending = nullptr;
  // Kept only where they are more than the ANSI line gives back.
  if (C.empty() || WideToAnsi(C) != S || AnsiToWide(S) == C) return {};
  return C;
}

Integer TWideLinesStringList::AddWide(const WideString& S) {
  // Only the address is kept, so S has to outlive the AddObject call. The guard also clears the
  // pointer when that call raises.
  FPending = &S;
  TResetGuard<const WideString> Reset(FPending);
  return AddObject(WideToAnsi(S), nullptr);
}

void TWideLinesStringList::InsertWide(Integer Index, const WideString& S) {
  FPending = &S;
  TResetGuard<const WideString> Reset(FPending);
  InsertObject(Index, WideToAnsi(S), nullptr);
}

void TWideLinesStringList::PutWide(Integer Index, const WideString& S) {
  FPending = &S;
  TResetGuard<const WideString> Reset(FPending);
  Put(Index, WideToAnsi(S));
}

WideString TWideLinesStringList::GetWide(Integer Index) const {
  // Reading the ANSI line first lets the list reject a bad index before it is used on FChars.
  const AnsiString S = Get(Index);
  const auto I = static_cast<std::size_t>(Index);
  // While the list's own change notice runs the characters may not have
  // caught up with the lines yet: only those that read as the line count.
  if (I < FChars.size() && !FChars[I].empty() && WideToAnsi(FChars[I]) == S) return FChars[I];
  return AnsiToWide(S);
}

WideString TWideLinesStringList::SoughtChars(const AnsiString& S) const {
  // An empty FSought, which AddObject sets for a plain ANSI line, falls through to the ANSI
  // reading.
  if (FSought && !FSought->empty() && WideToAnsi(*FSought) == S) return *FSought;
  return AnsiToWide(S);
}

Integer TWideLinesStringList::CompareWide(const WideString& S1, const WideString& S2) const {
  return GetCaseSensitive() ? WideCompareStr(S1, S2) : WideCompareText(S1, S2);
}

Integer TWideLinesStringList::CompareItems(Integer Index1, Integer Index2) const {
  return CompareWide(GetWide(Index1), GetWide(Index2));
}

Integer TWideLinesStringList::CompareItemWith(Integer Index, const AnsiString& S) const {
  return CompareWide(GetWide(Index), SoughtChars(S));
}

Integer TWideLinesStringList::IndexOfWide(const WideString& S) const {
  if (GetSorted()) {
    FSought = &S;
    TResetGuard<const WideString> Reset(FSought);
    Integer Index = -1;
    return Find(WideToAnsi(S), Index) ? Index : -1;
  }
  for (Integer I = 0; I < GetCount(); ++I)
    if (CompareWide(GetWide(I), S) == 0) return I;
  return -1;
}

Integer TWideLinesStringList::IndexOf(const AnsiString& S) const {
  if (!GetSorted()) return TStringList::IndexOf(S);
  // A line of lost characters is sorted by what it really holds, so looking for literal question
  // marks can miss it; the fallback then compares ANSI forms.
  const Integer Index = IndexOfWide(AnsiToWide(S));
  return Index >= 0 ? Index : TStrings::IndexOf(S);
}

Integer TWideLinesStringList::AddObject(const AnsiString& S, TObject* AObject) {
  const WideString C = TakePending(S);
  const Integer Before = GetCount();
  // Must be set before the base call, which looks for a sorted line's place while it runs.
  FSought = &C;
  TResetGuard<const WideString> Reset(FSought);
  const Integer Result = TStringList::AddObject(S, AObject);
  // The count stays the same when the base list adds nothing, as for an ignored duplicate, and
  // FChars must not grow then.
  if (GetCount() > Before) {
    // Bringing FChars to the old line count makes Result a valid insert position. With three lines
    // and Result 1, the new entry becomes 1 and the old entries 1 and 2 become 2 and 3.
    FChars.resize(static_cast<std::size_t>(Before));
    FChars.insert(FChars.begin() + Result, C);
  }
  return Result;
}

void TWideLinesStringList::InsertObject(Integer Index, const AnsiString& S, TObject* AObject) {
  const WideString C = TakePending(S);
  const Integer Before = GetCount();
  TStringList::InsertObject(Index, S, AObject);
  FChars.resize(static_cast<std::size_t>(Before));
  FChars.insert(FChars.begin() + Index, C);
}

void TWideLinesStringList::Put(Integer Index, const AnsiString& S) {
  const WideString C = TakePending(S);
  // The base call comes first, so if it raises, FChars is left as it was.
  TStringList::Put(Index, S);
  FChars.resize(static_cast<std::size_t>(GetCount()));
  FChars[static_cast<std::size_t>(Index)] = C;
}

void TWideLinesStringList::Delete(Integer Index) {
  TStringList::Delete(Index);
  // FChars may be shorter than the list; an entry it lacks counts as empty and needs no erasing.
  if (static_cast<std::size_t>(Index) < FChars.size()) FChars.erase(FChars.begin() + Index);
}

void TWideLinesStringList::Clear() {
  TStringList::Clear();
  FChars.clear();
}

void TWideLinesStringList::ExchangeItems(Integer Index1, Integer Index2) {
  TStringList::ExchangeItems(Index1, Index2);
  FChars.resize(static_cast<std::size_t>(GetCount()));
  std::swap(FChars[static_cast<std::size_t>(Index1)], FChars[static_cast<std::size_t>(Index2)]);
}

void TWideLinesStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Copied before the line is removed. A bad index gives an empty text here and is left to the
  // base Move to deal with. For a plain ANSI line this is just its converted text, which
  // TakePending drops again.
  const WideString C = CurIndex >= 0 && CurIndex < GetCount() ? GetWide(CurIndex) : WideString();
  // The line goes out and back in through Delete and InsertObject, which
  // takes its characters along.
  FPending = &C;
  TResetGuard<const WideString> Reset(FPending);
  TStringList::Move(CurIndex, NewIndex);
}

void TWideLinesStringList::Assign(TPersistent* Source) {
  auto* From = dynamic_cast<const TWideLinesStringList*>(Source);
  // A source of another kind has no characters to offer, and assigning the list to itself takes
  // the plain path too.
  if (!From || From == this) {
    TStringList::Assign(Source);
    return;
  }
  // The lines come back through AddObject in the source's order.
  FAssignFrom = From;
  FAssignNext = 0;
  TResetGuard<const TWideLinesStringList> Reset(FAssignFrom);
  TStringList::Assign(Source);
}
