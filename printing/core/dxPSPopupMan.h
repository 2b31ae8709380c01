// dxPSPopupMan.h — the popup-menu controller: printing-system controls show
// their ordinary popup menus through one process-wide controller, so that
// the menus can appear in another form than the class library's (the
// bar-based preview window registers a builder that turns them into bar
// popup menus). The controller watches the right mouse button and the
// context-menu keys (Shift+F10, the Applications key) of the GUI thread
// through a thread keyboard hook and a thread mouse hook, finds the
// registered control under the mouse or with the focus, and hands the
// control's popup menu to the current builder (the last registered one).
//
// Ownership: the controller is a singleton service; it borrows the
// controls it serves (a control being freed unregisters itself through the
// controller's nexus component) and owns a builder only for one showing.
#pragma once
#include <memory>
#include <vector>
#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "printing/core/dxBase.h"

// One instance lives for one showing of one menu.
class TAbstractdxPSPopupMenuBuilder : public TObject {
  SX_CLASS(TAbstractdxPSPopupMenuBuilder, TObject)
public:
  TAbstractdxPSPopupMenuBuilder() = default;
  // The menu object to show (owned by the builder until FreePopup).
  virtual TObject* BuildPopup(TControl* AControl, TPopupMenu* APopupMenu) = 0;
  // Class-level in spirit: asked of a fresh builder of the current class.
  virtual bool CanShowPopup(TPopupMenu* /*APopupMenu*/) { return true; }
  virtual void FreePopup(TObject*& AMenuObject) = 0;
  virtual void InvokePopup(Integer X, Integer Y, TObject* AMenuObject, TControl* AControl) = 0;
  // True: the controller fires the menu's OnPopup before BuildPopup.
  virtual bool RequiresMenuBuild() { return false; }
};

// Shows the class library's menu unchanged.
class TdxStandardPSPopupMenuBuilder : public TAbstractdxPSPopupMenuBuilder {
  SX_CLASS(TdxStandardPSPopupMenuBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TdxStandardPSPopupMenuBuilder() = default;
  TObject* BuildPopup(TControl* AControl, TPopupMenu* APopupMenu) override;
  void FreePopup(TObject*& AMenuObject) override;
  void InvokePopup(Integer X, Integer Y, TObject* AMenuObject, TControl* AControl) override;
};

class TdxPSPopupMenuControllerNexus;

class TdxPSPopupMenuController : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSPopupMenuController, TBasedxPSSingleton)
public:
  explicit TdxPSPopupMenuController(TdxPSSingletonKey K);
  ~TdxPSPopupMenuController() override;

  void RegisterBuilder(TClass ABuilderClass);
  void UnregisterBuilder(TClass ABuilderClass);
  // The last registered builder class, else the standard builder.
  TClass CurrentBuilderClass() const;
  void RegisterControl(TControl* AControl);
  void UnregisterControl(TControl* AControl);
  bool IsControlRegistered(TControl* AControl) const;
  int ControlCount() const { return int(FControls.size()); }
  void ShowPopup(Integer X, Integer Y, TPopupMenu* APopupMenu, TControl* AControl);
  void ShowPopupAtCursor(TControl* AControl, TPopupMenu* APopupMenu);
  // True when handled; AIsMouse: APoint is the mouse's screen point.
  bool ShowControlPopup(TControl* AControl, TPoint APoint, bool AIsMouse);
  bool HasHooks() const { return FKbdHook && FMouseHook; }

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  friend class TdxPSPopupMenuControllerNexus;
  static LRESULT KeyboardHook(int Code, WPARAM W, LPARAM L);
  static LRESULT MouseHook(int Code, WPARAM W, LPARAM L);
  bool HandleContextKey(WPARAM Key, LPARAM KeyData);
  bool HandleRightButton(UINT Msg, const TPoint& P, HWND Wnd);

  std::unique_ptr<TdxClassList> FBuilders;
  std::vector<TControl*> FControls;  // borrowed, free-notified
  HHOOK FKbdHook = nullptr;
  HHOOK FMouseHook = nullptr;
  std::unique_ptr<TdxPSPopupMenuControllerNexus> FNexus;
};

// Hears that a registered control is being destroyed.
class TdxPSPopupMenuControllerNexus : public TComponent {
public:
  explicit TdxPSPopupMenuControllerNexus(TdxPSPopupMenuController* AController)
      : TComponent(nullptr), FController(AController) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxPSPopupMenuController* FController;
};

TdxPSPopupMenuController* PSPopupMenuController();
