// cxImageComboBox.h — the image combo box: a combo box whose items are
// records of description, image index, tag and value. The editor's value
// is the chosen item's Value; the editor shows the item's image and,
// optionally, its description; the list shows images and descriptions,
// on one line or word-wrapped.
#pragma once
#include <memory>
#include "fields/dropdown/cxComboBox.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Collection.h"

SX_ENUM(TcxImageAlign, iaLeft, iaRight)

class TcxCustomImageComboBoxProperties;

class TcxImageComboBoxItem : public TCollectionItem {
  SX_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  static void Published(TPublished<TcxImageComboBoxItem>& P);
  // A new item takes its own position as image index while the settings'
  // images reach that far.
  explicit TcxImageComboBoxItem(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  const AnsiString& GetDescription() const { return FDescription; }
  void SetDescription(const AnsiString& Value);
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer GetTag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& Value);
  bool IsValueStored() const { return !VarIsNull(FValue) && !VarIsEmpty(FValue); }

private:
  AnsiString FDescription;
  Integer FImageIndex = -1;
  Integer FTag = 0;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  SX_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  explicit TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner);
  TcxImageComboBoxItem* AddItem() { return static_cast<TcxImageComboBoxItem*>(Add()); }
  TcxImageComboBoxItem* Item(Integer Index) const { return static_cast<TcxImageComboBoxItem*>(Items(Index)); }
  TcxCustomImageComboBoxProperties* Properties() const { return FProperties; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxCustomImageComboBoxProperties* FProperties;
};

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  SX_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  const AnsiString& GetDefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const AnsiString& Value);
  Integer GetDefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TcxImageAlign GetImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* GetItems() const { return FItems.get(); }
  bool HasItems() const { return FItems->Count() > 0; }
  void SetItems(TcxImageComboBoxItems* Value);
  TCustomImageList* GetLargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool GetMultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool GetShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);
  // The images of the list: the large ones when there are.
  TCustomImageList* ListImages() const { return FLargeImages ? FLargeImages : FImages; }

  // The first item whose Value equals AValue (Null matches Null), or nil.
  TcxImageComboBoxItem* FindItemByValue(const Variant& AValue) const;
  Integer IndexOfValue(const Variant& AValue) const;
  // What the editor shows for a value: the item's, else the defaults.
  void GetDescriptionAndImage(const Variant& AValue, AnsiString& ADescription, Integer& AImageIndex) const;

  bool FindLookupItemChars(const AnsiString& AText, const WideString& AChars) const override;
  int GetEditValueFormatFlags() const override { return 0; }
  bool UsesProviderFormat(bool) const override { return false; }
  bool CanCompareEditValues() const override { return true; }
  int GetSupportedOperations() const override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  // Equal descriptions (case counts) and, with Images, equal image indexes.
  bool CompareDisplayValues(const Variant& A, const Variant& B) override;
  TcxTextEditLookupDataClass GetLookupDataClass() const override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

private:
  void ImagesChanged(TObject*) { Changed(); }
  void ComponentFreed(TComponent* AComponent);
  void SetImageList(TCustomImageList*& AField, TChangeLink* ALink, TCustomImageList* Value);
  AnsiString FDefaultDescription;
  Integer FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
};

class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  SX_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  static void Published(TPublished<TcxImageComboBoxProperties>& P);
  explicit TcxImageComboBoxProperties(TPersistent* AOwner) : TcxCustomImageComboBoxProperties(AOwner) {}
};

// The list: images and descriptions, rows as high as their wrapped text.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  SX_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  explicit TcxImageComboBoxListBox(TComponent* AOwner);
  using TcxComboBoxListBox::GetItemHeight;
  int GetItemHeight(int AIndex) override;
  int GetItemsHeight(int ACount) override;
  void ItemsChanged() override;
  // The widest image and description, with the bar when it will show.
  virtual int GetPreferredWidth();
  // The image strip of an item's rectangle (empty without images).
  TRect GetImageRect(const TRect& AItemRect);
  // The room above or below the editor, for the wrapped rows.
  int AvailableHeight = 0;

protected:
  bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  void MeasureItem(Integer Index, Integer& Height) override;

private:
  TcxCustomImageComboBoxProperties* Props() const;
  int MeasureRow(int AIndex);
  int FClientWidth = 0;  // the width rows are wrapped in, 0 for one line
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  TClass GetListBoxClass() const override { return TcxImageComboBoxListBox::StaticClass(); }
  AnsiString GetItemText(int AIndex) const override;
  // The descriptions are ANSI text.
  WideString GetItemWideText(int AIndex) const override { return AnsiToWide(GetItemText(AIndex)); }
  int GetItemCount() const override;
  // The current item is the one whose Value is the editor's value.
  void SyncWithEditText() override;
};

class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                              TcxCustomEditViewInfo* AViewInfo) override;
  void EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const override;
  // The text's size with room for the image beside it, and at least the
  // images' height.
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
};

class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawContents(TcxCanvas* ACanvas) override;
  void MoveBy(int DX, int DY) override;
  TRect ImageRect;
  bool ShowDescriptions = true;
  TcxImageAlign ImageAlign = iaLeft;
  Integer ImageIndex = -1;
  TCustomImageList* Images = nullptr;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  SX_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomImageComboBox(TComponent* AOwner) : TcxCustomImageComboBox(AOwner, false) {}
  TcxCustomImageComboBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomImageComboBoxProperties::StaticClass(); }
  TcxCustomImageComboBoxProperties* ActiveImageProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
  }
  void GetPopupClientSize(TSize& ASize) override;
  void LookupKeyChanged(TObject* Sender) override;
  // The edit value of a lookup key: Null for -1, else the item's Value.
  Variant LookupKeyToEditValue(int AKey) const;

protected:
  bool IsValidChar(char AChar) const override { return Byte(AChar) >= 32; }
  void GetDisplayValueAsEditValue(Variant& AValue) override;
  void UpdateEditValueFromDisplay() override;
  void RefreshDisplayFromEditValue() override;
  void ConvertDisplayValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  SX_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  static void Published(TPublished<TcxImageComboBox>& P);
  explicit TcxImageComboBox(TComponent* AOwner) : TcxImageComboBox(AOwner, false) {}
  TcxImageComboBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxImageComboBoxProperties::StaticClass(); }
  TcxImageComboBoxProperties* GetProperties() const {
    return static_cast<TcxImageComboBoxProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxImageComboBoxProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxImageComboBoxInitialization();
void cxImageComboBoxFinalization();
