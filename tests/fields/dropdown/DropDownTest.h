// DropDownTest.h — the demonstration form with its drop-down editors and
// the steps their tests repeat: focus an editor, open and close its popup
// with keys and clicks, and read what the popup did.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "fields/dropdown/cxComboBox.h"
#include "platform/forms/Panels.h"
#include "platform/rtl/VirtualKeys.h"

// Writes the popup events of an editor into a log, in order.
struct TPopupEventLog : TObject {
  std::vector<std::string> Lines;
  bool AllowClose = true;
  void Init(TObject*) { Lines.push_back("init"); }
  void Popup(TObject*) { Lines.push_back("popup"); }
  void Reason(TObject*, Byte R) { Lines.push_back("reason " + std::to_string(int(R))); }
  void CloseUp(TObject*) { Lines.push_back("closeup"); }
  void Finalize(TObject*) { Lines.push_back("finalize"); }
  void CloseQuery(TObject*, bool& CanClose) {
    Lines.push_back("query");
    CanClose = AllowClose;
  }
  void Bind(TcxCustomDropDownEditProperties* P) {
    P->OnInitPopup = TNotifyEvent(this, &TPopupEventLog::Init);
    P->OnPopup = TNotifyEvent(this, &TPopupEventLog::Popup);
    P->OnCloseReason = TEvent<void(TObject*, Byte)>(this, &TPopupEventLog::Reason);
    P->OnCloseUp = TNotifyEvent(this, &TPopupEventLog::CloseUp);
    P->OnFinalizePopup = TNotifyEvent(this, &TPopupEventLog::Finalize);
    P->OnCloseQuery = TCloseQueryEvent(this, &TPopupEventLog::CloseQuery);
  }
  // The last close reason logged, -1 without one.
  int LastReason() const {
    for (auto It = Lines.rbegin(); It != Lines.rend(); ++It)
      if (It->rfind("reason ", 0) == 0) return std::stoi(It->substr(7));
    return -1;
  }
};

// The demonstration form with the steps every drop-down kind's tests
// take: focus an editor and open its popup with Alt+Down.
class DropDownFormTest : public FieldsDemoTest {
protected:
  void Focus(TWinControl* C) {
    C->SetFocus();
    Pump();
  }
  void AltKey(WORD Vk) {
    D().KeyDown(VK_MENU);
    D().KeyDown(Vk);
    D().KeyUp(Vk);
    D().KeyUp(VK_MENU);
    Pump();
  }
  // Focuses the editor and opens its popup with Alt+Down.
  void Open(TcxCustomDropDownEdit* E) {
    Focus(E);
    AltKey(VK_DOWN);
  }
};

class DropDownTest : public DropDownFormTest {
protected:
  void SetUp() override {
    DropDownFormTest::SetUp();
    Combo = sxtest::Named<TcxComboBox>(Form.get(), "ComboBox");
    Fixed = sxtest::Named<TcxComboBox>(Form.get(), "ComboFixed");
    Popup = sxtest::Named<TcxPopupEdit>(Form.get(), "PopupEdit");
    Panel = sxtest::Named<TPanel>(Form.get(), "PopupPanel");
  }
  void TearDown() override {
    D().SetIdleHandler(nullptr);
    DropDownFormTest::TearDown();
  }
  void Record(TcxCustomDropDownEdit* E) { Log.Bind(E->OwnDropDownProperties()); }
  // The drop-down button's centre, in the editor's client coordinates.
  TPoint ButtonCentre(TcxCustomDropDownEdit* E) {
    const TRect B = E->EditViewInfo()->Buttons.at(0)->Bounds;
    return {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  }
  TcxComboBoxLookupData* ComboList(TcxCustomComboBox* E) {
    return static_cast<TcxComboBoxLookupData*>(E->LookupData());
  }
  TcxComboBox* Combo = nullptr;
  TcxComboBox* Fixed = nullptr;
  TcxPopupEdit* Popup = nullptr;
  TPanel* Panel = nullptr;
  TPopupEventLog Log;
};
