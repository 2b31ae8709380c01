// PrintingBenchSupport.h — the printing system as the link benchmarks run
// it: the program's resources (SX_SOURCE_DIR is the source tree), the
// headless display, the File Printer as the only printer, an application
// and the printing system started; stopped again in the reverse order.
#pragma once
#include <memory>

#include "platform/forms/Application.h"
#include "platform/win/Display.h"
#include "platform/win/Resources.h"
#include "platform/win/Spooler.h"
#include "preview/dxPSStartup.h"

namespace bench {

class TPrintingSystem {
public:
  TPrintingSystem() {
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources/");
    SetDisplay(nullptr);
    SetSpoolerSources(spFilePrinter);
    App = std::make_unique<TApplication>(nullptr);
    dxPSStartup();
  }
  ~TPrintingSystem() {
    dxPSShutdown();
    App.reset();
  }
  TPrintingSystem(const TPrintingSystem&) = delete;
  TPrintingSystem& operator=(const TPrintingSystem&) = delete;

private:
  std::unique_ptr<TApplication> App;
};

}  // namespace bench
