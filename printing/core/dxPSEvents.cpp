/*
 * Carries printing events from publishers to subscribers and turns each one into a typed handler
 * call. Publish takes the event over, walks a snapshot of the subscriber list and calls
 * ProcessEvent, which parks the event in CurrentEvent and runs the subclass's DoEvent; that casts
 * the event and passes its fields to a virtual Do method, which fires the assigned handler. The
 * hub's list and each subscriber's registered flag mirror each other, so Subscribe and Unsubscribe
 * are normally reached through SetRegistered.
 */
#include "printing/core/dxPSEvents.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "printing/styles/dxPSStyles.h"

TdxPSEventSystem* dxPSEventSystem() { return TdxPSEventSystem::Instance(); }

void PublishPSEvent(TdxEvent*& AEvent) { dxPSEventSystem()->Publish(AEvent); }

// The class list must exist before the first event is made, because RegisterEventClass uses it
// without a null test.
void TdxPSEventSystem::InitializeInstance() {
  TBasedxPSSingleton::InitializeInstance();
  FEventClasses = std::make_unique<TdxClassList>();
}

// Runs in reverse of setup, with the base class last. The second loop ends because Unsubscribe
// erases the entry it is given, so the list shrinks on each pass.
void TdxPSEventSystem::FinalizeInstance() {
  while (EventClassCount() > 0) FEventClasses->Delete(EventClassCount() - 1);
  FEventClasses.reset();
  // Subscribers outliving the hub no longer count themselves subscribed.
  while (!FSubscribers.empty()) Unsubscribe(FSubscribers.back());
  TBasedxPSSingleton::FinalizeInstance();
}

void TdxPSEventSystem::Publish(TdxEvent*& AEvent) {
  // Ownership moves here before any test, so the event is freed on every way out, including the
  // early return for an unregistered class, and the caller's pointer is already null while
  // handlers run.
  std::unique_ptr<TdxEvent> Event(AEvent);
  AEvent = nullptr;
  if (!Event || !Event->ClassRegistered) return;
  // A handler may subscribe or unsubscribe (even free) subscribers while the
  // event travels: walk a copy, and skip any that left the hub meanwhile,
  // so a freed subscriber is never visited.
  std::vector<std::pair<TdxEventSubscriber*, UInt64>> Targets;
  for (TdxEventSubscriber* S : FSubscribers) Targets.emplace_back(S, S->Serial());
  // The order of the two tests matters: IndexOfSubscriber only compares addresses, so S is not
  // dereferenced until it is known to be in the list. With A, B and C subscribed, if A's handler
  // frees B, B is skipped and C still gets the event. A subscriber added during delivery waits for
  // the next event.
  for (const auto& [S, Serial] : Targets) {
    // Gone meanwhile, or another subscriber now at a freed one's address.
    if (IndexOfSubscriber(S) < 0 || S->Serial() != Serial) continue;
    // Tested at the subscriber's turn, not when the copy was made, so an earlier handler can still
    // disable a later subscriber for this same event.
    if (!S->Enabled || !S->SupportsEventClass(Event->ClassType())) continue;
    try {
      S->ProcessEvent(Event.get());
    } catch (const Exception&) {
      if (Application) Application->HandleException(this);
    }
    // Also reached after a handled exception, so a handler that sets StopDelivery and then throws
    // still ends the delivery.
    if (Event->StopDelivery) break;
  }
}

void TdxPSEventSystem::Subscribe(TdxEventSubscriber* ASubscriber) {
  // Null and duplicates are ignored, so a subscriber is visited at most once per event.
  if (ASubscriber && IndexOfSubscriber(ASubscriber) < 0) FSubscribers.push_back(ASubscriber);
}

void TdxPSEventSystem::Unsubscribe(TdxEventSubscriber* ASubscriber) {
  auto It = std::find(FSubscribers.begin(), FSubscribers.end(), ASubscriber);
  if (It == FSubscribers.end()) return;
  // Erased before the flag is cleared: SetRegistered(false) calls back into this method, and that
  // second call must find nothing and return.
  FSubscribers.erase(It);
  ASubscriber->SetRegistered(false);
}

void TdxPSEventSystem::RegisterEventClass(TClass AClass) {
  if (AClass) FEventClasses->AddClass(AClass, true);
}

void TdxPSEventSystem::UnregisterEventClass(TClass AClass) { FEventClasses->RemoveClass(AClass); }

int TdxPSEventSystem::IndexOfSubscriber(const TdxEventSubscriber* ASubscriber) const {
  auto It = std::find(FSubscribers.begin(), FSubscribers.end(), ASubscriber);
  return It == FSubscribers.end() ? -1 : int(It - FSubscribers.begin());
}

// False clears only this event's own flag, which makes Publish discard it; the class stays in the
// hub's list.
void TdxEvent::SetClassRegistered(bool Value) {
  if (Value) dxPSEventSystem()->RegisterEventClass(ClassType());
  ClassRegistered = Value;
}

// --- TdxEventSubscriber ---

TdxEventSubscriber::TdxEventSubscriber(std::initializer_list<TClass> AEventClasses) {
  static UInt64 NextSerial = 0;
  // Numbering starts at 1 and is never reused. The classes are added before subscribing, so the
  // hub never holds a subscriber with a half-filled list.
  FSerial = ++NextSerial;
  for (TClass C : AEventClasses) AddEventClass(C);
  SetRegistered(true);
}

TdxEventSubscriber::~TdxEventSubscriber() {
  SetRegistered(false);
  while (FEventClasses.Count() > 0) FEventClasses.Delete(FEventClasses.Count() - 1);
}

void TdxEventSubscriber::SetRegistered(bool Value) {
  if (FRegistered == Value) return;
  // Set before the hub is called, because Unsubscribe calls SetRegistered(false) again and the
  // equality test above must stop it there. When leaving, the hub may be absent, and then there is
  // no list to leave.
  FRegistered = Value;
  if (Value) {
    dxPSEventSystem()->Subscribe(this);
  } else if (TdxPSEventSystem* Hub = TdxPSEventSystem::AccessInstance(dxPSAccessRead)) {
    Hub->Unsubscribe(this);
  }
}

// The event is only borrowed for the call, since Publish frees it after delivery. The exception is
// rethrown so that Publish can report it and go on to the next subscriber.
void TdxEventSubscriber::ProcessEvent(TdxEvent* AEvent) {
  CurrentEvent = AEvent;
  try {
    DoEvent();
  } catch (...) {
    CurrentEvent = nullptr;
    throw;
  }
  CurrentEvent = nullptr;
}

// --- the subscriber classes ---

namespace {
// Null for a null event or an unrelated class, so a subscriber listing a class its DoEvent does
// not handle simply does nothing. Descendants of TEv are accepted here, although the hub matches
// listed classes exactly.
template <class TEv>
TEv* EventAs(TdxEvent* E) {
  return E && E->ClassType()->InheritsFrom(TEv::StaticClass()) ? static_cast<TEv*>(E) : nullptr;
}
}  // namespace

void TdxStyleListChangedSubscriber::DoEvent() {
  if (auto* E = EventAs<TdxSMStyleListChangedEvent>(CurrentEvent)) DoStyleListChanged(E->Sender);
}

// Like the other Do methods below, this is the override point: a subclass that does not call the
// inherited version silences the assigned handler.
void TdxStyleListChangedSubscriber::DoStyleListChanged(TObject* Sender) {
  if (OnStyleListChanged.Assigned()) OnStyleListChanged(Sender);
}

// The page is taken from the style at delivery time; an event without a style passes null for
// both, so handlers must allow for that.
void TdxPageParamsChangedSubscriber::DoEvent() {
  if (auto* E = EventAs<TdxSMPageParamsChangedEvent>(CurrentEvent))
    DoPageParamsChanged(E->PrintStyle ? E->PrintStyle->GetPrinterPage() : nullptr, E->PrintStyle, E->UpdateCodes);
}

void TdxPageParamsChangedSubscriber::DoPageParamsChanged(TdxPrinterPage* APage, TBasedxPrintStyle* AStyle,
                                                         Byte AUpdateCodes) {
  if (OnPageParamsChanged.Assigned()) OnPageParamsChanged(APage, AStyle, AUpdateCodes);
}

void TdxPSPrintReportSubscriber::DoEvent() {
  auto* E = EventAs<TdxPSPrintEvent>(CurrentEvent);
  if (!E) return;
  // Stage decides which number is meaningful: the page count goes out only at the start, the page
  // index only with a new page. Other stages are ignored.
  switch (E->Stage) {
    case 0: DoStartPrint(E->Sender, E->ReportLink, E->PageCount); break;
    case 1: DoNewPage(E->Sender, E->ReportLink, E->PageIndex); break;
    case 2: DoEndPrint(E->Sender, E->ReportLink); break;
    default: break;
  }
}

void TdxPSPrintReportSubscriber::DoEndPrint(TObject* Sender, TBasedxReportLink* ALink) {
  if (OnEndPrint.Assigned()) OnEndPrint(Sender, ALink);
}

void TdxPSPrintReportSubscriber::DoNewPage(TObject* Sender, TBasedxReportLink* ALink, Integer APageIndex) {
  if (OnNewPage.Assigned()) OnNewPage(Sender, ALink, APageIndex);
}

void TdxPSPrintReportSubscriber::DoStartPrint(TObject* Sender, TBasedxReportLink* ALink, Integer APageCount) {
  if (OnStartPrint.Assigned()) OnStartPrint(Sender, ALink, APageCount);
}

void TdxPSBuildReportSubscriber::DoEvent() {
  auto* E = EventAs<TdxPSBuildEvent>(CurrentEvent);
  if (!E) return;
  // The percentage is passed on only with stage 1; start and end carry just the sender and the
  // link.
  switch (E->Stage) {
    case 0: DoStartGenerateReport(E->Sender, E->ReportLink); break;
    case 1: DoGenerateReportProgress(E->Sender, E->ReportLink, E->PercentDone); break;
    case 2: DoEndGenerateReport(E->Sender, E->ReportLink); break;
    default: break;
  }
}

void TdxPSBuildReportSubscriber::DoEndGenerateReport(TObject* Sender, TBasedxReportLink* ALink) {
  if (OnEndGenerateReport.Assigned()) OnEndGenerateReport(Sender, ALink);
}

void TdxPSBuildReportSubscriber::DoGenerateReportProgress(TObject* Sender, TBasedxReportLink* ALink,
                                                          double APercentDone) {
  if (OnGenerateReportProgress.Assigned()) OnGenerateReportProgress(Sender, ALink, APercentDone);
}

void TdxPSBuildReportSubscriber::DoStartGenerateReport(TObject* Sender, TBasedxReportLink* ALink) {
  if (OnStartGenerateReport.Assigned()) OnStartGenerateReport(Sender, ALink);
}

void TdxHFTextEntriesChangedSubscriber::DoEvent() {
  if (EventAs<TdxHFTextEntriesChangedEvent>(CurrentEvent)) DoHFTextEntriesChanged();
}

void TdxHFTextEntriesChangedSubscriber::DoHFTextEntriesChanged() {
  if (OnHFTextEntriesChanged.Assigned()) OnHFTextEntriesChanged();
}

// The handler gets a reference to the text inside the event, so it must copy the text to keep it
// beyond the delivery.
void TdxHFTextEntryChooseSubscriber::DoEvent() {
  if (auto* E = EventAs<TdxHFTextEntryChooseEvent>(CurrentEvent)) DoHFTextEntryChoose(E->Sender, E->HFText);
}

void TdxHFTextEntryChooseSubscriber::DoHFTextEntryChoose(TObject* Sender, const AnsiString& AEntry) {
  if (OnHFTextEntryChoose.Assigned()) OnHFTextEntryChoose(Sender, AEntry);
}
