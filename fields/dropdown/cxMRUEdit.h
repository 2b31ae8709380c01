// cxMRUEdit.h — the MRU edit: a free-text combo box whose list keeps the
// most recently used texts. Every text the user confirms moves to the top
// of the list (or is inserted there) and the list can be held to a number
// of entries; a second, ellipsis button is the default one and fires an
// event of its own.
#pragma once
#include "fields/dropdown/cxComboBox.h"

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  SX_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  Integer GetMaxItemCount() const { return FMaxItemCount; }
  // Negative counts as 0 (no limit); a lower limit drops the oldest texts.
  void SetMaxItemCount(Integer Value);
  bool GetShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Another MRU editor's settings take a copy of this list.
  void ClearLookupHook(TPersistent* AOther);
  // Drops the last texts while the list is longer than MaxItemCount.
  void TrimItems();
  // The glyph button shows the glyph, else the ellipsis or the arrow; the
  // other of the two buttons its own kind.
  void ApplyButtonKinds();
  void Changed() override;
  // Fired by the ellipsis button, with the editor as sender.
  TNotifyEvent OnButtonClick;

private:
  bool FApplyingKinds = false;
  Integer FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  SX_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  static void Published(TPublished<TcxMRUEditProperties>& P);
  explicit TcxMRUEditProperties(TPersistent* AOwner) : TcxCustomMRUEditProperties(AOwner) {}
};

class TcxCustomMRUEdit : public TcxCustomComboBox {
  SX_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  explicit TcxCustomMRUEdit(TComponent* AOwner) : TcxCustomMRUEdit(AOwner, false) {}
  TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxCustomMRUEditProperties::StaticClass(); }
  TcxCustomMRUEditProperties* ActiveMRUProperties() const {
    return static_cast<TcxCustomMRUEditProperties*>(ActiveProperties());
  }
  // Puts AText at the top of the list: moved there when present, else
  // inserted (announced as a new text) and the list held to its limit.
  virtual void AddItem(const AnsiString& AText);
  // The same for a text in characters the code page may lack: the item
  // keeps them (an ANSI text is an ANSI item, as through AddItem).
  void AddWideItem(const WideString& AText);
  void LookupKeyChanged(TObject* Sender) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomComboBox::PropertiesChanged;

protected:
  void DoButtonClick(int AIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void ApplyDisplayValue(const Variant& ADisplayValue) override;

private:
  // The editor's text to the top of the list, with its characters.
  void AddCurrentText();
  void AddItemOf(const AnsiString& AText, const WideString& AChars);

};

class TcxMRUEdit : public TcxCustomMRUEdit {
  SX_CLASS(TcxMRUEdit, TcxCustomMRUEdit)
public:
  static void Published(TPublished<TcxMRUEdit>& P);
  explicit TcxMRUEdit(TComponent* AOwner) : TcxMRUEdit(AOwner, false) {}
  TcxMRUEdit(TComponent* AOwner, bool AIsInplace);
  TClass GetPropertiesClass() const override { return TcxMRUEditProperties::StaticClass(); }
  TcxMRUEditProperties* GetProperties() const {
    return static_cast<TcxMRUEditProperties*>(TcxCustomEdit::GetProperties());
  }
  void SetProperties(TcxMRUEditProperties* Value) { TcxCustomEdit::GetProperties()->Assign(Value); }
};

void cxMRUEditInitialization();
void cxMRUEditFinalization();
