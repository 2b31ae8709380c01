// The parse cache of the memo source: lazy line-by-line parsing with carried
// states, the URL pass, attributes of parsers that keep them, and the
// longest line.
#include <algorithm>
#include <bitset>
#include <climits>

#include "editor/text/MemoSource.h"
#include "editor/view/DCControl.h"
#include "platform/rtl/AnsiStrings.h"

namespace {
constexpr Integer MaxInt = INT_MAX;
// UrlPass writes this value and AttributeInText later recognises links by it, so a byte of 12 from
// a parser is treated there as a link too.
constexpr char UrlAttribute = 12;

std::bitset<256> MakeSet(const char* Extra) {
  std::bitset<256> S;
  for (int C = 'A'; C <= 'Z'; ++C) S.set(size_t(C));
  for (int C = 'a'; C <= 'z'; ++C) S.set(size_t(C));
  for (int C = '0'; C <= '9'; ++C) S.set(size_t(C));
  S.set('_');
  // The cast to Byte keeps characters above 127 from becoming negative indexes.
  for (const char* P = Extra; *P; ++P) S.set(Byte(*P));
  return S;
}
const std::bitset<256>& WordChars() {
  static const std::bitset<256> S = MakeSet("");
  return S;
}
// Includes every word character, so in UrlPass a run that starts on a word character is at least
// one long and the scan always moves on.
const std::bitset<256>& UrlBodyChars() {
  static const std::bitset<256> S = MakeSet("-./:=?@~");
  return S;
}


}  // namespace

void TCustomMemoSource::DoAfterParse(Integer Line, const AnsiString& Text, AnsiString& Attrs) {
  if (OnAfterParse.Assigned()) OnAfterParse(this, Line, Text, Attrs);
}

// Compares the name of the object's class, so a parser of a derived class with another name does
// not count.
bool TCustomMemoSource::IsSyntaxParser() {
  return FSyntaxParser && SameText(FSyntaxParser->ClassName(), "TSyntaxParser");
}

void TCustomMemoSource::AdjustAttrLength(TStringItem* Item) {
  if (Item && Item->Attributes.size() != Item->Text.size()) Item->Attributes.resize(Item->Text.size(), '\0');
}

void TCustomMemoSource::UrlPass(TStringItem* Item, Integer Line) {
  // Offsets in the text are used directly as offsets in the attributes, so both must have the same
  // length.
  if (InColorUpdate || Item->Attributes.size() != Item->Text.size()) return;
  const AnsiString& S = Item->Text;
  const size_t N = S.size();
  size_t I = 0;
  while (I < N) {
    while (I < N && !WordChars()[Byte(S[I])]) ++I;
    if (I >= N) break;
    size_t J = I;
    while (J < N && UrlBodyChars()[Byte(S[J])]) ++J;
    // The character that ended the run counts for the test (a closing
    // bracket after a mail address, say), not for the marking.
    const AnsiString Candidate = S.substr(I, (J < N ? J + 1 : J) - I);
    if (IsUrlText(Candidate)) {
      const AnsiString Marked(J - I, UrlAttribute);
      if (ParserKeepsAttributes())
        ReplaceAttrs(Marked, Item->Attributes, Integer(I) + 1, Line);
      else
        Item->Attributes.replace(I, J - I, Marked);
    }
    I = J;
  }
}

// Carried comes in as the state at the end of the line above and leaves as the state at the end of
// this one.
void TCustomMemoSource::ParseOneLine(Integer Line, TStringItem* Item, Integer& Carried, Integer& Result) {
  // The parser and the after-parse event work on plain bytes; the line
  // keeps them in its compact form.
  AnsiString Attrs = Item->Attributes.Take();
  FSyntaxParser->InitAttributes(Line, Item->Text, Attrs);
  Item->BeginState = Carried;
  FSyntaxParser->SetLinePos(Line);
  Carried = FSyntaxParser->ParseLine(Item->Text, Carried, Attrs);
  Item->Flags |= lfParsed;
  DoAfterParse(Line, Item->Text, Attrs);
  // The attributes must be back in the item before UrlPass, which reads and marks them there.
  // Links thus lie over what the parser and the event set.
  Item->Attributes = Attrs;
  if (FHighlightUrls) UrlPass(Item, Line);
  if (Carried != Item->EndState) {
    Result = std::max(Result, Line + 1);
    Item->EndState = Carried;
  }
  if (LineMeasureHook.Assigned()) LineMeasureHook(this, Line, Item);
}

// Both ends are clamped to the text, and an empty range changes nothing. Otherwise FFirstUnparsed
// ends up just past Last, even if it was further down, so callers that parse a single line restore
// it.
Integer TCustomMemoSource::ParseRange(Integer First, Integer Last, bool Force) {
  Last = std::min(Last, GetLineCount() - 1);
  First = std::max(First, 0);
  if (Last < First) return FParseResult;
  Integer Result = FParseResult;
  if (FSyntaxParser) {
    Integer Carried = First == 0 ? DefaultParserState : GetLineItem(First - 1)->EndState;
    for (Integer I = First; I <= Last; ++I) {
      TStringItem* Item = GetLineItem(I);
      if ((Item->Flags & lfParsed) && Item->BeginState == Carried) {
        Carried = Item->EndState;
        continue;
      }
      ParseOneLine(I, Item, Carried, Result);
    }
  } else if (Force || FHighlightUrls) {
    for (Integer I = First; I <= Last; ++I) {
      TStringItem* Item = GetLineItem(I);
      // Without a parser no state passes between lines, so the flag alone decides.
      if (Item->Flags & lfParsed) continue;
      if (FHighlightUrls) {
        Item->Attributes.assign(Item->Text.size(), '\0');
        UrlPass(Item, I);
      } else {
        Item->Attributes.clear();
      }
      Item->Flags |= lfParsed;
      AnsiString Attrs = Item->Attributes.Take();
      DoAfterParse(I, Item->Text, Attrs);
      Item->Attributes = Attrs;
      if (LineMeasureHook.Assigned()) LineMeasureHook(this, I, Item);
    }
  }
  FFirstUnparsed = Last + 1;
  FParseResult = Result;
  return Result;
}

Integer TCustomMemoSource::ParseUpTo(Integer Line, bool Force) {
  if (Line >= FFirstUnparsed && Line < MaxInt - 100) Line += 100;
  if (Line < FFirstUnparsed) return FParseResult;
  return ParseRange(FFirstUnparsed, Line, Force);
}

void TCustomMemoSource::GetColorData(Integer Line, AnsiString& Attrs) {
  TStringItem* Item = GetLineItem(Line);
  if (!Item) {
    Attrs.clear();
    return;
  }
  if (!(Item->Flags & lfParsed)) {
    if (Line < FFirstUnparsed) {
      // An edited line inside the parsed part.
      const Integer OldFirst = FFirstUnparsed;
      ParseRange(Line, Line, true);
      // ParseRange has set this to Line + 1, which would count the parsed lines below as unparsed.
      FFirstUnparsed = OldFirst;
    } else {
      ParseUpTo(Line, true);
    }
  }
  Item->Attributes.CopyTo(Attrs);
}

void TCustomMemoSource::GetExpandedColorData(Integer Line, AnsiString& Attrs) {
  GetColorData(Line, Attrs);
  const TStringItem* Item = GetLineItem(Line);
  if (!Item || Item->Text.find('\t') == AnsiString::npos) return;
  const AnsiString& S = Item->Text;
  AnsiString Out;
  Out.reserve(S.size() + 16);
  Integer Col = 0, StopIndex = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const char A = I < Attrs.size() ? Attrs[I] : '\0';
    if (S[I] != '\t') {
      if (I < Attrs.size()) Out += A;
      ++Col;
      continue;
    }
    // A tab covers at least one column, so one standing exactly on a stop runs to the next. With a
    // stop at 8, the tab in "ab" plus tab repeats its attribute six times. Columns only grow, so
    // StopIndex never has to go back.
    Integer Stop = GetTabStop(StopIndex);
    while (Stop < Col + 1) Stop = GetTabStop(++StopIndex);
    // A line without attributes stays without them: only widen what is there.
    if (I < Attrs.size()) Out.append(size_t(Stop - Col), A);
    Col = Stop;
  }
  Attrs.swap(Out);
}

bool TCustomMemoSource::ReparseLine(Integer Line) {
  TStringItem* Item = GetLineItem(Line);
  if (!Item || (InImport && Line == GetLineCount() - 1)) {
    MarkLinesChanged(Line, Line);
    return false;
  }
  // Both values are taken before parsing, which overwrites them in the item.
  const Integer OldInfo = Item->MeasureInfo();
  const Integer OldEnd = Item->EndState;
  MarkLinesChanged(Line, Line);
  const Integer OldFirst = FFirstUnparsed;
  ParseRange(Line, Line, true);
  FFirstUnparsed = OldFirst;
  if (Item->MeasureInfo() == OldInfo && Item->EndState == OldEnd) return false;
  MarkLinesChanged(Line, MaxInt);
  // True tells the caller that the state passed to the next line has changed, for parsers that do
  // not keep attributes.
  return Item->EndState != OldEnd && !ParserKeepsAttributes();
}

void TCustomMemoSource::InvalidateParseCache() {
  if (ComponentState().Contains(csDestroying)) return;
  BeginUpdate(MemoCode::ParserChanged);
  FState.Include(msParserChanged);
  const bool Keeps = ParserKeepsAttributes();
  for (Integer I = 0; I < GetLineCount(); ++I) {
    TStringItem* Item = GetLineItem(I);
    Item->Flags &= Byte(~lfParsed);
    if (!Keeps) Item->Attributes.clear();
    Item->ClearMeasures();
  }
  // Has to come before UpdateLongestLine, which may parse the whole text and move this forward
  // again.
  FFirstUnparsed = 0;
  UpdateLongestLine();
  EndUpdate();
}

Integer TCustomMemoSource::GetLineLength(Integer Line) {
  const TStringItem* Item = GetLineItem(Line);
  if (!Item) return 0;
  // A width of zero counts as not measured, and the length in visual columns is used instead.
  if (LineMeasureHook.Assigned() && Item->MeasuredWidth() != 0) return Item->MeasuredWidth();
  return CharToVisualIndex(Item->Text, Integer(Item->Text.size()));
}

void TCustomMemoSource::UpdateLongestLine() {
  if (FInBlock > 0) {
    FBlockUpdate = true;
    return;
  }
  FLongestLength = 0;
  FLongestIndex = -1;
  if (!FTrackLongest) return;
  // The hook is called while lines are parsed, so all of them are parsed before their widths are
  // read.
  if (LineMeasureHook.Assigned()) ParseRange(0, GetLineCount() - 1, true);
  for (Integer I = 0; I < GetLineCount(); ++I) {
    const Integer Len = GetLineLength(I);
    // Among equal lengths the last line wins: 5, 9, 9 gives index 2.
    if (Len >= FLongestLength) {
      FLongestLength = Len;
      FLongestIndex = I;
    }
  }
}

void TCustomMemoSource::TrackLongestLine(bool On) {
  if (On) FTrackLongest = true;
  UpdateLongestLine();
}

void TCustomMemoSource::LongestAfterInsert(Integer Line) {
  if (!FTrackLongest) return;
  if (FInBlock > 0) {
    FBlockUpdate = true;
    return;
  }
  // A new line can only raise the maximum, so one comparison replaces a full scan.
  const Integer Len = GetLineLength(Line);
  if (Len >= FLongestLength) {
    FLongestLength = Len;
    FLongestIndex = Line;
  }
}

Integer TCustomMemoSource::GetAttributeAt(Integer Column, Integer Line) {
  if (DefaultAttribute >= 0) return DefaultAttribute;
  return AttributeInText(Column, Line);
}

Integer TCustomMemoSource::AttributeInText(Integer Column, Integer Line) {
  AnsiString Attrs;
  GetExpandedColorData(Line, Attrs);
  // On an empty line the character before the caret is the last one of the
  // text above: a new paragraph goes on in the look of the one before it,
  // not in the editor's own.
  while (Attrs.empty() && Line > 0 && Line <= GetLineCount()) {
    GetExpandedColorData(--Line, Attrs);
    Column = Integer(Attrs.size());
  }
  if (Attrs.empty()) return 0;
  // Column counts the characters before the caret, with tabs expanded. For five attributes,
  // columns 0 and 1 both give index 0, and 9 gives 4.
  Integer I = Column <= 0 ? 0 : std::min<Integer>(Column - 1, Integer(Attrs.size()) - 1);
  if (Attrs[size_t(I)] != UrlAttribute) return Byte(Attrs[size_t(I)]);
  // Text typed next to a link does not continue the link's style.
  while (I >= 0 && Attrs[size_t(I)] == UrlAttribute) --I;
  // With attributes 3, 3, 12, 12 and column 4, the walk goes from index 3 back to 1 and returns 3.
  // A link at the very start of the line gives 0.
  return I >= 0 ? Byte(Attrs[size_t(I)]) : 0;
}
