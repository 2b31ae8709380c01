// dxBarDropDownList.h — the drop-down list of a list combo item: a
// borderless owner-drawn list box shown as a top-level popup under the
// combo's box. It takes no focus: the combo's edit window keeps typing and
// hands it the keys that move through the rows; the rows follow the mouse
// and a release over one chooses it.
#pragma once
#include "bars/model/dxBarTypes.h"
#include "platform/forms/ListCtrls.h"

class TdxBarCustomCombo;

class TdxBarDropDownListBox : public TCustomListBox {
  SX_CLASS(TdxBarDropDownListBox, TCustomListBox)
public:
  explicit TdxBarDropDownListBox(TdxBarCustomCombo* ACombo);
  ~TdxBarDropDownListBox() override;
  TdxBarCustomCombo* Combo() const { return FCombo; }
  // The press that dropped the list is still held and has not reached it:
  // its release chooses nothing.
  bool TrackingPress() const { return FTrackingPress; }
  void SetTrackingPress(bool Value) { FTrackingPress = Value; }
  // Gives the window back (the next drop-down makes it under the window
  // that then shows the combo).
  void ReleaseWindow() {
    if (HandleAllocated()) DestroyHandle();
  }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;

private:
  // The look of the combo's manager: it sizes and draws the list's frame.
  TdxBarItemControlPainterClass Painter() const;
  void Pick();
  TdxBarCustomCombo* FCombo;
  bool FTrackingPress = false;
};

// The open drop-down list of a combo (nil when none): a press on it leaves
// the menus it belongs to open.
HWND dxBarOpenDropDownWindow();
void dxBarSetOpenDropDownWindow(HWND Wnd);
