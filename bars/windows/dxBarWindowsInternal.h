// dxBarWindowsInternal.h — what the units of bars/windows share among
// themselves and nobody else needs: the hint's bar window, the menu font,
// the painter lookup and the deferred freeing of closed menus.
#pragma once
#include "bars/model/dxBarTypes.h"
#include <functional>
#include "platform/win/WinTypes.h"

class TFont;

// The bar window whose selected control the hint describes.
void dxBarSetHintBar(TCustomdxBarControl* ABar);
void dxBarHintBarDestroyed(TCustomdxBarControl* ABar);
// The font bar windows measure and draw with.
TFont* dxBarMenuFont(TdxBarManager* AManager);
TdxBarItemControlPainterClass dxBarPainterOf(TdxBarManager* AManager);
// The font a bar window's items use (the window's BarFont; the manager's
// without a window).
TFont* dxBarWindowFont(const TCustomdxBarControl* AWindow, TdxBarManager* AManager);
// The full-menus flag of the current menu mode: set when a collapsed menu
// was expanded, cleared when menu mode starts again.
bool dxBarFullMenus();
// Frees a closed menu window once its own messages are over.
void dxBarFreeLater(TCustomdxBarControl* ABar);
// Whether a window is one of the open bar windows of the chain (or a
// child of one).
bool dxBarIsOpenBarWindow(HWND Wnd);
// The caption-button flag: set while a floating bar's close button is held.
bool& dxBarCaptionButtonFlag();
// The unit's hidden window: it holds the capture while a bar is dragged.
HWND dxBarCaptureWindow();
// The next message for one of the bars' own modal loops (a popup menu, the
// close button held down, a bar dragged), taken only while Running() holds.
// Reading input runs the thread hooks and delivers sent messages, and either
// can end the loop (close the menu, take the capture, free the window)
// without a message of its own, so Running() is asked again before every
// sleep: the loop never waits once it is over. False ends the loop: Running()
// failed, or WM_QUIT came and was posted again for the outer loop. A message
// read just as Running() turned false goes back to the queue unhandled.
bool dxBarNextLoopMessage(MSG& Msg, const std::function<bool()>& Running);

#include "bars/drawing/dxBarPainters.h"

// What a bar window answers to its manager's painter: the window's kind,
// size, font, brushes and toolbar state. One per bar window.
class TdxBarWindowPaint : public TdxBarPaintWindow {
public:
  explicit TdxBarWindowPaint(TCustomdxBarControl* AWindow) : FWindow(AWindow) {}
  ~TdxBarWindowPaint() override;
  bool Rotated() const override;
  TdxBarItemControlPainterClass Painter() const;
  TdxBarPaintType PaintType() const override;
  bool IsMainMenu() const override;
  bool IsQuickCustomization() const override;
  // The quick-customization window's edge line where it meets the mark
  // that opened it (window coordinates); empty elsewhere.
  TRect OwnerJointRect() const override;
  TdxBarDockingStyle DockingStyle() const override;
  TRect ClientRect() const override;
  int ItemHeight() const override;
  HBRUSH CurrentBrush() const override;
  HBRUSH HotBrush() const override;
  HBRUSH PressedBrush() const override;
  HFONT Font() const override;
  int FontHeight() const override;
  int FontSize() const override;
  const TdxBarPaintSettings& Settings() const override;
  TdxBarManager* Manager() const override;
  bool ShowGrip() const override;
  bool CanClose() const override;
  int CloseButtonState() const override;
  AnsiString Caption() const override;
  WideString WideCaption() const override;
  void PaintDockBackground(HDC DC, const TRect& R, HBRUSH Fallback) const override;
  void PaintBackground(HDC DC, const TRect& R, HBRUSH Fallback) const override;
  bool HasBackgroundBitmap() const override;
  bool HasOwnBackground() const override { return HasBackgroundBitmap(); }
  bool BorderNone() const override;
  bool CanHaveSizeGrip() const override;
  bool ThemesAvailable() const override;
  bool FormActive() const override;
  bool HasHiddenItems() const override;
  bool ShowMark() const override;
  TRect CaptionMarkRect() const override;
  int MarkState() const override;
  TRect WindowRect() const override;
  TRect DockSiteRect() const override;
  TRect DockedRect() const override;
  int ComboButtonWidth() const override;
  int MenuArrowPartWidth() const override;
  bool ExpandButtonVisible() const override;
  int ExpandButtonHeight() const override;
  int ExpandButtonState() const override;
  bool DetachBar() const override;
  int DetachBarBaseHeight() const override;
  bool DetachBarHot() const override;

private:
  TdxBar* Bar() const;
  // The manager's picture this window tiles: Bar for toolbars, SubMenu for
  // menus; nullptr when that one is empty.
  TBitmap* BackgroundBitmap() const;
  TCustomdxBarControl* FWindow;
  mutable TdxBarPaintSettings FSettings;
  // While the painter paints a menu's background it asks the window for
  // the plain background again: that is the fill the caller asked for.
  mutable HBRUSH FMenuFallback = nullptr;
  // The bar font turned a quarter clockwise, for the captions of a rotated
  // vertical bar, and the font it was made from.
  mutable HFONT FRotatedFont = nullptr;
  mutable HFONT FRotatedFrom = nullptr;
  mutable bool FInMenuBackground = false;
  // The brush of a toolbar's own colour, and the colour it was made for.
  mutable HBRUSH FOwnBrush = nullptr;
  mutable TColor FOwnBrushColor = clDefault;
  // The bar's own picture (a toolbar), else nil.
  TBitmap* OwnBackgroundBitmap() const;
};

// What a dock site answers to the painter: its side and its client area,
// shifted by Origin when a bar docked on it paints the site's background
// under itself (Origin is the bar's position on the site).
class TdxDockPaintWindow : public TdxBarPaintWindow {
public:
  TdxDockPaintWindow(TdxDockControl* ADock, TPoint AOrigin = {0, 0}) : FDock(ADock), FOrigin(AOrigin) {}
  TdxBarDockingStyle DockingStyle() const override;
  TRect ClientRect() const override;
  TdxBarManager* Manager() const override;
  bool ThemesAvailable() const override;
  std::vector<TDockRow> DockRows() const override;

private:
  TdxDockControl* FDock;
  TPoint FOrigin;
};

// While a bar window lays out again (its controls may be made anew), the
// customizing selection it holds is kept by its link and put back on the
// link's control when the scope ends.
class TCustomizingSelectionKeeper {
public:
  explicit TCustomizingSelectionKeeper(TCustomdxBarControl* AWindow);
  ~TCustomizingSelectionKeeper();
  TCustomizingSelectionKeeper(const TCustomizingSelectionKeeper&) = delete;
  TCustomizingSelectionKeeper& operator=(const TCustomizingSelectionKeeper&) = delete;

private:
  TCustomdxBarControl* FWindow;
  TdxBarItemLink* FLink = nullptr;
};
