// The program's entry point: the editor library's lifetime around
// everything, the program's classes, the application and its main window,
// the message loop. Form descriptions come from "resources" beside the
// executable, data from "data" beside it (AppDir).
#include <cstdio>
#include <cstdlib>
#include "app/start.h"
#include "editor/base/EdLibrary.h"
#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Heap.h"
#include "preview/dxPSStartup.h"

int main() {
  KeepLargeBlocksOutOfTheHeap();
  TEditorLibrary EditorLibrary;
  try {
    RegisterAppClasses();
    TApplication App(nullptr);
    // A desktop program with no desktop to show on would run unseen until
    // killed: it says so and ends instead (SX_DISPLAY=headless runs it
    // without a screen on purpose).
    if (App.Initialize() == TDisplayKind::Unreachable) {
      const char* Name = std::getenv("DISPLAY");
      if (Name && *Name) std::fprintf(stderr, "sourcelux: cannot open display \"%s\"\n", Name);
      else std::fprintf(stderr, "sourcelux: cannot open display (DISPLAY is not set)\n");
      return 1;
    }
    // The editor family's units (hooks, registries, shared objects) run
    // beside the application, as the program's start-up has them.
    TFieldsLibrary FieldsLibrary;
    App.SetTitle(AppTitle);
    TMainForm* MainForm = nullptr;
    App.CreateForm(MainForm);
    App.Run();
  } catch (const Exception& E) {
    std::fprintf(stderr, "sourcelux: %s\n", E.Message().c_str());
    dxPSShutdown();
    return 1;
  }
  // The printing system (started by the first printing command) ends
  // after the window that used it.
  dxPSShutdown();
  return 0;
}
