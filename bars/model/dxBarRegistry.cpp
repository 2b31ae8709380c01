/*
 * Holds two process-wide lists: item classes with their control class and customizing flag, and
 * maker functions keyed by control class. Lookups scan from the front and compare class references
 * exactly, so a descendant does not match its ancestor's record. Registration order therefore
 * matters twice: it decides which duplicate is found and the order in which customizing sees the
 * classes.
 */
#include "bars/model/dxBarRegistry.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>
#include "bars/customize/dxBarQuickCust.h"
#include "bars/customize/dxBarQuickControl.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/rtl/ClassRegistry.h"

namespace {
// The list is built on the first call, so registering works however early in start-up it happens.
std::vector<TdxBarItemClassEntry>& Entries() {
  static std::vector<TdxBarItemClassEntry> List;
  return List;
}
struct TControlFactoryEntry {
  TClass ControlClass;
  TdxBarItemControlFactory Factory;
};
std::vector<TControlFactoryEntry>& ControlFactories() {
  static std::vector<TControlFactoryEntry> List;
  return List;
}
}  // namespace

void dxBarRegisterItem(TClass AItemClass, TClass AControlClass, bool AShowInCustomizing) {
  // A second record for a class changes nothing: the first one wins every lookup.
  Entries().push_back({AItemClass, AControlClass, AShowInCustomizing});
  RegisterClass(AItemClass);
}

void dxBarUnregisterItem(TClass AItemClass) {
  auto& L = Entries();
  auto It = std::find_if(L.begin(), L.end(), [&](const TdxBarItemClassEntry& E) { return E.ItemClass == AItemClass; });
  if (It == L.end()) return;
  L.erase(It);
  // A form naming the class still loads while another record keeps it.
  if (!dxBarFindItemClass(AItemClass)) UnRegisterClass(AItemClass);
}

// The result points into the vector's storage, so a later register or unregister can invalidate
// it; don't keep it across those calls.
const TdxBarItemClassEntry* dxBarFindItemClass(TClass AItemClass) {
  for (const TdxBarItemClassEntry& E : Entries())
    if (E.ItemClass == AItemClass) return &E;
  return nullptr;
}

int dxBarGetRegisteredBarItemClassCount() {
  int N = 0;
  for (const TdxBarItemClassEntry& E : Entries())
    if (E.ShowInCustomizing) ++N;
  return N;
}

TClass dxBarGetRegisteredBarItemClass(int Index) {
  if (Index < 0) return nullptr;
  // Index drops only at offered classes, because && stops at a hidden one: with flags true, false,
  // true, index 1 passes over the second entry and returns the third.
  for (const TdxBarItemClassEntry& E : Entries())
    if (E.ShowInCustomizing && Index-- == 0) return E.ItemClass;
  return nullptr;
}

AnsiString dxBarMakeUniqueItemName(TdxBarManager* AManager, TClass AItemClass) {
  const AnsiString Class = AItemClass ? AnsiString(AItemClass->ClassName()) : AnsiString("TdxBarItem");
  const AnsiString Base = Class.size() > 1 ? Class.substr(1) : Class;
  auto Lower = [](AnsiString S) {
    for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
    return S;
  };
  // If dxBarButton1 and DXBARBUTTON3 exist, N = 1 is taken and N = 2 is returned, so gaps are
  // filled. With a null manager nothing can clash and the number is 1.
  for (Integer N = 1;; ++N) {
    const AnsiString Name = Base + std::to_string(N);
    bool Taken = false;
    for (Integer I = 0; AManager && I < AManager->GetItemCount() && !Taken; ++I)
      if (TdxBarItem* Item = AManager->GetItem(I)) Taken = Lower(Item->GetName()) == Lower(Name);
    if (!Taken) return Name;
  }
}

int dxBarItemClassCount() { return int(Entries().size()); }
// A negative Index turns into a huge size_t, so at() throws std::out_of_range for it just as for
// one past the end.
const TdxBarItemClassEntry& dxBarItemClassAt(int Index) { return Entries().at(std::size_t(Index)); }

void RegisterBarItems() {
  RegisterBarClasses();
  // Ahead of the kinds offered in customizing, which follow in their order.
  dxBarRegisterQuickCustItems();
  dxBarRegisterQuickControlItems();
  RegisterBarItemControls();
  dxBarExtItemsInitialization();
}

void dxBarRegisterControlFactory(TClass AControlClass, TdxBarItemControlFactory AFactory) {
  // Registering a class again replaces its maker in place, unlike item records, which pile up with
  // the first one winning.
  for (TControlFactoryEntry& E : ControlFactories())
    if (E.ControlClass == AControlClass) {
      E.Factory = AFactory;
      return;
    }
  ControlFactories().push_back({AControlClass, AFactory});
}

TdxBarItemControlFactory dxBarFindControlFactory(TClass AControlClass) {
  for (const TControlFactoryEntry& E : ControlFactories())
    if (E.ControlClass == AControlClass) return E.Factory;
  return nullptr;
}
