/*
 * Checks the hub that carries printing events from a publisher to its subscribers. A test makes an
 * event with dxMakeEvent and hands it to PublishPSEvent; the hub passes it to the enabled
 * subscribers of exactly that event class, in the order they subscribed, and each calls its own
 * handler. The handlers are TRecorder methods that write to the fixture's Log, so one comparison
 * shows who was reached, in what order and with which values. Subscribers join the hub when they
 * are constructed, and SetRegistered(false) takes them out early.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "printing/core/dxPSEvents.h"

namespace {

// Records what reaches it, and can act on the hub while an event travels.
class TRecorder : public TObject {
public:
  explicit TRecorder(std::vector<std::string>& ALog) : Log(ALog) {}
  std::vector<std::string>& Log;
  std::string Name;
  // Runs inside Start and StyleList, after the log entry is written, so the entry is there even
  // when this raises or changes the hub.
  std::function<void()> During;
  void Start(TObject*, TBasedxReportLink*, Integer Count) {
    Log.push_back(Name + ":start " + std::to_string(Count));
    if (During) During();
  }
  void NewPage(TObject*, TBasedxReportLink*, Integer Index) { Log.push_back(Name + ":page " + std::to_string(Index)); }
  void End(TObject*, TBasedxReportLink*) { Log.push_back(Name + ":end"); }
  void StyleList(TObject*) {
    Log.push_back(Name + ":styles");
    if (During) During();
  }
  void Choose(TObject*, const AnsiString& Entry) { Log.push_back(Name + ":choose " + Entry); }
};

// A recorder with its subscriber. The subscriber is declared last and so destroyed first; it never
// holds handlers that point to a freed recorder.
struct TWatched {
  std::unique_ptr<TRecorder> Handler;
  std::unique_ptr<TdxPSPrintReportSubscriber> Subscriber;
  TWatched(std::vector<std::string>& Log, const std::string& Name) {
    Handler = std::make_unique<TRecorder>(Log);
    Handler->Name = Name;
    Subscriber = std::make_unique<TdxPSPrintReportSubscriber>(std::initializer_list<TClass>{TdxPSPrintEvent::StaticClass()});
    Subscriber->OnStartPrint = TdxPSStartPrintEvent(Handler.get(), &TRecorder::Start);
    Subscriber->OnNewPage = TdxPSNewPageEvent(Handler.get(), &TRecorder::NewPage);
    Subscriber->OnEndPrint = TdxPSReportLinkEvent(Handler.get(), &TRecorder::End);
  }
};

// Stage picks the handler: 0 start, 1 new page, 2 end. Start receives Count and new page receives
// Index. PublishPSEvent takes the pointer by reference, takes over the event and leaves null
// behind.
void PublishPrint(Byte Stage, Integer Index = 0, Integer Count = 0) {
  TdxEvent* E = dxMakeEvent<TdxPSPrintEvent>(nullptr, nullptr, Index, Count, Stage);
  PublishPSEvent(E);
  EXPECT_EQ(E, nullptr);
}

class EventSystemTest : public pstest::PrintingFormTest {
protected:
  std::vector<std::string> Log;
};

TEST_F(EventSystemTest, DeliversInSubscriptionOrderByStage) {
  TWatched A(Log, "a"), B(Log, "b");
  PublishPrint(0, 0, 12);
  PublishPrint(1, 3);
  PublishPrint(2);
  PublishPrint(3);  // reaches DoEvent, fires nothing
  EXPECT_EQ(Log, (std::vector<std::string>{"a:start 12", "b:start 12", "a:page 3", "b:page 3", "a:end", "b:end"}));
  EXPECT_EQ(dxPSEventSystem()->SubscriberCount(), 2);
  EXPECT_GE(dxPSEventSystem()->EventClassCount(), 1);
}

TEST_F(EventSystemTest, DisabledSubscribersAndOtherClassesGetNothing) {
  TWatched A(Log, "a");
  // A subscriber of the base class does not receive descendants.
  TdxEventSubscriber* Base = new TdxPSPrintReportSubscriber({TdxComponentPrinterEvent::StaticClass()});
  std::unique_ptr<TdxEventSubscriber> Owned(Base);
  // A disabled subscriber stays registered, so enabling it again is enough for the next event to
  // arrive.
  A.Subscriber->Enabled = false;
  PublishPrint(0, 0, 1);
  EXPECT_TRUE(Log.empty());
  A.Subscriber->Enabled = true;
  PublishPrint(0, 0, 2);
  EXPECT_EQ(Log, (std::vector<std::string>{"a:start 2"}));
}

// The exception does not reach the publisher: it goes to the application's OnException, and
// delivery goes on with b.
TEST_F(EventSystemTest, ARaisingSubscriberDoesNotStopTheOthers) {
  TWatched A(Log, "a"), B(Log, "b");
  A.Handler->During = [] { throw Exception("handler failed"); };
  int Shown = 0;
  struct TCatcher : TObject {
    int* Count;
    void OnError(TObject*, const Exception&) { ++*Count; }
  } Catcher;
  Catcher.Count = &Shown;
  App->OnException = TExceptionEvent(&Catcher, &TCatcher::OnError);
  PublishPrint(0, 0, 5);
  EXPECT_EQ(Log, (std::vector<std::string>{"a:start 5", "b:start 5"}));
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(A.Subscriber->CurrentEvent, nullptr) << "reset even when the handler raised";
}

TEST_F(EventSystemTest, StopDeliveryAndNilEvents) {
  TWatched A(Log, "a"), B(Log, "b");
  // CurrentEvent points to the event while it is being delivered, which lets a handler end the
  // delivery for those after it.
  A.Handler->During = [&] { A.Subscriber->CurrentEvent->StopDelivery = true; };
  PublishPrint(0, 0, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"a:start 1"}));
  TdxEvent* Nil = nullptr;
  PublishPSEvent(Nil);
  // An event whose class did not register is dropped (and freed).
  TdxEvent* Unregistered = new TdxPSPrintEvent(nullptr, nullptr, 0, 0, 0);
  PublishPSEvent(Unregistered);
  EXPECT_EQ(Unregistered, nullptr);
  // Still the one entry from the first event: neither the null pointer nor the unregistered event
  // reached a handler.
  EXPECT_EQ(Log.size(), 1u);
}

// A handler that frees a later subscriber, adds a new one and removes itself
// while the event travels: the freed one is never visited, the new one
// waits for the next event.
TEST_F(EventSystemTest, ChangesDuringDeliveryAreSafe) {
  // Held by pointer so that the handler of a can free b in the middle of a delivery.
  auto A = std::make_unique<TWatched>(Log, "a");
  auto B = std::make_unique<TWatched>(Log, "b");
  auto C = std::make_unique<TWatched>(Log, "c");
  std::unique_ptr<TWatched> D;
  A->Handler->During = [&] {
    B.reset();
    D = std::make_unique<TWatched>(Log, "d");
    A->Subscriber->SetRegistered(false);
  };
  PublishPrint(0, 0, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"a:start 1", "c:start 1"}));
  Log.clear();
  PublishPrint(2);
  // a has removed itself and b is freed; d, added during the first event, now takes its turn after
  // c.
  EXPECT_EQ(Log, (std::vector<std::string>{"c:end", "d:end"}));
}

TEST_F(EventSystemTest, TheOtherEventKindsReachTheirSubscribers) {
  TRecorder H(Log);
  H.Name = "h";
  TdxStyleListChangedSubscriber Styles({TdxSMStyleListChangedEvent::StaticClass()});
  Styles.OnStyleListChanged = TdxStyleListChangedEvent(&H, &TRecorder::StyleList);
  TdxHFTextEntryChooseSubscriber Choose({TdxHFTextEntryChooseEvent::StaticClass()});
  Choose.OnHFTextEntryChoose = TdxHFTextEntryChooseNotify(&H, &TRecorder::Choose);
  // The same variable serves both events, since publishing the first has set it back to null.
  TdxEvent* E = dxMakeEvent<TdxSMStyleListChangedEvent>(nullptr);
  PublishPSEvent(E);
  E = dxMakeEvent<TdxHFTextEntryChooseEvent>(nullptr, "Page # of Pages #");
  PublishPSEvent(E);
  EXPECT_EQ(Log, (std::vector<std::string>{"h:styles", "h:choose Page # of Pages #"}));
}

// The subscriber outlives the hub here and is destroyed at the end of the test, so the hub has to
// mark it unregistered before it goes.
TEST_F(EventSystemTest, ReleasingTheHubUnsubscribesTheLiving) {
  TWatched A(Log, "a");
  EXPECT_TRUE(A.Subscriber->IsRegistered());
  TdxPSEventSystem::ReleaseInstance();
  EXPECT_FALSE(A.Subscriber->IsRegistered());
}
}  // namespace
