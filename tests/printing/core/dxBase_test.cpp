/*
 * Checks the building blocks of the printing system: option objects that copy, compare and stream
 * themselves, lists of classes, class factories and maps, and an owning cache. TOptions records
 * what its base class calls back, so a test can see from outside when an update starts and ends
 * and whether an assignment reached the object. The other small classes carry no behaviour beyond
 * being registered, counted or looked up by their StaticClass. TTestFactory and TTestMaps are
 * reached through Instance, so they are shared state, and the fixture's TearDown releases the
 * singletons between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxBase.h"
#include "support/ScratchDir.h"

namespace {

// A small option object: two published properties with defaults.
class TOptions : public TdxBaseObject {
  SX_CLASS(TOptions, TdxBaseObject)
public:
  TOptions() = default;
  // The defaults given here repeat the initial values of the fields below, so keep the two in
  // step. The property names also end up in the saved stream, where BadStreamsChangeNothing looks
  // for "Persistent.Copies".
  static void Published(TPublished<TOptions>& P) {
    P.Property("Caption", &TOptions::Caption, &TOptions::Caption);
    P.Property("Copies", &TOptions::Copies, &TOptions::Copies).Default(1);
    P.Property("Collate", &TOptions::Collate, &TOptions::Collate).Default(false);
  }
  AnsiString Caption;
  Integer Copies = 1;
  bool Collate = false;
  // One entry per DoChanged call: true when the outermost update starts, false when it ends.
  std::vector<bool> Changes;
  // Counts the DoAssign calls in which this object was the target, including those that copied
  // nothing.
  int Assigned = 0;

protected:
  // The counter goes up before the class check, so a test can tell "called with a foreign source"
  // from "not called".
  void DoAssign(TdxBaseObject* Source) override {
    ++Assigned;
    auto* S = dynamic_cast<TOptions*>(Source);
    if (!S) return;  // descendants check the source's class themselves
    Caption = S->Caption;
    Copies = S->Copies;
    Collate = S->Collate;
  }
  void DoChanged(bool Locking) override {
    Changes.push_back(Locking);
    TdxBaseObject::DoChanged(Locking);
  }
};

class TOtherOptions : public TdxBaseObject {
  SX_CLASS(TOtherOptions, TdxBaseObject)
public:
  TOtherOptions() = default;
};

class BaseObjectTest : public pstest::PrintingTest {};

// Nested updates notify at the outer edges alone. In "BBEE" the first B gives true, the inner B
// and E give nothing, and the last E gives false. An E or C without a matching B is ignored and
// leaves the count at 0, and in "BC" the cancel closes the update without the false notification.
TEST_F(BaseObjectTest, UpdatesNotifyOnceAtTheOuterStartAndEnd) {
  struct Case {
    const char* Steps;  // B begin, E end, C cancel
    std::vector<bool> Changes;
    Integer Count;
  };
  const Case Cases[] = {
      {"BBEE", {true, false}, 0},
      {"E", {}, 0},
      {"C", {}, 0},
      {"BC", {true}, 0},
      {"BBE", {true}, 1},
      {"BEE", {true, false}, 0},
  };
  for (const Case& C : Cases) {
    // A new object for each case, so that the count and the recorded changes start empty.
    TOptions O;
    for (const char* S = C.Steps; *S; ++S) {
      if (*S == 'B') O.BeginUpdate();
      else if (*S == 'E') O.EndUpdate();
      else O.CancelUpdate();
    }
    EXPECT_EQ(O.Changes, C.Changes) << C.Steps;
    EXPECT_EQ(O.UpdateCount(), C.Count) << C.Steps;
  }
}

TEST_F(BaseObjectTest, AssignCloneAndCompare) {
  TOptions A;
  A.Caption = "Report";
  A.Copies = 3;
  // Clone hands back an owning pointer to the base type, hence the cast before the copied fields
  // can be read.
  auto Copy = A.Clone();
  auto* C = dynamic_cast<TOptions*>(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Caption, "Report");
  EXPECT_EQ(C->Copies, 3);
  EXPECT_EQ(C->Changes, (std::vector<bool>{true, false})) << "Assign runs inside an update";
  TOtherOptions Other;
  A.Assign(&Other);  // another TdxBaseObject class still reaches DoAssign
  // One and not two: Clone ran DoAssign on the copy, so A itself counts just the Assign call
  // above.
  EXPECT_EQ(A.Assigned, 1);
  EXPECT_EQ(A.Caption, "Report");
  EXPECT_TRUE(A.IsEqual(C));
  EXPECT_FALSE(A.IsEqual(&Other));
  EXPECT_FALSE(A.IsEmpty());
  // A string list is no TdxBaseObject, so the assignment ends in a conversion error instead of
  // reaching DoAssign.
  TStringList NotAnOption;
  EXPECT_THROW(A.Assign(&NotAnOption), EConvertError);
}

TEST_F(BaseObjectTest, StreamRoundTripKeepsPublishedValues) {
  TOptions A;
  // All three values differ from those of a new TOptions, so a load that did nothing could not
  // pass.
  A.Caption = "Quarterly";
  A.Copies = 7;
  A.Collate = true;
  TMemoryStream S;
  A.SaveToStream(&S);
  const auto* Bytes = static_cast<const char*>(S.Memory());
  EXPECT_EQ(std::string(Bytes, 4), "TPF0");
  TOptions B;
  // Writing left the position at the end of the data; without the rewind the load would find
  // nothing to read.
  S.SetPosition(0);
  B.LoadFromStream(&S);
  EXPECT_EQ(B.Caption, "Quarterly");
  EXPECT_EQ(B.Copies, 7);
  EXPECT_TRUE(B.Collate);

  sxtest::TScratchDir Dir("psbase");
  A.SaveToFile(Dir / "options.bin");
  TOptions F;
  F.LoadFromFile(Dir / "options.bin");
  EXPECT_EQ(F.Copies, 7);
  EXPECT_THROW(F.LoadFromFile(Dir / "missing.bin"), EFOpenError);
}

// Bad streams raise and leave the object exactly as it was.
TEST_F(BaseObjectTest, BadStreamsChangeNothing) {
  TOptions Good;
  Good.Caption = "Annual";
  Good.Copies = 9;
  TMemoryStream S;
  Good.SaveToStream(&S);
  // A private copy of the valid bytes, from which each damaged variant is made with one change of
  // its own.
  const std::string Valid(static_cast<const char*>(S.Memory()), size_t(S.GetSize()));
  std::string UnknownProperty = Valid;
  const size_t At = UnknownProperty.find("Persistent.Copies");
  ASSERT_NE(At, std::string::npos);
  // The replacement also has 17 characters, so the length stored before the name still fits and
  // the unknown name is the sole error.
  UnknownProperty.replace(At, 17, "Persistent.Cxpies");
  std::string WrongType = Valid;
  const size_t Cap = WrongType.find("Annual");
  ASSERT_NE(Cap, std::string::npos);
  WrongType[Cap - 2] = char(99);  // the value's type tag: no such type
  std::string HugeLength = Valid;
  // The byte before the text holds its length, 6 for "Annual"; 0xFF announces 255 characters
  // instead.
  HugeLength[Cap - 1] = char(0xFF);  // a string running past the end
  const std::pair<const char*, std::string> Cases[] = {
      {"empty", ""},
      {"wrong signature", "XPF0" + Valid.substr(4)},
      {"truncated", Valid.substr(0, Valid.size() - 5)},
      {"unknown property", UnknownProperty},
      {"wrong value type", WrongType},
      {"huge length", HugeLength},
  };
  for (const auto& [Name, Bytes] : Cases) {
    TOptions O;
    // Neither the defaults nor the stream's values: Copies is 2, against a default of 1 and 9 in
    // the stream. An object that was reset or partly loaded would therefore show.
    O.Caption = "Keep";
    O.Copies = 2;
    TMemoryStream In;
    In.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    In.SetPosition(0);
    EXPECT_THROW(O.LoadFromStream(&In), Exception) << Name;
    EXPECT_EQ(O.Caption, "Keep") << Name;
    EXPECT_EQ(O.Copies, 2) << Name;
  }
}

// With true as the last argument a class already listed is left where it is. The list grows to
// TControl, TWinControl; TButton goes in at 0, and the checked insert of TWinControl changes
// nothing, so TWinControl ends at index 2.
TEST_F(BaseObjectTest, ClassListsFindByIdentity) {
  TdxClassList L;
  EXPECT_EQ(L.AddClass(TControl::StaticClass()), 0);
  EXPECT_EQ(L.AddClass(TWinControl::StaticClass()), 1);
  EXPECT_EQ(L.AddClass(TControl::StaticClass(), true), 0) << "already listed: its index";
  EXPECT_EQ(L.Count(), 2);
  L.InsertClass(0, TButton::StaticClass());
  L.InsertClass(0, TWinControl::StaticClass(), true);
  EXPECT_EQ(L.GetClassItem(0), TButton::StaticClass());
  // Neither an index nor the usual -1, so the check below proves that Find wrote the result.
  int I = -2;
  EXPECT_TRUE(L.Find(TWinControl::StaticClass(), I));
  EXPECT_EQ(I, 2);
  // TCustomControl descends from the listed TWinControl, but the lookup compares identity, not
  // ancestry.
  EXPECT_FALSE(L.Exists(TCustomControl::StaticClass()));
  EXPECT_EQ(L.LastClass(), TWinControl::StaticClass());
  L.RemoveClass(TButton::StaticClass());
  EXPECT_EQ(L.IndexOfClass(TButton::StaticClass()), -1);
}

class TStreamedA : public TPersistent {
  SX_CLASS(TStreamedA, TPersistent)
public:
  TStreamedA() = default;
};

// Registering in the list also makes a class known to GetClass by name, and removing it takes the
// name away again. The inner scope ends the list's life before the last check.
TEST_F(BaseObjectTest, PersistentClassListKeepsItsClassesStreamable) {
  {
    TdxPersistentClassList L;
    EXPECT_EQ(L.Register(nullptr), -1);
    EXPECT_EQ(L.Register(TStreamedA::StaticClass()), 0);
    // A duplicate gives -1 here, unlike AddClass with its check, which gives the existing index.
    EXPECT_EQ(L.Register(TStreamedA::StaticClass()), -1);
    EXPECT_EQ(GetClass("TStreamedA"), TStreamedA::StaticClass());
    L.Unregister(TStreamedA::StaticClass());
    EXPECT_EQ(GetClass("TStreamedA"), nullptr);
    L.RegisterAt(0, TStreamedA::StaticClass());
    EXPECT_EQ(GetClass("TStreamedA"), TStreamedA::StaticClass());
  }
  EXPECT_EQ(GetClass("TStreamedA"), nullptr) << "freeing the list unregisters its classes";
}

class TTestFactory : public TdxCustomClassFactory {
  SX_PS_SINGLETON(TTestFactory, TdxCustomClassFactory)
public:
  using TdxCustomClassFactory::TdxCustomClassFactory;
};

// After the first two calls the order is TWinControl, TControl. Registering TControl again neither
// adds an entry nor moves it to the front.
TEST_F(BaseObjectTest, FactoryPutsTheNewestFirstAndKeepsOldPositions) {
  TTestFactory* F = TTestFactory::Instance();
  F->Register(TControl::StaticClass());
  F->Register(TWinControl::StaticClass());
  F->Register(TControl::StaticClass());
  ASSERT_EQ(F->Count(), 2);
  EXPECT_EQ(F->Items(0), TWinControl::StaticClass());
  EXPECT_EQ(F->Items(1), TControl::StaticClass());
  F->Unregister(TWinControl::StaticClass());
  EXPECT_EQ(F->Count(), 1);
  F->UnregisterAll();
  EXPECT_EQ(F->Count(), 0);
}

class TTestMaps : public TdxCustomClassMaps {
  SX_PS_SINGLETON(TTestMaps, TdxCustomClassMaps)
public:
  using TdxCustomClassMaps::TdxCustomClassMaps;
};
// A map item names the class it serves through its static PairClass; PairByClass searches by that
// answer.
class TServesControl : public TdxCustomClassMapItem {
  SX_CLASS(TServesControl, TdxCustomClassMapItem)
public:
  static TClass PairClass() { return TControl::StaticClass(); }
};
class TServesWinControl : public TdxCustomClassMapItem {
  SX_CLASS(TServesWinControl, TdxCustomClassMapItem)
public:
  static TClass PairClass() { return TWinControl::StaticClass(); }
};
class TServesButton : public TdxCustomClassMapItem {
  SX_CLASS(TServesButton, TdxCustomClassMapItem)
public:
  static TClass PairClass() { return TButton::StaticClass(); }
};
// Serves the same class as TServesButton, to show which of two exact matches wins.
class TServesButtonToo : public TdxCustomClassMapItem {
  SX_CLASS(TServesButtonToo, TdxCustomClassMapItem)
public:
  static TClass PairClass() { return TButton::StaticClass(); }
};

TEST_F(BaseObjectTest, PairByClassPrefersTheOldestExactThenTheMostDerived) {
  TTestMaps* M = TTestMaps::Instance();
  M->RegisterItem<TServesControl>();
  M->RegisterItem<TServesWinControl>();
  // Both items serve an ancestor of TCustomControl; TWinControl is the nearer one, so its item
  // wins.
  EXPECT_EQ(M->PairByClass(TCustomControl::StaticClass()), TServesWinControl::StaticClass());
  // A graphic control is a TControl but not a TWinControl, which leaves just the more general
  // item.
  EXPECT_EQ(M->PairByClass(TGraphicControl::StaticClass()), TServesControl::StaticClass());
  EXPECT_EQ(M->PairByClass(TWinControl::StaticClass()), TServesWinControl::StaticClass());
  EXPECT_EQ(M->PairByClass(nullptr), nullptr);
  // TComponent stands above TControl, and an item serves descendants of its class, not ancestors.
  EXPECT_EQ(M->PairByClass(TComponent::StaticClass()), nullptr);
  M->RegisterItem<TServesButton>();
  M->RegisterItem<TServesButtonToo>();
  EXPECT_EQ(M->PairByClass(TButton::StaticClass()), TServesButton::StaticClass()) << "the oldest exact one";
  M->Unregister(TServesButton::StaticClass());
  EXPECT_EQ(M->PairByClass(TButton::StaticClass()), TServesButtonToo::StaticClass());
}

TEST_F(BaseObjectTest, CacheOwnsAndFindsByExactClass) {
  // Static because the member functions of a local class cannot use the automatic variables of the
  // function around it.
  static int Freed = 0;
  struct TCounted : TObject {
    ~TCounted() override { ++Freed; }
  };
  // The static outlives the test body, so a repeated run in the same process would otherwise start
  // at the old count.
  Freed = 0;
  {
    TdxCustomCache C;
    C.Add(new TCounted);
    EXPECT_EQ(C.Add(new TOptions), 1);
    EXPECT_EQ(C.IndexOfClass(TOptions::StaticClass()), 1);
    // TOptions derives from TdxBaseObject, yet a search for the base class does not find it.
    EXPECT_EQ(C.IndexOfClass(TdxBaseObject::StaticClass()), -1);
    C.Clear();
    EXPECT_EQ(Freed, 1);
    EXPECT_EQ(C.Count(), 0);
    // Left in the cache on purpose: the cache's destructor must free it, which brings the count to
    // 2.
    C.Add(new TCounted);
  }
  EXPECT_EQ(Freed, 2);
}
}  // namespace
