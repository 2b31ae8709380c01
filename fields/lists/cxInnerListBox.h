// cxInnerListBox.h — the list box inside the editor family (the lookup list
// of the text editor, the drop-down lists): incremental search while typing
// with a pause limit, two look-and-feel scroll bars laid over the list's own
// and kept in step with them, and the corner between them filled.
#pragma once
#include <memory>
#include "controls/base/cxScrollBar.h"
#include "fields/container/cxContainer.h"

class TcxCustomEdit;
#include "platform/forms/ListCtrls.h"

class TcxCustomInnerListBox : public TListBox, public IcxContainerInnerControl {
  SX_CLASS(TcxCustomInnerListBox, TListBox)
public:
  static void Published(TPublished<TcxCustomInnerListBox>& P) {
    P.Property("AutoCompleteDelay", &TcxCustomInnerListBox::AutoCompleteDelay,
               &TcxCustomInnerListBox::AutoCompleteDelay)
        .Default(500);
  }
  explicit TcxCustomInnerListBox(TComponent* AOwner);
  ~TcxCustomInnerListBox() override;
  // Milliseconds after which typing starts a new search.
  Cardinal AutoCompleteDelay = 500;
  bool AutoComplete = true;
  const AnsiString& SearchText() const { return FSearchText; }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // The corner between two visible bars, in the list's window coordinates.
  TRect GetScrollBarCornerRect();
  virtual void UpdateScrollBars();
  void SetContainer(TcxContainer* Value) { FContainer = Value; }

  // IcxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return FContainer; }

  // The wheel over the list: the container's first; True when handled
  // (the list's own window then does not scroll).
  virtual bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos);

protected:
  virtual void DoAutoComplete(char& Key);
  // Whether a focused item gets a focus rectangle.
  virtual bool DrawsItemsItself() const { return !OnDrawItem.Assigned(); }
  void KeyPress(char& Key) override;
  // Keys, mouse, drags and clicks reach the container the list belongs to
  // as if they had happened on it.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;
  // Without a menu of its own, the list shows its container's.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  // The container's popup-menu shortcuts before anything else.
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // What the container handles of a message does not reach the window
  // (the keys go to the container through KeyDown, KeyPress and KeyUp).
  void DefaultHandler(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  // The mouse came over the list or left it (AControl: the control the
  // message names); leaving makes the container look at the cursor again.
  virtual void MouseEnterHook(TControl*) {}
  virtual void MouseLeaveHook(TControl* AControl);

private:
  void HScroll(TObject* Sender, TScrollCode Code, Integer& Pos);
  void VScroll(TObject* Sender, TScrollCode Code, Integer& Pos);
  void UpdateBar(TcxScrollBar* Bar, LONG Object, int Kind);
  // A left click with a container that drags automatically: the container
  // starts the drag; True when the click was kept from the list.
  bool LeftButtonDownDrags(TMessage& Message);
  bool ContainerAlive() const;
  void PaintCorner();
  AnsiString FSearchText;
  TcxScrollBar* FHScrollBar = nullptr;
  TcxScrollBar* FVScrollBar = nullptr;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  DWORD FLastKeyTime = 0;
  bool FUpdatingBars = false;
  int FBarLock = 0;
  TcxContainer* FContainer = nullptr;
};

// The list the drop-down kinds show: owner-drawn items one "Wg" high, the
// item under the mouse followed (hot tracking), and every change of the
// selection announced.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  SX_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
  explicit TcxCustomEditListBox(TComponent* AOwner);
  ~TcxCustomEditListBox() override;
  // The editor whose list this is (nil once it is gone).
  TcxCustomEdit* GetEdit() const;
  void SetEdit(TcxCustomEdit* AEdit);
  bool HotTrack = true;
  // Sets the selection and announces it.
  void SelectItem(int AIndex);
  // The selection as the editor's lookup sets it (kinds may watch it).
  virtual void SetItemIndex(Integer Value) { TcxCustomInnerListBox::SetItemIndex(Value); }
  virtual int GetItemHeight();
  virtual int GetItemsHeight(int ACount) { return ACount * GetItemHeight(); }
  virtual int GetItemWidth(int AIndex);
  // The characters the item shows; its ANSI text read in the code page
  // unless the kind keeps more.
  virtual WideString GetItemWideText(int AIndex);
  // The items were given anew (a hook for the kinds).
  virtual void ItemsChanged() {}
  TNotifyEvent OnListSelectionChanged;

protected:
  // True when the item was drawn by other means.
  virtual bool DoDrawItem(int, const TRect&, TOwnerDrawState) { return false; }
  virtual AnsiString GetItemText(int AIndex);
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  // Only while the editor's text comes from the list alone (editing
  // styles 2 and 3) does the focused item get a focus rectangle.
  bool DrawsItemsItself() const override;

public:
  // Not taken by the container: the list scrolls a line per wheel line.
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;

private:
  void SelectionChanged();
  TcxCustomEdit* FEdit = nullptr;
  std::unique_ptr<class TcxObjectLinkGuard> FEditAlive;
};
