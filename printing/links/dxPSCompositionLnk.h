// dxPSCompositionLnk.h — the composition link: several report links of one
// component printer printed one after another as one report (one preview,
// one print job, one page numbering). It builds no cells of its own: each
// of its pages is a page of one item's link, which draws it. While the
// composition is its printer's current link, the links it holds take their
// page, header and footer switches and empty-page hiding from it.
//
// Ownership: the composition owns its items; an item names a link of the
// same printer by a plain reference, cleared when that link is freed (the
// composition hears it through free notification). The render info keeps
// where each item's pages start; the item links keep their own pages.
#pragma once
#include <vector>

#include "platform/rtl/Collection.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSRenderInfo.h"
#include "printing/report/dxPSRenderer.h"

class TdxCompositionReportLink;
class TdxCompositionLinkItems;

SX_ENUM(TdxCompositionOption, coCanEdit, coShowDescription)
using TdxCompositionOptions = TSet<TdxCompositionOption>;

class TdxCompositionLinkItem : public TCollectionItem {
  SX_CLASS(TdxCompositionLinkItem, TCollectionItem)
public:
  explicit TdxCompositionLinkItem(TCollection* ACollection);
  static void Published(TPublished<TdxCompositionLinkItem>& P);
  // Takes the source's link; while a form description of an inherited form
  // updates the composition, the link of the same name in its printer.
  void Assign(TPersistent* Source) override;
  // A move only recalculates the page layout.
  void SetIndex(Integer Value) override;

  TBasedxReportLink* GetReportLink() const { return FReportLink; }
  // A link the composition cannot take is refused without a word.
  void SetReportLink(TBasedxReportLink* Value);
  // Made while its composition was being designed.
  bool GetBuiltIn() const { return FBuiltIn; }
  void SetBuiltIn(bool Value) { FBuiltIn = Value; }
  TdxCompositionLinkItems* GetItems() const;
  TdxCompositionReportLink* GetComposition() const;

protected:
  void DefineProperties(TFiler* Filer) override;

private:
  friend class TdxCompositionReportLink;
  TBasedxReportLink* FReportLink = nullptr;  // borrowed, free-notified by the composition
  bool FBuiltIn = false;
};

class TdxCompositionLinkItems : public TCollection {
  SX_CLASS(TdxCompositionLinkItems, TCollection)
public:
  explicit TdxCompositionLinkItems(TdxCompositionReportLink* AComposition = nullptr);
  TdxCompositionLinkItem* Add() { return static_cast<TdxCompositionLinkItem*>(TCollection::Add()); }
  // Nil when the composition cannot take the link.
  TdxCompositionLinkItem* AddLink(TBasedxReportLink* ALink);
  // The link is given, the collection has a composition, the link agrees
  // to join it, both have one printer, and the link is no composition.
  bool CanContain(TBasedxReportLink* ALink) const;
  void GetItemsByLink(TBasedxReportLink* ALink, std::vector<TdxCompositionLinkItem*>& AList) const;
  bool HasLink(TBasedxReportLink* ALink) const;
  // The nearest earlier item that names a link; nil when none (or for nil).
  TdxCompositionLinkItem* PrevItemWithLink(TdxCompositionLinkItem* AItem) const;
  TdxCompositionLinkItem* Items(Integer Index) const {
    return static_cast<TdxCompositionLinkItem*>(TCollection::Items(Index));
  }
  TdxCompositionReportLink* GetComposition() const { return FComposition; }
  // Set while an item moves: the reports need no rebuild.
  bool DontNeedRebuild = false;

protected:
  TPersistent* GetOwner() override;
  // After any change: a rebuild when a link changed and there is data,
  // else a page-layout recalculation.
  void Update(TCollectionItem* Item) override;

private:
  TdxCompositionReportLink* FComposition = nullptr;
};

// The document of a composition: its description is "Composition" until
// one is given.
class TdxPSReportCompositionDocument : public TdxPSReportDocument {
  SX_CLASS(TdxPSReportCompositionDocument, TdxPSReportDocument)
public:
  explicit TdxPSReportCompositionDocument(TBasedxReportLink* AReportLink = nullptr)
      : TdxPSReportDocument(AReportLink) {}
  AnsiString GetDefaultDescription() const override;
};

// Where each item's pages begin among the composition's. An item shows as
// many pages as its own preview would: its non-empty pages while it hides
// empty ones, else all of them; the composition's page count is the sum of
// those spans, so every composition page belongs to exactly one item.
class TdxPSCompositionReportRenderInfo : public TdxPSReportRenderInfo {
  SX_CLASS(TdxPSCompositionReportRenderInfo, TdxPSReportRenderInfo)
public:
  explicit TdxPSCompositionReportRenderInfo(TBasedxReportLink* AReportLink);

  void RefreshFromCells() override;
  void Refresh() override;
  Integer GetNonEmptyPageCount() override;
  Integer GetPageColCount() override;
  Integer GetPageRowCount() override;
  Integer VirtualToRealPageIndex(Integer APageIndex, bool AAlways = false) override;
  Integer RealToVirtualPageIndex(Integer APageIndex) override;

  // The item link that shows composition page AIndex and the page's index
  // among that link's shown pages; false when no item shows it.
  bool MapPageIndex(Integer AIndex, TBasedxReportLink*& ALink, Integer& ALocalIndex);
  // The first composition page of each listed item link, in item order.
  const std::vector<Integer>& StartIndexes() const { return FStarts; }
  const std::vector<TBasedxReportLink*>& Links() const { return FLinks; }

private:
  TdxCompositionReportLink* Composition() const;
  std::vector<TBasedxReportLink*> FLinks;  // the items' links, in order
  std::vector<Integer> FStarts;
  std::vector<Integer> FSpans;
  Integer FNonEmptyPageCount = -1;
  Integer FColCount = -1;
  Integer FRowCount = -1;
};

// Draws a composition page through the item link that owns it.
class TdxPSCompositionReportRenderer : public TdxPSReportRenderer {
  SX_CLASS(TdxPSCompositionReportRenderer, TdxPSReportRenderer)
public:
  explicit TdxPSCompositionReportRenderer(TBasedxReportLink* AReportLink) : TdxPSReportRenderer(AReportLink) {}
  void RenderPage(TCanvas* ACanvas, const TRect& APageBounds, Integer APageIndex, Integer AContinuousPageIndex,
                  Integer AZoomFactor) override;
};

class TdxCompositionReportLink;
using TdxCompositionReportLinkEvent =
    TEvent<void(TdxCompositionReportLink* Sender, TdxCompositionLinkItem* AItem)>;

class TdxCompositionReportLink : public TBasedxReportLink {
  SX_CLASS(TdxCompositionReportLink, TBasedxReportLink)
public:
  explicit TdxCompositionReportLink(TComponent* AOwner);
  ~TdxCompositionReportLink() override;
  static void Published(TPublished<TdxCompositionReportLink>& P);
  // From another composition its numbering and designer options, then the
  // link's own settings; the items are not copied.
  void Assign(TPersistent* Source) override;

  TdxCompositionLinkItems* GetItems() const { return FItems.get(); }
  void SetItems(TdxCompositionLinkItems* Value) { FItems->Assign(Value); }
  TdxCompositionOptions GetDesignerOptions() const { return FDesignerOptions; }
  void SetDesignerOptions(TdxCompositionOptions Value) { FDesignerOptions = Value; }
  // The composition's item captions (links' captions, the items as
  // objects), optionally only of items that name a link.
  void GetItemCaptions(TStrings* AStrings, bool AOnlyWithLinks);
  bool IsBuilding() const { return FBuilding; }
  // Rebuilds the composition for one of its links only (the printer does
  // it when that link is activated while the composition is current).
  void RebuildReportForLink(TBasedxReportLink* ALink);
  bool IsDestroying() const { return FCompositionDestroying; }

  // TBasedxReportLink
  TClass GetReportDocumentClass() override { return TdxPSReportCompositionDocument::StaticClass(); }
  AnsiString GetDefaultDesignerCaption() override;
  bool CanBeExplorerStubLink() override { return false; }
  bool CanStoreReportData() override { return false; }
  bool SupportsTitle() override { return false; }
  bool SupportsContinuousPageIndexes() override { return true; }
  bool GetContinuousPageIndexes() override { return FContinuousPageIndexes; }
  void SetContinuousPageIndexes(bool Value) override { FContinuousPageIndexes = Value; }
  bool CanHideEmptyPages() override;
  bool IsPageParamsChangeRelevant(Byte AKinds) override;
  bool DataProviderPresent() override;
  Integer GetReportHeight() override;
  Integer GetReportWidth() override;
  bool IsEmptyPage(Integer APageIndex) override;
  void ConstructReport(TdxReportCells* /*ACells*/) override {}
  void RebuildReport() override;
  void RestoreDefaults() override;
  void RestoreFromOriginal() override;
  void HideEmptyPagesChanged() override;
  void ShowPageFooterChanged() override;
  void ShowPageHeaderChanged() override;
  // Without data it builds nothing and says nothing.
  void Rebuild() override;
  Integer PageIndexToRenderPage(Integer APageIndex) override;
  Integer RenderPageToPageIndex(Integer ARenderPage) override;
  TdxPSReportRenderInfo* CreateRenderInfo() override;
  TClass GetRenderInfoClass() override { return TdxPSCompositionReportRenderInfo::StaticClass(); }
  TdxPSReportRenderer* CreateRenderer() override;
  TClass GetRendererClass() override { return TdxPSCompositionReportRenderer::StaticClass(); }

  TdxCompositionReportLinkEvent OnBeforeBuildReport;
  TdxCompositionReportLinkEvent OnAfterBuildReport;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BeforeDestruction() override;

private:
  friend class TdxCompositionLinkItem;
  friend class TdxCompositionLinkItems;
  TdxPSCompositionReportRenderInfo* CompositionRenderInfo();
  bool GetDesignerOptionsStored() const;
  std::unique_ptr<TdxCompositionLinkItems> FItems;
  TdxCompositionOptions FDesignerOptions{coCanEdit, coShowDescription};
  bool FContinuousPageIndexes = true;
  bool FBuilding = false;
  bool FCompositionDestroying = false;
  TBasedxReportLink* FOnlyLink = nullptr;  // during a rebuild for one link
};
