// TabStrip.h — the row of tabs the class library draws itself for its
// tabbed controls (TTabControl, TTabbedNotebook, TPageControl).
//
// TTabStrip is the row's geometry and picture: where each tab lies, which
// tab a point hits, the area the row leaves for the body, and the classic
// painting of the row over a raised frame. It owns nothing: it borrows the
// control's font and image list, and is handed the shown tabs each time.
//
// TTabStripControl puts a strip on a control class and answers the mouse
// and keys the same way for each: a click on a tab or Left/Right choose a
// tab, Ctrl+Tab (with Shift, backwards) cycles through them from anywhere
// inside the control. The control keeps its own list, current tab and
// events, and tells the strip about them through the hooks below.
#pragma once
#include <vector>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

class TCustomImageList;

// One shown tab.
struct TTabStripItem {
  AnsiString Caption;
  Integer ImageIndex = -1;  // in the strip's images; -1 (or no images) shows none
  bool Enabled = true;      // false greys the caption
};

class TTabStrip {
public:
  explicit TTabStrip(TFont* AFont, TCustomImageList* AImages = nullptr) : FFont(AFont), FImages(AImages) {}

  // The font's line with room for the edges, or the images' height with
  // theirs when that is taller.
  int RowHeight() const;
  // The tabs left to right from x = 2, each as wide as its caption (and
  // image) with a margin.
  std::vector<TRect> TabRects(const std::vector<TTabStripItem>& Tabs) const;
  // One of TabRects; empty outside the list.
  TRect TabRect(const std::vector<TTabStripItem>& Tabs, Integer Index) const;
  // The tab at a client point; -1 where there is none.
  Integer IndexOfTabAt(const std::vector<TTabStripItem>& Tabs, Integer X, Integer Y) const;
  // The area inside the frame of a control of that size: the row takes the
  // top only while there are tabs.
  TRect DisplayRect(Integer Width, Integer Height, bool HasTabs) const;
  // The whole control: its face, the raised frame under the row and the
  // tabs; the Active one stands out and opens into the body, with the focus
  // rectangle while Focused.
  void Paint(TCanvas* Canvas, Integer Width, Integer Height, const std::vector<TTabStripItem>& Tabs,
             Integer Active, bool Focused) const;

private:
  int TabWidth(HDC Dc, const TTabStripItem& Tab) const;

  TFont* FFont;
  TCustomImageList* FImages;
};

// The mouse, keys and painting of a control over TBase that shows a tab
// row (TBase is TCustomControl or a notebook). A class derived from it
// names it as its base in SX_CLASS, so its class reference stays TBase's
// child.
template <class TBase>
class TTabStripControl : public TBase {
public:
  using TBase::TBase;

protected:
  // The shown tabs, in order.
  virtual std::vector<TTabStripItem> StripTabs() const = 0;
  // The current tab among the shown ones; -1 without one.
  virtual Integer StripTabIndex() const = 0;
  // Changes to the shown tab at Index as the user would (the control's
  // events may refuse): true when it took place. Out of range does nothing.
  virtual bool SelectTab(Integer Index) = 0;
  virtual TCustomImageList* StripImages() const { return nullptr; }
  // Left and Right: the neighbour, nothing past either end.
  virtual void StepTab(Integer Delta) { SelectTab(StripTabIndex() + Delta); }
  // Ctrl+Tab: round past the ends. False leaves the key to the form.
  virtual bool CycleTab(Integer Delta) {
    const Integer N = Integer(StripTabs().size());
    if (N == 0) return false;
    SelectTab((StripTabIndex() + (Delta < 0 ? N - 1 : 1)) % N);
    return true;
  }
  // After a new size, before the repaint: where a current page follows
  // the body.
  virtual void StripResized() {}

  TTabStrip Strip() const { return TTabStrip(this->GetFont(), StripImages()); }
  TRect StripDisplayRect() const { return Strip().DisplayRect(this->FWidth, this->FHeight, !StripTabs().empty()); }

  void Paint() override {
    Strip().Paint(this->Canvas(), this->FWidth, this->FHeight, StripTabs(), StripTabIndex(), this->Focused());
  }

  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (Button == mbLeft) {
      const Integer I = Strip().IndexOfTabAt(StripTabs(), X, Y);
      if (I >= 0) {
        if (this->CanFocus()) this->SetFocus();
        SelectTab(I);
      }
    }
    TBase::MouseDown(Button, Shift, X, Y);
  }

  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
      case CM_DIALOGKEY:
        if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && this->FHandle &&
            (this->Focused() || IsChild(this->FHandle, GetFocus())) &&
            CycleTab(GetKeyState(VK_SHIFT) < 0 ? -1 : 1)) {
          Message.Result = 1;
          return;
        }
        break;
      case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
      case WM_KEYDOWN:
        if (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT) {
          if (!this->DoKeyDown(Message)) StepTab(Message.WParam == VK_RIGHT ? 1 : -1);
          return;
        }
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS: this->Invalidate(); break;
      case WM_SIZE:
        TBase::Dispatch(Message);
        StripResized();
        this->Invalidate();
        return;
      case CM_FONTCHANGED:
        TBase::Dispatch(Message);
        this->Realign();
        return;
      default: break;
    }
    TBase::Dispatch(Message);
  }
};
