#include "preview/dxPSStartup.h"

#include <iterator>

#include "printing/core/dxBkGnd.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSPgsMnuBld.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSUtl.h"
#include "printing/core/dxPSSngltn.h"
#include "printing/device/dxPrnDev.h"
#include "printing/device/dxPrnPg.h"
#include "printing/links/dxPSComponentsProvider.h"
#include "printing/links/dxPSCompositionLnk.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSRELnk.h"
#include "printing/links/dxPSRichEditProducer.h"
#include "printing/explorer/dxPSExplorer.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSReportButtons.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportDataItems.h"
#include "printing/report/dxPSReportLookAndFeels.h"
#include "printing/report/dxPSShapes.h"
#include "printing/report/dxPSTextOut.h"
#include "printing/styles/dxPSStyles.h"
#include "preview/control/dxPreVw.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "preview/windows/dxPSPrVwStd.h"
#include "preview/dialogs/dxPSDialogs.h"
#include "preview/dialogs/dxfmFillEffects.h"
#include "preview/dialogs/dxfmCompositionDsg.h"
#include "preview/explorer/dxPSExplorerTreeView.h"
#include "preview/explorer/dxfmPSReportProperties.h"

namespace {
bool GStarted = false;

struct TUnitStep {
  const char* Unit;
  void (*Initialize)();
  void (*Finalize)();
};

void Nothing() {}

// The units in the order the printing system starts them. A later unit
// that registers a class adds its step at its own place: the component
// printer opens the preview window class registered last, so the
// bar-based window's step stays at the end.
const TUnitStep Steps[] = {
    // Singletons, base objects and events: services come into being on
    // first use; the singleton factory's release ends the shutdown below.
    {"dxPSSngltn, dxBase, dxPSEvents", Nothing, Nothing},
    // The printer device, the paper table and the default page: created
    // on first use.
    {"dxPrnDev, dxPrnPg", Nothing, [] {
       FreeDefaultPrinterPage();
       FreePaperTable();
       FreePrintDevice();
     }},
    // The utilities start COM for the GUI thread.
    {"dxPSUtl", dxPSUtlInitialize, dxPSUtlFinalize},
    // Engine settings and globals; the shared dialogs go at its end.
    {"dxPSGlbl, dxPSEngn", dxPSGlblInitialize, [] {
       FreePSDialogs();
       dxPSGlblFinalize();
     }},
    // The base form needs no start.
    // The popup-menu controller: registering the standard builder creates
    // it, with its keyboard and mouse hooks; its release removes them.
    {"dxPSPopupMan",
     [] { PSPopupMenuController()->RegisterBuilder(TdxStandardPSPopupMenuBuilder::StaticClass()); },
     [] {
       if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead))
         C->UnregisterBuilder(TdxStandardPSPopupMenuBuilder::StaticClass());
       TdxPSPopupMenuController::ReleaseInstance();
     }},
    {"dxPSPgsMnuBld",
     [] { PSPageSetupMenuBuilderFactory()->RegisterBuilder(TdxStandardPSPageSetupMenuBuilder::StaticClass()); },
     [] {
       if (auto* F = TdxPSPageSetupMenuBuilderFactory::AccessInstance(dxPSAccessRead))
         F->UnregisterBuilder(TdxStandardPSPageSetupMenuBuilder::StaticClass());
     }},
    // The background unit: the point and rect wrappers for streaming.
    {"dxBkGnd", dxBkGndInitialize, dxBkGndFinalize},
    // The report text output's greeking brushes (made on first use).
    {"dxPSTextOut", Nothing, dxPSTextOutFinalize},
    // The preview control's fifteen cursors in the screen's table, and its class
    // for form descriptions.
    {"dxPreVw", dxPreVwInitialize, dxPreVwFinalize},
    // The fill and edge patterns: the solid and gray fills and the solid
    // edge (the hatches' own unit starts with them here).
    {"dxPSFillPat", dxPSFillPatternsInitialize, dxPSFillPatternsFinalize},
    // The explorer tree view's two containers (the second is the one a
    // window gets) and the report properties dialog of explorer items.
    {"dxPSExplorerTreeView", dxPSExplorerTreeViewInitialize, dxPSExplorerTreeViewFinalize},
    {"dxfmPSReportProperties", dxfmPSReportPropertiesInitialize, dxfmPSReportPropertiesFinalize},
    // The core unit's part of the report: the data reader and writer, the
    // cell border classes.
    {"dxPSCore (report)",
     [] {
       TdxPSDataReader::Register();
       TdxPSDataWriter::Register();
       dxRegisterCellBorderClasses();
       dxRegisterReportGroupLookAndFeels();
       dxRegisterReportItemClasses();
       dxRegisterReportDataItemClasses();
       dxRegisterReportButtonClasses();
     },
     [] {
       dxUnregisterReportButtonClasses();
       dxUnregisterReportDataItemClasses();
       dxUnregisterReportItemClasses();
       TdxPSDataReader::Unregister();
       TdxPSDataWriter::Unregister();
     }},
    // The core unit: the run-time components provider (later: OLE, the
    // default print style, the composition link, the report units per
    // inch, the tree builder, reader and writer, borders, look-and-feels,
    // cells).
    {"dxPSCore",
     [] { RegisterComponentsProvider(TdxPSRunTimeComponentsProvider::StaticClass()); },
     [] {
       if (TdxPSComponentProvidersFactory::AccessInstance(dxPSAccessRead))
         UnregisterComponentsProvider(TdxPSRunTimeComponentsProvider::StaticClass());
       UnregisterAllReportLinks();
       UnregisterAllPreviewWindowClasses();
       FreePSExplorerImages();
     }},
    // The core unit's explorer tree builder.
    {"dxPSCore (explorer)", dxPSExplorerInitialize, dxPSExplorerFinalize},
    // The core unit's standard print style, the default style class.
    {"dxPSCore (print style)", dxPSStdStyleInitialize, dxPSStdStyleFinalize},
    // The composition link: no component class; its designer comes with
    // the composition editor.
    {"dxPSCore (composition)", dxfmCompositionDsgInitialize, dxfmCompositionDsgFinalize},
    // The shapes (the fill patterns start above).
    {"dxPSShapes", dxRegisterShapes, dxUnregisterShapes},
    // The print styles with the header/footer functions and AutoText: the
    // base style's class (the default unless the standard style came
    // first), the function library, its format object, the AutoText
    // menu's standard builder.
    {"dxPSStyles, dxPSHFFunctions, dxPSAutoText", dxPSStylesInitialize, dxPSStylesFinalize},
    // The rich-edit link, registered for TRichEdit.
    {"dxPSRELnk", dxPSRELnkInitialize, dxPSRELnkFinalize},
    // The print, page setup and Define Print Styles dialogs behind the
    // entry points of the styles and the component printer, and a link's
    // date/time, page number and title dialogs.
    {"dxPSDialogs", dxPSDialogsInitialize, dxPSDialogsFinalize},
    // The Fill Effects dialog, which backgrounds open through their unit.
    {"dxFEFDlg", [] { dxSetShowFillEffectsProc(ShowFillEffectsDialog); }, [] { dxSetShowFillEffectsProc(nullptr); }},
    // The bar-based preview window last: its builders and its window class
    // are the ones registered last, so they are the ones used.
    // The standard window registers before the bar-based one, which the
    // printer then opens.
    {"dxPSPrVwStd", dxPSPrVwStdInitialize, dxPSPrVwStdFinalize},
    {"dxPSPrVwAdv", dxPSPrVwAdvInitialize, dxPSPrVwAdvFinalize},
    // The container link, its builder, producers and host cells, registered
    // for the container classes it prints; then the rich edit's producer.
    {"dxPSContainerLnk", dxPSContainerLnkInitialize, dxPSContainerLnkFinalize},
    {"dxPSRELnk (container producer)", dxPSRichEditProducerInitialize, dxPSRichEditProducerFinalize},
};
}  // namespace

void dxPSStartup() {
  if (GStarted) return;
  GStarted = true;
  for (const TUnitStep& S : Steps) S.Initialize();
}

void dxPSShutdown() {
  if (!GStarted) return;
  GStarted = false;
  for (auto It = std::rbegin(Steps); It != std::rend(Steps); ++It) It->Finalize();
  // Whatever services remain go newest first.
  TdxPSSingletonFactory::ReleaseInstance();
}

bool dxPSIsStarted() { return GStarted; }
