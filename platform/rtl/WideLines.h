// WideLines.h — a string list whose lines keep the characters they were
// added with.
//
// The lines read in the ANSI code page as any string list's do. A line
// added through AddWide or InsertWide also keeps its characters,
// which its ANSI form may have lost to '?' (typed Cyrillic, Greek or CJK
// under a Western code page); they follow the line through sorting,
// exchanges, moves and assignment from another list of this kind. A line
// changed through the ANSI operations is ANSI text again.
//
// A sorted list orders and finds its lines by their characters (the
// locale's order of WideCompareText, or WideCompareStr when case
// sensitive), so two lines whose ANSI forms are the same question marks
// are two lines, each in its place; ANSI lines read as their characters.
// The combo items of the bars and of the field editors are kept in one.
//
// A description stores the lines as any string list's ("Strings"), each
// line that holds characters the code page lacks as a wide string and
// every other line as its ANSI bytes; so does a memo's lines.
#pragma once
#include <functional>
#include <vector>
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"

class TReader;
class TWriter;

// Writes Count lines: Chars(I) as a wide string where its ANSI form Ansi(I)
// lost characters, else Ansi(I) byte for byte.
void WriteWideLines(TWriter* Writer, Integer Count, const std::function<AnsiString(Integer)>& Ansi,
                    const std::function<WideString(Integer)>& Chars);
// Reads the list WriteWideLines wrote, handing each line to Line: its ANSI
// form, and its characters when the code page lacks some of them (else an
// empty Chars).
void ReadWideLines(TReader* Reader, const std::function<void(AnsiString Ansi, WideString Chars)>& Line);

class TWideLinesStringList : public TStringList {
  SX_CLASS(TWideLinesStringList, TStringList)
public:
  TWideLinesStringList() = default;

  Integer AddWide(const WideString& S);
  void InsertWide(Integer Index, const WideString& S);
  void PutWide(Integer Index, const WideString& S);
  // The line's characters: those it was added with, else the line read in
  // the ANSI code page. Raises like GetStrings on a bad index.
  WideString GetWide(Integer Index) const;
  // The first line holding S's characters (ignoring case unless the list
  // is case sensitive), or -1.
  Integer IndexOfWide(const WideString& S) const;
  // The line that reads S: on a sorted list the one whose characters are
  // S's, else (a line that only reads S in ANSI) the first whose ANSI form
  // is S, as an unsorted list finds it.
  Integer IndexOf(const AnsiString& S) const override;

  Integer AddObject(const AnsiString& S, TObject* AObject) override;
  void InsertObject(Integer Index, const AnsiString& S, TObject* AObject) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  // From another list of this kind the characters come along.
  void Assign(TPersistent* Source) override;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Put(Integer Index, const AnsiString& S) override;
  // Exchanges and the sort move the characters with their lines.
  void ExchangeItems(Integer Index1, Integer Index2) override;
  Integer CompareItems(Integer Index1, Integer Index2) const override;
  Integer CompareItemWith(Integer Index, const AnsiString& S) const override;

private:
  // The characters of the line being added or put, when the caller has
  // them (they must read as that line in ANSI to count).
  WideString TakePending(const AnsiString& S);
  // The characters of the text a sorted list is looking for: those being
  // added or sought, when they read as S, else S read in ANSI.
  WideString SoughtChars(const AnsiString& S) const;
  Integer CompareWide(const WideString& S1, const WideString& S2) const;
  // Parallel to the lines; empty where the ANSI line says it all.
  std::vector<WideString> FChars;
  const WideString* FPending = nullptr;
  mutable const WideString* FSought = nullptr;
  // Assign from another list of this kind: its lines come in order.
  const TWideLinesStringList* FAssignFrom = nullptr;
  Integer FAssignNext = 0;
};
