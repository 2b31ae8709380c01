/*
 * Edits byte strings by 1-based position and reads the clipboard as text or lines. The clipboard
 * functions share one replaceable reader. While it is set, ReadClipboardChars and
 * ReadClipboardLines take their text from it and the Unicode read reports none; otherwise they go
 * through ReadClipboardUnits, which opens, copies from and closes the system clipboard.
 * ReadClipboardText goes to the system clipboard even when a reader is set.
 */
#include "editor/text/TextHelpers.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {
TClipboardTextReader& ClipboardReader() {
  static TClipboardTextReader Reader;
  return Reader;
}
// The cast keeps bytes from 128 up out of the blanks where char is signed and they would compare
// as negative.
bool IsBlankChar(char C) { return Byte(C) <= 32; }
}  // namespace

bool StripLineBreak(AnsiString& S) {
  bool Removed = false;
  // Two passes take a whole CR LF, but also two separate breaks: "a\n\n" becomes "a", while
  // "a\r\n\r\n" keeps its first pair.
  for (int I = 0; I < 2; ++I) {
    if (S.empty() || (S.back() != '\r' && S.back() != '\n')) break;
    S.pop_back();
    Removed = true;
  }
  return Removed;
}

void SetLengthPadded(AnsiString& S, Integer Len) { S.resize(size_t(std::max(Len, 0)), '\0'); }

Integer PosCharFrom(const AnsiString& S, char C, Integer Offset) {
  // Offset counts the characters to skip, so passing the last hit finds the next one; a negative
  // Offset searches from the start.
  return PosFrom(AnsiString(1, C), S, std::max(Offset, 0) + 1);
}

Integer NextTab(const AnsiString& S, Integer Offset) { return PosCharFrom(S, '\t', Offset); }
Integer NextSpace(const AnsiString& S, Integer Offset) { return PosCharFrom(S, ' ', Offset); }

bool CharAt(const AnsiString& S, Integer Pos, char C) {
  return Pos >= 1 && Pos <= Integer(S.size()) && S[size_t(Pos - 1)] == C;
}

AnsiString TrimBlanks(const AnsiString& S, bool KeepTabs, Integer Side) {
  size_t From = 0, To = S.size();
  if (Side == 0 || Side == 2)
    while (From < To && IsBlankChar(S[From])) ++From;
  // Runs after the leading trim and stops at From, so a text of blanks gives an empty string. With
  // KeepTabs, "a\t " loses only the space.
  if (Side == 1 || Side == 2)
    while (To > From && IsBlankChar(S[To - 1]) && !(KeepTabs && S[To - 1] == '\t')) --To;
  return S.substr(From, To - From);
}

AnsiString TrimRightBlanks(const AnsiString& S) { return TrimBlanks(S, false, 1); }
AnsiString TrimLeftBlanks(const AnsiString& S) { return TrimBlanks(S, false, 0); }

AnsiString ExpandTabsFixed(const AnsiString& S, Integer Width) {
  if (S.find('\t') == AnsiString::npos) return S;
  AnsiString Out;
  Out.reserve(S.size() + size_t(std::max(Width, 0)) * 4);
  for (char C : S) {
    if (C == '\t')
      Out.append(size_t(std::max(Width, 0)), ' ');
    else
      Out += C;
  }
  return Out;
}

void ExpandTabsInList(const TStrings* Source, TStrings* Destination, Integer Width) {
  // Source must be a different list, since Destination is emptied before Source is read.
  Destination->Clear();
  for (Integer I = 0; I < Source->GetCount(); ++I) Destination->Add(ExpandTabsFixed(Source->GetStrings(I), Width));
}

AnsiString CopyText(const AnsiString& S, Integer Start, Integer Count) {
  // Count is not reduced when Start is raised: Start -1 with Count 2 on "abc" gives "ab".
  if (Start < 1) Start = 1;
  if (Count <= 0 || Start > Integer(S.size())) return AnsiString();
  return S.substr(size_t(Start - 1), size_t(Count));
}

void SetClipboardTextReader(TClipboardTextReader Reader) { ClipboardReader() = std::move(Reader); }

namespace {
// The clipboard's text of one format, up to its terminating zero (the block
// may be larger than the text); false when there is none.
template <class TString>
bool ReadClipboardUnits(UINT Format, TString& Text) {
  using TUnit = typename TString::value_type;
  Text.clear();
  // Asks the system, which also learns of another program's clipboard.
  if (!IsClipboardFormatAvailable(Format)) return false;
  // Thrown before the clipboard is open, so there is nothing to close here.
  if (!OpenClipboard(nullptr)) throw Exception("Cannot open clipboard");
  bool Got = false;
  if (HANDLE Data = GetClipboardData(Format)) {
    if (const auto* P = static_cast<const TUnit*>(GlobalLock(Data))) {
      // GlobalSize gives bytes; the division turns them into characters, bounding the search when
      // no zero is found.
      const size_t Size = size_t(GlobalSize(Data)) / sizeof(TUnit);
      size_t N = 0;
      while (N < Size && P[N]) ++N;
      Text.assign(P, N);
      GlobalUnlock(Data);
      Got = true;
    }
  }
  CloseClipboard();
  return Got;
}
}  // namespace

bool ReadClipboardText(AnsiString& Text) { return ReadClipboardUnits(CF_TEXT, Text); }

bool ReadClipboardUnicodeText(WideString& Text) {
  // A reader of the editor's own stands for the clipboard: it has no other text.
  if (ClipboardReader()) {
    Text.clear();
    return false;
  }
  return ReadClipboardUnits(CF_UNICODETEXT, Text);
}

bool ReadClipboardChars(WideString& Text) {
  if (ReadClipboardUnicodeText(Text)) return true;
  AnsiString Ansi;
  if (!(ClipboardReader() ? ClipboardReader()(Ansi) : ReadClipboardText(Ansi))) return false;
  Text = AnsiToWide(Ansi, CP_ACP);
  return true;
}

void ReadClipboardLines(TStrings* List) {
  List->Clear();
  AnsiString Text;
  if (!(ClipboardReader() ? ClipboardReader()(Text) : ReadClipboardText(Text))) return;
  List->SetText(Text);
  // SetText takes a final break as the end of the last line, so "a\r\n" gives one line; the added
  // empty one makes it two.
  if (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) List->Add(AnsiString());
}
