/*
 * Keeps a combo box's items as a history in the registry, stored twice: as ANSI text and, beside
 * it, as UTF-8 for characters the code page lacks. The ANSI form is the reference: a kept wide
 * string counts only while converting it gives the current ANSI text again. The list is read when
 * the window is created and when the form has loaded, changes when Enter is pressed or the focus
 * leaves, and is written before the window goes, because the items live in the window.
 */
#include "editor/controls/HistoryEditor.h"

#include "editor/base/RegStorage.h"
#include "platform/forms/ControlMessages.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Window.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/VirtualKeys.h"

TDCHistoryEditor::~TDCHistoryEditor() {
  // The window goes in the base destructors, where this class's overrides
  // no longer run: save now, while the window still holds the items.
  SaveHistory();
  FDestroying = true;
}

void TDCHistoryEditor::Published(TPublished<TDCHistoryEditor>& P) {
  P.Property("RegName", &TDCHistoryEditor::GetRegName, &TDCHistoryEditor::SetRegName);
}

AnsiString TDCHistoryEditor::GetRegPath() const {
  AnsiString Tail = FRegName;
  if (Tail.empty()) {
    const TComponent* O = Owner();
    Tail = (O ? O->GetName() : AnsiString()) + GetName();
  }
  if (Tail.empty()) Tail = "Default";
  return "EditHistory\\" + Tail;
}

// Takes the first source that fits: the edit window's wide text if it holds more than the ANSI
// form does, then the characters last set, then the ANSI text widened. Comparing with the ANSI
// text drops a stale FChars once the user has typed something else.
WideString TDCHistoryEditor::Chars() const {
  const AnsiString Ansi = GetText();
  if (HWND Edit = HandleAllocated() ? const_cast<TDCHistoryEditor*>(this)->EditHandle() : nullptr) {
    const WideString W = WindowWideTextOf(Edit);
    if (WideToAnsi(W) == Ansi && W != AnsiToWide(Ansi)) return W;
  }
  if (!FChars.empty() && WideToAnsi(FChars) == Ansi) return FChars;
  return AnsiToWide(Ansi);
}

void TDCHistoryEditor::SetChars(const WideString& Value) {
  FChars = Value;
  const AnsiString Ansi = WideToAnsi(Value);
  SetText(Ansi);
  // SetText carries only the ANSI form, so the window gets the wide text directly when the round
  // trip through ANSI loses characters.
  if (HWND Edit = HandleAllocated() ? EditHandle() : nullptr; Edit && AnsiToWide(Ansi) != Value) SetWindowTextW(Edit, Value.c_str());
}

WideString TDCHistoryEditor::WideItem(Integer Index) const {
  TStrings* Items = const_cast<TDCHistoryEditor*>(this)->GetItems();
  if (Index < 0 || Index >= Items->GetCount()) return WideString();
  const AnsiString Ansi = Items->GetStrings(Index);
  if (size_t(Index) < FWideItems.size() && WideToAnsi(FWideItems[size_t(Index)]) == Ansi)
    return FWideItems[size_t(Index)];
  return AnsiToWide(Ansi);
}

void TDCHistoryEditor::AddToHistory() {
  const WideString Text = Chars();
  TStrings* Items = GetItems();
  std::vector<WideString> Chars;
  // All the wide items are read before the list changes, since WideItem matches them by index.
  // With items a, b, c and the text B, index 1 goes and B enters at 0, in the list and in this
  // copy alike: B, a, c.
  for (Integer I = 0; I < Items->GetCount(); ++I) Chars.push_back(WideItem(I));
  const WideString Upper = WideUpperCase(Text);
  for (size_t I = 0; I < Chars.size(); ++I)
    if (WideUpperCase(Chars[I]) == Upper) {
      Items->Delete(Integer(I));
      Chars.erase(Chars.begin() + std::ptrdiff_t(I));
      break;
    }
  if (!Text.empty()) {
    // The list shows the characters where the window takes them.
    if (HandleAllocated()) InsertWideItem(0, Text);
    else Items->Insert(0, WideToAnsi(Text));
    Chars.insert(Chars.begin(), Text);
  }
  FWideItems = std::move(Chars);
  // Deleting the selected item clears the edit part.
  SetChars(Text);
}

void TDCHistoryEditor::SaveHistory() {
  if (FDestroying || !HandleAllocated()) return;
  WriteToRegistry(GetRegPath(), Variant(GetItems()->GetText()));
  // The characters beside the ANSI list: empty when that list holds them.
  AnsiString Utf8;
  bool Needed = false;
  for (Integer I = 0; I < GetItems()->GetCount(); ++I) {
    const WideString W = WideItem(I);
    Needed = Needed || W != AnsiToWide(GetItems()->GetStrings(I));
    Utf8 += UTF8Encode(W) + "\r\n";
  }
  // An empty string is written even when nothing is needed, so that UTF-8 text from an earlier
  // save does not stay beside a newer list.
  WriteToRegistry(GetRegPath() + "Utf8", Variant(Needed ? Utf8 : AnsiString()));
}

void TDCHistoryEditor::LoadHistory() {
  const AnsiString Text = ReadFromRegistry(GetRegPath(), Variant(AnsiString())).AsString();
  const AnsiString Utf8 = ReadFromRegistry(GetRegPath() + "Utf8", Variant(AnsiString())).AsString();
  const WideString Kept = Chars();
  TStrings* Items = GetItems();
  Items->SetText(Text);
  // The characters count only where they agree with the ANSI list (a list
  // stored before them, or by another program, has none).
  TStringList Lines;
  Lines.SetText(Utf8);
  FWideItems.clear();
  if (Lines.GetCount() == Items->GetCount())
    for (Integer I = 0; I < Lines.GetCount(); ++I) {
      FWideItems.push_back(UTF8Decode(Lines.GetStrings(I)));
      const WideString& W = FWideItems.back();
      if (HandleAllocated() && WideToAnsi(W) == Items->GetStrings(I) && W != AnsiToWide(Items->GetStrings(I))) {
        // Deleting and inserting at the same index swaps the ANSI item for its wide form and
        // leaves the later indexes as they were.
        Items->Delete(I);
        InsertWideItem(I, W);
      }
    }
  if (GetStyle() != csDropDownList) SetChars(Kept);
}

void TDCHistoryEditor::Select() {
  TComboBox::Select();
  const Integer I = GetItemIndex();
  const WideString W = WideItem(I);
  if (I >= 0 && W != AnsiToWide(GetItems()->GetStrings(I))) SetChars(W);
}

void TDCHistoryEditor::Loaded() {
  TComboBox::Loaded();
  LoadHistory();
}

void TDCHistoryEditor::CreateWnd() {
  TComboBox::CreateWnd();
  LoadHistory();
}

void TDCHistoryEditor::DestroyWnd() {
  SaveHistory();
  TComboBox::DestroyWnd();
}

void TDCHistoryEditor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_EXIT: AddToHistory(); break;
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_RETURN) AddToHistory();
      break;
    // Windows also destroys a child window along with its parent, so the list is saved on the
    // message too, while the window still answers.
    case WM_DESTROY: SaveHistory(); break;
    default: break;
  }
  TComboBox::Dispatch(Message);
}

void TDCHistoryEditor::KeyPress(char& Key) {
  if (Key == '\r') {
    // With the list open, Enter only closes it, and the zeroed key goes no further. With the list
    // closed, the text is recorded and the key passes on to the base class.
    if (GetDroppedDown()) {
      SetDroppedDown(false);
      Key = 0;
      return;
    }
    AddToHistory();
  } else if (Key == 27 && !GetDroppedDown()) {
    Key = 0;
    return;
  }
  TComboBox::KeyPress(Key);
}

void RegisterHistoryEditorClass() { RegisterClasses({TDCHistoryEditor::StaticClass()}); }
