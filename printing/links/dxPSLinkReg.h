// dxPSLinkReg.h — the registries through which the printing system finds its
// pluggable classes: which report link class prints a component class (and
// which designer edits it), which preview window class opens, which
// explorer tree container and tree builder, which stored-report reader and
// writer; and small shared services of the same unit (the nested hourglass,
// the engine's error classes).
//
// Ownership: the link registry owns its registrations and is freed at
// shutdown (UnregisterAllReportLinks); the preview window class list is
// freed when its last class goes. The factories are singletons.
#pragma once
#include "platform/rtl/Component.h"
#include "printing/core/dxBase.h"

SX_DECLARE_EXCEPTION(EdxPrintEngine, Exception);
SX_DECLARE_EXCEPTION(EdxReportLink, EdxPrintEngine);
SX_DECLARE_EXCEPTION(EdxComponentPrinter, EdxPrintEngine);

// The storage version of stored reports.
constexpr Integer dxPSStorageVersion = 1;

// One registration: a link class, the component class it prints (may be
// nil) and its designer class (may be nil).
class TdxReportLinkRegItem : public TObject {
public:
  TdxReportLinkRegItem(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass);
  ~TdxReportLinkRegItem() override;
  TClass LinkClass = nullptr;
  TClass ComponentClass = nullptr;
  TClass DesignerClass = nullptr;
};

void RegisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass);
void UnregisterReportLink(TClass ALinkClass, TClass AComponentClass, TClass ADesignerClass);
// Frees the registry (shutdown).
void UnregisterAllReportLinks();
// Registrations, newest first; 0 when there is no registry.
int ReportLinkRegCount();
TdxReportLinkRegItem* ReportLinkRegItems(int Index);

TClass FindReportLinkClass(TClass AComponentClass);
TClass FindReportLinkClassOfComponent(TComponent* AComponent);
TClass FindDesignerClass(TClass ALinkClass);
TClass FindDesignerClassOfComponentClass(TClass AComponentClass);
bool IsSupportedComponentClass(TClass AComponentClass);
bool IsSupportedComponent(TComponent* AComponent);

// Preview window classes; the last registered one opens.
void RegisterPreviewWindowClass(TClass AClass);
// nil removes the last one.
void UnregisterPreviewWindowClass(TClass AClass);
void UnregisterAllPreviewWindowClasses();
TClass CurrentPreviewWindowClass();
int PreviewWindowClassCount();

class TdxPSExplorerTreeContainerFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TdxPSExplorerTreeContainerFactory, TdxCustomClassFactory)
public:
  using TdxCustomClassFactory::TdxCustomClassFactory;
  // The newest registration.
  TClass DefaultExplorerTreeContainerClass() const { return Count() ? Items(0) : nullptr; }
};

class TdxPSExplorerTreeBuilderFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TdxPSExplorerTreeBuilderFactory, TdxCustomClassFactory)
public:
  using TdxCustomClassFactory::TdxCustomClassFactory;
  // The earliest registration still listed.
  TClass CurrentExplorerTreeBuilderClass() const { return Count() ? Items(Count() - 1) : nullptr; }
};

// Readers and writers answer SupportsStorageVersion as a class-level
// operation; a class that registers no answer supports every version.
using TdxSupportsStorageVersion = bool (*)(Integer AVersion);
void dxSetSupportsStorageVersion(TClass AClass, TdxSupportsStorageVersion AFunc);

class TdxPSReaderFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TdxPSReaderFactory, TdxCustomClassFactory)
public:
  using TdxCustomClassFactory::TdxCustomClassFactory;
  TClass ReaderClasses(Integer AVersion) const;
};

class TdxPSWriterFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TdxPSWriterFactory, TdxCustomClassFactory)
public:
  using TdxCustomClassFactory::TdxCustomClassFactory;
  TClass WriterClasses(Integer AVersion) const;
};

TdxPSExplorerTreeContainerFactory* PSExplorerTreeContainerFactory();
TdxPSExplorerTreeBuilderFactory* PSExplorerTreeBuilderFactory();
TdxPSReaderFactory* PSReaderFactory();
TdxPSWriterFactory* PSWriterFactory();
TClass CurrentDataReaderClass();
TClass CurrentDataWriterClass();

// Nested hourglass: the first show saves Screen's cursor, the hide that
// brings the count back to 0 restores it; a hide at 0 does nothing.
void ShowHourglass();
void HideHourglass();

// The explorer's shared small images: the shell's closed and open folder
// icons, then the stored-report item and the item whose report failed to
// load. Built on first use, freed at shutdown (FreePSExplorerImages).
class TCustomImageList;
struct TdxPSExplorerImageIndexes {
  Integer Folder = -1;
  Integer OpenFolder = -1;
  Integer Item = -1;
  Integer InvalidItem = -1;
};
TCustomImageList* PSExplorerImages();
const TdxPSExplorerImageIndexes& PSExplorerImageIndexes();
void FreePSExplorerImages();
