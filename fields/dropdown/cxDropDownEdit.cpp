/*
 * Gives an editor a popup that drops from one of its buttons, with its settings, its painting
 * state and its opening and closing. Opening has two stages: DropDown fires the init event, sizes
 * and places the window and posts CM_SHOWPOPUPWINDOW; PopupWindowShowed finishes the layout once
 * the window is up. CloseUp commits the list's choice for some reasons and hides the window, then
 * PopupWindowClosed keeps a dragged size, fires the finalize and close-up events and brings the
 * focus back. Event handlers may free the editor, so many methods hold a copy of the shared FAlive
 * flag and stop once it is false.
 */
#include "fields/dropdown/cxDropDownEdit.h"

#include "fields/base/cxEditUtils.h"
#include "fields/lists/cxInnerListBox.h"
#include "platform/forms/ControlMessages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "platform/rtl/Utf16.h"

// --- Properties.

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // The button has to exist before the next line reads the drop-down button's index, because the
  // glyph is tied to a button by that number.
  GetButtons()->AddButton()->SetKind(TcxEditButtonKind::bkDown);
  FGlyphButtonIndex = GetDropDownButtonIndex();
}

// Null when the index points at no button, which can happen because SetGlyphButtonIndex stores a
// value even if it is out of range. Assign relies on the null to leave its own glyph alone.
TBitmap* TcxCustomDropDownEditProperties::GetButtonGlyph() const {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= GetButtons()->Count()) return nullptr;
  return GetButtons()->Button(FGlyphButtonIndex)->GetGlyph();
}

bool TcxCustomDropDownEditProperties::IsButtonGlyphStored() const { return IsBitmapUsable(GetButtonGlyph()); }

// Keeps the button's kind in step with its bitmap. A usable bitmap makes the kind bkGlyph, and a
// bkGlyph button without one falls back to bkDown. A button of another kind without a usable
// bitmap keeps its kind.
void TcxCustomDropDownEditProperties::ApplyGlyphRule() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= GetButtons()->Count()) return;
  TcxEditButton* B = GetButtons()->Button(FGlyphButtonIndex);
  if (IsBitmapUsable(B->GetGlyph())) B->SetKind(TcxEditButtonKind::bkGlyph);
  else if (B->GetKind() == TcxEditButtonKind::bkGlyph) B->SetKind(TcxEditButtonKind::bkDown);
}

// The bitmap goes in before the rule runs, since the rule reads it back from the button. Setting
// an unusable bitmap therefore turns a glyph button into a plain down button. With no button at
// the index the value is dropped.
void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= GetButtons()->Count()) return;
  GetButtons()->Button(FGlyphButtonIndex)->SetGlyph(Value);
  ApplyGlyphRule();
}

// Moves the glyph to another button. Old points at the bitmap the old button holds, so the new
// button receives it before the old one is overwritten with an empty bitmap.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(int Value) {
  if (Value == FGlyphButtonIndex) return;
  const int Count = GetButtons()->Count();
  TBitmap* Old = GetButtonGlyph();
  if (Value >= 0 && Value < Count) {
    TcxEditButton* B = GetButtons()->Button(Value);
    B->SetGlyph(Old);
    B->SetKind(TcxEditButtonKind::bkGlyph);
  }
  // Runs even when the new index fits no button: going from 0 to -1 empties button 0 and gives the
  // glyph to none.
  if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Count) {
    TBitmap Empty;
    GetButtons()->Button(FGlyphButtonIndex)->SetGlyph(&Empty);
  }
  FGlyphButtonIndex = Value;
}

void TcxCustomDropDownEditProperties::SetKeepButtonPressed(bool Value) { SetAndChange(FKeepButtonPressed, Value); }

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) { SetAndChange(FPopupClientEdge, Value); }

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) { SetAndChange(FPopupSizeable, Value); }

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) { SetAndChange(FPopupSysPanelStyle, Value); }

// The number is stored as 0 left, 1 centre, 2 right, which is not the order of TAlignment, so it
// must be translated here and in the setter, never cast. SetupPopupWindow casts the horizontal
// alignment number straight to TcxPopupAlignHorz, so the numbers must also fit that type.
TAlignment TcxCustomDropDownEditProperties::GetPopupAlignment() const {
  switch (FPopupHorzAlignment) {
    case 1: return taCenter;
    case 2: return taRightJustify;
    default: return taLeftJustify;
  }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  const Byte A = Value == taCenter ? 1 : Value == taRightJustify ? 2 : 0;
  if (A == FPopupHorzAlignment) return;
  FPopupHorzAlignment = A;
  Changed();
}

// Never goes below the minimum, so with a minimum of 100 a value of 0 gives 100. It does not call
// Changed, so PopupWindowClosed can store a dragged size without setting off a round of property
// changes.
void TcxCustomDropDownEditProperties::SetPopupHeight(int Value) {
  FPopupHeight = Value < FPopupMinHeight ? FPopupMinHeight : Value;
}

// Unlike the height, a width of 0 is a value of its own and escapes the minimum. With a minimum of
// 100, 40 becomes 100, -5 becomes 0 and 0 stays 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value > 0 && Value < FPopupMinWidth) Value = FPopupMinWidth;
  FPopupWidth = Value;
}

// The height is set again to itself so that it meets the new minimum: a height of 80 rises to 120
// when the minimum becomes 120. Lowering the minimum later does not bring the 80 back.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(int Value) {
  FPopupMinHeight = Value < 0 ? 0 : Value;
  SetPopupHeight(FPopupHeight);
}

// Works as for the height, except that a width of 0 stays 0 whatever the minimum is.
void TcxCustomDropDownEditProperties::SetPopupMinWidth(int Value) {
  FPopupMinWidth = Value < 0 ? 0 : Value;
  SetPopupWidth(FPopupWidth);
}

// ApplyGlyphRule may change a button's kind, and that change may be reported back here. The flag
// lets such a nested call skip the rule but still pass the change on to the base. It is cleared on
// an exception too, or the rule would stay switched off.
void TcxCustomDropDownEditProperties::Changed() {
  if (!FInternalChanging) {
    FInternalChanging = true;
    try {
      ApplyGlyphRule();
    } catch (...) {
      FInternalChanging = false;
      throw;
    }
    FInternalChanging = false;
  }
  TcxCustomMaskEditProperties::Changed();
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomMaskEditProperties>(this, Source, [this](TcxCustomDropDownEditProperties& S) {
    // A source without a button at its glyph index gives null, and this object then keeps the
    // glyph it has.
    if (TBitmap* G = S.GetButtonGlyph()) SetButtonGlyph(G);
    FImmediateDropDown = S.FImmediateDropDown;
    FImmediatePopup = S.FImmediatePopup;
    FKeepButtonPressed = S.FKeepButtonPressed;
    FPopupAutoSize = S.FPopupAutoSize;
    FPopupClientEdge = S.FPopupClientEdge;
    FPopupDirection = S.FPopupDirection;
    // The minimums are copied before the sizes, whose setters clamp against them. With an old
    // minimum of 200 and a source height of 100 with minimum 50, the other order would leave the
    // height at 200.
    FPopupMinHeight = S.FPopupMinHeight;
    FPopupMinWidth = S.FPopupMinWidth;
    SetPopupHeight(S.FPopupHeight);
    FPopupHorzAlignment = S.FPopupHorzAlignment;
    FPopupSizeable = S.FPopupSizeable;
    FPopupSysPanelStyle = S.FPopupSysPanelStyle;
    FPopupVertAlignment = S.FPopupVertAlignment;
    SetPopupWidth(S.FPopupWidth);
    FPostPopupValueOnTab = S.FPostPopupValueOnTab;
    OnCloseReason = S.OnCloseReason;
    OnCloseQuery = S.OnCloseQuery;
    OnCloseUp = S.OnCloseUp;
    OnFinalizePopup = S.OnFinalizePopup;
    OnInitPopup = S.OnInitPopup;
    OnPopup = S.OnPopup;
  });
}

// Descendants override this to name their own window class. The editor deletes the window itself,
// in InitializeEdit when it makes a new one and in its destructor.
TcxCustomEditPopupWindow* TcxCustomDropDownEditProperties::CreatePopupWindow(TControl* AOwner) const {
  return new TcxCustomEditPopupWindow(AOwner);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomDropDownEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                       bool AIsInplace,
                                                                                       bool AEmptyDisplay) {
  // The mask kind's view data serves as the model for the drop-down kind. It is a temporary that
  // dies at the end of this statement, so the result must not hold on to it.
  return CreateTextViewDataLike<TcxCustomDropDownEditViewData>(
      *TcxCustomMaskEditProperties::CreateViewData(AStyle, AIsInplace, AEmptyDisplay), this, AStyle, AIsInplace);
}

// --- View data.

bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo*, int AIndex) const {
  // While the popup is open under a hot pointer the drop-down button refuses a press. RefreshState
  // counts on this: no pressed button although the pointer is on the drop-down button is how it
  // knows the click that closes the popup.
  auto* P = static_cast<TcxCustomDropDownEditProperties*>(Properties);
  return !(HotAndPopup && AIndex == P->GetDropDownButtonIndex());
}

bool TcxCustomDropDownEditViewData::IsButtonPressedByEditor(TcxCustomEditViewInfo* AViewInfo, int AIndex) const {
  if (TcxCustomTextEditViewData::IsButtonPressedByEditor(AViewInfo, AIndex)) return true;
  auto* P = static_cast<TcxCustomDropDownEditProperties*>(Properties);
  // Edit is tested because a view can be painted without a live editor, and then no popup can hold
  // the button down.
  return Edit && (IsPopupOpen || HotAndPopup) && P->GetKeepButtonPressed() && AIndex == P->GetDropDownButtonIndex();
}

void TcxCustomDropDownEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                                    TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                                    bool AIsMouseEvent) {
  // The base runs first, as the highlight below is worked out from the Focused, PopupOpen and
  // InnerEditShown values found in the view afterwards.
  TcxCustomTextEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  auto* DP = dynamic_cast<TcxCustomDropDownEditProperties*>(Properties);
  // Only a standalone editor with editing style 2 goes on. In other cases the highlight stays as
  // the base left it.
  if (!V || !DP || IsInplace || DP->GetEditingStyle() != 2) return;
  auto* TE = dynamic_cast<TcxCustomTextEdit*>(Edit);
  // A selected completion already marks part of the text, so the whole field is not highlighted on
  // top of it.
  if (DP->GetFixedListSelection() && TE && TE->IsCompletionSelected()) return;
  V->Highlighted = V->Focused && !V->PopupOpen && !V->InnerEditShown;
}

// --- The popup controls' look and feel.

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {}

// An in-place editor takes the kind from its style. A standalone one derives it from how its first
// button is painted, so the controls in the popup match the button; with no view or no buttons the
// standard look is used.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::GetEffectiveKind() const {
  if (FEdit->IsInplace()) return FEdit->GetStyle()->GetLookAndFeel()->GetKind();
  TcxCustomEditViewInfo* V = FEdit->EditViewInfo();
  if (!V || V->Buttons.empty()) return lfStandard;
  switch (V->Buttons[0]->Style) {
    case TcxEditButtonStyle::btsFlat:
    case TcxEditButtonStyle::btsSimple:
    case TcxEditButtonStyle::btsHotFlat: return lfFlat;
    case TcxEditButtonStyle::btsUltraFlat: return lfUltraFlat;
    case TcxEditButtonStyle::btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

bool TcxEditPopupControlLookAndFeel::GetEffectiveNativeStyle() const {
  TcxCustomEditViewInfo* V = FEdit->EditViewInfo();
  return V && V->NativeStyle;
}

// RefreshState calls this again and again, so both values are compared first and the setters run
// only when at least one differs. Without that, unchanged calls would go through the setters each
// time.
void TcxEditPopupControlLookAndFeel::Refresh() {
  const TcxLookAndFeelKind K = GetEffectiveKind();
  const bool N = GetEffectiveNativeStyle();
  TcxLookAndFeelValues Changed = 0;
  if (K != GetKind()) Changed |= lfvBit(lfvKind);
  if (N != GetNativeStyle()) Changed |= lfvBit(lfvNativeStyle);
  if (!Changed) return;
  SetKind(K);
  SetNativeStyle(N);
}

// --- The editor.

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace) {
  // While this constructor runs, virtual calls stop at this class, so a descendant's
  // GetPropertiesClass is not reached yet. The popup window made here can be replaced by a later
  // InitializeEdit.
  InitializeEdit();
  NewModeForProperties();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  *FAlive = false;
  // FAlive is already false here, so the waiting show message is removed without PopupWindowClosed
  // being run on a half-destroyed editor.
  CancelPendingDropDown();
  if (FPopupWindow) {
    TcxCustomEditPopupWindow* P = FPopupWindow;
    // The member is cleared and the handlers are detached before the window is hidden. Otherwise
    // hiding it would call back into an editor that is being destroyed, and IsPopupOpen would
    // still look at the window.
    FPopupWindow = nullptr;
    P->OnClosed = TNotifyEvent();
    P->OnClosing = TNotifyEvent();
    P->OnShowed = TNotifyEvent();
    P->OnShowing = TNotifyEvent();
    P->OnCloseQuery = TCloseQueryEvent();
    P->HidePopup();
    delete P;
  }
  // The look and feel keeps a pointer to this editor and reads its view, so it goes while the base
  // parts still exist.
  FPopupControlsLookAndFeel.reset();
}

void TcxCustomDropDownEdit::BeforeDestruction() {
  TcxCustomMaskEdit::BeforeDestruction();
}

// May run more than once. The window is made anew on each run outside the designer while the popup
// is closed; an open popup keeps its window. The look and feel is made just once.
void TcxCustomDropDownEdit::InitializeEdit() {
  TcxCustomMaskEdit::InitializeEdit();
  // Each run makes the window of the class the properties name now.
  if (!ComponentState().Contains(csDesigning) && !IsPopupOpen()) {
    delete FPopupWindow;
    FPopupWindow = nullptr;
    CreatePopupWindow();
  }
  if (!FPopupControlsLookAndFeel) {
    FPopupControlsLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
    FPopupControlsLookAndFeel->OnChanged =
        TcxLookAndFeelChangedEvent(this, &TcxCustomDropDownEdit::PopupLookAndFeelChanged);
  }
}

void TcxCustomDropDownEdit::CreatePopupWindow() {
  // The properties of a kind may name another window class: the window is
  // made again when a later InitializeEdit names one.
  FPopupWindow = ActiveDropDownProperties()->CreatePopupWindow(this);
  FPopupWindow->SetCaptureFocus(ActiveDropDownProperties()->PopupTakesFocus());
  FPopupWindow->SetTopMost(!IsInplace());
  FPopupWindow->SetBiDiMode(GetBiDiMode());
  // From here on the window reports to the editor through these five events. The destructor
  // detaches the same five, so a handler added here must be detached there too.
  FPopupWindow->OnCloseQuery = TCloseQueryEvent(this, &TcxCustomDropDownEdit::PopupWindowCloseQuery);
  FPopupWindow->OnClosed = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowClosed);
  FPopupWindow->OnClosing = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowClosing);
  FPopupWindow->OnShowed = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShowed);
  FPopupWindow->OnShowing = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShowing);
}

bool TcxCustomDropDownEdit::IsClickKey(Word AKey, TShiftState AShift) const {
  if (TcxCustomMaskEdit::IsClickKey(AKey, AShift)) return true;
  if (!IsInplace() || !IsPopupOpen()) return false;
  // For an in-place editor with its popup open, keys held with Alt or Ctrl count, as do codes
  // outside 32 to 255. Return (13) passes, while a plain Down arrow (40) does not unless the base
  // accepts it.
  return AShift.Contains(ssAlt) || AShift.Contains(ssCtrl) || AKey < 32 || AKey > 255;
}

bool TcxCustomDropDownEdit::IsPopupOpen() const { return FPopupWindow && IsPopupWindowOpen(FPopupWindow); }

// The focus may sit in the popup, so the editor counts as focused as long as the popup is open.
// MouseDown asks the base version when it needs the editor's own focus.
bool TcxCustomDropDownEdit::Focused() const { return TcxCustomMaskEdit::Focused() || IsPopupOpen(); }

// Between the post in DropDown and the arrival of the message IsPopupOpen is still false. This
// check closes that gap, so a second request to open does not post a second message. The message
// is only looked at and stays in the queue.
bool TcxCustomDropDownEdit::HasShowMessageQueued() const {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  MSG M;
  return PeekMessageA(&M, FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_NOREMOVE) != 0;
}

void TcxCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (Value == IsPopupOpen()) return;
  if (!Value) {
    CloseUp(pcrNone);
    return;
  }
  if (!HasShowMessageQueued()) DropDown();
}

// Prepares the popup and asks for it to be shown; it is not open yet when this returns.
void TcxCustomDropDownEdit::DropDown() {
  if (!HandleAllocated() || !IsWindowVisible(Handle()) || !FPopupWindow) return;
  // The init event comes before CanDropDown because its handler may supply the very content that
  // CanDropDown looks for. If opening is refused, DoFinalizePopup closes what the init event
  // began.
  DoInitPopup();
  if (!CanDropDown()) {
    DoFinalizePopup();
    return;
  }
  InitializePopupWindow();
  // The handle must exist, since the message is posted to the popup window itself.
  FPopupWindow->HandleNeeded();
  FPopupWindow->SetFocusControl(GetPopupFocusedControl());
  // The message is posted, so the key or mouse message being handled now finishes first. It also
  // lets CancelPendingDropDown take the request back.
  PostMessageA(FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::CancelPendingDropDown() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG M;
  // A popup that was prepared but never shown still needs its finalize step and a cleared state,
  // so PopupWindowClosed runs as if it had been open.
  if (PeekMessageA(&M, FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_REMOVE))
    if (*FAlive) PopupWindowClosed(FPopupWindow);
}

// Each step uses the result of the one before: the list and settings give the size, the size gives
// the position, and the bounds give the client area in which the content is placed.
// PropertiesChanged runs the whole sequence again on an open popup.
void TcxCustomDropDownEdit::InitializePopupWindow() {
  FPopupWindow->SetCaptureFocus(ActiveDropDownProperties()->PopupTakesFocus());
  PrepareLookupList();
  SetupPopupWindow();
  FPopupWindow->CalcPopupSize();
  TPoint P;
  FPopupWindow->CalcPosition(P);
  FPopupWindow->CorrectBounds(P);
  FPopupWindow->SetBounds(P.X, P.Y, FPopupWindow->GetWidth(), FPopupWindow->GetHeight());
  FPopupWindow->CalculateViewInfo();
  PositionPopupContent(FPopupWindow->PopupViewInfo()->ClientRect);
  FPopupWindow->UpdateWindowRegion();
  // The popup looks like part of the form it drops from.
  if (TCustomForm* F = GetParentForm(this)) {
    FPopupWindow->SetAlphaBlend(F->GetAlphaBlend());
    FPopupWindow->SetAlphaBlendValue(F->GetAlphaBlendValue());
    FPopupWindow->SetTransparentColor(F->GetTransparentColor());
    FPopupWindow->SetTransparentColorValue(F->GetTransparentColorValue());
  }
}

void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  TcxCustomEditPopupWindow* W = FPopupWindow;
  W->OwnerParent = GetParent();
  W->Direction = P->GetPopupDirection() == 0 ? pdHorizontal : pdVertical;
  W->AlignHorz = TcxPopupAlignHorz(P->GetPopupHorzAlignment());
  W->AlignVert = TcxPopupAlignVert(P->GetPopupVertAlignment() == 0 ? pavTop
                                   : P->GetPopupVertAlignment() == 1 ? pavCenter
                                                                      : pavBottom);
  W->SetClientEdge(P->GetPopupClientEdge());
  W->SetMinHeight(P->GetPopupMinHeight());
  W->SetMinWidth(P->GetPopupMinWidth());
  W->SetAutoSize(P->GetPopupAutoSize());
  W->SetSizeable(P->GetPopupSizeable());
  W->SetSysPanelStyle(P->GetPopupSysPanelStyle());
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place editor with a sizeable popup takes the size from its edit data, where
  // PopupWindowClosed puts a dragged size. Other editors keep the size in the properties.
  if (IsInplace() && P->GetPopupSizeable() && Data) {
    W->SetPopupWidth(Data->PopupWidth);
    W->SetPopupHeight(Data->PopupHeight);
  } else {
    W->SetPopupWidth(P->GetPopupWidth());
    W->SetPopupHeight(P->GetPopupHeight());
  }
  auto* Style = static_cast<TcxCustomEditStyle*>(ActiveStyle());
  W->SetCloseButton(Style->GetPopupStyleValue());
  TcxCustomEditViewInfo* V = EditViewInfo();
  W->SetBorderStyle(V->PopupBorderStyle);
  W->SetNativeStyle(V->NativeStyle);
  W->SetShadow(V->Shadow);
}

// Gives the area the popup belongs to, in the parent's coordinates. An area from 0 to 80 in an
// editor whose Left is 100 becomes 100 to 180, or 100 to 183 with a shadow.
TRect TcxCustomDropDownEdit::GetPopupOwnerRect() const {
  TRect R = IsInplace() && !EditViewInfo()->Bounds.IsEmpty() ? EditViewInfo()->Bounds : GetHotTrackArea();
  if (HasShadow()) R.Right += 3;
  R.Left += GetLeft();
  R.Right += GetLeft();
  R.Top += GetTop();
  R.Bottom += GetTop();
  return R;
}

void TcxCustomDropDownEdit::PositionPopupContent(const TRect& AClientRect) {
  if (TcxCustomTextEditLookupData* L = LookupData(); L && ActiveDropDownProperties()->UsesLookupItems())
    if (L->GetListControl()) L->SetListBounds(AClientRect);
}

// Puts the lookup list into the popup window. It runs when the editor's handle is created and
// again before each showing, and does nothing in the designer or for a kind whose HasPopupWindow
// is false, such as the popup edit.
void TcxCustomDropDownEdit::PrepareLookupList() {
  if (TcxCustomTextEditLookupData* L = LookupData();
      L && !ComponentState().Contains(csDesigning) && ActiveDropDownProperties()->HasPopupWindow() && FPopupWindow)
    L->PrepareList(FPopupWindow);
}

// The inner control keeps the focus unless the popup takes it and there is a list to receive it.
// The result may be null, and the key handlers test for that.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() {
  TWinControl* C = InnerControl();
  if (TcxCustomTextEditLookupData* L = LookupData();
      L && ActiveDropDownProperties()->HasPopupWindow() && ActiveDropDownProperties()->PopupTakesFocus())
    if (TWinControl* List = L->GetListControl()) C = List;
  return C;
}

// FPopupInitialized pairs this with DoFinalizePopup: a second call does nothing until the first
// has been finalized. If a handler throws, the flag is taken back so that the next attempt fires
// the event again.
void TcxCustomDropDownEdit::DoInitPopup() {
  if (FPopupInitialized) return;
  FPopupInitialized = true;
  try {
    if (OwnDropDownProperties()->OnInitPopup.Assigned()) OwnDropDownProperties()->OnInitPopup(this);
    // With a repository item, the active properties' handler runs after the own one. The other
    // popup events follow the same order.
    if (GetRepositoryItem() && ActiveDropDownProperties()->OnInitPopup.Assigned())
      ActiveDropDownProperties()->OnInitPopup(this);
  } catch (...) {
    FPopupInitialized = false;
    throw;
  }
  if (TcxCustomTextEditLookupData* L = LookupData(); L && ActiveDropDownProperties()->UsesLookupItems())
    L->ListHookA();
}

void TcxCustomDropDownEdit::DoFinalizePopup() {
  if (!FPopupInitialized) return;
  // Cleared before the handlers run, so a handler that leads back here does not fire the event
  // twice.
  FPopupInitialized = false;
  if (TcxCustomTextEditLookupData* L = LookupData(); L && ActiveDropDownProperties()->UsesLookupItems())
    L->HighlightCurrentKey();
  if (OwnDropDownProperties()->OnFinalizePopup.Assigned()) OwnDropDownProperties()->OnFinalizePopup(this);
  if (GetRepositoryItem() && ActiveDropDownProperties()->OnFinalizePopup.Assigned())
    ActiveDropDownProperties()->OnFinalizePopup(this);
}

void TcxCustomDropDownEdit::DoPopup() {
  // Reset on each showing, so that a window closed by other means than CloseUp reports pcrNone and
  // not the reason of the time before.
  FCloseUpReason = pcrNone;
  if (OwnDropDownProperties()->OnPopup.Assigned()) OwnDropDownProperties()->OnPopup(this);
  if (GetRepositoryItem() && ActiveDropDownProperties()->OnPopup.Assigned()) ActiveDropDownProperties()->OnPopup(this);
}

void TcxCustomDropDownEdit::DoCloseUp() {
  DoClosePopup(FCloseUpReason);
  if (OwnDropDownProperties()->OnCloseUp.Assigned()) OwnDropDownProperties()->OnCloseUp(this);
  if (GetRepositoryItem() && ActiveDropDownProperties()->OnCloseUp.Assigned())
    ActiveDropDownProperties()->OnCloseUp(this);
}

template <typename F>
bool TcxCustomDropDownEdit::WithChangeEventsLocked(F AStep) {
  // A copy of the shared pointer, not a reference to the member: the flag must outlive the editor
  // if the step frees it. The result is false when the editor is gone, and the caller must then
  // touch no member.
  const std::shared_ptr<bool> Alive = FAlive;
  LockChangeEvents(true);
  try {
    AStep();
  } catch (...) {
    if (*Alive) LockChangeEvents(false);
    throw;
  }
  if (!*Alive) return false;
  // Unlocking fires the deferred change events, whose handlers may free us.
  LockChangeEvents(false);
  return *Alive;
}

// Tab, toggle and accept commit the highlighted item and may post the value; other reasons only
// hide the window. For example, pcrCancel and pcrNone leave the edit value as it is.
void TcxCustomDropDownEdit::CloseUp(Byte AReason) {
  if (!IsPopupOpen()) return;
  const std::shared_ptr<bool> Alive = FAlive;
  const bool Lived = WithChangeEventsLocked([&] {
    // Leaves the locked step only; the window is still hidden below.
    if (AReason != pcrTab && AReason != pcrToggle && AReason != pcrAccept) return;
    TcxCustomTextEditLookupData* L = LookupData();
    if (L && ActiveDropDownProperties()->UsesLookupItems()) {
      const int Before = L->KeyIndex();
      LockClick(true);
      L->CommitHighlight();
      LockClick(false);
      // The key moved inside CommitHighlight with the clicks locked, so
      // nothing on the way has clicked for it.
      if (GetModifiedAfterEnter() && L->KeyIndex() != Before) ModifiedAfterEnterAndClick();
      if (!*Alive) return;
    }
    // Kinds that post after closing are skipped here and served in PopupWindowClosed.
    if (!ActiveDropDownProperties()->PostsValueAfterClose() && ActiveProperties()->ImmediatePost && IsInEditMode())
      PostEditValue(true);
  });
  if (!Lived || !*Alive || !FPopupWindow) return;
  // Set just before hiding, because DoCloseUp reads it when the closed event arrives.
  FCloseUpReason = AReason;
  FPopupWindow->HidePopup();
}

void TcxCustomDropDownEdit::ModifiedAfterEnterAndClick() {
  // The modified flag is set before the click, so a click handler already finds the editor
  // modified.
  SetModifiedAfterEnter(true);
  Click();
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) {
  if (OwnDropDownProperties()->OnCloseQuery.Assigned()) OwnDropDownProperties()->OnCloseQuery(this, CanClose);
  // Both handlers share one CanClose, so the repository item's handler sees the first answer and
  // can overrule it.
  if (GetRepositoryItem() && ActiveDropDownProperties()->OnCloseQuery.Assigned())
    ActiveDropDownProperties()->OnCloseQuery(this, CanClose);
}

void TcxCustomDropDownEdit::PopupWindowShowed(TObject*) {
  const std::shared_ptr<bool> Alive = FAlive;
  RefreshStateAtCursor(false);
  FPopupWindow->CalculateViewInfo();
  PositionPopupContent(FPopupWindow->PopupViewInfo()->ClientRect);
  DoPopup();
  if (!*Alive) return;
  RefreshDisplayValue();
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  if (TcxCustomTextEditLookupData* L = LookupData(); L && P->UsesLookupItems() && IsCompletionSelected() &&
                                                     P->GetImmediateDropDown() && P->PopupTakesFocus()) {
    // The completed part is selected, so the text in front of the selection is what was typed.
    // With "Monday" completed from "Mo", SelStart is 2 and "Mo" is passed on. The clamp keeps a
    // position beyond the text from cutting out of range.
    const AnsiString T = GetText();
    L->ListHookB(T.substr(0, size_t(std::clamp<Integer>(GetSelStart(), 0, Integer(T.size())))));
  }
  // Only a drag made after this point counts as a size chosen by the user.
  PopupSizeChangedByMouse = false;
  if (HandleAllocated()) Invalidate();
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  const std::shared_ptr<bool> Alive = FAlive;
  // Closed by a press on the drop-down button: that press must not open it again.
  FClosedByButtonPress = false;
  // The high bit of GetKeyState means that the button is down now, so the popup is closing during
  // a press. If the pointer is on the drop-down button, DoButtonDown must ignore that press.
  if ((GetKeyState(VK_LBUTTON) & 0x8000) && HandleAllocated() && EditViewInfo()) {
    TPoint P;
    GetCursorPos(&P);
    P = ScreenToClient(P);
    const int I = ActiveDropDownProperties()->GetDropDownButtonIndex();
    auto& B = EditViewInfo()->Buttons;
    FClosedByButtonPress = I >= 0 && I < int(B.size()) && B[I]->Bounds.Contains(P);
  }
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  // A size the user dragged is kept for the next showing: with the edit data for an in-place
  // editor, in the properties otherwise.
  if (P->GetPopupSizeable() && PopupSizeChangedByMouse && FPopupWindow) {
    if (IsInplace()) {
      if (auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) {
        Data->PopupSizeSet = true;
        Data->PopupWidth = FPopupWindow->GetWidth();
        Data->PopupHeight = FPopupWindow->GetHeight();
      }
    } else {
      P->SetPopupWidth(FPopupWindow->GetWidth());
      P->SetPopupHeight(FPopupWindow->GetHeight());
    }
  }
  // The finalize event comes before the close-up event, and both come before the value is posted
  // below, so a handler can still change what gets posted.
  DoFinalizePopup();
  if (!*Alive) return;
  if (P->GetEditingStyle() == 2) RefreshStateAtCursor(false);
  DoCloseUp();
  if (!*Alive) return;
  const bool Lived = WithChangeEventsLocked([&] {
    // The text is validated before it is posted; a failed validation leaves the value unposted.
    if (P->PostsValueAfterClose() && ActiveProperties()->ImmediatePost && IsInEditMode() && ValidateEdit(true))
      PostEditValue(false);
  });
  if (!Lived || !*Alive) return;
  // A click in a passive popup's list may have focused the list: the
  // focus comes back to the editor.
  if (FPopupWindow && IsControlWindow(FPopupWindow, GetFocus(), true) && CanFocus()) SetFocus();
  if (!*Alive) return;
  RefreshStateAtCursor(false);
  if (HandleAllocated()) Invalidate();
}

void TcxCustomDropDownEdit::UpdateHotAndPopupState() {
  // Hot here also when the focused look hides the hot state: the pointer
  // over the editor counts.
  bool Over = (EditViewInfo()->ContainerState & cxcs::Hot) != 0;
  // The cursor is asked only when the view does not say hot, and only with a handle, since
  // ScreenToClient needs one.
  if (!Over && HandleAllocated()) {
    TPoint P;
    GetCursorPos(&P);
    Over = GetHotTrackArea().Contains(ScreenToClient(P));
  }
  FHotAndPopup = IsPopupOpen() && Over;
}

// Runs from the CM_SYNCPOPUPLIST message that a paste posts. If the popup did not open in the
// meantime there is nothing to match, and it returns.
void TcxCustomDropDownEdit::SyncPopupListWithText() {
  if (!IsPopupOpen()) return;
  TcxCustomTextEditLookupData* L = LookupData();
  if (!L) return;
  const std::shared_ptr<bool> Alive = FAlive;
  const int Before = L->KeyIndex();
  // Clicks are held back while the list moves, and one click is sent afterwards only if the key
  // really changed.
  LockClick(true);
  L->SyncWithEditText();
  LockClick(false);
  if (L->KeyIndex() != Before) ModifiedAfterEnterAndClick();
  if (!*Alive) return;
  const int Style = ActiveTextProperties()->GetEditingStyle();
  if (Style == 0) {
    AnsiString T;
    CurrentDisplayText(T);
    const WideString Chars = GetWideText();
    // Characters the code page lacks count one position each, as in the
    // inner edit; an ANSI text's length is its bytes' as ever.
    const Integer Length = Chars == AnsiToWide(T) ? Integer(T.size()) : Integer(Chars.size());
    // With style 0 the text counts as found only when the caret stands at its end and an item has
    // these characters. A caret in the middle means that the user is editing, not searching.
    SetFindSelection(GetSelStart() == Length && L->HasItemChars(T, Chars));
  } else if (Style == 2)
    SetFindSelection(true);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomDropDownEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> D = TcxCustomMaskEdit::CreateViewData();
  if (auto* DD = dynamic_cast<TcxCustomDropDownEditViewData*>(D.get())) {
    // View data gets its own copy of these two flags here, and CanPressButton and
    // IsButtonPressedByEditor decide by them.
    DD->IsPopupOpen = IsPopupOpen();
    DD->HotAndPopup = FHotAndPopup;
  }
  return D;
}

bool TcxCustomDropDownEdit::RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) {
  const std::shared_ptr<bool> Alive = FAlive;
  // Taken before the base call, which may open the popup through a button press. Closing needs the
  // popup open both before and after, so the press that opened it cannot close it again.
  const bool WasOpen = IsPopupOpen();
  const bool Result = TcxCustomMaskEdit::RefreshState(P, AButton, AShift, AIsMouseEvent);
  if (!*Alive) return Result;
  // A press on the drop-down button while the popup is open presses no
  // button (the button is refused while hot): the second click closes.
  // The release of the press that opened it is no second click, wherever
  // it arrives (an X server sends it to the editor that grabbed the pointer).
  const bool Released = AIsMouseEvent && AButton == 1 && !AShift.Contains(ssLeft);
  // Read before the next line clears the flag.
  const bool OpeningRelease = Released && FOpenedByPress;
  if (Released) FOpenedByPress = FClosedByButtonPress = false;
  if (WasOpen && IsPopupOpen() && AIsMouseEvent && AButton == 1 && !OpeningRelease &&
      EditViewInfo()->PressedButton < 0) {
    const int I = ActiveDropDownProperties()->GetDropDownButtonIndex();
    auto& B = EditViewInfo()->Buttons;
    if (I >= 0 && I < int(B.size()) && B[I]->Bounds.Contains(P)) CloseUp(pcrNone);
  }
  if (!*Alive) return Result;
  // Left-button events leave the flag alone, so the press is judged by the state the popup had
  // before the click.
  if (AIsMouseEvent && AButton != 1) UpdateHotAndPopupState();
  if (FPopupControlsLookAndFeel && HandleAllocated()) FPopupControlsLookAndFeel->Refresh();
  return Result;
}

void TcxCustomDropDownEdit::DoButtonDown(int AIndex) {
  TcxCustomMaskEdit::DoButtonDown(AIndex);
  if (AIndex == ActiveDropDownProperties()->GetDropDownButtonIndex() && !IsPopupOpen()) {
    // The press that has just closed the popup is used up here, once; the next one opens it again.
    if (FClosedByButtonPress) {
      FClosedByButtonPress = false;
      return;
    }
    // Set before opening, so that RefreshState recognises the release belonging to this press and
    // does not take it for a closing click.
    FOpenedByPress = true;
    SetDroppedDown(true);
  }
}

void TcxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  // F4 counts only without Alt, as Alt+F4 belongs to the system for closing the window.
  if (((Key == VK_UP || Key == VK_DOWN) && Alt) || (Key == VK_F4 && !Alt)) {
    if (IsPopupOpen()) CloseUp(pcrToggle);
    else SetDroppedDown(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !Alt && IsPopupOpen()) {
    const std::shared_ptr<bool> Alive = FAlive;
    SetPopupJustClosed(true);
    FUserAction = true;
    try {
      // Return accepts the popup's choice only if DoEditing allows editing; otherwise it closes
      // like Escape.
      if (Key == VK_RETURN) CloseUp(DoEditing() ? pcrAccept : pcrCancel);
      else CloseUp(pcrCancel);
    } catch (...) {
      if (*Alive) FUserAction = false;
      throw;
    }
    if (!*Alive) return;
    FUserAction = false;
    // The key is used up only if the popup really closed. If it is still open, for instance
    // because a close query refused, the key goes on to the base.
    if (!IsPopupOpen()) {
      if (Key == VK_ESCAPE && GetCapture()) ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::DoEditKeyPress(char& Key) {
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  // Codes from 32 up are characters; control keys such as Backspace (8) open nothing. The cast to
  // Byte keeps characters above 127 from turning negative and failing the test.
  if (Byte(Key) >= 32 && P->GetImmediateDropDown() && !IsPopupOpen()) SetDroppedDown(true);
  if (P->PopupTakesFocus() && Key != '\r' && CanDropDown() && GetPopupFocusedControl() && FPopupWindow &&
      FPopupWindow->HandleAllocated()) {
    // Posted behind the show message that SetDroppedDown may just have queued for the same window,
    // so the character arrives after the request to open. Return is kept for the editor.
    PostMessageA(FPopupWindow->Handle(), CM_POPUPSENDCHAR, WPARAM(Byte(Key)), 0);
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

bool TcxCustomDropDownEdit::TakeTypedWideChar(const WideString& AChar) {
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  const std::shared_ptr<bool> Alive = FAlive;
  if (P->GetImmediateDropDown() && !IsPopupOpen()) SetDroppedDown(true);
  // True tells the caller that the character was taken, so it does not go on with an editor that
  // no longer exists.
  if (!*Alive) return true;
  if (P->PopupTakesFocus() && CanDropDown() && GetPopupFocusedControl() && FPopupWindow &&
      FPopupWindow->HandleAllocated() && !AChar.empty()) {
    const WPARAM Code = CodePointAt(AChar, 0);
    // LParam is 1 for a code point, as here, and 0 for the single byte sent by DoEditKeyPress and
    // ActivateByKey.
    PostMessageA(FPopupWindow->Handle(), CM_POPUPSENDCHAR, Code, 1);
    return true;
  }
  return TcxCustomMaskEdit::TakeTypedWideChar(AChar);
}

void TcxCustomDropDownEdit::DoBeforeTabNavigation(TShiftState Shift) {
  // Closes with pcrTab, which commits the highlighted item, before the focus moves. Without this
  // setting the popup is left to DoExit, whose pcrNone commits nothing.
  if (IsPopupOpen() && ActiveDropDownProperties()->GetPostPopupValueOnTab()) CloseUp(pcrTab);
  TcxCustomMaskEdit::DoBeforeTabNavigation(Shift);
}

void TcxCustomDropDownEdit::DoExit() {
  const std::shared_ptr<bool> Alive = FAlive;
  CloseUp(pcrNone);
  if (!*Alive) return;
  FocusModified();
  if (!*Alive) return;
  TcxCustomMaskEdit::DoExit();
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, AWheelDelta, AMousePos)) return true;
  if (!CanNavigateLookupItems(true) || !IsPopupOpen() || !ActiveDropDownProperties()->UsesLookupItems()) return false;
  TcxCustomTextEditLookupData* L = LookupData();
  if (!L || L->IsEmpty() || !L->GetListControl()) return false;
  TWinControl* List = L->GetListControl();
  // The wheel message is handed to the list with its signed step in the high word: -120 travels as
  // 0xFF88.
  if (List->HandleAllocated())
    SendMessageA(List->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, Word(short(AWheelDelta))),
                 MAKELPARAM(Word(AMousePos.X), Word(AMousePos.Y)));
  return true;
}

void TcxCustomDropDownEdit::FocusModified() {
  // Only a popup that leaves the focus in the editor is checked. It closes once the focus is
  // neither in the editor, its inner control nor the popup. A popup that takes the focus would
  // fail this test by design.
  if (!ActiveDropDownProperties()->PopupTakesFocus() && IsPopupOpen()) {
    TWinControl* Inner = InnerControl();
    const HWND F = GetFocus();
    const bool InnerFocused = Inner && Inner->HandleAllocated() && F == Inner->Handle();
    const bool InPopup = IsControlWindow(FPopupWindow, F, true);
    if (!InnerFocused && !InPopup && !(HandleAllocated() && F == Handle())) CloseUp(pcrNone);
  }
  TcxCustomMaskEdit::FocusModified();
}

bool TcxCustomDropDownEdit::CanNavigateLookupItems(bool AWheel) const {
  if (IsInnerEditMissing()) return false;
  // An in-place editor steps through its items by key only while the popup is open. The wheel
  // passes here, though DoMouseWheel itself asks for an open popup before it sends the message to
  // the list.
  if (IsInplace() && !AWheel) return IsPopupOpen();
  return true;
}

namespace {
// Serves as the class value returned below: calling it makes edit data that has room for the
// popup's size.
TcxCustomEditData* NewDropDownEditData(TcxCustomEdit* AEdit) { return new TcxCustomDropDownEditData(AEdit); }
}  // namespace

TcxCustomEditDataClass TcxCustomDropDownEdit::GetEditDataClass() const { return &NewDropDownEditData; }

void TcxCustomDropDownEdit::ReleaseInnerEditData() {
  if (auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) {
    // Back to the size in the properties, because SetupPopupWindow reads the size from this data
    // for an in-place sizeable popup whether or not a user has set it.
    Data->PopupSizeSet = false;
    Data->PopupWidth = ActiveDropDownProperties()->GetPopupWidth();
    Data->PopupHeight = ActiveDropDownProperties()->GetPopupHeight();
  }
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // The mark for a user-set size lives in the edit data between activations; Deactivate writes it
  // back.
  PopupSizeChanged = Data && Data->PopupSizeSet && ActiveDropDownProperties()->GetPopupSizeable();
  if (ActiveDropDownProperties()->GetImmediatePopup()) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(AKey, AEditData);
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  // A key that can be replayed reaches DoEditKeyPress, which opens the popup and forwards the
  // character itself. Only a key that is not replayed needs both done here, or it would be handled
  // twice.
  const bool Replayed = CanReplayKey(AKey);
  if (Byte(AKey) >= 32 && P->GetImmediateDropDown() && !P->GetImmediatePopup() && !Replayed) SetDroppedDown(true);
  if (!Replayed && CanDropDown() && GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessageA(FPopupWindow->Handle(), CM_POPUPSENDCHAR, WPARAM(Byte(AKey)), 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) {
  // Tells MouseDown that this click activates the editor, so that it does not drop the popup down
  // as well.
  FActivatingByMouse = true;
  try {
    TcxCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
  } catch (...) {
    FActivatingByMouse = false;
    throw;
  }
  FActivatingByMouse = false;
}

bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(pcrNone);
  if (auto* Data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) Data->PopupSizeSet = PopupSizeChanged;
  const bool Result = TcxCustomMaskEdit::Deactivate();
  // CloseUp does nothing for a popup that is asked for but not yet shown, so the waiting message
  // is removed separately. Otherwise the popup would appear for an editor no longer in use.
  CancelPendingDropDown();
  return Result;
}

void TcxCustomDropDownEdit::ApplyStyleToControl(TObject* Sender) {
  if (HandleAllocated() && FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->Refresh();
  TcxCustomMaskEdit::ApplyStyleToControl(Sender);
}

void TcxCustomDropDownEdit::DestroyWnd() {
  if (FPopupWindow) {
    CloseUp(pcrNone);
    // Needed when the popup was prepared but never shown, as CloseUp returns at once then. After a
    // normal close the event has already fired and this does nothing.
    DoFinalizePopup();
    if (FPopupWindow->HandleAllocated()) FPopupWindow->DestroyPopupHandle();
  }
  TcxCustomMaskEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  if (FPopupWindow && !ActiveDropDownProperties()->GetPopupSizeable()) PopupSizeChanged = false;
  // An open popup takes on the new settings at once, with its size and place worked out again.
  if (IsPopupOpen()) InitializePopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  // Only a paste made by the user may open the popup; one made by code goes straight to the base.
  if (!FUserAction) {
    TcxCustomMaskEdit::PasteFromClipboard();
    return;
  }
  // The characters too: a word pasted over another may have its ANSI form.
  AnsiString Before, After;
  CurrentDisplayText(Before);
  const WideString CharsBefore = GetWideText();
  TcxCustomMaskEdit::PasteFromClipboard();
  CurrentDisplayText(After);
  const bool Changed = Before != After || CharsBefore != GetWideText();
  if (Changed && ActiveDropDownProperties()->GetImmediateDropDown() && !IsPopupOpen()) {
    SetDroppedDown(true);
    // The popup opens through a posted message, so matching the list now would find it closed.
    // This message is posted after that one and is handled later.
    if (ActiveDropDownProperties()->UsesLookupItems() && HandleAllocated())
      PostMessageA(Handle(), CM_SYNCPOPUPLIST, 0, 0);
  }
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (FActivatingByMouse || Button != mbLeft) return;
  // A click in the text area opens a kind such as the fixed list. The base Focused is asked
  // because the popup must not count here, and FHotAndPopup holds back a click made while the
  // popup was open under the pointer.
  if (ActiveDropDownProperties()->DropsDownOnClick() && !IsPopupOpen() && !FHotAndPopup &&
      EditViewInfo()->ClientRect.Contains({X, Y}) && TcxCustomMaskEdit::Focused())
    SetDroppedDown(true);
}

// False when the popup opens on typing and takes the focus: a typed "a" then belongs to the popup.
// Return is still replayed.
bool TcxCustomDropDownEdit::CanReplayKey(char AKey) const {
  TcxCustomDropDownEditProperties* P = ActiveDropDownProperties();
  return !(P->GetImmediateDropDown() && P->PopupTakesFocus() && AKey != '\r');
}

bool TcxCustomDropDownEdit::HandleInnerControlMessage(TMessage& Message) {
  // Alt+Up and Alt+Down come as system keys: they open and close the popup
  // as F4 does.
  // They are taken before the form would treat them as dialog arrows.
  if ((Message.Msg == CN_SYSKEYDOWN || Message.Msg == WM_SYSKEYDOWN) &&
      (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
    Word Key = Word(Message.WParam);
    const std::shared_ptr<bool> Alive = FAlive;
    DoEditKeyDown(Key, TShiftState{ssAlt});
    // The editor is gone, so the message is reported as taken and the caller stops.
    if (!*Alive) return true;
    if (Key == 0) {
      // The two messages report success differently: a nonzero result marks CN_SYSKEYDOWN as
      // handled, while WM_SYSKEYDOWN returns 0.
      Message.Result = Message.Msg == CN_SYSKEYDOWN ? 1 : 0;
      return true;
    }
  }
  return TcxCustomMaskEdit::HandleInnerControlMessage(Message);
}

void TcxCustomDropDownEdit::CreateHandle() {
  TcxCustomMaskEdit::CreateHandle();
  PrepareLookupList();
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SYNCPOPUPLIST: SyncPopupListWithText(); return;
    case CM_HINTSHOW:
      if (IsPopupOpen()) {
        // A nonzero result refuses the hint, which would otherwise appear over or beside the open
        // popup.
        Message.Result = 1;
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      // The base goes first so that GetBiDiMode already gives the new mode when it is passed to
      // the popup window.
      TcxCustomMaskEdit::Dispatch(Message);
      if (FPopupWindow) FPopupWindow->SetBiDiMode(GetBiDiMode());
      return;
    default: break;
  }
  TcxCustomMaskEdit::Dispatch(Message);
}

void TcxCustomDropDownInnerEdit::Dispatch(TMessage& Message) {
  // The inner edit is a control of its own and gets its own hint request, so it must refuse it as
  // the editor does.
  if (Message.Msg == CM_HINTSHOW)
    if (auto* E = dynamic_cast<TcxCustomDropDownEdit*>(OwnerEdit()); E && E->IsPopupOpen()) {
      Message.Result = 1;
      return;
    }
  TcxCustomInnerTextEdit::Dispatch(Message);
}

void TcxCustomDropDownEdit::DoStartDock(TDragDockObject*& DragObject) {
  // The popup is a separate window placed by the editor's position, so it is closed before the
  // editor is dragged away.
  CloseUp(pcrNone);
  TcxCustomMaskEdit::DoStartDock(DragObject);
}

// --- Start-up.

void cxDropDownEditInitialization() {}
void cxDropDownEditFinalization() {}
