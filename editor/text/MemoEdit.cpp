// The elementary edits of the memo source and the key commands built on them.
#include <algorithm>
#include <climits>

#include "editor/text/LineWords.h"
#include "editor/text/MemoSource.h"
#include "platform/rtl/Guards.h"

#include <cstring>

namespace {
constexpr Integer MaxInt = INT_MAX;
// One flag for the whole program: switching the mode through one memo source switches it for every
// other.
bool GOverwriteMode = false;

// Counts TAB and the control characters as blanks too. The cast matters where char is signed:
// without it bytes from 0x80 up would be negative and pass as blanks.
bool IsBlankChar(char C) { return Byte(C) <= 32; }

// Where a display column falls in a stored line.
struct TColumnSpot {
  Integer Index = 0;  // character under the column (the text's length beyond its end)
  Integer Start = 0;  // display column where that character starts
  Integer End = 0;    // display column after it
  bool InTab = false; // strictly inside an expanded TAB (not at its start)
};
}  // namespace

// Maps a display column to the stored character that covers it. With a first tab stop of 8, column
// 5 of "ab", TAB, "c" gives Index 2, Start 2, End 8 and InTab true. A column past the end gives
// the text's length as Index, with Start and End both at the line's width.
static TColumnSpot LocateColumn(const TCustomMemoSource& Src, const AnsiString& S, Integer Column) {
  TColumnSpot R;
  if (Column >= 0 && !std::memchr(S.data(), '\t', std::min(S.size(), size_t(Column) + 1))) {
    // One column per character up to the one asked for.
    R.Index = R.Start = std::min(Column, Integer(S.size()));
    R.End = Column < Integer(S.size()) ? Column + 1 : R.Start;
    return R;
  }
  Integer Col = 0, StopIndex = 0;
  for (Integer I = 0; I < Integer(S.size()); ++I) {
    Integer Next = Col + 1;
    if (S[size_t(I)] == '\t') {
      // The first stop strictly beyond Col ends the TAB, so a TAB that starts right on a stop runs
      // to the next one and is at least one column wide. StopIndex only moves forward, which
      // relies on the stops ascending.
      Integer Stop = Src.GetTabStop(StopIndex);
      while (Stop < Col + 1) Stop = Src.GetTabStop(++StopIndex);
      Next = Stop;
    }
    if (Column < Next) {
      R.Index = I;
      R.Start = Col;
      R.End = Next;
      R.InTab = S[size_t(I)] == '\t' && Column > Col;
      return R;
    }
    Col = Next;
  }
  R.Index = Integer(S.size());
  R.Start = R.End = Col;
  return R;
}

static Integer DisplayLength(const TCustomMemoSource& Src, const AnsiString& S) {
  return Src.CharToVisualIndex(S, Integer(S.size()));
}

// ---------------------------------------------------------------------------
// Elementary edits

void TCustomMemoSource::MoveCaret(Integer DeltaLine, Integer DeltaChar) {
  if (CaretMoveHook.Assigned()) CaretMoveHook(this, DeltaLine, DeltaChar);
  const Integer L = FCaret->LinePos, C = FCaret->CharPos;
  if (L + DeltaLine < 0) DeltaLine = -L;
  if (C + DeltaChar < 0) DeltaChar = -C;
  if (!FOptions.Contains(soBeyondFileEnd) && DeltaLine > 0) {
    const Integer Count = GetLineCount();
    const Integer LastLine = Count > 0 ? Count - 1 : 0;
    if (L + DeltaLine > LastLine) DeltaLine = LastLine - L;
  }
  const Integer NL = L + DeltaLine;
  if (FOptions.Contains(soLimitEOL)) {
    const Integer Len = DisplayLength(*this, GetLineText(NL));
    if (C + DeltaChar > Len) DeltaChar = std::max(Len, 0) - C;
  }
  if (FOptions.Contains(soCursorAlwaysOnTabs)) {
    const Integer Target = C + DeltaChar;
    const TColumnSpot Spot = LocateColumn(*this, GetLineText(NL), Target);
    // Goes to the nearer edge of the TAB, and a tie goes right: in a TAB over columns 0 to 8,
    // target 3 lands on 0 and target 4 on 8.
    if (Spot.InTab) DeltaChar = (Target - Spot.Start < Spot.End - Target ? Spot.Start : Spot.End) - C;
  }
  // A step never ends inside a cluster: it goes on over the marks.
  if (!FManualPosition && (DeltaLine != 0 || DeltaChar != 0))
    DeltaChar = ClusterEdge(NL, C + DeltaChar, DeltaChar > 0) - C;
  if (DeltaLine == 0 && DeltaChar == 0 && !FGotoBookmark) return;
  BeginUpdate(MemoCode::MoveCaret);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    // Must run before SetCaretDirect, since the trimming works on the line the caret is still on.
    // Passing false cuts the blanks without an undo record.
    if (DeltaLine != 0) TrimTrailingBlanks(false);
    // The record holds the clamped distances rather than positions, so it describes the step
    // really taken.
    if (TUndoRecord* R = AddUndoRecord(ukCaretMove)) {
      R->ValueA = DeltaLine;
      R->ValueB = DeltaChar;
    }
    SetCaretDirect(C + DeltaChar, NL);
    if (FManualPosition && NL < GetLineCount()) ExpandHiddenAbove(NL);
  }
}

// Inserts at the caret but leaves moving the caret to the caller, who can step by FInsertedLength
// as TabKey does. Returns false, with no text inserted, for an empty text or a read-only line.
bool TCustomMemoSource::InsertText(const AnsiString& Text) {
  if (Text.empty()) return false;
  BeginUpdate(MemoCode::InsertText);
  bool Done = false;
  try {
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    // The caret may stand below the last line, and an empty document has no lines at all, so the
    // missing lines are added until line L exists.
    if (L >= GetLineCount()) {
      const Integer From = GetLineCount();
      while (L >= GetLineCount()) FStrings->Insert(GetLineCount(), AnsiString());
      MarkLinesChanged(From, MaxInt);
    }
    if (!IsLineReadOnly(L)) {
      TStringItem* Item = GetLineItem(L);
      const bool Keeps = ParserKeepsAttributes();
      AnsiString NewAttrs;
      if (Keeps) {
        if (FHasNextInsertAttrs) {
          NewAttrs = FNextInsertAttrs;
          // One attribute per byte of Text: a shorter string is filled up with zeros, a longer one
          // is cut.
          NewAttrs.resize(Text.size(), '\0');
        } else {
          NewAttrs.assign(Text.size(), char(GetAttributeAt(Col, L)));
        }
        // Text and attributes are edited at the same index below, so their lengths have to agree
        // first.
        AdjustAttrLength(Item);
      }
      FHasNextInsertAttrs = false;
      AnsiString& S = Item->Text;
      // Padding up to a caret beyond the end, and the part of a TAB left of
      // the caret, are stored in front of the text and undone with it.
      const Integer OldLen = DisplayLength(*this, S);
      const TColumnSpot Spot = LocateColumn(*this, S, Col);
      const Integer Prefix = OldLen < Col ? Col - OldLen : Spot.InTab ? Col - Spot.Start : 0;
      const Integer LenBefore = OldLen;
      // Inserted in place: no joined copy of the run per call.
      S.insert(size_t(Spot.Index), Text);
      // Goes in at the same index after the text, which leaves the spaces before it. In the TAB
      // case the TAB itself ends up behind both.
      if (Prefix > 0) S.insert(size_t(Spot.Index), size_t(Prefix), ' ');
      if (Keeps) {
        // Read before the inserts, because afterwards this index belongs to the new text. Past the
        // end there is no character to copy from, so the spaces get 0.
        const char TabAttr = Spot.Index < Integer(Item->Attributes.size()) ? Item->Attributes[size_t(Spot.Index)] : '\0';
        Item->Attributes.insert(size_t(Spot.Index), NewAttrs);
        if (Prefix > 0) Item->Attributes.insert(size_t(Spot.Index), size_t(Prefix), TabAttr);
        AdjustAttrLength(Item);
      }
      Item->Flags &= Byte(~lfParsed);
      // Without TABs each byte takes one column. A TAB's width depends on where it lands, so the
      // whole line is measured again: a TAB put behind "ab" with a first stop of 8 adds 6 columns.
      FInsertedLength = Text.find('\t') != AnsiString::npos ? DisplayLength(*this, S) - LenBefore : Integer(Text.size());
      const Integer StoredLen = Prefix + Integer(Text.size());
      const Integer TextLen = Integer(Text.size());
      if (StoredLen != TextLen) {
        // Undo must delete the spaces put in front and land back inside the TAB.
        BeginUndoBlock();
        // For a prefix of 3 and a text of 1, the records are a move of -3, an insert of 4 and a
        // move of +3. Undone from the last to the first, the caret goes back 3, 4 characters go,
        // and the caret returns to its column.
        if (TUndoRecord* R = AddUndoRecord(ukCaretMove)) R->ValueB = TextLen - StoredLen;
        if (TUndoRecord* R = AddUndoRecord(ukInsertText)) R->ValueA = StoredLen;
        if (TUndoRecord* R = AddUndoRecord(ukCaretMove)) R->ValueB = StoredLen - TextLen;
        EndUndoBlock();
      } else if (TUndoRecord* R = AddUndoRecord(ukInsertText)) {
        R->ValueA = StoredLen;
      }
      FBookmarks.ShiftColumns(L, Col, FInsertedLength);
      AdjustPositions(1, FInsertedLength);
      if (ReparseLine(L))
        UpdateLongestLine();
      else
        LongestAfterInsert(L);
      Done = true;
    }
  } catch (...) {
    // The pending attributes belong to the failed call; left set, they would colour whatever is
    // inserted next.
    FHasNextInsertAttrs = false;
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Done;
}

// Hands the attributes to InsertText through members that serve one insertion. FInsertedLength is
// zeroed beforehand so a refused insertion returns 0, and the flag is cleared again because
// InsertText can return before it reaches its own reset.
Integer TCustomMemoSource::InsertTextWithAttrs(const AnsiString& Text, const AnsiString& Attrs) {
  FNextInsertAttrs = Attrs;
  FHasNextInsertAttrs = true;
  FInsertedLength = 0;
  InsertText(Text);
  FHasNextInsertAttrs = false;
  return FInsertedLength;
}

// Count is in stored characters, not display columns, and stops at the line's end, so MaxInt means
// the rest of the line. It never joins lines; DeleteChar does that.
void TCustomMemoSource::DeleteChars(Integer Count) {
  const Integer L = FCaret->LinePos;
  if (Count <= 0 || L >= GetLineCount() || IsLineReadOnly(L)) return;
  Integer Col = FCaret->CharPos;
  if (Col >= DisplayLength(*this, GetLineText(L))) return;
  BeginUpdate(MemoCode::DeleteChars);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    TColumnSpot Spot = LocateColumn(*this, GetLineText(L), Col);
    if (Spot.InTab) {
      // Split the TAB: its part up to the caret becomes spaces, so the
      // deletion starts at a plain space and the TAB keeps the rest.
      BeginUndoBlock();
      // For a TAB over columns 2 to 8 and the caret at 5: the caret goes to 2, four spaces fill
      // columns 2 to 5, and the TAB now starts at 6. Back at column 5 the caret stands on the last
      // of those spaces.
      MoveCaret(0, Spot.Start - Col);
      InsertText(AnsiString(size_t(Col - Spot.Start + 1), ' '));
      MoveCaret(0, Col - FCaret->CharPos);
      EndUndoBlock();
      // Read back rather than assumed, since MoveCaret may clamp or snap the column.
      Col = FCaret->CharPos;
      Spot = LocateColumn(*this, GetLineText(L), Col);
    }
    TStringItem* Item = GetLineItem(L);
    const bool Keeps = ParserKeepsAttributes();
    if (Keeps) AdjustAttrLength(Item);
    AnsiString& S = Item->Text;
    const Integer LenBefore = DisplayLength(*this, S);
    const size_t From = size_t(Spot.Index);
    const size_t N = std::min(size_t(Count), S.size() - From);
    const AnsiString Deleted = S.substr(From, N);
    AnsiString DeletedAttrs;
    S.erase(From, N);
    if (Keeps) {
      DeletedAttrs = Item->Attributes.substr(From, N);
      Item->Attributes.erase(From, N);
    }
    Item->Flags &= Byte(~lfParsed);
    // Columns lost, which can differ from N: a TAB 8 wide is one character but 8 columns, and a
    // letter removed before a TAB may cost no width because the TAB grows to fill it.
    const Integer Width = LenBefore - DisplayLength(*this, S);
    if (TUndoRecord* R = AddUndoRecord(ukDeleteChars)) {
      R->Text = Deleted;
      R->Attrs = DeletedAttrs;
    }
    // A document whose only line is empty is kept as zero lines; InsertText and InsertLineBreak
    // create the line again when needed. Item and S must not be used past this point.
    if (GetLineCount() == 1 && GetLineText(0).empty()) FStrings->Clear();
    AdjustPositions(4, Width);
    FBookmarks.ShiftColumns(L, Col + Width - 1, -Width);
    // A shortened line may lose its place as the longest to any other line, so that case needs the
    // full search.
    const bool WasLongest = FLongestIndex == L;
    if (ReparseLine(L) || WasLongest) UpdateLongestLine();
  }
}

// Splits the caret's line and leaves the caret where it was; NewLine and OpenLine place it
// afterwards. A read-only line is not split.
void TCustomMemoSource::InsertLineBreak() {
  BeginUpdate(MemoCode::LineBreak);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    if (GetLineCount() == 0) {
      FStrings->Insert(0, AnsiString());
      MarkLinesChanged(0, 0);
    }
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    if (L < GetLineCount() && !IsLineReadOnly(L)) {
      ExpandCollapsedHead(L);
      const bool Keeps = ParserKeepsAttributes();
      Integer SplitAttr = -1;
      // Read before the text is cut, then made the default attribute below. Undo and import are
      // left out, so neither changes the default.
      if (Keeps && !FInUndo && !InImport) SplitAttr = GetAttributeAt(Col, L);
      FStrings->Insert(L + 1, AnsiString());
      TStringItem* Item = GetLineItem(L);
      TStringItem* NewItem = GetLineItem(L + 1);
      // A break at column 0 moves the whole text down, so the line's data goes with it.
      if (Col == 0) NewItem->SetLineData(Item->LineData());
      // A line broken in two stays in its paragraph and keeps its direction.
      // An import states each line's itself.
      if (!InImport) {
        NewItem->RightToLeft = Item->RightToLeft;
        NewItem->DirectionStated = Item->DirectionStated;
      }
      const bool WasEmpty = Item->Text.empty();
      if (Keeps) AdjustAttrLength(Item);
      // A break inside a TAB cuts at the TAB's own index, so the whole TAB goes to the new line.
      // Past the end the index is the text's length and the new line is empty.
      const TColumnSpot Spot = LocateColumn(*this, Item->Text, Col);
      NewItem->Text = Item->Text.substr(size_t(Spot.Index));
      Item->Text.resize(size_t(Spot.Index));
      if (Keeps) {
        if (SplitAttr >= 0) {
          DefaultAttribute = SplitAttr;
          DefaultAttributeUse = true;
        }
        NewItem->Attributes = Item->Attributes.substr(size_t(Spot.Index));
        Item->Attributes.resize(size_t(Spot.Index));
      }
      Item->Flags &= Byte(~lfParsed);
      // Lines first, then columns, because the second call looks for the bookmarks on line L + 1.
      // With a break at column 10, a bookmark at column 12 ends up at column 2 of the new line.
      FBookmarks.ShiftLines(L, Col, 1);
      FBookmarks.ShiftColumns(L + 1, Col - 1, -Col);
      ShiftHiddenLines(L, 1);
      LineBreakInRegion(L);
      ReparseLine(L);
      // When no text stays behind, or there was none, the marks, style and object move to the new
      // line and the old one is cleared, so they are not held twice.
      if (Col == 0 || WasEmpty) {
        NewItem->Marks = Item->Marks;
        NewItem->LineStyle = Item->LineStyle;
        NewItem->SetObjects(Item->Objects());
        Item->Marks = 0;
        Item->LineStyle = 0;
        Item->SetObjects(nullptr);
      }
      if (FLongestIndex == L)
        UpdateLongestLine();
      else if (FLongestIndex > L)
        ++FLongestIndex;
      AddUndoRecord(ukLineBreak);
      // Runs after the line-break record, so undo puts the blanks back first and joins the lines
      // after that.
      if (!FInUndo) TrimTrailingBlanks(true);
      AdjustPositions(2, 0);
      MarkLinesChanged(L, MaxInt);
    }
  }
}

// Joins the next line to the caret's line; with the caret before the end of the text it returns
// without joining. Removing characters is the work of DeleteChars.
void TCustomMemoSource::DeleteChar() {
  Integer L = FCaret->LinePos;
  const Integer Col = FCaret->CharPos;
  if (FInUndo && L < GetLineCount() && !IsLineReadOnly(L)) {
    // Undoing a break that trimmed blanks: what lies beyond the caret is
    // only those blanks, and the join puts the caret's column back.
    TStringItem* Item = GetLineItem(L);
    const TColumnSpot Spot = LocateColumn(*this, Item->Text, Col);
    if (Spot.Index < Integer(Item->Text.size()) &&
        std::all_of(Item->Text.begin() + Spot.Index, Item->Text.end(), IsBlankChar)) {
      BeginUpdate(MemoCode::DeleteChar);
      Item->Text.resize(size_t(Spot.Index));
      if (ParserKeepsAttributes()) AdjustAttrLength(Item);
      Item->Flags &= Byte(~lfParsed);
      MarkLinesChanged(L, L);
      EndUpdate();
    }
  }
  const Integer Count = GetLineCount();
  if (Count <= 1 || L >= Count - 1 || IsLineReadOnly(L) || IsLineReadOnly(L + 1)) return;
  if (Col < DisplayLength(*this, GetLineText(L))) return;
  BeginUpdate(MemoCode::DeleteChar);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    ExpandCollapsedHead(L);
    ExpandCollapsedHead(L + 1);
    TStringItem* Item = GetLineItem(L);
    TStringItem* Next = GetLineItem(L + 1);
    const Integer Pad = Col - DisplayLength(*this, Item->Text);
    const Integer Joined = Col;  // the text with its padding
    if (ParserKeepsAttributes()) {
      AdjustAttrLength(Item);
      AdjustAttrLength(Next);
      const char Last = Item->Attributes.empty() ? '\0' : Item->Attributes.back();
      Item->Attributes.append(size_t(Pad), Last);
      Item->Attributes += Next->Attributes;
    }
    Item->Text.append(size_t(Pad), ' ');
    Item->Text += Next->Text;
    if (Col == 0) Item->SetLineData(Next->LineData());
    // Marks of both lines are merged, while the style and object of the upper line win and the
    // lower line's fill in only where it has none.
    Item->Marks |= Next->Marks;
    if (!Item->LineStyle) Item->LineStyle = Next->LineStyle;
    if (!Item->Objects()) Item->SetObjects(Next->Objects());
    Item->Flags &= Byte(~lfParsed);
    // Must be noted before the delete, after which index L + 1 means another line.
    const bool NextWasLongest = FLongestIndex == L + 1;
    FStrings->Delete(L + 1);
    if (GetLineCount() == 1 && GetLineText(0).empty()) FStrings->Clear();
    // The reverse order of InsertLineBreak: columns are shifted while the lower line's bookmarks
    // can still be told from those of L. With Joined at 10, a bookmark at column 2 goes to 12 and
    // then up a line.
    FBookmarks.ShiftColumns(L + 1, 0, Joined);
    FBookmarks.ShiftLines(L, MaxInt, -1);
    ShiftHiddenLines(L, -1);
    AddUndoRecord(ukJoinLines);
    AdjustPositions(3, 0);
    MarkLinesChanged(L, MaxInt);
    if (FTrackLongest) {
      // If the joined line was the longest, the index now points at L; if the longest lay further
      // down, it moves up with its line.
      if (NextWasLongest || FLongestIndex > L + 1) --FLongestIndex;
      LongestAfterInsert(L);
    }
  }
}

// The parameter hides the method of the same name in here, so the caret is moved with
// SetCaretDirect and explicit undo records. When it is false, undo is off or the line is
// read-only, the blanks are cut without a record.
void TCustomMemoSource::TrimTrailingBlanks(bool MoveCaret) {
  if (FKeepBlanks) return;
  const Integer L = FCaret->LinePos;
  TStringItem* Item = GetLineItem(L);
  if (!Item || Item->Text.empty() || !IsBlankChar(Item->Text.back())) return;
  BeginUpdate(MemoCode::DeleteChars);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    size_t N = Item->Text.size();
    while (N > 0 && IsBlankChar(Item->Text[N - 1])) --N;
    if (MoveCaret && FAllowUndo && !IsLineReadOnly(L)) {
      // Through recorded moves, so undo puts the blanks back where they were.
      const Integer Col = FCaret->CharPos;
      // For "abc" with three blanks and the caret at 6, End is 3: the records are a move of -3,
      // the deletion that DeleteChars logs itself, and a move of +3. The caret returns to 6, now
      // beyond the text.
      const Integer End = CharToVisualIndex(Item->Text, Integer(N));
      if (TUndoRecord* R = AddUndoRecord(ukCaretMove)) R->ValueB = End - Col;
      SetCaretDirect(End, L);
      DeleteChars(MaxInt);
      if (TUndoRecord* R = AddUndoRecord(ukCaretMove)) R->ValueB = Col - End;
      SetCaretDirect(Col, L);
    } else {
      Item->Text.resize(N);
      if (ParserKeepsAttributes()) AdjustAttrLength(Item);
      Item->Flags &= Byte(~lfParsed);
      ReparseLine(L);
    }
  }
}

bool TCustomMemoSource::DeleteSelectionIfOverwrite() {
  // The limit is 1 and not 0 because NewLine calls this inside its own update. Deeper nesting
  // means a larger operation is running, and the selection is then left alone.
  if (FUpdateCount > 1 || !FOptions.Contains(soOverwriteBlocks) || FOptions.Contains(soPersistentBlocks) ||
      !HasSelection() || IsSelectionEmpty(FSelectionType))
    return false;
  // What is put in place of the selection wears the look of the text it
  // replaces, not the look before it.
  if (ParserKeepsAttributes()) {
    const TRect R = GetSelectionRect();
    DefaultAttribute = AttributeInText(R.Left + 1, R.Top);
  }
  DeleteSelection();
  return true;
}

// Builds the line with one output character per display column, so columns in the result match
// those of the expanded line.
void TCustomMemoSource::GetDisplayText(Integer Line, bool Special, AnsiString& Text, char TabChar, char SpaceChar) {
  if (!Special || (!TabChar && !SpaceChar)) {
    Text = GetExpandedLine(Line);
    return;
  }
  const AnsiString& S = GetLineText(Line);
  Text.clear();
  Integer StopIndex = 0;
  for (char C : S) {
    if (C == ' ') {
      Text += SpaceChar ? SpaceChar : ' ';
    } else if (C == '\t') {
      const Integer Col = Integer(Text.size());
      Integer Stop = GetTabStop(StopIndex);
      while (Stop < Col + 1) Stop = GetTabStop(++StopIndex);
      const Integer Width = Stop - Col;
      Text.append(size_t(Width), ' ');
      // The mark goes near the middle of the TAB: a width of 8 puts it 3 columns in, a width of 1
      // on the only column.
      if (TabChar) Text[size_t(Col + (Width - 1) / 2)] = TabChar;
    } else {
      Text += C;
    }
  }
}

// ---------------------------------------------------------------------------
// Clusters

void TCustomMemoSource::ClusterAt(Integer Line, Integer Column, Integer& Start, Integer& End) {
  Start = Column;
  End = Column + 1;
  if (ClusterHook.Assigned() && Line >= 0 && Line < GetLineCount() && Column >= 0)
    ClusterHook(this, Line, Column, Start, End);
}

// A column where a cluster starts is returned unchanged. For a cluster from 4 up to 7, column 5
// gives 7 going forward and 4 going back.
Integer TCustomMemoSource::ClusterEdge(Integer Line, Integer Column, bool Forward) {
  Integer Start, End;
  ClusterAt(Line, Column, Start, End);
  if (Start == Column) return Column;
  return Forward ? End : Start;
}

// ---------------------------------------------------------------------------
// Caret commands

void TCustomMemoSource::CaretLeftOverTab() {
  const Integer Col = FCaret->CharPos;
  if (Col == 0) return;
  // Beyond the text there is no TAB to step over, so the step is one column.
  const Integer Width = Col <= DisplayLength(*this, GetLineText(FCaret->LinePos))
                            ? GetTabWidthAt(Col, FCaret->LinePos, false)
                            : 1;
  MoveCaret(0, -Width);
}

void TCustomMemoSource::CaretRightOverTab() {
  MoveCaret(0, GetTabWidthAt(FCaret->CharPos + 1, FCaret->LinePos, true));
}

void TCustomMemoSource::CaretLeft() {
  if (FOptions.Contains(soCursorOnTabs) || FOptions.Contains(soCursorAlwaysOnTabs))
    CaretLeftOverTab();
  else
    MoveCaret(0, -1);
}

void TCustomMemoSource::CaretRight() {
  const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
  if ((FOptions.Contains(soCursorOnTabs) || FOptions.Contains(soCursorAlwaysOnTabs)) &&
      GetTabWidthAt(Col + 1, L, true) > 1) {
    CaretRightOverTab();
    return;
  }
  if (FOptions.Contains(soLimitEOL) && Col >= DisplayLength(*this, GetLineText(L))) {
    // With the caret held inside the text, a step right at the line's end wraps to the next line.
    // It stays put on the last line and in a block selection, where the wrap would throw the
    // block's column to 0.
    if (L + 1 < GetLineCount() && FSelectionType != stBlockSel) SetCaret(0, L + 1);
    return;
  }
  MoveCaret(0, 1);
}

void TCustomMemoSource::CaretUp() { MoveCaret(-1, 0); }
void TCustomMemoSource::CaretDown() { MoveCaret(1, 0); }
void TCustomMemoSource::CaretToLineStart() { SetCaret(0, FCaret->LinePos); }

void TCustomMemoSource::CaretToLineEnd() {
  AnsiString S = GetExpandedLine(FCaret->LinePos);
  // Blanks at the end don't count unless they are kept: "ab" with two blanks behind it puts the
  // caret at 2.
  if (!FKeepBlanks) {
    size_t N = S.size();
    while (N > 0 && IsBlankChar(S[N - 1])) --N;
    S.resize(N);
  }
  SetCaret(Integer(S.size()), FCaret->LinePos);
}

void TCustomMemoSource::CaretToFileStart() { SetCaret(0, 0); }

void TCustomMemoSource::CaretToFileEnd() {
  BeginUpdate(MemoCode::MoveCaret);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer Last = std::max(GetLineCount() - 1, 0);
    // The line has to change first, because CaretToLineEnd measures the line the caret is on.
    SetCaret(FCaret->CharPos, Last);
    CaretToLineEnd();
  }
}

// Skips the rest of the current word, then the delimiters after it: in "foo bar" column 1 goes to
// 4. From a delimiter only the second loop moves. At the end of the text it goes to the start of
// the next line, if there is one.
void TCustomMemoSource::WordRight() {
  BeginUpdate(MemoCode::MoveCaret);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    const AnsiString S = GetExpandedLine(L);
    const Integer Len = Integer(S.size());
    if (Col < Len) {
      // Words borrows S, so the expanded copy must live as long as Words does.
      const TLineWords Words(*this, L, S);
      Integer P = Col;
      while (P < Len && !Words.Delimiter(P) && Words.SameWord(P, Col)) ++P;
      while (P < Len && Words.Delimiter(P)) ++P;
      SetCaret(ClusterEdge(L, P, true), L);
    } else if (L + 1 < GetLineCount()) {
      SetCaret(0, L + 1);
    }
  }
}

void TCustomMemoSource::WordLeft() {
  BeginUpdate(MemoCode::MoveCaret);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    if (Col == 0) {
      if (L > 0) SetCaret(DisplayLength(*this, GetLineText(L - 1)), L - 1);
    } else {
      const AnsiString S = GetExpandedLine(L);
      const TLineWords Words(*this, L, S);
      // Starts one column left of the caret, or at the last character when the caret is beyond the
      // text. In "foo bar" from 7 the scan stops at the blank in column 3 and the caret goes to 4.
      // With only delimiters on the left P reaches -1 and the caret goes to 0.
      Integer P = std::min(Col, Integer(S.size())) - 1;
      while (P >= 0 && Words.Delimiter(P)) --P;
      const Integer Word = P;
      while (P >= 0 && !Words.Delimiter(P) && Words.SameWord(P, Word)) --P;
      SetCaret(ClusterEdge(L, P + 1, false), L);
    }
  }
}

// ---------------------------------------------------------------------------
// Editing commands

Integer TCustomMemoSource::LineIndent(Integer Line) {
  const AnsiString S = GetExpandedLine(Line);
  Integer I = 0;
  while (I < Integer(S.size()) && S[size_t(I)] == ' ') ++I;
  return I;
}

void TCustomMemoSource::Backspace() {
  if (DeleteSelectionIfOverwrite()) return;
  BeginUpdate(MemoCode::Backspace);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    const AnsiString S = GetExpandedLine(L);
    // The caret stands in empty space beyond the text, so the key moves it left and deletes
    // nothing.
    if (Col > 0 && (L >= GetLineCount() || Col > Integer(S.size()))) {
      CaretLeft();
    } else if (Col > 0) {
      const bool OnlySpacesBefore = std::all_of(S.begin(), S.begin() + Col, [](char C) { return C == ' '; });
      if (FOptions.Contains(soBackUnindents) && OnlySpacesBefore && !IsLineReadOnly(L)) {
        // Unindent to the previous indent level: the word start, left of
        // the caret column, in the nearest line indented less.
        Integer Ref = 0;
        for (Integer I = L - 1; I >= 0; --I) {
          const AnsiString T = GetExpandedLine(I);
          if (Trim(T).empty()) continue;
          if (LineIndent(I) < Col) {
            Ref = I;
            break;
          }
        }
        const AnsiString T = GetExpandedLine(Ref);
        auto CharAtCol = [&](Integer P) { return P < Integer(T.size()) ? T[size_t(P)] : ' '; };
        // With the caret at 8 and a reference line of four spaces and "foo", the first loop stops
        // at column 6, the second at 3, and Target is 4. If the reference has nothing but blanks
        // left of the caret, Target is 0.
        Integer P = Col - 1;
        while (P >= 0 && CharAtCol(P) == ' ') --P;
        while (P >= 0 && CharAtCol(P) != ' ') --P;
        const Integer Target = P + 1;
        if (FOptions.Contains(soUseTabCharacter)) {
          const AnsiString& Raw = GetLineText(L);
          Integer From = Target, To = Col;
          VisualToCharIndex(Raw, From);
          VisualToCharIndex(Raw, To);
          // Target can fall inside a TAB, so the deletion starts at that TAB's first column. If
          // the indent is then short of Target, spaces fill it up: Indent 0 and Target 4 insert
          // four.
          const TColumnSpot Spot = LocateColumn(*this, Raw, Target);
          SetCaret(Spot.Start, L);
          DeleteChars(To - From);
          const Integer Indent = LineIndent(L);
          if (Indent < Target) {
            SetCaret(Indent, L);
            InsertText(AnsiString(size_t(Target - Indent), ' '));
          }
        } else {
          SetCaret(0, L);
          DeleteChars(Col - Target);
        }
        SetCaret(Target, L);
      } else if (Integer Start = ClusterEdge(L, Col - 1, false); Start < Col - 1) {
        // The cluster before the caret loses the character typed last (ता
        // becomes त), never a part of one.
        if (BackspaceHook.Assigned()) BackspaceHook(this, L, Col, Start);
        SetCaret(Start, L);
        DeleteChars(Col - Start);
      } else {
        // Steps over a whole TAB, so the deletion starts at the TAB's first column and removes it
        // as one character instead of splitting it.
        CaretLeftOverTab();
        DeleteChars(1);
      }
    } else if (L > 0) {
      SetCaret(0, L - 1);
      CaretToLineEnd();
      DeleteChar();
    }
  }
}

void TCustomMemoSource::DeleteKey() {
  if (DeleteSelectionIfOverwrite()) return;
  const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
  // The whole cluster after the caret: a letter goes with its marks.
  if (Col < DisplayLength(*this, GetLineText(L)))
    DeleteChars(ClusterEdge(L, Col + 1, true) - Col);
  else
    DeleteChar();
}

void TCustomMemoSource::NewLine() {
  BeginUpdate(MemoCode::NewLine);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer L = FCaret->LinePos, Col = FCaret->CharPos;
    const bool AutoIndent = FOptions.Contains(soAutoIndent);
    // In overwrite mode no line is broken: the caret only goes down a line, to that line's indent
    // if the current line is blank or the caret is right of its indent, else in the same column.
    if (GetOverwriteMode()) {
      Integer Target = 0;
      if (AutoIndent) {
        const AnsiString S = GetExpandedLine(L);
        const bool Empty = Trim(S).empty();
        Target = Empty || Col > LineIndent(L) ? LineIndent(L + 1) : Col;
      }
      MoveCaret(1, Target - Col);
    } else {
      DeleteSelectionIfOverwrite();
      // Read again, since deleting the selection may have moved the caret.
      const Integer L0 = FCaret->LinePos, C0 = FCaret->CharPos;
      const bool UsePrev = AutoIndent && FOptions.Contains(soUseTabCharacter) && FOptions.Contains(soUsePrevIndent);
      // Copies of the line as it was, taken now because InsertLineBreak cuts it and may trim its
      // blanks.
      const AnsiString PrevText = GetLineText(L0);
      const AnsiString S = GetExpandedLine(L0);
      const bool LineEmpty = Trim(S).empty();
      InsertLineBreak();
      Integer A = 0;
      if (AutoIndent) {
        const bool InLeading = C0 <= Integer(S.size()) &&
                               std::all_of(S.begin(), S.begin() + std::min<Integer>(C0, Integer(S.size())),
                                           [](char C) { return C == ' '; });
        if (LineEmpty || (C0 == 0 && !S.empty() && S[0] != ' ')) {
          // What is left on L0 after the break is blank in both cases, so the nearest filled line
          // above sets the indent. If there is none, A stays 0.
          for (Integer I = L0; I >= 0; --I) {
            if (!Trim(GetExpandedLine(I)).empty()) {
              A = LineIndent(I);
              break;
            }
          }
        } else if (InLeading) {
          // The spaces right of the caret already moved down with the text. With an indent of 6
          // and the caret at 2, four came along and two more are added, so the text keeps its
          // column.
          A = C0;
        } else {
          A = LineIndent(L0);
        }
      }
      SetCaret(0, L0 + 1);
      if (AutoIndent && A > 0) {
        AnsiString Indent;
        if (!FOptions.Contains(soUseTabCharacter)) {
          Indent.assign(size_t(A), ' ');
        } else if (UsePrev && !PrevText.empty()) {
          // Repeats the TABs of the line above and turns other characters into spaces until column
          // A is reached. With a first stop of 8, a line that starts with a TAB and two spaces
          // gives the same for A = 10.
          Integer Col = 0;
          for (char C : PrevText) {
            if (Col >= A) break;
            if (C == '\t') {
              Indent += C;
              Col = CharToVisualIndex(Indent, Integer(Indent.size()));
            } else {
              Indent += ' ';
              ++Col;
            }
          }
          if (Col < A) Indent.append(size_t(A - Col), ' ');
        } else if (FOptions.Contains(soOptimalFill)) {
          Integer LastStop = 0;
          // One TAB for each stop up to A, then spaces for the rest: stops at 8 and 16 with A = 10
          // give one TAB and two spaces.
          for (Integer I = 0; GetTabStop(I) <= A; ++I) {
            Indent += '\t';
            LastStop = GetTabStop(I);
          }
          Indent.append(size_t(A - LastStop), ' ');
        } else {
          Indent.assign(size_t(A), ' ');
        }
        InsertText(Indent);
        // InsertText does not move the caret, so it is placed behind the indent here.
        SetCaret(A, L0 + 1);
      }
    }
  }
}

// With smart tabs the nearest line above that reaches past Column sets the target. If no line is
// that long, the ordinary tab stop is used.
Integer TCustomMemoSource::SmartTabTarget(Integer StopIndex, Integer Column, Integer Line) {
  const Integer Result = GetTabStop(StopIndex);
  if (!FOptions.Contains(soSmartTab) || Line <= 0) return Result;
  for (Integer I = Line - 1; I >= 0; --I) {
    const AnsiString S = GetExpandedLine(I);
    if (Integer(S.size()) > Column) return SmartTabColumn(S, LeadingBlanks(S), Column);
  }
  return Result;
}

Integer TCustomMemoSource::LeadingBlanks(const AnsiString& S) {
  Integer First = 0;
  while (First < Integer(S.size()) && (S[size_t(First)] == ' ' || S[size_t(First)] == '\t')) ++First;
  return First;
}

Integer TCustomMemoSource::SmartTabColumn(const AnsiString& Above, Integer First, Integer Column) const {
  if (First > Column) return First;
  // Where a word-right from Column would land on that line.
  const Integer Len = Integer(Above.size());
  // For "foo  bar" and Column 1 the first loop stops at 3 and the second at 5. With no further
  // word the result is the length of the line.
  Integer P = Column;
  while (P < Len && !IsDelimChar(Above[size_t(P)])) ++P;
  while (P < Len && IsDelimChar(Above[size_t(P)])) ++P;
  return P;
}

void TCustomMemoSource::TabKey() {
  BeginUndoBlock();
  BeginUpdate(MemoCode::TabKey);
  const AnsiString OldTabString = FTabString;
  try {
    bool Multi = false;
    if (HasSelection() && !IsSelectionEmpty(FSelectionType)) {
      // A selection within one line is replaced by the TAB, while one over several lines is kept
      // and indented as a block.
      if (FTopLeft->LinePos == FBottomRight->LinePos)
        DeleteSelection();
      else
        Multi = true;
    }
    const Integer Col = FCaret->CharPos, L = FCaret->LinePos;
    const Integer StopIndex = NextTabStopIndex(Col);
    const Integer Target = FOptions.Contains(soSmartTab) ? SmartTabTarget(StopIndex, Col, L) : GetTabStop(StopIndex);
    // At least one space, even if Target is not right of the caret; size_t of a negative count
    // would be huge.
    const AnsiString Text =
        FOptions.Contains(soUseTabCharacter) ? AnsiString("\t") : AnsiString(size_t(std::max(Target - Col, 1)), ' ');
    if (Multi) {
      // BlockIndent takes no argument, so the text is lent to it through FTabString. The old value
      // is put back on both ways out.
      FTabString = Text;
      BlockIndent();
    } else if (GetOverwriteMode()) {
      MoveCaret(0, Target - Col);
    } else if (InsertText(Text)) {
      MoveCaret(0, FInsertedLength);
    }
  } catch (...) {
    FTabString = OldTabString;
    EndUpdate();
    EndUndoBlock();
    throw;
  }
  FTabString = OldTabString;
  EndUpdate();
  EndUndoBlock();
}

void TCustomMemoSource::ShiftTabKey() {
  const Integer Col = FCaret->CharPos;
  if (HasSelection() && !IsSelectionEmpty(FSelectionType) && FTopLeft->LinePos != FBottomRight->LinePos) {
    const Integer Left = FTopLeft->CharPos;
    Integer StopIndex = 0;
    while (GetTabStop(StopIndex) <= Left) ++StopIndex;
    const Integer N = SmartTabTarget(StopIndex, Left, FTopLeft->LinePos) - Left;
    const AnsiString OldTabString = FTabString;
    FTabString = AnsiString(size_t(std::max(N, 1)), ' ');
    try {
      BlockUnindent();
    } catch (...) {
      FTabString = OldTabString;
      throw;
    }
    FTabString = OldTabString;
    return;
  }
  Integer I = 0;
  while (GetTabStop(I) < Col) ++I;
  MoveCaret(0, (I > 0 ? GetTabStop(I - 1) : 0) - Col);
}

void TCustomMemoSource::DeleteLine() {
  BeginUpdate(MemoCode::DeleteLine);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    SetCaret(0, FCaret->LinePos);
    DeleteChars(MaxInt);
    // The line is empty and the caret at 0, so this pulls the next line up into its place. On the
    // last line there is nothing to join and an emptied line remains.
    DeleteChar();
  }
}

void TCustomMemoSource::DeleteToLineStart() {
  BeginUpdate(MemoCode::DeleteToLineStart);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer L = FCaret->LinePos;
    Integer Index = FCaret->CharPos;
    VisualToCharIndex(GetLineText(L), Index);
    // DeleteChars counts stored characters, so the caret column is converted first. The cap keeps
    // a caret beyond the text from asking for more than the line has.
    Index = std::min<Integer>(Index, Integer(GetLineText(L).size()));
    SetCaret(0, L);
    DeleteChars(Index);
  }
}

void TCustomMemoSource::SetOverwriteMode(bool Value) {
  if (Value == GOverwriteMode) return;
  BeginUpdate(MemoCode::InsState);
  GOverwriteMode = Value;
  FState.Include(msInsState);
  EndUpdate();
}

bool TCustomMemoSource::GetOverwriteMode() { return GOverwriteMode; }

void TCustomMemoSource::DeleteToLineEnd() {
  const Integer L = FCaret->LinePos;
  const Integer Len = DisplayLength(*this, GetLineText(L));
  // A count in columns is enough here: it is at least the number of characters left, and
  // DeleteChars stops at the end. From the end onwards it is zero or less and nothing happens.
  DeleteChars(Len - FCaret->CharPos);
}

void TCustomMemoSource::OpenLine() {
  BeginUpdate(MemoCode::LineBreak);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const TPoint Caret = GetCaretPoint();
    InsertLineBreak();
    // Putting the caret back in front of the break is what sets this apart from NewLine; no indent
    // is added either.
    SetCaret(Caret.X, Caret.Y);
  }
}
