/*
 * Keeps a row of radio buttons in step with a list of lines and one chosen index. Any edit of the
 * list arrives through its OnChange, which fits the buttons to the lines, shows the choice and
 * lays them out. The choice changes from code in SetItemIndex or from a button in ButtonClick, and
 * both end in Click. FUpdating marks the checks ShowChoice makes itself, so that they are not
 * taken for the user's. Under csLoading the index is stored as given and check and layout wait for
 * Loaded.
 */
#include "platform/forms/RadioGroup.h"

#include <algorithm>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/rtl/ClassRegistry.h"

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  // The group's own surface is no choice: OnClick speaks of the buttons.
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Exclude(csAcceptsControls);
  FItems->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChange);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The list is a member and outlives this body, so it is unhooked first and cannot call back into
  // a group half gone.
  FItems->OnChange = {};
  // The buttons go before the group's window, while they still have their parent.
  std::vector<TRadioButton*> Buttons;
  // Emptied before the first delete, so code that runs while a button goes finds no buttons
  // instead of dead pointers.
  Buttons.swap(FButtons);
  for (TRadioButton* B : Buttons) delete B;
}

TRadioButton* TCustomRadioGroup::Buttons(Integer Index) const {
  return Index >= 0 && Index < ButtonCount() ? FButtons[std::size_t(Index)] : nullptr;
}

void TCustomRadioGroup::SetItemIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // The lines may come later in the description: Loaded checks the range.
    FItemIndex = Value;
    return;
  }
  // Done before the comparison: with 3 lines, 3 and -5 both become -1, and if nothing was chosen
  // the call ends below without a Click.
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  ShowChoice();
  Click();
}

void TCustomRadioGroup::SetColumns(Integer Value) {
  // The lower bound also keeps ArrangeButtons from dividing by zero.
  Value = std::clamp<Integer>(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ItemsChange(TObject*) {
  if (ComponentState().Contains(csLoading)) {
    // The index is left alone here: an ItemIndex of 2 read while the list has one line must
    // survive until the others arrive.
    UpdateButtons();
    return;
  }
  // A choice past the last line is no choice; one still in range stays.
  if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
  UpdateButtons();
}

// Buttons are matched to lines by position, so only the difference in count is made or deleted, at
// the end: going from 3 lines to 5 appends two.
void TCustomRadioGroup::UpdateButtons() {
  const Integer Count = FItems->GetCount();
  while (ButtonCount() > Count) {
    TRadioButton* B = FButtons.back();
    FButtons.pop_back();
    delete B;
  }
  while (ButtonCount() < Count) {
    auto* B = new TRadioButton(this);
    B->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClick);
    // CM_ENABLEDCHANGED reaches just the buttons that exist at that time, so a new one copies the
    // state here.
    B->SetEnabled(GetEnabled());
    B->SetParent(this);
    FButtons.push_back(B);
  }
  // The change event does not say which line changed, and an insertion shifts all lines after it,
  // so every caption is set again.
  for (Integer I = 0; I < Count; ++I) FButtons[std::size_t(I)]->SetCaption(FItems->GetStrings(I));
  if (!ComponentState().Contains(csLoading)) ShowChoice();
  ArrangeButtons();
}

// SetChecked may raise a button's OnClick and so enter ButtonClick, which returns while FUpdating
// is set. An index of -1 matches no button and clears them all.
void TCustomRadioGroup::ShowChoice() {
  FUpdating = true;
  for (Integer I = 0; I < ButtonCount(); ++I) FButtons[std::size_t(I)]->SetChecked(I == FItemIndex);
  // With nothing chosen the first button stands in as the tab stop.
  if (FItemIndex < 0 && !FButtons.empty()) FButtons.front()->SetTabStop(true);
  FUpdating = false;
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (It == FButtons.end()) return;
  const Integer Index = Integer(It - FButtons.begin());
  // A button that ends unchecked, or that is the choice already, changes nothing and gives no
  // Click.
  if (!FButtons[std::size_t(Index)]->GetChecked() || Index == FItemIndex) return;
  FItemIndex = Index;
  Click();
}

void TCustomRadioGroup::ArrangeButtons() {
  // With no buttons PerColumn would be 0 and the row height below a division by zero.
  if (FButtons.empty() || ComponentState().Contains(csLoading)) return;
  TEXTMETRICA Tm;
  {
    TMemoryDc Dc(FFont->GetHandle());
    GetTextMetricsA(Dc.Dc(), &Tm);
  }
  const Integer Count = ButtonCount();
  // Rounded up so that all buttons fit: 7 in 3 columns give (7 + 2) / 3 = 3, filled 3, 3 and 1.
  const Integer PerColumn = (Count + FColumns - 1) / FColumns;
  const Integer Top = Tm.tmHeight + 1;
  // A width of 185 with 2 columns gives 87 each: buttons start at 8 and 95 and are 79 wide.
  const Integer ColumnWidth = std::max<Integer>(0, (FWidth - 10) / FColumns);
  // Rows share the height below the caption, less the frame's bottom edge.
  const Integer RowHeight = std::max<Integer>(0, (FHeight - Top - 5) / PerColumn);
  for (Integer I = 0; I < Count; ++I) {
    const Integer Column = I / PerColumn, Row = I % PerColumn;
    FButtons[std::size_t(I)]->SetBounds(8 + Column * ColumnWidth, Top + Row * RowHeight,
                                        std::max<Integer>(0, ColumnWidth - 8), RowHeight);
  }
}

void TCustomRadioGroup::Loaded() {
  // The base goes first, as ArrangeButtons below does nothing as long as csLoading is set.
  inherited::Loaded();
  if (FItemIndex < -1 || FItemIndex >= FItems->GetCount()) FItemIndex = -1;
  ShowChoice();
  ArrangeButtons();
}

void TCustomRadioGroup::Resize() {
  inherited::Resize();
  ArrangeButtons();
}

void TCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      for (TRadioButton* B : FButtons) B->SetEnabled(GetEnabled());
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // The caption's height sets where the first row starts, so a new font moves the rows.
      ArrangeButtons();
      return;
    default: inherited::Dispatch(Message);
  }
}

void TRadioGroup::Published(TPublished<TRadioGroup>& P) {
  P.Property("Align", &TRadioGroup::GetAlign, &TRadioGroup::SetAlign).Default(alNone);
  P.Property("Anchors", &TRadioGroup::GetAnchors, &TRadioGroup::SetAnchors).Default(TAnchors{akLeft, akTop});
  SX_PUBLISH_BIDI(TRadioGroup);
  P.Property("Caption", &TRadioGroup::GetCaption, &TRadioGroup::SetCaption);
  SX_PUBLISH_COLOR(TRadioGroup);
  P.Property("Columns", &TRadioGroup::GetColumns, &TRadioGroup::SetColumns).Default(1);
  P.Property("Constraints", &TRadioGroup::GetConstraints, &TRadioGroup::SetConstraints);
  P.Property("Ctl3D", &TRadioGroup::GetCtl3D, &TRadioGroup::SetCtl3D).Stored(&TRadioGroup::IsCtl3DStored);
  P.Property("DragCursor", &TRadioGroup::GetDragCursor, &TRadioGroup::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &TRadioGroup::GetDragKind, &TRadioGroup::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &TRadioGroup::GetDragMode, &TRadioGroup::SetDragMode).Default(dmManual);
  P.Property("Enabled", &TRadioGroup::GetEnabled, &TRadioGroup::SetEnabled).Default(true);
  P.Property("Font", &TRadioGroup::GetFont, &TRadioGroup::SetFont).Stored(&TRadioGroup::IsFontStored);
  // Listed before Items, so a description in this order gives the index while there are no lines
  // yet.
  P.Property("ItemIndex", &TRadioGroup::GetItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  P.Property("Items", &TRadioGroup::GetItems, &TRadioGroup::SetItems);
  P.Property("ParentBackground", &TRadioGroup::GetParentBackground, &TRadioGroup::SetParentBackground)
      .Default(true);
  SX_PUBLISH_PARENT_BIDI(TRadioGroup);
  P.Property("ParentColor", &TRadioGroup::GetParentColor, &TRadioGroup::SetParentColor).Default(true);
  P.Property("ParentFont", &TRadioGroup::GetParentFont, &TRadioGroup::SetParentFont).Default(true);
  P.Property("ParentCtl3D", &TRadioGroup::GetParentCtl3D, &TRadioGroup::SetParentCtl3D).Default(true);
  P.Property("ParentShowHint", &TRadioGroup::GetParentShowHint, &TRadioGroup::SetParentShowHint).Default(true);
  P.Property("PopupMenu", &TRadioGroup::GetPopupMenu, &TRadioGroup::SetPopupMenu);
  P.Property("ShowHint", &TRadioGroup::GetShowHint, &TRadioGroup::SetShowHint).Stored(&TRadioGroup::IsShowHintStored);
  P.Property("TabOrder", &TRadioGroup::GetTabOrder, &TRadioGroup::SetTabOrder).Default(-1);
  P.Property("TabStop", &TRadioGroup::GetTabStop, &TRadioGroup::SetTabStop).Default(false);
  P.Property("Visible", &TRadioGroup::GetVisible, &TRadioGroup::SetVisible).Default(true);
  P.Property("OnClick", &TRadioGroup::OnClick, &TRadioGroup::OnClick);
  P.Property("OnEnter", &TRadioGroup::OnEnter, &TRadioGroup::OnEnter);
  P.Property("OnExit", &TRadioGroup::OnExit, &TRadioGroup::OnExit);
}

void RegisterRadioGroupClasses() { RegisterClasses({TRadioGroup::StaticClass()}); }
