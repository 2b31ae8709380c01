// dxPSZoomCombo.h — the zoom box of the standard preview window: a
// single-line edit that draws its own frame and drop-down button in its
// non-client area and drops down a floating list whose entries can be
// disabled and can show a glyph. It comes filled with the zoom entries; the
// window decides what a typed text means.
//
// Ownership: the combo owns its Items, their per-entry items and the list;
// the image list is borrowed (a freed one is forgotten).
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/ListCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Strings.h"

class TCustomImageList;
class TChangeLink;
class TdxZoomFactorComboEdit;

using TdxCloseUpEvent = TEvent<void(TObject* Sender, bool Accept)>;

// What an entry carries beside its text.
class TdxPopupBoxItem : public TObject {
public:
  bool Enabled = true;
  Integer ImageIndex = -1;
};

// The combo's Items: keeps one TdxPopupBoxItem per line, in the same order.
class TdxComboEditStrings : public TStringList {
  SX_CLASS(TdxComboEditStrings, TStringList)
public:
  explicit TdxComboEditStrings(TdxZoomFactorComboEdit* ACombo) : FCombo(ACombo) {}
  ~TdxComboEditStrings() override;
  Integer Add(const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;

protected:
  void SetUpdateState(bool Updating) override;

private:
  TdxZoomFactorComboEdit* FCombo;
};

// The floating list: owner-drawn rows, hover tracking, disabled rows that
// are never selected. It never takes activation, so the edit keeps the
// keyboard while it is shown.
class TdxPopupBox : public TCustomListBox {
  SX_CLASS(TdxPopupBox, TCustomListBox)
public:
  explicit TdxPopupBox(TdxZoomFactorComboEdit* ACombo);
  TdxZoomFactorComboEdit* Combo() const { return FCombo; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;

private:
  bool IsEntryEnabled(Integer Index) const;
  Integer EntryAt(TPoint P);
  TdxZoomFactorComboEdit* FCombo;
};

class TdxZoomFactorComboEdit : public TCustomEdit {
  SX_CLASS(TdxZoomFactorComboEdit, TCustomEdit)
public:
  // AOwner must be a windowed control: it becomes the parent.
  explicit TdxZoomFactorComboEdit(TComponent* AOwner);
  ~TdxZoomFactorComboEdit() override;
  static void Published(TPublished<TdxZoomFactorComboEdit>& P);

  Integer GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value < 1 ? 1 : Value; }
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  Integer GetItemIndex() const { return FItemIndex; }
  // Clamped to -1..last; a change shows the entry's text ("" for -1).
  void SetItemIndex(Integer Value);
  TStrings* GetItems() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  bool GetDroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  bool GetItemEnabled(Integer Index) const;
  void SetItemEnabled(Integer Index, bool Value);
  Integer GetItemImageIndex(Integer Index) const;
  void SetItemImageIndex(Integer Index, Integer Value);

  void DropDown();
  void CloseUp(bool Accept);

  TdxPopupBox* PopupBox() const { return FPopupBox; }
  Integer ButtonWidth() const { return FButtonWidth; }
  // The button in window coordinates.
  TRect ButtonRect();
  bool GetButtonPressed() const { return FButtonPressed; }
  const AnsiString& SavedText() const { return FSavedText; }
  bool IsHot();

  TNotifyEvent OnClick;
  TdxCloseUpEvent OnCloseUp;
  TNotifyEvent OnDropDown;

protected:
  friend class TdxComboEditStrings;
  friend class TdxPopupBox;
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void DoEnter() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  std::vector<std::unique_ptr<TdxPopupBoxItem>> FPopupItems;
  bool FSettingText = false;

private:
  void FillZoomEntries();
  // True when the key was taken before the edit saw it.
  bool FilterKey(UINT Msg, Word Key);
  void SetButtonPressed(bool Value);
  void RedrawFrame();
  void PaintFrame();
  void ImagesChanged(TObject* Sender);
  void ListSelChanged();
  void PopupBoxChanged();

  Integer FDropDownCount = 8;
  bool FFlat = true;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FChangeLink;
  Integer FItemIndex = -1;
  std::unique_ptr<TdxComboEditStrings> FItems;
  TdxPopupBox* FPopupBox = nullptr;  // a component of the combo
  bool FDroppedDown = false;
  bool FButtonPressed = false;
  AnsiString FSavedText;
  Integer FFrameWidth = 3;
  Integer FButtonWidth = 0;
};
