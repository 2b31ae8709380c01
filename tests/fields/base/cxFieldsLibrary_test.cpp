#include <set>
#include "fields/FieldsTestSupport.h"
#include "fields/base/cxEdit.h"
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/container/cxContainer.h"
#include "fields/container/cxEditPaintUtils.h"
#include "platform/forms/Screen.h"
#include "platform/win/Cursors.h"

namespace {

TEST(cxFieldsLibrary, StartUpMakesTheSharedObjectsAndTheEndFreesThem) {
  ASSERT_FALSE(IsFieldsLibraryStarted());
  EXPECT_EQ(GetContainerScreenCanvas(), nullptr);
  EXPECT_EQ(GetSolidBrushCache(), nullptr);
  EXPECT_EQ(GetDefaultContainerStyleController(), nullptr);
  {
    TFieldsLibrary Library;
    EXPECT_NE(GetContainerScreenCanvas(), nullptr);
    EXPECT_TRUE(IsScrollBarInfoAvailable()) << "GetScrollBarInfo is looked up in user32";
    ASSERT_NE(GetSolidBrushCache(), nullptr);
    EXPECT_EQ(GetSolidBrushCache()->Capacity(), 128);
    ASSERT_NE(GetDefaultEditStyleController(), nullptr);
    EXPECT_EQ(GetDefaultContainerStyleController(), GetDefaultEditStyleController());
    EXPECT_TRUE(EditPropertiesRegistry().GetSorted());
    {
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

TEST_F(FieldsTest, TheWheelCursorIsInstalledAsScreenCursor4101) {
  ASSERT_NE(Screen, nullptr);
  const HCURSOR C = Screen->Cursors(crcxEditMouseWheel);
  EXPECT_NE(C, nullptr);
  EXPECT_NE(C, Screen->Cursors(crDefault));
}

TEST_F(FieldsTest, TheHotTrackTextColourFollowsTheSystemVersion) {
  // The layer reports NT 5.1, which has COLOR_HOTLIGHT.
  EXPECT_EQ(GetHotTrackTextColor(), TColor(clSystemColor | COLOR_HOTLIGHT));
}

TEST(cxEditConsts, EveryTextHasOneIdAndPassesThroughUnchanged) {
  int Count = 0;
  const unsigned* Ids = cxEditStrIds(Count);
  ASSERT_GT(Count, 80);
  std::set<unsigned> Seen;
  for (int I = 0; I < Count; ++I) {
    SCOPED_TRACE(Ids[I]);
    EXPECT_TRUE(Seen.insert(Ids[I]).second) << "duplicate id";
    EXPECT_TRUE(Ids[I] < 64112 || Ids[I] > 65039) << "clear of the printing and bar texts";
    ASSERT_NE(cxEditStrText(Ids[I]), nullptr);
    EXPECT_EQ(cxGetResourceString(Ids[I]), AnsiString(cxEditStrText(Ids[I])));
  }
  EXPECT_EQ(cxEditStrText(1), nullptr);
  EXPECT_EQ(cxGetResourceString(1), "");
  EXPECT_EQ(cxGetResourceString(cxSEditInvalidInputValue), "Invalid input value. Use escape key to abandon changes");
  EXPECT_EQ(cxGetResourceString(cxSRegExprIllegalSymbol), "Illegal '%s'");
}

TEST(cxEditConsts, RegistrationTextsAreANameABarAndADescription) {
  int Kinds = 0;
  for (unsigned Id = scxSEditRepositoryBlobItem; Id <= scxSEditRepositoryProgressBarItem; ++Id) {
    const char* T = cxEditStrText(Id);
    if (!T) continue;
    ++Kinds;
    const AnsiString S(T);
    const auto Bar = S.find('|');
    ASSERT_NE(Bar, AnsiString::npos) << S;
    EXPECT_GT(Bar, 0u) << S;
    EXPECT_LT(Bar + 1, S.size()) << S;
  }
  EXPECT_EQ(Kinds, 19) << "eighteen kinds and the progress bar";
}

}  // namespace
