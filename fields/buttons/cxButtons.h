// cxButtons.h — the look-and-feel push button: an owner-drawn button painted
// by its look and feel's painter with per-state colours, a glyph laid out
// with the caption, hot tracking where the painter has it, and two
// drop-down kinds: a button that opens its menu instead of clicking, and a
// split button whose right 15 pixels open the menu while the rest clicks.
#pragma once
#include <array>
#include <memory>

#include "controls/base/cxControlHelpers.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "fields/buttons/cxButtonGlyph.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/win/OwnerDraw.h"

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
// Kind's names, so that a form description can set it.
SX_ENUM_INFO(TcxButtonKind, cxbkStandard, cxbkDropDown, cxbkDropDownButton)

constexpr UINT CM_DROPDOWNPOPUPMENU = WM_APP + 300;  // open the drop-down menu
constexpr UINT CM_CLOSEUPPOPUPMENU = WM_APP + 301;   // after it closed

class TcxCustomButton;

// The colours of the button's states; a form description writes only the
// assigned ones.
class TcxButtonColors : public TPersistent {
  SX_CLASS(TcxButtonColors, TPersistent)
public:
  explicit TcxButtonColors(TcxCustomButton* AButton = nullptr) : FButton(AButton) {}
  static void Published(TPublished<TcxButtonColors>& P);
  TColor GetColor(TcxButtonState State) const { return FColors[State]; }
  void SetColor(TcxButtonState State, TColor Value);
  unsigned AssignedColors() const { return FAssigned; }  // bit per state
  bool IsAssigned(TcxButtonState State) const { return (FAssigned >> State) & 1; }
  // Design time only: states left out return to clDefault.
  void SetAssignedColors(unsigned Value, bool Designing);
  // The colour a state paints with: its own, else Default for the normal
  // state and Normal for the others (either may be clDefault).
  TColor ColorOf(TcxButtonState State) const;
  void Assign(const TcxButtonColors& Source);
  void Assign(TPersistent* Source) override;

private:
  template <TcxButtonState S> TColor Get() const { return FColors[S]; }
  template <TcxButtonState S> void Set(TColor Value) { SetColor(S, Value); }
  template <TcxButtonState S> bool Stored() const { return IsAssigned(S); }
  void Changed();
  TcxCustomButton* FButton;
  unsigned FAssigned = 0;
  std::array<TColor, 5> FColors{clDefault, clDefault, clDefault, clDefault, clDefault};
};

using TcxButtonDropDownMenuPopupEvent = TEvent<void(TObject* Sender, TPopupMenu*& PopupMenu, bool& Handled)>;
using TcxButtonGetDrawParamsEvent = TEvent<void(TObject* Sender, TcxButtonState State, TColor& Color, TFont* Font)>;

class TcxCustomButton : public TButton, public IcxLookAndFeelHost, public IcxMouseTrackingCaller {
  SX_CLASS(TcxCustomButton, TButton)
public:
  explicit TcxCustomButton(TComponent* AOwner);
  ~TcxCustomButton() override;
  void BeforeDestruction() override;

  TcxButtonColors* Colors() { return &FColors; }
  TcxButtonColors* GetColors() const { return const_cast<TcxButtonColors*>(&FColors); }
  void SetColors(TcxButtonColors* Value) { FColors.Assign(*Value); }
  bool IsColorsStored() const { return FColors.AssignedColors() != 0; }
  // The context menu: a TPopupMenu or an IcxPopupMenuProvider; any other
  // component is taken as none.
  TComponent* GetPopupMenu() const { return FPopupMenuComponent; }
  void SetPopupMenu(TComponent* Value);
  // Enter presses this button now (it is the default and no other button
  // has the focus): it looks the default one.
  bool IsActiveDefault() const { return IsActive(); }
  TcxButtonGlyph* GlyphObject() { return FGlyph.get(); }
  TBitmap* GetGlyph() const { return FGlyph->GetGlyph(); }
  void SetGlyph(TBitmap* Value);
  Integer GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
  void SetNumGlyphs(Integer Value);
  TcxButtonKind GetKind() const { return FKind; }
  void SetKind(TcxButtonKind Value);
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer GetMargin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer GetSpacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TPopupAlignment PopupAlignment = paLeft;
  bool UseSystemPaint = false;
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TPopupAlignment GetPopupAlignment() const { return PopupAlignment; }
  void SetPopupAlignment(TPopupAlignment Value) { PopupAlignment = Value; }
  bool GetUseSystemPaint() const { return UseSystemPaint; }
  void SetUseSystemPaint(bool Value) { UseSystemPaint = Value; }
  TcxLookAndFeel* GetLookAndFeelObject() override { return FLookAndFeel.get(); }
  bool MenuVisible() const { return FMenuVisible; }
  bool MouseInControl() const { return FMouseInControl; }
  bool LockDown() const { return FLockDown; }

  virtual TcxLookAndFeelPainterClass GetPainter() const;
  virtual bool IsSystemPaint() const { return false; }
  virtual TSize GetOptimalSize();
  bool IsHotTrack() const;
  // The client rectangle less the painter's frame, and the split arrow.
  TRect GetContentRect(TcxButtonState State) const;
  void Click() override;

  TcxButtonDropDownMenuPopupEvent OnDropDownMenuPopup;
  TcxButtonGetDrawParamsEvent OnGetDrawParams;

protected:
  virtual bool DoDropDownMenuPopup(TPopupMenu*& Menu);
  // Shows PopupMenu at the screen point: whether something was shown.
  virtual bool DoPopupContextMenu(TComponent* Menu, TPoint ScreenPos);
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetEnabled(bool Value) override;
  void NotifyMouseLeft() override;

private:
  void DrawItem(const DRAWITEMSTRUCT& Item);
  void PostDropDown();
  void DropDownMenuPopup();
  void CloseUpMenu();
  void MouseEnter();
  void MouseLeave();
  void GlyphChanged(TObject*) { Invalidate(); }
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed);
  void WMContextMenu(TMessage& Message);

  TcxButtonColors FColors{this};
  std::unique_ptr<TcxButtonGlyph> FGlyph;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxButtonKind FKind = cxbkStandard;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  TPopupMenu* FDropDownMenu = nullptr;
  TComponent* FPopupMenuComponent = nullptr;
  bool FIsDown = false;
  bool FIsDefaultLook = false;
  bool FLockDown = false;
  bool FMenuVisible = false;
  bool FMouseInControl = false;
  bool FIsMouseClick = false;
  bool FModifiedGlyph = false;
};

class TcxButton : public TcxCustomButton {
  SX_CLASS(TcxButton, TcxCustomButton)
public:
  using TcxCustomButton::TcxCustomButton;
  static void Published(TPublished<TcxButton>& P);
};
