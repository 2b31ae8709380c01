// dxBarCustomizingHooks.h — what the customizing unit hears of the model and
// the bar windows. The customizing unit stands on both and installs these
// (dxBarCustomizingInitialization); model and windows call them here so that
// they never include it. An entry not installed does nothing.
#pragma once
#include "bars/model/dxBarTypes.h"
#include "platform/rtl/Types.h"

class TCustomForm;
class TdxBarPopupMenu;

struct TdxBarCustomizingHooks {
  // A bar's caption, visibility, closability or main-menu flag changed.
  void (*BarChanged)(TdxBar* ABar) = nullptr;
  // A bar is going away while its manager lives on.
  void (*BarRemoved)(TdxBar* ABar) = nullptr;
  // One of the options the customizing form shows changed.
  void (*OptionsChanged)() = nullptr;
  // A manager's ShowHelpButton or HelpButtonGlyph changed.
  void (*HelpButtonChanged)(TdxBarManager* AManager) = nullptr;
  // The More Buttons mark of a toolbar was pressed: the quick-customization
  // window it opens (the toolbar frees it when the mark is left), nil when
  // none opened.
  TCustomdxBarControl* (*ShowQuickCustomization)(TdxBarControl* AToolbar, const TRect& AMarkScreenRect) = nullptr;
  // A bar window outside menu mode selected a control (a quick-customization
  // window open elsewhere then closes shortly).
  void (*BarWindowSelected)(TCustomdxBarControl* AWindow) = nullptr;
  // The owner form of a customizing manager was shown (true) or hidden.
  void (*OwnerFormShown)(TdxBarManager* AManager, bool AShown) = nullptr;
  // The open customizing form, nil when none is.
  TCustomForm* (*CustomizingForm)() = nullptr;
  // A manager is being freed (its bars and items still there).
  void (*ManagerDestroying)(TdxBarManager* AManager) = nullptr;
  // A right click on an empty dock site: the toolbars popup at a screen point.
  void (*ShowToolbarsPopup)(TdxBarManager* AManager, TPoint AScreenPt) = nullptr;
  // A double click on a dock site: the customizing form.
  void (*ShowCustomizingForm)(TdxBarManager* AManager) = nullptr;
  // The customizing selection (the item control framed while customizing;
  // nil when none), and choosing it.
  TdxBarItemControl* (*Selection)() = nullptr;
  void (*SetSelection)(TdxBarItemControl* AControl) = nullptr;
};

TdxBarCustomizingHooks& dxBarCustomizingHooks();

// The callers' side: each does nothing without its hook.
void dxBarNotifyBarChanged(TdxBar* ABar);
void dxBarNotifyBarRemoved(TdxBar* ABar);
void dxBarNotifyOptionsChanged();
void dxBarNotifyHelpButtonChanged(TdxBarManager* AManager);
void dxBarNotifyManagerDestroying(TdxBarManager* AManager);
