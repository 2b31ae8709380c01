/*
 * Exercises notifier lists, message broadcasts, grouped collections, component names, class
 * registration and module lookup, with small objects that log or count the calls they get.
 * Delivery runs from the last entry to the first, and the tests change the list in the middle of
 * it to see that nobody is skipped or told twice. Class items and registration hooks are global to
 * the process, so these tests register classes of their own and the hook test leaves the pointers
 * null.
 */
#include "editor/base/Notifiers.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"

#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Writes its tag and the first number to a log shared by several listeners, so the log shows the
// order of delivery. The log is not owned and must outlive the listener.
class TListener : public TObject {
public:
  TListener(std::string ATag, std::string* ALog) : Tag(std::move(ATag)), Log(ALog) {}
  void Changed(TObject*, Integer A, Integer) {
    *Log += Tag + std::to_string(A) + ";";
    // Runs after the log entry is written, so a listener that removes itself here is still on
    // record.
    if (During) During();
  }
  // Builds a new value on each call, so adding again and removing work just because the list
  // compares target and method.
  TNotifierProc Proc() { return TNotifierProc(this, &TListener::Changed); }
  std::string Tag;
  std::string* Log;
  std::function<void()> During;
};

TEST(TNotifierList, AddingAgainMovesTheListenerToTheEnd) {
  std::string Log;
  TListener A("a", &Log), B("b", &Log);
  TNotifierList L;
  L.Add(A.Proc());
  L.Add(B.Proc());
  // The list a, b becomes b, a. Walking from the end then gives a1 before b1, and the count stays
  // 2.
  L.Add(A.Proc());
  EXPECT_EQ(L.Count(), 2);
  L.Notify(nullptr, 1, 0);
  EXPECT_EQ(Log, "a1;b1;") << "last added is told first";
}

TEST(TNotifierList, ListenersRemovingThemselvesOrOthersDuringNotify) {
  std::string Log;
  TListener A("a", &Log), B("b", &Log), C("c", &Log);
  TNotifierList L;
  L.Add(A.Proc());
  L.Add(B.Proc());
  L.Add(C.Proc());
  // C was added last and is told first, so it leaves the list while the walk stands on its slot.
  C.During = [&] { L.Remove(C.Proc()); };
  L.Notify(nullptr, 1, 0);
  EXPECT_EQ(Log, "c1;b1;a1;") << "self-removal skips no one";
  Log.clear();
  C.During = nullptr;
  L.Add(C.Proc());  // a, b, c again
  // C stands after B, in the part already walked, so its removal must not disturb the step from B
  // to A.
  B.During = [&] { L.RemoveTarget(&C); };
  L.Notify(nullptr, 2, 0);
  EXPECT_EQ(Log, "c2;b2;a2;") << "removing one already told repeats no one";
  EXPECT_EQ(L.Count(), 2);
}

TEST(TPackagedCollection, ModuleUnloadingFreesTheItemsOfItsGroup) {
  TPackagedCollection C(TPackagedCollectionItem::StaticClass());
  C.AddItem();
  // This item alone is moved to group 5; the other two keep the group they were given on creation.
  C.AddItem()->Group = 5;
  C.AddItem();
  EXPECT_EQ(C.LastItem()->Group, CurrentGroup);
  // The collection is not passed in, so it has to receive the broadcast by itself. The group
  // travels in the WPARAM, and one of three items goes.
  EXPECT_TRUE(BroadcastPackageMessage(DCM_MODULEUNLOADING, WPARAM(5), 0, false));
  EXPECT_EQ(C.Count(), 2);
  C.FreeGroupItems(CurrentGroup);
  EXPECT_EQ(C.Count(), 0);
  EXPECT_EQ(C.LastItem(), nullptr);
}

// Counts each message and answers with a fixed result, so a test can tell how far a broadcast got.
class TAnswering : public TObject, public TEdMessageTarget {
public:
  explicit TAnswering(LRESULT R, int* ACalls) : Result(R), Calls(ACalls) {}
  void Dispatch(TEdMessage& M) override {
    ++*Calls;
    M.Result = Result;
  }
  LRESULT Result;
  int* Calls;
};

TEST(BroadcastToList, StopsAtTheFirstNonZeroResultWhenAsked) {
  int Calls = 0;
  TAnswering Zero(0, &Calls), One(1, &Calls);
  TObject Deaf;
  // The walk passes Deaf, which takes no messages, then reaches One, then Zero. With stopping on,
  // One's answer of 1 ends it after a single call and the result is false; with stopping off both
  // answer and the result is true.
  std::vector<TObject*> L{&Zero, &One, &Deaf};
  EXPECT_FALSE(BroadcastToList(L, 1, 0, 0, true));
  EXPECT_EQ(Calls, 1) << "walk runs from the last; the deaf object ignores it";
  Calls = 0;
  EXPECT_TRUE(BroadcastToList(L, 1, 0, 0, false));
  EXPECT_EQ(Calls, 2);
}

TEST(ComponentHelpers, UniqueNamesLookThroughTheOwnerChain) {
  TComponent Form(nullptr);
  Form.SetName("Form1");
  // Form owns this component and Panel and frees them with itself, so the test does not delete
  // them.
  auto* Memo1 = new TComponent(&Form);
  Memo1->SetName("Memo1");
  auto* Panel = new TComponent(&Form);
  EXPECT_EQ(MakeUniqueComponentName(&Form, "Memo"), "Memo2");
  // Panel owns nothing, so the 2 can come just from Memo1 in its owner.
  EXPECT_EQ(MakeUniqueComponentName(Panel, "Memo"), "Memo2") << "the owner's components count too";
  EXPECT_EQ(MakeUniqueComponentName(nullptr, "Memo"), "Memo1");
  // The lower-case spelling clashes with Memo1, so names are compared without regard to case.
  EXPECT_FALSE(IsNameFreeInOwners(&Form, "memo1"));
  EXPECT_EQ(GetComponentNamePath(nullptr), "");
  EXPECT_EQ(GetComponentNamePath(&Form), "Form1");
}

class TRegTestClass : public TPersistent {
  SX_CLASS(TRegTestClass, TPersistent)
};

TEST(ClassItems, RegisteringKeepsTheFirstPageAndCombinesFlags) {
  // An empty page does not count as the first one: "Editor" still takes its place, and "Other"
  // then comes too late. The flags of all three calls are joined.
  RegisterClassesWithFlag("", {TRegTestClass::StaticClass()}, cfNoIcon);
  RegisterClassesWithFlag("Editor", {TRegTestClass::StaticClass()}, cfPalette);
  RegisterClassesWithFlag("Other", {TRegTestClass::StaticClass()}, cfRegistered);
  TClassItem* Item = GetClassItems()->FindClass(TRegTestClass::StaticClass());
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Flags, cfNoIcon | cfPalette | cfRegistered);
  EXPECT_EQ(Item->Page, "Editor");
  RegisterDefaultEditClass(nullptr, 0, "x", TRegTestClass::StaticClass());
  EXPECT_TRUE(static_cast<TEditClassInfo*>(GetEditClassInfos()->LastItem())->IsDefault);
}

}  // namespace

namespace {
// One class for each hook under test, so the flags of the two paths do not mix in one class item.
class THookedA : public TPersistent {
  SX_CLASS(THookedA, TPersistent)
};
class THookedB : public TPersistent {
  SX_CLASS(THookedB, TPersistent)
};
void OtherNoIconProc(const std::vector<TClass>&) {}
}  // namespace

TEST(RegistrationHooks, RegisterThroughTheClassItemsAndLeaveOthersHooksAlone) {
  RegisterNoIconProc = &OtherNoIconProc;  // a hook someone else set stays
  // Installing fills the empty hooks and has to leave an occupied one as it is.
  InstallRegistrationHooks();
  EXPECT_EQ(RegisterNoIconProc, &OtherNoIconProc);
  ASSERT_NE(RegisterComponentsProc, nullptr);
  RegisterComponents("Editor", {THookedA::StaticClass()});
  RegisterNonActiveX({THookedB::StaticClass()}, 0);
  TClassItem* A = GetClassItems()->FindClass(THookedA::StaticClass());
  TClassItem* B = GetClassItems()->FindClass(THookedB::StaticClass());
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->Flags, cfPalette);
  EXPECT_EQ(A->Page, "Editor");
  EXPECT_EQ(B->Flags, cfRegistered);
  // Registering a component also makes its class known by name.
  EXPECT_EQ(GetClass("THookedA"), THookedA::StaticClass());
  RemoveRegistrationHooks();
  EXPECT_EQ(RegisterComponentsProc, nullptr);
  EXPECT_EQ(RegisterNonActiveXProc, nullptr);
  EXPECT_EQ(RegisterNoIconProc, &OtherNoIconProc);
  RegisterNoIconProc = nullptr;
  // With its hook empty the call raises instead of doing nothing.
  EXPECT_THROW(RegisterComponents("Editor", {THookedA::StaticClass()}), EComponentError);
}

int GlobalInThisImage = 0;

TEST(ModuleOfAddress, ImagesHaveAModuleHeapAndStackHaveNone) {
  const HMODULE Code = ModuleOfAddress(reinterpret_cast<const void*>(&ModuleOfAddress));
  EXPECT_NE(Code, nullptr);
  EXPECT_EQ(ModuleOfAddress(&GlobalInThisImage), Code) << "data of the same image";
  // A function the sanitizers' runtime does not replace (it links its own
  // printf into the program).
  EXPECT_NE(ModuleOfAddress(reinterpret_cast<const void*>(&::gnu_get_libc_version)), Code)
      << "the C library is another image";
  // Memory from the heap or the stack belongs to no loaded image, so the lookup has to give null
  // there, as it does for a null address.
  auto Heap = std::make_unique<int>(0);
  int Local = 0;
  EXPECT_EQ(ModuleOfAddress(Heap.get()), nullptr);
  EXPECT_EQ(ModuleOfAddress(&Local), nullptr);
  EXPECT_EQ(ModuleOfAddress(nullptr), nullptr);
}

TEST(CallProc, CallsTheProcedureAndNothingWhenEmpty) {
  int Calls = 0;
  CallProc([&] { ++Calls; });
  CallProc(nullptr);
  EXPECT_EQ(Calls, 1);
}
