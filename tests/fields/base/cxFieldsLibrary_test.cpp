/*
 * Exercises the library-wide start and finish counting, then the values the library hands out: a
 * cursor, a colour and its resource texts. The first test begins with the library stopped and
 * starts it through a scoped object, so it does without the fixture the later registration tests
 * use. Those work on process-wide state (the properties registry, the filter helpers and the popup
 * hooks), so each start or finish they call has to be balanced before they end. The text tests
 * only read tables by id and need no started library.
 */
#include <set>
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxContainer.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/container/cxEditPaintUtils.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/filters/cxFilterEditHelpers.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/image/cxImage.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"

namespace {

TEST(cxFieldsLibrary, StartUpMakesTheSharedObjectsAndTheEndFreesThem) {
  // Stops the test if the library is already running, since the null checks before and after the
  // block would then mean nothing.
  ASSERT_FALSE(IsFieldsLibraryStarted());
  EXPECT_EQ(GetContainerScreenCanvas(), nullptr);
  EXPECT_EQ(GetSolidBrushCache(), nullptr);
  EXPECT_EQ(GetDefaultContainerStyleController(), nullptr);
  {
    // The enclosing braces set the lifetime: the library ends at the closing brace, before the
    // checks that everything is gone.
    TFieldsLibrary Library;
    EXPECT_NE(GetContainerScreenCanvas(), nullptr);
    EXPECT_TRUE(IsScrollBarInfoAvailable()) << "GetScrollBarInfo is looked up in user32";
    ASSERT_NE(GetSolidBrushCache(), nullptr);
    EXPECT_EQ(GetSolidBrushCache()->Capacity(), 128);
    ASSERT_NE(GetDefaultEditStyleController(), nullptr);
    // Both getters must return the same object, so a container without a style of its own shares
    // the editors' default.
    EXPECT_EQ(GetDefaultContainerStyleController(), GetDefaultEditStyleController());
    EXPECT_TRUE(EditPropertiesRegistry().GetSorted());
    {
      // Takes the count from 1 to 2 and back to 1 at its brace, so nothing is freed yet.
      TFieldsLibrary Nested;  // only counts
    }
    EXPECT_NE(GetContainerScreenCanvas(), nullptr) << "a nested end leaves the family started";
  }
  EXPECT_FALSE(IsFieldsLibraryStarted());
  EXPECT_EQ(GetContainerScreenCanvas(), nullptr);
  EXPECT_EQ(GetSolidBrushCache(), nullptr);
  EXPECT_EQ(GetDefaultContainerStyleController(), nullptr);
  EXPECT_FALSE(IsScrollBarInfoAvailable());
  DoneFieldsLibrary();  // an unmatched end does nothing
  EXPECT_FALSE(IsFieldsLibraryStarted());
}

// Every editor unit: a nested start only counts, the finish that matches
// the first start takes back what that start registered, an unmatched
// finish does nothing, and a new start registers again.
TEST_F(FieldsTest, EachEditorUnitCountsItsStartsAndTakesBackWhatItRegistered) {
  // One unit's start and finish with the properties classes that start registers; a unit that
  // registers two kinds lists both.
  struct TUnit {
    const char* Name;
    void (*Init)();
    void (*Done)();
    std::vector<TClass> Classes;
  };
  const TUnit Units[] = {
      {"text", cxTextEditInitialization, cxTextEditFinalization, {TcxTextEditProperties::StaticClass()}},
      {"check box", cxCheckBoxInitialization, cxCheckBoxFinalization, {TcxCheckBoxProperties::StaticClass()}},
      {"mask and button",
       cxMaskEditInitialization,
       cxMaskEditFinalization,
       {TcxMaskEditProperties::StaticClass(), TcxButtonEditProperties::StaticClass()}},
      {"combo and popup",
       cxComboBoxInitialization,
       cxComboBoxFinalization,
       {TcxComboBoxProperties::StaticClass(), TcxPopupEditProperties::StaticClass()}},
      {"image", cxImageInitialization, cxImageFinalization, {TcxImageProperties::StaticClass()}},
      {"memo", cxMemoInitialization, cxMemoFinalization, {TcxMemoProperties::StaticClass()}},
      {"blob", cxBlobEditInitialization, cxBlobEditFinalization, {TcxBlobEditProperties::StaticClass()}},
      {"calc", cxCalcEditInitialization, cxCalcEditFinalization, {TcxCalcEditProperties::StaticClass()}},
      {"spin", cxSpinEditInitialization, cxSpinEditFinalization, {TcxSpinEditProperties::StaticClass()}},
      {"time", cxTimeEditInitialization, cxTimeEditFinalization, {TcxTimeEditProperties::StaticClass()}},
      {"date", cxDateEditInitialization, cxDateEditFinalization, {TcxDateEditProperties::StaticClass()}},
      {"currency", cxCurrencyEditInitialization, cxCurrencyEditFinalization, {TcxCurrencyEditProperties::StaticClass()}},
      {"hyperlink",
       cxHyperLinkEditInitialization,
       cxHyperLinkEditFinalization,
       {TcxHyperLinkEditProperties::StaticClass()}},
      {"image combo",
       cxImageComboBoxInitialization,
       cxImageComboBoxFinalization,
       {TcxImageComboBoxProperties::StaticClass()}},
      {"MRU", cxMRUEditInitialization, cxMRUEditFinalization, {TcxMRUEditProperties::StaticClass()}},
      {"radio group", cxRadioGroupInitialization, cxRadioGroupFinalization, {TcxRadioGroupProperties::StaticClass()}},
      {"progress bar", cxProgressBarInitialization, cxProgressBarFinalization, {TcxProgressBarProperties::StaticClass()}},
  };
  TcxRegisteredClasses& R = EditPropertiesRegistry();
  // Returns how many of the unit's classes the registry holds. For "mask and button" 2 means both
  // and 0 neither; a half-done registration gives 1 and fails either check.
  auto Registered = [&](const TUnit& U) {
    int N = 0;
    for (TClass C : U.Classes) N += R.FindClassIndex(C) >= 0;
    return N;
  };
  // Each unit enters with one start outstanding. The count then runs 2, 1, 0, stays 0 on the
  // unmatched finish, and goes 1, 2, 1, so the unit leaves as it came and the next one finds the
  // registry whole.
  for (const TUnit& U : Units) {
    SCOPED_TRACE(U.Name);
    const int All = int(U.Classes.size());
    ASSERT_EQ(Registered(U), All) << "registered by the family's start-up";
    // Counts the whole registry, not just this unit's classes, so a second entry for a class
    // already present shows too.
    const int Before = R.ItemCount();
    U.Init();
    EXPECT_EQ(R.ItemCount(), Before) << "a nested start adds nothing";
    U.Done();
    EXPECT_EQ(Registered(U), All) << "the nested finish leaves the registration";
    U.Done();
    EXPECT_EQ(Registered(U), 0) << "the last finish takes it back";
    U.Done();  // unmatched
    U.Init();
    EXPECT_EQ(Registered(U), All) << "a new start registers again, once";
    // One more nested pair shows that the restart was counted: had it registered without counting,
    // this finish would remove the classes.
    U.Init();
    U.Done();
    EXPECT_EQ(Registered(U), All);
  }
  // The progress bar's filter helper goes and comes with it.
  cxProgressBarFinalization();
  EXPECT_EQ(GetFilterEditsController().FindHelperClass(TcxProgressBarProperties::StaticClass()), nullptr);
  // Restores the start that the finish above used up, so the count is balanced again when the test
  // ends.
  cxProgressBarInitialization();
  EXPECT_NE(GetFilterEditsController().FindHelperClass(TcxProgressBarProperties::StaticClass()), nullptr);
  // The popup hooks: a nested start keeps the three, the matching finish
  // removes them.
  ASSERT_EQ(PopupHookCount(), 3);
  cxContainerPopupInitialization();
  cxContainerPopupFinalization();
  EXPECT_EQ(PopupHookCount(), 3);
  // This finish matches the start made before the test, so the hooks go; the start after it puts
  // them back.
  cxContainerPopupFinalization();
  EXPECT_EQ(PopupHookCount(), 0);
  cxContainerPopupInitialization();
  EXPECT_EQ(PopupHookCount(), 3);
}

TEST_F(FieldsTest, TheWheelCursorIsInstalledAsScreenCursor4101) {
  ASSERT_NE(Screen, nullptr);
  const HCURSOR C = Screen->Cursors(crcxEditMouseWheel);
  EXPECT_NE(C, nullptr);
  // A lookup that fell back to the default cursor would also be non-null, so the handle must
  // differ from that one.
  EXPECT_NE(C, Screen->Cursors(crDefault));
}

TEST_F(FieldsTest, TheHotTrackTextColourFollowsTheSystemVersion) {
  // The layer reports NT 5.1, which has COLOR_HOTLIGHT.
  EXPECT_EQ(GetHotTrackTextColor(), TColor(clSystemColor | COLOR_HOTLIGHT));
}

TEST(cxEditConsts, EveryTextHasOneIdAndPassesThroughUnchanged) {
  int Count = 0;
  const unsigned* Ids = cxEditStrIds(Count);
  // Keeps an empty or shortened table from passing the loop below unnoticed.
  ASSERT_GT(Count, 80);
  std::set<unsigned> Seen;
  for (int I = 0; I < Count; ++I) {
    SCOPED_TRACE(Ids[I]);
    EXPECT_TRUE(Seen.insert(Ids[I]).second) << "duplicate id";
    // The barred range includes both ends: 64111 and 65040 pass, 64112 and 65039 fail.
    EXPECT_TRUE(Ids[I] < 64112 || Ids[I] > 65039) << "clear of the printing and bar texts";
    ASSERT_NE(cxEditStrText(Ids[I]), nullptr);
    EXPECT_EQ(cxGetResourceString(Ids[I]), AnsiString(cxEditStrText(Ids[I])));
  }
  // An unknown id gives null from the raw lookup but an empty string from the resource call.
  EXPECT_EQ(cxEditStrText(1), nullptr);
  EXPECT_EQ(cxGetResourceString(1), "");
  EXPECT_EQ(cxGetResourceString(cxSEditInvalidInputValue), "Invalid input value. Use escape key to abandon changes");
  EXPECT_EQ(cxGetResourceString(cxSRegExprIllegalSymbol), "Illegal '%s'");
}

TEST(cxEditConsts, RegistrationTextsAreANameABarAndADescription) {
  int Kinds = 0;
  // Walks the ids from the first constant to the last inclusive. An id without a text is skipped,
  // so a lost text shows only in the final count.
  for (unsigned Id = scxSEditRepositoryBlobItem; Id <= scxSEditRepositoryProgressBarItem; ++Id) {
    const char* T = cxEditStrText(Id);
    if (!T) continue;
    ++Kinds;
    const AnsiString S(T);
    const auto Bar = S.find('|');
    ASSERT_NE(Bar, AnsiString::npos) << S;
    EXPECT_GT(Bar, 0u) << S;
    // Something must follow the first bar: "A|B" gives 2 < 3 and passes, "A|" gives 2 < 2 and
    // fails.
    EXPECT_LT(Bar + 1, S.size()) << S;
  }
  EXPECT_EQ(Kinds, 19) << "eighteen kinds and the progress bar";
}

}  // namespace
