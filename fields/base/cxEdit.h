// cxEdit.h — the editor base unit: the properties object that holds an
// editor's settings (its own, or a repository item's shared by several
// editors), the repository item, and TcxCustomEdit, the container that
// holds an edit value (a Variant), shows it, validates what was typed and
// raises the change events once at the outermost unlock. Also the unit's
// shared state: the wheel cursor, the default style controller and the
// sorted registry of properties classes.
//
// Ownership: an editor owns its properties; a repository item owns its
// properties and borrows its listening editors, which it detaches when it
// goes. Handlers may free the editor: every call-out keeps a weak link and
// stops touching the editor once it is gone.
#pragma once
#include <vector>
#include "controls/base/cxClasses.h"
#include "fields/base/cxEditView.h"
#include "fields/container/cxContainer.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/Variants.h"

class TcxStyleController;
class TcxCustomEdit;
class TcxEditRepositoryItem;

// The screen cursor the editors show while the wheel scrolls them.
constexpr TCursor crcxEditMouseWheel = TCursor(4101);

using TcxEditButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex)>;
using TcxEditValidateEvent =
    TEvent<void(TObject* Sender, Variant& DisplayValue, AnsiString& ErrorText, bool& Error)>;

SX_ENUM(TcxEditVertAlignment, taTopJustify, taBottomJustify, taVCenter)

// The horizontal and vertical alignment of an editor's content. Horz is
// stored only once set; an unset Horz reads the default of the provider.
class TcxEditAlignment : public TPersistent {
  SX_CLASS(TcxEditAlignment, TPersistent)
public:
  static void Published(TPublished<TcxEditAlignment>& P) {
    using C = TcxEditAlignment;
    P.Property("Horz", &C::GetHorz, &C::SetHorz).Stored(&C::IsHorzAssigned);
    P.Property("Vert", &C::GetVert, &C::SetVert).Default(taTopJustify);
  }
  explicit TcxEditAlignment(TPersistent* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TAlignment GetHorz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  bool IsHorzAssigned() const { return FHorzAssigned; }
  TcxEditVertAlignment GetVert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  // Horz follows the default again (it keeps its value but is not stored).
  void Reset();
  TNotifyEvent OnChanged;

protected:
  TPersistent* GetOwner() override { return FOwner; }

private:
  void Changed() {
    if (OnChanged.Assigned()) OnChanged(this);
  }
  TPersistent* FOwner;
  TAlignment FHorz = taLeftJustify;
  bool FHorzAssigned = false;
  TcxEditVertAlignment FVert = taTopJustify;
};

class TcxCustomEditProperties : public TcxInterfacedPersistent {
  SX_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
  static void Published(TPublished<TcxCustomEditProperties>& P);
  explicit TcxCustomEditProperties(TPersistent* AOwner);
  ~TcxCustomEditProperties() override;

  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate(bool AInvokeChanged = true);
  // Tells the owner (editor or repository item) unless updating.
  virtual void Changed();

  virtual bool CanValidate() const { return false; }
  virtual bool CanCompareEditValues() const { return false; }
  virtual bool FiresChangeWhileTyping() const { return false; }
  virtual bool CanRevertValue() const { return false; }
  virtual AnsiString GetValidateErrorText(int AErrorKind) const;
  // Runs OnValidate of these properties.
  virtual void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError, TcxCustomEdit* AEdit);
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
    ADisplayValue = AEditValue;
  }

  // The buttons beside the content; their changes are the properties'.
  TcxEditButtons* GetButtons() const { return FButtons.get(); }
  void SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }
  TcxEditButtonsLayout ButtonsLayout = TcxEditButtonsLayout::eblNormal;
  // $20 when there is a button.
  virtual int GetSupportedOperations() const { return FButtons->Count() > 0 ? 0x20 : 0; }

  // The alignment of the content; Horz unset reads Alignment's own value.
  TcxEditAlignment* GetAlignment() const { return FAlignment.get(); }
  void SetAlignment(TcxEditAlignment* Value) { FAlignment->Assign(Value); }
  TAlignment GetDefaultHorzAlignment() const { return FAlignment->GetHorz(); }
  bool IsAlignmentStored() const {
    return FAlignment->IsHorzAssigned() || FAlignment->GetVert() != taTopJustify;
  }
  virtual bool DefaultUseLeftAlignmentOnEditing() const { return true; }
  bool IsUseLeftAlignmentOnEditingStored() const {
    return UseLeftAlignmentOnEditing != DefaultUseLeftAlignmentOnEditing();
  }
  // Resets the alignment and, under one update, the assigned values.
  virtual void RestoreDefaults();

  bool AutoSelect = true;
  bool Transparent = false;
  bool UseLeftAlignmentOnEditing = true;
  bool UseMouseWheel = true;
  bool BeepOnError = false;
  TShortCut ClearKey = 0;
  TShortCut ClickKey = 16397;  // Ctrl+Enter
  bool ImmediatePost = false;
  bool ValidateOnEnter = false;
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool IsReadOnlyAssigned() const { return FReadOnlyAssigned; }

  TcxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;
  // Set by the owning editor or repository item.
  TNotifyEvent OnPropertiesChanged;

private:
  void ButtonsChanged(TObject*) { Changed(); }
  void AlignmentChanged(TObject*) { Changed(); }
  std::unique_ptr<TcxEditButtons> FButtons;
  std::unique_ptr<TcxEditAlignment> FAlignment;
  bool FReadOnly = false;
  bool FReadOnlyAssigned = false;
  int FUpdateCount = 0;
  bool FChangedPending = false;
};

// A properties object shared by many editors; each editor that uses it
// listens, and the item detaches them all when it goes.
class TcxEditRepositoryItem : public TComponent {
  SX_CLASS(TcxEditRepositoryItem, TComponent)
public:
  static void Published(TPublished<TcxEditRepositoryItem>& P) {
    P.Property("Properties", &TcxEditRepositoryItem::GetProperties, &TcxEditRepositoryItem::SetProperties);
  }
  explicit TcxEditRepositoryItem(TComponent* AOwner);
  ~TcxEditRepositoryItem() override;
  TcxCustomEditProperties* GetProperties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  void AddListener(TcxCustomEdit* AEdit);
  void RemoveListener(TcxCustomEdit* AEdit);
  int ListenerCount() const { return int(FListeners.size()); }

private:
  void PropertiesChanged(TObject* Sender);
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  std::vector<TcxCustomEdit*> FListeners;
};

// The base of every editor: the value flow, validation and change events.
class TcxCustomEdit : public TcxContainer {
  SX_CLASS(TcxCustomEdit, TcxContainer)
public:
  static void Published(TPublished<TcxCustomEdit>& P);
  explicit TcxCustomEdit(TComponent* AOwner);
  ~TcxCustomEdit() override;

  TcxCustomEditProperties* GetProperties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  // The repository item's properties when there is one, else the own.
  TcxCustomEditProperties* ActiveProperties() const;
  TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);

  const Variant& GetEditValue() const { return FEditValue; }
  void SetEditValue(const Variant& Value);
  bool IsEditValueStored() const { return !VarIsNull(FEditValue) && !VarIsEmpty(FEditValue); }
  bool GetModified() const { return FModified; }
  bool GetModifiedAfterEnter() const { return FModifiedAfterEnter; }
  void SetModifiedAfterEnter(bool Value);
  void SetEditModified(bool Value);

  // Validates the shown text: False when invalid (after raising the error
  // when ARaiseException and it has a text).
  bool ValidateEdit(bool ARaiseException);
  void PostEditValue(bool AValidate = true);
  virtual void RevertEditValue();
  void LockChangeEvents(bool ALock, bool AInvokeEvents = true);
  bool IsChangeEventsLocked() const { return FChangeLock > 0; }

  TEvent<void(TObject* Sender, bool& CanEdit)> OnEditing;

  // The edit styles of the four states.
  TcxEditStyle* GetStyle() const { return EditStyle(TcxContainerStateItem::csNormal); }
  void SetStyle(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csNormal, V); }
  TcxEditStyle* GetStyleDisabled() const { return EditStyle(TcxContainerStateItem::csDisabled); }
  void SetStyleDisabled(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csDisabled, V); }
  TcxEditStyle* GetStyleFocused() const { return EditStyle(TcxContainerStateItem::csActive); }
  void SetStyleFocused(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csActive, V); }
  TcxEditStyle* GetStyleHot() const { return EditStyle(TcxContainerStateItem::csHotTrack); }
  void SetStyleHot(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csHotTrack, V); }
  TcxCustomEditViewInfo* EditViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(ViewInfo()); }
  // The view info index of the button that holds the mouse capture, -1.
  int CaptureButtonIndex() const { return FCaptureButton; }
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  // Clicks the default button, when there is one.
  void ClickDefaultButton();

protected:
  TcxContainerStyleClass GetStyleClass() const override { return &NewEditStyle; }
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  // The base stores no button or popup value of its styles.
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 0x3C00; }
  void ComputeViewState(TPoint P, bool AHotTrackAllowed) override;
  // A fresh layout calculator for the current state.
  virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData();
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void Dispatch(TMessage& Message) override;
  // Button events: the press, the release and the click (OnButtonClick of
  // the own properties, then of the repository item's).
  virtual void DoButtonDown(int) {}
  virtual void DoButtonUp(int) {}
  virtual void DoButtonClick(int AIndex);
  virtual void HandleButtonStateChange(int APrevPressed);

  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  // The editor's keys (ClearKey, Enter with ValidateOnEnter, Esc), whether
  // they reach the editor or its inner window.
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  bool HandleInnerControlMessage(TMessage& Message) override;
  bool HandlesTabKey() const override { return true; }

  virtual void GetCurrentDisplayText(AnsiString& AText) const { AText = AnsiString(); }
  virtual void SetInnerEditDisplayValue(const Variant&) {}
  virtual void RefreshDisplayFromEditValue() {}
  virtual void InternalApplyDisplayValue(const Variant& ADisplayValue) { InternalSetEditValue(ADisplayValue, false); }
  virtual void SelectAll() {}
  void InternalSetEditValue(const Variant& AValue, bool AValidate);
  // The user changed the content: modified since entering, OnChange.
  void ContentChanged();
  void DoChange();
  void DoEditValueChanged();
  bool DoEditing();
  virtual bool CanModifyNow() const;
  virtual void RaiseValidationError(const AnsiString& AText);
  virtual void PropertiesChanged(TObject* Sender);

  // A kind's constructor puts its own properties class in place.
  void ReplaceProperties(std::unique_ptr<TcxCustomEditProperties> AProperties);

  bool FUserAction = false;

private:
  TcxEditStyle* EditStyle(TcxContainerStateItem S) const { return static_cast<TcxEditStyle*>(Styles()->Style(S)); }
  int FCaptureButton = -1;
  int FMouseButton = 0;
  TShiftState FMouseShift;
  bool FMouseEvent = false;
  void DoOnChange();
  void DoOnEditValueChanged();
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  Variant FEditValue;
  Variant FSavedEditValue;
  bool FModified = false;
  bool FModifiedAfterEnter = false;
  bool FValidated = false;
  bool FValidating = false;
  bool FValidationFocus = false;
  bool FEscHandled = false;
  int FChangeLock = 0;
  bool FChangePending = false;
  bool FEditValueChangedPending = false;
  int FEditValueSettingLock = 0;
};

// Sorted by display name (the text up to the first "|"), case-insensitive.
// Made on first use; freed by the unit's finalization.
TcxRegisteredClasses& EditPropertiesRegistry();
// The default edit style controller, between start-up and finalization.
TcxStyleController* GetDefaultEditStyleController();
// Every live properties object (the unit's list), between start-up and end.
const std::vector<TcxCustomEditProperties*>& EditPropertiesList();

void cxEditInitialization();
void cxEditFinalization();
