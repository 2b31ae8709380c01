// cxEditView.h — what an editor shows besides its value: the buttons
// beside the content (a collection owned by the properties), the edit
// styles that add the button and popup values to the container styles,
// the edit style controller, and the two steps that turn them into a
// picture: the view data lays the buttons out for given bounds and mouse
// input, the view info holds the result and paints border, background and
// buttons.
//
// Ownership: the properties own the buttons; a view info owns its button
// view infos; a view data is made for one computation and freed by its
// user. The button view infos survive from one computation to the next so
// that a press can be followed while the mouse moves.
#pragma once
#include <memory>
#include <vector>
#include "fields/container/cxContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Variants.h"

class TcxCustomEdit;
class TcxCustomEditProperties;
class IcxCustomInnerEdit;
struct TcxEditSizeProperties;

// Scoped: several of these names are global in other libraries.
enum class TcxEditButtonKind : Byte { bkEllipsis, bkDown, bkGlyph, bkText };
SX_ENUM_INFO(TcxEditButtonKind, bkEllipsis, bkDown, bkGlyph, bkText)
enum class TcxEditBorderStyle : Byte { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
SX_ENUM_INFO(TcxEditBorderStyle, ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11)
enum class TcxEditButtonStyle : Byte { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
SX_ENUM_INFO(TcxEditButtonStyle, btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11)
enum class TcxEditButtonTransparency : Byte { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
SX_ENUM_INFO(TcxEditButtonTransparency, ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected)
enum class TcxEditPopupBorderStyle : Byte { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
SX_ENUM_INFO(TcxEditPopupBorderStyle, epbsDefault, epbsSingle, epbsFrame3D, epbsFlat)
enum class TcxEditButtonsLayout : Byte { eblNormal, eblButtonsOnly, eblButtonsAutoWidth };
SX_ENUM_INFO(TcxEditButtonsLayout, eblNormal, eblButtonsOnly, eblButtonsAutoWidth)
enum TcxEditButtonViewState : Byte { ebvsDisabled, ebvsNormal, ebvsPressed, ebvsHot };

// The style values the edit style adds after the container's ten.
namespace cxsv {
constexpr TcxContainerStyleValue ButtonStyle = 10, ButtonTransparency = 11, PopupBorderStyle = 12,
                                 GradientButtons = 13;
}

// ---------------------------------------------------------------------------
// Buttons

class TcxEditButton : public TCollectionItem {
  SX_CLASS(TcxEditButton, TCollectionItem)
public:
  static void Published(TPublished<TcxEditButton>& P);
  explicit TcxEditButton(TCollection* ACollection);
  ~TcxEditButton() override;
  void Assign(TPersistent* Source) override;

  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The caption without its accelerator markers.
  const AnsiString& VisibleCaption() const { return FVisibleCaption; }
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Made empty on first read; its later changes are button changes.
  TBitmap* GetGlyph();
  void SetGlyph(TBitmap* Value);
  // The glyph can be drawn: assigned, not empty, with a size.
  bool HasUsableGlyph() const;
  TcxEditButtonKind GetKind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool GetLeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool GetStretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  TColor GetTextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  int GetWidth() const { return FWidth; }
  // A negative width, once stored, stays.
  void SetWidth(int Value);

private:
  void GlyphChanged(TObject*) { Changed(false); }
  AnsiString FCaption;
  AnsiString FVisibleCaption;
  bool FDefault = false;
  bool FEnabled = true;
  std::unique_ptr<TBitmap> FGlyph;
  TcxEditButtonKind FKind = TcxEditButtonKind::bkDown;
  bool FLeftAlignment = false;
  bool FStretchable = true;
  TColor FTextColor = clBtnText;
  bool FVisible = true;
  int FWidth = 0;
};

class TcxEditButtons : public TOwnedCollection {
  SX_CLASS(TcxEditButtons, TOwnedCollection)
public:
  explicit TcxEditButtons(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TcxEditButton::StaticClass()), FOwnerObject(AOwner) {}
  TPersistent* OwnerObject() const { return FOwnerObject; }
  TcxEditButton* AddButton() { return static_cast<TcxEditButton*>(Add()); }
  TcxEditButton* Button(int Index) const { return static_cast<TcxEditButton*>(Items(Index)); }
  int VisibleCount() const;
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem*) override {
    if (OnChange.Assigned()) OnChange(this);
  }

private:
  TPersistent* FOwnerObject;
};

// ---------------------------------------------------------------------------
// Edit styles and their controller

class TcxCustomEditStyle : public TcxContainerStyle {
  SX_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                     TcxContainerStateItem AState)
      : TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState) {}
  void Assign(TPersistent* Source) override;

  TcxEditButtonStyle GetButtonStyle() const;
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency GetButtonTransparency() const;
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  TcxEditPopupBorderStyle GetPopupBorderStyle() const;
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool GetGradientButtons() const;
  void SetGradientButtons(bool Value);
  // The popup close button lives on the normal style.
  bool GetPopupStyleValue() const;
  void SetPopupStyleValue(bool Value);
  TcxEditBorderStyle GetEditBorderStyle() const { return TcxEditBorderStyle(GetBorderStyle()); }
  void SetEditBorderStyle(TcxEditBorderStyle Value) { SetBorderStyle(TcxContainerBorderStyle(Value)); }

  int CountStyleValues() const override { return 14; }
  AnsiString NameOfStyleValue(TcxContainerStyleValue AValue) const override;
  TcxContainerStyleValues GetUnstoredValues() const override { return 0x3A78; }

protected:
  virtual TcxEditButtonStyle GetDefaultButtonStyle() const;
  virtual TcxEditButtonTransparency GetDefaultButtonTransparency() const;
  virtual bool GetDefaultGradientButtons() const;
  virtual TcxEditPopupBorderStyle GetDefaultPopupBorderStyle() const;
  TcxStyleController* GetDefaultStyleController() const override;
  bool IsButtonStyleStored() const { return IsValueStored(cxsv::ButtonStyle); }
  bool IsButtonTransparencyStored() const { return IsValueStored(cxsv::ButtonTransparency); }
  bool IsPopupBorderStyleStored() const { return IsValueStored(cxsv::PopupBorderStyle); }
  bool IsEditBorderStyleStored() const { return IsValueStored(cxsv::BorderStyle); }

private:
  // The style (this or one on the controller chain) that has the value.
  const TcxCustomEditStyle* Lookup(TcxContainerStyleValue AValue) const;
  TcxCustomEditStyle* Normal() { return static_cast<TcxCustomEditStyle*>(BaseStyle()); }
  const TcxCustomEditStyle* Normal() const { return static_cast<const TcxCustomEditStyle*>(BaseStyle()); }
  template <class T>
  void SetOwnEditValue(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AValue, T ANew);
  TcxEditButtonStyle FButtonStyle = TcxEditButtonStyle::btsDefault;
  TcxEditButtonTransparency FButtonTransparency = TcxEditButtonTransparency::ebtNone;
  TcxEditPopupBorderStyle FPopupBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  bool FGradientButtons = false;
  bool FPopupCloseButton = true;
};

class TcxEditStyle : public TcxCustomEditStyle {
  SX_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  static void Published(TPublished<TcxEditStyle>& P);
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

TcxContainerStyle* NewEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                TcxContainerStateItem AState);

class TcxEditStyleController : public TcxStyleController {
  SX_CLASS(TcxEditStyleController, TcxStyleController)
public:
  static void Published(TPublished<TcxEditStyleController>& P);
  explicit TcxEditStyleController(TComponent* AOwner);
  TcxEditStyle* GetStyle() const { return Edit(TcxContainerStateItem::csNormal); }
  void SetStyle(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csNormal, V); }
  TcxEditStyle* GetStyleDisabled() const { return Edit(TcxContainerStateItem::csDisabled); }
  void SetStyleDisabled(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csDisabled, V); }
  TcxEditStyle* GetStyleFocused() const { return Edit(TcxContainerStateItem::csActive); }
  void SetStyleFocused(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csActive, V); }
  TcxEditStyle* GetStyleHot() const { return Edit(TcxContainerStateItem::csHotTrack); }
  void SetStyleHot(TcxEditStyle* V) { Styles()->AssignStyle(TcxContainerStateItem::csHotTrack, V); }

protected:
  TcxContainerStyleClass GetStyleClass() const override { return &NewEditStyle; }

private:
  TcxEditStyle* Edit(TcxContainerStateItem S) const { return static_cast<TcxEditStyle*>(Styles()->Style(S)); }
};

// ---------------------------------------------------------------------------
// View info

class TcxEditButtonViewInfo {
public:
  TRect Bounds;
  TRect VisibleBounds;
  TColor BackgroundColor = clBtnFace;
  AnsiString Caption;
  AnsiString VisibleCaption;
  bool Default = false;
  bool Gradient = false;
  bool IsInplace = false;
  TcxEditButtonKind Kind = TcxEditButtonKind::bkDown;
  bool LeftAlignment = false;
  bool Leftmost = false;
  bool NativeStyle = false;
  bool Rightmost = false;
  TcxEditButtonViewState State = ebvsNormal;
  TcxEditButtonStyle Style = TcxEditButtonStyle::btsDefault;
  TColor TextColor = clBtnText;
  bool Transparent = false;
  bool PartiallyTransparent = false;
  bool ComboBoxStyle = false;
  int NativePart = 0;
  int NativeState = 0;
  TBitmap* Glyph = nullptr;  // the button's, not owned
  int ButtonIndex = -1;      // in the Buttons collection
  bool Stretchable = true;
  int Width = 0;
  // Only the values that decide the picture.
  void Assign(const TcxEditButtonViewInfo& S) {
    NativeState = S.NativeState;
    BackgroundColor = S.BackgroundColor;
    Bounds = S.Bounds;
    Style = S.Style;
    State = S.State;
  }
  bool Differs(const TcxEditButtonViewInfo& S) const {
    return State != S.State || Style != S.Style || BackgroundColor != S.BackgroundColor ||
           NativeState != S.NativeState;
  }
};

// The six ways an editor's background is painted.
enum class TcxEditBackgroundKind : Byte {
  bkCustom,                  // the in-place host's OnCustomDrawBackground
  bkEditorBackground,        // border, fill and buttons of the editor
  bkNone,                    // nothing: a transparent in-place editor
  bkSolid,                   // the background colour
  bkParentBackground,        // what lies behind: parent and siblings
  bkThemedParentBackground,  // the visual style's parent background
};

using TcxEditDrawBackgroundEvent = TEvent<void(TObject* Sender, TcxCanvas* ACanvas, bool& ADone)>;
using TcxEditDrawButtonEvent = TEvent<void(TObject* Sender, TcxCanvas* ACanvas, int AButtonIndex, bool& ADone)>;
using TcxEditDrawButtonBackgroundEvent =
    TEvent<void(TObject* Sender, TcxCanvas* ACanvas, const TRect& ARect, int AButtonIndex, bool& ADone)>;

class TcxCustomEditViewInfo : public TcxContainerViewInfo {
public:
  TcxCustomEditViewInfo() = default;
  void DrawContents(TcxCanvas* ACanvas) override;
  TcxEditBackgroundKind GetBackgroundKind() const;
  bool IsBackgroundTransparent() const;
  // Paints the background of ARect by its kind; AExcludeRect is cut out
  // unless AWithinRect.
  void DrawBackground(TcxCanvas* ACanvas, const TRect& ARect, const TRect& AExcludeRect, bool AWithinRect);
  // Border, fill (AFill) and buttons. ANativeMode picks the rectangle the
  // themed border leaves: 0 the theme's content, 1 the bounds less 3, 2
  // the client rectangle.
  void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, bool AFill, int ANativeMode = 0);
  virtual void PrepareCanvasFont(TcxCanvas*) {}
  virtual bool IsRepaintOnStateChange() const { return true; }
  TcxEditDrawBackgroundEvent OnCustomDrawBackground;
  TcxEditDrawButtonEvent OnCustomDrawButton;
  TcxEditDrawButtonBackgroundEvent OnCustomDrawButtonBackground;
  TcxCustomEdit* Edit = nullptr;  // nil for a view info that paints without a control
  void AssignFrom(TcxContainerViewInfo* AViewInfo) override;
  void MoveBy(int DX, int DY) override;
  void SetButtonCount(int ACount);
  int ButtonCount() const { return int(Buttons.size()); }
  TcxEditButtonViewInfo& Button(int I) { return *Buttons[size_t(I)]; }
  bool HasHotButton() const { return HotButton >= 0; }
  bool IsPointOnButton(TPoint P) const;
  // The index of the first button whose bounds hold P, else -1.
  int ButtonAt(TPoint P) const;
  virtual void DrawButton(TcxCanvas* ACanvas, int AIndex);
  void DrawButtons(TcxCanvas* ACanvas);
  // A custom drawing of the button background that reports done.
  bool CustomDrawButtonBackground(TcxCanvas* ACanvas, const TRect& ARect, int AIndex);

  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> Buttons;
  TcxEditBorderStyle EditBorderStyle = TcxEditBorderStyle::ebsNone;
  bool Enabled = true;
  bool Focused = false;
  bool HasTextButton = false;
  bool ButtonPressed = false;
  bool IsInplace = false;
  bool Transparent = false;
  bool InplaceExtentsSet = false;
  Byte PaintOptions = 0;
  int PressedButton = -1;
  int HotButton = -1;
  TColor TextColor = clWindowText;
  TFont* Font = nullptr;
  TcxEditPopupBorderStyle PopupBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  TRect InnerEditRect;
  TRect BorderExtents;

private:
  bool FDrawingButtons = false;
};

// The button drawing of one style, usable by the kinds that draw buttons
// of their own.
void DrawEditButtonBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AIndex,
                          TcxEditButtonStyle AStyle, TRect R);
void DrawEditButtonContent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect R,
                           TRect AContentRect, TColor ATextColor, TColor ABackgroundColor);

// ---------------------------------------------------------------------------
// View data: lays an editor out for bounds and mouse input.

class TcxCustomEditViewData {
public:
  TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AIsInplace);
  virtual ~TcxCustomEditViewData() = default;

  // The border, the buttons and the client rectangle of AViewInfo for
  // ABounds and the mouse input (the measuring part of the layout; the
  // editor adds its state, colours and font).
  virtual void ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                               TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  // The kinds put their display of a value into the view info; the base
  // shows nothing.
  virtual void DisplayValueToViewInfo(TcxCanvas*, const Variant&, TcxCustomEditViewInfo*) {}
  // --- Measuring. The size an editor needs for a value: the constant part
  // (borders, buttons) plus the content, at least as high as the buttons'
  // glyphs or captions need.
  virtual void GetEditSize(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeProperties& ASizeProperties,
                           TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize);
  // The content alone: (0, 0) here; the text kinds measure their text.
  virtual void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                              const TcxEditSizeProperties& ASizeProperties, TSize& ASize);
  void GetEditSizeForValue(TcxCanvas* ACanvas, const TcxEditSizeProperties& ASizeProperties, TSize& AMinContentSize,
                           TcxCustomEditViewInfo* AViewInfo, TSize& AConstantSize);
  void GetTextAreaSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                       TSize& ASize);
  void GetTextMargins(TPoint& APoint) const;
  // The whole size for AEditValue; a requested width (0 or more) is kept.
  void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                         TcxCustomEditViewInfo* AViewInfo, TSize& ASize);

  // The buttons of AViewInfo for ABounds and the mouse input; AButton is 0
  // none, 1 left, 2 right, 3 middle.
  virtual void ComputeButtons(TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                              TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void ComputeButtonViewInfo(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect);
  virtual void ComputeButtonBounds(TcxCustomEditViewInfo* AViewInfo, int AIndex, TRect& ARect);
  virtual bool CanPressButton(TcxCustomEditViewInfo*, int) const { return true; }
  virtual bool IsButtonPressedByEditor(TcxCustomEditViewInfo*, int) const { return false; }
  // Border widths around the content and around the buttons.
  virtual void GetClientExtent(TRect& ARect) const;
  virtual void GetButtonsArea(TRect& ARect) const;
  virtual void GetButtonsExtent(TRect& ARect) const;
  // Where the content sits: the client extent pushed out by the buttons.
  virtual void GetEditConstantPartSize(TcxCustomEditViewInfo* AViewInfo, TRect& ARect) const;
  virtual TcxEditBorderStyle GetBorderStyle() const;
  // The style's popup border, epbsDefault resolved for an editor whose
  // border is AEditBorderStyle.
  TcxEditPopupBorderStyle GetPopupBorderStyle(TcxEditBorderStyle AEditBorderStyle) const;
  virtual TColor GetBorderColor() const;
  virtual bool HasShadow() const;
  virtual bool IsNativeStyle() const;
  TcxEditButtonStyle EffectiveButtonStyle() const;
  int QueryDefaultButtonWidth(int AIndex);

  TcxCustomEdit* Edit = nullptr;
  // The editor's window when it has one, and its inner edit.
  HWND WindowHandle = nullptr;
  IcxCustomInnerEdit* InnerEdit = nullptr;
  TcxCustomEditProperties* Properties;
  TcxCustomEditStyle* Style;
  bool IsInplace;
  bool Enabled = true;
  bool Focused = false;
  bool Hot = false;
  bool IsDesigning = false;
  bool HasCapture = false;
  int CaptureButton = -1;
  bool ButtonsOnly = false;
  bool EmptyDisplay = false;
  // What a host (a grid cell, a printed cell) asks of the painting; handed
  // to the view info (1: an empty text takes no height, 2: a single-line
  // text may wrap, 4: in-place buttons show their hot frames, 16: an
  // in-place centred check shows its focus).
  Byte PaintOptions = 0;
  TRect InplaceExtents;
  TEvent<void(TObject* Sender, int AIndex, int& AWidth)> OnGetDefaultButtonWidth;
  int LeftSideLeftmost = -1, LeftSideRightmost = -1, RightSideLeftmost = -1, RightSideRightmost = -1;
};

// The size of an editor of these properties for a value, without a control.
void GetEditValueSize(TcxCustomEditProperties* AProperties, TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle,
                      bool AIsInplace, const Variant& AEditValue, const TcxEditSizeProperties& ASizeProperties,
                      TSize& ASize);

// The width of a button: its Width, or the default of its kind.
int GetEditButtonWidth(TcxEditButton* AButton, bool ANative, bool AComboBoxStyle, int ADefaultWidth);
