// cxComboBox.h — the combo box (a list of the lookup items in its popup,
// sized to whole rows) and the popup edit (any control of a form lifted
// into the popup while it is open and put back afterwards).
#pragma once
#include "controls/base/cxClasses.h"
#include "fields/dropdown/cxDropDownEdit.h"
#include "fields/lists/cxInnerListBox.h"

SX_ENUM(TcxEditDropDownListStyle, lsEditFixedList, lsEditList, lsFixedList)

// The text and mask settings every drop-down kind with a text box
// publishes (the combo, the popup edit, the MRU edit); each kind adds its
// own. The mask kind comes before the mask: reading the mask compiles it
// in its kind.
template <class C>
void PublishDropDownTextSettings(TPublished<C>& P) {
  P.Property("CaseInsensitive", &C::GetCaseInsensitive, &C::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &C::GetIgnoreMaskBlank, &C::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("MaskKind", &C::GetMaskKind, &C::SetMaskKind).Default(emkStandard);
  P.Property("EditMask", &C::OwnEditMask, &C::SetEditMask);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(&C::IsMaxLengthStored);
  P.Property("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert).Default(false);
}

class TcxCustomComboBox;

// Owner drawing of one item, in the list and, for a fixed list, in the
// editor itself (AControl is nil when a host paints without a live editor).
using TcxEditDrawItemEvent = TEvent<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex,
                                         const TRect& ARect, TOwnerDrawState AState)>;
// Variable item heights; AHeight starts at the fixed height.
using TcxEditMeasureItemEvent =
    TEvent<void(TcxCustomComboBox* AControl, Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight)>;

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  SX_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomComboBoxProperties(TPersistent* AOwner) : TcxCustomDropDownEditProperties(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxEditDropDownListStyle GetDropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value);
  Integer GetDropDownRowsValue() const { return FDropDownRows; }
  void SetDropDownRows(Integer Value);
  Integer GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  bool GetRevertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  // The published views of the popup settings.
  bool GetDropDownAutoWidth() const { return GetPopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool GetDropDownSizeable() const { return GetPopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  Integer GetDropDownWidth() const { return GetPopupWidth(); }
  void SetDropDownWidth(Integer Value) { SetPopupWidth(Value); }

  int GetDropDownRows() const override { return FDropDownRows; }
  int GetEditingStyle() const override;
  TcxTextEditLookupDataClass GetLookupDataClass() const override;
  bool UsesLookupItems() const override { return true; }
  bool DropsDownOnClick() const override { return FDropDownListStyle == lsFixedList; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

  TcxEditDrawItemEvent OnDrawItem;
  TcxEditMeasureItemEvent OnMeasureItem;

private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  Integer FDropDownRows = 8;
  Integer FItemHeight = 0;
  bool FRevertable = false;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  SX_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
  static void Published(TPublished<TcxComboBoxProperties>& P);
  explicit TcxComboBoxProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {}
  TStrings* GetItems() const { return GetLookupItems(); }
  // Items with the characters they were added with (AddWide).
  TWideLinesStringList* GetWideItems() const { return GetWideLookupItems(); }
  void SetItems(TStrings* Value) { SetLookupItems(Value); }
  bool GetSorted() const { return GetLookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }
};

// The list in the combo's popup.
class TcxComboBoxListBox : public TcxCustomEditListBox {
  SX_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
  explicit TcxComboBoxListBox(TComponent* AOwner);
  int GetItemHeight() override { return GetItemHeight(-1); }
  // The height of the item at AIndex: the properties' fixed height, else
  // the font's; the measure handler may change it for a real item.
  virtual int GetItemHeight(int AIndex);
  int GetItemsHeight(int ACount) override;
  // Fixed or variable owner drawing as the editor measures its items.
  void ItemsChanged() override;
  WideString GetItemWideText(int AIndex) override;
  TcxCustomComboBox* Edit() const;
  // The mouse move the list window makes after scrolling to the new item
  // must not move the selection again.
  void SetItemIndex(Integer Value) override;

protected:
  // With both bars shown, the corner between them is painted again.
  void Resize() override;
  AnsiString GetItemText(int AIndex) override;
  bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass GetListBoxClass() const override { return TcxComboBoxListBox::StaticClass(); }
  using TcxCustomTextEditLookupData::GetListPreferredSize;
  // The list's size for the rows to show within the room there is.
  void GetListPreferredSize(int AAvailableHeight, int AAvailableWidth, TSize& ASize);
  // A popup dragged to ASize: the height snaps to whole rows (down while
  // growing, up while shrinking) and never beyond the last item.
  void SnapListSize(TSize& ASize, int AAvailableHeight);
  // The list looks like the rest of the popup.
  void PrepareList(TWinControl* AParent) override;
};

// The combo's text box: releasing the button never fires a click of its
// own (the combo clicks when its item changes).
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
  SX_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
public:
  explicit TcxCustomComboBoxInnerEdit(TComponent* AOwner) : TcxCustomDropDownInnerEdit(AOwner) {}

protected:
  void Dispatch(TMessage& Message) override;
};

// The combo's view: a fixed list with an item-drawing handler shows its
// chosen item through that handler.
class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                              TcxCustomEditViewInfo* AViewInfo) override;

private:
  void SetItemIndex(TcxCustomEditViewInfo* AViewInfo, int AIndex) const;
};

class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxCustomComboBoxViewInfo();
  // The item the editor shows through the drawing handler, -1 for none.
  int ItemIndex = -1;
  // Whose drawing event runs when there is no editor.
  TcxCustomComboBoxProperties* ComboProperties = nullptr;

private:
  void DrawItem(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
  SX_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
  explicit TcxCustomComboBox(TComponent* AOwner) : TcxCustomComboBox(AOwner, false) {}
  TcxCustomComboBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomComboBoxProperties::StaticClass(); }
  TcxCustomComboBoxProperties* ActiveComboProperties() const {
    return static_cast<TcxCustomComboBoxProperties*>(ActiveProperties());
  }
  void GetPopupClientSize(TSize& ASize) override;
  bool CanResizePopupContent(TSize& ASize, int AAvailableHeight) override;
  void Activate(TcxCustomEditData*& AEditData) override;
  // Fire the own properties' event, then the repository item's.
  void DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState);
  void DoMeasureItem(int AIndex, TcxCanvas* ACanvas, int& AHeight);
  bool HasItemDrawHandler() const;
  bool HasMeasureHandler() const;

protected:
  bool CanDropDown() const override;
  void SetupPopupWindow() override;
  void DblClick() override;
  void TextContentChanged() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void PopupWindowShowed(TObject* Sender) override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  TClass GetInnerEditClass() const override { return TcxCustomComboBoxInnerEdit::StaticClass(); }
  void Dispatch(TMessage& Message) override;
  // Set while the closed list is stepped through (a double click of a
  // revertable combo): the texts passed on the way confirm nothing.
  bool FLookupItemsScrolling = false;
};

class TcxComboBox : public TcxCustomComboBox {
  SX_CLASS(TcxComboBox, TcxCustomComboBox)
public:
  static void Published(TPublished<TcxComboBox>& P);
  explicit TcxComboBox(TComponent* AOwner) : TcxComboBox(AOwner, false) {}
  TcxComboBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxComboBoxProperties::StaticClass(); }
  TcxComboBoxProperties* GetProperties() const {
    return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxComboBoxProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

// --- Popup edit.

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  SX_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomPopupEditProperties(TPersistent* AOwner);
  ~TcxCustomPopupEditProperties() override;
  void Assign(TPersistent* Source) override;
  TControl* GetPopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* Value);
  TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const override;
  bool HasPopupWindow() const override { return false; }
  bool PopupTakesFocus() const override { return true; }

private:
  void ComponentFreed(TComponent* AComponent);
  TControl* FPopupControl = nullptr;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  SX_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
  static void Published(TPublished<TcxPopupEditProperties>& P);
  explicit TcxPopupEditProperties(TPersistent* AOwner);
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  SX_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
  explicit TcxCustomPopupEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner, false) {}
  TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomPopupEdit() override;
  TClass GetPropertiesClass() const override { return TcxCustomPopupEditProperties::StaticClass(); }
  TcxCustomPopupEditProperties* ActivePopupProperties() const {
    return static_cast<TcxCustomPopupEditProperties*>(ActiveProperties());
  }
  void GetPopupClientSize(TSize& ASize) override;
  void PositionPopupContent(const TRect& AClientRect) override;
  // Closes through the popup's own queue: the focus comes back afterwards.
  virtual void ClosePopupDeferred(Byte AReason);

protected:
  bool CanDropDown() const override;
  void DoInitPopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void PopupWindowClosed(TObject* Sender) override;
  void InitializePopupWindow() override;
  virtual void RestorePopupControl();
  virtual void SavePopupControlState();

private:
  TAlign FSavedAlign = alNone;
  TRect FSavedBounds;
  TWinControl* FSavedParent = nullptr;
  bool FSavedVisible = false;
  TFormBorderStyle FSavedBorderStyle = bsSizeable;
  TControl* FShownControl = nullptr;  // the control lifted into the popup now
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  SX_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
  static void Published(TPublished<TcxPopupEdit>& P);
  explicit TcxPopupEdit(TComponent* AOwner) : TcxPopupEdit(AOwner, false) {}
  TcxPopupEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxPopupEditProperties::StaticClass(); }
  TcxPopupEditProperties* GetProperties() const {
    return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxPopupEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxComboBoxInitialization();
void cxComboBoxFinalization();
