/*
 * Keeps a process-wide list of menu items, puts such items into menus, switches managers in and
 * out of customizing mode, and resets bars and usage data. The menu builders create buttons in
 * that list and link them into the caller's collection; the buttons then stay until one of the two
 * freeing functions runs. Click handlers capture the manager as a raw pointer, so they look it up
 * in BarManagers() before touching it. The usage reset reads its values from a temporary form that
 * holds a designed copy of the manager.
 */
#include "bars/customize/dxBarCustomizing.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/customize/dxBarCustForm.h"
#include "bars/model/dxBarCategories.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ObjectText.h"

namespace {

// A transient button that runs a function when clicked (the toolbars
// popup's entries and the customizing menus' commands).
class TdxBarTempButton : public TdxBarButton {
public:
  TdxBarTempButton(std::function<void(TdxBarButton*)> AOnClick) : TdxBarButton(nullptr), FOnClick(std::move(AOnClick)) {}
  void DoClick() override {
    TdxBarButton::DoClick();
    // The enabled state is read after the inherited click, so a disabled entry never reaches its
    // function.
    if (FOnClick && GetEnabled()) {
      // The handler may free the transient items (a rebuilt popup): keep
      // the function alive across the call.
      auto F = FOnClick;
      F(this);
    }
  }

private:
  std::function<void(TdxBarButton*)> FOnClick;
};

std::vector<std::unique_ptr<TdxBarItem>>& TempItems() {
  static std::vector<std::unique_ptr<TdxBarItem>> List;
  return List;
}

TdxBarManager* GCustomizingManager = nullptr;

}  // namespace

// The list deletes AItem later, so it must come from new and be added only once; a second entry
// would delete it twice.
TdxBarItem* dxBarAddTempItem(TdxBarItem* AItem) {
  // Transient items belong to no manager: a manager frees the items it
  // lists, and these are freed here.
  AItem->SetBarManager(nullptr);
  TempItems().emplace_back(AItem);
  return AItem;
}

void dxBarFreeUnusedTempItems() {
  auto& L = TempItems();
  // Freeing an item may free links that refer to other transient items
  // (a sub-item's own links): repeat until nothing more goes.
  for (bool Freed = true; Freed;) {
    // With B at index 0 linked from sub-item A at index 1, the first pass skips B and frees A, and
    // the second pass finds B without links and frees it.
    Freed = false;
    for (std::size_t I = 0; I < L.size(); ++I)
      if (L[I]->GetLinkCount() == 0) {
        // The item leaves the list before it is destroyed, so its destructor never runs while the
        // list still holds it. The scan then starts over, because the indexes have shifted.
        std::unique_ptr<TdxBarItem> Item = std::move(L[I]);
        L.erase(L.begin() + std::ptrdiff_t(I));
        Item.reset();
        Freed = true;
        break;
      }
  }
}

void dxBarFreeAllTempItems() {
  auto& L = TempItems();
  // Link counts are not consulted here. Emptiness is tested anew each round, so an item added by a
  // destructor is freed too.
  while (!L.empty()) {
    std::unique_ptr<TdxBarItem> Item = std::move(L.back());
    L.pop_back();
  }
}

int dxBarTempItemCount() { return int(TempItems().size()); }

TdxBarButton* dxBarNewTempButton(const AnsiString& ACaption, std::function<void(TdxBarButton*)> AOnClick) {
  auto* B = new TdxBarTempButton(std::move(AOnClick));
  dxBarAddTempItem(B);
  B->SetCaption(ACaption);
  return B;
}

TdxBarManager* dxBarCustomizingManager() { return GCustomizingManager; }
void dxBarSetCustomizingManager(TdxBarManager* AManager) { GCustomizingManager = AManager; }

void dxBarAddCustomizeItem(TdxBarManager* AManager, TdxBarItemLinks* ALinks, bool ABeginGroup) {
  if (!AManager->GetCanCustomize()) return;
  TdxBarButton* B = dxBarNewTempButton(dxBarStr(dxSBAR_CUSTOMIZE), [AManager](TdxBarButton*) {
    if (BarManagers().Contains(AManager)) dxBarSetCustomizing(AManager, true);
  });
  B->SetTag(1000);
  // Fixed when the menu is built. dxBarSetCustomizing tests the same condition again at the click,
  // in case a form opened in between.
  B->SetEnabled(dxBarCustomizingManager() == nullptr);
  ALinks->AddItem(B)->SetBeginGroup(ABeginGroup);
}

void dxBarBuildToolbarsPopupLinks(TdxBarManager* AManager, TdxBarItemLinks* ALinks) {
  TdxBars* Bars = AManager->Bars();
  for (Integer I = 0; I < Bars->Count(); ++I) {
    TdxBar* Bar = Bars->GetItem(I);
    if (!Bar->CanClose() || Bar->GetHidden()) continue;
    TdxBarButton* B = dxBarNewTempButton(Bar->GetCaption(), [AManager](TdxBarButton* Sender) {
      // The bar is found again by its index: the popup may outlive it.
      if (!BarManagers().Contains(AManager)) return;
      if (TdxBar* Target = AManager->Bars()->GetItem(Sender->GetTag())) Target->SetVisible(!Target->GetVisible());
    });
    B->SetWideCaption(Bar->GetWideCaption());
    // The tag is the position in Bars(), not in the popup: when bar 1 is skipped, the entries for
    // bars 0 and 2 carry tags 0 and 2.
    B->SetTag(I);
    B->SetButtonStyle(bsChecked);
    B->SetDown(Bar->GetVisible());
    ALinks->AddItem(B);
  }
  dxBarAddCustomizeItem(AManager, ALinks, true);
  // Fired last, so the handler receives the complete list, the customize entry included.
  if (AManager->OnShowToolbarsPopup) AManager->OnShowToolbarsPopup(AManager, ALinks);
}

namespace {
// Every collection of links a manager shows: bars, sub-items, popup menus.
template <class F>
void ForEachLinks(TdxBarManager* M, F&& Fn) {
  for (Integer I = 0; I < M->Bars()->Count(); ++I) Fn(M->Bars()->GetItem(I)->ItemLinks());
  for (Integer I = 0; I < M->GetItemCount(); ++I)
    if (auto* S = dynamic_cast<TCustomdxBarSubItem*>(M->GetItem(I))) Fn(S->ItemLinks());
}
}  // namespace

void dxBarSetCustomizing(TdxBarManager* AManager, bool Value) {
  if (!AManager || AManager->IsCustomizing() == Value) return;
  // Only switching on is refused while a customizing form is open; switching off must still get
  // through.
  if (Value && dxBarCustomizingManager()) return;
  // Menus close while the old mode still holds, before the lists behind their controls are
  // rebuilt.
  ForEachLinks(AManager, [](TdxBarItemLinks* L) {
    if (TCustomdxBarControl* W = L->BarControl(); W && IsLiveBarControl(W)) W->HideAll();
  });
  AManager->SetIsCustomizing(Value);
  // This pass must follow SetIsCustomizing, because which links are listed depends on the mode.
  // Each window is recalculated after its own lists are rebuilt, so it lays out the new links.
  ForEachLinks(AManager, [](TdxBarItemLinks* L) {
    L->RebuildLists();
    if (TCustomdxBarControl* W = L->BarControl(); W && IsLiveBarControl(W)) W->Recalculate();
  });
  dxBarShowCustomizingForm(AManager, Value);
}

// ---------------------------------------------------------------------------
// Categories and resets

Integer dxBarVisibleCategoryToIndex(TdxBarManager* AManager, Integer AIndex) {
  if (AManager->IsDesigning()) return AIndex;
  // Seen counts visible categories from 0. With categories visible, hidden, visible, AIndex 1
  // skips the hidden one and answers 2. A negative or too large AIndex matches nothing and gives
  // -1.
  for (Integer I = 0, Seen = -1; I < AManager->Categories()->GetCount(); ++I)
    if (AManager->GetCategoryVisible(I) && ++Seen == AIndex) return I;
  return -1;
}

TForm* dxBarCreateDesignedCopy(TdxBarManager* AManager) {
  const TCursor Saved = Screen ? Screen->GetCursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  // The destructor puts the cursor back on every way out, also when making the copy throws.
  struct TRestore {
    TCursor C;
    ~TRestore() {
      if (Screen) Screen->SetCursor(C);
    }
  } Restore{Saved};
  return AManager->CreateDesignedCopy().release();
}

TdxBarManager* dxBarDesignedCopyManager(TForm* ACopy) {
  if (!ACopy) return nullptr;
  for (Integer I = 0; I < ACopy->ComponentCount(); ++I)
    if (auto* M = dynamic_cast<TdxBarManager*>(ACopy->Components(I))) return M;
  return nullptr;
}

void dxBarResetUsageData(TdxBarManager* AManager) {
  TdxBarLockUpdateGuard Lock(AManager);
  // Declared after the lock, so the copy is destroyed before the lock is released.
  std::unique_ptr<TForm> Copy(dxBarCreateDesignedCopy(AManager));
  TdxBarManager* C = dxBarDesignedCopyManager(Copy.get());
  if (!C) return;
  // Sub-items are paired by name; one without a namesake in the copy keeps its usage data.
  for (Integer I = 0; I < AManager->GetItemCount(); ++I)
    if (auto* S = dynamic_cast<TCustomdxBarSubItem*>(AManager->GetItem(I)))
      if (auto* CS = dynamic_cast<TCustomdxBarSubItem*>(C->FindItemByName(S->GetName())))
        S->ItemLinks()->CopyUsageFrom(CS->ItemLinks());
  // Bars are paired by position. With five bars here and three in the copy, bars 3 and 4 keep
  // their usage data.
  for (Integer I = 0; I < AManager->Bars()->Count() && I < C->Bars()->Count(); ++I)
    AManager->Bars()->GetItem(I)->ItemLinks()->CopyUsageFrom(C->Bars()->GetItem(I)->ItemLinks());
}

bool dxBarResetUsageDataWithConfirmation(TdxBarManager* AManager) {
  if (!Application) return false;
  if (Application->MessageBox(dxBarStr(dxSBAR_WANTTORESETUSAGEDATA), Application->GetTitle(),
                              MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
    return false;
  dxBarResetUsageData(AManager);
  return true;
}

void dxBarResetBar(TdxBar* ABar) {
  TdxBarManager* M = ABar->GetBarManager();
  if (!M || !ABar->CanReset()) return;
  ABar->Reset();
  TdxBarItemLinks* L = ABar->ItemLinks();
  // The lists must be rebuilt from the reset links before the window is recalculated, or it would
  // lay out the old ones.
  L->RebuildLists();
  if (TCustomdxBarControl* W = L->BarControl(); W && IsLiveBarControl(W)) W->Recalculate();
  M->DesignerModified();
}

bool dxBarResetBarWithConfirmation(TdxBar* ABar) {
  if (!Application) return false;
  // No default button is given, so OK is the default here, unlike the usage data question, where
  // No is.
  if (dxBarMessageBoxNaming(dxSBAR_WANTTORESETTOOLBAR, ABar->GetCaption(), ABar->GetWideCaption(),
                            MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  dxBarResetBar(ABar);
  return true;
}
