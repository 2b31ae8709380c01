/*
 * Exercises how look-and-feel objects inherit from a master, with the global root at the end of
 * the chain. A value that an object has not assigned is read from its master, and a change travels
 * down the chain to each dependent that does not shield it. The tests record those notifications
 * and compare them exactly, so a missing or repeated one fails. They also cover the death of a
 * master, copying, listeners that leave during a notification, controllers that edit the root, and
 * the choice of painter when themes or system colours change.
 */
#include <gtest/gtest.h>

#include <vector>
#include "ControlsTestSupport.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/win/Win.h"

namespace {
// Records the change notifications an object sends to its owner.
struct TRecorder : TObject {
  // One entry per notification, holding the set of values reported as changed.
  std::vector<TcxLookAndFeelValues> Changes;
  void Changed(TcxLookAndFeel*, TcxLookAndFeelValues V) { Changes.push_back(V); }
  void Watch(TcxLookAndFeel& L) { L.OnChanged = TcxLookAndFeelChangedEvent(this, &TRecorder::Changed); }
};

// Resets the root for each test.
class LookAndFeelTest : public ::testing::Test {
protected:
  // The root is shared by the whole process, so it is reset on both sides of a test: values left
  // by others must not leak in, nor this test's values out.
  void SetUp() override { GetRootLookAndFeel()->ResetAssignedValues(); }
  void TearDown() override { GetRootLookAndFeel()->ResetAssignedValues(); }
};
}  // namespace

TEST_F(LookAndFeelTest, NewObjectFollowsTheRootAndEveryChangeReachesEveryListener) {
  TcxLookAndFeel A(nullptr), B(nullptr);
  // Builds the chain B, A, root, so B can hear of a root change by way of A.
  B.SetMaster(&A);
  TRecorder RA, RB;
  RA.Watch(A);
  RB.Watch(B);
  EXPECT_EQ(A.GetKind(), lfUltraFlat);
  EXPECT_FALSE(A.GetNativeStyle());
  GetRootLookAndFeel()->SetKind(lfOffice11);
  EXPECT_EQ(A.GetKind(), lfOffice11);
  EXPECT_EQ(B.GetKind(), lfOffice11) << "through its master";
  EXPECT_EQ(RA.Changes, std::vector<TcxLookAndFeelValues>{lfvBit(lfvKind)});
  EXPECT_EQ(RB.Changes, std::vector<TcxLookAndFeelValues>{lfvBit(lfvKind)});
  EXPECT_EQ(B.GetActivePainter(), TcxOffice11LookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, LocallyAssignedValuesShieldTheObjectAndItsListeners) {
  TcxLookAndFeel A(nullptr), B(nullptr);
  B.SetMaster(&A);
  TRecorder RA, RB;
  RA.Watch(A);
  RB.Watch(B);
  A.SetKind(lfUltraFlat);  // what the master already says
  // The value now counts as A's own although it equals the inherited one, and that is what stops
  // the root's next change at A.
  EXPECT_EQ(A.GetAssignedValues(), lfvBit(lfvKind));
  EXPECT_TRUE(RA.Changes.empty()) << "assigning the effective value fires nothing";
  GetRootLookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(A.GetKind(), lfUltraFlat);
  EXPECT_EQ(B.GetKind(), lfUltraFlat);
  EXPECT_TRUE(RB.Changes.empty());
  // Unassigning uncovers the root's lfFlat, so B goes from lfUltraFlat to lfFlat and hears of it
  // once.
  A.ResetAssignedValues();
  EXPECT_EQ(B.GetKind(), lfFlat) << "follows again once the value is unassigned";
  EXPECT_EQ(RB.Changes.size(), 1u);
}

TEST_F(LookAndFeelTest, DestroyingAMasterLeavesItsDependentsOnTheRoot) {
  TcxLookAndFeel B(nullptr);
  {
    TcxLookAndFeel A(nullptr);
    A.SetKind(lfStandard);
    B.SetMaster(&A);
    EXPECT_EQ(B.GetKind(), lfStandard);
  }
  EXPECT_EQ(B.GetMaster(), GetRootLookAndFeel());
  EXPECT_EQ(B.GetKind(), lfUltraFlat);
  // Shows that B really listens to the root now and does not merely name it as its master.
  GetRootLookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(B.GetKind(), lfFlat);
}

// Assign copies the own values and takes the source's master too: the
// copy then follows what the source follows.
TEST_F(LookAndFeelTest, AssignTakesTheSourcesMaster) {
  TcxLookAndFeel Master(nullptr), Source(nullptr), Copy(nullptr);
  Master.SetKind(lfStandard);
  Source.SetMaster(&Master);
  // The native style is the one value Source owns. Its kind comes from Master, so the copy must
  // not end up with the kind bit assigned.
  Source.SetNativeStyle(true);
  Copy.Assign(&Source);
  EXPECT_EQ(Copy.GetMaster(), &Master);
  EXPECT_EQ(Copy.GetAssignedValues(), lfvBit(lfvNativeStyle));
  EXPECT_EQ(Copy.GetKind(), lfStandard);
  Master.SetKind(lfFlat);
  EXPECT_EQ(Copy.GetKind(), lfFlat);
}

// A master that goes tells its listeners in the order they joined.
TEST_F(LookAndFeelTest, AMastersEndIsToldInTheOrderListenersJoined) {
  // Implements the listener interface directly, unlike the recorder above, because the end of a
  // master is told through MasterDestroying and not through OnChanged.
  struct TRecorder : TObject, IcxLookAndFeelListener {
    std::vector<int>* Order = nullptr;
    int Id = 0;
    TObject* GetListenerObject() override { return this; }
    void MasterModified(TcxLookAndFeel*, TcxLookAndFeelValues) override {}
    void MasterDestroying(TcxLookAndFeel*) override { Order->push_back(Id); }
  };
  std::vector<int> Order;
  // Declared outside the block, so the listeners are still alive when A's destructor calls them.
  TRecorder R[3];
  {
    TcxLookAndFeel A(nullptr);
    for (int I = 0; I < 3; ++I) {
      R[I].Order = &Order;
      R[I].Id = I;
      A.AddChangeListener(&R[I]);
    }
  }
  EXPECT_EQ(Order, (std::vector<int>{0, 1, 2}));
}

TEST_F(LookAndFeelTest, ListenerThatRemovesItselfDoesNotMakeTheNextOneBeSkipped) {
  struct TSelfRemover : TObject, IcxLookAndFeelListener {
    TcxLookAndFeel* From = nullptr;
    int Calls = 0;
    TObject* GetListenerObject() override { return this; }
    void MasterModified(TcxLookAndFeel*, TcxLookAndFeelValues) override {
      ++Calls;
      // Leaving while A is walking its listeners shifts the later ones forward; a plain index loop
      // would then step over the next listener.
      From->RemoveChangeListener(this);
    }
    void MasterDestroying(TcxLookAndFeel*) override {}
  };
  TcxLookAndFeel A(nullptr);
  TSelfRemover First;
  First.From = &A;
  // First has to join before Dependent, since the listener after the one that leaves is the one at
  // risk.
  A.AddChangeListener(&First);
  TcxLookAndFeel Dependent(nullptr);
  Dependent.SetMaster(&A);
  A.SetKind(lfStandard);
  EXPECT_EQ(First.Calls, 1);
  EXPECT_EQ(Dependent.GetKind(), lfStandard);
}

TEST_F(LookAndFeelTest, ControllersEditTheRootOnlyAndTheLastOneResetsIt) {
  TcxLookAndFeel A(nullptr);
  {
    TcxLookAndFeelController C1(nullptr), C2(nullptr);
    // Taken after both controllers exist, so it measures nothing but the AddChangeListener call
    // below.
    const int Before = A.ListenerCount();
    A.AddChangeListener(&C1);
    EXPECT_EQ(A.ListenerCount(), Before) << "a controller registers with the root only";
    C1.SetKind(lfStandard);
    EXPECT_EQ(A.GetKind(), lfStandard);
  }
  // The block destroys C2 and then C1. With the last controller gone the root has no assigned
  // values, and A is back on the default kind.
  EXPECT_EQ(GetRootLookAndFeel()->GetAssignedValues(), 0u);
  EXPECT_EQ(A.GetKind(), lfUltraFlat);
}

TEST_F(LookAndFeelTest, NativeStyleChoosesTheThemedPainterOnlyWhileThemesAreOn) {
  TcxLookAndFeel A(nullptr);
  // Gives A a painter to fall back on that differs from the default, so the fallback is
  // recognisable.
  A.SetKind(lfFlat);
  A.SetNativeStyle(true);
  EXPECT_EQ(A.GetActivePainter(), TcxFlatLookAndFeelPainter::Instance()) << "no visual styles here";
  cxtest::TThemesOn Themes;
  EXPECT_EQ(A.GetActivePainter(), TcxWinXPLookAndFeelPainter::Instance());
  // Closes the theme data of one class. The painter is chosen per class, so scroll bars fall back
  // to the flat painter while buttons stay themed.
  Themes.Binding->Closed.insert(u"ScrollBar");
  NotifyThemeChanged();
  EXPECT_EQ(A.GetPainterForThemeClass(totScrollBar), TcxFlatLookAndFeelPainter::Instance());
  EXPECT_EQ(A.GetPainterForThemeClass(totButton), TcxWinXPLookAndFeelPainter::Instance());
}

TEST_F(LookAndFeelTest, SystemColourChangeReloadsTheSchemeAndTellsEveryObject) {
  TcxLookAndFeel A(nullptr);
  TRecorder R;
  R.Watch(A);
  // SendMessage returns after the window has handled the message, so the result can be checked at
  // once without pumping.
  SendMessageA(SystemPaletteListenerWindow(), WM_SYSCOLORCHANGE, 0, 0);
  // No assigned value has changed; the native style bit is what carries the news that colours must
  // be read again.
  EXPECT_EQ(R.Changes, std::vector<TcxLookAndFeelValues>{lfvBit(lfvNativeStyle)});
  EXPECT_GT(Office11LockCount(), 0) << "the scheme lives while look-and-feel objects do";
}
