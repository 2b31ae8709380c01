/*
 * Implements an edit control built around a replaceable inner edit, up to two buttons, a popup
 * window and a source object that receives the text. The inner edit's window procedure is
 * replaced, so keys and clicks pass through EditWndProc before the edit sees them. DropDown hands
 * the text to the popup and shows it, and CloseUp hides it and, when accepting, takes the popup's
 * text back and runs it through the source. Size, frame and button changes meet in ArrangeButtons,
 * which ends by laying out the inner edit. One file-wide pointer and one mouse hook serve
 * whichever edit has its list open.
 */
#include "editor/dialogs/DCEdit.h"

#include <algorithm>

#include "editor/dialogs/ColumnLists.h"
#include "editor/dialogs/PickerEdits.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/win/Hooks.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Win.h"

namespace {

// The edit whose list is open; a click outside it and its list closes it.
TCustomDCEdit* OpenEdit = nullptr;
// Installed by DropDown when a list opens and removed by CloseUp, so it exists only alongside
// OpenEdit.
HHOOK EditMouseHook = nullptr;

// Tests against the window's screen rectangle. Right and bottom are exclusive: for a window
// spanning 100 to 200, X = 199 is inside and X = 200 is not.
bool Inside(HWND Wnd, TPoint Pt) {
  TRect R;
  GetWindowRect(Wnd, &R);
  return Pt.X >= R.Left && Pt.X < R.Right && Pt.Y >= R.Top && Pt.Y < R.Bottom;
}

// Closes the open list on a click elsewhere, client area or not. The click is not swallowed: it
// goes on down the hook chain.
LRESULT DropDownMouseHook(int Code, WPARAM W, LPARAM L) {
  if (Code >= 0 && OpenEdit && OpenEdit->Popup() && OpenEdit->Popup()->HandleAllocated() &&
      (W == WM_LBUTTONDOWN || W == WM_LBUTTONUP || W == WM_NCLBUTTONDOWN || W == WM_NCLBUTTONUP)) {
    const auto* M = reinterpret_cast<const MOUSEHOOKSTRUCT*>(L);
    // The control's own rectangle counts as inside, so a press on its button reaches ButtonClick
    // with the list still open and can accept the choice there.
    if (M && !Inside(OpenEdit->Popup()->Handle(), M->pt) && !Inside(OpenEdit->Handle(), M->pt)) {
      // A list box popup is closed through its own CloseUp; any other popup is closed by the edit.
      // Both discard the choice.
      if (auto* List = dynamic_cast<TPopupListBox*>(OpenEdit->Popup())) List->CloseUp(false);
      else OpenEdit->CloseUp(false);
    }
  }
  return CallNextHookEx(EditMouseHook, Code, W, L);
}

// The registered class of that name in one of the part registries, or nil.
TClass FindRegistered(TPackagedCollection* Infos, const AnsiString& Name) {
  for (Integer I = 0; I < Infos->Count(); ++I) {
    TClass C = nullptr;
    // An item of neither kind leaves C null and is passed over. The comparison ignores case, and
    // the first match wins.
    if (auto* P = dynamic_cast<TPopupClassInfo*>(Infos->Items(I))) C = P->RegClass;
    else if (auto* S = dynamic_cast<TEditSourceClassInfo*>(Infos->Items(I))) C = S->RegClass;
    if (C && SameText(C->ClassName(), Name)) return C;
  }
  return nullptr;
}

// Reads the text by messages, so it works for any windowed control that answers them. A null
// control or an empty text gives an empty string.
AnsiString WindowText(TWinControl* C) {
  if (!C) return {};
  const Integer Len = Integer(C->Perform(WM_GETTEXTLENGTH));
  if (Len <= 0) return {};
  // One extra byte holds the terminator: for "abc" Len is 3, the buffer 4 and Got 3, and the
  // resize below then drops the terminator. The clamp keeps a negative or too large answer from
  // setting the size.
  AnsiString S(size_t(Len) + 1, '\0');
  const Integer Got = Integer(C->Perform(WM_GETTEXT, WPARAM(Len + 1), reinterpret_cast<LPARAM>(S.data())));
  S.resize(size_t(std::clamp<Integer>(Got, 0, Len)));
  return S;
}

}  // namespace

// --- buttons -------------------------------------------------------------------------------

TEditButton::TEditButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // As wide as a scroll bar thumb, the same default that ActualWidth falls back to.
  SetWidth(GetSystemMetrics(SM_CXHTHUMB));
  if (auto* P = dynamic_cast<TWinControl*>(AOwner)) SetParent(P);
}

// The base draws the face and any glyph first. A custom button is finished with that, while the
// drop-down and dots kinds get their mark and then the frame on top.
void TEditButton::Paint() {
  TSpeedButton::Paint();
  if (!Params || Params->GetKind() == TButtonParams::bkCustom) return;
  // The arrow and the dots are drawn in the button's text colour, pushed
  // one pixel with the button.
  TCanvas* C = Canvas();
  const Integer Shift = State() == bsDown ? 1 : 0;
  // For a button 17 by 19 that is up, MX is 8 and MY is 9, so the arrow has its corners at (5,8),
  // (11,8) and (8,11). Pressed, each of them moves by one.
  const Integer MX = GetWidth() / 2 + Shift, MY = GetHeight() / 2 + Shift;
  const TColor Ink = GetEnabled() ? clBtnText : clBtnShadow;
  C->Brush()->SetColor(Ink);
  C->Pen()->SetColor(Ink);
  if (Params->GetKind() == bkDropDown) {
    C->Polygon({TPoint{MX - 3, MY - 1}, TPoint{MX + 3, MY - 1}, TPoint{MX, MY + 2}});
  } else {
    // Three squares of two by two pixels, four apart: with MX = 8 they start at X = 3, 7 and 11.
    for (Integer D : {-4, 0, 4}) C->FillRect(TRect(MX + D - 1, MY, MX + D + 1, MY + 2));
  }
  BlendIntoFrame();
}

// Repaints the button's edges to suit the parent's frame, and so has to run after the face is
// drawn. A button on any other kind of parent keeps its normal look.
void TEditButton::BlendIntoFrame() {
  auto* Edit = dynamic_cast<TCustomDCEdit*>(GetParent());
  if (!Edit) return;
  TCanvas* C = Canvas();
  const Integer W = GetWidth(), H = GetHeight();
  const TTorvoBorderStyle Style = Edit->GetTorvoBorderStyle();
  const bool Torvo = Edit->GetUseTorvoBorder();
  // The single styles have a two-pixel edge, which FrameInset also accounts for, so they get their
  // own treatment here.
  const bool Single = Torvo && (Style == tbsSunkenSingle || Style == tbsRaisedSingle);
  auto Line = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->Pen()->SetColor(Color);
    C->Pen()->SetStyle(psSolid);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  auto Frame = [&](TColor Color, const TRect& R) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FrameRect(R);
  };
  if (Edit->GetFlat() && !Edit->FlatActive()) {
    // Asleep: the button sinks into the control's background.
    if (Single) {
      // From the outside in: a ring in the control's colour, a ring of button face, then a
      // highlight down the left side of that inner ring. The order matters, as the highlight
      // overwrites part of the second ring.
      Frame(Edit->GetColor(), {0, 0, W, H});
      Frame(clBtnFace, {1, 1, W - 1, H - 1});
      Line(clBtnHighlight, 1, 1, 1, H - 1);
    } else {
      Frame(Edit->GetColor(), {1, 1, W - 1, H - 1});
      Line(clBtnFace, 0, 0, W, 0);
      Line(clBtnFace, W - 1, 0, W - 1, H);
      Line(clBtnFace, 0, H - 1, W, H - 1);
    }
    return;
  }
  Line(clBtnFace, 0, 0, 0, H);
  Line(clBtnFace, 0, 0, W, 0);
  Line(clBtnFace, W - 1, 0, W - 1, 3);
  Line(clBtnHighlight, 1, 1, W - 1, 1);
  Line(clBtnHighlight, 1, 1, 1, H - 1);
  if ((!Edit->GetFlat() && !Torvo) || Single) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBlack);
    C->FillRect({W - 2, 0, W, 2});
  } else {
    Frame(clBtnFace, {0, 0, W, H});
    if (Torvo && (Style == tbsSunkenLine || Style == tbsRaisedLine))
      Line(Style == tbsRaisedLine ? clBtnHighlight : clBtnShadow, 0, H - 1, W, H - 1);
  }
}

// Links the button back to its settings so that Paint can find the kind. The edit's destructor has
// to cut this link.
TButtonParams::TButtonParams(TCustomDCEdit* AOwner, TEditButton* AButton, TButtonKind AKind)
    : FOwner(AOwner), FButton(AButton), FKind(AKind) {
  FButton->Params = this;
}

void TButtonParams::SetKind(TButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The drawn kinds have a single picture, so a glyph count left from a custom bitmap is reset.
  if (FKind != TButtonParams::bkCustom) FButton->SetNumGlyphs(1);
  FOwner->ArrangeButtons();
  FButton->Invalidate();
}

TBitmap* TButtonParams::GetGlyph() const { return FButton->GetGlyph(); }

// Giving a bitmap makes the button custom, whatever its kind was before. Setting a drawn kind
// afterwards is the way back.
void TButtonParams::SetGlyph(TBitmap* Value) {
  FKind = TButtonParams::bkCustom;
  FButton->SetGlyph(Value);
  FButton->SetLayout(blGlyphLeft);
  FOwner->ArrangeButtons();
}

// Zero stands for an automatic width, and negative values are taken as zero. ActualWidth works out
// the real one.
void TButtonParams::SetWidth(Integer Value) {
  FWidth = std::max<Integer>(Value, 0);
  FOwner->ArrangeButtons();
}

bool TButtonParams::GetVisible() const { return FButton->GetVisible(); }

// Works on the edit's count and not on this button alone. With both shown, hiding the first takes
// the count from 2 to 1, and ArrangeButtons then shows the first and hides the second.
void TButtonParams::SetVisible(bool Value) {
  // The control counts its visible buttons and shows the first ones.
  if (Value == GetVisible()) return;
  FOwner->FVisibleCount = std::clamp<Integer>(FOwner->FVisibleCount + (Value ? 1 : -1), 0, 2);
  FOwner->ArrangeButtons();
}

TNumGlyphs TButtonParams::GetNumGlyphs() const { return FButton->GetNumGlyphs(); }

void TButtonParams::SetNumGlyphs(TNumGlyphs Value) {
  FButton->SetNumGlyphs(FKind == TButtonParams::bkCustom ? Value : 1);
  FOwner->ArrangeButtons();
}

AnsiString TButtonParams::GetHint() const { return FButton->GetHint(); }
void TButtonParams::SetHint(const AnsiString& Value) { FButton->SetHint(Value); }
bool TButtonParams::GetShowHint() const { return FButton->GetShowHint(); }
void TButtonParams::SetShowHint(bool Value) { FButton->SetShowHint(Value); }
bool TButtonParams::GetParentShowHint() const { return FButton->GetParentShowHint(); }
void TButtonParams::SetParentShowHint(bool Value) { FButton->SetParentShowHint(Value); }

void TButtonParams::Published(TPublished<TButtonParams>& P) {
  using C = TButtonParams;
  P.Property("Kind", &C::GetKind, &C::SetKind);
  P.Property("Glyph", &C::GetGlyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
  P.Property("Width", &C::GetWidth, &C::SetWidth).Default(0);
  // The setter keeps the value only for a custom kind, so when the properties are set in this
  // order Kind and Glyph are already settled.
  P.Property("NumGlyphs", &C::GetNumGlyphs, &C::SetNumGlyphs).Default(1);
  P.Property("Visible", &C::GetVisible, &C::SetVisible);
  P.Property("Cursor", &C::Cursor, &C::Cursor).Default(crDefault);
  P.Property("Hint", &C::GetHint, &C::SetHint);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  P.Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
}

// The order counts: SetGlyph forces the custom kind, SetKind then settles it, and SetNumGlyphs
// looks at the kind to decide whether to keep the count. A glyph is copied only from a custom
// source.
void TButtonParams::Assign(TPersistent* Source) {
  auto* From = dynamic_cast<TButtonParams*>(Source);
  if (!From) return TPersistent::Assign(Source);
  if (From->GetKind() == TButtonParams::bkCustom) SetGlyph(From->GetGlyph());
  SetKind(From->GetKind());
  SetNumGlyphs(From->GetNumGlyphs());
  SetWidth(From->GetWidth());
  SetVisible(From->GetVisible());
  Cursor = From->Cursor;
  SetHint(From->GetHint());
  SetShowHint(From->GetShowHint());
  SetParentShowHint(From->GetParentShowHint());
}

void TCustomDCEdit::Published(TPublished<TCustomDCEdit>& P) {
  // Not stored, so the version is never written with the form.
  P.Property("Version", &TCustomDCEdit::GetVersion, &TCustomDCEdit::SetVersion).Stored(false);
}

// A set width wins, then a custom glyph's width plus four, then the system's thumb width. A bitmap
// 16 pixels wide thus gives a button of 20.
Integer TButtonParams::ActualWidth() const {
  if (FWidth > 0) return FWidth;
  if (FKind == TButtonParams::bkCustom && GetGlyph() && GetGlyph()->GetWidth() > 0) return GetGlyph()->GetWidth() + 4;
  return GetSystemMetrics(SM_CXHTHUMB);
}

// --- inner edit ----------------------------------------------------------------------------

TDCSimpleEdit::TDCSimpleEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FBorderStyle = bsNone;
  SetCtl3D(false);
}

void TDCSimpleEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The base may have added a border from its own settings, so it is taken out after the base
  // call.
  Params.Style = (Params.Style & ~DWORD(WS_BORDER)) | WS_CLIPCHILDREN;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TDCSimpleEdit::DoEnter() {
  // A click places the caret; entering by keyboard takes the whole text.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomEdit::DoEnter();
}

// The same frameless set-up as the simple edit, on the masked base class.
TDCMaskEdit::TDCMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FBorderStyle = bsNone;
  SetCtl3D(false);
}

void TDCMaskEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style = (Params.Style & ~DWORD(WS_BORDER)) | WS_CLIPCHILDREN;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TDCMaskEdit::DoEnter() {
  // As in the simple edit, the whole text is selected only if the left button is up, so that a
  // click keeps its caret position.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomMaskEdit::DoEnter();
}

// --- the edit control with buttons ---------------------------------------------------------

TCustomDCEdit::TCustomDCEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(GetLeft(), GetTop(), 121, 21);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  FButton1 = new TEditButton(this);
  FButton2 = new TEditButton(this);
  FParams1 = std::make_unique<TButtonParams>(this, FButton1, bkDropDown);
  FParams2 = std::make_unique<TButtonParams>(this, FButton2, bkDots);
  FButton2->SetVisible(false);
  // Both buttons share one handler, so either opens or closes the list.
  FButton1->OnClick = TNotifyEvent(this, &TCustomDCEdit::ButtonClick);
  FButton2->OnClick = TNotifyEvent(this, &TCustomDCEdit::ButtonClick);
  FPopup = new TDummyPopup(this);
  FSource = new TDummyEditSource(this);
}

// The button settings die with this class's members, while the buttons are components freed later
// by the base. Their links are therefore cleared first, and the inner edit gets its own window
// procedure back before this object stops being valid.
TCustomDCEdit::~TCustomDCEdit() {
  if (OpenEdit == this) CloseUp(false);
  FButton1->Params = nullptr;
  FButton2->Params = nullptr;
  UnhookEdit();
}

TClass TCustomDCEdit::DefaultPopupClass() const { return TPopupListBox::StaticClass(); }

Integer TCustomDCEdit::VisibleButtons() const { return FVisibleCount; }

// Puts the default inner edit and popup in place once there is a parent. Losing the parent changes
// no parts.
void TCustomDCEdit::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (!AParent) return;
  if (!FEdit || FEdit->ClassType() != DefaultEditClass()) SetEditClass(DefaultEditClass());
  if (!FPopup || FPopup->ClassType() != DefaultPopupClass()) SetPopupClass(DefaultPopupClass());
  if (FPopupClassName.empty()) FPopupClassName = FPopup->ClassName();
}

// Finds a component of exactly this class that is owned by the control but not in use as one of
// its parts, which is how a part read from a form appears. Returns null if there is none.
TComponent* TCustomDCEdit::StreamedPart(TClass AClass) const {
  for (Integer I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    if (C->ClassType() == AClass && C != FEdit && C != FPopup && C != FSource && C != FButton1 && C != FButton2)
      return C;
  }
  return nullptr;
}

// Besides the base's children, passes on the parts whose class name is set. A part with an empty
// name is left out.
void TCustomDCEdit::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TCustomControl::GetChildren(Proc, Root);
  if (FPopup && !FPopupClassName.empty()) Proc(FPopup);
  if (FSource && !FSourceClassName.empty()) Proc(FSource);
  if (FEdit && !FEditClassName.empty()) Proc(FEdit);
}

// While the form is being read, the class name setters only store the name; here the names are
// turned into parts. The base call goes first because it ends the loading state, in which those
// setters would return early.
void TCustomDCEdit::Loaded() {
  TCustomControl::Loaded();
  // The parts read in with the form take the place of those made before.
  // A name that differs from the part in place selects another part.
  const AnsiString Source = FSourceClassName, Edit = FEditClassName, Popup = FPopupClassName;
  if (!Source.empty() && (!FSource || !SameText(Source, FSource->ClassName()) || StreamedPart(FSource->ClassType())))
    SetEditSourceClassName(Source);
  if (!Edit.empty() && (!FEdit || !SameText(Edit, FEdit->ClassName())))
    SetEditClassName(Edit);
  else if (FEdit && StreamedPart(FEdit->ClassType()))
    SetEditClass(FEdit->ClassType());
  if (!Popup.empty() && (!FPopup || !SameText(Popup, FPopup->ClassName())))
    SetPopupClassName(Popup);
  else if (FPopup && StreamedPart(FPopup->ClassType()))
    SetPopupClass(FPopup->ClassType());
  ArrangeButtons();
}

// Replaces the inner edit and carries its text over. Text is read and the hook removed while the
// old edit still exists; colour, hook, layout and read-only state are then applied to the new one.
void TCustomDCEdit::SetEditClass(TClass AClass) {
  AdjustEditClass(AClass);
  const AnsiString Text = GetText();
  UnhookEdit();
  // Looked up before the delete, while the current edit can still be told apart from a streamed
  // one of the same class.
  TComponent* Streamed = StreamedPart(AClass);
  delete FEdit;
  FEdit = static_cast<TWinControl*>(Streamed ? Streamed : CreateComponent(AClass, this));
  FEdit->SetColor(GetColor());
  FEdit->SetParent(this);
  FEdit->SetVisible(true);
  HookEdit();
  ArrangeButtons();
  UpdateReadOnly();
  if (!Text.empty()) SetText(Text);
}

void TCustomDCEdit::SetPopupClass(TClass AClass) {
  // An open list has to be closed while the old popup is still alive, because CloseUp works on it.
  if (FDropped) CloseUp(false);
  TComponent* Streamed = StreamedPart(AClass);
  delete FPopup;
  FPopup = static_cast<TWinControl*>(Streamed ? Streamed : CreateComponent(AClass, this));
  FPopup->SetVisible(false);
  FPopup->SetTabStop(false);
  // Owned by the control's window but a window of its own on the desktop.
  FPopup->SetParent(this);
}

// Selects the inner edit by registered name. An unknown name, or a class that is not a windowed
// control, falls back to the simple edit.
void TCustomDCEdit::SetEditClassName(const AnsiString& Name) {
  FEditClassName = Name;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  TClass C = FindRegistered(GetEditClassInfos(), Name);
  SetEditClass(C && C->InheritsFrom(TWinControl::StaticClass()) ? C : TDCSimpleEdit::StaticClass());
}

void TCustomDCEdit::SetPopupClassName(const AnsiString& Name) {
  FPopupClassName = Name;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  TClass C = FindRegistered(GetPopupClassInfos(), Name);
  // An unknown name gives the dummy popup, which DropDown refuses to open.
  SetPopupClass(C && C->InheritsFrom(TWinControl::StaticClass()) ? C : TDummyPopup::StaticClass());
}

void TCustomDCEdit::SetEditSourceClassName(const AnsiString& Name) {
  FSourceClassName = Name;
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading)) return;
  TClass C = FindRegistered(GetEditSourceClassInfos(), Name);
  // FSource is later used as a TEditSource, so a class outside that family is replaced by the
  // dummy source.
  if (!C || !C->InheritsFrom(TEditSource::StaticClass())) C = TDummyEditSource::StaticClass();
  TComponent* Streamed = StreamedPart(C);
  delete FSource;
  FSource = static_cast<TEditSource*>(Streamed ? Streamed : CreateComponent(C, this));
}

// Puts EditWndProc in front of the inner edit's procedure. The FHooked check matters: hooking
// twice would save EditWndProc as its own predecessor, and each message would then call itself
// without end.
void TCustomDCEdit::HookEdit() {
  if (!FEdit || FHooked) return;
  FEditProc = FEdit->WindowProc;
  FEdit->WindowProc = TWndMethod(this, &TCustomDCEdit::EditWndProc);
  FHooked = true;
  // The inner edit holds the tab stop.
  FEdit->SetTabStop(GetTabStop());
}

void TCustomDCEdit::UnhookEdit() {
  if (!FEdit || !FHooked) return;
  // Restored only if EditWndProc is still in front. If someone else has taken the procedure over
  // since, theirs stays.
  if (FEdit->WindowProc == TWndMethod(this, &TCustomDCEdit::EditWndProc)) FEdit->WindowProc = FEditProc;
  FHooked = false;
}

AnsiString TCustomDCEdit::GetText() { return WindowText(FEdit); }

void TCustomDCEdit::SetText(const AnsiString& Value) {
  // Setting the text it already has does nothing, so a change handler that sets the same text
  // again does not go round in circles.
  if (!FEdit || GetText() == Value) return;
  FEdit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  FEdit->Perform(CM_TEXTCHANGED);
  Change();
}

void TCustomDCEdit::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

void TCustomDCEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateReadOnly();
}

void TCustomDCEdit::UpdateReadOnly() {
  if (!FEdit) return;
  // A control outside the TCustomEdit family is told by message, which needs an existing window
  // handle.
  if (auto* E = dynamic_cast<TCustomEdit*>(FEdit)) E->SetReadOnly(FReadOnly);
  else if (FEdit->HandleAllocated()) FEdit->Perform(EM_SETREADONLY, WPARAM(FReadOnly));
}

void TCustomDCEdit::UpdateSource() {
  if (FSource) FSource->SetText(GetText());
}

// Hands the text to the source, which may reject it by throwing. The flag stops a second run if
// that call moves the focus and so leads back here, and it is cleared on the failing path too.
void TCustomDCEdit::ValidateEdit() {
  if (FValidating) return;
  FValidating = true;
  try {
    UpdateSource();
  } catch (...) {
    FValidating = false;
    throw;
  }
  FValidating = false;
}

void TCustomDCEdit::TextToPopup() {
  const AnsiString Text = GetText();
  FPopup->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
}

// Takes at most 255 characters from the popup, the last byte being for the terminator. An empty
// answer leaves the edit's text as it was.
void TCustomDCEdit::PopupToText() {
  AnsiString Text(256, '\0');
  const Integer Got = Integer(FPopup->Perform(WM_GETTEXT, 256, reinterpret_cast<LPARAM>(Text.data())));
  Text.resize(size_t(std::clamp<Integer>(Got, 0, 255)));
  if (Text.empty()) return;
  SetText(Text);
  // SetText is silent when the picked text equals the present one; this call reports the pick in
  // that case too.
  Change();
}

// The inner edit takes the focus where it can; the outer control takes it only when the edit has
// no window yet or cannot be focused.
void TCustomDCEdit::SetFocus() {
  if (FEdit && FEdit->HandleAllocated() && FEdit->CanFocus()) FEdit->SetFocus();
  else TCustomControl::SetFocus();
}

bool TCustomDCEdit::Focused() const {
  return TCustomControl::Focused() || (FEdit && FEdit->Focused());
}

void TCustomDCEdit::ButtonClick(TObject*) {
  if (CanFocus()) SetFocus();
  if (FDropped) CloseUp(true);
  else DropDown();
}

// Does nothing for a dummy popup, an open list or a control without a window. Otherwise it sizes,
// fills and places the popup, then installs the hooks that close it again.
void TCustomDCEdit::DropDown() {
  if (!FPopup || dynamic_cast<TDummyPopup*>(FPopup) || FDropped || !HandleAllocated()) return;
  FPlainClick = false;
  FPopup->HandleNeeded();
  FPopup->SetClientWidth(ClientWidth());
  // Called after the first sizing and before the size is read below, so a handler can fill or
  // resize the popup and have it count.
  if (OnDropDown.Assigned()) OnDropDown(this);
  TextToPopup();
  // Only one list is open at a time, as the mouse hook knows a single edit.
  if (OpenEdit && OpenEdit != this) OpenEdit->CloseUp(false);
  // Under the control, two pixels left so that the frames line up; as wide
  // as the control at least, and above it where the screen ends below.
  TPoint P = ClientToScreen({0, 0});
  Integer X = P.X - 2, Y = P.Y + ClientHeight();
  Integer W = FPopup->GetWidth();
  const Integer H = FPopup->GetHeight();
  // A wider popup grows to the left, keeping its right edge. With the control at X = 100 and 121
  // wide, a popup of 150 starts at 98 - 29 = 69 and ends at 219.
  if (W > GetWidth()) X -= W - GetWidth();
  else W = GetWidth();
  // If growing left would leave the screen, the popup goes back to the control's left edge, but
  // not below zero.
  if (X < 0) X = std::max<Integer>(P.X - 2, 0);
  if (Screen && Y + H > Screen->Height()) Y = P.Y - H;
  if (CanFocus()) SetFocus();
  FPopup->SetBounds(X, Y, W, H);
  // Shown topmost but without activation, so the focus stays in the edit and typing goes on there.
  SetWindowPos(FPopup->Handle(), HWND_TOPMOST, X, Y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FPopup->SetVisible(true);
  OpenEdit = this;
  if (!EditMouseHook) EditMouseHook = SetWindowsHookEx(WH_MOUSE, &DropDownMouseHook, nullptr, 0);
  if (Application) Application->HookMainWindow(TWindowHook(this, &TCustomDCEdit::MainWindowHook));
  // Set last: until here a CloseUp caused by the focus change above returns at once.
  FDropped = true;
}

// Hides the list and undoes what DropDown installed. With Accept the popup's text is taken over;
// without it the text stays. Closing a closed list does nothing.
void TCustomDCEdit::CloseUp(bool Accept) {
  if (!FDropped) return;
  try {
    // Makes whichever window holds the mouse capture let go of it before the popup disappears.
    if (HWND Capture = GetCapture()) SendMessageA(Capture, WM_CANCELMODE, 0, 0);
    if (OpenEdit == this) {
      OpenEdit = nullptr;
      if (EditMouseHook) UnhookWindowsHookEx(EditMouseHook);
      EditMouseHook = nullptr;
    }
    if (Application) Application->UnhookMainWindow(TWindowHook(this, &TCustomDCEdit::MainWindowHook));
    if (FPopup->HandleAllocated())
      SetWindowPos(FPopup->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FPopup->SetVisible(false);
    // Cleared before the text is taken, so a change handler that calls CloseUp finds the list
    // closed.
    FDropped = false;
    if (Accept) {
      PopupToText();
      // The source may take the text in its own form.
      if (FSource) {
        FSource->SetText(GetText());
        const AnsiString Back = FSource->GetText();
        if (Back != GetText()) SetText(Back);
      }
    }
  } catch (...) {
    // Taking the text can throw from a handler or the source. The state is put in order as on the
    // normal way out, and the error goes on.
    FPopup->SetTabStop(false);
    FDropped = false;
    if (FEdit && FEdit->HandleAllocated()) FEdit->Perform(EM_SETSEL, 0, LPARAM(-1));
    throw;
  }
  FPopup->SetTabStop(false);
  if (FEdit && FEdit->HandleAllocated()) FEdit->Perform(EM_SETSEL, 0, LPARAM(-1));
}

// Space the buttons leave for the painted frame: two pixels for the single styles, one for other
// painted frames, none when the window draws its own border.
Integer TCustomDCEdit::FrameInset() const {
  if (FUseTorvoBorder && (FTorvoBorderStyle == tbsSunkenSingle || FTorvoBorderStyle == tbsRaisedSingle)) return 2;
  return FFlat || FUseTorvoBorder ? 1 : 0;
}

// Places the buttons from the right edge inwards, then fits the inner edit into what remains. It
// may be called before the button settings exist and then does nothing.
void TCustomDCEdit::ArrangeButtons() {
  if (!FParams1 || !FParams2) return;
  const Integer B = FrameInset();
  const Integer CW = ClientWidth(), CH = ClientHeight();
  Integer Right = CW - B;
  // Visible buttons are counted and the first ones shown: one visible
  // button is always the first.
  const Integer Count = FVisibleCount;
  TButtonParams* Shown[2] = {FParams1.get(), FParams2.get()};
  FButton1->SetVisible(Count >= 1);
  FButton2->SetVisible(Count >= 2);
  // The second button is placed first, at the far right. With a client width of 121, no inset and
  // both 17 wide, it goes to 104 and the first button to 87.
  for (Integer I = std::min<Integer>(Count, 2) - 1; I >= 0; --I) {
    const Integer W = Shown[I]->ActualWidth();
    Shown[I]->Button()->SetBounds(Right - W, B, W, std::max<Integer>(CH - 2 * B, 0));
    Right -= W;
  }
  ArrangeEdit();
}

// Closes an open list first, since its place was worked out from the old layout.
void TCustomDCEdit::ArrangeEdit() {
  if (FDropped) CloseUp(false);
  if (!FEdit) return;
  Integer Buttons = 0;
  if (FParams1->GetVisible()) Buttons += FParams1->ActualWidth();
  if (FParams2->GetVisible()) Buttons += FParams2->ActualWidth();
  const Integer CW = ClientWidth(), CH = ClientHeight();
  // A painted frame leaves a pixel (two at the sides) around the edit.
  const Integer F = FFlat || FUseTorvoBorder ? 1 : 0;
  const Integer Top = F ? 3 : 1;
  // With a painted frame, a client area of 121 by 21 and a button of 17, the edit sits at (2,3)
  // and is 100 by 16. Without the frame it starts at (0,1) and is 104 by 20.
  FEdit->SetBounds(2 * F, Top, std::max<Integer>(CW - Buttons - 4 * F, 0), std::max<Integer>(CH - 4 * F - 1, 0));
  if (FEdit->HandleAllocated()) {
    TRect R(1, Top, std::max<Integer>(CW - 4 * F - 2, 1), std::max<Integer>(CH - 4 * F - 2, 1));
    // Sets the text rectangle inside the edit without a repaint. Windows heeds this message only
    // in multi-line edits.
    FEdit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
  }
}

void TCustomDCEdit::Resize() {
  TCustomControl::Resize();
  ArrangeButtons();
}

void TCustomDCEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style &= ~DWORD(WS_BORDER);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  // A painted frame replaces the window's own.
  if (FBorderStyle == bsSingle && !FFlat && !FUseTorvoBorder) {
    if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TCustomDCEdit::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border is part of the window's creation styles, so the window is made anew; DestroyWnd and
  // CreateWnd carry the text across.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomDCEdit::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // Matches neither 0 nor 1, so the next RefreshFlat repaints whatever the state is.
  FLastFlatActive = -1;
  if (HandleAllocated()) RecreateWnd();
  ArrangeButtons();
}

void TCustomDCEdit::SetUseTorvoBorder(bool Value) {
  if (Value == FUseTorvoBorder) return;
  FUseTorvoBorder = Value;
  FLastFlatActive = -1;
  if (HandleAllocated()) RecreateWnd();
  ArrangeButtons();
}

void TCustomDCEdit::SetTorvoBorderStyle(TTorvoBorderStyle Value) {
  if (Value == FTorvoBorderStyle) return;
  FTorvoBorderStyle = Value;
  FLastFlatActive = -1;
  if (HandleAllocated()) RecreateWnd();
  ArrangeButtons();
}

void TCustomDCEdit::SetLineColor(TColor Value) {
  if (Value == FLineColor) return;
  FLineColor = Value;
  // Only these two styles draw with the line colour.
  if (FUseTorvoBorder && (FTorvoBorderStyle == tbsLine || FTorvoBorderStyle == tbsLineBorder)) Invalidate();
}

// Awake means that the mouse is over the control or that it or its inner edit has the focus.
bool TCustomDCEdit::FlatActive() const { return !FMouseOutside || Focused(); }

// Repaints only when the state has changed since the last call, so the many mouse and focus
// messages cause no flicker. The buttons are windowless drawings of their own and are invalidated
// too.
void TCustomDCEdit::RefreshFlat() {
  const Integer Active = FlatActive() ? 1 : 0;
  if (Active == FLastFlatActive) return;
  FLastFlatActive = Active;
  if (!FFlat && !FUseTorvoBorder) return;
  Invalidate();
  FButton1->Invalidate();
  FButton2->Invalidate();
}

void TCustomDCEdit::MouseLeft() {
  // The mouse may only have gone into the inner edit or a button: a short
  // timer looks where it went.
  if (HandleAllocated()) SetTimer(Handle(), 1, 10, nullptr);
}

// Fits the height to the font: text height plus eight border widths for a 3D or flat control, six
// otherwise. A font 13 high with a border of 1 gives 21 in the 3D case.
void TCustomDCEdit::AdjustHeight() {
  HDC Dc = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, GetFont()->GetHandle());
  TEXTMETRICA Tm{};
  GetTextMetricsA(Dc, &Tm);
  // The old font goes back before the screen's device context is released.
  SelectObject(Dc, Old);
  ReleaseDC(nullptr, Dc);
  const Integer Borders = GetSystemMetrics(SM_CYBORDER) * (GetCtl3D() || FFlat ? 8 : 6);
  SetHeight(Integer(Tm.tmHeight) + Borders);
}

void TCustomDCEdit::Paint() { PaintBorder(Canvas()); }

// Draws the frame in the client area. A control that is neither flat nor has the Torvo border
// leaves this to the window's border.
void TCustomDCEdit::PaintBorder(TCanvas* C) {
  if (!FFlat && !FUseTorvoBorder) return;
  const Integer W = ClientWidth(), H = ClientHeight();
  auto Frame = [&](TColor Color, const TRect& R) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color);
    C->FrameRect(R);
  };
  auto Line = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  // The ground: two pixels of button face all round.
  Frame(clBtnFace, {0, 0, W, H});
  Frame(clBtnFace, {1, 1, W, H});
  C->SetPixel(0, H - 1, clBtnFace);
  C->SetPixel(W - 1, 0, clBtnFace);
  // A flat control asleep shows no more.
  if (FFlat && !FlatActive()) return;
  const bool Raised = FTorvoBorderStyle == tbsRaisedBorder || FTorvoBorderStyle == tbsRaisedLine;
  // L is used for the top and left, D for the bottom and right. Shadow above and highlight below
  // look sunken; the raised styles swap the two.
  const TColor D = FUseTorvoBorder && Raised ? clBtnShadow : clBtnHighlight;
  const TColor L = FUseTorvoBorder && Raised ? clBtnHighlight : clBtnShadow;
  // Lines run on the rectangle moved back one pixel up and left.
  const Integer R = W - 1, B = H - 1;
  if (FUseTorvoBorder && (FTorvoBorderStyle == tbsSunkenLine || FTorvoBorderStyle == tbsRaisedLine)) {
    Line(L, 0, B - 1, W, B - 1);
    Line(D, 0, B, W, B);
  } else if (FUseTorvoBorder && (FTorvoBorderStyle == tbsSunkenSingle || FTorvoBorderStyle == tbsRaisedSingle)) {
    TRect All{0, 0, W, H};
    DrawEdge(C->GetHandle(), &All, FTorvoBorderStyle == tbsSunkenSingle ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  } else if (FUseTorvoBorder && FTorvoBorderStyle == tbsLine) {
    Line(FLineColor, 0, B, W, B);
  } else if (FUseTorvoBorder && FTorvoBorderStyle == tbsLineBorder) {
    Frame(FLineColor, {0, 0, W, H});
  } else if (FUseTorvoBorder && FTorvoBorderStyle == tbsNone) {
  } else {
    // LineTo leaves out its end point, and the lines are laid out around that: the right line runs
    // to B + 1 to fill the lower right corner, while L stops short of the upper right and lower
    // left corners, which stay in D.
    Line(D, 0, B, R, B);
    Line(D, R, 0, R, B + 1);
    Line(L, 0, 0, R, 0);
    Line(L, 0, 0, 0, B);
  }
}

void TCustomDCEdit::CreateWnd() {
  if (FDropped) CloseUp(false);
  TCustomControl::CreateWnd();
  RestoreText();
  ArrangeButtons();
}

void TCustomDCEdit::DestroyWnd() {
  // The inner edit's window goes down with this one, so the text is read beforehand. CreateWnd
  // puts it back through RestoreText.
  FKeptText = GetText();
  TCustomControl::DestroyWnd();
}

void TCustomDCEdit::RestoreText() {
  if (!FKeptText.empty()) SetText(FKeptText);
  FKeptText.clear();
}

// The popup is topmost and would stay above other programs, so the list closes when the
// application is switched. Returning false lets the message go on.
bool TCustomDCEdit::MainWindowHook(TMessage& Message) {
  if (Message.Msg == WM_ACTIVATEAPP) CloseUp(false);
  return false;
}

// Alt+Down opens and Alt+Up accepts. Both are consumed even when nothing opens, as is Enter while
// the list is closed.
void TCustomDCEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool Alt = Shift.Contains(ssAlt);
  if (Key == VK_DOWN && Alt) {
    if (FParams1->GetVisible() && FParams1->GetKind() == bkDropDown) DropDown();
    Key = 0;
  } else if (Key == VK_UP && Alt) {
    CloseUp(true);
    Key = 0;
  } else if (Key == VK_RETURN && !FDropped) {
    Key = 0;
  }
}

// Cases that return have dealt with the message fully or called the base themselves; those that
// break still pass it to the base at the end.
void TCustomDCEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case DCM_VALIDATEEDIT: ValidateEdit(); return;
    case WM_KILLFOCUS:
      CloseUp(false);
      TCustomControl::Dispatch(Message);
      // After the base has handled the loss, so that the focus test sees the new state.
      RefreshFlat();
      return;
    case CM_MOUSEENTER:
      FMouseOutside = false;
      RefreshFlat();
      break;
    case CM_MOUSELEAVE: MouseLeft(); break;
    case WM_TIMER:
      if (Message.WParam == 1) {
        TPoint P;
        GetCursorPos(&P);
        TRect R;
        GetWindowRect(Handle(), &R);
        // The window rectangle also covers the inner edit and the buttons. While the cursor is
        // over any of them the timer keeps running, and only a real departure stops it.
        if (!R.Contains(P)) {
          FMouseOutside = true;
          FMouseLeftOnce = true;
          KillTimer(Handle(), 1);
          RefreshFlat();
        }
        return;
      }
      break;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) AdjustHeight();
      return;
    case CM_DIALOGCHAR:
      // The caption's accelerator works the control like a click.
      if (IsAccel(Word(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        if (auto* Check = dynamic_cast<TCheckEdit*>(FEdit)) Check->Toggle();
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_EXIT:
      FMouseOutside = true;
      try {
        ValidateEdit();
      } catch (...) {
        // The text stays to be mended: selected, with the focus.
        if (FEdit && FEdit->HandleAllocated()) FEdit->Perform(EM_SETSEL, 0, LPARAM(-1));
        if (CanFocus()) SetFocus();
        // Rethrowing skips the base's handling of the exit, and the caller learns that the text
        // was refused.
        throw;
      }
      RefreshFlat();
      break;
    case CM_ENTER:
      FMouseOutside = false;
      RefreshFlat();
      // Typing belongs to the inner edit, so focus that lands on the outer window is passed on.
      if (FEdit && FEdit->HandleAllocated() && GetFocus() != FEdit->Handle()) ::SetFocus(FEdit->Handle());
      break;
    case CM_VISIBLECHANGED:
      if (!GetVisible()) CloseUp(false);
      break;
    case CM_ENABLEDCHANGED:
      if (FEdit) FEdit->SetEnabled(GetEnabled());
      break;
    case CM_COLORCHANGED:
      if (FEdit) FEdit->SetColor(GetColor());
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// Sees the inner edit's messages first. It keeps some for the control or the open list, and passes
// the rest to the saved procedure, then checks whether the text has changed.
void TCustomDCEdit::EditWndProc(TMessage& Message) {
  auto Previous = [&] {
    if (FEditProc.Assigned()) FEditProc(Message);
  };
  // During destruction the parts may be half gone, so messages go straight to the edit's own
  // procedure.
  if (ComponentState().Contains(csDestroying)) return Previous();
  // What the user does inside is reported here and goes no further; what a
  // program asks (setting the text) raises to it.
  const bool Input = (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) ||
                     (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) ||
                     Message.Msg == WM_KILLFOCUS || Message.Msg == CN_KEYDOWN;
  try {
    switch (Message.Msg) {
      case WM_GETDLGCODE:
        // The arrows are the control's (Alt+Down, moving in the list); all
        // keys while the list is open.
        Previous();
        // Added after the edit's own answer, which would otherwise overwrite it.
        Message.Result |= DLGC_WANTARROWS | (FDropped ? DLGC_WANTALLKEYS : 0);
        return;
      case CN_KEYDOWN:
        if (FDropped) {
          // Zero reports the key as not handled, so it still arrives as WM_KEYDOWN and reaches the
          // list below, before the form can use it for a default button.
          Message.Result = 0;
          return;
        }
        break;
      case WM_LBUTTONDOWN:
        if (FDropped) CloseUp(false);
        // Set on the press, cleared by a drag and read on release, where a plain click may open
        // the list.
        FPlainClick = true;
        break;
      case CM_MOUSEENTER:
        FMouseOutside = false;
        RefreshFlat();
        break;
      case CM_MOUSELEAVE: MouseLeft(); break;
      case WM_MOUSEMOVE:
        // A drag selects text: no drop on that click.
        if (Message.WParam & MK_LBUTTON) FPlainClick = false;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        const bool Alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || Message.Msg == WM_SYSKEYDOWN;
        if (FDropped) {
          if (Alt && Message.WParam == VK_UP) {
            CloseUp(true);
            return;
          }
          // The focus stays in the edit while the list is open, so its keys are handed on to the
          // popup and the edit does not see them.
          FPopup->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
          return;
        }
        if (Alt && Message.WParam == VK_DOWN) {
          Word Key = VK_DOWN;
          KeyDown(Key, TShiftState{ssAlt});
          return;
        }
        if (Message.WParam == VK_RETURN) {
          // Enter checks the text at once instead of waiting for the focus to leave.
          ValidateEdit();
          return;
        }
        break;
      }
      case WM_CHAR:
      case WM_KEYUP:
        if (FDropped) {
          FPopup->Perform(Message.Msg, Message.WParam, Message.LParam);
          return;
        }
        break;
      case WM_KILLFOCUS:
        if (!FDropped) {
          HWND To = reinterpret_cast<HWND>(Message.WParam);
          TCustomForm* F = GetParentForm(this);
          // Only for focus that leaves the form altogether; moves within the form are checked by
          // CM_EXIT. No new focus window counts as leaving.
          if (F && F->GetVisible() && F->HandleAllocated() && To != F->Handle() && !IsChild(F->Handle(), To))
            ValidateEdit();
        }
        break;
      default: break;
    }
    // The text is compared around the two messages that can edit it: typed characters come as
    // WM_CHAR, but Delete only as WM_KEYDOWN. Caret keys thus raise no change.
    const AnsiString Before = (Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN) ? GetText() : AnsiString();
    Previous();
    if (Message.Msg == WM_LBUTTONUP && DropOnClick && FPlainClick && !FDropped) {
      FPlainClick = false;
      DropDown();
    }
    if ((Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN) && !FDropped && GetText() != Before) Change();
  } catch (...) {
    if (!Input || !Application) throw;
    Application->HandleException(this);
  }
}
