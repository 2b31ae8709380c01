// dxPSContainerLnk.h — the container report link: a form, a panel, a scroll
// box, a page control or one of its sheets printed as it looks. A builder
// per container level walks the children; a producer per control kind,
// chosen by the control's class, turns each control into a data item (or,
// for a windowed control with children, a host cell with a nested
// builder); an item definition per item keeps the control, its item, its
// place options and its page-break candidates.
//
// Ownership: the link owns its option objects, its definitions, its
// producer cache and its lists (which name components it only refers to,
// free-notified). Builders live for one container level of one build.
// Producers are cached per link until the link goes.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSReportCells.h"

class TTreeNodes;
class TTreeNode;
class TdxCustomContainerReportLink;
class TdxPSCustomProducer;
class TdxPSContainerBuilder;
class TdxPSCustomContainerItemDefinition;

SX_ENUM(TdxPSReportLinkProcessingStage, psBefore, psAfter)

// --- options ---

class TdxCustomContainerReportLinkOptions : public TPersistent {
  SX_CLASS(TdxCustomContainerReportLinkOptions, TPersistent)
public:
  explicit TdxCustomContainerReportLinkOptions(TdxCustomContainerReportLink* ALink = nullptr) : FReportLink(ALink) {}
  virtual void RestoreDefaults() {}
  TdxCustomContainerReportLink* GetReportLink() const { return FReportLink; }

protected:
  // Marks the link modified.
  void Changed();
  void SetFlag(bool& AField, bool AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  TdxCustomContainerReportLink* FReportLink;
};

class TdxCustomContainerReportLinkOptionsBehavior : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsBehavior, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsBehavior(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsBehavior>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override { FConsumeExistingLinks = true; }
  bool GetConsumeExistingLinks() const { return FConsumeExistingLinks; }
  void SetConsumeExistingLinks(bool V) { SetFlag(FConsumeExistingLinks, V); }

private:
  bool FConsumeExistingLinks = true;
};

class TdxCustomContainerReportLinkOptionsDesignerTabs : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsDesignerTabs, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsDesignerTabs(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsDesignerTabs>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override { FAutoHideReportLinksIfEmpty = FControls = FReportLinks = true; }
  bool GetAutoHideReportLinksIfEmpty() const { return FAutoHideReportLinksIfEmpty; }
  void SetAutoHideReportLinksIfEmpty(bool V) { SetFlag(FAutoHideReportLinksIfEmpty, V); }
  bool GetControls() const { return FControls; }
  void SetControls(bool V) { SetFlag(FControls, V); }
  bool GetReportLinks() const { return FReportLinks; }
  void SetReportLinks(bool V) { SetFlag(FReportLinks, V); }

private:
  bool FAutoHideReportLinksIfEmpty = true, FControls = true, FReportLinks = true;
};

class TdxCustomContainerReportLinkOptionsPagination : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsPagination, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsPagination(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsPagination>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override { FControlDetails = FControls = true; }
  bool GetControlDetails() const { return FControlDetails; }
  void SetControlDetails(bool V) { SetFlag(FControlDetails, V); }
  bool GetControls() const { return FControls; }
  void SetControls(bool V) { SetFlag(FControls, V); }

private:
  bool FControlDetails = true, FControls = true;
};

class TdxCustomContainerReportLinkOptionsRefinements : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsRefinements, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsRefinements(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsRefinements>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override { FRootBorders = false; }
  bool GetRootBorders() const { return FRootBorders; }
  void SetRootBorders(bool V) { SetFlag(FRootBorders, V); }

private:
  bool FRootBorders = false;
};

class TdxCustomContainerReportLinkOptionsTransparent : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsTransparent, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsTransparent(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsTransparent>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override {
    FContainers = FControls = FRoot = true;
    FGraphics = false;
  }
  bool GetContainers() const { return FContainers; }
  void SetContainers(bool V) { SetFlag(FContainers, V); }
  bool GetControls() const { return FControls; }
  void SetControls(bool V) { SetFlag(FControls, V); }
  bool GetGraphics() const { return FGraphics; }
  void SetGraphics(bool V) { SetFlag(FGraphics, V); }
  bool GetRoot() const { return FRoot; }
  void SetRoot(bool V) { SetFlag(FRoot, V); }

private:
  bool FContainers = true, FControls = true, FGraphics = false, FRoot = true;
};

// The place options of one item definition (not of the link).
class TdxCustomContainerReportLinkOptionsItemPlace : public TdxCustomContainerReportLinkOptions {
  SX_CLASS(TdxCustomContainerReportLinkOptionsItemPlace, TdxCustomContainerReportLinkOptions)
public:
  explicit TdxCustomContainerReportLinkOptionsItemPlace(TdxCustomContainerReportLink* ALink = nullptr)
      : TdxCustomContainerReportLinkOptions(ALink) {}
  static void Published(TPublished<TdxCustomContainerReportLinkOptionsItemPlace>& P);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override { FExpandHeight = FExpandWidth = FShrinkHeight = FShrinkWidth = false; }
  bool HasHorzResizing() const { return FExpandWidth || FShrinkWidth; }
  bool HasVertResizing() const { return FExpandHeight || FShrinkHeight; }
  // Bit 0 ExpandHeight, 1 ExpandWidth, 2 ShrinkHeight, 3 ShrinkWidth.
  Integer GetData() const;
  void SetData(Integer AValue);
  // Four bytes (the bits above).
  void ReadData(TStream* AStream);
  void WriteData(TStream* AStream);

  bool GetExpandHeight() const { return FExpandHeight; }
  void SetExpandHeight(bool V) { SetFlag(FExpandHeight, V); }
  bool GetExpandWidth() const { return FExpandWidth; }
  void SetExpandWidth(bool V) { SetFlag(FExpandWidth, V); }
  bool GetShrinkHeight() const { return FShrinkHeight; }
  void SetShrinkHeight(bool V) { SetFlag(FShrinkHeight, V); }
  bool GetShrinkWidth() const { return FShrinkWidth; }
  void SetShrinkWidth(bool V) { SetFlag(FShrinkWidth, V); }

private:
  bool FExpandHeight = false, FExpandWidth = false, FShrinkHeight = false, FShrinkWidth = false;
};

// --- hosts, definitions, iterators ---

// The cell that stands for a windowed control: its children are the
// control's items and the hosts of its windowed children.
class TdxReportWinControlHost : public TdxReportCell {
  SX_CLASS(TdxReportWinControlHost, TdxReportCell)
public:
  using TdxReportCell::TdxReportCell;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;
  // The first data item made for a component, else the first child cell
  // made for one.
  virtual TdxReportVisualItem* GetControlItem();
};

// The cell that takes the cells of another report link.
class TdxReportNativePrintableControlHost : public TdxReportWinControlHost {
  SX_CLASS(TdxReportNativePrintableControlHost, TdxReportWinControlHost)
public:
  using TdxReportWinControlHost::TdxReportWinControlHost;
  TdxReportVisualItem* GetControlItem() override { return CellCount() ? Cells(0) : nullptr; }
};

class TdxPSCustomContainerItemDefinition : public TPersistent {
  SX_CLASS(TdxPSCustomContainerItemDefinition, TPersistent)
public:
  TdxPSCustomContainerItemDefinition() = default;
  ~TdxPSCustomContainerItemDefinition() override;
  virtual void AddDelimitersHorz(TIntegers&) {}
  virtual void AddDelimitersVert(TIntegers&) {}
  // The item that place options resize, and the one they measure.
  virtual TdxReportVisualItem* SizeChangeReportItem() { return ReportItem; }
  virtual TdxReportVisualItem* SizeMeasureReportItem() { return ReportItem; }
  virtual void Create(TdxCustomContainerReportLink* ALink, TdxReportVisualItem* AItem, TComponent* AComponent);
  TdxCustomContainerReportLinkOptionsPagination* OptionsPagination();

  TdxCustomContainerReportLink* ReportLink = nullptr;
  TComponent* Component = nullptr;
  TdxReportVisualItem* ReportItem = nullptr;  // the report cells'
  std::unique_ptr<TdxCustomContainerReportLinkOptionsItemPlace> OptionsPlace;
};

class TdxPSContainerControlDefinition : public TdxPSCustomContainerItemDefinition {
  SX_CLASS(TdxPSContainerControlDefinition, TdxPSCustomContainerItemDefinition)
public:
  void AddDelimitersHorz(TIntegers& AList) override;
  void AddDelimitersVert(TIntegers& AList) override;
};

class TdxPSContainerWinControlDefinition : public TdxPSContainerControlDefinition {
  SX_CLASS(TdxPSContainerWinControlDefinition, TdxPSContainerControlDefinition)
public:
  TdxReportVisualItem* SizeChangeReportItem() override;
};

class TdxPSContainerDefinition : public TdxPSContainerWinControlDefinition {
  SX_CLASS(TdxPSContainerDefinition, TdxPSContainerWinControlDefinition)
public:
  TdxReportVisualItem* SizeMeasureReportItem() override { return SizeChangeReportItem(); }
};

class TdxPSNativePrintableControlDefinition : public TdxPSContainerWinControlDefinition {
  SX_CLASS(TdxPSNativePrintableControlDefinition, TdxPSContainerWinControlDefinition)
public:
  void AddDelimitersHorz(TIntegers& AList) override;
  void AddDelimitersVert(TIntegers& AList) override;
  // Takes the other link's candidates and report size, offset by the
  // control's place in the root container.
  void GetData(TBasedxReportLink* ALink);
  TIntegers DelimitersHorz, DelimitersVert;
  TPoint ReportDimension{};
};

// The iterators of a container's children.
class TdxPSWinControlIterator : public TObject {
  SX_CLASS(TdxPSWinControlIterator, TObject)
public:
  TdxPSWinControlIterator() = default;
  explicit TdxPSWinControlIterator(TWinControl* AControl) : FControl(AControl) {}
  virtual TControl* GetControl(Integer AIndex);
  virtual Integer GetControlCount();
  void GoBeforeBOF() { FCounter = -1; }
  void GoBeyondEOF() { FCounter = GetControlCount(); }
  bool IsBOF() { return FCounter < 1; }
  bool IsEOF() { return FCounter + 1 >= GetControlCount(); }
  TControl* Next();
  TControl* Prev();
  TWinControl* GetContainer() const { return FControl; }
  void SetContainer(TWinControl* A) { FControl = A; }

protected:
  TWinControl* FControl = nullptr;
  Integer FCounter = -1;
};

// Only the active page of a page control.
class TdxPSPageControlIterator : public TdxPSWinControlIterator {
  SX_CLASS(TdxPSPageControlIterator, TdxPSWinControlIterator)
public:
  using TdxPSWinControlIterator::TdxPSWinControlIterator;
  TControl* GetControl(Integer AIndex) override;
  Integer GetControlCount() override;
};

// --- builders ---

class TdxPSContainerBuilder : public TdxCustomClassMapItem {
  SX_CLASS(TdxPSContainerBuilder, TdxCustomClassMapItem)
public:
  TdxPSContainerBuilder() = default;
  ~TdxPSContainerBuilder() override;
  static TClass PairClass() { return ContainerClass(); }
  static TClass ContainerClass() { return TWinControl::StaticClass(); }
  virtual TdxReportCell* CreateHost();
  virtual TdxReportCell* GetParentHost();
  virtual bool HasAvailableChildren(TControl* AContainer);
  virtual void InitializeHost();
  virtual void InitializeItem(TdxReportVisualItem* AItem);
  virtual void Create(TdxCustomContainerReportLink* ALink, TWinControl* AContainer, TdxReportCell* AParentHost,
                      TdxPSContainerBuilder* AParentBuilder);
  virtual TdxReportCell* Build();

  // One data item for AControl in AParent (the host when nil).
  TdxReportVisualItem* CreateItem(TControl* AControl, TdxReportCell* AParent = nullptr);
  TdxCustomContainerReportLink* ReportLink = nullptr;
  TWinControl* Container = nullptr;
  TdxPSContainerBuilder* ParentBuilder = nullptr;
  TdxReportCell* ParentHost = nullptr;
  TdxReportCell* Host = nullptr;
  TControl* CurrentControl = nullptr;

private:
  void Progress(Integer ADone, Integer ATotal);
};

// --- factories ---

class TdxPSContainerBuilderFactory : public TdxCustomClassMaps {
  SX_PS_SINGLETON(TdxPSContainerBuilderFactory, TdxCustomClassMaps)
public:
  using TdxCustomClassMaps::TdxCustomClassMaps;
  TClass BuilderClass(TClass AControlClass) const { return PairByClass(AControlClass); }
};

class TdxPSContainerItemProducerFactory : public TdxCustomClassMaps {
  SX_PS_SINGLETON(TdxPSContainerItemProducerFactory, TdxCustomClassMaps)
public:
  using TdxCustomClassMaps::TdxCustomClassMaps;
  // The producer class for AComponent (see the link's GetProducer).
  TClass ProducerClass(TdxCustomContainerReportLink* ALink, TComponent* AComponent, bool AIsRoot);
};

class TdxPSNativePrintableControlProducerFactory : public TdxCustomClassMaps {
  SX_PS_SINGLETON(TdxPSNativePrintableControlProducerFactory, TdxCustomClassMaps)
public:
  using TdxCustomClassMaps::TdxCustomClassMaps;
};

// Helper producers, registered under the producer class they stand in for.
class TdxPSProducerHelperFactory : public TdxCustomClassMaps {
  SX_PS_SINGLETON(TdxPSProducerHelperFactory, TdxCustomClassMaps)
public:
  using TdxCustomClassMaps::TdxCustomClassMaps;
  // The helper registered exactly for AProducerClass, or nil.
  TClass HelperFor(TClass AProducerClass) const;
};

TdxPSContainerBuilderFactory* PSContainerBuilderFactory();
TdxPSContainerItemProducerFactory* PSContainerItemProducerFactory();
TdxPSNativePrintableControlProducerFactory* PSNativePrintableControlProducerFactory();
TdxPSProducerHelperFactory* PSProducerHelperFactory();

// --- design trees ---

// The object of one node of a design tree: the component it stands for and
// its check state (0 unchecked, 1 checked, 2 grayed).
class TdxNodeObject : public TObject {
  SX_CLASS(TdxNodeObject, TObject)
public:
  AnsiString Caption;
  TComponent* Component = nullptr;
  Integer State = 0;
};

// Frees the node objects of every node of ANodes (not the nodes).
void dxFreeNodeObjects(TTreeNodes* ANodes);
// The node object of ANode, or nil.
TdxNodeObject* dxNodeObject(TTreeNode* ANode);
// A design-tree caption: 256 characters or more are cut to 252 and "...",
// single "&" are dropped and "&&" becomes "&".
AnsiString dxDesignNodeCaption(const AnsiString& ACaption);

// The check rules of the design window's two trees (the controls tree,
// whose unchecked nodes are excluded, and the hidden-controls tree, whose
// unchecked nodes are hidden).
// Loads the tree from the link, grays every checked node that has a
// descendant not checked, and expands the root one level.
void dxContainerTreeLoad(TdxCustomContainerReportLink* ALink, TTreeNodes* ANodes, bool AHiddenTree);
// A click on the node's check or Space: checked becomes unchecked, anything
// else checked; descendants follow and ancestors are re-evaluated. False
// (nothing changes) for a node whose component is not editable.
bool dxContainerTreeToggle(TdxCustomContainerReportLink* ALink, TTreeNode* ANode, bool AHiddenTree);
// Gives ANode's descendants (and ANode itself when AIncludeNode) the state
// AState (1 checked, 0 unchecked) and re-evaluates the ancestors: "Check
// All" on the root, "Check All Children" and "Uncheck All Children".
void dxContainerTreeApply(TdxCustomContainerReportLink* ALink, TTreeNode* ANode, Integer AState, bool AHiddenTree,
                          bool AIncludeNode);

// --- the link ---

using TdxContainerCustomDrawItemEvent =
    TEvent<void(TdxCustomContainerReportLink* Sender, TCanvas* ACanvas, TAbstractdxReportCellData* AnItem,
                TComponent* AComponent, bool& ADone)>;

class TdxCustomContainerReportLink : public TBasedxReportLink {
  SX_CLASS(TdxCustomContainerReportLink, TBasedxReportLink)
public:
  explicit TdxCustomContainerReportLink(TComponent* AOwner);
  ~TdxCustomContainerReportLink() override;
  static void Published(TPublished<TdxCustomContainerReportLink>& P);
  void Assign(TPersistent* Source) override;

  // Overrides of the link base.
  void ConstructReport(TdxReportCells* ACells) override;
  void ConvertCoords() override;
  void GetBreakCandidates(TdxReportCells* ACells, TIntegers& AHorzList, TIntegers& AVertList) override;
  bool CanBeAggregated() override { return false; }
  bool CanHideEmptyPages() override { return true; }
  void SetComponent(TComponent* Value) override;
  void RestoreDefaults() override;
  bool IsSupportedCustomDraw(TAbstractdxReportCellData* AItem) override;
  void CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas, const TRect& ABoundsRect,
                      const TRect& AClientRect, bool& ADone) override;
  void GetImageLists(TdxPSGetImageListProc AProc, void* AData) override;
  // The designer (its own unit): the registered one, else the container
  // design window for a form; the aggregated links know this link while
  // it runs and again after its changes are applied.
  TClass GetDesignerClass() override;
  void NotifyPrinterBeforeDesign() override;
  void NotifyPrinterDesignReport(bool ADone) override;
  void DoDesignerApplied(TObject* Sender) override;
  void SetAggregatedLinksReferences(bool ASet);

  // Virtual operations introduced, in slot order.
  virtual void BeforeConstruct();
  virtual void AfterConstruct();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual TdxNodeObject* CreateNodeObject(TComponent* AComponent, bool AChecked);
  virtual bool IsComponentEditable(TComponent* AComponent);
  virtual void LoadControlsTree(TTreeNodes* ANodes);
  virtual void LoadHiddenControlsTree(TTreeNodes* ANodes);
  virtual void GetDelimiters();
  virtual void InitializeGroupLookAndFeel();
  // The designer's tabs by OptionsDesignerTabs (not in a form designer).
  virtual void UpdateDesignerTabs(TAbstractdxReportLinkDesignWindow* AWindow);
  virtual void DropOversizedItems();
  virtual void AdjustItemsPlace();
  // Class-level: the classes of the option objects.
  virtual TClass GetOptionsItemPlaceClass();

  // Lists.
  void HideComponent(TComponent* AComponent);
  void ExcludeComponent(TComponent* AComponent);
  void UnhideComponent(TComponent* AComponent);
  void UnexcludeComponent(TComponent* AComponent);
  bool IsComponentHidden(TComponent* AComponent) const;
  bool IsComponentExcluded(TComponent* AComponent) const;
  void UnhideAllComponents();
  void UnexcludeAllComponents();
  void HideStandardControls();
  void UnhideStandardControls();
  void AggregateLink(TBasedxReportLink* ALink);
  void DisaggregateLink(TBasedxReportLink* ALink);
  void DisaggregateAllLinks();
  bool IsLinkAggregated(TBasedxReportLink* ALink) const;
  bool IsLinkAggregatedConsistently(TBasedxReportLink* ALink) const;
  bool HasInconsistentlyAggregatedLinks() const;
  void DisaggregateInconsistentLinks();
  TBasedxReportLink* FindAggregatedLinkByComponent(TComponent* AComponent) const;
  Integer AggregatedLinkCount() const { return FAggregatedLinks->GetCount(); }
  TBasedxReportLink* AggregatedLinks(Integer Index) const;
  TStringList* GetHiddenComponents() const { return FHiddenComponents.get(); }
  TStringList* GetExcludedComponents() const { return FExcludedComponents.get(); }
  TStringList* GetAggregatedLinks() const { return FAggregatedLinks.get(); }

  virtual bool IsComponentProcessed(TComponent* AComponent);
  TBasedxReportLink* GetComponentReportLink(TComponent* AComponent);
  TWinControl* GetContainer() const;
  TWinControl* RootContainer() const;

  // Building.
  TdxPSCustomProducer* GetProducer(TComponent* AComponent, bool AIsRoot = false);
  TdxReportCell* CreateNestedBuilder(TWinControl* AControl, TdxReportCell* AParentHost);
  TdxPSCustomContainerItemDefinition* CreateItemDefinition(TComponent* AComponent, TdxReportVisualItem* AItem);
  TdxPSCustomContainerItemDefinition* FindDefinition(TComponent* AComponent) const;
  Integer DefinitionCount() const { return Integer(FDefinitions.size()); }
  TdxPSCustomContainerItemDefinition* Definitions(Integer I) const { return FDefinitions[size_t(I)].get(); }
  // Removes AItem's definition (the item stays).
  void RemoveDefinitionOf(TdxReportVisualItem* AItem);
  // The pooled index of AFont as an item takes it.
  Integer AddItemFont(TFont* AFont, bool ATrueTypeOnly, TColor AColor, TFontStyles AStyle);
  HDC GetScreenDC() const { return FScreenDC; }
  TdxPSContainerBuilder* GetCurrentBuilder() const { return FCurrentBuilder; }
  void SetCurrentBuilder(TdxPSContainerBuilder* A) { FCurrentBuilder = A; }
  bool IsAborted() const;
  // The report root while building.
  TdxReportCells* GetBuildingCells() const { return FBuildingCells; }
  const TIntegers& GetDelimitersHorz() const { return FDelimitersHorz; }
  const TIntegers& GetDelimitersVert() const { return FDelimitersVert; }
  // Whether a form designer edits the link: never in this program.
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

  TdxCustomContainerReportLinkOptionsBehavior* GetOptionsBehavior() const { return FOptionsBehavior.get(); }
  void SetOptionsBehavior(TdxCustomContainerReportLinkOptionsBehavior* V) { FOptionsBehavior->Assign(V); }
  TdxCustomContainerReportLinkOptionsDesignerTabs* GetOptionsDesignerTabs() const { return FOptionsDesignerTabs.get(); }
  void SetOptionsDesignerTabs(TdxCustomContainerReportLinkOptionsDesignerTabs* V) { FOptionsDesignerTabs->Assign(V); }
  TdxCustomContainerReportLinkOptionsPagination* GetOptionsPagination() const { return FOptionsPagination.get(); }
  void SetOptionsPagination(TdxCustomContainerReportLinkOptionsPagination* V) { FOptionsPagination->Assign(V); }
  TdxCustomContainerReportLinkOptionsRefinements* GetOptionsRefinements() const { return FOptionsRefinements.get(); }
  void SetOptionsRefinements(TdxCustomContainerReportLinkOptionsRefinements* V) { FOptionsRefinements->Assign(V); }
  TdxCustomContainerReportLinkOptionsTransparent* GetOptionsTransparent() const { return FOptionsTransparent.get(); }
  void SetOptionsTransparent(TdxCustomContainerReportLinkOptionsTransparent* V) { FOptionsTransparent->Assign(V); }
  bool GetScaleFonts() override { return FScaleFonts; }
  void SetScaleFonts(bool V);
  bool GetSupportedCustomDraw() const { return FSupportedCustomDraw; }
  void SetSupportedCustomDraw(bool V);

  TdxContainerCustomDrawItemEvent OnCustomDrawItem;
  // While SupportedCustomDraw is on the report draws differently with
  // another handler: the link is marked modified.
  void SetOnCustomDrawItem(TdxContainerCustomDrawItemEvent Value);
  TEvent<void(TdxCustomContainerReportLink* Sender, TComponent* AComponent, AnsiString& ACaption)>
      OnGetComponentCaption;
  TEvent<void(TdxCustomContainerReportLink* Sender, TComponent* AComponent, TBasedxReportLink*& AReportLink)>
      OnGetComponentReportLink;
  TEvent<void(TdxCustomContainerReportLink* Sender, TdxReportVisualItem* AnItem, TComponent* AComponent)>
      OnInitializeItem;
  TEvent<void(TdxCustomContainerReportLink* Sender, TdxReportVisualItem* AnItem, TComponent* AComponent,
              TdxCustomContainerReportLinkOptionsItemPlace* AOptionsPlace)>
      OnInitializeItemOptionsPlace;
  TEvent<void(TdxCustomContainerReportLink* Sender, TBasedxReportLink* AReportLink,
              TdxPSReportLinkProcessingStage AStage)>
      OnInitializeReportLink;
  TEvent<void(TdxCustomContainerReportLink* Sender, TComponent* AComponent, bool& AIsProcessed)>
      OnIsComponentProcessed;

  void DoGetComponentCaption(TComponent* AComponent, AnsiString& ACaption);
  void DoInitializeItem(TdxReportVisualItem* AItem, TComponent* AComponent);
  void DoInitializeItemOptionsPlace(TdxReportVisualItem* AItem, TComponent* AComponent,
                                    TdxCustomContainerReportLinkOptionsItemPlace* AOptions);
  void DoInitializeReportLink(TBasedxReportLink* ALink, TdxPSReportLinkProcessingStage AStage);
  bool DoCustomDrawItem(TCanvas* ACanvas, TAbstractdxReportCellData* AItem, TComponent* AComponent);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  bool CanAddToList(TComponent* AComponent) const;
  void AddToList(TStringList* AList, TComponent* AComponent);
  void RemoveFromList(TStringList* AList, TComponent* AComponent);
  void ClearList(TStringList* AList);
  void ResolveNames(TStringList* AList);
  void LoadTree(TTreeNodes* ANodes, bool AHiddenTree);
  void ReportProgress(double APercent);
  friend class TdxPSContainerBuilder;

  std::unique_ptr<TStringList> FAggregatedLinks, FExcludedComponents, FHiddenComponents;
  std::vector<std::unique_ptr<TdxPSCustomContainerItemDefinition>> FDefinitions;
  TIntegers FDelimitersHorz, FDelimitersVert;
  std::unique_ptr<TFont> FFontWork;
  std::unique_ptr<TdxCustomCache> FProducerCache;
  TdxPSContainerBuilder* FCurrentBuilder = nullptr;
  HDC FScreenDC = nullptr;
  TdxReportCells* FBuildingCells = nullptr;
  std::unique_ptr<TdxCustomContainerReportLinkOptionsBehavior> FOptionsBehavior;
  std::unique_ptr<TdxCustomContainerReportLinkOptionsDesignerTabs> FOptionsDesignerTabs;
  std::unique_ptr<TdxCustomContainerReportLinkOptionsPagination> FOptionsPagination;
  std::unique_ptr<TdxCustomContainerReportLinkOptionsRefinements> FOptionsRefinements;
  std::unique_ptr<TdxCustomContainerReportLinkOptionsTransparent> FOptionsTransparent;
  bool FScaleFonts = true;
  bool FSupportedCustomDraw = false;
  bool FBuilding = false;
};

class TdxContainerReportLink : public TdxCustomContainerReportLink {
  SX_CLASS(TdxContainerReportLink, TdxCustomContainerReportLink)
public:
  explicit TdxContainerReportLink(TComponent* AOwner) : TdxCustomContainerReportLink(AOwner) {}
};

// Start-up: the builder, the producers, the host classes and the link for
// the container classes; undone at shutdown.
void dxPSContainerLnkInitialize();
void dxPSContainerLnkFinalize();
