// dxPSEvents.h — the printing system's publish/subscribe hub and its events.
// Publishers make an event and hand it to the hub (PublishPSEvent), which
// delivers it to every enabled subscriber listing the event's exact class
// and then frees it. Subscribers are owned by their owners (a preview
// window, a dialog, a link, the component printer) and unsubscribe when
// freed. A subscriber's exception goes to the application's handler and
// delivery goes on. Main thread only; delivery is synchronous.
#pragma once
#include <vector>
#include "platform/rtl/Component.h"
#include "printing/core/dxBase.h"

class TBasedxReportLink;
class TBasedxPrintStyle;
class TdxPrinterPage;
class TdxEventSubscriber;

class TdxPSEventSystem : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TdxPSEventSystem, TBasedxPSSingleton)
public:
  explicit TdxPSEventSystem(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}

  // Delivers the event and frees it; AEvent becomes nil. A nil event or one
  // whose class did not register does nothing.
  void Publish(class TdxEvent*& AEvent);
  void Subscribe(TdxEventSubscriber* ASubscriber);
  void Unsubscribe(TdxEventSubscriber* ASubscriber);
  void RegisterEventClass(TClass AClass);
  void UnregisterEventClass(TClass AClass);
  int IndexOfSubscriber(const TdxEventSubscriber* ASubscriber) const;
  TdxEventSubscriber* Subscribers(int Index) const { return FSubscribers[size_t(Index)]; }
  int SubscriberCount() const { return int(FSubscribers.size()); }
  TClass EventClasses(int Index) const { return FEventClasses->GetClassItem(Index); }
  int EventClassCount() const { return FEventClasses ? FEventClasses->Count() : 0; }

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  std::unique_ptr<TdxClassList> FEventClasses;
  std::vector<TdxEventSubscriber*> FSubscribers;  // borrowed, subscription order
};

TdxPSEventSystem* dxPSEventSystem();
void PublishPSEvent(TdxEvent*& AEvent);

class TdxEvent : public TObject {
  SX_CLASS(TdxEvent, TObject)
public:
  // Each event class's constructor calls this first; it registers the
  // event's class with the hub.
  explicit TdxEvent(TObject* ASender) : Sender(ASender) {}
  void SetClassRegistered(bool Value);

  bool StopDelivery = false;
  bool ClassRegistered = false;
  TObject* Sender = nullptr;
};

// The event system cannot name the class of a C++ object before its
// constructor has finished, so each event class registers through this.
template <class T, class... A>
T* dxMakeEvent(A&&... Args) {
  T* E = new T(std::forward<A>(Args)...);
  E->SetClassRegistered(true);
  return E;
}

class TdxSMStyleListChangedEvent : public TdxEvent {
  SX_CLASS(TdxSMStyleListChangedEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

class TdxSMPageParamsChangedEvent : public TdxEvent {
  SX_CLASS(TdxSMPageParamsChangedEvent, TdxEvent)
public:
  TdxSMPageParamsChangedEvent(TObject* AManager, TBasedxPrintStyle* AStyle, Byte AUpdateCodes)
      : TdxEvent(AManager), PrintStyle(AStyle), UpdateCodes(AUpdateCodes) {}
  TBasedxPrintStyle* PrintStyle = nullptr;
  Byte UpdateCodes = 0;
};

class TdxComponentPrinterEvent : public TdxEvent {
  SX_CLASS(TdxComponentPrinterEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

// Stage: 0 start, 1 new page, 2 end.
class TdxPSPrintEvent : public TdxComponentPrinterEvent {
  SX_CLASS(TdxPSPrintEvent, TdxComponentPrinterEvent)
public:
  TdxPSPrintEvent(TObject* APrinter, TBasedxReportLink* ALink, Integer APageIndex, Integer APageCount, Byte AStage)
      : TdxComponentPrinterEvent(APrinter), PageCount(APageCount), PageIndex(APageIndex), ReportLink(ALink),
        Stage(AStage) {}
  Integer PageCount = 0;
  Integer PageIndex = 0;
  TBasedxReportLink* ReportLink = nullptr;
  Byte Stage = 0;
};

// Stage: 0 start, 1 progress, 2 end.
class TdxPSBuildEvent : public TdxComponentPrinterEvent {
  SX_CLASS(TdxPSBuildEvent, TdxComponentPrinterEvent)
public:
  TdxPSBuildEvent(TObject* APrinter, TBasedxReportLink* ALink, double APercentDone, Byte AStage)
      : TdxComponentPrinterEvent(APrinter), PercentDone(APercentDone), ReportLink(ALink), Stage(AStage) {}
  double PercentDone = 0;
  TBasedxReportLink* ReportLink = nullptr;
  Byte Stage = 0;
};

class TdxHFTextEntriesChangedEvent : public TdxEvent {
  SX_CLASS(TdxHFTextEntriesChangedEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

class TdxHFTextEntryChooseEvent : public TdxEvent {
  SX_CLASS(TdxHFTextEntryChooseEvent, TdxEvent)
public:
  TdxHFTextEntryChooseEvent(TObject* ASender, AnsiString AEntry) : TdxEvent(ASender), HFText(std::move(AEntry)) {}
  AnsiString HFText;
};

// --- subscribers ---

class TdxEventSubscriber : public TObject {
  SX_CLASS(TdxEventSubscriber, TObject)
public:
  // Enabled, listing the classes in order, subscribed to the hub.
  explicit TdxEventSubscriber(std::initializer_list<TClass> AEventClasses);
  ~TdxEventSubscriber() override;

  bool SupportsEventClass(TClass AClass) const { return AClass && FEventClasses.Exists(AClass); }
  // CurrentEvent is the event while DoEvent runs, nil again afterwards.
  void ProcessEvent(TdxEvent* AEvent);
  void AddEventClass(TClass AClass) { FEventClasses.AddClass(AClass, true); }
  bool IsRegistered() const { return FRegistered; }
  void SetRegistered(bool Value);

  // Unique for the process: a subscriber made at a freed one's address is
  // still another subscriber.
  UInt64 Serial() const { return FSerial; }

  TdxEvent* CurrentEvent = nullptr;
  bool Enabled = true;

protected:
  virtual void DoEvent() = 0;

private:
  TdxClassList FEventClasses;
  bool FRegistered = false;
  UInt64 FSerial = 0;
};

using TdxStyleListChangedEvent = TEvent<void(TObject* Sender)>;
using TdxPageParamsChangedEvent = TEvent<void(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle, Byte AUpdateCodes)>;
using TdxPSReportLinkEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink)>;
using TdxPSNewPageEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer APageIndex)>;
using TdxPSStartPrintEvent = TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, Integer APageCount)>;
using TdxPSGenerateReportProgressEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* AReportLink, double APercentDone)>;
using TdxHFTextEntriesChangedNotify = TEvent<void()>;
using TdxHFTextEntryChooseNotify = TEvent<void(TObject* Sender, const AnsiString& AEntry)>;

class TdxStyleListChangedSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxStyleListChangedSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxStyleListChangedEvent OnStyleListChanged;

protected:
  void DoEvent() override;
  virtual void DoStyleListChanged(TObject* Sender);
};

class TdxPageParamsChangedSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxPageParamsChangedSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxPageParamsChangedEvent OnPageParamsChanged;

protected:
  void DoEvent() override;
  virtual void DoPageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle, Byte AUpdateCodes);
};

class TdxPSPrintReportSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxPSPrintReportSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxPSReportLinkEvent OnEndPrint;
  TdxPSNewPageEvent OnNewPage;
  TdxPSStartPrintEvent OnStartPrint;

protected:
  void DoEvent() override;
  virtual void DoEndPrint(TObject* Sender, TBasedxReportLink* ALink);
  virtual void DoNewPage(TObject* Sender, TBasedxReportLink* ALink, Integer APageIndex);
  virtual void DoStartPrint(TObject* Sender, TBasedxReportLink* ALink, Integer APageCount);
};

class TdxPSBuildReportSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxPSBuildReportSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxPSReportLinkEvent OnEndGenerateReport;
  TdxPSGenerateReportProgressEvent OnGenerateReportProgress;
  TdxPSReportLinkEvent OnStartGenerateReport;

protected:
  void DoEvent() override;
  virtual void DoEndGenerateReport(TObject* Sender, TBasedxReportLink* ALink);
  virtual void DoGenerateReportProgress(TObject* Sender, TBasedxReportLink* ALink, double APercentDone);
  virtual void DoStartGenerateReport(TObject* Sender, TBasedxReportLink* ALink);
};

class TdxHFTextEntriesChangedSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxHFTextEntriesChangedSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxHFTextEntriesChangedNotify OnHFTextEntriesChanged;

protected:
  void DoEvent() override;
  virtual void DoHFTextEntriesChanged();
};

class TdxHFTextEntryChooseSubscriber : public TdxEventSubscriber {
  SX_CLASS(TdxHFTextEntryChooseSubscriber, TdxEventSubscriber)
public:
  using TdxEventSubscriber::TdxEventSubscriber;
  TdxHFTextEntryChooseNotify OnHFTextEntryChoose;

protected:
  void DoEvent() override;
  virtual void DoHFTextEntryChoose(TObject* Sender, const AnsiString& AEntry);
};
