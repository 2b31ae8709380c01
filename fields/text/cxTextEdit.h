// cxTextEdit.h — the single-line text editor every text-based kind stands
// on: the inner EDIT window that forwards its keys, clipboard and IME input
// to the editor, the text properties (case, password echo, maximum length,
// lookup items, formats and a value range), the lookup data that completes
// typed text from the lookup items, and the editor itself, which keeps the
// inner text and the edit value in step and paints its own text while the
// inner window is hidden.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include "fields/base/cxEdit.h"
#include "fields/container/cxControlPublishing.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/WideLines.h"

class TcxCustomTextEdit;
class TcxCustomEditListBox;

SX_ENUM(TcxEditEchoMode, eemNormal, eemPassword)
SX_ENUM(TcxTextEditViewStyle, vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth)

// The inner EDIT of a text editor. It draws no frame and erases nothing:
// the editor paints around it. Clipboard messages go to the editor; a
// double-byte IME character keeps the selection the editor set until both
// of its bytes have arrived.
class TcxCustomInnerTextEdit : public TCustomEdit, public IcxCustomInnerEdit {
  SX_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
public:
  // AOwner is the text editor that frees it (it is not the owner of the
  // component tree: the editor's window, not the form, holds it).
  explicit TcxCustomInnerTextEdit(TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;
  TcxCustomTextEdit* OwnerEdit() const { return FOwnerEdit; }

  TAlignment GetAlignment() const { return FTextAlignment; }
  void SetAlignment(TAlignment Value);
  TcxEditEchoMode GetEchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  char GetEchoChar() const { return FEchoChar; }
  void SetEchoChar(char Value);
  // The low byte of a double-byte IME character still to come, else #0.
  char GetPendingImeByte() const { return FImeCharCount == 2 ? FImePendingByte : '\0'; }
  int ImeCharCount() const { return FImeCharCount; }
  // While an IME character is pending, the selection held back for it.
  Integer SelStart();
  Integer SelLength();
  void SetSelStart(Integer Value);
  void SetSelLength(Integer Value);
  void LockBounds(bool ALock) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Focuses without selecting (AutoSelect off for the call).
  void SafelySetFocus() override;
  // The character index at the caret, by bisection over EM_POSFROMCHAR.
  int CaretIndex();
  // A double-byte IME character (lead byte high) or a single-byte one is
  // on its way as WM_CHAR bytes: the selection is held for it.
  void ExpectImeChar(WPARAM AChar);
  // One of its bytes arrived elsewhere (at the editor's own window).
  void ImeByteArrived();
  // After a character: one IME byte fewer to come; the editor hears it.
  void CharDone(const struct TcxCustomInnerTextEditPrevState& AState, int AImeBefore, bool AConsumed);
  // The text handed to the window's own procedure (no owner handling).
  void SetTextDirect(const AnsiString& AText);
  TNotifyEvent OnSelectionChanged;

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override;
  // IcxCustomInnerEdit
  LRESULT CallDefWndProc(UINT AMsg, WPARAM W, LPARAM L) override;
  // The text; a wide string when it holds characters the code page lacks.
  Variant GetEditValue() override;
  void SetEditValue(const Variant& Value) override;
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(const TNotifyEvent& Value) override { OnChange = Value; }
  bool GetReadOnly() const override { return TCustomEdit::GetReadOnly(); }
  void SetReadOnly(bool Value) override { TCustomEdit::SetReadOnly(Value); }
  void SetParent(TWinControl* AParent) override { TCustomEdit::SetParent(AParent); }

  // An action the edit does not handle goes to the owner's data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Whether the owner can take the focus.
  bool CanFocus() const override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // The owner's popup-menu shortcuts before anything else.
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // The maximum length counts characters on every road into the window
  // (typed, typed whole, replaced from code), as a paste counts them; the
  // window's own limit counts bytes and is kept out of the way.
  void DefaultHandler(TMessage& Message) override;
  virtual void ResetMargins();
  // The mouse came over the edit or left it (AControl: the control the
  // message names); leaving makes the owner look at the cursor again.
  virtual void MouseEnterHook(TControl*) {}
  virtual void MouseLeaveHook(TControl* AControl);
  // The owner hears the mouse, drags and clicks as if they were its own.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;

private:
  void ApplyPasswordChar();
  // Whether AUnits more characters (UTF-16 units) fit in place of the
  // selection; always without a maximum length.
  bool HasRoomFor(size_t AUnits);
  // How many characters fit in place of the selection, -1 for any number.
  int CharRoom();
  TcxCustomTextEdit* FOwnerEdit;
  TAlignment FTextAlignment = taLeftJustify;
  TcxEditEchoMode FEchoMode = eemNormal;
  char FEchoChar = '\0';
  int FImeCharCount = 0;
  char FImePendingByte = '\0';
  // What the window does with the trail byte of a double-byte character
  // whose lead byte the maximum length judged.
  enum class TTrail { None, Take, Drop } FTrail = TTrail::None;
  Integer FSavedSelStart = 0;
  Integer FSavedSelLength = 0;
  int FBoundsLockCount = 0;
};

// Which text values were set explicitly (the others follow the binding).
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  SX_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  static void Published(TPublished<TcxTextEditPropertiesValues>& P);
  explicit TcxTextEditPropertiesValues(TcxCustomEditProperties* AOwner) : TcxCustomEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool GetDisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value);
  bool GetEditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value);
  bool GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value);
  bool GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value);
  bool GetMinValue() const { return FMinValue; }
  void SetMinValue(bool Value);
  // A flag whose value the properties write themselves is not written here.
  bool IsDisplayFormatStored() const;
  bool IsEditFormatStored() const;
  bool IsMaxValueStored() const;
  bool IsMinValueStored() const;

private:
  void Changed();
  bool FDisplayFormat = false, FEditFormat = false, FMaxLength = false, FMaxValue = false, FMinValue = false;
};

class TcxCustomTextEditLookupData;
// What makes a kind's lookup data (the class's constructor).
using TcxTextEditLookupDataClass = std::unique_ptr<TcxCustomTextEditLookupData> (*)(TcxCustomTextEdit* AEdit);

class TcxCustomTextEditProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomTextEditProperties(TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;
  TcxTextEditPropertiesValues* Values() const { return static_cast<TcxTextEditPropertiesValues*>(GetAssignedValues()); }

  TEditCharCase GetCharCase() const { return FCharCase; }
  virtual void SetCharCase(TEditCharCase Value);
  TcxEditEchoMode GetEchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  char GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool GetHideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool GetIncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value);
  bool GetOEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  TImeMode GetImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  AnsiString GetImeName() const { return FImeName; }
  void SetImeName(const AnsiString& Value);
  bool GetImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value);
  bool GetUseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value);
  // The items as published: ANSI lines for callers and stored forms.
  TStrings* GetLookupItems() const { return FLookupItems.get(); }
  // The same items with the characters each was added with (AddWide).
  TWideLinesStringList* GetWideLookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool GetLookupItemsSorted() const { return FLookupItems->GetSorted(); }
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  bool GetAccumulateSearchText() const { return FAccumulateSearchText; }
  void SetAccumulateSearchText(bool Value);
  bool GetLookupEditMode() const { return FLookupEditMode; }
  void SetLookupEditMode(bool Value);
  TcxTextEditViewStyle GetViewStyle() const;
  void SetViewStyle(TcxTextEditViewStyle Value);

  // The assigned value, else the binding's, else the default.
  AnsiString GetDisplayFormat() const;
  void SetDisplayFormat(const AnsiString& Value);
  AnsiString GetEditFormatText() const;
  void SetEditFormat(const AnsiString& Value);
  Integer GetMaxLength() const;
  void SetMaxLength(Integer Value);
  double GetMaxValue() const;
  void SetMaxValue(double Value);
  double GetMinValue() const;
  void SetMinValue(double Value);
  bool IsDisplayFormatStored() const { return Values()->GetDisplayFormat() && !FDisplayFormat.empty(); }
  bool IsEditFormatStored() const { return Values()->GetEditFormat() && !FEditFormat.empty(); }
  bool IsMaxLengthStored() const { return Values()->GetMaxLength(); }
  bool IsMaxValueStored() const { return Values()->GetMaxValue() && FMaxValue != 0; }
  bool IsMinValueStored() const { return Values()->GetMinValue() && FMinValue != 0; }
  // Characters accepted even when the binding refuses them.
  bool ValidChars[256] = {};
  TEvent<void(TObject* Sender, const AnsiString& AText)> OnNewLookupDisplayText;

  // --- What a kind decides.
  virtual void FormatChanged();
  // The range of a numeric kind: "Value out of bounds".
  virtual void CheckRange(const Variant& ADisplayValue, bool& AError, AnsiString& AErrorText, TcxCustomEdit* AEdit);
  virtual void GetNullDisplayValue(Variant& AValue) const { AValue = Variant(AnsiString()); }
  // Whether a text is one of the items, ignoring case as the code page
  // does. The editor asks this form; it goes on to FindLookupItemChars with
  // the characters of the text being checked (those the code page lacks
  // included), or with AText's own characters when it is asked about
  // another text.
  virtual bool FindLookupItem(const AnsiString& AText) const;
  // The same by the text's characters: an ANSI text against an ANSI item
  // compares their upper-case ANSI forms, anything else the characters, so
  // that characters the code page lacks never match another item whose ANSI
  // form reads the same '?'.
  virtual bool FindLookupItemChars(const AnsiString& AText, const WideString& AChars) const;
  // The lookup data an editor of these properties makes.
  virtual TcxTextEditLookupDataClass GetLookupDataClass() const;
  virtual AnsiString GetDefaultDisplayFormat() const { return AnsiString(); }
  virtual int GetProviderMaxLength() const;
  virtual int GetDropDownRows() const { return 8; }
  // 0 free text, 1 text from the list, 2 fixed list, 3 no text editing.
  virtual int GetEditingStyle() const { return FHideCursor ? 3 : 0; }
  virtual bool UsesDisplayFormat(bool) const { return false; }
  virtual bool IsNumericValue() const { return false; }
  virtual bool HasPopupWindow() const { return false; }
  virtual bool IsMultiLine() const { return false; }
  virtual bool IsExtraEditKey(Word, TShiftState) const { return false; }
  // 0 the lower bound, 1 the upper.
  virtual bool IsValueBoundDefined(int ABound) const;
  virtual bool HasValueBounds() const;
  virtual void MaskChanged() { Changed(); }
  virtual bool UsesLookupItems() const { return true; }
  // The text as shown: password characters, or the letter case applied.
  virtual void DisplayTextTransform(AnsiString& AText) const;
  // A non-empty text of a list style must be a lookup item; a valid text
  // takes the letter case.
  virtual bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused);
  // Thousand separators in a number's text.
  static AnsiString InsertThousandSeparators(const AnsiString& AText);
  // How a focused editor shows a number: AFormat for FormatFloat, or, with
  // ACurrency, the amount with the regional currency decimals; with
  // AProviderFormats the binding formats the value itself. AEdit, when
  // given, tells a stand-alone editor from one in place.
  virtual void GetEditFormat(bool& ACurrency, bool& AProviderFormats, AnsiString& AFormat,
                             TcxCustomEdit* AEdit = nullptr) const;

  bool CanValidate() const override { return true; }
  int GetEditValueFormatFlags() const override { return 1; }
  bool CanCompareEditValues() const override { return true; }
  bool FiresChangeWhileTyping() const override { return true; }
  bool UsesProviderFormat(bool) const override { return true; }
  bool CanRevertValue() const override { return GetEditingStyle() != 3; }
  int GetSupportedOperations() const override { return TcxCustomEditProperties::GetSupportedOperations() | 0x15E; }
  AnsiString GetValidateErrorText(int AErrorKind) const override;
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  AnsiString GetDisplayTextW(const Variant& AEditValue, bool AEditFocused = false) override;
  // Equal when the two values show the same text (case counts).
  bool CompareDisplayValues(const Variant& A, const Variant& B) override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

protected:
  void DefineProperties(TFiler* Filer) override;
  std::unique_ptr<TcxCustomEditPropertiesValues> CreateAssignedValues() override {
    return std::make_unique<TcxTextEditPropertiesValues>(this);
  }
  bool FInFormatChange = false;

private:
  void LookupItemsChanged(TObject*) { Changed(); }
  TEditCharCase FCharCase = ecNormal;
  AnsiString FDisplayFormat;
  TcxEditEchoMode FEchoMode = eemNormal;
  AnsiString FEditFormat;
  bool FAccumulateSearchText = true;
  bool FHideCursor = false;
  bool FHideSelection = true;
  TImeMode FImeMode = imDontCare;
  AnsiString FImeName;
  bool FImmediateUpdateText = false;
  bool FIncrementalSearch = true;
  std::unique_ptr<TWideLinesStringList> FLookupItems;
  // The characters of the text IsDisplayValueValid hands to FindLookupItem.
  const WideString* FCheckedChars = nullptr;
  Integer FMaxLength = 0;
  double FMaxValue = 0, FMinValue = 0;
  bool FLookupEditMode = false;
  bool FOEMConvert = false;
  char FPasswordChar = '\0';
  bool FUseDisplayFormatWhenEditing = false;
};

// The plain text editor's published settings.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  SX_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
  static void Published(TPublished<TcxTextEditProperties>& P);
  explicit TcxTextEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {}
};

// Between the editor and its lookup items: the current item (the key),
// prefix search and stepping.
class TcxCustomTextEditLookupData : public TObject {
public:
  explicit TcxCustomTextEditLookupData(TcxCustomTextEdit* AEdit) : FEdit(AEdit) {}
  ~TcxCustomTextEditLookupData() override;
  TcxCustomTextEdit* EditOwner() const { return FEdit; }
  virtual AnsiString GetItemText(int AIndex) const;
  // The item's characters, which its ANSI text may have lost to '?'.
  virtual WideString GetItemWideText(int AIndex) const;
  virtual int GetItemCount() const;
  // Prefix search: AText takes the item's spelling of the prefix, ATail
  // the rest of the item.
  virtual bool LocateText(AnsiString& AText, AnsiString& ATail, bool AExactMode, bool AFromCurrent);
  bool Locate(AnsiString& AText, AnsiString& ATail, bool AFromCurrent) {
    return LocateText(AText, ATail, false, AFromCurrent);
  }
  // Prefix search in the items' characters, ignoring case, from the
  // first item: AText takes the item's spelling of the prefix, ATail the
  // rest of the item; the item found becomes the key.
  bool LocateWideText(WideString& AText, WideString& ATail);
  // An item equal to the text ignoring case (the text's own characters).
  bool HasItemText(const AnsiString& AText) const;
  // An item equal to the text ignoring case, compared as the searches do.
  bool HasItemChars(const AnsiString& AText, const WideString& AChars) const;
  // The item's characters are those of its ANSI text.
  bool IsAnsiItem(int AIndex) const;
  bool IsEmpty() const { return GetItemCount() == 0; }
  int KeyIndex() const { return FKeyIndex; }
  int HighlightIndex() const { return FHighlightIndex; }
  Variant GetKeyValue() const { return Variant(Integer(FKeyIndex)); }
  AnsiString GetDisplayText(int AKey) const;
  // The item as a text value: its ANSI text, or a wide string when the
  // item holds characters the code page lacks (empty for no item).
  Variant GetDisplayValue(int AKey) const;
  void SetCurrentKey(const Variant& AKey);
  // 0 first, 1 last, 2 next, 3 previous, 4 page up, 5 page down.
  void Go(int ADirection, bool ACycle);
  virtual void SyncWithEditText();
  TNotifyEvent OnItemSelected;
  // Stored for the kinds that show a list; not fired here.
  TNotifyEvent OnListSelect;

  // --- The list of the kinds that show one (the plain editor names none).
  virtual TClass GetListBoxClass() const { return nullptr; }
  virtual bool CanShowList() const { return true; }
  // The list, made on the first call with AParent as its owner and parent,
  // takes the editor's colour and font, one entry per lookup item and the
  // highlight, then follows the editor's text.
  virtual void PrepareList(TWinControl* AParent);
  // Points where a kind may follow its list: when a drop-down is about to
  // open, and once it shows after typing (with the typed prefix).
  virtual void ListHookA() {}
  virtual void ListHookB(const AnsiString& /*ATypedPrefix*/) {}
  virtual void SetListBounds(const TRect& R);
  // An existing list gets the new item count.
  virtual void ItemsChanged();
  virtual void ListSelectionChanged(TObject* Sender);
  virtual TSize GetListPreferredSize() const { return TSize{0, 0}; }
  void Refresh() { ItemsChanged(); }
  // Nil until PrepareList made it, and once its owner freed it.
  TcxCustomEditListBox* GetListControl() const;
  // The screen point lies on the list.
  bool IsMouseOverList(TPoint AScreenPoint) const;
  void HighlightCurrentKey() { Highlight(FKeyIndex); }
  // The highlighted item becomes the key (when the editing may start or
  // the key differs); re-selecting the key announces it once more.
  void CommitHighlight();

protected:
  void SetKeyIndex(int AIndex);
  void Highlight(int AIndex);
  void FailureRule(bool AFromCurrent, const AnsiString& AText);
  // While set, a search looks for these characters, of which AText is
  // the ANSI form (two Cyrillic words may both read "??????").
  const WideString* FExactChars = nullptr;
  // The first item from AFrom on that begins with the text (the whole item
  // with AWhole), ignoring case; -1 for none. While the text and the item
  // are both ANSI text their bytes are compared, as they always were;
  // else their characters, so that question marks match no lost letters.
  int FindItem(const AnsiString& AText, const WideString& AChars, int AFrom, bool AWhole) const;

private:
  TcxCustomTextEdit* FEdit;
  int FKeyIndex = -1;
  int FHighlightIndex = -1;
  TcxCustomEditListBox* FList = nullptr;
  std::unique_ptr<TcxObjectLinkGuard> FListAlive;
};

// A snapshot of the inner edit before a key works on it.
struct TcxCustomInnerTextEditPrevState {
  Integer SavedSelStart = 0, SavedSelLength = 0;
  bool HasSavedText = false;
  AnsiString SavedText;
};

class TcxCustomTextEdit : public TcxCustomEdit {
  SX_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
  explicit TcxCustomTextEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner, false) {}
  TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomTextEdit() override;
  TClass GetPropertiesClass() const override { return TcxCustomTextEditProperties::StaticClass(); }

  TcxCustomTextEditProperties* ActiveTextProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(ActiveProperties());
  }
  TcxCustomInnerTextEdit* InnerTextEdit() const { return FInnerEdit; }
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData.get(); }
  bool BeepOnEnter = true;
  bool IsCompletionSelected() const { return FCompletionSelected; }
  void SetFindSelection(bool Value);
  bool IsLookupTextLocked() const { return FLookupTextLocked; }
  void SetLookupTextLocked(bool Value) { FLookupTextLocked = Value; }

  // The inner edit's text; setting it applies it as a value from code,
  // except that the ANSI form of a text holding characters the code page
  // lacks leaves those characters (as a bar item's SetText does).
  AnsiString GetText() const;
  void SetText(const AnsiString& Value);
  // The text as a value: the ANSI text, or a wide string when the text holds
  // characters the code page lacks (GetWideText reads them, SetWideText
  // applies such a text as a value from code).
  Variant GetTextValue() const;
  // A host's text, taken when editing is allowed now, as the user's change.
  virtual void SetTextIfEditable(const AnsiString& AText);
  Integer GetSelStart() const;
  void SetSelStart(Integer Value);
  Integer GetSelLength() const;
  void SetSelLength(Integer Value);
  AnsiString GetSelText() const;
  // The selected characters, those the code page lacks included.
  WideString GetSelWideText() const;
  int GetItemIndex() const;
  void SetItemIndex(int Value);
  void SelectAll() override;
  void ClearSelection();
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void Undo() { RevertEditValue(); }
  // Whether the inner EDIT window is shown (else the editor paints the text).
  bool NeedsInnerEditWindow() const override;
  // For the masked kinds: the character index of the caret.
  int CaretIndex() const { return FInnerEdit ? FInnerEdit->CaretIndex() : 0; }
  // Whether the editing may start now (OnEditing asked once per entry).
  bool AllowsEditing();
  // The inner window's own procedure for one message (no owner handling).
  LRESULT CallInnerDefWndProc(UINT AMsg, WPARAM W, LPARAM L);
  bool IsPopupJustClosed() const { return FPopupJustClosed; }
  void SetPopupJustClosed(bool Value) { FPopupJustClosed = Value; }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomEdit::PropertiesChanged;
  void SetParent(TWinControl* AParent) override;
  // The editor's own input method. It stays until it is set again or the
  // active properties' one is set; other properties changes leave it.
  void SetImeMode(TImeMode Value);
  void SetImeName(const TImeName& Value);

  // --- What the lookup data and the inner edit call.
  virtual void LookupKeyChanged(TObject* Sender);
  virtual bool CanNavigateLookupItems(bool) const { return false; }
  virtual void DoTextChangedHook(TObject*) {}
  // At design time a numeric editor with bounds pulls its value into them.
  virtual void CheckLookupOnDataChange();
  virtual void DoLookupDataHook() {}
  void InnerWmChar(const TcxCustomInnerTextEditPrevState& AState, int AImeCountBefore, bool AConsumed,
                   Integer AHeldStart, Integer AHeldLength);
  void InnerEditKeyDownUnchanged(Word& Key);
  void SaveState(TcxCustomInnerTextEditPrevState& AState, bool ASaveText) const;
  bool HasChanged(const TcxCustomInnerTextEditPrevState& AState) const;
  void InnerChange(TObject*);
  bool FSettingText = false;

protected:
  // The control's own properties and events that the family's full editors
  // publish beside their editor ones (the drop-down kinds publish only theirs).
  template <class C>
  static void PublishControlProperties(TPublished<C>& P);
  void Dispatch(TMessage& Message) override;
  bool HandleInnerControlMessage(TMessage& Message) override;
  bool HandleInnerChar(TMessage& Message);
  // A typed character the ANSI code page lacks (WM_UNICHAR), at the inner
  // edit or, while that is hidden, at the editor's own window: the editor's
  // OnKeyPress sees its ANSI form and the editing must be allowed; then a
  // kind takes it (TakeTypedWideChar), the inner edit inserts it, or, when
  // the kind cannot keep such a character, it is typed as its ANSI form.
  bool HandleUniChar(TMessage& Message, bool AOwnWindow);
  virtual bool TakesTypedWideChars() const { return true; }
  // True when the kind handled AChar itself; false lets the inner edit
  // insert it.
  virtual bool TakeTypedWideChar(const WideString& AChar);
  // The incremental search of the lookup items for a typed character the
  // code page lacks; true when it ran (found or not) and took the character.
  bool SearchTypedWideChar(const WideString& AChar);
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool IsValidChar(char AChar) const override;
  bool IsValueChangingChar(char C) const override { return C == 8 || C == 22 || C == 24 || Byte(C) >= 32; }
  bool IsValueChangingKey(Word Key, TShiftState Shift) const override;
  bool HandlesNavigationKeys() const override { return true; }
  bool CanStartEditing() const override { return ActiveTextProperties()->GetEditingStyle() != 3; }
  void GetCurrentDisplayText(AnsiString& AText) const override;
  void SetInnerEditDisplayValue(const Variant& V) override;
  void RefreshDisplayFromEditValue() override;
  void InternalApplyDisplayValue(const Variant& ADisplayValue) override;
  void ApplyDisplayValue(const Variant& ADisplayValue) override;
  void RefreshDisplayValue() override;
  void DoExit() override;
  void DoEnter() override;
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;
  void PlaceInnerControl() override;
  // The inner edit one text line high by the vertical alignment; the
  // editor's aligned controls get the client rectangle.
  void PositionInnerEdit() override;
  // The height of one text line in the inner edit's font.
  int GetInnerTextHeight() const;
  void Paint() override;
  void Resize() override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;

  // Selection replacement: the new text and caret, or not acceptable.
  virtual bool CanReplaceSelection(const AnsiString& AText, AnsiString& ANewText, int& ACaret);
  virtual void EnterTextWithLookup(const AnsiString& AText);
  // The same for a text holding characters the code page lacks: the new
  // text keeps them (ACaret is still an ANSI position of the inner edit).
  bool CanReplaceSelectionWide(const WideString& AText, WideString& ANewText, int& ACaret);
  virtual void EnterWideTextWithLookup(const WideString& AText);
  virtual bool IsTextAcceptable(const AnsiString& AText) { return IsTextValid(AText); }
  bool IsTextValid(const AnsiString& AText) override;
  virtual void GetTextForWindowMessages(AnsiString& AText) const { GetCurrentDisplayText(AText); }
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override {
    AEditValue = ADisplayValue;
  }
  void GetDisplayValueAsEditValue(Variant& AValue) override;
  void UpdateEditValueFromDisplay() override;
  TClass GetInnerEditClass() const override { return TcxCustomInnerTextEdit::StaticClass(); }
  // The base's, then the lookup data of the class the properties name.
  void InitializeEdit() override;
  // The inner edit's changes and selection reach the editor's own handlers.
  void SetupInnerEdit() override;
  virtual void ResetLookupHotState();
  virtual void DoOnNewLookupDisplayText(const AnsiString& AText);
  virtual void CommitTypedText();
  // The user's change reached the inner text.
  virtual void TextContentChanged();
  // The search of the incremental completion on a search text.
  void DoIncrementalSearch(AnsiString ASearchText);
  // The same on characters, for a text holding some the code page lacks.
  void DoIncrementalWideSearch(WideString ASearchText);
  // Shows a completed item: the text with its completion selected.
  void ShowCompletion(const Variant& AText, int ASearchLength, int ATailLength);
  // Whether the inner edit's text holds characters the code page lacks:
  // then its ANSI form would search for question marks.
  bool TextHoldsWideChars() const;
  // Sets the inner text (with the editor's own handling out of the way).
  void SetInnerText(const AnsiString& AText);
  // The same for a text value, whose wide characters the inner edit keeps.
  void SetInnerTextValue(const Variant& AText);
  bool UsesLookup() const;
  WideString GetWideTextInternal() const override;
  void SetWideTextInternal(const WideString& Value) override;
  void GetCurrentDisplayValue(Variant& AValue) const override { AValue = GetTextValue(); }

  TcxCustomInnerTextEdit* FInnerEdit = nullptr;
  bool FCompletionSelected = false;
  bool FLookupTextLocked = false;
  bool FPopupJustClosed = false;
  bool FInnerDefault = false;  // a message goes to the inner window's own procedure

  // The inner edit takes the properties' settings; the editor takes the
  // properties' input method when that is new.
  void SyncInnerEdit();
  // The numeric kinds keep an edit value of 0 out of a description, as
  // their own value property does.
  bool IsNonZeroEditValueStored() const;

private:
  std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
  TcxTextEditLookupDataClass FLookupDataClass = nullptr;
  AnsiString FSavedText;
  WideString FSavedWideText;
  // The active properties' input method as the editor last took it, and
  // whether a description being read gave the editor its own (which the
  // properties' value read with it does not replace).
  TImeMode FTakenImeMode = imDontCare;
  TImeName FTakenImeName;
  bool FImeModeRead = false;
  bool FImeNameRead = false;
  bool FSettingTextInternally = false;
  bool FPositioning = false;
  // The inner edit one text line high, placed by the vertical alignment.
  void PositionInnerEditByTextHeight();
  // The client rectangle AlignControls gets: in place a pixel less at top
  // and bottom, with a native frame in the free-text styles a pixel less
  // at right and bottom.
  TRect GetInnerAlignRect() const;
  bool FDestroying = false;
  // Selects everything in styles 2 and 3; answers the maximum length that
  // cuts the new text (the user's input in a free text only), else 0.
  int PrepareReplacement();
  // The properties accept the new text (giving it their letter case) and,
  // for the user's input, the editing may start.
  bool AcceptsReplacement(Variant& ANewText);
  void PlaceCaretAfterEntered(int ACaret);
};

// Two texts hold the same characters, letter case aside.
bool cxSameCharsIgnoringCase(const WideString& A, const WideString& B);

// The clipboard's text as a text value: a wide string when it holds
// characters the code page lacks, else its ANSI text as every editor reads
// it; Empty when the clipboard holds no text.
Variant cxClipboardTextValue();
// Puts AText on the clipboard as Unicode text, replacing what is there.
void cxSetClipboardWideText(const WideString& AText);

// The published single-line text editor.
class TcxTextEdit : public TcxCustomTextEdit {
  SX_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
  static void Published(TPublished<TcxTextEdit>& P);
  explicit TcxTextEdit(TComponent* AOwner) : TcxTextEdit(AOwner, false) {}
  TcxTextEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxTextEditProperties::StaticClass(); }
  TcxTextEditProperties* GetProperties() const {
    return static_cast<TcxTextEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxTextEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

// What every editor with a text part publishes besides its text.
template <class C>
void PublishEditorProperties(TPublished<C>& P) {
  P.Property("EditValue", &C::GetEditValue, &C::SetEditValue).Stored(&C::IsEditValueStored);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::BeepOnEnter).Default(true);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  // The editor's own input method; its properties' one, when set, wins.
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("Properties", &C::GetProperties, &C::SetProperties);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
}

template <class C>
void TcxCustomTextEdit::PublishControlProperties(TPublished<C>& P) {
  P.Property("Anchors", &C::GetAnchors, &C::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property("Constraints", &C::GetConstraints, &C::SetConstraints);
  P.Property("DragCursor", &C::GetDragCursor, &C::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &C::GetDragKind, &C::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &C::GetDragMode, &C::SetDragMode).Default(dmManual);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(false);
  P.Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
  P.Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
  P.Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  P.Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Stored(&C::IsShowHintStored);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  PublishControlEventRuns(P, cxAllControlEventRuns);
}

// The properties every text-kind editor publishes, the same for each kind.
// The text shows the value and is written with it: without a value a
// masked editor's blanks and literals are no text to keep.
template <class C>
void PublishTextEditProperties(TPublished<C>& P) {
  PublishEditorProperties(P);
  P.Property("Text", &C::GetText, &C::SetText).Stored(&C::IsEditValueStored);
}

// The base settings the plain text editor's list names, and those others
// name beside them.
std::vector<std::string> TextKindEditSettings(std::initializer_list<const char*> AlsoKept = {});

void cxTextEditInitialization();
void cxTextEditFinalization();
