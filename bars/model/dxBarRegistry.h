// dxBarRegistry.h — the process-wide item-class registry: which item classes
// exist, which control class shows each (matched by exact class, so every
// class registers itself), and whether the customizing form offers it.
// Registered at start-up through RegisterBarItems (one explicit list), not
// from global constructors.
#pragma once
#include "bars/model/dxBarTypes.h"

struct TdxBarItemClassEntry {
  TClass ItemClass;
  TClass ControlClass;  // nil until the window layer registers its controls
  bool ShowInCustomizing;
};

// Appends a record (a class registered twice has two; the first wins every
// lookup) and registers the item class for streaming.
void dxBarRegisterItem(TClass AItemClass, TClass AControlClass, bool AShowInCustomizing);
// Removes the first record of the class; the class leaves streaming with
// its last record. Nothing when there is none.
void dxBarUnregisterItem(TClass AItemClass);
// The classes the customizing form offers, in registration order: their
// count, and the Index-th of them (nullptr past the end).
int dxBarGetRegisteredBarItemClassCount();
TClass dxBarGetRegisteredBarItemClass(int Index);
// The first entry whose item class is exactly AItemClass; nullptr when none.
const TdxBarItemClassEntry* dxBarFindItemClass(TClass AItemClass);
int dxBarItemClassCount();
const TdxBarItemClassEntry& dxBarItemClassAt(int Index);
// A name for a new item of a class: the class name without its first
// letter and the lowest number from 1 that no item of the manager has
// (compared ignoring case): dxBarButton1, dxBarButton2, ...
AnsiString dxBarMakeUniqueItemName(TdxBarManager* AManager, TClass AItemClass);
// The model's own item classes (and their streaming registration).
void RegisterBarItems();
// How a control class outside the window layer is made: units that add
// item kinds (bars/extitems) register a maker for each of their control
// classes, and the window layer asks for it when it meets the class.
using TdxBarItemControlFactory = TdxBarItemControl* (*)(TdxBarItemLink* ALink);
void dxBarRegisterControlFactory(TClass AControlClass, TdxBarItemControlFactory AFactory);
// The maker registered for exactly AControlClass; nullptr when none.
TdxBarItemControlFactory dxBarFindControlFactory(TClass AControlClass);
