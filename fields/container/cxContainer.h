// cxContainer.h — the container unit: the styles that every container
// control and popup window draws from, the style controller whose styles
// are shared by every style linked to it, and the unit's small routines
// (border widths, shadow, frame helpers, the run-time GetScrollBarInfo,
// the screen canvas editors measure with).
//
// A style remembers which of its values were set explicitly ("assigned");
// an unassigned value comes from the controller chain, then from a fixed
// default. A style set holds one style per state (normal, focused,
// disabled, hot); the three state styles keep only colours and border
// style and forward everything else to the normal ("base") style.
//
// Ownership: a style set owns its four styles; a base style owns its font,
// its visible font and its look and feel; a style controller owns its style
// set and borrows its listeners (the base styles linked to it), which leave
// it when they are destroyed.
#pragma once
#include <memory>
#include <vector>
#include "controls/base/cxControls.h"
#include "controls/base/cxGraphics.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "fields/container/cxUnitStartCount.h"
#include "fields/container/cxWindowProcHook.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/Component.h"
#include "platform/win/WinTypes.h"

SX_ENUM_INFO(TcxBorder, bLeft, bTop, bRight, bBottom)
using TcxBorderSet = TSet<TcxBorder>;

// Scoped: cbsNone and its siblings are global names of other libraries.
enum class TcxContainerBorderStyle : Byte { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };
SX_ENUM_INFO(TcxContainerBorderStyle, cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11)

// One style value (0..31) and a set of them (bit 1 << value).
using TcxContainerStyleValue = int;
using TcxContainerStyleValues = unsigned;
namespace cxsv {
constexpr TcxContainerStyleValue BorderColor = 0, BorderStyle = 1, Color = 2, Edges = 3, Font = 4, HotTrack = 5,
                                 Shadow = 6, TextColor = 7, TextStyle = 8, TransparentBorder = 9;
constexpr TcxContainerStyleValues Bit(TcxContainerStyleValue V) { return 1u << V; }
}  // namespace cxsv

// A style's assigned values as form descriptions write them,
// "AssignedValues = [svColor, svFont]": element V is style value V.
using TcxStyleValueSet = TSet<Byte>;

// The set type of a style class's AssignedValues: element V is named "sv"
// and the name of style value V, for the class's value names in order.
class TcxStyleValuesTypeInfo {
public:
  explicit TcxStyleValuesTypeInfo(const std::vector<AnsiString>& AValueNames);
  TcxStyleValuesTypeInfo(const TcxStyleValuesTypeInfo&) = delete;
  TcxStyleValuesTypeInfo& operator=(const TcxStyleValuesTypeInfo&) = delete;
  const TTypeInfo* Info() const { return &FSet; }

private:
  TTypeInfo FElement;
  TTypeInfo FSet;
};

// A style state: an index into a style set.
enum class TcxContainerStateItem : Byte { csNormal, csActive, csDisabled, csHotTrack };
constexpr int cxContainerStateCount = 4;

class TcxContainerStyle;
class TcxStyleController;

// What a style asks of the container that owns it. The container control
// implements it; a style owned by anything else gets the defaults of a
// non-container owner.
class IcxContainerStyleOwner {
public:
  virtual ~IcxContainerStyleOwner() = default;
  virtual bool DefaultParentColor() const = 0;
  // The parent's colour, when the container has ParentColor set and a parent.
  virtual bool GetParentColorValue(TColor& AColor) const = 0;
  virtual bool GetParentFontFlag() const = 0;
  virtual bool IsInplace() const = 0;
  // The container-side part of a style value's stored rule.
  virtual bool IsStylePropertyStored(const AnsiString& AName, bool ANotNormalState) const = 0;
};

class TcxContainerStyle : public TPersistent {
  SX_CLASS(TcxContainerStyle, TPersistent)
public:
  static void Published(TPublished<TcxContainerStyle>& P);

  TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                    TcxContainerStateItem AState);
  ~TcxContainerStyle() override;

  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  bool IsBaseStyle() const { return FParentStyle == nullptr; }
  TcxContainerStyle* BaseStyle() { return FParentStyle ? FParentStyle : this; }
  const TcxContainerStyle* BaseStyle() const { return FParentStyle ? FParentStyle : this; }
  TcxContainerStateItem State() const { return FState; }
  TPersistent* Owner() const { return FOwner; }
  bool DirectAccessMode() const { return FDirectAccessMode; }

  // Values, resolved through the controller chain and the defaults.
  TcxContainerStyleValues GetAssignedValues() const;
  void SetAssignedValues(TcxContainerStyleValues Value);
  // The published face of the assigned values: those the style has names
  // for, as a set.
  TcxStyleValueSet GetAssignedValueSet() const;
  void SetAssignedValueSet(TcxStyleValueSet Value);
  // Takes a value out of the assigned ones without telling anyone: the
  // container's own writes of a value it only shows (its parent's font).
  void UnmarkAssigned(TcxContainerStyleValue AValue) { FAssignedValues &= ~cxsv::Bit(AValue); }
  TColor GetBorderColor() const;
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle GetBorderStyle() const;
  void SetBorderStyle(TcxContainerBorderStyle Value);
  virtual TColor GetColor() const;
  void SetColor(TColor Value);
  TcxBorders GetEdges() const;
  void SetEdges(TcxBorders Value);
  TFont* GetFont() const;
  void SetFont(TFont* Value);
  bool GetHotTrack() const;
  void SetHotTrack(bool Value);
  TcxLookAndFeel* GetLookAndFeel() const;
  void SetLookAndFeel(TcxLookAndFeel* Value);
  bool GetShadow() const;
  void SetShadow(bool Value);
  // Nil when linked to the process's default controller.
  TcxStyleController* GetStyleController() const;
  void SetStyleController(TcxStyleController* Value);
  virtual TColor GetTextColor() const;
  void SetTextColor(TColor Value);
  virtual TFontStyles GetTextStyle() const;
  void SetTextStyle(TFontStyles Value);
  bool GetTransparentBorder() const;
  void SetTransparentBorder(bool Value);

  // The colour actually painted.
  virtual TColor GetVisibleColor() const;
  // The resolved font with the resolved text colour and style.
  TFont* GetVisibleFont();
  // The controller whose styles answer unassigned values (the base
  // style's link); nil when there is none.
  TcxStyleController* ActiveStyleController() const;

  virtual int CountStyleValues() const { return 10; }
  virtual AnsiString NameOfStyleValue(TcxContainerStyleValue AValue) const;
  // The container style's ten value names, in value order.
  static std::vector<AnsiString> ContainerStyleValueNames();
  // Walks the values comparing names case-insensitively.
  bool FindStyleValue(const AnsiString& AName, TcxContainerStyleValue& AIndex) const;
  virtual bool HasBorder() const;
  // The values that the state styles of this (normal) style never write:
  // those that live in the normal style.
  virtual TcxContainerStyleValues GetUnstoredValues() const;
  // Assigned here or on the controller chain.
  virtual bool IsValueAssigned(TcxContainerStyleValue AValue) const;
  // Set explicitly in this very style.
  bool IsOwnValueAssigned(TcxContainerStyleValue AValue) const;
  virtual void RestoreDefaults();

  TNotifyEvent OnChanged;

  // Called by the controller: its styles or its font changed.
  void ControllerChanged() { FontChanged(); }
  virtual void ControllerFreeNotification(TcxStyleController* AController);

protected:
  void DefineProperties(TFiler* Filer) override;
  TPersistent* GetOwner() override { return FOwner; }
  virtual void Changed();
  virtual void FontChanged();
  virtual TColor GetDefaultBorderColor() const;
  virtual TcxContainerBorderStyle GetDefaultBorderStyle() const;
  virtual TColor GetDefaultColor() const;
  virtual TcxBorders GetDefaultEdges() const { return cxBordersAll; }
  virtual bool GetDefaultHotTrack() const { return true; }
  virtual bool GetDefaultShadow() const { return false; }
  virtual TColor GetDefaultTextColor() const;
  virtual TFontStyles GetDefaultTextStyle() const;
  virtual bool GetDefaultTransparentBorder() const { return true; }
  virtual TcxStyleController* GetDefaultStyleController() const;
  virtual void ParentFontChanged(TObject* Sender);

  // Assigned-value lookups through the controller chain: false when
  // neither this style nor a controller on the chain has the value.
  bool LookupValue(TcxContainerStyleValue AValue, const TcxContainerStyle*& AFrom) const;
  IcxContainerStyleOwner* ContainerOwner() const;
  bool IsOwnerLoading() const;
  bool IsValueStored(TcxContainerStyleValue AValue) const;
  // Written when reading the style's other written settings back would not
  // give the same assigned values: those settings each assign their own
  // value, and a value assigned but not written (left out by the owner, or
  // without a property of its own) would be lost.
  bool IsAssignedValuesStored() const;
  void MarkAssigned(TcxContainerStyleValue AValue) { FAssignedValues |= cxsv::Bit(AValue); }
  void UpdateFont();

private:
  TcxContainerBorderStyle StateBorderStyle(TcxContainerBorderStyle ABase) const;
  bool IsBorderColorStored() const { return IsValueStored(cxsv::BorderColor); }
  bool IsBorderStyleStored() const { return IsValueStored(cxsv::BorderStyle); }
  bool IsColorStored() const { return IsValueStored(cxsv::Color); }
  bool IsEdgesStored() const { return IsValueStored(cxsv::Edges); }
  bool IsFontStored() const { return IsValueStored(cxsv::Font); }
  bool IsHotTrackStored() const { return IsValueStored(cxsv::HotTrack); }
  bool IsShadowStored() const { return IsValueStored(cxsv::Shadow); }
  bool IsTextColorStored() const { return IsValueStored(cxsv::TextColor); }
  bool IsTextStyleStored() const { return IsValueStored(cxsv::TextStyle); }
  bool IsTransparentBorderStored() const { return IsValueStored(cxsv::TransparentBorder); }
  bool IsStyleControllerStored() const;
  // Stores an own value, marks it assigned and notifies; nothing when it is
  // assigned already and equal.
  template <class T>
  void SetOwnValue(T TcxContainerStyle::*AField, TcxContainerStyleValue AValue, const T& ANew);
  TcxBorderSet GetEdgeSet() const;
  void SetEdgeSet(TcxBorderSet Value);
  void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(); }

  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = TcxContainerBorderStyle::cbsNone;
  TcxBorders FEdges = cxBordersAll;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  bool FDirectAccessMode;
  int FFontAssignedLock = 0;
  bool FDestroying = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FModified = false;
  TPersistent* FOwner;
  TcxContainerStyle* FParentStyle;
  TcxContainerStateItem FState;
  TFontStyles FTextStyle;
  int FUpdateCount = 0;
  std::unique_ptr<TFont> FVisibleFont;
  TcxContainerStyleValues FAssignedValues = 0;
  TcxStyleController* FStyleController = nullptr;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FOwnFont;  // a base style's own font
  TFont* FFont = nullptr;           // the own font, or the reference of direct-access mode
  TColor FTextColor = clWindowText;
};

using TcxContainerStyleClass = TcxContainerStyle* (*)(TPersistent* AOwner, bool ADirectAccessMode,
                                                      TcxContainerStyle* AParentStyle, TcxContainerStateItem AState);

// The four styles of a container, a popup window or a controller.
class TcxContainerStyles {
public:
  TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass);
  virtual ~TcxContainerStyles();
  TcxContainerStyles(const TcxContainerStyles&) = delete;
  TcxContainerStyles& operator=(const TcxContainerStyles&) = delete;

  TcxContainerStyle* Style(TcxContainerStateItem AState) const { return FStyles[int(AState)].get(); }
  TcxContainerStyle* Normal() const { return Style(TcxContainerStateItem::csNormal); }
  TcxContainerStyle* Focused() const { return Style(TcxContainerStateItem::csActive); }
  TcxContainerStyle* Disabled() const { return Style(TcxContainerStateItem::csDisabled); }
  TcxContainerStyle* Hot() const { return Style(TcxContainerStateItem::csHotTrack); }
  void SetOnChanged(TNotifyEvent Value);
  void AssignStyle(TcxContainerStateItem AState, TcxContainerStyle* ASource) { Style(AState)->Assign(ASource); }

private:
  std::unique_ptr<TcxContainerStyle> FStyles[cxContainerStateCount];
};

// A component whose four styles are shared by every style linked to it.
class TcxStyleController : public TComponent {
  SX_CLASS(TcxStyleController, TComponent)
public:
  static void Published(TPublished<TcxStyleController>& P) {
    P.Property("FakeStyleController", &TcxStyleController::GetFakeStyleController,
               &TcxStyleController::SetFakeStyleController)
        .Stored(false);
  }
  explicit TcxStyleController(TComponent* AOwner);
  ~TcxStyleController() override;
  void BeforeDestruction() override;

  TcxContainerStyles* Styles() const { return FStyles.get(); }
  TcxContainerStyle* Style() const { return FStyles->Normal(); }
  virtual void AddListener(TcxContainerStyle* AStyle);
  virtual void RemoveListener(TcxContainerStyle* AStyle);
  int ListenerCount() const { return int(FListeners.size()); }
  void Changed();
  void ScaleFont(int M, int D);
  bool IsDestroying() const { return FDestroying; }
  TNotifyEvent OnStyleChanged;

protected:
  void Loaded() override;
  virtual TcxContainerStyleClass GetStyleClass() const;
  // The style set is made on first use, so a descendant's style class is heard.
  void CreateStyles();

private:
  TcxStyleController* GetFakeStyleController() const { return Style()->GetStyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  void StyleChanged(TObject* Sender);
  void ForgetListeners();
  bool FDestroying = false;
  bool FFontScaled = false;
  std::vector<TcxContainerStyle*> FListeners;
  std::unique_ptr<TcxContainerStyles> FStyles;
};

// The process's default controller: set by the editor base unit's
// start-up, cleared by its finalization before the controller goes.
TcxStyleController* GetDefaultContainerStyleController();
void SetDefaultContainerStyleController(TcxStyleController* AController);

// Makes a container mirror its inner control's scroll bars (WParam and
// LParam 0).
constexpr UINT CM_SYNCSCROLLBARS = WM_APP + 104;

// Routines of the container unit.
int GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);
TRect GetControlSizeRect(TControl* AControl);
void DrawRectShadow(TcxCanvas* ACanvas, const TRect& R);
void ExpandRectOnEdges(TRect& R, int AWidth, TcxBorders AEdges);
void ShrinkRectOnMissingEdges(TRect& R, int AWidth, TcxBorders AEdges);
void FillFrameArea(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor);
void InvalidateFrameArea(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase);
int MouseButtonToButtonCode(TMouseButton AButton);
bool EqualStrings(const AnsiString& A, const AnsiString& B, bool ACaseSensitive);

// GetScrollBarInfo, found by name in user32 at start-up.
void LoadScrollBarInfoFunction();
bool IsScrollBarInfoAvailable();
BOOL CallGetScrollBarInfo(HWND AWnd, LONG AObjectId, SCROLLBARINFO& AInfo);
// The canvas editors measure text with; exists between the unit's start-up
// and finalization.
TcxCanvas* GetContainerScreenCanvas();

// The container unit's start-up and finalization (counted).
void cxContainerInitialization();
void cxContainerFinalization();

// ---------------------------------------------------------------------------
// The computed picture of a container: its rectangles, state, border and
// colours; the container fills it in ComputeViewState and paints from it.

// No container or button is wider or higher than this; larger sizes read
// from a description are taken as this.
constexpr int cxMaxContainerExtent = 1 << 20;

// The view-info state set: normal 1, focused 2, disabled 4, hot 8.
namespace cxcs {
constexpr Byte Normal = 1, Focused = 2, Disabled = 4, Hot = 8;
}

class TcxContainerViewInfo : public TObject {
public:
  TcxContainerViewInfo() = default;
  virtual void DrawBorder(TcxCanvas* ACanvas, TRect R);
  virtual TcxContainerBorderStyle GetBorderStyle() const { return BorderStyle; }
  virtual void DrawContents(TcxCanvas* ACanvas);
  virtual void SetBackgroundColor(TColor Value) { BackgroundColor = Value; }
  // Copies the client rectangle from another container view info.
  virtual void AssignFrom(TcxContainerViewInfo* AViewInfo);
  virtual void MoveBy(int DX, int DY);
  virtual void DrawOn(TcxCanvas* ACanvas) { DrawContents(ACanvas); }
  // Fills what lies between the bounds (less the shadow) and the outer
  // edge of the border.
  void FillTransparentBorder(TcxCanvas* ACanvas, const TRect& AOuterBorder);

  TColor BackgroundColor = clWindow;
  TColor BorderColor = clWindowFrame;
  TRect BorderRect;
  TcxContainerBorderStyle BorderStyle = TcxContainerBorderStyle::cbsNone;
  int BorderWidth = 0;
  TRect Bounds;
  TRect ClientRect;
  Byte ContainerState = cxcs::Normal;
  TcxBorders Edges = cxBordersAll;
  Byte HotState = 0;  // 0 off, 1 on but neither hot nor focused, 2 hot or focused
  bool NativeStyle = false;
  bool Shadow = false;
  int NativePart = 0;
  int NativeState = 0;
  int ThemedObjectType = 3;  // the "Edit" theme class
};

// An inner windowed control that knows its container.
class IcxContainerInnerControl {
public:
  virtual ~IcxContainerInnerControl() = default;
  virtual TWinControl* GetControl() = 0;
  virtual class TcxContainer* GetControlContainer() = 0;
};

// The windowed base of every editor: hosts at most one inner windowed
// control, draws border, background and shadow around it, follows its four
// visual states and hands the inner control focus, keys, colour and font.
// The inner control is made and owned by a descendant.
class TcxContainer : public TcxControl, public IcxContainerStyleOwner, public IcxMouseTrackingCaller {
  SX_CLASS(TcxContainer, TcxControl)
public:
  static void Published(TPublished<TcxContainer>& P) {
    P.Property("TabStop", &TcxContainer::GetTabStop, &TcxContainer::SetTabStop).Default(true);
    // Names the controller for a designer only; Style.StyleController is what a description keeps.
    P.Property("FakeStyleController", &TcxContainer::GetFakeStyleController,
               &TcxContainer::SetFakeStyleController)
        .Stored(false);
  }
  explicit TcxContainer(TComponent* AOwner);
  ~TcxContainer() override;

  TcxContainerStyles* Styles() const { return FStyles.get(); }
  TcxContainerStyle* ActiveStyle() const { return FActiveStyle; }
  TcxStyleController* GetFakeStyleController() const { return FStyles->Normal()->GetStyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TWinControl* InnerControl() const { return FInnerControl; }
  void SetInnerControl(TWinControl* Value);
  bool IsBeingDestroyed() const;
  // (0, 0, Width, Height), each side kept within 0..cxMaxContainerExtent.
  TRect SizeRect() const;
  // Locked alignment skips AlignControls (nested).
  void LockAlignControls(bool ALock);

  virtual bool RefreshState(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent);
  bool RefreshStateAtCursor(bool AIsMouseEvent);
  virtual bool IsContainerFocused() const { return Focused(); }
  bool Focused() const override;
  void SetFocus() override;
  virtual void GetBorderExtent(TRect& AMargins) const;
  virtual TRect GetHotTrackArea() const;
  virtual bool HasShadow() const;
  virtual bool IsNativeStyle() const;
  virtual void PlaceInnerControl();
  virtual void SyncInnerControlStyle();
  virtual void ApplyStyleToControl(TObject* Sender);
  virtual bool AcceptsPopupAt(TPoint) const { return true; }
  virtual bool HandlesTabKey() const { return false; }
  virtual int GetThemedObjectType() const { return 3; }
  virtual int GetNativePart() const { return 1; }
  virtual int GetNativeState() const;
  virtual TRect GetRegionBounds() const;
  // Whether the control takes its parent's colour, by DefaultParentColor.
  // The container's constructor cannot ask a kind's answer yet: a kind
  // that answers True asks again from its own constructor.
  void ApplyDefaultParentColor();
  // Painting a copy (csPaintCopy) has no window region to clip it: the
  // outline the region would have is intersected with the canvas's clip.
  virtual void SetPaintRegion();
  // A message of the inner window before the window sees it: True when
  // the container handled it (the window then does not get it).
  virtual bool HandleInnerControlMessage(TMessage&) { return false; }
  // A key message of an inner control (CN_KEYDOWN, CN_SYSKEYDOWN) that is
  // a shortcut of the container's popup menu: handled, Result 1.
  virtual bool HandleInnerShortCut(TMessage& Message);
  // Whether a popup of the container is open (the drop-down kinds).
  virtual bool IsPopupOpen() const { return false; }
  // The clip rectangle last given to a child window (child coordinates);
  // false when the child was not clipped.
  bool GetInnerControlRegion(TRect& ARect) const {
    ARect = FInnerControlRegion;
    return !FInnerControlRegionEmpty;
  }
  // Asks the container to mirror its inner window's scroll bars again
  // (an inner control whose scroll range changed calls it): posted, so
  // the bars follow once the inner window has settled.
  void PostRecalcScrollBars();
  // The inner control follows the container's drag settings.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  // What the user drags is the inner control: its pictures follow the
  // mouse when there is one.
  TDragImageList* GetDragImages() override;
  // Scales the style's own font with the control; a font a controller
  // gives is scaled by the controller while loading.
  void ChangeScale(Integer M, Integer D) override;

  // IcxContainerStyleOwner
  bool DefaultParentColor() const override { return false; }
  bool GetParentColorValue(TColor& AColor) const override;
  bool GetParentFontFlag() const override { return GetParentFont(); }
  bool IsInplace() const override { return false; }
  bool IsStylePropertyStored(const AnsiString& AName, bool ANotNormalState) const override;
  // IcxMouseTrackingCaller: the mouse left the hot area.
  void NotifyMouseLeft() override { InnerControlMouseLeave(); }

protected:
  virtual TcxContainerStyleClass GetStyleClass() const;
  // A descendant's constructor makes the style set again so that its own
  // style class is heard (the base constructor only hears its own).
  void RecreateStyles();
  virtual TcxContainerStyleValues GetUnstoredStyleValues() const { return 0; }
  virtual std::unique_ptr<TcxContainerViewInfo> CreateViewInfo() const;
  // Likewise for the view info class.
  void RecreateViewInfo() { FViewInfo = CreateViewInfo(); }
  virtual TcxContainerStyle* GetStyleForState(Byte AState) const;
  virtual void ComputeViewState(TPoint P, bool AHotTrackAllowed);
  virtual void InnerControlMouseLeave();
  virtual bool HasTransparentBackground() const { return false; }
  // True: children are aligned and clipped as in any windowed control.
  // False (the editors): a child is only clipped to the rectangle it is
  // aligned in.
  virtual bool UsesStandardChildLayout() const { return false; }
  // The part of AChild inside ARect, in the child's coordinates; nil when
  // the child lies wholly inside (no clipping needed).
  virtual HRGN GetChildControlRegion(const TRect& ARect, TWinControl* AChild) const;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Scroll-bar mirroring, for a kind whose UsesScrollBars answers True:
  // the inner window's system bars are shown as the control's own bars, at
  // the same place, with the same range, page and position.
  virtual void SyncScrollBars(bool ARangesOnly);
  virtual void UpdateScrollBar(TcxControlScrollBar* ABar);
  virtual bool GetInnerScrollBarInfo(TScrollBarKind AKind, SCROLLBARINFO& AInfo) const;
  virtual bool IsScrollBarInfoVisible(const SCROLLBARINFO& AInfo) const;
  virtual bool IsScrollBarEnabled(TcxControlScrollBar* ABar, const SCROLLBARINFO& AInfo) const;
  // A system bar's screen rectangle in client coordinates; empty when it
  // does not lie wholly inside the control.
  virtual TRect ScrollBarRectToClient(const TRect& AScreenRect) const;
  virtual void SetScrollBarVisible(TcxControlScrollBar* ABar, bool AVisible);
  // The control's enabled state changed: its bars follow.
  virtual void EnabledStateChanged();
  void DragCanceled() override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  virtual void FocusInnerControl();
  // While the inner control is its form's active control it stands in the
  // tab order where the container stands (and only there).
  void GetTabOrderList(TWinControlList& List) const override;
  // The inner control is the container's own part, made by the container:
  // a container written as the top object leaves it out.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void UpdateWindowRegion();
  // Set while the window region changes (the change asks for the frame again).
  bool IsUpdatingRegion() const { return FRegionUpdating; }

  bool UsesScrollBars() const override { return false; }
  bool AllowAutoDragAt(int, int, TShiftState) const override { return false; }
  bool MayFocusOnClick() const override;
  bool WantsTabStop() const override;
  TRect GetContentBounds() const override { return FViewInfo->ClientRect; }
  // A kind that scrolls shows its bars inside the client rectangle, along
  // its bottom and right edges, within the border.
  TRect GetHScrollBarRect() const override;
  TRect GetVScrollBarRect() const override;
  void ColorModified() override;
  void CursorModified() override;
  void FocusModified() override;
  void NotifyMouseEnter(TControl* AControl) override;
  void NotifyMouseLeave(TControl* AControl) override;
  void Loaded() override;
  void AdjustClientRect(TRect& Rect) const override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  void Paint() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

  bool FInternalSetting = false;
  bool FInnerControlMouseDown = false;

private:
  void StyleChanged(TObject* Sender) { ApplyStyleToControl(Sender); }
  // The inner window is watched for its focus: the container's look and
  // tab stop follow it.
  void EnsureInnerHook();
  void InnerWindowProc(TMessage& Message);
  TcxWindowProcHook FInnerHook;
  std::unique_ptr<TcxContainerStyles> FStyles;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
  TcxContainerStyle* FActiveStyle = nullptr;
  Byte FCachedState = cxcs::Normal;
  TWinControl* FInnerControl = nullptr;
  bool FDestroying = false;
  bool FRefreshLocked = false;
  bool FRegionUpdating = false;
  int FAlignLockCount = 0;
  bool FRefreshingAtCursor = false;
  bool FCreating = false;
  bool FInnerControlRegionEmpty = true;
  TRect FInnerControlRegion;
  void ParentColorChanged(TMessage& Message);
  void SetCursorMessage(TMessage& Message);
  void ParentFontChanged(TMessage& Message);
};

// The keys and buttons held now (GetKeyboardState).
TShiftState GetCurrentShiftState();
// The container a control is or belongs to; nil for neither.
TcxContainer* ControlToContainer(TControl* AControl);
