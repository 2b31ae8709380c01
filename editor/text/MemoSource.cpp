/*
 * Stores a memo's lines as records and reports changes to its editors in groups. The outermost
 * BeginUpdate saves the caret, corners and line count; the work inside marks lines, and the
 * matching EndUpdate compares the states and sends one notice. FStrings holds the text, and writes
 * through FLines go to it and then clear the undo history. Stored positions follow edits through
 * AdjustPositions, which takes the caret as the place of the edit, so the caret must be set first.
 * Other routines convert between stored characters and display columns, which differ once a line
 * holds TABs.
 */
#include "editor/text/MemoSource.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "editor/base/EdConsts.h"
#include "editor/text/MemoSourceOptions.h"
#include "editor/text/Search.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Guards.h"

namespace {
constexpr Integer MaxInt = INT_MAX;
const AnsiString EmptyText;
}  // namespace

// The list is built on the first call, so it exists even for a source created during static
// initialization.
std::vector<TCustomMemoSource*>& MemoSourceList() {
  static std::vector<TCustomMemoSource*> List;
  return List;
}

// ---------------------------------------------------------------------------
// TStringItem

const AnsiString& TStringItem::EmptyLineData() { return EmptyText; }

TStringItem::TRareFields& TStringItem::Rare() {
  if (!FRare) FRare = std::make_unique<TRareFields>();
  return *FRare;
}

// Frees the extra block once its fields are all back at their defaults. References obtained from
// Rare() end here.
void TStringItem::DropRareIfDefault() {
  if (FRare && FRare->AllDefault()) FRare.reset();
}

template <class T>
void TStringItem::SetRareField(T TRareFields::*Field, T Value) {
  // Storing a default where no block exists must not allocate one.
  if (Value == T() && !FRare) return;
  Rare().*Field = std::move(Value);
  DropRareIfDefault();
}

void TStringItem::SetLineData(AnsiString Value) { SetRareField(&TRareFields::LineData, std::move(Value)); }
void TStringItem::SetObjects(TObject* Value) { SetRareField(&TRareFields::Objects, Value); }
void TStringItem::SetMeasureInfo(Integer Value) { SetRareField(&TRareFields::MeasureInfo, Value); }
void TStringItem::SetMeasuredWidth(Integer Value) { SetRareField(&TRareFields::MeasuredWidth, Value); }
void TStringItem::SetMeasureExtra(Integer Value) { SetRareField(&TRareFields::MeasureExtra, Value); }

void TStringItem::ClearMeasures() {
  if (!FRare) return;
  FRare->MeasureInfo = FRare->MeasuredWidth = FRare->MeasureExtra = 0;
  DropRareIfDefault();
}

// ---------------------------------------------------------------------------
// TInternalStrings

TInternalStrings::TInternalStrings(TClass AItemClass)
    : FItemClass(AItemClass ? AItemClass : TStringItem::StaticClass()) {}

TInternalStrings::TInternalStrings(std::function<TClass()> ItemClassOf)
    : FItemClass(nullptr), FItemClassOf(std::move(ItemClassOf)) {}

TInternalStrings::~TInternalStrings() { Clear(); }

TStringItem* TInternalStrings::NewItem() const {
  // The class is asked for when the first line is made and then kept, so later answers of the
  // function have no effect. No function, or a null answer, means plain TStringItem.
  if (!FItemClass) {
    const TClass Asked = FItemClassOf ? FItemClassOf() : nullptr;
    FItemClass = Asked ? Asked : TStringItem::StaticClass();
  }
  if (FItemClass == TStringItem::StaticClass()) return new TStringItem;
  TObject* Obj = FItemClass->Create();
  auto* Item = dynamic_cast<TStringItem*>(Obj);
  if (!Item) {
    // Create has already made the object, so it is freed before the throw.
    delete Obj;
    throw EInvalidOperation("Line record class " + FItemClass->ClassName() + " is not a TStringItem");
  }
  return Item;
}

const AnsiString& TInternalStrings::RawText(Integer Index) const {
  const TStringItem* Item = this->Item(Index);
  // Returns a reference into the record, valid only until that line is changed or deleted. An
  // index without a record gives the shared empty string.
  return Item ? Item->Text : EmptyText;
}

AnsiString TInternalStrings::Get(Integer Index) const {
  const TStringItem* Item = this->Item(Index);
  if (!Item) return AnsiString();
  AnsiString S = Item->Text;
  // The hook widens TABs in the copy; the stored text keeps them. Raw turns this off.
  if (!Raw && GetHook.Assigned()) GetHook(S);
  return S;
}

void TInternalStrings::Put(Integer Index, const AnsiString& S) {
  TStringItem* Item = this->Item(Index);
  if (!Item) return;
  Item->Text = S;
  // The parse result belonged to the old text.
  Item->Flags &= Byte(~lfParsed);
}

void TInternalStrings::Insert(Integer Index, const AnsiString& S) { InsertTaking(Index, AnsiString(S)); }

void TInternalStrings::InsertTaking(Integer Index, AnsiString&& S) {
  // An index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) return;
  std::unique_ptr<TStringItem> Item(NewItem());
  // A line built by appending may have grown room it will never use.
  if (S.capacity() - S.size() > S.size() / 4 + 64) S.shrink_to_fit();
  Item->Text = std::move(S);
  FItems.Insert(size_t(Index), Item.get());
  // Ownership is given up only after the list has taken the pointer, so the record is freed if
  // Insert throws.
  Item.release();
}

void TInternalStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) return;
  delete FItems.Remove(size_t(Index));
}

void TInternalStrings::Clear() {
  FItems.ForEach([](TStringItem* Item) { delete Item; });
  FItems.Clear();
}

TObject* TInternalStrings::GetObject(Integer Index) const {
  const TStringItem* Item = this->Item(Index);
  return Item ? Item->Objects() : nullptr;
}

void TInternalStrings::PutObject(Integer Index, TObject* AObject) {
  if (TStringItem* Item = this->Item(Index)) Item->SetObjects(AObject);
}

AnsiString TInternalStrings::GetTextStr() const {
  AnsiString S;
  if (Raw || !GetHook.Assigned()) {
    // The stored lines as they are: no copy of each line, and the text
    // sized before it is filled.
    const Integer N = GetCount();
    const size_t BreakLength = std::char_traits<char>::length(sLineBreak);
    size_t Length = 0;
    for (Integer I = 0; I < N; ++I) Length += RawText(I).size() + BreakLength;
    S.reserve(Length);
    for (Integer I = 0; I < N; ++I) {
      S += RawText(I);
      S += sLineBreak;
    }
  } else {
    // The base version reads the lines through Get, so the hook is applied to each.
    S = TStrings::GetTextStr();
  }
  // Removes the break after the last line. With a two-character break exactly one goes, so an
  // empty last line still leaves the break before it.
  for (int I = 0; I < 2 && !S.empty() && (S.back() == '\r' || S.back() == '\n'); ++I) S.pop_back();
  return S;
}

// ---------------------------------------------------------------------------
// TExternalStrings: every write is a change group that cannot be undone.

Integer TExternalStrings::GetCount() const { return FSource->FStrings->GetCount(); }

AnsiString TExternalStrings::Get(Integer Index) const { return FSource->FStrings->GetStrings(Index); }

TObject* TExternalStrings::GetObject(Integer Index) const { return FSource->FStrings->GetObjects(Index); }

void TExternalStrings::PutObject(Integer Index, TObject* AObject) { FSource->FStrings->SetObjects(Index, AObject); }

void TExternalStrings::Put(Integer Index, const AnsiString& S) {
  TCustomMemoSource& Src = *FSource;
  // The safe group puts the caret and selection back at its end, so a write from outside does not
  // move them for the user.
  Src.BeginSafeUpdate(MemoCode::LinesPut);
  {
    TUpdateGuard Update(Src, UpdateBegun);
    Src.FStrings->SetStrings(Index, Src.ConvertWrittenLine(S));
    Src.MarkLinesChanged(Index, Index);
    // The longest line may have been this one, or be it now.
    if (Index == Src.FLongestIndex) Src.UpdateLongestLine();
    else Src.LongestAfterInsert(Index);
  }
  // Called after the block, when the guard has closed the group.
  Src.ClearUndo();
}

void TExternalStrings::Insert(Integer Index, const AnsiString& S) {
  TCustomMemoSource& Src = *FSource;
  // While a whole text is loaded, lines go in without groups, position changes or longest-line
  // checks. SetTextStr does that work once at the end.
  if (Src.FQuickLoad) {
    Src.QuickInsertLine(Index, AnsiString(S));
    return;
  }
  Src.BeginSafeUpdate(MemoCode::LinesInsert);
  {
    TUpdateGuard Update(Src, UpdateBegun);
    // The caret marks the place for AdjustPositions, here column 0 of the new line, so kind 2
    // moves this line's positions and those below down by one. The user's caret is in the safe
    // copy and moves along.
    Src.SetCaretDirect(0, Index);
    Src.AdjustPositions(2, 0);
    Src.FStrings->InsertTaking(Index, Src.ConvertWrittenLine(S));
    Src.MarkLinesChanged(Index, MaxInt);
    // The longest line itself moved down, so its index follows before the new line is compared
    // with it.
    if (Src.FTrackLongest && Src.FLongestIndex >= Index) ++Src.FLongestIndex;
    Src.LongestAfterInsert(Index);
  }
  Src.ClearUndo();
}

void TExternalStrings::Delete(Integer Index) {
  TCustomMemoSource& Src = *FSource;
  Src.BeginSafeUpdate(MemoCode::DeleteLine);
  {
    TUpdateGuard Update(Src, UpdateBegun);
    Src.SetCaretDirect(0, Index);
    // Done in two steps while the line still exists: kind 4 pulls positions on the line back by
    // its display width, then kind 3 moves those on later lines up. After the deletion the width
    // could no longer be read.
    Src.AdjustPositions(4, Src.CharToVisualIndex(Src.GetLineText(Index), Integer(Src.GetLineText(Index).size())));
    Src.AdjustPositions(3, 0);
    Src.FStrings->Delete(Index);
    Src.MarkLinesChanged(Index, MaxInt);
    // If the longest line itself is deleted, the maximum has to be found anew; a deletion above it
    // only changes its index.
    if (Index == Src.FLongestIndex) Src.UpdateLongestLine();
    else if (Src.FTrackLongest && Index < Src.FLongestIndex) --Src.FLongestIndex;
  }
  Src.ClearUndo();
}

void TExternalStrings::Clear() {
  TCustomMemoSource& Src = *FSource;
  Src.BeginSafeUpdate(MemoCode::Clear);
  {
    TUpdateGuard Update(Src, UpdateBegun);
    Src.FStrings->Clear();
    Src.SetCaretDirect(0, 0);
    Src.FSelectionType = stNotSelected;
    // EndUpdate would bring back the saved caret and selection, which belong to text that is gone,
    // so the saved copies are overwritten as well.
    if (Src.FSafeUpdate) {
      Src.FSafeSelectionType = stNotSelected;
      Src.FSafeCaret->Assign(Src.FCaret);
      Src.FSafeTopLeft->Assign(Src.FTopLeft);
      Src.FSafeBottomRight->Assign(Src.FBottomRight);
    }
    Src.MarkLinesChanged(0, MaxInt);
    Src.FBookmarks.ClearRecords();
    Src.ClearHiddenLines();
    Src.UpdateLongestLine();
  }
  Src.ClearUndo();
}

void TExternalStrings::SetTextStr(const AnsiString& Value) {
  TCustomMemoSource& Src = *FSource;
  Src.BeginUpdate(MemoCode::LinesText);
  const bool OldQuick = Src.FQuickLoad;
  Src.FQuickLoad = true;
  try {
    TStrings::SetTextStr(Value);
    // Runs after the last insertion, when no more room is needed.
    Src.FStrings->TrimRoom();
    // Reset before the remaining work, and also on the error path, because otherwise later
    // insertions would skip their groups.
    Src.FQuickLoad = OldQuick;
    Src.MarkLinesChanged(0, MaxInt);
    Src.UpdateLongestLine();
    Src.SetCaretDirect(0, 0);
  } catch (...) {
    Src.FQuickLoad = OldQuick;
    Src.EndUpdate();
    throw;
  }
  Src.EndUpdate();
  Src.ClearUndo();
}

AnsiString TExternalStrings::GetTextStr() const {
  TInternalStrings& Store = *FSource->FStrings;
  const bool OldRaw = Store.Raw;
  // Raw reading returns the TABs as stored instead of their expansion. The flag is shared by
  // readers of the store, so both paths restore it.
  Store.Raw = true;
  AnsiString S;
  try {
    S = Store.GetText();
  } catch (...) {
    Store.Raw = OldRaw;
    throw;
  }
  Store.Raw = OldRaw;
  return S;
}

void TExternalStrings::LoadFromStream(TStream* Stream) {
  TCustomMemoSource& Src = *FSource;
  Src.BeginUpdate(MemoCode::LinesText);
  try {
    TStrings::LoadFromStream(Stream);
    Src.SetCaretDirect(0, 0);
  } catch (...) {
    Src.EndUpdate();
    Src.ClearUndo();
    throw;
  }
  Src.EndUpdate();
  Src.ClearUndo();
}

void TExternalStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    // The group stays open between the two calls, so each call with true needs one with false; an
    // unpaired one would hold back the editors' notices.
    FSource->BeginSafeUpdate(MemoCode::LinesText);
  } else {
    FSource->EndUpdate();
    FSource->ClearUndo();
  }
}

void TExternalStrings::Assign(TPersistent* Source) {
  TStrings::Assign(Source);
  FSource->BeginUpdate(MemoCode::LinesText);
  // Moved in a group of its own after the copy: a safe group would have put the old caret back at
  // its end.
  FSource->SetCaretDirect(0, 0);
  FSource->EndUpdate();
  FSource->ClearUndo();
}

// ---------------------------------------------------------------------------
// TPosition

void TPosition::Assign(TPersistent* Source) {
  // Copies the coordinates only. The target keeps its own OnAdjust, so a tracked copy of the
  // untracked caret still follows edits.
  if (auto* P = dynamic_cast<TPosition*>(Source)) {
    LinePos = P->LinePos;
    CharPos = P->CharPos;
    return;
  }
  TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------------------
// TCustomMemoSource: creation and destruction

TCustomMemoSource::TCustomMemoSource(TComponent* AOwner)
    : TComponent(AOwner), FPositions(TPosition::StaticClass()) {
  RegisterMemoSourceOptions();
  // Atomic, so sources created on several threads still get different serials.
  static std::atomic<std::uint64_t> NextSerial{1};
  FSerial = NextSerial++;
  MemoSourceList().push_back(this);
  // Passed as a function and not called here, so the record class is asked for when the first line
  // is made, after construction of derived classes has normally finished.
  FStrings = std::make_unique<TInternalStrings>([this] { return GetStringItemClass(); });
  FStrings->GetHook = TStringItemGetHook(this, &TCustomMemoSource::ExpandTabsHook);
  FLines = std::make_unique<TExternalStrings>(this);
  FSelStrings = std::make_unique<TSelectionStrings>(this);
  // The caret gets no OnAdjust, and AdjustPositions skips positions without one. That is needed,
  // because the caret is the fixed point the others are measured from.
  FCaret = NewPosition(false);
  FTopLeft = NewPosition(false);
  FTopLeft->OnAdjust = TPositionAdjustEvent(this, &TCustomMemoSource::CornerAdjust);
  FBottomRight = NewPosition(false);
  FBottomRight->OnAdjust = TPositionAdjustEvent(this, &TCustomMemoSource::CornerAdjust);
  // The old corners are snapshots for EndUpdate to compare with, so they must not follow edits
  // either.
  FOldTopLeft = NewPosition(false);
  FOldBottomRight = NewPosition(false);
  for (int C = 0; C <= 32; ++C) FDelimSet.set(size_t(C));
  FOptions = DefaultStringsOptions();
  SetTabStops("9,17");
  FCodeTemplates = std::make_unique<TMemoCodeTemplates>(this);
}

TCustomMemoSource::~TCustomMemoSource() {
  SearchSourceDestroyed(this);
  auto& List = MemoSourceList();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  // The parser can outlive this source, so its pointer back to here has to be removed now.
  if (FSyntaxParser) {
    FSyntaxParser->RemoveNotifier(TNotifierProc(this, &TCustomMemoSource::ParserNotify));
    RemoveFreeNotification(FSyntaxParser);
    FSyntaxParser = nullptr;
  }
  FUndoList.Clear();
  FRedoList.Clear();
  FBookmarks.ClearRecords();
}

TPosition* TCustomMemoSource::NewPosition(bool Tracked) {
  auto* P = static_cast<TPosition*>(FPositions.Add());
  if (Tracked) P->OnAdjust = TPositionAdjustEvent(this, &TCustomMemoSource::CornerAdjust);
  return P;
}

void TCustomMemoSource::CornerAdjust(TPosition* Position, bool& AdjustColumn, bool& AdjustLine) {
  // A block keeps its columns and lines; everything else follows the text.
  if ((Position == FTopLeft || Position == FBottomRight) && FSelectionType == stBlockSel) {
    AdjustColumn = false;
    AdjustLine = false;
  }
}

void TCustomMemoSource::Loaded() {
  TComponent::Loaded();
  BeginUpdate(MemoCode::Loaded);
  // Set after BeginUpdate has saved the old value, so that EndUpdate sees the difference and
  // reports it.
  FModified = false;
  SetCaretDirect(0, 0);
  EndUpdate();
  ClearUndo();
}

void TCustomMemoSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FActiveEditor) FActiveEditor = nullptr;
  if (AComponent == FSyntaxParser) {
    // The parser is going: its list is gone already, only the pointer is ours.
    FSyntaxParser = nullptr;
    // A source that is itself being destroyed has no use for a new parse.
    if (!ComponentState().Contains(csDestroying)) InvalidateParseCache();
    return;
  }
  FEditors.RemoveTarget(AComponent);
}

void TCustomMemoSource::SetLines(TStrings* Value) {
  // Assigning the list to itself is skipped, and null is ignored.
  if (Value && Value != FLines.get()) FLines->Assign(Value);
}

AnsiString TCustomMemoSource::GetExpandedLine(Integer Line) const {
  AnsiString S = GetLineText(Line);
  ExpandTabs(S);
  return S;
}


void TCustomMemoSource::Clear() {
  BeginUpdate(MemoCode::Clear);
  {
    TUpdateGuard Update(*this, UpdateBegun);
    const Integer Count = GetLineCount();
    if (Count > 0) {
      // Clears by selecting the whole text and deleting it, unlike Lines, whose Clear empties the
      // store directly and drops the undo history.
      SetSelection(stStreamSel, 0, 0, CharToVisualIndex(GetLineText(Count - 1), Integer(GetLineText(Count - 1).size())),
                   Count - 1);
      DeleteSelection();
    }
    SetCaret(0, 0);
  }
}

// ---------------------------------------------------------------------------
// Change groups

void TCustomMemoSource::BeginUpdate(Integer Code) {
  // Inner groups only count. The code, saved state and changed range stay those of the outermost
  // one.
  if (FUpdateCount > 0) {
    ++FUpdateCount;
    return;
  }
  FSavedLineCount = GetLineCount();
  FState.Clear();
  FSavedFoundRect = FFoundRect;
  // A found range lasts only until the next group, unless that group sets it again.
  FFoundRect = TRect();
  // An inverted range stands for no lines yet; the first WidenChangedRange replaces both ends.
  FFirstChanged = MaxInt;
  FLastChanged = -MaxInt;
  FFirstRecord = true;
  FParseResult = -1;
  FChangeCode = Code;
  FSavedModified = FModified;
  FOldTopLeft->Assign(FTopLeft);
  FOldBottomRight->Assign(FBottomRight);
  FOldSelectionType = FSelectionType;
  FSavedCaretLine = FCaret->LinePos;
  FSavedCaretChar = FCaret->CharPos;
  FUpdateCount = 1;
  // Comes after the count is 1, because restoring the line's style opens a group itself, which now
  // nests in this one.
  ClearLineHighlight();
}

void TCustomMemoSource::BeginSafeUpdate(Integer Code) {
  if (FUpdateCount == 0) {
    FSafeSelectionType = FSelectionType;
    FSafeTopLeft = CopyPosition(FTopLeft);
    FSafeBottomRight = CopyPosition(FBottomRight);
    FSafeCaret = CopyPosition(FCaret);
    FSafeUpdate = true;
  }
  BeginUpdate(Code);
}

bool TCustomMemoSource::SelectionGone() const { return HasSelection() && IsSelectionEmpty(FSelectionType); }

void TCustomMemoSource::EndUpdate() {
  // Restored before the comparisons below, so they see the final caret and corners and not the
  // temporary ones used for the edit.
  if (FSafeUpdate && FUpdateCount == 1) {
    FSafeUpdate = false;
    FSelectionType = FSafeSelectionType;
    FTopLeft->Assign(FSafeTopLeft);
    FBottomRight->Assign(FSafeBottomRight);
    FCaret->Assign(FSafeCaret);
    delete FSafeTopLeft;
    delete FSafeBottomRight;
    delete FSafeCaret;
    FSafeTopLeft = FSafeBottomRight = FSafeCaret = nullptr;
  }
  // An EndUpdate without a matching begin is ignored, so the count cannot go negative.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;

  // A jump to a bookmark counts as a move even when the caret was already there.
  if (FCaret->LinePos != FSavedCaretLine || FCaret->CharPos != FSavedCaretChar || FGotoBookmark)
    FState.Include(msPositionChanged);
  FBookmarkJumped = FGotoBookmark;
  FGotoBookmark = false;
  if (SelectionGone()) FSelectionType = stNotSelected;
  // Moving or editing ends the chance to redo, except when an undo caused the change.
  if ((FState.Contains(msPositionChanged) || FState.Contains(msEdited)) && !FState.Contains(msUndo)) ClearRedo();
  if ((FState.Contains(msPositionChanged) || FState.Contains(msEdited)) && !InImport) DropDefaultAttribute();

  // Selection bookkeeping: repaint the lines whose selected state changed.
  const bool TypeChanged = FSelectionType != FOldSelectionType;
  const bool TopMoved = !FTopLeft->SameAs(*FOldTopLeft);
  const bool BottomMoved = !FBottomRight->SameAs(*FOldBottomRight);
  // The corners keep their values while nothing is selected, and such changes alone must not cause
  // a repaint.
  const bool AnySelection = FSelectionType != stNotSelected || FOldSelectionType != stNotSelected;
  const bool SelectionChanged = AnySelection && (TypeChanged || TopMoved || BottomMoved);
  if (SelectionChanged) {
    FState.Include(msBlockChanged);
    const bool SameColumns =
        FTopLeft->CharPos == FOldTopLeft->CharPos && FBottomRight->CharPos == FOldBottomRight->CharPos;
    if (!TypeChanged && (FSelectionType != stBlockSel || SameColumns)) {
      if (TopMoved)
        WidenChangedRange(std::min(FOldTopLeft->LinePos, FTopLeft->LinePos),
                          std::max(FOldTopLeft->LinePos, FTopLeft->LinePos));
      if (BottomMoved)
        WidenChangedRange(std::min(FOldBottomRight->LinePos, FBottomRight->LinePos),
                          std::max(FOldBottomRight->LinePos, FBottomRight->LinePos));
    } else if (FOldSelectionType == stNotSelected) {
      // Corners without a selection mean nothing: only the new one shows.
      WidenChangedRange(FTopLeft->LinePos, FBottomRight->LinePos);
    } else if (FSelectionType == stNotSelected) {
      // The lines that lose their marking are the old ones; the new corners no longer matter.
      WidenChangedRange(FOldTopLeft->LinePos, FOldBottomRight->LinePos);
    } else {
      WidenChangedRange(std::min(FOldTopLeft->LinePos, FTopLeft->LinePos),
                        std::max(FOldBottomRight->LinePos, FBottomRight->LinePos));
    }
  } else if (HasSelection() && !FOptions.Contains(soPersistentBlocks) && FState.Contains(msPositionChanged) &&
             SkipClearSelection == 0) {
    // Without persistent blocks a caret move unselects.
    FSelectionType = stNotSelected;
    FState.Include(msBlockChanged);
    WidenChangedRange(FTopLeft->LinePos, FBottomRight->LinePos);
  }

  if (FFoundRect != FSavedFoundRect) {
    // The old range has to be repainted as well as the new one, or its marking would stay on the
    // screen.
    FState.Include(msFoundRectChanged);
    const bool NewEmpty = FFoundRect == TRect();
    const bool OldEmpty = FSavedFoundRect == TRect();
    if (!NewEmpty) WidenChangedRange(FFoundRect.Top, FFoundRect.Bottom);
    if (!OldEmpty) WidenChangedRange(FSavedFoundRect.Top, FSavedFoundRect.Bottom);
  }
  if (GetLineCount() != FSavedLineCount) FState.Include(msCountChanged);
  if (FState.Contains(msEdited)) {
    FModified = true;
    // The parse state is kept only for lines above the first change. The minimum preserves an
    // earlier mark that has not been parsed yet.
    FFirstUnparsed = std::min(FFirstUnparsed, std::max(FFirstChanged, 0));
  }
  if (FState.Contains(msParserChanged)) {
    FFirstUnparsed = 0;
    FFirstChanged = 0;
    FLastChanged = MaxInt;
  }
  if (FModified != FSavedModified) FState.Include(msModifiedChanged);
  // Inner calls may have changed nothing, and then the editors hear nothing.
  if (!FState.Empty()) NotifyChanged(FFirstChanged, FLastChanged);
}

// DefaultAttributeUse spares the attribute for one group that edits or moves; the next such group
// resets it to -1.
void TCustomMemoSource::DropDefaultAttribute() {
  // Kept, the look chosen for one insertion would go on into every later
  // one: text typed or replaced anywhere afterwards would wear it.
  if (DefaultAttributeUse) DefaultAttributeUse = false;
  else DefaultAttribute = -1;
}

void TCustomMemoSource::MarkLinesChanged(Integer First, Integer Last) {
  FState.Include(msEdited);
  WidenChangedRange(First, Last);
}

void TCustomMemoSource::WidenChangedRange(Integer First, Integer Last) {
  // Callers may give the two lines in either order.
  if (First > Last) std::swap(First, Last);
  FFirstChanged = std::min(FFirstChanged, First);
  FLastChanged = std::max(FLastChanged, Last);
}

void TCustomMemoSource::NotifyChanged(Integer FirstLine, Integer LastLine) {
  FEditors.Notify(this, FirstLine, LastLine);
}

void TCustomMemoSource::AddEditor(bool Notify, const TNotifierProc& Method, TComponent* Editor) {
  FEditors.Add(Method);
  // Asks the editor to announce its destruction, which Notification uses to drop the pointers to
  // it.
  if (Editor) Editor->FreeNotification(this);
  if (!Notify) return;
  BeginUpdate(MemoCode::AddEditor);
  // Set inside the group, because BeginUpdate clears both the range and the state. The notice goes
  // to all editors and not only to the new one.
  WidenChangedRange(0, MaxInt);
  FState = AllChangedStates;
  EndUpdate();
}

void TCustomMemoSource::RemoveEditor(const TNotifierProc& Method, TComponent* Editor) {
  FEditors.Remove(Method);
  if (Editor == FActiveEditor) FActiveEditor = nullptr;
}

void TCustomMemoSource::SetActiveEditor(TComponent* Editor) {
  FActiveEditor = Editor;
  if (Editor) Editor->FreeNotification(this);
}

// ---------------------------------------------------------------------------
// Positions

void TCustomMemoSource::SetCaretDirect(Integer Char, Integer Line) {
  // Sets the fields without MoveCaret and limits them only at 0, so the caret may end up beyond
  // the text.
  FCaret->CharPos = std::max(Char, 0);
  FCaret->LinePos = std::max(Line, 0);
}

void TCustomMemoSource::SetCaret(Integer Char, Integer Line) {
  const bool OldManual = FManualPosition;
  FManualPosition = true;
  try {
    // MoveCaret takes distances, so the target is given relative to the present caret. The flag is
    // put back on both paths, which allows nested calls.
    MoveCaret(Line - FCaret->LinePos, Char - FCaret->CharPos);
  } catch (...) {
    FManualPosition = OldManual;
    throw;
  }
  FManualPosition = OldManual;
}

TPosition* TCustomMemoSource::CopyPosition(TPosition* Position) {
  // The copy follows later edits. The caller has to pass it to RestorePosition or delete it, or it
  // stays in the collection.
  TPosition* P = NewPosition(true);
  P->Assign(Position);
  return P;
}

void TCustomMemoSource::RestorePosition(TPosition* Copy) {
  if (!Copy) return;
  // The values are read out before the copy is deleted.
  const Integer C = Copy->CharPos, L = Copy->LinePos;
  delete Copy;
  SetCaret(C, L);
}

void TCustomMemoSource::ResetPositions() {
  BeginUpdate(MemoCode::ResetPositions);
  for (Integer I = 0; I < FPositions.Count(); ++I) {
    auto* P = static_cast<TPosition*>(FPositions.Items(I));
    P->CharPos = 0;
    P->LinePos = 0;
  }
  FSelectionType = stNotSelected;
  EndUpdate();
}

void TCustomMemoSource::AdjustPositions(Integer Kind, Integer Count) {
  // The caret is the place of the edit. Kind 1 shifts columns by Count, kind 4 removes Count
  // columns, kind 2 splits the line there and kind 3 joins the next line to it. Other kinds move
  // nothing.
  const Integer CL = FCaret->LinePos, CC = FCaret->CharPos;
  for (Integer I = 0; I < FPositions.Count(); ++I) {
    auto* P = static_cast<TPosition*>(FPositions.Items(I));
    if (!P->OnAdjust.Assigned() || P->LinePos < CL) continue;
    bool AdjustColumn = true, AdjustLine = true;
    P->OnAdjust(P, AdjustColumn, AdjustLine);
    // The top corner moves when it lies exactly at the caret, other positions do not. Text
    // inserted at either edge of a stream selection therefore stays outside it.
    const bool After = P == FTopLeft ? P->CharPos >= CC : P->CharPos > CC;
    switch (Kind) {
      case 1:
        if (AdjustColumn && P->LinePos == CL && After) P->CharPos += Count;
        break;
      case 4:
        // A position inside the removed part falls back to the caret. With the caret at 4 and
        // Count 3, column 5 becomes 4 and column 9 becomes 6.
        if (AdjustColumn && P->LinePos == CL && After) P->CharPos = std::max(P->CharPos - Count, CC);
        break;
      case 2:
        if (!AdjustLine) break;
        if (P->LinePos == CL && After) {
          // Columns start anew on the new line: with a split at column 4, column 9 becomes column
          // 5 one line down.
          P->CharPos -= CC;
          ++P->LinePos;
        } else if (P->LinePos > CL) {
          ++P->LinePos;
        }
        break;
      case 3:
        if (!AdjustLine) break;
        if (P->LinePos == CL + 1) {
          // The next line's text now begins at the caret: joined at column 10, its column 3
          // becomes 13.
          P->CharPos += CC;
          --P->LinePos;
        } else if (P->LinePos == CL && P->CharPos >= CC) {
          // A position beyond the joint lay past the line's end and would otherwise point into the
          // text that was appended.
          P->CharPos = CC;
        } else if (P->LinePos > CL + 1) {
          --P->LinePos;
        }
        break;
      default: break;
    }
    P->CharPos = std::max(P->CharPos, 0);
    P->LinePos = std::max(P->LinePos, 0);
  }
}

// ---------------------------------------------------------------------------
// Tab stops

std::vector<Integer> ParseTabRack(const AnsiString& Value) {
  TStringList Parts;
  Parts.SetCommaText(Value);
  std::vector<Integer> Stops;
  for (Integer I = 0; I < Parts.GetCount(); ++I) {
    const Integer V = StrToInt(Trim(Parts[I]));
    // Stops have to be positive and strictly rising: "9,17" passes, "9,9" throws. GetTabStep
    // relies on this for a step above 0.
    if (V <= 0 || (!Stops.empty() && V <= Stops.back())) throw Exception(LoadResText(EdConsts::SInvalidTabRack));
    Stops.push_back(V);
  }
  if (Stops.empty()) Stops.push_back(8);
  return Stops;
}

void TCustomMemoSource::SetTabStops(const AnsiString& Value) {
  if (Value.empty()) return;
  // Parsed first, so a bad list throws while the old stops and their text are both still in place.
  FTabStopList = ParseTabRack(Value);
  FTabStopsText = Value;
  // The stops change how existing lines look only when TABs are kept in the text.
  if (FOptions.Contains(soUseTabCharacter) && GetLineCount() > 0) {
    BeginUpdate(MemoCode::ParserChanged);
    MarkLinesChanged(0, MaxInt);
    InvalidateParseCache();
    EndUpdate();
  }
}

Integer TCustomMemoSource::GetTabStep() const {
  const size_t N = FTabStopList.size();
  if (N == 0) return 8;
  if (N == 1) return FTabStopList[0];
  // The last distance repeats beyond the list: "9,17" gives 8. A single stop is its own step.
  return FTabStopList[N - 1] - FTabStopList[N - 2];
}

Integer TCustomMemoSource::GetTabStop(Integer Index) const {
  const Integer N = Integer(FTabStopList.size());
  if (Index < N) return FTabStopList[size_t(std::max(Index, 0))];
  const Integer Last = N > 0 ? FTabStopList.back() : 0;
  // With stops 9 and 17, index 2 gives 17 + 1 * 8 = 25.
  return Last + (Index - N + 1) * GetTabStep();
}

Integer TCustomMemoSource::NextTabStopIndex(Integer Column) const {
  const Integer N = Integer(FTabStopList.size());
  Integer Index = 0;
  while (Index < N && GetTabStop(Index) <= Column) ++Index;
  if (Index < N) return Index;
  // Past the rack the stops are evenly spaced: count the steps at once.
  const Integer Last = N > 0 ? FTabStopList.back() : 0, Step = GetTabStep();
  if (Step <= 0 || Column < Last) {
    while (GetTabStop(Index) <= Column) ++Index;
    return Index;
  }
  // With stops 9 and 17 and Column 30, this is 2 + 13 / 8 = 3, and stop 3 is 33, the first one
  // beyond 30.
  return N + (Column - Last) / Step;
}

Integer TCustomMemoSource::ExpandTabAt(AnsiString& S, Integer Pos, char FillChar, Integer& StopIndex) const {
  // Pos is 1-based. StopIndex is kept by the caller and only moves forward, so the TABs of a line
  // have to be expanded from left to right.
  Integer Stop = GetTabStop(StopIndex);
  while (Stop < Pos) Stop = GetTabStop(++StopIndex);
  // The stop's own column is filled too: a TAB at position 3 with the stop at 9 becomes 7
  // characters.
  const Integer Fill = Stop - Pos + 1;
  S.replace(size_t(Pos - 1), 1, size_t(Fill), FillChar);
  return Fill;
}

void TCustomMemoSource::ExpandTabs(AnsiString& S) const {
  if (S.find('\t') == AnsiString::npos) return;
  AnsiString Out;
  Out.reserve(S.size() + 16);
  Integer StopIndex = 0;
  for (char C : S) {
    if (C != '\t') {
      Out += C;
      continue;
    }
    // Measured in the output, so that TABs already widened count at their full width.
    const Integer Pos = Integer(Out.size()) + 1;
    Integer Stop = GetTabStop(StopIndex);
    while (Stop < Pos) Stop = GetTabStop(++StopIndex);
    Out.append(size_t(Stop - Pos + 1), ' ');
  }
  S.swap(Out);
}

Integer TCustomMemoSource::CharToVisualIndex(const AnsiString& S, Integer Index) const {
  Integer Col = 0, StopIndex = 0;
  const Integer N = std::min<Integer>(Index, Integer(S.size()));
  // Without a TAB every character is one column; long lines are the rule
  // for imported paragraphs, so skip the walk.
  if (N > 0 && !std::memchr(S.data(), '\t', size_t(N))) return Index;
  for (Integer I = 0; I < N; ++I) {
    if (S[size_t(I)] != '\t') {
      ++Col;
      continue;
    }
    Integer Stop = GetTabStop(StopIndex);
    while (Stop < Col + 1) Stop = GetTabStop(++StopIndex);
    // A TAB ends at its stop. In "a\tb" with stops 9 and 17, index 1 is column 1 and index 2 is
    // column 9.
    Col = Stop;
  }
  // An index beyond the text counts one column for each missing character.
  return Col + std::max<Integer>(Index - N, 0);
}

void TCustomMemoSource::VisualToCharIndex(const AnsiString& S, Integer& Column) const {
  Integer Col = 0, StopIndex = 0;
  const Integer Target = Column;
  // Each character takes at least one column, so a TAB after the first Target characters cannot
  // matter. Without one, the column is already the index.
  if (Target <= 0 || !std::memchr(S.data(), '\t', std::min(S.size(), size_t(Target)))) return;
  for (Integer I = 0; I < Integer(S.size()); ++I) {
    if (Col >= Target) break;
    if (S[size_t(I)] != '\t') {
      ++Col;
      continue;
    }
    Integer Stop = GetTabStop(StopIndex);
    while (Stop < Col + 1) Stop = GetTabStop(++StopIndex);
    if (Target < Stop) {
      // Inside the TAB's expansion: the TAB's own index.
      Column -= Target - Col;
      return;
    }
    // Takes off the extra columns of a TAB that lies wholly before the target. In "a\tb" with a
    // stop at 9, column 10 loses 9 - 1 - 1 = 7 and becomes index 3; column 5 is inside the TAB and
    // becomes index 1.
    Column -= Stop - Col - 1;
    Col = Stop;
  }
}

Integer TCustomMemoSource::GetTabWidthAt(Integer Column, Integer Line, bool ToEnd) {
  const AnsiString& S = GetLineText(Line);
  const Integer C0 = Column - 1;  // 0-based
  Integer Col = 0, StopIndex = 0;
  for (char Ch : S) {
    if (Col > C0) break;
    if (Ch != '\t') {
      ++Col;
      continue;
    }
    Integer Stop = GetTabStop(StopIndex);
    while (Stop < Col + 1) Stop = GetTabStop(++StopIndex);
    // Counts from Column to the TAB's end, or from its start up to Column. In "a\tb" with a stop
    // at 9, Column 4 gives 6 or 3. Columns outside a TAB give 1.
    if (C0 >= Col && C0 < Stop) return ToEnd ? Stop - C0 : C0 - Col + 1;
    Col = Stop;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Delimiters, options and properties

void TCustomMemoSource::SetDelimeters(const AnsiString& Value) {
  FDelimetersText = Value;
  FDelimSet.reset();
  // Control characters and the space are delimiters whatever Value holds.
  for (int C = 0; C <= 32; ++C) FDelimSet.set(size_t(C));
  // The Byte cast keeps characters above 127 from becoming negative and so a wrong index.
  for (char C : Value) FDelimSet.set(Byte(C));
}

bool TCustomMemoSource::IsDelimiter(const AnsiString& S, Integer Pos) const {
  // Positions outside the text count as delimiters, which makes word scans stop at both ends of a
  // line.
  if (Pos < 1 || Pos > Integer(S.size())) return true;
  return FDelimSet[Byte(S[size_t(Pos - 1)])];
}

void TCustomMemoSource::SetOptions(const TStringsOptions& Value) {
  TStringsOptions V = Value;
  const bool HadTab = FOptions.Contains(soUseTabCharacter);
  // The two TAB modes exclude each other, and a switch to real TABs turns smart TABs off. If real
  // TABs were already in use, a request with both keeps the smart ones.
  if (V.Contains(soUseTabCharacter) && !HadTab)
    V.Exclude(soSmartTab);
  else if (HadTab && V.Contains(soSmartTab))
    V.Exclude(soUseTabCharacter);
  const bool BeyondOff = FOptions.Contains(soBeyondFileEnd) && !V.Contains(soBeyondFileEnd);
  FOptions = V;
  // The caret may stand below the last line only while the option is on. The new options are
  // stored first, so the move follows them.
  if (BeyondOff && GetLineCount() > 0 && FCaret->LinePos >= GetLineCount()) CaretToFileEnd();
}

void TCustomMemoSource::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  BeginUpdate(MemoCode::ReadOnly);
  FReadOnly = Value;
  FState.Include(msReadOnlyChanged);
  EndUpdate();
}

bool TCustomMemoSource::ChangeObjectName(const AnsiString& Name) {
  if (Name != FObjectName) {
    FOldObjectName = FObjectName;
    BeginUpdate(MemoCode::ObjectName);
    FObjectName = Name;
    FState.Include(msObjNameChanged);
    EndUpdate();
  }
  return true;
}

void TCustomMemoSource::ParserNotify(TObject* Sender, Integer, Integer) {
  ParserChanged(dynamic_cast<TSimpleParser*>(Sender));
}

void TCustomMemoSource::ParserChanged(TSimpleParser* Parser) {
  // A null sender or another parser is ignored.
  if (Parser && Parser == FSyntaxParser) InvalidateParseCache();
}

void TCustomMemoSource::SetSyntaxParser(TSimpleParser* Value) {
  if (Value == FSyntaxParser) return;
  const TNotifierProc Method(this, &TCustomMemoSource::ParserNotify);
  if (FSyntaxParser) {
    // Taken off the old parser first, since otherwise its changes would still call this source.
    FSyntaxParser->RemoveNotifier(Method);
    RemoveFreeNotification(FSyntaxParser);
  }
  FSyntaxParser = Value;
  if (Value) Value->AddNotifier(Method, this);
  InvalidateParseCache();
}

void TCustomMemoSource::SetHighlightUrls(bool Value) {
  if (Value == FHighlightUrls) return;
  FHighlightUrls = Value;
  InvalidateParseCache();
}

void TCustomMemoSource::SetUseGlobalOptions(bool Value) {
  // The shared settings are copied only when the switch goes on; turning it off keeps the values
  // now in use.
  if (Value && !FUseGlobalOptions) ApplyGlobalOptions();
  FUseGlobalOptions = Value;
}

void TCustomMemoSource::ApplyGlobalOptions() {
  auto* G = GetGlobalOptions<TMemoSourceOptions>();
  SetOptions(G->GetOptions());
  SetTabStops(G->GetTabStops());
  SetDelimeters(G->GetDelimeters());
  SetBlockIndent(G->GetBlockIndent());
  FKeepBlanks = G->GetKeepTrailingBlanks();
}

// ---------------------------------------------------------------------------
// Line state kept in the line records

bool TCustomMemoSource::IsLineReadOnly(Integer Line) {
  if (GetReadOnly()) return true;
  const TStringItem* Item = GetLineItem(Line);
  return Item && (Item->Flags & lfReadOnlyLine);
}

bool TCustomMemoSource::TestLineMark(Integer Line, Integer Bit) const {
  const TStringItem* Item = GetLineItem(Line);
  // The range check comes before the shift, which would be undefined for a negative or too large
  // bit.
  return Item && Bit >= 0 && Bit < 16 && (Item->Marks >> Bit) & 1;
}

Integer TCustomMemoSource::GetLineStyle(Integer Line) const {
  const TStringItem* Item = GetLineItem(Line);
  return Item ? Item->LineStyle : 0;
}

void TCustomMemoSource::SetLineStyle(Integer Line, Integer Style) {
  TStringItem* Item = GetLineItem(Line);
  // Compared as the byte that is stored, so a style above 255 does not look different on each
  // call.
  if (!Item || Item->LineStyle == Byte(Style)) return;
  BeginUpdate(MemoCode::LineHighlight);
  Item->LineStyle = Byte(Style);
  // Reported as a change of look and not as an edit, so the text does not become modified.
  FState.Include(msBlockChanged);
  WidenChangedRange(Line, Line);
  EndUpdate();
}

void TCustomMemoSource::HighlightLine(Integer Line, Integer Style) {
  // The old highlight goes first; on the same line its style would otherwise be saved as the
  // original.
  ClearLineHighlight();
  FHighlightOldStyle = GetLineStyle(Line);
  SetLineStyle(Line, Style);
  // Set last, because the group opened by SetLineStyle calls ClearLineHighlight and would remove
  // the highlight at once. It is stored plus one, so that 0 can mean none.
  FHighlightedLine = Line + 1;
}

void TCustomMemoSource::ClearLineHighlight() {
  if (FHighlightedLine == 0) return;
  const Integer Line = FHighlightedLine - 1;
  // Reset before the style is restored, since SetLineStyle can come back here through BeginUpdate.
  FHighlightedLine = 0;
  SetLineStyle(Line, FHighlightOldStyle);
}

void TCustomMemoSource::EndInBlock() {
  // A longest-line update put off during the block runs once, when the outermost block ends.
  if (FInBlock > 0 && --FInBlock == 0 && FBlockUpdate) {
    FBlockUpdate = false;
    UpdateLongestLine();
  }
}

void TCustomMemoSource::QuickInsertLine(Integer Index, AnsiString&& S) {
  AnsiString T = ConvertWrittenLine(std::move(S));
  // Trailing bytes up to 32 are cut on loading unless blanks are to be kept.
  if (!FKeepBlanks) {
    size_t N = T.size();
    while (N > 0 && Byte(T[N - 1]) <= 32) --N;
    T.resize(N);
  }
  // Room left over from reading or trimming would stay with the line as
  // long as it lives (a short string keeps its room in the string itself).
  if (T.capacity() > T.size() && T.size() > AnsiString().capacity()) T = AnsiString(T.data(), T.size());
  FStrings->InsertTaking(Index, std::move(T));
}

AnsiString TCustomMemoSource::ConvertWrittenLine(AnsiString&& S) const {
  // With nothing to convert, the string is moved on without a copy.
  if (FOptions.Contains(soUseTabCharacter) || S.find('\t') == AnsiString::npos) return std::move(S);
  // The cast selects the const overload; without it S, which is an lvalue here, would still bind
  // there, but the cast makes the choice plain.
  return ConvertWrittenLine(static_cast<const AnsiString&>(S));
}

AnsiString TCustomMemoSource::ConvertWrittenLine(const AnsiString& S) const {
  if (FOptions.Contains(soUseTabCharacter) || S.find('\t') == AnsiString::npos) return S;
  AnsiString Out;
  Out.reserve(S.size() + 16);
  for (char C : S) {
    // A TAB becomes a fixed number of spaces whatever its column, unlike in ExpandTabs, which
    // fills up to the next stop.
    if (C == '\t')
      Out.append(size_t(FSpacesInTab), ' ');
    else
      Out += C;
  }
  return Out;
}
