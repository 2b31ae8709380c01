// cxGroupBox.h — the framed group box of the editor family, with its
// caption on any side or in the centre (turned for the left and right
// sides), and the button group built on it: a collection of captioned
// items, one child button control per item laid out in balanced columns,
// arrow keys moving the focus between them. The kind of button is left to
// descendants (the radio group, cxRadioGroup.h).
//
// Ownership: the group box owns its caption font; its view info owns the
// caption bitmap. A button group owns its child buttons (as components,
// parented to it) and its properties own the items.
#pragma once
#include <memory>
#include <vector>
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEdit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Collection.h"

SX_ENUM(TcxCaptionAlignment, alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight,
        alLeftTop, alLeftCenter, alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter)

inline bool IsVerticalCaptionAlignment(TcxCaptionAlignment A) { return A >= alLeftTop && A <= alRightBottom; }
// A caption at the bottom or on the right sits where the shadow would fall:
// such a group box has no shadow.
inline bool CaptionTakesShadowSide(TcxCaptionAlignment A) {
  return (A >= alBottomLeft && A <= alBottomRight) || (A >= alRightTop && A <= alRightBottom);
}

// Turns AFont to AAngle tenths of a degree (escapement and orientation);
// a face that is not TrueType becomes "Arial" first, so that it can turn.
void cxTurnFont(TFont* AFont, int AAngle);

// The caption rectangle for a text of ATextWidth x ATextHeight in a
// control of AWidth x AHeight; AShadow is the shadow's allowance (3 or 0).
TRect CalculateCaptionRect(TcxCaptionAlignment AAlignment, int AWidth, int AHeight, int ATextWidth, int ATextHeight,
                           int AShadow);

class TcxCustomGroupBox;

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomGroupBoxProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
  std::unique_ptr<TcxCustomEditViewInfo> CreateViewInfo() const override;
};

class TcxGroupBoxButtonViewInfo : public TcxEditButtonViewInfo {
public:
  AnsiString Caption;
  int Column = 0;
  int Row = 0;
  // The glyph centred vertically, at the left edge (alignment 1) or the right.
  TRect GetGlyphRect(TSize AGlyphSize, int AGlyphAlignment) const;
};

class TcxGroupBoxViewInfo : public TcxCustomEditViewInfo {
public:
  TcxGroupBoxViewInfo();
  ~TcxGroupBoxViewInfo() override;
  void DrawContents(TcxCanvas* ACanvas) override;
  void MoveBy(int DX, int DY) override;

  Byte ButtonGlyphAlignment = 0;
  TRect CaptionRect;
  std::unique_ptr<TBitmap> CaptionBitmap;
  bool IsDesigning = false;
  TcxCustomGroupBox* GroupBox = nullptr;

protected:
  void DrawNativeFrame(TcxCanvas* ACanvas);
  void DrawPlainFrame(TcxCanvas* ACanvas);
  void DrawCaption(TcxCanvas* ACanvas);
};

class TcxGroupBoxViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TColor GetBorderColor() const override;
  TcxEditBorderStyle GetBorderStyle() const override;
  void GetClientExtent(TRect& ARect) const override;
  void GetEditConstantPartSize(TcxCustomEditViewInfo* AViewInfo, TRect& ARect) const override;
  // No shadow beside a bottom or right caption; every extent follows this.
  bool HasShadow() const override;
  // Office 2003 draws natively too, when the "Edit" theme is there.
  bool IsNativeStyle() const override;
  TcxCustomGroupBox* Group() const;

protected:
  // The height of "Qq" in the caption font; 0 without a group box.
  int CaptionFontHeight() const;
};

class TcxCustomGroupBox : public TcxCustomEdit {
  SX_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
  explicit TcxCustomGroupBox(TComponent* AOwner) : TcxCustomGroupBox(AOwner, false) {}
  TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomGroupBoxProperties::StaticClass(); }
  ~TcxCustomGroupBox() override;

  TcxCaptionAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TcxCaptionAlignment Value);
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  const AnsiString& VisibleCaption() const { return FVisibleCaption; }
  bool IsVerticalCaption() const { return IsVerticalCaptionAlignment(FAlignment); }
  int GetCaptionDrawTextFlags() const;
  // The caption font on ACanvas; the theme's text colour when native.
  void AssignCaptionFont(TCanvas* ACanvas) const;
  void UpdateCaptionFont();
  void UpdateVisibleCaption();
  bool IsNativeBackground() const override;
  bool IsNativeStyle() const override;
  bool HasShadow() const override;
  bool DefaultParentColor() const override { return true; }
  TRect GetRegionBounds() const override;
  void ApplyStyleToControl(TObject* Sender) override;
  TcxGroupBoxViewInfo* GroupViewInfo() const { return static_cast<TcxGroupBoxViewInfo*>(ViewInfo()); }
  using TcxCustomEdit::HasTransparentBackground;

protected:
  std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const override;
  void AdjustClientRect(TRect& Rect) const override;
  bool MayFocusOnClick() const override { return false; }
  void LookAndFeelModified(TcxLookAndFeel* A, TcxLookAndFeelValues V) override;
  TcxContainerStyle* GetStyleForState(Byte AState) const override;
  TcxContainerStyleValues GetUnstoredStyleValues() const override;
  void FontModified() override;
  void TextModified() override;
  void Dispatch(TMessage& Message) override;
  // Whether the children are listed in the tab order as in any windowed
  // control (the group box's are).
  bool UsesStandardChildLayout() const override { return true; }
  // True only while an accelerator hands the focus in.
  bool FAccelHandOver = false;

private:
  TcxCaptionAlignment FAlignment = alTopLeft;
  std::unique_ptr<TFont> FCaptionFont = std::make_unique<TFont>();
  AnsiString FVisibleCaption;
};

// ---------------------------------------------------------------------------
// Button group

class TcxButtonGroupItem : public TCollectionItem {
  SX_CLASS(TcxButtonGroupItem, TCollectionItem)
public:
  static void Published(TPublished<TcxButtonGroupItem>& P);
  explicit TcxButtonGroupItem(TCollection* ACollection);
  ~TcxButtonGroupItem() override;
  void Assign(TPersistent* Source) override;
  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GetTag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

protected:
  void ReportChange(int AKind);

private:
  AnsiString FCaption;
  bool FEnabled = true;
  int FTag = 0;
};

enum : Byte { bgcAdded = 0, bgcDeleted = 1, bgcChanged = 2 };

class TcxButtonGroupItems : public TOwnedCollection {
  SX_CLASS(TcxButtonGroupItems, TOwnedCollection)
public:
  TcxButtonGroupItems(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  void ItemChanged(int AIndex, Byte AKind);
  TcxButtonGroupItem* Item(int Index) const { return static_cast<TcxButtonGroupItem*>(Items(Index)); }
  int ChangedIndex = -1;
  Byte ChangeKind = bgcChanged;
  bool IsItemChanging = false;

protected:
  void Update(TCollectionItem* Item) override;
};

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
  SX_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
public:
  explicit TcxCustomButtonGroupProperties(TPersistent* AOwner);
  ~TcxCustomButtonGroupProperties() override;
  void Assign(TPersistent* Source) override;
  int GetColumns() const { return FColumns; }
  void SetColumns(int Value);
  TcxButtonGroupItems* GetItems() const { return FItems.get(); }
  void SetItems(TcxButtonGroupItems* Value) { FItems->Assign(Value); }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Balanced: 5 items in 4 columns give 3 columns of up to 2.
  virtual int GetColumnCount() const;
  int GetRowCount() const;
  Byte GetKindFeatureFlags() const override { return TcxCustomGroupBoxProperties::GetKindFeatureFlags() | 2; }
  int GetSupportedOperations() const override { return FItems->Count() > 0 ? 0x5AF : 0x58F; }

protected:
  virtual std::unique_ptr<TcxButtonGroupItems> CreateItems();
  // A kind's constructor puts its own item class in place.
  void ReplaceItems() { FItems = CreateItems(); }

private:
  int FColumns = 1;
  std::unique_ptr<TcxButtonGroupItems> FItems;
  bool FWordWrap = false;
};

// The nine button metrics a kind gives the layout.
struct TcxButtonMetrics {
  int TextOffset = 0, WidthAdjust = 0, TextOffsetAutoWidth = 0, ExtraWidth = 0, ColumnIndent = 0, RightAdjust = 0,
      ColumnSpacing = 0, GlyphWidth = 0, GlyphHeight = 0;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
public:
  void DrawButton(TcxCanvas* ACanvas, int AIndex) override;
  TcxGroupBoxButtonViewInfo& GroupButton(int I) { return static_cast<TcxGroupBoxButtonViewInfo&>(Button(I)); }
  virtual void DrawButtonCaption(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) = 0;
  virtual void DrawButtonGlyph(TcxCanvas* ACanvas, int AIndex, const TRect& AGlyphRect) = 0;
  virtual TSize GetGlyphSize(TcxCanvas* ACanvas) = 0;
  virtual bool IsButtonGlyphTransparent(int AIndex) = 0;
  int DrawTextFlags = 0;
  TRect CaptionMargins;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
public:
  using TcxGroupBoxViewData::TcxGroupBoxViewData;
  void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void ComputeButtons(TRect ABounds, TPoint P, int AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                      bool AIsMouseEvent) override;
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize) override;
  void CalculateButtonPositions(TcxCustomEditViewInfo* AViewInfo);
  virtual int GetDrawTextFlags() const;
  virtual void GetButtonMetrics(bool AWidthGiven, TcxCanvas* ACanvas, TcxButtonMetrics& AMetrics) const = 0;
  virtual void PrepareButtonNativeInfo(TcxCustomEditViewInfo* AViewInfo, int AIndex) = 0;
  virtual bool IsButtonNativeStyle() const { return IsNativeThemeAvailable(Style->GetLookAndFeel()->GetNativeStyle(), totButton); }
  TcxEditButtonStyle GetButtonStyle(TcxCustomEditViewInfo* AViewInfo) const;
  bool MeasuringFixedWidth = false;

protected:
  TcxCustomButtonGroupProperties* GroupProperties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(Properties);
  }
  // What the view infos of the buttons are made of (a kind's own class).
  virtual std::unique_ptr<TcxEditButtonViewInfo> NewButtonViewInfo() const {
    return std::make_unique<TcxGroupBoxButtonViewInfo>();
  }
};

class TcxCustomButtonGroup : public TcxCustomGroupBox {
  SX_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
public:
  explicit TcxCustomButtonGroup(TComponent* AOwner) : TcxCustomButtonGroup(AOwner, false) {}
  TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomButtonGroup() override;
  TcxCustomButtonGroupProperties* GroupProperties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(ActiveProperties());
  }
  int ButtonCount() const { return int(FButtons.size()); }
  TWinControl* Buttons(int I) const { return FButtons[size_t(I)]; }
  void PropertiesChanged(TObject* Sender) override;
  bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  bool Focused() const override;
  bool PaintsOwnButtons(HDC DC) const override;
  void ArrangeButtons();
  virtual void UpdateButtons();
  // The index of the focused child button, -1.
  int FocusedButtonIndex() const;
  // In place: the click that activates reaches the button under it.
  void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;

protected:
  friend class TcxButtonGroupForwarder;
  void ReadState(TReader* Reader) override;
  void CreateWnd() override;
  void ApplyStyleToControl(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  // The buttons join the tab order only while an accelerator hands the
  // focus in; otherwise a kind lists them itself.
  bool UsesStandardChildLayout() const override { return FAccelHandOver; }
  void GetTabOrderList(TWinControlList& List) const override;
  virtual HDC GetButtonDC(int AIndex) const = 0;
  virtual TWinControl* CreateButton() = 0;
  virtual void InitializeButton(TWinControl* AButton);
  void SyncButtonCount(int ACount);
  virtual void UpdateButtonsStyle();
  void CursorModified() override;
  // The child buttons' events reach the editor's own handlers.
  void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonKeyPress(TObject* Sender, char& Key);
  void ButtonKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void ButtonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  std::vector<TWinControl*> FButtons;
  bool FCreatingButtons = false;
  // Alignment stays off while the items change inside a bracket of theirs;
  // the change the bracket's end brings aligns once.
  bool FAlignHeld = false;
};
