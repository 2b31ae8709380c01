// SplitButtonsForm.h — a form whose bars hold split buttons, for the
// headless and the X11 tests alike: a main menu with a File menu, a Tools
// toolbar, and one drop-down menu (First, Second) that a split button on
// the toolbar and one in the File menu both open.
#pragma once
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "FlatBarManager.h"
#include "platform/forms/Forms.h"

namespace bartest {

struct TClicks : TObject {
  int N = 0;
  void Click(TObject*) { ++N; }
};

struct TSplitButtonsForm {
  // Fills AForm (owner of everything made here) with the Flat-style bars.
  void Build(TForm* AForm) {
    Form = AForm;
    M = bartest::NewFlatBarManager(Form);
    Main = NewBar("Menu");
    Main->SetIsMainMenu(true);
    File = new TdxBarSubItem(Form);
    File->SetCaption("&File");
    Main->ItemLinks()->AddItem(File);
    NewButton("&Open", File->ItemLinks());
    Tools = NewBar("Tools");
    Drop = new TdxBarPopupMenu(Form);
    First = NewButton("First", Drop->ItemLinks());
    First->OnClick = TNotifyEvent(&FirstClicks, &TClicks::Click);
    NewButton("Second", Drop->ItemLinks());
    OnBar = NewSplit("Bar split", Tools->ItemLinks());
    InMenu = NewSplit("Menu split", File->ItemLinks());
  }
  TdxBarButton* NewButton(const char* Caption, TdxBarItemLinks* In) {
    auto* B = new TdxBarButton(Form);
    B->SetCaption(Caption);
    In->AddItem(B);
    return B;
  }
  static TdxBarItemLink* LinkOf(TdxBarItemLinks* Links, TdxBarItem* Item) {
    for (Integer I = 0; I < Links->Count(); ++I)
      if (Links->GetItem(I)->GetItem() == Item) return Links->GetItem(I);
    return nullptr;
  }
  TdxBarSubMenuControl* FileMenu() const {
    return dynamic_cast<TdxBarSubMenuControl*>(File->ItemLinks()->BarControl());
  }

  TForm* Form = nullptr;
  TdxBarManager* M = nullptr;
  TdxBar *Main = nullptr, *Tools = nullptr;
  TdxBarSubItem* File = nullptr;
  TdxBarPopupMenu* Drop = nullptr;
  TdxBarButton *First = nullptr, *OnBar = nullptr, *InMenu = nullptr;
  TClicks SplitClicks, FirstClicks;

private:
  TdxBar* NewBar(const char* Caption) {
    TdxBar* B = M->Bars()->Add();
    B->SetCaption(Caption);
    B->SetDockingStyle(dsTop);
    B->SetRow(M->Bars()->Count());
    B->SetVisible(true);
    return B;
  }
  TdxBarButton* NewSplit(const char* Caption, TdxBarItemLinks* In) {
    TdxBarButton* B = NewButton(Caption, In);
    B->SetPaintStyle(psCaption);
    B->SetButtonStyle(bsDropDown);
    B->SetDropDownMenu(Drop);
    B->OnClick = TNotifyEvent(&SplitClicks, &TClicks::Click);
    return B;
  }
};

}  // namespace bartest
