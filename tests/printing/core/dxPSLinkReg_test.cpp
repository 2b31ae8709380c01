/*
 * Exercises the global registries that decide which report link, designer, preview window,
 * explorer class or data reader serves a given class. The small classes declared here mostly carry
 * nothing but class metadata, because the lookups take and return class references that can be
 * compared directly. Registrations live outside the fixture, so what one test adds stays visible
 * until it is unregistered, and the order of the Register calls is often the very thing being
 * checked. Later tests cover the nested hourglass cursor, the component providers with their
 * lifetimes, the run-time provider's list of printable components, and the explorer's image list.
 */
#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ClassRegistry.h"
#include "printing/links/dxPSComponentsProvider.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "platform/gdi/ImageList.h"
#include "printing/core/dxPSUtl.h"

namespace {

class TLinkRich : public TBasedxReportLink {
  SX_CLASS(TLinkRich, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};
class TLinkContainer : public TBasedxReportLink {
  SX_CLASS(TLinkContainer, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};
class TLinkControl : public TBasedxReportLink {
  SX_CLASS(TLinkControl, TBasedxReportLink)
public:
  using TBasedxReportLink::TBasedxReportLink;
};
class TDesigner : public TObject {
  SX_CLASS(TDesigner, TObject)
};

class LinkRegistryTest : public pstest::PrintingFormTest {
protected:
  // Links and preview window classes are held globally, so they are dropped after each test while
  // the base fixture is still up. A leftover entry would change the counts and the
  // first-registered choices of the next test.
  void TearDown() override {
    UnregisterAllReportLinks();
    UnregisterAllPreviewWindowClasses();
    pstest::PrintingFormTest::TearDown();
  }
};

TEST_F(LinkRegistryTest, ExactRegistrationWinsOverAncestors) {
  // The order is deliberate. TButton descends from TWinControl, whose link is registered first, so
  // a search that took the first matching ancestor would give TLinkContainer for a button instead
  // of TLinkRich.
  RegisterReportLink(TLinkContainer::StaticClass(), TWinControl::StaticClass(), nullptr);
  RegisterReportLink(TLinkRich::StaticClass(), TButton::StaticClass(), TDesigner::StaticClass());
  RegisterReportLink(TLinkControl::StaticClass(), TControl::StaticClass(), nullptr);
  const std::pair<TClass, TClass> Cases[] = {
      {TButton::StaticClass(), TLinkRich::StaticClass()},
      {TWinControl::StaticClass(), TLinkContainer::StaticClass()},
      // Two ancestors served, neither exact: the one registered first.
      {TCustomControl::StaticClass(), TLinkContainer::StaticClass()},
      {TGraphicControl::StaticClass(), TLinkControl::StaticClass()},
      {TComponent::StaticClass(), nullptr},
      {nullptr, nullptr},
  };
  for (const auto& [Component, Link] : Cases) EXPECT_EQ(FindReportLinkClass(Component), Link);
  EXPECT_EQ(FindDesignerClass(TLinkRich::StaticClass()), TDesigner::StaticClass());
  EXPECT_EQ(FindDesignerClassOfComponentClass(TButton::StaticClass()), TDesigner::StaticClass());
  // TWinControl does resolve to a link, TLinkContainer, but that one was registered with a null
  // designer, so the designer lookup gives null as well.
  EXPECT_EQ(FindDesignerClassOfComponentClass(TWinControl::StaticClass()), nullptr);
  TButton Button(nullptr);
  EXPECT_TRUE(IsSupportedComponent(&Button));
  EXPECT_FALSE(IsSupportedComponent(nullptr));
  // Support is judged by the link the lookup picks. The button is also a TWinControl, yet
  // TLinkContainer is refused because the exact entry for TButton leads to TLinkRich.
  EXPECT_TRUE(TBasedxReportLink::SupportsComponent(TLinkRich::StaticClass(), &Button));
  EXPECT_FALSE(TBasedxReportLink::SupportsComponent(TLinkContainer::StaticClass(), &Button));
}

TEST_F(LinkRegistryTest, ARegistrationWithoutComponentNeverMatches) {
  // A null component class is accepted and counted as a registration, but it is no wildcard:
  // looking up TButton still finds nothing.
  RegisterReportLink(TLinkControl::StaticClass(), nullptr, nullptr);
  EXPECT_EQ(FindReportLinkClass(TButton::StaticClass()), nullptr);
  EXPECT_EQ(ReportLinkRegCount(), 1);
}

TEST_F(LinkRegistryTest, TwiceIsOnceAndUnregisteringFreesTheStreamingName) {
  RegisterReportLink(TLinkRich::StaticClass(), TButton::StaticClass(), nullptr);
  RegisterReportLink(TLinkRich::StaticClass(), TButton::StaticClass(), nullptr);
  EXPECT_EQ(ReportLinkRegCount(), 1);
  EXPECT_EQ(GetClass("TLinkRich"), TLinkRich::StaticClass());
  // One link class now serves two component classes and shares a single streaming name. Removing
  // the TButton entry must leave the name in place; it goes with the second removal, when no entry
  // uses the class any more.
  RegisterReportLink(TLinkRich::StaticClass(), TWinControl::StaticClass(), nullptr);
  UnregisterReportLink(TLinkRich::StaticClass(), TButton::StaticClass(), nullptr);
  EXPECT_EQ(GetClass("TLinkRich"), TLinkRich::StaticClass()) << "another registration still uses it";
  UnregisterReportLink(TLinkRich::StaticClass(), TWinControl::StaticClass(), nullptr);
  EXPECT_EQ(GetClass("TLinkRich"), nullptr);
  EXPECT_EQ(ReportLinkRegCount(), 0);
}

class TStdWindow : public TObject {
  SX_CLASS(TStdWindow, TObject)
};
class TBarWindow : public TObject {
  SX_CLASS(TBarWindow, TObject)
};

TEST_F(LinkRegistryTest, TheLastPreviewWindowClassOpens) {
  EXPECT_EQ(CurrentPreviewWindowClass(), nullptr);
  RegisterPreviewWindowClass(TStdWindow::StaticClass());
  RegisterPreviewWindowClass(TBarWindow::StaticClass());
  // Registering a known class again neither adds an entry nor moves it to the end. After Std, Bar,
  // Std the list is still Std, Bar, so the count is 2 and Bar stays current.
  RegisterPreviewWindowClass(TStdWindow::StaticClass());
  EXPECT_EQ(PreviewWindowClassCount(), 2);
  EXPECT_EQ(CurrentPreviewWindowClass(), TBarWindow::StaticClass());
  // Null stands for the current class, so Bar is removed and Std, registered before it, becomes
  // current again.
  UnregisterPreviewWindowClass(nullptr);
  EXPECT_EQ(CurrentPreviewWindowClass(), TStdWindow::StaticClass());
  UnregisterPreviewWindowClass(TStdWindow::StaticClass());
  EXPECT_EQ(PreviewWindowClassCount(), 0);
  UnregisterPreviewWindowClass(nullptr);  // nothing left: no error
}

class TReaderOld : public TObject {
  SX_CLASS(TReaderOld, TObject)
};
class TReaderNew : public TObject {
  SX_CLASS(TReaderNew, TObject)
};

// Each factory has its own way to choose among several classes: the tree container takes the last
// registered, the tree builder the first, and the reader the earliest one that accepts the storage
// version.
TEST_F(LinkRegistryTest, FactoriesChooseByTheirRules) {
  PSExplorerTreeContainerFactory()->Register(TStdWindow::StaticClass());
  PSExplorerTreeContainerFactory()->Register(TBarWindow::StaticClass());
  EXPECT_EQ(PSExplorerTreeContainerFactory()->DefaultExplorerTreeContainerClass(), TBarWindow::StaticClass());
  PSExplorerTreeBuilderFactory()->Register(TStdWindow::StaticClass());
  PSExplorerTreeBuilderFactory()->Register(TBarWindow::StaticClass());
  EXPECT_EQ(PSExplorerTreeBuilderFactory()->CurrentExplorerTreeBuilderClass(), TStdWindow::StaticClass());
  EXPECT_EQ(CurrentDataReaderClass(), nullptr);
  PSReaderFactory()->Register(TReaderOld::StaticClass());
  PSReaderFactory()->Register(TReaderNew::StaticClass());
  EXPECT_EQ(CurrentDataReaderClass(), TReaderOld::StaticClass()) << "the earliest that supports the version";
  // The callback refuses every version, so the search passes over TReaderOld and settles on
  // TReaderNew although it was registered later.
  dxSetSupportsStorageVersion(TReaderOld::StaticClass(), [](Integer) { return false; });
  EXPECT_EQ(CurrentDataReaderClass(), TReaderNew::StaticClass());
  // Takes the refusing callback off the class again, so that it does not outlast the test.
  dxSetSupportsStorageVersion(TReaderOld::StaticClass(), nullptr);
}

TEST_F(LinkRegistryTest, HourglassNests) {
  Screen->SetCursor(crDefault);
  // A hide without a show must not push the nesting below zero. If it went to -1, the two shows
  // would reach only 1, and the next single hide would already restore the default cursor, failing
  // the check after it.
  HideHourglass();
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  ShowHourglass();
  ShowHourglass();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  HideHourglass();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  HideHourglass();
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

class TOtherProvider : public TAbstractdxPSComponentsProvider {
  SX_CLASS(TOtherProvider, TAbstractdxPSComponentsProvider)
public:
  // Instances are made by the registry from a class reference, so the test has no object to watch
  // and counts constructions and destructions in statics instead. TDerivedProvider runs the same
  // constructor and destructor and is included in both counters.
  TOtherProvider() { ++Made; }
  ~TOtherProvider() override { ++Freed; }
  static int Made, Freed;
};
int TOtherProvider::Made = 0;
int TOtherProvider::Freed = 0;
class TDerivedProvider : public TOtherProvider {
  SX_CLASS(TDerivedProvider, TOtherProvider)
public:
  TDerivedProvider() = default;
};

TEST_F(LinkRegistryTest, ProvidersAreOnePerExactClass) {
  // The counters are static and keep their values if the test runs again in the same process.
  TOtherProvider::Made = TOtherProvider::Freed = 0;
  RegisterComponentsProvider(TOtherProvider::StaticClass());
  RegisterComponentsProvider(TOtherProvider::StaticClass());
  RegisterComponentsProvider(TDerivedProvider::StaticClass());
  // Three registrations make two objects: the repeated TOtherProvider is ignored, while
  // TDerivedProvider counts as a class of its own despite its base being present.
  EXPECT_EQ(TOtherProvider::Made, 2);
  EXPECT_EQ(dxPSComponentProvidersFactory()->Count(), 2);
  EXPECT_EQ(dxPSComponentProvidersFactory()->IndexOf(TDerivedProvider::StaticClass()), 1);
  UnregisterComponentsProvider(TOtherProvider::StaticClass());
  // The second removal finds nothing and frees nothing, so Freed stays at 1. Registering
  // afterwards builds a new object, which brings Made to 3.
  UnregisterComponentsProvider(TOtherProvider::StaticClass());
  EXPECT_EQ(TOtherProvider::Freed, 1);
  RegisterComponentsProvider(TOtherProvider::StaticClass());
  EXPECT_EQ(TOtherProvider::Made, 3);
  // Two providers are alive here, the derived one and the one made again, so Freed goes from 1 to
  // 3.
  TdxPSComponentProvidersFactory::ReleaseInstance();
  EXPECT_EQ(TOtherProvider::Freed, 3) << "releasing the factory frees every provider";
  TStringList L;
  EXPECT_THROW(TAbstractdxPSComponentsProvider().GetComponents(nullptr, nullptr, &L), EAbstractError);
}

TEST_F(LinkRegistryTest, RunTimeProviderOffersTheOwnersSupportedComponents) {
  RegisterReportLink(TLinkRich::StaticClass(), TButton::StaticClass(), nullptr);
  auto* Form = new TForm(App.get());
  Form->SetName("Form1");
  auto* Printer = new TdxComponentPrinter(Form);
  auto* B1 = new TButton(Form);
  B1->SetName("Button1");
  auto* B2 = new TButton(Form);
  B2->SetName("Button2");
  auto* E = new TEdit(Form);
  E->SetName("Edit1");
  auto* Link = new TLinkRich(Form);
  // Button2 already has a link on this printer, so it is not offered again. The edit is left out
  // too, because only TButton is registered and TEdit does not descend from it. That leaves
  // Button1.
  Link->SetComponent(B2);
  Link->SetComponentPrinter(Printer);
  TdxPSRunTimeComponentsProvider Provider;
  TStringList L;
  Provider.GetComponents(Printer, nullptr, &L);
  ASSERT_EQ(L.GetCount(), 1);
  EXPECT_EQ(L[0], "Button1");
  // The string list carries the item as a plain object pointer and does not free it, so the caller
  // casts it back and deletes it.
  auto* Item = static_cast<TdxComponentItem*>(L.GetObjects(0));
  EXPECT_EQ(Item->Component, B1);
  EXPECT_EQ(Item->Description, "");
  delete Item;

  // The printer's filter renames or refuses.
  struct TFilter : TObject {
    // Component, caption, description and acceptance all come in by reference, so what the handler
    // writes is what ends up in the list: "Button1" is offered as "Print Button1".
    void Filter(TObject*, TComponent*& C, AnsiString& Caption, AnsiString& Description, bool& Accept) {
      Caption = "Print " + C->GetName();
      Description = "a button";
      Accept = C->GetName() != "Refused";
    }
  } F;
  Printer->OnFilterComponent = TdxOnFilterComponentEvent(&F, &TFilter::Filter);
  TStringList L2;
  Provider.GetComponents(Printer, TLinkRich::StaticClass(), &L2);
  ASSERT_EQ(L2.GetCount(), 1);
  EXPECT_EQ(L2[0], "Print Button1");
  Item = static_cast<TdxComponentItem*>(L2.GetObjects(0));
  EXPECT_EQ(Item->Caption, "Print Button1");
  EXPECT_EQ(Item->Description, "a button");
  delete Item;
  // The form owns the printer, the controls and the link, so this frees them all. It happens while
  // F, which the printer's event points to, is still in scope.
  delete Form;
}
// The explorer's images: both folder icons and both item bitmaps, built once
// and gone at shutdown.
TEST_F(LinkRegistryTest, ExplorerImagesHoldFoldersAndItems) {
  TCustomImageList* L = PSExplorerImages();
  ASSERT_NE(L, nullptr);
  // A second call hands back the same list, not a rebuilt one.
  EXPECT_EQ(PSExplorerImages(), L);
  const TdxPSExplorerImageIndexes& I = PSExplorerImageIndexes();
  EXPECT_EQ(I.Folder, 0);
  EXPECT_EQ(I.OpenFolder, 1);
  EXPECT_EQ(I.Item, 2);
  EXPECT_EQ(I.InvalidItem, 3);
  EXPECT_EQ(L->Count(), 4);
  EXPECT_EQ(L->GetWidth(), ShellSmallImages()->GetWidth());
  dxPSStartup();
  // Shutdown frees the images, so L must not be used after this line. Asking for the indexes
  // builds a new list, which is why the test has to free it at the end.
  dxPSShutdown();
  EXPECT_EQ(PSExplorerImageIndexes().Item, 2) << "made again on first use";
  FreePSExplorerImages();
}
}  // namespace
