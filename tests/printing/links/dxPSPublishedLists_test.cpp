// The published names of every printing-engine class that form
// descriptions and the object inspector see, held against the lists the
// classes promise: a name missing here cannot be set from a description,
// and an unexpected one would be written into every stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/TypInfo.h"
#include "printing/core/dxBase.h"
#include "printing/core/dxBkGnd.h"
#include "printing/device/dxPrnPg.h"
#include "printing/explorer/dxPSExplorer.h"
#include "printing/links/dxPSCompositionLnk.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkDesignWnd.h"
#include "printing/links/dxPSPrVw.h"
#include "printing/links/dxPSRELnk.h"
#include "printing/styles/dxPSStyles.h"

namespace {

using TNames = std::vector<std::string>;

// Copies the names out in the order in which Properties() yields the entries. AddedNames and the
// ordered comparison in the first test both depend on that order, so nothing may be sorted here.
TNames PublishedNames(TClass AClass) {
  TNames Result;
  for (const TPropInfo* P : AClass->Properties()) Result.push_back(P->Name);
  return Result;
}

// The names a class publishes beyond those of Base, in declaration order.
TNames AddedNames(TClass AClass, TClass Base) {
  // Read once before the loop, because each name of AClass is looked up in it. The match is by
  // name alone: a property that AClass declares again under a name of Base is dropped like an
  // inherited one, and this result cannot show that it was republished.
  const TNames Inherited = PublishedNames(Base);
  TNames Result;
  // A linear search keeps the names in sequence and keeps repeats, which a set difference would
  // lose. With Base giving A, B and AClass giving A, B, D, C, the result is D, C.
  for (const std::string& N : PublishedNames(AClass))
    if (std::find(Inherited.begin(), Inherited.end(), N) == Inherited.end()) Result.push_back(N);
  return Result;
}

// Makes one readable line for a failure message. The set hands the names over sorted, so Font and
// Color come out as "Color, Font" whatever order they were published in.
std::string Join(const std::set<std::string>& Names) {
  std::string S;
  // The separator goes in front of a name, and only once S holds something, so there is no
  // trailing comma to remove.
  for (const std::string& N : Names) S += (S.empty() ? "" : ", ") + N;
  return S.empty() ? "(none)" : S;
}

// One row of the table that the tests walk. Expected must not repeat a name that Base publishes:
// AddedNames filters such a name out of the actual side, so it would be reported as not published.
// That is why the container link's row leaves out Color and Font.
struct TPublishedList {
  TClass Class;
  TClass Base;  // the names of Base are left out on both sides
  TNames Expected;
  // The default lets a row end after its three other values. Without the flag the two lists are
  // compared as sets, and the sequence in Expected is free.
  bool Ordered = false;  // the order is part of the promise
};

// Held against what the base link adds to TComponent. This row is not ordered, so a new name may
// be placed anywhere in the list.
const TNames LinkNames = {
    "Active", "AssignedFormatValues", "Caption", "Component", "DateFormat", "DateTime", "Description",
    "DesignerCaption", "DesignerHelpContext", "Index", "IsCurrentLink", "PageNumberFormat", "PrinterPage",
    "ReportDocument", "ReportTitle", "ReportTitleMode", "ReportTitleText", "ShowDesigner", "ShowPageFooter",
    "ShowPageHeader", "ShrinkToPageWidth", "StartPageIndex", "StorageName", "StyleManager", "TimeFormat",
    "OnChangeComponent", "OnDataSourceChanged", "OnDestroy", "OnCustomDrawPageHeader", "OnCustomDrawPageFooter",
    "OnCustomDrawReportLinkTitle", "OnFilterStyle", "OnMeasureReportLinkTitle",
    // Published by every link since the first stored forms, which carry
    // them: the report's colour and font (the container link's own list
    // names both) and the hiding of empty pages.
    "Color", "Font", "HideEmptyPages"};

// Shared by the header and footer rows, so a name published by just one of the two classes needs
// separate lists.
const TNames PageObjectNames = {"CenterTextAlignY", "CenterTitle", "Font",      "LeftTextAlignY",
                                "LeftTitle",        "RightTextAlignY", "RightTitle"};

// Used for both TdxPrinterPage and TdxReportLinkPrinterPage, each measured against TPersistent. A
// name added to only one of them fails that row, and adding it here would then fail the other.
const TNames PrinterPageNames = {
    "AutoSwapMargins", "Background", "CenterOnPageH", "CenterOnPageV", "DMPaper", "FitToPagesByTall",
    "FitToPagesByWide", "Footer", "GrayShading", "Header", "Margins", "MeasurementUnits", "MinMargins",
    "Orientation", "PageFooter", "PageHeader", "PageOrder", "PageSize", "PaperSource", "ReverseTitlesOnEvenPages",
    "ScaleFactor", "ScaleMode"};

const TNames BackgroundNames = {"BkColor", "Brush", "Mode", "Picture", "PictureMode"};
const TNames DocumentNames = {"Caption", "CreationDate", "Creator", "Description"};

// Builds the table anew on each call, so the StaticClass() calls run inside a test and not while
// the globals are being initialised. A newly published property needs its name in the matching row
// here, or in the shared list that row uses.
std::vector<TPublishedList> PublishedLists() {
  const TClass Component = TComponent::StaticClass();
  const TClass Persistent = TPersistent::StaticClass();
  // Link is the Class of one row and the Base of the rows for the derived links. A name gained or
  // lost by the base link is therefore reported once, in its own row, and the derived rows list
  // only their additions.
  const TClass Link = TBasedxReportLink::StaticClass();
  return {
      {TdxComponentPrinter::StaticClass(),
       Component,
       {"AutoUpdateDateTime",       "BeepAfterLongOperations",  "CurrentLink",
        "CustomizeDlgOptions",      "DateFormat",               "Explorer",
        "ExplorerStubLink",         "LongOperationTime",        "Options",
        "OverWriteExistingFiles",   "PageNumberFormat",         "PreviewOptions",
        "PrintTitle",               "TimeFormat",               "Version",
        "OnAddReportLink",          "OnAfterPreview",           "OnBeforeDesignReport",
        "OnBeforePreview",          "OnChangeComponent",        "OnChangeCurrentLink",
        "OnCustomDrawPage",         "OnCustomDrawPageHeader",   "OnCustomDrawPageFooter",
        "OnCustomDrawReportTitle",  "OnDeleteReportLink",       "OnDesignReport",
        "OnEndGenerateReport",      "OnStartGenerateReport",    "OnEndPrint",
        "OnFinalizePrintDlgData",   "OnInitializePrintDlgData", "OnGenerateReportProgress",
        "OnGetPrintTitle",          "OnMeasureReportTitle",     "OnNewPage",
        "OnPageSetup",              "OnPrintDeviceBusy",        "OnPrintDeviceError",
        "OnStartPrint",             "OnExportGetPageFileName",  "OnExportPrepareGraphic",
        "OnExportProgress",         "OnFilterComponent",        "OnGetSupportedComponents"},
       true},
      {Link, Component, LinkNames},
      {TdxRichEditReportLink::StaticClass(), Link, {"OnlySelected", "RichEditVersion"}},
      {TdxCompositionReportLink::StaticClass(),
       Link,
       {"Items", "ContinuousPageIndexes", "DesignerOptions", "OnBeforeBuildReport", "OnAfterBuildReport"}},
      {TdxCompositionLinkItem::StaticClass(), TCollectionItem::StaticClass(), {"ReportLink"}},
      // Color and Font come from the base link (see LinkNames).
      {TdxCustomContainerReportLink::StaticClass(),
       Link,
       {"ScaleFonts", "OptionsBehavior", "OptionsDesignerTabs", "OptionsPagination", "OptionsRefinements",
        "OptionsTransparent", "SupportedCustomDraw", "OnCustomDrawItem", "OnGetComponentCaption",
        "OnGetComponentReportLink", "OnInitializeItem", "OnInitializeItemOptionsPlace", "OnInitializeReportLink",
        "OnIsComponentProcessed"}},
      {TdxCustomContainerReportLinkOptionsBehavior::StaticClass(), Persistent, {"ConsumeExistingLinks"}},
      {TdxCustomContainerReportLinkOptionsDesignerTabs::StaticClass(),
       Persistent,
       {"AutoHideReportLinksIfEmpty", "Controls", "ReportLinks"}},
      {TdxCustomContainerReportLinkOptionsPagination::StaticClass(), Persistent, {"ControlDetails", "Controls"}},
      {TdxCustomContainerReportLinkOptionsRefinements::StaticClass(), Persistent, {"RootBorders"}},
      {TdxCustomContainerReportLinkOptionsTransparent::StaticClass(),
       Persistent,
       {"Containers", "Controls", "Graphics", "Root"}},
      {TdxCustomContainerReportLinkOptionsItemPlace::StaticClass(),
       Persistent,
       {"ExpandHeight", "ExpandWidth", "ShrinkHeight", "ShrinkWidth"}},
      {TdxReportTitle::StaticClass(),
       Persistent,
       {"AdjustOnReportScale", "Color", "Font", "Mode", "Text", "TextAlignX", "TextAlignY", "Transparent"}},
      {TdxPSReportDocument::StaticClass(), Persistent, DocumentNames},
      {TdxPSReportCompositionDocument::StaticClass(), Persistent, DocumentNames},
      {TdxPreviewOptions::StaticClass(),
       Persistent,
       {"EnableOptions", "Caption", "Height", "Left", "Top", "Width", "HelpFile", "HelpContext", "Icon",
        "RegistryPath", "SavePosition", "SaveZoomPosition", "ShowExplorer", "ThumbnailsOptions", "VisibleOptions",
        "WindowState"}},
      {TdxComponentPrinterThumbnailsOptions::StaticClass(), Persistent, {"Font", "ShowPageNumbers"}},
      {TdxPrinterPage::StaticClass(), Persistent, PrinterPageNames},
      {TdxReportLinkPrinterPage::StaticClass(), Persistent, PrinterPageNames},
      {TdxPageHeader::StaticClass(), Persistent, PageObjectNames},
      {TdxPageFooter::StaticClass(), Persistent, PageObjectNames},
      {TdxBackground::StaticClass(), Persistent, BackgroundNames},
      {TdxPageBackground::StaticClass(), Persistent, BackgroundNames},
      {TdxPointWrapper::StaticClass(), Persistent, {"X", "Y"}},
      {TdxRectWrapper::StaticClass(), Persistent, {"Left", "Top", "Right", "Bottom"}},
      {TCustomdxPSExplorer::StaticClass(), Component, {"FilterLink", "OnItemDataLoadError"}},
      {TdxSaver::StaticClass(), Component, {"Persistent"}},
      {TdxPSPrintStyle::StaticClass(),
       TBasedxPrintStyle::StaticClass(),
       {"OnAfterGenerating", "OnAfterPrinting", "OnBeforeGenerating", "OnBeforePrinting"}},
  };
}

TEST(PublishedLists, EveryClassPublishesExactlyItsList) {
  for (const TPublishedList& L : PublishedLists()) {
    // Adds the class name to failures raised during this pass of the loop; the messages below give
    // only property names.
    SCOPED_TRACE(L.Class->ClassName());
    const TNames Actual = AddedNames(L.Class, L.Base);
    const std::set<std::string> Have(Actual.begin(), Actual.end());
    const std::set<std::string> Want(L.Expected.begin(), L.Expected.end());
    // The sets fold repeats together, so a name typed twice would otherwise go unnoticed: X, Y, X
    // has three entries but a set of two. Being an ASSERT, it ends the whole test, and the rows
    // after it are not checked.
    ASSERT_EQ(Want.size(), L.Expected.size()) << "the list names something twice";
    std::set<std::string> Missing, Unexpected;
    // std::set_difference needs both ranges sorted, which the sets provide. With X, Y wanted and
    // X, Z published, Missing receives Y and the call below puts Z in Unexpected.
    std::set_difference(Want.begin(), Want.end(), Have.begin(), Have.end(), std::inserter(Missing, Missing.end()));
    std::set_difference(Have.begin(), Have.end(), Want.begin(), Want.end(),
                        std::inserter(Unexpected, Unexpected.end()));
    EXPECT_TRUE(Missing.empty()) << "not published: " << Join(Missing);
    EXPECT_TRUE(Unexpected.empty()) << "published beyond the list: " << Join(Unexpected);
    // Order is compared only when the names agree; otherwise the same difference would be reported
    // a second time as a mismatch of two long lists.
    if (L.Ordered && Missing.empty() && Unexpected.empty()) {
      EXPECT_EQ(Actual, L.Expected);
    }
  }
}

// An event is published as a writable method, so that a description can
// name its handler.
TEST(PublishedLists, EventsArePublishedAsEvents) {
  for (const TPublishedList& L : PublishedLists()) {
    // Walks Properties() directly instead of AddedNames, so names shared with Base are not
    // filtered out before the check.
    for (const TPropInfo* P : L.Class->Properties()) {
      // Events are recognised by spelling: "On" followed by a capital. The third letter matters,
      // since OnlySelected of the rich edit link also starts with "On" but goes on with a small l
      // and is skipped. The size test comes first so that Name[2] exists, and the cast is needed
      // because std::isupper is undefined for negative char values.
      const bool LooksLikeEvent =
          P->Name.size() > 2 && P->Name.compare(0, 2, "On") == 0 && std::isupper(static_cast<unsigned char>(P->Name[2]));
      if (!LooksLikeEvent) continue;
      SCOPED_TRACE(std::string(L.Class->ClassName()) + "." + std::string(P->Name));
      // Both checks are EXPECTs, so a property that fails the first is still tested for the
      // second, and the loop goes on to the remaining names.
      EXPECT_EQ(P->Kind(), tkMethod);
      EXPECT_TRUE(P->Writable());
    }
  }
}

// The design window publishes its form's Caption again, with its own
// stored rule (left out while it is the default "Format Report").
TEST(PublishedLists, TheDesignWindowRepublishesItsCaption) {
  const TPropInfo* Caption = TAbstractdxReportLinkDesignWindow::StaticClass()->FindProperty("Caption");
  // Must stop the test here, as the lines below dereference the pointer.
  ASSERT_NE(Caption, nullptr);
  // Finding the name is not enough, because an inherited Caption could be found too. The declaring
  // class tells the two cases apart.
  EXPECT_EQ(Caption->Declarer, TAbstractdxReportLinkDesignWindow::StaticClass());
  // Checks only that a stored rule is attached; the function is not called, so its answer for the
  // default caption is not tested here.
  EXPECT_TRUE(Caption->StoredFn != nullptr);
}

}  // namespace
