/*
 * Turns a mask string into a row of cells, one per shown character, and holds an edit's text to
 * that row. The format class converts between the edit text, with its fixed characters and blanks,
 * and Text, the value. The control reads and writes its value through those conversions, while
 * keystrokes work by cell index on a copy of the edit text that PutEditText writes back with the
 * caret. The modified flag ties the steps together: a changed text sets it, Esc clears it after
 * restoring what DoEnter kept, and ValidateEdit looks only at a modified entry.
 */
#include "platform/forms/Mask.h"

#include <cctype>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Win.h"

namespace {

const char* const IncompleteEntry = "Invalid input value. Press Esc to abandon the changes";

// A character added here also needs a case in Accept, which refuses whatever is typed at a mask
// character it does not know.
bool IsOpenMaskChar(char C) {
  switch (C) {
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#': return true;
    default: return false;
  }
}

// The mask split at the separators that are not taken literally.
std::vector<AnsiString> MaskFields(const AnsiString& Mask) {
  std::vector<AnsiString> Fields(1);
  for (size_t I = 0; I < Mask.size(); ++I) {
    if (Mask[I] == '\\' && I + 1 < Mask.size()) {
      // The backslash stays with its character, so "\;" does not split here and the constructor
      // can still tell that the character is literal.
      Fields.back() += Mask.substr(I, 2);
      ++I;
    } else if (Mask[I] == ';') {
      Fields.emplace_back();
    } else {
      Fields.back() += Mask[I];
    }
  }
  return Fields;
}

}  // namespace

// ---------------------------------------------------------------------------
// TEditMaskFormat

TEditMaskFormat::TEditMaskFormat(const AnsiString& Mask) {
  const std::vector<AnsiString> Fields = MaskFields(Mask);
  // Only the last two fields are settings; more separators belong to the mask.
  const size_t Count = Fields.size();
  AnsiString Body = Fields[0];
  // With four fields, as in "00;00;1;*", the second goes back into the body with its semicolon,
  // giving "00;00"; "1" and "*" are the settings.
  if (Count > 3)
    for (size_t I = 1; I + 2 < Count; ++I) Body += ";" + Fields[I];
  // Anything but exactly "0" keeps the fixed characters, an empty field included.
  if (Count >= 2) FSaveLiterals = Fields[Count >= 3 ? Count - 2 : 1] != "0";
  if (Count >= 3 && !Fields[Count - 1].empty()) FBlank = Fields[Count - 1][0];

  // The case holds for the open positions that follow until another mark changes it: ">L<L" gives
  // one upper and one lower case letter. The marks themselves make no cell, so cell indexes are
  // positions in the shown text, not in the mask.
  TCase Case = caseNone;
  for (size_t I = 0; I < Body.size(); ++I) {
    const char C = Body[I];
    const bool HasNext = I + 1 < Body.size();
    if (C == '!') {
      FAlignRight = true;
    } else if (C == '>') {
      if (HasNext && Body[I + 1] == '<') {
        Case = caseNone;
        ++I;
      } else {
        Case = caseUpper;
      }
    } else if (C == '<') {
      if (HasNext && Body[I + 1] == '>') {
        Case = caseNone;
        ++I;
      } else {
        Case = caseLower;
      }
    } else if (C == '\\') {
      if (HasNext) FCells.push_back({true, Body[++I], caseNone});
    } else if (IsOpenMaskChar(C)) {
      FCells.push_back({false, C, Case});
    } else {
      FCells.push_back({true, C == '_' ? ' ' : C, caseNone});
    }
  }
}

// An Index of Length() is refused rather than read, which lets KeyPress pass on the result of
// NextOpen when no open position is left. The character class is tested on the character as given;
// the case change affects only what is returned.
char TEditMaskFormat::Accept(Integer Index, char Ch) const {
  if (Index < 0 || Index >= Length() || Ch == 0) return 0;
  const TCell& C = Cell(Index);
  if (C.Literal) return 0;
  const unsigned char U = static_cast<unsigned char>(Ch);
  if (C.Case == caseUpper) Ch = char(std::toupper(U));
  if (C.Case == caseLower) Ch = char(std::tolower(U));
  switch (C.Char) {
    case 'L': case 'l': return std::isalpha(U) ? Ch : 0;
    case 'A': case 'a': return std::isalnum(U) ? Ch : 0;
    case 'C': case 'c': return U >= 32 ? Ch : 0;
    case '0': case '9': return std::isdigit(U) ? Ch : 0;
    case '#': return std::isdigit(U) || Ch == '+' || Ch == '-' ? Ch : 0;
    default: return 0;
  }
}

// Upper case letters and 0 are required; their optional counterparts accept the same characters
// and differ only here.
bool TEditMaskFormat::Required(Integer Index) const {
  const TCell& C = Cell(Index);
  return !C.Literal && (C.Char == 'L' || C.Char == 'A' || C.Char == 'C' || C.Char == '0');
}

// Starts from an empty form, literals and blanks, and lays the characters over it. A space, a
// blank or a character the position refuses leaves the blank standing, so the result is as long as
// the mask.
AnsiString TEditMaskFormat::ToEditText(const AnsiString& Text) const {
  if (Empty()) return Text;
  AnsiString Result;
  for (const TCell& C : FCells) Result += C.Literal ? C.Char : FBlank;
  const auto Put = [&](Integer Index, char Ch) {
    if (Ch == ' ' || Ch == FBlank) return;
    if (const char A = Accept(Index, Ch)) Result[size_t(Index)] = A;
  };
  if (FSaveLiterals) {
    // The text lines up with the mask, its fixed characters included.
    for (Integer I = 0; I < Length() && I < Integer(Text.size()); ++I)
      if (!Cell(I).Literal) Put(I, Text[size_t(I)]);
    return Result;
  }
  std::vector<Integer> Open;
  for (Integer I = 0; I < Length(); ++I)
    if (!Cell(I).Literal) Open.push_back(I);
  // Without saved literals the characters go to the open positions in turn. For "!(999)
  // 000-0000;0" there are 10 of them, so "5551234" skips 3 and shows as "(___) 555-1234". A text
  // of 10 or more starts at the first.
  const size_t Skip = FAlignRight && Text.size() < Open.size() ? Open.size() - Text.size() : 0;
  for (size_t K = 0; K < Text.size() && Skip + K < Open.size(); ++K) Put(Open[Skip + K], Text[K]);
  return Result;
}

// Blanks come out as spaces instead of being dropped, so each character keeps its place when
// ToEditText reads the value back.
AnsiString TEditMaskFormat::ToText(const AnsiString& EditText) const {
  if (Empty()) return EditText;
  AnsiString Result;
  for (Integer I = 0; I < Length(); ++I) {
    const TCell& C = Cell(I);
    if (C.Literal) {
      if (FSaveLiterals) Result += C.Char;
      continue;
    }
    const char Ch = I < Integer(EditText.size()) ? EditText[size_t(I)] : FBlank;
    Result += Ch == FBlank ? ' ' : Ch;
  }
  return Result;
}

Integer TEditMaskFormat::FirstMissing(const AnsiString& EditText) const {
  for (Integer I = 0; I < Length(); ++I) {
    if (!Required(I)) continue;
    const char Ch = I < Integer(EditText.size()) ? EditText[size_t(I)] : FBlank;
    // A space counts as empty too, even at a C position, whose Accept would take it.
    if (Ch == FBlank || Ch == ' ') return I;
  }
  return -1;
}

Integer TEditMaskFormat::NextOpen(Integer Index) const {
  Integer I = std::max<Integer>(Index, 0);
  while (I < Length() && Cell(I).Literal) ++I;
  return I;
}

Integer TEditMaskFormat::PreviousOpen(Integer Index) const {
  Integer I = std::min(Index, Length()) - 1;
  while (I >= 0 && Cell(I).Literal) --I;
  return I;
}

// ---------------------------------------------------------------------------
// TCustomMaskEdit

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// The order matters: the old value has to be read while the old mask and format are still in
// place, and IsMasked looks at FEditMask, so both members are replaced before the length and the
// text are set.
void TCustomMaskEdit::SetEditMask(const AnsiString& Value) {
  if (Value == FEditMask) return;
  const AnsiString Old = GetText();
  FEditMask = Value;
  FFormat = TEditMaskFormat(Value);
  SetMaxLength(IsMasked() ? FFormat.Length() : 0);
  SetText(Old);
}

// Names TControl's version because this class's own GetText calls GetEditText when masked and
// would recurse.
AnsiString TCustomMaskEdit::GetEditText() const { return TControl::GetText(); }

// Works strictly by position and shifts nothing, unlike ToEditText. With "00/00", "1a/2" becomes
// "1_/2_": the refused letter and the missing last digit turn into blanks. The result has one
// character per cell, so callers may use the same index for the text and for Cell.
AnsiString TCustomMaskEdit::Fit(const AnsiString& Value) const {
  if (!IsMasked()) return Value;
  AnsiString Text;
  for (Integer I = 0; I < FFormat.Length(); ++I) {
    const auto& C = FFormat.Cell(I);
    const char Ch = I < Integer(Value.size()) ? Value[size_t(I)] : FFormat.Blank();
    if (C.Literal)
      Text += C.Char;
    else if (Ch == FFormat.Blank() || Ch == ' ')
      Text += FFormat.Blank();
    else if (const char A = FFormat.Accept(I, Ch))
      Text += A;
    else
      Text += FFormat.Blank();
  }
  return Text;
}

void TCustomMaskEdit::SetEditText(const AnsiString& Value) { TControl::SetText(Fit(Value)); }

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  TCustomEdit::Dispatch(Message);
  if (Message.Msg != CM_TEXTCHANGED || !IsMasked()) return;
  const AnsiString Shown = GetEditText();
  // Fitting a text that already fits changes nothing, so if this write raises CM_TEXTCHANGED
  // again, the comparison ends the cycle. TControl's SetText is used because the string is edit
  // text, not a value to convert.
  if (const AnsiString Fitted = Fit(Shown); Fitted != Shown) TControl::SetText(Fitted);
}

AnsiString TCustomMaskEdit::GetText() const {
  return IsMasked() ? FFormat.ToText(GetEditText()) : TControl::GetText();
}

void TCustomMaskEdit::SetText(const AnsiString& Value) {
  if (IsMasked())
    SetEditText(FFormat.ToEditText(Value));
  else
    TControl::SetText(Value);
}

// An entry the user has not changed passes even when incomplete. The caret is placed before the
// throw, so the error leaves it at the gap: position 3 for "12/_4" under "00/00".
void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !GetModified()) return;
  const Integer Missing = FFormat.FirstMissing(GetEditText());
  if (Missing < 0) return;
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETSEL, WPARAM(Missing), LPARAM(Missing));
  throw EDBEditError(IncompleteEntry);
}

void TCustomMaskEdit::Selection(Integer& Start, Integer& End) {
  DWORD S = 0, E = 0;
  // The positions are taken through the pointers because the message's return value has only 16
  // bits for each.
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&S), LPARAM(&E));
  Start = Integer(S);
  End = Integer(E);
}

// Expects text already fitted to the mask. Only a real change sets the modified flag, but the
// caret moves either way, so Backspace over an empty position still steps left.
void TCustomMaskEdit::PutEditText(const AnsiString& Value, Integer Caret) {
  if (Value != GetEditText()) {
    TControl::SetText(Value);
    SetModified(true);
  }
  SendMessageA(Handle(), EM_SETSEL, WPARAM(Caret), LPARAM(Caret));
}

// Fixed characters inside the range stay. Fitting first makes the text as long as the mask, which
// keeps Cell(I) within bounds.
void TCustomMaskEdit::BlankRange(Integer Start, Integer End, Integer Caret) {
  AnsiString Text = Fit(GetEditText());
  for (Integer I = std::max<Integer>(Start, 0); I < End && I < Integer(Text.size()); ++I)
    if (!FFormat.Cell(I).Literal) Text[size_t(I)] = FFormat.Blank();
  PutEditText(Text, Caret);
}

void TCustomMaskEdit::DoEnter() {
  // Kept as edit text, so Esc can put it back without converting it.
  FEnterText = GetEditText();
  TCustomEdit::DoEnter();
}

// Key is examined after the inherited call, so a key changed or cleared there is respected.
// Clearing it at the end keeps the edit from deleting by itself, which would pull the following
// characters out of their positions.
void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (Key != VK_DELETE || !IsMasked() || GetReadOnly() || Shift.Contains(ssShift)) return;
  // Delete empties the position (or the selection); nothing moves.
  Integer Start = 0, End = 0;
  Selection(Start, End);
  BlankRange(Start, End > Start ? End : Start + 1, Start);
  Key = 0;
}

void TCustomMaskEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if (Key == 0 || !IsMasked() || GetReadOnly()) return;
  Integer Start = 0, End = 0;
  Selection(Start, End);
  if (Key == VK_ESCAPE) {
    // Esc gives up the changes made since the edit was entered.
    if (GetModified()) {
      PutEditText(FEnterText, 0);
      // Has to follow PutEditText, which marks the edit as modified when it changes the text. With
      // nothing to undo, Esc keeps its Key value and passes on.
      SetModified(false);
      Key = 0;
    }
    return;
  }
  if (Key == VK_BACK) {
    if (End > Start) {
      // The search skips fixed characters: in "12/34" with the caret at 3, it finds position 1,
      // giving "1_/34" with the caret at 1.
      BlankRange(Start, End, Start);
    } else if (const Integer P = FFormat.PreviousOpen(Start); P >= 0) {
      BlankRange(P, P + 1, P);
    }
    Key = 0;
    return;
  }
  AnsiString Typed;
  if (Key == 0x16) {  // Ctrl+V: each character as if typed
    Typed = Clipboard()->GetAsText();
  } else if (Key == 0x18) {  // Ctrl+X: copy, then empty the selection
    if (End > Start) {
      Clipboard()->SetAsText(GetSelText());
      BlankRange(Start, End, Start);
    }
    Key = 0;
    return;
  } else if (static_cast<unsigned char>(Key) < 32) {
    // Other control characters keep their Key value and are left to the edit.
    return;
  } else {
    Typed = AnsiString(1, Key);
  }
  Key = 0;
  // The selection is blanked in this local copy only, so input that is refused outright leaves the
  // shown text and the selection as they were.
  AnsiString Text = Fit(GetEditText());
  if (End > Start)
    for (Integer I = Start; I < End && I < Integer(Text.size()); ++I)
      if (!FFormat.Cell(I).Literal) Text[size_t(I)] = FFormat.Blank();
  Integer Pos = Start;
  bool Took = false;
  // Typing and pasting share this loop. Under "00/00", "1234" fills positions 0, 1, 3 and 4 and
  // leaves the caret at 5. The first refused character ends the input, but those before it are
  // kept. Once the mask is full, P equals Length() and Accept returns 0, so Text is not written
  // past its end.
  for (char Ch : Typed) {
    const Integer P = FFormat.NextOpen(Pos);
    const char A = FFormat.Accept(P, Ch);
    if (!A) break;
    Text[size_t(P)] = A;
    Pos = FFormat.NextOpen(P + 1);
    Took = true;
  }
  if (!Took) {
    MessageBeep(0);
    return;
  }
  PutEditText(Text, Pos);
}

void TMaskEdit::Published(TPublished<TMaskEdit>& P) {
  P.Property("Anchors", &TMaskEdit::GetAnchors, &TMaskEdit::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSelect", &TMaskEdit::GetAutoSelect, &TMaskEdit::SetAutoSelect).Default(true);
  P.Property("AutoSize", &TMaskEdit::GetAutoSize, &TMaskEdit::SetAutoSize).Default(true);
  SX_PUBLISH_BIDI(TMaskEdit);
  P.Property("BorderStyle", &TMaskEdit::GetBorderStyle, &TMaskEdit::SetBorderStyle).Default(bsSingle);
  P.Property("CharCase", &TMaskEdit::GetCharCase, &TMaskEdit::SetCharCase).Default(ecNormal);
  SX_PUBLISH_COLOR(TMaskEdit).Default(clWindow);
  P.Property("Constraints", &TMaskEdit::GetConstraints, &TMaskEdit::SetConstraints);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TMaskEdit);
  // Before Text, so a stored text is read into its mask.
  P.Property("EditMask", &TMaskEdit::GetEditMask, &TMaskEdit::SetEditMask);
  SX_PUBLISH_IME(TMaskEdit);
  P.Property("MaxLength", &TMaskEdit::GetMaxLength, &TMaskEdit::SetMaxLength).Default(0);
  SX_PUBLISH_PARENT_BIDI(TMaskEdit);
  P.Property("ParentColor", &TMaskEdit::GetParentColor, &TMaskEdit::SetParentColor).Default(false);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TMaskEdit);
  P.Property("PasswordChar", &TMaskEdit::GetPasswordChar, &TMaskEdit::SetPasswordChar).Default(0);
  P.Property("ReadOnly", &TMaskEdit::GetReadOnly, &TMaskEdit::SetReadOnly).Default(false);
  SX_PUBLISH_POPUP_HINT(TMaskEdit);
  SX_PUBLISH_TAB(TMaskEdit, true);
  // These accessors are the mask's own, so a form description holds the value, with spaces for
  // blanks, and not the edit text.
  P.Property("Text", &TMaskEdit::GetText, &TMaskEdit::SetText);
  P.Property("Visible", &TMaskEdit::GetVisible, &TMaskEdit::SetVisible).Default(true);
  P.Property("OnChange", &TMaskEdit::OnChange, &TMaskEdit::OnChange);
  P.Property("OnClick", &TMaskEdit::OnClick, &TMaskEdit::OnClick);
  P.Property("OnDblClick", &TMaskEdit::OnDblClick, &TMaskEdit::OnDblClick);
  SX_PUBLISH_KEY_EVENTS(TMaskEdit);
  SX_PUBLISH_MOUSE_EVENTS(TMaskEdit);
}

void RegisterMaskClasses() { RegisterClasses({TMaskEdit::StaticClass()}); }
