#include "fields/base/cxEdit.h"

#include <memory>
#include "fields/container/cxContainer.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"
#include "platform/win/Resources.h"

namespace {
struct TEditUnit {
  int InitCount = 0;
  std::unique_ptr<TcxRegisteredClasses> Registry;
  std::unique_ptr<TcxStyleController> DefaultController;
};
TEditUnit& Unit() {
  static TEditUnit U;
  return U;
}
}  // namespace

TcxRegisteredClasses& EditPropertiesRegistry() {
  TEditUnit& U = Unit();
  if (!U.Registry) {
    U.Registry = std::make_unique<TcxRegisteredClasses>(/*ARegisterClasses=*/false);
    U.Registry->SetSorted(true);
  }
  return *U.Registry;
}

TcxStyleController* GetDefaultEditStyleController() { return Unit().DefaultController.get(); }

void cxEditInitialization() {
  TEditUnit& U = Unit();
  if (U.InitCount++ != 0) return;
  if (Screen)
    if (HCURSOR C = LoadCursorA(ProgramInstance(), "CXEDIT_MOUSEWHEEL")) Screen->SetCursors(crcxEditMouseWheel, C);
  U.DefaultController = std::make_unique<TcxStyleController>(nullptr);
  SetDefaultContainerStyleController(U.DefaultController.get());
}

void cxEditFinalization() {
  TEditUnit& U = Unit();
  if (U.InitCount == 0 || --U.InitCount != 0) return;
  U.Registry.reset();
  // The containers' reference goes first: styles that outlive the
  // controller must not relink to it while it is being freed.
  SetDefaultContainerStyleController(nullptr);
  U.DefaultController.reset();
}
