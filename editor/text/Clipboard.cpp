// The memo source's clipboard (plain text), paste as running text or as a
// column block, moving and copying the selection, and the line-wise
// transformations of the selected text. Each is one change group, so one
// undo step.
#include <algorithm>
#include <climits>

#include "editor/exchange/PlainText.h"
#include "editor/text/MemoSource.h"
#include "editor/text/TextHelpers.h"
#include "editor/text/SearchUi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Guards.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {
// True when the last copy made here was a column block. Plain clipboard text cannot carry that, so
// PasteFromClipboard reads it from this flag, which all memo sources share.
bool GBlockCopy = false;

HWND AppWindow() { return ApplicationWindow(); }

void WriteClipboardText(const AnsiString& Text) {
  if (!OpenClipboard(AppWindow())) throw Exception("Cannot open clipboard");
  HGLOBAL Data = nullptr;
  try {
    EmptyClipboard();
    // CF_TEXT needs a terminating zero, hence the extra byte, and SetClipboardData needs movable
    // memory.
    Data = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
    if (!Data) throw Exception("Out of memory");
    char* P = static_cast<char*>(GlobalLock(Data));
    std::copy(Text.begin(), Text.end(), P);
    P[Text.size()] = '\0';
    GlobalUnlock(Data);
    if (!SetClipboardData(CF_TEXT, Data)) throw Exception("Cannot set clipboard data");
    Data = nullptr;  // the clipboard's now
  } catch (...) {
    // Until SetClipboardData succeeds the memory is still ours to free. The clipboard is closed on
    // this path too, as no other program can open it meanwhile.
    if (Data) GlobalFree(Data);
    CloseClipboard();
    throw;
  }
  CloseClipboard();
}

// The lines of a text; a text that ends with a line break gets an empty
// last line, as the clipboard's text does.
void TextToLines(const AnsiString& Text, TStrings* List) {
  List->Clear();
  // An empty text gives no lines at all, and back() below must not be called on it.
  if (Text.empty()) return;
  List->SetText(Text);
  if (Text.back() == '\r' || Text.back() == '\n') List->Add(AnsiString());
}

// Reads the selected lines with TABs as stored.
void ReadSelectedLines(TCustomMemoSource& Src, TStrings* Lines, bool Attributes) {
  TSelectionStrings* Sel = Src.GetSelectionStrings();
  // Lives until the function returns, so it covers the whole reading loop.
  const TSelectionReading Reading(Src, !Attributes);
  Sel->WithAttributes = Attributes;
  Lines->Clear();
  const Integer N = Sel->GetCount();
  for (Integer I = 0; I < N; ++I) Lines->Add(Sel->GetStrings(I));
}

AnsiString SelectedText(TCustomMemoSource& Src) {
  TInternalStrings* Store = Src.GetStrings();
  // Raw belongs to the store that others read as well, so the old value goes back on both the
  // normal and the failing path.
  const bool OldRaw = Store->Raw;
  Store->Raw = true;
  AnsiString S;
  try {
    S = Src.GetSelectionStrings()->GetText();
  } catch (...) {
    Store->Raw = OldRaw;
    throw;
  }
  Store->Raw = OldRaw;
  return S;  // the view joins its lines without a break after the last

}

// Runs Body inside a change group that closes even when Body throws.
template <class F>
void InGroup(TCustomMemoSource& Src, Integer Code, F Body) {
  // Begun before the guard exists; the tag tells the guard that the update is already open.
  Src.BeginUpdate(Code);
  {
    TUpdateGuard Update(Src, UpdateBegun);
    Body();
  }
}
}  // namespace

bool TCustomMemoSource::GetBlockCopy() { return GBlockCopy; }
void TCustomMemoSource::SetBlockCopy(bool Value) { GBlockCopy = Value; }

// ---------------------------------------------------------------------------
// Clipboard

void TCustomMemoSource::CopyToClipboard() {
  if (HasSelection()) {
    WriteClipboardText(SelectedText(*this));
    // Set after the write, which throws on failure, so the flag changes only when new text is on
    // the clipboard.
    GBlockCopy = FSelectionType == stBlockSel;
  } else if (FOptions.Contains(soForceCutCopy)) {
    // Asked of the system without opening the clipboard, as the library
    // did; nothing is put on it.
    EmptyClipboard();
  }
}

void TCustomMemoSource::CutToClipboard() {
  if (!HasSelection() && !FOptions.Contains(soForceCutCopy)) {
    EmptyClipboard();
    return;
  }
  // The copy comes first: it needs the selection, and if it throws, nothing has been deleted.
  InGroup(*this, MemoCode::Cut, [&] {
    CopyToClipboard();
    DeleteSelection();
  });
}

// Asks only for the format, so the clipboard need not be opened. Windows offers CF_TEXT for
// Unicode text too.
bool TCustomMemoSource::CanPaste() { return IsClipboardFormatAvailable(CF_TEXT); }

// The handler gets the list before it goes in and may change it.
void TCustomMemoSource::DoPasteFromClipboard(TStrings* Strings) {
  if (OnPasteFromClipboard.Assigned()) OnPasteFromClipboard(this, Strings);
}

void TCustomMemoSource::PasteFromClipboard() {
  DeleteSelectionIfOverwrite();
  // EmptyClipboard makes the application window the owner when text is copied here. Another owner
  // means the text came from elsewhere and the block flag no longer applies to it.
  if (GetClipboardOwner() != AppWindow()) GBlockCopy = false;
  TStringList Lines;
  ReadClipboardLines(&Lines);
  DoPasteFromClipboard(&Lines);
  InsertLines(&Lines, GBlockCopy);
  // PasteLineSource leaves the pasted text selected; without persistent blocks that selection is
  // dropped again.
  if (!FOptions.Contains(soPersistentBlocks)) FSelectionType = stNotSelected;
}

// ---------------------------------------------------------------------------
// Pasting lines

void TCustomMemoSource::InsertLines(TStrings* List, bool Block) {
  // Each line is converted as it goes in, not into a copy of the list: an
  // imported document would otherwise be held three times at once.
  if (!List) return;
  // Counted once: the list may be a view of lines that the paste adds to.
  const Integer Count = List->GetCount();
  Integer I = 0;
  PasteLineSource(
      [&](AnsiString& Line) {
        if (I >= Count) return false;
        Line = ConvertWrittenLine(List->GetStrings(I++));
        return true;
      },
      nullptr, Block);
}

// Accepts CR LF, a lone CR or a lone LF as one break. "a\r\nb\n" gives the two lines "a" and "b":
// a final break adds no empty line here, unlike in TextToLines.
void TCustomMemoSource::InsertTextLines(const AnsiString& Text, bool Block) {
  const size_t N = Text.size();
  size_t P = 0;
  PasteLineSource(
      [&](AnsiString& Line) {
        if (P >= N) return false;
        const size_t Start = P;
        while (P < N && Text[P] != '\n' && Text[P] != '\r') ++P;
        Line = ConvertWrittenLine(Text.substr(Start, P - Start));
        if (P < N && Text[P] == '\r') ++P;
        if (P < N && Text[P] == '\n') ++P;
        return true;
      },
      nullptr, Block);
}

void TCustomMemoSource::InsertTextLines(TStream* Stream, bool Block) {
  if (!Stream) return;
  // A byte-order mark asks for the whole text to be converted first.
  if (StartsWithByteOrderMark(Stream)) {
    InsertTextLines(ReadPlainText(Stream), Block);
    return;
  }
  // Lines are drawn from the stream as the paste asks for them, so the text is not gathered into
  // one string first.
  TPlainTextLines Lines(Stream);
  PasteLineSource(
      [&](AnsiString& Line) {
        if (!Lines.Next(Line)) return false;
        Line = ConvertWrittenLine(Line);
        return true;
      },
      nullptr, Block);
}

// Takes the lines as they are, without ConvertWrittenLine, which suits text read back from the
// memo itself. AttrList, which may be null, is matched to the lines by index.
void TCustomMemoSource::PasteLines(TStrings* List, TStrings* AttrList, bool Block) {
  if (!List) return;
  const Integer Count = List->GetCount();
  Integer I = 0;
  PasteLineSource(
      [&](AnsiString& Line) {
        if (I >= Count) return false;
        Line = List->GetStrings(I++);
        return true;
      },
      AttrList, Block);
}

void TCustomMemoSource::PasteLineSource(const std::function<bool(AnsiString& Line)>& NextLine, TStrings* AttrList,
                                        bool Block) {
  // The lines are taken one ahead of the one going in: only whether another
  // follows decides how a line goes in, so the source need not be counted
  // or held first.
  AnsiString Line, Ahead;
  // An empty source returns before the update begins, so it leaves no change group.
  if (!NextLine(Line)) return;
  bool More = NextLine(Ahead);
  // The swap makes the line read ahead the current one. Ahead means something only while More is
  // true.
  auto Advance = [&] {
    Line.swap(Ahead);
    More = NextLine(Ahead);
  };
  // One line at the caret; the display columns it took.
  auto Put = [&](Integer I) -> Integer {
    // The result is 0 for an empty line or when InsertText refuses it. A line beyond the end of
    // AttrList goes in without attributes.
    if (Line.empty()) return 0;
    if (AttrList && I < AttrList->GetCount()) return InsertTextWithAttrs(Line, AttrList->GetStrings(I));
    return InsertText(Line) ? InsertedLength() : 0;
  };
  BeginUpdate(MemoCode::PasteLines);
  BeginInBlock();
  try {
    // The caret moves during the paste, so its start is kept for the selection set at the end.
    const Integer C = FCaret->CharPos, L = FCaret->LinePos;
    if (!More) {
      const Integer Len = Put(0);
      FSelectionType = stStreamSel;
      DoSetSelectionRect({C, L, C + Len, L});
      // A block leaves the caret a line further down, running text at the end of what went in.
      if (Block)
        MoveCaret(1, 0);
      else
        MoveCaret(0, Len);
    } else if (Block) {
      Integer First = 0, I = 0;
      for (;; ++I) {
        if (I > 0) {
          const Integer At = FCaret->LinePos;
          // When the block reaches the last line of the text, a line break at that line's end
          // makes room for the next piece.
          if (At >= GetLineCount() - 1) {
            const AnsiString& S = GetLineText(At);
            SetCaret(CharToVisualIndex(S, Integer(S.size())), At);
            InsertLineBreak();
          }
          SetCaret(C, At + 1);
        }
        const Integer Len = Put(I);
        if (I == 0) First = Len;
        if (!More) break;
        Advance();
      }
      FSelectionType = stBlockSel;
      DoSetSelectionRect({C, L, C + First - 1, L + I});
    } else {
      // The first line ends where the caret was; the text after the caret
      // goes down with each line break and ends the last line.
      InsertLineBreak();
      Put(0);
      Integer K = 0, E = 0;
      for (;;) {
        ++K;
        Advance();
        SetCaret(0, L + K);
        if (!More) {
          E = Put(K);
          break;
        }
        InsertLineBreak();
        Put(K);
      }
      FSelectionType = stStreamSel;
      DoSetSelectionRect({C, L, E, L + K});
      SetCaret(E, L + K);
    }
  } catch (...) {
    // Closed in the reverse of the order they were begun, here and on the normal path.
    EndInBlock();
    EndUpdate();
    throw;
  }
  EndInBlock();
  EndUpdate();
}

void TCustomMemoSource::InsertTextBlock(const AnsiString& Text) {
  InGroup(*this, MemoCode::LinesInsert, [&] {
    // InsertLines selects what it inserts, so the earlier selection type and rectangle are saved
    // and put back afterwards.
    const TSelectionType OldType = FSelectionType;
    const TRect OldRect = GetSelectionRect();
    TStringList Lines;
    TextToLines(Text, &Lines);
    InsertLines(&Lines, false);
    FSelectionType = OldType;
    DoSetSelectionRect(OldRect);
  });
}

// The brackets and quotes give the form in which an Object Pascal interface declares its GUID.
void TCustomMemoSource::InsertGuid() { InsertTextBlock("['" + GuidToText(NewGuid()) + "']"); }

void TCustomMemoSource::DuplicateSelection() {
  if (!HasSelection()) return;
  InGroup(*this, MemoCode::DuplicateSelection, [&] {
    TStringList Lines;
    ReadSelectedLines(*this, &Lines, false);
    // Read before the next line clears the selection type. The copy that goes in then becomes the
    // selection.
    const bool Block = FSelectionType == stBlockSel;
    FSelectionType = stNotSelected;
    InsertLines(&Lines, Block);
  });
}

void TCustomMemoSource::SelectionToStream(TStream* Stream) {
  const AnsiString S = SelectedText(*this);
  if (!S.empty()) Stream->WriteBuffer(S.data(), Integer(S.size()));
}

void TCustomMemoSource::InsertFromStream(TStream* Stream, bool Block) {
  // Takes the stream from its current position to its end, so callers rewind it first if they have
  // just written it. A negative remainder counts as empty.
  const Int64 Size = Stream->GetSize() - Stream->GetPosition();
  AnsiString Text(size_t(std::max<Int64>(Size, 0)), '\0');
  if (!Text.empty()) Stream->ReadBuffer(Text.data(), Integer(Text.size()));
  TStringList Lines;
  TextToLines(Text, &Lines);
  InsertLines(&Lines, Block);
}

static bool MoveOrCopySelection(TCustomMemoSource& Src, bool Move) {
  // A caret inside the selection is refused, as the target would be part of the text being moved.
  if (!Src.HasSelection() || Src.IsInSelection(Src.GetCaretChar(), Src.GetCaretLine())) return false;
  InGroup(Src, MemoCode::MoveCopySelection, [&] {
    TMemoryStream M;
    // The text and its block type are taken before the deletion, which removes the selection they
    // come from.
    Src.SelectionToStream(&M);
    const bool Block = Src.GetSelectionType() == stBlockSel;
    TPosition* Target = Src.CopyPosition(Src.GetCaret());
    try {
      if (Move) Src.DeleteSelection();
    } catch (...) {
      // Target is freed here only if the deletion throws; otherwise it is handed to
      // RestorePosition.
      delete Target;
      throw;
    }
    Src.RestorePosition(Target);
    M.SetPosition(0);
    Src.InsertFromStream(&M, Block);
  });
  return true;
}

bool TCustomMemoSource::MoveSelectionToCaret() { return MoveOrCopySelection(*this, true); }
bool TCustomMemoSource::CopySelectionToCaret() { return MoveOrCopySelection(*this, false); }

// ---------------------------------------------------------------------------
// Line-wise transformations

void TCustomMemoSource::ApplyToSelectedLines(Integer Code, bool RestoreCaret, const TLineFunction& LineFunction) {
  // The selected lines are read out, changed in a list, deleted and pasted back at the selection's
  // top left corner. PasteLines selects them again, so the commands can be repeated on the same
  // text.
  if (!HasSelection()) return;
  InGroup(*this, Code, [&] {
    const TPoint OldCaret = GetCaretPoint();
    TStringList Lines, Attrs;
    ReadSelectedLines(*this, &Lines, false);
    const bool Keeps = ParserKeepsAttributes();
    if (Keeps) ReadSelectedLines(*this, &Attrs, true);
    for (Integer I = 0; I < Lines.GetCount(); ++I) {
      AnsiString S = Lines.GetStrings(I);
      const size_t Before = S.size();
      LineFunction(S);
      Lines.SetStrings(I, S);
      // A change of case keeps the length, so the attributes still fit. When the length changes,
      // the same function is run on the attribute string.
      if (Keeps && S.size() != Before && I < Attrs.GetCount()) {
        AnsiString A = Attrs.GetStrings(I);
        LineFunction(A);
        Attrs.SetStrings(I, A);
      }
    }
    // The rectangle and type must be read before DeleteSelection, since the paste needs both.
    const TRect R = GetSelectionRect();
    const bool Block = FSelectionType == stBlockSel;
    DeleteSelection();
    SetCaret(R.Left, R.Top);
    PasteLines(&Lines, Keeps ? &Attrs : nullptr, Block);
    if (RestoreCaret) {
      // Raised around SetCaret so that moving the caret back does not drop the selection just
      // pasted. It is a counter, so such sections can nest.
      ++SkipClearSelection;
      SetCaret(OldCaret.X, OldCaret.Y);
      --SkipClearSelection;
    }
  });
}

// Prepare makes a temporary selection, Action works on it, and the saved type and corners are then
// put back. Either may be null.
void TCustomMemoSource::KeepSelectionDo(Integer Code, bool RestoreCaret, TCaretCommand Action, TCaretCommand Prepare) {
  const TSelectionType OldType = FSelectionType;
  TPosition* TopLeft = CopyPosition(FTopLeft);
  TPosition* BottomRight = CopyPosition(FBottomRight);
  // Restores and frees the copies at once, then nulls the pointers so that the handler below can
  // tell whether it has already run.
  auto Restore = [&] {
    FSelectionType = OldType;
    FTopLeft->Assign(TopLeft);
    FBottomRight->Assign(BottomRight);
    delete TopLeft;
    delete BottomRight;
    TopLeft = BottomRight = nullptr;
  };
  BeginUpdate(Code);
  try {
    // Taken before Prepare, which may move the caret while selecting.
    const TPoint OldCaret = GetCaretPoint();
    if (Prepare) (this->*Prepare)();
    if (Action) (this->*Action)();
    if (RestoreCaret) {
      ++SkipClearSelection;
      SetCaret(OldCaret.X, OldCaret.Y);
      --SkipClearSelection;
    }
    Restore();
  } catch (...) {
    if (TopLeft) Restore();
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomMemoSource::BlockIndent() {
  const AnsiString Tab = FTabString.empty() ? AnsiString(size_t(FBlockIndent), ' ') : FTabString;
  ApplyToSelectedLines(MemoCode::BlockIndent, true, [&](AnsiString& S) {
    // Empty lines stay empty rather than getting trailing blanks.
    if (!S.empty()) S.insert(0, Tab);
  });
}

void TCustomMemoSource::BlockUnindent() {
  // N is the most that is removed. With N = 4, a line that starts with two spaces loses just those
  // two, as the loop stops at the first byte above 32.
  const size_t N = FTabString.empty() ? size_t(FBlockIndent) : FTabString.size();
  ApplyToSelectedLines(MemoCode::BlockUnindent, true, [&](AnsiString& S) {
    size_t K = 0;
    while (K < N && K < S.size() && Byte(S[K]) <= 32) ++K;
    S.erase(0, K);
  });
}

void TCustomMemoSource::UpperCaseSelection() {
  ApplyToSelectedLines(MemoCode::UpperCaseSelection, true, [](AnsiString& S) { S = AnsiUpperCase(S); });
}

void TCustomMemoSource::LowerCaseSelection() {
  ApplyToSelectedLines(MemoCode::LowerCaseSelection, true, [](AnsiString& S) { S = AnsiLowerCase(S); });
}

void TCustomMemoSource::ToggleCaseSelection() {
  ApplyToSelectedLines(MemoCode::ToggleCaseSelection, true, [](AnsiString& S) {
    // A character that differs from its upper-case form was lower case and is raised; the others
    // take the lower-case form. "aB1" becomes "Ab1".
    const AnsiString Upper = AnsiUpperCase(S), Lower = AnsiLowerCase(S);
    for (size_t I = 0; I < S.size() && I < Upper.size() && I < Lower.size(); ++I)
      S[I] = Upper[I] != S[I] ? Upper[I] : Lower[I];
  });
}

void TCustomMemoSource::CapitalizeSelection() {
  ApplyToSelectedLines(MemoCode::CapitalizeSelection, true, [this](AnsiString& S) {
    // Lowered first, so that only the first letter of each word ends up raised: with the space as
    // a delimiter, "heLLO wORLD" becomes "Hello World".
    S = AnsiLowerCase(S);
    const AnsiString Upper = AnsiUpperCase(S);
    for (size_t I = 0; I < S.size() && I < Upper.size(); ++I)
      if (!IsDelimChar(S[I]) && (I == 0 || IsDelimChar(S[I - 1]))) S[I] = Upper[I];
  });
}

void TCustomMemoSource::QuoteSelection() {
  // Empty lines are marked too, unlike in BlockIndent.
  ApplyToSelectedLines(MemoCode::QuoteSelection, true, [](AnsiString& S) { S.insert(S.begin(), '>'); });
}

namespace {
// The cast picks the SelectWord without arguments, which is the shape KeepSelectionDo can call.
const TCaretCommand SelectWordOnly = static_cast<void (TCustomMemoSource::*)()>(&TCustomMemoSource::SelectWord);
}

void TCustomMemoSource::LowerCaseWord() {
  // The word is selected first, because LowerCaseSelection does nothing without a selection. The
  // user's own selection and caret come back afterwards.
  KeepSelectionDo(MemoCode::LowerCaseWord, true, &TCustomMemoSource::LowerCaseSelection, SelectWordOnly);
}

void TCustomMemoSource::UpperCaseWord() {
  KeepSelectionDo(MemoCode::UpperCaseWord, true, &TCustomMemoSource::UpperCaseSelection, SelectWordOnly);
}

void TCustomMemoSource::CapitalizeWord() {
  KeepSelectionDo(MemoCode::CapitalizeWord, true, &TCustomMemoSource::CapitalizeSelection, SelectWordOnly);
}
