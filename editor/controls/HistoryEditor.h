// HistoryEditor.h — TDCHistoryEditor, a combo box that remembers what was
// typed into it. Its drop-down list is the history, newest first, kept as
// one string value (one item per line) below the library's registry root,
// so it survives between dialogs and sessions.
//
// Where the history lives: "EditHistory\" + RegName, or, without RegName,
// + the owner's name + the control's name ("EditHistory\SrchDialogSearText"),
// or "EditHistory\Default" when both are empty. Two editors with the same
// path share one history. Its characters are kept too, as UTF-8 under the
// path + "Utf8", so text the ANSI code page lacks comes back whole.
#pragma once
#include <vector>
#include "platform/forms/ListCtrls.h"

class TDCHistoryEditor : public TComboBox {
  SX_CLASS(TDCHistoryEditor, TComboBox)
public:
  explicit TDCHistoryEditor(TComponent* AOwner) : TComboBox(AOwner) {}
  ~TDCHistoryEditor() override;
  static void Published(TPublished<TDCHistoryEditor>& P);

  AnsiString GetRegName() const { return FRegName; }
  void SetRegName(const AnsiString& Value) { FRegName = Value; }
  AnsiString GetRegPath() const;

  // Moves the current text (its characters) to the top of the list (an
  // item equal without regard to case goes); an empty text changes nothing.
  virtual void AddToHistory();
  // The edit part's text as characters, and set so: GetText holds its ANSI
  // form ('?' for what the code page lacks).
  WideString Chars() const;
  void SetChars(const WideString& Value);
  // An item as characters: one the history put there keeps those the ANSI
  // code page lacks (the list shows its ANSI form).
  WideString WideItem(Integer Index) const;
  // Stores the list; nothing once destruction has saved it, or without a
  // window (the list lives in the window).
  virtual void SaveHistory();
  // The stored list replaces the items; nothing stored empties them.
  virtual void LoadHistory();

protected:
  void Loaded() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(char& Key) override;
  // An item picked from the list puts its characters into the edit part.
  void Select() override;

private:
  AnsiString FRegName;
  // The items' characters, by index, while an item still is their ANSI form.
  std::vector<WideString> FWideItems;
  // The characters last set, while the text still is their ANSI form (the
  // window may not be there yet, or may not keep them).
  WideString FChars;
  bool FDestroying = false;
};

// Registers TDCHistoryEditor for form descriptions.
void RegisterHistoryEditorClass();
