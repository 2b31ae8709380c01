/*
 * Keeps one process-wide table of callbacks and forwards model events to it. The table is built on
 * first use, and each notifier copies its entry and calls it only when one is installed.
 */
#include "bars/model/dxBarCustomizingHooks.h"

TdxBarCustomizingHooks& dxBarCustomizingHooks() {
  static TdxBarCustomizingHooks Hooks;
  return Hooks;
}

void dxBarNotifyBarChanged(TdxBar* ABar) {
  if (auto F = dxBarCustomizingHooks().BarChanged) F(ABar);
}

void dxBarNotifyBarRemoved(TdxBar* ABar) {
  if (auto F = dxBarCustomizingHooks().BarRemoved) F(ABar);
}

void dxBarNotifyOptionsChanged() {
  if (auto F = dxBarCustomizingHooks().OptionsChanged) F();
}

void dxBarNotifyHelpButtonChanged(TdxBarManager* AManager) {
  if (auto F = dxBarCustomizingHooks().HelpButtonChanged) F(AManager);
}

void dxBarNotifyManagerDestroying(TdxBarManager* AManager) {
  if (auto F = dxBarCustomizingHooks().ManagerDestroying) F(AManager);
}
