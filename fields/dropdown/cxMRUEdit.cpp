/*
 * Keeps a combo box's list in order of last use, newest at index 0. Enter, an applied display
 * value and a choice from the list meet in AddCurrentText and end in AddItemOf, which moves or
 * inserts one item and has the settings trim the tail. The list belongs to the active settings,
 * not to the editor. FLookupItemsScrolling links key handling with LookupKeyChanged, so arrowing
 * through a closed list does not reorder it. On the settings side, Changed first runs
 * ApplyButtonKinds, which matches the arrow (button 0) and the ellipsis (button 1) to the glyph.
 */
#include "fields/dropdown/cxMRUEdit.h"

#include <algorithm>
#include "fields/base/cxEditConsts.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"

// --- Settings.

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {
  UnderUpdate(this, [this] {
    TcxEditButton* B = GetButtons()->AddButton();
    // The glyph goes with the ellipsis button while it is shown.
    SetGlyphButtonIndex(1);
    B->SetKind(TcxEditButtonKind::bkEllipsis);
    B->SetDefault(true);
    SetDropDownListStyle(lsEditList);
    SetLookupEditMode(true);
  });
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  AssignKind<TcxCustomComboBoxProperties>(this, Source, [this](TcxCustomMRUEditProperties& S) {
    SetMaxItemCount(S.FMaxItemCount);
    SetShowEllipsis(S.FShowEllipsis);
    OnButtonClick = S.OnButtonClick;
  });
}

// Deletes from the end because the oldest texts stand there: with a limit of 3 and 5 items, index
// 4 goes first, then index 3. A limit of 0 keeps everything.
void TcxCustomMRUEditProperties::TrimItems() {
  TStrings* Items = GetLookupItems();
  if (FMaxItemCount <= 0 || Items->GetCount() <= FMaxItemCount) return;
  Items->BeginUpdate();
  while (Items->GetCount() > FMaxItemCount) Items->Delete(Items->GetCount() - 1);
  Items->EndUpdate();
}

void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  // Clamping comes before the comparison, so -5 on an unlimited list counts as no change and
  // notifies nobody.
  if (Value < 0) Value = 0;
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  // Trimmed before Changed, so whoever is notified already finds the shortened list.
  TrimItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  UnderUpdate(this, [this, Value] {
    // The field is set first because ApplyButtonKinds reads it to decide which button carries the
    // glyph, and the calls below may lead there through Changed.
    FShowEllipsis = Value;
    if (GetButtons()->Count() > 1) GetButtons()->Button(1)->SetVisible(Value);
    SetGlyphButtonIndex(Value ? 1 : 0);
  });
}

// The copy runs from this object to AOther; settings of any other kind are left alone.
void TcxCustomMRUEditProperties::ClearLookupHook(TPersistent* AOther) {
  if (auto* O = dynamic_cast<TcxCustomMRUEditProperties*>(AOther)) O->GetLookupItems()->Assign(GetLookupItems());
}

void TcxCustomMRUEditProperties::ApplyButtonKinds() {
  // Changed calls this method, so a kind set below can lead back here; the flag cuts that second
  // entry short.
  if (FApplyingKinds) return;
  FApplyingKinds = true;
  try {
    TcxEditButtons* Buttons = GetButtons();
    const int Glyph = FShowEllipsis ? 1 : 0;
    for (int I = 0; I < std::min(2, Buttons->Count()); ++I) {
      TcxEditButton* B = Buttons->Button(I);
      TcxEditButtonKind K = I == 1 ? TcxEditButtonKind::bkEllipsis : TcxEditButtonKind::bkDown;
      // With the ellipsis shown and a usable glyph on it, the kinds are bkDown and bkGlyph. With
      // the ellipsis hidden and a usable glyph on button 0, they are bkGlyph and bkEllipsis.
      if (I == Glyph && B->HasUsableGlyph()) K = TcxEditButtonKind::bkGlyph;
      if (B->GetKind() != K) B->SetKind(K);
    }
  } catch (...) {
    // Without this reset, one exception would turn all later calls into no-ops.
    FApplyingKinds = false;
    throw;
  }
  FApplyingKinds = false;
}

void TcxCustomMRUEditProperties::Changed() {
  ApplyButtonKinds();
  TcxCustomComboBoxProperties::Changed();
}

void TcxMRUEditProperties::Published(TPublished<TcxMRUEditProperties>& P) {
  using C = TcxMRUEditProperties;
  // The defaults below for MaxItemCount, ShowEllipsis and DropDownListStyle repeat what a new
  // object holds (0, true, lsEditList), so change both places together.
  KeepBaseEditSettings(P, TextKindEditSettings({"ClickKey", "ImmediatePost", "OnButtonClick"}));
  PublishDropDownTextSettings(P);
  P.Property("ImmediateUpdateText", &C::GetImmediateUpdateText, &C::SetImmediateUpdateText).Default(false);
  P.Property("ButtonGlyph", &C::GetButtonGlyph, &C::SetButtonGlyph).Stored(&C::IsButtonGlyphStored);
  P.Property("DropDownAutoWidth", &C::GetDropDownAutoWidth, &C::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownListStyle", &C::GetDropDownListStyle, &C::SetDropDownListStyle).Default(lsEditList);
  P.Property("DropDownRows", &C::GetDropDownRowsValue, &C::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &C::GetDropDownSizeable, &C::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &C::GetDropDownWidth, &C::SetDropDownWidth).Default(0);
  P.Property("ImmediateDropDown", &C::GetImmediateDropDown, &C::SetImmediateDropDown).Default(true);
  P.Property("ItemHeight", &C::GetItemHeight, &C::SetItemHeight).Default(0);
  P.Property("LookupItems", &C::GetLookupItems, &C::SetLookupItems);
  P.Property("MaxItemCount", &C::GetMaxItemCount, &C::SetMaxItemCount).Default(0);
  P.Property("PopupAlignment", &C::GetPopupAlignment, &C::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PostPopupValueOnTab", &C::GetPostPopupValueOnTab, &C::SetPostPopupValueOnTab).Default(false);
  P.Property("Revertable", &C::GetRevertable, &C::SetRevertable).Default(false);
  P.Property("ShowEllipsis", &C::GetShowEllipsis, &C::SetShowEllipsis).Default(true);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnDrawItem", &C::OnDrawItem, &C::OnDrawItem);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnMeasureItem", &C::OnMeasureItem, &C::OnMeasureItem);
  P.Property("OnNewLookupDisplayText", &C::OnNewLookupDisplayText, &C::OnNewLookupDisplayText);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
}

// --- The editor.

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomComboBox(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
  RecreateViewInfo();
}

void TcxCustomMRUEdit::AddItem(const AnsiString& AText) { AddItemOf(AText, AnsiToWide(AText)); }

void TcxCustomMRUEdit::AddWideItem(const WideString& AText) { AddItemOf(WideToAnsi(AText), AText); }

void TcxCustomMRUEdit::AddCurrentText() {
  // A wide value goes in with its own characters; the ANSI form could already have lost some of
  // them.
  const Variant V = GetTextValue();
  if (VarType(V) == varOleStr)
    AddWideItem(V.AsWideString());
  else
    AddItem(GetText());
}

// With a limit of 3 and the list A, B, C, adding D gives D, A, B, while adding "b" to A, B, C
// gives B, A, C. An empty text is ignored, and a text already at the top changes nothing.
void TcxCustomMRUEdit::AddItemOf(const AnsiString& AText, const WideString& AChars) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* P = ActiveMRUProperties();
  TWideLinesStringList* Items = P->GetWideLookupItems();
  // The same text ignoring case, in characters: two words of a script the
  // code page lacks read alike in ANSI.
  Integer I = -1;
  for (Integer K = 0; K < Items->GetCount() && I < 0; ++K)
    if (WideCompareText(Items->GetWide(K), AChars) == 0) I = K;
  if (I == 0) return;
  if (I < 0) {
    DoOnNewLookupDisplayText(AText);
    // If the ANSI form converts back to the same characters, nothing is lost and a plain item will
    // do; otherwise the wide characters are stored.
    if (AnsiToWide(AText) == AChars)
      Items->Insert(0, AText);
    else
      Items->InsertWide(0, AChars);
    // Trimming after the insert drops the oldest text, never the new one at index 0.
    P->TrimItems();
  } else {
    // The item keeps its stored spelling, and the count stays the same, so no trim is needed.
    Items->Move(I, 0);
  }
}

void TcxCustomMRUEdit::DoButtonClick(int AIndex) {
  TcxCustomEditViewInfo* V = EditViewInfo();
  // AIndex counts the view's buttons, while ButtonIndex is what identifies the ellipsis.
  if (AIndex < 0 || AIndex >= V->ButtonCount() || V->Button(AIndex).ButtonIndex != 1) return;
  TcxObjectLinkGuard Alive(this);
  auto* Own = static_cast<TcxCustomMRUEditProperties*>(TcxCustomEdit::GetProperties());
  if (Own->OnButtonClick.Assigned()) Own->OnButtonClick(this);
  // The handler just called may have destroyed the editor, so the guard is asked before any member
  // is touched again.
  if (!Alive.Alive() || !GetRepositoryItem()) return;
  if (auto* R = dynamic_cast<TcxCustomMRUEditProperties*>(GetRepositoryItem()->GetProperties());
      R && R->OnButtonClick.Assigned())
    R->OnButtonClick(this);
}

void TcxCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    // An item highlighted in the open list is what Enter takes.
    TcxCustomEditListBox* List = LookupData() ? LookupData()->GetListControl() : nullptr;
    if (!(IsPopupOpen() && List && List->GetItemIndex() >= 0)) AddCurrentText();
  }
  // Stepping through the closed list changes the text but confirms nothing.
  const bool Steps = !Shift.Contains(ssAlt) && !IsPopupOpen() &&
                     (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT);
  const bool Saved = FLookupItemsScrolling;
  // If each step confirmed its text, Down from item 0 to item 1 would move that item to the top,
  // and the walk would never get past the first two.
  if (Steps) FLookupItemsScrolling = true;
  try {
    TcxCustomComboBox::DoEditKeyDown(Key, Shift);
  } catch (...) {
    FLookupItemsScrolling = Saved;
    throw;
  }
  FLookupItemsScrolling = Saved;
}

void TcxCustomMRUEdit::LookupKeyChanged(TObject* Sender) {
  TcxCustomComboBox::LookupKeyChanged(Sender);
  // DoEditing is asked only when no stepping is under way. The base call above comes first, so the
  // text recorded is the one it leaves in the editor.
  if (!FLookupItemsScrolling && DoEditing()) AddCurrentText();
}

void TcxCustomMRUEdit::ApplyDisplayValue(const Variant& ADisplayValue) {
  AddCurrentText();
  TcxCustomComboBox::ApplyDisplayValue(ADisplayValue);
}

void TcxCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  ActiveMRUProperties()->ApplyButtonKinds();
  TcxCustomComboBox::PropertiesChanged(Sender);
}

TcxMRUEdit::TcxMRUEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomMRUEdit(AOwner, AIsInplace) {
  // During the base constructor, virtual calls such as GetPropertiesClass still resolve to the
  // base class, so these steps run again now that this class's overrides apply.
  InitializeEdit();
  NewModeForProperties();
  RecreateViewInfo();
}

void TcxMRUEdit::Published(TPublished<TcxMRUEdit>& P) { PublishTextEditProperties(P); }

// --- Start-up.

namespace {
TcxUnitStartCount GMRUStart;
}

void cxMRUEditInitialization() {
  if (!GMRUStart.First()) return;
  EditPropertiesRegistry().AddClass(TcxMRUEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryMRUItem));
}

void cxMRUEditFinalization() {
  if (GMRUStart.Finish()) EditPropertiesRegistry().RemoveClass(TcxMRUEditProperties::StaticClass());
}
