// Selection of the memo source: stream and block selections, extending by
// caret commands, words, deleting, and the selected text as lines.
#include <algorithm>
#include <climits>

#include "editor/text/LineWords.h"
#include "editor/text/MemoSource.h"
#include "platform/rtl/Guards.h"

namespace {
constexpr Integer MaxInt = INT_MAX;
}

// Right means different things by type: a stream selection ends before that column, a block
// includes it. The corners are returned as stored, without putting them in order.
TRect TCustomMemoSource::GetSelectionRect() const {
  return {FTopLeft->CharPos, FTopLeft->LinePos, FBottomRight->CharPos, FBottomRight->LinePos};
}

bool TCustomMemoSource::IsSelectionEmpty(TSelectionType Type) const {
  const TRect R = GetSelectionRect();
  // Because Right is included in a block, equal Left and Right still hold one column. The same
  // corners on one line are an empty stream selection.
  if (Type == stBlockSel) return R.Bottom < R.Top || R.Right < R.Left;
  if (Type == stStreamSel) return R.Bottom < R.Top || (R.Top == R.Bottom && R.Left >= R.Right);
  return true;
}

void TCustomMemoSource::DoGetSelectionType(TSelectionType& SelType) {
  // The block option overrides the type asked for: a block request under bkStreamSel becomes a
  // stream. The event handler runs last, also for stNotSelected, and can replace the result.
  if (SelType != stNotSelected) {
    switch (FBlockOption) {
      case bkStreamSel: SelType = stStreamSel; break;
      case bkBlockSel: SelType = stBlockSel; break;
      case bkNone: SelType = stNotSelected; break;
      case bkBoth: break;
    }
  }
  if (OnGetSelectionType.Assigned()) OnGetSelectionType(this, SelType);
}

void TCustomMemoSource::SetSelectionType(TSelectionType Value) {
  if (Value == FSelectionType) return;
  BeginUpdate(MemoCode::SelectionType);
  DoGetSelectionType(Value);
  FSelectionType = Value;
  EndUpdate();
}

void TCustomMemoSource::DoSetSelectionRect(const TRect& R) {
  // Negative values become 0, but the corners are not sorted, so callers have to pass them in
  // order.
  FTopLeft->CharPos = std::max(R.Left, 0);
  FTopLeft->LinePos = std::max(R.Top, 0);
  FBottomRight->CharPos = std::max(R.Right, 0);
  FBottomRight->LinePos = std::max(R.Bottom, 0);
}

void TCustomMemoSource::SetSelectionRect(const TRect& R) {
  BeginUpdate(MemoCode::SelectionRect);
  DoSetSelectionRect(R);
  EndUpdate();
}

void TCustomMemoSource::SetSelection(TSelectionType Type, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  BeginUpdate(MemoCode::SetSelection);
  // The type is stored as given, without passing through DoGetSelectionType, so neither the block
  // option nor the event applies here.
  FSelectionType = Type;
  DoSetSelectionRect({Left, Top, Right, Bottom});
  EndUpdate();
}

void TCustomMemoSource::SetBlockOption(TBlockOption Value) {
  if (Value == FBlockOption) return;
  FBlockOption = Value;
  // An existing selection is converted with its corners unchanged. bkBoth accepts either type, so
  // T then stays as it is and nothing is reported.
  if (!HasSelection()) return;
  TSelectionType T = FSelectionType;
  if (Value == bkNone)
    T = stNotSelected;
  else if (Value == bkBlockSel)
    T = stBlockSel;
  else if (Value == bkStreamSel)
    T = stStreamSel;
  if (T == FSelectionType) return;
  BeginUpdate(MemoCode::SelectionType);
  FSelectionType = T;
  EndUpdate();
}

bool TCustomMemoSource::IsCaretAtCorner(Integer Column, Integer Line) const {
  const TRect R = GetSelectionRect();
  switch (FSelectionType) {
    case stStreamSel:
      return (Column == R.Left && Line == R.Top) || (Column == R.Right && Line == R.Bottom);
    case stBlockSel:
      // A block can be extended from each of its four corners, a stream selection only from its
      // two ends.
      return (Line == R.Top || Line == R.Bottom) && (Column == R.Left || Column == R.Right);
    default: return true;
  }
}

Integer TCustomMemoSource::ExtendSelection(TSelectionType Type, TCaretCommand Move) {
  DoGetSelectionType(Type);
  BeginUpdate(MemoCode::ExtendSelection);
  // Keeps EndUpdate from dropping the selection because the caret moved.
  ++SkipClearSelection;
  try {
    const Integer A = FCaret->CharPos, B = FCaret->LinePos;
    TRect R = GetSelectionRect();
    if (HasSelection() && IsCaretAtCorner(A, B)) {
      if (Move) (this->*Move)();
      const Integer C = FCaret->CharPos, D = FCaret->LinePos;
      if (FSelectionType == stBlockSel) {
        // Picks the side the caret was on. With columns 2 to 5 and the caret at 5, 2 < 5 moves
        // Right. When both sides are equal the direction of the move decides: from 5 to 6 moves
        // Right, from 5 to 4 moves Left.
        const bool ChangeRight = R.Left == R.Right ? R.Left < C : R.Left < A;
        (ChangeRight ? R.Right : R.Left) = C;
        const bool ChangeBottom = R.Top == R.Bottom ? R.Top < D : R.Top < B;
        (ChangeBottom ? R.Bottom : R.Top) = D;
        // The caret may have crossed the opposite side, and the rectangle has to stay ordered.
        if (R.Right < R.Left) std::swap(R.Left, R.Right);
        if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
      } else {
        if (A == R.Left && B == R.Top) {
          R.Left = C;
          R.Top = D;
        } else {
          R.Right = C;
          R.Bottom = D;
        }
        // The moved end has passed the fixed one. On one line with 4 to 8 selected and the caret
        // going from 4 to 10, Left becomes 10 and the swap gives 8 to 10.
        if (R.Bottom < R.Top || (R.Top == R.Bottom && R.Right < R.Left)) {
          std::swap(R.Left, R.Right);
          std::swap(R.Top, R.Bottom);
        }
      }
    } else {
      // No selection to extend, so a new one runs between the old caret (A, B) and the new one (C,
      // D). The branches below put the earlier point first.
      R = {A, B, A, B};
      if (Move) (this->*Move)();
      const Integer C = FCaret->CharPos, D = FCaret->LinePos;
      if (D == B) {
        R.Left = std::min(A, C);
        R.Right = std::max(A, C);
      } else if (D < B) {
        R.Top = D;
        R.Left = C;
      } else {
        R.Bottom = D;
        R.Right = C;
      }
      if (Type == stBlockSel && R.Right < R.Left) std::swap(R.Left, R.Right);
    }
    DoSetSelectionRect(R);
    FSelectionType = Type;
  } catch (...) {
    --SkipClearSelection;
    EndUpdate();
    throw;
  }
  // The group is closed while SkipClearSelection is still raised, since EndUpdate tests it.
  EndUpdate();
  --SkipClearSelection;
  return 0;
}

void TCustomMemoSource::MarkBlockBegin() {
  BeginUpdate(MemoCode::MarkBlockBegin);
  FTopLeft->Assign(FCaret);
  // If the other corner lies before the new one, EndUpdate turns the selection off again but
  // leaves the corners stored. MarkBlockEnd can therefore complete the pair later, after the caret
  // has moved.
  if (!HasSelection()) FSelectionType = stStreamSel;
  EndUpdate();
}

void TCustomMemoSource::MarkBlockEnd() {
  BeginUpdate(MemoCode::MarkBlockEnd);
  FBottomRight->Assign(FCaret);
  if (!HasSelection()) FSelectionType = stStreamSel;
  EndUpdate();
}

void TCustomMemoSource::SelectAll() {
  if (FBlockOption == bkNone) return;
  BeginUpdate(MemoCode::SelectAll);
  ++SkipClearSelection;
  try {
    // The old selection is dropped before the caret moves. The result is a stream selection even
    // when the block option asks for blocks.
    FSelectionType = stNotSelected;
    SetCaret(0, 0);
    FTopLeft->Assign(FCaret);
    CaretToFileEnd();
    FBottomRight->Assign(FCaret);
    FSelectionType = stStreamSel;
  } catch (...) {
    --SkipClearSelection;
    EndUpdate();
    throw;
  }
  EndUpdate();
  --SkipClearSelection;
}

void TCustomMemoSource::SelectLine() {
  const Integer L = FCaret->LinePos;
  // Ends at column 0 of the next line, so the line break belongs to the selection.
  SetSelection(stStreamSel, 0, L, 0, L + 1);
}

void TCustomMemoSource::GetWordBounds(Integer Column, Integer Line, TWordSelectionType Type, Integer& Stop,
                                      Integer& Start) {
  // Start and Stop are 1-based and both included; 0 and 0 mean that no word was found. The scan
  // uses the expanded line, so the positions are display columns.
  Stop = Start = 0;
  const AnsiString S = GetExpandedLine(Line);
  const Integer Len = Integer(S.size());
  if (Len == 0) return;
  const TLineWords Words(*this, Line, S);
  // 1-based positions.
  auto Delim = [&](Integer P) { return Words.Delimiter(P - 1); };
  auto Same = [&](Integer P, Integer Q) { return Words.SameWord(P - 1, Q - 1); };
  Integer P = std::min(Column + 1, Len);
  // Starts at the character right of the caret and looks left for a word, stepping over
  // delimiters. In "ab  cd" Column 3 gives P = 4, Q goes back to 2 and then to 1, and the result
  // is Start 1, Stop 2. Only when nothing lies to the left does the search go right.
  Integer Q = P;
  while (Q >= 1 && Delim(Q)) --Q;
  if (Q >= 1) {
    const Integer Word = Q;
    while (Q > 1 && !Delim(Q - 1) && Same(Q - 1, Word)) --Q;
    P = Q;
  }
  while (P <= Len && Delim(P)) ++P;
  if (P > Len) return;
  Start = P;
  Stop = P;
  while (Stop < Len && !Delim(Stop + 1) && Same(Stop + 1, Start)) ++Stop;
  // Stop is 1-based, so S[Stop] is the character just after the word. At most one blank is taken.
  if (Type == wsWordWithSpace && Stop < Len && S[size_t(Stop)] == ' ') ++Stop;
  if (Type == wsUntilNextWord)
    while (Stop < Len && Delim(Stop + 1)) ++Stop;
}

void TCustomMemoSource::GetWordAt(Integer Column, Integer Line, AnsiString& Text) {
  Integer Stop = 0, Start = 0;
  GetWordBounds(Column, Line, wsWordOnly, Stop, Start);
  if (Stop < Start || (Stop == 0 && Start == 0)) {
    Text.clear();
    return;
  }
  // From 1-based and inclusive to offset and length: Start 3 and Stop 5 give substr(2, 3).
  Text = GetExpandedLine(Line).substr(size_t(Start - 1), size_t(Stop - Start + 1));
}

void TCustomMemoSource::SelectWord(TWordSelectionType Type) {
  BeginUpdate(MemoCode::SelectWord);
  ++SkipClearSelection;
  try {
    FSelectionType = stNotSelected;
    const Integer L = FCaret->LinePos;
    Integer Stop = 0, Start = 0;
    GetWordBounds(FCaret->CharPos, L, Type, Stop, Start);
    if (Start > 0) {
      SetCaret(Stop, L);
      FSelectionType = stStreamSel;
      // Left is 0-based and Right excluded, so the word at 1 to 2 becomes columns 0 to 2.
      DoSetSelectionRect({Start - 1, L, Stop, L});
    }
  } catch (...) {
    --SkipClearSelection;
    EndUpdate();
    throw;
  }
  EndUpdate();
  --SkipClearSelection;
}

void TCustomMemoSource::SelectWordForDelete() {
  BeginUpdate(MemoCode::SelectWord);
  FSelectionType = stNotSelected;
  const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
  Integer Stop = 0, Start = 0;
  GetWordBounds(Col, L, wsWordWithSpace, Stop, Start);
  // The word ends at or before the character right of the caret, so the range is widened to the
  // next word. In "ab  cd" with the caret at 2, the first call stops at 3 and the second at 4.
  if (Stop <= Col + 1) GetWordBounds(Col, L, wsUntilNextWord, Stop, Start);
  if (Stop > Col) {
    FSelectionType = stStreamSel;
    // Starts at the caret and not at the word's start, so the part of a word left of the caret
    // survives.
    DoSetSelectionRect({Col, L, Stop, L});
  }
  EndUpdate();
}

void TCustomMemoSource::CaretToSelectionStart() {
  if (!HasSelection()) return;
  ++SkipClearSelection;
  SetCaret(FTopLeft->CharPos, FTopLeft->LinePos);
  --SkipClearSelection;
}

void TCustomMemoSource::CaretToSelectionEnd() {
  if (!HasSelection()) return;
  // Without this the caret move could unselect the very selection it goes to.
  ++SkipClearSelection;
  SetCaret(FBottomRight->CharPos, FBottomRight->LinePos);
  --SkipClearSelection;
}

void TCustomMemoSource::DeleteSelection() {
  if (!HasSelection()) return;
  BeginUpdate(MemoCode::DeleteSelection);
  BeginInBlock();
  TPosition* CaretCopy = nullptr;
  try {
    const TRect R = GetSelectionRect();
    if (FSelectionType == stStreamSel && R.Top < R.Bottom) {
      // The last line's selected head goes first, while the line numbers above it still hold. The
      // column is limited to the line's display width, as the corner may lie beyond its text.
      SetCaret(std::min(R.Right, CharToVisualIndex(GetLineText(R.Bottom), Integer(GetLineText(R.Bottom).size()))),
               R.Bottom);
      // The copy is tracked and moves with the deletions below, so it still marks the right place
      // in the text afterwards.
      CaretCopy = CopyPosition(FCaret);
      DeleteToLineStart();
      for (Integer I = R.Top + 1; I < R.Bottom; ++I) {
        SetCaret(0, R.Top + 1);
        DeleteLine();
      }
      SetCaret(R.Left, R.Top);
      // Clears the rest of the first line, so that DeleteKey runs at its end and joins the remains
      // of the last line to it.
      DeleteChars(MaxInt);
      DeleteKey();
    } else if (!IsSelectionEmpty(FSelectionType)) {
      CaretCopy = CopyPosition(FCaret);
      // A block includes its right column, hence one more.
      const Integer Width = R.Right - R.Left + (FSelectionType == stBlockSel ? 1 : 0);
      for (Integer Line = R.Top; Line <= R.Bottom; ++Line) {
        const AnsiString& S = GetLineText(Line);
        Integer From = R.Left, To = R.Left + Width;
        // TABs make the same display columns fall on different characters from line to line, so
        // both edges are converted for each line. A left edge inside a TAB moves to where that TAB
        // begins.
        VisualToCharIndex(S, From);
        VisualToCharIndex(S, To);
        Integer StartCol = CharToVisualIndex(S, From);
        SetCaret(StartCol, Line);
        if (To > From) DeleteChars(To - From);
      }
    }
    FSelectionType = stNotSelected;
    TPosition* Copy = CaretCopy;
    // RestorePosition deletes the copy. The member of this scope is emptied first, so that the
    // handler below does not delete it again if moving the caret throws.
    CaretCopy = nullptr;
    RestorePosition(Copy);
  } catch (...) {
    delete CaretCopy;
    EndInBlock();
    EndUpdate();
    throw;
  }
  EndInBlock();
  EndUpdate();
}

void TCustomMemoSource::GetSelectedColumns(Integer Line, Integer& Start, Integer& Stop) const {
  Start = Stop = 0;
  const TRect R = GetSelectionRect();
  if (FSelectionType == stStreamSel) {
    if (Line < R.Top || Line > R.Bottom) return;
    if (R.Top == R.Bottom) {
      Start = R.Left;
      Stop = R.Right;
    } else if (Line == R.Top) {
      Start = R.Left;
      Stop = MaxInt;
    } else if (Line == R.Bottom) {
      Stop = R.Right;
    } else {
      Stop = MaxInt;
    }
  } else if (FSelectionType == stBlockSel) {
    if (Line < R.Top || Line > R.Bottom) return;
    Start = R.Left;
    Stop = R.Right + 1;
  }
}

bool TCustomMemoSource::IsInSelection(Integer Column, Integer Line) const {
  Integer Start, Stop;
  GetSelectedColumns(Line, Start, Stop);
  return Start <= Column && Column < Stop;
}

// Word deletions select up to the boundary and delete that, leaving the
// previous selection as it was.
static void DeleteToTarget(TCustomMemoSource& Src, Integer Code, TCaretCommand Move, bool WordForDelete) {
  Src.BeginUpdate(Code);
  const TSelectionType OldType = Src.GetSelectionType();
  const TRect OldRect = Src.GetSelectionRect();
  {
    TUpdateGuard Update(Src, UpdateBegun);
    if (WordForDelete) {
      Src.SelectWordForDelete();
    } else {
      const Integer A = Src.GetCaretChar(), B = Src.GetCaretLine();
      ++Src.SkipClearSelection;
      (Src.*Move)();
      --Src.SkipClearSelection;
      const Integer C = Src.GetCaretChar(), D = Src.GetCaretLine();
      // A move to the left puts the new caret before the old one, so the two points change places
      // to keep the corners ordered.
      if (D > B || (D == B && C > A))
        Src.SetSelection(stStreamSel, A, B, C, D);
      else
        Src.SetSelection(stStreamSel, C, D, A, B);
    }
    // A move that got nowhere, such as at the end of the text, leaves an empty selection and
    // nothing to delete.
    if (Src.HasSelection() && !Src.IsSelectionEmpty(stStreamSel)) Src.DeleteSelection();
    if (OldType != stNotSelected) Src.SetSelection(OldType, OldRect.Left, OldRect.Top, OldRect.Right, OldRect.Bottom);
  }
}

void TCustomMemoSource::DeleteToNextWord() {
  DeleteToTarget(*this, MemoCode::DeleteToNextWord, &TCustomMemoSource::WordRight, false);
}

void TCustomMemoSource::DeleteWordLeft() {
  DeleteToTarget(*this, MemoCode::DeleteWordLeft, &TCustomMemoSource::WordLeft, false);
}

void TCustomMemoSource::DeleteWordRight() {
  AnsiString S = GetExpandedLine(FCaret->LinePos);
  size_t N = S.size();
  while (N > 0 && Byte(S[N - 1]) <= 32) --N;
  // Only blanks are left after the caret, so the caret goes to the line's end and DeleteChar works
  // there. With "ab  " and the caret at 3, N is 2 and the caret moves to 4.
  if (FCaret->CharPos >= Integer(N)) {
    BeginUpdate(MemoCode::DeleteToNextWord);
    {
      TUpdateGuard Update(*this, UpdateBegun);
      if (FCaret->CharPos < Integer(S.size())) SetCaret(Integer(S.size()), FCaret->LinePos);
      DeleteChar();
    }
    return;
  }
  DeleteToTarget(*this, MemoCode::DeleteToNextWord, nullptr, true);
}

// ---------------------------------------------------------------------------
// TSelectionStrings

Integer TSelectionStrings::GetCount() const {
  if (!FSource->HasSelection()) return 0;
  const TRect R = FSource->GetSelectionRect();
  // Corners in the wrong order would give a negative count.
  return std::max(R.Bottom - R.Top + 1, 0);
}

AnsiString TSelectionStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  const TRect R = FSource->GetSelectionRect();
  const Integer Line = R.Top + Index;
  // With the store's raw flag set the text holds TABs: display columns map
  // to its characters, and attributes are the stored ones, a byte for each.
  const bool Raw = FSource->GetStrings()->Raw;
  const AnsiString Text = FSource->GetLines()->GetStrings(Line);
  AnsiString S;
  if (WithAttributes && Raw) {
    FSource->GetColorData(Line, S);
    // One attribute byte for each stored character lets the indexes found in Text cut S as well.
    S.resize(Text.size(), '\0');
  } else if (WithAttributes) {
    FSource->GetExpandedColorData(Line, S);
  } else {
    S = Text;
  }
  const char Pad = WithAttributes ? '\0' : ' ';
  // Clamping to S keeps the substr calls below from throwing when the selection reaches past a
  // short line.
  auto ToIndex = [&](Integer Col) {
    if (Raw) FSource->VisualToCharIndex(Text, Col);
    return std::clamp<Integer>(Col, 0, Integer(S.size()));
  };
  if (FSource->GetSelectionType() == stBlockSel) {
    const Integer Width = R.Right - R.Left + 1;
    const Integer From = ToIndex(R.Left), To = ToIndex(R.Right + 1);
    AnsiString Part = S.substr(size_t(From), size_t(To - From));
    // Short lines are filled so that each line of a block has the same width: 3 characters in a
    // block of 5 columns get 2 fill characters.
    if (!Raw && Integer(Part.size()) < Width) Part.append(size_t(Width - Integer(Part.size())), Pad);
    if (Raw) {
      const AnsiString TextPart = Text.substr(size_t(From), size_t(To - From));
      // In raw text one TAB covers several columns, so the missing width is counted in display
      // columns and not in characters.
      const Integer Shown = FSource->CharToVisualIndex(TextPart, Integer(TextPart.size()));
      if (Shown < Width) Part.append(size_t(Width - Shown), Pad);
    }
    return Part;
  }
  Integer From = 0, To = Integer(S.size());
  // Only the first and last lines are cut; lines between them are returned whole.
  if (R.Top == R.Bottom) {
    From = ToIndex(R.Left);
    To = ToIndex(R.Right);
  } else if (Index == 0) {
    From = ToIndex(R.Left);
  } else if (Line == R.Bottom) {
    To = ToIndex(R.Right);
  }
  return To > From ? S.substr(size_t(From), size_t(To - From)) : AnsiString();
}

AnsiString TSelectionStrings::GetTextStr() const {
  AnsiString Result;
  const Integer N = GetCount();
  for (Integer I = 0; I < N; ++I) {
    // Breaks go between lines only, so the text ends without one.
    if (I > 0) Result += sLineBreak;
    Result += Get(I);
  }
  return Result;
}

void TSelectionStrings::Clear() { FSource->DeleteSelection(); }

TSelectionReading::TSelectionReading(TCustomMemoSource& ASource, bool ARaw)
    : FStore(ASource.GetStrings()), FSel(ASource.GetSelectionStrings()), FOldRaw(FStore->Raw) {
  // Raw decides whether Get cuts stored or expanded text. The old value was saved in the
  // initializer list, and the destructor puts it back.
  FStore->Raw = ARaw;
}

TSelectionReading::~TSelectionReading() {
  FStore->Raw = FOldRaw;
  FSel->WithAttributes = false;
}
