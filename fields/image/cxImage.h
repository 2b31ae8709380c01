// cxImage.h — the image editor: an editor whose edit value is a picture,
// held as the bytes its graphic saves (a string variant). It shows the
// picture at its own size (scrolled by its bars), centred, or stretched
// keeping its proportions; a caption when empty; and a built-in context
// menu to cut, copy, paste, delete, load and save the picture plus one
// custom command, with the clipboard keys.
//
// Which graphic class a stored value is read as (bitmap, icon, metafile,
// JPEG or any class registered with RegisterImageGraphicClass) is the
// properties' GraphicClassName, or what OnGetGraphicClass decides.
//
// A stored value that no graphic can read shows an empty editor but stays
// the edit value until the user changes the picture, so posting an
// untouched editor never replaces unreadable data with Null.
//
// Ownership: the editor owns its picture, its built-in menu and its
// properties; the properties own the menu layout, which owns its custom
// glyph. A view info owns the picture it shows only when it has no editor.
#pragma once
#include <memory>
#include <vector>
#include "fields/base/cxEdit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Picture.h"

class TPopupMenu;
class TMenuItem;

SX_ENUM(TcxPopupMenuItem, pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom)
using TcxPopupMenuItems = TSet<TcxPopupMenuItem>;
SX_ENUM(TcxImageTransparency, gtDefault, gtOpaque, gtTransparent)

// --- Picture values ---------------------------------------------------------

// The bytes the picture's graphic saves; empty for no picture or an empty one.
AnsiString PictureToString(TPicture* APicture);
// Loads a stored value into APicture as AGraphicClass (nil: a bitmap). A
// string of more than 7 bytes is read, after the 8-byte header (1, $100,
// the length of the rest) when it starts with one; anything else, and any
// value the graphic cannot read, leaves the picture empty. Never raises.
// Answers whether a picture was read.
bool LoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue);
// The rectangle of a picture of AWidth x AHeight stretched into R keeping
// its proportions, at R's top-left corner; R itself for an empty R, and an
// empty rectangle at R's corner for a picture without width or height.
TRect cxImageFitRect(const TRect& R, int AWidth, int AHeight);

// The graphic classes a value may be read as: TBitmap, TIcon, TMetafile
// and TJPEGImage, then those registered here, each once.
const std::vector<TGraphicClass>& GetImageGraphicClasses();
void RegisterImageGraphicClass(TGraphicClass AClass);
void UnregisterImageGraphicClass(TGraphicClass AClass);
// A listed class by name, ignoring case; nil when none has that name.
TGraphicClass FindImageGraphicClass(const AnsiString& AName);
// The built-in menu's pictures: cut, copy, paste, delete, load, save.
TCustomImageList* GetImageMenuImages();

class TcxCustomImage;
class TcxCustomImageProperties;

// The built-in menu's items, and the custom item's caption and glyph.
class TcxPopupMenuLayout : public TPersistent {
  SX_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  static void Published(TPublished<TcxPopupMenuLayout>& P);
  explicit TcxPopupMenuLayout(TcxCustomImageProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxPopupMenuItems GetMenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value);
  bool IsMenuItemsStored() const {
    return FMenuItems != TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  }
  const AnsiString& GetCustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const AnsiString& Value);
  // Made on first read.
  virtual TBitmap* GetCustomMenuItemGlyph();
  bool HasCustomMenuItemGlyph() const { return FCustomMenuItemGlyph && !FCustomMenuItemGlyph->Empty(); }
  // Nil frees the glyph; a bitmap is copied.
  void SetCustomMenuItemGlyph(TBitmap* Value);

protected:
  TPersistent* GetOwner() override;

private:
  void Changed();
  TcxCustomImageProperties* FOwner;
  AnsiString FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
  TcxPopupMenuItems FMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
};

using TcxImageAssignPictureEvent = TEvent<void(TObject* Sender, TPicture* Picture)>;
// The graphic class for a value of a host's item and record.
using TcxImageGraphicClassEvent = TEvent<void(TObject* AItem, int ARecordIndex, bool APastingFromClipboard,
                                              TGraphicClass& AGraphicClass)>;
using TcxImageEditGraphicClassEvent =
    TEvent<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

class TcxCustomImageProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomImageProperties(TPersistent* AOwner);
  ~TcxCustomImageProperties() override;
  void Assign(TPersistent* Source) override;

  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { Set(FCaption, V); }
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool V) { Set(FCenter, V); }
  const AnsiString& GetCustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const AnsiString& V) { Set(FCustomFilter, V); }
  // Nil: a value is read as a bitmap, and pasting takes the clipboard's.
  TGraphicClass GetGraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass V) { Set(FGraphicClass, V); }
  AnsiString GetGraphicClassName() const;
  // "" sets no class; a name no listed class has changes nothing.
  void SetGraphicClassName(const AnsiString& V);
  bool IsGraphicClassNameStored() const { return FGraphicClass != DefaultGraphicClass(); }
  static TGraphicClass DefaultGraphicClass();
  TcxImageTransparency GetGraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency V) { Set(FGraphicTransparency, V); }
  TcxPopupMenuLayout* GetPopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* V) { FPopupMenuLayout->Assign(V); }
  bool GetShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool V) { Set(FShowFocusRect, V); }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool V) { Set(FStretch, V); }
  int DefaultTextHeight = 15;

  // The set class; else TBitmap when pasting, else nil; then the event's.
  TGraphicClass GetGraphicClassFor(TObject* AItem, int ARecordIndex, bool APastingFromClipboard);
  // Empty for Null, else the caption.
  AnsiString GetDisplayText(const Variant& AEditValue) const;

  bool CanValidate() const override { return true; }
  bool CanRevertValue() const override { return true; }
  Byte GetKindFeatureFlags() const override { return Byte(TcxCustomEditProperties::GetKindFeatureFlags() | 1); }
  int GetSupportedOperations() const override { return TcxCustomEditProperties::GetSupportedOperations() | 6; }
  void ValidateDisplayValue(Variant& ADisplayValue, AnsiString& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;

  TcxImageAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TcxImageGraphicClassEvent OnGetGraphicClass;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  template <class T>
  void Set(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  AnsiString FCaption;
  bool FCenter = true;
  AnsiString FCustomFilter;
  TGraphicClass FGraphicClass;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FShowFocusRect = true;
  bool FStretch = false;
};

class TcxImageProperties : public TcxCustomImageProperties {
  SX_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  static void Published(TPublished<TcxImageProperties>& P);
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

class TcxImageViewInfo : public TcxCustomEditViewInfo {
public:
  ~TcxImageViewInfo() override;
  void DrawContents(TcxCanvas* ACanvas) override;
  bool IsRepaintOnStateChange() const override;
  // Where the picture goes within the client rectangle.
  TRect PictureRect() const;
  // The view info's own picture (for a view info without an editor).
  TPicture* OwnPicture();

  TPicture* Picture = nullptr;  // the editor's, or OwnPicture
  AnsiString Caption;
  bool Center = false;
  bool Stretch = false;
  bool ShowFocusRect = false;
  int LeftOffset = 0, TopOffset = 0;

private:
  std::unique_ptr<TPicture> FOwnPicture;
};

class TcxImageViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;

private:
  TcxCustomImageProperties* Image() const { return static_cast<TcxCustomImageProperties*>(Properties); }
};

class TcxCustomImage : public TcxCustomEdit {
  SX_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  explicit TcxCustomImage(TComponent* AOwner) : TcxCustomImage(AOwner, false) {}
  TcxCustomImage(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomImage() override;
  TClass GetPropertiesClass() const override { return TcxImageProperties::StaticClass(); }
  TcxCustomImageProperties* ImageProperties() const {
    return static_cast<TcxCustomImageProperties*>(ActiveProperties());
  }
  TcxImageViewInfo* ImageViewInfo() const { return static_cast<TcxImageViewInfo*>(ViewInfo()); }

  TPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool IsPictureEmpty() const;
  // The class values are read and pasted as (see the properties').
  TGraphicClass GetGraphicClass(bool APastingFromClipboard = false);

  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  bool CanPasteFromClipboard();
  // Empties the picture (when editing is allowed).
  void ClearPicture();
  // The picture dialogs; the load answers close reason 4 when a file was
  // read, else 3.
  void LoadFromFile();
  void SaveToFile();
  void DoCustomClick();
  void DoAssignPicture();
  // Validation: OnAssignPicture with the edit value left alone whatever the
  // handler sets, then the editing permission asked as if nothing had been
  // changed yet (so that the data source is put into editing), the
  // modified flags kept.
  void ValidatePicture();
  // Runs a built-in menu command by its tag (0 cut … 6 custom).
  void ExecuteMenuItem(int ATag);
  // The built-in menu, made and brought up to date.
  TPopupMenu* UpdatePopupMenu();
  TPopupMenu* BuiltInMenu() const { return FPopupMenu; }
  int GetLeftOffset() const { return ImageViewInfo()->LeftOffset; }
  int GetTopOffset() const { return ImageViewInfo()->TopOffset; }

  bool Focused() const override;
  // A bar moved (the bars call it): a line is eight pixels, and the
  // position stays within the picture.
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  bool UsesScrollBars() const override { return true; }
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomEdit::PropertiesChanged;
  bool DefaultParentColor() const override { return false; }
  // The picture changed by code as the user would (the clipboard and menu
  // commands set it around their work).
  TcxImageEditGraphicClassEvent OnGetGraphicClass;

protected:
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  void InitializeEdit() override;
  void RefreshDisplayFromEditValue() override;
  void InternalApplyDisplayValue(const Variant& ADisplayValue) override;
  void GetCurrentDisplayText(AnsiString& AText) const override;
  void ComputeScrollBarParams() override;
  void RefreshScrollBars() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Resize() override;
  // AutoSize follows a picture only (its size and the border around it):
  // an empty editor keeps its size.
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;

public:
  void SetAutoSize(bool Value) override;

protected:

private:
  void PictureChanged(TObject*);
  void TakeOverOffsets();
  void MenuItemClick(TObject* Sender);
  // Runs AWork as the user's change.
  template <class F>
  void AsUser(F AWork);
  std::unique_ptr<TPicture> FPicture;
  TPopupMenu* FPopupMenu = nullptr;  // owned as a component
  UINT FClipboardFormat = 0;
  bool FIsInternalChange = false;
  bool FIsDialogShowing = false;
  // The user changed the picture since the value was last loaded.
  bool FPictureChangedByUser = false;
  bool FApplying = false;
};

class TcxImage : public TcxCustomImage {
  SX_CLASS(TcxImage, TcxCustomImage)
public:
  static void Published(TPublished<TcxImage>& P);
  explicit TcxImage(TComponent* AOwner) : TcxCustomImage(AOwner) {}
  TcxImageProperties* GetImageProperties() const { return static_cast<TcxImageProperties*>(GetProperties()); }
  void SetImageProperties(TcxImageProperties* V) { GetProperties()->Assign(V); }
};

void cxImageInitialization();
void cxImageFinalization();
