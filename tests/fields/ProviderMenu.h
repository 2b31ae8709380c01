// ProviderMenu.h — a popup menu of another library, as the editors meet
// it through IcxPopupMenuProvider: it records where it was shown and
// answers Ctrl+K as its shortcut.
#pragma once
#include <vector>

#include "controls/base/cxControlHelpers.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace sxtest {

class TProviderMenu : public TComponent, public IcxPopupMenuProvider {
public:
  using TComponent::TComponent;
  bool IsShortCut(TMessage& Message) override {
    if (Message.WParam != 'K' || GetKeyState(VK_CONTROL) >= 0) return false;
    ++ShortCuts;
    return true;
  }
  void Popup(Integer X, Integer Y) override { Shown.push_back({X, Y}); }
  std::vector<TPoint> Shown;  // in screen coordinates, oldest first
  int ShortCuts = 0;
};

}  // namespace sxtest
