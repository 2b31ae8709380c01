/*
 * Checks the life cycle of singleton services kept by a common factory: creation on first use,
 * lookup by exact class, release, and the errors raised on misuse. Three small services write a
 * line to a shared log when they are initialised and finalised, so the tests can compare the whole
 * order of events. The factory is itself a singleton that comes into being with the first service
 * and can be released or forgotten separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "printing/core/dxPSSngltn.h"

namespace {
std::vector<std::string> Log;

class TServiceA : public TBasedxPSSingleton {
  SX_PS_SINGLETON(TServiceA, TBasedxPSSingleton)
public:
  explicit TServiceA(TdxPSSingletonKey K) : TBasedxPSSingleton(K) {}

protected:
  // The base is initialised first and finalised last, so the log line is written while the base
  // part is ready. ClassName gives the actual class, so the descendants log their own names
  // through these inherited methods.
  void InitializeInstance() override {
    TBasedxPSSingleton::InitializeInstance();
    Log.push_back("init " + ClassName());
  }
  void FinalizeInstance() override {
    Log.push_back("fin " + ClassName());
    TBasedxPSSingleton::FinalizeInstance();
  }
};

// A descendant is a service of its own: the lookup compares classes exactly.
class TServiceB : public TServiceA {
  SX_PS_SINGLETON(TServiceB, TServiceA)
public:
  explicit TServiceB(TdxPSSingletonKey K) : TServiceA(K) {}
};

class TServiceC : public TServiceA {
  SX_PS_SINGLETON(TServiceC, TServiceA)
public:
  explicit TServiceC(TdxPSSingletonKey K) : TServiceA(K) {}
};

class SingletonTest : public pstest::PrintingTest {
protected:
  void SetUp() override {
    pstest::PrintingTest::SetUp();
    // The log is global and would otherwise still hold lines from the test before.
    Log.clear();
  }
};

TEST_F(SingletonTest, OneInstancePerExactClassUntilReleased) {
  TServiceA* A = TServiceA::Instance();
  EXPECT_EQ(TServiceA::Instance(), A);
  TServiceB* B = TServiceB::Instance();
  EXPECT_NE(static_cast<TServiceA*>(B), A);
  EXPECT_EQ(TServiceA::AccessInstance(dxPSAccessRead), A);
  EXPECT_EQ(dxPSSingletonFactory()->Count(), 2);
  EXPECT_EQ(dxPSSingletonFactory()->ItemClasses(1), TServiceB::StaticClass());

  TServiceA::ReleaseInstance();
  EXPECT_EQ(TServiceA::AccessInstance(dxPSAccessRead), nullptr);
  // TServiceB derives from TServiceA but has its own entry, so it survives the release. The next
  // Instance call for TServiceA builds a new object, hence the second "init TServiceA" in the log.
  EXPECT_EQ(TServiceB::AccessInstance(dxPSAccessRead), B) << "the descendant is not released with its base";
  TServiceA* Again = TServiceA::Instance();
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"init TServiceA", "init TServiceB", "fin TServiceA", "init TServiceA"}));
}

TEST_F(SingletonTest, ReadingNeverCreatesAnything) {
  EXPECT_EQ(TServiceA::AccessInstance(dxPSAccessRead), nullptr);
  // Neither a read nor a release of an absent service may bring the factory into being as a side
  // effect.
  EXPECT_FALSE(HasSingletonFactory());
  TServiceA::ReleaseInstance();  // nothing to release: no error
  EXPECT_FALSE(HasSingletonFactory());
  EXPECT_TRUE(Log.empty());
}

TEST_F(SingletonTest, MisuseRaisesWithTheClassOrCode) {
  struct Case {
    std::function<void()> Call;
    const char* Message;
  };
  const Case Cases[] = {
      {[] { TServiceA::Create(); }, "Access class TServiceA through Instance only"},
      {[] { TServiceB::Create(); }, "Access class TServiceB through Instance only"},
      {[] { TdxPSSingletonFactory::Create(); }, "Access class TdxPSSingletonFactory through Instance only"},
      {[] { TServiceA::AccessInstance(2); }, "Illegal AccessCode 2 in GetInstance"},
      {[] { TServiceA::AccessInstance(-1); }, "Illegal AccessCode -1 in GetInstance"},
      {[] { TdxPSSingletonFactory::AccessInstance(3); }, "Illegal AccessCode 3 in GetInstance"},
  };
  for (const Case& C : Cases) {
    try {
      C.Call();
      // Reached only if the call returns normally. Without it a misuse that goes unnoticed would
      // pass.
      ADD_FAILURE() << "no exception for " << C.Message;
    } catch (const EdxPSSingleton& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  EXPECT_EQ(TServiceA::AccessInstance(dxPSAccessRead), nullptr) << "a refused call registers nothing";
}

TEST_F(SingletonTest, ReleasingTheFactoryFreesServicesNewestFirst) {
  TServiceA::Instance();
  TServiceC::Instance();
  TServiceB::Instance();
  // Drops the three init lines so that only the finalising order is compared. Creation went A, C,
  // B and release goes B, C, A, which follows creation time and not the class hierarchy.
  Log.clear();
  TdxPSSingletonFactory::ReleaseInstance();
  EXPECT_EQ(Log, (std::vector<std::string>{"fin TServiceB", "fin TServiceC", "fin TServiceA"}));
  EXPECT_FALSE(HasSingletonFactory());
  EXPECT_EQ(TdxPSSingletonFactory::AccessInstance(dxPSAccessRead), nullptr);
  // A later Instance brings a fresh factory and service.
  ASSERT_NE(TServiceC::Instance(), nullptr);
  EXPECT_TRUE(HasSingletonFactory());
  EXPECT_EQ(dxPSSingletonFactory()->Count(), 1);
}

TEST_F(SingletonTest, TheFactoryListsNothingOnceTheLastServiceGoes) {
  TServiceA::Instance();
  TServiceA::ReleaseInstance();
  // Releasing the last service empties the factory but leaves it standing.
  EXPECT_TRUE(HasSingletonFactory());
  EXPECT_EQ(dxPSSingletonFactory()->Count(), 0);
  EXPECT_EQ(dxPSSingletonFactory()->IndexOfClass(TServiceA::StaticClass()), -1);
  // Forgetting the factory clears its global without freeing it.
  TdxPSSingletonFactory* F = dxPSSingletonFactory();
  // F has to be fetched before this call. Afterwards the global no longer leads to the factory,
  // and the local pointer is the only way left to release it.
  EXPECT_EQ(TdxPSSingletonFactory::AccessInstance(dxPSAccessForget), nullptr);
  EXPECT_FALSE(HasSingletonFactory());
  F->Release();
}
}  // namespace
