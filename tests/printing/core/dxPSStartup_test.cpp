#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "preview/dxPSStartup.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSEvents.h"
#include "printing/core/dxPSPgsMnuBld.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/links/dxPSComponentsProvider.h"
#include "printing/links/dxPSLinkReg.h"

namespace {

class StartupTest : public pstest::PrintingFormTest {};

// Start-up then shutdown leaves nothing registered: no service, no hook,
// no registry entries; a second start works the same.
TEST_F(StartupTest, ShutdownUndoesStartup) {
  for (int Round = 0; Round < 2; ++Round) {
    dxPSStartup();
    EXPECT_TRUE(dxPSIsStarted());
    TdxPSPopupMenuController* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead);
    ASSERT_NE(C, nullptr);
    EXPECT_TRUE(C->HasHooks());
    // The bar-based preview window's builders come last, so they are used.
    EXPECT_EQ(C->CurrentBuilderClass(), TdxBarPSPopupMenuBuilder::StaticClass());
    EXPECT_EQ(PSPageSetupMenuBuilderFactory()->BuilderCount(), 2);
    EXPECT_EQ(CurrentPreviewWindowClass(), TdxfmPreviewWdxBar::StaticClass());
    EXPECT_EQ(dxPSComponentProvidersFactory()->IndexOf(TdxPSRunTimeComponentsProvider::StaticClass()), 0);
    PSEngine();
    dxPSEventSystem();
    RegisterPreviewWindowClass(TObject::StaticClass());

    dxPSShutdown();
    EXPECT_FALSE(dxPSIsStarted());
    EXPECT_FALSE(HasSingletonFactory());
    EXPECT_EQ(ReportLinkRegCount(), 0);
    EXPECT_EQ(PreviewWindowClassCount(), 0);
    dxPSShutdown();  // twice is harmless
  }
}
}  // namespace
