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
  // The text shown for a value; AFocused: the editor has the focus.
  AnsiString GetBlobDisplayText(const Variant& AValue, bool AFocused);

  AnsiString GetDisplayTextW(const Variant& AEditValue, bool AEditFocused = false) override;
  int GetEditValueFormatFlags() const override { return 0; }
  bool FiresChangeWhileTyping() const override { return false; }
  bool DropsDownOnClick() const override { return true; }
  bool CanCompareEditValues() const override { return true; }
  Byte GetKindFeatureFlags() const override;
  int GetSupportedOperations() const override { return GetButtons()->Count() > 0 ? 36 : 4; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TControl* AOwner) const override;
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
  TRect IconRect;
  int IconIndex = -1;  // -1: text
  AnsiString BlobText;
  bool NoPrefix = true;
};

class TcxCustomBlobEdit;

// The memo in the popup: the keys that close the popup set the popup
// window's result and go no further.
class TcxPopupMemo : public TcxMemo {
  SX_CLASS(TcxPopupMemo, TcxMemo)
public:
  explicit TcxPopupMemo(TComponent* AOwner) : TcxMemo(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;

protected:
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

// The image editor in the popup: every closing key closes, Enter too.
class TcxPopupImage : public TcxImage {
  SX_CLASS(TcxPopupImage, TcxImage)
public:
  explicit TcxPopupImage(TComponent* AOwner) : TcxImage(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  SX_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  explicit TcxBlobEditPopupWindow(TControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {}
  // With MemoAutoReplace an editable memo takes the typed character as its
  // whole text.
  void SendCharToFocusedControl(char ACh) override;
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
  // The value as comparisons see it: the open memo's text.
  void GetValueForComparison(Variant& AValue) override;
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
