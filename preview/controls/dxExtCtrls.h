// dxExtCtrls.h — the small controls the printing dialogs place at run time.
// TdxPSSpinEdit: a numeric edit (integer or fixed point) with an optional
// legend after the number, one or two pairs of spin buttons, keyboard and
// wheel stepping and bounds; it owns its button pairs. TdxUpDown: a pair
// that also spins when dragged vertically from the line between its arrows.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/Format.h"

enum TdxScrollMouseSensetivity { msLow, msMedium, msHigh };
enum TdxSpinValueType { svtInteger, svtFloat };
enum TdxButtonType { btLine, btPage };
SX_ENUM_INFO(TdxScrollMouseSensetivity, msLow, msMedium, msHigh)
SX_ENUM_INFO(TdxSpinValueType, svtInteger, svtFloat)
SX_ENUM_INFO(TdxButtonType, btLine, btPage)
using TdxSpinButtonClickEvent = TEvent<void(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button)>;

class TdxUpDown : public TUpDown {
  SX_CLASS(TdxUpDown, TUpDown)
public:
  explicit TdxUpDown(TComponent* AOwner);
  TdxScrollMouseSensetivity GetScrollMouseSens() const { return FSens; }
  void SetScrollMouseSens(TdxScrollMouseSensetivity Value) { FSens = Value; }
  bool IsDragSpinning() const { return FDragging; }
  // The step as a scroll notification gives it (SB_LINEUP, SB_LINEDOWN,
  // SB_THUMBPOSITION with a position).
  void Scroll(int Code, int Pos);

protected:
  void WndProc(TMessage& Message) override;

private:
  bool InMiddleBand(Integer Y) const;
  void Step(TUDBtnType B);
  TdxScrollMouseSensetivity FSens = msMedium;
  bool FDragging = false;
  Integer FLastY = 0;
  bool FInScroll = false;
};

class TdxPSSpinEdit : public TCustomEdit {
  SX_CLASS(TdxPSSpinEdit, TCustomEdit)
public:
  explicit TdxPSSpinEdit(TComponent* AOwner);
  ~TdxPSSpinEdit() override;
  static void Published(TPublished<TdxPSSpinEdit>& P);

  virtual Extended GetValue() const;
  virtual void SetValue(Extended Value);
  Integer GetAsInteger() const { return Integer(GetValue()); }
  void SetAsInteger(Integer Value) { SetValue(Value); }
  virtual AnsiString GetTextWithoutLegend() const;
  virtual bool IsValidChar(char Key) const;

  Extended GetMinValue() const { return FMinValue; }
  void SetMinValue(Extended Value);
  Extended GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended Value);
  bool GetCheckBounds() const { return FCheckBounds; }
  void SetCheckBounds(bool Value);
  Byte GetDecimal() const { return FDecimal; }
  void SetDecimal(Byte Value);
  Extended GetDefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(Extended Value);
  Extended GetIncrement() const { return FIncrement; }
  void SetIncrement(Extended Value) { FIncrement = Value; }
  Extended GetPageIncrement() const { return FPageIncrement; }
  void SetPageIncrement(Extended Value) { FPageIncrement = Value; }
  const AnsiString& GetLegendText() const { return FLegendText; }
  void SetLegendText(const AnsiString& Value);
  TdxSpinValueType GetValueType() const { return FValueType; }
  void SetValueType(TdxSpinValueType Value);
  bool GetArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  bool GetEditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  bool GetUsePageIncr() const { return FUsePageIncr; }
  void SetUsePageIncr(bool Value);
  TdxScrollMouseSensetivity GetScrollMouseSens() const { return FSens; }
  void SetScrollMouseSens(TdxScrollMouseSensetivity Value);
  // Each pair's width: the system's vertical scroll-bar width to start
  // with, at least 9.
  Integer GetIncrButtonWidth() const { return FIncrButtonWidth; }
  void SetIncrButtonWidth(Integer Value);
  Integer GetPageIncrButtonWidth() const { return FPageIncrButtonWidth; }
  void SetPageIncrButtonWidth(Integer Value);
  // The flat border: two one-pixel frames over the window's edge, sunken
  // while the edit is focused or under the mouse.
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  bool IsHot() const;
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  Integer ButtonsWidth() const;
  TdxUpDown* LineButtons() const { return FLineButtons; }
  TdxUpDown* PageButtons() const { return FPageButtons; }
  // The legend as shown: a blank before it unless it has one.
  AnsiString ShownLegend() const;
  void Spin(Word Key, TShiftState Shift);

  TdxSpinButtonClickEvent OnButtonClick;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void WndProc(TMessage& Message) override;
  // The button pairs are made in code, never stored.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

private:
  Extended Clamp(Extended V) const;
  void RebuildButtons();
  void UpdateButtons();
  void LineClick(TObject* Sender, TUDBtnType Button);
  void PageClick(TObject* Sender, TUDBtnType Button);
  void DrawFlatBorder();
  Integer DefaultButtonWidth() const;
  bool IsIncrementStored() const { return FIncrement != 1; }
  bool IsPageIncrementStored() const { return FPageIncrement != 10; }
  bool IsIncrButtonWidthStored() const { return FIncrButtonWidth != DefaultButtonWidth(); }
  bool IsPageIncrButtonWidthStored() const { return FPageButtons && FPageIncrButtonWidth != DefaultButtonWidth(); }

  bool FArrowKeys = true, FCheckBounds = true, FEditorEnabled = true, FUsePageIncr = false;
  Byte FDecimal = 2;
  Extended FDefaultValue = 0, FIncrement = 1, FPageIncrement = 10, FMinValue = 0, FMaxValue = 0;
  AnsiString FLegendText;
  TdxSpinValueType FValueType = svtInteger;
  TdxScrollMouseSensetivity FSens = msMedium;
  TdxUpDown* FLineButtons = nullptr;
  TdxUpDown* FPageButtons = nullptr;
  bool FSpinning = false;
  Integer FIncrButtonWidth = 0, FPageIncrButtonWidth = 0;
  bool FFlat = false;
  bool FMouseOver = false;
  TAlignment FAlignment = taLeftJustify;
};

// ---------------------------------------------------------------------------
// The colour picker: an owner-drawn list of named colours, optionally headed
// by an automatic colour and closed by a custom entry that asks for any
// colour. Each item's object is its colour.
enum TdxColorType { ctPure, ctSystem };
SX_ENUM_INFO(TdxColorType, ctPure, ctSystem)
using TdxColorTypes = TSet<TdxColorType>;
enum TdxColorKind { ckNormal, ckAuto, ckCustom };
using TdxOnGetColorNameEvent =
    TEvent<void(TObject* Sender, Integer Index, TColor AColor, TdxColorKind AKind, AnsiString& AName)>;
// Asks for a colour starting from AColor; false when the user cancelled.
using TdxSelectColorProc = std::function<bool(TColor& AColor)>;
using TdxGetSelectColorProcEvent = TEvent<void(TObject* Sender, TdxSelectColorProc& SelectColorProc)>;

class TdxPSColorCombo : public TCustomComboBox {
  SX_CLASS(TdxPSColorCombo, TCustomComboBox)
public:
  // The custom entry's object until a custom colour was chosen.
  static constexpr TColor CustomColorMarker = TColor(0x1FFFFFFF);
  explicit TdxPSColorCombo(TComponent* AOwner);
  static void Published(TPublished<TdxPSColorCombo>& P);

  TColor GetColorValue();
  void SetColorValue(TColor Value);
  Integer IndexOfColor(TColor AColor);
  TColor ItemColor(Integer Index);
  AnsiString GetColorName(Integer Index);
  void SelectCustomColor();

  TColor GetAutoColor() const { return FAutoColor; }
  void SetAutoColor(TColor Value);
  bool GetShowAutoColor() const { return FShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool GetShowCustomColor() const { return FShowCustomColor; }
  void SetShowCustomColor(bool Value);
  TdxColorTypes GetColorTypes() const { return FColorTypes; }
  void SetColorTypes(TdxColorTypes Value);
  bool GetShowColorName() const { return FShowColorName; }
  void SetShowColorName(bool Value);
  AnsiString GetAutoColorText() const;
  void SetAutoColorText(const AnsiString& Value);
  AnsiString GetCustomColorText() const;
  void SetCustomColorText(const AnsiString& Value);
  bool GetEndEllipsis() const { return FEndEllipsis; }
  void SetEndEllipsis(bool Value);
  void SetDropDownCountAssigned(Integer Value);

  TdxOnGetColorNameEvent OnGetColorName;
  TdxGetSelectColorProcEvent OnGetSelectColorProc;

protected:
  virtual AnsiString GetDefaultAutoColorText() const;
  virtual AnsiString GetDefaultCustomColorText() const;
  virtual TdxSelectColorProc GetSelectColorProc();
  void CreateWnd() override;
  void DestroyWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void DefineProperties(TFiler* Filer) override;

private:
  bool IsAutoColorTextStored() const { return FAutoTextAssigned && FAutoColorText != GetDefaultAutoColorText(); }
  bool IsCustomColorTextStored() const {
    return FCustomTextAssigned && FCustomColorText != GetDefaultCustomColorText();
  }
  void FillList();
  // Half as tall again as the font, at least 10.
  void UpdateItemHeight();
  bool IsCustomIndex(Integer Index);
  bool IsAutoIndex(Integer Index) const { return FShowAutoColor && Index == 0; }
  TColor FAutoColor = clWindowText;
  bool FShowAutoColor = false, FShowCustomColor = true, FShowColorName = true, FEndEllipsis = false;
  TdxColorTypes FColorTypes{ctPure, ctSystem};
  bool FAutoTextAssigned = false, FCustomTextAssigned = false;
  AnsiString FAutoColorText, FCustomColorText;
  bool FDropDownCountAssigned = false;
  bool FOpened = false;
  bool FHasSaved = false;
  bool FSavedAssigned = false;  // set through ColorValue, not kept from a window
  TColor FSavedColor = clBlack;
};

// ---------------------------------------------------------------------------
// A scrollable picture viewer: the picture at its natural size, centred
// when smaller than the view, a hint text when there is none (or when
// drawing it failed), and commands to preview, copy and save it. Only the
// visible part of the picture is drawn.
enum TdxPSImageScrollBoxMenuItem { psmiPreview, psmiCopy, psmiSave };
using TdxPSImageScrollBoxMenuItems = TSet<TdxPSImageScrollBoxMenuItem>;

class TdxPSImageScrollBox : public TCustomControl {
  SX_CLASS(TdxPSImageScrollBox, TCustomControl)
public:
  explicit TdxPSImageScrollBox(TComponent* AOwner);
  static void Published(TPublished<TdxPSImageScrollBox>& P);
  ~TdxPSImageScrollBox() override;
  TPicture* GetPicture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool HasPicture() const;
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value);
  const AnsiString& GetHintText() const { return FHintText; }
  void SetHintText(const AnsiString& Value);
  TdxPSImageScrollBoxMenuItems GetMenuItems() const { return FMenuItems; }
  void SetMenuItems(TdxPSImageScrollBoxMenuItems Value) { FMenuItems = Value; }
  bool PaintFailed() const { return FPaintFailed; }
  // The picture's top left corner in client pixels.
  TPoint PictureOrigin() const;
  TPoint ScrollPos() const { return FPos; }
  void ScrollTo(TPoint P);
  // The context menu's commands.
  void CopyToClipboard();
  void SaveToFile(const AnsiString& FileName);
  bool Save();  // asks for the file with the save-picture dialog
  void Preview();
  // The context menu: Preview..., Copy (Ctrl+C), Save... (Ctrl+S), with
  // separators; items shown by the item set, enabled with a picture.
  TPopupMenu* Menu() const { return FMenu; }
  // The menu's pictures: preview, copy, save.
  TImageList* MenuImages() const { return FImages; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  virtual void DrawBackground(HDC DC);
  virtual void DrawPicture(HDC DC);
  virtual void DrawNoPicture(HDC DC);
  virtual void PaintControl(HDC DC);

  virtual void LoadImages();
  virtual void CreateMenu();

private:
  void PictureChanged(TObject* Sender);
  void UpdateScrollBars();
  void MenuPopup(TObject* Sender);
  void PreviewClick(TObject*) { Preview(); }
  void CopyClick(TObject*) { CopyToClipboard(); }
  void SaveClick(TObject*) { Save(); }
  TPopupMenu* FMenu = nullptr;
  TImageList* FImages = nullptr;
  std::unique_ptr<TPicture> FPicture;
  bool FCenter = true;
  AnsiString FHintText;
  TdxPSImageScrollBoxMenuItems FMenuItems{psmiPreview, psmiCopy, psmiSave};
  bool FPaintFailed = false;
  TPoint FPos;
};

// ---------------------------------------------------------------------------
// A bitmap that slides up into view or down out of it; the steps run on a
// timer, AnimationSpeed milliseconds apart, not in a busy wait.
class TdxPSBitmapAnimator : public TGraphicControl {
  SX_CLASS(TdxPSBitmapAnimator, TGraphicControl)
public:
  explicit TdxPSBitmapAnimator(TComponent* AOwner);
  static void Published(TPublished<TdxPSBitmapAnimator>& P);
  ~TdxPSBitmapAnimator() override;
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  bool GetState() const { return FState; }
  void SetState(bool Value);
  Integer GetAnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(Integer Value) { FAnimationSpeed = std::max(Value, 1); }
  Integer GetAnimationStepCount() const { return FAnimationStepCount; }
  void SetAnimationStepCount(Integer Value) { FAnimationStepCount = std::max(Value, 1); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool Animating() const { return FStep > 0; }
  // Where the bitmap's top stands now (the control's height when hidden).
  Integer BitmapTop() const;

protected:
  void Paint() override;
  virtual void Animate();
  virtual void StateChanged();

private:
  void Tick(TObject* Sender);
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TTimer> FTimer;
  bool FState = false;
  Integer FAnimationSpeed = 10, FAnimationStepCount = 10;
  Integer FStep = 0;  // 1..count while sliding, 0 at rest
};

// A strip with a warning sign and a message that slides in from below.
class TdxPSWarningPane : public TdxPSBitmapAnimator {
  SX_CLASS(TdxPSWarningPane, TdxPSBitmapAnimator)
public:
  explicit TdxPSWarningPane(TComponent* AOwner);
  static void Published(TPublished<TdxPSWarningPane>& P);
  const AnsiString& GetHint() const { return FHintText; }
  void SetHint(const AnsiString& Value);
  void SetStateAndHint(bool AState, const AnsiString& AHint);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Whether the last rendering had to wrap the text.
  bool Wrapped() const { return FWrapped; }

protected:
  virtual void RenderBitmap();
  virtual void DrawHintText(TRect R);
  void StateChanged() override;

private:
  AnsiString FHintText;
  bool FWrapped = false;
};

// ---------------------------------------------------------------------------
// A panel whose content its owner paints (OnPaint) inside a configurable
// edge: which sides, and the inner and outer edge styles.
enum TdxEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TdxEdgeBorders = TSet<TdxEdgeBorder>;
enum TdxEdgeStyle { esNone, esRaised, esSunken };
SX_ENUM_INFO(TdxEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
SX_ENUM_INFO(TdxEdgeStyle, esNone, esRaised, esSunken)

class TdxPSPaintPanel : public TCustomControl {
  SX_CLASS(TdxPSPaintPanel, TCustomControl)
public:
  explicit TdxPSPaintPanel(TComponent* AOwner);
  static void Published(TPublished<TdxPSPaintPanel>& P);
  TdxEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TdxEdgeBorders Value);
  TdxEdgeStyle GetEdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TdxEdgeStyle Value);
  TdxEdgeStyle GetEdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TdxEdgeStyle Value);
  // The border's width on each side it is drawn.
  Integer BorderWidth() const;
  TNotifyEvent OnPaint;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  TdxEdgeBorders FEdgeBorders{ebLeft, ebTop, ebRight, ebBottom};
  TdxEdgeStyle FEdgeInner = esRaised, FEdgeOuter = esSunken;
};
