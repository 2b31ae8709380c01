/*
 * Checks the one set of editor options the whole program shares: what it starts with, whom a
 * change reaches, and how an editor that has opted in takes the values over. The tests all work on
 * the object GetMemoEnvOptions returns, so values left there by one are met by the next. The test
 * of the defaults therefore has to run before the others have changed anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/ScratchDir.h"
#include "editor/options/MemoEnvOptions.h"

namespace {

// The global options load from the per-user store: keep it out of the
// user's own configuration.
const bool StoreIsolated = [] {
  ::setenv("XDG_CONFIG_HOME", sxtest::ProgramScratchDir("memoenv").c_str(), 1);
  // The value only gives the lambda a variable to initialise, so that the store is redirected
  // before a test first asks for the options.
  return true;
}();

// Counts the notifications it gets. The tests register it by address from their own stack, so it
// has to be removed before it goes out of scope.
class TCounter : public TOptionsListener {
public:
  int Count = 0;
  void OptionsChanged() override { ++Count; }
};

}  // namespace

TEST(TMemoEnvOptions, GlobalInstanceStartsWithTheDefaultsAndSendsNothing) {
  ASSERT_TRUE(StoreIsolated);
  TCounter C;
  AddOptionListener(&C);
  TMemoEnvOptions* O = GetMemoEnvOptions();
  // The listener was added before the options were first asked for, so a notification sent while
  // they load would show here.
  EXPECT_EQ(C.Count, 0);
  EXPECT_EQ(O->GetOptions(), (TMemoOptions{moDrawMargin, moDrawGutter, moThumbTracking, moColorSyntax}));
  EXPECT_EQ(O->GetKeyMapping(), "Default");
  EXPECT_EQ(O->GetMarginPos(), 80);
  EXPECT_EQ(O->GetGutterWidth(), 32);
  EXPECT_EQ(O->GetFont()->GetName(), "Courier New");
  EXPECT_EQ(O->GetFont()->GetSize(), 10);
  EXPECT_EQ(O->GetFont()->GetColor(), clBlack);
  EXPECT_EQ(O->GetColor(), clWindow);
  EXPECT_EQ(O->GetTextStyles()->Count(), TTextStyles::DefaultStyleCount);
  EXPECT_EQ(O->GetGutterBrush()->GetColor(), clBtnFace);
  EXPECT_EQ(O->GetMarginPen()->GetColor(), clGrayText);
  // Schemes that follow the editor options now see these styles.
  TGlobalTextLook Look;
  ASSERT_TRUE(GetGlobalTextLook(Look));
  EXPECT_EQ(Look.Styles, O->GetTextStyles());
  RemoveOptionListener(&C);
}

TEST(TMemoEnvOptions, ChangesReachEachListenerOnceAndCopiesSendNothing) {
  TMemoEnvOptions* O = GetMemoEnvOptions();
  TCounter C;
  AddOptionListener(&C);
  // Registered twice on purpose: one change must still count once, and the single removal below
  // must be enough.
  AddOptionListener(&C);
  O->SetMarginPos(O->GetMarginPos() + 1);
  EXPECT_EQ(C.Count, 1);
  O->SetMarginPos(O->GetMarginPos());
  EXPECT_EQ(C.Count, 1) << "an unchanged value sends nothing";
  auto Copy = CreateOptions<TMemoEnvOptions>();
  Copy->SetColor(clYellow);
  EXPECT_EQ(C.Count, 1);
  RemoveOptionListener(&C);
  // A real change, from 81 back to 80, so a count still at 1 shows that the removal worked.
  O->SetMarginPos(80);
  EXPECT_EQ(C.Count, 1);
}

TEST(TMemoEnvOptions, WidePenIsNarrowedToTwo) {
  TMemoEnvOptions* O = GetMemoEnvOptions();
  TPen Wide;
  Wide.SetWidth(5);
  O->SetMarginPen(&Wide);
  EXPECT_EQ(O->GetMarginPen()->GetWidth(), 2);
}

TEST(TMemoEnvOptions, OnlyEditorsThatUseGlobalOptionsFollowThem) {
  TMemoEnvOptions* O = GetMemoEnvOptions();
  TDCMemo Own(nullptr), Follower(nullptr);
  Own.SetColor(clAqua);
  Follower.SetUseGlobalOptions(true);
  O->SetColor(clYellow);
  EXPECT_EQ(Follower.GetColor(), clYellow);
  EXPECT_EQ(Own.GetColor(), clAqua);
  Own.SetUseGlobalOptions(true);
  EXPECT_EQ(Own.GetColor(), clYellow) << "switching on applies at once";
  O->SetColor(clWindow);
}

TEST(TMemoEnvOptions, EveryOptionTheEditorHasReachesAFollowingEditor) {
  TMemoEnvOptions* O = GetMemoEnvOptions();
  TDCMemo Follower(nullptr);
  Follower.SetUseGlobalOptions(true);
  O->SetKeyMapping("Classic");
  O->SetMarginPos(72);
  O->SetGutterWidth(40);
  // The brush and the pen are changed in place, past the setters of the options, and the follower
  // must still hear of it.
  O->GetGutterBrush()->SetColor(clTeal);
  O->GetMarginPen()->SetColor(clRed);
  O->SetUseMonoFont(false);
  O->SetReadOnlyColor(clSilver);
  EXPECT_EQ(Follower.GetKeyMapping(), "Classic");
  EXPECT_EQ(Follower.GetMarginPos(), 72);
  EXPECT_EQ(Follower.GetGutterWidth(), 40);
  EXPECT_EQ(Follower.GetGutterBrush()->GetColor(), clTeal);
  EXPECT_EQ(Follower.GetMarginPen()->GetColor(), clRed);
  EXPECT_FALSE(Follower.GetUseMonoFont());
  EXPECT_EQ(Follower.GetReadOnlyColor(), clSilver);
  // Back to the defaults for the other tests of this program.
  O->SetKeyMapping("Default");
  O->SetMarginPos(80);
  O->SetGutterWidth(32);
  O->GetGutterBrush()->SetColor(clBtnFace);
  O->GetMarginPen()->SetColor(clGrayText);
  O->SetUseMonoFont(true);
  O->SetReadOnlyColor(clWindow);
}
