// cxBlobEdit.h — the BLOB edit: a large value (a memo text, a picture, an
// OLE object or other raw data) shown compactly as an icon or a short
// text, and edited in a popup: a memo with OK and Cancel (or Close)
// buttons in the popup's system panel, or a picture in an image editor
// with the same buttons. The editor has no inner edit
// window; it paints what it shows itself.
//
// Ownership: the editor owns the popup content and the two buttons (made
// without owner, parented to the popup window); it frees them before the
// popup window goes, whose end would otherwise free them as children.
#pragma once
#include <memory>
#include "fields/buttons/cxButtons.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/image/cxImage.h"
#include "fields/memo/cxMemo.h"
#include "fields/text/cxTextEditView.h"
#include "platform/gdi/ImageList.h"

SX_ENUM(TcxBlobEditKind, bekAuto, bekMemo, bekPict, bekOle, bekBlob)
SX_ENUM(TcxBlobPaintStyle, bpsDefault, bpsIcon, bpsText)

// The eight icons, 18 x 16: the BLOB, memo, picture and OLE kinds, each
// empty then holding a value. Made by the unit's start-up; nil outside it.
TImageList* BlobEditIcons();
// 0 BLOB, 2 memo, 4 picture, 6 OLE; +1 for a value that is neither Null
// nor an empty string.
int BlobIconIndex(TcxBlobEditKind AKind, const Variant& AValue);
// The close result of a key in the popup content: mrNone, mrOk or
// mrCancel. AEnterCloses: Enter closes without Ctrl.
TModalResult BlobPopupKeyResult(Word AKey, TShiftState AShift, bool AAlwaysSaveData, bool AEnterCloses);

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  SX_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool GetAlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool V) { FAlwaysSaveData = V; }
  TcxBlobEditKind GetBlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle GetBlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value);
  bool GetMemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool V) { FMemoAutoReplace = V; }
  bool GetMemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool V) { FMemoWantReturns = V; }
  bool GetMemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool V) { FMemoWantTabs = V; }
  bool GetMemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool V) { FMemoOEMConvert = V; }
  bool GetMemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool V) { FMemoWordWrap = V; }
  Integer GetMemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer V) { FMemoMaxLength = V; }
  TEditCharCase GetMemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase V) { FMemoCharCase = V; }
  TScrollStyle GetMemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle V) { FMemoScrollBars = V; }
  bool GetPictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool V) { FPictureAutoSize = V; }
  const AnsiString& GetPictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const AnsiString& V) { FPictureFilter = V; }
  bool GetShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool V) { FShowExPopupItems = V; }
  bool GetShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool V) { FShowPicturePopup = V; }
  TcxImageTransparency GetPictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency V) { FPictureTransparency = V; }
  // The class a picture value is read as; nil reads none.
  TGraphicClass GetPictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value);
  // By name among the image editor's classes; an unknown name changes
  // nothing, an empty one clears the class.
  AnsiString GetPictureGraphicClassName() const;
  void SetPictureGraphicClassName(const AnsiString& Value);
  bool IsPictureGraphicClassNameStored() const { return FPictureGraphicClass != GetDefaultGraphicClass(); }
  // The image editor's first class, nil when it has none.
  virtual TGraphicClass GetDefaultGraphicClass() const;
  TcxImageAssignPictureEvent OnAssignPicture;
  TcxImageGraphicClassEvent OnGetGraphicClass;

  // bekAuto becomes the kind the data binding reports (bekBlob without
  // one); a binding that cannot tell a BLOB kind leaves it.
  void ResolveAutoKind();
  // The kind ResolveAutoKind would settle on, without settling it.
  TcxBlobEditKind GetResolvedKind() const;
  // The text shown for a value; AFocused: the editor has the focus.
  AnsiString GetBlobDisplayText(const Variant& AValue, bool AFocused);
  // Its characters, where it shows a value holding some the code page
  // lacks; empty otherwise (the ANSI text says it all).
  WideString GetBlobDisplayWideText(const Variant& AValue, bool AFocused);

  AnsiString GetDisplayTextW(const Variant& AEditValue, bool AEditFocused = false) override;
  // Only memo texts shown as text compare, by their whole text.
  bool CompareDisplayValues(const Variant& A, const Variant& B) override;
  // A memo's text is the binding's to format, unless it formats its edit
  // text itself.
  bool UsesProviderFormat(bool AFocused) const override;
  int GetEditValueFormatFlags() const override { return 0; }
  bool FiresChangeWhileTyping() const override { return false; }
  bool DropsDownOnClick() const override { return true; }
  bool CanCompareEditValues() const override { return true; }
  Byte GetKindFeatureFlags() const override;
  int GetSupportedOperations() const override { return GetButtons()->Count() > 0 ? 36 : 4; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

private:
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoOEMConvert = false;
  bool FMemoWordWrap = true;
  Integer FMemoMaxLength = 0;
  TEditCharCase FMemoCharCase = ecNormal;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FPictureAutoSize = true;
  AnsiString FPictureFilter;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  TcxImageTransparency FPictureTransparency = gtDefault;
  TGraphicClass FPictureGraphicClass = nullptr;

protected:
  void DefineProperties(TFiler* Filer) override;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  SX_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  static void Published(TPublished<TcxBlobEditProperties>& P);
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// What the editor shows: an icon centred in the client rectangle, or the
// text of the value.
class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawContents(TcxCanvas* ACanvas) override;
  void MoveBy(int DX, int DY) override;
  // The value as the properties show it: its icon, centred in the client
  // rectangle, or its text.
  void ShowValue(TcxCustomBlobEditProperties* AProperties, const Variant& AValue, bool AFocused);
  // Centres the icon in the client rectangle.
  void PlaceIcon();
  TRect IconRect;
  int IconIndex = -1;  // -1: text
  AnsiString BlobText;
  WideString BlobWideText;  // BlobText's characters, when it has lost some
  bool NoPrefix = true;
};

// Lays a BLOB editor out for a host that paints or measures one without
// the editor's window.
class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  // The layout, then the editor's own value unless a host supplied one.
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                              TcxCustomEditViewInfo* AViewInfo) override;
  void EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const override;
  // The text's size with room for the icon beside it.
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
};

class TcxCustomBlobEdit;

// Sets the popup window's result for a key that closes the popup and
// clears the key; AContent is the popup's memo or image editor.
void BlobPopupContentKeyDown(TcxCustomBlobEdit* AEdit, TcxCustomEdit* AContent, Word& Key, TShiftState Shift);

// What the popup's memo and image editor share: the editor they belong to,
// and the keys that close the popup go no further.
template <class TContent>
class TcxBlobPopupContent : public TContent {
public:
  explicit TcxBlobPopupContent(TComponent* AOwner) : TContent(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;

protected:
  void DoEditKeyDown(Word& Key, TShiftState Shift) override {
    BlobPopupContentKeyDown(BlobEdit, this, Key, Shift);
    TContent::DoEditKeyDown(Key, Shift);
  }
};

// Enter closes the memo only without MemoWantReturns.
class TcxPopupMemo : public TcxBlobPopupContent<TcxMemo> {
  SX_CLASS(TcxPopupMemo, TcxMemo)
public:
  using TcxBlobPopupContent::TcxBlobPopupContent;
};

// Every closing key closes the image editor, Enter too.
class TcxPopupImage : public TcxBlobPopupContent<TcxImage> {
  SX_CLASS(TcxPopupImage, TcxImage)
public:
  using TcxBlobPopupContent::TcxBlobPopupContent;
};

class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  SX_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  explicit TcxBlobEditPopupWindow(TControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {}
  // With MemoAutoReplace an editable memo takes the typed character as its
  // whole text.
  void SendCharToFocusedControl(char ACh) override;
  void SendWideCharToFocusedControl(const WideString& AChar) override;
};

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  SX_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomBlobEdit(TComponent* AOwner) : TcxCustomBlobEdit(AOwner, false) {}
  TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomBlobEditProperties::StaticClass(); }
  TcxCustomBlobEditProperties* ActiveBlobProperties() const {
    return static_cast<TcxCustomBlobEditProperties*>(ActiveProperties());
  }
  void GetPopupClientSize(TSize& ASize) override;
  bool NeedsInnerEditWindow() const override { return false; }

  // The popup's parts while it is set up; nil otherwise.
  TcxCustomEdit* PopupContent() const { return FContent; }
  TcxPopupMemo* PopupMemo() const { return dynamic_cast<TcxPopupMemo*>(FContent); }
  TcxPopupImage* PopupImage() const { return dynamic_cast<TcxPopupImage*>(FContent); }
  // The class a picture is read or pasted as: the properties' class, a
  // bitmap for a paste without one, then what the handler says.
  TGraphicClass GetGraphicClass(bool APastingFromClipboard = false);
  // The editor's own say on the class (after the properties').
  TcxImageEditGraphicClassEvent OnGetGraphicClass;
  TcxButton* OkButton() const { return FOkButton; }
  TcxButton* CancelButton() const { return FCancelButton; }
  // The value as comparisons see it: the open memo's text or picture.
  void GetValueForComparison(Variant& AValue) override;
  // A memo takes a host's text: the open memo when it is editable, else
  // the value as the text editor takes it; the other kinds take none.
  void SetTextIfEditable(const AnsiString& AText) override;
  // The content changed: OK becomes enabled and the default button.
  void PopupContentModified() { ContentChanged(this); }

protected:
  void BeforeDestruction() override;
  void InitializeEdit() override;
  void DoInitPopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void InitializePopupWindow() override;
  void SetupPopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;
  void RefreshDisplayFromEditValue() override;
  void UpdateEditValueFromDisplay() override {}
  void GetTextForWindowMessages(AnsiString& AText) const override;
  // A window text is a memo's value; the other kinds take none.
  bool IsTextAcceptable(const AnsiString& AText) override;
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  void Paint() override;
  // No inner edit window ever shows: the editor keeps the focus itself, so
  // the keys and characters typed reach it.
  void FocusInnerControl() override {}
  // While the popup is open its memo and buttons follow the editor's font,
  // and the memo its colour.
  void FontModified() override;
  void ColorModified() override;

  virtual void CreatePopupContent();
  virtual void DestroyPopupContent();
  virtual void PopupContentEditing(TObject* Sender, bool& CanEdit);

private:
  void ContentChanged(TObject* Sender);
  void ImageGraphicClass(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass);
  // The image editor closed a popup of its own (a picture dialog) while
  // this editor's popup is shut: an accepted picture becomes the value.
  void ImageClosePopup(TObject* Sender, Byte AReason);
  // The open image editor's picture as a value.
  Variant PictureContentValue() const;
  void CreatePictureContent();
  void CreateButtons();
  TcxCustomEdit* FContent = nullptr;  // owned
  TcxButton* FOkButton = nullptr;     // owned
  TcxButton* FCancelButton = nullptr; // owned
  int FButtonWidth = 0, FButtonHeight = 0;
  int FPopupMinWidth = 0;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  SX_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
  static void Published(TPublished<TcxBlobEdit>& P);
  explicit TcxBlobEdit(TComponent* AOwner) : TcxBlobEdit(AOwner, false) {}
  TcxBlobEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxBlobEditProperties::StaticClass(); }
  TcxBlobEditProperties* GetProperties() const {
    return static_cast<TcxBlobEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxBlobEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxBlobEditInitialization();
void cxBlobEditFinalization();
