/*
 * Holds a text editor to a mask, either position by position or through an expression fed one
 * character at a time. The edit turns keys, pastes and mouse clicks into calls on its current
 * mode; the mode reads text and caret back, works out the new text and writes it through
 * SetTextFromMode. A Press method that returns true leaves the key to the inner edit, false means
 * the mode has dealt with it. The properties create the modes, and use ones without an edit to try
 * a mask and to format for display. Expression modes split the text at the caret into FHead and
 * FTail, and the expression must stand after exactly FHead before a key is fed.
 */
#include "fields/masks/cxMaskEdit.h"

#include <algorithm>
#include <cctype>
#include "fields/base/cxEditConsts.h"
#include "fields/masks/cxMaskWideText.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/rtl/Utf16.h"

namespace {
// Counts cxMaskEditInitialization calls, so that the first one registers the classes and the
// matching last finalization removes them.
int GMaskEditStart = 0;

// An empty string is blank too, since the loop finds nothing against it. A blank mask means the
// editor is unmasked, and IsMasked rests on this test.
bool IsBlankMask(const AnsiString& S) {
  for (char C : S)
    if (!(C == ' ' || C == 0 || C == 9 || C == 10 || C == 12 || C == 13)) return false;
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------
// TcxMaskEditCustomMode

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AEdit ? nullptr : AProperties) {}

// With an edit the properties are asked for again at each call, so the mode follows a change of
// the active ones. The constructor keeps FProperties only when there is no edit, so the two
// sources never compete. Callers test the result for null.
TcxCustomMaskEditProperties* TcxMaskEditCustomMode::GetProperties() const {
  return FEdit ? FEdit->ActiveMaskProperties() : FProperties;
}

bool TcxMaskEditCustomMode::HasInnerEdit() const { return FEdit && FEdit->InnerTextEdit(); }

void TcxMaskEditCustomMode::Beep() const {
  if (GetProperties() && GetProperties()->BeepOnError) MessageBeep(0);
}

AnsiString TcxMaskEditCustomMode::Text() const { return FEdit ? FEdit->MaskText() : AnsiString(); }
// Without a window handle the caret reads as 0, and so does the selection length below. This keeps
// a mode usable before its editor is shown.
int TcxMaskEditCustomMode::SelStart() const {
  return HasInnerEdit() && FEdit->InnerTextEdit()->HandleAllocated() ? FEdit->InnerTextEdit()->SelStart() : 0;
}
int TcxMaskEditCustomMode::SelLength() const {
  return HasInnerEdit() && FEdit->InnerTextEdit()->HandleAllocated() ? FEdit->InnerTextEdit()->SelLength() : 0;
}
// Does not raise FInternalSelection, so a DoTextChangedHook that runs meanwhile still calls
// CorrectCaret. The Internal pair below raises it, for positions that have to stay exactly as set.
void TcxMaskEditCustomMode::SetSelStart(int V) {
  if (HasInnerEdit()) FEdit->InnerTextEdit()->SetSelStart(V);
}
void TcxMaskEditCustomMode::SetSelLength(int V) {
  if (HasInnerEdit()) FEdit->InnerTextEdit()->SetSelLength(V);
}
void TcxMaskEditCustomMode::SetSelStartInternal(int V) {
  if (FEdit) FEdit->InternalSetSelStart(V);
}
void TcxMaskEditCustomMode::SetSelLengthInternal(int V) {
  if (FEdit) FEdit->InternalSetSelLength(V);
}
// FTypedChar is empty except while the expression mode's PressWideSymbol runs, so the same writing
// path serves plain text and a character the code page lacks.
void TcxMaskEditCustomMode::SetText(const AnsiString& AText) {
  if (FEdit) FEdit->SetTextFromMode(AText, FTypedChar);
}
void TcxMaskEditCustomMode::SetTextTyped(const AnsiString& AText, const WideString& ATyped, int AAt) {
  if (FEdit) FEdit->SetTextFromMode(AText, ATyped, AAt);
}
int TcxMaskEditCustomMode::CaretPosition() const { return FEdit ? FEdit->CaretIndex() : 0; }
void TcxMaskEditCustomMode::SendKey(Word AKey) {
  if (FEdit) FEdit->SendOwnKey(AKey);
}
void TcxMaskEditCustomMode::SendCharacter(char ACh) {
  if (FEdit) FEdit->SendOwnChar(ACh);
}
bool TcxMaskEditCustomMode::ShiftFlag() const { return FEdit && FEdit->ShiftFlag; }
void TcxMaskEditCustomMode::ClearShiftFlag() {
  if (FEdit) FEdit->ShiftFlag = false;
}

// Text the user has changed is put through the new mask. Untouched text is shown again from the
// edit value instead, because formatting the shown text could lose what an earlier mask had left
// out of it.
void TcxMaskEditCustomMode::SyncEditValueWithText() {
  if (!HasInnerEdit()) return;
  if (FEdit->GetModifiedAfterEnter()) {
    SetText(FormatText(FEdit->MaskText(), true));
  } else {
    FEdit->DisplayFromValue();
  }
}

// ---------------------------------------------------------------------------
// TcxMaskEditStandardMode

void TcxMaskEditStandardMode::CompileMask(const AnsiString& AMask) {
  // Stored before the blank test, so that PropertiesChanged, which compares Mask() with the
  // properties' mask, takes a blank mask as applied and does not compile it again on each change.
  FMask = AMask;
  if (IsBlankMask(AMask)) return;
  FStandardMask.SetMask(AMask);
  // Without an inner edit the mask's empty value cannot be handed over yet. The flag leaves that
  // to FlushEditValue, which acts on it once.
  FPendingValue = !HasInnerEdit();
}

AnsiString TcxMaskEditStandardMode::FormatText(const AnsiString& AText, bool ATextHasLiterals) {
  AnsiString S = AText;
  FStandardMask.Format(S, true, ATextHasLiterals);
  return S;
}

// Works in two steps: the text is first laid out on the mask's positions, then the mask draws the
// value form out of that layout. With no positions compiled the text comes back as it was.
AnsiString TcxMaskEditStandardMode::GetDisplayText(const AnsiString& AText, bool ATextHasLiterals) {
  if (FStandardMask.Count() == 0) return AText;
  AnsiString S = AText;
  FStandardMask.Format(S, GetProperties() && GetProperties()->GetCharCase() == ecNormal, ATextHasLiterals);
  FStandardMask.GetValue(S);
  return S;
}

// A text that fails the mask gets a second chance: when blank masks are ignored, it passes if it
// equals what an empty string formats to, which means that nothing has been filled in.
bool TcxMaskEditStandardMode::IsTextValid(const AnsiString& AText) {
  AnsiString S = AText;
  if (FStandardMask.IsValid(S)) return true;
  return GetProperties() && GetProperties()->GetIgnoreMaskBlank() && AText == FormatText(AnsiString(), true);
}

// In this mode the caret is a selection of one character, the cell that the next key overwrites.
// Just an empty selection is widened; a longer one made by the user stays.
void TcxMaskEditStandardMode::CorrectCaret() {
  if (!HasInnerEdit() || !FEdit->InnerTextEdit()->HandleAllocated() || !FEdit->IsMasked()) return;
  if (SelLength() == 0) SetSelLengthInternal(1);
}

// Leading literals count as the start, since the caret has no place to go before them. With "(" as
// the first position, Leading is 1, so positions 0 and 1 both answer true. A longer selection
// counts only while its caret is at the left end.
bool TcxMaskEditStandardMode::IsCaretAtStart() {
  int Leading = 0;
  while (IsLiteral(Leading)) ++Leading;
  return SelStart() <= Leading && (SelLength() <= 1 || CaretPosition() == SelStart());
}

// Returns false on all paths, because the mode writes the character itself and the inner edit must
// not insert it a second time. A caret at or past the end of the text takes nothing.
bool TcxMaskEditStandardMode::PressSymbol(char& ACh) {
  AnsiString T = Text();
  const int S = SelStart();
  if (T.empty() || S >= int(T.size())) return false;
  // On a literal the caret moves right and the character is tried again there. The Shift flag goes
  // first, as PressRight with Shift would return without moving. The call repeats only if the
  // caret has really moved, which ends the recursion on a trailing literal.
  if (IsLiteral(S)) {
    ClearShiftFlag();
    if (SelLength() > 1) PressDelete();
    PressRight();
    if (SelStart() != S) return PressSymbol(ACh);
    return false;
  }
  char C = ACh;
  // The position's own check comes first, then the edit's hook, which counts positions from 1,
  // hence S + 1. Both get the copy in C, so ACh keeps what was typed. A zero left in C is a
  // refusal and beeps.
  if (S >= FStandardMask.Count() || !FStandardMask.Items(S)->Check(C)) return false;
  if (FEdit && !FEdit->AcceptTypedChar(C, S + 1)) return false;
  if (C == 0) {
    Beep();
    return false;
  }
  if (SelLength() > 1) PressDelete();
  // Read anew, because PressDelete and the edit's hook may have rewritten the text since T was
  // taken. Index S still fits, as PressDelete blanks characters without removing them.
  T = Text();
  T[size_t(S)] = C;
  SetText(T);
  // Writing the text may move the caret, so it is put back on S before PressRight looks for the
  // next editable position from there.
  SetSelStartInternal(S);
  ClearShiftFlag();
  PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressWideSymbol(const WideString& AChar) {
  const AnsiString T = Text();
  const int S = SelStart();
  if (T.empty() || S >= int(T.size()) || AChar.empty()) return false;
  if (IsLiteral(S)) {
    ClearShiftFlag();
    if (SelLength() > 1) PressDelete();
    PressRight();
    if (SelStart() != S) PressWideSymbol(AChar);
    return false;
  }
  // Reads a whole code point, so a character made of two UTF-16 units is checked once and takes
  // one mask position.
  const char32_t Code = CodePointAt(AChar, 0);
  if (S >= FStandardMask.Count() || !FStandardMask.Items(S)->CheckWide(Code)) return false;
  if (SelLength() > 1) PressDelete();
  AnsiString N = Text();
  N[size_t(S)] = cxWideCharStandIn;
  SetTextTyped(N, AChar, S);
  SetSelStartInternal(S);
  ClearShiftFlag();
  PressRight();
  return false;
}

// Overwrites with the blank of each position instead of removing, so the length and the literals
// stay. With "_" as the blank, "12/34" with three characters selected from index 1 becomes
// "1_/_4". GetBlankChar counts from 1. Nothing is written when the selection was blank already,
// which spares a change notice.
bool TcxMaskEditStandardMode::PressDelete() {
  AnsiString T = Text();
  const int S = SelStart(), L = SelLength();
  bool Changed = false;
  for (int P = S; P < S + L && P < int(T.size()); ++P) {
    if (IsLiteral(P)) continue;
    const char B = GetBlankChar(P + 1);
    if (B == 0) continue;
    if (T[size_t(P)] != B) {
      T[size_t(P)] = B;
      Changed = true;
    }
  }
  if (Changed) {
    SetText(T);
    SetSelStartInternal(S);
    SetSelLengthInternal(L);
  }
  return false;
}

// Steps to the editable position on the left, then lets CorrectCaret select that one character,
// since PressDelete blanks only what is selected. A selection of two or more is blanked where it
// is.
bool TcxMaskEditStandardMode::PressBackspace() {
  if (SelLength() <= 1) PressLeft();
  CorrectCaret();
  return PressDelete();
}

bool TcxMaskEditStandardMode::PressLeft() {
  const int S = SelStart(), L = SelLength();
  const int Len = int(Text().size());
  if (ShiftFlag()) {
    // With Shift the inner edit extends the selection itself. The one-character cell must first
    // collapse to its right edge, so that the character under the caret ends up inside the
    // selection growing to the left.
    if (L == 1) {
      SetSelStartInternal(S + 1);
      SetSelLengthInternal(0);
      SendKey(VK_LEFT);
      SendKey(VK_LEFT);
    }
    return true;
  }
  if (L >= 2) {
    // A longer selection collapses onto its first editable character: "(12" selected from index 0
    // puts the caret at 1. If literals are all it holds, the caret goes to the end of the text
    // when the selection reaches it, otherwise to the selection's start.
    int P = S;
    while (P <= S + L && P < Len && IsLiteral(P)) ++P;
    if (P > S + L || P >= Len) P = S + L >= Len ? Len : S;
    SetSelStart(P);
    return false;
  }
  // Literals are stepped over: in "12/34" the caret goes from 3 to 1. When no editable position
  // lies to the left, P ends at -1 and the caret stays.
  int P = S - 1;
  while (P >= 0 && IsLiteral(P)) --P;
  if (P >= 0) SetSelStart(P);
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const int S = SelStart(), L = SelLength();
  const int Len = int(Text().size());
  if (ShiftFlag()) {
    // The cell collapses to its left edge, so a selection extended to the right begins with the
    // character under the caret.
    if (L == 1 && CaretPosition() == S) SetSelLengthInternal(0);
    return true;
  }
  if (L >= 2) {
    const int E = S + L;
    if (E < Len) {
      // Collapses onto the last editable character inside the selection: "12/34" with its first
      // three characters selected leaves the caret at 1, as index 2 is a literal. A selection
      // reaching the end takes the other branch and goes past the last character.
      int P = E - 1;
      while (P >= S && IsLiteral(P)) --P;
      SetSelStart(P >= S ? P : E - 1);
    } else {
      SetSelStart(Len);
    }
    return false;
  }
  // P may come to equal Len, a place after the last character. PressSymbol refuses input there, so
  // a filled mask is not overwritten by further typing.
  int P = S + 1;
  while (P < Len && IsLiteral(P)) ++P;
  if (P <= Len) SetSelStart(P);
  return false;
}

bool TcxMaskEditStandardMode::PressHome() {
  if (ShiftFlag()) return true;
  SetSelStart(0);
  if (IsLiteral(0)) PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (ShiftFlag()) return true;
  SetSelStart(int(Text().size()));
  return false;
}

// Selects as many positions as there are characters to enter, so the entered text replaces the
// positions it covers. EnteredLength must be set before this call. Three characters entered at
// position 2 select positions 2 to 4.
void TcxMaskEditStandardMode::PrepareForPaste() {
  FSavedSelStart = SelStart();
  SetSelStartInternal(FSavedSelStart);
  SetSelLengthInternal(EnteredLength);
}

void TcxMaskEditStandardMode::ProcessPastedText() {
  const int Len = int(Text().size());
  // The caret goes just behind the entered part but no further than the last character. The outer
  // maximum covers an empty text, where Len - 1 is -1.
  int P = std::max(0, std::min(FSavedSelStart + EnteredLength, Len - 1));
  SetSelStartInternal(P);
  SetSelLengthInternal(0);
  if (IsLiteral(P))
    PressRight();
  else
    CorrectCaret();
}

void TcxMaskEditStandardMode::ApplyText(const AnsiString&) { CorrectCaret(); }

void TcxMaskEditStandardMode::SyncEditValueWithText() {
  TcxMaskEditCustomMode::SyncEditValueWithText();
  CorrectCaret();
}

// The flag is cleared before the value is set, so that a property change caused by that setting
// finds nothing pending and does not set it again.
void TcxMaskEditStandardMode::FlushEditValue() {
  if (!FPendingValue || !FEdit) return;
  FPendingValue = false;
  FEdit->SetUserEditValue(Variant(FStandardMask.GetEmptyValue()));
}

// ---------------------------------------------------------------------------
// TcxMaskEditRegExprMode

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FRegExpr(std::make_unique<TcxRegExpr>()) {
  // Taken over once here; PropertiesChanged hands later changes of the setting to the expression.
  if (GetProperties()) FRegExpr->CaseInsensitive = GetProperties()->GetCaseInsensitive();
}

namespace {
AnsiString RegExprErrorText(const EcxRegExprError& E) {
  AnsiString S = cxGetResourceString(cxSRegExprErrors);
  for (const TcxRegExprError& R : E.Errors()) S += "\r\n" + R.Text();
  return S;
}
}  // namespace

// A mask the expression cannot take is reported as EcxMaskEditError, the type that
// PrepareDisplayValue catches, with each parse error on a line of its own. The two halves are
// dropped only after a successful compile, as they were split under the old expression.
void TcxMaskEditRegExprMode::CompileMask(const AnsiString& AMask) {
  FMask = AMask;
  if (IsBlankMask(AMask)) return;
  try {
    FRegExpr->Compile(AMask);
  } catch (const EcxRegExprError& E) {
    throw EcxMaskEditError(RegExprErrorText(E));
  }
  FHead.clear();
  FTail.clear();
}

// Works as a filter: a refused character is dropped and the next one is tried from the same point.
// With a mask of two digits, "1a2" gives "12". It moves the mode's own expression, so the halves
// must be fed again afterwards, as ApplyText and SyncEditValueWithText do.
AnsiString TcxMaskEditRegExprMode::FormatText(const AnsiString& AText, bool) {
  if (!FRegExpr->IsCompiled()) return AnsiString();
  FRegExpr->Reset();
  AnsiString R;
  for (char C : AText) {
    char X = C;
    if (FRegExpr->Next(X)) R += X;
  }
  return R;
}

// Compiles the mask into an expression of its own, so that FRegExpr keeps standing at the caret. A
// text that merely begins a match passes only with the ignore-blank setting: for four digits, "12"
// is refused without it because the expression is not final. A mask that fails to compile matches
// nothing.
bool TcxMaskEditRegExprMode::WholeTextMatches(const AnsiString& AText) const {
  TcxRegExpr E;
  E.CaseInsensitive = GetProperties() ? GetProperties()->GetCaseInsensitive() : false;
  try {
    E.Compile(FMask);
  } catch (...) {
    return false;
  }
  for (char C : AText) {
    char X = C;
    if (!E.Next(X)) return false;
  }
  return (GetProperties() && GetProperties()->GetIgnoreMaskBlank()) || E.IsFinal();
}

bool TcxMaskEditRegExprMode::IsTextValid(const AnsiString& AText) {
  if (AText.empty()) return true;
  return FRegExpr->IsCompiled() && WholeTextMatches(AText);
}

// Relies on one Prev undoing exactly one accepted character, so callers pass the number of
// characters they fed.
void TcxMaskEditRegExprMode::StepBack(int ACount) {
  for (int I = 0; I < ACount; ++I) FRegExpr->Prev();
}

// Splits the text at the caret, but only when both halves are empty though there is text, or when
// FResync asks for it. Otherwise the halves kept by the Press methods are trusted. "abcd" with the
// caret at 1 gives the head "a" and the tail "bcd".
void TcxMaskEditRegExprMode::SyncHeadAndTail() {
  const AnsiString T = Text();
  if (!(FHead.empty() && FTail.empty() && !T.empty()) && !FResync) return;
  FResync = false;
  FRegExpr->Reset();
  FTail = T;
  FHead.clear();
  const int Caret = std::min(SelStart(), int(T.size()));
  for (int I = 0; I < Caret; ++I) {
    // The expression gets a copy, as it may change the character it is given; the head takes the
    // one that stands in the text, so both halves together still equal the text.
    char C = FTail[0];
    FRegExpr->Next(C);
    FHead += FTail[0];
    FTail.erase(0, 1);
  }
}

// A trial run: feeds the tail and steps back as many times as characters were accepted, on failure
// as well, so the expression ends where it began. An empty tail fits.
bool TcxMaskEditRegExprMode::TailFits() {
  int Fed = 0;
  for (char C : FTail) {
    char X = C;
    if (!FRegExpr->Next(X)) {
      StepBack(Fed);
      return false;
    }
    ++Fed;
  }
  StepBack(Fed);
  return true;
}

// Drops from the text what the tail still stands for, starting at the caret. Callers that delete
// first must let the edit do so before this call, since it counts FTail.size() characters from
// SelStart. The minimum covers a text already shorter than that. The caret ends behind the
// remaining text.
void TcxMaskEditRegExprMode::CutTail() {
  AnsiString T = Text();
  const int S = SelStart();
  if (S < int(T.size())) T.erase(size_t(S), std::min(FTail.size(), T.size() - size_t(S)));
  SetText(T);
  SetSelStartInternal(int(T.size()));
  SetSelLengthInternal(0);
  FTail.clear();
}

// Takes the selected characters out of whichever half holds them. In "abcdef" with "cde" selected,
// a head of "ab" means they come off the tail and the expression stays; a head of "abcde" loses
// them and the expression steps back three. FSelectionAfterCaret records which case it was for the
// undo below.
void TcxMaskEditRegExprMode::ExtractSelection() {
  const int S = SelStart(), L = SelLength();
  FSelection.clear();
  if (L <= 0) return;
  if (S == int(FHead.size())) {
    FSelection = FTail.substr(0, size_t(L));
    FTail.erase(0, size_t(L));
    FSelectionAfterCaret = true;
  } else if (S + L == int(FHead.size())) {
    FSelection = FHead.substr(size_t(S));
    FHead.erase(size_t(S));
    StepBack(L);
    FSelectionAfterCaret = false;
  }
}

// Undoes ExtractSelection when the typed character is refused. Characters going back to the head
// are fed again, since the expression was stepped back over them.
void TcxMaskEditRegExprMode::RestoreExtractedSelection() {
  if (FSelection.empty()) return;
  if (FSelectionAfterCaret) {
    FTail = FSelection + FTail;
  } else {
    for (char C : FSelection) {
      char X = C;
      FRegExpr->Next(X);
    }
    FHead += FSelection;
  }
  FSelection.clear();
}

void TcxMaskEditRegExprMode::SelectAll() {
  SyncHeadAndTail();
  for (char C : FTail) {
    char X = C;
    FRegExpr->Next(X);
  }
  FHead += FTail;
  FTail.clear();
}

// True leaves the insertion to the inner edit, with ACh in the form the expression gave it. False
// means either a refusal, already beeped, or a text that has been written here.
bool TcxMaskEditRegExprMode::PressSymbol(char& ACh) {
  SyncHeadAndTail();
  const bool HadSelection = SelLength() > 0;
  ExtractSelection();
  char C = ACh;
  if (!FRegExpr->Next(C)) {
    RestoreExtractedSelection();
    FSelection.clear();
    Beep();
    return false;
  }
  ACh = C;
  FHead += C;
  bool Result = true;
  if (!TailFits()) {
    if (HadSelection) {
      // The selection goes with the cut tail; the character is written
      // after it by the edit itself.
      const int S = SelStart();
      // For "12345" with "23" selected and 9 typed, where "45" cannot follow, T becomes "1", the
      // text "19" and the caret 2.
      AnsiString T = Text();
      T.erase(size_t(S), T.size() - size_t(S));
      SetText(T + C);
      SetSelStartInternal(int(T.size()) + 1);
      SetSelLengthInternal(0);
      FTail.clear();
      Result = false;  // accepted: no beep
    } else {
      // The cut leaves the caret at the end of the text, so the character the edit then inserts
      // lands behind the head.
      CutTail();
    }
  }
  FSelection.clear();
  return Result;
}

bool TcxMaskEditRegExprMode::PressWideSymbol(const WideString& AChar) {
  // The text the mode writes meanwhile gets the character in SUB's place.
  struct TTyping {
    WideString& Slot;
    ~TTyping() { Slot.clear(); }
  } Typing{FTypedChar};
  // Set before PressSymbol runs, because SetText passes it on from inside that call. The guard
  // above empties it on each way out, an exception included, so a later plain key does not write
  // it again.
  FTypedChar = AChar;
  char C = cxWideCharStandIn;
  return PressSymbol(C) && C == cxWideCharStandIn;
}

bool TcxMaskEditRegExprMode::PressBackspace() {
  SyncHeadAndTail();
  if (SelLength() > 0) {
    ExtractSelection();
    FSelection.clear();
    if (!TailFits()) {
      // The edit removes the selection first; only then does the caret stand where the tail
      // begins, which is where CutTail starts erasing.
      SendCharacter(8);
      CutTail();
      return false;
    }
    return true;
  }
  if (FHead.empty()) return true;
  // The edit deletes the character; a tail that can no longer follow goes.
  FRegExpr->Prev();
  // The expression has stepped back over the same character. If the tail is cut here, the caret
  // ends right behind that character, so the Backspace the edit carries out next still removes the
  // right one.
  FHead.pop_back();
  if (!TailFits()) CutTail();
  return true;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  SyncHeadAndTail();
  if (SelLength() > 0) {
    ExtractSelection();
    FSelection.clear();
    if (!TailFits()) {
      // A Backspace takes the selection away whatever keys are held: with
      // Shift down (Shift+Delete is a cut) a Delete key would cut again.
      SendCharacter(8);
      CutTail();
      return false;
    }
    return true;
  }
  if (FTail.empty()) return true;
  FTail.erase(0, 1);
  if (!TailFits()) {
    const int S = SelStart();
    // The key goes out before the cut because FTail no longer counts the deleted character. In
    // "1234" with the caret at 1, Delete leaves "134", and the cut then takes the two characters
    // of the tail, leaving "1".
    SendKey(VK_DELETE);
    CutTail();
    if (S > 0) SetSelStartInternal(S - 1);
    return false;
  }
  return true;
}

// Only the bookkeeping moves: the whole text becomes tail and the expression returns to its start.
// True lets the inner edit move the caret itself. PressEnd does the reverse by feeding the tail.
bool TcxMaskEditRegExprMode::PressHome() {
  SyncHeadAndTail();
  FTail = FHead + FTail;
  FHead.clear();
  FRegExpr->Reset();
  return true;
}

bool TcxMaskEditRegExprMode::PressEnd() {
  SyncHeadAndTail();
  for (char C : FTail) {
    char X = C;
    FRegExpr->Next(X);
  }
  FHead += FTail;
  FTail.clear();
  return true;
}

bool TcxMaskEditRegExprMode::PressLeft() {
  SyncHeadAndTail();
  if (FHead.empty()) return true;
  const int S = SelStart(), L = SelLength();
  const bool Shift = ShiftFlag();
  // A selection that ends at the head collapses to its left edge, so its characters all move to
  // the tail and the expression steps back by as many. One that starts at the head has its left
  // edge there already, and the next test leaves the halves alone.
  if (!Shift && L > 0 && S + L == int(FHead.size())) {
    FTail = FHead.substr(size_t(S)) + FTail;
    FHead.erase(size_t(S));
    StepBack(L);
    return true;
  }
  if (!Shift && L > 0 && S == int(FHead.size())) return true;
  FRegExpr->Prev();
  FTail.insert(FTail.begin(), FHead.back());
  FHead.pop_back();
  return true;
}

// Mirrors PressLeft. A selection lying after the head is fed through as a whole; one that ends at
// the head already has its right edge there and moves nothing.
bool TcxMaskEditRegExprMode::PressRight() {
  SyncHeadAndTail();
  if (FTail.empty()) return true;
  const int S = SelStart(), L = SelLength();
  const bool Shift = ShiftFlag();
  if (!Shift && L > 0 && S == int(FHead.size())) {
    for (int I = 0; I < L && !FTail.empty(); ++I) {
      char X = FTail[0];
      FRegExpr->Next(X);
      FHead += FTail[0];
      FTail.erase(0, 1);
    }
    return true;
  }
  if (!Shift && L > 0 && S + L == int(FHead.size())) return true;
  char X = FTail[0];
  FRegExpr->Next(X);
  FHead += FTail[0];
  FTail.erase(0, 1);
  return true;
}

void TcxMaskEditRegExprMode::ApplyText(const AnsiString& AText) {
  FRegExpr->Reset();
  // A nonzero EnteredLength means text is being entered: the head then reaches to the end of the
  // entered part, so a caret at 2 and three characters give a head of five. Otherwise the text
  // came from a value, and FResync leaves the split to the next key, when the caret is known.
  if (EnteredLength == 0 || AText.empty()) {
    FHead.clear();
    FTail = AText;
    if (!AText.empty()) FResync = true;
  } else {
    const size_t N = std::min(AText.size(), size_t(SelStart() + EnteredLength));
    FHead = AText.substr(0, N);
    FTail = AText.substr(N);
    for (char C : FHead) {
      char X = C;
      FRegExpr->Next(X);
    }
    EnteredLength = 0;
  }
}

// Puts the caret at the end, so the whole text becomes head and is fed again; the base call may
// have replaced the text and moved the expression.
void TcxMaskEditRegExprMode::SyncEditValueWithText() {
  TcxMaskEditCustomMode::SyncEditValueWithText();
  const AnsiString T = Text();
  SetSelStartInternal(int(T.size()));
  FHead = T;
  FTail.clear();
  FRegExpr->Reset();
  for (char C : FHead) {
    char X = C;
    FRegExpr->Next(X);
  }
}

// ---------------------------------------------------------------------------
// TcxMaskEditRegExprExMode
//
// The expression works without auto-completion; switching it on for a
// moment collects the literals the pattern forces at the point reached.
// The head is fed again from the start whenever the caret moves back, so
// the expression always stands after exactly the head.

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit,
                                                   TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditRegExprMode(AEdit, AProperties) {
  // Forced empties these records before and after it switches auto-completion, so what FAdded
  // holds in between is what that switch added.
  FRegExpr->OnSymbolAdded = [this](char C) { FAdded += C; };
  FRegExpr->OnSymbolRemoved = [this] { ++FRemoved; };
}

// Not a plain query: the expression moves past the literals it returns, so the caller must add
// them to the text or rebuild. Callers use it right after an accepted character or after a reset.
AnsiString TcxMaskEditRegExprExMode::Forced() {
  Clear();
  if (!FRegExpr->IsCompiled()) return AnsiString();
  FRegExpr->SetAutoComplete(true);
  FRegExpr->SetAutoComplete(false);
  AnsiString F = FAdded;
  Clear();
  // A SUB in the pattern stands for any character the code page lacks, so
  // it is typed, never forced (the text would show '?', which the pattern
  // refuses): the literals stop before it and the expression goes back.
  const size_t Sub = F.find(cxWideCharStandIn);
  if (Sub != AnsiString::npos) {
    // One step back for each literal from SUB on. If "-", SUB and "x" are forced, Sub is 1, two
    // steps are taken back and "-" is returned.
    for (size_t I = Sub; I < F.size(); ++I) FRegExpr->Prev();
    F.erase(Sub);
  }
  return F;
}

// Feeds the head from the start. False means a character was refused, and the expression then
// stands after those accepted before it.
bool TcxMaskEditRegExprExMode::Rebuild(const AnsiString& AHead) {
  if (!FRegExpr->IsCompiled()) return false;
  FRegExpr->Reset();
  for (char C : AHead) {
    char X = C;
    if (!FRegExpr->Next(X)) return false;
  }
  return true;
}

void TcxMaskEditRegExprExMode::CompileMask(const AnsiString& AMask) {
  Clear();
  FLead.clear();
  TcxRegExprMode_CompileMask(AMask);
  if (FRegExpr->IsCompiled()) {
    FRegExpr->SetAutoComplete(false);
    FRegExpr->Reset();
    // The literals forced at the very start are the editor's empty text, and the editing methods
    // keep them in place. The second reset is needed because Forced has moved the expression past
    // them.
    FLead = Forced();
    FRegExpr->Reset();
  }
  FPendingValue = !HasInnerEdit();
}

AnsiString TcxMaskEditRegExprExMode::GetEmptyText() { return FLead; }

// Adds forced literals as it goes. For two digits, a dash and two digits, "1234" becomes "12-34".
// A text that has the dash already gives the same result: the dash is forced after the 2, so the
// one in the text is refused and dropped.
AnsiString TcxMaskEditRegExprExMode::FormatText(const AnsiString& AText, bool) {
  if (!FRegExpr->IsCompiled()) return AnsiString();
  FRegExpr->Reset();
  AnsiString R = Forced();
  for (char C : AText) {
    char X = C;
    if (!FRegExpr->Next(X)) continue;
    R += X;
    R += Forced();
  }
  return R;
}

// A text of just the leading literals counts as empty and is valid, though the expression may not
// be final there.
bool TcxMaskEditRegExprExMode::IsTextValid(const AnsiString& AText) {
  if (IsBlankMask(FMask)) return true;
  if (!FRegExpr->IsCompiled()) return false;
  if (AText == FLead) return true;
  return WholeTextMatches(AText);
}

void TcxMaskEditRegExprExMode::SyncWithCaret() {
  if (!HasInnerEdit() || !FEdit->InnerTextEdit()->HandleAllocated()) return;
  const AnsiString T = Text();
  // Compares the halves with the real text and caret, so a change made by the edit itself is
  // noticed, and the expression is fed again only when something differs.
  if (!FResync && FHead + FTail == T && int(FHead.size()) == SelStart()) return;
  FResync = false;
  const int S = std::min(SelStart(), int(T.size()));
  FHead = T.substr(0, size_t(S));
  FTail = T.substr(size_t(S));
  Rebuild(FHead);
}

// Writes text, caret and both halves together, so they agree on return. ACaret must lie within the
// text. The caret is set even when the text is the same, which is how the arrow keys use this
// method.
void TcxMaskEditRegExprExMode::Place(const AnsiString& AText, int ACaret) {
  FHead = AText.substr(0, size_t(ACaret));
  FTail = AText.substr(size_t(ACaret));
  Rebuild(FHead);
  SetText(AText);
  SetSelStartInternal(ACaret);
  SetSelLengthInternal(0);
}

// Expects the expression to stand after FHead. If 2 is deleted from "12-34", the head is "1" and
// the tail "-34"; a digit is due, the dash is refused at once and the text becomes "1". A tail
// that fits whole is kept and completed. Place then rebuilds, as the feeding has moved the
// expression.
void TcxMaskEditRegExprExMode::FinishEdit() {
  // The tail stays while it can follow, with the literals forced after it.
  AnsiString Tail = FTail;
  int Fed = 0;
  for (char C : Tail) {
    char X = C;
    if (!FRegExpr->Next(X)) break;
    ++Fed;
  }
  if (Fed < int(Tail.size()))
    Tail.erase(size_t(Fed));
  else
    Tail += Forced();
  Place(FHead + Tail, int(FHead.size()));
}

// Looks for a point where the literals forced there are exactly the rest of the head. For "12-"
// with a dash forced after two digits, "1" forces nothing but "12" forces "-", so the answer is 2
// and the 2 goes together with its dash. The expression is left elsewhere, so callers rebuild it.
int TcxMaskEditRegExprExMode::BackCount(const AnsiString& AHead) {
  // One typed character, together with the literals it forced after it
  // (a run of forced literals is never longer than the mask).
  const size_t From = std::max(FLead.size() + 1, AHead.size() > FMask.size() + 1 ? AHead.size() - FMask.size() - 1 : 0);
  for (size_t J = From; J < AHead.size(); ++J) {
    if (!Rebuild(AHead.substr(0, J))) break;
    const AnsiString F = Forced();
    if (!F.empty() && J + F.size() == AHead.size() && AHead.substr(J) == F) return int(F.size()) + 1;
  }
  return 1;
}

// The counterpart to the right: with head "1" and tail "2-34", the 2 forces "-", which follows in
// the tail, so the answer is 2. An empty tail gives 0.
int TcxMaskEditRegExprExMode::ForwardCount(const AnsiString& AHead, const AnsiString& ATail) {
  if (ATail.empty() || !Rebuild(AHead)) return ATail.empty() ? 0 : 1;
  char X = ATail[0];
  if (!FRegExpr->Next(X)) return 1;
  const AnsiString F = Forced();
  return !F.empty() && ATail.substr(1, F.size()) == F ? int(F.size()) + 1 : 1;
}

void TcxMaskEditRegExprExMode::SelectAll() {
  SyncWithCaret();
  FHead = Text();
  FTail.clear();
  Rebuild(FHead);
}

bool TcxMaskEditRegExprExMode::DeleteSelection() {
  const AnsiString T = Text();
  int S = SelStart(), E = S + SelLength();
  // Leading literals are spared by moving the start behind them. With "(" leading and "(12" fully
  // selected, only "12" goes. A selection inside the literals leaves nothing to delete and returns
  // false, on which PressBackspace beeps.
  if (!T.empty()) S = std::max(S, int(FLead.size()));
  if (E <= S) return false;
  FHead = T.substr(0, size_t(S));
  FTail = T.substr(size_t(E));
  Rebuild(FHead);
  FinishEdit();
  return true;
}

// Returns false on all paths: the text is written by FinishEdit, so the inner edit inserts
// nothing.
bool TcxMaskEditRegExprExMode::PressSymbol(char& ACh) {
  SyncWithCaret();
  const AnsiString T = Text();
  int S = SelStart(), E = S + SelLength();
  // Typing goes after the leading literals.
  const int Lead = T.empty() || T.substr(0, FLead.size()) != FLead ? 0 : int(FLead.size());
  S = std::max(S, Lead);
  E = std::max(E, S);
  AnsiString Head = T.substr(0, size_t(S));
  // An empty text begins with the leading literals, so the first character typed brings them
  // along. The next line falls back to them as well if the expression refuses the head as it
  // stands.
  if (T.empty()) Head = FLead;
  if (!Rebuild(Head)) Rebuild(Head = FLead);
  char X = ACh;
  if (!FRegExpr->Next(X)) {
    // Nothing has been written yet; feeding the unchanged head again puts the expression back at
    // the caret.
    Rebuild(FHead);
    Beep();
    return false;
  }
  ACh = X;
  // Forced has to run after the character was accepted, as its literals depend on the point
  // reached. The tail starts at E, so a selection is replaced by what was typed.
  FHead = Head + X + Forced();
  FTail = T.empty() ? AnsiString() : T.substr(size_t(E));
  FinishEdit();
  return false;
}

bool TcxMaskEditRegExprExMode::PressBackspace() {
  SyncWithCaret();
  if (SelLength() > 0) {
    if (!DeleteSelection()) Beep();
    return false;
  }
  if (int(FHead.size()) <= int(FLead.size())) {
    Beep();  // only leading literals lie before the caret
    return false;
  }
  // The limit keeps the deletion from reaching into the leading literals.
  const int N = std::min(BackCount(FHead), int(FHead.size()) - int(FLead.size()));
  FHead.erase(FHead.size() - size_t(N));
  Rebuild(FHead);
  FinishEdit();
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  SyncWithCaret();
  // A selection is deleted the same way by both keys. Without one, ForwardCount below takes the
  // literals forced by the deleted character along with it.
  if (SelLength() > 0) return PressBackspace();
  if (FTail.empty()) return false;
  if (int(FHead.size()) < int(FLead.size())) {
    Beep();  // the leading literals stay
    return false;
  }
  const int N = ForwardCount(FHead, FTail);
  FTail.erase(0, size_t(N));
  Rebuild(FHead);
  FinishEdit();
  return false;
}

bool TcxMaskEditRegExprExMode::PressHome() {
  SyncWithCaret();
  // With Shift the inner edit moves the caret and extends the selection, so the halves no longer
  // match; FResync makes the next key split the text again. The other caret keys do the same.
  if (ShiftFlag()) {
    FResync = true;
    return true;
  }
  Place(Text(), 0);
  return false;
}

bool TcxMaskEditRegExprExMode::PressEnd() {
  SyncWithCaret();
  if (ShiftFlag()) {
    FResync = true;
    return true;
  }
  const AnsiString T = Text();
  Place(T, int(T.size()));
  return false;
}

bool TcxMaskEditRegExprExMode::PressLeft() {
  SyncWithCaret();
  if (ShiftFlag()) {
    FResync = true;
    return true;
  }
  const AnsiString T = Text();
  if (SelLength() > 0) {
    Place(T, SelStart());
    return false;
  }
  if (int(FHead.size()) <= int(FLead.size())) return false;
  // A character and the literals it forced are passed in one step. In "12-34" with a forced dash,
  // Left from 3 lands on 1, and Right from 1 lands on 3.
  const int N = std::min(BackCount(FHead), int(FHead.size()) - int(FLead.size()));
  Place(T, int(FHead.size()) - N);
  return false;
}

bool TcxMaskEditRegExprExMode::PressRight() {
  SyncWithCaret();
  if (ShiftFlag()) {
    FResync = true;
    return true;
  }
  const AnsiString T = Text();
  if (SelLength() > 0) {
    Place(T, SelStart() + SelLength());
    return false;
  }
  if (FTail.empty()) return false;
  Place(T, int(FHead.size()) + ForwardCount(FHead, FTail));
  return false;
}

// The caret is not known for certain here, so the whole text is taken as head for now and FResync
// has the next key split it where the caret really is.
void TcxMaskEditRegExprExMode::ApplyText(const AnsiString& AText) {
  FHead = AText;
  FTail.clear();
  Rebuild(FHead);
  FResync = true;
  EnteredLength = 0;
}

void TcxMaskEditRegExprExMode::FlushEditValue() {
  if (!FPendingValue || !FEdit) return;
  FPendingValue = false;
  FEdit->SetUserEditValue(Variant(FLead));
}

// ---------------------------------------------------------------------------
// TcxCustomMaskEditProperties

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  ValidateOnEnter = DefaultValidateOnEnter();
  SetCaseInsensitive(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// With a null AEdit the mode works from these properties alone, for trying a mask or formatting
// for display. It keeps a plain pointer to them, so it must not outlive them. A kind not listed
// gets the standard mode.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode(TcxEditMaskKind AKind,
                                                                              TcxCustomMaskEdit* AEdit) {
  switch (AKind) {
    case emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(AEdit, this);
    case emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(AEdit, this);
    default: return std::make_unique<TcxMaskEditStandardMode>(AEdit, this);
  }
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (Value == FAlwaysShowBlanksAndLiterals) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // A forced upper or lower case would clash with a case-sensitive mask, so any CharCase but
  // ecNormal turns the setting on whatever Value says.
  FCaseInsensitive = GetCharCase() != ecNormal ? true : Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// The provider's mask stands in only for a blank mask of the standard kind. A blank expression
// mask stays blank and leaves the editor unmasked.
AnsiString TcxCustomMaskEditProperties::GetEditMask() const {
  if (FMaskKind == emkStandard && IsBlankMask(FEditMask)) {
    if (auto* D = GetDefaultValuesProvider()) return D->DefaultEditMask();
    return AnsiString();
  }
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const AnsiString& AValue) {
  // A mask ends at a NUL character, as the edit's text does: past it the
  // mask would count positions the text can never hold.
  const AnsiString Value = AValue.substr(0, AValue.find('\0'));
  // A value equal to the mask in effect, which may be the provider's, becomes the own mask without
  // a compile or a change notice, as nothing changes for the editor.
  if (Value == GetEditMask()) {
    FEditMask = Value;
    return;
  }
  // A bad mask raises here and the old one stays.
  CreateMode(FMaskKind, nullptr)->CompileMask(Value);
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (Value == FMaskKind) return;
  FMaskKind = Value;
  Changed();
}

bool TcxCustomMaskEditProperties::IsMasked() const { return !IsBlankMask(GetEditMask()); }

void TcxCustomMaskEditProperties::Changed() {
  // The cached display mode was compiled under the old settings; PrepareDisplayValue makes a new
  // one when it is next needed.
  FDisplayMode.reset();
  TcxCustomTextEditProperties::Changed();
}

void TcxCustomMaskEditProperties::MaskChanged() {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::MaskChanged();
    return;
  }
  // Setting the length can lead back here, and the flag ends that round. The length is reset
  // because under a mask it is the mask that limits the text.
  if (FMaskChanging) return;
  FMaskChanging = true;
  BeginUpdate();
  SetMaxLength(0);
  EndUpdate();
  FMaskChanging = false;
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!S) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  // The kind must be in place before the mask, since SetEditMask compiles the mask in the current
  // kind. The mask copied is the one in effect, so a source on its provider's default passes that
  // on.
  FMaskKind = S->FMaskKind;
  SetEditMask(S->GetEditMask());
  SetCaseInsensitive(S->FCaseInsensitive);
  FIgnoreMaskBlank = S->FIgnoreMaskBlank;
  FAlwaysShowBlanksAndLiterals = S->FAlwaysShowBlanksAndLiterals;
  Changed();
  EndUpdate();
}

void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  auto* D = GetDefaultValuesProvider();
  // A display format from the provider wins over the mask, but only while the editor is not
  // focused; during editing the text has to keep the mask's positions.
  if (!IsMasked() || (!AEditFocused && D && D->IsDisplayFormatDefined(false))) {
    TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  const TcxMaskWideText W = cxMaskWideTextOf(AEditValue);
  const AnsiString& S = W.Text;
  const AnsiString Mask = GetEditMask();
  // Making and compiling a mode for each value would be costly when many are shown, so one is kept
  // while kind and mask stay the same.
  if (!FDisplayMode || FDisplayMode->GetModeKind() != FMaskKind || FDisplayMode->Mask() != Mask) {
    FDisplayMode = CreateMode(FMaskKind, nullptr);
    try {
      FDisplayMode->CompileMask(Mask);
    } catch (EcxMaskEditError&) {
      // A mask that does not compile must not stop the display: the text is shown unmasked, and
      // with no mode kept the next call tries again.
      FDisplayMode.reset();
      ADisplayValue = cxMaskWideTextValue(S, W);
      return;
    }
  }
  // FormatText keeps blanks and literals. GetDisplayText is left for the standard kind out of
  // focus, when they are not to be shown permanently.
  if (AEditFocused || FMaskKind != emkStandard || FAlwaysShowBlanksAndLiterals)
    ADisplayValue = cxMaskWideTextValue(FDisplayMode->FormatText(S, false), W);
  else
    ADisplayValue = cxMaskWideTextValue(FDisplayMode->GetDisplayText(S, false), W);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* E = dynamic_cast<TcxCustomMaskEdit*>(AEdit);
  // The mask is checked through the edit's mode, so without a masked edit only the inherited
  // checks apply. An error found earlier keeps its own text.
  if (!AError && IsMasked() && E && E->Mode() && !E->Mode()->IsTextValid(cxMaskWideTextOf(ADisplayValue).Text)) {
    AError = true;
    AErrorText = cxGetResourceString(cxSEditInvalidEditValue);
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

namespace {
// The masked kinds publish the same settings.
template <class C>
void PublishMaskProperties(TPublished<C>& P) {
  P.Property("CaseInsensitive", &C::GetCaseInsensitive, &C::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  P.Property("EchoMode", &C::GetEchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &C::GetIgnoreMaskBlank, &C::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("IncrementalSearch", &C::GetIncrementalSearch, &C::SetIncrementalSearch).Default(true);
  P.Property("LookupItems", &C::GetLookupItems, &C::SetLookupItems);
  P.Property("LookupItemsSorted", &C::GetLookupItemsSorted, &C::SetLookupItemsSorted).Default(false);
  // The kind first: reading the mask compiles it in its kind.
  P.Property("MaskKind", &C::GetMaskKind, &C::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", &C::OwnEditMask, &C::SetEditMask);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(&C::IsMaxLengthStored);
  P.Property("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert).Default(false);
  P.Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default('\0');
  P.Property("OnNewLookupDisplayText", &C::OnNewLookupDisplayText, &C::OnNewLookupDisplayText);
}
}  // namespace

void TcxMaskEditProperties::Published(TPublished<TcxMaskEditProperties>& P) {
  using C = TcxMaskEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings());
  P.Property("AlwaysShowBlanksAndLiterals", &C::GetAlwaysShowBlanksAndLiterals, &C::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  PublishMaskProperties(P);
}

// ---------------------------------------------------------------------------
// TcxCustomMaskEdit

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomTextEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewMode(emkStandard);
}

// The mode holds a plain pointer to this edit, so it goes while the edit is still whole.
// PropertiesChanged tests for the missing mode.
TcxCustomMaskEdit::~TcxCustomMaskEdit() { FMode.reset(); }

// The properties learn the new mode's empty text, which for the extended expression kind is its
// leading literals. The Shift state belonged to a key the old mode handled, so it is cleared.
void TcxCustomMaskEdit::NewMode(TcxEditMaskKind AKind) {
  FMode = ActiveMaskProperties()->CreateMode(AKind, this);
  ShiftFlag = false;
  ActiveMaskProperties()->SetEmptyString(IsMasked() ? FMode->GetEmptyText() : AnsiString());
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  // A change can arrive during construction or destruction, when there is no mode to bring up to
  // date.
  if (IsBeingDestroyed() || !FMode) {
    TcxCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  TcxCustomMaskEditProperties* P = ActiveMaskProperties();
  // The steps below change the mask and the length of these same properties; the lock keeps those
  // changes from coming back here. Each way out has to release it, hence the catch that rethrows.
  P->SetChangedLocked(true);
  // Read before the kind is handled, because that branch may clear the mask and the value is
  // needed later to put it back.
  const AnsiString Mask = P->GetEditMask();
  bool MaskChanged = FMode->Mask() != Mask;
  const bool KindChanged = FMode->GetModeKind() != P->GetMaskKind();
  const bool CaseChanged = FMode->CharCase != P->GetCharCase();
  const bool EchoChanged = FMode->EchoMode != P->GetEchoMode();
  try {
    bool Restore = false;
    if (KindChanged) {
      const TcxEditMaskKind Old = FMode->GetModeKind();
      // Between the standard and the expression kinds an unchanged mask
      // means nothing: it is cleared (a mask set with the kind comes back).
      if ((Old == emkStandard) != (P->GetMaskKind() == emkStandard)) {
        P->SetOwnEditMask(AnsiString());
        Restore = true;
      }
      FMode.reset();
      NewMode(P->GetMaskKind());
      FMode->CompileMask(P->GetEditMask());
      if (P->IsMasked()) FMode->SyncEditValueWithText();
    }
    if (MaskChanged) {
      if (P->GetMaxLength() != 0 && !Mask.empty()) P->SetMaxLength(0);
      FMode->CompileMask(Mask);
      // When kind and mask change together, the branch above has cleared the own mask, and it
      // returns only after it has compiled in the new kind. If it raises, the old mask is not put
      // back over it.
      if (Restore) P->SetOwnEditMask(Mask);
      if (P->IsMasked())
        FMode->SyncEditValueWithText();
      else if (FMode->GetModeKind() == emkStandard && FInnerEdit && FInnerEdit->HandleAllocated() &&
               FInnerEdit->SelLength() == 1)
        InternalSetSelLength(0);
    }
    P->SetEmptyString(P->IsMasked() ? FMode->GetEmptyText() : AnsiString());
  } catch (...) {
    P->SetChangedLocked(false);
    throw;
  }
  if (CaseChanged) {
    if (P->GetCharCase() == ecNormal && FInnerEdit) {
      // The inner edit is returned to normal case first, so that the text written by the next call
      // is not converted again.
      FInnerEdit->SetCharCase(ecNormal);
      FMode->SyncEditValueWithText();
    }
    FMode->CharCase = P->GetCharCase();
  }
  // A pending empty value is handed over before an inner edit exists; later only if there is a
  // value already, so a null value does not turn into an empty mask.
  if (P->IsMasked() && (!FInnerEdit || !VarIsNull(GetEditValue()))) FMode->FlushEditValue();
  P->SetChangedLocked(false);
  if (auto* R = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get())) R->RegExpr().CaseInsensitive = P->GetCaseInsensitive();
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (EchoChanged) FMode->EchoMode = P->GetEchoMode();
  if (KindChanged || MaskChanged || CaseChanged)
    FTextForWindowMessages = cxMaskAnsiText(FMode->GetDisplayText(MaskText(), true));
}

void TcxCustomMaskEdit::InternalSetSelStart(int V) {
  if (!FInnerEdit) return;
  // Saved and restored rather than cleared, so that a nested call does not lift the protection
  // while an outer one still needs it.
  const bool Saved = FInternalSelection;
  FInternalSelection = true;
  FInnerEdit->SetSelStart(V);
  FInternalSelection = Saved;
}

void TcxCustomMaskEdit::InternalSetSelLength(int V) {
  if (!FInnerEdit) return;
  const bool Saved = FInternalSelection;
  FInternalSelection = true;
  FInnerEdit->SetSelLength(V);
  FInternalSelection = Saved;
}

void TcxCustomMaskEdit::SendOwnKey(Word AKey) {
  if (!FInnerEdit || !FInnerEdit->HandleAllocated()) return;
  const bool Saved = FOwnMessage;
  // HandleInnerControlMessage lets a message through while this is set; otherwise the key would
  // return to the mode that sent it. SendMessageA returns after the edit has processed the key, so
  // the mode can read the new text at once.
  FOwnMessage = true;
  SendMessageA(FInnerEdit->Handle(), WM_KEYDOWN, AKey, 0);
  FOwnMessage = Saved;
}

void TcxCustomMaskEdit::SendOwnChar(char ACh) {
  if (!FInnerEdit || !FInnerEdit->HandleAllocated()) return;
  const bool Saved = FOwnMessage;
  FOwnMessage = true;
  // The cast through Byte keeps a character of 128 or above from being sign-extended into a wrong
  // code.
  SendMessageA(FInnerEdit->Handle(), WM_CHAR, WPARAM(Byte(ACh)), 0);
  FOwnMessage = Saved;
}

AnsiString TcxCustomMaskEdit::MaskText() const {
  const Variant V = GetTextValue();
  return VarHoldsWideChars(V) ? cxMaskWideTextOf(V).Text : GetText();
}

void TcxCustomMaskEdit::SetTextFromMode(const AnsiString& AText, const WideString& ATyped, int ATypedAt) {
  const TcxMaskWideText Now = cxMaskWideTextOf(GetTextValue());
  if (AText == Now.Text && ATyped.empty()) return;
  const bool Saved = FInternalSelection;
  FInternalSelection = true;
  if (Now.Chars.empty() && ATyped.empty())
    SetInnerText(AText);
  else
    SetInnerTextValue(cxMaskWideTextValue(
        AText, Now, ATyped.empty() ? std::vector<WideString>{} : std::vector<WideString>{ATyped}, ATypedAt));
  FInternalSelection = Saved;
  TextContentChanged();
}

bool TcxCustomMaskEdit::TakesTypedWideChars() const { return !FMode || !IsMasked() || FMode->TakesWideChars(); }

bool TcxCustomMaskEdit::TakeTypedWideChar(const WideString& AChar) {
  if (!FMode || !IsMasked()) return TcxCustomTextEdit::TakeTypedWideChar(AChar);
  const bool SavedUser = FUserAction;
  FUserAction = true;
  TcxObjectLinkGuard Alive(this);
  const bool InsertIt = FMode->PressWideSymbol(AChar);
  // A change handler may have destroyed the edit, so no member is touched after this point, and
  // true tells the caller that the character needs nothing more.
  if (!Alive.Alive()) return true;
  FUserAction = SavedUser;
  // Accepted where the inner edit puts typed characters: it inserts it.
  return !InsertIt;
}

void TcxCustomMaskEdit::SetUserEditValue(const Variant& V) {
  const bool Saved = FUserAction;
  FUserAction = true;
  SetEditValueFromUser(V);
  FUserAction = Saved;
}

void TcxCustomMaskEdit::DoTextChangedHook(TObject*) {
  if (!FInternalSelection && FMode && IsMasked()) FMode->CorrectCaret();
}

void TcxCustomMaskEdit::TextContentChanged() {
  // The stored text is renewed before the inherited notice goes out, so a window message answered
  // during it gets the current text.
  if (FMode && IsMasked()) FTextForWindowMessages = cxMaskAnsiText(FMode->GetDisplayText(MaskText(), true));
  TcxCustomTextEdit::TextContentChanged();
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  // A text read before the mask goes through it now. Without a value the
  // shown text is the mask's blanks and literals, which are no value.
  if (!IsMasked() || VarIsNull(GetEditValue())) return;
  // Loading is no change by the user, so events are held back while the text goes through the
  // mask. Both ways out release the lock, or the editor would stay silent.
  LockChangeEvents(true);
  try {
    ApplyTextAsDisplayValue();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TcxCustomMaskEdit::ApplyTextAsDisplayValue() { InternalApplyDisplayValue(GetTextValue()); }

void TcxCustomMaskEdit::GetTextForWindowMessages(AnsiString& AText) const {
  if (FMode && IsMasked())
    AText = FTextForWindowMessages;
  else
    TcxCustomTextEdit::GetTextForWindowMessages(AText);
}

bool TcxCustomMaskEdit::IsTextAcceptable(const AnsiString& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::IsTextAcceptable(AText);
  // Despite the question in its name this sets the value at once, and true then reports the text
  // as taken.
  SetUserEditValue(Variant(AText));
  FTextForWindowMessages = cxMaskAnsiText(FMode->GetDisplayText(MaskText(), true));
  return true;
}

void TcxCustomMaskEdit::ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  if (!IsMasked() || !FMode) {
    TcxCustomTextEdit::ConvertDisplayValue(ADisplayValue, AEditValue, AFocused);
    return;
  }
  auto* Std = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get());
  // The mode converts while the text may hold blanks and literals that are not part of the value:
  // when focused, for expressions, and where literals are shown permanently but not saved.
  if (AFocused || !Std ||
      (!Std->StandardMask().SaveLiteralCharacters() && ActiveMaskProperties()->GetAlwaysShowBlanksAndLiterals())) {
    const TcxMaskWideText D = cxMaskWideTextOf(ADisplayValue);
    AEditValue = cxMaskWideTextValue(FMode->GetDisplayText(D.Text, true), D);
  } else {
    TcxCustomTextEdit::ConvertDisplayValue(ADisplayValue, AEditValue, AFocused);
  }
}

void TcxCustomMaskEdit::InternalApplyDisplayValue(const Variant& ADisplayValue) {
  // During loading the mask may not have been read yet, so the text passes unmasked and Loaded
  // applies it again.
  if (!IsMasked() || !FMode || ComponentState().Contains(csLoading)) {
    TcxCustomTextEdit::InternalApplyDisplayValue(ADisplayValue);
    return;
  }
  const TcxMaskWideText S = cxMaskWideTextOf(ADisplayValue);
  AnsiString T;
  const bool Std = FMode->GetModeKind() == emkStandard;
  if (Focused() || !Std || ActiveMaskProperties()->GetAlwaysShowBlanksAndLiterals())
    T = FMode->FormatText(S.Text, true);
  else
    T = FMode->GetDisplayText(S.Text, true);
  TcxCustomTextEdit::InternalApplyDisplayValue(cxMaskWideTextValue(T, S));
  // Comes after the text is in the edit, since the mode has to split what the edit really holds.
  FMode->ApplyText(MaskText());
}

void TcxCustomMaskEdit::RefreshDisplayFromEditValue() {
  TcxCustomTextEdit::RefreshDisplayFromEditValue();
  if (FMode && IsMasked()) {
    FMode->ApplyText(MaskText());
    FTextForWindowMessages = cxMaskAnsiText(FMode->GetDisplayText(MaskText(), true));
  }
}

namespace {
// A masked editor's texts use SUB for a character the code page lacks, so
// an entered SUB control character would read as one and show as '?'. It
// is left out, as the same character typed is.
template <class TString> TString WithoutStandIns(TString AText) {
  AText.erase(std::remove(AText.begin(), AText.end(), typename TString::value_type(cxWideCharStandIn)),
              AText.end());
  return AText;
}
}  // namespace

void TcxCustomMaskEdit::EnterTextWithLookup(const AnsiString& AText) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::EnterTextWithLookup(AText);
    return;
  }
  const AnsiString Entered = WithoutStandIns(AText);
  FMode->EnteredLength = int(Entered.size());
  FMode->PrepareForPaste();
  TcxCustomTextEdit::EnterTextWithLookup(Entered);
  FMode->ProcessPastedText();
}

void TcxCustomMaskEdit::EnterWideTextWithLookup(const WideString& AText) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::EnterWideTextWithLookup(AText);
    return;
  }
  const WideString Entered = WithoutStandIns(AText);
  // The mask counts positions in the ANSI form, one for each character the
  // code page lacks.
  FMode->EnteredLength = int(cxMaskWideTextOf(Entered).Text.size());
  FMode->PrepareForPaste();
  TcxCustomTextEdit::EnterWideTextWithLookup(Entered);
  FMode->ProcessPastedText();
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // The wide path keeps characters the code page lacks; an empty variant means there is no text to
  // paste and the editor stays as it is.
  const Variant Text = cxClipboardTextValue();
  if (VarType(Text) == varOleStr)
    EnterWideTextWithLookup(Text.AsWideString());
  else if (!VarIsEmpty(Text))
    EnterTextWithLookup(VarToStr(Text));
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  // As the text edit's cut: nothing without a selection. The mode's Delete
  // would take the character after the caret, the Backspace the one before.
  if (GetSelLength() <= 0) return;
  CopyToClipboard();
  // False means the mode has deleted the selection itself. True means it has only updated its
  // halves, and the Backspace makes the edit follow.
  if (FMode->PressDelete()) SendOwnChar(8);
}

void TcxCustomMaskEdit::DoEnter() {
  TcxCustomTextEdit::DoEnter();
  if (FMode && IsMasked()) {
    // Focus changes what is shown: blanks and literals appear for editing, so the text is rebuilt
    // before anything is selected in it.
    RefreshDisplayFromEditValue();
    if (ActiveProperties()->AutoSelect) FMode->SelectAll();
    FMode->CorrectCaret();
  }
}

void TcxCustomMaskEdit::DblClick() {
  if (FMode && IsMasked()) FMode->SelectAll();
  TcxCustomTextEdit::DblClick();
  // The mode took the whole text as selected; where the edit selected
  // otherwise (a word, or nothing), the mode follows the edit's caret.
  if (FMode && IsMasked() && (GetSelStart() != 0 || GetSelLength() != Integer(GetText().size())))
    FMode->CorrectCaret();
}

bool TcxCustomMaskEdit::HandleInnerControlMessage(TMessage& Message) {
  // What the modes send goes straight to the edit, as does what the editor
  // hands to the edit's own procedure.
  if (FInnerDefault || (FOwnMessage && (Message.Msg == WM_KEYDOWN || Message.Msg == WM_CHAR))) return false;
  if (FMode && IsMasked() && (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP ||
                              (Message.Msg == WM_MOUSEMOVE && (Message.WParam & MK_LBUTTON)))) {
    // The click places the caret first; the mode then corrects it.
    const bool Handled = TcxCustomTextEdit::HandleInnerControlMessage(Message);
    if (Handled) return true;
    // The edit's own handling runs here so that the caret is placed when CorrectCaret reads it.
    // True then keeps the message from being handled twice.
    CallInnerDefWndProc(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Msg == WM_MOUSEMOVE) ShiftFlag = true;
    FMode->CorrectCaret();
    if (Message.Msg == WM_MOUSEMOVE) ShiftFlag = false;
    return true;
  }
  return TcxCustomTextEdit::HandleInnerControlMessage(Message);
}

void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!FMode || !IsMasked() || Key == 0 || IsClearOrClickKey(this, Key, Shift)) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  TcxObjectLinkGuard Alive(this);
  // A key that may not modify the text still reaches the key event, and is then zeroed so that the
  // edit does not act on it.
  if (!CanModifyByKey(Key, Shift)) {
    if (!Alive.Alive()) return;
    DoOnKeyDown(Key, Shift);
    if (Alive.Alive()) Key = 0;
    return;
  }
  if (Key == VK_TAB) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // Set before any Press call, because the modes read it to tell moving the caret from extending
  // the selection.
  ShiftFlag = Shift.Contains(ssShift);
  bool Eaten = false;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // Up and Down would move the caret inside the edit behind the mode's back, so they go to the
      // event and no further.
      DoOnKeyDown(Key, Shift);
      if (Alive.Alive()) Key = 0;
      return;
    case VK_LEFT:
      if (Shift.Contains(ssCtrl)) {
        SendOwnKey(VK_HOME);
        Eaten = !FMode->PressHome();
      } else {
        // Asked before PressLeft, which moves the caret. When the mode eats the key at the edge,
        // the event is still raised, so that its handler can learn the user wants to leave the
        // text. Right does the same at the end.
        const bool AtStart = FMode->IsCaretAtStart();
        Eaten = !FMode->PressLeft();
        if (Eaten && AtStart) DoOnKeyDown(Key, Shift);
      }
      break;
    case VK_RIGHT:
      if (Shift.Contains(ssCtrl)) {
        SendOwnKey(VK_END);
        Eaten = !FMode->PressEnd();
      } else {
        const bool AtEnd = FMode->IsCaretAtEnd();
        Eaten = !FMode->PressRight();
        if (Eaten && AtEnd) DoOnKeyDown(Key, Shift);
      }
      break;
    case VK_DELETE:
      if (!Shift.Contains(ssShift)) {
        Eaten = !FMode->PressDelete();
      } else if (GetSelLength() == 0) {
        // Shift+Delete without a selection is a Backspace. Done here: the
        // edit would take it as a cut, and the mode would step a second
        // time over a text the edit has not changed yet.
        if (FMode->PressBackspace()) SendOwnChar(8);
        Eaten = true;
      }
      break;
    case VK_HOME: Eaten = !FMode->PressHome(); break;
    case VK_END: Eaten = !FMode->PressEnd(); break;
    default: break;
  }
  if (!Alive.Alive()) return;
  if (Eaten) {
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  if (Key == VK_TAB || Key == VK_ESCAPE) {
    Key = 0;
    return;
  }
  if (!DoKeyPressValidation(Key)) {
    Key = 0;
    return;
  }
  if (Key == VK_RETURN) return;
  // Passed to the inherited handling here, because the test below would swallow them with the
  // other control characters.
  if (Key == 3 || Key == 22 || Key == 24) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // Other control characters never reach the text (the edit would not
  // show them), so the mode is not told of them either.
  if (Byte(Key) < 32 && Key != 8) {
    Key = 0;
    return;
  }
  const bool SavedUser = FUserAction;
  FUserAction = true;
  TcxObjectLinkGuard Alive(this);
  // PressSymbol may change Key, for example its case, and what the edit inserts is the changed
  // character.
  const bool Perform = Key == 8 ? FMode->PressBackspace() : FMode->PressSymbol(Key);
  if (!Alive.Alive()) return;
  FUserAction = SavedUser;
  if (!Perform) Key = 0;
}

// ---------------------------------------------------------------------------

TcxMaskEdit::TcxMaskEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomMaskEdit(AOwner, AIsInplace) {
  // Set up again although the base constructor did so: a virtual call made there stops at the base
  // class, so what this class overrides counts only from here on.
  InitializeEdit();
  NewModeForProperties();
}

void TcxMaskEdit::Published(TPublished<TcxMaskEdit>& P) {
  PublishTextEditProperties(P);
  PublishControlProperties(P);
}

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkEllipsis);
}

void TcxButtonEditProperties::Published(TPublished<TcxButtonEditProperties>& P) {
  KeepBaseEditSettings(P, TextKindEditSettings({"Buttons", "ClickKey", "OnButtonClick"}));
  PublishMaskProperties(P);
  using C = TcxButtonEditProperties;
  P.Property("HideCursor", &C::GetHideCursor, &C::SetHideCursor).Default(false);
  P.Property("ViewStyle", &C::GetViewStyle, &C::SetViewStyle).Default(vsNormal);
}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomMaskEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

TcxButtonEdit::TcxButtonEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomButtonEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

void TcxButtonEdit::Published(TPublished<TcxButtonEdit>& P) {
  PublishTextEditProperties(P);
  PublishControlProperties(P);
}

void TcxButtonEdit::ReadState(TReader* Reader) {
  // Cleared once only. When several descriptions are read in turn, a later one must not throw away
  // the buttons the earlier ones brought.
  if (!FButtonsLoaded) {
    // The stored buttons replace those the editor was made with; every
    // description the editor writes lists its buttons, so one that lists
    // none describes an editor without buttons.
    TcxCustomEdit::GetProperties()->GetButtons()->Clear();
    ActiveProperties()->GetButtons()->Clear();
    FButtonsLoaded = true;
  }
  TcxCustomButtonEdit::ReadState(Reader);
}

void cxMaskEditInitialization() {
  if (GMaskEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxMaskEditProperties::StaticClass(),
                                    "MaskEdit|Represents a generic masked edit control.");
  EditPropertiesRegistry().AddClass(TcxButtonEditProperties::StaticClass(),
                                    "ButtonEdit|Represents an edit control with embedded buttons");
}

void cxMaskEditFinalization() {
  // The first test stops a finalization without a start from taking the count below zero.
  if (GMaskEditStart == 0 || --GMaskEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxButtonEditProperties::StaticClass());
  EditPropertiesRegistry().RemoveClass(TcxMaskEditProperties::StaticClass());
}

// Overwrites as many characters as AText has, so the text keeps its length and the mask its
// positions. AStart counts from 1 and ACaret from 0. A part that would run past the end is not
// written.
void TcxCustomMaskEdit::ReplaceTextPart(int AStart, const AnsiString& AText, int ACaret) {
  AnsiString T = MaskText();
  const size_t At = size_t(AStart - 1);
  if (At + AText.size() > T.size()) return;
  T.replace(At, AText.size(), AText);
  SetTextFromMode(T);
  InternalSetSelStart(ACaret);
  InternalSetSelLength(0);
}

// True lets the caller write ACh at the position; false means it was refused or that the part was
// already rewritten here. APosition1 and I.Start count from 1, Offset from 0.
bool TcxCustomMaskEdit::AcceptTypedTimePartChar(const TcxTimeEditTimePartInfo& I, int AMarkerWidth,
                                                int AMarkerCaret, char& ACh, int APosition1) {
  const AnsiString Text = GetText();
  const int Offset = APosition1 - I.Start;
  if (Offset < 0) return false;
  if (I.Part == 3) {
    const TFormatSettings& F = FormatSettings();
    const AnsiString Am = F.TimeAMString, Pm = F.TimePMString;
    auto Up = [](char C) { return char(std::toupper(static_cast<unsigned char>(C))); };
    // Counts how many leading characters the two markers share, regardless of case: 0 for "AM" and
    // "PM". The character at that index decides between them; those before and after it only
    // confirm what stands there and take its case.
    size_t Same = 0;
    while (Same < std::min(Am.size(), Pm.size()) && Up(Am[Same]) == Up(Pm[Same])) ++Same;
    const char Typed = Up(ACh);
    if (size_t(Offset) < Same) {
      if (size_t(Offset) >= Am.size() || Typed != Up(Am[size_t(Offset)])) return false;
      ACh = Am[size_t(Offset)];
      return true;
    }
    if (size_t(Offset) > Same) {
      const size_t At = size_t(APosition1 - 1);
      if (At >= Text.size() || Typed != Up(Text[At])) return false;
      ACh = Text[At];
      return true;
    }
    for (const AnsiString* Word : {&Am, &Pm}) {
      if (Same >= Word->size() || Typed != Up((*Word)[Same])) continue;
      AnsiString Part = *Word;
      const size_t Width = size_t(std::max(AMarkerWidth, 0));
      // Typing "p" over "AM" writes the whole "PM". A shorter marker is padded with spaces to the
      // marker's width, and one that is too wide is refused, since the text must keep its length.
      if (Part.size() < Width) Part.append(Width - Part.size(), ' ');
      if (Part.size() > Width) return false;
      ReplaceTextPart(I.Start, Part, AMarkerCaret);
      ACh = 0;
      return false;
    }
    return false;
  }
  if (!std::isdigit(static_cast<unsigned char>(ACh))) return false;
  const size_t S = size_t(I.Start - 1);
  if (I.Length != 2 || S + 2 > Text.size() || Offset > 1) return true;
  // Hours run from 0 to 23, or from 1 to 12 with a marker; the other parts run from 0 to 59.
  const int Max = I.Part == 0 ? (I.Use24HourFormat ? 23 : 12) : 59;
  const int Min = I.Part == 0 && !I.Use24HourFormat ? 1 : 0;
  const AnsiString Part = Text.substr(S, 2);
  AnsiString Try = Part;
  Try[size_t(Offset)] = ACh;
  // The new digit is tried together with its neighbour, a space counting as 0. If either place
  // still holds no digit, N is -1 and lies outside the range.
  for (char& C : Try)
    if (C == ' ') C = '0';
  const int N = std::isdigit(static_cast<unsigned char>(Try[0])) && std::isdigit(static_cast<unsigned char>(Try[1]))
                    ? (Try[0] - '0') * 10 + (Try[1] - '0')
                    : -1;
  if (N >= Min && N <= Max) return true;
  const char Second = std::isdigit(static_cast<unsigned char>(Part[0])) ? Part[0] : '0';
  // The first digit makes the pair invalid, so the pair is rewritten. On a 12-hour "10", 0 gives
  // "01". On a 24-hour "15", 7 can only be a single-digit hour and gives "07" with the caret
  // behind the part. On "19", 2 gives "20" with the caret on the second digit.
  if (Offset == 0) {
    if (ACh == '0')
      ReplaceTextPart(I.Start, AnsiString("0") + Second, I.Start);
    else if (ACh > char('0' + Max / 10))
      ReplaceTextPart(I.Start, AnsiString("0") + ACh, I.Start + 1);
    else
      ReplaceTextPart(I.Start, AnsiString(1, ACh) + "0", I.Start);
    // Written here: the mode writes nothing more.
    return false;
  }
  if (ACh == '0') return false;
  // Only the first digit is cleared here, and true lets the caller write the second: 9 typed over
  // the 3 of a 24-hour "23" goes through "03" to "09". The caret returns to the typed position for
  // that.
  ReplaceTextPart(I.Start, AnsiString("0") + Part[1], I.Start);
  InternalSetSelStart(APosition1 - 1);
  return true;
}
