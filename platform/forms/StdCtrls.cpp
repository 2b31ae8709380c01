/*
 * Implements the standard controls on top of the EDIT and BUTTON window classes, plus a group box
 * and a label that paint themselves. CreateParams turns fields into window styles, CreateWnd sends
 * the remaining state to the new window, and setters either send a message or call RecreateWnd
 * when the style is fixed at creation. Notifications come back through Dispatch as CN_ messages
 * and lead to Change, Click, Toggle or SetChecked. Accelerator keys arrive as CM_DIALOGCHAR and
 * are matched against the caption by IsAccel. The Published methods list the properties and events
 * under their names, and RegisterStdCtrlsClasses registers the concrete classes.
 */
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Application.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/EditControl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/Window.h"

// The first single "&" decides and later ones are not looked at. "Save && E&xit" answers to X
// only, in either case; an "&" at the very end has no character after it and matches nothing.
bool IsAccel(Word Key, const AnsiString& Str) {
  for (std::size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    if (Str[i + 1] == '&') {
      ++i;  // "&&" shows one "&"
      continue;
    }
    // The casts to Byte matter: toupper is undefined for negative values, which a signed char
    // above 127 would give.
    return std::toupper(Byte(Str[i + 1])) == std::toupper(Byte(Key & 0xFF));
  }
  return false;
}

TCtlColorBrush::~TCtlColorBrush() {
  if (FBrush) DeleteObject(FBrush);
}

// Keeps one brush and replaces it only when the resolved RGB value changes, so a system colour
// that now resolves differently also gets a new brush. The object keeps ownership: the window that
// receives the handle must not delete it, and the handle is good only until the next colour change
// or the destructor.
HBRUSH TCtlColorBrush::Get(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  if (FBrush && FColor == C) return FBrush;
  if (FBrush) DeleteObject(FBrush);
  FBrush = CreateSolidBrush(C);
  FColor = C;
  return FBrush;
}

namespace {
// The answer to a child's colour question: its font colour on its colour.
LRESULT AnswerCtlColor(TControl* C, TCtlColorBrush& Brush, WPARAM DC) {
  SetTextColor(HDC(DC), ColorToRGB(C->GetFont()->GetColor()));
  SetBkColor(HDC(DC), ColorToRGB(C->GetColor()));
  // Windows paints the background with the brush after the message has returned, so it must
  // outlive this call; that is why it lives in the control and not here.
  return LRESULT(Brush.Get(C->GetColor()));
}

// Call this only from inside a catch block: without an Application the bare throw passes on the
// exception being handled, and with none in flight it would end the program.
void HandleControlException(TControl* C) {
  if (!Application) throw;
  Application->HandleException(C);
}

// Turns each CR LF pair, lone CR and lone LF into one CR LF: "a\nb\r\nc\r" becomes
// "a\r\nb\r\nc\r\n".
AnsiString AdjustLineBreaks(const AnsiString& S) {
  AnsiString Out;
  Out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\r' || S[i] == '\n') {
      // Skips the LF of a pair, which would otherwise count as a second break.
      if (S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n') ++i;
      Out += "\r\n";
    } else {
      Out += S[i];
    }
  }
  return Out;
}
}  // namespace

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 25);
  FTabStop = true;
  // The edit keeps its own clWindow colour instead of following the parent's.
  FParentColor = false;
  FColor = clWindow;
  FAutoSize = true;
}

TCustomEdit::~TCustomEdit() = default;

// Sets the styles an edit takes when it is created. Setters for fields that feed only these styles
// have to call RecreateWnd; read-only, the password character and the text limit can be changed by
// message on a living window.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
  if (FUnicode) Params.Style |= ES_UNICODE;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  else if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  // The 3-D border is the sunken client edge, the flat one a plain line.
  if (FBorderStyle == bsSingle) {
    if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomEdit::CreateWnd() {
  // Creating the window may send EN_CHANGE for the initial text; while this flag is set CNCommand
  // drops it, so OnChange does not report a change nobody made. The flag is cleared on the failure
  // path too, or OnChange would stay silent from then on.
  FCreating = true;
  try {
    inherited::CreateWnd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  // A new window knows nothing of the font, limit, password character or modified flag, so they
  // are sent again after each creation. A text limit of 0 leaves the edit at its own maximum.
  SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->GetHandle()), 0);
  SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  if (FPasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, WPARAM(Byte(FPasswordChar)), 0);
  // Restores what DestroyWnd saved, so the modified state survives RecreateWnd.
  SendMessageA(FHandle, EM_SETMODIFY, FModified, 0);
  // The classic edit keeps a small gap between its frame and the text.
  SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  AdjustHeight();
}

void TCustomEdit::DestroyWnd() {
  // Must run before the inherited call: the window holds the real flag and GetModified can ask it
  // only while FHandle is set.
  FModified = GetModified();
  inherited::DestroyWnd();
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustHeight();
}

// Fits the height to one line of the current font, measured on a memory DC so no window is needed.
// A text height of 13 with a single border gives 13 + 4 + 4 = 21. Nothing happens while the
// component loads or when FAutoSize is off.
void TCustomEdit::AdjustHeight() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TMemoryDc Dc(FFont->GetHandle());
  TEXTMETRICA Tm;
  GetTextMetricsA(Dc.Dc(), &Tm);
  // Text, a pixel of margin above and below, and the frame.
  const Integer Frame = FBorderStyle == bsSingle ? 2 * 2 : 0;
  SetHeight(Tm.tmHeight + 4 + Frame);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // Runs before the window is recreated, since the border counts in the height and the new window
  // should start at the right size.
  AdjustHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (FHandle) {
    // The window changes only what is typed from now on: convert the rest.
    AnsiString T = GetText();
    for (char& C : T)
      C = Value == ecUpperCase ? char(std::toupper(Byte(C))) : Value == ecLowerCase ? char(std::tolower(Byte(C))) : C;
    // The text is read before the old window goes and put back converted into the new one. With
    // ecNormal the characters stay as they are.
    RecreateWnd();
    SetText(T);
  }
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  RecreateWnd();
}

void TCustomEdit::SetUnicode(bool Value) {
  if (FUnicode == Value) return;
  FUnicode = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(Integer Value) {
  if (FMaxLength == Value) return;
  // Negative values are stored as 0, so -5 means the same as no limit set.
  FMaxLength = std::max<Integer>(0, Value);
  if (FHandle) SendMessageA(FHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

bool TCustomEdit::GetModified() const {
  // While a window exists it owns the modified flag, since typing changes it there; FModified
  // counts only without one.
  return FHandle ? SendMessageA(FHandle, EM_GETMODIFY, 0, 0) != 0 : FModified;
}

void TCustomEdit::SetModified(bool Value) {
  if (FHandle) SendMessageA(FHandle, EM_SETMODIFY, Value, 0);
  else FModified = Value;
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (FHandle) {
    SendMessageA(FHandle, EM_SETPASSWORDCHAR, WPARAM(Byte(Value)), 0);
    Invalidate();
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (FHandle) SendMessageA(FHandle, EM_SETREADONLY, Value, 0);
}

// EM_GETSEL writes through the pointer it is given; the end is not wanted here, so 0 is passed for
// it.
Integer TCustomEdit::GetSelStart() {
  DWORD Start = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), 0);
  return Integer(Start);
}

// Start and end are equal, so this drops the current selection and leaves a caret. Set SelStart
// before SelLength, not after.
void TCustomEdit::SetSelStart(Integer Value) { SendMessageA(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

Integer TCustomEdit::GetSelLength() {
  DWORD Start = 0, End = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  return Integer(End - Start);
}

// Keeps the current start and moves only the end: with the start at 3, a length of 4 selects from
// 3 to 7.
void TCustomEdit::SetSelLength(Integer Value) {
  DWORD Start = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), 0);
  SendMessageA(Handle(), EM_SETSEL, WPARAM(Start), LPARAM(Integer(Start) + Value));
}

AnsiString TCustomEdit::GetSelText() {
  DWORD Start = 0, End = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  // A Unicode edit counts its selection in the bytes of the UTF-8 text it
  // holds, not in those of the ANSI form GetText answers.
  const AnsiString Text = FUnicode ? AnsiString(UTF8Encode(GetWideText())) : GetText();
  // Both ends are held within the text, as substr throws on a start beyond the end. With "abc", a
  // selection of 5 to 7 becomes 3 to 3 and gives an empty string.
  Start = std::min<DWORD>(Start, DWORD(Text.size()));
  End = std::clamp<DWORD>(End, Start, DWORD(Text.size()));
  const AnsiString Sel = Text.substr(Start, End - Start);
  // The cut is made on the UTF-8 bytes first and only then converted; converting first would shift
  // the offsets for characters whose length differs between the two forms.
  return FUnicode ? WideToAnsi(UTF8Decode(Sel)) : Sel;
}

// Replaces the selection, or inserts at the caret when nothing is selected. The 0 in WParam means
// the replacement cannot be undone.
void TCustomEdit::SetSelText(const AnsiString& Value) {
  SendMessageA(Handle(), EM_REPLACESEL, 0, LPARAM(Value.c_str()));
}

bool TCustomEdit::CanUndo() { return FHandle && SendMessageA(FHandle, EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SendMessageA(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessageA(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessageA(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessageA(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessageA(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessageA(Handle(), WM_UNDO, 0, 0); }
// For EM_SETSEL a start of 0 with an end of -1 means the whole text.
void TCustomEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

// Selects the text on entry, except when focus came from a left click, where the selection would
// override the caret position just clicked, and except in multi-line edits.
void TCustomEdit::DoEnter() {
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && FHandle &&
      !(GetWindowLongA(FHandle, GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  inherited::DoEnter();
}

void TCustomEdit::CNCommand(TMessage& Message) {
  if (HIWORD(Message.WParam) == EN_CHANGE && !FCreating) Change();
}

void TCustomEdit::CNCtlColor(TMessage& Message) { Message.Result = AnswerCtlColor(this, FBrush, Message.WParam); }

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); break;
    case CN_CTLCOLOREDIT:
    // Windows asks with the static message instead of the edit one when the edit is read-only or
    // disabled, so both need the same answer.
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); break;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // The height depends on the font, so it is measured again once the inherited handling is
      // done.
      AdjustHeight();
      break;
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      break;
    case CM_CTL3DCHANGED:
    case CM_PARENTCTL3DCHANGED:
      inherited::Dispatch(Message);
      // The choice between sunken edge and plain line is made in CreateParams and matters only
      // when there is a border.
      if (FBorderStyle == bsSingle) RecreateWnd();
      break;
    default: inherited::Dispatch(Message);
  }
}

// Several defaults repeat values from the constructor, such as AutoSize true, Color clWindow and
// ParentColor false; change the two places together.
void TEdit::Published(TPublished<TEdit>& P) {
  P.Property("Anchors", &TEdit::GetAnchors, &TEdit::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSelect", &TEdit::GetAutoSelect, &TEdit::SetAutoSelect).Default(true);
  P.Property("AutoSize", &TEdit::GetAutoSize, &TEdit::SetAutoSize).Default(true);
  SX_PUBLISH_BIDI(TEdit);
  P.Property("BorderStyle", &TEdit::GetBorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  P.Property("CharCase", &TEdit::GetCharCase, &TEdit::SetCharCase).Default(ecNormal);
  SX_PUBLISH_COLOR(TEdit).Default(clWindow);
  P.Property("Constraints", &TEdit::GetConstraints, &TEdit::SetConstraints);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TEdit);
  P.Property("HideSelection", &TEdit::GetHideSelection, &TEdit::SetHideSelection).Default(true);
  SX_PUBLISH_IME(TEdit);
  P.Property("MaxLength", &TEdit::GetMaxLength, &TEdit::SetMaxLength).Default(0);
  P.Property("OEMConvert", &TEdit::GetOEMConvert, &TEdit::SetOEMConvert).Default(false);
  SX_PUBLISH_PARENT_BIDI(TEdit);
  P.Property("ParentColor", &TEdit::GetParentColor, &TEdit::SetParentColor).Default(false);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TEdit);
  P.Property("PasswordChar", &TEdit::GetPasswordChar, &TEdit::SetPasswordChar).Default(0);
  P.Property("ReadOnly", &TEdit::GetReadOnly, &TEdit::SetReadOnly).Default(false);
  SX_PUBLISH_POPUP_HINT(TEdit);
  SX_PUBLISH_TAB(TEdit, true);
  P.Property("Text", &TEdit::GetText, &TEdit::SetText);
  P.Property("Visible", &TEdit::GetVisible, &TEdit::SetVisible).Default(true);
  P.Property("OnChange", &TEdit::OnChange, &TEdit::OnChange);
  P.Property("OnClick", &TEdit::OnClick, &TEdit::OnClick);
  P.Property("OnDblClick", &TEdit::OnDblClick, &TEdit::OnDblClick);
  SX_PUBLISH_KEY_EVENTS(TEdit);
  SX_PUBLISH_MOUSE_EVENTS(TEdit);
}

// ---------------------------------------------------------------------------
// TMemoStrings

std::vector<AnsiString> TMemoStrings::Split() const {
  // Cuts the text at CR LF, lone CR or lone LF. A final break ends the last line rather than
  // starting an empty one: "a\r\n\r\nb\r\n" gives "a", "" and "b". Empty text gives no lines.
  // These are lines by break, not the rows word wrap shows.
  std::vector<AnsiString> Lines;
  const AnsiString T = FMemo->GetText();
  std::size_t Pos = 0;
  while (Pos < T.size()) {
    std::size_t End = T.find_first_of("\r\n", Pos);
    if (End == AnsiString::npos) {
      Lines.push_back(T.substr(Pos));
      break;
    }
    Lines.push_back(T.substr(Pos, End - Pos));
    // Steps over both characters of a CR LF pair; a step of 1 there would report an extra empty
    // line after each one.
    Pos = End + ((T[End] == '\r' && End + 1 < T.size() && T[End + 1] == '\n') ? 2 : 1);
  }
  return Lines;
}

// Ends each line with a break, the last included. That keeps a trailing empty line: "a" and "" are
// written with two breaks and split back into two lines. The whole text is replaced, so one
// changed line costs a full rewrite.
void TMemoStrings::Join(const std::vector<AnsiString>& Lines) {
  AnsiString T;
  for (const AnsiString& L : Lines) {
    T += L;
    T += sLineBreak;
  }
  FMemo->SetText(T);
}

Integer TMemoStrings::GetCount() const { return Integer(Split().size()); }

// Each call splits the complete text again, as does GetCount, so a loop over many lines is better
// served by one copy of the text.
AnsiString TMemoStrings::Get(Integer Index) const {
  const auto L = Split();
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  return L[std::size_t(Index)];
}

void TMemoStrings::Put(Integer Index, const AnsiString& S) {
  auto L = Split();
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  // A string that contains a break is stored as it stands and counts as several lines at the next
  // Split.
  L[std::size_t(Index)] = S;
  Join(L);
}

void TMemoStrings::Insert(Integer Index, const AnsiString& S) {
  auto L = Split();
  // Index may equal the count here, which appends; Put and Delete need an existing line.
  if (Index < 0 || Index > Integer(L.size())) IndexError(Index);
  L.insert(L.begin() + Index, S);
  Join(L);
}

void TMemoStrings::Delete(Integer Index) {
  auto L = Split();
  if (Index < 0 || Index >= Integer(L.size())) IndexError(Index);
  L.erase(L.begin() + Index);
  Join(L);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

AnsiString TMemoStrings::GetTextStr() const { return FMemo->GetText(); }

// A Windows multi-line edit starts a new line at CR LF, so text with bare LF or CR is brought to
// that form first.
void TMemoStrings::SetTextStr(const AnsiString& Value) { FMemo->SetText(AdjustLineBreaks(Value)); }

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  // The base constructor sets both csFixedHeight and FAutoSize for a single line. They are taken
  // back before SetBounds, and with FAutoSize off AdjustHeight no longer touches the memo's
  // height.
  FControlStyle.Exclude(csFixedHeight);
  FAutoSize = false;
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Indexed by FAlignment, so the order must stay left, right, centre like the values of
  // TAlignment.
  static const DWORD Alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style |= ES_MULTILINE | Alignments[FAlignment];
  // The base class adds ES_AUTOHSCROLL, and a multi-line edit with that style scrolls sideways
  // instead of wrapping, so it has to be removed for word wrap.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

TPoint TCustomMemo::GetCaretPos() {
  DWORD Start = 0, End = 0;
  SendMessageA(Handle(), EM_GETSEL, WPARAM(&Start), LPARAM(&End));
  const Integer Line = Integer(SendMessageA(FHandle, EM_LINEFROMCHAR, End, 0));
  const Integer Index = Integer(SendMessageA(FHandle, EM_LINEINDEX, WPARAM(Line), 0));
  return {Integer(End) - Index, Line};
}

void TCustomMemo::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  // Checked after the inherited call, so it acts on whatever that left in Key. Setting Key to 0
  // swallows the character.
  if (Key == '\r' && !FWantReturns) Key = 0;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  // This answer decides which keys the edit gets and which serve dialog navigation. The inherited
  // answer comes first, then each flag is set or cleared explicitly, because a multi-line edit may
  // already ask for all keys by itself.
  if (Message.Msg == WM_GETDLGCODE) {
    inherited::Dispatch(Message);
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    else Message.Result &= ~DLGC_WANTTAB;
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    else Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  inherited::Dispatch(Message);
}

void TMemo::Published(TPublished<TMemo>& P) {
  P.Property("Align", &TMemo::GetAlign, &TMemo::SetAlign).Default(alNone);
  P.Property("Alignment", &TMemo::GetAlignment, &TMemo::SetAlignment).Default(taLeftJustify);
  P.Property("Anchors", &TMemo::GetAnchors, &TMemo::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TMemo);
  P.Property("BorderStyle", &TMemo::GetBorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  SX_PUBLISH_COLOR(TMemo).Default(clWindow);
  P.Property("Constraints", &TMemo::GetConstraints, &TMemo::SetConstraints);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TMemo);
  P.Property("HideSelection", &TMemo::GetHideSelection, &TMemo::SetHideSelection).Default(true);
  SX_PUBLISH_IME(TMemo);
  // The text is published as Lines here, where TEdit publishes it as Text.
  P.Property("Lines", &TMemo::GetLines, &TMemo::SetLines);
  P.Property("MaxLength", &TMemo::GetMaxLength, &TMemo::SetMaxLength).Default(0);
  P.Property("OEMConvert", &TMemo::GetOEMConvert, &TMemo::SetOEMConvert).Default(false);
  SX_PUBLISH_PARENT_BIDI(TMemo);
  P.Property("ParentColor", &TMemo::GetParentColor, &TMemo::SetParentColor).Default(false);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TMemo);
  P.Property("ReadOnly", &TMemo::GetReadOnly, &TMemo::SetReadOnly).Default(false);
  P.Property("ScrollBars", &TMemo::GetScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  SX_PUBLISH_POPUP_HINT(TMemo);
  SX_PUBLISH_TAB(TMemo, true);
  P.Property("Visible", &TMemo::GetVisible, &TMemo::SetVisible).Default(true);
  P.Property("WantReturns", &TMemo::GetWantReturns, &TMemo::SetWantReturns).Default(true);
  P.Property("WantTabs", &TMemo::GetWantTabs, &TMemo::SetWantTabs).Default(false);
  P.Property("WordWrap", &TMemo::GetWordWrap, &TMemo::SetWordWrap).Default(true);
  P.Property("OnChange", &TMemo::OnChange, &TMemo::OnChange);
  P.Property("OnClick", &TMemo::OnClick, &TMemo::OnClick);
  P.Property("OnDblClick", &TMemo::OnDblClick, &TMemo::OnDblClick);
  SX_PUBLISH_KEY_EVENTS(TMemo);
  SX_PUBLISH_MOUSE_EVENTS(TMemo);
}

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // csClickEvents is left out, unlike in TCustomEdit: the buttons take their clicks from the
  // BN_CLICKED notification in Dispatch.
  FControlStyle = {csSetCaption, csDoubleClicks};
}

TButtonControl::~TButtonControl() = default;

// Runs event code from a message handler so that an Exception goes to Application instead of out
// through the window procedure. Only Exception and its descendants are caught; with no Application
// the exception is thrown on.
template <class F>
void TButtonControl::Guarded(F&& Body) {
  try {
    Body();
  } catch (const Exception&) {
    HandleControlException(this);
  }
}

void TButtonControl::CNCtlColor(TMessage& Message) { Message.Result = AnswerCtlColor(this, FBrush, Message.WParam); }

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_CTLCOLORBTN:
    // Windows check boxes and radio buttons ask for their colours with the static message, push
    // buttons with the button one.
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); break;
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      break;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  FTabStop = true;
  FColor = clBtnFace;
  FParentColor = false;
}

// Whether the button is owner-drawn is settled here, from OnDrawItem as it stands at creation. A
// handler assigned later takes effect only once the window is created again.
void TButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  if (OnDrawItem.Assigned()) Params.Style |= BS_OWNERDRAW;
  else Params.Style |= FActive ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
  inherited::CreateWnd();
  SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->GetHandle()), 0);
  // A new window starts from the Default property; the window may have been created with a stale
  // FActive, so SetButtonStyle brings its style into line.
  FActive = FDefault;
  SetButtonStyle(FActive);
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!FHandle) return;
  const DWORD Kind = DWORD(GetWindowLongA(FHandle, GWL_STYLE)) & BS_TYPEMASK;
  // Owner-draw shares the type bits with the two push button styles, so BM_SETSTYLE would wipe it
  // out. Such a button is only repainted and its handler draws the state.
  if (Kind == BS_OWNERDRAW) {
    Invalidate();
    return;
  }
  const DWORD Want = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // Sent only on a real change, which spares a needless repaint at each move of the focus.
  if (Kind != Want) SendMessageA(FHandle, BM_SETSTYLE, Want, TRUE);
}

// Setting Default does not mark the button active by itself. It replays a focus change on the
// form, and each button then decides in its CM_FOCUSCHANGED case, so one that has the focus keeps
// Enter for itself.
void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (!FHandle) return;
  // The buttons of the form settle which one Enter presses now.
  if (TCustomForm* Form = GetParentForm(this)) Form->Perform(CM_FOCUSCHANGED, 0, LPARAM(Form->GetActiveControl()));
}

// The modal result is set before the inherited Click, so code that runs there can still change it,
// for instance back to mrNone to keep the dialog open.
void TButton::Click() {
  if (TCustomForm* Form = GetParentForm(this))
    if (FModalResult != mrNone) Form->SetModalResult(FModalResult);
  inherited::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      const Word Key = Word(Message.WParam);
      // Enter goes to the active button, which need not be the Default one, and Escape to the
      // Cancel button. With Shift, Ctrl or Alt held, or when the button cannot take the focus, the
      // key is passed on.
      if (((Key == VK_RETURN && FActive) || (Key == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
        Click();
        // A nonzero result marks the key as handled.
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_FOCUSCHANGED: {
      auto* Sender = reinterpret_cast<TWinControl*>(Message.LParam);
      // A focused TButton takes Enter; with the focus elsewhere it returns to the Default button.
      // If OK is the default and Help gets the focus, Help becomes active and OK does not; when an
      // edit gets the focus, OK is active again. A null sender fails the cast and so also falls
      // back to FDefault.
      if (dynamic_cast<TButton*>(Sender)) FActive = Sender == this;
      else FActive = FDefault;
      SetButtonStyle(FActive);
      inherited::Dispatch(Message);
      return;
    }
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      // Notifications other than BN_CLICKED end here without reaching the inherited handler.
      return;
    case CN_DRAWITEM: {
      const auto* Di = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      if (Di && OnDrawItem.Assigned()) Guarded([&] { OnDrawItem(this, Di->hDC, Di->rcItem, Di->itemState); });
      // Reported as handled even without a handler or when the handler raised an exception that
      // Application took.
      Message.Result = 1;
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

void TButton::Published(TPublished<TButton>& P) {
  P.Property("Anchors", &TButton::GetAnchors, &TButton::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TButton);
  P.Property("Cancel", &TButton::GetCancel, &TButton::SetCancel).Default(false);
  P.Property("Caption", &TButton::GetCaption, &TButton::SetCaption);
  P.Property("Constraints", &TButton::GetConstraints, &TButton::SetConstraints);
  P.Property("Default", &TButton::GetDefault, &TButton::SetDefault).Default(false);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TButton);
  P.Property("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult).Default(0);
  SX_PUBLISH_PARENT_BIDI(TButton);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TButton);
  SX_PUBLISH_POPUP_HINT(TButton);
  SX_PUBLISH_TAB(TButton, true);
  P.Property("Visible", &TButton::GetVisible, &TButton::SetVisible).Default(true);
  P.Property("OnClick", &TButton::OnClick, &TButton::OnClick);
  SX_PUBLISH_KEY_EVENTS(TButton);
  SX_PUBLISH_MOUSE_EVENTS(TButton);
}

// ---------------------------------------------------------------------------
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
  FTabStop = true;
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // The window never changes its own check: Toggle decides.
  Params.Style |= BS_3STATE;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
  inherited::CreateWnd();
  SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->GetHandle()), 0);
  // FState is passed on as a number, so the order of TCheckBoxState must match BST_UNCHECKED,
  // BST_CHECKED and BST_INDETERMINATE: 0, 1, 2.
  SendMessageA(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// Click runs for changes made by code as well as by the user, unless FClicksDisabled is set. The
// field and the window are updated first, so a click handler reads the new state. Setting the
// present state again does nothing.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (FHandle) SendMessageA(FHandle, BM_SETCHECK, WPARAM(FState), 0);
  if (!FClicksDisabled) Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it just unchecked
// and checked. A box that code has set to grayed goes to checked either way.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Toggle();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        // Moving the focus can run other code or fail, so the box changes only if it really
        // received the focus.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

void TCheckBox::Published(TPublished<TCheckBox>& P) {
  P.Property("Alignment", &TCheckBox::GetAlignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  P.Property("AllowGrayed", &TCheckBox::GetAllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  P.Property("Anchors", &TCheckBox::GetAnchors, &TCheckBox::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TCheckBox);
  P.Property("Caption", &TCheckBox::GetCaption, &TCheckBox::SetCaption);
  P.Property("Checked", &TCheckBox::GetChecked, &TCheckBox::SetChecked).Default(false);
  SX_PUBLISH_COLOR(TCheckBox);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TCheckBox);
  SX_PUBLISH_PARENT_BIDI(TCheckBox);
  P.Property("ParentColor", &TCheckBox::GetParentColor, &TCheckBox::SetParentColor).Default(true);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TCheckBox);
  SX_PUBLISH_POPUP_HINT(TCheckBox);
  P.Property("State", &TCheckBox::GetState, &TCheckBox::SetState).Default(cbUnchecked);
  // The second argument agrees with the FTabStop value set in the constructor.
  SX_PUBLISH_TAB(TCheckBox, true);
  P.Property("Visible", &TCheckBox::GetVisible, &TCheckBox::SetVisible).Default(true);
  P.Property("OnClick", &TCheckBox::OnClick, &TCheckBox::OnClick);
  SX_PUBLISH_KEY_EVENTS(TCheckBox);
}

// ---------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // Not the automatic style: the window does not check itself or clear its neighbours, SetChecked
  // does both.
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
  inherited::CreateWnd();
  SendMessageA(FHandle, WM_SETFONT, WPARAM(FFont->GetHandle()), 0);
  // Puts the stored state into the new window, so the choice survives RecreateWnd.
  SendMessageA(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// Keeps at most one radio button checked among the direct children of a parent; a group of its own
// needs its own parent, such as a group box. Setting the present value again returns at once, so a
// click on a checked button does not run Click a second time.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // The tab stop follows the check, so Tab enters the group at the chosen button.
  SetTabStop(Value);
  if (FHandle) SendMessageA(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  // Unchecking ends here, without Click and without touching siblings. This also stops the loop
  // below from recursing, as it calls SetChecked(false) on the others.
  if (!Value) return;
  if (FParent)
    for (Integer i = 0; i < FParent->ControlCount(); ++i)
      if (auto* R = dynamic_cast<TRadioButton*>(FParent->Controls(i)); R && R != this) R->SetChecked(false);
  // Runs last, when the siblings are already cleared, so a handler sees the group in its final
  // state.
  if (!FClicksDisabled) Click();
}

void TRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) SetChecked(true);
      else if (HIWORD(Message.WParam) == BN_DOUBLECLICKED) DblClick();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        SetChecked(true);
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

void TRadioButton::Published(TPublished<TRadioButton>& P) {
  P.Property("Alignment", &TRadioButton::GetAlignment, &TRadioButton::SetAlignment).Default(taRightJustify);
  P.Property("Anchors", &TRadioButton::GetAnchors, &TRadioButton::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TRadioButton);
  P.Property("Caption", &TRadioButton::GetCaption, &TRadioButton::SetCaption);
  P.Property("Checked", &TRadioButton::GetChecked, &TRadioButton::SetChecked).Default(false);
  SX_PUBLISH_COLOR(TRadioButton);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TRadioButton);
  SX_PUBLISH_PARENT_BIDI(TRadioButton);
  P.Property("ParentColor", &TRadioButton::GetParentColor, &TRadioButton::SetParentColor).Default(true);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TRadioButton);
  SX_PUBLISH_POPUP_HINT(TRadioButton);
  // False here because an unchecked button is no tab stop; SetChecked switches it on with the
  // check.
  SX_PUBLISH_TAB(TRadioButton, false);
  P.Property("Visible", &TRadioButton::GetVisible, &TRadioButton::SetVisible).Default(true);
  P.Property("OnClick", &TRadioButton::OnClick, &TRadioButton::OnClick);
  P.Property("OnDblClick", &TRadioButton::OnDblClick, &TRadioButton::OnDblClick);
  SX_PUBLISH_KEY_EVENTS(TRadioButton);
}

// ---------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csParentBackground};
  SetBounds(0, 0, 185, 105);
}

// Keeps child controls below the caption and inside the frame. A box of 185 by 105 with a text
// height of 13 leaves 1, 14, 184, 104.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) const {
  TMemoryDc Dc(FFont->GetHandle());
  TEXTMETRICA Tm;
  GetTextMetricsA(Dc.Dc(), &Tm);
  Rect.Top += Tm.tmHeight;
  InflateRect(&Rect, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* C = Canvas();
  HDC Dc = C->GetHandle();
  SelectObject(Dc, FFont->GetHandle());
  TEXTMETRICA Tm;
  GetTextMetricsA(Dc, &Tm);
  const TRect Client = GetClientRect();
  // The top line runs through the middle of the caption: a text height of 13 puts it at 5. The
  // order matters: frame first, then the patch that clears a gap in it, then the text.
  TRect Frame{0, Tm.tmHeight / 2 - 1, Client.Right, Client.Bottom};
  DrawEdge(Dc, &Frame, EDGE_ETCHED, BF_RECT);
  AnsiString Text = GetCaption();
  if (Text.empty()) return;
  TRect R{8, 0, 0, Tm.tmHeight};
  // Only measures: starting at 8, DrawTextA sets Right and Bottom to fit the caption.
  DrawTextA(Dc, Text.data(), Integer(Text.size()), &R, DT_SINGLELINE | DT_CALCRECT);
  // A long caption is cut 8 pixels before the right edge, so the corner of the frame stays
  // visible.
  R.Right = std::min(R.Right, Client.Right - 8);
  TRect Back = R;
  // Clears 2 pixels more on either side, so the frame line does not touch the letters.
  InflateRect(&Back, 2, 0);
  C->Brush()->SetColor(FColor);
  FillRect(Dc, &Back, C->Brush()->GetHandle());
  SetBkMode(Dc, TRANSPARENT);
  if (!FEnabled) {
    TRect Lit = R;
    // The disabled look is a light copy one pixel down and right with the shadow-coloured text
    // over it, so the light one must be drawn first.
    OffsetRect(&Lit, 1, 1);
    SetTextColor(Dc, ColorToRGB(clBtnHighlight));
    DrawTextA(Dc, Text.data(), Integer(Text.size()), &Lit, DT_SINGLELINE | DT_LEFT);
    SetTextColor(Dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(Dc, ColorToRGB(FFont->GetColor()));
  }
  DrawTextA(Dc, Text.data(), Integer(Text.size()), &R, DT_SINGLELINE | DT_LEFT);
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
        // The accelerator moves the focus into the box, to a control inside it, rather than to the
        // box itself.
        SelectFirst();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // The caption height is part of AdjustClientRect, so a new font moves the area in which
      // children are aligned.
      Realign();
      return;
    default: inherited::Dispatch(Message);
  }
}

void TGroupBox::Published(TPublished<TGroupBox>& P) {
  P.Property("Align", &TGroupBox::GetAlign, &TGroupBox::SetAlign).Default(alNone);
  P.Property("Anchors", &TGroupBox::GetAnchors, &TGroupBox::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TGroupBox);
  P.Property("Caption", &TGroupBox::GetCaption, &TGroupBox::SetCaption);
  SX_PUBLISH_COLOR(TGroupBox);
  P.Property("Constraints", &TGroupBox::GetConstraints, &TGroupBox::SetConstraints);
  SX_PUBLISH_CTL3D_DRAG_ENABLED_FONT(TGroupBox);
  P.Property("ParentBackground", &TGroupBox::GetParentBackground, &TGroupBox::SetParentBackground).Default(true);
  SX_PUBLISH_PARENT_BIDI(TGroupBox);
  P.Property("ParentColor", &TGroupBox::GetParentColor, &TGroupBox::SetParentColor).Default(true);
  SX_PUBLISH_PARENT_FONT_CTL3D_HINT(TGroupBox);
  SX_PUBLISH_POPUP_HINT(TGroupBox);
  SX_PUBLISH_TAB(TGroupBox, false);
  P.Property("Visible", &TGroupBox::GetVisible, &TGroupBox::SetVisible).Default(true);
  P.Property("OnClick", &TGroupBox::OnClick, &TGroupBox::OnClick);
  P.Property("OnEnter", &TGroupBox::OnEnter, &TGroupBox::OnEnter);
  P.Property("OnExit", &TGroupBox::OnExit, &TGroupBox::OnExit);
}

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
  FAutoSize = true;
}

namespace {
// A label's caption drawn: its characters when it was set as Unicode text
// the ANSI code page cannot hold all of (a file's name), else its bytes.
int DrawCaption(HDC Dc, const TControl& C, AnsiString Text, TRect* R, UINT Flags) {
  WideString Chars = C.GetWideText();
  // This branch draws Chars and ignores Text, so a space that a caller added to Text counts only
  // in the byte branch below. Empty Chars always lead there.
  if (!Chars.empty() && Chars != AnsiToWide(C.GetText())) return DrawTextW(Dc, Chars.data(), int(Chars.size()), R, Flags);
  return DrawTextA(Dc, Text.data(), Integer(Text.size()), R, Flags);
}
}  // namespace

// Serves both measuring and drawing, so the two use the same font and flags. With DT_CALCRECT
// nothing is drawn and Rect receives the size.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  AnsiString Text = GetCaption();
  // Empty text, or a lone "&" that would not show, measures as nothing; a space gives it the
  // height of one line.
  if ((Flags & DT_CALCRECT) && (Text.empty() || (FShowAccelChar && Text == "&"))) Text += ' ';
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  HDC Dc = Canvas()->GetHandle();
  Canvas()->SetFont(FFont.get());
  SelectObject(Dc, FFont->GetHandle());
  SetBkMode(Dc, TRANSPARENT);
  // Measuring skips the disabled look, as the caller needs one plain size and not two passes over
  // the rectangle.
  if (!GetEnabled() && !(Flags & DT_CALCRECT)) {
    OffsetRect(&Rect, 1, 1);
    SetTextColor(Dc, ColorToRGB(clBtnHighlight));
    DrawCaption(Dc, *this, Text, &Rect, Flags);
    // Moves the rectangle back after the light copy, so the dark text sits where enabled text
    // would.
    OffsetRect(&Rect, -1, -1);
    SetTextColor(Dc, ColorToRGB(clBtnShadow));
    DrawCaption(Dc, *this, Text, &Rect, Flags);
    return;
  }
  SetTextColor(Dc, ColorToRGB(FFont->GetColor()));
  DrawCaption(Dc, *this, Text, &Rect, Flags);
}

void TCustomLabel::Paint() {
  // Indexed by FAlignment: the order is left, right, centre, as in TCustomMemo::CreateParams.
  static const UINT Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TRect R = GetClientRect();
  if (!GetTransparent()) {
    Canvas()->Brush()->SetColor(FColor);
    FillRect(Canvas()->GetHandle(), &R, Canvas()->Brush()->GetHandle());
  }
  UINT Flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | Alignments[FAlignment];
  if (FLayout != tlTop) {
    // DrawTextA places wrapped text at the top only, so the height is measured on a copy and the
    // rectangle moved down. With 40 pixels of height and 13 of text, 27 are free: tlBottom moves
    // it by 27, the centred layout by 13.
    TRect Calc = R;
    DoDrawText(Calc, Flags | DT_CALCRECT);
    const Integer Free = R.Height() - Calc.Height();
    OffsetRect(&R, 0, FLayout == tlBottom ? Free : Free / 2);
  }
  DoDrawText(R, Flags);
}

// Fits the label to its caption on a memory DC, so it works without a canvas to paint on. While
// the component is being read or loaded it does nothing; Loaded catches up once all properties are
// in place.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  TMemoryDc Dc(FFont->GetHandle());
  AnsiString Text = GetCaption();
  // The same rule as in DoDrawText, so that an empty label keeps the height of a line instead of
  // collapsing.
  if (Text.empty() || (FShowAccelChar && Text == "&")) Text += ' ';
  // With word wrap the present width is the limit and the height grows; without it the width
  // starts at 0 and the measuring extends it.
  TRect R{0, 0, FWordWrap ? FWidth : 0, 0};
  UINT Flags = DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  DrawCaption(Dc.Dc(), *this, Text, &R, Flags);
  Integer X = FLeft;
  // The side the alignment holds stays where it is.
  if (FAlignment == taRightJustify) X += FWidth - R.Right;
  else if (FAlignment == taCenter) X += (FWidth - R.Right) / 2;
  // With FLeft 10, FWidth 65 and text 40 wide, right alignment gives X 35 and the right edge stays
  // at 75; centring gives X 22.
  SetBounds(X, FTop, R.Right, R.Bottom);
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  // The "&" characters now take up room or vanish, so the width has to be measured again.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (GetTransparent() == Value) return;
  // Transparency has no field of its own here: it is the absence of csOpaque. Paint then leaves
  // out the background fill.
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  FFocusControl = Value;
  // Asks the control to announce its destruction, so that Notification can drop the pointer. A
  // notice from a control set earlier does no harm, as it is compared with the current one.
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
  inherited::Loaded();
  // After the inherited call, because AdjustBounds returns early as long as csLoading is set.
  AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // A label cannot take the focus, so its accelerator goes to FFocusControl. With
      // ShowAccelChar off, "&" is ordinary text and must not act as an accelerator.
      if (FFocusControl && GetEnabled() && FShowAccelChar && IsAccel(Word(Message.WParam), GetCaption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      // Marks the area before the bounds change, so a caption that gets shorter leaves no remains
      // of the old text.
      Invalidate();
      AdjustBounds();
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      AdjustBounds();
      return;
    default: inherited::Dispatch(Message);
  }
}

void TLabel::Published(TPublished<TLabel>& P) {
  P.Property("Align", &TLabel::GetAlign, &TLabel::SetAlign).Default(alNone);
  P.Property("Alignment", &TLabel::GetAlignment, &TLabel::SetAlignment).Default(taLeftJustify);
  P.Property("Anchors", &TLabel::GetAnchors, &TLabel::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("AutoSize", &TLabel::GetAutoSize, &TLabel::SetAutoSize).Default(true);
  SX_PUBLISH_BIDI(TLabel);
  P.Property("Caption", &TLabel::GetCaption, &TLabel::SetCaption);
  SX_PUBLISH_COLOR(TLabel);
  P.Property("Constraints", &TLabel::GetConstraints, &TLabel::SetConstraints);
  SX_PUBLISH_DRAG_ENABLED(TLabel);
  P.Property("FocusControl", &TLabel::GetFocusControl, &TLabel::SetFocusControl);
  P.Property("Font", &TLabel::GetFont, &TLabel::SetFont).Stored(&TLabel::IsFontStored);
  P.Property("Layout", &TLabel::GetLayout, &TLabel::SetLayout).Default(tlTop);
  SX_PUBLISH_PARENT_BIDI(TLabel);
  P.Property("ParentColor", &TLabel::GetParentColor, &TLabel::SetParentColor).Default(true);
  P.Property("ParentFont", &TLabel::GetParentFont, &TLabel::SetParentFont).Default(true);
  P.Property("ParentShowHint", &TLabel::GetParentShowHint, &TLabel::SetParentShowHint).Default(true);
  P.Property("ShowAccelChar", &TLabel::GetShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  SX_PUBLISH_POPUP_HINT(TLabel);
  // Matches the constructor, which includes csOpaque.
  P.Property("Transparent", &TLabel::GetTransparent, &TLabel::SetTransparent).Default(false);
  P.Property("Visible", &TLabel::GetVisible, &TLabel::SetVisible).Default(true);
  P.Property("WordWrap", &TLabel::GetWordWrap, &TLabel::SetWordWrap).Default(false);
  P.Property("OnClick", &TLabel::OnClick, &TLabel::OnClick);
  P.Property("OnDblClick", &TLabel::OnDblClick, &TLabel::OnDblClick);
  SX_PUBLISH_MOUSE_EVENTS(TLabel);
}

// Hands over the concrete classes only, not the TCustom bases. A new control class of this kind
// needs its own entry here to be registered with the others.
void RegisterStdCtrlsClasses() {
  RegisterClasses({TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TGroupBox::StaticClass(), TLabel::StaticClass()});
}
