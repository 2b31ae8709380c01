// ToolBar.h — the class library's tool bar: TToolBar, a row of TToolButtons
// of one button size, drawn from the tool bar's image list; a button may be
// a plain button, a check button (down while checked), a drop-down button
// (shows its menu) or a separator. Flat tool bars show a button's edge only
// while the pointer is over it or it is down.
//
// Ownership: buttons are components of whoever creates them and children
// of the tool bar; the image list and drop-down menus are borrowed (freed
// ones are forgotten through the free notification).
#pragma once
#include <vector>
#include "platform/forms/Controls.h"

class TCustomImageList;
class TPopupMenu;
class TToolBar;

SX_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class TToolButton : public TGraphicControl {
  SX_CLASS(TToolButton, TGraphicControl)
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  static void Published(TPublished<TToolButton>& P);

  TToolButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TToolBar* GetToolBar() const;
  bool MouseInControl() const { return FMouseInControl; }
  bool Pressed() const { return FPressed; }
  // A check button changes state. A press released on a drop-down button's
  // arrow part opens its menu below instead.
  void Click() override;
  void DropDown();
  bool OverArrow(Integer X) const;
  void SetParent(TWinControl* AParent) override;

protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TToolButtonStyle FStyle = tbsButton;
  Integer FImageIndex = -1;
  bool FDown = false, FPressed = false, FMouseInControl = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
  SX_CLASS(TToolBar, TCustomControl)
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  static void Published(TPublished<TToolBar>& P);

  Integer ButtonCount() const { return Integer(FButtons.size()); }
  // A control other than a button placed in the row at its own width
  // (a panel holding an edit), after what is there already.
  void AddControl(TControl* AControl);
  // In their order on the bar.
  TToolButton* Buttons(Integer Index) const { return FButtons.at(size_t(Index)); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  Integer GetButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  Integer GetButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer Value);
  // Left of the first button.
  Integer GetIndent() const { return FIndent; }
  void SetIndent(Integer Value);
  // Places the visible buttons and controls left to right from the indent:
  // buttons at the button size (a drop-down button wider by its arrow),
  // separators 8 pixels wide, other controls at their own width.
  void ArrangeButtons();
  // The extra width of a drop-down button's arrow part.
  static constexpr Integer DropDownArrowWidth = 12;

protected:
  friend class TToolButton;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AddButton(TToolButton* AButton);
  void RemoveButton(TToolButton* AButton);

private:
  std::vector<TToolButton*> FButtons;  // children, borrowed
  std::vector<TControl*> FRow;         // buttons and placed controls in their order
  TCustomImageList* FImages = nullptr;
  bool FFlat = false;
  Integer FIndent = 0;
  Integer FButtonWidth = 23, FButtonHeight = 22;
};
