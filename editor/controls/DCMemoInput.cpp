// The editor's keyboard side: its cursor commands, typed characters, the
// reaction to changes of the memo source and the focus.
#include <algorithm>
#include <climits>

#include "editor/controls/DCMemo.h"
#include "editor/text/EditorDialogs.h"
#include "editor/text/MemoSource.h"
#include "editor/text/Search.h"
#include "editor/view/PopupHint.h"
#include "platform/rtl/Guards.h"
#include "platform/win/Win.h"

namespace {
// Turns keyboard commands and typed bytes into calls on the memo source, and brings the view back
// in step when the source reports a change. The row commands ask TextToRow for the caret's visual
// row, work out a target row and map it back to a line and column, with the caret change wrapped
// in an update. SourceChanged is the way back: it refreshes wrapping and row heights, scrolls,
// invalidates and raises the events. WMSetFocus installs the hooks by which the source asks this
// editor about rows and clusters, so a plain CaretUp still follows wrapped or measured rows.
constexpr Integer MaxLine = INT_MAX;
}  // namespace

// ---------------------------------------------------------------------------
// Cursor commands

void TCustomDCMemo::HomeKey() {
  TCustomMemoSource* S = GetSource();
  Integer Line, Start, Stop;
  // RowColumns fills in the line and the column range of the visual row that holds the caret.
  // Under word wrap Home therefore goes to the start of the wrapped row, and without wrap to
  // column 0.
  RowColumns(TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y, Line, Start, Stop);
  // With the caret hidden the key serves to scroll back to the left edge. This branch returns
  // before ClearSelection, so it leaves the selection alone.
  if (FHideCaret) {
    S->BeginUpdate(MemoCode::MoveCaret);
    TUpdateGuard Update(*S, UpdateBegun);
    S->SetCaret(Start, S->GetCaretLine());
    SetFirstColumn(0);
    Invalidate();
    return;
  }
  S->BeginUpdate(MemoCode::MoveCaret);
  TUpdateGuard Update(*S, UpdateBegun);
  // The selection goes before the caret moves, unless blocks are persistent and outlive caret
  // moves.
  if (!S->HasOption(soPersistentBlocks)) S->ClearSelection();
  S->SetCaret(FWordWrap ? Start : 0, S->GetCaretLine());
}

void TCustomDCMemo::EndKey() {
  TCustomMemoSource* S = GetSource();
  S->BeginUpdate(MemoCode::MoveCaret);
  TUpdateGuard Update(*S, UpdateBegun);
  if (!S->HasOption(soPersistentBlocks)) S->ClearSelection();
  Integer Line, Start, Stop;
  RowColumns(TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y, Line, Start, Stop);
  // Stop is the column after the row's last one, and MaxLine on the line's last row. A row over
  // columns 10 to 19 has Stop 20, so the caret goes to 19; column 20 would already belong to the
  // next row.
  if (FWordWrap && Stop != MaxLine)
    S->SetCaret(Stop - 1, Line);  // before the break character of a wrapped row
  else
    S->CaretToLineEnd();
}

void TCustomDCMemo::UpKey() {
  if (FHideCaret) return ScrollLineUp();
  TCustomMemoSource* S = GetSource();
  S->BeginUpdate(MemoCode::MoveCaret);
  TUpdateGuard Update(*S, UpdateBegun);
  if (!S->HasOption(soPersistentBlocks)) S->ClearSelection();
  // The source steps by lines of its own. CaretMoveHook, installed when the editor takes the
  // focus, turns the step into visual rows where wrapping, measured rows or clusters need it.
  S->CaretUp();
}

void TCustomDCMemo::DownKey() {
  if (FHideCaret) return ScrollLineDown();
  TCustomMemoSource* S = GetSource();
  S->BeginUpdate(MemoCode::MoveCaret);
  TUpdateGuard Update(*S, UpdateBegun);
  if (!S->HasOption(soPersistentBlocks)) S->ClearSelection();
  S->CaretDown();
}

void TCustomDCMemo::CaretLeftStep() {
  TCustomMemoSource* S = GetSource();
  if (S->GetCaretChar() == 0 && FOptions.Contains(moNotePadCursorStyle) && S->GetCaretLine() > 0) {
    S->BeginUpdate(MemoCode::MoveCaret);
    TUpdateGuard Update(*S, UpdateBegun);
    // The caret must be on the previous line first, because CaretToLineEnd works on the line the
    // caret is in.
    S->SetCaret(0, S->GetCaretLine() - 1);
    S->CaretToLineEnd();
    return;
  }
  S->CaretLeft();
}

void TCustomDCMemo::LeftKey() {
  if (FHideCaret) return ScrollHorz(-1);
  CaretLeftStep();
}

void TCustomDCMemo::RightKey() {
  if (FHideCaret) return ScrollHorz(1);
  GetSource()->CaretRight();
}

// Moves the caret by whole rows, keeping its column; Extend says how the
// move extends the selection.
void TCustomDCMemo::MoveCaretRows(Integer Rows, TSelectionType Extend) {
  TCustomMemoSource* S = GetSource();
  const TPoint From = TextToRow(S->GetCaretChar(), S->GetCaretLine());
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. From row
  // 3 a move by -5 asks for row -2 and gets row 0.
  const Integer Target = std::clamp<Integer>(From.Y + Rows, 0, std::max<Integer>(LastRowNear(From.Y + Rows), 0));
  const TPoint To = RowToText(From.X, Target);
  S->BeginUpdate(MemoCode::MoveCaret);
  TUpdateGuard Update(*S, UpdateBegun);
  if (Extend == stNotSelected) {
    if (!S->HasOption(soPersistentBlocks)) S->ClearSelection();
    S->SetCaret(To.X, To.Y);
  } else {
    // ExtendSelection is given a caret movement to run, not a position. The destination therefore
    // has to be stored with SetMoveTarget before CaretToMoveTarget is handed over.
    S->SetMoveTarget(To);
    S->ExtendSelection(Extend, &TCustomMemoSource::CaretToMoveTarget);
  }
  const Integer Rows0 = std::max<Integer>(VisibleRows(), 1);
  // Scrolls only when the target lies outside the window, and by the rows the caret really moved,
  // so it keeps its height in the window. With top row 10, 20 visible rows and the caret on row
  // 15, a page down targets row 35; the top becomes 30 and the caret is five rows below it again.
  if (Target < FTopLine || Target >= FTopLine + Rows0) SetTopLine(FTopLine + (Target - From.Y));
}

Integer TCustomDCMemo::PageRows(bool Down) {
  // Grid rows share one height, so a page is the number of visible rows, counted as at least one.
  // The result is signed: negative means up.
  if (FUseMonoFont) return Down ? std::max<Integer>(VisibleRows(), 1) : -std::max<Integer>(VisibleRows(), 1);
  // Measured rows page by pixels: the row one client height below the top
  // (above it), less (plus) one row, becomes the top.
  const Integer H = ClientHeight();
  Integer Rows;
  if (Down) {
    // With the top at row 10 and row 18 at the window's lower edge the page is 7 rows. Row 17
    // becomes the top, so the end of the old page stays in sight.
    Rows = RowAtY(H) - 1 - FTopLine;
  } else {
    // Climbs from the top row and adds up heights until they fill the window. With a height of
    // 100, rows of 30 and the top at 10, four rows go in and Row ends at 6; the page is then 7 -
    // 10 = -3. When row 0 comes before the window is full, Row itself is the new top.
    Integer Row = FTopLine, Y = 0;
    while (Row > 0 && Y < H) Y += RowHeight(--Row);
    Rows = (Y >= H ? Row + 1 : Row) - FTopLine;
  }
  // A page is at least one row, so a row taller than the window cannot hold paging in place.
  return Down ? std::max<Integer>(Rows, 1) : std::min<Integer>(Rows, -1);
}

void TCustomDCMemo::PageMove(bool Down, TSelectionType Extend) {
  const Integer Rows = PageRows(Down);
  if (FUseMonoFont) return MoveCaretRows(Rows, Extend);
  // The new top is worked out before the caret moves, because MoveCaretRows may itself scroll and
  // change FTopLine. SetTopLine then puts the measured page in place, and MakeCaretVisible
  // corrects it if the caret fell outside.
  const Integer Top = FTopLine + Rows;
  MoveCaretRows(Rows, Extend);
  SetTopLine(Top);
  MakeCaretVisible();
}

void TCustomDCMemo::PageUp() { PageMove(false, stNotSelected); }
void TCustomDCMemo::PageDown() { PageMove(true, stNotSelected); }

void TCustomDCMemo::CaretToWindowTop() {
  TCustomMemoSource* S = GetSource();
  const TPoint R = TextToRow(S->GetCaretChar(), S->GetCaretLine());
  // MoveCaretRows takes a distance, so the caret's own row is subtracted from the wanted one.
  MoveCaretRows(FTopLine - R.Y, stNotSelected);
}

void TCustomDCMemo::CaretToWindowBottom() {
  TCustomMemoSource* S = GetSource();
  const TPoint R = TextToRow(S->GetCaretChar(), S->GetCaretLine());
  const Integer Bottom = FTopLine + std::max<Integer>(VisibleRows(), 1) - 1;
  // In a text that ends above the window's bottom the last existing row is taken instead. With top
  // 10 and 20 visible rows, Bottom is 29.
  MoveCaretRows(std::min(Bottom, LastRowNear(Bottom)) - R.Y, stNotSelected);
}

void TCustomDCMemo::GoToLineNumber() {
  TCustomMemoSource* S = GetSource();
  // The dialog counts lines from 1 and the source from 0. N carries the proposed number in and the
  // entered one out, and an entry of 0 is treated as the first line.
  Integer N = S->GetCaretLine() + 1;
  if (!InputNumber("Go to line Number", "&Enter new line number:", 0, N, OnCreateDialog, this)) return;
  {
    // The inner block ends the update before CenterCaretLine runs, so the centering works from the
    // caret's new place.
    S->BeginUpdate(MemoCode::MoveCaret);
    TUpdateGuard Update(*S, UpdateBegun);
    S->SetCaret(0, std::max<Integer>(N - 1, 0));
  }
  CenterCaretLine();
}

void TCustomDCMemo::EscapeKey() {
  // A mouse selection or drag still under way is ended first; otherwise its timer would go on
  // stepping after the source has handled Escape.
  CancelTracking();
  GetSource()->Escape();
}

void TCustomDCMemo::SelectHome() {
  TCustomMemoSource* S = GetSource();
  if (!FWordWrap) return S->SelectToLineStart();
  Integer Line, Start, Stop;
  RowColumns(TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y, Line, Start, Stop);
  MoveCaretRows(0, stStreamSel);
  S->ExtendSelection(stStreamSel, &TCustomMemoSource::CaretToLineStart);
}

void TCustomDCMemo::SelectEnd() { GetSource()->SelectToLineEnd(); }
// These go through MoveCaretRows rather than the source's own line steps, so the selection grows
// by visual rows under word wrap.
void TCustomDCMemo::SelectUp() { MoveCaretRows(-1, stStreamSel); }
void TCustomDCMemo::SelectDown() { MoveCaretRows(1, stStreamSel); }
void TCustomDCMemo::SelectLeft() { GetSource()->ExtendSelection(stStreamSel, &TCustomMemoSource::CaretLeft); }
void TCustomDCMemo::SelectPageUp() { PageMove(false, stStreamSel); }
void TCustomDCMemo::SelectPageDown() { PageMove(true, stStreamSel); }
void TCustomDCMemo::SelectToWindowTop() {
  MoveCaretRows(FTopLine - TextToRow(GetSource()->GetCaretChar(), GetSource()->GetCaretLine()).Y, stStreamSel);
}
void TCustomDCMemo::SelectToWindowBottom() {
  // The bottom row is not capped here as CaretToWindowBottom does it; MoveCaretRows clamps the
  // target to the last row.
  MoveCaretRows(FTopLine + std::max<Integer>(VisibleRows(), 1) - 1 -
                    TextToRow(GetSource()->GetCaretChar(), GetSource()->GetCaretLine()).Y,
                stStreamSel);
}
void TCustomDCMemo::BlockSelectPageUp() { PageMove(false, stBlockSel); }
void TCustomDCMemo::BlockSelectPageDown() { PageMove(true, stBlockSel); }
void TCustomDCMemo::BlockSelectToWindowTop() {
  MoveCaretRows(FTopLine - TextToRow(GetSource()->GetCaretChar(), GetSource()->GetCaretLine()).Y, stBlockSel);
}
void TCustomDCMemo::BlockSelectToWindowBottom() {
  MoveCaretRows(FTopLine + std::max<Integer>(VisibleRows(), 1) - 1 -
                    TextToRow(GetSource()->GetCaretChar(), GetSource()->GetCaretLine()).Y,
                stBlockSel);
}

// ---------------------------------------------------------------------------
// Typing

bool TCustomDCMemo::ProcessChar(char Ch) {
  // False hands the byte back unhandled: control codes, the delete code 127, and any byte that
  // comes while the chord state is not 0.
  if (GetChordState() != 0 || Byte(Ch) < 32 || Byte(Ch) == 127) return false;
  // A typed byte is a character of the keyboard's (the ANSI) code page,
  // whatever run it lands in: é typed into a Cyrillic line stays é. A
  // double-byte code page's halves and OEM bytes go in as they come.
  if (Byte(Ch) >= 0x80 && !GetOemConvert() && !IsDBCSCodePage(GetACP())) {
    const WideString W = AnsiToWide(std::string_view(&Ch, 1), CP_ACP);
    // Only a byte that converts to exactly one UTF-16 unit is typed as a character. Anything else
    // falls through and is inserted as the raw byte.
    if (W.size() == 1) return TypeCharacter(W[0]);
  }
  TCustomMemoSource* S = GetSource();
  TypeAtCaret([&] {
    // The caret steps over the new character only when the source reports that the text went in.
    if (S->InsertText(AnsiString(1, Ch))) S->CaretRight();
  });
  return true;
}

void TCustomDCMemo::TypeAtCaret(const std::function<void()>& Insert) {
  TCustomMemoSource* S = GetSource();
  S->BeginUpdate(MemoCode::InsertText);
  TUpdateGuard Update(*S, UpdateBegun);
  // The block's type and corners are read before anything is deleted or inserted, since those
  // edits may change the selection. They are put back only when blocks are persistent and
  // overwrite mode is on.
  const bool KeepBlock = S->HasOption(soPersistentBlocks) && TCustomMemoSource::GetOverwriteMode();
  const TSelectionType OldType = S->GetSelectionType();
  const TRect OldRect = S->GetSelectionRect();
  S->DeleteSelectionIfOverwrite();
  // In overwrite mode the character at the caret goes first, so that the inserted one takes its
  // place.
  if (TCustomMemoSource::GetOverwriteMode()) S->DeleteChar();
  Insert();
  if (KeepBlock)
    S->SetSelection(OldType, OldRect.Left, OldRect.Top, OldRect.Right, OldRect.Bottom);
  else if (!S->HasOption(soPersistentBlocks) && !S->HasOption(soOverwriteBlocks))
    S->ClearSelection();
}

void TCustomDCMemo::KeyPress(char& Key) {
  // While the popup list is open it gets the key, and neither typing nor the hint timer below sees
  // it.
  if (FPopupList && FPopupList->IsOpen()) return PopupListKeyPress(FPopupList.get(), Key);
  // Decided before the inherited call, which receives Key by reference and may change it.
  const bool StartHint = Byte(Key) >= 32 && OnHintPopup.Assigned() && !(FPopupList && FPopupList->IsOpen());
  inherited::KeyPress(Key);
  StopHintTimer();
  if (StartHint && HandleAllocated()) {
    // Taken after the key was handled, so it is the caret's place behind the typed character. Each
    // key stops the timer and starts it afresh, so the hint comes only after half a second without
    // typing.
    FHintPos = GetSource()->GetCaretPoint();
    SetTimer(Handle(), 2, 500, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Reaction to the memo source

void TCustomDCMemo::SourceChanged(TObject* /*Sender*/, Integer FirstLine, Integer LastLine) {
  // The order of the steps matters. Wrap breaks and row heights are refreshed first, because
  // scrolling, row lookups and invalidation all read them; OnChange comes last, when the view
  // matches the text again.
  TCustomMemoSource* S = GetSource();
  const TMemoStates States = S->State();
  // Where the row after the changed lines stands before they are wrapped
  // and measured again: when they take more, fewer, taller or lower rows,
  // every row below moves and is painted again.
  const bool RowsBelowMayMove = HandleAllocated() && !States.Contains(msCountChanged) &&
                                (States.Contains(msEdited) || States.Contains(msParserChanged)) &&
                                FirstLine <= LastLine && LastLine < S->GetLineCount() - 1;
  // Compared with the same expression after the rewrap. The condition above makes sure that the
  // line LastLine + 1 exists.
  const Integer BelowTop = RowsBelowMayMove ? RowTop(RowOfLine(LastLine + 1)) : 0;
  if (FWordWrap && FCreated) {
    if (States.Contains(msCountChanged)) {
      // Lines moved: breaks below the change no longer belong to their
      // lines; recompute from the change, the rest lazily.
      FBreaks.erase(std::lower_bound(FBreaks.begin(), FBreaks.end(), FirstLine,
                                     [](const TWrapBreak& B, Integer L) { return B.Line < L; }),
                    FBreaks.end());
      // Lines from the change on count as not wrapped yet. The minimum only ever lowers the mark,
      // so lines that were still waiting are not taken as done.
      FWrappedUpTo = std::min(FWrappedUpTo, std::max<Integer>(FirstLine, 0));
      FInLazyWrap = true;
      RecomputeWrap(std::max<Integer>(FirstLine, 0), std::max<Integer>(FirstLine, 0) + 1);
      FInLazyWrap = false;
    } else if (States.Contains(msEdited) || States.Contains(msParserChanged)) {
      // The reported range may reach past the end of the text, so it is cut to the last existing
      // line; a range left empty is skipped.
      const Integer Last = std::min<Integer>(LastLine, S->GetLineCount() - 1);
      if (FirstLine <= Last) {
        FInLazyWrap = true;
        RecomputeWrap(FirstLine, Last);
        FInLazyWrap = false;
      }
    }
  }
  if (!FUseMonoFont) {
    // Measured rows of changed lines are measured again; moved lines take
    // their rows' indexes along, so a change of the count forgets all.
    if (States.Contains(msCountChanged))
      FRowMetrics.clear();
    else if (States.Contains(msEdited) || States.Contains(msParserChanged) || States.Contains(msNeedInvalidate))
      ForgetRowMetrics(FirstLine, LastLine);
  }
  if (States.Contains(msReadOnlyChanged) && GetColor() != FReadOnlyColor) Invalidate();
  // Kept to find out further down whether bringing the caret into view has scrolled the window.
  const Integer OldTop = FTopLine, OldColumn = FFirstColumn;
  const bool Active = S->GetActiveEditor() == this;
  // Only the active editor follows the caret. Another editor on the same source keeps its own
  // FLastCaret and scroll position, and WMSetFocus later puts the caret back there.
  if (Active && (States.Contains(msPositionChanged) || States.Contains(msEdited))) {
    if (FLineHighlight->GetVisible() && FLastCaret.Y != S->GetCaretLine() && HandleAllocated()) {
      // The highlight leaves the old caret line and comes to the new one.
      InvalidateLines(FLastCaret.Y, FLastCaret.Y);
      InvalidateLines(S->GetCaretLine(), S->GetCaretLine());
    }
    // Must come after the highlight test above, which needs the caret's old line.
    FLastCaret = S->GetCaretPoint();
    if (FOptions.Contains(moCenterOnBookmark) && S->BookmarkJumped() && !CaretRowShown())
      CenterCaretLine();
    else
      MakeCaretVisible();
    if (States.Contains(msPositionChanged) && HandleAllocated() && SearchCaretMoveWanted(S)) {
      // The Find and Replace window steps off the line the caret went to.
      const TPoint P = TextToPoint(S->GetCaretChar(), S->GetCaretLine());
      const TPoint TopLeft = ClientToScreen({0, P.Y});
      // The rectangle covers the caret's row over the full client width, in screen coordinates.
      const TPoint BottomRight = ClientToScreen({ClientWidth(), P.Y + CaretRowHeight()});
      SearchSourceCaretMoved(S, {TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y});
    }
  } else if (States.Contains(msInsState)) {
    CreateTheCaret();
  }
  if (!States.Empty()) DoStateChange(States);
  if (States.Contains(msPositionChanged) || States.Contains(msBlockChanged)) DoSelectionChange();
  if (HandleAllocated()) {
    const bool Moved = FTopLine != OldTop || FFirstColumn != OldColumn;
    const bool Repaint = States.Contains(msEdited) || States.Contains(msBlockChanged) ||
                         States.Contains(msFoundRectChanged) || States.Contains(msNeedInvalidate) ||
                         States.Contains(msParserChanged);
    if (States.Contains(msCountChanged) && FOptions.Contains(moLineNumbers) &&
        FNumberDigits != 0 && LineNumberColumnWidth() != 0 && FNumberDigits != 0)
      Invalidate();
    // After a scroll the changed lines alone would not be enough, so everything is painted.
    // Otherwise painting stops at LastLine, unless the line count changed or the row below now
    // stands elsewhere: if its top went from 120 to 140, all that follows has moved too.
    if (Moved && Repaint)
      Invalidate();
    else if (Repaint)
      InvalidateLines(FirstLine, States.Contains(msCountChanged) ||
                                         (RowsBelowMayMove && RowTop(RowOfLine(LastLine + 1)) != BelowTop)
                                     ? MaxLine
                                     : LastLine);
    if (States.Contains(msPositionChanged) && FOptions.Contains(moDrawGutter) == false) UpdateCaret();
  }
  // When scroll bars may hide, an edit can matter to the horizontal one even if the line count and
  // the caret stay as they were.
  const bool HorzFollowsText = FHideScrollBars && (FScrollBars == ssHorizontal || FScrollBars == ssBoth) &&
                               (States.Contains(msEdited) || States.Contains(msParserChanged));
  if (States.Contains(msCountChanged) || States.Contains(msPositionChanged) || HorzFollowsText) UpdateScrollBars();
  UpdateCaret();
  if (States.Contains(msEdited) && OnChange.Assigned()) OnChange(this);
}

void TCustomDCMemo::DoStateChange(TMemoStates States) {
  if (!States.Empty() && OnStateChange.Assigned()) OnStateChange(this, States);
}

void TCustomDCMemo::DoSelectionChange() {
  if (OnSelectionChange.Assigned()) OnSelectionChange(this);
}

void TCustomDCMemo::DoMemoScroll(TScrollStyle Style, Integer Delta) {
  if (OnMemoScroll.Assigned()) OnMemoScroll(this, Style, Delta);
}

void TCustomDCMemo::DoVerticalScroll(Integer Code) {
  if (!FOptions.Contains(moShowScrollHint)) return;
  if (Code != SB_THUMBTRACK && Code != SB_ENDSCROLL) return;
  Integer Top = FTopLine;
  // Without thumb tracking the text stands still during the drag and FTopLine is the old top, so
  // the row under the thumb is asked from the scroll bar.
  if (Code == SB_THUMBTRACK && !FOptions.Contains(moThumbTracking)) {
    SCROLLINFO Si{};
    Si.cbSize = sizeof(Si);
    Si.fMask = SIF_TRACKPOS;
    GetScrollInfo(Handle(), SB_VERT, &Si);
    Top = Si.nTrackPos;
  }
  const Integer Line = LineOfRow(Top);
  AnsiString Hint = "~Line~ " + IntToStr(Line + 1);
  bool Show = true;
  // The handler may replace the hint text or clear Show to suppress it. It gets the line counted
  // from 0, while the default text counts from 1.
  if (OnVerticalScroll.Assigned()) OnVerticalScroll(this, Line, Code == SB_ENDSCROLL, Show, Hint);
  if (!Show) return;
  if (Code == SB_ENDSCROLL) {
    FPopupHint->HideHint();
    return;
  }
  TPoint Mouse;
  GetCursorPos(&Mouse);
  TPoint Client = ScreenToClient(Mouse);
  // The mouse can leave the window during a thumb drag; the clamp keeps the hint beside the client
  // area.
  Client.Y = std::clamp<Integer>(Client.Y, 0, ClientHeight());
  const TSize Size = FPopupHint->TextSize(Hint);
  const TPoint At = ClientToScreen({ClientWidth() - Size.cx, Client.Y});
  // The hint has to stay while the thumb is held, so it does not hide by itself; the end of the
  // scroll hides it.
  FPopupHint->SetAutoHide(false);
  FPopupHint->ShowAt(At, Hint);
}

// ---------------------------------------------------------------------------
// Focus

void TCustomDCMemo::WMSetFocus(TMessage& /*Message*/) {
  TCustomMemoSource* S = GetSource();
  // Set before the caret is restored, because SourceChanged follows the caret only for the active
  // editor.
  S->SetActiveEditor(this);
  // The Find and Replace window acts on the text of the editor focused last.
  SetCurrentSearchSource(S);
  // Editors can share a source, so the hooks are bound anew to whichever has the focus and answer
  // from its wrapping and fonts.
  S->CaretMoveHook = TCaretMoveHook(this, &TCustomDCMemo::CaretMoveHook);
  S->InsertCharsHook = TInsertCharsHook(this, &TCustomDCMemo::InsertCharsHook);
  S->ClusterHook = TClusterHook(this, &TCustomDCMemo::ClusterHook);
  S->BackspaceHook = TBackspaceHook(this, &TCustomDCMemo::BackspaceHook);
  // Another editor or the program may have moved the source's caret meanwhile. This editor returns
  // to the place it remembers.
  if (S->GetCaretPoint() != FLastCaret) {
    S->BeginUpdate(MemoCode::MoveCaret);
    TUpdateGuard Update(*S, UpdateBegun);
    S->SetCaret(FLastCaret.X, FLastCaret.Y);
  }
  CreateTheCaret();
  if (FHideSelection) Invalidate();
  if (FLineHighlight->GetVisible()) InvalidateCaretLine();
  // Listeners get these states as changed, since what they show may still describe the editor
  // focused before.
  DoStateChange(TMemoStates{msPositionChanged, msInsState, msCountChanged, msModifiedChanged, msObjNameChanged});
}

void TCustomDCMemo::WMKillFocus(TMessage& /*Message*/) {
  CancelTracking();
  if (FHideSelection) Invalidate();
  if (FLineHighlight->GetVisible()) InvalidateCaretLine();
  DestroyCaret();
  FCaretCreated = false;
  HidePopupHint();
  TCustomMemoSource* S = GetSource();
  // Another editor may already have become the active one and installed its own hook, which must
  // not be cleared.
  if (S->GetActiveEditor() == this) S->CaretMoveHook = TCaretMoveHook();
}

// Vertical moves under word wrap go by visual rows and keep the caret's
// column within the row; other moves are the source's own. Rows of
// different widths (measured, or a line of clusters on the grid) keep the
// caret's pixel x instead.
void TCustomDCMemo::CaretMoveHook(TObject* /*Sender*/, Integer& DeltaLine, Integer& DeltaChar) {
  TCustomMemoSource* S = GetSource();
  // A sideways or manual move ends a run of vertical ones; -1 means that no x is remembered, and
  // the next vertical move takes a new one.
  if (S->GetManualPosition() || DeltaChar != 0) {
    FRememberedX = -1;
    if (S->GetManualPosition() || !FWordWrap) return;
  }
  // A grid line of clusters, left or reached: its columns are no cells.
  const bool Clusters = FUseMonoFont && DeltaChar == 0 && DeltaLine != 0 &&
                        (GridClustersOf(S->GetCaretLine()) ||
                         GridClustersOf(FWordWrap ? LineOfRow(TextToRow(S->GetCaretChar(), S->GetCaretLine()).Y + DeltaLine)
                                                  : S->GetCaretLine() + DeltaLine));
  // On a plain grid without wrapping a column is the same place in each line, so the source's own
  // step is already right.
  if (!FWordWrap && FUseMonoFont && !Clusters) return;
  const TPoint From = TextToRow(S->GetCaretChar(), S->GetCaretLine());
  if (DeltaChar == 0 && (!FUseMonoFont || Clusters)) {
    // Measured rows differ in width: up and down keep the caret's pixel x.
    const Integer Scrolled = FWordWrap ? 0 : FFirstColumn * CharWidth();
    // The remembered x is stored with the horizontal scroll added and used with it subtracted, so
    // scrolling between two steps does not shift the caret's column.
    if (FRememberedX < 0) FRememberedX = TextToPoint(S->GetCaretChar(), S->GetCaretLine()).X + Scrolled;
    Integer Row = std::max<Integer>(From.Y + DeltaLine, 0);
    if (!S->HasOption(soBeyondFileEnd)) Row = std::min(Row, LastRowNear(Row));
    const TPoint To = FUseMonoFont ? PointToText(FRememberedX - Scrolled, RowTop(Row), false)
                                   : MeasuredPointToText(FRememberedX - Scrolled, Row, true);
    // The answer goes back through the reference parameters as differences from the present caret.
    // A vertical step may thus change the column as well.
    DeltaLine = To.Y - S->GetCaretLine();
    DeltaChar = To.X - S->GetCaretChar();
    return;
  }
  if (DeltaChar == 0) {
    // The caret's x in pixels on the grid too: a line of clusters met on
    // the way reads it so.
    const Integer Left = TextLeftEdge(), Cw = CharWidth();
    // With the text edge at 40 and cells of 8 pixels, column 12 is remembered as x 136, and (136 -
    // 40) / 8 gives 12 again below.
    if (FRememberedX < 0) FRememberedX = Left + From.X * Cw;
    Integer Row = From.Y + DeltaLine;
    if (Row < 0) Row = 0;
    if (!S->HasOption(soBeyondFileEnd)) Row = std::min(Row, LastRowNear(Row));
    Integer Line, Start, Stop;
    RowColumns(Row, Line, Start, Stop);
    Integer Column = Start + std::max<Integer>(FRememberedX - Left, 0) / Cw;
    // A wrapped row ends before Stop. On a row over columns 10 to 19, a remembered offset of 12
    // gives column 22, cut to 19. FRememberedX is not cut, so a longer row further on gets the
    // offset 12 back.
    if (Stop != MaxLine) Column = std::min(Column, Stop - 1);
    DeltaLine = Line - S->GetCaretLine();
    DeltaChar = Column - S->GetCaretChar();
  }
}
