// dxBarQuickCust.h — the rows of the "&Add or Remove Buttons" list that a
// toolbar's mark offers: one transient item shared by every row of an
// opening, each row's link standing for a link of the toolbar (its
// represented link). A row shows that link's caption, picture, hint and
// shortcut after a check cell that tells whether the link is visible; a
// click switches the link and leaves the list open, so several buttons can
// be switched in one go. "&Reset Toolbar" and "&Customize..." are extra
// rows whose captions line up with the check rows.
//
// The items are transient (bars/customize/dxBarCustomizing.h keeps them);
// a row refers to the toolbar's link only while that toolbar still holds it.
#pragma once
#include <functional>
#include "bars/items/dxBarItems.h"
#include "bars/windows/dxBarItemControls.h"

class TdxBarQuickCustItem : public TdxBarButton {
  SX_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
  TdxBarQuickCustItem() : TdxBarButton(nullptr) {}
  // Binds the rows to a toolbar of a manager.
  void SetToolbar(TdxBarManager* AManager, TdxBar* ABar) {
    FManager = AManager;
    FBar = ABar;
  }
  // The toolbar link a row stands for; nil once the toolbar or the link went.
  TdxBarItemLink* OriginalLink(const TdxBarItemLink* ARow) const;

protected:
  // The clicked row's toolbar link is shown or hidden.
  void RunClickHandler() override;

private:
  TdxBarManager* FManager = nullptr;
  TdxBar* FBar = nullptr;
};

class TdxBarQuickCustItemControl : public TdxBarButtonControl {
  SX_CLASS(TdxBarQuickCustItemControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustItemControl(TdxBarItemLink* ALink) : TdxBarButtonControl(ALink) {}
  TdxBarItemLink* GetOriginalLink() const;
  void PerformClick(bool ByMouse) override;
  AnsiString GetCaption() const override;
  AnsiString GetHint() const override;
  TShortCut GetShortCut() const override;
  Integer GetImageIndex() const override;
  TCustomImageList* GetImageList(bool Large) const override;
  bool ClosesMenusOnClick() const override { return false; }
  // The check cell takes a square of the row's height.
  Integer GetWidth() const override;
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
  void FillPaint(TdxBarItemPaint& C) const override;
};

// "&Reset Toolbar" and "&Customize...": a click runs a function.
class TdxBarQuickCustExtButton : public TdxBarButton {
  SX_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
  TdxBarQuickCustExtButton() : TdxBarButton(nullptr) {}
  std::function<void()> OnRun;

protected:
  void RunClickHandler() override;
};

class TdxBarQuickCustExtButtonControl : public TdxBarButtonControl {
  SX_CLASS(TdxBarQuickCustExtButtonControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustExtButtonControl(TdxBarItemLink* ALink) : TdxBarButtonControl(ALink) {}
  Integer GetWidth() const override;
  void Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) override;
};

// Registers the row classes (not offered in customizing).
void dxBarRegisterQuickCustItems();
