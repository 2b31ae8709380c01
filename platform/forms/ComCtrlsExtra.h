// ComCtrlsExtra.h — two common controls kept apart from ComCtrls.h so that
// adding them rebuilds little: TDateTimePicker (a date or a time shown as
// text in the regional format, changed part by part with the arrow keys,
// with an optional check box and a drop-down button or spin arrows) and
// TComboBoxEx (a combo box whose items carry an image of an image list,
// drawn before their text).
//
// Ownership: the picker owns nothing beyond its window. The extended combo
// owns its ItemsEx collection; Images is borrowed and forgotten when that
// image list is freed.
#pragma once
#include <memory>

#include "platform/forms/ListCtrls.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/DateTime.h"

class TCustomImageList;

SX_ENUM(TDateTimeKind, dtkDate, dtkTime)
SX_ENUM(TDTDateFormat, dfShort, dfLong)

class TDateTimePicker : public TCustomControl {
  SX_CLASS(TDateTimePicker, TCustomControl)
public:
  explicit TDateTimePicker(TComponent* AOwner);
  ~TDateTimePicker() override;
  static void Published(TPublished<TDateTimePicker>& P);

  TDateTime GetDateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // The whole days of DateTime; setting it keeps the time of day.
  TDateTime GetDate() const;
  void SetDate(TDateTime Value);
  // The time of day of DateTime; setting it keeps the day.
  TDateTime GetTime() const;
  void SetTime(TDateTime Value);
  TDateTimeKind GetKind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  // The part the arrow keys change: 0 is the first of the shown text.
  Integer FocusedPart() const { return FPart; }
  // The number of parts the shown text has (day, month, year or hour,
  // minute, second).
  Integer PartCount() const;

  TNotifyEvent OnChange;

protected:
  // The shown text: what the control's Text answers.
  AnsiString GetTextInternal() const override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  virtual void Change();

private:
  enum TPartKind { pkDay, pkMonth, pkYear, pkHour, pkMinute, pkSecond };
  TPartKind PartKind(Integer Index) const;
  void StepPart(Integer Delta);
  TRect CheckRect() const;
  TRect ButtonRect() const;
  void UserSetDateTime(TDateTime Value);

  TDateTime FDateTime = 0;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  bool FChecked = true;
  bool FShowCheckbox = false;
  Integer FPart = 0;
};

// --- the extended combo box ---

SX_ENUM(TComboBoxExStyle, csExDropDown, csExSimple, csExDropDownList)

class TComboExItem : public TCollectionItem {
  SX_CLASS(TComboExItem, TCollectionItem)
public:
  explicit TComboExItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  static void Published(TPublished<TComboExItem>& P);
  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  Integer GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  AnsiString GetDisplayName() override { return FCaption.empty() ? inherited::GetDisplayName() : FCaption; }

private:
  AnsiString FCaption;
  Integer FImageIndex = -1;
};

class TCustomComboBoxEx;

class TComboExItems : public TOwnedCollection {
  SX_CLASS(TComboExItems, TOwnedCollection)
public:
  explicit TComboExItems(TCustomComboBoxEx* AOwner);
  TComboExItem* Add() { return static_cast<TComboExItem*>(TCollection::Add()); }
  TComboExItem* AddItem(const AnsiString& Caption, Integer ImageIndex);
  TComboExItem* Items(Integer Index) const { return static_cast<TComboExItem*>(TCollection::Items(Index)); }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomComboBoxEx* FOwner;
};

class TCustomComboBoxEx : public TCustomComboBox {
  SX_CLASS(TCustomComboBoxEx, TCustomComboBox)
public:
  explicit TCustomComboBoxEx(TComponent* AOwner);
  ~TCustomComboBoxEx() override;

  TComboExItems* GetItemsEx() const { return FItemsEx.get(); }
  void SetItemsEx(TComboExItems* Value) { FItemsEx->Assign(Value); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TComboBoxExStyle GetStyleEx() const { return FStyleEx; }
  void SetStyleEx(TComboBoxExStyle Value);
  // The image index of the item at Index; -1 for none or a bad index.
  Integer ImageIndexOf(Integer Index) const;

protected:
  friend class TComboExItems;
  void CreateParams(TCreateParams& Params) override;
  bool IsOwnerDraw() const override { return true; }
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The list's strings follow the collection, keeping the selection.
  void ItemsExChanged();
  void UpdateItemHeight();

  std::unique_ptr<TComboExItems> FItemsEx;
  TCustomImageList* FImages = nullptr;
  TComboBoxExStyle FStyleEx = csExDropDown;
};

class TComboBoxEx : public TCustomComboBoxEx {
  SX_CLASS(TComboBoxEx, TCustomComboBoxEx)
public:
  explicit TComboBoxEx(TComponent* AOwner) : TCustomComboBoxEx(AOwner) {}
  static void Published(TPublished<TComboBoxEx>& P);
};

// Registers TDateTimePicker and TComboBoxEx for form descriptions.
void RegisterComCtrlsExtraClasses();
