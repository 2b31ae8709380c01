/*
 * Adapts field editors for entering values in filter conditions. A controller maps settings
 * classes to helper objects; a helper names the editor class to use, prepares that editor's
 * settings from a source field's settings, reports the operators on offer, and moves values in and
 * out. InitializeProperties works as a chain: an override usually runs its parent first, which
 * copies the source, and then replaces what a filter needs different. Check boxes and radio groups
 * instead appear as a combo of fixed texts, where the item index is the link between text and
 * value. The controller is created on first use and disappears with its last pair.
 */
#include "fields/filters/cxFilterEditHelpers.h"

#include <iterator>
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/dropdown/cxDropDownEdit.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"

// ---------------------------------------------------------------------------
// The base helper

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const {
  if (!AProperties) return;
  // Handlers taken over from the source would otherwise run for edits made in the filter.
  AProperties->OnButtonClick = nullptr;
  AProperties->OnChange = nullptr;
  AProperties->OnEditValueChanged = nullptr;
  AProperties->OnValidate = nullptr;
}

void TcxCustomFilterEditHelper::InitializeFilterEdit(TcxCustomEdit* AEdit,
                                                     TcxCustomEditProperties* AProperties) const {
  if (!AEdit) return;
  TcxCustomEditProperties* Own = AEdit->ActiveProperties();
  // KeepsButtons looks at the filter editor's own settings, not at the source's, since it is this
  // editor that needs its buttons to work.
  InitializeProperties(Own, AProperties, KeepsButtons(Own));
}

bool TcxCustomFilterEditHelper::KeepsButtons(TcxCustomEditProperties* AProperties) const {
  // Drop-down and spin editors are operated through their buttons; for other kinds
  // InitializeProperties clears whatever buttons the source brought along.
  return dynamic_cast<TcxCustomDropDownEditProperties*>(AProperties) ||
         dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
}

void TcxCustomFilterEditHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               AnsiString& ADisplayText, Variant& AValue) const {
  // The value comes from the editor but its text from AProperties. Without an editor the value is
  // Null, and without settings the text is empty.
  AValue = AEdit ? AEdit->GetEditValue() : Null();
  ADisplayText = AProperties ? AProperties->GetDisplayTextW(AValue) : AnsiString();
}

unsigned TcxCustomFilterEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                TcxValueTypeClass AValueTypeClass,
                                                                bool AExtended) const {
  // The result is a bit set: bits 1 to 10 normally, bits 1 to 14 when extended. Without a string
  // type bits 7 and 8 go, so 0x07FE becomes 0x067E and 0x7FFE becomes 0x7E7E. An unknown value
  // type counts as not being text.
  unsigned Result = AExtended ? 0x7FFE : 0x07FE;
  // The "like" pair only makes sense over text.
  if (!AValueTypeClass || !AValueTypeClass->IsStringType()) Result &= ~0x0180u;
  return Result;
}

void TcxCustomFilterEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                     TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  if (!AProperties) return;
  // Assign has to come first, as it would overwrite anything set before it. Without a source the
  // settings keep their values and only the adjustments below apply.
  if (ASource) AProperties->Assign(ASource);
  AProperties->GetAlignment()->SetHorz(taLeftJustify);
  AProperties->GetAlignment()->SetVert(taTopJustify);
  AProperties->BeepOnError = false;
  if (!AKeepButtons) AProperties->GetButtons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->ValidateOnEnter = true;
  if (!KeepsDefaultValuesProvider()) AProperties->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(AProperties);
}

bool TcxCustomFilterEditHelper::AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const {
  // Without a value type no value is accepted.
  return AValueTypeClass && AValueTypeClass->IsValueCompatible(AValue);
}

// Does nothing by default; the text and fixed-list helpers override it to put a stored value back
// into the editor.
void TcxCustomFilterEditHelper::AssignFilterValue(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) const {}

// ---------------------------------------------------------------------------
// Text kinds

TClass TcxFilterTextEditHelper::GetFilterEditClass() const { return TcxTextEdit::StaticClass(); }

void TcxFilterTextEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxCustomFilterEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* P = dynamic_cast<TcxCustomTextEditProperties*>(AProperties);
  // Settings of a non-text kind end here, with just the common adjustments made.
  if (!P) return;
  P->AutoSelect = true;
  P->SetHideSelection(true);
  P->SetViewStyle(vsNormal);
}

void TcxFilterTextEditHelper::AssignFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                                const Variant& AValue) const {
  if (AEdit) AEdit->SetEditValue(AValue);
}

TClass TcxFilterMaskEditHelper::GetFilterEditClass() const { return TcxMaskEdit::StaticClass(); }

unsigned TcxFilterMaskEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                              TcxValueTypeClass AValueTypeClass,
                                                              bool AExtended) const {
  auto* P = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  const bool Masked = P && P->IsMasked();
  // Bits 7 and 8 are offered only for unmasked text. A masked string field gets 0x067E, or 0x7E7E
  // when extended, and an unmasked one 0x07FE or 0x7FFE.
  unsigned Result = !Masked && AValueTypeClass && AValueTypeClass->IsStringType() ? 0x07FE : 0x067E;
  if (AExtended) Result |= 0x7800;
  return Result;
}

void TcxFilterMaskEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterTextEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* P = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  if (!P) return;
  // A filter may hold part of a value: the extended expression mode
  // accepts an incomplete match.
  if (auto* S = dynamic_cast<TcxCustomMaskEditProperties*>(ASource); S && S->GetMaskKind() == emkRegExpr)
    P->SetMaskKind(emkRegExprEx);
  // This replaces the true set by the text helper: a masked editor does not select its text
  // automatically. It is read after the mask kind is settled, because IsMasked is asked of the
  // final settings.
  P->AutoSelect = !P->IsMasked();
}

TClass TcxFilterComboBoxHelper::GetFilterEditClass() const { return TcxComboBox::StaticClass(); }

void TcxFilterComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  // The two casts are separate because settings can be a drop-down without being a combo; the
  // first part then still applies.
  if (auto* D = dynamic_cast<TcxCustomDropDownEditProperties*>(AProperties)) {
    D->SetButtonGlyph(nullptr);
    D->SetImmediateDropDown(false);
    D->SetPopupAlignment(taLeftJustify);
  }
  if (auto* C = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties)) {
    C->SetDropDownRows(8);
    // A source limited to its list becomes free to type in here; the image combo helper sets the
    // fixed list again after this step.
    C->SetDropDownListStyle(lsEditList);
    C->SetRevertable(false);
  }
}

TClass TcxFilterCurrencyEditHelper::GetFilterEditClass() const { return TcxCurrencyEdit::StaticClass(); }

void TcxFilterCurrencyEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                       TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterTextEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* P = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties);
  if (!P) return;
  // The source's range, nullability and null text do not carry over: these lines run after the
  // inherited step has assigned them.
  P->SetMinValue(0);
  P->SetMaxValue(0);
  P->SetNullable(true);
  P->SetNullString("");
}

TClass TcxFilterSpinEditHelper::GetFilterEditClass() const { return TcxSpinEdit::StaticClass(); }

void TcxFilterSpinEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  // A source may forbid typing and leave only the spin buttons; a filter value can be typed
  // regardless.
  if (auto* P = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties)) P->SetCanEdit(true);
}

TClass TcxFilterTimeEditHelper::GetFilterEditClass() const { return TcxTimeEdit::StaticClass(); }

void TcxFilterTimeEditHelper::InitializeFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const {
  TcxFilterSpinEditHelper::InitializeFilterEdit(AEdit, AProperties);
  // Set after the inherited step, so the starting time goes into an editor whose settings are
  // already in place.
  if (auto* T = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) T->SetTime(0);
}

TClass TcxFilterHyperLinkEditHelper::GetFilterEditClass() const { return TcxHyperLinkEdit::StaticClass(); }

TClass TcxFilterCalcEditHelper::GetFilterEditClass() const { return TcxCalcEdit::StaticClass(); }

void TcxFilterCalcEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  if (auto* P = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties)) P->SetQuickClose(true);
}

TClass TcxFilterDateEditHelper::GetFilterEditClass() const { return TcxDateEdit::StaticClass(); }

void TcxFilterDateEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* P = dynamic_cast<TcxCustomDateEditProperties*>(AProperties);
  if (!P) return;
  // These four are the same for every date filter, whatever the source held, and so must follow
  // the inherited Assign.
  P->SetDateButtons(TDateButtons{btnClear, btnToday});
  P->SetDateOnError(deNull);
  P->SetInputKind(ikRegExpr);
  P->SetSaveTime(true);
}

TClass TcxFilterImageComboBoxHelper::GetFilterEditClass() const { return TcxImageComboBox::StaticClass(); }

void TcxFilterImageComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                        TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterComboBoxHelper::InitializeProperties(AProperties, ASource, AKeepButtons);
  auto* P = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties);
  if (!P) return;
  // Reverses two choices of the combo helper, the free-text style and the closed list on typing.
  // The value is that of an item, so the user has to land on one.
  P->SetDropDownListStyle(lsFixedList);
  P->SetImmediateDropDown(true);
  // A source may show images alone; the filter always shows the descriptions too.
  P->SetShowDescriptions(true);
}

// ---------------------------------------------------------------------------
// Kinds chosen from a fixed list

TClass TcxFilterFixedListHelper::GetFilterEditClass() const { return TcxComboBox::StaticClass(); }

// Does not call the parent, because the source is a check box or radio group while AProperties
// belongs to a combo. Only texts are taken over, and the combo's own buttons stay whatever the
// last argument says.
void TcxFilterFixedListHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                    TcxCustomEditProperties* ASource, bool) const {
  auto* C = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  if (!C) return;
  // Clearing first keeps a second initialization from listing the texts twice.
  C->GetLookupItems()->Clear();
  AddListTexts(C->GetLookupItems(), ASource);
  // The combo only picks, knows no binding and fires no handler of the
  // source.
  C->SetDropDownListStyle(lsFixedList);
  C->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(C);
}

void TcxFilterFixedListHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                              AnsiString& ADisplayText, Variant& AValue) const {
  auto* T = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  // AProperties is the source's settings here, not the combo's, since the values are kept there.
  // Without a text editor the index is -1, and the helper decides whether that still stands for
  // something.
  if (ReadListItem(AProperties, T ? T->GetItemIndex() : -1, AValue, ADisplayText)) return;
  AValue = Null();
  ADisplayText = "";
}

void TcxFilterFixedListHelper::AssignFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                 const Variant& AValue) const {
  auto* T = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  int Index = -1;
  // The result of FindListItem says whether the settings fit, not whether the value was found:
  // true with index -1 clears the choice, false leaves it alone. Testing T first also guarantees
  // that FindListItem gets an editor.
  if (T && FindListItem(AEdit, AProperties, AValue, Index)) T->SetItemIndex(Index);
}

void TcxFilterCheckBoxHelper::AddListTexts(TStrings* AItems, TcxCustomEditProperties* ASource) const {
  if (auto* S = dynamic_cast<TcxCustomCheckBoxProperties*>(ASource)) {
    // The order is a contract with ReadListItem and FindListItem: checked is item 0, unchecked is
    // item 1.
    AItems->Add(S->GetDisplayText(S->GetValueChecked()));
    AItems->Add(S->GetDisplayText(S->GetValueUnchecked()));
  }
}

bool TcxFilterCheckBoxHelper::ReadListItem(TcxCustomEditProperties* AProperties, int AIndex, Variant& AValue,
                                           AnsiString& AText) const {
  auto* S = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  // No other index has a value here, so false makes GetFilterValue answer Null and an empty text.
  if (!S || (AIndex != 0 && AIndex != 1)) return false;
  AValue = AIndex == 0 ? S->GetValueChecked() : S->GetValueUnchecked();
  AText = S->GetDisplayText(AValue);
  return true;
}

bool TcxFilterCheckBoxHelper::FindListItem(TcxCustomEdit*, TcxCustomEditProperties* AProperties,
                                           const Variant& AValue, int& AIndex) const {
  auto* S = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  if (!S) return false;
  switch (S->GetState(AValue)) {
    case cbsChecked: AIndex = 0; break;
    case cbsUnchecked: AIndex = 1; break;
    // A value that is neither checked nor unchecked has no item; -1 together with true deselects
    // the combo.
    default: AIndex = -1; break;
  }
  return true;
}

void TcxFilterRadioGroupHelper::AddListTexts(TStrings* AItems, TcxCustomEditProperties* ASource) const {
  // Captions go in item order, so a combo index is also the index of the radio item.
  if (auto* S = dynamic_cast<TcxCustomRadioGroupProperties*>(ASource))
    for (int I = 0; I < S->GetRadioItems()->Count(); ++I) AItems->Add(S->GetRadioItems()->Item(I)->GetCaption());
}

bool TcxFilterRadioGroupHelper::ReadListItem(TcxCustomEditProperties* AProperties, int AIndex, Variant& AValue,
                                             AnsiString& AText) const {
  auto* S = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  if (!S) return false;
  // Unlike the check box, an index outside the list still has an answer: with three items, both -1
  // and 3 yield the default value and caption.
  if (AIndex < 0 || AIndex >= S->GetRadioItems()->Count()) {
    AValue = S->GetDefaultValue();
    AText = S->GetDefaultCaption();
  } else {
    AValue = S->GetRadioItems()->Item(AIndex)->GetValue();
    AText = S->GetRadioItems()->Item(AIndex)->GetCaption();
  }
  return true;
}

bool TcxFilterRadioGroupHelper::FindListItem(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                             const Variant& AValue, int& AIndex) const {
  auto* S = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  if (!S) return false;
  Variant Index;
  // The settings themselves turn the value into an item index, delivered as the display value.
  // Null or empty means no item matches and becomes -1. AEdit must not be null here.
  S->PrepareDisplayValue(AValue, Index, AEdit->Focused());
  AIndex = VarIsNull(Index) || VarIsEmpty(Index) ? -1 : int(Index.AsInteger());
  return true;
}

// ---------------------------------------------------------------------------
// The controller

namespace {
std::unique_ptr<TcxFilterEditsController>& ControllerSlot() {
  // A static inside the function is constructed at the first call, so registration does not depend
  // on the start-up order of globals.
  static std::unique_ptr<TcxFilterEditsController> Slot;
  return Slot;
}
}  // namespace

TcxFilterEditsController& GetFilterEditsController() {
  auto& Slot = ControllerSlot();
  // Asking for the controller creates it, even after it was destroyed. Code that merely wants to
  // know whether there is one uses FilterEditsControllerExists.
  if (!Slot) Slot = std::make_unique<TcxFilterEditsController>();
  return *Slot;
}

bool FilterEditsControllerExists() { return ControllerSlot() != nullptr; }

void TcxFilterEditsController::AddPair(TClass AItemClass, TClass ARegisteredClass) {
  if (!AItemClass || !ARegisteredClass) return;
  // A pair is filed under the parent of the given class: TcxMRUEditProperties goes under
  // TcxCustomMRUEditProperties. A class without a parent is its own key. RemovePair must derive
  // the key the same way or it would not find the pair.
  const TClass Key = AItemClass->ClassParent() ? AItemClass->ClassParent() : AItemClass;
  TcxRegisteredClassList::AddPair(Key, ARegisteredClass);
  // One helper object serves a helper class however many pairs name it; it stays in FHelpers until
  // the controller is destroyed.
  auto& H = FHelpers[ARegisteredClass];
  if (!H) H.reset(dynamic_cast<TcxCustomFilterEditHelper*>(ARegisteredClass->Create()));
}

void TcxFilterEditsController::RemovePair(TClass AItemClass, TClass ARegisteredClass) {
  if (!AItemClass) return;
  const TClass Key = AItemClass->ClassParent() ? AItemClass->ClassParent() : AItemClass;
  TcxRegisteredClassList::RemovePair(Key, ARegisteredClass);
  // A reference to the controller must not be used after a call that may remove the last pair.
  if (GetCount() != 0) return;
  // The last pair gone: the controller goes with it (this object ends
  // here; nothing of it is touched afterwards).
  ControllerSlot().reset();
}

TClass TcxFilterEditsController::FindHelperClass(TClass APropertiesClass) const {
  int Index = -1;
  // A missing class or one without an entry gives nullptr, which FindHelper passes on.
  if (!APropertiesClass || !FindEntry(APropertiesClass, Index)) return nullptr;
  return EntryAt(Index).RegisteredClass;
}

const TcxCustomFilterEditHelper* TcxFilterEditsController::FindHelper(TClass APropertiesClass) const {
  const TClass C = FindHelperClass(APropertiesClass);
  if (!C) return nullptr;
  auto It = FHelpers.find(C);
  // The controller owns the helper, so the pointer is good only as long as the controller exists.
  return It == FHelpers.end() ? nullptr : It->second.get();
}

// ---------------------------------------------------------------------------
// The unit

namespace {
// Holds functions rather than class references, so that StaticClass is called at registration and
// not while globals are being constructed.
struct THelperPair {
  TClass (*Properties)();
  TClass (*Helper)();
};
// In the fixed order of registration.
const THelperPair HelperPairs[] = {
    {&TcxCalcEditProperties::StaticClass, &TcxFilterCalcEditHelper::StaticClass},
    {&TcxCheckBoxProperties::StaticClass, &TcxFilterCheckBoxHelper::StaticClass},
    {&TcxComboBoxProperties::StaticClass, &TcxFilterComboBoxHelper::StaticClass},
    {&TcxCurrencyEditProperties::StaticClass, &TcxFilterCurrencyEditHelper::StaticClass},
    {&TcxDateEditProperties::StaticClass, &TcxFilterDateEditHelper::StaticClass},
    {&TcxHyperLinkEditProperties::StaticClass, &TcxFilterHyperLinkEditHelper::StaticClass},
    {&TcxImageComboBoxProperties::StaticClass, &TcxFilterImageComboBoxHelper::StaticClass},
    {&TcxMaskEditProperties::StaticClass, &TcxFilterMaskEditHelper::StaticClass},
    {&TcxMemoProperties::StaticClass, &TcxFilterMemoHelper::StaticClass},
    {&TcxMRUEditProperties::StaticClass, &TcxFilterMRUEditHelper::StaticClass},
    {&TcxRadioGroupProperties::StaticClass, &TcxFilterRadioGroupHelper::StaticClass},
    {&TcxSpinEditProperties::StaticClass, &TcxFilterSpinEditHelper::StaticClass},
    {&TcxTextEditProperties::StaticClass, &TcxFilterTextEditHelper::StaticClass},
    {&TcxTimeEditProperties::StaticClass, &TcxFilterTimeEditHelper::StaticClass},
};
int GHelpersInitCount = 0;
}  // namespace

void cxFilterEditHelpersInitialization() {
  // Only the first of several calls registers the pairs; each call needs its own finalization.
  if (GHelpersInitCount++ != 0) return;
  for (const THelperPair& P : HelperPairs) GetFilterEditsController().AddPair(P.Properties(), P.Helper());
}

void cxFilterEditHelpersFinalization() {
  // A surplus call stops at 0 instead of driving the count negative, which would make the next
  // initialization skip its registration.
  if (GHelpersInitCount == 0 || --GHelpersInitCount != 0) return;
  for (const THelperPair& P : HelperPairs) {
    // Removing the last pair destroys the controller, and asking for it again would build a new,
    // empty one.
    if (!FilterEditsControllerExists()) return;
    GetFilterEditsController().RemovePair(P.Properties(), P.Helper());
  }
}
