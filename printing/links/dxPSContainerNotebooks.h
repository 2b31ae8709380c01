// dxPSContainerNotebooks.h — the container link's producers for the older
// paged containers (tab control, notebook, tabbed notebook and their
// pages), frames and static text; the notebook iterators, which visit only
// the current page; and the native-printable producer, which prints a
// control through another report link taken into the container's report.
//
// Ownership: producers and iterators as in dxPSContainerProducers.h. A
// link the native-printable producer makes for a control lives for that
// control's item only; the hidden component printer lent to links without
// one lives until the unit's finalization.
#pragma once
#include "printing/links/dxPSContainerProducers.h"

class TdxReportCells;

// Only the current page of a notebook or tabbed notebook.
class TdxPSNotebookIterator : public TdxPSWinControlIterator {
  SX_CLASS(TdxPSNotebookIterator, TdxPSWinControlIterator)
public:
  using TdxPSWinControlIterator::TdxPSWinControlIterator;
  TControl* GetControl(Integer AIndex) override;
  Integer GetControlCount() override;
};

class TdxPSTabbedNotebookIterator : public TdxPSNotebookIterator {
  SX_CLASS(TdxPSTabbedNotebookIterator, TdxPSNotebookIterator)
public:
  using TdxPSNotebookIterator::TdxPSNotebookIterator;
};

class TdxPSTabControlProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSTabControlProducer, TdxPSRootContainerProducer)
};

class TdxPSNotebookPageProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSNotebookPageProducer, TdxPSRootContainerProducer)
};

class TdxPSNotebookProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSNotebookProducer, TdxPSRootContainerProducer)
public:
  bool CanProcessChild(TControl* AChild) override;
  TClass IteratorClass() override { return TdxPSNotebookIterator::StaticClass(); }
};

class TdxPSTabbedNotebookPageProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSTabbedNotebookPageProducer, TdxPSRootContainerProducer)
};

class TdxPSTabbedNotebookProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSTabbedNotebookProducer, TdxPSRootContainerProducer)
public:
  bool CanProcessChild(TControl* AChild) override;
  TClass IteratorClass() override { return TdxPSTabbedNotebookIterator::StaticClass(); }
};

// A frame's children belong to the frame (they come from its own
// description): unlike other containers, it prints the ones it owns.
class TdxPSCustomFrameProducer : public TdxPSScrollingWinControlProducer {
  SX_CLASS(TdxPSCustomFrameProducer, TdxPSScrollingWinControlProducer)
public:
  bool CanProcessChild(TControl*) override { return true; }
};

class TdxPSCustomStaticTextProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomStaticTextProducer, TdxPSContainerWinControlProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

// A control that another report link can print (one whose class has an
// aggregatable link registered): that link builds its report for the
// control, and its cells are copied into the container's report at the
// control's place, their fonts and pictures moved into the container's
// pools.
class TdxPSNativePrintableControlProducer : public TdxPSCustomContainerItemProducer {
  SX_CLASS(TdxPSNativePrintableControlProducer, TdxPSCustomContainerItemProducer)
public:
  static TClass PairClass() { return TControl::StaticClass(); }
  bool Reentrant() override { return false; }
  TClass HostClass() override { return TdxReportNativePrintableControlHost::StaticClass(); }
  TClass DefinitionClass() override { return TdxPSNativePrintableControlDefinition::StaticClass(); }
  TClass ItemClass() override { return TdxReportCell::StaticClass(); }
  void InitializeHost(TdxReportCell* AHost) override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  Integer MeasureItemHeight(TdxReportVisualItem* AItem) override;
  Integer MeasureItemWidth(TdxReportVisualItem* AItem) override;

  virtual void AdjustItemBounds(TdxReportVisualItem* AItem);
  virtual void DeinitializeReportLink(TBasedxReportLink* ALink);
  virtual void InitializeReportLink(TBasedxReportLink* ALink);
  virtual void InitializeNativeItem(TdxReportVisualItem* AItem);
};

// Copies ASource's children into ATarget (a cell of another report), with
// every font index, picture index and group look-and-feel moved from
// ASourceCells' pools and lists into ATargetCells' and ATargetLink's.
// ATarget takes ASource's bounds.
void dxPSImportReportCell(TdxReportCell* ASource, TdxReportCells* ASourceCells, TdxReportCell* ATarget,
                          TdxReportCells* ATargetCells, TBasedxReportLink* ATargetLink, HDC ADC);

// The component printer lent to links that have none while they print for
// a container; made on first use.
TCustomdxComponentPrinter* dxPSHiddenComponentPrinter();

// Start-up and shutdown of the producers above.
void dxRegisterContainerNotebookProducers();
void dxUnregisterContainerNotebookProducers();
