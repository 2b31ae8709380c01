/*
 * Checks how a page setup menu is filled from a list of print styles. The fixture prepares three
 * styles and an empty root item, and Build sends them through a builder obtained from the factory,
 * with click handlers that record what was chosen. The tests then read the items back from the
 * root, click them, and look at the edge cases of an empty list, a rebuild and an unsuitable
 * target. The last one covers which builder class the factory picks.
 */
#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSPgsMnuBld.h"
#include "printing/styles/dxPSStyles.h"

namespace {

class PageSetupMenuTest : public pstest::PrintingFormTest {
protected:
  void SetUp() override {
    pstest::PrintingFormTest::SetUp();
    Owner = std::make_unique<TComponent>(nullptr);
    Root = new TMenuItem(Owner.get());
    for (const char* Caption : {"Standard", "Landscape", "Wide margins"}) {
      auto* S = new TBasedxPrintStyle(Owner.get());
      S->SetStyleCaption(Caption);
      S->SetDescription(AnsiString(Caption) + " style");
      // The list refers to the style without owning it; Owner frees the styles and the root item.
      // The caption is only the list's text, as the menu is compared with the style's own caption.
      Styles.AddObject(Caption, S);
    }
  }
  void Build(TBasedxPrintStyle* Current, bool Define, TComponent* Target = nullptr) {
    auto B = PSPageSetupMenuBuilderFactory()->CreateBuilder();
    // Without a Target the menu goes under Root. Both handlers point into Clicks, which is
    // declared before Owner and so outlives the items that call it.
    B->BuildPageSetupMenu(Target ? Target : Root, nullptr, TNotifyEvent(&Clicks, &TClicks::Define),
                          TNotifyEvent(&Clicks, &TClicks::Style), Current, &Styles, Define);
  }
  TBasedxPrintStyle* StyleAt(int I) { return static_cast<TBasedxPrintStyle*>(Styles.GetObjects(I)); }

  struct TClicks : TObject {
    TObject* Last = nullptr;
    int Defines = 0;
    void Define(TObject*) { ++Defines; }
    void Style(TObject* Sender) { Last = Sender; }
  } Clicks;
  std::unique_ptr<TComponent> Owner;
  TMenuItem* Root = nullptr;
  TStringList Styles;
};

TEST_F(PageSetupMenuTest, OneRadioItemPerStyleAndTheDefineItem) {
  Build(StyleAt(1), true);
  // Three styles, a separator and the define item make five. Style 1 is current, so only the item
  // at index 1 is checked.
  ASSERT_EQ(Root->Count(), 5);
  for (int I = 0; I < 3; ++I) {
    TMenuItem* Item = Root->Items(I);
    EXPECT_EQ(Item->GetCaption(), StyleAt(I)->GetStyleCaption());
    EXPECT_EQ(Item->GetHint(), StyleAt(I)->GetDescription());
    EXPECT_TRUE(Item->GetRadioItem());
    EXPECT_EQ(Item->GetGroupIndex(), 1);
    EXPECT_EQ(Item->GetChecked(), I == 1);
  }
  EXPECT_EQ(Root->Items(3)->GetCaption(), "-");
  TMenuItem* Define = Root->Items(4);
  EXPECT_EQ(Define->GetCaption(), "Define Print &Styles...");
  EXPECT_EQ(Define->GetTag(), -1);
  EXPECT_FALSE(Define->GetChecked());
  Define->Click();
  EXPECT_EQ(Clicks.Defines, 1);
  Root->Items(2)->Click();
  // The click leaves the sending menu item in Clicks.Last. A newly made builder can still turn it
  // into its style, so the link between the two does not depend on the builder that filled the
  // menu.
  auto B = PSPageSetupMenuBuilderFactory()->CreateBuilder();
  EXPECT_EQ(B->ExtractPrintStyle(Clicks.Last), StyleAt(2));
}

TEST_F(PageSetupMenuTest, NoStylesGiveOnlyTheDefineItem) {
  Styles.Clear();
  Build(nullptr, true);
  // With no styles above it the define item needs no separator, so there is one item, not two.
  ASSERT_EQ(Root->Count(), 1);
  EXPECT_EQ(Root->Items(0)->GetCaption(), "Define Print &Styles...");
}

TEST_F(PageSetupMenuTest, ASecondBuildReplacesTheItems) {
  Build(StyleAt(0), true);
  Build(StyleAt(2), false);
  // The first build leaves five items. The second clears them and adds three styles without
  // separator or define item, so the count is 3 and not 8, and the check mark moves to index 2.
  ASSERT_EQ(Root->Count(), 3);
  EXPECT_TRUE(Root->Items(2)->GetChecked());
}

TEST_F(PageSetupMenuTest, ARootThatIsNoMenuItemIsLeftAlone) {
  TComponent Other(nullptr);
  Build(StyleAt(0), true, &Other);
  EXPECT_EQ(Other.ComponentCount(), 0);
}

class TOtherBuilder : public TAbstractdxPSPageSetupMenuBuilder {
  SX_CLASS(TOtherBuilder, TAbstractdxPSPageSetupMenuBuilder)
public:
  TOtherBuilder() = default;
  void BuildPageSetupMenu(TComponent*, void*, TNotifyEvent, TNotifyEvent, TBasedxPrintStyle*, TStrings*, bool) override {}
};

TEST_F(PageSetupMenuTest, TheFactoryHandsOutTheLastRegisteredBuilder) {
  TdxPSPageSetupMenuBuilderFactory* F = PSPageSetupMenuBuilderFactory();
  EXPECT_EQ(F->GetActualBuilderClass(), TdxStandardPSPageSetupMenuBuilder::StaticClass());
  // A null class is ignored. Had it been stored as the last entry, it would come back as the
  // actual class once TOtherBuilder is unregistered.
  F->RegisterBuilder(nullptr);
  F->RegisterBuilder(TOtherBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TOtherBuilder::StaticClass());
  F->UnregisterBuilder(TOtherBuilder::StaticClass());
  EXPECT_EQ(F->GetActualBuilderClass(), TdxStandardPSPageSetupMenuBuilder::StaticClass());
}
}  // namespace
