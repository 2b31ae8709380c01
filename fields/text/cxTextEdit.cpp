/*
 * Puts a native EDIT control (the inner edit) inside an editor window and adds value formatting,
 * validation and completion from a list of lookup items. An edit value becomes text through
 * PrepareDisplayValue and the text becomes a value again through ConvertDisplayValue, while typed
 * keys pass DoEditKeyDown and DoEditKeyPress, which may search the lookup data and show the match
 * with its untyped tail selected. Text exists both as ANSI bytes and as UTF-16 characters, and
 * selection positions count bytes of the ANSI form. FUserAction, FLookupTextLocked and
 * FCompletionSelected carry the state of an entry between these steps. Event handlers may free the
 * editor, so code that goes on after a callback first asks a TcxObjectLinkGuard.
 */
#include "fields/text/cxTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include "controls/base/cxGraphics.h"
#include "fields/base/cxEditConsts.h"
#include "fields/lists/cxContainerAccess.h"
#include "fields/lists/cxInnerListBox.h"
#include "fields/text/cxTextEditView.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Variants.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Utf16.h"
#include "platform/rtl/VirtualKeys.h"

namespace {
// Initialization calls not yet matched by a finalization. The registration is made on the step
// from 0 to 1 and withdrawn on the step from 1 to 0.
int GTextEditStart = 0;

// Two text values show the same characters (an ANSI string is read in the
// code page; empty and Null show nothing).
bool SameTextValue(const Variant& A, const Variant& B) {
  // A value that is not a wide string goes through its ANSI text first, so the number 5 and the
  // string "5" count as the same.
  auto Chars = [](const Variant& V) {
    if (VarIsNull(V) || VarIsEmpty(V)) return WideString();
    return VarType(V) == varOleStr ? V.AsWideString() : AnsiToWide(VarToStr(V));
  };
  return Chars(A) == Chars(B);
}

// Letter case aside as the code page has it (é/É under 1252, я/Я under
// 1251); the trail byte of a double-byte character is never taken for a
// letter.
bool EqualText(const AnsiString& A, const AnsiString& B) { return EqualStrings(A, B, false); }

// With any setting other than upper or lower case the text comes back unchanged.
AnsiString ApplyCharCase(const AnsiString& S, TEditCharCase C) {
  if (C == ecUpperCase) return UpperCase(S);
  if (C == ecLowerCase) return LowerCase(S);
  return S;
}

// A text value in the letter case; a wide one stays wide.
Variant ApplyCharCase(const Variant& V, TEditCharCase C) {
  // What is not wide leaves as an ANSI string whatever type it had, so a number passed in comes
  // back as its text.
  if (!VarHoldsWideChars(V)) return Variant(ApplyCharCase(VarToStr(V), C));
  const WideString W = V.AsWideString();
  return Variant(C == ecUpperCase ? WideUpperCase(W) : C == ecLowerCase ? WideLowerCase(W) : W);
}

// Bytes one character (a code point) takes in an ANSI edit's text: the code
// page's bytes, or a single '?' standing for a character the page lacks.
size_t AnsiFormLength(std::u16string_view AOne) {
  // The view must hold at least one unit, as its first is read here. A first unit below 0x80
  // answers 1 without a conversion.
  if (AOne[0] < 0x80) return 1;
  bool Lost = false;
  const AnsiString A = WideToAnsi(AOne, CP_ACP, &Lost);
  return Lost || A.empty() ? 1 : A.size();
}

// Where the ANSI edit position APos (bytes of the ANSI form) falls in
// AText's characters (UTF-16 units; never inside a character).
size_t WideIndexOfAnsi(const WideString& AText, int APos) {
  // Counts bytes character by character until APos is reached, so a position inside a double-byte
  // character moves to its end. For "aあb" under a double-byte page the characters take 1, 2 and 1
  // bytes: position 2 stops after あ and gives index 2. A position of zero or less gives 0, one
  // past the end gives the text's size.
  size_t I = 0;
  for (int Bytes = 0; I < AText.size() && Bytes < APos;) {
    const size_t Len = IsSurrogatePairAt(AText, I) ? 2 : 1;
    Bytes += int(AnsiFormLength(std::u16string_view(AText).substr(I, Len)));
    I += Len;
  }
  return I;
}

// The ANSI edit position of AText's end.
int AnsiLengthOf(std::u16string_view AText) {
  // Counts with the same rule as WideIndexOfAnsi, so the two convert back and forth at character
  // boundaries. A surrogate pair the code page lacks is two units but one '?', so "a" followed by
  // such a pair gives 2, not 3.
  int Bytes = 0;
  for (size_t I = 0; I < AText.size();) {
    const size_t Len = IsSurrogatePairAt(AText, I) ? 2 : 1;
    Bytes += int(AnsiFormLength(AText.substr(I, Len)));
    I += Len;
  }
  return Bytes;
}

// The first AMax characters of a text, counted as wide characters: a
// surrogate pair or a CR LF line break that would be split is left out (a
// lone CR would stay in a memo as half a line break, as Enter typed without
// room for both is refused whole), and an ANSI text keeps whole the
// characters of its code page (two bytes under a double-byte one).
WideString CutTo(const WideString& S, int AMax) {
  // AMax must not be negative: as size_t it would become a huge number and the whole text would be
  // kept. For "ab\r\ncd" and a maximum of 3, the cut would fall between CR and LF, so N drops to 2
  // and "ab" is returned.
  size_t N = std::min(S.size(), size_t(AMax));
  const bool PairSplit = N > 0 && N < S.size() &&
                         ((IsHighSurrogate(S[N - 1]) && IsLowSurrogate(S[N])) || (S[N - 1] == u'\r' && S[N] == u'\n'));
  if (PairSplit) --N;
  return S.substr(0, N);
}
AnsiString CutTo(const AnsiString& S, int AMax) {
  const WideString Chars = AnsiToWide(S);
  if (Chars.size() <= size_t(AMax)) return S;
  // The cut is made on characters, but the bytes come from S itself; the converted text only tells
  // how many. With "aあb" under a double-byte page and a maximum of 2, the kept characters "aあ"
  // take 3 bytes, so 3 bytes of S are returned.
  return S.substr(0, WideToAnsi(CutTo(Chars, AMax)).size());
}

// The text after the selection (ASelStart, ASelLength of AText) is replaced
// by AInserted: the new text and the caret after the inserted part, or
// false when what the maximum length leaves would end before the selection.
// The maximum length counts characters; positions are units of S.
template <class S>
bool ReplaceSelectionIn(const S& AText, size_t ASelStart, size_t ASelLength, const S& AInserted, int AMaxLength,
                        bool AWholeTextReplaced, S& ANewText, size_t& ACaret) {
  // ASelStart must lie within the text, since substr throws beyond the end. Both callers clamp
  // their selection before they come here.
  const S Before = AText.substr(0, ASelStart), After = AText.substr(ASelStart + ASelLength);
  // Zero or less means no limit. AWholeTextReplaced matters in this branch alone: the callers pass
  // it for editing style 2, and PrepareReplacement gives a limit for style 0 only, so the two
  // never meet.
  if (AMaxLength <= 0) {
    ANewText = AWholeTextReplaced ? AInserted : Before + AInserted + After;
    ACaret = AWholeTextReplaced ? AInserted.size() : ASelStart + AInserted.size();
    return true;
  }
  // The inserted part has precedence over the text after the selection. With "abcd", one character
  // selected at 2, "XY" inserted and a maximum of 3, the head is "abX", the caret 3, and the "d"
  // that followed is cut off. With a maximum of 5 the result is "abXYd" and the caret 4.
  const S Head = CutTo(Before + AInserted, AMaxLength);
  // This happens when the text in front of the selection is already longer than the maximum, for
  // instance because a program set it. Going on would delete characters the user did not touch.
  if (Head.size() < ASelStart) return false;
  ACaret = Head.size();
  ANewText = CutTo(Head + After, AMaxLength);
  return true;
}
}  // namespace

// Unicode text is returned only when cxStringValue leaves it a wide value; otherwise the
// clipboard's ANSI text is read. An empty variant means that neither format is there, which
// PasteFromClipboard takes as nothing to paste.
Variant cxClipboardTextValue() {
  if (Clipboard()->HasFormat(CF_UNICODETEXT)) {
    const AnsiString Bytes = Clipboard()->GetBuffer(CF_UNICODETEXT);
    // The buffer is counted in whole UTF-16 units: an odd last byte is dropped by the division and
    // the copy below is bounded by the same count.
    WideString W(Bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(W.data(), Bytes.data(), W.size() * sizeof(char16_t));
    // The clipboard's text ends at its first NUL.
    W.resize(std::min(W.size(), W.find(u'\0')));
    Variant V = cxStringValue(W);
    if (VarType(V) == varOleStr) return V;
  }
  if (!Clipboard()->HasFormat(CF_TEXT)) return Variant();
  return Variant(Clipboard()->GetAsText());
}

// Open and Close must stay paired on every path, as an open clipboard is closed to other programs.
// The catch block therefore closes it before the exception goes on.
void cxSetClipboardWideText(const WideString& AText) {
  Clipboard()->Open();
  try {
    Clipboard()->Clear();
    // The size is in bytes and takes in the terminating zero, because readers of CF_UNICODETEXT
    // find the end of the text by it.
    Clipboard()->SetBuffer(CF_UNICODETEXT, AText.c_str(), (AText.size() + 1) * sizeof(char16_t));
  } catch (...) {
    Clipboard()->Close();
    throw;
  }
  Clipboard()->Close();
}

// ---------------------------------------------------------------------------
// TcxCustomInnerTextEdit

// The editor's part, not a component of the form: the editor frees it.
TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner)
    : TCustomEdit(nullptr), FOwnerEdit(dynamic_cast<TcxCustomTextEdit*>(AOwner)) {
  // AOwner is not passed on as the component owner; it is kept only as FOwnerEdit, which is null
  // when the owner is some other kind of component. The methods below test it before they use it.
  TControlStyle CS = ControlStyle();
  CS.Include(csDoubleClicks);
  SetControlStyle(CS);
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  SetParentColor(true);
  SetParentFont(false);
  ApplyPasswordChar();
}

// The weak links its own handlers take learn that it is gone (a handler of
// the owner may free the editor, and the inner edit with it).
TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() { ClearObjectLinks(this); }

TcxContainer* TcxCustomInnerTextEdit::GetControlContainer() { return FOwnerEdit; }

// Ends the handling of one typed byte. The held selection is read before the count goes down and
// is handed to the owner, since once the count is 0 SelStart and SelLength answer from the window
// again. For a double-byte character this runs twice, with AImeBefore 2 and then 1, and the owner
// puts the selection back on the second.
void TcxCustomInnerTextEdit::CharDone(const TcxCustomInnerTextEditPrevState& AState, int AImeBefore,
                                      bool AConsumed) {
  const Integer S = FSavedSelStart, L = FSavedSelLength;
  if (FImeCharCount > 0) --FImeCharCount;
  if (FOwnerEdit) FOwnerEdit->InnerWmChar(AState, AImeBefore, AConsumed, S, L);
}

// Prepares for the WM_CHAR messages that follow a WM_IME_CHAR. For 0x82A0 the high byte is set, so
// two bytes are expected and 0xA0 is remembered as the pending trail byte; for 0x0041 a single
// byte is expected. The selection is saved here because SelStart and SelLength report the saved
// one until the count is back at 0.
void TcxCustomInnerTextEdit::ExpectImeChar(WPARAM AChar) {
  if ((AChar >> 8) & 0xFF) {
    FImeCharCount = 2;
    FImePendingByte = char(AChar & 0xFF);
  } else {
    FImeCharCount = 1;
  }
  FSavedSelStart = GetSelStart();
  FSavedSelLength = GetSelLength();
}

// Counterpart of CharDone for bytes that arrive at the editor's own window: it lowers the count
// but does not call InnerWmChar.
void TcxCustomInnerTextEdit::ImeByteArrived() {
  if (FImeCharCount > 0) --FImeCharCount;
}

// The properties may force left alignment while editing, and this is decided before the
// comparison, so a switch from right to centre then changes nothing. The alignment is a creation
// style of the EDIT window (see CreateParams), hence the new window.
void TcxCustomInnerTextEdit::SetAlignment(TAlignment Value) {
  TcxCustomTextEditProperties* P = FOwnerEdit ? FOwnerEdit->ActiveTextProperties() : nullptr;
  if (P && P->UseLeftAlignmentOnEditing) Value = taLeftJustify;
  if (Value == FTextAlignment) return;
  FTextAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value) {
  if (Value == FEchoMode) return;
  FEchoMode = Value;
  ApplyPasswordChar();
}

// Outside password mode the character is only remembered; SetEchoMode applies it when the mode is
// switched on.
void TcxCustomInnerTextEdit::SetEchoChar(char Value) {
  if (Value == FEchoChar) return;
  FEchoChar = Value;
  if (FEchoMode == eemPassword) ApplyPasswordChar();
}

// A zero echo character stands for '*', while '\0' passed to SetPasswordChar turns the masking
// off.
void TcxCustomInnerTextEdit::ApplyPasswordChar() {
  SetPasswordChar(FEchoMode == eemPassword ? (FEchoChar ? FEchoChar : '*') : '\0');
}

// Reading the selection of a hidden inner edit must not make its window: the
// editor would hand its keys to a window it does not watch yet, and a fixed
// list would ignore every key after the first character it was sent.
Integer TcxCustomInnerTextEdit::SelStart() {
  // While bytes of an input method character are still due, the answer is the selection saved by
  // ExpectImeChar, not the window's, which moves with each byte.
  if (FImeCharCount > 0) return FSavedSelStart;
  return HandleAllocated() ? GetSelStart() : 0;
}

Integer TcxCustomInnerTextEdit::SelLength() {
  if (FImeCharCount > 0) return FSavedSelLength;
  return HandleAllocated() ? GetSelLength() : 0;
}

// Without a window the value is dropped, not kept for later. While an input method character is
// arriving, only the held selection changes; code that has to move the real one then calls
// TCustomEdit::SetSelStart directly, as ShowCompletion does.
void TcxCustomInnerTextEdit::SetSelStart(Integer Value) {
  if (!HandleAllocated()) return;
  if (FImeCharCount > 0)
    FSavedSelStart = Value;
  else
    TCustomEdit::SetSelStart(Value);
}

void TcxCustomInnerTextEdit::SetSelLength(Integer Value) {
  if (!HandleAllocated()) return;
  if (FImeCharCount > 0)
    FSavedSelLength = Value;
  else
    TCustomEdit::SetSelLength(Value);
}

// Locks nest, so each lock needs its own unlock. An unlock too many is ignored and cannot drive
// the count below zero.
void TcxCustomInnerTextEdit::LockBounds(bool ALock) {
  if (ALock)
    ++FBoundsLockCount;
  else if (FBoundsLockCount > 0)
    --FBoundsLockCount;
}

// A move asked for while the bounds are locked is dropped, not postponed. The owner's align lock
// is held around the move and must be released again by the paired call.
void TcxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FBoundsLockCount > 0) return;
  if (FOwnerEdit) FOwnerEdit->LockAlignControls(true);
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FOwnerEdit) FOwnerEdit->LockAlignControls(false);
}

// An edit with AutoSelect on selects its whole text when it gets the focus, so the setting is
// switched off for the call and the present selection survives.
void TcxCustomInnerTextEdit::SafelySetFocus() {
  const bool Saved = GetAutoSelect();
  SetAutoSelect(false);
  SetFocus();
  SetAutoSelect(Saved);
}

// Finds the character index at the caret by a binary search over character positions. With
// characters at 0, 8, 16 and 24 and the caret at 16, index 2 is tried and becomes the upper end,
// index 1 lies left of the caret, and 2 is returned. Only horizontal positions are compared, which
// puts the indexes in order within one line.
int TcxCustomInnerTextEdit::CaretIndex() {
  if (!HandleAllocated()) return 0;
  TPoint Caret{0, 0};
  GetCaretPos(&Caret);
  const int Len = int(GetText().size());
  // The first index whose position is not left of the caret.
  int Lo = 0, Hi = Len;
  while (Lo < Hi) {
    const int Mid = (Lo + Hi) / 2;
    const LRESULT P = SendMessageA(Handle(), EM_POSFROMCHAR, WPARAM(Mid), 0);
    // The window answers -1 for an index that has no character, such as the one past the end; it
    // counts as right of everything. The cast to short keeps the sign, since characters scrolled
    // out to the left have negative positions.
    const int X = P == LRESULT(-1) ? INT32_MAX : int(short(LOWORD(P)));
    if (X < Caret.X)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Lo;
}

// Hands the message straight to the procedure in FDefWndProc, so that none of this control's own
// message handling sees it. Without a window the result is 0.
LRESULT TcxCustomInnerTextEdit::CallDefWndProc(UINT AMsg, WPARAM W, LPARAM L) {
  if (!HandleAllocated()) return 0;
  return CallWindowProcA(FDefWndProc, Handle(), AMsg, W, L);
}

// When the ANSI bytes read back as the same characters, those bytes are the value. Otherwise the
// characters are, because the bytes would hold question marks for what the code page lacks.
Variant TcxCustomInnerTextEdit::GetEditValue() {
  AnsiString Ansi = GetText();
  const WideString Wide = GetWideText();
  if (Wide == AnsiToWide(Ansi)) return Variant(std::move(Ansi));
  return cxStringValue(Wide);
}

// Null and empty values clear the text, and a wide value goes in as characters so that nothing is
// lost on the way.
void TcxCustomInnerTextEdit::SetEditValue(const Variant& Value) {
  if (VarHoldsWideChars(Value))
    SetWideText(Value.AsWideString());
  else
    SetText(VarIsNull(Value) || VarIsEmpty(Value) ? AnsiString() : VarToStr(Value));
}

// With a window, the text goes directly to its original procedure, past WndProc and Dispatch.
// Without one there is nothing to send it to and the ordinary setter stores it.
void TcxCustomInnerTextEdit::SetTextDirect(const AnsiString& AText) {
  if (!HandleAllocated()) {
    SetText(AText);
    return;
  }
  CallWindowProcA(FDefWndProc, Handle(), WM_SETTEXT, 0, LPARAM(AText.c_str()));
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The alignment bits are cleared before one is set, since two left on together would make a
  // different alignment. ES_AUTOHSCROLL lets the text grow beyond the visible width; an EDIT
  // without it stops taking characters at the right edge.
  Params.Style &= ~DWORD(ES_LEFT | ES_RIGHT | ES_CENTER | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.Style |= FTextAlignment == taRightJustify ? ES_RIGHT : FTextAlignment == taCenter ? ES_CENTER : ES_LEFT;
  Params.Style |= ES_AUTOHSCROLL;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TcxCustomInnerTextEdit::CreateWnd() {
  // Margins belong to the window, so they have to be set for each newly created one. Dispatch sets
  // them again after every WM_SIZE.
  TCustomEdit::CreateWnd();
  ResetMargins();
}

void TcxCustomInnerTextEdit::ResetMargins() {
  // Low word left, high word right: no margin on the left and one pixel on the right.
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

// The edit itself gets the action first, then the owner's data binding. UpdateAction asks in the
// same order, so an action is enabled by the same object that would carry it out.
bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  return FOwnerEdit && FOwnerEdit->DataBinding() && FOwnerEdit->DataBinding()->ExecuteDataAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  return FOwnerEdit && FOwnerEdit->DataBinding() && FOwnerEdit->DataBinding()->UpdateDataAction(Action);
}

// The press is handled by the edit first and then passed to the owner in its coordinates: with the
// inner edit at (3, 2), a press at (10, 5) arrives as (13, 7). InnerMouseDown is up only during
// that call, so the owner can tell a press in its inner edit from one of its own.
void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  TcxCustomTextEdit* O = FOwnerEdit;
  // The handlers fired by the inherited call may have freed this control, so the guard is asked
  // before FOwnerEdit is trusted; O was read as a member only after that call but is used only
  // when the guard agrees.
  if (!Alive.Alive() || !O || O->IsBeingDestroyed()) return;
  TcxObjectLinkGuard OwnerAlive(O);
  O->*TcxContainerAccess::InnerMouseDown = true;
  (O->*TcxContainerAccess::MouseDownFn)(Button, Shift, X + GetLeft(), Y + GetTop());
  // The owner's own mouse handler may free the editor too; the flag is written back only if the
  // owner is still there.
  if (OwnerAlive.Alive()) O->*TcxContainerAccess::InnerMouseDown = false;
}

// Passed on like a press, shifted into the owner's coordinates, unless this control went away in
// the inherited handler or the owner is being destroyed.
void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TCustomEdit::MouseMove(Shift, X, Y);
  if (Alive.Alive() && FOwnerEdit && !FOwnerEdit->IsBeingDestroyed())
    (FOwnerEdit->*TcxContainerAccess::MouseMoveFn)(Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLinkGuard Alive(this);
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (Alive.Alive() && FOwnerEdit && !FOwnerEdit->IsBeingDestroyed())
    (FOwnerEdit->*TcxContainerAccess::MouseUpFn)(Button, Shift, X + GetLeft(), Y + GetTop());
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Only the owner's: the edit's own drag events are not fired.
  if (FOwnerEdit) (FOwnerEdit->*TcxContainerAccess::DragOverFn)(Source, X + GetLeft(), Y + GetTop(), State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FOwnerEdit) (FOwnerEdit->*TcxContainerAccess::DragDropFn)(Source, X + GetLeft(), Y + GetTop());
}

// A handler of the edit's own click may free it, so the guard is asked before the owner gets its
// Click. DblClick follows the same pattern.
void TcxCustomInnerTextEdit::Click() {
  TcxObjectLinkGuard Alive(this);
  TCustomEdit::Click();
  if (Alive.Alive() && FOwnerEdit) (FOwnerEdit->*TcxContainerAccess::ClickFn)();
}

void TcxCustomInnerTextEdit::DblClick() {
  TcxObjectLinkGuard Alive(this);
  TCustomEdit::DblClick();
  if (Alive.Alive() && FOwnerEdit) (FOwnerEdit->*TcxContainerAccess::DblClickFn)();
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  TcxCustomTextEdit* O = FOwnerEdit;
  // The owner's popup menu shortcuts come first.
  if (O && !O->IsBeingDestroyed() && O->HandleInnerShortCut(Message)) return;
  // A press while the owner drags automatically starts the owner's drag
  // instead of reaching the edit, before the edit's own drag mode (the
  // owner's, handed on) would start a drag of the edit.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && O && !O->IsBeingDestroyed() &&
      O->GetDragMode() == dmAutomatic && !O->ComponentState().Contains(csDesigning)) {
    O->BeginDrag(false, -1);
    return;
  }
  TCustomEdit::WndProc(Message);
}

// The owner decides; a hidden inner window cannot take the focus whatever
// the owner says (the editor paints its text while it is hidden).
bool TcxCustomInnerTextEdit::CanFocus() const {
  return TCustomEdit::CanFocus() && (!FOwnerEdit || FOwnerEdit->CanReceiveFocus());
}

void TcxCustomInnerTextEdit::MouseLeaveHook(TControl*) {
  if (FOwnerEdit && !FOwnerEdit->IsBeingDestroyed()) FOwnerEdit->RefreshStateAtCursor(true);
}

// The keys a text editor takes from the dialog on top of an EDIT control's:
// characters, Tab unless Ctrl is down, and every key in place or while its
// popup is open (Enter and Esc close the popup, arrows move in its list).
namespace {
// GetKeyState returns a negative value while the key is down, so zero or more means that Ctrl is
// up. The editor's own window uses this answer too while the inner edit is hidden, and the two
// then take the same keys.
LRESULT EditKeysDialogCode(const TcxCustomTextEdit* AEdit) {
  LRESULT R = DLGC_WANTCHARS;
  if (GetKeyState(VK_CONTROL) >= 0) R |= DLGC_WANTTAB;
  if (AEdit && (AEdit->IsInplace() || AEdit->IsPopupOpen())) R |= DLGC_WANTALLKEYS;
  return R;
}
}  // namespace

// How many UTF-16 units still fit once the selection is replaced; -1 means no limit. With a
// maximum of 10, 8 characters in the edit and 3 of them selected, the room is 10 - (8 - 3) = 5. A
// text already longer than the maximum gives 0, not a negative number that would read as no limit.
int TcxCustomInnerTextEdit::CharRoom() {
  const int Max = GetMaxLength();
  if (Max <= 0 || !HandleAllocated()) return -1;
  const WideString Text = GetWideText();
  const int AnsiSize = AnsiLengthOf(Text);
  // The window counts the selection in bytes of the ANSI form, so it is clamped against that
  // length and only then turned into character indexes.
  const int SelS = std::clamp<int>(GetSelStart(), 0, AnsiSize);
  const int SelL = std::clamp<int>(GetSelLength(), 0, AnsiSize - SelS);
  const size_t Selected = WideIndexOfAnsi(Text, SelS + SelL) - WideIndexOfAnsi(Text, SelS);
  return std::max(0, Max - int(Text.size() - Selected));
}

bool TcxCustomInnerTextEdit::HasRoomFor(size_t AUnits) {
  const int Room = CharRoom();
  return Room < 0 || AUnits <= size_t(Room);
}

// Enforces the maximum length in characters, just before the messages reach the EDIT. The EDIT's
// own limit counts bytes and is doubled below, so a message that adds text must be checked here.
void TcxCustomInnerTextEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    // FTrail tells what became of the lead byte just seen. After Drop the trail byte is dropped as
    // well, otherwise half a character would enter the text; after Take it goes in without a
    // second check, because its character was already counted. The exchange clears the mark, so it
    // cannot reach a later character.
    case WM_CHAR: {
      // The trail byte of a double-byte character follows its lead byte.
      if (const TTrail Trail = std::exchange(FTrail, TTrail::None); Trail != TTrail::None && FImeCharCount == 1) {
        if (Trail == TTrail::Drop) return;
        break;
      }
      const Byte C = Byte(Message.WParam);
      const bool Control = C < 0x20 || C == 0x7F;
      // Only a multi-line edit takes Tab and Enter, which it makes a line break.
      const bool Multi = (GetWindowLongA(Handle(), GWL_STYLE) & ES_MULTILINE) != 0;
      // Control characters such as Backspace (8) or Ctrl+C (3) insert nothing and must work in a
      // full edit, so they skip the room check.
      if (Control && !(Multi && (C == '\t' || C == '\r' || C == '\n'))) break;
      const bool Lead = FImeCharCount == 2;
      // Enter counts as two, because a multi-line edit stores it as CR LF. A refused character is
      // simply not passed on, and for a refused lead byte the trail byte is marked to follow it.
      if (!HasRoomFor(C == '\r' || C == '\n' ? 2 : 1)) {
        if (Lead) FTrail = TTrail::Drop;
        Message.Result = 0;
        return;
      }
      if (Lead) FTrail = TTrail::Take;
      break;
    }
    case WM_UNICHAR:
      // A code point above 0xFFFF takes two UTF-16 units. Without room the message is answered as
      // processed and inserts nothing.
      if (Message.WParam >= 0x20 && Message.WParam != 0x7F && Message.WParam != UNICODE_NOCHAR &&
          Message.WParam <= 0x10FFFF && !HasRoomFor(Message.WParam > 0xFFFF ? 2 : 1)) {
        Message.Result = TRUE;
        return;
      }
      break;
    // Text put in by message is shortened to the room instead of being refused. Cut has to live
    // until the inherited call returns, since the copied message points into its buffer; the
    // caller's message keeps its own pointer and gets only the result.
    case EM_REPLACESEL: {
      const int Room = Message.LParam ? CharRoom() : -1;
      if (Room < 0) break;
      const AnsiString Cut = CutTo(AnsiString(reinterpret_cast<const char*>(Message.LParam)), Room);
      TMessage Kept = Message;
      Kept.LParam = LPARAM(Cut.c_str());
      TCustomEdit::DefaultHandler(Kept);
      Message.Result = Kept.Result;
      return;
    }
    // A maximum of 10 becomes a window limit of 20 bytes. The value is capped first, so the
    // doubled limit is at most 0x7FFFFFFE and still fits a signed 32-bit number. Zero is passed on
    // as it is.
    case EM_LIMITTEXT:
      // Room for as many double-byte characters: the characters are
      // counted above.
      if (Message.WParam > 0) Message.WParam = std::min<WPARAM>(Message.WParam, 0x3FFFFFFF) * 2;
      break;
    default: break;
  }
  TCustomEdit::DefaultHandler(Message);
}

void TcxCustomInnerTextEdit::Dispatch(TMessage& Message) {
  TcxCustomTextEdit* O = FOwnerEdit;
  switch (Message.Msg) {
    // Answering 1 tells Windows that the background is taken care of, so it is not painted before
    // the text.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_GETDLGCODE:
      TCustomEdit::Dispatch(Message);
      Message.Result |= EditKeysDialogCode(O);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TcxObjectLinkGuard Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive.Alive()) return;
      // LParam names the control the mouse entered or left; zero means this one.
      TControl* C = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnterHook(C);
      else
        MouseLeaveHook(C);
      return;
    }
    case WM_SIZE:
      TCustomEdit::Dispatch(Message);
      ResetMargins();
      return;
    // The expectation is set before the message goes on, because the system turns it into one or
    // two WM_CHAR messages and their handling reads the count.
    case WM_IME_CHAR:
      ExpectImeChar(Message.WParam);
      TCustomEdit::Dispatch(Message);
      return;
    case WM_IME_COMPOSITION:
      // A composition is swallowed when the editor does not allow editing, so that no
      // half-composed text appears in a read-only field.
      if (O && !O->AllowsEditing()) return;
      TCustomEdit::Dispatch(Message);
      return;
    // The edit has no notification of its own for a changed selection, so the editor is told after
    // the message has been carried out.
    case EM_SETSEL:
      TCustomEdit::Dispatch(Message);
      if (OnSelectionChanged.Assigned()) OnSelectionChanged(this);
      return;
    // The state and the byte count are taken before the EDIT sees the character, as CharDone
    // lowers the count and the owner compares text and selection with the earlier ones. A
    // character the editor consumes has its CharDone call made in HandleInnerControlMessage
    // instead.
    case WM_CHAR: {
      TcxCustomInnerTextEditPrevState S;
      if (O) O->SaveState(S, true);
      const int Ime = FImeCharCount;
      TcxObjectLinkGuard Alive(this);
      TCustomEdit::Dispatch(Message);
      if (Alive.Alive()) CharDone(S, Ime, false);
      return;
    }
    // OnEditKeyDown is raised only for a key that changed neither text nor selection, for example
    // Left at the start of the text. What the handler leaves in Key goes back into the message.
    case WM_KEYDOWN: {
      TcxCustomInnerTextEditPrevState S;
      if (O) O->SaveState(S, true);
      TcxObjectLinkGuard Alive(this);
      TCustomEdit::Dispatch(Message);
      if (!Alive.Alive() || !O) return;
      Word Key = Word(Message.WParam);
      if (Key != 0 && !O->HasChanged(S)) {
        O->InnerEditKeyDownUnchanged(Key);
        Message.WParam = Key;
      }
      return;
    }
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TcxTextEditPropertiesValues

void TcxTextEditPropertiesValues::Published(TPublished<TcxTextEditPropertiesValues>& P) {
  using C = TcxTextEditPropertiesValues;
  // These flags tell an assigned setting from a default one. MaxLength's flag is not stored at
  // all, since reading the length calls SetMaxLength, which sets it; the others are stored only
  // when the setting itself cannot tell.
  P.Property("DisplayFormat", &C::GetDisplayFormat, &C::SetDisplayFormat).Stored(&C::IsDisplayFormatStored);
  P.Property("EditFormat", &C::GetEditFormat, &C::SetEditFormat).Stored(&C::IsEditFormatStored);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(false);
  P.Property("MaxValue", &C::GetMaxValue, &C::SetMaxValue).Stored(&C::IsMaxValueStored);
  P.Property("MinValue", &C::GetMinValue, &C::SetMinValue).Stored(&C::IsMinValueStored);
}

void TcxTextEditPropertiesValues::Changed() {
  if (Properties()) Properties()->Changed();
}

void TcxTextEditPropertiesValues::SetDisplayFormat(bool Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  Changed();
}
void TcxTextEditPropertiesValues::SetEditFormat(bool Value) {
  if (Value == FEditFormat) return;
  FEditFormat = Value;
  Changed();
}
void TcxTextEditPropertiesValues::SetMaxLength(bool Value) {
  if (Value == FMaxLength) return;
  FMaxLength = Value;
  // A change of the length flag is announced by MaskChanged, as it is in the properties' own
  // SetMaxLength, while the other flags use Changed.
  if (auto* P = dynamic_cast<TcxCustomTextEditProperties*>(Properties())) P->MaskChanged();
}
void TcxTextEditPropertiesValues::SetMaxValue(bool Value) {
  if (Value == FMaxValue) return;
  FMaxValue = Value;
  Changed();
}
void TcxTextEditPropertiesValues::SetMinValue(bool Value) {
  if (Value == FMinValue) return;
  FMinValue = Value;
  Changed();
}

namespace {
bool Publishes(const TcxCustomEditPropertiesValues* V, const char* Name) { return V->IsPropertyPublished(Name); }
}  // namespace

// A stored format sets this flag again through its setter, so the flag needs storing only when the
// assigned format is empty and could not be told from one never assigned. The bounds below do the
// same with an assigned 0. Properties() is taken to be a text properties object without a check.
bool TcxTextEditPropertiesValues::IsDisplayFormatStored() const {
  auto* P = static_cast<TcxCustomTextEditProperties*>(Properties());
  return FDisplayFormat && Publishes(this, "DisplayFormat") && P->GetDisplayFormat().empty();
}
bool TcxTextEditPropertiesValues::IsEditFormatStored() const {
  auto* P = static_cast<TcxCustomTextEditProperties*>(Properties());
  return FEditFormat && Publishes(this, "EditFormat") && P->GetEditFormatText().empty();
}
bool TcxTextEditPropertiesValues::IsMaxValueStored() const {
  auto* P = static_cast<TcxCustomTextEditProperties*>(Properties());
  return FMaxValue && Publishes(this, "MaxValue") && P->GetMaxValue() == 0;
}
bool TcxTextEditPropertiesValues::IsMinValueStored() const {
  auto* P = static_cast<TcxCustomTextEditProperties*>(Properties());
  return FMinValue && Publishes(this, "MinValue") && P->GetMinValue() == 0;
}

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxTextEditPropertiesValues*>(Source)) {
    // The flags are copied straight into the fields, which raises no change for each of them; the
    // whole copy is bracketed as one update.
    BeginUpdate();
    TcxCustomEditPropertiesValues::Assign(Source);
    FDisplayFormat = S->FDisplayFormat;
    FEditFormat = S->FEditFormat;
    FMaxLength = S->FMaxLength;
    FMaxValue = S->FMaxValue;
    FMinValue = S->FMinValue;
    EndUpdate();
    return;
  }
  TcxCustomEditPropertiesValues::Assign(Source);
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TcxCustomEditPropertiesValues::RestoreDefaults();
  FDisplayFormat = FEditFormat = FMaxLength = FMaxValue = FMinValue = false;
  EndUpdate();
}

// ---------------------------------------------------------------------------
// TcxCustomTextEditProperties

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {
  ReplaceAssignedValues();
  FLookupItems = std::make_unique<TWideLinesStringList>();
  FLookupItems->OnChange = TNotifyEvent(this, &TcxCustomTextEditProperties::LookupItemsChanged);
}

// The list can report changes while it is taken down, and by then this object is partly gone, so
// it is unhooked first.
TcxCustomTextEditProperties::~TcxCustomTextEditProperties() { FLookupItems->OnChange = TNotifyEvent(); }

// Expands to the whole body of a setter. Its return leaves the setter itself when the value is
// unchanged, so a statement placed after it would be skipped in that case.
#define SX_SET_CHANGED(Field, Value) \
  if ((Field) == (Value)) return;    \
  (Field) = (Value);                 \
  Changed();

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) { SX_SET_CHANGED(FCharCase, Value) }
void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) { SX_SET_CHANGED(FEchoMode, Value) }
void TcxCustomTextEditProperties::SetPasswordChar(char Value) { SX_SET_CHANGED(FPasswordChar, Value) }
void TcxCustomTextEditProperties::SetHideSelection(bool Value) { SX_SET_CHANGED(FHideSelection, Value) }
void TcxCustomTextEditProperties::SetHideCursor(bool Value) { SX_SET_CHANGED(FHideCursor, Value) }
void TcxCustomTextEditProperties::SetIncrementalSearch(bool Value) { SX_SET_CHANGED(FIncrementalSearch, Value) }
void TcxCustomTextEditProperties::SetOEMConvert(bool Value) { SX_SET_CHANGED(FOEMConvert, Value) }
void TcxCustomTextEditProperties::SetImeMode(TImeMode Value) { SX_SET_CHANGED(FImeMode, Value) }
void TcxCustomTextEditProperties::SetImeName(const AnsiString& Value) { SX_SET_CHANGED(FImeName, Value) }
void TcxCustomTextEditProperties::SetImmediateUpdateText(bool Value) { SX_SET_CHANGED(FImmediateUpdateText, Value) }
void TcxCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool Value) {
  SX_SET_CHANGED(FUseDisplayFormatWhenEditing, Value)
}
void TcxCustomTextEditProperties::SetLookupEditMode(bool Value) { SX_SET_CHANGED(FLookupEditMode, Value) }
// The setting belongs to editing style 2; for the other styles an assignment is silently ignored.
void TcxCustomTextEditProperties::SetAccumulateSearchText(bool Value) {
  if (GetEditingStyle() != 2) return;
  SX_SET_CHANGED(FAccumulateSearchText, Value)
}
#undef SX_SET_CHANGED

// The view style is not stored but read from the button layout and FHideCursor. The layout decides
// first, so FHideCursor matters only with the normal layout.
TcxTextEditViewStyle TcxCustomTextEditProperties::GetViewStyle() const {
  switch (ButtonsLayout) {
    case TcxEditButtonsLayout::eblButtonsOnly: return vsButtonsOnly;
    case TcxEditButtonsLayout::eblButtonsAutoWidth: return vsButtonsAutoWidth;
    default: return FHideCursor ? vsHideCursor : vsNormal;
  }
}

// FHideCursor is switched on for every style but the normal one, the two button styles included.
// Reading the style back still gives the button style, since GetViewStyle looks at the layout
// first.
void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value) {
  BeginUpdate();
  ButtonsLayout = Value == vsButtonsOnly        ? TcxEditButtonsLayout::eblButtonsOnly
                  : Value == vsButtonsAutoWidth ? TcxEditButtonsLayout::eblButtonsAutoWidth
                                                : TcxEditButtonsLayout::eblNormal;
  FHideCursor = Value != vsNormal;
  Changed();
  EndUpdate();
}

// An assigned format counts even when it is empty, as the flag decides and not the text. After it
// comes the provider's format if that is not empty, and last the default of this kind.
AnsiString TcxCustomTextEditProperties::GetDisplayFormat() const {
  if (Values()->GetDisplayFormat()) return FDisplayFormat;
  if (auto* D = GetDefaultValuesProvider()) {
    const AnsiString F = D->DefaultDisplayFormat();
    if (!F.empty()) return F;
  }
  return GetDefaultDisplayFormat();
}

// The same text is still an assignment when the flag is off: it pins the format against the
// provider's. The flag's setter announces a change of its own, so both are made within one update.
void TcxCustomTextEditProperties::SetDisplayFormat(const AnsiString& Value) {
  if (Values()->GetDisplayFormat() && Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  BeginUpdate();
  Values()->SetDisplayFormat(true);
  Changed();
  EndUpdate();
}

AnsiString TcxCustomTextEditProperties::GetEditFormatText() const {
  if (Values()->GetEditFormat()) return FEditFormat;
  if (auto* D = GetDefaultValuesProvider()) return D->DefaultEditFormat();
  return AnsiString();
}

// Tells how a focused numeric value is to be shown, by the first rule that applies: an assigned
// edit format, formatting left to the provider, the provider's edit format, then the display
// format. With all three results empty the caller writes the plain number.
void TcxCustomTextEditProperties::GetEditFormat(bool& ACurrency, bool& AProviderFormats, AnsiString& AFormat,
                                                TcxCustomEdit* AEdit) const {
  ACurrency = false;
  AProviderFormats = false;
  AFormat.clear();
  if (Values()->GetEditFormat()) {
    AFormat = FEditFormat;
    return;
  }
  auto* D = GetDefaultValuesProvider();
  // An editor in place does not leave the formatting to the provider and goes on to the formats
  // below. Without an editor the provider's way is reported.
  if (D && (!AEdit || !AEdit->IsInplace()) && D->IsEditFormatHandled()) {
    AProviderFormats = true;
    return;
  }
  if (D) {
    AFormat = D->DefaultEditFormat();
    if (!AFormat.empty()) return;
  }
  if (Values()->GetDisplayFormat())
    AFormat = FDisplayFormat;
  else if (D)
    AFormat = D->DefaultDisplayFormat();
  // Currency is decided while AFormat may still hold the display format. A display format
  // therefore rules currency out even if the next step clears it, so the order of these two lines
  // matters.
  if (AFormat.empty() && !(GetEditValueFormatFlags() & 2)) ACurrency = D && D->IsCurrency();
  // The display format edits only when asked to.
  if (!FUseDisplayFormatWhenEditing) AFormat.clear();
}

void TcxCustomTextEditProperties::SetEditFormat(const AnsiString& Value) {
  if (Values()->GetEditFormat() && Value == FEditFormat) return;
  FEditFormat = Value;
  BeginUpdate();
  Values()->SetEditFormat(true);
  Changed();
  EndUpdate();
}

// Zero, from either source, means no limit.
Integer TcxCustomTextEditProperties::GetMaxLength() const {
  return Values()->GetMaxLength() ? FMaxLength : GetProviderMaxLength();
}

void TcxCustomTextEditProperties::SetMaxLength(Integer Value) {
  // A negative length is stored as 0, that is, without a limit.
  if (Value < 0) Value = 0;
  if (Values()->GetMaxLength() && Value == FMaxLength) return;
  FMaxLength = Value;
  BeginUpdate();
  Values()->SetMaxLength(true);
  MaskChanged();
  EndUpdate();
}

int TcxCustomTextEditProperties::GetProviderMaxLength() const {
  auto* D = GetDefaultValuesProvider();
  return D ? D->DefaultMaxLength() : 0;
}

// With neither an assigned value nor a provider the bound is 0, and IsValueBoundDefined reads
// equal bounds as no bounds at all.
double TcxCustomTextEditProperties::GetMaxValue() const {
  if (Values()->GetMaxValue()) return FMaxValue;
  auto* D = GetDefaultValuesProvider();
  return D ? double(D->DefaultMaxValue()) : 0;
}

void TcxCustomTextEditProperties::SetMaxValue(double Value) {
  if (Values()->GetMaxValue() && Value == FMaxValue) return;
  FMaxValue = Value;
  BeginUpdate();
  Values()->SetMaxValue(true);
  Changed();
  EndUpdate();
}

double TcxCustomTextEditProperties::GetMinValue() const {
  if (Values()->GetMinValue()) return FMinValue;
  auto* D = GetDefaultValuesProvider();
  return D ? double(D->DefaultMinValue()) : 0;
}

void TcxCustomTextEditProperties::SetMinValue(double Value) {
  if (Values()->GetMinValue() && Value == FMinValue) return;
  FMinValue = Value;
  BeginUpdate();
  Values()->SetMinValue(true);
  Changed();
  EndUpdate();
}

// Read but not written: the writer does nothing, and the last argument tells the filer that there
// is no data to store.
void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Older descriptions flag an assigned display format this way.
  Filer->DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader* R) { Values()->SetDisplayFormat(R->ReadBoolean()); },
      [](TWriter*) {}, false);
}

// FInFormatChange is up only while Changed runs, so the code it reaches can tell a new format from
// other changes.
void TcxCustomTextEditProperties::FormatChanged() {
  FInFormatChange = true;
  Changed();
  FInFormatChange = false;
}

bool TcxCustomTextEditProperties::FindLookupItem(const AnsiString& AText) const {
  // The checked text's characters belong to AText only while their ANSI
  // form is AText (an override may ask about another text).
  if (FCheckedChars && WideToAnsi(*FCheckedChars) == AText) return FindLookupItemChars(AText, *FCheckedChars);
  return FindLookupItemChars(AText, AnsiToWide(AText));
}

// Two ways to compare, chosen for each item: by bytes when both the text and the item survive the
// code page, by characters otherwise. Comparing bytes alone would make two different characters
// equal once both had become '?'.
bool TcxCustomTextEditProperties::FindLookupItemChars(const AnsiString& AText, const WideString& AChars) const {
  const bool AnsiText = AChars == AnsiToWide(AText);
  for (Integer I = 0; I < FLookupItems->GetCount(); ++I) {
    const AnsiString Item = (*FLookupItems)[I];
    const WideString Chars = FLookupItems->GetWide(I);
    if (AnsiText && Chars == AnsiToWide(Item) ? EqualText(Item, AText) : cxSameCharsIgnoringCase(Chars, AChars))
      return true;
  }
  return false;
}

bool cxSameCharsIgnoringCase(const WideString& A, const WideString& B) {
  return A.size() == B.size() && WideUpperCase(A) == WideUpperCase(B);
}

// ABound 0 asks for the lower bound, any other value for the upper. With a maximum above the
// minimum both hold, so assigning a maximum of 10 alone also makes 0 the lower bound. With a
// minimum of 5 assigned and the maximum left at 0 only the lower holds. Equal bounds, or a maximum
// below the minimum with both assigned, mean none.
bool TcxCustomTextEditProperties::IsValueBoundDefined(int ABound) const {
  const double Max = GetMaxValue(), Min = GetMinValue();
  if (Max > Min) return true;
  if (Max == Min) return false;
  const bool MaxSet = Values()->GetMaxValue(), MinSet = Values()->GetMinValue();
  if (MaxSet == MinSet) return false;
  return ABound == 0 ? MinSet : MaxSet;
}

bool TcxCustomTextEditProperties::HasValueBounds() const { return IsValueBoundDefined(0) || IsValueBoundDefined(1); }

// Text that is empty or not a number passes without an error, as there is nothing to compare. Both
// bounds are inclusive, and AError is only ever raised here, so an error found earlier stays.
void TcxCustomTextEditProperties::CheckRange(const Variant& ADisplayValue, bool& AError, AnsiString& AErrorText,
                                             TcxCustomEdit*) {
  double V = 0;
  const Variant D = ADisplayValue;
  if (VarIsNumeric(D) || VarType(D) == varDate) {
    V = D.AsDouble();
  } else {
    const AnsiString S = VarToStr(D);
    double X = 0;
    if (S.empty() || !TryStrToFloat(S, X)) return;
    V = X;
  }
  if ((IsValueBoundDefined(0) && V < GetMinValue()) || (IsValueBoundDefined(1) && V > GetMaxValue())) {
    AError = true;
    AErrorText = cxGetResourceString(cxSEditValueOutOfBounds);
  }
}

AnsiString TcxCustomTextEditProperties::GetValidateErrorText(int AErrorKind) const {
  if (AErrorKind == 1) return cxGetResourceString(cxSEditValueOutOfBounds);
  return TcxCustomEditProperties::GetValidateErrorText(AErrorKind);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // The range is checked before the inherited step, which therefore sees the error and its text.
  if (IsNumericValue() && HasValueBounds()) CheckRange(ADisplayValue, AError, AErrorText, AEdit);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// Does not raise on a value that cannot be converted: it falls back to the value's plain text and
// then to nothing. The transformation comes after the fallbacks, so a password is masked on each
// of these roads.
AnsiString TcxCustomTextEditProperties::GetDisplayTextW(const Variant& AEditValue, bool AEditFocused) {
  AnsiString Text;
  try {
    Variant D;
    PrepareDisplayValue(AEditValue, D, AEditFocused);
    Text = VarIsNull(D) || VarIsEmpty(D) ? AnsiString() : VarToStr(D);
  } catch (const Exception&) {
    // A value the kind cannot convert shows as its plain text.
    try {
      Text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue);
    } catch (const Exception&) {
      Text.clear();
    }
  }
  DisplayTextTransform(Text);
  return Text;
}

bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& A, const Variant& B) {
  // The texts as shown, so a value the kind cannot convert compares by its
  // plain text instead of raising, and a password compares as its mask.
  // Characters the code page lacks all read '?' there: such a value
  // compares by its characters too.
  if (GetDisplayTextW(A, false) != GetDisplayTextW(B, false)) return false;
  if (FEchoMode == eemPassword || (!VarHoldsWideChars(A) && !VarHoldsWideChars(B))) return true;
  return VarToWideStr(A) == VarToWideStr(B);
}

// One mask character per byte of the ANSI text, so "abc" becomes "***" when no password character
// is set. Masked text is not put in a letter case.
void TcxCustomTextEditProperties::DisplayTextTransform(AnsiString& AText) const {
  if (FEchoMode == eemPassword) {
    AText = AnsiString(AText.size(), FPasswordChar ? FPasswordChar : '*');
    return;
  }
  AText = ApplyCharCase(AText, FCharCase);
}

// Styles 1 and 2 accept a text only if it is among the lookup items; an empty text passes, and so
// does everything when lookup items are not in use. The accepted value comes back in the letter
// case, so callers must go on with the changed value.
bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool) {
  AnsiString S = VarToStr(ADisplayValue);
  const int Style = GetEditingStyle();
  if (!S.empty() && (Style == 1 || Style == 2) && UsesLookupItems()) {
    const WideString Chars = VarToWideStr(ADisplayValue);
    // FindLookupItem takes only the ANSI text, so the characters are lent to it through
    // FCheckedChars. The pointer refers to a local and must be put back on every way out; the
    // former value is kept because such checks can nest.
    const WideString* Saved = std::exchange(FCheckedChars, &Chars);
    bool Found = false;
    try {
      Found = FindLookupItem(S);
    } catch (...) {
      FCheckedChars = Saved;
      throw;
    }
    FCheckedChars = Saved;
    if (!Found) return false;
  }
  ADisplayValue = ApplyCharCase(ADisplayValue, FCharCase);
  return true;
}

// Old separators are removed and new ones set, so a text that is already grouped comes out the
// same. Outer blanks and an exponent are set aside and put back unchanged.
AnsiString TcxCustomTextEditProperties::InsertThousandSeparators(const AnsiString& AText) {
  const char TS = FormatSettings().ThousandSeparator, DS = FormatSettings().DecimalSeparator;
  size_t B = 0, E = AText.size();
  while (B < E && AText[B] == ' ') ++B;
  while (E > B && AText[E - 1] == ' ') --E;
  const AnsiString Lead = AText.substr(0, B), Trail = AText.substr(E);
  AnsiString Body = AText.substr(B, E - B), Exponent;
  const size_t X = Body.find_first_of("eE");
  if (X != AnsiString::npos) {
    Exponent = Body.substr(X);
    Body.erase(X);
  }
  AnsiString N;
  for (char C : Body)
    if (C != TS) N += C;
  size_t End = N.find(DS);
  if (End == AnsiString::npos) End = N.size();
  size_t Start = End;
  while (Start > 0 && N[Start - 1] >= '0' && N[Start - 1] <= '9') --Start;
  // Works from the decimal separator to the left, so positions not yet visited stay valid. For
  // "-1234567.5" End is 8 and Start 1: separators go in at 5 and 2, giving "-1,234,567.5". The
  // bound Start + 3 keeps one from landing in front of the first digit, so "123" stays as it is.
  for (size_t P = End; P > Start + 3;) {
    P -= 3;
    N.insert(P, 1, TS);
  }
  return Lead + N + Exponent + Trail;
}

// Text kinds pass the value on as text. Numeric kinds accept numbers and ANSI strings that read as
// numbers, turn Null, empty and "" into an empty text, and raise EConvertError for the rest, which
// GetDisplayTextW and RefreshDisplayFromEditValue catch.
void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  if (!IsNumericValue()) {
    if (VarHoldsWideChars(AEditValue))
      ADisplayValue = AEditValue;
    else
      ADisplayValue = Variant(VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue));
    return;
  }
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ||
      (VarType(AEditValue) == varString && VarToStr(AEditValue).empty())) {
    ADisplayValue = Variant(AnsiString());
    return;
  }
  if (!VarIsNumeric(AEditValue) && VarType(AEditValue) != varString)
    throw EConvertError(cxGetResourceString(cxSEditNumericValueConvertError));
  double V = 0;
  if (VarIsNumeric(AEditValue))
    V = AEditValue.AsDouble();
  else if (!TryStrToFloat(VarToStr(AEditValue), V))
    throw EConvertError(cxGetResourceString(cxSEditNumericValueConvertError));
  // The focused form is chosen in order: currency with the currency decimals, the edit format,
  // then the general form, with thousand separators if the display format is in use. With no
  // format, 1234.5 then shows as "1234.5" or, with ',' as the separator, "1,234.5".
  if (AEditFocused) {
    bool Currency = false, ProviderFormats = false;
    AnsiString F;
    GetEditFormat(Currency, ProviderFormats, F);
    auto* D = GetDefaultValuesProvider();
    const int Precision = D ? D->DefaultPrecision() : 15;
    // A string value keeps its own digits through the decimal; a number
    // goes through its shortest text.
    const AnsiString Source = VarIsNumeric(AEditValue) ? FloatToStr(V) : VarToStr(AEditValue);
    TBcd B;
    const bool IsBcd = TryStrToBcd(Source, B);
    if (Currency) {
      ADisplayValue = Variant(IsBcd ? BcdToStrF(B, ffFixed, Precision, FormatSettings().CurrencyDecimals) : Source);
      return;
    }
    if (!F.empty()) {
      ADisplayValue = Variant(FormatFloat(F, V));
      return;
    }
    AnsiString S = IsBcd ? BcdToStrF(B, ffGeneral, Precision, 0) : Source;
    if (UsesDisplayFormat(false)) S = InsertThousandSeparators(S);
    ADisplayValue = Variant(S);
    return;
  }
  // Without the focus the display format applies, and an empty one gives the number's shortest
  // text.
  const AnsiString D = GetDisplayFormat();
  ADisplayValue = Variant(D.empty() ? FloatToStr(V) : FormatFloat(D, V));
}

// A source of another kind is left to the base class. The copy writes most fields directly, past
// their setters, and closes with one Changed for all of them.
void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!S) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomEditProperties::Assign(Source);
  FCharCase = S->FCharCase;
  FEchoMode = S->FEchoMode;
  FAccumulateSearchText = S->FAccumulateSearchText;
  FHideCursor = S->FHideCursor;
  FHideSelection = S->FHideSelection;
  FImmediateUpdateText = S->FImmediateUpdateText;
  FIncrementalSearch = S->FIncrementalSearch;
  FLookupEditMode = S->FLookupEditMode;
  std::copy(std::begin(S->ValidChars), std::end(S->ValidChars), std::begin(ValidChars));
  // Sorting is off while the items are copied, so they arrive in the source's order; the source's
  // own setting is applied afterwards.
  FLookupItems->SetSorted(false);
  FLookupItems->Assign(S->FLookupItems.get());
  FLookupItems->SetSorted(S->FLookupItems->GetSorted());
  // The flags are cleared first and set again only for what the source has assigned. Without this
  // a maximum length assigned here would outlive the copy of a source that has none.
  Values()->SetDisplayFormat(false);
  Values()->SetEditFormat(false);
  Values()->SetMaxLength(false);
  Values()->SetMaxValue(false);
  Values()->SetMinValue(false);
  if (S->Values()->GetDisplayFormat()) SetDisplayFormat(S->FDisplayFormat);
  if (S->Values()->GetEditFormat()) SetEditFormat(S->FEditFormat);
  if (S->Values()->GetMaxLength()) SetMaxLength(S->FMaxLength);
  if (S->Values()->GetMaxValue()) SetMaxValue(S->FMaxValue);
  if (S->Values()->GetMinValue()) SetMinValue(S->FMinValue);
  FOEMConvert = S->FOEMConvert;
  FImeMode = S->FImeMode;
  FImeName = S->FImeName;
  FPasswordChar = S->FPasswordChar;
  FUseDisplayFormatWhenEditing = S->FUseDisplayFormatWhenEditing;
  OnNewLookupDisplayText = S->OnNewLookupDisplayText;
  Changed();
  EndUpdate();
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomTextEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace,
                                                                                   bool AEmptyDisplay) {
  auto D = std::make_unique<TcxCustomTextEditViewData>(this, AStyle, AIsInplace);
  D->FormatsByProvider = UsesProviderDisplayFormat();
  D->EmptyDisplay = AEmptyDisplay;
  D->ButtonsOnly = ButtonsLayout == TcxEditButtonsLayout::eblButtonsOnly;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomTextEditProperties::CreateViewInfo() const {
  return std::make_unique<TcxCustomTextEditViewInfo>();
}

// The names of the inherited settings a text kind goes on publishing; a kind that needs more
// passes them in AlsoKept.
std::vector<std::string> TextKindEditSettings(std::initializer_list<const char*> AlsoKept) {
  std::vector<std::string> R = {"Alignment", "AssignedValues", "AutoSelect", "BeepOnError", "ClearKey", "ReadOnly",
                                "UseLeftAlignmentOnEditing", "ValidateOnEnter", "OnChange", "OnEditValueChanged",
                                "OnValidate"};
  R.insert(R.end(), AlsoKept.begin(), AlsoKept.end());
  return R;
}

void TcxTextEditProperties::Published(TPublished<TcxTextEditProperties>& P) {
  using C = TcxTextEditProperties;
  KeepBaseEditSettings(P, TextKindEditSettings());
  // A Default only tells the streaming which value need not be written; it does not set the
  // property. It has to agree with the value a new object starts with, or a skipped property would
  // come back different.
  P.Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  P.Property("EchoMode", &C::GetEchoMode, &C::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("IncrementalSearch", &C::GetIncrementalSearch, &C::SetIncrementalSearch).Default(true);
  P.Property("LookupItems", &C::GetLookupItems, &C::SetLookupItems);
  P.Property("LookupItemsSorted", &C::GetLookupItemsSorted, &C::SetLookupItemsSorted).Default(false);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(&C::IsMaxLengthStored);
  P.Property("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert).Default(false);
  P.Property("PasswordChar", &C::GetPasswordChar, &C::SetPasswordChar).Default('\0');
  P.Property("OnNewLookupDisplayText", &C::OnNewLookupDisplayText, &C::OnNewLookupDisplayText);
}

// ---------------------------------------------------------------------------
// TcxCustomTextEditLookupData

AnsiString TcxCustomTextEditLookupData::GetItemText(int AIndex) const {
  // No range check is made here, so AIndex must be between 0 and GetItemCount() - 1.
  // GetDisplayText and GetDisplayValue check a key before they come here.
  return (*FEdit->ActiveTextProperties()->GetLookupItems())[AIndex];
}

WideString TcxCustomTextEditLookupData::GetItemWideText(int AIndex) const {
  return FEdit->ActiveTextProperties()->GetWideLookupItems()->GetWide(AIndex);
}

int TcxCustomTextEditLookupData::GetItemCount() const {
  return int(FEdit->ActiveTextProperties()->GetLookupItems()->GetCount());
}

bool TcxCustomTextEditLookupData::HasItemText(const AnsiString& AText) const {
  return HasItemChars(AText, AnsiToWide(AText));
}

bool TcxCustomTextEditLookupData::HasItemChars(const AnsiString& AText, const WideString& AChars) const {
  return FindItem(AText, AChars, 0, /*AWhole=*/true) >= 0;
}

// True when the item's ANSI bytes read back as the same characters, so that byte lengths may be
// used to cut it.
bool TcxCustomTextEditLookupData::IsAnsiItem(int AIndex) const {
  return GetItemWideText(AIndex) == AnsiToWide(GetItemText(AIndex));
}

// The first match in list order from AFrom on, or -1. With "Apple" and "Apricot", the prefix "ap"
// gives 0 from index 0 and 1 from index 1. An empty prefix would match any item, so the callers
// that search by prefix test for it first. Bytes or characters are compared by the same rule as in
// FindLookupItemChars.
int TcxCustomTextEditLookupData::FindItem(const AnsiString& AText, const WideString& AChars, int AFrom,
                                          bool AWhole) const {
  const bool AnsiText = AChars == AnsiToWide(AText);
  const WideString Upper = WideUpperCase(AChars);
  for (int I = std::max(AFrom, 0); I < GetItemCount(); ++I) {
    const AnsiString Item = GetItemText(I);
    const WideString Chars = GetItemWideText(I);
    if (AnsiText && Chars == AnsiToWide(Item)) {
      if (AWhole ? EqualText(Item, AText)
                 : Item.size() >= AText.size() && EqualText(Item.substr(0, AText.size()), AText))
        return I;
    } else if (AWhole ? Chars.size() == AChars.size() && WideUpperCase(Chars) == Upper
                      : Chars.size() >= AChars.size() && WideUpperCase(Chars.substr(0, AChars.size())) == Upper) {
      return I;
    }
  }
  return -1;
}

// A key out of range, -1 for no item among them, gives an empty text.
AnsiString TcxCustomTextEditLookupData::GetDisplayText(int AKey) const {
  return AKey >= 0 && AKey < GetItemCount() ? GetItemText(AKey) : AnsiString();
}

Variant TcxCustomTextEditLookupData::GetDisplayValue(int AKey) const {
  if (AKey < 0 || AKey >= GetItemCount()) return Variant(AnsiString());
  // An ANSI item stays its very bytes, whatever the code page makes of them.
  AnsiString Ansi = GetItemText(AKey);
  const WideString Wide = GetItemWideText(AKey);
  if (Wide == AnsiToWide(Ansi)) return Variant(std::move(Ansi));
  return cxStringValue(Wide);
}

// On success AText takes the item's spelling and ATail the rest: "ap" against "Apple" becomes "Ap"
// and "ple", and the item becomes the current one. Unlike LocateText, a failed search here leaves
// the current item alone.
bool TcxCustomTextEditLookupData::LocateWideText(WideString& AText, WideString& ATail) {
  ATail.clear();
  if (AText.empty()) return false;
  const int I = FindItem(WideToAnsi(AText), AText, 0, /*AWhole=*/false);
  if (I < 0) return false;
  const WideString Item = GetItemWideText(I);
  AText = Item.substr(0, AText.size());
  ATail = Item.substr(AText.size());
  SetKeyIndex(I);
  return true;
}

// Sets the current item and moves the highlight with it, without raising OnItemSelected;
// SetCurrentKey does that. -1 means no item, and any other index out of range is ignored.
void TcxCustomTextEditLookupData::SetKeyIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FKeyIndex = AIndex;
  Highlight(AIndex);
}

void TcxCustomTextEditLookupData::Highlight(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  // The same highlight is not set twice, except -1, which goes on so that the list is scrolled
  // back to its top.
  if (AIndex == FHighlightIndex && AIndex != -1) return;
  if (TcxCustomEditListBox* L = GetListControl(); L && GetItemCount() > 0) {
    // Through the first item, so that the list shows its top.
    if (AIndex == -1) L->SetItemIndex(0);
    L->SetItemIndex(AIndex);
  }
  FHighlightIndex = AIndex;
}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() {
  // The list belongs to its popup: it only stops telling this object.
  if (TcxCustomEditListBox* L = GetListControl()) L->OnListSelectionChanged = TNotifyEvent();
}

// The list can be freed with its popup, so FList may be stale. The guard knows, and callers get
// null instead of a dead pointer.
TcxCustomEditListBox* TcxCustomTextEditLookupData::GetListControl() const {
  return FListAlive && FListAlive->Alive() ? FList : nullptr;
}

// Creates the list on the first call, or anew if the old one was freed, and otherwise uses it
// again. A kind without a list box class gets no list. An object of the wrong class is deleted
// before the exception, as nobody else holds it.
void TcxCustomTextEditLookupData::PrepareList(TWinControl* AParent) {
  if (!GetListControl()) {
    const TClass C = GetListBoxClass();
    if (!C) return;
    TObject* O = C->Create(AParent);
    FList = dynamic_cast<TcxCustomEditListBox*>(O);
    if (!FList) {
      delete O;
      throw EInvalidCast("Invalid class typecast");
    }
    FListAlive = std::make_unique<TcxObjectLinkGuard>(FList);
  }
  FList->SetEdit(FEdit);
  TcxContainerStyle* S = FEdit->ActiveStyle();
  FList->SetColor(S->GetVisibleColor());
  FList->GetFont()->Assign(S->GetVisibleFont());
  FList->Canvas()->Font()->Assign(S->GetVisibleFont());
  FList->SetParent(AParent);
  FList->OnListSelectionChanged = TNotifyEvent(this, &TcxCustomTextEditLookupData::ListSelectionChanged);
  // The entries must match the items in number before an index is set, or the highlight could
  // point past the end of the list. The text is synchronized last, so the item that matches it
  // ends up highlighted.
  ItemsChanged();
  FList->SetItemIndex(FHighlightIndex);
  FList->ItemsChanged();
  SyncWithEditText();
}

// The entries are blank; only their number is kept equal to the number of lookup items. If the
// number already agrees, the list is left untouched.
void TcxCustomTextEditLookupData::ItemsChanged() {
  TcxCustomEditListBox* L = GetListControl();
  if (!L) return;
  // One entry per lookup item, added or removed at the end.
  TStrings* Items = L->GetItems();
  const int Count = GetItemCount();
  if (Items->GetCount() == Count) return;
  Items->BeginUpdate();
  while (Items->GetCount() < Count) Items->Add(AnsiString());
  while (Items->GetCount() > Count) Items->Delete(Items->GetCount() - 1);
  Items->EndUpdate();
}

void TcxCustomTextEditLookupData::SetListBounds(const TRect& R) {
  if (TcxCustomEditListBox* L = GetListControl()) L->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

// A move in the list changes the highlight only. The current item follows when CommitHighlight is
// called.
void TcxCustomTextEditLookupData::ListSelectionChanged(TObject*) {
  if (TcxCustomEditListBox* L = GetListControl()) FHighlightIndex = L->GetItemIndex();
}

bool TcxCustomTextEditLookupData::IsMouseOverList(TPoint AScreenPoint) const {
  TcxCustomEditListBox* L = GetListControl();
  if (!L || !L->GetParent()) return false;
  // BoundsRect is in the coordinates of the list's parent, so the screen point is converted to
  // those and not to the list's own.
  const TPoint P = L->GetParent()->ScreenToClient(AScreenPoint);
  return L->BoundsRect().Contains(P);
}

// Makes the highlighted item the current one; without a highlight there is nothing to do. Choosing
// the item that is already current goes on only while editing is allowed.
void TcxCustomTextEditLookupData::CommitHighlight() {
  if (FHighlightIndex < 0) return;
  if (FKeyIndex == FHighlightIndex && !FEdit->AllowsEditing()) return;
  const int Old = FKeyIndex;
  SetCurrentKey(Variant(Integer(FHighlightIndex)));
  if (FKeyIndex == Old && OnItemSelected.Assigned()) OnItemSelected(this);
}

// Decides whether a failed search also drops the current item. Style 1 drops it for a search from
// the current item, or for an empty text when no item is empty; style 2 only for a search from the
// current item; the other styles always. A mistyped character in a list therefore keeps the item
// it had.
void TcxCustomTextEditLookupData::FailureRule(bool AFromCurrent, const AnsiString& AText) {
  const int Style = FEdit->ActiveTextProperties()->GetEditingStyle();
  bool Reset;
  if (Style == 1) {
    bool AnyEmpty = false;
    for (int I = 0; I < GetItemCount() && !AnyEmpty; ++I) AnyEmpty = GetItemText(I).empty();
    Reset = AFromCurrent || (AText.empty() && !AnyEmpty);
  } else if (Style == 2) {
    Reset = AFromCurrent;
  } else {
    Reset = true;
  }
  if (Reset) SetKeyIndex(-1);
}

// On success AText is rewritten in the item's spelling, ATail gets the rest and the item becomes
// the current one. On failure ATail is empty and FailureRule decides about the current item,
// except in the exact branch, which sets the result directly.
bool TcxCustomTextEditLookupData::LocateText(AnsiString& AText, AnsiString& ATail, bool AExactMode,
                                             bool AFromCurrent) {
  ATail.clear();
  const int Count = GetItemCount();
  if (Count == 0) {
    FailureRule(AFromCurrent, AText);
    return false;
  }
  // The ANSI parameter cannot carry characters the code page lacks. SyncWithEditText lends them
  // through FExactChars for the length of its call; other callers get the characters their bytes
  // stand for.
  const WideString Chars = FExactChars ? *FExactChars : AnsiToWide(AText);
  if (AExactMode && FEdit->ActiveTextProperties()->GetLookupEditMode()) {
    // A whole match is asked for here, and a miss passes -1 on to SetKeyIndex, which clears both
    // the current item and the highlight.
    const int I = FindItem(AText, Chars, 0, /*AWhole=*/true);
    SetKeyIndex(I);
    return I >= 0;
  }
  if (!AText.empty()) {
    // A search from the current item starts one after the highlight, so that a repeated search
    // steps on to the next match.
    const int I = FindItem(AText, Chars, AFromCurrent ? FHighlightIndex + 1 : 0, /*AWhole=*/false);
    if (I >= 0) {
      // Bytes may be cut by the text's byte length only if both sides are plain ANSI. Otherwise
      // the cut is made on characters and the parts are converted afterwards, as the byte and
      // character counts can differ.
      if (Chars == AnsiToWide(AText) && IsAnsiItem(I)) {
        const AnsiString Item = GetItemText(I);
        AText = Item.substr(0, AText.size());
        ATail = Item.substr(AText.size());
      } else {
        const WideString Item = GetItemWideText(I);
        AText = WideToAnsi(Item.substr(0, Chars.size()));
        ATail = WideToAnsi(Item.substr(Chars.size()));
      }
      SetKeyIndex(I);
      return true;
    }
  }
  FailureRule(AFromCurrent, AText);
  return false;
}

// Null and empty keys mean no item. While the handlers run the lookup text is locked, so
// PropertiesChanged does not search for an item by the old text; the local object restores the
// lock on an exception as well.
void TcxCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const int Old = FKeyIndex;
  SetKeyIndex(VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : int(AKey.AsInteger()));
  const bool SavedLock = FEdit->IsLookupTextLocked();
  FEdit->SetLookupTextLocked(true);
  struct TUnlock {
    TcxCustomTextEdit* E;
    bool S;
    ~TUnlock() { E->SetLookupTextLocked(S); }
  } Unlock{FEdit, SavedLock};
  // An unchanged key is still reported if the editor shows something other than the item, so that
  // choosing the same item again brings its text back.
  if (FKeyIndex != Old) {
    if (OnItemSelected.Assigned()) OnItemSelected(this);
  } else if (FKeyIndex >= 0 &&
             (GetItemText(FKeyIndex) != FEdit->GetText() || GetItemWideText(FKeyIndex) != FEdit->GetWideText())) {
    if (OnItemSelected.Assigned()) OnItemSelected(this);
  }
}

// Moves by ADirection: 1 to the last item, 2 to the next, 3 to the previous, 4 a page up, 5 a page
// down, anything else to the first. A page keeps one row in common: with 8 rows and item 10 of 30,
// a page up goes to 10 - 8 + 1 = 3 and a page down to 17. ACycle wraps around at the ends.
void TcxCustomTextEditLookupData::Go(int ADirection, bool ACycle) {
  const int Count = GetItemCount();
  if (Count == 0) return;
  // Steps start from the highlight, which may have moved away from the current item while the list
  // was open. With neither, Base is -1 and a step to the next item gives 0.
  const int Base = FHighlightIndex >= 0 ? FHighlightIndex : FKeyIndex;
  const int N = FEdit->ActiveTextProperties()->GetDropDownRows();
  int T = Base;
  switch (ADirection) {
    case 1: T = Count - 1; break;
    case 2:
      if (Base >= Count - 1)
        T = ACycle ? 0 : Base;
      else
        T = Base + 1;
      break;
    case 3:
      if (Base - 1 < 0)
        T = ACycle ? Count - 1 : (Base < 0 ? -1 : Base);
      else
        T = Base - 1;
      break;
    case 4:
      if (Base < 0)
        T = ACycle ? Count - 1 : -1;
      else if (Base == 0 && ACycle)
        T = Count - 1;
      else
        T = std::max(0, Base - N + 1);
      break;
    case 5:
      if (Base < 0)
        T = std::min(N - 1, Count - 1);
      else if (Base == Count - 1 && ACycle)
        T = 0;
      else
        T = std::min(Base + N - 1, Count - 1);
      break;
    default: T = 0; break;
  }
  // A negative target arises when nothing is highlighted and the step goes up without cycling;
  // nothing then changes.
  if (T < 0) return;
  // With the list open only the highlight moves, until an item is chosen
  // (unless the text follows at once). The list keeps its own Visible while
  // its popup is hidden, so what counts is whether it is on the screen.
  TcxCustomEditListBox* L = GetListControl();
  const bool ListShown = L && L->HandleAllocated() && IsWindowVisible(L->Handle());
  if (!ListShown || (FEdit->ActiveTextProperties()->GetImmediateUpdateText() && FEdit->AllowsEditing()))
    SetCurrentKey(Variant(Integer(T)));
  else
    Highlight(T);
}

// Leaves a highlighted item alone if it already matches the text, so with two items of the same
// text the chosen one stays and the first is not picked instead. Otherwise an exact search
// decides.
void TcxCustomTextEditLookupData::SyncWithEditText() {
  const AnsiString Text = FEdit->GetText();
  const WideString Chars = FEdit->GetWideText();
  if (FHighlightIndex >= 0 && FHighlightIndex < GetItemCount() && EqualText(GetItemText(FHighlightIndex), Text) &&
      WideCompareText(GetItemWideText(FHighlightIndex), Chars) == 0)
    return;
  AnsiString S = Text, Tail;
  // The pointer refers to a local, so it is cleared on the normal way out and on an exception.
  FExactChars = &Chars;
  try {
    LocateText(S, Tail, true, false);
  } catch (...) {
    FExactChars = nullptr;
    throw;
  }
  FExactChars = nullptr;
}

// ---------------------------------------------------------------------------
// TcxCustomTextEdit

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  InitializeEdit();
  RecreateViewInfo();
  SetBounds(GetLeft(), GetTop(), 121, 21);
}

namespace {
std::unique_ptr<TcxCustomTextEditLookupData> NewLookupData(TcxCustomTextEdit* AEdit) {
  return std::make_unique<TcxCustomTextEditLookupData>(AEdit);
}
}  // namespace

TcxTextEditLookupDataClass TcxCustomTextEditProperties::GetLookupDataClass() const { return &NewLookupData; }

void TcxCustomTextEdit::InitializeEdit() {
  TcxCustomEdit::InitializeEdit();
  // The lookup data of the class the properties name now.
  const TcxTextEditLookupDataClass C = ActiveTextProperties()->GetLookupDataClass();
  // The method may run more than once: the constructor of TcxTextEdit calls it again. Lookup data
  // of the same class is kept together with its current item, and only a different class brings a
  // new object.
  if (FLookupData && C == FLookupDataClass) return;
  FLookupData = C ? C(this) : NewLookupData(this);
  FLookupDataClass = C;
  FLookupData->OnItemSelected = TNotifyEvent(this, &TcxCustomTextEdit::LookupKeyChanged);
}

void TcxCustomTextEdit::SetupInnerEdit() {
  TcxCustomEdit::SetupInnerEdit();
  // If the control is of another class FInnerEdit stays null, and the methods of this class test
  // for that.
  FInnerEdit = dynamic_cast<TcxCustomInnerTextEdit*>(InnerEdit()->GetControl());
  if (!FInnerEdit) return;
  FInnerEdit->SetColor(clWindow);
  FInnerEdit->OnChange = TNotifyEvent(this, &TcxCustomTextEdit::InnerChange);
  // The inner edit raises this event after EM_SETSEL, and the destructor takes the handler off
  // before it lets the control go.
  FInnerEdit->OnSelectionChanged = TNotifyEvent(this, &TcxCustomTextEdit::DoTextChangedHook);
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // The text is saved before the inner edit goes, so GetText and the window messages can still
  // answer. FInnerEdit is cleared before the control is freed, so that messages sent meanwhile
  // find the saved text and not a half-destroyed control.
  FDestroying = true;
  if (FInnerEdit) {
    FSavedText = FInnerEdit->GetText();
    FSavedWideText = FInnerEdit->GetWideText();
    FInnerEdit->OnSelectionChanged = TNotifyEvent();
  }
  FInnerEdit = nullptr;
  FreeInnerEdit();
  FLookupData.reset();
}

void TcxCustomTextEdit::SetParent(TWinControl* AParent) {
  TcxCustomEdit::SetParent(AParent);
  if (AParent && !IsBeingDestroyed()) SyncInnerEdit();
}

bool TcxCustomTextEdit::AllowsEditing() { return DoEditing(); }

void TcxCustomTextEdit::SetImeMode(TImeMode Value) {
  TWinControl::SetImeMode(Value);
  // A mode read from a stored form is marked, so that SyncInnerEdit does not replace it with the
  // one from the properties. SetImeName does the same for the name.
  if (ComponentState().Contains(csLoading)) FImeModeRead = true;
  if (FInnerEdit) FInnerEdit->SetImeMode(Value);
}

void TcxCustomTextEdit::SetImeName(const TImeName& Value) {
  TWinControl::SetImeName(Value);
  if (ComponentState().Contains(csLoading)) FImeNameRead = true;
  if (FInnerEdit) FInnerEdit->SetImeName(Value);
}

AnsiString TcxCustomTextEdit::GetText() const { return FInnerEdit ? FInnerEdit->GetText() : FSavedText; }

WideString TcxCustomTextEdit::GetWideTextInternal() const {
  return FInnerEdit ? FInnerEdit->GetWideText() : FSavedWideText;
}

// Same choice as in the inner edit's GetEditValue, but it also works from the saved text once the
// inner edit is gone.
Variant TcxCustomTextEdit::GetTextValue() const {
  // An ANSI text stays its very bytes, whatever the code page makes of them.
  AnsiString Ansi = GetText();
  const WideString Wide = GetWideTextInternal();
  if (Wide == AnsiToWide(Ansi)) return Variant(std::move(Ansi));
  return cxStringValue(Wide);
}

void TcxCustomTextEdit::SetWideTextInternal(const WideString& Value) { SetEditValue(cxStringValue(Value)); }

void TcxCustomTextEdit::SetText(const AnsiString& Value) {
  // ANSI text that is only the ANSI form of the characters shown changes
  // nothing: a stored description holds both the value and Text, and Text,
  // read last, would put question marks in the characters' place.
  if (Value == GetText() && GetWideTextInternal() != AnsiToWide(Value)) return;
  SetEditValue(Variant(Value));
}

// DoEditing may refuse the change, and it may run handlers that free the editor, so both are
// checked before the text is set.
void TcxCustomTextEdit::SetTextIfEditable(const AnsiString& AText) {
  TcxObjectLinkGuard Alive(this);
  if (!DoEditing() || !Alive.Alive()) return;
  SetText(AText);
  if (Alive.Alive()) SetModifiedAfterEnter(true);
}

// While FSettingText is up InnerChange ignores the edit's change event, so text set by the program
// is not taken for typing. The former value is put back, as these calls can nest.
void TcxCustomTextEdit::SetInnerText(const AnsiString& AText) {
  if (!FInnerEdit) return;
  const bool Saved = FSettingText;
  FSettingText = true;
  FInnerEdit->SetText(AText);
  FSettingText = Saved;
}

void TcxCustomTextEdit::SetInnerTextValue(const Variant& AText) {
  if (!VarHoldsWideChars(AText)) {
    SetInnerText(VarIsNull(AText) || VarIsEmpty(AText) ? AnsiString() : VarToStr(AText));
    return;
  }
  // A wide value goes in as characters under the same flag; through SetInnerText it would first
  // become ANSI.
  if (!FInnerEdit) return;
  const bool Saved = FSettingText;
  FSettingText = true;
  FInnerEdit->SetWideText(AText.AsWideString());
  FSettingText = Saved;
}

// Style 3 reports no selection, and style 2 only while a completion is shown. Code that needs the
// real position asks the inner edit directly, as DoEditKeyPress does.
Integer TcxCustomTextEdit::GetSelStart() const {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style == 3 || (Style == 2 && !FCompletionSelected) || !FInnerEdit) return 0;
  return FInnerEdit->SelStart();
}

void TcxCustomTextEdit::SetSelStart(Integer Value) {
  if (ActiveTextProperties()->GetEditingStyle() != 3 && FInnerEdit) FInnerEdit->SetSelStart(Value);
}

Integer TcxCustomTextEdit::GetSelLength() const {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style == 3 || (Style == 2 && !FCompletionSelected) || !FInnerEdit) return 0;
  return FInnerEdit->SelLength();
}

void TcxCustomTextEdit::SetSelLength(Integer Value) {
  if (ActiveTextProperties()->GetEditingStyle() != 3 && FInnerEdit) FInnerEdit->SetSelLength(Value);
}

AnsiString TcxCustomTextEdit::GetSelText() const {
  const AnsiString T = GetText();
  // Start and length are clamped against the text at hand, since substr would throw for a start
  // beyond its end.
  const Integer S = std::clamp<Integer>(GetSelStart(), 0, Integer(T.size()));
  return T.substr(size_t(S), size_t(std::clamp<Integer>(GetSelLength(), 0, Integer(T.size()) - S)));
}

WideString TcxCustomTextEdit::GetSelWideText() const {
  const WideString W = GetWideText();
  // The selection counts ANSI bytes, so it is clamped in bytes and then converted. Each end is
  // converted from the start of the text, because a character may take a different number of units
  // and bytes.
  const Integer Size = AnsiLengthOf(W);
  const Integer S = std::clamp<Integer>(GetSelStart(), 0, Size);
  const Integer L = std::clamp<Integer>(GetSelLength(), 0, Size - S);
  const size_t From = WideIndexOfAnsi(W, S);
  return W.substr(From, WideIndexOfAnsi(W, S + L) - From);
}

void TcxCustomTextEdit::SetFindSelection(bool Value) {
  if (!HandleAllocated() || Value == FCompletionSelected) return;
  FCompletionSelected = Value;
  RefreshDisplayValue();
}

bool TcxCustomTextEdit::UsesLookup() const {
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  return P->UsesLookupItems() && FLookupData;
}

int TcxCustomTextEdit::GetItemIndex() const { return FLookupData ? FLookupData->KeyIndex() : -1; }

void TcxCustomTextEdit::SetItemIndex(int Value) {
  if (!FLookupData) return;
  const int Old = GetItemIndex();
  // Click is locked while the item and the text change and is then raised once, below, and only if
  // the index really differs. The modified flag is cleared in that case, as the change came from
  // the program.
  LockClick(true);
  FLookupData->SetCurrentKey(Variant(Integer(Value)));
  const Variant V = FLookupData->GetDisplayValue(FLookupData->KeyIndex());
  // The text is set even if the index stayed the same, provided it differs from the item's.
  if (!SameTextValue(V, GetEditValue())) SetEditValue(V);
  LockClick(false);
  if (GetItemIndex() != Old) {
    SetEditModified(false);
    Click();
  }
}

// Takes over the text of the item the lookup data reports. DoEditing is asked only if the value
// would change, so choosing the item already shown does not start an edit; a refusal leaves the
// value as it was.
void TcxCustomTextEdit::LookupKeyChanged(TObject*) {
  const Variant V = FLookupData->GetDisplayValue(FLookupData->KeyIndex());
  const Variant Before = GetEditValue();
  if (!SameTextValue(V, Before) && !DoEditing()) return;
  SaveModified();
  SetEditValueFromUser(V);
  RestoreModified();
  // The flags come back as they were: only an item that changed the value
  // makes the editor modified.
  if (!SameTextValue(GetEditValue(), Before)) SetModifiedAfterEnter(true);
  SelectAll();
}

// Tells whether the EDIT window shows the text or Paint draws it. Styles above 1 and the designer
// always paint. Styles 0 and 1 use the window while active or focused, and without the focus only
// for left-aligned text.
bool TcxCustomTextEdit::NeedsInnerEditWindow() const {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style > 1 || !FInnerEdit || IsInDesignMode()) return false;
  return IsActiveEditor() || Focused() || ActiveTextProperties()->GetAlignment()->GetHorz() == taLeftJustify;
}

bool TcxCustomTextEdit::IsNonZeroEditValueStored() const {
  if (!TcxCustomEdit::IsEditValueStored()) return false;
  const Variant& V = GetEditValue();
  // A number or date of 0 is left out of the stored description; other values follow the inherited
  // rule alone.
  return !(VarIsNumeric(V) || VarType(V) == varDate) || V.AsDouble() != 0;
}

// Copies the settings in force to the inner edit. Most of its setters ignore an unchanged value or
// only set a flag, but a new alignment recreates the window.
void TcxCustomTextEdit::SyncInnerEdit() {
  if (!FInnerEdit) return;
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  // Only a properties' input method that was itself set since the editor
  // last looked replaces the editor's own.
  if (P->GetImeMode() != FTakenImeMode) {
    FTakenImeMode = P->GetImeMode();
    if (!FImeModeRead) TWinControl::SetImeMode(FTakenImeMode);
  }
  if (P->GetImeName() != FTakenImeName) {
    FTakenImeName = P->GetImeName();
    if (!FImeNameRead) TWinControl::SetImeName(FTakenImeName);
  }
  // The marks protect what was read while loading. Once loading is over they are dropped, and a
  // later change in the properties takes effect.
  if (!ComponentState().Contains(csLoading)) FImeModeRead = FImeNameRead = false;
  FInnerEdit->SetImeMode(GetImeMode());
  FInnerEdit->SetImeName(GetImeName());
  FInnerEdit->SetAlignment(P->GetAlignment()->GetHorz());
  // An editor in place does not select its text by itself when it gets the focus.
  FInnerEdit->SetAutoSelect(P->AutoSelect && !IsInplace());
  FInnerEdit->SetCharCase(P->GetCharCase());
  FInnerEdit->SetEchoMode(P->GetEchoMode());
  FInnerEdit->SetEchoChar(P->GetPasswordChar());
  FInnerEdit->SetHideSelection(P->GetHideSelection());
  FInnerEdit->SetMaxLength(P->GetMaxLength());
  FInnerEdit->SetOEMConvert(P->GetOEMConvert());
  FInnerEdit->SetReadOnly(!CanModifyNow() || P->GetEditingStyle() == 3);
}

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  // Properties also report changes while the editor is being taken down, when the inner edit and
  // the lookup data may be gone.
  if (IsBeingDestroyed() || FDestroying) return;
  // The current item is searched first, against the new items, before the text is validated and
  // shown again. It is skipped while a lookup is writing its own result.
  if (FLookupData && UsesLookup() && !FLookupTextLocked) FLookupData->SyncWithEditText();
  SyncInnerEdit();
  CheckLookupOnDataChange();
  CommitTypedText();
  RefreshDisplayValue();
  TcxCustomEdit::PropertiesChanged(Sender);
  PlaceInnerControl();
}

void TcxCustomTextEdit::CheckLookupOnDataChange() {
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  if (DataBinding() && DataBinding()->IsEditorInDesignState() && P && P->IsNumericValue() && FInnerEdit &&
      P->HasValueBounds())
    DoLookupDataHook();
}

// Fits the text to changed properties. In styles 1 and 2 a text that is no longer a valid item
// gives way to the null display text. In every style the text is otherwise made again from the
// edit value, unless the user has changed it since entering.
void TcxCustomTextEdit::CommitTypedText() {
  if (!FInnerEdit) return;
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style != 1 && Style != 2) {
    if (!GetModifiedAfterEnter()) RefreshDisplayFromEditValue();
    return;
  }
  Variant V = GetTextValue();
  if (!ActiveTextProperties()->IsDisplayValueValid(V, true)) {
    Variant N;
    ActiveTextProperties()->GetNullDisplayValue(N);
    SetInnerText(VarToStr(N));
  } else if (!GetModifiedAfterEnter()) {
    RefreshDisplayFromEditValue();
  }
}

void TcxCustomTextEdit::GetCurrentDisplayText(AnsiString& AText) const {
  AText = FInnerEdit ? FInnerEdit->GetText() : AnsiString();
}

void TcxCustomTextEdit::SetInnerEditDisplayValue(const Variant& V) { SetInnerTextValue(V); }

void TcxCustomTextEdit::RefreshDisplayFromEditValue() {
  Variant D;
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  try {
    P->PrepareDisplayValue(GetEditValue(), D, Focused());
  } catch (EConvertError&) {
    P->GetNullDisplayValue(D);
  }
  // Showing the value is not an edit, so the modified flags are saved around it. A value that
  // cannot be converted is shown as the null display value instead of raising.
  SaveModified();
  DataBinding()->SetDisplayValue(D);
  RestoreModified();
  ResetLookupHotState();
  RefreshDisplayValue();
}

// Two roads after the text is set. For a user's action only the change is announced and the edit
// value is left for later; for the program the edit value is made from the new text at once and
// the editor counts as unmodified.
void TcxCustomTextEdit::InternalApplyDisplayValue(const Variant& ADisplayValue) {
  DataBinding()->SetDisplayValue(ADisplayValue);
  if (FUserAction) {
    TextContentChanged();
    return;
  }
  ResetLookupHotState();
  UpdateEditValueFromDisplay();
  SetEditModified(false);
}

void TcxCustomTextEdit::GetDisplayValueAsEditValue(Variant& AValue) {
  ConvertDisplayValue(GetTextValue(), AValue, Focused());
}

void TcxCustomTextEdit::UpdateEditValueFromDisplay() {
  Variant E;
  ConvertDisplayValue(GetTextValue(), E, Focused());
  InternalSetEditValue(E, false);
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  // Only style 0 reports a text missing from the items, and only if there are items. The
  // comparison uses characters, so a text holding some the code page lacks is not mistaken for an
  // item with question marks.
  if (ActiveTextProperties()->GetEditingStyle() == 0 && UsesLookup() && ActiveTextProperties()->GetLookupItems()->GetCount() > 0 &&
      !FLookupData->HasItemChars(VarToStr(ADisplayValue), VarToWideStr(ADisplayValue)))
    DoOnNewLookupDisplayText(VarToStr(ADisplayValue));
  // The typed text becomes the edit value.
  SaveModified();
  // FUserAction is switched off so that InternalApplyDisplayValue takes the program's road and
  // computes the edit value. Handlers may free the editor meanwhile, so the flags are put back
  // only if it still exists, on an exception as well.
  TcxObjectLinkGuard Alive(this);
  const bool Saved = FUserAction;
  FUserAction = false;
  try {
    InternalApplyDisplayValue(ADisplayValue);
  } catch (...) {
    if (Alive.Alive()) {
      FUserAction = Saved;
      RestoreModified();
    }
    throw;
  }
  if (!Alive.Alive()) return;
  FUserAction = Saved;
  RestoreModified();
}

// Both the editor's own properties and the active ones may hold a handler. The comparison keeps a
// handler from being called twice when they are the same object.
void TcxCustomTextEdit::DoOnNewLookupDisplayText(const AnsiString& AText) {
  auto* Own = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  if (Own->OnNewLookupDisplayText.Assigned()) Own->OnNewLookupDisplayText(this, AText);
  TcxCustomTextEditProperties* A = ActiveTextProperties();
  if (A != Own && A->OnNewLookupDisplayText.Assigned()) A->OnNewLookupDisplayText(this, AText);
}

void TcxCustomTextEdit::ResetLookupHotState() {
  if (UsesLookup() && HandleAllocated()) {
    FCompletionSelected = false;
  }
}

void TcxCustomTextEdit::RefreshDisplayValue() {
  if (HandleAllocated()) {
    RefreshStateAtCursor(false);
    Invalidate();
  }
}

// More than a test: a valid text is also applied. DoEditing is asked after the validity check, so
// a rejected text does not start an edit.
bool TcxCustomTextEdit::IsTextValid(const AnsiString& AText) {
  Variant V(AText);
  if (!ActiveTextProperties()->IsDisplayValueValid(V, Focused())) return false;
  if (FUserAction && !DoEditing()) return false;
  InternalApplyDisplayValue(V);
  return true;
}

void TcxCustomTextEdit::TextContentChanged() { TcxCustomEdit::ContentChanged(); }

// Changes made through SetInnerText are ignored here. If the editor paints its own text it has to
// be redrawn, since the hidden EDIT does not show the change.
void TcxCustomTextEdit::InnerChange(TObject*) {
  if (FSettingText) return;
  TextContentChanged();
  if (!NeedsInnerEditWindow()) RefreshDisplayValue();
}

// Styles 2 and 3 replace their whole text, so everything is selected first. The maximum length is
// returned only for a user's entry in style 0; the other cases get 0, no limit.
int TcxCustomTextEdit::PrepareReplacement() {
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  const int Style = P->GetEditingStyle();
  if (Style == 2 || Style == 3) SelectAll();
  return FUserAction && Style == 0 ? P->GetMaxLength() : 0;
}

// Computes the replacement without applying it. ANewText and ACaret may already be written when
// the answer is false, so they count only after true. "abc" with "b" selected and "XY" inserted
// gives "aXYc" and caret 3.
bool TcxCustomTextEdit::CanReplaceSelection(const AnsiString& AText, AnsiString& ANewText, int& ACaret) {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (FUserAction && Style == 3) return false;
  // Must come before the selection is read, because it may select the whole text.
  const int Max = PrepareReplacement();
  const AnsiString Text = GetText();
  const int SelS = std::clamp<int>(FInnerEdit ? FInnerEdit->SelStart() : 0, 0, int(Text.size()));
  const int SelL = std::clamp<int>(FInnerEdit ? FInnerEdit->SelLength() : 0, 0, int(Text.size()) - SelS);
  size_t Caret = 0;
  if (!ReplaceSelectionIn(Text, size_t(SelS), size_t(SelL), AText, Max, Style == 2, ANewText, Caret)) return false;
  ACaret = int(Caret);
  Variant V(ANewText);
  if (!AcceptsReplacement(V)) return false;
  ANewText = VarToStr(V);
  return true;
}

bool TcxCustomTextEdit::CanReplaceSelectionWide(const WideString& AText, WideString& ANewText, int& ACaret) {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (FUserAction && Style == 3) return false;
  const int Max = PrepareReplacement();
  const WideString Text = FInnerEdit ? FInnerEdit->GetWideText() : GetWideText();
  const int AnsiSize = AnsiLengthOf(Text);
  const int SelS = std::clamp<int>(FInnerEdit ? FInnerEdit->SelStart() : 0, 0, AnsiSize);
  const int SelL = std::clamp<int>(FInnerEdit ? FInnerEdit->SelLength() : 0, 0, AnsiSize - SelS);
  // Positions come in as ANSI bytes and are turned into UTF-16 indexes for the cut; the caret goes
  // back the other way. After a surrogate pair the code page lacks, index 2 becomes caret 1.
  const size_t From = WideIndexOfAnsi(Text, SelS), To = WideIndexOfAnsi(Text, SelS + SelL);
  size_t Caret = 0;
  if (!ReplaceSelectionIn(Text, From, To - From, AText, Max, Style == 2, ANewText, Caret)) return false;
  ACaret = AnsiLengthOf(std::u16string_view(ANewText).substr(0, Caret));
  Variant V = cxStringValue(ANewText);
  if (!AcceptsReplacement(V)) return false;
  ANewText = VarToWideStr(V);
  return true;
}

// The text may come back in another letter case. Only a user's action has to ask DoEditing, and
// only after the text has proved valid.
bool TcxCustomTextEdit::AcceptsReplacement(Variant& ANewText) {
  if (!ActiveTextProperties()->IsDisplayValueValid(ANewText, true)) return false;
  return !FUserAction || DoEditing();
}

void TcxCustomTextEdit::EnterTextWithLookup(const AnsiString& AText) {
  AnsiString NewText;
  int Caret = 0;
  if (!CanReplaceSelection(AText, NewText, Caret)) return;
  InternalApplyDisplayValue(Variant(NewText));
  PlaceCaretAfterEntered(Caret);
}

void TcxCustomTextEdit::EnterWideTextWithLookup(const WideString& AText) {
  WideString NewText;
  int Caret = 0;
  if (!CanReplaceSelectionWide(AText, NewText, Caret)) return;
  InternalApplyDisplayValue(cxStringValue(NewText));
  PlaceCaretAfterEntered(Caret);
}

// Setting the text leaves the caret elsewhere, so it is put behind the inserted part with nothing
// selected. Without a window there is no caret to move.
void TcxCustomTextEdit::PlaceCaretAfterEntered(int ACaret) {
  if (FInnerEdit && FInnerEdit->HandleAllocated()) {
    FInnerEdit->SetSelStart(ACaret);
    FInnerEdit->SetSelLength(0);
  }
}

void TcxCustomTextEdit::SelectAll() {
  if (FInnerEdit && FInnerEdit->HandleAllocated()) FInnerEdit->SelectAll();
}

// IsTextValid applies the shortened text if it is accepted; the caret then goes where the removed
// part began. A rejected text leaves both text and selection as they were.
void TcxCustomTextEdit::ClearSelection() {
  const AnsiString T = GetText();
  const int S = GetSelStart(), L = GetSelLength();
  if (L <= 0) return;
  const AnsiString N = T.substr(0, size_t(S)) + T.substr(size_t(S + L));
  if (IsTextValid(N) && FInnerEdit) {
    FInnerEdit->SetSelStart(S);
    FInnerEdit->SetSelLength(0);
  }
}

void TcxCustomTextEdit::CopyToClipboard() {
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style == 2 || Style == 3) SelectAll();
  if (FInnerEdit && FInnerEdit->HandleAllocated() && FInnerEdit->SelLength() > 0) {
    const AnsiString S = GetSelText();
    if (S.empty()) return;
    const WideString Chars = GetSelWideText();
    // Characters the code page lacks go as Unicode text, which others read
    // as their ANSI form when they ask for that.
    if (Chars == AnsiToWide(S))
      Clipboard()->SetAsText(S);
    else
      cxSetClipboardWideText(Chars);
  }
}

// Sends a message to the inner edit so that the EDIT itself carries it out. While FInnerDefault is
// up HandleInnerControlMessage lets everything pass; without it a WM_CUT sent from the handler of
// WM_CUT would come back to that handler again and again.
LRESULT TcxCustomTextEdit::CallInnerDefWndProc(UINT AMsg, WPARAM W, LPARAM L) {
  if (!FInnerEdit || !FInnerEdit->HandleAllocated()) return 0;
  const bool Saved = FInnerDefault;
  FInnerDefault = true;
  const LRESULT R = SendMessageA(FInnerEdit->Handle(), AMsg, W, L);
  FInnerDefault = Saved;
  return R;
}

// For a user's action the replacement is only checked and the EDIT then cuts by itself. Otherwise
// the text is copied and the selection replaced by nothing through the editor's own road.
void TcxCustomTextEdit::CutToClipboard() {
  if (GetSelLength() <= 0) return;
  AnsiString NewText;
  int Caret = 0;
  if (FUserAction && CanReplaceSelection("", NewText, Caret)) {
    CallInnerDefWndProc(WM_CUT, 0, 0);
    return;
  }
  CopyToClipboard();
  EnterTextWithLookup("");
}

void TcxCustomTextEdit::PasteFromClipboard() {
  const Variant Text = cxClipboardTextValue();
  if (VarIsEmpty(Text)) return;
  // Characters the code page lacks, on the clipboard or in the editor, are
  // pasted and counted as characters: an ANSI road would make them '?'.
  const bool Chars = VarType(Text) == varOleStr || TextHoldsWideChars();
  // The window pastes by itself only without a maximum length. With one, the text has to be
  // shortened first, which the Enter methods do through ReplaceSelectionIn.
  const bool ByWindow = FUserAction && ActiveTextProperties()->GetMaxLength() <= 0;
  if (Chars) {
    const WideString Pasted = VarToWideStr(Text);
    WideString NewText;
    int Caret = 0;
    if (ByWindow && CanReplaceSelectionWide(Pasted, NewText, Caret))
      CallInnerDefWndProc(WM_PASTE, 0, 0);
    else
      EnterWideTextWithLookup(Pasted);
    return;
  }
  AnsiString NewText;
  int Caret = 0;
  if (ByWindow && CanReplaceSelection(VarToStr(Text), NewText, Caret)) {
    CallInnerDefWndProc(WM_PASTE, 0, 0);
    return;
  }
  EnterTextWithLookup(VarToStr(Text));
}

// Messages of the editor's own window.
void TcxCustomTextEdit::Dispatch(TMessage& Message) {
  // Answers text messages from the inner edit or, during destruction, from the saved text, and
  // sends characters that reach the editor's own window on to the editor's key handling.
  switch (Message.Msg) {
    // While the inner edit has no window the characters come here: a
    // double-byte one arrives as its two bytes, and the search made on its
    // lead byte takes the trail byte the inner edit is told of.
    case WM_IME_CHAR:
      if (FInnerEdit) FInnerEdit->ExpectImeChar(Message.WParam);
      TcxCustomEdit::Dispatch(Message);
      return;
    case WM_CHAR: {
      // The count goes down after the character is handled, because the search made on the lead
      // byte still needs the pending trail byte.
      TcxObjectLinkGuard Alive(this);
      TcxCustomEdit::Dispatch(Message);
      if (Alive.Alive() && FInnerEdit) FInnerEdit->ImeByteArrived();
      return;
    }
    case WM_UNICHAR:
      // The focus rests here while the inner edit is hidden.
      if (!HandleUniChar(Message, /*AOwnWindow=*/true)) TcxCustomEdit::Dispatch(Message);
      return;
    case WM_GETDLGCODE:
      // While the inner edit is hidden (fixed list, no cursor) the focus
      // rests on this window, which then takes the keys the inner edit
      // would: without arrows the form would move the focus on Up and Down
      // instead of letting the editor step through its items.
      TcxCustomEdit::Dispatch(Message);
      if (FInnerEdit && !FInnerEdit->GetVisible()) Message.Result |= DLGC_WANTARROWS | EditKeysDialogCode(this);
      return;
    case WM_GETTEXT: {
      AnsiString T;
      if (FDestroying || !FInnerEdit)
        T = FSavedText;
      else
        GetTextForWindowMessages(T);
      char* Buf = reinterpret_cast<char*>(Message.LParam);
      const int Max = int(Message.WParam);
      if (Max < 1 || !Buf) {
        Message.Result = 0;
        return;
      }
      // One byte is kept for the terminating zero, which the result does not count: with a buffer
      // of 5, "abcdefg" gives "abcd" and 4.
      const size_t N = std::min(T.size(), size_t(Max - 1));
      std::copy_n(T.data(), N, Buf);
      Buf[N] = '\0';
      Message.Result = LRESULT(N);
      return;
    }
    case WM_GETTEXTLENGTH: {
      AnsiString T;
      if (FDestroying || !FInnerEdit)
        T = FSavedText;
      else
        GetTextForWindowMessages(T);
      Message.Result = LRESULT(T.size());
      return;
    }
    case WM_SETTEXT:
      // The flag sends a WM_SETTEXT raised while the text is being accepted on to the inherited
      // handler, which prevents a recursion. The outer message goes through IsTextAcceptable and
      // reports its answer as the result.
      if (FSettingTextInternally) break;
      {
        const char* S = reinterpret_cast<const char*>(Message.LParam);
        FSettingTextInternally = true;
        TcxObjectLinkGuard Alive(this);
        bool Ok = false;
        try {
          Ok = IsTextAcceptable(S ? AnsiString(S) : AnsiString());
        } catch (...) {
          if (Alive.Alive()) FSettingTextInternally = false;
          throw;
        }
        if (!Alive.Alive()) return;
        FSettingTextInternally = false;
        Message.Result = Ok ? 1 : 0;
        return;
      }
    case WM_CLEAR:
      // Clearing counts as a user's action, so DoEditing can still refuse it, and a read-only
      // editor ignores the message.
      if (!IsReadOnlyOrNoData()) {
        const bool Saved = FUserAction;
        FUserAction = true;
        ClearSelection();
        FUserAction = Saved;
      }
      return;
    default: break;
  }
  TcxCustomEdit::Dispatch(Message);
}

// Sees the inner edit's messages before the edit does; true means the edit must not handle the
// message any more.
bool TcxCustomTextEdit::HandleInnerControlMessage(TMessage& Message) {
  if (FInnerDefault) return false;
  switch (Message.Msg) {
    case WM_UNICHAR: return HandleUniChar(Message, /*AOwnWindow=*/false);
    case WM_KEYDOWN:
      // With the popup open, the keys its list takes go to the list before
      // the editor or the inner edit see them.
      if (IsPopupOpen() && FLookupData) {
        TWinControl* List = FLookupData->GetListControl();
        if (List && List->HandleAllocated() &&
            ActiveTextProperties()->IsExtraEditKey(Word(Message.WParam), KeyDataToShiftState(Message.LParam))) {
          SendMessageA(List->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
          Message.Result = 0;
          return true;
        }
      }
      break;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: {
      // These commands are run as the user's own, so the maximum length and DoEditing apply. The
      // flag is put back only if no handler has freed the editor.
      const bool Saved = FUserAction;
      FUserAction = true;
      TcxObjectLinkGuard Alive(this);
      // Read once for all three commands. In a read-only editor a cut still copies, while paste
      // and clear do nothing but are swallowed all the same.
      const bool RO = IsReadOnlyOrNoData();
      if (Message.Msg == WM_CUT)
        RO ? CopyToClipboard() : CutToClipboard();
      else if (Message.Msg == WM_PASTE && !RO)
        PasteFromClipboard();
      else if (Message.Msg == WM_CLEAR && !RO)
        ClearSelection();
      if (Alive.Alive()) FUserAction = Saved;
      Message.Result = 0;
      return true;
    }
    case WM_COPY:
      CopyToClipboard();
      return true;
    case WM_CHAR: {
      if (Message.WParam == VK_TAB) return true;  // Tab never becomes a character
      // A character the editor takes for itself still counts as arrived.
      TcxCustomInnerTextEditPrevState S;
      // The state and the byte count are taken before handling, which changes both. A consumed
      // character does not reach the inner edit's Dispatch, so CharDone is called here to keep the
      // count right.
      SaveState(S, true);
      const int Ime = FInnerEdit ? FInnerEdit->ImeCharCount() : 0;
      TcxObjectLinkGuard Alive(this);
      const bool Handled = HandleInnerChar(Message);
      if (Handled && Alive.Alive() && FInnerEdit) FInnerEdit->CharDone(S, Ime, true);
      return Handled;
    }
    default: break;
  }
  return TcxCustomEdit::HandleInnerControlMessage(Message);
}

// False leaves the message to the inherited handling. That goes for UNICODE_NOCHAR, with which a
// sender only asks whether the window understands WM_UNICHAR, and for values beyond the last code
// point.
bool TcxCustomTextEdit::HandleUniChar(TMessage& Message, bool AOwnWindow) {
  if (Message.WParam == UNICODE_NOCHAR || Message.WParam > 0x10FFFF) return false;
  if (!AOwnWindow && (!FInnerEdit || !FInnerEdit->HandleAllocated())) return false;
  const char32_t Code = char32_t(Message.WParam);
  const WideString Typed = CodePointToUtf16(Code);
  const HWND Target = AOwnWindow ? Handle() : FInnerEdit->Handle();
  if (!TakesTypedWideChars()) {
    // Typed as its ANSI form, which the editor's character handling judges.
    Message.Result = DefWindowProcA(Target, WM_UNICHAR, Message.WParam, Message.LParam);
    return true;
  }
  Message.Result = TRUE;
  const AnsiString Ansi = WideToAnsi(Typed);
  // The event takes a single char. A character whose ANSI form is longer than one byte is shown to
  // it as '?', and Was is kept to notice whether the handler changed it.
  const char Was = Ansi.size() == 1 ? Ansi[0] : '?';
  char Key = Was;
  TcxObjectLinkGuard Alive(this);
  // OnKeyPress sees the ANSI form, as a control's KeyPress does.
  if (OnKeyPress.Assigned()) OnKeyPress(this, Key);
  if (!Alive.Alive() || Key == 0) return true;
  if (Key != Was) {
    // OnKeyPress put another character in its place: that one is typed.
    SendMessageA(Target, WM_CHAR, WPARAM(Byte(Key)), Message.LParam);
    return true;
  }
  // The key goes through the same validation as a typed byte, and that may run handlers too, so
  // the guard is asked again.
  if (!DoKeyPressValidation(Key) || !Alive.Alive()) return true;
  // Not taken: the inner edit inserts it (the editor's own window has
  // nothing to put it in and goes on as a window does).
  return TakeTypedWideChar(Typed) || !Alive.Alive();
}

// Only a free text takes the character; the kinds whose text comes from
// their list drop it unless it continues an item.
bool TcxCustomTextEdit::TakeTypedWideChar(const WideString& AChar) {
  if (SearchTypedWideChar(AChar)) return true;
  return ActiveTextProperties()->GetEditingStyle() != 0;
}

// Completes a typed character the code page may lack, working on characters throughout. True means
// the character has been dealt with, either by a match or, in the list styles, by being dropped.
bool TcxCustomTextEdit::SearchTypedWideChar(const WideString& AChar) {
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  const int Style = P->GetEditingStyle();
  if (!UsesLookup() || !FInnerEdit || FLookupData->IsEmpty()) return false;
  if (!(Style == 1 || Style == 2 || (Style == 0 && P->GetIncrementalSearch()))) return false;
  // Positions in the inner edit count its ANSI characters, one per
  // character of its text.
  const WideString Text = FInnerEdit->GetWideText();
  const int Size = int(Text.size());
  const int SelS = std::clamp(FInnerEdit->SelStart(), 0, Size);
  const int SelL = std::clamp(FInnerEdit->SelLength(), 0, Size - SelS);
  // A free text is searched only when the caret is at its end or something is selected; a
  // character typed in the middle is an ordinary insertion.
  if (!(Style == 1 || Style == 2 || SelL > 0 || SelS == Size)) return false;
  // In styles 0 and 1 the character replaces the selection, which is usually the shown completion:
  // with "Ap" typed and "ple" selected, "r" makes "Apr". Style 2 continues its prefix while a
  // completion is shown and otherwise starts anew with the character.
  WideString Search;
  if (Style == 2)
    Search = FCompletionSelected ? Text.substr(0, size_t(SelS)) + AChar : AChar;
  else
    Search = Text.substr(0, size_t(SelS)) + AChar + (SelL > 0 ? WideString() : Text.substr(size_t(SelS)));
  const int OldKey = FLookupData->KeyIndex();
  WideString Tail;
  bool Found = FLookupData->LocateWideText(Search, Tail);
  // A prefix that no longer matches makes style 2 start over with the last character alone.
  if (!Found && Style == 2 && Search != AChar) {
    Search = AChar;
    Found = FLookupData->LocateWideText(Search, Tail);
  }
  if (!Found) {
    // A free text takes the character as typed; a list keeps its text.
    if (Style == 0) FCompletionSelected = false;
    return Style != 0;
  }
  // The lock keeps PropertiesChanged from searching again by the text being set, and FUserAction
  // makes the change count as the user's. If a handler frees the editor, the method leaves without
  // touching either.
  TcxObjectLinkGuard Alive(this);
  LockClick(true);
  FLookupTextLocked = true;
  const bool SavedUser = FUserAction;
  FUserAction = true;
  InternalApplyDisplayValue(cxStringValue(Search + Tail));
  if (!Alive.Alive()) return true;
  FUserAction = SavedUser;
  FCompletionSelected = true;
  if (FInnerEdit && FInnerEdit->HandleAllocated()) {
    // The inherited setters are named on purpose: they move the window's selection, while the
    // inner edit's own would only change the held one during an input method character. The
    // untyped rest is selected, so the next character replaces it.
    FInnerEdit->TCustomEdit::SetSelStart(Integer(Search.size()));
    FInnerEdit->TCustomEdit::SetSelLength(Integer(Tail.size()));
  }
  RefreshDisplayValue();
  LockClick(false);
  // The character is in, as after a typed byte: later changes of the text
  // (a paste) find their item again.
  FLookupTextLocked = false;
  // Click is raised once and only for a different item; a longer prefix of the same item is not a
  // new choice.
  if (FLookupData->KeyIndex() != OldKey) {
    SetModifiedAfterEnter(true);
    Click();
  }
  return true;
}

// Enter and Esc come here after the key itself has been handled. They are swallowed as characters
// in place, after a popup has just closed, and for Enter when BeepOnEnter is off.
bool TcxCustomTextEdit::HandleInnerChar(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) {
        const bool Handled = TcxCustomEdit::HandleInnerControlMessage(Message);
        // So that the EDIT does not beep.
        if (!Handled && (IsInplace() || FPopupJustClosed || (Message.WParam == VK_RETURN && !BeepOnEnter))) {
          FPopupJustClosed = false;
          return true;
        }
        return Handled;
      }
      break;
    default: break;
  }
  return TcxCustomEdit::HandleInnerControlMessage(Message);
}

// Reads positions from the inner edit and not through GetSelStart, which answers 0 in some styles
// and would hide a change.
void TcxCustomTextEdit::SaveState(TcxCustomInnerTextEditPrevState& AState, bool ASaveText) const {
  AState.SavedSelStart = FInnerEdit ? FInnerEdit->SelStart() : 0;
  AState.SavedSelLength = FInnerEdit ? FInnerEdit->SelLength() : 0;
  AState.HasSavedText = ASaveText;
  if (ASaveText) AState.SavedText = GetText();
}

bool TcxCustomTextEdit::HasChanged(const TcxCustomInnerTextEditPrevState& AState) const {
  // Without a window there is nothing to compare, and the answer is that something changed.
  if (!FInnerEdit || !FInnerEdit->HandleAllocated()) return true;
  if (FInnerEdit->SelStart() != AState.SavedSelStart || FInnerEdit->SelLength() != AState.SavedSelLength) return true;
  return AState.HasSavedText && !SameText(GetText(), AState.SavedText);
}

void TcxCustomTextEdit::InnerEditKeyDownUnchanged(Word& Key) {
  if (OnEditKeyDown.Assigned()) OnEditKeyDown(this, Key, GetCurrentShiftState());
}

// Called after each typed byte, whether the editor or the EDIT took it. The lookup lock ends here,
// and a completion ends if the EDIT itself changed the text or the selection.
void TcxCustomTextEdit::InnerWmChar(const TcxCustomInnerTextEditPrevState& AState, int AImeCountBefore,
                                    bool AConsumed, Integer AHeldStart, Integer AHeldLength) {
  if (AImeCountBefore == 1 && FCompletionSelected && FInnerEdit && FInnerEdit->HandleAllocated()) {
    // Both bytes are in: the completion the search selected comes back.
    FInnerEdit->TCustomEdit::SetSelStart(AHeldStart);
    FInnerEdit->TCustomEdit::SetSelLength(AHeldLength);
  }
  FLookupTextLocked = false;
  if (!AConsumed && HasChanged(AState)) SetFindSelection(false);
}

// The first rule that applies decides: the properties' set of valid characters, then an edit
// format or provider formatting, which let any character in, and last the inherited rule.
bool TcxCustomTextEdit::IsValidChar(char AChar) const {
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  if (P->ValidChars[Byte(AChar)]) return true;
  bool Currency = false, ProviderFormats = false;
  AnsiString Format;
  P->GetEditFormat(Currency, ProviderFormats, Format, const_cast<TcxCustomTextEdit*>(this));
  if (!Format.empty() || ProviderFormats) return true;
  return TcxCustomEdit::IsValidChar(AChar);
}

// Navigation keys count as changing the value when there are items to step through, since a step
// picks another item. Alt with Up or Down is left out.
bool TcxCustomTextEdit::IsValueChangingKey(Word Key, TShiftState Shift) const {
  if (TcxCustomEdit::IsValueChangingKey(Key, Shift) || Key == VK_DELETE) return true;
  if (UsesLookup() && !FLookupData->IsEmpty() && CanNavigateLookupItems(false)) {
    if (Key == VK_PRIOR || Key == VK_NEXT) return true;
    if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt)) return true;
  }
  return false;
}

void TcxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == 0) return;
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  const int Style = P->GetEditingStyle();
  TcxObjectLinkGuard Alive(this);
  // Style 2 has no caret to move, so these keys only end the completion and are then used up after
  // the event.
  if (Style == 2 && !IsClearOrClickKey(this, Key, Shift) &&
      (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    FCompletionSelected = false;
    DoOnKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Read before the inherited handling, which may end the completion; Enter needs to know below
  // whether there was one.
  const bool WasCompleted = FCompletionSelected;
  // Navigation keys are this kind's: the base only handles its own keys.
  const bool Nav = Key >= VK_PRIOR && Key <= VK_DOWN;
  if (!Nav) {
    TcxCustomEdit::DoEditKeyDown(Key, Shift);
    if (!Alive.Alive() || Key == 0) return;
  } else if (IsClearOrClickKey(this, Key, Shift)) {
    TcxCustomEdit::DoEditKeyDown(Key, Shift);
    if (!Alive.Alive() || Key == 0) return;
  }
  if (Key == VK_RETURN && WasCompleted) SelectAll();
  if ((Key == VK_LEFT || Key == VK_RIGHT) && FInnerEdit) {
    FCompletionSelected = false;
    const Integer L = FInnerEdit->SelLength();
    // An arrow without Shift collapses the selection instead of moving on: with 3 characters
    // selected from 2, Right puts the caret at 5 and Left at 2. The key is used up, or the EDIT
    // would move one character further.
    if (!Shift.Contains(ssShift) && L > 0) {
      const Integer S = FInnerEdit->SelStart();
      FInnerEdit->SetSelStart(Key == VK_RIGHT ? S + L : S);
      FInnerEdit->SetSelLength(0);
      Key = 0;
      return;
    }
  }
  const bool Step = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
                    (Style == 2 && (Key == VK_HOME || Key == VK_END));
  if (Step) {
    // Ctrl with a page key goes to the first or last item, without it a page. Change events and
    // Click are held back during the step, so handlers see one finished change.
    if (UsesLookup() && CanNavigateLookupItems(false) && !FLookupData->IsEmpty()) {
      const int Old = FLookupData->KeyIndex();
      LockChangeEvents(true);
      LockClick(true);
      switch (Key) {
        case VK_PRIOR: FLookupData->Go(Shift.Contains(ssCtrl) ? 0 : 4, false); break;
        case VK_NEXT: FLookupData->Go(Shift.Contains(ssCtrl) ? 1 : 5, false); break;
        case VK_UP: FLookupData->Go(3, false); break;
        case VK_DOWN: FLookupData->Go(2, false); break;
        case VK_HOME: FLookupData->Go(0, false); break;
        default: FLookupData->Go(1, false); break;
      }
      if (!Alive.Alive()) return;
      LockClick(false);
      LockChangeEvents(false);
      // Releasing the locks can raise the events held back, and their handlers may free the
      // editor, hence the second check.
      if (!Alive.Alive()) return;
      if (FLookupData->KeyIndex() != Old) {
        SetModifiedAfterEnter(true);
        Click();
      }
      Key = 0;
      return;
    }
    // Without items to step through the key only raises the event. It is then used up in a
    // single-line editor, while a multi-line one needs it to move between lines.
    if (Key != VK_HOME && Key != VK_END) {
      DoOnKeyDown(Key, Shift);
      if (Alive.Alive() && !P->IsMultiLine()) Key = 0;
      return;
    }
  }
  if (Key == VK_DELETE) {
    // Style 1 holds the text of an item, so a single character cannot be deleted from it: the
    // event is raised and the key dropped.
    if (Style == 1) {
      DoOnKeyDown(Key, Shift);
      if (Alive.Alive()) Key = 0;
      return;
    }
    FCompletionSelected = false;
  }
  if (Key == VK_END && Style != 2 && GetSelLength() == 0) FCompletionSelected = false;
}

// Turns a typed character into a search of the lookup items. A key set to 0 has been dealt with
// here; any other goes on to the EDIT and is inserted there.
void TcxCustomTextEdit::DoEditKeyPress(char& Key) {
  TcxCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  TcxCustomTextEditProperties* P = ActiveTextProperties();
  const int Style = P->GetEditingStyle();
  FLookupTextLocked = false;
  const bool SavedUser = FUserAction;
  FUserAction = true;
  TcxObjectLinkGuard Alive(this);
  // Restores FUserAction on every way out, but only if the editor still exists, as the guard is
  // asked at that moment.
  struct TRestore {
    TcxCustomTextEdit* E;
    bool S;
    TcxObjectLinkGuard& Alive;
    ~TRestore() {
      if (Alive.Alive()) E->FUserAction = S;
    }
  } Restore{this, SavedUser, Alive};
  if (Style == 2 && !P->GetAccumulateSearchText() && Key == 8) {
    FCompletionSelected = false;
    Key = 0;
    return;
  }
  if (!UsesLookup() || !FInnerEdit) return;
  const int OldKey = FLookupData->KeyIndex();
  // Styles 1 and 2 search on every character, style 0 only with the incremental search switched
  // on.
  const bool SearchActive = Style == 1 || Style == 2 || (Style == 0 && P->GetIncrementalSearch());
  const bool Empty = FLookupData->IsEmpty();
  bool Found = false;
  LockClick(true);
  const AnsiString Text = GetText();
  const int SelS = FInnerEdit->SelStart(), SelL = FInnerEdit->SelLength();
  // Each search text is made the same way of the ANSI text and the typed
  // byte, or of the characters once the text holds some the code page
  // lacks (a search for their question marks would find another item's).
  const bool OnChars = TextHoldsWideChars();
  const WideString Chars = OnChars ? FInnerEdit->GetWideText() : WideString();
  const AnsiString KeyText(1, Key);
  // Builds the search text by the given rule from whichever form of the text is in use and runs
  // the matching search. The outcome is read from FCompletionSelected, which both searches set.
  auto Search = [&](auto Of) {
    if (OnChars)
      DoIncrementalWideSearch(Of(Chars, AnsiToWide(KeyText)));
    else
      DoIncrementalSearch(Of(Text, KeyText));
  };
  if (Key == 8 && SearchActive && !Empty) {
    if (Style == 1 && !Text.empty() && !FCompletionSelected) {
      // Everything from the caret on is treated as if it were the completion, so Backspace in an
      // item shortens the part in front of the caret.
      FInnerEdit->SetSelLength(int(Text.size()) - SelS);
      FCompletionSelected = true;
    }
    if (FCompletionSelected) {
      const int L = FInnerEdit->SelLength();
      FLookupTextLocked = true;
      // The text without the completion and without its last character.
      Search([L](const auto& T, const auto&) {
        auto S = T.substr(0, size_t(std::max(0, int(T.size()) - L)));
        if (!S.empty()) S.pop_back();
        return S;
      });
      Found = FCompletionSelected;
      // Style 2 uses the key up in any case. In the other styles a failed search leaves Backspace
      // to the EDIT.
      if (Style == 2 || Found) Key = 0;
    }
  } else if (Byte(Key) >= 32 && !Empty && SearchActive) {
    // In a free text a search makes sense only with a selection or with the caret at the end;
    // elsewhere the character is simply inserted.
    const bool CanRun = Style == 1 || Style == 2 || SelL > 0 || SelS == int(Text.size());
    if (CanRun) {
      FLookupTextLocked = true;
      const bool WasCompleted = FCompletionSelected;
      auto KeyAlone = [](const auto&, const auto& K) { return K; };
      // The typed character replaces the selection, or goes in at the caret.
      auto Typed = [SelS, SelL](const auto& T, const auto& K) {
        const std::size_t At = std::min(T.size(), std::size_t(std::max(0, SelS)));
        return SelL > 0 ? T.substr(0, At) + K : T.substr(0, At) + K + T.substr(At);
      };
      // Style 2 without a selection continues the whole text while a completion is shown, and
      // starts again with the character alone when that fails or no completion was shown.
      if (SelL > 0 || Style != 2) {
        Search(Typed);
      } else if (FCompletionSelected) {
        Search([](const auto& T, const auto& K) { return T + K; });
        if (!FCompletionSelected) Search(KeyAlone);
      } else {
        Search(KeyAlone);
      }
      Found = FCompletionSelected;
      if (Style == 2 && !P->GetAccumulateSearchText() && !Found) {
        Search(KeyAlone);
        Found = FCompletionSelected;
      }
      // The list styles do not take a character that matches nothing. The completion is marked as
      // shown again, so the next character goes on from the prefix the user already has.
      if ((Style == 1 || Style == 2) && !Found) {
        Key = 0;
        if ((Style == 1 && !GetText().empty()) || (Style == 2 && P->GetAccumulateSearchText() && WasCompleted))
          FCompletionSelected = true;
      }
      if (Found) Key = 0;
    }
  }
  LockClick(false);
  // A search may change the current item; the editor then counts as modified and Click is raised
  // once, after its lock is released.
  if (FLookupData->KeyIndex() != OldKey) {
    SetModifiedAfterEnter(true);
    Click();
  }
}

// When the lead byte of a double-byte character arrives the trail byte is already known, so the
// search is made with the whole character. Searching with half of it would match nothing or the
// wrong item.
void TcxCustomTextEdit::DoIncrementalSearch(AnsiString ASearchText) {
  const char Pending = FInnerEdit ? FInnerEdit->GetPendingImeByte() : '\0';
  if (Pending) ASearchText += Pending;
  // Counted before the search, which rewrites ASearchText. An item with characters the code page
  // lacks is split by this number of characters and not by bytes.
  const size_t Typed = AnsiToWide(ASearchText).size();
  AnsiString Tail;
  const bool Found = !ASearchText.empty() && FLookupData->Locate(ASearchText, Tail, false);
  if (Found && !Pending && !FLookupData->IsAnsiItem(FLookupData->KeyIndex())) {
    // The item holds characters the code page lacks: the completion shows
    // them, not their question marks.
    const WideString Item = FLookupData->GetItemWideText(FLookupData->KeyIndex());
    const int Prefix = int(std::min(Typed, Item.size()));
    FCompletionSelected = true;
    ShowCompletion(cxStringValue(Item), Prefix, int(Item.size()) - Prefix);
    RefreshDisplayValue();
    return;
  }
  // For the bytes 82 A0 the prefix ends after 82 and A0 becomes the start of the selected tail.
  // The search ran on the complete character, but the text shown must still wait for its second
  // byte.
  if (Found && Pending && !ASearchText.empty()) {
    // The pending byte arrives by itself: it leaves the prefix.
    ASearchText.pop_back();
    Tail.insert(Tail.begin(), Pending);
  }
  FCompletionSelected = Found;
  // Deleting the last character empties the text and ends the completion. Style 2 keeps its text
  // instead.
  if (ASearchText.empty() && ActiveTextProperties()->GetEditingStyle() != 2) {
    InternalApplyDisplayValue(Variant(AnsiString()));
    FCompletionSelected = false;
  }
  if (Found) ShowCompletion(Variant(ASearchText + Tail), int(ASearchText.size()), int(Tail.size()));
  RefreshDisplayValue();
}

// The same search on characters. No pending byte is looked at, as each character is complete here.
void TcxCustomTextEdit::DoIncrementalWideSearch(WideString ASearchText) {
  WideString Tail;
  const bool Found = FLookupData->LocateWideText(ASearchText, Tail);
  FCompletionSelected = Found;
  if (ASearchText.empty() && ActiveTextProperties()->GetEditingStyle() != 2) {
    InternalApplyDisplayValue(Variant(AnsiString()));
    FCompletionSelected = false;
  }
  if (Found) ShowCompletion(cxStringValue(ASearchText + Tail), int(ASearchText.size()), int(Tail.size()));
  RefreshDisplayValue();
}

// Shows the item with its untyped part selected, so the next character replaces it: "Ap" and "ple"
// give start 2 and length 3. During an input method character the held selection is set as well,
// because InnerWmChar puts that one back when the last byte is in.
void TcxCustomTextEdit::ShowCompletion(const Variant& AText, int ASearchLength, int ATailLength) {
  InternalApplyDisplayValue(AText);
  if (!FInnerEdit || !FInnerEdit->HandleAllocated()) return;
  FInnerEdit->TCustomEdit::SetSelStart(ASearchLength);
  FInnerEdit->TCustomEdit::SetSelLength(ATailLength);
  if (FInnerEdit->ImeCharCount() > 0) {
    FInnerEdit->SetSelStart(ASearchLength);
    FInnerEdit->SetSelLength(ATailLength);
  }
}

// True when the text holds characters that do not survive the code page, so that searching or
// pasting by bytes would go wrong.
bool TcxCustomTextEdit::TextHoldsWideChars() const {
  return FInnerEdit && FInnerEdit->GetWideText() != AnsiToWide(FInnerEdit->GetText());
}

// Turning the wheel up steps to the previous item, down to the next. DoEditing comes last in the
// test, so it is not asked when there is nothing to step through.
bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, AWheelDelta, AMousePos)) return true;
  if (!CanNavigateLookupItems(true) || !UsesLookup() || FLookupData->IsEmpty() || !CanUseMouseWheel(Shift) ||
      !DoEditing())
    return false;
  const int Old = FLookupData->KeyIndex();
  LockChangeEvents(true);
  LockClick(true);
  FLookupData->Go(AWheelDelta > 0 ? 3 : 2, false);
  LockClick(false);
  LockChangeEvents(false);
  if (FLookupData->KeyIndex() != Old) SetModifiedAfterEnter(true);
  return true;
}

// Without the focus the inner edit may no longer be needed, so its visibility is decided anew and
// the text repainted.
void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  FCompletionSelected = false;
  PlaceInnerControl();
  Invalidate();
}

void TcxCustomTextEdit::DoEnter() {
  TcxCustomEdit::DoEnter();
  PlaceInnerControl();
  // The inner edit was hidden while the editor painted its text: it takes
  // the focus now that it shows.
  if (FInnerEdit && FInnerEdit->GetVisible() && HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
}

void TcxCustomTextEdit::PlaceInnerControl() {
  // Showing or moving the inner edit can lead back here. The nested call does only the inherited
  // placing and leaves visibility to the outer one.
  if (FPositioning || !FInnerEdit) {
    TcxCustomEdit::PlaceInnerControl();
    return;
  }
  FPositioning = true;
  TcxCustomEdit::PlaceInnerControl();
  const bool Show = NeedsInnerEditWindow();
  if (FInnerEdit->GetVisible() != Show) FInnerEdit->SetVisible(Show);
  // Double buffering is on only while the editor paints its text itself.
  SetDoubleBuffered(!Show);
  FPositioning = false;
}

void TcxCustomTextEdit::PositionInnerEdit() {
  if (!FInnerEdit || IsBeingDestroyed() || !HandleAllocated()) return;
  // The height and the vertical place are set first; the alignment then works on a control that
  // already has its line height.
  PositionInnerEditByTextHeight();
  TRect R = GetInnerAlignRect();
  AlignControls(FInnerEdit, R);
}

TRect TcxCustomTextEdit::GetInnerAlignRect() const {
  TRect R = ViewInfo()->ClientRect;
  // An editor in place leaves one pixel free at the top and at the bottom of its client area.
  if (IsInplace()) {
    ++R.Top;
    --R.Bottom;
  } else if (ViewInfo()->NativeStyle && ActiveTextProperties()->GetEditingStyle() < 2) {
    auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(EditViewInfo());
    if (V && V->NativeComboLook) {
      --R.Right;
      --R.Bottom;
    }
  }
  return R;
}

int TcxCustomTextEdit::GetInnerTextHeight() const {
  TcxScreenCanvas C;
  return C.MeasureFontHeight(FInnerEdit->GetFont());
}

void TcxCustomTextEdit::PositionInnerEditByTextHeight() {
  if (!FInnerEdit || IsBeingDestroyed() || !HandleAllocated()) return;
  const TRect C = ViewInfo()->ClientRect;
  if (C.Right <= C.Left || C.Bottom <= C.Top) return;
  TRect E;
  CreateViewData()->GetButtonsExtent(E);
  const int H = GetInnerTextHeight();
  const int Box = C.Bottom - C.Top;
  // A single text line sits by the vertical alignment in the client box,
  // never above its top margin.
  int Top = C.Top + E.Top;
  switch (ActiveTextProperties()->GetAlignment()->GetVert()) {
    case 1: Top = C.Bottom - H - E.Bottom; break;
    // In a box of 21 pixels with a text height of 13 and margins of 2 above and below, the line
    // starts at 2 + (21 - 13 - 4) / 2 = 4. A line higher than the box would get a start above the
    // top margin, which the max below corrects.
    case 2: Top = C.Top + E.Top + (Box - H - E.Top - E.Bottom) / 2; break;
    default: break;
  }
  Top = std::max(Top, C.Top + E.Top);
  const TRect Want{C.Left + E.Left, Top, C.Left + E.Left + (C.Right - C.Left - E.Left - E.Right + 1), Top + H};
  // Unchanged bounds are not set again, which spares the inner edit a needless move and the
  // alignment that goes with it.
  if (FInnerEdit->BoundsRect() != Want) FInnerEdit->SetBoundsRect(Want);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomTextEdit::CreateViewInfo() const {
  return std::make_unique<TcxCustomTextEditViewInfo>();
}

void TcxCustomTextEdit::Resize() {
  TcxCustomEdit::Resize();
}

// Hands the view what it needs before the inherited painting draws it: the text as shown, its
// alignment, whether the inner edit covers it, and the selection for the list styles.
void TcxCustomTextEdit::Paint() {
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(EditViewInfo());
  if (V) {
    V->InnerEditShown = FInnerEdit && FInnerEdit->GetVisible() && NeedsInnerEditWindow();
    AnsiString T = GetText();
    ActiveTextProperties()->DisplayTextTransform(T);
    V->Text = T;
    // The inner edit's characters, shown as it shows them.
    V->WideText.clear();
    if (ActiveTextProperties()->GetEchoMode() != eemPassword && FInnerEdit) {
      const WideString W = FInnerEdit->GetWideText();
      // The characters are used only if their ANSI form is exactly the text to be shown and that
      // form loses some of them. Otherwise the view draws the ANSI text.
      if (WideToAnsi(W) == T && AnsiToWide(T) != W) V->WideText = W;
    }
    V->Alignment = ActiveTextProperties()->GetAlignment()->GetHorz();
    V->VertAlignment = ActiveTextProperties()->GetAlignment()->GetVert();
    // The list-like styles show the completion they hold, also unfocused;
    // the highlighted view shows the typed part inverted instead.
    const int Style = ActiveTextProperties()->GetEditingStyle();
    if (Style == 2 || Style == 3) {
      if (Style == 3 || !FCompletionSelected || !ActiveTextProperties()->GetAccumulateSearchText()) {
        V->SelStart = 0;
        V->SelLength = 0;
      } else if (V->Highlighted) {
        V->SelStart = 0;
        // The selected part of the editor is the untyped tail, so the rest is the typed prefix:
        // "Apple" with 3 characters selected marks the first 2. The two highlight colours are
        // swapped, so the prefix stands out within a view that is already highlighted.
        V->SelLength = int(T.size()) - GetSelLength();
        V->SelBkColor = clHighlightText;
        V->SelTextColor = clHighlight;
      } else {
        V->SelStart = GetSelStart();
        V->SelLength = GetSelLength();
        V->SelBkColor = clHighlight;
        V->SelTextColor = clHighlightText;
      }
    }
  }
  TcxCustomEdit::Paint();
}

// ---------------------------------------------------------------------------

TcxTextEdit::TcxTextEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomTextEdit(AOwner, AIsInplace) {
  // Runs again because the object was not yet a TcxTextEdit while the base constructor ran. Lookup
  // data of the same class is kept, and the settings then go to the inner edit.
  InitializeEdit();
  SyncInnerEdit();
}

void TcxTextEdit::Published(TPublished<TcxTextEdit>& P) {
  PublishTextEditProperties(P);
  PublishControlProperties(P);
}

void cxTextEditInitialization() {
  // Only the first call registers the class; the later ones just raise the count.
  if (GTextEditStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxTextEditProperties::StaticClass(),
                                    "TextEdit|Represents a single line text editor");
}

void cxTextEditFinalization() {
  // A call without a matching initialization is ignored, so the count does not go below zero. The
  // class is removed when the last user is done.
  if (GTextEditStart == 0 || --GTextEditStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxTextEditProperties::StaticClass());
}
