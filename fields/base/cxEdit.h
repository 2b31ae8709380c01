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
#include <algorithm>
#include <string>
#include <vector>
#include "controls/base/cxClasses.h"
#include "fields/base/cxEditView.h"
#include "fields/container/cxContainer.h"
#include "platform/forms/ActnList.h"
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
  TPersistent* Owner() const { return FOwner; }
  void Assign(TPersistent* Source) override;
  TAlignment GetHorz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  bool IsHorzAssigned() const { return FHorzAssigned; }
  TcxEditVertAlignment GetVert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  // Horz follows the default again (it keeps its value but is not stored).
  void Reset();
  // The value an unset Horz reads as; it stays unset.
  void SetDefaultHorz(TAlignment Value) {
    if (!FHorzAssigned) FHorz = Value;
  }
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

// The defaults a data binding gives the properties of its editor.
class IcxEditDefaultValuesProvider {
public:
  virtual ~IcxEditDefaultValuesProvider() = default;
  virtual bool CanSetEditValue() = 0;
  // Detaches every properties object that refers to this provider.
  virtual void ClearUsages() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual int DefaultBlobKind() = 0;
  virtual bool CanModify() = 0;
  virtual AnsiString DefaultDisplayFormat() = 0;
  virtual AnsiString DefaultEditFormat() = 0;
  virtual AnsiString DefaultEditMask() = 0;
  virtual int DefaultValueType() = 0;
  virtual int DefaultMaxLength() = 0;
  virtual long double DefaultMaxValue() = 0;
  virtual long double DefaultMinValue() = 0;
  virtual int DefaultPrecision() = 0;
  virtual bool DefaultReadOnly() = 0;
  virtual bool IsValueTypeFixed() = 0;
  virtual TObject* GetInstance() = 0;
  virtual bool IsDataStored() = 0;
  virtual bool IsBlob() = 0;
  virtual bool IsCurrency() = 0;
  virtual bool IsDataAvailable() = 0;
  virtual bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) = 0;
  virtual bool IsEditFormatHandled() = 0;
  virtual bool IsValidChar(char AChar) = 0;
};

// The neutral defaults; a data binding makes one per editor and frees it.
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  SX_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner = nullptr) : TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomEditDefaultValuesProvider() override;
  bool CanSetEditValue() override { return true; }
  void ClearUsages() override;
  TAlignment DefaultAlignment() override { return taLeftJustify; }
  int DefaultBlobKind() override { return 3; }
  bool CanModify() override { return true; }
  AnsiString DefaultDisplayFormat() override { return AnsiString(); }
  AnsiString DefaultEditFormat() override { return AnsiString(); }
  AnsiString DefaultEditMask() override { return AnsiString(); }
  int DefaultValueType() override { return 0; }
  int DefaultMaxLength() override { return 0; }
  long double DefaultMaxValue() override { return 0; }
  long double DefaultMinValue() override { return 0; }
  int DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return false; }
  bool IsValueTypeFixed() override { return false; }
  TObject* GetInstance() override { return this; }
  bool IsDataStored() override { return false; }
  bool IsBlob() override { return false; }
  bool IsCurrency() override { return false; }
  bool IsDataAvailable() override { return true; }
  bool IsDisplayFormatDefined(bool) override { return false; }
  bool IsEditFormatHandled() override { return false; }
  bool IsValidChar(char) override { return true; }
};
using TcxCustomEditDefaultValuesProviderClass = std::unique_ptr<TcxCustomEditDefaultValuesProvider> (*)();

class TcxCustomEditProperties;

// Which values of a properties object were set explicitly.
class TcxCustomEditPropertiesValues : public TPersistent {
  SX_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
  static void Published(TPublished<TcxCustomEditPropertiesValues>& P) {
    // Written through the properties' own ReadOnly, which marks it again.
    P.Property("ReadOnly", &TcxCustomEditPropertiesValues::GetReadOnly,
               &TcxCustomEditPropertiesValues::SetReadOnly)
        .Stored(false);
  }
  explicit TcxCustomEditPropertiesValues(TcxCustomEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  virtual void RestoreDefaults() { SetReadOnly(false); }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  void BeginUpdate();
  void EndUpdate();
  // The owner's class publishes a property of that name.
  bool IsPropertyPublished(const AnsiString& AName) const;
  TcxCustomEditProperties* Properties() const { return FOwner; }

protected:
  TPersistent* GetOwner() override;
  TcxCustomEditProperties* PropertiesOwner() const { return FOwner; }

private:
  TcxCustomEditProperties* FOwner;
  bool FReadOnly = false;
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
  bool IsChangeLocked() const { return FChangedLocked || FUpdateCount > 0; }
  void SetChangedLocked(bool Value) { FChangedLocked = Value; }
  // Tells the owner (editor or repository item) unless updating.
  virtual void Changed();
  // A new object of the same class without owner.
  TcxCustomEditProperties* CreateSameKind() const;

  // The defaults of a data binding; nil when there is none.
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const { return FDefaultValuesProvider; }
  void SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value);
  virtual void ClearDefaultValuesProvider() { FDefaultValuesProvider = nullptr; }
  // Whether the value may be changed: an explicit ReadOnly False wins over
  // the provider.
  bool IsEditable() const;
  virtual int GetEditValueFormatFlags() const { return 0; }
  bool IsProviderDisplayFormatDefined(bool AEditFocused) const;
  virtual bool UsesProviderFormat(bool) const { return false; }
  bool UsesProviderDisplayFormat() const;
  virtual bool IsDisplayValueFormatted() const { return true; }
  virtual bool WantsTab() const { return false; }
  virtual bool IsCheckKind() const { return false; }
  // The view data and view info of the kind: a host measures and paints
  // an editor of these properties without a control through them.
  virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                bool AEmptyDisplay = false);
  virtual std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const {
    return std::make_unique<TcxCustomEditViewInfo>();
  }
  virtual Byte GetKindFeatureFlags() const { return 0; }
  // Whether two edit values show alike; a host compares cells by it.
  virtual bool CompareDisplayValues(const Variant& A, const Variant& B);
  TcxCustomEditPropertiesValues* GetAssignedValues() const { return FAssignedValues.get(); }
  void SetAssignedValues(TcxCustomEditPropertiesValues* Value) { FAssignedValues->Assign(Value); }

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
  // The text an edit value shows as; the base shows none.
  virtual AnsiString GetDisplayTextW(const Variant& /*AEditValue*/, bool /*AEditFocused*/ = false) { return {}; }

  // The buttons beside the content; their changes are the properties'.
  TcxEditButtons* GetButtons() const { return FButtons.get(); }
  void SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }
  TcxEditButtonsLayout ButtonsLayout = TcxEditButtonsLayout::eblNormal;
  // $20 when there is a button.
  virtual int GetSupportedOperations() const { return FButtons->Count() > 0 ? 0x20 : 0; }

  // The alignment of the content as read: an unset Horz reads the
  // provider's default (or the value it keeps). Changes to the object
  // returned go into the stored alignment.
  TcxEditAlignment* GetAlignment() const;
  void SetAlignment(TcxEditAlignment* Value);
  TAlignment GetDefaultHorzAlignment() const;
  bool IsAlignmentStored() const {
    return FInnerAlignment->IsHorzAssigned() || FInnerAlignment->GetVert() != taTopJustify;
  }
  virtual bool DefaultUseLeftAlignmentOnEditing() const { return true; }
  bool IsUseLeftAlignmentOnEditingStored() const {
    return UseLeftAlignmentOnEditing != DefaultUseLeftAlignmentOnEditing();
  }
  // The value a kind starts with; only another value is written.
  virtual bool DefaultValidateOnEnter() const { return false; }
  bool IsValidateOnEnterStored() const { return ValidateOnEnter != DefaultValidateOnEnter(); }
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
  // The stored ReadOnly when assigned, else the provider's default.
  bool GetReadOnly() const;
  void SetReadOnly(bool Value);
  bool IsReadOnlyAssigned() const { return FAssignedValues->GetReadOnly(); }
  TEvent<void(TObject* Sender, Byte AReason)> OnCloseReason;

  TcxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;
  // Set by the owning editor or repository item.
  TNotifyEvent OnPropertiesChanged;

protected:
  virtual std::unique_ptr<TcxCustomEditPropertiesValues> CreateAssignedValues() {
    return std::make_unique<TcxCustomEditPropertiesValues>(this);
  }
  // A kind's constructor puts its own assigned-values class in place.
  void ReplaceAssignedValues() { FAssignedValues = CreateAssignedValues(); }

private:
  friend class TcxCustomEditPropertiesValues;
  void ButtonsChanged(TObject*) { Changed(); }
  void AlignmentChanged(TObject*);
  std::unique_ptr<TcxEditButtons> FButtons;
  std::unique_ptr<TcxEditAlignment> FInnerAlignment;
  std::unique_ptr<TcxEditAlignment> FAlignment;  // the published face
  std::unique_ptr<TcxCustomEditPropertiesValues> FAssignedValues;
  IcxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
  bool FReadOnly = false;
  bool FChangedLocked = false;
  int FUpdateCount = 0;
  bool FChangedPending = false;
};

class TcxEditRepository;

// What an editor that uses a repository item hears of it.
class IcxRepositoryItemListener {
public:
  virtual ~IcxRepositoryItemListener() = default;
  virtual void ItemRemoved(TcxEditRepositoryItem* AItem) = 0;
  virtual void PropertiesChanged(TcxEditRepositoryItem* AItem) = 0;
};

// A properties object shared by many editors; each editor that uses it
// listens, and the item tells them all when it goes.
class TcxEditRepositoryItem : public TComponent {
  SX_CLASS(TcxEditRepositoryItem, TComponent)
public:
  static void Published(TPublished<TcxEditRepositoryItem>& P) {
    P.Property("Properties", &TcxEditRepositoryItem::GetProperties, &TcxEditRepositoryItem::SetProperties);
    P.Property("PropertiesEvents", &TcxEditRepositoryItem::PropertiesEvents,
               &TcxEditRepositoryItem::PropertiesEvents);
  }
  explicit TcxEditRepositoryItem(TComponent* AOwner);
  ~TcxEditRepositoryItem() override;
  TcxCustomEditProperties* GetProperties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  void AddListener(IcxRepositoryItemListener* AListener);
  void RemoveListener(IcxRepositoryItemListener* AListener);
  int ListenerCount() const { return int(FListeners.size()); }
  TcxEditRepository* GetRepository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);
  // The repository's name and the class name after "TcxEditRepository".
  AnsiString GetBaseName() const;
  // A design-time anchor without behaviour.
  TNotifyEvent PropertiesEvents;

  bool HasParent() override { return FRepository != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

protected:
  virtual void PropertiesChanged(TObject* Sender);
  // A kind's constructor puts its own properties class in place.
  void ReplaceProperties(std::unique_ptr<TcxCustomEditProperties> AProperties);

private:
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  std::vector<IcxRepositoryItemListener*> FListeners;
  TcxEditRepository* FRepository = nullptr;
};

using TcxEditRepositoryItemClass = TClass;

// Lists repository items; owns none of them (their owner frees them), but
// frees them all when cleared.
class TcxEditRepository : public TComponent {
  SX_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxEditRepository() override;
  // A new item of that class (a repository item class) owned by the
  // repository, or by AOwner, and joined to it.
  TcxEditRepositoryItem* CreateItem(TcxEditRepositoryItemClass AClass) { return CreateItemEx(AClass, this); }
  virtual TcxEditRepositoryItem* CreateItemEx(TcxEditRepositoryItemClass AClass, TComponent* AOwner);
  int Count() const { return int(FItems.size()); }
  TcxEditRepositoryItem* Items(int Index) const { return FItems[size_t(Index)]; }
  void RemoveItem(TcxEditRepositoryItem* AItem);
  // Frees the items, last first.
  void Clear();
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

private:
  friend class TcxEditRepositoryItem;
  void AddItem(TcxEditRepositoryItem* AItem);
  std::vector<TcxEditRepositoryItem*> FItems;
};

// The inner windowed control of an editor, as the editor sees it.
class IcxCustomInnerEdit : public IcxContainerInnerControl {
public:
  // The message to the inner window's own procedure (no editor handling).
  virtual LRESULT CallDefWndProc(UINT AMsg, WPARAM W, LPARAM L) = 0;
  virtual Variant GetEditValue() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() const = 0;
  virtual void LockBounds(bool ALock) = 0;
  // Focuses without selecting.
  virtual void SafelySetFocus() = 0;
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SetParent(TWinControl* AParent) = 0;
  virtual void SetOnChange(const TNotifyEvent& Value) = 0;
  virtual void SetReadOnly(bool Value) = 0;
};

// An inner edit class that hands out another object for its editor.
class IcxInnerEditSource {
public:
  virtual ~IcxInnerEditSource() = default;
  virtual IcxCustomInnerEdit* GetHelperInterface() = 0;
};

class TcxCustomEditData;
// What makes a kind's edit data and data binding (the classes' constructors).
using TcxCustomEditDataClass = TcxCustomEditData* (*)(TcxCustomEdit* AEdit);
class TcxEditDataBinding;
using TcxEditDataBindingClass = std::unique_ptr<TcxEditDataBinding> (*)(TcxCustomEdit* AEdit);

// What a host keeps of an in-place editor between activations.
class TcxCustomEditData : public TObject {
public:
  explicit TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) { Clear(); }
  ~TcxCustomEditData() override;
  // Marks the data cleared; the editor releases what it kept on its next
  // activation.
  virtual void Clear() { FCleared = true; }
  bool Cleared() const { return FCleared; }
  void SetCleared(bool Value) { FCleared = Value; }
  // Nil once the editor is freed.
  TcxCustomEdit* Edit() const { return FEdit; }

private:
  friend class TcxCustomEdit;
  bool FCleared = false;
  TcxCustomEdit* FEdit;
};

// The link between an editor and its data. The base stores nothing and
// reports data always available; its provider gives neutral defaults.
class TcxEditDataBinding : public TPersistent {
  SX_CLASS(TcxEditDataBinding, TPersistent)
public:
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit);
  ~TcxEditDataBinding() override;
  TcxCustomEdit* Edit() const { return FEdit; }
  virtual void RefreshProperties();
  virtual void GetDisplayValue(Variant& AValue);
  virtual bool IsEditModified();
  virtual void GetStoredValue(Variant& AValue);
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& AValue);
  virtual bool BeginDataEdit() { return true; }
  virtual void StoreValue(const Variant&) {}
  virtual bool IsEditorInDesignState();
  virtual bool ExecuteDataAction(TObject*) { return false; }
  virtual bool UpdateDataAction(TObject*) { return false; }
  virtual void UpdateDisplayValue();
  // After a name or parent change and at Loaded.
  virtual void Refresh() {}
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const { return FProvider.get(); }
  bool IsDataAvailable() const { return FProvider->IsDataAvailable(); }

protected:
  TPersistent* GetOwner() override;
  virtual std::unique_ptr<TcxCustomEditDefaultValuesProvider> CreateDefaultValuesProvider() const {
    return std::make_unique<TcxCustomEditDefaultValuesProvider>();
  }
  // A kind's binding puts its own provider in place in its constructor.
  void ReplaceDefaultValuesProvider();

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FProvider;
};

// The size an editor is measured for: a height (-1 free), the lines it
// may take and a width (negative: free).
struct TcxEditSizeProperties {
  int Height = -1;
  int MaxLineCount = 1;
  int Width = -1;
};

// The base of every editor: the value flow, validation and change events.
class TcxCustomEdit : public TcxContainer, public IcxRepositoryItemListener {
  SX_CLASS(TcxCustomEdit, TcxContainer)
public:
  static void Published(TPublished<TcxCustomEdit>& P);
  explicit TcxCustomEdit(TComponent* AOwner) : TcxCustomEdit(AOwner, false) {}
  // An in-place editor (AIsInplace) works inside a host such as a grid:
  // no border, no automatic size, activated by the host's key or click.
  TcxCustomEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomEdit() override;
  bool IsInplace() const override { return FIsInplace; }
  // The class of the own properties; every kind answers its own, and a
  // host makes properties for an editor kind through it.
  virtual TClass GetPropertiesClass() const { return TcxCustomEditProperties::StaticClass(); }
  // Nil, or an item whose properties are of the class the editor makes.
  virtual bool CanUseRepositoryItem(TcxEditRepositoryItem* AItem) const;
  // Focused, or the editor or its inner control is its form's active control.
  virtual bool IsActiveEditor() const;
  // A window inside the editor (a child window or one of its controls'),
  // not the editor's own.
  virtual bool IsInnerWindow(HWND AWnd) const;
  // Whether the inner edit's window is shown; without it the editor paints
  // its content itself. The text kinds decide by editing style and focus.
  virtual bool NeedsInnerEditWindow() const { return false; }
  // What a host compares: while the user edits (focused, modified since
  // entering, not validated yet) the shown text as an edit value, else the
  // edit value.
  virtual void GetValueForComparison(Variant& AValue);
  IcxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  void SetName(const AnsiString& NewName) override;
  // The first parent refreshes the binding, the properties and the display.
  void SetParent(TWinControl* AParent) override;
  // The component's own handling first, then the binding's.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // --- In-place activation (the host keeps the edit data between them).
  virtual void Activate(TcxCustomEditData*& AEditData);
  // Activates and replays the key that started the editing.
  virtual void ActivateByKey(char AKey, TcxCustomEditData*& AEditData);
  // Activates and replays the click at (X, Y) of the parent's client area.
  virtual void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData);
  // Validates (raising); when valid the display follows the value again.
  virtual bool Deactivate();
  TcxCustomEditData* EditData() const { return FEditData; }
  // The quick second click after an activation by the mouse.
  bool IsClickTimerRunning() const;
  TNotifyEvent OnPostValue;
  TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)> OnEditKeyDown;

  // --- Automatic size.
  bool IsAutoSizeActive() const { return !FIsInplace && GetAutoSize(); }
  bool AreButtonsAutoWidth() const;
  void SetAutoSize(bool Value) override;
  virtual void GetSizeCalcParams(TcxEditSizeProperties& ASizeProperties) const;
  using TcxContainer::AdjustSize;
  // The measured size of the edit value, for the sides that follow it.
  void AdjustSize(int& W, int& H);
  void PlaceInnerControl() override;

  // --- Clipboard (the text and image kinds act).
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}

  TcxEditDataBinding* DataBinding() const { return FDataBinding.get(); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  virtual bool IsTransparent() const { return FTransparent && !FIsInplace; }
  virtual bool IsNativeBackground() const { return false; }
  // The kinds that draw their buttons themselves on the device context.
  virtual bool PaintsOwnButtons(HDC) const { return false; }
  void Paint() override;
  // Paints the binding's stored value as a copy (a grid's cell, say) with
  // a view info of its own, leaving the editor's own view info alone.
  virtual void PaintByDataBinding();
  // The wheel may work: not in place, UseMouseWheel, or Ctrl held.
  bool CanUseMouseWheel(TShiftState AShift) const;
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;
  void Clear() { SetEditValue(Null()); }
  bool IsReadOnlyOrNoData() const;
  bool IsInEditMode() const;
  bool IsShowingEditValue() const;
  bool IsBindingDataStored() const;
  // The binding's stored data while the editor is painted as a copy.
  bool IsPaintedByDataBinding() const;
  // A popup closed: OnCloseReason of the own properties, then of the
  // repository item's, with the one-byte close reason.
  void DoClosePopup(Byte AReason);
  void SetEditValueFromUser(const Variant& Value);

  TcxCustomEditProperties* GetProperties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value) { FProperties->Assign(Value); }
  // The repository item's properties when there is one, else the own.
  TcxCustomEditProperties* ActiveProperties() const;
  TcxEditRepositoryItem* GetRepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);

  const Variant& GetEditValue() const { return FEditValue; }
  const Variant& SavedEditValue() const { return FSavedEditValue; }
  // The text the editor shows now.
  void CurrentDisplayText(AnsiString& AText) const { GetCurrentDisplayText(AText); }
  void CurrentDisplayValue(Variant& AValue) const { GetCurrentDisplayValue(AValue); }
  void InnerEditDisplayValue(const Variant& V) { SetInnerEditDisplayValue(V); }
  void DisplayFromEditValue() { RefreshDisplayFromEditValue(); }
  virtual void PropertiesChanged(TObject* Sender);
  void SetEditValue(const Variant& Value);
  virtual bool IsEditValueStored() const { return !VarIsNull(FEditValue) && !VarIsEmpty(FEditValue); }
  bool IsPosting() const { return FPosting; }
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
  // Where a designer lists the properties' events; nothing fires it.
  TNotifyEvent PropertiesEvents;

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
  virtual void ClickDefaultButton();

  // IcxRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override;

protected:
  TcxContainerStyleClass GetStyleClass() const override { return &NewEditStyle; }
  bool HasTransparentBackground() const override { return IsNativeBackground() || IsTransparent(); }
  // The size follows the measured edit value while AutoSize is active.
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void Loaded() override;
  // Character filtering: a refused text character beeps and is dropped;
  // the first change since entering must be allowed by OnEditing.
  virtual void DoEditKeyPress(char& Key) { DoKeyPressValidation(Key); }
  virtual bool DoKeyPressValidation(char& Key);
  virtual bool IsValidChar(char AChar) const;
  virtual bool IsValueChangingChar(char) const { return false; }
  virtual bool IsValueChangingKey(Word, TShiftState) const { return false; }
  virtual bool CanModifyByKey(Word& Key, TShiftState Shift);
  virtual bool HandlesNavigationKeys() const { return false; }
  virtual bool CanReplayKey(char) const { return true; }
  virtual void DoOnKeyDown(Word& Key, TShiftState Shift);
  virtual void DoBeforeTabNavigation(TShiftState) {}
  virtual void ReleaseInnerEditData() {}
  // The inner edit takes the client rectangle, where the controls aligned
  // inside the editor are laid out too.
  virtual void PositionInnerEdit();
  // The edit data an activation makes when the host has none: none here
  // (the drop-down kinds keep their popup's state in one).
  virtual TcxCustomEditDataClass GetEditDataClass() const { return nullptr; }

  // --- Construction. The constructor runs InitializeEdit, which makes the
  // properties, the data binding and the inner edit of the classes the
  // operations below name. A base constructor cannot reach a descendant's
  // overrides, so a kind whose constructor names other classes runs it
  // again; a second run replaces only what is of another class now.
  virtual void InitializeEdit();
  virtual TcxEditDataBindingClass GetDataBindingClass() const;
  // Around handing the value to the binding or the host.
  virtual void LockPosting() { FPosting = true; }
  virtual void UnlockPosting() { FPosting = false; }
  // Nil: no inner edit (the text kinds answer their inner edit class, made
  // with the editor as its constructor's argument).
  virtual TClass GetInnerEditClass() const { return nullptr; }
  // An object of GetInnerEditClass, through IcxInnerEditSource when the
  // class offers it; nil without a class.
  virtual void CreateInnerEdit(IcxCustomInnerEdit*& AInnerEdit);
  // The inner edit's parent becomes the editor, its change handler the
  // editor's, and it keeps its own hint setting.
  virtual void SetupInnerEdit();
  // Frees the inner edit (the destructor does, unless a kind did first).
  void FreeInnerEdit();
  // Destroying, or a kind with an inner edit class has no inner edit (yet).
  bool IsInnerEditMissing() const;
  // The editor's and its inner edit's state for a layout.
  virtual void FillInnerEditState(TcxCustomEditViewData* AViewData);

  // --- The inner edit's window procedure, replaced for a while (an
  // activation by a key replays it through the hook): the messages go to
  // CallInnerDefaultWndProc, which hands them to the previous procedure.
  virtual void HookInnerEditWindow();
  virtual void UnhookInnerEditWindow();
  virtual void CallInnerDefaultWndProc(TMessage& Message);
  bool IsInnerEditWindowHooked() const { return FInnerEditHook.IsHooked(); }

  // --- Display and value (the kinds fill them in).
  // The shown text as an edit value: the edit value here.
  virtual void GetDisplayValueAsEditValue(Variant& AValue) { AValue = FEditValue; }
  virtual bool IsTextValid(const AnsiString&) { return true; }
  // The shown text becomes the edit value (with its events): nothing here.
  virtual void UpdateEditValueFromDisplay() {}
  // The edit value of a display value: nothing here.
  virtual void ConvertDisplayValue(const Variant&, Variant&, bool) {}
  // Around a change of RepositoryItem.
  virtual void RepositoryItemChanging() {}
  virtual void RepositoryItemChanged() {}
  virtual bool CanStartEditing() const { return true; }
  virtual bool RefreshDataOnExit() const { return true; }
  virtual void RefreshDisplayValue() {}
  void DoEnter() override;
  void Click() override;
  void LockClick(bool ALock);
  virtual bool IsClickAllowed() const { return false; }
  // A key that skips the container's key handling: here the ClickKey of an
  // editor with a default button.
  virtual bool IsClickKey(Word AKey, TShiftState AShift) const;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  // The base stores no button or popup value of its styles.
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 0x3C00; }
  void ComputeViewState(TPoint P, bool AHotTrackAllowed) override;
  // A fresh layout calculator for the current state.
  virtual std::unique_ptr<TcxCustomEditViewData> CreateViewData();
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void Dispatch(TMessage& Message) override;
  // A frame request while the window region changes is answered at once.
  void WndProc(TMessage& Message) override;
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
  // Tracks whether the editor is focused in an active application; on a
  // change it refreshes and, where no exit will come, validates quietly.
  void FocusModified() override;
  // The editor's keys (ClearKey, Enter with ValidateOnEnter, Esc), whether
  // they reach the editor or its inner window.
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  bool HandleInnerControlMessage(TMessage& Message) override;
  bool HandlesTabKey() const override { return true; }
  // A visible in-place editor takes its host's place in the tab order:
  // the host leaves the list.
  void GetTabOrderList(TWinControlList& List) const override;
  // A window made while the editor holds the focus hands it to the inner
  // edit.
  void CreateHandle() override;
  // Placed anew: the look follows the cursor's place.
  void RequestAlign() override;

  virtual void GetCurrentDisplayText(AnsiString& AText) const { AText = AnsiString(); }
  // The shown text as a value: a text kind's keeps the characters the ANSI
  // code page lacks.
  virtual void GetCurrentDisplayValue(Variant& AValue) const {
    AnsiString T;
    GetCurrentDisplayText(T);
    AValue = Variant(T);
  }
  virtual void SetInnerEditDisplayValue(const Variant&) {}
  virtual void RefreshDisplayFromEditValue() {}
  virtual void InternalApplyDisplayValue(const Variant& ADisplayValue) { InternalSetEditValue(ADisplayValue, false); }
  virtual void SelectAll() {}
  virtual void ApplyDisplayValue(const Variant& ADisplayValue);
  void SaveModified();
  void RestoreModified();
  // Leaving: validates (raising) and posts under the change-event lock,
  // refreshes, and only then, with ACallDoExit, runs the exit (OnExit).
  void HandleExit(bool ACallDoExit);
  // Fires an OnChange or OnEditValueChanged step; in place with both
  // modified flags set for the call.
  void FireAsModified(void (TcxCustomEdit::*AFire)());
  // While locked, SetEditValue changes nothing (nested locks count).
  void LockEditValueSetting(bool ALock) { ALock ? ++FEditValueSettingLock : --FEditValueSettingLock; }
  void InternalSetEditValue(const Variant& AValue, bool AValidate);
  // The user changed the content: modified since entering, OnChange.
  void ContentChanged();
  void DoChange();
  void DoEditValueChanged();
  bool DoEditing();
  virtual bool CanModifyNow() const;
  virtual void RaiseValidationError(const AnsiString& AText);

  bool FUserAction = false;

private:
  friend class TcxCustomEditData;
  void ClickTimerTick(TObject*);
  void InnerEditChanged(TObject*) { ContentChanged(); }
  // While focused the editor hears the application lose or regain the
  // activation: that changes whether it is focused in an active application.
  void ListenToActivation(bool AListen);
  void ApplicationActivationChanged(TObject*) { FocusModified(); }
  bool FListeningToActivation = false;
  void ReleaseEditDataIfCleared();
  bool FIsInplace = false;
  bool FTransparent = false;
  int FClickLock = 0;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  TcxEditDataBindingClass FDataBindingClass = nullptr;
  IcxCustomInnerEdit* FInnerEdit = nullptr;
  TcxWindowProcHook FInnerEditHook;
  std::unique_ptr<class TcxTimer> FClickTimer;
  TcxCustomEditData* FEditData = nullptr;
  bool FCreatingHandle = false;
  bool FPlacing = false;
  bool FPosting = false;
  bool FFirstParentPending = true;
  std::vector<std::pair<bool, bool>> FModifiedStack;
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
  bool FFocusedInActiveApp = false;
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

// Shared routines of the editor base unit.
TShiftState MouseButtonToShiftFlag(TMouseButton AButton);
// 0 none, 1 left, 2 right, 3 middle.
TShiftState EditButtonKindToShiftFlag(int AButton);
WPARAM ShiftStateToMouseKeys(TShiftState AShift);
// The same variant type and equal values.
bool VariantsEqualExact(const Variant& V1, const Variant& V2);
// A text as a string value: its ANSI string when the ANSI code page holds
// every character (what a text value always was), else the wide string.
Variant cxStringValue(const WideString& AText);
// V is a wide string holding a character the ANSI code page lacks.
bool VarHoldsWideChars(const Variant& V);
// #0, Tab, LF, FF, CR and space (not VT).
bool IsWhiteSpaceChar(char C);
void SendKeyDown(TcxCustomEdit* AEdit, Word AKey);
void SendChar(TcxCustomEdit* AEdit, char AChar);
TComponent* FirstComponentOwner(TPersistent* APersistent);
// The shortcut is the ClearKey, or the ClickKey with a default button.
bool IsClearOrClickKey(TcxCustomEdit* AEdit, Word AKey, TShiftState AShift);
// The first button view info whose bounds hold P, else -1.
int GetButtonIndexAt(TcxCustomEdit* AEdit, TPoint P);

// Leaves out the settings of the editor properties' base that a kind's list
// does not name; Kept are those it names.
template <class C>
void KeepBaseEditSettings(TPublished<C>& P, const std::vector<std::string>& Kept) {
  for (const TPropInfo* Prop : TcxCustomEditProperties::StaticClass()->Properties())
    if (std::find(Kept.begin(), Kept.end(), Prop->Name) == Kept.end()) P.Hide(Prop->Name.c_str());
}

void cxEditInitialization();
void cxEditFinalization();
